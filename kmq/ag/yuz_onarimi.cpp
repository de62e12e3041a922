// Repair passes on faces: a broken boundary rebuilt, a skin over a hole dropped, overlapping faces parted;
// for the mesher, edge curves in a face's parameters projected afresh where its boundary crosses itself there.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <Geom_Surface.hxx>
#include <ShapeBuild_Edge.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

namespace {

// Whether the face holds the edge as the seam of its surface: by two curves on it that lie apart.
// A face that holds an edge both ways on one curve (or on two that coincide) runs there and back
// along it.
bool dikis_mi(const TopoDS_Edge& e, const TopoDS_Face& yuz) {
  if (!BRep_Tool::IsClosed(e, yuz)) return false;
  double f0, f1, g0, g1;
  const Handle(Geom2d_Curve) a = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Oriented(TopAbs_FORWARD)), yuz, f0, f1);
  const Handle(Geom2d_Curve) b = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Oriented(TopAbs_REVERSED)), yuz, g0, g1);
  if (a.IsNull() || b.IsNull()) return false;
  return a->Value(0.5 * (f0 + f1)).Distance(b->Value(0.5 * (g0 + g1))) > ONARIM_TOLERANSI;
}

// Free edges may lie this far from the surface of the face they come to bound, relative to the
// size of the region they enclose: CAD systems cut a rim short with a neighbour's straight edge
// that far off (a hole just wider than the flat it opens on); an edge farther off bounds another face.
constexpr double SERBEST_KENAR_SAPMASI = 0.01;

// Points along an edge, its ends left out.
std::vector<gp_Pnt> kenar_noktalari(const TopoDS_Edge& e) {
  const BRepAdaptor_Curve c(e);
  std::vector<gp_Pnt> p;
  for (const double t : {0.125, 0.25, 0.5, 0.75, 0.875})
    p.push_back(c.Value(c.FirstParameter() + t * (c.LastParameter() - c.FirstParameter())));
  return p;
}

// The edges that the faces `cikan` leave with one face only (each forward), the boundary a face
// built in their place must have; absent when one of their edges has two other faces.
std::optional<std::vector<TopoDS_Edge>> birakilan_kenarlar(const TopoDS_Shape& kopya,
                                                           const TopTools_MapOfShape& cikan) {
  TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
  TopExp::MapShapesAndAncestors(kopya, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
  std::vector<TopoDS_Edge> serbest;
  TopTools_MapOfShape gorulen;
  for (TopTools_MapIteratorOfMapOfShape y(cikan); y.More(); y.Next())
    for (TopExp_Explorer k(y.Key(), TopAbs_EDGE); k.More(); k.Next()) {
      const TopoDS_Edge e = TopoDS::Edge(k.Current());
      if (!gorulen.Add(e) || BRep_Tool::Degenerated(e)) continue;
      TopTools_MapOfShape disari;
      for (TopTools_ListIteratorOfListOfShape i(kenar_yuz.FindFromKey(e)); i.More(); i.Next())
        if (!cikan.Contains(i.Value())) disari.Add(i.Value());
      if (disari.Extent() > 1) return std::nullopt;
      if (disari.Extent() == 1) serbest.push_back(TopoDS::Edge(e.Oriented(TopAbs_FORWARD)));
    }
  return serbest;
}

// The farthest of the free edges' points from the surface, absent when one lies beyond `sinir`
// or two of the edges lie on each other.
std::optional<double> yuzeyde_ayri(const std::vector<TopoDS_Edge>& serbest, const Handle(Geom_Surface) & yerinde,
                                   double sinir) {
  double sapma_en = 0.0;
  std::vector<std::vector<gp_Pnt>> noktalar;
  for (const auto& e : serbest) {
    noktalar.push_back(kenar_noktalari(e));
    for (const gp_Pnt& p : noktalar.back()) {
      GeomAPI_ProjectPointOnSurf iz(p, yerinde);
      if (iz.NbPoints() == 0 || !(iz.LowerDistance() <= sinir)) return std::nullopt;
      sapma_en = std::max(sapma_en, iz.LowerDistance());
    }
  }
  for (size_t i = 0; i < serbest.size(); ++i)
    for (size_t j = i + 1; j < serbest.size(); ++j) {
      const double t = BRep_Tool::Tolerance(serbest[i]) + BRep_Tool::Tolerance(serbest[j]) + ONARIM_TOLERANSI;
      bool ustunde = true;
      for (const gp_Pnt& p : noktalar[i]) {
        double en = std::numeric_limits<double>::infinity();
        for (const gp_Pnt& q : noktalar[j]) en = std::min(en, p.Distance(q));
        const BRepAdaptor_Curve c(serbest[j]);
        GeomAPI_ProjectPointOnCurve iz(p, c.Curve().Curve(), c.FirstParameter(), c.LastParameter());
        if (iz.NbPoints() > 0) en = std::min(en, iz.LowerDistance());
        ustunde = ustunde && en <= t;
      }
      if (ustunde) return std::nullopt;
    }
  return sapma_en;
}

// The free edges walked into closed wires; absent when they do not make closed loops (a vertex
// meeting other than two ends).
std::optional<std::vector<TopoDS_Wire>> kapali_teller(const std::vector<TopoDS_Edge>& serbest) {
  // Closed loops: every vertex meets two ends.
  TopTools_IndexedDataMapOfShapeListOfShape uc;
  for (const auto& e : serbest) {
    TopoDS_Vertex a, b;
    TopExp::Vertices(e, a, b);
    if (a.IsNull() || b.IsNull()) return std::nullopt;
    for (const TopoDS_Vertex& v : {a, b}) {
      if (!uc.Contains(v)) uc.Add(v, TopTools_ListOfShape());
      uc.ChangeFromKey(v).Append(e);
    }
  }
  for (int i = 1; i <= uc.Extent(); ++i)
    if (uc(i).Extent() != 2) return std::nullopt;
  BRep_Builder b;
  std::vector<TopoDS_Wire> teller;
  TopTools_MapOfShape kullanilan;
  for (const auto& ilk : serbest) {
    if (kullanilan.Contains(ilk)) continue;
    TopoDS_Wire tel;
    b.MakeWire(tel);
    TopoDS_Edge e = ilk;
    TopoDS_Vertex bas, v;
    TopExp::Vertices(e, bas, v);
    b.Add(tel, e);
    kullanilan.Add(e);
    while (!v.IsSame(bas)) {
      TopoDS_Edge sonraki;
      for (TopTools_ListIteratorOfListOfShape i(uc.FindFromKey(v)); i.More(); i.Next())
        if (!kullanilan.Contains(i.Value())) sonraki = TopoDS::Edge(i.Value());
      if (sonraki.IsNull()) return std::nullopt;
      TopoDS_Vertex a, c;
      TopExp::Vertices(sonraki, a, c);
      const bool ileri = a.IsSame(v);
      b.Add(tel, ileri ? sonraki : TopoDS::Edge(sonraki.Reversed()));
      kullanilan.Add(sonraki);
      v = ileri ? c : a;
    }
    tel.Closed(Standard_True);
    teller.push_back(tel);
  }
  return teller;
}

// The new face in the broken one's place (the faces `cikan` dropped), turned as the broken one
// was, else the other way: the first whose edges each lie between it and one other face that runs
// them the other way, and whose volume is what its triangulated surfaces enclose.
std::optional<TopoDS_Solid> yerine_koy(const TopoDS_Solid& kopya, const TopoDS_Face& eski, const TopoDS_Face& yeni,
                                       const TopTools_MapOfShape& cikan, const Handle(ShapeBuild_ReShape) & baglam) {
  BRep_Builder b;
  for (const TopAbs_Orientation yon : {eski.Orientation(), TopAbs::Reverse(eski.Orientation())}) {
    TopoDS_Solid aday;
    b.MakeSolid(aday);
    for (TopExp_Explorer k(kopya, TopAbs_SHELL); k.More(); k.Next()) {
      TopoDS_Shell kabuk;
      b.MakeShell(kabuk);
      bool bu = false;
      for (TopExp_Explorer f(k.Current(), TopAbs_FACE); f.More(); f.Next()) {
        if (f.Current().IsSame(eski)) {
          b.Add(kabuk, yeni.Oriented(yon));
          bu = true;
        } else if (!cikan.Contains(f.Current())) {
          b.Add(kabuk, f.Current());
        }
      }
      if (bu) {
        kabuk = TopoDS::Shell(baglam->Apply(kabuk));
        kabuk.Closed(BRep_Tool::IsClosed(kabuk));
      }
      b.Add(aday, kabuk);
    }
    TopTools_IndexedDataMapOfShapeListOfShape yeni_kenar;
    TopExp::MapShapesAndAncestors(aday, TopAbs_EDGE, TopAbs_FACE, yeni_kenar);
    // Every edge of the new face between it and one other face, which runs it the other way.
    TopoDS_Face yerde;
    for (TopExp_Explorer f(aday, TopAbs_FACE); f.More() && yerde.IsNull(); f.Next())
      if (f.Current().IsSame(baglam->Apply(yeni))) yerde = TopoDS::Face(f.Current());
    bool kapali = !yerde.IsNull();
    for (TopExp_Explorer k(yerde, TopAbs_EDGE); kapali && k.More(); k.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(k.Current());
      if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, yerde)) continue;
      TopTools_MapOfShape f;
      for (TopTools_ListIteratorOfListOfShape i(yeni_kenar.FindFromKey(e)); i.More(); i.Next()) f.Add(i.Value());
      kapali = f.Extent() == 2;
      for (TopTools_ListIteratorOfListOfShape i(yeni_kenar.FindFromKey(e)); kapali && i.More(); i.Next()) {
        if (i.Value().IsSame(yerde)) continue;
        for (TopExp_Explorer j(i.Value(), TopAbs_EDGE); j.More(); j.Next())
          if (j.Current().IsSame(e) && j.Current().Orientation() == e.Orientation()) kapali = false;
      }
    }
    if (!kapali) continue;
    // What the kernel integrates is what the triangulated surfaces enclose.
    if (!hacim_tutarli(aday)) continue;
    return aday;
  }
  return std::nullopt;
}

// The solid with face `bozuk` (an index of its faces) built anew on its own surface, bounded by the
// edges that it and the faces `atla` (dropped) leave with one face only, or empty when those edges
// do not state one boundary: an edge of theirs that two other faces hold, free edges that meet
// other than in closed loops, two that lie on each other (a rim there and back), or one away from
// the surface. The new face takes the broken one's place, turned so that the shell is oriented
// throughout, and must come out valid, its boundary closed on it, every edge of it between two faces.
std::optional<TopoDS_Solid> sinirdan_kur(const TopoDS_Solid& kati, int bozuk, const std::vector<int>& atla) {
  const TopoDS_Solid kopya = TopoDS::Solid(BRepBuilderAPI_Copy(kati, true, false).Shape());
  TopTools_IndexedMapOfShape yuzler;
  TopExp::MapShapes(kopya, TopAbs_FACE, yuzler);
  TopTools_MapOfShape cikan;
  cikan.Add(yuzler(bozuk));
  for (const int i : atla) cikan.Add(yuzler(i));
  const std::optional<std::vector<TopoDS_Edge>> serbest = birakilan_kenarlar(kopya, cikan);
  if (!serbest || serbest->empty()) return std::nullopt;
  // On the surface, and no two on each other.
  Bnd_Box kutu;
  for (const auto& e : *serbest) BRepBndLib::Add(e, kutu);
  const double sinir = SERBEST_KENAR_SAPMASI * std::sqrt(kutu.SquareExtent());
  const TopoDS_Face& eski = TopoDS::Face(yuzler(bozuk));
  TopLoc_Location yer;
  const Handle(Geom_Surface) yuzey = BRep_Tool::Surface(eski, yer);
  const Handle(Geom_Surface) yerinde =
      yer.IsIdentity() ? yuzey : Handle(Geom_Surface)::DownCast(yuzey->Transformed(yer.Transformation()));
  const std::optional<double> sapma_en = yuzeyde_ayri(*serbest, yerinde, sinir);
  if (!sapma_en) return std::nullopt;
  const std::optional<std::vector<TopoDS_Wire>> teller = kapali_teller(*serbest);
  if (!teller) return std::nullopt;
  BRep_Builder b;
  TopoDS_Face yeni;
  b.MakeFace(yeni, yuzey, yer, BRep_Tool::Tolerance(eski));
  for (const TopoDS_Wire& tel : *teller) b.Add(yeni, tel);
  Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
  ShapeFix_Face onarici(yeni);
  onarici.SetContext(baglam);
  onarici.SetPrecision(ONARIM_TOLERANSI);
  onarici.SetMaxTolerance(std::max(sinir, 2.0 * *sapma_en));
  onarici.Perform();
  yeni = onarici.Face();
  {
    ShapeFix_Edge kenar;
    for (TopExp_Explorer k(yeni, TopAbs_EDGE); k.More(); k.Next()) kenar.FixSameParameter(TopoDS::Edge(k.Current()));
  }
  if (!BRepCheck_Analyzer(yeni).IsValid() || !sinir_kusuru(yeni).empty()) return std::nullopt;
  return yerine_koy(kopya, eski, yeni, cikan, baglam);
}

// Two faces on one plane or one cylinder (the same axis and radius, to the tolerance).
bool ayni_yuzey(const BRepAdaptor_Surface& a, const BRepAdaptor_Surface& b) {
  const double t = 1e-6;
  if (a.GetType() != b.GetType()) return false;
  if (a.GetType() == GeomAbs_Plane) {
    const gp_Pln p = a.Plane(), q = b.Plane();
    return p.Axis().Direction().IsParallel(q.Axis().Direction(), 1e-9) && p.Distance(q.Location()) <= t;
  }
  if (a.GetType() == GeomAbs_Cylinder) {
    const gp_Cylinder p = a.Cylinder(), q = b.Cylinder();
    return std::abs(p.Radius() - q.Radius()) <= t && p.Axis().Direction().IsParallel(q.Axis().Direction(), 1e-9) &&
           gp_Lin(p.Axis()).Distance(q.Location()) <= t;
  }
  return false;
}

// A point inside the face, on its surface: the middle of its parameters when that is inside.
std::optional<gp_Pnt> ic_nokta(const TopoDS_Face& yuz) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  const gp_Pnt2d m(0.5 * (u0 + u1), 0.5 * (v0 + v1));
  BRepClass_FaceClassifier s(yuz, m, ONARIM_TOLERANSI);
  if (s.State() != TopAbs_IN) return std::nullopt;
  return BRepAdaptor_Surface(yuz).Value(m.X(), m.Y());
}

// The edges of face a that run inside face b (strictly within its boundary; b lies on the plane
// `duzlem`, in its own parameters), in a's sense and the order of a's wires.
std::vector<TopoDS_Edge> icindeki_kenarlar(const TopoDS_Face& a, const TopoDS_Face& b, const gp_Pln& duzlem) {
  std::vector<TopoDS_Edge> ic;
  for (TopExp_Explorer k(a, TopAbs_EDGE); k.More(); k.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(k.Current());
    if (BRep_Tool::Degenerated(e)) continue;
    const BRepAdaptor_Curve c(e);
    double u, v;
    ElSLib::Parameters(duzlem, c.Value(0.5 * (c.FirstParameter() + c.LastParameter())), u, v);
    if (BRepClass_FaceClassifier(b, gp_Pnt2d(u, v), ONARIM_TOLERANSI).State() == TopAbs_IN) ic.push_back(e);
  }
  return ic;
}

// The ends of a path of edges (each running on from the one before in some order): its first
// vertex and its last, in the edges' senses; null when the edges are no single path.
std::pair<TopoDS_Vertex, TopoDS_Vertex> yol_uclari(const std::vector<TopoDS_Edge>& yol) {
  TopTools_IndexedDataMapOfShapeListOfShape uc;
  for (const TopoDS_Edge& e : yol)
    for (const TopoDS_Vertex& v : {TopExp::FirstVertex(e, true), TopExp::LastVertex(e, true)}) {
      if (v.IsNull()) return {};
      if (!uc.Contains(v)) uc.Add(v, TopTools_ListOfShape());
      uc.ChangeFromKey(v).Append(e);
    }
  TopoDS_Vertex bas, son;
  for (int i = 1; i <= uc.Extent(); ++i) {
    const TopoDS_Vertex& v = TopoDS::Vertex(uc.FindKey(i));
    if (uc(i).Extent() == 2) {
      const TopoDS_Edge &p = TopoDS::Edge(uc(i).First()), &q = TopoDS::Edge(uc(i).Last());
      // one ends there, the other starts there
      if (TopExp::LastVertex(p, true).IsSame(v) == TopExp::LastVertex(q, true).IsSame(v)) return {};
      continue;
    }
    if (uc(i).Extent() != 1) return {};
    TopoDS_Vertex& u = TopExp::FirstVertex(TopoDS::Edge(uc(i).First()), true).IsSame(v) ? bas : son;
    if (!u.IsNull()) return {};
    u = v;
  }
  if (bas.IsNull() || son.IsNull()) return {};
  return {bas, son};
}

// The face built anew on its surface with the path `cikan` of its edges replaced by `giren` (both
// as the face runs them, from the same vertex to the same vertex), its sense kept.
TopoDS_Face yolu_degistir(const TopoDS_Face& yuz, const std::vector<TopoDS_Edge>& cikan,
                          const std::vector<TopoDS_Edge>& giren) {
  BRep_Builder b;
  TopLoc_Location yer;
  TopoDS_Face yeni;
  b.MakeFace(yeni, BRep_Tool::Surface(yuz, yer), yer, BRep_Tool::Tolerance(yuz));
  for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
    // The wire as the face runs it, stored against that in a reversed face.
    TopoDS_Wire tel;
    b.MakeWire(tel);
    bool konuldu = false;
    for (TopExp_Explorer k(t.Current(), TopAbs_EDGE); k.More(); k.Next()) {
      if (std::none_of(cikan.begin(), cikan.end(), [&](const TopoDS_Edge& x) { return x.IsSame(k.Current()); })) {
        b.Add(tel, k.Current());
      } else if (!konuldu) {
        konuldu = true;
        for (const TopoDS_Edge& g : giren) b.Add(tel, g);
      }
    }
    b.Add(yeni, yuz.Orientation() == TopAbs_REVERSED ? tel.Reversed() : tel);
  }
  yeni.Orientation(yuz.Orientation());
  ShapeFix_Edge kenar;
  for (const TopoDS_Edge& g : giren)
    kenar.FixAddPCurve(TopoDS::Edge(g.Oriented(TopAbs_FORWARD)), yeni, false, ONARIM_TOLERANSI);
  for (TopExp_Explorer k(yeni, TopAbs_EDGE); k.More(); k.Next()) kenar.FixSameParameter(TopoDS::Edge(k.Current()));
  return yeni;
}

// The faces (indices of yuzler) that hold an edge no other face holds, not as their seam.
std::vector<int> sinirsiz_yuzler(const TopTools_IndexedMapOfShape& yuzler,
                                 const TopTools_IndexedDataMapOfShapeListOfShape& kenar_yuz) {
  std::vector<int> bozuk;
  for (int i = 1; i <= kenar_yuz.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(kenar_yuz.FindKey(i));
    const TopTools_ListOfShape& l = kenar_yuz(i);
    if (BRep_Tool::Degenerated(e) || l.IsEmpty()) continue;
    bool tek = true;
    for (TopTools_ListIteratorOfListOfShape y(l); y.More(); y.Next()) tek = tek && y.Value().IsSame(l.First());
    const int f = yuzler.FindIndex(l.First());
    if (tek && !dikis_mi(e, TopoDS::Face(l.First())) && std::find(bozuk.begin(), bozuk.end(), f) == bozuk.end())
      bozuk.push_back(f);
  }
  return bozuk;
}

// The pairs (d, a) of faces (indices of yuzler), in order, where d may be a skin lying on a: d on
// a plane or a cylinder, each of its edges with one other face, a on the same surface and none
// of those. f(d, a) is called for each until it returns true.
template <class F>
void deri_ciftleri(const TopTools_IndexedMapOfShape& yuzler, const TopTools_IndexedDataMapOfShapeListOfShape& kenar_yuz,
                   F&& f) {
  std::vector<BRepAdaptor_Surface> yuzey;
  for (int i = 1; i <= yuzler.Extent(); ++i) yuzey.emplace_back(TopoDS::Face(yuzler(i)), false);
  for (int d = 1; d <= yuzler.Extent(); ++d) {
    const TopoDS_Face deri = TopoDS::Face(yuzler(d));
    const GeomAbs_SurfaceType tur = yuzey[d - 1].GetType();
    if (tur != GeomAbs_Plane && tur != GeomAbs_Cylinder) continue;
    // Its edges, each with one other face.
    TopTools_MapOfShape komsu;
    bool uygun = true;
    for (TopExp_Explorer k(deri, TopAbs_EDGE); k.More() && uygun; k.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(k.Current());
      if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, deri)) continue;
      TopTools_MapOfShape g;
      for (TopTools_ListIteratorOfListOfShape i(kenar_yuz.FindFromKey(e)); i.More(); i.Next())
        if (!i.Value().IsSame(deri)) g.Add(i.Value());
      uygun = g.Extent() == 1;
      for (TopTools_MapIteratorOfMapOfShape i(g); i.More(); i.Next()) komsu.Add(i.Key());
    }
    if (!uygun) continue;
    for (int a = 1; a <= yuzler.Extent(); ++a) {
      if (a == d || komsu.Contains(yuzler(a)) || !ayni_yuzey(yuzey[d - 1], yuzey[a - 1])) continue;
      if (f(d, a)) return;
    }
  }
}

// The pairs (i, j), i < j, of faces (indices of yuzler) on one plane that face opposite ways,
// their boxes meeting, in order, with their planes. f(i, j, p, q) is called for each until it
// returns true.
template <class F>
void ortusen_ciftleri(const TopTools_IndexedMapOfShape& yuzler, F&& f) {
  std::vector<std::optional<gp_Pln>> duzlem(static_cast<size_t>(yuzler.Extent()));
  std::vector<Bnd_Box> kutu(duzlem.size());
  for (int i = 1; i <= yuzler.Extent(); ++i) {
    const BRepAdaptor_Surface s(TopoDS::Face(yuzler(i)), false);
    if (s.GetType() != GeomAbs_Plane) continue;
    duzlem[i - 1] = s.Plane();
    BRepBndLib::Add(yuzler(i), kutu[i - 1]);
  }
  for (int i = 1; i <= yuzler.Extent(); ++i)
    for (int j = i + 1; j <= yuzler.Extent(); ++j) {
      if (!duzlem[i - 1] || !duzlem[j - 1] || kutu[i - 1].IsOut(kutu[j - 1])) continue;
      const gp_Pln &p = *duzlem[i - 1], &q = *duzlem[j - 1];
      if (!p.Axis().Direction().IsParallel(q.Axis().Direction(), 1e-9) || p.Distance(q.Location()) > 1e-6) continue;
      // Facing opposite ways: their normals, each turned with its face.
      const bool ayni_eksen = p.Axis().Direction().Dot(q.Axis().Direction()) > 0.0;
      if (ayni_eksen == (yuzler(i).Orientation() == yuzler(j).Orientation())) continue;
      if (f(i, j, p, q)) return;
    }
}

}  // namespace

namespace ortak {

// A solid with a face that holds an edge no other face holds (not its seam): the face's boundary
// is broken (a rim that runs along one arc there and back, the rest of it missing). Such a face is
// built anew from the edges its neighbours leave free; where those do not close into its rims on
// its surface, one neighbour more is dropped with it: a skin over a hole, whose edges the broken
// face's missing rim should have had. The first that succeeds is taken, the faces left in their
// order; the solid itself when none does.
bool sinirsiz_yuzlu(const TopoDS_Solid& kati) {
  const YuzHaritasi harita(kati);
  const auto& [yuzler, kenar_yuz] = harita;
  return !sinirsiz_yuzler(yuzler, kenar_yuz).empty();
}
TopoDS_Solid sinirlari_kur(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      const YuzHaritasi harita(sonuc);
      const auto& [yuzler, kenar_yuz] = harita;
      for (const int f : sinirsiz_yuzler(yuzler, kenar_yuz)) {
        std::vector<int> komsu;
        for (TopExp_Explorer k(yuzler(f), TopAbs_EDGE); k.More(); k.Next())
          for (TopTools_ListIteratorOfListOfShape y(kenar_yuz.FindFromKey(k.Current())); y.More(); y.Next()) {
            const int j = yuzler.FindIndex(y.Value());
            if (j != f && std::find(komsu.begin(), komsu.end(), j) == komsu.end()) komsu.push_back(j);
          }
        std::vector<std::vector<int>> secenek = {{}};
        for (const int j : komsu) secenek.push_back({j});
        for (const auto& atla : secenek) {
          const std::optional<TopoDS_Solid> aday =
              cad_cekirdegi_reddetmezse([&] { return sinirdan_kur(sonuc, f, atla); });
          if (!aday) continue;
          std::string ne = "yüz " + metin::tam(f) + " sınırı komşularından yeniden kuruldu";
          for (const int j : atla) ne += "; yüz " + metin::tam(j) + " (deliğin üzerindeki deri) çıkarıldı";
          kayit.onarildi(ne);
          sonuc = *aday;
          ilerledi = true;
          break;
        }
        if (ilerledi) break;
      }
    }
    return sonuc;
  });
}

// A solid with a face lying on another (a skin over a hole's mouth, on the surface the hole
// opens through, while that face runs on over the mouth; or the mouth stored as a face facing
// against the floor it lies within, which cancels the floor there): the skin dropped and its
// boundary made a hole of the face under it. Taken for a skin whose every edge has one other
// face, none of them the face under it, whose inside lies inside that face, when the new face is
// valid, runs each edge against the face beyond it, and the kernel's volume is what the
// triangulated surfaces enclose. The solid itself otherwise.
bool deri_adayli(const TopoDS_Solid& kati) {
  const YuzHaritasi harita(kati);
  const auto& [yuzler, kenar_yuz] = harita;
  bool var = false;
  deri_ciftleri(yuzler, kenar_yuz, [&](int, int) { return var = true; });
  return var;
}
TopoDS_Solid derileri_kaldir(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      const YuzHaritasi harita(sonuc);
      const auto& [yuzler, kenar_yuz] = harita;
      std::optional<gp_Pnt> p;  // inside the skin, found once for each
      int arandi = 0;           // the skin p was sought in
      deri_ciftleri(yuzler, kenar_yuz, [&](int d, int a) {
        const TopoDS_Face deri = TopoDS::Face(yuzler(d));
        const TopoDS_Face alt = TopoDS::Face(yuzler(a));
        try {
          if (arandi != d) {
            arandi = d;
            p.reset();
            p = ic_nokta(deri);
          }
          if (!p) return false;
          GeomAPI_ProjectPointOnSurf iz(*p, BRep_Tool::Surface(alt));
          if (iz.NbPoints() == 0 || iz.LowerDistance() > 1e-6) return false;
          double u, v;
          iz.LowerDistanceParameters(u, v);
          BRepClass_FaceClassifier sinif(alt, gp_Pnt2d(u, v), ONARIM_TOLERANSI);
          if (sinif.State() != TopAbs_IN) return false;
          // The face under it with the skin's wires as holes: the edges run against the skin (a
          // skin that runs them as the face beyond does), else as the skin ran them (a skin facing
          // against the face under it, which cancels it there).
          const TopoDS_Solid kopya = TopoDS::Solid(BRepBuilderAPI_Copy(sonuc, true, false).Shape());
          TopTools_IndexedMapOfShape ky;
          TopExp::MapShapes(kopya, TopAbs_FACE, ky);
          const TopoDS_Face alt_k = TopoDS::Face(ky(a)), deri_k = TopoDS::Face(ky(d));
          const bool karsi_yon = (alt_k.Orientation() == TopAbs_REVERSED) != (deri_k.Orientation() == TopAbs_REVERSED);
          for (const bool ters : {karsi_yon, !karsi_yon}) {
            BRep_Builder b;
            TopLoc_Location yer;
            TopoDS_Face yeni;
            b.MakeFace(yeni, BRep_Tool::Surface(alt_k, yer), yer, BRep_Tool::Tolerance(alt_k));
            for (TopExp_Explorer t(alt_k.Oriented(TopAbs_FORWARD), TopAbs_WIRE); t.More(); t.Next())
              b.Add(yeni, t.Current());
            for (TopExp_Explorer t(deri_k.Oriented(TopAbs_FORWARD), TopAbs_WIRE); t.More(); t.Next())
              b.Add(yeni, ters ? t.Current() : t.Current().Reversed());
            {
              ShapeFix_Edge kenar;
              for (TopExp_Explorer k(deri_k, TopAbs_EDGE); k.More(); k.Next())
                kenar.FixAddPCurve(TopoDS::Edge(k.Current()), yeni, false, ONARIM_TOLERANSI);
              for (TopExp_Explorer k(yeni, TopAbs_EDGE); k.More(); k.Next())
                kenar.FixSameParameter(TopoDS::Edge(k.Current()));
            }
            yeni.Orientation(alt_k.Orientation());
            if (!BRepCheck_Analyzer(yeni).IsValid() || !sinir_kusuru(yeni).empty()) continue;
            BRep_Builder kur;
            TopoDS_Solid aday;
            kur.MakeSolid(aday);
            for (TopExp_Explorer k(kopya, TopAbs_SHELL); k.More(); k.Next()) {
              TopoDS_Shell kabuk;
              kur.MakeShell(kabuk);
              for (TopExp_Explorer f(k.Current(), TopAbs_FACE); f.More(); f.Next()) {
                if (f.Current().IsSame(alt_k))
                  kur.Add(kabuk, yeni);
                else if (!f.Current().IsSame(deri_k))
                  kur.Add(kabuk, f.Current());
              }
              kabuk.Closed(BRep_Tool::IsClosed(kabuk));
              kur.Add(aday, kabuk);
            }
            TopTools_IndexedDataMapOfShapeListOfShape yeni_kenar;
            TopExp::MapShapesAndAncestors(aday, TopAbs_EDGE, TopAbs_FACE, yeni_kenar);
            bool karsi = true;  // each of the skin's edges run the other way by the face beyond
            for (TopExp_Explorer k(yeni, TopAbs_EDGE); k.More() && karsi; k.Next()) {
              const TopoDS_Edge& e = TopoDS::Edge(k.Current());
              if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, yeni)) continue;
              int n = 0;
              for (TopTools_ListIteratorOfListOfShape i(yeni_kenar.FindFromKey(e)); i.More(); i.Next()) {
                if (i.Value().IsSame(yeni)) continue;
                ++n;
                for (TopExp_Explorer j(i.Value(), TopAbs_EDGE); j.More(); j.Next())
                  if (j.Current().IsSame(e) && j.Current().Orientation() == e.Orientation()) karsi = false;
              }
              karsi = karsi && n == 1;
            }
            if (!karsi || acik_kenar_sayisi(aday) > acik_kenar_sayisi(sonuc) || !hacim_tutarli(aday)) continue;
            kayit.onarildi("yüz " + metin::tam(d) + " (yüz " + metin::tam(a) +
                           "'in üzerindeki deri) çıkarıldı, sınırı yüz " + metin::tam(a) + "'de delik oldu");
            sonuc = aday;
            ilerledi = true;
            break;
          }
        } catch (const Standard_Failure&) {
        }
        return ilerledi;
      });
    }
    return sonuc;
  });
}

// A solid with two faces on one plane that face opposite ways and overlap, their rims crossing
// only at vertices they share: where they overlap they state no boundary (a pocket's floor and
// the mouth of the hole beneath it stored over each other). There each gives up its part: the
// edges of each that run inside the other pass to the other, so that both keep what the other
// does not cover, and their edges keep their senses. Taken when both faces come out valid,
// every edge between two faces in opposite senses, no edge opens and the kernel's volume is what
// the triangulated surfaces enclose; the solid itself otherwise.
bool ortusen_adayli(const TopoDS_Solid& kati) {
  TopTools_IndexedMapOfShape yuzler;
  TopExp::MapShapes(kati, TopAbs_FACE, yuzler);
  bool var = false;
  ortusen_ciftleri(yuzler, [&](int, int, const gp_Pln&, const gp_Pln&) { return var = true; });
  return var;
}
TopoDS_Solid ortusenleri_ayir(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(sonuc, TopAbs_FACE, yuzler);
      ortusen_ciftleri(yuzler, [&](int i, int j, const gp_Pln& p, const gp_Pln& q) {
        const TopoDS_Face a = TopoDS::Face(yuzler(i)), b = TopoDS::Face(yuzler(j));
        try {
          const std::vector<TopoDS_Edge> ab = icindeki_kenarlar(a, b, q), ba = icindeki_kenarlar(b, a, p);
          if (ab.empty() || ba.empty()) return false;
          const auto [a0, a1] = yol_uclari(ab);
          const auto [b0, b1] = yol_uclari(ba);
          if (a0.IsNull() || b0.IsNull() || !a0.IsSame(b0) || !a1.IsSame(b1)) return false;
          const TopoDS_Face a2 = yolu_degistir(a, ab, ba), b2 = yolu_degistir(b, ba, ab);
          bool gecerli = true;
          for (const TopoDS_Face& y : {a2, b2})
            gecerli = gecerli && BRepCheck_Analyzer(y).IsValid() && sinir_kusuru(y).empty() && sonlu(y);
          if (!gecerli) return false;
          Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
          baglam->Replace(a, a2);
          baglam->Replace(b, b2);
          TopExp_Explorer e(baglam->Apply(sonuc), TopAbs_SOLID);
          if (!e.More()) return false;
          const TopoDS_Solid aday = TopoDS::Solid(e.Current());
          if (!karsit_kenarli(aday, {a2, b2}) || acik_kenar_sayisi(aday) > acik_kenar_sayisi(sonuc) ||
              !hacim_tutarli(aday))
            return false;
          kayit.onarildi("yüz " + metin::tam(i) + " ile yüz " + metin::tam(j) +
                         " üst üste bindikleri yerde birbirini götürdü");
          sonuc = aday;
          ilerledi = true;
        } catch (const Standard_Failure&) {
        }
        return ilerledi;
      });
    }
    return sonuc;
  });
}

namespace {

// Samples of an edge's curve in a face's parameters, from its first parameter to its last.
constexpr int PARAMETRE_ORNEGI = 32;
// Two curves that leave a vertex tangent to each other cross between their samples there: a
// crossing within this many samples of an end they share is not counted.
constexpr size_t UC_ORNEGI = 2;

struct ParametreEgrisi {
  TopoDS_Edge kenar;
  TopoDS_Vertex bas, son;  // at its first and its last parameter
  std::vector<gp_Pnt2d> p;
  Bnd_Box2d kutu;
  // Whether segment i lies within UC_ORNEGI samples of the curve's end at v.
  bool ucta(size_t i, const TopoDS_Vertex& v) const {
    return (bas.IsSame(v) && i < UC_ORNEGI) || (son.IsSame(v) && i + UC_ORNEGI + 1 >= p.size());
  }
};

std::vector<ParametreEgrisi> parametre_egrileri(const TopoDS_Face& yuz) {
  std::vector<ParametreEgrisi> v;
  for (TopExp_Explorer e(yuz, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& k = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(k)) continue;
    double a, b;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(k, yuz, a, b);
    if (c.IsNull()) continue;
    ParametreEgrisi g;
    g.kenar = k;
    TopExp::Vertices(TopoDS::Edge(k.Oriented(TopAbs_FORWARD)), g.bas, g.son);
    for (int i = 0; i <= PARAMETRE_ORNEGI; ++i) {
      g.p.push_back(c->Value(a + (b - a) * i / PARAMETRE_ORNEGI));
      g.kutu.Add(g.p.back());
    }
    v.push_back(std::move(g));
  }
  return v;
}

// Whether segments ab and cd cross each other (not merely touch).
bool kesisir(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& c, const gp_Pnt2d& d) {
  auto yon = [](const gp_Pnt2d& p, const gp_Pnt2d& q, const gp_Pnt2d& r) {
    return (q.X() - p.X()) * (r.Y() - p.Y()) - (q.Y() - p.Y()) * (r.X() - p.X());
  };
  const double d1 = yon(a, b, c), d2 = yon(a, b, d), d3 = yon(c, d, a), d4 = yon(c, d, b);
  return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

bool kesisir(const ParametreEgrisi& g, const ParametreEgrisi& h) {
  std::vector<TopoDS_Vertex> ortak_uc;
  for (const TopoDS_Vertex& v : {g.bas, g.son})
    if (v.IsSame(h.bas) || v.IsSame(h.son)) ortak_uc.push_back(v);
  for (size_t i = 0; i + 1 < g.p.size(); ++i)
    for (size_t j = 0; j + 1 < h.p.size(); ++j) {
      if (!kesisir(g.p[i], g.p[i + 1], h.p[j], h.p[j + 1])) continue;
      if (std::none_of(ortak_uc.begin(), ortak_uc.end(),
                       [&](const TopoDS_Vertex& v) { return g.ucta(i, v) || h.ucta(j, v); }))
        return true;
    }
  return false;
}

// A curve projected afresh strays from its edge by less than this share of what it strayed before.
constexpr double IZDUSUM_ORANI = 0.1;

// The largest distance, at the samples, between an edge and its curve in the face's parameters.
double egri_sapmasi(const TopoDS_Edge& k, const TopoDS_Face& yuz) {
  double a, b;
  const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(k, yuz, a, b);
  const BRepAdaptor_Curve kenar(k);
  const Handle(Geom_Surface) s = BRep_Tool::Surface(yuz);
  double en = 0.0;
  for (int i = 0; i <= PARAMETRE_ORNEGI; ++i) {
    const double t = a + (b - a) * i / PARAMETRE_ORNEGI;
    const gp_Pnt2d q = c->Value(t);
    en = std::max(en, s->Value(q.X(), q.Y()).Distance(kenar.Value(t)));
  }
  return en;
}

// The face's curves of its edges that stray from them projected afresh onto it (in place), and
// its collapsed edges joined to them again (its new wires into baglam). False when none strays,
// absent when the kernel cannot project one.
std::optional<bool> egrileri_izdusur(const TopoDS_Face& yuz, ShapeBuild_ReShape& baglam) {
  bool degisti = false;
  for (TopExp_Explorer e(yuz, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& k = TopoDS::Edge(e.Current());
    if (BRep_Tool::Degenerated(k) || BRep_Tool::IsClosed(k, yuz)) continue;
    const double sapma = egri_sapmasi(k, yuz);
    if (sapma <= ONARIM_TOLERANSI) continue;
    ShapeBuild_Edge().RemovePCurve(k, yuz);
    // On a plane the kernel makes the curve itself when asked, and stores none.
    ShapeFix_Edge().FixAddPCurve(k, yuz, Standard_False, ONARIM_TOLERANSI);
    double a, b;
    Standard_Boolean kayitli = Standard_False;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(k, yuz, a, b, &kayitli);
    if (c.IsNull()) return std::nullopt;
    if (!kayitli) BRep_Builder().UpdateEdge(k, c, yuz, BRep_Tool::Tolerance(k));
    if (!(egri_sapmasi(k, yuz) < IZDUSUM_ORANI * sapma)) return std::nullopt;
    degisti = true;
  }
  // A collapsed edge kept the ends of the curves it lay between: it is made afresh between their
  // new ends.
  for (TopExp_Explorer t(yuz, TopAbs_WIRE); degisti && t.More(); t.Next()) {
    const Handle(ShapeExtend_WireData) tel = new ShapeExtend_WireData(TopoDS::Wire(t.Current()));
    bool kutuplu = false;
    for (int i = tel->NbEdges(); i >= 1; --i)
      if (BRep_Tool::Degenerated(tel->Edge(i))) tel->Remove(i), kutuplu = true;
    if (!kutuplu) continue;
    Handle(ShapeFix_Wire) onarici = new ShapeFix_Wire;
    onarici->Load(tel);
    onarici->SetFace(yuz);
    onarici->SetPrecision(ONARIM_TOLERANSI);
    onarici->ModifyTopologyMode() = Standard_True;
    onarici->ClosedWireMode() = Standard_True;
    onarici->FixDegenerated();
    baglam.Replace(t.Current(), onarici->Wire());
  }
  return degisti;
}

}  // namespace

bool parametrede_kesisiyor(const TopoDS_Face& yuz) {
  const std::vector<ParametreEgrisi> e = parametre_egrileri(yuz);
  for (size_t i = 0; i < e.size(); ++i)
    for (size_t j = i + 1; j < e.size(); ++j)
      if (!e[i].kenar.IsSame(e[j].kenar) && !e[i].kutu.IsOut(e[j].kutu) && kesisir(e[i], e[j])) return true;
  return false;
}

std::vector<int64_t> parametrede_kesisen_yuzler(const TopoDS_Shape& kati) {
  TopTools_IndexedMapOfShape yuzler;
  TopExp::MapShapes(kati, TopAbs_FACE, yuzler);
  std::vector<int64_t> n;
  for (int i = 1; i <= yuzler.Extent(); ++i)
    if (parametrede_kesisiyor(TopoDS::Face(yuzler(i)))) n.push_back(i);
  return n;
}

std::optional<TopoDS_Solid> egrileri_izdusurulmus(const TopoDS_Solid& kati, std::vector<int64_t>& yuzler) {
  const TopoDS_Shape kopya = BRepBuilderAPI_Copy(kati, true, false).Shape();
  TopTools_IndexedMapOfShape once;
  TopExp::MapShapes(kopya, TopAbs_FACE, once);
  Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
  std::vector<int64_t> onarilan;
  for (const int64_t y : yuzler) {
    if (y < 1 || y > once.Extent()) continue;
    const std::optional<bool> d = egrileri_izdusur(TopoDS::Face(once(static_cast<int>(y))), *baglam);
    if (!d) return std::nullopt;
    if (*d) onarilan.push_back(y);
  }
  yuzler = onarilan;
  if (yuzler.empty()) return std::nullopt;
  TopExp_Explorer e(baglam->Apply(kopya), TopAbs_SOLID);
  if (!e.More()) return std::nullopt;
  const TopoDS_Solid sonuc = TopoDS::Solid(e.Current());
  // Every face in its place, the others untouched, the mended ones whole.
  TopTools_IndexedMapOfShape sonra;
  TopExp::MapShapes(sonuc, TopAbs_FACE, sonra);
  if (sonra.Extent() != once.Extent()) return std::nullopt;
  for (int i = 1; i <= sonra.Extent(); ++i) {
    if (std::find(yuzler.begin(), yuzler.end(), i) == yuzler.end()) {
      if (!sonra(i).IsSame(once(i))) return std::nullopt;
      continue;
    }
    const TopoDS_Face& y = TopoDS::Face(sonra(i));
    if (parametrede_kesisiyor(y) || !BRepCheck_Analyzer(y).IsValid() || !sinir_kusuru(y).empty()) return std::nullopt;
  }
  return sonuc;
}

}  // namespace ortak

}  // namespace kmq::ag
