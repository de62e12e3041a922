// Collision detection over motion results built by hand from boxes and cylinders.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <numbers>

#include "kmq/ag/cad.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/hareket/carpisma.h"
#include "kmq/hareket/hareket_ic.h"

using namespace kmq::carpisma;
using kmq::Noktalar;
using kmq::hareket::M3;
using kmq::hareket::Sonuc;
using kmq::hareket::V3;

namespace {

kmq::ag::Kati kutu(int64_t no, double x, double y, double z, double dx, double dy, double dz) {
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape()));
}

// Cylinder of radius 50 and height 100 along z; its seam turned by `derece` about its axis.
kmq::ag::Kati silindir(int64_t no, double x, double derece) {
  const double a = derece * std::numbers::pi / 180.0;
  const gp_Ax2 eksen(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1), gp_Dir(std::cos(a), std::sin(a), 0));
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeCylinder(eksen, 50.0, 100.0).Shape()));
}

// A result of n steps at 0.1 s: the moving solids stand still at their assembly place unless
// `hareket` gives body b's rotation R and the rotation's centre shift at step k (the point x of
// the solid then lies at R (x - c) + c + shift, c the body's reference point).
using Hareket = std::function<std::pair<M3, V3>(int64_t b, int64_t k)>;
Sonuc sonuc(std::vector<kmq::ag::Kati> katilar, std::vector<int64_t> govde, std::vector<int64_t> zemin, int64_t n,
            const Hareket& hareket = {}) {
  Sonuc s;
  s.katilar = std::move(katilar);
  s.govde_katilari = std::move(govde);
  s.zemin_katilari = std::move(zemin);
  const int64_t m = static_cast<int64_t>(s.govde_katilari.size());
  s.zaman = Eigen::VectorXd::LinSpaced(n, 0.0, 0.1 * (n - 1));
  s.r.resize(n, 3 * m);
  s.R.resize(n, 9 * m);
  for (int64_t b = 0; b < m; ++b) {
    kmq::hareket::Kutle k;
    k.kati = s.govde_katilari[b];
    k.c = V3(1.0 + b, -2.0, 3.0);  // any reference point: the placement is relative to it
    s.kutleler.push_back(k);
    for (int64_t i = 0; i < n; ++i) {
      const auto [R, kayma] = hareket ? hareket(b, i) : std::pair<M3, V3>{M3::Identity(), V3::Zero()};
      kmq::hareket::vektor_koy(s.r, i, b, k.c + kayma);
      kmq::hareket::matris_koy(s.R, i, b, R);
    }
  }
  return s;
}

// Moves without turning.
Hareket kayma(std::function<V3(int64_t k)> f) {
  return [f](int64_t, int64_t k) { return std::pair<M3, V3>{M3::Identity(), f(k)}; };
}

}  // namespace

// Cube 1 moves 10 mm/s towards cube 2, 5 mm away: touching at 0.5 s, then 1 mm deeper per step.
TEST(Carpisma, IkiKup) {
  const Sonuc s = sonuc({kutu(1, 0, 0, 0, 20, 20, 20), kutu(2, 25, 0, 0, 20, 20, 20)}, {1}, {2}, 21,
                        kayma([](int64_t k) { return V3(1.0 * k, 0, 0); }));
  const Bilgi b = denetle(s);
  EXPECT_EQ(b.cift, 1);
  EXPECT_EQ(b.adim, 21);
  EXPECT_EQ(b.boolean, 15);  // steps 6 .. 20: at step 5 the faces only touch, no volume to measure
  EXPECT_GT(b.sure_s, 0.0);
  ASSERT_EQ(b.carpismalar.size(), 1u);
  const Carpisma& c = b.carpismalar[0];
  EXPECT_EQ(c.kati_a, 1);
  EXPECT_EQ(c.kati_b, 2);
  std::vector<int64_t> beklenen;
  for (int64_t k = 6; k <= 20; ++k) beklenen.push_back(k);
  EXPECT_EQ(c.adimlar, beklenen);
  EXPECT_NEAR(c.hacim, 15.0 * 20.0 * 20.0, 1e-6);
  EXPECT_EQ(c.adim_en_buyuk, 20);
  EXPECT_EQ(satir(c, s.zaman),
            "ÇARPIŞMA: katı 1 ile katı 2 iç içe giriyor — 0,6 – 2 sn (15 adım); en büyük iç içe hacim "
            "6e+03 mm³ (t = 2 sn).");
}

// A crank (160 x 20 x 20 mm) turns about z in steps of 5° past a fixed pin (Ø10 x 20 mm) at 100 mm
// and 40°: it touches the pin at 35° and 45° and holds it wholly at 40°.
TEST(Carpisma, KrankVePim) {
  auto pim = kmq::ag::kati_bilgisi(
      2, TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(100 * std::cos(40 * std::numbers::pi / 180),
                                                              100 * std::sin(40 * std::numbers::pi / 180), 0),
                                                       gp_Dir(0, 0, 1)),
                                                5.0, 20.0)
                           .Shape()));
  const V3 c(1.0, -2.0, 3.0);  // the helper's reference point of body 0
  const Sonuc s = sonuc({kutu(1, -10, -10, 0, 160, 20, 20), pim}, {1}, {2}, 72, [&](int64_t, int64_t k) {
    const M3 R = Eigen::AngleAxisd(5.0 * k * std::numbers::pi / 180, V3::UnitZ()).toRotationMatrix();
    return std::pair<M3, V3>{R, R * c - c};  // about the origin
  });
  const Bilgi b = denetle(s);
  ASSERT_EQ(b.carpismalar.size(), 1u);
  EXPECT_EQ(b.carpismalar[0].adimlar, (std::vector<int64_t>{7, 8, 9}));
  EXPECT_NEAR(b.carpismalar[0].hacim, std::numbers::pi * 25.0 * 20.0, 1e-6);
  EXPECT_EQ(b.carpismalar[0].adim_en_buyuk, 8);
  EXPECT_LT(b.boolean, 72 / 4);  // the boxes keep the Boolean away from most steps
}

// Moving 3 and 7 (and 5, which has no solid), ground 9 and 2: 3 overlaps 9 and 2, 7 overlaps 2.
// Pairs are keyed with the moving solid first and listed by key, not by the order found.
TEST(Carpisma, CiftSirasi) {
  const Sonuc s = sonuc({kutu(3, 0, 0, 0, 10, 10, 10), kutu(7, -8, 25, 0, 10, 10, 10), kutu(9, 8, 0, 0, 10, 10, 10),
                         kutu(2, -8, 0, 0, 10, 30, 10)},
                        {3, 7, 5}, {9, 2, 4}, 1);
  const Bilgi b = denetle(s);
  EXPECT_EQ(b.cift, 5);     // (3,7) (3,9) (3,2) (7,9) (7,2); ground x ground is never formed
  EXPECT_EQ(b.boolean, 3);  // the boxes of (3,7) and (7,9) are apart
  ASSERT_EQ(b.carpismalar.size(), 3u);
  const std::pair<int64_t, int64_t> anahtarlar[] = {{3, 2}, {3, 9}, {7, 2}};
  const double hacimler[] = {200.0, 200.0, 500.0};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b.carpismalar[i].kati_a, anahtarlar[i].first);
    EXPECT_EQ(b.carpismalar[i].kati_b, anahtarlar[i].second);
    EXPECT_NEAR(b.carpismalar[i].hacim, hacimler[i], 1e-6);
    EXPECT_EQ(b.carpismalar[i].adimlar, std::vector<int64_t>{0});
  }
}

// The threshold is max(0.001 mm³, 1e-6 x the smaller volume), exceeded strictly.
TEST(Carpisma, HacimEsigi) {
  const struct {
    double dx, dy, dz, kenar, ortak;
    bool carpisma;
  } durumlar[] = {
      // 10 x 10 x 5 (500 mm³) against a 100 mm cube: the floor 0.001 holds
      {10, 10, 5, 100, 0.0007, false},
      {10, 10, 5, 100, 0.002, true},
      // 100 x 500 x 100 (5e6 mm³) against a 200 mm cube (8e6 mm³): 5 from the smaller volume
      {100, 500, 100, 200, 4.0, false},
      {100, 500, 100, 200, 6.0, true},
  };
  for (const auto& d : durumlar) {
    // Solid 1 reaches into the ground cube through its dx x dz face.
    const double derinlik = d.ortak / (d.dx * d.dz);
    const Sonuc s =
        sonuc({kutu(1, 0, d.kenar - derinlik, 0, d.dx, d.dy, d.dz), kutu(2, -50, 0, -50, d.kenar, d.kenar, d.kenar)},
              {1}, {2}, 1);
    const Bilgi b = denetle(s);
    EXPECT_EQ(b.boolean, 1);
    ASSERT_EQ(b.carpismalar.size(), d.carpisma ? 1u : 0u) << d.dy << " " << d.ortak;
    if (d.carpisma) {
      EXPECT_NEAR(b.carpismalar[0].hacim, d.ortak, 1e-6 * d.ortak);
    }
  }
}

// "Çarpışma denetimi: adım k / n" before the work of about every tenth step.
TEST(Carpisma, Ilerleme) {
  const struct {
    int64_t n;
    std::vector<int64_t> adimlar;
  } durumlar[] = {
      {5, {1, 2, 3, 4, 5}},
      {360, {1, 37, 73, 109, 145, 181, 217, 253, 289, 325}},
      {361, {1, 37, 73, 109, 145, 181, 217, 253, 289, 325, 361}},
      {0, {}},
  };
  for (const auto& d : durumlar) {
    const Sonuc s = sonuc({kutu(1, 0, 0, 0, 10, 10, 10), kutu(2, 50, 0, 0, 10, 10, 10)}, {1}, {2}, d.n);
    std::vector<std::string> metinler;
    const Bilgi b = denetle(s, [&](const std::string& t) { metinler.push_back(t); });
    std::vector<std::string> beklenen;
    for (int64_t k : d.adimlar)
      beklenen.push_back("Çarpışma denetimi: adım " + std::to_string(k) + " / " + std::to_string(d.n));
    EXPECT_EQ(metinler, beklenen);
    EXPECT_EQ(b.adim, d.n);
    EXPECT_EQ(b.boolean, 0);
    EXPECT_TRUE(b.carpismalar.empty());
    EXPECT_GT(b.sure_s, 0.0);  // the solids were triangulated and measured
  }
}

// Without a pair nothing is triangulated (a solid without a shape would fail) and no text is sent.
TEST(Carpisma, CiftYok) {
  kmq::ag::Kati bos;
  bos.no = 1;
  for (const auto& zemin : {std::vector<int64_t>{}, std::vector<int64_t>{2}}) {
    Sonuc s = sonuc({bos}, {1}, zemin, 4);
    if (!zemin.empty()) s.govde_katilari.clear();  // ground only
    s.katilar.push_back(kutu(2, 0, 0, 0, 1, 1, 1));
    int metin = 0;
    const Bilgi b = denetle(s, [&](const std::string&) { ++metin; });
    EXPECT_EQ(b, (Bilgi{0, 4, 0, 0.0, {}}));
    EXPECT_EQ(metin, 0);
  }
}

// Two Ø100 x 100 cylinders overlapping by 0.02 mm share a lens of 2.667 mm³ (threshold 0.785 mm³).
// Wherever the triangulation's vertices fall on either circle (seams turned by 0° to 4°), the pair
// is found, also when the vertices of both miss the overlap.
TEST(Carpisma, SilindirDikisi) {
  const double R = 50.0, d = 2 * R - 0.02;
  const double mercek = 100.0 * (2 * R * R * std::acos(d / (2 * R)) - d / 2 * std::sqrt(4 * R * R - d * d));
  for (int hangisi = 0; hangisi < 3; ++hangisi)  // seam of solid 1, of solid 2, of both turned
    for (double derece = hangisi == 0 ? 0.0 : 0.5; derece <= 4.0; derece += 0.5) {
      const double a = hangisi == 1 ? 0.0 : derece, c = hangisi == 0 ? 0.0 : derece;
      const Sonuc s = sonuc({silindir(1, 0.0, a), silindir(2, d, c)}, {1}, {2}, 1);
      const Bilgi b = denetle(s);
      ASSERT_EQ(b.carpismalar.size(), 1u) << a << "°, " << c << "°";
      EXPECT_NEAR(b.carpismalar[0].hacim, mercek, 1e-3 * mercek);
    }
}

// A rotation that drifted off orthogonal (scale 1 + 1e-12) still places the solid rigidly.
TEST(Carpisma, YerlesikOlcek) {
  const kmq::ag::Kati k = kutu(1, 0, 0, 0, 20, 20, 20);
  const M3 Q = Eigen::AngleAxisd(0.5, V3(1, 2, 3).normalized()).toRotationMatrix();
  const V3 c0(10, 10, 10), r(100, -50, 7);  // c0: the cube's centre
  const TopoDS_Shape y = yerlesik_kopya(*k.sekil, (1.0 + 1e-12) * Q, c0, r);
  EXPECT_NEAR(sekil_hacmi(y), 8000.0, 1e-9 * 8000.0);
  GProp_GProps g;
  BRepGProp::VolumeProperties(y, g);
  EXPECT_NEAR(g.Mass(), 8000.0, 1e-9 * 8000.0);
  const gp_Pnt m = g.CentreOfMass();
  EXPECT_NEAR((V3(m.X(), m.Y(), m.Z()) - r).norm(), 0.0, 1e-9);
  // A corner goes where Q takes it.
  const V3 kose = Q * (V3(20, 0, 0) - c0) + r;
  double en_yakin = INFINITY;
  for (TopExp_Explorer e(y, TopAbs_VERTEX); e.More(); e.Next()) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(e.Current()));
    en_yakin = std::min(en_yakin, (V3(p.X(), p.Y(), p.Z()) - kose).norm());
  }
  EXPECT_LT(en_yakin, 1e-9);
  // The original stays where it was.
  GProp_GProps o;
  BRepGProp::VolumeProperties(*k.sekil, o);
  EXPECT_NEAR(o.CentreOfMass().X(), 10.0, 1e-9);
}

// Boxes that meet around surfaces that do not: a cube turned 45° about z beside a cube's corner
// (boxes overlapping by 0.14 mm, the solids 9.8 mm apart) reaches no Boolean; a cube wholly inside
// another, its surface 9 mm from the other's, is a collision of its whole volume.
TEST(Carpisma, KutularBulusurYuzeylerUzak) {
  gp_Trsf T;
  T.SetRotation(gp_Ax1(gp_Pnt(34, 34, 0), gp_Dir(0, 0, 1)), std::numbers::pi / 4);
  const kmq::ag::Kati donuk = kmq::ag::kati_bilgisi(
      2, TopoDS::Solid(
             BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(gp_Pnt(24, 24, 0), 20, 20, 20).Shape(), T, true).Shape()));
  const Bilgi ayri = denetle(sonuc({kutu(1, 0, 0, 0, 20, 20, 20), donuk}, {2}, {1}, 3));
  EXPECT_EQ(ayri, (Bilgi{1, 3, 0, ayri.sure_s, {}}));
  const Bilgi ic = denetle(sonuc({kutu(1, 0, 0, 0, 20, 20, 20), kutu(2, 9, 9, 9, 2, 2, 2)}, {2}, {1}, 3));
  EXPECT_EQ(ic.boolean, 3);
  ASSERT_EQ(ic.carpismalar.size(), 1u);
  EXPECT_EQ(ic.carpismalar[0].adimlar, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_NEAR(ic.carpismalar[0].hacim, 8.0, 1e-9);
}

// Solids that rest on one another while turning, as linked parts do, share no volume a Boolean could
// find: a box and a standing cylinder turning on a plate reach none. A Ø100 x 100 cylinder lying on
// the plate 0.01 mm deep shares a lens of 1.333 mm³ (threshold 0.144) that its triangles miss at
// some turns of its seam: the bound counts the deviation across the axis, the Boolean finds it.
TEST(Carpisma, DegenYuzlerBooleanaGitmez) {
  const kmq::ag::Kati levha = kutu(1, -40, -40, 0, 80, 80, 10);
  const V3 c(1.0, -2.0, 3.0), p(5, 5, 0);  // the helper's reference point; the turning axis through p
  const auto donus = [&](int64_t, int64_t k) {
    const M3 R = Eigen::AngleAxisd(10.0 * k * std::numbers::pi / 180, V3::UnitZ()).toRotationMatrix();
    return std::pair<M3, V3>{R, R * (c - p) + p - c};
  };
  const kmq::ag::Kati ayakta = kmq::ag::kati_bilgisi(
      2, TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, 10), gp_Dir(0, 0, 1)), 10.0, 30.0).Shape()));
  for (const kmq::ag::Kati& ust : {kutu(2, -10, -3, 10, 30, 12, 8), ayakta}) {
    const Bilgi b = denetle(sonuc({levha, ust}, {2}, {1}, 36, donus));
    EXPECT_EQ(b.boolean, 0);
    EXPECT_TRUE(b.carpismalar.empty());
  }
  const double R = 50.0, h = 0.01;
  const double mercek = 100.0 * (R * R * std::acos((R - h) / R) - (R - h) * std::sqrt(2 * R * h - h * h));
  for (double derece = 0.0; derece < 4.0; derece += 0.25) {
    const double a = derece * std::numbers::pi / 180.0;
    const gp_Ax2 eksen(gp_Pnt(-50, 0, 10 + R - h), gp_Dir(1, 0, 0), gp_Dir(0, std::cos(a), std::sin(a)));
    const kmq::ag::Kati yatik =
        kmq::ag::kati_bilgisi(2, TopoDS::Solid(BRepPrimAPI_MakeCylinder(eksen, R, 100.0).Shape()));
    const Bilgi b = denetle(sonuc({kutu(1, -60, -60, 0, 120, 120, 10), yatik}, {2}, {1}, 1));
    ASSERT_EQ(b.carpismalar.size(), 1u) << derece << "°";
    EXPECT_NEAR(b.carpismalar[0].hacim, mercek, 1e-3 * mercek);
  }
}

// Distances between two triangles, by hand: planes apart, side by side, edge against edge, a
// vertex over a face, crossing and touching in space and in one plane.
TEST(Carpisma, UcgenUzakligi) {
  struct Durum {
    const char* ad;
    std::array<V3, 6> u;
    double d;
  };
  const V3 a0(0, 0, 0), a1(4, 0, 0), a2(0, 4, 0);
  const Durum durumlar[] = {
      {"üst üste düzlemler", {a0, a1, a2, V3(0, 0, 2), V3(4, 0, 2), V3(0, 4, 2)}, 2.0},
      {"yan yana", {a0, a1, a2, V3(7, 0, 0), V3(9, 0, 0), V3(7, 3, 0)}, 3.0},
      {"kenar kenara çapraz", {V3(-1, 0, 0), V3(1, 0, 0), V3(0, -1, 0), V3(0, -1, 1), V3(0, 1, 1), V3(0, 0, 2)}, 1.0},
      {"köşe yüzün üstünde", {a0, a1, a2, V3(1, 1, 0.5), V3(1, 1, 3), V3(2, 1, 3)}, 0.5},
      {"köşe kenarın dışında", {a0, a1, a2, V3(3, 3, 0), V3(5, 5, 0), V3(3, 5, 0)}, std::sqrt(2.0)},
      {"delip geçen", {a0, a1, a2, V3(1, 1, -1), V3(1, 1, 1), V3(1, 3, 1)}, 0.0},
      {"kenarlar kesişir, köşeler dışarıda", {a0, a1, a2, V3(1, -1, -1), V3(1, 1, 1), V3(1, -1, 1)}, 0.0},
      {"düzlemde köşe içeride", {a0, a1, a2, V3(1, 1, 0), V3(9, 1, 0), V3(9, 2, 0)}, 0.0},
      {"düzlemde altı köşeli yıldız",
       {V3(0, 0, 0), V3(6, 0, 0), V3(3, 5, 0), V3(0, 3, 0), V3(6, 3, 0), V3(3, -2, 0)},
       0.0},
      {"köşe köşeye", {a0, a1, a2, V3(4, 0, 0), V3(8, 0, 0), V3(8, 3, 0)}, 0.0},
  };
  for (const Durum& d : durumlar) {
    const auto& u = d.u;
    EXPECT_NEAR(ucgen_uzakligi(u[0], u[1], u[2], u[3], u[4], u[5]), d.d, 1e-12) << d.ad;
    EXPECT_NEAR(ucgen_uzakligi(u[3], u[4], u[5], u[0], u[1], u[2]), d.d, 1e-12) << d.ad << " (ters)";
    EXPECT_NEAR(ucgen_uzakligi(u[1], u[2], u[0], u[5], u[3], u[4]), d.d, 1e-12) << d.ad << " (döndürülmüş)";
  }
}

// Two placed triangulations: apart, touching, crossing, one inside the other (the surfaces far
// apart), side by side within and beyond the margin.
TEST(Carpisma, YakinYuzeyler) {
  const kmq::ag::YuzeyAgi k = kmq::ag::yuzey_agi(kutu(1, 0, 0, 0, 20, 20, 20));
  const auto kaydir = [&](const V3& t, double olcek = 1.0) {
    Noktalar v = k.V * olcek;
    v.rowwise() += t.transpose();
    return v;
  };
  EXPECT_NEAR(sarim_sayisi(k.V, k.F, V3(10, 10, 10)), 1.0, 1e-9);
  EXPECT_NEAR(sarim_sayisi(k.V, k.F, V3(30, 10, 10)), 0.0, 1e-9);
  EXPECT_NEAR(sarim_sayisi(k.V, k.F, V3(19.9, 0.1, 0.1)), 1.0, 1e-9);
  struct Durum {
    const char* ad;
    Noktalar B;
    double esik;
    bool yakin;
  };
  const Durum durumlar[] = {
      {"3 mm ayrı", kaydir(V3(23, 0, 0)), 1.0, false},
      {"3 mm ayrı, eşik 3", kaydir(V3(23, 0, 0)), 3.0 + 1e-9, true},
      {"yüz yüze", kaydir(V3(20, 0, 0)), 1e-6, true},
      {"köşesi içeride", kaydir(V3(15, 15, 15)), 1e-6, true},
      {"çapraz ayrı", kaydir(V3(21, 21, 21)), 1.0, false},
      {"içinde, yüzeyler uzak", kaydir(V3(5, 5, 5), 0.5), 1.0, true},
      {"dışında, içini sarar", kaydir(V3(-20, -20, -20), 3.0), 1.0, true},
  };
  for (const Durum& d : durumlar) {
    EXPECT_EQ(yakin_mi(k.V, k.F, d.B, k.F, d.esik), d.yakin) << d.ad;
    EXPECT_EQ(yakin_mi(d.B, k.F, k.V, k.F, d.esik), d.yakin) << d.ad << " (ters)";
  }
}
