// Pieces of the window program without a main window: direction names, memory message, mesh cache
// names, the Turkish-aware completer and the colour scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStringListModel>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "kmq/pencere/ag_onbellegi.h"
#include "kmq/pencere/giris.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/pencere/tamamlayici.h"
#include "kmq/temel/gunluk.h"

using namespace kmq::pencere;
namespace fs = std::filesystem;

namespace {

QApplication& uygulama() {
  static int argc = 1;
  static char ad[] = "pencere_parca_test";
  static char* argv[] = {ad, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// One X connection made and closed; false when the server refused it.
bool baglanip_kapat(const std::string& ekran) {
  xcb_connection_t* b = xcb_connect(ekran.c_str(), nullptr);
  const bool iyi = xcb_connection_has_error(b) == 0;
  xcb_disconnect(b);
  return iyi;
}

}  // namespace

TEST(PencereParca, YonAdi) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::array<double, 3> n;
    const char* beklenen;
  } durumlar[] = {
      {{0, 0, 1}, "+z"},
      {{0, 0, -1}, "−z"},
      {{-1, 0, 0}, "−x"},
      {{0, 1, 0}, "+y"},
      {{0, 0, 1 - 5e-10}, "+z"},
      {{0, 0, 1 - 2e-9}, "(0,00; 0,00; 1,00)"},
      {{0.6, 0.8, 0}, "(0,60; 0,80; 0,00)"},
      {{0.6, -0.8, 0}, "(0,60; -0,80; 0,00)"},
      {{0.7071, -0.7071, 0}, "(0,71; -0,71; 0,00)"},
      {{1, 0.5, 0}, "+x"},
      {{nan, 1, 0}, "(—; 1,00; 0,00)"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(yon_adi(d.n), d.beklenen) << d.n[0] << " " << d.n[1] << " " << d.n[2];
}

TEST(PencereParca, BellekIletisi) {
  const std::string son =
      ".\n\nAçık programları kapatıp yeniden deneyin ya da ağ kenar boyunu büyütün (ağ kabalaşır, sonuç biraz "
      "daha az doğru olur).";
  const std::string bas = "Bellek yetmedi: bu parça ve ağ için bilgisayarın boş belleği yetmedi";
  EXPECT_EQ(bellek_iletisi(7823.4), bas + " (hesap başlarken boş bellek 7.823 MB)" + son);
  EXPECT_EQ(bellek_iletisi(1234.5), bas + " (hesap başlarken boş bellek 1.234 MB)" + son);
  EXPECT_EQ(bellek_iletisi(0.3), bas + " (hesap başlarken boş bellek 0 MB)" + son);
  EXPECT_EQ(bellek_iletisi(0.0), bas + son);
}

namespace {

// A STEP file of 14 bytes with a fixed modification time (ns), under kok. The fixed absolute path
// (the names are digests of it) is held under an exclusive lock: other test processes wait.
struct SabitStep {
  const fs::path kok;
  const fs::path yol = kok / "Cizimler" / "Mil.step";
  int kilit = -1;
  explicit SabitStep(fs::path k = "/tmp/kmq_onbellek_sinama") : kok(std::move(k)) {
    kilit = ::open((kok.string() + ".kilit").c_str(), O_RDWR | O_CREAT, 0666);
    if (kilit >= 0) ::flock(kilit, LOCK_EX);
    fs::remove_all(kok);
    fs::create_directories(yol.parent_path());
    std::ofstream(yol, std::ios::binary) << "ISO-10303-21;\n";
    zaman(1700000000123456789LL);
  }
  ~SabitStep() {
    fs::remove_all(kok);
    if (kilit >= 0) ::close(kilit);
  }
  void zaman(long long ns) {
    timespec t[2];
    t[0].tv_sec = t[1].tv_sec = ns / 1000000000LL;
    t[0].tv_nsec = t[1].tv_nsec = ns % 1000000000LL;
    ASSERT_EQ(::utimensat(AT_FDCWD, yol.c_str(), t, 0), 0);
  }
};

struct Ortam {
  std::string ad;
  std::optional<std::string> eski;
  Ortam(const char* a, const std::optional<std::string>& deger) : ad(a) {
    if (const char* e = std::getenv(a)) eski = e;
    if (deger)
      ::setenv(a, deger->c_str(), 1);
    else
      ::unsetenv(a);
  }
  ~Ortam() {
    if (eski)
      ::setenv(ad.c_str(), eski->c_str(), 1);
    else
      ::unsetenv(ad.c_str());
  }
};

}  // namespace

// Expected names: hashlib.sha1(key.encode()).hexdigest()[:20] in Python for the keys written here.
TEST(PencereParca, AgDosyasiAdlari) {
  SabitStep s;
  const fs::path onbellek = s.kok / "onbellek" / "alt";
  Ortam o("KMQ_AG_ONBELLEGI", onbellek.string());
  const fs::path cevrik = s.kok / "Cizimler" / ".." / "Cizimler" / "." / "Mil.step";
  EXPECT_EQ(ag_anahtari(cevrik, 1, std::nullopt),
            "/tmp/kmq_onbellek_sinama/Cizimler/Mil.step|14|1700000000123456789|1|None|kmq-ag-4|kmq-incelt-1");
  EXPECT_EQ(ag_dosyasi(cevrik, 1, std::nullopt), onbellek / "c6f02c0d6d0a6d6ff9d8.npz");
  EXPECT_TRUE(fs::is_directory(onbellek));
  // A relative path resolves against the current folder.
  const fs::path once = fs::current_path();
  fs::current_path(s.kok);
  EXPECT_EQ(ag_dosyasi("Cizimler/Mil.step", 1, std::nullopt), onbellek / "c6f02c0d6d0a6d6ff9d8.npz");
  fs::current_path(once);
  // Solid 0 adds the assembly tag; ek comes last without a separator of its own.
  EXPECT_EQ(ag_dosyasi(s.yol, 0, 5.0, false, "|kaynak-1|3:5:0|0.1|1.2").filename(), "b0a6d1719e019790fa04.npz");
  EXPECT_EQ(ag_dosyasi(s.yol, 0, 2.5, true).filename(), "272b06332770028ae523.npz");
  // Saved again without changes: a new time, a new name.
  s.zaman(1700000001000000000LL);
  EXPECT_EQ(ag_dosyasi(s.yol, 1, std::nullopt).filename(), "0d6760a23081c156423a.npz");
  EXPECT_EQ(ag_dosyasi(s.yol, 0, 2.5, true).filename(), "236e0a302b654d136b3a.npz");
  // A missing STEP file fails and creates nothing.
  fs::remove_all(onbellek);
  EXPECT_THROW(ag_dosyasi(s.kok / "yok.step", 1, std::nullopt), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(onbellek));
}

TEST(PencereParca, AgOnbellegiKlasoru) {
  SabitStep s(fs::temp_directory_path() / ("kmq_onbellek_" + std::to_string(::getpid())));
  {
    Ortam o("KMQ_AG_ONBELLEGI", std::string());
    Ortam l("LOCALAPPDATA", (s.kok / "yerel").string());
    EXPECT_EQ(ag_onbellegi(), s.kok / "yerel" / "OrvikMerivo" / "ag_onbellegi");
    EXPECT_TRUE(fs::is_directory(s.kok / "yerel" / "OrvikMerivo" / "ag_onbellegi"));
  }
  {
    Ortam o("KMQ_AG_ONBELLEGI", std::nullopt);
    Ortam l("LOCALAPPDATA", std::nullopt);
    Ortam h("HOME", (s.kok / "ev").string());
    EXPECT_EQ(ag_onbellegi(), s.kok / "ev" / "OrvikMerivo" / "ag_onbellegi");
  }
  // A file where the folder should be.
  std::ofstream(s.kok / "dosya") << "x";
  Ortam o("KMQ_AG_ONBELLEGI", (s.kok / "dosya").string());
  EXPECT_THROW(ag_onbellegi(), fs::filesystem_error);
}

namespace {
std::vector<std::string> onerilen(TurkceTamamlayici& t, const std::string& yazilan) {
  t.setCompletionPrefix(QString::fromStdString(yazilan));
  std::vector<std::string> v;
  QAbstractItemModel* m = t.completionModel();
  for (int i = 0; i < m->rowCount(); ++i) v.push_back(m->index(i, 0).data().toString().toStdString());
  return v;
}
}  // namespace

TEST(PencereParca, TurkceTamamlayici) {
  uygulama();
  const std::vector<std::string> adlar{"(ana malzeme)", "1.0038+AR", "Disk",  "PISTON", "Kısa",
                                       "İSTİF",         "Celik",     "Çelik", "Cam"};
  TurkceTamamlayici t(adlar);
  EXPECT_EQ(TurkceTamamlayici::ROL, 257);
  const std::vector<std::string> is{"Disk", "PISTON", "Kısa", "İSTİF"};
  for (const char* y : {"is", "IS", "İS", "ıs", "Is"}) EXPECT_EQ(onerilen(t, y), is) << y;
  EXPECT_EQ(onerilen(t, "038"), std::vector<std::string>{"1.0038+AR"});
  EXPECT_EQ(onerilen(t, "celik"), std::vector<std::string>{"Celik"});
  EXPECT_EQ(onerilen(t, "çEL"), std::vector<std::string>{"Çelik"});
  EXPECT_EQ(onerilen(t, "ana"), std::vector<std::string>{"(ana malzeme)"});
  // The chosen entry is the name as listed, not its folded key.
  EXPECT_EQ(t.pathFromIndex(t.model()->index(5, 0)).toStdString(), "İSTİF");
  TurkceTamamlayici bos({});
  EXPECT_TRUE(onerilen(bos, "a").empty());
}

TEST(PencereParca, OlcekGeometrisi) {
  // Line height 16: bar top 2·16 + 14, 20 px above the bottom, between 60 and 420 px high.
  OlcekGeometrisi g = olcek_geometrisi(190, 16);
  EXPECT_EQ(g.x0, 8);
  EXPECT_EQ(g.w, 22);
  EXPECT_EQ(g.y0, 46);
  EXPECT_EQ(g.h, 124);
  const double y[] = {46, 70.8, 95.6, 120.4, 145.2, 170};
  const int tik[] = {46, 70, 95, 120, 145, 170};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(g.y[k], y[k], 1e-9);
    EXPECT_EQ(static_cast<int>(std::floor(g.y[k])), tik[k]);
  }
  EXPECT_EQ(olcek_geometrisi(1000, 16).h, 420);
  EXPECT_EQ(olcek_geometrisi(100, 16).h, 60);
}

TEST(PencereParca, OlcekEtiketleri) {
  uygulama();
  RenkOlcegi o;
  using E = std::array<std::string, 6>;
  EXPECT_EQ(o.etiketler(), (E{"1,0", "0,8", "0,6", "0,4", "0,2", "0,0"}));
  o.ayarla(0, 250, "Eşdeğer gerilme, MPa", 1, true);
  EXPECT_EQ(o.etiketler(), (E{"≥ 250,0", "200,0", "150,0", "100,0", "50,0", "0,0"}));
  o.ayarla(0, 250, "Eşdeğer gerilme, MPa", 1, false);
  EXPECT_EQ(o.etiketler()[0], "250,0");
  o.ayarla(-1, 1, "x", 2);
  EXPECT_EQ(o.etiketler(), (E{"1,00", "0,60", "0,20", "-0,20", "-0,60", "-1,00"}));
  o.ayarla(3, 3, "x", 1);
  EXPECT_EQ(o.etiketler(), (E{"3,0", "3,0", "3,0", "3,0", "3,0", "3,0"}));
  o.ayarla(0, std::numeric_limits<double>::infinity(), "x", 1);
  EXPECT_EQ(o.etiketler(), (E{"—", "—", "—", "—", "—", "—"}));
  EXPECT_EQ(o.minimumHeight(), 190);
}

// The bar, painted at 130 × 300: red at the top, green in the middle, blue at the bottom (the stops
// of the report's scale), a dark frame and white around.
TEST(PencereParca, OlcekResmi) {
  uygulama();
  RenkOlcegi o;
  o.resize(130, 300);
  o.ayarla(0, 250, "Eşdeğer gerilme, MPa", 1, true);
  QImage i(130, 300, QImage::Format_RGB32);
  i.fill(Qt::white);
  o.render(&i, QPoint(), QRegion(), QWidget::DrawChildren);
  const int hf = QFontMetrics(o.font()).height();
  const OlcekGeometrisi g = olcek_geometrisi(300, hf);
  const auto yakin = [&](int y, QColor c, int tol) {
    const QColor p = i.pixelColor(g.x0 + g.w / 2, y);
    EXPECT_NEAR(p.red(), c.red(), tol) << y;
    EXPECT_NEAR(p.green(), c.green(), tol) << y;
    EXPECT_NEAR(p.blue(), c.blue(), tol) << y;
  };
  // The rows show the scale's colours as they are (stops at 1, 0.5 and 0 within one row's step).
  yakin(g.y0 + 1, QColor(230, 0, 0), 4);
  yakin(g.y0 + (g.h - 1) / 2, QColor(0, 200, 0), 4);
  yakin(g.y0 + g.h - 2, QColor(0, 0, 255), 4);
  // Frame on the bar's left edge; nothing left of it.
  EXPECT_LT(i.pixelColor(g.x0, g.y0 + g.h / 2).lightness(), 120);
  EXPECT_EQ(i.pixelColor(2, g.y0 + g.h / 2), QColor(Qt::white));
  // Ticks to the right of the bar at the label heights; white between them.
  EXPECT_LT(i.pixelColor(g.x0 + g.w + 2, static_cast<int>(g.y[2])).lightness(), 200);
  EXPECT_EQ(i.pixelColor(g.x0 + g.w + 2, static_cast<int>(g.y[2]) + 6), QColor(Qt::white));
}

// Qt's platform: the user's choice stands; with an X display xcb (the 3D view draws into X11
// windows, also on a Wayland desktop), said in the log; without one off screen only when asked for.
TEST(PencereParca, PlatformSecimi) {
  const auto platform = [] {
    const char* p = std::getenv("QT_QPA_PLATFORM");
    return p ? std::optional<std::string>(p) : std::nullopt;
  };
  {
    Ortam p("QT_QPA_PLATFORM", "wayland");
    EXPECT_EQ(platform_sec(false), "wayland");
    EXPECT_EQ(platform(), "wayland");
  }
  const char* ekran = std::getenv("DISPLAY");
  ASSERT_TRUE(ekran && *ekran) << "X ekranı gerekli (xvfb-run)";
  {
    Ortam p("QT_QPA_PLATFORM", std::nullopt);
    Ortam w("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(platform_sec(false), "xcb");
    EXPECT_EQ(platform(), "xcb");
    std::ifstream g(kmq::gunluk::yol());
    const std::string metin((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
    EXPECT_NE(metin.find("Qt platformu: xcb"), std::string::npos);
  }
  for (const bool ekran_disi : {false, true}) {
    Ortam p("QT_QPA_PLATFORM", std::nullopt);
    Ortam d("DISPLAY", std::nullopt);
    EXPECT_EQ(platform_sec(ekran_disi), ekran_disi ? "offscreen" : "");
    EXPECT_EQ(platform(), ekran_disi ? std::optional<std::string>("offscreen") : std::nullopt);
  }
}

// An X server resets when its last client leaves and refuses connections for a moment (Xvfb does
// so by default). The display check keeps its connection open, so the connections after it (Qt's
// own, a moment later) never meet a resetting server.
TEST(PencereParca, EkranDenetimiSunucuyuSifirlatmaz) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb yok";
  int boru[2];
  ASSERT_EQ(pipe(boru), 0);
  const pid_t sunucu = fork();
  ASSERT_GE(sunucu, 0);
  if (sunucu == 0) {
    close(boru[0]);
    const std::string fd = std::to_string(boru[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(boru[1]);
  std::string no;
  char c;
  while (read(boru[0], &c, 1) == 1 && c != '\n') no += c;
  close(boru[0]);
  ASSERT_FALSE(no.empty()) << "Xvfb başlamadı";
  const std::string ekran = ":" + no;
  {
    Ortam d("DISPLAY", ekran);
    ASSERT_TRUE(x_ekrani_var());
    // Each connection below would be the server's last client without the one kept open.
    int basarisiz = 0;
    for (int i = 0; i < 1000; ++i)
      if (!baglanip_kapat(ekran)) ++basarisiz;
    EXPECT_EQ(basarisiz, 0);
  }
  kill(sunucu, SIGTERM);
  waitpid(sunucu, nullptr, 0);
}
