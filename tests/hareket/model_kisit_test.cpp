// Constraint model: rotations, bodies, constraint rows against finite differences, position,
// velocity and acceleration of closed-form mechanisms, couplings, counts and loosening.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <numbers>
#include <random>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/model.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using namespace hareket_yardimci;

namespace {

// State of every body, to be put back after a trial move.
struct Kayit {
  std::vector<std::pair<V3, M3>> p;
  explicit Kayit(const std::vector<Govde>& G) {
    for (const auto& b : G) p.emplace_back(b.r, b.R);
  }
  void geri(std::vector<Govde>& G) const {
    for (size_t k = 0; k < G.size(); ++k) G[k].r = p[k].first, G[k].R = p[k].second;
  }
};

Eigen::VectorXd hizlar(const std::vector<Govde>& G) {
  Eigen::VectorXd V(6 * G.size());
  for (size_t k = 0; k < G.size(); ++k) V.segment<6>(6 * k) << G[k].v, G[k].w;
  return V;
}

// Finite-difference Jacobian of the residual in the model's correction coordinates.
Eigen::MatrixXd fark_J(Model& m, double t) {
  const double h = 1e-6;
  const Kayit k(m.G);
  const int64_t N = 6 * m.n;
  Eigen::MatrixXd J(m.degerlendir(t).Phi.size(), N);
  for (int64_t c = 0; c < N; ++c) {
    Eigen::VectorXd dq = Eigen::VectorXd::Zero(N);
    dq[c] = h;
    m.guncelle(dq);
    const Eigen::VectorXd a = m.degerlendir(t).Phi;
    k.geri(m.G);
    m.guncelle(-dq);
    const Eigen::VectorXd b = m.degerlendir(t).Phi;
    k.geri(m.G);
    J.col(c) = (a - b) / (2 * h);
  }
  return J;
}

// -(dJ/dt)·V along the motion with constant velocities: the velocity part of every row's gamma.
Eigen::VectorXd fark_gam(Model& m, double t) {
  const double h = 1e-6;
  const Kayit k(m.G);
  const Eigen::VectorXd V = hizlar(m.G);
  ilerlet(m.G, h);
  const Eigen::VectorXd a = m.degerlendir(t).J * V;
  k.geri(m.G);
  ilerlet(m.G, -h);
  const Eigen::VectorXd b = m.degerlendir(t).J * V;
  k.geri(m.G);
  return -(a - b) / (2 * h);
}

// Second time derivative of the residual along the same motion.
Eigen::VectorXd fark_Phi2(Model& m, double t) {
  const double h = 1e-4;
  const Kayit k(m.G);
  const Eigen::VectorXd o = m.degerlendir(t).Phi;
  ilerlet(m.G, h);
  const Eigen::VectorXd a = m.degerlendir(t + h).Phi;
  k.geri(m.G);
  ilerlet(m.G, -h);
  const Eigen::VectorXd b = m.degerlendir(t - h).Phi;
  k.geri(m.G);
  return (a - 2 * o + b) / (h * h);
}

void rastgele_hiz(std::vector<Govde>& G, std::mt19937& r) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (auto& b : G) {
    b.v = V3(u(r), u(r), u(r)) * 20.0;
    b.w = V3(u(r), u(r), u(r)) * 2.0;
  }
}

V3 rastgele(std::mt19937& r, double s) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  return V3(u(r), u(r), u(r)) * s;
}

void yakin(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b, double tol, const std::string& ne) {
  ASSERT_EQ(a.rows(), b.rows()) << ne;
  ASSERT_EQ(a.cols(), b.cols()) << ne;
  EXPECT_LE((a - b).cwiseAbs().maxCoeff(), tol) << ne << "\n" << a << "\n---\n" << b;
}

}  // namespace

// ---------------------------------------------------------------- rotations
TEST(HareketDonme, Fonksiyonlar) {
  const M3 K = capraz(V3(1, 2, 3));
  M3 b;
  b << 0, -3, 2, 3, 0, -1, -2, 1, 0;
  EXPECT_EQ(K, b);
  EXPECT_EQ(exp_so3(V3::Zero()), M3::Identity());
  M3 kucuk = M3::Identity();
  kucuk(1, 2) = -1e-15, kucuk(2, 1) = 1e-15;
  EXPECT_EQ(exp_so3(V3(1e-15, 0, 0)), kucuk);
  M3 z90;
  z90 << 0, -1, 0, 1, 0, 0, 0, 0, 1;
  EXPECT_LT((exp_so3(V3(0, 0, PI / 2)) - z90).norm(), 1e-15);
  EXPECT_LT((exp_so3(V3(0, 2 * PI, 0)) - M3::Identity()).norm(), 1e-15);
  // Rodrigues against the matrix exponential series.
  const V3 w(0.3, -1.1, 0.7);
  M3 seri = M3::Identity(), terim = M3::Identity();
  for (int k = 1; k < 40; ++k) seri += (terim = terim * capraz(w) / k);
  EXPECT_LT((exp_so3(w) - seri).norm(), 1e-14);

  struct D {
    V3 z, x, y;
  };
  for (const D& d : std::vector<D>{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                                   {{0, 0, 5}, {0, 1, 0}, {-1, 0, 0}},
                                   {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                   {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
                                   {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}) {
    const auto [x, y] = dik_ikili(d.z);
    EXPECT_LT((x - d.x).norm(), 1e-15) << d.z.transpose();
    EXPECT_LT((y - d.y).norm(), 1e-15) << d.z.transpose();
  }
  const V3 z(0.2, -0.5, 0.8);
  const auto [x, y] = dik_ikili(z);
  EXPECT_LT((X(x, y) - z.normalized()).norm(), 1e-15);
  const auto [xn, yn] = dik_ikili(-z);
  EXPECT_LT((xn + x).norm(), 1e-15);
  EXPECT_LT((yn - y).norm(), 1e-15);
  EXPECT_EQ(X(V3(1, 0, 0), V3(0, 1, 0)), V3(0, 0, 1));
  EXPECT_EQ(X(z, z), V3::Zero());
}

TEST(HareketDonme, TekilDegerCekirdegi) {
  Eigen::MatrixXd A(3, 2);
  A << 1, 1, 1, 1, 0, 0;  // rank 1
  EXPECT_EQ(rank(A), 1);
  const Eigen::VectorXd x = en_kucuk_kareler(A, Eigen::Vector3d(2, 2, 0));
  EXPECT_NEAR(x[0], 1.0, 1e-14);  // minimum norm among x0 + x1 = 2
  EXPECT_NEAR(x[1], 1.0, 1e-14);
  const Eigen::MatrixXd N = sifir_uzayi(A.transpose());
  ASSERT_EQ(N.cols(), 2);
  EXPECT_LT((A.transpose() * N).norm(), 1e-14);
  EXPECT_EQ(rank(Eigen::MatrixXd(0, 6)), 0);
  EXPECT_EQ(rank(Eigen::MatrixXd::Zero(3, 3)), 0);
}

// ---------------------------------------------------------------- bodies
TEST(HareketGovde, KutleOzellikleri) {
  const double rho = 7.85e-9;
  const kmq::ag::Kati kup = kmq::ag::kati_bilgisi(1, TopoDS::Solid(BRepPrimAPI_MakeBox(10, 10, 10).Shape()));
  const KutleOzellikleri k = kutle_ozellikleri(kup, rho);
  EXPECT_NEAR(k.m, 7.85e-6, 7.85e-6 * 1e-9);
  EXPECT_LT((k.c - V3(5, 5, 5)).norm(), 1e-9);
  const double Jd = 7.85e-6 * 200.0 / 12.0;
  EXPECT_NEAR(Jd, 1.308333e-4, 1e-9);
  EXPECT_LT((k.J - Jd * M3::Identity()).cwiseAbs().maxCoeff(), Jd * 1e-9);
  const kmq::ag::Kati kaymis =
      kmq::ag::kati_bilgisi(2, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(100, 0, 0), 10, 10, 10).Shape()));
  const KutleOzellikleri k2 = kutle_ozellikleri(kaymis, 2 * rho);
  EXPECT_LT((k2.c - V3(105, 5, 5)).norm(), 1e-9);
  EXPECT_LT((k2.J - 2 * Jd * M3::Identity()).cwiseAbs().maxCoeff(), Jd * 1e-9);

  const double r = 10, h = 40;
  const kmq::ag::Kati sil = kmq::ag::kati_bilgisi(
      1, TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), r, h).Shape()));
  const KutleOzellikleri s = kutle_ozellikleri(sil, rho);
  const double m = rho * PI * r * r * h;
  EXPECT_NEAR(m, 9.864601e-5, 1e-11);
  EXPECT_NEAR(s.m, m, m * 1e-9);
  EXPECT_NEAR(s.J(2, 2), m * r * r / 2, 4.932300e-3 * 1e-9);
  EXPECT_NEAR(s.J(0, 0), m * (3 * r * r + h * h) / 12, 1.561895e-2 * 1e-9);
  EXPECT_NEAR(s.J(1, 1), s.J(0, 0), 1e-15);
  EXPECT_NEAR(m * r * r / 2, 4.932300e-3, 1e-9);
  EXPECT_NEAR(m * (3 * r * r + h * h) / 12, 1.561895e-2, 1e-8);

  Govde g(3, 1.0, V3(1, 2, 3), Eigen::Vector3d(1, 2, 3).asDiagonal());
  EXPECT_EQ(g.r, g.c0);
  EXPECT_EQ(g.Jw(), g.J0);
  g.r += V3(1, 1, 1);
  EXPECT_EQ(g.c0, V3(1, 2, 3));
  g.R = exp_so3(V3(0, 0, PI / 2));
  EXPECT_LT((g.Jw() - M3(Eigen::Vector3d(2, 1, 3).asDiagonal())).norm(), 1e-14);
}

// ---------------------------------------------------------------- rows and their derivatives
TEST(HareketKisit, IlkellerVeSatirlar) {
  std::vector<Govde> G{govde(1, V3(0, 0, 0))};
  Model m(G, {{"doner", 0, std::nullopt, {10, 0, 0}, {0, 0, 5}}}, {});
  ASSERT_EQ(m.ilkel.size(), 3u);
  EXPECT_EQ(m.ilkel[0].tur, Ilkel::nokta);
  EXPECT_EQ(m.ilkel[0].a, V3(10, 0, 0));
  EXPECT_EQ(m.ilkel[0].b, V3(10, 0, 0));
  EXPECT_EQ(m.ilkel[1].b, V3(0, 1, 0));
  EXPECT_EQ(m.ilkel[2].b, V3(-1, 0, 0));
  EXPECT_EQ(m.mafsal_satiri, (std::vector<Aralik>{{0, 5}}));
  // Rows per type as the table of joint rows says.
  for (const auto& s : MAFSAL_SATIRI) {
    std::vector<Govde> H{govde(1, V3(1, 2, 3)), govde(2, V3(4, 5, 6))};
    Model k(H, {{std::string(s.anahtar), 0, 1, {0, 0, 0}, {0, 0, 1}}}, {});
    EXPECT_EQ(k.kisit_satiri_sayisi(), s.sayi) << s.anahtar;
    EXPECT_EQ(k.degerlendir(0).Phi.cwiseAbs().maxCoeff(), 0.0) << s.anahtar;
  }
  std::vector<Govde> H{govde(1, V3(1, 2, 3)), govde(2, V3(4, 5, 6))};
  Model k(H, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}, {"kuresel", 1, 0, {1, 0, 0}, {0, 0, 1}}},
          {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, sabit(1.0)}}, std::nullopt,
          {{1, {1, 0, 0}, {0, 0, 0}, {4, 5, 6}}});
  EXPECT_EQ(k.mafsal_satiri, (std::vector<Aralik>{{0, 5}, {5, 8}}));
  EXPECT_EQ(k.motor_satiri, (std::vector<Aralik>{{8, 9}}));
  EXPECT_EQ(k.kisit_satiri_sayisi(), 9);
  EXPECT_EQ(k.govde_kolu(0, {10, 0, 0}), V3(9, -2, -3));
  EXPECT_EQ(k.dis[0].s, V3::Zero());
  EXPECT_EQ(&k.G, &H);
}

TEST(HareketKisit, TuretilerSonluFarklarla) {
  std::mt19937 r(7);
  const HareketYasasi sik = (Motor{1, "sikloid", 40.0, 2.0}).fonksiyon(true);
  const HareketYasasi sik_yol = (Motor{1, "sikloid", 30.0, 2.0}).fonksiyon(false);
  const double t = 0.7;
  // Every joint type and both motor kinds, between two bodies and to the ground.
  struct D {
    std::string tur;
    bool zemin;
    std::string motor;
  };
  for (const D& d : std::vector<D>{{"sabit", false, ""},
                                   {"doner", true, ""},
                                   {"kayar", false, "kayar"},
                                   {"silindirik", false, "doner"},
                                   {"kuresel", false, ""},
                                   {"eksende_nokta", true, ""},
                                   {"kayar", true, "kayar"},
                                   {"doner", false, "doner"}}) {
    for (int deneme = 0; deneme < 3; ++deneme) {
      std::vector<Govde> G{govde(1, rastgele(r, 50)), govde(2, rastgele(r, 50))};
      const Indis j = d.zemin ? Indis{} : Indis{1};
      const Ucluk P{3, -4, 7}, z{0.3, 0.5, -0.8};
      std::vector<HazirMotor> mot;
      if (!d.motor.empty()) mot.push_back({d.motor, 0, j, P, z, d.motor == "doner" ? sik : sik_yol});
      Model m(G, {{d.tur, 0, j, P, z}}, mot);
      const std::string ne = d.tur + (d.zemin ? " zemin " : " ") + d.motor;
      // Random pose where body 0 has turned about the joint axis only relative to body 1: there
      // the angle row's rate is exact.
      G[1].R = exp_so3(rastgele(r, 1.5));
      G[0].R = G[1].R * exp_so3(0.9 * V3(z[0], z[1], z[2]).normalized());
      if (d.zemin) G[0].R = exp_so3(0.9 * V3(z[0], z[1], z[2]).normalized());
      G[0].r = G[0].c0 + rastgele(r, 5);
      G[1].r = G[1].c0 + rastgele(r, 5);
      yakin(m.degerlendir(t).J, fark_J(m, t), 1e-6, ne + " J");
      // nu = -dPhi/dt at a fixed pose.
      const double h = 1e-6;
      yakin(m.degerlendir(t).nu, -(m.degerlendir(t + h).Phi - m.degerlendir(t - h).Phi) / (2 * h), 1e-6, ne + " nu");
      // gamma: velocity part against the change of J along the motion, plus the law's acceleration.
      rastgele_hiz(G, r);
      const Degerlendirme e = m.degerlendir(t);
      Eigen::VectorXd beklenen = fark_gam(m, t);
      if (!mot.empty()) beklenen[beklenen.size() - 1] += mot[0].fonk(t)[2];
      yakin(e.gam, beklenen, 1e-6, ne + " gam");
      // Rows with an exact rate: the second derivative of the residual is -gamma.
      if (d.motor != "doner") yakin(fark_Phi2(m, t), -e.gam, 2e-3, ne + " Phi''");
    }
  }
}

TEST(HareketKisit, AciSarmaVeOrnekler) {
  std::vector<Govde> G{govde(1, V3(0, 0, 0))};
  for (auto [fark, beklenen] : std::vector<std::pair<double, double>>{
           {3.5, 3.5 - 2 * PI}, {-3.5, 2 * PI - 3.5}, {PI, -PI}, {-PI, -PI}, {2 * PI, 0.0}, {7.0, 7.0 - 2 * PI}}) {
    // th = 0 at the assembly pose, so the law value -fark gives th - c = fark.
    Model m(G, {}, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, [f = fark](double) { return Uclu{-f, 0, 0}; }}});
    EXPECT_NEAR(m.degerlendir(0).Phi[0], beklenen, 1e-12) << fark;
  }
  Model m(G, {}, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, [](double) { return Uclu{PI / 2, 0, 0}; }}});
  G[0].R = exp_so3(V3(0, 0, PI / 2));
  EXPECT_NEAR(m.degerlendir(0).Phi[0], 0.0, 1e-15);
  // Centripetal term of a point row.
  std::vector<Govde> H{govde(1, V3(0, 0, 0))};
  Model n(H, {{"kuresel", 0, std::nullopt, {10, 0, 0}, {0, 0, 1}}}, {});
  H[0].w = V3(0, 0, 2);
  yakin(n.degerlendir(0).gam, Eigen::Vector3d(40, 0, 0), 1e-12, "gam");
  std::vector<Govde> bos;
  Model b(bos, {}, {});
  EXPECT_EQ(b.degerlendir(0).J.rows(), 0);
}

// ---------------------------------------------------------------- position solution
TEST(HareketKonum, GuncelleVeYakinsama) {
  std::vector<Govde> G{govde(1, V3(0, 0, 0))};
  Model m(G, {{"kuresel", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}}, {});
  Eigen::VectorXd dq(6);
  dq << 1, 2, 3, 0, 0, PI / 2;
  m.guncelle(dq);
  EXPECT_EQ(G[0].r, V3(1, 2, 3));
  EXPECT_LT((G[0].R - exp_so3(V3(0, 0, PI / 2))).norm(), 1e-15);
  const M3 R = G[0].R;
  m.guncelle(Eigen::VectorXd::Zero(6));
  EXPECT_EQ(G[0].R, R);
  // Pulled back onto the point; then already on it.
  KonumSonucu s = m.konum(0.0);
  ASSERT_TRUE(s.k.has_value());
  EXPECT_GT(*s.k, 0);
  EXPECT_LT(G[0].r.norm(), 1e-9);
  EXPECT_EQ(m.konum(0.0).k, 0);
  // A residual of exactly the tolerance is not accepted.
  std::vector<Govde> H{govde(1, V3(0, 0, 0))};
  Model t(H, {}, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}, [](double) { return Uclu{KONUM_TOL, 0, 0}; }}});
  EXPECT_EQ(t.konum(0.0).k, 1);
  // NaN at the first evaluation: nothing moves.
  Model nan(H, {}, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}, [](double) { return Uclu{std::nan(""), 0, 0}; }}});
  const V3 once = H[0].r;
  const KonumSonucu kn = nan.konum(0.0);
  EXPECT_FALSE(kn.k.has_value());
  EXPECT_TRUE(std::isnan(kn.artik())) << kn.artik();  // the residual printed is NaN, never 0
  EXPECT_EQ(H[0].r, once);
  // Redundant but consistent rows: two revolute joints on one shaft pull a displaced body back.
  std::vector<Govde> R2{govde(1, V3(0, 0, 50))};
  Model r2(R2, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}, {"doner", 0, std::nullopt, {0, 0, 100}, {0, 0, 1}}},
           {});
  R2[0].r += V3(0.3, -0.2, 0.1);
  R2[0].R = exp_so3(V3(0.01, -0.02, 0.5));
  const KonumSonucu k2 = r2.konum(0.0);
  ASSERT_TRUE(k2.k.has_value());
  EXPECT_LT(r2.degerlendir(0).Phi.cwiseAbs().maxCoeff(), KONUM_TOL);
  EXPECT_LT((R2[0].R * V3(0, 0, 1) - V3(0, 0, 1)).norm(), 1e-9);
  // Contradictory: a point held at the origin and driven 5 mm along x: no convergence in 40 steps.
  std::vector<Govde> C{govde(1, V3(0, 0, 0))};
  Model c(C, {{"kuresel", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}},
          {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}, [](double) {
              return Uclu{5, 0, 0};
            }}});
  const KonumSonucu kc = c.konum(0.0);
  EXPECT_FALSE(kc.k.has_value());
  EXPECT_EQ(kc.artik(), kc.Phi.cwiseAbs().maxCoeff());
  EXPECT_GT(kc.artik(), 1.0);
}

namespace {

// Position, velocity and acceleration at time t; returns the accelerations.
Eigen::VectorXd coz(Model& m, double t) {
  const KonumSonucu k = m.konum(t);
  EXPECT_TRUE(k.k.has_value()) << t;
  Degerlendirme d = m.degerlendir(t);
  const Eigen::VectorXd v = en_kucuk_kareler(d.J, d.nu);
  for (int64_t b = 0; b < m.n; ++b) m.G[b].v = v.segment<3>(6 * b), m.G[b].w = v.segment<3>(6 * b + 3);
  d = m.degerlendir(t);
  return en_kucuk_kareler(d.J, d.gam);
}

}  // namespace

TEST(HareketKonum, KranBiyelMekanizmasi) {
  const double r = 50, L = 200, w = 2 * PI;  // 60 rev/min
  std::vector<Govde> G{govde(1, V3(25, 0, 0)), govde(2, V3(150, 0, 0)), govde(3, V3(250, 0, 0))};
  const std::vector<HazirMafsal> ic{{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}},
                                    {"doner", 0, 1, {50, 0, 0}, {0, 0, 1}},
                                    {"doner", 1, 2, {250, 0, 0}, {0, 0, 1}},
                                    {"kayar", 2, std::nullopt, {250, 0, 0}, {1, 0, 0}}};
  Model m(G, ic, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, (Motor{1, "sabit_hiz", 60.0}).fonksiyon(true)}});
  struct D {
    double aci, x, v, a;
  };
  const std::vector<D> tablo{{30, -8.267381, -191.357219, -1964.0775},
                             {90, -56.350833, -314.159265, 509.6642},
                             {150, -94.869922, -122.802047, 1454.8538}};
  size_t q = 0;
  for (int derece = 5; derece <= 150; derece += 5) {
    const double t = derece / 360.0;
    const Eigen::VectorXd a = coz(m, t);
    // Closed form of the slider.
    const double th = w * t, S = std::sqrt(L * L - r * r * std::sin(th) * std::sin(th));
    EXPECT_NEAR(G[2].r.x() - 250, r * std::cos(th) + S - 250, 1e-6);
    if (q < tablo.size() && derece == tablo[q].aci) {
      EXPECT_NEAR(G[2].r.x() - 250, tablo[q].x, 1e-6);
      EXPECT_NEAR(G[2].v.x(), tablo[q].v, 1e-6);
      EXPECT_NEAR(a[12], tablo[q].a, 1e-4);
      ++q;
    }
  }
  EXPECT_EQ(q, tablo.size());
}

TEST(HareketKonum, DortCubuk) {
  // Crank 40, coupler 120, rocker 80, ground 100; B above the ground line.
  hareket_yardimci::DortCubuk dc;
  std::vector<Govde>& G = dc.G;
  const std::vector<HazirMafsal>& ic = dc.ic;
  const std::vector<HazirMotor>& mot = dc.mot;
  Model m(G, ic, mot);
  EXPECT_EQ(m.kisit_satiri_sayisi(), 21);
  EXPECT_EQ(m.mafsal_satiri, (std::vector<Aralik>{{0, 5}, {5, 10}, {10, 15}, {15, 20}}));
  EXPECT_EQ(m.motor_satiri, (std::vector<Aralik>{{20, 21}}));
  const Sayilar s = m.sayilar();
  EXPECT_EQ(s, (Sayilar{3, 18, 21, 18, 3, 0}));
  for (int derece = 5; derece <= 90; derece += 5) coz(m, derece / 360.0);
  // Rocker angle from its rotation, and its speed.
  const double aci = std::atan2(G[2].R(1, 0), G[2].R(0, 0));
  EXPECT_NEAR(aci * 180 / PI, 17.536526, 1e-6);
  EXPECT_NEAR(G[2].w.z(), 3.386520, 1e-6);

  // Loosening: three redundant rows go without adding freedom; the driven joint stays.
  const std::vector<Gevsetme> o = gevsetme_onerisi(ic, G, mot, {0});
  EXPECT_FALSE(o.empty());
  std::vector<HazirMafsal> yeni = ic;
  for (const auto& g : o) {
    EXPECT_NE(g.mafsal, 1);
    EXPECT_EQ(yeni[g.mafsal - 1].tur, g.once);
    yeni[g.mafsal - 1].tur = g.sonra;
  }
  const Sayilar s2 = Model(G, yeni, mot).sayilar();
  EXPECT_EQ(s2.fazla, 0);
  EXPECT_EQ(s2.serbestlik, 0);
  for (const auto& b : G) {
    EXPECT_EQ(b.r, b.c0);
    EXPECT_EQ(b.R, M3::Identity());
  }
  // Every joint driven: nothing may change.
  EXPECT_TRUE(gevsetme_onerisi(ic, G, mot, {0, 1, 2, 3}).empty());
}

// ---------------------------------------------------------------- counts and determinacy
TEST(HareketSayim, SayilarVeBelirlilik) {
  std::vector<Govde> G{govde(1, V3(0, 0, 50))};
  const HazirMafsal d1{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}},
      d2{"doner", 0, std::nullopt, {0, 0, 100}, {0, 0, 1}};
  EXPECT_EQ(Model(G, {d1}, {}).sayilar(), (Sayilar{1, 6, 5, 5, 0, 1}));
  EXPECT_EQ(Model(G, {d1}, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, sabit(1)}}).sayilar(),
            (Sayilar{1, 6, 6, 6, 0, 0}));
  Model m(G, {d1, d2}, {});
  EXPECT_EQ(m.sayilar(), (Sayilar{1, 6, 10, 5, 5, 1}));
  const Eigen::MatrixXd J = m.degerlendir(0).J;
  const auto b = belirlilik_tablosu(J, m.mafsal_satiri, m, {0, 0}, {m.govde_kolu(0, d1.P), m.govde_kolu(0, d2.P)});
  for (const auto& s : b) {
    EXPECT_FALSE(s[2]);  // axial force
    EXPECT_TRUE(s[5]);   // moment about the axis
  }
  // The same with the body's centre off the axis, as a real part's is: the moment about the axis
  // is still determinate whatever rounding the lever arms leave in its zero coefficient row.
  for (const V3& c : {V3(100, 10, 10), V3(-73.3, 12.7, 41.1), V3(1234.5, -0.3, 987.6)}) {
    std::vector<Govde> Gy{govde(1, c)};
    const HazirMafsal y1{"doner", 0, std::nullopt, {0, 0, 10}, {0, 1, 0}},
        y2{"doner", 0, std::nullopt, {0, 20, 10}, {0, 1, 0}};
    Model my(Gy, {y1, y2}, {{"doner", 0, std::nullopt, {0, 0, 10}, {0, 1, 0}, sabit(1)}});
    const std::array<V3, 2> s_yerel{my.govde_kolu(0, y1.P), my.govde_kolu(0, y2.P)};
    // Turned about the axis as the motor turns it, the body's centre moving with it.
    for (const double a : {0.0, 0.7, 2.9}) {
      const M3 R = Eigen::AngleAxisd(a, V3::UnitY()).toRotationMatrix();
      Gy[0].R = R;
      Gy[0].r = V3(0, 0, 10) + R * (c - V3(0, 0, 10));
      const auto by = belirlilik_tablosu(my.degerlendir(a).J, my.mafsal_satiri, my, {0, 0}, {s_yerel[0], s_yerel[1]});
      for (const auto& s : by) {
        EXPECT_FALSE(s[1]) << c.transpose() << " " << a;  // axial force
        EXPECT_TRUE(s[4]) << c.transpose() << " " << a;   // moment about the axis
      }
    }
  }
  // Coefficients: a pure force on the point row gives that force and no moment at the point.
  const Eigen::MatrixXd C = tepki_katsayilari(J, m.mafsal_satiri[0], m, 0, m.govde_kolu(0, d1.P));
  EXPECT_LT((C.topLeftCorner(3, 3) + M3::Identity()).norm(), 1e-14);
  EXPECT_LT(C.bottomLeftCorner(3, 3).norm(), 1e-14);
  // Spherical joints: moment rows are zero and always determinate.
  Model k(G, {{"kuresel", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}, {"kuresel", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}},
          {});
  for (const auto& s :
       belirlilik_tablosu(k.degerlendir(0).J, k.mafsal_satiri, k, {0, 0}, {V3(0, 0, -50), V3(0, 0, -50)}))
    EXPECT_TRUE(s[3] && s[4] && s[5] && !s[0]);
  // Without redundancy every component is determinate.
  Model t(G, {d1}, {});
  const auto belirli = belirlilik_tablosu(t.degerlendir(0).J, t.mafsal_satiri, t, {0}, {t.govde_kolu(0, d1.P)});
  for (bool x : belirli[0]) EXPECT_TRUE(x);
}
