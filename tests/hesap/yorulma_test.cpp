// The driver's fatigue step: settings refused before any work, failures turned into warnings with
// the static result kept, and the assessment on a real cantilever (linear in the load, collective
// against the constant-amplitude usage).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/yorulma.h"
#include "tests/hesap/yorulma_ornek.h"

using namespace kmq;
using namespace kmq::hesap;
namespace fs = std::filesystem;

namespace {

// Runs the fatigue step as the driver does, first on hand-made static results and then inside
// complete analyses of a box read from a STEP file. The hand-made cases set the input's fatigue
// record, call the step directly and compare the whole warning list, so an extra or lost warning
// fails too. The cantilever runs share one mesh archive, which lets their usages be compared node
// by node.
const std::string KUTU = (fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step").string();

// The callback from f() holds a pointer to this object, so the recorder must outlive the run and
// stay where it is.
struct Kayitci {
  std::vector<std::string> metinler;
  Ilerleme f() {
    return [this](const std::string& m) { metinler.push_back(m); };
  }
};

// The convergence check is switched off before f runs, so a test can switch it on again. A shared
// pointer is returned because the result is later checked for holding this very record.
std::shared_ptr<yorulma::Ayar> ayar(std::function<void(yorulma::Ayar&)> f = {}) {
  auto a = std::make_shared<yorulma::Ayar>();
  a->yakinsama = false;
  if (f) f(*a);
  return a;
}

// Face of the box whose centre lies at x.
int64_t yuz_x(double x) {
  const std::vector<ag::Kati> katilar = ag::step_oku(KUTU);
  // Faces without a normal are skipped; the centre is compared with a tolerance because it comes
  // from CAD geometry.
  for (const auto& y : katilar.at(0).yuzler)
    if (y.normal && std::fabs(y.merkez[0] - x) < 1e-6) return y.no;
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and -1
  // goes back as the face number.
  ADD_FAILURE() << x;
  return -1;
}

TEST(HesapYorulma, YorulmaAdimiUyariyaCevirir) {
  using yorulma_ornek::kutu;
  using yorulma_ornek::sx;
  const auto alan = [](const Nokta3&) { return sx(200); };
  {  // no settings: nothing happens, no progress text
    Sonuc r = kutu(alan);
    r.uyarilar = {"önceki"};
    Kayitci k;
    yorulma_hesapla(r, k.f());
    EXPECT_TRUE(k.metinler.empty());
    EXPECT_FALSE(r.yorulma);
    EXPECT_EQ(r.uyarilar, std::vector<std::string>{"önceki"});
  }
  struct Durum {
    std::string malzeme;
    // This is the switch in the settings; the two flags after it are arguments of the step:
    // whether it may add warnings, and whether it may check convergence.
    bool yakinsama_ayari;
    bool uyar, yakinsama;
    bool sonuc_var;
    std::vector<std::string> uyarilar;
  };
  const std::string YUK =
      "YORULMA: kullanım oranı 1,30 > 1 (mesnet dışında) — parça bu yükte sınırsız çevrime dayanmaz.";
  // The phrase appears twice because the step puts its own prefix before a refusal that already
  // begins with it.
  const std::string AL =
      "Yorulma hesabı yapılamadı: Yorulma hesabı yapılamadı. 3.4365-T6: dökme demir / alüminyum "
      "— katsayıları FKM 7. baskı kitabından işlenecek (şimdilik yalnız çelik)";
  // With uyar off, neither the overload warning nor the refusal is added, but the outcome is the
  // same: steel still gets a result and the aluminium still gets none.
  const std::vector<Durum> durumlar{
      {"1.0503+QT", false, true, true, true, {"önceki", YUK}},
      {"1.0503+QT", false, false, true, true, {"önceki"}},
      {"3.4365-T6", false, true, true, false, {"önceki", AL}},
      {"3.4365-T6", false, false, true, false, {"önceki"}},
      // The convergence check is switched off by the caller (a rebuilt result): assessed.
      {"1.0503+QT", true, false, false, true, {"önceki"}},
  };
  for (const Durum& d : durumlar) {
    Sonuc r = kutu(alan, 4, 2, 2, 20, 10, 10, 0.0, d.malzeme);
    r.girdi.yorulma = ayar([&](yorulma::Ayar& a) { a.yakinsama = d.yakinsama_ayari; });
    r.uyarilar = {"önceki"};
    Kayitci k;
    yorulma_hesapla(r, k.f(), d.uyar, d.yakinsama);
    // The progress text comes once, even when the assessment is then refused.
    EXPECT_EQ(k.metinler, std::vector<std::string>{"Yorulma…"});
    EXPECT_EQ(bool(r.yorulma), d.sonuc_var) << d.malzeme;
    EXPECT_EQ(r.uyarilar, d.uyarilar) << d.malzeme;
    if (r.yorulma) {
      EXPECT_EQ(r.yorulma->ayar, r.girdi.yorulma);  // the input's own record
      EXPECT_FALSE(r.yorulma->yakinsama);
      EXPECT_FALSE(r.yorulma->kaynak);
      // By hand: 200 MPa fully reversed against 0.45 * 600 * 0.85326 / 1.5 = 153.59 MPa, with the
      // roughness factor for Rz 25 and the default safety 1.5. A uniform stress adds no support
      // from a gradient.
      EXPECT_NEAR(r.yorulma->karar(), 1.30219, 5e-6);
    }
  }
}

// Wrong settings end as one warning each; the static result is untouched.
TEST(HesapYorulma, YanlisAyarUyariOlur) {
  using yorulma_ornek::kutu;
  using yorulma_ornek::sx;
  const std::vector<std::pair<std::function<void(yorulma::Ayar&)>, std::string>> durumlar{
      {[](yorulma::Ayar& a) { a.R = 1.0001; },
       "Yük oranı R (alt yük / üst yük) 1'den büyük olamaz: üst yük, hesaplanan yüktür."},
      {[](yorulma::Ayar& a) { a.Rz = 0; }, "Yüzey pürüzlülüğü Rz sıfırdan büyük olmalı."},
      {[](yorulma::Ayar& a) {
         // One block more than the limit of 50; each block is valid by itself, so only the count
         // can be refused.
         a.kollektif = std::vector<yorulma::Blok>(51, {1, 1e5});
       },
       "Yük kollektifinde en çok 50 blok olabilir."},
      {[](yorulma::Ayar& a) { a.hasar = "cok"; }, "Bilinmeyen hasar sonucu: cok"},
      {[](yorulma::Ayar& a) { a.N = std::numeric_limits<double>::infinity(); },
       "Çevrim sayısı sonlu olmalı (sınırsız çevrim için çevrim sayısı verilmez)."},
      {[](yorulma::Ayar& a) {
         a.kollektif = std::vector<yorulma::Blok>{{1, 1e5}};
         a.D_izin = std::numeric_limits<double>::infinity();
       },
       "İzin verilen hasar toplamı sonlu olmalı."},
  };
  for (const auto& [f, neden] : durumlar) {
    Sonuc r = kutu([](const Nokta3&) { return sx(200); });
    // A copy taken before the step, so that the stresses can be compared bit for bit afterwards.
    const Gerilmeler once = r.gerilme;
    r.girdi.yorulma = ayar(f);
    yorulma_hesapla(r, [](const std::string&) {});
    EXPECT_FALSE(r.yorulma);
    EXPECT_EQ(r.uyarilar, std::vector<std::string>{"Yorulma hesabı yapılamadı: " + neden});
    EXPECT_TRUE(r.gerilme == once);
  }
}

TEST(HesapYorulma, KonsolKirisindeDogrusalVeKollektif) {
  // The process number keeps test processes running at the same time from sharing an archive.
  const fs::path ag = fs::temp_directory_path() / ("kmq_hesap_yorulma_" + std::to_string(::getpid()) + ".npz");
  // Removes the archive on leaving the test, also when an ASSERT returns early.
  struct Sil {
    fs::path p;
    ~Sil() { fs::remove(p); }
  } sil{ag};
  const int64_t sabit = yuz_x(0.0), uc = yuz_x(200.0);
  // Only the load and the fatigue settings vary between runs. Element size and archive stay the
  // same, and the node-by-node comparisons below depend on that.
  const auto calistir = [&](double F, std::shared_ptr<yorulma::Ayar> a, Kayitci* k = nullptr) {
    Girdi g{.dosya = KUTU,
            .malzeme = "1.0038+AR",
            .sabitler = {sinir::Sabit({sabit})},
            .yukler = {sinir::Kuvvet({uc}, {0.0, 0.0, -F})}};
    g.kenar = 5.0;
    g.frekans_adedi = 0;
    g.ag_dosyasi = ag.string();
    g.yorulma = std::move(a);
    return hesapla(g, k ? k->f() : Ilerleme([](const std::string&) {}));
  };
  Kayitci k;
  const Sonuc r1 = calistir(1000, ayar(), &k);
  ASSERT_TRUE(r1.yorulma);
  EXPECT_EQ(k.metinler.back(), "Yorulma…");
  const yorulma::Sonuc& y1 = *r1.yorulma;
  ASSERT_TRUE(y1.en_buyuk_disi);
  // The node reported as largest outside the support must not be a clamped one.
  EXPECT_FALSE(r1.sabit_dugum[y1.en_buyuk_disi->dugum]);
  EXPECT_GT(y1.en_buyuk->a, 0.0);
  EXPECT_EQ(y1.gruplar.at(1), "celik");
  // Bending stress near the clamp: M / W = 1000 * 200 / (20 * 20^2 / 6) = 150 MPa.
  EXPECT_GT(std::abs(y1.en_buyuk_disi->s1), 100.0);

  // Twice the load: every usage twice as large (one linear solution on the same mesh).
  const Sonuc r2 = calistir(2000, ayar());
  const yorulma::Sonuc& y2 = *r2.yorulma;
  ASSERT_EQ(y2.kullanim.size(), y1.kullanim.size());
  // The largest usage sets the scale of the tolerance; at nodes with almost no stress, a relative
  // tolerance would only measure solver rounding.
  const double en = y1.en_buyuk->a;
  for (Eigen::Index i = 0; i < y1.kullanim.size(); ++i) {
    // Nodes without a usage must be the same in both runs; they are handled apart because
    // EXPECT_NEAR fails on NaN.
    if (std::isnan(y1.kullanim[i])) {
      EXPECT_TRUE(std::isnan(y2.kullanim[i]));
      continue;
    }
    EXPECT_NEAR(y2.kullanim[i], 2 * y1.kullanim[i], 1e-9 * en) << i;
  }

  // A collective under the basic rule at the same node: 0.4125^(1/5) x and D = 0.4125 x^5.
  const Sonuc rk = calistir(1000, ayar([](yorulma::Ayar& a) {
                              a.kollektif = std::vector<yorulma::Blok>{{1, 1e5}, {0.5, 1e7}};
                              a.miner = "temel";
                            }));
  // The node number comes from the first run and is valid in the collective run only because both
  // use the same mesh.
  const int64_t d = y1.en_buyuk_disi->dugum;
  const double x = y1.kullanim[d];
  const yorulma::Nokta p = rk.yorulma->nokta(d);
  EXPECT_NEAR(p.a, std::pow(0.4125, 0.2) * x, 1e-9 * x);
  // The damage sum is optional, so it is confirmed before it is read.
  ASSERT_TRUE(p.D);
  EXPECT_NEAR(*p.D, 0.4125 * std::pow(x, 5), 1e-9 * std::max(1.0, *p.D));
}

}  // namespace
