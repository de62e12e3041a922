// Snapping boundary nodes onto the CAD: topology, face and edge projection, labels,
// vertex contest, stepwise repair, and whole meshes of curved parts.
#include <gtest/gtest.h>
#include <omp.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/izdusum_ic.h"

namespace iz = kmq::izdusum;
using kmq::Nokta3;
using kmq::Noktalar;
using kmq::Sinir6;
using kmq::TamVektor;
using kmq::Tet10;

namespace {

constexpr double PI = std::numbers::pi;

Noktalar nokta(std::initializer_list<std::array<double, 3>> p) {
  Noktalar P(static_cast<Eigen::Index>(p.size()), 3);
  Eigen::Index i = 0;
  for (const auto& q : p) P.row(i++) << q[0], q[1], q[2];
  return P;
}

TopoDS_Shape kutu(double dx, double dy, double dz) { return BRepPrimAPI_MakeBox(dx, dy, dz).Shape(); }
TopoDS_Shape kutu_at(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// Number of the face on which the point lies inside (distance zero to exactly one face).
int64_t yuz_no(iz::CadGeometri& geo, double x, double y, double z) {
  int64_t bulunan = -1;
  for (int64_t no = 1; no < static_cast<int64_t>(geo.yuzler.size()); ++no) {
    if (geo.yuze(no, nokta({{x, y, z}})).d[0] < 1e-12) {
      EXPECT_EQ(bulunan, -1) << "point on two faces";
      bulunan = no;
    }
  }
  EXPECT_GT(bulunan, 0);
  return bulunan;
}

// The side of a cylinder of radius 12 and height 10 (its seam at x = 12), with its two circles
// running against its parameters in its wire, as some files write closed circles: to the kernel's
// classifier all of it lies outside. nurbs: on the side's surface as a B-spline.
TopoDS_Face ters_daireli_yan(bool nurbs) {
  const TopoDS_Shape silindir = BRepPrimAPI_MakeCylinder(12, 10).Shape();
  TopoDS_Face yan;
  for (TopExp_Explorer e(silindir, TopAbs_FACE); e.More(); e.Next())
    if (BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType() == GeomAbs_Cylinder) yan = TopoDS::Face(e.Current());
  if (nurbs) yan = TopoDS::Face(BRepBuilderAPI_NurbsConvert(yan).Shape());
  BRep_Builder b;
  TopoDS_Wire w;
  b.MakeWire(w);
  for (TopExp_Explorer e(BRepTools::OuterWire(yan), TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& k = TopoDS::Edge(e.Current());
    b.Add(w, BRep_Tool::IsClosed(k, yan) ? k : TopoDS::Edge(k.Reversed()));
  }
  TopLoc_Location yer;
  TopoDS_Face f;
  b.MakeFace(f, BRep_Tool::Surface(yan, yer), yer, 1e-7);
  b.Add(f, w);
  return f;
}

}  // namespace

// ---- CAD topology --------------------------------------------------------------------------

TEST(CadGeometri, YuzKenarKoseSayilari) {
  struct Durum {
    const char* ad;
    TopoDS_Shape sekil;
    size_t N, E, V;
  };
  const Durum durumlar[] = {
      {"kutu", kutu(10, 20, 30), 6, 12, 8},
      {"silindir", BRepPrimAPI_MakeCylinder(5, 10).Shape(), 3, 2, 0},
      {"kure", BRepPrimAPI_MakeSphere(5).Shape(), 1, 0, 0},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    iz::CadGeometri geo(d.sekil);
    EXPECT_EQ(geo.yuzler.size(), d.N + 1);
    EXPECT_TRUE(geo.yuzler[0].IsNull());
    EXPECT_EQ(geo.kenarlar.size(), d.E);
    EXPECT_EQ(geo.kenar_yuzleri.size(), d.E);
    EXPECT_EQ(geo.koseler.rows(), static_cast<Eigen::Index>(d.V));
    EXPECT_EQ(geo.koseler.cols(), 3);
    EXPECT_EQ(geo.kose_kenarlari.size(), d.V);
    EXPECT_EQ(geo.kose_yuzleri.size(), d.V);
    EXPECT_TRUE(geo.kayitlar.empty());
    for (const auto& s : geo.kenar_yuzleri) EXPECT_GE(s.size(), 2u);
    for (const auto& s : geo.kose_kenarlari) EXPECT_GE(s.size(), 2u);
  }
}

TEST(CadGeometri, KutununKomsulugu) {
  iz::CadGeometri geo(kutu(6, 12, 8));
  // Every vertex is a corner of the box, each once, with three edges and three faces.
  std::set<std::array<double, 3>> koseler;
  for (Eigen::Index v = 0; v < geo.koseler.rows(); ++v) {
    const Nokta3 p = geo.koseler.row(v);
    EXPECT_TRUE((p[0] == 0 || p[0] == 6) && (p[1] == 0 || p[1] == 12) && (p[2] == 0 || p[2] == 8));
    koseler.insert({p[0], p[1], p[2]});
    EXPECT_EQ(geo.kose_kenarlari[static_cast<size_t>(v)].size(), 3u);
    EXPECT_EQ(geo.kose_yuzleri[static_cast<size_t>(v)].size(), 3u);
    // Each face of the vertex contains it.
    for (int64_t f : geo.kose_yuzleri[static_cast<size_t>(v)])
      EXPECT_LT(geo.yuze(f, Noktalar(p.transpose())).d[0], 1e-12);
  }
  EXPECT_EQ(koseler.size(), 8u);
  // An edge lies on both of its faces: its midpoint is at distance zero from each.
  for (size_t k = 0; k < geo.kenarlar.size(); ++k) {
    ASSERT_EQ(geo.kenar_yuzleri[k].size(), 2u);
    const BRepAdaptor_Curve& c = *geo.kenarlar[k];
    const Nokta3 orta = kmq::ag::xyz(c.Value(0.5 * (c.FirstParameter() + c.LastParameter())));
    for (int64_t f : geo.kenar_yuzleri[k]) EXPECT_LT(geo.yuze(f, Noktalar(orta.transpose())).d[0], 1e-12);
  }
}

TEST(CadGeometri, Sabitler) {
  EXPECT_EQ(iz::YAPISMA, 3.0);
  EXPECT_EQ(iz::JAKOBIYEN_ORANI, 0.1);
  EXPECT_EQ(iz::ORTA_SINIRI, 0.25);
  ASSERT_EQ(iz::GERI_ADIMLARI.size(), 7u);
  for (size_t i = 1; i < iz::GERI_ADIMLARI.size(); ++i) EXPECT_LT(iz::GERI_ADIMLARI[i], iz::GERI_ADIMLARI[i - 1]);
  EXPECT_EQ(iz::GERI_ADIMLARI.back(), 0.0);
  EXPECT_FALSE(std::signbit(iz::GERI_ADIMLARI.back()));
}

// ---- Faces -------------------------------------------------------------------------------

TEST(Yuze, Duzlem) {
  iz::CadGeometri geo(kutu(6, 12, 8));
  const int64_t ust = yuz_no(geo, 3, 6, 8);  // z = 8
  // Foot inside: along the normal. On the face: itself. Foot outside: nearest boundary point.
  const Noktalar P = nokta({{2, 3, 9.5}, {1, 1, 8}, {7, 6, 10}, {-1, -2, 8}});
  const iz::Izdusum r = geo.yuze(ust, P);
  EXPECT_TRUE(r.Q.row(0).isApprox(nokta({{2, 3, 8}}).row(0)));
  EXPECT_DOUBLE_EQ(r.d[0], 1.5);
  EXPECT_EQ(r.Q.row(1), P.row(1));
  EXPECT_EQ(r.d[1], 0.0);
  EXPECT_NEAR((r.Q.row(2) - nokta({{6, 6, 8}}).row(0)).norm(), 0.0, 1e-9);
  EXPECT_NEAR(r.d[2], std::sqrt(1.0 + 4.0), 1e-9);
  EXPECT_NEAR((r.Q.row(3) - nokta({{0, 0, 8}}).row(0)).norm(), 0.0, 1e-9);
  EXPECT_NEAR(r.d[3], std::sqrt(5.0), 1e-9);
  // Foot exactly on the boundary counts as inside.
  const iz::Izdusum s = geo.yuze(ust, nokta({{6, 4, 9}}));
  EXPECT_EQ(s.Q.row(0), nokta({{6, 4, 8}}).row(0));
  // The face record is built once; a second call gives the same result.
  iz::CadGeometri g2(kutu(6, 12, 8));
  const iz::Izdusum r1 = g2.yuze(ust, P);
  const iz::YuzKaydi* kayit = &g2.kaydi(ust);
  const iz::Izdusum r2 = g2.yuze(ust, P);
  EXPECT_EQ(g2.kayitlar.size(), 1u);
  EXPECT_EQ(&g2.kaydi(ust), kayit);
  EXPECT_EQ(r2.Q, r1.Q);
  EXPECT_EQ(r2.d, r1.d);
  EXPECT_EQ(r1.Q, r.Q);
  // No points: empty arrays; a bad face number: range error before anything is stored.
  const iz::Izdusum bos = geo.yuze(ust, Noktalar(0, 3));
  EXPECT_EQ(bos.Q.rows(), 0);
  EXPECT_EQ(bos.d.size(), 0);
  EXPECT_THROW(g2.yuze(0, P), std::out_of_range);
  EXPECT_THROW(g2.yuze(7, P), std::out_of_range);
  EXPECT_EQ(g2.kayitlar.size(), 1u);
}

TEST(Yuze, DelikliDuzlem) {
  // Top face of a plate with a hole r 3 at (50, 30): a foot in the hole goes to the hole's rim, one
  // beyond the plate's side to that side, one on the face stays.
  iz::CadGeometri geo(*kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/levha_delikli.step").at(0).sekil);
  const int64_t ust = yuz_no(geo, 10, 10, 10);
  const Noktalar P = nokta({{51, 30, 12}, {50, 29.5, 10}, {104, 30, 11}, {20, 20, 10.5}});
  const iz::Izdusum r = geo.yuze(ust, P);
  const Noktalar Q = nokta({{53, 30, 10}, {50, 27, 10}, {100, 30, 10}, {20, 20, 10}});
  const double d[] = {std::sqrt(8.0), 2.5, std::sqrt(17.0), 0.5};
  for (Eigen::Index i = 0; i < P.rows(); ++i) {
    EXPECT_NEAR((r.Q.row(i) - Q.row(i)).norm(), 0.0, 1e-7) << i;
    EXPECT_NEAR(r.d[i], d[i], 1e-7) << i;
  }
}

TEST(Yuze, Silindir) {
  iz::CadGeometri geo(BRepPrimAPI_MakeCylinder(5, 10).Shape());
  const int64_t yan = yuz_no(geo, 5, 0, 5);
  const Noktalar P = nokta({{7, 0, 3}, {0, -2, 4}, {-3, -4, 12}, {0, 0, 5}});
  const iz::Izdusum r = geo.yuze(yan, P);
  EXPECT_NEAR((r.Q.row(0) - nokta({{5, 0, 3}}).row(0)).norm(), 0.0, 1e-12);
  EXPECT_NEAR((r.Q.row(1) - nokta({{0, -5, 4}}).row(0)).norm(), 0.0, 1e-12);
  EXPECT_NEAR(r.d[1], 3.0, 1e-12);
  // Above the top rim: nearest point of the trimmed face is on the rim.
  EXPECT_NEAR((r.Q.row(2) - nokta({{-3, -4, 10}}).row(0)).norm(), 0.0, 1e-7);
  EXPECT_NEAR(r.d[2], 2.0, 1e-7);
  // On the axis: exact distance, some point of the side at the same height.
  EXPECT_NEAR(r.d[3], 5.0, 1e-7);
  EXPECT_NEAR(r.Q(3, 2), 5.0, 1e-7);
  EXPECT_NEAR(std::hypot(r.Q(3, 0), r.Q(3, 1)), 5.0, 1e-7);
}

TEST(Yuze, SilindirAciAraligi) {
  // A quarter cylinder whose angular range [3pi/2, 5pi/2] crosses a whole period.
  Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 4.0);
  const TopoDS_Face f = BRepBuilderAPI_MakeFace(s, 1.5 * PI, 2.5 * PI, 0.0, 10.0, 1e-7).Face();
  iz::CadGeometri geo(f);
  ASSERT_EQ(geo.yuzler.size(), 2u);
  // Angles -30 deg, +30 deg (inside the range) and 180 deg (outside).
  const double a = PI / 6;
  const Noktalar P = nokta({{6 * std::cos(a), -6 * std::sin(a), 2}, {6 * std::cos(a), 6 * std::sin(a), 3}, {-6, 0, 5}});
  const iz::Izdusum r = geo.yuze(1, P);
  EXPECT_NEAR(r.d[0], 2.0, 1e-12);
  EXPECT_NEAR(r.d[1], 2.0, 1e-12);
  EXPECT_NEAR(std::hypot(r.Q(1, 0), r.Q(1, 1)), 4.0, 1e-12);
  // The nearest point of the quarter to (-6, 0) lies on one of its straight sides (x = 0).
  EXPECT_NEAR(std::abs(r.Q(2, 0)), 0.0, 1e-7);
  EXPECT_NEAR(std::abs(r.Q(2, 1)), 4.0, 1e-7);
  EXPECT_NEAR(r.d[2], std::hypot(6.0, 4.0), 1e-7);
}

TEST(Yuze, DaireleriTersYonluYan) {
  for (const bool nurbs : {false, true}) {
    SCOPED_TRACE(nurbs ? "B-spline" : "silindir");
    const TopoDS_Face f = ters_daireli_yan(nurbs);
    ASSERT_EQ(BRepTopAdaptor_FClass2d(f, 1e-7).Perform(gp_Pnt2d(PI, 5.0)), TopAbs_OUT);
    iz::CadGeometri geo(f);
    // Off the side at mid-height (one across the seam), then above the top circle.
    const double a = PI / 3;
    const Noktalar P = nokta({{13, 0, 5}, {0, -11, 3}, {13 * std::cos(a), 13 * std::sin(a), 8}, {0, 12, 12}});
    const iz::Izdusum r = geo.yuze(1, P);
    EXPECT_NEAR(r.d[0], 1.0, 1e-7);
    EXPECT_NEAR(r.d[1], 1.0, 1e-7);
    EXPECT_NEAR(r.d[2], 1.0, 1e-7);
    EXPECT_NEAR((r.Q.row(2) - nokta({{12 * std::cos(a), 12 * std::sin(a), 8}}).row(0)).norm(), 0.0, 1e-7);
    EXPECT_NEAR(r.d[3], 2.0, 1e-7);
  }
  // The count of boundary pieces: inside the side's parameters, and above or beside them.
  const iz::UvSiniri s = iz::uv_siniri(ters_daireli_yan(false));
  ASSERT_TRUE(s.kapali);
  EXPECT_TRUE(s.icinde(PI, 5.0));
  EXPECT_TRUE(s.icinde(0.01, 0.01));
  EXPECT_FALSE(s.icinde(PI, 11.0));
  EXPECT_FALSE(s.icinde(-0.5, 5.0));
  EXPECT_FALSE(s.icinde(2 * PI + 0.5, 5.0));
}

TEST(Yuze, GenelYuzey) {
  // Sphere: the general projector; the upper half: projection outside the trimmed face.
  iz::CadGeometri kure(BRepPrimAPI_MakeSphere(5).Shape());
  const iz::Izdusum r = kure.yuze(1, nokta({{10, 0, 0}, {0, 3, 4.5}}));
  EXPECT_NEAR((r.Q.row(0) - nokta({{5, 0, 0}}).row(0)).norm(), 0.0, 1e-7);
  EXPECT_NEAR(r.d[0], 5.0, 1e-7);
  EXPECT_NEAR(r.Q.row(1).norm(), 5.0, 1e-7);
  EXPECT_NEAR(r.d[1], std::abs(std::hypot(3.0, 4.5) - 5.0), 1e-7);

  // Sphere with a cap cut away at x = 3: the foot of (6, 0, 0) lies in the parameter
  // rectangle but outside the trimmed face; the nearest point is on the rim circle (r = 4).
  iz::CadGeometri kesik(BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(5).Shape(), kutu_at(3, -10, -10, 10, 20, 20)).Shape());
  int64_t kure_yuzu = 0;
  for (int64_t no = 1; no < static_cast<int64_t>(kesik.yuzler.size()); ++no)
    if (kesik.kaydi(no).tur == GeomAbs_Sphere) kure_yuzu = no;
  ASSERT_GT(kure_yuzu, 0);
  const iz::Izdusum a = kesik.yuze(kure_yuzu, nokta({{6, 0, 0}, {-7, 0, 0}}));
  EXPECT_NEAR(a.Q(0, 0), 3.0, 1e-6);
  EXPECT_NEAR(std::hypot(a.Q(0, 1), a.Q(0, 2)), 4.0, 1e-6);
  EXPECT_NEAR(a.d[0], 5.0, 1e-6);
  EXPECT_NEAR((a.Q.row(1) - nokta({{-5, 0, 0}}).row(0)).norm(), 0.0, 1e-7);
}

TEST(Yuze, KesinUzaklikBulunamazsaSonsuz) {
  // Face 1: a bounded square on x = 0; face 2: the unbounded plane y = 0. The point is so far
  // off that the exact distance to face 1 finds no solution: the point stays, with an
  // infinite distance, and the valid projection onto face 2 wins the label (1, 2).
  TopoDS_Compound c;
  BRep_Builder bb;
  bb.MakeCompound(c);
  bb.Add(c, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 0, 10, 0, 10).Face());
  bb.Add(c, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0))).Face());
  iz::CadGeometri geo(c);
  ASSERT_EQ(geo.yuzler.size(), 3u);
  const Noktalar P = nokta({{1e300, 3, 5}});
  const iz::Izdusum r = geo.yuze(1, P);
  EXPECT_EQ(r.Q, P);
  EXPECT_TRUE(std::isinf(r.d[0]));
  const iz::Izdusum e = iz::en_yakin_yuz(geo, {1, 2}, P);
  EXPECT_EQ(e.Q.row(0), nokta({{1e300, 0, 5}}).row(0));
  EXPECT_EQ(e.d[0], 3.0);
}

// A batch of pieces (a general surface and a plane, several pieces on one face, an empty piece,
// points whose foot falls outside the trimmed face) spread over the threads gives, bit for bit,
// one yuze call per piece on one thread.
TEST(Yuze, TopluIsTekTekYuzeyleAyni) {
  const TopoDS_Shape s = BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(5).Shape(), kutu_at(3, -10, -10, 10, 20, 20)).Shape();
  iz::CadGeometri geo(s);
  int64_t kure = 0, duz = 0;
  for (int64_t no = 1; no < static_cast<int64_t>(geo.yuzler.size()); ++no)
    (geo.kaydi(no).tur == GeomAbs_Sphere ? kure : duz) = no;
  ASSERT_GT(kure, 0);
  ASSERT_GT(duz, 0);
  // Points on a spiral through the sphere's shell and beyond the cut.
  auto sarmal = [](int n, double r0, double r1) {
    Noktalar P(n, 3);
    for (int i = 0; i < n; ++i) {
      const double t = (i + 0.5) / n, z = 1.0 - 2.0 * t, r = r0 + (r1 - r0) * t, a = 2.4 * i;
      P.row(i) << r * std::sqrt(1.0 - z * z) * std::cos(a), r * std::sqrt(1.0 - z * z) * std::sin(a), r * z;
    }
    return P;
  };
  const Noktalar A = sarmal(400, 4.5, 6.0), B = sarmal(300, 2.0, 7.0), bos(0, 3);
  const std::vector<iz::YuzIsi> isler{{duz, &A}, {kure, &A}, {duz, &bos}, {kure, &B}, {duz, &B}};
  const int izlek = omp_get_max_threads();
  omp_set_num_threads(std::max(4, izlek));
  const std::vector<iz::Izdusum> toplu = geo.yuzlere(isler);
  omp_set_num_threads(1);
  ASSERT_EQ(toplu.size(), isler.size());
  for (size_t j = 0; j < isler.size(); ++j) {
    SCOPED_TRACE(j);
    iz::CadGeometri tek(s);
    const iz::Izdusum r = tek.yuze(isler[j].no, *isler[j].P);
    EXPECT_EQ(toplu[j].Q, r.Q);
    EXPECT_EQ(toplu[j].d, r.d);
  }
  omp_set_num_threads(izlek);
}

// A point between two points of a curved face (a mid-edge node between its corners' feet), searched
// locally from between their parameters, gets the foot the full search gets, to the kernel's
// tolerance, and both are the exact nearest point: a torus and the same torus as a rational
// B-spline (closed form; pairs across both seams), a sphere cut by a plane (closed form inside
// the trimmed face; pairs about the pole and across the cut's rim, whose feet fall outside it)
// and a spheroid of revolution (the exact shape distance). Where the local foot is not certain
// (a seam, the pole, outside the trimmed face) the full search answers.
TEST(Yuze, YerelAramaTamAramaylaAyni) {
  using Kesin = std::function<std::optional<Nokta3>(const Nokta3&)>;
  const Kesin simit = [](const Nokta3& p) -> std::optional<Nokta3> {
    const Nokta3 c = 20.0 * Nokta3(p[0], p[1], 0.0).normalized();
    return c + 5.0 * (p - c).normalized();
  };
  struct Durum {
    const char* ad;
    TopoDS_Shape sekil;
    Kesin kesin;  // the nearest point of the face, where a closed form gives it
    bool kutup;   // the surface has poles at the ends of its v range
    int64_t en_az_yerel;
  };
  const TopoDS_Shape tor = BRepPrimAPI_MakeTorus(20, 5).Shape();
  const std::vector<Durum> durumlar{
      {"simit", tor, simit, false, 1000},
      {"B-spline simit", BRepBuilderAPI_NurbsConvert(tor, true).Shape(), simit, false, 1000},
      {"kesik kure", BRepAlgoAPI_Cut(BRepPrimAPI_MakeSphere(5).Shape(), kutu_at(3, -10, -10, 10, 20, 20)).Shape(),
       [](const Nokta3& p) -> std::optional<Nokta3> {
         const Nokta3 q = 5.0 * p.normalized();
         if (q[0] < 3.0 - 1e-6) return q;
         return std::nullopt;
       },
       true, 1000},
      {"elipsoid", *kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/elipsoid_a20_b10.step").at(0).sekil, nullptr, true,
       1100},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    iz::CadGeometri yerel(d.sekil), tam(d.sekil);
    tam.yerel = false;
    for (int64_t no = 1; no < static_cast<int64_t>(yerel.yuzler.size()); ++no) {
      const TopoDS_Face& f = yerel.yuzler[static_cast<size_t>(no)];
      const GeomAbs_SurfaceType tur = yerel.kaydi(no).tur;
      if (tur == GeomAbs_Plane || tur == GeomAbs_Cylinder) continue;
      const Handle(Geom_Surface) S = BRep_Tool::Surface(f);
      double u0, u1, v0, v1;
      BRepTools::UVBounds(f, u0, u1, v0, v1);
      // Pairs on a grid over the parameter box, a step of 1/20 or 1/4 of it apart: across the
      // end of a periodic direction to the other side of its seam, else back from it; about the
      // poles, pairs half a turn apart.
      std::vector<std::array<double, 4>> ciftler;
      constexpr int N = 24;
      for (const double adim : {0.05, 0.25})
        for (int i = 0; i <= N; ++i)
          for (int j = 0; j <= N; ++j) {
            const double ua = u0 + (u1 - u0) * i / N, va = v0 + (v1 - v0) * j / N;
            double ub = ua + adim * (u1 - u0), vb = va + adim * (v1 - v0);
            if (ub > u1) ub = S->IsUPeriodic() ? ub - S->UPeriod() : ua - adim * (u1 - u0);
            if (vb > v1) vb = S->IsVPeriodic() ? vb - S->VPeriod() : va - adim * (v1 - v0);
            ciftler.push_back({ua, va, ub, vb});
            if (d.kutup && (j == 1 || j == N - 1)) ciftler.push_back({ua, va, ua + 0.5 * (u1 - u0), va});
          }
      const Eigen::Index n = static_cast<Eigen::Index>(ciftler.size());
      Noktalar P(n, 3);
      iz::ParametreCiftleri uv0(n, 4);
      for (Eigen::Index k = 0; k < n; ++k) {
        const auto& c = ciftler[static_cast<size_t>(k)];
        P.row(k) = 0.5 * (kmq::ag::xyz(S->Value(c[0], c[1])) + kmq::ag::xyz(S->Value(c[2], c[3]))).transpose();
        uv0.row(k) << c[0], c[1], c[2], c[3];
      }
      const int64_t once = yerel.yerel_bulunan;
      const iz::YuzIsi ile{no, &P, &uv0}, siz{no, &P};
      const iz::Izdusum a = std::move(yerel.yuzlere(std::span(&ile, 1)).front());
      const iz::Izdusum b = std::move(tam.yuzlere(std::span(&siz, 1)).front());
      const int64_t bulunan = yerel.yerel_bulunan - once;
      EXPECT_GE(bulunan, d.en_az_yerel);
      EXPECT_LT(bulunan, n);  // the seams, the pole and the rim: the full search
      EXPECT_EQ(tam.yerel_bulunan, 0);
      for (Eigen::Index k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LE((a.Q.row(k) - b.Q.row(k)).norm(), 1e-9);
        EXPECT_LE(std::abs(a.d[k] - b.d[k]), 1e-9);
        const Nokta3 p = P.row(k).transpose();
        if (std::optional<Nokta3> q = d.kesin ? d.kesin(p) : std::nullopt) {
          EXPECT_LE((a.Q.row(k).transpose() - *q).norm(), 1e-7);
        } else {
          BRepExtrema_DistShapeShape e(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), f);
          ASSERT_TRUE(e.IsDone());
          EXPECT_NEAR(a.d[k], e.Value(), 1e-7);
        }
      }
    }
  }
}

// ---- Edges -------------------------------------------------------------------------------

TEST(Kenara, DuzKenar) {
  iz::CadGeometri geo(kutu(6, 12, 8));
  // The edge along x at y = 0, z = 0.
  int64_t k = -1;
  for (size_t i = 0; i < geo.kenarlar.size(); ++i) {
    const BRepAdaptor_Curve& c = *geo.kenarlar[i];
    const Nokta3 a = kmq::ag::xyz(c.Value(c.FirstParameter())), b = kmq::ag::xyz(c.Value(c.LastParameter()));
    if (a[1] == 0 && a[2] == 0 && b[1] == 0 && b[2] == 0) k = static_cast<int64_t>(i);
  }
  ASSERT_GE(k, 0);
  const Noktalar P = nokta({{2.5, 0, 0}, {9, 1, 0}, {3, 2, -1}, {-2, 0, 0}});
  const iz::Izdusum r = geo.kenara(k, P);
  EXPECT_NEAR((r.Q.row(0) - P.row(0)).norm(), 0.0, 1e-12);
  EXPECT_NEAR(r.d[0], 0.0, 1e-12);
  EXPECT_EQ(r.Q.row(1), nokta({{6, 0, 0}}).row(0));
  EXPECT_NEAR(r.d[1], std::sqrt(10.0), 1e-12);
  EXPECT_NEAR((r.Q.row(2) - nokta({{3, 0, 0}}).row(0)).norm(), 0.0, 1e-12);
  EXPECT_EQ(r.Q.row(3), nokta({{0, 0, 0}}).row(0));
  // One point as one row; no points as an empty result.
  EXPECT_EQ(geo.kenara(k, nokta({{1, 1, 1}})).Q.rows(), 1);
  const iz::Izdusum bos = geo.kenara(k, Noktalar(0, 3));
  EXPECT_EQ(bos.Q.rows(), 0);
  EXPECT_EQ(bos.d.size(), 0);
}

TEST(Kenara, DaireVeYay) {
  // Closed circle of a full cylinder.
  iz::CadGeometri tam(BRepPrimAPI_MakeCylinder(5, 10).Shape());
  int64_t alt = -1;
  for (size_t i = 0; i < tam.kenarlar.size(); ++i)
    if (std::abs(tam.kenarlar[i]->Value(tam.kenarlar[i]->FirstParameter()).Z()) < 1e-12) alt = static_cast<int64_t>(i);
  ASSERT_GE(alt, 0);
  const double a = 2.0;
  const iz::Izdusum r = tam.kenara(alt, nokta({{7 * std::cos(a), 7 * std::sin(a), 1}}));
  EXPECT_NEAR((r.Q.row(0) - nokta({{5 * std::cos(a), 5 * std::sin(a), 0}}).row(0)).norm(), 0.0, 1e-9);
  EXPECT_NEAR(r.d[0], std::sqrt(5.0), 1e-9);

  // Half cylinder (y >= 0): a point whose nearest circle point lies off the arc gets the nearer end.
  iz::CadGeometri yarim(BRepPrimAPI_MakeCylinder(5, 10, PI).Shape());
  int64_t yay = -1;
  for (size_t i = 0; i < yarim.kenarlar.size(); ++i) {
    const BRepAdaptor_Curve& c = *yarim.kenarlar[i];
    if (c.GetType() == GeomAbs_Circle && std::abs(c.Value(c.FirstParameter()).Z()) < 1e-12)
      yay = static_cast<int64_t>(i);
  }
  ASSERT_GE(yay, 0);
  const iz::Izdusum s = yarim.kenara(yay, nokta({{5 * std::cos(-PI / 4), 5 * std::sin(-PI / 4), 0}, {0, 3, 0}}));
  EXPECT_NEAR((s.Q.row(0) - nokta({{5, 0, 0}}).row(0)).norm(), 0.0, 1e-9);
  EXPECT_NEAR((s.Q.row(1) - nokta({{0, 5, 0}}).row(0)).norm(), 0.0, 1e-9);
}

// ---- Labels and nearest face -------------------------------------------------------------

TEST(Etiketler, KoseVeOrtaEtiketleri) {
  // Node 0 is a corner of five triangles on faces 7, 3, 7, 3, 3; mid-edge nodes from 100 up.
  Sinir6 sinir(5, 6);
  sinir << 0, 1, 2, 100, 101, 102,  //
      0, 2, 3, 102, 103, 104,       //
      0, 3, 4, 104, 105, 106,       //
      0, 4, 5, 106, 107, 108,       //
      0, 5, 1, 108, 109, 100;
  TamVektor yuz(5);
  yuz << 7, 3, 7, 3, 3;
  static constexpr int KOSE[] = {0, 1, 2};
  static constexpr int ORTA[] = {3, 4, 5};
  const iz::EtiketHaritasi k = iz::etiket_haritasi(KOSE, sinir, yuz);
  EXPECT_EQ(k.at(0), (iz::Etiket{3, 7}));
  EXPECT_EQ(k.at(1), (iz::Etiket{3, 7}));
  EXPECT_EQ(k.at(4), (iz::Etiket{3, 7}));
  EXPECT_EQ(k.at(2), (iz::Etiket{3, 7}));
  EXPECT_EQ(k.at(5), (iz::Etiket{3}));
  EXPECT_EQ(k.size(), 6u);
  for (const auto& [n, e] : k) EXPECT_LT(n, 100);
  const iz::EtiketHaritasi o = iz::etiket_haritasi(ORTA, sinir, yuz);
  EXPECT_EQ(o.size(), 10u);
  for (const auto& [n, e] : o) EXPECT_GE(n, 100);
  EXPECT_EQ(o.at(100), (iz::Etiket{3, 7}));
  EXPECT_EQ(o.at(103), (iz::Etiket{3}));
  // No boundary triangles: no labels and no groups.
  EXPECT_TRUE(iz::etiket_haritasi(KOSE, Sinir6(0, 6), TamVektor(0)).empty());
  EXPECT_TRUE(iz::grup_haritasi({}).empty());
}

TEST(Etiketler, Gruplar) {
  const iz::GrupHaritasi g = iz::grup_haritasi({{5, {2, 9}}, {12, {2}}, {40, {2}}});
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].first, (iz::Etiket{2, 9}));
  EXPECT_EQ(g[0].second, (std::vector<int64_t>{5}));
  EXPECT_EQ(g[1].first, (iz::Etiket{2}));
  EXPECT_EQ(g[1].second, (std::vector<int64_t>{12, 40}));
}

TEST(EnYakinYuz, EsitUzaklikOncekiYuz) {
  iz::CadGeometri geo(kutu(6, 12, 8));
  const int64_t fx = yuz_no(geo, 0, 6, 4), fz = yuz_no(geo, 3, 6, 0);
  const iz::Etiket etiket = fx < fz ? iz::Etiket{fx, fz} : iz::Etiket{fz, fx};
  // (1, 6, 1) is 1 from both faces: the lower face number keeps it. (3, 6, 0.5) is nearer z = 0.
  const Noktalar P = nokta({{1, 6, 1}, {3, 6, 0.5}});
  const iz::Izdusum r = iz::en_yakin_yuz(geo, etiket, P);
  const iz::Izdusum alt = geo.yuze(etiket[0], P);
  EXPECT_EQ(r.Q.row(0), alt.Q.row(0));
  EXPECT_EQ(r.d[0], 1.0);
  EXPECT_EQ(r.Q.row(1), nokta({{3, 6, 0}}).row(0));
  EXPECT_EQ(r.d[1], 0.5);
  // One face: the projection onto that face; one point: one row.
  const iz::Izdusum tek = iz::en_yakin_yuz(geo, {fx}, nokta({{2, 3, 4}}));
  EXPECT_EQ(tek.Q.rows(), 1);
  EXPECT_EQ(tek.Q.row(0), nokta({{0, 3, 4}}).row(0));
}

// ---- Repair ------------------------------------------------------------------------------

namespace {

// TET10 nodes from corners: mid-edge nodes at the midpoints, numbered after the corners.
struct ElAg {
  Noktalar X;
  Tet10 tet10;
};

ElAg el_ag(const Noktalar& kose, const std::vector<std::array<int64_t, 4>>& tetler) {
  kmq::Tet4 t4(static_cast<Eigen::Index>(tetler.size()), 4);
  for (size_t e = 0; e < tetler.size(); ++e)
    for (int j = 0; j < 4; ++j) t4(static_cast<Eigen::Index>(e), j) = tetler[e][static_cast<size_t>(j)];
  kmq::eleman::Tet10Ag a = kmq::eleman::tet10_yap(kose, t4);
  return {a.dugum, a.tet10};
}

// Mid-edge node of corners a, b in element e.
int64_t orta(const Tet10& t, Eigen::Index e, int a, int b) {
  for (int i = 0; i < 6; ++i) {
    const auto [p, q] = kmq::eleman::KENARLAR[static_cast<size_t>(i)];
    if ((p == a && q == b) || (p == b && q == a)) return t(e, 4 + i);
  }
  return -1;
}

// Every mid-edge node of the mesh at the middle of its corners.
void ortalari_duzle(Noktalar& X, const Tet10& t) {
  for (Eigen::Index e = 0; e < t.rows(); ++e)
    for (int i = 0; i < 6; ++i) {
      const auto [a, b] = kmq::eleman::KENARLAR[static_cast<size_t>(i)];
      X.row(t(e, 4 + i)) = 0.5 * (X.row(t(e, a)) + X.row(t(e, b)));
    }
}

bool duz_mu(const Noktalar& X, const Tet10& t, Eigen::Index e, int a, int b) {
  return X.row(orta(t, e, a, b)) == 0.5 * (X.row(t(e, a)) + X.row(t(e, b)));
}

const Noktalar BIRIM = nokta({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});

}  // namespace

TEST(GeriAl, TekElemanAsamalari) {
  // Corner 3 moves from (0, 0, 1) to (0, 0, z); det = z, J0 = 1. Stage ends: table.
  struct Durum {
    const char* ad;
    double z;             // snapped height of corner 3
    bool orta_bukuk;      // mid-edge node 0-1 pulled to x = 0.2 (inverts the corner 0)
    int64_t geri_alinan;  // expected count
    double son_z;         // expected final height of corner 3
  };
  const Durum durumlar[] = {
      {"saglam", 0.5, false, 0, 0.5},         {"esik_tam", 0.1, false, 0, 0.1}, {"asama1", 1.1, true, 1, 1.1},
      {"asama2_yarim", -0.5, false, 6, 0.25},  // 1 - 1.5 s >= 0.1 first at s = 0.5
      {"asama2_sifir", -3.0, false, 8, 1.0},   // only s = 0 helps
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    ElAg a = el_ag(BIRIM, {{0, 1, 2, 3}});
    const Noktalar X0 = a.X;
    Noktalar X = X0;
    X(3, 2) = d.z;
    ortalari_duzle(X, a.tet10);
    if (d.orta_bukuk) X.row(orta(a.tet10, 0, 0, 1)) << 0.2, 0, 0;
    const Noktalar T = X;
    kmq::Maske tasindi = kmq::Maske::Constant(X.rows(), false);
    tasindi[3] = true;
    iz::Bilgi b;
    iz::geri_al(X, X0, a.tet10, tasindi, b);
    EXPECT_EQ(b.geri_alinan, d.geri_alinan);
    EXPECT_EQ(X(3, 2), d.son_z);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(X.row(j), X0.row(j));
    if (d.geri_alinan == 0) {
      EXPECT_EQ(X, T);
    } else {
      for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(duz_mu(X, a.tet10, 0, kmq::eleman::KENARLAR[i][0], kmq::eleman::KENARLAR[i][1]));
    }
  }
  // Just below the threshold the element is bad.
  ElAg a = el_ag(BIRIM, {{0, 1, 2, 3}});
  Noktalar X = a.X;
  X(3, 2) = std::nextafter(0.1, 0.0);
  ortalari_duzle(X, a.tet10);
  iz::Bilgi b;
  iz::geri_al(X, a.X, a.tet10, kmq::Maske::Constant(X.rows(), true), b);
  EXPECT_GT(b.geri_alinan, 0);
}

TEST(GeriAl, TersYonluElemanBozukDegil) {
  // Corners in negative order; nothing moved: sign -1 keeps it valid.
  ElAg a = el_ag(BIRIM, {{0, 2, 1, 3}});
  Noktalar X = a.X;
  iz::Bilgi b;
  iz::geri_al(X, a.X, a.tet10, kmq::Maske::Constant(X.rows(), true), b);
  EXPECT_EQ(b.geri_alinan, 0);
  EXPECT_EQ(X, a.X);
  // Inverted by the move (corner 3 through the base): bad, and put right.
  X(3, 2) = -0.5;
  ortalari_duzle(X, a.tet10);
  iz::geri_al(X, a.X, a.tet10, kmq::Maske::Constant(X.rows(), true), b);
  EXPECT_GT(b.geri_alinan, 0);
  EXPECT_GE(X(3, 2), 0.1);
}

namespace {
// Two elements on the shared face 0-1-2: A = (0, 1, 2, 3) above, B = (0, 2, 1, 4) below.
const Noktalar IKILI = nokta({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, 0.3, -1}});
}  // namespace

TEST(GeriAl, IkiElemanAsama2YalnizDegenKenarlar) {
  ElAg a = el_ag(IKILI, {{0, 1, 2, 3}, {0, 2, 1, 4}});
  const Noktalar X0 = a.X;
  Noktalar X = X0;
  X(3, 2) = -3.0;  // A inverted; only s = 0 helps
  ortalari_duzle(X, a.tet10);
  // Curvature on B's edges 1-4 and 0-1 from the CAD.
  const int64_t m14 = orta(a.tet10, 1, 2, 3), m01 = orta(a.tet10, 0, 0, 1);
  X(m14, 0) += 0.02;
  X(m01, 1) -= 0.02;
  kmq::Maske tasindi = kmq::Maske::Constant(X.rows(), false);
  tasindi[3] = tasindi[4] = true;
  iz::Bilgi b;
  iz::geri_al(X, X0, a.tet10, tasindi, b);
  EXPECT_EQ(b.geri_alinan, 1 + 7);
  EXPECT_EQ(X.row(3), X0.row(3));
  // Edges ending at corner 3 are straight; B's edge 1-4 keeps its curvature;
  // the shared edge 0-1 was straightened by stage 1 (it belongs to A).
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(duz_mu(X, a.tet10, 0, j, 3));
  EXPECT_EQ(X(m14, 0), X0(m14, 0) + 0.02);
  EXPECT_TRUE(duz_mu(X, a.tet10, 0, 0, 1));
  // Interior corners (0, 1, 2: no target) did not move; corner 4 keeps its place.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(X.row(j), X0.row(j));
  EXPECT_EQ(X.row(4), X0.row(4));
}

TEST(GeriAl, IkiElemanAsama3VeTamGeriAlma) {
  // Stage 3: corner 0 moved without a CAD target (stage 2 cannot move it).
  {
    ElAg a = el_ag(IKILI, {{0, 1, 2, 3}, {0, 2, 1, 4}});
    const Noktalar X0 = a.X;
    Noktalar X = X0;
    X.row(0) << 0.1, 0.1, 1.5;  // A inverted, B still fine
    ortalari_duzle(X, a.tet10);
    iz::Bilgi b;
    iz::geri_al(X, X0, a.tet10, kmq::Maske::Constant(X.rows(), false), b);
    EXPECT_EQ(b.geri_alinan, 1 + 7 + 1);
    EXPECT_EQ(X, X0);
  }
  // Full restore: stage 3 puts A's corners back, which inverts B (corner 4 stays lifted).
  {
    ElAg a = el_ag(IKILI, {{0, 1, 2, 3}, {0, 2, 1, 4}});
    const Noktalar X0 = a.X;
    Noktalar X = X0;
    for (int j = 0; j < 3; ++j) X(j, 2) += 2.0;
    X(3, 2) = 2.0;  // A flat
    X(4, 2) = 0.5;  // B fine while 0, 1, 2 are at z = 2
    ortalari_duzle(X, a.tet10);
    X(orta(a.tet10, 1, 0, 3), 2) += 0.01;  // some CAD curvature on B
    iz::Bilgi b;
    b.kose = 5;
    iz::geri_al(X, X0, a.tet10, kmq::Maske::Constant(X.rows(), false), b);
    EXPECT_EQ(b.geri_alinan, -1);
    EXPECT_EQ(b.kose, 5);
    for (Eigen::Index i = 0; i < X.rows(); ++i)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(std::bit_cast<uint64_t>(X(i, c)), std::bit_cast<uint64_t>(X0(i, c)));
  }
}

// ---- Driver on hand-made meshes ------------------------------------------------------------

namespace {

// One element near the corner (0, 0, 0) of a 10 mm box. Nodes 0 and 1 both touch the faces
// y = 0 and z = 0 and lie within reach of the vertex; 2 lies on y = 0 and 3 on z = 0.
struct KoseDurumu {
  iz::Bilgi bilgi;
  Noktalar X0, X;
};

KoseDurumu kose_yarismasi(const Nokta3& n0, const Nokta3& n1, const Nokta3& n3 = {1, 1, 0}) {
  iz::CadGeometri geo(kutu(10, 10, 10));
  const int64_t fy = yuz_no(geo, 5, 0, 5), fz = yuz_no(geo, 5, 5, 0);
  Noktalar kose(4, 3);
  kose.row(0) = n0.transpose();
  kose.row(1) = n1.transpose();
  kose.row(2) << 4, 0, 4;
  kose.row(3) = n3.transpose();
  ElAg a = el_ag(kose, {{0, 1, 2, 3}});
  // Triangles (0, 1, 2) on y = 0 and (0, 1, 3) on z = 0, with their mid-edge nodes.
  Sinir6 sinir(2, 6);
  sinir << 0, 1, 2, orta(a.tet10, 0, 0, 1), orta(a.tet10, 0, 1, 2), orta(a.tet10, 0, 0, 2),  //
      0, 1, 3, orta(a.tet10, 0, 0, 1), orta(a.tet10, 0, 1, 3), orta(a.tet10, 0, 0, 3);
  TamVektor yuz(2);
  yuz << fy, fz;
  KoseDurumu d;
  d.X0 = a.X;
  d.X = a.X;
  d.bilgi = iz::izdusur(d.X, a.tet10, sinir, yuz, geo, 0.1);
  return d;
}

}  // namespace

TEST(KoseYarismasi, YakinOlanVeIlkGelenKazanir) {
  struct Durum {
    const char* ad;
    Nokta3 n0, n1;
    int kazanan;
  };
  const Durum durumlar[] = {
      {"0.1 mm 0.2 mm'yi yener", {0.1, 0, 0}, {0, 0, 0.2}, 0},
      {"ters sira", {0, 0, 0.2}, {0.1, 0, 0}, 1},
      {"esit uzaklik: ilk gelen", {0.1, 0, 0}, {0, 0, 0.1}, 0},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const KoseDurumu r = kose_yarismasi(d.n0, d.n1);
    const int kaybeden = 1 - d.kazanan;
    EXPECT_EQ(r.X.row(d.kazanan), Eigen::RowVector3d(0, 0, 0));
    // The loser goes to the nearest point of its faces: it already lies on y = 0.
    EXPECT_EQ(r.X.row(kaybeden), r.X0.row(kaybeden));
    EXPECT_EQ(r.bilgi.cad_kosesine, 1);
    EXPECT_EQ(r.bilgi.cad_kenarina, 0);
    EXPECT_EQ(r.bilgi.kose, 4);
    EXPECT_EQ(r.bilgi.atlanan, 0);
    EXPECT_NEAR(r.bilgi.en_buyuk_kose_mm, (d.kazanan == 0 ? d.n0 : d.n1).norm(), 1e-15);
  }
}

TEST(Izdusur, KoseSiniri) {
  // Envelope 0.1 mm: a corner may move 3 x 0.1 mm. Node 3 lies above its face z = 0.
  const double sinir = 3.0 * 0.1;
  struct Durum {
    double z;
    bool tasinir;
  };
  for (const Durum& d : {Durum{sinir, true}, Durum{std::nextafter(sinir, 1.0), false}}) {
    SCOPED_TRACE(d.z);
    const KoseDurumu r = kose_yarismasi({0.1, 0, 0}, {0, 0, 0.2}, {1, 1, d.z});
    EXPECT_EQ(r.bilgi.atlanan, d.tasinir ? 0 : 1);
    EXPECT_EQ(r.bilgi.kose, d.tasinir ? 4 : 3);
    EXPECT_EQ(r.X(3, 2), d.tasinir ? 0.0 : d.z);
  }
}

TEST(Izdusur, RaporAnahtarlari) {
  const KoseDurumu r = kose_yarismasi({0.1, 0, 0}, {0, 0, 0.2});
  const kmq::json::Nesne n = r.bilgi.sozluk();
  const char* anahtarlar[] = {"kose",        "kenar_ortasi",     "cad_kenarina",     "cad_kosesine", "atlanan",
                              "geri_alinan", "en_buyuk_kose_mm", "en_buyuk_orta_mm", "sure_s"};
  ASSERT_EQ(n.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(n[i].first, anahtarlar[i]);
    EXPECT_EQ(n[i].second.tam_mi(), i < 6);
    EXPECT_EQ(n[i].second.kayan_mi(), i >= 6);
  }
  EXPECT_GE(r.bilgi.sure_s, 0.0);
}

namespace {

// One element with the given corners; boundary triangles as local corner triples on the face
// that contains the given point.
struct Ucgen {
  int a, b, c;
  std::array<double, 3> yuzde;
};

struct TekEleman {
  iz::Bilgi bilgi;
  Noktalar X0, X;
  Tet10 tet10;
};

TekEleman tek_eleman(const TopoDS_Shape& sekil, const Noktalar& kose, const std::vector<Ucgen>& ucgenler,
                     double zarf_mm) {
  iz::CadGeometri geo(sekil);
  ElAg a = el_ag(kose, {{0, 1, 2, 3}});
  Sinir6 sinir(static_cast<Eigen::Index>(ucgenler.size()), 6);
  TamVektor yuz(static_cast<Eigen::Index>(ucgenler.size()));
  for (size_t i = 0; i < ucgenler.size(); ++i) {
    const Ucgen& u = ucgenler[i];
    const Eigen::Index r = static_cast<Eigen::Index>(i);
    sinir.row(r) << u.a, u.b, u.c, orta(a.tet10, 0, u.a, u.b), orta(a.tet10, 0, u.b, u.c), orta(a.tet10, 0, u.c, u.a);
    yuz[r] = yuz_no(geo, u.yuzde[0], u.yuzde[1], u.yuzde[2]);
  }
  TekEleman t{{}, a.X, a.X, a.tet10};
  t.bilgi = iz::izdusur(t.X, a.tet10, sinir, yuz, geo, zarf_mm);
  return t;
}

}  // namespace

TEST(Izdusur, KenarVeKoseSecimi) {
  // Faces of a 10 mm box by a point inside each; envelope 0.1 mm, so reach and limit 0.3 mm.
  constexpr std::array<double, 3> X0_{0, 5, 5}, Y0{5, 0, 5}, Z0{5, 5, 0};
  struct Durum {
    const char* ad;
    TopoDS_Shape sekil;
    Noktalar kose;
    std::vector<Ucgen> ucgenler;
    double zarf_mm;
    std::vector<Eigen::RowVector3d> hedef0;  // acceptable final positions of corner 0
    int64_t cad_kenarina, cad_kosesine;
  };
  const std::vector<Ucgen> yz = {{0, 1, 2, Y0}, {0, 1, 3, Z0}};
  const Durum durumlar[] = {
      // One face only: onto that face, although the edge y = z = 0 is within reach.
      {"tek yuz",
       kutu(10, 10, 10),
       nokta({{5, 0.1, 0.05}, {7, 0, 3}, {4, 0, 4}, {5, 3, 4}}),
       {{0, 1, 2, Y0}},
       0.1,
       {{5, 0, 0.05}},
       0,
       0},
      // Two faces: onto their common edge (node 1 lies on it already).
      {"iki yuz kenar",
       kutu(10, 10, 10),
       nokta({{5, 0.1, 0.1}, {7, 0, 0}, {4, 0, 4}, {1, 1, 0}}),
       yz,
       0.1,
       {{5, 0, 0}},
       2,
       0},
      // The vertex within reach wins over the nearer edge.
      {"kose kenari yener",
       kutu(10, 10, 10),
       nokta({{0.25, 0.01, 0.01}, {7, 0, 0}, {4, 0, 4}, {1, 1, 0}}),
       yz,
       0.1,
       {{0, 0, 0}},
       1,
       1},
      // Three faces, two edges at exactly 0.25 mm, the vertex out of reach: the lower edge index.
      {"esit kenarlar",
       kutu(10, 10, 10),
       nokta({{0.25, 0, 0.25}, {7, 0, 0}, {0, 0, 7}, {0, 7, 0}}),
       {{0, 1, 2, Y0}, {0, 1, 3, Z0}, {0, 2, 3, X0_}},
       0.1,
       {},
       4,
       0},
      // Two vertices within reach (a 4 mm wide box, reach 3 mm): the higher vertex index.
      {"iki kose",
       kutu(4, 10, 10),
       nokta({{2, 0.1, 0.1}, {2, 0, 7}, {3.5, 0, 3}, {1, 5, 0}}),
       {{0, 1, 2, {2, 0, 5}}, {0, 1, 3, {2, 5, 0}}},
       1.0,
       {},
       0,
       1},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const TekEleman t = tek_eleman(d.sekil, d.kose, d.ucgenler, d.zarf_mm);
    ASSERT_EQ(t.bilgi.geri_alinan, 0);
    EXPECT_EQ(t.bilgi.atlanan, 0);
    EXPECT_EQ(t.bilgi.cad_kenarina, d.cad_kenarina);
    EXPECT_EQ(t.bilgi.cad_kosesine, d.cad_kosesine);
    std::vector<Eigen::RowVector3d> beklenen = d.hedef0;
    iz::CadGeometri geo(d.sekil);
    if (std::string(d.ad) == "esit kenarlar") {
      // The edge of faces x = 0, y = 0 is the z axis, that of y = 0, z = 0 the x axis.
      const iz::Kume xy = iz::Kume{yuz_no(geo, 0, 5, 5), yuz_no(geo, 5, 0, 5)};
      const iz::Kume yz_ = iz::Kume{yuz_no(geo, 5, 0, 5), yuz_no(geo, 5, 5, 0)};
      auto sirali = [](iz::Kume k) {
        std::sort(k.begin(), k.end());
        return k;
      };
      size_t kz = 99, kx = 99;
      for (size_t k = 0; k < geo.kenar_yuzleri.size(); ++k) {
        if (geo.kenar_yuzleri[k] == sirali(xy)) kz = k;
        if (geo.kenar_yuzleri[k] == sirali(yz_)) kx = k;
      }
      ASSERT_LT(kz, 99u);
      ASSERT_LT(kx, 99u);
      beklenen = {kz < kx ? Eigen::RowVector3d(0, 0, 0.25) : Eigen::RowVector3d(0.25, 0, 0)};
    }
    if (std::string(d.ad) == "iki kose") {
      Eigen::Index enb = -1;
      for (Eigen::Index v = 0; v < geo.koseler.rows(); ++v)
        if (geo.koseler(v, 1) == 0 && geo.koseler(v, 2) == 0) enb = v;  // the later of (0,0,0), (4,0,0)
      ASSERT_GE(enb, 0);
      beklenen = {geo.koseler.row(enb)};
    }
    EXPECT_LT((t.X.row(0) - beklenen[0]).norm(), 1e-12) << t.X.row(0);
  }
}

TEST(Izdusur, KenarOrtasiHedefi) {
  // A cylinder r 5, h 10. Side corners: 3-4-5 triangles keep the arithmetic exact. The straight
  // midpoint (3, 0, 5) of the chord from (3, -4, 5) to (3, 4, 5) is 2 mm from the side: exactly a
  // quarter of the 8 mm edge, so it moves. From (0, -5, 5) to (0, 5, 5) the midpoint lies 5 mm
  // off, more than a quarter of 10 mm: it stays on the chord. Corners (4, -3, 0) and (4, 3, 0) on
  // the bottom circle: with one triangle on the side and one on the bottom the midpoint goes onto
  // the circle; with both triangles of that edge on the bottom it stays on the bottom face.
  const TopoDS_Shape silindir = BRepPrimAPI_MakeCylinder(5, 10).Shape();
  constexpr std::array<double, 3> YAN{5, 0, 5}, TABAN{1, 1, 0};
  struct Durum {
    const char* ad;
    Noktalar kose;
    std::vector<Ucgen> ucgenler;
    Eigen::RowVector3d orta;
  };
  const Durum durumlar[] = {
      {"tam ceyrek", nokta({{3, -4, 5}, {3, 4, 5}, {5, 0, 9}, {0, 0, 7}}), {{0, 1, 2, YAN}}, {5, 0, 5}},
      {"ceyrekten uzun", nokta({{0, -5, 5}, {0, 5, 5}, {5, 0, 9}, {-2, 0, 7}}), {{0, 1, 2, YAN}}, {0, 0, 5}},
      {"cad kenari",
       nokta({{4, -3, 0}, {4, 3, 0}, {5, 0, 6}, {0, 0, 0}}),
       {{0, 1, 2, YAN}, {0, 1, 3, TABAN}},
       {5, 0, 0}},
      {"tek yuz",
       nokta({{4, -3, 0}, {4, 3, 0}, {5, 0, 6}, {0, 0, 0}}),
       {{0, 1, 3, TABAN}, {0, 2, 3, YAN}, {1, 2, 3, YAN}},
       {4, 0, 0}},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const TekEleman t = tek_eleman(silindir, d.kose, d.ucgenler, 0.1);
    ASSERT_EQ(t.bilgi.geri_alinan, 0);
    EXPECT_EQ(t.bilgi.atlanan, 0);
    EXPECT_LT((t.X.row(orta(t.tet10, 0, 0, 1)) - d.orta).norm(), 1e-12) << t.X.row(orta(t.tet10, 0, 0, 1));
  }
}

TEST(Izdusur, SinirUcgeniYok) {
  // No boundary triangles: only the mid-edge nodes go to the middle of their corners.
  ElAg a = el_ag(BIRIM, {{0, 1, 2, 3}});
  Noktalar X = a.X;
  X.row(orta(a.tet10, 0, 0, 1)) << 0.5, -0.1, 0;
  iz::CadGeometri geo(kutu(1, 1, 1));
  const iz::Bilgi b = iz::izdusur(X, a.tet10, Sinir6(0, 6), TamVektor(0), geo, 0.1);
  EXPECT_EQ(X, a.X);
  const kmq::json::Nesne n = b.sozluk();
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(n[i].second.sayi(), 0.0) << n[i].first;
}

// ---- Whole meshes of curved parts ----------------------------------------------------------

namespace {

namespace ag = kmq::ag;

struct Daire {
  double cx, cy, z, R;  // circle about an axis parallel to z
};

struct Parca {
  const char* dosya;
  double kenar;
  std::vector<Daire> daireler;  // circular CAD edges
};

struct Aglanmis {
  ag::Kati kati;
  ag::Ag ag;
  Noktalar X0;
  iz::Bilgi bilgi;
};

Aglanmis agla(const Parca& p) {
  Aglanmis s{ag::step_oku(std::string(KMQ_FIKSTUR) + "/" + p.dosya).at(0), {}, {}, {}};
  ag::AgAyarlari ayar;
  ayar.kenar = p.kenar;
  ayar.izdusum = false;
  s.ag = ag::ag_kur(s.kati, ayar);
  s.X0 = s.ag.dugum;
  const double zarf_mm = ag::zarf(s.ag.kenar, s.kati.kosegen()) * s.kati.kosegen();
  s.bilgi = iz::izdusur(s.ag, s.kati, zarf_mm, ag::yuzey_sapmasi(s.kati));
  return s;
}

// Exact distance from a point to a face, independent of the projection code.
double yuz_uzakligi(const TopoDS_Face& f, const Eigen::RowVector3d& p) {
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), f);
  EXPECT_TRUE(d.IsDone());
  return d.Value();
}

bool dairede(const Daire& d, const Eigen::RowVector3d& p, double tol) {
  return std::abs(p[2] - d.z) < tol && std::abs(std::hypot(p[0] - d.cx, p[1] - d.cy) - d.R) < tol;
}

const std::vector<Parca>& parcalar() {
  static const std::vector<Parca> p = {
      {"silindir_r10_h40.step", 4.0, {{0, 0, 0, 10}, {0, 0, 40, 10}}},
      {"levha_delikli.step", 6.0, {{50, 30, 0, 3}, {50, 30, 10, 3}}},
      {"mil_omuzlu.step", 4.0, {{0, 0, 0, 10}, {0, 0, 80, 15}, {0, 0, 50, 15}, {0, 0, 48, 10}, {0, 0, 50, 12}}},
  };
  return p;
}

}  // namespace

TEST(IzdusurAg, EgriParcalar) {
  for (const Parca& p : parcalar()) {
    SCOPED_TRACE(p.dosya);
    const Aglanmis s = agla(p);
    const Noktalar& X = s.ag.dugum;
    const iz::Bilgi& b = s.bilgi;
    EXPECT_GT(b.kose, 0);
    EXPECT_GT(b.kenar_ortasi, 0);
    EXPECT_EQ(b.atlanan, 0);
    EXPECT_GE(b.geri_alinan, 0);
    TopTools_IndexedMapOfShape yuzler = ag::yuz_haritasi(s.kati);

    // Every boundary corner node lies on a CAD face of its label.
    static constexpr int KOSE[] = {0, 1, 2};
    const iz::EtiketHaritasi etiket = iz::etiket_haritasi(KOSE, s.ag.sinir, s.ag.sinir_yuz);
    double en_buyuk = 0.0;
    for (const auto& [n, e] : etiket) {
      double d = std::numeric_limits<double>::infinity();
      for (int64_t f : e) d = std::min(d, yuz_uzakligi(TopoDS::Face(yuzler.FindKey(static_cast<int>(f))), X.row(n)));
      en_buyuk = std::max(en_buyuk, d);
    }
    EXPECT_LT(en_buyuk, 1e-6);

    // Mid-edge nodes between two corners on a circular CAD edge lie on the arc; the straight
    // midpoint would lie inside it by the chord's sagitta.
    size_t yay_ortasi = 0;
    for (Eigen::Index t = 0; t < s.ag.sinir.rows(); ++t) {
      static constexpr int CIFT[3][3] = {{3, 0, 1}, {4, 1, 2}, {5, 2, 0}};
      for (const auto& c : CIFT) {
        const Eigen::RowVector3d a = X.row(s.ag.sinir(t, c[1])), bb = X.row(s.ag.sinir(t, c[2]));
        for (const Daire& d : p.daireler) {
          if (!dairede(d, a, 1e-6) || !dairede(d, bb, 1e-6)) continue;
          const Eigen::RowVector3d m = X.row(s.ag.sinir(t, c[0]));
          EXPECT_TRUE(dairede(d, m, 1e-6)) << m;
          const double sagitta = d.R - std::sqrt(d.R * d.R - 0.25 * (a - bb).squaredNorm());
          EXPECT_GT((m - 0.5 * (a + bb)).norm(), 0.5 * sagitta);
          ++yay_ortasi;
        }
      }
    }
    EXPECT_GT(yay_ortasi, 10u);

    // No element below the Jacobian share of its reference.
    const kmq::Vektor isaret = kmq::eleman::yon_isareti(s.X0, s.ag.tet10);
    const kmq::Vektor J0 = (6.0 * kmq::eleman::gradyanlar(s.X0, s.ag.tet10).V).cwiseAbs();
    const kmq::Vektor m = kmq::eleman::en_kucuk_jakobiyen(X, s.ag.tet10, isaret);
    EXPECT_TRUE((m.array() >= iz::JAKOBIYEN_ORANI * J0.array()).all());

    // Curved volume within 0.1 % of the CAD volume, well closer than the straight mesh.
    const double V = s.kati.hacim;
    const double egri = kmq::eleman::hacimler(X, s.ag.tet10).sum();
    const double duz = kmq::eleman::hacimler(s.X0, s.ag.tet10).sum();
    EXPECT_LT(std::abs(egri - V), 1e-3 * V) << egri << " " << V;
    EXPECT_LT(3.0 * std::abs(egri - V), std::abs(duz - V)) << egri << " " << duz << " " << V;
    std::printf("%s: %ld eleman, kose %ld orta %ld kenara %ld koseye %ld geri %ld, hacim hatasi egri %.2e duz %.2e\n",
                p.dosya, static_cast<long>(s.ag.tet10.rows()), static_cast<long>(b.kose),
                static_cast<long>(b.kenar_ortasi), static_cast<long>(b.cad_kenarina), static_cast<long>(b.cad_kosesine),
                static_cast<long>(b.geri_alinan), (egri - V) / V, (duz - V) / V);
  }
}

TEST(IzdusurAg, AgKurRaporuVeHacim) {
  const ag::Kati kati = ag::step_oku(std::string(KMQ_FIKSTUR) + "/silindir_r10_h40.step").at(0);
  ag::AgAyarlari ayar;
  ayar.kenar = 5.0;
  const ag::Ag a = iz::oturtulmus_ag(kati, ayar);
  ASSERT_TRUE(a.izdusum.has_value());
  EXPECT_GT(a.izdusum->kose, 0);
  ASSERT_FALSE(a.sure.ogeler().empty());
  EXPECT_EQ(a.sure.ogeler().back().first, "izdusum_s");
  EXPECT_EQ(a.sure.al("izdusum_s"), a.izdusum->sure_s);
  EXPECT_DOUBLE_EQ(a.hacim, kmq::eleman::hacimler(a.dugum, a.tet10).sum());
  EXPECT_LT(std::abs(a.hacim - kati.hacim), 1e-3 * kati.hacim);
  // Without projection: empty report, no "izdusum_s", the straight mesh's volume.
  ayar.izdusum = false;
  const ag::Ag d = iz::oturtulmus_ag(kati, ayar);
  EXPECT_FALSE(d.izdusum.has_value());
  EXPECT_FALSE(d.sure.al("izdusum_s").has_value());
  EXPECT_LT(d.hacim, kati.hacim * (1 - 1e-3));
  // The mesher itself builds the straight-sided mesh only, whatever the setting says.
  ayar.izdusum = true;
  const ag::Ag duz = ag::ag_kur(kati, ayar);
  EXPECT_FALSE(duz.izdusum.has_value());
  EXPECT_FALSE(duz.sure.al("izdusum_s").has_value());
}

TEST(IzdusurAg, AgKurZarfi) {
  // The snapping takes the mesher's envelope as a length: diagonal of the cylinder r 10, h 40 is
  // sqrt(20² + 20² + 40²); the relative envelope is the given one, else 0.05 x 5 / diagonal =
  // 0.0051 clipped to 0.003. The snapped mesh keeps its report and the volume of its own nodes.
  const ag::Kati kati = ag::step_oku(std::string(KMQ_FIKSTUR) + "/silindir_r10_h40.step").at(0);
  const double kosegen = std::sqrt(2400.0);
  ASSERT_NEAR(kati.kosegen(), kosegen, 1e-6);
  struct Durum {
    std::optional<double> epsilon;
    double beklenen;
  };
  for (const Durum& d : {Durum{std::nullopt, 0.003}, Durum{0.0, 0.003}, Durum{0.002, 0.002}}) {
    SCOPED_TRACE(d.beklenen);
    ag::AgAyarlari ayar;
    ayar.kenar = 5.0;
    ayar.epsilon = d.epsilon;
    EXPECT_EQ(ag::zarf(ayar, 5.0, kosegen), d.beklenen);
  }
  ag::AgAyarlari ayar;
  ayar.kenar = 5.0;
  ayar.epsilon = 0.002;
  const ag::Ag a = iz::oturtulmus_ag(kati, ayar);
  ASSERT_TRUE(a.izdusum.has_value());
  EXPECT_GT(a.izdusum->kose, 0);
  EXPECT_DOUBLE_EQ(a.hacim, kmq::eleman::hacimler(a.dugum, a.tet10).sum());
  EXPECT_LT(std::abs(a.hacim - kati.hacim), 1e-3 * kati.hacim);
}

namespace {
// A fixture's straight mesh (not snapped) at edge kenar, and its snapping envelope.
struct DuzAg {
  ag::Kati kati;
  ag::Ag duz;
  double zarf_mm = 0.0;
};
DuzAg duz_ag(const char* dosya, double kenar) {
  DuzAg d{ag::step_oku(std::string(KMQ_FIKSTUR) + "/" + dosya).at(0), {}, 0.0};
  ag::AgAyarlari ayar;
  ayar.kenar = kenar;
  ayar.izdusum = false;
  d.duz = ag::ag_kur(d.kati, ayar);
  d.zarf_mm = ag::zarf(kenar, d.kati.kosegen()) * d.kati.kosegen();
  return d;
}

// The snapping reports' counts agree.
void raporlar_ayni(const iz::Bilgi& a, const iz::Bilgi& b) {
  EXPECT_EQ(a.kose, b.kose);
  EXPECT_EQ(a.kenar_ortasi, b.kenar_ortasi);
  EXPECT_EQ(a.cad_kenarina, b.cad_kenarina);
  EXPECT_EQ(a.cad_kosesine, b.cad_kosesine);
  EXPECT_EQ(a.atlanan, b.atlanan);
  EXPECT_EQ(a.geri_alinan, b.geri_alinan);
}
}  // namespace

// The faces' projection and classification are spread over the threads: the snapped nodes and the
// report are bit for bit those of one thread (a spheroid's general surface, a torus fillet and
// cylinders, with faces of several hundred boundary nodes each).
TEST(IzdusurAg, IzlekSayisindanBagimsiz) {
  for (const auto& [dosya, kenar] :
       std::vector<std::pair<const char*, double>>{{"elipsoid_a20_b10.step", 2.0}, {"mil_omuzlu.step", 3.0}}) {
    SCOPED_TRACE(dosya);
    const auto [kati, duz, zarf_mm] = duz_ag(dosya, kenar);
    const int izlek = omp_get_max_threads();
    auto oturt = [&](int n, iz::Bilgi& b) {
      ag::Ag a = duz;
      omp_set_num_threads(n);
      b = iz::izdusur(a, kati, zarf_mm, ag::yuzey_sapmasi(kati));
      omp_set_num_threads(izlek);
      return a.dugum;
    };
    iz::Bilgi b1, bn;
    const Noktalar X1 = oturt(1, b1);
    const Noktalar Xn = oturt(std::max(4, izlek), bn);
    EXPECT_GT(b1.kose, 500);
    EXPECT_EQ(X1, Xn);
    raporlar_ayni(b1, bn);
  }
}

// The mid-edge nodes of whole meshes searched locally from their corners' feet land where the full
// search puts them, node by node to the kernel's tolerance, with the same report (a spheroid of
// revolution, a torus, a shaft's torus fillet between cylinders).
TEST(IzdusurAg, YerelAramaTamAramaylaAyni) {
  for (const auto& [dosya, kenar, en_az] : std::vector<std::tuple<const char*, double, int64_t>>{
           {"elipsoid_a20_b10.step", 2.0, 1800}, {"simit_R20_r5.step", 1.5, 5500}, {"mil_omuzlu.step", 4.0, 1800}}) {
    SCOPED_TRACE(dosya);
    const auto [kati, duz, zarf_mm] = duz_ag(dosya, kenar);
    auto oturt = [&](bool yerel, iz::Bilgi& b, int64_t& bulunan) {
      Noktalar X = duz.dugum;
      iz::CadGeometri geo(kati);
      geo.yerel = yerel;
      b = iz::izdusur(X, duz.tet10, duz.sinir, duz.sinir_yuz, geo, zarf_mm, ag::yuzey_sapmasi(kati));
      bulunan = geo.yerel_bulunan;
      return X;
    };
    iz::Bilgi by, bt;
    int64_t ny = 0, nt = 0;
    const Noktalar Xy = oturt(true, by, ny);
    const Noktalar Xt = oturt(false, bt, nt);
    EXPECT_GE(ny, en_az);
    EXPECT_EQ(nt, 0);
    EXPECT_LE((Xy - Xt).rowwise().norm().maxCoeff(), 1e-9);
    raporlar_ayni(by, bt);
  }
}
