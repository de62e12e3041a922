// Records of the CAD model and its mesh (solid, face, TET10 mesh, projection report) with no
// CAD-kernel header: the driver's records, the reports, the window and the command line read
// them. The solid's shape is held behind a pointer that only the meshing modules dereference.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kmq/temel/json.h"
#include "kmq/temel/tipler.h"

class TopoDS_Solid;

namespace kmq::ag {

// Format id of the mesh cache file and version of the local refinement rule (both enter the
// cache file's name).
inline constexpr const char* AG_BICIMI = "kmq-ag-4";
inline constexpr const char* INCELTME_BICIMI = "kmq-incelt-1";

struct Yuz {
  int64_t no = 0;
  std::string tur;
  double alan = 0.0;
  std::array<double, 3> merkez{};
  std::optional<std::array<double, 3>> normal;
};

struct Kati {
  int64_t no = 0;
  std::shared_ptr<const TopoDS_Solid> sekil;  // the CAD solid (kmq/ag/cad.h makes and reads it)
  double hacim = 0.0;
  std::array<double, 6> kutu{};  // x0, y0, z0, x1, y1, z1
  std::vector<Yuz> yuzler;       // yuzler[no - 1] is face no
  // The reader's repairs that changed the solid as the file stored it, one sentence each
  // naming the faces ("yüz 3 ile yüz 5 arasındaki yaylar …"); empty when read as stored.
  std::vector<std::string> onarimlar;

  // Box diagonal (mm).
  double kosegen() const {
    const double dx = kutu[3] - kutu[0], dy = kutu[4] - kutu[1], dz = kutu[5] - kutu[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
};

// Face number -> target edge (mm), ascending face numbers.
using YuzHedefleri = std::map<int64_t, double>;

// Report of the snapping of a mesh's boundary nodes onto the CAD. The counts describe the
// snapping before the repair; geri_alinan is -1 after the whole mesh was put back.
struct IzdusumRaporu {
  int64_t kose = 0;          // corner nodes moved
  int64_t kenar_ortasi = 0;  // boundary mid-edge nodes moved
  int64_t cad_kenarina = 0;  // corners placed on a CAD edge
  int64_t cad_kosesine = 0;  // corners placed on a CAD vertex
  int64_t atlanan = 0;       // corner targets refused as too far
  int64_t geri_alinan = 0;   // bad elements met by the repair; GERI_ALINDI after a full restore
  double en_buyuk_kose_mm = 0.0;
  double en_buyuk_orta_mm = 0.0;
  double sure_s = 0.0;

  static constexpr int64_t GERI_ALINDI = -1;
  bool geri_alindi() const { return geri_alinan == GERI_ALINDI; }
  // The report in its stored key order: kose, kenar_ortasi, cad_kenarina, cad_kosesine,
  // atlanan, geri_alinan, en_buyuk_kose_mm, en_buyuk_orta_mm, sure_s.
  json::Nesne sozluk() const;
  // Reads a stored report; an empty object is no report. Unknown keys are refused, missing ones
  // keep their zero; std::invalid_argument for a value of the wrong kind.
  static std::optional<IzdusumRaporu> sozlukten(const json::Nesne& n);
  bool operator==(const IzdusumRaporu&) const = default;
};

struct Ag {
  Noktalar dugum;
  Tet10 tet10;
  Sinir6 sinir;
  TamVektor sinir_yuz;
  double kenar = 0.0;
  Sureler sure;  // a mesh read from a file holds only the marker "ag_dosyasi"
  double hacim = 0.0;
  std::optional<IzdusumRaporu> izdusum;  // absent: no projection ran
  YuzHedefleri inceltme;
  // Faces the mesher could not mesh at the asked size, meshed finer: face -> factor of their
  // size (< 1). Not stored in the cache file.
  std::map<int64_t, double> ince_yuzler;
  // Fingerprint (geometri_izi) of the solid the mesh was made for; empty when unknown (a mesh of an
  // older cache file or of a calculation file).
  std::string geometri;

  int64_t sd() const { return 3 * static_cast<int64_t>(dugum.rows()); }
  // 12 hex digits: MD5 of dugum (rounded to 1e-9), tet10, sinir, sinir_yuz.
  std::string parmak_izi() const;
  // Mesh cache file (NPZ, tag AG_BICIMI), written under a temporary name and renamed. A known
  // geometri is stored after the other members, beside its rule's tag.
  void kaydet(const std::filesystem::path& yol) const;
  // Raises AgHatasi for another tag (read before any other member is inflated) and for a file that
  // cannot be read or holds bad data. Each member is bounded before it is inflated: all together by
  // half the free memory, coordinates and node numbers also by 200 times their compressed size, the
  // others by what the element count allows. Then: refinement targets not finite and > 0, a
  // projection report of unknown keys or wrong kinds, a fingerprint that is not 20 hex digits, and
  // every damage ag_bozuklugu (kmq/ag/yuz_esleme.h) names. The stored hacim is returned as stored; geometri
  // only when stored under the current rule's tag. Whether the mesh belongs to a solid is
  // ag_uyusmazligi's question.
  static Ag yukle(const std::filesystem::path& yol);
  // True for a mesh read from a cache file.
  bool dosyadan() const { return sure.isaretli("ag_dosyasi"); }
};

}  // namespace kmq::ag
