// The solver path on whole runs: each case on the direct path wherever it fits (the choice before
// the path was predicted), on the multigrid path (PARDISO off) and with the path chosen by its
// predicted time, each run in a child process. Prints per run the path, the degrees of freedom,
// the time of each step, the CG iterations and inner solves, the child's peak and bytes per dof,
// the largest displacement and stress, the predicted times and memory of both paths (from the
// daily log), the reason PARDISO was not used, and the frequencies.
// A case is file[:frequencies[:edge_mm]] (frequencies default 0, edge default automatic). One
// solid: face 1 fixed, face 2 loaded by (0, 0, -100) N; a file named kosebent*: its x-end faces,
// (0, 0, -10000) N; several solids: bonded, the lowest face of the first fixed, the highest of
// the last loaded by (1000, 0, 5000) N. KMQ_AG_KLASORU: folder of the mesh caches (one per case,
// written on the first run, read on the next), KMQ_YOLLAR: the runs, of "osy" (o: before, s: the
// multigrid, y: predicted; default all three).
// Usage: hesap_yol_olcum case...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/kosu.h"
#include "kmq/ag/cad.h"
#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/metin.h"
#include "tests/uc_yuzler.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

struct Durum {
  std::string dosya;
  int64_t frekans = 0;
  double kenar = 0.0;
};

Durum oku(const std::string& a) {
  Durum d;
  std::stringstream s(a);
  std::string p;
  std::getline(s, d.dosya, ':');
  if (std::getline(s, p, ':')) d.frekans = static_cast<int64_t>(metin::sayiya(p));
  if (std::getline(s, p, ':')) d.kenar = metin::sayiya(p);
  return d;
}

// Global faces of a bonded assembly: the lowest flat face of the first solid, the highest of the last.
std::pair<int64_t, int64_t> montaj_yuzleri(const std::vector<ag::Kati>& katilar) {
  int64_t alt = 0, ust = 0;
  double za = 1e300, zu = -1e300;
  for (int64_t k = 1; k <= static_cast<int64_t>(katilar.size()); ++k)
    for (const auto& y : katilar[static_cast<std::size_t>(k - 1)].yuzler) {
      if (!y.normal) continue;
      if (k == 1 && y.merkez[2] < za) za = y.merkez[2], alt = montaj::genel_yuz(katilar, k, y.no);
      if (k == static_cast<int64_t>(katilar.size()) && y.merkez[2] > zu)
        zu = y.merkez[2], ust = montaj::genel_yuz(katilar, k, y.no);
    }
  return {alt, ust};
}

// The daily log's lines written since boyut (bytes) that begin with baslik, after the time stamp.
std::string son_satir(std::uintmax_t boyut, const std::string& baslik) {
  std::ifstream f(gunluk::yol(), std::ios::binary);
  f.seekg(static_cast<std::streamoff>(boyut));
  std::string satir, son;
  while (std::getline(f, satir))
    if (satir.find(baslik) != std::string::npos) son = satir.substr(satir.find(baslik) + baslik.size());
  return son;
}

int kos(const Durum& d, char yol) {
  const std::vector<ag::Kati> katilar = ag::step_oku(d.dosya);
  hesap::Girdi g{.dosya = d.dosya, .malzeme = "1.0038+AR"};
  g.cozucu_ayarlari = cozucu::ortam_ayarlari();
  g.cozucu_ayarlari.pardiso_kapali = yol == 's';
  g.cozucu_ayarlari.yol_sureden = yol == 'y';
  const std::string ad = fs::path(d.dosya).stem().string();
  if (katilar.size() > 1) {
    const auto [alt, ust] = montaj_yuzleri(katilar);
    g.kati_no = 0;
    g.sabitler = {sinir::Sabit({alt})};
    g.yukler = {sinir::Kuvvet({ust}, {1000.0, 0.0, 5000.0})};
  } else if (ad.rfind("kosebent", 0) == 0) {
    const auto [sol, sag] = x_uc_yuzleri(katilar.at(0));
    g.sabitler = {sinir::Sabit({sol})};
    g.yukler = {sinir::Kuvvet({sag}, {0.0, 0.0, -10000.0})};
  } else {
    g.sabitler = {sinir::Sabit({1})};
    g.yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -100.0})};
  }
  if (d.kenar > 0.0) g.kenar = d.kenar;
  g.frekans_adedi = d.frekans;
  g.burkulma_adedi = 0;
  if (const char* k = std::getenv("KMQ_AG_KLASORU"))
    g.ag_dosyasi = (fs::path(k) / (ad + "_" + metin::f(d.kenar, 2) + ".npz")).string();
  std::error_code ec;
  const std::uintmax_t log0 = fs::file_size(gunluk::yol(), ec);
  const auto t0 = std::chrono::steady_clock::now();
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  const double toplam = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto s = [&](const char* k) { return r.sureler.al(k).value_or(0.0); };
  const hesap::CozumBilgisi& b = r.cozum;
  const char* arka = b.yontem == "doğrudan (PARDISO)"       ? "PARDISO"
                     : b.yontem.rfind("yinelemeli", 0) == 0 ? "çok_ızgara"
                                                            : "SuperLU";
  const double sd = 3.0 * static_cast<double>(r.ag.dugum.rows());
  std::printf("%-18s %3lld %c %-10s %9.0f %6.1f %6.1f %6.1f %6.1f %5lld %6.1f %5lld %8.0f %6.0f", ad.c_str(),
              static_cast<long long>(d.frekans), yol, arka, sd, s("kurma_s"), b.kurma_s, b.cozum_s, s("frekans_s"),
              static_cast<long long>(b.yineleme), toplam, static_cast<long long>(b.frekans_ic_cozum.value_or(0)),
              tepe_mb(), tepe_mb() * 1048576.0 / sd);
  std::printf(" u_max %s mm, vm_max %s MPa | %s | %s |", hesap::sayi(r.u_max(), 6).c_str(),
              hesap::sayi(r.vm_max(), 5).c_str(), son_satir(log0, "Çözüm yolu: ").c_str(), b.notu.value_or("").c_str());
  for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) std::printf(" %s", hesap::sayi(r.frekanslar[i], 2).c_str());
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "kullanım: hesap_yol_olcum dosya[:frekans[:kenar]]...\n");
    return 2;
  }
  const std::string yollar = std::getenv("KMQ_YOLLAR") ? std::getenv("KMQ_YOLLAR") : "osy";
  std::printf("%-18s %3s %c %-10s %9s %6s %6s %6s %6s %5s %6s %5s %8s %6s\n", "durum", "frk", 'k', "yol", "SD", "kur_s",
              "ters_s", "coz_s", "frk_s", "yin", "hes_s", "iç", "tepe_MB", "B/SD");
  for (int i = 1; i < argc; ++i) {
    const Durum d = oku(argv[i]);
    for (char y : yollar) {
      const CocukOlcumu o = cocukta_olc([&] { return kos(d, y); });
      std::printf("    çocuk: %.1f s, tepe %.0f MB, çıkış %d\n", o.sure, o.tepe_gb * 1024.0, o.cikis);
    }
  }
  return 0;
}
