// JSON writer and reader: keys in insertion order, ", " and ": " separators, non-ASCII written as
// \u escapes, reals in their shortest round-trip form, NaN and Infinity as bare words.
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kmq::json {

class Deger;
using Dizi = std::vector<Deger>;

// An object: keys in insertion order, each key once, looked up through a hash index. Setting a
// key already present replaces its value in its first place.
class Nesne {
 public:
  using Oge = std::pair<const std::string, Deger>;  // values may change, keys may not
  using iterator = std::vector<Oge>::iterator;
  using const_iterator = std::vector<Oge>::const_iterator;

  Nesne() = default;
  Nesne(std::initializer_list<Oge> ogeler);
  Nesne(const Nesne&) = default;
  Nesne(Nesne&&) noexcept = default;
  Nesne& operator=(const Nesne& o);
  Nesne& operator=(Nesne&&) noexcept = default;

  // Sets or appends a key.
  void koy(std::string anahtar, Deger d);
  void emplace_back(std::string anahtar, Deger d);  // the same as koy
  // nullptr when the key is missing.
  const Deger* bul(std::string_view anahtar) const;
  Deger* bul(std::string_view anahtar);

  size_t size() const;
  bool empty() const;
  void clear();
  // In insertion order.
  const Oge& operator[](size_t i) const;
  Oge& operator[](size_t i);
  const Oge& front() const;
  const Oge& back() const;
  Oge& back();
  const_iterator begin() const;
  const_iterator end() const;
  iterator begin();
  iterator end();
  bool operator==(const Nesne& o) const;  // same keys and values in the same order

 private:
  ptrdiff_t sira(std::string_view anahtar) const;  // -1 when missing
  void dizine_ekle(size_t i);

  std::vector<Oge> ogeler_;
  // Open-addressing index of ogeler_ (position + 1; 0 is an empty slot); empty for small objects.
  std::vector<uint32_t> yuva_;
};

class Deger {
 public:
  using Icerik = std::variant<std::nullptr_t, bool, int64_t, double, std::string, Dizi, Nesne>;
  Deger() : v_(nullptr) {}
  Deger(std::nullptr_t) : v_(nullptr) {}
  Deger(bool b) : v_(b) {}
  Deger(int i) : v_(int64_t{i}) {}
  Deger(int64_t i) : v_(i) {}
  Deger(size_t i) : v_(static_cast<int64_t>(i)) {}
  Deger(double d) : v_(d) {}
  Deger(const char* s) : v_(std::string(s)) {}
  Deger(std::string s) : v_(std::move(s)) {}
  Deger(std::string_view s) : v_(std::string(s)) {}
  Deger(Dizi d) : v_(std::move(d)) {}
  Deger(Nesne n) : v_(std::move(n)) {}

  bool bos_mu() const { return std::holds_alternative<std::nullptr_t>(v_); }
  bool mantik_mi() const { return std::holds_alternative<bool>(v_); }
  bool tam_mi() const { return std::holds_alternative<int64_t>(v_); }
  bool kayan_mi() const { return std::holds_alternative<double>(v_); }
  bool sayi_mi() const { return tam_mi() || kayan_mi(); }
  bool metin_mi() const { return std::holds_alternative<std::string>(v_); }
  bool dizi_mi() const { return std::holds_alternative<Dizi>(v_); }
  bool nesne_mi() const { return std::holds_alternative<Nesne>(v_); }

  // Accessors throw std::invalid_argument on the wrong kind.
  bool mantik() const;
  int64_t tam() const;
  double sayi() const;  // int or float
  const std::string& metin() const;
  const Dizi& dizi() const;
  Dizi& dizi();
  const Nesne& nesne() const;
  Nesne& nesne();

  // Object lookup: nullptr when the key is missing or this is not an object.
  const Deger* bul(std::string_view anahtar) const;
  // Object lookup that throws std::invalid_argument naming the missing key.
  const Deger& operator[](std::string_view anahtar) const;
  // Sets or appends a key of an object, null becoming an empty object (keeps the first position
  // of an existing key).
  void koy(std::string anahtar, Deger d);

  const Icerik& icerik() const { return v_; }
  bool operator==(const Deger& o) const;

 private:
  Icerik v_;
};

inline size_t Nesne::size() const { return ogeler_.size(); }
inline bool Nesne::empty() const { return ogeler_.empty(); }
inline Nesne& Nesne::operator=(const Nesne& o) {
  if (this != &o) *this = Nesne(o);
  return *this;
}
inline void Nesne::clear() {
  ogeler_.clear();
  yuva_.clear();
}
inline const Nesne::Oge& Nesne::operator[](size_t i) const { return ogeler_[i]; }
inline Nesne::Oge& Nesne::operator[](size_t i) { return ogeler_[i]; }
inline const Nesne::Oge& Nesne::front() const { return ogeler_.front(); }
inline const Nesne::Oge& Nesne::back() const { return ogeler_.back(); }
inline Nesne::Oge& Nesne::back() { return ogeler_.back(); }
inline Nesne::const_iterator Nesne::begin() const { return ogeler_.begin(); }
inline Nesne::const_iterator Nesne::end() const { return ogeler_.end(); }
inline Nesne::iterator Nesne::begin() { return ogeler_.begin(); }
inline Nesne::iterator Nesne::end() { return ogeler_.end(); }

struct Ayar {
  std::optional<int> girinti{};  // spaces per nesting level; absent: one line
  bool ascii = true;             // non-ASCII characters as \u escapes
  std::string oge_ayrac = ", ";  // item separator (", " or "," with an indent)
  std::string anahtar_ayrac = ": ";
  bool nan_izni = true;         // NaN and Infinity written as bare words (else an error)
  bool anahtar_sirala = false;  // object keys written in sorted order
};

// The text of d. With girinti set and the default separators, items are separated by "," (the
// line break follows it).
std::string yaz(const Deger& d, const Ayar& ayar = {});
// What made a text unreadable.
enum class OkumaKusuru {
  Sozdizimi,  // not JSON
  Utf8,       // a string holds a byte sequence that is not UTF-8
  Derinlik,   // arrays and objects nested deeper than the reader's limit
};

// A text json::oku cannot read: the sentence with the position, what went wrong, and where.
class OkumaHatasi : public std::invalid_argument {
 public:
  OkumaHatasi(const std::string& cumle, OkumaKusuru kusur, size_t konum);
  OkumaKusuru kusur;
  size_t konum;  // byte offset
};

// The deepest nesting of arrays and objects json::oku reads by default.
constexpr int EN_DERIN = 1000;

// json.loads: accepts NaN, Infinity, -Infinity; throws OkumaHatasi (a std::invalid_argument) with
// the position on bad text, invalid UTF-8 in a string included, and on arrays and objects nested
// more than en_derin levels deep ("[[]]" is two levels).
Deger oku(std::string_view metin, int en_derin = EN_DERIN);

// True when every byte sequence of the text is well-formed UTF-8 (no overlong form, surrogate or
// value past U+10FFFF), inside strings or not.
bool utf8_gecerli(std::string_view metin);

// A summary file: UTF-8 JSON indented by one space, NaN and infinities refused (as yaz refuses
// them), a final newline, written atomically. A failed write throws std::runtime_error
// "<ne> yazılamadı: <yol> (<neden>)."
void ozet_dosyasi_yaz(const std::filesystem::path& yol, const Deger& d, const std::string& ne);

// Truth value of a value: null, false, 0, "", [] and {} are false, all else true.
bool dogruluk(const Deger& d);

}  // namespace kmq::json
