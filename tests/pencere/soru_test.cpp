// What the window refuses while an analysis runs (opening, saving, closing), and the
// unsaved-changes question: its box's answers, Esc, and what closing does with each answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kmq/hesap/hesap.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "tests/pencere/ornek.h"
#include "tests/pencere/yardimci.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using kmq::pencere::AnaPencere;
using kmq::pencere::HesapIsi;
using kmq::pencere::ic::durum;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::S;
using pencere_yardimci::uygulama;

// Plays the user's part in the window tests by faking a running analysis and by answering the
// boxes and dialogs that closing brings up. Through durum() a test sets the window's private state
// and reads back the last message; through PencereErisimi it swaps the question and the save
// dialog for lambdas. The real question box blocks its caller, so kutuda must be armed before the
// call that opens it, and dugme then finds the button to press.
std::string kutu() { return std::string(KMQ_FIKSTUR) + "/kutu_100x50x10.step"; }

std::unique_ptr<AnaPencere> yeni_pencere(bool sessiz) { return std::move(pencere_yardimci::Pencere(sessiz).w); }

// Runs f on the first visible message box as soon as it is shown.
void kutuda(std::function<void(QMessageBox*)> f) {
  // The timer has no parent and lives until it finds a box, so arm it only just before a call that
  // shows one; otherwise it would answer a later box. The lambda holds copies of t and f because
  // this function returns before the first tick.
  auto* t = new QTimer();
  t->setInterval(20);
  QObject::connect(t, &QTimer::timeout, [t, f] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* k = qobject_cast<QMessageBox*>(w); k != nullptr && k->isVisible()) {
        // Stopped before f runs, so that no later tick can answer a second time. deleteLater is
        // needed because the timer is still inside its own timeout signal here.
        t->stop();
        t->deleteLater();
        f(k);
        return;
      }
  });
  t->start();
}

// Compares the whole text, since "Kaydet" is also the beginning of "Kaydetme". Gives nullptr when
// no button carries the text.
QPushButton* dugme(QMessageBox* k, const char* yazi) {
  for (QAbstractButton* b : k->buttons())
    if (S(b->text()) == yazi) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

}  // namespace

// The static analysis and the motion tab's run each block opening, saving and closing.
TEST(PencereSoru, HesapSurerkenReddedilir) {
  test_yardimci::GeciciKlasor k("pencere_soru_surer");
  for (const bool hareket : {false, true}) {
    SCOPED_TRACE(hareket ? "hareket" : "statik");
    auto w = yeni_pencere(true);
    ASSERT_TRUE(w->step_ac(kutu()));
    // Only the addresses of statik and bos are used. bos is never started, so a set pointer alone
    // must count as a running analysis.
    HesapIsi statik(hesap::Girdi{}, nullptr);
    QThread bos;
    if (hareket)
      durum(*w->hareket_paneli()).is = &bos;
    else
      durum(*w).is_ = &statik;
    const std::pair<std::string, std::string> acilamaz{"Hesap sürüyor", "Hesap bitmeden başka dosya açılamaz."};
    // Cleared before each opening: both expect the same text, and a message left from the earlier
    // one would hide a missing refusal.
    durum(*w).son_ileti.reset();
    EXPECT_FALSE(w->step_ac(std::string(KMQ_FIKSTUR) + "/kutu_200x20x20.step"));
    EXPECT_EQ(durum(*w).son_ileti, acilamaz);
    EXPECT_EQ(durum(*w).yol, kutu());
    durum(*w).son_ileti.reset();
    // This file does not exist, yet the expected message is about the running analysis, so that
    // check has to come before any complaint about the file.
    EXPECT_FALSE(w->hesap_ac((k.yol / "yok.velk").string()));
    EXPECT_EQ(durum(*w).son_ileti, acilamaz);
    EXPECT_FALSE(w->hesap_kaydet((k.yol / "a.velk").string()));
    EXPECT_EQ(durum(*w).son_ileti, std::make_pair(std::string("Kaydet"), std::string("Hesap bitmeden kaydedilemez.")));
    EXPECT_FALSE(fs::exists(k.yol / "a.velk"));
    EXPECT_FALSE(w->close());
    EXPECT_EQ(durum(*w).son_ileti,
              std::make_pair(std::string("Hesap sürüyor"), std::string("Hesap bitmeden pencere kapatılamaz.")));
    EXPECT_TRUE(w->isVisible());
    // statik and bos are destroyed before w, so the window must let go of both pointers first. It
    // also shows that the same window closes once nothing runs.
    durum(*w).is_ = nullptr;
    durum(*w->hareket_paneli()).is = nullptr;
    EXPECT_TRUE(w->close());
  }
}

// The question box: Esc and "Vazgeç" cancel, the other two buttons answer, Enter saves.
TEST(PencereSoru, SoruKutusu) {
  // This test builds no AnaPencere, and a message box cannot exist without a QApplication.
  uygulama();
  const struct {
    const char* ad;
    std::function<void(QMessageBox*)> yap;
    std::string cevap;
  } durumlar[] = {
      {"Esc", [](QMessageBox* k) { QTest::keyClick(k, Qt::Key_Escape); }, "vazgec"},
      {"Vazgeç", [](QMessageBox* k) { dugme(k, "Vazgeç")->click(); }, "vazgec"},
      {"Kaydetme", [](QMessageBox* k) { dugme(k, "Kaydetme")->click(); }, "kaydetme"},
      {"Kaydet", [](QMessageBox* k) { dugme(k, "Kaydet")->click(); }, "kaydet"},
      {"Enter", [](QMessageBox* k) { QTest::keyClick(k, Qt::Key_Return); }, "kaydet"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    std::string baslik, yazi;
    // baslik and yazi can be captured by reference because the box is answered inside the
    // masaustu_kaydet_sorusu call below. They are read before yap, which closes the box.
    kutuda([&, yap = d.yap](QMessageBox* k) {
      baslik = S(k->windowTitle());
      yazi = S(k->text());
      yap(k);
    });
    EXPECT_EQ(pencere::masaustu_kaydet_sorusu(nullptr), d.cevap);
    EXPECT_EQ(baslik, "Kaydedilmemiş değişiklik");
    EXPECT_EQ(yazi, "Hesapta kaydedilmemiş değişiklik var. Kaydedilsin mi?");
  }
}

// Closing with unsaved changes: each answer, and a save whose dialog is cancelled.
TEST(PencereSoru, KapatirkenSorulur) {
  test_yardimci::GeciciKlasor k("pencere_soru_kapat");
  const struct {
    std::string cevap;
    std::string secilen;  // what the save dialog returns
    bool kapanir;
    bool yazilir;
  } durumlar[] = {
      {"vazgec", "", false, false},
      {"kaydetme", "", true, false},
      {"kaydet", "kiris", true, true},
      {"kaydet", "", false, false},
  };
  int no = 0;
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.cevap + " / " + d.secilen);
    // The running number gives each row its own file, so one row's save cannot satisfy another's
    // check: the third row returns "3kiris" and the file expected is "3kiris.velk".
    const fs::path hedef = k.yol / (std::to_string(++no) + d.secilen);
    int soruldu = 0;
    auto w = yeni_pencere(false);
    // Both replacements refer to locals declared before w, which therefore outlive the window that
    // calls them.
    pencere::PencereErisimi::kaydet_sorusu(*w) = [&](QWidget*) {
      ++soruldu;
      return d.cevap;
    };
    pencere::PencereErisimi::kayit_diyalogu(*w) = [&](QWidget*, const std::string&, const std::string&,
                                                      const std::string&) {
      return d.secilen.empty() ? std::string() : hedef.string();
    };
    ASSERT_TRUE(w->step_ac(kutu()));
    // Without a change nothing is asked.
    durum(*w).degisti = false;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(soruldu, 0);
    // The accepted close hid the window but did not destroy it, so the same object is shown again
    // for the second close.
    w->show();
    durum(*w).degisti = true;
    EXPECT_EQ(w->close(), d.kapanir);
    EXPECT_EQ(soruldu, 1);
    EXPECT_EQ(fs::exists(hedef.string() + ".velk"), d.yazilir);
    // Only a written file clears the mark: after "kaydetme" the window closes with the change
    // still unsaved.
    EXPECT_EQ(durum(*w).degisti, !d.yazilir);
    // Lets the last close pass without a question, also in the rows where the window stayed open.
    durum(*w).degisti = false;
    w->close();
  }
}
