// Real CAD parts at default settings: each part's largest flat face fixed, 1000 N on the flat face
// farthest from it, 1.0038+AR, no frequencies. Every part runs in a child process of its own, so
// its resident peak is its own; the memory free at the start is printed beside it.
// KMQ_KENAR sets the mesh edge (mm) instead of the automatic one, KMQ_FREKANS the number of natural
// frequencies (default 0), KMQ_INCELT=0 turns local refinement off. The solver library follows the
// program's switches (KMQ_PARDISO=0, KMQ_MKL_SISTEM=0 for our MUMPS layer, KMQ_MKL_AMD=0).
// KMQ_AG_KLASORU: a folder of mesh cache files (part.npz, written on the first run, read on the
// next: the same mesh gives the same answer). KMQ_KATI=0: the whole assembly, bonded (its largest
// flat face over all solids fixed, 100 N on the flat face farthest from it).
// Usage: hesap_parcalar_olcum [parts folder (default $KMQ_PARCALAR or /work/shared/parts)] [part.step ...]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "bench/kosu.h"
#include "bench/yuz_secimi.h"
#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/metin.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

// The same choice over all solids of an assembly: the faces as "solid.face" and as the
// assembly's own numbers (empty and 0 when it has no flat face).
struct MontajYuzleri {
  std::string sabit, yuk;
  int64_t sabit_no = 0, yuk_no = 0;
};
MontajYuzleri montaj_yuzleri_sec(const std::vector<ag::Kati>& katilar) {
  const ag::Yuz* sabit = nullptr;
  std::size_t ks = 0;
  for (std::size_t i = 0; i < katilar.size(); ++i)
    for (const auto& y : katilar[i].yuzler)
      if (y.normal && (!sabit || y.alan > sabit->alan)) sabit = &y, ks = i;
  if (!sabit) return {};
  const ag::Yuz* yuk = nullptr;
  std::size_t ky = 0;
  double en = -1.0;
  for (std::size_t i = 0; i < katilar.size(); ++i)
    for (const auto& y : katilar[i].yuzler) {
      if (!y.normal || &y == sabit) continue;
      const double d =
          std::hypot(y.merkez[0] - sabit->merkez[0], y.merkez[1] - sabit->merkez[1], y.merkez[2] - sabit->merkez[2]);
      if (d > en) en = d, yuk = &y, ky = i;
    }
  if (!yuk) return {};
  const auto ad = [](std::size_t k, int64_t f) { return std::to_string(k + 1) + "." + std::to_string(f); };
  return {ad(ks, sabit->no), ad(ky, yuk->no), montaj::genel_yuz(katilar, static_cast<int64_t>(ks) + 1, sabit->no),
          montaj::genel_yuz(katilar, static_cast<int64_t>(ky) + 1, yuk->no)};
}

int parca_kos(const std::string& dosya) {
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<ag::Kati> katilar = ag::step_oku(dosya);
  const char* kati_ayar = std::getenv("KMQ_KATI");
  const bool montaj = kati_ayar && std::string(kati_ayar) == "0";
  hesap::Girdi g{.dosya = dosya, .malzeme = "1.0038+AR"};
  g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  if (montaj) {
    const MontajYuzleri y = montaj_yuzleri_sec(katilar);
    std::printf("  %zu katı; sabit yüz %s, yük yüzü %s\n", katilar.size(), y.sabit.c_str(), y.yuk.c_str());
    if (y.sabit.empty()) return 3;
    g.kati_no = 0;
    g.sabitler = {sinir::Sabit({y.sabit_no})};
    g.yukler = {sinir::Kuvvet({y.yuk_no}, {0.0, 0.0, -100.0})};
  } else {
    const ag::Kati& k = katilar.at(0);
    const auto [sabit, yuk] = yuzleri_sec(k);
    std::printf("  %zu katı, katı 1: %zu yüz; sabit yüz %lld, yük yüzü %lld\n", katilar.size(), k.yuzler.size(),
                static_cast<long long>(sabit), static_cast<long long>(yuk));
    if (sabit == 0 || yuk == 0) return 3;
    g.sabitler = {sinir::Sabit({sabit})};
    g.yukler = {sinir::Kuvvet({yuk}, {0.0, 0.0, -1000.0})};
  }
  if (const char* a = std::getenv("KMQ_AG_KLASORU"))
    g.ag_dosyasi = (fs::path(a) / (fs::path(dosya).stem().string() + ".npz")).string();
  g.frekans_adedi = 0;
  if (const char* k = std::getenv("KMQ_KENAR")) g.kenar = metin::sayiya(k);  // default: automatic
  if (const char* f = std::getenv("KMQ_FREKANS")) g.frekans_adedi = static_cast<int>(metin::sayiya(f));
  if (const char* i = std::getenv("KMQ_INCELT")) g.incelt = std::string(i) != "0";
  const auto sn = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  try {
    hesap::Sonuc r = hesap::hesapla(g, [&](const std::string& m) {
      const auto [simdi, tepe] = yerlesik_mb();
      std::printf("  %7.1f s  %5.2f GB (tepe %5.2f)  %s\n", sn(), simdi / 1024.0, tepe / 1024.0, m.c_str());
      std::fflush(stdout);
    });
    std::printf("  eleman %lld, serbestlik %lld, çözücü %s\n", static_cast<long long>(r.ag.tet10.rows()),
                static_cast<long long>(r.cozum.serbest_sd), r.cozum.yontem.c_str());
    for (const auto& [a, d] : r.cozum.sozluk())
      std::printf("  cozum.%-14s %s\n", a.c_str(),
                  d.metin_mi()          ? d.metin().c_str()
                  : a == "goreli_artik" ? metin::e(d.sayi(), 2).c_str()
                                        : metin::f(d.sayi(), 2).c_str());
    for (const auto& [a, v] : r.sureler.ogeler())
      if (std::holds_alternative<double>(v))
        std::printf("  %-16s %s\n", a.c_str(), metin::f(std::get<double>(v), 2).c_str());
    const auto [simdi, tepe] = yerlesik_mb();
    std::printf("  sonda %.2f GB, tepe %.2f GB\n", simdi / 1024.0, tepe / 1024.0);
    std::printf("  u_max %s mm, vm_max %s MPa\n", hesap::sayi(r.u_max(), 4).c_str(), hesap::sayi(r.vm_max()).c_str());
    std::printf("  frekanslar");
    for (const double f : r.frekanslar) std::printf(" %s", metin::f(f, 2).c_str());
    std::printf(" Hz\n");
  } catch (const std::bad_alloc&) {
    std::printf("  %7.1f s  bellek yetmedi (reddedildi)\n", sn());
    return 4;
  } catch (const std::exception& h) {
    std::printf("  %7.1f s  HATA: %s\n", sn(), h.what());
    return 5;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* ortam = std::getenv("KMQ_PARCALAR");
  fs::path klasor = argc > 1 ? fs::path(argv[1]) : fs::path(ortam ? ortam : "/work/shared/parts");
  std::vector<fs::path> parcalar;
  for (int i = 2; i < argc; ++i) parcalar.push_back(klasor / argv[i]);
  if (parcalar.empty())
    for (const auto& e : fs::directory_iterator(klasor))
      if (e.path().extension() == ".step" || e.path().extension() == ".stp") parcalar.push_back(e.path());
  std::sort(parcalar.begin(), parcalar.end());
  for (const fs::path& p : parcalar) {
    std::printf("%s (boş bellek %s MB)\n", p.filename().c_str(), metin::bin_ayrac(pardiso::bos_bellek_mb()).c_str());
    std::fflush(stdout);
    const CocukOlcumu c = cocukta_olc([&] { return parca_kos(p.string()); });
    std::printf("  toplam %.1f s, en yüksek yerleşik bellek %.2f GB, çıkış %d\n\n", c.sure, c.tepe_gb, c.cikis);
    std::fflush(stdout);
  }
  return 0;
}
