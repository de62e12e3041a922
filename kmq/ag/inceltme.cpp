// Local refinement: the faces to refine, the size field, and the element-count estimate.
#include "kmq/ag/inceltme.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/temel/kosut.h"

namespace kmq::ag {

using namespace ortak;

// ================================================================ local refinement

bool merkeze(const Nokta3& P, const std::optional<Nokta3>& n, const Nokta3& m) {
  if (!n) return false;
  return n->dot(m - P) > 0;
}

std::optional<double> cukur_yaricapi(const TopoDS_Face& yuz) {
  return cad_korumali("Yüz eğriliği hesaplanamadı", [&]() -> std::optional<double> {
    BRepAdaptor_Surface s(yuz);
    GeomAbs_SurfaceType tip = s.GetType();
    if (tip == GeomAbs_Plane) return std::nullopt;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(yuz, u0, u1, v0, v1);
    BRepLProp_SLProps pr(s, 0.5 * (u0 + u1), 0.5 * (v0 + v1), 2, 1e-7);
    Nokta3 P = xyz(pr.Value());
    std::optional<Nokta3> n;
    if (pr.IsNormalDefined()) {
      n = xyz(pr.Normal());
      if (yuz.Orientation() == TopAbs_REVERSED) *n = -*n;
    }
    auto eksen_ayagi = [&](const gp_Ax1& ax) {
      Nokta3 A = xyz(ax.Location()), d = xyz(ax.Direction());
      return Nokta3(A + ((P - A).dot(d)) * d);
    };
    switch (tip) {
      case GeomAbs_Cylinder: {
        gp_Cylinder c = s.Cylinder();
        if (!merkeze(P, n, eksen_ayagi(c.Axis()))) return std::nullopt;
        return c.Radius();
      }
      case GeomAbs_Cone: {
        Nokta3 ayak = eksen_ayagi(s.Cone().Axis());
        if (!merkeze(P, n, ayak)) return std::nullopt;
        return (P - ayak).norm();
      }
      case GeomAbs_Sphere: {
        gp_Sphere k = s.Sphere();
        if (!merkeze(P, n, xyz(k.Location()))) return std::nullopt;
        return k.Radius();
      }
      case GeomAbs_Torus: {
        gp_Torus t = s.Torus();
        Nokta3 A = xyz(t.Axis().Location()), d = xyz(t.Axis().Direction());
        Nokta3 r = (P - A) - ((P - A).dot(d)) * d;
        Nokta3 boru = A + t.MajorRadius() * r / std::max(r.norm(), 1e-12);
        if (!merkeze(P, n, boru)) return std::nullopt;
        return t.MinorRadius();
      }
      default:
        break;
    }
    // Only the samples on the face: its surface runs on beyond its boundary, where a B-spline may
    // bend sharply (a radius of 0.04 mm there gave a face of radii above 4 mm the finest target
    // over all of it). A face that holds none of them is judged on all of them.
    double en = 0.0;
    std::vector<std::pair<gp_Pnt2d, double>> ornek;
    for (int i = 0; i < 5; ++i) {
      double u = i == 4 ? u1 : u0 + i * (u1 - u0) / 4.0;
      for (int j = 0; j < 5; ++j) {
        double v = j == 4 ? v1 : v0 + j * (v1 - v0) / 4.0;
        BRepLProp_SLProps q(s, u, v, 2, 1e-7);
        if (!q.IsCurvatureDefined()) continue;
        ornek.emplace_back(gp_Pnt2d(u, v), std::max(std::abs(q.MaxCurvature()), std::abs(q.MinCurvature())));
        en = std::max(en, ornek.back().second);
      }
    }
    if (en > 1e-12) {
      const BRepTopAdaptor_FClass2d sinif(yuz, 1e-7);
      double icte = -1.0;
      for (const auto& [p, k] : ornek)
        if (sinif.Perform(p) != TopAbs_OUT) icte = std::max(icte, k);
      if (icte >= 0.0) en = icte;
    }
    if (en > 1e-12) return 1.0 / en;
    return std::nullopt;
  });
}

YuzHedefleri inceltme_yuzleri(const Kati& kati, double kenar) {
  YuzHedefleri t;
  TopTools_IndexedMapOfShape h = yuz_haritasi(kati);
  for (int i = 1; i <= h.Extent(); ++i) {
    auto R = cukur_yaricapi(TopoDS::Face(h.FindKey(i)));
    if (R && *R < INCELTME_SINIRI * kenar) t[i] = std::max(*R / INCELTME_ORANI, kenar / INCELTME_EN_INCE);
  }
  return t;
}

Kaynak hedef_kaynaklari(const Noktalar& V, const Ucgenler& F, const TamVektor& Y, const YuzHedefleri& hedefler,
                        const std::optional<Kaynak>& ek) {
  std::vector<int64_t> dugumler;
  std::vector<double> hedef;
  for (const auto& [y, t] : hedefler) {
    std::vector<int64_t> d;
    for (Eigen::Index i = 0; i < F.rows(); ++i)
      if (Y(i) == y)
        for (int c = 0; c < 3; ++c) d.push_back(F(i, c));
    std::sort(d.begin(), d.end());
    d.erase(std::unique(d.begin(), d.end()), d.end());
    for (int64_t v : d) {
      dugumler.push_back(v);
      hedef.push_back(t);
    }
  }
  const Eigen::Index ne = ek ? ek->P.rows() : 0;
  Kaynak k;
  k.P.resize(static_cast<Eigen::Index>(dugumler.size()) + ne, 3);
  k.h.resize(k.P.rows());
  for (size_t i = 0; i < dugumler.size(); ++i) {
    k.P.row(static_cast<Eigen::Index>(i)) = V.row(dugumler[i]);
    k.h(static_cast<Eigen::Index>(i)) = hedef[i];
  }
  if (ek) {
    k.P.bottomRows(ne) = ek->P;
    k.h.tail(ne) = ek->h;
  }
  return k;
}

Vektor hedef_kenar(const Noktalar& noktalar, const Kaynak& kaynak, double kenar) {
  const Eigen::Index q = noktalar.rows();
  Vektor s(q);
  const size_t k = std::min<size_t>(16, static_cast<size_t>(kaynak.P.rows()));
  if (q == 0) return s;
  NoktaKumesi kume{&kaynak.P};
  Agac agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac.buildIndex();
  const double en_ince = kaynak.h.minCoeff();
  kosut::dongu(q, 1, [&](int64_t i) {
    size_t idx[16];
    double d2[16];
    double p[3] = {noktalar(i, 0), noktalar(i, 1), noktalar(i, 2)};
    // Every source is at least as far as the nearest one and no finer than the finest: when
    // even that bound reaches kenar, so does the value (no need for the 16 neighbours).
    if (agac.knnSearch(p, 1, idx, d2) == 1 && en_ince + INCELTME_EGIM * std::sqrt(d2[0]) >= kenar) {
      s(i) = kenar;
      return;
    }
    size_t b = agac.knnSearch(p, k, idx, d2);
    double v = kenar;
    for (size_t j = 0; j < b; ++j)
      v = std::min(v, kaynak.h(static_cast<Eigen::Index>(idx[j])) + INCELTME_EGIM * std::sqrt(d2[j]));
    s(i) = v;
  });
  return s;
}

std::optional<Kaynak> ek_suz(const Kati& kati, const std::optional<Kaynak>& ek, double kenar) {
  if (!ek) return std::nullopt;
  const Eigen::Index M = ek->P.rows();
  std::vector<Eigen::Index> erisen;
  for (Eigen::Index j = 0; j < M; ++j) {
    double r = (kenar - ek->h(j)) / INCELTME_EGIM;
    bool ok = r > 0;
    for (int d = 0; d < 3 && ok; ++d) {
      double alt = kati.kutu[d] - kenar, ust = kati.kutu[3 + d] + kenar;
      ok = ek->P(j, d) + r >= alt && ek->P(j, d) - r <= ust;
    }
    if (ok) erisen.push_back(j);
  }
  if (static_cast<Eigen::Index>(erisen.size()) == M) return ek;
  if (erisen.empty()) return std::nullopt;
  Kaynak k;
  k.P.resize(static_cast<Eigen::Index>(erisen.size()), 3);
  k.h.resize(k.P.rows());
  for (size_t i = 0; i < erisen.size(); ++i) {
    k.P.row(static_cast<Eigen::Index>(i)) = ek->P.row(erisen[i]);
    k.h(static_cast<Eigen::Index>(i)) = ek->h(erisen[i]);
  }
  return k;
}

KupIndisleri kup_indisleri(const std::array<int64_t, 3>& n) {
  const int64_t sayi = n[0] * n[1] * n[2];
  KupIndisleri k;
  k.i.resize(sayi);
  k.j.resize(sayi);
  k.k.resize(sayi);
  for (int64_t e = 0; e < sayi; ++e) {
    k.i(e) = e / (n[1] * n[2]);
    k.j(e) = (e / n[2]) % n[1];
    k.k(e) = e % n[2];
  }
  return k;
}

namespace {
// numpy.linspace(a, b, n + 1)
std::vector<double> esit_aralik(double a, double b, int64_t n) {
  std::vector<double> x(n + 1);
  double adim = (b - a) / static_cast<double>(n);
  for (int64_t i = 0; i <= n; ++i) x[i] = a + static_cast<double>(i) * adim;
  x[n] = b;
  return x;
}
}  // namespace

std::optional<BoyutAlani> boyut_alani(const Kati& kati, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                                      const YuzHedefleri& hedefler, double kenar, const std::optional<Kaynak>& ek) {
  if (hedefler.empty() && !ek) return std::nullopt;
  Kaynak kaynak = hedef_kaynaklari(V, F, Y, hedefler, ek);
  Vektor r = (kenar - kaynak.h.array()) / INCELTME_EGIM;
  BoyutAlani b;
  double hacim = 1.0;
  for (int d = 0; d < 3; ++d) {
    double lo = (kaynak.P.col(d) - r).minCoeff(), hi = (kaynak.P.col(d) + r).maxCoeff();
    b.alt[d] = std::max(lo, kati.kutu[d] - kenar);
    b.ust[d] = std::min(hi, kati.kutu[3 + d] + kenar);
    hacim *= b.ust[d] - b.alt[d];
  }
  double s = std::max(kaynak.h.minCoeff(), std::pow(hacim / static_cast<double>(ARKA_PLAN_KUP), 1.0 / 3.0));
  std::array<std::vector<double>, 3> x;
  for (int d = 0; d < 3; ++d) {
    b.n[d] = std::max<int64_t>(static_cast<int64_t>(std::ceil((b.ust[d] - b.alt[d]) / s)), 1);
    x[d] = esit_aralik(b.alt[d], b.ust[d], b.n[d]);
  }
  const int64_t np = (b.n[0] + 1) * (b.n[1] + 1) * (b.n[2] + 1);
  b.P.resize(np, 3);
  for (int64_t a = 0; a <= b.n[0]; ++a)
    for (int64_t bb = 0; bb <= b.n[1]; ++bb)
      for (int64_t c = 0; c <= b.n[2]; ++c) {
        int64_t r0 = izgara_no(b.n, a, bb, c);
        b.P(r0, 0) = x[0][a];
        b.P(r0, 1) = x[1][bb];
        b.P(r0, 2) = x[2][c];
      }
  KupIndisleri ki = kup_indisleri(b.n);
  const int64_t nc = ki.i.size();
  b.T.resize(6 * nc, 4);
  for (int64_t c = 0; c < nc; ++c) {
    int64_t kose[8];
    for (int q = 0; q < 8; ++q)
      kose[q] = izgara_no(b.n, ki.i(c) + (q & 1), ki.j(c) + ((q >> 1) & 1), ki.k(c) + ((q >> 2) & 1));
    for (int t = 0; t < 6; ++t)
      for (int j = 0; j < 4; ++j) b.T(t * nc + c, j) = static_cast<int32_t>(kose[KUHN[t][j]]);
  }
  b.h = hedef_kenar(b.P, kaynak, kenar);
  return b;
}

double alan_boyutu(const BoyutAlani& alan, double kenar, double x, double y, double z) {
  const double p[3] = {x, y, z};
  int64_t ijk[3];
  double u[3];
  for (int d = 0; d < 3; ++d) {
    if (!(p[d] >= alan.alt[d] && p[d] <= alan.ust[d]) || alan.n[d] < 1) return kenar;
    double adim = (alan.ust[d] - alan.alt[d]) / static_cast<double>(alan.n[d]);
    double t = adim > 0 ? (p[d] - alan.alt[d]) / adim : 0.0;
    int64_t i = std::clamp<int64_t>(static_cast<int64_t>(std::floor(t)), 0, alan.n[d] - 1);
    ijk[d] = i;
    u[d] = std::clamp(t - static_cast<double>(i), 0.0, 1.0);
  }
  // Linear interpolation in the Kuhn tetrahedron holding the point: walk 0 -> 7 along the axes
  // in the order of decreasing local coordinate.
  int eks[3] = {0, 1, 2};
  std::sort(eks, eks + 3, [&](int a, int b) { return u[a] > u[b]; });
  int q = 0;
  auto deger = [&](int kose) {
    return alan.h(izgara_no(alan.n, ijk[0] + (kose & 1), ijk[1] + ((kose >> 1) & 1), ijk[2] + ((kose >> 2) & 1)));
  };
  double v = (1.0 - u[eks[0]]) * deger(0);
  for (int s = 0; s < 3; ++s) {
    q |= 1 << eks[s];
    double w = (s < 2 ? u[eks[s]] - u[eks[s + 1]] : u[eks[s]]);
    v += w * deger(q);
  }
  return std::min(v, kenar);
}

// ================================================================ element estimate

namespace {
// Edge of the volume's elements behind a surface meshed at a given size, to that size (1.34 and
// 1.47 on plates with refined holes).
constexpr double VOLUM_BOY_ORANI = 1.4;

// The size of a face's surface mesh where its curvature sets it (the mesher's sagitta rule on 5 x 5
// points of its parameters); kenar where it does not.
double egrilik_boyu(const BRepAdaptor_Surface& s, double u0, double u1, double v0, double v1, double sehim,
                    double kenar) {
  double en = 0.0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      BRepLProp_SLProps q(s, u0 + i * (u1 - u0) / 4.0, v0 + j * (v1 - v0) / 4.0, 2, 1e-7);
      if (q.IsCurvatureDefined()) en = std::max({en, std::abs(q.MaxCurvature()), std::abs(q.MinCurvature())});
    }
  if (!(en > 1e-12) || !std::isfinite(en)) return kenar;
  return std::clamp(std::sqrt(8.0 * sehim / en), kenar / INCELTME_EN_INCE, kenar);
}

// The axis a face of revolution turns round, when its parameters take it once all the way round.
std::optional<gp_Ax1> tam_tur_ekseni(const BRepAdaptor_Surface& s, double u0, double u1) {
  if (u1 - u0 < 2.0 * M_PI * (1.0 - 1e-9)) return std::nullopt;
  switch (s.GetType()) {
    case GeomAbs_Cylinder:
      return s.Cylinder().Axis();
    case GeomAbs_Cone:
      return s.Cone().Axis();
    case GeomAbs_Sphere:
      return s.Sphere().Position().Axis();
    case GeomAbs_Torus:
      return s.Torus().Axis();
    case GeomAbs_SurfaceOfRevolution:
      return s.AxeOfRevolution();
    default:
      return std::nullopt;
  }
}

// Volume of a regular tetrahedron of unit edge.
const double TET = 1.0 / (6.0 * std::sqrt(2.0));
// Elements of a thin-walled solid to the regular tetrahedra of its volume: 1.65 on a 1.5 mm plate
// with cutouts meshed at 0.75 mm, 1.77 on a 1.5 mm sheet with cutouts at 1 mm, 1.8 on a 0.4 mm sheet
// at 0.63 mm (plain bulky parts: 0.5 to 0.6).
constexpr double DUVAR_ORANI = 1.75;

// Faces of revolution that turn all the way round: the ring of material inside one is meshed at
// the face's size (its target or its curvature's, the finer) across the span it covers along its
// axis, and its surface is graded out to kenar.
void halka_terimleri(const Kati& kati, const TopTools_IndexedMapOfShape& harita, double kenar, double sehim,
                     const YuzHedefleri& hedefler, ElemanTahmini& t) {
  const int yuz_sayisi = harita.Extent();
  for (int i = 1; i <= yuz_sayisi; ++i) {
    const TopoDS_Face yuz = TopoDS::Face(harita.FindKey(i));
    BRepAdaptor_Surface s(yuz);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(yuz, u0, u1, v0, v1);
    const std::optional<gp_Ax1> eksen = tam_tur_ekseni(s, u0, u1);
    if (!eksen) continue;
    const auto hedef = hedefler.find(i);
    const double egrilik = egrilik_boyu(s, u0, u1, v0, v1, sehim, kenar);
    const double h = hedef == hedefler.end() ? egrilik : std::min(hedef->second, egrilik);
    if (!(h > 0.0 && h < kenar)) continue;
    // Material inside the ring: the outward normal points away from the axis.
    BRepLProp_SLProps pr(s, 0.5 * (u0 + u1), 0.5 * (v0 + v1), 1, 1e-7);
    if (!pr.IsNormalDefined()) continue;
    Nokta3 n = xyz(pr.Normal());
    if (yuz.Orientation() == TopAbs_REVERSED) n = -n;
    const Nokta3 A = xyz(eksen->Location()), d = xyz(eksen->Direction());
    const Nokta3 P = xyz(pr.Value());
    const Nokta3 r = (P - A) - (P - A).dot(d) * d;
    if (!(n.dot(r) > 0.0)) continue;
    double a0 = std::numeric_limits<double>::infinity(), a1 = -a0;
    for (int k = 0; k < 5; ++k)
      for (int m = 0; m < 5; ++m) {
        const double x = (xyz(s.Value(u0 + k * (u1 - u0) / 4.0, v0 + m * (v1 - v0) / 4.0)) - A).dot(d);
        a0 = std::min(a0, x), a1 = std::max(a1, x);
      }
    const double disk = M_PI * r.squaredNorm();
    const double ic = std::min(disk * std::max(a1 - a0, h), kati.hacim);
    // The graded layers on both sides, no deeper than the material left beside the ring.
    const double derinlik = std::min((kenar - h) / INCELTME_EGIM, (kati.hacim - ic) / (2.0 * disk));
    const double dip = h + INCELTME_EGIM * derinlik;
    const double e =
        ic / (TET * h * h * h) + 2.0 * disk / (2.0 * INCELTME_EGIM * TET) * (1.0 / (h * h) - 1.0 / (dip * dip));
    if (hedef != hedefler.end() && hedef->second <= egrilik) t.inceltme += e;
    t.eleman += e;
  }
}

// Step of the background grid the sizing field is read off: it grows with the refined region (the
// refined faces' boxes grown by their graded reach, within the solid's box grown by kenar). None
// when no refined face has a box.
std::optional<double> arka_plan_adimi(const Kati& kati, const TopTools_IndexedMapOfShape& harita, double kenar,
                                      const YuzHedefleri& hedefler) {
  const int yuz_sayisi = harita.Extent();
  double en_ince = kenar;
  Bnd_Box kutu;
  for (const auto& [no, h] : hedefler) {
    if (no < 1 || no > yuz_sayisi || !(h > 0.0) || h >= kenar) continue;
    en_ince = std::min(en_ince, h);
    Bnd_Box b;
    BRepBndLib::Add(harita.FindKey(static_cast<int>(no)), b);
    if (b.IsVoid()) continue;
    b.Enlarge((kenar - h) / INCELTME_EGIM);
    kutu.Add(b);
  }
  if (kutu.IsVoid()) return std::nullopt;
  double hacim = 1.0;
  double lo[3], hi[3];
  kutu.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  for (int d = 0; d < 3; ++d)
    hacim *= std::max(std::min(hi[d], kati.kutu[3 + d] + kenar) - std::max(lo[d], kati.kutu[d] - kenar), 0.0);
  return std::max(en_ince, std::cbrt(hacim / static_cast<double>(ARKA_PLAN_KUP)));
}

// The inner wires of face i bounded by refined faces (holes): their centres in the face's
// parameters, and the sums of their sizes (target grown by half a grid step) and depths.
struct Delikler {
  std::vector<std::array<double, 2>> merkez;
  double boy_top = 0.0, derinlik_top = 0.0;
};
Delikler delikler(const Kati& kati, const TopoDS_Face& yuz, int i, const TopTools_IndexedMapOfShape& harita,
                  const TopTools_IndexedDataMapOfShapeListOfShape& kenar_yuz, const YuzHedefleri& hedefler,
                  double kenar, double adim) {
  Delikler d;
  const TopoDS_Wire dis = BRepTools::OuterWire(yuz);
  for (TopoDS_Iterator w(yuz); w.More(); w.Next()) {
    if (w.Value().ShapeType() != TopAbs_WIRE || w.Value().IsSame(dis)) continue;
    double uzunluk = 0.0, delik_alan = 0.0, h = kenar;
    TopTools_MapOfShape sayilan;
    for (TopExp_Explorer e(w.Value(), TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& k = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(k) || !kenar_yuz.Contains(k)) continue;
      uzunluk += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(k));
      for (TopTools_ListIteratorOfListOfShape y(kenar_yuz.FindFromKey(k)); y.More(); y.Next()) {
        const int j = harita.FindIndex(y.Value());
        const auto hj = hedefler.find(j);
        if (j < 1 || j == i || hj == hedefler.end() || !sayilan.Add(y.Value())) continue;
        h = std::min(h, hj->second);
        delik_alan += kati.yuzler[static_cast<size_t>(j - 1)].alan;
      }
    }
    if (!(h < kenar) || !(uzunluk > 0.0)) continue;
    double a0, a1, b0, b1;
    BRepTools::UVBounds(yuz, TopoDS::Wire(w.Value()), a0, a1, b0, b1);
    d.merkez.push_back({0.5 * (a0 + a1), 0.5 * (b0 + b1)});
    d.boy_top += h + 0.5 * INCELTME_EGIM * adim;
    d.derinlik_top += delik_alan / uzunluk;
  }
  return d;
}

// Area and perimeter of the convex hull of the points (sorted in place).
std::pair<double, double> disbukey_zarf(std::vector<std::array<double, 2>>& merkez) {
  std::sort(merkez.begin(), merkez.end());
  std::vector<std::array<double, 2>> z(2 * merkez.size());
  auto sol = [](const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  size_t q = 0;
  for (size_t p = 0; p < merkez.size(); ++p) {
    while (q >= 2 && sol(z[q - 2], z[q - 1], merkez[p]) <= 0.0) --q;
    z[q++] = merkez[p];
  }
  for (size_t p = merkez.size() - 1, alt = q + 1; p-- > 0;) {
    while (q >= alt && sol(z[q - 2], z[q - 1], merkez[p]) <= 0.0) --q;
    z[q++] = merkez[p];
  }
  double kapsam = 0.0, cevre = 0.0;
  for (size_t p = 0; p + 1 < q; ++p) {
    kapsam += 0.5 * (z[p][0] * z[p + 1][1] - z[p + 1][0] * z[p][1]);
    cevre += std::hypot(z[p + 1][0] - z[p][0], z[p + 1][1] - z[p][1]);
  }
  return {std::abs(kapsam), cevre};
}

// Faces that carry refined holes. The sizing field is read off a background grid whose step
// grows with the refined region: on a hole the mesher meets the target grown by half a step.
// The surface mesher takes a face's size inside from the sizes on its boundary, so the span
// of the holes is meshed at the holes' size, not graded out from each: on a plane with three
// holes or more their hull grown by half their spacing, else a disk of the graded reach round
// each. The volume mesher carries that size into the material behind, as deep as the holes
// (half their length for each of the two faces a through hole joins) and at most kenar, with
// elements VOLUM_BOY_ORANI times the surface's edge.
void delik_terimleri(const Kati& kati, const TopTools_IndexedMapOfShape& harita, double kenar,
                     const YuzHedefleri& hedefler, ElemanTahmini& t) {
  const std::optional<double> adim = arka_plan_adimi(kati, harita, kenar, hedefler);
  if (!adim) return;
  const int yuz_sayisi = harita.Extent();
  TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
  TopExp::MapShapesAndAncestors(*kati.sekil, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
  double tasinan = 0.0, ek = 0.0;  // volume and elements of the faces' spans
  for (int i = 1; i <= yuz_sayisi; ++i) {
    if (hedefler.count(i) || static_cast<size_t>(i) > kati.yuzler.size()) continue;
    const TopoDS_Face yuz = TopoDS::Face(harita.FindKey(i));
    BRepAdaptor_Surface s(yuz);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(yuz, u0, u1, v0, v1);
    if (tam_tur_ekseni(s, u0, u1)) continue;
    Delikler d = delikler(kati, yuz, i, harita, kenar_yuz, hedefler, kenar, *adim);
    if (d.merkez.empty()) continue;
    const double m = static_cast<double>(d.merkez.size());
    const double h = d.boy_top / m, derinlik = std::min(0.5 * d.derinlik_top / m, kenar);
    if (!(h < kenar)) continue;
    const double erim = (kenar - h) / INCELTME_EGIM;
    // A plane's parameters are lengths: the hull is taken there (a row of holes has none).
    double alan = m * M_PI * erim * erim;
    if (s.GetType() == GeomAbs_Plane && d.merkez.size() >= 3) {
      const auto [kapsam, cevre] = disbukey_zarf(d.merkez);
      if (kapsam > 0.0) alan = kapsam + 0.5 * cevre * std::sqrt(kapsam / m);
    }
    alan = std::min(alan, kati.yuzler[static_cast<size_t>(i - 1)].alan);
    const double v = alan * derinlik, b = VOLUM_BOY_ORANI * h;
    tasinan += v;
    ek += v * (1.0 / (TET * b * b * b) - 1.0 / (TET * kenar * kenar * kenar));
  }
  // Two faces' spans may take the same material: never more than the solid.
  if (tasinan > kati.hacim) ek *= kati.hacim / tasinan;
  if (ek > 0.0) {
    t.inceltme += ek;
    t.eleman += ek;
  }
}
}  // namespace

ElemanTahmini eleman_tahmini(const Kati& kati, double kenar, double sehim, const YuzHedefleri& hedefler) {
  ElemanTahmini t;
  // A refined face's graded layer reaches (kenar - h) / INCELTME_EGIM into the solid, but never
  // deeper than the solid's volume over the face's area: past that there is no material to mesh.
  for (const auto& [no, h] : hedefler) {
    if (no < 1 || no > static_cast<int64_t>(kati.yuzler.size()) || !(h > 0.0) || h >= kenar) continue;
    const double alan = kati.yuzler[static_cast<size_t>(no - 1)].alan;
    if (!(alan > 0.0)) continue;
    const double derinlik = std::min((kenar - h) / INCELTME_EGIM, kati.hacim / alan);
    const double dip = h + INCELTME_EGIM * derinlik;
    t.inceltme += alan / (2.0 * INCELTME_EGIM * TET) * (1.0 / (h * h) - 1.0 / (dip * dip));
  }
  // Walls no thicker than two edges (the faces' area times the edge covers the volume) are meshed
  // DUVAR_ORANI times denser than the volume's regular tetrahedra; a bar five edges thick is not.
  const double tet_hacmi = TET * kenar * kenar * kenar;
  double yuzey = 0.0;
  for (const Yuz& y : kati.yuzler) yuzey += y.alan;
  if (yuzey * kenar >= kati.hacim) t.duvar = (DUVAR_ORANI - 1.0) * kati.hacim / tet_hacmi;
  t.eleman = kati.hacim / tet_hacmi + t.duvar + t.inceltme;
  if (!(kenar > 0.0) || !std::isfinite(kenar) || !(sehim > 0.0)) return t;
  // A face the kernel fails on leaves the terms counted so far: the mesher's own steps answer for it.
  try {
    cad_korumali("Yüz eğriliği hesaplanamadı", [&] {
      const TopTools_IndexedMapOfShape harita = yuz_haritasi(kati);
      halka_terimleri(kati, harita, kenar, sehim, hedefler, t);
      delik_terimleri(kati, harita, kenar, hedefler, t);
    });
  } catch (const AgHatasi&) {
  }
  // The terms may count the same material twice: never more than the solid filled at the finest
  // size its faces are meshed at (a target, or the curvature's floor), DUVAR_ORANI times denser.
  double en_ince = kenar / INCELTME_EN_INCE;
  for (const auto& [no, h] : hedefler)
    if (h > 0.0) en_ince = std::min(en_ince, h);
  const double tavan = DUVAR_ORANI * kati.hacim / (TET * en_ince * en_ince * en_ince);
  if (t.eleman > tavan) {
    const double oran = tavan / t.eleman;
    t.eleman = tavan, t.inceltme *= oran, t.duvar *= oran;
  }
  return t;
}

}  // namespace kmq::ag
