// The main window as a real widget under an X server (Xvfb): start state, menus and shortcuts,
// message boxes, about box, support request, uncaught errors, the analysis worker, pictures.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/goruntu_ic.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/destek.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "tests/pencere/ornek.h"
#include "tests/pencere/yardimci.h"

using namespace kmq;
using kmq::pencere::PencereErisimi;
using kmq::pencere::ic::durum;
using kmq::pencere::ic::hazirlik;
using kmq::pencere::ic::sonuc_sayfasi;
using namespace kmq::pencere;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::gunluk_metni;
using pencere_yardimci::S;
using pencere_yardimci::uygulama;

size_t say(const std::string& metin, const std::string& parca) {
  size_t n = 0;
  for (size_t k = metin.find(parca); k != std::string::npos; k = metin.find(parca, k + 1)) ++n;
  return n;
}

// A window built as the start does it, shown; off screen and silent unless told otherwise.
using pencere_yardimci::Pencere;

// Runs f on the next pass of the event loop with the modal box that is open then, and closes it.
void kutuyla(std::function<void(QMessageBox*)> f) {
  QTimer::singleShot(0, [f] {
    auto* k = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    f(k);
    if (k != nullptr) k->done(0);
  });
}

// One wheel step (dy 120 away from the user, -120 toward) over the middle of w, delivered as the
// windowing system delivers it: to the innermost widget there, spontaneous, so that Qt gives the
// focus by the wheel where a focus policy asks for it and offers an ignored event to the parents.
void tekerlek(QWidget* w, int dy) {
  const QPoint orta = w->rect().center();
  QWidget* hedef = w->childAt(orta);
  if (hedef == nullptr) hedef = w;
  const QPointF yer = hedef->mapFrom(w, QPointF(orta));
  QWheelEvent e(yer, hedef->mapToGlobal(yer), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QSpontaneKeyEvent::setSpontaneous(&e);
  QApplication::instance()->notify(hedef, &e);
}

// What a wheel step could change on a control.
std::string deger(const QWidget* k) {
  if (const auto* c = qobject_cast<const QComboBox*>(k))
    return std::to_string(c->currentIndex()) + " " + S(c->currentText());
  if (const auto* c = qobject_cast<const QAbstractSpinBox*>(k)) return S(c->text());
  if (const auto* c = qobject_cast<const QSlider*>(k)) return std::to_string(c->value());
  return {};
}

}  // namespace

TEST(PencerePencere, BaslangicDurumu) {
  Pencere p;
  AnaPencere& w = *p.w;
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1");
  EXPECT_EQ(w.pos(), QPoint(-6000, -6000));
  EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(durum(w).sessiz);
  ASSERT_EQ(w.sekmeler()->count(), 3);
  EXPECT_EQ(S(w.sekmeler()->tabText(0)), "Hazırlık");
  EXPECT_EQ(S(w.sekmeler()->tabText(1)), "Sonuç");
  EXPECT_EQ(S(w.sekmeler()->tabText(AnaPencere::HAREKET_SEKMESI)), "Hareket");
  EXPECT_EQ(w.sekmeler()->currentIndex(), 0);
  for (int i = 0; i < 3; ++i) {
    auto* k = qobject_cast<QScrollArea*>(w.sekmeler()->widget(i));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
  EXPECT_EQ(w.sekmeler()->widget(2)->findChild<hareket_paneli::HareketPaneli*>(), w.hareket_paneli());
  EXPECT_EQ(PencereErisimi::pencere(*w.hareket_paneli()), &w);
  EXPECT_FALSE(w.olcek()->isVisible());
  EXPECT_EQ(w.olcek()->minimumWidth(), 130);
  EXPECT_EQ(w.olcek()->maximumWidth(), 130);
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "STEP dosyası açın (Dosya ▸ STEP aç…).");
  EXPECT_EQ(w.goruntu()->kip(), "model");
  EXPECT_FALSE(durum(w).son_ileti.has_value());
  EXPECT_FALSE(durum(w).degisti);
  // The icon lies beside the program; beside this test program there is none, and no icon is set.
  EXPECT_TRUE(SIMGE.ends_with("/kmq/simge/merivo.ico"));
  EXPECT_FALSE(fs::exists(SIMGE));
  EXPECT_TRUE(w.windowIcon().isNull());
  const QIcon simge(QString(KMQ_INSA) + "/kmq/simge/merivo.ico");
  EXPECT_FALSE(simge.isNull());
  EXPECT_FALSE(simge.pixmap(32, 32).isNull());

  // Set-up page.
  EXPECT_EQ(S(hazirlik(w).dosya_etiket->text()), "—");
  EXPECT_EQ(hazirlik(w).kati_kutu->count(), 0);
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), "Seçim yok");
  EXPECT_TRUE(hazirlik(w).renk_etiket->text().isEmpty());
  EXPECT_FALSE(hazirlik(w).devir_kutu->isVisible());
  EXPECT_EQ(hazirlik(w).yon_kutu->currentIndex(), 0);
  for (QDoubleSpinBox* f : hazirlik(w).F) EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(S(hazirlik(w).F[1]->text()), "Fy 0,0");
  EXPECT_FALSE(hazirlik(w).F_dik->isVisible());
  EXPECT_FALSE(hazirlik(w).F_dik_not->isVisible());
  EXPECT_EQ(S(hazirlik(w).p_kutu->text()), "0,000 MPa");
  EXPECT_EQ(S(hazirlik(w).malzeme_kutu->currentText()), "1.0038+AR");
  EXPECT_EQ(S(hazirlik(w).malzeme_etiket->text()),
            "E 210.000 MPa · ν 0,30 · 7.850 kg/m³ · akma Re 235 MPa · çekme Rm 400 MPa");
  EXPECT_FALSE(hazirlik(w).malzeme_tablo->isVisible());
  EXPECT_FALSE(hazirlik(w).tablo_etiket->isVisible());
  EXPECT_TRUE(hazirlik(w).kenar_oto->isChecked());
  EXPECT_FALSE(hazirlik(w).kenar_kutu->isEnabled());
  EXPECT_EQ(S(hazirlik(w).kenar_kutu->text()), "5,00 mm");
  EXPECT_EQ(hazirlik(w).frekans_kutu->value(), 6);
  EXPECT_EQ(S(hazirlik(w).burkulma_kutu->text()), "hesaplanmaz");
  EXPECT_FALSE(hazirlik(w).yorulma_kutu->isChecked());
  EXPECT_FALSE(hazirlik(w).yorulma_R->isEnabled());  // inside the unticked group
  EXPECT_EQ(S(hazirlik(w).yorulma_N->text()), "1.000.000");
  EXPECT_EQ(S(hazirlik(w).yorulma_yuzey->currentText()), "İşlenmiş (tornalama, frezeleme) (Rz 25 µm)");
  EXPECT_EQ(S(hazirlik(w).yorulma_hasar->itemText(2)), "Düşük");
  EXPECT_EQ(S(hazirlik(w).dikis_t->text()), "CAD'den");
  EXPECT_EQ(S(hazirlik(w).dikis_fat->itemData(1, Qt::ToolTipRole).toString()), "yük taşıyan iç köşe dikişinin ucu");
  EXPECT_TRUE(hazirlik(w).yorulma_form->isRowVisible(hazirlik(w).cevrim_satiri));
  EXPECT_FALSE(hazirlik(w).yorulma_form->isRowVisible(hazirlik(w).kollektif_kutu));
  using B = std::vector<std::pair<double, double>>;
  EXPECT_EQ(w.kollektif_bloklari(), (B{{1.0, 1000.0}, {0.6, 100000.0}, {0.3, 10000000.0}}));

  // Result page.
  EXPECT_EQ(S(sonuc_sayfasi(w).ozet_etiket->text()), "Hesap yok");
  EXPECT_EQ(S(sonuc_sayfasi(w).nokta_etiket->text()), BOS_NOKTA);
  EXPECT_TRUE(sonuc_sayfasi(w).sekil_kutu->isChecked());
  EXPECT_FALSE(sonuc_sayfasi(w).olcek_kutu->isChecked());
  EXPECT_TRUE(sonuc_sayfasi(w).en_buyuk_kutu->isChecked());

  // Enabled states for nothing loaded, no job, no result.
  for (QWidget* d : std::initializer_list<QWidget*>{
           hazirlik(w).sabit_dugme, hazirlik(w).kuvvet_dugme, hazirlik(w).basinc_dugme, hazirlik(w).yatak_dugme,
           hazirlik(w).yercekimi_kutu, hazirlik(w).sil_dugme, hazirlik(w).hesap_dugme, sonuc_sayfasi(w).gosterim_kutu,
           sonuc_sayfasi(w).sekil_kutu, sonuc_sayfasi(w).pdf_dugme, sonuc_sayfasi(w).sonuc_dugme,
           sonuc_sayfasi(w).en_buyuk_kutu, sonuc_sayfasi(w).olcek_kutu, sonuc_sayfasi(w).model_dugme,
           hazirlik(w).kaydet_dugme, hazirlik(w).kati_kutu})
    EXPECT_FALSE(d->isEnabled()) << S(d->metaObject()->className());
  EXPECT_TRUE(hazirlik(w).malzeme_tablo->isEnabled());
  EXPECT_EQ(S(hazirlik(w).hesap_dugme->text()), "Hesapla");

  // Changing tabs asks nothing of the empty motion panel; widening the window widens the view only.
  w.sekmeler()->setCurrentIndex(AnaPencere::HAREKET_SEKMESI);
  w.sekmeler()->setCurrentIndex(1);
  EXPECT_FALSE(durum(w).son_ileti.has_value());
  const int sekme = w.sekmeler()->width(), gorunus = w.goruntu()->width();
  w.resize(w.width() + 300, w.height());
  QTRY_COMPARE(w.goruntu()->width(), gorunus + 300);
  EXPECT_EQ(w.sekmeler()->width(), sekme);
}

// Widgets that mark a change do nothing while nothing is loaded; the fatigue rows follow the
// amplitude kind; the block table keeps its limits.
TEST(PencerePencere, YorulmaVeKollektif) {
  Pencere p;
  AnaPencere& w = *p.w;
  hazirlik(w).yorulma_kutu->setChecked(true);
  EXPECT_TRUE(hazirlik(w).yorulma_R->isEnabled());
  hazirlik(w).yorulma_sonsuz->setChecked(false);
  EXPECT_TRUE(hazirlik(w).yorulma_N->isEnabled());
  hazirlik(w).yorulma_genlik->setCurrentIndex(1);
  EXPECT_FALSE(hazirlik(w).yorulma_form->isRowVisible(hazirlik(w).cevrim_satiri));
  EXPECT_TRUE(hazirlik(w).yorulma_form->isRowVisible(hazirlik(w).kollektif_kutu));
  hazirlik(w).yorulma_genlik->setCurrentIndex(0);
  EXPECT_TRUE(hazirlik(w).yorulma_form->isRowVisible(hazirlik(w).cevrim_satiri));
  EXPECT_FALSE(durum(w).degisti);

  w.kollektif_blok_ekle(0.12345, 2500.6);
  w.kollektif_blok_ekle(0.0004, 0);
  auto b = w.kollektif_bloklari();
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[3], std::make_pair(0.123, 2501.0));
  EXPECT_EQ(b[4], std::make_pair(0.001, 1.0));
  while (hazirlik(w).kollektif_tablo->rowCount() < 60) {
    const int n = hazirlik(w).kollektif_tablo->rowCount();
    w.kollektif_blok_ekle(0.5, 1e6);
    if (hazirlik(w).kollektif_tablo->rowCount() == n) break;
  }
  EXPECT_EQ(hazirlik(w).kollektif_tablo->rowCount(), 50);
  while (hazirlik(w).kollektif_tablo->rowCount() > 1) PencereErisimi::_kollektif_blok_sil(w);
  PencereErisimi::_kollektif_blok_sil(w);
  EXPECT_EQ(w.kollektif_bloklari(), (std::vector<std::pair<double, double>>{{1.0, 1000.0}}));

  hazirlik(w).yon_kutu->setCurrentIndex(1);
  for (QDoubleSpinBox* f : hazirlik(w).F) EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(hazirlik(w).F_dik->isVisible());
  EXPECT_TRUE(hazirlik(w).F_dik_not->isVisible());

  // A material whose values depend on its condition says so (table row of 1.4301+AT).
  hazirlik(w).malzeme_kutu->setCurrentText("1.4301+AT");
  EXPECT_EQ(S(hazirlik(w).malzeme_etiket->text()),
            "E 200.000 MPa · ν 0,30 · 7.900 kg/m³ · akma Re 210 MPa · çekme Rm 520 MPa · değerler ısıl işlem / "
            "temper hâline bağlı");
  // An unknown material name: the prompt, nothing marked.
  hazirlik(w).malzeme_kutu->setCurrentText("yok böyle");
  EXPECT_EQ(S(hazirlik(w).malzeme_etiket->text()), "Listeden bir malzeme seçin.");
  EXPECT_FALSE(durum(w).degisti);
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1");
}

// The title and the file label follow the files, the idea's title and the change flag; file names
// are shown as plain text.
TEST(PencerePencere, BaslikYaz) {
  Pencere p;
  AnaPencere& w = *p.w;
  durum(w).yol = "/parcalar/<i>Mil.step";
  PencereErisimi::_baslik_yaz(w);
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — <i>Mil.step");
  EXPECT_EQ(S(hazirlik(w).dosya_etiket->text()), "<i>Mil.step");
  EXPECT_EQ(hazirlik(w).dosya_etiket->textFormat(), Qt::PlainText);
  durum(w).hesap_yolu = "/hesaplar/mil.velk";
  durum(w).proje = "/fikir";
  durum(w).devir = devir::Devir{.yol = "/fikir/devir.json", .durum = "tamam", .baslik = "Hafif mil"};
  durum(w).degisti = true;
  PencereErisimi::_baslik_yaz(w);
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — mil.velk · Hafif mil *");
  EXPECT_EQ(S(hazirlik(w).dosya_etiket->text()), "<i>Mil.step\nHesap: mil.velk");
  durum(w).devir->durum = "bozuk";
  durum(w).degisti = false;
  PencereErisimi::_baslik_yaz(w);
  EXPECT_EQ(S(w.windowTitle()), "ORVIK MERIVO 0.1.1 — mil.velk");
}

// Typing into the main material box offers names through the Turkish-aware completer.
TEST(PencerePencere, MalzemeTamamlama) {
  Pencere p;
  AnaPencere& w = *p.w;
  w.activateWindow();
  // No window manager under Xvfb: activation can lag on a loaded machine.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000));
  QLineEdit* e = hazirlik(w).malzeme_kutu->lineEdit();
  e->setFocus();
  e->clear();
  QTest::keyClicks(e, "0038");
  QAbstractItemView* popup = hazirlik(w).malzeme_kutu->completer()->popup();
  QTRY_VERIFY(popup->isVisible());
  ASSERT_GE(popup->model()->rowCount(), 1);
  EXPECT_EQ(S(popup->model()->index(0, 0).data().toString()), "1.0038+AR");
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_EQ(S(hazirlik(w).malzeme_kutu->currentText()), "1.0038+AR");
}

// Wheel steps over the set-up page scroll it, also where the pointer reaches the material box;
// the box changes by the wheel only once it has the focus.
TEST(PencerePencere, TekerlekMalzemeyiDegistirmez) {
  Pencere p;
  AnaPencere& w = *p.w;
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000));
  auto* kaydir = qobject_cast<QScrollArea*>(w.sekmeler()->widget(0));
  QScrollBar* cubuk = kaydir->verticalScrollBar();
  QApplication::processEvents();
  ASSERT_GT(cubuk->maximum(), 0);
  kaydir->ensureWidgetVisible(hazirlik(w).malzeme_kutu);
  QApplication::processEvents();
  // Scroll toward the end that has room left.
  const int adim = cubuk->value() < cubuk->maximum() ? -120 : 120;
  const int once = cubuk->value();
  const int sira = hazirlik(w).malzeme_kutu->currentIndex();
  tekerlek(hazirlik(w).malzeme_kutu, adim);
  tekerlek(hazirlik(w).malzeme_kutu, adim);
  EXPECT_EQ(S(hazirlik(w).malzeme_kutu->currentText()), VARSAYILAN_MALZEME);
  EXPECT_EQ(hazirlik(w).malzeme_kutu->currentIndex(), sira);
  EXPECT_FALSE(hazirlik(w).malzeme_kutu->hasFocus());
  EXPECT_NE(cubuk->value(), once);
  EXPECT_FALSE(durum(w).degisti);

  // Focused, the box takes the wheel and the page stays.
  kaydir->ensureWidgetVisible(hazirlik(w).malzeme_kutu);
  QApplication::processEvents();
  hazirlik(w).malzeme_kutu->setFocus();
  ASSERT_TRUE(hazirlik(w).malzeme_kutu->hasFocus());
  const int yer = cubuk->value();
  tekerlek(hazirlik(w).malzeme_kutu, sira + 1 < hazirlik(w).malzeme_kutu->count() ? -120 : 120);
  EXPECT_NE(hazirlik(w).malzeme_kutu->currentIndex(), sira);
  EXPECT_NE(S(hazirlik(w).malzeme_kutu->currentText()), VARSAYILAN_MALZEME);
  EXPECT_EQ(cubuk->value(), yer);
}

// Every combo box, spin box and slider inside a scrolling panel keeps its value under the wheel
// while it has no focus: the three pages, the rows added later (materials per solid, load
// collective blocks) and the bolt dialog's position table. A box outside any scroll area keeps
// the wheel.
TEST(PencerePencere, TekerlekOdaksizDenetimleriDegistirmez) {
  Pencere p;
  AnaPencere& w = *p.w;
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000));
  ag::Kati a, b;
  a.no = 1;
  b.no = 2;
  durum(w).katilar = {a, b};
  durum(w).kati_no = 0;
  PencereErisimi::_malzeme_tablosu_kur(w);
  w.kollektif_blok_ekle(0.5, 1000.0, false);
  civata_penceresi::CivataPenceresi* d = w.civata_ac();
  d->konum_ekle(10.0, 20.0);

  std::vector<QWidget*> denetimler;
  const auto topla = [&](QWidget* kok) {
    for (QWidget* k : kok->findChildren<QWidget*>())
      if (qobject_cast<QComboBox*>(k) || qobject_cast<QAbstractSpinBox*>(k) || qobject_cast<QSlider*>(k))
        denetimler.push_back(k);
  };
  for (int i = 0; i < w.sekmeler()->count(); ++i) topla(w.sekmeler()->widget(i));
  topla(pencere::ic::denetimler(*d).konum_tablo);
  ASSERT_GE(denetimler.size(), 60u);
  ASSERT_EQ(hazirlik(w).kati_kutulari.size(), 2u);
  for (QComboBox* k : {hazirlik(w).kati_kutulari.at(1), hazirlik(w).kati_kutulari.at(2)})
    EXPECT_NE(std::find(denetimler.begin(), denetimler.end(), k), denetimler.end());
  EXPECT_EQ(std::count_if(
                denetimler.begin(), denetimler.end(),
                [&](QWidget* k) { return k->parentWidget() == pencere::ic::denetimler(*d).konum_tablo->viewport(); }),
            2);

  w.setFocus();
  for (QWidget* k : denetimler) {
    const std::string once = deger(k);
    for (int adim : {120, -120, -120}) tekerlek(k, adim);
    EXPECT_EQ(deger(k), once) << S(k->metaObject()->className()) << " " << S(k->objectName()) << " " << once;
    EXPECT_FALSE(k->hasFocus());
  }

  // The same kind of box in a plain widget takes the wheel without the focus.
  QWidget duz;
  auto* kutu = new QComboBox(&duz);
  kutu->addItems({"a", "b"});
  tekerlek_odakta(kutu);
  tekerlek(kutu, -120);
  EXPECT_EQ(kutu->currentIndex(), 1);
}

TEST(PencerePencere, MenulerVeKisayollar) {
  Pencere p;
  AnaPencere& w = *p.w;
  struct Giris {
    std::string metin, kisayol;
  };
  const std::vector<std::pair<std::string, std::vector<Giris>>> beklenen{
      {"&Dosya",
       {{"STEP aç…", "Ctrl+O"},
        {"Hesap dosyası aç…", "Ctrl+Shift+O"},
        {"Hesabı kaydet", "Ctrl+S"},
        {"Hesabı farklı kaydet…", "Ctrl+Shift+S"},
        {"", ""},
        {"PDF hesap raporu kaydet…", "Ctrl+P"},
        {"", ""},
        {"Çıkış", "Ctrl+Q"}}},
      {"&Görünüm",
       {{"Sığdır", "F"},
        {"İzometrik", "Ctrl+1"},
        {"Ön", "Ctrl+2"},
        {"Üst", "Ctrl+3"},
        {"Sağ", "Ctrl+4"},
        {"", ""},
        {"Model", "Ctrl+M"},
        {"Sonuç", "Ctrl+R"}}},
      {"&Hesap", {{"Hesapla", "F5"}, {"Cıvata bağlantısı…", ""}}},
      {"&Yardım", {{"Destek talebi", ""}, {"", ""}, {"Hakkında…", ""}}},
  };
  const QList<QAction*> menuler = w.menuBar()->actions();
  ASSERT_EQ(menuler.size(), static_cast<qsizetype>(beklenen.size()));
  for (size_t m = 0; m < beklenen.size(); ++m) {
    EXPECT_EQ(S(menuler[m]->text()), beklenen[m].first);
    const QList<QAction*> g = menuler[m]->menu()->actions();
    ASSERT_EQ(g.size(), static_cast<qsizetype>(beklenen[m].second.size())) << beklenen[m].first;
    for (size_t i = 0; i < beklenen[m].second.size(); ++i) {
      EXPECT_EQ(S(g[i]->text()), beklenen[m].second[i].metin);
      EXPECT_EQ(S(g[i]->shortcut().toString()), beklenen[m].second[i].kisayol) << beklenen[m].second[i].metin;
    }
  }
  EXPECT_EQ(S(w.destek_eylemi()->text()), "Destek talebi");

  // Shortcuts reach their operations; with nothing loaded each answers for that state.
  w.activateWindow();
  // No window manager under Xvfb: activation can lag on a loaded machine.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000));
  const struct {
    Qt::Key tus;
    Qt::KeyboardModifiers kip;
    std::pair<std::string, std::string> ileti;
  } kisayollar[] = {
      {Qt::Key_P, Qt::ControlModifier, {"PDF rapor", "Önce hesaplayın."}},
      {Qt::Key_F5, Qt::NoModifier, {"Hesap", "Önce STEP dosyası açın."}},
      {Qt::Key_S, Qt::ControlModifier, {"Kaydet", "Önce STEP dosyası açın."}},
  };
  for (const auto& k : kisayollar) {
    durum(w).son_ileti.reset();
    QTest::keyClick(&w, k.tus, k.kip);
    ASSERT_TRUE(durum(w).son_ileti.has_value()) << k.ileti.first;
    EXPECT_EQ(*durum(w).son_ileti, k.ileti);
  }
  // Ctrl+R without a result, Ctrl+M without a model, Ctrl+O in a silent window (no dialog),
  // Ctrl+3 and F on the view: no message.
  durum(w).son_ileti.reset();
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier);
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
  EXPECT_FALSE(durum(w).son_ileti.has_value());
  // Ctrl+Q closes the window.
  QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.goruntu()->hazir());
}

// Starting a run disables the control that has the focus, and Qt hands the focus on to the
// condition list; that never selects a condition: with no face chosen the selection, the
// conditions and the delete button stay as they were, during the run and after it.
TEST(PencerePencere, HesapSecimiDegistirmez) {
  Pencere p;
  AnaPencere& w = *p.w;
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 30000));
  ASSERT_TRUE(w.step_ac(std::string(KMQ_FIKSTUR) + "/kutu_100x50x10.step"));
  w.yuz_sec({1});
  w.sabitle();
  w.yuz_sec({2});
  w.kuvvet_ekle({0.0, 0.0, -100.0});
  w.yuz_sec({});
  ASSERT_TRUE(durum(w).secili.empty());
  // A coarse mesh and no modes: the run is short.
  hazirlik(w).kenar_oto->setChecked(false);
  hazirlik(w).kenar_kutu->setValue(25.0);
  hazirlik(w).frekans_kutu->setValue(0);
  hazirlik(w).yercekimi_kutu->setFocus(Qt::TabFocusReason);
  hazirlik(w).yercekimi_kutu->click();
  hazirlik(w).yercekimi_kutu->click();
  ASSERT_TRUE(hazirlik(w).yercekimi_kutu->hasFocus());
  const std::vector<sinir::Kosul> kosullar = durum(w).kosullar;
  ASSERT_EQ(kosullar.size(), 2u);
  const std::string secim = S(hazirlik(w).secim_etiket->text());
  ASSERT_TRUE(w.hesapla(false));
  QApplication::processEvents();
  EXPECT_FALSE(hazirlik(w).yercekimi_kutu->isEnabled());
  EXPECT_TRUE(durum(w).secili.empty());
  EXPECT_EQ(hazirlik(w).kosul_liste->selectedItems().size(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(durum(w).is_ == nullptr, 120000);
  QApplication::processEvents();
  EXPECT_TRUE(durum(w).secili.empty());
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), secim);
  EXPECT_EQ(durum(w).kosullar, kosullar);
  EXPECT_FALSE(hazirlik(w).sil_dugme->isEnabled());
  // A load added now goes nowhere: no face is chosen.
  w.kuvvet_ekle({0.0, 0.0, -50.0});
  EXPECT_EQ(durum(w).kosullar, kosullar);
  // The user's own pick in the list still selects its faces.
  hazirlik(w).kosul_liste->setCurrentRow(1);
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{2}));
  EXPECT_TRUE(hazirlik(w).sil_dugme->isEnabled());
}

TEST(PencerePencere, SessizIleti) {
  Pencere p;
  AnaPencere& w = *p.w;
  PencereErisimi::_ileti(w, "Hesap", "x", "hata");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(durum(w).son_ileti, std::make_pair(std::string("Hesap"), std::string("x")));
  PencereErisimi::_ileti(w, "İkinci", "y\nz");
  EXPECT_EQ(durum(w).son_ileti, std::make_pair(std::string("İkinci"), std::string("y\nz")));
  // A silent window makes the bolted-connection dialog without showing it, and says nothing.
  QWidget* d = w.civata_ac();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(durum(w).son_ileti->second, "y\nz");
}

TEST(PencerePencere, IletiKutusu) {
  Pencere p(false);
  AnaPencere& w = *p.w;
  const struct {
    const char* tur;
    QMessageBox::Icon simge;
  } turler[] = {{"hata", QMessageBox::Critical},
                {"uyari", QMessageBox::Warning},
                {"bilgi", QMessageBox::Information},
                {"soru", QMessageBox::Information}};
  for (const auto& t : turler) {
    bool goruldu = false;
    kutuyla([&](QMessageBox* k) {
      ASSERT_NE(k, nullptr);
      goruldu = true;
      EXPECT_EQ(k->icon(), t.simge);
      EXPECT_EQ(S(k->windowTitle()), "Başlık");
      EXPECT_EQ(S(k->text()), "<b>dosya</b>\nikinci satır");
      EXPECT_EQ(k->textFormat(), Qt::PlainText);
      ASSERT_EQ(k->buttons().size(), 1);
      EXPECT_EQ(S(k->buttons()[0]->text()), "Tamam");
      EXPECT_EQ(k->buttonRole(k->buttons()[0]), QMessageBox::AcceptRole);
    });
    PencereErisimi::_ileti(w, "Başlık", "<b>dosya</b>\nikinci satır", t.tur);
    EXPECT_TRUE(goruldu) << t.tur;
  }
  EXPECT_EQ(durum(w).son_ileti->first, "Başlık");
}

TEST(PencerePencere, HakkindaPardisoKapali) {
  kmq::cozucu::Ayarlar kapali = kmq::cozucu::ortam_ayarlari();
  kapali.pardiso_kapali = true;
  Pencere p(true, kapali);
  AnaPencere& w = *p.w;
  w.hakkinda();
  ASSERT_TRUE(durum(w).son_ileti.has_value());
  EXPECT_EQ(durum(w).son_ileti->first, "Hakkında");
  std::vector<std::string> satirlar;
  std::stringstream s(durum(w).son_ileti->second);
  for (std::string l; std::getline(s, l);) satirlar.push_back(l);
  ASSERT_GE(satirlar.size(), 10u);
  EXPECT_EQ(satirlar[0], "ORVIK MERIVO 0.1.1");
  EXPECT_EQ(satirlar[1], "");
  EXPECT_EQ(satirlar[2],
            "Tasarımı yapılan parçanın ya da montajın statik mukavemet, doğal frekans ve doğrusal burkulma hesabı "
            "(ilk sürüm, deneme aşaması).");
  EXPECT_EQ(satirlar[4], "Çözücü: doğrudan çözücü SuperLU / çok ızgara.");
  EXPECT_EQ(satirlar[6], hesap::UYARI_YARDIMCI);
  EXPECT_EQ(satirlar[8], "Üçüncü taraf bileşenler (değiştirilmeden, ayrı kitaplık olarak kullanılır):");
  EXPECT_NE(durum(w).son_ileti->second.back(), '\n');
  // With a library the line names the one loaded.
  if (pardiso::yukle(kmq::cozucu::ortam_ayarlari()) != nullptr) {
    Pencere acik;
    acik.w->hakkinda();
    const std::string beklenen = pardiso::onemkl_mi() ? "Çözücü: doğrudan çözücü PARDISO (Intel oneMKL)."
                                                      : "Çözücü: doğrudan çözücü PARDISO (MUMPS katmanı).";
    EXPECT_NE(durum(*acik.w).son_ileti->second.find("\n\n" + beklenen + "\n\n"), std::string::npos);
  }
}

TEST(PencerePencere, DestekTalebi) {
  const std::string adres = destek::adres();
  {
    Pencere p(false);
    AnaPencere& w = *p.w;
    QUrl acilan;
    PencereErisimi::adres_acici(w) = [&](const QUrl& u) {
      acilan = u;
      return false;
    };
    const size_t once = say(gunluk_metni(), "Destek talebi: tarayıcı açılamadı");
    EXPECT_FALSE(w.destek_talebi());
    EXPECT_EQ(S(acilan.toString()), adres);
    const std::string m = "Tarayıcı açılamadı. Destek talebi için bu adresi açın:\n\n" + adres;
    EXPECT_EQ(durum(w).son_ileti, std::make_pair(std::string("Destek talebi"), m));
    ASSERT_NE(PencereErisimi::_destek_kutusu(w), nullptr);
    // The box is open without waiting for the user; the address can be selected.
    EXPECT_TRUE(PencereErisimi::_destek_kutusu(w)->isVisible());
    EXPECT_EQ(PencereErisimi::_destek_kutusu(w)->windowModality(), Qt::WindowModal);
    EXPECT_EQ(S(PencereErisimi::_destek_kutusu(w)->text()), m);
    EXPECT_EQ(PencereErisimi::_destek_kutusu(w)->textInteractionFlags(), Qt::TextSelectableByMouse);
    ASSERT_EQ(PencereErisimi::_destek_kutusu(w)->buttons().size(), 1);
    EXPECT_EQ(S(PencereErisimi::_destek_kutusu(w)->buttons()[0]->text()), "Tamam");
    EXPECT_EQ(say(gunluk_metni(), "Destek talebi: tarayıcı açılamadı"), once + 1);
    PencereErisimi::_destek_kutusu(w)->buttons()[0]->click();
    QTRY_COMPARE(PencereErisimi::_destek_kutusu(w), nullptr);

    // An opener that works: nothing shown, the last message unchanged.
    PencereErisimi::adres_acici(w) = [](const QUrl&) { return true; };
    const size_t acildi = say(gunluk_metni(), "Destek talebi açıldı");
    EXPECT_TRUE(w.destek_talebi());
    EXPECT_EQ(durum(w).son_ileti->second, m);
    EXPECT_EQ(PencereErisimi::_destek_kutusu(w), nullptr);
    EXPECT_EQ(say(gunluk_metni(), "Destek talebi açıldı"), acildi + 1);
  }
  {
    // Silent: the opener is still asked; no box.
    Pencere p;
    int cagri = 0;
    PencereErisimi::adres_acici(*p.w) = [&](const QUrl&) {
      ++cagri;
      return false;
    };
    EXPECT_FALSE(p.w->destek_talebi());
    EXPECT_EQ(cagri, 1);
    EXPECT_EQ(PencereErisimi::_destek_kutusu(*p.w), nullptr);
    EXPECT_EQ(durum(*p.w).son_ileti->first, "Destek talebi");
  }
}

// An error that escapes a slot: one log entry with the kind and message last, no box when silent,
// and the event loop goes on.
TEST(PencerePencere, YakalanmayanHata) {
  Pencere p;
  PencereErisimi::adres_acici(*p.w) = [](const QUrl&) -> bool { throw std::runtime_error("deneme hatası"); };
  // Other tests write to the same log at the same time: count this entry only.
  const std::string kayit =
      "  YAKALANMAYAN HATA\nHata raporu (en içteki yer en altta):\n  menü Destek talebi\n"
      "runtime_error: deneme hatası\n";
  const size_t once = say(gunluk_metni(), kayit);
  p.w->destek_eylemi()->trigger();
  EXPECT_EQ(say(gunluk_metni(), kayit), once + 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  bool dondu = false;
  QTimer::singleShot(0, [&] { dondu = true; });
  QTRY_VERIFY(dondu);

  // Not silent: the box "Beklenmeyen hata" names the log file.
  uygulama().setProperty("_sessiz", false);
  bool goruldu = false;
  kutuyla([&](QMessageBox* k) {
    ASSERT_NE(k, nullptr);
    goruldu = true;
    EXPECT_EQ(k->icon(), QMessageBox::Critical);
    EXPECT_EQ(S(k->windowTitle()), "Beklenmeyen hata");
    EXPECT_EQ(S(k->text()), "\n\nAyrıntı günlükte: " + gunluk::yol().string());
    ASSERT_EQ(k->buttons().size(), 1);
    EXPECT_EQ(S(k->buttons()[0]->text()), "Tamam");
  });
  hata_kancasi("runtime_error", "", "  deneme");
  EXPECT_TRUE(goruldu);
  uygulama().setProperty("_sessiz", true);
}

// An error in an operation that a page's control starts is caught by the window, logged under
// that operation's name, and the event loop goes on: the set-up page's solid choice naming a solid
// the model does not have, the result page's display of a result without its model.
TEST(PencerePencere, SayfadanYakalanmayanHata) {
  Pencere p;
  AnaPencere& w = *p.w;
  const std::string bas = "  YAKALANMAYAN HATA\nHata raporu (en içteki yer en altta):\n  ";
  const std::string kati = bas + "_kati_degisti\nout_of_range: ";
  const std::string ciz = bas + "sonucu_ciz\nruntime_error: Sonucun katısı yok: model köşegeni hesaplanamıyor.\n";
  const size_t kati_once = say(gunluk_metni(), kati), ciz_once = say(gunluk_metni(), ciz);
  hazirlik(w).kati_kutu->addItem("Katı 2", QVariant::fromValue<qlonglong>(2));
  EXPECT_EQ(say(gunluk_metni(), kati), kati_once + 1);
  durum(w).sonuc = std::make_shared<const hesap::Sonuc>();
  sonuc_sayfasi(w).gosterim_kutu->addItem("Eşdeğer gerilme (von Mises), MPa");
  EXPECT_EQ(say(gunluk_metni(), ciz), ciz_once + 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  bool dondu = false;
  QTimer::singleShot(0, [&] { dondu = true; });
  QTRY_VERIFY(dondu);
}

// The hook called on another thread logs there and shows its box later on the GUI thread.
TEST(PencerePencere, BaskaIsParcacigindaHata) {
  uygulama().setProperty("_sessiz", false);
  const std::string kayit =
      "  YAKALANMAYAN HATA\nHata raporu (en içteki yer en altta):\n  deneme\n"
      "logic_error: iş parçacığında\n";
  const size_t once = say(gunluk_metni(), kayit);
  std::thread t([] { hata_kancasi("logic_error", "iş parçacığında", "  deneme"); });
  t.join();
  EXPECT_EQ(say(gunluk_metni(), kayit), once + 1);
  std::string metin;
  std::function<void()> kapat = [&] {
    if (auto* k = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      metin = S(k->text());
      k->done(0);
    } else {
      QTimer::singleShot(20, kapat);
    }
  };
  QTimer::singleShot(20, kapat);
  QTRY_VERIFY(!metin.empty());
  EXPECT_EQ(metin.rfind("iş parçacığında\n\nAyrıntı günlükte: ", 0), 0u);
  uygulama().setProperty("_sessiz", true);
}

// main on an application that exists already: it applies name, translation and silent flag, writes
// the start line, opens the window and returns the event loop's code.
TEST(PencereBaslat, VarOlanUygulama) {
  uygulama();
  EXPECT_TRUE(turkce_kur(&uygulama()));
  QTimer::singleShot(300, [] {
    auto* ana = qobject_cast<AnaPencere*>(qvariant_cast<QObject*>(uygulama().property("_ana")));
    ASSERT_NE(ana, nullptr);
    EXPECT_TRUE(durum(ana).sessiz);
    EXPECT_EQ(ana->pos(), QPoint(-6000, -6000));
    // The file was handed to the calculation-file opener (the ending's case does not matter).
    ASSERT_TRUE(durum(ana).son_ileti.has_value());
    EXPECT_EQ(durum(ana).son_ileti->first, "Hesap dosyası açılamadı");
    QCoreApplication::exit(3);
  });
  const size_t once = say(gunluk_metni(), "Açılış: ORVIK MERIVO 0.1.1, /yok/a.VELK, fikrin klasörü /yok/fikir\n");
  EXPECT_EQ(
      kmq::pencere::main(kmq::cozucu::ortam_ayarlari(), std::string("/yok/a.VELK"), true, std::string("/yok/fikir")),
      3);
  EXPECT_EQ(S(uygulama().applicationName()), "ORVIK MERIVO");
  EXPECT_TRUE(uygulama().property("_sessiz").toBool());
  EXPECT_NE(qvariant_cast<QObject*>(uygulama().property("_turkce")), nullptr);
  EXPECT_EQ(say(gunluk_metni(), "Açılış: ORVIK MERIVO 0.1.1, /yok/a.VELK, fikrin klasörü /yok/fikir\n"), once + 1);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<AnaPencere*>(w), nullptr);
}

namespace {

// Signals of one worker run, in the order the GUI thread received them.
std::vector<std::string> calistir(HesapIsi::Surucu surucu) {
  uygulama();
  HesapIsi is(hesap::Girdi{}, nullptr, std::move(surucu));
  // Receivers live on the GUI thread, as the window's slots do: every signal arrives queued.
  QObject alici;
  std::vector<std::string> olaylar;
  QObject::connect(&is, &HesapIsi::ilerleme, &alici, [&](const QString& s) { olaylar.push_back("ilerleme:" + S(s)); });
  QObject::connect(&is, &HesapIsi::bitti, &alici, [&](SonucPtr r) { olaylar.push_back(r ? "bitti" : "bitti:boş"); });
  QObject::connect(&is, &HesapIsi::hata, &alici, [&](const QString& s) { olaylar.push_back("hata:" + S(s)); });
  QObject::connect(&is, &QThread::finished, &alici, [&] { olaylar.push_back("finished"); });
  is.start();
  EXPECT_TRUE(is.wait(20000));
  for (int i = 0; i < 1000 && (olaylar.empty() || olaylar.back() != "finished"); ++i) QTest::qWait(10);
  return olaylar;
}

}  // namespace

TEST(PencereIs, SinyalSirasi) {
  const auto basarili = calistir([](const hesap::Girdi&, const Ilerleme& il) {
    il("STEP okunuyor: a.step");
    il("Ağ kuruluyor…");
    return hesap::Sonuc{};
  });
  EXPECT_EQ(basarili, (std::vector<std::string>{"ilerleme:STEP okunuyor: a.step", "ilerleme:Ağ kuruluyor…", "bitti",
                                                "finished"}));

  const auto at = [](auto hata) {
    return [hata](const hesap::Girdi&, const Ilerleme& il) -> hesap::Sonuc {
      il("bir");
      throw hata;
    };
  };
  const struct {
    HesapIsi::Surucu surucu;
    std::string metin;
  } hatalar[] = {
      {at(AgHatasi("Hacim ağı boş çıktı.")), "Hacim ağı boş çıktı."},
      {at(SinirHatasi("En az bir yüz sabitlenmeli.")), "En az bir yüz sabitlenmeli."},
      {at(MontajHatasi("Katılar birbirine değmiyor.")), "Katılar birbirine değmiyor."},
      {at(CozumHatasi("Sistem tekil.")), "Sistem tekil."},
      {at(AnahtarHatasi("Malzeme yok ya da değerleri eksik: 'X'")), "Malzeme yok ya da değerleri eksik: 'X'"},
      {at(DosyaYokHatasi("QUOREL malzeme tablosu bulunamadı: /yok")), "QUOREL malzeme tablosu bulunamadı: /yok"},
      {at(AgHatasi("")), ""},
  };
  for (const auto& h : hatalar)
    EXPECT_EQ(calistir(h.surucu), (std::vector<std::string>{"ilerleme:bir", "hata:" + h.metin, "finished"}));

  // Another kind: "Beklenmeyen hata: " with the report, its kind and message last.
  const auto diger = calistir(at(std::domain_error("sıfıra bölme")));
  ASSERT_EQ(diger.size(), 3u);
  EXPECT_EQ(diger[1].rfind("hata:Beklenmeyen hata: sıfıra bölme\n\n", 0), 0u);
  EXPECT_TRUE(diger[1].ends_with("\ndomain_error: sıfıra bölme")) << diger[1];
  EXPECT_EQ(diger[2], "finished");
}

// Every error that is the user's (fatigue, motion, weld, bolt, a missing file) arrives as its own
// sentence, not as an unexpected error; their common base class alone is unexpected.
TEST(PencereIs, KullaniciHatalari) {
  const auto at = [](auto hata) {
    return [hata](const hesap::Girdi&, const Ilerleme&) -> hesap::Sonuc { throw hata; };
  };
  const std::filesystem::filesystem_error yok("okunamadı", "/yok/a.step",
                                              std::make_error_code(std::errc::no_such_file_or_directory));
  const struct {
    HesapIsi::Surucu surucu;
    std::string metin;
  } hatalar[] = {
      {at(YorulmaHatasi("Gerilme oranı R 1'den küçük olmalı.")), "Gerilme oranı R 1'den küçük olmalı."},
      {at(HareketHatasi("Mafsal 2: yüzler aynı katıda.")), "Mafsal 2: yüzler aynı katıda."},
      {at(KaynakHatasi("Dikiş kalınlığı sıfırdan büyük olmalı.")), "Dikiş kalınlığı sıfırdan büyük olmalı."},
      {at(CivataHatasi("Cıvata boyu kısa.")), "Cıvata boyu kısa."},
      {at(yok), yok.what()},
  };
  for (const auto& h : hatalar)
    EXPECT_EQ(calistir(h.surucu), (std::vector<std::string>{"hata:" + h.metin, "finished"}));

  const auto taban = calistir(at(std::invalid_argument("geçersiz")));
  ASSERT_EQ(taban.size(), 2u);
  EXPECT_EQ(taban[0].rfind("hata:Beklenmeyen hata: geçersiz\n\n", 0), 0u) << taban[0];
}

// The worker with the real analysis driver: progress lines, then the result; a material the
// table lacks arrives as the table's own sentence.
TEST(PencereIs, GercekSurucu) {
  uygulama();
  hesap::Girdi g;
  g.dosya = std::string(KMQ_FIKSTUR) + "/kutu_100x50x10.step";
  g.malzeme = "1.0038+AR";
  g.sabitler = {sinir::Sabit({1})};
  g.yukler = {sinir::Kuvvet({2}, {0, 0, -1000})};
  g.frekans_adedi = 0;
  g.kenar = 5.0;
  HesapIsi is(g);
  std::vector<std::string> ilerleme;
  SonucPtr sonuc;
  bool bitti = false;
  QObject alici;
  QObject::connect(&is, &HesapIsi::ilerleme, &alici, [&](const QString& s) { ilerleme.push_back(S(s)); });
  QObject::connect(&is, &HesapIsi::bitti, &alici, [&](SonucPtr r) { sonuc = r; });
  QObject::connect(&is, &HesapIsi::hata, &alici, [&](const QString& s) { ADD_FAILURE() << S(s); });
  QObject::connect(&is, &QThread::finished, &alici, [&] { bitti = true; });
  is.start();
  QTRY_VERIFY_WITH_TIMEOUT(bitti, 120000);
  ASSERT_NE(sonuc, nullptr);
  ASSERT_FALSE(ilerleme.empty());
  EXPECT_EQ(ilerleme[0], "STEP okunuyor: kutu_100x50x10.step");
  EXPECT_GT(sonuc->vm.maxCoeff(), 0.0);

  const auto yok = calistir([](const hesap::Girdi& gi, const Ilerleme& il) {
    hesap::Girdi k = gi;
    k.malzeme = "9.9999";
    return hesap::hesapla(k, il);
  });
  ASSERT_EQ(yok.size(), 2u);
  EXPECT_EQ(yok[0].rfind("hata:Malzeme yok ya da değerleri eksik: '9.9999'", 0), 0u) << yok[0];
  EXPECT_EQ(yok[1], "finished");
}

TEST(PencereIs, BellekYetmedi) {
  const auto bellek = [] {
    return [](const hesap::Girdi&, const Ilerleme&) -> hesap::Sonuc { throw std::bad_alloc(); };
  };
  const struct {
    std::optional<uint64_t> bayt;
    std::string parca;
  } durumlar[] = {
      {uint64_t{1294467072}, "yetmedi (hesap başlarken boş bellek 1.234 MB).\n\n"},  // 1234.5 MiB
      {std::nullopt, "yetmedi.\n\n"},
  };
  for (const auto& d : durumlar) {
    pardiso::bos_bellek_okuyucu([b = d.bayt] { return b; });
    const auto o = calistir(bellek());
    pardiso::bos_bellek_okuyucu({});
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0], "hata:" + bellek_iletisi(d.bayt ? 1234.5 : 0.0));
    EXPECT_NE(o[0].find(d.parca), std::string::npos) << o[0];
    EXPECT_EQ(o[1], "finished");
  }
}

namespace {

// A square plate folded by 90° along x = L (faces 1 and 2), quadratic triangles on a (2m+1)² grid.
struct Katlanmis {
  Noktalar P;
  Sinir6 s;
  TamVektor yuz;
  Vektor deger;
  Katlanmis(double L, int m) {
    const int n = 2 * m + 1;
    P.resize(n * n, 3);
    deger.resize(n * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const double u = 2 * L * i / (n - 1), v = L * j / (n - 1);
        if (u <= L)
          P.row(n * j + i) << u, v, 0;
        else
          P.row(n * j + i) << L, v, u - L;
        deger(n * j + i) = 250.0 * u / (2 * L);
      }
    auto id = [n](int i, int j) { return int64_t{n * j + i}; };
    s.resize(2 * m * m, 6);
    yuz.resize(2 * m * m);
    int r = 0;
    for (int j = 0; j < n - 1; j += 2)
      for (int i = 0; i < n - 1; i += 2) {
        const int f = (i < m) ? 1 : 2;
        s.row(r) << id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i + 1, j), id(i + 2, j + 1), id(i + 1, j + 1);
        yuz(r++) = f;
        s.row(r) << id(i, j), id(i + 2, j + 2), id(i, j + 2), id(i + 1, j + 1), id(i + 1, j + 2), id(i, j + 1);
        yuz(r++) = f;
      }
  }
};

fs::path resim_klasoru() {
  const fs::path k = fs::path(KMQ_INSA) / "pencere_resimleri";
  fs::create_directories(k);
  return k;
}

}  // namespace

// Pictures of the window: a box with a selected face, and a result map with its scale.
TEST(PencerePencere, Resimler) {
  Pencere p;
  AnaPencere& w = *p.w;
  QTRY_VERIFY_WITH_TIMEOUT(w.goruntu()->hazir(), 10000);
  w.goruntu()->model_goster(BRepPrimAPI_MakeBox(100, 60, 20).Shape());
  w.goruntu()->yuz_renkleri({{6, goruntu::RENK_SECILI}});
  const fs::path kutu = resim_klasoru() / "kutu.png";
  pencere_resmi(&w, w.goruntu(), kutu.string());
  EXPECT_GE(fs::file_size(kutu), 20000u);
  EXPECT_FALSE(fs::exists(kutu.string() + ".3b.png"));

  // The set-up page's lower half with the fatigue group ticked and a load collective.
  hazirlik(w).yorulma_kutu->setChecked(true);
  hazirlik(w).yorulma_genlik->setCurrentIndex(1);
  auto* kaydir = qobject_cast<QScrollArea*>(w.sekmeler()->widget(0));
  QApplication::processEvents();
  kaydir->verticalScrollBar()->setValue(kaydir->verticalScrollBar()->maximum());
  const fs::path yorulma = resim_klasoru() / "yorulma.png";
  pencere_resmi(&w, w.goruntu(), yorulma.string());
  EXPECT_TRUE(hazirlik(w).kollektif_tablo->isVisible());

  Katlanmis k(100, 8);
  const double ust = 250.0;
  const rapor::Kanallar kanal = rapor::renkler(k.deger / ust);
  goruntu::DugumRenkleri renk(k.P.rows(), 3);
  for (Eigen::Index i = 0; i < k.P.rows(); ++i)
    for (int c = 0; c < 3; ++c) renk(i, c) = static_cast<uint8_t>(kanal(i, c));
  w.olcek()->show();
  QApplication::processEvents();
  w.goruntu()->sonuc_goster(k.P, k.s, k.yuz, renk, true);
  w.olcek()->ayarla(0, ust, "Eşdeğer gerilme, MPa", 1, false);
  w.goruntu()->isaret("en_buyuk", Eigen::Vector3d(100, 50, 100), "En büyük 250,0 MPa", RENK_EN_BUYUK);
  w.sekmeler()->setCurrentIndex(1);
  const fs::path sonuc = resim_klasoru() / "sonuc.png";
  pencere_resmi(&w, w.goruntu(), sonuc.string());
  EXPECT_GE(fs::file_size(sonuc), 20000u);
  EXPECT_FALSE(fs::exists(sonuc.string() + ".3b.png"));
  // The scale's bar in the picture: red at the top, blue at the bottom.
  QImage i(QString::fromStdString(sonuc.string()));
  ASSERT_FALSE(i.isNull());
  const QPoint o = w.olcek()->mapTo(&w, QPoint(0, 0));
  const int hf = QFontMetrics(w.olcek()->font()).height();
  const OlcekGeometrisi g = olcek_geometrisi(w.olcek()->height(), hf);
  const QColor tepe = i.pixelColor(o.x() + g.x0 + g.w / 2, o.y() + g.y0 + 1);
  const QColor dip = i.pixelColor(o.x() + g.x0 + g.w / 2, o.y() + g.y0 + g.h - 2);
  EXPECT_NEAR(tepe.red(), 230, 3);
  EXPECT_LT(tepe.green() + tepe.blue(), 6);
  EXPECT_EQ(dip.blue(), 255);
  EXPECT_LT(dip.red() + dip.green(), 6);
  EXPECT_EQ(w.olcek()->etiketler()[1], "200,0");

  // An assembly's longer texts: the scale's title and the largest-value marker, here in the
  // middle of the view.
  w.olcek()->ayarla(0, ust, "Eşdeğer gerilme, MPa (mesnet ve bağ dışı)", 1, true);
  {
    goruntu::Occ& oc = w.goruntu()->occ();
    int W = 0, H = 0;
    oc.pencere->Size(W, H);
    double X, Y, Z;
    oc.gorunum->Convert(W / 2, H / 2, X, Y, Z);
    w.goruntu()->isaret("en_buyuk", Eigen::Vector3d(X, Y, Z), "En büyük (mesnet ve bağ dışı) 250,0 MPa · katı 2",
                        RENK_EN_BUYUK);
  }
  const fs::path montaj = resim_klasoru() / "montaj_sonuc.png";
  pencere_resmi(&w, w.goruntu(), montaj.string());
  // The title takes three lines: the bar starts below the third, with the scale's red at its top.
  ASSERT_EQ(w.olcek()->baslik_satiri(), 3);
  const OlcekGeometrisi g3 = olcek_geometrisi(w.olcek()->height(), hf, 3);
  EXPECT_EQ(g3.y0, g.y0 + hf);
  QImage m(QString::fromStdString(montaj.string()));
  ASSERT_FALSE(m.isNull());
  EXPECT_NEAR(m.pixelColor(o.x() + g3.x0 + g3.w / 2, o.y() + g3.y0 + 1).red(), 230, 3);
  // The bar's red no longer covers the title's third line.
  const QColor baslik = m.pixelColor(o.x() + g3.x0 + g3.w / 2, o.y() + g3.y0 - hf / 2);
  EXPECT_FALSE(baslik.red() > 200 && baslik.green() < 40 && baslik.blue() < 40);
}
