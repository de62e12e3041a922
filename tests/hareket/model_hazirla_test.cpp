// Input check and preparation: refusals in check order, the prepared entries, warnings.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "kmq/ag/cad.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/model.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using namespace hareket_yardimci;

namespace {

const char* MALZEME = "1.0038+AR";

// Cubes of 10 mm, solid k at x = 20 (k - 1).
std::vector<kmq::ag::Kati> kupler(int n) {
  std::vector<kmq::ag::Kati> k;
  // Solid numbers start at 1. Cube 3, for example, spans x from 40 to 50, which gives the centres
  // expected further down, and the 10 mm gaps keep neighbours from touching.
  for (int i = 1; i <= n; ++i)
    k.push_back(
        kmq::ag::kati_bilgisi(i, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(20.0 * (i - 1), 0, 0), 10, 10, 10).Shape())));
  return k;
}

// A valid input that the refusal rows spoil one at a time. Its joints form the chain ground, 1, 2,
// 3, 4, so all four solids move, and it has turning, sliding and spherical joints for the motor
// and coupling rows to point at.
Girdi temel() {
  Girdi g;
  g.malzeme = MALZEME;
  // Messages number joints from 1 while the vector counts from 0, so a change to mafsallar[1] is
  // reported as "Mafsal 2".
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {20, 0, 0}},
                 {"kayar", 2, 3, {40, 0, 0}, {1, 0, 0}},
                 {"kuresel", 3, 4, {60, 0, 0}}};
  g.motorlar = {{1, "sabit_hiz", 30.0}};
  return g;
}

}  // namespace

TEST(HareketHazirla, RetlerDenetimSirasinda) {
  const auto katilar = kupler(4);
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct D {
    std::function<void(Girdi&)> degis;
    std::string mesaj;
  };
  // Most rows hold a single fault. Where a row holds two, the expected text also fixes which check
  // runs first, so moving a check inside girdiyi_hazirla can break it.
  const std::vector<D> tablo{
      {[](Girdi& g) { g.mafsallar.clear(); }, "En az bir mafsal gerekli."},
      {[](Girdi& g) {
         // Solid 2 exists and passes, so the message must name the entry that fails, 5.
         g.zemin = {2, 5};
       },
       "Zemin katısı 5 yok (dosyada 4 katı var)."},
      {[](Girdi& g) { g.zemin = {0}; }, "Zemin katısı 0 yok (dosyada 4 katı var)."},
      {[](Girdi& g) { g.mafsallar[1].tur = "menteşe"; }, "Mafsal 2: bilinmeyen tür 'menteşe'."},
      {[](Girdi& g) { g.mafsallar[1].kati_j = 5; }, "Mafsal 2: katı 5 yok (dosyada 4 katı var; 0 = zemin)."},
      {[](Girdi& g) { g.mafsallar[1].kati_i = -1, g.mafsallar[1].kati_j = 9; },
       "Mafsal 2: katı -1 yok (dosyada 4 katı var; 0 = zemin)."},
      {[](Girdi& g) { g.mafsallar[1].kati_i = 0, g.mafsallar[1].kati_j = 0; }, "Mafsal 2: iki ucu aynı katı."},
      {[](Girdi& g) { g.zemin = {2}, g.mafsallar[0].kati_i = 2; }, "Mafsal 1: iki ucu da zemin (hareketsiz katı)."},
      {[](Girdi& g) {
         // The axis is checked on a spherical joint as well, even though its description does not
         // print one.
         g.mafsallar[3].eksen = {0, 0, 0};
       },
       "Mafsal 4: eksen sıfır."},
      {[nan](Girdi& g) {
         // Vectors in these refusals are printed with a decimal point and a trailing ".0", unlike
         // the comma texts used in descriptions.
         g.mafsallar[3].eksen = {nan, 0, 1};
       },
       "Mafsal 4: ekseni sonlu olmalı (nan; 0.0; 1.0)."},
      {[inf](Girdi& g) {
         g.mafsallar[3].eksen = {0, inf, 0};
       },
       "Mafsal 4: ekseni sonlu olmalı (0.0; inf; 0.0)."},
      // Numbers that are not finite, refused naming where they were given (not by the constraint solver).
      {[nan](Girdi& g) {
         g.mafsallar[1].nokta = {nan, 0, 0};
       },
       "Mafsal 2: noktası sonlu olmalı (nan; 0.0; 0.0)."},
      {[inf](Girdi& g) { g.mafsallar[2].mu = inf; }, "Mafsal 3: sürtünme katsayısı sonlu bir sayı olmalı (inf)."},
      {[nan](Girdi& g) { g.mafsallar[0].sonum = nan; }, "Mafsal 1: sönümü sonlu bir sayı olmalı (nan)."},
      {[nan](Girdi& g) {
         g.yercekimi = Ucluk{0, 0, nan};
       },
       "Yer çekimi vektörü sonlu olmalı (0.0; 0.0; nan)."},
      {[inf](Girdi& g) {
         g.yercekimi = Ucluk{0, -inf, 0};
       },
       "Yer çekimi vektörü sonlu olmalı (0.0; -inf; 0.0)."},
      {[inf](Girdi& g) {
         g.dis_yukler = {{1, {0, 0, inf}}};
       },
       "Dış yük 1 (katı 1): kuvveti sonlu olmalı (0.0; 0.0; inf)."},
      {[nan](Girdi& g) {
         g.dis_yukler = {{2, {}, {nan, 0, 0}}};
       },
       "Dış yük 1 (katı 2): momenti sonlu olmalı (nan; 0.0; 0.0)."},
      {[inf](Girdi& g) {
         g.yaylar = {{1, {0, 0, 0}, 0, {1, 0, 0}, inf}};
       },
       "Yay 1: katılığı sonlu bir sayı olmalı (inf)."},
      {[nan](Girdi& g) {
         // The free length is not given here, so it would have to come from the points; the bad
         // point is named instead of a NaN length.
         g.yaylar = {{1, {0, 0, nan}, 0, {1, 0, 0}, 1}};
       },
       "Yay 1: birinci noktası sonlu olmalı (0.0; 0.0; nan)."},
      {[inf](Girdi& g) {
         // The message names the value by coupling type: the same field is a ratio for a gear and
         // a pitch radius for the rack in the next row.
         g.baglar = {{"disli", 1, 2, inf}};
       },
       "Bağ 1 (dişli): oranı sonlu bir sayı olmalı (inf)."},
      {[nan](Girdi& g) {
         g.baglar = {{"kremayer", 1, 3, nan}};
       },
       "Bağ 1 (kremayer-pinyon): bölüm yarıçapı sonlu bir sayı olmalı (nan)."},
      // Beyond the physical range the results overflow (300-digit torques, "—" values).
      {[](Girdi& g) {
         // 1e308 is finite and passes the finiteness test, so a separate upper limit is needed.
         g.yaylar = {{1, {0, 0, 0}, 0, {1, 0, 0}, 1e308}};
       },
       "Yay 1: katılığı en çok 1.000.000.000 N/mm olabilir (1e+308)."},
      {[](Girdi& g) {
         // The limit applies to each component, and the message prints the whole vector.
         g.dis_yukler = {{1, {0, 0, 1e308}}};
       },
       "Dış yük 1 (katı 1): kuvveti bileşenleri en çok 1.000.000.000 N olabilir (0.0; 0.0; 1e+308)."},
      {[](Girdi& g) {
         g.yercekimi = Ucluk{0, 0, -9.2e21};
       },
       "Yer çekimi vektörü bileşenleri en çok 10.000.000 mm/s² olabilir (0.0; 0.0; -9.2e+21)."},
      {[](Girdi& g) { g.mafsallar[0].sonum = 1e308; },
       "Mafsal 1: sönümü en çok 1.000.000.000.000 N·mm·s/rad olabilir (1e+308)."},
      {[](Girdi& g) { g.mafsallar[2].mu = 3; }, "Mafsal 3: sürtünme katsayısı en çok 2 olabilir (3.0)."},
      {[](Girdi& g) { g.motorlar[0].deger = -1e300; }, "Motor 1: değeri en çok 1.000.000.000 olabilir (-1e+300)."},
      {[](Girdi& g) {
         g.baglar = {{"disli", 1, 2, 1e7}};
       },
       "Bağ 1 (dişli): oranı en çok 1.000.000 olabilir (10000000.0)."},
      {[](Girdi& g) { g.motorlar[0].mafsal = 5; }, "Motor 1: mafsal 5 yok (4 mafsal var)."},
      {[](Girdi& g) {
         // The motor already in the input stays valid, so the refusal must carry the number of the
         // added one.
         g.motorlar.push_back({4, "sabit_hiz", 1.0});
       },
       "Motor 2: yalnız döner, kayar, silindirik ya da eksende nokta mafsal sürülür (mafsal 4 küresel)."},
      {[](Girdi& g) { g.motorlar[0] = {3, "sabit_hiz", 1.0, std::nullopt, 0.25, false}; },
       "Motor 1: kayar mafsal yalnız doğrusal sürülür."},
      {[](Girdi& g) { g.motorlar[0].dogrusal = true; }, "Motor 1: döner mafsal yalnız dönerek sürülür."},
      {[](Girdi& g) { g.motorlar[0].yasa = "sikloid"; },
       "sikloid (yumuşak başla-dur) yasası için hareket süresi gerekli (motor, mafsal 1)."},
      {[](Girdi& g) {
         // Two faults at once: joint 9 and solid 7 are both absent. The motor is reported, which
         // fixes that motors are checked before springs.
         g.motorlar[0].mafsal = 9;
         g.yaylar = {{7, {0, 0, 0}, 0, {1, 0, 0}, 1}};
       },
       "Motor 1: mafsal 9 yok (4 mafsal var)."},
      {[](Girdi& g) {
         // Solid 0 stands for the ground, which cannot take a load; a solid number beyond the file
         // gets the same wording in the next row.
         g.dis_yukler = {{0, {1, 0, 0}}};
       },
       "Dış yük katı 0'e verildi, ama o katı hareketli değil."},
      {[](Girdi& g) { g.dis_yukler = {{5}}; }, "Dış yük katı 5'e verildi, ama o katı hareketli değil."},
      {[](Girdi& g) {
         g.yaylar = {{1, {0, 0, 0}, 7, {1, 0, 0}, 1}};
       },
       "Yay 1: katı 7 yok (dosyada 4 katı var; 0 = zemin)."},
      {[](Girdi& g) {
         g.yaylar = {{0, {0, 0, 0}, 0, {1, 0, 0}, 1}};
       },
       "Yay 1: iki ucu da zemin (hareketsiz katı)."},
      {[](Girdi& g) {
         g.yaylar = {{1, {0, 0, 0}, 0, {1, 0, 0}, -1}};
       },
       "Yay 1: katılık ve sönüm eksi olamaz."},
      {[nan](Girdi& g) {
         g.yaylar = {{1, {0, 0, 0}, 0, {1, 0, 0}, 1, nan}};
       },
       "Yay 1: sönümü sonlu bir sayı olmalı (nan)."},
      {[nan](Girdi& g) {
         g.yaylar = {{1, {0, 0, 0}, 0, {1, 0, 0}, nan}};
       },
       "Yay 1: katılığı sonlu bir sayı olmalı (nan)."},
      {[](Girdi& g) {
         // The given free length of 3 does not help: coincident points leave the spring without a
         // direction.
         g.yaylar = {{1, {5, 5, 5}, 0, {5, 5, 5}, 1, 0, 3.0}};
       },
       "Yay 1: iki nokta çakışık (yay doğrultusu yok)."},
      {[](Girdi& g) { g.mafsallar[0].mu = 0.1; },
       "Mafsal 1: döner mafsalda sürtünme için pim yarıçapı gerekli (mafsalı silindir yüz seçerek kurun ya da "
       "yarıçapı verin)."},
      {[](Girdi& g) { g.mafsallar[2].mu = 0.2, g.mafsallar[2].mu_durgun = 0.15; },
       "Mafsal 3: sürtünme katsayısı eksi olamaz, durgun katsayı (μs 0,15) kinetikten (μ 0,2) küçük olamaz."},
      {[](Girdi& g) { g.mafsallar[2].mu = -0.1; },
       "Mafsal 3: sürtünme katsayısı eksi olamaz, durgun katsayı (μs 0) kinetikten (μ -0,1) küçük olamaz."},
      {[](Girdi& g) {
         g.baglar = {{"zincir", 1, 2}};
       },
       "Bağ 1: bilinmeyen tür 'zincir' (disli, kayis, kremayer, kam)."},
      {[](Girdi& g) {
         g.baglar = {{"disli", 1, 9}};
       },
       "Bağ 1: mafsal 9 yok (4 mafsal var)."},
      {[](Girdi& g) {
         // A gear needs two turning joints, and joint 3 slides.
         g.baglar = {{"disli", 1, 3}};
       },
       "Bağ 1 (dişli): mafsal 1 döner, mafsal 3 döner olmalı."},
      {[](Girdi& g) {
         // The order of the joints matters: the turning one comes first and the sliding one
         // second, so the reversed pair is refused.
         g.baglar = {{"kremayer", 3, 1}};
       },
       "Bağ 1 (kremayer-pinyon): mafsal 3 döner, mafsal 1 kayar olmalı."},
      {[](Girdi& g) {
         g.baglar = {{"kam", 1, 3}};
       },
       "Bağ 1: kam yasası (strok, çıkış, bekleme, dönüş) gerekli."},
      {[](Girdi& g) {
         // 9.9 and, in the next row, 35.1 lie just outside the limits; 10 and 35 themselves are
         // accepted further down.
         g.baglar = {{"disli", 1, 2, -1.0, std::nullopt, 9.9}};
       },
       "Bağ 1 (dişli): basınç açısı 9.9° — 10° ile 35° arasında olmalı (yaygın 20°; eski dişlilerde 14,5°)."},
      {[](Girdi& g) {
         g.baglar = {{"kremayer", 1, 3, 5.0, std::nullopt, 35.1}};
       },
       "Bağ 1 (kremayer-pinyon): basınç açısı 35.1° — 10° ile 35° arasında olmalı (yaygın 20°; eski dişlilerde "
       "14,5°)."},
      {[nan](Girdi& g) {
         g.baglar = {{"disli", 1, 2, -1.0, std::nullopt, nan}};
       },
       "Bağ 1 (dişli): basınç açısı nan° — 10° ile 35° arasında olmalı (yaygın 20°; eski dişlilerde 14,5°)."},
      {[](Girdi& g) {
         // The refusal of kam_yasasi arrives unchanged, without the "Bağ 1" prefix that the other
         // coupling messages have.
         g.baglar = {{"kam", 1, 3, 1.0, std::array<double, 4>{10, 0, 10, 10}}};
       },
       "Kam yasası: çıkış ve dönüş açıları artı, toplam (çıkış + bekleme + dönüş) en çok 360° olmalı."},
      {[](Girdi& g) {
         // The 20.0 is there to reach the last field, the carrier joint, which a belt may not
         // have.
         g.baglar = {{"kayis", 1, 2, 1.0, std::nullopt, 20.0, 3}};
       },
       "Bağ 1 (gezegen dişli): taşıyıcı yalnız dişli bağında verilir."},
  };
  for (size_t k = 0; k < tablo.size(); ++k) {
    // Each row starts from a fresh input, so changes do not add up; the printed index counts rows
    // from 0.
    Girdi g = temel();
    tablo[k].degis(g);
    EXPECT_EQ(hata([&] { girdiyi_hazirla(g, katilar); }), tablo[k].mesaj) << k;
  }
  // The material lookup's own error passes unchanged; fixed solids are never looked up.
  Girdi g = temel();
  g.malzeme = "Yok böyle";
  EXPECT_THROW(girdiyi_hazirla(g, katilar), kmq::AnahtarHatasi);
  g = temel();
  // Solid 4 gets the unknown material, but removing the last joint leaves it unconnected. It then
  // counts as ground and its material is not looked up, so nothing is thrown.
  g.malzemeler = std::map<int64_t, std::string>{{4, "Yok böyle"}};
  g.mafsallar.pop_back();
  EXPECT_NO_THROW(girdiyi_hazirla(g, katilar));
  // Accepted edges.
  g = temel();
  // Only a zero axis is refused; one of length 1e-12 still gives a direction.
  g.mafsallar[3].eksen = {0, 0, 1e-12};
  // Both limits of the pressure angle are included. The belt's 50 passes because the range is not
  // applied to belts.
  g.baglar = {{"disli", 1, 2, -1.0, std::nullopt, 10.0},
              {"kremayer", 1, 3, 2.0, std::nullopt, 35.0},
              {"kayis", 1, 2, 1.0, std::nullopt, 50.0}};
  // Zero stiffness and zero damping are allowed, since only negative values are refused.
  g.yaylar = {{1, {0, 0, 0}, 0, {1, 0, 0}, 0, 0}};
  EXPECT_NO_THROW(girdiyi_hazirla(g, katilar));
}

TEST(HareketHazirla, DortKatiOrnegi) {
  const auto katilar = kupler(4);
  Girdi g;
  g.malzeme = MALZEME;
  // Solid 2 is fixed by request, while solid 4 becomes fixed because no joint holds it. Only the
  // second case gives a warning.
  g.zemin = {2};
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}}, {"kuresel", 3, 2, {40, 0, 0}}};
  const Hazirlik h = girdiyi_hazirla(g, katilar);
  EXPECT_EQ(h.hareketli, (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(h.zemin, (std::vector<int64_t>{2, 4}));
  EXPECT_EQ(h.uyarilar,
            (std::vector<std::string>{"Hiçbir mafsala bağlı olmayan katılar hareketsiz (zemin) sayıldı: katı 4."}));
  ASSERT_EQ(h.ic.size(), 2u);
  // Bodies are referred to by their position in the moving list, counted from 0: solid 1 becomes 0
  // and solid 3 becomes 1. A side on the ground or on a fixed solid, such as solid 2, has no
  // value.
  EXPECT_EQ(h.ic[0], (HazirMafsal{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}));
  EXPECT_EQ(h.ic[1], (HazirMafsal{"kuresel", 1, std::nullopt, {40, 0, 0}, {0, 0, 1}}));
  // Unlike the prepared joints, this list keeps the original solid numbers.
  EXPECT_EQ(h.tepki_katisi, (std::vector<int64_t>{1, 3}));
  ASSERT_EQ(h.govdeler.size(), 2u);
  const double rho = kmq::malzeme::bul(MALZEME).rho;
  EXPECT_EQ(h.govdeler[1].kati, 3);
  // The cube's volume is 1000 mm³, and the tolerance is relative because the density makes the
  // number small.
  EXPECT_NEAR(h.govdeler[1].m, 1000 * rho, 1e-9 * 1000 * rho);
  EXPECT_LT((h.govdeler[1].c0 - V3(45, 5, 5)).norm(), 1e-9);
  // The value is a thousand times the body's mass above: that one is in tonnes, which fits newtons
  // and millimetres, and this one is in kilograms.
  EXPECT_NEAR(h.kutleler[1].kg, 1e6 * rho, 1e-9 * 1e6 * rho);
  EXPECT_EQ(h.kutleler[1].kati, 3);
  EXPECT_EQ(h.kutleler[1].malzeme, MALZEME);
}

TEST(HareketHazirla, HazirGirdiler) {
  const auto katilar = kupler(5);
  Girdi g;
  g.malzeme = MALZEME;
  // Solids 1 and 4 have no joint, so 2, 3 and 5 move and take positions 0, 1 and 2; the expected
  // values below use those positions.
  g.mafsallar = {{"doner", 0, 3, {1, 2, 3}, {0, 0, 2}},  // sides exchanged
                 {"silindirik", 5, 2, {0, 0, 0}, {0, 0, 5}},
                 {"kayar", 2, 0, {0, 0, 0}, {0, 3, 0}},
                 {"kuresel", 3, 5, {0, 0, 0}}};
  g.mafsallar[0].mu = 0.1, g.mafsallar[0].yaricap = 5.0, g.mafsallar[0].sonum = 2.0;
  g.mafsallar[1].sonum = 1.0;                            // warning
  g.mafsallar[2].mu = 0.2;                               // no radius needed
  // The negative coefficient is not refused here: friction is not computed on a spherical joint,
  // so it ends in a warning.
  g.mafsallar[3].mu = -1.0, g.mafsallar[3].sonum = 3.0;  // two warnings
  // The cylindrical joint is driven twice, once along its axis by the explicit flag and once
  // turning by default.
  g.motorlar = {{1, "sabit_hiz", 30.0}, {2, "sabit_hiz", 5.0, std::nullopt, 0.25, true}, {2, "sabit_hiz", 5.0}};
  g.dis_yukler = {{5, {0, 0, -100}}, {2, {1, 0, 0}, {0, 0, 0}, Ucluk{7, 7, 7}}};
  // Solid 1 and solid 4 are both unconnected, so each spring has one fixed end, first on one side
  // and then on the other.
  g.yaylar = {{1, {0, 0, 0}, 2, {30, 40, 0}, 5}, {2, {0, 0, 0}, 4, {30, 40, 0}, 5, 0, 20.0}};
  g.baglar = {{"disli", 1, 1, -0.5}, {"kam", 1, 3, 9.0, std::array<double, 4>{10, 120, 60, 120}}};
  const Hazirlik h = girdiyi_hazirla(g, katilar);
  EXPECT_EQ(h.hareketli, (std::vector<int64_t>{2, 3, 5}));
  EXPECT_EQ(h.zemin, (std::vector<int64_t>{1, 4}));
  // The ground was given first, so the sides are exchanged to put the moving solid 3 in front. The
  // axis keeps its given length of 2.
  EXPECT_EQ(h.ic[0], (HazirMafsal{"doner", 1, std::nullopt, {1, 2, 3}, {0, 0, 2}}));
  EXPECT_EQ(h.ic[1], (HazirMafsal{"silindirik", 2, 0, {0, 0, 0}, {0, 0, 5}}));
  // The solid listed for each joint is its first one after the exchange, so joint 1 gives 3 and
  // not 0.
  EXPECT_EQ(h.tepki_katisi, (std::vector<int64_t>{3, 5, 2, 3}));
  // Motors: drive kinds and the driven joint's sides.
  ASSERT_EQ(h.motorlar.size(), 3u);
  EXPECT_EQ(h.donme, (std::vector<bool>{true, false, true}));
  // A motor's type is the kind of drive, not the type of the joint: the cylindrical joint driven
  // along its axis appears as "kayar" below.
  EXPECT_EQ(h.motorlar[0].tur, "doner");
  EXPECT_EQ(h.motorlar[0].i, 1);
  EXPECT_FALSE(h.motorlar[0].j);
  EXPECT_EQ(h.motorlar[0].z, (Ucluk{0, 0, 2}));
  EXPECT_NEAR(h.motorlar[0].fonk(1.0)[0], M_PI, 1e-15);
  EXPECT_EQ(h.motorlar[1].tur, "kayar");
  EXPECT_DOUBLE_EQ(h.motorlar[1].fonk(2.0)[0], 10.0);
  // Loads: default point is the body's centre.
  EXPECT_EQ(h.dis[0].i, 2);
  // Solid 5 starts at x = 80, so its centre lies at 85. The second load keeps its own point.
  EXPECT_NEAR(h.dis[0].P[0], 85.0, 1e-9);
  EXPECT_EQ(h.dis[1].P, (Ucluk{7, 7, 7}));
  // Springs: free length from the points unless given; a fixed side is none.
  EXPECT_EQ(h.yaylar[0].i, std::nullopt);
  EXPECT_EQ(h.yaylar[0].j, 0);
  // The distance from (0, 0, 0) to (30, 40, 0) is 50; the other spring has the same points but
  // keeps its given 20.
  EXPECT_DOUBLE_EQ(h.yaylar[0].L0, 50.0);
  EXPECT_DOUBLE_EQ(h.yaylar[1].L0, 20.0);
  EXPECT_EQ(h.yaylar[1].j, std::nullopt);
  // Friction and damping.
  ASSERT_EQ(h.surtunme.size(), 2u);
  EXPECT_EQ(h.surtunme[0].k, 0);
  // Friction uses a unit axis, although the joint and its motor keep the given (0, 0, 2).
  EXPECT_EQ(h.surtunme[0].z0, (Ucluk{0, 0, 1}));
  // No static coefficient was given, so it takes the kinetic value of 0.1.
  EXPECT_EQ(h.surtunme[0].mu_durgun, 0.1);
  EXPECT_EQ(h.surtunme[0].yaricap, 5.0);
  EXPECT_EQ(h.surtunme[1].k, 2);
  // A slider needs no pin radius, so it is entered as zero.
  EXPECT_EQ(h.surtunme[1].yaricap, 0.0);
  // Three joints were given damping, but it is kept for the turning one alone; the other two end
  // in warnings.
  ASSERT_EQ(h.sonum.size(), 1u);
  EXPECT_EQ(h.sonum[0].c, 2.0);
  EXPECT_EQ(h.sonum[0].i, 1);
  // The order is part of the check: unconnected solids come first, then the joints by number, with
  // friction before damping.
  EXPECT_EQ(h.uyarilar,
            (std::vector<std::string>{
                "Hiçbir mafsala bağlı olmayan katılar hareketsiz (zemin) sayıldı: katı 1, 4.",
                "Mafsal 2: sönüm yalnız döner ve kayar mafsalda hesaplanır.",
                "Mafsal 4: sürtünme yalnız döner ve kayar mafsalda hesaplanır (küresel mafsalda yok sayıldı).",
                "Mafsal 4: sönüm yalnız döner ve kayar mafsalda hesaplanır."}));
  // Couplings carry copies of the prepared joints.
  ASSERT_EQ(h.baglar.size(), 2u);
  // The gear is carried on as a plain ratio.
  EXPECT_EQ(h.baglar[0].tur, "oran");
  EXPECT_EQ(h.baglar[0].oran, -0.5);
  EXPECT_EQ(h.baglar[0].a, h.ic[0]);
  EXPECT_FALSE(h.baglar[0].ek);
  EXPECT_EQ(h.baglar[1].tur, "kam");
  EXPECT_EQ(h.baglar[1].b, h.ic[2]);
  // 60° is half of the 120° rise, so the lift is half of the 10 mm stroke; the 9.0 in the input
  // plays no part.
  EXPECT_NEAR(h.baglar[1].kam(M_PI / 3)[0], 5.0, 1e-12);
  // The prepared input builds a model that sits on its constraints at assembly.
  std::vector<Govde> G = h.govdeler;
  Model m(G, h.ic, h.motorlar, g.yercekimi, h.dis, h.baglar);
  // At time 0 the constant-speed laws and the cam lift are all zero, so the bodies as drawn must
  // already meet the joints, drives and couplings; a wrong body position or exchanged side would
  // show up as a residual.
  EXPECT_LT(m.degerlendir(0).Phi.cwiseAbs().maxCoeff(), 1e-12);
}
