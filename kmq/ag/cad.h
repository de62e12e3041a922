// The CAD reader: STEP reading into numbered solids and faces (their repairs and checks), the
// records of solids and faces, the guard around CAD kernel calls and the geometry fingerprint.
//
// Face numbering: the order of the solid's TopExp::MapShapes(TopAbs_FACE) map, from 1
// (Kati::yuzler[no - 1]). Supports and loads address faces by this number.
#pragma once
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {

// ---------------------------------------------------------------- constants
// STEP reading runs on a thread of this stack size; a reference chain deeper than STEP_EN_DERIN
// entities is refused before the transfer (the transfer recurses along references).
inline constexpr size_t STEP_YIGINI = size_t{256} << 20;
inline constexpr int64_t STEP_EN_DERIN = 10000;
// A point coordinate beyond this (in the file's length unit) is damage, not a part.
inline constexpr double STEP_EN_BUYUK_KOORDINAT = 1e9;
// Time limit of reading a STEP file: a base and a share per MB of the file.
inline constexpr double STEP_SURE_TABANI_S = 120.0;
inline constexpr double STEP_MB_SURESI_S = 60.0;
// Sewing a solid whose outer boundary came in several shells starts at this tolerance (the
// kernel's default) and widens tenfold up to yuzey_sapmasi.
inline constexpr double DIKIS_TOLERANSI_MM = 1e-6;

// Surface kind of the CAD kernel -> Turkish word; any other kind is "diğer".
struct YuzTuru {
  int geomabs;
  const char* kelime;
};  // geomabs: GeomAbs_SurfaceType value
extern const std::array<YuzTuru, 6> YUZ_TURLERI;
inline constexpr const char* DIGER_TUR = "diğer";

// ---------------------------------------------------------------- CAD kernel calls
// While one lives, the CAD kernel's signal handlers (a fault inside the kernel) are installed
// process-wide; the handlers found before the first one are put back when the last one ends.
// Floating-point traps stay off.
class SinyalKapsami {
 public:
  SinyalKapsami();
  ~SinyalKapsami();
  SinyalKapsami(const SinyalKapsami&) = delete;
  SinyalKapsami& operator=(const SinyalKapsami&) = delete;
};
// "<ne> — CAD çekirdeği hata verdi (<kind>)."
AgHatasi cad_hatasi(const std::string& ne, const Standard_Failure& e);
// Runs f with kernel faults turned into exceptions; a Standard_Failure (or a fault) becomes
// AgHatasi(cad_hatasi(ne, ...)). Locks must be taken before, not inside f: after a fault the
// frames of f are left without unwinding.
template <class F>
decltype(auto) cad_korumali(const std::string& ne, F&& f) {
  try {
    SinyalKapsami kapsam;
    OCC_CATCH_SIGNALS
    return f();
  } catch (const Standard_Failure& e) {
    throw cad_hatasi(ne, e);
  }
}

// ---------------------------------------------------------------- STEP, solids, faces
// Reads and transfers in a child process (surec::cocukta) on a thread with a stack of STEP_YIGINI,
// under a time limit of STEP_SURE_TABANI_S + STEP_MB_SURESI_S per MB of the file. An entity that
// refers to itself (directly or through others) or a reference chain deeper than STEP_EN_DERIN, a
// number beyond a double's range, a bare NaN or Infinity, or a point coordinate above
// STEP_EN_BUYUK_KOORDINAT (refused from the text, before the kernel sees it), a fault or a
// failure of the CAD kernel: AgHatasi "STEP dosyası okunamadı: <yol> — <why>."; the limit
// reached: "… — okuma süre sınırı aşıldı (<n> s).".
// A file without solids that names external documents: AgHatasi saying that the parts are in
// other files.
std::vector<Kati> step_oku(const std::filesystem::path& yol, const AgArizasi& ariza = {});
// While one lives, step_oku keeps what it last read, and the next reading of a file with the same
// bytes is handed the same solids instead of reading them again (a caller that reads a file and
// then hands its path to a step that reads it too); readings after that read afresh, so no later
// step sees what the meshing put on the shapes. Not with an AgArizasi's reading faults.
class OkumaTutucu {
 public:
  OkumaTutucu();
  ~OkumaTutucu();
  OkumaTutucu(const OkumaTutucu&) = delete;
  OkumaTutucu& operator=(const OkumaTutucu&) = delete;
};
// The solids of a shape, numbered from 1. A solid whose outer boundary came in several open shells
// is sewn into one (its voids kept); one with faces on periodic surfaces that the kernel finds invalid (a wire not
// closed in the face's parameters, out of order, with gaps) is healed when the healing keeps its
// faces in place, its volume and every shared edge shared; one read inside out is turned outwards,
// and so is a face stored against its shell.
// yuz_nolari, when given, holds for each solid the file's number of each of its faces (0 for
// none; an empty list where they are not known): the repairs keep the faces in that order, and a
// solid whose faces cannot follow it says so in its repair notes. cevrilen, when given, holds for
// each solid the file's numbers of the faces that the reader turned against their sense flag in
// the file: each is named in a repair note, and a solid where one of them then folds onto a
// neighbour along their edge is refused naming them (AgHatasi).
std::vector<Kati> katilar(const TopoDS_Shape& sekil, const std::vector<std::vector<int64_t>>& yuz_nolari = {},
                          const std::vector<std::vector<int64_t>>& cevrilen = {});
// The record of a solid. A shape that cannot be a part though its numbers are in range (its box
// reaching STEP_EN_BUYUK_KOORDINAT, a face area not finite or negative, a volume not finite or
// beyond its box): AgHatasi "Katı <n> ölçülemedi: <why>; CAD dosyası bozuk olabilir.". (_yuz_bilgisi)
Kati kati_bilgisi(int64_t no, const TopoDS_Solid& sekil);
Yuz yuz_bilgisi(int64_t no, const TopoDS_Face& yuz);

// The one face-numbering rule: face i is FindKey(i), 1 <= i <= Extent(). (_yuz_haritasi)
TopTools_IndexedMapOfShape yuz_haritasi(const Kati& kati);
// Face number no of the solid; HareketHatasi "Katı <n>'in <no>. yüzü yok (<m> yüz var)." (_yuz)
TopoDS_Face yuz_sekli(const Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita = nullptr);

// Coordinates of a gp_Pnt / gp_Dir / gp_Vec / gp_XYZ. (_xyz)
template <class T>
Nokta3 xyz(const T& p) {
  return Nokta3(p.X(), p.Y(), p.Z());
}

// max(0.001, 0.0002 * kosegen) mm.
double yuzey_sapmasi(const Kati& kati);

// ---------------------------------------------------------------- fingerprint
inline constexpr const char* GEOMETRI_IZI_BICIMI = "kmq-geo-1";
// Canonical text of the model (lines joined by "\n") and its fingerprint (SHA-1, 20 hex digits).
std::string geometri_metni(const std::vector<Kati>& katilar);
std::string geometri_izi(const std::vector<Kati>& katilar);

}  // namespace kmq::ag
