// Snapping boundary nodes onto the CAD and repairing the elements the moves spoil.
#include "kmq/ag/izdusum.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <omp.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/izdusum_ic.h"
#include "kmq/ag/kenarlar.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/temel/kosut.h"

namespace kmq::izdusum {

namespace {

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double SONSUZ = std::numeric_limits<double>::infinity();

Kume kumele(std::vector<int64_t> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

Vektor satir_uzunluklari(const Noktalar& A) {
  Vektor d(A.rows());
  for (Eigen::Index i = 0; i < A.rows(); ++i) d[i] = A.row(i).norm();
  return d;
}

// The kernel's point projector on the face's surface within its parameter bounds.
std::unique_ptr<Izdusurucu> izdusurucu_yap(const TopoDS_Face& yuz) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  auto p = std::make_unique<Izdusurucu>();
  p->agac.Init(BRep_Tool::Surface(yuz), u0, u1, v0, v1, Extrema_ExtAlgo_Tree);
  p->tam.Init(BRep_Tool::Surface(yuz), u0, u1, v0, v1);
  p->yuzey.Load(BRep_Tool::Surface(yuz), u0, u1, v0, v1);
  return p;
}

// Local search for the foot of p between the surface points of parameters uv0 = (u_a, v_a, u_b,
// v_b): Newton on the normal equations (the kernel's own last step of its grid search, to its
// tolerance) from their middle, over the seam of a periodic surface from the nearer copy of b,
// within the face's parameter box. The foot is kept only where it is the foot the full search
// converges to: strictly inside the box (not on a seam or a degenerate edge there), at a regular
// point, orthogonal to the surface within YEREL_DIK, and no farther from p than the start.
bool yerel_ara(const GeomAdaptor_Surface& s, const gp_Pnt& p, const double* uv0, double& u, double& v, gp_Pnt& q) {
  if (!(std::isfinite(uv0[0]) && std::isfinite(uv0[1]) && std::isfinite(uv0[2]) && std::isfinite(uv0[3]))) return false;
  const double u0 = s.FirstUParameter(), u1 = s.LastUParameter(), v0 = s.FirstVParameter(), v1 = s.LastVParameter();
  // The middle of a and the copy of b nearest to a, shifted by a period into the box.
  auto orta = [](double a, double b, bool periyodik, double T, double alt, double ust) {
    if (!periyodik) return 0.5 * (a + b);
    double m = 0.5 * (a + b + T * std::round((a - b) / T));
    if (m < alt) m += T;
    if (m > ust) m -= T;
    return m;
  };
  const double us = orta(uv0[0], uv0[2], s.IsUPeriodic(), s.IsUPeriodic() ? s.UPeriod() : 0.0, u0, u1);
  const double vs = orta(uv0[1], uv0[3], s.IsVPeriodic(), s.IsVPeriodic() ? s.VPeriod() : 0.0, v0, v1);
  if (!(us > u0 && us < u1 && vs > v0 && vs < v1)) return false;
  Extrema_GenLocateExtPS ara(s);
  ara.Perform(p, us, vs);
  if (!ara.IsDone()) return false;
  ara.Point().Parameter(u, v);
  const double pu = 1e-9 * (u1 - u0), pv = 1e-9 * (v1 - v0);
  if (!(u > u0 + pu && u < u1 - pu && v > v0 + pv && v < v1 - pv)) return false;
  gp_Vec Su, Sv;
  s.D1(u, v, q, Su, Sv);
  const double lu = Su.Magnitude(), lv = Sv.Magnitude();
  if (!(lu > 0.0 && lv > 0.0 && Su.Crossed(Sv).Magnitude() > 1e-6 * lu * lv)) return false;
  const gp_Vec r(q, p);
  if (!(std::abs(r.Dot(Su)) <= YEREL_DIK * lu && std::abs(r.Dot(Sv)) <= YEREL_DIK * lv)) return false;
  return p.SquareDistance(q) <= p.SquareDistance(s.Value(us, vs));
}

// Sizes the per-thread copies of a face record for a batch started from this thread.
void izleklere_hazirla(const YuzKaydi& d) {
  const size_t n = static_cast<size_t>(std::max(1, omp_get_max_threads()));
  if (d.izlek_sinif.size() < n) d.izlek_sinif.resize(n);
  if (d.izlek_izdusurucu.size() < n) d.izlek_izdusurucu.resize(n);
}

// The face's classifier and projector for thread slot t of a batch (see parcalara): slot 0 uses
// the record's own, any other slot its copy, made on first use by the thread of that slot.
const BRepTopAdaptor_FClass2d& izlek_sinifi(const YuzKaydi& d, const TopoDS_Face& yuz, int t) {
  if (t == 0) return *d.sinif;
  std::unique_ptr<BRepTopAdaptor_FClass2d>& k = d.izlek_sinif.at(static_cast<size_t>(t));
  if (!k) k = std::make_unique<BRepTopAdaptor_FClass2d>(yuz, std::max(BRep_Tool::Tolerance(yuz), 1e-7));
  return *k;
}
Izdusurucu& izlek_izdusurucusu(const YuzKaydi& d, const TopoDS_Face& yuz, int t) {
  if (t == 0) return *d.izdusurucu;
  std::unique_ptr<Izdusurucu>& k = d.izlek_izdusurucu.at(static_cast<size_t>(t));
  if (!k) k = izdusurucu_yap(yuz);
  return *k;
}

// State of (u, v) on the face: the kernel's classifier, or the count of the face's boundary pieces
// where the classifier fails on the face (see UvSiniri).
TopAbs_State durum(const YuzKaydi& d, const TopoDS_Face& yuz, int t, double u, double v) {
  if (d.uv_karar) return d.uv_sinir.icinde(u, v) ? TopAbs_IN : TopAbs_OUT;
  return izlek_sinifi(d, yuz, t).Perform(gp_Pnt2d(u, v));
}

// Whether the kernel's classifier fails on the face: on a grid of UV_DENEME x UV_DENEME points of
// its parameter box it says other than the closed boundary's count at more than UV_AYRILIK of them
// (a sound face differs at most where a point falls between a curve and its chords).
constexpr int UV_DENEME = 16, UV_AYRILIK = 8;
bool sinif_yanilir(const TopoDS_Face& yuz, const BRepTopAdaptor_FClass2d& sinif, const UvSiniri& s) {
  if (!s.kapali) return false;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  int ayri = 0;
  for (int i = 0; i < UV_DENEME; ++i)
    for (int j = 0; j < UV_DENEME; ++j) {
      const double u = u0 + (u1 - u0) * (i + 0.5) / UV_DENEME, v = v0 + (v1 - v0) * (j + 0.5) / UV_DENEME;
      const TopAbs_State k = sinif.Perform(gp_Pnt2d(u, v));
      if (k != TopAbs_ON && (k == TopAbs_IN) != s.icinde(u, v)) ++ayri;
    }
  return ayri > UV_AYRILIK;
}

// Straight pieces per pcurve that is no line, at least, and per span of a piecewise one.
constexpr int UV_PARCA = 64, UV_ARALIK_PARCA = 8;
// Ends of pcurves within this share of the face's parameter box are one point.
constexpr double UV_UC_PAYI = 1e-5;

// Points per piece below which a batch stays on the calling thread.
constexpr int64_t PARCA_EN_AZ = 64;

// f(bas, son, t) over pieces of [0, n), the pieces handed out on the thread budget (kosut); t is
// the slot of the thread running the piece: its number in the team the loop started, 0 when the
// loop runs on the calling thread alone (which it does inside another parallel region). Each piece
// runs under its own handler of the kernel's faults: a fault on a worker thread becomes an
// exception that reaches the caller (and its cad_korumali) like one on the calling thread. A
// failure of the kernel that f catches itself stays a per-point fallback.
template <class F>
void parcalara(Eigen::Index n, F&& f) {
  if (n < 2 * PARCA_EN_AZ) {
    f(Eigen::Index{0}, n, 0);
    return;
  }
  const int64_t parca = std::max<int64_t>(PARCA_EN_AZ, n / (4 * std::max(1, omp_get_max_threads())));
  const int64_t adet = (n + parca - 1) / parca;
  const int seviye = omp_get_level();
  kosut::dongu(
      adet, 1,
      [&](int64_t k) {
        const int t = omp_get_level() > seviye ? omp_get_thread_num() : 0;
        OCC_CATCH_SIGNALS
        f(k * parca, std::min<Eigen::Index>(n, (k + 1) * parca), t);
      },
      1);
}

// Nearest point of a set of edges, their end points included; empty when no distance is finite
// or the kernel fails on an edge (the exact face distance takes over).
std::optional<Nokta3> en_yakin_kenar(const std::vector<TopoDS_Edge>& kenarlar, const Nokta3& p) {
  Nokta3 en = Nokta3::Zero();
  double d2 = SONSUZ;
  auto aday = [&](const Nokta3& q) {
    if (const double u = (q - p).squaredNorm(); u < d2) {
      d2 = u;
      en = q;
    }
  };
  try {
    for (const TopoDS_Edge& k : kenarlar) {
      const BRepAdaptor_Curve c(k);
      const Nokta3 a = ag::xyz(c.Value(c.FirstParameter())), b = ag::xyz(c.Value(c.LastParameter()));
      if (c.GetType() == GeomAbs_Line) {
        const Nokta3 ab = b - a;
        const double l2 = ab.squaredNorm();
        aday(a + (l2 > 0.0 ? std::clamp((p - a).dot(ab) / l2, 0.0, 1.0) : 0.0) * ab);
        continue;
      }
      aday(a);
      aday(b);
      Extrema_ExtPC ext(gp_Pnt(p[0], p[1], p[2]), c);
      if (ext.IsDone())
        for (int n = 1; n <= ext.NbExt(); ++n)
          if (ext.IsMin(n)) aday(ag::xyz(ext.Point(n).Value()));
    }
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
  if (!std::isfinite(d2)) return std::nullopt;
  return en;
}

}  // namespace

// ---- Face boundary in parameters -----------------------------------------------------------

bool UvSiniri::icinde(double u, double v) const {
  if (!kapali) return false;
  bool ic = false;
  for (const auto& p : parcalar)
    if ((p[1] > v) != (p[3] > v) && p[0] + (v - p[1]) / (p[3] - p[1]) * (p[2] - p[0]) > u) ic = !ic;
  return ic;
}

UvSiniri uv_siniri(const TopoDS_Face& yuz) {
  UvSiniri s;
  // A pcurve the kernel fails on leaves the boundary open: the kernel's classifier alone decides.
  try {
    std::vector<std::array<double, 2>> uclar;
    for (TopExp_Explorer e(yuz, TopAbs_EDGE); e.More(); e.Next()) {
      double a, b;
      const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), yuz, a, b);
      if (c.IsNull() || !std::isfinite(a) || !std::isfinite(b)) return {};
      const Geom2dAdaptor_Curve g(c, a, b);
      const int n = g.GetType() == GeomAbs_Line ? 1 : std::max(UV_PARCA, UV_ARALIK_PARCA * g.NbIntervals(GeomAbs_C2));
      gp_Pnt2d p = g.Value(a);
      uclar.push_back({p.X(), p.Y()});
      for (int i = 1; i <= n; ++i) {
        const gp_Pnt2d q = g.Value(i == n ? b : a + (b - a) * i / n);
        s.parcalar.push_back({p.X(), p.Y(), q.X(), q.Y()});
        p = q;
      }
      uclar.push_back({p.X(), p.Y()});
    }
    if (uclar.empty()) return {};
    double u0, u1, v0, v1;
    BRepTools::UVBounds(yuz, u0, u1, v0, v1);
    const double pay = UV_UC_PAYI * std::hypot(u1 - u0, v1 - v0);
    // Loops: every end meets an even number of ends, itself included.
    for (const auto& p : uclar) {
      size_t k = 0;
      for (const auto& q : uclar) k += std::hypot(p[0] - q[0], p[1] - q[1]) <= pay ? 1 : 0;
      if (k % 2 != 0) return {};
    }
    s.kapali = true;
  } catch (const Standard_Failure&) {
    return {};
  }
  return s;
}

// ---- CAD topology ------------------------------------------------------------------------

CadGeometri::CadGeometri(const ag::Kati& k) : kati(k), sekil(*k.sekil) { kur(); }

CadGeometri::CadGeometri(const TopoDS_Shape& s) : sekil(s) { kur(); }

void CadGeometri::kur() {
  TopTools_IndexedMapOfShape yuz_haritasi;
  TopExp::MapShapes(sekil, TopAbs_FACE, yuz_haritasi);
  yuzler.assign(1, TopoDS_Face());
  for (int i = 1; i <= yuz_haritasi.Extent(); ++i) yuzler.push_back(TopoDS::Face(yuz_haritasi.FindKey(i)));

  TopTools_IndexedDataMapOfShapeListOfShape kenar_haritasi;
  TopExp::MapShapesAndAncestors(sekil, TopAbs_EDGE, TopAbs_FACE, kenar_haritasi);
  std::unordered_map<int, int64_t> konum;  // edge-map index -> edge position
  for (int i = 1; i <= kenar_haritasi.Extent(); ++i) {
    const TopoDS_Edge e = TopoDS::Edge(kenar_haritasi.FindKey(i));
    if (BRep_Tool::Degenerated(e)) continue;
    std::vector<int64_t> S;
    for (const TopoDS_Shape& f : kenar_haritasi.FindFromIndex(i)) S.push_back(yuz_haritasi.FindIndex(f));
    Kume s = kumele(std::move(S));
    if (s.size() < 2) continue;
    konum.emplace(i, static_cast<int64_t>(kenarlar.size()));
    kenarlar.push_back(new BRepAdaptor_Curve(e));
    kenar_yuzleri.push_back(std::move(s));
  }

  TopTools_IndexedDataMapOfShapeListOfShape kose_haritasi;
  TopExp::MapShapesAndAncestors(sekil, TopAbs_VERTEX, TopAbs_EDGE, kose_haritasi);
  std::vector<Nokta3> noktalar;
  for (int i = 1; i <= kose_haritasi.Extent(); ++i) {
    std::vector<int64_t> K;
    for (const TopoDS_Shape& e : kose_haritasi.FindFromIndex(i)) {
      auto it = konum.find(kenar_haritasi.FindIndex(e));
      if (it != konum.end()) K.push_back(it->second);
    }
    Kume k = kumele(std::move(K));
    if (k.size() < 2) continue;
    noktalar.push_back(ag::xyz(BRep_Tool::Pnt(TopoDS::Vertex(kose_haritasi.FindKey(i)))));
    std::vector<int64_t> F;
    for (int64_t kk : k) F.insert(F.end(), kenar_yuzleri[kk].begin(), kenar_yuzleri[kk].end());
    kose_kenarlari.push_back(std::move(k));
    kose_yuzleri.push_back(kumele(std::move(F)));
  }
  koseler.resize(static_cast<Eigen::Index>(noktalar.size()), 3);
  for (size_t v = 0; v < noktalar.size(); ++v) koseler.row(static_cast<Eigen::Index>(v)) = noktalar[v].transpose();
}

// ---- Faces -------------------------------------------------------------------------------

namespace {

YuzKaydi yuz_kaydi(const TopoDS_Face& yuz) {
  BRepAdaptor_Surface s(yuz);
  YuzKaydi d;
  d.tur = s.GetType();
  d.sinif = std::make_unique<BRepTopAdaptor_FClass2d>(yuz, std::max(BRep_Tool::Tolerance(yuz), 1e-7));
  d.uv_sinir = uv_siniri(yuz);
  d.uv_karar = sinif_yanilir(yuz, *d.sinif, d.uv_sinir);
  if (d.tur == GeomAbs_Plane || d.tur == GeomAbs_Cylinder) {
    const gp_Ax3 p = d.tur == GeomAbs_Plane ? s.Plane().Position() : s.Cylinder().Position();
    d.O = ag::xyz(p.Location());
    d.X = ag::xyz(p.XDirection());
    d.Y = ag::xyz(p.YDirection());
    d.Z = ag::xyz(p.Direction());
    if (d.tur == GeomAbs_Cylinder) {
      d.R = s.Cylinder().Radius();
      double u1, v0, v1;
      BRepTools::UVBounds(yuz, d.u0, u1, v0, v1);
    }
    if (d.tur == GeomAbs_Plane)
      for (TopExp_Explorer e(yuz, TopAbs_EDGE); e.More(); e.Next())
        if (!BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) d.kenarlar.push_back(TopoDS::Edge(e.Current()));
  } else {
    d.izdusurucu = izdusurucu_yap(yuz);
  }
  return d;
}

}  // namespace

const YuzKaydi& CadGeometri::kaydi(int64_t no) {
  if (no < 1 || no >= static_cast<int64_t>(yuzler.size()))
    throw std::out_of_range("Yüz numarası " + std::to_string(no) + " geçersiz (1 ile " +
                            std::to_string(yuzler.size() - 1) + " arası).");
  auto it = kayitlar.find(no);
  if (it != kayitlar.end()) return it->second;
  return kayitlar.emplace(no, yuz_kaydi(yuzler[static_cast<size_t>(no)])).first->second;
}

std::optional<Nokta3> CadGeometri::_kirpik_yuze(int64_t no, const Nokta3& p) const {
  // A failure of the kernel here is the "no nearest point" of the caller: the point stays.
  try {
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex();
    BRepExtrema_DistShapeShape dss(v, yuzler.at(static_cast<size_t>(no)));
    if (dss.IsDone() && dss.NbSolution() > 0) return ag::xyz(dss.PointOnShape2(1));
  } catch (const Standard_Failure&) {
  }
  return std::nullopt;
}

Izdusum CadGeometri::yuze(int64_t no, const Noktalar& P) {
  const YuzIsi is{no, &P};
  return std::move(yuzlere(std::span<const YuzIsi>(&is, 1)).front());
}

std::vector<Izdusum> CadGeometri::yuzlere(std::span<const YuzIsi> isler) {
  const size_t J = isler.size();
  // The records of faces met for the first time are built side by side (each of its own face's
  // kernel objects); one the kernel fails on is left to kaydi, which fails as it would alone.
  std::vector<int64_t> yeni;
  for (const YuzIsi& is : isler)
    if (is.no >= 1 && is.no < static_cast<int64_t>(yuzler.size()) && !kayitlar.count(is.no)) yeni.push_back(is.no);
  std::sort(yeni.begin(), yeni.end());
  yeni.erase(std::unique(yeni.begin(), yeni.end()), yeni.end());
  std::vector<std::optional<YuzKaydi>> kurulan(yeni.size());
  kosut::dongu(
      static_cast<int64_t>(yeni.size()), 1,
      [&](int64_t k) {
        try {
          kurulan[static_cast<size_t>(k)] = yuz_kaydi(yuzler[static_cast<size_t>(yeni[static_cast<size_t>(k)])]);
        } catch (...) {
        }
      },
      1);
  for (size_t k = 0; k < yeni.size(); ++k)
    if (kurulan[k]) kayitlar.emplace(yeni[k], std::move(*kurulan[k]));
  std::vector<const YuzKaydi*> kayit(J);
  std::vector<Izdusum> sonuc(J);
  for (size_t j = 0; j < J; ++j) {
    kayit[j] = &kaydi(isler[j].no);
    izleklere_hazirla(*kayit[j]);
    sonuc[j].Q.resize(isler[j].P->rows(), 3);
    sonuc[j].d.resize(isler[j].P->rows());
    sonuc[j].uv.resize(isler[j].P->rows(), 2);
    if (isler[j].uv0 && isler[j].uv0->rows() != isler[j].P->rows())
      throw std::invalid_argument("Yerel aramanın başlangıç parametreleri noktalarla uyuşmuyor.");
  }
  // The kernel's faces first, face by face: their points cost most, and a piece of the loop then
  // meets few faces (each thread makes its own copy of the kernel objects of a face it meets).
  std::vector<size_t> sira(J);
  for (size_t j = 0; j < J; ++j) sira[j] = j;
  auto analitik = [&](size_t j) { return kayit[j]->tur == GeomAbs_Plane || kayit[j]->tur == GeomAbs_Cylinder; };
  std::stable_sort(sira.begin(), sira.end(), [&](size_t a, size_t b) {
    return std::make_pair(analitik(a), isler[a].no) < std::make_pair(analitik(b), isler[b].no);
  });
  std::vector<Eigen::Index> bas(J + 1, 0);
  for (size_t k = 0; k < J; ++k) bas[k + 1] = bas[k] + isler[sira[k]].P->rows();

  // Nearest point of one point on the trimmed face; infinite distance when none is found. uv0:
  // the local search's two surface points, or null. Returns whether the local foot was kept.
  auto nokta = [&](const YuzKaydi& d, int64_t no, const Nokta3& p, const double* uv0, int t, Nokta3& q, double& uzak,
                   double& u, double& v) {
    const TopoDS_Face& yuz = yuzler[static_cast<size_t>(no)];
    q = p;
    u = NAN_;
    v = NAN_;
    if (d.tur == GeomAbs_Plane) {
      const Nokta3 r = p - d.O;
      q = p - r.dot(d.Z) * d.Z;
      u = r.dot(d.X);
      v = r.dot(d.Y);
    } else if (d.tur == GeomAbs_Cylinder) {
      constexpr double IKI_PI = 2.0 * std::numbers::pi;
      const Nokta3 r0 = p - d.O;
      const double h = r0.dot(d.Z);
      const Nokta3 r = r0 - h * d.Z;
      const double rho = r.norm();
      if (rho > 1e-12) {  // on the axis: no unique foot
        q = d.O + h * d.Z + d.R * r / rho;
        u = std::atan2(r.dot(d.Y), r.dot(d.X));
        u -= IKI_PI * std::floor((u - d.u0) / IKI_PI);
        v = h;
      }
    } else {
      Izdusurucu& iz = izlek_izdusurucusu(d, yuz, t);
      // A failed projection leaves uv NaN: the exact face distance below takes over.
      try {
        const gp_Pnt g(p[0], p[1], p[2]);
        if (uv0 != nullptr && yerel) {
          gp_Pnt y;
          double yu, yv;
          if (yerel_ara(iz.yuzey, g, uv0, yu, yv, y) && durum(d, yuz, t, yu, yv) == TopAbs_IN) {
            q = ag::xyz(y);
            u = yu;
            v = yv;
            uzak = (q - p).norm();
            return true;
          }
        }
        GeomAPI_ProjectPointOnSurf* pr = &iz.agac;
        pr->Perform(g);
        if (!(pr->IsDone() && pr->NbPoints() > 0 && pr->LowerDistance() <= USTUNDE)) {
          pr = &iz.tam;
          pr->Perform(g);
        }
        if (pr->IsDone() && pr->NbPoints() > 0) {
          pr->LowerDistanceParameters(u, v);
          q = ag::xyz(pr->NearestPoint());
        }
      } catch (const Standard_Failure&) {
        q = p;
        u = v = NAN_;
      }
    }
    const bool disarida = std::isnan(u) || durum(d, yuz, t, u, v) == TopAbs_OUT;
    if (!disarida) {
      uzak = (q - p).norm();
      return false;
    }
    std::optional<Nokta3> k;
    if (!d.kenarlar.empty()) k = en_yakin_kenar(d.kenarlar, p);
    if (!k) k = _kirpik_yuze(no, p);
    if (k) {
      q = *k;
      uzak = (q - p).norm();
    } else {
      // No nearest point: the point stays, and this face must not win the label's contest.
      q = p;
      uzak = SONSUZ;
    }
    return false;
  };

  parcalara(bas[J], [&](Eigen::Index ilk, Eigen::Index son, int t) {
    size_t k = static_cast<size_t>(std::upper_bound(bas.begin(), bas.end(), ilk) - bas.begin()) - 1;
    int64_t yerelde = 0;
    for (Eigen::Index i = ilk; i < son; ++i) {
      while (i >= bas[k + 1]) ++k;
      const size_t j = sira[k];
      const Eigen::Index r = i - bas[k];
      Nokta3 q;
      double u, v;
      double uv0[4];
      const ParametreCiftleri* b = isler[j].uv0;
      if (b != nullptr)
        for (int c = 0; c < 4; ++c) uv0[c] = (*b)(r, c);
      yerelde +=
          nokta(*kayit[j], isler[j].no, isler[j].P->row(r).transpose(), b ? uv0 : nullptr, t, q, sonuc[j].d[r], u, v);
      sonuc[j].Q.row(r) = q.transpose();
      sonuc[j].uv(r, 0) = u;
      sonuc[j].uv(r, 1) = v;
    }
    yerel_bulunan += yerelde;
  });
  return sonuc;
}

// ---- Edges -------------------------------------------------------------------------------

Izdusum CadGeometri::kenara(int64_t k, const Noktalar& P) const {
  const BRepAdaptor_Curve& c0 = *kenarlar.at(static_cast<size_t>(k));
  const double t0 = c0.FirstParameter(), t1 = c0.LastParameter();
  const Nokta3 uclar[2] = {ag::xyz(c0.Value(t0)), ag::xyz(c0.Value(t1))};
  const Eigen::Index m = P.rows();
  Noktalar Q(m, 3);
  parcalara(m, [&](Eigen::Index bas, Eigen::Index son, int) {
    // The adaptor keeps an evaluation cache: a piece of several takes one of its own.
    std::optional<BRepAdaptor_Curve> kendi;
    if (son - bas < m) kendi.emplace(c0.Edge());
    const BRepAdaptor_Curve& c = kendi ? *kendi : c0;
    for (Eigen::Index i = bas; i < son; ++i) {
      const Nokta3 p = P.row(i).transpose();
      const double d0 = (p - uclar[0]).norm(), d1 = (p - uclar[1]).norm();
      const int j = d1 < d0 ? 1 : 0;
      Nokta3 q = uclar[j];
      double dq = j == 0 ? d0 : d1;
      // A failure of the kernel keeps the nearest end point.
      try {
        Extrema_ExtPC ext(gp_Pnt(p[0], p[1], p[2]), c);
        if (ext.IsDone()) {
          for (int n = 1; n <= ext.NbExt(); ++n) {
            if (ext.IsMin(n) && ext.SquareDistance(n) < dq * dq) {
              dq = std::sqrt(ext.SquareDistance(n));
              q = ag::xyz(ext.Point(n).Value());
            }
          }
        }
      } catch (const Standard_Failure&) {
      }
      Q.row(i) = q.transpose();
    }
  });
  Vektor d = satir_uzunluklari(Q - P);
  return {std::move(Q), std::move(d), Parametreler::Constant(m, 2, NAN_)};
}

// ---- Labels and nearest face -------------------------------------------------------------

EtiketHaritasi etiket_haritasi(std::span<const int> sutunlar, const Sinir6& sinir, const TamVektor& sinir_yuz) {
  std::vector<std::pair<int64_t, int64_t>> ciftler;
  ciftler.reserve(static_cast<size_t>(sinir.rows()) * sutunlar.size());
  for (Eigen::Index t = 0; t < sinir.rows(); ++t)
    for (int s : sutunlar) ciftler.emplace_back(sinir(t, s), sinir_yuz[t]);
  std::sort(ciftler.begin(), ciftler.end());
  ciftler.erase(std::unique(ciftler.begin(), ciftler.end()), ciftler.end());
  EtiketHaritasi etiket;
  for (const auto& [dugum, yuz] : ciftler) etiket[dugum].push_back(yuz);
  return etiket;
}

GrupHaritasi grup_haritasi(const EtiketHaritasi& etiket) {
  GrupHaritasi gruplar;
  std::map<Etiket, size_t> yer;
  for (const auto& [dugum, e] : etiket) {
    auto [it, yeni] = yer.emplace(e, gruplar.size());
    if (yeni) gruplar.emplace_back(e, std::vector<int64_t>{});
    gruplar[it->second].second.push_back(dugum);
  }
  return gruplar;
}

Izdusum en_yakin_yuz(CadGeometri& geo, const Etiket& yuzler, const Noktalar& P) {
  const std::pair<const Etiket*, const Noktalar*> is{&yuzler, &P};
  return std::move(en_yakin_yuzler(geo, std::span(&is, 1)).front());
}

std::vector<Izdusum> en_yakin_yuzler(CadGeometri& geo, std::span<const std::pair<const Etiket*, const Noktalar*>> isler,
                                     std::span<const ParametreCiftleri* const> baslangic,
                                     std::vector<Izdusum>* parcalar) {
  std::vector<YuzIsi> parca_isleri;
  for (const auto& [yuzler, P] : isler) {
    if (yuzler->empty()) throw std::out_of_range("Boş yüz etiketi.");
    for (int64_t f : *yuzler) parca_isleri.push_back({f, P});
  }
  if (!baslangic.empty()) {
    if (baslangic.size() != parca_isleri.size())
      throw std::invalid_argument("Yerel aramanın başlangıçları parçalarla uyuşmuyor.");
    for (size_t j = 0; j < parca_isleri.size(); ++j) parca_isleri[j].uv0 = baslangic[j];
  }
  std::vector<Izdusum> y = geo.yuzlere(parca_isleri);
  if (parcalar) *parcalar = y;
  std::vector<Izdusum> sonuc;
  sonuc.reserve(isler.size());
  size_t j = 0;
  for (const auto& [yuzler, P] : isler) {
    Izdusum r = std::move(y[j++]);
    for (size_t f = 1; f < yuzler->size(); ++f, ++j) {
      for (Eigen::Index i = 0; i < P->rows(); ++i) {
        if (y[j].d[i] < r.d[i]) {
          r.Q.row(i) = y[j].Q.row(i);
          r.d[i] = y[j].d[i];
          r.uv.row(i) = y[j].uv.row(i);
        }
      }
    }
    sonuc.push_back(std::move(r));
  }
  return sonuc;
}

// ---- Report ------------------------------------------------------------------------------

// ---- Repair ------------------------------------------------------------------------------

void geri_al(Noktalar& X, const Noktalar& X0, const Tet10& tet10, const Maske& kose_tasindi, Bilgi& bilgi) {
  const Eigen::Index ne = tet10.rows();
  if (ne == 0) return;
  const Vektor isaret = eleman::yon_isareti(X0, tet10);
  // The straight-sided volumes of the elements (their corners' only, without the gradients).
  const Vektor J0 = (6.0 * eleman::hacimler(X0, tet10, Maske::Constant(ne, false))).cwiseAbs();
  const Noktalar T = X;

  // The smallest Jacobian of an element depends on its own ten nodes only: after the first
  // evaluation, only the elements with a node changed since the previous one are evaluated again.
  Vektor m;
  Noktalar X_son;
  auto bozuklar = [&]() -> std::vector<Eigen::Index> {
    if (m.size() == 0) {
      m = eleman::en_kucuk_jakobiyen(X, tet10, isaret);
    } else {
      std::vector<char> degisti(static_cast<size_t>(X.rows()), 0);
      for (Eigen::Index n = 0; n < X.rows(); ++n)
        for (int c = 0; c < 3; ++c)
          if (std::bit_cast<uint64_t>(X(n, c)) != std::bit_cast<uint64_t>(X_son(n, c)))
            degisti[static_cast<size_t>(n)] = 1;
      std::vector<Eigen::Index> sec;
      for (Eigen::Index e = 0; e < ne; ++e)
        for (int j = 0; j < 10; ++j)
          if (degisti[static_cast<size_t>(tet10(e, j))]) {
            sec.push_back(e);
            break;
          }
      if (!sec.empty()) {
        const Eigen::Index k = static_cast<Eigen::Index>(sec.size());
        Tet10 alt(k, 10);
        Vektor alt_isaret(k);
        for (Eigen::Index i = 0; i < k; ++i) {
          alt.row(i) = tet10.row(sec[static_cast<size_t>(i)]);
          alt_isaret[i] = isaret[sec[static_cast<size_t>(i)]];
        }
        const Vektor ma = eleman::en_kucuk_jakobiyen(X, alt, alt_isaret);
        for (Eigen::Index i = 0; i < k; ++i) m[sec[static_cast<size_t>(i)]] = ma[i];
      }
    }
    X_son = X;
    std::vector<Eigen::Index> b;
    for (Eigen::Index e = 0; e < ne; ++e)
      if (m[e] < JAKOBIYEN_ORANI * J0[e]) b.push_back(e);
    return b;
  };
  // Mid-edge nodes of the given elements onto the middle of their corners.
  auto ortalar_duz = [&](const std::vector<Eigen::Index>& te) {
    for (int i = 0; i < 6; ++i) {
      const auto [a, b] = eleman::KENARLAR[static_cast<size_t>(i)];
      for (Eigen::Index e : te) X.row(tet10(e, 4 + i)) = 0.5 * (X.row(tet10(e, a)) + X.row(tet10(e, b)));
    }
  };
  // Every edge of the mesh that ends at one of the given corners made straight.
  auto degen_ortalar_duz = [&](const std::vector<int64_t>& dugumler) {
    if (dugumler.empty()) return;
    std::vector<char> sec(static_cast<size_t>(X.rows()), 0);
    for (int64_t n : dugumler) sec[static_cast<size_t>(n)] = 1;
    for (int i = 0; i < 6; ++i) {
      const auto [a, b] = eleman::KENARLAR[static_cast<size_t>(i)];
      for (Eigen::Index e = 0; e < ne; ++e)
        if (sec[static_cast<size_t>(tet10(e, a))] || sec[static_cast<size_t>(tet10(e, b))])
          X.row(tet10(e, 4 + i)) = 0.5 * (X.row(tet10(e, a)) + X.row(tet10(e, b)));
    }
  };
  auto koseleri = [&](const std::vector<Eigen::Index>& elemanlar, bool yalniz_tasinan) {
    std::vector<int64_t> kd;
    for (Eigen::Index e : elemanlar)
      for (int j = 0; j < 4; ++j)
        if (!yalniz_tasinan || kose_tasindi[tet10(e, j)]) kd.push_back(tet10(e, j));
    return kumele(std::move(kd));
  };

  std::vector<Eigen::Index> bad = bozuklar();
  if (bad.empty()) return;
  bilgi.geri_alinan += static_cast<int64_t>(bad.size());
  ortalar_duz(bad);

  for (double s : GERI_ADIMLARI) {
    bad = bozuklar();
    if (bad.empty()) break;
    bilgi.geri_alinan += static_cast<int64_t>(bad.size());
    const std::vector<int64_t> kd = koseleri(bad, true);
    for (int64_t n : kd) X.row(n) = X0.row(n) + s * (T.row(n) - X0.row(n));
    degen_ortalar_duz(kd);
  }

  bad = bozuklar();
  if (!bad.empty()) {
    bilgi.geri_alinan += static_cast<int64_t>(bad.size());
    const std::vector<int64_t> kd = koseleri(bad, false);
    std::vector<char> sec(static_cast<size_t>(X.rows()), 0);
    for (int64_t n : kd) {
      X.row(n) = X0.row(n);
      sec[static_cast<size_t>(n)] = 1;
    }
    std::vector<Eigen::Index> komsu;
    for (Eigen::Index e = 0; e < ne; ++e)
      for (int j = 0; j < 4; ++j)
        if (sec[static_cast<size_t>(tet10(e, j))]) {
          komsu.push_back(e);
          break;
        }
    ortalar_duz(komsu);
    if (!bozuklar().empty()) {
      X = X0;
      bilgi.geri_alinan = -1;
    }
  }
}

// ---- Driver ------------------------------------------------------------------------------

namespace {

// A corner node's claim on a CAD edge (v < 0) or a CAD vertex (v >= 0).
struct Talep {
  Kume kenarlar;
  double d = 0.0;
  int64_t v = -1;
};

// Insertion-ordered node -> claim; a later claim replaces the value in place.
class Talepler {
 public:
  Talep* bul(int64_t n) {
    auto it = tablo_.find(n);
    return it == tablo_.end() ? nullptr : &it->second;
  }
  void koy(int64_t n, Talep t) {
    auto [it, yeni] = tablo_.insert_or_assign(n, std::move(t));
    if (yeni) sira_.push_back(n);
  }
  void sil(int64_t n) { tablo_.erase(n); }
  template <class F>
  void gez(F&& f) {
    for (int64_t n : sira_) {
      auto it = tablo_.find(n);
      if (it != tablo_.end()) f(n, it->second);
    }
  }

 private:
  std::vector<int64_t> sira_;
  std::unordered_map<int64_t, Talep> tablo_;
};

Noktalar satirlar(const Noktalar& X, const std::vector<int64_t>& dugumler) {
  Noktalar P(static_cast<Eigen::Index>(dugumler.size()), 3);
  for (size_t i = 0; i < dugumler.size(); ++i) P.row(static_cast<Eigen::Index>(i)) = X.row(dugumler[i]);
  return P;
}

bool alt_kume(const Kume& a, const Etiket& b) { return std::includes(b.begin(), b.end(), a.begin(), a.end()); }

size_t ortak_sayisi(const Kume& a, const Etiket& b) {
  size_t n = 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j)
      ++i;
    else if (*j < *i)
      ++j;
    else {
      ++n;
      ++i;
      ++j;
    }
  }
  return n;
}

// The corners' targets and claims, and the corners' feet on each face of their label before any
// snapping: the mid-edge nodes' local search starts between those of their two corners.
struct Koseler {
  GrupHaritasi gruplar;                            // corner nodes grouped by equal label
  std::vector<Izdusum> parcalar;                   // each group's result on each face of its label
  std::vector<size_t> grup_parcasi;                // first piece of each group
  std::vector<int32_t> grup, satir;                // per node: its group and its row there (-1: none)
  Talepler talep;                                  // claims on CAD edges and vertices
  std::vector<std::pair<int64_t, Nokta3>> hedef;   // (node, target) in the order of the groups
  std::unordered_map<int64_t, size_t> hedef_yeri;  // node -> its entry in hedef

  // Parameters of corner n's foot on face f; NaN where n is no corner of f's groups.
  void uv(int64_t n, int64_t f, double* uv) const {
    uv[0] = uv[1] = NAN_;
    const int32_t g = grup[static_cast<size_t>(n)];
    if (g < 0) return;
    const Etiket& yuzler = gruplar[static_cast<size_t>(g)].first;
    const auto it = std::lower_bound(yuzler.begin(), yuzler.end(), f);
    if (it == yuzler.end() || *it != f) return;
    const Izdusum& r = parcalar[grup_parcasi[static_cast<size_t>(g)] + static_cast<size_t>(it - yuzler.begin())];
    uv[0] = r.uv(satir[static_cast<size_t>(n)], 0);
    uv[1] = r.uv(satir[static_cast<size_t>(n)], 1);
  }
};

// Corner targets, group by group, measured from the positions before the run; the faces of all
// groups in one batch. A corner of a group of several faces within yapisma of a CAD edge of those
// faces, or of a CAD vertex of two of them, claims it and targets it.
Koseler kose_hedefleri(const Noktalar& X0, const EtiketHaritasi& etiket, CadGeometri& geo, double yapisma) {
  Koseler k;
  k.gruplar = grup_haritasi(etiket);
  std::vector<Noktalar> kose_P;
  kose_P.reserve(k.gruplar.size());
  std::vector<std::pair<const Etiket*, const Noktalar*>> isler;
  for (const auto& [yuzler, dug] : k.gruplar) {
    kose_P.push_back(satirlar(X0, dug));
    isler.emplace_back(&yuzler, &kose_P.back());
  }
  std::vector<Izdusum> yakin = en_yakin_yuzler(geo, isler, {}, &k.parcalar);
  k.grup.assign(static_cast<size_t>(X0.rows()), -1);
  k.satir.assign(static_cast<size_t>(X0.rows()), -1);
  k.grup_parcasi.assign(k.gruplar.size() + 1, 0);
  for (size_t g = 0; g < k.gruplar.size(); ++g) {
    const auto& [yuzler, dug] = k.gruplar[g];
    k.grup_parcasi[g + 1] = k.grup_parcasi[g] + yuzler.size();
    for (size_t i = 0; i < dug.size(); ++i) {
      k.grup[static_cast<size_t>(dug[i])] = static_cast<int32_t>(g);
      k.satir[static_cast<size_t>(dug[i])] = static_cast<int32_t>(i);
    }
  }
  for (size_t g = 0; g < k.gruplar.size(); ++g) {
    const auto& [yuzler, dug] = k.gruplar[g];
    const Noktalar& P = kose_P[g];
    Izdusum& r = yakin[g];
    if (yuzler.size() > 1) {
      for (size_t e = 0; e < geo.kenarlar.size(); ++e) {
        if (!alt_kume(geo.kenar_yuzleri[e], yuzler)) continue;
        const Izdusum rk = geo.kenara(static_cast<int64_t>(e), P);
        for (size_t i = 0; i < dug.size(); ++i) {
          const Eigen::Index ii = static_cast<Eigen::Index>(i);
          if (!(rk.d[ii] <= yapisma)) continue;
          const Talep* t = k.talep.bul(dug[i]);
          if (t == nullptr || rk.d[ii] < t->d) {
            k.talep.koy(dug[i], Talep{{static_cast<int64_t>(e)}, rk.d[ii], -1});
            r.Q.row(ii) = rk.Q.row(ii);
          }
        }
      }
      for (Eigen::Index v = 0; v < geo.koseler.rows(); ++v) {
        if (ortak_sayisi(geo.kose_yuzleri[static_cast<size_t>(v)], yuzler) < 2) continue;
        for (size_t i = 0; i < dug.size(); ++i) {
          const Eigen::Index ii = static_cast<Eigen::Index>(i);
          const double dv = (P.row(ii) - geo.koseler.row(v)).norm();
          if (dv <= yapisma) {
            k.talep.koy(dug[i], Talep{geo.kose_kenarlari[static_cast<size_t>(v)], dv, v});
            r.Q.row(ii) = geo.koseler.row(v);
          }
        }
      }
    }
    for (size_t i = 0; i < dug.size(); ++i) {
      k.hedef_yeri[dug[i]] = k.hedef.size();
      k.hedef.emplace_back(dug[i], r.Q.row(static_cast<Eigen::Index>(i)).transpose());
    }
  }
  return k;
}

// One node per CAD vertex: the claimant nearest to it before the run keeps it; the others target
// the nearest face of their label instead.
void kose_paylari(Koseler& k, const Noktalar& X0, const EtiketHaritasi& etiket, CadGeometri& geo) {
  std::vector<std::pair<int64_t, std::vector<int64_t>>> kosedekiler;
  std::map<int64_t, size_t> kose_yeri;
  k.talep.gez([&](int64_t n, const Talep& t) {
    if (t.v < 0) return;
    auto [it, yeni] = kose_yeri.emplace(t.v, kosedekiler.size());
    if (yeni) kosedekiler.emplace_back(t.v, std::vector<int64_t>{});
    kosedekiler[it->second].second.push_back(n);
  });
  std::vector<int64_t> fazla;  // claimants that lose their vertex
  for (auto& [v, liste] : kosedekiler) {
    const Eigen::RowVector3d kp = geo.koseler.row(v);
    std::stable_sort(liste.begin(), liste.end(),
                     [&](int64_t a, int64_t b) { return (X0.row(a) - kp).norm() < (X0.row(b) - kp).norm(); });
    for (size_t i = 1; i < liste.size(); ++i) {
      const int64_t n = liste[i];
      k.talep.sil(n);
      fazla.push_back(n);
    }
  }
  std::vector<Noktalar> P;
  P.reserve(fazla.size());
  std::vector<std::pair<const Etiket*, const Noktalar*>> isler;
  for (int64_t n : fazla) {
    P.emplace_back(X0.row(n));
    isler.emplace_back(&etiket.at(n), &P.back());
  }
  const std::vector<Izdusum> r = en_yakin_yuzler(geo, isler);
  for (size_t i = 0; i < fazla.size(); ++i) k.hedef[k.hedef_yeri.at(fazla[i])].second = r[i].Q.row(0).transpose();
}

// Corner moves within siniri; a corner left in place gives up its claim.
void koseleri_tasi(Noktalar& X, const Noktalar& X0, Koseler& k, double siniri, Bilgi& bilgi) {
  for (const auto& [n, q] : k.hedef) {
    if ((q.transpose() - X0.row(n)).norm() <= siniri) {
      X.row(n) = q.transpose();
      ++bilgi.kose;
    } else {
      ++bilgi.atlanan;
      k.talep.sil(n);
    }
  }
  k.talep.gez([&](int64_t, const Talep& t) { ++(t.v < 0 ? bilgi.cad_kenarina : bilgi.cad_kosesine); });
}

// Every mid-edge node onto the middle of its (moved) corners, on the threads: a node of several
// elements from the last of them in the order (edge, element), as one loop over them would.
void ortalari_ortala(Noktalar& X, const Tet10& tet10) {
  const Eigen::Index ne = tet10.rows();
  std::vector<int64_t> son(static_cast<size_t>(X.rows()), -1);
  for (int i = 0; i < 6; ++i)
    for (Eigen::Index e = 0; e < ne; ++e) son[static_cast<size_t>(tet10(e, 4 + i))] = i * ne + e;
  kosut::dongu(6 * ne, kosut::HAFIF, [&](int64_t r) {
    const Eigen::Index e = r % ne;
    const int i = static_cast<int>(r / ne);
    const int64_t m = tet10(e, 4 + i);
    if (son[static_cast<size_t>(m)] != r) return;
    const auto [a, b] = eleman::KENARLAR[static_cast<size_t>(i)];
    X.row(m) = 0.5 * (X.row(tet10(e, a)) + X.row(tet10(e, b)));
  });
}

// The corners of each boundary mid-edge node, from the last boundary triangle that has it
// ({-1, -1} for other nodes).
using OrtaUclari = std::vector<std::array<int64_t, 2>>;
OrtaUclari orta_uclari(const Sinir6& sinir, Eigen::Index dugum_sayisi) {
  OrtaUclari u(static_cast<size_t>(dugum_sayisi), {-1, -1});
  static constexpr int ORTA_UCLARI[3][3] = {{3, 0, 1}, {4, 1, 2}, {5, 2, 0}};
  for (Eigen::Index t = 0; t < sinir.rows(); ++t)
    for (const auto& s : ORTA_UCLARI) u.at(static_cast<size_t>(sinir(t, s[0]))) = {sinir(t, s[1]), sinir(t, s[2])};
  return u;
}

using Hedefler = std::vector<std::pair<int64_t, Nokta3>>;

// Targets of the mid-edge nodes grouped by label, all faces in one batch; on a face of the
// kernel's surfaces each node's search starts between its corners' feet.
void yuz_orta_hedefleri(const Noktalar& X, const std::vector<std::pair<Etiket, std::vector<int64_t>>>& gruplar,
                        const OrtaUclari& uclar, const Koseler& k, CadGeometri& geo, Hedefler& hedef) {
  std::vector<Noktalar> P;
  P.reserve(gruplar.size());
  std::vector<std::pair<const Etiket*, const Noktalar*>> isler;
  std::vector<ParametreCiftleri> B;  // per piece on a kernel's surface: the corners' feet
  std::vector<const ParametreCiftleri*> baslangic;
  size_t adet = 0;
  for (const auto& [etiket, ms] : gruplar)
    for (int64_t f : etiket) adet += geo.kaydi(f).izdusurucu ? 1 : 0;
  B.reserve(adet);
  for (const auto& [etiket, ms] : gruplar) {
    P.push_back(satirlar(X, ms));
    isler.emplace_back(&etiket, &P.back());
    for (int64_t f : etiket) {
      if (!geo.yerel || !geo.kaydi(f).izdusurucu) {
        baslangic.push_back(nullptr);
        continue;
      }
      ParametreCiftleri& b = B.emplace_back(static_cast<Eigen::Index>(ms.size()), 4);
      for (size_t i = 0; i < ms.size(); ++i) {
        const auto [a, c] = uclar[static_cast<size_t>(ms[i])];
        k.uv(a, f, &b(static_cast<Eigen::Index>(i), 0));
        k.uv(c, f, &b(static_cast<Eigen::Index>(i), 2));
      }
      baslangic.push_back(&b);
    }
  }
  const std::vector<Izdusum> r = en_yakin_yuzler(geo, isler, baslangic);
  for (size_t g = 0; g < gruplar.size(); ++g) {
    const std::vector<int64_t>& ms = gruplar[g].second;
    for (size_t i = 0; i < ms.size(); ++i) hedef.emplace_back(ms[i], r[g].Q.row(static_cast<Eigen::Index>(i)));
  }
}

// Boundary mid-edge targets: on a common CAD edge of both corners, else the nearest face.
Hedefler orta_hedefleri(const Noktalar& X, const Sinir6& sinir, const TamVektor& sinir_yuz, const OrtaUclari& uclar,
                        Koseler& k, CadGeometri& geo) {
  static constexpr int ORTA_SUTUNLARI[] = {3, 4, 5};
  const EtiketHaritasi orta_etiket = etiket_haritasi(ORTA_SUTUNLARI, sinir, sinir_yuz);
  // Groups in the order of their first node; the index maps keep the lookups logarithmic.
  std::vector<std::pair<int64_t, std::vector<int64_t>>> kenar_gruplari;
  std::vector<std::pair<Etiket, std::vector<int64_t>>> yuz_gruplari;
  std::map<int64_t, size_t> kenar_yeri;
  std::map<Etiket, size_t> yuz_yeri;
  auto ekle = [](auto& gruplar, auto& yer, const auto& anahtar, int64_t p) {
    auto [it, yeni] = yer.emplace(anahtar, gruplar.size());
    if (yeni) gruplar.emplace_back(anahtar, std::vector<int64_t>{});
    gruplar[it->second].second.push_back(p);
  };
  for (const auto& [p, etiket] : orta_etiket) {
    const auto [a, b] = uclar[static_cast<size_t>(p)];
    const Talep* ta = k.talep.bul(a);
    const Talep* tb = k.talep.bul(b);
    Kume ortak;
    if (ta && tb)
      std::set_intersection(ta->kenarlar.begin(), ta->kenarlar.end(), tb->kenarlar.begin(), tb->kenarlar.end(),
                            std::back_inserter(ortak));
    if (!ortak.empty() && etiket.size() > 1)
      ekle(kenar_gruplari, kenar_yeri, ortak.front(), p);
    else
      ekle(yuz_gruplari, yuz_yeri, etiket, p);
  }
  Hedefler hedef;
  for (const auto& [e, ms] : kenar_gruplari) {
    const Izdusum r = geo.kenara(e, satirlar(X, ms));
    for (size_t i = 0; i < ms.size(); ++i) hedef.emplace_back(ms[i], r.Q.row(static_cast<Eigen::Index>(i)));
  }
  yuz_orta_hedefleri(X, yuz_gruplari, uclar, k, geo, hedef);
  return hedef;
}

// Mid-edge moves within a quarter of the edge.
void ortalari_tasi(Noktalar& X, const Hedefler& hedef, const OrtaUclari& uclar, Bilgi& bilgi) {
  for (const auto& [p, q] : hedef) {
    const auto [a, b] = uclar[static_cast<size_t>(p)];
    if ((q.transpose() - X.row(p)).norm() <= ORTA_SINIRI * (X.row(a) - X.row(b)).norm()) {
      X.row(p) = q.transpose();
      ++bilgi.kenar_ortasi;
    }
  }
}

}  // namespace

Bilgi izdusur(Noktalar& X, const Tet10& tet10, const Sinir6& sinir, const TamVektor& sinir_yuz, CadGeometri& geo,
              double zarf_mm, double sapma_mm) {
  const auto t_bas = std::chrono::steady_clock::now();
  Bilgi bilgi;
  const Noktalar X0 = X;
  static constexpr int KOSE_SUTUNLARI[] = {0, 1, 2};
  const EtiketHaritasi kose_etiket = etiket_haritasi(KOSE_SUTUNLARI, sinir, sinir_yuz);

  Koseler k = kose_hedefleri(X0, kose_etiket, geo, YAPISMA * zarf_mm);
  kose_paylari(k, X0, kose_etiket, geo);
  koseleri_tasi(X, X0, k, 3.0 * zarf_mm + 2.0 * sapma_mm, bilgi);

  ortalari_ortala(X, tet10);
  const OrtaUclari uclar = orta_uclari(sinir, X.rows());
  const Hedefler orta_hedef = orta_hedefleri(X, sinir, sinir_yuz, uclar, k, geo);
  ortalari_tasi(X, orta_hedef, uclar, bilgi);

  // Repair.
  Maske kose_tasindi = Maske::Constant(X.rows(), false);
  for (const auto& [n, q] : k.hedef) kose_tasindi[n] = true;
  geri_al(X, X0, tet10, kose_tasindi, bilgi);

  for (const auto& [n, q] : k.hedef)
    bilgi.en_buyuk_kose_mm = std::max(bilgi.en_buyuk_kose_mm, (X.row(n) - X0.row(n)).norm());
  for (const auto& [p, q] : orta_hedef)
    bilgi.en_buyuk_orta_mm = std::max(bilgi.en_buyuk_orta_mm, (X.row(p) - X0.row(p)).norm());
  bilgi.sure_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_bas).count();
  return bilgi;
}

Oturma oturma(const ag::Ag& ag, CadGeometri& geo) {
  Oturma o;
  const Sinir6& S = ag.sinir;
  const Noktalar& X = ag.dugum;
  // Local size of each boundary node, the corners of each boundary mid-edge node, and the
  // (face, node) pairs, one each.
  std::vector<double> boy(static_cast<size_t>(X.rows()), 0.0);
  const OrtaUclari uclar = orta_uclari(S, X.rows());
  std::vector<std::pair<int64_t, int64_t>> ciftler;
  ciftler.reserve(static_cast<size_t>(6 * S.rows()));
  for (Eigen::Index t = 0; t < S.rows(); ++t) {
    const double h = std::max({(X.row(S(t, 0)) - X.row(S(t, 1))).norm(), (X.row(S(t, 1)) - X.row(S(t, 2))).norm(),
                               (X.row(S(t, 2)) - X.row(S(t, 0))).norm()});
    for (int c = 0; c < 6; ++c) {
      double& b = boy[static_cast<size_t>(S(t, c))];
      b = std::max(b, h);
      ciftler.emplace_back(ag.sinir_yuz(t), S(t, c));
    }
  }
  auto orta = [&](int64_t n) {
    const auto [a, b] = uclar[static_cast<size_t>(n)];
    return Nokta3(0.5 * (X.row(a) + X.row(b)).transpose());
  };
  for (Eigen::Index n = 0; n < X.rows(); ++n)
    if (uclar[static_cast<size_t>(n)][0] >= 0)
      o.en_buyuk_orta_mm = std::max(o.en_buyuk_orta_mm, (X.row(n).transpose() - orta(n)).norm());
  std::sort(ciftler.begin(), ciftler.end());
  ciftler.erase(std::unique(ciftler.begin(), ciftler.end()), ciftler.end());
  // Each face's nodes in one batch; then the chord middles of the mid-edge nodes off their face.
  auto olc = [&](const std::vector<std::pair<int64_t, int64_t>>& c, auto&& nokta) {
    std::vector<Noktalar> P;
    std::vector<YuzIsi> isler;
    std::vector<size_t> bas;
    for (size_t i = 0; i < c.size();) {
      size_t j = i;
      while (j < c.size() && c[j].first == c[i].first) ++j;
      Noktalar& p = P.emplace_back(static_cast<Eigen::Index>(j - i), 3);
      for (size_t k = i; k < j; ++k) p.row(static_cast<Eigen::Index>(k - i)) = nokta(c[k].second).transpose();
      bas.push_back(i);
      i = j;
    }
    for (size_t j = 0; j < P.size(); ++j) isler.push_back({c[bas[j]].first, &P[j]});
    const std::vector<Izdusum> r = geo.yuzlere(isler);
    std::vector<double> d(c.size());
    for (size_t j = 0; j < r.size(); ++j)
      for (Eigen::Index i = 0; i < r[j].d.size(); ++i) d[bas[j] + static_cast<size_t>(i)] = r[j].d[i];
    return d;
  };
  const std::vector<double> d = olc(ciftler, [&](int64_t n) { return Nokta3(X.row(n).transpose()); });
  std::vector<std::pair<int64_t, int64_t>> ortalar;
  std::vector<double> kalan;
  std::vector<int64_t> disi;
  for (size_t k = 0; k < ciftler.size(); ++k) {
    const int64_t n = ciftler[k].second;
    const double b = boy[static_cast<size_t>(n)];
    const double dk = std::isfinite(d[k]) ? d[k] : SONSUZ;
    if (uclar[static_cast<size_t>(n)][0] < 0) {
      if (dk <= OTURMA_SINIRI * b)
        o.en_buyuk_kose_mm = std::max(o.en_buyuk_kose_mm, dk);
      else if (disi.empty() || disi.back() != n)
        disi.push_back(n);
    } else if (!(dk <= OTURMA_SINIRI * b)) {
      ortalar.push_back(ciftler[k]);
      kalan.push_back(dk);
    }
  }
  std::sort(disi.begin(), disi.end());
  o.kose_disi = std::unique(disi.begin(), disi.end()) - disi.begin();
  for (Eigen::Index n = 0; n < X.rows(); ++n)
    if (boy[static_cast<size_t>(n)] > 0.0 && uclar[static_cast<size_t>(n)][0] < 0) ++o.kose;
  const std::vector<double> dm = olc(ortalar, orta);
  for (size_t k = 0; k < ortalar.size(); ++k) {
    const double b = boy[static_cast<size_t>(ortalar[k].second)];
    const double fazla = std::isfinite(dm[k]) ? std::max(0.0, kalan[k] - dm[k]) : SONSUZ;
    o.orta_orani = std::max(o.orta_orani, b > 0.0 ? fazla / b : SONSUZ);
  }
  return o;
}

bool oturuyor(const Oturma& o, const std::optional<ag::IzdusumRaporu>& rapor) {
  int64_t izin = 0;
  if (rapor) izin = rapor->atlanan + 4 * std::max<int64_t>(rapor->geri_alinan, 0);
  izin = std::min(izin, static_cast<int64_t>(OTURMA_KOSE_PAYI * static_cast<double>(o.kose)));
  return o.orta_orani <= OTURMA_SINIRI && o.kose_disi <= izin;
}

Bilgi izdusur(ag::Ag& ag, const ag::Kati& kati, double zarf_mm, double sapma_mm) {
  const auto t_bas = std::chrono::steady_clock::now();  // the CAD topology counts in the run's time
  // A fault inside the kernel, or a failure outside the per-point fallbacks, ends as AgHatasi.
  Bilgi b = ag::cad_korumali("Ağ CAD'e oturtulamadı", [&] {
    CadGeometri geo(kati);
    return izdusur(ag.dugum, ag.tet10, ag.sinir, ag.sinir_yuz, geo, zarf_mm, sapma_mm);
  });
  b.sure_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_bas).count();
  return b;
}

ag::Ag oturtulmus_ag(const ag::Kati& kati, const ag::AgAyarlari& ayar) {
  ag::Ag a = ag::ag_kur(kati, ayar);
  if (!ayar.izdusum || ag::fasetli(kati)) return a;
  const double zarf_mm = ag::zarf(ayar, a.kenar, kati.kosegen()) * kati.kosegen();
  const Bilgi b = izdusur(a, kati, zarf_mm, ag::yuzey_sapmasi(kati));
  a.sure.koy("izdusum_s", b.sure_s);
  a.izdusum = b;
  a.hacim = ag::yeni_ag_hacmi(a.dugum, a.tet10, kati.no);
  return a;
}

}  // namespace kmq::izdusum
