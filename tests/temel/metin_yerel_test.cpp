// Number texts of reports and messages: thousands groups, decimal comma, percentages,
// the same under the C and the Turkish locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <string>

#include "kmq/temel/metin.h"

using namespace kmq::metin;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// A count and its text with "." between groups of three digits.
struct BinDurum {
  double n;
  const char* beklenen;
};
const BinDurum BIN[] = {
    {12345, "12.345"},   {999, "999"},
    {1000, "1.000"},     {1234567, "1.234.567"},
    {-12345, "-12.345"}, {0, "0"},
    {12345.5, "12.346"}, {2.5, "2"},
    {3.5, "4"},          {-2.5, "-2"},
    {1234.5, "1.234"},   {-0.4, "0"},
    {-1000, "-1.000"},   {1e15, "1.000.000.000.000.000"},
};

// Shared by three tables. For sayi, basamak is the exact number of decimals; for sayi_gorunur and
// sayi_oran it is the number they start from and may exceed.
struct SayiDurum {
  double x;
  int basamak;
  const char* beklenen;
};
// There is no thousands grouping here, so 12345.678 is 12345,68. Infinities and NaN become a dash
// without a sign, while a negative number rounded to zero keeps its minus.
const SayiDurum SAYI[] = {
    {3.14159, 2, "3,14"},
    {12345.678, 2, "12345,68"},
    {-1.5, 2, "-1,50"},
    {5, 2, "5,00"},
    {9.99, 1, "10,0"},
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {0.125, 2, "0,12"},
    {0.375, 2, "0,38"},
    {2.675, 2, "2,67"},
    {-0.004, 2, "-0,00"},
    {-0.0, 2, "-0,00"},
    {1e20, 2, "100000000000000000000,00"},
    {10, 0, "10"},
    {0.012345, 3, "0,012"},
    {INF, 2, "—"},
    {NaN, 0, "—"},
    {-INF, 5, "—"},
    {NaN, 2, "—"},
    {-0.04, 1, "-0,0"},
    {-0.05001, 1, "-0,1"},
    {-1e-300, 3, "-0,000"},
};

// An edge or a size printed with the digits that show it.
const SayiDurum GORUNUR[] = {
    {2.5, 2, "2,50"},     {0.001, 2, "0,001"},    {0.0012345, 2, "0,0012"}, {0.38, 2, "0,38"}, {0.038, 2, "0,038"},
    {0.00999, 2, "0,01"}, {1e-7, 2, "0,0000001"}, {-0.0015, 2, "-0,0015"},  {0.0, 2, "0,00"},  {1234.5, 1, "1234,5"},
    {NaN, 2, "—"},        {0.05, 0, "0,05"},
};

struct YuzdeDurum {
  // A ratio, not a percentage: 0.005 reads as 0,5 percent.
  double x;
  int basamak;
  const char* beklenen;
};
// The sign is taken before rounding, so -0.0001 (0.01 percent) still reads as minus zero, while
// -0.0 counts as plus. The minus is the typographic U+2212, not the hyphen that sayi writes. NaN
// gets a plus and a dash.
const YuzdeDurum YUZDE[] = {
    {0.005, 1, "+%0,5"}, {-0.023, 1, "−%2,3"},   {0, 1, "+%0,0"},        {-0.0001, 1, "−%0,0"},
    {1.5, 1, "+%150,0"}, {-0.0024, 2, "−%0,24"}, {NaN, 1, "+%—"},        {-INF, 1, "−%—"},
    {-0.0, 1, "+%0,0"},  {-0.00001, 1, "−%0,0"}, {-0.00049, 1, "−%0,0"}, {-0.0005001, 1, "−%0,1"},
};

// A usage ratio over 1 never reads 1,00; every other one reads as sayi.
const SayiDurum ORAN[] = {
    {1.004, 2, "1,004"}, {1.0000001, 2, "1,0000001"}, {1.0, 2, "1,00"},  {0.995, 2, "0,99"}, {0.9951, 2, "1,00"},
    {1.005, 2, "1,005"}, {1.0051, 2, "1,01"},         {1.04, 1, "1,04"}, {2.675, 2, "2,67"}, {NaN, 2, "—"},
};

// Holds every check that must not depend on the locale, so both locale tests below run the same
// cases. A new text helper belongs here, not in one of the two tests.
void tabloyu_denetle() {
  for (const auto& d : BIN) EXPECT_EQ(bin_ayrac(d.n), d.beklenen) << "bin_ayrac(" << d.n << ")";
  for (const auto& d : SAYI) EXPECT_EQ(sayi(d.x, d.basamak), d.beklenen) << "sayi(" << d.x << ", " << d.basamak << ")";
  // Small values get more decimals than asked for: 0.0012345 at two becomes 0,0012, while 2.5
  // keeps its two as 2,50.
  for (const auto& d : GORUNUR)
    EXPECT_EQ(sayi_gorunur(d.x, d.basamak), d.beklenen) << "sayi_gorunur(" << d.x << ", " << d.basamak << ")";
  // 1.005 is stored just below its decimal value and would round to 1,00, so a decimal is added;
  // 1.0051 already rounds to 1,01 and keeps two. Below 1 nothing is added, so 0.9951 may read
  // 1,00.
  for (const auto& d : ORAN)
    EXPECT_EQ(sayi_oran(d.x, d.basamak), d.beklenen) << "sayi_oran(" << d.x << ", " << d.basamak << ")";
  // Decimals that tell scale labels a step apart.
  struct Adim {
    // The distance between two neighbouring labels: 0.008 needs three decimals. Zero and NaN give
    // no hint and fall back to en_az, and 1e-300 stops at 15.
    double adim;
    int en_az, beklenen;
  };
  for (const Adim& d : {Adim{60.0, 1, 1}, Adim{0.008, 1, 3}, Adim{0.01, 1, 2}, Adim{4e-7, 4, 7}, Adim{0.0, 2, 2},
                        Adim{NaN, 1, 1}, Adim{1e-300, 1, 15}, Adim{0.5, 0, 1}})
    EXPECT_EQ(basamak_gereken(d.adim, d.en_az), d.beklenen) << d.adim;
  for (const auto& d : YUZDE)
    EXPECT_EQ(yuzde(d.x, d.basamak), d.beklenen) << "yuzde(" << d.x << ", " << d.basamak << ")";
  EXPECT_EQ(sayi(3.14159), "3,14");  // two decimals by default
  EXPECT_EQ(yuzde(0.005), "+%0,5");  // one decimal by default

  // The smallest size sits under the middle key, so taking the first or last entry of the map
  // would fail.
  std::map<int64_t, double> uc{{4, 1.2}, {7, 0.38}, {9, 0.5}};
  EXPECT_EQ(inceltme_metni(uc), "3 yüzde yerel inceltme, en ince 0,38 mm");
  EXPECT_EQ(inceltme_metni(std::map<int64_t, double>{{2, 2.0}}), "1 yüzde yerel inceltme, en ince 2,00 mm");
  EXPECT_EQ(inceltme_metni(std::map<int64_t, double>{}), "yerel inceltme yok");
  // A null argument reads the same as an empty map.
  EXPECT_EQ(inceltme_metni(nullptr), "yerel inceltme yok");
}

}  // namespace

TEST(MetinYerel, CYerelinde) {
  // Both settings are needed: printf and strtod follow the C locale, and newly made streams take
  // the global C++ one.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  tabloyu_denetle();
}

TEST(MetinYerel, TurkceYerelde) {
  // The Turkish locale writes a decimal comma and '.' thousands in printf/streams; the number
  // texts must not change with it.
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) GTEST_SKIP() << "tr_TR.UTF-8 yok";
  // std::locale throws for a name the system lacks, so this comes after the setlocale check has
  // skipped such systems.
  std::locale::global(std::locale("tr_TR.UTF-8"));
  tabloyu_denetle();
  // Puts both locales back for later tests in the same process. A failed expectation does not
  // leave the function, so this is still reached.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
}

// A count has no dash form: where sayi writes a dash for a value that is not finite, bin_ayrac
// throws.
TEST(MetinYerel, SonluOlmayanSayimBinAyraciylaYazilmaz) {
  EXPECT_THROW(bin_ayrac(NaN), std::invalid_argument);
  EXPECT_THROW(bin_ayrac(INF), std::invalid_argument);
  EXPECT_THROW(bin_ayrac(-INF), std::invalid_argument);
}
