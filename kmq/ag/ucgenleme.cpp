#include "kmq/ag/ag.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

#include "kmq/ag/ag_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

// ================================================================ surface triangulation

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
constexpr YenidenUcgenleme YENIDEN_UCGENLEME[] = {{0.25, false},      {0.0625, false},   {1.0, true},
                                                  {0.25, true},       {4.0, false},      {4.0, true},
                                                  {1.0, false, true}, {4.0, false, true}};

// A triangulated face (or a piece of a healed one).
struct UcgenliYuz {
  Handle(Poly_Triangulation) tri;
  TopLoc_Location loc;
  bool ters = false;  // the face is reversed: triangles are wound the other way
};

// Triangulation of the face, empty when the attempt failed. Attempt 0 reads what the whole
// solid's meshing left on the face; the others triangulate a copy, which healing may have split.
// yuz_no: for the injected fault.
std::vector<UcgenliYuz> yuz_ucgenleri(const TopoDS_Face& yuz, int64_t yuz_no, int deneme, double d, double aci,
                                      const AgArizasi& ariza) {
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
      bool hepsi = true;  // every piece or none
      for (TopExp_Explorer e(kopya, TopAbs_FACE); e.More() && hepsi; e.Next()) hepsi = oku(TopoDS::Face(e.Current()));
      if (!hepsi) sonuc.clear();
    } catch (const Standard_Failure&) {
      sonuc.clear();
    }
  }
  if (ariza.cekirdek && ariza.cekirdek(yuz_no, deneme)) sonuc.clear();
  return sonuc;
}

}  // namespace

YuzeyAgi yuzey_agi(const Kati& kati, std::optional<double> sapma, double aci, const AgArizasi& ariza) {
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
        throw AgHatasi("Katı " + tam_metni(kati.no) + ", yüz " + tam_metni(i) +
                       " üçgenlenemedi: sınırı yüzün çevresini " + yuvarla_metni(n) +
                       " kez dolanıyor (CAD dosyasında yaylar ters yönde yazılmış olabilir).");
    }
    BRepMesh_IncrementalMesh(*kati.sekil, d, false, aci, true);
    for (int i = 1; i <= harita.Extent(); ++i) {
      const TopoDS_Face yuz = TopoDS::Face(harita.FindKey(i));
      std::vector<UcgenliYuz> parcalar;
      for (int deneme = 0; parcalar.empty() && deneme <= static_cast<int>(std::size(YENIDEN_UCGENLEME)); ++deneme)
        parcalar = yuz_ucgenleri(yuz, i, deneme, d, aci, ariza);
      if (parcalar.empty()) {
        const std::string neden = sinir_kusuru(yuz);
        throw AgHatasi("Katı " + tam_metni(kati.no) + ", yüz " + tam_metni(i) + " üçgenlenemedi" +
                       (neden.empty() ? "" : ": " + neden) + ".");
      }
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

}  // namespace kmq::ag
