// Materials: the material record in analysis units (mm, N, MPa, t), the record table built
// from the shared material table, lookup by exact name and Turkish-aware search.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kmq/cozum/malzeme_ozellikleri.h"
#include "kmq/temel/hatalar.h"

namespace kmq::malzeme {

// One material. Built with every field named; never changed afterwards.
struct Malzeme {
  std::string ad;            // name, the key of its table row
  double E = 0.0;            // modulus of elasticity, MPa
  double nu = 0.0;           // Poisson's ratio
  double rho = 0.0;          // density, t/mm³
  double Re = 0.0;           // yield strength, MPa
  double Rm = 0.0;           // tensile strength, MPa
  bool hal_bagimli = false;  // strengths depend on the heat-treatment / temper condition

  // Density in kg/m³ (rho × 1e12).
  double yogunluk_kg_m3() const { return rho * 1e12; }
  bool operator==(const Malzeme&) const = default;
};

// The names a table source must define (the contract with the sibling product).
inline constexpr std::array<std::string_view, 2> SOZLESME{"DUZELTME", "HAL_BAGIMLI"};
// The fields a row must have to become a record.
inline constexpr std::array<std::string_view, 5> ALANLAR{"DENS", "EX", "NUXY", "SIGYLD", "SIGXT"};
// The shared table file inside the QUOREL folder.
inline const std::filesystem::path DOSYA = std::filesystem::path("ortak") / "malzeme_ozellikleri.json";
// Unit names of the two possible sources.
inline constexpr std::string_view GOMULU_BIRIM = "malzeme_ozellikleri";
inline constexpr std::string_view QUOREL_BIRIM = "_quorel_malzeme_ozellikleri";

using ::kmq::YuklemeHatasi;

// A table source: its unit name and the contract tables it defines (absent when it
// does not define them).
struct Kaynak {
  std::string birim;
  std::optional<malzeme_ozellikleri::Satirlar> DUZELTME;
  std::optional<malzeme_ozellikleri::Notlar> HAL_BAGIMLI;
};

// Ordered name -> record, in the table's row order.
class Tablo {
 public:
  using const_iterator = std::vector<Malzeme>::const_iterator;
  // Adds a record; a name already present keeps its place and takes the new values.
  void ekle(Malzeme m);
  const Malzeme* bul(std::string_view ad) const;
  size_t size() const { return kayitlar_.size(); }
  bool empty() const { return kayitlar_.empty(); }
  const_iterator begin() const { return kayitlar_.begin(); }
  const_iterator end() const { return kayitlar_.end(); }
  const std::vector<Malzeme>& kayitlar() const { return kayitlar_; }

 private:
  std::vector<Malzeme> kayitlar_;
  std::unordered_map<std::string, size_t> sira_;
};

// Absolute, normalised folder of the sibling product QUOREL: OQ_QUOREL when set and not
// empty, else "orvik_quorel" beside the program's folder.
std::filesystem::path quorel_yolu();

// The table source in use: the built-in table, or (in a build without it) the shared file
// quorel_yolu()/DOSYA. Memoised; a failed build keeps nothing.
// Throws DosyaYokHatasi (no file), YuklemeHatasi (bad file or contract names missing).
const Kaynak& kaynak();

// True when ad, or its part before the first "+", is in hal_listesi.
bool hal(std::string_view ad, const std::set<std::string, std::less<>>& hal_listesi);

// The record table: the complete rows of DUZELTME. Memoised, shared, never modified.
const Tablo& tablo();

// The record of exactly that name; AnahtarHatasi with the quoted name otherwise.
Malzeme bul(std::string_view ad);

// Search key: "İ", "I", "ı" become "i", then full Unicode case folding.
std::string katla(std::string_view metin);

// Records whose folded name contains the folded text, in table order.
std::vector<Malzeme> ara(std::string_view metin = "");

}  // namespace kmq::malzeme
