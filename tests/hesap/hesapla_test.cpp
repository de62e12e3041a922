// Analysis driver on real parts, checked against closed forms: cantilever deflection and
// frequency, Euler buckling, Kirsch plate; error paths; the mesh cache file.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax2.hxx>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"
#include "tests/hesap/yardimci.h"

using namespace kmq;
using namespace kmq::hesap;
using namespace hesap_yardimci;
namespace fs = std::filesystem;

namespace {

// Restores the free-memory reading when the test ends, also when an assertion ends it early.
struct BellekOkuyucuGeri {
  ~BellekOkuyucuGeri() { pardiso::bos_bellek_okuyucu({}); }
};

Girdi cubuk_girdisi(const sinir::Vektor3& F, double kenar) {
  const std::string d = fikstur("kutu_200x20x20.step");
  Girdi g{.dosya = d,
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
          .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 200.0)}, F)}};
  g.kenar = kenar;
  g.frekans_adedi = 0;
  return g;
}

// Mean displacement of the nodes at x = 200 (the loaded end).
Nokta3 uc_cokmesi(const Sonuc& r) {
  Nokta3 t = Nokta3::Zero();
  int adet = 0;
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i)
    if (std::fabs(r.ag.dugum(i, 0) - 200.0) < 1e-6) {
      t += r.u.row(i).transpose();
      ++adet;
    }
  return t / adet;
}

struct Kayitci {
  std::vector<std::string> metinler;
  Ilerleme f() {
    return [this](const std::string& m) { metinler.push_back(m); };
  }
  bool var(const std::string& bas) const {
    for (const auto& m : metinler)
      if (m.rfind(bas, 0) == 0) return true;
    return false;
  }
};

// Message of the error of type Hata that f throws, or "(hata yok)".
template <class Hata>
std::string hata_metni(const std::function<void()>& f) {
  try {
    f();
  } catch (const Hata& h) {
    return h.what();
  }
  return "(hata yok)";
}

template <class Hata>
std::string hata_metni(const Girdi& g) {
  return hata_metni<Hata>([&] { hesapla(g, [](const std::string&) {}); });
}

bool sonu(const std::string& s, const std::string& son) {
  return s.size() >= son.size() && s.compare(s.size() - son.size(), son.size(), son) == 0;
}

}  // namespace

// Cantilever 200 x 20 x 20 mm clamped at x = 0, 1000 N down at x = 200.
TEST(HesapHesapla, KonsolCokmeFrekansVeKutle) {
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 4.0);
  g.frekans_adedi = 2;
  Kayitci k;
  Sonuc r = hesapla(g, k.f());
  const malzeme::Malzeme mz = malzeme::bul(CELIK);

  // Timoshenko beam: P L^3 / (3 E I) + P L / (kappa G A), rectangular kappa = 10(1+nu)/(12+11nu).
  const double L = 200, b = 20, A = b * b, I = b * b * b * b / 12, P = 1000;
  const double G = mz.E / (2 * (1 + mz.nu)), kappa = 10 * (1 + mz.nu) / (12 + 11 * mz.nu);
  const double cokme = P * L * L * L / (3 * mz.E * I) + P * L / (kappa * G * A);
  EXPECT_NEAR(cokme, 0.959, 0.001);
  EXPECT_NEAR(-uc_cokmesi(r).z(), cokme, 0.02 * cokme);

  // First bending frequency of a clamped-free beam: (1.8751^2 / 2 pi) sqrt(E I / (rho A L^4)).
  const double f1 = 1.875104 * 1.875104 / (2 * std::numbers::pi) * std::sqrt(mz.E * I / (mz.rho * A * L * L * L * L));
  EXPECT_NEAR(f1, 417.8, 0.5);
  ASSERT_EQ(r.frekanslar.size(), 2);
  EXPECT_NEAR(r.frekanslar[0], f1, 0.03 * f1);
  ASSERT_TRUE(r.kipler.has_value());
  EXPECT_EQ(r.kipler->rows(), 3 * r.ag.dugum.rows());
  for (int j = 0; j < 2; ++j) {  // largest nodal displacement of every mode is 1
    double m = 0;
    for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i) m = std::max(m, r.kipler->block(3 * i, j, 3, 1).norm());
    EXPECT_NEAR(m, 1.0, 1e-12);
  }

  // Mass, equilibrium, reaction.
  EXPECT_NEAR(r.kutle_kg, mz.rho * 80000 * 1000, 1e-3 * mz.rho * 80000 * 1000);
  EXPECT_NEAR(r.toplam_yuk.z(), -1000.0, 1e-9);
  EXPECT_NEAR(r.tepki.z(), 1000.0, 1e-3);
  EXPECT_LT(r.denge_farki(), 1e-6);

  // Bending stress at the root, outside the clamp: M c / I = 1000*200*10/13333 = 150 MPa;
  // the nodes next to the clamp carry some constraint stress, so only a broad band is checked.
  EXPECT_GT(r.vm_max_mesnet_disi(), 100.0);
  EXPECT_LT(r.vm_max_mesnet_disi(), 220.0);
  EXPECT_NEAR(r.emniyet_akma(), mz.Re / r.vm_max(), 1e-12);
  EXPECT_FALSE(r.burkulma.has_value());
  EXPECT_FALSE(r.burkulma_kipleri.has_value());

  // Progress texts in order, timings and solver notes.
  ASSERT_GE(k.metinler.size(), 4u);
  EXPECT_EQ(k.metinler[0], "STEP okunuyor: kutu_200x20x20.step");
  EXPECT_EQ(k.metinler[1], "Ağ kuruluyor…");
  EXPECT_EQ(k.metinler[2].rfind("Ağ: ", 0), 0u) << k.metinler[2];
  EXPECT_TRUE(sonu(k.metinler[2], " mm)")) << k.metinler[2];
  EXPECT_TRUE(k.var("Statik çözüm…"));
  EXPECT_EQ(k.metinler.back(), "Doğal frekanslar…");
  EXPECT_FALSE(k.var("Burkulma"));
  for (const char* anahtar : {"okuma_s", "kurma_s", "statik_s", "frekans_s", "toplam_s"})
    EXPECT_TRUE(r.sureler.al(anahtar).has_value()) << anahtar;
  EXPECT_FALSE(r.sureler.al("burkulma_s").has_value());
  EXPECT_FALSE(r.sureler.al("ag_dosyasi").has_value());
  EXPECT_TRUE(r.cozum.frekans_ic_cozum.has_value());
  EXPECT_FALSE(r.cozum.burkulma_ic_cozum.has_value());
  EXPECT_TRUE(r.kati.has_value());
  EXPECT_EQ(r.montaj, nullptr);
}

// The same bar pushed along its axis: first buckling factor against Euler's clamped-free load.
// The stiffness goes to the solver before the solution: the reactions, from the supported rows
// kept aside, still carry the whole oblique load on every back end, and the back ends agree.
TEST(HesapHesapla, TepkilerYukuKarsilarUcArkada) {
  const BellekOkuyucuGeri geri;
  const GeciciKlasor gecici("kmq_hesap_tepki_");
  Girdi g = cubuk_girdisi({300.0, -200.0, -1000.0}, 10.0);
  g.ag_dosyasi = (gecici.yol / "ag.npz").string();  // one mesh for every back end
  const std::pair<const char*, const char*> arkalar[] = {{"PARDISO", cozucu::YONTEM_PARDISO},
                                                         {"SuperLU", cozucu::YONTEM_SUPERLU},
                                                         {"çok ızgara", cozucu::YONTEM_COK_IZGARA}};
  std::optional<Vektor> u0;
  for (const auto& [arka, yontem] : arkalar) {
    SCOPED_TRACE(arka);
    if (std::string(arka) != "PARDISO")
      pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1000ULL << 20); });  // too little for PARDISO
    if (std::string(arka) == "çok ızgara") g.cozucu_ayarlari.dogrudan_sinir = 0;
    const Sonuc r = hesapla(g, [](const std::string&) {});
    EXPECT_EQ(r.cozum.yontem, yontem);
    EXPECT_NEAR(r.toplam_yuk.x(), 300.0, 1e-9);
    EXPECT_NEAR(r.toplam_yuk.y(), -200.0, 1e-9);
    EXPECT_NEAR(r.toplam_yuk.z(), -1000.0, 1e-9);
    EXPECT_LT((r.tepki + r.toplam_yuk).norm(), 1e-6 * r.toplam_yuk.norm()) << r.tepki.transpose();
    EXPECT_LE(r.cozum.goreli_artik, cozucu::ARTIK_SINIRI);
    const Vektor u = Eigen::Map<const Vektor>(r.u.data(), r.u.size());
    if (!u0)
      u0 = u;
    else
      EXPECT_LT((u - *u0).norm(), 1e-7 * u0->norm());
  }
}

TEST(HesapHesapla, EulerBurkulmasi) {
  Girdi g = cubuk_girdisi({-1000.0, 0.0, 0.0}, 5.0);
  g.burkulma_adedi = 2;
  Kayitci k;
  Sonuc r = hesapla(g, k.f());
  const malzeme::Malzeme mz = malzeme::bul(CELIK);
  const double I = 20.0 * 20 * 20 * 20 / 12, L = 200;
  const double euler = std::numbers::pi * std::numbers::pi * mz.E * I / (4 * L * L) / 1000.0;
  ASSERT_TRUE(r.burkulma.has_value());
  ASSERT_GE(r.burkulma->size(), 1);
  EXPECT_NEAR((*r.burkulma)[0], euler, 0.05 * euler);
  EXPECT_TRUE(r.burkulma_kipleri.has_value());
  EXPECT_TRUE(r.sureler.al("burkulma_s").has_value());
  EXPECT_TRUE(r.cozum.burkulma_ic_cozum.has_value());
  EXPECT_TRUE(k.var("Burkulma (doğrusal)…") || k.var("Burkulma yinelemeli çözücüyle hesaplanıyor: "));
  // Factor ~170: the material yields long before the bar buckles.
  EXPECT_TRUE(r.burkulma_once_akma());
  EXPECT_TRUE(r.frekanslar.size() == 0 && !r.kipler);
  // No frequencies: the mass matrix is not built, the mass is still rho x volume.
  EXPECT_NEAR(r.kutle_kg, mz.rho * 80000 * 1000, 1e-9 * mz.rho * 80000 * 1000);
  EXPECT_FALSE(r.sureler.al("frekans_s").has_value());
  EXPECT_FALSE(r.cozum.frekans_ic_cozum.has_value());
  EXPECT_FALSE(k.var("Doğal frekanslar"));
}

// A bar only in tension has no compression mode: an empty factor list, no modes.
TEST(HesapHesapla, CekmedeBurkulmaYok) {
  Girdi g = cubuk_girdisi({1000.0, 0.0, 0.0}, 10.0);
  g.burkulma_adedi = 1;
  Sonuc r = hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.burkulma.has_value());
  EXPECT_EQ(r.burkulma->size(), 0);
  EXPECT_FALSE(r.burkulma_kipleri.has_value());
  EXPECT_TRUE(r.sureler.al("burkulma_s").has_value());
  ASSERT_FALSE(r.uyarilar.empty());
  EXPECT_EQ(r.uyarilar.back(),
            "Burkulma bulunamadı: en etkili kipler çekme yönünde — bu yüklerde basma yok ya da "
            "çok zayıf.");
}

// Plate 100 x 60 x 10 with a hole r 3 at its centre, pulled along x: the hoop stress at the
// hole is about three times the nominal stress (Kirsch; d/W = 0.1 adds about 1 %).
TEST(HesapHesapla, KirschDelikliLevha) {
  const std::string d = fikstur("levha_delikli.step");
  const double sigma = 10.0;  // MPa over the gross section 60 x 10
  Girdi g{.dosya = d,
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
          .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 100.0)}, {sigma * 600.0, 0.0, 0.0})}};
  g.kenar = 4.0;
  g.frekans_adedi = 0;
  Kayitci k;
  Sonuc r = hesapla(g, k.f());
  // The hole (r 3 < twice the edge) is refined; the mesh summary names it.
  ASSERT_FALSE(r.ag.inceltme.empty());
  EXPECT_EQ(k.metinler.at(2), "Ağ: " + bin_ayrac(double(r.ag.tet10.rows())) + " eleman, " +
                                  bin_ayrac(double(3 * r.ag.dugum.rows())) + " serbestlik derecesi (kenar 4,00 mm; " +
                                  inceltme_metni(r.ag.inceltme) + ")");
  double tepe = 0;
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i) {
    const double rr = std::hypot(r.ag.dugum(i, 0) - 50.0, r.ag.dugum(i, 1) - 30.0);
    if (r.gecerli[i] && rr < 4.0) tepe = std::max(tepe, r.vm[i]);
  }
  EXPECT_NEAR(tepe / sigma, 3.0, 0.3);
  // The peak of the whole part outside the clamp is the hole.
  const auto yer = r.vm_max_mesnet_disi_yer();
  ASSERT_TRUE(yer.has_value());
  EXPECT_LT(std::hypot(yer->x() - 50.0, yer->y() - 30.0), 4.0);
}

TEST(HesapHesapla, HatalarCokmedenCumleyleBiter) {
  const std::string kutu = fikstur("kutu_200x20x20.step");
  Girdi temel = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);

  {  // a support list that holds no face: the solver finds nothing fixed
    Girdi g = temel;
    g.sabitler = {sinir::Sabit({})};
    const std::string m = hata_metni<CozumHatasi>(g);
    EXPECT_EQ(m, "Hiç mesnet yok: parça boşlukta serbest, statik çözüm yapılamaz.");
  }
  {  // no support at all: refused before meshing, no cache file written
    Girdi g = temel;
    g.sabitler.clear();
    g.yukler.clear();
    const fs::path yol = fs::temp_directory_path() / ("kmq_hesap_bos_" + std::to_string(::getpid()) + ".npz");
    g.ag_dosyasi = yol.string();
    EXPECT_EQ(hata_metni<SinirHatasi>(g), "En az bir sabit (mesnet) yüz gerekli.");
    EXPECT_FALSE(fs::exists(yol));
  }
  {  // a load on a face the solid does not have
    Girdi g = temel;
    g.yukler = {sinir::Kuvvet({99}, {0.0, 0.0, -1.0})};
    EXPECT_EQ(hata_metni<SinirHatasi>(g), "Yüz 99 yok (katının 6 yüzü var).");
  }
  {  // loads that are zero everywhere
    Girdi g = temel;
    g.yukler = {sinir::Kuvvet({yuz_bul(kutu, 0, 200.0)}, {0.0, 0.0, 0.0})};
    EXPECT_EQ(hata_metni<SinirHatasi>(g), "Yük yok ya da toplamı sıfır.");
    g.yukler.clear();
    EXPECT_EQ(hata_metni<SinirHatasi>(g), "Yük yok ya da toplamı sıfır.");
  }
  {  // solid numbers outside the file, checked before the supports
    Girdi g = temel;
    g.sabitler.clear();
    g.kati_no = 3;
    EXPECT_EQ(hata_metni<AgHatasi>(g), "Katı 3 yok (dosyada 1 katı var).");
    g.kati_no = -1;
    EXPECT_EQ(hata_metni<AgHatasi>(g), "Katı -1 yok (dosyada 1 katı var).");
    // Without a callback the texts go to standard output, one line each.
    testing::internal::CaptureStdout();
    EXPECT_THROW(hesapla(g), AgHatasi);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "STEP okunuyor: kutu_200x20x20.step\n");
  }
  {  // unknown material: the table's own error, before any progress text
    Girdi g = temel;
    g.malzeme = "yok böyle malzeme";
    Kayitci k;
    EXPECT_THROW(hesapla(g, k.f()), AnahtarHatasi);
    EXPECT_TRUE(k.metinler.empty());
  }
  {  // missing STEP file
    Girdi g = temel;
    g.dosya = fikstur("olmayan.step");
    EXPECT_THROW(hesapla(g, [](const std::string&) {}), AgHatasi);
  }
}

// Counts and option values are refused before anything else: no progress text, no STEP file
// read, no cache file written.
TEST(HesapHesapla, GecersizGirdiIsBaslamadanReddedilir) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Durum {
    std::function<void(Girdi&)> degistir;
    const char* cumle;
  };
  const Durum durumlar[] = {
      {[&](Girdi& g) { g.kenar = nan; }, "Kenar boyu sonlu ve sıfırdan büyük olmalı (verilen: nan mm)."},
      {[](Girdi& g) { g.kenar = -8.0; }, "Kenar boyu sonlu ve sıfırdan büyük olmalı (verilen: -8.0 mm)."},
      {[](Girdi& g) { g.kenar = 0.0; }, "Kenar boyu sonlu ve sıfırdan büyük olmalı (verilen: 0.0 mm)."},
      {[&](Girdi& g) { g.kenar = inf; }, "Kenar boyu sonlu ve sıfırdan büyük olmalı (verilen: inf mm)."},
      // Outside the physical range: no mesh of 10^600 elements to estimate, no 309-digit edge printed.
      {[](Girdi& g) { g.kenar = 1e-200; },
       "Kenar boyu 0,001 ile 1.000.000.000 mm arasında olmalı (verilen: 1e-200 mm)."},
      {[](Girdi& g) { g.kenar = 1e-320; },
       "Kenar boyu 0,001 ile 1.000.000.000 mm arasında olmalı (verilen: 1e-320 mm)."},
      {[](Girdi& g) { g.kenar = 1e308; },
       "Kenar boyu 0,001 ile 1.000.000.000 mm arasında olmalı (verilen: 1e+308 mm)."},
      {[](Girdi& g) { g.aci = 0.0; }, "Açı sapması sonlu ve sıfırdan büyük olmalı (verilen: 0.0 rad)."},
      {[&](Girdi& g) { g.aci = nan; }, "Açı sapması sonlu ve sıfırdan büyük olmalı (verilen: nan rad)."},
      {[](Girdi& g) { g.aci = -0.1; }, "Açı sapması sonlu ve sıfırdan büyük olmalı (verilen: -0.1 rad)."},
      {[](Girdi& g) { g.frekans_adedi = -1; }, "Frekans adedi negatif olamaz (verilen: -1)."},
      {[](Girdi& g) { g.burkulma_adedi = -1; }, "Burkulma adedi negatif olamaz (verilen: -1)."},
  };
  GeciciKlasor gecici("kmq_hesap_girdi");
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.cumle);
    Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
    g.ag_dosyasi = (gecici.yol / "ag.npz").string();
    g.malzeme = "yok böyle malzeme";  // the options come before the material lookup too
    d.degistir(g);
    Kayitci k;
    EXPECT_EQ(hata_metni<SinirHatasi>([&] { hesapla(g, k.f()); }), d.cumle);
    EXPECT_TRUE(k.metinler.empty());
    EXPECT_FALSE(fs::exists(gecici.yol / "ag.npz"));
  }
  // An edge given as absent is the mesher's choice, not an error.
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  EXPECT_NO_THROW(girdi_denetle(g));
  g.kenar.reset();
  g.frekans_adedi = 0;
  EXPECT_NO_THROW(girdi_denetle(g));
}

// Material values are checked in the program's units: a density of 5e-324 kg/m³ is 0 t/mm³.
TEST(HesapHesapla, MalzemeDegerleriDenetlenir) {
  const malzeme::Malzeme celik = malzeme::bul(CELIK);
  EXPECT_NO_THROW(malzeme_denetle(celik));
  struct Durum {
    std::function<void(malzeme::Malzeme&)> degistir;
    std::string son;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Durum durumlar[] = {
      {[](malzeme::Malzeme& m) { m.rho = 5e-324 * 1e-12; }, "yoğunluk sonlu ve sıfırdan büyük olmalı (0.0)."},
      {[](malzeme::Malzeme& m) { m.E = 0.0; }, "elastisite modülü sonlu ve sıfırdan büyük olmalı (0.0)."},
      {[&](malzeme::Malzeme& m) { m.E = nan; }, "elastisite modülü sonlu ve sıfırdan büyük olmalı (nan)."},
      {[](malzeme::Malzeme& m) { m.Re = -235.0; }, "akma dayanımı sonlu ve sıfırdan büyük olmalı (-235.0)."},
      {[](malzeme::Malzeme& m) { m.Rm = HUGE_VAL; }, "çekme dayanımı sonlu ve sıfırdan büyük olmalı (inf)."},
      {[](malzeme::Malzeme& m) { m.nu = 0.5; }, "Poisson oranı -1 ile 0,5 arasında olmalı (0.5)."},
      {[](malzeme::Malzeme& m) { m.nu = -1.0; }, "Poisson oranı -1 ile 0,5 arasında olmalı (-1.0)."},
      {[&](malzeme::Malzeme& m) { m.nu = nan; }, "Poisson oranı -1 ile 0,5 arasında olmalı (nan)."},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.son);
    malzeme::Malzeme m = celik;
    d.degistir(m);
    EXPECT_EQ(hata_metni<SinirHatasi>([&] { malzeme_denetle(m); }),
              "Malzeme '" + celik.ad + "' kullanılamıyor: " + d.son);
  }
  // The smallest positive value is a value, not a zero.
  malzeme::Malzeme kucuk = celik;
  kucuk.E = 5e-324;
  EXPECT_NO_THROW(malzeme_denetle(kucuk));
}

// Face numbers of supports and loads are checked right after the STEP file is read, before
// meshing: the progress texts end with the reading, and no cache file is written.
TEST(HesapHesapla, YuzNumarasiAglamadanOnceDenetlenir) {
  GeciciKlasor gecici("kmq_hesap_yuz");
  struct Durum {
    std::function<void(Girdi&)> degistir;
    const char* cumle;
  };
  const Durum durumlar[] = {
      {[](Girdi& g) { g.sabitler = {sinir::Sabit({99})}; }, "Yüz 99 yok (katının 6 yüzü var)."},
      {[](Girdi& g) { g.sabitler.push_back(sinir::Sabit({0})); }, "Yüz 0 yok (katının 6 yüzü var)."},
      {[](Girdi& g) { g.yukler.push_back(sinir::Basinc({7}, 1.0)); }, "Yüz 7 yok (katının 6 yüzü var)."},
      // supports are examined before loads
      {[](Girdi& g) {
         g.yukler = {sinir::Basinc({8}, 1.0)};
         g.sabitler = {sinir::Sabit({1, 9})};
       },
       "Yüz 9 yok (katının 6 yüzü var)."},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.cumle);
    Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 2.5);
    g.ag_dosyasi = (gecici.yol / "ag.npz").string();
    d.degistir(g);
    Kayitci k;
    EXPECT_EQ(hata_metni<SinirHatasi>([&] { hesapla(g, k.f()); }), d.cumle);
    EXPECT_EQ(k.metinler, std::vector<std::string>{"STEP okunuyor: kutu_200x20x20.step"});
    EXPECT_FALSE(fs::exists(gecici.yol / "ag.npz"));
  }
  // Gravity names no face and passes.
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  g.yukler.push_back(sinir::YerCekimi());
  Kayitci k;
  EXPECT_NO_THROW(hesapla(g, k.f()));
}

// The two stages on their own: a plain model, then a solution that keeps its prepared system
// for further solves when asked.
TEST(HesapHesapla, ModelVeCozumAsamalari) {
  const Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  Kayitci k;
  const Model m = tek_kati_modeli(g, k.f());
  EXPECT_EQ(m.kaynak, AgKaynagi::ag_kurucu);
  EXPECT_EQ(m.yuz_sayisi, 6);
  ASSERT_EQ(m.malzemeler.size(), 1u);
  EXPECT_EQ(m.malzemeler[0].ad, CELIK);
  EXPECT_EQ(m.eleman_malzemesi.size(), static_cast<size_t>(m.ag.tet10.rows()));
  EXPECT_TRUE(m.sureler.al("okuma_s").has_value());
  EXPECT_EQ(k.metinler[1], "Ağ kuruluyor…");

  const Cozum c = coz(m, g.sabitler, g.yukler, {.frekans_adedi = 0}, k.f());
  EXPECT_EQ(c.hazir, nullptr);
  const Cozum s = coz(m, g.sabitler, g.yukler, {.frekans_adedi = 0, .sistemi_sakla = true}, k.f());
  ASSERT_NE(s.hazir, nullptr);
  EXPECT_TRUE(s.u == c.u);
  // The kept operator solves again: Kf x = Kf 1 gives x = 1.
  const Vektor bir = Vektor::Ones(s.hazir->serbest.size());
  const auto [x, yineleme] = s.hazir->ters->coz(s.hazir->carp(bir));
  EXPECT_LT((x - bir).cwiseAbs().maxCoeff(), 1e-8);
  s.hazir->ters->birak();
  // Elements split over two entries of the same material: the groups add up to the same system.
  Model iki = m;
  iki.malzemeler.push_back(iki.malzemeler[0]);
  for (size_t e = 0; e < iki.eleman_malzemesi.size(); e += 2) iki.eleman_malzemesi[e] = 1;
  const Cozum c2 = coz(iki, g.sabitler, g.yukler, {.frekans_adedi = 0}, k.f());
  EXPECT_LT((c2.u - c.u).norm(), 1e-9 * c.u.norm());
  EXPECT_NEAR(c2.kutle_kg, c.kutle_kg, 1e-12 * c.kutle_kg);
  EXPECT_LT((c2.vm - c.vm).cwiseAbs().maxCoeff(), 1e-6 * c.vm.maxCoeff());
}

// A cache path that names no file: the first run meshes and writes it, the second reads it and
// gives the same results.
TEST(HesapHesapla, AgDosyasiIkinciKostaOkunur) {
  const GeciciKlasor gecici("kmq_hesap_test_");
  const fs::path& klasor = gecici.yol;
  const fs::path yol = klasor / "cubuk.npz";

  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 8.0);
  g.ag_dosyasi = yol.string();
  Kayitci k1, k2;
  Sonuc r1 = hesapla(g, k1.f());
  ASSERT_TRUE(fs::is_regular_file(yol));
  EXPECT_TRUE(k1.var("Ağ kuruluyor…"));
  const auto zaman = fs::last_write_time(yol);

  Sonuc r2 = hesapla(g, k2.f());
  EXPECT_FALSE(k2.var("Ağ kuruluyor…"));
  EXPECT_TRUE(k2.var("Ağ dosyadan okunuyor: cubuk.npz"));
  // "Read from the cache" is a marker, not a time, written as JSON true.
  EXPECT_TRUE(r2.sureler.isaretli("ag_dosyasi"));
  EXPECT_FALSE(r2.sureler.al("ag_dosyasi").has_value());
  EXPECT_FALSE(r1.sureler.isaretli("ag_dosyasi"));
  EXPECT_NE(json::yaz(json::Deger(sozluk(r2.sureler))).find(", \"ag_dosyasi\": true, "), std::string::npos);
  EXPECT_TRUE(r1.sureler.al("kayit_s").has_value());  // the cache write has its own time
  EXPECT_FALSE(r2.sureler.al("kayit_s").has_value());
  EXPECT_FALSE(r2.sureler.al("hacim_s").has_value());
  EXPECT_EQ(fs::last_write_time(yol), zaman);  // never rewritten

  // Timing keys in the order of the steps: the fresh mesh's own step keys after "okuma_s", the
  // cache's single marker in their place.
  auto anahtarlar = [](const Sonuc& r) {
    std::vector<std::string> a;
    for (const auto& [k, v] : r.sureler.ogeler()) a.push_back(k);
    return a;
  };
  const std::vector<std::string> a1 = anahtarlar(r1), a2 = anahtarlar(r2);
  ASSERT_GE(a1.size(), 8u);
  EXPECT_EQ(a1.front(), "okuma_s");
  for (const char* k : {"yuzey_s", "hacim_s", "eslesme_s", "izdusum_s"})
    EXPECT_NE(std::find(a1.begin() + 1, a1.end() - 3, k), a1.end() - 3) << k;
  EXPECT_EQ(std::vector<std::string>(a1.end() - 3, a1.end()),
            (std::vector<std::string>{"kurma_s", "statik_s", "toplam_s"}));
  EXPECT_EQ(a2, (std::vector<std::string>{"okuma_s", "ag_dosyasi", "kurma_s", "statik_s", "toplam_s"}));
  // Progress texts of the cached run, in order.
  ASSERT_GE(k2.metinler.size(), 4u);
  EXPECT_EQ(k2.metinler[0], "STEP okunuyor: kutu_200x20x20.step");
  EXPECT_EQ(k2.metinler[1], "Ağ dosyadan okunuyor: cubuk.npz");
  EXPECT_EQ(k2.metinler[2].rfind("Ağ: ", 0), 0u);
  const size_t s = k2.metinler.size();
  const bool izdusum = r2.ag.izdusum.has_value();
  EXPECT_EQ(k2.metinler[3].rfind("Sınır düğümleri CAD yüzüne oturtuldu: ", 0) == 0, izdusum);
  EXPECT_EQ(k2.metinler[izdusum ? 4 : 3], "Statik çözüm…");
  EXPECT_LE(s, izdusum ? 6u : 5u);  // at most the solver's remark after it

  ASSERT_EQ(r1.ag.dugum.rows(), r2.ag.dugum.rows());
  EXPECT_TRUE(r1.ag.dugum == r2.ag.dugum);
  EXPECT_TRUE(r1.ag.tet10 == r2.ag.tet10);
  EXPECT_LE((r1.u - r2.u).cwiseAbs().maxCoeff(), 1e-12 * r1.u.cwiseAbs().maxCoeff());
  EXPECT_DOUBLE_EQ(r1.vm_max(), r2.vm_max());
  EXPECT_EQ(r1.vm_max_dugum(), r2.vm_max_dugum());

  // The same cache used for another solid is refused and left in place.
  Girdi baska = g;
  const std::string levha = fikstur("kutu_100x50x10.step");
  baska.dosya = levha;
  baska.sabitler = {sinir::Sabit({yuz_bul(levha, 0, 0.0)})};
  baska.yukler = {sinir::Kuvvet({yuz_bul(levha, 0, 100.0)}, {0.0, 0.0, -10.0})};
  EXPECT_EQ(hata_metni<AgHatasi>(baska),
            "Ağ dosyası bu katıya ait değil (hacim ya da yüz sayısı tutmuyor); dosyayı silip "
            "yeniden ağlayın.");
  EXPECT_TRUE(fs::is_regular_file(yol));
}

// The cache check: a mesh volume beyond 5 % of the CAD volume (a new mesh's own limit) where the
// cache holds the solid's fingerprint, beyond 2 % where it holds none (older caches), is refused as
// such; within them, a mesh stretched off the bar's end face (1.5 % and 2.5 %: 3 and 5 mm, a third
// of an element) is refused as lying off the CAD; a boundary face number the solid does not have is
// refused.
TEST(HesapHesapla, AgDosyasiDenetimi) {
  const GeciciKlasor gecici("kmq_hesap_denetim_");
  const fs::path& klasor = gecici.yol;
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  g.ag_dosyasi = (klasor / "asil.npz").string();
  hesapla(g, [](const std::string&) {});
  const ag::Ag asil = ag::Ag::yukle(*g.ag_dosyasi);
  ASSERT_FALSE(asil.geometri.empty());
  const double V = 80000.0;

  // olcek stretches the mesh along x (its element volume follows); hacim is the stored number.
  const std::string hacim =
      "Ağ dosyası bu katıya ait değil (hacim ya da yüz sayısı tutmuyor); dosyayı silip yeniden ağlayın.";
  const std::string yerinde =
      "Ağ dosyası bu katıya ait değil (sınır düğümleri CAD yüzlerinin üzerinde değil); dosyayı silip yeniden "
      "ağlayın.";
  struct Durum {
    const char* ad;
    double olcek;
    double hacim;
    int64_t yuz;              // the first boundary triangle's face (0: as meshed)
    const std::string* hata;  // nullptr: used
    bool iz = true;
  };
  const Durum durumlar[] = {
      {"h0.npz", 1.0, V, 0, nullptr},
      {"h0s.npz", 1.0, V, 0, nullptr, false},
      {"h1.npz", 1.015, 1.015 * V, 0, &yerinde},
      {"h2.npz", 0.985, 0.985 * V, 0, &yerinde},
      {"h3.npz", 1.025, 1.025 * V, 0, &yerinde},
      {"h4.npz", 0.975, 0.975 * V, 0, &yerinde},
      {"h1s.npz", 1.015, 1.015 * V, 0, &yerinde, false},
      {"h2s.npz", 0.985, 0.985 * V, 0, &yerinde, false},
      {"h3s.npz", 1.025, 1.025 * V, 0, &hacim, false},
      {"h4s.npz", 0.975, 0.975 * V, 0, &hacim, false},
      {"h5.npz", 0.94, 0.94 * V, 0, &hacim},
      {"y7.npz", 1.0, V, 7, &hacim},
      // The stored number and the elements both decide; the stored one is the elements' own.
      {"yalan1.npz", 1.06, V, 0, &hacim},
      {"yalan2.npz", 1.0, 1.06 * V, 0, &hacim},
      {"yalan3.npz", 1.0, 1.2 * V, 0, &hacim},
      {"yalan4.npz", 1.0, 1e308, 0, &hacim},
      {"yalan5.npz", 1.0, 1.01 * V, 0, &hacim},
  };
  for (const auto& d : durumlar) {
    ag::Ag a = asil;
    a.dugum.col(0) *= d.olcek;
    a.hacim = d.hacim;
    if (!d.iz) a.geometri.clear();
    if (d.yuz > 0) a.sinir_yuz[0] = d.yuz;
    const fs::path yol = klasor / d.ad;
    a.kaydet(yol);
    Girdi h = g;
    h.ag_dosyasi = yol.string();
    if (!d.hata) {
      EXPECT_NO_THROW(hesapla(h, [](const std::string&) {})) << d.ad;
    } else {
      EXPECT_EQ(hata_metni<AgHatasi>(h), *d.hata) << d.ad;
      EXPECT_TRUE(fs::is_regular_file(yol)) << d.ad;  // left for the user to delete
    }
  }

  // A file of another format tag and a file that is no archive: the mesh module's sentences,
  // which ask to delete the file; the file stays.
  {
    const fs::path eski = klasor / "eski.npz", bozuk = klasor / "bozuk.npz";
    npz::Arsiv arsiv;
    arsiv.emplace_back("bicim", npz::metin("kmq-ag-3"));
    npz::yaz(eski, arsiv, true);
    { std::ofstream(bozuk) << "bu bir ağ dosyası değil"; }
    for (const fs::path& yol : {eski, bozuk}) {
      Girdi h = g;
      h.ag_dosyasi = yol.string();
      const std::string m = hata_metni<AgHatasi>(h);
      EXPECT_TRUE(sonu(m, yol.string() + " — dosyayı silip yeniden ağlayın.")) << m;
      EXPECT_TRUE(fs::is_regular_file(yol));
    }
    Girdi h = g;
    h.ag_dosyasi = eski.string();
    EXPECT_EQ(hata_metni<AgHatasi>(h).rfind(
                  "Ağ dosyası eski ya da tanınmayan biçimde (kmq-ag-3; bu sürüm kmq-ag-4 okur): ", 0),
              0u);
  }

  // A stored projection report is summarised in the progress texts, the correction as the mesh
  // shows it (the bar's plane faces: none), not as the file says; a withdrawn projection gives no
  // summary but a warning. Counts that are not this boundary's are refused.
  ASSERT_TRUE(asil.izdusum.has_value());
  ag::Ag a = asil;
  {
    a.izdusum = ag::IzdusumRaporu{.kose = 4000, .kenar_ortasi = 210, .geri_alinan = 2};
    Girdi h = g;
    h.ag_dosyasi = (klasor / "sayilar.npz").string();
    a.kaydet(*h.ag_dosyasi);
    EXPECT_EQ(hata_metni<AgHatasi>(h),
              "Ağ dosyası bu katıya ait değil (izdüşüm raporu ağa uymuyor); dosyayı silip yeniden ağlayın.");
  }
  a.izdusum = asil.izdusum;
  a.izdusum->geri_alinan = 2;
  a.izdusum->en_buyuk_kose_mm = 0.012;
  a.izdusum->en_buyuk_orta_mm = 0.004;
  const double dugum_adedi = double(a.izdusum->kose + a.izdusum->kenar_ortasi);
  Girdi h = g;
  h.ag_dosyasi = (klasor / "izdusum.npz").string();
  a.kaydet(*h.ag_dosyasi);
  Kayitci k;
  Sonuc r = hesapla(h, k.f());
  ASSERT_GE(k.metinler.size(), 4u);
  EXPECT_EQ(k.metinler[1], "Ağ dosyadan okunuyor: izdusum.npz");
  EXPECT_EQ(k.metinler[2], "Ağ: " + bin_ayrac(double(a.tet10.rows())) + " eleman, " + bin_ayrac(double(a.sd())) +
                               " serbestlik derecesi (kenar " + sayi(a.kenar) + " mm)");
  EXPECT_EQ(k.metinler[3],
            "Sınır düğümleri CAD yüzüne oturtuldu: " + bin_ayrac(dugum_adedi) + " düğüm, en büyük düzeltme 0,000 mm");
  for (const auto& u : r.uyarilar) EXPECT_EQ(u.find("oturtulamadı"), std::string::npos) << u;

  a.izdusum->geri_alinan = -1;
  h.ag_dosyasi = (klasor / "geri.npz").string();
  a.kaydet(*h.ag_dosyasi);
  Kayitci k2;
  r = hesapla(h, k2.f());
  EXPECT_FALSE(k2.var("Sınır düğümleri"));
  EXPECT_TRUE(k2.var("Ağ: "));
  EXPECT_NE(std::find(r.uyarilar.begin(), r.uyarilar.end(),
                      "Sınır düğümleri CAD yüzüne oturtulamadı (eleman bozuluyordu): düz kenarlı "
                      "ağla hesaplandı; eğri yüzlerde sonuç biraz daha az doğrudur."),
            r.uyarilar.end());
}

// A cache made for another part of the same volume and face count is refused, with or without the
// stored fingerprint (caches of older versions hold none) and with the part's own fingerprint copied
// into it; the cache of the part itself is used.
// Meshed afresh, the other part gives its own cantilever deflection.
TEST(HesapHesapla, BaskaParcaninAgDosyasiKullanilmaz) {
  const GeciciKlasor gecici("kmq_hesap_baska_");
  const fs::path& klasor = gecici.yol;
  auto step = [&](const char* ad, gp_Pnt p, double dx, double dy, double dz) {
    const fs::path yol = klasor / ad;
    STEPControl_Writer w;
    EXPECT_EQ(w.Transfer(BRepPrimAPI_MakeBox(p, dx, dy, dz).Shape(), STEPControl_AsIs), IFSelect_RetDone);
    EXPECT_EQ(w.Write(yol.string().c_str()), IFSelect_RetDone);
    return yol.string();
  };
  const std::string kisa = step("kisa.step", gp_Pnt(0, 0, 0), 200, 20, 20);
  const std::string uzun = step("uzun.step", gp_Pnt(0, 0, 0), 400, 10, 20);
  const std::string kayik = step("kayik.step", gp_Pnt(20, 0, 0), 200, 20, 20);
  auto girdi = [](const std::string& d, double L, double x0, const fs::path& ag) {
    Girdi g{.dosya = d,
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({yuz_bul(d, 0, x0)})},
            .yukler = {sinir::Kuvvet({yuz_bul(d, 0, x0 + L)}, {0.0, 0.0, -1000.0})}};
    g.kenar = 5.0;
    g.frekans_adedi = 0;
    g.ag_dosyasi = ag.string();
    return g;
  };
  const fs::path izli = klasor / "izli.npz", izsiz = klasor / "izsiz.npz";
  hesapla(girdi(kisa, 200, 0, izli), [](const std::string&) {});
  ag::Ag a = ag::Ag::yukle(izli);
  EXPECT_EQ(a.geometri, ag::geometri_izi(ag::step_oku(kisa)));
  a.geometri.clear();
  a.kaydet(izsiz);
  // The long bar's cache with the short bar's fingerprint and stored volume copied in: the same
  // volume and face count, the faces of another shape.
  const fs::path kopya = klasor / "kopya.npz";
  hesapla(girdi(uzun, 400, 0, kopya), [](const std::string&) {});
  ag::Ag b = ag::Ag::yukle(kopya);
  b.geometri = ag::geometri_izi(ag::step_oku(kisa));
  b.hacim = ag::Ag::yukle(izli).hacim;
  b.kaydet(kopya);
  // The bar's own mesh grown about its centre: a volume off the CAD's as a new mesh may be (3 %)
  // and as no mesh may be (6.1 %), with and without the fingerprint; its end faces 1 mm off.
  auto buyut = [&](double s, bool iz, const char* ad) {
    ag::Ag c = ag::Ag::yukle(izli);
    const Eigen::RowVector3d m(100.0, 10.0, 10.0);
    c.dugum = ((c.dugum.rowwise() - m) * s).rowwise() + m;
    c.hacim *= s * s * s;
    if (!iz) c.geometri.clear();
    c.kaydet(klasor / ad);
    return klasor / ad;
  };
  const fs::path izli_3 = buyut(1.01, true, "izli_3.npz"), izsiz_3 = buyut(1.01, false, "izsiz_3.npz"),
                 izli_6 = buyut(1.02, true, "izli_6.npz");

  const std::string yabanci =
      "Ağ dosyası bu katıya ait değil (yüzleri bu katının yüzlerine uymuyor); dosyayı silip yeniden ağlayın.";
  const std::string hacim =
      "Ağ dosyası bu katıya ait değil (hacim ya da yüz sayısı tutmuyor); dosyayı silip yeniden ağlayın.";
  const std::string yerinde =
      "Ağ dosyası bu katıya ait değil (sınır düğümleri CAD yüzlerinin üzerinde değil); dosyayı silip yeniden "
      "ağlayın.";
  struct Durum {
    const std::string* dosya;
    double L, x0;
    const fs::path* ag;
    bool kabul;
    const std::string* hata = nullptr;
  };
  const Durum durumlar[] = {
      {&kisa, 200, 0, &izli, true},
      {&kisa, 200, 0, &izsiz, true},
      {&uzun, 400, 0, &izli, false},
      {&uzun, 400, 0, &izsiz, false},
      {&kayik, 200, 20, &izli, false},
      {&kayik, 200, 20, &izsiz, false},
      {&kisa, 200, 0, &kopya, false},
      {&kisa, 200, 0, &izli_3, false, &yerinde},
      {&kisa, 200, 0, &izsiz_3, false, &hacim},
      {&kisa, 200, 0, &izli_6, false, &hacim},
  };
  for (const auto& d : durumlar) {
    const std::string ne = fs::path(*d.dosya).filename().string() + " + " + d.ag->filename().string();
    const Girdi g = girdi(*d.dosya, d.L, d.x0, *d.ag);
    if (d.kabul) {
      Kayitci k;
      EXPECT_NO_THROW(hesapla(g, k.f())) << ne;
      EXPECT_TRUE(k.var("Ağ dosyadan okunuyor: ")) << ne;
    } else {
      EXPECT_EQ(hata_metni<AgHatasi>(g), d.hata ? *d.hata : yabanci) << ne;
      EXPECT_TRUE(fs::is_regular_file(*d.ag)) << ne;
    }
  }

  // Cache deleted: the long bar meshed afresh. Timoshenko cantilever, bending about the 10 mm
  // side: P L^3 / (3 E I) + P L / (kappa G A).
  fs::remove(izli);
  const Sonuc r = hesapla(girdi(uzun, 400, 0, izli), [](const std::string&) {});
  const malzeme::Malzeme mz = malzeme::bul(CELIK);
  const double L = 400, A = 10.0 * 20.0, I = 10.0 * 20.0 * 20.0 * 20.0 / 12.0, P = 1000;
  const double G = mz.E / (2 * (1 + mz.nu)), kappa = 10 * (1 + mz.nu) / (12 + 11 * mz.nu);
  const double cokme = P * L * L * L / (3 * mz.E * I) + P * L / (kappa * G * A);
  Nokta3 uc = Nokta3::Zero();
  int adet = 0;
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i)
    if (std::fabs(r.ag.dugum(i, 0) - L) < 1e-6) {
      uc += r.u.row(i).transpose();
      ++adet;
    }
  ASSERT_GT(adet, 0);
  EXPECT_NEAR(-uc.z() / adet, cokme, 0.03 * cokme);
  EXPECT_NEAR(cokme, 15.27, 0.01);
}

// The cache of the plate whose hole sits 20 mm to the side, its fingerprint dropped, is refused for
// the plate (the volume, face count and face areas of the two agree). The plate's own cache, its
// projection report edited to a 5 mm correction, prints the correction its mesh shows: the fresh
// run's.
TEST(HesapHesapla, DeligiKaymisLevhaninAgDosyasiVeOlculenDuzeltme) {
  const GeciciKlasor gecici("kmq_hesap_levha_");
  auto step = [&](double x) {
    const fs::path yol = gecici.yol / ("levha_" + std::to_string(static_cast<int>(x)) + ".step");
    STEPControl_Writer w;
    const TopoDS_Shape s =
        BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(100, 60, 10).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 30, -1), gp_Dir(0, 0, 1)), 3, 12).Shape())
            .Shape();
    EXPECT_EQ(w.Transfer(s, STEPControl_AsIs), IFSelect_RetDone);
    EXPECT_EQ(w.Write(yol.string().c_str()), IFSelect_RetDone);
    return yol.string();
  };
  const std::string levha = step(50), kaymis = step(70);
  auto girdi = [&](const std::string& d, const fs::path& ag) {
    Girdi g{.dosya = d,
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
            .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 100.0)}, {60000.0, 0.0, 0.0})}};
    g.kenar = 8.0;
    g.frekans_adedi = 0;
    g.ag_dosyasi = ag.string();
    return g;
  };
  const fs::path baska = gecici.yol / "baska.npz", kendi = gecici.yol / "kendi.npz", yalan = gecici.yol / "yalan.npz";
  hesapla(girdi(kaymis, baska), [](const std::string&) {});
  ag::Ag b = ag::Ag::yukle(baska);
  b.geometri.clear();
  b.kaydet(baska);
  EXPECT_EQ(hata_metni<AgHatasi>(girdi(levha, baska)),
            "Ağ dosyası bu katıya ait değil (sınır düğümleri CAD yüzlerinin üzerinde değil); dosyayı silip yeniden "
            "ağlayın.");

  Kayitci taze;
  hesapla(girdi(levha, kendi), taze.f());
  const auto satir = [](const Kayitci& k) {
    for (const auto& m : k.metinler)
      if (m.starts_with("Sınır düğümleri CAD yüzüne oturtuldu: ")) return m;
    return std::string();
  };
  ASSERT_NE(satir(taze).find(", en büyük düzeltme 0,"), std::string::npos) << satir(taze);
  ag::Ag a = ag::Ag::yukle(kendi);
  ASSERT_TRUE(a.izdusum.has_value());
  a.izdusum->en_buyuk_orta_mm = 5.0;
  a.izdusum->en_buyuk_kose_mm = 5.0;
  a.kaydet(yalan);
  Kayitci okunan;
  hesapla(girdi(levha, yalan), okunan.f());
  EXPECT_TRUE(okunan.var("Ağ dosyadan okunuyor: yalan.npz"));
  EXPECT_EQ(satir(okunan), satir(taze));
}

// A cache's stored edge and refinement list are printed as the mesh's. Held against the asked
// settings: a cache of the 8 mm bar claiming another edge than asked (coarser or finer), or a
// refinement that was not asked or is not the rule's, is not used: the bar is meshed at the asked
// settings and the file rewritten with that mesh. Where the claim is the asked edge, it is held
// against the mesh itself: a finer claim than the mesh holds is refused.
TEST(HesapHesapla, AgDosyasininKenariVeInceltmesiAgaUyar) {
  const GeciciKlasor gecici("kmq_hesap_kenar_");
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 8.0);
  g.incelt = false;
  g.ag_dosyasi = (gecici.yol / "asil.npz").string();
  hesapla(g, [](const std::string&) {});
  const ag::Ag asil = ag::Ag::yukle(*g.ag_dosyasi);
  ASSERT_EQ(asil.kenar, 8.0);
  ASSERT_TRUE(asil.inceltme.empty());
  ASSERT_TRUE(ag::inceltme_yuzleri(*ag::step_oku(g.dosya).begin(), 8.0).empty());
  const std::string kenar_yok =
      "Ağ dosyası bu katıya ait değil (kayıtlı kenar boyu ağın kenarlarına uymuyor); dosyayı silip yeniden ağlayın.";
  const std::string yeniden = "yeniden";
  struct Durum {
    const char* ad;
    double kenar;
    ag::YuzHedefleri inceltme;
    double istenen;
    bool incelt;
    std::string sonuc;  // empty: used; yeniden: meshed again with this note; else the refusal
    std::string not_ = "";
  };
  const std::vector<Durum> tablo = {
      {"kendi kenarı", 8.0, {}, 8.0, false, ""},
      {"kendi kenarı, inceltmeli istenen", 8.0, {}, 8.0, true, ""},
      {"16 mm diyor", 16.0, {}, 8.0, false, yeniden, "kenar 16,00 mm; istenen 8,00 mm"},
      {"5 mm diyor", 5.0, {}, 8.0, false, yeniden, "kenar 5,00 mm; istenen 8,00 mm"},
      {"5 mm diyor, 5 istenen", 5.0, {}, 5.0, false, kenar_yok},
      {"3 mm diyor, 3 istenen", 3.0, {}, 3.0, false, kenar_yok},
      {"yüz 3 inceltilmiş", 8.0, {{3, 2.0}}, 8.0, false, yeniden, "yerel inceltmeli; istenen inceltmesiz"},
      {"yüz 99 inceltilmiş", 8.0, {{99, 2.0}}, 8.0, true, yeniden, "yerel inceltme listesi bu ayarlarınki değil"},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    ag::Ag a = asil;
    a.kenar = d.kenar;
    a.inceltme = d.inceltme;
    Girdi h = g;
    h.kenar = d.istenen;
    h.incelt = d.incelt;
    h.ag_dosyasi = (gecici.yol / (std::string(d.ad) + ".npz")).string();
    a.kaydet(*h.ag_dosyasi);
    if (d.sonuc.empty() || d.sonuc == yeniden) {
      Kayitci k;
      Sonuc r;
      ASSERT_NO_THROW(r = hesapla(h, k.f()));
      const std::string ag_satiri = "Ağ: " + bin_ayrac(double(r.ag.tet10.rows())) + " eleman, " +
                                    bin_ayrac(double(r.ag.sd())) + " serbestlik derecesi (kenar " + sayi(d.istenen) +
                                    " mm)";
      EXPECT_NE(std::find(k.metinler.begin(), k.metinler.end(), ag_satiri), k.metinler.end()) << ag_satiri;
      EXPECT_EQ(r.ag.kenar, d.istenen);
      const ag::Ag yazilan = ag::Ag::yukle(*h.ag_dosyasi);
      if (d.sonuc.empty()) {
        EXPECT_FALSE(k.var("Ağ kuruluyor"));
        EXPECT_EQ(r.ag.parmak_izi(), asil.parmak_izi());
      } else {
        EXPECT_TRUE(
            k.var("Ağ dosyası bu ayarlarla kurulmamış (" + d.not_ + "): ağ yeniden kurulup dosyaya yazılıyor."));
        EXPECT_TRUE(k.var("Ağ kuruluyor…"));
        EXPECT_NE(r.ag.parmak_izi(), asil.parmak_izi());
        // The file holds the mesh the run used, at the asked settings.
        EXPECT_EQ(yazilan.parmak_izi(), r.ag.parmak_izi());
        EXPECT_EQ(yazilan.kenar, d.istenen);
        EXPECT_TRUE(yazilan.inceltme.empty());
      }
    } else {
      EXPECT_EQ(hata_metni<AgHatasi>(h), d.sonuc);
      EXPECT_TRUE(fs::is_regular_file(*h.ag_dosyasi));
    }
  }
}

// The cache of the plate whose hole is refined at 8 mm: used as it stands, its refinement printed;
// its refinement list emptied or its target doubled, or asked without refinement, it is not used:
// the plate is meshed at the asked settings and the file rewritten.
TEST(HesapHesapla, AgDosyasininInceltmesiIstenenle) {
  const GeciciKlasor gecici("kmq_hesap_incelt_");
  const std::string d = fikstur("levha_delikli.step");
  Girdi g{.dosya = d,
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
          .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 100.0)}, {6000.0, 0.0, 0.0})}};
  g.kenar = 8.0;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (gecici.yol / "asil.npz").string();
  hesapla(g, [](const std::string&) {});
  const ag::Ag asil = ag::Ag::yukle(*g.ag_dosyasi);
  ASSERT_EQ(asil.inceltme.size(), 1u);
  ag::YuzHedefleri iki_kat = asil.inceltme;
  iki_kat.begin()->second *= 2.0;
  struct Durum {
    const char* ad;
    ag::YuzHedefleri inceltme;
    bool incelt;
    std::string not_;  // empty: used
  };
  const std::vector<Durum> tablo = {
      {"kendi listesi", asil.inceltme, true, ""},
      {"liste boş", {}, true, "yerel inceltmesiz; istenen inceltmeli"},
      {"hedef iki kat", iki_kat, true, "yerel inceltme listesi bu ayarlarınki değil"},
      {"inceltmesiz istenen", asil.inceltme, false, "yerel inceltmeli; istenen inceltmesiz"},
  };
  for (const Durum& c : tablo) {
    SCOPED_TRACE(c.ad);
    ag::Ag a = asil;
    a.inceltme = c.inceltme;
    Girdi h = g;
    h.incelt = c.incelt;
    h.ag_dosyasi = (gecici.yol / (std::string(c.ad) + ".npz")).string();
    a.kaydet(*h.ag_dosyasi);
    Kayitci k;
    Sonuc r;
    ASSERT_NO_THROW(r = hesapla(h, k.f()));
    std::string ag_satiri = "Ağ: " + bin_ayrac(double(r.ag.tet10.rows())) + " eleman, " + bin_ayrac(double(r.ag.sd())) +
                            " serbestlik derecesi (kenar 8,00 mm";
    if (c.incelt) ag_satiri += "; " + inceltme_metni(asil.inceltme);
    ag_satiri += ")";
    EXPECT_NE(std::find(k.metinler.begin(), k.metinler.end(), ag_satiri), k.metinler.end()) << ag_satiri;
    if (c.not_.empty()) {
      EXPECT_FALSE(k.var("Ağ kuruluyor"));
      EXPECT_EQ(r.ag.parmak_izi(), asil.parmak_izi());
    } else {
      EXPECT_TRUE(k.var("Ağ dosyası bu ayarlarla kurulmamış (" + c.not_ + "): ağ yeniden kurulup dosyaya yazılıyor."));
      EXPECT_EQ(r.ag.inceltme, c.incelt ? asil.inceltme : ag::YuzHedefleri{});
      EXPECT_EQ(ag::Ag::yukle(*h.ag_dosyasi).parmak_izi(), r.ag.parmak_izi());
    }
  }
}

// Damaged caches of the bar (values and bytes): each is refused with the cache's own sentence or,
// where the damage leaves a mesh of the bar, analysed; no other error escapes.
TEST(HesapHesapla, BozukAgDosyalariTekCumle) {
  const GeciciKlasor gecici("kmq_hesap_bozuk_ag_");
  const fs::path& klasor = gecici.yol;
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  g.ag_dosyasi = (klasor / "asil.npz").string();
  hesapla(g, [](const std::string&) {});
  const npz::Arsiv asil = npz::oku(*g.ag_dosyasi);
  const ag::Ag a = ag::Ag::yukle(*g.ag_dosyasi);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  uint64_t x = 2024;
  auto rastgele = [&](uint64_t n) { return ((x = x * 6364136223846793005u + 1442695040888963407u) >> 33) % n; };
  auto uye_koy = [&](const std::string& ad, npz::Dizi d) {
    npz::Arsiv b = asil;
    for (auto& [u, v] : b)
      if (u == ad) v = std::move(d);
    return b;
  };
  std::vector<std::pair<std::string, npz::Arsiv>> degerler;
  // Coordinates: all one value, one node far away or undefined, the buffer read in the other order.
  for (double v : {0.0, 1.0, 1e308, -1e308, inf, nan, 1e-300})
    degerler.emplace_back("dugum=" + std::to_string(v),
                          uye_koy("dugum", npz::kayanlar(Noktalar::Constant(a.dugum.rows(), 3, v))));
  for (double v : {1e308, 1e12, inf, nan, -1e6}) {
    Noktalar d = a.dugum;
    d(static_cast<Eigen::Index>(rastgele(static_cast<uint64_t>(d.rows()))), 1) = v;
    degerler.emplace_back("bir_dugum=" + std::to_string(v), uye_koy("dugum", npz::kayanlar(d)));
  }
  {
    const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::ColMajor>> ters(a.dugum.data(),
                                                                                           a.dugum.rows(), 3);
    degerler.emplace_back("fortran", uye_koy("dugum", npz::kayanlar(Noktalar(ters))));
    Tet10 t = a.tet10;
    const Eigen::Map<const Eigen::Matrix<int64_t, Eigen::Dynamic, 10, Eigen::ColMajor>> tt(a.tet10.data(),
                                                                                           a.tet10.rows(), 10);
    t = tt;
    degerler.emplace_back("fortran_tet10", uye_koy("tet10", npz::tamlar(t)));
  }
  // Connectivity: random entries, columns exchanged (inside-out elements), elements collapsed.
  for (int i = 0; i < 40; ++i) {
    Tet10 t = a.tet10;
    for (int k = 0; k <= i % 4; ++k)
      t(static_cast<Eigen::Index>(rastgele(static_cast<uint64_t>(t.rows()))), static_cast<Eigen::Index>(rastgele(10))) =
          static_cast<int64_t>(rastgele(static_cast<uint64_t>(a.dugum.rows())));
    degerler.emplace_back("tet10_" + std::to_string(i), uye_koy("tet10", npz::tamlar(t)));
  }
  {
    Tet10 t = a.tet10;
    t.col(1).swap(t.col(2));
    t.col(4).swap(t.col(6));
    t.col(8).swap(t.col(9));
    degerler.emplace_back("ters_elemanlar", uye_koy("tet10", npz::tamlar(t)));
    Tet10 c = a.tet10;
    c.col(1) = c.col(0);
    degerler.emplace_back("cokmus", uye_koy("tet10", npz::tamlar(c)));
  }
  // Boundary rows and their face numbers.
  for (int i = 0; i < 20; ++i) {
    Sinir6 b = a.sinir;
    b(static_cast<Eigen::Index>(rastgele(static_cast<uint64_t>(b.rows()))), static_cast<Eigen::Index>(rastgele(6))) =
        static_cast<int64_t>(rastgele(static_cast<uint64_t>(a.dugum.rows())));
    degerler.emplace_back("sinir_" + std::to_string(i), uye_koy("sinir", npz::tamlar(b)));
    std::vector<int64_t> y(a.sinir_yuz.data(), a.sinir_yuz.data() + a.sinir_yuz.size());
    y[rastgele(y.size())] = static_cast<int64_t>(rastgele(9)) - 1;
    degerler.emplace_back("sinir_yuz_" + std::to_string(i), uye_koy("sinir_yuz", npz::tamlar(y)));
  }
  // Scalars and texts.
  for (double v : {0.0, -1.0, 1e308, inf, nan, 0.5 * 80000.0, 1.2 * 80000.0})
    degerler.emplace_back("hacim=" + std::to_string(v), uye_koy("hacim", npz::kayan(v)));
  for (double v : {0.0, -10.0, 1e308, inf, nan})
    degerler.emplace_back("kenar=" + std::to_string(v), uye_koy("kenar", npz::kayan(v)));
  for (const char* m : {"", "[]", "{\"kose\": \"x\"}", "{\"yok\": 1}", "null"})
    degerler.emplace_back(std::string("izdusum=") + m, uye_koy("izdusum", npz::metin(m)));
  for (const char* m : {"0123456789abcdef0123", "kısa", "", "0123456789ABCDEF0123"})
    degerler.emplace_back(std::string("geometri=") + m, uye_koy("geometri", npz::metin(m)));
  degerler.emplace_back("dugum_int", uye_koy("dugum", npz::tamlar(a.tet10)));
  degerler.emplace_back("tet10_float", uye_koy("tet10", npz::kayanlar(a.dugum)));

  std::vector<fs::path> dosyalar;
  for (size_t i = 0; i < degerler.size(); ++i) {
    dosyalar.push_back(klasor / ("d" + std::to_string(i) + ".npz"));
    npz::yaz(dosyalar.back(), degerler[i].second, true);
  }
  // Bytes changed anywhere in the file.
  std::string bayt;
  {
    std::ifstream f(*g.ag_dosyasi, std::ios::binary);
    bayt.assign(std::istreambuf_iterator<char>(f), {});
  }
  for (int i = 0; i < 200; ++i) {
    std::string b = bayt;
    for (int k = 0; k <= i % 3; ++k) b[rastgele(b.size())] = static_cast<char>(rastgele(256));
    dosyalar.push_back(klasor / ("b" + std::to_string(i) + ".npz"));
    std::ofstream(dosyalar.back(), std::ios::binary) << b;
  }

  const std::vector<ag::Kati> katilar = ag::step_oku(g.dosya);
  int reddedilen = 0, kullanilan = 0;
  for (const fs::path& yol : dosyalar) {
    SCOPED_TRACE(yol.filename().string());
    try {
      const ag::Ag b = ag::Ag::yukle(yol);
      if (!ag::ag_uyusmazligi(b, katilar[0]).empty()) {
        ++reddedilen;
        continue;
      }
      // Damage the reader cannot see (a file time, an unused byte): the bar's own mesh.
      if (b.parmak_izi() == a.parmak_izi() && b.hacim == a.hacim && b.kenar == a.kenar) {
        ++kullanilan;
        continue;
      }
      // A mesh of the bar still: the driver analyses it or ends in a user's sentence.
      Girdi h = g;
      h.ag_dosyasi = yol.string();
      try {
        hesapla(h, [](const std::string&) {});
        ++kullanilan;
      } catch (const std::exception& e) {
        EXPECT_TRUE(kullanici_iletisi(e).has_value()) << e.what();
        ++reddedilen;
      }
    } catch (const AgHatasi& e) {
      EXPECT_TRUE(sonu(e.what(), "dosyayı silip yeniden ağlayın.")) << e.what();
      ++reddedilen;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "kullanıcı hatası değil: " << e.what();
    }
  }
  EXPECT_EQ(reddedilen + kullanilan, static_cast<int>(dosyalar.size()));
  EXPECT_GT(reddedilen, 280);
}

// Without PARDISO (too little memory) the solver's remark follows "Statik çözüm…"; on the
// iterative back end a single solid gets the long buckling note and the short frequency text.
TEST(HesapHesapla, CozucuNotuVeYinelemeliNotlar) {
  const BellekOkuyucuGeri geri;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1000ULL << 20); });  // too little for PARDISO
  Girdi g = cubuk_girdisi({-1000.0, 0.0, 0.0}, 10.0);
  g.burkulma_adedi = 1;
  g.frekans_adedi = 1;

  Kayitci k;
  Sonuc r = hesapla(g, k.f());
  const auto it = std::find(k.metinler.begin(), k.metinler.end(), "Statik çözüm…");
  ASSERT_NE(it, k.metinler.end());
  ASSERT_NE(it + 1, k.metinler.end());
  ASSERT_TRUE(r.cozum.notu.has_value());
  EXPECT_EQ(*(it + 1), *r.cozum.notu);
  EXPECT_TRUE(k.var("Burkulma (doğrusal)…"));

  // Timing keys of both eigen stages, in the order of the steps.
  std::vector<std::string> son;
  for (const auto& [a, v] : r.sureler.ogeler()) son.push_back(a);
  ASSERT_GE(son.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(son.end() - 5, son.end()),
            (std::vector<std::string>{"kurma_s", "statik_s", "burkulma_s", "frekans_s", "toplam_s"}));
  EXPECT_EQ(r.sureler.al("statik_s"), r.cozum.kurma_s + r.cozum.cozum_s);

  g.cozucu_ayarlari.dogrudan_sinir = 0;
  Kayitci y;
  Sonuc ry = hesapla(g, y.f());
  EXPECT_EQ(ry.cozum.yontem, cozucu::YONTEM_COK_IZGARA);
  EXPECT_TRUE(
      y.var("Burkulma yinelemeli çözücüyle hesaplanıyor: büyük modelde uzun sürebilir "
            "(kip adedini azaltın ya da 0 yapın)…"));
  EXPECT_EQ(y.metinler.back(), "Doğal frekanslar…");
  // Both back ends agree on the physics.
  ASSERT_EQ(ry.burkulma->size(), 1);
  EXPECT_NEAR((*ry.burkulma)[0], (*r.burkulma)[0], 1e-3 * (*r.burkulma)[0]);
  EXPECT_NEAR(ry.frekanslar[0], r.frekanslar[0], 1e-3 * r.frekanslar[0]);
}

// Our factor estimate made from the mesh beside the assembly refuses PARDISO with the sentence
// the restricted triangle's estimate gives.
TEST(HesapHesapla, PardisoTahminiAgdanAyniCumle) {
  if (!pardiso::yukle(cozucu::ortam_ayarlari()) || !pardiso::onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  const BellekOkuyucuGeri geri;
  Girdi g = cubuk_girdisi({-1000.0, 0.0, 0.0}, 10.0);
  g.cozucu_ayarlari.kendi_tahmin_siniri = 0;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1000ULL << 20); });  // too little for PARDISO
  const Sonuc r = hesapla(g);
  Maske sabit(3 * r.ag.dugum.rows());
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i) sabit.segment<3>(3 * i).setConstant(r.sabit_dugum[i]);
  const Seyrek K = eleman::kur(r.ag.dugum, r.ag.tet10, 210000.0, 0.3, 7.85e-9).K;
  const cozucu::Indirgenmis ind = cozucu::indirge(K, sabit);
  const double E =
      pardiso::kendi_tahmini_mb(pardiso::carpan_tahmini(Seyrek(ind.Kf.triangularView<Eigen::Upper>())), ind.Kf.rows());
  ASSERT_TRUE(r.cozum.notu.has_value());
  EXPECT_EQ(*r.cozum.notu, pardiso::bellek_nedeni(E, 1000.0));
}

// A model that cannot fit even on the multigrid path is refused after meshing, before the
// matrices are assembled, with the out-of-memory answer (bad_alloc, which names the mesh edge).
TEST(HesapHesapla, SigmayanModelKurulmadanReddedilir) {
  const BellekOkuyucuGeri geri;
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  g.frekans_adedi = 0;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(4ULL << 20); });
  Kayitci k;
  EXPECT_THROW(hesapla(g, k.f()), std::bad_alloc);
  EXPECT_TRUE(k.var("Ağ kuruluyor…"));
  EXPECT_FALSE(k.var("Statik çözüm…"));
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(400ULL << 20); });
  EXPECT_NO_THROW(hesapla(g, k.f()));
}

// The estimate before meshing and the check after it are one rule: a part refused at a fine edge
// names an edge, and at that edge the part meshes and is solved in the same free memory (a thin
// sheet with its frequencies, whose mass the rule counts; a bulky bar; a bracket). The bulk's
// elements go with the cube of 1/edge: for the 200 x 20 x 20 bar, 80 000 mm³ of regular
// tetrahedra (edge³ √2/12) with 1.5 nodes and 3 dofs an element at 3 300 B a dof fill half of
// 300 MB at an edge of (80 000 · 4.5 · 3 300 · 12 / (√2 · 0.5 · 300 · 2^20))^(1/3) = 4.00 mm.
TEST(HesapHesapla, OnerilenKenarBellegeSigar) {
  const BellekOkuyucuGeri geri;
  const std::string d = fikstur("sac_40x20x0.4.step");
  Girdi sac{.dosya = d,
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
            .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 40.0)}, {0.0, 0.0, -1.0})}};
  sac.frekans_adedi = 0;  // the frequencies' iterative path in a hundred MB takes minutes
  sac.kenar = 0.1;
  Girdi cubuk = cubuk_girdisi({0.0, 0.0, -1000.0}, 0.1);
  Girdi kosebent{.dosya = fikstur("kosebent.step"),
                 .malzeme = CELIK,
                 .sabitler = {sinir::Sabit({1})},
                 .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
  kosebent.frekans_adedi = 0;
  kosebent.kenar = 0.1;
  const double kup = std::cbrt(80000.0 * 4.5 * 3300.0 * 12.0 / (std::sqrt(2.0) * 0.5 * 300.0 * 1048576.0));
  struct Durum {
    Girdi g;
    uint64_t bos_mb;
    std::optional<double> kenar;  // the edge by hand
  };
  const Durum durumlar[] = {{sac, 100, std::nullopt}, {cubuk, 300, kup}, {kosebent, 100, std::nullopt}};
  const std::regex kenar_kalibi("belleğe sığan kenar en az ([0-9]+),([0-9]+) mm\\.$");
  for (Durum d : durumlar) {
    SCOPED_TRACE(d.g.dosya);
    d.g.incelt = false;
    pardiso::bos_bellek_okuyucu([b = d.bos_mb] { return std::optional<uint64_t>(b << 20); });
    std::smatch m;
    std::string ek;
    try {
      hesapla(d.g, [](const std::string&) {});
      ADD_FAILURE() << "bellek yetmedi beklenirdi";
    } catch (const BellekHatasi& h) {
      ek = h.ek;
    }
    ASSERT_TRUE(std::regex_search(ek, m, kenar_kalibi)) << ek;
    d.g.kenar = std::stod(m[1].str() + "." + m[2].str());
    if (d.kenar) {
      EXPECT_GE(*d.g.kenar, *d.kenar);
      EXPECT_LE(*d.g.kenar, 1.02 * *d.kenar + 0.01);
    }
    try {
      const Sonuc r = hesapla(d.g, [](const std::string&) {});
      EXPECT_EQ(r.frekanslar.size(), static_cast<size_t>(d.g.frekans_adedi));
    } catch (const BellekHatasi& h) {
      ADD_FAILURE() << "önerilen kenar " << *d.g.kenar << " mm sığmadı: " << h.ek;
    }
  }
  Girdi g = sac;
  g.incelt = false;
  Kayitci k;
  // Meshed, then refused in nine tenths of what the mesh needs (its estimate passes the check
  // before meshing): the answer says how large the mesh is and what it needs.
  g.kenar = 1.0;
  g.frekans_adedi = 0;
  pardiso::bos_bellek_okuyucu(nullptr);
  const double gerek = static_cast<double>(hesapla(g, k.f()).ag.sd()) * 3300.0;
  pardiso::bos_bellek_okuyucu([b = static_cast<uint64_t>(0.9 * gerek)] { return std::optional<uint64_t>(b); });
  try {
    hesapla(g, k.f());
    ADD_FAILURE() << "bellek yetmedi beklenirdi";
  } catch (const BellekHatasi& h) {
    EXPECT_EQ(h.ek.rfind("Ağ ", 0), 0u) << h.ek;
    EXPECT_TRUE(std::regex_match(h.ek, std::regex("Ağ [0-9.]+ serbestlik derecesi; çözüm yaklaşık [0-9.]+ MB bellek "
                                                  "ister, boş [0-9.]+ MB\\.")))
        << h.ek;
  }
}

// A mesh that could not be solved in the free memory is refused before meshing, from the
// estimate of its elements: an edge far too fine for the 200 x 20 x 20 mm bar (about 10^10
// elements at 0.05 mm) names an edge that fits; the bracket at a 10 mm edge, whose refined
// fillets and holes then hold most of its elements, names the local refinement, which a larger
// --kenar does not coarsen; so does a shaft whose refined ring grooves hold most of its elements.
TEST(HesapHesapla, SigmayacakAgAglanmadanReddedilir) {
  const BellekOkuyucuGeri geri;
  struct Durum {
    Girdi g;
    uint64_t bos_mb;
    const char* bas;
    const char* icerir;
  };
  Girdi kosebent{.dosya = fikstur("kosebent.step"),
                 .malzeme = CELIK,
                 .sabitler = {sinir::Sabit({1})},
                 .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
  kosebent.frekans_adedi = 0;
  kosebent.kenar = 10.0;
  // At its own edge (0,96 mm) the grooves' targets make the shaft's whole cross-section fine
  // beneath them: 4,6 million elements, which the grooves' layers alone put at 0,26 million.
  Girdi mil{.dosya = fikstur("mil_oluklu.step"),
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({2})},
            .yukler = {sinir::Kuvvet({3}, {0.0, 0.0, -1000.0})}};
  mil.frekans_adedi = 0;
  // At its own edge (1,37 mm) the sixteen refined holes set the size of the whole plate between
  // them: 0,72 million elements, which the holes' layers alone put at 0,12 million, a need of
  // 1 670 MB, under 1,5 times 2 000 MB: meshed, then refused.
  Girdi levha{.dosya = fikstur("levha_16_delikli.step"),
              .malzeme = CELIK,
              .sabitler = {sinir::Sabit({1})},
              .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
  levha.frekans_adedi = 0;
  // A 1,5 mm sheet whose square cutouts have only their corner fillets refined: 0,26 million
  // elements and 1,23 million dofs, a need of 3 880 MB, where the estimate puts 3 010 MB, under 1,5
  // times 2 400 MB: it used to be meshed and only then refused.
  Girdi kare{.dosya = fikstur("levha_kare_delikli.step"),
             .malzeme = CELIK,
             .sabitler = {sinir::Sabit({1})},
             .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
  kare.frekans_adedi = 0;
  // The same sheet at 0,5 mm, where its volume still holds most of the elements: every edge that
  // would fit is one where the refined corners set the mesh (at 2,2 mm it meshes 1,38 times its
  // estimate), so the advice is to turn the refinement off, not an edge.
  Girdi kare_ince = kare;
  kare_ince.kenar = 0.5;
  const Durum durumlar[] = {
      {cubuk_girdisi({0.0, 0.0, -1000.0}, 0.05), 8000, "Bu kenar boyuyla (0,05 mm) ağ yaklaşık ",
       " eleman olur; belleğe sığan kenar en az "},
      // An edge below a hundredth of a millimetre is printed with the digits that show it.
      {cubuk_girdisi({0.0, 0.0, -1000.0}, 0.001), 8000, "Bu kenar boyuyla (0,001 mm) ağ yaklaşık ",
       " eleman olur; belleğe sığan kenar en az "},
      {kosebent, 4, "Ağı yerel inceltme belirliyor (",
       "--kenar büyütmek inceltilen yüzleri kabalaştırmaz; yerel "
       "inceltmeyi --incelt-yok ile kapatın"},
      {mil, 8000, "Ağı yerel inceltme belirliyor (3 yüzde, en ince ",
       "--kenar büyütmek inceltilen yüzleri kabalaştırmaz; yerel "
       "inceltmeyi --incelt-yok ile kapatın"},
      {levha, 2000, "Ağı yerel inceltme belirliyor (16 yüzde, en ince 0,25 mm): ",
       "--kenar büyütmek inceltilen yüzleri kabalaştırmaz; yerel "
       "inceltmeyi --incelt-yok ile kapatın"},
      {kare, 2400, "Ağı yerel inceltme belirliyor (36 yüzde, en ince ",
       "--kenar büyütmek inceltilen yüzleri kabalaştırmaz; yerel "
       "inceltmeyi --incelt-yok ile kapatın"},
      {kare_ince, 3000, "Bu kenar boyuyla (0,50 mm) ağ yaklaşık ",
       " eleman olur; belleğe sığacak kenarlarda ağı yerel inceltme belirler (36 yüzde, en ince "},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.g.dosya);
    pardiso::bos_bellek_okuyucu([b = d.bos_mb] { return std::optional<uint64_t>(b << 20); });
    Kayitci k;
    try {
      hesapla(d.g, k.f());
      ADD_FAILURE() << "bellek yetmedi beklenirdi";
    } catch (const BellekHatasi& h) {
      EXPECT_EQ(h.ek.rfind(d.bas, 0), 0u) << h.ek;
      EXPECT_NE(h.ek.find(d.icerir), std::string::npos) << h.ek;
    }
    EXPECT_TRUE(k.var("Ağ kuruluyor…"));
    EXPECT_FALSE(k.var("Ağ: "));  // not meshed
  }
}

// A thin sheet whose estimate counted only its volume passed the check before meshing and was
// refused after it: the 1,5 mm sheet with 3 x 3 fillet-cornered square cutouts, unrefined at a
// 1 mm edge, meshes about 1,8 times the elements its volume holds (259 000 dofs, 815 MB at 3 300 B
// a dof) where the volume alone put 375 MB, under 1,5 times 600 MB. Now it is refused before
// meshing, refined too, with a sentence that gives the only advice (the answer adds none).
TEST(HesapHesapla, InceLevhaAglanmadanReddedilir) {
  const BellekOkuyucuGeri geri;
  Girdi kare{.dosya = fikstur("levha_kare_delikli.step"),
             .malzeme = CELIK,
             .sabitler = {sinir::Sabit({1})},
             .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
  kare.frekans_adedi = 0;
  kare.kenar = 1.0;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(uint64_t{600} << 20); });
  for (const bool incelt : {false, true}) {
    SCOPED_TRACE(incelt ? "inceltmeli" : "inceltmesiz");
    Girdi g = kare;
    g.incelt = incelt;
    Kayitci k;
    try {
      tek_kati_modeli(g, k.f());
      ADD_FAILURE() << "bellek yetmedi beklenirdi";
    } catch (const BellekHatasi& h) {
      EXPECT_TRUE(h.oneri) << h.ek;
      EXPECT_TRUE(h.ek.ends_with(" mm.") || h.ek.ends_with("--incelt-yok ile kapatın.")) << h.ek;
    }
    EXPECT_FALSE(k.var("Ağ: "));  // not meshed
  }
}

// The mesh writer appends ".npz" to a cache path without it: the driver looks for the cache under
// that name, so the second run still reads it. A cache of another edge than asked is not used: the
// bar is meshed at the asked edge and the file rewritten, which the next run reads.
TEST(HesapHesapla, UzantisizAgDosyasiVeAyarFarki) {
  const GeciciKlasor gecici("kmq_hesap_uzanti_");
  const fs::path& klasor = gecici.yol;
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  g.ag_dosyasi = (klasor / "cubuk_ag").string();
  Kayitci k1, k2, k3, k4;
  Sonuc r1 = hesapla(g, k1.f());
  EXPECT_TRUE(k1.var("Ağ kuruluyor…"));
  ASSERT_TRUE(fs::is_regular_file(klasor / "cubuk_ag.npz"));
  EXPECT_FALSE(fs::exists(klasor / "cubuk_ag"));
  const auto zaman = fs::last_write_time(klasor / "cubuk_ag.npz");

  Sonuc r2 = hesapla(g, k2.f());
  EXPECT_FALSE(k2.var("Ağ kuruluyor…"));
  EXPECT_TRUE(k2.var("Ağ dosyadan okunuyor: cubuk_ag.npz"));
  EXPECT_TRUE(r1.ag.tet10 == r2.ag.tet10);
  EXPECT_DOUBLE_EQ(r1.vm_max(), r2.vm_max());
  EXPECT_EQ(fs::last_write_time(klasor / "cubuk_ag.npz"), zaman);

  g.kenar = 6.0;  // another edge: the cache is of other settings
  Sonuc r3 = hesapla(g, k3.f());
  EXPECT_TRUE(
      k3.var("Ağ dosyası bu ayarlarla kurulmamış (kenar 10,00 mm; istenen 6,00 mm): ağ yeniden kurulup "
             "dosyaya yazılıyor."));
  EXPECT_TRUE(k3.var("Ağ kuruluyor…"));
  EXPECT_EQ(r3.ag.kenar, 6.0);
  EXPECT_EQ(ag::Ag::yukle(klasor / "cubuk_ag.npz").parmak_izi(), r3.ag.parmak_izi());
  Sonuc r4 = hesapla(g, k4.f());
  EXPECT_FALSE(k4.var("Ağ kuruluyor…"));
  EXPECT_EQ(r4.ag.parmak_izi(), r3.ag.parmak_izi());
}

// A part that the supports do not hold: the bar's mesh cut in two at mid-length (the halves share
// no node; its cut faces lie inside the bar, so no cache of it fits the bar: it goes to the
// solution stage in the bar's model), clamped at x = 0 and loaded at x = 200. The loaded half
// floats; every solver back end ends in its "(mesnetleri denetleyin)." sentence and no result is
// returned.
TEST(HesapHesapla, TutulmayanParcaCozucuCumlesiyleBiter) {
  const GeciciKlasor gecici("kmq_hesap_yuzen_");
  const fs::path& klasor = gecici.yol;
  Girdi g = cubuk_girdisi({0.0, 0.0, -1000.0}, 10.0);
  g.ag_dosyasi = (klasor / "asil.npz").string();
  hesapla(g, [](const std::string&) {});
  const ag::Ag asil = ag::Ag::yukle(*g.ag_dosyasi);

  // The bar's mesh as two meshes of its halves side by side, not joined at x = 100: the boundary
  // keeps the bar's faces (the mesh fits the bar as a cache must), the two cut faces are given a
  // side face.
  const fs::path yarim_step = klasor / "yarim.step";
  {
    STEPControl_Writer w;
    ASSERT_EQ(w.Transfer(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 20, 20).Shape(), STEPControl_AsIs),
              IFSelect_RetDone);
    ASSERT_EQ(w.Write(yarim_step.string().c_str()), IFSelect_RetDone);
  }
  Girdi gy = g;
  gy.dosya = yarim_step.string();
  gy.sabitler = {sinir::Sabit({yuz_bul(gy.dosya, 0, 0.0)})};
  gy.yukler = {sinir::Kuvvet({yuz_bul(gy.dosya, 0, 100.0)}, {0.0, 0.0, -1000.0})};
  gy.ag_dosyasi = (klasor / "yarim.npz").string();
  hesapla(gy, [](const std::string&) {});
  const ag::Ag y = ag::Ag::yukle(*gy.ag_dosyasi);
  const Eigen::Index n = y.dugum.rows(), e = y.tet10.rows(), t = y.sinir.rows();
  ag::Ag a = asil;
  a.dugum.resize(2 * n, 3);
  a.dugum << y.dugum, y.dugum.rowwise() + Eigen::RowVector3d(100.0, 0.0, 0.0);
  a.tet10.resize(2 * e, 10);
  a.tet10 << y.tet10, y.tet10.array() + n;
  a.sinir.resize(2 * t, 6);
  a.sinir << y.sinir, y.sinir.array() + n;
  const std::string d = fikstur("kutu_200x20x20.step");
  const std::vector<ag::Kati> cubuk = ag::step_oku(d);
  const int64_t yan = yuz_bul(d, 1, 0.0);
  a.sinir_yuz.resize(2 * t);
  for (Eigen::Index i = 0; i < 2 * t; ++i) {
    const Nokta3 m = (a.dugum.row(a.sinir(i, 0)) + a.dugum.row(a.sinir(i, 1)) + a.dugum.row(a.sinir(i, 2))) / 3.0;
    a.sinir_yuz[i] = yan;
    for (const auto& f : cubuk[0].yuzler)
      for (int k = 0; k < 3; ++k)
        if (f.normal && std::fabs((*f.normal)[k]) > 0.5 && std::fabs(m[k] - f.merkez[k]) < 1e-6) a.sinir_yuz[i] = f.no;
  }
  a.kenar = 10.0;
  a.hacim = eleman::hacimler(a.dugum, a.tet10).sum();
  EXPECT_EQ(ag::ag_uyusmazligi(a, cubuk[0]), "sınır düğümleri CAD yüzlerinin üzerinde değil");
  Model model = tek_kati_modeli(g, [](const std::string&) {});
  model.ag = a;
  model.eleman_malzemesi.assign(static_cast<size_t>(a.tet10.rows()), 0);

  const BellekOkuyucuGeri geri;
  for (const char* arka : {"PARDISO", "SuperLU", "çok ızgara"}) {
    if (std::string(arka) != "PARDISO")
      pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1000ULL << 20); });  // too little for PARDISO
    if (std::string(arka) == "çok ızgara") g.cozucu_ayarlari.dogrudan_sinir = 0;
    std::string m = "(hata yok)";
    try {
      coz(model, g.sabitler, g.yukler, {.frekans_adedi = 0, .cozucu_ayarlari = g.cozucu_ayarlari},
          [](const std::string&) {});
    } catch (const CozumHatasi& e) {
      m = e.what();
    }
    EXPECT_NE(m.find("mesnetleri denetleyin"), std::string::npos) << arka << ": " << m;
  }
}
