// Work in a child process: its answer and console output come back, and however it ends — a
// return, a throw, exit (also from an OpenMP team), abort, a fault — the parent goes on.
#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kmq/temel/surec.h"

using namespace kmq;

namespace {

// Work on an OpenMP team: a child forked from a thread whose team is gone would hang here.
int64_t toplam() {
  int64_t s = 0;
#pragma omp parallel for reduction(+ : s)
  for (int i = 0; i < 1000000; ++i) s += i % 7;
  return s;
}

TEST(Surec, CocuguNasilBiterse) {
  const int64_t beklenen = toplam();  // the parent's own team exists before the fork
  struct Durum {
    const char* ad;
    std::function<void(int)> is;
    int cikis, sinyal;
    std::string veri, cikti;
  };
  const std::vector<Durum> durumlar = {
      {"yanıt",
       [](int fd) {
         const std::string s = std::to_string(toplam());
         std::printf("kütüphane satırı\n");
         std::fprintf(stderr, "hata satırı\n");
         surec::hepsini_yaz(fd, s.data(), s.size());
       },
       0, 0, std::to_string(beklenen), "kütüphane satırı\nhata satırı\n"},
      {"istisna", [](int) { throw std::runtime_error("x"); }, surec::ISTISNA_CIKISI, 0, "", ""},
      {"exit", [](int) { std::exit(1); }, surec::KENDI_CIKISI, 0, "", ""},
      {"takımdan exit",
       [](int) {
#pragma omp parallel
         {
           if (omp_get_thread_num() == omp_get_num_threads() - 1) std::exit(1);
         }
         ::pause();
       },
       surec::KENDI_CIKISI, 0, "", ""},
      {"abort", [](int) { std::abort(); }, -1, SIGABRT, "", ""},
      {"segv", [](int) { ::raise(SIGSEGV); }, -1, SIGSEGV, "", ""},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const surec::CocukSonucu s = surec::cocukta(d.is);
    EXPECT_EQ(s.cikis, d.cikis);
    EXPECT_EQ(s.sinyal, d.sinyal);
    EXPECT_EQ(s.tamam(), d.cikis == 0);
    EXPECT_EQ(s.veri, d.veri);
    EXPECT_EQ(s.cikti, d.cikti);
  }
  EXPECT_EQ(toplam(), beklenen);  // the parent's team still works
}

// A large answer (more than a pipe holds) arrives whole; several children at once each get their own.
TEST(Surec, BuyukYanitVeKosutCocuklar) {
  std::vector<std::string> sonuc(4);
  std::vector<std::thread> t;
  for (size_t i = 0; i < sonuc.size(); ++i)
    t.emplace_back([&, i] {
      sonuc[i] = surec::cocukta([i](int fd) {
                   const std::string s(size_t{3} << 20, static_cast<char>('a' + i));
                   surec::hepsini_yaz(fd, s.data(), s.size());
                 }).veri;
    });
  for (auto& x : t) x.join();
  for (size_t i = 0; i < sonuc.size(); ++i)
    EXPECT_EQ(sonuc[i], std::string(size_t{3} << 20, static_cast<char>('a' + i)));
}

// A child still running at its limit is killed and reported so; one that ends before it is not.
// A hang-up the parent ignores (nohup) the child ignores too; otherwise it ends the child.
TEST(Surec, SureSiniriVeDisaridanDurdurma) {
  struct Durum {
    const char* ad;
    std::function<void(int)> is;
    std::optional<double> sinir;
    bool hup_yok_sayilir;
    bool asildi;
    int sinyal;
    std::string veri;
  };
  auto yaz = [](int fd) { surec::hepsini_yaz(fd, "sağ", 4); };
  const std::vector<Durum> durumlar = {
      {"asılı",
       [](int) {
         for (;;) ::pause();
       },
       0.3, false, true, SIGKILL, ""},
      {"sınırdan önce", yaz, 30.0, false, false, 0, "sağ"},
      {"sınırsız", yaz, std::nullopt, false, false, 0, "sağ"},
      {"hup",
       [&](int fd) {
         ::raise(SIGHUP);
         yaz(fd);
       },
       30.0, false, false, SIGHUP, ""},
      {"nohup",
       [&](int fd) {
         ::raise(SIGHUP);
         yaz(fd);
       },
       30.0, true, false, 0, "sağ"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    struct sigaction eski {
    }, yeni{};
    yeni.sa_handler = d.hup_yok_sayilir ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGHUP, &yeni, &eski);
    const surec::CocukSonucu s = surec::cocukta(d.is, d.sinir);
    ::sigaction(SIGHUP, &eski, nullptr);
    EXPECT_EQ(s.sure_asildi, d.asildi);
    EXPECT_EQ(s.sinyal, d.sinyal);
    EXPECT_EQ(s.veri, d.veri);
  }
  EXPECT_TRUE(surec::disaridan_durduruldu(SIGHUP));
  EXPECT_FALSE(surec::disaridan_durduruldu(SIGKILL));
}

// A SIGKILL is memory running out only when the kernel counted an out-of-memory kill meanwhile or
// the child grew to nearly all the free memory; a kill from a user is a stop from outside.
TEST(Surec, SigkillBellekMiDisaridanMi) {
  const surec::CocukSonucu s = surec::cocukta([](int) { ::raise(SIGKILL); });
  EXPECT_EQ(s.sinyal, SIGKILL);
  EXPECT_FALSE(s.bellek_bitti);
  EXPECT_TRUE(s.disaridan());
  const uint64_t G = uint64_t{1} << 30;
  struct Durum {
    const char* ad;
    int sinyal;
    bool asildi;
    uint64_t once, sonra, buyume;
    std::optional<uint64_t> bos;
    bool bellek;
  };
  for (const Durum& d : std::vector<Durum>{
           {"kill", SIGKILL, false, 3, 3, 100 << 20, 8 * G, false},
           {"çekirdek saydı", SIGKILL, false, 3, 4, 0, 8 * G, true},
           {"belleği doldurdu", SIGKILL, false, 0, 0, 15 * G / 2, 8 * G, true},
           {"boş bellek bilinmiyor", SIGKILL, false, 0, 0, 15 * G / 2, std::nullopt, false},
           {"süre sınırı", SIGKILL, true, 3, 4, 15 * G / 2, 8 * G, false},
           {"segv", SIGSEGV, false, 3, 4, 15 * G / 2, 8 * G, false},
       }) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(surec::bellekten_olduruldu(d.sinyal, d.asildi, d.once, d.sonra, d.buyume, d.bos), d.bellek);
  }
}

TEST(Surec, SinyalAdlari) {
  EXPECT_EQ(surec::sinyal_adi(SIGSEGV), "SIGSEGV");
  EXPECT_EQ(surec::sinyal_adi(SIGKILL), "SIGKILL");
  EXPECT_EQ(surec::sinyal_adi(1000), "sinyal 1000");
}

}  // namespace
