// Weld seam fatigue: toe from the CAD faces, refined strip, hot-spot reading and assessment.
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/kaynak_ic.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "kmq/ag/cad.h"
#include "kmq/ag/inceltme.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/hesap/yorulma_ic.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/nokta_agaci.h"

namespace kmq::kaynak {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Replaces every match in the string, so the message builders in degerlendir call it first and
// append the closing period afterwards.
void hepsini_degistir(std::string& s, char eski, char yeni) { std::replace(s.begin(), s.end(), eski, yeni); }

// An absent value and 0.0 both count as not given, so a thickness or step of 0 means "find it
// out". NaN compares unequal to 0 and therefore counts as given.
bool verilmis(const std::optional<double>& t) { return t && *t != 0.0; }

// Geometry-kernel failures leave as our run-time error with the kernel's text.
[[noreturn]] void cad_cekirdegi_hatasi(const Standard_Failure& e) {
  // The kernel text may be null or empty; the exception's type name then stands in, so the
  // sentence still carries a cause.
  const char* m = e.GetMessageString();
  throw AgHatasi(std::string("Dikiş ucu geometrisi okunamadı: ") + (m && *m ? m : e.DynamicType()->Name()) + ".");
}

}  // namespace

// ================================================================ records and curve

std::optional<int64_t> DikisSonuc::en_buyuk() const {
  // Finiteness is tracked apart from the maximum: {0.5, inf} gives index 1, {NaN, 0.8, 0.8} gives
  // index 1, and {inf, NaN} gives nothing although inf was the largest value seen.
  std::optional<int64_t> b;
  bool sonlu = false;
  for (Eigen::Index i = 0; i < a.size(); ++i) {
    const double x = a[i];
    if (std::isnan(x)) continue;
    sonlu = sonlu || std::isfinite(x);
    if (!b || x > a[*b]) b = i;
  }
  return sonlu ? b : std::nullopt;
}

double Sonuc::karar() const {
  // NaN marks "no seam yet". A comparison with NaN is false, so the isnan test below is what lets
  // the first readable seam in.
  double k = NaN;
  for (const DikisSonuc& d : dikisler)
    if (const auto b = d.en_buyuk()) {
      const double x = d.a[*b];
      if (std::isnan(k) || x > k) k = x;
    }
  return k;
}

// With FAT 100, N = 2e6 gives 100 MPa, N = 250000 gives 100 * 8^(1/3) = 200 MPa, and an absent N
// gives 100 * 0.2^(1/3), about 58.5 MPa. N must be positive, because the power has no finite real
// value otherwise; hesapla checks this before the first call.
double dayanim(double FAT, std::optional<double> N) {
  double n = N ? *N : N_DIZ;
  if (n > N_DIZ) n = N_DIZ;
  return FAT * std::pow(N_C / n, 1.0 / M_EGIM);
}

// Splits an assembly-wide face number into solid number and face number within that solid, both as
// the callers use them, counted from 1. The assembly error is rethrown with its text as
// KaynakHatasi, so seam code has one error type to deal with.
std::pair<int64_t, int64_t> montaj_yuzu(const std::vector<ag::Kati>& katilar, int64_t genel) {
  try {
    return montaj::yerel_yuz(katilar, genel);
  } catch (const MontajHatasi& e) {
    throw KaynakHatasi(e.what());
  }
}

std::string dikis_adi(const Dikis& d, const std::vector<ag::Kati>* katilar) {
  using metin::tam;
  // Without an assembly the numbers are printed as entered and not checked here; with one, a bad
  // number throws while the label is being built.
  if (!katilar) return "yüz " + tam(d.dikis_yuz) + " / " + tam(d.levha_yuz);
  const auto [kd, yd] = montaj_yuzu(*katilar, d.dikis_yuz);
  const auto [kl, yl] = montaj_yuzu(*katilar, d.levha_yuz);
  return "katı " + tam(kd) + " yüz " + tam(yd) + " / katı " + tam(kl) + " yüz " + tam(yl);
}

// The key holds what shapes the refined strip: the two faces, the entered thickness and the two
// strip constants. FAT and the label are left out, so changing them keeps the key. An absent
// thickness and 0 both write "0", matching how verilmis treats them. Seam order is part of the
// key.
std::string ag_anahtari(const std::vector<Dikis>* dikisler) {
  if (!dikisler || dikisler->empty()) return "";
  std::string s = "|kaynak-1|";
  for (size_t i = 0; i < dikisler->size(); ++i) {
    const Dikis& d = (*dikisler)[i];
    if (i > 0) s += ";";
    s += metin::tam(d.dikis_yuz) + ":" + metin::tam(d.levha_yuz) + ":" + (verilmis(d.t) ? metin::g(*d.t) : "0");
  }
  return s + "|" + metin::g(INCELTME_ORANI) + "|" + metin::g(SERIT);
}

// ================================================================ toe geometry

namespace {

// Face no of a solid; KaynakHatasi outside 1..Extent.
TopoDS_Face yuz_al(const ag::Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita = nullptr) {
  // Declared outside the if because harita may point to it until the return. Callers with several
  // lookups on one solid pass their own map and avoid rebuilding it.
  TopTools_IndexedMapOfShape kendi;
  if (!harita) {
    kendi = ag::yuz_haritasi(kati);
    harita = &kendi;
  }
  // The range test works on the 64-bit number, before the cast to int, so a huge number cannot
  // wrap round to an existing face.
  if (no < 1 || no > harita->Extent())
    throw KaynakHatasi("Yüz " + metin::tam(no) + " yok (parçada " + metin::tam(harita->Extent()) + " yüz var).");
  return TopoDS::Face(harita->FindKey(static_cast<int>(no)));
}

gp_Pnt pnt(const Nokta3& p) { return gp_Pnt(p.x(), p.y(), p.z()); }

// State of the projection of q on the plate face.
class YuzSinifi {
 public:
  // Pairs the untrimmed surface, used for projecting, with a classifier that knows the face's
  // boundary in the same u, v parameters. The classifier tolerance is the larger of the face's own
  // and the caller's.
  YuzSinifi(const TopoDS_Face& f, double tol)
      : S_(BRep_Tool::Surface(f)), C_(f, std::max(BRep_Tool::Tolerance(f), tol)) {}
  // Takes the nearest projection and classifies its u, v. Height above or below the face plays no
  // part, so a point hovering over the plate also reads as IN.
  TopAbs_State durum(const Nokta3& q) const {
    GeomAPI_ProjectPointOnSurf pr(pnt(q), S_);
    if (pr.NbPoints() == 0) return TopAbs_OUT;
    double u = 0.0, v = 0.0;
    pr.LowerDistanceParameters(u, v);
    return C_.Perform(gp_Pnt2d(u, v));
  }
  double uzaklik(const Nokta3& q, bool& var) const {
    GeomAPI_ProjectPointOnSurf pr(pnt(q), S_);
    var = pr.NbPoints() > 0;
    return var ? pr.LowerDistance() : 0.0;
  }

 private:
  Handle(Geom_Surface) S_;
  BRepTopAdaptor_FClass2d C_;
};

// Seam-face edges lying on the plate face of another solid.
std::vector<TopoDS_Edge> geometrik_kenarlar(const TopoDS_Face& fd, const TopoDS_Face& fl, double tol) {
  // Two solids share no edge objects, so contact is decided by geometry: sampled edge points must
  // lie near the plate surface and inside the plate face's boundary.
  const Handle(Geom_Surface) S = BRep_Tool::Surface(fl);
  BRepTopAdaptor_FClass2d C(fl, std::max(BRep_Tool::Tolerance(fl), tol));
  std::vector<TopoDS_Edge> L;
  for (TopExp_Explorer ex(fd, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge e = TopoDS::Edge(ex.Current());
    // A degenerated edge has no 3D curve to sample.
    if (BRep_Tool::Degenerated(e)) continue;
    // A face can list one edge twice with opposite orientations, as on a closed cylinder. IsSame
    // ignores orientation, so the edge is kept once.
    if (std::any_of(L.begin(), L.end(), [&](const TopoDS_Edge& k) { return k.IsSame(e); })) continue;
    BRepAdaptor_Curve c(e);
    const double w0 = c.FirstParameter(), w1 = c.LastParameter();
    bool uyar = true;
    // Seven parameters from end to end, both ends included: a range of 0 to 12 is tested at 0, 2,
    // 4 and so on up to 12. One failing sample drops the whole edge; edges are not split where
    // they leave the plate.
    for (int i = 0; i < 7 && uyar; ++i) {
      const gp_Pnt p = c.Value(w0 + (w1 - w0) * i / 6.0);
      GeomAPI_ProjectPointOnSurf pr(p, S);
      // The distance has to be tested separately, since the classifier below sees u, v alone and
      // would accept an edge running parallel above the plate.
      if (pr.NbPoints() == 0 || pr.LowerDistance() > tol) {
        uyar = false;
        break;
      }
      double u = 0.0, v = 0.0;
      pr.LowerDistanceParameters(u, v);
      const TopAbs_State st = C.Perform(gp_Pnt2d(u, v));
      uyar = st == TopAbs_IN || st == TopAbs_ON;
    }
    if (uyar) L.push_back(e);
  }
  return L;
}

// Plate thickness: median of the rays cast into the plate beside the toe; absent when none hits.
std::optional<double> kalinlik(const ag::Kati& kati, const Noktalar& P, const Noktalar& D, const Nokta3& n0, double s) {
  // One ray per toe sample, started s away from the toe on the plate side and shot against the
  // outward normal through the whole solid.
  IntCurvesFace_ShapeIntersector is;
  is.Load(*kati.sekil, 1e-7);
  std::vector<double> t;
  for (Eigen::Index i = 0; i < P.rows(); ++i) {
    // The start lies 1e-4 below the plate face, which keeps that face itself from being the
    // nearest hit. The same 1e-4 is added back to the hit distance: a 10 mm plate is hit at 9.9999
    // and reported as 10.
    const Nokta3 q = P.row(i).transpose() + s * D.row(i).transpose() - 1e-4 * n0;
    is.Perform(gp_Lin(pnt(q), gp_Dir(-n0.x(), -n0.y(), -n0.z())), 1e-6, 1e9);
    if (!is.IsDone() || is.NbPnt() < 1) continue;
    double w = std::numeric_limits<double>::infinity();
    // The nearest hit is the far side of the plate; later hits belong to whatever the solid has
    // further along the ray.
    for (int j = 1; j <= is.NbPnt(); ++j) w = std::min(w, is.WParameter(j));
    t.push_back(w + 1e-4);
  }
  if (t.empty()) return std::nullopt;
  std::sort(t.begin(), t.end());
  const size_t m = t.size();
  // The median keeps a few rays that run into a rib or a hole from shifting the result: 10, 10,
  // 10, 30 gives 10. An even count averages the two middle values.
  return m % 2 ? t[m / 2] : 0.5 * (t[m / 2 - 1] + t[m / 2]);
}

std::string nokta_metni(const Nokta3& p) {
  return "[" + metin::kayan(metin::yuvarla(p.x(), 2)) + ", " + metin::kayan(metin::yuvarla(p.y(), 2)) + ", " +
         metin::kayan(metin::yuvarla(p.z(), 2)) + "]";
}

// The seam face and the plate face with their solids and the labels used in messages.
struct Yuzler {
  // Both pointers refer to the caller's solids, which must outlive this record.
  const ag::Kati* kd = nullptr;  // solid of the seam face
  const ag::Kati* kl = nullptr;  // solid of the plate face
  TopoDS_Face fd, fl;
  // Three forms for three places in a sentence: ad_d opens it with a capital, ad_l stands in the
  // middle, and lv follows the words "levha yüzü".
  std::string ad_d, ad_l, lv;
  bool ayni_kati = true;
};

Yuzler yuzleri_al(const ag::Kati* kati, const Dikis& d, const std::vector<ag::Kati>* katilar) {
  using metin::tam;
  // 1. Same face.
  if (d.dikis_yuz == d.levha_yuz) throw KaynakHatasi("Dikiş yüzü ile levha yüzü aynı olamaz.");
  // 2. Faces and labels.
  Yuzler y;
  // With an assembly the face numbers are assembly-wide and kati is not looked at. Without one
  // they are face numbers of kati itself, which must then be given.
  if (katilar) {
    const auto [kd_no, yd] = montaj_yuzu(*katilar, d.dikis_yuz);
    const auto [kl_no, yl] = montaj_yuzu(*katilar, d.levha_yuz);
    y.kd = &(*katilar)[static_cast<size_t>(kd_no - 1)];
    y.kl = &(*katilar)[static_cast<size_t>(kl_no - 1)];
    y.fd = yuz_al(*y.kd, yd);
    y.fl = yuz_al(*y.kl, yl);
    y.ayni_kati = kd_no == kl_no;
    y.ad_d = "Katı " + tam(kd_no) + " yüz " + tam(yd);
    y.ad_l = "katı " + tam(kl_no) + " yüz " + tam(yl);
    y.lv = "(katı " + tam(kl_no) + " yüz " + tam(yl) + ")";
  } else {
    if (!kati) throw KaynakHatasi("Dikiş ucu için katı verilmedi.");
    // One map serves both lookups, so both numbers refer to the same face numbering.
    const TopTools_IndexedMapOfShape harita = ag::yuz_haritasi(*kati);
    y.fd = yuz_al(*kati, d.dikis_yuz, &harita);
    y.fl = yuz_al(*kati, d.levha_yuz, &harita);
    y.kd = y.kl = kati;
    y.ad_d = "Yüz " + tam(d.dikis_yuz);
    y.ad_l = "yüz " + tam(d.levha_yuz);
    y.lv = tam(d.levha_yuz);
  }
  return y;
}

// 3. Flat plate face.
gp_Pln duz_levha(const Yuzler& y) {
  // A plane is required because the later steps use a single normal n0 for the whole toe: for the
  // side direction, the thickness rays and the offset of the reading points.
  BRepAdaptor_Surface yuzey(y.fl);
  if (yuzey.GetType() != GeomAbs_Plane)
    throw KaynakHatasi("Levha yüzü " + y.lv + " düzlem değil: sıcak nokta yöntemi bu sürümde düz levha yüzünde.");
  return yuzey.Plane();
}

// 4. Toe edges.
std::vector<TopoDS_Edge> uc_kenarlari(const Yuzler& y) {
  std::vector<TopoDS_Edge> kenarlar;
  if (y.ayni_kati) {
    // Within one solid, neighbouring faces share the edge object itself, so membership in the
    // plate's edge map is enough. The map compares shapes without orientation, which matters
    // because the two faces hold the shared edge in opposite senses.
    TopTools_IndexedMapOfShape em;
    TopExp::MapShapes(y.fl, TopAbs_EDGE, em);
    for (TopExp_Explorer ex(y.fd, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge e = TopoDS::Edge(ex.Current());
      if (!em.Contains(e) || BRep_Tool::Degenerated(e)) continue;
      if (std::any_of(kenarlar.begin(), kenarlar.end(), [&](const TopoDS_Edge& k) { return k.IsSame(e); })) continue;
      kenarlar.push_back(e);
    }
  } else {
    // The contact tolerance grows with the plate solid but does not drop below 1e-4: a kosegen()
    // of 300 gives 0.03.
    kenarlar = geometrik_kenarlar(y.fd, y.fl, std::max(1e-4, 1e-4 * y.kl->kosegen()));
  }
  if (kenarlar.empty())
    throw KaynakHatasi(y.ad_d + " ile " + y.ad_l +
                       " değmiyor (ortak kenar yok): dikiş ucu, dikiş yüzü ile levha yüzünün ortak kenarıdır.");
  return kenarlar;
}

// 5. Outward plate normal.
Nokta3 dis_normal(const gp_Pln& duzlem, const TopoDS_Face& fl) {
  // The plane's axis belongs to the surface and does not know on which side the material lies. The
  // face's REVERSED flag carries that, and flips the normal.
  const gp_Dir nd = duzlem.Position().Direction();
  Nokta3 n0(nd.X(), nd.Y(), nd.Z());
  if (fl.Orientation() == TopAbs_REVERSED) n0 = -n0;
  return n0;
}

struct Olculer {
  double uzunluk = 0.0;   // total toe length
  double t_tahmin = 0.0;  // thickness given, or a guess from the length
  bool adim_yok = true;   // no step given: a second pass follows
  double h = 0.0;         // sampling step
};

// 7. Length, thickness estimate, step.
Olculer olculeri_al(const std::vector<TopoDS_Edge>& kenarlar, const Dikis& d, std::optional<double> adim) {
  Olculer o;
  for (const auto& e : kenarlar) o.uzunluk += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(e));
  // With no thickness given, 2 % of the toe length serves as a first guess: a 200 mm toe gives t =
  // 4 and a step of 2. The floor of 1 on the length keeps the step above zero.
  o.t_tahmin = verilmis(d.t) ? *d.t : 0.02 * std::max(o.uzunluk, 1.0);
  o.adim_yok = !verilmis(adim);
  o.h = o.adim_yok ? 0.5 * o.t_tahmin : *adim;
  return o;
}

// Toe samples (points and unit tangents).
struct Ornekler {
  // Parallel arrays: T[i] is the tangent at P[i].
  std::vector<Nokta3> P, T;
};

// 8. Sampling.
Ornekler ornekle(const std::vector<TopoDS_Edge>& kenarlar, double h) {
  Ornekler o;
  for (const auto& e : kenarlar) {
    BRepAdaptor_Curve c(e);
    const double L = GCPnts_AbscissaPoint::Length(c);
    // Points are the number of steps rounded up, plus one: L = 10 and h = 3 give 5 points, 2.5
    // apart, so the spacing does not exceed h. The negated comparison below also refuses NaN and
    // infinity before the cast to int.
    const double adet = std::ceil(L / h) + 1.0;
    // A step far below the edge length cannot be sampled (nor stored).
    if (!(adet < 1e7)) throw KaynakHatasi("Dikiş ucu kenarı örneklenemedi.");
    // At least two points, so both ends of a short edge are represented.
    const int n = std::max(2, static_cast<int>(adet));
    // Spacing is even in arc length, not in curve parameter, so samples do not bunch up on
    // unevenly parametrised curves.
    GCPnts_UniformAbscissa ua(c, n);
    if (!ua.IsDone()) throw KaynakHatasi("Dikiş ucu kenarı örneklenemedi.");
    const int np = ua.NbPoints();
    for (int i = 1; i <= np; ++i) {
      gp_Pnt p;
      gp_Vec v;
      c.D1(ua.Parameter(i), p, v);
      // The lower bound on the magnitude avoids dividing zero by zero where the curve derivative
      // vanishes.
      const Nokta3 tg = ag::xyz(v) / std::max(v.Magnitude(), 1e-30);
      Nokta3 q = ag::xyz(p);
      // Both end samples move inwards by UC_PAYI. Where two toe edges meet at a corner, this
      // leaves two separate points with their own tangents instead of one shared point that
      // tekillestir would merge.
      if (i == 1)
        q += UC_PAYI * tg;
      else if (i == np)
        q -= UC_PAYI * tg;
      o.P.push_back(q);
      o.T.push_back(tg);
    }
  }
  return o;
}

// 9. De-duplication at 6 decimals, first occurrence kept in order.
void tekillestir(const Ornekler& o, Noktalar& P, Noktalar& T) {
  // The rounded coordinates serve as the comparison key alone; the points written to P keep their
  // full precision. P and T are filled from the same index list, so their rows stay matched.
  std::set<std::tuple<double, double, double>> gorulen;
  std::vector<size_t> kalan;
  for (size_t i = 0; i < o.P.size(); ++i) {
    const auto anahtar =
        std::make_tuple(metin::yuvarla(o.P[i].x(), 6), metin::yuvarla(o.P[i].y(), 6), metin::yuvarla(o.P[i].z(), 6));
    if (gorulen.insert(anahtar).second) kalan.push_back(i);
  }
  const Eigen::Index N = static_cast<Eigen::Index>(kalan.size());
  P.resize(N, 3);
  T.resize(N, 3);
  for (Eigen::Index i = 0; i < N; ++i) {
    P.row(i) = o.P[kalan[static_cast<size_t>(i)]].transpose();
    T.row(i) = o.T[kalan[static_cast<size_t>(i)]].transpose();
  }
}

// 10. dik: in the plate face, away from the weld.
Noktalar dik_yonler(const Noktalar& P, const Noktalar& T, const Nokta3& n0, const YuzSinifi& sinif, double s,
                    const std::string& lv) {
  const Eigen::Index N = P.rows();
  Noktalar D(N, 3);
  for (Eigen::Index i = 0; i < N; ++i) {
    // Normal cross tangent lies in the plate and is square to the toe, but its sign depends on the
    // edge's direction. With n0 = (0,0,1) and tangent (1,0,0) it is (0,1,0); if the plate lies at
    // negative y, the probes below turn it to (0,-1,0).
    Nokta3 di = n0.cross(T.row(i).transpose());
    di /= di.norm();
    const Nokta3 p = P.row(i).transpose();
    const TopAbs_State arti = sinif.durum(p + s * di), eksi = sinif.durum(p - s * di);
    // IN on the plus side wins at once, and this branch keeps di as it is. ON is weaker: it counts
    // only if the minus side is not IN. When both sides are IN, as for a weld standing in the
    // middle of another solid's face, the plus side stays and dik_yonleri_duzelt settles it.
    if (arti == TopAbs_IN || (arti == TopAbs_ON && eksi != TopAbs_IN)) {
    } else if (eksi == TopAbs_IN || eksi == TopAbs_ON) {
      di = -di;
    } else {
      throw KaynakHatasi("Dikiş ucunun yanında levha yüzü " + lv + " bulunamadı (nokta " + nokta_metni(p) + ").");
    }
    D.row(i) = di.transpose();
  }
  return D;
}

// 10. Between two solids dik must point out of the seam's solid.
void dik_yonleri_duzelt(const Noktalar& P, Noktalar& D, const Nokta3& n0, const YuzSinifi& sinif, double s,
                        const Yuzler& y) {
  for (Eigen::Index i = 0; i < P.rows(); ++i) {
    const Nokta3 p = P.row(i).transpose();
    Nokta3 di = D.row(i).transpose();
    // The probe sits s beside the toe and 0.1 s above the plate: for s = 0.5, that is 0.5 across
    // and 0.05 up. If it is inside the seam's solid, di points under the weld and is turned round.
    BRepClass3d_SolidClassifier cl(*y.kd->sekil, pnt(p + s * di + 0.1 * s * n0), 1e-7);
    if (cl.State() == TopAbs_IN) di = -di;
    // Checked again after the possible flip, because the new side may lie beyond the plate's edge.
    const TopAbs_State st = sinif.durum(p + s * di);
    if (st != TopAbs_IN && st != TopAbs_ON)
      throw KaynakHatasi("Dikiş ucunun yanında levha yüzü " + y.lv + " bulunamadı (nokta " + nokta_metni(p) + ").");
    D.row(i) = di.transpose();
  }
}

struct Kalinlik {
  double t = 0.0;               // thickness used
  std::optional<double> t_cad;  // thickness measured on the CAD
};

// 11. Thickness.
Kalinlik kalinlik_bul(const Yuzler& y, const Dikis& d, const Noktalar& P, const Noktalar& D, const Nokta3& n0,
                      double s) {
  // Measured even when a thickness was entered: the entered one wins, but degerlendir compares the
  // two and warns when they differ.
  const std::optional<double> t_cad = kalinlik(*y.kl, P, D, n0, s);
  const std::optional<double> t = verilmis(d.t) ? d.t : t_cad;
  // Refuses a missing, zero, negative or NaN thickness, since later distances are multiples of t.
  if (!t || !(*t > 0.0))
    throw KaynakHatasi("Levha kalınlığı CAD'den bulunamadı (" + y.ad_l + "); kalınlığı elle girin.");
  return {*t, t_cad};
}

// Runs the numbered steps in order and may call itself once. With neither step nor thickness
// given, the first pass samples by a guessed thickness just to measure the real one.
Uc dikis_ucu_(const ag::Kati* kati, const Dikis& d, std::optional<double> adim, const std::vector<ag::Kati>* katilar) {
  const Yuzler y = yuzleri_al(kati, d, katilar);
  const gp_Pln duzlem = duz_levha(y);
  const std::vector<TopoDS_Edge> kenarlar = uc_kenarlari(y);
  const Nokta3 n0 = dis_normal(duzlem, y.fl);
  // 6. Side classifier.
  const YuzSinifi sinif(y.fl, 1e-7);
  const Olculer o = olculeri_al(kenarlar, d, adim);
  Noktalar P, T;
  tekillestir(ornekle(kenarlar, o.h), P, T);
  // Side offset of the classifier probes and the thickness rays.
  const double s = std::min({0.5, 0.05 * std::max(o.uzunluk, 1.0), 0.05 * o.t_tahmin});
  Noktalar D = dik_yonler(P, T, n0, sinif, s, y.lv);
  if (!y.ayni_kati) dik_yonleri_duzelt(P, D, n0, sinif, s, y);
  const Kalinlik k = kalinlik_bul(y, d, P, D, n0, s);
  // 12. Second pass at half the thickness found.
  if (o.adim_yok && !verilmis(d.t)) {
    // The copy carries the measured, positive thickness and an explicit step, so the condition
    // above is false in the inner call and the recursion ends there. t_cad is then set back to the
    // value that fixed the sampling.
    Dikis d2 = d;
    d2.t = k.t;
    Uc u = dikis_ucu_(kati, d2, 0.5 * k.t, katilar);
    u.t_cad = k.t_cad;
    return u;
  }
  // The row count must be read before P is moved away below; normal needs it to repeat the one
  // plate normal for each sample.
  const Eigen::Index N = P.rows();
  Uc u;
  u.noktalar = std::move(P);
  u.teget = std::move(T);
  u.dik = std::move(D);
  u.normal = n0.transpose().replicate(N, 1);
  u.t = k.t;
  u.t_cad = k.t_cad;
  u.uzunluk = o.uzunluk;
  return u;
}

}  // namespace

// Converts kernel exceptions in one place. KaynakHatasi from the steps is not caught and reaches
// the caller unchanged.
Uc dikis_ucu(const ag::Kati* kati, const Dikis& d, std::optional<double> adim, const std::vector<ag::Kati>* katilar) {
  try {
    return dikis_ucu_(kati, d, adim, katilar);
  } catch (const Standard_Failure& e) {
    cad_cekirdegi_hatasi(e);
  }
}

// ================================================================ strip, zone, local edge

std::optional<ag::Kaynak> inceltme_kaynagi(const ag::Kati* kati, const std::vector<Dikis>& dikisler,
                                           const std::vector<ag::Kati>* katilar) {
  std::vector<Noktalar> bloklar;
  std::vector<double> kenarlar;
  Eigen::Index toplam = 0;
  for (const Dikis& d : dikisler) {
    // The first call settles the thickness, the second samples the toe again at the fine step of
    // 0.1 t. Handing t over in d2 ties both the samples and the rows to the same value.
    const Uc uc = dikis_ucu(kati, d, std::nullopt, katilar);
    const double t = uc.t;
    const double h = INCELTME_ORANI * t;
    const Dikis d2{.dikis_yuz = d.dikis_yuz, .levha_yuz = d.levha_yuz, .t = t, .FAT = d.FAT};
    const Uc u2 = dikis_ucu(kati, d2, h, katilar);
    // For t = 10, h is 1 and the rows lie 0, 1, ... 12 mm from the toe. The 1e-9 keeps the last
    // row, where k * h and SERIT * t are equal apart from rounding. Multiplying by k, not adding h
    // repeatedly, avoids accumulated error.
    for (int k = 0; k * h < SERIT * t + 1e-9; ++k) {
      const double f = k * h;
      bloklar.push_back(u2.noktalar + f * u2.dik);
      kenarlar.insert(kenarlar.end(), static_cast<size_t>(u2.noktalar.rows()), h);
      toplam += u2.noktalar.rows();
    }
  }
  if (bloklar.empty()) return std::nullopt;
  ag::Kaynak k;
  // Sized once from the running total. Blocks are copied in the order they were made, so row i of
  // P belongs to entry i of h.
  k.P.resize(toplam, 3);
  Eigen::Index i = 0;
  for (const Noktalar& b : bloklar) {
    k.P.middleRows(i, b.rows()) = b;
    i += b.rows();
  }
  k.h = Eigen::Map<const Vektor>(kenarlar.data(), static_cast<Eigen::Index>(kenarlar.size()));
  return k;
}

Maske bolge(const hesap::Sonuc& r, const Sonuc& ks) {
  const Noktalar& X = r.ag.dugum;
  const Eigen::Index n = X.rows();
  // Starts false and is only ever set to true, so the zones of several seams simply add up.
  Maske m = Maske::Constant(n, false);
  for (const DikisSonuc& d : ks.dikisler) {
    const Noktalar& P = d.uc.noktalar;
    if (P.rows() == 0) continue;
    NoktaKumesi kume{&P};
    // The tree refers to the toe points through kume, so both must live until the loop ends. It is
    // built before the loop, which then just queries it and writes one mask element per node.
    NoktaAgaci agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    agac.buildIndex();
    // Distances are compared squared: t = 8 gives a limit of 64, and a node exactly t away belongs
    // to the zone.
    const double t2 = d.uc.t * d.uc.t;
    kosut::dongu(n, kosut::ORTA, [&](int64_t i) {
      const double q[3] = {X(i, 0), X(i, 1), X(i, 2)};
      size_t idx = 0;
      double d2 = 0.0;
      if (agac.knnSearch(q, 1, &idx, &d2) == 1) {
        // The exact distance decides (the tree's own sum may differ in the last bit).
        const double e = (X.row(i) - P.row(static_cast<Eigen::Index>(idx))).squaredNorm();
        if (e <= t2) m[i] = true;
      }
    });
  }
  return m;
}

std::optional<double> yerel_kenar_boyu(const LevhaGorunumu& r, const Uc& uc) {
  const Noktalar& X = r.dugum();
  const Tet10& E = r.tet10();
  const Eigen::Index ne = E.rows(), N = uc.noktalar.rows();
  if (ne == 0 || N == 0) return std::nullopt;
  // Element centres from the four corner nodes. The element with the nearest centre stands for the
  // one at a reading point, which is an approximation good enough for a mean edge length.
  Noktalar C(ne, 3);
  for (Eigen::Index e = 0; e < ne; ++e)
    C.row(e) = 0.25 * (X.row(E(e, 0)) + X.row(E(e, 1)) + X.row(E(e, 2)) + X.row(E(e, 3)));
  NoktaKumesi kume{&C};
  NoktaAgaci agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac.buildIndex();
  // A set, so an element picked by several sample points enters the mean once.
  std::set<int64_t> secilen;
  for (double f : {0.2, 0.4, 0.7, 1.0})
    for (Eigen::Index i = 0; i < N; ++i) {
      const Nokta3 q = uc.noktalar.row(i).transpose() + f * uc.t * uc.dik.row(i).transpose();
      const double qq[3] = {q.x(), q.y(), q.z()};
      size_t idx = 0;
      double d2 = 0.0;
      if (agac.knnSearch(qq, 1, &idx, &d2) == 1) secilen.insert(static_cast<int64_t>(idx));
    }
  if (secilen.empty()) return std::nullopt;
  // The six edges of a tetrahedron as pairs of corner columns; the mid-side nodes are left out.
  // Two elements with edge lengths adding up to 60 give 60 / 12 = 5.
  static constexpr int CIFT[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  double top = 0.0;
  for (int64_t e : secilen)
    for (const auto& c : CIFT) top += (X.row(E(e, c[0])) - X.row(E(e, c[1]))).norm();
  return top / (6.0 * static_cast<double>(secilen.size()));
}

// ================================================================ hot-spot reading

LevhaGorunumu levha_gorunumu(const hesap::Sonuc& r, const Dikis& d) {
  // A single part needs no copy: the view borrows the arrays of r.
  if (!r.montaj) return LevhaGorunumu(r.ag.dugum, r.ag.tet10, r.gerilme);
  const montaj::Bilgi& b = *r.montaj;
  const int64_t k = montaj_yuzu(b.katilar, d.levha_yuz).first;
  // Offsets hold one entry more than there are solids. With 0, 500, 1200 the second solid owns
  // rows 500 to 1199. The block is cut out so its rows start at 0, as the solid's own connectivity
  // expects, and only plate elements are searched.
  const Eigen::Index o0 = b.dugum_ofset.at(static_cast<size_t>(k - 1));
  const Eigen::Index o1 = b.dugum_ofset.at(static_cast<size_t>(k));
  auto dugum = std::make_shared<const Noktalar>(r.ag.dugum.middleRows(o0, o1 - o0));
  auto gerilme = std::make_shared<const Gerilmeler>(r.gerilme.middleRows(o0, o1 - o0));
  return LevhaGorunumu(std::move(dugum), b.aglar.at(static_cast<size_t>(k - 1)).tet10, std::move(gerilme));
}

Eigen::Matrix<double, Eigen::Dynamic, 9, Eigen::RowMajor> levha_gerilmesi(const LevhaGorunumu& r,
                                                                          const Noktalar& noktalar,
                                                                          const Noktalar& normal, const Noktalar* ic,
                                                                          double olcek) {
  const Eigen::Index m = noktalar.rows();
  // Reading points go 0.001 below the plate face, because a point exactly on the surface can fall
  // outside the elements through rounding.
  const Noktalar taban = noktalar - 0.001 * normal;
  Gerilmeler s = yorulma::ic_gerilme(r.dugum(), r.tet10(), r.gerilme(), taban);
  if (ic) {
    // Retry direction: along the toe towards its middle and down into the plate. ic is tangential
    // or zero and so square to the normal, which keeps the length at 1 or more and the division
    // defined.
    Noktalar yon = *ic - normal;
    for (Eigen::Index i = 0; i < m; ++i) yon.row(i) /= yon.row(i).norm();
    // Growing steps, each measured from the starting point and applied just to rows still unread,
    // so a point moves no further than it has to. For t = 10 the scale is 1 and the steps run from
    // 0.002 to 0.2 mm. Rows that fail the last step stay non-finite and are counted by
    // degerlendir.
    for (double c : GERI_ADIM) {
      std::vector<Eigen::Index> eksik;
      for (Eigen::Index i = 0; i < m; ++i)
        if (!s.row(i).allFinite()) eksik.push_back(i);
      if (eksik.empty()) break;
      Noktalar q(static_cast<Eigen::Index>(eksik.size()), 3);
      for (size_t j = 0; j < eksik.size(); ++j)
        q.row(static_cast<Eigen::Index>(j)) = taban.row(eksik[j]) + c * olcek * yon.row(eksik[j]);
      const Gerilmeler y = yorulma::ic_gerilme(r.dugum(), r.tet10(), r.gerilme(), q);
      for (size_t j = 0; j < eksik.size(); ++j) s.row(eksik[j]) = y.row(static_cast<Eigen::Index>(j));
    }
  }
  Eigen::Matrix<double, Eigen::Dynamic, 9, Eigen::RowMajor> T(m, 9);
  for (Eigen::Index i = 0; i < m; ++i) {
    const Eigen::Matrix3d t = yorulma::gerilme_tensoru(s.row(i));
    // Flattened row by row, so column 5 holds component (1, 2). sicak_nokta maps the rows back
    // with the same layout.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) T(i, 3 * a + b) = t(a, b);
  }
  return T;
}

// Starts from the stress across the toe and lets an in-plane principal stress replace it if that
// is larger in size and close enough in direction. For 100 across, 0 along and shear 50, the
// principal is 50 + 70.7 = 120.7 at 22.5 degrees and takes over. For 100 across, 150 along and no
// shear, the 150 lies at 90 degrees and 100 stays. NaN input fails the comparisons and comes back
// as NaN.
std::pair<double, bool> asal_kural(double sdd, double see, double sde) {
  const double orta = 0.5 * (sdd + see);
  const double yaricap = std::hypot(0.5 * (sdd - see), sde);
  double shs = sdd;
  bool asal = false;
  for (int isaret : {+1, -1}) {
    const double sp = orta + isaret * yaricap;
    const double teta = 0.5 * std::atan2(2.0 * sde, sdd - see) * 180.0 / M_PI + (isaret > 0 ? 0.0 : 90.0);
    const double x = teta + 90.0;
    // Folds the direction to an angle of 0 to 90 degrees from dik, since a stress axis has no
    // sense: 120 becomes 210, then 30, then 60. Using floor keeps the remainder positive for
    // negative angles.
    const double katli = std::fabs((x - 180.0 * std::floor(x / 180.0)) - 90.0);
    // Sizes are compared without sign, so strong compression can win, while the result keeps its
    // sign. The margin stops rounding noise from flagging a principal stress that equals the
    // perpendicular one.
    if (katli <= ASAL_ACI && std::fabs(sp) > std::fabs(shs) * (1.0 + ASAL_PAYI) + 1e-12) {
      shs = sp;
      asal = true;
    }
  }
  return {shs, asal};
}

SicakNokta sicak_nokta(const LevhaGorunumu& r, const Uc& uc) {
  const Eigen::Index n = uc.noktalar.rows();
  const Eigen::RowVector3d agirlik = uc.noktalar.colwise().mean();
  Noktalar ic(n, 3);
  for (Eigen::Index i = 0; i < n; ++i) {
    // The sign tells which way along the tangent the toe's mean point lies. On a straight toe from
    // 0 to 100 the sample at 0 steps forwards and the one at 100 backwards; a sample level with
    // the mean gets a zero row.
    const double d = (agirlik - uc.noktalar.row(i)).dot(uc.teget.row(i));
    ic.row(i) = (d > 0.0 ? 1.0 : d < 0.0 ? -1.0 : 0.0) * uc.teget.row(i);
  }
  const double olcek = INCELTME_ORANI * uc.t;
  const auto T04 = levha_gerilmesi(r, uc.noktalar + OKUMA[0] * uc.t * uc.dik, uc.normal, &ic, olcek);
  const auto T10 = levha_gerilmesi(r, uc.noktalar + OKUMA[1] * uc.t * uc.dik, uc.normal, &ic, olcek);
  SicakNokta s{Vektor(n), Vektor(n), Vektor(n), Maske(n)};
  for (Eigen::Index i = 0; i < n; ++i) {
    const Eigen::Matrix3d A = Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(T04.row(i).data());
    const Eigen::Matrix3d B = Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(T10.row(i).data());
    // The whole tensor is extrapolated before the principal rule is applied. Readings of 120 and
    // 100 give 1.67 * 120 - 0.67 * 100 = 133.4; the weights add up to 1, so a uniform stress stays
    // as it is.
    const Eigen::Matrix3d H = KATSAYI[0] * A + KATSAYI[1] * B;
    const Nokta3 d = uc.dik.row(i).transpose(), e = uc.teget.row(i).transpose();
    // These two hold the plain stress across the toe. Where asal is set, s_hs is therefore not
    // their weighted sum.
    s.s04[i] = d.dot(A * d);
    s.s10[i] = d.dot(B * d);
    const auto [shs, asal] = asal_kural(d.dot(H * d), e.dot(H * e), d.dot(H * e));
    s.s_hs[i] = shs;
    s.asal[i] = asal;
  }
  return s;
}

// ================================================================ assessment

void degerlendir(Sonuc& ks, const Dikis& d, Uc uc, const std::string& etiket, SicakNokta sn,
                 std::optional<double> yerel_kenar, const yorulma::Ayar& ayar) {
  const double j = ayar.j();
  // An empty collective counts as none, and the assessment falls back to a single stress range.
  const bool kol = ayar.kollektif && !ayar.kollektif->empty();
  // W1: entered thickness far from the CAD one.
  if (uc.t_cad && *uc.t_cad != 0.0 && verilmis(d.t) && std::fabs(*d.t / *uc.t_cad - 1.0) > 0.1) {
    // Reached when the two differ by more than a tenth of the CAD value: 12 entered against 10
    // measured warns, 10.5 does not.
    std::string w = "Dikiş " + etiket + ": girilen levha kalınlığı " + metin::g(*d.t) + " mm, CAD'de " +
                    metin::f(*uc.t_cad, 1) + " mm";
    hepsini_degistir(w, '.', ',');
    ks.uyarilar.push_back(w + ".");
  }
  const Eigen::Index n = sn.s_hs.size();
  // The range follows from the peak and the stress ratio: R = 0 leaves the size of the stress, R =
  // -1 doubles it.
  Vektor ds = (1.0 - ayar.R) * sn.s_hs.array().abs();
  // With a collective the cycle counts come from its steps, so ayar.N is ignored and the knee
  // value is recorded as the resistance.
  const double dsR = dayanim(d.FAT, kol ? std::nullopt : ayar.N);
  // A hot-spot range of 60 with j = 1 and the knee resistance 58.5 of FAT 100 gives a usage of
  // about 1.03. A collective replaces these values below.
  Vektor a = j * ds / dsR;
  std::optional<Vektor> D;
  if (kol) {
    const Vektor x = j * ds / dayanim(d.FAT, N_DIZ);
    // Unread points are filtered out before the collective calculation, and its results are
    // written back through the same index list. Points left out keep the NaN set in a and D.
    std::vector<Eigen::Index> ok;
    for (Eigen::Index i = 0; i < n; ++i)
      if (std::isfinite(x[i])) ok.push_back(i);
    a = Vektor::Constant(n, NaN);
    D = Vektor::Constant(n, NaN);
    if (!ok.empty()) {
      Vektor xo(static_cast<Eigen::Index>(ok.size()));
      for (size_t i = 0; i < ok.size(); ++i) xo[static_cast<Eigen::Index>(i)] = x[ok[i]];
      const yorulma::KollektifSonucu k =
          yorulma::kollektif_kullanimi(xo, *ayar.kollektif, ayar.miner, ayar.D_izin, N_DIZ, M_EGIM);
      for (size_t i = 0; i < ok.size(); ++i) {
        a[ok[i]] = k.a[static_cast<Eigen::Index>(i)];
        (*D)[ok[i]] = k.D[static_cast<Eigen::Index>(i)];
      }
    }
  }
  // Copied because uc is moved into the result next. For the same reason n was taken before sn is
  // moved, and a is copied, not moved: the checks below still read it.
  const double t = uc.t;
  // Stored before the readability checks, so a seam that cannot be read still appears in the
  // result with its NaN values.
  ks.dikisler.push_back(DikisSonuc{.dikis = d,
                                   .uc = std::move(uc),
                                   .s_hs = std::move(sn.s_hs),
                                   .s04 = std::move(sn.s04),
                                   .s10 = std::move(sn.s10),
                                   .ds = std::move(ds),
                                   .a = a,
                                   .D = std::move(D),
                                   .dsR = dsR,
                                   .j = j,
                                   .asal = std::move(sn.asal),
                                   .yerel_kenar = yerel_kenar});
  int64_t okunmayan = 0;
  for (Eigen::Index i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) ++okunmayan;
  // Also true for zero points, so the code below can rely on at least one finite usage.
  if (okunmayan == n) {
    ks.uyarilar.push_back("Dikiş " + etiket +
                          ": sıcak nokta okunamadı (okuma noktaları parçanın dışında; levha uçtan " +
                          metin::g(OKUMA[1]) + " t'den kısa olabilir).");
    return;
  }
  if (okunmayan > 0)
    ks.uyarilar.push_back("Dikiş " + etiket + ": " + metin::tam(okunmayan) + " noktada sıcak nokta okunamadı.");
  // For t = 10 this warns above a mean edge of 4 mm, against the strip's target edge of 1 mm.
  if (yerel_kenar && *yerel_kenar > 0.4 * t) {
    std::string w = "Dikiş " + etiket + ": okuma noktalarında ağ kaba (eleman kenarı " + metin::f(*yerel_kenar, 1) +
                    " mm > 0,4 t); sıcak nokta gerilmesi düşük çıkabilir.";
    if (const size_t p = w.find('.'); p != std::string::npos) w[p] = ',';
    ks.uyarilar.push_back(w);
  }
  // The return above guarantees a finite value in a, so en_buyuk has an index to give.
  const int64_t b = *ks.dikisler.back().en_buyuk();
  // A usage of exactly 1 passes without a warning.
  if (a[b] > 1.0) {
    std::string w = "KAYNAK DİKİŞİ " + etiket + ": kullanım oranı " + metin::f(a[b], 2) + " > 1 — dikiş bu yükte ";
    hepsini_degistir(w, '.', ',');
    const char* son =
        kol ? "yük kollektifine" : (ayar.N && *ayar.N != 0.0 ? "istenen çevrim sayısına" : "sınırsız çevrime");
    ks.uyarilar.push_back(w + son + " dayanmaz.");
  }
}

Sonuc hesapla(const hesap::Sonuc& r, const yorulma::Ayar& ayar) {
  // The resistance curve has no value at N <= 0; the fatigue settings check comes later.
  if (ayar.N && !(*ayar.N > 0.0)) throw KaynakHatasi("Çevrim sayısı sıfırdan büyük olmalı.");
  // Null for a single part; the functions below take this as the sign to read face numbers from
  // r.kati.
  const std::vector<ag::Kati>* katilar = r.montaj ? &r.montaj->katilar : nullptr;
  // Called just to see whether the setting is known, before any CAD work. An unknown one becomes a
  // KaynakHatasi here, even if there are no seams, instead of an AnahtarHatasi from degerlendir.
  try {
    (void)ayar.j();
  } catch (const AnahtarHatasi&) {
    throw KaynakHatasi("Bilinmeyen hasar sonucu: " + ayar.hasar);
  }
  Sonuc ks;
  // Without a seam list the result is empty and its karar() is NaN.
  if (!ayar.dikisler) return ks;
  for (const Dikis& d : *ayar.dikisler) {
    // Written as a negation so that NaN is refused along with zero and negative classes.
    if (!(d.FAT > 0.0)) throw KaynakHatasi("FAT sınıfı sıfırdan büyük olmalı.");
    Uc uc = dikis_ucu(r.kati ? &*r.kati : nullptr, d, std::nullopt, katilar);
    const LevhaGorunumu rl = levha_gorunumu(r, d);
    const std::string etiket = d.ad.empty() ? dikis_adi(d, katilar) : d.ad;
    // The hot-spot reading and the edge length both use uc and must come before degerlendir, which
    // takes it over by move.
    SicakNokta sn = sicak_nokta(rl, uc);
    const std::optional<double> yk = yerel_kenar_boyu(rl, uc);
    degerlendir(ks, d, std::move(uc), etiket, std::move(sn), yk, ayar);
  }
  return ks;
}

}  // namespace kmq::kaynak
