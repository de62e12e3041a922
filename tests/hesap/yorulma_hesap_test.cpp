// Fatigue run on hand-made meshes with known stress fields: surface nodes, stresses inside the
// mesh, the proof per node against hand calculations, settings refused as warnings' reasons,
// evidence records and the display values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kmq/ag/eleman.h"
#include "kmq/ag/kayit.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/hesap/yorulma_ic.h"
#include "tests/hesap/yorulma_ornek.h"

using namespace kmq;
using namespace kmq::yorulma;

namespace {

// Checks the fatigue run against stress fields whose answer can be worked out by hand. Most tests
// build a box or tetrahedron mesh carrying a stress formula, pass that result to hesapla with
// settings from ayar, and compare the usage per node, the deciding points and the warning texts.
// The surface-node search, the stress lookup inside the mesh and the display values are also
// tested directly. The expected numbers share one chain: 1.5 * 200 / (0.45 * 600 * 0.85326) =
// 1.3022 for a uniform 200 MPa, which later tests scale for gradient, material and load history.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
using yorulma_ornek::Alan;
using yorulma_ornek::kutu;
using yorulma_ornek::Satir;
using yorulma_ornek::sonuc;
using yorulma_ornek::sx;

// Gives each call its own settings with Rz = 25, on which the expected usages rest. The callback
// runs last, so a test can override Rz too; an empty one leaves the defaults.
std::shared_ptr<Ayar> ayar(std::function<void(Ayar&)> f = {}) {
  auto a = std::make_shared<Ayar>();
  a->Rz = 25.0;
  if (f) f(*a);
  return a;
}

// Turns a refusal into its text so that tables can compare it with one equality check; an accepted
// run gives the empty string. Any exception that is not a YorulmaHatasi passes through and fails
// the test, so an unexpected error cannot pass for a refusal.
std::string hata(const hesap::Sonuc& r, const std::shared_ptr<Ayar>& a) {
  try {
    hesapla(r, a);
  } catch (const YorulmaHatasi& e) {
    return e.what();
  }
  return "";
}

// ---------------------------------------------------------------- surface nodes

TEST(YorulmaYuzey, TekElemanVeDuzYuz) {
  Noktalar kose(4, 3);
  kose << 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  const hesap::Sonuc r = sonuc(kose, t, [](const Nokta3&) { return sx(1); });
  const Yuzey y = yuzey_bilgisi(r);
  ASSERT_EQ(y.dugumler.size(), 4);
  // The local length is the mean of the element's six edges: three of 10 along the axes and three
  // of 10 * sqrt(2) on the slanted face, about 12.07. All four corners share the one element, so
  // they share the value.
  const double ort = (3 * 10 + 3 * 10 * std::sqrt(2.0)) / 6;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(y.dugumler[i], i);
    EXPECT_NEAR(y.yerel[i], ort, 1e-12);
    EXPECT_NEAR(y.normal.row(i).norm(), 1.0, 1e-12);
  }
  // Corner 0 points away from the opposite face x + y + z = 10; corner 1 away from x = 0.
  EXPECT_NEAR(y.normal.row(0).dot(Nokta3(1, 1, 1).normalized()), -1.0, 1e-12);
  // This pins the weighting by face area. Corner 1 touches the faces y = 0 and z = 0 with area
  // vectors (0, -50, 0) and (0, 0, -50), and the slanted one with (50, 50, 50). Their sum is (50,
  // 0, 0), exactly +x; adding unit normals instead would leave y and z parts.
  EXPECT_NEAR(y.normal(1, 0), 1.0, 1e-12);

  // A flat-face node has its face's normal; corners without a valid stress drop out.
  hesap::Sonuc b = kutu([](const Nokta3&) { return sx(1); });
  const Yuzey yb = yuzey_bilgisi(b);
  int ust = 0;
  for (Eigen::Index i = 0; i < yb.dugumler.size(); ++i) {
    const Nokta3 p = b.ag.dugum.row(yb.dugumler[i]).transpose();
    EXPECT_TRUE(b.gecerli[yb.dugumler[i]]);
    if (std::abs(p.y() - 10) < 1e-12 && p.x() > 1e-9 && p.x() < 20 - 1e-9 && p.z() > 1e-9 && p.z() < 10 - 1e-9) {
      EXPECT_NEAR(yb.normal(i, 1), 1.0, 1e-12);
      ++ust;
    }
  }
  // Mesh corners strictly inside the top face: x = 5, 10, 15 at z = 5. Counting them keeps the
  // loop from passing without having checked a single node.
  EXPECT_EQ(ust, 3);
  const int64_t d0 = yb.dugumler[0];
  // d0 is a node number of the mesh, not a row of yb, so it can index the validity mask directly.
  // With the mask cleared, the list must shrink by exactly this one node.
  b.gecerli[d0] = false;
  const Yuzey yc = yuzey_bilgisi(b);
  EXPECT_EQ(yc.dugumler.size(), yb.dugumler.size() - 1);
  EXPECT_NE(yc.dugumler[0], d0);
}

// ---------------------------------------------------------------- stress inside the mesh

TEST(YorulmaIcGerilme, KoseKenarOrtasiDisVeKademeliAg) {
  // Quadratic 10-node elements reproduce a linear field exactly, so the interpolated stress must
  // match the formula to round-off whichever element holds the point. The six components follow
  // different formulas, so swapped columns would show.
  const auto dogrusal = [](const Nokta3& p) {
    return (Satir() << 1 + 2 * p.x() - p.y(), 3 * p.z(), p.x() + p.y() + p.z(), -p.x(), 7.0, 0.5 * p.y()).finished();
  };
  const hesap::Sonuc r = kutu(dogrusal);
  Noktalar p(4, 3);
  p.row(0) = r.ag.dugum.row(r.ag.tet10(3, 0));                                             // a corner
  p.row(1) = 0.5 * (r.ag.dugum.row(r.ag.tet10(5, 0)) + r.ag.dugum.row(r.ag.tet10(5, 3)));  // edge middle
  p.row(2) << 7.3, 4.1, 2.2;                                                               // inside
  p.row(3) << 25.0, 5.0, 5.0;                                                              // outside
  const Gerilmeler s = ic_gerilme(r, p);
  EXPECT_LT((s.row(0) - r.gerilme.row(r.ag.tet10(3, 0))).norm(), 1e-9);
  // Column 7 of tet10 is the node between corners 0 and 3, the edge whose middle was built above.
  EXPECT_LT((s.row(1) - r.gerilme.row(r.ag.tet10(5, 7))).norm(), 1e-9);  // its mid-edge node
  EXPECT_LT((s.row(2) - dogrusal(Nokta3(7.3, 4.1, 2.2))).norm(), 1e-9);
  // x = 25 lies beyond the box length of 20. A point outside the mesh gets NaN in all six
  // components, not the value of the nearest element.
  EXPECT_TRUE(s.row(3).array().isNaN().all());
  EXPECT_EQ(ic_gerilme(r, Noktalar(0, 3)).rows(), 0);

  // Graded: one large element and many small ones whose centroids lie nearer to the point.
  std::vector<Nokta3> k{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
  std::vector<std::array<int64_t, 4>> t{{0, 1, 2, 3}};
  // The query point (2, 1, 95) lies in the large element, since 2 + 1 + 95 = 98 is below 100, but
  // that centroid (25, 25, 25) is about 77 away. The 20 small centroids are all within 10. A
  // search that tried just a few nearest centroids would miss the right element.
  for (int i = 0; i < 20; ++i) {
    const Nokta3 o(0.5 * i, 0.5, 101.0);
    // Must be read before the four corners are appended: it is the row of the first one, so the
    // new element is b to b + 3.
    const int64_t b = static_cast<int64_t>(k.size());
    for (const Nokta3& d : {Nokta3(0, 0, 0), Nokta3(0.4, 0, 0), Nokta3(0, 0.4, 0), Nokta3(0, 0, 0.4)})
      k.push_back(o + d);
    t.push_back({b, b + 1, b + 2, b + 3});
  }
  Noktalar kose(static_cast<Eigen::Index>(k.size()), 3);
  for (size_t i = 0; i < k.size(); ++i) kose.row(static_cast<Eigen::Index>(i)) = k[i].transpose();
  Tet4 tt(static_cast<Eigen::Index>(t.size()), 4);
  for (size_t i = 0; i < t.size(); ++i)
    for (int c = 0; c < 4; ++c) tt(static_cast<Eigen::Index>(i), c) = t[i][static_cast<size_t>(c)];
  const hesap::Sonuc g = sonuc(kose, tt, dogrusal);
  Noktalar q(1, 3);
  q << 2.0, 1.0, 95.0;
  const Gerilmeler sg = ic_gerilme(g, q);
  EXPECT_LT((sg.row(0) - dogrusal(Nokta3(2, 1, 95))).norm(), 1e-9);

  // An element of zero volume holds no point and stops nothing.
  Noktalar kd(7, 3);
  kd << 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10, 20, 0, 0, 30, 0, 0, 40, 0, 0;
  Tet4 td(2, 4);
  // The second element joins nodes 1, 4, 5 and 6, which all lie on the x axis, so its volume is
  // zero. The point (25, 0, 0) sits on that line and must still come back as NaN, while (1, 1, 1)
  // is found in the first element.
  td << 0, 1, 2, 3, 1, 4, 5, 6;
  const hesap::Sonuc z = sonuc(kd, td, dogrusal);
  Noktalar qz(2, 3);
  qz << 1, 1, 1, 25, 0, 0;
  const Gerilmeler sz = ic_gerilme(z, qz);
  EXPECT_LT((sz.row(0) - dogrusal(Nokta3(1, 1, 1))).norm(), 1e-9);
  EXPECT_TRUE(sz.row(1).array().isNaN().all());
}

// ---------------------------------------------------------------- the run

TEST(YorulmaHesap, DuzgunCekmeElHesabi) {
  struct Durum {
    double s;
    std::function<void(Ayar&)> ayar;
    double a;
    std::string uyari;  // the usage warning; empty: none
  };
  // R = 0 halves the amplitude to 100 and leaves a mean of 100. With the mean stress sensitivity
  // 0.11 this gives 1.30219 * 0.5 * 1.11 = 0.72272 in tension and 1.30219 * 0.5 * 0.89 = 0.57947
  // in compression. N = 1e5 multiplies the usage by 0.1^(1/5) = 0.631, giving 0.82163. The warning
  // text also changes with N: unlimited life without it, the requested number of cycles with it.
  const std::vector<Durum> durumlar{
      {200,
       {},
       1.30219,
       "YORULMA: kullanım oranı 1,30 > 1 (mesnet dışında) — parça bu yükte sınırsız çevrime dayanmaz."},
      {200, [](Ayar& a) { a.R = 0; }, 0.72272, ""},
      {-200, [](Ayar& a) { a.R = 0; }, 0.57947, ""},
      {200, [](Ayar& a) { a.N = 1e5; }, 0.82163, ""},
      {260, [](Ayar& a) { a.N = 1e5; }, 0.82163 * 1.3,
       "YORULMA: kullanım oranı 1,07 > 1 (mesnet dışında) — parça bu yükte istenen çevrim sayısına dayanmaz."},
      {200, [](Ayar& a) { a.R = 1.0; }, 0.0, ""},
  };
  for (const Durum& d : durumlar) {
    const hesap::Sonuc r = kutu([&](const Nokta3&) { return sx(d.s); });
    const Sonuc y = hesapla(r, ayar(d.ayar));
    ASSERT_TRUE(y.en_buyuk_disi);
    const Yuzey yz = yuzey_bilgisi(r);
    for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i) {
      const bool yuzeyde = (yz.dugumler.array() == i).any();
      if (yuzeyde) {
        EXPECT_NEAR(y.kullanim[i], d.a, 5e-6) << d.s;
      } else {
        EXPECT_TRUE(std::isnan(y.kullanim[i])) << i;
      }
    }
    EXPECT_EQ(y.en_buyuk->dugum, yz.dugumler[0]);  // equal usages: the lowest node
    EXPECT_EQ(y.en_buyuk->G, 0.0);
    EXPECT_NEAR(y.karar(), d.a, 5e-6);
    if (d.uyari.empty()) {
      EXPECT_TRUE(y.uyarilar.empty()) << d.s;
    } else {
      EXPECT_EQ(y.uyarilar, std::vector<std::string>{d.uyari});
    }
  }
}

TEST(YorulmaHesap, GradyanDestekSayisiniArtirir) {
  // sigma_x = 40 y over y in [-5, 5]: 200 MPa on the top face, falling linearly inwards.
  const hesap::Sonuc r = kutu([](const Nokta3& p) { return sx(40 * p.y()); }, 8, 4, 4, 20, 10, 10, -5);
  const Sonuc y = hesapla(r, ayar());
  int ic_yuz = 0;
  for (Eigen::Index d = 0; d < r.ag.dugum.rows(); ++d) {
    const Nokta3 p = r.ag.dugum.row(d).transpose();
    const bool ici = p.x() > 1e-9 && p.x() < 20 - 1e-9 && p.z() > 1e-9 && p.z() < 10 - 1e-9;
    // Keeps the valid nodes strictly inside the top and bottom faces. Nodes on the box edges
    // belong to several faces, so their normal, and with it the gradient, differs. Nodes without a
    // computed proof must be skipped first, because nokta throws for them.
    if (!ici || std::abs(std::abs(p.y()) - 5) > 1e-12 || !r.gecerli[d]) continue;
    const Nokta k = y.nokta(d);
    // The gradient is relative to the surface stress: 40 / 200 = 0.2. The support factor divides
    // the uniform usage, 1.30219 / 1.08478 = 1.20042. The default settings give no mean stress, so
    // the compressed bottom face reaches the same usage as the top.
    EXPECT_NEAR(k.G, 0.2, 1e-9);
    EXPECT_NEAR(k.n, 1.08478, 5e-6);
    EXPECT_NEAR(k.a, 1.20042, 5e-6);
    EXPECT_NEAR(k.s1, p.y() > 0 ? 200 : -200, 1e-9);
    EXPECT_GT(k.ds, 0.0);
    ++ic_yuz;
  }
  // Two faces, each with (8 - 1) * (4 - 1) inner mesh corners: 42 nodes.
  EXPECT_EQ(ic_yuz, 2 * 7 * 3);
}

TEST(YorulmaHesap, AyarDenetimi) {
  const hesap::Sonuc r = kutu([](const Nokta3&) { return sx(200); });
  const std::string RM = "Yük oranı R (alt yük / üst yük) 1'den büyük olamaz: üst yük, hesaplanan yüktür.";
  const std::string BLOK = "Yük kollektifinde genlik oranı ve çevrim sayısı sıfırdan büyük olmalı.";
  const std::vector<Blok> iki{{1, 1e5}, {0.5, 1e7}};
  struct Durum {
    std::function<void(Ayar&)> f;
    std::string hata;  // empty: accepted
  };
  // The rows sit in pairs around each limit, so that a shifted comparison fails: R = 1 passes and
  // 1.0001 does not, Rz = 1000 passes and 1000.5 does not. NaN needs its own rows because every
  // ordered comparison with it is false, so a check written as "refuse if x <= 0" would let it
  // through.
  const std::vector<Durum> durumlar{
      {[](Ayar& a) { a.R = 1.0001; }, RM},
      {[](Ayar& a) { a.R = -1000000.0; }, RM},
      {[](Ayar& a) { a.R = -INF; }, RM},
      {[](Ayar& a) { a.R = NaN; }, RM},
      {[](Ayar& a) { a.R = -999999; }, ""},
      {[](Ayar& a) { a.R = 1.0; }, ""},
      {[](Ayar& a) { a.N = 0; }, "Çevrim sayısı sıfırdan büyük olmalı."},
      {[](Ayar& a) { a.N = -5; }, "Çevrim sayısı sıfırdan büyük olmalı."},
      {[](Ayar& a) { a.N = NaN; }, "Çevrim sayısı sıfırdan büyük olmalı."},
      {[](Ayar& a) { a.Rz = 0; }, "Yüzey pürüzlülüğü Rz sıfırdan büyük olmalı."},
      {[](Ayar& a) { a.Rz = NaN; }, "Yüzey pürüzlülüğü Rz sıfırdan büyük olmalı."},
      {[](Ayar& a) { a.Rz = 0.5; }, ""},
      // A roughness past any surface made a negative fatigue strength.
      {[](Ayar& a) { a.Rz = INF; }, "Yüzey pürüzlülüğü Rz en çok 1000 µm olabilir."},
      {[](Ayar& a) { a.Rz = 1e308; }, "Yüzey pürüzlülüğü Rz en çok 1000 µm olabilir."},
      {[](Ayar& a) { a.Rz = 1000.5; }, "Yüzey pürüzlülüğü Rz en çok 1000 µm olabilir."},
      {[](Ayar& a) { a.Rz = 1000; }, ""},
      {[](Ayar& a) { a.kollektif = std::vector<Blok>{}; }, "Yük kollektifinde en az bir blok olmalı."},
      {[](Ayar& a) {
         a.kollektif = std::vector<Blok>(51, {1, 1e5});
       },
       "Yük kollektifinde en çok 50 blok olabilir."},
      {[](Ayar& a) {
         a.kollektif = std::vector<Blok>(50, {1, 1e5});
       },
       ""},
      {[&](Ayar& a) {
         a.kollektif = std::vector<Blok>{{1, 0}};
       },
       BLOK},
      {[&](Ayar& a) {
         // The bad block comes second, so checking just the first one would not be enough.
         a.kollektif = std::vector<Blok>{{1, 10}, {0, 1000}};
       },
       BLOK},
      {[&](Ayar& a) {
         a.kollektif = std::vector<Blok>{{INF, 10}};
       },
       BLOK},
      {[&](Ayar& a) {
         a.kollektif = std::vector<Blok>{{NaN, 10}};
       },
       BLOK},
      {[&](Ayar& a) {
         // The damage rule and the permitted sum are checked when a collective is set. The same
         // bad values without a collective are accepted in rows of their own.
         a.kollektif = iki;
         a.miner = "palmgren";
       },
       "Bilinmeyen hasar toplama kuralı: palmgren"},
      {[](Ayar& a) { a.miner = "palmgren"; }, ""},
      {[&](Ayar& a) {
         a.kollektif = iki;
         a.D_izin = 0;
       },
       "İzin verilen hasar toplamı sıfırdan büyük olmalı."},
      {[&](Ayar& a) {
         a.kollektif = iki;
         a.D_izin = NaN;
       },
       "İzin verilen hasar toplamı sıfırdan büyük olmalı."},
      {[](Ayar& a) { a.D_izin = 0; }, ""},
      {[](Ayar& a) { a.hasar = "yüksek"; }, "Bilinmeyen hasar sonucu: yüksek"},
      {[](Ayar& a) {
         a.gruplar = std::map<int64_t, std::string>{{1, "dokum"}};
       },
       "Bilinmeyen malzeme grubu: dokum"},
      {[](Ayar& a) {
         // The box uses group key 1, so an unknown name under key 2 is not refused.
         a.gruplar = std::map<int64_t, std::string>{{2, "dokum"}};
       },
       ""},
      {[](Ayar& a) {
         a.gruplar = std::map<int64_t, std::string>{{1, ""}};
       },
       ""},
  };
  for (size_t i = 0; i < durumlar.size(); ++i) EXPECT_EQ(hata(r, ayar(durumlar[i].f)), durumlar[i].hata) << i;
  // R = 1: no amplitude, every usage 0.
  const Sonuc y = hesapla(r, ayar([](Ayar& a) { a.R = 1.0; }));
  EXPECT_EQ(y.karar(), 0.0);
}

TEST(YorulmaHesap, KapsamDisiMalzemeVeKullaniciGrubu) {
  const auto alan = [](const Nokta3&) { return sx(200); };
  const hesap::Sonuc al = kutu(alan, 4, 2, 2, 20, 10, 10, 0.0, "3.4365-T6");
  EXPECT_EQ(hata(al, ayar()),
            "Yorulma hesabı yapılamadı. 3.4365-T6: dökme demir / alüminyum — katsayıları FKM 7. baskı "
            "kitabından işlenecek (şimdilik yalnız çelik)");
  // The user's group wins over the lookup: aluminium computed as steel.
  const Sonuc y = hesapla(al, ayar([](Ayar& a) { a.gruplar = std::map<int64_t, std::string>{{1, "celik"}}; }));
  EXPECT_EQ(y.gruplar.at(1), "celik");
  EXPECT_NEAR(y.karar(), 1.30219, 5e-6);
  // Stainless: its own group constants (fW 0.4).
  const Sonuc p = hesapla(kutu(alan, 4, 2, 2, 20, 10, 10, 0.0, "1.4301+AT"), ayar());
  EXPECT_EQ(p.gruplar.at(1), "paslanmaz");
  EXPECT_EQ(p.en_buyuk->grup, "paslanmaz");
  // The stainless case differs in the factor 0.4 in place of 0.45, so the usage grows by 0.45 /
  // 0.4 = 1.125, to about 1.465.
  EXPECT_NEAR(p.karar(), 1.30219 * 0.45 / 0.4, 5e-6);
  EXPECT_EQ(p.en_buyuk->malzeme, "1.4301+AT");
}

TEST(YorulmaHesap, AzCevrimUyarisi) {
  // 50 MPa keeps the usage well below 1, so no usage warning joins the one under test.
  const hesap::Sonuc r = kutu([](const Nokta3&) { return sx(50); });
  const std::string az =
      "Çevrim sayısı 9.999: yöntem yaklaşık 10.000 çevrimden başlar; daha az çevrimde "
      "sonuç güvenilmez (düşük çevrimli yorulma).";
  EXPECT_EQ(hesapla(r, ayar([](Ayar& a) { a.N = 9999; })).uyarilar, std::vector<std::string>{az});
  EXPECT_TRUE(hesapla(r, ayar([](Ayar& a) { a.N = 10000; })).uyarilar.empty());
  // The limit applies to the total of the collective, 9000 + 999 = 9999 cycles. The second warning
  // is the note that accompanies a collective.
  const auto kol = hesapla(r, ayar([](Ayar& a) { a.kollektif = std::vector<Blok>{{1, 9000}, {0.5, 999}}; }));
  ASSERT_EQ(kol.uyarilar.size(), 2u);
  EXPECT_EQ(kol.uyarilar[0], az);
}

TEST(YorulmaHesap, KollektifSabitGenlikKullanimindan) {
  const hesap::Sonuc r = kutu([](const Nokta3&) { return sx(200); });
  const double x = 1.5 * 200 / (0.45 * 600 * 0.85326);  // constant-amplitude usage at G = 0
  struct Durum {
    std::string miner;
    double D_izin;
    double a, D;
  };
  // The factor 0.4125 is the damage sum at x = 1: (1e5 * 1^5 + 1e7 * 0.5^5) / 1e6. The usage is x
  // times the fifth root of that sum over the permitted one, so 0.5 turns 0.4125 into 0.825 and
  // the usage from 1.09 into 1.25. D itself does not depend on the permitted sum.
  for (const Durum& d : std::vector<Durum>{{"temel", 1.0, std::pow(0.4125, 0.2) * x, 0.4125 * std::pow(x, 5)},
                                           {"temel", 0.5, std::pow(0.825, 0.2) * x, 0.4125 * std::pow(x, 5)}}) {
    const Sonuc y = hesapla(r, ayar([&](Ayar& a) {
                              a.kollektif = std::vector<Blok>{{1, 1e5}, {0.5, 1e7}};
                              a.miner = d.miner;
                              a.D_izin = d.D_izin;
                            }));
    const Nokta& b = *y.en_buyuk_disi;
    EXPECT_NEAR(b.a, d.a, 2e-5 * d.a);
    ASSERT_TRUE(b.D);
    EXPECT_NEAR(*b.D, d.D, 5e-5 * d.D);
    EXPECT_NEAR(b.KBK, x / b.a, 1e-5);
    EXPECT_NEAR(b.j * b.sa / b.sBK, b.a, 1e-12);
    ASSERT_EQ(y.uyarilar.size(), 2u);
    EXPECT_EQ(y.uyarilar[0], "YORULMA: kullanım oranı " + std::string(d.D_izin == 1.0 ? "1,09" : "1,25") +
                                 " > 1 (mesnet dışında) — parça bu yükte yük kollektifine dayanmaz.");
    EXPECT_EQ(y.uyarilar[1],
              "Yük kollektifi: hasar temel Miner kuralı (her yerde eğim k; en güvenli yan) ile "
              "toplandı, izin verilen hasar toplamı " +
                  std::string(d.D_izin == 1.0 ? "1" : "0,5") +
                  ". Deneyim 1'den küçük bir izin değeri önerebilir (değer kaynak kitapta; burada "
                  "seçilmedi). Sonuç yaklaşık.");
  }
  // Zero amplitude under a collective: usage 0, infinite life factor and strength.
  const Sonuc z = hesapla(r, ayar([](Ayar& a) {
                            a.R = 1.0;
                            a.kollektif = std::vector<Blok>{{1, 1e5}};
                          }));
  EXPECT_EQ(z.en_buyuk->a, 0.0);
  // With zero amplitude the ratio x / a used above would be 0 / 0, so the result has to be an
  // explicit infinity and not NaN.
  EXPECT_TRUE(std::isinf(z.en_buyuk->KBK));
  EXPECT_TRUE(std::isinf(z.en_buyuk->sBK));
  EXPECT_EQ(z.en_buyuk->D, 0.0);
}

TEST(YorulmaHesap, KanitMesnetHaricVeSaltKayma) {
  // sigma_x = 40 y on y in [-5, 5]; the top face decides.
  hesap::Sonuc r = kutu([](const Nokta3& p) { return sx(40 * p.y() + 0.01 * p.x()); }, 8, 4, 4, 20, 10, 10, -5);
  const Sonuc y = hesapla(r, ayar());
  const Nokta& b = *y.en_buyuk;
  EXPECT_EQ(y.en_buyuk_disi, y.en_buyuk);
  EXPECT_EQ(y.nokta(b.dugum), b);
  EXPECT_EQ(y.nokta(b.dugum), y.nokta(b.dugum));
  EXPECT_TRUE(y.nokta(b.dugum).yer.isApprox(r.ag.dugum.row(b.dugum).transpose()));
  EXPECT_NEAR(b.KBK, 1.0, 1e-15);
  EXPECT_FALSE(b.D);
  EXPECT_EQ(b.j, 1.5);
  EXPECT_NEAR(b.sWK, 0.45 * 600 * b.n * b.KR, 1e-9);
  EXPECT_NEAR(b.KWK * b.n * b.KR, 1.0, 1e-15);
  EXPECT_NEAR(b.M, 0.11, 1e-15);
  // Mid-edge and interior nodes were not computed.
  EXPECT_TRUE(std::isnan(y.kullanim[r.ag.tet10(0, 4)]));
  EXPECT_THROW(y.nokta(r.ag.tet10(0, 4)), AnahtarHatasi);

  // A support on the deciding node moves the outside maximum; the overall one stays.
  r.sabit_dugum[b.dugum] = true;
  const Sonuc s = hesapla(r, ayar());
  EXPECT_EQ(s.en_buyuk->dugum, b.dugum);
  ASSERT_TRUE(s.en_buyuk_disi);
  EXPECT_NE(s.en_buyuk_disi->dugum, b.dugum);
  EXPECT_LE(s.en_buyuk_disi->a, b.a);
  // Every other node excluded: no outside point, the warning decided by the overall maximum.
  Maske haric = Maske::Constant(r.ag.dugum.rows(), true);
  // The mask is an optional third argument that excludes nodes in addition to the supports. With
  // no point left outside, karar falls back to the overall maximum.
  const Sonuc h = hesapla(r, ayar(), &haric);
  EXPECT_FALSE(h.en_buyuk_disi);
  ASSERT_TRUE(h.en_buyuk);
  EXPECT_EQ(h.karar(), h.en_buyuk->a);
  ASSERT_EQ(h.uyarilar.size(), 1u);
  EXPECT_NE(h.uyarilar[0].find("(mesnet dışında)"), std::string::npos);

  // Pure shear: the principal stresses -t, 0, t tie in magnitude; the compressive one is sigma_1.
  for (double t : {100.0, 37.3, 1e-3}) {
    // The fourth component is a shear. Round-off can make either principal stress slightly larger
    // in magnitude, hence several values of t. Picking +t would also turn the mean stress at R = 0
    // from -t / 2 into +t / 2.
    const hesap::Sonuc k = kutu([&](const Nokta3&) { return (Satir() << 0, 0, 0, t, 0, 0).finished(); });
    const Sonuc ks = hesapla(k, ayar([](Ayar& a) { a.R = 0; }));
    for (int64_t d : {ks.en_buyuk->dugum, ks.en_buyuk_disi->dugum}) EXPECT_NEAR(ks.nokta(d).s1, -t, 1e-9 * t) << t;
    EXPECT_NEAR(ks.en_buyuk->sm, -t / 2, 1e-9 * t);
  }
}

TEST(YorulmaGosterim, KenarOrtalariVeHesaplanmayanlar) {
  Noktalar kose(4, 3);
  kose << 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  const eleman::Tet10Ag m = eleman::tet10_yap(kose, t);
  Vektor k = Vektor::Constant(m.dugum.rows(), NaN);
  k[m.tet10(0, 0)] = 0.8;
  k[m.tet10(0, 1)] = 0.4;
  k[m.tet10(0, 4)] = 5.0;  // mid-edge (0, 1): overwritten
  const Vektor g = gosterim_degeri(k, m.tet10);
  ASSERT_EQ(g.size(), m.dugum.rows());
  // A mid-edge node gets the mean of its two corners, (0.8 + 0.4) / 2 = 0.6, whatever it held
  // before. A corner without a value counts as 0, so the edge (0, 2) gives (0.8 + 0) / 2 = 0.4.
  EXPECT_DOUBLE_EQ(g[m.tet10(0, 4)], 0.6);
  EXPECT_DOUBLE_EQ(g[m.tet10(0, 6)], 0.4);  // (0, 2): 0.8 and a corner not computed
  EXPECT_DOUBLE_EQ(g[m.tet10(0, 9)], 0.0);  // (2, 3)
  EXPECT_EQ(g[m.tet10(0, 2)], 0.0);
  // The zeros belong to the returned copy; the input keeps its NaN, so "not computed" can still be
  // told from a usage of 0.
  EXPECT_TRUE(std::isnan(k[m.tet10(0, 2)]));

  hesap::Sonuc r = kutu([](const Nokta3&) { return sx(200); });
  EXPECT_THROW(gosterim_degeri(r), std::invalid_argument);
  // The overload taking a whole result reads the stored fatigue run and throws while there is
  // none, so the run must be attached first.
  r.yorulma = std::make_shared<Sonuc>(hesapla(r, ayar()));
  const Vektor gr = gosterim_degeri(r);
  EXPECT_TRUE(gr.allFinite());
  EXPECT_NEAR(gr.maxCoeff(), 1.30219, 5e-6);
  // The mesh corners inside the box have no usage and show as 0. Averaging cannot exceed the
  // corner values, so the maximum stays the computed one.
  EXPECT_EQ(gr.minCoeff(), 0.0);
}

}  // namespace
