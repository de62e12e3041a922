#include "kmq/ag/ag.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD.hxx>
#include <Poly_Triangulation.hxx>
#include <BinTools.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_FixSmallFace.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeFix_Wireframe.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Wire.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <gp_Circ.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <omp.h>
#include <pthread.h>
#include <signal.h>

#include <Eigen/Geometry>
#include <gmsh.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>
#include <numeric>
#include <sstream>
#include <parallel/algorithm>
#include <thread>
#include <unordered_map>

#include "kmq/temel/nokta_agaci.h"
#include "kmq/temel/dosya.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/kenarlar.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/npz.h"
#include "kmq/temel/ozet.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/surec.h"

namespace kmq::ag {

namespace fs = std::filesystem;

const std::array<YuzTuru, 6> YUZ_TURLERI = {{
    {GeomAbs_Plane, "düzlem"},
    {GeomAbs_Cylinder, "silindir"},
    {GeomAbs_Cone, "koni"},
    {GeomAbs_Sphere, "küre"},
    {GeomAbs_Torus, "simit"},
    {GeomAbs_BSplineSurface, "serbest"},
}};

const std::array<std::array<int, 4>, 4>& KENAR_NO() {
  static const std::array<std::array<int, 4>, 4> tablo = [] {
    std::array<std::array<int, 4>, 4> t{};
    for (auto& s : t) s.fill(-1);
    for (size_t i = 0; i < eleman::KENARLAR.size(); ++i) {
      int a = std::min(eleman::KENARLAR[i][0], eleman::KENARLAR[i][1]);
      int b = std::max(eleman::KENARLAR[i][0], eleman::KENARLAR[i][1]);
      t[a][b] = 4 + static_cast<int>(i);
    }
    return t;
  }();
  return tablo;
}

namespace {

using Saat = std::chrono::steady_clock;
double gecen(Saat::time_point t0) { return std::chrono::duration<double>(Saat::now() - t0).count(); }

std::string tam_metni(int64_t x) { return metin::tam(x); }

// Nearest integer (ties to even) as plain decimal digits; "0" also for a negative zero.
std::string yuvarla_metni(double v) {
  const double r = std::nearbyint(v);
  return r == 0.0 ? "0" : metin::f(r, 0);
}

using Agac = NoktaAgaci;

std::mutex step_kilidi;   // the STEP reader keeps global state
std::mutex gmsh_kilidi;   // Gmsh keeps global state: one meshing at a time
bool gmsh_hazir = false;

}  // namespace

// ================================================================ records

namespace {
double sapma(double kosegen) {
  double b = 0.0002 * kosegen;
  return b > 0.001 ? b : 0.001;
}
}  // namespace

double yuzey_sapmasi(const Kati& kati) { return sapma(kati.kosegen()); }

// ================================================================ STEP, solids, faces

Yuz _yuz_bilgisi(int64_t no, const TopoDS_Face& yuz) {
  return cad_korumali("Yüz " + tam_metni(no) + " ölçülemedi", [&] {
  GProp_GProps g;
  BRepGProp::SurfaceProperties(yuz, g);
  gp_Pnt m = g.CentreOfMass();
  BRepAdaptor_Surface s(yuz);
  GeomAbs_SurfaceType tip = s.GetType();
  Yuz y;
  y.no = no;
  y.tur = DIGER_TUR;
  for (const auto& t : YUZ_TURLERI)
    if (t.geomabs == static_cast<int>(tip)) y.tur = t.kelime;
  y.alan = g.Mass();
  y.merkez = {m.X(), m.Y(), m.Z()};
  if (tip == GeomAbs_Plane) {
    gp_Dir d = s.Plane().Axis().Direction();
    if (yuz.Orientation() == TopAbs_REVERSED) d.Reverse();
    y.normal = std::array<double, 3>{d.X(), d.Y(), d.Z()};
  }
  return y;
  });
}

Kati kati_bilgisi(int64_t no, const TopoDS_Solid& sekil) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
  GProp_GProps g;
  BRepGProp::VolumeProperties(sekil, g);
  Bnd_Box kutu;
  BRepBndLib::Add(sekil, kutu);
  Kati k;
  k.no = no;
  k.sekil = std::make_shared<const TopoDS_Solid>(sekil);
  k.hacim = g.Mass();
  kutu.Get(k.kutu[0], k.kutu[1], k.kutu[2], k.kutu[3], k.kutu[4], k.kutu[5]);
  TopTools_IndexedMapOfShape harita;
  TopExp::MapShapes(sekil, TopAbs_FACE, harita);
  for (int i = 1; i <= harita.Extent(); ++i) k.yuzler.push_back(_yuz_bilgisi(i, TopoDS::Face(harita.FindKey(i))));
  return k;
  });
}

namespace {
// Tolerance of the healing of invalid faces (mm), and how far healing may change the volume
// (relative): more means the healing built other geometry, not the solid mended.
constexpr double ONARIM_TOLERANSI = 1e-6;
constexpr double ONARIM_HACIM_ORANI = 1e-3;

// A solid whose faces look inwards, or some of them against their neighbours, is turned
// outwards, as CAD systems read it: on a healed copy (faces turned with their neighbours) when
// healing keeps its faces, then reversed when its volume is negative.
TopoDS_Solid disa_dondur(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    auto yuz_sayisi = [](const TopoDS_Shape& s) {
      TopTools_IndexedMapOfShape h;
      TopExp::MapShapes(s, TopAbs_FACE, h);
      return h.Extent();
    };
    TopoDS_Solid sonuc = kati;
    ShapeFix_Shape onarici(BRepBuilderAPI_Copy(kati, true, false).Shape());
    onarici.Perform();
    // Healing may hand back the shell alone.
    TopExp_Explorer e(onarici.Shape(), TopAbs_SOLID), k(onarici.Shape(), TopAbs_SHELL);
    if (e.More() && yuz_sayisi(e.Current()) == yuz_sayisi(kati)) {
      sonuc = TopoDS::Solid(e.Current());
    } else if (!e.More() && k.More() && yuz_sayisi(onarici.Shape()) == yuz_sayisi(kati)) {
      BRep_Builder b;
      b.MakeSolid(sonuc);
      for (; k.More(); k.Next()) b.Add(sonuc, k.Current());
    }
    GProp_GProps g;
    BRepGProp::VolumeProperties(sonuc, g);
    if (g.Mass() < 0.0) sonuc.Reverse();
    return sonuc;
  });
}

// A solid whose outer boundary came in several shells: those pieces sewn into one. A piece is
// every shell but the voids (closed shells that look inwards, whose own volume is negative); the
// kernel leaves a piece open, or closed where it is whole on its own, and its edges apart from
// the next piece's by up to the tolerance the file was written at. Sewing starts at the kernel's
// default tolerance and widens tenfold up to the surface deviation (a gap the triangulation could
// not show anyway), until the pieces are one shell; the fewest shells found otherwise. The solid
// itself when there is nothing to sew, sewing joins nothing, or it changes the faces.
TopoDS_Solid kabuklari_dik(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    int kabuklar = 0;
    for (TopExp_Explorer e(kati, TopAbs_SHELL); e.More() && kabuklar < 2; e.Next()) ++kabuklar;
    if (kabuklar < 2) return kati;
    std::vector<TopoDS_Shape> parca, bosluk;
    for (TopExp_Explorer e(kati, TopAbs_SHELL); e.More(); e.Next()) {
      bool ice_bakar = false;
      if (BRep_Tool::IsClosed(e.Current())) {
        BRep_Builder b;
        TopoDS_Solid tek;
        b.MakeSolid(tek);
        b.Add(tek, e.Current());
        GProp_GProps g;
        BRepGProp::VolumeProperties(tek, g);
        ice_bakar = g.Mass() < 0.0;
      }
      (ice_bakar ? bosluk : parca).push_back(e.Current());
    }
    if (parca.size() < 2) return kati;
    int yuz = 0;
    for (const auto& k : parca)
      for (TopExp_Explorer e(k, TopAbs_FACE); e.More(); e.Next()) ++yuz;
    Bnd_Box kutu;
    BRepBndLib::Add(kati, kutu);
    const double kosegen = kutu.IsVoid() ? 0.0 : std::sqrt(kutu.SquareExtent());
    const double en_genis = sapma(kosegen);
    TopoDS_Solid sonuc = kati;
    size_t en_az = parca.size();
    for (double tolerans = DIKIS_TOLERANSI_MM;; tolerans = std::min(10.0 * tolerans, en_genis)) {
      BRepBuilderAPI_Sewing dikis(tolerans);
      for (const auto& k : parca)
        for (TopExp_Explorer e(k, TopAbs_FACE); e.More(); e.Next()) dikis.Add(e.Current());
      dikis.Perform();
      BRep_Builder b;
      TopoDS_Solid s;
      b.MakeSolid(s);
      int dikilen = 0;
      size_t kabuk = 0;
      for (TopExp_Explorer e(dikis.SewedShape(), TopAbs_SHELL); e.More(); e.Next(), ++kabuk) {
        for (TopExp_Explorer f(e.Current(), TopAbs_FACE); f.More(); f.Next()) ++dikilen;
        b.Add(s, e.Current());
      }
      if (dikilen == yuz && kabuk > 0 && kabuk < en_az) {
        for (const auto& k : bosluk) b.Add(s, k);
        sonuc = s;
        en_az = kabuk;
      }
      if (en_az == 1 || tolerans >= en_genis) break;
    }
    return sonuc;
  });
}

// A face on a periodic surface that the kernel finds invalid in its topology and parameters (the
// geometric checks, and faces on other surfaces, are left out: they cost seconds on large parts).
bool bozuk_yuz(const TopoDS_Face& yuz) {
  const BRepAdaptor_Surface s(yuz, false);
  return (s.IsUPeriodic() || s.IsVPeriodic()) && !BRepCheck_Analyzer(yuz, Standard_False).IsValid();
}

// Edges of the shape that bound one face only (seams and degenerate edges aside): where the
// surface is open.
int acik_kenar_sayisi(const TopoDS_Shape& s) {
  TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
  TopExp::MapShapesAndAncestors(s, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
  int n = 0;
  for (int i = 1; i <= kenar_yuz.Extent(); ++i) {
    const TopoDS_Edge& kenar = TopoDS::Edge(kenar_yuz.FindKey(i));
    const TopTools_ListOfShape& yuzler = kenar_yuz.FindFromIndex(i);
    if (BRep_Tool::Degenerated(kenar) || yuzler.IsEmpty()) continue;
    bool tek = true;
    for (TopTools_ListIteratorOfListOfShape y(yuzler); y.More(); y.Next())
      if (!y.Value().IsSame(yuzler.First())) tek = false;
    if (tek && !BRep_Tool::IsClosed(kenar, TopoDS::Face(yuzler.First()))) ++n;
  }
  return n;
}

int bozuk_yuz_sayisi(const TopoDS_Shape& s) {
  int n = 0;
  for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) n += bozuk_yuz(TopoDS::Face(e.Current())) ? 1 : 0;
  return n;
}

// Healings of a solid with faces the kernel finds invalid, gentlest first: the wires of those
// faces alone (edges reordered and joined, edge curves rebuilt, a curve a period away from its
// neighbours on a periodic face brought back); then the gaps of the wireframe closed too; last,
// small edges and small faces as well, and the whole shape.
struct KatiOnarimi {
  bool bosluk;   // ShapeFix_Wireframe: wire gaps
  bool hepsi;    // small edges, small faces, ShapeFix_Shape
};
constexpr KatiOnarimi KATI_ONARIMLARI[] = {{false, false}, {true, false}, {true, true}};

TopoDS_Shape onarimla(const TopoDS_Solid& kati, const KatiOnarimi& o) {
  const TopoDS_Shape kopya = BRepBuilderAPI_Copy(kati, true, false).Shape();
  // One context for all wires: an edge rebuilt in one face is rebuilt in its neighbour too.
  Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
  for (TopExp_Explorer e(kopya, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face yuz = TopoDS::Face(e.Current());
    if (!bozuk_yuz(yuz)) continue;
    for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
      const TopoDS_Wire tel = TopoDS::Wire(t.Current());
      Handle(ShapeFix_Wire) onarici = new ShapeFix_Wire(tel, yuz, ONARIM_TOLERANSI);
      onarici->SetContext(baglam);
      onarici->ModifyTopologyMode() = Standard_True;
      onarici->ClosedWireMode() = Standard_True;
      bool degisti = onarici->FixReorder();
      degisti = onarici->FixConnected() || degisti;
      degisti = onarici->FixEdgeCurves() || degisti;
      degisti = onarici->FixDegenerated() || degisti;
      degisti = onarici->FixSelfIntersection() || degisti;
      degisti = onarici->FixLacking(Standard_True) || degisti;
      if (degisti) baglam->Replace(tel, onarici->Wire());
    }
  }
  TopoDS_Shape sonuc = baglam->Apply(kopya);
  if (o.bosluk) {
    Handle(ShapeFix_Wireframe) cerceve = new ShapeFix_Wireframe(sonuc);
    cerceve->SetPrecision(ONARIM_TOLERANSI);
    cerceve->ModeDropSmallEdges() = Standard_True;
    cerceve->FixWireGaps();
    if (o.hepsi) cerceve->FixSmallEdges();
    sonuc = cerceve->Shape();
  }
  if (o.hepsi) {
    Handle(ShapeFix_FixSmallFace) kucuk = new ShapeFix_FixSmallFace;
    kucuk->Init(sonuc);
    kucuk->SetPrecision(ONARIM_TOLERANSI);
    kucuk->Perform();
    ShapeFix_Shape onarici(kucuk->FixShape());
    onarici.Perform();
    sonuc = onarici.Shape();
  }
  // Healing may hand back the shells alone.
  if (!TopExp_Explorer(sonuc, TopAbs_SOLID).More()) {
    BRep_Builder b;
    TopoDS_Solid yeni;
    b.MakeSolid(yeni);
    for (TopExp_Explorer k(sonuc, TopAbs_SHELL); k.More(); k.Next()) b.Add(yeni, k.Current());
    sonuc = yeni;
  }
  return sonuc;
}

// A solid with faces on periodic surfaces that the kernel finds invalid (neither its
// triangulation nor Gmsh's surface mesher can cope with them) healed: the healing that leaves
// the fewest invalid faces, when it leaves fewer, keeps every face in its place, the volume, and
// every edge shared by the faces that shared it (a healed face whose edges no longer meet its
// neighbours' would open the surface). The solid itself otherwise.
TopoDS_Solid yuzleri_onar(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    int en_az = 0;
    try {
      en_az = bozuk_yuz_sayisi(kati);
    } catch (const Standard_Failure&) {
      return sonuc;
    }
    if (en_az == 0) return sonuc;
    TopTools_IndexedMapOfShape ilk;
    TopExp::MapShapes(kati, TopAbs_FACE, ilk);
    GProp_GProps g0;
    BRepGProp::VolumeProperties(kati, g0);
    const double hacim = std::abs(g0.Mass());
    const int acik = acik_kenar_sayisi(kati);
    for (const KatiOnarimi& o : KATI_ONARIMLARI) {
      // A failure of the kernel while healing: that healing is not taken.
      TopoDS_Solid aday;
      int n = 0;
      try {
        const TopoDS_Shape s = onarimla(kati, o);
        TopExp_Explorer e(s, TopAbs_SOLID);
        if (!e.More()) continue;
        aday = TopoDS::Solid(e.Current());
        e.Next();
        TopTools_IndexedMapOfShape yeni;
        TopExp::MapShapes(aday, TopAbs_FACE, yeni);
        GProp_GProps g;
        BRepGProp::VolumeProperties(aday, g);
        if (e.More() || yeni.Extent() != ilk.Extent() || !(g.Mass() > 0.0) ||
            !(std::abs(g.Mass() - hacim) <= ONARIM_HACIM_ORANI * hacim) || acik_kenar_sayisi(aday) > acik)
          continue;
        n = bozuk_yuz_sayisi(aday);
      } catch (const Standard_Failure&) {
        continue;
      }
      if (n < en_az) en_az = n, sonuc = aday;
      if (n == 0) break;
    }
    return sonuc;
  });
}

// Periods the face's parameters span in a periodic direction. Above DOLANIM_SINIRI the face's
// boundary winds round its surface several times (arcs stored the long way round): the face
// overlaps itself, the kernel's triangulation of it runs for minutes and Gmsh's for ever.
constexpr double DOLANIM_SINIRI = 1.5;
double dolanim(const TopoDS_Face& yuz) {
  BRepAdaptor_Surface s(yuz, false);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  double n = 0.0;
  if (s.IsUPeriodic()) n = std::max(n, (u1 - u0) / s.UPeriod());
  if (s.IsVPeriodic()) n = std::max(n, (v1 - v0) / s.VPeriod());
  return n;
}

// The arc of c from a to b the short way round (one whole turn when a is b, against the circle's
// sense when geri), as an edge running from a to b, without curves on faces. Null when the kernel
// cannot build it.
TopoDS_Edge kisa_yay(const gp_Circ& c, const TopoDS_Vertex& a, const TopoDS_Vertex& b, bool geri) {
  const double ta = ElCLib::Parameter(c, BRep_Tool::Pnt(a));
  const double tur = 2.0 * std::numbers::pi;
  const double d = a.IsSame(b) ? (geri ? -tur : tur) : std::remainder(ElCLib::Parameter(c, BRep_Tool::Pnt(b)) - ta, tur);
  Handle(Geom_Circle) g = new Geom_Circle(c);
  const TopoDS_Vertex& bas = d >= 0.0 ? a : b;
  const TopoDS_Vertex& son = d >= 0.0 ? b : a;
  BRepBuilderAPI_MakeEdge m(g, TopoDS::Vertex(bas.Oriented(TopAbs_FORWARD)), TopoDS::Vertex(son.Oriented(TopAbs_REVERSED)),
                            d >= 0.0 ? ta : ta + d, d >= 0.0 ? ta + d : ta);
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

// Volume enclosed by a triangulation of a copy of the solid (deflection d): what its surfaces
// enclose, whatever the kernel's integral of its faces says. NaN where a face has no triangles.
double ucgen_hacmi(const TopoDS_Shape& kati, double d) {
  const TopoDS_Shape kopya = BRepBuilderAPI_Copy(kati, true, false).Shape();
  BRepMesh_IncrementalMesh(kopya, d, false, 0.5, true);
  double v = 0.0;
  for (TopExp_Explorer e(kopya, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face yuz = TopoDS::Face(e.Current());
    TopLoc_Location yer;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(yuz, yer);
    if (t.IsNull()) return std::numeric_limits<double>::quiet_NaN();
    const gp_Trsf trf = yer.Transformation();
    const bool ters = yuz.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= t->NbTriangles(); ++i) {
      int a, b, c;
      t->Triangle(i).Get(a, b, c);
      if (ters) std::swap(b, c);
      const gp_XYZ p = t->Node(a).Transformed(trf).XYZ(), q = t->Node(b).Transformed(trf).XYZ(),
                   r = t->Node(c).Transformed(trf).XYZ();
      v += p.Dot(q.Crossed(r)) / 6.0;
    }
  }
  return v;
}

// A solid with a periodic face whose boundary winds round its surface more than DOLANIM_SINIRI
// times: CAD systems write the arcs of its rims the long way round (over half a turn, in faces
// whose other rim is one turn), some with curve ends away from their vertices, and split an arc
// at the circle's origin so that its halves turn back on each other. In such faces every arc of
// a circle is rebuilt between its vertices the short way (a closed one as one turn), without its
// curves on faces so that they are made afresh and alike; two that turn back on each other
// between the same faces become one arc; one context for every face that uses them. Then those
// faces get their curves on the surface and their wires turned to bound them. Kept when the
// faces stay as many, none winds round more than DOLANIM_SINIRI times nor one rebuilt more than
// once, no edge is left with one face only where it had two, and the kernel's volume of the
// result is what its triangulated surfaces enclose (to 1 %, the chords) and within its bounding
// box. The solid itself otherwise.
TopoDS_Solid yaylari_kisalt(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&]() -> TopoDS_Solid {
    bool var = false;
    for (TopExp_Explorer f(kati, TopAbs_FACE); f.More() && !var; f.Next()) var = dolanim(TopoDS::Face(f.Current())) > DOLANIM_SINIRI;
    if (!var) return kati;
    // A closed arc's sense is not in its vertices: its curve's first, then the wire's.
    for (const bool geri : {false, true}) try {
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
            TopoDS_Vertex a, b;   // start and end in the wire's sense
          };
          std::vector<Yay> yaylar;
          for (BRepTools_WireExplorer w(TopoDS::Wire(t.Current()), yuz); w.More(); w.Next()) {
            const TopoDS_Edge e = w.Current();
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
        for (TopTools_ListIteratorOfListOfShape j(kenar_yuz.FindFromKey(yapildi(i))); j.More(); j.Next()) degisen.Add(j.Value());
      const TopoDS_Shape ara = baglam->Apply(kopya);
      Handle(ShapeBuild_ReShape) yuzler = new ShapeBuild_ReShape;
      for (int i = 1; i <= degisen.Extent(); ++i) {
        const TopoDS_Face yuz = TopoDS::Face(baglam->Apply(degisen(i)));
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
      if (dolanir) continue;
      GProp_GProps g;
      BRepGProp::VolumeProperties(aday, g);
      Bnd_Box kutu;
      BRepBndLib::Add(aday, kutu);
      if (kutu.IsVoid()) continue;
      double x0, y0, z0, x1, y1, z1;
      kutu.Get(x0, y0, z0, x1, y1, z1);
      const double hacim = g.Mass(), ucgen = ucgen_hacmi(aday, sapma(std::sqrt(kutu.SquareExtent())));
      if (!(hacim != 0.0 && std::abs(hacim) <= (x1 - x0) * (y1 - y0) * (z1 - z0) &&
            std::abs(ucgen - hacim) <= 0.01 * std::abs(hacim)))
        continue;
      return aday;
    } catch (const Standard_Failure&) {
    }
    return kati;
  });
}

}  // namespace

std::vector<Kati> katilar(const TopoDS_Shape& sekil) {
  std::vector<Kati> k;
  for (TopExp_Explorer e(sekil, TopAbs_SOLID); e.More(); e.Next()) {
    const int64_t no = static_cast<int64_t>(k.size()) + 1;
    const TopoDS_Solid kati = yuzleri_onar(yaylari_kisalt(kabuklari_dik(TopoDS::Solid(e.Current()), no), no), no);
    k.push_back(kati_bilgisi(no, kati));
    if (k.back().hacim < 0.0)
      k.back() = kati_bilgisi(no, disa_dondur(kati, no));
  }
  return k;
}

namespace {

// Signals whose handlers the CAD kernel sets; the earlier handlers come back afterwards. Of
// these the kernel keeps only the faults: hang-up, interrupt and quit keep theirs throughout.
constexpr int CAD_SINYALLERI[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGSYS, SIGHUP, SIGINT, SIGQUIT};
constexpr size_t CAD_HATA_SINYALI = 5;   // the first five are faults
std::mutex sinyal_kilidi;
int sinyal_sayaci = 0;
struct sigaction eski_eylem[std::size(CAD_SINYALLERI)];

// Size of the reading thread's alternate signal stack (the kernel's handler formats its message there).
constexpr size_t SINYAL_YIGINI = size_t{1} << 20;

// Runs f on a new thread with a stack of `yigin` bytes and waits for it; its exception is
// rethrown here.
void buyuk_yiginda(size_t yigin, const std::function<void()>& f) {
  struct Is {
    const std::function<void()>* f;
    std::exception_ptr hata;
  } is{&f, nullptr};
  pthread_attr_t nitelik;
  if (pthread_attr_init(&nitelik) != 0) throw AgHatasi("STEP okuma iş parçacığı başlatılamadı.");
  pthread_attr_setstacksize(&nitelik, yigin);
  pthread_t t;
  const int r = pthread_create(
      &t, &nitelik,
      [](void* p) -> void* {
        Is* i = static_cast<Is*>(p);
        // An alternate signal stack, so a fault handler can still run when f exhausts its stack.
        std::unique_ptr<char[]> sinyal_yigini(new (std::nothrow) char[SINYAL_YIGINI]);
        stack_t ayri{};
        if (sinyal_yigini) {
          ayri.ss_sp = sinyal_yigini.get();
          ayri.ss_size = SINYAL_YIGINI;
          if (sigaltstack(&ayri, nullptr) != 0) sinyal_yigini.reset();
        }
        try {
          (*i->f)();
        } catch (...) {
          i->hata = std::current_exception();
        }
        if (sinyal_yigini) {
          stack_t kapali{};
          kapali.ss_flags = SS_DISABLE;
          sigaltstack(&kapali, nullptr);
        }
        return nullptr;
      },
      &is);
  pthread_attr_destroy(&nitelik);
  if (r != 0) throw AgHatasi("STEP okuma iş parçacığı başlatılamadı.");
  pthread_join(t, nullptr);
  if (is.hata) std::rethrow_exception(is.hata);
}

// The references of a STEP file's instances, read from its text: each "#<n> = ..." record and
// the "#<m>" it names, outside strings and comments. The reader and the transfer follow these
// references recursively, so an instance that reaches itself would recurse without end.
// Returns the reason for refusing the file, empty when the instance graph is acyclic and no
// chain is deeper than STEP_EN_DERIN. Numbers are read on the way: one beyond the range of a double
// (the kernel's healing loops on it) or a point coordinate above STEP_EN_BUYUK_KOORDINAT is refused.
// dis_baslanti is set when the file names external documents (an assembly whose parts are in
// other files).
std::string step_baglanti_sorunu(std::string_view t, bool& dis_baslanti) {
  std::unordered_map<uint64_t, uint32_t> sira;   // instance number -> index
  std::vector<uint64_t> adlar;                   // index -> instance number
  std::vector<std::pair<uint32_t, uint64_t>> kenar;   // (index of the record, number named)
  int64_t simdiki = -1;
  bool ifade_basi = true;
  std::string_view tur;          // keyword of the current record
  bool tur_bekleniyor = false;
  auto harf = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto rakam = [](char c) { return c >= '0' && c <= '9'; };
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    const char c = t[i];
    if (harf(c)) {   // a keyword: the digits inside it are no numbers
      size_t j = i + 1;
      while (j < n && (harf(t[j]) || rakam(t[j]))) ++j;
      const std::string_view ad = t.substr(i, j - i);
      if (tur_bekleniyor) {
        tur = ad;
        tur_bekleniyor = false;
      }
      if (ad.starts_with("EXTERNAL") || ad == "DOCUMENT_FILE") dis_baslanti = true;
      ifade_basi = false;
      i = j;
      continue;
    }
    if (c == '.' && i + 1 < n && harf(t[i + 1])) {   // an enumeration value, .T. or .UNSPECIFIED.
      const size_t son = t.find('.', i + 1);
      if (son == std::string_view::npos) break;
      ifade_basi = false;
      i = son + 1;
      continue;
    }
    if (rakam(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < n && (rakam(t[i + 1]) || t[i + 1] == '.'))) {
      const size_t bas = c == '+' ? i + 1 : i;
      double v = 0;
      const auto r = std::from_chars(t.data() + bas, t.data() + n, v);
      if (r.ptr == t.data() + bas) {
        ++i;
        continue;
      }
      const std::string_view yazi = t.substr(bas, static_cast<size_t>(r.ptr - (t.data() + bas)));
      // Out of range below (an exponent far below zero) is zero to the reader, above it is not.
      const size_t us = yazi.find_first_of("eE");
      const bool alttan = r.ec == std::errc::result_out_of_range && us != std::string_view::npos &&
                          us + 1 < yazi.size() && yazi[us + 1] == '-';
      if (simdiki >= 0 && !alttan) {
        const std::string kayit = "#" + tam_metni(static_cast<int64_t>(adlar[static_cast<size_t>(simdiki)]));
        if (r.ec != std::errc() || !std::isfinite(v))
          return kayit + " varlığında sonlu olmayan sayı var (" + std::string(yazi) + ")";
        if (tur == "CARTESIAN_POINT" && std::fabs(v) > STEP_EN_BUYUK_KOORDINAT)
          return kayit + " noktasının koordinatı olağan dışı büyük (" + std::string(yazi) + ")";
      }
      ifade_basi = false;
      i = static_cast<size_t>(r.ptr - t.data());
      continue;
    }
    if (c == '\'') {   // string; '' inside is a quote and simply reopens it
      const size_t son = t.find('\'', i + 1);
      if (son == std::string_view::npos) break;
      i = son + 1;
      continue;
    }
    if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      const size_t son = t.find("*/", i + 2);
      if (son == std::string_view::npos) break;
      i = son + 2;
      continue;
    }
    if (c == ';') {
      ifade_basi = true;
      simdiki = -1;
      tur = {};
      tur_bekleniyor = false;
      ++i;
      continue;
    }
    if (c == '#' && i + 1 < n && t[i + 1] >= '0' && t[i + 1] <= '9') {
      uint64_t no = 0;
      size_t j = i + 1;
      while (j < n && t[j] >= '0' && t[j] <= '9' && no < (uint64_t{1} << 60)) no = no * 10 + static_cast<uint64_t>(t[j++] - '0');
      while (j < n && t[j] >= '0' && t[j] <= '9') ++j;
      size_t k = j;
      while (k < n && (t[k] == ' ' || t[k] == '\t' || t[k] == '\r' || t[k] == '\n')) ++k;
      if (ifade_basi && k < n && t[k] == '=') {
        auto [it, yeni] = sira.emplace(no, static_cast<uint32_t>(adlar.size()));
        if (yeni) adlar.push_back(no);
        simdiki = it->second;
        tur_bekleniyor = true;
        i = k + 1;
      } else {
        if (simdiki >= 0) kenar.emplace_back(static_cast<uint32_t>(simdiki), no);
        i = j;
      }
      ifade_basi = false;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') ifade_basi = false;
    ++i;
  }
  // Adjacency in compressed rows; references to unknown numbers are left to the reader.
  const size_t m = adlar.size();
  std::vector<uint32_t> bas(m + 1, 0), alt;
  for (const auto& [a, b] : kenar)
    if (sira.count(b)) ++bas[a + 1];
  for (size_t v = 0; v < m; ++v) bas[v + 1] += bas[v];
  alt.resize(bas[m]);
  {
    std::vector<uint32_t> yer(bas.begin(), bas.end() - 1);
    for (const auto& [a, b] : kenar) {
      auto it = sira.find(b);
      if (it != sira.end()) alt[yer[a]++] = it->second;
    }
  }
  std::vector<uint8_t> renk(m, 0);   // 0 new, 1 on the path, 2 done
  std::vector<int64_t> derinlik(m, 0);
  std::vector<std::pair<uint32_t, uint32_t>> yigin;   // (index, next child position)
  for (uint32_t kok = 0; kok < m; ++kok) {
    if (renk[kok] != 0) continue;
    renk[kok] = 1;
    yigin.emplace_back(kok, bas[kok]);
    while (!yigin.empty()) {
      auto& [v, s] = yigin.back();
      if (s < bas[v + 1]) {
        const uint32_t a = alt[s++];
        if (renk[a] == 1) return "#" + tam_metni(static_cast<int64_t>(adlar[a])) + " varlığı kendine başvuruyor";
        if (renk[a] == 0) {
          renk[a] = 1;
          yigin.emplace_back(a, bas[a]);
        }
        continue;
      }
      int64_t d = 0;
      for (uint32_t q = bas[v]; q < bas[v + 1]; ++q) d = std::max(d, derinlik[alt[q]]);
      derinlik[v] = d + 1;
      renk[v] = 2;
      if (d + 1 > STEP_EN_DERIN)
        return "#" + tam_metni(static_cast<int64_t>(adlar[v])) + " varlığının başvuru zinciri çok derin";
      yigin.pop_back();
    }
  }
  return {};
}

}  // namespace

SinyalKapsami::SinyalKapsami() {
  std::lock_guard kilit(sinyal_kilidi);
  if (sinyal_sayaci++ > 0) return;
  for (size_t i = 0; i < std::size(CAD_SINYALLERI); ++i) sigaction(CAD_SINYALLERI[i], nullptr, &eski_eylem[i]);
  OSD::SetSignal(OSD_SignalMode_Set, false);
  for (size_t i = CAD_HATA_SINYALI; i < std::size(CAD_SINYALLERI); ++i)
    sigaction(CAD_SINYALLERI[i], &eski_eylem[i], nullptr);
  // The kernel's fault handlers run on the thread's alternate stack where it has one: a stack
  // overflow leaves no room on the exhausted stack for the handler that turns it into an error.
  for (size_t i = 0; i < CAD_HATA_SINYALI; ++i) {
    struct sigaction e {};
    if (sigaction(CAD_SINYALLERI[i], nullptr, &e) != 0) continue;
    e.sa_flags |= SA_ONSTACK;
    sigaction(CAD_SINYALLERI[i], &e, nullptr);
  }
}

SinyalKapsami::~SinyalKapsami() {
  std::lock_guard kilit(sinyal_kilidi);
  if (--sinyal_sayaci > 0) return;
  for (size_t i = 0; i < std::size(CAD_SINYALLERI); ++i) sigaction(CAD_SINYALLERI[i], &eski_eylem[i], nullptr);
}

AgHatasi cad_hatasi(const std::string& ne, const Standard_Failure& e) {
  const char* tur = e.DynamicType().IsNull() ? "Standard_Failure" : e.DynamicType()->Name();
  return AgHatasi(ne + " — CAD çekirdeği hata verdi (" + tur + ").");
}

std::vector<Kati> step_oku(const fs::path& yol) {
  // The kernel's reader reports syntax faults on standard output; our own error says it once. Its
  // STEP controller is set up here once, so that the reading children find it ready.
  static std::once_flag hazirlik;
  std::call_once(hazirlik, [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Controller::Init();
  });
  std::error_code ec;
  if (!fs::is_regular_file(yol, ec)) throw AgHatasi("STEP dosyası yok: " + yol.string());
  const std::string okunamadi = "STEP dosyası okunamadı: " + yol.string();
  bool dis_baslanti = false;
  double boy_mb = 0.0;
  {
    std::string metin;
    try {
      metin = kmq::dosya::oku(yol);
    } catch (const std::exception&) {
      throw AgHatasi(okunamadi);
    }
    const std::string sorun = step_baglanti_sorunu(metin, dis_baslanti);
    if (!sorun.empty()) throw AgHatasi(okunamadi + " — " + sorun + ".");
    boy_mb = static_cast<double>(metin.size()) / 1e6;
  }
  const double sinir_s = ic::step_okuma_suresi_s ? *ic::step_okuma_suresi_s
                                                 : STEP_SURE_TABANI_S + STEP_MB_SURESI_S * boy_mb;
  std::vector<Kati> k;
  {
    std::lock_guard kilit(step_kilidi);
    const auto t0 = Saat::now();
    // Reading and transfer (with the kernel's healing, which can loop) in a child under the time
    // limit; the shape comes back in the kernel's binary form.
    const surec::CocukSonucu c = surec::cocukta(
        [&](int fd) {
          std::string yanit;
          try {
            if (ic::step_okuma_testi) ic::step_okuma_testi();
            TopoDS_Shape sekil;
            buyuk_yiginda(STEP_YIGINI, [&] {
              sekil = cad_korumali(okunamadi, [&] {
                STEPControl_Reader okuyucu;
                IFSelect_ReturnStatus durum;
                try {
                  durum = okuyucu.ReadFile(yol.string().c_str());
                } catch (const Standard_Failure&) {
                  durum = IFSelect_RetFail;
                }
                if (durum != IFSelect_RetDone) throw AgHatasi(okunamadi);
                okuyucu.TransferRoots();
                return okuyucu.OneShape();
              });
            });
            std::ostringstream o;
            if (!sekil.IsNull()) BinTools::Write(sekil, o, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
            yanit = "S" + o.str();
          } catch (const std::bad_alloc&) {
            yanit = "B";
          } catch (const AgHatasi& e) {
            yanit = std::string("H") + e.what();
          } catch (...) {
            yanit = "H" + okunamadi;
          }
          surec::hepsini_yaz(fd, yanit.data(), yanit.size());
        },
        sinir_s);
    gunluk::bilgi("STEP okuma", kmq::metin::f(gecen(t0), 2) + " s (süre sınırı " + kmq::metin::f(sinir_s, 0) + " s)");
    if (c.sure_asildi)
      throw AgHatasi(okunamadi + " — okuma süre sınırı aşıldı (" + kmq::metin::f(sinir_s, 0) + " s).");
    if ((c.sinyal == SIGKILL) || (c.tamam() && c.veri == "B")) throw std::bad_alloc();
    if (surec::disaridan_durduruldu(c.sinyal))
      throw AgHatasi(okunamadi + " — okuma dışarıdan durduruldu (" + surec::sinyal_adi(c.sinyal) + ").");
    if (!c.tamam() || c.veri.empty()) throw AgHatasi(okunamadi);
    if (c.veri[0] == 'H') throw AgHatasi(c.veri.substr(1));
    // Measurement recurses along the shape as the transfer did.
    buyuk_yiginda(STEP_YIGINI, [&] {
      k = cad_korumali(okunamadi, [&] {
        TopoDS_Shape sekil;
        if (c.veri.size() > 1) {
          std::istringstream g(c.veri.substr(1));
          BinTools::Read(sekil, g);
        }
        return sekil.IsNull() ? std::vector<Kati>{} : katilar(sekil);
      });
    });
  }
  if (k.empty() && dis_baslanti)
    throw AgHatasi(
        "STEP dosyasında katı yok: montajın parçaları başka dosyalarda (dosya yalnız onlara başvuruyor); "
        "parçaları içeren STEP dosyasını açın.");
  if (k.empty()) throw AgHatasi("STEP dosyasında katı yok (yalnız yüzey ya da tel çizim olabilir).");
  return k;
}

TopTools_IndexedMapOfShape _yuz_haritasi(const Kati& kati) {
  TopTools_IndexedMapOfShape harita;
  TopExp::MapShapes(*kati.sekil, TopAbs_FACE, harita);
  return harita;
}

TopoDS_Face _yuz(const Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita) {
  TopTools_IndexedMapOfShape kendi;
  if (!harita) {
    kendi = _yuz_haritasi(kati);
    harita = &kendi;
  }
  if (no < 1 || no > harita->Extent())
    throw HareketHatasi("Katı " + tam_metni(kati.no) + "'in " + tam_metni(no) + ". yüzü yok (" +
                        tam_metni(harita->Extent()) + " yüz var).");
  return TopoDS::Face(harita->FindKey(static_cast<int>(no)));
}

// ================================================================ fingerprint

std::array<std::string, 3> _normal_metinleri(const std::array<double, 3>& n) {
  return {yuvarla_metni(n[0] * 1.0e7), yuvarla_metni(n[1] * 1.0e7), yuvarla_metni(n[2] * 1.0e7)};
}

std::array<std::string, 3> _merkez_metinleri(const std::array<double, 3>& m, double q) {
  return {yuvarla_metni(m[0] / q), yuvarla_metni(m[1] / q), yuvarla_metni(m[2] / q)};
}

std::string geometri_metni(const std::vector<Kati>& katilar) {
  double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::infinity()};
  double hi[3] = {-lo[0], -lo[1], -lo[2]};
  for (const auto& k : katilar)
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::min(lo[d], k.kutu[d]);
      hi[d] = std::max(hi[d], k.kutu[3 + d]);
    }
  double D = 0.0;
  if (!katilar.empty())
    D = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                  (hi[2] - lo[2]) * (hi[2] - lo[2]));
  int64_t us = D > 0 ? static_cast<int64_t>(std::floor(std::log10(D))) : 0;
  double q = std::pow(10.0, static_cast<double>(us - 7));
  double hacim_bolen = q * std::pow(10.0, static_cast<double>(2 * us));
  double alan_bolen = q * std::pow(10.0, static_cast<double>(us));
  std::string s = std::string(GEOMETRI_IZI_BICIMI) + " " + tam_metni(static_cast<int64_t>(katilar.size())) + " " +
                  tam_metni(us);
  for (const auto& k : katilar) {
    s += "\nK " + tam_metni(k.no) + " " + yuvarla_metni(k.hacim / hacim_bolen) + " " +
         tam_metni(static_cast<int64_t>(k.yuzler.size()));
    for (const auto& y : k.yuzler) {
      auto m = _merkez_metinleri(y.merkez, q);
      s += "\nY " + tam_metni(y.no) + " " + y.tur + " " + yuvarla_metni(y.alan / alan_bolen) + " " + m[0] + " " +
           m[1] + " " + m[2] + " ";
      if (y.normal) {
        auto n = _normal_metinleri(*y.normal);
        s += n[0] + " " + n[1] + " " + n[2];
      }
    }
  }
  return s;
}

std::string geometri_izi(const std::vector<Kati>& katilar) {
  return ozet::sha1(geometri_metni(katilar)).substr(0, 20);
}

// ================================================================ surface triangulation

namespace {
// Row-wise unique of integer key rows (three columns) in ascending lexicographic order: the
// first occurrence of each distinct row, the inverse index and the counts.
template <int C>
void satir_tekil(const TamMatris<C>& anahtar, std::vector<int64_t>& ilk, std::vector<int64_t>& ters,
                 std::vector<int64_t>* sayi = nullptr) {
  static_assert(C == 3);
  const int64_t n = anahtar.rows();
  ilk.clear();
  ters.assign(n, -1);
  if (sayi) sayi->clear();
  // Sorted (key, row) pairs; ties keep the row order. The parallel sort pays off only on large
  // arrays; on small ones its thread start-up and waiting cost more than the sort.
  auto sirala = [n](auto& v) {
    if (n >= (1 << 19))
      __gnu_parallel::sort(v.begin(), v.end());
    else
      std::sort(v.begin(), v.end());
  };
  auto topla = [&](auto& v, auto ayni) {
    for (int64_t i = 0; i < n; ++i) {
      if (i == 0 || !ayni(v[i - 1], v[i])) {
        ilk.push_back(static_cast<int64_t>(v[i].back()));
        if (sayi) sayi->push_back(0);
      }
      ters[static_cast<size_t>(v[i].back())] = static_cast<int64_t>(ilk.size()) - 1;
      if (sayi) ++sayi->back();
    }
  };
  // Keys of 21 bits each (node numbers of meshes up to two million nodes) pack into one word
  // whose order is the lexicographic order of the rows.
  const bool kucuk = n > 0 && anahtar.minCoeff() >= 0 && anahtar.maxCoeff() < (int64_t{1} << 21);
  if (kucuk) {
    std::vector<std::array<uint64_t, 2>> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
      v[i] = {(static_cast<uint64_t>(anahtar(i, 0)) << 42) | (static_cast<uint64_t>(anahtar(i, 1)) << 21) |
                  static_cast<uint64_t>(anahtar(i, 2)),
              static_cast<uint64_t>(i)};
    sirala(v);
    topla(v, [](const auto& a, const auto& b) { return a[0] == b[0]; });
  } else {
    std::vector<std::array<int64_t, 4>> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) v[i] = {anahtar(i, 0), anahtar(i, 1), anahtar(i, 2), i};
    sirala(v);
    topla(v, [](const auto& a, const auto& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; });
  }
}
}  // namespace

namespace ic {
std::function<bool(int64_t, int)> cekirdek_denemesi;
std::function<bool(int64_t, int)> gmsh_denemesi;
std::optional<double> aglama_suresi_s;
std::optional<double> step_okuma_suresi_s;
std::function<void()> step_okuma_testi;
}  // namespace ic

namespace {

// Retries of a face the kernel's triangulation of the whole solid left empty, each on a copy of
// the face alone: finer deflections first (a wire polygon that crossed itself at the coarse one
// no longer does), then a healed copy (ShapeFix_Shape: a wire that crosses itself in the face's
// parameters), then coarser ones. The factor scales the deflection.
// Last, the angle relaxed to at least GEVSEK_ACI (rad).
constexpr double GEVSEK_ACI = 0.5;
struct YenidenUcgenleme {
  double sapma_carpani;
  bool onar;
  bool gevsek = false;
};
constexpr YenidenUcgenleme YENIDEN_UCGENLEME[] = {{0.25, false}, {0.0625, false}, {1.0, true},
                                                  {0.25, true},  {4.0, false},    {4.0, true},
                                                  {1.0, false, true}, {4.0, false, true}};

// A triangulated face (or a piece of a healed one).
struct UcgenliYuz {
  Handle(Poly_Triangulation) tri;
  TopLoc_Location loc;
  bool ters = false;   // the face is reversed: triangles are wound the other way
};

// Triangulation of the face, empty when the attempt failed. Attempt 0 reads what the whole
// solid's meshing left on the face; the others triangulate a copy, which healing may have split.
// yuz_no: for the test hook.
std::vector<UcgenliYuz> yuz_ucgenleri(const TopoDS_Face& yuz, int64_t yuz_no, int deneme, double d, double aci) {
  std::vector<UcgenliYuz> sonuc;
  auto oku = [&](const TopoDS_Face& f) {
    UcgenliYuz u;
    u.tri = BRep_Tool::Triangulation(f, u.loc);
    u.ters = f.Orientation() == TopAbs_REVERSED;
    if (u.tri.IsNull() || u.tri->NbTriangles() == 0) return false;
    sonuc.push_back(u);
    return true;
  };
  if (deneme == 0) {
    oku(yuz);
  } else {
    // A failure of the kernel on the copy is a failed attempt (a fault still ends the call).
    try {
      const YenidenUcgenleme& y = YENIDEN_UCGENLEME[deneme - 1];
      TopoDS_Shape kopya = BRepBuilderAPI_Copy(yuz, true, false).Shape();
      if (y.onar) {
        ShapeFix_Shape onarici(kopya);
        onarici.Perform();
        kopya = onarici.Shape();
      }
      BRepMesh_IncrementalMesh(kopya, y.sapma_carpani * d, false, y.gevsek ? std::max(aci, GEVSEK_ACI) : aci, false);
      bool hepsi = true;   // every piece or none
      for (TopExp_Explorer e(kopya, TopAbs_FACE); e.More() && hepsi; e.Next()) hepsi = oku(TopoDS::Face(e.Current()));
      if (!hepsi) sonuc.clear();
    } catch (const Standard_Failure&) {
      sonuc.clear();
    }
  }
  if (ic::cekirdek_denemesi && ic::cekirdek_denemesi(yuz_no, deneme)) sonuc.clear();
  return sonuc;
}

}  // namespace

YuzeyAgi yuzey_agi(const Kati& kati, std::optional<double> sapma, double aci) {
  double d = (sapma && *sapma != 0.0) ? *sapma : yuzey_sapmasi(kati);
  if (!(std::isfinite(d) && d > 0.0))
    throw AgHatasi("Yüzey sapması sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(d) + ").");
  if (!(std::isfinite(aci) && aci > 0.0))
    throw AgHatasi("Yüzey açı sapması sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(aci) + ").");
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<int64_t, 3>> f;
  std::vector<int64_t> y;
  cad_korumali("Katı " + tam_metni(kati.no) + " yüzeyi üçgenlenemedi", [&] {
  TopTools_IndexedMapOfShape harita;
  TopExp::MapShapes(*kati.sekil, TopAbs_FACE, harita);
  for (int i = 1; i <= harita.Extent(); ++i) {
    const double n = dolanim(TopoDS::Face(harita.FindKey(i)));
    if (n > DOLANIM_SINIRI)
      throw AgHatasi("Katı " + tam_metni(kati.no) + ", yüz " + tam_metni(i) + " üçgenlenemedi: sınırı yüzün çevresini " +
                     yuvarla_metni(n) + " kez dolanıyor (CAD dosyasında yaylar ters yönde yazılmış olabilir).");
  }
  BRepMesh_IncrementalMesh(*kati.sekil, d, false, aci, true);
  for (int i = 1; i <= harita.Extent(); ++i) {
    const TopoDS_Face yuz = TopoDS::Face(harita.FindKey(i));
    std::vector<UcgenliYuz> parcalar;
    for (int deneme = 0; parcalar.empty() && deneme <= static_cast<int>(std::size(YENIDEN_UCGENLEME)); ++deneme)
      parcalar = yuz_ucgenleri(yuz, i, deneme, d, aci);
    if (parcalar.empty())
      throw AgHatasi("Katı " + tam_metni(kati.no) + ", yüz " + tam_metni(i) + " üçgenlenemedi.");
    for (const UcgenliYuz& u : parcalar) {
      const int64_t taban = static_cast<int64_t>(v.size());
      const gp_Trsf trf = u.loc.Transformation();
      for (int j = 1; j <= u.tri->NbNodes(); ++j) {
        gp_Pnt p = u.tri->Node(j).Transformed(trf);
        v.push_back({p.X(), p.Y(), p.Z()});
      }
      for (int j = 1; j <= u.tri->NbTriangles(); ++j) {
        int a, b, c;
        u.tri->Triangle(j).Get(a, b, c);
        if (u.ters)
          f.push_back({taban + a - 1, taban + c - 1, taban + b - 1});
        else
          f.push_back({taban + a - 1, taban + b - 1, taban + c - 1});
        y.push_back(i);
      }
    }
  }
  });
  const int64_t n = static_cast<int64_t>(v.size()), m = static_cast<int64_t>(f.size());
  double tol = 1e-07 * std::max(kati.kosegen(), 1.0);
  TamMatris<3> anahtar(n, 3);
  for (int64_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) anahtar(i, c) = static_cast<int64_t>(std::nearbyint(v[i][c] / tol));
  std::vector<int64_t> ilk, ters;
  satir_tekil<3>(anahtar, ilk, ters);
  YuzeyAgi s;
  s.V.resize(static_cast<Eigen::Index>(ilk.size()), 3);
  for (size_t i = 0; i < ilk.size(); ++i)
    for (int c = 0; c < 3; ++c) s.V(static_cast<Eigen::Index>(i), c) = v[ilk[i]][c];
  s.F.resize(m, 3);
  s.Y.resize(m);
  for (int64_t i = 0; i < m; ++i) {
    for (int c = 0; c < 3; ++c) s.F(i, c) = ters[f[i][c]];
    s.Y(i) = y[i];
  }
  return s;
}

// ================================================================ sampling and distance

Ornekler _ornekler(const Noktalar& V, const Ucgenler& F, double aralik) {
  return _ornekler(V, F, Vektor::Constant(1, aralik));
}

Ornekler _ornekler(const Noktalar& V, const Ucgenler& F, const Vektor& aralik) {
  const int64_t m = F.rows();
  struct Ucgen { Nokta3 q0, q1, q2; int64_t ns, nt; };
  std::vector<Ucgen> u(m);
  std::map<std::pair<int64_t, int64_t>, std::vector<int64_t>> gruplar;
  Ornekler o;
  int64_t toplam = m;
  for (int64_t i = 0; i < m; ++i) {
    Nokta3 p[3] = {V.row(F(i, 0)).transpose(), V.row(F(i, 1)).transpose(), V.row(F(i, 2)).transpose()};
    double kenar[3] = {(p[2] - p[1]).norm(), (p[0] - p[2]).norm(), (p[1] - p[0]).norm()};
    int tepe = 0;
    for (int c = 1; c < 3; ++c)
      if (kenar[c] < kenar[tepe]) tepe = c;
    double ar = aralik.size() == 1 ? aralik(0) : aralik(i);
    Ucgen& t = u[i];
    t.q0 = p[tepe];
    t.q1 = p[(tepe + 1) % 3];
    t.q2 = p[(tepe + 2) % 3];
    double uzun = std::max((t.q1 - t.q0).norm(), (t.q2 - t.q0).norm());
    t.ns = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(uzun / ar)));
    t.nt = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(kenar[tepe] / ar)));
    gruplar[{t.ns, t.nt}].push_back(i);
    toplam += t.ns * (t.nt + 1);
  }
  o.noktalar.resize(toplam, 3);
  o.ait.resize(toplam);
  for (int64_t i = 0; i < m; ++i) {
    Nokta3 c = (V.row(F(i, 0)) + V.row(F(i, 1)) + V.row(F(i, 2))).transpose() / 3.0;
    o.noktalar.row(i) = c.transpose();
    o.ait(i) = i;
  }
  int64_t r = m;
  for (const auto& [anahtar, satirlar] : gruplar) {
    const auto [a, b] = anahtar;
    for (int64_t i : satirlar) {
      const Ucgen& t = u[i];
      for (int64_t uu = 1; uu <= a; ++uu) {
        double s = static_cast<double>(uu) / static_cast<double>(a);
        for (int64_t vv = 0; vv <= b; ++vv) {
          double tt = static_cast<double>(vv) / static_cast<double>(b);
          Nokta3 e = t.q1 + tt * (t.q2 - t.q1);
          o.noktalar.row(r) = (t.q0 + s * (e - t.q0)).transpose();
          o.ait(r) = i;
          ++r;
        }
      }
    }
  }
  return o;
}

namespace {
// Closest-point distance of one point to one triangle by its Voronoi regions (face, then
// vertices a, b, c, then edges ab, ac, bc: the last region whose test holds wins).
double nokta_ucgen(const Nokta3& P, const Nokta3& A, const Nokta3& B, const Nokta3& C) {
  Nokta3 ab = B - A, ac = C - A, ap = P - A;
  double d1 = ab.dot(ap), d2 = ac.dot(ap);
  Nokta3 bp = P - B;
  double d3 = ab.dot(bp), d4 = ac.dot(bp);
  Nokta3 cp = P - C;
  double d5 = ab.dot(cp), d6 = ac.dot(cp);
  double va = d3 * d6 - d5 * d4, vb = d5 * d2 - d1 * d6, vc = d1 * d4 - d3 * d2;
  double den = va + vb + vc;
  if (std::abs(den) < 1e-300) den = 1e-300;
  double v = vb / den, w = vc / den;
  Nokta3 q = A + v * ab + w * ac;
  if (d1 <= 0 && d2 <= 0) q = A;
  if (d3 >= 0 && d4 <= d3) q = B;
  if (d6 >= 0 && d5 <= d6) q = C;
  auto kirp = [](double t) { return std::clamp(t, 0.0, 1.0); };
  {
    double e = d1 - d3;
    if (e == 0) e = 1;
    double t = kirp(d1 / e);
    if (vc <= 0 && d1 >= 0 && d3 <= 0) q = A + t * ab;
  }
  {
    double e = d2 - d6;
    if (e == 0) e = 1;
    double t = kirp(d2 / e);
    if (vb <= 0 && d2 >= 0 && d6 <= 0) q = A + t * ac;
  }
  {
    double e = (d4 - d3) + (d5 - d6);
    if (e == 0) e = 1;
    double t = kirp((d4 - d3) / e);
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) q = B + t * (C - B);
  }
  return (P - q).norm();
}
}  // namespace

double _nokta_ucgen_uzakligi(const Nokta3& p, const Nokta3& a, const Nokta3& b, const Nokta3& c) {
  return nokta_ucgen(p, a, b, c);
}

Vektor _nokta_ucgen_uzakligi(const Noktalar& p, const Noktalar& a, const Noktalar& b, const Noktalar& c) {
  const Eigen::Index n = p.rows();
  Vektor sonuc(n);
  for (Eigen::Index i = 0; i < n; ++i)
    sonuc(i) = nokta_ucgen(p.row(i).transpose(), a.row(i).transpose(), b.row(i).transpose(), c.row(i).transpose());
  return sonuc;
}

// ================================================================ boundary and face matching

Sinir6 sinir_ucgenleri(const Noktalar& dugum, const Tet10& tet10) {
  const int64_t e = tet10.rows();
  const auto& kn = KENAR_NO();
  auto kno = [&](int a, int b) { return kn[std::min(a, b)][std::max(a, b)]; };
  TamMatris<7> satir(4 * e, 7);
  TamMatris<3> anahtar(4 * e, 3);
  for (int s = 0; s < 4; ++s) {
    const auto& yk = YUZ_KOSE[s];
    int a = yk[0], b = yk[1], c = yk[2], d = yk[3];
    int cols[7] = {a, b, c, kno(a, b), kno(b, c), kno(c, a), d};
    for (int64_t i = 0; i < e; ++i) {
      int64_t r = s * e + i;
      for (int k = 0; k < 7; ++k) satir(r, k) = tet10(i, cols[k]);
      std::array<int64_t, 3> kk = {satir(r, 0), satir(r, 1), satir(r, 2)};
      std::sort(kk.begin(), kk.end());
      anahtar(r, 0) = kk[0];
      anahtar(r, 1) = kk[1];
      anahtar(r, 2) = kk[2];
    }
  }
  std::vector<int64_t> ilk, ters, sayi;
  satir_tekil<3>(anahtar, ilk, ters, &sayi);
  std::vector<int64_t> tut;
  for (int64_t r = 0; r < 4 * e; ++r)
    if (sayi[ters[r]] == 1) tut.push_back(r);
  Sinir6 sinir(static_cast<Eigen::Index>(tut.size()), 6);
  for (size_t k = 0; k < tut.size(); ++k) {
    auto row = satir.row(tut[k]);
    Nokta3 pa = dugum.row(row(0)), pb = dugum.row(row(1)), pc = dugum.row(row(2)), pd = dugum.row(row(6));
    Nokta3 n = (pb - pa).cross(pc - pa);
    Nokta3 ic = pd - (pa + pb + pc) / 3.0;
    const Eigen::Index i = static_cast<Eigen::Index>(k);
    if (n.dot(ic) > 0) {
      static constexpr int sira[6] = {0, 2, 1, 5, 4, 3};
      for (int j = 0; j < 6; ++j) sinir(i, j) = row(sira[j]);
    } else {
      for (int j = 0; j < 6; ++j) sinir(i, j) = row(j);
    }
  }
  return sinir;
}

TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F,
                   const TamVektor& Y, double aralik, int64_t aday) {
  return yuz_esle(dugum, sinir, V, F, Y, Vektor::Constant(1, aralik), aday);
}

TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F,
                   const TamVektor& Y, const Vektor& aralik, int64_t aday) {
  const Eigen::Index nb = sinir.rows();
  Ornekler o = _ornekler(V, F, aralik);
  const int64_t k = std::min<int64_t>(aday, o.noktalar.rows());
  TamVektor sonuc(nb);
  if (nb == 0 || k == 0) {
    sonuc.setZero();
    return sonuc;
  }
  NoktaKumesi kume{&o.noktalar};
  Agac agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac.buildIndex();
  // Where a sparsely sampled triangle meets densely sampled ones, the k nearest samples may all
  // lie on the dense side: every triangle with a sample within the nearest sample's distance
  // plus the widest spacing is a candidate too (the nearest triangle always has one there).
  const double pay = 1.5 * aralik.maxCoeff();
  // Neighbour buffers of one thread. A triangle is a candidate once: the round in which it was
  // last taken (a refined face has thousands of samples within the search radius, a few
  // triangles among them).
  struct Komsular {
    std::vector<size_t> idx;
    std::vector<double> d2;
    std::vector<std::pair<size_t, double>> cevre;
    std::vector<int64_t> adaylar;
    std::vector<uint32_t> tur;
    uint32_t simdiki = 0;
    void aday(int64_t t) {
      if (tur[static_cast<size_t>(t)] == simdiki) return;
      tur[static_cast<size_t>(t)] = simdiki;
      adaylar.push_back(t);
    }
  };
  auto komsular = [k, &F] {
    return Komsular{std::vector<size_t>(static_cast<size_t>(k)), std::vector<double>(static_cast<size_t>(k)), {}, {},
                    std::vector<uint32_t>(static_cast<size_t>(F.rows()), 0)};
  };
  kosut::dongu_yerel(nb, 1, komsular, [&](Komsular& y, int64_t i) {
    std::vector<size_t>& idx = y.idx;
    std::vector<double>& d2 = y.d2;
    Nokta3 m = (dugum.row(sinir(i, 0)) + dugum.row(sinir(i, 1)) + dugum.row(sinir(i, 2))).transpose() / 3.0;
    size_t bulunan = agac.knnSearch(m.data(), static_cast<size_t>(k), idx.data(), d2.data());
    y.adaylar.clear();
    ++y.simdiki;
    for (size_t j = 0; j < bulunan; ++j) y.aday(o.ait(static_cast<Eigen::Index>(idx[j])));
    if (bulunan > 0 && pay > 0.0) {
      const double r = std::sqrt(d2[0]) + pay;
      nanoflann::SearchParams ayar;
      ayar.sorted = false;
      y.cevre.clear();
      agac.radiusSearch(m.data(), r * r, y.cevre, ayar);
      for (const auto& [j, d] : y.cevre) y.aday(o.ait(static_cast<Eigen::Index>(j)));
    }
    double en = std::numeric_limits<double>::infinity();
    int64_t secilen = -1;
    // Of equally near triangles the lowest numbered wins.
    for (int64_t t : y.adaylar) {
      double u = nokta_ucgen(m, V.row(F(t, 0)).transpose(), V.row(F(t, 1)).transpose(), V.row(F(t, 2)).transpose());
      if (secilen < 0 || u < en || (u == en && t < secilen)) {
        en = u;
        secilen = t;
      }
    }
    sonuc(i) = Y(secilen);
  });
  return sonuc;
}

std::vector<std::pair<int64_t, double>> yuz_alan_farklari(const Ag& ag, const Kati& kati) {
  eleman::UcgenAlanlari ua = eleman::ucgen_alanlari(ag.dugum, ag.sinir);
  std::map<int64_t, double> toplam;
  for (Eigen::Index i = 0; i < ag.sinir_yuz.size(); ++i) toplam[ag.sinir_yuz(i)] += ua.alan(i);
  std::vector<std::pair<int64_t, double>> s;
  for (const auto& y : kati.yuzler) {
    double t = toplam.count(y.no) ? toplam[y.no] : 0.0;
    s.emplace_back(y.no, y.alan > 0 ? t / y.alan - 1.0 : 0.0);
  }
  return s;
}

std::string ag_uyusmazligi(const Ag& ag, const Kati& kati) {
  const std::string hacim_sayi = "hacim ya da yüz sayısı tutmuyor";
  double V = 0.0;
  try {
    V = eleman::hacimler(ag.dugum, ag.tet10).sum();
  } catch (const std::invalid_argument&) {
    return hacim_sayi;
  }
  // A non-finite ratio fails too.
  auto yakin = [&](double v) { return std::fabs(v / kati.hacim - 1.0) <= AG_DOSYASI_HACIM_SINIRI; };
  const int64_t yuz_adedi = static_cast<int64_t>(kati.yuzler.size());
  if (!yakin(V) || !yakin(ag.hacim) ||
      (ag.sinir_yuz.size() > 0 && (ag.sinir_yuz.minCoeff() < 1 || ag.sinir_yuz.maxCoeff() > yuz_adedi)))
    return hacim_sayi;
  const std::string yuzler = "yüzleri bu katının yüzlerine uymuyor";
  if (!ag.geometri.empty()) return ag.geometri == geometri_izi({kati}) ? std::string() : yuzler;
  std::vector<double> alan(static_cast<size_t>(yuz_adedi), 0.0);
  std::vector<Nokta3> moment(static_cast<size_t>(yuz_adedi), Nokta3::Zero());
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
    const Nokta3 a = ag.dugum.row(ag.sinir(i, 0)).transpose(), b = ag.dugum.row(ag.sinir(i, 1)).transpose(),
                 c = ag.dugum.row(ag.sinir(i, 2)).transpose();
    const double A = 0.5 * (b - a).cross(c - a).norm();
    const auto y = static_cast<size_t>(ag.sinir_yuz(i) - 1);
    alan[y] += A;
    moment[y] += A * (a + b + c) / 3.0;
  }
  double toplam = 0.0, alan_farki = 0.0, kayma = 0.0;
  for (const auto& y : kati.yuzler) {
    const auto i = static_cast<size_t>(y.no - 1);
    const Nokta3 cad(y.merkez[0], y.merkez[1], y.merkez[2]);
    toplam += y.alan;
    alan_farki += std::fabs(alan[i] - y.alan);
    kayma += alan[i] > 0.0 ? y.alan * (moment[i] / alan[i] - cad).norm() : y.alan * kati.kosegen();
  }
  const bool uyar = alan_farki <= AG_DOSYASI_ALAN_SINIRI * toplam &&
                    kayma <= AG_DOSYASI_MERKEZ_SINIRI * toplam * kati.kosegen();
  return uyar ? std::string() : yuzler;
}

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
  Nokta3 P = _xyz(pr.Value());
  std::optional<Nokta3> n;
  if (pr.IsNormalDefined()) {
    n = _xyz(pr.Normal());
    if (yuz.Orientation() == TopAbs_REVERSED) *n = -*n;
  }
  auto eksen_ayagi = [&](const gp_Ax1& ax) {
    Nokta3 A = _xyz(ax.Location()), d = _xyz(ax.Direction());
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
      if (!merkeze(P, n, _xyz(k.Location()))) return std::nullopt;
      return k.Radius();
    }
    case GeomAbs_Torus: {
      gp_Torus t = s.Torus();
      Nokta3 A = _xyz(t.Axis().Location()), d = _xyz(t.Axis().Direction());
      Nokta3 r = (P - A) - ((P - A).dot(d)) * d;
      Nokta3 boru = A + t.MajorRadius() * r / std::max(r.norm(), 1e-12);
      if (!merkeze(P, n, boru)) return std::nullopt;
      return t.MinorRadius();
    }
    default: break;
  }
  double en = 0.0;
  for (int i = 0; i < 5; ++i) {
    double u = i == 4 ? u1 : u0 + i * (u1 - u0) / 4.0;
    for (int j = 0; j < 5; ++j) {
      double v = j == 4 ? v1 : v0 + j * (v1 - v0) / 4.0;
      BRepLProp_SLProps q(s, u, v, 2, 1e-7);
      if (q.IsCurvatureDefined())
        en = std::max({en, std::abs(q.MaxCurvature()), std::abs(q.MinCurvature())});
    }
  }
  if (en > 1e-12) return 1.0 / en;
  return std::nullopt;
  });
}

YuzHedefleri inceltme_yuzleri(const Kati& kati, double kenar) {
  YuzHedefleri t;
  TopTools_IndexedMapOfShape h = _yuz_haritasi(kati);
  for (int i = 1; i <= h.Extent(); ++i) {
    auto R = cukur_yaricapi(TopoDS::Face(h.FindKey(i)));
    if (R && *R < INCELTME_SINIRI * kenar) t[i] = std::max(*R / INCELTME_ORANI, kenar / INCELTME_EN_INCE);
  }
  return t;
}

Kaynak _hedefler(const Noktalar& V, const Ucgenler& F, const TamVektor& Y, const YuzHedefleri& hedefler,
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
  Kaynak kaynak = _hedefler(V, F, Y, hedefler, ek);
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

// ================================================================ volume mesher (Gmsh)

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
void kenar_denetle(double kenar) {
  if (!(std::isfinite(kenar) && kenar > 0.0))
    throw AgHatasi("Eleman kenarı sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(kenar) + " mm).");
}
void zarf_denetle(double epsilon) {
  if (!(std::isfinite(epsilon) && epsilon > 0.0))
    throw AgHatasi("Zarf sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(epsilon) + ").");
}
}  // namespace

namespace {

// Target sizes of the boundary entities, keyed by (dim, tag).
using VarlikBoylari = std::map<std::pair<int, int>, double>;

// Gmsh's output: node tags with their coordinates, and the node tags of the tetrahedra.
struct GmshAgi {
  std::vector<std::size_t> dugum_no, tet_dugum;
  std::vector<double> koord;
};

void girdileri_denetle(double kenar, double epsilon, const std::optional<BoyutAlani>& alan) {
  kenar_denetle(kenar);
  zarf_denetle(epsilon);
  // Gmsh's volume mesher is C code: an error raised from a size below zero cannot pass through it.
  if (alan && (alan->h.size() != alan->P.rows() || !alan->h.allFinite() || (alan->h.size() > 0 && alan->h.minCoeff() <= 0.0)))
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

// The welded facet triangles as one discrete surface, classified into smooth surfaces (their
// edges where facets meet at more than FASET_KOSE_ACISI), reparametrised, bounding one volume.
void yuzcuk_modeli_yukle(const YuzeyAgi& s) {
  gmsh::clear();
  gmsh::model::add("kmq");
  gmsh::model::addDiscreteEntity(2, 1);
  std::vector<std::size_t> no(static_cast<size_t>(s.V.rows()));
  std::iota(no.begin(), no.end(), std::size_t{1});
  std::vector<double> xyz(s.V.data(), s.V.data() + s.V.size());   // row-major: x, y, z of each node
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

void yuz_boylari(const gmsh::vectorpair& yuzler, double kenar, double sehim, VarlikBoylari& varlik) {
  for (const auto& [d, t] : yuzler) {
    std::vector<double> lo, hi;
    gmsh::model::getParametrizationBounds(2, t, lo, hi);
    std::vector<double> uv;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        uv.push_back(lo[0] + i * (hi[0] - lo[0]) / 4.0);
        uv.push_back(lo[1] + j * (hi[1] - lo[1]) / 4.0);
      }
    const double en = en_buyuk_egrilik(2, t, uv);
    varlik[{2, t}] = std::min(kenar, sagitta_boyu(en, sehim, kenar));
  }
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
VarlikBoylari varlik_boylari(double kenar, double sehim) {
  VarlikBoylari varlik;
  gmsh::vectorpair yuzler, egriler, noktalar;
  gmsh::model::getEntities(yuzler, 2);
  gmsh::model::getEntities(egriler, 1);
  gmsh::model::getEntities(noktalar, 0);
  yuz_boylari(yuzler, kenar, sehim, varlik);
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

// Surfaces of the list whose attempt deneme failed.
std::vector<int> bozuk_yuzeyler(const std::vector<int>& yuzeyler, int deneme) {
  std::vector<int> b;
  for (int t : yuzeyler)
    if (!yuzey_saglam(t) || (ic::gmsh_denemesi && ic::gmsh_denemesi(t, deneme))) b.push_back(t);
  return b;
}

// A surface that every algorithm left broken: retrying the volume with another algorithm cannot help.
struct YuzeyHatasi : AgHatasi {
  using AgHatasi::AgHatasi;
};

// Curves and surfaces, then again each surface that failed, alone, with the next algorithm;
// the first algorithm is YUZEY_ALGORITMALARI[ilk].
void yuzeyleri_agla(int64_t kati_no, int izlek, size_t ilk) {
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
  std::vector<int> bozuk = bozuk_yuzeyler(hepsi, static_cast<int>(ilk));
  // Only the emptied surfaces are meshed again; the curves keep their nodes.
  gmsh::option::setNumber("Mesh.MeshOnlyEmpty", 1);
  for (size_t deneme = ilk + 1; deneme < YUZEY_ALGORITMALARI.size() && !bozuk.empty(); ++deneme) {
    gmsh::vectorpair temizle;
    for (int t : bozuk) {
      temizle.emplace_back(2, t);
      gmsh::model::mesh::setAlgorithm(2, t, YUZEY_ALGORITMALARI[deneme]);
    }
    gmsh::model::mesh::clear(temizle);
    gmsh::option::setNumber("Mesh.MaxNumThreads2D", std::min<int>(izlek, static_cast<int>(bozuk.size())));
    gmsh::model::mesh::generate(2);
    bozuk = bozuk_yuzeyler(bozuk, static_cast<int>(deneme));
  }
  gmsh::option::setNumber("Mesh.MeshOnlyEmpty", 0);
  gmsh::option::setNumber("General.AbortOnError", hata_kipi);
  if (!bozuk.empty())
    throw YuzeyHatasi("Katı " + tam_metni(kati_no) + ", yüz " + tam_metni(bozuk.front()) + " üçgenlenemedi.");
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
// Delaunay on surfaces meshed afresh with the next surface algorithm.
struct HacimDenemesi {
  int hacim;
  size_t yuzey;
};
constexpr HacimDenemesi HACIM_DENEMELERI[] = {{10, 0}, {1, 0}, {1, 1}};

// Test hook of the meshing child, read from the environment so that the built program can be
// tried too: "<tur>[:<deneme>]" with tur "cikis" (exit(1)), "abort", "segv", "hata" (a Gmsh
// error) or "bellek" (memory running out), in every attempt or only in attempt <deneme> (0 is HXT).
constexpr const char* COCUK_TESTI = "KMQ_AG_COCUGU_TESTI";

void cocuk_testi(int deneme) {
  const char* d = std::getenv(COCUK_TESTI);
  if (d == nullptr || *d == '\0') return;
  const std::string_view t(d);
  const size_t k = t.find(':');
  if (k != std::string_view::npos && t.substr(k + 1) != std::to_string(deneme)) return;
  const std::string tur(t.substr(0, k));
  std::printf("ağlayıcı testi: %s\n", tur.c_str());   // stands for the library's own console lines
  if (tur == "cikis") std::exit(1);
  if (tur == "abort") std::abort();
  if (tur == "segv") ::raise(SIGSEGV);
  if (tur == "hata") throw AgHatasi("Hacim ağı oluşturulamadı (Gmsh): HXT 3D mesh failed");
  if (tur == "bellek") throw std::bad_alloc();
  if (tur == "hup") ::raise(SIGHUP);
  if (tur == "asili")
    for (;;) ::pause();
}

// What a failed attempt said about the boundary: the surfaces its messages name (a curve named
// stands for the surfaces it bounds) and, where it found facets folded onto each other, the
// smallest dihedral angle between facets of two of them that share an edge (degrees).
struct SinirSorunu {
  std::vector<int> yuzeyler;   // sorted, unique
  bool ortusme = false;
  std::optional<double> kivrim;
};

// Healing of an attempt: the named surfaces and their curves meshed at oran times their size,
// and Gmsh's overlap tolerance of connected facets (degrees) set where given.
struct Onarim {
  std::vector<int> yuzeyler;
  double oran = 1.0;
  std::optional<double> ortusme_acisi;
};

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
    if (const size_t k = t.find("Surface "); k != std::string_view::npos &&
                                             t.find("has self-intersections", k) != std::string_view::npos) {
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
  if (o.yuzeyler.empty() || !(o.oran < 1.0)) return;
  for (int y : o.yuzeyler) {
    auto it = varlik.find({2, y});
    if (it != varlik.end()) it->second = std::max(it->second * o.oran, kenar / INCELTME_EN_INCE);
  }
  gmsh::vectorpair egriler, noktalar;
  gmsh::model::getEntities(egriler, 1);
  gmsh::model::getEntities(noktalar, 0);
  egri_boylari(egriler, kenar, sehim, varlik);
  nokta_boylari(noktalar, kenar, varlik);
}

// Answers of the meshing child: the first byte says which.
// YANIT_SINIR: a failure whose messages named surfaces: their tags, the angle found (< 0: none),
// then the sentence.
constexpr char YANIT_AG = 'T', YANIT_YUZEY = 'Y', YANIT_BELLEK = 'B', YANIT_HATA = 'G', YANIT_SINIR = 'S';

template <class T>
void vektor_yaz(std::string& s, const std::vector<T>& v) {
  const uint64_t n = v.size();
  s.append(reinterpret_cast<const char*>(&n), sizeof n);
  s.append(reinterpret_cast<const char*>(v.data()), sizeof(T) * v.size());
}

template <class T>
bool vektor_oku(std::string_view& s, std::vector<T>& v) {
  uint64_t n = 0;
  if (s.size() < sizeof n) return false;
  std::memcpy(&n, s.data(), sizeof n);
  s.remove_prefix(sizeof n);
  if (n > s.size() / sizeof(T)) return false;
  v.resize(n);
  std::memcpy(v.data(), s.data(), sizeof(T) * n);
  s.remove_prefix(sizeof(T) * n);
  return true;
}

// In the child: one attempt, its answer written to fd. Gmsh's state is the parent's copy, so
// nothing of it needs restoring; the kernel's signal handlers are not set (a fault ends the child).
void cocukta_agla(int fd, const Kati& kati, double kenar, double sehim, const std::optional<BoyutAlani>& alan,
                  const YuzeyAgi* yuzcukler, int izlek, int deneme, const Onarim& onarim) {
  std::string yanit;
  // A failure whose messages name surfaces: answered with them, for the healing rounds.
  auto hata_yaniti = [&yanit, sehim](const std::string& metin) {
    const SinirSorunu s = sinir_sorunu(sehim);
    if (s.yuzeyler.empty()) {
      yanit = std::string(1, YANIT_HATA) + metin;
      return;
    }
    yanit = std::string(1, YANIT_SINIR);
    vektor_yaz(yanit, s.yuzeyler);
    const double aci = s.kivrim ? *s.kivrim : -1.0;
    yanit.append(reinterpret_cast<const char*>(&aci), sizeof aci);
    yanit += metin;
  };
  try {
    // Errors are logged (and read back on a failure) only from verbosity 1 up.
    gmsh::option::setNumber("General.Verbosity", 1);
    gmsh::logger::start();
    cocuk_testi(deneme);
    const HacimDenemesi& d = HACIM_DENEMELERI[deneme];
    // Facets are flat: their surfaces take the edge and the sizing field only.
    VarlikBoylari varlik;
    if (yuzcukler) {
      yuzcuk_modeli_yukle(*yuzcukler);
    } else {
      modeli_yukle(kati);
      varlik = varlik_boylari(kenar, sehim);
      onarim_boylari(onarim, kenar, sehim, varlik);
    }
    ag_secenekleri(kenar, izlek);
    gmsh::option::setNumber("Mesh.Algorithm3D", d.hacim);
    if (onarim.ortusme_acisi) gmsh::option::setNumber("Mesh.AngleToleranceFacetOverlap", *onarim.ortusme_acisi);
    boyut_cagrisi_kur(varlik, alan, kenar);
    try {
      yuzeyleri_agla(kati.no, izlek, d.yuzey);
    } catch (const YuzeyHatasi&) {
      // The surfaces are the classification's, not the solid's faces.
      if (!yuzcukler) throw;
      throw YuzeyHatasi("Katı " + tam_metni(kati.no) + ": yüzcüklerden yüzey ağı kurulamadı.");
    }
    hacmi_agla();
    const GmshAgi g = agi_oku();
    yanit = std::string(1, YANIT_AG);
    vektor_yaz(yanit, g.dugum_no);
    vektor_yaz(yanit, g.koord);
    vektor_yaz(yanit, g.tet_dugum);
  } catch (const YuzeyHatasi& e) {
    yanit = std::string(1, YANIT_YUZEY) + e.what();
  } catch (const std::bad_alloc&) {
    yanit = std::string(1, YANIT_BELLEK);
  } catch (const Standard_Failure& e) {
    yanit = std::string(1, YANIT_HATA) + cad_hatasi("Hacim ağı oluşturulamadı", e).what();
  } catch (const AgHatasi& e) {
    yanit = std::string(1, YANIT_HATA) + e.what();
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
    if (satir.find_first_not_of(" \t\r") != std::string_view::npos) gunluk::bilgi("Gmsh", satir);
    if (k == std::string_view::npos) break;
    c.remove_prefix(k + 1);
  }
}

// Why an attempt failed, as the user's sentence; empty when the child answered with a mesh.
std::string cocuk_hatasi(const surec::CocukSonucu& s, double sinir_s) {
  const std::string on = "Hacim ağı oluşturulamadı (Gmsh): ağlayıcı ";
  if (s.sure_asildi)
    return on + "takıldı, ağlama süre sınırı aşıldı (" + kmq::metin::f(sinir_s, 0) + " s).";
  if (surec::disaridan_durduruldu(s.sinyal)) return on + "dışarıdan durduruldu (" + surec::sinyal_adi(s.sinyal) + ").";
  if (s.sinyal != 0) return on + "çöktü (" + surec::sinyal_adi(s.sinyal) + ").";
  if (s.cikis == surec::KENDI_CIKISI) return on + "kendi kendini sonlandırdı.";
  if (s.cikis != 0) return on + "beklenmedik biçimde sonlandı (çıkış durumu " + std::to_string(s.cikis) + ").";
  if (s.veri.empty()) return on + "yanıt vermedi.";
  if (s.veri[0] != YANIT_AG) return s.veri.substr(1);
  return {};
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

// The sentence of a solid whose named faces every healing round left crossing or touching.
std::string sinir_cumlesi(int64_t kati, const std::vector<int64_t>& yuzler) {
  const std::string on = "Katı " + tam_metni(kati) + " hacim ağı oluşturulamadı: ";
  const std::string son = " (yüzeyler inceltilerek de denendi).";
  if (yuzler.empty()) return on + "yüzleri birbirini kesiyor ya da birbirine çok yakın" + son;
  if (yuzler.size() == 1) return on + yuz_listesi(yuzler) + " kendini kesiyor ya da kendine çok yakın" + son;
  return on + yuz_listesi(yuzler) + " birbirini kesiyor ya da birbirine çok yakın" + son;
}

// Caller holds gmsh_kilidi. Each attempt runs in a child process: whatever Gmsh does there —
// an error, exit, abort, a fault, memory running out — ends only the child.
class GmshAglayici {
 public:
  GmshAglayici(const Kati& kati, double kenar, double sehim, const std::optional<BoyutAlani>& alan,
               const YuzeyAgi* yuzcukler, int izlek)
      : kati_(kati), kenar_(kenar), sehim_(sehim), alan_(alan), yuzcukler_(yuzcukler), izlek_(izlek),
        sinir_s_(ic::aglama_suresi_s ? *ic::aglama_suresi_s : aglama_suresi_s(kati, kenar, alan)) {}

  GmshAgi agla() {
    std::optional<GmshAgi> g;
    for (int deneme = 0; !g && deneme < static_cast<int>(std::size(HACIM_DENEMELERI)); ++deneme)
      g = dene(deneme, Onarim{});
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
      for (size_t i = 0; !g && i < std::size(ONARIM_DENEMELERI); ++i) g = dene(ONARIM_DENEMELERI[i], o);
    }
    if (g) return *g;
    if (yuzcukler_ || yuzeyler_.empty()) throw AgHatasi(ilk_hata_);
    throw AgHatasi(sinir_cumlesi(kati_.no, yuz_numaralari()));
  }

 private:
  // Gmsh's surface numbers are the solid's face numbers; one beyond them is left out.
  std::vector<int64_t> yuz_numaralari() const {
    std::vector<int64_t> n;
    for (int t : yuzeyler_)
      if (t >= 1 && static_cast<size_t>(t) <= kati_.yuzler.size()) n.push_back(t);
    return n;
  }

  // One attempt; absent when it failed (the failure kept), raised when no further attempt can help.
  std::optional<GmshAgi> dene(int deneme, const Onarim& onarim) {
    const auto t0 = Saat::now();
    const surec::CocukSonucu s = surec::cocukta(
        [&](int fd) { cocukta_agla(fd, kati_, kenar_, sehim_, alan_, yuzcukler_, izlek_, deneme, onarim); }, sinir_s_);
    ciktiyi_gunluge_yaz(s.cikti);
    const std::string ad = "Hacim ağı denemesi " + std::to_string(++sayac_);
    gunluk::bilgi(ad, kmq::metin::f(gecen(t0), 2) + " s (süre sınırı " + kmq::metin::f(sinir_s_, 0) + " s)");
    // The out-of-memory killer ends its victim with SIGKILL.
    if ((s.sinyal == SIGKILL && !s.sure_asildi) || (s.tamam() && !s.veri.empty() && s.veri[0] == YANIT_BELLEK))
      throw std::bad_alloc();
    if (s.tamam() && !s.veri.empty() && s.veri[0] == YANIT_YUZEY) throw AgHatasi(s.veri.substr(1));
    std::string hata = cocuk_hatasi(s, sinir_s_);
    // Stopped from outside (Ctrl-C reaches the whole process group) or stuck: no further attempt.
    if (surec::disaridan_durduruldu(s.sinyal) || s.sure_asildi) throw AgHatasi(hata);
    GmshAgi g;
    if (hata.empty()) {
      std::string_view v(s.veri);
      v.remove_prefix(1);
      if (!vektor_oku(v, g.dugum_no) || !vektor_oku(v, g.koord) || !vektor_oku(v, g.tet_dugum) || !v.empty() ||
          g.koord.size() != 3 * g.dugum_no.size() || g.tet_dugum.size() % 4 != 0)
        hata = "Hacim ağı oluşturulamadı (Gmsh): ağlayıcının yanıtı bozuk.";
      else if (g.tet_dugum.empty())
        hata = "Hacim ağı boş çıktı (kapalı olmayan yüzey olabilir).";
      else
        return g;
    } else if (s.tamam() && s.veri[0] == YANIT_SINIR) {
      hata = sinir_yanitini_oku(std::string_view(s.veri).substr(1));
    }
    gunluk::bilgi(ad + " başarısız", hata);
    if (ilk_hata_.empty()) ilk_hata_ = hata;
    return std::nullopt;
  }

  // The surfaces and the angle of a YANIT_SINIR answer kept; its sentence returned.
  std::string sinir_yanitini_oku(std::string_view v) {
    std::vector<int> y;
    double aci = -1.0;
    if (!vektor_oku(v, y) || v.size() < sizeof aci) return "Hacim ağı oluşturulamadı (Gmsh): ağlayıcının yanıtı bozuk.";
    std::memcpy(&aci, v.data(), sizeof aci);
    v.remove_prefix(sizeof aci);
    yuzeyler_.insert(yuzeyler_.end(), y.begin(), y.end());
    tekille(yuzeyler_);
    if (std::isfinite(aci) && aci >= 0.0 && (!kivrim_ || aci < *kivrim_)) kivrim_ = aci;
    return std::string(v);
  }

  const Kati& kati_;
  const double kenar_, sehim_;
  const std::optional<BoyutAlani>& alan_;
  const YuzeyAgi* const yuzcukler_;
  const int izlek_;
  const double sinir_s_;
  int sayac_ = 0;
  std::string ilk_hata_;
  std::vector<int> yuzeyler_;     // named by the failed attempts
  std::optional<double> kivrim_;  // smallest angle of folded facets found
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
    if (h.kose.data()[i] == 0.0) bit.data()[i] = 0;   // -0 and +0 are one position
  std::vector<int64_t> ilk, ters;
  satir_tekil<3>(bit, ilk, ters);
  if (static_cast<int64_t>(ilk.size()) < n) {
    std::vector<int64_t> ilk_sira(ilk);
    std::sort(ilk_sira.begin(), ilk_sira.end());   // keep Gmsh's order of the kept nodes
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
    const TopTools_IndexedMapOfShape h = _yuz_haritasi(kati);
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

HacimAgi hacim_agi(const Kati& kati, double kenar, double epsilon, const std::optional<BoyutAlani>& alan) {
  girdileri_denetle(kenar, epsilon, alan);
  const double sehim = epsilon * kati.kosegen();   // the envelope as a length
  std::optional<YuzeyAgi> yuzcukler;
  if (fasetli(kati)) {
    yuzcukler = yuzey_agi(kati);
    gunluk::bilgi("Katı " + tam_metni(kati.no) + " yüzcüklerden oluşuyor",
                  tam_metni(static_cast<int64_t>(kati.yuzler.size())) +
                      " düzlem üçgen yüz; yüzey ağı yüzcüklerin üzerinden yeniden kuruluyor");
  }
  GmshAgi g;
  {
    std::lock_guard kilit(gmsh_kilidi);
    const IzlekSayisi izlek;
    gmsh_baslat();   // once in the parent: every child starts from a ready copy
    g = GmshAglayici(kati, kenar, sehim, alan, yuzcukler ? &*yuzcukler : nullptr, izlek.sayi).agla();
  }
  HacimAgi h = agi_derle(g);
  cakisan_dugumleri_birlestir(h);
  return h;
}

// ================================================================ pipeline

double otomatik_kenar(const Kati& kati, int64_t hedef) {
  double a = std::pow(6.0 * std::sqrt(2.0) * kati.hacim / static_cast<double>(hedef), 1.0 / 3.0);
  double s = std::min({kati.kutu[3] - kati.kutu[0], kati.kutu[4] - kati.kutu[1], kati.kutu[5] - kati.kutu[2]});
  return std::min(a, 0.5 * s);
}

double zarf(const AgAyarlari& ayar, double kenar, double kosegen) {
  return (ayar.epsilon && *ayar.epsilon != 0.0) ? *ayar.epsilon : zarf(kenar, kosegen);
}

Ag ag_kur(const Kati& kati, const AgAyarlari& ayar) {
  double kenar = (ayar.kenar && *ayar.kenar != 0.0) ? *ayar.kenar : otomatik_kenar(kati);
  if (!(kati.hacim > 0.0))
    throw AgHatasi("Katı " + tam_metni(kati.no) + " ağlanamaz: hacmi " + kmq::metin::f(kati.hacim, 3) +
                   " mm³ (yüzeyi kapalı değil ya da yüzleri tutarsız yönlü).");
  kenar_denetle(kenar);
  const double epsilon = zarf(ayar, kenar, kati.kosegen());
  zarf_denetle(epsilon);
  if (!(std::isfinite(ayar.aci) && ayar.aci > 0.0))
    throw AgHatasi("Yüzey açı sapması sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(ayar.aci) + ").");
  std::optional<Kaynak> ek = ek_suz(kati, ayar.ek_kaynak, kenar);
  Sureler sure;
  auto t0 = Saat::now();
  YuzeyAgi s = yuzey_agi(kati, std::nullopt, ayar.aci);
  sure.koy("yuzey_s", gecen(t0));
  auto t1 = Saat::now();
  YuzHedefleri hedefler = ayar.incelt ? inceltme_yuzleri(kati, kenar) : YuzHedefleri{};
  std::optional<BoyutAlani> alan = boyut_alani(kati, s.V, s.F, s.Y, hedefler, kenar, ek);
  if (alan) sure.koy("inceltme_s", gecen(t1));
  auto t2 = Saat::now();
  HacimAgi h = hacim_agi(kati, kenar, epsilon, alan);
  sure.koy("hacim_s", gecen(t2));
  auto t3 = Saat::now();
  eleman::Tet10Ag t10 = eleman::tet10_yap(h.kose, h.tet);
  Sinir6 sinir = sinir_ucgenleri(t10.dugum, t10.tet10);
  TamVektor sinir_yuz;
  if (!alan) {
    sinir_yuz = yuz_esle(t10.dugum, sinir, s.V, s.F, s.Y, 0.5 * kenar);
  } else {
    Noktalar merkez(s.F.rows(), 3);
    for (Eigen::Index i = 0; i < s.F.rows(); ++i)
      merkez.row(i) = (s.V.row(s.F(i, 0)) + s.V.row(s.F(i, 1)) + s.V.row(s.F(i, 2))) / 3.0;
    Vektor aralik = 0.5 * hedef_kenar(merkez, _hedefler(s.V, s.F, s.Y, hedefler, ek), kenar);
    sinir_yuz = yuz_esle(t10.dugum, sinir, s.V, s.F, s.Y, aralik);
  }
  sure.koy("eslesme_s", gecen(t3));
  Ag ag;
  ag.dugum = std::move(t10.dugum);
  ag.tet10 = std::move(t10.tet10);
  ag.sinir = std::move(sinir);
  ag.sinir_yuz = std::move(sinir_yuz);
  ag.kenar = kenar;
  ag.sure = std::move(sure);
  ag.inceltme = hedefler;
  ag.hacim = eleman::hacimler(ag.dugum, ag.tet10).sum();
  ag.geometri = geometri_izi({kati});
  return ag;
}

// ================================================================ mesh print and cache file

std::string Ag::parmak_izi() const {
  ozet::Ozet md5(ozet::Tur::MD5);
  std::vector<double> d(static_cast<size_t>(dugum.size()));
  for (Eigen::Index i = 0; i < dugum.size(); ++i) d[i] = std::nearbyint(dugum.data()[i] * 1e9) / 1e9;
  md5.ekle(d.data(), d.size() * sizeof(double));
  md5.ekle(tet10.data(), static_cast<size_t>(tet10.size()) * sizeof(int64_t));
  md5.ekle(sinir.data(), static_cast<size_t>(sinir.size()) * sizeof(int64_t));
  md5.ekle(sinir_yuz.data(), static_cast<size_t>(sinir_yuz.size()) * sizeof(int64_t));
  return md5.hex().substr(0, 12);
}

void Ag::kaydet(const fs::path& yol) const {
  fs::path hedef = yol;
  if (!hedef.string().ends_with(".npz")) hedef += ".npz";
  json::Nesne inc;
  for (const auto& [y, t] : inceltme) inc.emplace_back(tam_metni(y), json::Deger(t));
  npz::Arsiv a;
  a.emplace_back("bicim", npz::metin(AG_BICIMI));
  a.emplace_back("dugum", npz::kayanlar(dugum));
  a.emplace_back("tet10", npz::tamlar(tet10));
  a.emplace_back("sinir", npz::tamlar(sinir));
  a.emplace_back("sinir_yuz", npz::tamlar(std::vector<int64_t>(sinir_yuz.data(), sinir_yuz.data() + sinir_yuz.size())));
  a.emplace_back("kenar", npz::kayan(kenar));
  a.emplace_back("hacim", npz::kayan(hacim));
  a.emplace_back("izdusum", npz::metin(json::yaz(json::Deger(izdusum ? izdusum->sozluk() : json::Nesne{}))));
  a.emplace_back("inceltme", npz::metin(json::yaz(json::Deger(inc))));
  if (!geometri.empty()) {
    a.emplace_back("geometri", npz::metin(geometri));
    a.emplace_back("geometri_bicimi", npz::metin(GEOMETRI_IZI_BICIMI));
  }
  npz::yaz(hedef, a, true, AG_DOSYASI_DUZEYI);
}

std::string ag_bozuklugu(const Ag& ag) {
  const int64_t n = ag.dugum.rows();
  auto aralikta = [n](auto m) { return m.size() == 0 || (m.minCoeff() >= 0 && m.maxCoeff() < n); };
  if (!ag.dugum.allFinite()) return "düğüm koordinatı sayı değil";
  if (!aralikta(ag.tet10) || !aralikta(ag.sinir)) return "düğüm numarası aralık dışında";
  if (ag.sinir_yuz.size() != ag.sinir.rows()) return "sinir_yuz ile sinir boyu tutmuyor";
  if (ag.sinir_yuz.size() > 0 && ag.sinir_yuz.minCoeff() < 1) return "yüz numarası 1'den küçük";
  if (!(std::isfinite(ag.kenar) && ag.kenar > 0.0)) return "kenar sonlu ve pozitif değil";
  if (!(std::isfinite(ag.hacim) && ag.hacim > 0.0)) return "hacim sonlu ve pozitif değil";
  // Counts that a mesh of e elements implies: at most 10 e nodes and 4 e boundary triangles.
  const int64_t e = ag.tet10.rows();
  if (e == 0) return "ağda eleman yok";
  if (n > 10 * e || ag.sinir.rows() > 4 * e) return "düğüm ya da sınır üçgeni sayısı eleman sayısına uymuyor";
  auto tekrarsiz = [](const auto& m) {
    for (Eigen::Index i = 0; i < m.rows(); ++i) {
      std::array<int64_t, 10> d{};
      const int c = static_cast<int>(m.cols());
      for (int j = 0; j < c; ++j) d[j] = m(i, j);
      std::sort(d.begin(), d.begin() + c);
      if (std::adjacent_find(d.begin(), d.begin() + c) != d.begin() + c) return false;
    }
    return true;
  };
  if (!tekrarsiz(ag.tet10) || !tekrarsiz(ag.sinir)) return "aynı düğümü iki kez kullanan eleman var";
  try {
    eleman::hacimler(ag.dugum, ag.tet10);
  } catch (const std::invalid_argument&) {
    return "hacmi sıfır ya da tanımsız eleman var";
  }
  // A mid-edge node lies near the middle of its edge (on a curved face far closer than this).
  const auto& kn = KENAR_NO();
  for (Eigen::Index i = 0; i < e; ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) {
        const Nokta3 pa = ag.dugum.row(ag.tet10(i, a)), pb = ag.dugum.row(ag.tet10(i, b));
        const Nokta3 m = ag.dugum.row(ag.tet10(i, kn[a][b]));
        if (!((m - 0.5 * (pa + pb)).norm() <= 0.5 * (pb - pa).norm())) return "kenar ortası düğümü kenarından uzak";
      }
  // The boundary rows are the elements' free faces, each once (in any order and rotation): the
  // digests of the element faces (sorted corners, sorted mid-edge nodes) met once are the rows'.
  auto ozet = [](std::array<int64_t, 6> d) {
    std::sort(d.begin(), d.begin() + 3);
    std::sort(d.begin() + 3, d.end());
    uint64_t h = 0x9e3779b97f4a7c15u;
    for (int64_t v : d) {
      h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
      h *= 0xbf58476d1ce4e5b9u;
      h ^= h >> 31;
    }
    return h;
  };
  auto sirala = [](std::vector<uint64_t>& v) {
    if (v.size() >= (size_t{1} << 19))
      __gnu_parallel::sort(v.begin(), v.end());
    else
      std::sort(v.begin(), v.end());
  };
  std::vector<uint64_t> yuzler(static_cast<size_t>(4 * e));
  kosut::dongu(e, kosut::HAFIF, [&](int64_t i) {
    for (int s = 0; s < 4; ++s) {
      const auto& y = YUZ_KOSE[s];
      yuzler[static_cast<size_t>(4 * i + s)] =
          ozet({ag.tet10(i, y[0]), ag.tet10(i, y[1]), ag.tet10(i, y[2]), ag.tet10(i, kn[std::min(y[0], y[1])][std::max(y[0], y[1])]),
                ag.tet10(i, kn[std::min(y[1], y[2])][std::max(y[1], y[2])]),
                ag.tet10(i, kn[std::min(y[0], y[2])][std::max(y[0], y[2])])});
    }
  });
  sirala(yuzler);
  std::vector<uint64_t> serbest;
  for (size_t i = 0; i < yuzler.size();) {
    size_t j = i + 1;
    while (j < yuzler.size() && yuzler[j] == yuzler[i]) ++j;
    if (j - i == 1) serbest.push_back(yuzler[i]);
    i = j;
  }
  std::vector<uint64_t>().swap(yuzler);
  std::vector<uint64_t> satirlar(static_cast<size_t>(ag.sinir.rows()));
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i)
    satirlar[static_cast<size_t>(i)] =
        ozet({ag.sinir(i, 0), ag.sinir(i, 1), ag.sinir(i, 2), ag.sinir(i, 3), ag.sinir(i, 4), ag.sinir(i, 5)});
  sirala(satirlar);
  if (satirlar != serbest) return "sınır üçgenleri elemanların dış yüzleri değil";
  // The nominal edge of a mesh is never far beyond the mesh itself.
  const double kosegen = (ag.dugum.colwise().maxCoeff() - ag.dugum.colwise().minCoeff()).norm();
  if (ag.kenar > 10.0 * kosegen) return "kenar ağın boyutlarına uymuyor";
  return {};
}

Ag Ag::yukle(const fs::path& yol) {
  const std::string son = "): " + yol.string() + " — dosyayı silip yeniden ağlayın.";
  auto bozuk = [&](const std::string& neden) { return AgHatasi("Ağ dosyası okunamadı ya da bozuk (" + neden + son); };
  // Member by member, each bounded before it is inflated: the tag first (nothing else is inflated for
  // a file of another format), then the elements, whose count bounds every other member; all together
  // within okuma_siniri().
  const uint64_t bellek = npz::okuma_siniri();
  uint64_t kalan = bellek;
  constexpr uint64_t BASLIK = uint64_t{1} << 16;   // an NPY header and a few values
  auto uye = [&](const char* ad, uint64_t en_cok, bool oran, bool gerekli = true) -> std::optional<npz::Dizi> {
    std::optional<npz::Dizi> d = npz::uye_oku(yol, ad, std::min(en_cok, kalan), oran);
    if (!d && gerekli) throw std::runtime_error(std::string("NPZ üyesi yok: '") + ad + "'.");
    if (d) {
      const uint64_t boy = 8 * static_cast<uint64_t>(d->f8.size() + d->i8.size()) + 4 * d->i4.size();
      kalan -= std::min(kalan, boy);
    }
    return d;
  };
  std::string bicim;
  try {
    bicim = npz::metin_0b(*uye("bicim", BASLIK, false));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw bozuk(e.what());
  }
  if (bicim != AG_BICIMI)
    throw AgHatasi("Ağ dosyası eski ya da tanınmayan biçimde (" + bicim + "; bu sürüm " + AG_BICIMI + " okur" + son);
  Ag ag;
  try {
    auto tet10 = npz::tam_2b(*uye("tet10", bellek, true), 10);
    const uint64_t e = static_cast<uint64_t>(tet10.rows());
    // At most 10 e nodes and 4 e boundary triangles; face numbers can be one constant (one-face
    // solids), so that member is bounded by the count only.
    auto dugum = npz::kayan_2b(*uye("dugum", BASLIK + 10 * e * 3 * 8, true), 3);
    auto sinir = npz::tam_2b(*uye("sinir", BASLIK + 4 * e * 6 * 8, true), 6);
    auto sy = npz::tam_1b(*uye("sinir_yuz", BASLIK + 4 * e * 8, false));
    ag.dugum = dugum;
    ag.tet10 = tet10;
    ag.sinir = sinir;
    ag.sinir_yuz = Eigen::Map<const TamVektor>(sy.data(), static_cast<Eigen::Index>(sy.size()));
    ag.kenar = npz::kayan_0b(*uye("kenar", BASLIK, false));
    ag.hacim = npz::kayan_0b(*uye("hacim", BASLIK, false));
    // JSON texts: four bytes a character; a report or a face table far below this.
    constexpr uint64_t METIN = uint64_t{256} << 20;
    const npz::Dizi izm = *uye("izdusum", METIN, false);
    const std::optional<npz::Dizi> incm = uye("inceltme", METIN, false, false);
    json::Deger iz = json::oku(npz::metin_0b(izm));
    if (!iz.nesne_mi()) throw std::runtime_error("izdusum bir sözlük değil");
    ag.izdusum = IzdusumRaporu::sozlukten(iz.nesne());
    if (incm) {
      json::Deger inc = json::oku(npz::metin_0b(*incm));
      if (!inc.nesne_mi()) throw std::runtime_error("inceltme bir sözlük değil");
      for (const auto& [k, v] : inc.nesne()) {
        int64_t no = 0;
        auto r = std::from_chars(k.data(), k.data() + k.size(), no);
        if (r.ec != std::errc() || r.ptr != k.data() + k.size()) throw std::runtime_error("inceltme anahtarı sayı değil");
        if (no < 1) throw std::runtime_error("inceltme yüz numarası 1'den küçük");
        const double h = v.sayi();
        if (!(std::isfinite(h) && h > 0.0)) throw std::runtime_error("inceltme hedefi sonlu ve pozitif değil");
        ag.inceltme[no] = h;
      }
    }
    const std::optional<npz::Dizi> izb = uye("geometri_bicimi", BASLIK, false, false);
    if (izb && npz::metin_0b(*izb) == GEOMETRI_IZI_BICIMI) {
      ag.geometri = npz::metin_0b(*uye("geometri", BASLIK, false));
      if (ag.geometri.size() != 20 || ag.geometri.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::runtime_error("geometri izi 20 onaltılık rakam değil");
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw bozuk(e.what());
  }
  if (const std::string neden = ag_bozuklugu(ag); !neden.empty()) throw bozuk(neden);
  ag.sure.isaretle("ag_dosyasi");
  return ag;
}

}  // namespace kmq::ag
