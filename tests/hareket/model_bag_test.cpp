// Couplings: joint measures, unwrapping, ratio, rack, cam and planetary rows against finite
// differences and closed forms; the planetary carrier definition.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/model.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using namespace hareket_yardimci;

namespace {

// Turns the plain triple into an Eigen vector so that the axes below can be normalised and scaled.
V3 v(const Ucluk& a) { return V3(a[0], a[1], a[2]); }

// Couples b to a through the ratio p: the row is zero when b's measure equals p times a's. With p
// = -0.5, a at 1.0 rad needs b at -0.5 rad.
HazirBag oran(const HazirMafsal& a, const HazirMafsal& b, double p) {
  HazirBag h;
  h.tur = "oran";
  h.a = a;
  h.b = b;
  h.oran = p;
  return h;
}

}  // namespace

// Whole turns are added to bring the angle nearest the reference: 0.5 near 20 becomes 0.5 + 6π,
// about 19.35. Without a reference it stays as given. The last two rows are exact ties: half a
// turn rounds to 0 and one and a half to 2, so a tie goes to the even count.
TEST(HareketBag, Sarilmamis) {
  struct D {
    double q;
    std::optional<double> ref;
    double b;
  };
  for (const D& d : std::vector<D>{{0.1, std::nullopt, 0.1},
                                   {-3.1, 3.1, -3.1 + 2 * PI},
                                   {0.5, 20.0, 0.5 + 6 * PI},
                                   {0.0, PI, 0.0},
                                   {0.0, 3 * PI, 4 * PI}})
    EXPECT_NEAR(Model::sarilmamis(d.q, d.ref), d.b, 1e-12) << d.q;
}

TEST(HareketBag, OlculerOrnekler) {
  std::vector<Govde> G{govde(1, V3(1, 2, 3))};
  // The model reads the caller's G, so poses written into G after construction show up in the next
  // measure.
  Model m(G, {}, {});
  const HazirMafsal d{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 5}};
  G[0].R = exp_so3(V3(0, 0, PI / 6));
  G[0].w = V3(0, 0, 2);
  EklemOlcusu o = m.bag_acisi(d);
  EXPECT_NEAR(o.q, PI / 6, 1e-15);
  // The joint's axis has length 5, yet the entry is 1: axes are normalised before use.
  EXPECT_EQ(o.Ji, (V6() << 0, 0, 0, 0, 0, 1).finished());
  EXPECT_EQ(o.Jj, (V6() << 0, 0, 0, 0, 0, -1).finished());
  EXPECT_DOUBLE_EQ(o.qd, 2.0);
  EXPECT_EQ(o.gam, 0.0);
  G[0].R = exp_so3(V3(0, 0, -170 * PI / 180));
  EXPECT_NEAR(m.bag_acisi(d).q, -170 * PI / 180, 1e-14);
  // One measure alone stays within a turn, so 190° reads as -170°; counting turns needs the
  // accepted reference.
  G[0].R = exp_so3(V3(0, 0, 190 * PI / 180));
  EXPECT_NEAR(m.bag_acisi(d).q, -170 * PI / 180, 1e-14);
  G[0].R = M3::Identity();
  // Only the 5 along the axis counts; the sideways 3 adds nothing, and the axis length of 2 does
  // not scale the result.
  G[0].r = G[0].c0 + V3(3, 0, 5);
  o = m.bag_yolu({"kayar", 0, std::nullopt, {0, 0, 0}, {0, 0, 2}});
  EXPECT_NEAR(o.q, 5.0, 1e-15);
  EXPECT_EQ(o.Ji.head<3>(), V3(0, 0, 1));
  EXPECT_EQ(o.Ji.tail<3>(), X(V3(-1, -2, -3), V3(0, 0, 1)));
}

TEST(HareketBag, DisliKremayerKamSatirlari) {
  std::vector<Govde> G{govde(1, V3(0, 0, 0)), govde(2, V3(50, 0, 0))};
  const HazirMafsal a{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}},
      b{"doner", 1, std::nullopt, {50, 0, 0}, {0, 0, 1}};
  Model m(G, {}, {}, std::nullopt, {}, {oran(a, b, -0.5)});
  EXPECT_EQ(m.bag_satiri(), (std::vector<Aralik>{{0, 1}}));
  G[0].R = exp_so3(V3(0, 0, 1.0));
  G[1].R = exp_so3(V3(0, 0, -0.5));
  G[0].w = V3(0, 0, 3), G[1].w = V3(0, 0, -1.5);
  const Degerlendirme d = m.degerlendir(0);
  EXPECT_NEAR(d.Phi[0], 0.0, 1e-15);
  Eigen::VectorXd satir = Eigen::VectorXd::Zero(12);
  // Columns come six to a body, with the turn about z last: 5 for the first body and 11 for the
  // second. The entry 0.5 is minus the ratio.
  satir[5] = 0.5, satir[11] = 1.0;
  EXPECT_LT((d.J.row(0).transpose() - satir).norm(), 1e-15);
  EXPECT_EQ(d.gam[0], 0.0);
  EXPECT_EQ(d.nu[0], 0.0);

  // Over many turns: three turns plus 0.2 rad accepted, joint b consistent at ratio 0.5.
  Model n(G, {}, {}, std::nullopt, {}, {oran(a, b, 0.5)});
  // Each pass turns joint a by about 0.48 rad, far below half a turn, so the nearest-turn choice
  // is unambiguous. Accepting after every pose carries the count on. Read without that history,
  // the last pose would give 0.2 and 0.1 - π, and the row would be off by π.
  for (int k = 1; k <= 40; ++k) {
    const double q = (6 * PI + 0.2) * k / 40;
    G[0].R = exp_so3(V3(0, 0, q));
    G[1].R = exp_so3(V3(0, 0, 0.5 * q));
    n.bag_kabul();
    EXPECT_NEAR(n.degerlendir(0).Phi[0], 0.0, 1e-12) << k;
  }
  EXPECT_NEAR(n.bag_ref[0][0], 6 * PI + 0.2, 1e-12);

  // Rack of pitch radius 20: 0.5 rad and 10 mm.
  std::vector<Govde> H{govde(1, V3(0, 0, 0)), govde(2, V3(0, 30, 0))};
  const HazirMafsal ka{"kayar", 1, std::nullopt, {0, 30, 0}, {1, 0, 0}};
  // For a slide the ratio is a length per radian: 20 mm times 0.5 rad matches the 10 mm set below.
  Model r(H, {}, {}, std::nullopt, {}, {oran(a, ka, 20.0)});
  H[0].R = exp_so3(V3(0, 0, 0.5));
  H[1].r = H[1].c0 + V3(10, 0, 0);
  EXPECT_NEAR(r.degerlendir(0).Phi[0], 0.0, 1e-13);
  // Cam after two turns gives the stroke of the angle within the turn; in the dwell the row is
  // the slide row alone.
  HazirBag kam;
  kam.tur = "kam";
  kam.a = a;
  kam.b = ka;
  kam.kam = kam_yasasi(10, 120, 60, 120);
  Model c(H, {}, {}, std::nullopt, {}, {kam});
  for (int k = 1; k <= 40; ++k) {
    H[0].R = exp_so3(V3(0, 0, (4 * PI + 1.0) * k / 40));
    c.bag_kabul();
  }
  // The law is asked for 1.0 rad although the accepted angle is 4π + 1.0, so the row has to reduce
  // the angle to one turn itself.
  H[1].r = H[1].c0 + V3(kam.kam(1.0)[0], 0, 0);
  EXPECT_NEAR(c.degerlendir(0).Phi[0], 0.0, 1e-12);
  // From 4π + 1.0 this is a jump of about 1.62 rad, still under half a turn, so a single
  // acceptance keeps the turn count.
  H[0].R = exp_so3(V3(0, 0, 4 * PI + 150 * PI / 180));
  c.bag_kabul();
  H[1].r = H[1].c0 + V3(10, 0, 0);
  const Degerlendirme e = c.degerlendir(0);
  EXPECT_NEAR(e.Phi[0], 0.0, 1e-12);
  // In the dwell the law has no slope, so the angle column vanishes and only the slide column
  // remains.
  EXPECT_EQ(e.J(0, 5), 0.0);
  EXPECT_EQ(e.J(0, 6), 1.0);
}

TEST(HareketBag, TuretilerSonluFarklarla) {
  std::mt19937 r(11);
  std::uniform_real_distribution<double> u(-1, 1);
  // The written return type matters: a deduced one would be an Eigen expression still referring to
  // the temporary vector, which is gone once the lambda returns.
  auto rv = [&](double s) -> V3 { return V3(u(r), u(r), u(r)) * s; };
  const Ucluk zA{0.2, 0.3, 0.9}, zB{-0.4, 0.1, 0.7}, zC{0.5, -0.5, 0.3}, zD{0.1, 0.8, 0.2};
  const HazirMafsal A{"doner", 0, std::nullopt, {0, 0, 0}, zA}, B{"doner", 1, 2, {5, 1, 2}, zB},
      C{"kayar", 2, 0, {1, 2, 3}, zC}, D{"doner", 3, 1, {4, 4, 4}, zD};
  HazirBag kam;
  kam.tur = "kam";
  kam.a = A;
  kam.b = C;
  kam.kam = kam_yasasi(10, 200, 20, 100);
  HazirBag gez = oran(A, B, -2.0);
  gez.ek = TasiyiciTanimi{D, 1.0, 1.0, 1.0, -1.0, 0.0};
  // One row for each kind: gear, cam, rack and planetary gear. Together their joints reach all
  // four bodies.
  const std::vector<HazirBag> baglar{oran(A, B, -0.7), kam, oran(A, C, 20.0), gez};
  for (int deneme = 0; deneme < 4; ++deneme) {
    std::vector<Govde> G{govde(1, rv(30)), govde(2, rv(30)), govde(3, rv(30)), govde(4, rv(30))};
    Model m(G, {}, {}, std::nullopt, {}, baglar);
    // Each revolute joint turned about its own axis only: there the angle rates are exact.
    G[0].R = exp_so3(1.0 * v(zA).normalized());
    G[2].R = exp_so3(rv(1.5));
    // Joint B measures body 1 against body 2, so body 2 must be posed first; body 3 is then built
    // on body 1 for joint D in the same way.
    G[1].R = G[2].R * exp_so3(0.6 * v(zB).normalized());
    G[3].R = G[1].R * exp_so3(-0.4 * v(zD).normalized());
    for (auto& b : G) b.r = b.c0 + rv(5);
    // Odd rounds accept the pose first, so the derivatives are checked both with and without a
    // stored reference.
    if (deneme % 2) m.bag_kabul();
    const double h = 1e-6;
    Eigen::MatrixXd Jf(4, 24);
    for (int c = 0; c < 24; ++c) {
      // The update moves G in place. The copy is written back after each probe so that both sides
      // of the central difference start from the same pose.
      std::vector<Govde> K = G;
      Eigen::VectorXd dq = Eigen::VectorXd::Zero(24);
      dq[c] = h;
      m.guncelle(dq);
      const Eigen::VectorXd a = m.degerlendir(0).Phi;
      G = K;
      m.guncelle(-dq);
      Jf.col(c) = (a - m.degerlendir(0).Phi) / (2 * h);
      G = K;
    }
    const Degerlendirme d = m.degerlendir(0);
    EXPECT_LT((d.J - Jf).cwiseAbs().maxCoeff(), 1e-6) << deneme << "\n" << d.J << "\n--\n" << Jf;
    for (auto& b : G) b.v = rv(20), b.w = rv(2);
    Eigen::VectorXd V(24);
    for (int k = 0; k < 4; ++k) V.segment<6>(6 * k) << G[k].v, G[k].w;
    // Copied after the speeds are set, so that writing it back restores them together with the
    // pose.
    const std::vector<Govde> K = G;
    ilerlet(G, h);
    // V is held fixed while the pose moves by h either way, so the difference of the products is
    // the change of the Jacobian alone; gam must be its negative.
    const Eigen::VectorXd ja = m.degerlendir(0).J * V;
    G = K;
    ilerlet(G, -h);
    const Eigen::VectorXd jb = m.degerlendir(0).J * V;
    G = K;
    const Eigen::VectorXd gam = m.degerlendir(0).gam;
    EXPECT_LT((gam + (ja - jb) / (2 * h)).cwiseAbs().maxCoeff(), 1e-6) << deneme << "\n" << gam.transpose();
    // None of these couplings depends on time directly, so the right side of the speed equations
    // is zero.
    EXPECT_EQ(m.degerlendir(0).nu, Eigen::VectorXd::Zero(4));
  }
}

TEST(HareketBag, TasiyiciTanimi) {
  // Sun (joint 1) and carrier (joint 2) on the ground, planet (joint 3) on the carrier.
  Girdi g;
  // Here bodies are numbered from 1 and 0 is the ground; the prepared joints below count from 0
  // and leave the ground empty. Both lists must describe the same joints in the same order.
  g.mafsallar = {
      {"doner", 1, 0, {0, 0, 0}}, {"doner", 2, 0, {0, 0, 0}}, {"doner", 3, 2, {15, 0, 0}}, {"kayar", 4, 0, {0, 0, 0}}};
  std::vector<HazirMafsal> ic{{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}},
                              {"doner", 1, std::nullopt, {0, 0, 0}, {0, 0, 5}},
                              {"doner", 2, 1, {15, 0, 0}, {0, 0, 1}},
                              {"kayar", 3, std::nullopt, {0, 0, 0}, {0, 0, 1}}};
  Bag b{"disli", 1, 3, -2.0};
  b.tasiyici = 2;
  TasiyiciTanimi t = tasiyici_tanimi(1, b, g, ic);
  EXPECT_EQ(t.c, (HazirMafsal{"doner", 1, std::nullopt, {0, 0, 0}, {0, 0, 5}}));
  // The sun's joint stands on the ground, so the carrier's turn must be taken off its angle (ka =
  // 1). The planet's joint sits on the carrier and already measures relative to it (kb = 0).
  EXPECT_EQ(std::vector<double>({t.sc, t.sa, t.ka, t.sb, t.kb}), std::vector<double>({1, 1, 1, 1, 0}));
  auto ic2 = ic;
  // An axis pointing against the carrier's flips the sign of that joint's angle, and nothing else
  // is needed.
  ic2[2].z = {0, 0, -1};
  EXPECT_EQ(tasiyici_tanimi(1, b, g, ic2).sb, -1.0);
  ic2 = ic;
  ic2[2] = {"doner", 1, 2, {15, 0, 0}, {0, 0, 1}};  // carrier on the i side
  t = tasiyici_tanimi(1, b, g, ic2);
  EXPECT_EQ(t.sb, -1.0);
  EXPECT_EQ(t.kb, 0.0);
  ic2 = ic;
  // A tilt of 1e-3 rad still counts as parallel, while 2e-3 is refused below; the limit lies
  // between them.
  ic2[2].z = {std::sin(1e-3), 0, std::cos(1e-3)};
  EXPECT_NO_THROW(tasiyici_tanimi(1, b, g, ic2));
  const std::string on = "Bağ 2 (gezegen dişli)";
  struct D {
    std::function<void(Bag&, std::vector<HazirMafsal>&)> degis;
    std::string mesaj;
  };
  for (const D& d : std::vector<D>{
           {[](Bag&x, auto&) { x.tur = "kayis"; }, on + ": taşıyıcı yalnız dişli bağında verilir."},
           {[](Bag&x, auto&) { x.tasiyici = 5; }, on + ": taşıyıcı mafsal 5 yok (4 mafsal var)."},
           {[](Bag&x, auto&) { x.tasiyici = -1; }, on + ": taşıyıcı mafsal -1 yok (4 mafsal var)."},
           {[](Bag&x, auto&) { x.tasiyici = 3; }, on + ": taşıyıcı mafsal dişlilerin mafsallarından biri olamaz."},
           {[](Bag&x, auto&) { x.tasiyici = 4; }, on + ": taşıyıcı mafsal 4 döner olmalı."},
           {[](Bag&, auto&i) {
              i[2].z = {std::sin(2e-3), 0, std::cos(2e-3)};
            },
            on + ": mafsal 3 ekseni taşıyıcı ekseniyle paralel değil (gezegen dişlide bütün eksenler paralel)."},
           {[](Bag&, auto&i) {
              // Comparisons with NaN are false, so the parallel check has to refuse whatever it
              // cannot confirm.
              i[2].z = {std::nan(""), 0, 1};
            },
            on + ": mafsal 3 ekseni taşıyıcı ekseniyle paralel değil (gezegen dişlide bütün eksenler paralel)."},
           {[](Bag&, auto&i) {
              i[0] = {"doner", 1, std::nullopt, {0, 0, 0}, {0, 0, 1}};
            },
            on + ": mafsal 1 ne taşıyıcıya ne de taşıyıcının bağlı olduğu gövdeye bağlı (taşıyıcı mafsal 2)."}}) {
    // Each case changes fresh copies, so exactly one thing differs from the valid definition and
    // the message can only come from that.
    Bag x = b;
    auto i = ic;
    d.degis(x, i);
    EXPECT_EQ(hata([&] { tasiyici_tanimi(2, x, g, i); }), d.mesaj);
  }
}

TEST(HareketBag, GezegenDisliHizlari) {
  // Sun 20, planet 10, ring 40 teeth (pitch radii 10, 5, 20); ring held by a motor at rest.
  std::vector<Govde> G{govde(1, V3(0, 0, 0)), govde(2, V3(0, 0, 5)), govde(3, V3(15, 0, 0)), govde(4, V3(0, 0, -5))};
  const std::vector<HazirMafsal> ic{{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}},
                                    {"doner", 1, std::nullopt, {0, 0, 5}, {0, 0, 1}},
                                    {"doner", 2, 1, {15, 0, 0}, {0, 0, 1}},
                                    {"doner", 3, std::nullopt, {0, 0, -5}, {0, 0, 1}}};
  const double ws = 2 * PI;
  const std::vector<HazirMotor> mot{{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, sabit(ws)},
                                    {"doner", 3, std::nullopt, {0, 0, -5}, {0, 0, 1}, sabit(0.0)}};
  // The ratios follow from the teeth: -20/10 for sun and planet, which turn opposite ways, and
  // 10/40 for planet and ring, which turn the same way.
  HazirBag sp = oran(ic[0], ic[2], -2.0), pr = oran(ic[2], ic[3], 0.25);
  sp.ek = TasiyiciTanimi{ic[1], 1, 1, 1, 1, 0};
  // The planet is now joint a, so the carrier terms swap: ka is 0 for the joint on the carrier and
  // kb is 1 for the ring on the ground.
  pr.ek = TasiyiciTanimi{ic[1], 1, 1, 0, 1, 1};
  Model m(G, ic, mot, std::nullopt, {}, {sp, pr});
  // Four bodies have 24 freedoms; four revolute joints take 20, the two motors 2 and the two
  // couplings 2, leaving none.
  EXPECT_EQ(m.sayilar().serbestlik, 0);
  // The row at the assembly pose: +2 sun, +1 planet, -3 carrier in the z-rotation columns.
  const Degerlendirme d0 = m.degerlendir(0);
  // Joint rows fill 0 to 19 and motor rows 20 and 21, so the first coupling is row 22.
  const Eigen::VectorXd satir = d0.J.row(22).transpose();
  EXPECT_NEAR(satir[5], 2.0, 1e-15);
  EXPECT_NEAR(satir[17], 1.0, 1e-15);
  EXPECT_NEAR(satir[11], -3.0, 1e-15);
  // 4 + 1 + 9 = 14, so the norm shows that every other entry of the row is zero.
  EXPECT_NEAR(satir.norm(), std::sqrt(14.0), 1e-14);
  // The sun advances 10° per pass, small enough for the turn count to follow.
  for (int k = 1; k <= 72; ++k) {
    const double t = k / 72.0 * 2.0;  // two turns of the sun
    // Solve, accept, then evaluate: the row needs the solved pose and the current turn count. A
    // failed solve stops the test, as later passes build on this one.
    ASSERT_TRUE(m.konum(t).k.has_value()) << t;
    m.bag_kabul();
    const Degerlendirme d = m.degerlendir(t);
    const Eigen::VectorXd v = en_kucuk_kareler(d.J, d.nu);
    EXPECT_NEAR(v[5], ws, 1e-9);
    // With the ring at rest the carrier runs at 20 / (20 + 40) of the sun's speed. The first
    // coupling row then gives the planet 3 · ws/3 - 2 · ws = -ws.
    EXPECT_NEAR(v[11], ws / 3, 1e-9);
    EXPECT_NEAR(v[17], -ws, 1e-9);
    EXPECT_NEAR(v[23], 0.0, 1e-9);
  }
  // After two turns of the sun the carrier has made two thirds of a turn.
  EXPECT_NEAR(m.bag_ref[0][2], 4 * PI / 3, 1e-8);
  // For a planetary coupling the accepted angles are kept as joint a first and the carrier third.
  EXPECT_NEAR(m.bag_ref[0][0], 4 * PI, 1e-8);
}
