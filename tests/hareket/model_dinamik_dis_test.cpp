// Coupling bodies, gear mesh geometry, tooth forces and their corrections of the joint
// reactions, checked against hand calculations and the worked gear and rack examples.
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

const double TAN20 = std::tan(20.0 * PI / 180.0);

Indis yok() { return std::nullopt; }

// n steps of m bodies, all at their assembly pose.
struct Gecmisler {
  Gecmis r, R;
  Gecmisler(int64_t n, const std::vector<Govde>& G) : r(n, 3 * G.size()), R(n, 9 * G.size()) {
    for (int64_t s = 0; s < n; ++s)
      for (size_t b = 0; b < G.size(); ++b) {
        vektor_koy(r, s, b, G[b].c0);
        matris_koy(R, s, b, M3::Identity());
      }
  }
};

void genel_koy(Gecmis& bg, int64_t s, int64_t k, int u, const V3& F, const V3& M) {
  for (int q = 0; q < 3; ++q) {
    bg(s, bag_sutunu(k, u) + q) = F[q];
    bg(s, bag_sutunu(k, u) + 3 + q) = M[q];
  }
}

bool yakin(const V3& a, const V3& b, double tol = 1e-9) { return (a - b).norm() < tol; }

}  // namespace

// ---------------------------------------------------------------- coupling bodies
TEST(HareketDisli, BagGovdeleri) {
  // Shafts A and B turn in the ground, an arm in the ground carries shaft C.
  Girdi g;
  g.mafsallar = {{"doner", 1, 0}, {"doner", 2, 0}, {"doner", 3, 0}, {"doner", 4, 3}};
  const std::vector<HazirMafsal> ic{{"doner", 0, yok(), {0, 0, 0}, {0, 0, 1}},
                                    {"doner", 1, yok(), {50, 0, 0}, {0, 0, 1}},
                                    {"doner", 2, yok(), {0, 100, 0}, {0, 0, 1}},
                                    {"doner", 3, 2, {0, 150, 0}, {0, 0, 1}}};
  g.baglar = {{"disli", 1, 2, -0.5}, {"kayis", 1, 4, 1.0}, {"kayis", 4, 2, 1.0}};
  EXPECT_EQ(bag_govdeleri(g, ic), (std::vector<BagGovde>{{0, 1}, {0, yok()}, {yok(), 1}}));
  g.baglar.clear();
  EXPECT_TRUE(bag_govdeleri(g, ic).empty());
}

TEST(HareketDisli, GezegenBagGovdeleri) {
  // Sun (solid 1, joint 1) and carrier (solid 2, joint 2) turn in the base, the planet (solid 3)
  // in the carrier (joint 3). The base is the ground, or solid 4 turning in the ground (joint 4).
  for (int64_t taban : {0, 4}) {
    Girdi g;
    g.mafsallar = {{"doner", 1, taban}, {"doner", 2, taban}, {"doner", 3, 2}, {"doner", 4, 0}};
    const Indis tb = taban ? Indis(3) : yok();
    const std::vector<HazirMafsal> ic{{"doner", 0, tb, {0, 0, 0}, {0, 0, 1}},
                                      {"doner", 1, tb, {0, 0, 0}, {0, 0, 1}},
                                      {"doner", 2, 1, {15, 0, 0}, {0, 0, 1}},
                                      {"doner", 3, yok(), {0, 0, 0}, {0, 0, 1}}};
    Bag b{"disli", 1, 3, -2.0};
    b.tasiyici = 2;
    g.baglar = {b};
    EXPECT_EQ(bag_govdeleri(g, ic), (std::vector<BagGovde>{{0, 2}})) << taban;
    EXPECT_EQ(tasiyici_govdeleri(2, ic), (std::pair<Indis, Indis>{1, tb}));
  }
}

// ---------------------------------------------------------------- mesh and tooth force
TEST(HareketDisli, DisliTemasi) {
  const V3 z(0, 0, 1), Ca(0, 0, 0), Cb(90, 0, 0);
  struct Durum {
    double rho;
    double ra, rb;
    V3 P;
    bool ic_b;
  };
  for (const Durum& d : {Durum{-1.0, 45, 45, {45, 0, 0}, false}, Durum{-2.0, 60, 30, {60, 0, 0}, false},
                         Durum{2.0, 180, 90, {180, 0, 0}, false}, Durum{0.5, 90, 180, {-90, 0, 0}, true}}) {
    const auto t = disli_temasi(Ca, z, Cb, z, d.rho);
    ASSERT_TRUE(t) << d.rho;
    EXPECT_NEAR(t->ra, d.ra, 1e-12) << d.rho;
    EXPECT_NEAR(t->rb, d.rb, 1e-12) << d.rho;
    EXPECT_TRUE(yakin(t->P, d.P, 1e-12)) << d.rho;
    EXPECT_EQ(t->ic_b, d.ic_b) << d.rho;
    EXPECT_NEAR((t->P - Cb).norm(), t->rb, 1e-12);
    EXPECT_NEAR((t->P - Ca).norm(), t->ra, 1e-12);
  }
  // Joint points offset along the axes: same radii, P at the height of gear a.
  const auto t = disli_temasi(V3(0, 0, 7), z, V3(90, 0, -3), z, -2.0);
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->rb, 30, 1e-12);
  EXPECT_TRUE(yakin(t->P, V3(60, 0, 7)));
  EXPECT_TRUE(yakin(t->eb, V3(-1, 0, 0)));
  EXPECT_FALSE(disli_temasi(Ca, z, Cb, z, 0.0));
  EXPECT_FALSE(disli_temasi(Ca, z, Cb, z, 1.0 + 1e-10));
  EXPECT_FALSE(disli_temasi(Ca, z, V3(0, 0, 40), z, -2.0));
  EXPECT_TRUE(disli_temasi(Ca, z, Cb, z, -1.0 - 1e-10));
}

// Axes through (0, 0, 0) and (100, 0, 0), ratio −0.5, 1000 N·mm on gear b, 20°: (5.4596, −15, 0) N.
TEST(HareketDisli, DisKuvvetiOrnegi) {
  const V3 z(0, 0, 1), Cb(100, 0, 0);
  const auto t = disli_temasi(V3::Zero(), z, Cb, z, -0.5);
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->ra, 100.0 / 3, 1e-12);
  EXPECT_NEAR(t->rb, 200.0 / 3, 1e-12);
  EXPECT_TRUE(yakin(t->eb, V3(-1, 0, 0)));
  const V3 F = disin_kuvveti(1000, t->rb, z, t->eb, t->ic_b, TAN20);
  EXPECT_TRUE(yakin(F, V3(15 * TAN20, -15, 0), 1e-12));
  EXPECT_NEAR(F.x(), 5.4596, 5e-5);
  EXPECT_TRUE(yakin((t->P - Cb).cross(F), V3(0, 0, 1000), 1e-9));
  // Reversed torque: tangential part reversed, radial part kept; no torque, no force.
  EXPECT_TRUE(yakin(disin_kuvveti(-1000, t->rb, z, t->eb, false, TAN20), V3(15 * TAN20, 15, 0), 1e-12));
  EXPECT_EQ(disin_kuvveti(0, t->rb, z, t->eb, false, TAN20), V3::Zero());
  // Gear b a ring: the radial part points outward from its axis.
  EXPECT_TRUE(yakin(disin_kuvveti(1000, 50, z, V3(1, 0, 0), true, TAN20), V3(20 * TAN20, 20, 0), 1e-12));
}

// ---------------------------------------------------------------- tooth forces over a motion
TEST(HareketDisli, SabitEksenliDisliVeKremayer) {
  // Joint 1: pinion / gear a at the origin; joint 2: gear b at (100, 0, 0); joint 3: rack sliding
  // along −x through (0, 50, 0). Bodies 0, 1, 2.
  std::vector<Govde> G{govde(1, V3(0, 0, 0)), govde(2, V3(100, 0, 0)), govde(3, V3(0, 50, 0))};
  const std::vector<HazirMafsal> ic{{"doner", 0, yok(), {0, 0, 0}, {0, 0, 2}},
                                    {"doner", 1, yok(), {100, 0, 0}, {0, 0, 1}},
                                    {"kayar", 2, yok(), {0, 50, 0}, {-3, 0, 0}}};
  Girdi g;
  g.baglar = {{"disli", 1, 2, -0.5}, {"kremayer", 1, 3, 20.0}};
  const auto bag_govde = bag_govdeleri(g, ic);
  const Gecmisler h(2, G);
  Gecmis bg = Gecmis::Zero(2, 24), F = Gecmis::Random(2, 9), M = Gecmis::Random(2, 9);
  genel_koy(bg, 0, 0, 1, V3(0, 0, 0), V3(0, 0, 1000));
  genel_koy(bg, 1, 0, 1, V3(0, 0, 0), V3(0, 0, -1000));
  genel_koy(bg, 0, 1, 1, V3(-100, 0, 0), V3(0, 0, 0));
  genel_koy(bg, 1, 1, 1, V3(100, 0, 0), V3(0, 0, 0));
  const Gecmis F0 = F, M0 = M;
  std::vector<std::string> uyarilar;
  const Gecmis D = dis_kuvveti_gecmisi(g, ic, bag_govde, bg, h.r, h.R, G, F, M, uyarilar);
  EXPECT_TRUE(uyarilar.empty());
  ASSERT_EQ(D.rows(), 2);
  ASSERT_EQ(D.cols(), 6);
  const V3 Fg0(15 * TAN20, -15, 0), Fg1(15 * TAN20, 15, 0);
  const V3 Fr0(-100, 100 * TAN20, 0), Fr1(100, 100 * TAN20, 0);
  EXPECT_TRUE(yakin(vektor(D, 0, 0), Fg0) && yakin(vektor(D, 1, 0), Fg1));
  EXPECT_TRUE(yakin(vektor(D, 0, 1), Fr0) && yakin(vektor(D, 1, 1), Fr1));
  EXPECT_NEAR(Fr0.y(), 36.397, 5e-4);
  for (int s = 0; s < 2; ++s) {
    const V3 Fg = s ? Fg1 : Fg0, Fr = s ? Fr1 : Fr0;
    EXPECT_TRUE(yakin(vektor(F, s, 0) - vektor(F0, s, 0), Fg + Fr));
    EXPECT_TRUE(yakin(vektor(F, s, 1) - vektor(F0, s, 1), -Fg));
    // The coupling row already holds Fr's part along the slide: the slide takes the radial part.
    EXPECT_TRUE(yakin(vektor(F, s, 2) - vektor(F0, s, 2), -V3(0, 100 * TAN20, 0)));
    // The rack joint holds the moment of the tooth force at the pitch point (0, 20, 0).
    EXPECT_TRUE(yakin(vektor(M, s, 2) - vektor(M0, s, 2), -V3(0, -30, 0).cross(Fr)));
  }
  EXPECT_TRUE(yakin(vektor(M, 0, 2) - vektor(M0, 0, 2), V3(0, 0, 3000)));
  EXPECT_EQ(M.leftCols(6), M0.leftCols(6));

  // A negative rack ratio only reverses the travel: the pitch point stays between pinion and rack.
  g.baglar[1].oran = -20.0;
  Gecmis F2 = F0, M2 = M0;
  dis_kuvveti_gecmisi(g, ic, bag_govde, bg, h.r, h.R, G, F2, M2, uyarilar);
  EXPECT_EQ(M2, M);
  EXPECT_EQ(F2, F);
}

TEST(HareketDisli, YalnizUyariVerilenBaglar) {
  // Joint 4 joins two moving bodies: couplings on it carry no tooth force to the bearings.
  std::vector<Govde> G{govde(1, V3(0, 0, 0)), govde(2, V3(100, 0, 0)), govde(3, V3(0, 50, 0)), govde(4, V3(0, 90, 0))};
  const std::vector<HazirMafsal> ic{{"doner", 0, yok(), {0, 0, 0}, {0, 0, 1}},
                                    {"doner", 1, yok(), {100, 0, 0}, {0, 0, 1}},
                                    {"kayar", 2, yok(), {0, 50, 0}, {1, 0, 0}},
                                    {"kayar", 3, 2, {0, 90, 0}, {1, 0, 0}},
                                    {"doner", 1, yok(), {100, 0, 0}, {0, 0, 1}}};
  Girdi g;
  g.baglar = {{"kayis", 1, 2, 1.0}, {"kam", 1, 3}, {"kremayer", 1, 4, 10.0}, {"disli", 2, 5, -1.0}};
  g.baglar[1].kam = std::array<double, 4>{5, 90, 90, 90};
  const auto bag_govde = bag_govdeleri(g, ic);
  const Gecmisler h(3, G);
  const Gecmis bg = Gecmis::Random(3, 48);
  Gecmis F = Gecmis::Random(3, 15), M = Gecmis::Random(3, 15);
  const Gecmis F0 = F, M0 = M;
  std::vector<std::string> uyarilar;
  const Gecmis D = dis_kuvveti_gecmisi(g, ic, bag_govde, bg, h.r, h.R, G, F, M, uyarilar);
  EXPECT_EQ(uyarilar,
            (std::vector<std::string>{
                "Bağ 1 (kayış / kasnak): yalnız tork / kuvvet aktarıldı — kayış gerdirme kuvveti yataklara verilmedi.",
                "Bağ 2 (kam): yalnız tork / kuvvet aktarıldı — kamın temas kuvveti (profil açısı) yataklara "
                "verilmedi.",
                "Bağ 3 (kremayer-pinyon): diş kuvveti yataklara verilmedi (yalnız iki mafsal da zemine "
                "bağlıyken; taşıyıcısı hareketli dişli sonraki iş).",
                "Bağ 4 (dişli): eksenler arası uzaklıktan bölüm yarıçapı bulunamadı; diş kuvveti verilmedi."}));
  EXPECT_EQ(D, Gecmis::Zero(3, 12));
  EXPECT_EQ(F, F0);
  EXPECT_EQ(M, M0);
}

// Sun (gear a, joint 1 in the ground), carrier (joint 2 in the ground), planet (gear b, joint 3
// on the carrier, 15 mm out), ratio −2: pitch radii 10 and 5 mm. The carrier turns 90° between
// the two steps, carrying the planet's axis to (0, 15, 0).
TEST(HareketDisli, GezegenDisKuvveti) {
  auto kur = [](int64_t taban, Girdi& g, std::vector<HazirMafsal>& ic) {
    g.mafsallar = {{"doner", 1, taban}, {"doner", 2, taban}, {"doner", 3, 2}, {"doner", 4, 0}};
    const Indis tb = taban ? Indis(3) : yok();
    ic = {{"doner", 0, tb, {0, 0, 0}, {0, 0, 1}},
          {"doner", 1, tb, {0, 0, 0}, {0, 0, 1}},
          {"doner", 2, 1, {15, 0, 0}, {0, 0, 1}},
          {"doner", 3, yok(), {0, 0, 0}, {0, 0, 1}}};
    Bag b{"disli", 1, 3, -2.0};
    b.tasiyici = 2;
    g.baglar = {b};
  };
  std::vector<Govde> G{govde(1, V3(0, 0, 0)), govde(2, V3(0, 0, 0)), govde(3, V3(15, 0, 0)), govde(4, V3(0, 0, 0))};
  Girdi g;
  std::vector<HazirMafsal> ic;
  kur(0, g, ic);
  Gecmisler h(2, G);
  const M3 Rz = exp_so3(V3(0, 0, PI / 2));
  matris_koy(h.R, 1, 1, Rz);
  matris_koy(h.R, 1, 2, Rz);
  vektor_koy(h.r, 1, 2, V3(0, 15, 0));
  Gecmis bg = Gecmis::Zero(2, 12);
  genel_koy(bg, 0, 0, 1, V3::Zero(), V3(0, 0, 100));
  genel_koy(bg, 1, 0, 1, V3::Zero(), V3(0, 0, 100));
  Gecmis F = Gecmis::Zero(2, 12), M = Gecmis::Zero(2, 12);
  std::vector<std::string> uyarilar;
  const Gecmis D = dis_kuvveti_gecmisi(g, ic, bag_govdeleri(g, ic), bg, h.r, h.R, G, F, M, uyarilar);
  EXPECT_TRUE(uyarilar.empty());
  // Tb / rb = 20 N tangential; the radial 20·tan 20° pushes the planet away from the sun.
  const V3 Fb0(20 * TAN20, -20, 0), Fb1(20, 20 * TAN20, 0);
  EXPECT_TRUE(yakin(vektor(D, 0, 0), Fb0));
  EXPECT_TRUE(yakin(vektor(D, 1, 0), Fb1));
  for (int s = 0; s < 2; ++s) {
    const V3 Fb = s ? Fb1 : Fb0;
    EXPECT_TRUE(yakin(vektor(F, s, 0), Fb));   // sun's joint
    EXPECT_TRUE(yakin(vektor(F, s, 2), -Fb));  // planet's pin, on the planet
    EXPECT_TRUE(yakin(vektor(F, s, 1), -Fb));  // carrier's joint
  }
  EXPECT_EQ(M, Gecmis::Zero(2, 12));

  // A mesh that fails at a later step (planet axis on the sun's) changes no reaction at all.
  vektor_koy(h.r, 1, 2, V3(0, 0, 0));
  Gecmis F2 = Gecmis::Zero(2, 12);
  uyarilar.clear();
  const Gecmis D2 = dis_kuvveti_gecmisi(g, ic, bag_govdeleri(g, ic), bg, h.r, h.R, G, F2, M, uyarilar);
  EXPECT_EQ(uyarilar,
            (std::vector<std::string>{
                "Bağ 1 (dişli): eksenler arası uzaklıktan bölüm yarıçapı bulunamadı; diş kuvveti verilmedi."}));
  EXPECT_EQ(F2, Gecmis::Zero(2, 12));
  EXPECT_EQ(D2, Gecmis::Zero(2, 3));

  // Carrier turning in a moving body: warning only.
  kur(4, g, ic);
  uyarilar.clear();
  const Gecmis D3 = dis_kuvveti_gecmisi(g, ic, bag_govdeleri(g, ic), bg, h.r, h.R, G, F2, M, uyarilar);
  EXPECT_EQ(uyarilar, (std::vector<std::string>{"Bağ 1 (dişli): taşıyıcının tabanı hareketli; gezegen dişlide diş "
                                                "kuvveti yataklara verilmedi (tork dengesi doğru)."}));
  EXPECT_EQ(F2, Gecmis::Zero(2, 12));
  EXPECT_EQ(D3, Gecmis::Zero(2, 3));
}
