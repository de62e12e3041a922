// Stick and slip end to end through the motion driver: a spring-held cube whose friction
// takes a little of its swing each half period until it sticks.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <numbers>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/surtunme_kayit.h"

using namespace kmq::hareket;

TEST(SurtunmeHesapla, SpringCubeSticksAfterEightHalfSwings) {
  // 20 mm steel cube (6.28e-5 t) sliding on x; a 1 N/mm spring of rest length 10 mm to the ground,
  // stretched 1 mm; μ = μs = 0.1 under gravity −9810 z.
  Girdi g;
  g.malzeme = "1.0038+AR";
  g.mafsallar = {{"kayar", 1, 0, {10, 10, 10}, {1, 0, 0}}};
  g.mafsallar[0].mu = 0.1;
  g.yaylar = {{1, {10, 10, 10}, 0, {-1, 10, 10}, 1.0, 0.0, 10.0}};
  g.yercekimi = Ucluk{0, 0, -9810};
  g.sure = 0.25;
  g.adim = 500;
  g.carpisma = false;
  const kmq::ag::Kati kup = kmq::ag::kati_bilgisi(1, TopoDS::Solid(BRepPrimAPI_MakeBox(20, 20, 20).Shape()));
  const Sonuc s = hesapla(
      g, [](const std::string&) {}, std::vector<kmq::ag::Kati>{kup});

  const double m = 6.28e-5, yarim = std::numbers::pi * std::sqrt(m / 1.0), dusum = 2 * 0.1 * m * 9810 / 1.0;
  ASSERT_NEAR(s.kutleler[0].kg, 1000 * m, 1e-9);
  ASSERT_TRUE(s.surtunme);
  const auto& b = *s.surtunme;
  EXPECT_EQ(b.mu_durgun, std::vector<double>{0.1});  // μs defaults to μ
  ASSERT_EQ(b.olaylar.size(), 9u);
  for (int q = 0; q < 8; ++q) EXPECT_NEAR(b.olaylar[q].t, q * yarim, 1e-7) << q;
  EXPECT_EQ(b.olaylar[8].kip, "yapıştı");
  ASSERT_TRUE(b.durma);
  EXPECT_NEAR(*b.durma, 8 * yarim, 1e-7);
  EXPECT_NEAR(*b.durma, 0.19917, 1e-5);
  const double kalan = 1.0 - 8 * dusum;  // 0.01429 mm
  EXPECT_NEAR(s.r(500, 0) - 10.0 + 1.0, kalan, 1e-7);
  EXPECT_NEAR(b.isi[500], 0.5 * (1.0 - kalan * kalan), 1e-7);
  EXPECT_NEAR(b.isi[500], 0.49990, 1e-5);
  EXPECT_EQ(b.kip(500, 0), kmq::surtunme::YAPISIK);
  EXPECT_EQ(b.kip.rows(), 501);
  EXPECT_EQ(s.uyarilar.back(), "Sürtünme: mekanizma t = 0,199 sn'de durdu — durgun sürtünme yüklere karşı tutuyor.");
}
