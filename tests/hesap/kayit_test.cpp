// Result records: defaults, derived maxima, safety factors and checks, and the warning rules,
// on small hand-made results whose values are known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/hesap_ic.h"
#include "kmq/montaj/model.h"

using namespace kmq;
using namespace kmq::hesap;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// Expected safety factor wherever there is no stress to divide by: an unstressed part, or no valid
// node outside the supports.
const double INF = std::numeric_limits<double>::infinity();

// One TET10 element with corners (0,0,0), (a,0,0), (0,a,0), (0,0,a); its four boundary
// triangles carry faces 1..4 in triangle order, each CAD face has the area of its triangle.
Sonuc tek_eleman(double a = 10.0) {
  // Row order fixes the node numbers the tests rely on: 0..3 are these corners, and the mid-edge
  // nodes added by the TET10 conversion follow as 4..9.
  Noktalar kose(4, 3);
  kose << 0, 0, 0, a, 0, 0, 0, a, 0, 0, 0, a;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  eleman::Tet10Ag t10 = eleman::tet10_yap(kose, t);
  Sonuc r;
  r.girdi = Girdi{.dosya = "x.step", .malzeme = "m", .sabitler = {}, .yukler = {}};
  r.ag.dugum = t10.dugum;
  r.ag.tet10 = t10.tet10;
  r.ag.sinir = ag::sinir_ucgenleri(t10.dugum, t10.tet10);
  r.ag.sinir_yuz.resize(r.ag.sinir.rows());
  for (Eigen::Index i = 0; i < r.ag.sinir.rows(); ++i) r.ag.sinir_yuz[i] = i + 1;
  // Volume of the corner tetrahedron, 1000 / 6 = 166.67 for a = 10. The solid below gets the same
  // number, so the volume warning stays quiet until a test changes one of the two.
  r.ag.hacim = a * a * a / 6;
  ag::Kati k;
  k.no = 1;
  k.hacim = r.ag.hacim;
  for (int i = 1; i <= 4; ++i) {
    ag::Yuz y;
    y.no = i;
    // A provisional area of 1 lets the difference function reveal the mesh area: a triangle of 50
    // gives (50 - 1) / 1 = 49, and the loop after this one stores 49 + 1 = 50.
    y.alan = 1.0;
    k.yuzler.push_back(y);
  }
  // CAD areas equal to the mesh areas: every difference 0.
  for (const auto& [no, fark] : ag::yuz_alan_farklari(r.ag, k)) k.yuzler[no - 1].alan = fark + 1.0;
  r.kati = k;
  // Re = 235 and Rm = 360 are the numerators of the expected yield and break safety factors in the
  // tests below.
  r.malzeme = malzeme::Malzeme{
      .ad = "Çelik", .E = 210000, .nu = 0.3, .rho = 7.85e-9, .Re = 235, .Rm = 360, .hal_bagimli = false};
  const Eigen::Index n = r.ag.dugum.rows();
  r.u = Noktalar::Zero(n, 3);
  r.gerilme = Gerilmeler::Zero(n, 6);
  r.vm = Vektor::Zero(n);
  r.gecerli = Maske::Constant(n, false);
  r.gecerli.head(4).setConstant(true);  // corners carry stresses
  // With no supported node the outside set equals the set of valid nodes, so both maxima agree
  // until a test marks a support.
  r.sabit_dugum = Maske::Constant(n, false);
  r.toplam_yuk = Nokta3(0, 0, -100);
  // Exactly opposite to the load, so the equilibrium difference starts at 0 and adds no warning.
  r.tepki = Nokta3(0, 0, 100);
  return r;
}

}  // namespace

TEST(HesapKayit, GirdiVarsayilanlari) {
  Girdi g{.dosya = "a.step", .malzeme = "m", .sabitler = {}, .yukler = {}};
  EXPECT_EQ(g.kati_no, 1);
  EXPECT_FALSE(g.kenar.has_value());
  EXPECT_EQ(g.frekans_adedi, 6);
  EXPECT_EQ(g.aci, 0.1);
  EXPECT_FALSE(g.ag_dosyasi.has_value());
  EXPECT_FALSE(g.malzemeler.has_value());
  EXPECT_EQ(g.burkulma_adedi, 0);
  EXPECT_TRUE(g.incelt);
  EXPECT_EQ(g.yorulma, nullptr);
  EXPECT_FALSE(g.montaj());
  // Only 0 selects the assembly. Negative numbers and numbers above 1 still name a single solid as
  // far as this query goes.
  for (int64_t no : {0, -1, 2}) {
    g.kati_no = no;
    EXPECT_EQ(g.montaj(), no == 0) << no;
  }
  // Two records side by side show that filling the warnings and timings of one leaves the other's
  // empty.
  Sonuc a, b;
  a.uyarilar.push_back("x");
  a.sureler.koy("x_s", 1);
  EXPECT_TRUE(b.uyarilar.empty());
  EXPECT_TRUE(b.sureler.bos());
}

TEST(HesapKayit, EnBuyuklerVeDugumleri) {
  Sonuc r = tek_eleman();
  // Corner 2 and 3 share the largest stress; mid-edge node 4 shows more but carries none.
  r.vm << 10, 20, 50, 50, 80, 0, 0, 0, 0, 0;
  r.u.row(7) << 0, 3, 4;  // a mid-edge node can hold the largest displacement
  r.u.row(8) << 0, 0, 5;  // same length, higher number
  // The 80 on node 4 is skipped because only nodes marked in gecerli count for stress. Of the
  // equal values on nodes 2 and 3 the lower number is reported.
  EXPECT_EQ(r.vm_max(), 50);
  EXPECT_EQ(r.vm_max_dugum(), 2);
  EXPECT_TRUE(r.vm_max_yer().isApprox(r.ag.dugum.row(2).transpose()));
  // Displacement has no such mask: node 7 with |(0, 3, 4)| = 5 wins although it is a mid-edge
  // node, and it wins the tie with node 8 by its lower number.
  EXPECT_EQ(r.u_max(), 5);
  EXPECT_EQ(r.u_max_dugum(), 7);
  EXPECT_EQ(r.vm_max_mesnet_disi(), 50);
  EXPECT_EQ(r.vm_max_mesnet_disi_dugum(), std::optional<int64_t>(2));
  EXPECT_NEAR(r.emniyet_akma(), 235.0 / 50, 1e-15);
  EXPECT_NEAR(r.emniyet_kopma(), 360.0 / 50, 1e-15);
  EXPECT_EQ(r.ayrilan_ad(), "mesnet");
  EXPECT_EQ(r.yuz_metni({3, 1}), "yüz 3, 1");
  // An empty face list yields the bare prefix, trailing space included, and does not throw.
  EXPECT_EQ(r.yuz_metni({}), "yüz ");
  EXPECT_EQ(r.denge_farki(), 0.0);
  Maske m = r.mesnet_disi_maskesi();
  m.setConstant(false);  // a caller's copy: the record keeps its own
  EXPECT_EQ(r.mesnet_disi_maskesi().count(), 4);
}

TEST(HesapKayit, MesnetDisiVeTekillik) {
  struct Durum {
    double tepe, disi;  // stress at support node 0 and at outside node 1
    bool tekil;
  };
  // The limit is 1.3 times the outside stress and must be exceeded: 130 against 100 is not yet
  // singular, 130.001 is. A support stress below the outside one never is.
  const Durum durumlar[] = {{130, 100, false}, {130.001, 100, true}, {50, 100, false}};
  for (const auto& d : durumlar) {
    Sonuc r = tek_eleman();
    // Supporting corners 0, 2 and 3 leaves node 1 as the only valid node outside, so the outside
    // maximum must be its value even when the support peak is higher.
    r.sabit_dugum[0] = r.sabit_dugum[2] = r.sabit_dugum[3] = true;
    r.vm << d.tepe, d.disi, 0, 0, 0, 0, 0, 0, 0, 0;
    EXPECT_EQ(r.vm_max_mesnet_disi(), d.disi);
    EXPECT_EQ(r.vm_max_mesnet_disi_dugum(), std::optional<int64_t>(1));
    EXPECT_EQ(r.tekil_mesnet(), d.tekil) << d.tepe;
    EXPECT_NEAR(r.emniyet_akma_disi(), 235.0 / d.disi, 1e-15);
  }
  // Every valid node on a support: nothing outside.
  Sonuc r = tek_eleman();
  r.sabit_dugum.head(4).setConstant(true);
  r.vm.head(4) << 10, 20, 30, 40;
  // A factor of 0.5 is set so that the last check has something to compare with the infinite
  // outside safety: yield cannot come first where no outside stress exists.
  r.burkulma = Vektor::Constant(1, 0.5);
  // The missing maximum is NaN while its node and position are empty optionals, so callers have to
  // test for the case before using them.
  EXPECT_TRUE(std::isnan(r.vm_max_mesnet_disi()));
  EXPECT_FALSE(r.vm_max_mesnet_disi_dugum().has_value());
  EXPECT_FALSE(r.vm_max_mesnet_disi_yer().has_value());
  EXPECT_FALSE(r.tekil_mesnet());
  EXPECT_EQ(r.emniyet_akma_disi(), INF);
  EXPECT_FALSE(r.burkulma_once_akma());
}

TEST(HesapKayit, EmniyetBurkulmaVeDenge) {
  Sonuc r = tek_eleman();  // all stresses zero
  // Zero stress must give infinity, so a part without stress can never look weak.
  EXPECT_EQ(r.emniyet_akma(), INF);
  EXPECT_EQ(r.emniyet_kopma(), INF);

  // No value in burk means no buckling analysis was run, an empty list means it found no factor;
  // neither may report yield first. Against the yield safety of 5, a factor of 5.5 does, 5.0 is a
  // tie and does not, and 4.9 buckles first.
  struct Durum {
    std::optional<std::vector<double>> burk;
    bool once_akma;
  };
  // yield safety outside = 235 / 47 = 5
  const Durum durumlar[] = {{std::nullopt, false},
                            {std::vector<double>{}, false},
                            {std::vector<double>{5.0}, false},
                            {std::vector<double>{5.5, 9}, true},
                            {std::vector<double>{4.9}, false}};
  for (const auto& d : durumlar) {
    Sonuc s = tek_eleman();
    s.vm[1] = 47;
    // For the empty list this stores a vector of length 0, which is still a present value and so
    // differs from the nullopt case.
    if (d.burk) s.burkulma = Eigen::Map<const Vektor>(d.burk->data(), d.burk->size());
    EXPECT_EQ(s.burkulma_once_akma(), d.once_akma);
  }
  Sonuc d = tek_eleman();
  d.tepki = Nokta3(0, 3, 96);  // |(0, 3, -4)| / 100
  EXPECT_NEAR(d.denge_farki(), 0.05, 1e-15);
  d = tek_eleman();
  // The reaction of 100 is still there, but without a load there is nothing to relate it to: the
  // result is defined as 0 instead of a division by zero.
  d.toplam_yuk.setZero();
  EXPECT_EQ(d.denge_farki(), 0.0);
}

TEST(HesapKayit, TuretilmisDegerlerBirKezVeIsParcaciklarindanOkunur) {
  Sonuc r = tek_eleman();
  r.vm.head(4) << 1, 2, 3, 4;
  std::vector<std::thread> isler;
  // Sized before the threads run, so each thread writes its own slot and no reallocation can
  // happen. The values are read only after every join.
  std::vector<double> okunan(8);
  for (int i = 0; i < 8; ++i)
    isler.emplace_back([&, i] { okunan[i] = r.vm_max() + r.vm_max_mesnet_disi() + r.u_max(); });
  for (auto& t : isler) t.join();
  // Each sum is 4 + 4 + 0: the largest stress, the same stress outside since nothing is supported,
  // and no displacement.
  for (double v : okunan) EXPECT_EQ(v, 8.0);
  // A copy computes its own values from its own fields.
  Sonuc kopya = r;
  // The original's maximum has been read by now, so a value carried along with the copy would show
  // up here as 4 instead of 100.
  kopya.vm[0] = 100;
  EXPECT_EQ(kopya.vm_max(), 100);
  EXPECT_EQ(r.vm_max(), 4);
}

TEST(HesapKayit, TuretilmisDegerlerDegisenAlaniGorur) {
  // Derived values read after a field changed come from the new field.
  Sonuc r = tek_eleman();
  r.vm.head(4) << 10, 20, 30, 40;
  r.sabit_dugum.setConstant(false);
  // Reads 235 / 40 = 5.875 before the change, so that a remembered result would be caught by the
  // comparisons that follow.
  const double akma = r.emniyet_akma();
  EXPECT_EQ(r.vm_max(), 40);
  // The field is written directly, with no call that announces the change. The derived values have
  // to notice it themselves.
  r.vm[1] = 470;  // Re = 235: safety 0.5
  EXPECT_EQ(r.vm_max(), 470);
  EXPECT_EQ(r.vm_max_dugum(), 1);
  EXPECT_EQ(r.emniyet_akma(), 0.5);
  EXPECT_NE(r.emniyet_akma(), akma);
  // Supporting node 1 takes it out of the outside set.
  EXPECT_EQ(r.mesnet_disi_maskesi().count(), 4);
  // Node 1 holds the peak of 470. Once supported it still sets the overall maximum, while the
  // outside maximum falls back to the 40 of node 3.
  r.sabit_dugum[1] = true;
  EXPECT_EQ(r.mesnet_disi_maskesi().count(), 3);
  EXPECT_EQ(r.vm_max_mesnet_disi(), 40);
  EXPECT_EQ(r.emniyet_akma_disi(), 235.0 / 40);
  EXPECT_TRUE(r.tekil_mesnet());  // 470 > 1.3 x 40
  r.u.setZero();
  r.u(2, 0) = 3;
  r.u(2, 1) = 4;
  EXPECT_EQ(r.u_max(), 5);
  EXPECT_EQ(r.u_max_dugum(), 2);
  r.tepki = -r.toplam_yuk;
  EXPECT_EQ(r.denge_farki(), 0.0);
}

TEST(HesapKayit, ModlarNormallenir) {
  Eigen::MatrixXd kip = Eigen::MatrixXd::Zero(6, 2);  // two nodes, two modes
  // Rows come in threes per node: node 0 moves (0, 0, 0.25), node 1 (0.1, -0.1, 0). The largest
  // entry becomes 1, so the whole column is multiplied by 1 / 0.25 = 4.
  kip.col(0) << 0.0, 0.0, 0.25, 0.1, -0.1, 0.0;
  Kipler k = kip_normalle(kip);
  EXPECT_TRUE(k.col(0).isApprox(4.0 * kip.col(0)));
  // An all-zero mode has no largest value to divide by and must stay exactly zero. With tolerance
  // 0.0 a NaN or any remainder fails the check.
  EXPECT_TRUE(k.col(1).isZero(0.0));
}

// ---------------------------------------------------------------- warnings

TEST(HesapUyari, KosulsuzSonuctaUyariYok) {
  Sonuc r = tek_eleman();
  r.vm[0] = 100;  // safety 2.35
  EXPECT_TRUE(uyarilar(r).empty());
}

TEST(HesapUyari, YuzAlaniHacimVeIzdusum) {
  Sonuc r = tek_eleman();
  r.vm[0] = 100;
  // The area check looks only at faces that a support or load names: 3 here, 1 and 2 through the
  // force. Gravity names no face, and face 4 stays unnamed.
  r.girdi.sabitler = {sinir::Sabit({3})};
  r.girdi.yukler = {sinir::YerCekimi(), sinir::Kuvvet({1, 2}, {0, 0, -1})};
  std::vector<double> asil;
  for (const auto& y : r.kati->yuzler) asil.push_back(y.alan);
  // Changes the CAD area and leaves the mesh alone, so that mesh / CAD - 1 equals fark: 50 / 1.025
  // = 48.78, and 50 / 48.78 is 2.5 % too large.
  auto alan = [&](int yuz, double fark) {
    const double A = r.kati->yuzler[yuz - 1].alan;
    r.kati->yuzler[yuz - 1].alan = A / (1.0 + fark);
  };
  alan(3, 0.025);   // supported: reported
  alan(1, -0.041);  // loaded: reported
  alan(2, 0.019);   // loaded, within the limit
  alan(4, 0.5);     // named by nothing
  // A deviation of 1.01 % lies just above the 1 % limit; the 0.99 % set further down lies just
  // below it.
  r.ag.hacim *= 1.0101 / 1.0;
  r.ag.izdusum = ag::IzdusumRaporu{.kose = 3, .geri_alinan = -1};
  const auto u = uyarilar(r);
  ASSERT_EQ(u.size(), 3u);
  // Faces are listed by number, not in the order they were altered, with a signed percentage and a
  // decimal comma.
  EXPECT_EQ(u[0],
            "Yüz eşlemesi şüpheli (ağdaki alan CAD alanından farklı): yüz 1 %-4,1, yüz 3 %+2,5. "
            "Kenar boyunu küçültüp yeniden ağlayın.");
  EXPECT_EQ(u[1],
            "Sınır düğümleri CAD yüzüne oturtulamadı (eleman bozuluyordu): düz kenarlı ağla "
            "hesaplandı; eğri yüzlerde sonuç biraz daha az doğrudur.");
  EXPECT_EQ(u[2], "Ağın hacmi CAD hacminden %1,0 farklı: küçük ayrıntılar ağa girmemiş olabilir.");

  r.ag.hacim = r.kati->hacim * 1.0099;
  r.ag.izdusum = ag::IzdusumRaporu{};
  r.kati->yuzler[0].alan = 0.0;      // a face without CAD area counts as 0 difference
  r.kati->yuzler[2].alan = asil[2];  // face 3 right again
  // The streamed text is evaluated only when the expectation fails, so indexing the list is not
  // reached while it is empty.
  EXPECT_TRUE(uyarilar(r).empty()) << uyarilar(r)[0];
}

TEST(HesapUyari, AkmaTekillikMalzemeVeDenge) {
  Sonuc r = tek_eleman();
  r.vm[0] = 235;  // equal to Re: no yield text, but safety 1.0
  auto u = uyarilar(r);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0], "Akmaya karşı emniyet 1,5'in altında.");

  r = tek_eleman();
  // Above Re, and more than 1.3 times the 100 on node 1. With node 0 supported below, one peak
  // triggers both the yield and the singularity text.
  r.vm[0] = 300;
  r.vm[1] = 100;
  r.sabit_dugum[0] = true;
  r.malzeme.ad = "1.4301";
  r.malzeme.hal_bagimli = true;
  // The residual is 0.00234 over a load of 100, that is 2.34e-5, printed with two digits as
  // 2.3e-05.
  r.tepki = Nokta3(0, 0, 100.00234);
  u = uyarilar(r);
  // Safety is 235 / 300 = 0.78, yet the text about a safety below 1.5 is absent: the yield text
  // takes its place.
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(u[0],
            "En büyük eşdeğer gerilme akma dayanımını aşıyor: doğrusal elastik hesap bu bölgede "
            "geçerli değil.");
  EXPECT_EQ(u[1],
            "En büyük gerilme mesnet yüzünde: orada gerilme ağa bağlıdır (tekillik). Mesnet "
            "dışındaki en büyük gerilmeye de bakın.");
  EXPECT_EQ(u[2],
            "1.4301: dayanım değerleri malzemenin ısıl işlem / temper hâline bağlıdır; hâli "
            "doğrulayın.");
  EXPECT_EQ(u[3], "Denge farkı 2.3e-05: çözüm doğruluğunu denetleyin.");
}

TEST(HesapUyari, BurkulmaKurallari) {
  struct Durum {
    std::vector<double> burk;
    std::vector<std::string> beklenen;
  };
  const std::string bulunamadi =
      "Burkulma bulunamadı: en etkili kipler çekme yönünde — bu yüklerde basma yok ya da çok zayıf.";
  // Shared ending of the low-factor text. A factor of exactly 1.0 gets this text and not the one
  // for buckling, and 3.0 is already outside the range.
  const std::string alti =
      "'ün altında): doğrusal burkulma kusursuz geometri içindir; gerçek parçada kusur ve artık "
      "gerilme taşımayı düşürür.";
  // vm 47 -> yield safety outside the supports 5,00
  const Durum durumlar[] = {
      {{}, {bulunamadi}},
      {{1.0, 2.0}, {"Burkulma yük katsayısı 1,00 (3" + alti}},
      {{3.0}, {}},
      {{0.85}, {"BURKULUR: en küçük burkulma yük katsayısı 0,85 < 1 — parça uygulanan yükte burkulur."}},
      {{7.5},
       {"Burkulmadan önce akma: yük 7,50 katına çıkmadan, 5,00 katında malzeme akar — bu "
        "yükte burkulma belirleyici değil."}},
  };
  for (const auto& d : durumlar) {
    Sonuc r = tek_eleman();
    r.vm[1] = 47;
    r.burkulma = Eigen::Map<const Vektor>(d.burk.data(), d.burk.size());
    // Calls the buckling rules alone, so warnings from the other rules cannot mix into the
    // comparison.
    EXPECT_EQ(burkulma_uyarilari(r), d.beklenen);
  }
  // Both texts when the part buckles and the material yields still earlier.
  Sonuc r = tek_eleman();
  // Outside safety is 235 / 470 = 0.5. The factor 0.85 is below 1, so the part buckles, and above
  // 0.5, so yield comes even earlier.
  r.vm[1] = 470;  // safety 0,50, also a yield text first
  r.burkulma = Vektor::Constant(1, 0.85);
  const auto u = uyarilar(r);
  ASSERT_EQ(u.size(), 3u);
  // rfind with position 0 finds the text only at the very start, so this is a prefix test.
  EXPECT_EQ(u[0].rfind("En büyük eşdeğer gerilme", 0), 0u);
  EXPECT_EQ(u[1].rfind("BURKULUR: ", 0), 0u);
  EXPECT_EQ(u[2],
            "Burkulmadan önce akma: yük 0,85 katına çıkmadan, 0,50 katında malzeme akar — "
            "bu yükte burkulma belirleyici değil.");
  // No buckling analysis: no buckling text.
  r.burkulma.reset();
  EXPECT_EQ(burkulma_uyarilari(r).size(), 0u);
}

// Two one-element solids side by side; a bond node in solid 1 takes its whole element out of
// the outside zone (the bond strip), solid 2 keeps its nodes.
TEST(HesapKayit, MontajSeridiKatiOzetleriVeEmniyetler) {
  const Sonuc t = tek_eleman();
  Sonuc r = t;
  // In an assembly the solids live in the montaj record, so the single-solid field is cleared.
  r.kati.reset();
  auto b = std::make_shared<montaj::Bilgi>();
  ag::Kati k1 = *t.kati, k2 = *t.kati;
  k2.no = 2;
  b->katilar = {k1, k2};
  b->aglar = {t.ag, t.ag};
  b->malzemeler = {
      t.malzeme,
      malzeme::Malzeme{.ad = "Al", .E = 70000, .nu = 0.33, .rho = 2.7e-9, .Re = 100, .Rm = 150, .hal_bagimli = false}};
  b->kutleler = {1.5, 0.5};
  // Solid i owns the nodes from entry i up to, but not including, entry i + 1: 0..9 and 10..19.
  // All node numbers below count in this joined mesh.
  b->dugum_ofset = {0, 10, 20};
  b->bag_dugum = Maske::Constant(20, false);
  // Node 5 is a mid-edge node of solid 1. Its element is the solid's only one, so all ten nodes
  // leave the outside zone.
  b->bag_dugum[5] = true;
  r.ag = montaj::Model(b->katilar, b->aglar, b->malzemeler).ag;
  r.montaj = b;
  r.u = Noktalar::Zero(20, 3);
  r.u.row(12) << 0, 0, 2;
  r.vm = Vektor::Zero(20);
  r.vm.head(4) << 117.5, 10, 10, 10;
  // With Re = 100 solid 2 has safety 100 / 40 = 2.5 overall. Supporting node 10 removes the 40,
  // leaving 25 and an outside safety of 4.
  r.vm.segment(10, 4) << 40, 25, 20, 20;
  r.gecerli = Maske::Constant(20, false);
  r.gecerli.head(4).setConstant(true);
  r.gecerli.segment(10, 4).setConstant(true);
  r.sabit_dugum = Maske::Constant(20, false);
  r.sabit_dugum[10] = true;

  const Maske d = r.mesnet_disi_maskesi();
  EXPECT_EQ(d.head(10).count(), 0);
  EXPECT_EQ(d.tail(10).count(), 3);
  const auto& o = r.kati_ozetleri();
  // Two calls must return the same object: the summaries are kept and handed out by reference, not
  // rebuilt each time.
  EXPECT_EQ(&o, &r.kati_ozetleri());
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].no, 1);
  EXPECT_EQ(o[0].eleman, 1);
  EXPECT_EQ(o[0].vm_max, 117.5);
  EXPECT_NEAR(o[0].emniyet_akma, 2.0, 1e-15);
  EXPECT_NEAR(o[0].emniyet_kopma, 360.0 / 117.5, 1e-15);
  EXPECT_TRUE(std::isnan(o[0].vm_disi));
  EXPECT_EQ(o[0].emniyet_akma_disi, INF);
  EXPECT_EQ(o[1].kutle_kg, 0.5);
  EXPECT_EQ(o[1].vm_disi, 25.0);
  EXPECT_EQ(o[1].u_max, 2.0);
  EXPECT_NEAR(r.emniyet_akma(), 2.0, 1e-15);  // the smallest over the solids: 2.0 and 2.5
  EXPECT_NEAR(r.emniyet_kopma(), 360.0 / 117.5, 1e-15);
  // Solid 1 has no outside node and counts as infinite, so solid 2 decides with 100 / 25.
  EXPECT_NEAR(r.emniyet_akma_disi(), 4.0, 1e-15);
  EXPECT_EQ(r.vm_max_mesnet_disi(), 25.0);
  EXPECT_EQ(r.ayrilan_ad(), "mesnet ve bağ çevresi");
  // Joined face numbers run on from solid to solid, four each here, so 6 is face 2 of solid 2.
  // Solids appear in the order they are first named, and 9 lies beyond the last face and throws.
  EXPECT_EQ(r.yuz_metni({6, 1, 2}), "katı 2 yüz 2; katı 1 yüz 1, 2");
  EXPECT_THROW(r.yuz_metni({9}), MontajHatasi);

  const Sonuc tek = tek_eleman();
  EXPECT_TRUE(tek.kati_ozetleri().empty());
}

// The reader's repairs are said first, for the analysed solid and for each solid of an assembly.
TEST(HesapUyari, OkumaOnarimlariTekVeMontaj) {
  const std::string once = " dosyada yazıldığı gibi değil, okunurken onarıldı: ";
  Sonuc r = tek_eleman();
  // Safety 2.35 keeps the strength warnings away, so the repair text is the only one expected.
  r.vm[0] = 100;
  r.kati->onarimlar = {"yüz 2: köşeleri kenar eğrilerinden 1 mm uzakta"};
  std::vector<std::string> u = uyarilar(r);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0],
            "Katı 1" + once + "yüz 2: köşeleri kenar eğrilerinden 1 mm uzakta (hesap onarılmış katıyla yapıldı).");

  const Sonuc t = tek_eleman();
  auto b = std::make_shared<montaj::Bilgi>();
  ag::Kati k1 = *t.kati, k2 = *t.kati;
  k2.no = 2;
  // Two repairs on one solid give two separate warnings in this order, and solid 1 without repairs
  // gives none.
  k2.onarimlar = {"yüzler 1, 3: kenar eğrileri yüzeylerinden 0,5 mm uzakta", "yüz 4 çıkarıldı"};
  b->katilar = {k1, k2};
  b->aglar = {t.ag, t.ag};
  b->malzemeler = {t.malzeme};
  b->kutleler = {1.5, 1.5};
  b->dugum_ofset = {0, 10, 20};
  b->bag_dugum = Maske::Constant(20, false);
  r = t;
  r.kati.reset();
  r.ag = montaj::Model(b->katilar, b->aglar, b->malzemeler).ag;
  r.montaj = b;
  r.u = Noktalar::Zero(20, 3);
  r.vm = Vektor::Constant(20, 10.0);
  r.gecerli = Maske::Constant(20, true);
  r.sabit_dugum = Maske::Constant(20, false);
  u = uyarilar(r);
  // Only the first two entries matter here; other rules may add warnings after them.
  ASSERT_GE(u.size(), 2u);
  EXPECT_EQ(u[0], "Katı 2" + once +
                      "yüzler 1, 3: kenar eğrileri yüzeylerinden 0,5 mm uzakta (hesap onarılmış katıyla yapıldı).");
  EXPECT_EQ(u[1], "Katı 2" + once + "yüz 4 çıkarıldı (hesap onarılmış katıyla yapıldı).");
}
