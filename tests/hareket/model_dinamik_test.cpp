// Motion forces and integration: applied forces against energy and power, driven Coulomb
// friction against closed forms, forward dynamics of a pendulum and a redundant four-bar, and
// RK4 runs against the pendulum's elliptic-integral period and a spring-mass oscillator.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kmq/hareket/hareket_ic.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using namespace hareket_yardimci;

namespace {

Eigen::VectorXd hizlar(const std::vector<Govde>& G) {
  Eigen::VectorXd V(6 * G.size());
  for (size_t k = 0; k < G.size(); ++k) V.segment<6>(6 * k) << G[k].v, G[k].w;
  return V;
}
void hiz_koy(std::vector<Govde>& G, const Eigen::VectorXd& V) {
  for (size_t k = 0; k < G.size(); ++k) G[k].v = V.segment<3>(6 * k), G[k].w = V.segment<3>(6 * k + 3);
}

// Velocities that satisfy the constraints at t.
void hizlari_coz(Model& m, double t) {
  const Degerlendirme d = m.degerlendir(t);
  hiz_koy(m.G, en_kucuk_kareler(d.J, d.nu));
}

// Positions and velocities pulled back onto the constraints after an integration step.
void izdus(Model& m, double t) {
  ASSERT_TRUE(m.konum(t).k.has_value());
  const Degerlendirme d = m.degerlendir(t);
  const Eigen::VectorXd V = hizlar(m.G);
  hiz_koy(m.G, V + en_kucuk_kareler(d.J, d.nu - d.J * V));
}

// Beam 200 x 20 x 20 mm of steel (0.628 kg) lying along x from the origin; pivot at (0, 10, 10).
constexpr double KIRIS_M = 200.0 * 20 * 20 * 7.85e-9;  // t
Govde kiris(int64_t no = 1) {
  const M3 J = KIRIS_M / 12.0 * V3(20 * 20 + 20 * 20, 200 * 200 + 20 * 20, 200 * 200 + 20 * 20).asDiagonal();
  return Govde(no, KIRIS_M, V3(100, 10, 10), J);
}
const Ucluk PIM{0, 10, 10};

// Multipliers of a driven state by the fixed point lam = lsq(Jᵀ, Q + Qf − Mm·acc), Qf = friction(lam).
Eigen::VectorXd ters_dinamik(Model& m, double t, const std::vector<HazirSurtunme>& sur,
                             const std::vector<std::array<bool, 6>>& belirli, const std::vector<int64_t>& il,
                             const std::vector<V3>& sl) {
  hizlari_coz(m, t);
  const Degerlendirme d = m.degerlendir(t);
  const Eigen::VectorXd acc = en_kucuk_kareler(d.J, d.gam);
  const Kuvvetler K = uygulanan_kuvvetler(m, {}, {}, t);
  Eigen::VectorXd Qf = Eigen::VectorXd::Zero(K.Q.size()), lam;
  for (int k = 0; k < 50; ++k) {
    lam = en_kucuk_kareler(d.J.transpose(), K.Q + Qf - K.Mm * acc);
    const Eigen::VectorXd Qn = surtunme_kuvveti(m, d.J, lam, sur, belirli, il, sl);
    if ((Qn - Qf).cwiseAbs().maxCoeff() <= 1e-10 * std::max(K.Q.cwiseAbs().maxCoeff(), 1.0)) break;
    Qf = Qn;
  }
  return lam;
}

}  // namespace

// ---------------------------------------------------------------- applied forces
TEST(HareketDinamik, MasseVeJiroskopikMoment) {
  const M3 J0 = V3(1, 2, 3).asDiagonal();
  struct Durum {
    V3 w;
    V3 beklenen;
  };
  // Spin about a principal axis gives no moment; otherwise −ω × (J ω), square to ω.
  for (const Durum& d : {Durum{{0, 0, 4}, {0, 0, 0}}, Durum{{1, 1, 0}, {0, 0, -1}}, Durum{{0, 2, 1}, {-2, 0, 0}}}) {
    std::vector<Govde> G{Govde(1, 2.0, V3::Zero(), J0)};
    G[0].w = d.w;
    Model m(G, {}, {}, Ucluk{0, 0, -9810});
    const Kuvvetler K = uygulanan_kuvvetler(m, {}, {}, 0.0);
    EXPECT_LT((K.Q.head<3>() - V3(0, 0, -19620)).norm(), 1e-9);
    EXPECT_LT((K.Q.tail<3>() - d.beklenen).norm(), 1e-12) << d.w.transpose();
    EXPECT_EQ(K.PE, 0.0);
  }
  std::vector<Govde> G{Govde(1, 2.0, V3::Zero(), J0)};
  G[0].R = exp_so3(V3(0.3, -0.2, 0.7));
  Model m(G, {}, {});
  const Kuvvetler K = uygulanan_kuvvetler(m, {}, {}, 0.0);
  Eigen::MatrixXd beklenen = Eigen::MatrixXd::Zero(6, 6);
  beklenen.topLeftCorner<3, 3>() = 2.0 * M3::Identity();
  beklenen.bottomRightCorner<3, 3>() = G[0].R * J0 * G[0].R.transpose();
  EXPECT_LT((K.Mm - beklenen).norm(), 1e-12);
  EXPECT_EQ(K.Q, Eigen::VectorXd::Zero(6));
}

// Springs and constant loads are conservative: their generalized force is minus the gradient of
// the spring energy plus the load potential in the bodies' correction coordinates.
TEST(HareketDinamik, YayVeYukEnerjidenTuretilir) {
  std::vector<Govde> G{Govde(1, 1e-3, V3(0, 0, 0), M3::Identity()), Govde(2, 2e-3, V3(80, 10, 0), M3::Identity())};
  G[0].R = exp_so3(V3(0.2, 0.1, -0.3));
  G[1].R = exp_so3(V3(-0.1, 0.4, 0.2));
  G[1].r = V3(85, 12, -3);
  const std::vector<HazirYay> yaylar{{0, {10, 5, 0}, 1, {70, 20, 5}, 2.0, 0.0, 40.0},
                                     {std::nullopt, {100, -30, 0}, 1, {90, 0, 0}, 0.5, 0.0, 10.0}};
  const std::vector<HazirDisYuk> dis{{0, {3, -2, 7}, {0, 0, 0}, {15, 0, 4}}, {1, {0, 5, 1}, {0, 0, 0}, {80, 10, 0}}};
  Model m(G, {}, {}, std::nullopt, dis);
  auto enerji = [&] { return uygulanan_kuvvetler(m, yaylar, {}, 0.0).PE + dis_potansiyeli(m); };
  const Eigen::VectorXd Q = uygulanan_kuvvetler(m, yaylar, {}, 0.0).Q;
  const std::vector<Govde> K = G;
  const double h = 1e-6;
  for (int c = 0; c < 12; ++c) {
    Eigen::VectorXd dq = Eigen::VectorXd::Zero(12);
    dq[c] = h;
    m.guncelle(dq);
    const double a = enerji();
    G = K;
    m.guncelle(-dq);
    const double b = enerji();
    G = K;
    EXPECT_NEAR(Q[c], -(a - b) / (2 * h), 1e-5 * std::max(1.0, std::abs(Q[c]))) << c;
  }
  // A constant moment enters only the moment entries and has no potential.
  const double V = dis_potansiyeli(m);
  Model mm(G, {}, {}, std::nullopt, {{0, {0, 0, 0}, {1, 2, 3}, {15, 0, 4}}});
  EXPECT_EQ(uygulanan_kuvvetler(mm, {}, {}, 0.0).Q.head<6>(), (Eigen::VectorXd(6) << 0, 0, 0, 1, 2, 3).finished());
  EXPECT_EQ(dis_potansiyeli(mm), 0.0);
  EXPECT_NE(V, 0.0);
}

// Dampers only dissipate: the power of the applied force is −Σ c·(rate)², the gyroscopic
// moment doing no work.
TEST(HareketDinamik, SonumGucu) {
  std::vector<Govde> G{Govde(1, 1e-3, V3(0, 0, 0), V3(1, 2, 3).asDiagonal()),
                       Govde(2, 2e-3, V3(50, 0, 0), V3(2, 1, 1).asDiagonal())};
  G[0].R = exp_so3(V3(0.1, 0.2, 0.3));
  G[0].v = V3(10, -5, 3), G[0].w = V3(0.5, -1, 2);
  G[1].v = V3(-4, 8, 1), G[1].w = V3(1, 0.3, -0.7);
  const std::vector<HazirYay> yaylar{{0, {5, 5, 0}, 1, {60, 0, 10}, 0.0, 0.3, 0.0}};
  const std::vector<HazirSonum> sonum{{"doner", 0, 1, {20, 0, 0}, {0, 0.6, 0.8}, 7.0},
                                      {"kayar", 1, std::nullopt, {55, 5, 0}, {1, 0, 0}, 0.2}};
  Model m(G, {}, {});
  const Kuvvetler K = uygulanan_kuvvetler(m, yaylar, sonum, 0.0);
  auto nokta_hizi = [&](int i, const V3& P) { return V3(G[i].v + G[i].w.cross(G[i].R * (P - G[i].c0))); };
  const V3 pi = G[0].r + G[0].R * (V3(5, 5, 0) - G[0].c0), pj = G[1].r + G[1].R * (V3(60, 0, 10) - G[1].c0);
  const double Ld = (nokta_hizi(0, {5, 5, 0}) - nokta_hizi(1, {60, 0, 10})).dot((pi - pj).normalized());
  const double wz = (G[0].w - G[1].w).dot(G[1].R * V3(0, 0.6, 0.8));
  const double vx = nokta_hizi(1, {55, 5, 0}).x();
  EXPECT_NEAR(K.Q.dot(hizlar(G)), -(0.3 * Ld * Ld + 7.0 * wz * wz + 0.2 * vx * vx), 1e-9);
  // A revolute damper with relative spin square to its axis gives nothing.
  G[1].w = G[0].w + V3(0, 0.8, -0.6);
  const Kuvvetler K2 = uygulanan_kuvvetler(m, {}, {sonum[0]}, 0.0);
  EXPECT_LT((K2.Q - uygulanan_kuvvetler(m, {}, {}, 0.0).Q).norm(), 1e-12);
}

TEST(HareketDinamik, UclariCakisanYay) {
  std::vector<Govde> G{govde(1, V3(0, 0, 0))};
  const std::vector<HazirYay> yaylar{{0, {1, 0, 0}, std::nullopt, {50, 0, 0}, 1.0, 0.0, 10.0},
                                     {std::nullopt, {30, 0, 0}, 0, {10, 0, 0}, 1.0, 0.0, 10.0}};
  Model m(G, {}, {});
  EXPECT_NO_THROW(uygulanan_kuvvetler(m, yaylar, {}, 0.05));
  G[0].r = V3(20, 0, 0);  // the second spring's body point now lies on its ground point
  EXPECT_EQ(hata([&] { uygulanan_kuvvetler(m, yaylar, {}, 0.05); }),
            "Yay 2: iki ucu t = 0,0500 sn'de çakıştı (yay doğrultusu yok).");
}

// ---------------------------------------------------------------- driven friction
// Beam turning at 60 rev/min about z with gravity along the axis: the pin carries m ω² d
// radially, so the motor supplies μ r m ω² d = 1.2396 N·mm against friction.
TEST(HareketDinamik, DonerSurtunmeMotorTorku) {
  std::vector<Govde> G{kiris()};
  const double w = 2 * PI;
  Model m(G, {{"doner", 0, std::nullopt, PIM, {0, 0, 1}}}, {{"doner", 0, std::nullopt, PIM, {0, 0, 1}, sabit(w)}},
          Ucluk{0, 0, -9810});
  const std::vector<HazirSurtunme> sur{{0, "doner", 0, std::nullopt, PIM, {0, 0, 1}, 0.1, 5.0, 0.1}};
  const std::vector<int64_t> il{0};
  const std::vector<V3> sl{V3(-100, 0, 0)};
  std::vector<std::array<bool, 6>> hepsi(1);
  hepsi[0].fill(true);
  const Eigen::VectorXd lam = ters_dinamik(m, 0.0, sur, hepsi, il, sl);
  const int64_t motor = m.motor_satiri[0].bas;
  EXPECT_NEAR(-lam[motor], 0.1 * 5.0 * KIRIS_M * w * w * 100.0, 1e-9);
  EXPECT_NEAR(-lam[motor], 1.2396, 5e-5);
  EXPECT_NEAR(ters_dinamik(m, 0.0, {}, hepsi, il, sl)[motor], 0.0, 1e-12);
  // Radial components marked indeterminate carry no normal force.
  auto maske = hepsi;
  maske[0][0] = maske[0][1] = false;
  EXPECT_NEAR(ters_dinamik(m, 0.0, sur, maske, il, sl)[motor], 0.0, 1e-12);
}

// Block sliding on a prismatic joint under gravity: the linear motor pushes μ·m·g against the
// motion; reversing the speed reverses it, a block at rest has none.
TEST(HareketDinamik, KayarSurtunmeMotorKuvveti) {
  const double kutle = 2e-3, mu = 0.2, g = 9810;
  for (double hiz : {150.0, -150.0, 0.0}) {
    std::vector<Govde> G{Govde(1, kutle, V3(0, 0, 10), M3::Identity())};
    Model m(G, {{"kayar", 0, std::nullopt, {0, 0, 10}, {1, 0, 0}}},
            {{"kayar", 0, std::nullopt, {0, 0, 10}, {1, 0, 0}, sabit(hiz)}}, Ucluk{0, 0, -g});
    const std::vector<HazirSurtunme> sur{{0, "kayar", 0, std::nullopt, {0, 0, 10}, {1, 0, 0}, mu, 3.0, mu}};
    std::vector<std::array<bool, 6>> hepsi(1);
    hepsi[0].fill(true);
    const Eigen::VectorXd lam = ters_dinamik(m, 0.0, sur, hepsi, {0}, {V3(0, 0, 0)});
    const double beklenen = hiz > 0 ? mu * kutle * g : hiz < 0 ? -mu * kutle * g : 0.0;
    EXPECT_NEAR(-lam[m.motor_satiri[0].bas], beklenen, 1e-12) << hiz;
  }
}

// Friction between two moving bodies acts on both, opposite, each with its own lever.
TEST(HareketDinamik, IkiGovdeArasiSurtunme) {
  std::vector<Govde> G{govde(1, V3(0, 0, 0)), govde(2, V3(30, 20, 0))};
  G[0].v = V3(5, 0, 0);
  G[1].v = V3(-5, 0, 0);
  Model m(G, {{"kayar", 0, 1, {10, 5, 0}, {1, 0, 0}}}, {});
  const Degerlendirme d = m.degerlendir(0.0);
  Eigen::VectorXd lam = Eigen::VectorXd::Zero(d.J.rows());
  // Multipliers that press body 0 with 4 N along y at the joint point.
  const Eigen::MatrixXd C = tepki_katsayilari(d.J, m.mafsal_satiri[0], m, 0, V3(10, 5, 0));
  lam = en_kucuk_kareler(C.topRows(3), V3(0, 4, 0));
  std::vector<std::array<bool, 6>> hepsi(1);
  hepsi[0].fill(true);
  const Eigen::VectorXd Q = surtunme_kuvveti(m, d.J, lam, {{0, "kayar", 0, 1, {10, 5, 0}, {1, 0, 0}, 0.5, 0.0, 0.5}},
                                             hepsi, {0}, {V3(10, 5, 0)});
  const V3 f(-2, 0, 0);  // −μ·|N| along the relative slide of body 0
  Eigen::VectorXd beklenen(12);
  beklenen << f, V3(10, 5, 0).cross(f), -f, -V3(-20, -15, 0).cross(f);
  EXPECT_LT((Q - beklenen).norm(), 1e-12) << Q.transpose();
}

// ---------------------------------------------------------------- forward dynamics
// Pendulum beam, horizontal and turning: angular acceleration m g d / I_O about the pin, centre
// acceleration α × d − ω² d, and the pin force m (a − g).
TEST(HareketDinamik, SarkacIvmesi) {
  std::vector<Govde> G{kiris()};
  const double g = 9810, w = 2.0, IO = KIRIS_M * (200.0 * 200 + 20 * 20) / 12 + KIRIS_M * 100 * 100;
  G[0].w = V3(0, w, 0);
  G[0].v = V3(0, w, 0).cross(V3(100, 0, 0));
  Model m(G, {{"doner", 0, std::nullopt, PIM, {0, 1, 0}}}, {}, Ucluk{0, 0, -g});
  const IleriIvme s = ileri_ivme(m, 0.0, {}, {});
  const double alfa = KIRIS_M * g * 100 / IO;
  EXPECT_NEAR(s.a[4], alfa, 1e-9 * alfa);
  const V3 ac = V3(0, alfa, 0).cross(V3(100, 0, 0)) - w * w * V3(100, 0, 0);
  EXPECT_LT((s.a.head<3>() - ac).norm(), 1e-8 * ac.norm());
  const Eigen::MatrixXd C = tepki_katsayilari(s.J, m.mafsal_satiri[0], m, 0, V3(-100, 0, 0));
  const V3 F = C.topRows(3) * s.lam.segment(0, 5);
  EXPECT_LT((F - KIRIS_M * (ac - V3(0, 0, -g))).norm(), 1e-9);
  EXPECT_EQ(s.J, m.degerlendir(0.0).J);
}

// An unmotored four-bar under gravity has redundant rows: the accelerations equal those of an
// independent subset of rows, and the constraint forces Jᵀλ agree.
TEST(HareketDinamik, FazlaKisitliDortCubuk) {
  DortCubuk d;
  for (size_t k = 0; k < 3; ++k) d.G[k] = Govde(k + 1, 1e-3 * (k + 1), d.G[k].c0, (k + 1.0) * M3::Identity());
  Model m(d.G, d.ic, {}, Ucluk{0, -9810, 0});
  d.G[0].w = V3(0, 0, 3);
  d.G[0].v = V3(0, 0, 3).cross(d.G[0].c0);
  const Degerlendirme h = m.degerlendir(0.0);
  hiz_koy(d.G, hizlar(d.G) + en_kucuk_kareler(h.J, h.nu - h.J * hizlar(d.G)));
  ASSERT_GT(d.G[2].w.norm(), 0.1);
  const IleriIvme s = ileri_ivme(m, 0.0, {}, {});
  const Degerlendirme e = m.degerlendir(0.0);
  ASSERT_GT(m.sayilar().fazla, 0);
  std::vector<int> satirlar;
  Eigen::MatrixXd Jb(0, 18);
  for (int r = 0; r < e.J.rows(); ++r) {
    Eigen::MatrixXd deneme(Jb.rows() + 1, 18);
    deneme << Jb, e.J.row(r);
    if (rank(deneme) > Jb.rows()) Jb = deneme, satirlar.push_back(r);
  }
  const int64_t mb = Jb.rows();
  Eigen::VectorXd gb(mb);
  for (int64_t k = 0; k < mb; ++k) gb[k] = e.gam[satirlar[k]];
  const Kuvvetler K = uygulanan_kuvvetler(m, {}, {}, 0.0);
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(18 + mb, 18 + mb);
  A << K.Mm, Jb.transpose(), Jb, Eigen::MatrixXd::Zero(mb, mb);
  Eigen::VectorXd b(18 + mb);
  b << K.Q, gb;
  const Eigen::VectorXd x = A.fullPivLu().solve(b);
  EXPECT_LT((s.a - x.head(18)).norm(), 1e-8 * x.head(18).norm());
  EXPECT_LT((e.J.transpose() * s.lam - Jb.transpose() * x.tail(mb)).norm(), 1e-8 * K.Q.norm());
}

TEST(HareketDinamik, Dexpinv) {
  EXPECT_EQ(dexpinv(V3::Zero(), V3(1, 2, 3)), V3(1, 2, 3));
  EXPECT_LT((dexpinv(V3(0.2, 0.4, 0.6), V3(1, 2, 3)) - V3(1, 2, 3)).norm(), 1e-15);
  EXPECT_LT((dexpinv(V3(0, 0, 0.1), V3(1, 0, 0)) - V3(1 - 0.01 / 12, -0.05, 0)).norm(), 1e-15);
}

// ---------------------------------------------------------------- RK4 step
// A disc spinning freely about its axis keeps its speed and turns by ω h per step.
TEST(HareketDinamik, SerbestDonenDisk) {
  std::vector<Govde> G{Govde(1, 1e-3, V3(0, 0, 5), V3(1, 1, 2).asDiagonal())};
  G[0].w = V3(0, 0, 3);
  Model m(G, {{"doner", 0, std::nullopt, {0, 0, 5}, {0, 0, 1}}}, {});
  const M3 R0 = G[0].R;
  double Phi = 0.0;
  for (int k = 0; k < 5; ++k) Phi = std::max(Phi, rk4_adim(m, 0.1 * k, 0.1, {}, {}));
  EXPECT_LT((G[0].R - exp_so3(V3(0, 0, 1.5)) * R0).norm(), 1e-13);
  EXPECT_LT((G[0].w - V3(0, 0, 3)).norm(), 1e-13);
  EXPECT_LT((G[0].r - V3(0, 0, 5)).norm(), 1e-13);
  EXPECT_LT(Phi, 1e-12);
}

// The beam as a free pendulum: half period 2 √(I_O / (m g d)) K(sin(θ0/2)), energy kept.
TEST(HareketDinamik, SarkacYariPeriyodu) {
  const double g = 9810, IO = KIRIS_M * (200.0 * 200 + 20 * 20) / 12 + KIRIS_M * 100 * 100;
  const double yari0 = 2 * std::sqrt(IO / (KIRIS_M * g * 100));
  struct Durum {
    double aci;
    double beklenen;
  };
  // Released horizontal (0.43285 s) and 10° from hanging (half of 0.73483 s).
  for (const Durum& d : {Durum{PI / 2, 0.43285}, Durum{PI / 18, 0.73483 / 2}}) {
    const double yari = yari0 * std::comp_ellint_1(std::sin(d.aci / 2));
    EXPECT_NEAR(yari, d.beklenen, 1e-5);
    const V3 gv = g * V3(std::sin(PI / 2 - d.aci), 0, -std::cos(PI / 2 - d.aci));
    std::vector<Govde> G{kiris()};
    Model m(G, {{"doner", 0, std::nullopt, PIM, {0, 1, 0}}}, {}, Ucluk{gv.x(), gv.y(), gv.z()});
    auto enerji = [&] {
      return 0.5 * KIRIS_M * G[0].v.squaredNorm() + 0.5 * G[0].w.dot(G[0].Jw() * G[0].w) - KIRIS_M * gv.dot(G[0].r);
    };
    const double E0 = enerji(), h = 1e-3;
    double t = 0.0, w_once = 0.0, an = NAN, sapma = 0.0;
    for (int k = 0; k < 1000 && std::isnan(an); ++k) {
      rk4_adim(m, t, h, {}, {});
      t += h;
      izdus(m, t);
      sapma = std::max(sapma, std::abs(enerji() - E0));
      const double wy = G[0].w.y();
      if (k > 0 && wy * w_once < 0) an = t - h * wy / (wy - w_once);
      w_once = wy;
    }
    EXPECT_NEAR(an, yari, 1e-5 * yari) << d.aci;
    EXPECT_LT(sapma, 1e-6 * KIRIS_M * g * 100);
  }
}

// Cube of 20 mm on a prismatic joint with a 1 N/mm spring: x(t) = x0 cos(√(k/m) t), period
// 0.049792 s; halving the step cuts the largest error over a period about 16-fold; with the
// spring's energy included, energy is kept.
TEST(HareketDinamik, YayKutleRk4Yakinsamasi) {
  const double kutle = 20.0 * 20 * 20 * 7.85e-9, k = 1.0, T = 2 * PI * std::sqrt(kutle / k);
  EXPECT_NEAR(T, 0.049792, 1e-6);
  const std::vector<HazirYay> yaylar{{std::nullopt, {-40, 10, 10}, 0, {10, 10, 10}, k, 0.0, 50.0}};
  auto hata_T = [&](int N) {
    std::vector<Govde> G{Govde(1, kutle, V3(10, 10, 10), kutle * 800.0 / 12 * M3::Identity())};
    G[0].r = V3(12, 10, 10);
    Model m(G, {{"kayar", 0, std::nullopt, {10, 10, 10}, {1, 0, 0}}}, {});
    auto enerji = [&] { return 0.5 * kutle * G[0].v.squaredNorm() + uygulanan_kuvvetler(m, yaylar, {}, 0.0).PE; };
    const double E0 = enerji(), h = T / N;
    double sapma = 0.0, hata = 0.0;
    for (int s = 0; s < N; ++s) {
      rk4_adim(m, s * h, h, yaylar, {});
      izdus(m, (s + 1) * h);
      sapma = std::max(sapma, std::abs(enerji() - E0));
      hata = std::max(hata, std::abs(G[0].r.x() - 10.0 - 2.0 * std::cos(2 * PI * (s + 1) / N)));
    }
    EXPECT_LT(sapma, 1e-3 * E0) << N;
    return hata;
  };
  const double e1 = hata_T(40), e2 = hata_T(80);
  EXPECT_LT(e1, 1e-3);
  EXPECT_GT(e1 / e2, 12.0);
  EXPECT_LT(e1 / e2, 20.0);
}
