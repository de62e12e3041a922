// Whole analysis of the bracket fixture: mesh, static solution, buckling and six frequencies.
// Usage: hesap_kosebent_olcum <kosebent.step> [kenar_mm [mesh_cache.npz]]
// Prints the progress texts, every timing of the run, the solver notes (inner-solve counts of
// the eigen stages) and, apart, the time to build the geometric stiffness.
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/metin.h"
#include "tests/uc_yuzler.h"

using namespace kmq;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "kullanım: %s kosebent.step [kenar_mm]\n", argv[0]);
    return 2;
  }
  const std::string dosya = argv[1];
  const std::vector<ag::Kati> katilar = ag::step_oku(dosya);
  // Clamp the face with the smallest x centre (an end), pull down on the largest.
  const auto [sol, sag] = x_uc_yuzleri(katilar.at(0));
  hesap::Girdi g{.dosya = dosya,
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({sol})},
                 .yukler = {sinir::Kuvvet({sag}, {0.0, 0.0, -5000.0})}};
  g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  if (argc > 2) g.kenar = metin::sayiya(argv[2]);
  if (argc > 3) g.ag_dosyasi = argv[3];  // a missing file is written (kayit_s), an existing one read
  g.burkulma_adedi = 2;
  const auto t0 = std::chrono::steady_clock::now();
  hesap::Sonuc r = hesap::hesapla(g, [](const std::string& m) { std::printf("  %s\n", m.c_str()); });
  const double toplam = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const auto& [k, v] : r.sureler.ogeler())
    std::printf("%-14s %s\n", k.c_str(),
                std::holds_alternative<double>(v) ? metin::f(std::get<double>(v), 3).c_str() : "true");
  std::printf("%-14s %s (uyarılar ve sonuç dahil)\n", "duvar_s", metin::f(toplam, 3).c_str());
  for (const auto& [k, d] : r.cozum.sozluk())
    std::printf("cozum.%-18s %s\n", k.c_str(), d.metin_mi() ? d.metin().c_str() : metin::f(d.sayi(), 3).c_str());
  {
    const Eigen::VectorXd u = Eigen::Map<const Eigen::VectorXd>(r.u.data(), r.u.size());
    const auto t1 = std::chrono::steady_clock::now();
    const Seyrek KG = eleman::geometrik_katilik(r.ag.dugum, r.ag.tet10, u, r.malzeme.E, r.malzeme.nu);
    std::printf("%-14s %s (%lld dolu)\n", "K_G kurma_s",
                metin::f(std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count(), 3).c_str(),
                static_cast<long long>(KG.nonZeros()));
  }
  std::printf("vm_max %s MPa, u_max %s mm, f1 %s Hz\n", hesap::sayi(r.vm_max()).c_str(),
              hesap::sayi(r.u_max(), 4).c_str(), hesap::sayi(r.frekanslar.size() ? r.frekanslar[0] : 0.0, 1).c_str());
  // Full precision, to compare two builds on one mesh cache file.
  std::printf("kesin vm_max %.17g u_max %.17g tepki_z %.17g kutle_kg %.17g\n", r.vm_max(), r.u_max(), r.tepki[2],
              r.kutle_kg);
  for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i)
    std::printf("kesin f%ld %.17g\n", long(i + 1), r.frekanslar[i]);
  if (r.burkulma)
    for (Eigen::Index i = 0; i < r.burkulma->size(); ++i)
      std::printf("kesin b%ld %.17g\n", long(i + 1), (*r.burkulma)[i]);
  return 0;
}
