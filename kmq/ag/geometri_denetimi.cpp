// The check of a solid read against the file's own tolerance: vertices on their curves, curves on
// their surfaces, and faces that bound one turn of their surface at most; and faces folding onto
// a neighbour along their edge.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/metin.h"

namespace kmq::ag::ortak {

namespace {

// ---------------------------------------------------------------- the file's tolerance

// The text of record #no ("#no=" up to its ';'), spaces left out outside strings; empty when the
// file has no such record.
std::string kayit_metni(std::string_view t, std::string_view no) {
  const std::string ad = "#" + std::string(no);
  for (size_t i = t.find(ad); i != std::string_view::npos; i = t.find(ad, i + 1)) {
    size_t j = i + ad.size();
    if (j < t.size() && t[j] >= '0' && t[j] <= '9') continue;
    while (j < t.size() && (t[j] == ' ' || t[j] == '\t' || t[j] == '\r' || t[j] == '\n')) ++j;
    if (j >= t.size() || t[j] != '=') continue;
    std::string k;
    bool dizgi = false;
    for (++j; j < t.size() && (dizgi || t[j] != ';'); ++j) {
      if (t[j] == '\'') dizgi = !dizgi;
      if (dizgi || (t[j] != ' ' && t[j] != '\t' && t[j] != '\r' && t[j] != '\n')) k += t[j];
    }
    return k;
  }
  return {};
}

// The number after `once` in s (spaces already left out), NaN when none.
double sayi_sonra(std::string_view s, std::string_view once) {
  const size_t i = s.find(once);
  double v = NAN;
  if (i == std::string_view::npos) return v;
  const char* bas = s.data() + i + once.size();
  if (bas < s.data() + s.size() && *bas == '+') ++bas;
  std::from_chars(bas, s.data() + s.size(), v);
  return v;
}

// The reference "#n" after `once` in s, empty when none.
std::string_view baglanti_sonra(std::string_view s, std::string_view once) {
  size_t i = s.find(once);
  if (i == std::string_view::npos) return {};
  i = s.find('#', i + once.size());
  if (i == std::string_view::npos) return {};
  size_t j = i + 1;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  return s.substr(i + 1, j - i - 1);
}

// Millimetres in one length unit of record #no (SI prefixes of the metre, units converted from
// another length unit); NaN when the record is no length unit we know.
double birim_mm(std::string_view t, std::string_view no, int derinlik = 0) {
  const std::string k = kayit_metni(t, no);
  if (k.empty() || derinlik > 4) return NAN;
  if (const size_t i = k.find("SI_UNIT("); i != std::string::npos) {
    if (k.find(".METRE.)", i) == std::string::npos) return NAN;
    struct Onek {
      const char* ad;
      double mm;
    };
    static constexpr Onek ONEKLER[] = {{"$,", 1e3},       {".KILO.,", 1e6},   {".DECI.,", 1e2}, {".CENTI.,", 1e1},
                                       {".MILLI.,", 1.0}, {".MICRO.,", 1e-3}, {".NANO.,", 1e-6}};
    for (const Onek& o : ONEKLER)
      if (k.compare(i + 8, std::string_view(o.ad).size(), o.ad) == 0) return o.mm;
    return NAN;
  }
  if (k.find("CONVERSION_BASED_UNIT(") != std::string::npos) {
    const std::string_view olcu_no = baglanti_sonra(k, "CONVERSION_BASED_UNIT(");
    const std::string olcu = kayit_metni(t, olcu_no);
    return sayi_sonra(olcu, "LENGTH_MEASURE(") * birim_mm(t, baglanti_sonra(olcu, "LENGTH_MEASURE("), derinlik + 1);
  }
  return NAN;
}

}  // namespace

double step_toleransi(std::string_view t) {
  constexpr std::string_view ANAHTAR = "UNCERTAINTY_MEASURE_WITH_UNIT";
  double en_buyuk = NAN;
  for (size_t i = t.find(ANAHTAR); i != std::string_view::npos; i = t.find(ANAHTAR, i + 1)) {
    // The record's text from the keyword on, up to its ';'.
    const size_t son = t.find(';', i);
    std::string k;
    for (size_t j = i; j < std::min(son, t.size()); ++j)
      if (t[j] != ' ' && t[j] != '\t' && t[j] != '\r' && t[j] != '\n') k += t[j];
    const double deger = sayi_sonra(k, "LENGTH_MEASURE(");
    const double mm = deger * birim_mm(t, baglanti_sonra(k, "LENGTH_MEASURE("));
    if (std::isfinite(mm) && mm > 0.0 && !(mm <= en_buyuk)) en_buyuk = mm;
  }
  return std::isfinite(en_buyuk) ? en_buyuk : Precision::Confusion();
}

namespace {

// ---------------------------------------------------------------- the check of faces

// How far a face's geometry may stray from its topology, as multiples of the file's tolerance
// and fractions of the face's size (its box diagonal). Up to the larger of the two is what real
// exporters leave (a vertex some tolerances off, a spline edge off its surface by its fit): the
// face is read as it is. Beyond the note's threshold the kernel closed a gap the file states:
// read with a repair note naming the face. Beyond the refusal's threshold the face is another
// face than the file's (an arc of another radius, a vertex on another curve's end).
constexpr double TOLERANS_KATI = 100.0;
constexpr double KOSE_NOT_ORANI = 1e-3;   // vertex off its curve
constexpr double YUZEY_NOT_ORANI = 2e-2;  // curve off its surface
constexpr double RET_ORANI = 0.1;
// The tolerance is taken up to this fraction of the solid's box diagonal (a file stating a
// tolerance of the size of the part states none).
constexpr double EN_BUYUK_TOLERANS_ORANI = 1e-3;
// Points of each edge compared with its curve on the face.
constexpr int KENAR_ORNEGI = 7;

// A measure of the check's sentences, short and with a decimal comma.
std::string olcu(double x) {
  std::string s = kmq::metin::g(x, 3);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string yuz_listesi(const std::vector<int>& yuzler) {
  std::string s = yuzler.size() == 1 ? "yüz " : "yüzler ";
  for (size_t i = 0; i < yuzler.size(); ++i) s += (i ? ", " : "") + metin::tam(yuzler[i]);
  return s;
}

// Largest distance of the face's vertices from its edges' curves, and of its edges' curves from
// its surface.
struct Sapma {
  double kose = 0.0;
  double yuzey = 0.0;
};

Sapma yuz_sapmasi(const TopoDS_Face& yuz) {
  Sapma s;
  for (TopExp_Explorer e(yuz, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& kenar = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(kenar)) continue;
    double a, b;
    const Handle(Geom_Curve) egri = BRep_Tool::Curve(kenar, a, b);
    if (egri.IsNull()) continue;
    // An edge the kernel cannot evaluate is left to the checks that measure the solid.
    try {
      for (TopExp_Explorer v(kenar, TopAbs_VERTEX); v.More(); v.Next()) {
        const TopoDS_Vertex& kose = TopoDS::Vertex(v.Current());
        s.kose = std::max(s.kose, egri->Value(BRep_Tool::Parameter(kose, kenar)).Distance(BRep_Tool::Pnt(kose)));
      }
      if (BRep_Tool::CurveOnSurface(kenar, yuz, a, b).IsNull()) continue;
      const BRepAdaptor_Curve uc(kenar), yuzde(kenar, yuz);
      for (int i = 1; i <= KENAR_ORNEGI; ++i) {
        const double f = static_cast<double>(i) / (KENAR_ORNEGI + 1);
        const double t = uc.FirstParameter() + f * (uc.LastParameter() - uc.FirstParameter());
        const double t2 = yuzde.FirstParameter() + f * (yuzde.LastParameter() - yuzde.FirstParameter());
        s.yuzey = std::max(s.yuzey, uc.Value(t).Distance(yuzde.Value(t2)));
      }
    } catch (const Standard_Failure&) {
    }
  }
  return s;
}

// The diagonal of the box of the face and its edges (a sliver face's own box can be a point).
double yuz_boyu(const TopoDS_Face& yuz) {
  Bnd_Box kutu;
  BRepBndLib::AddOptimal(yuz, kutu, false, false);
  for (TopExp_Explorer e(yuz, TopAbs_EDGE); e.More(); e.Next())
    if (!BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) BRepBndLib::AddOptimal(e.Current(), kutu, false, false);
  return kutu.IsVoid() ? 0.0 : std::sqrt(kutu.SquareExtent());
}

}  // namespace

std::string geometri_celiskisi(std::vector<Kati>& katilar, double tolerans) {
  for (Kati& k : katilar) {
    const std::string kati = "Katı " + metin::tam(k.no);
    const std::string celiski = cad_korumali(kati + " ölçülemedi", [&]() -> std::string {
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(*k.sekil, TopAbs_FACE, yuzler);
      auto not_et = [&](const std::string& ne) {
        gunluk::bilgi("CAD onarımı", kati + ", " + ne);
        k.onarimlar.push_back(ne);
      };
      const double tol = std::min(tolerans, EN_BUYUK_TOLERANS_ORANI * k.kosegen());
      std::vector<int> kose_notu, yuzey_notu;
      std::string birlesik;
      TopTools_IndexedDataMapOfShapeListOfShape kose_yuz;
      TopExp::MapShapesAndAncestors(*k.sekil, TopAbs_VERTEX, TopAbs_FACE, kose_yuz);
      // A face's size is asked only where a gap exceeds the floor (its optimal box is most of the
      // reading's checks where every face is measured).
      std::vector<double> boylar(static_cast<size_t>(yuzler.Extent()), -1.0);
      auto boyu = [&](int i) {
        double& b = boylar.at(static_cast<size_t>(i) - 1);
        if (b < 0.0) b = yuz_boyu(TopoDS::Face(yuzler.FindKey(i)));
        return b;
      };
      double kose_en = 0.0, yuzey_en = 0.0;
      for (int i = 1; i <= yuzler.Extent(); ++i) {
        const TopoDS_Face& yuz = TopoDS::Face(yuzler.FindKey(i));
        if (dolanim(yuz) > DOLANIM_SINIRI)
          return kati + ", yüz " + metin::tam(i) +
                 ": sınırı yüzeyinin çevresini birden çok kez dolanıyor (CAD dosyasında bir kenarın yönü ters "
                 "yazılmış olabilir)";
        const Sapma s = yuz_sapmasi(yuz);
        const double taban = TOLERANS_KATI * tol, en = std::max(s.kose, s.yuzey);
        const double boy = en > taban ? boyu(i) : 0.0, ret = std::max(taban, RET_ORANI * boy);
        // An edge the kernel dropped leaves its vertices joined across the gap (said when no face
        // shows the gap itself), measured against the largest face at the vertex (a sliver face
        // beside a dropped short edge is as small as the gap).
        double kose_toleransi = 0.0;
        for (TopExp_Explorer v(yuz, TopAbs_VERTEX); v.More(); v.Next()) {
          const TopoDS_Vertex& kose = TopoDS::Vertex(v.Current());
          if (BRep_Tool::Tolerance(kose) <= taban) continue;
          double en_boy = boyu(i);
          for (TopTools_ListIteratorOfListOfShape y(kose_yuz.FindFromKey(kose)); y.More(); y.Next())
            en_boy = std::max(en_boy, boyu(yuzler.FindIndex(y.Value())));
          if (BRep_Tool::Tolerance(kose) > std::max(taban, RET_ORANI * en_boy))
            kose_toleransi = std::max(kose_toleransi, BRep_Tool::Tolerance(kose));
        }
        if (kose_toleransi > en && birlesik.empty())
          birlesik = kati + ", yüz " + metin::tam(i) + ": bir köşesi komşu kenarlarıyla ancak " + olcu(kose_toleransi) +
                     " mm'lik açıklıkla birleşiyor (dosyanın toleransı " + olcu(tolerans) +
                     " mm; CAD dosyasında bir eğrinin yarıçapı ya da bir köşenin konumu bozuk olabilir)";
        if (en > ret)
          return kati + ", yüz " + metin::tam(i) + ": " +
                 (s.kose >= s.yuzey ? "bir köşesi kenarının eğrisinden" : "bir kenarının eğrisi yüzeyinden") + " " +
                 olcu(en) + " mm uzakta (dosyanın toleransı " + olcu(tolerans) +
                 " mm; CAD dosyasında bir eğrinin yarıçapı ya da bir köşenin konumu bozuk olabilir)";
        if (s.kose > std::max(taban, KOSE_NOT_ORANI * boy)) {
          kose_notu.push_back(i);
          kose_en = std::max(kose_en, s.kose);
        }
        if (s.yuzey > std::max(taban, YUZEY_NOT_ORANI * boy)) {
          yuzey_notu.push_back(i);
          yuzey_en = std::max(yuzey_en, s.yuzey);
        }
      }
      if (!birlesik.empty()) return birlesik;
      if (!kose_notu.empty())
        not_et(yuz_listesi(kose_notu) + ": köşeleri kenar eğrilerinden " + olcu(kose_en) +
               " mm uzakta (dosyanın toleransı " + olcu(tolerans) +
               " mm); aradaki açıklık çekirdeğin toleransıyla kapatıldı");
      if (!yuzey_notu.empty())
        not_et(yuz_listesi(yuzey_notu) + ": kenar eğrileri yüzeylerinden " + olcu(yuzey_en) +
               " mm uzakta (dosyanın toleransı " + olcu(tolerans) +
               " mm); aradaki açıklık çekirdeğin toleransıyla kapatıldı");
      return {};
    });
    if (!celiski.empty()) return celiski;
  }
  return {};
}

namespace {

// Two faces fold onto each other at an edge where the directions into them across it are within
// this cosine of each other at each point measured (about 2.6 degrees).
constexpr double KATLANMA_KOSINUSU = 0.999;
// Points of the edge measured, as fractions of its range.
constexpr double KATLANMA_ORNEKLERI[] = {0.25, 0.5, 0.75};

// The direction into the face across its edge at fraction f of the edge's range: the face's normal
// crossed with the edge's tangent, both as the face runs them (which leaves the face's own sense
// out). None where the kernel gives either no direction.
std::optional<gp_Vec> ice_dogru(const TopoDS_Face& yuz, const TopoDS_Edge& kenar, double f) {
  double a, b;
  const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(kenar, yuz, a, b);
  if (pc.IsNull()) return std::nullopt;
  const double t = a + f * (b - a);
  const gp_Pnt2d uv = pc->Value(t);
  const BRepAdaptor_Surface s(yuz, false);
  BRepLProp_SLProps p(s, uv.X(), uv.Y(), 1, Precision::Confusion());
  if (!p.IsNormalDefined()) return std::nullopt;
  gp_Vec n = p.Normal();
  if (yuz.Orientation() == TopAbs_REVERSED) n.Reverse();
  gp_Pnt q;
  gp_Vec teget;
  BRepAdaptor_Curve(kenar, yuz).D1(t, q, teget);
  if (kenar.Orientation() == TopAbs_REVERSED) teget.Reverse();
  const gp_Vec d = n.Crossed(teget);
  if (d.Magnitude() <= Precision::Confusion() * std::max(1.0, teget.Magnitude())) return std::nullopt;
  return d.Normalized();
}

// Whether the faces leave their common edge (as each runs it) in one direction at every point
// measured.
bool katlaniyor(const TopoDS_Face& a, const TopoDS_Edge& ka, const TopoDS_Face& b, const TopoDS_Edge& kb) {
  int olculen = 0;
  for (const double f : KATLANMA_ORNEKLERI) {
    const std::optional<gp_Vec> da = ice_dogru(a, ka, f), db = ice_dogru(b, kb, f);
    if (!da || !db) continue;
    if (da->Dot(*db) <= KATLANMA_KOSINUSU) return false;
    ++olculen;
  }
  return olculen > 0;
}

}  // namespace

std::vector<int> katlanan_komsular(const TopoDS_Shape& kati, int yuz) {
  return katlanan_komsular(YuzHaritasi(kati), yuz);
}

std::vector<int> katlanan_komsular(const YuzHaritasi& harita, int yuz) {
  const auto& [yuzler, kenar_yuz] = harita;
  std::vector<int> sonuc;
  if (yuz < 1 || yuz > yuzler.Extent()) return sonuc;
  const TopoDS_Face& bu = TopoDS::Face(yuzler(yuz));
  for (TopExp_Explorer e(bu, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& kenar = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(kenar) || BRep_Tool::IsClosed(kenar, bu) || !kenar_yuz.Contains(kenar)) continue;
    for (TopTools_ListIteratorOfListOfShape y(kenar_yuz.FindFromKey(kenar)); y.More(); y.Next()) {
      const int no = yuzler.FindIndex(y.Value());
      if (no == yuz || no < 1 || std::find(sonuc.begin(), sonuc.end(), no) != sonuc.end()) continue;
      // The face as the solid holds it, and the edge as that face runs it.
      const TopoDS_Face& oteki = TopoDS::Face(yuzler(no));
      for (TopExp_Explorer k(oteki, TopAbs_EDGE); k.More(); k.Next()) {
        if (!k.Current().IsSame(kenar)) continue;
        try {
          if (katlaniyor(bu, kenar, oteki, TopoDS::Edge(k.Current()))) sonuc.push_back(no);
        } catch (const Standard_Failure&) {
        }
        break;
      }
    }
  }
  std::sort(sonuc.begin(), sonuc.end());
  return sonuc;
}

int katlanan_kenar_sayisi(const TopoDS_Shape& kati, int a, int b) {
  TopTools_IndexedMapOfShape yuzler;
  TopExp::MapShapes(kati, TopAbs_FACE, yuzler);
  if (a < 1 || b < 1 || a > yuzler.Extent() || b > yuzler.Extent() || a == b) return 0;
  const TopoDS_Face &fa = TopoDS::Face(yuzler(a)), &fb = TopoDS::Face(yuzler(b));
  int n = 0;
  for (TopExp_Explorer e(fa, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& ka = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(ka) || BRep_Tool::IsClosed(ka, fa)) continue;
    for (TopExp_Explorer k(fb, TopAbs_EDGE); k.More(); k.Next()) {
      if (!k.Current().IsSame(ka)) continue;
      try {
        if (katlaniyor(fa, ka, fb, TopoDS::Edge(k.Current()))) ++n;
      } catch (const Standard_Failure&) {
      }
      break;
    }
  }
  return n;
}

}  // namespace kmq::ag::ortak
