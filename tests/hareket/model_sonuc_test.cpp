// Motion result record: placement of solids and motor power.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kmq/hareket/sonuc.h"

using namespace kmq::hareket;

namespace {

// Two samples, one moving body (solid 2) turned 90° about z and moved.
Sonuc iki_ornek() {
  Sonuc s;
  s.govde_katilari = {2};
  s.zemin_katilari = {1};
  Kutle k;
  k.kati = 2;
  k.c = V3(10, 0, 0);
  s.kutleler = {k};
  s.zaman = Eigen::VectorXd::LinSpaced(2, 0.0, 1.0);
  s.r = Gecmis::Zero(2, 3);
  s.R = Gecmis::Zero(2, 9);
  vektor_koy(s.r, 0, 0, k.c);
  matris_koy(s.R, 0, 0, M3::Identity());
  vektor_koy(s.r, 1, 0, V3(0, 10, 5));
  matris_koy(s.R, 1, 0, exp_so3(V3(0, 0, M_PI / 2)));
  return s;
}

}  // namespace

TEST(HareketSonucu, YerSabitVeHareketliKati) {
  const Sonuc s = iki_ornek();
  for (int64_t kati : {0, 1, 7})
    for (int64_t adim : {0, 1}) {
      const auto [R, c0, r] = s.yer(kati, adim);
      EXPECT_TRUE(R.isIdentity());
      EXPECT_TRUE(c0.isZero());
      EXPECT_TRUE(r.isZero());
    }
  const auto [R, c0, r] = s.yer(2, 1);
  // The centre of mass lands on r; a point 1 mm along x from it ends 1 mm along y.
  EXPECT_TRUE((R * (c0 - c0) + r).isApprox(V3(0, 10, 5)));
  EXPECT_TRUE((R * (V3(11, 0, 0) - c0) + r).isApprox(V3(0, 11, 5), 1e-12));
}

TEST(HareketSonucu, GucNaNYayar) {
  Sonuc s = iki_ornek();
  s.motor = Gecmis(2, 2);
  s.motor_hiz = Gecmis(2, 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  s.motor << 2000.0, nan, -500.0, nan;
  s.motor_hiz << 3.0, 1.0, 2.0, 1.0;
  const Gecmis P = s.guc();
  EXPECT_DOUBLE_EQ(P(0, 0), 6.0);
  EXPECT_DOUBLE_EQ(P(1, 0), -1.0);
  EXPECT_TRUE(std::isnan(P(0, 1)) && std::isnan(P(1, 1)));
}
