// The answer of the mesher's child processes: written and read field by field.
#include "kmq/ag/cocuk_yaniti_ic.h"

#include <cstring>

namespace kmq::ag::ortak {

// Packs an answer as one kind byte followed by length-prefixed fields, and takes it apart again:
// yanit_oku reverses a chain of alan calls.
YanitYazici& YanitYazici::alan(std::string_view bayt) {
  const uint64_t n = bayt.size();
  s_.append(reinterpret_cast<const char*>(&n), sizeof n);
  s_.append(bayt);
  return *this;
}

std::optional<Yanit> yanit_oku(std::string_view bayt) {
  if (bayt.empty()) return std::nullopt;
  Yanit y{static_cast<YanitTuru>(bayt[0]), {}};
  switch (y.tur) {
    case YanitTuru::SEKIL:
    case YanitTuru::AG:
    case YanitTuru::YUZEY:
    case YanitTuru::SINIR:
    case YanitTuru::HATA:
    case YanitTuru::BELLEK:
      break;
    default:
      return std::nullopt;
  }
  bayt.remove_prefix(1);
  while (!bayt.empty()) {
    uint64_t n = 0;
    if (bayt.size() < sizeof n) return std::nullopt;
    std::memcpy(&n, bayt.data(), sizeof n);
    bayt.remove_prefix(sizeof n);
    // Compared with what is left after the length word, so no sum can overflow. n = 0 passes and
    // yields an empty field.
    if (n > bayt.size()) return std::nullopt;
    y.alanlar.push_back(bayt.substr(0, n));
    bayt.remove_prefix(n);
  }
  return y;
}

}  // namespace kmq::ag::ortak
