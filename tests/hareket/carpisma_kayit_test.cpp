// Collision records: number text, runs of steps, the description line and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kmq/hareket/carpisma_kayit.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"

using namespace kmq::carpisma;
using kmq::hareket::virgullu_sayi;

namespace {

// Step i lies at i hundredths of a second, so step 4 gives the "0,04 sn" in the expected lines; n
// also sets the last readable step, n - 1.
Eigen::VectorXd adimlar_001(int n) {
  Eigen::VectorXd z(n);
  for (int i = 0; i < n; ++i) z(i) = 0.01 * i;
  return z;
}

}  // namespace

TEST(CarpismaKayit, SayiTablosu) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    const char* metin;
  } durumlar[] = {{0.0, "0"},
                  {0.03, "0,03"},
                  {0.1, "0,1"},
                  {1.0, "1"},
                  {12.5, "12,5"},
                  {392.6990816987241, "393"},
                  {999.7, "1e+03"},
                  {1234.5, "1,23e+03"},
                  {99999.5, "1e+05"},
                  {100000.0, "100000"},
                  {123456.7, "123457"},
                  {0.0001234, "0,000123"},
                  {0.00001234, "1,23e-05"},
                  {-1.5, "-1,5"},
                  {inf, "inf"},
                  {-inf, "-inf"},
                  {std::nan(""), "nan"},
                  {2.5e5 + 0.5, "250000"}};
  // Below 1e5 three significant digits remain, so 999.7 rounds up to 1e+03 and 99999.5 to 1e+05.
  // From 1e5 on, whole numbers are written out: 123456.7 gives 123457.
  for (const auto& d : durumlar) EXPECT_EQ(virgullu_sayi(d.x), d.metin) << d.x;
  // The second argument sets the significant digits: with five, 1234.5 fits without an exponent.
  EXPECT_EQ(virgullu_sayi(1234.5, 5), "1234,5");
}

TEST(CarpismaKayit, Araliklar) {
  using A = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(adim_araliklari({3, 4, 5, 9, 10}), (A{{3, 5}, {9, 10}}));
  // No steps give an empty list, not one empty run.
  EXPECT_EQ(adim_araliklari({}), A{});
  EXPECT_EQ(adim_araliklari({7}), (A{{7, 7}}));
  // A gap of one step is enough to split, so three separate steps give three runs whose ends
  // coincide.
  EXPECT_EQ(adim_araliklari({1, 3, 5}), (A{{1, 1}, {3, 3}, {5, 5}}));
  // A run goes on only while the next step is exactly one higher. The repeated 3 therefore closes
  // {2, 3} and opens {3, 4}.
  EXPECT_EQ(adim_araliklari({2, 3, 3, 4}), (A{{2, 3}, {3, 4}}));
}

TEST(CarpismaKayit, AciklamaSatiri) {
  // Five steps in two runs: the text counts steps, not runs, and the last field, 4, picks the time
  // of the largest volume.
  const Carpisma c{2, 5, {3, 4, 5, 9, 10}, 392.6990816987241, 4};
  EXPECT_EQ(satir(c, adimlar_001(11)),
            "ÇARPIŞMA: katı 2 ile katı 5 iç içe giriyor — 0,03 – 0,05 sn, 0,09 – 0,1 sn (5 adım); "
            "en büyük iç içe hacim 393 mm³ (t = 0,04 sn).");
  // One step: a single time without a dash; step 0 is read at zaman[0].
  EXPECT_EQ(satir(Carpisma{1, 3, {4}, 0.5, 4}, adimlar_001(5)),
            "ÇARPIŞMA: katı 1 ile katı 3 iç içe giriyor — 0,04 sn (1 adım); en büyük iç içe hacim 0,5 mm³ "
            "(t = 0,04 sn).");
  EXPECT_EQ(satir(Carpisma{1, 3, {0, 1}, 1500.0, 0}, adimlar_001(2)),
            "ÇARPIŞMA: katı 1 ile katı 3 iç içe giriyor — 0 – 0,01 sn (2 adım); en büyük iç içe hacim "
            "1,5e+03 mm³ (t = 0 sn).");
  // A step outside the time array.
  EXPECT_THROW(satir(Carpisma{1, 3, {4, 5}, 1.0, 4}, adimlar_001(5)), std::out_of_range);
  // Here the listed step fits, but the step of the largest volume is 5 while the array ends at 4;
  // that index is checked too.
  EXPECT_THROW(satir(Carpisma{1, 3, {4}, 1.0, 5}, adimlar_001(5)), std::out_of_range);
}

TEST(CarpismaKayit, SaklamaBicimi) {
  const Carpisma c{1, 2, {6, 7, 8}, 6000.0, 8};
  const kmq::json::Nesne d = c.sozluk();
  // The text is compared exactly, so key order and the ".0" that marks the volume as a float are
  // both part of the stored form.
  EXPECT_EQ(kmq::json::yaz(d),
            "{\"kati_a\": 1, \"kati_b\": 2, \"adimlar\": [6, 7, 8], \"hacim\": 6000.0, \"adim_en_buyuk\": 8}");
  EXPECT_EQ(Carpisma::nesne(d), c);
  // Passing through text as well shows that writing and reading lose no field.
  EXPECT_EQ(Carpisma::nesne(kmq::json::oku(kmq::json::yaz(d)).nesne()), c);

  // Numbers are converted (a float step is cut as int() does, an integer volume becomes a float);
  // other keys are ignored.
  const auto okunan = Carpisma::nesne(
      kmq::json::oku("{\"ek\": \"x\", \"kati_a\": 3.0, \"kati_b\": 9, \"adimlar\": [1, 2.7], \"hacim\": 5, "
                     "\"adim_en_buyuk\": 1}")
          .nesne());
  EXPECT_EQ(okunan, (Carpisma{3, 9, {1, 2}, 5.0, 1}));

  // Each pass rebuilds the object without one key, so none of the five may fall back to a default.
  for (const char* eksik : {"kati_a", "kati_b", "adimlar", "hacim", "adim_en_buyuk"}) {
    kmq::json::Nesne e;
    for (const auto& [k, v] : d)
      if (k != eksik) e.koy(k, v);
    EXPECT_THROW(Carpisma::nesne(e), kmq::AnahtarHatasi) << eksik;
  }
  kmq::json::Nesne yanlis = d;
  // All five keys are present here, so the failure comes from the volume being text.
  yanlis.koy("hacim", "çok");
  EXPECT_THROW(Carpisma::nesne(yanlis), std::invalid_argument);
}

TEST(CarpismaKayit, MetinBicimi) {
  Bilgi b;
  // This form uses a decimal point and keeps "0.0" for a float, unlike the comma text of the
  // description line.
  EXPECT_EQ(metin_bicimi(b), "Bilgi(cift=0, adim=0, boolean=0, sure_s=0.0, carpismalar=[])");
  b = {1, 21, 16, 0.25, {Carpisma{1, 2, {6, 7}, 6000.0, 7}}};
  EXPECT_EQ(metin_bicimi(b),
            "Bilgi(cift=1, adim=21, boolean=16, sure_s=0.25, carpismalar=[Carpisma(kati_a=1, kati_b=2, "
            "adimlar=[6, 7], hacim=6000.0, adim_en_buyuk=7)])");
}
