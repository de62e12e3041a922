// Joint friction in free motion: a cube on an inclined slide, a spring-held cube that sticks and
// slips, shared static friction, the projection's failure and the friction summary.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/surtunme.h"
#include "kmq/temel/hatalar.h"
#include "tests/hareket/yardimci.h"

namespace {

using namespace kmq::hareket;
using kmq::hareket::ic::SurtunmeErisimi;
using kmq::surtunme::Cozum;
using kmq::surtunme::HizSatiri;
using kmq::surtunme::Surtunme;

constexpr double PI = std::numbers::pi;
constexpr double YER = 9810.0;     // mm/s²
constexpr double M_KUP = 6.28e-5;  // 20 mm steel cube, t

Govde kup(const V3& c) { return Govde(1, M_KUP, c, M3::Identity() * (M_KUP * 400.0 / 6.0)); }

HazirSurtunme kayar_surtunme(int64_t k, const Ucluk& z, double mu, double mus) {
  return HazirSurtunme{k, "kayar", 0, std::nullopt, {0, 0, 0}, z, mu, 0.0, mus};
}

// The driver's loop over output instants, with the per-sample arrays of the record.
struct Kosu {
  kmq::surtunme::KipDizisi kip;
  kmq::surtunme::KuvvetDizisi kuv;
  Eigen::VectorXd isi, KE;
  Gecmis r, v, w;
  std::vector<Cozum> cozumler;
  double artik = 0.0;
};

double kinetik(const std::vector<Govde>& G) {
  double e = 0.0;
  for (const auto& b : G) e += 0.5 * b.m * b.v.squaredNorm() + 0.5 * b.w.dot(b.Jw() * b.w);
  return e;
}

Kosu kos(Surtunme& s, Model& model, double son, int64_t n) {
  Kosu k;
  const int64_t f = static_cast<int64_t>(s.fr.size()), m = model.n;
  k.kip.resize(n, f);
  k.kuv.resize(n, f);
  k.isi.resize(n);
  k.KE.resize(n);
  k.r.resize(n, 3 * m);
  k.v.resize(n, 3 * m);
  k.w.resize(n, 3 * m);
  const bool fazla = model.sayilar().fazla > 0;
  s.belirlilik(model.degerlendir(0.0).J, fazla);
  s.karar(0.0);
  std::optional<Cozum> c = s.coz(0.0);
  for (int64_t i = 0; i < n; ++i) {
    const double t = son * static_cast<double>(i) / static_cast<double>(n - 1);
    if (i > 0) {
      const double t0 = son * static_cast<double>(i - 1) / static_cast<double>(n - 1);
      if (fazla && s.belirlilik(model.degerlendir(t0).J, true)) c.reset();
      auto [a, cc] = s.adim(t0, t, c);
      k.artik = std::max(k.artik, a);
      c = std::move(cc);
    }
    const auto [kip, kuv] = s.kayit(*c);
    k.kip.row(i) = kip.transpose();
    k.kuv.row(i) = kuv.transpose();
    k.isi[i] = s.W;
    k.KE[i] = kinetik(model.G);
    for (int64_t b = 0; b < m; ++b) {
      vektor_koy(k.r, i, b, model.G[b].r);
      vektor_koy(k.v, i, b, model.G[b].v);
      vektor_koy(k.w, i, b, model.G[b].w);
    }
    k.cozumler.push_back(*c);
  }
  return k;
}

// ---------------------------------------------------------------- cube on a 30° slide
struct EgikKup {
  std::vector<Govde> G{kup(V3::Zero())};
  V3 u{std::cos(PI / 6), 0.0, -std::sin(PI / 6)};  // downhill
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {u.x(), u.y(), u.z()}}}, {}, Ucluk{0, 0, -YER}};
  Surtunme s;
  explicit EgikKup(double mu)
      : s(model, {kayar_surtunme(0, {u.x(), u.y(), u.z()}, mu, mu)}, {}, {}, {0}, {model.govde_kolu(0, {0, 0, 0})}) {}
};

TEST(SurtunmeEgik, StaticFrictionHoldsTheCubeAtMuPointSix) {
  EgikKup e(0.6);
  const Kosu k = kos(e.s, e.model, 0.5, 11);
  const double tutma = M_KUP * YER * 0.5;  // m g sin 30° = 0.30803 N
  EXPECT_NEAR(tutma, 0.30803, 1e-5);
  for (int64_t i = 0; i < 11; ++i) {
    EXPECT_EQ(k.kip(i, 0), kmq::surtunme::YAPISIK) << i;
    EXPECT_NEAR(k.kuv(i, 0), -tutma, 1e-9) << i;  // along the axis: uphill
    EXPECT_NEAR(k.cozumler[i].util[0], std::tan(PI / 6) / 0.6, 1e-9);
  }
  EXPECT_LT((e.G[0].r).norm(), 1e-9);
  EXPECT_EQ(k.isi[10], 0.0);
  ASSERT_EQ(e.s.olaylar.size(), 1u);
  EXPECT_EQ(e.s.olaylar[0], (kmq::surtunme::Olay{0.0, 1, "yapıştı"}));

  std::vector<std::string> uyarilar;
  const auto b = surtunme_bilgisi(e.s, k.kip, k.kuv, k.isi, k.KE, k.v, k.w, {}, uyarilar);
  ASSERT_TRUE(b.durma.has_value());
  EXPECT_EQ(*b.durma, 0.0);
  EXPECT_EQ(b.mafsallar, std::vector<int64_t>{1});
  ASSERT_EQ(uyarilar.size(), 1u);
  EXPECT_EQ(uyarilar[0], "Sürtünme: mekanizma başından beri kıpırdamıyor — durgun sürtünme yüklere karşı tutuyor.");
}

TEST(SurtunmeEgik, TheCubeSlidesWithCoulombFrictionAtMuPointTwo) {
  EgikKup e(0.2);
  const Kosu k = kos(e.s, e.model, 0.5, 51);
  const double a = YER * (0.5 - 0.2 * std::cos(PI / 6));
  EXPECT_NEAR(a, 3205.86, 0.01);
  const double yol = e.G[0].r.dot(e.u);
  EXPECT_NEAR(yol, 0.5 * a * 0.25, 1e-6 * yol);
  EXPECT_NEAR(yol, 400.73, 0.01);
  EXPECT_NEAR(e.G[0].v.dot(e.u), a * 0.5, 1e-6);
  EXPECT_NEAR(k.cozumler.back().a.head<3>().dot(e.u), a, 1e-6);
  const double N = M_KUP * YER * std::cos(PI / 6);
  EXPECT_NEAR(k.isi[50], 0.2 * N * yol, 1e-6);
  EXPECT_NEAR(k.isi[50], 42.761, 1e-3);
  // Energy: the height lost goes into motion and friction work.
  const double dusus = -e.G[0].r.z() * M_KUP * YER;
  EXPECT_NEAR(dusus, k.KE[50] + k.isi[50], 1e-9 * dusus);
  for (int64_t i = 0; i < 51; ++i) {
    EXPECT_EQ(k.kip(i, 0), 1);
    EXPECT_NEAR(k.kuv(i, 0), -0.2 * N, 1e-9);
  }
  ASSERT_EQ(e.s.olaylar.size(), 1u);
  EXPECT_EQ(e.s.olaylar[0], (kmq::surtunme::Olay{0.0, 1, "kayıyor +1"}));
  EXPECT_LT(k.artik, 1e-6);

  std::vector<std::string> uyarilar;
  const auto b = surtunme_bilgisi(e.s, k.kip, k.kuv, k.isi, k.KE, k.v, k.w, {}, uyarilar);
  EXPECT_FALSE(b.durma.has_value());
  EXPECT_TRUE(uyarilar.empty());
}

// ---------------------------------------------------------------- spring-held cube: stick and slip
TEST(SurtunmeYay, TheSpringCubeLosesAmplitudeEachHalfSwingAndSticks) {
  std::vector<Govde> G{kup(V3::Zero())};
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -YER}};
  // 1 N/mm, rest length 10 mm, anchored 11 mm away: stretched 1 mm.
  const std::vector<HazirYay> yay{{0, {0, 0, 0}, std::nullopt, {-11, 0, 0}, 1.0, 0.0, 10.0}};
  Surtunme s(model, {kayar_surtunme(0, {1, 0, 0}, 0.1, 0.1)}, yay, {}, {0}, {model.govde_kolu(0, {0, 0, 0})});
  const Kosu k = kos(s, model, 0.25, 501);

  const double yarim = PI * std::sqrt(M_KUP / 1.0), dusum = 2.0 * 0.1 * M_KUP * YER / 1.0;
  EXPECT_NEAR(yarim, 0.024896, 1e-6);
  EXPECT_NEAR(dusum, 0.12321, 1e-5);
  ASSERT_EQ(s.olaylar.size(), 9u);
  for (int q = 0; q < 8; ++q) {
    EXPECT_NEAR(s.olaylar[q].t, q * yarim, 1e-7) << q;  // RK4 phase error ~3e-9 per half swing
    EXPECT_EQ(s.olaylar[q].kip, q % 2 == 0 ? "kayıyor \u22121" : "kayıyor +1") << q;
  }
  EXPECT_EQ(s.olaylar[8].kip, "yapıştı");
  EXPECT_NEAR(s.olaylar[8].t, 8 * yarim, 1e-7);
  EXPECT_NEAR(s.olaylar[8].t, 0.19917, 1e-5);
  const double kalan = 1.0 - 8 * dusum;
  EXPECT_NEAR(kalan, 0.01429, 1e-5);
  EXPECT_NEAR(G[0].r.x() + 1.0, kalan, 1e-7);  // stretch = x + 1
  EXPECT_NEAR(k.isi[500], 0.5 * (1.0 - kalan * kalan), 1e-7);
  EXPECT_NEAR(k.isi[500], 0.49990, 1e-5);
  EXPECT_EQ(k.kip(500, 0), kmq::surtunme::YAPISIK);
  EXPECT_NEAR(k.kuv(500, 0), kalan, 1e-7);  // holds the spring's pull toward -x
  EXPECT_EQ(s.tasma, 0);

  std::vector<std::string> uyarilar;
  const auto b = surtunme_bilgisi(s, k.kip, k.kuv, k.isi, k.KE, k.v, k.w, {}, uyarilar);
  ASSERT_TRUE(b.durma.has_value());
  EXPECT_NEAR(*b.durma, 0.19917, 1e-5);
  ASSERT_EQ(uyarilar.size(), 1u);
  EXPECT_EQ(uyarilar[0], "Sürtünme: mekanizma t = 0,199 sn'de durdu — durgun sürtünme yüklere karşı tutuyor.");
}

// ---------------------------------------------------------------- sharing of static friction
// Two friction entries on one slide hold the same freedom; capacities 3 N and 1 N against a 2 N push.
TEST(SurtunmePaylasim, CoupledStuckJointsShareTheLoadByCapacity) {
  std::vector<Govde> G{Govde(1, 1.0, V3::Zero(), M3::Identity())};
  const std::vector<HazirDisYuk> dis{{0, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -10.0}, dis};
  Surtunme s(model, {kayar_surtunme(0, {1, 0, 0}, 0.3, 0.3), kayar_surtunme(0, {1, 0, 0}, 0.1, 0.1)}, {}, {}, {0},
             {V3::Zero()});
  s.belirlilik(model.degerlendir(0.0).J, false);
  s.karar(0.0);
  EXPECT_EQ(s.yap, (std::vector<bool>{true, true}));
  const Cozum c = s.coz(0.0);
  ASSERT_EQ(c.util.size(), 2u);
  EXPECT_NEAR(c.util[0], 0.5, 1e-9);
  EXPECT_NEAR(c.util[1], 0.5, 1e-9);
  EXPECT_NEAR(c.lamS.sum(), 2.0, 1e-9);
  EXPECT_LT(c.a.norm(), 1e-9);
  const auto [kip, kuv] = s.kayit(c);
  EXPECT_EQ(kip, (kmq::surtunme::KipSatiri(2) << 2, 2).finished());
  EXPECT_NEAR(kuv[0], -1.5, 1e-9);
  EXPECT_NEAR(kuv[1], -0.5, 1e-9);
}

// _dagit on hand-made data: normal force of joint q is |λ_q|, μs = 1.
struct Dagitim {
  std::vector<Govde> G{Govde(1, 1.0, V3::Zero(), M3::Identity())};
  Model model{G, {}, {}};
  Surtunme s{model, {kayar_surtunme(0, {0, 0, 1}, 1, 1), kayar_surtunme(1, {0, 0, 1}, 1, 1)}, {}, {}, {}, {}};
  std::vector<kmq::surtunme::NormalVerisi> hz;
  Dagitim(int q0, int q1) {
    for (int q : {q0, q1}) {
      Eigen::MatrixXd C = Eigen::MatrixXd::Zero(3, 2);
      C(0, q) = 1.0;
      hz.push_back({C, {0, 2}, V3(0, 0, 1), 1.0});
    }
  }
};

TEST(SurtunmePaylasim, LinearProgramFallbacks) {
  {  // capacity 0 that no sharing brings to zero: the input comes back unchanged
    Dagitim d(0, 1);
    const Eigen::Vector4d x(0.0, 1.0, 2.0, 0.0);
    const Eigen::Vector4d Zr(0, 0, 0, 1);
    EXPECT_EQ(SurtunmeErisimi::_dagit(d.s, d.hz, x, Zr, {0, 1}, 0, 2), Eigen::VectorXd(x));
  }
  {  // pass 1 shares (2, 0) into (1, 1) and so drives λ1, both capacities, to 0: pass 2 fails
    Dagitim d(1, 1);
    const Eigen::Vector4d x(0.0, 1.0, 2.0, 0.0);
    const Eigen::Vector4d Zr(0, -1, -1, 1);
    const Eigen::VectorXd y = SurtunmeErisimi::_dagit(d.s, d.hz, x, Zr, {0, 1}, 0, 2);
    EXPECT_TRUE(y.isApprox(Eigen::Vector4d(0, 0, 1, 1), 1e-9)) << y.transpose();
  }
  {  // capacities 3 and 1, load 2: utilisation 0.5 each
    Dagitim d(0, 1);
    const Eigen::Vector4d x(3.0, 1.0, 2.0, 0.0);
    const Eigen::Vector4d Zr(0, 0, 1, -1);
    const Eigen::VectorXd y = SurtunmeErisimi::_dagit(d.s, d.hz, x, Zr, {0, 1}, 0, 2);
    EXPECT_NEAR(y[2], 1.5, 1e-9);
    EXPECT_NEAR(y[3], 0.5, 1e-9);
  }
}

TEST(SurtunmeLp, ClpSolvesAndReportsInfeasibility) {
  // min -x - y, x + y <= 4, x <= 3, y in [0, 2]
  Eigen::MatrixXd A(2, 2);
  A << 1, 1, 1, 0;
  const auto x = kmq::surtunme::dogrusal_program(Eigen::Vector2d(-1, -2), A, Eigen::Vector2d(4, 3),
                                                 Eigen::Vector2d(-INFINITY, 0), Eigen::Vector2d(INFINITY, 2));
  ASSERT_TRUE(x);
  EXPECT_NEAR((*x)[0], 2.0, 1e-9);
  EXPECT_NEAR((*x)[1], 2.0, 1e-9);
  Eigen::MatrixXd B(1, 1);
  B << 1;
  EXPECT_FALSE(kmq::surtunme::dogrusal_program(Eigen::VectorXd::Ones(1), B, Eigen::VectorXd::Constant(1, -1),
                                               Eigen::VectorXd::Zero(1), Eigen::VectorXd::Constant(1, INFINITY)));
}

TEST(SurtunmeBrent, FindsRootsWithinTolerance) {
  const double x = kmq::surtunme::brent([](double t) { return std::cos(t) - t; }, 0.0, 1.0, 1.0, std::cos(1.0) - 1.0,
                                        1e-14, 4 * 2.220446049250313e-16);
  EXPECT_NEAR(x, 0.7390851332151607, 1e-13);
  int say = 0;
  const double y = kmq::surtunme::brent(
      [&](double t) {
        ++say;
        return t * t * t - 2.0;
      },
      0.0, 2.0, -2.0, 6.0, 1e-12, 0.0);
  EXPECT_NEAR(y, std::cbrt(2.0), 1e-11);
  EXPECT_LT(say, 40);
}

// ---------------------------------------------------------------- projection
TEST(SurtunmeIzdusum, StuckJointGetsZeroSpeedAndAFailedPositionNamesTheTime) {
  std::vector<Govde> G{kup(V3::Zero())};
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -9810.0}};
  Surtunme s(model, {kayar_surtunme(0, {1, 0, 0}, 0.1, 0.1)}, {}, {}, {0}, {V3::Zero()});
  G[0].v = V3(3.0, 4.0, 0.0);
  G[0].r = V3(0.0, 0.001, 0.0);
  s.izdusum(0.0);
  EXPECT_NEAR(G[0].r.y(), 0.0, 1e-9);
  EXPECT_TRUE(G[0].v.isApprox(V3(3, 0, 0), 1e-12));  // sliding: only the joint's rows
  s.yap[0] = true;
  s.izdusum(0.0);
  EXPECT_LT(G[0].v.norm(), 1e-12);

  G[0].v = V3(1, 0, 0);
  G[0].r.x() = std::nan("");
  EXPECT_EQ(hareket_yardimci::hata([&] { s.izdusum(0.125); }),
            "t = 0,1250 sn'de konum çözülemedi (serbest hareket): zaman adımını küçültün (adım sayısını artırın).");
  EXPECT_EQ(G[0].v, V3(1, 0, 0));
}

// ---------------------------------------------------------------- friction summary
TEST(SurtunmeOzet, RestTestAndWarnings) {
  std::vector<Govde> G{kup(V3::Zero())};
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}};
  Surtunme s(model, {kayar_surtunme(2, {1, 0, 0}, 0.1, 0.15)}, {}, {}, {0, 0, 0}, {V3::Zero(), V3::Zero(), V3::Zero()});
  s.olaylar = {{0.0, 3, "kayıyor +1"}, {0.5, 3, "yapıştı"}, {1.234, 3, "yapıştı"}, {1.3, 3, "kayıyor +1"}};
  s.tasma = 3;
  const kmq::surtunme::KipDizisi kip = kmq::surtunme::KipDizisi::Zero(3, 1);
  const kmq::surtunme::KuvvetDizisi kuv = kmq::surtunme::KuvvetDizisi::Zero(3, 1);
  const Eigen::Vector3d isi(0, 1, 2);
  Gecmis v = Gecmis::Zero(3, 3), w = Gecmis::Zero(3, 3);
  v(0, 0) = 5.0;
  struct Durum {
    Eigen::Vector3d KE;
    double v_son, w_son;
    bool motor;
    std::optional<double> durma;
  };
  const HazirMotor mot{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, hareket_yardimci::sabit(1.0)};
  const std::vector<Durum> durumlar{
      {{0, 2, 2e-14}, 1.0, 0.0, false, 1.234},     // kinetic energy ratio 1e-14: at rest
      {{0, 2, 3e-14}, 1e-9, 1e-12, false, 1.234},  // speeds at noise level
      {{0, 2, 3e-14}, 2e-9, 0.0, false, {}},       // still moving
      {{0, 2, 0.0}, 0.0, 0.0, true, {}},           // a motor: never at rest
  };
  for (const auto& d : durumlar) {
    v(2, 1) = d.v_son;
    w(2, 2) = d.w_son;
    std::vector<std::string> u;
    const auto b = surtunme_bilgisi(s, kip, kuv, isi, d.KE, v, w,
                                    d.motor ? std::vector<HazirMotor>{mot} : std::vector<HazirMotor>{}, u);
    EXPECT_EQ(b.durma, d.durma);
    EXPECT_EQ(b.mafsallar, std::vector<int64_t>{3});
    EXPECT_EQ(b.mu_durgun, std::vector<double>{0.15});
    EXPECT_EQ(b.tasma, 3);
    EXPECT_EQ(b.olaylar, s.olaylar);
    ASSERT_GE(u.size(), 1u);
    EXPECT_EQ(u[0],
              "Sürtünme: 3 hesap adımında 50'den çok yapışma / kayma geçişi oldu; o adımlar kararsız bitirildi — "
              "adım sayısını artırın.");
    if (d.durma) {
      ASSERT_EQ(u.size(), 2u);
      EXPECT_EQ(u[1], "Sürtünme: mekanizma t = 1,23 sn'de durdu — durgun sürtünme yüklere karşı tutuyor.");
    } else {
      EXPECT_EQ(u.size(), 1u);
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- revolute joint: friction torque μ r N
TEST(SurtunmeDoner, PinFrictionTorqueHoldsOrSlowsTheWheel) {
  struct Durum {
    double moment;
    bool tutar;
  };
  for (const Durum d : {Durum{8.0, true}, Durum{30.0, false}}) {
    std::vector<Govde> G{Govde(1, 1.0, V3::Zero(), M3::Identity())};
    const std::vector<HazirDisYuk> dis{{0, {0, 0, 0}, {0, 0, d.moment}, {0, 0, 0}}};
    Model model{G, {{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}}}, {}, Ucluk{0, -10.0, 0}, dis};
    // N = 10 N, r = 5 mm, μ = μs = 0.2: friction torque 10 N·mm.
    Surtunme s(model, {HazirSurtunme{0, "doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, 0.2, 5.0, 0.2}}, {}, {}, {0},
               {V3::Zero()});
    EXPECT_EQ(s.fr[0].B, 5.0);
    const Kosu k = kos(s, model, 0.1, 11);
    const HizSatiri g = s.satir(s.fr[0]);
    EXPECT_TRUE(g.g.head<3>().isZero());
    EXPECT_TRUE(g.g.tail<3>().isApprox(V3(0, 0, 1)));
    EXPECT_NEAR(g.h, G[0].w.z(), 1e-15);
    if (d.tutar) {
      EXPECT_EQ(k.kip(10, 0), kmq::surtunme::YAPISIK);
      EXPECT_NEAR(k.kuv(10, 0), -8.0, 1e-9);
      EXPECT_LT(G[0].w.norm(), 1e-12);
    } else {
      EXPECT_EQ(k.kip(10, 0), 1);
      EXPECT_NEAR(k.kuv(10, 0), -10.0, 1e-9);
      EXPECT_NEAR(G[0].w.z(), 20.0 * 0.1, 1e-9);               // α = (30 − 10) / 1
      EXPECT_NEAR(k.isi[10], 10.0 * 0.5 * 20.0 * 0.01, 1e-9);  // torque × angle
    }
  }
}

// ---------------------------------------------------------------- a standing joint starts to slide, then stops
TEST(SurtunmeAdim, StandingJointStartsSlidingAtTheStepEndAndStopsAtTheLocatedInstant) {
  std::vector<Govde> G{kup(V3::Zero())};
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -YER}};
  Surtunme s(model, {kayar_surtunme(0, {1, 0, 0}, 0.1, 0.1)}, {}, {}, {0}, {V3::Zero()});
  G[0].v = V3(10.0, 0, 0);
  s.belirlilik(model.degerlendir(0.0).J, false);
  // No decision at the start: the joint stands free, so nothing brakes it during the first step.
  auto [a1, c1] = s.adim(0.0, 0.01);
  EXPECT_NEAR(G[0].r.x(), 0.1, 1e-12);
  ASSERT_EQ(s.olaylar.size(), 1u);
  EXPECT_EQ(s.olaylar[0], (kmq::surtunme::Olay{0.01, 1, "kayıyor +1"}));
  EXPECT_EQ(s.olcek[0], 10.0);
  const double fren = 0.1 * M_KUP * YER;
  EXPECT_NEAR(c1.Qf[0], -fren, 1e-12);  // the returned solution already carries the new mode
  EXPECT_EQ(s.W, 0.0);

  auto [a2, c2] = s.adim(0.01, 0.05, c1);
  const double a = 0.1 * YER, dur = 10.0 / a;
  ASSERT_EQ(s.olaylar.size(), 2u);
  EXPECT_EQ(s.olaylar[1].kip, "yapıştı");
  EXPECT_NEAR(s.olaylar[1].t, 0.01 + dur, 1e-12);
  EXPECT_NEAR(G[0].r.x(), 0.1 + 100.0 / (2.0 * a), 1e-10);
  EXPECT_LT(G[0].v.norm(), 1e-12);
  EXPECT_NEAR(s.W, 0.5 * M_KUP * 100.0, 1e-12);  // all kinetic energy
  EXPECT_EQ(c2.S, std::vector<int64_t>{0});
  EXPECT_EQ(c2.util[0], 0.0);
}

// ---------------------------------------------------------------- determinacy of the normal force
TEST(SurtunmeBelirlilik, RedundantBearingsMaskTheIndeterminateForceComponents) {
  // A shaft on two coaxial pins: the axial reaction can be shared between them any way.
  std::vector<Govde> G{Govde(1, 1.0, V3::Zero(), M3::Identity())};
  const std::vector<HazirMafsal> ic{{"doner", 0, std::nullopt, {0, 0, -50}, {0, 0, 1}},
                                    {"doner", 0, std::nullopt, {0, 0, 50}, {0, 0, 1}}};
  Model model{G, ic, {}};
  Surtunme s(model, {HazirSurtunme{1, "doner", 0, std::nullopt, {0, 0, 50}, {0, 0, 1}, 0.1, 5.0, 0.1}}, {}, {}, {0, 0},
             {model.govde_kolu(0, {0, 0, -50}), model.govde_kolu(0, {0, 0, 50})});
  const Eigen::MatrixXd J = model.degerlendir(0.0).J;
  ASSERT_GT(model.sayilar().fazla, 0);
  EXPECT_TRUE(s.belirlilik(J, true));
  EXPECT_FALSE(s.belirlilik(J, true));
  EXPECT_FALSE((*s.b_s)[1][2]);  // axial force of the second pin
  const auto hz = SurtunmeErisimi::_hazir(s, J);
  EXPECT_TRUE(hz[0].C.row(2).isZero());
  EXPECT_TRUE(s.belirlilik(J, false));
  EXPECT_FALSE(s.belirlilik(J, false));
  EXPECT_EQ(s.b_s->size(), 2u);
}

// ---------------------------------------------------------------- no free direction: a dead point
TEST(SurtunmeKarar, WithoutAFreeDirectionAStuckJointStandsFree) {
  std::vector<Govde> G{kup(V3::Zero())};
  Model model{G,
              {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}, {"kayar", 0, std::nullopt, {0, 0, 0}, {0, 1, 0}}},
              {},
              Ucluk{0, 0, -YER}};
  Surtunme s(model, {kayar_surtunme(0, {1, 0, 0}, 0.1, 0.1)}, {}, {}, {0, 0}, {V3::Zero(), V3::Zero()});
  s.belirlilik(model.degerlendir(0.0).J, true);
  s.yap[0] = true;
  s.karar(0.5, true);
  EXPECT_EQ(s.yap[0], false);
  EXPECT_EQ(s.yon[0], 0);
  ASSERT_EQ(s.olaylar.size(), 1u);
  EXPECT_EQ(s.olaylar[0], (kmq::surtunme::Olay{0.5, 1, "duruyor"}));
  s.karar(0.6);
  EXPECT_EQ(s.olaylar.size(), 1u);  // unchanged mode, no event
}

// ---------------------------------------------------------------- too many mode changes in one step
// A slide direction against the motion is violated from the start of every sub-step and no decision
// mends it (the joint is far from rest): after 51 changes the rest of the step goes in one piece.
TEST(SurtunmeAdim, MoreThanTheLimitOfChangesEndsTheStepUnsettled) {
  std::vector<Govde> G{kup(V3::Zero())};
  Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -YER}};
  Surtunme s(model, {kayar_surtunme(0, {1, 0, 0}, 0.1, 0.1)}, {}, {}, {0}, {V3::Zero()});
  s.belirlilik(model.degerlendir(0.0).J, false);
  G[0].v = V3(-5.0, 0, 0);
  s.yon[0] = 1;
  const auto [artik, c] = s.adim(0.0, 0.01);
  EXPECT_EQ(s.tasma, 1);
  EXPECT_TRUE(s.olaylar.empty());
  EXPECT_LT(artik, 1e-9);
  // The held direction pushes the cube on along −x: v = −5 − μ g t over the whole step.
  EXPECT_NEAR(G[0].v.x(), -5.0 - 0.1 * YER * 0.01, 1e-9);
  EXPECT_EQ(c.S.size(), 0u);
}

// ---------------------------------------------------------------- a falling four-bar with pin friction
// Redundant planar pins (normal forces from the determinate components only), no motor: the
// potential energy lost is the kinetic energy gained plus the friction work (RK4: the balance error
// falls 250-fold from 41 to 161 samples).
TEST(SurtunmeDortCubuk, EnergyBalanceWithPinFriction) {
  hareket_yardimci::DortCubuk d;
  Model model{d.G, d.ic, {}, Ucluk{0, -YER, 0}};
  ASSERT_GT(model.sayilar().fazla, 0);
  std::vector<int64_t> i_l;
  std::vector<V3> si_l;
  for (const auto& m : d.ic) {
    i_l.push_back(m.i);
    si_l.push_back(model.govde_kolu(m.i, m.P));
  }
  Surtunme s(model, {HazirSurtunme{1, "doner", 0, 1, d.ic[1].P, {0, 0, 1}, 0.3, 2.0, 0.3}}, {}, {}, i_l, si_l);
  auto potansiyel = [&] {
    double e = 0.0;
    for (const auto& b : d.G) e += b.m * YER * b.r.y();
    return e;
  };
  const double E0 = potansiyel();
  const Kosu k = kos(s, model, 0.2, 81);
  EXPECT_LT(k.artik, 1e-6);
  EXPECT_GT(k.isi[80], 1e-3 * (E0 - potansiyel()));
  for (int64_t i = 1; i < 81; ++i) EXPECT_GE(k.isi[i], k.isi[i - 1] - 1e-12);
  EXPECT_NEAR(E0 - potansiyel(), k.KE[80] + k.isi[80], 1e-6 * (E0 - potansiyel()));
}

}  // namespace
