// The repair passes of a solid read, in the order they run, and the checks they share.
#include "kmq/ag/cad.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Surface.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_FixSmallFace.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeFix_Wireframe.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kmq/ag/cad_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

namespace ortak {

void OnarimKaydi::onarildi(const std::string& ne) {
  gunluk::bilgi("CAD onarımı", "Katı " + metin::tam(no) + ", " + ne);
  notlar.push_back(ne);
}

// The edges of the shape that bound one face only (seams and degenerate edges aside): where the
// surface is open.
std::vector<TopoDS_Edge> serbest_kenarlar(const TopoDS_Shape& s) {
  TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
  TopExp::MapShapesAndAncestors(s, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
  std::vector<TopoDS_Edge> serbest;
  for (int i = 1; i <= kenar_yuz.Extent(); ++i) {
    const TopoDS_Edge& kenar = TopoDS::Edge(kenar_yuz.FindKey(i));
    const TopTools_ListOfShape& yuzler = kenar_yuz.FindFromIndex(i);
    if (BRep_Tool::Degenerated(kenar) || yuzler.IsEmpty()) continue;
    bool tek = true;
    for (TopTools_ListIteratorOfListOfShape y(yuzler); y.More(); y.Next())
      if (!y.Value().IsSame(yuzler.First())) tek = false;
    if (tek && !BRep_Tool::IsClosed(kenar, TopoDS::Face(yuzler.First()))) serbest.push_back(kenar);
  }
  return serbest;
}

int acik_kenar_sayisi(const TopoDS_Shape& s) { return static_cast<int>(serbest_kenarlar(s).size()); }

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

// A repaired solid is kept only when the kernel's volume is real, fits in its box and lies within
// 1 % of what its triangulated surfaces enclose.
bool hacim_tutarli(const TopoDS_Shape& aday) {
  GProp_GProps g;
  BRepGProp::VolumeProperties(aday, g);
  Bnd_Box kutu;
  BRepBndLib::Add(aday, kutu);
  if (kutu.IsVoid()) return false;
  double x0, y0, z0, x1, y1, z1;
  kutu.Get(x0, y0, z0, x1, y1, z1);
  const double hacim = g.Mass(), ucgen = ucgen_hacmi(aday, sapma(std::sqrt(kutu.SquareExtent())));
  return hacim != 0.0 && std::abs(hacim) <= (x1 - x0) * (y1 - y0) * (z1 - z0) &&
         std::abs(ucgen - hacim) <= 0.01 * std::abs(hacim);
}

// Whether the face's wires bound a finite region of its surface: a face whose wires run against
// its sense holds everything outside them (it is turned inside out).
bool sonlu(const TopoDS_Face& yuz) {
  BRepTopAdaptor_FClass2d s(yuz, ONARIM_TOLERANSI);
  return s.PerformInfinitePoint() != TopAbs_IN;
}

// A wire of the face that does not close on its surface (the kernel's check of its wires).
bool acik_telli(const TopoDS_Face& yuz) {
  for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
    BRepCheck_Wire denetim(TopoDS::Wire(t.Current()));
    denetim.InContext(yuz);
    for (BRepCheck_ListIteratorOfListOfStatus d(denetim.StatusOnShape(yuz)); d.More(); d.Next())
      if (d.Value() == BRepCheck_NotClosed) return true;
  }
  return false;
}

// Every edge of the faces between two faces of the shape, which run it in opposite senses.
bool karsit_kenarli(const TopoDS_Shape& s, const std::vector<TopoDS_Face>& yuzler) {
  TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
  TopExp::MapShapesAndAncestors(s, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
  for (const TopoDS_Face& yuz : yuzler)
    for (TopExp_Explorer k(yuz, TopAbs_EDGE); k.More(); k.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(k.Current());
      if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, yuz)) continue;
      if (!kenar_yuz.Contains(e)) return false;
      TopTools_MapOfShape gorulen;
      int ileri = 0, geri = 0;
      for (TopTools_ListIteratorOfListOfShape i(kenar_yuz.FindFromKey(e)); i.More(); i.Next()) {
        if (!gorulen.Add(i.Value())) continue;
        for (TopExp_Explorer j(i.Value(), TopAbs_EDGE); j.More(); j.Next())
          if (j.Current().IsSame(e)) ++(j.Current().Orientation() == TopAbs_FORWARD ? ileri : geri);
      }
      if (ileri != 1 || geri != 1) return false;
    }
  return true;
}

TopoDS_Shape kaynak_sirasinda(const TopoDS_Shape& s,
                              const std::function<std::optional<int64_t>(const TopoDS_Shape&)>& kaynak) {
  if (s.IsNull()) return s;
  BRep_Builder b;
  // A shell with its faces in order, and the least number of its faces; the container's own
  // children as they are stored (orientation and placement relative to it).
  auto kabuk_sirala = [&](const TopoDS_Shape& kabuk, bool& degisti) -> std::pair<TopoDS_Shape, int64_t> {
    std::vector<TopoDS_Shape> yuzler;
    std::vector<std::optional<int64_t>> no;
    for (TopoDS_Iterator i(kabuk, false, false); i.More(); i.Next()) {
      yuzler.push_back(i.Value());
      no.push_back(i.Value().ShapeType() == TopAbs_FACE
                       ? kaynak(i.Value().Located(kabuk.Location() * i.Value().Location()))
                       : std::nullopt);
    }
    std::vector<size_t> yer, sira;  // places of the faces with a source; those faces by number
    for (size_t i = 0; i < yuzler.size(); ++i)
      if (no[i]) yer.push_back(i), sira.push_back(i);
    std::stable_sort(sira.begin(), sira.end(), [&](size_t a, size_t c) { return *no[a] < *no[c]; });
    const int64_t en_kucuk = sira.empty() ? std::numeric_limits<int64_t>::max() : *no[sira[0]];
    if (sira == yer) return {kabuk, en_kucuk};
    degisti = true;
    std::vector<TopoDS_Shape> yeni = yuzler;
    for (size_t k = 0; k < yer.size(); ++k) yeni[yer[k]] = yuzler[sira[k]];
    TopoDS_Shell sonuc;
    b.MakeShell(sonuc);
    for (const TopoDS_Shape& y : yeni) b.Add(sonuc, y);
    sonuc.Closed(kabuk.Closed());
    sonuc.Orientation(kabuk.Orientation());
    sonuc.Location(kabuk.Location());
    return {sonuc, en_kucuk};
  };
  bool degisti = false;
  if (s.ShapeType() == TopAbs_SHELL) {
    const TopoDS_Shape k = kabuk_sirala(s, degisti).first;
    return degisti ? k : s;
  }
  if (s.ShapeType() != TopAbs_SOLID && s.ShapeType() != TopAbs_COMPOUND) return s;
  std::vector<std::pair<TopoDS_Shape, int64_t>> parcalar;
  for (TopoDS_Iterator i(s, false, false); i.More(); i.Next()) {
    const TopoDS_Shape& p = i.Value();
    if (p.ShapeType() == TopAbs_SHELL) {
      // Numbers asked of the faces where they lie in the shape.
      TopoDS_Shape yerinde = p.Located(s.Location() * p.Location());
      auto [k, n] = kabuk_sirala(yerinde, degisti);
      parcalar.emplace_back(k.Located(p.Location()), n);
    } else {
      const std::optional<int64_t> n =
          p.ShapeType() == TopAbs_FACE ? kaynak(p.Located(s.Location() * p.Location())) : std::nullopt;
      parcalar.emplace_back(p, n ? *n : std::numeric_limits<int64_t>::max());
    }
  }
  std::vector<size_t> sira(parcalar.size());
  for (size_t i = 0; i < sira.size(); ++i) sira[i] = i;
  std::stable_sort(sira.begin(), sira.end(),
                   [&](size_t a, size_t c) { return parcalar[a].second < parcalar[c].second; });
  for (size_t i = 0; i < sira.size(); ++i) degisti = degisti || sira[i] != i;
  if (!degisti) return s;
  TopoDS_Shape sonuc;
  if (s.ShapeType() == TopAbs_SOLID) {
    TopoDS_Solid k;
    b.MakeSolid(k);
    sonuc = k;
  } else {
    TopoDS_Compound k;
    b.MakeCompound(k);
    sonuc = k;
  }
  for (const size_t i : sira) b.Add(sonuc, parcalar[i].first);
  sonuc.Orientation(s.Orientation());
  sonuc.Location(s.Location());
  return sonuc;
}

TopoDS_Solid girdi_sirasinda(const TopoDS_Solid& girdi, const TopoDS_Solid& cikti, std::vector<int64_t>& numara) {
  if (girdi.IsSame(cikti) || numara.empty()) return cikti;
  struct Olcu {
    TopoDS_Shape yuz;
    int tur;
    double alan;
    gp_Pnt merkez;
  };
  auto olc = [](const TopoDS_Shape& s) {
    std::vector<Olcu> o;
    TopTools_IndexedMapOfShape h;
    TopExp::MapShapes(s, TopAbs_FACE, h);
    for (int i = 1; i <= h.Extent(); ++i) {
      GProp_GProps g;
      BRepGProp::SurfaceProperties(h(i), g);
      o.push_back({h(i), static_cast<int>(BRepAdaptor_Surface(TopoDS::Face(h(i)), false).GetType()), g.Mass(),
                   g.CentreOfMass()});
    }
    return o;
  };
  const std::vector<Olcu> once = olc(girdi), sonra = olc(cikti);
  Bnd_Box kutu;
  BRepBndLib::Add(girdi, kutu);
  const double kosegen = kutu.IsVoid() ? 1.0 : std::sqrt(kutu.SquareExtent());
  // Each face of cikti with the face of girdi it comes from: the same face, else the nearest of
  // the same kind, area and centre not taken yet.
  std::vector<bool> alindi(once.size(), false);
  std::vector<std::pair<TopoDS_Shape, int64_t>> eslesen;
  for (const Olcu& y : sonra) {
    int64_t en = -1;
    double uzak = 1e-6 * kosegen;
    for (size_t i = 0; i < once.size(); ++i) {
      if (alindi[i]) continue;
      if (once[i].yuz.IsSame(y.yuz)) {
        en = static_cast<int64_t>(i);
        break;
      }
      const double d = once[i].merkez.Distance(y.merkez);
      if (once[i].tur == y.tur &&
          std::abs(once[i].alan - y.alan) <= 1e-6 * std::max(std::abs(once[i].alan), kosegen * kosegen * 1e-6) &&
          d <= uzak)
        en = static_cast<int64_t>(i), uzak = d;
    }
    if (en >= 0) {
      alindi[static_cast<size_t>(en)] = true;
      eslesen.emplace_back(y.yuz, en);
    }
  }
  // The file's number of the face of girdi that a face comes from.
  auto dosya_no = [&](const TopoDS_Shape& f) -> int64_t {
    for (const auto& [y, n] : eslesen)
      if (y.IsSame(f)) return static_cast<size_t>(n) < numara.size() ? numara[static_cast<size_t>(n)] : 0;
    return 0;
  };
  const TopoDS_Shape s = kaynak_sirasinda(cikti, [&](const TopoDS_Shape& f) -> std::optional<int64_t> {
    const int64_t n = dosya_no(f);
    if (n <= 0) return std::nullopt;
    return n;
  });
  TopTools_IndexedMapOfShape h;
  TopExp::MapShapes(s, TopAbs_FACE, h);
  std::vector<int64_t> yeni(static_cast<size_t>(h.Extent()), 0);
  for (int i = 1; i <= h.Extent(); ++i) yeni[static_cast<size_t>(i - 1)] = dosya_no(h(i));
  numara = std::move(yeni);
  return TopoDS::Solid(s);
}

}  // namespace ortak

namespace {

// How far healing may change the volume (relative): more means the healing built other geometry,
// not the solid mended.
constexpr double ONARIM_HACIM_ORANI = 1e-3;
// Faces of a group whose rays decide which side it looks to.
constexpr int YON_OYU = 8;

// A solid whose faces look inwards, or some of them against their neighbours, is turned
// outwards, as CAD systems read it: on a healed copy (faces turned with their neighbours) when
// healing keeps its faces, then reversed when its volume is negative.
TopoDS_Solid disa_dondur(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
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

// Whether the face looks into the solid, when a ray tells: from just off a point inside the face,
// leaving on the side its normal points to, a ray that crosses the solid's faces an odd number of
// times started inside. Undecided when no point of the face's parameters is inside it or the ray
// meets an edge.
std::optional<bool> ice_bakar(const TopoDS_Face& yuz, IntCurvesFace_ShapeIntersector& kesici, double adim) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  const BRepAdaptor_Surface s(yuz, false);
  for (int n = 0; n < 26; ++n) {
    // The middle, then a 5 x 5 grid of the parameters.
    const double fu = n == 0 ? 0.5 : 0.1 + 0.2 * ((n - 1) % 5), fv = n == 0 ? 0.5 : 0.1 + 0.2 * ((n - 1) / 5);
    const gp_Pnt2d m(u0 + fu * (u1 - u0), v0 + fv * (v1 - v0));
    if (BRepClass_FaceClassifier(yuz, m, ONARIM_TOLERANSI).State() != TopAbs_IN) continue;
    gp_Pnt p;
    gp_Vec du, dv;
    s.D1(m.X(), m.Y(), p, du, dv);
    gp_Vec normal = du.Crossed(dv);
    if (normal.Magnitude() < 1e-12) continue;
    normal.Normalize();
    if (yuz.Orientation() == TopAbs_REVERSED) normal.Reverse();
    // Off the normal by a fixed slant, so the ray runs along no axis and no edge of a box.
    const gp_Vec yon = normal + gp_Vec(0.1234, 0.4567, 0.7891).Normalized() * 0.25;
    const gp_Lin isin(p.Translated(yon.Normalized() * adim), gp_Dir(yon));
    kesici.Perform(isin, 0.0, Precision::Infinite());
    if (!kesici.IsDone()) continue;
    bool kenarda = false;
    for (int i = 1; i <= kesici.NbPnt(); ++i) kenarda = kenarda || kesici.State(i) != TopAbs_IN;
    if (kenarda) continue;
    return kesici.NbPnt() % 2 == 1;
  }
  return std::nullopt;
}

// Faces stored against their shell turned with it. Along an edge that two faces of a shell
// share, the faces run in opposite senses; a face that runs with a neighbour is on the other side
// of it. The faces of each connected part of a shell fall into two groups by these relations;
// where rays from the faces (ice_bakar) find one group looking into the solid and the other out
// of it, the one looking in is turned (the reader's healing leaves such a face when it cannot
// tell which side is right). A solid then reversed as a whole is turned outwards. The solid
// itself when every face agrees with its neighbours, the relations contradict each other, or the
// rays do not tell (edges stored against their faces on an otherwise sound solid).
TopoDS_Solid yuzleri_kabuga_uydur(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
    std::vector<std::vector<TopoDS_Face>> kabuklar;
    std::vector<std::vector<bool>> dondur;
    bool degisti = false;
    std::optional<IntCurvesFace_ShapeIntersector> kesici;
    double adim = 0.0;
    for (TopExp_Explorer e(kati, TopAbs_SHELL); e.More(); e.Next()) {
      std::vector<TopoDS_Face> yuz;
      for (TopExp_Explorer f(e.Current(), TopAbs_FACE); f.More(); f.Next()) yuz.push_back(TopoDS::Face(f.Current()));
      // Each edge's uses: (face, sense within the shell).
      TopTools_IndexedMapOfShape kenarlar;
      std::vector<std::vector<std::pair<size_t, TopAbs_Orientation>>> kullanim;
      for (size_t i = 0; i < yuz.size(); ++i)
        for (TopExp_Explorer k(yuz[i], TopAbs_EDGE); k.More(); k.Next()) {
          const TopoDS_Edge& ke = TopoDS::Edge(k.Current());
          if (BRep_Tool::Degenerated(ke)) continue;
          const int n = kenarlar.Add(ke);
          if (static_cast<size_t>(n) > kullanim.size()) kullanim.resize(static_cast<size_t>(n));
          kullanim[static_cast<size_t>(n - 1)].emplace_back(i, ke.Orientation());
        }
      // Neighbours: (face, true when the two run in the same sense along their edge).
      std::vector<std::vector<std::pair<size_t, bool>>> komsu(yuz.size());
      for (const auto& u : kullanim) {
        if (u.size() != 2 || u[0].first == u[1].first) continue;  // seams, open and non-manifold edges
        const bool ayni = u[0].second == u[1].second;
        komsu[u[0].first].emplace_back(u[1].first, ayni);
        komsu[u[1].first].emplace_back(u[0].first, ayni);
      }
      std::vector<int> grup(yuz.size(), -1);
      std::vector<bool> cevir(yuz.size(), false);
      for (size_t bas = 0; bas < yuz.size(); ++bas) {
        if (grup[bas] >= 0) continue;
        std::vector<size_t> parca{bas};
        grup[bas] = 0;
        for (size_t q = 0; q < parca.size(); ++q)
          for (const auto& [j, ayni] : komsu[parca[q]]) {
            const int g = grup[parca[q]] ^ (ayni ? 1 : 0);
            if (grup[j] < 0) {
              grup[j] = g;
              parca.push_back(j);
            } else if (grup[j] != g) {
              return kati;  // no consistent sides
            }
          }
        size_t birler = 0;
        for (size_t i : parca) birler += static_cast<size_t>(grup[i]);
        if (birler == 0) continue;
        // Votes of each group's faces, looking in (+1) or out (-1).
        if (!kesici) {
          kesici.emplace();
          kesici->Load(kati, ONARIM_TOLERANSI);
          Bnd_Box kutu;
          BRepBndLib::Add(kati, kutu);
          adim = 1e-6 * std::sqrt(kutu.SquareExtent());
        }
        int oy[2] = {0, 0}, soran[2] = {0, 0};
        for (size_t i : parca) {
          if (soran[grup[i]] >= YON_OYU) continue;
          if (const std::optional<bool> ice = ice_bakar(yuz[i], *kesici, adim)) {
            oy[grup[i]] += *ice ? 1 : -1;
            ++soran[grup[i]];
          }
        }
        int ceviren = -1;
        if (oy[0] > 0 && oy[1] < 0) ceviren = 0;
        if (oy[1] > 0 && oy[0] < 0) ceviren = 1;
        for (size_t i : parca)
          if (grup[i] == ceviren) {
            cevir[i] = true;
            degisti = true;
          }
      }
      kabuklar.push_back(std::move(yuz));
      dondur.push_back(std::move(cevir));
    }
    if (!degisti) return kati;
    BRep_Builder b;
    TopoDS_Solid sonuc;
    b.MakeSolid(sonuc);
    for (size_t k = 0; k < kabuklar.size(); ++k) {
      TopoDS_Shell kabuk;
      b.MakeShell(kabuk);
      for (size_t i = 0; i < kabuklar[k].size(); ++i)
        b.Add(kabuk, dondur[k][i] ? kabuklar[k][i].Reversed() : kabuklar[k][i]);
      kabuk.Closed(BRep_Tool::IsClosed(kabuk));
      b.Add(sonuc, kabuk);
    }
    GProp_GProps g;
    BRepGProp::VolumeProperties(sonuc, g);
    if (g.Mass() < 0.0) sonuc.Reverse();
    gunluk::bilgi("Katı " + metin::tam(no), "kabuğuna ters yüzleri çevrildi");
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
bool kabuklu(const TopoDS_Solid& kati) {
  int kabuklar = 0;
  for (TopExp_Explorer e(kati, TopAbs_SHELL); e.More() && kabuklar < 2; e.Next()) ++kabuklar;
  return kabuklar >= 2;
}
TopoDS_Solid kabuklari_dik(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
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
    if (en_az < parca.size())
      kayit.onarildi("dış sınırı " + metin::tam(static_cast<int64_t>(parca.size())) +
                     " parça halindeydi: yüzleri dikildi");
    return sonuc;
  });
}

// A face on a periodic surface that the kernel finds invalid in its topology and parameters (the
// geometric checks, and faces on other surfaces, are left out: they cost seconds on large parts).
bool bozuk_yuz(const TopoDS_Face& yuz) {
  const BRepAdaptor_Surface s(yuz, false);
  return (s.IsUPeriodic() || s.IsVPeriodic()) && !BRepCheck_Analyzer(yuz, Standard_False).IsValid();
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
  bool bosluk;  // ShapeFix_Wireframe: wire gaps
  bool hepsi;   // small edges, small faces, ShapeFix_Shape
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
bool bozuk_yuzlu(const TopoDS_Solid& kati) {
  try {
    for (TopExp_Explorer e(kati, TopAbs_FACE); e.More(); e.Next())
      if (bozuk_yuz(TopoDS::Face(e.Current()))) return true;
  } catch (const Standard_Failure&) {
  }
  return false;
}
TopoDS_Solid yuzleri_onar(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] {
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

// The solid with the faces of its shells and `ek` as one shell (ek turned as given).
TopoDS_Solid ekli_kati(const TopoDS_Shape& kabuklar, const TopoDS_Face& ek) {
  BRep_Builder b;
  TopoDS_Shell kabuk;
  b.MakeShell(kabuk);
  for (TopExp_Explorer f(kabuklar, TopAbs_FACE); f.More(); f.Next()) b.Add(kabuk, f.Current());
  b.Add(kabuk, ek);
  kabuk.Closed(BRep_Tool::IsClosed(kabuk));
  TopoDS_Solid s;
  b.MakeSolid(s);
  b.Add(s, kabuk);
  return s;
}

// A solid whose shell does not close (a face missing, or its faces apart): sewn, at the kernel's
// tolerance widening tenfold up to the surface deviation; where edges stay free and they all lie
// on one plane in closed loops, the missing planar face built within them (the loops its outer
// rim and holes), turned so that every edge lies between two faces in opposite senses. Kept when
// no edge is left free and the kernel's volume is positive and what the triangulated surfaces
// enclose; the solid itself otherwise (the reading then refuses it).
bool acik_kabuklu(const TopoDS_Solid& kati) { return !serbest_kenarlar(kati).empty(); }
TopoDS_Solid kabugu_kapat(const TopoDS_Solid& kati, OnarimKaydi& kayit) {
  const int64_t no = kayit.no;
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&]() -> TopoDS_Solid {
    auto kapali = [](const TopoDS_Solid& s) {
      GProp_GProps g;
      BRepGProp::VolumeProperties(s, g);
      return serbest_kenarlar(s).empty() && g.Mass() > 0.0 && hacim_tutarli(s);
    };
    int yuz = 0;
    for (TopExp_Explorer e(kati, TopAbs_FACE); e.More(); e.Next()) ++yuz;
    Bnd_Box kutu;
    BRepBndLib::Add(kati, kutu);
    const double en_genis = sapma(kutu.IsVoid() ? 0.0 : std::sqrt(kutu.SquareExtent()));
    TopoDS_Shape dikili = kati;
    for (double tolerans = DIKIS_TOLERANSI_MM;; tolerans = std::min(10.0 * tolerans, en_genis)) {
      try {
        BRepBuilderAPI_Sewing dikis(tolerans);
        for (TopExp_Explorer e(kati, TopAbs_FACE); e.More(); e.Next()) dikis.Add(e.Current());
        dikis.Perform();
        int dikilen = 0;
        for (TopExp_Explorer e(dikis.SewedShape(), TopAbs_FACE); e.More(); e.Next()) ++dikilen;
        if (dikilen == yuz && serbest_kenarlar(dikis.SewedShape()).size() < serbest_kenarlar(dikili).size())
          dikili = dikis.SewedShape();
      } catch (const Standard_Failure&) {
      }
      if (serbest_kenarlar(dikili).empty() || tolerans >= en_genis) break;
    }
    if (serbest_kenarlar(dikili).empty() && TopExp_Explorer(dikili, TopAbs_SHELL).More()) {
      BRep_Builder b;
      TopoDS_Solid s;
      b.MakeSolid(s);
      for (TopExp_Explorer k(dikili, TopAbs_SHELL); k.More(); k.Next()) b.Add(s, k.Current());
      GProp_GProps g;
      BRepGProp::VolumeProperties(s, g);
      if (g.Mass() < 0.0) s.Reverse();
      if (kapali(s)) {
        kayit.onarildi("kabuğu kapanmıyordu: yüzleri dikildi");
        return s;
      }
    }
    // The free edges in closed loops on one plane.
    Handle(TopTools_HSequenceOfShape) kenarlar = new TopTools_HSequenceOfShape, teller;
    BRep_Builder b;
    TopoDS_Compound hepsi;
    b.MakeCompound(hepsi);
    for (const TopoDS_Edge& e : serbest_kenarlar(dikili)) {
      kenarlar->Append(e);
      b.Add(hepsi, e);
    }
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(kenarlar, ONARIM_TOLERANSI, Standard_True, teller);
    BRepLib_FindSurface duzlem(hepsi, ONARIM_TOLERANSI, Standard_True);
    if (teller.IsNull() || teller->IsEmpty() || !duzlem.Found()) return kati;
    for (int i = 1; i <= teller->Length(); ++i)
      if (!BRep_Tool::IsClosed(teller->Value(i))) return kati;
    const Handle(Geom_Surface) yuzey = duzlem.Surface();
    TopoDS_Face yeni;
    b.MakeFace(yeni, yuzey, duzlem.Location(), ONARIM_TOLERANSI);
    for (int i = 1; i <= teller->Length(); ++i) b.Add(yeni, teller->Value(i));
    ShapeFix_Face onarici(yeni);
    onarici.SetPrecision(ONARIM_TOLERANSI);
    onarici.Perform();
    yeni = onarici.Face();
    {
      ShapeFix_Edge kenar;
      for (TopExp_Explorer k(yeni, TopAbs_EDGE); k.More(); k.Next()) kenar.FixSameParameter(TopoDS::Edge(k.Current()));
    }
    if (!BRepCheck_Analyzer(yeni).IsValid() || !sinir_kusuru(yeni).empty() || !sonlu(yeni)) return kati;
    for (const TopAbs_Orientation yon : {TopAbs_FORWARD, TopAbs_REVERSED}) {
      const TopoDS_Face ek = TopoDS::Face(yeni.Oriented(yon));
      const TopoDS_Solid aday = ekli_kati(dikili, ek);
      if (!karsit_kenarli(aday, {ek}) || !kapali(aday)) continue;
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(aday, TopAbs_FACE, yuzler);
      kayit.onarildi("kabuğu kapanmıyordu: eksik düzlem yüz (yüz " + metin::tam(yuzler.FindIndex(ek)) +
                     ") sınırından yeniden kuruldu");
      return aday;
    }
    return kati;
  });
}

// A repair pass: its check tells whether the solid shows what the pass mends (where it does not,
// the pass would hand back the solid itself, so it is not run), and the pass hands back the
// mended solid or the solid itself.
struct OnarimGecisi {
  bool (*gerekir)(const TopoDS_Solid& kati);
  TopoDS_Solid (*onar)(const TopoDS_Solid& kati, OnarimKaydi& kayit);
};
// In the order they run, each on what the passes before it left.
constexpr OnarimGecisi ONARIM_GECISLERI[] = {
    {kabuklu, kabuklari_dik},                 // outer boundary in several shells
    {acik_kabuklu, kabugu_kapat},             // a shell that does not close
    {dolanan_yuzlu, yaylari_kisalt},          // rims that wind round their surface
    {bozuk_yuzlu, yuzleri_onar},              // invalid faces on periodic surfaces
    {sinirsiz_yuzlu, sinirlari_kur},          // a face's boundary broken
    {obur_yay_adayli, yaylari_obur_yana_al},  // arcs on the circle's other half
    {deri_adayli, derileri_kaldir},           // a skin lying on another face
    {ortusen_adayli, ortusenleri_ayir},       // opposite faces overlapping on one plane
};

// What a pass made of a solid, its faces in the solid's order.
TopoDS_Solid sirali(const TopoDS_Solid& girdi, const TopoDS_Solid& cikti, int64_t no, std::vector<int64_t>& numara) {
  return cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] { return girdi_sirasinda(girdi, cikti, numara); });
}

// The faces of a solid that come after a face of a higher file number: "yüz 3 dosyanın 6. yüzü,
// …" (at most four named); empty when the faces follow the file (some dropped or built anew).
std::string sirasi_bozuk(const std::vector<int64_t>& numara) {
  std::string ne;
  int64_t en = 0;
  int adet = 0;
  for (size_t i = 0; i < numara.size(); ++i) {
    if (numara[i] <= 0) continue;
    if (numara[i] <= en && adet++ < 4)
      ne += (ne.empty() ? "yüz " : ", yüz ") + metin::tam(static_cast<int64_t>(i) + 1) + " dosyanın " +
            metin::tam(numara[i]) + ". yüzü";
    en = std::max(en, numara[i]);
  }
  return ne;
}

// The solid after every pass whose check finds its fault.
TopoDS_Solid onarilmis(const TopoDS_Solid& kati, OnarimKaydi& kayit, std::vector<int64_t>& numara) {
  const int64_t no = kayit.no;
  TopoDS_Solid sonuc = kati;
  for (const OnarimGecisi& g : ONARIM_GECISLERI)
    if (cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] { return g.gerekir(sonuc); }))
      sonuc = sirali(sonuc, g.onar(sonuc, kayit), no, numara);
  return sonuc;
}

// The faces the reader turned against their sense flag in the file (the file's numbers; son the
// file's number of each face of the solid) named in its notes. A turned face that then folds onto
// a neighbour along an edge is another face than the file's (an edge of it stored the wrong way
// round made the kernel turn it, and the file gives no single reading): BelirsizYay naming it.
void cevrilenleri_an(const TopoDS_Solid& kati, OnarimKaydi& kayit, const std::vector<int64_t>& dosyada,
                     const std::vector<int64_t>& son) {
  const int64_t no = kayit.no;
  std::vector<int> duz;
  for (size_t j = 0; j < son.size(); ++j) {
    if (son[j] <= 0 || std::find(dosyada.begin(), dosyada.end(), son[j]) == dosyada.end()) continue;
    const int yuz = static_cast<int>(j) + 1;
    const std::vector<int> katlanan =
        cad_korumali("Katı " + metin::tam(no) + " ölçülemedi", [&] { return katlanan_komsular(kati, yuz); });
    if (katlanan.empty()) {
      duz.push_back(yuz);
      continue;
    }
    std::string komsu;
    for (size_t i = 0; i < katlanan.size(); ++i) komsu += (i ? ", yüz " : "yüz ") + metin::tam(katlanan[i]);
    throw BelirsizYay("Katı " + metin::tam(no) + ", yüz " + metin::tam(yuz) +
                      " dosyada kabuğuna ters yönde yazılmış; çevrilince ortak kenarlarında " + komsu +
                      " üzerine katlanıyor (CAD dosyasında bir kenar eğrisinin yönü ters yazılmış olabilir)");
  }
  if (duz.empty()) return;
  std::string ad = duz.size() == 1 ? "yüz " : "yüzler ";
  for (size_t i = 0; i < duz.size(); ++i) ad += (i ? ", " : "") + metin::tam(duz[i]);
  kayit.onarildi(ad + (duz.size() == 1 ? ": dosyada kabuğuna ters yönde yazılmış; yönü çevrildi"
                                       : ": dosyada kabuklarına ters yönde yazılmış; yönleri çevrildi"));
}

}  // namespace

// Keyed by the kernel's own objects: instances of one part placed apart share their shapes, and
// solids of one file may share curves on their faces; the repairs mend both in place.
std::vector<std::vector<size_t>> ortak::ortaksiz_gruplar(const std::vector<TopoDS_Solid>& katilar) {
  std::vector<size_t> ana(katilar.size());
  std::iota(ana.begin(), ana.end(), size_t{0});
  auto kok = [&](size_t i) {
    while (ana[i] != i) i = ana[i] = ana[ana[i]];
    return i;
  };
  std::unordered_map<const void*, size_t> sahibi;
  const auto sahiplen = [&](const void* p, size_t i) {
    if (!p) return;
    if (const auto [it, yeni] = sahibi.emplace(p, i); !yeni) {
      const size_t a = kok(it->second), b = kok(i);
      if (a != b) ana[std::max(a, b)] = std::min(a, b);
    }
  };
  for (size_t i = 0; i < katilar.size(); ++i) {
    for (const TopAbs_ShapeEnum tur : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX})
      for (TopExp_Explorer e(katilar[i], tur); e.More(); e.Next()) sahiplen(e.Current().TShape().get(), i);
    for (TopExp_Explorer y(katilar[i], TopAbs_FACE); y.More(); y.Next()) {
      const TopoDS_Face& yuz = TopoDS::Face(y.Current());
      TopLoc_Location yer;
      sahiplen(BRep_Tool::Surface(yuz, yer).get(), i);
      for (TopExp_Explorer k(yuz, TopAbs_EDGE); k.More(); k.Next()) {
        const TopoDS_Edge& kenar = TopoDS::Edge(k.Current());
        double a, b;
        sahiplen(BRep_Tool::Curve(kenar, yer, a, b).get(), i);
        // A plane's curve that is not stored is made anew on each call: nothing of it is shared.
        Standard_Boolean kayitli = Standard_False;
        const Handle(Geom2d_Curve) p = BRep_Tool::CurveOnSurface(kenar, yuz, a, b, &kayitli);
        if (kayitli) sahiplen(p.get(), i);
      }
    }
  }
  std::vector<std::vector<size_t>> gruplar;
  std::vector<size_t> yeri(katilar.size(), SIZE_MAX);
  for (size_t i = 0; i < katilar.size(); ++i) {
    size_t& g = yeri[kok(i)];
    if (g == SIZE_MAX) {
      g = gruplar.size();
      gruplar.emplace_back();
    }
    gruplar[g].push_back(i);
  }
  return gruplar;
}

namespace {

// One solid of the file, numbered no: its repairs and measures.
Kati tek_kati(const TopoDS_Solid& girdi, int64_t no, const std::vector<std::vector<int64_t>>& yuz_nolari,
              const std::vector<std::vector<int64_t>>& cevrilen) {
  // The file's number of each face; none where the file's are not known (the repairs' order
  // stays, as it has always been read).
  std::vector<int64_t> numara;
  {
    TopTools_IndexedMapOfShape h;
    TopExp::MapShapes(girdi, TopAbs_FACE, h);
    const size_t i = static_cast<size_t>(no - 1);
    if (i < yuz_nolari.size() && yuz_nolari[i].size() == static_cast<size_t>(h.Extent())) numara = yuz_nolari[i];
  }
  OnarimKaydi kayit{no, {}, false};
  const TopoDS_Solid kati = onarilmis(girdi, kayit, numara);
  if (kayit.yay_belirsiz) belirsiz_yay_denetle(kati, no);
  // A solid that does not close is refused after reading with that reason; its measures are
  // not checked here, where an edge left unbounded would name them instead.
  if (!serbest_kenarlar(kati).empty()) {
    Kati k = kati_olc(no, kati);
    k.onarimlar = std::move(kayit.notlar);
    return k;
  }
  std::vector<int64_t> son = numara;
  Kati k = kati_bilgisi(no, sirali(kati, yuzleri_kabuga_uydur(kati, no), no, son));
  if (k.hacim < 0.0) {
    son = numara;
    k = kati_bilgisi(no, sirali(kati, disa_dondur(kati, no), no, son));
  }
  if (const std::string ne = sirasi_bozuk(son); !ne.empty())
    kayit.onarildi("yüzleri dosyadaki sırada tutulamadı: " + ne);
  if (const size_t i = static_cast<size_t>(no - 1); i < cevrilen.size())
    cevrilenleri_an(*k.sekil, kayit, cevrilen[i], son);
  k.onarimlar = std::move(kayit.notlar);
  return k;
}

}  // namespace

// The groups of solids that share no shape side by side, each group's in order; the first solid
// in the file's order that fails fails the reading, as one after the other.
std::vector<Kati> katilar(const TopoDS_Shape& sekil, const std::vector<std::vector<int64_t>>& yuz_nolari,
                          const std::vector<std::vector<int64_t>>& cevrilen) {
  std::vector<TopoDS_Solid> girdi;
  for (TopExp_Explorer e(sekil, TopAbs_SOLID); e.More(); e.Next()) girdi.push_back(TopoDS::Solid(e.Current()));
  std::vector<Kati> k(girdi.size());
  std::vector<std::exception_ptr> hata(girdi.size());
  const std::vector<std::vector<size_t>> gruplar = ortaksiz_gruplar(girdi);
  kosut::dongu(
      static_cast<int64_t>(gruplar.size()), 1,
      [&](int64_t g) {
        for (const size_t i : gruplar[static_cast<size_t>(g)]) try {
            k[i] = tek_kati(girdi[i], static_cast<int64_t>(i) + 1, yuz_nolari, cevrilen);
          } catch (...) {
            hata[i] = std::current_exception();
            return;
          }
      },
      1);
  for (const std::exception_ptr& h : hata)
    if (h) std::rethrow_exception(h);
  return k;
}

}  // namespace kmq::ag
