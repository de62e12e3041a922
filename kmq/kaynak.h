// Weld seam record of the hot-spot weld check (the check itself is not in this build).
// Plain values, no threading concerns.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kmq::kaynak {

// One fillet weld seam given by two faces; the weld toe is their common edge.
struct Dikis {
  int64_t dikis_yuz = 0;          // outer face of the fillet weld
  int64_t levha_yuz = 0;          // plate face holding the toe
  std::optional<double> t{};      // plate thickness, mm; absent: measured in the CAD model
  double FAT = 100.0;             // FAT class, MPa
  std::string ad{};               // user's label; empty: a generated one
  bool operator==(const Dikis&) const = default;
};

// FAT class choices of the window: (FAT class MPa, display name, description), in menu order.
struct FatSinifi {
  double FAT;
  const char* ad;
  const char* aciklama;
};
inline constexpr std::array<FatSinifi, 2> FAT_SINIFLARI{{
    {100.0, "FAT 100 (yük taşımayan)", "yük taşımayan dikiş ucu (iç köşe ya da alın dikişi)"},
    {90.0, "FAT 90 (yük taşıyan)", "yük taşıyan iç köşe dikişinin ucu"}}};

}  // namespace kmq::kaynak
