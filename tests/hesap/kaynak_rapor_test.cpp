// The weld seam rows of the calculation report and the seam objects of the result summary, from
// hand-made seam results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kmq/ag/cad.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/sonuc_ozeti_ic.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/temel/json.h"
#include "tests/hesap/yardimci.h"

namespace {

using namespace kmq;
using rapor::Satir;
using rapor::Satirlar;
// Checks how a finished seam result is presented, once as label and value rows of the report and
// once as a JSON object of the summary. A small builder makes a seam whose middle toe point
// differs from its neighbours, a second one wraps seams into a calculation result, and the tests
// then change single fields. Both outputs take their numbers from the deciding point, so a wrong
// index would show up in the expected text. A seam without a readable point must still appear in
// both, in a shortened form.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A seam of three toe points; the deciding one is the middle.
kaynak::DikisSonuc dikis(double a1) {
  kaynak::DikisSonuc d;
  d.dikis = kaynak::Dikis{.dikis_yuz = 7, .levha_yuz = 9};
  d.uc.noktalar.resize(3, 3);
  d.uc.noktalar << 0, 0, 10, 12.34, -5.05, 10, 0, 20, 10;
  // The thickness used is set here while the seam's own entered value stays empty, which is why
  // the report names CAD as its source.
  d.uc.t = 8.0;
  d.uc.uzunluk = 40.04;
  d.s04 = Eigen::Vector3d(50, 92.04, 50);
  d.s10 = Eigen::Vector3d(40, -80.06, 40);
  d.s_hs = Eigen::Vector3d(60, -120.05, 60);
  d.ds = Eigen::Vector3d(120, 240.1, 120);
  // The middle point decides only while a1 exceeds 0.5. With a1 = 0.5 all three tie and the first
  // one would be taken, so tests using that value do not look at the point's data.
  d.a = Eigen::Vector3d(0.5, a1, 0.5);
  d.dsR = 58.48;
  d.j = 1.5;
  d.asal = Maske::Constant(3, false);
  d.yerel_kenar = 1.234;
  return d;
}

hesap::Sonuc sonuc(std::shared_ptr<yorulma::Ayar> ay, std::vector<kaynak::DikisSonuc> d) {
  hesap::Sonuc r;
  r.yorulma = std::make_shared<yorulma::Sonuc>();
  // The settings are shared, not copied: a test that later changes its own pointer's N changes
  // this result too.
  r.yorulma->ayar = ay;
  auto ks = std::make_shared<kaynak::Sonuc>();
  ks->dikisler = std::move(d);
  r.yorulma->kaynak = ks;
  return r;
}

TEST(KaynakRapor, DikisSatirlari) {
  auto ay = std::make_shared<yorulma::Ayar>();
  kaynak::DikisSonuc okunmayan = dikis(0.9);
  okunmayan.a.setConstant(NaN);
  okunmayan.yerel_kenar.reset();
  okunmayan.dikis.t = 8.0;
  hesap::Sonuc r = sonuc(ay, {dikis(1.004), okunmayan});
  // This reference points into r's seam list and is valid only until r is assigned again further
  // down.
  const auto& ds = r.yorulma->kaynak->dikisler;
  EXPECT_EQ(rapor::kaynak_adi(r, ds[0]), "dikiş yüzü 7, levha yüzü 9");
  const Satirlar s = rapor::kaynak_satirlari(r, ds[0]);
  // -5.05 and -120.05 print as -5,0 and -120,0 because their binary values lie just short of the
  // half. The usage 1.004 gets a third decimal, since 1,00 beside "> 1" would contradict itself.
  // The mesh ratio is 1.234 / 8 = 0.15.
  const Satirlar bekle{
      {"Dikiş ucu", "40,0 mm, 3 noktada okundu"},
      {"Levha kalınlığı t", "8,00 mm (CAD'den)"},
      {"FAT sınıfı", "100 MPa (2·10⁶ çevrimde, m = 3)"},
      {"Ağ (okuma noktalarında)", "ortalama eleman kenarı 1,23 mm (0,15 t)"},
      {"En elverişsiz nokta", "(12,3; -5,0; 10,0) mm"},
      {"Dikişe dik gerilme σ(0,4 t) / σ(1,0 t)", "92,0 / -80,1 MPa"},
      {"Sıcak nokta gerilmesi σ_hs", "-120,0 MPa"},
      {"Gerilme aralığı Δσ_hs", "240,1 MPa"},
      {"Emniyet katsayısı j", "1,50"},
      {"Dayanım Δσ_R (10⁷ çevrimde)", "58,5 MPa"},
      {"Kullanım oranı a = j · Δσ_hs / Δσ_R", "1,004"},
      {"Karar", "kullanım oranı 1,004 — SAĞLANMIYOR (> 1)"},
  };
  EXPECT_EQ(s, bekle);
  // Without a readable point: rows 1 to 4 and the result row.
  const Satirlar o = rapor::kaynak_satirlari(r, ds[1]);
  // Asserted, not just expected, because the rows are indexed right after.
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[1], Satir("Levha kalınlığı t", "8,00 mm (girilen)"));
  EXPECT_EQ(o[3], Satir("Ağ (okuma noktalarında)", "—"));
  EXPECT_EQ(o[4], Satir("Sonuç", "sıcak nokta okunamadı"));

  // The cycle note follows N: none at exactly 1e7, there beyond it; a usage of 1 passes; the
  // principal-stress note only where asal holds.
  ay->N = 1e7;
  kaynak::DikisSonuc bir = dikis(1.0);
  (*bir.asal)[1] = true;
  bir.dikis.ad = "alt kiriş";
  r = sonuc(ay, {bir});
  const Satirlar b = rapor::kaynak_satirlari(r, r.yorulma->kaynak->dikisler[0]);
  EXPECT_EQ(b[6], Satir("Sıcak nokta gerilmesi σ_hs", "-120,0 MPa (düzlem içi asal gerilme, ±60°)"));
  EXPECT_EQ(b[9].first, "Dayanım Δσ_R");
  EXPECT_EQ(b.back(), Satir("Karar", "kullanım oranı 1,00 — sağlanıyor (≤ 1)"));
  EXPECT_EQ(rapor::kaynak_adi(r, r.yorulma->kaynak->dikisler[0]), "alt kiriş");
  // Only the shared setting changes; the rows are built again from the same r.
  ay->N = 2e7;
  EXPECT_EQ(rapor::kaynak_satirlari(r, r.yorulma->kaynak->dikisler[0])[9].first, "Dayanım Δσ_R (10⁷ çevrimde)");

  // Load collective: the strength row with its note, the damage sum with three decimals.
  ay->kollektif = std::vector<yorulma::Blok>{{1.0, 1000}, {0.5, 1e6}};
  kaynak::DikisSonuc k = dikis(0.8);
  k.D = Eigen::Vector3d(0.01, 0.0456, 0.01);
  r = sonuc(ay, {k});
  const Satirlar c = rapor::kaynak_satirlari(r, r.yorulma->kaynak->dikisler[0]);
  // The damage row is inserted after the strength row, so there are 13 rows instead of 12 and the
  // usage moves to index 11.
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[9], Satir("Dayanım Δσ_R (10⁷ çevrimde)", "58,5 MPa"));
  EXPECT_EQ(c[10], Satir("Hasar toplamı D (j · Δσ ile)", "0,046"));
  EXPECT_EQ(c[11], Satir("Kullanım oranı a (gerilmeler a'ya bölününce D = D_izin)", "0,80"));
}

// In an assembly the face numbers run on through the solids. The first solid has 11 faces, so face
// 14 is face 3 of solid 2, while face 9 still belongs to solid 1.
TEST(KaynakRapor, MontajdaDikisAdi) {
  const std::vector<ag::Kati> m = ag::step_oku(hesap_yardimci::fikstur("t_birlesim_montaj.step"));
  hesap::Sonuc r = sonuc(std::make_shared<yorulma::Ayar>(), {dikis(0.5)});
  r.montaj = std::make_shared<montaj::Bilgi>();
  r.montaj->katilar = m;
  kaynak::DikisSonuc d = dikis(0.5);
  d.dikis.dikis_yuz = 14;
  EXPECT_EQ(rapor::kaynak_adi(r, d), "dikiş katı 2 yüz 3, levha katı 1 yüz 9");
}

// The whole text is compared, so member order and the escaping of non-ASCII letters are fixed too.
// Each quantity carries the unrounded number beside its rounded text, such as -120.05 with "-120,0
// MPa".
TEST(KaynakRapor, OzetNesnesi) {
  kaynak::DikisSonuc d = dikis(1.004);
  d.dikis.FAT = 90;
  json::Nesne o = sonuc_ozeti::dikis_kaydi(d);
  EXPECT_EQ(json::yaz(o),
            R"J({"yontem": "IIW s\u0131cak nokta y\u00f6ntemine dayal\u0131 yakla\u015f\u0131k hesap", )J"
            R"J("dikis_yuz": 7, "levha_yuz": 9, )J"
            R"J("kalinlik": {"deger": 8.0, "birim": "mm", "metin": "8,00 mm"}, "FAT": 90.0, )J"
            R"J("kullanim_orani": {"deger": 1.004, "birim": "", "metin": "1,004"}, "saglaniyor": false, )J"
            R"J("yer_mm": [12.34, -5.05, 10.0], )J"
            R"J("sicak_nokta_gerilmesi": {"deger": -120.05, "birim": "MPa", "metin": "-120,0 MPa"}, )J"
            R"J("gerilme_araligi": {"deger": 240.1, "birim": "MPa", "metin": "240,1 MPa"}, )J"
            R"J("dayanim": {"deger": 58.48, "birim": "MPa", "metin": "58,5 MPa"}})J");
  // The damage member appears once D is set, and takes the middle value because that point
  // decides.
  d.D = Eigen::Vector3d(0.0, 0.0456, 0.0);
  o = sonuc_ozeti::dikis_kaydi(d);
  EXPECT_EQ(json::yaz(*o.bul("hasar_toplami")), R"J({"deger": 0.0456, "birim": "", "metin": "0,046"})J");
  // No readable point: seven members ending with two nulls.
  d.a.setConstant(NaN);
  o = sonuc_ozeti::dikis_kaydi(d);
  // D is still set here, yet no damage is listed: without a deciding point there is no index to
  // read it at.
  ASSERT_EQ(o.size(), 7u);
  EXPECT_TRUE(o.bul("kullanim_orani")->bos_mu());
  EXPECT_TRUE(o.bul("saglaniyor")->bos_mu());
  // In the fatigue object: listed under "kaynak" only when there is a seam.
  hesap::Sonuc r = sonuc(std::make_shared<yorulma::Ayar>(), {dikis(0.5)});
  const json::Deger y = sonuc_ozeti::yorulma_kaydi(r);
  ASSERT_TRUE(y.nesne().bul("kaynak"));
  EXPECT_EQ(y.nesne().bul("kaynak")->dizi().size(), 1u);
  // An existing but empty seam result must leave the member out, not write an empty list.
  r.yorulma->kaynak = std::make_shared<kaynak::Sonuc>();
  EXPECT_FALSE(sonuc_ozeti::yorulma_kaydi(r).nesne().bul("kaynak"));
}

}  // namespace
