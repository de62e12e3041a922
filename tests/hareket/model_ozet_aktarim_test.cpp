// One instant of a motion handed to the static analysis: the beam turned by its end face, the
// choice of the fixed joint, the loads in the solid's axes and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kmq/ag/cad.h"
#include "kmq/hareket/aktarim.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/model.h"
#include "kmq/temel/hatalar.h"

using namespace kmq::hareket;
using kmq::sinir::AtaletYuku;
using kmq::sinir::Sabit;
using kmq::sinir::YatakYuku;

namespace {

const std::string FIKSTUR = KMQ_FIKSTUR;
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

std::string hata(const std::function<void()>& f) {
  try {
    f();
  } catch (const kmq::HareketHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

// Pin (solid 2, face 1 its cylinder) in a bore (solid 1, face 4), one sample, the pin turned
// 90° about z. Joints: 1 pin–ground by the pin's cylinder, 2 pin–bore by both cylinders,
// 3 pin–ground by a point.
struct Pim {
  std::shared_ptr<Girdi> g = std::make_shared<Girdi>();
  Sonuc s;
  Pim() {
    Mafsal j1, j2, j3;
    j1.tur = j2.tur = "doner";
    j3.tur = "kuresel";
    j1.kati_i = 2;
    j1.yuzler = {{2, 1}};
    j2.kati_i = 1;
    j2.kati_j = 2;
    j2.yuzler = {{1, 4}, {2, 1}};
    j3.kati_i = 2;
    g->mafsallar = {j1, j2, j3};
    s.girdi = g;
    s.katilar = kmq::ag::step_oku(FIKSTUR + "/pim_delik.step");
    s.govde_katilari = {2};
    Kutle k;
    k.kati = 2;
    k.c = V3(0, 0, 20);
    s.kutleler = {k};
    s.zaman = Eigen::VectorXd::Constant(1, 0.5);
    s.r = s.v = s.w = s.a = s.alfa = Gecmis::Zero(1, 3);
    s.R = Gecmis::Zero(1, 9);
    matris_koy(s.R, 0, 0, exp_so3(V3(0, 0, std::numbers::pi / 2)));
    s.F = s.M = Gecmis::Zero(1, 9);
    vektor_koy(s.F, 0, 0, V3(0, 30, 0));
    vektor_koy(s.F, 0, 1, V3(10, 0, 0));  // acts on solid 1: the pin feels the opposite
    vektor_koy(s.F, 0, 2, V3(0, 0, 2));
    s.tepki_katisi = {2, 1, 2};
    s.belirli.assign(3, std::array<bool, 6>{true, true, true, true, true, true});
  }
};

}  // namespace

TEST(HareketAktarim, KirisUcYuzundenDoner) {
  // Beam 200 x 20 x 20 turning about y through its end face at 60 rev/min under gravity; at step
  // 18 of 72 (t = 0.25 s) it points down. Its centre (d = 100 mm from the axis) has the centripetal
  // acceleration -ω² d along the beam, gravity lies along the beam's +x, and the joint holds
  // m (a - g).
  const std::string step = FIKSTUR + "/kutu_200x20x20.step";
  const auto katilar = kmq::ag::step_oku(step);
  Girdi g;
  g.dosya = step;
  g.malzeme = "1.0038+AR";
  g.mafsallar = {mafsal_yuzden(katilar, "doner", 1, 0, {{1, 1}}, Ucluk{0, 1, 0})};
  Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 60;
  g.motorlar = {m};
  g.adim = 72;
  g.yercekimi = Ucluk{0, 0, -9810};
  g.carpisma = false;
  const Sonuc r = hesapla(
      g, [](const std::string&) {}, katilar);
  const Aktarim a = statik_aktar(r, 1, 18);
  const double w = 2 * std::numbers::pi, kg = 80000 * 7.85e-9 * 1000;
  EXPECT_EQ(a.kati, 1);
  EXPECT_EQ(a.adim, 18);
  EXPECT_NEAR(a.an, 0.25, 1e-12);
  EXPECT_EQ(a.sabit_mafsal, 1);
  ASSERT_EQ(a.sabitler.size(), 1u);
  EXPECT_EQ(a.sabitler[0], Sabit({1}));
  ASSERT_EQ(a.yukler.size(), 1u);
  const auto& y = std::get<AtaletYuku>(a.yukler[0]);
  const auto yakin = [](const std::array<double, 3>& v, V3 b, double tol) {
    return (V3(v[0], v[1], v[2]) - b).norm() < tol;
  };
  EXPECT_TRUE(yakin(y.a0(), V3(-w * w * 100, 0, 0), 1e-3)) << y.a0()[0];  // -3947.84
  EXPECT_TRUE(yakin(y.omega(), V3(0, w, 0), 1e-6));
  EXPECT_TRUE(yakin(y.alfa(), V3::Zero(), 1e-6));
  EXPECT_TRUE(yakin(y.g(), V3(9810, 0, 0), 1e-6));
  EXPECT_TRUE(yakin(y.merkez(), V3(100, 10, 10), 1e-6));
  EXPECT_NEAR(*y.an(), 0.25, 1e-12);
  EXPECT_NEAR(a.beklenen_tepki.x(), kg * (-w * w * 100 - 9810) / 1000, 1e-6);  // -8.640 N
  EXPECT_NEAR(a.beklenen_tepki.y(), 0, 1e-9);
  EXPECT_NEAR(a.beklenen_tepki.z(), 0, 1e-9);
  // The motor joint is the fixed one: no warning.
  EXPECT_TRUE(a.uyarilar.empty());
  // The largest joint force on the beam: when it points down (centripetal and weight add).
  EXPECT_EQ(en_buyuk_an(r, 1), 18);
}

TEST(HareketAktarim, SabitMafsalSecimi) {
  {  // No motor: the grounded joint with faces; the bearing load turned into the pin's axes.
    Pim p;
    const Aktarim a = statik_aktar(p.s, 2, 0);
    EXPECT_EQ(a.sabit_mafsal, 1);
    EXPECT_EQ(a.sabitler[0], Sabit({1}));
    ASSERT_EQ(a.yukler.size(), 2u);
    const auto& y = std::get<YatakYuku>(a.yukler[0]);
    EXPECT_EQ(y.yuzler(), (std::vector<int64_t>{1}));
    // Joint 2 pushes the pin with (-10, 0, 0) globally; Rᵀ of a quarter turn about z: (0, 10, 0).
    EXPECT_NEAR(y.F()[0], 0, 1e-12);
    EXPECT_NEAR(y.F()[1], 10, 1e-12);
    EXPECT_TRUE(std::holds_alternative<AtaletYuku>(a.yukler[1]));
    // The fixed joint's force in the pin's axes: Rᵀ (0, 30, 0) = (30, 0, 0).
    EXPECT_NEAR(a.beklenen_tepki.x(), 30, 1e-12);
    ASSERT_EQ(a.uyarilar.size(), 1u);
    EXPECT_EQ(a.uyarilar[0], "Mafsal 3 yüzle tanımlanmadı: kuvveti ((0; 0; 2) N) aktarılamadı.");
  }
  {  // A motor on joint 2 makes it the fixed one although its force is the smaller.
    Pim p;
    Motor m;
    m.mafsal = 2;
    p.g->motorlar = {m};
    const Aktarim a = statik_aktar(p.s, 2, 0);
    EXPECT_EQ(a.sabit_mafsal, 2);
    EXPECT_NEAR(a.beklenen_tepki.y(), 10, 1e-12);  // Rᵀ (-10, 0, 0)
  }
  {  // Neither motor nor ground among the joints with faces: the largest force, ties to the first.
    Pim p;
    p.g->mafsallar[0].kati_j = 1;
    EXPECT_EQ(statik_aktar(p.s, 2, 0).sabit_mafsal, 1);
    vektor_koy(p.s.F, 0, 0, V3(0, -10, 0));
    EXPECT_EQ(statik_aktar(p.s, 2, 0).sabit_mafsal, 1);
    vektor_koy(p.s.F, 0, 1, V3(0, 0, 11));
    EXPECT_EQ(statik_aktar(p.s, 2, 0).sabit_mafsal, 2);
    // A bore solid held as ground counts as touching the ground.
    p.s.zemin_katilari = {1};
    vektor_koy(p.s.F, 0, 0, V3(0, 0, 0));
    EXPECT_EQ(statik_aktar(p.s, 2, 0).sabit_mafsal, 1);
  }
}

TEST(HareketAktarim, Uyarilar) {
  Pim p;
  Motor m;
  m.mafsal = 1;
  Motor m2 = m;
  m2.mafsal = 2;
  p.g->motorlar = {m, m2};
  Bag b;
  b.tur = "kayis";
  b.mafsal_a = 3;
  b.mafsal_b = 1;
  p.g->baglar = {b};
  DisYuk d;
  d.kati = 2;
  p.g->dis_yukler = {d, d};
  vektor_koy(p.s.M, 0, 1, V3(0, 0, 50));
  vektor_koy(p.s.F, 0, 2, V3(NAN_, NAN_, NAN_));  // all indeterminate: no force, no warning
  p.s.belirli[2][4] = false;
  const Aktarim a = statik_aktar(p.s, 2, 0, 1);
  EXPECT_EQ(a.sabit_mafsal, 1);
  ASSERT_EQ(a.uyarilar.size(), 5u);
  EXPECT_EQ(a.uyarilar[0],
            "Mafsal 2'in momenti ((0; 0; 50) N·mm) aktarılmadı (yalnız kuvvet aktarılır); "
            "denge farkını sabit mafsal tutar.");
  EXPECT_EQ(a.uyarilar[1], "Mafsal 2'deki motor torku aktarılmadı: motorlu mafsalı sabit seçin.");
  EXPECT_EQ(a.uyarilar[2].rfind("Katının dişli / kremayer / kam bağı var: ", 0), 0u);
  EXPECT_EQ(a.uyarilar[3],
            "Katıya verilen dış yük statiğe aktarılmadı (nokta yükü türü yok); denge farkını "
            "sabit mafsal tutar.");
  EXPECT_EQ(a.uyarilar[4], "Fazla kısıt yüzünden belirsiz tepki bileşenleri sıfır aktarıldı (karar 3).");
  // Without gravity the inertia load still closes the list with g = 0.
  const auto& y = std::get<AtaletYuku>(a.yukler.back());
  EXPECT_EQ(y.g(), (std::array<double, 3>{0, 0, 0}));
}

TEST(HareketAktarim, Retler) {
  Pim p;
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 1, 0); }), "Katı 1 hareketli değil (zemin); statiğe aktarılacak hareket yok.");
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 2, 0, 0); }), "Mafsal 0 katı 2'e bağlı değil.");
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 2, 0, 4); }), "Mafsal 4 katı 2'e bağlı değil.");
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 2, 0, 3); }), "Mafsal 3 yüzle tanımlanmamış: sabitlenecek yüz yok.");
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 2, 1); }), "Adım 1 yok (1 zaman örneği var).");
  p.g->mafsallar[0].yuzler.clear();
  p.g->mafsallar[1].yuzler = {{1, 4}};
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 2, 0); }),
            "Katı 2'in mafsalları yüzle tanımlanmamış (nokta + eksenle): yük yüzlere aktarılamaz. Mafsalları "
            "yüz seçerek kurun.");
  p.g->mafsallar.resize(0);
  EXPECT_EQ(hata([&] { statik_aktar(p.s, 2, 0); }), "Katı 2'e bağlı mafsal yok.");
  EXPECT_EQ(en_buyuk_an(p.s, 2), 0);
  // A non-fixed joint with force whose face is not a cylinder: the bearing-load builder's refusal.
  Pim q;
  q.g->mafsallar[1].yuzler = {{2, 2}};
  EXPECT_THROW(statik_aktar(q.s, 2, 0), kmq::SinirHatasi);
}
