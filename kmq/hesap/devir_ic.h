// Inner steps of the handover reader shared by devir.cpp and its tests; not part of the module's
// contract.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kmq/hesap/devir.h"
#include "kmq/temel/json.h"

namespace kmq::devir {

// Level-2 number, unit key and reason of one answer object. (_seviye2)
struct Seviye2 {
  std::optional<double> deger;
  std::optional<std::string> birim;
  std::optional<std::string> neden;
};
Seviye2 seviye2_oku(const json::Deger& c);

// Trimmed text of a non-blank text value; absent for anything else. (_metin)
std::optional<std::string> metin_degeri(const json::Deger& x);
// Turkish lower case for comparisons: trimmed, I -> ı, İ -> i, then lower case. (_kucuk)
std::string kucuk_harf(std::string_view s);

// True when the folder directly holds an entry with a STEP extension (any letter case);
// false for a folder that cannot be listed. (_step_var)
bool step_var_mi(const std::filesystem::path& klasor);

}  // namespace kmq::devir
