// The main window with files and results: opening STEP and calculation files, the result page
// (display list, summary, colour map, scale, marker), the way back to the model, refusals while
// an analysis runs, and a picture of a beam's stress map.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "kmq/ag/cad.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/json.h"
#include "tests/pencere/yardimci.h"

using namespace kmq;
using kmq::pencere::PencereErisimi;
using kmq::pencere::ic::durum;
using kmq::pencere::ic::hazirlik;
using kmq::pencere::ic::sonuc_sayfasi;
using namespace kmq::pencere;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::S;
using pencere_yardimci::uygulama;

// A folder of its own per test (ctest runs the tests of this file side by side).
fs::path klasor(const std::string& ad) {
  const fs::path k =
      fs::path(KMQ_INSA) / "pencere_sonuc" / ::testing::UnitTest::GetInstance()->current_test_info()->name() / ad;
  fs::remove_all(k);
  fs::create_directories(k);
  return k;
}

// The beam of the checks: 200 x 20 x 20 mm, fixed at x = 0 (face 1), 1000 N down at x = 200 (face 2).
struct Kiris {
  fs::path step, velk;
  std::vector<ag::Kati> katilar;
  hesap::Sonuc r;
  hesap_dosyasi::Kurgu kurgu;
  static Kiris& al() {
    static Kiris k;
    return k;
  }

 private:
  Kiris() {
    const fs::path k = klasor("kiris");
    step = k / "kiris.step";
    velk = k / "kiris.velk";
    fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", step);
    katilar = ag::step_oku(step);
    hesap::Girdi g;
    g.dosya = step.string();
    g.malzeme = VARSAYILAN_MALZEME;
    g.sabitler = {sinir::Sabit({1})};
    g.yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})};
    g.kenar = 5.0;
    g.frekans_adedi = 1;
    r = hesap::hesapla(g);
    kurgu.step = step.string();
    kurgu.malzeme = g.malzeme;
    kurgu.kosullar = {g.sabitler[0], g.yukler[0]};
    kurgu.kenar = 5.0;
    kurgu.frekans_adedi = 1;
    hesap_dosyasi::kaydet(velk, kurgu, &r, &katilar);
  }
};

// A window opened as the program's start opens it: off screen and silent.
struct Acik {
  std::unique_ptr<AnaPencere> w;
  explicit Acik(const std::optional<std::string>& yol = std::nullopt) {
    uygulama().setProperty("_sessiz", true);
    w.reset(ac(kmq::cozucu::ortam_ayarlari(), yol, true));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY_WITH_TIMEOUT(w->goruntu()->hazir(), 10000);
  }
};

// The beam set up in the window: face 1 fixed, 1000 N down on face 2, edge 5 mm.
void kiris_kurgusu(AnaPencere& w, int frekans) {
  w.yuz_sec({1});
  w.sabitle();
  w.yuz_sec({2});
  w.kuvvet_ekle({0.0, 0.0, -1000.0});
  hazirlik(w).kenar_oto->setChecked(false);
  hazirlik(w).kenar_kutu->setValue(5.0);
  hazirlik(w).frekans_kutu->setValue(frekans);
}

double ozet_sayisi(const std::string& ozet, const std::string& desen) {
  std::smatch m;
  if (!std::regex_search(ozet, m, std::regex(desen))) return NAN;
  std::string s = m[1];
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  std::replace(s.begin(), s.end(), ',', '.');
  return std::stod(s);
}

}  // namespace

// The smoke path: a saved beam result opened in a silent window shows the von Mises map with
// scale and marker, the summary agrees with beam theory, and the picture holds it.
TEST(PencereSonuc, KirisHesabiAcilirVeResmiAlinir) {
  Kiris& k = Kiris::al();
  Acik a(k.velk.string());
  AnaPencere& w = *a.w;
  ASSERT_NE(durum(w).sonuc, nullptr);
  EXPECT_EQ(w.goruntu()->kip(), "sonuc");
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — kiris.velk");
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "Açıldı: " + k.velk.string());
  EXPECT_EQ(durum(w).hesap_yolu, k.velk.string());
  EXPECT_FALSE(durum(w).degisti);
  EXPECT_EQ(w.sekmeler()->currentIndex(), 1);

  // Display list: stress, displacement and the one mode, stress current.
  ASSERT_EQ(sonuc_sayfasi(w).gosterim_kutu->count(), 3);
  EXPECT_EQ(S(sonuc_sayfasi(w).gosterim_kutu->itemText(0)), "Eşdeğer gerilme (von Mises), MPa");
  EXPECT_EQ(S(sonuc_sayfasi(w).gosterim_kutu->itemText(1)), "Toplam yer değiştirme, mm");
  EXPECT_TRUE(S(sonuc_sayfasi(w).gosterim_kutu->itemText(2)).starts_with("Titreşim kipi 1 — "));
  EXPECT_EQ(sonuc_sayfasi(w).gosterim_kutu->currentIndex(), 0);
  EXPECT_EQ(S(sonuc_sayfasi(w).nokta_etiket->text()), BOS_NOKTA);

  // Summary against the cantilever with shear: PL^3/3EI + PL/(kGA) = 0.9598 mm; first bending
  // frequency 417.8 Hz; three degrees of freedom per node.
  const std::string ozet = S(sonuc_sayfasi(w).ozet_etiket->text());
  EXPECT_NEAR(ozet_sayisi(ozet, "En büyük yer değiştirme ([0-9.,]+) mm"), 0.9598, 0.02 * 0.9598);
  EXPECT_NEAR(ozet_sayisi(ozet, "Doğal frekanslar: ([0-9.,]+) Hz"), 417.8, 0.03 * 417.8);
  EXPECT_EQ(ozet_sayisi(ozet, "eleman, ([0-9.]+) serbestlik derecesi"), 3.0 * durum(w).sonuc->ag.dugum.rows());
  EXPECT_EQ(ozet_sayisi(ozet, "Ağ ([0-9.]+) eleman"), static_cast<double>(durum(w).sonuc->ag.tet10.rows()));
  EXPECT_EQ(ozet.find("katı başına"), std::string::npos);
  EXPECT_NE(ozet.back(), '\n');

  // Scale and marker of the stress map.
  EXPECT_TRUE(w.olcek()->isVisible());
  EXPECT_EQ(w.olcek()->baslik, "Eşdeğer gerilme, MPa");
  EXPECT_DOUBLE_EQ(w.olcek()->ust, durum(w).sonuc->vm_max());
  const auto adlar = w.goruntu()->isaret_adlari();
  EXPECT_NE(std::find(adlar.begin(), adlar.end(), "en_buyuk"), adlar.end());
  ASSERT_TRUE(durum(w).son_gosterim);
  EXPECT_EQ(durum(w).son_gosterim->birim, "MPa");

  const fs::path resim = fs::path(KMQ_INSA) / "pencere_sonuc" / "kiris_vm.png";
  pencere_resmi(&w, w.goruntu(), resim.string());
  EXPECT_GE(fs::file_size(resim), 20000u);

  // Displacement map: 4 decimals, top at u_max; then back to the model.
  sonuc_sayfasi(w).gosterim_kutu->setCurrentIndex(1);
  EXPECT_EQ(w.olcek()->baslik, "Yer değiştirme, mm");
  EXPECT_DOUBLE_EQ(w.olcek()->ust, durum(w).sonuc->u_max());
  w.model_kipi();
  EXPECT_EQ(w.goruntu()->kip(), "model");
  EXPECT_FALSE(w.olcek()->isVisible());
  EXPECT_EQ(w.sekmeler()->currentIndex(), 0);
  w.sonucu_ciz();
  EXPECT_EQ(w.goruntu()->kip(), "sonuc");
  EXPECT_TRUE(w.olcek()->isVisible());
}

// A map of a few hundredths of a MPa (or of a few millionths of a millimetre) gets the digits that
// tell its six labels apart; the marker, a picked point and the summary show the same digits.
TEST(PencereSonuc, KucukHaritaninBasamaklari) {
  Kiris& k = Kiris::al();
  Acik a(k.velk.string());
  AnaPencere& w = *a.w;
  auto r = std::make_shared<hesap::Sonuc>(k.r);
  const double ks = 0.04 / r->vm_max(), ku = 2e-6 / r->u_max();
  r->vm *= ks;
  r->gerilme *= ks;
  r->u *= ku;
  PencereErisimi::_bitti(w, r);
  struct Durum {
    int gosterim;
    std::array<std::string, 6> etiketler;
    int basamak;
    std::string ozette;
  };
  const Durum durumlar[] = {
      {0, {"0,040", "0,032", "0,024", "0,016", "0,008", "0,000"}, 3, "En büyük eşdeğer gerilme 0,04 MPa ("},
      {1,
       {"0,0000020", "0,0000016", "0,0000012", "0,0000008", "0,0000004", "0,0000000"},
       7,
       "En büyük yer değiştirme 0,000002 mm"},
  };
  for (const Durum& d : durumlar) {
    sonuc_sayfasi(w).gosterim_kutu->setCurrentIndex(d.gosterim);
    w.sonucu_ciz();
    EXPECT_EQ(w.olcek()->etiketler(), d.etiketler) << d.gosterim;
    ASSERT_TRUE(durum(w).son_gosterim);
    EXPECT_EQ(durum(w).son_gosterim->basamak, d.basamak);
    EXPECT_NE(S(sonuc_sayfasi(w).ozet_etiket->text()).find(d.ozette), std::string::npos)
        << S(sonuc_sayfasi(w).ozet_etiket->text());
  }
  sonuc_sayfasi(w).gosterim_kutu->setCurrentIndex(0);
  w.sonucu_ciz();
  const fs::path resim = fs::path(KMQ_INSA) / "pencere_sonuc" / "kucuk_vm.png";
  pencere_resmi(&w, w.goruntu(), resim.string());
}

// The summary's optional lines come and go with the result's parts.
TEST(PencereSonuc, OzetSatirlari) {
  Kiris& k = Kiris::al();
  Acik a;
  hesap::Sonuc r = k.r;
  r.frekanslar = Vektor();
  r.burkulma = Vektor{{2.5, 4.0}};
  r.uyarilar = {"birinci", "ikinci"};
  const std::string t = PencereErisimi::_ozet(*a.w, r);
  EXPECT_EQ(t.find("Doğal frekanslar"), std::string::npos);
  // 2.5 x 1000 N: the approximate buckling force.
  EXPECT_NE(t.find("Burkulma yük katsayısı 2,50 — yükler bu katına çıkınca burkulur (≈ 2.500 N); öbür kipler 4,00"),
            std::string::npos);
  EXPECT_TRUE(t.ends_with("\nUYARI: birinci\nUYARI: ikinci"));
  r.burkulma = Vektor();
  EXPECT_EQ(PencereErisimi::_ozet(*a.w, r).find("Burkulma"), std::string::npos);

  // Fatigue without an outside point repeats its usage; a seam usage of exactly 1 passes; a seam
  // without a readable point reads "okunamadı".
  auto y = std::make_shared<yorulma::Sonuc>();
  yorulma::Nokta P;
  P.a = 0.8;
  P.sa = 50.0;
  P.sBK = 120.0;
  P.j = 1.5;
  y->en_buyuk = P;
  auto ks = std::make_shared<kaynak::Sonuc>();
  kaynak::DikisSonuc d1, d2;
  d1.dikis.dikis_yuz = 3;
  d1.dikis.levha_yuz = 4;
  d1.dikis.FAT = 90.0;
  d1.a = Vektor{{0.5, 1.0}};
  d1.s_hs = Vektor{{40.0, 80.0}};
  d2.dikis.dikis_yuz = 5;
  d2.dikis.levha_yuz = 6;
  d2.a = Vektor{{NAN}};
  d2.s_hs = Vektor{{NAN}};
  ks->dikisler = {d1, d2};
  y->kaynak = ks;
  r.yorulma = y;
  r.uyarilar.clear();
  const std::string f = PencereErisimi::_ozet(*a.w, r);
  EXPECT_TRUE(f.ends_with(
      "\nYorulma (FKM yöntemine dayalı yaklaşık): kullanım oranı 0,80 (mesnet dışında 0,80) — sağlanıyor; "
      "σ_a 50,0 MPa, dayanım 120,0 MPa, j 1,50"
      "\nKaynak dikişi 1 (yüz 3 / 4, sıcak nokta, yaklaşık): kullanım oranı 1,00 — sağlanıyor; σ_hs 80,0 MPa, FAT 90"
      "\nKaynak dikişi 2 (yüz 5 / 6, sıcak nokta, yaklaşık): okunamadı"))
      << f;

  // Motion hand-over lines: only for a one-solid result of the handed-over solid, before the warnings.
  r.yorulma = nullptr;
  r.uyarilar = {"son"};
  r.tepki = Nokta3(1.26, -0.4, 8.64);
  hareket::Aktarim h;
  h.kati = r.girdi.kati_no;
  h.an = 0.25;
  h.sabit_mafsal = 2;
  h.beklenen_tepki = hareket::V3(0.0, 0.0, 8.6);
  h.uyarilar = {"birinci uyarı", "ikinci uyarı"};
  durum(*a.w).aktarim = h;
  EXPECT_TRUE(PencereErisimi::_ozet(*a.w, r).ends_with(
      "\nHareketten aktarım (t = 0,2500 sn): sabit mafsal 2 tepkisi hesapta (1,3; -0,4; 8,6) N, hareket analizinde "
      "(0,0; 0,0; 8,6) N\nAktarım: birinci uyarı\nAktarım: ikinci uyarı\nUYARI: son"))
      << PencereErisimi::_ozet(*a.w, r);
  durum(*a.w).aktarim->kati = r.girdi.kati_no + 1;
  EXPECT_EQ(PencereErisimi::_ozet(*a.w, r).find("Aktarım"), std::string::npos);
  durum(*a.w).aktarim->kati = 0;
  hesap::Sonuc m = r;
  m.girdi.kati_no = 0;
  m.montaj = std::make_shared<montaj::Bilgi>();
  EXPECT_EQ(PencereErisimi::_ozet(*a.w, m).find("Aktarım"), std::string::npos);
}

// Opening STEP files: solid box entries, a missing file, and refusal while an analysis runs.
TEST(PencereSonuc, StepAc) {
  const fs::path k = klasor("step");
  const fs::path iki = k / "iki.step";
  {
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    b.Add(c, BRepPrimAPI_MakeBox(100, 50, 10).Shape());
    b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(200, 0, 0), 20, 20, 40).Shape());
    STEPControl_Writer y;
    y.Transfer(c, STEPControl_AsIs);
    ASSERT_EQ(y.Write(iki.string().c_str()), IFSelect_RetDone);
  }
  Acik a;
  AnaPencere& w = *a.w;
  ASSERT_TRUE(w.step_ac(iki.string()));
  ASSERT_EQ(hazirlik(w).kati_kutu->count(), 3);
  EXPECT_EQ(S(hazirlik(w).kati_kutu->itemText(0)), "Bütün katılar (montaj): 2 katı, 12 yüz");
  EXPECT_EQ(S(hazirlik(w).kati_kutu->itemText(1)), "Katı 1: 100,0 × 50,0 × 10,0 mm, 6 yüz");
  EXPECT_EQ(S(hazirlik(w).kati_kutu->itemText(2)), "Katı 2: 20,0 × 20,0 × 40,0 mm, 6 yüz");
  EXPECT_EQ(hazirlik(w).kati_kutu->itemData(0).toLongLong(), 0);
  EXPECT_EQ(hazirlik(w).kati_kutu->itemData(2).toLongLong(), 2);
  EXPECT_TRUE(hazirlik(w).kati_kutu->isEnabled());
  EXPECT_FALSE(durum(w).degisti);
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — iki.step");

  // A motion hand-over belongs to the part it came from: a failed opening keeps it, another part drops it.
  durum(w).aktarim = hareket::Aktarim{};
  const fs::path yok = k / "yok.step";
  EXPECT_FALSE(w.step_ac(yok.string()));
  EXPECT_TRUE(durum(w).aktarim);
  ASSERT_TRUE(durum(w).son_ileti);
  EXPECT_EQ(durum(w).son_ileti->first, "STEP açılamadı");
  EXPECT_EQ(durum(w).son_ileti->second, "STEP dosyası yok: " + yok.string());
  EXPECT_EQ(durum(w).yol, iki.string());
  EXPECT_EQ(hazirlik(w).kati_kutu->count(), 3);

  ASSERT_TRUE(w.step_ac((fs::path(KMQ_FIKSTUR) / "kutu_100x50x10.step").string()));
  EXPECT_FALSE(durum(w).aktarim);
  EXPECT_EQ(hazirlik(w).kati_kutu->count(), 1);
  EXPECT_EQ(hazirlik(w).kati_kutu->itemData(0).toLongLong(), 1);
  EXPECT_FALSE(hazirlik(w).kati_kutu->isEnabled());

  // While an analysis runs no other file is opened.
  HesapIsi is(hesap::Girdi{}, nullptr);
  durum(w).is_ = &is;
  durum(w).son_ileti.reset();
  EXPECT_FALSE(w.step_ac(iki.string()));
  EXPECT_EQ(durum(w).son_ileti,
            std::make_pair(std::string("Hesap sürüyor"), std::string("Hesap bitmeden başka dosya açılamaz.")));
  EXPECT_FALSE(w.hesap_ac(Kiris::al().velk.string()));
  EXPECT_EQ(hazirlik(w).kati_kutu->count(), 1);
  durum(w).is_ = nullptr;
}

// A mesh cache that cannot be made or written never stops the opening of a stored result: a
// folder path that is a file, and a folder where nobody (not even root) can create a file.
TEST(PencereSonuc, YazilamayanOnbellek) {
  const fs::path k = klasor("onbellek");
  std::ofstream(k / "dosya") << "x";
  const char* eski = std::getenv("KMQ_AG_ONBELLEGI");
  const std::optional<std::string> once = eski ? std::optional<std::string>(eski) : std::nullopt;
  for (const fs::path& yer : {k / "dosya", fs::path("/proc")}) {
    SCOPED_TRACE(yer.string());
    ::setenv("KMQ_AG_ONBELLEGI", yer.c_str(), 1);
    Acik a;
    durum(*a.w).son_ileti.reset();
    EXPECT_TRUE(a.w->hesap_ac(Kiris::al().velk.string()));
    EXPECT_TRUE(durum(*a.w).sonuc);
    EXPECT_EQ(durum(*a.w).hesap_yolu, Kiris::al().velk.string());
  }
  if (once)
    ::setenv("KMQ_AG_ONBELLEGI", once->c_str(), 1);
  else
    ::unsetenv("KMQ_AG_ONBELLEGI");
}

// Opening calculation files: dropped conditions, a foreign file, a missing part.
TEST(PencereSonuc, HesapAc) {
  const fs::path k = klasor("hesap");
  const fs::path step = k / "kutu.step";
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_100x50x10.step", step);
  hesap_dosyasi::Kurgu g;
  g.step = step.string();
  g.malzeme = VARSAYILAN_MALZEME;
  g.kosullar = {sinir::Sabit({1, 7}), sinir::YerCekimi()};
  g.kenar = std::nullopt;
  g.frekans_adedi = 3;
  const fs::path velk = k / "kutu.velk";
  hesap_dosyasi::kaydet(velk, g);

  Acik a;
  AnaPencere& w = *a.w;
  hazirlik(w).kenar_oto->setChecked(false);
  ASSERT_TRUE(w.hesap_ac(velk.string()));
  ASSERT_TRUE(durum(w).son_ileti);
  EXPECT_EQ(durum(w).son_ileti->first, "Hesap dosyası");
  EXPECT_EQ(durum(w).son_ileti->second, "1 koşulun yüzü parçada yok; atlandı.");
  ASSERT_EQ(durum(w).kosullar.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<sinir::YerCekimi>(durum(w).kosullar[0]));
  EXPECT_TRUE(hazirlik(w).yercekimi_kutu->isChecked());
  EXPECT_TRUE(hazirlik(w).kenar_oto->isChecked());
  EXPECT_EQ(durum(w).sonuc, nullptr);
  EXPECT_EQ(durum(w).hesap_yolu, velk.string());
  EXPECT_FALSE(durum(w).degisti);

  // A motion set-up that does not rebuild: the rest opens, the tab stays empty, a note says why.
  {
    hesap_dosyasi::Kurgu b = g;
    b.hareket = json::Nesne{{"mafsallar", json::Deger(5.0)}};
    const fs::path bozuk = k / "bozuk_hareket.velk";
    hesap_dosyasi::kaydet(bozuk, b);
    Acik c;
    ASSERT_TRUE(c.w->hesap_ac(bozuk.string()));
    ASSERT_TRUE(durum(*c.w).son_ileti);
    const std::string t = durum(*c.w).son_ileti->second;
    EXPECT_EQ(durum(*c.w).son_ileti->first, "Hesap dosyası");
    EXPECT_NE(t.find("\n\nHareket ayarları okunamadı ("), std::string::npos) << t;
    EXPECT_TRUE(t.ends_with(").")) << t;
    EXPECT_FALSE(c.w->hareket_paneli()->kurgu());
    EXPECT_EQ(durum(*c.w).hesap_yolu, bozuk.string());
    EXPECT_FALSE(durum(*c.w).degisti);
  }

  // A text file with the calculation file's ending, a missing file: nothing changes.
  const fs::path metin = k / "metin.velk";
  std::ofstream(metin) << "merhaba";
  EXPECT_FALSE(w.hesap_ac(metin.string()));
  EXPECT_EQ(durum(w).son_ileti->first, "Hesap dosyası açılamadı");
  EXPECT_TRUE(durum(w).son_ileti->second.starts_with(hesap_dosyasi::BOZUK));
  EXPECT_FALSE(w.hesap_ac((k / "yok.velk").string()));
  EXPECT_EQ(durum(w).son_ileti->first, "Hesap dosyası açılamadı");
  EXPECT_EQ(durum(w).hesap_yolu, velk.string());

  // The part has gone: a silent window opens no dialog.
  fs::remove(step);
  EXPECT_FALSE(w.hesap_ac(velk.string()));
  EXPECT_EQ(durum(w).son_ileti,
            std::make_pair(std::string("Hesap dosyası"), "Parça dosyası bulunamadı: " + step.string()));
}

// Output names: only the last extension goes, folder and letter case stay; an idea folder puts
// both into its save folder "merivo", which is made only for a path directly inside it.
TEST(PencereSonuc, CiktiAdlari) {
  Acik a;
  AnaPencere& w = *a.w;
  const struct {
    std::string step, velk, pdf;
  } tablo[] = {
      {"/cizim/Mil.yeni.STEP", "/cizim/Mil.yeni.velk", "/cizim/Mil.yeni_hesap_raporu.pdf"},
      {"/cizim/Mil", "/cizim/Mil.velk", "/cizim/Mil_hesap_raporu.pdf"},
      {"/ci.zim/.gizli", "/ci.zim/.gizli.velk", "/ci.zim/.gizli_hesap_raporu.pdf"},
  };
  for (const auto& t : tablo) {
    durum(w).yol = t.step;
    EXPECT_EQ(w.kayit_onerisi("velk"), t.velk) << t.step;
    EXPECT_EQ(w.kayit_onerisi("pdf"), t.pdf) << t.step;
    EXPECT_EQ(w.kayit_onerisi("VELK"), t.pdf) << t.step;
  }
  const fs::path k = klasor("proje");
  durum(w).proje = (k / "kasnak").string();
  durum(w).yol = "/baska/yer/Mil.yeni.STEP";
  EXPECT_EQ(w.kayit_onerisi("velk"), (k / "kasnak" / "merivo" / "Mil.yeni.velk").string());
  EXPECT_EQ(w.kayit_onerisi("pdf"), (k / "kasnak" / "merivo" / "Mil.yeni_hesap_raporu.pdf").string());
  PencereErisimi::_kayit_klasoru_ac(w, (k / "kasnak" / "merivo" / "alt" / "a.velk").string());
  PencereErisimi::_kayit_klasoru_ac(w, (k / "a.velk").string());
  EXPECT_FALSE(fs::exists(k / "kasnak" / "merivo"));
  PencereErisimi::_kayit_klasoru_ac(w, (k / "kasnak" / "merivo" / "a.velk").string());
  EXPECT_TRUE(fs::is_directory(k / "kasnak" / "merivo"));
}

// The worker's end states: a result arrives on the result page, an error of several lines shows
// its first line in the log box and the status bar and all of it in the box.
TEST(PencereSonuc, IsinSinyalleri) {
  Kiris& k = Kiris::al();
  Acik a;
  AnaPencere& w = *a.w;
  durum(w).hesap_baslangici =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - 3.4;
  auto r = std::make_shared<hesap::Sonuc>(k.r);
  r->sureler.koy("toplam_s", 37.2);
  PencereErisimi::_bitti(w, r);
  EXPECT_EQ(S(hazirlik(w).ilerleme_kutu->toPlainText()), "    3 sn  Bitti (37 sn).");
  EXPECT_EQ(durum(w).sonuc, r);
  EXPECT_EQ(w.sekmeler()->currentIndex(), 1);
  EXPECT_EQ(w.goruntu()->kip(), "sonuc");

  PencereErisimi::_hata(w, "Ağ kurulamadı.\nAyrıntı: kenar çok küçük");
  EXPECT_TRUE(S(hazirlik(w).ilerleme_kutu->toPlainText()).ends_with(" sn  HATA: Ağ kurulamadı."));
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "HATA: Ağ kurulamadı.");
  EXPECT_EQ(durum(w).son_ileti,
            std::make_pair(std::string("Hesap yapılamadı"), std::string("Ağ kurulamadı.\nAyrıntı: kenar çok küçük")));
  EXPECT_EQ(durum(w).sonuc, r);
}

// The beam analysed from the window: the log line, the result on the result page, a second
// start refused while the first runs.
TEST(PencereSonuc, PenceredenHesap) {
  Kiris& k = Kiris::al();
  Acik a(k.step.string());
  AnaPencere& w = *a.w;
  kiris_kurgusu(w, 1);
  ASSERT_TRUE(w.hesapla(false));
  EXPECT_FALSE(w.hesapla(false));
  EXPECT_EQ(S(hazirlik(w).hesap_dugme->text()), "Hesaplanıyor…");
  QTRY_VERIFY_WITH_TIMEOUT(durum(w).is_ == nullptr, 120000);
  ASSERT_NE(durum(w).sonuc, nullptr);
  EXPECT_EQ(S(hazirlik(w).hesap_dugme->text()), "Hesapla");
  EXPECT_TRUE(durum(w).degisti);
  EXPECT_NEAR(durum(w).sonuc->u_max(), 0.9598, 0.02 * 0.9598);
  EXPECT_TRUE(S(hazirlik(w).ilerleme_kutu->toPlainText()).find(" sn  Bitti (") != std::string::npos);
  std::ifstream f(gunluk::yol());
  const std::string g((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(g.find("Hesap: kiris.step katı 1, 1.0038+AR, kenar 5.0, frekans 1, boş bellek "), std::string::npos);
  EXPECT_NE(g.find("Hesap bitti: "), std::string::npos);
  // Synchronous form: returns after the job has ended.
  ASSERT_TRUE(w.hesapla(true));
  EXPECT_EQ(durum(w).is_, nullptr);
}

// Saving from the window and opening the file in a new window: the result comes back, the
// title names the file; a save while the analysis runs is refused and writes nothing.
TEST(PencereSonuc, KaydetVeYenidenAc) {
  Kiris& k = Kiris::al();
  const fs::path d = klasor("kaydet");
  const fs::path velk = d / "kiris.velk";
  {
    Acik a(k.velk.string());
    AnaPencere& w = *a.w;
    ASSERT_NE(durum(w).sonuc, nullptr);
    HesapIsi is(hesap::Girdi{}, nullptr);
    durum(w).is_ = &is;
    EXPECT_FALSE(w.hesap_kaydet(velk.string()));
    EXPECT_EQ(durum(w).son_ileti, std::make_pair(std::string("Kaydet"), std::string("Hesap bitmeden kaydedilemez.")));
    EXPECT_FALSE(fs::exists(velk));
    durum(w).is_ = nullptr;
    hazirlik(w).kenar_kutu->setValue(4.0);  // a change after the run, saved with the old result
    ASSERT_TRUE(w.hesap_kaydet(velk.string()));
    EXPECT_EQ(S(w.statusBar()->currentMessage()), "Kaydedildi: " + velk.string());
    EXPECT_FALSE(durum(w).degisti);
    EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — kiris.velk");
    // A missing folder: the writer's failure in a box, nothing else changes.
    EXPECT_FALSE(w.hesap_kaydet((d / "yok" / "a.velk").string()));
    EXPECT_EQ(durum(w).son_ileti->first, "Kaydedilemedi");
    EXPECT_EQ(durum(w).hesap_yolu, velk.string());
  }
  Acik b(velk.string());
  AnaPencere& w = *b.w;
  ASSERT_NE(durum(w).sonuc, nullptr);
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — kiris.velk");
  EXPECT_DOUBLE_EQ(durum(w).sonuc->u_max(), k.r.u_max());
  // The edge saved differs from the result's: the result is shown as outdated, yet unchanged.
  EXPECT_TRUE(S(sonuc_sayfasi(w).ozet_etiket->text()).starts_with("Koşullar değişti"));
  EXPECT_FALSE(durum(w).degisti);
  EXPECT_DOUBLE_EQ(hazirlik(w).kenar_kutu->value(), 4.0);
}

// The report from the window: the page count in the status text is the PDF's own, the summary
// lies beside it; a folder that does not exist gives the box and no status text.
TEST(PencereSonuc, PdfRapor) {
  Kiris& k = Kiris::al();
  const fs::path d = klasor("pdf");
  Acik a(k.velk.string());
  AnaPencere& w = *a.w;
  const fs::path pdf = d / "kiris_hesap_raporu.pdf";
  const int n = w.pdf_kaydet(pdf.string());
  ASSERT_GE(n, 1);
  EXPECT_TRUE(fs::exists(d / "kiris_sonuc.json"));
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "Rapor yazıldı: " + pdf.string() + " (" + std::to_string(n) +
                                                    " sayfa; yanında sonuç özeti kiris_sonuc.json)");
  const std::string bilgi = (d / "bilgi.txt").string();
  ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + bilgi + "'").c_str()), 0);
  std::ifstream f(bilgi);
  std::string satir;
  int sayfa = -1;
  while (std::getline(f, satir))
    if (satir.starts_with("Pages:")) sayfa = std::stoi(satir.substr(6));
  EXPECT_EQ(sayfa, n);

  w.statusBar()->clearMessage();
  EXPECT_EQ(w.pdf_kaydet((d / "yok" / "r.pdf").string()), 0);
  EXPECT_EQ(durum(w).son_ileti->first, "PDF yazılamadı");
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "");
}

// A click at the beam's tip reads the displacement there (within 1 % of the largest, which lies
// at the tip); the point is read again after a change of quantity; a click on the background
// forgets it.
TEST(PencereSonuc, NoktaDegeri) {
  Kiris& k = Kiris::al();
  Acik a(k.velk.string());
  AnaPencere& w = *a.w;
  EXPECT_FALSE(w.nokta_oku(0, 0).has_value());  // background
  sonuc_sayfasi(w).sekil_kutu->setChecked(false);
  sonuc_sayfasi(w).gosterim_kutu->setCurrentIndex(1);
  // The tip's top corner region: the node of largest displacement, as drawn.
  const Eigen::RowVector3d uc = durum(w).sonuc->ag.dugum.row(durum(w).sonuc->u_max_dugum());
  auto [x, y] = w.goruntu()->ekran_noktasi(uc[0] - 1.0, std::clamp(uc[1], 1.0, 19.0), std::clamp(uc[2], 1.0, 19.0));
  const std::optional<double> u = w.nokta_oku(x, y);
  ASSERT_TRUE(u.has_value());
  EXPECT_NEAR(*u, durum(w).sonuc->u_max(), 0.01 * durum(w).sonuc->u_max());
  EXPECT_TRUE(S(sonuc_sayfasi(w).nokta_etiket->text()).starts_with("Nokta ("));
  EXPECT_TRUE(S(sonuc_sayfasi(w).nokta_etiket->text()).find(") mm\nToplam yer değiştirme, mm: ") != std::string::npos);
  EXPECT_TRUE(S(sonuc_sayfasi(w).nokta_etiket->text()).ends_with(" mm"));
  const auto adlar = w.goruntu()->isaret_adlari();
  EXPECT_NE(std::find(adlar.begin(), adlar.end(), "nokta"), adlar.end());
  sonuc_sayfasi(w).gosterim_kutu->setCurrentIndex(0);
  EXPECT_TRUE(durum(w).tiklanan.has_value());
  EXPECT_TRUE(S(sonuc_sayfasi(w).nokta_etiket->text()).find("\nEşdeğer gerilme (von Mises), MPa: ") !=
              std::string::npos);
  EXPECT_TRUE(S(sonuc_sayfasi(w).nokta_etiket->text()).ends_with(" MPa"));
  const fs::path resim = fs::path(KMQ_INSA) / "pencere_sonuc" / "kiris_nokta.png";
  pencere_resmi(&w, w.goruntu(), resim.string());
  EXPECT_GE(fs::file_size(resim), 20000u);
  EXPECT_FALSE(w.nokta_oku(2, 2).has_value());
  EXPECT_FALSE(durum(w).tiklanan.has_value());
  EXPECT_EQ(S(sonuc_sayfasi(w).nokta_etiket->text()), BOS_NOKTA);
}

// A volume mesher that ends its process (exit, abort, a fault) ends only its child: the window
// shows the message, keeps the set-up unsaved and as it was, and the next run of the same set-up
// gives the result. The fault comes from the environment: test builds only.
#ifdef KMQ_TEST_KANCALARI
TEST(PencereSonuc, AglayiciCokerseKurguKalir) {
  Kiris& k = Kiris::al();
  // A mesh cache of its own: a mesh cached by another test would leave the mesher unused.
  const char* eski = std::getenv("KMQ_AG_ONBELLEGI");
  const std::optional<std::string> once = eski ? std::optional<std::string>(eski) : std::nullopt;
  ::setenv("KMQ_AG_ONBELLEGI", klasor("onbellek").c_str(), 1);
  Acik a(k.step.string());
  AnaPencere& w = *a.w;
  kiris_kurgusu(w, 0);
  const std::string malzeme = S(hazirlik(w).malzeme_kutu->currentText());
  const auto kosullar = durum(w).kosullar;
  ASSERT_EQ(kosullar.size(), 2u);
  const struct {
    const char* test;
    const char* neden;
  } durumlar[] = {{"cikis", "kendi kendini sonlandırdı."}, {"abort", "çöktü (SIGABRT)."}, {"segv", "çöktü (SIGSEGV)."}};
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.test);
    ::setenv("KMQ_AG_COCUGU_TESTI", d.test, 1);
    durum(w).son_ileti.reset();
    ASSERT_TRUE(w.hesapla(false));
    QTRY_VERIFY_WITH_TIMEOUT(durum(w).is_ == nullptr, 60000);
    ::unsetenv("KMQ_AG_COCUGU_TESTI");
    ASSERT_TRUE(durum(w).son_ileti.has_value());
    EXPECT_EQ(durum(w).son_ileti->first, "Hesap yapılamadı");
    EXPECT_EQ(durum(w).son_ileti->second, std::string("Hacim ağı oluşturulamadı (Gmsh): ağlayıcı ") + d.neden);
    EXPECT_EQ(durum(w).sonuc, nullptr);
    EXPECT_TRUE(durum(w).degisti);
    EXPECT_EQ(S(hazirlik(w).malzeme_kutu->currentText()), malzeme);
    EXPECT_EQ(durum(w).kosullar, kosullar);
    EXPECT_EQ(S(hazirlik(w).hesap_dugme->text()), "Hesapla");
  }
  ASSERT_TRUE(w.hesapla(true));
  if (once)
    ::setenv("KMQ_AG_ONBELLEGI", once->c_str(), 1);
  else
    ::unsetenv("KMQ_AG_ONBELLEGI");
  ASSERT_NE(durum(w).sonuc, nullptr);
  EXPECT_NEAR(durum(w).sonuc->u_max(), 0.9598, 0.02 * 0.9598);
}
#endif
