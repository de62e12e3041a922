// The bolted-connection dialog as a real widget of the main window under an X server (Xvfb):
// its start state, positions, the record it builds, the torque table, the result text, the load
// from an assembly result, the report and its file name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>

#include "kmq/ag/cad.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/json.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using kmq::pencere::PencereErisimi;
using kmq::pencere::ic::denetimler;
using kmq::pencere::ic::durum;
using namespace kmq::civata_penceresi;
using kmq::pencere::AnaPencere;
namespace fs = std::filesystem;

namespace {

QApplication& uygulama() {
  static int argc = 1;
  static char ad[] = "civatapenceresi_pencere_test";
  static char* argv[] = {ad, nullptr};
  static QApplication* a = [] {
    // The generated torque table of this build.
    setenv("KMQ_TORK_TABLOSU", KMQ_INSA "/veri/civata_tork.json", 1);
    return new QApplication(argc, argv);
  }();
  return *a;
}

std::string S(const QString& s) { return s.toStdString(); }

fs::path klasor() {
  const fs::path k = fs::temp_directory_path() / ("civatapenceresi_" + std::to_string(getpid()));
  fs::create_directories(k);
  return k;
}

// The work folder goes when the tests end.
struct Temizlik : testing::Environment {
  void TearDown() override {
    std::error_code h;
    fs::remove_all(klasor(), h);
  }
};
const testing::Environment* const temizlik = testing::AddGlobalTestEnvironment(new Temizlik);

// A silent main window (messages recorded in son_ileti, no boxes) and its dialog.
struct Kurulum {
  std::unique_ptr<AnaPencere> w;
  CivataPenceresi* d = nullptr;
  explicit Kurulum(CivataPenceresi::Bileske bileske = {}) {
    uygulama().setProperty("_sessiz", true);
    w.reset(new AnaPencere(kmq::cozucu::ortam_ayarlari(), true));
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    if (bileske)
      d = new CivataPenceresi(w.get(), std::move(bileske));
    else
      d = w->civata_ac();
  }
  std::pair<std::string, std::string> ileti() const { return durum(*w).son_ileti.value_or(std::make_pair("", "")); }
};

QPushButton* dugme(QWidget* w, const std::string& metin) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (S(b->text()) == metin) return b;
  ADD_FAILURE() << "no button " << metin;
  return nullptr;
}

std::vector<std::string> ogeler(const QComboBox* k) {
  std::vector<std::string> v;
  for (int i = 0; i < k->count(); ++i) v.push_back(S(k->itemText(i)));
  return v;
}

// Stress area of a coarse metric thread: π/4 ((d2 + d3)/2)², d2 = d − 0.6495 P, d3 = d − 1.2269 P.
double gerilme_alani(double d, double P) {
  const double d2 = d - 0.6495 * P, d3 = d - 1.2269 * P;
  return std::numbers::pi / 4.0 * std::pow((d2 + d3) / 2.0, 2);
}

std::vector<std::string> satirlar(const QPlainTextEdit* t) {
  std::vector<std::string> v;
  std::stringstream s(S(t->toPlainText()));
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

int pdf_sayfa_sayisi(const fs::path& pdf) {
  std::istringstream bilgi(test_yardimci::komut("pdfinfo " + test_yardimci::tirnak(pdf.string()) + " 2>/dev/null"));
  int n = -1;
  for (std::string satir; std::getline(bilgi, satir);)
    if (std::sscanf(satir.c_str(), "Pages: %d", &n) == 1) break;
  return n;
}

}  // namespace

TEST(CivataPenceresi, AcilisDurumuVeTekPencere) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  EXPECT_EQ(k.w->civata_penceresi(), &d);
  EXPECT_EQ(d.parent(), k.w.get());
  EXPECT_TRUE(d.isWindow());
  EXPECT_FALSE(d.isVisible());  // a silent window makes the dialog but does not show it
  EXPECT_EQ(k.w->civata_ac(), &d);
  EXPECT_EQ(k.w->findChildren<CivataPenceresi*>().size(), 1);
  // The menu item reaches the same dialog.
  for (QAction* a : k.w->menuBar()->actions())
    if (a->menu() != nullptr)
      for (QAction* b : a->menu()->actions())
        if (S(b->text()) == "Cıvata bağlantısı…") b->trigger();
  EXPECT_EQ(k.w->findChildren<CivataPenceresi*>().size(), 1);
  EXPECT_FALSE(durum(*k.w).son_ileti.has_value());

  EXPECT_EQ(S(d.windowTitle()), "Cıvata bağlantısı (EN 1993-1-8'e dayalı yaklaşık)");
  EXPECT_EQ(d.size(), QSize(560, 820));
  EXPECT_EQ(ogeler(denetimler(d).boyut),
            (std::vector<std::string>{"M3", "M4", "M5", "M6", "M8", "M10", "M12", "M14", "M16", "M18", "M20", "M22",
                                      "M24", "M27", "M30", "M33", "M36"}));
  EXPECT_EQ(S(denetimler(d).boyut->currentText()), "M12");
  EXPECT_EQ(ogeler(denetimler(d).sinif), (std::vector<std::string>{"4.6", "5.6", "8.8", "10.9", "12.9"}));
  EXPECT_EQ(S(denetimler(d).sinif->currentText()), "8.8");
  EXPECT_EQ(ogeler(denetimler(d).kesme_yeri), (std::vector<std::string>{"Dişli kısımda (A_s)", "Gövdede (π d²/4)"}));
  EXPECT_EQ(denetimler(d).kesme_yeri->currentIndex(), 0);
  EXPECT_EQ(denetimler(d).kesme_sayisi->value(), 1);
  EXPECT_EQ(denetimler(d).kesme_sayisi->maximum(), 10);
  EXPECT_EQ(S(denetimler(d).on_yuk->text()), "yok (ön yüksüz)");
  EXPECT_EQ(ogeler(denetimler(d).tork_mu),
            (std::vector<std::string>{"μ 0,08", "μ 0,10", "μ 0,12", "μ 0,14", "μ 0,16", "μ 0,20", "μ 0,24"}));
  EXPECT_EQ(S(denetimler(d).tork_mu->currentText()), "μ 0,12");
  EXPECT_DOUBLE_EQ(denetimler(d).tork_mu->currentData().toDouble(), 0.12);
  EXPECT_EQ(ogeler(denetimler(d).tork_bas),
            (std::vector<std::string>{"altı köşe baş", "imbus (silindirik başlı)", "somundan sıkma"}));
  EXPECT_EQ(S(denetimler(d).tork_bas->currentData().toString()), "alti_kose");
  EXPECT_EQ(S(denetimler(d).tork_etiket->text()), "");
  EXPECT_EQ(S(denetimler(d).mu->text()), "yok");
  EXPECT_EQ(denetimler(d).yuzey_sayisi->value(), 1);
  EXPECT_EQ(denetimler(d).konum_tablo->rowCount(), 0);
  EXPECT_EQ(S(denetimler(d).konum_tablo->horizontalHeaderItem(0)->text()), "u");
  EXPECT_EQ(S(denetimler(d).konum_tablo->horizontalHeaderItem(1)->text()), "v");
  for (const double y : d.yukler()) EXPECT_EQ(y, 0.0);
  EXPECT_EQ(S(denetimler(d).kume->text()), "");
  EXPECT_EQ(S(denetimler(d).kume->placeholderText()), "ör. 2, 3");
  EXPECT_EQ(S(denetimler(d).sonuc_metni->toPlainText()), "");
  EXPECT_TRUE(denetimler(d).sonuc_metni->isReadOnly());
  EXPECT_FALSE(durum(d).cerceve || durum(d).sonuc || durum(d).montaj_yuku || durum(d).tork);

  // 0 in the preload and friction boxes shows "none" again.
  denetimler(d).on_yuk->setValue(5000);
  denetimler(d).mu->setValue(0.2);
  EXPECT_EQ(S(denetimler(d).on_yuk->text()), "5.000 N");
  denetimler(d).on_yuk->selectAll();
  QTest::keyClicks(denetimler(d).on_yuk, "0");
  QTest::keyClick(denetimler(d).on_yuk, Qt::Key_Return);
  denetimler(d).mu->setValue(0);
  EXPECT_EQ(S(denetimler(d).on_yuk->text()), "yok (ön yüksüz)");
  EXPECT_EQ(S(denetimler(d).mu->text()), "yok");
}

// A window that is not silent shows the dialog modeless; closing only hides it.
TEST(CivataPenceresi, GosterKapatYenidenAc) {
  uygulama().setProperty("_sessiz", false);
  AnaPencere w(kmq::cozucu::ortam_ayarlari(), false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  CivataPenceresi* d = w.civata_ac();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  d->konum_ekle(3, 4);
  denetimler(*d).sonuc_metni->setPlainText("metin");
  d->close();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(w.civata_ac(), d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->konumlar(), (std::vector<civata::Cift>{{3.0, 4.0}}));
  EXPECT_EQ(S(denetimler(*d).sonuc_metni->toPlainText()), "metin");
  d->close();
  w.close();
}

TEST(CivataPenceresi, KonumTablosu) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  EXPECT_TRUE(d.konumlar().empty());
  dugme(&d, "Konumu sil")->click();  // nothing to remove
  EXPECT_EQ(denetimler(d).konum_tablo->rowCount(), 0);
  d.konum_ekle(2000000, -3);  // held to the box's range
  EXPECT_EQ(d.konumlar(), (std::vector<civata::Cift>{{1000000.0, -3.0}}));
  dugme(&d, "Konum ekle")->click();
  dugme(&d, "Konum ekle")->click();
  EXPECT_EQ(d.konumlar(), (std::vector<civata::Cift>{{1000000.0, -3.0}, {0.0, 0.0}, {0.0, 0.0}}));
  d.konum_ekle(1.234, 5.678);  // two decimals
  EXPECT_EQ(d.konumlar().back(), (civata::Cift{1.23, 5.68}));

  // No current row: the first goes; a current row: that row goes, the others keep their order.
  denetimler(d).konum_tablo->setCurrentCell(-1, -1);
  dugme(&d, "Konumu sil")->click();
  EXPECT_EQ(d.konumlar(), (std::vector<civata::Cift>{{0.0, 0.0}, {0.0, 0.0}, {1.23, 5.68}}));
  d.konum_ekle(7, 8);
  denetimler(d).konum_tablo->setCurrentCell(1, 0);
  dugme(&d, "Konumu sil")->click();
  EXPECT_EQ(d.konumlar(), (std::vector<civata::Cift>{{0.0, 0.0}, {1.23, 5.68}, {7.0, 8.0}}));
}

TEST(CivataPenceresi, BaglantiKaydi) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  denetimler(d).boyut->setCurrentText("M20");
  denetimler(d).sinif->setCurrentText("10.9");
  denetimler(d).kesme_yeri->setCurrentIndex(1);
  denetimler(d).kesme_sayisi->setValue(2);
  denetimler(d).yuzey_sayisi->setValue(3);
  d.konum_ekle(-40, 25.5);
  d.konum_ekle(40, -25.5);
  denetimler(d).F_A->setValue(1500.25);
  denetimler(d).F_Qu->setValue(-200);
  denetimler(d).F_Qv->setValue(300);
  for (QDoubleSpinBox* m : {denetimler(d).M_t, denetimler(d).M_u, denetimler(d).M_v}) m->setValue(1.0);
  civata::Baglanti b = d.baglanti();
  EXPECT_EQ(b.boyut, "M20");
  EXPECT_EQ(b.sinif, "10.9");
  EXPECT_EQ(b.konumlar, (std::vector<civata::Cift>{{-40.0, 25.5}, {40.0, -25.5}}));
  EXPECT_DOUBLE_EQ(b.F_A, 1500.3);  // one decimal
  EXPECT_EQ(b.F_Q, (civata::Cift{-200.0, 300.0}));
  EXPECT_DOUBLE_EQ(b.M_t, 1000.0);  // N·m in the box, N·mm in the record
  EXPECT_DOUBLE_EQ(b.M_u, 1000.0);
  EXPECT_DOUBLE_EQ(b.M_v, 1000.0);
  EXPECT_FALSE(b.kesme_disli);
  EXPECT_EQ(b.kesme_duzlemi, 2);
  EXPECT_EQ(b.surtunme_yuzeyi, 3);
  EXPECT_FALSE(b.on_yuk.has_value());
  EXPECT_FALSE(b.mu.has_value());
  EXPECT_FALSE(b.tork.has_value());
  EXPECT_EQ(b.gamma_M2, 1.25);
  denetimler(d).on_yuk->setValue(1234.4);
  denetimler(d).mu->setValue(0.3);
  b = d.baglanti();
  EXPECT_EQ(b.on_yuk, 1234.0);
  EXPECT_EQ(b.mu, 0.3);
}

TEST(CivataPenceresi, TorkTablosundanOnYuk) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  // The row as the table file holds it.
  std::ifstream f(KMQ_INSA "/veri/civata_tork.json");
  std::stringstream s;
  s << f.rdbuf();
  const json::Deger tablo = json::oku(s.str());
  const json::Deger* satir = nullptr;
  for (const json::Deger& r : tablo["satirlar"].dizi())
    if (r["boyut"].metin() == "M12" && r["sinif"].metin() == "8.8" && std::abs(r["muG"].sayi() - 0.12) < 1e-9 &&
        r["bas"].metin() == "alti_kose")
      satir = &r;
  ASSERT_NE(satir, nullptr);

  dugme(&d, "Tablodan al")->click();
  ASSERT_TRUE(durum(d).tork.has_value());
  EXPECT_EQ(denetimler(d).on_yuk->value(), std::nearbyint((*satir)["FM_N"].sayi()));
  char ma[32];
  std::snprintf(ma, sizeof ma, "%.1f", (*satir)["MA_Nm"].sayi());
  std::string ma_metin = ma;
  ma_metin[ma_metin.find('.')] = ',';
  EXPECT_EQ(S(denetimler(d).tork_etiket->text()), "Sıkma torku M_A " + ma_metin + " N·m (ORVIK TAVREL tablosu)");
  EXPECT_TRUE(d.baglanti().tork.has_value());

  // The row goes to the check only while size and class match; μ and head are not compared.
  denetimler(d).boyut->setCurrentText("M16");
  EXPECT_FALSE(d.baglanti().tork.has_value());
  denetimler(d).boyut->setCurrentText("M12");
  denetimler(d).tork_mu->setCurrentIndex(0);
  denetimler(d).tork_bas->setCurrentIndex(2);
  EXPECT_TRUE(d.baglanti().tork.has_value());
  denetimler(d).sinif->setCurrentText("10.9");
  EXPECT_FALSE(d.baglanti().tork.has_value());
  denetimler(d).sinif->setCurrentText("8.8");

  // Preload box at "none" with the row passed: the check takes the row's F_M, no missing-preload warning.
  const double F_M = denetimler(d).on_yuk->value();
  denetimler(d).on_yuk->setValue(0);
  d.konum_ekle(0, 0);
  const civata::Sonuc* r = d.hesapla();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->baglanti.on_yuk, (*satir)["FM_N"].sayi());
  EXPECT_EQ(S(denetimler(d).sonuc_metni->toPlainText()).find("Ön yük verilmedi"), std::string::npos);

  // A failed lookup (no hexagon socket M18 in the table) clears the row, keeps box and line.
  denetimler(d).on_yuk->setValue(F_M);
  const QString cizgi = denetimler(d).tork_etiket->text();
  denetimler(d).boyut->setCurrentText("M18");
  denetimler(d).tork_bas->setCurrentIndex(1);
  EXPECT_FALSE(d.tablodan_al());
  EXPECT_FALSE(durum(d).tork.has_value());
  EXPECT_EQ(k.ileti().first, "Cıvata bağlantısı");
  EXPECT_EQ(k.ileti().second.rfind("Tabloda yok: M18 8.8, μ 0.08, imbus (silindirik başlı) (μ: ", 0), 0u)
      << k.ileti().second;
  EXPECT_EQ(denetimler(d).on_yuk->value(), F_M);
  EXPECT_EQ(denetimler(d).tork_etiket->text(), cizgi);
  denetimler(d).boyut->setCurrentText("M12");
  EXPECT_FALSE(d.baglanti().tork.has_value());
}

// M12 8.8 (f_ub 800 MPa), one bolt: F_t,Rd = 0.9 f_ub A_s / 1.25, F_v,Rd = 0.6 f_ub A_s / 1.25,
// F_p,C = 0.7 f_ub A_s with A_s = 84.266 mm².
TEST(CivataPenceresi, SonucMetni) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  const double A_s = gerilme_alani(12, 1.75);
  const double F_t_Rd = 0.9 * 800 * A_s / 1.25;
  ASSERT_NEAR(A_s, 84.266, 1e-3);

  // Empty table: the check's message, nothing changes.
  denetimler(d).sonuc_metni->setPlainText("önceki");
  dugme(&d, "Hesapla")->click();
  EXPECT_EQ(k.ileti(),
            std::make_pair(std::string("Cıvata bağlantısı"), std::string("En az bir cıvata konumu gerekli.")));
  EXPECT_EQ(S(denetimler(d).sonuc_metni->toPlainText()), "önceki");
  EXPECT_FALSE(durum(d).sonuc.has_value());

  // Tension at 1.004 of the resistance: written 1,004, not 1,00, beside "not satisfied".
  d.konum_ekle(0, 0);
  denetimler(d).F_A->setValue(1.004 * F_t_Rd);  // 48731.6 N
  dugme(&d, "Hesapla")->click();
  ASSERT_TRUE(durum(d).sonuc.has_value());
  EXPECT_EQ(satirlar(denetimler(d).sonuc_metni),
            (std::vector<std::string>{
                "A_s 84,3 mm²; F_t,Rd 48,54 kN, F_v,Rd 32,36 kN, F_p,C 47,19 kN",
                "Cıvata 1: eksenel 48.732 N, kesme 0 N — 1,004 (çekme (F_t / F_t,Rd))",
                "Karar: cıvata 1, çekme (F_t / F_t,Rd) kullanım oranı 1,004 — SAĞLANMIYOR (> 1)",
                "UYARI: Ön yük verilmedi: yalnız ön yüksüz dirençler (çekme, kesme, birleşik) denetlendi.",
                "UYARI: Ezilme (levha kalınlığı, kenar uzaklığı), zımbalama ve kaldıraç etkisi denetlenmedi.",
                "UYARI: CIVATA BAĞLANTISI: cıvata 1, çekme (F_t / F_t,Rd) kullanım oranı 1,004 > 1 — bağlantı bu yükü "
                "taşımaz.",
                std::string(civata::KAYNAK) + "."}));

  // Whole newtons, halves to the even neighbour: 2.5 N -> 2, two bolts sharing 7 N -> 3.5 N each -> 4.
  struct Durum {
    int civata;
    double F_A;
    std::string eksenel;
  };
  for (const Durum& c :
       {Durum{1, 2.5, "eksenel 2 N"}, Durum{2, 7.0, "eksenel 4 N"}, Durum{1, 12345, "eksenel 12.345 N"}}) {
    denetimler(d).konum_tablo->setRowCount(0);
    for (int i = 0; i < c.civata; ++i) d.konum_ekle(10.0 * i, 0);
    denetimler(d).F_A->setValue(c.F_A);
    ASSERT_NE(d.hesapla(), nullptr);
    const std::vector<std::string> l = satirlar(denetimler(d).sonuc_metni);
    for (int i = 0; i < c.civata; ++i)
      EXPECT_EQ(l[1 + i].rfind("Cıvata " + std::to_string(i + 1) + ": " + c.eksenel + ", kesme 0 N — ", 0), 0u)
          << l[1 + i];
    EXPECT_NE(l[1 + c.civata].find("sağlanıyor (≤ 1)"), std::string::npos) << l[1 + c.civata];
  }

  // Preload 1000 N, one bolt: opening F_A / F_V of exactly 1 is satisfied; with F_A above F_V the
  // remaining clamp force is gone, the slip ratio is infinite, written "—", and governs.
  denetimler(d).konum_tablo->setRowCount(0);
  d.konum_ekle(0, 0);
  denetimler(d).on_yuk->setValue(1000);
  denetimler(d).F_A->setValue(1000);
  ASSERT_NE(d.hesapla(), nullptr);
  std::vector<std::string> l = satirlar(denetimler(d).sonuc_metni);
  EXPECT_EQ(l[1], "Cıvata 1: eksenel 1.000 N, kesme 0 N — 1,00 (açılma (F_A / F_V))");
  EXPECT_EQ(l[2], "Karar: cıvata 1, açılma (F_A / F_V) kullanım oranı 1,00 — sağlanıyor (≤ 1)");
  denetimler(d).mu->setValue(0.3);
  denetimler(d).F_A->setValue(2000);
  denetimler(d).F_Qu->setValue(100);
  ASSERT_NE(d.hesapla(), nullptr);
  l = satirlar(denetimler(d).sonuc_metni);
  EXPECT_EQ(l[1], "Cıvata 1: eksenel 2.000 N, kesme 100 N — — (kayma, ön yükle (F_Q / μ (F_V − F_A)))");
  EXPECT_EQ(l[2], "Karar: cıvata 1, kayma, ön yükle (F_Q / μ (F_V − F_A)) kullanım oranı — — SAĞLANMIYOR (> 1)");
  denetimler(d).on_yuk->setValue(0);
  denetimler(d).mu->setValue(0);
  denetimler(d).F_Qu->setValue(0);

  // A failed check keeps the last result and text.
  const std::string onceki = S(denetimler(d).sonuc_metni->toPlainText());
  denetimler(d).sinif->setCurrentText("4.6");
  denetimler(d).konum_tablo->setRowCount(0);
  EXPECT_EQ(d.hesapla(), nullptr);
  EXPECT_EQ(S(denetimler(d).sonuc_metni->toPlainText()), onceki);
  EXPECT_EQ(durum(d).sonuc->baglanti.sinif, "8.8");
}

TEST(CivataPenceresi, KatiListesi) {
  struct Durum {
    std::string metin;
    std::optional<std::vector<int64_t>> liste;
  };
  const std::vector<Durum> durumlar{
      {"2;3 4", std::vector<int64_t>{2, 3, 4}},
      {"2,,3", std::vector<int64_t>{2, 3}},
      {" 3 , 1;1 ", std::vector<int64_t>{3, 1, 1}},
      {"+2, -1", std::vector<int64_t>{2, -1}},
      {"", std::vector<int64_t>{}},
      {"99999999999999999999999", std::vector<int64_t>{INT64_MAX}},
      {"2.5", std::nullopt},
      {"2, a", std::nullopt},
      {"-", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const Durum& c : durumlar) EXPECT_EQ(kume_oku(c.metin), c.liste) << c.metin;
}

// The load from an assembly result through a stand-in resultant (the real one is in the assembly test).
TEST(CivataPenceresi, MontajYukuVeKaynagi) {
  std::vector<std::vector<int64_t>> cagrilar;
  Kurulum k([&cagrilar](const hesap::Sonuc&, const std::vector<int64_t>& kume, const civata::Vek3& m,
                        const civata::Vek3& n, const civata::Vek3& u) {
    if (kume.empty() || kume.back() > 2) throw CivataHatasi("Küme katıları 1 … 2 arasında olmalı.");
    cagrilar.push_back(kume);
    civata::AraYuzYuku y;
    y.F_A = 12.34;
    y.F_Q = {-5.0, 6.0};
    y.M_t = 1234567.0;
    y.M_u = -2000.0;
    y.M_v = 0.4;
    y.merkez = {m[0], m[1], 20.0};
    y.normal = {0.0, 0.0, -1.0};
    y.u = u;
    y.v = {0.0, -1.0, 0.0};
    y.cevrildi = n[2] > 0.0;  // turned the first time, then already pointing towards the solids
    return y;
  });
  CivataPenceresi& d = *k.d;
  d.konum_ekle(10, 20);
  d.konum_ekle(-30, -40);
  denetimler(d).kume->setText("2;1 2");

  // No result, a single part's result, then no frame: each its own warning, nothing changes.
  EXPECT_FALSE(d.montajdan_al());
  EXPECT_EQ(k.ileti().second, "Önce montaj hesabı yapın (birden çok katılı parça, Hesapla).");
  auto r = std::make_shared<hesap::Sonuc>();
  durum(*k.w).sonuc = r;
  EXPECT_FALSE(d.montajdan_al());
  EXPECT_EQ(k.ileti().second, "Önce montaj hesabı yapın (birden çok katılı parça, Hesapla).");
  r->montaj = std::make_shared<montaj::Bilgi>();
  EXPECT_FALSE(d.montajdan_al());
  EXPECT_EQ(k.ileti(), std::make_pair(std::string("Cıvata bağlantısı"),
                                      std::string("Önce cıvata konumlarını seçili delik yüzlerinden alın (eksen ve "
                                                  "merkez oradan).")));
  EXPECT_FALSE(d.yuk_kaynagi().has_value());

  durum(d).cerceve = Cerceve{{1, 2, 3}, {0, 0, 1}, {1, 0, 0}};
  denetimler(d).kume->setText("2.5");
  EXPECT_FALSE(d.montajdan_al());
  EXPECT_EQ(k.ileti().second, "Katı numaralarını virgülle yazın (ör. 2, 3).");
  denetimler(d).kume->setText("");
  EXPECT_FALSE(d.montajdan_al());
  EXPECT_EQ(k.ileti().second, "Küme katıları 1 … 2 arasında olmalı.");
  EXPECT_TRUE(cagrilar.empty());
  EXPECT_FALSE(durum(d).montaj_yuku.has_value());

  durum(*k.w).hesap_yolu = "/hesap/iki_blok.velk";
  durum(*k.w).yol = "/cizim/iki_blok.step";
  denetimler(d).kume->setText("2;1 2");
  ASSERT_TRUE(d.montajdan_al());
  EXPECT_EQ(cagrilar.back(), (std::vector<int64_t>{2, 1, 2}));
  // N into the force boxes (0.1 N), N·mm / 1000 into the moment boxes (0.001 N·m).
  EXPECT_EQ(d.yukler(), (Yukler{12.3, -5.0, 6.0, 1234.567, -2.0, 0.0}));
  // The axis turned: every v changes sign, every u stays.
  EXPECT_EQ(d.konumlar(), (std::vector<civata::Cift>{{10.0, -20.0}, {-30.0, 40.0}}));
  ASSERT_TRUE(durum(d).cerceve.has_value());
  EXPECT_EQ(durum(d).cerceve->normal, (civata::Vek3{0, 0, -1}));
  EXPECT_EQ(durum(d).cerceve->merkez, (civata::Vek3{1, 2, 20}));
  const std::optional<Satirlar> satir = d.yuk_kaynagi();
  ASSERT_TRUE(satir.has_value());
  ASSERT_EQ(satir->size(), 3u);
  EXPECT_EQ((*satir)[0].second,
            "montaj hesabından (iki_blok.velk): bir yandaki katıların (2, 1, 2) öbürlerine bağlarla aktardığı kuvvet "
            "ve moment (ara yüz bileşkesi)");
  EXPECT_EQ((*satir)[2].second, "(1,000; 2,000; 20,000) mm (ara yüz düzleminde)");

  // Same solids again: the axis already points the right way, the table stays.
  ASSERT_TRUE(d.montajdan_al());
  EXPECT_EQ(d.konumlar(), (std::vector<civata::Cift>{{10.0, -20.0}, {-30.0, 40.0}}));

  // A changed box turns the source into "entered by hand"; set back exactly, the rows return.
  denetimler(d).M_u->setValue(-2.001);
  EXPECT_EQ(d.yuk_kaynagi(), (Satirlar{{"Yükün kaynağı",
                                        "elle girildi (montaj sonucundan alınan değerler sonra "
                                        "değiştirildi)"}}));
  d.konum_ekle(1, 1);
  denetimler(d).kume->setText("1");
  EXPECT_EQ(d.yuk_kaynagi()->size(), 1u);  // positions and the solid list play no part
  denetimler(d).M_u->setValue(-2.0);
  EXPECT_EQ(d.yuk_kaynagi(), satir);
  // A failed attempt leaves the stored load.
  denetimler(d).kume->setText("7");
  EXPECT_FALSE(d.montajdan_al());
  EXPECT_EQ(d.yuk_kaynagi(), satir);

  // Without a calculation file the STEP file names the source.
  durum(*k.w).hesap_yolu.reset();
  denetimler(d).kume->setText("1");
  ASSERT_TRUE(d.montajdan_al());
  EXPECT_EQ(d.yuk_kaynagi()->front().second.rfind("montaj hesabından (iki_blok.step): ", 0), 0u);
}

// Two stacked blocks with four holes, bonded at z = 20; the lower one clamped at z = 0, the upper one
// loaded on its top by (1000, 0, 5000) N. Equilibrium of the upper block: the bond passes that force
// and, about the interface centre (0, 0, 20), the moment 20 mm · 1000 N = 20 N·m about y.
TEST(CivataPenceresi, MontajHesabindanDeliklerYukVeRapor) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  const fs::path step = klasor() / "iki_blok_delikli.step";
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "iki_blok_delikli.step", step, fs::copy_options::overwrite_existing);
  durum(*k.w).katilar = ag::step_oku(step);
  ASSERT_EQ(durum(*k.w).katilar.size(), 2u);
  durum(*k.w).kati_no = 0;
  durum(*k.w).yol = step.string();
  int64_t alt = 0, ust = 0, duz = 0;
  std::vector<int64_t> delikler;  // holes of the upper block, global numbers
  for (int64_t s = 1; s <= 2; ++s)
    for (int64_t y = 1; y <= static_cast<int64_t>(durum(*k.w).katilar[s - 1].yuzler.size()); ++y) {
      const ag::YuzGeometrisi g = ag::yuz_geometrisi(durum(*k.w).katilar[s - 1], y);
      const int64_t genel = montaj::genel_yuz(durum(*k.w).katilar, s, y);
      if (g.eksen && g.yaricap && s == 2) delikler.push_back(genel);
      if (g.eksen && !g.yaricap && s == 1 && (*g.eksen)[2] < -0.5) alt = genel;
      if (g.eksen && !g.yaricap && s == 2 && (*g.eksen)[2] > 0.5 && g.merkez[2] > 39.0) ust = genel;
      if (g.eksen && !g.yaricap && s == 2 && duz == 0) duz = genel;
    }
  ASSERT_EQ(delikler.size(), 4u);
  ASSERT_GT(alt, 0);
  ASSERT_GT(ust, 0);

  // Nothing selected: the holes' message, table and frame as they were.
  d.konum_ekle(5, 5);
  EXPECT_FALSE(d.deliklerden_al());
  EXPECT_EQ(k.ileti(), std::make_pair(std::string("Cıvata bağlantısı"),
                                      std::string("Delik (silindir) yüzlerini seçin: her cıvata için bir delik.")));
  EXPECT_EQ(d.konumlar().size(), 1u);
  EXPECT_FALSE(durum(d).cerceve.has_value());
  // Hole, plane, hole: two rows, the plane passed over silently, earlier rows gone.
  durum(*k.w).son_ileti.reset();
  durum(*k.w).secili = {delikler[0], duz, delikler[1]};
  ASSERT_TRUE(d.deliklerden_al());
  EXPECT_FALSE(durum(*k.w).son_ileti.has_value());
  EXPECT_EQ(d.konumlar().size(), 2u);
  // All four, through the button.
  durum(*k.w).secili = delikler;
  dugme(&d, "Seçili delik yüzlerinden al")->click();
  const std::vector<civata::Cift> konum = d.konumlar();
  ASSERT_EQ(konum.size(), 4u);
  for (const civata::Cift& c : konum) EXPECT_NEAR(std::hypot(c[0], c[1]), 30.0 * std::sqrt(2.0), 0.01);
  ASSERT_TRUE(durum(d).cerceve.has_value());
  EXPECT_NEAR(std::abs(durum(d).cerceve->normal[2]), 1.0, 1e-9);

  // One solid selected: its own face numbers go with its number, the same frame.
  durum(*k.w).kati_no = 2;
  durum(*k.w).secili.clear();
  for (int64_t e : delikler) durum(*k.w).secili.push_back(montaj::yerel_yuz(durum(*k.w).katilar, e).second);
  const std::optional<Cerceve> montajda = durum(d).cerceve;
  ASSERT_TRUE(d.deliklerden_al());
  EXPECT_EQ(d.konumlar(), konum);
  EXPECT_EQ(durum(d).cerceve->merkez, montajda->merkez);
  durum(*k.w).kati_no = 0;

  hesap::Girdi g{.dosya = step.string(),
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({alt})},
                 .yukler = {sinir::Kuvvet({ust}, {1000.0, 0.0, 5000.0})}};
  g.kati_no = 0;
  g.kenar = 20.0;
  g.incelt = false;
  g.frekans_adedi = 0;
  durum(*k.w).sonuc = std::make_shared<hesap::Sonuc>(hesap::hesapla(g, [](const std::string&) {}));
  denetimler(d).kume->setText("2");
  ASSERT_TRUE(d.montajdan_al()) << k.ileti().second;
  const Yukler y = d.yukler();
  EXPECT_NEAR(y[0], 5000.0, 1.0);                        // tension along the axis towards block 2
  EXPECT_NEAR(std::hypot(y[1], y[2]), 1000.0, 1.0);      // the shear force
  EXPECT_NEAR(std::abs(y[3]), 0.0, 0.01);                // no torsion
  EXPECT_NEAR(std::hypot(y[4], y[5]), 20.0, 0.05);       // 20 N·m of bending
  EXPECT_NEAR(durum(d).cerceve->normal[2], 1.0, 1e-9);   // from block 1 towards block 2
  EXPECT_NEAR(durum(d).cerceve->merkez[2], 20.0, 1e-6);  // on the interface
  const std::optional<Satirlar> kaynak = d.yuk_kaynagi();
  ASSERT_TRUE(kaynak.has_value());
  EXPECT_EQ(kaynak->front().second.rfind("montaj hesabından (iki_blok_delikli.step): bir yandaki katıların (2) ", 0),
            0u);

  // The report: the check runs again, pages as pdfinfo counts them, status bar line.
  const fs::path pdf = klasor() / "civata.pdf";
  const int sayfa = d.pdf_kaydet(pdf.string());
  ASSERT_GT(sayfa, 0) << k.ileti().second;
  EXPECT_EQ(sayfa, pdf_sayfa_sayisi(pdf));
  EXPECT_EQ(S(k.w->statusBar()->currentMessage()),
            "Cıvata bağlantısı raporu yazıldı: " + pdf.string() + " (" + std::to_string(sayfa) + " sayfa)");
  ASSERT_TRUE(durum(d).sonuc.has_value());
  EXPECT_EQ(durum(d).sonuc->civatalar.size(), 4u);

  // A report that cannot be created: the error box, 0, no status line.
  k.w->statusBar()->clearMessage();
  EXPECT_EQ(d.pdf_kaydet((klasor() / "yok" / "civata.pdf").string()), 0);
  EXPECT_EQ(k.ileti().first, "PDF yazılamadı");
  EXPECT_EQ(S(k.w->statusBar()->currentMessage()), "");
  // A refused check inside the report: its message, 0, no file.
  denetimler(d).konum_tablo->setRowCount(0);
  const fs::path bos = klasor() / "bos.pdf";
  EXPECT_EQ(d.pdf_kaydet(bos.string()), 0);
  EXPECT_EQ(k.ileti().second, "En az bir cıvata konumu gerekli.");
  EXPECT_FALSE(fs::exists(bos));
}

namespace {
// Opens the report's save dialog, returns the file it proposes and cancels it.
std::string onerilen(CivataPenceresi& d) {
  std::string dosya;
  QTimer::singleShot(0, [&dosya] {
    auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (f == nullptr) return;
    EXPECT_EQ(S(f->windowTitle()), "Cıvata bağlantısı raporu kaydet");
    EXPECT_EQ(f->nameFilters(), QStringList{"PDF (*.pdf)"});
    const QStringList s = f->selectedFiles();
    if (!s.isEmpty()) dosya = S(s.front());
    f->reject();
  });
  dugme(&d, "PDF raporu…")->click();
  return dosya;
}
}  // namespace

TEST(CivataPenceresi, RaporDosyasiOnerisi) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  d.konum_ekle(0, 0);
  denetimler(d).sonuc_metni->setPlainText("önceki");
  const fs::path kok = klasor() / "oneri";
  fs::remove_all(kok);
  fs::create_directories(kok / "cizim");

  // No STEP file: the bare name (in the dialog's starting folder); cancelling calculates nothing.
  EXPECT_EQ(fs::path(onerilen(d)).filename(), "civata_raporu.pdf");
  EXPECT_EQ(S(denetimler(d).sonuc_metni->toPlainText()), "önceki");
  EXPECT_FALSE(durum(d).sonuc.has_value());

  // A STEP file beside which the report goes, only its last extension dropped.
  durum(*k.w).yol = (kok / "cizim" / "Mil.yeni.STEP").string();
  EXPECT_EQ(onerilen(d), (kok / "cizim" / "Mil.yeni_civata_raporu.pdf").string());

  // An idea folder: its save folder, made before the dialog opens.
  durum(*k.w).proje = (kok / "fikir").string();
  fs::create_directories(kok / "fikir");
  EXPECT_EQ(onerilen(d), (kok / "fikir" / "merivo" / "Mil.yeni_civata_raporu.pdf").string());
  EXPECT_TRUE(fs::is_directory(kok / "fikir" / "merivo"));
  EXPECT_FALSE(durum(d).sonuc.has_value());
}

TEST(CivataPenceresi, KayitOnerisiVeKlasoru) {
  Kurulum k;
  AnaPencere& w = *k.w;
  const fs::path kok = klasor() / "kayit";
  fs::remove_all(kok);
  durum(w).yol = "/cizim/Mil.yeni.STEP";
  EXPECT_EQ(w.kayit_onerisi("velk"), "/cizim/Mil.yeni.velk");
  EXPECT_EQ(w.kayit_onerisi("pdf"), "/cizim/Mil.yeni_hesap_raporu.pdf");
  EXPECT_EQ(w.kayit_onerisi("PDF"), "/cizim/Mil.yeni_hesap_raporu.pdf");
  durum(w).yol = "/cizim.d/mil";
  EXPECT_EQ(w.kayit_onerisi("velk"), "/cizim.d/mil.velk");
  PencereErisimi::_kayit_klasoru_ac(w);  // no idea folder: nothing
  durum(w).proje = (kok / "kasnak").string();
  durum(w).yol = "/baska/yer/Mil.yeni.STEP";
  EXPECT_EQ(w.kayit_onerisi("velk"), (kok / "kasnak" / "merivo" / "Mil.yeni.velk").string());
  EXPECT_EQ(w.kayit_onerisi("pdf"), (kok / "kasnak" / "merivo" / "Mil.yeni_hesap_raporu.pdf").string());
  // A path elsewhere or in a subfolder makes nothing; one directly inside makes the folder.
  PencereErisimi::_kayit_klasoru_ac(w, (kok / "baska" / "a.pdf").string());
  PencereErisimi::_kayit_klasoru_ac(w, (kok / "kasnak" / "merivo" / "alt" / "a.pdf").string());
  EXPECT_FALSE(fs::exists(kok / "kasnak" / "merivo"));
  PencereErisimi::_kayit_klasoru_ac(w, (kok / "kasnak" / "merivo" / "a.pdf").string());
  EXPECT_TRUE(fs::is_directory(kok / "kasnak" / "merivo"));
}

// The dialog at its size with positions, loads and a result; the picture is for a person to look at.
TEST(CivataPenceresi, Resim) {
  Kurulum k;
  CivataPenceresi& d = *k.d;
  for (double u : {-40.0, 40.0})
    for (double v : {-30.0, 30.0}) d.konum_ekle(u, v);
  denetimler(d).F_A->setValue(12000);
  denetimler(d).F_Qu->setValue(3500);
  denetimler(d).M_v->setValue(150);
  denetimler(d).mu->setValue(0.3);
  denetimler(d).kume->setText("2");
  ASSERT_TRUE(d.tablodan_al());
  ASSERT_NE(d.hesapla(), nullptr);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Asked for 560 x 820; Qt grows a dialog to its layout's minimum, which depends on the fonts.
  const QSize en_az = d.minimumSizeHint();
  EXPECT_EQ(d.size(), QSize(std::max(560, en_az.width()), std::max(820, en_az.height())));
  const QImage resim = d.grab().toImage();
  EXPECT_TRUE(resim.save(KMQ_INSA "/tests/civata_penceresi.png"));
}
