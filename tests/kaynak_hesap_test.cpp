// Weld seams through the analysis driver on the T-joint fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "hesap_yardimci.h"
#include "kmq/hesap.h"
#include "kmq/kaynak.h"
#include "kmq/yorulma.h"

namespace {

using namespace kmq;
using hesap_yardimci::fikstur;

// Solves a T-joint fixture once with one weld pair requested, then prints sampled nodes with their
// stresses, the warnings, the element count, the weld's extrapolation data and the area of each
// boundary face. The output is for reading; the test passes when the run and the printing get
// through.
TEST(KaynakHesap, Deneme) {
  hesap::Girdi g{.dosya = fikstur("t_birlesim.step"), .malzeme = "1.0038+AR", .sabitler = {sinir::Sabit({7})}, .yukler = {}};
  // The forces along x do not cancel: -48000 - 552000 + 552000 + 60000 + 48000 leaves +60000 N for
  // the fixed face 7 to carry.
  g.yukler = {sinir::Kuvvet({1}, {-48000, 0, 0}), sinir::Kuvvet({2}, {-552000, 0, 0}),
              sinir::Kuvvet({8}, {552000, 0, 0}), sinir::Kuvvet({10}, {60000, 0, 0}),
              sinir::Kuvvet({12}, {48000, 0, 0})};
  g.kenar = 10;
  g.frekans_adedi = 0;
  auto ay = std::make_shared<yorulma::Ayar>();
  ay->yakinsama = false;
  ay->dikisler = std::vector<kaynak::Dikis>{kaynak::Dikis{.dikis_yuz = 1, .levha_yuz = 3}};
  g.yorulma = ay;
  hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); i += 997)
    std::cout << r.ag.dugum.row(i) << " | " << r.gerilme.row(i) << "\n";
  for (auto& u : r.uyarilar) std::cout << u << "\n";
  std::cout << r.ag.tet10.rows() << " el\n";
  const auto& d = r.yorulma->kaynak->dikisler[0];
  std::cout << d.uc.noktalar << "\n dik " << d.uc.dik.row(0) << " t " << d.uc.t << "\n" << d.s04.transpose() << "\n" << d.s10.transpose() << "\n";
  // faces of the mesh
  std::map<int64_t, double> alan;
  // Half the cross product of two edges is a flat triangle's area; summed under the face number it
  // gives each face's meshed area.
  for (Eigen::Index f = 0; f < r.ag.sinir.rows(); ++f) {
    Nokta3 a = r.ag.dugum.row(r.ag.sinir(f,0)), b = r.ag.dugum.row(r.ag.sinir(f,1)), c = r.ag.dugum.row(r.ag.sinir(f,2));
    alan[r.ag.sinir_yuz[f]] += 0.5 * (b - a).cross(c - a).norm();
  }
  for (auto [k, v] : alan) std::cout << k << ": " << v << "\n";
}

}  // namespace
