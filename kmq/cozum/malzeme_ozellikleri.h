// The product family's shared material table: typical properties in SI units under the
// property names of a CAD material file. Pure data; fixed when the program is built.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace malzeme_ozellikleri {

// One row: any subset of the nine fields. DENS kg/m³, EX/GXY/SIGYLD/SIGXT Pa,
// KX W/(m·K), C J/(kg·K), ALPX 1/K. Member order is the order of designated initialisers.
struct Satir {
  std::optional<double> DENS{}, EX{}, NUXY{}, GXY{}, SIGYLD{}, SIGXT{}, KX{}, C{}, ALPX{};
  bool operator==(const Satir&) const = default;
};

// Ordered name -> row, in the table's own order.
using Satirlar = std::vector<std::pair<std::string, Satir>>;
// Ordered key -> note.
using Notlar = std::vector<std::pair<std::string, std::string>>;

// Base sets of a group of materials (no strengths).
inline constexpr Satir CELIK{
    .DENS = 7850, .EX = 210000000000.0, .NUXY = 0.3, .GXY = 80800000000.0, .KX = 50, .C = 460, .ALPX = 0.000012};
inline constexpr Satir PASLANMAZ{
    .DENS = 7900, .EX = 200000000000.0, .NUXY = 0.3, .GXY = 76900000000.0, .KX = 15, .C = 500, .ALPX = 0.000016};
inline constexpr Satir TAKIM{
    .DENS = 7700, .EX = 210000000000.0, .NUXY = 0.3, .GXY = 80800000000.0, .KX = 20, .C = 460, .ALPX = 0.000011};
inline constexpr Satir CIVATA{
    .DENS = 7850, .EX = 210000000000.0, .NUXY = 0.3, .GXY = 80800000000.0, .KX = 50, .C = 460, .ALPX = 0.000012};

// A copy of temel with every field that degisen holds set to degisen's value.
constexpr Satir ile(Satir temel, const Satir& degisen) {
  auto koy = [](std::optional<double>& h, const std::optional<double>& d) {
    if (d) h = d;
  };
  koy(temel.DENS, degisen.DENS);
  koy(temel.EX, degisen.EX);
  koy(temel.NUXY, degisen.NUXY);
  koy(temel.GXY, degisen.GXY);
  koy(temel.SIGYLD, degisen.SIGYLD);
  koy(temel.SIGXT, degisen.SIGXT);
  koy(temel.KX, degisen.KX);
  koy(temel.C, degisen.C);
  koy(temel.ALPX, degisen.ALPX);
  return temel;
}

// The corrected values, 157 rows.
const Satirlar& DUZELTME();
// Materials (whole name or the part before "+") whose strengths depend on their condition.
const Notlar& HAL_BAGIMLI();

}  // namespace malzeme_ozellikleri
