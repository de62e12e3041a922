// Locale-free number and text helpers.
#include "kmq/temel/metin.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <locale.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kmq::metin {

namespace {

// Shortest round-trip digits and decimal exponent of a finite, non-zero |x|.
// x = 0.d1d2d3... * 10^nokta  (nokta: the decimal point's place)
void en_kisa(double x, std::string& rakam, int& nokta) {
  char b[64];
  // Without a precision argument std::to_chars writes the fewest digits that read back to the same
  // double. The scientific form has one digit before the point and an exponent part, so the search
  // for 'e' below succeeds for finite input.
  auto r = std::to_chars(b, b + sizeof b, std::fabs(x), std::chars_format::scientific);
  std::string_view s(b, static_cast<size_t>(r.ptr - b));
  size_t e = s.find('e');
  rakam.clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') rakam += s[i];
  int us = 0;
  std::string_view u = s.substr(e + 1);
  bool eksi = false;
  // std::from_chars takes no leading '+', so the sign of the exponent is cut off first and applied
  // afterwards.
  if (!u.empty() && (u[0] == '+' || u[0] == '-')) {
    eksi = u[0] == '-';
    u.remove_prefix(1);
  }
  std::from_chars(u.data(), u.data() + u.size(), us);
  if (eksi) us = -us;
  while (rakam.size() > 1 && rakam.back() == '0') rakam.pop_back();
  // The text has its point after the first digit and nokta counts from before it, hence one more:
  // 0.00125 is "1.25e-03", which gives rakam "125" and nokta -2, that is 0.125 * 10^-2.
  nokta = us + 1;
}

// Exponent suffix with its sign and at least two digits, as printf writes it: 5 gives "+05", -5
// gives "-05", 100 gives "+100".
std::string ustel_ek(int us) {
  std::string s = us < 0 ? "-" : "+";
  int a = us < 0 ? -us : us;
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

// Meant for NaN and infinities; the callers test std::isfinite first. The sign of a NaN is not
// shown.
std::string ozel(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

// Fixed notation with basamak decimals, rounded from the exact binary value: 2.675 to two decimals
// is "2.67", as the stored double lies just below 2.675. basamak must not be negative, which each
// caller ensures. The 400 spare characters hold the up to 309 integer digits, the sign and the
// point.
std::string duz(double x, int basamak) {
  std::vector<char> b(static_cast<size_t>(basamak) + 400);
  auto r = std::to_chars(b.data(), b.data() + b.size(), x, std::chars_format::fixed, basamak);
  if (r.ec != std::errc()) throw std::runtime_error("Sayı biçimlenemedi.");
  return std::string(b.data(), r.ptr);
}

// Gives basamak + 1 significant digits, since one stands before the point. The 64 spare characters
// cover that digit, sign, point and exponent.
std::string bilimsel(double x, int basamak) {
  std::vector<char> b(static_cast<size_t>(basamak) + 64);
  auto r = std::to_chars(b.data(), b.data() + b.size(), x, std::chars_format::scientific, basamak);
  if (r.ec != std::errc()) throw std::runtime_error("Sayı biçimlenemedi.");
  return std::string(b.data(), r.ptr);
}

// Decodes one code point; invalid sequences give U+FFFD and advance one byte.
char32_t coz(std::string_view s, size_t& i) {
  // The caller guarantees i < s.size(). The byte is read as unsigned so that values from 0x80 up
  // do not turn negative.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n = 0;
  // alt is the smallest code point that needs the sequence length found; anything below it is an
  // overlong form.
  char32_t cp = 0, alt = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 1;
    cp = c & 0x1F;
    alt = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2;
    cp = c & 0x0F;
    alt = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 3;
    cp = c & 0x07;
    alt = 0x10000;
  } else {
    // A continuation byte without a lead byte, or a lead byte from 0xF8 up.
    ++i;
    return 0xFFFD;
  }
  // The last byte of the sequence is at i + n. A sequence cut off by the end of the text gives one
  // U+FFFD for each of its bytes, because only one byte is consumed each time.
  if (i + static_cast<size_t>(n) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
    cp = (cp << 6) | (d & 0x3F);
  }
  // Well-formed bits can still be no character: C0 80 is an overlong zero, F4 90 80 80 is
  // 0x110000, and ED A0 80 is the surrogate 0xD800.
  if (cp < alt || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(n) + 1;
  return cp;
}

// Appends c as UTF-8, the inverse of coz: 0x131 becomes C4 B1. c should be a code point outside
// the surrogate range, which is what coz delivers.
void ekle(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Unicode white space.
bool bosluk(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    // The information separators 0x1C to 0x1F count as blanks here too, so strip removes them.
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      // U+2000 to U+200A are the typographic spaces; the zero width space U+200B lies outside and
      // is not stripped.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// A printable character: none of control, format, surrogate, private-use, unassigned or separator
// characters (the space excepted).
bool basilabilir(char32_t c) {
  // The plain space shares its category with U+00A0, so it must be accepted before the switch;
  // U+00A0 is refused and repr writes it as \xa0.
  if (c == ' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

std::u16string u16(std::string_view s) {
  std::u16string r;
  // Enough for any input: UTF-16 needs at most one unit per UTF-8 byte, an invalid byte included.
  r.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t c = coz(s, i);
    if (c >= 0x10000) {
      // Surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D and lower
      // ten 0xDE00.
      c -= 0x10000;
      r += static_cast<char16_t>(0xD800 + (c >> 10));
      r += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      r += static_cast<char16_t>(c);
    }
  }
  return r;
}

std::string u8(const std::u16string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A pair is joined only when a high surrogate is directly followed by a low one; the length
    // test comes first to keep s[i + 1] in bounds.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    ekle(r, c);
  }
  return r;
}

// Runs an ICU case function f over g, at most twice: once into a buffer of a guessed size and, if
// that is too small, again with the exact length ICU reported. Case mapping can lengthen text,
// such as "ß" to "SS". The 8 extra units give an empty text a real buffer too.
template <class F>
std::u16string icu_cagir(const std::u16string& g, F f) {
  std::u16string c(g.size() * 3 + 8, u'\0');
  UErrorCode ec = U_ZERO_ERROR;
  int32_t n = f(reinterpret_cast<UChar*>(c.data()), static_cast<int32_t>(c.size()),
                reinterpret_cast<const UChar*>(g.data()), static_cast<int32_t>(g.size()), &ec);
  if (ec == U_BUFFER_OVERFLOW_ERROR) {
    c.assign(static_cast<size_t>(n), u'\0');
    // ICU functions return at once when the error code already holds a failure, so it must be
    // reset before the second call.
    ec = U_ZERO_ERROR;
    n = f(reinterpret_cast<UChar*>(c.data()), static_cast<int32_t>(c.size()), reinterpret_cast<const UChar*>(g.data()),
          static_cast<int32_t>(g.size()), &ec);
  }
  // The second buffer has no room for a terminating NUL. ICU reports that as a warning, which
  // U_FAILURE lets pass; the length comes from n.
  if (U_FAILURE(ec)) throw std::runtime_error(std::string("ICU hatası: ") + u_errorName(ec));
  c.resize(static_cast<size_t>(n));
  return c;
}

}  // namespace

std::string kayan(double x) {
  if (!std::isfinite(x)) return ozel(x);
  // -0.0 compares equal to 0, so only std::signbit can tell them apart.
  if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
  std::string r, s = std::signbit(x) ? "-" : "";
  int nokta = 0;
  en_kisa(x, r, nokta);
  const int n = static_cast<int>(r.size());
  // Exponent form from 1e16 up and below 1e-4: 1e15 has nokta 16 and stays "1000000000000000.0",
  // 1e16 has 17; 0.0001 has nokta -3 and stays "0.0001", 0.00001 has -4 and becomes "1e-05".
  if (nokta > 16 || nokta < -3) {
    s += r[0];
    if (n > 1) {
      s += '.';
      s.append(r, 1, std::string::npos);
    }
    s += 'e';
    s += ustel_ek(nokta - 1);
  } else if (nokta <= 0) {
    // 0.00125 has digits "125" and nokta -2, so two zeros go between "0." and the digits.
    s += "0.";
    s.append(static_cast<size_t>(-nokta), '0');
    s += r;
  } else if (nokta >= n) {
    // All digits lie before the point: 1200 has digits "12" and nokta 4, so two zeros are added
    // and ".0" marks it as a real.
    s += r;
    s.append(static_cast<size_t>(nokta - n), '0');
    s += ".0";
  } else {
    s.append(r, 0, static_cast<size_t>(nokta));
    s += '.';
    s.append(r, static_cast<size_t>(nokta), std::string::npos);
  }
  return s;
}

std::string tam(int64_t x) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char b[24];
  auto r = std::to_chars(b, b + sizeof b, x);
  return std::string(b, r.ptr);
}

// Rounds by writing the decimal text and reading it back, so no scaling by a power of ten adds an
// error of its own. Not finite values and zeros come back unchanged.
double yuvarla(double x, int basamak) {
  if (!std::isfinite(x) || x == 0) return x;
  // The rounding step would be finer than the spacing of the smallest doubles, about 4.9e-324, so
  // x is its own result.
  if (basamak > 323) return x;
  // The largest double, about 1.8e308, is less than half of 10^309, so everything rounds to zero;
  // the product keeps the sign of x.
  if (basamak < -308) return 0.0 * x;
  std::string t;
  if (basamak >= 0) {
    t = duz(x, basamak);
  } else {
    // Round to 10^-basamak: significant digits up to that position.
    std::string r;
    int nokta = 0;
    en_kisa(x, r, nokta);
    // For 1234 and basamak -2, nokta is 4 and two digits stay: "1.2e+03", read back as 1200.
    int anlamli = nokta + basamak;  // digits kept
    if (anlamli <= 0) {
      // Only the half-way test remains: |x| against 5 * 10^(-basamak-1).
      if (anlamli < 0) return 0.0 * x;
      // Here |x| lies between a tenth of the rounding unit and the unit: 70 to hundreds is
      // compared with 50 and gives 100. With anlamli below 0 it is less than a tenth, so zero was
      // certain.
      double yarim = 5.0 * std::pow(10.0, -basamak - 1);
      double a = std::fabs(x);
      // The strict comparison sends a tie to 0, the even multiple: 50 to hundreds is 0.
      double sonuc = a > yarim ? std::pow(10.0, -basamak) : 0.0;
      return std::copysign(sonuc, x);
    }
    t = bilimsel(x, anlamli - 1);
  }
  double y = 0;
  const char* b = t.data();
  auto r = std::from_chars(b, b + t.size(), y);
  if (r.ec != std::errc()) {
    // Rounding up can leave the range of double: the largest double at basamak -308 is written
    // "2e+308", which becomes an infinity with the sign of x.
    if (r.ec == std::errc::result_out_of_range) return std::copysign(HUGE_VAL, x);
    throw std::runtime_error("Yuvarlama başarısız.");
  }
  if (y == 0) y = std::copysign(0.0, x);
  return y;
}

int64_t yuvarla_tam(double x) {
  if (!std::isfinite(x)) throw std::invalid_argument("Sonlu olmayan sayı tam sayıya yuvarlanamaz.");
  double y = std::nearbyint(x);
  // The bound is 2^63, which int64_t cannot hold while it holds -2^63; hence >= above and < below.
  // The test must precede the cast, which is undefined outside the range.
  if (y < -9.2233720368547758e18 || y >= 9.2233720368547758e18)
    throw std::invalid_argument("Sayı tam sayı aralığının dışında.");
  return static_cast<int64_t>(y);
}

std::string f(double x, int basamak, bool arti) {
  std::string s = std::isfinite(x) ? duz(x, basamak < 0 ? 0 : basamak) : ozel(x);
  // The sign is judged from the text, so -0.0 keeps its '-' and does not get a '+' as well.
  return arti && s.front() != '-' ? "+" + s : s;
}

std::string e(double x, int basamak) {
  if (!std::isfinite(x)) return ozel(x);
  return bilimsel(x, basamak < 0 ? 0 : basamak);
}

std::string g(double x, int basamak, bool alternatif) {
  if (!std::isfinite(x)) return ozel(x);
  const int P = basamak <= 0 ? 1 : basamak;
  // The exponent is taken from the rounded text, since rounding can raise it: 9.99 with two digits
  // is "1.0e+01", so X is 1 and the result is "10".
  std::string b = bilimsel(x, P - 1);
  size_t ep = b.find('e');
  int X = 0;
  {
    std::string_view u(b.data() + ep + 1, b.size() - ep - 1);
    bool eksi = u[0] == '-';
    u.remove_prefix(1);
    std::from_chars(u.data(), u.data() + u.size(), X);
    if (eksi) X = -X;
  }
  std::string govde, ek;
  // Fixed notation when -4 <= X < P, with the decimals that leave P significant digits. 1234567
  // with P = 6 has X = 6 and stays "1.23457e+06".
  if (P > X && X >= -4) {
    govde = duz(x, P - 1 - X);
  } else {
    // The exponent is kept apart so that the zero stripping below does not touch it.
    govde = b.substr(0, ep);
    ek = b.substr(ep);
  }
  // Trailing zeros are cut only from a body with a point; otherwise "100" would shrink to "1".
  // With alternatif they stay and a missing point is added.
  if (alternatif) {
    if (govde.find('.') == std::string::npos) govde += '.';
  } else if (govde.find('.') != std::string::npos) {
    while (govde.back() == '0') govde.pop_back();
    if (govde.back() == '.') govde.pop_back();
  }
  return govde + ek;
}

double sayiya(std::string_view s) {
  const std::string hata = "Sayı değil: " + repr(s);
  std::string k = strip(s);
  if (k.empty()) throw std::invalid_argument(hata);
  // Underscores are allowed only between digits.
  std::string t;
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] == '_') {
      // The neighbours are looked up in k, where underscores are still present, so "1__0" fails as
      // "_1" and "1_" do, while "1_000" becomes "1000".
      bool onceki = i > 0 && std::isdigit(static_cast<unsigned char>(k[i - 1]));
      bool sonraki = i + 1 < k.size() && std::isdigit(static_cast<unsigned char>(k[i + 1]));
      if (!onceki || !sonraki) throw std::invalid_argument(hata);
      continue;
    }
    if (static_cast<unsigned char>(k[i]) >= 0x80) throw std::invalid_argument(hata);
    t += k[i];
  }
  bool eksi = false;
  std::string_view v(t);
  // t cannot be empty here: k is not, and an underscore without digits around it has already
  // thrown.
  if (v[0] == '+' || v[0] == '-') {
    eksi = v[0] == '-';
    v.remove_prefix(1);
  }
  // A second sign must be refused here, because std::from_chars would accept the '-' of "+-5".
  if (v.empty() || v[0] == '+' || v[0] == '-') throw std::invalid_argument(hata);
  std::string kucuk_g;
  for (char c : v) kucuk_g += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  double y = 0;
  if (kucuk_g == "inf" || kucuk_g == "infinity") {
    y = HUGE_VAL;
  } else if (kucuk_g == "nan") {
    y = std::nan("");
  } else {
    // Keeps out forms that std::from_chars would take by itself, such as "nan(1)".
    if (kucuk_g.find_first_not_of("0123456789.e+-") != std::string::npos) throw std::invalid_argument(hata);
    auto r = std::from_chars(v.data(), v.data() + v.size(), y, std::chars_format::general);
    // Parsing stops at the first character that does not fit; "1.5e" would otherwise pass as 1.5.
    if (r.ptr != v.data() + v.size()) throw std::invalid_argument(hata);
    if (r.ec == std::errc::result_out_of_range) {
      // Overflow or underflow: let the C library decide under the "C" locale.
      locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
      std::string z(v);
      // "1e999" becomes infinity and "1e-999" zero instead of an error; std::from_chars leaves y
      // unset in these cases.
      y = strtod_l(z.c_str(), nullptr, c);
      freelocale(c);
    } else if (r.ec != std::errc()) {
      throw std::invalid_argument(hata);
    }
  }
  return eksi ? -y : y;
}

std::string repr(std::string_view utf8) {
  std::u32string u = utf32(utf8);
  bool tek = false, cift = false;
  for (char32_t c : u) {
    if (c == '\'') tek = true;
    if (c == '"') cift = true;
  }
  // A text holding both quotes is put in ' and its inner ' escaped.
  const char tirnak = (tek && !cift) ? '"' : '\'';
  std::string s(1, tirnak);
  static const char* h = "0123456789abcdef";
  for (char32_t c : u) {
    if (c == static_cast<char32_t>(tirnak) || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c == '\t') {
      s += "\\t";
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      s += "\\x";
      s += h[c >> 4];
      s += h[c & 15];
    } else if (c < 0x7F) {
      s += static_cast<char>(c);
    } else if (!basilabilir(c)) {
      int n = c <= 0xFF ? 2 : (c <= 0xFFFF ? 4 : 8);
      s += n == 2 ? "\\x" : (n == 4 ? "\\u" : "\\U");
      for (int k = n - 1; k >= 0; --k) s += h[(c >> (4 * k)) & 15];
    } else {
      ekle(s, c);
    }
  }
  s += tirnak;
  return s;
}

// Works on code points because blanks such as U+3000 take several bytes. As a side effect invalid
// bytes come back as U+FFFD, in lstrip and strip too.
std::string rstrip(std::string_view utf8) {
  std::u32string u = utf32(utf8);
  size_t son = u.size();
  while (son > 0 && bosluk(u[son - 1])) --son;
  // The qualified name is needed: the parameter utf8 hides the function.
  return kmq::metin::utf8(u.substr(0, son));
}

std::string lstrip(std::string_view utf8) {
  std::u32string u = utf32(utf8);
  size_t bas = 0;
  while (bas < u.size() && bosluk(u[bas])) ++bas;
  return kmq::metin::utf8(u.substr(bas));
}

std::string strip(std::string_view utf8) { return lstrip(rstrip(utf8)); }

// Counts without building the decoded text; the result equals utf32(utf8).size(), an invalid byte
// counting as one.
size_t uzunluk(std::string_view utf8) {
  size_t n = 0, i = 0;
  while (i < utf8.size()) {
    coz(utf8, i);
    ++n;
  }
  return n;
}

std::string katla(std::string_view utf8) {
  std::u16string g = u16(utf8);
  // I, İ and ı all become i before folding, so "ISI", "ısı" and "isi" compare equal. Left to the
  // default folding, İ would become i plus a combining dot and match none of them.
  for (auto& c : g)
    if (c == u'\u0130' || c == u'I' || c == u'\u0131') c = u'i';
  return u8(icu_cagir(g, [](UChar* h, int32_t hn, const UChar* k, int32_t kn, UErrorCode* ec) {
    return u_strFoldCase(h, hn, k, kn, U_FOLD_CASE_DEFAULT, ec);
  }));
}

std::string buyuk(std::string_view utf8) {
  return u8(icu_cagir(u16(utf8), [](UChar* h, int32_t hn, const UChar* k, int32_t kn, UErrorCode* ec) {
    return u_strToUpper(h, hn, k, kn, "tr", ec);
  }));
}

std::string kucuk(std::string_view utf8) {
  return u8(icu_cagir(u16(utf8), [](UChar* h, int32_t hn, const UChar* k, int32_t kn, UErrorCode* ec) {
    // The language is passed explicitly, so the process locale has no say. Unlike katla this keeps
    // ı and i apart: "ISI" gives "ısı".
    return u_strToLower(h, hn, k, kn, "tr", ec);
  }));
}

bool kelime_harfi(char32_t c) {
  // The underscore is punctuation to ICU and would fail the switch.
  if (c == '_') return true;
  if (c > 0x10FFFF) return false;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      // Characters with a numeric value outside the N categories (e.g. CJK numerals).
      return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE;
  }
}

std::u32string utf32(std::string_view utf8) {
  std::u32string r;
  r.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) r += coz(utf8, i);
  return r;
}

std::string utf8(std::u32string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char32_t c : s) ekle(r, c);
  return r;
}

// ---------------------------------------------------------------- number texts

namespace {
const char* const TIRE = "\xE2\x80\x94";  // "—"
const char* const EKSI = "\xE2\x88\x92";  // "−" (minus sign)
}  // namespace

std::string bin_ayrac(double n) {
  if (!std::isfinite(n)) throw std::invalid_argument("Sonlu olmayan sayı binlik ayraçla yazılamaz.");
  const double r = std::nearbyint(n);  // ties to even in the default rounding mode
  // Also catches -0.4, which rounds to -0.0 and would otherwise be written with a sign.
  if (r == 0.0) return "0";
  const std::string rakamlar = duz(std::fabs(r), 0);
  std::string s;
  const size_t k = rakamlar.size();
  for (size_t i = 0; i < k; ++i) {
    // A separator goes where the digits left are a multiple of three: in "12345" at i = 2, giving
    // "12.345". i > 0 keeps it off the front of "123".
    if (i > 0 && (k - i) % 3 == 0) s += '.';
    s += rakamlar[i];
  }
  return r < 0 ? "-" + s : s;
}

std::string sayi(double x, int basamak) {
  // Tested before basamak, so a value that is not finite gives the dash even with a negative
  // basamak.
  if (!std::isfinite(x)) return TIRE;
  if (basamak < 0) throw std::invalid_argument("Basamak sayısı negatif olamaz.");
  std::string s = duz(x, basamak);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string sayi_gorunur(double x, int basamak) {
  if (!std::isfinite(x) || x == 0.0) return sayi(x, basamak);
  if (basamak < 0) throw std::invalid_argument("Basamak sayısı negatif olamaz.");
  // Decimals up to the second significant digit: log10 of 0.0012345 floors to -3, giving 4. Zero
  // was handled above because its logarithm is not finite.
  const int gereken = 1 - static_cast<int>(std::floor(std::log10(std::fabs(x))));
  const int b = std::min(std::max(basamak, gereken), 17);
  std::string s = sayi(x, b);
  // Zeros beyond the requested decimals are dropped: "0,0010" becomes "0,001". When b is 0 there
  // is no comma and virgul is npos, but then b > basamak is false and the loop does not run.
  const size_t virgul = s.find(',');
  while (b > basamak && s.size() > virgul + 1 + basamak && s.back() == '0') s.pop_back();
  // With basamak 0, 1.0 is written "1,0" and stripped to "1,"; the bare comma goes too.
  if (s.back() == ',') s.pop_back();
  return s;
}

std::string sayi_oran(double x, int basamak) {
  // yuvarla rounds like the text of sayi, so the test sees what will be printed: 1.004 is 1.00
  // with two decimals and 1.004 with three. NaN fails x > 1.0 and ends as the dash.
  int b = basamak;
  while (x > 1.0 && b < 17 && yuvarla(x, b) <= 1.0) ++b;
  return sayi(x, b);
}

int basamak_gereken(double adim, int en_az) {
  if (!std::isfinite(adim) || adim == 0.0) return en_az;
  // The small addend keeps a power of ten in place should its logarithm land a hair low: 0.001
  // gives 3, not 4.
  const int b = -static_cast<int>(std::floor(std::log10(std::fabs(adim)) + 1e-9));
  // std::clamp needs its lower bound not above the upper one, so the cap rises with an en_az over
  // 15.
  return std::clamp(b, en_az, std::max(en_az, 15));
}

std::string yuzde(double x, int basamak) {
  // The sign goes before the percent sign, so sayi gets the absolute value; otherwise its ASCII
  // '-' would follow the '%'.
  return std::string(x < 0 ? EKSI : "+") + "%" + sayi(std::fabs(100.0 * x), basamak);
}

std::string inceltme_metni(const std::map<int64_t, double>* inceltme) {
  // A null pointer and an empty map mean the same here, and the test lets begin() be read below.
  if (inceltme == nullptr || inceltme->empty()) return "yerel inceltme yok";
  double en_ince = inceltme->begin()->second;
  for (const auto& [yuz, h] : *inceltme)
    if (h < en_ince) en_ince = h;
  return tam(static_cast<int64_t>(inceltme->size())) + " yüzde yerel inceltme, en ince " + sayi(en_ince, 2) + " mm";
}

std::string inceltme_metni(const std::map<int64_t, double>& inceltme) { return inceltme_metni(&inceltme); }

std::string ince_yuzler_metni(const std::map<int64_t, double>& oranlar) {
  if (oranlar.empty()) return {};
  std::string s = "İstenen kenarla ağlanamayan yüzler daha ince ağlandı: ";
  bool ilk = true;
  // Faces come in ascending number, the order of std::map. The factor is inverted for the reader:
  // 0.25 is shown as 4 times finer.
  for (const auto& [yuz, oran] : oranlar) {
    s += (ilk ? "yüz " : ", yüz ") + tam(yuz) + " (" + sayi(1.0 / oran, 0) + " kat ince)";
    ilk = false;
  }
  return s + ".";
}

}  // namespace kmq::metin
