// Window sizes at the default 1300 x 820: every tab page fits the width of its pane (pages scroll
// vertically only), and the bolted-connection dialog opens at 560 x 820.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <memory>
#include <string>

#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/goruntu.h"
#include "kmq/pencere/pencere.h"
#include "tests/pencere/yardimci.h"

using namespace kmq::pencere;
using pencere_yardimci::S;
using pencere_yardimci::uygulama;

// Each test builds its own silent main window, waits until it is exposed and only then measures or
// grabs it, because Qt settles layouts on showing. The window is owned by the unique_ptr; the
// dialog is its child and goes with it. The first two tests assert on geometry, the last one
// writes pictures on request.
TEST(PencereBoyut, SayfalarBolmeyeSigar) {
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(
      ac(kmq::cozucu::ortam_ayarlari(), std::string(KMQ_FIKSTUR) + "/kutu_200x20x20.step", true));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_EQ(w->size(), QSize(1300, 820));
  for (int i = 0; i < w->sekmeler()->count(); ++i) {
    w->sekmeler()->setCurrentIndex(i);
    // Lets pending layout events run, so the page just made current has its final width before it
    // is read.
    QApplication::processEvents();
    auto* kaydir = qobject_cast<QScrollArea*>(w->sekmeler()->widget(i));
    ASSERT_NE(kaydir, nullptr);
    const int gorunen = kaydir->viewport()->width();
    const std::string ad = S(w->sekmeler()->tabText(i));
    EXPECT_LE(kaydir->widget()->width(), gorunen) << ad;
    // The hint is what the layout asks for, whatever width the page has at the moment.
    EXPECT_LE(kaydir->widget()->minimumSizeHint().width(), gorunen) << ad;
    // The maximum is the overhang: a 410 px page in a 400 px viewport would give 10, even with the
    // bar hidden.
    EXPECT_EQ(kaydir->horizontalScrollBar()->maximum(), 0) << ad;
  }
  // The 3D view keeps the larger part of the window.
  EXPECT_GT(w->goruntu()->width(), w->sekmeler()->width());
}

TEST(PencereBoyut, CivataPenceresi) {
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), std::nullopt, true));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  auto* d = w->civata_ac();
  ASSERT_NE(d, nullptr);
  // A silent window creates the dialog without showing it.
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QApplication::processEvents();
  EXPECT_EQ(d->size(), QSize(560, 820));
  EXPECT_LE(d->minimumSizeHint().width(), 560);
  EXPECT_LE(d->minimumSizeHint().height(), 820);
}

// Pictures for a person to look at (KMQ_RESIM_KLASORU).
TEST(PencereBoyut, Resimler) {
  const char* k = std::getenv("KMQ_RESIM_KLASORU");
  // Without the variable the test is skipped and writes nothing.
  if (k == nullptr) GTEST_SKIP() << "KMQ_RESIM_KLASORU yok";
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(
      ac(kmq::cozucu::ortam_ayarlari(), std::string(KMQ_FIKSTUR) + "/kutu_200x20x20.step", true));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->sekmeler()->setCurrentIndex(2);
  QTest::qWait(300);
  w->grab().save(QString(k) + "/hareket_sekmesi.png");
  auto* d = w->civata_ac();
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(200);
  d->grab().save(QString(k) + "/civata_penceresi.png");
}
