// A report painted on a machine without a display: CTest runs this program with DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM removed from its environment.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>

#include "kmq/rapor/sayfa.h"
#include "kmq/temel/dosya.h"
#include "tests/rapor/ornek.h"

namespace fs = std::filesystem;
using namespace kmq::rapor;

// Has uygulama() create the Qt application with no display to connect to, then paints a one-page
// report and inspects the file with outside tools. The environment and the absence of an earlier
// application are checked first, since either could decide the platform before uygulama() does.
TEST(RaporEkransiz, RaporEkransizPlatformdaYazilir) {
  ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "bu sınama ekransız çalıştırılmalı";
  ASSERT_EQ(std::getenv("WAYLAND_DISPLAY"), nullptr);
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  QGuiApplication* uyg = uygulama();
  ASSERT_NE(uyg, nullptr);
  EXPECT_EQ(uyg->platformName().toStdString(), "offscreen");
  EXPECT_EQ(uygulama(), uyg);  // one object for the rest of the process

  // mkdtemp replaces the X letters in place, so it needs a writable string.
  std::string kalip = (fs::temp_directory_path() / "kmq_ekransiz_XXXXXX").string();
  const fs::path klasor = mkdtemp(kalip.data());
  // The space and the Turkish letter in the name make the quoting by tirnak necessary in every
  // command below.
  const fs::path pdf = klasor / "ekransız rapor.pdf";
  const kmq::hesap::Sonuc r = rapor_ornek::kiris();
  int sayfa = 0;
  {
    // The writer is finished and destroyed at the end of this block, before other programs open
    // the file; the page count is copied out for that reason.
    Yazici w(pdf);
    w.baslik("Ekransız yazılan rapor");
    w.paragraf("Çizgi, yazı ve resim: ığüşöç İ.");
    w.tablo({{"Düğüm", std::to_string(r.ag.dugum.rows())}});
    w.harita(r);
    w.bitir();
    sayfa = w.sayfa;
    EXPECT_EQ(w.pdfa, std::optional<bool>(true));
  }
  EXPECT_EQ(sayfa, 1);
  int durum = -1;
  rapor_ornek::komut("qpdf --check " + rapor_ornek::tirnak(pdf) + " >/dev/null 2>&1", &durum);
  EXPECT_EQ(durum, 0);
  const std::string yazilar = rapor_ornek::komut("pdffonts " + rapor_ornek::tirnak(pdf));
  EXPECT_NE(yazilar.find("LiberationSans"), std::string::npos) << yazilar;
  const std::string metin = rapor_ornek::komut("pdftotext -enc UTF-8 " + rapor_ornek::tirnak(pdf) + " -");
  EXPECT_NE(metin.find("ığüşöç İ"), std::string::npos) << metin;
  EXPECT_NE(metin.find("Sayfa 1"), std::string::npos) << metin;
  fs::remove_all(klasor);
}
