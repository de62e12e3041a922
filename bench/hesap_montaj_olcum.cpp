// One real assembly through the whole bonded analysis on the solver path the program's switches
// choose (KMQ_PARDISO=0: the multigrid path), 1.0038+AR for every solid. Prints each progress step
// with the time and the resident memory, the degrees of freedom, the time of each step, the bond
// points of every bond, the solver record, the resident peak and the bytes per degree of freedom.
// The run is a child process, so that its peak is its own. KMQ_FREKANS: natural frequencies
// (default 6), KMQ_AG: mesh archive (written on the first run, read on the next: the same mesh for
// a before/after comparison), KMQ_KENAR: mesh edge (mm).
// Usage: hesap_montaj_olcum assembly.step FIXED LOAD   e.g. 7.114,7.40 8.119:0,0,-100

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/kosu.h"
#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/metin.h"

using namespace kmq;

namespace {

// "7.114,7.40" as global face numbers of the assembly.
sinir::YuzListesi yuzler(const std::vector<ag::Kati>& katilar, const std::string& s) {
  sinir::YuzListesi r;
  size_t bas = 0;
  while (bas < s.size()) {
    size_t son = s.find(',', bas);
    if (son == std::string::npos) son = s.size();
    const std::string parca = s.substr(bas, son - bas);
    const size_t nokta = parca.find('.');
    r.push_back(montaj::genel_yuz(katilar, std::stoll(parca.substr(0, nokta)), std::stoll(parca.substr(nokta + 1))));
    bas = son + 1;
  }
  return r;
}

int kos(const std::string& dosya, const std::string& sabit, const std::string& yuk) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto sn = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  // The driver is handed the solids read here, as the command line hands them.
  const ag::OkumaTutucu tutucu;
  const std::vector<ag::Kati> katilar = ag::step_oku(dosya);
  const size_t iki = yuk.find(':');
  sinir::Vektor3 F;
  {
    const std::string k = yuk.substr(iki + 1);
    const size_t a = k.find(','), b = k.find(',', a + 1);
    F = {metin::sayiya(k.substr(0, a)), metin::sayiya(k.substr(a + 1, b - a - 1)), metin::sayiya(k.substr(b + 1))};
  }
  hesap::Girdi g{.dosya = dosya,
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit(yuzler(katilar, sabit))},
                 .yukler = {sinir::Kuvvet(yuzler(katilar, yuk.substr(0, iki)), F)}};
  g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  g.kati_no = 0;
  g.frekans_adedi = 6;
  if (const char* f = std::getenv("KMQ_FREKANS")) g.frekans_adedi = static_cast<int>(metin::sayiya(f));
  if (const char* a = std::getenv("KMQ_AG")) g.ag_dosyasi = a;
  if (const char* k = std::getenv("KMQ_KENAR")) g.kenar = metin::sayiya(k);
  try {
    hesap::Sonuc r = hesap::hesapla(g, ilerleme_satiri(sn));
    const double toplam = sn();
    const double sd = static_cast<double>(r.ag.sd());
    std::printf("  serbestlik       %.0f (serbest %lld), eleman %lld\n", sd, static_cast<long long>(r.cozum.serbest_sd),
                static_cast<long long>(r.ag.tet10.rows()));
    int64_t nokta = 0, bagli = 0;
    for (const auto& b : r.montaj->baglar) {
      std::printf("  bağ %lld-%lld %-7s nokta %9lld, bağlı %9lld, alan %.2f mm²\n", static_cast<long long>(b.kole),
                  static_cast<long long>(b.ana), b.ic_ice ? "iç içe" : "değen", static_cast<long long>(b.nokta),
                  static_cast<long long>(b.bagli_nokta), b.bagli_alan_mm2);
      nokta += b.nokta;
      bagli += b.bagli_nokta;
    }
    std::printf("  bağ noktası      %lld (bağlı %lld)\n", static_cast<long long>(nokta), static_cast<long long>(bagli));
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
  // a load without its force (no ':' and three components) would be read as a garbage force
  if (argc != 4 || std::count(argv[3], argv[3] + std::strlen(argv[3]), ':') != 1 ||
      std::count(argv[3], argv[3] + std::strlen(argv[3]), ',') < 2) {
    std::fprintf(stderr, "kullanım: hesap_montaj_olcum montaj.step SABİT YÜK   (ör. 7.114,7.40 8.119:0,0,-100)\n");
    return 2;
  }
  std::printf("%s (boş bellek %s MB)\n", argv[1], metin::bin_ayrac(pardiso::bos_bellek_mb()).c_str());
  std::fflush(stdout);
  const CocukOlcumu c = cocukta_olc([&] { return kos(argv[1], argv[2], argv[3]); });
  std::printf("  süreç: %.1f s, en yüksek yerleşik bellek %.2f GB, çıkış %d\n", c.sure, c.tepe_gb, c.cikis);
  return 0;
}
