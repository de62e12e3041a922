// Number and text helpers against values printed by CPython 3.11.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "kmq/temel/metin.h"

using namespace kmq;

// Digits are the fewest that read back to the same double. Near 1.2e15 doubles lie 0.25 apart, so
// 1234567890123456.7 is held as ...456.75 and prints as ...456.8. The table also pins where the
// form switches: 1e15 and 0.0001 stay plain, 1e16 and 1e-05 take an exponent of at least two
// digits.
TEST(Metin, KayanPythonReprIleAyni) {
  const std::pair<double, const char*> tablo[] = {
      {1.0, "1.0"},
      {1e-05, "1e-05"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.0001, "0.0001"},
      {123.456, "123.456"},
      {1.5e300, "1.5e+300"},
      {2.5e-07, "2.5e-07"},
      {1234567890123456.7, "1234567890123456.8"},
      {0.30000000000000004, "0.30000000000000004"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {100.0, "100.0"},
      {-2.5, "-2.5"},
      {1e22, "1e+22"},
      {123456789012345678.0, "1.2345678901234568e+17"},
      {0.001234, "0.001234"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& [x, beklenen] : tablo) EXPECT_EQ(metin::kayan(x), beklenen) << beklenen;
}

TEST(Metin, YuvarlaYarimdaCifte) {
  // round(x, n) of CPython: decided on the exact binary value, ties to even.
  const struct {
    double x;
    // Decimals to keep; a negative count rounds left of the point. 1250 at -2 is 12.5 hundreds, a
    // tie that goes to the even 12 and gives 1200, while 1350 is 13.5 hundreds and goes up to 14.
    int n;
    double beklenen;
  } tablo[] = {
      {2.675, 2, 2.67},  // 2.67499999... in binary
      {0.125, 2, 0.12},  // exact tie -> even
      {0.375, 2, 0.38},  // exact tie -> even
      {2.5, 0, 2.0},        {0.5, 0, 0.0},        {1.5, 0, 2.0},   {-2.5, 0, -2.0},   {1.005, 2, 1.0},
      {1250.0, -2, 1200.0}, {1350.0, -2, 1400.0}, {50.0, -2, 0.0}, {51.0, -2, 100.0}, {123.456, -1, 120.0},
  };
  for (const auto& t : tablo) EXPECT_EQ(metin::yuvarla(t.x, t.n), t.beklenen) << t.x << " " << t.n;
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of a value rounded to zero needs its own
  // check.
  EXPECT_TRUE(std::signbit(metin::yuvarla(-0.4)));
  // NaN compares unequal even to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(metin::yuvarla(std::nan(""), 2)));

  // The integer form breaks ties to even as well: 0.5 and -0.5 both give 0, 2.5 gives 2 and -1.5
  // gives -2.
  const std::pair<double, int64_t> tamlar[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {3.7, 4}};
  for (const auto& [x, b] : tamlar) EXPECT_EQ(metin::yuvarla_tam(x), b) << x;
  // Neither NaN nor 1e300 has an int64_t value, and converting such a double directly is undefined
  // behaviour in C++, so the function has to throw before it converts.
  EXPECT_THROW(metin::yuvarla_tam(std::nan("")), std::invalid_argument);
  EXPECT_THROW(metin::yuvarla_tam(1e300), std::invalid_argument);
}

// The helpers f, e and g are held to printf's %f, %e and %g, with the precision as an argument and
// rounding decided on the stored binary value.
TEST(Metin, YuzdeBicimleri) {
  EXPECT_EQ(metin::f(2.675, 2), "2.67");
  EXPECT_EQ(metin::f(0.125, 2), "0.12");
  EXPECT_EQ(metin::f(1e20, 2), "100000000000000000000.00");
  // A negative value that rounds to nothing keeps its minus sign, as in printf.
  EXPECT_EQ(metin::f(-0.0005, 2), "-0.00");
  EXPECT_EQ(metin::e(12345.678, 3), "1.235e+04");
  EXPECT_EQ(metin::e(0.0, 3), "0.000e+00");
  EXPECT_EQ(metin::e(-1e-300, 3), "-1.000e-300");
  // With six significant digits the plain form holds while the decimal exponent is from -4 to 5:
  // 100000 (exponent 5) stays plain, 1e6 (exponent 6) and 1e-5 do not. Trailing zeros are dropped.
  const std::pair<double, const char*> g6[] = {{0.0001234, "0.0001234"},
                                               {123456789.0, "1.23457e+08"},
                                               {100000.0, "100000"},
                                               {1e6, "1e+06"},
                                               {1e-5, "1e-05"},
                                               {0.0, "0"},
                                               {-1.5, "-1.5"}};
  for (const auto& [x, b] : g6) EXPECT_EQ(metin::g(x), b);
  EXPECT_EQ(metin::g(1234.5, 3), "1.23e+03");
  EXPECT_EQ(metin::g(0.00012345, 3), "0.000123");
  // The third argument keeps trailing zeros, like printf's "#" flag: 1.5 at three significant
  // digits is 1.50.
  EXPECT_EQ(metin::g(1.5, 3, true), "1.50");
  EXPECT_EQ(metin::g(1.0, 6, true), "1.00000");
  // A precision of zero counts as one significant digit, so 123 becomes 1e+02.
  EXPECT_EQ(metin::g(123, 0), "1e+02");
  EXPECT_EQ(metin::f(std::nan(""), 2), "nan");
  EXPECT_EQ(metin::g(-HUGE_VAL), "-inf");
  // "%+.1f": the sign is always written.
  const std::pair<double, const char*> arti[] = {{2.5, "+2.5"},      {-4.1, "-4.1"},     {0.0, "+0.0"},
                                                 {-0.0, "-0.0"},     {0.05, "+0.1"},     {std::nan(""), "+nan"},
                                                 {HUGE_VAL, "+inf"}, {-HUGE_VAL, "-inf"}};
  // 0.05 is stored slightly above its decimal value, so at one decimal it goes up to +0.1 and is
  // no tie. NaN takes the plus sign too.
  for (const auto& [x, b] : arti) EXPECT_EQ(metin::f(x, 1, true), b) << b;
}

TEST(Metin, TurkceYerelAyarBicimiDegistirmez) {
  // The text setlocale returns may be overwritten by the next setlocale call, so it is copied into
  // a string before the locale is changed.
  const char* eski = std::setlocale(LC_ALL, nullptr);
  std::string sakla = eski ? eski : "C";
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (!std::setlocale(LC_ALL, "tr_TR.UTF-8")) GTEST_SKIP() << "tr_TR.UTF-8 yerel ayarı yok";
  EXPECT_EQ(metin::kayan(1.5), "1.5");
  EXPECT_EQ(metin::f(1.25, 3), "1.250");
  EXPECT_EQ(metin::g(1234567.0), "1.23457e+06");
  // Under this locale strtod and its relatives expect a decimal comma and would stop at the point,
  // reading 2.
  EXPECT_EQ(metin::sayiya("2.5"), 2.5);
  // The locale belongs to the whole process; left Turkish, it would reach the tests that run after
  // this one.
  std::setlocale(LC_ALL, sakla.c_str());
}

// The accepted grammar is that of Python's float(): white space around the number, a single
// underscore between digits, a missing digit run on one side of the point. Overflow gives infinity
// and underflow a signed zero; neither is an error.
TEST(Metin, Sayiya) {
  const std::pair<const char*, double> tablo[] = {{"2.5", 2.5},      {" -1e-3\n", -1e-3},    {"+.5", 0.5},
                                                  {"5.", 5.0},       {"1_000.5", 1000.5},    {"1e400", HUGE_VAL},
                                                  {"-1e-400", -0.0}, {"Infinity", HUGE_VAL}, {"-inf", -HUGE_VAL}};
  for (const auto& [s, b] : tablo) EXPECT_EQ(metin::sayiya(s), b) << s;
  EXPECT_TRUE(std::signbit(metin::sayiya("-1e-400")));
  EXPECT_TRUE(std::isnan(metin::sayiya("nan")));
  // The whole text must be one number: a decimal comma, an underscore at either end, a hexadecimal
  // prefix or a second number after a blank is refused, not read up to the bad character.
  for (const char* kotu : {"", " ", "1,5", "abc", "1e", "--1", "+-1", "1_", "_1", "0x10", "1 2", "."})
    EXPECT_THROW(metin::sayiya(kotu), std::invalid_argument) << kotu;
}

// Single quotes are the default. Double quotes are taken when the text holds a single quote and no
// double one; with both kinds present the single quotes stay outside and the inner one is escaped.
TEST(Metin, ReprPythonTirnakKurallari) {
  EXPECT_EQ(metin::repr("abc"), "'abc'");
  EXPECT_EQ(metin::repr("a'b"), "\"a'b\"");
  EXPECT_EQ(metin::repr("x\"y'z"), "'x\"y\\'z'");
  EXPECT_EQ(metin::repr("a\\b\n\t\r\x01\x7f"), "'a\\\\b\\n\\t\\r\\x01\\x7f'");
  // Printable non-ASCII stays, invisible characters are escaped by width.
  EXPECT_EQ(metin::repr("ş\u00a0\u200b\U0001F600\U000E0001"), "'ş\\xa0\\u200b\U0001F600\\U000e0001'");
}

TEST(Metin, BoslukKirpmaVeUzunluk) {
  EXPECT_EQ(metin::rstrip("Hesap bitti  \n\n"), "Hesap bitti");
  // Trimming goes by Unicode white space, so the no-break space and the ideographic space go as
  // well, and two lines below the control characters 0x1c and 0x1f.
  EXPECT_EQ(metin::rstrip("  a\u00a0\u3000\t"), "  a");
  EXPECT_EQ(metin::lstrip("\u2003 a "), "a ");
  EXPECT_EQ(metin::strip(" \x1c a b \x1f"), "a b");
  EXPECT_EQ(metin::rstrip("a\u200b"), "a\u200b");  // zero width space is not white space
  // Length is in code points, not bytes: these four letters take eight bytes in UTF-8, and the
  // emoji on the next line takes four bytes but counts as one.
  EXPECT_EQ(metin::uzunluk("şğüİ"), 4u);
  EXPECT_EQ(metin::uzunluk("\U0001F600a"), 2u);
  EXPECT_EQ(metin::utf8(metin::utf32("İstanbul 😀")), "İstanbul 😀");
}

// Folding makes a comparison key: the dotted and dotless i, in both cases, end in the same "i", so
// words typed with either keyboard match. The other Turkish letters keep their marks.
TEST(Metin, TurkceKatlama) {
  const std::string k = metin::katla("igumid");
  EXPECT_EQ(metin::katla("İGUMİD"), k);
  EXPECT_EQ(metin::katla("IGUMID"), k);
  EXPECT_EQ(metin::katla("ıgumıd"), k);
  EXPECT_EQ(k, "igumid");
  EXPECT_EQ(metin::katla("ß"), "ss");
  EXPECT_EQ(metin::katla("Straße"), "strasse");
  EXPECT_EQ(metin::katla("ŞĞÜÖÇ"), "şğüöç");
  EXPECT_EQ(metin::katla("PA6 G"), "pa6 g");
  // Unlike folding, case conversion keeps the two letters apart: i pairs with İ and ı with I, so
  // the text survives the way up and back down.
  EXPECT_EQ(metin::buyuk("istanbul ılık"), "İSTANBUL ILIK");
  EXPECT_EQ(metin::kucuk("İSTANBUL ILIK"), "istanbul ılık");
}

TEST(Metin, KelimeHarfiPythonW) {
  // Letters and numeric characters of other scripts count too, among them the superscript two and
  // the Roman numeral twelve. The cast prints the code point as a number on failure.
  for (char32_t c : {U'a', U'Z', U'ş', U'İ', U'5', U'_', U'٣', U'²', U'Ⅻ', U'中'})
    EXPECT_TRUE(metin::kelime_harfi(c)) << static_cast<uint32_t>(c);
  // The combining accent U+0301 and the connector U+203F are refused, although some other
  // definitions of a word character take them in.
  for (char32_t c : {U' ', U'.', U'-', U'/', U':', U'\t', U'\u0301', U'\u203f', U'€'})
    EXPECT_FALSE(metin::kelime_harfi(c)) << static_cast<uint32_t>(c);
}
