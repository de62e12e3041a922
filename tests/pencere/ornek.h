// One main window for a window test, shown and exposed; silent unless asked otherwise (a silent
// window only records its message boxes and opens no dialog).
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "kmq/pencere/pencere.h"
#include "tests/pencere/yardimci.h"

namespace pencere_yardimci {

struct Pencere {
  std::unique_ptr<kmq::pencere::AnaPencere> w;
  explicit Pencere(bool ekran_disi = true,
                   const kmq::cozucu::Ayarlar& cozucu_ayarlari = kmq::cozucu::ortam_ayarlari()) {
    uygulama().setProperty("_sessiz", ekran_disi);
    w.reset(new kmq::pencere::AnaPencere(cozucu_ayarlari, ekran_disi));
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
};

}  // namespace pencere_yardimci
