// Snapping the boundary nodes of a new TET10 mesh onto the CAD faces, edges and vertices
// of its solid, and the stepwise repair of elements that the moves spoil.
#pragma once
#include <BRepAdaptor_Curve.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/temel/tipler.h"

namespace kmq::izdusum {

// Snap factor: a corner node goes onto a CAD edge or vertex within YAPISMA x envelope.
inline constexpr double YAPISMA = 3.0;
// An element is bad below this share of its straight-sided Jacobian before the projection.
inline constexpr double JAKOBIYEN_ORANI = 0.1;
// Largest boundary mid-edge move as a share of its mesh edge's length.
inline constexpr double ORTA_SINIRI = 0.25;
// Step-back fractions of the repair, largest first; the last puts nodes back.
inline constexpr std::array<double, 7> GERI_ADIMLARI{0.95, 0.9, 0.8, 0.7, 0.5, 0.25, 0.0};

// Immutable set of face numbers or edge positions: ascending, distinct.
using Kume = std::vector<int64_t>;
// Face label of a boundary node: ascending distinct CAD face numbers.
using Etiket = std::vector<int64_t>;

// The kernel's projectors on one face's surface: the tree search, fast but now and then caught in
// a far local minimum, and the search over the whole grid. A point that the tree search finds on
// the surface (within USTUNDE mm, as mesh nodes lie) keeps that foot: the nearest point is then
// within twice that distance of it; any other point is projected by the grid search.
// A point given two surface points near it (a mid-edge node and its two corners' feet) is first
// searched locally, from between their parameters (yerel_ara in izdusum.cpp); the grid search
// takes over where that foot is not certain.
inline constexpr double USTUNDE = 1e-7;
// The local search's foot is kept when it lies within this distance (mm) of a foot of the
// surface: its offset along the surface, as the normal equations measure it.
inline constexpr double YEREL_DIK = 1e-9;
struct Izdusurucu {
  GeomAPI_ProjectPointOnSurf agac, tam;
  GeomAdaptor_Surface yuzey;  // the surface within the face's parameter box, for the local search
};

// The boundary of a face in its parameters as straight pieces (u_a, v_a, u_b, v_b): every pcurve of
// its edges, sampled, each seam edge's two. Whether a point lies inside by the count of pieces a ray
// from it crosses, which holds whatever order and direction the wires give their edges: the kernel's
// classifier follows them, and to it a face whose closed circles run against its parameters (as some
// files write them) lies inside out.
struct UvSiniri {
  std::vector<std::array<double, 4>> parcalar;
  bool kapali = false;  // the pieces close into loops (else the count says nothing)
  // Whether (u, v) lies inside; false when the pieces do not close.
  bool icinde(double u, double v) const;
};
UvSiniri uv_siniri(const TopoDS_Face& yuz);

// Cached preparation of one face for point projection.
struct YuzKaydi {
  GeomAbs_SurfaceType tur = GeomAbs_OtherSurface;
  std::unique_ptr<BRepTopAdaptor_FClass2d> sinif;
  UvSiniri uv_sinir;
  bool uv_karar = false;  // the kernel's classifier fails on the face: uv_sinir decides
  double u0 = 0.0;        // cylinder: the face's first u (the closed form's angle is taken into [u0, u0 + 2 pi))
  Nokta3 O = Nokta3::Zero(), X = Nokta3::Zero(), Y = Nokta3::Zero(), Z = Nokta3::Zero();  // plane, cylinder
  double R = 0.0;                                                                         // cylinder
  // Plane: the face's edges (the nearest point of the face to a point whose foot falls outside
  // it lies on one of them).
  std::vector<TopoDS_Edge> kenarlar;
  std::unique_ptr<Izdusurucu> izdusurucu;  // other surfaces
  // Copies of the two above for the other threads of a parallel batch (entry t for OpenMP thread
  // t > 0; thread 0 is the caller and uses those above), each made and used by its own thread
  // only: the kernel's classifier and projector keep state and cannot be shared.
  mutable std::vector<std::unique_ptr<BRepTopAdaptor_FClass2d>> izlek_sinif;
  mutable std::vector<std::unique_ptr<Izdusurucu>> izlek_izdusurucu;
};

// Parameters (u, v) of points on a surface, and of pairs of them (u_a, v_a, u_b, v_b).
using Parametreler = SatirMatris<2>;
using ParametreCiftleri = SatirMatris<4>;

// Nearest points and their distances; uv: the parameters of the point's foot on the face's whole
// surface, as the kernel's projector or the closed form gives them (NaN where none was found). A
// point whose foot falls outside the trimmed face keeps that foot's parameters, while Q lies on
// the face's boundary.
struct Izdusum {
  Noktalar Q;
  Vektor d;
  Parametreler uv;
};

// One piece of a batch of face projections: the points P onto face no. uv0, when given, holds per
// point the parameters of two points of the face's surface near it (u_a, v_a, u_b, v_b; NaN: none):
// on a face of the kernel's surfaces the search starts locally between them.
struct YuzIsi {
  int64_t no;
  const Noktalar* P;
  const ParametreCiftleri* uv0 = nullptr;
};

// Faces (from 1), CAD edges and CAD vertices (from 0) of one solid, with their adjacency.
// One thread at a time uses an instance; yuzlere, yuze and kenara spread their points over the
// thread budget (kosut) themselves, classification, projection and the exact distance of points
// off the face included, with results that do not depend on the number of threads.
class CadGeometri {
 public:
  explicit CadGeometri(const ag::Kati& kati);
  explicit CadGeometri(const TopoDS_Shape& sekil);
  CadGeometri(const CadGeometri&) = delete;
  CadGeometri& operator=(const CadGeometri&) = delete;

  ag::Kati kati;                                    // the solid record (empty when built from a shape)
  TopoDS_Shape sekil;                               // the solid's shape
  std::vector<TopoDS_Face> yuzler;                  // entry n is face n; entry 0 is a null face
  std::map<int64_t, YuzKaydi> kayitlar;             // face records built on first use
  std::vector<Handle(BRepAdaptor_Curve)> kenarlar;  // one adaptor per CAD edge
  std::vector<Kume> kenar_yuzleri;                  // faces of each CAD edge (two or more)
  Noktalar koseler;                                 // V x 3 points of the CAD vertices
  std::vector<Kume> kose_kenarlari;                 // CAD edges ending at each vertex (two or more)
  std::vector<Kume> kose_yuzleri;                   // union of the faces of those edges
  bool yerel = true;                                // the local search from uv0 (false: always the full search)
  std::atomic<int64_t> yerel_bulunan{0};            // points whose local foot was kept, over all calls

  // Record of face no, built and cached on first call; std::out_of_range for a bad number. (_yuz)
  const YuzKaydi& kaydi(int64_t no);
  // Nearest points of the trimmed face no. A point whose exact distance computation
  // finds no solution is returned unchanged with an infinite distance.
  Izdusum yuze(int64_t no, const Noktalar& P);
  // yuze for each piece, entry j for isler[j], all points in one parallel loop: the same
  // results as one yuze call per piece.
  std::vector<Izdusum> yuzlere(std::span<const YuzIsi> isler);
  // Nearest points of CAD edge k, its end points included.
  Izdusum kenara(int64_t k, const Noktalar& P) const;

 private:
  void kur();
  // Nearest point of the trimmed face by the exact shape distance; empty when none is found.
  std::optional<Nokta3> _kirpik_yuze(int64_t no, const Nokta3& p) const;
};

// The projection report.
using Bilgi = ag::IzdusumRaporu;

// Repair of the elements the snapping spoiled; changes X and bilgi.geri_alinan.
void geri_al(Noktalar& X, const Noktalar& X0, const Tet10& tet10, const Maske& kose_tasindi, Bilgi& bilgi);

// Snaps the boundary nodes of a TET10 mesh (arrays) onto the CAD of a solid, in place. Its
// sure_s starts after geo was built.
Bilgi izdusur(Noktalar& dugum, const Tet10& tet10, const Sinir6& sinir, const TamVektor& sinir_yuz, CadGeometri& geo,
              double zarf_mm, double sapma_mm = 0.0);

// Snaps the boundary nodes of ag onto the CAD of kati, in place: ag.dugum changes. sure_s
// covers the whole call, the CAD topology included. A failed CAD query of one point falls back (exact
// face distance, nearest end point of an edge, the point itself); a fault of the CAD kernel or a
// failure outside those queries raises AgHatasi "Ağ CAD'e oturtulamadı — CAD çekirdeği hata verdi (...)".
Bilgi izdusur(ag::Ag& ag, const ag::Kati& kati, double zarf_mm, double sapma_mm = 0.0);

// How a mesh lies on its solid's CAD, measured: every boundary node against every CAD face its
// boundary triangles are tagged with, its distance to that trimmed face over its local size (the
// longest corner edge of its boundary triangles). A mid-edge node may lie between the middle of its
// chord and the face (where the repair of spoiled elements stepped it back): it is held against the
// chord middle's own distance. A corner may lie off (its target was too far, or the repair stepped
// it back): those are counted. And the boundary mid-edge nodes' offsets from the middles of their
// chords: the curved-edge correction the snapping made.
struct Oturma {
  double orta_orani = 0.0;        // largest excess of a mid-edge node / local size (infinite: not found)
  int64_t kose = 0;               // boundary corner nodes
  int64_t kose_disi = 0;          // of them off a face they are tagged with
  double en_buyuk_kose_mm = 0.0;  // largest distance of a corner on its faces
  double en_buyuk_orta_mm = 0.0;  // largest offset of a boundary mid-edge node from its chord's middle
};
// A boundary node farther from a face it is tagged with than this share of its local size is off
// it. Sound meshes measured (14 fixtures and 6 real parts, refined and not, repaired and not): no
// mid-edge node beyond its allowance; corners within 1e-8 of their local size, but for those the
// snapping left in place (as many as its report names) and a few stepped back by the repair.
inline constexpr double OTURMA_SINIRI = 0.05;
// Corners off their faces that a mesh may hold: those its snapping report names as left in place
// or in repaired elements (four each), never beyond this share of its boundary corners.
inline constexpr double OTURMA_KOSE_PAYI = 0.05;
// Whether the mesh lies on the solid's CAD as its own snapping left it.
bool oturuyor(const Oturma& o, const std::optional<ag::IzdusumRaporu>& rapor);
Oturma oturma(const ag::Ag& ag, CadGeometri& geo);

// The snapped mesh of a solid: meshed with ag::ag_kur and, when ayar.izdusum is set, snapped
// onto the CAD with the mesher's envelope (epsilon x diagonal) and the surface deviation; the
// report is kept in ag.izdusum, its time as "izdusum_s", and the volume is the snapped mesh's. A
// faceted solid (ag::fasetli) is not snapped: its mesh already lies on the facets, and a mid-edge
// node drawn to the facet its triangle was matched to (facets narrower than an element) moved
// along the surface by most of a quarter edge.
ag::Ag oturtulmus_ag(const ag::Kati& kati, const ag::AgAyarlari& ayar = {});

}  // namespace kmq::izdusum
