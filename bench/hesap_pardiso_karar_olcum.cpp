// The direct solver's memory decision on one real part: our own factor estimate beside oneMKL's
// analysis by node blocks and its exact analysis, each with its time, on the reduced stiffness
// of the part (largest flat face fixed). KMQ_KENAR: mesh edge (mm), KMQ_INCELT=0: no local
// refinement, KMQ_AG: mesh cache file (written on the first run, read on the next),
// KMQ_AYRISTIR=1: the factorisation too (its entries beside our count; memory of the factor),
// KMQ_KUTUPHANE=0: our estimate alone (no library analysis), KMQ_AGDAN=1: only our estimate made
// from the mesh, as the driver makes it, with the time of its graph step and the processor time
// of both steps (no matrix assembled; KMQ_TEKRAR: times it is made).
// Usage: hesap_pardiso_karar_olcum part.step
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench/yerlesik.h"
#include "bench/yuz_secimi.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/metin.h"

using namespace kmq;

namespace {
// Processor time of the whole process, all threads (s).
double islemci_s() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "kullanım: hesap_pardiso_karar_olcum parca.step\n");
    return 2;
  }
  const std::vector<ag::Kati> katilar = ag::step_oku(argv[1]);
  const auto [sabit, yuk] = yuzleri_sec(katilar.at(0));
  if (sabit == 0 || yuk == 0) return 3;
  hesap::Girdi g{.dosya = argv[1],
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({sabit})},
                 .yukler = {sinir::Kuvvet({yuk}, {0.0, 0.0, -1000.0})}};
  if (const char* k = std::getenv("KMQ_KENAR")) g.kenar = metin::sayiya(k);
  if (const char* i = std::getenv("KMQ_INCELT")) g.incelt = std::string(i) != "0";
  if (const char* a = std::getenv("KMQ_AG")) g.ag_dosyasi = a;
  const bool ayristir = std::getenv("KMQ_AYRISTIR") && std::string(std::getenv("KMQ_AYRISTIR")) == "1";
  hesap::Model model = hesap::tek_kati_modeli(g, [](const std::string&) {});
  if (std::getenv("KMQ_AGDAN") && std::string(std::getenv("KMQ_AGDAN")) == "1") {
    const Maske s = sinir::sabit_sd(model.ag, g.sabitler, model.yuz_sayisi).first;
    const int tekrar = std::getenv("KMQ_TEKRAR") ? static_cast<int>(metin::sayiya(std::getenv("KMQ_TEKRAR"))) : 1;
    for (int i = 0; i < tekrar; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = islemci_s();
      pardiso::AgTahmini a(model.ag.dugum.rows(), model.ag.tet10, s);
      const double cizge_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const double c1 = islemci_s();
      const pardiso::HazirTahmin h = std::move(a).bitir();
      std::printf(
          "  ağdan tahmin     %9.0f MB  %6.2f s  (çizge %.2f s, işlemci %.2f + %.2f s; serbest %lld, %lld düğüm, "
          "çarpan %lld öğe)\n",
          pardiso::kendi_tahmini_mb(h.tahmin, h.n), h.tahmin.sure_s, cizge_s, c1 - c0, islemci_s() - c1,
          static_cast<long long>(h.n), static_cast<long long>(h.tahmin.dugum),
          static_cast<long long>(h.tahmin.carpan_nnz));
    }
    std::printf("  tepe bellek      %.2f GB\n", tepe_mb() / 1024.0);
    return 0;
  }
  const malzeme::Malzeme& mz = model.malzemeler.front();
  std::unique_ptr<pardiso::Pardiso> p;
  {
    Seyrek K = eleman::kur(model.ag.dugum, model.ag.tet10, mz.E, mz.nu, mz.rho, eleman::VARSAYILAN_PARCA, false).K;
    const Maske s = sinir::sabit_sd(model.ag, g.sabitler, model.yuz_sayisi).first;
    cozucu::Indirgenmis ind = cozucu::indirge(K, s);
    K = Seyrek();
    p = std::make_unique<pardiso::Pardiso>(ind.Kf);
  }
  const int64_t n = p->n();
  std::printf("%s: %lld eleman, serbest %lld, boş bellek %s MB, oneMKL %s\n", argv[1],
              static_cast<long long>(model.ag.tet10.rows()), static_cast<long long>(n),
              metin::bin_ayrac(pardiso::bos_bellek_mb()).c_str(), pardiso::onemkl_mi() ? "evet" : "hayır");
  const pardiso::CarpanTahmini t = p->kendi_tahmini();
  std::printf("  kendi tahmin     %9.0f MB  %6.2f s  (%lld düğüm, çarpan %lld öğe, iş %.3g)\n",
              pardiso::kendi_tahmini_mb(t, n), t.sure_s, static_cast<long long>(t.dugum),
              static_cast<long long>(t.carpan_nnz), t.islem);
  if (std::getenv("KMQ_KUTUPHANE") && std::string(std::getenv("KMQ_KUTUPHANE")) == "0") {
    std::printf("  tepe bellek      %.2f GB\n", tepe_mb() / 1024.0);
    return 0;
  }
  if (pardiso::onemkl_mi()) {
    const double T0 = p->on_tahmin();
    std::printf("  blok çözümleme   %9.0f MB  %6.2f s\n", T0, p->bilgi().sayi("on_tahmin_s"));
  }
  const double T = p->cozumle();
  std::printf("  tam çözümleme    %9.0f MB  %6.2f s  (kendi / tam %.3f)\n", T, p->bilgi().sayi("cozumleme_s"),
              pardiso::kendi_tahmini_mb(t, n) / T);
  if (ayristir && T + pardiso::bellek_payi_mb(n) < pardiso::bos_bellek_mb()) {
    p->ayristir();
    std::printf("  ayrıştırma       %9.0f MB  %6.2f s  (çarpan %lld öğe, kendi / çarpan %.3f)\n",
                p->bilgi().sayi("bellek_MB"), p->bilgi().sayi("ayristirma_s"),
                static_cast<long long>(p->bilgi().tam("carpan_nnz")),
                static_cast<double>(t.carpan_nnz) / static_cast<double>(p->bilgi().tam("carpan_nnz")));
  }
  std::printf("  tepe bellek      %.2f GB\n", tepe_mb() / 1024.0);
  return 0;
}
