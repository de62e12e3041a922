// The motion tab's runs, summary, time plot, playback, hand-over to statics and report, on a real
// window under an X server (Xvfb). Numbers come from the beam turning about its end (closed forms
// in tests/hareket/ornek.h) and from hand-built results.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <regex>
#include <sstream>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/model.h"
#include "kmq/pencere/hareket_grafik.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "tests/hareket/ornek.h"
#include "tests/pencere/yardimci.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using kmq::pencere::ic::denetimler;
using kmq::pencere::ic::durum;
using kmq::pencere::ic::hazirlik;
using kmq::pencere::ic::sonuc_sayfasi;
using namespace kmq::hareket_paneli;
namespace fs = std::filesystem;

namespace {

using kmq::pencere::PencereErisimi;
using pencere_yardimci::gunluk_metni;
using pencere_yardimci::S;
using pencere_yardimci::uygulama;

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_ = std::numeric_limits<double>::infinity();

std::vector<std::string> satirlar(const QPlainTextEdit* k) {
  std::vector<std::string> v;
  std::stringstream s(S(k->toPlainText()));
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

// A silent off-screen window with one solid (no shape) and the beam's pin joint in its tab.
struct Pencere {
  std::unique_ptr<pencere::AnaPencere> w;
  HareketPaneli* h = nullptr;
  Pencere() {
    uygulama().setProperty("_sessiz", true);
    w.reset(new pencere::AnaPencere(kmq::cozucu::ortam_ayarlari(), true));
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    h = w->hareket_paneli();
    ag::Kati k;
    k.no = 1;
    durum(*w).katilar = {k};
    durum(*w).yol = "/veri/kiris.step";
    durum(*h).mafsallar = hareket_ornek::kiris({}).girdi->mafsallar;
  }
};

// Handles events until the tab's run has ended (at most 60 s).
bool bitene_kadar(HareketPaneli* h) {
  QElapsedTimer t;
  t.start();
  while (durum(*h).is != nullptr && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return durum(*h).is == nullptr;
}

HareketSonucu paylas(hareket::Sonuc r) { return std::make_shared<const hareket::Sonuc>(std::move(r)); }

// A result of n samples over 0 … 1 s with the given motor and joint columns, all zero.
hareket::Sonuc bos_sonuc(int n, int motor, int mafsal) {
  hareket::Sonuc r;
  auto g = std::make_shared<hareket::Girdi>();
  r.girdi = g;
  r.zaman = Eigen::VectorXd::LinSpaced(n, 0.0, 1.0);
  r.motor = r.motor_hiz = r.motor_q = hareket::Gecmis::Zero(n, motor);
  r.F = r.M = hareket::Gecmis::Zero(n, 3 * mafsal);
  r.belirli.assign(mafsal, {true, true, true, true, true, true});
  return r;
}

}  // namespace

// ---------------------------------------------------------------- plot scales and series

TEST(HareketGrafik, DegerEkseni) {
  const struct {
    std::vector<double> y;
    double alt, ust, adim;
    std::vector<std::string> etiket;
  } durumlar[] = {
      {{0.0, 0.0, 0.0}, -0.5, 0.5, 0.25, {"-0,50", "-0,25", "0,00", "0,25", "0,50"}},
      {{-3.2, 5.0, 17.9}, -10.0, 20.0, 10.0, {"-10", "0", "10", "20"}},
      {{NAN_, INF_, -INF_}, 0.0, 1.0, 0.25, {"0,00", "0,25", "0,50", "0,75", "1,00"}},
      {{3.0, 7.0}, 0.0, 8.0, 2.0, {"0", "2", "4", "6", "8"}},               // all positive: from 0
      {{-7.0, NAN_, -3.0}, -8.0, 0.0, 2.0, {"-8", "-6", "-4", "-2", "0"}},  // all negative: to 0
      // Zero up to round-off (a joint through the centre of mass) is drawn as zero.
      {{1.4e-15, -2.2e-15, 0.0}, -0.5, 0.5, 0.25, {"-0,50", "-0,25", "0,00", "0,25", "0,50"}},
      {{0.0, 1.5e-14, 3e-14}, -0.5, 0.5, 0.25, {"-0,50", "-0,25", "0,00", "0,25", "0,50"}},
  };
  for (const auto& d : durumlar) {
    const GrafikEkseni e = deger_ekseni({{"a", d.y}});
    EXPECT_DOUBLE_EQ(e.alt, d.alt);
    EXPECT_DOUBLE_EQ(e.ust, d.ust);
    EXPECT_DOUBLE_EQ(e.adim, d.adim);
    EXPECT_EQ(e.etiketler, d.etiket);
  }
}

// The value labels are never cut: the frame starts to the right of the widest, whatever its length.
TEST(HareketGrafik, DegerEtiketleriKesilmez) {
  uygulama();
  Grafik g;
  const QFontMetrics fm = g.fontMetrics();
  const GrafikEkseni z = zaman_ekseni(0.0, 1.0);
  for (const std::vector<double>& y : std::vector<std::vector<double>>{
           {0.0, 1.0}, {-1.25e7, 3e6}, {-0.0123, 0.004}, {2e-15, -1e-15}, {-987654321.0, 0.0}}) {
    const GrafikEkseni d = deger_ekseni({{"a", y}});
    const GrafikYerlesimi yer = yerlesim(QSize(420, 220), fm, z, &d);
    for (const std::string& e : d.etiketler)
      EXPECT_GE(yer.cerceve.left() - 4, fm.horizontalAdvance(QString::fromStdString(e))) << e;
  }
  // The picture of a round-off series and of a long-labelled one, for a person to look at.
  g.resize(420, 220);
  g.ayarla({0.0, 0.5, 1.0}, {{"mafsal 1", {1.4e-15, -2.2e-15, 1e-15}}}, "N");
  g.grab().save(QString::fromStdString((fs::path(KMQ_INSA) / "grafik_yuvarlama.png").string()));
  g.ayarla({0.0, 0.5, 1.0}, {{"mafsal 1", {-987654321.0, 0.0, 5e8}}}, "N");
  g.grab().save(QString::fromStdString((fs::path(KMQ_INSA) / "grafik_uzun.png").string()));
}

TEST(HareketGrafik, ZamanEkseni) {
  EXPECT_EQ(zaman_ekseni(0.0, 10.0).etiketler, (std::vector<std::string>{"0,0", "2,5", "5,0", "7,5", "10,0"}));
  EXPECT_EQ(zaman_ekseni(0.0, 2.0).etiketler, (std::vector<std::string>{"0,0", "0,5", "1,0", "1,5", "2,0"}));
  // Not widened to nice limits: only the multiples inside the span.
  EXPECT_EQ(zaman_ekseni(0.3, 1.0).etiketler, (std::vector<std::string>{"0,4", "0,6", "0,8", "1,0"}));
  // A single instant still spans a positive interval.
  const GrafikEkseni tek = zaman_ekseni(0.0, 0.0);
  EXPECT_GT(tek.ust, tek.alt);
  EXPECT_FALSE(tek.etiketler.empty());
}

// Every time label lies inside the widget, as wide as its text and apart from its neighbours;
// centred under its tick, or against the edge it would cross (the last tick sits 10 px from the
// right edge). Narrow and wide plots, last tick at the end of the span or before it.
TEST(HareketGrafik, ZamanEtiketleriIcerde) {
  uygulama();
  Grafik g;
  const QFontMetrics fm = g.fontMetrics();
  const struct {
    int genislik;
    double t1;
  } durumlar[] = {{420, 1.0}, {260, 1.0}, {420, 2.0}, {800, 10.0}, {420, 12.5}, {300, 0.36}, {420, 1000.0}};
  int kaydirilan = 0;
  for (const auto& d : durumlar) {
    const QSize boyut(d.genislik, 220);
    const GrafikEkseni z = zaman_ekseni(0.0, d.t1);
    const GrafikYerlesimi y = yerlesim(boyut, fm, z);
    ASSERT_EQ(y.zaman.size(), z.etiketler.size());
    for (size_t i = 0; i < y.zaman.size(); ++i) {
      const QRectF& k = y.zaman[i];
      const std::string ne = std::to_string(d.genislik) + " px, " + z.etiketler[i];
      EXPECT_GE(k.left(), 0.0) << ne;
      EXPECT_LE(k.right(), d.genislik) << ne;
      EXPECT_GE(k.width(), fm.horizontalAdvance(QString::fromStdString(z.etiketler[i]))) << ne;
      EXPECT_GE(k.top(), y.cerceve.bottom()) << ne;
      EXPECT_LE(k.bottom(), boyut.height()) << ne;
      if (i > 0) {
        EXPECT_LE(y.zaman[i - 1].right(), k.left()) << ne;
      }
      const double tik = y.cerceve.left() + (z.degerler[i] - z.alt) / (z.ust - z.alt) * y.cerceve.width();
      const double yari = k.width() / 2;
      if (tik + yari > d.genislik) {
        EXPECT_DOUBLE_EQ(k.right(), d.genislik) << ne;
        ++kaydirilan;
      } else {
        EXPECT_NEAR(k.center().x(), tik, 1e-9) << ne;
      }
    }
  }
  EXPECT_GE(kaydirilan, 3);
}

TEST(HareketGrafik, Seriler) {
  hareket::Sonuc r = bos_sonuc(2, 2, 3);
  r.motor.col(0).setConstant(2500.0);          // N·mm, rotary
  r.motor.col(1).setConstant(250.0);           // N, linear
  r.motor_hiz.col(0).setConstant(2.0 * M_PI);  // rad/s
  r.motor_hiz.col(1).setConstant(12.0);        // mm/s
  r.motor_donme = {true, false};
  r.F.row(0) << 3.0, NAN_, 4.0, NAN_, NAN_, NAN_, INF_, 0.0, 0.0;
  r.F.row(1) << 0.0, 0.0, 0.0, NAN_, NAN_, NAN_, 0.0, 0.0, 0.0;

  const GrafikVerisi tork = seriler(r, 0);
  EXPECT_EQ(tork.eksen, "N·m / N");
  ASSERT_EQ(tork.seriler.size(), 2u);
  EXPECT_EQ(tork.seriler[0].first, "motor 1");
  EXPECT_DOUBLE_EQ(tork.seriler[0].second[0], 2.5);
  EXPECT_EQ(tork.seriler[1].first, "motor 2");
  EXPECT_DOUBLE_EQ(tork.seriler[1].second[1], 250.0);

  const GrafikVerisi hiz = seriler(r, 1);
  EXPECT_EQ(hiz.eksen, "d/d / mm/s");
  EXPECT_NEAR(hiz.seriler[0].second[0], 60.0, 1e-12);
  EXPECT_DOUBLE_EQ(hiz.seriler[1].second[0], 12.0);

  for (int tur : {2, -1, 7}) {
    const GrafikVerisi F = seriler(r, tur);
    EXPECT_EQ(F.eksen, "N");
    ASSERT_EQ(F.seriler.size(), 3u);
    EXPECT_EQ(F.seriler[2].first, "mafsal 3");
    EXPECT_DOUBLE_EQ(F.seriler[0].second[0], 5.0);  // (3, NaN, 4)
    EXPECT_DOUBLE_EQ(F.seriler[1].second[0], 0.0);  // all indeterminate: a line at 0
    EXPECT_TRUE(std::isinf(F.seriler[2].second[0]));
  }

  r.motor_donme = {false, false};
  EXPECT_EQ(seriler(r, 0).eksen, "N");
  EXPECT_EQ(seriler(r, 1).eksen, "mm/s");
  const hareket::Sonuc motorsuz = bos_sonuc(2, 0, 1);
  EXPECT_EQ(seriler(motorsuz, 0).eksen, "N·m");
  EXPECT_EQ(seriler(motorsuz, 1).eksen, "d/d");
  EXPECT_TRUE(seriler(motorsuz, 1).seriler.empty());
}

// The widget itself: the no-data text is grey on white; with data the first series is drawn in
// the first line colour.
TEST(HareketGrafik, Cizim) {
  uygulama();
  Grafik g;
  g.resize(400, 220);
  auto renkler = [&] {
    const QImage im = g.grab().toImage();
    bool gri_disi = false, mavi = false;
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x) {
        const QColor c = im.pixelColor(x, y);
        if (c.red() != c.green() || c.green() != c.blue()) gri_disi = true;
        if (std::abs(c.red() - 31) < 25 && std::abs(c.green() - 119) < 25 && std::abs(c.blue() - 180) < 25) mavi = true;
      }
    return std::make_pair(gri_disi, mavi);
  };
  g.imlec(0.5);
  EXPECT_EQ(renkler(), std::make_pair(false, false));
  g.ayarla({0.0, 0.5, 1.0}, {{"motor 1", {0.0, 2.0, 1.0}}}, "N·m");
  EXPECT_TRUE(renkler().second);
  g.ayarla({0.0, 1.0}, {}, "N");  // time values without a series: no data
  EXPECT_EQ(renkler(), std::make_pair(false, false));
  EXPECT_EQ(g.an, 0.5);  // the cursor survives
}

// ---------------------------------------------------------------- summary text

TEST(HareketOzet, Satirlar) {
  Pencere p;
  // Beam: peak m g L/2 = 616.068 N·mm, RMS over whole turns ÷ √2, power × 2π rad/s; largest pin
  // force m (g + ω² L/2) = 8.640 N a quarter turn in.
  EXPECT_EQ(ozet_metni(hareket_ornek::kiris({})),
            "Motor 1: en büyük tork 0,616 N·m, RMS 0,436 N·m, en büyük güç 3,9 W\n"
            "Mafsal 1: en büyük 8,6 N (t = 0,2500 sn)");

  // Peak 12345.6 N·mm, RMS 7000 N·mm over one turn, peak power 150.5 W; joint 2 peaks at 1234.56 N
  // at 0.25 s with Fz and Mz indeterminate.
  hareket::Sonuc r = bos_sonuc(5, 1, 2);
  auto g = std::make_shared<hareket::Girdi>();
  hareket::Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 60.0;
  g->motorlar = {m};
  r.girdi = g;
  r.motor_donme = {true};
  const double b = std::sqrt((4.0 * 7000.0 * 7000.0 - 12345.6 * 12345.6) / 3.0);
  r.motor.col(0) << 12345.6, b, -b, b, 12345.6;
  r.motor_hiz(0, 0) = 150.5 * 1000.0 / 12345.6;
  r.F(1, 3) = 1234.56;
  r.belirli[1][2] = r.belirli[1][5] = false;
  EXPECT_EQ(ozet_metni(r),
            "Motor 1: en büyük tork 12,346 N·m, RMS 7,000 N·m, en büyük güç 150,5 W\n"
            "Mafsal 1: en büyük 0,0 N (t = 0,0000 sn)\n"
            "Mafsal 2: en büyük 1234,6 N (t = 0,2500 sn); belirsiz Fz, Mz");

  // A linear motor never measured, all six components indeterminate, two warnings.
  hareket::Sonuc d = bos_sonuc(3, 1, 1);
  d.motor_donme = {false};
  d.motor.setConstant(NAN_);
  d.belirli[0].fill(false);
  d.uyarilar = {"Birinci uyarı.", "İkinci uyarı."};
  EXPECT_EQ(ozet_metni(d),
            "Motor 1: en büyük kuvvet — N, RMS — N, en büyük güç — W\n"
            "Mafsal 1: en büyük 0,0 N (t = 0,0000 sn); belirsiz Fx, Fy, Fz, Mx, My, Mz\n"
            "\n"
            "UYARI: Birinci uyarı.\n"
            "UYARI: İkinci uyarı.");
  // Neither motors nor joints: the text begins with the empty line.
  hareket::Sonuc u = bos_sonuc(2, 0, 0);
  u.uyarilar = {"Tek."};
  EXPECT_EQ(ozet_metni(u), "\nUYARI: Tek.");
}

// ---------------------------------------------------------------- runs on the worker

TEST(HareketCalisma, SahteSurucu) {
  Pencere p;
  HareketPaneli& h = *p.h;
  std::mutex kilit;
  std::condition_variable kosul;
  bool birak = false;
  durum(h).surucu = [&](const hareket::Girdi& g, const Ilerleme& il, const std::vector<ag::Kati>& k) {
    EXPECT_EQ(k.size(), 1u);
    EXPECT_EQ(g.mafsallar.size(), 1u);
    il("Hareket: başladı");
    std::unique_lock<std::mutex> l(kilit);
    kosul.wait(l, [&] { return birak; });
    hareket::Sonuc r = hareket_ornek::kiris({});
    r.sureler.koy("toplam_s", 4.31);
    return r;
  };
  ASSERT_TRUE(h.hesapla());
  ASSERT_NE(durum(h).is, nullptr);
  QThread* ilk = durum(h).is;
  EXPECT_FALSE(h.hesapla());  // one run at a time
  EXPECT_EQ(durum(h).is, ilk);
  EXPECT_FALSE(denetimler(h).hesap_dugme->isEnabled());
  EXPECT_FALSE(denetimler(h).kaydirici->isEnabled());
  QTest::qWait(100);
  {
    std::lock_guard<std::mutex> l(kilit);
    birak = true;
  }
  kosul.notify_all();
  ASSERT_TRUE(bitene_kadar(&h));
  EXPECT_TRUE(denetimler(h).hesap_dugme->isEnabled());
  EXPECT_TRUE(denetimler(h).kaydirici->isEnabled());

  const std::vector<std::string> s = satirlar(denetimler(h).ilerleme_kutu);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(std::regex_match(s[0], std::regex(R"( *[0-9]+\.[0-9] sn  Hareket: başladı)"))) << s[0];
  EXPECT_TRUE(std::regex_match(s[1], std::regex(R"( *[0-9]+\.[0-9] sn  Bitti \(4,3 sn\)\.)"))) << s[1];
  EXPECT_EQ(S(p.w->statusBar()->currentMessage()), "Bitti (4,3 sn).");
  ASSERT_TRUE(h.sonuc());
  EXPECT_FALSE(durum(h).eski);
  EXPECT_EQ(S(denetimler(h).ozet_etiket->text()), ozet_metni(*h.sonuc()));
  EXPECT_EQ(denetimler(h).kaydirici->minimum(), 0);
  EXPECT_EQ(denetimler(h).kaydirici->maximum(), 72);
  EXPECT_EQ(denetimler(h).kaydirici->value(), 0);
  ASSERT_EQ(denetimler(h).govde_kutu->count(), 1);
  EXPECT_EQ(S(denetimler(h).govde_kutu->itemText(0)), "Katı 1");
  EXPECT_EQ(denetimler(h).govde_kutu->itemData(0).toLongLong(), 1);
  EXPECT_EQ(S(denetimler(h).an_etiket->text()), "t = 0,0000 sn; motor 1: -0,616 N·m");
  EXPECT_EQ(denetimler(h).grafik->seriler.size(), 1u);
  EXPECT_EQ(denetimler(h).grafik->an, 0.0);

  const std::string log = gunluk_metni();
  EXPECT_NE(log.find("  Hareket: kiris.step, 1 mafsal, 0 motor, 360 adım; " +
                     hareket_ornek::kiris({}).girdi->mafsallar[0].aciklama() + "\n"),
            std::string::npos);
  EXPECT_NE(log.find("  Hareket bitti: 4,3 sn; motor 1 tepe 616,1\n"), std::string::npos);

  // bekle: returns after the result has been handled.
  birak = true;
  denetimler(h).ilerleme_kutu->clear();
  ASSERT_TRUE(h.hesapla(true));
  EXPECT_EQ(durum(h).is, nullptr);
  EXPECT_EQ(satirlar(denetimler(h).ilerleme_kutu).size(), 2u);
}

TEST(HareketCalisma, Hatalar) {
  Pencere p;
  HareketPaneli& h = *p.h;
  const HareketSonucu onceki = paylas(hareket_ornek::kiris({}));
  h.sonucu_yukle(onceki);
  const struct {
    std::function<void()> at;
    std::string ileti;
  } durumlar[] = {
      {[] { throw HareketHatasi("Adım sayısı en az 2 olmalı."); }, "Adım sayısı en az 2 olmalı."},
      {[] { throw AnahtarHatasi("tur"); }, "tur"},
      {[] { throw DosyaYokHatasi("STEP dosyası yok: a.step"); }, "STEP dosyası yok: a.step"},
      {[] { throw std::bad_alloc(); }, "Bellek yetmedi: açık programları kapatıp yeniden deneyin."},
      {[] { throw std::logic_error("beklenmedik"); }, "Beklenmeyen hata: beklenmedik"},
  };
  for (const auto& d : durumlar) {
    durum(h).surucu = [&](const hareket::Girdi&, const Ilerleme&, const std::vector<ag::Kati>&) -> hareket::Sonuc {
      d.at();
      return {};
    };
    durum(*p.w).son_ileti.reset();
    ASSERT_TRUE(h.hesapla(true));
    EXPECT_EQ(durum(h).is, nullptr);
    ASSERT_TRUE(durum(*p.w).son_ileti);
    EXPECT_EQ(durum(*p.w).son_ileti->first, "Hareket hesaplanamadı");
    EXPECT_EQ(durum(*p.w).son_ileti->second, d.ileti);
    const std::vector<std::string> s = satirlar(denetimler(h).ilerleme_kutu);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(std::regex_match(s[0], std::regex(R"( *[0-9]+\.[0-9] sn  Hesaplanamadı\.)"))) << s[0];
    EXPECT_EQ(S(p.w->statusBar()->currentMessage()), "Hesaplanamadı.");
    EXPECT_EQ(h.sonuc(), onceki);  // the shown result stays
    EXPECT_NE(gunluk_metni().find("  Hareket hatası: " + d.ileti + "\n"), std::string::npos);
  }

  // A missing ground solid is a refused input: the model's sentence in the failed run's box, the
  // number as typed also past 64 bits (no worker is started for that one).
  durum(h).surucu = nullptr;
  const struct {
    std::string zemin;
    bool calisir;
  } zeminler[] = {{"7", true}, {"4; 99999999999999999999", false}};
  for (const auto& z : zeminler) {
    denetimler(h).zemin_kutu->setText(QString::fromStdString(z.zemin));
    durum(*p.w).son_ileti.reset();
    EXPECT_EQ(h.hesapla(true), z.calisir) << z.zemin;
    EXPECT_EQ(durum(h).is, nullptr);
    const std::string no = z.zemin.substr(z.zemin.rfind(' ') + 1);
    const std::string ileti = "Zemin katısı " + no + " yok (dosyada 1 katı var).";
    ASSERT_TRUE(durum(*p.w).son_ileti) << z.zemin;
    EXPECT_EQ(durum(*p.w).son_ileti->first, "Hareket hesaplanamadı");
    EXPECT_EQ(durum(*p.w).son_ileti->second, ileti);
    const std::vector<std::string> s = satirlar(denetimler(h).ilerleme_kutu);
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(std::regex_match(s.back(), std::regex(R"( *[0-9]+\.[0-9] sn  Hesaplanamadı\.)"))) << s.back();
    EXPECT_EQ(S(p.w->statusBar()->currentMessage()), "Hesaplanamadı.");
    EXPECT_EQ(h.sonuc(), onceki);
    EXPECT_NE(gunluk_metni().find("  Hareket hatası: " + ileti + "\n"), std::string::npos);
  }
  denetimler(h).zemin_kutu->clear();

  // No joint: a warning, the log kept, no worker.
  durum(h).mafsallar.clear();
  EXPECT_FALSE(h.hesapla());
  ASSERT_TRUE(durum(*p.w).son_ileti);
  EXPECT_EQ(durum(*p.w).son_ileti->first, "Hareket");
  EXPECT_EQ(durum(*p.w).son_ileti->second,
            "En az bir mafsal ekleyin (motorsuz mekanizma serbest hareketle çözülür; o zaman analiz süresini verin).");
  EXPECT_EQ(satirlar(denetimler(h).ilerleme_kutu).size(), 1u);
  EXPECT_EQ(durum(h).is, nullptr);
  // No model: refused silently.
  durum(*p.w).katilar.clear();
  durum(*p.w).son_ileti.reset();
  EXPECT_FALSE(h.hesapla());
  EXPECT_FALSE(durum(*p.w).son_ileti);
}

// ---------------------------------------------------------------- instants and playback

TEST(HareketOynatma, AdimVeDugme) {
  Pencere p;
  HareketPaneli& h = *p.h;
  h.oynat();  // no result: nothing starts
  EXPECT_FALSE(denetimler(h).zamanlayici->isActive());
  const struct {
    int adim, bas, sonra;
  } durumlar[] = {{360, 360, 2}, {99, 99, 0}, {99, 5, 6}};  // 361 samples: step 3; 100: step 1
  for (const auto& d : durumlar) {
    h.sonucu_yukle(paylas(hareket_ornek::kiris({}, "kiris.step", d.adim)));
    denetimler(h).kaydirici->setValue(d.bas);
    PencereErisimi::_oynat_adim(h);
    EXPECT_EQ(denetimler(h).kaydirici->value(), d.sonra);
    EXPECT_EQ(denetimler(h).grafik->an, h.sonuc()->zaman(d.sonra));
  }
  h.oynat();
  EXPECT_TRUE(denetimler(h).zamanlayici->isActive());
  EXPECT_EQ(S(denetimler(h).oynat_dugme->text()), "Durdur");
  h.oynat();
  EXPECT_FALSE(denetimler(h).zamanlayici->isActive());
  EXPECT_EQ(S(denetimler(h).oynat_dugme->text()), "Oynat");
}

TEST(HareketOynatma, CarpismaVeYapisma) {
  Pencere p;
  HareketPaneli& h = *p.h;
  ag::Kati k1, k2;
  k1.no = 1;
  k2.no = 2;
  k1.yuzler.resize(6);
  k2.yuzler.resize(6);
  durum(*p.w).katilar = {k1, k2};
  hareket::Sonuc r = hareket_ornek::kiris({}, "kiris.step", 10);
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->mafsallar[0].yuzler = {{2, 5}};
  g->mafsallar[0].mu = 0.2;
  r.girdi = g;
  r.carpisma->carpismalar = {{1, 2, {4, 5}, 1.0, 4}};
  surtunme::Bilgi b;
  b.mafsallar = {1};
  b.kip = surtunme::KipDizisi::Zero(11, 1);
  b.kip(5, 0) = surtunme::YAPISIK;
  r.surtunme = b;
  h.sonucu_yukle(paylas(r));

  // Single solid 1 shown: it is red; the stuck joint's face lies on solid 2 and is not coloured.
  durum(*p.w).kati_no = 1;
  HareketPaneli::AnRenkleri a = h.an_renkleri(5);
  EXPECT_EQ(a.katilar, (std::map<int64_t, goruntu::Renk>{{0, goruntu::RENK_CARPISMA}}));
  EXPECT_TRUE(a.yuzler.empty());
  EXPECT_EQ(a.olaylar, (std::vector<std::string>{"ÇARPIŞMA: katı 1 – katı 2", "mafsal 1 yapışık"}));
  // Solid 2 shown alone: view index 0 red, its face 5 turquoise.
  durum(*p.w).kati_no = 2;
  a = h.an_renkleri(5);
  EXPECT_EQ(a.katilar, (std::map<int64_t, goruntu::Renk>{{0, goruntu::RENK_CARPISMA}}));
  EXPECT_EQ(a.yuzler, (std::map<int64_t, goruntu::Renk>{{5, goruntu::RENK_YAPISIK}}));
  // Assembly: both solids red, face 5 of solid 2 is global face 6 + 5.
  durum(*p.w).kati_no = 0;
  a = h.an_renkleri(5);
  EXPECT_EQ(a.katilar, (std::map<int64_t, goruntu::Renk>{{0, goruntu::RENK_CARPISMA}, {1, goruntu::RENK_CARPISMA}}));
  EXPECT_EQ(a.yuzler, (std::map<int64_t, goruntu::Renk>{{11, goruntu::RENK_YAPISIK}}));
  // Sample 4 collides without sticking; sample 3 has no event.
  EXPECT_EQ(h.an_renkleri(4).olaylar, (std::vector<std::string>{"ÇARPIŞMA: katı 1 – katı 2"}));
  EXPECT_TRUE(h.an_renkleri(3).olaylar.empty());

  denetimler(h).kaydirici->setValue(5);  // through the slider, as playback does
  EXPECT_EQ(S(denetimler(h).an_etiket->text()),
            "t = 0,5000 sn; motor 1: 0,616 N·m; ÇARPIŞMA: katı 1 – katı 2; mafsal 1 yapışık");
  EXPECT_EQ(h.yapisik_yuzler(), a.yuzler);
  EXPECT_EQ(denetimler(h).grafik->an, 0.5);
  // Placements turn the beam about its fixed pin (0, 10, 10): half a turn takes the far end
  // (200, 10, 10) to (-200, 10, 10).
  for (int64_t s : {0, 3, 5}) {
    const std::map<int64_t, goruntu::Yerlesim> y = h.yerler(s);
    ASSERT_EQ(y.size(), 1u);  // solid 2 does not move
    const goruntu::Yerlesim& e = y.at(0);
    auto tasi = [&](hareket::V3 x) {
      hareket::V3 v;
      for (int i = 0; i < 3; ++i) v(i) = e.R[i][0] * x(0) + e.R[i][1] * x(1) + e.R[i][2] * x(2) + e.o[i];
      return v;
    };
    EXPECT_LT((tasi({0, 10, 10}) - hareket::V3(0, 10, 10)).norm(), 1e-9);
    if (s == 5) {
      EXPECT_LT((tasi({200, 10, 10}) - hareket::V3(-200, 10, 10)).norm(), 1e-9);
    }
  }
  h.yerine_koy();
  EXPECT_TRUE(h.yapisik_yuzler().empty());
}

// ---------------------------------------------------------------- report path

TEST(HareketRapor, Oneri) {
  Pencere p;
  durum(*p.w).yol = "/is/kol.step";
  EXPECT_EQ(p.h->pdf_onerisi(), "/is/kol_hareket_raporu.pdf");
  durum(*p.w).yol = "/is/kol_hareket_raporu.stp";
  EXPECT_EQ(p.h->pdf_onerisi(), "/is/kol_hareket_raporu.pdf");
  // An idea folder: the window's calculation-report name keeps its "_hesap_raporu" part.
  durum(*p.w).yol = "/fikir/kembra/kol.step";
  durum(*p.w).proje = "/fikir";
  const std::string hesap_raporu = p.w->kayit_onerisi("pdf");
  ASSERT_TRUE(hesap_raporu.ends_with("kol_hesap_raporu.pdf")) << hesap_raporu;
  EXPECT_EQ(p.h->pdf_onerisi(), hesap_raporu.substr(0, hesap_raporu.size() - 4) + "_hareket_raporu.pdf");
  durum(*p.w).proje.reset();
  // Without a result nothing is asked and nothing is written.
  EXPECT_EQ(p.h->pdf_kaydet("/yok/x.pdf"), 0);
}

// ---------------------------------------------------------------- the beam, end to end

TEST(HareketKiris, UctanUca) {
  Pencere p;
  HareketPaneli& h = *p.h;
  pencere::AnaPencere& w = *p.w;
  test_yardimci::GeciciKlasor k("hareket_paneli_rapor");
  const fs::path step = k.yol / "kiris.step";
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", step);
  ASSERT_TRUE(w.step_ac(step.string()));
  const hareket::Mafsal j = hareket::mafsal_yuzden(durum(w).katilar, "doner", 1, 0, {{1, 1}}, hareket::Ucluk{0, 1, 0});
  EXPECT_EQ(j.nokta, (hareket::Ucluk{0.0, 10.0, 10.0}));
  EXPECT_EQ(j.eksen, (hareket::Ucluk{0.0, 1.0, 0.0}));
  durum(h).mafsallar = {j};
  hareket::Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 60.0;
  durum(h).motorlar = {m};
  PencereErisimi::_listeleri_yaz(h);
  denetimler(h).yercekimi_kutu->setCurrentIndex(1);  // −z
  denetimler(h).adim_kutu->setValue(72);
  hazirlik(w).malzeme_kutu->setCurrentText("1.0038+AR");
  ASSERT_TRUE(h.hesapla(true));
  ASSERT_TRUE(h.sonuc()) << (durum(w).son_ileti ? durum(w).son_ileti->second : "");
  const std::string ozet = S(denetimler(h).ozet_etiket->text());
  EXPECT_NE(ozet.find("Motor 1: en büyük tork 0,616 N·m, RMS 0,436 N·m, en büyük güç 3,9 W"), std::string::npos)
      << ozet;
  EXPECT_NE(ozet.find("Mafsal 1: en büyük 8,6 N"), std::string::npos) << ozet;

  // The largest pin force comes a quarter turn in; the hand-over takes that instant.
  h.en_buyuk_ana_git();
  EXPECT_EQ(denetimler(h).kaydirici->value(), 18);
  ASSERT_EQ(denetimler(h).sabit_kutu->count(), 2);
  EXPECT_EQ(S(denetimler(h).sabit_kutu->itemText(0)), "Otomatik");
  EXPECT_EQ(S(denetimler(h).sabit_kutu->itemText(1)), "Mafsal 1 (döner)");
  EXPECT_EQ(denetimler(h).sabit_kutu->itemData(1).toLongLong(), 1);

  // Refused while the static analysis runs.
  pencere::HesapIsi bekleyen{hesap::Girdi{}};
  durum(w).is_ = &bekleyen;
  EXPECT_FALSE(h.aktar());
  ASSERT_TRUE(durum(w).son_ileti);
  EXPECT_EQ(*durum(w).son_ileti,
            std::make_pair(std::string("Mukavemete aktar"), std::string("Hesap bitmeden aktarılamaz.")));
  durum(w).is_ = nullptr;

  w.sekmeler()->setCurrentIndex(pencere::AnaPencere::HAREKET_SEKMESI);
  const std::optional<hareket::Aktarim> a = h.aktar();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kati, 1);
  EXPECT_EQ(a->sabit_mafsal, 1);
  EXPECT_DOUBLE_EQ(a->an, 0.25);
  ASSERT_EQ(a->yukler.size(), 1u);  // the inertia load only
  EXPECT_EQ(durum(w).kosullar.size(), a->sabitler.size() + 1);
  // The condition list shows the transferred case.
  EXPECT_EQ(static_cast<size_t>(hazirlik(w).kosul_liste->count()), durum(w).kosullar.size());
  ASSERT_TRUE(durum(w).aktarim);
  EXPECT_EQ(durum(w).aktarim->adim, 18);
  EXPECT_EQ(w.sekmeler()->currentIndex(), 0);
  EXPECT_EQ(S(hazirlik(w).malzeme_kutu->currentText()), "1.0038+AR");
  EXPECT_EQ(S(w.statusBar()->currentMessage()),
            "Katı 1, t = 0,2500 sn: mafsal 1 sabit, 0 yatak yükü + atalet yükü. \"Hesapla\"ya basın.");
  EXPECT_NE(gunluk_metni().find("  Hareketten statiğe aktarım: katı 1, t = 0,2500 sn, sabit mafsal 1, 1 yük"),
            std::string::npos);
  // The expected reaction at the fixed pin is the joint force of that instant: m (g + ω² L/2).
  EXPECT_NEAR(durum(w).aktarim->beklenen_tepki.norm(), 8.640, 0.01 * 8.640);

  // The static run of that instant: the pin's reaction beside the one the motion analysis expects.
  ASSERT_TRUE(w.hesapla(true));
  ASSERT_TRUE(durum(w).sonuc) << (durum(w).son_ileti ? durum(w).son_ileti->second : "");
  EXPECT_NEAR(durum(w).sonuc->tepki.norm(), 8.640, 0.01 * 8.640);
  {
    const std::string ozet_s = S(sonuc_sayfasi(w).ozet_etiket->text());
    std::smatch v;
    ASSERT_TRUE(std::regex_search(ozet_s, v,
                                  std::regex(R"(Hareketten aktarım \(t = 0,2500 sn\): sabit mafsal 1 tepkisi hesapta )"
                                             R"(\(([^)]*)\) N, hareket analizinde \(([^)]*)\) N)")))
        << ozet_s;
    for (int i : {1, 2}) {
      std::string t = v[i];
      std::replace(t.begin(), t.end(), ',', '.');
      double x = 0, y = 0, z = 0;
      ASSERT_EQ(std::sscanf(t.c_str(), "%lf; %lf; %lf", &x, &y, &z), 3) << t;
      EXPECT_NEAR(std::hypot(x, y, z), 8.640, 0.01 * 8.640) << t;
    }
  }

  // Saved and opened again: the motion set-up and its result come back with the part.
  const fs::path velk = k.yol / "kiris.velk";
  ASSERT_TRUE(w.hesap_kaydet(velk.string())) << (durum(w).son_ileti ? durum(w).son_ileti->second : "");
  {
    pencere::AnaPencere w2(kmq::cozucu::ortam_ayarlari(), true);
    w2.show();
    ASSERT_TRUE(w2.hesap_ac(velk.string())) << (durum(w2).son_ileti ? durum(w2).son_ileti->second : "");
    HareketPaneli& h2 = *w2.hareket_paneli();
    ASSERT_TRUE(h2.sonuc());
    EXPECT_EQ(durum(h2).mafsallar.size(), 1u);
    EXPECT_EQ(durum(h2).motorlar.size(), 1u);
    EXPECT_EQ(denetimler(h2).adim_kutu->value(), 72);
    EXPECT_EQ(h2.kurgu(), h.kurgu());
    EXPECT_EQ(S(denetimler(h2).ozet_etiket->text()), ozet);
    EXPECT_EQ(h2.sonuc()->zaman.size(), 73);
    EXPECT_TRUE(durum(w2).sonuc);
    EXPECT_TRUE(S(w2.statusBar()->currentMessage()).starts_with("Açıldı: ")) << S(w2.statusBar()->currentMessage());
  }
  // Another part under the same name: the set-up is loaded, the motion result is not.
  fs::remove(step);
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_100x50x10.step", step);
  {
    pencere::AnaPencere w3(kmq::cozucu::ortam_ayarlari(), true);
    w3.show();
    ASSERT_TRUE(w3.hesap_ac(velk.string()));
    EXPECT_FALSE(w3.hareket_paneli()->sonuc());
    EXPECT_EQ(durum(*w3.hareket_paneli()).mafsallar.size(), 1u);
    ASSERT_TRUE(durum(w3).son_ileti);
    const std::string t = durum(w3).son_ileti->second;
    const size_t a1 = t.find("Parça dosyası hesap kaydedildikten sonra değişmiş");
    const size_t a2 = t.find("Hareket sonucu yüklenmedi (parça değişmiş); mafsalları denetleyip yeniden hesaplayın.");
    EXPECT_NE(a1, std::string::npos) << t;
    EXPECT_NE(a2, std::string::npos) << t;
    EXPECT_LT(a1, a2);
  }
  fs::remove(step);
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", step);

  // Report with the motion summary beside it; the page count as pdfinfo reads it.
  const fs::path pdf = k.yol / "kiris_hareket_raporu.pdf";
  const int sayfa = h.pdf_kaydet(pdf.string());
  ASSERT_GT(sayfa, 0) << (durum(w).son_ileti ? durum(w).son_ileti->second : "");
  std::smatch sm;
  const std::string bilgi = test_yardimci::komut("pdfinfo '" + pdf.string() + "'");
  ASSERT_TRUE(std::regex_search(bilgi, sm, std::regex(R"(Pages:\s+([0-9]+))")));
  EXPECT_EQ(std::stoi(sm[1]), sayfa);
  EXPECT_TRUE(fs::exists(k.yol / "kiris_hareket.json"));
  const std::string ek = " (" + std::to_string(sayfa) + " sayfa)";
  EXPECT_EQ(S(w.statusBar()->currentMessage()),
            "Hareket raporu kaydedildi: " + pdf.string() + ek + "; yanında hareket özeti (_hareket.json)");
  EXPECT_NE(gunluk_metni().find("  Hareket raporu: " + pdf.string() + ek + "\n"), std::string::npos);

  // A report that cannot be created: the error box, 0 pages, the status bar left alone.
  durum(w).son_ileti.reset();
  const QString durum_metni = w.statusBar()->currentMessage();
  EXPECT_EQ(h.pdf_kaydet((k.yol / "yok" / "x_hareket_raporu.pdf").string()), 0);
  ASSERT_TRUE(durum(w).son_ileti);
  EXPECT_EQ(durum(w).son_ileti->first, "PDF yazılamadı");
  EXPECT_EQ(w.statusBar()->currentMessage(), durum_metni);

  // Picture of the tab with its summary, plot and cursor.
  if (const char* resim = std::getenv("KMQ_HAREKET_RESMI")) {
    w.sekmeler()->setCurrentIndex(pencere::AnaPencere::HAREKET_SEKMESI);
    denetimler(h).kaydirici->setValue(30);
    h.resize(520, 900);
    QApplication::processEvents();
    h.grab().save(resim);
  }
}

// The beam turning about its pin sweeps through a fixed block: at the instants of overlap both
// solids are red in the view and the label names the pair.
TEST(HareketKiris, BlokCarpismasi) {
  Pencere p;
  HareketPaneli& h = *p.h;
  pencere::AnaPencere& w = *p.w;
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  b.Add(c, BRepPrimAPI_MakeBox(200, 20, 20).Shape());
  b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(-150, -10, 0), gp_Pnt(-110, 30, 20)).Shape());  // in the path at half a turn
  durum(w).katilar = ag::katilar(c);
  ASSERT_EQ(durum(w).katilar.size(), 2u);
  durum(w).kati_no = 0;
  w.goruntu()->model_goster(durum(w).katilar);
  durum(h).mafsallar = {hareket::mafsal_yuzden(durum(w).katilar, "doner", 1, 0, {{1, 1}}, hareket::Ucluk{0, 1, 0})};
  hareket::Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 60.0;
  durum(h).motorlar = {m};
  denetimler(h).zemin_kutu->setText("2");
  denetimler(h).adim_kutu->setValue(72);
  ASSERT_TRUE(h.hesapla(true));
  ASSERT_TRUE(h.sonuc()) << (durum(w).son_ileti ? durum(w).son_ileti->second : "");
  ASSERT_TRUE(h.sonuc()->carpisma);
  ASSERT_EQ(h.sonuc()->carpisma->carpismalar.size(), 1u);
  const carpisma::Carpisma& cc = h.sonuc()->carpisma->carpismalar[0];
  EXPECT_EQ(std::make_pair(cc.kati_a, cc.kati_b), std::make_pair(int64_t{1}, int64_t{2}));
  // Half a turn (sample 36) lays the beam along −x through the block; a quarter turn does not.
  EXPECT_NE(std::find(cc.adimlar.begin(), cc.adimlar.end(), 36), cc.adimlar.end());
  EXPECT_EQ(std::find(cc.adimlar.begin(), cc.adimlar.end(), 18), cc.adimlar.end());

  denetimler(h).kaydirici->setValue(36);
  EXPECT_NE(S(denetimler(h).an_etiket->text()).find("ÇARPIŞMA: katı 1 – katı 2"), std::string::npos);
  QApplication::processEvents();
  EXPECT_EQ(w.goruntu()->son_kati_renkleri(),
            (std::map<int64_t, goruntu::Renk>{{0, goruntu::RENK_CARPISMA}, {1, goruntu::RENK_CARPISMA}}));
  ASSERT_EQ(w.goruntu()->son_yerler().size(), 1u);
  if (const char* resim = std::getenv("KMQ_CARPISMA_RESMI")) {
    w.goruntu()->sigdir();
    QApplication::processEvents();
    w.goruntu()->grab().save(resim);
  }

  // Leaving the tab puts the beam back and takes the colours off.
  h.yerine_koy();
  EXPECT_TRUE(w.goruntu()->son_yerler().empty());
  EXPECT_TRUE(w.goruntu()->son_kati_renkleri().empty());
}
