// Volume meshing of the STEP fixtures: positive elements, face numbers, matched face areas,
// volumes, local refinement, timings and the cache file of a real mesh.
#include <gmsh.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <ShapeFix_Edge.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec2d.hxx>

#include <Eigen/Geometry>

#include <functional>
#include <limits>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <thread>

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/ag/yuz_esleme.h"
#include "tests/kendine_degen.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;

namespace {

std::string fikstur(const std::string& ad) { return std::string(KMQ_FIKSTUR) + "/" + ad; }

// The sentence the volume mesher of the box at 5 mm fails with under ariza; empty when it meshes.
std::string kutu_hatasi(const Kati& kutu, const AgArizasi& ariza) {
  try {
    hacim_agi(kutu, 5.0, zarf(5.0, kutu.kosegen()), std::nullopt, ariza);
  } catch (const AgHatasi& e) {
    return e.what();
  }
  return {};
}

std::vector<std::string> anahtarlar(const Sureler& s) {
  std::vector<std::string> k;
  for (const auto& [a, v] : s.ogeler()) k.push_back(a);
  return k;
}

// Mean corner-edge length of the boundary triangles on face no.
double ortalama_kenar(const Ag& ag, int64_t no) {
  double t = 0;
  int n = 0;
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
    if (ag.sinir_yuz(i) != no) continue;
    for (int c = 0; c < 3; ++c) {
      t += (ag.dugum.row(ag.sinir(i, c)) - ag.dugum.row(ag.sinir(i, (c + 1) % 3))).norm();
      ++n;
    }
  }
  return n ? t / n : 0.0;
}

int64_t tur_no(const Kati& k, const std::string& tur) {
  for (const auto& y : k.yuzler)
    if (y.tur == tur) return y.no;
  return -1;
}

// Edges not shared by exactly two triangles, and the volume the triangles enclose.
std::pair<int, double> kapalilik(const YuzeyAgi& s) {
  std::map<std::pair<int64_t, int64_t>, int> kenarlar;
  double kapali = 0;
  for (Eigen::Index i = 0; i < s.F.rows(); ++i) {
    for (int c = 0; c < 3; ++c) {
      const int64_t p = s.F(i, c), q = s.F(i, (c + 1) % 3);
      ++kenarlar[{std::min(p, q), std::max(p, q)}];
    }
    const Nokta3 a = s.V.row(s.F(i, 0)), b = s.V.row(s.F(i, 1)), c = s.V.row(s.F(i, 2));
    kapali += a.dot(b.cross(c)) / 6.0;
  }
  int acik = 0;
  for (const auto& [kenar, n] : kenarlar) acik += n != 2;
  return {acik, kapali};
}

// The solid's triangulation is closed and encloses its volume hacim, and the solid meshes into
// positive elements of that volume.
void kapali_ve_aglanir(const Kati& k, double hacim) {
  const auto [acik, kapali] = kapalilik(yuzey_agi(k));
  EXPECT_EQ(acik, 0);
  EXPECT_NEAR(kapali / hacim, 1.0, 1e-3);
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = 1.0;
  const Ag ag = ag_kur(k, ayar);
  EXPECT_GT(eleman::yon_isareti(ag.dugum, ag.tet10).minCoeff(), 0);
  EXPECT_NEAR(ag.hacim / hacim, 1.0, 2e-3);
}

}  // namespace

TEST(AgKur, FiksturlerinAglari) {
  struct Durum {
    std::string dosya;
    double kenar;
    double alan_siniri;  // |matched area / CAD area - 1| per face
  };
  const std::vector<Durum> durumlar = {
      {"kutu_200x20x20.step", 2.8284, 1e-9}, {"bspline_kutu.step", 2.0, 1e-9},    {"silindir_r10_h40.step", 2.0, 0.03},
      {"kure_r15.step", 2.5, 0.03},          {"koni_r10_r5_h20.step", 2.0, 0.03}, {"simit_R20_r5.step", 1.0, 0.03},
      {"elipsoid_a20_b10.step", 2.0, 0.03},  {"levha_delikli.step", 5.0, 0.03},   {"mil_omuzlu.step", 3.0, 0.03},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.dosya);
    Kati kati = step_oku(fikstur(d.dosya))[0];
    AgAyarlari ayar;
    ayar.izdusum = false;  // straight-sided pipeline
    ayar.kenar = d.kenar;
    Ag ag = ag_kur(kati, ayar);
    const int64_t nf = static_cast<int64_t>(kati.yuzler.size());
    EXPECT_EQ(ag.kenar, d.kenar);
    ASSERT_GT(ag.tet10.rows(), 0);
    // Every element positive (Gmsh orients them so) and of non-zero volume.
    Vektor isaret = eleman::yon_isareti(ag.dugum, ag.tet10);
    EXPECT_EQ((isaret.array() > 0).count(), ag.tet10.rows());
    EXPECT_GT(eleman::hacimler(ag.dugum, ag.tet10).minCoeff(), 0.0);
    // Face numbers 1..n, every face reached.
    ASSERT_EQ(ag.sinir_yuz.size(), ag.sinir.rows());
    EXPECT_GE(ag.sinir_yuz.minCoeff(), 1);
    EXPECT_LE(ag.sinir_yuz.maxCoeff(), nf);
    for (const auto& [no, fark] : yuz_alan_farklari(ag, kati)) EXPECT_LE(std::abs(fark), d.alan_siniri) << "yüz " << no;
    // Straight-sided mesh volume within 1 % of the CAD volume.
    EXPECT_NEAR(ag.hacim / kati.hacim, 1.0, 0.01);
    EXPECT_NEAR(ag.hacim, eleman::hacimler(ag.dugum, ag.tet10).sum(), 1e-9 * kati.hacim);
    // Without projection: empty report, no "izdusum_s".
    EXPECT_FALSE(ag.izdusum.has_value());
    EXPECT_FALSE(ag.sure.al("izdusum_s"));
    // Outward boundary: the boundary triangles enclose the mesh volume (divergence theorem).
    double v = 0;
    for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
      Nokta3 a = ag.dugum.row(ag.sinir(i, 0)), b = ag.dugum.row(ag.sinir(i, 1)), c = ag.dugum.row(ag.sinir(i, 2));
      v += a.dot(b.cross(c)) / 6.0;
    }
    EXPECT_NEAR(v / ag.hacim, 1.0, 1e-9);
  }
}

namespace {
// A shaft of radius 5 and length 40 along z with n ring grooves of radius rg (a torus round the
// axis, its tube centred on the surface), evenly spaced.
TopoDS_Shape oluklu_mil(double rg, int n) {
  TopoDS_Shape s = BRepPrimAPI_MakeCylinder(5.0, 40.0).Shape();
  for (int i = 1; i <= n; ++i)
    s = BRepAlgoAPI_Cut(
            s, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 40.0 * i / (n + 1)), gp_Dir(0, 0, 1)), 5.0, rg).Shape())
            .Shape();
  return s;
}
}  // namespace

// The estimate of the elements before meshing, against the mesh: the bulk at kenar alone for a
// plain shaft (its closed form), and a shaft with ring grooves, whose refined grooves make the
// whole cross-section under them fine, within the factor the estimate states (a third to once the
// estimate; the bulk's real share is half). Counting only the grooves' graded layers gave 3.4 to
// 18 times fewer elements than the mesh had (one groove of radius 0,5 to three of 0,2).
TEST(AgKur, ElemanTahminiOlukluMil) {
  const double kenar = 0.96, tet = 1.0 / (6.0 * std::sqrt(2.0));
  struct Durum {
    const char* ad;
    double rg;
    int n;
  };
  for (const Durum& d : {Durum{"düz mil", 0.5, 0}, Durum{"bir oluk r 0,5", 0.5, 1}, Durum{"iki oluk r 0,5", 0.5, 2}}) {
    SCOPED_TRACE(d.ad);
    const std::vector<Kati> k = katilar(oluklu_mil(d.rg, d.n));
    ASSERT_EQ(k.size(), 1u);
    const YuzHedefleri hedefler = inceltme_yuzleri(k[0], kenar);
    EXPECT_EQ(hedefler.size(), static_cast<size_t>(d.n));
    const ElemanTahmini t = eleman_tahmini(k[0], kenar, zarf(kenar, k[0].kosegen()) * k[0].kosegen(), hedefler);
    if (d.n == 0) {
      EXPECT_NEAR(t.eleman * tet * kenar * kenar * kenar / (std::numbers::pi * 25.0 * 40.0), 1.0, 1e-9);
      EXPECT_EQ(t.inceltme, 0.0);
    } else {
      EXPECT_GT(t.inceltme, 0.5 * t.eleman);
    }
    AgAyarlari ayar;
    ayar.izdusum = false;
    ayar.kenar = kenar;
    const double gercek = static_cast<double>(ag_kur(k[0], ayar).tet10.rows());
    EXPECT_GT(gercek, t.eleman / 3.0);
    EXPECT_LT(gercek, 1.2 * t.eleman);
  }
}

namespace {
// A plate a x a x 4 with an n x n grid of through holes of radius r, spaced a / n, one cut.
TopoDS_Shape delikli_levha(double a, int n, double r) {
  TopTools_ListOfShape arg, alet;
  arg.Append(BRepPrimAPI_MakeBox(a, a, 4.0).Shape());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      alet.Append(
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt((i + 0.5) * a / n, (j + 0.5) * a / n, -1.0), gp_Dir(0, 0, 1)), r, 6.0)
              .Shape());
  BRepAlgoAPI_Cut kes;
  kes.SetArguments(arg);
  kes.SetTools(alet);
  kes.Build();
  return kes.Shape();
}
}  // namespace

// The estimate of the elements before meshing, against the mesh, for plates 4 mm thick with
// refined holes r 1 at the automatic edge (1,6 and 1,4 mm, targets 0,25): the surface mesher takes
// the size inside a face from the sizes on its boundary, so the plate between holes is meshed at
// the holes' size through its thickness, not graded out from each hole. Within the factor the
// estimate states (a third to 1,2 times it). Counting the holes' graded layers alone gave 1,4
// times fewer elements than the mesh for one hole and 6,1 times fewer for sixteen.
TEST(AgKur, ElemanTahminiDelikliLevha) {
  struct Durum {
    const char* ad;
    double a;
    int n;
  };
  for (const Durum& d : {Durum{"tek delik", 60.0, 1}, Durum{"4 x 4 delik", 48.0, 4}}) {
    SCOPED_TRACE(d.ad);
    const std::vector<Kati> k = katilar(delikli_levha(d.a, d.n, 1.0));
    ASSERT_EQ(k.size(), 1u);
    const double kenar = otomatik_kenar(k[0]);
    const YuzHedefleri hedefler = inceltme_yuzleri(k[0], kenar);
    EXPECT_EQ(hedefler.size(), static_cast<size_t>(d.n * d.n));
    for (const auto& [no, h] : hedefler) EXPECT_DOUBLE_EQ(h, 0.25);
    const ElemanTahmini t = eleman_tahmini(k[0], kenar, zarf(kenar, k[0].kosegen()) * k[0].kosegen(), hedefler);
    AgAyarlari ayar;
    ayar.izdusum = false;
    const double gercek = static_cast<double>(ag_kur(k[0], ayar).tet10.rows());
    EXPECT_GT(gercek, t.eleman / 3.0);
    EXPECT_LT(gercek, 1.2 * t.eleman);
  }
}

// The estimate for a 1,5 mm sheet with a 3 x 3 grid of square cutouts whose corners are filleted
// r 0,5, unrefined, against the mesh at a 1 mm edge, within the factor the estimate states: the
// walls are thin, and within an edge of its faces the mesher puts more elements than the volume's
// regular tetrahedra. Counting the volume alone (26 500) gave 1,8 times fewer than the mesh has.
TEST(AgKur, ElemanTahminiInceLevha) {
  const Kati levha = step_oku(fikstur("levha_kare_delikli.step"))[0];
  const double kenar = 1.0;
  const ElemanTahmini t = eleman_tahmini(levha, kenar, zarf(kenar, levha.kosegen()) * levha.kosegen(), {});
  EXPECT_GT(t.duvar, 0.0);
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = kenar;
  ayar.incelt = false;
  const double gercek = static_cast<double>(ag_kur(levha, ayar).tet10.rows());
  EXPECT_GT(gercek, t.eleman / 3.0);
  EXPECT_LT(gercek, 1.2 * t.eleman);
}

namespace {
// A tube along z: inner radius ri, wall w, length l.
TopoDS_Shape boru(double ri, double w, double l) {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(ri + w, l).Shape(), BRepPrimAPI_MakeCylinder(ri, l).Shape()).Shape();
}
}  // namespace

// No estimate holds more elements than the solid's volume filled with regular tetrahedra of its
// finest size (the denser layer at the faces included), however large the edge: a thin tube (bore
// r 4, wall 0,2, 10 long, V = 52,0 mm³) whose bore is refined to 1 mm (r / 4) at edges of 4 to 40
// mm. Graded layers reaching (edge - target) / 0,3 mm into 0,2 mm of wall counted up to 36 times
// that bound, and more as the edge grew.
TEST(AgKur, ElemanTahminiMalzemeyiAsmaz) {
  const std::vector<Kati> k = katilar(boru(4.0, 0.2, 10.0));
  ASSERT_EQ(k.size(), 1u);
  const double tet = 1.0 / (6.0 * std::sqrt(2.0)), hacim = std::numbers::pi * (4.2 * 4.2 - 16.0) * 10.0;
  ASSERT_NEAR(k[0].hacim, hacim, 1e-6 * hacim);
  for (const double kenar : {4.0, 10.0, 40.0}) {
    SCOPED_TRACE(kenar);
    const YuzHedefleri hedefler = inceltme_yuzleri(k[0], kenar);
    ASSERT_EQ(hedefler.size(), 1u);
    const double h = hedefler.begin()->second;
    EXPECT_DOUBLE_EQ(h, std::max(1.0, kenar / 16.0));
    const ElemanTahmini t = eleman_tahmini(k[0], kenar, zarf(kenar, k[0].kosegen()) * k[0].kosegen(), hedefler);
    EXPECT_GT(t.eleman, 0.0);
    EXPECT_LE(t.eleman, (1.0 + 1e-12) * 1.75 * hacim / (tet * h * h * h));
  }
}

TEST(AgKur, YerelInceltmeDelikte) {
  Kati levha = step_oku(fikstur("levha_delikli.step"))[0];
  const int64_t delik = tur_no(levha, "silindir");
  AgAyarlari ayar;
  ayar.izdusum = false;  // straight-sided pipeline
  ayar.kenar = 5.0;
  Ag ince = ag_kur(levha, ayar);
  ASSERT_EQ(ince.inceltme.size(), 1u);
  EXPECT_EQ(ince.inceltme.begin()->first, delik);
  EXPECT_DOUBLE_EQ(ince.inceltme.begin()->second, 0.75);
  EXPECT_EQ(anahtarlar(ince.sure), (std::vector<std::string>{"yuzey_s", "inceltme_s", "hacim_s", "eslesme_s"}));
  // The sources are the hole's triangulation nodes, which lie on its two rims (z 0 and 10):
  // target 0.75 there, growing 0.3 mm per mm away, so 0.75 + 0.3 * min(z, 10 - z) up the wall.
  double h = ortalama_kenar(ince, delik);
  EXPECT_GT(h, 0.5);
  EXPECT_LT(h, 1.2);
  // Wall edges within 1 mm of a rim: the field there is 0.75-1.05 mm.
  auto bant = [&](const Ag& ag, double z0, double z1) {
    double t = 0;
    int n = 0;
    for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
      if (ag.sinir_yuz(i) != delik) continue;
      for (int c = 0; c < 3; ++c) {
        Nokta3 a = ag.dugum.row(ag.sinir(i, c)), b = ag.dugum.row(ag.sinir(i, (c + 1) % 3));
        double z = 0.5 * (a(2) + b(2));
        if (z >= z0 && z <= z1) {
          t += (a - b).norm();
          ++n;
        }
      }
    }
    return n ? t / n : 0.0;
  };
  const double kenar_rim = 0.5 * (bant(ince, 0.0, 1.0) + bant(ince, 9.0, 10.0));
  EXPECT_GT(kenar_rim, 0.6);
  EXPECT_LT(kenar_rim, 1.0);
  // Mid-wall (field 1.95-2.25 mm) never finer than at the rims, never above the field.
  const double kenar_orta = bant(ince, 4.0, 6.0);
  EXPECT_GE(kenar_orta, 0.95 * kenar_rim);
  EXPECT_LT(kenar_orta, 2.25);

  ayar.incelt = false;
  Ag kaba = ag_kur(levha, ayar);
  EXPECT_TRUE(kaba.inceltme.empty());
  EXPECT_EQ(anahtarlar(kaba.sure), (std::vector<std::string>{"yuzey_s", "hacim_s", "eslesme_s"}));
  EXPECT_GT(ortalama_kenar(kaba, delik), 1.5);
  EXPECT_LT(h, 0.6 * ortalama_kenar(kaba, delik));
  EXPECT_GT(ince.tet10.rows(), kaba.tet10.rows());
}

namespace {

// Cylinder r 5 about (5, 5), z -10 .. 0, whose top is a quadratic B-spline surface over x, y in
// 0 .. 10: the plane z = 0 except beyond x, y > 9.9, where it rises 0.05 mm to the corner (10, 10)
// (curvature about 7 /mm there), outside the circle. The top face is flat.
TopoDS_Shape kosesi_bukuk_silindir() {
  TColgp_Array2OfPnt p(1, 4, 1, 4);
  const double x[] = {0.0, 4.95, 9.95, 10.0};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) p(i, j) = gp_Pnt(x[i - 1], x[j - 1], i == 4 && j == 4 ? 0.05 : 0.0);
  TColStd_Array1OfReal dugum(1, 3);
  TColStd_Array1OfInteger kat(1, 3);
  dugum(1) = 0.0, dugum(2) = 9.9, dugum(3) = 10.0;
  kat(1) = 3, kat(2) = 1, kat(3) = 3;
  const Handle(Geom_BSplineSurface) yuzey = new Geom_BSplineSurface(p, dugum, dugum, kat, kat, 2, 2);
  const TopoDS_Face ust = BRepBuilderAPI_MakeFace(yuzey, 1e-7).Face();
  const TopoDS_Shape alt = BRepPrimAPI_MakeHalfSpace(ust, gp_Pnt(5, 5, -1)).Solid();
  const TopoDS_Shape silindir = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -10), gp_Dir(0, 0, 1)), 5, 20).Shape();
  return BRepAlgoAPI_Common(silindir, alt).Shape();
}

// Box 40 x 20 x 10 with a closed void z 3 .. 7 between two arcs through (18, 10) and (22, 10),
// each bulging w / 2 off the line between them: its two curved faces share both tip lines, where
// they meet at w rad (0.004 degrees at w = 7e-5 mm), and lie on each other between them.
TopoDS_Shape mercimek_bosluklu_kutu(double w) {
  const gp_Pnt a(18, 10, 3), b(22, 10, 3);
  const TopoDS_Edge ust = BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, gp_Pnt(20, 10 + 0.5 * w, 3), b).Value()).Edge();
  const TopoDS_Edge alt = BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(b, gp_Pnt(20, 10 - 0.5 * w, 3), a).Value()).Edge();
  const TopoDS_Face taban = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(ust, alt).Wire(), true).Face();
  const TopoDS_Shape mercimek = BRepPrimAPI_MakePrism(taban, gp_Vec(0, 0, 4)).Shape();
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 20, 10).Shape(), mercimek).Shape();
}

}  // namespace

// Two faces folding onto each other along two edges lie on each other between them: no finer mesh
// separates them, and the refusal names them at the first attempt that finds their facets folded.
TEST(HacimAgi, KalinliksizYarikAdiylaReddedilir) {
  const std::vector<Kati> k = katilar(mercimek_bosluklu_kutu(7e-5));
  ASSERT_EQ(k.size(), 1u);
  std::vector<int64_t> egri;
  for (const auto& y : k[0].yuzler)
    if (y.tur == "silindir") egri.push_back(y.no);
  ASSERT_EQ(egri.size(), 2u);
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = 2.0;
  // On one thread the surfaces mesh the same way each run (on several, now and then so that the
  // first attempt passes).
  const int izlek = omp_get_max_threads();
  omp_set_num_threads(1);
  std::string hata;
  try {
    ag_kur(k[0], ayar);
  } catch (const AgHatasi& e) {
    hata = e.what();
  }
  omp_set_num_threads(izlek);
  EXPECT_EQ(hata, "Katı 1 hacim ağı oluşturulamadı: yüz " + std::to_string(egri[0]) + " ile " +
                      std::to_string(egri[1]) +
                      " ortak kenarlarında birbirinin üzerine katlanıyor, aralarında kalınlığı olmayan bir yarık ya "
                      "da kanat var (CAD modelinde yarığı kapatın ya da kanadı kaldırın).");
}

// A face's size comes from the curvature on the face: its surface bending sharply beyond the
// boundary gives neither a refinement target nor a finer mesh over the face.
TEST(AgKur, YuzunDisindakiEgrilikBoyutVermez) {
  const std::vector<Kati> k = katilar(kosesi_bukuk_silindir());
  ASSERT_EQ(k.size(), 1u);
  EXPECT_NEAR(k[0].hacim, std::numbers::pi * 25.0 * 10.0, 1e-3);
  int64_t ust = -1;
  for (const auto& y : k[0].yuzler)
    if (y.tur == "serbest") ust = y.no;
  ASSERT_GT(ust, 0);
  EXPECT_FALSE(cukur_yaricapi(yuz_sekli(k[0], ust)).has_value());
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = 2.0;
  const Ag ince = ag_kur(k[0], ayar);
  EXPECT_EQ(ince.inceltme.count(ust), 0u);
  ayar.incelt = false;
  const Ag kaba = ag_kur(k[0], ayar);
  // A flat face at the asked edge: its triangles' edges near 2 mm.
  EXPECT_GT(ortalama_kenar(kaba, ust), 1.2);
  EXPECT_GT(ortalama_kenar(ince, ust), 1.2);
}

TEST(AgKur, EkKaynakVeOtomatikKenar) {
  Kati kutu = step_oku(fikstur("kutu_200x20x20.step"))[0];
  AgAyarlari ayar;
  ayar.izdusum = false;  // straight-sided pipeline
  ayar.kenar = 4.0;
  ayar.incelt = false;
  // A source beyond reach counts as none.
  ayar.ek_kaynak = Kaynak{Noktalar::Constant(1, 3, 1000.0), Vektor::Constant(1, 1.0)};
  Ag uzak = ag_kur(kutu, ayar);
  EXPECT_FALSE(uzak.sure.al("inceltme_s"));
  // A source on the top face refines there even without face refinement.
  Noktalar p(1, 3);
  p << 100, 10, 20;
  ayar.ek_kaynak = Kaynak{p, Vektor::Constant(1, 0.8)};
  Ag ag = ag_kur(kutu, ayar);
  EXPECT_TRUE(ag.sure.al("inceltme_s"));
  EXPECT_TRUE(ag.inceltme.empty());
  double en_kisa = 1e9;
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
    Nokta3 a = ag.dugum.row(ag.sinir(i, 0)), b = ag.dugum.row(ag.sinir(i, 1));
    if ((a - Nokta3(100, 10, 20)).norm() < 1.0) en_kisa = std::min(en_kisa, (a - b).norm());
  }
  EXPECT_LT(en_kisa, 1.6);
  EXPECT_NEAR(ag.hacim / kutu.hacim, 1.0, 1e-9);
  // No edge given: the automatic one, 2 sqrt 2 for this bar.
  AgAyarlari otomatik;
  otomatik.izdusum = false;  // straight-sided pipeline
  otomatik.incelt = false;
  Ag oto = ag_kur(kutu, otomatik);
  EXPECT_NEAR(oto.kenar, otomatik_kenar(kutu), 1e-15);
  EXPECT_NEAR(oto.kenar, 2 * std::sqrt(2.0), 1e-6);
}

TEST(AgKur, IzdusumAyariDuzAgiDegistirmez) {
  // The mesher builds the straight-sided mesh; snapping is the projection module's step.
  Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  AgAyarlari ayar;
  ayar.kenar = 10.0;
  ayar.incelt = false;
  const Ag ag = ag_kur(kutu, ayar);
  EXPECT_FALSE(ag.izdusum.has_value());
  EXPECT_EQ(anahtarlar(ag.sure), (std::vector<std::string>{"yuzey_s", "hacim_s", "eslesme_s"}));
}

TEST(AgKur, KayitliAgAyniParmakIzi) {
  Kati kati = step_oku(fikstur("silindir_r10_h40.step"))[0];
  AgAyarlari ayar;
  ayar.izdusum = false;  // straight-sided pipeline
  ayar.kenar = 3.0;
  Ag ag = ag_kur(kati, ayar);
  fs::path p = fs::temp_directory_path() / ("kmq_ag_test_" + std::to_string(::getpid()) + ".npz");
  ag.kaydet(p);
  Ag b = Ag::yukle(p);
  fs::remove(p);
  EXPECT_EQ(b.parmak_izi(), ag.parmak_izi());
  EXPECT_EQ(b.hacim, ag.hacim);
  EXPECT_EQ(b.kenar, 3.0);
}

TEST(HacimAgi, BaslangicVeHatalar) {
  EXPECT_NO_THROW(aglayiciyi_baslat());
  EXPECT_NO_THROW(aglayiciyi_baslat());
  // A "solid" made of one open face: the mesher cannot fill it.
  BRep_Builder b;
  TopoDS_Shell kabuk;
  b.MakeShell(kabuk);
  b.Add(kabuk, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 10, 0, 10).Face());
  TopoDS_Solid acik;
  b.MakeSolid(acik);
  b.Add(acik, kabuk);
  Kati k;
  k.no = 1;
  k.sekil = std::make_shared<const TopoDS_Solid>(acik);
  k.kutu = {0, 0, 0, 10, 10, 0};
  try {
    hacim_agi(k, 2.0, zarf(2.0, k.kosegen()));
    ADD_FAILURE() << "hata bekleniyordu";
  } catch (const AgHatasi& e) {
    // Gmsh reports it either as its own error or as an empty result.
    const std::string m = e.what();
    EXPECT_TRUE(m == "Hacim ağı boş çıktı (kapalı olmayan yüzey olabilir)." ||
                m.rfind("Hacim ağı oluşturulamadı (Gmsh)", 0) == 0)
        << m;
  }
  // The mesher works again after a failure (Gmsh is started afresh).
  Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  HacimAgi h = hacim_agi(kutu, 5.0, zarf(5.0, kutu.kosegen()));
  EXPECT_GT(h.tet.rows(), 0);
  EXPECT_EQ(h.tet.maxCoeff(), h.kose.rows() - 1);
}

// The mesher runs in a child process: whatever ends it (exit, abort, a fault, an error) ends in
// one sentence here, the next attempt (Delaunay) meshes when only HXT failed, one more attempt on
// surfaces of the last surface algorithm meshes when every attempt before faulted, and this process
// goes on with its OpenMP thread count as it was.
TEST(HacimAgi, AglayiciSureciHatalari) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  const double eps = zarf(5.0, kutu.kosegen());
  const int izlek = omp_get_max_threads();
  // What the child does as an attempt starts: in every attempt, or only in attempt n (0 is HXT).
  using Ariza = std::function<void(int deneme)>;
  const Ariza cikis = [](int) { std::exit(1); };
  const Ariza abort_ = [](int) { std::abort(); };
  const Ariza segv = [](int) { ::raise(SIGSEGV); };
  const Ariza gmsh_hatasi = [](int) { throw AgHatasi("Hacim ağı oluşturulamadı (Gmsh): HXT 3D mesh failed"); };
  const Ariza bellek = [](int) { throw std::bad_alloc(); };
  const Ariza hup = [](int) { ::raise(SIGHUP); };
  const Ariza kill = [](int) { ::raise(SIGKILL); };  // a user's kill, not memory running out
  const Ariza asili = [](int) {
    for (;;) ::pause();
  };
  auto yalniz = [](int n, Ariza f) -> Ariza {
    return [n, f](int deneme) {
      if (deneme == n) f(deneme);
    };
  };
  struct Durum {
    const char* ad;
    Ariza ariza;
    std::string beklenen;  // empty: a whole mesh
  };
  const std::string on = "Hacim ağı oluşturulamadı (Gmsh): ";
  const std::vector<Durum> durumlar = {
      {"bellek", bellek, "std::bad_alloc"},  // memory running out in the child is memory running out here
      {"cikis", cikis, on + "ağlayıcı kendi kendini sonlandırdı."},
      {"abort", abort_, on + "ağlayıcı çöktü (SIGABRT)."},
      {"segv", segv, on + "ağlayıcı çöktü (SIGSEGV)."},
      {"hata", gmsh_hatasi, on + "HXT 3D mesh failed"},
      {"cikis:0", yalniz(0, cikis), ""},
      {"segv:0", yalniz(0, segv), ""},
      {"hata:0", yalniz(0, gmsh_hatasi), ""},
      {"abort:1", yalniz(1, abort_), ""},  // HXT meshes: the later attempts are never made
      // Both Delaunay surface meshers fault: the surfaces are meshed with the last algorithm.
      {"segv:0-2",
       [](int deneme) {
         if (deneme < 3) ::raise(SIGSEGV);
       },
       ""},
      // Stuck or stopped from outside: one sentence, no further attempt.
      {"asili", asili, on + "ağlayıcı takıldı, ağlama süre sınırı aşıldı (1 s)."},
      {"hup", hup, on + "ağlayıcı dışarıdan durduruldu (SIGHUP)."},
      {"kill", kill, on + "ağlayıcı dışarıdan durduruldu (SIGKILL)."},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    AgArizasi ariza;
    ariza.cocuk = d.ariza;
    // A short limit only where the child hangs: the others mesh under the model's own.
    if (std::string(d.ad) == "asili") ariza.aglama_suresi_s = 1.0;
    std::string hata;
    HacimAgi h;
    try {
      h = hacim_agi(kutu, 5.0, eps, std::nullopt, ariza);
    } catch (const AgHatasi& e) {
      hata = e.what();
    } catch (const std::bad_alloc&) {
      hata = "std::bad_alloc";
    }
    EXPECT_EQ(hata, d.beklenen);
    EXPECT_EQ(omp_get_max_threads(), izlek);
    if (!d.beklenen.empty()) continue;
    ASSERT_GT(h.tet.rows(), 0);
    const eleman::Tet10Ag t = eleman::tet10_yap(h.kose, h.tet);
    EXPECT_GT(eleman::yon_isareti(t.dugum, t.tet10).minCoeff(), 0);
    EXPECT_NEAR(eleman::hacimler(t.dugum, t.tet10).sum(), 100.0 * 50.0 * 10.0, 1e-6 * 5e4);
  }
}

// After a child crashed, curves and surfaces are meshed on one thread: a fault that comes only from
// several threads meshing them at once (Gmsh splitting the curves of a surface's neighbours while
// they are meshed) is gone in the next attempt, and a fault while one surface is meshed names that
// face, where before both ended in "ağlayıcı çöktü" with no face.
TEST(HacimAgi, CokmedenSonraYuzeylerTekIzlekte) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  const int izlek = omp_get_max_threads();
  omp_set_num_threads(std::max(izlek, 4));
  AgArizasi kosut, yuz3;
  kosut.gmsh = [](int64_t, int) {
    for (const char* ad : {"Mesh.MaxNumThreads1D", "Mesh.MaxNumThreads2D"}) {
      double n = 0.0;
      gmsh::option::getNumber(ad, n);
      if (n > 1.0) ::raise(SIGSEGV);
    }
    return false;
  };
  yuz3.cocuk = [](int) {
    gmsh::model::mesh::setSizeCallback([](int dim, int tag, double, double, double) {
      if (dim == 2 && tag == 3) ::raise(SIGSEGV);
      return 5.0;
    });
  };
  std::string hata;
  HacimAgi h;
  try {
    h = hacim_agi(kutu, 5.0, zarf(5.0, kutu.kosegen()), std::nullopt, kosut);
  } catch (const AgHatasi& e) {
    hata = e.what();
  }
  EXPECT_EQ(hata, "");
  if (h.tet.rows() > 0) {
    const eleman::Tet10Ag t = eleman::tet10_yap(h.kose, h.tet);
    EXPECT_NEAR(eleman::hacimler(t.dugum, t.tet10).sum(), 100.0 * 50.0 * 10.0, 1e-6 * 5e4);
  }
  hata.clear();
  try {
    hacim_agi(kutu, 5.0, zarf(5.0, kutu.kosegen()), std::nullopt, yuz3);
  } catch (const AgHatasi& e) {
    hata = e.what();
  }
  EXPECT_EQ(hata,
            "Katı 1, yüz 3 üçgenlenemedi: ağlayıcı bu yüzde çöktü (SIGSEGV); CAD dosyasındaki bu yüzü denetleyin ya "
            "da kenar boyunu değiştirip yeniden deneyin.");
  omp_set_num_threads(izlek);
  EXPECT_EQ(omp_get_max_threads(), izlek);
}

// Attempts that each fail naming two crossing surfaces, each taking most of the time limit: the
// retries and healing rounds stop once the limit has passed since the first attempt began, and
// the sentence names the faces and the limit (every round would have run on for minutes).
TEST(HacimAgi, OnarimTurlariSureSinirindaDurur) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  AgArizasi ariza;
  ariza.aglama_suresi_s = 8.0;
  ariza.cocuk = [](int) {
    ::usleep(5'000'000);
    gmsh::model::add("ariza");
    for (int t : {1, 2}) gmsh::model::addDiscreteEntity(2, t);
    gmsh::logger::write("Invalid boundary mesh (overlapping facets) on surface 1 surface 2", "error");
    throw 1;
  };
  const std::string hata = kutu_hatasi(kutu, ariza);
  EXPECT_EQ(hata,
            "Katı 1 hacim ağı oluşturulamadı: yüz 1 ile 2 birbirini kesiyor ya da birbirine çok yakın (ağlama süre "
            "sınırı 8 s içinde onarılamadı; CAD modelinde bu yüzleri denetleyin ya da kenar boyunu değiştirip yeniden "
            "deneyin).");
}

namespace {

// What the meshing children noted, one line each, in a file of the test's own: the children's
// memory is not the test's.
class CocukKaydi {
 public:
  CocukKaydi() : yol_(fs::temp_directory_path() / ("kmq_cocuk_kaydi_" + std::to_string(::getpid()))) {
    fs::remove(yol_);
  }
  ~CocukKaydi() { fs::remove(yol_); }
  CocukKaydi(const CocukKaydi&) = delete;
  CocukKaydi& operator=(const CocukKaydi&) = delete;
  void yaz(const std::string& satir) const { std::ofstream(yol_, std::ios::app) << satir << "\n"; }
  std::vector<std::string> satirlar() const {
    std::vector<std::string> v;
    std::ifstream g(yol_);
    for (std::string s; std::getline(g, s);) v.push_back(s);
    return v;
  }

 private:
  fs::path yol_;
};

// An attempt that fails naming two surfaces of the solid: their boundary mesh overlaps.
void iki_yuzu_adlandir(int a, int b) {
  gmsh::model::add("ariza");
  for (int t : {a, b}) gmsh::model::addDiscreteEntity(2, t);
  gmsh::logger::write(
      "Invalid boundary mesh (overlapping facets) on surface " + std::to_string(a) + " surface " + std::to_string(b),
      "error");
  throw 1;
}

// A 100 x 50 x 10 box with a 0.05 mm step over half of its top.
std::vector<Kati> basamakli_kutu() {
  return katilar(BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(100, 50, 10).Shape(),
                                  BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 10), gp_Pnt(50, 50, 10.05)).Shape())
                     .Shape());
}

}  // namespace

// A named face far narrower than the finest mesh of the healing rounds (a 0.05 mm step riser at a
// 5 mm edge, rounds down to 0.31 mm): the first attempt that names it ends the meshing with the
// sentence that says which face and what to change; before, six more attempts and healing rounds
// ran, each as long as the first, and the sentence said only that the faces cross.
TEST(HacimAgi, CozulemeyecekDarYuzIlkAdlandigindaReddedilir) {
  const std::vector<Kati> k = basamakli_kutu();
  ASSERT_EQ(k.size(), 1u);
  int dar = 0, genis = 0;
  for (const auto& y : k[0].yuzler) {
    if (std::abs(y.alan - 50.0 * 0.05) < 1e-6) dar = static_cast<int>(y.no);
    if (std::abs(y.alan - 100.0 * 50.0) < 1e-6) genis = static_cast<int>(y.no);
  }
  ASSERT_GT(dar, 0);
  ASSERT_GT(genis, 0);
  const CocukKaydi kayit;
  AgArizasi ariza;
  ariza.cocuk = [&](int deneme) {
    kayit.yaz(std::to_string(deneme));
    iki_yuzu_adlandir(std::min(dar, genis), std::max(dar, genis));
  };
  std::string hata;
  try {
    hacim_agi(k[0], 5.0, zarf(5.0, k[0].kosegen()), std::nullopt, ariza);
  } catch (const AgHatasi& e) {
    hata = e.what();
  }
  // Twice the area over the perimeter: 2 * 2.5 / 100.1 mm.
  EXPECT_EQ(hata, "Katı 1 hacim ağı oluşturulamadı: " + std::string("yüz ") + std::to_string(std::min(dar, genis)) +
                      " ile " + std::to_string(std::max(dar, genis)) +
                      " birbirini kesiyor ya da birbirine çok yakın; yüz " + std::to_string(dar) +
                      " yalnız 0,05 mm genişliğinde, ağ kenarı 5,00 mm (CAD modelinde bu dar yüzü komşu yüzle "
                      "birleştirin ya da kaldırın).");
  EXPECT_EQ(kayit.satirlar(), std::vector<std::string>{"0"});
}

// A surface mesh whose triangles cross (a node of the lower top face moved into the 0.05 mm step
// above it, its triangles through the step's riser): the first attempt ends before the volume
// mesher with the faces whose triangles cross, and the riser among them gives the sentence. Before,
// the volume mesher ran on it and failed naming no face, and the attempts went on.
TEST(HacimAgi, KesisenYuzeyAgiHacimdenOnceAdlanir) {
  const std::vector<Kati> k = basamakli_kutu();
  ASSERT_EQ(k.size(), 1u);
  int riser = 0, alt_ust = 0;
  for (const auto& y : k[0].yuzler) {
    if (std::abs(y.alan - 50.0 * 0.05) < 1e-6 && std::abs(y.merkez[0] - 50.0) < 1e-6) riser = static_cast<int>(y.no);
    if (std::abs(y.alan - 50.0 * 50.0) < 1e-6 && std::abs(y.merkez[2] - 10.0) < 1e-6) alt_ust = static_cast<int>(y.no);
  }
  ASSERT_GT(riser, 0);
  ASSERT_GT(alt_ust, 0);
  const CocukKaydi kayit;
  AgArizasi ariza;
  ariza.cocuk = [&](int deneme) { kayit.yaz(std::to_string(deneme)); };
  ariza.gmsh = [&](int64_t yuz, int) {
    if (yuz != alt_ust) return false;
    std::vector<std::size_t> no;
    std::vector<double> xyz, prm;
    gmsh::model::mesh::getNodes(no, xyz, prm, 2, alt_ust, false, true);
    size_t en = 0;
    for (size_t i = 1; i < no.size(); ++i)
      if (std::hypot(xyz[3 * i] - 55, xyz[3 * i + 1] - 25) < std::hypot(xyz[3 * en] - 55, xyz[3 * en + 1] - 25)) en = i;
    if (!no.empty()) gmsh::model::mesh::setNode(no[en], {45, 25, 10.02}, {prm[2 * en], prm[2 * en + 1]});
    return false;
  };
  std::string hata;
  try {
    hacim_agi(k[0], 5.0, zarf(5.0, k[0].kosegen()), std::nullopt, ariza);
  } catch (const AgHatasi& e) {
    hata = e.what();
  }
  EXPECT_EQ(hata, "Katı 1 hacim ağı oluşturulamadı: yüz " + std::to_string(std::min(riser, alt_ust)) + " ile " +
                      std::to_string(std::max(riser, alt_ust)) + " birbirini kesiyor ya da birbirine çok yakın; yüz " +
                      std::to_string(riser) +
                      " yalnız 0,05 mm genişliğinde, ağ kenarı 5,00 mm (CAD modelinde bu dar yüzü komşu yüzle "
                      "birleştirin ya da kaldırın).");
  EXPECT_EQ(kayit.satirlar(), std::vector<std::string>{"0"});
}

// A crash of the first attempt that the attempts on one thread do not repeat came from the threads:
// the last attempt, kept for a surface mesher that faults on a face, is not made (on a shell of a
// thousand faces it meshed every surface with the slowest algorithm for 99 s); the healing rounds
// still run, and the sentence of the named faces says what to do.
TEST(HacimAgi, IzlekCokmesindenSonraSonDenemeYapilmaz) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  const CocukKaydi kayit;
  AgArizasi ariza;
  ariza.cocuk = [&](int deneme) {
    kayit.yaz(std::to_string(deneme));
    if (deneme == 0) ::raise(SIGSEGV);
    iki_yuzu_adlandir(1, 2);
  };
  const std::string hata = kutu_hatasi(kutu, ariza);
  EXPECT_EQ(hata,
            "Katı 1 hacim ağı oluşturulamadı: yüz 1 ile 2 birbirini kesiyor ya da birbirine çok yakın (yüzeyler "
            "inceltilerek de denendi; CAD modelinde bu yüzleri denetleyin ya da kenar boyunu değiştirip yeniden "
            "deneyin).");
  // The three attempts, then two healing rounds of HXT and Delaunay each.
  EXPECT_EQ(kayit.satirlar(), (std::vector<std::string>{"0", "1", "2", "0", "1", "0", "1"}));
}

// A small face with a collapsed edge (the poles of a sphere) that no surface algorithm meshes goes
// to the B-splines before any finer round, and is meshed there; before, it was meshed 4 and 16
// times finer first.
TEST(HacimAgi, KutupluYuzOnceBSplineOlur) {
  const std::vector<Kati> k = katilar(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5.0).Shape());
  ASSERT_EQ(k.size(), 1u);
  ASSERT_EQ(k[0].yuzler.size(), 1u);
  const CocukKaydi kayit;
  AgArizasi ariza;
  ariza.yuzey_boyu = [&](int64_t, double oran, bool nurbs) {
    kayit.yaz(std::string(oran < 1.0 ? "ince" : "asil") + (nurbs ? " B-spline" : ""));
    return !nurbs;
  };
  const HacimAgi h = hacim_agi(k[0], 20.0, zarf(20.0, k[0].kosegen()), std::nullopt, ariza);
  ASSERT_GT(h.tet.rows(), 0);
  const eleman::Tet10Ag t = eleman::tet10_yap(h.kose, h.tet);
  EXPECT_NEAR(eleman::hacimler(t.dugum, t.tet10).sum(), 4.0 / 3.0 * std::numbers::pi * 125.0, 0.1 * 524.0);
  EXPECT_TRUE(h.ince.empty());
  const std::vector<std::string> satirlar = kayit.satirlar();
  const std::set<std::string> gorulen(satirlar.begin(), satirlar.end());
  EXPECT_EQ(gorulen, (std::set<std::string>{"asil", "asil B-spline"}));
  // The plain surface took the first algorithm only: the others are passes over every surface
  // that fail on a pole as well.
  EXPECT_EQ(std::count(satirlar.begin(), satirlar.end(), "asil"), 1);
}

// A fault injected from another thread (the window meshes on one) reaches the meshing child whole,
// though the threads the child starts take over the stacks of the parent's other threads: every
// algorithm refused on face 1 gives that face's sentence, not a crash of the child.
TEST(HacimAgi, BaskaIzlektenArizaCocugaUlasir) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  std::string hata;
  std::thread t([&] {
    AgArizasi ariza;
    ariza.gmsh = [](int64_t yuz, int) { return yuz == 1; };
    hata = kutu_hatasi(kutu, ariza);
  });
  t.join();
  EXPECT_EQ(hata, "Katı 1, yüz 1 üçgenlenemedi.");
}

// Bad values are refused at the mesher's own entries with one sentence; a mesher error raised
// while meshing reaches the caller as AgHatasi (no thread of the mesher ends the process).
TEST(HacimAgi, GecersizDegerlerReddedilir) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double eps = zarf(5.0, kutu.kosegen());
  auto metin = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const AgHatasi& e) {
      return std::string(e.what());
    }
    return std::string("(hata yok)");
  };
  struct Durum {
    const char* ad;
    std::function<void()> f;
    std::string beklenen;
  };
  AgAyarlari kenar_nan, aci_sifir, zarf_eksi;
  kenar_nan.kenar = nan;
  kenar_nan.izdusum = false;
  aci_sifir.aci = 0.0;
  aci_sifir.izdusum = false;
  zarf_eksi.kenar = 5.0;
  zarf_eksi.epsilon = -1.0;
  zarf_eksi.izdusum = false;
  const std::vector<Durum> durumlar = {
      {"kenar -8", [&] { hacim_agi(kutu, -8.0, eps); },
       "Eleman kenarı sonlu ve sıfırdan büyük olmalı (verilen -8.0 mm)."},
      {"kenar 0", [&] { hacim_agi(kutu, 0.0, eps); }, "Eleman kenarı sonlu ve sıfırdan büyük olmalı (verilen 0.0 mm)."},
      {"kenar NaN", [&] { hacim_agi(kutu, nan, eps); },
       "Eleman kenarı sonlu ve sıfırdan büyük olmalı (verilen nan mm)."},
      {"zarf NaN", [&] { hacim_agi(kutu, 5.0, nan); }, "Zarf sonlu ve sıfırdan büyük olmalı (verilen nan)."},
      {"ag_kur kenar NaN", [&] { ag_kur(kutu, kenar_nan); },
       "Eleman kenarı sonlu ve sıfırdan büyük olmalı (verilen nan mm)."},
      {"ag_kur aci 0", [&] { ag_kur(kutu, aci_sifir); },
       "Yüzey açı sapması sonlu ve sıfırdan büyük olmalı (verilen 0.0)."},
      {"ag_kur zarf -1", [&] { ag_kur(kutu, zarf_eksi); }, "Zarf sonlu ve sıfırdan büyük olmalı (verilen -1.0)."},
      {"yuzey aci 0", [&] { yuzey_agi(kutu, std::nullopt, 0.0); },
       "Yüzey açı sapması sonlu ve sıfırdan büyük olmalı (verilen 0.0)."},
      {"yuzey sapma -1", [&] { yuzey_agi(kutu, -1.0); },
       "Yüzey sapması sonlu ve sıfırdan büyük olmalı (verilen -1.0)."},
  };
  for (const auto& d : durumlar) EXPECT_EQ(metin(d.f), d.beklenen) << d.ad;

  // A sizing field that asks for negative sizes is refused before Gmsh sees it.
  BoyutAlani alan;
  alan.P.resize(8, 3);
  for (int q = 0; q < 8; ++q)
    alan.P.row(q) << (q & 1) * 200.0 - 50, ((q >> 1) & 1) * 200.0 - 50, ((q >> 2) & 1) * 200.0 - 50;
  alan.T.resize(6, 4);
  for (int t = 0; t < 6; ++t)
    for (int j = 0; j < 4; ++j) alan.T(t, j) = KUHN[t][j];
  alan.h = Vektor::Constant(8, -3.0);
  alan.alt = {-50, -50, -50};
  alan.ust = {150, 150, 150};
  alan.n = {1, 1, 1};
  EXPECT_EQ(metin([&] { hacim_agi(kutu, 5.0, eps, alan); }),
            "Boyut alanının hedef kenarları sonlu ve sıfırdan büyük olmalı.");
  // The mesher works again afterwards.
  EXPECT_GT(hacim_agi(kutu, 5.0, eps).tet.rows(), 0);
}

TEST(HacimAgi, IkiIzlektenAyniAnda) {
  // Gmsh keeps global state: concurrent calls are serialised, both give whole meshes; the
  // working directory is left alone.
  const fs::path cwd = fs::current_path();
  std::vector<Kati> k1, k2;
  std::thread a([&] { k1 = step_oku(fikstur("kutu_100x50x10.step")); });
  std::thread b([&] { k2 = step_oku(fikstur("silindir_r10_h40.step")); });
  a.join();
  b.join();
  ASSERT_EQ(k1.size(), 1u);
  ASSERT_EQ(k2.size(), 1u);
  HacimAgi h1, h2;
  std::thread c([&] { h1 = hacim_agi(k1[0], 4.0, zarf(4.0, k1[0].kosegen())); });
  std::thread d([&] { h2 = hacim_agi(k2[0], 2.0, zarf(2.0, k2[0].kosegen())); });
  c.join();
  d.join();
  for (const HacimAgi* h : {&h1, &h2}) {
    ASSERT_GT(h->tet.rows(), 0);
    Tet10 t(h->tet.rows(), 10);
    t.setZero();
    t.leftCols(4) = h->tet;
    EXPECT_GT(eleman::yon_isareti(h->kose, t).minCoeff(), 0);
  }
  EXPECT_EQ(fs::current_path(), cwd);
}

// A solid whose one closed boundary came in several shells (the box's six faces in three shells of
// two) is sewn into one when read: one shell, the box's volume and faces, and it meshes whole.
TEST(AgKur, BolunmusKabukDikilir) {
  const TopoDS_Solid kutu = TopoDS::Solid(BRepPrimAPI_MakeBox(40, 20, 10).Shape());
  BRep_Builder b;
  TopoDS_Shell kabuk[3];
  for (auto& k : kabuk) b.MakeShell(k);
  int i = 0;
  for (TopExp_Explorer e(kutu, TopAbs_FACE); e.More(); e.Next(), ++i) b.Add(kabuk[i / 2], e.Current());
  TopoDS_Solid s;
  b.MakeSolid(s);
  for (const auto& k : kabuk) b.Add(s, k);
  const std::vector<Kati> k = katilar(s);
  ASSERT_EQ(k.size(), 1u);
  int kabuklar = 0;
  for (TopExp_Explorer e(*k[0].sekil, TopAbs_SHELL); e.More(); e.Next()) ++kabuklar;
  EXPECT_EQ(kabuklar, 1);
  EXPECT_NEAR(k[0].hacim, 8000.0, 1e-6);
  EXPECT_EQ(k[0].yuzler.size(), 6u);
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = 4.0;
  const Ag ag = ag_kur(k[0], ayar);
  EXPECT_NEAR(ag.hacim, 8000.0, 1e-6);
  for (const auto& [no, fark] : yuz_alan_farklari(ag, k[0])) EXPECT_LE(std::abs(fark), 1e-9) << "yüz " << no;
}

namespace {
// A cylinder (radius 10, height 40) whose one rim curve is moved by kayma in the lateral face's
// parameters.
TopoDS_Solid kaymis_silindir(double kayma) {
  const TopoDS_Solid silindir = TopoDS::Solid(BRepPrimAPI_MakeCylinder(10.0, 40.0).Shape());
  for (TopExp_Explorer e(silindir, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face yuz = TopoDS::Face(e.Current());
    if (BRepAdaptor_Surface(yuz).GetType() != GeomAbs_Cylinder) continue;
    for (TopExp_Explorer k(yuz, TopAbs_EDGE); k.More(); k.Next()) {
      const TopoDS_Edge kenar = TopoDS::Edge(k.Current());
      if (BRep_Tool::IsClosed(kenar, yuz)) continue;  // the seam
      double a, b;
      Handle(Geom2d_Curve) c = Handle(Geom2d_Curve)::DownCast(BRep_Tool::CurveOnSurface(kenar, yuz, a, b)->Copy());
      c->Translate(gp_Vec2d(kayma, 0.0));
      BRep_Builder().UpdateEdge(kenar, c, yuz, BRep_Tool::Tolerance(kenar));
      return silindir;
    }
  }
  return silindir;
}

// A 10 mm cube whose top face holds one of its edges by a curve in the face's parameters that
// bulges 12 mm inwards, out past the opposite edge, while the edge runs straight (its tolerance as
// wide as the bulge; a CAD file held a face 0.8 mm across by curves 0.14 mm off its edges): the
// face's boundary crosses itself in its parameters. The top face's number with the solid.
std::pair<TopoDS_Solid, int64_t> bukuk_egrili_kup() {
  const TopoDS_Solid kup = TopoDS::Solid(BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape());
  TopTools_IndexedMapOfShape yuzler;
  TopExp::MapShapes(kup, TopAbs_FACE, yuzler);
  for (int i = 1; i <= yuzler.Extent(); ++i) {
    const TopoDS_Face yuz = TopoDS::Face(yuzler(i));
    double u0, u1, v0, v1;
    BRepTools::UVBounds(yuz, u0, u1, v0, v1);
    const gp_Pnt2d orta(0.5 * (u0 + u1), 0.5 * (v0 + v1));
    if (BRepAdaptor_Surface(yuz).Value(orta.X(), orta.Y()).Z() < 9.0) continue;
    const TopoDS_Edge kenar = TopoDS::Edge(TopExp_Explorer(yuz, TopAbs_EDGE).Current());
    double a, b;
    const Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(kenar, yuz, a, b);
    const gp_Pnt2d p = c->Value(a), q = c->Value(b), m((p.XY() + q.XY()) / 2.0);
    gp_Vec2d ic(p.Y() - q.Y(), q.X() - p.X());
    ic.Normalize();
    if (ic.Dot(gp_Vec2d(m, orta)) < 0.0) ic.Reverse();
    TColgp_Array1OfPnt2d kutup(1, 3);
    kutup(1) = p;
    kutup(2) = m.Translated(24.0 * ic);  // the middle of the curve 12 mm in
    kutup(3) = q;
    TColStd_Array1OfReal dugum(1, 2);
    dugum(1) = a;
    dugum(2) = b;
    TColStd_Array1OfInteger kat(1, 2);
    kat.Init(3);
    BRep_Builder().UpdateEdge(kenar, new Geom2d_BSplineCurve(kutup, dugum, kat, 2), yuz, 12.0);
    return {kup, i};
  }
  return {kup, 0};
}

// A cylinder (radius 10, height 40) whose rim at the top is stored as an arc of `tur` turns, on
// its curve and on both faces' curves (a CAD system wrote rims so): the wall's parameters span
// that many periods and the lid's integral counts its disc as often.
TopoDS_Solid cok_turlu_silindir(double tur) {
  const TopoDS_Solid silindir = TopoDS::Solid(BRepPrimAPI_MakeCylinder(10.0, 40.0).Shape());
  for (TopExp_Explorer e(silindir, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge kenar = TopoDS::Edge(e.Current());
    const BRepAdaptor_Curve c(kenar);
    if (c.GetType() != GeomAbs_Circle || c.Value(c.FirstParameter()).Z() < 20.0) continue;
    BRep_Builder().Range(kenar, c.FirstParameter(), c.FirstParameter() + tur * 2.0 * std::numbers::pi);
    break;
  }
  return silindir;
}

// The cylinder (radius 10, height 40) with a blind radial hole (radius 2, from 6 mm off the axis
// out through the wall at half height) on the wall's seam, so that the seam runs through the hole,
// and the top rim stored as an arc of `tur` turns: the wall winds round that often and the hole's
// rim on it lies half on each side of the seam.
TopoDS_Solid delikli_cok_turlu_silindir(double tur) {
  const TopoDS_Shape silindir = BRepPrimAPI_MakeCylinder(10.0, 40.0).Shape();
  const TopoDS_Shape delik =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(6.0, 0.0, 20.0), gp_Dir(1.0, 0.0, 0.0)), 2.0, 6.0).Shape();
  TopExp_Explorer e(BRepAlgoAPI_Cut(silindir, delik).Shape(), TopAbs_SOLID);
  const TopoDS_Solid sekil = TopoDS::Solid(e.Current());
  for (TopExp_Explorer k(sekil, TopAbs_EDGE); k.More(); k.Next()) {
    const TopoDS_Edge kenar = TopoDS::Edge(k.Current());
    const BRepAdaptor_Curve c(kenar);
    if (c.GetType() != GeomAbs_Circle || c.Value(c.FirstParameter()).Z() < 30.0) continue;
    BRep_Builder().Range(kenar, c.FirstParameter(), c.FirstParameter() + tur * 2.0 * std::numbers::pi);
    break;
  }
  return sekil;
}

// A cylinder (radius 5, height 10) whose wall's top rim runs along one arc there and back: from the
// seam 0.1 rad along the circle, on to π + 0.1 rad, back over a second edge on the same arc, and
// back over the first edge to the seam (a CAD file wrote a hole's rim so); the lid keeps the
// whole circle.
TopoDS_Solid ortusen_kenarli_silindir() {
  const double r = 5.0, h = 10.0, pi = std::numbers::pi;
  const TopoDS_Shape silindir = BRepPrimAPI_MakeCylinder(r, h).Shape();
  BRep_Builder b;
  TopoDS_Shell kabuk;
  b.MakeShell(kabuk);
  for (TopExp_Explorer e(silindir, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    if (BRepAdaptor_Surface(f).GetType() != GeomAbs_Cylinder) {
      b.Add(kabuk, f);
      continue;
    }
    TopLoc_Location yer;
    TopoDS_Face duvar;
    b.MakeFace(duvar, BRep_Tool::Surface(f, yer), yer, 1e-7);
    std::vector<TopoDS_Shape> sira, tepe;
    for (TopExp_Explorer k(TopExp_Explorer(f, TopAbs_WIRE).Current(), TopAbs_EDGE); k.More(); k.Next()) {
      const TopoDS_Edge kenar = TopoDS::Edge(k.Current());
      const BRepAdaptor_Curve c(kenar);
      if (c.GetType() != GeomAbs_Circle || c.Value(c.FirstParameter()).Z() < 0.5 * h) {
        sira.push_back(kenar);
        continue;
      }
      const TopoDS_Vertex v = TopExp::FirstVertex(kenar);
      const Handle(Geom_Circle) cember = new Geom_Circle(c.Circle());
      const double t1 = 2.0 * pi - 0.1, t2 = pi + 0.1;
      const TopoDS_Vertex p1 = BRepBuilderAPI_MakeVertex(cember->Value(t1)),
                          p2 = BRepBuilderAPI_MakeVertex(cember->Value(t2));
      const TopoDS_Edge a1 =
          BRepBuilderAPI_MakeEdge(cember, p1, TopoDS::Vertex(v.Oriented(TopAbs_REVERSED)), t1, 2.0 * pi);
      const TopoDS_Edge a2 = BRepBuilderAPI_MakeEdge(cember, p2, p1, t2, t1),
                        a3 = BRepBuilderAPI_MakeEdge(cember, p2, p1, t2, t1);
      const Handle(Geom2d_Line) cizgi = new Geom2d_Line(gp_Pnt2d(0.0, h), gp_Dir2d(1.0, 0.0));
      b.UpdateEdge(a1, cizgi, cizgi, duvar, 1e-7);  // on the wall both ways, as the file has it
      b.UpdateEdge(a2, cizgi, duvar, 1e-7);
      b.UpdateEdge(a3, cizgi, duvar, 1e-7);
      tepe = {a1.Reversed(), a2.Reversed(), a3, a1};
    }
    // The wire from the seam on, the rim last.
    TopoDS_Wire tel;
    b.MakeWire(tel);
    for (const auto& k : sira) b.Add(tel, k);
    for (const auto& k : tepe) b.Add(tel, k);
    b.Add(duvar, tel);
    if (f.Orientation() == TopAbs_REVERSED) duvar.Reverse();
    b.Add(kabuk, duvar);
  }
  TopoDS_Solid s;
  b.MakeSolid(s);
  b.Add(s, kabuk);
  return s;
}

// Volume of that solid: the cylinder's less the hole's, whose outer end follows the wall
// (Simpson's rule across the hole's width, y = 2 sin t).
double delikli_silindir_hacmi() {
  const int n = 2000;
  const double a = 2.0, h = std::numbers::pi / n;
  double t = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double c = std::cos(-0.5 * std::numbers::pi + i * h), y = a * std::sin(-0.5 * std::numbers::pi + i * h);
    const double f = 2.0 * a * a * c * c * (std::sqrt(100.0 - y * y) - 6.0);
    t += f * (i == 0 || i == n ? 1.0 : i % 2 == 1 ? 4.0 : 2.0);
  }
  return std::numbers::pi * 100.0 * 40.0 - t * h / 3.0;
}

// A plate 10 × 2 × 10 with a through hole of radius 1.5 along y, whose hole wall's rim at y = 2
// runs along one arc there and back as a CAD file wrote one: from the seam 0.1 rad on, over the
// half circle, back over a second edge on the same arc and back to the seam; the upper half of its
// rim is missing. The plate's face there keeps the hole's whole circle (the two halves), and a
// disc lies over the hole as a skin, bounded by the second lower arc and the plate's upper one.
// Without the skin, the rim goes there and back over the plate's own lower arc only.
TopoDS_Solid deri_ortulu_delikli_levha(bool deri) {
  const double r = 1.5, pi = std::numbers::pi;
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(gp_Pnt(-5.0, 0.0, -5.0), 10.0, 2.0, 10.0).Shape();
  const TopoDS_Shape silindir =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, -1.0, 0.0), gp_Dir(0.0, 1.0, 0.0)), r, 4.0).Shape();
  const TopoDS_Shape levha = BRepAlgoAPI_Cut(kutu, silindir).Shape();
  TopoDS_Face duvar, tepe;
  TopoDS_Edge cember;
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    const BRepAdaptor_Surface s(f);
    if (s.GetType() == GeomAbs_Cylinder) duvar = f;
    if (s.GetType() == GeomAbs_Plane && std::abs(s.Plane().Location().Y() - 2.0) < 1e-9) tepe = f;
  }
  for (TopExp_Explorer k(duvar, TopAbs_EDGE); k.More(); k.Next()) {
    const TopoDS_Edge e = TopoDS::Edge(k.Current());
    if (!BRep_Tool::IsClosed(e, duvar) && BRepAdaptor_Curve(e).Value(0.0).Y() > 1.0) cember = e;
  }
  const Handle(Geom_CylindricalSurface) yuzey = Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(duvar));
  const gp_Ax3 eksen = yuzey->Position();
  const TopoDS_Vertex dikis = TopExp::FirstVertex(cember);
  double us, v;
  ElSLib::Parameters(yuzey->Cylinder(), BRep_Tool::Pnt(dikis), us, v);
  const Handle(Geom_Circle) daire = new Geom_Circle(
      gp_Ax2(eksen.Location().Translated(v * gp_Vec(eksen.Direction())), eksen.Direction(), eksen.XDirection()), r);
  const TopoDS_Vertex p = BRepBuilderAPI_MakeVertex(daire->Value(us + 0.1)),
                      q = BRepBuilderAPI_MakeVertex(daire->Value(us + pi + 0.1));
  auto yay = [&](const TopoDS_Vertex& a, const TopoDS_Vertex& b, double t0, double t1) {
    return TopoDS::Edge(BRepBuilderAPI_MakeEdge(daire, TopoDS::Vertex(a.Oriented(TopAbs_FORWARD)),
                                                TopoDS::Vertex(b.Oriented(TopAbs_REVERSED)), t0, t1)
                            .Edge());
  };
  const TopoDS_Edge s = yay(dikis, p, us, us + 0.1), alt = yay(p, q, us + 0.1, us + pi + 0.1),
                    alt2 = deri ? yay(p, q, us + 0.1, us + pi + 0.1) : alt,
                    ust = yay(q, p, us + pi + 0.1, us + 2.0 * pi + 0.1);
  BRep_Builder b;
  const Handle(Geom2d_Line) cizgi = new Geom2d_Line(gp_Pnt2d(0.0, v), gp_Dir2d(1.0, 0.0));
  const TopoDS_Face duvar_i = TopoDS::Face(duvar.Oriented(TopAbs_FORWARD));
  b.UpdateEdge(s, cizgi, cizgi, duvar_i, 1e-7);
  b.UpdateEdge(alt, cizgi, duvar_i, 1e-7);
  b.UpdateEdge(alt2, cizgi, duvar_i, 1e-7);
  // Orientations as the faces store them: the rim's sense on the wall decides every other.
  TopAbs_Orientation yon = TopAbs_FORWARD;
  for (TopExp_Explorer k(duvar_i, TopAbs_EDGE); k.More(); k.Next())
    if (k.Current().IsSame(cember)) yon = k.Current().Orientation();
  const bool ileri = yon == TopAbs_FORWARD;
  auto yonlu = [](const TopoDS_Edge& e, bool f) {
    return TopoDS::Edge(e.Oriented(f ? TopAbs_FORWARD : TopAbs_REVERSED));
  };
  auto yeni_yuz = [&](const TopoDS_Face& f, const TopoDS_Edge& cikan, const std::vector<TopoDS_Edge>& ekle) {
    TopLoc_Location yer;
    TopoDS_Face y;
    b.MakeFace(y, BRep_Tool::Surface(f, yer), yer, 1e-7);
    TopoDS_Wire ek;
    b.MakeWire(ek);
    for (TopExp_Explorer t(f.Oriented(TopAbs_FORWARD), TopAbs_WIRE); t.More(); t.Next()) {
      bool var = false;
      for (TopExp_Explorer k(t.Current(), TopAbs_EDGE); k.More(); k.Next()) var = var || k.Current().IsSame(cikan);
      if (!var) b.Add(y, t.Current());
      for (TopExp_Explorer k(t.Current(), TopAbs_EDGE); var && k.More(); k.Next())
        if (!k.Current().IsSame(cikan)) b.Add(ek, k.Current());
    }
    for (const auto& e : ekle) b.Add(ek, e);
    b.Add(y, ek);
    return TopoDS::Face(y.Oriented(f.Orientation()));
  };
  // The wall: the seam and the lower rim as they were; the plate: its outer rim, the two halves.
  const TopoDS_Face yeni_duvar =
      yeni_yuz(duvar, cember,
               {yonlu(s, true), yonlu(ileri ? alt : alt2, true), yonlu(ileri ? alt2 : alt, false), yonlu(s, false)});
  // The plate runs the circle against the wall.
  const bool tepe_ileri = (tepe.Orientation() == duvar.Orientation()) != ileri;
  const TopoDS_Face yeni_tepe = yeni_yuz(tepe, cember, {yonlu(alt, tepe_ileri), yonlu(ust, tepe_ileri)});
  TopoDS_Shell kabuk;
  b.MakeShell(kabuk);
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    if (e.Current().IsSame(duvar))
      b.Add(kabuk, yeni_duvar);
    else if (e.Current().IsSame(tepe))
      b.Add(kabuk, yeni_tepe);
    else
      b.Add(kabuk, e.Current());
  }
  if (deri) {
    TopLoc_Location yer;
    TopoDS_Face d;
    b.MakeFace(d, BRep_Tool::Surface(tepe, yer), yer, 1e-7);
    TopoDS_Wire t;
    b.MakeWire(t);
    b.Add(t, yonlu(alt2, !tepe_ileri));
    b.Add(t, yonlu(ust, !tepe_ileri));
    b.Add(d, t);
    b.Add(kabuk, d.Oriented(tepe.Orientation()));
  }
  TopoDS_Solid k;
  b.MakeSolid(k);
  b.Add(k, kabuk);
  return k;
}

// The solid bounded by the shell.
TopoDS_Solid kabuktan(const TopoDS_Shell& kabuk) {
  BRep_Builder b;
  TopoDS_Solid k;
  b.MakeSolid(k);
  b.Add(k, kabuk);
  return k;
}

// The solid of `levha` with its plane face at y = y0 split: its outer wire bounds a face that runs
// on over the mouths of its holes, and its inner wires bound a skin within them, facing as the
// face or, with ters, the other way.
TopoDS_Solid derili(const TopoDS_Shape& levha, double y0, bool ters) {
  BRep_Builder b;
  TopoDS_Shell kabuk;
  b.MakeShell(kabuk);
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    const BRepAdaptor_Surface s(f);
    if (s.GetType() != GeomAbs_Plane || std::abs(s.Plane().Location().Y() - y0) > 1e-9) {
      b.Add(kabuk, f);
      continue;
    }
    TopLoc_Location yer;
    const Handle(Geom_Surface) yuzey = BRep_Tool::Surface(f, yer);
    TopoDS_Face ortu, deri;
    b.MakeFace(ortu, yuzey, yer, 1e-7);
    b.MakeFace(deri, yuzey, yer, 1e-7);
    const TopoDS_Wire dis = BRepTools::OuterWire(TopoDS::Face(f.Oriented(TopAbs_FORWARD)));
    for (TopExp_Explorer t(f.Oriented(TopAbs_FORWARD), TopAbs_WIRE); t.More(); t.Next())
      b.Add(t.Current().IsSame(dis) ? ortu : deri, t.Current().IsSame(dis) ? t.Current() : t.Current().Reversed());
    b.Add(kabuk, ortu.Oriented(f.Orientation()));
    b.Add(kabuk, deri.Oriented(ters ? TopAbs::Reverse(f.Orientation()) : f.Orientation()));
  }
  return kabuktan(kabuk);
}

// The plate 10 × 2 × 10 with its through hole of radius 1.5, whose face at y = 2 runs on over the
// hole's mouth (its hole left out), and a disc on that plane within the hole's rim, as a skin
// (a CAD file wrote a set screw's hole so).
TopoDS_Solid agzi_ortulu_delikli_levha() {
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(gp_Pnt(-5.0, 0.0, -5.0), 10.0, 2.0, 10.0).Shape();
  const TopoDS_Shape silindir =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, -1.0, 0.0), gp_Dir(0.0, 1.0, 0.0)), 1.5, 4.0).Shape();
  return derili(BRepAlgoAPI_Cut(kutu, silindir).Shape(), 2.0, false);
}

// The face f built anew on its surface with each of its edges `eski` replaced by the edges `yeni`
// (running from eski's first vertex to its last, in order), in place in its wire.
TopoDS_Face kenari_degistir(const TopoDS_Face& f, const TopoDS_Edge& eski, const std::vector<TopoDS_Edge>& yeni) {
  BRep_Builder b;
  TopLoc_Location yer;
  TopoDS_Face y;
  b.MakeFace(y, BRep_Tool::Surface(f, yer), yer, 1e-7);
  for (TopExp_Explorer t(f.Oriented(TopAbs_FORWARD), TopAbs_WIRE); t.More(); t.Next()) {
    TopoDS_Wire w;
    b.MakeWire(w);
    for (TopExp_Explorer k(t.Current(), TopAbs_EDGE); k.More(); k.Next()) {
      if (!k.Current().IsSame(eski)) {
        b.Add(w, k.Current());
      } else if (k.Current().Orientation() == TopAbs_FORWARD) {
        for (const auto& e : yeni) b.Add(w, e);
      } else {
        for (auto e = yeni.rbegin(); e != yeni.rend(); ++e) b.Add(w, e->Reversed());
      }
    }
    b.Add(y, w);
  }
  for (const auto& e : yeni) ShapeFix_Edge().FixAddPCurve(e, y, false, 1e-7);
  return TopoDS::Face(y.Oriented(f.Orientation()));
}

// The plate 10 × 2 × 10 with a half-round notch of radius 1.5 in its edge z = 5, whose wall's
// rim at y = 0 is stored as the circle's other half in two arcs, beyond the plate, and the
// bottom face runs round them (a CAD file wrote a slot's end so): the wall's boundary does not
// close on its surface.
TopoDS_Solid ters_yarim_centikli_levha() {
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(gp_Pnt(-5.0, 0.0, -5.0), 10.0, 2.0, 10.0).Shape();
  const TopoDS_Shape silindir =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, -1.0, 5.0), gp_Dir(0.0, 1.0, 0.0)), 1.5, 4.0).Shape();
  const TopoDS_Shape levha = BRepAlgoAPI_Cut(kutu, silindir).Shape();
  TopoDS_Face duvar, taban;
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    const BRepAdaptor_Surface s(TopoDS::Face(e.Current()));
    if (s.GetType() == GeomAbs_Cylinder) duvar = TopoDS::Face(e.Current());
    if (s.GetType() == GeomAbs_Plane && s.Plane().Axis().Direction().IsParallel(gp::DY(), 1e-9) &&
        std::abs(s.Plane().Location().Y()) < 1e-9)
      taban = TopoDS::Face(e.Current());
  }
  TopoDS_Edge alt;
  for (TopExp_Explorer k(duvar, TopAbs_EDGE); k.More(); k.Next()) {
    const BRepAdaptor_Curve c(TopoDS::Edge(k.Current()));
    if (c.GetType() == GeomAbs_Circle && std::abs(c.Value(c.FirstParameter()).Y()) < 1e-9)
      alt = TopoDS::Edge(k.Current().Oriented(TopAbs_FORWARD));
  }
  double t0, t1;
  const Handle(Geom_Curve) c = BRep_Tool::Curve(alt, t0, t1);
  TopoDS_Vertex a, b;
  TopExp::Vertices(alt, a, b);
  // From a to b the other way round the circle, through m.
  const double u0 = t0, u1 = t1 - 2.0 * std::numbers::pi, um = 0.5 * (u0 + u1);
  const TopoDS_Vertex m = BRepBuilderAPI_MakeVertex(c->Value(um));
  const TopoDS_Edge e1 = BRepBuilderAPI_MakeEdge(c, TopoDS::Vertex(m.Oriented(TopAbs_FORWARD)),
                                                 TopoDS::Vertex(a.Oriented(TopAbs_REVERSED)), um, u0);
  const TopoDS_Edge e2 = BRepBuilderAPI_MakeEdge(c, TopoDS::Vertex(b.Oriented(TopAbs_FORWARD)),
                                                 TopoDS::Vertex(m.Oriented(TopAbs_REVERSED)), u1, um);
  const std::vector<TopoDS_Edge> obur = {TopoDS::Edge(e1.Reversed()), TopoDS::Edge(e2.Reversed())};
  BRep_Builder bb;
  TopoDS_Shell kabuk;
  bb.MakeShell(kabuk);
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    bb.Add(kabuk, f.IsSame(duvar) || f.IsSame(taban) ? kenari_degistir(f, alt, obur) : f);
  }
  return kabuktan(kabuk);
}

// The plate 10 × 2 × 10 with a counterbore of radius 2 down to y = 1 over a through hole of
// radius 1, whose floor is stored as the whole disc of radius 2 and the hole's mouth as a disc
// on it facing the other way (a CAD file wrote a slotted pocket's floor so).
TopoDS_Solid ters_derili_kademeli_delik() {
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(gp_Pnt(-5.0, 0.0, -5.0), 10.0, 2.0, 10.0).Shape();
  const TopoDS_Shape havsa =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, 1.0, 0.0), gp_Dir(0.0, 1.0, 0.0)), 2.0, 2.0).Shape();
  const TopoDS_Shape delik =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, -1.0, 0.0), gp_Dir(0.0, 1.0, 0.0)), 1.0, 4.0).Shape();
  return derili(BRepAlgoAPI_Cut(BRepAlgoAPI_Cut(kutu, havsa).Shape(), delik).Shape(), 1.0, true);
}
// The plate 10 × 2 × 10 with a pocket x ∈ [0, 3], z ∈ [-3, 3] down to y = 1 and a through hole of
// radius 1 round the y axis, half beneath the pocket: stored with the pocket's floor as the whole
// rectangle and the hole's ceiling as the whole disc, overlapping where the hole opens into the
// pocket (a CAD file wrote a slotted pocket so).
TopoDS_Solid ortusen_tabanli_cep() {
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(gp_Pnt(-5.0, 0.0, -5.0), 10.0, 2.0, 10.0).Shape();
  const TopoDS_Shape cep = BRepPrimAPI_MakeBox(gp_Pnt(0.0, 1.0, -3.0), 3.0, 2.0, 6.0).Shape();
  const TopoDS_Shape delik =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, -1.0, 0.0), gp_Dir(0.0, 1.0, 0.0)), 1.0, 2.0).Shape();
  const TopoDS_Shape levha = BRepAlgoAPI_Cut(BRepAlgoAPI_Cut(kutu, cep).Shape(), delik).Shape();
  TopoDS_Face taban, tavan;
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    const BRepAdaptor_Surface s(f);
    if (s.GetType() != GeomAbs_Plane || std::abs(s.Plane().Location().Y() - 1.0) > 1e-9 ||
        !s.Plane().Axis().Direction().IsParallel(gp::DY(), 1e-9))
      continue;
    // The ceiling is the half disc: one arc and one line.
    int n = 0;
    for (TopExp_Explorer k(f, TopAbs_EDGE); k.More(); k.Next()) ++n;
    (n == 2 ? tavan : taban) = f;
  }
  auto turden = [](const TopoDS_Face& f, GeomAbs_CurveType t) {
    for (TopExp_Explorer k(f, TopAbs_EDGE); k.More(); k.Next())
      if (BRepAdaptor_Curve(TopoDS::Edge(k.Current())).GetType() == t)
        return TopoDS::Edge(k.Current().Oriented(TopAbs_FORWARD));
    return TopoDS_Edge();
  };
  const TopoDS_Edge yay = turden(taban, GeomAbs_Circle), cizgi = turden(tavan, GeomAbs_Line);
  // Each takes the other's edge, run from the first vertex of the one it replaces.
  auto yonlu = [](const TopoDS_Edge& e, const TopoDS_Edge& yerine) {
    return TopExp::FirstVertex(e).IsSame(TopExp::FirstVertex(yerine)) ? e : TopoDS::Edge(e.Reversed());
  };
  BRep_Builder b;
  TopoDS_Shell kabuk;
  b.MakeShell(kabuk);
  for (TopExp_Explorer e(levha, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face f = TopoDS::Face(e.Current());
    if (f.IsSame(taban))
      b.Add(kabuk, kenari_degistir(f, yay, {yonlu(cizgi, yay)}));
    else if (f.IsSame(tavan))
      b.Add(kabuk, kenari_degistir(f, cizgi, {yonlu(yay, cizgi)}));
    else
      b.Add(kabuk, f);
  }
  return kabuktan(kabuk);
}
}  // namespace

// A periodic face whose rim curve lies a period away in the face's parameters (the wire is not
// closed there; a CAD system wrote such holes): neither the kernel's triangulation nor Gmsh's
// surface mesher takes the face as it is. Read, the face is healed with its edges still shared:
// the surface triangulation is closed (every edge of two triangles) and encloses the cylinder's
// volume, and the solid meshes whole with every face's area. So too a rim stored as an arc of
// several turns (the face winds round as often and the lid's area counts as many discs): the
// arc is rebuilt as the one turn between its vertices; with a hole across the wall's seam too,
// which stays a hole (the wall's area without it).
TEST(AgKur, PeriyotKaymisYuzOnarilir) {
  const double r = 10.0, h = 40.0;
  struct Durum {
    std::string ad;
    TopoDS_Solid sekil;
    double hacim;
    size_t yuz;
    double duvar;  // the wall's area
    double pay;    // of the read volume: the hole's edges are the kernel's fitted intersection curves
  };
  const double silindir = std::numbers::pi * r * r * h, duvar = 2.0 * std::numbers::pi * r * h;
  const std::vector<Durum> durumlar = {
      {"kayma 2π", kaymis_silindir(2.0 * std::numbers::pi), silindir, 3, duvar, 1e-9},
      {"kayma -2π", kaymis_silindir(-2.0 * std::numbers::pi), silindir, 3, duvar, 1e-9},
      {"tepe yayı 3 tur", cok_turlu_silindir(3.0), silindir, 3, duvar, 1e-9},
      {"tepe yayı 20 tur", cok_turlu_silindir(20.0), silindir, 3, duvar, 1e-9},
      // The hole takes about its cross-section (4π) from the wall, less the wall's bulge over it.
      {"dikişte delik, tepe yayı 20 tur", delikli_cok_turlu_silindir(20.0), delikli_silindir_hacmi(), 5,
       duvar - 4.0 * std::numbers::pi, 1e-5},
  };
  for (const auto& [ad, sekil, hacim, yuz, duvar_alani, pay] : durumlar) {
    SCOPED_TRACE(ad);
    const std::vector<Kati> k = katilar(sekil);
    ASSERT_EQ(k.size(), 1u);
    ASSERT_EQ(k[0].yuzler.size(), yuz);
    EXPECT_NEAR(k[0].hacim / hacim, 1.0, pay);
    EXPECT_NEAR(k[0].yuzler[0].alan / duvar_alani, 1.0, 2e-4);
    const YuzeyAgi s = yuzey_agi(k[0]);
    const auto [acik, kapali] = kapalilik(s);
    EXPECT_EQ(acik, 0);
    EXPECT_NEAR(kapali / hacim, 1.0, 1e-3);  // chords of the rims and the wall
    AgAyarlari ayar;
    ayar.izdusum = false;
    ayar.kenar = 5.0;
    const Ag ag = ag_kur(k[0], ayar);
    // Chords of sagitta at most s take at most 2 s / 3 of the volume per area of a convex wall
    // (4 s / (3 r) of the cylinder's), and add as much on the hole's concave one.
    const double sehim = zarf(5.0, k[0].kosegen()) * k[0].kosegen();
    double ic = 0.0;
    for (size_t i = 1; i < k[0].yuzler.size(); ++i)
      if (k[0].yuzler[i].tur == "silindir") ic += k[0].yuzler[i].alan;
    EXPECT_LT(ag.hacim, hacim + 2.0 * sehim / 3.0 * ic);
    EXPECT_GT(ag.hacim, hacim - 2.0 * sehim / 3.0 * duvar_alani);
    for (const auto& [no, fark] : yuz_alan_farklari(ag, k[0])) EXPECT_LE(std::abs(fark), 0.03) << "yüz " << no;
  }
}

// A hole's wall whose rim runs along one arc there and back, the rest of it missing, beside a
// skin over the hole (as a CAD file wrote a pin hole): read, the skin is dropped and the wall
// built anew within the edges its neighbours leave free; the plate less the hole in volume,
// faces and areas, a closed triangulation, and a whole mesh. Without the skin the neighbours
// leave one half of the rim only: the solid is left as read.
TEST(AgKur, DeriOrtuluDelikOnarilir) {
  const double r = 1.5, hacim = 200.0 - std::numbers::pi * r * r * 2.0;
  const TopoDS_Solid bozuk = deri_ortulu_delikli_levha(true);
  // As stored, the skin counts in the volume.
  EXPECT_GT(std::abs(kati_bilgisi(1, bozuk).hacim / hacim - 1.0), 0.01);
  const std::vector<Kati> k = katilar(bozuk);
  ASSERT_EQ(k.size(), 1u);
  ASSERT_EQ(k[0].yuzler.size(), 7u);
  EXPECT_NEAR(k[0].hacim / hacim, 1.0, 1e-9);
  const int64_t d = tur_no(k[0], "silindir");
  ASSERT_GT(d, 0);
  EXPECT_NEAR(k[0].yuzler[d - 1].alan / (2.0 * std::numbers::pi * r * 2.0), 1.0, 1e-6);
  double tepe = 0.0;
  for (const auto& y : k[0].yuzler)
    if (y.tur == "düzlem" && std::abs(y.merkez[1] - 2.0) < 1e-9) tepe += y.alan;
  EXPECT_NEAR(tepe, 100.0 - std::numbers::pi * r * r, 1e-6);
  kapali_ve_aglanir(k[0], hacim);

  // A cylinder's wall whose rim runs there and back while the lid keeps the whole circle: the
  // wall is built anew between the two circles.
  const std::vector<Kati> silindir = katilar(ortusen_kenarli_silindir());
  ASSERT_EQ(silindir.size(), 1u);
  ASSERT_EQ(silindir[0].yuzler.size(), 3u);
  EXPECT_NEAR(silindir[0].hacim / (std::numbers::pi * 25.0 * 10.0), 1.0, 1e-9);
  EXPECT_NEAR(silindir[0].yuzler[tur_no(silindir[0], "silindir") - 1].alan / (std::numbers::pi * 100.0), 1.0, 1e-9);
  EXPECT_GT(yuzey_agi(silindir[0]).F.rows(), 0);

  // A face that runs on over the hole's mouth, with a skin on it there: the skin is dropped and
  // its rim made the face's hole.
  const TopoDS_Solid agiz = agzi_ortulu_delikli_levha();
  EXPECT_GT(std::abs(kati_bilgisi(1, agiz).hacim / hacim - 1.0), 0.01);
  const std::vector<Kati> agzi_acik = katilar(agiz);
  ASSERT_EQ(agzi_acik.size(), 1u);
  ASSERT_EQ(agzi_acik[0].yuzler.size(), 7u);
  EXPECT_NEAR(agzi_acik[0].hacim / hacim, 1.0, 1e-9);
  double ust = 0.0;
  for (const auto& y : agzi_acik[0].yuzler)
    if (y.tur == "düzlem" && std::abs(y.merkez[1] - 2.0) < 1e-9) ust += y.alan;
  EXPECT_NEAR(ust, 100.0 - std::numbers::pi * r * r, 1e-6);
  EXPECT_GT(yuzey_agi(agzi_acik[0]).F.rows(), 0);

  // Left as read: the wall keeps its rim there and back.
  const TopoDS_Solid yarim = deri_ortulu_delikli_levha(false);
  const std::vector<Kati> deri_yok = katilar(yarim);
  ASSERT_EQ(deri_yok[0].yuzler.size(), 7u);
  EXPECT_EQ(deri_yok[0].hacim, kati_bilgisi(1, yarim).hacim);
}

// A slot's end whose rim on one face lies on the circle's other half (its wall cannot close on
// its surface); a hole's mouth stored as a disc facing against the floor it lies within; a
// pocket's floor and a hole's ceiling facing opposite ways over each other where the hole opens
// into the pocket. Read, the rim is moved to the half the wall's other rim lies on, and faces
// facing opposite ways cancel where they overlap: the intact part's volume, faces and areas, a
// closed triangulation and a whole mesh.
TEST(AgKur, OburYaridakiKenarVeTersDeriOnarilir) {
  const double pi = std::numbers::pi;
  struct Alan {
    std::string tur;
    double y;   // the faces of that kind centred at this height
    double ny;  // planes: the sign of their normal's y
    double alan;
  };
  struct Durum {
    std::string ad;
    TopoDS_Solid sekil;
    size_t yuz;
    double hacim;
    std::vector<Alan> alanlar;
  };
  const std::vector<Durum> durumlar = {
      {"çentiğin alt kenarı öbür yarıda",
       ters_yarim_centikli_levha(),
       8,
       200.0 - 2.25 * pi,
       {{"silindir", 1.0, 0.0, 3.0 * pi}, {"düzlem", 0.0, -1.0, 100.0 - 1.125 * pi}}},
      {"deliğin ağzı ters yüzlü disk",
       ters_derili_kademeli_delik(),
       9,
       200.0 - 5.0 * pi,
       {{"düzlem", 1.0, 1.0, 3.0 * pi}, {"düzlem", 0.0, -1.0, 100.0 - pi}}},
      {"cebin tabanı ile deliğin tavanı üst üste",
       ortusen_tabanli_cep(),
       13,
       182.0 - pi,
       {{"düzlem", 1.0, 1.0, 18.0 - 0.5 * pi}, {"düzlem", 1.0, -1.0, 0.5 * pi}}},
  };
  for (const auto& [ad, sekil, yuz, hacim, alanlar] : durumlar) {
    SCOPED_TRACE(ad);
    const std::vector<Kati> k = katilar(sekil);
    ASSERT_EQ(k.size(), 1u);
    ASSERT_EQ(k[0].yuzler.size(), yuz);
    EXPECT_NEAR(k[0].hacim / hacim, 1.0, 1e-9);
    for (const auto& a : alanlar) {
      double toplam = 0.0;
      for (const auto& y : k[0].yuzler)
        if (y.tur == a.tur && std::abs(y.merkez[1] - a.y) < 1e-9 && (!y.normal || (*y.normal)[1] * a.ny > 0.5))
          toplam += y.alan;
      EXPECT_NEAR(toplam / a.alan, 1.0, 1e-9) << a.tur << " y = " << a.y;
    }
    kapali_ve_aglanir(k[0], hacim);
  }
}

// The solids of an assembly come placed (turned and moved), a part used twice as two placings of
// one shape: each broken solid above, placed twice in a compound beside a box, gets the repair
// it gets alone at both places, in the same faces, volume and triangulation.
TEST(AgKur, MontajdakiKatiAyniOnarimiAlir) {
  const double pi = std::numbers::pi;
  struct Durum {
    std::string ad;
    std::function<TopoDS_Solid()> yap;  // made afresh for each reading: repairs may change it
    size_t yuz;
    double hacim;
  };
  const std::vector<Durum> durumlar = {
      {"kayma 2π", [pi] { return kaymis_silindir(2.0 * pi); }, 3, pi * 100.0 * 40.0},
      {"tepe yayı 3 tur", [] { return cok_turlu_silindir(3.0); }, 3, pi * 100.0 * 40.0},
      {"deri örtülü delik", [] { return deri_ortulu_delikli_levha(true); }, 7, 200.0 - pi * 2.25 * 2.0},
      {"çentiğin alt kenarı öbür yarıda", ters_yarim_centikli_levha, 8, 200.0 - 2.25 * pi},
      {"deliğin ağzı ters yüzlü disk", ters_derili_kademeli_delik, 9, 200.0 - 5.0 * pi},
      {"cebin tabanı ile deliğin tavanı üst üste", ortusen_tabanli_cep, 13, 182.0 - pi},
      {"üçe bölünmüş kabuk", [] { return test::uce_bolunmus_kutu(1e-3); }, 6, 8000.0},
  };
  gp_Trsf don, kaydir;
  don.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  kaydir.SetTranslation(gp_Vec(100.0, -50.0, 25.0));
  const TopLoc_Location yer(kaydir * don), yer2(kaydir.Inverted());
  for (const auto& [ad, yap, yuz, hacim] : durumlar) {
    SCOPED_TRACE(ad);
    BRep_Builder b;
    TopoDS_Compound montaj;
    b.MakeCompound(montaj);
    b.Add(montaj, BRepPrimAPI_MakeBox(gp_Pnt(-20, 0, 0), 5, 5, 5).Shape());
    const TopoDS_Solid sekil = yap();
    b.Add(montaj, sekil.Moved(yer));
    b.Add(montaj, sekil.Moved(yer2));
    const std::vector<Kati> k = katilar(montaj), tek = katilar(yap());
    ASSERT_EQ(tek.size(), 1u);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_NEAR(k[0].hacim, 125.0, 1e-9);
    for (size_t i = 1; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(k[i].onarimlar, tek[0].onarimlar);
      ASSERT_EQ(k[i].yuzler.size(), yuz);
      EXPECT_NEAR(k[i].hacim / hacim, 1.0, 1e-6);
      double alan = 0.0, tek_alan = 0.0;
      for (size_t j = 0; j < yuz; ++j) alan += k[i].yuzler[j].alan, tek_alan += tek[0].yuzler[j].alan;
      EXPECT_NEAR(alan / tek_alan, 1.0, 1e-6);
      const auto [acik, kapali] = kapalilik(yuzey_agi(k[i]));
      EXPECT_EQ(acik, 0);
      EXPECT_NEAR(kapali / hacim, 1.0, 2e-3);
    }
  }
}

// A periodic face whose parameters span three periods (its boundary winds round the cylinder
// three times) is refused before any triangulation, with its sentence; the intact cylinder and
// one whose rim lies a period away (healed when read) are triangulated.
TEST(YuzeyAgi, CokDolananYuzReddedilir) {
  struct Durum {
    double kayma;
    std::string hata;  // empty: triangulated
  };
  const std::vector<Durum> durumlar = {
      {0.0, ""},
      {2.0 * std::numbers::pi, ""},
      {4.0 * std::numbers::pi,
       "Katı 1, yüz 1 üçgenlenemedi: sınırı yüzün çevresini 3 kez dolanıyor (CAD dosyasında yaylar ters yönde "
       "yazılmış olabilir)."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE("kayma " + std::to_string(d.kayma));
    const Kati kati = d.hata.empty() ? katilar(kaymis_silindir(d.kayma))[0] : kati_bilgisi(1, kaymis_silindir(d.kayma));
    ASSERT_EQ(kati.yuzler[0].tur, "silindir");
    try {
      const YuzeyAgi s = yuzey_agi(kati);
      EXPECT_TRUE(d.hata.empty());
      EXPECT_GT(s.F.rows(), 0);
    } catch (const AgHatasi& e) {
      EXPECT_EQ(std::string(e.what()), d.hata);
    }
  }
}

// A face that every triangulation of the kernel leaves empty is refused with the reason the
// kernel's check of its wires finds, when it finds one: the wall whose rim runs along one arc there
// and back (read as it is); a sound face without reason.
TEST(YuzeyAgi, CadCekirdegiReddiNedenSoyler) {
  struct Durum {
    const char* ad;
    Kati kati;
    std::string hata;
  };
  const std::vector<Durum> durumlar = {
      {"kenarları üst üste", kati_bilgisi(1, ortusen_kenarli_silindir()),
       "Katı 1, yüz 1 üçgenlenemedi: sınırı kendini kesiyor (CAD dosyasında kenarları üst üste binmiş olabilir)."},
      {"sağlam", katilar(BRepPrimAPI_MakeCylinder(5.0, 10.0).Shape())[0], "Katı 1, yüz 1 üçgenlenemedi."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    AgArizasi ariza;
    ariza.cad_cekirdegi = [](int64_t yuz, int) { return yuz == 1; };
    try {
      yuzey_agi(d.kati, std::nullopt, 0.1, ariza);
      ADD_FAILURE() << "üçgenlendi";
    } catch (const AgHatasi& e) {
      EXPECT_EQ(std::string(e.what()), d.hata);
    }
  }
}

// A face that no surface algorithm of Gmsh meshes is refused in the first attempt, saying why as
// the kernel's check of its wires finds: a wall whose rim runs along one arc there and back (each
// retry on the curves that the failed attempt had split where they crossed split them on and on,
// up to the time limit), and one whose rim curve lies a period away (not healed: read as it is).
TEST(HacimAgi, UcgenlenemeyenYuzNedeniyleReddedilir) {
  AgArizasi sinir;
  sinir.aglama_suresi_s = 60.0;
  struct Durum {
    const char* ad;
    Kati kati;
    double kenar;
    std::string hata;
  };
  const std::vector<Durum> durumlar = {
      {"kenarları üst üste", kati_bilgisi(1, ortusen_kenarli_silindir()), 1.0,
       "Katı 1, yüz 1 üçgenlenemedi: sınırı kendini kesiyor (CAD dosyasında kenarları üst üste binmiş olabilir)."},
      {"kayma 2π", kati_bilgisi(1, kaymis_silindir(2.0 * std::numbers::pi)), 5.0,
       "Katı 1, yüz 1 üçgenlenemedi: sınırı yüzün üzerinde kapanmıyor (CAD dosyasında kenarları komşu yüzlerinkiyle "
       "çelişiyor olabilir)."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    try {
      hacim_agi(d.kati, d.kenar, zarf(d.kenar, d.kati.kosegen()), std::nullopt, sinir);
      ADD_FAILURE() << "ağlandı";
    } catch (const AgHatasi& e) {
      EXPECT_EQ(std::string(e.what()), d.hata);
    }
  }
}

// A face whose boundary crosses itself in its parameters (one edge's curve there far from the
// edge) fails the surface algorithms, and on threads Gmsh's retries on it split curves its
// neighbours are being meshed on (a fault of the child); it was refused, or after a crash meshed
// on one thread with the same curve. Its edges' curves projected afresh onto it, the next attempt
// meshes the solid whole, on threads again after a crash.
TEST(HacimAgi, ParametredeKesisenSinirYenidenKurulur) {
  const auto [kup, ust] = bukuk_egrili_kup();
  ASSERT_GT(ust, 0);
  const Kati k = kati_bilgisi(1, kup);
  const int izlek = omp_get_max_threads();
  omp_set_num_threads(std::max(izlek, 4));
  for (const bool cokme : {false, true}) {
    SCOPED_TRACE(cokme ? "ilk deneme çöker" : "yüz ağlanamaz");
    const CocukKaydi kayit;
    AgArizasi ariza;
    ariza.cocuk = [&](int deneme) {
      double n = 0.0;
      gmsh::option::getNumber("Mesh.MaxNumThreads2D", n);
      kayit.yaz(std::to_string(deneme) + (n > 1.0 ? " kosut" : " tek"));
      if (cokme && kayit.satirlar().size() == 1) ::raise(SIGSEGV);
    };
    const HacimAgi h = hacim_agi(k, 5.0, zarf(5.0, k.kosegen()), std::nullopt, ariza);
    const eleman::Tet10Ag t = eleman::tet10_yap(h.kose, h.tet);
    EXPECT_NEAR(eleman::hacimler(t.dugum, t.tet10).sum(), 1000.0, 1e-6);
    EXPECT_EQ(kayit.satirlar(), (std::vector<std::string>{"0 kosut", "0 kosut"}));
  }
  omp_set_num_threads(izlek);
}

// Which faces' boundaries cross themselves in their parameters: not a seam's two curves, nor
// collapsed edges, nor curves that only meet at their ends; the mended cube has the faces of a
// plain one, each in its place.
TEST(HacimAgi, ParametredeKesisenSinirBulunur) {
  const auto [bukuk, ust] = bukuk_egrili_kup();
  struct Durum {
    const char* ad;
    TopoDS_Shape sekil;
    std::vector<int64_t> kesisen;
  };
  const std::vector<Durum> durumlar = {
      {"küp", BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), {}},
      {"silindir", BRepPrimAPI_MakeCylinder(5.0, 10.0).Shape(), {}},
      {"küre", BRepPrimAPI_MakeSphere(5.0).Shape(), {}},
      {"bükük eğrili küp", bukuk, {ust}},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(ortak::parametrede_kesisen_yuzler(d.sekil), d.kesisen);
  }
  std::vector<int64_t> yuzler = {ust};
  const std::optional<TopoDS_Solid> onarilan = ortak::egrileri_izdusurulmus(bukuk, yuzler);
  ASSERT_TRUE(onarilan);
  EXPECT_EQ(yuzler, std::vector<int64_t>{ust});
  EXPECT_TRUE(ortak::parametrede_kesisen_yuzler(*onarilan).empty());
  const Kati duz = kati_bilgisi(1, TopoDS::Solid(BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape()));
  const Kati onarilmis = kati_bilgisi(1, *onarilan);
  ASSERT_EQ(onarilmis.yuzler.size(), duz.yuzler.size());
  for (size_t i = 0; i < duz.yuzler.size(); ++i) {
    EXPECT_EQ(onarilmis.yuzler[i].tur, duz.yuzler[i].tur);
    EXPECT_NEAR(onarilmis.yuzler[i].alan, duz.yuzler[i].alan, 1e-9);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(onarilmis.yuzler[i].merkez[c], duz.yuzler[i].merkez[c], 1e-9);
  }
}

// Solids whose boundary touches itself get a whole mesh of their own volume (the hand value): a
// shell that came in three pieces with gaps between them is sewn when read; a void stays a void;
// where the mesher finds a segment of one surface through a facet of another (a void 0.02 mm
// from the wall) the faces it names are meshed finer, and where it finds the facets of two faces
// folded onto each other (a slit whose faces meet at 0.001° or 0.0002°) its overlap tolerance goes
// below their angle. Faces a few µm apart that share no edge (a wall between two pockets, an
// annular slit) and a fin whose faces meet at 0.0002° mesh whole too.
TEST(AgKur, KendineDegenYuzeyler) {
  struct Durum {
    const char* ad;
    TopoDS_Shape sekil;
    double hacim;
    double pay;  // |mesh volume / hand value - 1|: the chords of curved faces
  };
  const std::vector<Durum> durumlar = {
      {"üçe bölünmüş kabuk, aralık 0,001 mm", test::uce_bolunmus_kutu(1e-3), 8000.0, 1e-6},
      {"kutuda boşluk", test::bosluklu_kutu(), 7800.0, 1e-9},
      {"çepere 0,02 mm boşluk", test::ince_ceperli_silindir(3.98), std::numbers::pi * (2000.0 - 360.0), 0.005},
      {"0,001° yarık", test::yarikli_kutu(0.001), test::yarikli_kutu_hacmi(0.001), 1e-9},
      {"0,0002° yarık", test::yarikli_kutu(0.0002), test::yarikli_kutu_hacmi(0.0002), 1e-9},
      {"0,003 mm duvar, 1e-6 rad", test::ince_duvarli_kutu(0.003, 1e-6), test::ince_duvarli_kutu_hacmi(0.003, 1e-6),
       1e-9},
      {"0,0002° bıçak kanat", test::bicak_kanatli_kutu(0.0002), test::bicak_kanatli_kutu_hacmi(0.0002), 1e-9},
      {"0,003 mm halka yarık", test::halka_yarikli_silindir(0.003), test::halka_yarikli_silindir_hacmi(0.003), 0.015},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const std::vector<Kati> k = katilar(d.sekil);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_NEAR(k[0].hacim / d.hacim, 1.0, 1e-6);
    AgAyarlari ayar;
    ayar.izdusum = false;
    ayar.kenar = 4.0;
    Ag ag;
    try {
      ag = ag_kur(k[0], ayar);
    } catch (const AgHatasi& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_GT(eleman::yon_isareti(ag.dugum, ag.tet10).minCoeff(), 0);
    EXPECT_NEAR(ag.hacim / d.hacim, 1.0, d.pay);
    if (d.pay < 1e-6) {
      for (const auto& [no, fark] : yuz_alan_farklari(ag, k[0])) EXPECT_LE(std::abs(fark), 1e-9) << "yüz " << no;
    }
  }
}

// A gap wider than the surface deviation is not sewn and every attempt, healed too, fails: one
// sentence names the solid and the faces the mesher named, in the solid's numbers.
TEST(AgKur, KendineDegenYuzeyCumlesi) {
  const std::vector<Kati> k = katilar(test::uce_bolunmus_kutu(1e-2));
  ASSERT_EQ(k.size(), 1u);
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = 4.0;
  std::string hata;
  try {
    ag_kur(k[0], ayar);
  } catch (const AgHatasi& e) {
    hata = e.what();
  }
  EXPECT_TRUE(
      std::regex_match(hata, std::regex("Katı 1 hacim ağı oluşturulamadı: yüz [1-6]( kendini kesiyor ya da "
                                        "kendine|(, [1-6])* ile [1-6] birbirini kesiyor ya da birbirine) "
                                        "çok yakın \\(yüzeyler inceltilerek de denendi; CAD modelinde bu "
                                        "yüzleri denetleyin ya da kenar boyunu değiştirip yeniden deneyin\\)\\.")))
      << hata;
  // Which faces Gmsh names varies from run to run (the crossings it meets first, and the faces
  // near a crossing point), so the sentence is checked for its form and the solid's numbers only.
}

// Hang-up, interrupt and quit reach the program's own handlers at every moment, also while the CAD
// kernel's fault handlers come and go on another thread (the kernel's own handler would end the
// process on a hang-up and swallow an interrupt, leaving the files being written behind).
TEST(SinyalKapsami, KesintiSinyalleriHepProgramaUlasir) {
  const pid_t p = ::fork();
  ASSERT_GE(p, 0);
  if (p == 0) {
    static std::atomic<int> gelen{0};
    struct sigaction e {};
    e.sa_handler = [](int) { gelen.fetch_add(1); };
    sigemptyset(&e.sa_mask);
    for (const int s : {SIGHUP, SIGINT, SIGQUIT}) ::sigaction(s, &e, nullptr);
    std::atomic<bool> dur{false};
    std::thread t([&] {
      while (!dur) ag::SinyalKapsami k;
    });
    constexpr int N = 3000;
    constexpr int SINYAL[] = {SIGHUP, SIGINT, SIGQUIT};
    int i = 0;
    for (; i < N; ++i) {
      ::kill(::getpid(), SINYAL[i % 3]);
      int k = 0;
      while (gelen.load() <= i && ++k < 2000000) std::this_thread::yield();
      if (gelen.load() <= i) break;  // swallowed
    }
    dur = true;
    t.join();
    ::_exit(i == N && gelen.load() == N ? 0 : 2);
  }
  int w = 0;
  ASSERT_EQ(::waitpid(p, &w, 0), p);
  EXPECT_TRUE(WIFEXITED(w) && WEXITSTATUS(w) == 0) << w;
}
