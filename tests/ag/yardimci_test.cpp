// Pure helpers of the meshing module: distances, samples, boundary triangles, refinement field,
// background grid, envelope and automatic edge.
#include <gtest/gtest.h>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>

#include <Eigen/Geometry>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"

using namespace kmq;
using namespace kmq::ag;

namespace {

Noktalar satirlar(std::initializer_list<std::array<double, 3>> r) {
  Noktalar m(static_cast<Eigen::Index>(r.size()), 3);
  Eigen::Index i = 0;
  for (const auto& s : r) m.row(i++) << s[0], s[1], s[2];
  return m;
}

Kati kutulu_kati(std::array<double, 6> kutu) {
  Kati k;
  k.no = 1;
  k.kutu = kutu;
  k.hacim = (kutu[3] - kutu[0]) * (kutu[4] - kutu[1]) * (kutu[5] - kutu[2]);
  return k;
}

}  // namespace

TEST(NoktaUcgen, UzaklikTablosu) {
  struct Durum {
    std::array<double, 3> p;
    double beklenen;
  };
  const Durum durumlar[] = {
      {{0.25, 0.25, 2}, 2.0},           // face region
      {{0.25, 0.25, 0}, 0.0},           // inside
      {{-1, -1, 0}, std::sqrt(2.0)},    // vertex a
      {{2, 0, 0}, 1.0},                 // vertex b
      {{0, 3, 0}, 2.0},                 // vertex c
      {{0.5, -1, 0}, 1.0},              // edge ab
      {{-1, 0.5, 0}, 1.0},              // edge ac
      {{1, 1, 0}, std::sqrt(2.0) / 2},  // edge bc
      {{2, 2, 3}, std::sqrt(13.5)},     // edge bc, out of plane
      {{1, 0, 0}, 0.0},                 // on a corner
      {{0.5, 0, 0}, 0.0},               // on an edge
  };
  const int n = static_cast<int>(std::size(durumlar));
  Noktalar p(n, 3), a(n, 3), b(n, 3), c(n, 3);
  for (int i = 0; i < n; ++i) {
    p.row(i) << durumlar[i].p[0], durumlar[i].p[1], durumlar[i].p[2];
    a.row(i) << 0, 0, 0;
    b.row(i) << 1, 0, 0;
    c.row(i) << 0, 1, 0;
  }
  Vektor d = nokta_ucgen_uzakligi(p, a, b, c);
  Vektor d_ters = nokta_ucgen_uzakligi(p, a, c, b);  // other orientation
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(d(i), durumlar[i].beklenen, 1e-12) << "durum " << i;
    EXPECT_NEAR(d_ters(i), durumlar[i].beklenen, 1e-12) << "durum " << i;
  }
  EXPECT_EQ(nokta_ucgen_uzakligi(Noktalar(0, 3), Noktalar(0, 3), Noktalar(0, 3), Noktalar(0, 3)).size(), 0);
  // Collapsed triangle: the distance to its one point.
  Noktalar z = satirlar({{0, 0, 0}});
  EXPECT_NEAR(nokta_ucgen_uzakligi(satirlar({{1, 2, 2}}), z, z, z)(0), 3.0, 1e-12);
}

TEST(Ornekler, IslenmisOrnek) {
  Noktalar V = satirlar({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
  Ucgenler F(1, 3);
  F << 0, 1, 2;
  Ornekler o = yuzey_ornekleri(V, F, 1.0);
  ASSERT_EQ(o.noktalar.rows(), 21);
  EXPECT_TRUE((o.ait.array() == 0).all());
  auto yakin = [&](int r, double x, double y) {
    EXPECT_NEAR(o.noktalar(r, 0), x, 1e-12) << r;
    EXPECT_NEAR(o.noktalar(r, 1), y, 1e-12) << r;
    EXPECT_NEAR(o.noktalar(r, 2), 0.0, 1e-12) << r;
  };
  yakin(0, 4.0 / 3, 1.0);
  yakin(1, 3.2, 0.6);
  yakin(2, 3.2, 0.4);
  yakin(3, 3.2, 0.2);
  yakin(4, 3.2, 0.0);
  yakin(5, 2.4, 1.2);
  yakin(17, 0, 3);
  yakin(18, 0, 2);
  yakin(19, 0, 1);
  yakin(20, 0, 0);
}

TEST(Ornekler, KenarDurumlari) {
  // Equilateral: apex is corner 0; with spacing >= sqrt 2 the centroid and corners 1, 2.
  Noktalar V = satirlar({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  Ucgenler F(1, 3);
  F << 0, 1, 2;
  Ornekler o = yuzey_ornekleri(V, F, 1.5);
  ASSERT_EQ(o.noktalar.rows(), 3);
  EXPECT_NEAR((o.noktalar.row(0) - Eigen::RowVector3d(1, 1, 1) / 3).norm(), 0, 1e-15);
  EXPECT_NEAR((o.noktalar.row(1) - Eigen::RowVector3d(0, 1, 0)).norm(), 0, 1e-15);
  EXPECT_NEAR((o.noktalar.row(2) - Eigen::RowVector3d(0, 0, 1)).norm(), 0, 1e-15);
  // No triangles.
  Ornekler bos = yuzey_ornekleri(V, Ucgenler(0, 3), 1.0);
  EXPECT_EQ(bos.noktalar.rows(), 0);
  EXPECT_EQ(bos.ait.size(), 0);
  // Exact multiple: uzun = 2 aralik gives ns = 2 -> 1 + 2 * (1 + 1) samples.
  Noktalar V2 = satirlar({{0, 0, 0}, {2, 0, 0}, {1.9, 0.5, 0}});
  Ornekler o2 = yuzey_ornekleri(V2, F, 1.0);
  EXPECT_EQ(o2.noktalar.rows(), 1 + 2 * 2);
  // Three equal corners: three copies of the point after the centroid.
  Noktalar V3 = satirlar({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Ornekler o3 = yuzey_ornekleri(V3, F, 1.0);
  ASSERT_EQ(o3.noktalar.rows(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(o3.noktalar.row(r), Eigen::RowVector3d(1, 1, 1));
  // Per-triangle spacing: two equal triangles, spacings 1 and 2.
  Noktalar V4 = satirlar({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
  Ucgenler F4(2, 3);
  F4 << 0, 1, 2, 0, 1, 2;
  Vektor ar(2);
  ar << 1.0, 2.0;
  Ornekler o4 = yuzey_ornekleri(V4, F4, ar);
  EXPECT_EQ((o4.ait.array() == 0).count(), 21);
  EXPECT_EQ((o4.ait.array() == 1).count(), 1 + 3 * 3);  // ns = 3, nt = 2
}

TEST(SinirUcgenleri, TekVeIkiDortyuzlu) {
  Noktalar d = satirlar({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  Noktalar tam(10, 3);
  tam.topRows(4) = d;
  for (int i = 4; i < 10; ++i) tam.row(i) << 9, 9, 9;  // mid nodes are not used by the test
  Tet10 t(1, 10);
  t << 0, 1, 2, 3, 4, 5, 6, 7, 8, 9;
  Sinir6 s = sinir_ucgenleri(tam, t);
  Sinir6 beklenen(4, 6);
  beklenen << 1, 2, 3, 5, 9, 8, 0, 3, 2, 7, 9, 6, 0, 1, 3, 4, 8, 7, 0, 2, 1, 6, 5, 4;
  EXPECT_EQ(s, beklenen);
  // Negative element (corners 1 and 2 exchanged): every row reordered by [0, 2, 1, 5, 4, 3].
  Tet10 n(1, 10);
  n << 0, 2, 1, 3, 4, 5, 6, 7, 8, 9;
  Sinir6 sn = sinir_ucgenleri(tam, n);
  ASSERT_EQ(sn.rows(), 4);
  for (int r = 0; r < 4; ++r) {
    // outward: the normal points away from the opposite corner
    Nokta3 a = tam.row(sn(r, 0)), b = tam.row(sn(r, 1)), c = tam.row(sn(r, 2));
    Nokta3 m = (a + b + c) / 3, merkez(0.25, 0.25, 0.25);
    EXPECT_GT((b - a).cross(c - a).dot(m - merkez), 0);
  }
  // Two elements sharing the face (1, 2, 3): six boundary triangles, not that face.
  Noktalar d2(11, 3);
  d2.topRows(10) = tam;
  d2.row(10) << 1, 1, 1;
  Tet10 iki(2, 10);
  iki << 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 3, 2, 4, 9, 5, 6, 8, 7;  // mids are only labels here
  Sinir6 s2 = sinir_ucgenleri(d2, iki);
  ASSERT_EQ(s2.rows(), 6);
  for (int r = 0; r < 6; ++r) {
    std::set<int64_t> k = {s2(r, 0), s2(r, 1), s2(r, 2)};
    EXPECT_NE(k, (std::set<int64_t>{1, 2, 3}));
  }
}

TEST(Sabitler, KenarNoVeKosegen) {
  const auto& kn = KENAR_NO();
  EXPECT_EQ(kn[0][1], 4);
  EXPECT_EQ(kn[1][2], 5);
  EXPECT_EQ(kn[0][2], 6);
  EXPECT_EQ(kn[0][3], 7);
  EXPECT_EQ(kn[1][3], 8);
  EXPECT_EQ(kn[2][3], 9);
  Kati k = kutulu_kati({0, 0, 0, 3, 4, 12});
  EXPECT_DOUBLE_EQ(k.kosegen(), 13.0);
  EXPECT_DOUBLE_EQ(yuzey_sapmasi(kutulu_kati({0, 0, 0, 0, 0, 0})), 0.001);
  EXPECT_DOUBLE_EQ(yuzey_sapmasi(kutulu_kati({0, 0, 0, 3, 4, 0})), 0.001);    // 5 mm
  EXPECT_DOUBLE_EQ(yuzey_sapmasi(kutulu_kati({0, 0, 0, 600, 800, 0})), 0.2);  // 1000 mm
  Ag ag;
  ag.dugum.resize(10, 3);
  EXPECT_EQ(ag.sd(), 30);
  EXPECT_EQ(Ag{}.sd(), 0);
  // Records built without lists share nothing.
  Kati a, b;
  a.yuzler.push_back(Yuz{});
  EXPECT_TRUE(b.yuzler.empty());
}

TEST(Zarf, KirpmaVeOrnek) {
  EXPECT_NEAR(zarf(4.46, 256.32), 0.00087, 1e-8);
  EXPECT_DOUBLE_EQ(zarf(0.1, 256.32), 0.0001);
  EXPECT_DOUBLE_EQ(zarf(1.0, 0.0), 0.003);
  EXPECT_DOUBLE_EQ(zarf(1.0, -5.0), 0.003);
}

TEST(OtomatikKenar, IslenmisDegerler) {
  auto kati = [](double dx, double dy, double dz) {
    return kati_bilgisi(1, TopoDS::Solid(BRepPrimAPI_MakeBox(dx, dy, dz).Shape()));
  };
  EXPECT_NEAR(otomatik_kenar(kati(100, 100, 100)), 6.5642, 1e-4);
  EXPECT_NEAR(otomatik_kenar(kati(200, 20, 20)), 2.0 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(otomatik_kenar(kati(200, 100, 2)), 1.0, 1e-6);  // capped by the thickness (box has OCC's gap)
}

TEST(Inceltme, MerkezeVeIzgara) {
  Nokta3 P(1, 0, 0), ic(-1, 0, 0);
  EXPECT_FALSE(merkeze(P, std::nullopt, Nokta3(0, 0, 0)));
  EXPECT_TRUE(merkeze(P, ic, Nokta3(0, 0, 0)));                // hole: normal towards the axis
  EXPECT_FALSE(merkeze(P, Nokta3(1, 0, 0), Nokta3(0, 0, 0)));  // shaft
  EXPECT_FALSE(merkeze(P, ic, P));
  EXPECT_FALSE(merkeze(P, ic, Nokta3(1, 5, 3)));  // in the tangent plane

  KupIndisleri k1 = kup_indisleri({1, 1, 1});
  EXPECT_EQ(k1.i.size(), 1);
  EXPECT_EQ(k1.i(0) + k1.j(0) + k1.k(0), 0);
  std::array<int64_t, 3> n1 = {1, 1, 1};
  const int64_t kose_beklenen[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int q = 0; q < 8; ++q) EXPECT_EQ(izgara_no(n1, q & 1, (q >> 1) & 1, (q >> 2) & 1), kose_beklenen[q]);

  std::array<int64_t, 3> n = {2, 1, 3};
  KupIndisleri k = kup_indisleri(n);
  ASSERT_EQ(k.i.size(), 6);
  const int64_t beklenen[6][3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(k.i(e), beklenen[e][0]);
    EXPECT_EQ(k.j(e), beklenen[e][1]);
    EXPECT_EQ(k.k(e), beklenen[e][2]);
  }
  EXPECT_EQ(izgara_no(n, 2, 1, 3), 23);
  EXPECT_EQ(izgara_no(n, 1, 1, 3), 15);
}

TEST(Inceltme, HedefKenarVeEkSuz) {
  Kaynak k{satirlar({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}), Vektor(3)};
  k.h << 0.5, 0.8, 1.0;
  Noktalar q = satirlar({{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {100, 100, 100}});
  Vektor h = hedef_kenar(q, k, 4.0);
  EXPECT_DOUBLE_EQ(h(0), 0.5);
  EXPECT_DOUBLE_EQ(h(1), 0.8);
  EXPECT_DOUBLE_EQ(h(2), std::min(0.5 + 0.3, 0.8 + 0.3 * 9));
  EXPECT_DOUBLE_EQ(h(3), 4.0);

  // Shared vertex on two refined faces: two sources, the smaller target governs.
  Noktalar V = satirlar({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  Ucgenler F(2, 3);
  F << 0, 1, 2, 0, 3, 1;
  TamVektor Y(2);
  Y << 1, 2;
  YuzHedefleri hedef = {{1, 0.5}, {2, 0.8}};
  Kaynak kk = hedef_kaynaklari(V, F, Y, hedef);
  EXPECT_EQ(kk.P.rows(), 6);
  EXPECT_DOUBLE_EQ(hedef_kenar(satirlar({{0, 0, 0}}), kk, 4.0)(0), 0.5);

  Kati kati = kutulu_kati({0, 0, 0, 10, 10, 10});
  EXPECT_FALSE(ek_suz(kati, std::nullopt, 2.0).has_value());
  Kaynak ek{satirlar({{5, 5, 5}, {100, 100, 100}, {-3.5, 5, 5}, {5, 5, 5}}), Vektor(4)};
  ek.h << 1.0, 1.0, 1.5, 2.5;
  // Source 3: radius (2 - 1.5) / 0.3 = 1.667; the grown box starts at -2, the cube ends at -1.83: reaches.
  // Source 1 is far away, source 4 has h >= kenar.
  auto s = ek_suz(kati, ek, 2.0);
  ASSERT_TRUE(s.has_value());
  ASSERT_EQ(s->P.rows(), 2);
  EXPECT_EQ(s->P.row(0), ek.P.row(0));
  EXPECT_EQ(s->P.row(1), ek.P.row(2));
  Kaynak uzak{satirlar({{100, 100, 100}}), Vektor::Constant(1, 1.0)};
  EXPECT_FALSE(ek_suz(kati, uzak, 2.0).has_value());
  // Cube just touching the grown box: r = (2 - 1.7) / 0.3 = 1; x = -3 -> -3 + 1 = -2 = alt.
  Kaynak dokunan{satirlar({{-3, 5, 5}}), Vektor::Constant(1, 2.0 - 0.3)};
  auto d = ek_suz(kati, dokunan, 2.0);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->P.rows(), 1);
}

TEST(BoyutAlani, IslenmisOrnek) {
  Kati kati = kutulu_kati({-50, -50, -50, 50, 50, 50});
  Noktalar V(0, 3);
  Ucgenler F(0, 3);
  TamVektor Y(0);
  EXPECT_FALSE(boyut_alani(kati, V, F, Y, {}, 4.0).has_value());
  Kaynak ek{satirlar({{0, 0, 0}}), Vektor::Constant(1, 0.7)};
  auto a = boyut_alani(kati, V, F, Y, {}, 4.0, ek);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->n, (std::array<int64_t, 3>{32, 32, 32}));
  EXPECT_EQ(a->P.rows(), 35937);
  EXPECT_EQ(a->T.rows(), 196608);
  EXPECT_DOUBLE_EQ(a->P(1, 2) - a->P(0, 2), 0.6875);
  EXPECT_DOUBLE_EQ(a->P(0, 0), -11.0);
  EXPECT_DOUBLE_EQ(a->P(35936, 0), 11.0);
  const int64_t r = (5 * 33 + 7) * 33 + 9;  // grid point (5, 7, 9)
  EXPECT_DOUBLE_EQ(a->P(r, 0), -11 + 5 * 0.6875);
  EXPECT_DOUBLE_EQ(a->P(r, 1), -11 + 7 * 0.6875);
  EXPECT_DOUBLE_EQ(a->P(r, 2), -11 + 9 * 0.6875);
  EXPECT_GE(a->h.minCoeff(), 0.7);
  EXPECT_LE(a->h.maxCoeff(), 4.0);
  // The six tetrahedra of a cell fill it; the first and fourth are positive.
  const int64_t nc = 32768;
  auto hacim = [&](int64_t row) {
    Nokta3 p0 = a->P.row(a->T(row, 0)), p1 = a->P.row(a->T(row, 1)), p2 = a->P.row(a->T(row, 2)),
           p3 = a->P.row(a->T(row, 3));
    return (p1 - p0).dot((p2 - p0).cross(p3 - p0)) / 6.0;
  };
  double toplam = 0;
  for (int q = 0; q < 6; ++q) toplam += std::abs(hacim(q * nc + 100));
  EXPECT_NEAR(toplam, std::pow(0.6875, 3), 1e-12);
  EXPECT_GT(hacim(0), 0);
  EXPECT_LT(hacim(nc), 0);
  EXPECT_GT(hacim(3 * nc), 0);
  // The field between grid points is the linear interpolation; outside, the nominal edge.
  EXPECT_NEAR(alan_boyutu(*a, 4.0, 0, 0, 0), 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(alan_boyutu(*a, 4.0, 20, 0, 0), 4.0);
  double x = -11 + 3.3 * 0.6875;
  double v = alan_boyutu(*a, 4.0, x, -11 + 5 * 0.6875, -11 + 5 * 0.6875);
  double v0 = a->h(izgara_no(a->n, 3, 5, 5)), v1 = a->h(izgara_no(a->n, 4, 5, 5));
  EXPECT_NEAR(v, 0.7 * v0 + 0.3 * v1, 1e-12);

  // The solid's face at x = 0: the region starts at x = -4 (kenar outside the face).
  Kati yan = kutulu_kati({0, -50, -50, 100, 50, 50});
  auto b = boyut_alani(yan, V, F, Y, {}, 4.0, ek);
  ASSERT_TRUE(b.has_value());
  EXPECT_DOUBLE_EQ(b->alt[0], -4.0);
  EXPECT_DOUBLE_EQ(b->P(0, 0), -4.0);
}

namespace {

using ortak::yuzey_kusuru;
using ortak::YuzeyKusuru;

// Two triangles, of surfaces 1 and 2; nodes given once, corners by index.
YuzeyKusuru iki_ucgen(const std::vector<std::array<double, 3>>& dugum, std::array<int64_t, 6> kose, double aci = 0.1) {
  std::vector<double> xyz;
  for (const auto& d : dugum) xyz.insert(xyz.end(), d.begin(), d.end());
  return yuzey_kusuru(xyz, std::vector<int64_t>(kose.begin(), kose.end()), {1, 2}, aci);
}

// A closed sphere of 20 * 4^n triangles (the icosahedron's faces split n times), radius 1.
void kure(int n, std::vector<double>& xyz, std::vector<int64_t>& ucgen) {
  const double f = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<Nokta3> p = {{-1, f, 0},  {1, f, 0},  {-1, -f, 0}, {1, -f, 0}, {0, -1, f},  {0, 1, f},
                           {0, -1, -f}, {0, 1, -f}, {f, 0, -1},  {f, 0, 1},  {-f, 0, -1}, {-f, 0, 1}};
  std::vector<std::array<int64_t, 3>> t = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (auto& q : p) q.normalize();
  for (int k = 0; k < n; ++k) {
    std::map<std::pair<int64_t, int64_t>, int64_t> orta;
    auto o = [&](int64_t a, int64_t b) {
      const auto key = std::minmax(a, b);
      auto it = orta.find(key);
      if (it != orta.end()) return it->second;
      p.push_back((p[static_cast<size_t>(a)] + p[static_cast<size_t>(b)]).normalized());
      return orta[key] = static_cast<int64_t>(p.size()) - 1;
    };
    std::vector<std::array<int64_t, 3>> y;
    for (const auto& [a, b, c] : t) {
      const int64_t ab = o(a, b), bc = o(b, c), ca = o(c, a);
      y.insert(y.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
    }
    t.swap(y);
  }
  xyz.clear();
  ucgen.clear();
  for (const auto& q : p) xyz.insert(xyz.end(), {q[0], q[1], q[2]});
  for (const auto& q : t) ucgen.insert(ucgen.end(), q.begin(), q.end());
}

}  // namespace

// Crossings: only an edge through the inside of a triangle that shares no node with it; touching,
// coplanar overlaps and triangles sharing a node are left to the volume mesher.
TEST(YuzeyKusuru, KesisenUcgenler) {
  const std::array<double, 3> a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
  struct Durum {
    const char* ad;
    std::vector<std::array<double, 3>> dugum;
    std::array<int64_t, 6> kose;
    bool kesisir;
  };
  const Durum durumlar[] = {
      {"içinden geçen kenar", {a, b, c, {0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.5, -1, 0}}, {0, 1, 2, 3, 4, 5}, true},
      {"uzakta", {a, b, c, {0.5, 0.5, 4}, {0.5, 0.5, 6}, {0.5, -1, 5}}, {0, 1, 2, 3, 4, 5}, false},
      {"köşesi düzlemde, dokunuyor", {a, b, c, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {0.5, -1, 1}}, {0, 1, 2, 3, 4, 5}, false},
      {"aynı düzlemde örtüşen", {a, b, c, {0.5, 0.5, 0}, {1.5, 0.5, 0}, {0.5, 1.5, 0}}, {0, 1, 2, 3, 4, 5}, false},
      {"ortak düğümlü", {a, b, c, {0.5, 0.5, 1}, {1, 1, -1}}, {0, 1, 2, 0, 3, 4}, false},
  };
  for (const Durum& d : durumlar) {
    const YuzeyKusuru k = iki_ucgen(d.dugum, d.kose);
    EXPECT_EQ(k.kesisen, d.kesisir ? std::vector<int>({1, 2}) : std::vector<int>{}) << d.ad;
    EXPECT_TRUE(k.katlanan.empty()) << d.ad;
  }
}

// Neighbours across an edge, the second turned by the angle between them: folded below the
// tolerance, with that angle.
TEST(YuzeyKusuru, KatlananKomsular) {
  for (const double aci : {0.05, 0.09, 5.0, 90.0, 180.0}) {
    const double r = aci * std::numbers::pi / 180.0;
    const YuzeyKusuru k =
        iki_ucgen({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, std::cos(r), std::sin(r)}}, {0, 1, 2, 1, 0, 3});
    EXPECT_TRUE(k.kesisen.empty()) << aci;
    if (aci < 0.1) {
      EXPECT_EQ(k.katlanan, std::vector<int>({1, 2})) << aci;
      ASSERT_TRUE(k.kivrim) << aci;
      EXPECT_NEAR(*k.kivrim, aci, 1e-6) << aci;
    } else {
      EXPECT_TRUE(k.katlanan.empty()) << aci;
      EXPECT_FALSE(k.kivrim) << aci;
    }
  }
}

// A closed sphere of 20 480 triangles has no fault; one node pushed through the far side makes
// its triangles cross the triangles there (surfaces: the two halves).
TEST(YuzeyKusuru, KureVeIcindenGecenDugum) {
  std::vector<double> xyz;
  std::vector<int64_t> ucgen;
  kure(5, xyz, ucgen);
  const size_t n = ucgen.size() / 3;
  ASSERT_EQ(n, 20480u);
  std::vector<int> yuzey(n);
  for (size_t t = 0; t < n; ++t) yuzey[t] = xyz[3 * static_cast<size_t>(ucgen[3 * t]) + 2] >= 0 ? 1 : 2;
  YuzeyKusuru k = yuzey_kusuru(xyz, ucgen, yuzey, 0.1);
  EXPECT_TRUE(k.kesisen.empty());
  EXPECT_TRUE(k.katlanan.empty());
  // Node 5 is (0, 1, f) normalised, in the upper half; it goes to 1.2 times its mirror image.
  for (int c = 0; c < 3; ++c) xyz[15 + static_cast<size_t>(c)] *= -1.2;
  k = yuzey_kusuru(xyz, ucgen, yuzey, 0.1);
  EXPECT_EQ(k.kesisen, std::vector<int>({1, 2}));
}
