// STEP reading in a timed child: solids and their face records, repair passes, text check, signal guard.
#include "kmq/ag/ag.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Surface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_FixSmallFace.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Wire.hxx>
#include <ShapeFix_Wireframe.hxx>
#include <Standard_Failure.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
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
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf2d.hxx>
#include <gp_Vec2d.hxx>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "kmq/ag/ag_ic.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/surec.h"

namespace kmq::ag {

namespace fs = std::filesystem;
using namespace ortak;

// ================================================================ records

namespace {

// The candidate f() makes, none when the kernel fails on it.
template <class F>
std::optional<TopoDS_Solid> cekirdek_reddetmezse(F&& f) {
  try {
    return f();
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}

double sapma(double kosegen) {
  double b = 0.0002 * kosegen;
  return b > 0.001 ? b : 0.001;
}
}  // namespace

double yuzey_sapmasi(const Kati& kati) { return sapma(kati.kosegen()); }

namespace {

std::mutex step_kilidi;  // the STEP reader keeps global state

// What step_oku read last, while an OkumaTutucu lives.
struct SonOkunan {
  std::mutex kilit;
  int tutucu = 0;
  std::optional<std::pair<std::string, std::vector<Kati>>> son;  // the file's bytes, its solids
};
SonOkunan& son_okunan() {
  static SonOkunan s;
  return s;
}

}  // namespace

namespace ortak {
double dolanim(const TopoDS_Face& yuz) {
  BRepAdaptor_Surface s(yuz, false);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  double n = 0.0;
  if (s.IsUPeriodic()) n = std::max(n, (u1 - u0) / s.UPeriod());
  if (s.IsVPeriodic()) n = std::max(n, (v1 - v0) / s.VPeriod());
  return n;
}

std::string sinir_kusuru(const TopoDS_Face& yuz) {
  bool acik = false;
  for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
    BRepCheck_Wire denetim(TopoDS::Wire(t.Current()));
    denetim.InContext(yuz);
    for (BRepCheck_ListIteratorOfListOfStatus d(denetim.StatusOnShape(yuz)); d.More(); d.Next()) {
      if (d.Value() == BRepCheck_SelfIntersectingWire)
        return "sınırı kendini kesiyor (CAD dosyasında kenarları üst üste binmiş olabilir)";
      acik = acik || d.Value() == BRepCheck_NotClosed;
    }
  }
  if (acik) return "sınırı yüzün üzerinde kapanmıyor (CAD dosyasında kenarları komşu yüzlerinkiyle çelişiyor olabilir)";
  return {};
}
}  // namespace ortak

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

namespace {
// Round-off a measured face area (relative to the box diagonal squared) and a volume (relative to
// the box's) may show.
constexpr double ALAN_GURULTUSU = 1e-9;
constexpr double HACIM_GURULTUSU = 1e-6;

Kati kati_olc(int64_t no, const TopoDS_Solid& sekil);

// A measure of a damaged file, short and with a decimal comma ("3e+09", "1,5e+102").
std::string olcu_metni(double x) {
  std::string s = kmq::metin::g(x, 3);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// Why the measured solid cannot be a part, empty when it can: its box reaching
// STEP_EN_BUYUK_KOORDINAT, a face area not finite or negative, a volume not finite or larger
// than its box (a damaged file can give all of these while every number in it is in range).
std::string olcu_sorunu(const Kati& k) {
  double uzak = 0.0;
  for (double v : k.kutu) uzak = std::isfinite(uzak) && std::isfinite(v) ? std::max(uzak, std::fabs(v)) : INFINITY;
  if (!(uzak < STEP_EN_BUYUK_KOORDINAT))
    return "kutusu olağan dışı büyük (en uzak noktası " + olcu_metni(uzak) + " mm; bir parça ±" +
           olcu_metni(STEP_EN_BUYUK_KOORDINAT) + " mm içinde kalır)";
  const double kosegen = k.kosegen();
  for (const auto& y : k.yuzler)
    if (!std::isfinite(y.alan) || y.alan < -ALAN_GURULTUSU * kosegen * kosegen)
      return "yüz " + tam_metni(y.no) + " alanı olağan dışı (" + olcu_metni(y.alan) + " mm²)";
  const double kutu_hacmi = (k.kutu[3] - k.kutu[0]) * (k.kutu[4] - k.kutu[1]) * (k.kutu[5] - k.kutu[2]);
  if (!(std::fabs(k.hacim) <= (1.0 + HACIM_GURULTUSU) * kutu_hacmi + HACIM_GURULTUSU))
    return "hacmi (" + olcu_metni(k.hacim) + " mm³) kutusuna (" + olcu_metni(kutu_hacmi) + " mm³) sığmıyor";
  return {};
}
}  // namespace

Kati kati_bilgisi(int64_t no, const TopoDS_Solid& sekil) {
  Kati k = kati_olc(no, sekil);
  if (const std::string sorun = olcu_sorunu(k); !sorun.empty())
    throw AgHatasi("Katı " + tam_metni(no) + " ölçülemedi: " + sorun + "; CAD dosyası bozuk olabilir.");
  return k;
}

namespace {
Kati kati_olc(int64_t no, const TopoDS_Solid& sekil) {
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
}  // namespace

namespace {
// Tolerance of the healing of invalid faces (mm), and how far healing may change the volume
// (relative): more means the healing built other geometry, not the solid mended.
constexpr double ONARIM_TOLERANSI = 1e-6;
constexpr double ONARIM_HACIM_ORANI = 1e-3;
// Faces of a group whose rays decide which side it looks to.
constexpr int YON_OYU = 8;

// What the repairs of the solid being collected changed (katilar hands them to its record).
thread_local std::vector<std::string>* onarim_notlari = nullptr;
// Set by the arc repair when a face's arcs allow no reading or more than one.
thread_local bool yay_belirsiz = false;
// A solid refused for such a face; step_oku puts the file's name before it.
struct BelirsizYay : AgHatasi {
  using AgHatasi::AgHatasi;
};

// A repair kept: logged, and noted for the solid's record ("Katı <n>, " left out there).
void onarildi(int64_t no, const std::string& ne) {
  gunluk::bilgi("CAD onarımı", "Katı " + tam_metni(no) + ", " + ne);
  if (onarim_notlari) onarim_notlari->push_back(ne);
}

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
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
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
    gunluk::bilgi("Katı " + tam_metni(no), "kabuğuna ters yüzleri çevrildi");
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
TopoDS_Solid yaylari_kisalt(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&]() -> TopoDS_Solid {
    bool var = false;
    for (TopExp_Explorer f(kati, TopAbs_FACE); f.More() && !var; f.Next())
      var = dolanim(TopoDS::Face(f.Current())) > DOLANIM_SINIRI;
    if (!var) return kati;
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
  if (serbest.empty()) return std::nullopt;
  // On the surface, and no two on each other.
  Bnd_Box kutu;
  for (const auto& e : serbest) BRepBndLib::Add(e, kutu);
  const double sinir = SERBEST_KENAR_SAPMASI * std::sqrt(kutu.SquareExtent());
  const TopoDS_Face& eski = TopoDS::Face(yuzler(bozuk));
  TopLoc_Location yer;
  const Handle(Geom_Surface) yuzey = BRep_Tool::Surface(eski, yer);
  const Handle(Geom_Surface) yerinde =
      yer.IsIdentity() ? yuzey : Handle(Geom_Surface)::DownCast(yuzey->Transformed(yer.Transformation()));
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
  TopoDS_Face yeni;
  b.MakeFace(yeni, yuzey, yer, BRep_Tool::Tolerance(eski));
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
    b.Add(yeni, tel);
  }
  Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
  ShapeFix_Face onarici(yeni);
  onarici.SetContext(baglam);
  onarici.SetPrecision(ONARIM_TOLERANSI);
  onarici.SetMaxTolerance(std::max(sinir, 2.0 * sapma_en));
  onarici.Perform();
  yeni = onarici.Face();
  {
    ShapeFix_Edge kenar;
    for (TopExp_Explorer k(yeni, TopAbs_EDGE); k.More(); k.Next()) kenar.FixSameParameter(TopoDS::Edge(k.Current()));
  }
  if (!BRepCheck_Analyzer(yeni).IsValid() || !sinir_kusuru(yeni).empty()) return std::nullopt;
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

// A solid with a face that holds an edge no other face holds (not its seam): the face's boundary
// is broken (a rim that runs along one arc there and back, the rest of it missing). Such a face is
// built anew from the edges its neighbours leave free; where those do not close into its rims on
// its surface, one neighbour more is dropped with it: a skin over a hole, whose edges the broken
// face's missing rim should have had. The first that succeeds is taken, the faces left in their
// order; the solid itself when none does.
TopoDS_Solid sinirlari_kur(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(sonuc, TopAbs_FACE, yuzler);
      TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
      TopExp::MapShapesAndAncestors(sonuc, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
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
      for (const int f : bozuk) {
        std::vector<int> komsu;
        for (TopExp_Explorer k(yuzler(f), TopAbs_EDGE); k.More(); k.Next())
          for (TopTools_ListIteratorOfListOfShape y(kenar_yuz.FindFromKey(k.Current())); y.More(); y.Next()) {
            const int j = yuzler.FindIndex(y.Value());
            if (j != f && std::find(komsu.begin(), komsu.end(), j) == komsu.end()) komsu.push_back(j);
          }
        std::vector<std::vector<int>> secenek = {{}};
        for (const int j : komsu) secenek.push_back({j});
        for (const auto& atla : secenek) {
          const std::optional<TopoDS_Solid> aday = cekirdek_reddetmezse([&] { return sinirdan_kur(sonuc, f, atla); });
          if (!aday) continue;
          std::string ne = "yüz " + tam_metni(f) + " sınırı komşularından yeniden kuruldu";
          for (const int j : atla) ne += "; yüz " + tam_metni(j) + " (deliğin üzerindeki deri) çıkarıldı";
          onarildi(no, ne);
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

// A solid with a face lying on another (a skin over a hole's mouth, on the surface the hole
// opens through, while that face runs on over the mouth; or the mouth stored as a face facing
// against the floor it lies within, which cancels the floor there): the skin dropped and its
// boundary made a hole of the face under it. Taken for a skin whose every edge has one other
// face, none of them the face under it, whose inside lies inside that face, when the new face is
// valid, runs each edge against the face beyond it, and the kernel's volume is what the
// triangulated surfaces enclose. The solid itself otherwise.
TopoDS_Solid derileri_kaldir(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(sonuc, TopAbs_FACE, yuzler);
      TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
      TopExp::MapShapesAndAncestors(sonuc, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
      std::vector<BRepAdaptor_Surface> yuzey;
      for (int i = 1; i <= yuzler.Extent(); ++i) yuzey.emplace_back(TopoDS::Face(yuzler(i)), false);
      for (int d = 1; d <= yuzler.Extent() && !ilerledi; ++d) {
        const TopoDS_Face deri = TopoDS::Face(yuzler(d));
        const GeomAbs_SurfaceType tur = yuzey[d - 1].GetType();
        if (tur != GeomAbs_Plane && tur != GeomAbs_Cylinder) continue;
        // Its edges, each with one other face.
        TopTools_MapOfShape komsu;
        bool uygun = true;
        for (TopExp_Explorer k(deri, TopAbs_EDGE); k.More() && uygun; k.Next()) {
          const TopoDS_Edge& e = TopoDS::Edge(k.Current());
          if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, deri)) continue;
          TopTools_MapOfShape f;
          for (TopTools_ListIteratorOfListOfShape i(kenar_yuz.FindFromKey(e)); i.More(); i.Next())
            if (!i.Value().IsSame(deri)) f.Add(i.Value());
          uygun = f.Extent() == 1;
          for (TopTools_MapIteratorOfMapOfShape i(f); i.More(); i.Next()) komsu.Add(i.Key());
        }
        if (!uygun) continue;
        std::optional<gp_Pnt> p;  // inside the skin, found once
        bool arandi = false;
        for (int a = 1; a <= yuzler.Extent() && !ilerledi; ++a) {
          if (a == d || komsu.Contains(yuzler(a)) || !ayni_yuzey(yuzey[d - 1], yuzey[a - 1])) continue;
          const TopoDS_Face alt = TopoDS::Face(yuzler(a));
          try {
            if (!arandi) {
              arandi = true;
              p = ic_nokta(deri);
            }
            if (!p) continue;
            GeomAPI_ProjectPointOnSurf iz(*p, BRep_Tool::Surface(alt));
            if (iz.NbPoints() == 0 || iz.LowerDistance() > 1e-6) continue;
            double u, v;
            iz.LowerDistanceParameters(u, v);
            BRepClass_FaceClassifier sinif(alt, gp_Pnt2d(u, v), ONARIM_TOLERANSI);
            if (sinif.State() != TopAbs_IN) continue;
            // The face under it with the skin's wires as holes: the edges run against the skin (a
            // skin that runs them as the face beyond does), else as the skin ran them (a skin facing
            // against the face under it, which cancels it there).
            const TopoDS_Solid kopya = TopoDS::Solid(BRepBuilderAPI_Copy(sonuc, true, false).Shape());
            TopTools_IndexedMapOfShape ky;
            TopExp::MapShapes(kopya, TopAbs_FACE, ky);
            const TopoDS_Face alt_k = TopoDS::Face(ky(a)), deri_k = TopoDS::Face(ky(d));
            const bool karsi_yon =
                (alt_k.Orientation() == TopAbs_REVERSED) != (deri_k.Orientation() == TopAbs_REVERSED);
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
              onarildi(no, "yüz " + tam_metni(d) + " (yüz " + tam_metni(a) +
                               "'in üzerindeki deri) çıkarıldı, sınırı yüz " + tam_metni(a) + "'de delik oldu");
              sonuc = aday;
              ilerledi = true;
              break;
            }
          } catch (const Standard_Failure&) {
          }
        }
      }
    }
    return sonuc;
  });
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

// The solid with the arcs of path y, between face f and its neighbour, replaced by the circle's
// other arc between the same vertices; both faces get its curves on them. Empty when the kernel
// cannot build it or either face comes out invalid, open on its surface or turned inside out.
std::optional<TopoDS_Solid> obur_yayla(const TopoDS_Solid& kati, int f, const YayYolu& y) {
  const TopoDS_Solid kopya = TopoDS::Solid(BRepBuilderAPI_Copy(kati, true, false).Shape());
  TopTools_IndexedMapOfShape ky, kk, kv, ek, ev;
  TopExp::MapShapes(kopya, TopAbs_FACE, ky);
  TopExp::MapShapes(kopya, TopAbs_EDGE, kk);
  TopExp::MapShapes(kopya, TopAbs_VERTEX, kv);
  TopExp::MapShapes(kati, TopAbs_EDGE, ek);
  TopExp::MapShapes(kati, TopAbs_VERTEX, ev);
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
  Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
  const TopoDS_Edge& ilk = y.kenar.front();
  baglam->Replace(kk(ek.FindIndex(ilk)).Oriented(TopAbs_FORWARD),
                  ilk.Orientation() == TopAbs_REVERSED ? TopoDS::Edge(yeni.Reversed()) : yeni);
  for (size_t i = 1; i < y.kenar.size(); ++i) baglam->Remove(kk(ek.FindIndex(y.kenar[i])).Oriented(TopAbs_FORWARD));
  const TopoDS_Shape ara = baglam->Apply(kopya);
  Handle(ShapeBuild_ReShape) onarim = new ShapeBuild_ReShape;
  std::vector<TopoDS_Face> iki;
  for (const int i : {f, y.komsu}) {
    const TopoDS_Face h = TopoDS::Face(baglam->Apply(ky(i)));
    ShapeFix_Edge().FixAddPCurve(TopoDS::Edge(yeni.Oriented(TopAbs_FORWARD)), h, false, ONARIM_TOLERANSI);
    TopoDS_Face n = h;
    if (i == f) {
      // Its other curves a period away from the new one's are brought to it; its sense stays.
      ShapeFix_Face onarici(h);
      onarici.SetPrecision(ONARIM_TOLERANSI);
      onarici.FixOrientationMode() = 0;
      onarici.Perform();
      n = onarici.Face();
    }
    ShapeFix_Edge kenar;
    for (TopExp_Explorer k(n, TopAbs_EDGE); k.More(); k.Next()) kenar.FixSameParameter(TopoDS::Edge(k.Current()));
    if (!BRepCheck_Analyzer(n).IsValid() || !sinir_kusuru(n).empty() || !sonlu(n)) return std::nullopt;
    onarim->Replace(h, n);
    iki.push_back(n);
  }
  TopExp_Explorer e(onarim->Apply(ara), TopAbs_SOLID);
  if (!e.More()) return std::nullopt;
  const TopoDS_Solid aday = TopoDS::Solid(e.Current());
  if (!karsit_kenarli(aday, iki)) return std::nullopt;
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

// A solid with faces on periodic surfaces whose boundary does not close on the surface because
// the arcs they share with one neighbour run round the circle the other way from the rest (a
// slot's end drawn with its rim on the wrong half): those arcs replaced, in the face and in the
// neighbour, by the circle's other arc between the same vertices. For each such face the one
// path of arcs that mends it so is taken (both faces valid, closed on their surfaces, neither
// turned inside out, every edge between two faces in opposite senses, no wire turning back on
// itself at the path's ends); a face with none or more than one is left. Kept when no edge opens and the kernel's
// volume of the whole is what its triangulated surfaces enclose; the solid itself otherwise.
TopoDS_Solid yaylari_obur_yana_al(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    std::vector<int> denenen;
    std::vector<std::string> yapilan;
    std::vector<gp_Pnt> ara;  // inner vertices of the arcs replaced
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(sonuc, TopAbs_FACE, yuzler);
      TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
      TopExp::MapShapesAndAncestors(sonuc, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
      for (int f = 1; f <= yuzler.Extent() && !ilerledi; ++f) {
        const TopoDS_Face yuz = TopoDS::Face(yuzler(f));
        if (std::find(denenen.begin(), denenen.end(), f) != denenen.end()) continue;
        const BRepAdaptor_Surface s(yuz, false);
        if (!s.IsUPeriodic() && !s.IsVPeriodic()) continue;
        std::vector<YayYolu> yollar;
        try {
          if (!acik_telli(yuz)) continue;
          yollar = yay_yollari(yuz, yuzler, kenar_yuz);
        } catch (const Standard_Failure&) {
          continue;
        }
        denenen.push_back(f);
        std::optional<TopoDS_Solid> secilen;
        YayYolu secilen_yol;
        int komsu = 0, calisan = 0, kurulan = 0;
        for (const YayYolu& y : yollar) {
          const std::optional<TopoDS_Solid> aday = cekirdek_reddetmezse([&]() -> std::optional<TopoDS_Solid> {
            std::optional<TopoDS_Solid> a = obur_yayla(sonuc, f, y);
            if (a) ++kurulan;
            if (a && (geri_donuyor(*a, BRep_Tool::Pnt(y.a)) || geri_donuyor(*a, BRep_Tool::Pnt(y.b)))) a.reset();
            return a;
          });
          if (!aday) continue;
          ++calisan;
          secilen = aday;
          secilen_yol = y;
          komsu = y.komsu;
        }
        if (calisan != 1) {
          // The kernel builds a reading of this face's arcs, but not exactly one that keeps the
          // rest of the part: the file gives no single reading. (Where it builds none, the face
          // stays as the file has it.)
          if (kurulan > 0) yay_belirsiz = true;
          continue;
        }
        sonuc = *secilen;
        for (const TopoDS_Edge& e : secilen_yol.kenar)
          for (const TopoDS_Vertex& v : {TopExp::FirstVertex(e), TopExp::LastVertex(e)})
            if (!v.IsSame(secilen_yol.a) && !v.IsSame(secilen_yol.b)) ara.push_back(BRep_Tool::Pnt(v));
        yapilan.push_back("yüz " + tam_metni(f) + " ile yüz " + tam_metni(komsu) +
                          " arasındaki yaylar çemberin öbür yanına alındı");
        ilerledi = true;
      }
    }
    if (yapilan.empty()) return kati;
    sonuc = araliksiz(sonuc, ara);
    if (acik_kenar_sayisi(sonuc) > acik_kenar_sayisi(kati) || !hacim_tutarli(sonuc)) return kati;
    for (const std::string& y : yapilan) onarildi(no, y);
    return sonuc;
  });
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

// A solid with two faces on one plane that face opposite ways and overlap, their rims crossing
// only at vertices they share: where they overlap they state no boundary (a pocket's floor and
// the mouth of the hole beneath it stored over each other). There each gives up its part: the
// edges of each that run inside the other pass to the other, so that both keep what the other
// does not cover, and their edges keep their senses. Taken when both faces come out valid,
// every edge between two faces in opposite senses, no edge opens and the kernel's volume is what
// the triangulated surfaces enclose; the solid itself otherwise.
TopoDS_Solid ortusenleri_ayir(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&] {
    TopoDS_Solid sonuc = kati;
    for (bool ilerledi = true; ilerledi;) {
      ilerledi = false;
      TopTools_IndexedMapOfShape yuzler;
      TopExp::MapShapes(sonuc, TopAbs_FACE, yuzler);
      std::vector<std::optional<gp_Pln>> duzlem(static_cast<size_t>(yuzler.Extent()));
      std::vector<Bnd_Box> kutu(duzlem.size());
      for (int i = 1; i <= yuzler.Extent(); ++i) {
        const BRepAdaptor_Surface s(TopoDS::Face(yuzler(i)), false);
        if (s.GetType() != GeomAbs_Plane) continue;
        duzlem[i - 1] = s.Plane();
        BRepBndLib::Add(yuzler(i), kutu[i - 1]);
      }
      for (int i = 1; i <= yuzler.Extent() && !ilerledi; ++i)
        for (int j = i + 1; j <= yuzler.Extent() && !ilerledi; ++j) {
          if (!duzlem[i - 1] || !duzlem[j - 1] || kutu[i - 1].IsOut(kutu[j - 1])) continue;
          const gp_Pln &p = *duzlem[i - 1], &q = *duzlem[j - 1];
          if (!p.Axis().Direction().IsParallel(q.Axis().Direction(), 1e-9) || p.Distance(q.Location()) > 1e-6) continue;
          const TopoDS_Face a = TopoDS::Face(yuzler(i)), b = TopoDS::Face(yuzler(j));
          // Facing opposite ways: their normals, each turned with its face.
          const bool ayni_eksen = p.Axis().Direction().Dot(q.Axis().Direction()) > 0.0;
          if (ayni_eksen == (a.Orientation() == b.Orientation())) continue;
          try {
            const std::vector<TopoDS_Edge> ab = icindeki_kenarlar(a, b, q), ba = icindeki_kenarlar(b, a, p);
            if (ab.empty() || ba.empty()) continue;
            const auto [a0, a1] = yol_uclari(ab);
            const auto [b0, b1] = yol_uclari(ba);
            if (a0.IsNull() || b0.IsNull() || !a0.IsSame(b0) || !a1.IsSame(b1)) continue;
            const TopoDS_Face a2 = yolu_degistir(a, ab, ba), b2 = yolu_degistir(b, ba, ab);
            bool gecerli = true;
            for (const TopoDS_Face& y : {a2, b2})
              gecerli = gecerli && BRepCheck_Analyzer(y).IsValid() && sinir_kusuru(y).empty() && sonlu(y);
            if (!gecerli) continue;
            Handle(ShapeBuild_ReShape) baglam = new ShapeBuild_ReShape;
            baglam->Replace(a, a2);
            baglam->Replace(b, b2);
            TopExp_Explorer e(baglam->Apply(sonuc), TopAbs_SOLID);
            if (!e.More()) continue;
            const TopoDS_Solid aday = TopoDS::Solid(e.Current());
            if (!karsit_kenarli(aday, {a2, b2}) || acik_kenar_sayisi(aday) > acik_kenar_sayisi(sonuc) ||
                !hacim_tutarli(aday))
              continue;
            onarildi(no, "yüz " + tam_metni(i) + " ile yüz " + tam_metni(j) +
                             " üst üste bindikleri yerde birbirini götürdü");
            sonuc = aday;
            ilerledi = true;
          } catch (const Standard_Failure&) {
          }
        }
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
TopoDS_Solid kabugu_kapat(const TopoDS_Solid& kati, int64_t no) {
  return cad_korumali("Katı " + tam_metni(no) + " ölçülemedi", [&]() -> TopoDS_Solid {
    if (serbest_kenarlar(kati).empty()) return kati;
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
        onarildi(no, "kabuğu kapanmıyordu: yüzleri dikildi");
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
      onarildi(no, "kabuğu kapanmıyordu: eksik düzlem yüz (yüz " + tam_metni(yuzler.FindIndex(ek)) +
                       ") sınırından yeniden kuruldu");
      return aday;
    }
    return kati;
  });
}

}  // namespace

namespace {
void belirsiz_yay_denetle(const TopoDS_Solid& kati, int64_t no);
}  // namespace

std::vector<Kati> katilar(const TopoDS_Shape& sekil) {
  std::vector<Kati> k;
  for (TopExp_Explorer e(sekil, TopAbs_SOLID); e.More(); e.Next()) {
    const int64_t no = static_cast<int64_t>(k.size()) + 1;
    yay_belirsiz = false;
    std::vector<std::string> notlar;
    onarim_notlari = &notlar;
    struct Birak {
      ~Birak() { onarim_notlari = nullptr; }
    } birak;
    const TopoDS_Solid kati = ortusenleri_ayir(
        derileri_kaldir(
            yaylari_obur_yana_al(
                sinirlari_kur(
                    yuzleri_onar(yaylari_kisalt(kabugu_kapat(kabuklari_dik(TopoDS::Solid(e.Current()), no), no), no),
                                 no),
                    no),
                no),
            no),
        no);
    if (yay_belirsiz) belirsiz_yay_denetle(kati, no);
    // A solid that does not close is refused after reading with that reason; its measures are
    // not checked here, where an edge left unbounded would name them instead.
    if (!serbest_kenarlar(kati).empty()) {
      k.push_back(kati_olc(no, kati));
      k.back().onarimlar = std::move(notlar);
      continue;
    }
    k.push_back(kati_bilgisi(no, yuzleri_kabuga_uydur(kati, no)));
    if (k.back().hacim < 0.0) k.back() = kati_bilgisi(no, disa_dondur(kati, no));
    k.back().onarimlar = std::move(notlar);
  }
  return k;
}

namespace {

// The shape with each of `acik` (what the kernel made of a solid that does not close: a shell,
// or shells and faces apart) put into a solid of its own in its place, its shells and its faces
// outside them (as one more shell).
TopoDS_Shape katiya_koy(const TopoDS_Shape& s, const TopTools_MapOfShape& acik) {
  if (acik.Contains(s)) {
    BRep_Builder b;
    TopoDS_Solid kati;
    b.MakeSolid(kati);
    TopTools_MapOfShape kabukta;
    for (TopExp_Explorer k(s, TopAbs_SHELL); k.More(); k.Next()) {
      b.Add(kati, k.Current());
      for (TopExp_Explorer f(k.Current(), TopAbs_FACE); f.More(); f.Next()) kabukta.Add(f.Current());
    }
    TopoDS_Shell kalan;
    b.MakeShell(kalan);
    bool var = false;
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
      if (!kabukta.Contains(f.Current())) b.Add(kalan, f.Current()), var = true;
    if (var) b.Add(kati, kalan);
    return kati;
  }
  if (s.ShapeType() != TopAbs_COMPOUND) return s;
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (TopoDS_Iterator i(s); i.More(); i.Next()) b.Add(c, katiya_koy(i.Value(), acik));
  return c;
}

// The shape read, with every shell that the file gives as a solid's boundary and the kernel
// handed back alone (it did not close) put into a solid of its own in its place: that solid is
// then mended or refused, never dropped with the others renumbered.
TopoDS_Shape katilariyla(STEPControl_Reader& okuyucu) {
  const TopoDS_Shape sekil = okuyucu.OneShape();
  const Handle(XSControl_TransferReader) aktarim = okuyucu.WS()->TransferReader();
  const Handle(Interface_InterfaceModel) model = okuyucu.WS()->Model();
  if (sekil.IsNull() || aktarim.IsNull() || aktarim->TransientProcess().IsNull() || model.IsNull()) return sekil;
  TopTools_MapOfShape acik;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    if (!model->Value(i)->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep))) continue;
    const TopoDS_Shape s = TransferBRep::ShapeResult(aktarim->TransientProcess(), model->Value(i));
    if (!s.IsNull() && s.ShapeType() != TopAbs_SOLID && TopExp_Explorer(s, TopAbs_FACE).More()) acik.Add(s);
  }
  return acik.IsEmpty() ? sekil : katiya_koy(sekil, acik);
}

// The reading's refusal of a solid that is still open once its repairs are done: a shell with
// edges of one face only, or a face on a periodic surface whose boundary does not close on it
// (an arc stored against its sense that the file does not tell how to mend). Empty when none.
std::string kapanmayan_kati(const std::vector<Kati>& katilar) {
  for (const Kati& k : katilar) {
    if (!serbest_kenarlar(*k.sekil).empty())
      return "Katı " + tam_metni(k.no) + " kapalı değil: yüzeyinde yalnız bir yüze ait kenarlar var (CAD dosyasında " +
             "katının bir yüzü eksik olabilir)";
  }
  return {};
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
      throw BelirsizYay("Katı " + tam_metni(no) + ", yüz " + tam_metni(i) +
                        " sınırı yüzün üzerinde kapanmıyor ve dosya onu tek bir biçimde onarmaya yetmiyor (CAD " +
                        "dosyasında bir yay ters yönde yazılmış olabilir)");
  }
}

}  // namespace

namespace {

// Signals whose handlers the CAD kernel sets; the earlier handlers come back afterwards. Of
// these the kernel keeps only the faults: hang-up, interrupt and quit keep theirs throughout.
constexpr int CAD_SINYALLERI[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGSYS, SIGHUP, SIGINT, SIGQUIT};
constexpr size_t CAD_HATA_SINYALI = 5;  // the first five are faults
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

// NaN, Inf or Infinity in any case.
bool sonsuz_kelime(std::string_view ad) {
  std::string k(ad);
  for (char& c : k) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return k == "NAN" || k == "INF" || k == "INFINITY";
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
  std::unordered_map<uint64_t, uint32_t> sira;       // instance number -> index
  std::vector<uint64_t> adlar;                       // index -> instance number
  std::vector<std::pair<uint32_t, uint64_t>> kenar;  // (index of the record, number named)
  int64_t simdiki = -1;
  bool ifade_basi = true;
  std::string_view tur;  // keyword of the current record
  bool tur_bekleniyor = false;
  auto harf = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto rakam = [](char c) { return c >= '0' && c <= '9'; };
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    const char c = t[i];
    if (harf(c)) {  // a keyword: the digits inside it are no numbers
      size_t j = i + 1;
      while (j < n && (harf(t[j]) || rakam(t[j]))) ++j;
      const std::string_view ad = t.substr(i, j - i);
      if (tur_bekleniyor) {
        tur = ad;
        tur_bekleniyor = false;
      }
      if (ad.starts_with("EXTERNAL") || ad == "DOCUMENT_FILE") dis_baslanti = true;
      // A bare NaN or Infinity where a value belongs is no keyword: the kernel's healing loops on it.
      const size_t sonra = t.find_first_not_of(" \t\r\n", j);
      if (simdiki >= 0 && sonsuz_kelime(ad) && (sonra == std::string_view::npos || t[sonra] != '('))
        return "#" + tam_metni(static_cast<int64_t>(adlar[static_cast<size_t>(simdiki)])) +
               " varlığında sonlu olmayan sayı var (" + std::string(ad) + ")";
      ifade_basi = false;
      i = j;
      continue;
    }
    if (c == '.' && i + 1 < n && harf(t[i + 1])) {  // an enumeration value, .T. or .UNSPECIFIED.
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
    if (c == '\'') {  // string; '' inside is a quote and simply reopens it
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
      while (j < n && t[j] >= '0' && t[j] <= '9' && no < (uint64_t{1} << 60))
        no = no * 10 + static_cast<uint64_t>(t[j++] - '0');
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
  std::vector<uint8_t> renk(m, 0);  // 0 new, 1 on the path, 2 done
  std::vector<int64_t> derinlik(m, 0);
  std::vector<std::pair<uint32_t, uint32_t>> yigin;  // (index, next child position)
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

std::vector<Kati> step_oku(const fs::path& yol, const AgArizasi& ariza) {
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
  std::string metin;
  try {
    metin = kmq::dosya::oku(yol);
  } catch (const std::exception&) {
    throw AgHatasi(okunamadi);
  }
  bool tutulur = false;  // a holder lives: the text is kept for the next reading
  if (!ariza.okuma && !ariza.okuma_suresi_s) {
    SonOkunan& s = son_okunan();
    std::lock_guard kilit(s.kilit);
    if (s.tutucu > 0 && s.son && s.son->first == metin) {
      std::vector<Kati> k = std::move(s.son->second);
      s.son.reset();
      return k;
    }
    tutulur = s.tutucu > 0;
  }
  const std::string sorun = step_baglanti_sorunu(metin, dis_baslanti);
  if (!sorun.empty()) throw AgHatasi(okunamadi + " — " + sorun + ".");
  const double boy_mb = static_cast<double>(metin.size()) / 1e6;
  if (!tutulur) std::string().swap(metin);  // not held beside the reading child
  const double sinir_s = ariza.okuma_suresi_s ? *ariza.okuma_suresi_s : STEP_SURE_TABANI_S + STEP_MB_SURESI_S * boy_mb;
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
            if (ariza.okuma) ariza.okuma();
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
                return katilariyla(okuyucu);
              });
            });
            std::ostringstream o;
            if (!sekil.IsNull())
              BinTools::Write(sekil, o, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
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
    if (c.sure_asildi) throw AgHatasi(okunamadi + " — okuma süre sınırı aşıldı (" + kmq::metin::f(sinir_s, 0) + " s).");
    if (c.bellek_bitti || (c.tamam() && c.veri == "B")) throw std::bad_alloc();
    if (c.disaridan())
      throw AgHatasi(okunamadi + " — okuma dışarıdan durduruldu (" + surec::sinyal_adi(c.sinyal) + ").");
    if (!c.tamam() || c.veri.empty()) throw AgHatasi(okunamadi);
    if (c.veri[0] == 'H') throw AgHatasi(c.veri.substr(1));
    // Measurement recurses along the shape as the transfer did.
    try {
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
    } catch (const BelirsizYay& e) {
      throw AgHatasi(okunamadi + " — " + e.what() + ".");
    }
  }
  if (const std::string acik = cad_korumali(okunamadi, [&] { return kapanmayan_kati(k); }); !acik.empty())
    throw AgHatasi(okunamadi + " — " + acik + ".");
  if (k.empty() && dis_baslanti)
    throw AgHatasi(
        "STEP dosyasında katı yok: montajın parçaları başka dosyalarda (dosya yalnız onlara başvuruyor); "
        "parçaları içeren STEP dosyasını açın.");
  if (k.empty()) throw AgHatasi("STEP dosyasında katı yok (yalnız yüzey ya da tel çizim olabilir).");
  if (tutulur) {
    SonOkunan& s = son_okunan();
    std::lock_guard kilit(s.kilit);
    if (s.tutucu > 0) s.son.emplace(std::move(metin), k);
  }
  return k;
}

OkumaTutucu::OkumaTutucu() {
  SonOkunan& s = son_okunan();
  std::lock_guard kilit(s.kilit);
  ++s.tutucu;
}

OkumaTutucu::~OkumaTutucu() {
  SonOkunan& s = son_okunan();
  std::lock_guard kilit(s.kilit);
  if (--s.tutucu == 0) s.son.reset();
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

}  // namespace kmq::ag
