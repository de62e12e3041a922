// Coarse meshes: a face the mesher cannot mesh at the asked size is meshed finer (or as its
// B-spline) and named; small fillets, thin B-spline walls and thin ribs far below the edge mesh
// into their own volume at coarse edges and at the default settings.
#include <gtest/gtest.h>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/temel/metin.h"

using namespace kmq;
using namespace kmq::ag;

namespace {

constexpr double PI = std::numbers::pi;

// Plate 80 x 50 x 8 with a boss r x 6 on top, its foot rounded with a fillet f (a torus ring).
TopoDS_Shape simitli_levha(double r, double f) {
  const TopoDS_Shape s =
      BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(80, 50, 8).Shape(),
                       BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(40, 25, 8), gp_Dir(0, 0, 1)), r, 6).Shape())
          .Shape();
  BRepFilletAPI_MakeFillet mf(s);
  for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
    if (c.GetType() == GeomAbs_Circle && std::abs(c.Value(c.FirstParameter()).Z() - 8.0) < 1e-9)
      mf.Add(f, TopoDS::Edge(e.Current()));
  }
  return mf.Shape();
}
// Its volume: plate, boss, and the fillet's ring (Pappus: the section f² (1 - π/4) whose centroid
// lies f (10 - 3π) / (12 - 3π) from the corner).
double simitli_levha_hacmi(double r, double f) {
  const double kesit = f * f * (1.0 - PI / 4.0);
  const double merkez = r + f * (10.0 - 3.0 * PI) / (12.0 - 3.0 * PI);
  return 80.0 * 50.0 * 8.0 + PI * r * r * 6.0 + 2.0 * PI * merkez * kesit;
}

// A wavy B-spline sheet over 100 x 60 moved up by t: both walls B-splines, t apart in z.
// Volume 100 * 60 * t (a prism along z over the projected rectangle).
TopoDS_Shape dalgali_duvar(double t) {
  TColgp_Array2OfPnt p(1, 9, 1, 7);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 7; ++j) {
      const double x = (i - 1) * 12.5, y = (j - 1) * 10.0;
      p(i, j) = gp_Pnt(x, y, 6.0 * std::sin(x / 16.0) * std::cos(y / 20.0));
    }
  const Handle(Geom_BSplineSurface) s = GeomAPI_PointsToBSplineSurface(p).Surface();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(s, 1e-6).Face(), gp_Vec(0, 0, t)).Shape();
}

// Plate 100 x 60 x 4 with n ribs t x 56 x 12 standing on it.
TopoDS_Shape nervurlu_levha(double t, int n) {
  TopoDS_Shape s = BRepPrimAPI_MakeBox(100, 60, 4).Shape();
  for (int i = 0; i < n; ++i)
    s = BRepAlgoAPI_Fuse(s, BRepPrimAPI_MakeBox(gp_Pnt(8.0 + i * 100.0 / (n + 1), 2, 4), t, 56, 12).Shape()).Shape();
  return s;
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

}  // namespace

// Small torus fillets, thin B-spline walls and thin ribs far below the edge: a whole mesh of
// positive elements and of the hand volume at 8 and 12 mm without local refinement, and at
// the default settings.
TEST(KabaAg, InceAyrintilarKabaKenarda) {
  struct Durum {
    const char* ad;
    TopoDS_Shape sekil;
    double hacim;
    double pay;  // |mesh volume / hand value - 1|: the chords of curved faces
  };
  const std::vector<Durum> durumlar = {
      {"simit 0,3 mm, çıkıntı r 1,5", simitli_levha(1.5, 0.3), simitli_levha_hacmi(1.5, 0.3), 2e-3},
      {"simit 0,5 mm, çıkıntı r 3", simitli_levha(3.0, 0.5), simitli_levha_hacmi(3.0, 0.5), 2e-3},
      {"dalgalı B-spline duvar 1 mm", dalgali_duvar(1.0), 6000.0, 2e-3},
      {"dalgalı B-spline duvar 0,8 mm", dalgali_duvar(0.8), 4800.0, 2e-3},
      {"beş nervür 0,8 mm", nervurlu_levha(0.8, 5), 24000.0 + 5 * 0.8 * 56 * 12, 1e-9},
  };
  for (const auto& d : durumlar) {
    const std::vector<Kati> k = katilar(d.sekil);
    ASSERT_EQ(k.size(), 1u) << d.ad;
    for (const double kenar : {8.0, 12.0, 0.0}) {
      SCOPED_TRACE(std::string(d.ad) + ", kenar " + std::to_string(kenar));
      AgAyarlari ayar;
      ayar.izdusum = false;
      ayar.kenar = kenar;
      ayar.incelt = kenar == 0.0;  // 0: the default edge and local refinement
      Ag ag;
      try {
        ag = ag_kur(k[0], ayar);
      } catch (const AgHatasi& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      EXPECT_GT(eleman::yon_isareti(ag.dugum, ag.tet10).minCoeff(), 0);
      EXPECT_NEAR(ag.hacim / d.hacim, 1.0, d.pay);
      EXPECT_TRUE(ag.ince_yuzler.empty());
    }
  }
}

// A face smaller than an element that no surface algorithm meshes at the asked size (an injected
// fault by size) is meshed 4, then 16 times finer, then as a B-spline at the asked size, before
// the solid is given up; a larger face goes to the B-splines at once. The
// mesh names the faces meshed finer with their factors, and only those faces are finer.
TEST(KabaAg, AglanamayanYuzInceltilir) {
  const std::vector<Kati> k = katilar(BRepPrimAPI_MakeBox(40, 20, 10).Shape());
  ASSERT_EQ(k.size(), 1u);
  struct Durum {
    const char* ad;
    std::function<bool(int64_t, double, bool)> ariza;
    std::map<int64_t, double> ince;  // expected; empty with hata: refused
    std::string hata;
  };
  const std::vector<Durum> durumlar = {
      {"4 kat ince ağlanır", [](int64_t y, double oran, bool) { return y == 2 && oran == 1.0; }, {{2, 0.25}}, ""},
      {"16 kat ince ağlanır", [](int64_t y, double oran, bool) { return y == 2 && oran > 0.1; }, {{2, 0.0625}}, ""},
      {"iki yüz",
       [](int64_t y, double oran, bool) { return (y == 2 || y == 5) && oran == 1.0; },
       {{2, 0.25}, {5, 0.25}},
       ""},
      {"B-spline olarak ağlanır", [](int64_t y, double, bool nurbs) { return y == 2 && !nurbs; }, {}, ""},
      {"hiç ağlanmaz", [](int64_t y, double, bool) { return y == 2; }, {}, "Katı 1, yüz 2 üçgenlenemedi."},
  };
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.kenar = 30.0;  // every face smaller than an element
  ayar.incelt = false;
  const Ag duz = ag_kur(k[0], ayar);
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    ayar.ariza.yuzey_boyu = d.ariza;
    ayar.ariza.aglama_suresi_s = 60.0;
    Ag ag;
    try {
      ag = ag_kur(k[0], ayar);
    } catch (const AgHatasi& e) {
      EXPECT_EQ(std::string(e.what()), d.hata);
      continue;
    }
    EXPECT_TRUE(d.hata.empty()) << "ağlandı";
    EXPECT_EQ(ag.ince_yuzler, d.ince);
    EXPECT_GT(eleman::yon_isareti(ag.dugum, ag.tet10).minCoeff(), 0);
    EXPECT_NEAR(ag.hacim, 8000.0, 1e-6);
    for (const auto& [y, oran] : d.ince) {
      EXPECT_LT(ortalama_kenar(ag, y), 0.5 * ortalama_kenar(duz, y)) << "yüz " << y;
    }
  }
  // At a 5 mm edge every face is larger than an element: no finer rounds, the B-splines at once.
  ayar.kenar = 5.0;
  ayar.ariza.yuzey_boyu = [](int64_t y, double oran, bool) { return y == 2 && oran == 1.0; };
  try {
    ag_kur(k[0], ayar);
    ADD_FAILURE() << "ağlandı";
  } catch (const AgHatasi& e) {
    EXPECT_EQ(std::string(e.what()), "Katı 1, yüz 2 üçgenlenemedi.");
  }
  ayar.ariza.yuzey_boyu = [](int64_t y, double, bool nurbs) { return y == 2 && !nurbs; };
  const Ag b = ag_kur(k[0], ayar);
  EXPECT_TRUE(b.ince_yuzler.empty());
  EXPECT_NEAR(b.hacim, 8000.0, 1e-6);

  EXPECT_EQ(metin::ince_yuzler_metni({{2, 0.25}, {17, 0.0625}}),
            "İstenen kenarla ağlanamayan yüzler daha ince ağlandı: yüz 2 (4 kat ince), yüz 17 (16 kat ince).");
  EXPECT_EQ(metin::ince_yuzler_metni({}), "");
}

// A mesh attempt with a sliver is worth the next one: four nearly coplanar corners left the
// stiffness matrix of a thin sheet indefinite, though their volume against the largest element's
// passed the element check. The shape decides, not the size.
TEST(KabaAg, YassiDortyuzluBiciminden) {
  struct Durum {
    const char* ad;
    std::array<std::array<double, 3>, 4> p;
    double olcek;
    bool yassi;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Durum durumlar[] = {
      {"düzgün",
       {{{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, {0.5, std::sqrt(3.0) / 6, std::sqrt(2.0 / 3.0)}}},
       1.0,
       false},
      {"düzgün, inceltmede küçük",
       {{{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, {0.5, std::sqrt(3.0) / 6, std::sqrt(2.0 / 3.0)}}},
       1e-4,
       false},
      {"ince levhada basık (0,035)", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0.1}}}, 1.0, false},
      {"0,0002° bıçak kanatta", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 3.5e-6}}}, 1.0, false},
      {"neredeyse düzlemsel", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1e-12}}}, 1.0, true},
      {"neredeyse düzlemsel, büyük", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1e-12}}}, 1e3, true},
      {"iki köşe üst üste", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, 1.0, true},
      {"sayı olmayan köşe", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 1}}}, 1.0, true},
  };
  for (const Durum& d : durumlar) {
    std::array<std::array<double, 3>, 4> q = d.p;
    for (auto& k : q)
      for (double& x : k) x *= d.olcek;
    EXPECT_EQ(ortak::yassi_dortyuzlu({q[0].data(), q[1].data(), q[2].data(), q[3].data()}), d.yassi) << d.ad;
  }
}
