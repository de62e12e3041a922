// Bonded coupling: six-node triangle projection, sub-point rule, point location, tie rows and
// bag_kur on structured meshes that do not match at the interface.
#include <gtest/gtest.h>

#include <random>

#include <Eigen/SparseCholesky>
#include <cmath>

#include "kmq/montaj/bag.h"
#include "kmq/montaj/montaj_ic.h"
#include "tests/montaj/yapili_ag.h"

namespace m = kmq::montaj;
using kmq::Noktalar;
using kmq::Vektor;

namespace {

// Checks the bonded coupling from the bottom up. Hand-computed tables pin the projection onto a
// six-node triangle, the clipping, the shape functions, the sub-point rule and the point location;
// the tie rows are then compared with a dense product. The last tests run bag_kur on two-block
// models built from structured boxes, where the bond matrix must ignore rigid shifts, carry
// uniform tension and bond one interface once. The helpers here supply triangles, steel and solids
// without CAD shapes, so the models need no geometry file.
m::Satir6 satir(std::initializer_list<double> v) {
  m::Satir6 r(1, 6);
  int i = 0;
  for (double x : v) r(0, i++) = x;
  return r;
}

// Flattens the six nodes into one row, node a in columns 3a to 3a+2, the layout izdusur_ucgene
// takes for its triangles.
kmq::SatirMatris<18> ucgen(const std::array<Eigen::Vector3d, 6>& d) {
  kmq::SatirMatris<18> X(1, 18);
  for (int a = 0; a < 6; ++a) X.block<1, 3>(0, 3 * a) = d[static_cast<size_t>(a)].transpose();
  return X;
}

// Corners come first, then the mid-side nodes: 3 between 0 and 1, 4 between 1 and 2, 5 between 2
// and 0. The expected shape-function rows below depend on this order.
const std::array<Eigen::Vector3d, 6> DUZ = {
    Eigen::Vector3d(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};
// Same plan view as DUZ with the mid-side nodes lifted by 0.1, so the face bulges between corners
// that stay at z = 0.
const std::array<Eigen::Vector3d, 6> EGRI = {Eigen::Vector3d(0, 0, 0), {1, 0, 0},    {0, 1, 0}, {0.5, 0, 0.1},
                                             {0.5, 0.5, 0.1},          {0, 0.5, 0.1}};

// Units are N, mm and tonnes. E enters two expected values further down: the bond stiffness and
// the stretch of the bar.
kmq::malzeme::Malzeme celik() {
  kmq::malzeme::Malzeme c;
  c.ad = "çelik";
  c.E = 210000.0;
  c.nu = 0.3;
  c.rho = 7.85e-9;
  return c;
}

// Solids numbered from 1 with six blank faces. The face count matters even without shapes, because
// the joined mesh numbers faces consecutively over the solids: face 2 of solid 2 becomes 6 + 2 =
// 8.
std::vector<kmq::ag::Kati> alti_yuzlu(int n) {
  std::vector<kmq::ag::Kati> k(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    k[static_cast<size_t>(i)].no = i + 1;
    k[static_cast<size_t>(i)].yuzler.resize(6);
  }
  return k;
}

}  // namespace

TEST(MontajIzdusum, DuzVeEgriUcgen) {
  struct Durum {
    Eigen::Vector3d P;
    m::Satir6 N;
    double dn, yan;
  };
  // Over (0.25, 0.25) the corner weights are 0.5·0, 0.25·(-0.5) and 0.25·(-0.5), the mid-side ones
  // 0.5, 0.25 and 0.5, which sum to 1. (1, 1, 0) lies beyond the long edge and lands on node 4 at
  // (0.5, 0.5), leaving sqrt(0.5) sideways. (-1, 0.5, 2) lands on node 5 with 2 along the normal
  // and 1 sideways.
  const std::vector<Durum> duz{
      {{0.25, 0.25, 2}, satir({0, -0.125, -0.125, 0.5, 0.25, 0.5}), 2.0, 0.0},
      {{1, 1, 0}, satir({0, 0, 0, 0, 1, 0}), 0.0, std::sqrt(0.5)},
      {{-1, 0.5, 2}, satir({0, 0, 0, 0, 0, 1}), 2.0, 1.0},
      {{1, 0, 0}, satir({0, 1, 0, 0, 0, 0}), 0.0, 0.0},
  };
  for (const auto& d : duz) {
    const auto z = m::izdusur_ucgene(d.P.transpose(), ucgen(DUZ));
    EXPECT_LT((z.N - d.N).cwiseAbs().maxCoeff(), 1e-12) << d.P.transpose();
    EXPECT_NEAR(z.dn[0], d.dn, 1e-12);
    EXPECT_NEAR(z.yan[0], d.yan, 1e-12);
  }
  struct Egri {
    Eigen::Vector3d P;
    double dn, yan;
  };
  // At r = s = 0.3 the curved face is 0.1·(0.48 + 0.36 + 0.48) = 0.132 high, so the first point is
  // 0.012 below it. The slope of 0.04 in both directions tilts the normal and shortens this to
  // 0.011981; dn is positive although the point is below. The tolerance 5e-7 fits figures given to
  // six decimals.
  for (const Egri& d : {Egri{{0.3, 0.3, 0.12}, 0.011981, 0.0}, Egri{{0.3, 0.3, 1}, 0.866368, 0.056946}}) {
    const auto z = m::izdusur_ucgene(d.P.transpose(), ucgen(EGRI));
    EXPECT_NEAR(z.dn[0], d.dn, 5e-7) << d.P.transpose();
    EXPECT_NEAR(z.yan[0], d.yan, 5e-7);
  }
  // Six coincident nodes: finite, zero normal.
  const Eigen::Vector3d o(1, 1, 1);
  // With no normal, the whole offset (0, 1, 2) from the collapsed triangle counts as sideways
  // distance, hence sqrt(5).
  const auto z = m::izdusur_ucgene(Eigen::RowVector3d(1, 2, 3), ucgen({o, o, o, o, o, o}));
  EXPECT_EQ(z.dn[0], 0.0);
  EXPECT_NEAR(z.yan[0], std::sqrt(5.0), 1e-12);
}

TEST(MontajIzdusum, KirpmaVeSekilFonksiyonlari) {
  struct Durum {
    double r, s, r2, s2;
  };
  // Negative coordinates are set to zero first, then a sum above 1 is divided out: (0.8, 0.4)
  // becomes (0.8, 0.4) / 1.2, and (-0.5, 1.5) becomes (0, 1.5) and then (0, 1). In the reverse
  // order (-0.5, 1.5) already sums to 1, so it would end outside at (0, 1.5).
  for (const Durum d :
       {Durum{0.7, 0.3, 0.7, 0.3}, Durum{0.8, 0.4, 2.0 / 3, 1.0 / 3}, Durum{-0.5, 1.5, 0, 1}, Durum{1.2, -0.1, 1, 0}}) {
    const auto [r, s] = m::ucgene_kis(Vektor::Constant(1, d.r), Vektor::Constant(1, d.s));
    EXPECT_NEAR(r[0], d.r2, 1e-15);
    EXPECT_NEAR(s[0], d.s2, 1e-15);
  }
  // Two of the four points lie outside the triangle on purpose: weights summing to 1 and
  // derivatives summing to 0 are polynomial identities that hold there too.
  Vektor r(4), s(4);
  r << 0.1, -0.3, 0.7, 2.0;
  s << 0.2, 0.9, 0.7, -1.0;
  const auto u = m::ucgen_N(r, s);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(u.N.row(i).sum(), 1.0, 1e-13);
    EXPECT_NEAR(u.dr.row(i).sum(), 0.0, 1e-13);
    EXPECT_NEAR(u.ds.row(i).sum(), 0.0, 1e-13);
  }
}

TEST(MontajAltNokta, KuralMomentleriVeSira) {
  // The exact integrals over the unit triangle are 1/2 for the area, 1/6 for r, 1/12 for r² and
  // 1/24 for rs. The rule must meet them at each subdivision n, with three points in each of n²
  // sub-triangles.
  for (int64_t n = 1; n <= 4; ++n) {
    const auto a = m::alt_noktalar(n);
    ASSERT_EQ(a.w.size(), 3 * n * n);
    EXPECT_NEAR(a.w.sum(), 0.5, 1e-14);
    EXPECT_NEAR(a.w.dot(a.r), 1.0 / 6, 1e-14);
    EXPECT_NEAR(a.w.dot(a.r.cwiseProduct(a.r)), 1.0 / 12, 1e-14);
    EXPECT_NEAR(a.w.dot(a.r.cwiseProduct(a.s)), 1.0 / 24, 1e-14);
  }
  const auto b = m::alt_noktalar(1);
  EXPECT_NEAR(b.r[1], 2.0 / 3, 1e-15);
  EXPECT_NEAR(b.s[1], 1.0 / 6, 1e-15);
  const auto c = m::alt_noktalar(3);
  // The first sub-triangle is the unit one shrunk by 3, so 1/6 becomes 1/18 and 2/3 becomes 2/9.
  // Comparing by index fixes the order of the points as well as their places.
  const double beklenen[3][2] = {{1.0 / 18, 1.0 / 18}, {2.0 / 9, 1.0 / 18}, {1.0 / 18, 2.0 / 9}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.r[i], beklenen[i][0], 1e-15);
    EXPECT_NEAR(c.s[i], beklenen[i][1], 1e-15);
  }
}

TEST(MontajAltNokta, Tet10VeKoleNoktalari) {
  struct Durum {
    std::array<double, 4> lam;
    int bir;
  };
  // Barycentric coordinates of a node must give 1 at that node and 0 at the other nine. The cases
  // fix the edge order: node 4 on corners 0-1, 5 on 1-2, 6 on 0-2.
  for (const Durum d :
       {Durum{{1, 0, 0, 0}, 0}, Durum{{0.5, 0.5, 0, 0}, 4}, Durum{{0, 0.5, 0.5, 0}, 5}, Durum{{0.5, 0, 0.5, 0}, 6}}) {
    m::Lambda l(1, 4);
    l << d.lam[0], d.lam[1], d.lam[2], d.lam[3];
    const auto N = m::tet10_N(l);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(N(0, i), i == d.bir ? 1.0 : 0.0, 1e-15);
  }
  // At the centroid a corner weight is 0.25·(2·0.25 - 1) = -0.125 and a mid-edge weight
  // 4·0.25·0.25 = 0.25; four and six of them sum to 1.
  m::Lambda orta = m::Lambda::Constant(1, 4, 0.25);
  const auto N = m::tet10_N(orta);
  EXPECT_NEAR(N(0, 0), -0.125, 1e-15);
  EXPECT_NEAR(N(0, 9), 0.25, 1e-15);

  kmq::ag::Ag a;
  a.dugum.resize(6, 3);
  // A flat right triangle with legs 2 and 3, so the sub-point areas must add up to 3. The default
  // rule gives 27 points, that is n = 3.
  a.dugum << 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0, 0, 1, 1.5, 0, 0, 1.5, 0;
  kmq::Sinir6 u(1, 6);
  u << 0, 1, 2, 3, 4, 5;
  const auto kural = m::alt_noktalar();
  const auto q = m::ucgen_N(kural.r, kural.s);
  const auto k = m::kole_noktalari(a, u, q.N, q.dr, q.ds, kural.w);
  ASSERT_EQ(k.x.rows(), 27);
  EXPECT_NEAR(k.dA.sum(), 3.0, 1e-13);
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(k.x(i, 2), 0.0);
    EXPECT_GT(k.x(i, 0), 0.0);
    EXPECT_LT(k.x(i, 0) / 2 + k.x(i, 1) / 3, 1.0);
  }
  // A slave without faces is valid input and yields zero points.
  EXPECT_EQ(m::kole_noktalari(a, kmq::Sinir6(0, 6), q.N, q.dr, q.ds, kural.w).x.rows(), 0);
}

TEST(MontajNoktaBul, MerkezKoseDisariVeYassiEleman) {
  const auto g = kmq::test::yapili_kutu(0, 2, 2, 2, 1, 1, 1);  // 6 elements of a 2 mm cell
  Noktalar P(4, 3);
  // The mean of element 3's four corners is its centroid, so all four weights must be 0.25.
  Eigen::Vector3d c = Eigen::Vector3d::Zero();
  for (int i = 0; i < 4; ++i) c += g.dugum.row(g.tet10(3, i)).transpose();
  P.row(0) = (c / 4).transpose();
  // A corner node can belong to several elements, so for this point the test asks for a weight of
  // 1 and leaves the element number open.
  P.row(1) = g.dugum.row(g.tet10(2, 1));
  P.row(2) << 3, 1, 1;           // 1 mm outside
  P.row(3) << 1.0, 1.0, 2.0009;  // just above the top, within the allowance
  const auto r = m::tet_bul(g.dugum, g.tet10, P);
  EXPECT_EQ(r.eleman[0], 3);
  EXPECT_LT((r.lam.row(0).array() - 0.25).abs().maxCoeff(), 1e-12);
  EXPECT_TRUE(r.icte[0]);
  EXPECT_NEAR(r.lam.row(1).maxCoeff(), 1.0, 1e-12);
  EXPECT_TRUE(r.icte[1]);
  EXPECT_FALSE(r.icte[2]);
  EXPECT_LT(r.lam.row(2).minCoeff(), 0.0);
  EXPECT_TRUE(r.icte[3]);

  // A flat candidate element does not end the search: it counts as not containing.
  kmq::Noktalar d = g.dugum;
  kmq::Tet10 t(g.tet10.rows() + 1, 10);
  t.topRows(g.tet10.rows()) = g.tet10;
  // All ten entries name node 0, which gives a tetrahedron of zero volume, for which barycentric
  // weights are undefined. The search must still return element 3.
  t.row(g.tet10.rows()) << 0, 0, 0, 0, 0, 0, 0, 0, 0, 0;
  const auto y = m::tet_bul(d, t, P.topRows(1));
  EXPECT_EQ(y.eleman[0], 3);
  EXPECT_TRUE(y.icte[0]);
}

TEST(MontajBagSatirlari, EkleSatirNumaralari) {
  m::BagSatirlari b;
  // Row numbers are stored once per matrix entry, row by row: 3 x 12 gives 36 numbers, and entry
  // 12 is the first of row 1. Numbering runs on across calls, so the second batch holds rows 3 and
  // 4. An empty batch still takes its place in the list.
  b.ekle(kmq::TamMatris<Eigen::Dynamic>::Zero(3, 12), kmq::SatirMatris<Eigen::Dynamic>::Zero(3, 12), Vektor::Ones(3));
  b.ekle(kmq::TamMatris<Eigen::Dynamic>::Zero(2, 16), kmq::SatirMatris<Eigen::Dynamic>::Zero(2, 16), Vektor::Ones(2));
  b.ekle(kmq::TamMatris<Eigen::Dynamic>::Zero(0, 12), kmq::SatirMatris<Eigen::Dynamic>::Zero(0, 12), Vektor(0));
  EXPECT_EQ(b.nq_top, 5);
  ASSERT_EQ(b.satir.size(), 3u);
  EXPECT_EQ(b.satir[0].size(), 36u);
  EXPECT_EQ(b.satir[0][12], 1);
  EXPECT_EQ(b.satir[1].front(), 3);
  EXPECT_EQ(b.satir[1].back(), 4);
  EXPECT_TRUE(b.satir[2].empty());
  m::BagSatirlari bos;
  EXPECT_EQ(bos.katilik(5).rows(), 15);
  EXPECT_EQ(bos.katilik(5).nonZeros(), 0);
}

// The bond stiffness against G^T diag(w) G formed densely: rows of two widths, a node met
// twice in one row, nodes in no row; Kp = Kn kron I3 in compressed form with sorted rows.
TEST(MontajBagSatirlari, KatilikYogunCarpimla) {
  const int64_t n = 23;
  std::mt19937 ur(5);
  // Both ends are included, so nodes 0 to 19 are drawn and the last three, 20 to 22, stay out of
  // all rows.
  std::uniform_int_distribution<int64_t> dugum(0, n - 4);
  std::uniform_real_distribution<double> x(-1.0, 1.0);
  m::BagSatirlari b;
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(0, n);
  Vektor W(0);
  for (const auto& [satir, genislik] : {std::pair{7, 12}, std::pair{5, 16}}) {
    kmq::TamMatris<Eigen::Dynamic> D(satir, genislik);
    kmq::SatirMatris<Eigen::Dynamic> N(satir, genislik);
    Vektor w(satir);
    for (int p = 0; p < satir; ++p) {
      for (int c = 0; c < genislik; ++c) {
        D(p, c) = dugum(ur);
        N(p, c) = x(ur);
      }
      w[p] = 1.0 + x(ur);
    }
    // Must precede both ekle and the filling of G, so that the two sides see the same repeated
    // node.
    D(0, 3) = D(0, 1);  // one node twice in a row
    b.ekle(D, N, w);
    const Eigen::Index g0 = G.rows();
    G.conservativeResize(g0 + satir, n);
    G.bottomRows(satir).setZero();
    W.conservativeResize(g0 + satir);
    for (int p = 0; p < satir; ++p) {
      // Adding matters: a plain assignment would drop the first weight of the node that occurs
      // twice.
      for (int c = 0; c < genislik; ++c) G(g0 + p, D(p, c)) += N(p, c);
      W[g0 + p] = w[p];
    }
  }
  const Eigen::MatrixXd Kn = G.transpose() * W.asDiagonal() * G;
  const kmq::Seyrek Kp = b.katilik(n);
  ASSERT_EQ(Kp.rows(), 3 * n);
  ASSERT_EQ(Kp.cols(), 3 * n);
  ASSERT_TRUE(Kp.isCompressed());
  const Eigen::MatrixXd Kd = Eigen::MatrixXd(Kp);
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j)
      for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s)
          EXPECT_NEAR(Kd(3 * i + r, 3 * j + s), r == s ? Kn(i, j) : 0.0, 1e-12) << i << ' ' << j;
  // Strictly rising column numbers show sorted rows and also that no entry is stored twice.
  for (Eigen::Index r = 0; r < Kp.outerSize(); ++r)
    for (auto k = Kp.outerIndexPtr()[r] + 1; k < Kp.outerIndexPtr()[r + 1]; ++k)
      EXPECT_LT(Kp.innerIndexPtr()[k - 1], Kp.innerIndexPtr()[k]) << r;
  // Equal start and end offsets over a node's three rows mean that nothing is stored for it, not
  // even explicit zeros.
  for (int64_t i = n - 3; i < n; ++i) EXPECT_EQ(Kp.outerIndexPtr()[3 * i + 3], Kp.outerIndexPtr()[3 * i]);
}

namespace {
// The slave map carries every linear motion over exactly, so each slave node's own place: the
// master nodes' places by its weights give it back, the weights summing to one.
void ara_yerleri_tutar(const m::Model& model, const kmq::cozucu::KoleAra& ara) {
  // Weights of slave i occupy bas[i] up to bas[i + 1], so one closing offset is needed. A failed
  // ASSERT leaves this helper alone; the calling test goes on.
  ASSERT_EQ(ara.bas.size(), ara.size() + 1);
  for (std::size_t i = 0; i < ara.size(); ++i) {
    Eigen::RowVector3d x = Eigen::RowVector3d::Zero();
    double t = 0.0;
    for (int64_t j = ara.bas[i]; j < ara.bas[i + 1]; ++j) {
      x += ara.N[static_cast<std::size_t>(j)] * model.ag.dugum.row(ara.ana[static_cast<std::size_t>(j)]);
      t += ara.N[static_cast<std::size_t>(j)];
    }
    EXPECT_NEAR(t, 1.0, 1e-12) << i;
    EXPECT_LT((x - model.ag.dugum.row(ara.kole[i])).norm(), 1e-9) << i;
  }
}
}  // namespace

// Bar [0, 20] x [0, 4] x [0, 4] split at x = 10 into two blocks with different grids.
TEST(MontajBagKur, UyusmayanAglarCekmeDeneyi) {
  // Over the shared 4 x 4 face the grids are 2 x 2 and 3 x 3, cells of 2 mm against 4/3 mm, so
  // nodes inside the face do not coincide.
  const auto a1 = kmq::test::yapili_kutu(0, 10, 4, 4, 3, 2, 2);
  const auto a2 = kmq::test::yapili_kutu(10, 10, 4, 4, 4, 3, 3);
  const m::Model model(alti_yuzlu(2), {a1, a2}, {celik(), celik()});
  const m::Temaslar temas{{{1, 2, 2, 1}, 16.0}};
  const auto b = m::bag_kur(model, temas, {});
  const int64_t n = model.dugum_ofset.back();
  ASSERT_EQ(b.ozetler.size(), 1u);
  const auto& o = b.ozetler[0];
  EXPECT_EQ(o.kole, 2);  // the finer mesh
  EXPECT_EQ(o.ana, 1);
  EXPECT_EQ(o.kole_yuzler, (std::vector<int64_t>{1}));
  EXPECT_EQ(o.ana_yuzler, (std::vector<int64_t>{2}));
  EXPECT_EQ(o.nokta, o.bagli_nokta);
  EXPECT_NEAR(o.bagli_alan_mm2, 16.0, 1e-9);
  // The stiffness is 1000·E/h with h = 4/3 mm, the cell size on the slave's face: 1.575e8 N/mm³.
  // Under 100 MPa such a bond gives by about 6e-7 mm.
  EXPECT_NEAR(o.k_N_mm3, 1000.0 * 210000.0 / (4.0 / 3.0), 1e-6);
  ASSERT_TRUE(o.dikey_max_mm.has_value());
  EXPECT_LT(*o.dikey_max_mm, 1e-9);
  // every node of the slave's face (a 4 x 3 x 3 grid: 7 x 7 quadratic nodes) is wholly tied
  EXPECT_EQ(b.ara.aday, 49);
  EXPECT_EQ(b.ara.size(), 49u);
  ara_yerleri_tutar(model, b.ara);

  const Eigen::SparseMatrix<double> Kp = b.Kp;
  EXPECT_LT((Kp - Eigen::SparseMatrix<double>(Kp.transpose())).norm(), 1e-9 * Kp.norm());
  Vektor oteleme(3 * n);
  // A rigid shift moves both sides alike, so the bond must answer with no force; otherwise it
  // would hold the parts to the ground.
  for (int64_t i = 0; i < n; ++i) oteleme.segment<3>(3 * i) << 1.0, -2.0, 0.5;
  EXPECT_LT((Kp * oteleme).norm(), 1e-9 * Kp.norm());

  // Uniform tension 100 MPa on x = 20; symmetry supports on x = 0, y = 0, z = 0.
  const auto mat = model.kur();
  Eigen::SparseMatrix<double> K = mat.K + b.Kp;
  Vektor F = Vektor::Zero(3 * n);
  const auto& ag = model.ag;
  for (Eigen::Index t = 0; t < ag.sinir.rows(); ++t) {
    if (ag.sinir_yuz[t] != 8) continue;  // face 2 of solid 2
    const Eigen::Vector3d p0 = ag.dugum.row(ag.sinir(t, 0)), p1 = ag.dugum.row(ag.sinir(t, 1)),
                          p2 = ag.dugum.row(ag.sinir(t, 2));
    const double A = 0.5 * (p1 - p0).cross(p2 - p0).norm();
    // A uniform load on a flat six-node triangle puts nothing on the corners and a third of the
    // force on each mid-side node. The sum must be 100 MPa · 16 mm² = 1600 N.
    for (int j = 3; j < 6; ++j) F[3 * ag.sinir(t, j)] += 100.0 * A / 3.0;
  }
  EXPECT_NEAR(F.sum(), 1600.0, 1e-9);
  std::vector<int64_t> serbest;
  // A zero coordinate fixes that displacement component: node (0, 4, 2) loses x alone. The three
  // planes together stop the rigid motions while leaving the bar free to contract sideways.
  for (int64_t i = 0; i < n; ++i)
    for (int d = 0; d < 3; ++d)
      if (std::abs(ag.dugum(i, d)) > 1e-12) serbest.push_back(3 * i + d);
  // Maps a full degree of freedom to its place in the reduced system, -1 where it is fixed.
  std::vector<int64_t> yer(static_cast<size_t>(3 * n), -1);
  for (size_t k = 0; k < serbest.size(); ++k) yer[static_cast<size_t>(serbest[k])] = static_cast<int64_t>(k);
  std::vector<Eigen::Triplet<double>> u;
  for (int k = 0; k < K.outerSize(); ++k)
    for (Eigen::SparseMatrix<double>::InnerIterator it(K, k); it; ++it)
      if (yer[static_cast<size_t>(it.row())] >= 0 && yer[static_cast<size_t>(it.col())] >= 0)
        u.emplace_back(static_cast<int>(yer[static_cast<size_t>(it.row())]),
                       static_cast<int>(yer[static_cast<size_t>(it.col())]), it.value());
  Eigen::SparseMatrix<double> Kr(static_cast<Eigen::Index>(serbest.size()), static_cast<Eigen::Index>(serbest.size()));
  Kr.setFromTriplets(u.begin(), u.end());
  Vektor Fr(static_cast<Eigen::Index>(serbest.size()));
  for (size_t k = 0; k < serbest.size(); ++k) Fr[static_cast<Eigen::Index>(k)] = F[serbest[k]];
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> c(Kr);
  ASSERT_EQ(c.info(), Eigen::Success);
  const Vektor ur = c.solve(Fr);
  // Stretch is stress times length over E: 100·20 / 210000 = 0.00952 mm for the whole bar, as if
  // it were one piece.
  const double beklenen = 100.0 * 20.0 / 210000.0;
  for (int64_t i = 0; i < n; ++i) {
    if (std::abs(ag.dugum(i, 0) - 20.0) > 1e-12) continue;
    // Nodes at x = 20 have a free x component, so yer is not -1 here.
    EXPECT_NEAR(ur[yer[static_cast<size_t>(3 * i)]], beklenen, 0.005 * beklenen) << i;
  }
}

TEST(MontajBagKur, IcIceKutuVeBosGirdi) {
  // A 2 mm cube inside a 6 mm cube: all of its 24 mm² bond to the outer volume.
  const auto dis = kmq::test::yapili_kutu(0, 6, 6, 6, 3, 3, 3);
  auto ic = kmq::test::yapili_kutu(0, 2, 2, 2, 2, 2, 2);
  // Shifts all three coordinates, placing the cube at [2, 4]³, clear of the outer walls.
  ic.dugum.array() += 2.0;
  const m::Model model(alti_yuzlu(2), {dis, ic}, {celik(), celik()});
  const auto b = m::bag_kur(model, {}, {{2, 1, {1, 2, 3, 4, 5, 6}, 24.0, 8.0}});
  ASSERT_EQ(b.ozetler.size(), 1u);
  EXPECT_TRUE(b.ozetler[0].ic_ice);
  EXPECT_NEAR(b.ozetler[0].bagli_alan_mm2, 24.0, 1e-9);
  EXPECT_EQ(b.ozetler[0].nokta, b.ozetler[0].bagli_nokta);
  const auto json = b.ozetler[0].sozluk();
  // A nested bond reports its overlap volume and leaves out the normal gap, which the summary of a
  // touching bond carries.
  EXPECT_NE(json.bul("hacim_mm3"), nullptr);
  EXPECT_EQ(json.bul("dikey_max_mm"), nullptr);
  const int64_t n = model.dugum_ofset.back();
  Vektor oteleme(3 * n);
  for (int64_t i = 0; i < n; ++i) oteleme.segment<3>(3 * i) << 0.3, 1.0, -1.0;
  EXPECT_LT((b.Kp * oteleme).norm(), 1e-9 * b.Kp.norm());
  // the inner cube's surface nodes: 5^3 - 3^3
  EXPECT_EQ(b.ara.aday, 98);
  EXPECT_EQ(b.ara.size(), 98u);
  ara_yerleri_tutar(model, b.ara);

  // Without contacts the matrix keeps its full 3n size, so it can still be added to K.
  const auto bos = m::bag_kur(model, {}, {});
  EXPECT_EQ(bos.Kp.rows(), 3 * n);
  EXPECT_EQ(bos.Kp.nonZeros(), 0);
  EXPECT_TRUE(bos.ozetler.empty());
  EXPECT_FALSE(bos.bag_dugum.any());
  EXPECT_EQ(bos.ara.size(), 0u);
}

// Bar [0, 20] x [0, 4] x [0, 4] of a coarse block [0, 10] and a finer one reaching back to 9.98:
// the ends are touching faces and nested faces at once. Whichever side is the nested slave, the
// interface is bonded once: one summary, 16 mm², and no tie rows beyond the touching ones.
TEST(MontajBagKur, DegenVeIcIceAraYuzBirKez) {
  const auto a1 = kmq::test::yapili_kutu(0, 10, 4, 4, 3, 2, 2);
  const auto a2 = kmq::test::yapili_kutu(9.98, 10.02, 4, 4, 4, 3, 3);
  const m::Model model(alti_yuzlu(2), {a1, a2}, {celik(), celik()});
  const m::Temaslar temas{{{1, 2, 2, 1}, 16.0}};
  // The overlap is 0.02 mm · 16 mm² = 0.32 mm³. The two records describe the same overlap with
  // slave and master exchanged.
  const m::IcIceKaydi ic1{1, 2, {2}, 16.0, 0.32}, ic2{2, 1, {1}, 16.0, 0.32};
  const auto yalniz_degen = m::bag_kur(model, temas, {});
  struct Durum {
    m::Temaslar temas;
    std::vector<m::IcIceKaydi> ic;
    bool ic_ice;
  };
  const std::vector<Durum> durumlar{
      {temas, {}, false}, {{}, {ic1}, true}, {{}, {ic2}, true}, {temas, {ic1}, false}, {temas, {ic2}, false}};
  for (const auto& d : durumlar) {
    SCOPED_TRACE(testing::Message() << d.temas.size() << " " << (d.ic.empty() ? 0 : d.ic[0].kole));
    const auto b = m::bag_kur(model, d.temas, d.ic);
    ASSERT_EQ(b.ozetler.size(), 1u);
    EXPECT_EQ(b.ozetler[0].ic_ice, d.ic_ice);
    EXPECT_NEAR(b.ozetler[0].bagli_alan_mm2, 16.0, 1e-6);
    if (!d.temas.empty()) {
      // Exactly zero, without a tolerance: the nested record must leave the touching bond's matrix
      // untouched.
      EXPECT_EQ((b.Kp - yalniz_degen.Kp).norm(), 0.0);
    }
  }
}

// The bonds' memory bound counts every sub-point of the slave faces: the touching pair on its
// side with more triangles (a 3 x 3 grid face, 18 triangles, against the coarse 2 x 2, 8), the
// nested slave's own face; 27 sub-points per triangle, rows 12 or 16 wide. It holds at least the
// points the bonds work on.
TEST(MontajBagKur, BellekUstSiniri) {
  const auto a1 = kmq::test::yapili_kutu(0, 10, 4, 4, 3, 2, 2);
  const auto a2 = kmq::test::yapili_kutu(9.98, 10.02, 4, 4, 4, 3, 3);
  const m::Model model(alti_yuzlu(2), {a1, a2}, {celik(), celik()});
  const m::Temaslar temas{{{1, 2, 2, 1}, 16.0}};
  const m::IcIceKaydi ic1{1, 2, {2}, 16.0, 0.32}, ic2{2, 1, {1}, 16.0, 0.32};
  // 18 triangles times 27 sub-points are 486 points, each with a row 12 wide; the nested cases
  // below use 16, on 8 or 18 triangles.
  const double degen = 18 * 27 * (12 * 32 + m::BAG_NOKTA_BAYT);
  const double ic_1 = 8 * 27 * (16 * 32 + m::BAG_NOKTA_BAYT), ic_2 = 18 * 27 * (16 * 32 + m::BAG_NOKTA_BAYT);
  struct Durum {
    m::Temaslar temas;
    std::vector<m::IcIceKaydi> ic;
    double bayt;
  };
  // When both records are given the bound adds them up, although bag_kur bonds that interface
  // once: it is an upper limit, not the amount in use.
  const std::vector<Durum> durumlar{
      {temas, {}, degen}, {{}, {ic1}, ic_1}, {{}, {ic2}, ic_2}, {temas, {ic1}, degen + ic_1}, {{}, {}, 0.0}};
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.bayt);
    const double b = m::bag_bellegi(model, d.temas, d.ic);
    EXPECT_EQ(b, d.bayt);
    // Prices the points bag_kur reports at the same rate per point, to show that the bound covers
    // them.
    double noktalar = 0.0;
    for (const auto& o : m::bag_kur(model, d.temas, d.ic).ozetler)
      noktalar += static_cast<double>(o.nokta) * ((o.ic_ice ? 16 : 12) * 32 + m::BAG_NOKTA_BAYT);
    EXPECT_LE(noktalar, b);
  }
}
