// Free motion end to end through hesapla: the beam as a compound pendulum (period against the
// elliptic-integral closed form, step convergence, energy), a cube on a spring, a spring whose
// ends meet, the collision check of a run, bodies turned by an external moment (closed form, the
// energy balance with the moment's work) and the balance warning's instant.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <numbers>

#include "kmq/ag/cad.h"
#include "kmq/hareket/carpisma.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/surtunme_kayit.h"
#include "kmq/temel/metin.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using hareket_yardimci::hata;

namespace {

constexpr double PI = std::numbers::pi;
const char* MALZEME = "1.0038+AR";
constexpr double RHO = 7.85e-9;  // t/mm³

kmq::ag::Kati kutu(int64_t no, double x0, double y0, double z0, double dx, double dy, double dz) {
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), dx, dy, dz).Shape()));
}

constexpr double KIRIS_M = 200.0 * 20 * 20 * RHO;
constexpr double KIRIS_I = KIRIS_M * (200.0 * 200 + 20 * 20) / 12 + KIRIS_M * 100 * 100;

// Times at which x (with its rate xd) passes zero, between samples by the cubic Hermite
// interpolant and bisection.
std::vector<double> sifirlar(const Eigen::VectorXd& t, const Eigen::VectorXd& x, const Eigen::VectorXd& xd) {
  std::vector<double> z;
  for (Eigen::Index k = 1; k < t.size(); ++k) {
    if (x[k - 1] == 0.0 || (x[k - 1] > 0) == (x[k] > 0)) continue;
    const double h = t[k] - t[k - 1];
    auto p = [&](double s) {
      const double s2 = s * s, s3 = s2 * s;
      return (2 * s3 - 3 * s2 + 1) * x[k - 1] + (s3 - 2 * s2 + s) * h * xd[k - 1] + (-2 * s3 + 3 * s2) * x[k] +
             (s3 - s2) * h * xd[k];
    };
    double a = 0, b = 1;
    for (int i = 0; i < 100; ++i) {
      const double m = 0.5 * (a + b);
      ((p(a) > 0) == (p(m) > 0) ? a : b) = m;
    }
    z.push_back(t[k - 1] + 0.5 * (a + b) * h);
  }
  return z;
}

// Beam on a pin about y at (0, 10, 10), no motor, gravity g, duration T in n steps.
Sonuc sarkac(const Ucluk& g_vek, double T, int64_t n) {
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 10, 10}, {0, 1, 0}}};
  g.yercekimi = g_vek;
  g.sure = T;
  g.adim = n;
  g.carpisma = false;
  return hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 200, 20, 20)});
}

// Angle of body b about z at every sample, unwrapped with the help of its speed about z.
Eigen::VectorXd z_acisi(const Sonuc& s, int64_t b) {
  Eigen::VectorXd th = Eigen::VectorXd::Zero(s.n());
  for (int64_t k = 1; k < s.n(); ++k) {
    const M3 dR = matris(s.R, k, b) * matris(s.R, k - 1, b).transpose();
    const double tahmin = 0.5 * (s.w(k, 3 * b + 2) + s.w(k - 1, 3 * b + 2)) * (s.zaman[k] - s.zaman[k - 1]);
    double d = std::atan2(dR(1, 0), dR(0, 0));
    d += 2 * PI * std::nearbyint((tahmin - d) / (2 * PI));
    th[k] = th[k - 1] + d;
  }
  return th;
}

// Kinetic energy of 10 mm steel cubes from the stored motion at sample k.
double kup_kinetik(const Sonuc& s, int64_t k) {
  const double m = 1000 * RHO, J = m * 200.0 / 12.0;
  double E = 0.0;
  for (int64_t b = 0; b < static_cast<int64_t>(s.govde_katilari.size()); ++b)
    E += 0.5 * m * vektor(s.v, k, b).squaredNorm() + 0.5 * J * vektor(s.w, k, b).squaredNorm();
  return E;
}

// Period of the beam released at rest: the second zero of its angular speed about y.
double donem(const Sonuc& s) {
  const auto z = sifirlar(s.zaman, s.w.col(1), s.alfa.col(1));
  return z.size() >= 2 ? z[1] : std::nan("");
}

}  // namespace

TEST(HareketSerbest, SarkacDonemi) {
  const double th0 = 10 * PI / 180, g0 = 9810;
  // Exact period of a compound pendulum released at rest 10° from hanging.
  const double kesin = 4 * std::sqrt(KIRIS_I / (KIRIS_M * g0 * 100)) * std::comp_ellint_1(std::sin(th0 / 2));
  EXPECT_NEAR(kesin, 0.73483, 1e-5);
  const Ucluk eg{g0 * std::cos(th0), 0, -g0 * std::sin(th0)};
  const Sonuc s1 = sarkac(eg, 0.8, 40), s2 = sarkac(eg, 0.8, 80);
  const double e1 = donem(s1) - kesin, e2 = donem(s2) - kesin;
  EXPECT_NEAR(donem(s2), kesin, 1e-3 * kesin);
  EXPECT_NEAR(donem(s1), kesin, 1e-3 * kesin);
  // Fourth order: half the step, about a sixteenth of the error.
  EXPECT_GT(std::fabs(e1 / e2), 10.0) << e1 << " " << e2;
  EXPECT_LT(std::fabs(e1 / e2), 25.0) << e1 << " " << e2;
  for (const Sonuc* s : {&s1, &s2}) {
    ASSERT_TRUE(s->enerji_sapmasi);
    EXPECT_LT(*s->enerji_sapmasi, 1e-3);
    ASSERT_EQ(s->uyarilar.size(), 1u);
    EXPECT_EQ(s->uyarilar[0].rfind("Serbest hareket: 1 serbestlik", 0), 0u);
    EXPECT_TRUE(s->serbest);
    EXPECT_FALSE(s->Jeq);
    EXPECT_TRUE((*s->motor_atalet).size() == 0);
    EXPECT_TRUE(s->F.allFinite() && s->M.allFinite());
  }
  // Released horizontal: it swings through and stops level on the other side after half a period.
  const Sonuc y = sarkac({0, 0, -g0}, 0.5, 500);
  const auto z = sifirlar(y.zaman, y.w.col(1), y.alfa.col(1));
  ASSERT_GE(z.size(), 1u);
  const double yarim = 2 * std::sqrt(KIRIS_I / (KIRIS_M * g0 * 100)) * std::comp_ellint_1(std::sin(PI / 4));
  EXPECT_NEAR(yarim, 0.43285, 1e-5);
  EXPECT_NEAR(z[0], yarim, 1e-3 * yarim);
  ASSERT_TRUE(y.enerji_sapmasi);
  EXPECT_LT(*y.enerji_sapmasi, 1e-3);
}

TEST(HareketSerbest, YayliKup) {
  // 20 mm cube sliding on x, pulled by a 1 N/mm spring from the ground, stretched 5 mm at rest.
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"kayar", 1, 0, {10, 10, 10}, {1, 0, 0}}};
  g.yaylar = {{1, {20, 10, 10}, 0, {60, 10, 10}, 1.0, 0.0, 35.0}};
  g.sure = 0.06;
  g.adim = 240;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 20, 20, 20)});
  const double m = 8000 * RHO, T = 2 * PI * std::sqrt(m / 1.0);
  EXPECT_NEAR(T, 0.049792, 1e-6);
  // Stretch 5 mm: the cube moves between x = 10 and x = 20 (centre) about 15.
  const auto z = sifirlar(s.zaman, s.v.col(0), s.a.col(0));
  ASSERT_GE(z.size(), 2u);
  EXPECT_NEAR(z[1], T, 1e-4 * T);
  double en = 0.0;
  for (int64_t k = 0; k < s.n(); ++k) en = std::max(en, s.r(k, 0));
  EXPECT_NEAR(en, 20.0, 1e-3);
  ASSERT_TRUE(s.enerji_sapmasi);
  EXPECT_LT(*s.enerji_sapmasi, 1e-4);
}

TEST(HareketSerbest, YayUclariCakisir) {
  // A spring from a ground point on the slide to the cube's face: the cube, driven at 10 mm/s,
  // brings its end onto the ground point at t = 1 s.
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"kayar", 1, 0, {10, 10, 10}, {1, 0, 0}}};
  g.motorlar = {{1, "sabit_hiz", 10.0}};
  g.yaylar = {{1, {20, 10, 10}, 0, {30, 10, 10}, 1.0}};
  g.sure = 2.0;
  g.adim = 4;
  g.carpisma = false;
  const std::string m = hata([&] {
    hesapla(
        g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 20, 20, 20)});
  });
  EXPECT_EQ(m.rfind("Yay 1: iki ucu t = ", 0), 0u) << m;
  EXPECT_NE(m.find(" sn'de çakıştı (yay doğrultusu yok)."), std::string::npos) << m;
}

TEST(HareketSerbest, CarpismaDenetimi) {
  // The beam turning about y sweeps through a block standing below its far end.
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 10, 10}, {0, 1, 0}}};
  g.motorlar = {{1, "sabit_hiz", 60.0}};
  g.adim = 8;
  std::vector<std::string> satirlar;
  const Sonuc s = hesapla(
      g, [&](const std::string& x) { satirlar.push_back(x); },
      std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 200, 20, 20), kutu(2, -20, 0, -200, 40, 20, 40)});
  ASSERT_TRUE(s.carpisma);
  EXPECT_TRUE(s.sureler.al("carpisma_s"));
  ASSERT_EQ(s.carpisma->carpismalar.size(), 1u);
  const auto& c = s.carpisma->carpismalar[0];
  EXPECT_EQ(std::min(c.kati_a, c.kati_b), 1);
  EXPECT_EQ(std::max(c.kati_a, c.kati_b), 2);
  // Only the sample with the beam hanging straight down (0.25 s) reaches the block.
  EXPECT_EQ(c.adimlar, std::vector<int64_t>{2});
  EXPECT_EQ(s.uyarilar.back(), kmq::carpisma::satir(c, s.zaman));
  EXPECT_EQ(s.uyarilar.back().rfind("ÇARPIŞMA: katı ", 0), 0u) << s.uyarilar.back();
  // Solids given: no STEP line; the collision check reports through the same callback.
  ASSERT_GE(satirlar.size(), 2u);
  EXPECT_EQ(satirlar[0], "Hareket: 1 gövde, 1 mafsal, 1 motor; 8 adım, 1 sn");
  EXPECT_EQ(satirlar.back().rfind("Çarpışma denetimi: adım ", 0), 0u);
  // The total time is written last and covers the check.
  EXPECT_GE(*s.sureler.al("toplam_s"), *s.sureler.al("carpisma_s"));
}

TEST(HareketSerbest, EgikKizakSurtunmesi) {
  // 20 mm cube on a prismatic joint down a 30° slope, gravity −9810 z, no motor.
  const double m = 8000 * RHO, g0 = 9810, c30 = std::cos(PI / 6), s30 = std::sin(PI / 6);
  auto kos = [&](double mu) {
    Girdi g;
    g.malzeme = MALZEME;
    g.mafsallar = {{"kayar", 1, 0, {10, 10, 10}, {c30, 0, -s30}}};
    g.mafsallar[0].mu = mu;
    g.mafsallar[0].mu_durgun = mu;
    g.yercekimi = Ucluk{0, 0, -g0};
    g.sure = 0.5;
    g.adim = 50;
    g.carpisma = false;
    return hesapla(
        g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 20, 20, 20)});
  };
  {
    const Sonuc s = kos(0.2);
    const double a = g0 * (s30 - 0.2 * c30);
    EXPECT_NEAR(a, 3205.86, 5e-3);
    const V3 yol = vektor(s.r, 50, 0) - V3(10, 10, 10);
    EXPECT_NEAR(yol.norm(), 0.5 * a * 0.25, 1e-6 * 400.73);
    EXPECT_NEAR(yol.norm(), 400.73, 5e-3);
    EXPECT_NEAR(s.a(20, 0), a * c30, 1e-6 * a);
    ASSERT_TRUE(s.surtunme);
    EXPECT_EQ(s.surtunme->mafsallar, std::vector<int64_t>{1});
    const double W = 0.2 * m * g0 * c30 * 0.5 * a * 0.25;
    EXPECT_NEAR(s.surtunme->isi[50], W, 1e-6 * W);
    EXPECT_NEAR(W, 42.761, 1e-3);
    EXPECT_FALSE(s.surtunme->durma);
    ASSERT_TRUE(s.enerji_sapmasi);
    EXPECT_LT(*s.enerji_sapmasi, 1e-3);
    ASSERT_EQ(s.uyarilar.size(), 1u);
    EXPECT_EQ(s.uyarilar[0].rfind("Serbest hareket: 1 serbestlik", 0), 0u);
  }
  {
    // μ 0.6 ≥ tan 30°: held from the start by static friction m g sin 30°.
    const Sonuc s = kos(0.6);
    ASSERT_TRUE(s.surtunme);
    for (int64_t k = 0; k < s.n(); ++k) {
      EXPECT_EQ(s.surtunme->kip(k, 0), kmq::surtunme::YAPISIK);
      EXPECT_NEAR(std::fabs(s.surtunme->kuvvet(k, 0)), m * g0 * s30, 1e-9);
    }
    EXPECT_NEAR(m * g0 * s30, 0.30803, 1e-5);
    EXPECT_EQ(s.surtunme->durma, 0.0);
    EXPECT_NEAR((vektor(s.r, 50, 0) - V3(10, 10, 10)).norm(), 0.0, 1e-9);
    EXPECT_FALSE(s.enerji_sapmasi);
    EXPECT_EQ(s.uyarilar.back(),
              "Sürtünme: mekanizma başından beri kıpırdamıyor — durgun sürtünme yüklere karşı tutuyor.");
  }
}

TEST(HareketSerbest, SurtunmeliDortCubukEnerjiDengesi) {
  // A four-bar with four revolute pins (three redundant rows) falls under gravity in its plane
  // with pin friction on the crank: kinetic + potential energy + friction work stays constant.
  const V3 A(40, 0, 0), B(410.0 / 3.0, std::sqrt(6400.0 - std::pow(110.0 / 3.0, 2)), 0), O(100, 0, 0);
  auto kup = [](int64_t no, const V3& c) { return kutu(no, c.x() - 5, c.y() - 5, c.z() - 5, 10, 10, 10); };
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {A.x(), A.y(), 0}},
                 {"doner", 2, 3, {B.x(), B.y(), 0}},
                 {"doner", 3, 0, {O.x(), O.y(), 0}}};
  g.mafsallar[0].mu = 0.3;
  g.mafsallar[0].yaricap = 5.0;
  g.yercekimi = Ucluk{0, -9810, 0};
  g.sure = 0.2;
  g.adim = 100;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {},
      std::vector<kmq::ag::Kati>{kup(1, A / 2), kup(2, (A + B) / 2), kup(3, (B + O) / 2)});
  EXPECT_TRUE(s.serbest);
  EXPECT_EQ(s.kisit.fazla, 3);
  ASSERT_TRUE(s.surtunme);
  EXPECT_GT(s.surtunme->isi[s.n() - 1], 0.0);
  ASSERT_TRUE(s.enerji_sapmasi);
  EXPECT_LT(*s.enerji_sapmasi, 1e-3);
  EXPECT_TRUE(s.r.allFinite() && s.v.allFinite() && s.a.allFinite());
  // It moved: the crank turned.
  EXPECT_GT(vektor(s.w, s.n() - 1, 0).norm(), 0.1);
}

TEST(HareketSerbest, DisMomentTekMafsal) {
  // A 10 mm cube on a pin along its edge under a constant 200 N·mm: θ = M t² / (2 I) with
  // I = m a² / 6 + m a² / 2 about the edge, reaching 19 rad and 3 800 rad/s in 10 ms.
  const double M = 200, m = 1000 * RHO, I = m * 100 / 6 + m * 50;
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}, {0, 0, 1}}};
  g.dis_yukler = {{1, {0, 0, 0}, {0, 0, M}}};
  g.sure = 0.01;
  g.adim = 10;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 10, 10, 10)});
  const Eigen::VectorXd th = z_acisi(s, 0);
  for (int64_t k = 0; k < s.n(); ++k) {
    const double t = s.zaman[k];
    EXPECT_NEAR(th[k], M * t * t / (2 * I), 1e-4 * M * t * t / (2 * I)) << k;
    EXPECT_NEAR(s.w(k, 2), M * t / I, 1e-4 * M * t / I) << k;
    EXPECT_NEAR(kup_kinetik(s, k), M * th[k], 1e-4 * M * th[k]) << k;
  }
  EXPECT_NEAR(th[10], 19.108, 1e-3);
  // The moment's work is in the balance: the check runs and holds.
  ASSERT_TRUE(s.enerji_sapmasi);
  EXPECT_LT(*s.enerji_sapmasi, 1e-4);
  ASSERT_EQ(s.uyarilar.size(), 1u);
  EXPECT_EQ(s.uyarilar[0].rfind("Serbest hareket: 1 serbestlik", 0), 0u);

  // With pin friction the moment's work goes into kinetic energy and friction work.
  g.mafsallar[0].mu = 0.1;
  g.mafsallar[0].yaricap = 2.0;
  const Sonuc f = hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 10, 10, 10)});
  ASSERT_TRUE(f.surtunme);
  const Eigen::VectorXd thf = z_acisi(f, 0);
  EXPECT_GT(f.surtunme->isi[10], 0.01 * M * thf[10]);
  for (int64_t k = 0; k < f.n(); ++k)
    EXPECT_NEAR(kup_kinetik(f, k) + f.surtunme->isi[k], M * thf[k], 1e-4 * M * thf[10]) << k;
  ASSERT_TRUE(f.enerji_sapmasi);
  EXPECT_LT(*f.enerji_sapmasi, 1e-3);
  for (const auto& u : f.uyarilar) EXPECT_EQ(u.rfind("Enerji", 0), std::string::npos) << u;
}

// The four-bar of 10 mm cubes below (crank 40, coupler 120, rocker 80, ground 100; the fourth cube
// the ground), its crank turned by DORTKUP_M N·mm from rest, over T in n samples.
constexpr double DORTKUP_M = 200;
const Ucluk DORTKUP_C{136.666667, 71.102430, 0};
Sonuc dortkup(double T, int64_t n) {
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}, {0, 0, 1}},
                 {"doner", 2, 1, {40, 0, 0}, {0, 0, 1}},
                 {"doner", 3, 2, DORTKUP_C, {0, 0, 1}},
                 {"doner", 3, 0, {100, 0, 0}, {0, 0, 1}}};
  g.zemin = {4};
  g.dis_yukler = {{1, {0, 0, 0}, {0, 0, DORTKUP_M}}};
  g.sure = T;
  g.adim = n;
  g.carpisma = false;
  return hesapla(
      g, [](const std::string&) {},
      std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 10, 10, 10), kutu(2, 40, 0, 0, 10, 10, 10),
                                 kutu(3, 100, 50, 0, 10, 10, 10), kutu(4, 100, 0, 0, 10, 10, 10)});
}

TEST(HareketSerbest, DortKupDisMomentEnerjiDengesi) {
  // A free four-bar of 10 mm cubes (crank 40, coupler 120, rocker 80, ground 100; the fourth cube
  // the ground), its crank turned by 200 N·mm from rest: by 0.2 s it turns at 2 700 rad/s, about
  // 0.8 rad per sample at 3 600 samples a second. The bodies' kinetic energy, taken from the stored
  // motion, equals the moment's work M·θ throughout.
  const double M = DORTKUP_M;
  const Sonuc s = dortkup(0.2, 720);
  ASSERT_EQ(s.govde_katilari, (std::vector<int64_t>{1, 2, 3}));
  const Eigen::VectorXd th = z_acisi(s, 0);
  const int64_t son = s.n() - 1;
  EXPECT_GT(s.w(son, 2), 2000.0);
  for (int64_t k = 1; k < s.n(); ++k) {
    const double W = M * th[k];
    EXPECT_NEAR(kup_kinetik(s, k), W, 0.01 * W) << k;
  }
  ASSERT_TRUE(s.enerji_sapmasi);
  EXPECT_LT(*s.enerji_sapmasi, 1e-3);
  for (const auto& u : s.uyarilar) EXPECT_EQ(u.rfind("Enerji", 0), std::string::npos) << u;
}

TEST(HareketSerbest, DortKupKabaOrneklerdeIzlenir) {
  // The same four-bar in samples of 15 ms: by 0.15 s the crank turns about 30 rad a sample, and the
  // sub-steps follow it as they do at fine samples. Each sample's coupler and rocker against the
  // closed-form four-bar at the crank's angle (the two circles about the crank pin and the rocker's
  // pivot, on the assembly's branch); the kinetic energy against the moment's work.
  const Sonuc s = dortkup(0.15, 10);
  ASSERT_EQ(s.n(), 11);
  using V2 = Eigen::Vector2d;
  const V2 D(100, 0), B0(40, 0), C0(DORTKUP_C[0], DORTKUP_C[1]);
  const double L2 = (C0 - B0).norm(), L3 = (C0 - D).norm();
  const auto aci = [](const V2& v) { return std::atan2(v.y(), v.x()); };
  const auto z_donmesi = [&](int64_t k, int64_t b) {
    const M3 R = matris(s.R, k, b);
    return std::atan2(R(1, 0), R(0, 0));
  };
  const auto fark = [](double a, double b) { return std::fabs(std::remainder(a - b, 2 * PI)); };
  double en_buyuk_fark = 0.0;
  for (int64_t k = 0; k < s.n(); ++k) {
    const double phi = z_donmesi(k, 0);
    const V2 B(40 * std::cos(phi), 40 * std::sin(phi));
    const double d = (D - B).norm(), a = (L2 * L2 - L3 * L3 + d * d) / (2 * d);
    const V2 u = (D - B) / d;
    const V2 C = B + a * u + std::sqrt(L2 * L2 - a * a) * V2(-u.y(), u.x());
    en_buyuk_fark = std::max({en_buyuk_fark, fark(z_donmesi(k, 1), aci(C - B) - aci(C0 - B0)),
                              fark(z_donmesi(k, 2), aci(C - D) - aci(C0 - D))});
  }
  EXPECT_LT(en_buyuk_fark, 1e-6);
  EXPECT_GT(s.w(s.n() - 1, 2) * (s.zaman[1] - s.zaman[0]), 25.0);  // rad a sample at the end
  // The moment's work M·θ against the kinetic energy: samples too far apart to count the crank's
  // turns from its speeds, so the whole turns are those nearest the energy and the crank's angle
  // within its turn must match it (1e-4 of the energy is within 0,02 rad here).
  double onceki = 0.0;
  for (int64_t k = 1; k < s.n(); ++k) {
    const double E = kup_kinetik(s, k), phi = z_donmesi(k, 0);
    const double th = phi + 2 * PI * std::nearbyint((E / DORTKUP_M - phi) / (2 * PI));
    EXPECT_NEAR(E, DORTKUP_M * th, 1e-4 * E) << k;
    EXPECT_GT(th, onceki) << k;
    onceki = th;
  }
  ASSERT_TRUE(s.enerji_sapmasi);
  EXPECT_LT(*s.enerji_sapmasi, 1e-3);
  for (const auto& u : s.uyarilar) EXPECT_EQ(u.rfind("Enerji", 0), std::string::npos) << u;
}

TEST(HareketSerbest, EnerjiUyarisiIlkAni) {
  // The cube on its spring (period 0.0498 s) in samples of 8 ms: RK4 loses energy at every step.
  // The warning names the first sample whose energy is off by more than 1e-3 of the largest
  // kinetic energy reached by then, found here from the stored motion.
  const double m = 8000 * RHO, k_yay = 1.0;
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"kayar", 1, 0, {10, 10, 10}, {1, 0, 0}}};
  g.yaylar = {{1, {20, 10, 10}, 0, {60, 10, 10}, k_yay, 0.0, 35.0}};
  g.sure = 0.2;
  g.adim = 25;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 20, 20, 20)});
  auto enerji = [&](int64_t k) {
    const double L = 60.0 - (s.r(k, 0) + 10.0);
    return 0.5 * m * vektor(s.v, k, 0).squaredNorm() + 0.5 * k_yay * (L - 35.0) * (L - 35.0);
  };
  EXPECT_NEAR(enerji(0), 12.5, 1e-9);
  std::optional<int64_t> ilk;
  double ke_en = 0.0, sapma_en = 0.0;
  for (int64_t k = 0; k < s.n(); ++k) {
    const double ke = 0.5 * m * vektor(s.v, k, 0).squaredNorm();
    ke_en = std::max(ke_en, ke);
    sapma_en = std::max(sapma_en, std::fabs(enerji(k) - enerji(0)));
    if (!ilk && std::fabs(enerji(k) - enerji(0)) > 1e-3 * ke_en) ilk = k;
  }
  ASSERT_TRUE(ilk);
  ASSERT_TRUE(s.enerji_sapmasi);
  EXPECT_NEAR(*s.enerji_sapmasi, sapma_en / ke_en, 1e-9);
  EXPECT_GT(*s.enerji_sapmasi, 1e-3);
  ASSERT_EQ(s.uyarilar.size(), 2u);
  EXPECT_EQ(s.uyarilar[1], "Enerji korunmadı (sapma " + kmq::metin::e(*s.enerji_sapmasi, 1) +
                               ", en büyük kinetik enerjiye göre; ilk aşım t = " + kmq::metin::sayi(s.zaman[*ilk], 4) +
                               " sn'de): zaman adımı büyük — adım sayısını artırın.");
}
