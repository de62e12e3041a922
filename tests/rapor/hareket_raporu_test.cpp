// Motion report: the beam turning at its pin written whole and read back with poppler; the
// section texts, axis rules, pictures and the friction section against hand values.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hareket/ozet.h"
#include "kmq/rapor/hareket_raporu.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/metin.h"
#include "tests/hareket/ornek.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;
using namespace kmq;
using namespace kmq::hareket_raporu;
using hareket_ornek::kiris;
using test_yardimci::GeciciKlasor;
using test_yardimci::komut;
using test_yardimci::tirnak;

namespace {

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_ = std::numeric_limits<double>::infinity();

std::string bosluksuz(const std::string& t) {
  std::string s;
  for (char c : t)
    if (!std::isspace(static_cast<unsigned char>(c))) s += c;
  return s;
}

// Text of the PDF without white space, so that wrapped cells compare whole.
std::string metni(const fs::path& pdf) { return bosluksuz(komut("pdftotext -enc UTF-8 " + tirnak(pdf) + " -")); }

int sayfa_sayisi(const fs::path& pdf) {
  std::smatch m;
  const std::string bilgi = komut("pdfinfo " + tirnak(pdf));
  return std::regex_search(bilgi, m, std::regex(R"(Pages:\s+([0-9]+))")) ? std::stoi(m[1]) : -1;
}

// Position of each text in order, npos when one is missing or out of order.
bool sirayla(const std::string& t, const std::vector<std::string>& parcalar) {
  size_t i = 0;
  for (const std::string& p : parcalar) {
    i = t.find(bosluksuz(p), i);
    if (i == std::string::npos) return false;
  }
  return true;
}

const std::vector<ag::Kati>& kutu() {
  static const std::vector<ag::Kati> k = ag::step_oku(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step");
  return k;
}

std::string deger(const Satirlar& s, const std::string& etiket) {
  for (const auto& [a, d] : s)
    if (a == etiket) return d;
  return "(satır yok: " + etiket + ")";
}
bool var(const Satirlar& s, const std::string& etiket) {
  return std::any_of(s.begin(), s.end(), [&](const auto& x) { return x.first == etiket; });
}

// The beam set free (no motor, friction in its pin): stuck for the first quarter, then sliding.
hareket::Sonuc surtunmeli() {
  hareket::Sonuc r = kiris(kutu());
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->motorlar.clear();
  g->mafsallar[0].mu = 0.15;
  g->mafsallar[0].mu_durgun = 0.2;
  r.girdi = g;
  r.serbest = true;
  const int64_t n = r.n();
  r.motor = r.motor_q = r.motor_hiz = hareket::Gecmis(n, 0);
  r.motor_ivme.reset();
  r.motor_atalet.reset();
  r.motor_donme.clear();
  r.Jeq.reset();
  r.enerji_sapmasi = 0.00034;
  surtunme::Bilgi b;
  b.mafsallar = {1};
  b.mu = {0.15};
  b.mu_durgun = {0.2};
  b.kip = surtunme::KipDizisi::Constant(n, 1, 1);
  b.kip.topRows(19).setConstant(surtunme::YAPISIK);  // samples 0..18: t = 0 .. 0.25
  b.kuvvet = surtunme::KuvvetDizisi::Zero(n, 1);
  b.kuvvet(30, 0) = -1234.0;
  b.isi = Eigen::VectorXd::LinSpaced(n, 0.0, 2500.0);
  b.olaylar = {{0.0, 1, "yapıştı"}, {0.25, 1, "kayıyor +1"}};
  b.durma = std::nullopt;
  r.surtunme = b;
  return r;
}

}  // namespace

// ---------------------------------------------------------------- whole documents

TEST(HareketRaporu, KirisBelgesiVeOzeti) {
  GeciciKlasor k("kmq_hareket_raporu");
  const fs::path pdf = k.yol / "kiris_hareket_raporu.pdf";
  rapor::uygulama();
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  const int sayfa = yaz(kiris(kutu()), pdf, true, fs::path("/bir/yer/kiris.velk"));
  EXPECT_EQ(QLocale().name(), QLocale(QLocale::Turkish, QLocale::Turkey).name());
  QLocale::setDefault(QLocale::c());

  EXPECT_GE(sayfa, 2);
  EXPECT_EQ(sayfa, sayfa_sayisi(pdf));
  int durum = -1;
  komut("qpdf --check " + tirnak(pdf) + " >/dev/null 2>&1", &durum);
  EXPECT_EQ(durum, 0);
  const std::string bayt = dosya::oku(pdf);
  EXPECT_NE(bayt.find("pdfaid:part=\"2\""), std::string::npos);
  EXPECT_NE(komut("pdfinfo " + tirnak(pdf)).find("Hareket analizi raporu"), std::string::npos);

  const std::string t = metni(pdf);
  EXPECT_TRUE(sirayla(
      t, {"— Hareket analizi raporu", "kiris.step · 1 hareketli katı ·", "1. Hesap", "2. Gövdeler",
          "3. Mafsallar ve motorlar", "4. Mekanizma", "başlangıç (t = 0)", "en büyük motor yükü (t = 0,0000 sn)",
          "5. Sonuçlar", "6. Grafikler", "7. Çarpışma denetimi", "8. Uyarılar ve varsayımlar"}))
      << t;
  EXPECT_EQ(t.find(bosluksuz("Sürtünme (yapışma / kayma)")), std::string::npos);
  for (const char* parca :
       {"1,0000 sn, 72 adım (Δt 13,889 ms)", "(0; 0; -9,81) m/s²",
        // m = 0.628 kg; Ixx = m (20² + 20²)/12, Iyy = Izz = m (200² + 20²)/12 in kg·mm²
        "1.0038+AR; kütle 0,6280 kg; kütle merkezi (100; 10; 10) mm; Ixx / Iyy / Izz 41,9 / 2114,3 / 2114,3 kg·mm²",
        "1 gövde (6 serbestlik), 6 kısıt denklemi, 6 bağımsız → kalan serbestlik 0, fazla kısıt 0",
        // peak m g d = 616.068 N·mm; RMS peak/√2; power peak·2π (labels and values stand in two columns)
        "Motor 1: en büyük tork", "0,616 N·m (t = 0,0000 sn)", "0,436 / 0,000 N·m", "3,9 W / 60,0 d/d",
        // m (200² + 20²)/12 + m·100² = 8394.27 kg·mm² = 83.943 kg·cm²
        "Motor milindeki eşdeğer yük ataleti", "83,943 … 83,943 kg·cm²",
        // m g + m ω² d = 6.161 + 2.479 N with the beam hanging down (t = T/4)
        "Mafsal 1 (döner): en büyük kuvvet", "8,6 N (t = 0,2500 sn; bileşenler (0,0; 0,0; 8,6) N, katı 1'e)",
        "Çarpışma yok: hiçbir katı çifti hiçbir hesap adımında iç içe girmiyor.", "Denetlenen: 0 katı çifti",
        "73 hesap adımı", "motor 1 torku, N·m", "motor 1 hızı, d/d", "mafsal kuvveti, N (kesin bileşenler)",
        "Süreler: STEP 0,84 sn, hareket 2,31 sn, toplam 4,25 sn."})
    EXPECT_NE(t.find(bosluksuz(parca)), std::string::npos) << parca;
  EXPECT_EQ(t.find("belirsiz:"), std::string::npos);

  // The summary beside it names this very file.
  const fs::path js = k.yol / "kiris_hareket.json";
  ASSERT_TRUE(fs::exists(js));
  const json::Deger o = json::oku(dosya::oku(js));
  EXPECT_EQ(o["rapor"]["dosya"].metin(), "kiris_hareket_raporu.pdf");
  EXPECT_EQ(o["rapor"]["sha256"].metin(), komut("sha256sum " + tirnak(pdf)).substr(0, 64));
  EXPECT_EQ(o["belge"].metin(), "kiris.velk");
}

TEST(HareketRaporu, SurtunmeBolumuYedinci) {
  GeciciKlasor k("kmq_hareket_raporu_s");
  const fs::path pdf = k.yol / "serbest_hareket_raporu.pdf";
  hareket::Sonuc r = surtunmeli();
  r.carpisma.reset();
  r.uyarilar = {"Enerji sapması büyük."};
  yaz(r, pdf);
  EXPECT_FALSE(fs::exists(k.yol / "serbest_hareket.json"));  // no motor, no summary
  const std::string t = metni(pdf);
  EXPECT_TRUE(sirayla(
      t,
      {"Hareket analizi: serbest hareket", "kök bulmayla (Brent)", "4. Mekanizma",
       "en büyük mafsal kuvveti (t = 0,2500 sn)", "5. Sonuçlar", "Enerji dengesi (kinetik + potansiyel + sürtünme işi)",
       "en büyük sapma 3,4e-04 (en büyük kinetik enerji + sürtünme işine göre", "6. Grafikler",
       "7. Sürtünme (yapışma / kayma)", "Mafsal 1 (döner)",
       "Kip değişimleri: t = 0,00000 sn mafsal 1 yapıştı; t = 0,25000 sn mafsal 1 kayıyor +1.",
       "sürtünme (tepki katısına, eksen yönünde)", "8. Çarpışma denetimi", "Çarpışma denetimi yapılmadı (kapatılmış).",
       "9. Uyarılar ve varsayımlar", "• Enerji sapması büyük.", "Varsayımlar:"}))
      << t;
  EXPECT_EQ(t.find(bosluksuz("Denetlenen:")), std::string::npos);
}

TEST(HareketRaporu, YazilamayanRaporOzetYazmazYereliGeriKoyar) {
  GeciciKlasor k("kmq_hareket_raporu_h");
  rapor::uygulama();
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  EXPECT_THROW(yaz(kiris(kutu()), k.yol / "yok" / "a_hareket_raporu.pdf"), std::runtime_error);
  EXPECT_EQ(QLocale().name(), QLocale(QLocale::Turkish, QLocale::Turkey).name());
  QLocale::setDefault(QLocale::c());
  EXPECT_FALSE(fs::exists(k.yol / "yok"));

  // A result without time samples or with a friction record of the wrong shape writes nothing.
  hareket::Sonuc r = kiris(kutu());
  r.zaman.resize(0);
  EXPECT_THROW(yaz(r, k.yol / "b_hareket_raporu.pdf"), std::invalid_argument);
  r = surtunmeli();
  r.surtunme->kuvvet = surtunme::KuvvetDizisi::Zero(r.n(), 2);
  EXPECT_THROW(yaz(r, k.yol / "c_hareket_raporu.pdf"), std::invalid_argument);
  // Nor one whose sample times are not finite and increasing.
  const std::pair<int64_t, double> zamanlar[] = {{72, INF_}, {72, NAN_}, {1, 0.0}, {40, -1.0}};
  for (const auto& [i, t] : zamanlar) {
    r = kiris(kutu());
    r.zaman[i] = t;
    EXPECT_THROW(yaz(r, k.yol / "d_hareket_raporu.pdf"), std::invalid_argument) << i << " " << t;
  }
  try {
    yaz(r, k.yol / "d_hareket_raporu.pdf");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "Hareket sonucunda 41. zaman örneği -1.0 (sonlu ve bir öncekinden büyük olmalı): rapor yazılamıyor.");
  }
  EXPECT_TRUE(fs::is_empty(k.yol));
}

// ---------------------------------------------------------------- value texts and rows

TEST(HareketRaporu, DegerMetinleri) {
  EXPECT_EQ(ondalik_yazi(1234.56), "1234,6");
  EXPECT_EQ(ondalik_yazi(std::numeric_limits<double>::infinity()), "belirsiz");
  EXPECT_EQ(ondalik_yazi(NAN_, 3), "belirsiz");
  EXPECT_EQ(vektor_yazisi({1200, NAN_, -300.5}), "(1200,0; belirsiz; -300,5)");
  // Round-off beside the largest component reads 0,0, not -0,0.
  EXPECT_EQ(vektor_yazisi({-3.5e-15, -1e-14, 25.9}), "(0,0; 0,0; 25,9)");
  EXPECT_EQ(vektor_yazisi({NAN_, -2e-13, 400.0}), "(belirsiz; 0,0; 400,0)");
}

TEST(HareketRaporu, HesapGovdeMafsalSatirlari) {
  hareket::Sonuc r = kiris({}, "/a/b/kiris.step", 360);
  r.zaman *= 2.0;
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->yercekimi.reset();
  g->mafsallar.push_back(g->mafsallar[0]);
  g->mafsallar[1].mu = 0.1;
  g->yaylar.push_back(hareket::Yay{1, {0, 0, 0}, 0, {0, 0, 100}, 5.0});
  r.girdi = g;
  r.kutleler[0].c = hareket::V3(-0.00001, 12.5, 1234.56789);
  r.zemin_katilari = {2, 3};
  r.gevsetme = {{2, "doner", "kuresel"}};

  const Satirlar h = hesap_satirlari(r);
  EXPECT_EQ(deger(h, "Zaman"), "2,0000 sn, 360 adım (Δt 5,556 ms)");
  EXPECT_EQ(deger(h, "Yer çekimi"), "yok");
  EXPECT_EQ(deger(h, "Dış yükler"), "yok");
  EXPECT_TRUE(deger(h, "Yöntem").ends_with("; Coulomb sürtünmesi sabit nokta yinelemesiyle"));

  const Satirlar gs = govde_satirlari(r);
  EXPECT_NE(deger(gs, "Katı 1").find("kütle merkezi (0; 12,5; 1234,57) mm"), std::string::npos) << deger(gs, "Katı 1");
  EXPECT_EQ(deger(gs, "Zemin (hareketsiz)"), "katı 2, 3");

  const Satirlar m = mafsal_satirlari(r);
  std::vector<std::string> etiketler;
  for (const auto& [a, d] : m) etiketler.push_back(a);
  EXPECT_EQ(etiketler, (std::vector<std::string>{"Mafsal 1", "Mafsal 2", "Motor 1", "Yay 1", "Kısıt sayıları",
                                                 "Fazlayı kaldırmak için"}));
  EXPECT_EQ(deger(m, "Motor 1"), "mafsal 1, sabit hız 60 d/d");
  EXPECT_EQ(deger(m, "Fazlayı kaldırmak için"), "mafsal 2: döner yerine küresel (hareket değişmez)");

  // Without ground solids, proposals and friction those rows and clauses are absent.
  const hareket::Sonuc sade = kiris({});
  EXPECT_FALSE(var(govde_satirlari(sade), "Zemin (hareketsiz)"));
  EXPECT_FALSE(var(mafsal_satirlari(sade), "Fazlayı kaldırmak için"));
  EXPECT_EQ(deger(hesap_satirlari(sade), "Yöntem").find("Coulomb"), std::string::npos);
}

TEST(HareketRaporu, SonucSatirlari) {
  // A linear motor of 12345.6 N peak at 250 mm/s; undetermined Fz and Mx of the joint.
  hareket::Sonuc r = kiris({});
  const int64_t n = r.n();
  r.motor_donme = {false};
  r.motor.col(0).setConstant(100.0);
  r.motor(10, 0) = -12345.6;
  r.motor_hiz.col(0).setConstant(250.0);
  r.belirli[0][2] = false;
  r.belirli[0][3] = false;
  r.F.col(2).setConstant(NAN_);
  r.Jeq = Eigen::VectorXd::Constant(n, NAN_);
  Satirlar s = sonuc_satirlari(r);
  EXPECT_EQ(deger(s, "Motor 1: en büyük kuvvet"), "12345,600 N (t = " + metin::sayi(r.zaman[10], 4) + " sn)");
  EXPECT_EQ(deger(s, "Motor 1: en büyük güç / hız"), "3086,4 W / 250,0 mm/s");
  EXPECT_FALSE(var(s, "Motor milindeki eşdeğer yük ataleti"));
  EXPECT_FALSE(var(s, "Enerji korunumu (sönümsüz serbest hareket)"));
  const std::string j = deger(s, "Mafsal 1 (döner): en büyük kuvvet");
  EXPECT_NE(j.find("bileşenler (-2,5; 0,0; belirsiz) N, katı 1'e); belirsiz: Fz, Mx"), std::string::npos) << j;

  // A rotary motor: N·mm in N·m, rad/s in rev/min; a load with no finite value is undetermined.
  r = kiris({});
  r.motor.col(0).setConstant(NAN_);
  r.Jeq = Eigen::VectorXd::Constant(n, 1.0);
  (*r.Jeq)[5] = NAN_;
  (*r.Jeq)[6] = 3.0;
  r.enerji_sapmasi = 0.00034;
  s = sonuc_satirlari(r);
  EXPECT_EQ(deger(s, "Motor 1: en büyük tork"), "belirsiz N·m (t = 0,0000 sn)");
  EXPECT_EQ(deger(s, "Motor 1: tork RMS / ortalama"), "belirsiz / belirsiz N·m");
  EXPECT_EQ(deger(s, "Motor 1: en büyük güç / hız"), "belirsiz W / 60,0 d/d");
  EXPECT_TRUE(deger(s, "Motor milindeki eşdeğer yük ataleti").starts_with("10,000 … 30,000 kg·cm²"));
  EXPECT_EQ(deger(s, "Enerji korunumu (sönümsüz serbest hareket)"),
            "en büyük sapma 3,4e-04 (en büyük kinetik enerjiye göre; zaman adımının yeterliliği)");
  // A constant external moment: its work is in the balance, and the row says so.
  hareket::Girdi gm = *r.girdi;
  gm.dis_yukler = {{1, {0, 0, 0}, {0, 0, 200}, std::nullopt}};
  r.girdi = std::make_shared<const hareket::Girdi>(gm);
  s = sonuc_satirlari(r);
  EXPECT_FALSE(var(s, "Enerji korunumu (sönümsüz serbest hareket)"));
  EXPECT_EQ(deger(s, "Enerji dengesi (kinetik + potansiyel + dış moment işi)"),
            "en büyük sapma 3,4e-04 (en büyük kinetik enerjiye göre; zaman adımının yeterliliği)");
}

TEST(HareketRaporu, SurtunmeSatirlari) {
  hareket::Sonuc r = surtunmeli();
  Satirlar s = surtunme_satirlari(r);
  // Stuck over samples 0..18: 18 intervals of 1/72 s = 0.25 s of 1 s; 1234 N·mm = 1.234 N·m.
  EXPECT_EQ(deger(s, "Mafsal 1 (döner)"),
            "μ 0,150, durgun μs 0,200; yapışık 0,2500 sn (%25,000); en büyük sürtünme 1,234 N·m; sonda kayıyor");
  EXPECT_EQ(deger(s, "Sürtünmenin harcadığı enerji"), "2,5000 J");
  EXPECT_EQ(deger(s, "Kip değişimi"), "2 (başlangıç kararı dahil)");
  EXPECT_FALSE(var(s, "Mekanizma"));

  // A prismatic joint stuck at every sample, standing at the end; at rest from the start.
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->mafsallar[0].tur = "kayar";
  r.girdi = g;
  r.surtunme->kip.setConstant(surtunme::YAPISIK);
  r.surtunme->kip(r.n() - 1, 0) = 0;
  r.surtunme->durma = 0.0;
  r.surtunme->olaylar.clear();
  s = surtunme_satirlari(r);
  EXPECT_NE(deger(s, "Mafsal 1 (kayar)").find("; en büyük sürtünme 1234,000 N; sonda duruyor"), std::string::npos);
  EXPECT_NE(deger(s, "Mafsal 1 (kayar)").find("yapışık 0,9861 sn (%98,611)"), std::string::npos);  // 71/72
  EXPECT_EQ(deger(s, "Mekanizma"), "başından beri kıpırdamıyor (durgun sürtünme tutuyor)");
  EXPECT_EQ(deger(s, "Kip değişimi"), "0 (başlangıç kararı dahil)");
  EXPECT_EQ(kip_paragrafi(r), "");

  // Single stuck samples add nothing; a stop time; 16 and 17 events.
  r.surtunme->kip.setConstant(1);
  for (int64_t i = 0; i < r.n(); i += 2) r.surtunme->kip(i, 0) = surtunme::YAPISIK;
  r.surtunme->durma = 0.123456;
  s = surtunme_satirlari(r);
  EXPECT_NE(deger(s, "Mafsal 1 (kayar)").find("yapışık 0,0000 sn (%0,000)"), std::string::npos);
  EXPECT_EQ(deger(s, "Mekanizma"), "t = 0,12346 sn'de durdu (durgun sürtünme tutuyor)");
  for (int i = 0; i < 16; ++i) r.surtunme->olaylar.push_back({i * 0.01, 1, "yapıştı"});
  std::string p = kip_paragrafi(r);
  EXPECT_TRUE(p.ends_with("t = 0,15000 sn mafsal 1 yapıştı.")) << p;
  r.surtunme->olaylar.push_back({0.5, 1, "duruyor"});
  p = kip_paragrafi(r);
  EXPECT_TRUE(p.ends_with("t = 0,15000 sn mafsal 1 yapıştı; … (toplam 17).")) << p;
  EXPECT_EQ(p.find("duruyor"), std::string::npos);
}

TEST(HareketRaporu, SureParagrafi) {
  hareket::Sonuc r = kiris({});
  r.sureler = {};
  r.sureler.koy("toplam_s", 4.25);
  r.sureler.koy("surtunme_yineleme", 3);
  r.sureler.koy("okuma_s", 0.843);
  EXPECT_EQ(sure_paragrafi(r), "Süreler: STEP 0,84 sn, toplam 4,25 sn.");
}

// ---------------------------------------------------------------- axis rules

TEST(HareketRaporu, EksenBolumleri) {
  struct Durum {
    double lo, hi, alt, ust, adim;
    int basamak;
  };
  const Durum durumlar[] = {
      {0, 7.3, 0, 8, 2, 0},
      {0, 1, 0, 1, 0.2, 1},
      {0, 100, 0, 100, 20, 0},
      {-3.2, 7.5, -5, 7.5, 2.5, 1},
      {0, 12, 0, 12.5, 2.5, 1},
      {0, 1234, 0, 1250, 250, 0},
      {0, 0.73, 0, 0.8, 0.2, 1},
      {0.6, 1.6, 0.6, 1.6, 0.2, 1},
      {0, 0, -0.6, 0.6, 0.2, 1},
      {5, 5, 2, 8, 1, 0},
      {-3, -3, -5, -1, 1, 0},
      {NAN_, 3, 0, 1, 0.2, 1},
      // Zero up to round-off is zero; a constant with round-off keeps its value.
      {-1.1e-15, 1.5e-15, -0.6, 0.6, 0.2, 1},
      {0, 3e-10, -0.6, 0.6, 0.2, 1},
      {1000, 1000 + 1e-9, 400, 1600, 200, 0},
  };
  for (const Durum& d : durumlar) {
    const Bolum b = guzel_bolum(d.lo, d.hi);
    EXPECT_NEAR(b.alt, d.alt, 1e-12) << d.lo << ".." << d.hi;
    EXPECT_NEAR(b.ust, d.ust, 1e-12) << d.lo << ".." << d.hi;
    EXPECT_NEAR(b.adim, d.adim, 1e-12) << d.lo << ".." << d.hi;
    EXPECT_EQ(etiket_basamagi(b.adim), d.basamak) << d.lo << ".." << d.hi;
  }
  EXPECT_FALSE(std::signbit(guzel_bolum(-5, 0).ust));  // a limit at zero never prints as -0
  const std::pair<double, int> adimlar[] = {{1, 0},    {0.2, 1},   {0.05, 2}, {2.5, 1},
                                            {0.25, 2}, {0.025, 3}, {25, 0},   {250, 0}};
  for (const auto& [a, b] : adimlar) EXPECT_EQ(etiket_basamagi(a), b) << a;

  // Grid lines: whole multiples of the step, a bounded number on any input.
  struct Cizgi {
    double alt, ust, adim;
    std::vector<double> beklenen;
  };
  const Cizgi cizgiler[] = {
      {0, 1, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {-5, 7.5, 2.5, {-5, -2.5, 0, 2.5, 5, 7.5}},
      {0.05, 0.95, 0.2, {0.2, 0.4, 0.6, 0.8}},
      {0, 0.3 + 1e-12, 0.1, {0, 0.1, 0.2, 0.3}},
      {0, INF_, 0.2, {}},
      {NAN_, 1, 0.2, {}},
      {0, 1, 0, {}},
      {0, 1, -0.2, {}},
      {0, 1, 1e-320, {}},
      {0, 1e9, 1e-3, {}},
      {-1e308, 1e308, 1e-300, {}},
  };
  for (const Cizgi& c : cizgiler) {
    const std::vector<double> v = cizgi_degerleri(c.alt, c.ust, c.adim);
    ASSERT_EQ(v.size(), c.beklenen.size()) << c.alt << ".." << c.ust << " / " << c.adim;
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.beklenen[i], 1e-12) << c.alt << ".." << c.ust;
  }
  EXPECT_FALSE(std::signbit(cizgi_degerleri(-0.4, 0.4, 0.2)[2]));  // the zero line is 0, never -0
}

// ---------------------------------------------------------------- pictures and graphs

TEST(HareketRaporu, ResimKatmanlari) {
  // Two unit triangles per solid; solid 1 moves (rotated a quarter turn about z), 2 does not.
  hareket::Sonuc r = kiris({});
  r.katilar.resize(3);
  for (int i = 0; i < 3; ++i) r.katilar[static_cast<size_t>(i)].no = i + 1;
  Yuzeyler y;
  for (int64_t k = 1; k <= 3; ++k) {
    Noktalar V(3, 3);
    V << 100, 10, 10, 101, 10, 10, 100, 11, 10;
    Ucgenler F(1, 3);
    F << 0, 1, 2;
    y[k] = {V, F};
  }
  hareket::M3 R;
  R << 0, -1, 0, 1, 0, 0, 0, 0, 1;
  hareket::matris_koy(r.R, 5, 0, R);
  hareket::vektor_koy(r.r, 5, 0, hareket::V3(0, 0, 50));
  std::vector<rapor::Katman> k = katmanlar(r, y, 5);
  ASSERT_EQ(k.size(), 3u);  // solids 2 and 3 grey, then the moving layer
  EXPECT_FALSE(k[0].t.has_value());
  ASSERT_TRUE(k[2].t.has_value());
  EXPECT_DOUBLE_EQ((*k[2].t)[0], 0.12);
  // (101, 10, 10) - c0 = (1, 0, 0) -> R -> (0, 1, 0) + (0, 0, 50)
  EXPECT_TRUE(k[2].dugum.row(1).isApprox(Eigen::RowVector3d(0, 1, 50))) << k[2].dugum;

  // Two moving bodies: 0.12 and 0.88, triangles of the second shifted by the first's vertices.
  r.govde_katilari = {1, 3};
  r.kutleler.push_back(r.kutleler[0]);
  r.kutleler[1].kati = 3;
  r.r = hareket::Gecmis::Zero(r.n(), 6);
  r.R = hareket::Gecmis::Zero(r.n(), 18);
  for (int64_t s = 0; s < r.n(); ++s)
    for (int b = 0; b < 2; ++b) hareket::matris_koy(r.R, s, b, hareket::M3::Identity());
  k = katmanlar(r, y, 0);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_DOUBLE_EQ((*k[1].t)[0], 0.12);
  EXPECT_DOUBLE_EQ((*k[1].t)[5], 0.88);
  EXPECT_EQ(k[1].sinir.row(1), (Eigen::Matrix<int64_t, 1, 3>(3, 4, 5)));

  // Nothing moves: grey layers only.
  r.govde_katilari.clear();
  for (const rapor::Katman& x : katmanlar(r, y, 0)) EXPECT_FALSE(x.t.has_value());
}

TEST(HareketRaporu, ResimVeGrafikYeri) {
  GeciciKlasor k("kmq_hareket_raporu_y");
  rapor::uygulama();
  const hareket::Sonuc r = kiris(kutu());
  const Yuzeyler y = yuzey_listesi(r);
  const Yuzeyler kopya = y;
  rapor::Yazici w(k.yol / "y.pdf");
  w.y = 10 * w.mm;
  mekanizma_resmi(w, r, {0, 18, 36}, {"a", "b", "c"}, &y);
  EXPECT_NEAR(w.y, 86 * w.mm, 1e-6);
  EXPECT_EQ(y.at(1).first, kopya.at(1).first);
  EXPECT_THROW(mekanizma_resmi(w, r, {0, 73}, {"a", "b"}, &y), std::invalid_argument);

  // One legend row: the graph ends H + 16.5 mm below where it started.
  const double once = w.y;
  grafik(w, {0, 0.5, 1}, {{"a", {1, NAN_, 3}, std::nullopt}}, "eksen", 30);
  EXPECT_NEAR(w.y, once + 46.5 * w.mm, 1e-6);
  w.bitir();
}

// A graph of round-off reads as zero; long value labels stay right of the axis title, never over it;
// the zero line of -0.3 .. 0.2 (step 0.1) reads 0,0, not -0,0.
TEST(HareketRaporu, GrafikEtiketleri) {
  GeciciKlasor k("kmq_hareket_raporu_e");
  rapor::uygulama();
  const fs::path pdf = k.yol / "e.pdf";
  {
    rapor::Yazici w(pdf);
    w.y = 10 * w.mm;
    grafik(w, {0, 0.5, 1}, {{"a", {1.5e-15, -2e-16, 1e-15}, std::nullopt}}, "yuvarlama", 30);
    grafik(w, {0, 0.5, 1}, {{"b", {-987654321.0, 0.0, 5e8}, std::nullopt}}, "buyukler", 30);
    grafik(w, {0, 0.5, 1}, {{"c", {-0.3, 0.0, 0.2}, std::nullopt}}, "yuvarlama", 30);
    w.bitir();
  }
  const std::string t = komut("pdftotext -bbox -enc UTF-8 " + tirnak(pdf) + " -");
  // Each word: xMin and its text.
  std::vector<std::pair<double, std::string>> kelimeler;
  const std::regex desen("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  double baslik_sag = 0.0;
  for (auto i = std::sregex_iterator(t.begin(), t.end(), desen); i != std::sregex_iterator(); ++i) {
    const std::string s = (*i)[3];
    if (s == "yuvarlama" || s == "buyukler") baslik_sag = std::max(baslik_sag, std::stod((*i)[2]));
    kelimeler.emplace_back(std::stod((*i)[1]), s);
  }
  ASSERT_GT(baslik_sag, 0.0) << t;
  int sayilar = 0;
  for (const auto& [x, s] : kelimeler) {
    EXPECT_EQ(s.find("0000000000"), std::string::npos) << s;
    if (std::regex_match(s, std::regex("-?[0-9]+(,[0-9]+)?"))) {
      EXPECT_GE(x, baslik_sag) << s;
      ++sayilar;
    }
  }
  EXPECT_GE(sayilar, 10);
  EXPECT_EQ(std::count_if(kelimeler.begin(), kelimeler.end(), [](const auto& w) { return w.second == "-0,0"; }), 0);
  for (const char* e : {"-0,6", "0,6", "-1000000000", "500000000", "-0,3", "-0,1", "0,2"})
    EXPECT_NE(std::find_if(kelimeler.begin(), kelimeler.end(), [&](const auto& w) { return w.second == e; }),
              kelimeler.end())
        << e;
}

TEST(HareketRaporu, IkinciResimAdimi) {
  hareket::Sonuc r = kiris({});
  // Motor peak at the earliest largest |load|.
  r.motor.col(0).setZero();
  r.motor(20, 0) = 5;
  r.motor(40, 0) = -5;
  EXPECT_EQ(ikinci_adim(r), (std::pair<int64_t, std::string>{20, "en büyük motor yükü"}));
  // No motor: largest joint force with NaN counted as 0; no joint either: the last step.
  r.motor = hareket::Gecmis(r.n(), 0);
  r.F(40, 2) = NAN_;
  EXPECT_EQ(ikinci_adim(r).first, 18);
  EXPECT_EQ(ikinci_adim(r).second, "en büyük mafsal kuvveti");
  r.F = hareket::Gecmis(r.n(), 0);
  EXPECT_EQ(ikinci_adim(r).first, 72);
}
