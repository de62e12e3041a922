// CAD model and meshing: STEP reading into numbered solids and faces, surface triangulation,
// volume meshing (Gmsh on the OpenCascade solid), TET10 boundary triangles matched to CAD
// faces, local refinement, the mesh cache file, the mesh print and the geometry fingerprint.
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

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {

// ---------------------------------------------------------------- constants
inline constexpr int64_t HEDEF_ELEMAN = 30000;
inline constexpr const char* GEOMETRI_IZI_BICIMI = "kmq-geo-1";
inline constexpr double ZARF_ORANI = 0.05;
inline constexpr double INCELTME_SINIRI = 2.0;
inline constexpr double INCELTME_ORANI = 4.0;
inline constexpr double INCELTME_EN_INCE = 16.0;
inline constexpr double INCELTME_EGIM = 0.3;
inline constexpr int64_t ARKA_PLAN_KUP = 400000;
// Gmsh's surface algorithms in the order they are tried on a face: Frontal-Delaunay, Delaunay,
// MeshAdapt. A face is meshed again with the next one only when the previous one failed on it.
inline constexpr std::array<int, 3> YUZEY_ALGORITMALARI = {6, 5, 1};
// STEP reading runs on a thread of this stack size; a reference chain deeper than STEP_EN_DERIN
// entities is refused before the transfer (the transfer recurses along references).
inline constexpr size_t STEP_YIGINI = size_t{256} << 20;
inline constexpr int64_t STEP_EN_DERIN = 10000;
// A point coordinate beyond this (in the file's length unit) is damage, not a part.
inline constexpr double STEP_EN_BUYUK_KOORDINAT = 1e9;
// Time limit of reading a STEP file: a base and a share per MB of the file.
inline constexpr double STEP_SURE_TABANI_S = 120.0;
inline constexpr double STEP_MB_SURESI_S = 60.0;
// Time limit of one meshing attempt: a base and a share per expected element.
inline constexpr double AGLAMA_SURE_TABANI_S = 120.0;
inline constexpr double AGLAMA_ELEMAN_SURESI_S = 1e-3;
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

// Six tetrahedra of a grid cell, all on the diagonal 0-7; corner q at (q&1, q>>1&1, q>>2&1).
inline constexpr std::array<std::array<int, 4>, 6> KUHN = {
    {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}}};
// Tetrahedron faces (a, b, c, d): for a positive element the normal of (a, b, c) points away from d.
inline constexpr std::array<std::array<int, 4>, 4> YUZ_KOSE = {
    {{1, 2, 3, 0}, {0, 3, 2, 1}, {0, 1, 3, 2}, {0, 2, 1, 3}}};
// Local mid-edge node of a corner pair (ascending); built from KENARLAR: KENAR_NO[a][b].
const std::array<std::array<int, 4>, 4>& KENAR_NO();

// ---------------------------------------------------------------- injected faults
// Faults a test injects into the mesher, so that the fallbacks can be reached with small fixtures;
// none by default. Passed by value with the settings (AgAyarlari::ariza) or to the step itself:
// the reading and meshing children (forks) run with their copy, so what a hook records there
// reaches the caller only through shared memory.
struct AgArizasi {
  // Called after each attempt on face yuz (deneme 0 is the first); true makes the attempt count
  // as failed. cekirdek: the kernel's triangulation in yuzey_agi (0: the whole solid's, then its
  // retries); gmsh: YUZEY_ALGORITMALARI[deneme] in hacim_agi, in the meshing child.
  std::function<bool(int64_t yuz, int deneme)> cekirdek, gmsh;
  // Called with gmsh's, with the factor of the face's size (1: as asked, below 1: meshed finer
  // because it failed) and whether the surfaces are meshed as B-splines; true fails the attempt.
  std::function<bool(int64_t yuz, double oran, bool nurbs)> yuzey_boyu;
  // Run in the meshing child as attempt deneme starts to mesh, its model, options and sizes set (0 is
  // HXT); it may end the child, raise or hang.
  std::function<void(int deneme)> cocuk;
  // Time limit of a meshing attempt in place of the model's (short limits for tests).
  std::optional<double> aglama_suresi_s;
  // Time limit of STEP reading in place of the file's, and work run in the reading child first.
  std::optional<double> okuma_suresi_s;
  std::function<void()> okuma;
};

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
// beyond its box): AgHatasi "Katı <n> ölçülemedi: <why>; CAD dosyası bozuk olabilir.".
Kati kati_bilgisi(int64_t no, const TopoDS_Solid& sekil);
Yuz _yuz_bilgisi(int64_t no, const TopoDS_Face& yuz);

// The one face-numbering rule: face i is FindKey(i), 1 <= i <= Extent().
TopTools_IndexedMapOfShape _yuz_haritasi(const Kati& kati);
// Face number no of the solid; HareketHatasi "Katı <n>'in <no>. yüzü yok (<m> yüz var)."
TopoDS_Face _yuz(const Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita = nullptr);

// Coordinates of a gp_Pnt / gp_Dir / gp_Vec / gp_XYZ.
template <class T>
Nokta3 _xyz(const T& p) {
  return Nokta3(p.X(), p.Y(), p.Z());
}

// max(0.001, 0.0002 * kosegen) mm.
double yuzey_sapmasi(const Kati& kati);

// ---------------------------------------------------------------- fingerprint
// Canonical text of the model (lines joined by "\n") and its fingerprint (SHA-1, 20 hex digits).
std::string geometri_metni(const std::vector<Kati>& katilar);
std::string geometri_izi(const std::vector<Kati>& katilar);

// ---------------------------------------------------------------- surface triangulation
struct YuzeyAgi {
  Noktalar V;   // welded vertices (mm)
  Ucgenler F;   // triangles, wound outward
  TamVektor Y;  // CAD face number of each triangle (from 1)
};
// sapma absent or 0: yuzey_sapmasi(kati). A face the triangulation of the whole solid leaves empty
// is triangulated again alone on a copy (finer deflections, then a healed copy, last the angle
// relaxed to at least 0.5 rad); where its points on a shared edge are not its neighbours', each
// side's points are put into the other's edges there, so the surface stays closed.
// AgHatasi when the deviation (after its default) or aci is not finite and > 0, "Katı <n>, yüz <m>
// üçgenlenemedi." when every attempt on a face failed, and for a failure of the CAD kernel; before
// any triangulation, "Katı <n>, yüz <m> üçgenlenemedi: sınırı yüzün çevresini <k> kez dolanıyor
// (…)." for a periodic face whose parameters span more than one and a half periods.
YuzeyAgi yuzey_agi(const Kati& kati, std::optional<double> sapma = std::nullopt, double aci = 0.1,
                   const AgArizasi& ariza = {});

// ---------------------------------------------------------------- sampling and distance
struct Ornekler {
  Noktalar noktalar;
  TamVektor ait;  // triangle (row of F) of each sample
};
// Distance from p[i] to the triangle (a[i], b[i], c[i]); of one point to one triangle.
Vektor _nokta_ucgen_uzakligi(const Noktalar& p, const Noktalar& a, const Noktalar& b, const Noktalar& c);
double _nokta_ucgen_uzakligi(const Nokta3& p, const Nokta3& a, const Nokta3& b, const Nokta3& c);

// ---------------------------------------------------------------- boundary and face matching
Sinir6 sinir_ucgenleri(const Noktalar& dugum, const Tet10& tet10);
TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                   const Vektor& aralik, int64_t aday = 12);
TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                   double aralik, int64_t aday = 12);
// Face no -> matched mesh area / CAD area - 1, in face order.
std::vector<std::pair<int64_t, double>> yuz_alan_farklari(const Ag& ag, const Kati& kati);

// A new mesh whose volume differs from its solid's by more than AG_HACIM_RED_SINIRI is no mesh of
// that solid (the solid as read or the mesh is wrong): AgHatasi "Katı <n> hesaplanamaz: ağın hacmi
// CAD hacminden %<d> farklı (…)" naming the AG_HACIM_YUZ_SAYISI faces whose mesh area departs most
// from their CAD area (beyond AG_HACIM_YUZ_SINIRI), or saying that none does. Smaller differences
// are the analysis's warning.
inline constexpr double AG_HACIM_RED_SINIRI = 0.05;
inline constexpr double AG_HACIM_YUZ_SINIRI = 0.02;
inline constexpr size_t AG_HACIM_YUZ_SAYISI = 3;
void ag_hacmi_denetle(const Ag& ag, const Kati& kati);
// The summed element volumes of a new mesh of solid kati_no; an element of zero volume is the
// mesher's failure on that solid: AgHatasi "Katı <n> ağlanamadı: ağda hacmi sıfır ya da sonlu olmayan eleman var; …".
double yeni_ag_hacmi(const Noktalar& dugum, const Tet10& tet10, int64_t kati_no);

// A mesh from a cache file fits a solid when its stored and its elements' volume are within
// AG_DOSYASI_HACIM_SINIRI of the solid's (AG_HACIM_RED_SINIRI, the new mesh's own limit, where its
// stored fingerprint equals the solid's), no boundary face number exceeds the solid's face count,
// its boundary, face by face, covers the CAD faces (the summed area differences within
// AG_DOSYASI_ALAN_SINIRI of the solid's area and the area-weighted face-centre offsets within
// AG_DOSYASI_MERKEZ_SINIRI of its box diagonal: a mesh of a part of the same volume and face count
// but another shape fails there), and a stored fingerprint, where there is one, equals the solid's.
inline constexpr double AG_DOSYASI_HACIM_SINIRI = 0.02;
inline constexpr double AG_DOSYASI_ALAN_SINIRI = 0.05;
inline constexpr double AG_DOSYASI_MERKEZ_SINIRI = 0.02;
// The stored hacim and the mesh's sum of element volumes: one number written twice.
inline constexpr double AG_DOSYASI_HACIM_KAYDI = 1e-9;
// The mesh cache file is deflated at zlib's fastest level: on a real part a third of the default
// level's time for 3 % more bytes.
inline constexpr int AG_DOSYASI_DUZEYI = 1;
// Why the mesh is no sound TET10 mesh (the reason in a few words), empty when it is: coordinates
// not finite, node numbers out of range, kenar or hacim not finite and > 0, face numbers below 1,
// more nodes (10 e) or boundary triangles (4 e) than e elements can have, an element or boundary
// triangle using a node twice, an element of zero or undefined volume, a mid-edge node farther from
// its edge's middle than half the edge, boundary rows that are not the elements' free faces, a
// nominal edge beyond ten times the mesh's size. Ag::yukle refuses a file on it.
std::string ag_bozuklugu(const Ag& ag);
// What a cache's stored kenar and refinement list claim is held against the mesh itself: a
// refined face the solid has not, fewer elements than AG_DOSYASI_ELEMAN_ALT times the solid's
// volume in regular tetrahedra of edge kenar, or the longest edges (the 99th percentile of the
// corner edges) beyond AG_DOSYASI_KENAR_UST times kenar: a cache claiming a finer mesh than it
// holds. Sound meshes measured (18 parts and edges, refined and not): at least 0.50 times that
// count, the 99th percentile 1.08 to 2.00 times kenar.
inline constexpr double AG_DOSYASI_ELEMAN_ALT = 0.3;
inline constexpr double AG_DOSYASI_KENAR_UST = 2.5;
// A face the refinement rule refines at kenar whose boundary triangles' area-median longest edge is
// within AG_DOSYASI_INCELTME_UST times its target and AG_DOSYASI_INCELTME_KENARI times kenar is
// meshed refined: it is in the stored refinement list. Sound meshes measured (fixtures and real
// parts): refined faces 1.1 to 2.3 times their target, the same faces unrefined 2.7 to 5.5.
inline constexpr double AG_DOSYASI_INCELTME_UST = 2.0;
inline constexpr double AG_DOSYASI_INCELTME_KENARI = 0.4;
// A mesh whose snapping was put back whole has its boundary mid-edge nodes at their chords'
// middles, within this share of the solid's diagonal (they are written as the corners' mean).
inline constexpr double AG_DOSYASI_DUZ_SINIRI = 1e-9;
// Why the mesh does not fit the solid ("hacim ya da yüz sayısı tutmuyor", "yüzleri bu katının
// yüzlerine uymuyor", "yerel inceltme yüzü katıda yok", "kayıtlı kenar boyu ağın kenarlarına
// uymuyor", "kayıtlı inceltme listesi ağa uymuyor", "sınır düğümleri CAD yüzlerinin üzerinde
// değil", "izdüşüm raporu ağa uymuyor": its counts are not this boundary's or a mesh put back whole
// is not straight-sided); empty when it fits. The stored hacim must be the mesh's own (AG_DOSYASI_HACIM_KAYDI);
// last and dearest, the boundary nodes are measured on the CAD faces they are tagged with
// (izdusum::oturma, izdusum::oturuyor). olculen, when given, receives for a mesh that fits its
// stored projection report with the distances measured (izdusum::Oturma's corner and mid-edge
// figures) in place of the stored ones.
std::string ag_uyusmazligi(const Ag& ag, const Kati& kati, std::optional<IzdusumRaporu>* olculen = nullptr);
// The settings a cache's mesh was made at, as it stores them, against those asked: its kenar equal
// to the asked edge (within AG_DOSYASI_AYAR_SINIRI, relative), its refinement list the rule's at
// that edge (inceltme_yuzleri, targets within the same bound) when refining and empty when not.
// What differs in a few words ("kenar 16 mm; istenen 8 mm"), empty when the settings agree. A
// cache of other settings is not used: the solid is meshed at the asked ones.
inline constexpr double AG_DOSYASI_AYAR_SINIRI = 1e-9;
std::string ayar_farki(const Ag& ag, const Kati& kati, double kenar, bool incelt);

// ---------------------------------------------------------------- local refinement
// Point sources: points and their target edges.
struct Kaynak {
  Noktalar P;
  Vektor h;
};
// Concavity test: the outward normal n at P points toward the centre m (n absent: false).
bool merkeze(const Nokta3& P, const std::optional<Nokta3>& n, const Nokta3& m);
std::optional<double> cukur_yaricapi(const TopoDS_Face& yuz);
YuzHedefleri inceltme_yuzleri(const Kati& kati, double kenar);
// Elements of a mesh of edge kenar and envelope sehim (mm) refined at the faces hedefler, before
// meshing, each the volume of a regular tetrahedron of its edge: the volume at kenar (denser where
// the walls are no thicker than two edges); for every refined
// face its graded layer (the target grows by INCELTME_EGIM per mm from the face's target up to
// kenar, no deeper than the solid's volume over the face's area); and the material held inside
// faces that wrap all the way round it (a groove or a fillet round a shaft, a boss's base) and are
// meshed finer than kenar, at their target or the size their curvature asks. The volume mesher
// carries a boundary's sizes into the solid by interpolating them across it, so the material
// within such a ring is meshed at its size over the ring's width, graded beyond it on both sides.
// Likewise a face with refined holes is meshed at the holes' size over the span of the holes, and
// so is the material behind it as deep as the holes (at most kenar). Real meshes have from a third
// of these elements to about 1.2 times as many (half of them in the bulk).
struct ElemanTahmini {
  double eleman = 0.0;
  double inceltme = 0.0;  // of which those the refined faces set
  double duvar = 0.0;     // of which those thin walls add
};
ElemanTahmini eleman_tahmini(const Kati& kati, double kenar, double sehim, const YuzHedefleri& hedefler);
Vektor hedef_kenar(const Noktalar& noktalar, const Kaynak& kaynak, double kenar);
// Extra sources whose influence reaches the solid's box grown by kenar; none when none reaches.
std::optional<Kaynak> ek_suz(const Kati& kati, const std::optional<Kaynak>& ek, double kenar);

// Background grid: cube indices (first index slowest) and node numbers.
struct KupIndisleri {
  TamVektor i, j, k;
};
KupIndisleri kup_indisleri(const std::array<int64_t, 3>& n);
inline int64_t izgara_no(const std::array<int64_t, 3>& n, int64_t a, int64_t b, int64_t c) {
  return (a * (n[1] + 1) + b) * (n[2] + 1) + c;
}

// Background sizing mesh: grid points, Kuhn tetrahedra (grouped by Kuhn tetrahedron), target edges.
struct BoyutAlani {
  Noktalar P;
  Eigen::Matrix<int32_t, Eigen::Dynamic, 4, Eigen::RowMajor> T;
  Vektor h;
  // The regular grid behind P (used to locate points quickly).
  std::array<double, 3> alt{}, ust{};
  std::array<int64_t, 3> n{};
};
std::optional<BoyutAlani> boyut_alani(const Kati& kati, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                                      const YuzHedefleri& hedefler, double kenar,
                                      const std::optional<Kaynak>& ek = std::nullopt);
// Target edge of the background mesh at a point: linear in the Kuhn tetrahedron, kenar outside,
// never above kenar.
double alan_boyutu(const BoyutAlani& alan, double kenar, double x, double y, double z);

// ---------------------------------------------------------------- volume mesher (Gmsh)
// Starts the mesher (Gmsh) once per process, so the smoke check knows the linked library works;
// AgHatasi when it cannot start. Called `_tetwild` before, when it loaded the mesher at run time.
void aglayiciyi_baslat();
// Envelope relative to the box diagonal: ZARF_ORANI * kenar / max(kosegen, 1e-9), in [1e-4, 3e-3].
double zarf(double kenar, double kosegen);

struct HacimAgi {
  Noktalar kose;  // corner points (mm)
  Tet4 tet;       // tetrahedra, indices into kose
  // Faces meshed finer than asked, each with its size's factor (< 1): those the mesher could not
  // mesh at the asked size.
  std::map<int64_t, double> ince;
};
// A faceted solid (a mesh saved as STEP): at least FASET_EN_AZ_YUZ faces, FASET_ORANI of them planar
// triangles. Its facets are far narrower than an element, and meshed one by one they give sliver
// triangles that no volume mesh around them can improve (minutes of Gmsh's optimisation, and the
// slivers stay): the volume mesher meshes its surface afresh across the facets, keeping the edges
// where neighbouring facets meet at more than FASET_KOSE_ACISI degrees.
inline constexpr int64_t FASET_EN_AZ_YUZ = 200;
inline constexpr double FASET_ORANI = 0.9;
inline constexpr double FASET_KOSE_ACISI = 30.0;
bool fasetli(const Kati& kati);

// Meshes the solid with Gmsh (HXT), edge kenar, refined by the sizing field when given.
// epsilon (relative to the box diagonal) bounds the chord sagitta on curved boundary entities
// (never below kenar / INCELTME_EN_INCE: a degenerate point reports a curvature without bound).
// Gmsh runs in a child process (surec::cocukta): whatever it does there — an error, exit, abort,
// a fault — ends only the child and becomes AgHatasi here ("Hacim ağı oluşturulamadı (Gmsh): …");
// memory running out there (std::bad_alloc or the out-of-memory killer) is std::bad_alloc here.
// Its console lines go to the log. Where HXT fails, Delaunay meshes the same surfaces, then
// surfaces meshed afresh from the second surface algorithm on. Where those failed and Gmsh named
// surfaces (the boundary could not be recovered: a segment through a facet, facets overlapping;
// a surface passing near the point of intersection counts as named), healing rounds mesh the
// named surfaces 4, then 16 times finer with HXT, then Delaunay, and where facets of two of them
// lay folded onto each other at an angle below Gmsh's overlap tolerance, with the tolerance below
// that angle; when they fail too: AgHatasi "Katı <n> hacim ağı oluşturulamadı: yüz <a>[, <b>] ile
// <c> birbirini kesiyor ya da birbirine çok yakın (yüzeyler inceltilerek de denendi; CAD modelinde
// bu yüzleri denetleyin ya da kenar boyunu değiştirip yeniden deneyin)." ("yüz <a> kendini kesiyor
// ya da kendine çok yakın" for one face). Where a named face has an edge or a width (twice its area
// over its perimeter) below kenar / INCELTME_EN_INCE, no healing round can resolve it: the first
// attempt that names it ends the meshing, and the sentence names it: "…; yüz <m> üzerinde <l> mm
// uzunluğunda bir kenar var, ağ kenarı <kenar> mm (CAD modelinde bu kısa kenarı ya da dar yüzü
// komşu yüzle birleştirin veya kaldırın)." or "…; yüz <m> yalnız <w> mm genişliğinde, ağ kenarı
// <kenar> mm (CAD modelinde bu dar yüzü komşu yüzle birleştirin ya da kaldırın).". Otherwise the
// first failure's sentence is raised when all failed. In the child, curves and surfaces are meshed on all of the
// calling thread's OpenMP threads with errors only recorded, the volume on one thread; the calling thread's OpenMP
// thread count is the same afterwards. A surface whose mesh is missing or broken is meshed again with the next of
// YUZEY_ALGORITMALARI, from fresh curves; when all failed, the attempt is made again with that face (and its curves) 4,
// then 16 times finer, then with the solid's surfaces as their exact B-splines at the asked size (and those finer
// rounds again; a face with a collapsed edge goes to the B-splines before its finer rounds); the faces of the attempt
// that gave the mesh meshed finer than asked, with their factors, are HacimAgi::ince. When those fail too: AgHatasi
// "Katı <n>, yüz <m> üçgenlenemedi." (Gmsh's surface numbers are the solid's face numbers); where the kernel's check of
// the face's wires finds why, the sentence says it: "…: sınırı kendini kesiyor (…)." or "…: sınırı yüzün üzerinde
// kapanmıyor (…).". AgHatasi "Hacim ağı boş çıktı (kapalı olmayan yüzey olabilir)." on an empty result. The attempts
// after a child crashed mesh the curves and surfaces on one thread; where one of them crashed while meshing
// face <m> and none after it meshed: AgHatasi "Katı <n>, yüz <m> üçgenlenemedi: ağlayıcı bu yüzde
// çöktü (SIGSEGV); CAD dosyasındaki bu yüzü denetleyin ya da kenar boyunu değiştirip yeniden
// deneyin." (the signal's name as it was). The last attempt (the third surface algorithm first) is
// made only after a crash that the attempts on one thread repeated, or that none followed. An attempt
// runs under a time limit that grows with the elements the solid can be expected to get
// (AGLAMA_SURE_TABANI_S + AGLAMA_ELEMAN_SURESI_S each); a child still meshing then is killed:
// AgHatasi "… ağlayıcı takıldı, ağlama süre sınırı aşıldı (<n> s).", not retried, as
// a child stopped from outside ("… ağlayıcı dışarıdan durduruldu (SIGHUP).") is not.
// A faceted solid (fasetli) is meshed from its welded facet triangulation (yuzey_agi), classified
// into smooth surfaces and meshed afresh; a surface that every algorithm left broken there is
// "Katı <n>: yüzcüklerden yüzey ağı kurulamadı.".
// kenar and epsilon not finite and > 0, or a sizing field with a target not finite and > 0: AgHatasi
// before Gmsh is called. One meshing at a time in the process.
HacimAgi hacim_agi(const Kati& kati, double kenar, double epsilon, const std::optional<BoyutAlani>& alan = std::nullopt,
                   const AgArizasi& ariza = {});

// ---------------------------------------------------------------- pipeline
// a = (6 sqrt2 V / hedef)^(1/3), not above half the smallest box side.
double otomatik_kenar(const Kati& kati, int64_t hedef = HEDEF_ELEMAN);

struct AgAyarlari {
  std::optional<double> kenar;  // absent or 0: otomatik_kenar
  double aci = 0.1;
  std::optional<double> epsilon;  // absent or 0: zarf(kenar, kosegen)
  bool izdusum = true;            // read by izdusum::oturtulmus_ag: snap the new mesh onto the CAD
  bool incelt = true;
  std::optional<Kaynak> ek_kaynak;
  AgArizasi ariza;  // none in normal use
};
// Envelope of a mesh made with these settings: epsilon, or zarf(kenar, kosegen).
double zarf(const AgAyarlari& ayar, double kenar, double kosegen);
// Surface, refinement targets and sizing field, volume mesh, TET10, boundary triangles and their
// CAD faces, volume: the straight-sided mesh (izdusum::oturtulmus_ag snaps it onto the CAD). Timings in
// sure: "yuzey_s", ["inceltme_s"], "hacim_s", "eslesme_s"; izdusum stays absent. An edge or
// envelope (after their defaults) or an angle that is not finite and > 0 raises AgHatasi.
// Built with KMQ_TEST_KANCALARI (tests only), a fault of the meshing child named in the
// environment stands in for an absent ayar.ariza.cocuk.
Ag ag_kur(const Kati& kati, const AgAyarlari& ayar = {});

}  // namespace kmq::ag
