// Whole analysis of the bracket fixture at edge 2.5 mm with its local refinement: STEP, mesh,
// projection onto the CAD, static solution and 10 natural frequencies, stresses. Prints every
// progress step with the time since the start and the process's memory (now and peak) when the
// step began, then the run's own timings and solver record.
// Usage: hesap_butun_olcum [kosebent.step [kenar_mm [mesh_cache.npz]]]   (KMQ_MKL_SISTEM=0: our MUMPS
// layer; a missing cache file is written, an existing one read: the same mesh for a before/after
// comparison)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <variant>

#include "bench/yerlesik.h"
#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/metin.h"
#include "tests/uc_yuzler.h"

using namespace kmq;

namespace {}  // namespace

int main(int argc, char** argv) {
  const std::string dosya = argc >= 2 ? argv[1] : KMQ_KOSEBENT;
  const auto t0 = std::chrono::steady_clock::now();
  const auto gecen = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  const std::vector<ag::Kati> katilar = ag::step_oku(dosya);
  const auto [sol, sag] = x_uc_yuzleri(katilar.at(0));
  hesap::Girdi g{.dosya = dosya,
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({sol})},
                 .yukler = {sinir::Kuvvet({sag}, {0.0, 0.0, -10000.0})}};
  g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  g.kenar = argc >= 3 ? metin::sayiya(argv[2]) : 2.5;
  if (argc >= 4) g.ag_dosyasi = argv[3];
  g.frekans_adedi = 10;
  g.burkulma_adedi = 0;
  std::printf("%8s %9s %9s  adım\n", "s", "RSS MB", "tepe MB");
  const auto adim = [&](const std::string& m) {
    const auto [simdi, tepe] = yerlesik_mb();
    std::printf("%8.2f %9.0f %9.0f  %s\n", gecen(), simdi, tepe, m.c_str());
    std::fflush(stdout);
  };
  const double b0 = gecen();
  hesap::Sonuc r = hesap::hesapla(g, adim);
  const double toplam = gecen() - b0;
  adim("bitti");
  std::printf("\n");
  for (const auto& [k, v] : r.sureler.ogeler())
    std::printf("%-22s %s\n", k.c_str(),
                std::holds_alternative<double>(v) ? metin::f(std::get<double>(v), 3).c_str() : "true");
  std::printf("%-22s %s\n", "hesapla_s", metin::f(toplam, 3).c_str());
  for (const auto& [k, d] : r.cozum.sozluk())
    std::printf("cozum.%-16s %s\n", k.c_str(), d.metin_mi() ? d.metin().c_str() : metin::f(d.sayi(), 3).c_str());
  if (const auto b = pardiso::bilgi(); b.var("surum"))
    std::printf("kitaplık: %s (%s, %lld iş parçacığı)\n", b.metin("surum").c_str(), b.metin("katman").c_str(),
                static_cast<long long>(b.tam("is_parcacigi")));
  std::printf("düğüm %lld, serbestlik %lld, vm_max %s MPa, u_max %s mm\n", static_cast<long long>(r.ag.dugum.rows()),
              static_cast<long long>(3 * r.ag.dugum.rows()), hesap::sayi(r.vm_max()).c_str(),
              hesap::sayi(r.u_max(), 4).c_str());
  std::printf("frekanslar (Hz):");
  for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) std::printf(" %s", hesap::sayi(r.frekanslar[i], 2).c_str());
  std::printf("\ntepe bellek: %.0f MB\n", yerlesik_mb().second);
  return 0;
}
