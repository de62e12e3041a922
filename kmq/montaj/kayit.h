// Assembly records with no CAD-kernel header: the module constants, touching and nested pairs,
// clusters, bond summaries, the assembly record Bilgi, and the global face numbers of an
// assembly. The driver's result, the reports, the window and the command line read them.
//
// Threads: plain records and pure functions; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "kmq/temel/tipler.h"

namespace kmq::montaj {

// ---------------------------------------------------------------- constants
inline constexpr double TOL = 0.05;           // mm: largest gap of touching surfaces
inline constexpr double COS_KARSI = -0.95;    // facing triangles: cosine of normals below this
inline constexpr double ALFA = 1000.0;        // penalty factor of the bond stiffness per area
inline constexpr double YAN_ORANI = 0.01;     // lateral overflow, share of the master edge
inline constexpr int64_t N_ALT = 3;           // subdivisions per side of a slave triangle
inline constexpr double HACIM_ORANI = 1e-06;  // common volume share that makes a nested pair
inline constexpr const char* MONTAJ_AG_BICIMI = "kmq-montaj-ag-1";

// ---------------------------------------------------------------- records
// Touching face pair: solids i < j (from 1), their local faces.
struct TemasAnahtari {
  int64_t i = 0, yi = 0, j = 0, yj = 0;
  bool operator==(const TemasAnahtari&) const = default;
};
// Insertion-ordered map of touching face pairs -> estimated touching area (mm²).
using Temaslar = std::vector<std::pair<TemasAnahtari, double>>;

struct IcIceKaydi {
  int64_t kole = 0;             // solid whose faces lie inside the other
  int64_t ana = 0;              // the enclosing solid
  std::vector<int64_t> yuzler;  // local faces of kole inside ana
  double alan = 0.0;            // mm²
  double hacim = 0.0;           // common volume, mm³
  bool operator==(const IcIceKaydi&) const = default;
};

using Kume = std::vector<int64_t>;
using Kumeler = std::vector<Kume>;

struct BagOzeti {
  int64_t kole = 0;
  int64_t ana = 0;
  std::vector<int64_t> kole_yuzler;
  std::vector<int64_t> ana_yuzler;
  bool ic_ice = false;
  double alan_cad_mm2 = 0.0;
  double hacim_mm3 = 0.0;  // nested pairs only
  double k_N_mm3 = 0.0;
  int64_t nokta = 0;
  int64_t bagli_nokta = 0;
  double bagli_alan_mm2 = 0.0;
  std::optional<double> dikey_max_mm;  // touching pairs only; absent when nothing bonded
  bool operator==(const BagOzeti&) const = default;
  // Keys in their fixed order (touching: no hacim_mm3; nested: no dikey_max_mm).
  json::Nesne sozluk() const;
};

// ---------------------------------------------------------------- global face numbers
// Running sum of 0 and the solids' face counts (n + 1 entries).
std::vector<int64_t> yuz_ofsetleri(const std::vector<ag::Kati>& katilar);
// MontajHatasi for a solid or a face that does not exist.
int64_t genel_yuz(const std::vector<ag::Kati>& katilar, int64_t kati_no, int64_t yuz_no);
// (solid, local face); MontajHatasi for a number outside the assembly.
std::pair<int64_t, int64_t> yerel_yuz(const std::vector<ag::Kati>& katilar, int64_t genel);
// "katı 1 yüz 5, 6; katı 3 yüz 2": grouped per solid in the order first met.
std::string yuz_metni(const std::vector<ag::Kati>& katilar, const std::vector<int64_t>& yuzler);

// ---------------------------------------------------------------- moved meshes
// Copy source of a mesh ("tasindi"), 0 for a built mesh.
int64_t kaynak_no(const ag::Ag& a);
// "katı 5, 8, 11 ← 2; katı 6 ← 3"; empty without moved meshes.
std::string kopya_metni(const std::vector<ag::Ag>& aglar);

// ---------------------------------------------------------------- assembly record
struct Bilgi {
  std::vector<ag::Kati> katilar;
  std::vector<ag::Ag> aglar;
  std::vector<malzeme::Malzeme> malzemeler;
  std::vector<double> kenarlar;
  Temaslar temaslar;
  std::vector<IcIceKaydi> ic_ice;
  std::vector<BagOzeti> baglar;
  Kumeler kumeler;
  Maske bag_dugum;
  cozucu::KoleAra bag_ara;
  std::vector<int64_t> dugum_ofset;
  std::vector<double> kutleler;
  std::vector<std::string> uyarilar{};
  Sureler sureler{};

  std::pair<int64_t, int64_t> dilim(int64_t kati_no) const;
  std::string yuz_metni(const std::vector<int64_t>& yuzler) const;
  int64_t ag_adedi() const;
  // "13 katı (4 ağ: aynı parçalar bir kez ağlandı)" or "13 katı".
  std::string katilar_metni() const;
};

}  // namespace kmq::montaj
