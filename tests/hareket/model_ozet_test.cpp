// Motion result summaries: cycle type, time averages, motor and joint peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kmq/hareket/sonuc.h"
#include "kmq/temel/hatalar.h"

using namespace kmq::hareket;

namespace {

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

Motor motor(const char* yasa, double deger, std::optional<double> sure = std::nullopt) {
  Motor m;
  m.mafsal = 1;
  m.yasa = yasa;
  m.deger = deger;
  m.sure = sure;
  return m;
}

// n samples over [0, T], the given motors (all turning unless told), one joint.
Sonuc sonuc(int64_t n, double T, std::vector<Motor> motorlar, std::vector<bool> donme = {}) {
  auto g = std::make_shared<Girdi>();
  g->motorlar = std::move(motorlar);
  Sonuc s;
  s.girdi = g;
  s.zaman = Eigen::VectorXd::LinSpaced(n, 0.0, T);
  const int64_t d = static_cast<int64_t>(g->motorlar.size());
  s.motor_donme = donme.empty() ? std::vector<bool>(d, true) : donme;
  s.motor = Gecmis::Zero(n, d);
  s.motor_hiz = Gecmis::Zero(n, d);
  s.F = Gecmis::Zero(n, 3);
  s.M = Gecmis::Zero(n, 3);
  return s;
}

}  // namespace

TEST(HareketOzeti, CevrimTablosu) {
  struct Durum {
    const char* ad;
    Sonuc s;
    const char* beklenen;
  };
  Sonuc serbest = sonuc(5, 2.0, {motor("sabit_hiz", 60)});
  serbest.serbest = true;
  const Durum durumlar[] = {
      {"serbest", serbest, "diger"},
      {"motorsuz", sonuc(5, 2.0, {}), "diger"},
      {"iki tam tur", sonuc(5, 2.0, {motor("sabit_hiz", 60)}), "donemli"},
      {"eksi hız iki tur", sonuc(5, 2.0, {motor("sabit_hiz", -60)}), "donemli"},
      {"yarım tur", sonuc(5, 0.5, {motor("sabit_hiz", 60)}), "diger"},
      {"2,1 tur", sonuc(5, 2.1, {motor("sabit_hiz", 60)}), "diger"},
      {"hız sıfır", sonuc(5, 2.0, {motor("sabit_hiz", 0)}), "diger"},
      {"kayar sabit hız", sonuc(5, 2.0, {motor("sabit_hiz", 60)}, {false}), "diger"},
      {"sabit hız + sikloid", sonuc(5, 2.0, {motor("sabit_hiz", 60), motor("sikloid", 90, 1.0)}), "diger"},
      {"sikloid süre = T", sonuc(5, 2.0, {motor("sikloid", 90, 2.0)}), "noktadan_noktaya"},
      {"yamuk + sikloid kısa", sonuc(5, 2.0, {motor("yamuk", 90, 1.0), motor("sikloid", 9, 0.5)}), "noktadan_noktaya"},
      {"sikloid süresiz", sonuc(5, 2.0, {motor("sikloid", 90)}), "diger"},
      {"sikloid süre 0", sonuc(5, 2.0, {motor("sikloid", 90, 0.0)}), "diger"},
      {"sikloid süre T'yi aşar", sonuc(5, 2.0, {motor("sikloid", 90, 2.0 + 1e-9)}), "diger"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(d.s.cevrim(), d.beklenen) << d.ad;
}

TEST(HareketOzeti, ZamanOrtalamalari) {
  // Trapezoid means: x = t on [0, T] has mean T/2 and RMS T/√3 only in the limit; the trapezoid
  // rule is exact for the mean of a straight line.
  const double T = 2.0;
  const Sonuc s = sonuc(101, T, {motor("sikloid", 90, 1.0)});
  auto [rms, ort] = s.zaman_ortalamasi(s.zaman);
  EXPECT_NEAR(ort, T / 2, 1e-14);
  // ∫t² dt by trapezoids with h = T/100: T³/3 + h² T / 6.
  const double h = T / 100;
  EXPECT_NEAR(rms, std::sqrt((T * T * T / 3 + h * h * T / 6) / T), 1e-12);
  // Constant history c: RMS |c|, mean c.
  std::tie(rms, ort) = s.zaman_ortalamasi(Eigen::VectorXd::Constant(101, -3.5));
  EXPECT_NEAR(rms, 3.5, 1e-14);
  EXPECT_NEAR(ort, -3.5, 1e-14);
  // One NaN spoils both.
  Eigen::VectorXd x = s.zaman;
  x[40] = NAN_;
  std::tie(rms, ort) = s.zaman_ortalamasi(x);
  EXPECT_TRUE(std::isnan(rms) && std::isnan(ort));

  // Periodic: sin over two whole turns; dropping the repeated last sample gives RMS 1/√2 and mean 0
  // exactly, while a plain mean over all samples would not.
  const Sonuc p = sonuc(9, 2.0, {motor("sabit_hiz", 60)});
  ASSERT_EQ(p.cevrim(), "donemli");
  Eigen::VectorXd y = (2 * std::numbers::pi * p.zaman).array().sin() + 1.0;
  std::tie(rms, ort) = p.zaman_ortalamasi(y);
  EXPECT_NEAR(ort, 1.0, 1e-14);
  EXPECT_NEAR(rms, std::sqrt(1.5), 1e-14);  // mean of (1 + sin)² = 1 + 1/2
  std::tie(rms, ort) = p.zaman_ortalamasi(y.array() - 1.0);
  EXPECT_NEAR(rms, 1 / std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(ort, 0.0, 1e-14);

  // Fewer than three values: plain sample means that skip NaN.
  const Sonuc kisa = sonuc(2, 1.0, {motor("sikloid", 90, 1.0)});
  Eigen::VectorXd z(2);
  z << 3.0, NAN_;
  std::tie(rms, ort) = kisa.zaman_ortalamasi(z);
  EXPECT_DOUBLE_EQ(rms, 3.0);
  EXPECT_DOUBLE_EQ(ort, 3.0);
}

TEST(HareketOzeti, MotorOzeti) {
  Sonuc s = sonuc(5, 1.0, {motor("sikloid", 90, 1.0), motor("sikloid", 90, 1.0)});
  // Motor 1: equal peaks |−4000| at steps 1 and 3: the earlier wins.
  s.motor.col(0) << 1000, -4000, 2000, 4000, 0;
  s.motor_hiz.col(0) << 0, 1, -3, 0.5, 0;
  s.motor.col(1).setConstant(NAN_);
  s.motor_hiz.col(1) << 0, 2, 2, -2, 0;
  const MotorOzeti a = s.motor_ozeti(0);
  EXPECT_DOUBLE_EQ(a.tepe, 4000);
  EXPECT_DOUBLE_EQ(a.tepe_an, 0.25);
  EXPECT_DOUBLE_EQ(a.tepe_guc, 6.0);  // 2000 N·mm × 3 rad/s
  EXPECT_DOUBLE_EQ(a.hiz_en_buyuk, 3.0);
  // Trapezoids with h = 0.25 over T = 1.
  EXPECT_NEAR(a.ortalama, 0.25 * (500 - 4000 + 2000 + 4000 + 0), 1e-9);
  EXPECT_NEAR(a.rms, std::sqrt(0.25 * (0.5e6 + 16e6 + 4e6 + 16e6 + 0)), 1e-9);

  const MotorOzeti b = s.motor_ozeti(1);  // indeterminate load
  EXPECT_TRUE(std::isnan(b.tepe) && std::isnan(b.rms) && std::isnan(b.ortalama) && std::isnan(b.tepe_guc));
  EXPECT_EQ(b.tepe_an, 0.0);
  EXPECT_EQ(b.hiz_en_buyuk, 2.0);
  EXPECT_THROW(s.motor_ozeti(2), kmq::HareketHatasi);
  EXPECT_THROW(s.motor_ozeti(-1), kmq::HareketHatasi);
}

TEST(HareketOzeti, MafsalOzeti) {
  Sonuc s = sonuc(4, 3.0, {});
  s.F = Gecmis::Zero(4, 6);
  s.M = Gecmis::Zero(4, 6);
  // Joint 1: |F| 5 at steps 1 and 2 (tie → step 1); z indeterminate throughout.
  vektor_koy(s.F, 0, 0, V3(1, 0, NAN_));
  vektor_koy(s.F, 1, 0, V3(3, 4, NAN_));
  vektor_koy(s.F, 2, 0, V3(0, -5, NAN_));
  vektor_koy(s.M, 3, 0, V3(2, NAN_, 0));
  const MafsalOzeti a = s.mafsal_ozeti(0);
  EXPECT_DOUBLE_EQ(a.F_en_buyuk, 5.0);
  EXPECT_EQ(a.adim, 1);
  EXPECT_DOUBLE_EQ(a.an, 1.0);
  EXPECT_EQ(a.F_an.x(), 3.0);
  EXPECT_EQ(a.F_an.y(), 4.0);
  EXPECT_TRUE(std::isnan(a.F_an.z()));
  EXPECT_DOUBLE_EQ(a.M_en_buyuk, 2.0);  // largest over all steps, not at the force peak
  // Joint 2 carries nothing.
  const MafsalOzeti b = s.mafsal_ozeti(1);
  EXPECT_EQ(b.F_en_buyuk, 0.0);
  EXPECT_EQ(b.adim, 0);
  EXPECT_EQ(b.an, 0.0);
  EXPECT_THROW(s.mafsal_ozeti(2), kmq::HareketHatasi);
}
