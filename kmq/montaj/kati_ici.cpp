// Point in a CAD solid: box tree over the surface triangulation, winding along rays, the nearest
// CAD face, and the CAD kernel's classifier for what those leave open.
#include "kmq/montaj/kati_ici.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <TopAbs_State.hxx>
#include <TopExp.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>
#include <gp_Vec.hxx>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "kmq/ag/cad.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/ag/yuz_esleme.h"

namespace kmq::montaj {

namespace {

constexpr int32_t YAPRAK = 4;  // triangles per leaf
// A ray meeting a triangle closer than this to one of its edges, in barycentric coordinates,
// may be counted on the wrong side: the answer is withheld.
constexpr double KENAR_PAYI = 1e-9;
// A ray within this angle (radians) of a triangle's plane is taken as running in it.
constexpr double PARALEL_PAYI = 1e-12;
// Room for the pending nodes of a depth-first walk (a tree of 2^60 leaves).
constexpr size_t YIGIN = 128;
// Nearer to the surface than this beyond the solid's tolerances, a point is left to the
// classifier (mm): it reports points within 1e-6 mm of a face, or within an edge's or a
// vertex's tolerance, as ON.
constexpr double YUZEY_PAYI = 1e-05;
// Distances from a point that differ by less than this (mm) are taken as equal.
constexpr double ESITLIK_PAYI = 1e-07;
// A face whose lower bound of distance exceeds the nearest distance found by more than this (mm)
// is not asked for its distance: far beyond the kernel's rounding of a distance.
constexpr double ALT_SINIR_PAYI = 1e-06;
// The nearest point of a face's interior must lie along the face normal from the point: the
// cosine of the angle between the two at least this.
constexpr double DIK_KOSINUS = 0.5;
// Vertices of a face's triangles may move this far, relative to the solid's box diagonal (at
// least 1 mm), where the triangulation welds the faces' nodes.
constexpr double KAYNAK_ORANI = 2e-07;

// Three directions in no simple ratio to the axes or to each other.
const std::array<Nokta3, 3>& yonler() {
  static const std::array<Nokta3, 3> y = {Nokta3(0.8365, 0.4213, 0.3509).normalized(),
                                          Nokta3(-0.3127, 0.8917, 0.3271).normalized(),
                                          Nokta3(0.2243, -0.4138, 0.8824).normalized()};
  return y;
}

// Sagitta of a chord of length L on a circle of radius R; R once the chord spans more than 60°
// (a triangle that wide may hold the centre).
double yay_oku(double R, double L) {
  if (!(L <= R)) return R;
  return R - std::sqrt(R * R - 0.25 * L * L);
}

// Largest distance from its face of a triangle whose corners lie on the face: exact for planes
// (0), cylinders and spheres, absent for other surfaces.
std::optional<double> ucgen_sapmasi(const BRepAdaptor_Surface& s, const std::array<Nokta3, 3>& k) {
  switch (s.GetType()) {
    case GeomAbs_Plane:
      return 0.0;
    case GeomAbs_Cylinder: {
      // The triangle seen along the axis is inscribed in the circle of the cylinder.
      const gp_Cylinder c = s.Cylinder();
      const Nokta3 a = ag::xyz(c.Axis().Direction());
      double L = 0.0;
      for (int i = 0; i < 3; ++i) {
        const Nokta3 e = k[(i + 1) % 3] - k[i];
        L = std::max(L, (e - e.dot(a) * a).norm());
      }
      return yay_oku(c.Radius(), L);
    }
    case GeomAbs_Sphere: {
      // The plane of the triangle cuts the sphere in its circumscribed circle.
      const double R = s.Sphere().Radius();
      const Nokta3 ab = k[1] - k[0], ac = k[2] - k[0], bc = k[2] - k[1];
      const double iki_alan = ab.cross(ac).norm();
      if (!(iki_alan > 0.0)) return R;
      const double rho = ab.norm() * ac.norm() * bc.norm() / (2.0 * iki_alan);
      return yay_oku(R, 2.0 * rho);
    }
    default:
      return std::nullopt;
  }
}

double kutu_uzakligi_kare(const Nokta3& p, const Nokta3& lo, const Nokta3& hi) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double d = std::max({lo[k] - p[k], 0.0, p[k] - hi[k]});
    s += d * d;
  }
  return s;
}

bool isin_kutuya_deger(const Nokta3& p, const Nokta3& ters, const Nokta3& lo, const Nokta3& hi) {
  double t0 = 0.0, t1 = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    if (std::isinf(ters[k])) {  // the ray runs parallel to this pair of sides
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p[k]) * ters[k], b = (hi[k] - p[k]) * ters[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

UcgenAgaci::UcgenAgaci(const Noktalar& V, const Ucgenler& F, const TamVektor& Y, const Vektor& pay,
                       const Vektor& sapma) {
  const auto m = static_cast<int32_t>(F.rows());
  ucgen_.resize(static_cast<size_t>(m));
  std::vector<Nokta3> merkez(static_cast<size_t>(m));
  for (int32_t t = 0; t < m; ++t) {
    auto& u = ucgen_[static_cast<size_t>(t)];
    for (int c = 0; c < 3; ++c) u.k[c] = V.row(F(t, c)).transpose();
    u.yuz = Y.size() == F.rows() ? Y[t] : 0;
    u.pay = pay.size() == 1 ? pay[0] : pay[t];
    u.sapma = sapma.size() == F.rows() ? sapma[t] : 0.0;
    merkez[static_cast<size_t>(t)] = (u.k[0] + u.k[1] + u.k[2]) / 3.0;
  }
  if (m == 0) return;
  dugum_.reserve(static_cast<size_t>(2 * (m / YAPRAK + 1)));
  kur(0, m, merkez);
}

// Node over the triangles [bas, son), split at the median centre along the widest axis of the
// centres; the triangles and their centres are reordered in place.
void UcgenAgaci::kur(int32_t bas, int32_t son, std::vector<Nokta3>& merkez) {
  const auto no = static_cast<int32_t>(dugum_.size());
  dugum_.emplace_back();
  const double inf = std::numeric_limits<double>::infinity();
  Nokta3 lo = Nokta3::Constant(inf), hi = Nokta3::Constant(-inf);
  Nokta3 mlo = lo, mhi = hi;
  double pay = 0.0;
  for (int32_t t = bas; t < son; ++t) {
    const Ucgen& u = ucgen_[static_cast<size_t>(t)];
    for (const Nokta3& k : u.k) {
      lo = lo.cwiseMin(k);
      hi = hi.cwiseMax(k);
    }
    pay = std::max(pay, u.pay);
    mlo = mlo.cwiseMin(merkez[static_cast<size_t>(t)]);
    mhi = mhi.cwiseMax(merkez[static_cast<size_t>(t)]);
  }
  Dugum& d = dugum_[static_cast<size_t>(no)];
  d.lo = lo;
  d.hi = hi;
  d.pay = pay;
  if (son - bas <= YAPRAK) {
    d.bas = bas;
    d.adet = son - bas;
    return;
  }
  int eksen = 0;
  (mhi - mlo).maxCoeff(&eksen);
  const int32_t orta = bas + (son - bas) / 2;
  std::vector<int32_t> sira(static_cast<size_t>(son - bas));
  std::iota(sira.begin(), sira.end(), bas);
  std::nth_element(sira.begin(), sira.begin() + (orta - bas), sira.end(), [&](int32_t a, int32_t b) {
    return merkez[static_cast<size_t>(a)][eksen] < merkez[static_cast<size_t>(b)][eksen];
  });
  std::vector<Ucgen> u(sira.size());
  std::vector<Nokta3> c(sira.size());
  for (size_t k = 0; k < sira.size(); ++k) {
    u[k] = ucgen_[static_cast<size_t>(sira[k])];
    c[k] = merkez[static_cast<size_t>(sira[k])];
  }
  std::copy(u.begin(), u.end(), ucgen_.begin() + bas);
  std::copy(c.begin(), c.end(), merkez.begin() + bas);
  kur(bas, orta, merkez);
  const auto sag = static_cast<int32_t>(dugum_.size());
  kur(orta, son, merkez);
  dugum_[static_cast<size_t>(no)].sag = sag;
}

template <class R, class F>
void UcgenAgaci::yakindakiler(const Nokta3& p, R&& r, F&& f) const {
  if (dugum_.empty()) return;
  std::array<int32_t, YIGIN> yigin;
  size_t n = 0;
  yigin[n++] = 0;
  while (n > 0) {
    const auto no = yigin[--n];
    const Dugum& d = dugum_[static_cast<size_t>(no)];
    const double rd = r(d);
    if (kutu_uzakligi_kare(p, d.lo, d.hi) > rd * rd) continue;
    if (d.adet > 0) {
      for (int32_t t = d.bas; t < d.bas + d.adet; ++t)
        if (!f(t)) return;
      continue;
    }
    yigin[n++] = d.sag;
    yigin[n++] = no + 1;
  }
}

double UcgenAgaci::uzaklik(int32_t t, const Nokta3& p) const {
  const auto& u = ucgen_[static_cast<size_t>(t)].k;
  return ag::nokta_ucgen_uzakligi(p, u[0], u[1], u[2]);
}

bool UcgenAgaci::yakin(const Nokta3& p) const {
  bool var = false;
  yakindakiler(
      p, [](const Dugum& d) { return d.pay; },
      [&](int32_t t) {
        var = uzaklik(t, p) <= ucgen_[static_cast<size_t>(t)].pay;
        return !var;
      });
  return var;
}

double UcgenAgaci::en_yakin(const Nokta3& p, double sinir) const {
  double en = std::numeric_limits<double>::infinity();
  double r = sinir;  // shrinks to the best distance found so far
  yakindakiler(
      p, [&](const Dugum&) { return r; },
      [&](int32_t t) {
        const double u = uzaklik(t, p);
        if (u <= r) r = en = u;
        return true;
      });
  return en;
}

std::vector<UcgenAgaci::YakinYuz> UcgenAgaci::yakin_yuzler(const Nokta3& p, double r) const {
  std::vector<YakinYuz> y;
  yakindakiler(
      p, [r](const Dugum&) { return r; },
      [&](int32_t t) {
        const double d = uzaklik(t, p);
        if (d > r) return true;
        const Ucgen& u = ucgen_[static_cast<size_t>(t)];
        auto it = std::find_if(y.begin(), y.end(), [&](const YakinYuz& a) { return a.yuz == u.yuz; });
        if (it == y.end())
          y.push_back({u.yuz, d, u.sapma});
        else if (d < it->uzaklik)
          *it = {u.yuz, d, u.sapma};
        return true;
      });
  std::sort(y.begin(), y.end(), [](const YakinYuz& a, const YakinYuz& b) { return a.yuz < b.yuz; });
  return y;
}

std::optional<int64_t> UcgenAgaci::sarim(const Nokta3& p, const Nokta3& d) const {
  if (dugum_.empty()) return 0;
  const Nokta3 ters = d.cwiseInverse();
  int64_t w = 0;
  std::array<int32_t, YIGIN> yigin;
  size_t n = 0;
  yigin[n++] = 0;
  while (n > 0) {
    const auto no = yigin[--n];
    const Dugum& dd = dugum_[static_cast<size_t>(no)];
    if (!isin_kutuya_deger(p, ters, dd.lo, dd.hi)) continue;
    if (dd.adet == 0) {
      yigin[n++] = dd.sag;
      yigin[n++] = no + 1;
      continue;
    }
    for (int32_t t = dd.bas; t < dd.bas + dd.adet; ++t) {
      const auto& u = ucgen_[static_cast<size_t>(t)].k;
      const Nokta3 e1 = u[1] - u[0], e2 = u[2] - u[0];
      const Nokta3 pv = d.cross(e2);
      const double det = e1.dot(pv);
      const Nokta3 tv = p - u[0];
      if (std::abs(det) <= PARALEL_PAYI * e1.norm() * e2.norm()) {
        // Parallel to the plane: a crossing only when the ray runs in it.
        const Nokta3 nrm = e1.cross(e2);
        const double olcek = e1.norm() + e2.norm();
        if (std::abs(tv.dot(nrm)) <= KENAR_PAYI * olcek * std::max(nrm.norm(), 1e-300)) return std::nullopt;
        continue;
      }
      const double a = tv.dot(pv) / det;
      const Nokta3 qv = tv.cross(e1);
      const double b = d.dot(qv) / det;
      const double c = 1.0 - a - b;
      if (e2.dot(qv) / det <= 0.0) continue;
      if (a < -KENAR_PAYI || b < -KENAR_PAYI || c < -KENAR_PAYI) continue;
      if (a <= KENAR_PAYI || b <= KENAR_PAYI || c <= KENAR_PAYI) return std::nullopt;
      // det < 0: the ray leaves through the outward face.
      w += det < 0.0 ? 1 : -1;
    }
  }
  return w;
}

std::optional<bool> UcgenAgaci::icinde(const Nokta3& p) const {
  if (dugum_.empty() || yakin(p)) return std::nullopt;
  const Dugum& kok = dugum_.front();
  if ((p.array() < kok.lo.array()).any() || (p.array() > kok.hi.array()).any()) return false;
  std::optional<int64_t> ilk;
  for (const Nokta3& d : yonler()) {
    const auto w = sarim(p, d);
    if (!w || (*w != 0 && *w != 1) || (ilk && *w != *ilk)) return std::nullopt;
    ilk = w;
  }
  return *ilk == 1;
}

// ================================================================ point in the CAD solid

KatiIci::Sorgu::Sorgu() = default;
KatiIci::Sorgu::~Sorgu() = default;
KatiIci::Sorgu::Sorgu(Sorgu&&) noexcept = default;

namespace {

// The CAD edges between each pair of faces (face numbers ascending).
using KenarHaritasi = std::map<std::pair<int64_t, int64_t>, std::vector<TopoDS_Edge>>;
KenarHaritasi yuz_ciftlerinin_kenarlari(const ag::Kati& kati, const TopTools_IndexedMapOfShape& yuzler) {
  TopTools_IndexedDataMapOfShapeListOfShape ey;
  TopExp::MapShapesAndAncestors(*kati.sekil, TopAbs_EDGE, TopAbs_FACE, ey);
  KenarHaritasi r;
  for (int i = 1; i <= ey.Extent(); ++i) {
    std::vector<int64_t> no;
    for (const TopoDS_Shape& f : ey.FindFromIndex(i)) no.push_back(yuzler.FindIndex(f));
    std::sort(no.begin(), no.end());
    no.erase(std::unique(no.begin(), no.end()), no.end());
    if (no.size() == 2 && no[0] > 0) r[{no[0], no[1]}].push_back(TopoDS::Edge(ey.FindKey(i)));
  }
  return r;
}

// Distance from p to the curve of edge e; absent where the projection finds nothing.
std::optional<double> kenar_uzakligi(const TopoDS_Edge& e, const gp_Pnt& p) {
  TopLoc_Location loc;
  double a, b;
  const Handle(Geom_Curve) c = BRep_Tool::Curve(e, loc, a, b);
  if (c.IsNull()) return std::nullopt;
  GeomAPI_ProjectPointOnCurve z(p.Transformed(loc.Transformation().Inverted()), c, a, b);
  if (z.NbPoints() == 0) return std::nullopt;
  return z.LowerDistance();
}

// How far each triangle of an analytic face lies from the face near the face's boundary: a
// triangle side on the boundary is a chord of the CAD edge there, and the face reaches up to
// the edge. Twice the chord's middle's distance from the edge; the deflection allowance where
// no edge is found (0 for triangles off the boundary).
std::vector<double> kenar_sapmalari(const ag::Kati& kati, const ag::YuzeyAgi& s,
                                    const TopTools_IndexedMapOfShape& yuzler, const std::vector<char>& analitik,
                                    double diger) {
  std::map<std::pair<int64_t, int64_t>, std::vector<Eigen::Index>> kenar;
  for (Eigen::Index t = 0; t < s.F.rows(); ++t)
    for (int c = 0; c < 3; ++c) {
      const int64_t a = s.F(t, c), b = s.F(t, (c + 1) % 3);
      kenar[{std::min(a, b), std::max(a, b)}].push_back(t);
    }
  auto analitik_mi = [&](Eigen::Index t) {
    const int64_t y = s.Y[t];
    return y >= 1 && static_cast<size_t>(y) < analitik.size() && analitik[static_cast<size_t>(y)];
  };
  const KenarHaritasi kenarlar = yuz_ciftlerinin_kenarlari(kati, yuzler);
  std::vector<double> r(static_cast<size_t>(s.F.rows()), 0.0);
  for (const auto& [ab, ts] : kenar) {
    const bool sinir = ts.size() != 2 || s.Y[ts[0]] != s.Y[ts[1]];
    if (!sinir || std::none_of(ts.begin(), ts.end(), analitik_mi)) continue;
    double d = diger;
    if (ts.size() == 2) {
      const auto it = kenarlar.find({std::min(s.Y[ts[0]], s.Y[ts[1]]), std::max(s.Y[ts[0]], s.Y[ts[1]])});
      const Nokta3 m = 0.5 * (Nokta3(s.V.row(ab.first)) + Nokta3(s.V.row(ab.second)));
      std::optional<double> en;
      if (it != kenarlar.end())
        for (const TopoDS_Edge& e : it->second)
          if (const auto u = kenar_uzakligi(e, gp_Pnt(m.x(), m.y(), m.z()))) en = std::min(en.value_or(*u), *u);
      if (en) d = 2.0 * *en;
    }
    for (Eigen::Index t : ts) r[static_cast<size_t>(t)] = std::max(r[static_cast<size_t>(t)], d);
  }
  return r;
}

}  // namespace

KatiIci::KatiIci(const ag::Kati& kati, const ag::YuzeyAgi& s) : kati_(kati), yuzler_(ag::yuz_haritasi(kati)) {
  tol_ =
      std::max(BRep_Tool::MaxTolerance(*kati.sekil, TopAbs_VERTEX), BRep_Tool::MaxTolerance(*kati.sekil, TopAbs_EDGE));
  // What may move a triangle's corners off its face: the tolerances of the edges they were placed
  // on, and the welding of the faces' nodes.
  const double sabit = tol_ + KAYNAK_ORANI * std::max(kati.kosegen(), 1.0);
  const double diger = SAPMA_CARPANI * ag::yuzey_sapmasi(kati);
  const size_t nf = static_cast<size_t>(yuzler_.Extent()) + 1;
  std::vector<std::optional<BRepAdaptor_Surface>> yuzey(nf);
  std::vector<char> analitik(nf, 0);
  kutu_.resize(nf);
  for (size_t y = 1; y < nf; ++y) {
    Bnd_Box b;
    BRepBndLib::AddOptimal(yuzler_.FindKey(static_cast<int>(y)), b, false, true);
    if (!b.IsVoid()) {
      double x0, y0, z0, x1, y1, z1;
      b.Get(x0, y0, z0, x1, y1, z1);
      kutu_[y] = {Nokta3(x0, y0, z0), Nokta3(x1, y1, z1)};
    } else {
      const double sonsuz = std::numeric_limits<double>::infinity();
      kutu_[y] = {Nokta3::Constant(-sonsuz), Nokta3::Constant(sonsuz)};
    }
    yuzey[y].emplace(TopoDS::Face(yuzler_.FindKey(static_cast<int>(y))));
    const GeomAbs_SurfaceType tur = yuzey[y]->GetType();
    analitik[y] = tur == GeomAbs_Plane || tur == GeomAbs_Cylinder || tur == GeomAbs_Sphere;
  }
  const std::vector<double> kenarda = kenar_sapmalari(kati, s, yuzler_, analitik, diger);
  Vektor sapma(s.F.rows()), pay(s.F.rows());
  for (Eigen::Index t = 0; t < s.F.rows(); ++t) {
    const int64_t y = s.Y[t];
    std::optional<double> d;
    if (1 <= y && static_cast<size_t>(y) < nf)
      d = ucgen_sapmasi(*yuzey[static_cast<size_t>(y)],
                        {Nokta3(s.V.row(s.F(t, 0))), Nokta3(s.V.row(s.F(t, 1))), Nokta3(s.V.row(s.F(t, 2)))});
    sapma[t] = (d ? std::max(*d, kenarda[static_cast<size_t>(t)]) : diger) + sabit;
    sapma_ = std::max(sapma_, sapma[t]);
    // Farther than this from every triangle, a point is farther than tol_ from the CAD surface
    // (neither on it nor within a tolerance of an edge or a vertex), and the triangulation winds
    // around it as the surface does.
    pay[t] = 2.0 * (sapma[t] + tol_) + YUZEY_PAYI;
  }
  agac_ = std::make_unique<UcgenAgaci>(s.V, s.F, s.Y, pay, sapma);
  for (const TopAbs_ShapeEnum tur : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape h;
    TopExp::MapShapes(*kati.sekil, tur, h);
    for (int i = 1; i <= h.Extent(); ++i) {
      const TopoDS_Shape& x = h.FindKey(i);
      const double t = tur == TopAbs_FACE   ? BRep_Tool::Tolerance(TopoDS::Face(x))
                       : tur == TopAbs_EDGE ? BRep_Tool::Tolerance(TopoDS::Edge(x))
                                            : BRep_Tool::Tolerance(TopoDS::Vertex(x));
      if (!(t > SINIFLAMA_TOL)) continue;
      Bnd_Box b;
      BRepBndLib::AddOptimal(x, b, false, true);
      Toleransli k{tur, i, t, Nokta3::Constant(-std::numeric_limits<double>::infinity()),
                   Nokta3::Constant(std::numeric_limits<double>::infinity())};
      if (!b.IsVoid()) {
        double x0, y0, z0, x1, y1, z1;
        b.Get(x0, y0, z0, x1, y1, z1);
        k.lo = Nokta3(x0, y0, z0);
        k.hi = Nokta3(x1, y1, z1);
      }
      toleransli_.push_back(k);
    }
  }
}

namespace {

// A copy of sekil that shares neither geometry nor placement with it: threads that read one
// shape's geometry side by side spend most of their time on its reference counts, and an
// assembly's instances share one placement datum. The placement keeps its transform.
TopoDS_Shape kendi_kopyasi(const TopoDS_Shape& sekil) {
  TopoDS_Shape k = BRepBuilderAPI_Copy(sekil.Located(TopLoc_Location()), true, true).Shape();
  if (!sekil.Location().IsIdentity())
    k.Location(TopLoc_Location(new TopLoc_Datum3D(sekil.Location().Transformation())), false);
  return k;
}

}  // namespace

KatiIci::~KatiIci() = default;

bool KatiIci::icinde(const Nokta3& p, Sorgu& s) const {
  if (const auto r = agac_->icinde(p)) {
    ++s.agacta;
    return *r;
  }
  if (s.sahip != this) {
    s.sinif.reset();
    s.yuzler.Clear();
    s.kenarlar.Clear();
    s.koseler.Clear();
    s.kopya = std::make_unique<TopoDS_Shape>(kendi_kopyasi(*kati_.sekil));
    TopExp::MapShapes(*s.kopya, TopAbs_FACE, s.yuzler);
    TopExp::MapShapes(*s.kopya, TopAbs_EDGE, s.kenarlar);
    TopExp::MapShapes(*s.kopya, TopAbs_VERTEX, s.koseler);
    s.sahip = this;
  }
  if (const auto r = yuzden(p, s)) {
    ++s.yuzde;
    return *r;
  }
  ++s.cad_cekirdeginde;
  if (!s.sinif) s.sinif = std::make_unique<BRepClass3d_SolidClassifier>(*s.kopya);
  s.sinif->Perform(gp_Pnt(p.x(), p.y(), p.z()), SINIFLAMA_TOL);
  return s.sinif->State() == TopAbs_IN;
}

namespace {

// Outward unit normal of face f (oriented as in the solid) at (u, v); absent where degenerate.
std::optional<Nokta3> dis_normal(const TopoDS_Face& f, double u, double v) {
  const BRepAdaptor_Surface s(f);
  gp_Pnt q;
  gp_Vec du, dv;
  s.D1(u, v, q, du, dv);
  Nokta3 n = ag::xyz(du.Crossed(dv));
  if (!(n.norm() > 1e-300)) return std::nullopt;
  if (f.Orientation() == TopAbs_REVERSED) n = -n;
  return n.normalized();
}

// Whether faces f and g lie on one surface (a cylinder split in halves, a plane in pieces).
bool ayni_yuzey(const TopoDS_Face& f, const TopoDS_Face& g, double tol) {
  TopLoc_Location lf, lg;
  if (BRep_Tool::Surface(f, lf) == BRep_Tool::Surface(g, lg) && lf.IsEqual(lg)) return true;
  const BRepAdaptor_Surface a(f), b(g);
  if (a.GetType() != b.GetType()) return false;
  const double aci = 1e-09;
  switch (a.GetType()) {
    case GeomAbs_Plane:
      return a.Plane().Axis().IsParallel(b.Plane().Axis(), aci) && a.Plane().Distance(b.Plane().Location()) <= tol;
    case GeomAbs_Cylinder:
      return std::abs(a.Cylinder().Radius() - b.Cylinder().Radius()) <= tol &&
             a.Cylinder().Axis().IsParallel(b.Cylinder().Axis(), aci) &&
             gp_Lin(a.Cylinder().Axis()).Distance(b.Cylinder().Location()) <= tol;
    case GeomAbs_Sphere:
      return std::abs(a.Sphere().Radius() - b.Sphere().Radius()) <= tol &&
             a.Sphere().Location().Distance(b.Sphere().Location()) <= tol;
    default:
      return false;
  }
}

// Distance from p to the surface of face f untrimmed (within the face's parameter range): no
// point of the face is nearer. Closed forms for planes, cylinders, cones (both nappes), spheres and
// tori; absent where the projection finds nothing.
std::optional<double> yuzey_uzakligi(const TopoDS_Face& f, const gp_Pnt& p) {
  const BRepAdaptor_Surface s(f);
  switch (s.GetType()) {
    case GeomAbs_Plane:
      return s.Plane().Distance(p);
    case GeomAbs_Cylinder: {
      const gp_Cylinder c = s.Cylinder();
      return std::abs(gp_Lin(c.Axis()).Distance(p) - c.Radius());
    }
    case GeomAbs_Sphere: {
      const gp_Sphere k = s.Sphere();
      return std::abs(k.Location().Distance(p) - k.Radius());
    }
    case GeomAbs_Cone: {
      // Both nappes: in the plane of the axis and p, two lines through the apex.
      const gp_Cone k = s.Cone();
      const gp_Vec w(k.Location(), p);
      const gp_Dir& e = k.Axis().Direction();
      const double z = w.Dot(gp_Vec(e));
      const double rho = std::sqrt(std::max(0.0, w.SquareMagnitude() - z * z));
      const double sa = std::sin(k.SemiAngle()), ca = std::cos(k.SemiAngle());
      const double R = k.RefRadius();
      return std::min(std::abs(rho * ca - z * sa - R * ca), std::abs(rho * ca + z * sa + R * ca));
    }
    case GeomAbs_Torus: {
      const gp_Torus k = s.Torus();
      const gp_Vec w(k.Location(), p);
      const double z = w.Dot(gp_Vec(k.Axis().Direction()));
      const double rho = std::sqrt(std::max(0.0, w.SquareMagnitude() - z * z));
      // In the plane of the axis and p, the tube's two circles.
      const double R = k.MajorRadius(), r = k.MinorRadius();
      return std::min(std::abs(std::hypot(rho - R, z) - r), std::abs(std::hypot(rho + R, z) - r));
    }
    default: {
      double u0, u1, v0, v1;
      BRepTools::UVBounds(f, u0, u1, v0, v1);
      GeomAPI_ProjectPointOnSurf z(p, BRep_Tool::Surface(f), u0, u1, v0, v1);
      if (!z.IsDone() || z.NbPoints() == 0) return std::nullopt;
      return z.LowerDistance();
    }
  }
}

// Whether face f lies on a plane, a cylinder, a cone, a sphere or a torus: surfaces on which the
// kernel's distance from a point is found in closed form.
bool analitik_yuzey(const TopoDS_Face& f) {
  switch (BRepAdaptor_Surface(f).GetType()) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool KatiIci::toleranslardan_uzak(const Nokta3& p, double d, const Sorgu& s) const {
  const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(p.x(), p.y(), p.z()));
  for (const Toleransli& t : toleransli_) {
    const double sinir = t.tol + YUZEY_PAYI;
    // No point of the surface is nearer than d, and none of the shape lies outside its box.
    if (sinir < d - ESITLIK_PAYI || sinir < std::sqrt(kutu_uzakligi_kare(p, t.lo, t.hi))) continue;
    const TopTools_IndexedMapOfShape& h = t.tur == TopAbs_FACE   ? s.yuzler
                                          : t.tur == TopAbs_EDGE ? s.kenarlar
                                                                 : s.koseler;
    BRepExtrema_DistShapeShape u(v, h.FindKey(t.no));
    if (!u.IsDone() || u.NbSolution() == 0 || !(u.Value() > sinir)) return false;
  }
  return true;
}

// The nearest point q of the surface decides when it lies inside one face: p is inside where
// p - q points against the outward normal there. It is that face's nearest point, and no other
// face's surface, untrimmed, comes as near: so no nearer point of another face can have been
// missed. The candidates are the faces whose triangles lie within the nearest triangle's distance
// plus twice the triangulation's largest deviation, which holds every nearest point.
std::optional<bool> KatiIci::yuzden(const Nokta3& p, const Sorgu& sorgu) const {
  const TopTools_IndexedMapOfShape& yuzler = sorgu.yuzler;
  const double dT = agac_->en_yakin(p, std::numeric_limits<double>::infinity());
  if (!std::isfinite(dT)) return std::nullopt;
  const gp_Pnt P(p.x(), p.y(), p.z());
  const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(P);
  const auto yakinlar = agac_->yakin_yuzler(p, dT + 2.0 * sapma_);
  if (yakinlar.empty()) return std::nullopt;
  // A lower bound of each face's distance, cheap: its box, and on an analytic surface the
  // surface's own distance. The kernel's distance is asked for in the order of these bounds, and
  // no longer once the bound exceeds the nearest distance found (such a face cannot be nearer).
  std::vector<double> alt(yakinlar.size()), d(yakinlar.size(), std::numeric_limits<double>::quiet_NaN());
  std::vector<size_t> sira(yakinlar.size());
  for (size_t k = 0; k < yakinlar.size(); ++k) {
    const TopoDS_Face& f = TopoDS::Face(yuzler.FindKey(static_cast<int>(yakinlar[k].yuz)));
    const auto& [lo, hi] = kutu_[static_cast<size_t>(yakinlar[k].yuz)];
    alt[k] = std::sqrt(kutu_uzakligi_kare(p, lo, hi));
    if (analitik_yuzey(f))
      if (const auto s = yuzey_uzakligi(f, P)) alt[k] = std::max(alt[k], *s);
    sira[k] = k;
  }
  std::stable_sort(sira.begin(), sira.end(), [&](size_t a, size_t b) { return alt[a] < alt[b]; });
  // The nearest face and its nearest point: of equally near faces the first in yakinlar.
  struct Aday {
    size_t no = 0;  // in yakinlar
    double d = std::numeric_limits<double>::infinity();
    std::optional<bool> ic;
  } en;
  for (const size_t k : sira) {
    if (alt[k] > en.d + ALT_SINIR_PAYI) break;
    const TopoDS_Face& f = TopoDS::Face(yuzler.FindKey(static_cast<int>(yakinlar[k].yuz)));
    BRepExtrema_DistShapeShape u(v, f);
    if (!u.IsDone() || u.NbSolution() == 0) return std::nullopt;
    d[k] = u.Value();
    if (d[k] > en.d || (d[k] == en.d && k > en.no)) continue;
    en = {k, d[k], std::nullopt};
    // Every nearest point of the face inside it, all on one side.
    for (int s = 1; s <= u.NbSolution(); ++s) {
      double pu, pv;
      if (u.SupportTypeShape2(s) != BRepExtrema_IsInFace) {
        en.ic.reset();
        break;
      }
      u.ParOnFaceS2(s, pu, pv);
      const auto n = dis_normal(f, pu, pv);
      const Nokta3 w = p - ag::xyz(u.PointOnShape2(s));
      const double c = n && w.norm() > 0.0 ? n->dot(w) / w.norm() : 0.0;
      if (std::abs(c) < DIK_KOSINUS || (s > 1 && en.ic != (c < 0.0))) {
        en.ic.reset();
        break;
      }
      en.ic = c < 0.0;
    }
  }
  // Within a tolerance of an edge or next to a face the classifier reports ON.
  if (!en.ic || !(en.d > SINIFLAMA_TOL + YUZEY_PAYI)) return std::nullopt;
  if (!(en.d > tol_ + YUZEY_PAYI) && !toleranslardan_uzak(p, en.d, sorgu)) return std::nullopt;
  // Another face on the same surface is not nearer: the nearest point of that surface is q.
  const TopoDS_Face& fe = TopoDS::Face(yuzler.FindKey(static_cast<int>(yakinlar[en.no].yuz)));
  for (size_t k = 0; k < yakinlar.size(); ++k) {
    const TopoDS_Face& f = TopoDS::Face(yuzler.FindKey(static_cast<int>(yakinlar[k].yuz)));
    auto s = yuzey_uzakligi(f, P);
    if (!s) return std::nullopt;
    // No point of the face lies outside its box either; nor, for another face on an analytic
    // surface, nearer than the kernel's distance to the trimmed face (not asked for where the
    // bound alone lies beyond the nearest distance: then s does too).
    const auto& [lo, hi] = kutu_[static_cast<size_t>(yakinlar[k].yuz)];
    s = std::max(*s, std::sqrt(kutu_uzakligi_kare(p, lo, hi)));
    if (k != en.no && analitik_yuzey(f) && !std::isnan(d[k])) s = std::max(*s, d[k]);
    if (k == en.no) {
      if (*s < en.d - ESITLIK_PAYI) return std::nullopt;
    } else if (*s < en.d + ESITLIK_PAYI && !ayni_yuzey(fe, f, tol_ + SINIFLAMA_TOL)) {
      return std::nullopt;
    }
  }
  return en.ic;
}

}  // namespace kmq::montaj
