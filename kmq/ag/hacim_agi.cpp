// Volume meshing with Gmsh in a timed child process: sizes, options, repairs and the tetrahedra.
#include "kmq/ag/hacim_agi.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <omp.h>
#include <signal.h>

#include <gmsh.h>
#include <Eigen/Geometry>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <numbers>
#include <numeric>
#include <unordered_map>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/ag/cocuk_yaniti_ic.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/surec.h"

namespace kmq::ag {

using namespace ortak;

// 0.09 is the worst of a good mesh of a 0.4 mm sheet at a 1 mm edge, 0.002 that of the shared parts'
// default meshes; elements inside a knife-edge fin are as flat as its angle (3.5e-6 rad at 0.0002°); a sliver of four
// nearly coplanar corners, 4e-13, left the stiffness matrix indefinite.
double ortak::kose_det(const std::array<const double*, 4>& p) {
  double a[3], b[3], d[3];
  for (int k = 0; k < 3; ++k) a[k] = p[1][k] - p[0][k], b[k] = p[2][k] - p[0][k], d[k] = p[3][k] - p[0][k];
  return a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) + a[2] * (b[0] * d[1] - b[1] * d[0]);
}

bool ortak::yassi_dortyuzlu(const std::array<const double*, 4>& p) {
  const double det = kose_det(p);
  double kenar2 = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      double l2 = 0.0;
      for (int k = 0; k < 3; ++k) l2 += (p[i][k] - p[j][k]) * (p[i][k] - p[j][k]);
      kenar2 = std::max(kenar2, l2);
    }
  return !(std::abs(det) >= 1e-9 * kenar2 * std::sqrt(kenar2));
}

// ================================================================ volume mesher (Gmsh)

namespace {

std::mutex gmsh_kilidi;  // Gmsh keeps global state: one meshing at a time
bool gmsh_hazir = false;

}  // namespace

namespace {
std::string gmsh_hatasi() {
  std::string e;
  try {
    gmsh::logger::getLastError(e);
  } catch (...) {
  }
  return e;
}

// Caller holds gmsh_kilidi.
void gmsh_baslat() {
  if (gmsh_hazir) return;
  try {
    gmsh::initialize(0, nullptr, false);
    gmsh::option::setNumber("General.Terminal", 0);
    gmsh::option::setNumber("General.Verbosity", 0);
  } catch (...) {
    throw AgHatasi("Hacim ağlayıcısı (Gmsh) başlatılamadı." +
                   (gmsh_hatasi().empty() ? std::string() : " " + gmsh_hatasi()));
  }
  gmsh_hazir = true;
}
}  // namespace

namespace {
// Gmsh sets the OpenMP thread count of the calling thread (General.NumThreads, then each meshing
// stage's own count) and leaves it set: every later parallel loop of that thread, the solver's
// too, would run on one thread. The count found before is put back.
struct IzlekSayisi {
  const int sayi = std::max(1, omp_get_max_threads());
  IzlekSayisi() = default;
  ~IzlekSayisi() { omp_set_num_threads(sayi); }
  IzlekSayisi(const IzlekSayisi&) = delete;
  IzlekSayisi& operator=(const IzlekSayisi&) = delete;
};

}  // namespace

void aglayiciyi_baslat() {
  std::lock_guard kilit(gmsh_kilidi);
  const IzlekSayisi izlek;
  gmsh_baslat();
}

double zarf(double kenar, double kosegen) {
  double e = ZARF_ORANI * kenar / std::max(kosegen, 1e-9);
  return std::clamp(e, 0.0001, 0.003);
}

namespace {

// Target sizes of the boundary entities, keyed by (dim, tag).
using VarlikBoylari = std::map<std::pair<int, int>, double>;

// Gmsh's output: node tags with their coordinates, and the node tags of the tetrahedra.
struct GmshAgi {
  std::vector<std::size_t> dugum_no, tet_dugum;
  std::vector<double> koord;
};

// True when a tetrahedron's corners span no volume against the largest one (the element check's
// own measure) or against its own longest edge (a sliver), or a coordinate is not finite.
bool yassi_elemanli(const GmshAgi& g) {
  std::size_t enb = 0;
  for (std::size_t t : g.dugum_no) enb = std::max(enb, t);
  std::vector<int64_t> yer(enb + 1, -1);
  for (std::size_t i = 0; i < g.dugum_no.size(); ++i) yer[g.dugum_no[i]] = static_cast<int64_t>(i);
  const std::size_t m = g.tet_dugum.size() / 4;
  std::vector<double> det(m);
  double en = 0.0;
  for (std::size_t e = 0; e < m; ++e) {
    std::array<const double*, 4> p;
    for (int c = 0; c < 4; ++c) {
      const std::size_t t = g.tet_dugum[4 * e + static_cast<std::size_t>(c)];
      if (t > enb || yer[t] < 0) return true;
      p[static_cast<std::size_t>(c)] = &g.koord[3 * static_cast<std::size_t>(yer[t])];
    }
    det[e] = kose_det(p);
    if (!std::isfinite(det[e])) return true;
    en = std::max(en, std::abs(det[e]));
    if (yassi_dortyuzlu(p)) return true;
  }
  for (double x : det)
    if (std::abs(x) < 1e-14 * en) return true;
  return false;
}

void girdileri_denetle(double kenar, double epsilon, const std::optional<BoyutAlani>& alan) {
  kenar_denetle(kenar);
  zarf_denetle(epsilon);
  // Gmsh's volume mesher is C code: an error raised from a size below zero cannot pass through it.
  if (alan &&
      (alan->h.size() != alan->P.rows() || !alan->h.allFinite() || (alan->h.size() > 0 && alan->h.minCoeff() <= 0.0)))
    throw AgHatasi("Boyut alanının hedef kenarları sonlu ve sıfırdan büyük olmalı.");
}

void modeli_yukle(const Kati& kati) {
  gmsh::clear();
  gmsh::model::add("kmq");
  gmsh::vectorpair dt;
  gmsh::model::occ::importShapesNativePointer(static_cast<const void*>(&static_cast<const TopoDS_Shape&>(*kati.sekil)),
                                              dt, true);
  gmsh::model::occ::synchronize();
}

// The solid with its surfaces and curves as their exact B-splines; absent where the conversion
// fails or does not keep the faces (their order, which the conversion keeps, is the numbering).
// Made in the parent: the kernel's conversion in a child forked from a thread other than the
// main one ended it with a fault.
std::optional<Kati> nurbs_katisi(const Kati& kati) {
  try {
    return cad_korumali("B-spline'a çevrilemedi", [&]() -> std::optional<Kati> {
      const TopoDS_Shape s = BRepBuilderAPI_NurbsConvert(*kati.sekil, true).Shape();
      if (s.IsNull() || s.ShapeType() != TopAbs_SOLID) return std::nullopt;
      TopTools_IndexedMapOfShape a, b;
      TopExp::MapShapes(*kati.sekil, TopAbs_FACE, a);
      TopExp::MapShapes(s, TopAbs_FACE, b);
      if (a.Extent() != b.Extent()) return std::nullopt;
      Kati k = kati;
      k.sekil = std::make_shared<const TopoDS_Solid>(TopoDS::Solid(s));
      return k;
    });
  } catch (const AgHatasi&) {
    return std::nullopt;
  }
}

// The welded facet triangles as one discrete surface, classified into smooth surfaces (their
// edges where facets meet at more than FASET_KOSE_ACISI), reparametrised, bounding one volume.
void yuzcuk_modeli_yukle(const YuzeyAgi& s) {
  gmsh::clear();
  gmsh::model::add("kmq");
  gmsh::model::addDiscreteEntity(2, 1);
  std::vector<std::size_t> no(static_cast<size_t>(s.V.rows()));
  std::iota(no.begin(), no.end(), std::size_t{1});
  std::vector<double> xyz(s.V.data(), s.V.data() + s.V.size());  // row-major: x, y, z of each node
  gmsh::model::mesh::addNodes(2, 1, no, xyz);
  std::vector<std::size_t> ucgen(static_cast<size_t>(s.F.size()));
  for (Eigen::Index i = 0; i < s.F.rows(); ++i)
    for (int c = 0; c < 3; ++c) ucgen[static_cast<size_t>(3 * i + c)] = static_cast<std::size_t>(s.F(i, c)) + 1;
  gmsh::model::mesh::addElementsByType(1, 2, {}, ucgen);
  gmsh::model::mesh::classifySurfaces(FASET_KOSE_ACISI * M_PI / 180.0, true, true, M_PI);
  gmsh::model::mesh::createGeometry();
  gmsh::vectorpair yuzeyler;
  gmsh::model::getEntities(yuzeyler, 2);
  std::vector<int> t;
  for (const auto& [d, y] : yuzeyler) t.push_back(y);
  gmsh::model::geo::addVolume({gmsh::model::geo::addSurfaceLoop(t)});
  gmsh::model::geo::synchronize();
}

// Never below the finest refinement target: at a degenerate point (the pole of a B-spline, an
// apex) the curvature has no bound, and sizes of 1e-7 mm asked millions of nodes of a curve.
double sagitta_boyu(double egrilik, double sehim, double kenar) {
  if (!(egrilik > 1e-12)) return kenar;
  return std::clamp(std::sqrt(8.0 * sehim / egrilik), kenar / INCELTME_EN_INCE, kenar);
}

// Largest finite curvature magnitude of an entity at the given parameters. On a surface the
// points where the parametrisation degenerates are left out: a collapsed edge of a B-spline face
// (one tangent vanishes there) reported 1.7e14 /mm. A tangent counts as vanished against its own
// largest length over the points, so that unequal scales of u and v do not matter.
double en_buyuk_egrilik(int dim, int tag, const std::vector<double>& prm) {
  std::vector<double> k, t;
  gmsh::model::getCurvature(dim, tag, prm, k);
  if (dim == 2) gmsh::model::getDerivative(dim, tag, prm, t);
  const bool teget = dim == 2 && t.size() == 3 * prm.size() && k.size() * 2 == prm.size();
  auto su = [&](size_t i) { return Nokta3(t[6 * i], t[6 * i + 1], t[6 * i + 2]); };
  auto sv = [&](size_t i) { return Nokta3(t[6 * i + 3], t[6 * i + 4], t[6 * i + 5]); };
  double en_su = 0.0, en_sv = 0.0;
  for (size_t i = 0; teget && i < k.size(); ++i) {
    en_su = std::max(en_su, su(i).norm());
    en_sv = std::max(en_sv, sv(i).norm());
  }
  double en = 0.0;
  for (size_t i = 0; i < k.size(); ++i) {
    if (teget) {
      const Nokta3 a = su(i), b = sv(i);
      const double na = a.norm(), nb = b.norm();
      if (!(na > 1e-6 * en_su && nb > 1e-6 * en_sv && a.cross(b).norm() > 1e-6 * na * nb)) continue;
    }
    if (std::isfinite(k[i])) en = std::max(en, std::abs(k[i]));
  }
  return en;
}

// The curvature of a face is sampled on a grid over its parameter range, on the face only: the
// surface runs on beyond the face's boundary, and a B-spline's curvature out there (24 /mm where
// the face's own stays below 0.25 /mm) set the size of the whole face, thousands of triangles
// more than asked. A face that holds no point of the grid is sampled on all of them. Which points
// lie on the face is asked only where the grid asks a size below the edge (a classifier each),
// of the kernel as Gmsh asks it (in or on, within the face's tolerance), faces side by side.
void yuz_boylari(const Kati& kati, const gmsh::vectorpair& yuzler, double kenar, double sehim, VarlikBoylari& varlik) {
  struct Izgara {
    int t;
    std::vector<double> uv, icte;  // the grid, and its points on the face
  };
  std::vector<Izgara> sorulan;
  for (const auto& [d, t] : yuzler) {
    std::vector<double> lo, hi;
    gmsh::model::getParametrizationBounds(2, t, lo, hi);
    std::vector<double> uv;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        uv.insert(uv.end(), {lo[0] + i * (hi[0] - lo[0]) / 4.0, lo[1] + j * (hi[1] - lo[1]) / 4.0});
    const double b = varlik[{2, t}] = std::min(kenar, sagitta_boyu(en_buyuk_egrilik(2, t, uv), sehim, kenar));
    if (b < kenar) sorulan.push_back({t, std::move(uv), {}});
  }
  const TopTools_IndexedMapOfShape harita = yuz_haritasi(kati);
  for (Izgara& g : sorulan)  // a surface outside the solid's numbering: asked of Gmsh
    for (size_t k = 0; (g.t < 1 || g.t > harita.Extent()) && k + 1 < g.uv.size(); k += 2)
      if (gmsh::model::isInside(2, g.t, {g.uv[k], g.uv[k + 1]}) > 0)
        g.icte.insert(g.icte.end(), {g.uv[k], g.uv[k + 1]});
  kosut::dongu(
      static_cast<int64_t>(sorulan.size()), 1,
      [&](int64_t i) {
        Izgara& g = sorulan[static_cast<size_t>(i)];
        if (g.t < 1 || g.t > harita.Extent()) return;
        const TopoDS_Face& yuz = TopoDS::Face(harita.FindKey(g.t));
        for (size_t k = 0; k + 1 < g.uv.size(); k += 2) {
          BRepClass_FaceClassifier s;
          s.Perform(yuz, gp_Pnt2d(g.uv[k], g.uv[k + 1]), BRep_Tool::Tolerance(yuz));
          if (s.State() == TopAbs_IN || s.State() == TopAbs_ON) g.icte.insert(g.icte.end(), {g.uv[k], g.uv[k + 1]});
        }
      },
      1);
  for (const Izgara& g : sorulan)
    if (!g.icte.empty())
      varlik[{2, g.t}] = std::min(kenar, sagitta_boyu(en_buyuk_egrilik(2, g.t, g.icte), sehim, kenar));
}

// A curve is no larger than the faces it bounds.
void egri_boylari(const gmsh::vectorpair& egriler, double kenar, double sehim, VarlikBoylari& varlik) {
  for (const auto& [d, t] : egriler) {
    std::vector<double> lo, hi;
    gmsh::model::getParametrizationBounds(1, t, lo, hi);
    std::vector<double> prm;
    for (int i = 0; i < 5; ++i) prm.push_back(lo[0] + i * (hi[0] - lo[0]) / 4.0);
    const double en = en_buyuk_egrilik(1, t, prm);
    double b = std::min(kenar, sagitta_boyu(en, sehim, kenar));
    std::vector<int> ust, alt;
    gmsh::model::getAdjacencies(1, t, ust, alt);
    for (int y : ust) {
      auto it = varlik.find({2, y});
      if (it != varlik.end()) b = std::min(b, it->second);
    }
    varlik[{1, t}] = b;
  }
}

// A point is no larger than the curves it bounds.
void nokta_boylari(const gmsh::vectorpair& noktalar, double kenar, VarlikBoylari& varlik) {
  for (const auto& [d, t] : noktalar) {
    std::vector<int> ust, alt;
    gmsh::model::getAdjacencies(0, t, ust, alt);
    double b = kenar;
    for (int c : ust) {
      auto it = varlik.find({1, c});
      if (it != varlik.end()) b = std::min(b, it->second);
    }
    varlik[{0, t}] = b;
  }
}

// Curved boundary entities: the chord of an element may stray at most the envelope from
// the surface, so their size is at most sqrt(8 r sehim) at curvature 1/r.
VarlikBoylari varlik_boylari(const Kati& kati, double kenar, double sehim) {
  VarlikBoylari varlik;
  gmsh::vectorpair yuzler, egriler, noktalar;
  gmsh::model::getEntities(yuzler, 2);
  gmsh::model::getEntities(egriler, 1);
  gmsh::model::getEntities(noktalar, 0);
  yuz_boylari(kati, yuzler, kenar, sehim, varlik);
  egri_boylari(egriler, kenar, sehim, varlik);
  nokta_boylari(noktalar, kenar, varlik);
  return varlik;
}

void ag_secenekleri(double kenar, int izlek) {
  // Curves and surfaces on izlek threads: Gmsh meshes several surfaces at once. Nothing may throw
  // inside its teams (that ends the process): the size callback cannot, errors are only recorded
  // while they run, and the sizes are bounded below (sagitta_boyu, the sizing field), which bounds
  // the memory. The volume stays on one thread: with several threads Gmsh 4.8's HXT now and then
  // inserts one point twice, which leaves a crack inside the mesh.
  // Gmsh 4.8 takes the stages' counts only up to General.NumThreads.
  gmsh::option::setNumber("General.NumThreads", izlek);
  gmsh::option::setNumber("Mesh.MaxNumThreads1D", izlek);
  gmsh::option::setNumber("Mesh.MaxNumThreads2D", izlek);
  gmsh::option::setNumber("Mesh.MaxNumThreads3D", 1);
  gmsh::option::setNumber("Mesh.Algorithm", YUZEY_ALGORITMALARI[0]);
  gmsh::option::setNumber("Mesh.MeshOnlyEmpty", 0);
  gmsh::option::setNumber("Mesh.Algorithm3D", 10);
  gmsh::option::setNumber("Mesh.MeshSizeMax", kenar);
  gmsh::option::setNumber("Mesh.MeshSizeMin", 0.0);
  gmsh::option::setNumber("Mesh.MeshSizeFromPoints", 0);
  gmsh::option::setNumber("Mesh.MeshSizeFromCurvature", 0);
  gmsh::option::setNumber("Mesh.Optimize", 1);
  // Laplace smoothing of the surface mesh re-projects every boundary node onto its CAD
  // edges at each face (two thirds of the surface meshing time) for little gain: HXT's
  // optimisation gives the element quality.
  gmsh::option::setNumber("Mesh.Smoothing", 0);
}

// The callback keeps a reference to varlik: it must outlive the meshing.
void boyut_cagrisi_kur(const VarlikBoylari& varlik, const std::optional<BoyutAlani>& alan, double kenar) {
  const BoyutAlani* bg = alan ? &*alan : nullptr;
  gmsh::model::mesh::setSizeCallback([&varlik, bg, kenar](int dim, int tag, double x, double y, double z) {
    double s = kenar;
    if (dim < 3) {
      auto it = varlik.find({dim, tag});
      if (it != varlik.end()) s = std::min(s, it->second);
    }
    if (bg) s = std::min(s, alan_boyutu(*bg, kenar, x, y, z));
    return s;
  });
}

// Node pairs (smaller first), sorted.
using KenarListesi = std::vector<std::pair<std::size_t, std::size_t>>;

// Edges of elements of `kose` nodes each (2: lines, 3: triangles).
KenarListesi kenarlari(const std::vector<std::size_t>& dugum, int kose) {
  KenarListesi k;
  const int kenar_sayisi = kose == 2 ? 1 : kose;
  k.reserve(dugum.size() / kose * kenar_sayisi);
  for (std::size_t e = 0; e + kose <= dugum.size(); e += kose)
    for (int i = 0; i < kenar_sayisi; ++i) {
      const std::size_t a = dugum[e + i], b = dugum[e + (i + 1) % kose];
      k.emplace_back(std::min(a, b), std::max(a, b));
    }
  std::sort(k.begin(), k.end());
  return k;
}

// Whether the mesh of a surface is whole: triangles, no edge shared by more than two of them, and
// every edge of only one of them a piece of the surface's boundary curves (a surface mesher that
// gave up leaves a hole whose rim is none).
bool yuzey_saglam(int yuzey) {
  // Gmsh 4.8 fills given vectors without shrinking them: a fresh pair for each call.
  auto elemanlar = [](int tur, int varlik) {
    std::vector<std::size_t> no, dugum;
    gmsh::model::mesh::getElementsByType(tur, no, dugum, varlik);
    return dugum;
  };
  const std::vector<std::size_t> ucgenler = elemanlar(2, yuzey);
  if (ucgenler.empty()) return false;
  const KenarListesi ucgen = kenarlari(ucgenler, 3);
  gmsh::vectorpair sinir;
  gmsh::model::getBoundary({{2, yuzey}}, sinir, false, false, false);
  std::vector<std::size_t> cizgi;
  for (const auto& [d, t] : sinir) {
    const std::vector<std::size_t> c = elemanlar(1, std::abs(t));
    cizgi.insert(cizgi.end(), c.begin(), c.end());
  }
  const KenarListesi egri = kenarlari(cizgi, 2);
  for (std::size_t i = 0; i < ucgen.size();) {
    std::size_t j = i;
    while (j < ucgen.size() && ucgen[j] == ucgen[i]) ++j;
    if (j - i > 2) return false;
    if (j - i == 1 && !std::binary_search(egri.begin(), egri.end(), ucgen[i])) return false;
    i = j;
  }
  return true;
}

// Whether face yuz has a collapsed edge.
bool kutuplu(const Kati& kati, int64_t yuz) {
  try {
    return cad_korumali("Yüz denetlenemedi", [&] {
      for (TopExp_Explorer e(yuz_sekli(kati, yuz), TopAbs_EDGE); e.More(); e.Next())
        if (BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) return true;
      return false;
    });
  } catch (const AgHatasi&) {
    return false;
  }
}

// Surfaces of the list whose attempt deneme failed (or that the injected fault fails).
// ince: the factors of the surfaces meshed finer than asked; nurbs: the surfaces are B-splines.
std::vector<int> bozuk_yuzeyler(const std::vector<int>& yuzeyler, int deneme, const AgArizasi& ariza,
                                const std::map<int, double>& ince, bool nurbs) {
  std::vector<int> b;
  for (int t : yuzeyler) {
    const auto it = ince.find(t);
    const double oran = it == ince.end() ? 1.0 : it->second;
    if (!yuzey_saglam(t) || (ariza.gmsh && ariza.gmsh(t, deneme)) ||
        (ariza.yuzey_boyu && ariza.yuzey_boyu(t, oran, nurbs)))
      b.push_back(t);
  }
  return b;
}

// A surface that every algorithm left broken: retrying the volume with another algorithm cannot help.
// yuz: the solid's face it is (0: none of them).
struct YuzeyHatasi : AgHatasi {
  YuzeyHatasi(const std::string& metin, int64_t y = 0) : AgHatasi(metin), yuz(y) {}
  int64_t yuz;
};

// Curves and surfaces, then again with the next algorithm on each surface that failed; the first
// algorithm is YUZEY_ALGORITMALARI[ilk]. Each retry starts from fresh curves (the whole mesh
// cleared): a surface mesher that fails leaves the curves split where their segments crossed, and
// on a boundary with two edges along one arc the next attempt on those curves split them on and
// on (thousands of crossings, for minutes).
void yuzeyleri_agla(int64_t kati_no, int izlek, size_t ilk, const AgArizasi& ariza, const std::map<int, double>& ince,
                    bool nurbs, const std::function<bool(int)>& kutup) {
  // Gmsh raises an error where it happens, and one raised on a thread of its own ends the
  // process: while curves and surfaces are meshed errors are only recorded.
  double hata_kipi = 2;
  gmsh::option::getNumber("General.AbortOnError", hata_kipi);
  gmsh::option::setNumber("General.AbortOnError", 0);
  gmsh::option::setNumber("Mesh.Algorithm", YUZEY_ALGORITMALARI[ilk]);
  gmsh::model::mesh::generate(2);
  gmsh::vectorpair varlik;
  gmsh::model::getEntities(varlik, 2);
  std::vector<int> hepsi;
  for (const auto& [d, t] : varlik) hepsi.push_back(t);
  std::vector<int> bozuk = bozuk_yuzeyler(hepsi, static_cast<int>(ilk), ariza, ince, nurbs);
  std::sort(bozuk.begin(), bozuk.end());
  // Where every surface that failed has a collapsed edge, the other algorithms failed on it too
  // (each a pass over all surfaces): the face goes to its B-spline form at once.
  if (kutup && !bozuk.empty() && std::all_of(bozuk.begin(), bozuk.end(), kutup)) {
    gmsh::option::setNumber("General.AbortOnError", hata_kipi);
    throw YuzeyHatasi("Katı " + tam_metni(kati_no) + ", yüz " + tam_metni(bozuk.front()) + " üçgenlenemedi.",
                      bozuk.front());
  }
  for (size_t deneme = ilk + 1; deneme < YUZEY_ALGORITMALARI.size() && !bozuk.empty(); ++deneme) {
    for (int t : bozuk) gmsh::model::mesh::setAlgorithm(2, t, YUZEY_ALGORITMALARI[deneme]);
    gmsh::model::mesh::clear();
    gmsh::model::mesh::generate(2);
    // The surfaces meshed whole before are whole again; one that is not gets the next algorithm.
    std::vector<int> yeni = bozuk_yuzeyler(bozuk, static_cast<int>(deneme), ariza, ince, nurbs);
    for (int t : hepsi)
      if (!std::binary_search(bozuk.begin(), bozuk.end(), t) && !yuzey_saglam(t)) yeni.push_back(t);
    std::sort(yeni.begin(), yeni.end());
    bozuk = std::move(yeni);
  }
  gmsh::option::setNumber("General.AbortOnError", hata_kipi);
  if (!bozuk.empty())
    throw YuzeyHatasi("Katı " + tam_metni(kati_no) + ", yüz " + tam_metni(bozuk.front()) + " üçgenlenemedi.",
                      bozuk.front());
}

GmshAgi agi_oku() {
  GmshAgi g;
  std::vector<double> prm;
  gmsh::model::mesh::getNodes(g.dugum_no, g.koord, prm, -1, -1, false, false);
  std::vector<std::size_t> tet_no;
  gmsh::model::mesh::getElementsByType(4, tet_no, g.tet_dugum, -1);
  gmsh::clear();
  return g;
}

// One attempt of the volume mesher: Gmsh's 3D algorithm and the first surface algorithm (an
// index into YUZEY_ALGORITMALARI). HXT first; where it fails, Delaunay on the same surfaces, then
// Delaunay on surfaces meshed afresh with the next surface algorithm. The last attempt, on
// surfaces meshed with the last algorithm, is made only after a child crashed: Gmsh 4.8's two
// Delaunay surface meshers can fault on a face (a null triangle in their data transfer), which
// ends the child before the face can be given another algorithm. The attempts after a crash mesh
// curves and surfaces on one thread (tek_izlekte_duyur).
struct HacimDenemesi {
  int hacim;
  size_t yuzey;
};
constexpr HacimDenemesi HACIM_DENEMELERI[] = {{10, 0}, {1, 0}, {1, 1}, {1, 2}};
constexpr int OLAGAN_DENEMELER = 3;

// What a failed attempt said about the boundary: the surfaces its messages name (a curve named
// stands for the surfaces it bounds) and, where it found facets folded onto each other, the
// smallest dihedral angle between facets of two of them that share an edge (degrees).
struct SinirSorunu {
  std::vector<int> yuzeyler;  // sorted, unique
  bool ortusme = false;
  std::optional<double> kivrim;
};

// Healing of an attempt: the named surfaces and their curves meshed at oran times their size,
// the surfaces of ince each at its own factor times its size (those no surface algorithm could
// mesh at the asked size), and Gmsh's overlap tolerance of connected facets (degrees) set where
// given.
struct Onarim {
  std::vector<int> yuzeyler;
  double oran = 1.0;
  std::map<int, double> ince;
  bool nurbs = false;
  std::optional<double> ortusme_acisi;
  // A failing face with a collapsed edge ends the surface algorithms after the first (its B-spline
  // form can be made).
  bool kutupta_dur = false;
};

// A surface that no surface algorithm meshed is meshed again at YUZEY_ORANLARI[r] times its size
// in its r-th round (never below kenar / YUZEY_EN_INCE) where it is smaller than an element (the
// root of its area below the edge): a small face far below the edge gets one
// segment on each of its curves, and a boundary of chords across a curved face can cross itself
// in the face's parameters. When those rounds fail too, every surface of the solid is meshed as
// its exact B-spline (nurbs) and the rounds start again: Gmsh 4.8 fails on a patch of a periodic
// surface (a torus fillet whose parameters run across the period's end) at sizes below some
// limit, and the non-periodic form of the same surface meshes at every size.
constexpr double YUZEY_ORANLARI[] = {0.25, 0.0625};
constexpr double YUZEY_EN_INCE = 256.0;

// Healing rounds after the attempts of HACIM_DENEMELERI failed and named surfaces: each round
// meshes them ONARIM_ORANLARI[r] times finer (never below kenar / INCELTME_EN_INCE) and tries the
// attempts of ONARIM_DENEMELERI (indices into HACIM_DENEMELERI). Where facets of two named surfaces
// lay folded onto each other at an angle below Gmsh's tolerance, the tolerance is lowered to
// ORTUSME_PAYI times the angle found: the faces really are that close.
constexpr double ONARIM_ORANLARI[] = {0.25, 0.0625};
constexpr int ONARIM_DENEMELERI[] = {0, 1};
constexpr double ORTUSME_PAYI = 0.25;
// A segment strays from its surface by at most its sagitta, the envelope sehim: the surfaces within
// YAKINLIK_PAYI sehim of a point where it crossed a facet are the ones to mesh finer.
constexpr double YAKINLIK_PAYI = 2.0;

// An error Gmsh recorded while it meshed the volume.
struct GmshHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The volume with errors only recorded, so that Gmsh goes on to say which entities an error
// concerns; the first error recorded is raised (where Gmsh would have raised it) as GmshHatasi.
void hacmi_agla() {
  double hata_kipi = 2;
  gmsh::option::getNumber("General.AbortOnError", hata_kipi);
  gmsh::option::setNumber("General.AbortOnError", 0);
  std::vector<std::string> once;
  gmsh::logger::get(once);
  gmsh::model::mesh::generate(3);
  gmsh::option::setNumber("General.AbortOnError", hata_kipi);
  std::vector<std::string> satirlar;
  gmsh::logger::get(satirlar);
  for (size_t i = once.size(); i < satirlar.size(); ++i)
    if (satirlar[i].starts_with("Error: ")) throw GmshHatasi(satirlar[i].substr(7));
}

void tekille(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Entities named in Gmsh's messages on a boundary it could not recover: "Invalid boundary mesh
// (overlapping facets) on surface 73 surface 74", "… (segment-facet intersection) on surface 4,
// intersection (-0.25,9.94,10.2)" (the segment's own surface is not named: the point is kept),
// "… on curve 5 surface 2", "Surface 3 has self-intersections in its 1D mesh".
void adlanan_varliklar(const std::vector<std::string>& satirlar, std::vector<int>& yuzey, std::vector<int>& egri,
                       std::vector<Nokta3>& kesisim, bool& ortusme) {
  auto sayi = [](std::string_view t, size_t& i, int& n) {
    while (i < t.size() && t[i] == ' ') ++i;
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), n);
    if (r.ec != std::errc() || n <= 0) return false;
    i = static_cast<size_t>(r.ptr - t.data());
    return true;
  };
  for (const std::string& satir : satirlar) {
    const std::string_view t(satir);
    if (t.find("overlapping facets") != std::string_view::npos ||
        t.find("self-intersecting facets") != std::string_view::npos)
      ortusme = true;
    if (const size_t k = t.find("Surface ");
        k != std::string_view::npos && t.find("has self-intersections", k) != std::string_view::npos) {
      size_t i = k + 8;
      int n = 0;
      if (sayi(t, i, n)) yuzey.push_back(n);
    }
    const size_t a = t.find("Invalid boundary mesh (");
    if (a == std::string_view::npos) continue;
    const size_t b = t.find(") on", a);
    if (b == std::string_view::npos) continue;
    // "…, intersection (x,y,z)": the point where a segment of another surface crossed it.
    if (const size_t k = t.find("intersection (", b); k != std::string_view::npos) {
      Nokta3 p;
      const char* c = t.data() + k + 14;
      const char* son = t.data() + t.size();
      int i = 0;
      for (; i < 3; ++i) {
        const auto r = std::from_chars(c, son, p[i]);
        if (r.ec != std::errc() || !std::isfinite(p[i])) break;
        c = r.ptr;
        if (i < 2 && (c == son || *c++ != ',')) break;
      }
      if (i == 3) kesisim.push_back(p);
    }
    for (size_t i = b + 4; i < t.size();) {
      while (i < t.size() && t[i] == ' ') ++i;
      const std::string_view kalan = t.substr(i);
      std::vector<int>* hedef = kalan.starts_with("surface") ? &yuzey : kalan.starts_with("curve") ? &egri : nullptr;
      if (hedef == nullptr) break;
      i += hedef == &yuzey ? 7 : 5;
      int n = 0;
      if (!sayi(t, i, n)) break;
      hedef->push_back(n);
    }
  }
}

// Smallest dihedral angle (degrees) between a triangle of one of the surfaces and one of another
// that share a mesh edge; absent where none do.
std::optional<double> en_kucuk_kivrim(const std::vector<int>& yuzeyler) {
  std::vector<std::size_t> no;
  std::vector<double> xyz, prm;
  gmsh::model::mesh::getNodes(no, xyz, prm, -1, -1, true, false);
  std::unordered_map<std::size_t, size_t> sira;
  for (size_t i = 0; i < no.size(); ++i) sira.emplace(no[i], i);
  auto nokta = [&](std::size_t t) {
    const size_t i = sira.at(t);
    return Nokta3(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
  };
  // mesh edge -> (surface, opposite node) of its triangles
  std::map<std::pair<std::size_t, std::size_t>, std::vector<std::pair<int, std::size_t>>> kenar;
  for (int y : yuzeyler) {
    std::vector<std::size_t> e, d;
    gmsh::model::mesh::getElementsByType(2, e, d, y);
    for (size_t k = 0; k + 3 <= d.size(); k += 3)
      for (int c = 0; c < 3; ++c) {
        const std::size_t p = d[k + c], q = d[k + (c + 1) % 3];
        kenar[{std::min(p, q), std::max(p, q)}].emplace_back(y, d[k + (c + 2) % 3]);
      }
  }
  std::optional<double> en;
  for (const auto& [pq, ucgen] : kenar)
    for (size_t i = 0; i < ucgen.size(); ++i)
      for (size_t j = i + 1; j < ucgen.size(); ++j) {
        if (ucgen[i].first == ucgen[j].first || !sira.count(pq.first) || !sira.count(pq.second) ||
            !sira.count(ucgen[i].second) || !sira.count(ucgen[j].second))
          continue;
        const Nokta3 p = nokta(pq.first), u = (nokta(pq.second) - p).normalized();
        Nokta3 r = nokta(ucgen[i].second) - p, s = nokta(ucgen[j].second) - p;
        r -= r.dot(u) * u;
        s -= s.dot(u) * u;
        if (!(r.norm() > 0.0 && s.norm() > 0.0)) continue;
        const double aci = std::atan2(r.cross(s).norm(), r.dot(s)) * 180.0 / std::numbers::pi;
        if (!en || aci < *en) en = aci;
      }
  return en;
}

// Surfaces that pass within yakinlik of the point, inside their trimmed extent.
std::vector<int> yakin_yuzeyler(const Nokta3& p, double yakinlik, const std::vector<int>& yuzeyler) {
  std::vector<int> y;
  for (int t : yuzeyler) {
    std::vector<double> en_yakin, uv;
    gmsh::model::getClosestPoint(2, t, {p[0], p[1], p[2]}, en_yakin, uv);
    if (en_yakin.size() != 3 || uv.size() != 2) continue;
    if ((Nokta3(en_yakin[0], en_yakin[1], en_yakin[2]) - p).norm() <= yakinlik && gmsh::model::isInside(2, t, uv) > 0)
      y.push_back(t);
  }
  return y;
}

// In the child after a failed attempt: what Gmsh's messages name, the curves turned into the
// surfaces they bound, the surfaces that pass within YAKINLIK_PAYI sehim of a point of
// intersection, and the folded facets measured.
SinirSorunu sinir_sorunu(double sehim) {
  SinirSorunu s;
  std::vector<std::string> satirlar;
  std::vector<int> egri;
  std::vector<Nokta3> kesisim;
  try {
    gmsh::logger::get(satirlar);
    adlanan_varliklar(satirlar, s.yuzeyler, egri, kesisim, s.ortusme);
    gmsh::vectorpair varlik;
    gmsh::model::getEntities(varlik, 2);
    std::vector<int> var;
    for (const auto& [d, t] : varlik) var.push_back(t);
    tekille(var);
    for (const Nokta3& p : kesisim) {
      const std::vector<int> y = yakin_yuzeyler(p, YAKINLIK_PAYI * sehim, var);
      s.yuzeyler.insert(s.yuzeyler.end(), y.begin(), y.end());
    }
    for (int c : egri) {
      std::vector<int> ust, alt;
      gmsh::model::getAdjacencies(1, c, ust, alt);
      s.yuzeyler.insert(s.yuzeyler.end(), ust.begin(), ust.end());
    }
    std::erase_if(s.yuzeyler, [&](int t) { return !std::binary_search(var.begin(), var.end(), t); });
    tekille(s.yuzeyler);
    if (s.ortusme && s.yuzeyler.size() > 1) s.kivrim = en_kucuk_kivrim(s.yuzeyler);
  } catch (...) {
  }
  return s;
}

// The named surfaces, their curves and points at oran times their size, not below kenar / INCELTME_EN_INCE.
void onarim_boylari(const Onarim& o, double kenar, double sehim, VarlikBoylari& varlik) {
  const bool adlanan = !o.yuzeyler.empty() && o.oran < 1.0;
  if (!adlanan && o.ince.empty()) return;
  const VarlikBoylari once = varlik;
  for (int y : adlanan ? o.yuzeyler : std::vector<int>{}) {
    auto it = varlik.find({2, y});
    if (it != varlik.end()) it->second = std::max(it->second * o.oran, kenar / INCELTME_EN_INCE);
  }
  for (const auto& [y, oran] : o.ince) {
    auto it = varlik.find({2, y});
    if (it != varlik.end()) it->second = std::min(it->second, std::max(once.at({2, y}) * oran, kenar / YUZEY_EN_INCE));
  }
  gmsh::vectorpair egriler, noktalar;
  gmsh::model::getEntities(egriler, 1);
  gmsh::model::getEntities(noktalar, 0);
  egri_boylari(egriler, kenar, sehim, varlik);
  nokta_boylari(noktalar, kenar, varlik);
}

// Gmsh's console line announcing a surface before it is meshed: "Info    : [ 90%] Meshing surface 12 (…)".
constexpr std::string_view YUZEY_DUYURUSU = "Meshing surface ";
constexpr std::string_view YUZEYLER_BITTI = "Done meshing 2D";

// After a child crashed: curves and surfaces on one thread, each surface announced on the child's
// console before it is meshed, so that a fault among them names its surface. Gmsh 4.8's loops over
// curves and surfaces fault on some solids when they run on several threads, and not on one: where
// a surface's boundary mesh crosses itself in its parameters, Gmsh splits the curves it shares with
// its neighbours and meshes those again while other threads may be meshing them, and the curve loop
// has been seen to damage the heap.
void tek_izlekte_duyur() {
  gmsh::option::setNumber("Mesh.MaxNumThreads1D", 1);
  gmsh::option::setNumber("Mesh.MaxNumThreads2D", 1);
  gmsh::option::setNumber("General.Terminal", 1);
  gmsh::option::setNumber("General.Verbosity", 5);
}

// The surface a crashed child was meshing: the last one announced on its console, unless the
// surfaces were all done by then; 0 when none.
int cokme_yuzeyi(std::string_view cikti) {
  const size_t k = cikti.rfind(YUZEY_DUYURUSU);
  if (k == std::string_view::npos || cikti.find(YUZEYLER_BITTI, k) != std::string_view::npos) return 0;
  int n = 0;
  const char* c = cikti.data() + k + YUZEY_DUYURUSU.size();
  const auto r = std::from_chars(c, cikti.data() + cikti.size(), n);
  return r.ec == std::errc() && n > 0 ? n : 0;
}

// The faults of the surface mesh Gmsh holds (yuzey_kusuru), its folds measured against Gmsh's own
// overlap tolerance.
YuzeyKusuru yuzey_agi_kusuru() {
  std::vector<std::size_t> no;
  std::vector<double> xyz, prm;
  gmsh::model::mesh::getNodes(no, xyz, prm, -1, -1, true, false);
  std::size_t en = 0;
  for (std::size_t t : no) en = std::max(en, t);
  std::vector<int64_t> sira(en + 1, -1);
  for (size_t i = 0; i < no.size(); ++i) sira[no[i]] = static_cast<int64_t>(i);
  gmsh::vectorpair varlik;
  gmsh::model::getEntities(varlik, 2);
  std::vector<int64_t> ucgen;
  std::vector<int> yuzey;
  for (const auto& [d, t] : varlik) {
    std::vector<std::size_t> e, dn;
    gmsh::model::mesh::getElementsByType(2, e, dn, t);
    for (size_t k = 0; k + 3 <= dn.size(); k += 3) {
      const auto yer = [&](size_t c) { return dn[k + c] <= en ? sira[dn[k + c]] : -1; };
      if (yer(0) < 0 || yer(1) < 0 || yer(2) < 0) continue;
      for (size_t c = 0; c < 3; ++c) ucgen.push_back(yer(c));
      yuzey.push_back(t);
    }
  }
  double tolerans = 0.1;
  gmsh::option::getNumber("Mesh.AngleToleranceFacetOverlap", tolerans);
  return yuzey_kusuru(xyz, ucgen, yuzey, tolerans);
}

// In the child: one attempt, its answer written to fd. Gmsh's state is the parent's copy, so
// nothing of it needs restoring; the kernel's signal handlers are not set (a fault ends the child).
// The injected fault and the healing are copied onto the child's own stack: the stacks of the
// parent's other threads (the caller's, where they may live) are reused by the threads the child
// starts. tek_izlek: curves and surfaces as tek_izlekte_duyur says.
void cocukta_agla(int fd, const Kati& kati, double kenar, double sehim, const std::optional<BoyutAlani>& alan,
                  const YuzeyAgi* yuzcukler, int izlek, int deneme, const Onarim onarim, const AgArizasi ariza,
                  bool tek_izlek) {
  std::string yanit;  // see YanitTuru
  // A failure whose messages name surfaces: answered with them, for the healing rounds.
  auto hata_yaniti = [&yanit, sehim](const std::string& metin) {
    const SinirSorunu s = sinir_sorunu(sehim);
    if (s.yuzeyler.empty()) {
      yanit = YanitYazici(YanitTuru::HATA).alan(metin).bayt();
      return;
    }
    yanit = YanitYazici(YanitTuru::SINIR).alan(s.yuzeyler).sayi(s.kivrim ? *s.kivrim : -1.0).alan(metin).bayt();
  };
  try {
    // Errors are logged (and read back on a failure) only from verbosity 1 up.
    gmsh::option::setNumber("General.Verbosity", 1);
    gmsh::logger::start();
    const HacimDenemesi& d = HACIM_DENEMELERI[deneme];
    // Facets are flat: their surfaces take the edge and the sizing field only.
    VarlikBoylari varlik;
    if (yuzcukler) {
      yuzcuk_modeli_yukle(*yuzcukler);
    } else {
      modeli_yukle(kati);
      varlik = varlik_boylari(kati, kenar, sehim);
      onarim_boylari(onarim, kenar, sehim, varlik);
    }
    ag_secenekleri(kenar, izlek);
    gmsh::option::setNumber("Mesh.Algorithm3D", d.hacim);
    if (onarim.ortusme_acisi) gmsh::option::setNumber("Mesh.AngleToleranceFacetOverlap", *onarim.ortusme_acisi);
    boyut_cagrisi_kur(varlik, alan, kenar);
    if (tek_izlek) tek_izlekte_duyur();
    if (ariza.cocuk) ariza.cocuk(deneme);
    try {
      std::function<bool(int)> kutup;
      if (onarim.kutupta_dur && !onarim.nurbs && !yuzcukler)
        kutup = [&kati](int t) { return t >= 1 && static_cast<size_t>(t) <= kati.yuzler.size() && kutuplu(kati, t); };
      yuzeyleri_agla(kati.no, izlek, d.yuzey, ariza, onarim.ince, onarim.nurbs, kutup);
    } catch (const YuzeyHatasi&) {
      // The surfaces are the classification's, not the solid's faces.
      if (!yuzcukler) throw;
      throw YuzeyHatasi("Katı " + tam_metni(kati.no) + ": yüzcüklerden yüzey ağı kurulamadı.");
    }
    // Triangles of the surface mesh that cross bound no volume: the answer names their surfaces,
    // and those folded onto a neighbour, without the volume mesher's run (each would fail on them).
    if (const YuzeyKusuru k = yuzey_agi_kusuru(); !k.kesisen.empty()) {
      std::vector<int> y = k.kesisen;
      y.insert(y.end(), k.katlanan.begin(), k.katlanan.end());
      tekille(y);
      yanit = YanitYazici(YanitTuru::SINIR)
                  .alan(y)
                  .sayi(k.kivrim ? *k.kivrim : -1.0)
                  .alan("Hacim ağı oluşturulamadı: yüzey ağında üçgenler birbirini kesiyor.")
                  .bayt();
      surec::hepsini_yaz(fd, yanit.data(), yanit.size());
      return;
    }
    hacmi_agla();
    const GmshAgi g = agi_oku();
    yanit = YanitYazici(YanitTuru::AG).alan(g.dugum_no).alan(g.koord).alan(g.tet_dugum).bayt();
  } catch (const YuzeyHatasi& e) {
    yanit = YanitYazici(YanitTuru::YUZEY).sayi(e.yuz).alan(e.what()).bayt();
  } catch (const std::bad_alloc&) {
    yanit = YanitYazici(YanitTuru::BELLEK).bayt();
  } catch (const Standard_Failure& e) {
    yanit = YanitYazici(YanitTuru::HATA).alan(cad_hatasi("Hacim ağı oluşturulamadı", e).what()).bayt();
  } catch (const AgHatasi& e) {
    yanit = YanitYazici(YanitTuru::HATA).alan(e.what()).bayt();
  } catch (const GmshHatasi& e) {
    hata_yaniti(std::string("Hacim ağı oluşturulamadı (Gmsh): ") + e.what());
  } catch (...) {
    const std::string e = gmsh_hatasi();
    hata_yaniti("Hacim ağı oluşturulamadı (Gmsh)" + (e.empty() ? std::string(".") : ": " + e));
  }
  surec::hepsini_yaz(fd, yanit.data(), yanit.size());
}

// The library's console lines, to the log.
void ciktiyi_gunluge_yaz(const std::string& cikti) {
  std::string_view c(cikti);
  while (!c.empty()) {
    const size_t k = c.find('\n');
    const std::string_view satir = c.substr(0, k);
    // Gmsh's progress lines (the announced surfaces) stay out.
    if (satir.find_first_not_of(" \t\r") != std::string_view::npos && !satir.starts_with("Info "))
      gunluk::bilgi("Gmsh", satir);
    if (k == std::string_view::npos) break;
    c.remove_prefix(k + 1);
  }
}

// The surfaces whose facets HXT found folded onto each other, from its console lines after "Found
// two nearly self-intersecting facets.": "  1st: [47, 48, 3324] #43", "  2nd: [47, 48, 900] #133".
std::vector<int> katlanan_yuzeyler(std::string_view cikti) {
  std::vector<int> y;
  if (cikti.find("self-intersecting facets") == std::string_view::npos) return y;
  size_t i = 0;
  while ((i = cikti.find(": [", i)) != std::string_view::npos) {
    const size_t son = cikti.find('\n', i);
    const std::string_view satir = cikti.substr(i, son == std::string_view::npos ? std::string_view::npos : son - i);
    i += 3;
    const size_t k = satir.find("] #");
    int n = 0;
    if (k == std::string_view::npos) continue;
    const auto r = std::from_chars(satir.data() + k + 3, satir.data() + satir.size(), n);
    if (r.ec == std::errc() && n > 0) y.push_back(n);
  }
  tekille(y);
  return y;
}

constexpr const char* BOZUK_YANIT = "Hacim ağı oluşturulamadı (Gmsh): ağlayıcının yanıtı bozuk.";

// Why an attempt failed, as the user's sentence; empty when the child answered with a mesh. y: its
// answer read.
std::string cocuk_hatasi(const surec::CocukSonucu& s, const std::optional<Yanit>& y, double sinir_s) {
  const std::string on = "Hacim ağı oluşturulamadı (Gmsh): ağlayıcı ";
  if (s.sure_asildi) return on + "takıldı, ağlama süre sınırı aşıldı (" + kmq::metin::f(sinir_s, 0) + " s).";
  if (s.disaridan()) return on + "dışarıdan durduruldu (" + surec::sinyal_adi(s.sinyal) + ").";
  if (s.sinyal != 0) return on + "çöktü (" + surec::sinyal_adi(s.sinyal) + ").";
  if (s.cikis == surec::KENDI_CIKISI) return on + "kendi kendini sonlandırdı.";
  if (s.cikis != 0) return on + "beklenmedik biçimde sonlandı (çıkış durumu " + std::to_string(s.cikis) + ").";
  if (s.veri.empty()) return on + "yanıt vermedi.";
  if (y && y->tur == YanitTuru::AG) return {};
  if (y && y->tur == YanitTuru::HATA && y->alanlar.size() == 1) return std::string(y->alanlar[0]);
  if (y && y->tur == YanitTuru::SINIR && y->alanlar.size() == 3) return std::string(y->alanlar[2]);
  return BOZUK_YANIT;
}

// Time limit of one meshing attempt: AGLAMA_SURE_TABANI_S and AGLAMA_ELEMAN_SURESI_S for each
// element and surface triangle the solid can be expected to get, at the sizing field's edges where
// there is one (its grid spans the solid's box).
double aglama_suresi_s(const Kati& kati, double kenar, const std::optional<BoyutAlani>& alan) {
  double ters3 = 1.0 / (kenar * kenar * kenar), ters2 = 1.0 / (kenar * kenar);
  if (alan && alan->h.size() > 0) {
    ters3 = alan->h.array().cube().inverse().mean();
    ters2 = alan->h.array().square().inverse().mean();
  }
  double yuzey = 0.0;
  for (const auto& y : kati.yuzler) yuzey += y.alan;
  const double adet = 6.0 * std::sqrt(2.0) * kati.hacim * ters3 + 2.3 * yuzey * ters2;
  const double t = AGLAMA_SURE_TABANI_S + AGLAMA_ELEMAN_SURESI_S * adet;
  return std::isfinite(t) ? t : AGLAMA_SURE_TABANI_S;
}

// "yüz 3", "yüz 3 ile 8", "yüz 3, 5 ile 8".
std::string yuz_listesi(const std::vector<int64_t>& yuzler) {
  std::string t = "yüz ";
  for (size_t i = 0; i < yuzler.size(); ++i)
    t += (i == 0 ? "" : i + 1 == yuzler.size() ? " ile " : ", ") + tam_metni(yuzler[i]);
  return t;
}

// The narrowest measure of a face (mm): its shortest edge that is not collapsed, or its width as
// a strip (twice its area over its perimeter) where that is less. kisa_kenar: the edge is it.
struct DarOlcu {
  double olcu = std::numeric_limits<double>::infinity();
  bool kisa_kenar = false;
};

DarOlcu dar_olcu(const Kati& kati, int64_t yuz) {
  DarOlcu d;
  if (yuz < 1 || yuz > static_cast<int64_t>(kati.yuzler.size())) return d;
  try {
    cad_korumali("Yüz denetlenemedi", [&] {
      double cevre = 0.0;
      for (TopExp_Explorer e(yuz_sekli(kati, yuz), TopAbs_EDGE); e.More(); e.Next()) {
        if (BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) continue;
        GProp_GProps g;
        BRepGProp::LinearProperties(e.Current(), g);
        cevre += g.Mass();
        if (g.Mass() < d.olcu) d = {g.Mass(), true};
      }
      const double genislik = cevre > 0.0 ? 2.0 * kati.yuzler[static_cast<size_t>(yuz - 1)].alan / cevre : d.olcu;
      if (genislik < d.olcu) d = {genislik, false};
    });
  } catch (const AgHatasi&) {
  }
  return d;
}

// Of the faces, the one with a measure below what the healing rounds' finest mesh can resolve
// (kenar / INCELTME_EN_INCE), the narrowest; 0 when none has one.
std::pair<int64_t, DarOlcu> cozulemeyen_ayrinti(const Kati& kati, const std::vector<int64_t>& yuzler, double kenar) {
  std::pair<int64_t, DarOlcu> en{0, {}};
  for (int64_t y : yuzler)
    if (const DarOlcu d = dar_olcu(kati, y); d.olcu < kenar / INCELTME_EN_INCE && d.olcu < en.second.olcu) en = {y, d};
  return en;
}

// The sentence of a solid whose named faces every healing round left crossing or touching, or
// that the rounds made within the time limit sinir_s did not mend (sure_bitti); where one of them
// has a measure far below the edge kenar, that face and what to change in the model.
std::string sinir_cumlesi(const Kati& kati, const std::vector<int64_t>& yuzler, double kenar, bool sure_bitti = false,
                          double sinir_s = 0.0) {
  const std::string on = "Katı " + tam_metni(kati.no) + " hacim ağı oluşturulamadı: ";
  const std::string ne = yuzler.empty()       ? "yüzleri birbirini kesiyor ya da birbirine çok yakın"
                         : yuzler.size() == 1 ? yuz_listesi(yuzler) + " kendini kesiyor ya da kendine çok yakın"
                                              : yuz_listesi(yuzler) + " birbirini kesiyor ya da birbirine çok yakın";
  const auto [dar, d] = cozulemeyen_ayrinti(kati, yuzler, kenar);
  if (dar > 0) {
    const std::string olcu = kmq::metin::sayi_gorunur(d.olcu, 2) + " mm";
    const std::string ag = ", ağ kenarı " + kmq::metin::sayi(kenar, 2) + " mm (CAD modelinde ";
    return on + ne + "; " +
           (d.kisa_kenar ? "yüz " + tam_metni(dar) + " üzerinde " + olcu + " uzunluğunda bir kenar var" + ag +
                               "bu kısa kenarı ya da dar yüzü komşu yüzle birleştirin veya kaldırın)."
                         : "yüz " + tam_metni(dar) + " yalnız " + olcu + " genişliğinde" + ag +
                               "bu dar yüzü komşu yüzle birleştirin ya da kaldırın).");
  }
  const std::string son = sure_bitti ? " (ağlama süre sınırı " + kmq::metin::f(sinir_s, 0) + " s içinde onarılamadı"
                                     : " (yüzeyler inceltilerek de denendi";
  return on + ne + son + "; CAD modelinde bu yüzleri denetleyin ya da kenar boyunu değiştirip yeniden deneyin).";
}

// Caller holds gmsh_kilidi. Each attempt runs in a child process: whatever Gmsh does there —
// an error, exit, abort, a fault, memory running out — ends only the child.
class GmshAglayici {
 public:
  GmshAglayici(const Kati& kati, double kenar, double sehim, const std::optional<BoyutAlani>& alan,
               const YuzeyAgi* yuzcukler, int izlek, const AgArizasi& ariza)
      : kati_(kati),
        kenar_(kenar),
        sehim_(sehim),
        alan_(alan),
        yuzcukler_(yuzcukler),
        izlek_(izlek),
        ariza_(ariza),
        sinir_s_(ariza.aglama_suresi_s ? *ariza.aglama_suresi_s : aglama_suresi_s(kati, kenar, alan)) {}

  // The attempts after the first are made while the time limit of one attempt has not passed
  // since the first began: each retry and healing round may take as long as the first.
  GmshAgi agla() {
    baslangic_ = Saat::now();
    std::optional<GmshAgi> g;
    for (int deneme = 0; !g && deneme < OLAGAN_DENEMELER; ++deneme) g = inceltip_dene(deneme, Onarim{});
    // A crash that the attempts on one thread did not repeat came from the threads: no surface
    // mesher faults on a face, and the last attempt (the slowest surface algorithm first) is not made.
    const bool yuzde_cokme = tek_izlekte_cokme_ || tek_izlek_denemesi_ == 0;
    for (int deneme = OLAGAN_DENEMELER;
         !g && cokme_ && yuzde_cokme && deneme < static_cast<int>(std::size(HACIM_DENEMELERI)); ++deneme)
      g = inceltip_dene(deneme, Onarim{});
    if (!g && yassi_) {
      ince_sonuc_ = yassi_ince_;
      return *yassi_;  // the caller's volume check names the solid
    }
    // Surfaces grouped from facets are not the solid's faces: no healing rounds by face.
    for (size_t tur = 0; !g && !yuzcukler_ && !yuzeyler_.empty() && tur < std::size(ONARIM_ORANLARI); ++tur) {
      Onarim o;
      o.yuzeyler = yuzeyler_;
      o.oran = ONARIM_ORANLARI[tur];
      // Gmsh's tolerance as it stands: lowered only below an angle that was found under it.
      double tolerans = 0.0;
      gmsh::option::getNumber("Mesh.AngleToleranceFacetOverlap", tolerans);
      if (kivrim_ && *kivrim_ > 0.0 && *kivrim_ < tolerans) o.ortusme_acisi = ORTUSME_PAYI * *kivrim_;
      gunluk::bilgi("Hacim ağı onarımı " + std::to_string(tur + 1),
                    "Katı " + tam_metni(kati_.no) + ", " + yuz_listesi(yuz_numaralari()) + " " +
                        kmq::metin::f(1.0 / o.oran, 0) + " kat ince" +
                        (o.ortusme_acisi ? ", örtüşme açısı " + kmq::metin::kayan(*o.ortusme_acisi) + "°" : ""));
      for (size_t i = 0; !g && i < std::size(ONARIM_DENEMELERI); ++i) g = inceltip_dene(ONARIM_DENEMELERI[i], o);
    }
    if (g) return *g;
    // A face that failed in the rounds that reached it says more than a later attempt's crash.
    if (yuzeyler_.empty() && !yuzey_hatasi_.empty()) throw AgHatasi(yuzey_hatasi_);
    if (yuzcukler_ || yuzeyler_.empty()) throw AgHatasi(ilk_hata_);
    throw AgHatasi(sinir_cumlesi(kati_, yuz_numaralari(), kenar_, sure_bitti_, sinir_s_));
  }

  // Faces meshed finer than asked by the attempt that gave the mesh, each with its factor.
  const std::map<int64_t, double>& ince_yuzler() const { return ince_sonuc_; }

 private:
  // Gmsh's surface numbers are the solid's face numbers; one beyond them is left out.
  std::vector<int64_t> yuz_numaralari() const {
    std::vector<int64_t> n;
    for (int t : yuzeyler_)
      if (t >= 1 && static_cast<size_t>(t) <= kati_.yuzler.size()) n.push_back(t);
    return n;
  }

  // The attempt with the surfaces no algorithm could mesh so far each at its round's factor; a
  // surface that fails again is meshed finer and the attempt repeated, YUZEY_ORANLARI rounds each.
  std::optional<GmshAgi> inceltip_dene(int deneme, const Onarim& taban) {
    for (;;) {
      Onarim o = taban;
      for (const auto& [y, tur] : yuzey_turu_) o.ince[y] = YUZEY_ORANLARI[tur - 1];
      o.nurbs = nurbs_;
      yeniden_ = false;
      std::optional<GmshAgi> g = dene(deneme, o);
      if (g) {
        ince_sonuc_.clear();
        for (const auto& [y, oran] : o.ince) ince_sonuc_[y] = oran;
        if (o.oran < 1.0)
          for (int y : o.yuzeyler)
            if (y >= 1 && static_cast<size_t>(y) <= kati_.yuzler.size())
              ince_sonuc_[y] = std::min(ince_sonuc_.count(y) ? ince_sonuc_[y] : 1.0, o.oran);
        // A flat element (the parallel mesher gives one now and then) is worth the next attempt;
        // the first such mesh is kept for when no attempt gives a better one.
        if (yassi_elemanli(*g)) {
          gunluk::bilgi("Hacim ağı denemesi " + std::to_string(sayac_) + " başarısız",
                        "ağda hacmi sıfır ya da yassı eleman var");
          if (!yassi_) {
            yassi_ = std::move(g);
            yassi_ince_ = ince_sonuc_;
          }
          return std::nullopt;
        }
        return g;
      }
      if (!yeniden_) return std::nullopt;
    }
  }

  // The solid the attempts mesh: the one handed in, or it with the edge curves projected afresh.
  const Kati& taban() const { return egri_kati_ ? *egri_kati_ : kati_; }

  void nurbs_kur() {
    if (nurbs_olmaz_) return;
    if (std::optional<Kati> n = nurbs_katisi(taban()))
      nurbs_kati_ = std::make_shared<const Kati>(std::move(*n));
    else
      nurbs_olmaz_ = true;
  }

  // One attempt; absent when it failed (the failure kept), raised when no further attempt can help.
  std::optional<GmshAgi> dene(int deneme, const Onarim& onarim) {
    if (sayac_ > 0 && gecen(baslangic_) >= sinir_s_) {
      sure_bitti_ = true;
      return std::nullopt;
    }
    const auto t0 = Saat::now();
    const bool tek_izlek = cokme_;
    const Kati& kati = onarim.nurbs && nurbs_kati_ ? *nurbs_kati_ : taban();  // on the heap, not the caller's stack
    const surec::CocukSonucu s = surec::cocukta(
        [&](int fd) {
          Onarim o = onarim;
          o.kutupta_dur = !nurbs_olmaz_;
          cocukta_agla(fd, kati, kenar_, sehim_, alan_, yuzcukler_, izlek_, deneme, o, ariza_, tek_izlek);
        },
        sinir_s_);
    ciktiyi_gunluge_yaz(s.cikti);
    if (tek_izlek) {
      ++tek_izlek_denemesi_;
      if (s.sinyal != 0) tek_izlekte_cokme_ = true;
    }
    const std::string ad = "Hacim ağı denemesi " + std::to_string(++sayac_);
    gunluk::bilgi(ad, kmq::metin::f(gecen(t0), 2) + " s (süre sınırı " + kmq::metin::f(sinir_s_, 0) + " s)");
    if (const std::string c = yarik_cumlesi(katlanan_yuzeyler(s.cikti)); !c.empty()) throw AgHatasi(c);
    const std::optional<Yanit> y = s.tamam() ? yanit_oku(s.veri) : std::nullopt;
    if (s.bellek_bitti || (y && y->tur == YanitTuru::BELLEK)) throw std::bad_alloc();
    if (y && y->tur == YanitTuru::YUZEY) {
      int64_t yuz = 0;
      if (y->alanlar.size() != 2 || !sayi_oku(y->alanlar[0], yuz)) {
        yuzey_hatasi_ = BOZUK_YANIT;
        throw AgHatasi(yuzey_hatasi_);
      }
      yuzey_hatasi_ = yuzey_cumlesi(yuz, y->alanlar[1]);
      if (yuz >= 1 && egrileri_kur(ad, yuz)) return std::nullopt;
      // A face of the solid gets its next round, unless the kernel finds its boundary broken (the
      // sentence then says why); the faceted solid's surfaces are not its faces.
      const bool kusurlu = !yuzey_hatasi_.ends_with(" üçgenlenemedi.");
      if (!kusurlu && !yuzcukler_ && yuz >= 1 && yuz <= static_cast<int64_t>(kati_.yuzler.size())) {
        int& tur = yuzey_turu_[static_cast<int>(yuz)];
        const std::string on = "Katı " + tam_metni(kati_.no) + ", yüz " + tam_metni(yuz) + " üçgenlenemedi; ";
        // Only a face smaller than an element is meshed finer: on a larger one the asked edge
        // already gives it many triangles, and finer rounds cost minutes.
        const bool kucuk = std::sqrt(kati_.yuzler[static_cast<size_t>(yuz - 1)].alan) < kenar_;
        // A face with a collapsed edge (a pole of its surface) goes to the B-splines before the
        // finer rounds: where Gmsh cannot recover its boundary in the surface's own parameters it
        // failed at every finer size, at 13 to 56 s an attempt on a part of a thousand faces.
        const bool kutup = !nurbs_ && kutuplu(kati_, yuz);
        if (kutup && !nurbs_kati_) nurbs_kur();
        if (kucuk && !(kutup && nurbs_kati_) && tur < static_cast<int>(std::size(YUZEY_ORANLARI))) {
          ++tur;
          yeniden_ = true;
          gunluk::bilgi(ad + " başarısız",
                        on + kmq::metin::f(1.0 / YUZEY_ORANLARI[tur - 1], 0) + " kat ince deneniyor");
          return std::nullopt;
        }
        if (!nurbs_ && !nurbs_kati_) nurbs_kur();
        if (!nurbs_ && nurbs_kati_) {
          nurbs_ = true;
          yuzey_turu_.clear();
          yeniden_ = true;
          gunluk::bilgi(ad + " başarısız", on + "yüzeyler B-spline'a çevrilerek deneniyor");
          return std::nullopt;
        }
      }
      throw AgHatasi(yuzey_hatasi_);
    }
    std::string hata = cocuk_hatasi(s, y, sinir_s_);
    // Stopped from outside (Ctrl-C reaches the whole process group) or stuck: no further attempt.
    if (s.disaridan() || s.sure_asildi) throw AgHatasi(hata);
    GmshAgi g;
    if (hata.empty()) {
      const std::vector<std::string_view>& a = y->alanlar;
      if (a.size() != 3 || !alan_oku(a[0], g.dugum_no) || !alan_oku(a[1], g.koord) || !alan_oku(a[2], g.tet_dugum) ||
          g.koord.size() != 3 * g.dugum_no.size() || g.tet_dugum.size() % 4 != 0)
        hata = BOZUK_YANIT;
      else if (g.tet_dugum.empty())
        hata = "Hacim ağı boş çıktı (kapalı olmayan yüzey olabilir).";
      else
        return g;
    } else if (y && y->tur == YanitTuru::SINIR) {
      hata = sinir_yanitini_oku(*y);
      // Only where the mesher found facets of the named faces folded onto each other (an angle
      // measured): faces merely near a crossing may part when meshed finer.
      std::vector<int> adlanan;
      double aci = -1.0;
      if (y->alanlar.size() == 3 && alan_oku(y->alanlar[0], adlanan) && sayi_oku(y->alanlar[1], aci) && aci >= 0.0)
        if (const std::string c = yarik_cumlesi(adlanan); !c.empty()) throw AgHatasi(c);
      // A named face with an edge or a width below what the healing rounds' finest mesh resolves:
      // no round parts it from its neighbours, the model is to be mended there.
      std::vector<int> adlar;
      if (!yuzcukler_ && y->alanlar.size() == 3 && alan_oku(y->alanlar[0], adlar)) {
        std::vector<int64_t> n;
        for (int t : adlar)
          if (t >= 1 && static_cast<size_t>(t) <= kati_.yuzler.size()) n.push_back(t);
        if (cozulemeyen_ayrinti(kati_, n, kenar_).first > 0) {
          gunluk::bilgi(ad + " başarısız", hata);
          throw AgHatasi(sinir_cumlesi(kati_, n, kenar_));
        }
      }
    }
    if (s.sinyal != 0 && tek_izlek && !yuzcukler_)
      if (const int yuz = cokme_yuzeyi(s.cikti); yuz >= 1 && static_cast<size_t>(yuz) <= kati_.yuzler.size()) {
        yuzey_hatasi_ = "Katı " + tam_metni(kati_.no) + ", yüz " + tam_metni(yuz) +
                        " üçgenlenemedi: ağlayıcı bu yüzde çöktü (" + surec::sinyal_adi(s.sinyal) +
                        "); CAD dosyasındaki bu yüzü denetleyin ya da kenar boyunu değiştirip yeniden deneyin.";
        hata = yuzey_hatasi_;
      }
    gunluk::bilgi(ad + " başarısız", hata);
    // A crash on threads where a face's boundary crosses itself in its parameters: Gmsh splits the
    // curves that face shares with its neighbours while other threads mesh them.
    if (s.sinyal != 0 && !tek_izlek && egrileri_kur(ad, 0)) return std::nullopt;
    if (s.sinyal != 0) cokme_ = true;
    if (ilk_hata_.empty()) ilk_hata_ = hata;
    return std::nullopt;
  }

  // Where the boundary of face yuz (0: of any face, after a crash) crosses itself in the face's
  // parameters, the attempts from the next one on (itself again) mesh the solid with the edge
  // curves of such faces projected afresh; tried once, before the B-splines. Whether it was made.
  bool egrileri_kur(const std::string& ad, int64_t yuz) {
    if (egri_denendi_ || yuzcukler_ || nurbs_) return false;
    if (!kesisen_) {
      try {
        kesisen_ = cad_korumali("Yüz denetlenemedi", [&] { return parametrede_kesisen_yuzler(*kati_.sekil); });
      } catch (const AgHatasi&) {
        kesisen_.emplace();
      }
    }
    if (kesisen_->empty() || (yuz > 0 && std::find(kesisen_->begin(), kesisen_->end(), yuz) == kesisen_->end()))
      return false;
    egri_denendi_ = true;
    std::vector<int64_t> yuzler = *kesisen_;
    std::optional<TopoDS_Solid> sekil;
    try {
      sekil = cad_korumali("Yüz onarılamadı", [&] { return egrileri_izdusurulmus(*kati_.sekil, yuzler); });
    } catch (const AgHatasi&) {
    }
    if (!sekil) return false;
    Kati k = kati_;
    k.sekil = std::make_shared<const TopoDS_Solid>(std::move(*sekil));
    egri_kati_ = std::make_shared<const Kati>(std::move(k));
    yeniden_ = true;
    gunluk::bilgi(ad + " başarısız", "Katı " + tam_metni(kati_.no) + ", " + yuz_listesi(yuzler) +
                                         (yuzler.size() == 1 ? " sınırı" : " sınırları") +
                                         " yüzün parametrelerinde kendini kesiyor; kenarların yüz üzerindeki "
                                         "eğrileri yeniden kurularak deneniyor");
    return true;
  }

  // The sentence of a YanitTuru::YUZEY answer on face yuz, with why the face's boundary cannot
  // bound it where the kernel's check of its wires says so.
  std::string yuzey_cumlesi(int64_t yuz, std::string_view cumle) const {
    std::string metin(cumle);
    if (yuz < 1 || yuz > static_cast<int64_t>(kati_.yuzler.size()) || !metin.ends_with(".")) return metin;
    std::string neden;
    try {
      neden = cad_korumali("Yüz denetlenemedi", [&] { return sinir_kusuru(yuz_sekli(kati_, yuz)); });
    } catch (const AgHatasi&) {
    }
    if (!neden.empty()) metin.back() = ':', metin += " " + neden + ".";
    return metin;
  }

  // Two named faces that fold onto each other along two of their common edges lie on each other
  // between them: a slit or a fin of no thickness, whose facets fold onto each other at every size
  // (no healing round separates them). The sentence naming them; empty when no two do.
  std::string yarik_cumlesi(const std::vector<int>& yuzeyler) const {
    std::vector<int64_t> n;
    for (int t : yuzeyler)
      if (!yuzcukler_ && t >= 1 && static_cast<size_t>(t) <= kati_.yuzler.size()) n.push_back(t);
    for (size_t i = 0; i < n.size(); ++i)
      for (size_t j = i + 1; j < n.size(); ++j) {
        int k = 0;
        try {
          k = cad_korumali("Yüz denetlenemedi", [&] {
            return katlanan_kenar_sayisi(*kati_.sekil, static_cast<int>(n[i]), static_cast<int>(n[j]));
          });
        } catch (const AgHatasi&) {
        }
        if (k >= 2)
          return "Katı " + tam_metni(kati_.no) + " hacim ağı oluşturulamadı: " + yuz_listesi({n[i], n[j]}) +
                 " ortak kenarlarında birbirinin üzerine katlanıyor, aralarında kalınlığı olmayan bir yarık ya da "
                 "kanat var (CAD modelinde yarığı kapatın ya da kanadı kaldırın).";
      }
    return {};
  }

  // The surfaces and the angle of a YanitTuru::SINIR answer kept; its sentence returned.
  std::string sinir_yanitini_oku(const Yanit& yanit) {
    std::vector<int> y;
    double aci = -1.0;
    if (yanit.alanlar.size() != 3 || !alan_oku(yanit.alanlar[0], y) || !sayi_oku(yanit.alanlar[1], aci))
      return BOZUK_YANIT;
    yuzeyler_.insert(yuzeyler_.end(), y.begin(), y.end());
    tekille(yuzeyler_);
    if (std::isfinite(aci) && aci >= 0.0 && (!kivrim_ || aci < *kivrim_)) kivrim_ = aci;
    return std::string(yanit.alanlar[2]);
  }

  const Kati& kati_;
  const double kenar_, sehim_;
  const std::optional<BoyutAlani>& alan_;
  const YuzeyAgi* const yuzcukler_;
  const int izlek_;
  const AgArizasi& ariza_;
  const double sinir_s_;
  int sayac_ = 0;
  std::string ilk_hata_;
  std::vector<int> yuzeyler_;       // named by the failed attempts
  std::optional<double> kivrim_;    // smallest angle of folded facets found
  std::map<int, int> yuzey_turu_;   // surface no algorithm meshed -> its finer rounds so far
  bool yeniden_ = false;            // the last attempt failed on a surface now to be meshed finer
  bool cokme_ = false;              // an attempt's child ended by a fault
  int tek_izlek_denemesi_ = 0;      // attempts made on one thread (after a crash)
  bool tek_izlekte_cokme_ = false;  // one of them ended by a fault
  bool sure_bitti_ = false;         // an attempt left unmade: the time limit had passed
  Saat::time_point baslangic_;
  bool nurbs_ = false;                           // the solid's surfaces meshed as B-splines
  bool nurbs_olmaz_ = false;                     // the B-spline form could not be made
  std::string yuzey_hatasi_;                     // the sentence of the last face no round meshed
  std::shared_ptr<const Kati> nurbs_kati_;       // the solid as B-splines, made when first needed
  std::shared_ptr<const Kati> egri_kati_;        // the solid with edge curves projected afresh (egrileri_kur)
  std::optional<std::vector<int64_t>> kesisen_;  // faces whose boundary crosses itself in their parameters
  bool egri_denendi_ = false;                    // egrileri_kur tried to mend them
  std::map<int64_t, double> ince_sonuc_;
  std::optional<GmshAgi> yassi_;  // the first mesh with a flat element
  std::map<int64_t, double> yassi_ince_;
};

HacimAgi agi_derle(const GmshAgi& g) {
  // Keep the nodes the tetrahedra use, in Gmsh's node order.
  std::size_t en_buyuk = 0;
  for (std::size_t t : g.dugum_no) en_buyuk = std::max(en_buyuk, t);
  std::vector<int64_t> sira(en_buyuk + 1, -1);
  std::vector<char> kullanilan(en_buyuk + 1, 0);
  for (std::size_t t : g.tet_dugum)
    if (t <= en_buyuk) kullanilan[t] = 1;
  HacimAgi h;
  int64_t n = 0;
  for (std::size_t i = 0; i < g.dugum_no.size(); ++i)
    if (kullanilan[g.dugum_no[i]] && sira[g.dugum_no[i]] < 0) sira[g.dugum_no[i]] = n++;
  h.kose.resize(n, 3);
  for (std::size_t i = 0; i < g.dugum_no.size(); ++i) {
    int64_t r = sira[g.dugum_no[i]];
    if (r >= 0)
      for (int c = 0; c < 3; ++c) h.kose(r, c) = g.koord[3 * i + c];
  }
  const int64_t m = static_cast<int64_t>(g.tet_dugum.size() / 4);
  if (m == 0) throw AgHatasi("Hacim ağı boş çıktı (kapalı olmayan yüzey olabilir).");
  h.tet.resize(m, 4);
  for (int64_t e = 0; e < m; ++e)
    for (int c = 0; c < 4; ++c) {
      std::size_t t = g.tet_dugum[4 * e + c];
      if (t > en_buyuk || sira[t] < 0) throw AgHatasi("Hacim ağı oluşturulamadı (Gmsh): bilinmeyen düğüm.");
      h.tet(e, c) = sira[t];
    }
  return h;
}

// Nodes at exactly the same position become one, so that no crack stays inside the mesh.
void cakisan_dugumleri_birlestir(HacimAgi& h) {
  const int64_t n = h.kose.rows();
  const int64_t m = h.tet.rows();
  TamMatris<3> bit(n, 3);
  std::memcpy(bit.data(), h.kose.data(), sizeof(double) * static_cast<size_t>(3 * n));
  for (Eigen::Index i = 0; i < bit.size(); ++i)
    if (h.kose.data()[i] == 0.0) bit.data()[i] = 0;  // -0 and +0 are one position
  std::vector<int64_t> ilk, ters;
  satir_tekil<3>(bit, ilk, ters);
  if (static_cast<int64_t>(ilk.size()) < n) {
    std::vector<int64_t> ilk_sira(ilk);
    std::sort(ilk_sira.begin(), ilk_sira.end());  // keep Gmsh's order of the kept nodes
    std::vector<int64_t> konum(n, -1);
    for (size_t i = 0; i < ilk_sira.size(); ++i) konum[ilk_sira[i]] = static_cast<int64_t>(i);
    Noktalar k(static_cast<Eigen::Index>(ilk_sira.size()), 3);
    for (size_t i = 0; i < ilk_sira.size(); ++i) k.row(static_cast<Eigen::Index>(i)) = h.kose.row(ilk_sira[i]);
    for (int64_t e = 0; e < m; ++e)
      for (int c = 0; c < 4; ++c) h.tet(e, c) = konum[ilk[ters[h.tet(e, c)]]];
    h.kose = std::move(k);
  }
}

}  // namespace

bool fasetli(const Kati& kati) {
  const int64_t n = static_cast<int64_t>(kati.yuzler.size());
  if (n < FASET_EN_AZ_YUZ) return false;
  return cad_korumali("Yüz türü okunamadı", [&] {
    const TopTools_IndexedMapOfShape h = yuz_haritasi(kati);
    int64_t ucgen = 0;
    for (int i = 1; i <= h.Extent(); ++i) {
      const TopoDS_Face& y = TopoDS::Face(h.FindKey(i));
      if (BRepAdaptor_Surface(y, false).GetType() != GeomAbs_Plane) continue;
      TopTools_IndexedMapOfShape kenarlar, teller;
      TopExp::MapShapes(y, TopAbs_WIRE, teller);
      TopExp::MapShapes(y, TopAbs_EDGE, kenarlar);
      if (teller.Extent() == 1 && kenarlar.Extent() == 3) ++ucgen;
    }
    return static_cast<double>(ucgen) >= FASET_ORANI * static_cast<double>(n);
  });
}

HacimAgi hacim_agi(const Kati& kati, double kenar, double epsilon, const std::optional<BoyutAlani>& alan,
                   const AgArizasi& ariza) {
  girdileri_denetle(kenar, epsilon, alan);
  const double sehim = epsilon * kati.kosegen();  // the envelope as a length
  std::optional<YuzeyAgi> yuzcukler;
  if (fasetli(kati)) {
    yuzcukler = yuzey_agi(kati, std::nullopt, 0.1, ariza);
    gunluk::bilgi("Katı " + tam_metni(kati.no) + " yüzcüklerden oluşuyor",
                  tam_metni(static_cast<int64_t>(kati.yuzler.size())) +
                      " düzlem üçgen yüz; yüzey ağı yüzcüklerin üzerinden yeniden kuruluyor");
  }
  GmshAgi g;
  std::map<int64_t, double> ince;
  {
    std::lock_guard kilit(gmsh_kilidi);
    const IzlekSayisi izlek;
    gmsh_baslat();  // once in the parent: every child starts from a ready copy
    GmshAglayici aglayici(kati, kenar, sehim, alan, yuzcukler ? &*yuzcukler : nullptr, izlek.sayi, ariza);
    g = aglayici.agla();
    ince = aglayici.ince_yuzler();
  }
  HacimAgi h = agi_derle(g);
  cakisan_dugumleri_birlestir(h);
  h.ince = std::move(ince);
  return h;
}

}  // namespace kmq::ag
