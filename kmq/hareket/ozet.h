// Motion summary: the JSON file "<ad>_hareket.json" (tag "kmq-hareket-1") written beside a motion
// report for drive sizing, in SI units: identity of program, STEP file, calculation file and
// report, the mechanism's facts, the time axis, one entry per motor and the warnings.
//
// Threads: no state is kept between calls and no Qt is used; calls on different results and
// paths may run at once.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <Eigen/Core>

#include "kmq/hareket/sonuc.h"
#include "kmq/temel/json.h"

namespace kmq::hareket_ozeti {

inline constexpr const char* BICIM = "kmq-hareket-1";
inline constexpr const char* EK = "_hareket.json";           // ending of a summary's name
inline constexpr const char* RAPOR_EKI = "_hareket_raporu";  // report stem ending dropped first
inline constexpr std::array<std::pair<const char*, const char*>, 13> BIRIMLER{{{"zaman", "s"},
                                                                               {"aci", "rad"},
                                                                               {"aci_hizi", "rad/s"},
                                                                               {"aci_ivmesi", "rad/s²"},
                                                                               {"tork", "N·m"},
                                                                               {"atalet", "kg·m²"},
                                                                               {"uzunluk", "m"},
                                                                               {"hiz", "m/s"},
                                                                               {"ivme", "m/s²"},
                                                                               {"kuvvet", "N"},
                                                                               {"kutle", "kg"},
                                                                               {"guc", "W"},
                                                                               {"yercekimi", "m/s²"}}};
inline constexpr const char* NOT =
    "Diziler motorun sürdüğü mafsalda (redüktör çıkışı): motor rotorunun ve redüktörün ataleti "
    "dahil değil — modele konursa iki kez sayılır. Tork / kuvvet ters dinamikten; atalet / kütle "
    "genelleştirilmiş kütle M(q).";

// Writes the summary of r beside the report pdf (path by ozet_yolu) through "<path>.yaziliyor"
// moved into place; returns the path. belge: the calculation file, or none. The document is built
// before anything is opened: an unreadable STEP or report file (std::runtime_error naming it) or a
// result without time samples (std::invalid_argument) leaves the disk untouched. A write failure
// is std::runtime_error naming the summary's path; an earlier summary then stays as it was.
std::filesystem::path yaz(const hareket::Sonuc& r, const std::filesystem::path& pdf,
                          const std::optional<std::filesystem::path>& belge = std::nullopt);

// The document in memory, members in their fixed order; "rapor" null without pdf or when it does
// not name a regular file.
json::Deger ozet(const hareket::Sonuc& r, const std::optional<std::filesystem::path>& pdf = std::nullopt,
                 const std::optional<std::filesystem::path>& belge = std::nullopt);

// Summary path of a report path: "<ad>_hareket_raporu.pdf" -> "<ad>_hareket.json" (any case),
// "x.pdf" -> "x_hareket.json", another name keeps its whole name. Text work only.
std::filesystem::path ozet_yolu(const std::filesystem::path& pdf);

// The result's cycle kind, unchanged.
std::string cevrim(const hareket::Sonuc& r);

}  // namespace kmq::hareket_ozeti
