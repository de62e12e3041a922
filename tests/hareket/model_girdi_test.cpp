// Motion input records: number texts, descriptions, motor laws, analysis duration, cam law.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <numbers>

#include "kmq/hareket/girdi.h"
#include "kmq/hareket/hareket_ic.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using namespace hareket_yardimci;

namespace {

// Whole strings are compared, so the decimal comma and the switch to exponent form must come out
// the same in whichever locale the caller has set.
void metinler() {
  struct D {
    double x;
    // Number of significant digits, not decimals: 123.456 gives "123" with 3 and "123,5" with 4.
    int b;
    const char* beklenen;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // With 3 digits 999.6 rounds to 1000, which needs a fourth digit, so it becomes "1e+03". From
  // 100000 up the text is a whole number even though 3 digits are asked for. That case is chosen
  // on the value before rounding: 99999.5 gives "1e+05" but 100000.0 gives "100000". Exact halves
  // go to the even digit, as 250.5 to "250" and 100000.5 to "100000".
  for (const D& d : std::vector<D>{{0.0, 3, "0"},
                                   {-0.0, 3, "-0"},
                                   {0.1, 3, "0,1"},
                                   {12.5, 3, "12,5"},
                                   {20.0, 3, "20"},
                                   {-3.14159, 3, "-3,14"},
                                   {123.456, 3, "123"},
                                   {123.456, 4, "123,5"},
                                   {1234.5678, 3, "1,23e+03"},
                                   {1234.5678, 4, "1235"},
                                   {0.00012345, 3, "0,000123"},
                                   {0.000012345, 3, "1,23e-05"},
                                   {2500.0, 3, "2,5e+03"},
                                   {250.5, 3, "250"},
                                   {999.6, 3, "1e+03"},
                                   {99999.0, 3, "1e+05"},
                                   {99999.5, 3, "1e+05"},
                                   {100000.0, 3, "100000"},
                                   {-100000.0, 3, "-100000"},
                                   {123456.7, 3, "123457"},
                                   {100000.5, 3, "100000"},
                                   {std::nan(""), 3, "nan"},
                                   {inf, 3, "inf"},
                                   {-inf, 3, "-inf"}})
    EXPECT_EQ(virgullu_sayi(d.x, d.b), d.beklenen) << d.x << " / " << d.b;
  EXPECT_EQ(virgullu_vektor(Ucluk{0, 0, 1}), "(0; 0; 1)");
  // Without a digit count the vector text uses four digits: 12.345678 becomes "12,35" and 1000
  // stays "1000", which three digits turn into "1e+03".
  EXPECT_EQ(virgullu_vektor(Ucluk{12.345678, -250.5, 1000}), "(12,35; -250,5; 1000)");
  EXPECT_EQ(virgullu_vektor(Ucluk{12.345678, -250.5, 1000}, 3), "(12,3; -250; 1e+03)");
  EXPECT_EQ(virgullu_vektor(Ucluk{0.70710678, 0, 0.70710678}, 3), "(0,707; 0; 0,707)");
  EXPECT_EQ(virgullu_vektor(std::vector<double>{1, 2}), "(1; 2)");
  // Round-off beside the largest component is written as zero; a small vector keeps its digits.
  EXPECT_EQ(virgullu_vektor(Ucluk{1, 1.41e-15, 0}, 3), "(1; 0; 0)");
  // A negative residue loses its sign too and reads "0", although a lone -0.0 is written "-0".
  EXPECT_EQ(virgullu_vektor(Ucluk{-2.2e-16, 0.70710678, -0.70710678}, 3), "(0; 0,707; -0,707)");
  // The cut-off is relative: 1e-15 is half of the largest component here and is kept, whereas
  // 1.41e-15 beside 1 is dropped.
  EXPECT_EQ(virgullu_vektor(Ucluk{1e-15, 2e-15, 0}, 3), "(1e-15; 2e-15; 0)");
}

}  // namespace

TEST(HareketMetin, SayiVeVektorIkiYerelde) {
  std::setlocale(LC_ALL, "C");
  metinler();
  // A null result means the locale is not installed and leaves the current one in place, so the
  // skip has nothing to restore. The check must precede std::locale("tr_TR.UTF-8"), whose
  // constructor throws for an unknown name.
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) GTEST_SKIP() << "tr_TR.UTF-8 yok";
  // setlocale covers the C functions, while streams take the global C++ locale when they are
  // constructed, so both are switched before the second pass.
  std::locale::global(std::locale("tr_TR.UTF-8"));
  metinler();
  // Both settings are process-wide and would carry over into tests that run later in the same
  // program.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
}

static void aciklamalar() {
  Mafsal m{"doner", 1, 0, {0, 0, 0}, {0, 0, 1}, {{1, 3}, {1, 4}}, "", 0.1, 5.0};
  EXPECT_EQ(m.aciklama(),
            "döner: katı 1 – zemin, nokta (0; 0; 0) mm, eksen (0; 0; 1); yüzler 1.3, 1.4; sürtünme μ 0,1, pim "
            "yarıçapı 5 mm");
  Mafsal m0 = m;
  // Zero friction removes the whole friction part of the text, pin radius included, although the
  // copied record still holds 5 mm.
  m0.mu = 0.0;
  m0.sonum = 2.0;
  EXPECT_EQ(m0.aciklama(),
            "döner: katı 1 – zemin, nokta (0; 0; 0) mm, eksen (0; 0; 1); yüzler 1.3, 1.4; sönüm 2 N·mm·s/rad");
  // Damping is per radian on a turning joint and per millimetre on a slider, so changing the type
  // alone must change the unit behind the same 2.
  m0.tur = "kayar";
  EXPECT_TRUE(m0.aciklama().ends_with("; sönüm 2 N·s/mm")) << m0.aciklama();
  // A spherical joint's text leaves out the axis, and the static coefficient is added in brackets
  // once it is set.
  Mafsal k{"kuresel", 2, 1, {1.5, 0, 0}};
  k.mu = 0.2;
  k.mu_durgun = 0.3;
  EXPECT_EQ(k.aciklama(), "küresel: katı 2 – katı 1, nokta (1,5; 0; 0) mm; sürtünme μ 0,2 (durgun 0,3)");

  // Zero damping and an unset free length are left out of the text; the next case fills in both.
  EXPECT_EQ((Yay{2, {10, 0, 0}, 0, {10, 0, 100}, 5}).aciklama(),
            "yay katı 2 (10; 0; 0) – zemin (10; 0; 100) mm: k 5 N/mm");
  EXPECT_EQ((Yay{2, {10, 0, 0}, 0, {10, 0, 100}, 5, 0.5, 80.0}).aciklama(),
            "yay katı 2 (10; 0; 0) – zemin (10; 0; 100) mm: k 5 N/mm, sönüm 0,5 N·s/mm, serbest boy 80 mm");

  // The fourth field is read by type: a pitch radius in mm for the rack, a ratio for the belt. The
  // pressure angle is printed for rack and gear but not for the belt.
  EXPECT_EQ((Bag{"kremayer", 1, 2, 25.0}).aciklama(),
            "kremayer-pinyon: mafsal 1 → mafsal 2, bölüm yarıçapı 25 mm, basınç açısı 20°");
  EXPECT_EQ((Bag{"kayis", 1, 2, 2.0}).aciklama(), "kayış / kasnak: mafsal 1 → mafsal 2, oran 2");
  Bag kam{"kam", 1, 2, 3.0, std::array<double, 4>{10, 120, 60, 120}};
  // The cam text shows neither this carrier nor the 3.0 above; it is built from the four-number
  // law of stroke, rise, dwell and return.
  kam.tasiyici = 3;
  EXPECT_EQ(kam.aciklama(), "kam: mafsal 1 → mafsal 2, sikloid kam: 10 mm çıkış 120°, bekleme 60°, dönüş 120°");
  Bag gez{"disli", 1, 2, -0.5};
  gez.tasiyici = 3;
  EXPECT_EQ(
      gez.aciklama(),
      "dişli: mafsal 1 → mafsal 2, taşıyıcı mafsal 3 (gezegen; oran taşıyıcıya göre), oran -0,5, basınç açısı 20°");

  Motor sh{1, "sabit_hiz", 30.0};
  sh.tanitma = "M1";
  // The argument says whether the drive turns, which picks the unit: the same 30 reads as
  // revolutions per minute or as mm/s.
  EXPECT_EQ(sh.aciklama(true), "mafsal 1, sabit hız 30 d/d");
  EXPECT_EQ(sh.aciklama(false), "mafsal 1, sabit hız 30 mm/s");
  EXPECT_EQ((Motor{3, "sikloid", 90.0, 2.0}).aciklama(true), "mafsal 3, sikloid (yumuşak başla-dur): 90 ° / 2 sn");
  Motor y{2, "yamuk", 100.0, 1.5, 0.2};
  y.tanitma = "servo A";
  EXPECT_EQ(y.aciklama(false), "mafsal 2, yamuk hız profili: 100 mm / 1,5 sn, hızlanma payı 0,2 (servo A)");

  EXPECT_EQ((DisYuk{4, {0, 0, -100}}).aciklama(), "katı 4: kuvvet (0; 0; -100) N (kütle merkezinde)");
  // A zero force and a zero moment are both left out, and the application point disappears
  // together with the force.
  EXPECT_EQ((DisYuk{4, {0, 0, 0}, {0, 0, 0}, Ucluk{1, 2, 3}}).aciklama(), "katı 4");
  EXPECT_EQ((DisYuk{4, {1, 0, 0}, {0, 5, 0}, Ucluk{1, 2, 3}}).aciklama(),
            "katı 4: kuvvet (1; 0; 0) N, nokta (1; 2; 3) mm; moment (0; 5; 0) N·mm");
}

TEST(HareketMetin, AciklamalarIkiYerelde) {
  std::setlocale(LC_ALL, "C");
  aciklamalar();
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) GTEST_SKIP() << "tr_TR.UTF-8 yok";
  std::locale::global(std::locale("tr_TR.UTF-8"));
  aciklamalar();
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
}

TEST(HareketMetin, KayitVarsayilanlari) {
  Mafsal m{"doner", 1, 0, {0, 0, 0}};
  EXPECT_EQ(m.eksen, (Ucluk{0, 0, 1}));
  EXPECT_FALSE(m.yaricap || m.mu_durgun);
  EXPECT_EQ((Bag{"disli", 1, 2}).basinc, 20.0);
  // Two default records must not share their lists: a spring added to one leaves the other empty.
  Girdi a, b;
  a.yaylar.push_back(Yay{1, {0, 0, 0}, 0, {1, 0, 0}, 1});
  EXPECT_TRUE(b.yaylar.empty());
  EXPECT_EQ(a.adim, 360);
}

TEST(HareketYasasi, DonmeMi) {
  struct D {
    std::optional<bool> dogrusal;
    const char* tur;
    bool donme;
  };
  // An explicit dogrusal decides whatever the joint type; without it, "kayar" is the one type here
  // that is linear. The pairing {true, "doner"} is simply answered as linear at this stage, and it
  // is girdiyi_hazirla that refuses it.
  for (const D& d : std::vector<D>{{std::nullopt, "kayar", false},
                                   {std::nullopt, "doner", true},
                                   {std::nullopt, "silindirik", true},
                                   {std::nullopt, "eksende_nokta", true},
                                   {true, "silindirik", false},
                                   {true, "doner", false},
                                   {false, "kayar", true}}) {
    Motor m{1, "sabit_hiz", 1.0};
    m.dogrusal = d.dogrusal;
    EXPECT_EQ(m.donme_mi(d.tur), d.donme) << d.tur;
  }
}

TEST(HareketYasasi, Yasalar) {
  auto yakin = [](const Uclu& a, const Uclu& b, double tol) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << k;
  };
  // Constant speed.
  const auto w = (Motor{1, "sabit_hiz", 30.0}).fonksiyon(true);
  // 30 revolutions per minute is half a turn per second, so after 1 s both the angle and the speed
  // are π, with no acceleration.
  yakin(w(1.0), {PI, PI, 0.0}, 1e-15);
  yakin((Motor{1, "sabit_hiz", 50.0}).fonksiyon(false)(2.0), {100.0, 50.0, 0.0}, 1e-12);
  // Cycloid 90° in 2 s.
  const auto s = (Motor{1, "sikloid", 90.0, 2.0}).fonksiyon(true);
  // A quarter of the way through, the angle is (π/2)(0.25 - 1/(2π)) = 0.1427 rad, the speed
  // (π/2)/2 = 0.785 and the acceleration 2π(π/2)/2² = 2.467.
  yakin(s(0.5), {0.14269908169872414, 0.7853981633974482, 2.4674011002723395}, 1e-15);
  yakin(s(1.0), {PI / 4, PI / 2, 0.0}, 1e-14);
  // Zero tolerance means that from the end time on the law must return the exact stroke and exact
  // zeros, not what rounding leaves in a sine.
  yakin(s(2.0), {PI / 2, 0, 0}, 0.0);
  yakin(s(7.0), {PI / 2, 0, 0}, 0.0);
  // Trapezoid 100 mm in 2 s, share 0.25.
  const auto y = (Motor{1, "yamuk", 100.0, 2.0, 0.25}).fonksiyon(false);
  // Ramps take 0.25 of 2 s at each end, so the cruising speed is 100 / (2 × 0.75) = 200/3 mm/s,
  // reached in 0.5 s at 400/3 mm/s².
  const double v = 200.0 / 3.0, a = 400.0 / 3.0;
  struct D {
    double t;
    Uclu b;
  };
  // The acceleration jumps at the corners, and the rows fix which side owns them: at 0 s it is
  // already a, at 0.5 s it belongs to the cruise and is 0, and at 2 s the motion is at rest.
  for (const D& d : std::vector<D>{{0.0, {0, 0, a}},
                                   {0.25, {12.5 / 3.0, v / 2, a}},
                                   {0.5, {50.0 / 3.0, v, 0}},
                                   {1.0, {50, v, 0}},
                                   {1.75, {100 - 12.5 / 3.0, v / 2, -a}},
                                   {2.0, {100, 0, 0}}})
    yakin(y(d.t), d.b, 1e-12);
  // Numerical derivatives of every law agree with its rates.
  for (const auto& f : {s, y, (Motor{1, "yamuk", -30.0, 1.0, 0.5}).fonksiyon(true)}) {
    // These times stay clear of the ramp corners at 0.5 and 1.5 s, where a difference taken across
    // the jump would be unreliable. The third law has a share of 0.5, so it has no cruise, and a
    // negative stroke.
    for (double t : {0.1, 0.33, 0.61, 0.87}) {
      const double h = 1e-6;
      EXPECT_NEAR((f(t + h)[0] - f(t - h)[0]) / (2 * h), f(t)[1], 1e-5 * (1 + std::fabs(f(t)[1])));
    }
  }
}

TEST(HareketYasasi, Reddedilenler) {
  struct D {
    Motor m;
    bool donme;
    const char* mesaj;
  };
  const std::string yamuk = "Yamuk hız profilinde hızlanma payı 0 ile 0,5 arasında olmalı.";
  // Refusal happens while the law is being built, before it is evaluated. A missing, zero,
  // negative or NaN duration gives the same message; NaN compares false with everything, so a
  // plain "less than or equal to zero" test would let it through.
  for (const D& d : std::vector<D>{
           {{2, "hizli", 1.0}, true, "Bilinmeyen hareket yasası: 'hizli' (sabit_hiz, sikloid, yamuk)."},
           {{2, "sikloid", 1.0},
            true,
            "sikloid (yumuşak başla-dur) yasası için hareket süresi gerekli (motor, mafsal 2)."},
           {{4, "yamuk", 1.0, 0.0}, true, "yamuk hız profili yasası için hareket süresi gerekli (motor, mafsal 4)."},
           {{4, "yamuk", 1.0, -1.0}, true, "yamuk hız profili yasası için hareket süresi gerekli (motor, mafsal 4)."},
           {{4, "yamuk", 1.0, std::nan("")},
            true,
            "yamuk hız profili yasası için hareket süresi gerekli (motor, mafsal 4)."},
           {{1, "yamuk", 1.0, 1.0, 0.0}, false, yamuk.c_str()},
           {{1, "yamuk", 1.0, 1.0, 0.51}, false, yamuk.c_str()},
           {{1, "yamuk", 1.0, 1.0, std::nan("")}, false, yamuk.c_str()}})
    EXPECT_EQ(hata([&] { d.m.fonksiyon(d.donme); }), d.mesaj);
  // The upper limit of the share is included, while 0 is not.
  EXPECT_NO_THROW((Motor{1, "yamuk", 1.0, 1.0, 0.5}).fonksiyon(true));
  // Constant speed needs no duration, so a zero one is accepted.
  EXPECT_NO_THROW((Motor{1, "sabit_hiz", 1.0, 0.0}).fonksiyon(true));
}

TEST(HareketYasasi, AnalizSuresi) {
  // Joint 1 turns and joint 2 slides; the motors below choose between them by number.
  const Mafsal d{"doner", 1, 0, {0, 0, 0}}, k{"kayar", 2, 0, {0, 0, 0}};
  auto girdi = [&](std::vector<Motor> m, std::optional<double> sure = std::nullopt) {
    Girdi g;
    g.mafsallar = {d, k};
    g.motorlar = std::move(m);
    g.sure = sure;
    return g;
  };
  // A turning constant-speed motor gives the time of one revolution, 60 / 30 = 2 s; the sign of
  // the speed does not matter, as -20 gives 3 s.
  EXPECT_DOUBLE_EQ(analiz_suresi(girdi({{1, "sabit_hiz", 30.0}})), 2.0);
  EXPECT_DOUBLE_EQ(analiz_suresi(girdi({{1, "sabit_hiz", -20.0}})), 3.0);
  EXPECT_DOUBLE_EQ(analiz_suresi(girdi({{1, "sabit_hiz", 30.0}}, 5.0)), 5.0);
  // A given duration of zero counts as not given, so the revolution time is used again.
  EXPECT_DOUBLE_EQ(analiz_suresi(girdi({{1, "sabit_hiz", 30.0}}, 0.0)), 2.0);
  // With several timed laws the longest one sets the duration.
  EXPECT_DOUBLE_EQ(analiz_suresi(girdi({{1, "sikloid", 9.0, 1.5}, {2, "yamuk", 9.0, 3.0}})), 3.0);
  EXPECT_DOUBLE_EQ(analiz_suresi(girdi({{1, "sabit_hiz", 30.0}, {2, "sikloid", 9.0, 2.0}})), 2.0);
  EXPECT_EQ(hata([&] { analiz_suresi(girdi({})); }), "Serbest harekette (motorsuz) analiz süresini verin.");
  const std::string dogrusal = "Analiz süresini verin (sabit hızlı doğrusal motorda süre kendiliğinden çıkmaz).";
  EXPECT_EQ(hata([&] { analiz_suresi(girdi({{2, "sabit_hiz", 50.0}})); }), dogrusal);
  // Zero speed never completes a revolution, and joint 7 in the next case does not exist; both end
  // in the same request for a duration.
  EXPECT_EQ(hata([&] { analiz_suresi(girdi({{1, "sabit_hiz", 0.0}})); }), dogrusal);
  EXPECT_EQ(hata([&] { analiz_suresi(girdi({{7, "sabit_hiz", 10.0}})); }), dogrusal);
  // A negative given duration is refused; one too long or not a number by the range.
  for (double T : {-1.0, -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(hata([&] { analiz_suresi(girdi({{1, "sabit_hiz", 30.0}}, T)); }), "Analiz süresi artı olmalı.");
  // Neither value is negative, so they get past the sign test above and are stopped by the range,
  // with the value named in the message.
  for (const auto& [T, metin] : {std::pair{std::nan(""), "nan"}, {std::numeric_limits<double>::infinity(), "inf"}})
    EXPECT_EQ(hata([&] {
                sure_denetle(analiz_suresi(girdi({{1, "sabit_hiz", 30.0}}, T)));
              }),
              "Analiz süresi 0,000001 ile 1.000.000 sn arasında olmalı (" + std::string(metin) + " sn).");
}

TEST(HareketKamYasasi, Tablo) {
  // The arguments are the stroke and three angles in degrees, but the returned function takes
  // radians. Here the rise ends at 120°, the dwell at 180° and the return at 300°, and the rest of
  // the turn stays at zero.
  const auto f = kam_yasasi(10.0, 120.0, 60.0, 120.0);
  const double d = PI / 180.0;
  struct D {
    double aci;
    Uclu b;
  };
  // The three results are the lift and its first and second derivatives by angle. At 30°, a
  // quarter of the rise, the slope is 10 / (2π/3) = 15/π. Angles outside one turn wrap round: 390°
  // equals 30°, and -30° falls in the final rest at 330°.
  for (const D& c : std::vector<D>{{0, {0, 0, 0}},
                                   {30, {10 * (0.25 - 1 / (2 * PI)), 15 / PI, 45 / PI}},
                                   {60, {5, 30 / PI, 0}},
                                   {120, {10, 0, 0}},
                                   {150, {10, 0, 0}},
                                   {240, {5, -30 / PI, 0}},
                                   {300, {0, 0, 0}},
                                   {330, {0, 0, 0}},
                                   {360, {0, 0, 0}},
                                   {390, {10 * (0.25 - 1 / (2 * PI)), 15 / PI, 45 / PI}},
                                   {-30, {0, 0, 0}}}) {
    const Uclu r = f(c.aci * d);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], c.b[k], 1e-9) << c.aci << " " << k;
  }
  EXPECT_NEAR(f(30 * d)[0], 0.90845, 1e-5);
  // With no dwell the return follows the rise directly; halfway up, the slope is twice the mean, 2
  // × 10 / π.
  const auto g = kam_yasasi(10.0, 180.0, 0.0, 180.0);
  EXPECT_NEAR(g(PI / 2)[0], 5.0, 1e-12);
  EXPECT_NEAR(g(PI / 2)[1], 20 / PI, 1e-12);
  // Derivatives against differences over the whole turn, continuity at the zone ends.
  for (double t = 0.05; t < 2 * PI; t += 0.1) {
    const double h = 1e-6;
    EXPECT_NEAR((f(t + h)[0] - f(t - h)[0]) / (2 * h), f(t)[1], 1e-5);
    EXPECT_NEAR((f(t + h)[1] - f(t - h)[1]) / (2 * h), f(t)[2], 1e-4);
  }
  // A negative dwell is accepted: the rise and return are positive and the sum is 170°.
  EXPECT_NO_THROW(kam_yasasi(5, 90, -10, 90));
  const std::string mesaj =
      "Kam yasası: çıkış ve dönüş açıları artı, toplam (çıkış + bekleme + dönüş) en çok 360° olmalı.";
  // The limit of 360° has no tolerance, so a sum of 360.0000001 is refused. NaN is tried in each
  // of the three angles, since it must not slip through a comparison.
  for (auto a : std::vector<std::array<double, 3>>{{120, 60, 180.0000001},
                                                   {0, 10, 10},
                                                   {10, 10, 0},
                                                   {200, 0, 170},
                                                   {std::nan(""), 0, 10},
                                                   {10, 0, std::nan("")},
                                                   {10, std::nan(""), 10}})
    EXPECT_EQ(hata([&] { kam_yasasi(10, a[0], a[1], a[2]); }), mesaj) << a[0] << " " << a[1] << " " << a[2];
}
