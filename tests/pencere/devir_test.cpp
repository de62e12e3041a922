// Binding an idea folder in the window: its handover notes box, the load suggestion button and
// the status, log and title lines, on a silent window under an X server (Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kmq/hesap/devir.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/gunluk.h"
#include "tests/pencere/ornek.h"
#include "tests/pencere/yardimci.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using kmq::pencere::AnaPencere;
using kmq::pencere::ic::durum;
using kmq::pencere::ic::hazirlik;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::gunluk_metni;
using pencere_yardimci::S;
using pencere_yardimci::uygulama;

using pencere_yardimci::Pencere;

// Writes icerik as the handover file of proje. The path comes from devir_yolu, so the tests hold
// no copy of the file's location, and its parent folders are created first because a fresh
// temporary folder may lack them.
void devir_yaz(const fs::path& proje, const std::string& icerik) {
  fs::create_directories(devir::devir_yolu(proje).parent_path());
  test_yardimci::yaz_(devir::devir_yolu(proje), icerik);
}

// Expected markup of a grey paragraph. The text goes in as it stands, so a caller passes
// characters such as & or < already escaped.
std::string gri(const std::string& t) { return "<span style=\"color:#666;\">" + t + "</span>"; }

}  // namespace

// A refused folder must leave no half-bound state: the message and the log line are written, while
// proje and devir stay empty, the box stays hidden and no suggestion can be taken.
TEST(PencereDevir, KlasorBulunamaz) {
  Pencere p;
  AnaPencere& w = *p.w;
  test_yardimci::GeciciKlasor k("pencere_devir_yok");
  const fs::path yok = k.yol / "yok";
  EXPECT_FALSE(w.proje_ac(yok.string()));
  ASSERT_TRUE(durum(w).son_ileti);
  EXPECT_EQ(*durum(w).son_ileti, std::make_pair(std::string("Fikrin klasörü"), "Klasör bulunamadı:\n" + yok.string()));
  EXPECT_NE(gunluk_metni().find("Fikrin klasörü bulunamadı: " + yok.string()), std::string::npos);
  EXPECT_FALSE(durum(w).proje);
  EXPECT_FALSE(durum(w).devir);
  // isHidden reads the widget's own hide state rather than whether it is on screen, so the check
  // does not depend on the window being shown.
  EXPECT_TRUE(hazirlik(w).devir_kutu->isHidden());
  EXPECT_FALSE(w.devir_onerisini_al());
}

// A relative folder is bound by its absolute path; without a handover file the box says so.
TEST(PencereDevir, GoreliKlasorDevirDosyasiYok) {
  Pencere p;
  AnaPencere& w = *p.w;
  test_yardimci::GeciciKlasor k("pencere_devir_goreli");
  fs::create_directories(k.yol / "fikir");
  // The current folder belongs to the whole process. It is put back before the ASSERT below, since
  // a failing ASSERT leaves the test at once and would leave later tests in the temporary folder.
  const fs::path once = fs::current_path();
  fs::current_path(k.yol);
  const bool bagli = w.proje_ac("fikir/");
  fs::current_path(once);
  ASSERT_TRUE(bagli);
  // The expected path has no trailing slash although "fikir/" was passed, so binding has to
  // normalise the path as well as make it absolute.
  const std::string mutlak = (k.yol / "fikir").string();
  EXPECT_EQ(durum(w).proje, mutlak);
  // A missing file still yields a devir record; its durum of "yok" tells this case from having no
  // folder bound.
  ASSERT_TRUE(durum(w).devir);
  EXPECT_EQ(durum(w).devir->durum, "yok");
  EXPECT_FALSE(hazirlik(w).devir_kutu->isHidden());
  EXPECT_TRUE(hazirlik(w).devir_oneri_dugme->isHidden());
  EXPECT_EQ(S(hazirlik(w).devir_etiket->text()), gri("BRELO'dan not gelmedi (fikrin klasöründe devir dosyası yok)."));
  EXPECT_EQ(S(w.statusBar()->currentMessage()),
            "Fikrin klasörü: " + mutlak + ". STEP dosyası açın (Dosya ▸ STEP aç…).");
  EXPECT_NE(gunluk_metni().find("Fikrin klasörü: " + mutlak + "; BRELO devir dosyası yok\n"), std::string::npos);
  EXPECT_FALSE(w.devir_onerisini_al());
}

// A broken file names the log; with a STEP file open no status line is written.
TEST(PencereDevir, BozukDosyaVeAcikStep) {
  Pencere p;
  AnaPencere& w = *p.w;
  test_yardimci::GeciciKlasor k("pencere_devir_bozuk");
  // The JSON stops inside the cevaplar array, so parsing has to fail.
  devir_yaz(k.yol, "{\"bicim\": 1, \"cevaplar\": [");
  ASSERT_TRUE(w.step_ac(std::string(KMQ_FIKSTUR) + "/kutu_100x50x10.step"));
  // Set after step_ac so that it replaces any message left by opening the file; finding it
  // unchanged below shows that proje_ac wrote none.
  w.statusBar()->showMessage("önceki");
  ASSERT_TRUE(w.proje_ac(k.yol.string()));
  EXPECT_EQ(durum(w).devir->durum, "bozuk");
  EXPECT_EQ(
      S(hazirlik(w).devir_etiket->text()),
      gri("BRELO'ın devir dosyası okunamadı; notlar gösterilemiyor. Ayrıntı günlükte: " + gunluk::yol().string()));
  EXPECT_TRUE(hazirlik(w).devir_oneri_dugme->isHidden());
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "önceki");
  // The match ends at the opening bracket, which leaves the wording of the parse error free.
  EXPECT_NE(gunluk_metni().find("Fikrin klasörü: " + k.yol.string() + "; BRELO devir dosyası okunamadı ("),
            std::string::npos);
}

// Notes with markup characters and line feeds are shown literally; the load suggestion goes into
// the face-normal force box on request and adds no condition.
TEST(PencereDevir, NotlarVeYukOnerisi) {
  Pencere p;
  AnaPencere& w = *p.w;
  test_yardimci::GeciciKlasor k("pencere_devir_notlar");
  // Inside the raw string \n is a JSON escape and becomes a line feed only when parsed. The NaN
  // value must not spoil the file: its note is kept with a sayi_uyarisi, and the third note
  // supplies the suggestion.
  devir_yaz(k.yol, R"({"bicim": 1, "kaynak": "ORVIK BRELO 0.0.3", "tarih": "2026-11-17T10:00:00+03:00",
    "fikir": {"baslik": "Kol <A&B> \"x\" 'y'"},
    "cevaplar": [
      {"soru": "olcu", "soru_metni": "Boyutlar?", "metin": "200 x 40 mm\nkalınlık 8"},
      {"soru": "yuk", "metin": "yaklaşık", "deger": NaN, "birim": "kg"},
      {"soru": "yuk", "metin": "yaklaşık 80 kilo", "deger": 80, "birim": "kg"}
    ]})");
  ASSERT_TRUE(w.proje_ac(k.yol.string()));
  ASSERT_TRUE(durum(w).devir && durum(w).devir->okundu());
  ASSERT_EQ(durum(w).devir->notlar.size(), 3u);
  // The reason is taken from the note itself, so the comparison below fixes where it appears and
  // not how it is worded.
  const std::optional<std::string> neden = durum(w).devir->notlar[1].sayi_uyarisi;
  ASSERT_TRUE(neden);
  // Markup characters come out as entities and line feeds as <br>. An answer without soru_metni is
  // headed "Yük" from its soru key. The suggestion is 80 × 9.81 = 784.8, printed with a decimal
  // comma.
  const std::string beklenen =
      "Fikir: <b>Kol &lt;A&amp;B&gt; &quot;x&quot; &#x27;y&#x27;</b><br><br>"
      "<b>Boyutlar?</b><br>200 x 40 mm<br>kalınlık 8<br><br>"
      "<b>Yük</b><br>yaklaşık<br>" +
      gri(*neden) +
      "<br><br>"
      "<b>Yük</b><br>yaklaşık 80 kilo<br><span style=\"color:#18365c;\">Öneri: kuvvet 784,8 N (80 kg × 9,81 "
      "m/s²)</span>"
      "<br><br>" +
      gri("Notlar hesaba kendiliğinden girmez: yükü «Mesnet ve yükler»de yüz ve yön seçerek verin (önerilen "
          "büyüklüğü «Kuvvet kutusuna al» yazar).<br>ORVIK BRELO 0.0.3 · 17.11.2026 10:00");
  EXPECT_EQ(S(hazirlik(w).devir_etiket->text()), beklenen);
  EXPECT_FALSE(hazirlik(w).devir_oneri_dugme->isHidden());
  // The window title is plain text, so the same heading appears there unescaped.
  EXPECT_NE(S(w.windowTitle()).find(" · Kol <A&B> \"x\" 'y'"), std::string::npos) << S(w.windowTitle());
  EXPECT_NE(gunluk_metni().find("Fikrin klasörü: " + k.yol.string() + "; BRELO devir dosyası biçim 1, 3 not\n"),
            std::string::npos);

  // Runs only when KMQ_DEVIR_RESMI names an output file; pending events are processed first so
  // that the new size is laid out before the grab.
  if (const char* resim = std::getenv("KMQ_DEVIR_RESMI")) {
    w.resize(1300, 900);
    QApplication::processEvents();
    w.grab().save(resim);
  }

  ASSERT_TRUE(w.step_ac(std::string(KMQ_FIKSTUR) + "/kutu_100x50x10.step"));
  const size_t kosul = durum(w).kosullar.size();
  // Starting from index 0 makes the later index 1 proof that taking the suggestion switched the
  // direction itself.
  hazirlik(w).yon_kutu->setCurrentIndex(0);
  const std::optional<double> F = w.devir_onerisini_al();
  ASSERT_TRUE(F);
  EXPECT_DOUBLE_EQ(*F, 784.8);
  EXPECT_EQ(hazirlik(w).yon_kutu->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(hazirlik(w).F_dik->value(), 784.8);
  EXPECT_FALSE(hazirlik(w).F_dik->isHidden());
  EXPECT_EQ(durum(w).kosullar.size(), kosul);
  EXPECT_EQ(S(w.statusBar()->currentMessage()),
            "Öneri: kuvvet 784,8 N (80 kg × 9,81 m/s²) — «Yüze dik» F kutusuna yazıldı. Yüzü seçip işareti "
            "denetleyin, sonra «Kuvvet ekle»ye basın (bileşenlerle vermek için yönü değiştirin).");
}

// A newer format without answers: the warning in brown, the no-answer paragraph, no help, no button.
TEST(PencereDevir, YeniBicimNotYok) {
  Pencere p;
  AnaPencere& w = *p.w;
  test_yardimci::GeciciKlasor k("pencere_devir_yeni");
  // An unknown newer format is still read: the result carries a warning instead of being treated
  // as broken, and the empty answer list gives the no-answer paragraph.
  devir_yaz(k.yol, R"({"bicim": 2, "kaynak": "ORVIK BRELO 0.1", "cevaplar": []})");
  ASSERT_TRUE(w.proje_ac(k.yol.string()));
  ASSERT_TRUE(durum(w).devir->uyari);
  // The apostrophes of the warning are escaped as &#x27;, whereas the fixed grey paragraph keeps
  // its own literally.
  EXPECT_EQ(S(hazirlik(w).devir_etiket->text()),
            "<span style=\"color:#a03c00;\">Daha yeni bir BRELO dosyası (biçim 2; bu sürüm biçim 1&#x27;i tanıyor): "
            "okunabilen notlar gösterildi. ORVIK MERIVO&#x27;u güncelleyin.</span><br><br>" +
                gri("Bu fikirde MERIVO'u ilgilendiren cevap yok."));
  EXPECT_TRUE(hazirlik(w).devir_oneri_dugme->isHidden());
  EXPECT_FALSE(w.devir_onerisini_al());
}
