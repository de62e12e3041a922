// Repair passes on arcs: rims stored the long way round, arcs on the circle's other half.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <Geom_Circle.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

namespace {

// The arc of c from a to b the short way round (one whole turn when a is b, against the circle's
// sense when geri), as an edge running from a to b, without curves on faces. Null when the kernel
// cannot build it.
TopoDS_Edge kisa_yay(const gp_Circ& c, const TopoDS_Vertex& a, const TopoDS_Vertex& b, bool geri) {
  const double ta = ElCLib::Parameter(c, BRep_Tool::Pnt(a));
  const double tur = 2.0 * std::numbers::pi;
  const double d =
      a.IsSame(b) ? (geri ? -tur : tur) : std::remainder(ElCLib::Parameter(c, BRep_Tool::Pnt(b)) - ta, tur);
  Handle(Geom_Circle) g = new Geom_Circle(c);
  const TopoDS_Vertex& bas = d >= 0.0 ? a : b;
  const TopoDS_Vertex& son = d >= 0.0 ? b : a;
  BRepBuilderAPI_MakeEdge m(g, TopoDS::Vertex(bas.Oriented(TopAbs_FORWARD)),
                            TopoDS::Vertex(son.Oriented(TopAbs_REVERSED)), d >= 0.0 ? ta : ta + d,
                            d >= 0.0 ? ta + d : ta);
  if (!m.IsDone()) return {};
  return d >= 0.0 ? m.Edge() : TopoDS::Edge(m.Edge().Reversed());
}

bool ayni_cember(const gp_Circ& a, const gp_Circ& b) {
  const double t = 1e-7 * std::max(1.0, a.Radius());
  return std::abs(a.Radius() - b.Radius()) <= t && a.Location().Distance(b.Location()) <= t &&
         a.Axis().Direction().IsParallel(b.Axis().Direction(), 1e-9);
}

// Which way an edge runs at its end (son) or its start, in the sense it has in its wire.
gp_Vec gidis(const TopoDS_Edge& e, bool son) {
  BRepAdaptor_Curve c(e);
  gp_Pnt p;
  gp_Vec v;
  const bool ters = e.Orientation() == TopAbs_REVERSED;
  c.D1((son != ters) ? c.LastParameter() : c.FirstParameter(), p, v);
  return ters ? -v : v;
}

// The curves on a periodic face moved by whole periods, each into the surface's first period by
// its middle, a seam's two one period apart from the first period's start. On a face that wound
// round its surface (its rims rebuilt as single turns, their curves made afresh there) the curves
// kept from the file lie periods away from them, and a seam's two copies as many turns apart as
// the face wound; the kernel's own healing then moves a notch that crosses the seam to the wrong
// side of it (the face grows by the notch instead of losing it).
void periyoda_getir(const TopoDS_Face& yuz) {
  const BRepAdaptor_Surface s(yuz, false);
  BRep_Builder b;
  for (const bool u : {true, false}) {
    if (u ? !s.IsUPeriodic() : !s.IsVPeriodic()) continue;
    const double p = u ? s.UPeriod() : s.VPeriod();
    auto orta = [&](const Handle(Geom2d_Curve) & c, double f0, double f1) {
      const gp_Pnt2d m = c->Value(0.5 * (f0 + f1));
      return u ? m.X() : m.Y();
    };
    auto kaydir = [&](const Handle(Geom2d_Curve) & c, double k) {
      gp_Trsf2d kay;
      kay.SetTranslation(gp_Vec2d(u ? k * p : 0.0, u ? 0.0 : k * p));
      return Handle(Geom2d_Curve)::DownCast(c->Transformed(kay));
    };
    TopTools_IndexedMapOfShape yapildi;
    for (TopExp_Explorer t(yuz, TopAbs_EDGE); t.More(); t.Next()) {
      const TopoDS_Edge e = TopoDS::Edge(t.Current());
      if (yapildi.Contains(e)) continue;
      yapildi.Add(e);
      double f0, f1;
      const Handle(Geom2d_Curve) c1 = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Oriented(TopAbs_FORWARD)), yuz, f0, f1);
      if (c1.IsNull()) continue;
      const double m1 = orta(c1, f0, f1);
      if (BRep_Tool::IsClosed(e, yuz)) {
        const Handle(Geom2d_Curve) c2 =
            BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Oriented(TopAbs_REVERSED)), yuz, f0, f1);
        if (c2.IsNull()) continue;
        const double m2 = orta(c2, f0, f1);
        const double alt = std::min(m1, m2), k = -std::floor(alt / p + 1e-9);
        const double k1 = m1 <= m2 ? k : k + std::round((alt - m1) / p) + 1.0;
        const double k2 = m1 <= m2 ? k + std::round((alt - m2) / p) + 1.0 : k;
        b.UpdateEdge(e, kaydir(c1, k1), kaydir(c2, k2), yuz, BRep_Tool::Tolerance(e));
      } else if (const double k = -std::floor(m1 / p); k != 0.0) {
        b.UpdateEdge(e, kaydir(c1, k), yuz, BRep_Tool::Tolerance(e));
      }
    }
  }
}

// The most paths of arcs of a folding face whose sets are tried (each set builds a solid).
constexpr size_t KATLANAN_YOL_SINIRI = 4;

// Arcs of one circle that a face shares with one neighbour, a path from a to b in the sense the
// face runs them.
struct YayYolu {
  int komsu = 0;
  std::vector<TopoDS_Edge> kenar;  // as the face runs them
  TopoDS_Vertex a, b;
  gp_Circ c;
};

std::vector<YayYolu> yay_yollari(const TopoDS_Face& yuz, const TopTools_IndexedMapOfShape& yuzler,
                                 const TopTools_IndexedDataMapOfShapeListOfShape& kenar_yuz) {
  std::vector<YayYolu> yollar;
  for (TopExp_Explorer k(yuz, TopAbs_EDGE); k.More(); k.Next()) {
    const TopoDS_Edge e = TopoDS::Edge(k.Current());
    if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, yuz)) continue;
    TopTools_MapOfShape diger;
    for (TopTools_ListIteratorOfListOfShape i(kenar_yuz.FindFromKey(e)); i.More(); i.Next())
      if (!i.Value().IsSame(yuz)) diger.Add(i.Value());
    if (diger.Extent() != 1) continue;
    const int g = yuzler.FindIndex(TopTools_MapIteratorOfMapOfShape(diger).Key());
    auto y = std::find_if(yollar.begin(), yollar.end(), [&](const YayYolu& x) { return x.komsu == g; });
    if (y == yollar.end()) y = yollar.insert(yollar.end(), YayYolu{g, {}, {}, {}, {}});
    if (std::none_of(y->kenar.begin(), y->kenar.end(), [&](const TopoDS_Edge& x) { return x.IsSame(e); }))
      y->kenar.push_back(e);
  }
  std::vector<YayYolu> uygun;
  for (YayYolu& y : yollar) {
    bool yay = true;
    for (size_t i = 0; i < y.kenar.size() && yay; ++i) {
      const BRepAdaptor_Curve c(y.kenar[i]);
      yay = c.GetType() == GeomAbs_Circle && (i == 0 || ayni_cember(y.c, c.Circle()));
      if (yay && i == 0) y.c = c.Circle();
    }
    if (!yay) continue;
    // A path: two ends, each vertex between held by two of its arcs.
    TopTools_IndexedDataMapOfShapeListOfShape uc;
    for (const TopoDS_Edge& e : y.kenar)
      for (const TopoDS_Vertex& v : {TopExp::FirstVertex(e, true), TopExp::LastVertex(e, true)}) {
        if (v.IsNull()) yay = false;
        if (!uc.Contains(v)) uc.Add(v, TopTools_ListOfShape());
        uc.ChangeFromKey(v).Append(e);
      }
    for (int i = 1; i <= uc.Extent() && yay; ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(uc.FindKey(i));
      if (uc(i).Extent() == 2) continue;
      const bool bas = TopExp::FirstVertex(TopoDS::Edge(uc(i).First()), true).IsSame(v);
      TopoDS_Vertex& uc_v = bas ? y.a : y.b;
      yay = uc(i).Extent() == 1 && uc_v.IsNull();
      uc_v = v;
    }
    if (yay && !y.a.IsNull() && !y.b.IsNull() && !y.a.IsSame(y.b)) uygun.push_back(y);
  }
  return uygun;
}

// The face with its sense turned and its wires run the other way: its edges run as before, its
// region is the other side of them.
TopoDS_Face ters_yuzlu(const TopoDS_Face& yuz) {
  const TopoDS_Face ileri = TopoDS::Face(yuz.Oriented(TopAbs_FORWARD));
  TopoDS_Face yeni = TopoDS::Face(ileri.EmptyCopied());
  BRep_Builder b;
  for (TopoDS_Iterator t(ileri); t.More(); t.Next()) b.Add(yeni, t.Value().Reversed());
  yeni.Orientation(TopAbs::Reverse(yuz.Orientation()));
  return yeni;
}

// The solid with the arcs of each path, between face f and the path's neighbour, replaced by the
// circle's other arc between the same vertices; the faces get its curves on them. Empty when the
// kernel cannot build it or any of the faces comes out invalid, open on its surface or turned
// inside out.
std::optional<TopoDS_Solid> obur_yayla(const TopoDS_Solid& kati, int f, const std::vector<YayYolu>& yollar,
                                       bool cevrilebilir) {
  const TopoDS_Solid kopya = TopoDS::Solid(BRepBuilderAPI_Copy(kati, true, false).Shape());
  TopTools_IndexedMapOfShape ky, kk, kv, ek, ev;
  TopExp::MapShapes(kopya, TopAbs_FACE, ky);
  TopExp::MapShapes(kopya, TopAbs_EDGE, kk);
  TopExp::MapShapes(kopya, TopAbs_VERTEX, kv);
  TopExp::MapShapes(kati, TopAbs_EDGE, ek);
  TopExp::MapShapes(kati, TopAbs_VERTEX, ev);
  Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
  std::vector<TopoDS_Edge> yeniler;
  for (const YayYolu& y : yollar) {
    const TopoDS_Vertex a = TopoDS::Vertex(kv(ev.FindIndex(y.a))), b = TopoDS::Vertex(kv(ev.FindIndex(y.b)));
    // The arc from a the other way round than the path leaves it.
    const double tur = 2.0 * std::numbers::pi;
    auto acisi = [&](const gp_Pnt& p, double t0) {
      return std::fmod(std::fmod(ElCLib::Parameter(y.c, p) - t0, tur) + tur, tur);
    };
    const double ta = ElCLib::Parameter(y.c, BRep_Tool::Pnt(a)), d = acisi(BRep_Tool::Pnt(b), ta);
    const BRepAdaptor_Curve ilk_yay(y.kenar.front());
    const bool ileri_yol = acisi(ilk_yay.Value(0.5 * (ilk_yay.FirstParameter() + ilk_yay.LastParameter())), ta) < d;
    const Handle(Geom_Circle) daire = new Geom_Circle(y.c);
    BRepBuilderAPI_MakeEdge yap =
        ileri_yol ? BRepBuilderAPI_MakeEdge(daire, TopoDS::Vertex(b.Oriented(TopAbs_FORWARD)),
                                            TopoDS::Vertex(a.Oriented(TopAbs_REVERSED)), ta - (tur - d), ta)
                  : BRepBuilderAPI_MakeEdge(daire, TopoDS::Vertex(a.Oriented(TopAbs_FORWARD)),
                                            TopoDS::Vertex(b.Oriented(TopAbs_REVERSED)), ta, ta + d);
    if (!yap.IsDone()) return std::nullopt;
    const TopoDS_Edge yeni = ileri_yol ? TopoDS::Edge(yap.Edge().Reversed()) : yap.Edge();  // from a to b
    const TopoDS_Edge& ilk = y.kenar.front();
    baglam->Replace(kk(ek.FindIndex(ilk)).Oriented(TopAbs_FORWARD),
                    ilk.Orientation() == TopAbs_REVERSED ? TopoDS::Edge(yeni.Reversed()) : yeni);
    for (size_t i = 1; i < y.kenar.size(); ++i) baglam->Remove(kk(ek.FindIndex(y.kenar[i])).Oriented(TopAbs_FORWARD));
    yeniler.push_back(TopoDS::Edge(yeni.Oriented(TopAbs_FORWARD)));
  }
  const TopoDS_Shape ara = baglam->Apply(kopya);
  Handle(ShapeBuild_ReShape) onarim = new ShapeBuild_ReShape;
  std::vector<int> degisen{f};
  for (const YayYolu& y : yollar)
    if (std::find(degisen.begin(), degisen.end(), y.komsu) == degisen.end()) degisen.push_back(y.komsu);
  std::vector<TopoDS_Face> yuzler;
  for (const int i : degisen) {
    const TopoDS_Face h = TopoDS::Face(baglam->Apply(ky(i)));
    for (const TopoDS_Edge& yeni : yeniler)
      for (TopExp_Explorer k(h, TopAbs_EDGE); k.More(); k.Next())
        if (k.Current().IsSame(yeni)) {
          ShapeFix_Edge().FixAddPCurve(yeni, h, false, ONARIM_TOLERANSI);
          break;
        }
    TopoDS_Face n = h;
    if (i == f) {
      // Its other curves a period away from the new ones are brought to them; its sense stays.
      ShapeFix_Face onarici(h);
      onarici.SetPrecision(ONARIM_TOLERANSI);
      onarici.FixOrientationMode() = 0;
      onarici.Perform();
      n = onarici.Face();
      if (cevrilebilir && !sonlu(n)) n = ters_yuzlu(n);
    }
    ShapeFix_Edge kenar;
    for (TopExp_Explorer k(n, TopAbs_EDGE); k.More(); k.Next()) kenar.FixSameParameter(TopoDS::Edge(k.Current()));
    if (!BRepCheck_Analyzer(n).IsValid() || !sinir_kusuru(n).empty() || !sonlu(n)) return std::nullopt;
    onarim->Replace(h, n);
    yuzler.push_back(n);
  }
  TopExp_Explorer e(onarim->Apply(ara), TopAbs_SOLID);
  if (!e.More()) return std::nullopt;
  const TopoDS_Solid aday = TopoDS::Solid(e.Current());
  if (!karsit_kenarli(aday, yuzler)) return std::nullopt;
  return aday;
}

// The vertices at the points given that join just two edges on one line between the same two
// faces (left there by arcs that ended on them and are gone): the two edges made one, as a face
// with no such arcs stores them. A vertex whose faces would come out invalid is kept.
TopoDS_Solid araliksiz(const TopoDS_Solid& kati, const std::vector<gp_Pnt>& noktalar) {
  TopoDS_Solid sonuc = kati;
  for (const gp_Pnt& p : noktalar) {
    TopTools_IndexedDataMapOfShapeListOfShape kose_kenar, kenar_yuz;
    TopExp::MapShapesAndAncestors(sonuc, TopAbs_VERTEX, TopAbs_EDGE, kose_kenar);
    TopExp::MapShapesAndAncestors(sonuc, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
    for (int i = 1; i <= kose_kenar.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(kose_kenar.FindKey(i));
      if (BRep_Tool::Pnt(v).Distance(p) > BRep_Tool::Tolerance(v)) continue;
      std::vector<TopoDS_Edge> iki;
      for (TopTools_ListIteratorOfListOfShape k(kose_kenar(i)); k.More(); k.Next())
        if (std::none_of(iki.begin(), iki.end(), [&](const TopoDS_Edge& e) { return e.IsSame(k.Value()); }))
          iki.push_back(TopoDS::Edge(k.Value().Oriented(TopAbs_FORWARD)));
      if (iki.size() != 2) break;
      const BRepAdaptor_Curve c0(iki[0]), c1(iki[1]);
      if (c0.GetType() != GeomAbs_Line || c1.GetType() != GeomAbs_Line ||
          !c0.Line().Direction().IsParallel(c1.Line().Direction(), 1e-9) ||
          c0.Line().Distance(c1.Line().Location()) > BRep_Tool::Tolerance(v))
        break;
      TopTools_MapOfShape y0, y1;
      for (TopTools_ListIteratorOfListOfShape k(kenar_yuz.FindFromKey(iki[0])); k.More(); k.Next()) y0.Add(k.Value());
      for (TopTools_ListIteratorOfListOfShape k(kenar_yuz.FindFromKey(iki[1])); k.More(); k.Next()) y1.Add(k.Value());
      bool ayni = y0.Extent() == 2 && y1.Extent() == 2;
      for (TopTools_MapIteratorOfMapOfShape k(y0); ayni && k.More(); k.Next()) ayni = y1.Contains(k.Key());
      if (!ayni) break;
      // The first edge runs on over the second one's length, in its own sense.
      TopoDS_Vertex a0, b0, a1, b1;
      TopExp::Vertices(iki[0], a0, b0);
      TopExp::Vertices(iki[1], a1, b1);
      const TopoDS_Vertex obur = a1.IsSame(v) ? b1 : a1;
      const TopoDS_Vertex bas = a0.IsSame(v) ? obur : a0, son = a0.IsSame(v) ? b0 : obur;
      BRepBuilderAPI_MakeEdge yap(TopoDS::Vertex(bas.Oriented(TopAbs_FORWARD)),
                                  TopoDS::Vertex(son.Oriented(TopAbs_REVERSED)));
      if (!yap.IsDone()) break;
      Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
      baglam->Replace(iki[0], yap.Edge());
      baglam->Remove(iki[1]);
      TopExp_Explorer e(baglam->Apply(sonuc), TopAbs_SOLID);
      if (!e.More()) break;
      const TopoDS_Solid aday = TopoDS::Solid(e.Current());
      std::vector<TopoDS_Face> yuzler;
      for (TopExp_Explorer f(aday, TopAbs_FACE); f.More(); f.Next())
        for (TopExp_Explorer k(f.Current(), TopAbs_EDGE); k.More(); k.Next())
          if (k.Current().IsSame(yap.Edge())) {
            yuzler.push_back(TopoDS::Face(f.Current()));
            break;
          }
      bool gecerli = yuzler.size() == 2;
      for (const TopoDS_Face& f : yuzler) {
        ShapeFix_Edge().FixAddPCurve(yap.Edge(), f, false, ONARIM_TOLERANSI);
        gecerli = gecerli && BRepCheck_Analyzer(f).IsValid() && sinir_kusuru(f).empty();
      }
      if (gecerli && karsit_kenarli(aday, yuzler)) sonuc = aday;
      break;
    }
  }
  return sonuc;
}

// Whether a wire of a face of the solid turns back on itself at a vertex at p: the edge leaving
// it runs back along the one arriving (their tangents opposite). An arc stored against its sense
// meets its tangent neighbours so; a sound boundary does not.
bool geri_donuyor(const TopoDS_Solid& kati, const gp_Pnt& p) {
  TopTools_IndexedDataMapOfShapeListOfShape kose_yuz;
  TopExp::MapShapesAndAncestors(kati, TopAbs_VERTEX, TopAbs_FACE, kose_yuz);
  for (int i = 1; i <= kose_yuz.Extent(); ++i) {
    const TopoDS_Vertex& v = TopoDS::Vertex(kose_yuz.FindKey(i));
    if (BRep_Tool::Pnt(v).Distance(p) > BRep_Tool::Tolerance(v) + ONARIM_TOLERANSI) continue;
    TopTools_MapOfShape gorulen;
    for (TopTools_ListIteratorOfListOfShape f(kose_yuz(i)); f.More(); f.Next()) {
      if (!gorulen.Add(f.Value())) continue;
      const TopoDS_Face yuz = TopoDS::Face(f.Value());
      for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
        std::vector<TopoDS_Edge> sira;
        for (BRepTools_WireExplorer w(TopoDS::Wire(t.Current()), yuz); w.More(); w.Next())
          if (!BRep_Tool::Degenerated(w.Current())) sira.push_back(w.Current());
        for (size_t j = 0; j < sira.size(); ++j) {
          const TopoDS_Edge &gelen = sira[j], &giden = sira[(j + 1) % sira.size()];
          if (!TopExp::LastVertex(gelen, true).IsSame(v) || !TopExp::FirstVertex(giden, true).IsSame(v)) continue;
          const gp_Vec a = gidis(gelen, true), b = gidis(giden, false);
          if (a.Magnitude() > 0.0 && b.Magnitude() > 0.0 && a.Dot(b) < -0.9999 * a.Magnitude() * b.Magnitude())
            return true;
        }
      }
    }
  }
  return false;
}

// A face on a periodic surface with a wire that does not close on it; a face the kernel fails
// on is not one.
bool kapanmayan_periyodik(const TopoDS_Face& yuz) {
  const BRepAdaptor_Surface s(yuz, false);
  if (!s.IsUPeriodic() && !s.IsVPeriodic()) return false;
  try {
    return acik_telli(yuz);
  } catch (const Standard_Failure&) {
    return false;
  }
}

// A face on a periodic surface that folds onto a neighbour along an edge; a face the kernel fails
// on is not one.
bool katlanan_periyodik(const YuzHaritasi& harita, int f) {
  try {
    const BRepAdaptor_Surface s(TopoDS::Face(harita.yuzler(f)), false);
    return (s.IsUPeriodic() || s.IsVPeriodic()) && !katlanan_komsular(harita, f).empty();
  } catch (const Standard_Failure&) {
    return false;
  }
}

}  // namespace

namespace ortak {

// A solid with a periodic face whose boundary winds round its surface more than DOLANIM_SINIRI
// times: CAD systems write the arcs of its rims the long way round (over half a turn, in faces
// whose other rim is one turn), some with curve ends away from their vertices, and split an arc
// at the circle's origin so that its halves turn back on each other. In such faces every arc of
// a circle is rebuilt between its vertices the short way (a closed one as one turn), without its
// curves on faces so that they are made afresh and alike; two that turn back on each other
// between the same faces become one arc; one context for every face that uses them. Then those
// faces get their curves on the surface and are healed, their wires turned to bound them; where
// that is not kept, a face that wound round gets the new curves and every curve brought into one
// period instead (periyoda_getir).
// A wire whose curves on the face leave gaps is walked in the order its edges are stored. Kept when the
// faces stay as many, none winds round more than DOLANIM_SINIRI times nor one rebuilt more than
// once, no edge is left with one face only where it had two, and the kernel's volume of the
// result is what its triangulated surfaces enclose (to 1 %, the chords) and within its bounding
// box. The solid itself otherwise.
bool dolanan_yuzlu(const TopoDS_Solid& kati) {
  for (TopExp_Explorer f(kati, TopAbs_FACE); f.More(); f.Next())
    if (dolanim(TopoDS::Face(f.Current())) > DOLANIM_SINIRI) return true;
  return false;
}
TopoDS_Solid yaylari_kisalt(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&]() -> TopoDS_Solid {
    // A closed arc's sense is not in its vertices: its curve's first, then the wire's. In each,
    // the wound faces healed by the kernel first, then their curves brought into one period.
    for (const int yol : {0, 1, 2, 3}) try {
        const bool geri = yol >= 2, periyotla = yol % 2 == 1;
        const TopoDS_Shape kopya = BRepBuilderAPI_Copy(kati, true, false).Shape();
        Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
        TopTools_IndexedMapOfShape yapildi;
        TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
        TopExp::MapShapesAndAncestors(kopya, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
        auto yuzleri = [&](const TopoDS_Edge& e) {
          TopTools_IndexedMapOfShape m;
          for (TopTools_ListIteratorOfListOfShape i(kenar_yuz.FindFromKey(e)); i.More(); i.Next()) m.Add(i.Value());
          return m;
        };
        for (TopExp_Explorer f(kopya, TopAbs_FACE); f.More(); f.Next()) {
          const TopoDS_Face yuz = TopoDS::Face(f.Current());
          if (dolanim(yuz) <= DOLANIM_SINIRI) continue;
          for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
            struct Yay {
              TopoDS_Edge eski, yeni;
              gp_Circ c;
              TopoDS_Vertex a, b;  // start and end in the wire's sense
            };
            std::vector<Yay> yaylar;
            // The wire's order; where its curves on the face leave gaps the explorer cannot cross
            // (it stops there), the order the edges are stored in.
            std::vector<TopoDS_Edge> sira;
            for (BRepTools_WireExplorer w(TopoDS::Wire(t.Current()), yuz); w.More(); w.Next())
              sira.push_back(w.Current());
            size_t adet = 0;
            for (TopExp_Explorer k(t.Current(), TopAbs_EDGE); k.More(); k.Next()) ++adet;
            if (sira.size() < adet) {
              sira.clear();
              for (TopExp_Explorer k(t.Current(), TopAbs_EDGE); k.More(); k.Next())
                sira.push_back(TopoDS::Edge(k.Current()));
            }
            for (const TopoDS_Edge& e : sira) {
              Yay y;
              if (!BRep_Tool::Degenerated(e) && !BRep_Tool::IsClosed(e, yuz) && !yapildi.Contains(e)) {
                const BRepAdaptor_Curve c(e);
                if (c.GetType() == GeomAbs_Circle) {
                  y.eski = e;
                  y.c = c.Circle();
                  TopExp::Vertices(e, y.a, y.b, true);
                  y.yeni = kisa_yay(y.c, y.a, y.b, geri && e.Orientation() == TopAbs_REVERSED);
                  if (y.yeni.IsNull()) y.eski.Nullify();
                }
              }
              yaylar.push_back(y);
            }
            for (size_t i = 0; i + 1 < yaylar.size(); ++i) {
              Yay &p = yaylar[i], &q = yaylar[i + 1];
              if (p.eski.IsNull() || q.eski.IsNull() || !ayni_cember(p.c, q.c) || !p.b.IsSame(q.a) || p.a.IsSame(q.b))
                continue;
              const TopTools_IndexedMapOfShape yp = yuzleri(p.eski), yq = yuzleri(q.eski);
              bool ayni = yp.Extent() == yq.Extent();
              for (int j = 1; ayni && j <= yp.Extent(); ++j) ayni = yq.Contains(yp(j));
              if (!ayni || gidis(p.yeni, true).Dot(gidis(q.yeni, false)) >= 0.0) continue;
              const TopoDS_Edge bir = kisa_yay(p.c, p.a, q.b, false);
              if (bir.IsNull()) continue;
              baglam->Replace(p.eski, bir);
              baglam->Remove(q.eski);
              yapildi.Add(p.eski);
              yapildi.Add(q.eski);
              p.eski.Nullify();
              q.eski.Nullify();
              ++i;
            }
            for (const Yay& y : yaylar) {
              if (y.eski.IsNull() || y.yeni.IsSame(y.eski) || yapildi.Contains(y.eski)) continue;
              baglam->Replace(y.eski, y.yeni);
              yapildi.Add(y.eski);
            }
          }
        }
        if (yapildi.IsEmpty()) continue;
        TopTools_IndexedMapOfShape degisen;
        for (int i = 1; i <= yapildi.Extent(); ++i)
          for (TopTools_ListIteratorOfListOfShape j(kenar_yuz.FindFromKey(yapildi(i))); j.More(); j.Next())
            degisen.Add(j.Value());
        const TopoDS_Shape ara = baglam->Apply(kopya);
        Handle(ShapeBuild_ReShape) yuzler = new ShapeBuild_ReShape;
        for (int i = 1; i <= degisen.Extent(); ++i) {
          const TopoDS_Face yuz = TopoDS::Face(baglam->Apply(degisen(i)));
          const BRepAdaptor_Surface yuzey(yuz, false);
          if (periyotla && (yuzey.IsUPeriodic() || yuzey.IsVPeriodic()) &&
              dolanim(TopoDS::Face(degisen(i))) > DOLANIM_SINIRI) {
            ShapeFix_Edge kenar;
            for (TopExp_Explorer k(yuz, TopAbs_EDGE); k.More(); k.Next()) {
              double f0, f1;
              const TopoDS_Edge e = TopoDS::Edge(k.Current());
              if (BRep_Tool::CurveOnSurface(e, yuz, f0, f1).IsNull())
                kenar.FixAddPCurve(e, yuz, false, ONARIM_TOLERANSI);
            }
            periyoda_getir(yuz);
            continue;
          }
          ShapeFix_Face onarici(yuz);
          onarici.SetContext(yuzler);
          onarici.SetPrecision(ONARIM_TOLERANSI);
          onarici.Perform();
          yuzler->Replace(yuz, onarici.Face());
        }
        const TopoDS_Shape sonuc = yuzler->Apply(ara);
        TopExp_Explorer e(sonuc, TopAbs_SOLID);
        if (!e.More()) continue;
        const TopoDS_Solid aday = TopoDS::Solid(e.Current());
        TopTools_IndexedMapOfShape ilk, yeni;
        TopExp::MapShapes(kati, TopAbs_FACE, ilk);
        TopExp::MapShapes(aday, TopAbs_FACE, yeni);
        if (yeni.Extent() != ilk.Extent() || acik_kenar_sayisi(aday) > acik_kenar_sayisi(kati)) continue;
        // A face rebuilt that spans more than one period overlaps itself.
        bool dolanir = false;
        for (int i = 1; i <= yeni.Extent() && !dolanir; ++i) dolanir = dolanim(TopoDS::Face(yeni(i))) > DOLANIM_SINIRI;
        for (int i = 1; i <= degisen.Extent() && !dolanir; ++i)
          dolanir = dolanim(TopoDS::Face(yuzler->Apply(baglam->Apply(degisen(i))))) > 1.0 + 1e-3;
        if (dolanir || !hacim_tutarli(aday)) continue;
        return aday;
      } catch (const Standard_Failure&) {
      }
    return kati;
  });
}

// A solid with faces on periodic surfaces whose boundary does not close on the surface because
// the arcs they share with one neighbour run round the circle the other way from the rest (a
// slot's end drawn with its rim on the wrong half): those arcs replaced, in the face and in the
// neighbour, by the circle's other arc between the same vertices. For each such face the one
// path of arcs that mends it so is taken (both faces valid, closed on their surfaces, neither
// turned inside out, every edge between two faces in opposite senses, no wire turning back on
// itself at the path's ends); a face with none or more than one is left. A face whose boundary
// closes but runs every rim on the wrong half folds onto its neighbours along its other edges:
// there the one set of its paths whose other arcs unfold it, under the same checks and folding
// no neighbour anew, is taken; a fold that no set unfolds (a tangent cusp) stays. Kept when no
// edge opens and the kernel's volume of the whole is what its triangulated surfaces enclose; the
// solid itself otherwise.
bool obur_yay_adayli(const TopoDS_Solid& kati) {
  const YuzHaritasi harita(kati);
  for (int f = 1; f <= harita.yuzler.Extent(); ++f)
    if (kapanmayan_periyodik(TopoDS::Face(harita.yuzler(f))) || katlanan_periyodik(harita, f)) return true;
  return false;
}
TopoDS_Solid yaylari_obur_yana_al(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const std::string ne = "Katı " + metin::tam(kayit.no) + " ölçülemedi";
  return cad_korumali(ne, [&] {
    TopoDS_Solid sonuc = kati;
    std::vector<int> denenen;
    std::vector<std::string> yapilan;
    std::vector<gp_Pnt> ara;  // inner vertices of the arcs replaced
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      const YuzHaritasi harita(sonuc);
      const auto& [yuzler, kenar_yuz] = harita;
      // Every face still to try and its candidates on this pass's solid; the candidates (a copy
      // of the whole solid each) are built side by side, then taken face by face in order up to
      // the first face they mend, as one at a time would. Those of the faces after it are dropped:
      // the next pass tries them on the mended solid.
      struct Deneme {
        int f;
        bool acik;
        std::vector<YayYolu> yollar;
        std::vector<std::vector<YayYolu>> adaylar;
        std::vector<std::vector<int>> katlanan_once;
        std::exception_ptr hata;  // raised when the face's turn comes
        size_t ilk = 0;           // its first candidate in the flat list
      };
      std::vector<Deneme> denemeler;
      size_t aday_sayisi = 0;
      for (int f = 1; f <= yuzler.Extent(); ++f) {
        const TopoDS_Face yuz = TopoDS::Face(yuzler(f));
        if (std::find(denenen.begin(), denenen.end(), f) != denenen.end()) continue;
        const bool acik = kapanmayan_periyodik(yuz);
        if (!acik && !katlanan_periyodik(harita, f)) continue;
        Deneme d{f, acik, {}, {}, {}, {}, 0};
        try {
          d.yollar = yay_yollari(yuz, yuzler, kenar_yuz);
        } catch (const Standard_Failure&) {
          continue;
        }
        // An open face: each path alone; a folding one: each set of its paths.
        if (acik) {
          for (const YayYolu& y : d.yollar) d.adaylar.push_back({y});
        } else if (d.yollar.size() <= KATLANAN_YOL_SINIRI) {
          for (size_t m = 1; m < (size_t{1} << d.yollar.size()); ++m) {
            d.adaylar.emplace_back();
            for (size_t i = 0; i < d.yollar.size(); ++i)
              if (m & (size_t{1} << i)) d.adaylar.back().push_back(d.yollar[i]);
          }
        }
        try {
          if (!acik)
            for (const YayYolu& y : d.yollar) d.katlanan_once.push_back(katlanan_komsular(harita, y.komsu));
        } catch (...) {
          d.hata = std::current_exception();
          d.adaylar.clear();
        }
        d.ilk = aday_sayisi;
        aday_sayisi += d.adaylar.size();
        denemeler.push_back(std::move(d));
      }
      std::vector<const Deneme*> sahibi;
      std::vector<const std::vector<YayYolu>*> aday_yollari;
      for (const Deneme& d : denemeler)
        for (const std::vector<YayYolu>& c : d.adaylar) {
          sahibi.push_back(&d);
          aday_yollari.push_back(&c);
        }
      std::vector<std::optional<TopoDS_Solid>> adaylar(aday_sayisi);
      std::vector<char> kuruldu(aday_sayisi, 0);
      kosut::dongu(
          static_cast<int64_t>(aday_sayisi), 1,
          [&](int64_t n) {
            const size_t i = static_cast<size_t>(n);
            const Deneme& d = *sahibi[i];
            const std::vector<YayYolu>& c = *aday_yollari[i];
            // A fault on a worker thread is the kernel's as on this one.
            adaylar[i] = cad_korumali(ne, [&] {
              return cad_cekirdegi_reddetmezse([&]() -> std::optional<TopoDS_Solid> {
                std::optional<TopoDS_Solid> a = obur_yayla(sonuc, d.f, c, !d.acik);
                if (a) kuruldu[i] = 1;
                for (const YayYolu& y : c)
                  if (a && (geri_donuyor(*a, BRep_Tool::Pnt(y.a)) || geri_donuyor(*a, BRep_Tool::Pnt(y.b)))) a.reset();
                if (a && !d.acik) {
                  const YuzHaritasi yeni(*a);
                  if (!katlanan_komsular(yeni, d.f).empty()) a.reset();
                  for (size_t k = 0; k < d.yollar.size() && a; ++k) {
                    const std::vector<int> sonra = katlanan_komsular(yeni, d.yollar[k].komsu);
                    const std::vector<int>& once = d.katlanan_once[k];
                    if (!std::includes(once.begin(), once.end(), sonra.begin(), sonra.end())) a.reset();
                  }
                }
                return a;
              });
            });
          },
          1);
      for (const Deneme& d : denemeler) {
        if (d.hata) std::rethrow_exception(d.hata);
        denenen.push_back(d.f);
        std::optional<TopoDS_Solid> secilen;
        const std::vector<YayYolu>* secilen_yollar = nullptr;
        int calisan = 0, kurulan = 0;
        for (size_t i = d.ilk; i < d.ilk + d.adaylar.size(); ++i) {
          kurulan += kuruldu[i];
          if (!adaylar[i]) continue;
          ++calisan;
          secilen = std::move(adaylar[i]);
          secilen_yollar = aday_yollari[i];
        }
        if (calisan != 1) {
          // The kernel builds a reading of this face's arcs, but not exactly one that keeps the
          // rest of the part: the file gives no single reading. (Where it builds none, the face
          // stays as the file has it; a fold stays as the kernel reads it.)
          if (d.acik && kurulan > 0) kayit.yay_belirsiz = true;
          continue;
        }
        sonuc = *secilen;
        for (const YayYolu& y : *secilen_yollar) {
          for (const TopoDS_Edge& e : y.kenar)
            for (const TopoDS_Vertex& v : {TopExp::FirstVertex(e), TopExp::LastVertex(e)})
              if (!v.IsSame(y.a) && !v.IsSame(y.b)) ara.push_back(BRep_Tool::Pnt(v));
          yapilan.push_back("yüz " + metin::tam(d.f) + " ile yüz " + metin::tam(y.komsu) +
                            " arasındaki yaylar çemberin öbür yanına alındı");
        }
        ilerledi = true;
        break;
      }
    }
    if (yapilan.empty()) return kati;
    sonuc = araliksiz(sonuc, ara);
    if (acik_kenar_sayisi(sonuc) > acik_kenar_sayisi(kati) || !hacim_tutarli(sonuc)) return kati;
    for (const std::string& y : yapilan) kayit.onarildi(y);
    return sonuc;
  });
}

// The first periodic face of a solid whose boundary does not close on its surface, when the arc
// repair found no single reading for one: BelirsizYay naming it.
void belirsiz_yay_denetle(const TopoDS_Solid& kati, int64_t no) {
  TopTools_IndexedMapOfShape yuzler;
  TopExp::MapShapes(kati, TopAbs_FACE, yuzler);
  for (int i = 1; i <= yuzler.Extent(); ++i) {
    const TopoDS_Face yuz = TopoDS::Face(yuzler(i));
    const BRepAdaptor_Surface s(yuz, false);
    if ((s.IsUPeriodic() || s.IsVPeriodic()) && acik_telli(yuz))
      throw BelirsizYay("Katı " + metin::tam(no) + ", yüz " + metin::tam(i) +
                        " sınırı yüzün üzerinde kapanmıyor ve dosya onu tek bir biçimde onarmaya yetmiyor (CAD " +
                        "dosyasında bir yay ters yönde yazılmış olabilir)");
  }
}

}  // namespace ortak

}  // namespace kmq::ag
