// Locale-free text helpers: shortest round-trip reals, rounding half to even, quoted texts,
// printf-style formats, case folding.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kmq::metin {

// Shortest text that reads back to x, with a point or exponent: "1.0", "1e-05", "1e+16", "nan", "inf", "-inf", "-0.0".
std::string kayan(double x);
// Plain decimal integer.
std::string tam(int64_t x);
// x rounded to basamak decimals, half to even on the exact binary value.
double yuvarla(double x, int basamak = 0);
// x rounded to an integer, half to even.
int64_t yuvarla_tam(double x);
// printf-style formats, locale-free: "%.Nf", "%.Ne", "%.Ng" (and "%#.Ng" when alternatif).
// arti: "%+.Nf", the sign always written ("+nan", "+inf" too).
std::string f(double x, int basamak, bool arti = false);
std::string e(double x, int basamak);
std::string g(double x, int basamak = 6, bool alternatif = false);
// Parses a number text written with '.' (blanks around, optional sign and exponent, '_' between
// digits, "nan", "inf", "infinity"); throws std::invalid_argument.
double sayiya(std::string_view s);

// The text quoted: in ' unless it holds ' and no ", control and non-printable characters escaped
// (\n, \t, \xhh, \uhhhh).
std::string repr(std::string_view utf8);
// The text without Unicode white space at its end, its start, or both.
std::string rstrip(std::string_view utf8);
std::string lstrip(std::string_view utf8);
std::string strip(std::string_view utf8);
// Number of code points.
size_t uzunluk(std::string_view utf8);

// Turkish case folding first (I -> ı, İ -> i), then full Unicode case folding.
std::string katla(std::string_view utf8);
// Turkish-aware upper and lower case (i -> İ, ı -> I).
std::string buyuk(std::string_view utf8);
std::string kucuk(std::string_view utf8);
// A word character: a Unicode letter, a numeric character or the underscore.
bool kelime_harfi(char32_t c);

// ---- number texts of messages and reports (Turkish: decimal comma)
// A count rounded half to even, '.' between thousands ("12.345", "-1.000").
// Throws std::invalid_argument for a value that is not finite.
std::string bin_ayrac(double n);
// Fixed decimals, decimal comma, no thousands separator, ASCII '-' when negative;
// "—" for a value that is not finite. std::invalid_argument for a negative basamak.
std::string sayi(double x, int basamak = 2);
// sayi with at least basamak decimals and more where a small value needs them to show two
// significant digits: 2.5 -> "2,50", 0.001 -> "0,001", 0.0012345 -> "0,0012".
std::string sayi_gorunur(double x, int basamak = 2);
// A usage ratio: sayi, with the decimals that show a ratio above 1 to be above 1 (1.004 ->
// "1,004", never "1,00" beside its verdict "> 1"), at most 17.
std::string sayi_oran(double x, int basamak = 2);
// Decimals that tell apart values adim apart: at least en_az, more for a small step (its first
// significant digit shows: 0.006 -> 3), at most 15; en_az for a step that is 0 or not finite.
int basamak_gereken(double adim, int en_az);
// Signed percentage of a ratio: "+%0,5", "−%2,3" (U+2212 minus sign), "+%—" for NaN.
std::string yuzde(double x, int basamak = 1);
// Local-refinement summary of a face -> target edge (mm) map: "yerel inceltme yok" or
// "3 yüzde yerel inceltme, en ince 0,38 mm".
std::string inceltme_metni(const std::map<int64_t, double>* inceltme);
std::string inceltme_metni(const std::map<int64_t, double>& inceltme);
// Faces the mesher meshed finer than asked, face -> factor of their size (< 1): "İstenen kenarla
// ağlanamayan yüzler daha ince ağlandı: yüz 203 (4 kat ince), yüz 17 (16 kat ince)."; empty for none.
std::string ince_yuzler_metni(const std::map<int64_t, double>& oranlar);

std::u32string utf32(std::string_view utf8);
std::string utf8(std::u32string_view s);

}  // namespace kmq::metin
