// The multigrid set-up's block products against dense products on small matrices of uneven groups;
// its V-cycle on a block of columns against the V-cycle column by column; the kernels on tall
// blocks of columns against dense products; the smoothers' interval top against dense eigenvalues.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cok_izgara_ic.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/komut_seti.h"
#include "tests/cozum/cozucu_model.h"

using namespace kmq;
using namespace kmq::cozucu;

namespace {

using Yogun = Eigen::MatrixXd;

uint64_t tohum = 2024;
double rastgele() {
  tohum = tohum * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(tohum >> 11) / 9007199254740992.0 - 0.5;
}

Yogun yogun(const GrupSeyrek<double>& A) {
  Yogun D = Yogun::Zero(A.satir(), A.sutun);
  for (int g = 0; g < A.grup_sayisi(); ++g) {
    const int w = A.bas[g + 1] - A.bas[g];
    for (int i = A.grup[g]; i < A.grup[g + 1]; ++i)
      for (int q = 0; q < w; ++q)
        D(i, A.sut[A.bas[g] + q]) += A.deg[A.yer[g] + static_cast<int64_t>(i - A.grup[g]) * w + q];
  }
  return D;
}

// Rows grouped by satir_grup; group g takes the column groups listed in secim[g] (offsets
// sutun_grup), with random values (every seventh one exactly zero).
GrupSeyrek<double> grupla(const std::vector<int>& satir_grup, const std::vector<int>& sutun_grup,
                          const std::vector<std::vector<int>>& secim) {
  GrupSeyrek<double> A;
  A.grup = satir_grup;
  A.sutun = sutun_grup.back();
  A.bas = {0};
  A.yer = {0};
  int sayac = 0;
  for (std::size_t g = 0; g + 1 < satir_grup.size(); ++g) {
    for (int J : secim[g])
      for (int c = sutun_grup[J]; c < sutun_grup[J + 1]; ++c) A.sut.push_back(c);
    A.bas.push_back(static_cast<int>(A.sut.size()));
    const int64_t m = static_cast<int64_t>(satir_grup[g + 1] - satir_grup[g]) * (A.bas[g + 1] - A.bas[g]);
    for (int64_t k = 0; k < m; ++k) A.deg.push_back(++sayac % 7 == 0 ? 0.0 : rastgele());
    A.yer.push_back(static_cast<int64_t>(A.deg.size()));
  }
  return A;
}

std::vector<int> ofsetler(const std::vector<int>& boylar) {
  std::vector<int> o{0};
  for (int b : boylar) o.push_back(o.back() + b);
  return o;
}

void yapi_gecerli(const GrupSeyrek<double>& C) {
  ASSERT_EQ(C.bas.size(), C.grup.size());
  ASSERT_EQ(C.yer.size(), C.grup.size());
  for (int g = 0; g < C.grup_sayisi(); ++g) {
    EXPECT_TRUE(std::is_sorted(C.sut.begin() + C.bas[g], C.sut.begin() + C.bas[g + 1]));
    EXPECT_EQ(C.yer[g + 1] - C.yer[g], static_cast<int64_t>(C.grup[g + 1] - C.grup[g]) * (C.bas[g + 1] - C.bas[g]));
  }
  EXPECT_EQ(C.yer.back(), static_cast<int64_t>(C.deg.size()));
}

TEST(CokIzgara, BlokCarpimlariYogunCarpimlaAyni) {
  // A symmetric matrix of seven nodes (three rows each), coarse groups of 6, 3, 6 and 2 unknowns, then 6 and 5.
  const int nb = 7;
  Yogun Ay = Yogun::Zero(3 * nb, 3 * nb);
  const auto bagli = [](int I, int J) { return I == J || (I + J) % 3 == 0; };
  for (int I = 0; I < nb; ++I)
    for (int J = I; J < nb; ++J)
      if (bagli(I, J))
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            if (I != J || j >= i) Ay(3 * I + i, 3 * J + j) = Ay(3 * J + j, 3 * I + i) = rastgele();
  ortak::BlokSeyrek A;
  A.bas = {0};
  for (int I = 0; I < nb; ++I) {
    for (int J = 0; J < nb; ++J)
      if (bagli(I, J)) {
        A.sut.push_back(J);
        for (int k = 0; k < 9; ++k) A.deg.push_back(Ay(3 * I + k / 3, 3 * J + k % 3));
      }
    A.bas.push_back(static_cast<int>(A.sut.size()));
  }
  const std::vector<int> ince = ofsetler(std::vector<int>(nb, 3));
  const std::vector<int> kg = ofsetler({6, 3, 6, 2});
  const std::vector<int> kg2 = ofsetler({6, 5});
  const GrupSeyrek<double> T = grupla(ince, kg, {{0}, {0}, {1}, {2}, {2}, {3}, {1}});
  const GrupSeyrek<double> P = grupla(ince, kg, {{0, 1}, {0}, {1, 3}, {0, 2}, {2}, {1, 2, 3}, {3}});
  std::vector<double> olcek(3 * nb);
  for (double& o : olcek) o = rastgele();
  const Yogun Py = yogun(P);
  const Yogun D = Eigen::Map<const Eigen::VectorXd>(olcek.data(), 3 * nb).asDiagonal();

  const GrupSeyrek<double> S = grup_carp(A, P, olcek.data(), &T);
  yapi_gecerli(S);
  EXPECT_LT((yogun(S) - (D * Ay * Py + yogun(T))).norm(), 1e-13);

  const GrupSeyrek<double> R = devrik(P, kg);
  yapi_gecerli(R);
  EXPECT_EQ(R.grup, kg);
  EXPECT_EQ(yogun(R), Py.transpose());
  // and P's values back from R into P's layout
  GrupSeyrek<double> yapi = P;
  std::fill(yapi.deg.begin(), yapi.deg.end(), 0.0);
  const GrupSeyrek<double> Pg = devrikten(std::move(yapi), R, kg);
  EXPECT_EQ(Pg.sut, P.sut);
  EXPECT_EQ(Pg.deg, P.deg);

  const GrupSeyrek<double> AP = grup_carp(A, P);
  const GrupSeyrek<double> C = grup_carp(R, ince, AP);
  yapi_gecerli(C);
  EXPECT_EQ(C.grup, kg);
  const Yogun Cy = Py.transpose() * Ay * Py;
  EXPECT_LT((yogun(C) - Cy).norm(), 1e-13 * Cy.norm());

  // A coarse level: groups of uneven size on both sides.
  const GrupSeyrek<double> P2 = grupla(kg, kg2, {{0}, {0, 1}, {1}, {0, 1}});
  const GrupSeyrek<double> CP = grup_carp(C, kg, P2);
  yapi_gecerli(CP);
  const Yogun CPy = Cy * yogun(P2);
  EXPECT_LT((yogun(CP) - CPy).norm(), 1e-13 * CPy.norm());
}

// The halves: a symmetric matrix of 5000 nodes (pieces of 2048) with couplings to
// the next nodes and to nodes 3000 away (across pieces, both ways), against the full products.
TEST(CokIzgara, YariyleCarpimTamCarpimlaAyni) {
  const int nb = 5000;
  std::vector<std::vector<std::pair<int, std::array<double, 9>>>> satir(nb);
  const auto bag = [&](int I, int J) {
    std::array<double, 9> b;
    for (double& v : b) v = rastgele();
    if (I == J)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < i; ++j) b[3 * i + j] = b[3 * j + i];
    satir[I].push_back({J, b});
    if (I != J) {
      std::array<double, 9> t;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[3 * i + j] = b[3 * j + i];
      satir[J].push_back({I, t});
    }
  };
  for (int I = 0; I < nb; ++I) {
    bag(I, I);
    if (I + 1 < nb) bag(I, I + 1);
    if (I % 7 == 0 && I + 3000 < nb) bag(I, I + 3000);
  }
  ortak::BlokSeyrek A;
  A.bas = {0};
  for (auto& r : satir) {
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [J, b] : r) {
      A.sut.push_back(J);
      A.deg.insert(A.deg.end(), b.begin(), b.end());
    }
    A.bas.push_back(static_cast<int>(A.sut.size()));
  }
  Vektor x(3 * nb);
  for (Eigen::Index i = 0; i < x.size(); ++i) x[i] = rastgele();
  // single precision, double, |A| |x|; with the 256-bit products and without
  for (const KomutSeti c : {KomutSeti::tasinir, KomutSeti::genis})
    for (int tur = 0; tur < 3; ++tur) {
      Vektor beklenen = Vektor::Zero(3 * nb);
      for (int I = 0; I < nb; ++I)
        for (int k = A.bas[I]; k < A.bas[I + 1]; ++k)
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
              const double a = A.deg[9 * k + 3 * i + j];
              const double t = (tur == 0 ? double(static_cast<float>(a)) : a) * x[3 * A.sut[k] + j];
              beklenen[3 * I + i] += tur == 2 ? std::abs(t) : t;
            }
      const Vektor y = yari_carp(A, x, tur, c);
      EXPECT_LT((y - beklenen).norm(), 1e-13 * beklenen.norm()) << tur << " " << static_cast<int>(c);
    }
}

// The V-cycle's grouped row products (groups of 1-6 rows, 1-36 columns: every tail of the wide
// sums; long enough to run on several threads) against the sums written out, in double and from the
// single-precision copy, with the 256-bit products and without.
TEST(CokIzgara, GrupSatirlariTekTekToplamlarlaAyni) {
  std::vector<int> satir_boy, sutun_boy;
  for (int g = 0; g < 5000; ++g) satir_boy.push_back(g % 6 + 1);
  for (int c = 0; c < 400; ++c) sutun_boy.push_back(c % 5 + 1);
  std::vector<std::vector<int>> secim(satir_boy.size());
  for (std::size_t g = 0; g < secim.size(); ++g) {
    for (std::size_t k = 0; k <= g % 12; ++k) secim[g].push_back(static_cast<int>((g + 37 * k) % 400));
    std::sort(secim[g].begin(), secim[g].end());
    secim[g].erase(std::unique(secim[g].begin(), secim[g].end()), secim[g].end());
  }
  const GrupSeyrek<double> A = grupla(ofsetler(satir_boy), ofsetler(sutun_boy), secim);
  ASSERT_GT(A.deg.size(), 300000u);
  Vektor x(A.sutun);
  for (Eigen::Index i = 0; i < x.size(); ++i) x[i] = rastgele();
  GrupSeyrek<double> Af = A;
  for (double& v : Af.deg) v = static_cast<float>(v);
  for (const KomutSeti c : {KomutSeti::tasinir, KomutSeti::genis})
    for (int tek = 0; tek < 2; ++tek) {
      const GrupSeyrek<double>& B = tek ? Af : A;
      Vektor beklenen = Vektor::Zero(A.satir());
      for (int g = 0; g < B.grup_sayisi(); ++g) {
        const int w = B.bas[g + 1] - B.bas[g];
        for (int i = B.grup[g]; i < B.grup[g + 1]; ++i)
          for (int q = 0; q < w; ++q)
            beklenen[i] += B.deg[B.yer[g] + static_cast<int64_t>(i - B.grup[g]) * w + q] * x[B.sut[B.bas[g] + q]];
      }
      const Vektor y = grup_satirlari(A, x, tek == 1, c);
      EXPECT_LT((y - beklenen).norm(), 1e-13 * beklenen.norm()) << static_cast<int>(c) << " " << tek;
    }
}

// The halves straight from a compressed-row matrix with its nodes renumbered and some fixed:
// 4600 nodes coupled to the next, to the seventh next and to nodes 2500 away (across pieces of
// 2048), every thirteenth node fixed. Against the halves of the node blocks gathered by hand,
// array by array; a block without its mirror is refused.
TEST(CokIzgara, YariBlokSatirlardanBloklardakiyleAyni) {
  const int N = 4600;
  std::vector<Eigen::Triplet<double>> t;
  std::vector<std::vector<int>> komsu(N);
  const auto bag = [&](int a, int b) {
    komsu[a].push_back(b);
    if (a != b) komsu[b].push_back(a);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (a == b && j < i) continue;
        const double v = rastgele();
        t.emplace_back(3 * a + i, 3 * b + j, v);
        if (a != b || i != j) t.emplace_back(3 * b + j, 3 * a + i, v);
      }
  };
  for (int a = 0; a < N; ++a) {
    bag(a, a);
    if (a + 1 < N) bag(a, a + 1);
    if (a % 3 == 0 && a + 7 < N) bag(a, a + 7);
    if (a % 5 == 0 && a + 2500 < N) bag(a, a + 2500);
  }
  Seyrek K(3 * N, 3 * N);
  K.setFromTriplets(t.begin(), t.end());
  // The free nodes in a shuffled order: new node I is old node eski[I].
  std::vector<int> eski;
  for (int a = 0; a < N; ++a)
    if (a % 13 != 5) eski.push_back(a);
  for (std::size_t k = eski.size() - 1; k > 0; --k)
    std::swap(eski[k], eski[static_cast<std::size_t>((rastgele() + 0.5) * double(k + 1)) % (k + 1)]);
  const int nb = static_cast<int>(eski.size());
  std::vector<int> yeni(N, -1), satir(3 * nb), sutun(3 * N, -1);
  for (int I = 0; I < nb; ++I) {
    yeni[eski[I]] = I;
    for (int i = 0; i < 3; ++i) {
      satir[3 * I + i] = 3 * eski[I] + i;
      sutun[3 * eski[I] + i] = 3 * I + i;
    }
  }
  ortak::BlokSeyrek B;
  B.bas = {0};
  for (int I = 0; I < nb; ++I) {
    std::vector<int> J;
    for (int b : komsu[eski[I]])
      if (yeni[b] >= 0) J.push_back(yeni[b]);
    std::sort(J.begin(), J.end());
    for (int j : J) {
      B.sut.push_back(j);
      for (int k = 0; k < 9; ++k) B.deg.push_back(K.coeff(3 * eski[I] + k / 3, 3 * eski[j] + k % 3));
    }
    B.bas.push_back(static_cast<int>(B.sut.size()));
  }
  const YariBlok beklenen = yari(B);
  const YariBlok Y = yari_blok(K, satir, sutun);
  ASSERT_GT(beklenen.usut.size(), 0u);
  ASSERT_GT(beklenen.asut.size(), 0u);
  EXPECT_EQ(Y.bas, beklenen.bas);
  EXPECT_EQ(Y.sut, beklenen.sut);
  EXPECT_EQ(Y.deg, beklenen.deg);
  EXPECT_EQ(Y.ubas, beklenen.ubas);
  EXPECT_EQ(Y.usut, beklenen.usut);
  EXPECT_EQ(Y.udeg, beklenen.udeg);
  EXPECT_EQ(Y.abas, beklenen.abas);
  EXPECT_EQ(Y.asut, beklenen.asut);
  EXPECT_EQ(Y.ayer, beklenen.ayer);
  // an entry left of the diagonal whose mirror is missing from the pattern
  const int p = yeni[100] > yeni[1100] ? 100 : 1100;
  t.emplace_back(3 * p, 3 * (1200 - p) + 2, 1.0);
  K.setFromTriplets(t.begin(), t.end());
  EXPECT_THROW(yari_blok(K, satir, sutun), std::logic_error);
}

}  // namespace

// A V-cycle on a block of columns against one V-cycle per column, on a hierarchy with coarse
// levels between the finest and the direct one (a box of 28 k nodes, its x = 0 end held): each
// column the same to the bit, with the 256-bit products and without, and with tied groups solved
// exactly between the finest smoothings (two slabs across the box and a lone node).
TEST(CokIzgara, SutunBlogundaHerSeviyeTekTekAyni) {
  const test::Kutu k = test::kutu(160, 20, 20, 48, 8, 8);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  std::vector<int> satir, sutun(static_cast<std::size_t>(k.K.rows()), -1), serbest;
  for (Eigen::Index i = 0; i < k.dugum.rows(); ++i)
    if (!sabit[3 * i]) serbest.push_back(static_cast<int>(i));
  Noktalar xyz(std::ssize(serbest), 3);
  for (std::size_t I = 0; I < serbest.size(); ++I) {
    xyz.row(static_cast<Eigen::Index>(I)) = k.dugum.row(serbest[I]);
    for (int i = 0; i < 3; ++i) {
      satir.push_back(3 * serbest[I] + i);
      sutun[static_cast<std::size_t>(3 * serbest[I] + i)] = static_cast<int>(3 * I) + i;
    }
  }
  DugumBolgeleri gruplu;
  gruplu.ara.assign(serbest.size(), 0);
  for (std::size_t I = 0; I < serbest.size(); ++I) {
    const double x = xyz(static_cast<Eigen::Index>(I), 0);
    gruplu.ara[I] = (x > 40.0 && x < 52.0) || (x > 100.0 && x < 105.0);
  }
  gruplu.ara[serbest.size() / 2] = 1;
  ASSERT_GT(std::count(gruplu.ara.begin(), gruplu.ara.end(), 1), 500);
  for (const auto& [c, bolge] :
       {std::pair{KomutSeti::genis, DugumBolgeleri{}}, std::pair{KomutSeti::tasinir, DugumBolgeleri{}},
        std::pair{KomutSeti::genis, gruplu}}) {
    SCOPED_TRACE(static_cast<int>(c));
    SCOPED_TRACE(bolge.ara.empty() ? "" : "gruplu");
    const CokIzgara ci(yari_blok(k.K, satir, sutun), rijit_kipler(xyz), c, bolge);
    ASSERT_GE(ci.seviye_sayisi(), 3);
    const Eigen::Index n = std::ssize(satir);
    Eigen::MatrixXd R(n, 5);
    for (Eigen::Index j = 0; j < R.cols(); ++j)
      for (Eigen::Index i = 0; i < n; ++i) R(i, j) = rastgele();
    Eigen::MatrixXd X;
    ci.uygula(R, X);
    ASSERT_EQ(X.cols(), R.cols());
    for (Eigen::Index j = 0; j < R.cols(); ++j) {
      Vektor x;
      ci.uygula(Vektor(R.col(j)), x);
      EXPECT_GT(x.norm(), 0.0);
      EXPECT_EQ((X.col(j) - x).cwiseAbs().maxCoeff(), 0.0) << j;
    }
  }
}

// The Gram and combination kernels on tall blocks against Eigen's products: every tile edge
// (1-4 columns of S, 1-3 and 1-4 of Y and C), rows in no multiple of the vector width or of the
// kernel's row pieces, leading dimensions above the rows, and the three ways of writing Z.
TEST(KomutSetiBloklari, GramVeBilesimYogunCarpimlaAyni) {
  struct Boy {
    int r, p, q;
  };
  for (const Boy b : {Boy{1, 1, 1}, Boy{7, 5, 2}, Boy{263, 9, 7}, Boy{1029, 14, 15}, Boy{517, 16, 12}})
    for (const KomutSeti c : {KomutSeti::genis, KomutSeti::tasinir}) {
      SCOPED_TRACE(std::to_string(b.r) + " " + std::to_string(b.p) + " " + std::to_string(b.q));
      const int64_t ls = b.r + 3, ly = b.r + 5;
      Yogun S(ls, b.p), Y(ly, b.q), C(b.p + 2, b.q), Z0(b.r + 1, b.q);
      for (Yogun* A : {&S, &Y, &C, &Z0})
        for (Eigen::Index i = 0; i < A->size(); ++i) A->data()[i] = rastgele();
      const auto Sr = S.topRows(b.r);
      const auto Yr = Y.topRows(b.r);
      Yogun G = Yogun::Constant(b.p + 1, b.q, 2.0);
      komut_seti::gram_ekle(c, S.data(), ls, b.p, Y.data(), ly, b.q, b.r, G.data(), G.rows());
      const Yogun Gb = (Sr.transpose() * Yr).array() + 2.0;
      EXPECT_LT((G.topRows(b.p) - Gb).cwiseAbs().maxCoeff(), 1e-13 * b.r);
      EXPECT_EQ(G.row(b.p).maxCoeff(), 2.0);  // the row under G untouched
      for (const int kip : {0, 1, -1}) {
        Yogun Z = Z0;
        komut_seti::bilesim(c, S.data(), ls, b.p, C.data() + 1, C.rows(), b.q, b.r, Z.data(), Z.rows(), kip);
        const Yogun SC = Sr * C.middleRows(1, b.p);
        const Yogun Zb = kip == 0 ? SC : (kip > 0 ? Yogun(Z0.topRows(b.r) + SC) : Yogun(Z0.topRows(b.r) - SC));
        EXPECT_LT((Z.topRows(b.r) - Zb).cwiseAbs().maxCoeff(), 1e-13 * b.p) << kip;
        EXPECT_EQ(Z.row(b.r), Z0.row(b.r)) << kip;
      }
    }
}

// The smoothers' interval top: the largest eigenvalue of T A from 30 Lanczos steps against the
// dense eigenvalues, on a dense spectrum in (0, 1] with one eigenvalue 12 % above it (the power
// iteration's estimate after 30 steps stays near the cluster) and on a TET10 box's stiffness
// scaled by its diagonal. Within half a per cent, and never above.
TEST(CokIzgara, LanczosEnBuyukOzdegerYogunCozumleAyni) {
  struct Durum {
    const char* ad;
    Yogun A;
    Vektor d;  // T = diag(d)
  };
  std::vector<Durum> tablo;
  {
    const int n = 400;
    Vektor l(n);
    for (int i = 0; i < n; ++i) l[i] = 0.01 + 0.99 * i / (n - 1.0);
    l[n - 1] = 1.12;
    Yogun G(n, n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) G(i, j) = rastgele();
    const Yogun Q = Eigen::HouseholderQR<Yogun>(G).householderQ();
    tablo.push_back({"yalnız tepe", Q * l.asDiagonal() * Q.transpose(), Vektor::Ones(n)});
  }
  {
    const test::Kutu k = test::kutu(20, 10, 10, 4, 2, 2);
    const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
    std::vector<int> serbest;
    for (Eigen::Index i = 0; i < sabit.size(); ++i)
      if (!sabit[i]) serbest.push_back(static_cast<int>(i));
    const Yogun K = Yogun(k.K);
    Yogun A(std::ssize(serbest), std::ssize(serbest));
    for (std::size_t i = 0; i < serbest.size(); ++i)
      for (std::size_t j = 0; j < serbest.size(); ++j)
        A(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = K(serbest[i], serbest[j]);
    tablo.push_back({"TET10 kutu, köşegenle", A, A.diagonal().cwiseInverse()});
  }
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    const Eigen::Index n = d.A.rows();
    const Vektor s = d.d.cwiseSqrt();
    const double gercek =
        Eigen::SelfAdjointEigenSolver<Yogun>(s.asDiagonal() * d.A * s.asDiagonal(), Eigen::EigenvaluesOnly)
            .eigenvalues()[n - 1];
    const double l = lanczos_en_buyuk(
        static_cast<int>(n), 30, [&](const Vektor& x, Vektor& y) { y = d.A * x; },
        [&](const Vektor& r, Vektor& z) { z = d.d.cwiseProduct(r); });
    EXPECT_LE(l, gercek * (1.0 + 1e-12));
    EXPECT_GE(l, 0.995 * gercek);
  }
}
