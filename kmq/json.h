// JSON writer and reader with Python's json module behaviour: insertion order,
// ", " and ": " separators, ensure_ascii, repr floats, bare NaN/Infinity.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kmq::json {

class Deger;
using Dizi = std::vector<Deger>;
using Nesne = std::vector<std::pair<std::string, Deger>>;  // insertion-ordered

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
  // Sets or appends a key of an object (keeps the first position of an existing key).
  void koy(std::string anahtar, Deger d);

  const Icerik& icerik() const { return v_; }
  bool operator==(const Deger& o) const;

 private:
  Icerik v_;
};

struct Ayar {
  std::optional<int> girinti;      // indent; absent: one line
  bool ascii = true;               // ensure_ascii
  std::string oge_ayrac = ", ";    // item separator (", " or "," with an indent)
  std::string anahtar_ayrac = ": ";
  bool nan_izni = true;            // allow_nan
  bool anahtar_sirala = false;     // sort_keys
};

// json.dumps. With girinti set and default separators, Python uses "," as item separator.
std::string yaz(const Deger& d, const Ayar& ayar = {});
// json.loads: accepts NaN, Infinity, -Infinity; throws std::invalid_argument with position on bad text.
Deger oku(std::string_view metin);

}  // namespace kmq::json
