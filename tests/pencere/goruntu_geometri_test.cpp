// Geometry of the 3D view without a window: sub-triangles, sharp borders, line hits, colours.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>

#include "kmq/pencere/goruntu_ic.h"

using namespace kmq;
using namespace kmq::goruntu;

namespace {
Ucgenler satirlar(std::initializer_list<std::array<int64_t, 3>> r) {
  Ucgenler u(static_cast<Eigen::Index>(r.size()), 3);
  Eigen::Index i = 0;
  for (const auto& s : r) u.row(i++) << s[0], s[1], s[2];
  return u;
}
}  // namespace

TEST(GoruntuGeometri, AltUcgenler) {
  struct Durum {
    std::vector<std::array<int64_t, 6>> sinir;
    Ucgenler beklenen;
  };
  const std::vector<Durum> durumlar = {
      {{{0, 1, 2, 3, 4, 5}}, satirlar({{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {3, 4, 5}})},
      {{{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}},
       satirlar({{0, 3, 5}, {6, 9, 11}, {3, 1, 4}, {9, 7, 10}, {5, 4, 2}, {11, 10, 8}, {3, 4, 5}, {9, 10, 11}})},
      {{}, Ucgenler(0, 3)},
  };
  for (const auto& d : durumlar) {
    Sinir6 s(static_cast<Eigen::Index>(d.sinir.size()), 6);
    for (size_t i = 0; i < d.sinir.size(); ++i)
      for (int j = 0; j < 6; ++j) s(static_cast<Eigen::Index>(i), j) = d.sinir[i][j];
    const Ucgenler u = alt_ucgenler(s);
    ASSERT_EQ(u.rows(), d.beklenen.rows());
    EXPECT_EQ(u, d.beklenen);
  }
}

namespace {
// Two triangles over the edge 2-7 (mid-side node 40), the second folded by aci degrees about it.
struct Kivrim {
  Noktalar P = Noktalar::Zero(50, 3);
  Sinir6 s;
  TamVektor yuz;
};
Kivrim kivrim(double aci, int64_t yuz_a, int64_t yuz_b, bool ters_sira, int donus) {
  Kivrim k;
  const double f = aci * M_PI / 180.0;
  k.P.row(2) << 0, 0, 0;
  k.P.row(7) << 1, 0, 0;
  k.P.row(40) << 0.5, 0, 0;
  k.P.row(10) << 0.5, 1, 0;
  k.P.row(20) << 0.5, -std::cos(f), std::sin(f);
  // outward normals (0, 0, 1) and (0, sin f, cos f): they differ by aci
  std::array<int64_t, 6> a{2, 7, 10, 40, 11, 12}, b{7, 2, 20, 40, 21, 22};
  auto dondur = [&](std::array<int64_t, 6> t) {
    for (int i = 0; i < donus; ++i) t = {t[1], t[2], t[0], t[4], t[5], t[3]};
    return t;
  };
  a = dondur(a);
  k.s.resize(2, 6);
  for (int j = 0; j < 6; ++j) {
    k.s(ters_sira ? 1 : 0, j) = a[j];
    k.s(ters_sira ? 0 : 1, j) = b[j];
  }
  k.yuz.resize(2);
  k.yuz << (ters_sira ? yuz_b : yuz_a), (ters_sira ? yuz_a : yuz_b);
  return k;
}
}  // namespace

TEST(GoruntuGeometri, YuzKenarlari) {
  struct Durum {
    double aci;
    int64_t ya, yb;
    bool ters;
    int donus;
    bool cizilir;
  };
  const Durum durumlar[] = {
      {90, 3, 5, false, 0, true},  {90, 3, 5, true, 0, true},   {90, 3, 5, false, 1, true},
      {90, 3, 5, true, 2, true},   {90, 3, 3, false, 0, false}, {10, 3, 5, false, 0, false},
      {30, 3, 5, false, 0, true},  {0, 3, 5, false, 0, false},  {19.5, 3, 5, false, 0, false},
      {20.5, 3, 5, true, 1, true},
  };
  for (const auto& d : durumlar) {
    const Kivrim k = kivrim(d.aci, d.ya, d.yb, d.ters, d.donus);
    const Ucgenler e = yuz_kenarlari(k.s, k.yuz, k.P);
    SCOPED_TRACE(d.aci);
    if (d.cizilir) {
      ASSERT_EQ(e.rows(), 1);
      EXPECT_EQ(e, satirlar({{2, 40, 7}}));
    } else {
      EXPECT_EQ(e.rows(), 0);
    }
  }
}

TEST(GoruntuGeometri, YuzKenarlariUcVeTekUcgen) {
  // One flat face made of three triangles: no border.
  Noktalar P = Noktalar::Zero(20, 3);
  P.row(0) << 0, 0, 0;
  P.row(1) << 1, 0, 0;
  P.row(2) << 1, 1, 0;
  P.row(3) << 0, 1, 0;
  P.row(4) << 2, 0, 0;
  Sinir6 s(3, 6);
  s << 0, 1, 2, 10, 11, 12, 0, 2, 3, 12, 13, 14, 1, 4, 2, 15, 16, 11;
  TamVektor y(3);
  y << 3, 3, 3;
  EXPECT_EQ(yuz_kenarlari(s, y, P).rows(), 0);

  // An edge used by three triangles of three faces, folded sharply: never drawn.
  P.row(5) << 0.5, -1, 1;
  P.row(6) << 0.5, -1, -1;
  Sinir6 s3(3, 6);
  s3 << 0, 1, 3, 10, 11, 12, 1, 0, 5, 10, 13, 14, 1, 0, 6, 10, 15, 16;
  TamVektor y3(3);
  y3 << 1, 2, 3;
  EXPECT_EQ(yuz_kenarlari(s3, y3, P).rows(), 0);
  // One triangle alone: its edges have one triangle each.
  EXPECT_EQ(yuz_kenarlari(s3.topRows(1), y3.head(1), P).rows(), 0);

  // A zero-area triangle on a border of two faces: normal zero, the border is drawn.
  P.row(7) << 0.5, 0, 0;
  Sinir6 s0(2, 6);
  s0 << 0, 1, 3, 10, 11, 12, 1, 0, 7, 10, 17, 18;
  TamVektor y0(2);
  y0 << 1, 2;
  EXPECT_EQ(yuz_kenarlari(s0, y0, P), satirlar({{0, 10, 1}}));

  EXPECT_EQ(yuz_kenarlari(Sinir6(0, 6), TamVektor(0), P).rows(), 0);
  // Inconsistent inputs are refused before anything is read.
  EXPECT_THROW(yuz_kenarlari(s0, y0.head(1), P), std::invalid_argument);
  Sinir6 kotu = s0;
  kotu(1, 4) = 20;
  EXPECT_THROW(yuz_kenarlari(kotu, y0, P), std::invalid_argument);
}

namespace {
Noktalar satir(const Eigen::Vector3d& v) {
  Noktalar m(1, 3);
  m.row(0) = v.transpose();
  return m;
}
}  // namespace

// Line hits against the barycentric coordinates solved directly: A + u e1 + v e2 = o + t d.
TEST(GoruntuGeometri, IsinKesisimiDogrudanCozumle) {
  std::mt19937 g(12345);
  std::uniform_real_distribution<double> r(-1.0, 1.0);
  auto rv = [&] { return Eigen::Vector3d(r(g), r(g), r(g)); };
  int vurus = 0, iska = 0;
  for (int deneme = 0; deneme < 2000; ++deneme) {
    const Eigen::Vector3d A = rv(), B = rv(), C = rv(), o = 2 * rv();
    // aimed at a point of the triangle's plane near it, so hits and misses both occur
    std::uniform_real_distribution<double> w(-0.3, 1.0);
    const Eigen::Vector3d d = (A + w(g) * (B - A) + w(g) * (C - A) - o).normalized();
    Eigen::Matrix3d M;
    M << B - A, C - A, -d;
    const Eigen::Vector3d x = M.fullPivLu().solve(o - A);
    const double u = x(0), v = x(1);
    if (std::abs(M.determinant()) < 1e-6) continue;
    const bool icinde = u >= -1e-9 && v >= -1e-9 && u + v <= 1 + 1e-9;
    for (double yon : {1.0, -1.0}) {
      const auto h = isin_kesisimi(o, yon * d, satir(A), satir(B), satir(C), Eigen::Vector3d(0, 0, 1));
      ASSERT_EQ(h.has_value(), icinde) << deneme;
      if (!h) continue;
      EXPECT_EQ(h->i, 0);
      EXPECT_NEAR(h->agirlik(0), 1 - u - v, 1e-9);
      EXPECT_NEAR(h->agirlik(1), u, 1e-9);
      EXPECT_NEAR(h->agirlik(2), v, 1e-9);
      EXPECT_LT((h->nokta - (A + u * (B - A) + v * (C - A))).norm(), 1e-9);
    }
    icinde ? ++vurus : ++iska;
  }
  EXPECT_GT(vurus, 100);
  EXPECT_GT(iska, 100);
}

TEST(GoruntuGeometri, IsinKesisimiKenarlarVeOzelDurumlar) {
  // Unit right triangle in z = 0; lines along z through points near the edge v = 0.
  const Eigen::Vector3d A(0, 0, 0), B(1, 0, 0), C(0, 1, 0), z(0, 0, 1);
  struct Durum {
    double u, v;
    bool vurur;
  };
  const Durum durumlar[] = {
      {0.5, -0.5e-9, true},      {0.5, -2e-9, false},      {-0.5e-9, 0.5, true}, {-2e-9, 0.5, false},
      {0.5, 0.5 + 0.5e-9, true}, {0.5, 0.5 + 2e-9, false}, {0.0, 0.0, true},     {1.0, 0.0, true},
  };
  for (const auto& d : durumlar) {
    const Eigen::Vector3d o(d.u, d.v, 3.0);
    const auto h = isin_kesisimi(o, z, satir(A), satir(B), satir(C), z);
    ASSERT_EQ(h.has_value(), d.vurur) << d.u << " " << d.v;
    if (h) {
      EXPECT_NEAR(h->agirlik.sum(), 1.0, 1e-15);
      EXPECT_NEAR(h->agirlik(1), d.u, 1e-12);
      EXPECT_NEAR(h->agirlik(2), d.v, 1e-12);
      EXPECT_NEAR(h->nokta(2), 0.0, 1e-12);
    }
  }
  // A line in the triangle's plane, and degenerate triangles: no hit.
  EXPECT_FALSE(isin_kesisimi(Eigen::Vector3d(0.2, 0.2, 0), Eigen::Vector3d(1, 0, 0), satir(A), satir(B), satir(C), z));
  EXPECT_FALSE(isin_kesisimi(Eigen::Vector3d(0, 0, 1), z, satir(A), satir(A), satir(C), z));
  EXPECT_FALSE(isin_kesisimi(Eigen::Vector3d(0.5, 0, 1), z, satir(A), satir(B), satir(2 * B), z));
  EXPECT_FALSE(isin_kesisimi(Eigen::Vector3d(0, 0, 1), z, Noktalar(0, 3), Noktalar(0, 3), Noktalar(0, 3), z));

  // Six rows: the same triangle in rows 2 and 5, others beside; the lower row wins a tie.
  Noktalar As(6, 3), Bs(6, 3), Cs(6, 3);
  for (int i = 0; i < 6; ++i) {
    const Eigen::Vector3d k(i == 2 || i == 5 ? 0 : 10 + i, 0, 0);
    As.row(i) = (A + k).transpose();
    Bs.row(i) = (B + k).transpose();
    Cs.row(i) = (C + k).transpose();
  }
  auto h = isin_kesisimi(Eigen::Vector3d(0.25, 0.25, -5), z, As, Bs, Cs, z);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->i, 2);

  // Planes z = 0 (row 0) and z = 4 (row 1), o between them: the one nearest the eye wins in
  // either sense of d and for either eye side.
  Noktalar Ap(2, 3), Bp(2, 3), Cp(2, 3);
  Ap << 0, 0, 0, 0, 0, 4;
  Bp << 1, 0, 0, 1, 0, 4;
  Cp << 0, 1, 0, 0, 1, 4;
  for (double s : {1.0, -1.0})
    for (double goz : {1.0, -1.0}) {
      h = isin_kesisimi(Eigen::Vector3d(0.2, 0.3, 1), s * z, Ap, Bp, Cp, goz * z);
      ASSERT_TRUE(h);
      EXPECT_EQ(h->i, goz > 0 ? 1 : 0);
      EXPECT_NEAR(h->nokta(2), goz > 0 ? 4.0 : 0.0, 1e-12);
    }
}

TEST(GoruntuGeometri, RenkSrgb) {
  // sRGB to linear: ((c + 0.055) / 1.055)^2.4.
  const double orta = std::pow((0.5 + 0.055) / 1.055, 2.4);
  EXPECT_NEAR(orta, 0.2140, 5e-5);
  const Quantity_Color g = occ_rengi(0.5, 0.5, 0.5);
  EXPECT_NEAR(g.Red(), orta, 1e-4);
  EXPECT_NEAR(g.Green(), orta, 1e-4);
  EXPECT_NEAR(g.Blue(), orta, 1e-4);
  EXPECT_NEAR(occ_rengi(1, 1, 1).Red(), 1.0, 1e-6);
  EXPECT_NEAR(occ_rengi(0, 0, 0).Blue(), 0.0, 1e-12);
  // A body colour comes back as itself in sRGB.
  double r, gg, b;
  occ_rengi(RENK_GOVDE).Values(r, gg, b, Quantity_TOC_sRGB);
  EXPECT_NEAR(r, 0.62, 1e-4);
  EXPECT_NEAR(gg, 0.68, 1e-4);
  EXPECT_NEAR(b, 0.74, 1e-4);
}

// A label 200 x 20 px in a view 640 x 480: right of and above its point where there is room,
// else on the side that holds it, else on the side with more room.
TEST(GoruntuGeometri, EtiketKutusu) {
  const struct {
    double x, y, W;
    bool sola, asagi;
  } durumlar[] = {
      {100, 240, 640, false, false},                                 // room on the right and above
      {440, 240, 640, false, false},                                 // exactly fits on the right
      {441, 240, 640, true, false},                                  // one pixel short on the right: to the left
      {630, 5, 640, true, true},                                     // top right corner: left and below
      {320, 20, 640, false, false},                                  // exactly fits above
      {320, 19, 640, false, true},   {150, 240, 300, false, false},  // fits on neither side, a tie: right
      {120, 240, 300, false, false},                                 // neither side, more room on the right
      {180, 240, 300, true, false},                                  // neither side, more room on the left
  };
  for (const auto& d : durumlar) {
    const EtiketKutusu k = etiket_kutusu(d.x, d.y, 200, 20, d.W, 480);
    const std::string ne = std::to_string(d.x) + ", " + std::to_string(d.y) + " in " + std::to_string(d.W);
    EXPECT_EQ(k.sola, d.sola) << ne;
    EXPECT_EQ(k.asagi, d.asagi) << ne;
    EXPECT_DOUBLE_EQ(k.sag - k.sol, 200) << ne;
    EXPECT_DOUBLE_EQ(k.alt - k.ust, 20) << ne;
    // The box touches the point at the corner its side gives.
    EXPECT_DOUBLE_EQ(k.sola ? k.sag : k.sol, d.x) << ne;
    EXPECT_DOUBLE_EQ(k.asagi ? k.ust : k.alt, d.y) << ne;
    if (200 <= d.W - d.x || 200 <= d.x) {
      EXPECT_GE(k.sol, 0) << ne;
      EXPECT_LE(k.sag, d.W) << ne;
    }
    EXPECT_GE(k.ust, 0) << ne;
    EXPECT_LE(k.alt, 480) << ne;
  }
}
