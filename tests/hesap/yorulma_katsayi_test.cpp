// Fatigue tables and formulas: material groups, factors, load collective with damage sum, number
// texts and the settings and result records, against closed forms and hand calculations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kmq/hesap/yorulma.h"
#include "kmq/hesap/yorulma_ic.h"

using namespace kmq;
using namespace kmq::yorulma;

namespace {

// Checks the fatigue tables and formulas by calling them directly, without a solver run. The tests
// go from choosing a material group, through the factors for steel and the usage and damage of a
// load collective, to the number texts and the records for settings and results. Most of them loop
// over a table of cases. NaN as an expected number has two meanings: in the collective table that
// value is not checked, while in the last test the result itself must be NaN.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
// Dereferenced during static initialisation, before the first test runs, so the lookup must
// already find "celik" at that point.
const Grup& CELIK = *grup_kaydi("celik");

TEST(YorulmaGrup, MalzemeAdiVeDayanimdanGrup) {
  struct Durum {
    std::string ad;
    double Rm;
    std::optional<std::string> grup;
    std::string neden_sonu;  // appended to the name as passed
  };
  const std::string CIVATA =
      ": cıvata sınıfı — cıvata bağlantısının yorulması kendi kuralıyla (VDI 2230) yapılır, bu "
      "hesabın kapsamında değil";
  const std::string DOKME =
      ": dökme demir / alüminyum — katsayıları FKM 7. baskı kitabından işlenecek (şimdilik yalnız çelik)";
  const std::string DIGER = ": bu malzemede yorulma hesabı yapılamaz (yöntem çelik, dökme demir ve alüminyum içindir)";
  // Both numbers read 1.400 because the strength is rounded for display: 1400.4 is refused by its
  // full value but printed as 1.400.
  const std::string SINIR = ": çekme dayanımı 1.400 MPa, yöntemin sınırı (1.400 MPa) üstünde";
  // The strength limit is inclusive: 1400.0 passes and 1400.4 does not. Bolt classes are
  // recognised before that limit is applied, so 10.9 with 2000 MPa gets the bolt reason. Outer
  // spaces do not hide a bolt class, but case matters: A4-70 is a bolt, a4 is not. A material
  // number needs exactly four digits after the point, so 1.050 and 1.05031 are both refused.
  const std::vector<Durum> durumlar{
      {"1.0503+QT", 650, "celik", ""},
      {"1.4301+AT", 600, "paslanmaz", ""},
      {"1.7131+QT", 600, "sementasyon", ""},
      {"1.0401+N", 500, "sementasyon", ""},
      {"1.0503 +QT", 650, "celik", ""},
      {"1.0038+AR", 1400.0, "celik", ""},
      {"1.0038+AR", 1400.4, std::nullopt, SINIR},
      {"1.4301+AT", 1500, std::nullopt, ": çekme dayanımı 1.500 MPa, yöntemin sınırı (1.400 MPa) üstünde"},
      {"8.8", 800, std::nullopt, CIVATA},
      {"10.9", 2000, std::nullopt, CIVATA},
      {"A2", 500, std::nullopt, CIVATA},
      {"A4-70", 700, std::nullopt, CIVATA},
      {" 8.8 ", 800, std::nullopt, CIVATA},
      {"a4", 700, std::nullopt, DIGER},
      {"A6", 700, std::nullopt, DIGER},
      {"3.4365-T6", 500, std::nullopt, DOKME},
      {"0.6025", 250, std::nullopt, DOKME},
      {"EN AC-46200-F", 200, std::nullopt, DOKME},
      {"EN-GJS-400-15", 400, std::nullopt, DOKME},
      {" EN AW-6082", 300, std::nullopt, DIGER},
      {"2.0265-O", 300, std::nullopt, DIGER},
      {"PA6", 80, std::nullopt, DIGER},
      {"Silikon", 5, std::nullopt, DIGER},
      {"1.0503 (C45)", 650, std::nullopt, DIGER},
      {"1.05031", 650, std::nullopt, DIGER},
      {"1.050", 650, std::nullopt, DIGER},
      {"1.٠٥٠٣", 650, std::nullopt, DIGER},  // Arabic-Indic digits are no material number
  };
  for (const Durum& d : durumlar) {
    const GrupSecimi s = grup_bul(d.ad, d.Rm);
    EXPECT_EQ(s.grup, d.grup) << d.ad;
    // A group and a refusal reason exclude each other; the caller gets one or the other.
    if (d.grup) {
      EXPECT_FALSE(s.neden) << d.ad;
    } else {
      ASSERT_TRUE(s.neden) << d.ad;
      // The reason quotes the name untrimmed, so " 8.8 " keeps its spaces in the text.
      EXPECT_EQ(*s.neden, d.ad + d.neden_sonu);
    }
  }
}

TEST(YorulmaKatsayi, DestekSayisiPuruzlulukOrtalamaOmur) {
  // n_sigma at Rm 600 in every branch; the branches join at G = 0.1 and G = 1.
  const std::vector<std::pair<double, double>> destek{{0.05, 1.02997},  {0.1, 1.05995}, {0.5, 1.13405},
                                                      {1.0, 1.18957},   {2.0, 1.22544}, {100.0, 1.59948},
                                                      {200.0, 1.59948}, {1e9, 1.59948}};
  // The excess over 1 grows linearly up to G = 0.1, with the square root up to 1 and with the
  // fourth root up to 100. From 0.18957 at G = 1, G = 2 gives 2^(1/4) * 0.18957 = 0.22544. Beyond
  // 100 the value stays at 1.59948.
  for (const auto& [G, n] : destek) EXPECT_NEAR(destek_sayisi(G, 600, CELIK), n, 5e-6) << G;
  EXPECT_EQ(destek_sayisi(0.0, 600, CELIK), 1.0);
  // A stress that rises below the surface gives no support, and the factor must not drop under 1.
  EXPECT_EQ(destek_sayisi(-3.0, 600, CELIK), 1.0);
  EXPECT_NEAR(destek_sayisi(0.1 - 1e-12, 600, CELIK), destek_sayisi(0.1 + 1e-12, 600, CELIK), 1e-9);
  EXPECT_NEAR(destek_sayisi(1.0 - 1e-12, 600, CELIK), destek_sayisi(1.0 + 1e-12, 600, CELIK), 1e-9);

  // By hand: 1 - 0.22 * lg(25) * lg(2 * 600 / 400) = 1 - 0.22 * 1.39794 * 0.47712 = 0.85326.
  EXPECT_NEAR(puruzluluk(25, 600, CELIK), 0.85326, 5e-6);
  EXPECT_EQ(puruzluluk(1.0, 600, CELIK), 1.0);
  // lg(0.5) is negative and would push the factor above 1, so surfaces smoother than Rz 1 are held
  // at 1.
  EXPECT_EQ(puruzluluk(0.5, 600, CELIK), 1.0);
  EXPECT_DOUBLE_EQ(puruzluluk(63, 200, CELIK), 1.0);  // Rm = RmN / 2

  const double M = 0.11;
  struct Ort {
    double sa, sm, K;
  };
  // The ratio sm / sa picks the region. At or below -1 the factor stays at 1 / (1 - M), between -1
  // and 1 it is 1 / (1 + M sm / sa), then it falls more slowly up to 3 and is constant after that.
  // Zero amplitude gives 1 instead of a division by zero.
  const std::vector<Ort> ortalama{{0.0, 50.0, 1.0},
                                  {100, 0, 1.0},
                                  {100, -100, 1 / (1 - M)},
                                  {100, -300, 1 / (1 - M)},
                                  {100, 100, 0.90090},
                                  {100, 300, 0.84138},
                                  {100, 500, 0.84138},
                                  {100, -50, 1 / (1 - 0.055)},
                                  // region III between R = 0 and 0.5: sm = 2 sa gives R = 1/3
                                  {100, 200, (3 + M) / ((1 + M) * (3 + 2 * M))}};
  for (const Ort& o : ortalama) EXPECT_NEAR(ortalama_katsayisi(o.sa, o.sm, M), o.K, 5e-6) << o.sa << " " << o.sm;
  // sm = 3 sa is R = (300 - 100) / (300 + 100) = 0.5, where the last sloping region meets the
  // constant one.
  EXPECT_NEAR(ortalama_katsayisi(100, 300 - 1e-9, M), ortalama_katsayisi(100, 300 + 1e-9, M), 1e-9);

  // No cycle count means unlimited life, which gets the same factor as any count from the knee at
  // 1e6 upwards.
  EXPECT_EQ(omur_katsayisi(std::nullopt), 1.0);
  EXPECT_EQ(omur_katsayisi(1e6), 1.0);
  EXPECT_EQ(omur_katsayisi(2e6), 1.0);
  // Below the knee the factor is (1e6 / N)^(1/5), here 100^0.2 = 2.51189.
  EXPECT_NEAR(omur_katsayisi(1e4), 2.51189, 5e-6);
  EXPECT_NEAR(omur_katsayisi(1e5), 1.58489, 5e-6);
}

TEST(YorulmaKollektif, KullanimVeHasarToplami) {
  // Each block is a relative amplitude and a cycle count. With knee 1e6 and slope 5 the basic rule
  // gives D = 0.1 + 0.5^5 * 10 = 0.4125 at x = 1. Haibach uses exponent 2k - 1 = 9 for the block
  // below the limit: 0.1 + 0.5^9 * 10 = 0.11953.
  const std::vector<Blok> iki{{1.0, 1e5}, {0.5, 1e7}};
  struct Durum {
    double x;
    std::vector<Blok> bloklar;
    std::string miner;
    // The first three are inputs (allowed damage sum, cycles at the knee, slope); a and D are the
    // expected usage and damage.
    double D_izin, Nd, k, a, D;
  };
  // Under the basic rule a = x (D1 / D_izin)^(1/k), with D1 the damage at x = 1. In the rows with
  // 0.9, D1 = 0.01 + 0.5^3 = 0.135, so a = 0.9 * 0.27^(1/3) = 0.58170. At x = 2 the half-height
  // block just reaches the limit, so both rules give 32 * 0.4125 = 13.2.
  const std::vector<Durum> durumlar{
      {1.0, iki, "temel", 1.0, 1e6, 5.0, 0.83769, 0.4125},
      {1.0, iki, "haibach", 1.0, 1e6, 5.0, 0.70790, 0.11953},
      {0.5, iki, "temel", 1.0, 1e6, 5.0, 0.41885, 0.4125 / 32},
      {2.0, iki, "temel", 1.0, 1e6, 5.0, 2 * std::pow(0.4125, 0.2), 13.2},
      {2.0, iki, "haibach", 1.0, 1e6, 5.0, NaN, 13.2},
      {0.9, iki, "temel", 0.5, 1e7, 3.0, 0.58170, NaN},
      {0.9, iki, "haibach", 0.5, 1e7, 3.0, 0.52782, NaN},
      // one block (1, n), n <= N_D: the constant-amplitude usage over the life factor
      {1.0, {{1.0, 2e5}}, "temel", 1.0, 1e6, 5.0, 0.72478, 0.2},
      {1.0, {{1.0, 2e5}}, "haibach", 1.0, 1e6, 5.0, 0.72478, 0.2},
      // one block at the knee: a = x; D = x^k above, x^(2k-1) below the limit under Haibach
      {0.5, {{1.0, 1e6}}, "temel", 1.0, 1e6, 5.0, 0.5, 0.03125},
      {0.5, {{1.0, 1e6}}, "haibach", 1.0, 1e6, 5.0, 0.5, 0.001953125},
      {1.3, {{1.0, 1e6}}, "haibach", 1.0, 1e6, 5.0, 1.3, std::pow(1.3, 5)},
      // blocks all below the limit still add damage
      {0.5, {{0.5, 1e6}}, "haibach", 1.0, 1e6, 5.0, 0.25, std::pow(0.25, 9)},
  };
  for (const Durum& d : durumlar) {
    const KollektifSonucu s = kollektif_kullanimi(Vektor::Constant(1, d.x), d.bloklar, d.miner, d.D_izin, d.Nd, d.k);
    if (!std::isnan(d.a)) {
      EXPECT_NEAR(s.a[0], d.a, 5e-6) << d.x << " " << d.miner;
    }
    if (!std::isnan(d.D)) {
      // The tolerance is absolute up to D = 1 and relative above it, since D grows with the fifth
      // power of x.
      EXPECT_NEAR(s.D[0], d.D, 5e-6 * std::max(1.0, d.D)) << d.x << " " << d.miner;
    }
  }
  // At the usage found the damage sum equals the allowed one (Haibach's bisection).
  const KollektifSonucu h = kollektif_kullanimi(Vektor::Constant(1, 1.0), iki, "haibach", 0.7);
  // Dividing the load by its usage must bring it exactly to the permitted damage, so this call
  // returns the 0.7 that was allowed above.
  const KollektifSonucu h1 = kollektif_kullanimi(Vektor::Constant(1, 1.0 / h.a[0]), iki, "haibach");
  EXPECT_NEAR(h1.D[0], 0.7, 1e-12);

  // Zero or NaN x: no usage; D 0 resp. NaN. Nodes are independent.
  Vektor x(4);
  x << 0.0, NaN, 1.0, -2.0;
  const KollektifSonucu s = kollektif_kullanimi(x, iki, "haibach");
  EXPECT_EQ(s.a[0], 0.0);
  // A NaN node gets usage 0, but its damage stays NaN, so it can still be told apart from an
  // unloaded node.
  EXPECT_EQ(s.a[1], 0.0);
  EXPECT_NEAR(s.a[2], 0.70790, 5e-6);
  EXPECT_EQ(s.a[3], 0.0);
  EXPECT_EQ(s.D[0], 0.0);
  EXPECT_TRUE(std::isnan(s.D[1]));
}

TEST(YorulmaMetin, KollektifOndalikBinlik) {
  EXPECT_EQ(kollektif_metni({{1, 2}, {0.5, 1e6}}), "1 × 2; 0,5 × 1.000.000");
  EXPECT_EQ(kollektif_metni({}), "");
  // At most four decimals, with trailing zeros dropped. Rounding follows the stored binary value:
  // 0.00015 lies just below the half and goes down, 0.00025 just above it and goes up.
  const std::vector<std::pair<double, std::string>> ondalik{
      {0.5, "0,5"},         {1, "1"},       {10, "10"},          {1234.5, "1234,5"},
      {0.123456, "0,1235"}, {0.00004, "0"}, {0.00015, "0,0001"}, {0.00025, "0,0003"},
      {-2.25, "-2,25"}};
  for (const auto& [x, t] : ondalik) EXPECT_EQ(ondalik_metni(x), t) << x;
  // Exact halves go to the even neighbour: 2500.5 gives 2.500, while 999.5 gives 1.000 and so
  // gains a separator by rounding.
  const std::vector<std::pair<double, std::string>> binlik{{1e6, "1.000.000"}, {2500.5, "2.500"}, {999.5, "1.000"},
                                                           {0.5, "0"},         {1.5, "2"},        {9999, "9.999"},
                                                           {-1234, "-1.234"},  {123, "123"},      {1400.4, "1.400"}};
  for (const auto& [x, t] : binlik) EXPECT_EQ(binlik_metni(x), t) << x;
}

TEST(YorulmaKayit, AyarEmniyetVeToplamCevrim) {
  const Ayar bos;
  EXPECT_EQ(bos.j(), 1.5);
  EXPECT_FALSE(bos.toplam_cevrim());
  struct Durum {
    std::string hasar;
    bool muayene;
    double j;
  };
  for (const Durum& d : std::vector<Durum>{{"yuksek", true, 1.35},
                                           {"orta", false, 1.4},
                                           {"orta", true, 1.25},
                                           {"dusuk", false, 1.3},
                                           {"dusuk", true, 1.2}}) {
    Ayar a;
    a.hasar = d.hasar;
    a.muayene = d.muayene;
    EXPECT_EQ(a.j(), d.j) << d.hasar;
  }
  Ayar a;
  // Keys are spelt without Turkish letters. The assignment itself succeeds; the unknown key is
  // only reported when j() looks it up.
  a.hasar = "yüksek";
  EXPECT_THROW(a.j(), AnahtarHatasi);

  Ayar k;
  k.N = 5e6;
  k.kollektif = std::vector<Blok>{{1, 2}, {0.5, 100}};
  // A filled collective takes precedence over N, and its cycles are added without weighting by
  // amplitude: 2 + 100.
  EXPECT_EQ(k.toplam_cevrim(), 102.0);
  k.kollektif = std::vector<Blok>{};
  // An empty collective counts as none, so N applies again.
  EXPECT_EQ(k.toplam_cevrim(), 5e6);
}

TEST(YorulmaKayit, KararYakinsamaIleBuyukDeger) {
  Nokta p;
  p.a = 0.8;
  Nokta q;
  q.a = 1.3;
  struct Durum {
    std::optional<double> disi, genel;
    std::optional<json::Nesne> yak;
    double karar;
  };
  // The value outside the support decides even when the overall one is larger (0.8 against 1.3);
  // the overall one is only the fallback. A convergence value a1 can raise the decision but not
  // lower it, and without a point it does not count.
  const std::vector<Durum> durumlar{
      {0.8, std::nullopt, std::nullopt, 0.8},
      {0.8, 1.3, json::Nesne{}, 0.8},
      {0.8, std::nullopt, json::Nesne{{"a0", 0.8}}, 0.8},
      {0.8, std::nullopt, json::Nesne{{"a1", 0.9}}, 0.9},
      {0.8, std::nullopt, json::Nesne{{"a1", 0.7}}, 0.8},
      {std::nullopt, 1.3, std::nullopt, 1.3},
      {std::nullopt, std::nullopt, json::Nesne{{"a1", 0.9}}, NaN},
  };
  for (const Durum& d : durumlar) {
    Sonuc y;
    if (d.disi) y.en_buyuk_disi = Nokta{.a = *d.disi};
    if (d.genel) y.en_buyuk = Nokta{.a = *d.genel};
    y.yakinsama = d.yak;
    // NaN compares unequal to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(d.karar))
      EXPECT_TRUE(std::isnan(y.karar()));
    else
      EXPECT_EQ(y.karar(), d.karar);
  }
  // A hand-made result has no evidence builder.
  EXPECT_THROW(Sonuc().nokta(3), std::logic_error);
  (void)INF;
}

}  // namespace
