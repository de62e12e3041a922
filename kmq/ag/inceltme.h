// Local refinement: the faces refined and their target edges, the element estimate, point sources
// and the background sizing field the volume mesher follows.
#pragma once
#include <TopoDS_Face.hxx>

#include <array>
#include <cstdint>
#include <optional>

#include "kmq/ag/kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {

// ---------------------------------------------------------------- constants
inline constexpr double INCELTME_SINIRI = 2.0;
inline constexpr double INCELTME_ORANI = 4.0;
inline constexpr double INCELTME_EN_INCE = 16.0;
inline constexpr double INCELTME_EGIM = 0.3;
inline constexpr int64_t ARKA_PLAN_KUP = 400000;
// Six tetrahedra of a grid cell, all on the diagonal 0-7; corner q at (q&1, q>>1&1, q>>2&1).
inline constexpr std::array<std::array<int, 4>, 6> KUHN = {
    {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}}};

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

}  // namespace kmq::ag
