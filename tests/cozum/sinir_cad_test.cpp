// Supports and loads end to end: STEP part -> TET10 mesh snapped onto the CAD -> load vector.
// Totals are checked against the CAD part's own areas, volume and closed forms.
#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/izdusum.h"
#include "kmq/cozum/sinir.h"

namespace {

using namespace kmq;
using namespace kmq::sinir;

constexpr double PI = std::numbers::pi;
constexpr double RHO = 7.85e-9;  // t/mm³

struct Parca {
  ag::Kati kati;
  ag::Ag ag;
  Seyrek M;
  double agin_hacmi = 0.0;
};

Parca parca(const char* dosya, double kenar) {
  const auto katilar = ag::step_oku(std::filesystem::path(KMQ_FIKSTUR) / dosya);
  EXPECT_EQ(katilar.size(), 1u);
  Parca p{katilar.front(), {}, {}, 0.0};
  ag::AgAyarlari ayar;
  ayar.kenar = kenar;
  p.ag = izdusum::oturtulmus_ag(p.kati, ayar);
  const auto km = eleman::kur(p.ag.dugum, p.ag.tet10, 210000.0, 0.3, RHO);
  p.M = km.M;
  p.agin_hacmi = km.V.sum();
  return p;
}

Nokta3 vek(const std::array<double, 3>& v) { return Nokta3(v[0], v[1], v[2]); }

TEST(SinirCad, KutudaBasincVeYerCekimi) {
  const Parca p = parca("kutu_100x50x10.step", 5.0);
  const auto n_yuz = static_cast<int64_t>(p.kati.yuzler.size());
  ASSERT_EQ(n_yuz, 6);
  const double basinc = 0.8;

  // Pressure on each face alone: p A along the inward normal, A and the normal of the CAD face.
  double alanlar = 0.0;
  bool ust_var = false;
  for (const ag::Yuz& y : p.kati.yuzler) {
    ASSERT_TRUE(y.normal.has_value());
    const Nokta3 n = vek(*y.normal);
    const Nokta3 t = toplam_yuk(yuk_vektoru(p.ag, {Basinc({y.no}, basinc)}, p.M, n_yuz));
    EXPECT_LT((t + basinc * y.alan * n).norm(), 1e-9 * basinc * y.alan) << "yüz " << y.no;
    alanlar += y.alan;
    if (n.isApprox(Nokta3(0, 0, 1), 1e-12)) {
      ust_var = true;
      EXPECT_NEAR(y.alan, 100.0 * 50.0, 1e-9);
      EXPECT_NEAR(t[2], -basinc * 5000.0, 1e-9);
      // The face-normal force built from the same CAD face sums to its own F.
      const Kuvvet k = dik_kuvvet(p.kati, {y.no}, 250.0);
      EXPECT_EQ(k.F(), (Vektor3{0.0, 0.0, -250.0}));
      const Nokta3 tk = toplam_yuk(yuk_vektoru(p.ag, {k}, p.M, n_yuz));
      EXPECT_LT((tk - Nokta3(0, 0, -250)).norm(), 1e-9);
    }
  }
  EXPECT_TRUE(ust_var);
  EXPECT_NEAR(alanlar, 2 * (100 * 50 + 100 * 10 + 50 * 10), 1e-8);

  // The closed surface: zero in sum, though every face carries p A.
  const Vektor f = yuk_vektoru(p.ag, {Basinc({1, 2, 3, 4, 5, 6}, basinc)}, p.M, n_yuz);
  EXPECT_LT(toplam_yuk(f).norm(), 1e-9);
  EXPECT_GT(f.lpNorm<1>(), basinc * 5000.0);

  // Gravity: rho V g along -z, V of the box.
  const Nokta3 g = toplam_yuk(yuk_vektoru(p.ag, {YerCekimi()}, p.M, n_yuz));
  const double agirlik = RHO * 100 * 50 * 10 * 9810;
  EXPECT_NEAR(p.agin_hacmi, 50000.0, 1e-7);
  EXPECT_LT((g - Nokta3(0, 0, -agirlik)).norm(), 1e-12 * agirlik);
}

TEST(SinirCad, DelikliLevhadaYatakYukuVeYerCekimi) {
  const Parca p = parca("levha_delikli.step", 4.0);
  const auto n_yuz = static_cast<int64_t>(p.kati.yuzler.size());
  int64_t delik = 0;
  for (const ag::Yuz& y : p.kati.yuzler)
    if (y.tur == "silindir") delik = y.no;
  ASSERT_GT(delik, 0);

  // Bearing load on the hole, axis from the CAD cylinder (x 50, y 30, along z).
  const Vektor3 F{300, -400, 50};
  const YatakYuku yy = yatak_yuku(p.kati, {delik}, F);
  const Nokta3 z = vek(yy.eksen()).normalized(), c = vek(yy.nokta());
  EXPECT_NEAR(std::abs(z[2]), 1.0, 1e-12);
  EXPECT_NEAR(c[0], 50.0, 1e-9);
  EXPECT_NEAR(c[1], 30.0, 1e-9);

  const Vektor f = yuk_vektoru(p.ag, {yy}, p.M, n_yuz);
  ASSERT_TRUE(f.allFinite());
  const Nokta3 t = toplam_yuk(f);
  const Nokta3 Fv = vek(F), Fh = Nokta3(300, -400, 0).normalized();
  // Exact along the load's radial direction and along the axis; the cross part is what the
  // mesh's asymmetry leaves.
  EXPECT_NEAR(t.dot(Fh), 500.0, 1e-9);
  EXPECT_NEAR(t[2], 50.0, 1e-9);
  EXPECT_LT((t - Fv).norm(), 1e-3 * Fv.norm());

  // Only the hole's nodes are loaded, and the half turned away from the load gets nothing
  // across the axis.
  int64_t arka = 0;
  for (Eigen::Index i = 0; i < p.ag.dugum.rows(); ++i) {
    const Nokta3 x = p.ag.dugum.row(i).transpose();
    Nokta3 d = x - c;
    d -= d.dot(z) * z;
    const double r = d.norm();
    if (std::abs(r - 3.0) > 1e-3) {
      EXPECT_EQ(f.segment<3>(3 * i).norm(), 0.0) << i;
      continue;
    }
    if (d.dot(Fh) / r < -0.5) {
      ++arka;
      const Nokta3 fi = f.segment<3>(3 * i);
      EXPECT_LT((fi - fi.dot(z) * z).norm(), 1e-12) << i;
    }
  }
  EXPECT_GT(arka, 4);

  // Reversing the axis and moving its point along it changes nothing.
  const YatakYuku ters(yy.yuzler(), F, {c[0] + 7 * z[0], c[1] + 7 * z[1], c[2] + 7 * z[2]},
                       {-2 * z[0], -2 * z[1], -2 * z[2]});
  EXPECT_LT((yuk_vektoru(p.ag, {ters}, p.M, n_yuz) - f).norm(), 1e-10 * f.norm());

  // Gravity: rho V g, V of the plate less the hole (the snapped mesh follows the hole).
  const double V = 100.0 * 60.0 * 10.0 - PI * 3.0 * 3.0 * 10.0;
  EXPECT_NEAR(p.kati.hacim, V, 1e-6 * V);
  EXPECT_NEAR(p.agin_hacmi, V, 1e-6 * V);
  const Nokta3 g = toplam_yuk(yuk_vektoru(p.ag, {YerCekimi({0, 9810, 0})}, p.M, n_yuz));
  EXPECT_LT((g - Nokta3(0, RHO * p.agin_hacmi * 9810, 0)).norm(), 1e-12 * RHO * V * 9810);
  EXPECT_NEAR(g[1], RHO * V * 9810, 1e-6 * RHO * V * 9810);
}

}  // namespace
