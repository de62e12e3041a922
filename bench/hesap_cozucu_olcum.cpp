// One real part through the whole analysis on the solver path the program's switches choose
// (KMQ_PARDISO=0: the multigrid path): the part's largest flat face fixed, 1000 N on the flat
// face farthest from it, 1.0038+AR. Prints the degrees of freedom, the time of each step, the CG
// iterations of the static solution, the inner solves of the frequencies, the resident peak and
// the bytes per degree of freedom. The run is a child process, so that its peak is its own.
// KMQ_FREKANS: natural frequencies (default 6), KMQ_KENAR: mesh edge (mm), KMQ_INCELT=0: no local
// refinement, KMQ_AG: mesh cache file (written on the first run, read on the next: the same mesh
// for a before/after comparison and no meshing in the measured run).
// Usage: hesap_cozucu_olcum part.step

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/kosu.h"
#include "bench/yuz_secimi.h"
#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/metin.h"

using namespace kmq;

namespace {

int kos(const std::string& dosya) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto sn = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  // The driver is handed the solids read here, as the command line hands them.
  const ag::OkumaTutucu tutucu;
  const std::vector<ag::Kati> katilar = ag::step_oku(dosya);
  const auto [sabit, yuk] = yuzleri_sec(katilar.at(0));
  if (sabit == 0 || yuk == 0) return 3;
  hesap::Girdi g{.dosya = dosya,
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({sabit})},
                 .yukler = {sinir::Kuvvet({yuk}, {0.0, 0.0, -1000.0})}};
  g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  g.frekans_adedi = 6;
  if (const char* k = std::getenv("KMQ_KENAR")) g.kenar = metin::sayiya(k);
  if (const char* f = std::getenv("KMQ_FREKANS")) g.frekans_adedi = static_cast<int>(metin::sayiya(f));
  if (const char* i = std::getenv("KMQ_INCELT")) g.incelt = std::string(i) != "0";
  if (const char* a = std::getenv("KMQ_AG")) g.ag_dosyasi = a;
  std::printf("  sabit yüz %lld, yük yüzü %lld, frekans %lld\n", static_cast<long long>(sabit),
              static_cast<long long>(yuk), static_cast<long long>(g.frekans_adedi));
  try {
    hesap::Sonuc r = hesap::hesapla(g, ilerleme_satiri(sn));
    const double toplam = sn();
    const double sd = static_cast<double>(r.ag.sd());
    std::printf("  serbestlik       %.0f (serbest %lld), eleman %lld\n", sd, static_cast<long long>(r.cozum.serbest_sd),
                static_cast<long long>(r.ag.tet10.rows()));
    cozum_satirlari(r, toplam);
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
  if (argc != 2) {
    std::fprintf(stderr, "kullanım: hesap_cozucu_olcum parca.step\n");
    return 2;
  }
  std::printf("%s (boş bellek %s MB)\n", argv[1], metin::bin_ayrac(pardiso::bos_bellek_mb()).c_str());
  std::fflush(stdout);
  const CocukOlcumu c = cocukta_olc([&] { return kos(argv[1]); });
  std::printf("  süreç: %.1f s, en yüksek yerleşik bellek %.2f GB, çıkış %d\n", c.sure, c.tepe_gb, c.cikis);
  return 0;
}
