// Hot-spot convergence check of the fatigue step: target edge, cache key, warnings, and a plate
// with a hole in tension (Kt of the gross stress 3.02 at d / W = 0.1).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "kmq/ag/kayit.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/saglama.h"
#include "tests/hesap/yardimci.h"

namespace {

using namespace kmq;
using hesap_yardimci::fikstur;
using test_yardimci::GeciciKlasor;
namespace fs = std::filesystem;

TEST(KaynakYakinsama, HedefAnahtarVeUyarilar) {
  EXPECT_DOUBLE_EQ(hesap::yakinsama_hedefi(1.2, 6.0), 0.6);
  EXPECT_DOUBLE_EQ(hesap::yakinsama_hedefi(0.08, 3.2), 0.05);  // kenar0 / 64 wins over h0 / 2
  const std::string k = hesap::yakinsama_anahtari(2, Nokta3(12.5, -3.25, 0.0), 0.6, true);
  EXPECT_EQ(k, "montaj|2|[12.5, -3.25, 0.0]|0.6|kmq-incelt-1|True|bolge-1");
  EXPECT_EQ(saglama::sha1(k).substr(0, 8), "9a473d58");
  EXPECT_EQ(hesap::yakinsama_anahtari(std::nullopt, Nokta3(1e-5, 2.0000004, -0.0000004), 2.0 / 3.0, false),
            "[1e-05, 2.0, -0.0]|0.666667|kmq-incelt-1|False|bolge-1");

  EXPECT_EQ(hesap::yakinsama_uyarisi(0.99, 1.01, 0.02 / 1.01, 2.0, 1.0),
            "YORULMA: sıcak noktada ağ inceltilince kullanım oranı 0,99 → 1,01 > 1 — parça bu yükte dayanmaz (ince "
            "ağın sonucu).");
  EXPECT_EQ(hesap::yakinsama_uyarisi(1.2, 1.35, 0.15 / 1.35, 2.0, 1.04),
            "Yakınsama: sıcak noktada ağ inceltilince (yerel kenar 2,00 → 1,04 mm) yorulma kullanım oranı +%11,1 "
            "değişti (1,20 → 1,35): sonuç ağa bağlı — ağ kenarını küçültüp yeniden hesaplayın. Karar büyük değerle "
            "verildi.");
  EXPECT_FALSE(hesap::yakinsama_uyarisi(0.5, 0.5, 0.05, 2.0, 1.0));
  EXPECT_FALSE(hesap::yakinsama_uyarisi(0.5, 0.5, -0.05, 2.0, 1.0));
  // With weld seams the key is not that of a mesh refined at the hot spot alone.
  EXPECT_EQ(hesap::yakinsama_anahtari(std::nullopt, Nokta3(200, 21.5, 18), 2.5, true, true),
            "[200.0, 21.5, 18.0]|2.5|kmq-incelt-1|True|bolge-1|dikis-ucu");
}

TEST(KaynakYakinsama, InceAgaUlasilmadiysaKararYok) {
  // (h0, target h1, local edge reached where the refined mesh compares): half the step from h0
  // towards h1 must be made.
  struct Durum {
    double h0, h1, ds1;
    bool karar;
  };
  const Durum durumlar[] = {
      {4.0, 2.0, 2.0, true},      // the target
      {4.0, 2.0, 2.6, true},      // a mesher a little above the target
      {4.0, 2.0, 3.0, true},      // half the step
      {4.0, 2.0, 3.01, false},    // less than half
      {4.0, 2.0, 4.4, false},     // coarser than the first mesh
      {0.04, 0.05, 0.04, false},  // the floor kenar0 / 64 is no finer than h0
      {4.0, 2.0, std::nan(""), false},
  };
  for (const Durum& d : durumlar) {
    const std::optional<std::string> e = hesap::yakinsama_engeli(d.h0, d.h1, d.ds1);
    EXPECT_EQ(!e.has_value(), d.karar) << d.h0 << " " << d.h1 << " " << d.ds1;
  }
  EXPECT_EQ(hesap::yakinsama_engeli(4.84, 2.42, 4.0),
            "Yakınsama denetimi yapılamadı: ağ sıcak noktada inceltilemedi (yerel kenar 4,84 → 4,00 mm, hedef 2,42 "
            "mm); karar ilk ağla verildi — ağ kenarını küçültüp yeniden hesaplayın.");
}

// Plate 100 x 60 x 10 with a hole d 6 in the middle: clamped at x = 0 (face 1), pulled at x = 100
// (face 6) with 18 kN, so the gross stress is 30 MPa.
hesap::Girdi delikli_levha() {
  hesap::Girdi g{.dosya = fikstur("levha_delikli.step"),
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({1})},
                 .yukler = {sinir::Kuvvet({6}, {18000, 0, 0})}};
  g.kenar = 5;
  g.frekans_adedi = 0;
  auto ay = std::make_shared<yorulma::Ayar>();  // R -1, the convergence check on
  g.yorulma = ay;
  return g;
}

std::vector<fs::path> yakinsama_klasorleri(const fs::path& kok) {
  std::vector<fs::path> v;
  for (const auto& e : fs::directory_iterator(kok))
    if (e.path().filename().string().rfind("kmq_yakinsama_", 0) == 0) v.push_back(e.path());
  return v;
}

TEST(KaynakYakinsama, DelikliLevhaOnbellekle) {
  GeciciKlasor k("kmq_yakinsama_onbellek");
  hesap::Girdi g = delikli_levha();
  g.ag_dosyasi = (k.yol / "levha.npz").string();
  std::vector<std::string> ilk;
  const hesap::Sonuc r = hesap::hesapla(g, [&](const std::string& m) { ilk.push_back(m); });
  ASSERT_TRUE(r.yorulma && r.yorulma->yakinsama) << testing::PrintToString(r.uyarilar);
  const json::Nesne& y = *r.yorulma->yakinsama;
  const double h0 = y.bul("h0")->sayi();
  EXPECT_EQ(ilk.back(), "Yakınsama denetimi: sıcak noktada ağ inceltilip (yerel kenar " + metin::sayi(h0) + " → " +
                            metin::sayi(hesap::yakinsama_hedefi(h0, r.ag.kenar)) + " mm) yeniden çözülüyor…");
  std::vector<std::string> anahtarlar;
  for (const auto& [a, d] : y) anahtarlar.push_back(a);
  EXPECT_EQ(anahtarlar, (std::vector<std::string>{"yer", "h0", "h1", "a0", "a1", "s0", "s1", "fark", "eleman0",
                                                  "eleman1", "sure_s"}));
  // Hole edge: 3.02 times the gross stress in plane stress; inside a plate this thick (t / d = 1.7)
  // the peak lies a few per cent higher, so 8 % is allowed.
  EXPECT_NEAR(y.bul("s1")->sayi(), 3.02 * 30.0, 0.08 * 3.02 * 30.0);
  EXPECT_GT(y.bul("eleman1")->tam(), y.bul("eleman0")->tam());
  EXPECT_LT(y.bul("h1")->sayi(), y.bul("h0")->sayi());
  EXPECT_EQ(y.bul("eleman0")->tam(), r.ag.tet10.rows());
  for (const std::string& u : r.uyarilar) EXPECT_EQ(u.find("Yakınsama"), std::string::npos) << u;
  // The refined mesh lies beside the cache file under the key's digest.
  const json::Dizi& p = y.bul("yer")->dizi();
  const double h1 = hesap::yakinsama_hedefi(y.bul("h0")->sayi(), r.ag.kenar);
  const fs::path ince =
      k.yol /
      ("levha_yakinsama_" +
       saglama::sha1(hesap::yakinsama_anahtari(std::nullopt, Nokta3(p[0].sayi(), p[1].sayi(), p[2].sayi()), h1, true))
           .substr(0, 12) +
       ".npz");
  ASSERT_TRUE(fs::is_regular_file(ince));
  const auto zaman = fs::last_write_time(ince);

  // Again: no meshing, the same record but the time.
  std::vector<std::string> ilerleme;
  const hesap::Sonuc r2 = hesap::hesapla(g, [&](const std::string& m) { ilerleme.push_back(m); });
  EXPECT_EQ(std::find(ilerleme.begin(), ilerleme.end(), "Ağ kuruluyor…"), ilerleme.end());
  EXPECT_EQ(fs::last_write_time(ince), zaman);
  // (the same mesh solved again: equal up to the solver's rounding)
  const json::Nesne& y2 = *r2.yorulma->yakinsama;
  ASSERT_EQ(y2.size(), y.size());
  for (const auto& [a, d] : y) {
    const json::Deger* e = y2.bul(a);
    ASSERT_TRUE(e) << a;
    if (a == "sure_s") continue;
    if (d.tam_mi())
      EXPECT_EQ(e->tam(), d.tam()) << a;
    else if (d.dizi_mi())
      for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(e->dizi()[i].sayi(), d.dizi()[i].sayi(), 1e-9) << a;
    else
      EXPECT_NEAR(e->sayi(), d.sayi(), 1e-9 * std::max(1.0, std::abs(d.sayi()))) << a;
  }
  EXPECT_NEAR(r2.yorulma->karar(), r.yorulma->karar(), 1e-9);
}

TEST(KaynakYakinsama, MontajdaYalnizSicakNoktaninKatisi) {
  // Two bonded boxes 100 x 20 x 20 as a cantilever: clamped at x = 0 (face 1), loaded at x = 200 (face 8).
  GeciciKlasor k("kmq_yakinsama_montaj");
  hesap::Girdi g{.dosya = fikstur("montaj_kiris.step"),
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({1})},
                 .yukler = {sinir::Kuvvet({8}, {0, 0, -1500})}};
  g.kati_no = 0;
  g.kenar = 5;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "kiris.npz").string();
  g.yorulma = std::make_shared<yorulma::Ayar>();
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.yorulma && r.yorulma->yakinsama);
  const json::Nesne& y = *r.yorulma->yakinsama;
  ASSERT_TRUE(y.bul("kati"));
  const int64_t kati = y.bul("kati")->tam();
  ASSERT_TRUE(kati == 1 || kati == 2);
  const yorulma::Nokta& b = r.yorulma->en_buyuk_disi ? *r.yorulma->en_buyuk_disi : *r.yorulma->en_buyuk;
  EXPECT_EQ(kati, b.kati);
  EXPECT_EQ(y.bul("eleman0")->tam(), r.montaj->aglar[static_cast<size_t>(kati - 1)].tet10.rows());
  EXPECT_GT(y.bul("eleman1")->tam(), y.bul("eleman0")->tam());
  std::vector<std::string> anahtarlar;
  for (const auto& [a, d] : y) anahtarlar.push_back(a);
  EXPECT_EQ(anahtarlar[10], "sure_s");
  EXPECT_EQ(anahtarlar[11], "kati");
  // The archive of all solid meshes with only that solid remeshed, beside the cache.
  const double h1 = hesap::yakinsama_hedefi(b.ds, r.montaj->aglar[static_cast<size_t>(kati - 1)].kenar);
  const std::string ad = saglama::sha1(hesap::yakinsama_anahtari(kati, b.yer, h1, true)).substr(0, 12);
  EXPECT_TRUE(fs::is_regular_file(k.yol / ("kiris_yakinsama_" + ad + ".npz")));
}

// Mean corner-edge length of each element, and per node the mean of its elements' values (the
// local edge of the fatigue points).
Vektor eleman_kenari(const ag::Ag& a) {
  static constexpr int CIFT[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  Vektor k(a.tet10.rows());
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e) {
    double t = 0.0;
    for (const auto& c : CIFT) t += (a.dugum.row(a.tet10(e, c[0])) - a.dugum.row(a.tet10(e, c[1]))).norm();
    k[e] = t / 6.0;
  }
  return k;
}

Vektor dugum_kenari(const ag::Ag& a) {
  const Vektor ke = eleman_kenari(a);
  Vektor top = Vektor::Zero(a.dugum.rows()), say = Vektor::Zero(a.dugum.rows());
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e)
    for (int c = 0; c < 4; ++c) {
      top[a.tet10(e, c)] += ke[e];
      say[a.tet10(e, c)] += 1.0;
    }
  return top.array() / say.array().max(1.0);
}

// Mean element edge per cube of side s (by element centre).
std::map<std::array<int64_t, 3>, std::pair<double, int>> kup_kenarlari(const ag::Ag& a, double s) {
  const Vektor ke = eleman_kenari(a);
  std::map<std::array<int64_t, 3>, std::pair<double, int>> m;
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e) {
    Nokta3 c = Nokta3::Zero();
    for (int j = 0; j < 4; ++j) c += a.dugum.row(a.tet10(e, j)).transpose() / 4.0;
    std::array<int64_t, 3> i;
    for (int d = 0; d < 3; ++d) i[d] = static_cast<int64_t>(std::floor(c[d] / s));
    auto& [t, n] = m[i];
    t += ke[e];
    ++n;
  }
  for (auto& [i, v] : m) v.first /= v.second;
  return m;
}

// The corner node (one with a local edge) nearest to p.
Eigen::Index en_yakin(const ag::Ag& a, const Vektor& kenar, const Nokta3& p) {
  Eigen::Index en = -1;
  for (Eigen::Index i = 0; i < a.dugum.rows(); ++i)
    if (kenar[i] > 0.0 &&
        (en < 0 || (a.dugum.row(i).transpose() - p).norm() < (a.dugum.row(en).transpose() - p).norm()))
      en = i;
  return en;
}

TEST(KaynakYakinsama, KaynakliTBirlesimdeInceAgHicbirYerdeKabaDegil) {
  // T-joint with its left fillet weld as a seam: plate ends clamped (faces 7, 10), the upright's
  // top (face 6) pushed sideways, so the hot spot is at the weld's upper corner on the upright.
  GeciciKlasor k("kmq_yakinsama_kaynak");
  hesap::Girdi g{.dosya = fikstur("t_birlesim.step"),
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({7, 10})},
                 .yukler = {sinir::Kuvvet({6}, {2000, 0, 0})}};
  g.kenar = 10;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "t.npz").string();
  auto ay = std::make_shared<yorulma::Ayar>();
  ay->R = 0.0;
  ay->N = 2e6;
  ay->dikisler = std::vector<kaynak::Dikis>{kaynak::Dikis{.dikis_yuz = 1, .levha_yuz = 3}};
  g.yorulma = ay;
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.yorulma && r.yorulma->yakinsama) << testing::PrintToString(r.uyarilar);
  const json::Nesne& y = *r.yorulma->yakinsama;
  std::vector<fs::path> ince;
  for (const auto& e : fs::directory_iterator(k.yol))
    if (e.path().filename().string().starts_with("t_yakinsama_")) ince.push_back(e.path());
  ASSERT_EQ(ince.size(), 1u);
  const ag::Ag a0 = r.ag, a1 = ag::Ag::yukle(ince[0]);
  EXPECT_EQ(y.bul("eleman1")->tam(), a1.tet10.rows());

  // Finer at the hot spot, on the mesh itself.
  const json::Dizi& yer = y.bul("yer")->dizi();
  const Nokta3 p(yer[0].sayi(), yer[1].sayi(), yer[2].sayi());
  const Vektor d0 = dugum_kenari(a0), d1 = dugum_kenari(a1);
  const double h0 = y.bul("h0")->sayi();
  EXPECT_NEAR(d0[en_yakin(a0, d0, p)], h0, 1e-9 * h0);
  EXPECT_LE(d1[en_yakin(a1, d1, p)], 0.75 * h0);  // half the step towards h0 / 2 at least
  // The reported edge is that of a refined node near the hot spot.
  const double h1 = y.bul("h1")->sayi();
  EXPECT_LT(h1, h0);
  bool bulundu = false;
  for (Eigen::Index i = 0; i < a1.dugum.rows(); ++i)
    if ((a1.dugum.row(i).transpose() - p).norm() <= 2.0 * h0 + 1e-9 && std::abs(d1[i] - h1) <= 1e-9 * h1)
      bulundu = true;
  EXPECT_TRUE(bulundu) << h1;

  // Nowhere coarser: the mean element edge per cube of twice the nominal edge, the weld toe's strip
  // included (the mesher's scatter between two meshes of one target is a few per cent).
  const double s = 2.0 * *g.kenar;
  const auto k0 = kup_kenarlari(a0, s), k1 = kup_kenarlari(a1, s);
  double en_kotu = 0.0;
  for (const auto& [i, v0] : k0) {
    auto it = k1.find(i);
    if (it == k1.end() || v0.second < 8 || it->second.second < 8) continue;
    en_kotu = std::max(en_kotu, it->second.first / v0.first);
  }
  EXPECT_LE(en_kotu, 1.15);  // (3.2 to 3.8 with the toe sources dropped)
  EXPECT_GT(a1.tet10.rows(), a0.tet10.rows());
}

TEST(KaynakYakinsama, OnbelleksizGeciciKlasorSilinir) {
  GeciciKlasor k("kmq_yakinsama_gecici");
  const char* eski = std::getenv("TMPDIR");
  const std::string eski_deger = eski ? eski : "";
  ::setenv("TMPDIR", k.yol.c_str(), 1);
  hesap::Girdi g = delikli_levha();
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  EXPECT_TRUE(r.yorulma && r.yorulma->yakinsama);
  EXPECT_TRUE(yakinsama_klasorleri(k.yol).empty());
  // A re-run that fails (the STEP file is gone by then) leaves no folder either.
  const fs::path kopya = k.yol / "levha.step";
  fs::copy_file(g.dosya, kopya);
  g.dosya = kopya.string();
  auto ay = std::make_shared<yorulma::Ayar>();
  ay->yakinsama = false;
  g.yorulma = ay;
  hesap::Sonuc r2 = hesap::hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r2.yorulma && (r2.yorulma->en_buyuk_disi || r2.yorulma->en_buyuk));
  fs::remove(kopya);
  EXPECT_ANY_THROW(hesap::yakinsama_denetle(r2, [](const std::string&) {}));
  EXPECT_TRUE(yakinsama_klasorleri(k.yol).empty());
  if (eski)
    ::setenv("TMPDIR", eski_deger.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
