// JSON writer and reader.
#include "kmq/temel/json.h"
#include "kmq/temel/json_okur.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "kmq/temel/dosya.h"
#include "kmq/temel/metin.h"

namespace kmq::json {

namespace {
// Common end of the typed accessors below. As it never returns, they need no return value after
// the call.
[[noreturn]] void tur_hatasi(const char* beklenen) {
  throw std::invalid_argument(std::string("JSON değeri ") + beklenen + " değil.");
}
}  // namespace

// The accessors do not convert between kinds: a value of another kind throws
// std::invalid_argument. The one exception is sayi(), which also takes an integer.
bool Deger::mantik() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  tur_hatasi("mantıksal");
}
int64_t Deger::tam() const {
  if (auto p = std::get_if<int64_t>(&v_)) return *p;
  tur_hatasi("tam sayı");
}
double Deger::sayi() const {
  // An integer beyond 2^53 in size may be rounded here, as a double has 53 bits of precision.
  if (auto p = std::get_if<int64_t>(&v_)) return static_cast<double>(*p);
  if (auto p = std::get_if<double>(&v_)) return *p;
  tur_hatasi("sayı");
}
const std::string& Deger::metin() const {
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  tur_hatasi("metin");
}
const Dizi& Deger::dizi() const {
  if (auto p = std::get_if<Dizi>(&v_)) return *p;
  tur_hatasi("dizi");
}
Dizi& Deger::dizi() {
  if (auto p = std::get_if<Dizi>(&v_)) return *p;
  tur_hatasi("dizi");
}
const Nesne& Deger::nesne() const {
  if (auto p = std::get_if<Nesne>(&v_)) return *p;
  tur_hatasi("nesne");
}
Nesne& Deger::nesne() {
  if (auto p = std::get_if<Nesne>(&v_)) return *p;
  tur_hatasi("nesne");
}

// ---------------------------------------------------------------- object

namespace {
// Objects up to this many keys are searched in order, without an index.
constexpr size_t DIZINSIZ_EN_COK = 8;
}  // namespace

// Goes through koy, so a repeated key keeps its first place and its last value: a=1, b=2, a=3
// gives a=3, b=2.
Nesne::Nesne(std::initializer_list<Oge> ogeler) {
  for (const Oge& o : ogeler) koy(o.first, o.second);
}

// Place of the key in ogeler_, or -1. An empty yuva_ means that no index has been built yet, and
// the members are then searched in order.
ptrdiff_t Nesne::sira(std::string_view anahtar) const {
  if (yuva_.empty()) {
    for (size_t i = 0; i < ogeler_.size(); ++i)
      if (ogeler_[i].first == anahtar) return static_cast<ptrdiff_t>(i);
    return -1;
  }
  // The table size is a power of two, so "& maske" is the remainder by that size.
  const size_t maske = yuva_.size() - 1;
  // Linear probing that wraps round at the end of the table. It has no other stop than a hit or an
  // empty slot, so it relies on dizine_ekle keeping at least half of the slots empty.
  for (size_t y = std::hash<std::string_view>{}(anahtar)&maske;; y = (y + 1) & maske) {
    // A slot holds the place plus one, because 0 marks an empty slot.
    const uint32_t v = yuva_[y];
    if (v == 0) return -1;
    if (ogeler_[v - 1].first == anahtar) return static_cast<ptrdiff_t>(v - 1);
  }
}

// Enters member i, which must already stand in ogeler_ and not yet be in the index; nothing here
// looks for duplicates, as koy has done that. The ninth key builds the first table: 4 * 9 = 36
// gives 64 slots. These last until the 33rd key, when 2 * 33 = 66 exceeds 64 and the table grows
// to 256.
void Nesne::dizine_ekle(size_t i) {
  const size_t n = ogeler_.size();
  if (n <= DIZINSIZ_EN_COK) return;
  // Keeps place plus one within the 32 bits of a slot.
  if (n > std::numeric_limits<uint32_t>::max() - 1) throw std::length_error("JSON nesnesi çok büyük");
  if (2 * n > yuva_.size()) {
    // At most half full: rebuilt at four times the key count.
    size_t boy = 16;
    while (boy < 4 * n) boy *= 2;
    yuva_.assign(boy, 0);
    // Enters all members again, the new one included, hence the return after it. These inner calls
    // cannot rebuild in turn, since the table now has at least 4 * n slots.
    for (size_t j = 0; j < n; ++j) dizine_ekle(j);
    return;
  }
  const size_t maske = yuva_.size() - 1;
  size_t y = std::hash<std::string_view>{}(ogeler_[i].first) & maske;
  while (yuva_[y] != 0) y = (y + 1) & maske;
  yuva_[y] = static_cast<uint32_t>(i + 1);
}

void Nesne::koy(std::string anahtar, Deger d) {
  const ptrdiff_t i = sira(anahtar);
  // A known key gets its new value in place; its position and the index stay as they are.
  if (i >= 0) {
    ogeler_[static_cast<size_t>(i)].second = std::move(d);
    return;
  }
  // The member must be appended before it is indexed, because dizine_ekle reads the key from
  // ogeler_ and takes the count from there.
  ogeler_.emplace_back(std::move(anahtar), std::move(d));
  dizine_ekle(ogeler_.size() - 1);
}

// Unlike the standard containers' method of this name, it replaces the value when the key is
// already there.
void Nesne::emplace_back(std::string anahtar, Deger d) { koy(std::move(anahtar), std::move(d)); }

const Deger* Nesne::bul(std::string_view anahtar) const {
  const ptrdiff_t i = sira(anahtar);
  return i < 0 ? nullptr : &ogeler_[static_cast<size_t>(i)].second;
}

Deger* Nesne::bul(std::string_view anahtar) {
  const ptrdiff_t i = sira(anahtar);
  return i < 0 ? nullptr : &ogeler_[static_cast<size_t>(i)].second;
}

// The order of the members counts: the same keys and values in another order are not equal. The
// index is left out, as it only follows from the members.
bool Nesne::operator==(const Nesne& o) const { return ogeler_ == o.ogeler_; }

// ---------------------------------------------------------------- value

const Deger* Deger::bul(std::string_view anahtar) const {
  // A value that is not an object gives null, just like a missing key; operator[] below turns both
  // into an exception.
  auto p = std::get_if<Nesne>(&v_);
  return p ? p->bul(anahtar) : nullptr;
}

const Deger& Deger::operator[](std::string_view anahtar) const {
  if (const Deger* d = bul(anahtar)) return *d;
  throw std::invalid_argument("JSON anahtarı yok: " + kmq::metin::repr(anahtar));
}

void Deger::koy(std::string anahtar, Deger d) {
  // A null value becomes an object at its first key, so an object can be built from an empty
  // Deger. Every other kind that is not an object throws in nesne().
  if (bos_mu()) v_ = Nesne{};
  nesne().koy(std::move(anahtar), std::move(d));
}

bool Deger::operator==(const Deger& o) const {
  // An integer and a real of the same value are equal (1 == 1.0).
  if (sayi_mi() && o.sayi_mi() && (tam_mi() != o.tam_mi())) return sayi() == o.sayi();
  // Otherwise the kinds have to match. A NaN is unequal even to itself, so a value holding one
  // does not equal its own copy.
  return v_ == o.v_;
}

// ---------------------------------------------------------------- writer

namespace {

const char* HEX = "0123456789abcdef";

void u_kacis(std::string& s, unsigned v) {
  s += "\\u";
  for (int k = 3; k >= 0; --k) s += HEX[(v >> (4 * k)) & 15];
}

// The two-character escapes; false for every other character.
bool kisa_kacis(std::string& s, char32_t c) {
  switch (c) {
    case '"':
      s += "\\\"";
      return true;
    case '\\':
      s += "\\\\";
      return true;
    case '\n':
      s += "\\n";
      return true;
    case '\r':
      s += "\\r";
      return true;
    case '\t':
      s += "\\t";
      return true;
    case '\b':
      s += "\\b";
      return true;
    case '\f':
      s += "\\f";
      return true;
    default:
      return false;
  }
}

// With ascii the text is decoded and escaped by code point; without it the bytes are passed on and
// only quotes, backslashes and control characters below 0x20 are escaped.
void metin_yaz(std::string& s, std::string_view m, bool ascii) {
  s += '"';
  if (ascii) {
    for (char32_t c : kmq::metin::utf32(m)) {
      if (kisa_kacis(s, c)) continue;
      // DEL (0x7F) is left out of the plain range, so ascii mode escapes it, while the other mode
      // writes it as it is.
      if (c >= 0x20 && c < 0x7F) {
        s += static_cast<char>(c);
      } else if (c < 0x10000) {
        u_kacis(s, c);
      } else {
        char32_t v = c - 0x10000;
        u_kacis(s, 0xD800 | (v >> 10));
        u_kacis(s, 0xDC00 | (v & 0x3FF));
      }
    }
  } else {
    for (char ch : m) {
      // Without the cast a byte of a multi-byte character could be negative where char is signed,
      // pass the "< 0x20" test and be escaped as a control character.
      const unsigned char c = static_cast<unsigned char>(ch);
      if (kisa_kacis(s, c)) continue;
      if (c < 0x20)
        u_kacis(s, c);
      else
        s += ch;
    }
  }
  s += '"';
}

// State of one writing: s collects the output through all levels of the recursion, and oge is the
// separator between elements. It keeps a reference to the settings, which must outlive it.
struct Yazici {
  const Ayar& a;
  std::string oge;
  std::string s;

  // Starts a new line at the given depth; call it only when a.girinti is set. An indent of 2 at
  // depth 3 gives 6 spaces; a negative indent counts as 0 but still breaks the line.
  void satir(int duzey) {
    s += '\n';
    s.append(static_cast<size_t>(std::max(0, *a.girinti) * duzey), ' ');
  }

  void yaz(const Deger& d, int duzey) {
    const auto& v = d.icerik();
    // The case numbers are the positions of the alternatives in Deger's variant: null, bool,
    // integer, real, text, list, object. Changing their order there means changing it here.
    switch (v.index()) {
      case 0:
        s += "null";
        break;
      case 1:
        s += std::get<bool>(v) ? "true" : "false";
        break;
      case 2:
        s += kmq::metin::tam(std::get<int64_t>(v));
        break;
      case 3: {
        double x = std::get<double>(v);
        if (!std::isfinite(x)) {
          // Leaves by exception with s half written; nothing of it reaches the caller, as yaz
          // returns s only at the end.
          if (!a.nan_izni) throw std::invalid_argument("JSON'a uygun olmayan sayı: " + kmq::metin::kayan(x));
          // These words are outside standard JSON, but the reader below accepts the same three.
          s += std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
        } else {
          s += kmq::metin::kayan(x);
        }
        break;
      }
      case 4:
        metin_yaz(s, std::get<std::string>(v), a.ascii);
        break;
      case 5: {
        const Dizi& l = std::get<Dizi>(v);
        // Handled before the bracket is written, so that an indented empty list stays "[]" instead
        // of spreading over two lines.
        if (l.empty()) {
          s += "[]";
          break;
        }
        s += '[';
        for (size_t i = 0; i < l.size(); ++i) {
          if (i) s += oge;
          if (a.girinti) satir(duzey + 1);
          yaz(l[i], duzey + 1);
        }
        if (a.girinti) satir(duzey);
        s += ']';
        break;
      }
      case 6: {
        const Nesne& n = std::get<Nesne>(v);
        if (n.empty()) {
          s += "{}";
          break;
        }
        std::vector<const Nesne::Oge*> sira;
        // Pointers are sorted, not the members, so the object keeps its own order and no value is
        // copied.
        for (const auto& p : n) sira.push_back(&p);
        if (a.anahtar_sirala)
          std::stable_sort(sira.begin(), sira.end(), [](auto* x, auto* y) { return x->first < y->first; });
        s += '{';
        for (size_t i = 0; i < sira.size(); ++i) {
          if (i) s += oge;
          if (a.girinti) satir(duzey + 1);
          metin_yaz(s, sira[i]->first, a.ascii);
          s += a.anahtar_ayrac;
          yaz(sira[i]->second, duzey + 1);
        }
        if (a.girinti) satir(duzey);
        s += '}';
        break;
      }
    }
  }
};

}  // namespace

std::string yaz(const Deger& d, const Ayar& ayar) {
  Yazici y{ayar, ayar.oge_ayrac, {}};
  // With indentation a line break follows each separator, and the blank of ", " would be left at
  // the line's end. Any other separator the caller chose is kept.
  if (ayar.girinti && y.oge == ", ") y.oge = ",";
  y.yaz(d, 0);
  // A member of a local object is not moved on return by itself; without std::move the whole text
  // would be copied.
  return std::move(y.s);
}

// ---------------------------------------------------------------- reader

namespace {

// Length of the well-formed UTF-8 sequence at j of t (no overlong form, surrogate or value past
// U+10FFFF); 0 when there is none.
size_t utf8_boyu(std::string_view t, size_t j) {
  // Past the end of the text b gives 0, which is no continuation byte, so a sequence cut off at
  // the end fails the tests below without a check of its own.
  auto b = [&](size_t k) { return j + k < t.size() ? static_cast<unsigned char>(t[j + k]) : 0u; };
  auto devam = [&](size_t k) { return (b(k) & 0xC0) == 0x80; };
  const unsigned c = b(0);
  // 0xC0 and 0xC1 are not accepted as lead bytes, since they could only start overlong forms of
  // ASCII.
  if (c >= 0xC2 && c <= 0xDF) return devam(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // The second byte carries the limits: after 0xE0 a value under 0xA0 would be overlong, and
    // after 0xED one over 0x9F would be a surrogate.
    const unsigned alt = c == 0xE0 ? 0xA0 : 0x80, ust = c == 0xED ? 0x9F : 0xBF;
    return b(1) >= alt && b(1) <= ust && devam(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // Likewise a second byte under 0x90 after 0xF0 is overlong, and one over 0x8F after 0xF4 goes
    // past U+10FFFF.
    const unsigned alt = c == 0xF0 ? 0x90 : 0x80, ust = c == 0xF4 ? 0x8F : 0xBF;
    return b(1) >= alt && b(1) <= ust && devam(2) && devam(3) ? 4 : 0;
  }
  return 0;
}

// Recursive descent over t with one cursor, i. Each value method is entered with i on the first
// character of its construct and leaves it just behind the last one; a syntax error leaves by
// exception. t is only a view, so the text must outlive the reader.
struct Okuyucu {
  std::string_view t;
  int en_derin;
  bool tek_anahtar = false;  // a key given twice in an object is refused
  size_t i = 0;

  // konum is a byte offset from 0, not a character count.
  [[noreturn]] void hata(const std::string& ne, size_t konum, OkumaKusuru k = OkumaKusuru::Sozdizimi) const {
    throw OkumaHatasi("JSON okunamadı: " + ne + " (konum " + std::to_string(konum) + ").", k, konum);
  }

  void bosluk() {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  }

  // Compares a prefix only: of "nullx" it accepts "null", and the "x" is refused by whoever reads
  // on. i must not be past the end, where substr throws.
  bool esit(std::string_view k) const { return t.substr(i, k.size()) == k; }

  // derinlik: the arrays and objects around the value.
  Deger deger(int derinlik) {
    bosluk();
    if (i >= t.size()) hata("değer bekleniyordu", i);
    char c = t[i];
    // Checked before descending, which bounds the recursion and so the use of the stack. With
    // en_derin 1, "[1]" is read and "[[1]]" refused; with 0 only plain values are.
    if ((c == '{' || c == '[') && derinlik >= en_derin) hata("iç içe yapı çok derin", i, OkumaKusuru::Derinlik);
    if (c == '{') return nesne(derinlik);
    if (c == '[') return dizi(derinlik);
    if (c == '"') return Deger(metin());
    if (esit("null")) {
      i += 4;
      return Deger();
    }
    if (esit("true")) {
      i += 4;
      return Deger(true);
    }
    if (esit("false")) {
      i += 5;
      return Deger(false);
    }
    if (esit("NaN")) {
      i += 3;
      return Deger(std::nan(""));
    }
    if (esit("Infinity")) {
      i += 8;
      return Deger(HUGE_VAL);
    }
    // Has to come before the number test, as the minus sign would otherwise lead into sayi(),
    // which expects a digit after it.
    if (esit("-Infinity")) {
      i += 9;
      return Deger(-HUGE_VAL);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return sayi();
    hata("değer bekleniyordu", i);
  }

  // Takes the longest prefix that is a JSON number. What follows is left to the caller, which
  // refuses it when it does not fit there.
  Deger sayi() {
    size_t bas = i;
    if (t[i] == '-') ++i;
    auto rakam = [&] { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    if (!rakam()) hata("değer bekleniyordu", bas);
    // A leading zero ends the whole part: "012" is read as 0, and the "1" then fails as
    // unexpected.
    if (t[i] == '0')
      ++i;
    else
      while (rakam()) ++i;
    bool kayan = false;
    // The point belongs to the number only with a digit behind it; of "1." just the 1 is taken.
    if (i + 1 < t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9') {
      kayan = true;
      ++i;
      while (rakam()) ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      // Looks ahead with j, so that i stays before the "e" when no exponent digits follow, as in
      // "1e+".
      size_t j = i + 1;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      if (j < t.size() && t[j] >= '0' && t[j] <= '9') {
        kayan = true;
        i = j;
        while (rakam()) ++i;
      }
    }
    std::string_view s = t.substr(bas, i - bas);
    if (!kayan) {
      int64_t v = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), v);
      // An integer that does not fit in 64 bits is not an error: 9223372036854775808 falls through
      // and is read as a real. "-0" becomes the integer 0 and loses its sign.
      if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return Deger(v);
    }
    return Deger(kmq::metin::sayiya(s));
  }

  // Reads the four digits that start at j. The "u" stands at j - 1, which is the position the
  // error names.
  unsigned hex4(size_t j) {
    if (j + 4 > t.size()) hata("geçersiz \\u kaçışı", j - 1);
    unsigned v = 0;
    for (size_t k = j; k < j + 4; ++k) {
      char c = t[k];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        hata("geçersiz \\u kaçışı", j - 1);
    }
    return v;
  }

  // Entered on the opening quote, whose place is kept so that an unclosed text is reported where
  // it began.
  std::string metin() {
    size_t bas = i;
    ++i;
    std::string s;
    for (;;) {
      if (i >= t.size()) hata("kapanmamış metin", bas);
      unsigned char c = static_cast<unsigned char>(t[i]);
      if (c == '"') {
        ++i;
        return s;
      }
      if (c < 0x20) hata("metinde geçersiz denetim karakteri", i);
      if (c >= 0x80) {
        const size_t n = utf8_boyu(t, i);
        if (n == 0) hata("metinde geçersiz UTF-8", i, OkumaKusuru::Utf8);
        // The checked sequence is copied whole; utf8_boyu has made sure that its n bytes lie
        // within t.
        s.append(t.substr(i, n));
        i += n;
        continue;
      }
      if (c != '\\') {
        s += static_cast<char>(c);
        ++i;
        continue;
      }
      if (i + 1 >= t.size()) hata("kapanmamış metin", bas);
      char e = t[i + 1];
      switch (e) {
        case '"':
          s += '"';
          i += 2;
          break;
        case '\\':
          s += '\\';
          i += 2;
          break;
        case '/':
          s += '/';
          i += 2;
          break;
        case 'b':
          s += '\b';
          i += 2;
          break;
        case 'f':
          s += '\f';
          i += 2;
          break;
        case 'n':
          s += '\n';
          i += 2;
          break;
        case 'r':
          s += '\r';
          i += 2;
          break;
        case 't':
          s += '\t';
          i += 2;
          break;
        case 'u': {
          char32_t v = hex4(i + 2);
          i += 6;
          if (v >= 0xD800 && v <= 0xDBFF && i + 1 < t.size() && t[i] == '\\' && t[i + 1] == 'u') {
            unsigned w = hex4(i + 2);
            // When the second escape is no low surrogate, i stays in front of it and the next
            // round reads it as a character of its own.
            if (w >= 0xDC00 && w <= 0xDFFF) {
              v = 0x10000 + ((v - 0xD800) << 10) + (w - 0xDC00);
              i += 6;
            }
          }
          if (v >= 0xD800 && v <= 0xDFFF) v = 0xFFFD;  // a lone surrogate has no UTF-8 form
          s += kmq::metin::utf8(std::u32string_view(&v, 1));
          break;
        }
        default:
          hata("geçersiz kaçış", i);
      }
    }
  }

  Deger dizi(int derinlik) {
    ++i;
    Dizi l;
    bosluk();
    if (i < t.size() && t[i] == ']') {
      ++i;
      return Deger(std::move(l));
    }
    for (;;) {
      // After a comma a value is required, so "[1,]" fails here at the closing bracket.
      l.push_back(deger(derinlik + 1));
      bosluk();
      if (i < t.size() && t[i] == ',') {
        ++i;
        continue;
      }
      if (i < t.size() && t[i] == ']') {
        ++i;
        return Deger(std::move(l));
      }
      hata("',' ya da ']' bekleniyordu", i);
    }
  }

  Deger nesne(int derinlik) {
    ++i;
    Deger d{Nesne{}};
    bosluk();
    if (i < t.size() && t[i] == '}') {
      ++i;
      return d;
    }
    for (;;) {
      bosluk();
      // Also refuses a comma before the closing brace, since a key must follow it.
      if (i >= t.size() || t[i] != '"') hata("çift tırnaklı anahtar bekleniyordu", i);
      const size_t anahtar_yeri = i;
      std::string k = metin();
      if (tek_anahtar && d.nesne().bul(k)) hata("yinelenen anahtar", anahtar_yeri);
      bosluk();
      if (i >= t.size() || t[i] != ':') hata("':' bekleniyordu", i);
      ++i;
      d.koy(std::move(k), deger(derinlik + 1));
      bosluk();
      if (i < t.size() && t[i] == ',') {
        ++i;
        continue;
      }
      if (i < t.size() && t[i] == '}') {
        ++i;
        return d;
      }
      hata("',' ya da '}' bekleniyordu", i);
    }
  }
};

}  // namespace

OkumaHatasi::OkumaHatasi(const std::string& cumle, OkumaKusuru k, size_t konum)
    : std::invalid_argument(cumle), kusur(k), konum(konum) {}

bool utf8_gecerli(std::string_view metin) {
  for (size_t i = 0; i < metin.size();) {
    // ASCII has to be passed over here, because utf8_boyu knows only the longer sequences and
    // returns 0 for it.
    if (static_cast<unsigned char>(metin[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8_boyu(metin, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

namespace {

// A negative limit is the caller's mistake and throws plain std::invalid_argument, not
// OkumaHatasi; a limit of 0 is allowed.
Deger oku_(std::string_view metin, int en_derin, bool tek_anahtar) {
  if (en_derin < 0) throw std::invalid_argument("iç içe yapı sınırı eksi olamaz");
  Okuyucu o{metin, en_derin, tek_anahtar};
  // Tested first to name the cause; deger would refuse these bytes too, but only as a missing
  // value.
  if (metin.substr(0, 3) == "\xEF\xBB\xBF") o.hata("UTF-8 BOM ile başlıyor", 0);
  Deger d = o.deger(0);
  o.bosluk();
  // Only white space may follow the value: "1 2" fails with position 2.
  if (o.i != metin.size()) o.hata("fazla veri", o.i);
  return d;
}

}  // namespace

Deger oku(std::string_view metin, int en_derin) { return oku_(metin, en_derin, false); }

Deger tek_anahtarla_oku(std::string_view metin, int en_derin) { return oku_(metin, en_derin, true); }

void ozet_dosyasi_yaz(const std::filesystem::path& yol, const Deger& d, const std::string& ne) {
  Ayar ayar;
  ayar.girinti = 1;
  ayar.ascii = false;
  ayar.nan_izni = false;
  // The text is complete before the file is touched. A NaN or infinity in d throws
  // std::invalid_argument from here, outside the try, so it does not get the "yazılamadı"
  // sentence.
  const std::string metin = yaz(d, ayar) + "\n";
  try {
    dosya::atomik_yaz(yol, metin);
  } catch (const std::exception& e) {
    // Puts the caller's name for the file and its path before the reason; the type of the original
    // error is not kept.
    throw std::runtime_error(ne + " yazılamadı: " + yol.string() + " (" + e.what() + ").");
  }
}

// Null, false, zero and empty texts, lists and objects are false, everything else is true.
// Contents are not interpreted: the text "0" and a list holding one null are true, and so is NaN,
// which differs from 0.0.
bool dogruluk(const Deger& d) {
  if (d.bos_mu()) return false;
  if (d.mantik_mi()) return d.mantik();
  if (d.tam_mi()) return d.tam() != 0;
  if (d.kayan_mi()) return d.sayi() != 0.0;
  if (d.metin_mi()) return !d.metin().empty();
  if (d.dizi_mi()) return !d.dizi().empty();
  // Only an object is left at this point; a new kind in Deger would need its own test above, or
  // nesne() would throw.
  return !d.nesne().empty();
}

}  // namespace kmq::json
