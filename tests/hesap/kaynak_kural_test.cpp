// Weld seam rules without CAD: resistance curve, deciding point, cache-key text, principal-stress
// rule, hot-spot reading on a hand-made plate, warnings and verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/kaynak_ic.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/temel/hatalar.h"
#include "tests/hesap/yorulma_ornek.h"

namespace {

using namespace kmq;
using kaynak::Dikis;
using kaynak::DikisSonuc;
// Checks the weld seam rules on hand-made numbers, from single formulas up to a whole seam
// assessment. The later tests follow the path the data takes: a toe sample and a stressed plate
// mesh go into sicak_nokta, its readings go with a seam and the fatigue settings into degerlendir,
// and that appends one seam result plus warnings to a kaynak::Sonuc. A NaN stands for a point that
// could not be read and has to survive each stage without deciding anything. The expected warnings
// are compared as Turkish text, so wording, order and rounding are part of what is fixed here.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Worked values: at 1e7 cycles 100 * 0.2^(1/3) = 58.480, and at 1e5 cycles 90 * 20^(1/3) = 244.30.
// A missing N gives the same plateau as 1e7, and an infinite N must not drive the resistance to
// zero.
TEST(KaynakKural, DayanimEgrisi) {
  struct Durum {
    double FAT;
    std::optional<double> N;
    double beklenen;
  };
  // FAT (2e6 / N)^(1/3), constant beyond 1e7, no cut-off at low counts.
  for (const Durum& d : std::vector<Durum>{{100, std::nullopt, 58.480},
                                           {100, 1e7, 58.480},
                                           {100, 5e7, 58.480},
                                           {100, INF, 58.480},
                                           {90, std::nullopt, 52.632},
                                           {90, 1e5, 244.30},
                                           {100, 1e4, 584.80}})
    EXPECT_NEAR(kaynak::dayanim(d.FAT, d.N), d.beklenen, 0.006) << d.FAT << " " << d.N.value_or(-1);
  // At 2e6 cycles the ratio is 1, so the FAT class itself has to come back.
  EXPECT_DOUBLE_EQ(kaynak::dayanim(100, 2e6), 100.0);
}

// The deciding point of a seam is the index of its largest usage, and the verdict is the largest
// usage over the seams. NaN entries are passed over in both.
TEST(KaynakKural, BelirleyiciNoktaVeKarar) {
  const auto sonuc = [](std::initializer_list<double> a) {
    DikisSonuc d;
    // The map only views the initializer list's storage, so the assignment has to copy the values
    // into the result before the lambda returns.
    d.a = Eigen::Map<const Vektor>(a.begin(), static_cast<Eigen::Index>(a.size()));
    return d;
  };
  // On a tie the first index wins, here 1 rather than 2.
  EXPECT_EQ(sonuc({NaN, 0.8, 0.8, NaN}).en_buyuk(), 1);
  EXPECT_EQ(sonuc({NaN, NaN}).en_buyuk(), std::nullopt);
  EXPECT_EQ(sonuc({0.5, INF}).en_buyuk(), 1);
  // Minus infinity does not count as a usage, whereas plus infinity in the case above does decide.
  EXPECT_EQ(sonuc({-INF, NaN}).en_buyuk(), std::nullopt);
  EXPECT_EQ(sonuc({}).en_buyuk(), std::nullopt);

  kaynak::Sonuc ks;
  // With no seams, or only unreadable ones, the verdict is NaN and not 0, which would read as a
  // pass.
  EXPECT_TRUE(std::isnan(ks.karar()));
  ks.dikisler.push_back(sonuc({NaN}));
  EXPECT_TRUE(std::isnan(ks.karar()));
  ks.dikisler.push_back(sonuc({0.2, 0.7}));
  ks.dikisler.push_back(sonuc({1.2, NaN}));
  // The three seams contribute nothing, 0.7 and 1.2; the NaN beside 1.2 does not spoil the
  // maximum.
  EXPECT_DOUBLE_EQ(ks.karar(), 1.2);
}

// The key text must change when the seam faces or the entered thickness change, and stay the same
// when only the FAT class or the label does. Otherwise cached entries would be mixed up or
// needlessly missed.
TEST(KaynakKural, AdVeAgAnahtari) {
  // The name is built from the face numbers even when the seam has its own label; choosing between
  // the two is left to the caller.
  EXPECT_EQ(kaynak::dikis_adi(Dikis{.dikis_yuz = 7, .levha_yuz = 9, .ad = "üst"}), "yüz 7 / 9");
  std::vector<Dikis> d{Dikis{.dikis_yuz = 7, .levha_yuz = 9, .t = 10.0},
                       Dikis{.dikis_yuz = 12, .levha_yuz = 3, .t = 0.0, .FAT = 90}};
  EXPECT_EQ(kaynak::ag_anahtari(&d), "|kaynak-1|7:9:10;12:3:0|0.1|1.2");
  // A thickness that is not set is written as 0, so it shares its key with an entered 0.
  d[1].t.reset();
  d[0].FAT = 71;
  d[0].ad = "ad";
  EXPECT_EQ(kaynak::ag_anahtari(&d), "|kaynak-1|7:9:10;12:3:0|0.1|1.2");
  d[0].t = 8.5;
  EXPECT_EQ(kaynak::ag_anahtari(&d), "|kaynak-1|7:9:8.5;12:3:0|0.1|1.2");
  // Thickness is written with six significant digits: 12.3456789 becomes 12.3457, so values that
  // differ only beyond that share one key.
  d[0].t = 12.3456789;
  EXPECT_EQ(kaynak::ag_anahtari(&d), "|kaynak-1|7:9:12.3457;12:3:0|0.1|1.2");
  const std::vector<Dikis> bos;
  // No seams and no list both add nothing, so the key of a calculation without welds stays as it
  // is.
  EXPECT_EQ(kaynak::ag_anahtari(&bos), "");
  EXPECT_EQ(kaynak::ag_anahtari(nullptr), "");
}

// asal_kural takes the stress across the toe, along it and the shear, and returns the stress to
// use with a flag telling whether it is a principal stress. For (0, 100, 30) the principals are
// 108.31 and -8.31; the larger lies about 74.5 degrees from dik and is out of reach, so -8.31 is
// returned. In pure shear both principals have the same size at 45 degrees, and the positive one
// is returned for either sign of the shear.
TEST(KaynakKural, AsalGerilmeKurali) {
  struct Durum {
    double sdd, see, sde, shs;
    bool asal;
  };
  // For (100, 0, 50) the circle has centre 50 and radius 50 * sqrt(2), which gives 120.71.
  const double r2 = std::sqrt(2.0);
  for (const Durum& d : std::vector<Durum>{
           {100, 0, 50, 50 + 50 * r2, true},
           {0, 100, 30, 50 - std::hypot(50.0, 30.0), true},    // -8.31
           {-100, 0, 40, -50 - std::hypot(50.0, 40.0), true},  // -114.03
           {0, 0, 80, 80, true},
           {0, 0, -80, 80, true},
           {-100, 0, 0, -100, false},
           {100, 0, 0, 100, false},  // uniaxial across the toe
           {0, 100, 0, 0, false},    // uniaxial along the toe
       }) {
    const auto [s, a] = kaynak::asal_kural(d.sdd, d.see, d.sde);
    EXPECT_NEAR(s, d.shs, 1e-9) << d.sdd << " " << d.see << " " << d.sde;
    EXPECT_EQ(a, d.asal) << d.sdd << " " << d.see << " " << d.sde;
  }
  EXPECT_NEAR(kaynak::asal_kural(0, 100, 30).first, -8.31, 0.005);
  EXPECT_NEAR(kaynak::asal_kural(-100, 0, 40).first, -114.03, 0.005);
  // Uniaxial 100 MPa at an angle to dik: taken up to 60 degrees.
  const auto aci = [](double derece) {
    const double c = std::cos(derece * M_PI / 180.0), s = std::sin(derece * M_PI / 180.0);
    return kaynak::asal_kural(100 * c * c, 100 * s * s, 100 * s * c);
  };
  EXPECT_EQ(aci(59.99), std::make_pair(100.0, true));
  EXPECT_FALSE(aci(60.01).second);
  // Just past the limit the rule falls back to the plain perpendicular component, 100 *
  // cos²(60.01°), about 25 MPa.
  EXPECT_NEAR(aci(60.01).first, 100 * std::pow(std::cos(60.01 * M_PI / 180.0), 2), 1e-9);
  // A principal stress must exceed the perpendicular one by more than 0.1 %.
  const auto payli = [](double sp) {
    const double r = sp - 50.0;  // sdd 100, see 0: larger principal 50 + r
    return kaynak::asal_kural(100, 0, std::sqrt(r * r - 2500.0));
  };
  // 100.09 stays within the 0.1 % margin of 100, so the perpendicular stress is kept and the flag
  // is false; 100.2 lies beyond it.
  EXPECT_EQ(payli(100.09), std::make_pair(100.0, false));
  EXPECT_TRUE(payli(100.2).second);
  EXPECT_NEAR(payli(100.2).first, 100.2, 1e-9);
}

// Toe along y at x = 0 on the top face (z = 10) of a plate [0, a] x [0, 20] x [0, 10]; dik = +x.
kaynak::Uc levha_ucu(int n = 5, double y0 = 2.0, double y1 = 18.0) {
  // The defaults give points at y = 2, 6, 10, 14 and 18. n must be at least 2, because the spacing
  // divides by n - 1.
  kaynak::Uc u;
  u.noktalar.resize(n, 3);
  for (int i = 0; i < n; ++i) u.noktalar.row(i) << 0.0, y0 + (y1 - y0) * i / (n - 1), 10.0;
  u.teget = Nokta3(0, 1, 0).transpose().replicate(n, 1);
  u.dik = Nokta3(1, 0, 0).transpose().replicate(n, 1);
  u.normal = Nokta3(0, 0, 1).transpose().replicate(n, 1);
  u.t = 10.0;
  u.t_cad = 10.0;
  u.uzunluk = y1 - y0;
  return u;
}

// Runs reading, extrapolation and assessment in one go on a stress field that is linear in x, so
// the expected values are exact up to rounding.
TEST(KaynakKural, LevhadaSicakNokta) {
  // sigma across the toe 100 - 2x: 92 at 0.4 t, 80 at 1.0 t, 1.67 * 92 - 0.67 * 80 = 100.04.
  const hesap::Sonuc r =
      yorulma_ornek::kutu([](const Nokta3& p) { return yorulma_ornek::sx(100 - 2 * p.x()); }, 6, 4, 2, 30, 20, 10);
  const kaynak::LevhaGorunumu rl(r.ag.dugum, r.ag.tet10, r.gerilme);
  const kaynak::Uc uc = levha_ucu();
  const kaynak::SicakNokta sn = kaynak::sicak_nokta(rl, uc);
  for (Eigen::Index i = 0; i < 5; ++i) {
    EXPECT_NEAR(sn.s04[i], 92.0, 1e-9);
    EXPECT_NEAR(sn.s10[i], 80.0, 1e-9);
    EXPECT_NEAR(sn.s_hs[i], 100.04, 1e-9);  // not 5/3 and -2/3 (100.0)
    EXPECT_FALSE(sn.asal[i]);
  }

  // With R = 0 the stress range equals the hot-spot stress, and at N = 2e6 the resistance equals
  // FAT. The usage is therefore 1.5 * 100.04 / 90 = 1.667, printed as 1,67.
  yorulma::Ayar ay;
  ay.R = 0.0;
  ay.N = 2e6;
  kaynak::Sonuc ks;
  kaynak::degerlendir(ks, Dikis{.dikis_yuz = 7, .levha_yuz = 9, .FAT = 90}, uc, "yüz 7 / 9", sn, 1.0, ay);
  ASSERT_EQ(ks.dikisler.size(), 1u);
  const DikisSonuc& d = ks.dikisler[0];
  EXPECT_DOUBLE_EQ(d.dsR, 90.0);
  EXPECT_DOUBLE_EQ(d.j, 1.5);
  EXPECT_NEAR(d.a[0], 1.5 * 100.04 / 90.0, 1e-12);
  EXPECT_NEAR(d.a[0], 1.667, 5e-4);
  EXPECT_EQ(ks.uyarilar, std::vector<std::string>{"KAYNAK DİKİŞİ yüz 7 / 9: kullanım oranı 1,67 > 1 — dikiş bu "
                                                  "yükte istenen çevrim sayısına dayanmaz."});

  // A plate shorter than 1.0 t beyond the toe: s04 read, s10 and the hot spot not.
  const hesap::Sonuc kisa =
      yorulma_ornek::kutu([](const Nokta3& p) { return yorulma_ornek::sx(100 - 2 * p.x()); }, 4, 4, 2, 8, 20, 10);
  const kaynak::SicakNokta sk =
      kaynak::sicak_nokta(kaynak::LevhaGorunumu(kisa.ag.dugum, kisa.ag.tet10, kisa.gerilme), uc);
  EXPECT_NEAR(sk.s04[0], 92.0, 1e-9);
  EXPECT_TRUE(std::isnan(sk.s10[0]));
  EXPECT_TRUE(std::isnan(sk.s_hs[0]));
  EXPECT_FALSE(sk.asal[0]);

  // Toe ends just beyond the plate's side faces: brought back in along the diagonal toward the middle.
  const kaynak::Uc disari = levha_ucu(3, -0.001, 20.001);
  const kaynak::SicakNokta sd = kaynak::sicak_nokta(rl, disari);
  for (Eigen::Index i = 0; i < 3; ++i) EXPECT_NEAR(sd.s_hs[i], 100.04, 1e-9) << i;
  // Without the retry direction the same points stay unread.
  const auto T = kaynak::levha_gerilmesi(rl, disari.noktalar, disari.normal);
  EXPECT_TRUE(std::isnan(T(0, 0)));
  EXPECT_FALSE(std::isnan(T(1, 0)));
}

TEST(KaynakKural, BolgeVeYerelKenar) {
  // Nodes within t of a toe sample, t itself included; each seam with its own t.
  hesap::Sonuc r;
  r.ag.dugum.resize(5, 3);
  // Node 1 lies exactly 10 from the first toe and node 2 just beyond; node 4 is offset by (4, 3)
  // from the second toe, which is exactly its t of 5.
  r.ag.dugum << 0, 0, 0, 10, 0, 0, 10.000001, 0, 0, 100, 0, 0, 104, 3, 0;
  kaynak::Sonuc ks;
  // Without seams no node is marked.
  EXPECT_FALSE(kaynak::bolge(r, ks).any());
  kaynak::DikisSonuc a, b;
  a.uc.noktalar = Noktalar::Zero(1, 3);
  a.uc.t = 10.0;
  b.uc.noktalar.resize(2, 3);
  b.uc.noktalar << 100, 0, 0, 200, 0, 0;
  b.uc.t = 5.0;
  ks.dikisler = {a, b};
  const Maske m = kaynak::bolge(r, ks);
  EXPECT_EQ(std::vector<bool>(m.begin(), m.end()), (std::vector<bool>{true, true, false, true, true}));

  // Kuhn tetrahedra of cubes with side 5: three edges 5, two 5 sqrt2, one 5 sqrt3 each.
  const hesap::Sonuc k = yorulma_ornek::kutu([](const Nokta3&) { return yorulma_ornek::sx(0); }, 6, 4, 2, 30, 20, 10);
  const auto h = kaynak::yerel_kenar_boyu(kaynak::LevhaGorunumu(k.ag.dugum, k.ag.tet10, k.gerilme), levha_ucu());
  ASSERT_TRUE(h);
  EXPECT_NEAR(*h, 5.0 * (3.0 + 2.0 * std::sqrt(2.0) + std::sqrt(3.0)) / 6.0, 1e-12);
}

// Feeds chosen readings straight into degerlendir, so each warning can be triggered on its own
// without a mesh.
TEST(KaynakKural, UyarilarVeKarar) {
  const kaynak::Uc uc = levha_ucu(20, 0.5, 19.5);
  // Builds readings for 20 points, matching the 20 toe points above, and makes the first nan_adedi
  // hot spots unreadable.
  const auto okuma = [](double shs, int nan_adedi = 0) {
    kaynak::SicakNokta s{Vektor::Constant(20, shs), Vektor::Constant(20, shs), Vektor::Constant(20, shs),
                         Maske::Constant(20, false)};
    for (int i = 0; i < nan_adedi; ++i) s.s_hs[i] = NaN;
    return s;
  };
  const Dikis d79{.dikis_yuz = 7, .levha_yuz = 9};
  yorulma::Ayar ay;  // R -1, N unlimited, j 1.5: a = 3 shs / 58.48
  // The hot-spot stress at which the usage is 1, about 19.49 MPa; the cases below scale it.
  const double bir = kaynak::dayanim(100, std::nullopt) / 3.0;
  struct Durum {
    Dikis d;
    std::optional<double> t_cad;
    double shs;
    int nan_adedi;
    std::optional<double> yk;
    std::vector<std::string> uyarilar;
  };
  // A usage of 1.004 is printed as 1,00 and still warned about, so the comparison uses the
  // unrounded value.
  const std::string V = "KAYNAK DİKİŞİ yüz 7 / 9: kullanım oranı 1,00 > 1 — dikiş bu yükte sınırsız çevrime dayanmaz.";
  // An entered thickness of 12 against 10.04 from CAD is reported, 10.5 against 10.0 is not, and
  // without either value there is nothing to compare. The mesh limit is 0.4 * 10 = 4 mm, so an
  // edge of 4.1 warns and 3.9 does not. When no point is readable, that warning stands alone, even
  // with an edge of 9 mm. With 3 unread points the count comes first and the verdict after it.
  for (const Durum& c : std::vector<Durum>{
           {Dikis{.dikis_yuz = 7, .levha_yuz = 9, .t = 12.0},
            10.04,
            0.5 * bir,
            0,
            1.0,
            {"Dikiş yüz 7 / 9: girilen levha kalınlığı 12 mm, CAD'de 10,0 mm."}},
           {Dikis{.dikis_yuz = 7, .levha_yuz = 9, .t = 10.5}, 10.0, 0.5 * bir, 0, 1.0, {}},
           {d79, 10.04, 0.5 * bir, 0, 1.0, {}},
           {Dikis{.dikis_yuz = 7, .levha_yuz = 9, .t = 12.0}, std::nullopt, 0.5 * bir, 0, 1.0, {}},
           {d79,
            10.0,
            0.5 * bir,
            20,
            9.0,
            {"Dikiş yüz 7 / 9: sıcak nokta okunamadı (okuma noktaları parçanın dışında; levha uçtan 1 t'den kısa "
             "olabilir)."}},
           {d79, 10.0, 1.004 * bir, 3, 2.5, {"Dikiş yüz 7 / 9: 3 noktada sıcak nokta okunamadı.", V}},
           {d79,
            10.0,
            0.5 * bir,
            0,
            4.1,
            {"Dikiş yüz 7 / 9: okuma noktalarında ağ kaba (eleman kenarı 4,1 mm > 0,4 t); sıcak nokta gerilmesi "
             "düşük çıkabilir."}},
           {d79, 10.0, 0.5 * bir, 0, 3.9, {}},
           {d79, 10.0, 0.5 * bir, 0, std::nullopt, {}},
           {Dikis{.dikis_yuz = 7, .levha_yuz = 9, .ad = "alt.1"},
            10.0,
            1.004 * bir,
            0,
            1.0,
            {"KAYNAK DİKİŞİ alt,1: kullanım oranı 1,00 > 1 — dikiş bu yükte sınırsız çevrime dayanmaz."}},
       }) {
    kaynak::Uc u = uc;
    u.t_cad = c.t_cad;
    // A fresh result for each case, because degerlendir appends its warnings.
    kaynak::Sonuc ks;
    const std::string etiket = c.d.ad.empty() ? kaynak::dikis_adi(c.d) : c.d.ad;
    kaynak::degerlendir(ks, c.d, u, etiket, okuma(c.shs, c.nan_adedi), c.yk, ay);
    EXPECT_EQ(ks.uyarilar, c.uyarilar) << c.shs << " " << c.nan_adedi;
    ASSERT_EQ(ks.dikisler.size(), 1u);  // every seam is kept, readable or not
  }
  {  // a usage of exactly 1 passes: j 1.25, 2 x 40 MPa against FAT 100 at 2e6 cycles
    yorulma::Ayar tam = ay;
    tam.hasar = "orta";
    tam.muayene = true;
    tam.N = 2e6;
    kaynak::Sonuc ks;
    kaynak::degerlendir(ks, d79, uc, "yüz 7 / 9", okuma(40), 1.0, tam);
    // Compared exactly: a rounding error just above 1 would turn a pass into a warning.
    EXPECT_EQ(ks.dikisler[0].a[0], 1.0);
    EXPECT_TRUE(ks.uyarilar.empty());
  }
  {  // the verdict endings: N given, a load collective
    yorulma::Ayar n = ay;
    n.N = 1e6;
    kaynak::Sonuc ks;
    kaynak::degerlendir(ks, d79, uc, "yüz 7 / 9", okuma(100), 1.0, n);
    ASSERT_EQ(ks.uyarilar.size(), 1u);
    EXPECT_NE(ks.uyarilar[0].find("dikiş bu yükte istenen çevrim sayısına dayanmaz."), std::string::npos);
    yorulma::Ayar k = ay;
    k.N = 2e6;  // not used under a collective: the resistance stays at 1e7
    k.kollektif = std::vector<yorulma::Blok>{{1.0, 2e6}, {0.5, 1e7}};
    k.miner = "temel";
    k.D_izin = 0.5;
    kaynak::Sonuc kk;
    kaynak::degerlendir(kk, d79, uc, "yüz 7 / 9", okuma(100, 2), 1.0, k);
    const DikisSonuc& s = kk.dikisler[0];
    EXPECT_NEAR(s.dsR, 58.480, 5e-4);
    // Here x³ = 300³ / 58.48³ = 135, so D = (2e6 * 135 + 1e7 * 135 / 8) / 1e7 = 43.875 and a =
    // (43.875 / 0.5)^(1/3) = 4.44.
    ASSERT_TRUE(s.D);
    // Basic rule: D = sum n_i / N_D (p_i x)^3 at x = j ds / dsR, and a = (D / D_izin)^(1/3).
    const double x = 1.5 * 200.0 / kaynak::dayanim(100, std::nullopt);
    const double D = (2e6 * std::pow(x, 3) + 1e7 * std::pow(0.5 * x, 3)) / 1e7;
    EXPECT_NEAR((*s.D)[5], D, 1e-9 * D);
    EXPECT_NEAR(s.a[5], std::cbrt(D / 0.5), 1e-9);
    // The two unread points stay NaN in both usage and damage, so the indices still match the toe
    // points.
    EXPECT_TRUE(std::isnan(s.a[0]) && std::isnan((*s.D)[1]));
    // The verdict is last, after the warning about the unread points. Replacing the character at
    // index 1 relies on a single digit before the decimal point, as in 4.44.
    EXPECT_EQ(kk.uyarilar.back(), "KAYNAK DİKİŞİ yüz 7 / 9: kullanım oranı " +
                                      metin::f(std::cbrt(D / 0.5), 2).replace(1, 1, ",") +
                                      " > 1 — dikiş bu yükte yük kollektifine dayanmaz.");
  }
  {  // R = 1: no range, no usage, no verdict
    yorulma::Ayar r1 = ay;
    r1.R = 1.0;
    kaynak::Sonuc ks;
    kaynak::degerlendir(ks, d79, uc, "yüz 7 / 9", okuma(500), 1.0, r1);
    // The range scales with 1 - R, so even 500 MPa gives a usage of 0, which is a readable result
    // and not NaN.
    EXPECT_EQ(ks.dikisler[0].a.maxCoeff(), 0.0);
    EXPECT_TRUE(ks.uyarilar.empty());
  }
}

// The result passed in is empty, so these messages also show that N and FAT are checked before the
// missing geometry could raise another error.
TEST(KaynakKural, GirdiRetleri) {
  const hesap::Sonuc bos;
  yorulma::Ayar ay;
  ay.dikisler = std::vector<Dikis>{Dikis{.dikis_yuz = 1, .levha_yuz = 2}};
  // NaN is in the list because it fails every ordered comparison; a plain "N <= 0" test would let
  // it through.
  for (double N : {0.0, -5.0, NaN}) {
    ay.N = N;
    try {
      kaynak::hesapla(bos, ay);
      ADD_FAILURE() << N;
    } catch (const KaynakHatasi& e) {
      EXPECT_STREQ(e.what(), "Çevrim sayısı sıfırdan büyük olmalı.");
    }
  }
  // N has to be cleared first, or its own error would hide the FAT check.
  ay.N.reset();
  for (double FAT : {0.0, -90.0, NaN}) {
    (*ay.dikisler)[0].FAT = FAT;
    try {
      kaynak::hesapla(bos, ay);
      ADD_FAILURE() << FAT;
    } catch (const KaynakHatasi& e) {
      EXPECT_STREQ(e.what(), "FAT sınıfı sıfırdan büyük olmalı.");
    }
  }
}

}  // namespace
