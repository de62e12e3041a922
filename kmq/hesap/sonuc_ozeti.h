// Result summary: the JSON file written beside every calculation report ("<ad>_sonuc.json",
// tag "kmq-sonuc-1"), holding the report's SHA-256 and every reported number as a value
// object {"deger", "birim", "metin"} whose text is the one the report prints.
//
// Threading: no state is kept between calls; calls on different results and paths may run
// at once.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/hesap/kaynak.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/tipler.h"

namespace kmq::hesap {
struct Sonuc;
}  // namespace kmq::hesap
namespace kmq::devir {
struct Devir;
}  // namespace kmq::devir

namespace kmq::sonuc_ozeti {

inline constexpr const char* BICIM = "kmq-sonuc-1";
inline constexpr const char* EK = "_sonuc.json";           // ending of a summary's name
inline constexpr const char* RAPOR_EKI = "_hesap_raporu";  // ending of a report's stem
inline constexpr std::array<std::pair<const char*, const char*>, 7> BIRIMLER{{{"gerilme", "MPa"},
                                                                              {"yer_degistirme", "mm"},
                                                                              {"uzunluk", "mm"},
                                                                              {"kuvvet", "N"},
                                                                              {"kutle", "kg"},
                                                                              {"frekans", "Hz"},
                                                                              {"gradyan", "1/mm"}}};
inline constexpr const char* MALZEME_KAYNAGI = "ORVIK QUOREL malzeme tablosu (EN standartlarının tipik değerleri)";

// Writes the summary of the result beside the complete report `pdf` (sayfa pages), under a
// temporary name renamed into place; returns the summary's path. devir: the handover record
// the report was written with, or nullptr. Throws std::runtime_error naming the summary's path
// when it cannot be written (an earlier summary then stays as it was); an unreadable PDF or
// STEP file is an error too,
// raised before anything is written.
std::filesystem::path yaz(const hesap::Sonuc& r, const std::filesystem::path& pdf, int64_t sayfa,
                          const devir::Devir* devir = nullptr);

// The document in memory, keys in their fixed order; reads the PDF and the STEP file.
json::Deger ozet(const hesap::Sonuc& r, const std::filesystem::path& pdf, int64_t sayfa,
                 const devir::Devir* devir = nullptr);

// Summary path of a report: "<ad>_hesap_raporu.pdf" -> "<ad>_sonuc.json", another name ->
// its stem + "_sonuc.json" (the extension is dropped only when it is ".pdf", any case).
std::filesystem::path ozet_yolu(const std::filesystem::path& pdf);

// ---- building blocks
// The number, or null when it is not finite. (_sayi)
json::Deger json_sayisi(double x);
// {"deger", "birim", "metin"}: metin is the report's number text with `basamak` decimals,
// followed by a blank and the unit unless the unit is empty or the value is not finite ("—");
// yazi writes the number (metin::sayi_gorunur for stresses and displacements, metin::sayi_oran
// for usage ratios, as the report does). (_deger)
json::Nesne birimli_deger(double x, std::string_view birim, int basamak,
                          std::string (*yazi)(double, int) = metin::sayi);
// [x, y, z] with null for a coordinate that is not finite; null without a point. (_yer)
json::Deger yer_degeri(const std::optional<Nokta3>& p);
// The object of one weld seam at its deciding toe point (usage and verdict null without one). (_dikis)
json::Nesne dikis_kaydi(const kaynak::DikisSonuc& d);

}  // namespace kmq::sonuc_ozeti
