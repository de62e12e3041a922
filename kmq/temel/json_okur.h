// Typed reading of JSON values from a file we did not write (a calculation file, a stored motion):
// required and optional keys, objects, lists, texts, and numbers converted by the rules of tam() and
// gercek() below. Every failure goes to the caller's sentence function, which throws the
// caller's own error with its own sentence.
//
// Threading: an Okur holds only its sentence function and changes nothing; one may serve several
// threads at once. It is a constant (constexpr), so a file-scope reader is ready before any code runs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "kmq/temel/json.h"

namespace kmq::json {

// oku for a file we did not write: a key given twice in one object is OkumaHatasi (the reader
// would keep the last value and hide the first).
Deger tek_anahtarla_oku(std::string_view metin, int en_derin = EN_DERIN);

// What a value was to be read as.
enum class Beklenen { Nesne, Dizi, Metin, Tam, Gercek, Sayi };

enum class Kusur {
  AnahtarYok,  // a required key is missing
  TurYanlis,   // a value of another kind: null, a list or an object where a number belongs, ...
  Cevrilemez,  // the right kind that does not convert: a text without a number, a real or a
               // text beyond 64-bit integers
};

struct Sorun {
  Kusur kusur;
  Beklenen beklenen;
  std::string_view ne;           // AnahtarYok: the key itself; otherwise the caller's name for the value
  const Deger* deger = nullptr;  // the value read; nullptr for a missing key
};

class Okur {
 public:
  // Throws the caller's error for a Sorun; must not return.
  using Cumle = void (*)(const Sorun&);
  explicit constexpr Okur(Cumle cumle) : cumle_(cumle) {}

  // The value of a key that must be there (AnahtarYok otherwise).
  const Deger& gerekli(const Nesne& n, std::string_view anahtar) const;
  // The value of a key, null included; nullptr when the key is missing.
  static const Deger* bul(const Nesne& n, std::string_view anahtar) { return n.bul(anahtar); }
  // The value of a key; nullptr when the key is missing or null (null counts as absent).
  static const Deger* dolu(const Nesne& n, std::string_view anahtar);

  const Nesne& nesne(const Deger& d, std::string_view ne) const;
  const Dizi& dizi(const Deger& d, std::string_view ne) const;
  const std::string& metin(const Deger& d, std::string_view ne) const;
  // A JSON integer; a real cut toward zero; a truth value (1, 0); a text of decimal
  // digits with an optional sign and white space around it. What does not fit in 64 bits (2^63 and
  // up, below -2^63) is Cevrilemez.
  int64_t tam(const Deger& d, std::string_view ne) const;
  // A JSON number, a truth value (1.0, 0.0) or a text holding a number.
  double gercek(const Deger& d, std::string_view ne) const;
  // A JSON number as stored: neither texts nor truth values are converted.
  double sayi(const Deger& d, std::string_view ne) const;

 private:
  [[noreturn]] void hata(Kusur k, Beklenen b, std::string_view ne, const Deger* d) const;
  Cumle cumle_;
};

}  // namespace kmq::json
