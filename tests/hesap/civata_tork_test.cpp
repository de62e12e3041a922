// The generated tightening-torque table: formulas against published VDI 2230 values, and the
// shipped file read through the bolt module.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "araclar/civata_tork.h"
#include "kmq/hesap/civata.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {
const std::string TABLO = std::string(KMQ_INSA) + "/veri/civata_tork.json";
}

TEST(TorkUretici, YayimlanmisDegerler) {
  // VDI 2230 sheet 1, table A1 (hexagon head, medium hole, nu 0.9, mu_G = mu_K = 0.12):
  // M12 x 1.25, 8.8: F_M,Tab 48.0 kN, M_A 90 N·m; M12, 8.8: 43.1 kN.
  struct Durum {
    double d, P, Rp, DKm, FM_kN, MA_Nm, MA_tol;
  };
  for (const Durum& c : {Durum{12, 1.25, 640, (16.63 + 13.5) / 2, 48.0, 90.0, 0.5},
                         Durum{12, 1.75, 640, (16.63 + 13.5) / 2, 43.1, 83.6, 0.05}}) {
    tork_uret::Sonuc s = tork_uret::hesapla(c.d, c.P, c.Rp, 0.12, c.DKm);
    EXPECT_NEAR(s.F_M / 1000, c.FM_kN, 0.05) << c.P;
    EXPECT_NEAR(s.M_A / 1000, c.MA_Nm, c.MA_tol) << c.P;
  }
  // By hand, M12: t = 1.5·(d2/d0)·(P/(π d2) + 1.155 μ), F_M = A_s·0.9·640/√(1 + 3t²).
  const double d2 = 12 - 0.649519 * 1.75, d3 = 12 - 1.226869 * 1.75, d0 = (d2 + d3) / 2;
  const double t = 1.5 * d2 / d0 * (1.75 / (M_PI * d2) + 1.155 * 0.12);
  tork_uret::Sonuc s = tork_uret::hesapla(12, 1.75, 640, 0.12, 15.065);
  EXPECT_NEAR(s.F_M, M_PI / 4 * d0 * d0 * 576 / std::sqrt(1 + 3 * t * t), 1e-6);
  EXPECT_NEAR(s.M_A, s.F_M * (0.16 * 1.75 + 0.58 * d2 * 0.12 + 15.065 / 2 * 0.12), 1e-6);
}

TEST(TorkUretici, YayimlanmisSikmaTorklari) {
  // VDI 2230 table A1, 8.8, mu_G = mu_K = 0.12, hexagon head: M_A in N·m as published (rounded).
  const json::Nesne* t = civata::tork_tablosu(TABLO);
  ASSERT_TRUE(t);
  struct Durum {
    const char* boyut;
    double MA;
  };
  for (const Durum& d : {Durum{"M6", 10.1}, Durum{"M8", 24.6}, Durum{"M10", 48.0}, Durum{"M12", 84.0},
                         Durum{"M14", 133.0}, Durum{"M16", 206.0}})
    EXPECT_NEAR(civata::tork_satiri(d.boyut, "8.8", 0.12, "alti_kose", t).bul("MA_Nm")->sayi(), d.MA, 0.01 * d.MA)
        << d.boyut;
}

TEST(TorkUretici, DosyaOkunurVeSatirlarTam) {
  const json::Nesne* t = civata::tork_tablosu(TABLO);
  ASSERT_TRUE(t) << TABLO;
  const json::Dizi& satirlar = t->bul("satirlar")->dizi();
  // 17 sizes x 3 classes x 7 mu x 3 heads, less socket heads M18, M22, M27, M33.
  EXPECT_EQ(satirlar.size(), 17u * 3 * 7 * 3 - 4 * 3 * 7);
  std::set<std::string> imbus;
  for (const json::Deger& r : satirlar) {
    EXPECT_TRUE(r.bul("DKm"));
    if (r.bul("bas")->metin() == "imbus") imbus.insert(r.bul("boyut")->metin());
  }
  for (const char* yok : {"M18", "M22", "M27", "M33"}) EXPECT_FALSE(imbus.count(yok)) << yok;

  const json::Nesne& r = civata::tork_satiri("M12", "8.8", 0.12, "alti_kose", t);
  EXPECT_NEAR(r.bul("FM_N")->sayi() / 1000, 43.1, 0.05);
  EXPECT_NEAR(r.bul("MA_Nm")->sayi(), 83.6, 0.05);
  EXPECT_EQ(r.bul("Rp02")->sayi(), 640.0);
  EXPECT_NEAR(r.bul("As")->sayi(), 84.27, 0.01);
  EXPECT_EQ(civata::tork_satiri("M20", "8.8", 0.12, "alti_kose", t).bul("Rp02")->sayi(), 660.0);
  EXPECT_THROW(civata::tork_satiri("M18", "8.8", 0.12, "imbus", t), CivataHatasi);
  // Higher friction: less preload, more torque.
  const json::Nesne& r2 = civata::tork_satiri("M12", "8.8", 0.2, "alti_kose", t);
  EXPECT_LT(r2.bul("FM_N")->sayi(), r.bul("FM_N")->sayi());
  EXPECT_GT(r2.bul("MA_Nm")->sayi(), r.bul("MA_Nm")->sayi());
}

TEST(TorkUretici, DumanKontroluGibi) {
  // Two bolts at ±40 mm, 10 kN, the row for M12 8.8 mu 0.12: A_s is the row's, and the
  // deciding ratio is the bolt stress (F_M + 5000) / (A_s · R_p0.2).
  const json::Nesne& r = civata::tork_satiri("M12", "8.8", 0.12, "alti_kose", civata::tork_tablosu(TABLO));
  civata::Baglanti b{"M12", "8.8", {{-40, 0}, {40, 0}}};
  b.F_A = 10000;
  b.tork = r;
  civata::Sonuc s = civata::hesapla(b);
  ASSERT_EQ(s.civatalar.size(), 2u);
  EXPECT_NEAR(s.A_s, r.bul("As")->sayi(), 1e-9);
  EXPECT_EQ(s.belirleyici().kanit, "gerilme");
  EXPECT_NEAR(s.karar(), (r.bul("FM_N")->sayi() + 5000) / (r.bul("As")->sayi() * 640), 1e-12);
  EXPECT_NEAR(s.karar(), 0.89, 0.005);
}
