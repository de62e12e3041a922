// Driven motion end to end through hesapla: a beam turned on a pin (gravity torque, joint force,
// equivalent inertia, cycloid torque, pin friction), gear discs, the slider-crank against its closed
// form, the power balance, the refusals and warnings of the driver.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hareket/hareket.h"
#include "kmq/temel/metin.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using hareket_yardimci::hata;

namespace {

constexpr double PI = std::numbers::pi;
const char* MALZEME = "1.0038+AR";  // 7850 kg/m³
constexpr double RHO = 7.85e-9;     // t/mm³

kmq::ag::Kati kutu(int64_t no, double x0, double y0, double z0, double dx, double dy, double dz) {
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), dx, dy, dz).Shape()));
}

kmq::ag::Kati disk(int64_t no, double x, double r, double h) {
  return kmq::ag::kati_bilgisi(
      no, TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1)), r, h).Shape()));
}

// Beam 200 x 20 x 20 on a pin at the centre of its end face (0, 10, 10).
constexpr double KIRIS_M = 200.0 * 20 * 20 * RHO;                                         // t
constexpr double KIRIS_I = KIRIS_M * (200.0 * 200 + 20 * 20) / 12 + KIRIS_M * 100 * 100;  // about the pin

Girdi kiris(const std::string& yasa, double deger, std::optional<double> sure, Ucluk eksen) {
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 10, 10}, eksen}};
  g.motorlar = {{1, yasa, deger, sure}};
  g.carpisma = false;
  return g;
}

bool sonlu(const Gecmis& x) { return x.allFinite(); }

}  // namespace

TEST(HareketSurucu, KirisYercekimineKarsiDoner) {
  Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 1, 0});
  g.dosya = std::string(KMQ_FIKSTUR) + "/kutu_200x20x20.step";
  g.adim = 72;
  g.yercekimi = Ucluk{0, 0, -9810};
  std::vector<std::string> satirlar;
  const Sonuc s = hesapla(g, [&](const std::string& x) { satirlar.push_back(x); });

  ASSERT_EQ(satirlar.size(), 2u);
  EXPECT_EQ(satirlar[0], "STEP okunuyor: kutu_200x20x20.step");
  EXPECT_EQ(satirlar[1], "Hareket: 1 gövde, 1 mafsal, 1 motor; 72 adım, 1 sn");
  EXPECT_FALSE(s.serbest);
  EXPECT_TRUE(s.uyarilar.empty()) << s.uyarilar.front();
  ASSERT_EQ(s.n(), 73);
  EXPECT_DOUBLE_EQ(s.zaman[72], 1.0);

  // Gravity torque m g d cos(2πt) is held by the motor; the pin carries m g and m ω² d.
  const double mgd = KIRIS_M * 9810 * 100;
  EXPECT_NEAR(mgd, 616.068, 1e-3);
  double F_en = 0.0, an = -1.0;
  for (int64_t k = 0; k < s.n(); ++k) {
    const double t = s.zaman[k];
    EXPECT_NEAR(s.motor(k, 0), -mgd * std::cos(2 * PI * t), 1e-3 * mgd) << t;
    const double f = vektor(s.F, k, 0).norm();
    if (f > F_en) F_en = f, an = t;
    EXPECT_NEAR((*s.Jeq)[k], KIRIS_I, 1e-6 * KIRIS_I);
    EXPECT_NEAR((*s.motor_atalet)(k, 0), KIRIS_I, 1e-6 * KIRIS_I);
  }
  EXPECT_NEAR(KIRIS_I, 8.394267, 1e-6);
  EXPECT_NEAR(F_en, KIRIS_M * (9810 + 4 * PI * PI * 100), 1e-6);
  EXPECT_NEAR(F_en, 8.640, 5e-4);
  EXPECT_DOUBLE_EQ(an, 0.25);
  EXPECT_TRUE(sonlu(s.F) && sonlu(s.M) && sonlu(s.motor));
  for (const char* k : {"okuma_s", "hareket_s", "toplam_s"}) EXPECT_TRUE(s.sureler.al(k)) << k;
  EXPECT_FALSE(s.sureler.al("carpisma_s"));
  EXPECT_FALSE(s.sureler.al("surtunme_yineleme"));
  EXPECT_FALSE(s.carpisma);
  EXPECT_FALSE(s.enerji_sapmasi);
}

TEST(HareketSurucu, SikloidTorkuVeSurtunmeTorku) {
  const std::vector<kmq::ag::Kati> katilar{kutu(1, 0, 0, 0, 200, 20, 20)};
  {
    // Cycloid 90° in 1 s, no gravity: q'' (0.25 s) = π², torque I π².
    Girdi g = kiris("sikloid", 90.0, 1.0, {0, 1, 0});
    g.adim = 8;
    const Sonuc s = hesapla(
        g, [](const std::string&) {}, katilar);
    EXPECT_NEAR(s.zaman[2], 0.25, 1e-15);
    EXPECT_NEAR(s.motor(2, 0), KIRIS_I * PI * PI, 1e-9);
    EXPECT_NEAR(s.motor(2, 0), 82.848, 1e-3);
    EXPECT_NEAR((*s.motor_ivme)(2, 0), PI * PI, 1e-9);
  }
  {
    // Pin μ 0.1, radius 5 mm, gravity along the axis: only the centripetal load m ω² d rubs.
    Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
    g.mafsallar[0].mu = 0.1;
    g.mafsallar[0].yaricap = 5.0;
    g.yercekimi = Ucluk{0, 0, -9810};
    g.adim = 12;
    const Sonuc s = hesapla(
        g, [](const std::string&) {}, katilar);
    const double T = 0.1 * 5 * KIRIS_M * 4 * PI * PI * 100;
    EXPECT_NEAR(T, 1.2396, 1e-4);
    for (int64_t k = 0; k < s.n(); ++k) EXPECT_NEAR(s.motor(k, 0), T, 1e-9) << k;
    EXPECT_EQ(s.sureler.al("surtunme_yineleme"), 2.0);
    EXPECT_FALSE(s.surtunme);
  }
}

TEST(HareketSurucu, DisliDiskleriEsdegerAtalet) {
  // Discs r 20 and 40, 10 thick, meshing at a 60 mm centre distance, ratio −0.5; trapezoid 90° in 1 s.
  const std::vector<kmq::ag::Kati> katilar{disk(1, 0, 20, 10), disk(2, 60, 40, 10)};
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 5}}, {"doner", 2, 0, {60, 0, 5}}};
  g.motorlar = {{1, "yamuk", 90.0, 1.0}};
  g.baglar = {{"disli", 1, 2, -0.5}};
  g.adim = 20;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, katilar);
  const double Ia = PI * 20 * 20 * 10 * RHO * 20 * 20 / 2, Ib = PI * 40 * 40 * 10 * RHO * 40 * 40 / 2;
  const double Jeq = Ia + 0.25 * Ib;
  EXPECT_NEAR(Jeq, 0.098646, 1e-6);
  const double alfa = (PI / 2) / 0.75 / 0.25;  // peak speed over the acceleration share
  for (int64_t k = 1; k < s.n() - 1; ++k) {
    EXPECT_NEAR((*s.motor_atalet)(k, 0), Jeq, 1e-6 * Jeq) << k;
    EXPECT_NEAR((*s.Jeq)[k], Jeq, 1e-6 * Jeq) << k;
  }
  // Samples 1..4 (0.05 .. 0.2 s) lie inside the acceleration phase.
  for (int64_t k = 1; k <= 4; ++k) EXPECT_NEAR(s.motor(k, 0), Jeq * alfa, 1e-6) << k;
  EXPECT_NEAR(s.motor(2, 0), 0.82641, 1e-5);
  ASSERT_TRUE(s.dis_kuvveti);
  EXPECT_EQ(s.dis_kuvveti->cols(), 3);
  // Tooth force on disc b carries its torque Ib·αb at the 40 mm pitch radius (plus 20° radial).
  const double Ft = Ib * alfa * 0.5 / 40;
  EXPECT_NEAR(vektor(*s.dis_kuvveti, 2, 0).norm(), Ft / std::cos(20 * PI / 180), 1e-9);
}

TEST(HareketSurucu, KremayerKizagiEkseniBoyuncaYukTasimaz) {
  // Pinion r 20 turning in the ground at 60 rev/min; rack above it through (0, 50, 5) sliding along
  // −x (ratio 20 mm/rad), a constant 100 N along +x on the rack. Constant speeds: no inertia forces.
  // Motor: 100 N · 20 mm; tooth force on the rack (−100, 100 tan 20°, 0) N at the pitch point
  // (0, 20, 5); the slide holds only its radial part and that force's moment, the pinion's bearing
  // the whole tooth force; the two bearings balance the external force.
  const std::vector<kmq::ag::Kati> katilar{disk(1, 0, 20, 10), kutu(2, -50, 45, 0, 100, 10, 10)};
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 5}}, {"kayar", 2, 0, {0, 50, 5}, {-1, 0, 0}}};
  g.motorlar = {{1, "sabit_hiz", 60.0}};
  g.baglar = {{"kremayer", 1, 2, 20.0}};
  g.dis_yukler = {{2, {100, 0, 0}, {0, 0, 0}}};
  g.sure = 0.1;
  g.adim = 4;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, katilar);
  const double Fr = 100 * std::tan(20 * PI / 180);
  EXPECT_NEAR(Fr, 36.397, 5e-4);
  for (int64_t k = 0; k < s.n(); ++k) {
    EXPECT_NEAR(s.motor(k, 0), 2000.0, 1e-6) << k;
    EXPECT_LT((vektor(*s.dis_kuvveti, k, 0) - V3(-100, Fr, 0)).norm(), 1e-6) << k;
    EXPECT_LT((vektor(s.F, k, 0) - V3(-100, Fr, 0)).norm(), 1e-6) << k;
    EXPECT_LT((vektor(s.F, k, 1) - V3(0, -Fr, 0)).norm(), 1e-6) << k;
    EXPECT_LT((V3(100, 0, 0) + vektor(s.F, k, 0) + vektor(s.F, k, 1)).norm(), 1e-6) << k;
  }
  // At the start the rack's joint point lies 30 mm above the pitch point.
  EXPECT_LT((vektor(s.M, 0, 1) - V3(0, 0, 3000)).norm(), 1e-6);
}

TEST(HareketSurucu, KrankBiyelKapaliBicim) {
  // Crank 50, rod 200, slider on x; crank driven at 60 rev/min about z; no gravity.
  const std::vector<kmq::ag::Kati> katilar{kutu(1, -5, -5, -5, 60, 10, 10), kutu(2, 45, -5, 5, 210, 10, 10),
                                           kutu(3, 240, -10, -5, 20, 20, 10)};
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {50, 0, 0}},
                 {"doner", 2, 3, {250, 0, 0}},
                 {"kayar", 3, 0, {250, 0, 0}, {1, 0, 0}}};
  g.motorlar = {{1, "sabit_hiz", 60.0}};
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, katilar);
  ASSERT_EQ(s.n(), 361);

  const double r = 50, l = 200, w = 2 * PI;
  for (int64_t k = 0; k < s.n(); ++k) {
    const double th = w * s.zaman[k], sn = std::sin(th), cs = std::cos(th);
    const double kok = std::sqrt(l * l - r * r * sn * sn);
    const double x = r * cs + kok;
    const double xd = -r * w * sn - r * r * w * sn * cs / kok;
    const double xdd = -r * w * w * cs - r * r * w * w * (cs * cs - sn * sn) / kok -
                       std::pow(r * r * w * sn * cs, 2) / std::pow(kok, 3);
    // The slider's centre of mass sits at x + 0 on the joint point.
    EXPECT_NEAR(s.r(k, 6), x, 1e-6) << k;
    EXPECT_NEAR(s.v(k, 6), xd, 1e-6) << k;
    EXPECT_NEAR(s.a(k, 6), xdd, 1e-6 * std::max(1.0, std::fabs(xdd))) << k;
  }
  EXPECT_NEAR(s.r(30, 6) - 250, -8.267381, 1e-6);

  // Planar linkage with revolute pins: three redundant rows, indeterminate components, a proposal.
  EXPECT_EQ(s.kisit.fazla, 3);
  ASSERT_FALSE(s.gevsetme.empty());
  ASSERT_FALSE(s.uyarilar.empty());
  const std::string& u = s.uyarilar.back();
  EXPECT_EQ(u.rfind("Fazla kısıt 3 (mafsallar hareketi gerekenden çok tutuyor;", 0), 0u) << u;
  EXPECT_NE(u.find("raporda sayı yerine \"belirsiz\" yazar"), std::string::npos) << u;
  EXPECT_NE(u.find(" Fazlayı kaldırmak için: mafsal "), std::string::npos) << u;
  EXPECT_NE(u.find(" yerine "), std::string::npos) << u;
  EXPECT_EQ(u.substr(u.size() - std::string(" (hareket değişmez).").size()), " (hareket değişmez).");
  bool belirsiz_var = false;
  for (size_t j = 0; j < s.belirli.size(); ++j)
    for (int c = 0; c < 6; ++c)
      if (!s.belirli[j][c]) {
        belirsiz_var = true;
        EXPECT_TRUE(std::isnan(c < 3 ? s.F(5, 3 * j + c) : s.M(5, 3 * j + c - 3)));
      } else {
        EXPECT_TRUE(std::isfinite(c < 3 ? s.F(5, 3 * j + c) : s.M(5, 3 * j + c - 3)));
      }
  EXPECT_TRUE(belirsiz_var);
  // The motor alone drives the crank: its torque stays determinate.
  EXPECT_TRUE(std::isfinite(s.motor(5, 0)));

  // Power balance: motor power equals the rate of kinetic energy (central differences).
  Eigen::VectorXd KE = Eigen::VectorXd::Zero(s.n());
  for (int64_t k = 0; k < s.n(); ++k)
    for (size_t b = 0; b < s.kutleler.size(); ++b) {
      const double m = s.kutleler[b].kg / 1000;
      const V3 vv = vektor(s.v, k, b), ww = vektor(s.w, k, b);
      const M3 Rb = matris(s.R, k, b);
      KE[k] += 0.5 * m * vv.dot(vv) + 0.5 * ww.dot(Rb * s.kutleler[b].J * Rb.transpose() * ww);
    }
  const Eigen::VectorXd P = s.motor.col(0).cwiseProduct(s.motor_hiz.col(0));
  const double tepe = P.cwiseAbs().maxCoeff();
  const double h = s.zaman[1] - s.zaman[0];
  for (int64_t k = 1; k < s.n() - 1; ++k) EXPECT_NEAR(P[k], (KE[k + 1] - KE[k - 1]) / (2 * h), 1e-3 * tepe) << k;
}

TEST(HareketSurucu, UzunKolOluNoktaSayilmaz) {
  // A plain 8 m arm turning on a pin is far from any dead point.
  const std::vector<kmq::ag::Kati> katilar{kutu(1, 0, 0, 0, 8000, 20, 20)};
  Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
  g.adim = 24;
  // Without a progress callback the lines go to standard output.
  testing::internal::CaptureStdout();
  const Sonuc s = hesapla(g, {}, katilar);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hareket: 1 gövde, 1 mafsal, 1 motor; 24 adım, 1 sn\n");
  EXPECT_TRUE(s.uyarilar.empty()) << s.uyarilar.front();
}

TEST(HareketSurucu, KilitlenenKizakDurur) {
  // Crank 50 up along y, rod 200 down to the slider on the x axis; the slider is pushed outward at
  // 10 mm/s and passes the reach of crank + rod (250 mm) between two samples.
  const std::vector<kmq::ag::Kati> katilar{kutu(1, -5, -5, -5, 10, 60, 10), kutu(2, -5, 45, 5, 200, 10, 10),
                                           kutu(3, 186, -10, -5, 20, 20, 10)};
  const double x0 = std::sqrt(200.0 * 200 - 50 * 50);
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {0, 50, 0}},
                 {"doner", 2, 3, {x0, 0, 0}},
                 {"kayar", 3, 0, {x0, 0, 0}, {1, 0, 0}}};
  g.motorlar = {{4, "sabit_hiz", 10.0}};
  g.sure = 10.0;
  g.adim = 10;
  g.carpisma = false;
  const double ilk = std::floor((250.0 - x0) / 10.0) + 1.0;  // first whole second beyond the reach
  EXPECT_EQ(ilk, 6.0);
  EXPECT_EQ(hata([&] {
              hesapla(
                  g, [](const std::string&) {}, katilar);
            }),
            "t = 6,0000 sn'de konum çözülemedi: mekanizma kilitleniyor, ölü noktadan geçemiyor ya da motor yasası "
            "mafsallarla çelişiyor (mafsal ölçülerini ve motor yolunu denetleyin).");
}

TEST(HareketSurucu, Retler) {
  const std::vector<kmq::ag::Kati> katilar{kutu(1, 0, 0, 0, 200, 20, 20), kutu(2, 0, 40, 0, 20, 20, 20)};
  auto bos = [](const std::string&) {};
  {
    Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
    g.adim = 1;
    EXPECT_EQ(hata([&] { hesapla(g, bos, katilar); }), "Adım sayısı en az 2 olmalı.");
  }
  // Step counts and durations outside their range are refused before the run: no overflow of
  // adim + 1, no 300-digit duration.
  for (const auto& [adim, sure, ileti] : std::vector<std::tuple<int64_t, std::optional<double>, std::string>>{
           {std::numeric_limits<int64_t>::max(), std::nullopt,
            "Adım sayısı en çok 1.000.000.000 olabilir (verilen: 9223372036854775807)."},
           {1'000'000'001, std::nullopt, "Adım sayısı en çok 1.000.000.000 olabilir (verilen: 1000000001)."},
           {10, 1e308, "Analiz süresi 0,000001 ile 1.000.000 sn arasında olmalı (1e+308 sn)."},
           {10, 1e-320, "Analiz süresi 0,000001 ile 1.000.000 sn arasında olmalı (1e-320 sn)."}}) {
    Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
    g.adim = adim;
    g.sure = sure;
    EXPECT_EQ(hata([&] { hesapla(g, bos, katilar); }), ileti);
  }
  {
    // A constant-speed motor of 1e-300 rpm would take 6e301 s for a turn.
    Girdi g = kiris("sabit_hiz", 1e-300, std::nullopt, {0, 0, 1});
    EXPECT_EQ(hata([&] { hesapla(g, bos, katilar); }),
              "Analiz süresi 0,000001 ile 1.000.000 sn arasında olmalı (6e+301 sn).");
  }
  {
    // The histories of 100 million steps do not fit in 1 GB: refused before the run, with the
    // count that fits (one body of 24 numbers, one joint of 6, one motor of 5, 3 more, twice).
    kmq::pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(uint64_t{1} << 30); });
    Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
    g.adim = 100'000'000;
    std::string ek;
    try {
      hesapla(g, bos, katilar);
    } catch (const kmq::BellekHatasi& e) {
      ek = e.ek;
    }
    kmq::pardiso::bos_bellek_okuyucu({});
    EXPECT_EQ(ek,
              "Bu adım sayısıyla (100000000) hareketin zaman geçmişi yaklaşık 57.983 MB ister; belleğe sığan "
              "adım sayısı en çok 1.766.021.");
  }
  {
    // Duration first: an open duration with adim 1 reports the duration.
    Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
    g.motorlar.clear();
    g.adim = 1;
    EXPECT_EQ(hata([&] { hesapla(g, bos, katilar); }), "Serbest harekette (motorsuz) analiz süresini verin.");
  }
  {
    Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
    g.mafsallar[0].tur = "sabit";
    g.motorlar.clear();
    g.sure = 1.0;
    EXPECT_EQ(hata([&] { hesapla(g, bos, katilar); }),
              "Hareket yok: mekanizmanın serbestliği yok ve motor yok (mafsallar her şeyi tutuyor).");
  }
  // Motor values that are not finite are refused before the start position.
  const double NaN = std::nan(""), INF = HUGE_VAL;
  struct Motorlu {
    std::string yasa;
    double deger;
    std::optional<double> sure;
    double pay;
    std::string ileti;
  };
  for (const Motorlu& d :
       std::vector<Motorlu>{{"sabit_hiz", NaN, std::nullopt, 0.25, "Motor 1: değeri sonlu bir sayı olmalı (nan)."},
                            {"sabit_hiz", -INF, std::nullopt, 0.25, "Motor 1: değeri sonlu bir sayı olmalı (-inf)."},
                            {"sikloid", 90.0, INF, 0.25, "Motor 1: hareket süresi sonlu bir sayı olmalı (inf)."},
                            {"yamuk", 90.0, 1.0, NaN, "Motor 1: hızlanma payı sonlu bir sayı olmalı (nan)."}}) {
    Girdi g = kiris(d.yasa, d.deger, d.sure, {0, 0, 1});
    g.motorlar[0].ivme_payi = d.pay;
    EXPECT_EQ(hata([&] { hesapla(g, bos, katilar); }), d.ileti);
  }
}

TEST(HareketSurucu, SerbestHareketVeZeminUyarisi) {
  // The beam hangs on a ball joint under gravity; solid 2 is attached by no joint.
  const std::vector<kmq::ag::Kati> katilar{kutu(1, 0, 0, 0, 200, 20, 20), kutu(2, 0, 40, 0, 20, 20, 20)};
  Girdi g = kiris("sabit_hiz", 60.0, std::nullopt, {0, 0, 1});
  g.mafsallar[0].tur = "kuresel";
  g.motorlar.clear();
  g.yercekimi = Ucluk{0, 0, -9810};
  g.sure = 0.1;
  g.adim = 10;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, katilar);
  EXPECT_TRUE(s.serbest);
  ASSERT_EQ(s.uyarilar.size(), 2u);
  EXPECT_EQ(s.uyarilar[0], "Hiçbir mafsala bağlı olmayan katılar hareketsiz (zemin) sayıldı: katı 2.");
  EXPECT_EQ(s.uyarilar[1],
            "Serbest hareket: 3 serbestlik motorla sürülmüyor (katı 1); hareket kuvvetlerden ileri dinamikle "
            "hesaplandı (RK4, başlangıç hızı sıfır). Doğruluk zaman adımına bağlı: adımı artırıp sonucu "
            "karşılaştırın.");
  EXPECT_EQ(s.zemin_katilari, std::vector<int64_t>{2});
  EXPECT_TRUE(s.enerji_sapmasi && *s.enerji_sapmasi < 1e-3);
  EXPECT_FALSE(s.Jeq);
  EXPECT_EQ(s.motor.cols(), 0);
}

TEST(HareketSurucu, OluNoktaUyarisi) {
  // Slider-crank assembled 1e-8 rad from its outer dead centre, driven at the slider: at the start
  // the slider does not drive the crank.
  const double e = 3e-7, yx = 50 * std::cos(e), yy = 50 * std::sin(e);
  const double x0 = yx + std::sqrt(200.0 * 200 - yy * yy);
  const std::vector<kmq::ag::Kati> katilar{kutu(1, -5, -5, -5, 60, 10, 10), kutu(2, 45, -5, 5, 210, 10, 10),
                                           kutu(3, 240, -10, -5, 20, 20, 10)};
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {yx, yy, 0}},
                 {"kuresel", 2, 3, {x0, 0, 0}},
                 {"kayar", 3, 0, {x0, 0, 0}, {1, 0, 0}}};
  g.motorlar = {{4, "sabit_hiz", -10.0}};
  g.sure = 1.0;
  g.adim = 10;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, katilar);
  ASSERT_FALSE(s.uyarilar.empty());
  EXPECT_EQ(s.uyarilar.back(),
            "t ≈ 0 sn'de mekanizma ölü noktaya yakın: kuvvetler ve tork çok büyüyebilir, sonuç o anlarda duyarlıdır.");
  EXPECT_EQ(std::count_if(s.uyarilar.begin(), s.uyarilar.end(),
                          [](const std::string& u) { return u.find("ölü noktaya") != std::string::npos; }),
            1);
}

TEST(HareketSurucu, FazlaKisitYalnizMotorlarda) {
  // Both gear shafts driven, at speeds the gear ratio agrees with: the redundancy lies in the motor
  // and coupling rows only; every joint reaction stays determinate, the motor torques do not.
  const std::vector<kmq::ag::Kati> katilar{disk(1, 0, 20, 10), disk(2, 60, 40, 10)};
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {0, 0, 5}}, {"doner", 2, 0, {60, 0, 5}}};
  g.motorlar = {{1, "sabit_hiz", 60.0}, {2, "sabit_hiz", -30.0}};
  g.baglar = {{"disli", 1, 2, -0.5}};
  g.adim = 4;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, katilar);
  EXPECT_EQ(s.kisit.fazla, 1);
  EXPECT_TRUE(s.gevsetme.empty());
  ASSERT_EQ(s.uyarilar.size(), 2u);
  EXPECT_EQ(s.uyarilar[0],
            "Fazla kısıt 1 (mafsallar hareketi gerekenden çok tutuyor; ör. düzlemsel mekanizmada bütün pimler döner): "
            "katı gövde varsayımıyla şu tepki bileşenleri BELİRSİZ, raporda sayı yerine \"belirsiz\" yazar ve "
            "mukavemete sıfır aktarılır — mafsal tepkilerinin hepsi belirli.");
  EXPECT_EQ(s.uyarilar[1],
            "Motor torku / kuvveti fazla kısıt yüzünden belirsiz: motorların sürdüğü hareket başka mafsallarca da "
            "tutuluyor.");
  EXPECT_TRUE(s.F.allFinite() && s.M.allFinite());
  EXPECT_TRUE(s.motor.array().isNaN().all());
  EXPECT_FALSE(s.Jeq);
}

TEST(HareketSurucu, DogrusalMotorKutleyiGorur) {
  // A 20 mm cube pushed along x by a cycloid of 30 mm in 1 s: the motor sees the mass, and its force
  // is m·s'' (no gravity).
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"kayar", 1, 0, {10, 10, 10}, {1, 0, 0}}};
  g.motorlar = {{1, "sikloid", 30.0, 1.0}};
  g.adim = 8;
  g.carpisma = false;
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 20, 20, 20)});
  const double m = 8000 * RHO;
  EXPECT_FALSE(s.motor_donme[0]);
  EXPECT_FALSE(s.Jeq);
  for (int64_t k = 0; k < s.n(); ++k) {
    const double t = s.zaman[k];
    EXPECT_NEAR((*s.motor_atalet)(k, 0), m, 1e-12) << k;
    EXPECT_NEAR(s.motor(k, 0), m * 30 * 2 * PI * std::sin(2 * PI * t), 1e-9) << k;
    EXPECT_NEAR(s.r(k, 0), 10 + 30 * (t - std::sin(2 * PI * t) / (2 * PI)), 1e-9) << k;
  }
}

// A free four-bar of 10 mm cubes, the crank under 200 N·mm: the motion runs away within a few
// steps. Whether a sample needs more sub-steps than it may take, the step itself fails (its
// Jacobian no longer finite) or the projection after it, plain or with joint friction, the run ends
// in the free-motion sentence at the sample's instant.
// (With joint friction the sub-steps carry it through 360 samples: coarser samples there.)
TEST(HareketSurucu, SerbestAdimIraksarsaAnlikCumle) {
  const std::vector<kmq::ag::Kati> katilar{kutu(1, 0, 0, 0, 10, 10, 10), kutu(2, 10, 0, 0, 10, 10, 10),
                                           kutu(3, 20, 0, 0, 10, 10, 10)};
  Girdi g;
  g.malzeme = MALZEME;
  g.mafsallar = {{"doner", 1, 0, {5, 5, 5}, {0, 0, 1}},
                 {"doner", 1, 2, {8, 5, 5}, {0, 0, 1}},
                 {"doner", 2, 3, {20, 10, 5}, {0, 0, 1}},
                 {"doner", 3, 0, {25, 0, 5}, {0, 0, 1}}};
  g.mafsallar[0].yaricap = 2.0;
  g.dis_yukler = {{1, {0, 0, 0}, {0, 0, 200}}};
  g.carpisma = false;
  g.sure = 1.0;
  const std::string SON = " sn'de konum çözülemedi (serbest hareket): zaman adımını küçültün (adım sayısını artırın).";
  struct Durum {
    int64_t adim;
    double mu;
  };
  for (const Durum d : {Durum{36, 0.0}, Durum{360, 0.0}, Durum{20, 0.1}, Durum{36, 0.1}}) {
    SCOPED_TRACE(testing::Message() << d.adim << " " << d.mu);
    g.adim = d.adim;
    g.mafsallar[0].mu = d.mu;
    const std::string m = hata([&] {
      hesapla(
          g, [](const std::string&) {}, katilar);
    });
    ASSERT_TRUE(m.starts_with("t = ") && m.ends_with(SON)) << m;
    std::string an = m.substr(4, m.size() - 4 - SON.size());
    ASSERT_EQ(an.size(), 6u) << an;  // four decimals, after a decimal comma
    ASSERT_EQ(an[1], ',') << an;
    an[1] = '.';
    const double t = std::stod(an);
    EXPECT_GT(t, 0.0);
    EXPECT_LE(t, 1.0);
    const double n = static_cast<double>(d.adim);
    EXPECT_NEAR(std::remainder(t * n, 1.0), 0.0, 5e-5 * n + 1e-9) << "a sample time, to four decimals";
  }
}
