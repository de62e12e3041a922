// Weld toe from two CAD faces on the T-joint fixture: sampling, direction, thickness, the strip
// sources and every refusal.
#include <gtest/gtest.h>

#include <cmath>

#include "kmq/ag/cad.h"
#include "kmq/ag/inceltme.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/temel/hatalar.h"
#include "tests/hesap/yardimci.h"

namespace {

using namespace kmq;
using hesap_yardimci::fikstur;
using kaynak::Dikis;

// Faces of t_birlesim.step: 1 left weld face (45 deg), 3 plate top left of it (x 0..192),
// 11 plate top right of the upright, 2 upright's left face.
const std::vector<ag::Kati>& tek() {
  static const std::vector<ag::Kati> k = ag::step_oku(fikstur("t_birlesim.step"));
  return k;
}

std::string hata(const std::function<void()>& f) {
  try {
    f();
  } catch (const KaynakHatasi& e) {
    return e.what();
  }
  return "hata yok";
}

TEST(KaynakUc, TekKatidaDikisUcu) {
  const ag::Kati& k = tek().at(0);
  ASSERT_EQ(k.yuzler.size(), 12u);
  ASSERT_NEAR(k.yuzler[0].merkez[0], 196.0, 1e-6);
  ASSERT_NEAR(k.yuzler[2].merkez[0], 96.0, 1e-6);
  // Thickness from the CAD model: a second pass at t / 2 = 5 mm gives 13 points on the 60 mm toe.
  const kaynak::Uc u = kaynak::dikis_ucu(&k, Dikis{.dikis_yuz = 1, .levha_yuz = 3});
  EXPECT_NEAR(u.uzunluk, 60.0, 1e-9);
  ASSERT_TRUE(u.t_cad);
  EXPECT_NEAR(*u.t_cad, 10.0, 1e-6);
  EXPECT_EQ(u.t, *u.t_cad);
  ASSERT_EQ(u.noktalar.rows(), 13);
  const double y0 = u.noktalar(0, 1) < u.noktalar(12, 1) ? 0.0 : 60.0;
  const double yon = y0 == 0.0 ? 1.0 : -1.0;
  for (Eigen::Index i = 0; i < 13; ++i) {
    const double beklenen = i == 0 ? y0 + yon * 0.01 : i == 12 ? 60.0 - y0 - yon * 0.01 : y0 + yon * 5.0 * i;
    EXPECT_NEAR(u.noktalar(i, 0), 192.0, 1e-9);
    EXPECT_NEAR(u.noktalar(i, 1), beklenen, 1e-9) << i;
    EXPECT_NEAR(u.noktalar(i, 2), 10.0, 1e-9);
    EXPECT_NEAR((u.dik.row(i) - Eigen::RowVector3d(-1, 0, 0)).norm(), 0.0, 1e-12) << i;  // away from the weld
    EXPECT_NEAR((u.normal.row(i) - Eigen::RowVector3d(0, 0, 1)).norm(), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(u.teget(i, 1)), 1.0, 1e-12);
  }
  // An entered thickness is kept, the CAD one stays beside it; a step keeps its spacing.
  const kaynak::Uc g = kaynak::dikis_ucu(&k, Dikis{.dikis_yuz = 1, .levha_yuz = 3, .t = 12.0});
  EXPECT_EQ(g.t, 12.0);
  EXPECT_NEAR(*g.t_cad, 10.0, 1e-6);
  EXPECT_EQ(g.noktalar.rows(), 11);  // ceil(60 / 6) + 1
  const kaynak::Uc a = kaynak::dikis_ucu(&k, Dikis{.dikis_yuz = 1, .levha_yuz = 3}, 20.0);
  EXPECT_EQ(a.noktalar.rows(), 4);
  EXPECT_NEAR(a.t, 10.0, 1e-6);
  // The weld on the other side: dik points to +x, away from that weld.
  const kaynak::Uc s = kaynak::dikis_ucu(&k, Dikis{.dikis_yuz = 12, .levha_yuz = 11});
  EXPECT_NEAR(s.noktalar(0, 0), 218.0, 1e-9);
  EXPECT_NEAR(s.dik(0, 0), 1.0, 1e-12);
}

TEST(KaynakUc, Retler) {
  const ag::Kati& k = tek().at(0);
  const std::vector<ag::Kati> silindir = ag::step_oku(fikstur("silindir_r10_h40.step"));
  struct Durum {
    const ag::Kati* kati;
    Dikis d;
    std::string mesaj;
  };
  for (const Durum& c : std::vector<Durum>{
           {&k, Dikis{.dikis_yuz = 40, .levha_yuz = 40}, "Dikiş yüzü ile levha yüzü aynı olamaz."},
           {&k, Dikis{.dikis_yuz = 13, .levha_yuz = 0}, "Yüz 13 yok (parçada 12 yüz var)."},
           {&k, Dikis{.dikis_yuz = 1, .levha_yuz = 0}, "Yüz 0 yok (parçada 12 yüz var)."},
           {&silindir[0], Dikis{.dikis_yuz = 2, .levha_yuz = 1},
            "Levha yüzü 1 düzlem değil: sıcak nokta yöntemi bu sürümde düz levha yüzünde."},
           {&k, Dikis{.dikis_yuz = 1, .levha_yuz = 11},
            "Yüz 1 ile yüz 11 değmiyor (ortak kenar yok): dikiş ucu, dikiş yüzü ile levha yüzünün ortak "
            "kenarıdır."},
           {&k, Dikis{.dikis_yuz = 1, .levha_yuz = 3, .t = -5.0},
            "Levha kalınlığı CAD'den bulunamadı (yüz 3); kalınlığı elle girin."},
       })
    EXPECT_EQ(hata([&] { kaynak::dikis_ucu(c.kati, c.d); }), c.mesaj);
  // A step that would put tens of millions of samples on the 60 mm edge.
  EXPECT_EQ(hata([&] { kaynak::dikis_ucu(&k, Dikis{.dikis_yuz = 1, .levha_yuz = 3}, 1e-6); }),
            "Dikiş ucu kenarı örneklenemedi.");
}

TEST(KaynakUc, IkinciDikisinFatSinifi) {
  // The first seam is assessed (without a mesh nothing is read), the second one ends the check.
  hesap::Sonuc r;
  r.kati = tek().at(0);
  yorulma::Ayar ay;
  for (double FAT : {0.0, -90.0, std::nan("")}) {
    ay.dikisler =
        std::vector<Dikis>{Dikis{.dikis_yuz = 1, .levha_yuz = 3}, Dikis{.dikis_yuz = 12, .levha_yuz = 11, .FAT = FAT}};
    EXPECT_EQ(hata([&] { kaynak::hesapla(r, ay); }), "FAT sınıfı sıfırdan büyük olmalı.");
  }
  ay.dikisler->pop_back();
  const kaynak::Sonuc ks = kaynak::hesapla(r, ay);
  ASSERT_EQ(ks.dikisler.size(), 1u);
  EXPECT_FALSE(ks.dikisler[0].en_buyuk());
  EXPECT_EQ(ks.uyarilar, std::vector<std::string>{"Dikiş yüz 1 / 3: sıcak nokta okunamadı (okuma noktaları parçanın "
                                                  "dışında; levha uçtan 1 t'den kısa olabilir)."});
}

TEST(KaynakUc, LevhaYuzuSeritKadarDar) {
  // Both probes 0.5 mm beside the toe miss a plate face 0.3 mm wide.
  const std::vector<ag::Kati> k = ag::step_oku(fikstur("dar_levha.step"));
  int64_t dikis = 0, levha = 0;
  for (const auto& y : k.at(0).yuzler) {
    if (!y.normal) continue;
    if (std::abs((*y.normal)[0] + std::sqrt(0.5)) < 1e-6 && std::abs((*y.normal)[2] - std::sqrt(0.5)) < 1e-6)
      dikis = y.no;
    if (std::abs((*y.normal)[2] - 1.0) < 1e-9 && std::abs(y.merkez[0] - 191.85) < 1e-6) levha = y.no;
  }
  ASSERT_GT(dikis, 0);
  ASSERT_GT(levha, 0);
  const std::string m =
      hata([&] { kaynak::dikis_ucu(&k[0], Dikis{.dikis_yuz = dikis, .levha_yuz = levha, .t = 10.0}); });
  const std::string bas = "Dikiş ucunun yanında levha yüzü " + std::to_string(levha) + " bulunamadı (nokta [192.0, ";
  EXPECT_EQ(m.rfind(bas, 0), 0u) << m;
  EXPECT_TRUE(m.ends_with(", 10.0]).")) << m;
}

TEST(KaynakUc, InceltmeKaynaklari) {
  const ag::Kati& k = tek().at(0);
  const std::vector<Dikis> d{Dikis{.dikis_yuz = 1, .levha_yuz = 3}};
  const auto ek = kaynak::inceltme_kaynagi(&k, d);
  ASSERT_TRUE(ek);
  // Toe sampled at 0.1 t = 1 mm: 61 points, 13 rows from the toe out to 1.2 t.
  ASSERT_EQ(ek->P.rows(), 13 * 61);
  EXPECT_EQ(ek->h.size(), ek->P.rows());
  EXPECT_TRUE((ek->h.array() == 1.0).all());
  for (int satir = 0; satir < 13; ++satir)
    for (int i = 0; i < 61; ++i) EXPECT_NEAR(ek->P(satir * 61 + i, 0), 192.0 - satir, 1e-9);
  EXPECT_FALSE(kaynak::inceltme_kaynagi(&k, {}));
  EXPECT_EQ(hata([&] { kaynak::inceltme_kaynagi(&k, {Dikis{.dikis_yuz = 1, .levha_yuz = 11}}); }).rfind("Yüz 1 ile", 0),
            0u);
}

TEST(KaynakUc, AyriKaynakKatisi) {
  // Solid 1: plate, upright and right weld (11 faces); solid 2: the left weld (5 faces).
  const std::vector<ag::Kati> m = ag::step_oku(fikstur("t_birlesim_montaj.step"));
  ASSERT_EQ(m.size(), 2u);
  ASSERT_NEAR(m[0].yuzler[8].merkez[0], 100.0, 1e-6);  // 1.9: plate top x 0..200
  ASSERT_NEAR(m[1].yuzler[2].merkez[0], 196.0, 1e-6);  // 2.3: weld face
  const Dikis d{.dikis_yuz = 14, .levha_yuz = 9};
  const kaynak::Uc u = kaynak::dikis_ucu(nullptr, d, std::nullopt, &m);
  EXPECT_NEAR(u.uzunluk, 60.0, 1e-9);
  EXPECT_NEAR(*u.t_cad, 10.0, 1e-6);
  ASSERT_EQ(u.noktalar.rows(), 13);
  for (Eigen::Index i = 0; i < 13; ++i) {
    EXPECT_NEAR(u.noktalar(i, 0), 192.0, 1e-9);
    // The plate face runs on under the weld: the weld-solid probe turns dik away from it.
    EXPECT_NEAR(u.dik(i, 0), -1.0, 1e-12) << i;
  }
  EXPECT_EQ(kaynak::dikis_adi(d, &m), "katı 2 yüz 3 / katı 1 yüz 9");
  EXPECT_EQ(hata([&] { kaynak::dikis_adi(Dikis{.dikis_yuz = 17, .levha_yuz = 9}, &m); }),
            "Yüz 17 yok (montajda 16 yüz var).");
  EXPECT_EQ(hata([&] { kaynak::dikis_ucu(nullptr, Dikis{.dikis_yuz = 17, .levha_yuz = 9}, std::nullopt, &m); }),
            "Yüz 17 yok (montajda 16 yüz var).");
  EXPECT_EQ(hata([&] { kaynak::dikis_ucu(nullptr, Dikis{.dikis_yuz = 14, .levha_yuz = 2}, std::nullopt, &m); }),
            "Katı 2 yüz 3 ile katı 1 yüz 2 değmiyor (ortak kenar yok): dikiş ucu, dikiş yüzü ile levha yüzünün "
            "ortak kenarıdır.");
}

}  // namespace
