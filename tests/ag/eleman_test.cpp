// Tests of the TET10 element kernel.
#include "kmq/ag/eleman.h"
#include "kmq/ag/eleman_ic.h"
#include "tests/kuhn_kutusu.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>

using namespace kmq;
using namespace kmq::eleman;

namespace {

// Reference tetrahedron with straight edges.
Tet10Ag referans() {
  // Here det J is 1 and the volume 1/6, so results can be compared with closed forms. tet10_yap
  // keeps the corners as nodes 0-3 and appends the middles from node 4 on; node 4 is the middle of
  // edge 0-1.
  Noktalar k(4, 3);
  k << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  return tet10_yap(k, t);
}

// A general, well-shaped straight tetrahedron.
Tet10Ag egik() {
  Noktalar k(4, 3);
  k << 0.3, -0.2, 0.1, 4.1, 0.4, -0.3, 1.2, 3.3, 0.5, 0.8, 1.1, 2.9;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  return tet10_yap(k, t);
}

// Box [0,a]x[0,b]x[0,c] of nx*ny*nz cubes, each split into six tetrahedra along its diagonal;
// the tetrahedra come in both orientations.
Tet10Ag kutu(int nx, int ny, int nz, double a = 1, double b = 1, double c = 1) {
  // The (nx+1)(ny+1)(nz+1) corners come first in the node table and the mid-edge nodes after them;
  // tests pass that count to buk, for example 27 for a 2 x 2 x 2 box.
  const test::KoseAgi k = test::kuhn_kutusu(nx, ny, nz, a, b, c, false);
  return tet10_yap(k.kose, k.tet);
}

// Moves every mid-edge node of the mesh off its midpoint by a smooth field.
void buk(Tet10Ag& ag, int64_t ilk_orta, double genlik) {
  // Starts at ilk_orta so that the corners stay put. Elements that share an edge share its node,
  // so they bend together and no gap opens. The position is read before the first write; otherwise
  // the later components would depend on the already shifted ones.
  for (int64_t p = ilk_orta; p < ag.dugum.rows(); ++p) {
    const double x = ag.dugum(p, 0), y = ag.dugum(p, 1), z = ag.dugum(p, 2);
    ag.dugum(p, 0) += genlik * std::sin(3 * y + z);
    ag.dugum(p, 1) += genlik * std::cos(2 * x - z);
    ag.dugum(p, 2) += genlik * std::sin(x + 2 * y);
  }
}

// Stores all rows x columns, so it is meant for small meshes; the large ones below are compared in
// sparse form with ayni.
Eigen::MatrixXd yogun(const Seyrek& S) { return Eigen::MatrixXd(S); }

// Adds up the stored values directly. This needs a compressed matrix, where the first nonZeros()
// entries of the value array have no gaps.
double toplam(const Seyrek& S) {
  double s = 0;
  for (Eigen::Index i = 0; i < S.nonZeros(); ++i) s += S.valuePtr()[i];
  return s;
}

// u = A x at every node, as a degree-of-freedom vector.
Vektor dogrusal(const Noktalar& dugum, const Eigen::Matrix3d& A, const Nokta3& c = Nokta3::Zero()) {
  // Component i of node p sits at 3p + i. A linear field is reproduced exactly by the elements,
  // mid-edge nodes included, so its energy and stress have closed forms to compare with. The
  // constant c adds a translation, which must cause no strain.
  Vektor u(3 * dugum.rows());
  for (Eigen::Index p = 0; p < dugum.rows(); ++p) u.segment<3>(3 * p) = A * dugum.row(p).transpose() + c;
  return u;
}

// Strain in the order xx, yy, zz, xy, yz, zx. The shears are the full sums, not halved: A(0,1) =
// 2e-4 and A(1,0) = 5e-4 give 7e-4. D_matrisi expects this form.
Eigen::Matrix<double, 6, 1> gerinim(const Eigen::Matrix3d& A) {
  Eigen::Matrix<double, 6, 1> e;
  e << A(0, 0), A(1, 1), A(2, 2), A(0, 1) + A(1, 0), A(1, 2) + A(2, 1), A(2, 0) + A(0, 2);
  return e;
}

// Applies the rule to a product of powers of the barycentric coordinates. The loop runs over the
// columns of L, so a triangle rule uses three of the four exponents and the last one is ignored.
double monom(const Kural& k, const std::array<int, 4>& us) {
  double s = 0;
  for (Eigen::Index q = 0; q < k.L.rows(); ++q) {
    double m = k.W[q];
    for (int j = 0; j < (int)k.L.cols(); ++j) m *= std::pow(k.L(q, j), us[j]);
    s += m;
  }
  return s;
}

}  // namespace

// ---------------------------------------------------------------- quadrature ----------------

TEST(Kural, JacobiTablosu) {
  struct Satir {
    double alfa;
    double u[3], w[3];
  };
  const double r15 = std::sqrt(15.0);
  // For alfa = 0 the rule is the Gauss-Legendre rule moved to [0, 1], which has a closed form; the
  // other two rows are decimal values.
  const Satir tablo[] = {
      {2.0, {0.07299402407315, 0.3470037660384, 0.7050022098885}, {0.1571363610649, 0.1462462692599, 0.02995070300858}},
      {1.0, {0.08858795951270, 0.4094668644407, 0.7876594617608}, {0.2009319137390, 0.2292411063596, 0.06982697990145}},
      {0.0, {(5 - r15) / 10, 0.5, (5 + r15) / 10}, {5.0 / 18, 4.0 / 9, 5.0 / 18}},
  };
  for (const auto& s : tablo) {
    const auto [u, w] = jacobi01(3, s.alfa);
    ASSERT_EQ(u.size(), 3);
    for (int i = 0; i < 3; ++i) {
      // The table has 13 significant digits, so half a unit in the last one is up to 5e-13
      // relative; the bound lies just above that.
      EXPECT_NEAR(u[i], s.u[i], 6e-13 * s.u[i]) << "alfa " << s.alfa;
      EXPECT_NEAR(w[i], s.w[i], 6e-13 * s.w[i]) << "alfa " << s.alfa;
    }
  }
  const auto [u, w] = jacobi01(3, 0.0);
  EXPECT_NEAR(u[1], 0.5, 1e-15);
  EXPECT_NEAR(w[0], 5.0 / 18, 1e-15);
}

TEST(Kural, JacobiKesinligiVeAgirlikToplami) {
  // Integral of u^k (1 - u)^alfa over [0, 1] = B(k + 1, alfa + 1), exact for k <= 2n - 1.
  for (int n : {1, 2, 3, 5, 8})
    for (double alfa : {-0.5, 0.0, 1.0, 2.0, 3.5}) {
      const auto [u, w] = jacobi01(n, alfa);
      // The case k = 0: the integral of (1 - u)^alfa over [0, 1] is 1 / (alfa + 1).
      EXPECT_NEAR(w.sum(), 1.0 / (alfa + 1.0), 1e-14);
      // The points come in ascending order, and strictly inside (0, 1) by the two checks that
      // follow.
      for (int i = 1; i < n; ++i) EXPECT_LT(u[i - 1], u[i]);
      EXPECT_GT(u[0], 0.0);
      EXPECT_LT(u[n - 1], 1.0);
      for (int k = 0; k <= 2 * n - 1; ++k) {
        // The beta function through logarithms of the gamma function, which also covers fractional
        // alfa such as -0.5, where factorials would not do.
        const double beta = std::exp(std::lgamma(k + 1.0) + std::lgamma(alfa + 1) - std::lgamma(k + alfa + 2));
        double s = 0;
        for (int i = 0; i < n; ++i) s += w[i] * std::pow(u[i], k);
        EXPECT_NEAR(s, beta, 1e-13) << "n " << n << " alfa " << alfa << " k " << k;
      }
    }
  EXPECT_THROW(jacobi01(0, 1.0), std::invalid_argument);
  // At alfa = -1 the weight 1 / (1 - u) has no finite integral, so the rule does not exist; n = 0
  // has no points.
  EXPECT_THROW(jacobi01(3, -1.0), std::invalid_argument);
}

TEST(Kural, DortyuzluKurali) {
  const auto k = dortyuzlu_kurali();
  // 27 = 3^3 points, a product rule folded onto the tetrahedron. In row 0, L1 = u = 0.07299 (alfa
  // 2), L2 = (1 - u) * 0.08859 = 0.08212 (alfa 1), L3 = (1 - u)(1 - 0.08859) * 0.1127 = 0.09522
  // (alfa 0), and L0 is the rest. The weight is the product 0.15714 * 0.20093 * 5/18 = 0.00877.
  ASSERT_EQ(k->L.rows(), 27);
  ASSERT_EQ(k->L.cols(), 4);
  const double ilk[4] = {0.7496645282217, 0.07299402407315, 0.08212156786344, 0.09521987984171};
  const double son[4] = {0.007059631139555, 0.7050022098885, 0.2323578005799, 0.05558035839208};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(k->L(0, j), ilk[j], 6e-13 * ilk[j]);
    EXPECT_NEAR(k->L(26, j), son[j], 6e-13 * son[j]);
  }
  EXPECT_NEAR(k->W[0], 0.008770474929651, 6e-13 * 0.008770474929651);
  EXPECT_NEAR(k->W[26], 0.0005809353158374, 6e-13 * 0.0005809353158374);
  EXPECT_NEAR(k->W.sum(), 1.0 / 6, 1e-16);
  // All points lie inside the element and all weights are positive.
  EXPECT_GT(k->L.minCoeff(), 0.007);
  EXPECT_GT(k->W.minCoeff(), 0.0);

  // Exact integrals by a! b! c! d! / (a + b + c + d + 3)!: exponents 2, 1, 1, 1 give 2 / 8! =
  // 1/20160, and a single fifth power gives 5! / 8! = 1/336.
  struct Ornek {
    std::array<int, 4> us;
    double deger;
  };
  const Ornek ornekler[] = {{{0, 5, 0, 0}, 1.0 / 336},   {{5, 0, 0, 0}, 1.0 / 336},  {{0, 0, 0, 5}, 1.0 / 336},
                            {{2, 1, 1, 1}, 1.0 / 20160}, {{1, 1, 1, 1}, 1.0 / 5040}, {{0, 2, 3, 0}, 2.0 * 6 / 40320},
                            {{0, 0, 0, 0}, 1.0 / 6}};
  for (const auto& o : ornekler) EXPECT_NEAR(monom(*k, o.us), o.deger, 1e-16);
  // Degree 6 is beyond the rule.
  EXPECT_NEAR(monom(*k, {0, 6, 0, 0}), 0.001966411564626, 1e-15);
  // The exact value is 6! / 9! = 1/504 = 0.0019841, the rule gives 0.0019664. The gap marks the
  // limit of degree 5, and the value above pins the points themselves.
  EXPECT_GT(std::abs(monom(*k, {0, 6, 0, 0}) - 1.0 / 504), 1e-5);
}

TEST(Kural, UcgenKurali) {
  const auto k = ucgen_kurali();
  // 9 = 3^2 points, folded as in the tetrahedron but with one factor fewer: L1 = 0.08859 (alfa 1),
  // L2 = (1 - 0.08859) * 0.1127 = 0.10272, weight 0.20093 * 5/18 = 0.05581.
  ASSERT_EQ(k->L.rows(), 9);
  ASSERT_EQ(k->L.cols(), 3);
  const double ilk[3] = {0.8086943856777, 0.08858795951270, 0.1027176548096};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(k->L(0, j), ilk[j], 6e-13 * ilk[j]);
  EXPECT_NEAR(k->W[0], 0.05581442048304, 6e-13 * 0.05581442048304);
  EXPECT_NEAR(k->W.sum(), 0.5, 1e-16);
  for (int j = 0; j < 3; ++j) {
    std::array<int, 4> us{0, 0, 0, 0};
    us[j] = 5;
    // On the triangle the formula is a! b! c! / (a + b + c + 2)!, here 5! / 7! = 1/42. All three
    // coordinates are tried because the folded rule treats them differently.
    EXPECT_NEAR(monom(*k, us), 1.0 / 42, 1e-16);
  }
  EXPECT_NEAR(monom(*k, {2, 1, 2, 0}), 2.0 * 2 / 5040, 1e-16);  // 2!1!2!/7!
}

TEST(Kural, GaussVeDugumNoktalari) {
  // Compared exactly, not nearly: the constants must equal these expressions to the last bit and
  // sum to 1 without rounding.
  EXPECT_EQ(GAUSS_A + 3 * GAUSS_B, 1.0);
  EXPECT_EQ(GAUSS_A, (5 + 3 * std::sqrt(5.0)) / 20);
  EXPECT_EQ(GAUSS_B, (5 - std::sqrt(5.0)) / 20);
  Kural g;
  g.L.resize(4, 4);
  // Four equal weights that add up to the reference volume 1/6.
  g.W = Vektor::Constant(4, 1.0 / 24);
  for (int q = 0; q < 4; ++q) {
    for (int j = 0; j < 4; ++j) g.L(q, j) = GAUSS[q][j];
    // Point q has its large coordinate at corner q, so the points can be matched to the corners by
    // number.
    EXPECT_EQ(GAUSS[q][q], GAUSS_A);
  }
  EXPECT_NEAR(monom(g, {2, 0, 0, 0}), 1.0 / 60, 1e-16);
  EXPECT_NEAR(monom(g, {1, 1, 0, 0}), 1.0 / 120, 1e-16);
  // The exact value is 3! / 6! = 1/120 = 0.00833, so degree 3 is already beyond the four points;
  // degree 2 above is exact.
  EXPECT_NEAR(monom(g, {3, 0, 0, 0}), 0.0086892, 1e-7);

  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      const double orta = 0.5 * (KOSE_NOKTALARI[KENARLAR[i][0]][j] + KOSE_NOKTALARI[KENARLAR[i][1]][j]);
      EXPECT_EQ(DUGUM_NOKTALARI[4 + i][j], orta);
    }
  // Fixes the edge order as well: local node 6 is the middle of edge 0-2, not of 1-3 or 2-3.
  const Nokta4 n6{0.5, 0, 0.5, 0};
  EXPECT_EQ(DUGUM_NOKTALARI[6], n6);
}

TEST(Kural, BellekAyniDizileriPaylasirVeIsParcaciklariIcinGuvenli) {
  // The argument defaults to 3, so both calls share one key and one object.
  EXPECT_EQ(dortyuzlu_kurali().get(), dortyuzlu_kurali(3).get());
  EXPECT_EQ(ucgen_kurali().get(), ucgen_kurali().get());
  EXPECT_EQ(&ucgen_kurali()->W, &ucgen_kurali()->W);

  // Five distinct keys: the least recently used one is dropped and built anew;
  // an array still held by a caller stays valid.
  const auto eski = dortyuzlu_kurali(3);
  const auto eski_adres = eski.get();
  // Four other orders after order 3 push it out as the one used longest ago.
  for (int n : {1, 2, 4, 5}) ASSERT_EQ(dortyuzlu_kurali(n)->L.rows(), n * n * n);
  const auto yeni = dortyuzlu_kurali(3);
  // A safe comparison because `eski` still owns the old object: its memory cannot have been given
  // to the new one.
  EXPECT_NE(yeni.get(), eski_adres);
  EXPECT_EQ(yeni->L, eski->L);
  EXPECT_EQ(dortyuzlu_kurali(5)->W.size(), 125);

  std::vector<std::thread> is;
  std::vector<std::shared_ptr<const Kural>> sonuc(8);
  // Eight threads ask for two orders, 6 and 7, so several want the same missing entry at once.
  // Each writes only its own slot of a vector sized beforehand, and i is captured by value since
  // the loop moves on.
  for (int i = 0; i < 8; ++i) is.emplace_back([&, i] { sonuc[i] = ucgen_kurali(6 + i % 2); });
  for (auto& t : is) t.join();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(sonuc[i]->L.rows(), (6 + i % 2) * (6 + i % 2));
    EXPECT_NEAR(sonuc[i]->W.sum(), 0.5, 1e-15);
  }
}

// ------------------------------------------------------- shape functions, Jacobians ---------

TEST(Sekil, DegerlerVeTurevler) {
  for (int n = 0; n < 10; ++n) {
    const Vektor10 N = N_degerleri(lam(DUGUM_NOKTALARI[n]));
    for (int m = 0; m < 10; ++m) EXPECT_EQ(N[m], m == n ? 1.0 : 0.0) << n << " " << m;
  }
  std::mt19937 r(7);
  std::uniform_real_distribution<double> U(0, 1);
  for (int k = 0; k < 20; ++k) {
    Lam l(U(r), U(r), U(r), U(r));
    // Shape functions are defined for coordinates that sum to 1; without this step the sums below
    // would not hold.
    l /= l.sum();
    EXPECT_NEAR(N_degerleri(l).sum(), 1.0, 1e-14);
    const Turev10 d = dN_dxi(l);
    // The ten functions add up to 1 everywhere, so each column of their derivatives adds up to 0.
    EXPECT_LT(d.colwise().sum().cwiseAbs().maxCoeff(), 1e-14);
    // Central differences in xi_k: lambda_k + h, lambda_0 - h (N is quadratic: exact up to rounding).
    for (int k3 = 0; k3 < 3; ++k3) {
      const double h = 1e-4;
      Lam a = l, b = l;
      a[k3 + 1] += h;
      a[0] -= h;
      b[k3 + 1] -= h;
      b[0] += h;
      const Vektor10 fd = (N_degerleri(a) - N_degerleri(b)) / (2 * h);
      EXPECT_LT((fd - d.col(k3)).cwiseAbs().maxCoeff(), 1e-10);
    }
  }
}

TEST(Sekil, ReferansEleman) {
  const auto ag = referans();
  std::vector<Lam> noktalar;
  for (const auto& p : DUGUM_NOKTALARI) noktalar.push_back(lam(p));
  for (const auto& p : GAUSS) noktalar.push_back(lam(p));
  for (const Lam& l : noktalar) {
    const Jakobiyen j = jakobiyen(ag.dugum, ag.tet10, l);
    // The reference element maps to itself, so det J is 1 at nodes and integration points alike.
    EXPECT_NEAR(j.detJ[0], 1.0, 1e-15);
    // J = I: the global gradients equal the local derivatives.
    const Turev10 d = dN_dxi(l);
    for (int n = 0; n < 10; ++n)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(j.G(0, 3 * n + i), d(n, i), 1e-14);
  }
  const Gradyanlar g = gradyanlar(ag.dugum, ag.tet10);
  EXPECT_NEAR(g.V[0], 1.0 / 6, 1e-16);
  // Gradients of the four corner functions: (-1, -1, -1) for corner 0, and the unit vectors for
  // corners 1 to 3.
  const double bek[12] = {-1, -1, -1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(g.G(0, k), bek[k]);
  EXPECT_EQ(yon_isareti(ag.dugum, ag.tet10)[0], 1.0);
  EXPECT_FALSE(egri_elemanlar(ag.dugum, ag.tet10)[0]);
  // The last argument is the orientation sign of each element; the result is the smallest sign *
  // det J.
  EXPECT_EQ(en_kucuk_jakobiyen(ag.dugum, ag.tet10, Vektor::Ones(1))[0], 1.0);
}

TEST(Sekil, EgriElemanJakobiyeni) {
  auto ag = egik();
  buk(ag, 4, 0.15);
  ASSERT_TRUE(egri_elemanlar(ag.dugum, ag.tet10)[0]);
  const auto kural = dortyuzlu_kurali();
  // Every fifth point of the 27 is enough of a sample.
  for (Eigen::Index q = 0; q < 27; q += 5) {
    const Lam l = kural->L.row(q).transpose();
    const Jakobiyen j = jakobiyen(ag.dugum, ag.tet10, l);
    // Both functions must give the same bits, so a determinant may be taken from either.
    EXPECT_EQ(j.detJ[0], detJ(ag.dugum, ag.tet10, l)[0]);
    // The gradient of the position field x is the identity: sum_n x_n (grad N_n)^T = I.
    Eigen::Matrix3d I = Eigen::Matrix3d::Zero();
    for (int n = 0; n < 10; ++n)
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) I(i, k) += ag.dugum(ag.tet10(0, n), i) * j.G(0, 3 * n + k);
    EXPECT_LT((I - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-13);
  }
}

TEST(Sekil, TersYonluEleman) {
  // Corners 1 and 2 exchanged, mid-edge nodes renumbered to match.
  auto ag = egik();
  Tet10 ters(1, 10);
  // Swapping corners 1 and 2 swaps edges 0-1 and 0-2 (nodes 4 and 6) and edges 1-3 and 2-3 (nodes
  // 8 and 9); edges 1-2 and 0-3 keep their places.
  const int perm[10] = {0, 2, 1, 3, 6, 5, 4, 7, 9, 8};
  for (int n = 0; n < 10; ++n) ters(0, n) = ag.tet10(0, perm[n]);
  const double V = gradyanlar(ag.dugum, ag.tet10).V[0];
  EXPECT_LT(detJ(ag.dugum, ters, lam(GAUSS[0]))[0], 0.0);
  EXPECT_EQ(yon_isareti(ag.dugum, ters)[0], -1.0);
  // Volumes are magnitudes and do not change with orientation; only the sign from yon_isareti
  // does. Multiplied by it, det J is positive again: 6V.
  EXPECT_NEAR(gradyanlar(ag.dugum, ters).V[0], V, 1e-14 * V);
  EXPECT_NEAR(en_kucuk_jakobiyen(ag.dugum, ters, Vektor::Constant(1, -1.0))[0], 6 * V, 1e-13 * V);
}

TEST(Sekil, SifirHacimliEleman) {
  // A unit-like element and one whose fourth corner has height h above the plane z = 0.
  struct Durum {
    // h is the height before scaling, olcek multiplies all coordinates, reddedilir tells whether
    // the element counts as flat.
    double h, olcek;
    bool reddedilir;
  };
  // The limit is relative to the element's size. A height of 0.99e-14 at scale 1e5 is refused
  // although the volume is 0.99e-14 / 6 * 1e15 = 1.65, while 1e-10 at scale 1e-6 is accepted with
  // a volume of about 1.7e-29. An absolute limit would get both wrong.
  const Durum durumlar[] = {{0.0, 1.0, true},      {0.0, 1e-6, true},   {0.99e-14, 1.0, true},
                            {0.99e-14, 1e5, true}, {1e-14, 1.0, false}, {1e-10, 1e-6, false}};
  for (const auto& d : durumlar) {
    Noktalar k(8, 3);
    // The first element is good and the second one, set apart at (5, 5), carries the height: one
    // flat element is enough to refuse the mesh.
    k << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 0, 6, 5, 0, 5, 6, 0, 5, 5, d.h;
    k *= d.olcek;
    Tet4 t(2, 4);
    t << 0, 1, 2, 3, 4, 5, 6, 7;
    const auto ag = tet10_yap(k, t);
    if (d.reddedilir) {
      try {
        gradyanlar(ag.dugum, ag.tet10);
        ADD_FAILURE() << "h " << d.h;
      } catch (const std::invalid_argument& h) {
        EXPECT_STREQ(h.what(), "Ağda hacmi sıfır eleman var.");
      }
      EXPECT_THROW(hacimler(ag.dugum, ag.tet10), std::invalid_argument);
      // The assembly refuses the mesh as well and does not return matrices with a flat element in
      // them.
      EXPECT_THROW(kur(ag.dugum, ag.tet10, 1, 0.3, 1), std::invalid_argument);
    } else {
      EXPECT_NO_THROW(gradyanlar(ag.dugum, ag.tet10));
    }
  }
  // The flat element: detJ 0 without error, sign 0, jakobiyen cannot invert.
  Noktalar k(4, 3);
  k << 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  const auto duz = tet10_yap(k, t);
  EXPECT_EQ(detJ(duz.dugum, duz.tet10, lam(GAUSS[1]))[0], 0.0);
  // Zero marks an element without orientation, beside 1 and -1. The functions that only evaluate
  // det J accept a flat element; those that divide by it or need a volume throw, each with its own
  // exception type.
  EXPECT_EQ(yon_isareti(duz.dugum, duz.tet10)[0], 0.0);
  EXPECT_EQ(en_kucuk_jakobiyen(duz.dugum, duz.tet10, Vektor::Ones(1))[0], 0.0);
  EXPECT_THROW(jakobiyen(duz.dugum, duz.tet10, lam(GAUSS[1])), TekilMatrisHatasi);
  EXPECT_THROW(gradyanlar(duz.dugum, duz.tet10), std::invalid_argument);
}

TEST(Sekil, EgriElemanTestiVeEnKucukJakobiyen) {
  const auto ref = referans();
  // Mid-edge node 4 (edge 0-1, length 1) moved sideways by a fraction of the edge length.
  struct Durum {
    double kayma;
    bool egri;
  };
  for (const auto& d : {Durum{0.5e-9, false}, Durum{2e-9, true}, Durum{1e-3, true}}) {
    auto ag = ref;
    ag.dugum(ag.tet10(0, 4), 1) += d.kayma;
    // The edge has length 1, so the shift is the relative deviation: 0.5e-9 passes as rounding
    // noise, 2e-9 counts as curved.
    EXPECT_EQ(egri_elemanlar(ag.dugum, ag.tet10)[0], d.egri) << d.kayma;
  }
  // Pushing node 4 towards the opposite edge lowers the smallest detJ below 6V, then folds.
  const Nokta3 hedef(0, 0.5, 0.5);  // midpoint of the opposite edge 2-3
  // With node 4 shifted by s * (-0.5, 0.5, 0.5), det J = 1 - 2s (L0 + L1). On edge 0-1 that is 1 -
  // 2s: 0.8 for s = 0.1, 0.4 for 0.3 and below zero from s = 0.5 on, where the element folds over
  // itself.
  double onceki = 1.0;
  for (double s : {0.1, 0.3, 0.6, 1.0, 1.5}) {
    auto ag = ref;
    const Nokta3 x4 = ag.dugum.row(ag.tet10(0, 4)).transpose();
    ag.dugum.row(ag.tet10(0, 4)) = (x4 + s * (hedef - x4)).transpose();
    const double m = en_kucuk_jakobiyen(ag.dugum, ag.tet10, Vektor::Ones(1))[0];
    EXPECT_LT(m, onceki);
    onceki = m;
  }
  EXPECT_LE(onceki, 0.0);
}

// ------------------------------------------------------------ mesh construction -------------

TEST(Ag, Tet10Yap) {
  Noktalar k(4, 3);
  k << 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 6;
  struct Durum {
    std::array<int64_t, 4> tet;
    std::array<int64_t, 10> satir;
  };
  // Middles are numbered by sorted corner pair: 0-1 is 4, 0-2 is 5, 0-3 is 6, 1-2 is 7, 1-3 is 8,
  // 2-3 is 9. A row lists them in the element's own edge order, so reversing the corners changes
  // the order in the row but not the numbers.
  const Durum durumlar[] = {{{0, 1, 2, 3}, {0, 1, 2, 3, 4, 7, 5, 6, 8, 9}},
                            {{3, 2, 1, 0}, {3, 2, 1, 0, 9, 7, 8, 6, 5, 4}}};
  for (const auto& d : durumlar) {
    Tet4 t(1, 4);
    for (int i = 0; i < 4; ++i) t(0, i) = d.tet[i];
    const auto ag = tet10_yap(k, t);
    ASSERT_EQ(ag.dugum.rows(), 10);
    EXPECT_EQ(ag.dugum.topRows(4), k);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ag.tet10(0, i), d.satir[i]);
    for (int i = 0; i < 6; ++i) {
      const auto orta = 0.5 * (k.row(ag.tet10(0, KENARLAR[i][0])) + k.row(ag.tet10(0, KENARLAR[i][1])));
      EXPECT_EQ(ag.dugum.row(ag.tet10(0, 4 + i)), orta);
    }
  }
}

TEST(Ag, OrtakYuzKullanilmayanVeCiftNoktalar) {
  // Two tetrahedra on the face (1,2,3); point 5 is unused; point 6 sits where point 0 is.
  Noktalar k(7, 3);
  k << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 9, 9, 9, 0, 0, 0;
  Tet4 t(2, 4);
  t << 0, 1, 2, 3, 4, 3, 2, 1;
  auto ag = tet10_yap(k, t);
  // Twelve edges less the three of the shared face leave nine new nodes behind the seven given
  // points.
  EXPECT_EQ(ag.dugum.rows(), 7 + 9);
  // An unused point keeps its row; removing it would shift the numbers of the points after it.
  EXPECT_EQ(ag.dugum.row(5), k.row(5));
  // Edges 1-2, 1-3, 2-3: entries 1, 4, 5 of the first element; 5, 4, 1 of the second.
  EXPECT_EQ(ag.tet10(0, 4 + 1), ag.tet10(1, 4 + 5));
  // Edge 1-3 stands at the same place in both rows because the second element lists the shared
  // corners in reverse.
  EXPECT_EQ(ag.tet10(0, 4 + 4), ag.tet10(1, 4 + 4));
  EXPECT_EQ(ag.tet10(0, 4 + 5), ag.tet10(1, 4 + 1));
  EXPECT_FALSE(egri_elemanlar(ag.dugum, ag.tet10).any());

  Tet4 t2(2, 4);
  t2 << 0, 1, 2, 3, 6, 1, 2, 3;  // the same place, different corner numbers
  // Nodes are joined by corner number, not by position. Points 0 and 6 coincide, yet their edges
  // stay apart: six edges at the two separate corners and three shared ones make nine.
  EXPECT_EQ(tet10_yap(k, t2).dugum.rows(), 7 + 9);
}

TEST(Ag, Hacimler) {
  // Box of both orientations: volumes sum to the box volume.
  const auto k = kutu(3, 2, 2, 2.0, 1.5, 0.5);
  const Vektor V = hacimler(k.dugum, k.tet10);
  EXPECT_NEAR(V.sum(), 1.5, 1e-14);
  EXPECT_GT(V.minCoeff(), 0.0);
  // Proves that the box does hold elements of negative orientation; with signed volumes the sum
  // above would not reach 1.5.
  EXPECT_LT(yon_isareti(k.dugum, k.tet10).minCoeff(), 0.0);

  // Reference element with node 4 moved by delta: x = xi + N4 delta, det J = 1 + delta . grad N4,
  // and the integral of grad N4 is (0, -1/6, -1/6), so V = 1/6 - (dy + dz) / 6 exactly.
  for (const Nokta3& delta : {Nokta3(0, 0.1, 0.05), Nokta3(0.3, -0.2, 0.1), Nokta3(0, 0, -0.4)}) {
    auto ag = referans();
    ag.dugum.row(4) += delta.transpose();
    ASSERT_TRUE(egri_elemanlar(ag.dugum, ag.tet10)[0]);
    // For delta = (0, 0.1, 0.05) this is 1/6 - 0.15/6 = 0.14167. The shift along x does not enter,
    // since that component of the integral is zero.
    EXPECT_NEAR(hacimler(ag.dugum, ag.tet10)[0], 1.0 / 6 - (delta[1] + delta[2]) / 6, 1e-15);
    // A given all-false mask takes the corner volume.
    EXPECT_EQ(hacimler(ag.dugum, ag.tet10, Maske::Constant(1, false))[0], 1.0 / 6);
  }
  // A straight element marked curved keeps its volume.
  const auto e = egik();
  EXPECT_NEAR(hacimler(e.dugum, e.tet10, Maske::Constant(1, true))[0], hacimler(e.dugum, e.tet10)[0], 1e-13);
}

// --------------------------------------------------------------------- stiffness ------------

TEST(Katilik, DVeSerbestlikDizini) {
  const double E = 210000;
  const Matris6 D = D_matrisi(E, 0.3);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double b = 0;
      // With nu = 0.3, (1 - nu) / ((1 + nu)(1 - 2 nu)) = 0.7 / 0.52 = 35/26, nu / 0.52 = 15/26,
      // and the shear term is 1 / (2 (1 + nu)) = 5/13.
      if (i < 3 && j < 3) b = i == j ? 35 * E / 26 : 15 * E / 26;
      if (i >= 3 && i == j) b = 5 * E / 13;
      EXPECT_NEAR(D(i, j), b, 1e-10) << i << j;
    }
  Tet10 t(1, 10);
  // Shuffled node numbers, so that a result that follows the column instead of the node would
  // fail: node 5 in column 0 owns entries 15, 16 and 17.
  t << 5, 0, 7, 2, 9, 11, 3, 4, 1, 8;
  const SdDizini s = sd_dizini(t);
  for (int a = 0; a < 10; ++a)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s(0, 3 * a + i), 3 * t(0, a) + i);
}

TEST(Katilik, TekElemanRijitHareketler) {
  struct Durum {
    const char* ad;
    double bukum;
  };
  for (const auto& d : {Durum{"duz", 0.0}, Durum{"egri", 0.12}}) {
    auto ag = egik();
    buk(ag, 4, d.bukum);
    const KeDizisi Ke = eleman_katiligi(ag.dugum, ag.tet10, 1000.0, 0.3);
    // The element matrix is one row of 900 numbers stored row by row; the map reads them in place.
    Eigen::Matrix<double, 30, 30> K = Eigen::Map<const Eigen::Matrix<double, 30, 30, Eigen::RowMajor>>(Ke.data());
    EXPECT_LT((K - K.transpose()).cwiseAbs().maxCoeff(), 1e-12 * K.cwiseAbs().maxCoeff()) << d.ad;
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, 30, 30>> es(K);
    // The eigenvalues come in ascending order, so ev[29] is the largest and serves as the scale
    // for what counts as zero.
    const auto& ev = es.eigenvalues();
    int sifir = 0;
    for (int i = 0; i < 30; ++i) {
      EXPECT_GT(ev[i], -1e-10 * ev[29]) << d.ad;
      if (std::abs(ev[i]) < 1e-10 * ev[29]) ++sifir;
    }
    // Three translations and three rotations cost no energy. A seventh zero would mean a
    // deformation the four integration points do not see, fewer would mean that a rigid motion is
    // resisted.
    EXPECT_EQ(sifir, 6) << d.ad;
    // Translations and infinitesimal rotations u = w x x.
    const Nokta3 ws[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Nokta3& w : ws) {
      Eigen::Matrix3d W;
      // The matrix of the cross product: W x = w x x.
      W << 0, -w[2], w[1], w[2], 0, -w[0], -w[1], w[0], 0;
      for (const Vektor& u : {dogrusal(ag.dugum, Eigen::Matrix3d::Zero(), w), dogrusal(ag.dugum, W)}) {
        Vektor ue(30);
        // Gathers the element's values in its local node order, which differs from the order in
        // the node table (local node 5 is node 7 here).
        for (int a = 0; a < 10; ++a) ue.segment<3>(3 * a) = u.segment<3>(3 * ag.tet10(0, a));
        EXPECT_LT((K * ue).cwiseAbs().maxCoeff(), 1e-11 * K.cwiseAbs().maxCoeff()) << d.ad;
      }
    }
  }
}

TEST(Katilik, DogrusalAlanEnerjisi) {
  // u = A x on a box: u^T K u = V eps^T D eps, eps the constant engineering strain of A.
  const auto ag = kutu(2, 2, 1, 3.0, 2.0, 1.0);
  Eigen::Matrix3d A;
  A << 1e-3, 2e-4, -3e-4, 5e-4, -2e-3, 1e-4, 0, 7e-4, 4e-4;
  const double E = 70000, nu = 0.33;
  const auto s = kur(ag.dugum, ag.tet10, E, nu, 2.7e-9);
  const Vektor u = dogrusal(ag.dugum, A);
  const auto e = gerinim(A);
  // The box measures 3 x 2 x 1, so the constant energy density is multiplied by 6.
  const double beklenen = 6.0 * e.dot(D_matrisi(E, nu) * e);
  EXPECT_NEAR(u.dot(s.K * u), beklenen, 1e-10 * beklenen);
  EXPECT_LT(yogun(s.K - Seyrek(s.K.transpose())).cwiseAbs().maxCoeff(), 1e-9);
  // The assembled matrix of one element is its element matrix at its degrees of freedom.
  const auto t = egik();
  const auto s1 = kur(t.dugum, t.tet10, E, nu, 1.0);
  const KeDizisi Ke = eleman_katiligi(t.dugum, t.tet10, E, nu);
  const SdDizini dof = sd_dizini(t.tet10);
  // Exact equality is right here: with a single element, each entry is one contribution and
  // nothing is added to it.
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) EXPECT_EQ(s1.K.coeff(dof(0, i), dof(0, j)), Ke(0, 30 * i + j));
}

TEST(Katilik, TersYonluElemanAyniKatilik) {
  // The four-point rule is symmetric in the corners, so K and V match also for a curved
  // element; the 27-point mass rule is not, so M is compared on the straight element.
  for (double bukum : {0.0, 0.1}) {
    auto ag = egik();
    buk(ag, 4, bukum);
    Tet10 ters(1, 10);
    const int perm[10] = {0, 2, 1, 3, 6, 5, 4, 7, 9, 8};
    for (int n = 0; n < 10; ++n) ters(0, n) = ag.tet10(0, perm[n]);
    ASSERT_EQ(yon_isareti(ag.dugum, ters)[0], -1.0);
    const auto a = kur(ag.dugum, ag.tet10, 1000, 0.25, 1e-9);
    const auto b = kur(ag.dugum, ters, 1000, 0.25, 1e-9);
    EXPECT_NEAR(a.V[0], b.V[0], 1e-14 * a.V[0]);
    EXPECT_LT(yogun(a.K - b.K).cwiseAbs().maxCoeff(), 1e-12 * yogun(a.K).cwiseAbs().maxCoeff());
    // For the curved element only the total mass is compared, after this block.
    if (bukum == 0) {
      EXPECT_LT(yogun(a.M - b.M).cwiseAbs().maxCoeff(), 1e-12 * yogun(a.M).cwiseAbs().maxCoeff());
    }
    EXPECT_NEAR(toplam(a.M), toplam(b.M), 1e-12 * toplam(a.M));
  }
}

TEST(Katilik, ParcaBoyundanBagimsiz) {
  // 3 * 2 * 2 * 6 = 72 = 10 * 7 + 2, so pieces of seven leave a short last piece.
  auto ag = kutu(3, 2, 2);  // 72 elements, not a multiple of 7
  buk(ag, 3 * 4 * 3 + 1, 0.01);
  Vektor u = Vektor::Zero(3 * ag.dugum.rows());
  for (Eigen::Index i = 0; i < u.size(); ++i) u[i] = std::sin(0.7 * i);
  // 15000 exceeds the 72 elements, so the reference is computed in one piece.
  const auto ref = kur(ag.dugum, ag.tet10, 1000, 0.3, 1e-9, 15000);
  const Seyrek Gref = geometrik_katilik(ag.dugum, ag.tet10, u, 1000, 0.3, 15000);
  for (int64_t parca : {1, 7}) {
    // Compared bit for bit: the piece size limits the work done at a time and must not change the
    // order in which contributions are added.
    const auto s = kur(ag.dugum, ag.tet10, 1000, 0.3, 1e-9, parca);
    EXPECT_EQ(yogun(s.K), yogun(ref.K)) << parca;
    EXPECT_EQ(yogun(geometrik_katilik(ag.dugum, ag.tet10, u, 1000, 0.3, parca)), yogun(Gref)) << parca;
  }
  EXPECT_THROW(kur(ag.dugum, ag.tet10, 1000, 0.3, 1e-9, 0), std::invalid_argument);
}

TEST(Katilik, OrtakYuzVeKullanilmayanDugum) {
  Noktalar k(6, 3);
  k << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 7, 7, 7;  // node 5 unused
  Tet4 t(2, 4);
  t << 0, 1, 2, 3, 4, 3, 2, 1;
  const auto ag = tet10_yap(k, t);
  const auto s = kur(ag.dugum, ag.tet10, 500, 0.2, 3e-9);
  EXPECT_EQ(s.K.rows(), 3 * ag.dugum.rows());
  EXPECT_EQ(s.M.cols(), 3 * ag.dugum.rows());
  // Entries 15 to 17 belong to the unused node 5. Their columns hold no entry at all, not even a
  // stored zero, although the matrices keep the full size.
  for (int i = 15; i < 18; ++i) {
    EXPECT_EQ(s.K.outerIndexPtr()[i + 1] - s.K.outerIndexPtr()[i], 0);
    EXPECT_EQ(s.M.outerIndexPtr()[i + 1] - s.M.outerIndexPtr()[i], 0);
  }
  // Sum of the single-element matrices.
  const auto a = kur(ag.dugum, ag.tet10.topRows(1), 500, 0.2, 3e-9);
  // Taking one element but the whole node table keeps the numbering and size, so the matrices can
  // be subtracted.
  const auto b = kur(ag.dugum, ag.tet10.bottomRows(1), 500, 0.2, 3e-9);
  EXPECT_LT(yogun(s.K - a.K - b.K).cwiseAbs().maxCoeff(), 1e-12 * yogun(s.K).cwiseAbs().maxCoeff());
  EXPECT_LT(yogun(s.M - a.M - b.M).cwiseAbs().maxCoeff(), 1e-24);

  // No element at all: empty matrices of full size.
  const auto bos = kur(ag.dugum, Tet10(0, 10), 500, 0.2, 3e-9);
  EXPECT_EQ(bos.K.rows(), 3 * ag.dugum.rows());
  EXPECT_EQ(bos.K.nonZeros() + bos.M.nonZeros() + bos.V.size(), 0);
  EXPECT_EQ(geometrik_katilik(ag.dugum, Tet10(0, 10), Vektor::Zero(3 * ag.dugum.rows()), 500, 0.2).nonZeros(), 0);
}

// ----------------------------------------------------------------------- mass ---------------

TEST(Kutle, ReferansTablosu) {
  const int tablo[10][10] = {{6, 1, 1, 1, -4, -6, -4, -4, -6, -6},    {1, 6, 1, 1, -4, -4, -6, -6, -4, -6},
                             {1, 1, 6, 1, -6, -4, -4, -6, -6, -4},    {1, 1, 1, 6, -6, -6, -6, -4, -4, -4},
                             {-4, -4, -6, -6, 32, 16, 16, 16, 16, 8}, {-6, -4, -4, -6, 16, 32, 16, 8, 16, 16},
                             {-4, -6, -4, -6, 16, 16, 32, 16, 8, 16}, {-4, -6, -6, -4, 16, 8, 16, 32, 16, 16},
                             {-6, -4, -6, -4, 16, 16, 8, 16, 32, 16}, {-6, -6, -4, -4, 8, 16, 16, 16, 16, 32}};
  const Matris10& R = kutle_referansi();
  // The table is built once and handed out by reference.
  EXPECT_EQ(&R, &kutle_referansi());
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) EXPECT_NEAR(420 * R(a, b), tablo[a][b], 1e-12);
    // The row sums are the nodes' shares of the mass: (9 - 30) / 420 = -1/20 for a corner and (104
    // - 20) / 420 = 1/5 for a middle. Corner shares are negative, so the row sums cannot stand in
    // as point masses. In total, 4 * (-1/20) + 6 * 1/5 = 1.
    EXPECT_NEAR(R.row(a).sum(), a < 4 ? -1.0 / 20 : 1.0 / 5, 1e-15);
  }
  EXPECT_NEAR(R.sum(), 1.0, 1e-15);
}

TEST(Kutle, KutleToplami) {
  // Sum of M = 3 rho sum V, straight and curved; a curved element's mass integrates rho N_a N_b
  // with the same points as its volume.
  const double rho = 7.85e-9;
  struct Durum {
    const char* ad;
    double bukum;
  };
  for (const auto& d : {Durum{"duz", 0.0}, Durum{"egri", 0.02}}) {
    auto ag = kutu(2, 2, 2, 1.0, 1.0, 1.0);
    // The 2 x 2 x 2 box has 27 corners, so bending starts at the first middle; a bend of 0 leaves
    // the mesh straight.
    buk(ag, 27, d.bukum);
    const auto s = kur(ag.dugum, ag.tet10, 1000, 0.3, rho);
    EXPECT_EQ(egri_elemanlar(ag.dugum, ag.tet10).any(), d.bukum > 0) << d.ad;
    // The factor 3 is there because each of the three directions carries the whole mass.
    EXPECT_NEAR(toplam(s.M), 3 * rho * s.V.sum(), 1e-12 * rho) << d.ad;
    // The mass alone (assembled after the static solution) is the same matrix.
    const Seyrek Mk = kutle(ag.dugum, ag.tet10, rho);
    EXPECT_EQ(yogun(Mk), yogun(s.M)) << d.ad;
    if (d.bukum == 0) {
      EXPECT_NEAR(s.V.sum(), 1.0, 1e-14);
    }
    // M = Ms kron I3: no coupling between directions.
    const Eigen::MatrixXd M = yogun(s.M);
    // Steps of 7 leave remainders 1, 2, 0, ... by 3, so rows of all three directions are sampled.
    // M(i - i % 3, j - j % 3) is the x-x entry of the same pair of nodes, which y-y and z-z must
    // repeat.
    for (int i = 0; i < 3 * 27; i += 7)
      for (int j = 0; j < M.cols(); ++j) EXPECT_EQ(M(i, j), i % 3 != j % 3 ? 0.0 : M(i - i % 3, j - j % 3));
  }
  // One straight element: Ms = rho V R; marking it curved gives the same matrix.
  const auto e = egik();
  const Vektor V = hacimler(e.dugum, e.tet10);
  const Eigen::MatrixXd Ms = yogun(kutle_skaler(e.dugum, e.tet10, rho, V, Maske::Constant(1, false)));
  // The mask sends the same straight element through the numerical integration instead of the
  // closed form; both must agree up to rounding.
  const Eigen::MatrixXd Mq = yogun(kutle_skaler(e.dugum, e.tet10, rho, V, Maske::Constant(1, true)));
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b) {
      const double bek = rho * V[0] * kutle_referansi()(a, b);
      EXPECT_NEAR(Ms(e.tet10(0, a), e.tet10(0, b)), bek, 1e-15 * rho * V[0]);
      EXPECT_NEAR(Mq(e.tet10(0, a), e.tet10(0, b)), bek, 1e-14 * rho * V[0]);
    }
}

// ---------------------------------------------------------- geometric stiffness -------------

TEST(Geometrik, OzelliklerVeDuzgunGerilme) {
  auto ag = kutu(2, 1, 1, 2.0, 1.0, 1.0);
  const double E = 1000, nu = 0.3;
  const int64_t nd = 3 * ag.dugum.rows();
  // Without displacement there is no stress, and the geometric stiffness vanishes.
  EXPECT_EQ(geometrik_katilik(ag.dugum, ag.tet10, Vektor::Zero(nd), E, nu).cwiseAbs().sum(), 0.0);

  Vektor u(nd);
  // An arbitrary uneven field, small in size; only linearity, symmetry and the null space are
  // checked with it.
  for (int64_t i = 0; i < nd; ++i) u[i] = 1e-3 * std::cos(1.3 * i);
  const Eigen::MatrixXd G1 = yogun(geometrik_katilik(ag.dugum, ag.tet10, u, E, nu));
  const Eigen::MatrixXd G2 = yogun(geometrik_katilik(ag.dugum, ag.tet10, 2.5 * u, E, nu));
  const double olcu = G1.cwiseAbs().maxCoeff();
  EXPECT_LT((G2 - 2.5 * G1).cwiseAbs().maxCoeff(), 1e-12 * olcu);
  EXPECT_LT((G1 - G1.transpose()).cwiseAbs().maxCoeff(), 1e-13 * olcu);
  // Only a translation is tried. A rotation has a gradient that is not zero, and the geometric
  // stiffness does answer to it.
  EXPECT_LT((G1 * dogrusal(ag.dugum, Eigen::Matrix3d::Zero(), Nokta3(1, -2, 3))).cwiseAbs().maxCoeff(), 1e-12 * olcu);

  // Uniform stress from u = A x: v^T K_G v = V sum_i b_i^T sigma b_i for v = B x.
  Eigen::Matrix3d A, B;
  A << 1e-3, 2e-4, 0, -1e-4, -5e-4, 3e-4, 2e-4, 0, 8e-4;
  B << 1, 2, 0, 0, -1, 3, 2, 1, 1;
  const Seyrek KG = geometrik_katilik(ag.dugum, ag.tet10, dogrusal(ag.dugum, A), E, nu);
  const Eigen::Matrix<double, 6, 1> s = D_matrisi(E, nu) * gerinim(A);
  Eigen::Matrix3d S;
  // Fills the symmetric tensor from the order xx, yy, zz, xy, yz, zx: s[3] goes to xy, s[4] to yz,
  // s[5] to zx.
  S << s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2];
  const Vektor v = dogrusal(ag.dugum, B);
  double beklenen = 0;
  // Row i of B is the gradient of component i of v; the 2.0 is the volume of the 2 x 1 x 1 box.
  for (int i = 0; i < 3; ++i) beklenen += 2.0 * B.row(i).dot(S * B.row(i).transpose());
  EXPECT_NEAR(v.dot(KG * v), beklenen, 1e-11 * std::abs(beklenen));
}

// ------------------------------------------------------------------- stresses ---------------

TEST(Gerilme, VonMises) {
  struct Durum {
    std::array<double, 6> s;
    double vm;
  };
  const double k3 = 100 * std::sqrt(3.0);
  // Pure shear of 100 gives 100 sqrt(3), equal stress in all directions gives 0. Last row:
  // ((10-20)^2 + (20-30)^2 + (30-10)^2) / 2 = 300 and 3 (1 + 4 + 9) = 42.
  const Durum durumlar[] = {{{100, 0, 0, 0, 0, 0}, 100},
                            {{0, 0, 0, 100, 0, 0}, k3},
                            {{0, 0, 0, 0, 0, 100}, k3},
                            {{-37, -37, -37, 0, 0, 0}, 0},
                            {{250, 250, 250, 0, 0, 0}, 0},
                            {{100, -100, 0, 0, 0, 0}, k3},
                            {{10, 20, 30, 1, 2, 3}, std::sqrt(300.0 + 42)}};
  Gerilmeler s(std::size(durumlar), 6);
  for (size_t i = 0; i < std::size(durumlar); ++i)
    for (int k = 0; k < 6; ++k) s(i, k) = durumlar[i].s[k];
  const Vektor vm = von_mises(s);
  for (size_t i = 0; i < std::size(durumlar); ++i) {
    // The 1 in the bound keeps it above zero for the rows whose value is 0.
    EXPECT_NEAR(vm[i], durumlar[i].vm, 1e-12 * (1 + durumlar[i].vm)) << i;
    EXPECT_EQ(von_mises(Eigen::Matrix<double, 1, 6>(s.row(i))), vm[i]);
  }
}

TEST(Gerilme, YamaTestiVeRijitHareket) {
  auto ag = kutu(2, 2, 2, 2.0, 1.0, 1.5);
  const int64_t nk = 27;
  Noktalar ek(1, 3);  // one node that no element uses
  ek << 9, 9, 9;
  Noktalar dugum(ag.dugum.rows() + 1, 3);
  dugum << ag.dugum, ek;
  const double E = 210000, nu = 0.3;
  Eigen::Matrix3d A;
  A << 1e-3, 2e-4, -3e-4, 5e-4, -2e-3, 1e-4, 0, 7e-4, 4e-4;
  const Eigen::Matrix<double, 6, 1> bek = D_matrisi(E, nu) * gerinim(A);
  for (double bukum : {0.0, 0.03}) {
    Noktalar d = dugum;
    // The mesh part is copied out, bent and copied back, so the extra node at the end of the table
    // stays where it is.
    Tet10Ag b{d.topRows(ag.dugum.rows()), ag.tet10};
    buk(b, nk, bukum);
    d.topRows(ag.dugum.rows()) = b.dugum;
    const auto r = dugum_gerilmesi(d, ag.tet10, dogrusal(d, A, Nokta3(0.1, 0.2, 0.3)), E, nu);
    for (int64_t p = 0; p < d.rows() - 1; ++p) {
      // A linear field has one constant stress, which must come out at each node the mesh uses,
      // middles included, and also with curved edges.
      EXPECT_LT((r.s.row(p).transpose() - bek).cwiseAbs().maxCoeff(), 1e-9 * bek.cwiseAbs().maxCoeff())
          << p << " bukum " << bukum;
      EXPECT_EQ(r.kose[p], p < nk);
    }
    // The unused node counts as no corner and gets zero stress; an average over no elements would
    // divide by zero.
    EXPECT_FALSE(r.kose[d.rows() - 1]);
    EXPECT_EQ(r.s.row(d.rows() - 1).cwiseAbs().sum(), 0.0);

    // Translation plus infinitesimal rotation: no stress.
    Eigen::Matrix3d W;
    // The matrix is antisymmetric, so all six strains cancel.
    W << 0, -3e-4, 2e-4, 3e-4, 0, -1e-4, -2e-4, 1e-4, 0;
    const auto rr = dugum_gerilmesi(d, ag.tet10, dogrusal(d, W, Nokta3(1, 2, 3)), E, nu);
    // An absolute bound, because the expected stress is zero and offers no scale.
    EXPECT_LT(rr.s.cwiseAbs().maxCoeff(), 1e-9);
  }
}

TEST(Gerilme, KoseOrtalamasiVeKenarOrtasi) {
  // Two elements sharing a face under a cubic field: each shared corner takes the mean of
  // the two elements' corner stresses, each mid-edge node the mean of its corners.
  Noktalar k(5, 3);
  k << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1;
  Tet4 t(2, 4);
  t << 0, 1, 2, 3, 4, 3, 2, 1;
  const auto ag = tet10_yap(k, t);
  // A cubic field lies beyond what the elements can follow, so the two elements disagree about the
  // stress at the shared corners and averaging has an effect.
  Vektor u(3 * ag.dugum.rows());
  for (Eigen::Index p = 0; p < ag.dugum.rows(); ++p) {
    const double x = ag.dugum(p, 0), y = ag.dugum(p, 1), z = ag.dugum(p, 2);
    u.segment<3>(3 * p) << 1e-3 * x * y * z, -2e-3 * z * z * z + 1e-3 * x, 5e-4 * y * y * x;
  }
  const auto r = dugum_gerilmesi(ag.dugum, ag.tet10, u, 1000, 0.3);
  const auto a = dugum_gerilmesi(ag.dugum, ag.tet10.topRows(1), u, 1000, 0.3);
  const auto b = dugum_gerilmesi(ag.dugum, ag.tet10.bottomRows(1), u, 1000, 0.3);
  for (int p : {1, 2, 3}) EXPECT_LT((r.s.row(p) - 0.5 * (a.s.row(p) + b.s.row(p))).cwiseAbs().maxCoeff(), 1e-12);
  // Corners 0 and 4 belong to one element each and keep its value.
  EXPECT_LT((r.s.row(0) - a.s.row(0)).cwiseAbs().maxCoeff(), 1e-12);
  EXPECT_LT((r.s.row(4) - b.s.row(4)).cwiseAbs().maxCoeff(), 1e-12);
  EXPECT_GT((a.s.row(1) - b.s.row(1)).cwiseAbs().maxCoeff(), 1e-6);  // the mean is not trivial
  for (int e = 0; e < 2; ++e)
    for (int i = 0; i < 6; ++i) {
      const int64_t m = ag.tet10(e, 4 + i);
      EXPECT_FALSE(r.kose[m]);
      // Exact, because a middle is formed from the finished corner values. Averaging the elements'
      // own values at the middle would give another number.
      EXPECT_EQ(r.s.row(m), 0.5 * (r.s.row(ag.tet10(e, KENARLAR[i][0])) + r.s.row(ag.tet10(e, KENARLAR[i][1]))));
    }
}

// --------------------------------------------------------------- boundary triangles ---------

TEST(Ucgen, SekilFonksiyonlari) {
  const auto k = ucgen_kurali();
  for (Eigen::Index q = 0; q < k->L.rows(); ++q) {
    const UcgenN s = ucgen_N(k->L.row(q).transpose());
    // The functions sum to 1, and therefore their derivatives along both directions sum to 0.
    EXPECT_NEAR(s.N.sum(), 1.0, 1e-15);
    EXPECT_NEAR(s.dr.sum(), 0.0, 1e-14);
    EXPECT_NEAR(s.ds.sum(), 0.0, 1e-14);
  }
  const Eigen::Vector3d kose[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const UcgenN s = ucgen_N(kose[i]);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(s.N[j], i == j ? 1.0 : 0.0);
  }
}

TEST(Ucgen, TekDortyuzlununDortSinirSatiri) {
  // The outward rows of the reference element, in local node numbers.
  const auto ag = referans();
  // Row r is the face opposite corner r: three corners, then the middles of the first and second,
  // second and third, third and first. Seen from outside the corners run counterclockwise, which
  // is what turns the normals outward.
  const int satirlar[4][6] = {{1, 2, 3, 5, 9, 8}, {0, 3, 2, 7, 9, 6}, {0, 1, 3, 4, 8, 7}, {0, 2, 1, 6, 5, 4}};
  Sinir6 s(4, 6);
  // Translates local numbers into node numbers, which differ for the middles: local 5 is node 7.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) s(r, c) = ag.tet10(0, satirlar[r][c]);
  const double k3 = 1 / std::sqrt(3.0);
  const Nokta3 normal[4] = {{k3, k3, k3}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  // The slanted face is an equilateral triangle of side sqrt(2), hence sqrt(3) / 4 * 2 = sqrt(3) /
  // 2.
  const double alan[4] = {std::sqrt(3.0) / 2, 0.5, 0.5, 0.5};
  const auto u = ucgen_alanlari(ag.dugum, s);
  const auto n = ucgen_noktalari(ag.dugum, s);
  Nokta3 kapali = Nokta3::Zero();
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(u.alan[r], alan[r], 1e-15);
    EXPECT_LT((u.normal.row(r).transpose() - normal[r]).norm(), 1e-15);
    // Area times outward normal sums to zero over a closed surface; one face turned the wrong way
    // would break it.
    kapali += u.alan[r] * u.normal.row(r).transpose();
    const Nokta3 a = ag.dugum.row(s(r, 0)), b = ag.dugum.row(s(r, 1)), c = ag.dugum.row(s(r, 2));
    // Each triangle has 9 points with 3 components, so its values start at 27 r. On a flat face
    // the vector is the same at each point, and its length is twice the area.
    for (int q = 0; q < 9; ++q)
      EXPECT_LT((Eigen::Map<const Nokta3>(n.nr.data() + 27 * r + 3 * q) - (b - a).cross(c - a)).norm(), 1e-14);
  }
  EXPECT_LT(kapali.norm(), 1e-15);  // a closed surface
  // The weights are the cached rule's own array, not a copy.
  EXPECT_EQ(&n.W(), &ucgen_kurali()->W);
  EXPECT_EQ(n.N.rows(), 9);
  EXPECT_EQ(n.N, ucgen_noktalari(ag.dugum, s.topRows(1)).N);
}

TEST(Ucgen, TersSiraEgriVeBosSinir) {
  // Flat triangle in z = 1 with a mid-edge node bulging in-plane: the area grows by the
  // parabolic segment 2/3 * base * height; the normal stays (0, 0, 1).
  Noktalar d(6, 3);
  d << 0, 0, 1, 4, 0, 1, 0, 3, 1, 2, -0.5, 1, 2, 1.5, 1, 0, 1.5, 1;
  Sinir6 s(2, 6);
  // The second row is the same triangle walked the other way, with its middles reordered to match:
  // equal area, opposite normal.
  s << 0, 1, 2, 3, 4, 5, 0, 2, 1, 5, 4, 3;
  const auto u = ucgen_alanlari(d, s);
  // The flat triangle has 4 * 3 / 2 = 6; the bulge adds 2/3 * 4 * 0.5 = 4/3.
  const double bek = 6.0 + 2.0 / 3 * 4 * 0.5;
  EXPECT_NEAR(u.alan[0], bek, 1e-13);
  EXPECT_NEAR(u.alan[1], bek, 1e-13);
  EXPECT_LT((u.normal.row(0) - Eigen::RowVector3d(0, 0, 1)).norm(), 1e-15);
  EXPECT_LT((u.normal.row(1) - Eigen::RowVector3d(0, 0, -1)).norm(), 1e-15);

  const auto bos = ucgen_noktalari(d, Sinir6(0, 6));
  // Without triangles the per-triangle results are empty, while the shape table and the weights
  // keep their nine points.
  EXPECT_EQ(bos.nr.rows(), 0);
  EXPECT_EQ(bos.N.rows(), 9);
  EXPECT_EQ(bos.W().size(), 9);
  const auto bosa = ucgen_alanlari(d, Sinir6(0, 6));
  EXPECT_EQ(bosa.alan.size(), 0);
  EXPECT_EQ(bosa.normal.rows(), 0);
}

TEST(Ucgen, BozukUcgenSifirAlanVeSifirNormal) {
  Noktalar d(6, 3);
  d << 0, 0, 0, 1, 1, 1, 2, 2, 2, 0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 1, 1, 1;  // on one line
  Sinir6 s(2, 6);
  s << 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0;  // collinear; all nodes coincident
  const auto u = ucgen_alanlari(d, s);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(u.alan[r], 0.0);
    // The normal comes from dividing by a length that is zero here; the result must be a zero
    // vector, not NaN.
    EXPECT_TRUE(u.normal.row(r).allFinite());
    EXPECT_EQ(u.normal.row(r).norm(), 0.0);
  }
}

// ------------------------------------------------------------- threads, input checks --------

namespace {

// Equal in pattern and in each value, without tolerance. Sizes and entry counts are compared first
// because std::equal reads as many elements from b as a has. Both matrices must be compressed.
bool ayni(const Seyrek& a, const Seyrek& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols() || a.nonZeros() != b.nonZeros()) return false;
  const auto n = a.nonZeros();
  return std::equal(a.outerIndexPtr(), a.outerIndexPtr() + a.outerSize() + 1, b.outerIndexPtr()) &&
         std::equal(a.innerIndexPtr(), a.innerIndexPtr() + n, b.innerIndexPtr()) &&
         std::equal(a.valuePtr(), a.valuePtr() + n, b.valuePtr());
}

// The results of one run, bundled so that a thread can hand them back through a single slot.
struct Sonuclar {
  KurSonucu ks;
  Seyrek KG;
  DugumGerilmesi g;
};

// A curved box of 6000 elements: large enough for the loops to share out among threads.
struct BuyukAg {
  // 10 * 10 * 10 cubes of six tetrahedra; the member is built before the constructor body bends it
  // and sizes u by its node count.
  Tet10Ag ag = kutu(10, 10, 10, 3.0, 2.0, 1.0);
  Vektor u;
  BuyukAg() {
    buk(ag, 11 * 11 * 11, 0.002);
    u.resize(3 * ag.dugum.rows());
    for (Eigen::Index i = 0; i < u.size(); ++i) u[i] = 1e-3 * std::sin(0.37 * i);
  }
  // Only reads the mesh and u, so several threads may call it on one object at the same time.
  Sonuclar hesapla(int64_t parca) const {
    return {kur(ag.dugum, ag.tet10, 210000, 0.3, 7.85e-9, parca),
            geometrik_katilik(ag.dugum, ag.tet10, u, 210000, 0.3, parca),
            dugum_gerilmesi(ag.dugum, ag.tet10, u, 210000, 0.3)};
  }
};

// Uses EXPECT throughout, so a difference in one result still lets the others be compared; ad
// names the run in the failure text.
void ayni_mi(const Sonuclar& a, const Sonuclar& b, const std::string& ad) {
  EXPECT_TRUE(ayni(a.ks.K, b.ks.K)) << ad;
  EXPECT_TRUE(ayni(a.ks.M, b.ks.M)) << ad;
  EXPECT_EQ(a.ks.V, b.ks.V) << ad;
  EXPECT_TRUE(ayni(a.KG, b.KG)) << ad;
  EXPECT_EQ(a.g.s, b.g.s) << ad;
  EXPECT_TRUE((a.g.kose == b.g.kose).all()) << ad;
}

}  // namespace

TEST(Paralel, IsParcacigiSayisiEszamanlilikVeIcIceBolgeSonucuDegistirmez) {
  const BuyukAg b;
  // Every matrix entry is summed in element order, so the threads change no bit.
  const int onceki = omp_get_max_threads();
  // The single-threaded run is the reference. The former setting is put back right after it, or
  // the parallel runs below would also use one thread.
  omp_set_num_threads(1);
  const Sonuclar tek = b.hesapla(15000);
  omp_set_num_threads(onceki);
  EXPECT_TRUE(egri_elemanlar(b.ag.dugum, b.ag.tet10).any());
  // The box has a volume of 3 * 2 * 1 = 6, which scales the bound.
  EXPECT_NEAR(toplam(tek.ks.M), 3 * 7.85e-9 * tek.ks.V.sum(), 1e-12 * 7.85e-9 * 6);

  ayni_mi(b.hesapla(15000), tek, "paralel");
  // 6000 = 7 * 777 + 561, so the last piece is shorter than the others.
  ayni_mi(b.hesapla(777), tek, "parca 777");

  // Several callers at once, and callers inside a parallel region of their own.
  std::vector<Sonuclar> sonuc(4);
  std::vector<std::thread> is;
  // Each caller uses its own piece size, 1000 to 4000, and writes only its own slot.
  for (int i = 0; i < 4; ++i) is.emplace_back([&, i] { sonuc[i] = b.hesapla(1000 + 1000 * i); });
  for (auto& t : is) t.join();
  for (int i = 0; i < 4; ++i) ayni_mi(sonuc[i], tek, "eszamanli " + std::to_string(i));

  std::vector<Sonuclar> ic(3);
#pragma omp parallel for num_threads(3)
  // The functions are entered from inside a parallel region, so their own loops are nested
  // regions.
  for (int i = 0; i < 3; ++i) ic[i] = b.hesapla(2500);
  for (int i = 0; i < 3; ++i) ayni_mi(ic[i], tek, "ic ice " + std::to_string(i));
}

TEST(Paralel, IsParcacigindakiHataCagiranaUlasir) {
  // One element of a large mesh with all ten nodes on one point: its Jacobian is singular.
  BuyukAg b;
  // Element 4321 lies in the middle of the mesh, so the error arises inside a shared loop and not
  // in its first steps.
  b.ag.tet10.row(4321).setConstant(b.ag.tet10(4321, 0));
  // An exception that leaves an OpenMP region ends the program, so it has to be carried to the
  // calling thread. Repeating the calls shows that an error leaves nothing behind that upsets the
  // next call.
  for (int tekrar = 0; tekrar < 3; ++tekrar) {
    EXPECT_THROW(eleman_katiligi(b.ag.dugum, b.ag.tet10, 1000, 0.3), TekilMatrisHatasi);
    EXPECT_THROW(geometrik_katilik(b.ag.dugum, b.ag.tet10, b.u, 1000, 0.3), TekilMatrisHatasi);
    EXPECT_THROW(dugum_gerilmesi(b.ag.dugum, b.ag.tet10, b.u, 1000, 0.3), TekilMatrisHatasi);
    try {
      // The assembly reports the zero volume, in the words meant for the user, rather than the
      // singular matrix the other three functions throw.
      kur(b.ag.dugum, b.ag.tet10, 1000, 0.3, 1e-9);
      ADD_FAILURE();
    } catch (const std::invalid_argument& h) {
      EXPECT_STREQ(h.what(), "Ağda hacmi sıfır eleman var.");
    }
  }
  // The module stays usable afterwards.
  const auto e = egik();
  EXPECT_NEAR(kur(e.dugum, e.tet10, 1000, 0.3, 1.0).V[0], gradyanlar(e.dugum, e.tet10).V[0], 1e-15);
}

TEST(Girdi, YanlisBoyVeDugumNumarasiReddedilir) {
  const auto e = egik();
  const int64_t n = e.dugum.rows();
  const Vektor u = Vektor::Zero(3 * n);
  const Vektor V = hacimler(e.dugum, e.tet10);
  // The two numbers just outside the valid range 0 to n - 1.
  for (int64_t yanlis : {int64_t{-1}, n}) {
    Tet10 t = e.tet10;
    // Column 7 is a mid-edge node: checking the corners alone would miss it.
    t(0, 7) = yanlis;
    EXPECT_THROW(kur(e.dugum, t, 1000, 0.3, 1e-9), std::invalid_argument) << yanlis;
    EXPECT_THROW(geometrik_katilik(e.dugum, t, u, 1000, 0.3), std::invalid_argument) << yanlis;
    EXPECT_THROW(dugum_gerilmesi(e.dugum, t, u, 1000, 0.3), std::invalid_argument) << yanlis;
    EXPECT_THROW(kutle_skaler(e.dugum, t, 1e-9, V, Maske::Constant(1, false)), std::invalid_argument);
  }
  // A corner coordinate that is not a number: no NaN volume or matrix comes out.
  Noktalar nan = e.dugum;
  // Comparisons with NaN are false, so a bare test for "volume below the limit" would let this
  // element through.
  nan(2, 1) = std::nan("");
  EXPECT_THROW(hacimler(nan, e.tet10), std::invalid_argument);
  EXPECT_THROW(kur(nan, e.tet10, 1000, 0.3, 1e-9), std::invalid_argument);
  // One value short here and one node too many in the next call: the length must be exactly three
  // per node.
  EXPECT_THROW(geometrik_katilik(e.dugum, e.tet10, u.head(3 * n - 1), 1000, 0.3), std::invalid_argument);
  EXPECT_THROW(dugum_gerilmesi(e.dugum, e.tet10, Vektor::Zero(3 * n + 3), 1000, 0.3), std::invalid_argument);
  // The signs, masks and volumes must have one entry per element; this mesh has one element, so 2
  // and 0 are both wrong.
  EXPECT_THROW(en_kucuk_jakobiyen(e.dugum, e.tet10, Vektor::Ones(2)), std::invalid_argument);
  EXPECT_THROW(hacimler(e.dugum, e.tet10, Maske::Constant(0, false)), std::invalid_argument);
  EXPECT_THROW(kutle_skaler(e.dugum, e.tet10, 1e-9, Vektor::Ones(2), Maske::Constant(1, false)), std::invalid_argument);
}
