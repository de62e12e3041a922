// Helpers shared by the window tests: the one QApplication, Qt text to UTF-8, the day's log.
#pragma once

#include <QApplication>
#include <QString>

#include <fstream>
#include <sstream>
#include <string>

#include "kmq/temel/gunluk.h"

namespace pencere_yardimci {

inline QApplication& uygulama() {
  static int argc = 1;
  static char ad[] = "kmq_pencere_testi";
  static char* argv[] = {ad, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

inline std::string S(const QString& s) { return s.toStdString(); }

inline std::string gunluk_metni() {
  std::ifstream f(kmq::gunluk::yol());
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace pencere_yardimci
