// Collision check of a finished motion: box and triangle prefilter per step, Boolean common of placed
// solids, the Booleans of different steps side by side.
#include "kmq/hareket/carpisma.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Trsf.hxx>

#include <Eigen/SVD>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "kmq/ag/cad.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"

namespace kmq::carpisma {

using hareket::M3;
using hareket::V3;

namespace {

// Box margin: this share of the solid's largest extent, the extent taken at least 1 mm.
constexpr double KUTU_PAYI = 1e-6;
constexpr double KUTU_EN_AZ_BOY = 1.0;
// About this many progress texts per run.
constexpr int64_t ILERLEME_BOLEN = 10;

std::string no_metni(int64_t no) { return metin::tam(no); }

// A copy of the solid with geometry of its own: the mesher writes its triangulation into the
// shape, and the Boolean may touch tolerances of its arguments.
ag::Kati kopya(const ag::Kati& k) {
  if (!k.sekil) throw AgHatasi("Katı " + no_metni(k.no) + " için CAD şekli yok; çarpışma denetlenemez.");
  ag::Kati c = k;
  c.sekil = ag::cad_korumali("Katı " + no_metni(k.no) + " kopyalanamadı", [&] {
    BRepBuilderAPI_Copy kop(*k.sekil, true, false);
    return std::make_shared<const TopoDS_Solid>(TopoDS::Solid(kop.Shape()));
  });
  return c;
}

struct Kutu {
  V3 alt, ust;
};
bool ayri(const Kutu& a, const Kutu& b) {
  return (a.ust.array() < b.alt.array()).any() || (b.ust.array() < a.alt.array()).any();
}

// A winding number this far from 0 and 1 leaves the side of the point open: the Boolean decides.
constexpr double SARIM_PAYI = 0.25;

// Closest distance between segments p0 p1 and q0 q1.
double parca_uzakligi(const V3& p0, const V3& p1, const V3& q0, const V3& q1) {
  const V3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const double a = d1.squaredNorm(), e = d2.squaredNorm(), f = d2.dot(r);
  double s = 0.0, t = 0.0;
  if (a <= 0.0 && e <= 0.0) return r.norm();
  if (a <= 0.0) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = d1.dot(r);
    if (e <= 0.0) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = d1.dot(d2), pay = a * e - b * b;
      s = pay > 0.0 ? std::clamp((b * f - c * e) / pay, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  return (p0 + s * d1 - (q0 + t * d2)).norm();
}

// Distance from p to triangle a b c (the closest point by its Voronoi region).
double nokta_ucgen(const V3& p, const V3& a, const V3& b, const V3& c) {
  const V3 ab = b - a, ac = c - a, ap = p - a;
  const double d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0.0 && d2 <= 0.0) return ap.norm();
  const V3 bp = p - b;
  const double d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0.0 && d4 <= d3) return bp.norm();
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return (p - (a + d1 / (d1 - d3) * ab)).norm();
  const V3 cp = p - c;
  const double d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0.0 && d5 <= d6) return cp.norm();
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return (p - (a + d2 / (d2 - d6) * ac)).norm();
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0)
    return (p - (b + (d4 - d3) / ((d4 - d3) + (d5 - d6)) * (c - b))).norm();
  const double pay = va + vb + vc;
  if (!(pay > 0.0))
    return std::min({parca_uzakligi(p, p, a, b), parca_uzakligi(p, p, b, c), parca_uzakligi(p, p, c, a)});
  return (p - (a + ab * (vb / pay) + ac * (vc / pay))).norm();
}

// Whether segment p q crosses triangle a b c (signed volumes; touching counts).
bool parca_ucgeni_keser(const V3& p, const V3& q, const V3& a, const V3& b, const V3& c) {
  const auto hacim = [](const V3& u, const V3& v, const V3& w, const V3& x) { return (v - u).cross(w - u).dot(x - u); };
  const double sp = hacim(a, b, c, p), sq = hacim(a, b, c, q);
  if ((sp > 0.0 && sq > 0.0) || (sp < 0.0 && sq < 0.0) || (sp == 0.0 && sq == 0.0)) return false;
  const double u = hacim(p, q, a, b), v = hacim(p, q, b, c), w = hacim(p, q, c, a);
  return (u >= 0.0 && v >= 0.0 && w >= 0.0) || (u <= 0.0 && v <= 0.0 && w <= 0.0);
}

Kutu ucgen_kutusu(const Noktalar& V, const Ucgenler& F, Eigen::Index i) {
  const V3 a = V.row(F(i, 0)).transpose(), b = V.row(F(i, 1)).transpose(), c = V.row(F(i, 2)).transpose();
  return {a.cwiseMin(b).cwiseMin(c), a.cwiseMax(b).cwiseMax(c)};
}

// The triangles of (V, F) whose boxes, widened by esik, reach box k, with their boxes.
std::vector<std::pair<Kutu, Eigen::Index>> yakin_ucgenler(const Noktalar& V, const Ucgenler& F, const Kutu& k,
                                                          double esik) {
  std::vector<std::pair<Kutu, Eigen::Index>> s;
  for (Eigen::Index i = 0; i < F.rows(); ++i) {
    Kutu u = ucgen_kutusu(V, F, i);
    u.alt.array() -= esik;
    u.ust.array() += esik;
    if (!ayri(u, k)) s.emplace_back(u, i);
  }
  std::sort(s.begin(), s.end(), [](const auto& x, const auto& y) { return x.first.alt.x() < y.first.alt.x(); });
  return s;
}

Kutu nokta_kutusu(const Noktalar& V) {
  if (V.rows() == 0) return {V3::Constant(INFINITY), V3::Constant(-INFINITY)};
  return {V.colwise().minCoeff().transpose(), V.colwise().maxCoeff().transpose()};
}

// The solids of one thread's Booleans: copies of their own, so that no two Booleans at once touch one shape.
using Takim = std::map<int64_t, TopoDS_Shape>;

// How far a face's true surface may reach beyond its triangles along a unit direction n (body frame):
// the deviation d, only its part across m for a plane (m its normal; none when every edge is a
// line) and for a cylinder (m its axis).
struct YuzPayi {
  V3 m = V3::Zero();
  double d = 0.0;
  bool yonlu = false;
  double boyunca(const V3& n) const {
    if (!yonlu) return d;
    const double c = n.dot(m);
    return d * std::sqrt(std::max(0.0, 1.0 - c * c));
  }
};

// A solid's faces as the common-volume bound reads them.
struct Dilim {
  std::vector<YuzPayi> pay;  // pay[y - 1] for CAD face y
  std::vector<V3> normal;    // normals of its plane faces, largest faces first, at most DILIM_YONU
  double alan = 0.0;         // surface area (mm²)
};
constexpr size_t DILIM_YONU = 24;

Dilim dilim(const ag::Kati& k, double sapma) {
  return ag::cad_korumali("Katı " + no_metni(k.no) + " yüzleri okunamadı", [&] {
    Dilim d;
    TopTools_IndexedMapOfShape yuzler;
    TopExp::MapShapes(*k.sekil, TopAbs_FACE, yuzler);
    std::vector<std::pair<double, V3>> duzlemler;
    for (int i = 1; i <= yuzler.Extent(); ++i) {
      const TopoDS_Face& f = TopoDS::Face(yuzler.FindKey(i));
      GProp_GProps g;
      BRepGProp::SurfaceProperties(f, g);
      d.alan += std::fabs(g.Mass());
      const BRepAdaptor_Surface y(f);
      YuzPayi p{V3::Zero(), sapma, false};
      if (y.GetType() == GeomAbs_Plane) {
        const gp_Dir n = y.Plane().Axis().Direction();
        p.m = V3(n.X(), n.Y(), n.Z());
        p.yonlu = true;
        bool dogru = true;
        for (TopExp_Explorer e(f, TopAbs_EDGE); e.More() && dogru; e.Next())
          dogru = BRepAdaptor_Curve(TopoDS::Edge(e.Current())).GetType() == GeomAbs_Line;
        if (dogru) p.d = 0.0;
        duzlemler.emplace_back(std::fabs(g.Mass()), p.m);
      } else if (y.GetType() == GeomAbs_Cylinder) {
        // Across the axis only while every edge keeps its height along it between its points: lines
        // along the axis and circles about it.
        const gp_Dir a = y.Cylinder().Axis().Direction();
        p.m = V3(a.X(), a.Y(), a.Z());
        p.yonlu = true;
        for (TopExp_Explorer e(f, TopAbs_EDGE); e.More() && p.yonlu; e.Next()) {
          const BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
          p.yonlu = c.GetType() == GeomAbs_Line ||
                    (c.GetType() == GeomAbs_Circle && c.Circle().Axis().Direction().IsParallel(a, 1e-9));
        }
      }
      d.pay.push_back(p);
    }
    std::stable_sort(duzlemler.begin(), duzlemler.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [alan, n] : duzlemler) {
      if (d.normal.size() == DILIM_YONU) break;
      if (std::none_of(d.normal.begin(), d.normal.end(), [&](const V3& m) { return std::fabs(m.dot(n)) > 1.0 - 1e-9; }))
        d.normal.push_back(n);
    }
    return d;
  });
}

// The largest of n . x over the placed solid (vertices P, rotation R), its faces' deviation included.
double dayanak(const Noktalar& P, const Ucgenler& F, const TamVektor& Y, const Dilim& d, const M3& R, const V3& n) {
  const Eigen::VectorXd h = P * n;
  const V3 nb = R.transpose() * n;
  std::vector<double> pay(d.pay.size());
  for (size_t i = 0; i < pay.size(); ++i) pay[i] = d.pay[i].boyunca(nb);
  double en = -INFINITY;
  for (Eigen::Index t = 0; t < F.rows(); ++t)
    en = std::max(en, std::max({h(F(t, 0)), h(F(t, 1)), h(F(t, 2))}) + pay[static_cast<size_t>(Y(t) - 1)]);
  return en;
}

double ortak_hacim_siniri(const Noktalar& PA, const Ucgenler& FA, const TamVektor& YA, const Dilim& DA, const M3& RA,
                          const Noktalar& PB, const Ucgenler& FB, const TamVektor& YB, const Dilim& DB, const M3& RB) {
  // Where A keeps to n . x <= h and B to n . x >= g, the common volume lies in a slab of width h - g,
  // and any solid meets a slab of width w in at most w times half its surface area: each line across
  // the slab through the solid crosses its surface at least twice.
  double w = INFINITY;
  for (const auto& [D, R] : {std::pair<const Dilim&, const M3&>(DA, RA), std::pair<const Dilim&, const M3&>(DB, RB)})
    for (const V3& m : D.normal)
      for (const double s : {1.0, -1.0}) {
        const V3 n = s * (R * m);
        w = std::min(w, dayanak(PA, FA, YA, DA, RA, n) + dayanak(PB, FB, YB, DB, RB, -n));
      }
  return std::max(w, 0.0) * 0.5 * std::min(DA.alan, DB.alan);
}

}  // namespace

double ucgen_uzakligi(const V3& a0, const V3& a1, const V3& a2, const V3& b0, const V3& b1, const V3& b2) {
  const std::array<V3, 3> A{a0, a1, a2}, B{b0, b1, b2};
  // Apart triangles are closest at a vertex of one against the other or an edge of each.
  double d = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const V3 &p = A[static_cast<size_t>(i)], &q = A[static_cast<size_t>((i + 1) % 3)];
    const V3 &u = B[static_cast<size_t>(i)], &w = B[static_cast<size_t>((i + 1) % 3)];
    if (parca_ucgeni_keser(p, q, b0, b1, b2) || parca_ucgeni_keser(u, w, a0, a1, a2)) return 0.0;
    d = std::min({d, nokta_ucgen(p, b0, b1, b2), nokta_ucgen(u, a0, a1, a2)});
    for (int j = 0; j < 3; ++j)
      d = std::min(d, parca_uzakligi(p, q, B[static_cast<size_t>(j)], B[static_cast<size_t>((j + 1) % 3)]));
  }
  return d;
}

double sarim_sayisi(const Noktalar& V, const Ucgenler& F, const V3& p) {
  // Sum of the solid angles of the triangles seen from p (Van Oosterom and Strackee), over 4 pi.
  double w = 0.0;
  for (Eigen::Index i = 0; i < F.rows(); ++i) {
    const V3 a = V.row(F(i, 0)).transpose() - p, b = V.row(F(i, 1)).transpose() - p, c = V.row(F(i, 2)).transpose() - p;
    const double la = a.norm(), lb = b.norm(), lc = c.norm();
    const double pay = a.dot(b.cross(c));
    const double payda = la * lb * lc + a.dot(b) * lc + b.dot(c) * la + c.dot(a) * lb;
    w += 2.0 * std::atan2(pay, payda);
  }
  return w / (4.0 * std::numbers::pi);
}

bool yakin_mi(const Noktalar& VA, const Ucgenler& FA, const Noktalar& VB, const Ucgenler& FB, double esik) {
  if (FA.rows() == 0 || FB.rows() == 0) return true;
  Kutu genis = nokta_kutusu(VA);
  genis.alt.array() -= esik;
  genis.ust.array() += esik;
  const auto sa = yakin_ucgenler(VA, FA, nokta_kutusu(VB), esik);
  const auto sb = yakin_ucgenler(VB, FB, genis, 0.0);
  // Sweep along x over the widened boxes of A against the boxes of B (sorted by their lower x; none
  // starting before x - en_genis can reach x).
  double en_genis = 0.0;
  for (const auto& [k, j] : sb) en_genis = std::max(en_genis, k.ust.x() - k.alt.x());
  for (const auto& [ka, i] : sa) {
    const double x = ka.alt.x() - en_genis;
    const size_t bas = static_cast<size_t>(
        std::lower_bound(sb.begin(), sb.end(), x, [](const auto& e, double v) { return e.first.alt.x() < v; }) -
        sb.begin());
    for (size_t j = bas; j < sb.size() && sb[j].first.alt.x() <= ka.ust.x(); ++j) {
      const auto& [kb, k] = sb[j];
      if (ayri(ka, kb)) continue;
      const auto a = [&](int c) -> V3 { return VA.row(FA(i, c)).transpose(); };
      const auto b = [&](int c) -> V3 { return VB.row(FB(k, c)).transpose(); };
      if (ucgen_uzakligi(a(0), a(1), a(2), b(0), b(1), b(2)) <= esik) return true;
    }
  }
  // Surfaces apart: a common volume only when one solid holds the other.
  for (const auto& [V, F, p] : {std::tuple<const Noktalar&, const Ucgenler&, V3>(VB, FB, VA.row(FA(0, 0)).transpose()),
                                std::tuple<const Noktalar&, const Ucgenler&, V3>(VA, FA, VB.row(FB(0, 0)).transpose())})
    if (std::fabs(sarim_sayisi(V, F, p)) > SARIM_PAYI) return true;
  return false;
}

double sekil_hacmi(const TopoDS_Shape& sekil) {
  return ag::cad_korumali("Hacim hesaplanamadı", [&] {
    GProp_GProps g;
    BRepGProp::VolumeProperties(sekil, g);
    return std::fabs(g.Mass());
  });
}

TopoDS_Shape yerlesik_kopya(const TopoDS_Shape& sekil, const M3& R, const V3& c0, const V3& r) {
  // The nearest orthogonal matrix (polar factor): the kernel refuses a placement whose scale
  // differs from 1 by more than 1e-14.
  Eigen::JacobiSVD<M3> svd(R, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const M3 Q = svd.matrixU() * svd.matrixV().transpose();
  const V3 t = r - Q * c0;
  return ag::cad_korumali("Katı yerine konamadı", [&] {
    gp_Trsf T;
    T.SetValues(Q(0, 0), Q(0, 1), Q(0, 2), t(0), Q(1, 0), Q(1, 1), Q(1, 2), t(1), Q(2, 0), Q(2, 1), Q(2, 2), t(2));
    return sekil.Moved(TopLoc_Location(T));
  });
}

namespace {

// The common volume of two placed solids, none when the kernel's Boolean does not finish.
std::optional<double> _ortak_hacim(const TopoDS_Shape& sa, const TopoDS_Shape& sc, int64_t a, int64_t c) {
  return ag::cad_korumali("Katı " + no_metni(a) + " ile katı " + no_metni(c) + " ortak hacmi hesaplanamadı",
                          [&]() -> std::optional<double> {
                            BRepAlgoAPI_Common ortak;
                            TopTools_ListOfShape x, y;
                            x.Append(sa);
                            y.Append(sc);
                            ortak.SetArguments(x);
                            ortak.SetTools(y);
                            ortak.SetUseOBB(true);
                            ortak.Build();
                            if (!ortak.IsDone()) return std::nullopt;
                            GProp_GProps g;
                            BRepGProp::VolumeProperties(ortak.Shape(), g);
                            return std::fabs(g.Mass());
                          });
}

// Per solid, once per call: a private copy, its surface triangulation, volume, margin and faces.
struct Hazirlik {
  std::map<int64_t, ag::Kati> kopyalar;
  std::map<int64_t, ag::YuzeyAgi> yuzey;
  std::map<int64_t, double> hacim, pay;
  std::map<int64_t, Dilim> dilimler;
};

Hazirlik hazirla(const std::vector<int64_t>& hepsi, const std::map<int64_t, const ag::Kati*>& katilar) {
  // The margin also covers the triangulation's deviation from the true surface: the vertices lie
  // on it, the surface between them up to the deviation off the triangles.
  Hazirlik h;
  auto& [kopyalar, yuzey, hacim, pay, dilimler] = h;
  for (int64_t k : hepsi) {
    kopyalar.emplace(k, kopya(*katilar.at(k)));
    yuzey.emplace(k, ag::yuzey_agi(kopyalar.at(k)));
  }
  for (int64_t k : hepsi) hacim[k] = sekil_hacmi(*kopyalar.at(k).sekil);
  for (int64_t k : hepsi) dilimler.emplace(k, dilim(kopyalar.at(k), ag::yuzey_sapmasi(kopyalar.at(k))));
  for (int64_t k : hepsi) {
    const Noktalar& v = yuzey.at(k).V;
    double E = 0.0;
    if (v.rows() > 0) E = (v.colwise().maxCoeff() - v.colwise().minCoeff()).maxCoeff();
    pay[k] = KUTU_PAYI * std::max(E, KUTU_EN_AZ_BOY) + ag::yuzey_sapmasi(kopyalar.at(k));
  }
  return h;
}

}  // namespace

Bilgi denetle(const hareket::Sonuc& s, const Ilerleme& ilerleme) {
  const auto t0 = std::chrono::steady_clock::now();

  std::map<int64_t, const ag::Kati*> katilar;
  for (const ag::Kati& k : s.katilar) katilar[k.no] = &k;
  std::vector<int64_t> hepsi;
  std::set<int64_t> hareketli;
  for (int64_t no : s.govde_katilari)
    if (katilar.count(no)) {
      hepsi.push_back(no);
      hareketli.insert(no);
    }
  for (int64_t no : s.zemin_katilari)
    if (katilar.count(no)) hepsi.push_back(no);

  std::vector<std::pair<int64_t, int64_t>> ciftler;
  for (size_t i = 0; i < hepsi.size(); ++i)
    for (size_t j = i + 1; j < hepsi.size(); ++j)
      if (hareketli.count(hepsi[i]) || hareketli.count(hepsi[j])) ciftler.emplace_back(hepsi[i], hepsi[j]);

  Bilgi b;
  b.cift = static_cast<int64_t>(ciftler.size());
  b.adim = s.n();
  if (ciftler.empty()) return b;

  auto [kopyalar, yuzey, hacim, pay, dilimler] = hazirla(hepsi, katilar);

  // The pairs of each step that reach a Boolean: widened boxes that meet, triangulations within both
  // margins of each other (or one inside the other), and a bound of the common volume above half the
  // threshold. Steps in order, pairs in list order.
  struct Aday {
    int64_t adim;
    size_t cift;
  };
  const int64_t n_adim = s.n();
  std::vector<std::vector<size_t>> adimda(static_cast<size_t>(n_adim));
  kosut::dongu(n_adim, 8, [&](int64_t n) {
    std::map<int64_t, Noktalar> yerde;
    std::map<int64_t, Kutu> kutu;
    std::map<int64_t, M3> donme;
    for (int64_t k : hepsi) {
      const auto [R, c0, r] = s.yer(k, n);
      donme[k] = R;
      const Noktalar& p = yerde[k] =
          ((yuzey.at(k).V.rowwise() - c0.transpose()) * R.transpose()).rowwise() + r.transpose();
      const Kutu u = nokta_kutusu(p);
      kutu[k] = {(u.alt.array() - pay.at(k)).matrix(), (u.ust.array() + pay.at(k)).matrix()};
    }
    for (size_t i = 0; i < ciftler.size(); ++i) {
      const auto& [a, c] = ciftler[i];
      if (ayri(kutu[a], kutu[c])) continue;
      const ag::YuzeyAgi &ya = yuzey.at(a), &yc = yuzey.at(c);
      if (!yakin_mi(yerde[a], ya.F, yerde[c], yc.F, pay.at(a) + pay.at(c))) continue;
      const double esik = std::max(HACIM_EN_AZ, HACIM_ORANI * std::min(hacim.at(a), hacim.at(c)));
      if (ortak_hacim_siniri(yerde[a], ya.F, ya.Y, dilimler.at(a), donme[a], yerde[c], yc.F, yc.Y, dilimler.at(c),
                             donme[c]) <= 0.5 * esik)
        continue;
      adimda[static_cast<size_t>(n)].push_back(i);
    }
  });
  std::vector<Aday> adaylar;
  for (int64_t n = 0; n < n_adim; ++n)
    for (size_t i : adimda[static_cast<size_t>(n)]) adaylar.push_back({n, i});
  b.boolean = static_cast<int64_t>(adaylar.size());

  // The Booleans, side by side, in runs of steps between two progress texts. Each thread borrows a
  // set of copies of its own from a pool and gives it back when its share is done.
  std::mutex kilit;
  std::vector<std::unique_ptr<Takim>> havuz;
  const auto takim_al = [&] {
    std::lock_guard k(kilit);
    if (!havuz.empty()) {
      std::unique_ptr<Takim> t = std::move(havuz.back());
      havuz.pop_back();
      return t;
    }
    auto t = std::make_unique<Takim>();
    for (int64_t x : hepsi)
      (*t)[x] = ag::cad_korumali("Katı " + no_metni(x) + " kopyalanamadı",
                                 [&] { return BRepBuilderAPI_Copy(*kopyalar.at(x).sekil, true, true).Shape(); });
    return t;
  };
  struct Odunc {
    std::unique_ptr<Takim> takim;
    std::function<void(std::unique_ptr<Takim>)> geri;
    Odunc(std::unique_ptr<Takim> t, std::function<void(std::unique_ptr<Takim>)> g)
        : takim(std::move(t)), geri(std::move(g)) {}
    Odunc(Odunc&&) = default;
    ~Odunc() {
      if (takim) geri(std::move(takim));
    }
  };
  const auto geri_ver = [&](std::unique_ptr<Takim> t) {
    std::lock_guard k(kilit);
    havuz.push_back(std::move(t));
  };
  std::vector<std::optional<double>> hacimler(adaylar.size());
  const int64_t bolen = std::max<int64_t>(1, n_adim / ILERLEME_BOLEN);
  size_t bas = 0;
  for (int64_t n = 0; n < n_adim; n += bolen) {
    if (ilerleme) ilerleme("Çarpışma denetimi: adım " + metin::tam(n + 1) + " / " + metin::tam(n_adim));
    size_t son = bas;
    while (son < adaylar.size() && adaylar[son].adim < n + bolen) ++son;
    kosut::dongu_yerel(
        static_cast<int64_t>(son - bas), 1, [&] { return Odunc(takim_al(), geri_ver); },
        [&](Odunc& o, int64_t i) {
          const Aday& d = adaylar[bas + static_cast<size_t>(i)];
          const auto& [a, c] = ciftler[d.cift];
          const auto [Ra, c0a, ra] = s.yer(a, d.adim);
          const auto [Rc, c0c, rc] = s.yer(c, d.adim);
          const TopoDS_Shape sa = yerlesik_kopya(o.takim->at(a), Ra, c0a, ra);
          const TopoDS_Shape sc = yerlesik_kopya(o.takim->at(c), Rc, c0c, rc);
          hacimler[bas + static_cast<size_t>(i)] = _ortak_hacim(sa, sc, a, c);
        },
        1);
    bas = son;
  }

  std::map<std::pair<int64_t, int64_t>, Carpisma> bulunan;
  for (size_t i = 0; i < adaylar.size(); ++i) {
    const std::optional<double>& v = hacimler[i];
    const auto& [a, c] = ciftler[adaylar[i].cift];
    const int64_t n = adaylar[i].adim;
    if (!v) continue;
    if (!(*v > std::max(HACIM_EN_AZ, HACIM_ORANI * std::min(hacim[a], hacim[c])))) continue;
    auto it = bulunan.find({a, c});
    if (it == bulunan.end()) it = bulunan.emplace(std::make_pair(a, c), Carpisma{a, c, {}, 0.0, n}).first;
    Carpisma& k = it->second;
    k.adimlar.push_back(n);
    if (*v > k.hacim) {
      k.hacim = *v;
      k.adim_en_buyuk = n;
    }
  }

  for (auto& [anahtar, c] : bulunan) b.carpismalar.push_back(std::move(c));
  b.sure_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return b;
}

}  // namespace kmq::carpisma
