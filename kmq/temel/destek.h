// Address of the product family's web support form, with product, version and system filled in.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kmq/temel/kimlik.h"

namespace kmq::destek {

// Environment variable that sets the base address; when unset or empty KOK_VARSAYILAN is used.
inline constexpr const char* KOK_ORTAM = "KMQ_DESTEK_KOK";
inline constexpr const char* KOK_VARSAYILAN = "https://destek.orvik.example/talep/";
inline constexpr const char* URUN = "merivo";

// Base address of the form, always ending in "/".
std::string kok();

// Running Windows version "major.minor.build"; empty on this platform.
std::string windows_yapisi();

// Removes every character other than Unicode letters and digits, '.', ' ', '(', ')' and '-'
// (the underscore included), then keeps the first sinir code points. Absent gives "".
std::string temiz(std::optional<std::string_view> deger, size_t sinir);

// Complete address: kok() [+ "en/"] + "?" + form-encoded urun, surum, windows, kaynak.
// windows absent: windows_yapisi() is asked.
std::string adres(std::optional<std::string_view> surum = std::string_view(SURUM),
                  std::optional<std::string_view> windows = std::nullopt, std::string_view dil = "tr");

}  // namespace kmq::destek
