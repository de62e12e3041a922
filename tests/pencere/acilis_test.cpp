// Opening damaged calculation files in the main window under an X server (Xvfb): every opening
// ends in a message box or opens the file; one that stops leaves the window and its unsaved
// set-up as they were, and the next good file opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/saklama.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/temel/json.h"
#include "kmq/temel/zip.h"
#include "tests/pencere/yardimci.h"

using namespace kmq;
using kmq::pencere::ic::denetimler;
using kmq::pencere::ic::durum;
using kmq::pencere::ic::hazirlik;
using namespace kmq::pencere;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::S;
using pencere_yardimci::uygulama;

fs::path klasor(const std::string& ad) {
  const fs::path k =
      fs::path(KMQ_INSA) / "pencere_acilis" / ::testing::UnitTest::GetInstance()->current_test_info()->name() / ad;
  fs::remove_all(k);
  fs::create_directories(k);
  return k;
}

std::string oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void yaz(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

// A coarse beam 200 x 20 x 20 mm, fixed on face 1, loaded on face 2, saved with its result.
struct Kayit {
  fs::path step, velk;
  explicit Kayit(const fs::path& k) {
    step = k / "kiris.step";
    velk = k / "kiris.velk";
    fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", step);
    const std::vector<ag::Kati> katilar = ag::step_oku(step);
    hesap::Girdi g;
    g.dosya = step.string();
    g.malzeme = VARSAYILAN_MALZEME;
    g.sabitler = {sinir::Sabit({1})};
    g.yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})};
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    const hesap::Sonuc r = hesap::hesapla(g);
    hesap_dosyasi::Kurgu kurgu;
    kurgu.step = step.string();
    kurgu.malzeme = g.malzeme;
    kurgu.kosullar = {g.sabitler[0], g.yukler[0]};
    kurgu.kenar = 10.0;
    kurgu.frekans_adedi = 0;
    hesap_dosyasi::kaydet(velk, kurgu, &r, &katilar);
  }
};

// The beam turned at 60 rpm about a pin with friction at its end under gravity, saved with its
// motion set-up and result (and with statik, the static result of the cantilever as well).
struct HareketKayit {
  fs::path step, velk;
  explicit HareketKayit(const fs::path& k, bool statik = false) {
    step = k / "kol.step";
    velk = k / "kol.velk";
    fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", step);
    const std::vector<ag::Kati> katilar = ag::step_oku(step);
    hareket::Girdi g;
    g.dosya = step.string();
    g.malzeme = VARSAYILAN_MALZEME;
    hareket::Mafsal j;
    j.tur = "doner";
    j.kati_i = 1;
    j.kati_j = 0;
    j.nokta = {0, 10, 10};
    j.eksen = {0, 1, 0};
    j.mu = 0.2;
    j.yaricap = 5.0;
    g.mafsallar = {j};
    hareket::Motor m;
    m.mafsal = 1;
    m.yasa = "sabit_hiz";
    m.deger = 60.0;
    g.motorlar = {m};
    g.adim = 24;
    g.yercekimi = hareket::Ucluk{0, 0, -9810};
    const hareket::Sonuc r = hareket::hesapla(g, {}, katilar);
    hesap_dosyasi::Kurgu kurgu;
    kurgu.step = step.string();
    kurgu.malzeme = g.malzeme;
    kurgu.hareket = hareket::girdi_sozlugu(g);
    const hesap_dosyasi::HareketKaydi hk = hesap_dosyasi::hareket_kaydi(r);
    std::optional<hesap::Sonuc> s;
    if (statik) {
      hesap::Girdi sg;
      sg.dosya = step.string();
      sg.malzeme = g.malzeme;
      sg.sabitler = {sinir::Sabit({1})};
      sg.yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})};
      sg.kenar = 10.0;
      sg.frekans_adedi = 0;
      s = hesap::hesapla(sg);
      kurgu.kosullar = {sg.sabitler[0], sg.yukler[0]};
      kurgu.kenar = 10.0;
      kurgu.frekans_adedi = 0;
    }
    hesap_dosyasi::kaydet(velk, kurgu, s ? &*s : nullptr, &katilar, &hk);
  }
};

// The members of a calculation file, in order.
std::vector<std::pair<std::string, std::string>> uyeler(const fs::path& velk) {
  const zip::Okuyucu z = zip::Okuyucu::dosyadan(velk, [](const zip::Sorun&) { throw std::runtime_error("okunamadı"); });
  std::vector<std::pair<std::string, std::string>> v;
  for (uint64_t i = 0; i < z.adet(); ++i) v.emplace_back(z.bilgi(i).ad, z.oku(i, uint64_t{1} << 30));
  return v;
}

// Visits every value of d depth first (the first two entries of a list); at visit number hedef
// puts yeni in its place. The number of values visited.
int degistir(json::Deger& d, int& sayac, int hedef, const json::Deger& yeni) {
  if (sayac++ == hedef) {
    d = yeni;
    return sayac;
  }
  if (d.nesne_mi())
    for (auto& [k, v] : d.nesne()) degistir(v, sayac, hedef, yeni);
  else if (d.dizi_mi())
    for (size_t i = 0; i < d.dizi().size() && i < 2; ++i) degistir(d.dizi()[i], sayac, hedef, yeni);
  return sayac;
}

// Damaged copies of a good calculation file: cut short, single bits flipped, and "hesap.json"
// with one value replaced by one of another kind or out of range. adim thins the last kind out.
std::vector<fs::path> bozuklar(const fs::path& iyi, const fs::path& k, int adim, int ofset = 0) {
  std::vector<fs::path> v;
  fs::create_directories(k);
  const std::string b = oku(iyi);
  const size_t n = b.size();
  int no = 0;
  const auto ekle = [&](const std::string& bayt) {
    const fs::path p = k / ("bozuk_" + std::to_string(ofset) + "_" + std::to_string(no++) + ".velk");
    yaz(p, bayt);
    v.push_back(p);
  };
  // Cut and flipped copies once, the replaced values with each ofset.
  if (ofset == 0)
    for (size_t boy : {size_t{0}, size_t{1}, size_t{22}, size_t{100}, n / 4, n / 2, n - 100, n - 1})
      ekle(b.substr(0, boy));
  for (int i = 1; ofset == 0 && i <= 12 * (adim == 1 ? 8 : 1); ++i) {
    std::string c = b;
    c[static_cast<size_t>(i) * n / (12 * (adim == 1 ? 8 : 1) + 1)] ^= 0x10;
    ekle(c);
  }
  const auto u = uyeler(iyi);
  json::Deger belge;
  for (const auto& [ad, bayt] : u)
    if (ad == "hesap.json") belge = json::oku(bayt);
  int adet = 0;
  {
    json::Deger d = belge;
    int sayac = 0;
    adet = degistir(d, sayac, -1, json::Deger());
  }
  const std::vector<json::Deger> yeniler{json::Deger(),      json::Deger("x"),          json::Deger(-1),
                                         json::Deger(1e308), json::Deger(json::Dizi{}), json::Deger(json::Nesne{}),
                                         json::Deger(true),  json::Deger(0.5)};
  const auto json_ile = [&](const json::Deger& d) {
    const std::string metin = json::yaz(d);
    std::vector<zip::Yazilacak> z;
    for (const auto& [ad, bayt] : u)
      z.push_back({ad, ad == "hesap.json" ? std::string_view(metin) : std::string_view(bayt)});
    ekle(zip::yaz(z, "Hesap dosyası"));
  };
  for (int h = 0, j = 0; h < adet; h += adim, ++j) {
    json::Deger d = belge;
    int sayac = 0;
    degistir(d, sayac, h, yeniler[static_cast<size_t>(j + ofset) % yeniler.size()]);
    json_ile(d);
  }
  // The stored result's input, which rebuilding the result reads first.
  for (const auto& [anahtar, yeni] :
       std::vector<std::pair<std::string, json::Deger>>{{"malzeme", json::Deger(5)},
                                                        {"kosullar", json::Deger("x")},
                                                        {"kati_no", json::Deger(99)},
                                                        {"frekans_adedi", json::Deger(json::Dizi{})}}) {
    json::Deger d = belge;
    json::Deger* girdi = d.nesne().bul("sonuc");
    if (girdi != nullptr && girdi->nesne_mi()) girdi = girdi->nesne().bul("girdi");
    if (girdi == nullptr || !girdi->nesne_mi()) break;  // a file without a static result
    girdi->koy(anahtar, yeni);
    json_ile(d);
  }
  // The motion result's records: a friction record with an empty list of friction values or an
  // empty event, a condition that is not an object.
  if (belge.nesne().bul("hareket_sonuc") != nullptr) {
    const auto surtunme = [](json::Deger mu, json::Deger olay) {
      return json::Deger(json::Nesne{{"mafsallar", json::Dizi{json::Deger(1)}},
                                     {"mu", std::move(mu)},
                                     {"mu_durgun", json::Dizi{json::Deger(0.2)}},
                                     {"olaylar", json::Dizi{std::move(olay)}},
                                     {"tasma", json::Deger(0)},
                                     {"durma", json::Deger()}});
    };
    const std::vector<std::pair<std::vector<std::string>, json::Deger>> kayitlar{
        {{"hareket_sonuc", "surtunme"}, surtunme(json::Dizi{}, json::Deger(json::Nesne{}))},
        {{"hareket_sonuc", "surtunme"}, surtunme(json::Dizi{json::Deger(0.2)}, json::Deger(json::Dizi{}))},
        {{"hareket_sonuc", "surtunme"}, json::Deger(json::Dizi{})},
        {{"kosullar"}, json::Deger(json::Dizi{json::Deger(5)})},
        {{"hareket", "mafsallar"}, json::Deger(json::Dizi{json::Deger("x")})},
        {{"hareket_sonuc", "girdi", "motorlar"}, json::Deger(json::Dizi{json::Deger(json::Nesne{})})},
    };
    for (const auto& [yol, yeni] : kayitlar) {
      json::Deger d = belge;
      json::Deger* yer = &d;
      for (size_t i = 0; i + 1 < yol.size(); ++i) yer = yer->nesne().bul(yol[i]);
      yer->koy(yol.back(), yeni);
      json_ile(d);
    }
  }
  return v;
}

// What an opening that stops must leave as it was.
struct Durum {
  std::optional<std::string> yol, hesap_yolu;
  std::vector<sinir::Kosul> kosullar;
  bool degisti = false;
  SonucPtr sonuc;
  std::string malzeme;
  double kenar = 0.0;
  int frekans = 0;
  bool operator==(const Durum&) const = default;
};

Durum durumu(AnaPencere& w) {
  return {durum(w).yol,
          durum(w).hesap_yolu,
          durum(w).kosullar,
          durum(w).degisti,
          durum(w).sonuc,
          S(hazirlik(w).malzeme_kutu->currentText()),
          hazirlik(w).kenar_kutu->value(),
          hazirlik(w).frekans_kutu->value()};
}

// An unsaved set-up on the part: face 1 fixed, 500 N on face 2, a material and an edge of its own.
void kur(AnaPencere& w, const fs::path& step) {
  ASSERT_TRUE(w.step_ac(step.string()));
  w.yuz_sec({1});
  w.sabitle();
  w.yuz_sec({2});
  w.kuvvet_ekle({0.0, 0.0, -500.0});
  hazirlik(w).malzeme_kutu->setCurrentText("1.0503");
  hazirlik(w).kenar_oto->setChecked(false);
  hazirlik(w).kenar_kutu->setValue(7.5);
  hazirlik(w).frekans_kutu->setValue(4);
  ASSERT_TRUE(durum(w).degisti);
}

struct Sayim {
  int durdu = 0, acildi = 0, beklenmeyen = 0;
};

// Opens every file in one window with an unsaved set-up.
Sayim hepsini_ac(const std::vector<fs::path>& dosyalar, const fs::path& parca) {
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), std::nullopt, true));
  kur(*w, parca);
  Sayim s;
  for (const fs::path& p : dosyalar) {
    SCOPED_TRACE(p.filename().string());
    const Durum once = durumu(*w);
    durum(*w).son_ileti.reset();
    bool acildi = false;
    EXPECT_NO_THROW(acildi = w->hesap_ac(p.string()));
    if (acildi) {
      ++s.acildi;
      EXPECT_EQ(durum(*w).hesap_yolu, fs::absolute(p).lexically_normal().string());
      EXPECT_FALSE(durum(*w).degisti);
      kur(*w, parca);
    } else {
      ++s.durdu;
      // Told why, and nothing changed.
      EXPECT_TRUE(durum(*w).son_ileti.has_value());
      EXPECT_TRUE(durumu(*w) == once);
      if (durum(*w).son_ileti && durum(*w).son_ileti->second.starts_with("Beklenmeyen hata")) ++s.beklenmeyen;
    }
    EXPECT_TRUE(w->isVisible());
  }
  return s;
}

}  // namespace

// Damaged calculation files opened over an unsaved set-up: a box and the window as it was, or
// the file opened; then the good file opens with its result.
TEST(PencereAcilis, BozukHesapDosyalari) {
  const fs::path k = klasor("dosyalar");
  const Kayit kayit(k);
  const fs::path parca = k / "parca.step";
  fs::copy_file(kayit.step, parca);
  std::vector<fs::path> dosyalar = bozuklar(kayit.velk, k, 6);
  ASSERT_GE(dosyalar.size(), 30u);
  const HareketKayit hk(k);
  const std::vector<fs::path> hd = bozuklar(hk.velk, k / "hareket", 12);
  dosyalar.insert(dosyalar.end(), hd.begin(), hd.end());
  const Sayim s = hepsini_ac(dosyalar, parca);
  EXPECT_GT(s.durdu, 0);
  std::cout << dosyalar.size() << " dosya: " << s.durdu << " açılmadı (" << s.beklenmeyen << " beklenmeyen), "
            << s.acildi << " açıldı\n";

  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), std::nullopt, true));
  kur(*w, parca);
  ASSERT_TRUE(w->hesap_ac(kayit.velk.string()));
  EXPECT_NE(durum(*w).sonuc, nullptr);
  EXPECT_EQ(durum(*w).kosullar.size(), 2u);
}

// The same over every value of "hesap.json" three times, with other kinds, and more flipped bits (a
// few hundred files): run by
// hand with --gtest_also_run_disabled_tests.
TEST(PencereAcilis, DISABLED_BozukHesapDosyalariTaramasi) {
  const fs::path k = klasor("dosyalar");
  const Kayit kayit(k);
  const fs::path parca = k / "parca.step";
  fs::copy_file(kayit.step, parca);
  const HareketKayit hk(k);
  std::vector<fs::path> dosyalar;
  for (int ofset : {0, 3, 5})
    for (const fs::path& iyi : {kayit.velk, hk.velk}) {
      const std::vector<fs::path> v = bozuklar(iyi, k / iyi.stem(), 1, ofset);
      dosyalar.insert(dosyalar.end(), v.begin(), v.end());
    }
  const Sayim s = hepsini_ac(dosyalar, parca);
  std::cout << dosyalar.size() << " dosya: " << s.durdu << " açılmadı (" << s.beklenmeyen << " beklenmeyen), "
            << s.acildi << " açıldı\n";
}

// A file holding a static and a motion result opens to the static map: the motion tab's loading
// leaves the view alone.
TEST(PencereAcilis, StatikVeHareketSonucuHaritaylaAcilir) {
  const fs::path k = klasor("statik_hareket");
  const HareketKayit hk(k, true);
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), hk.velk.string(), true));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QTRY_VERIFY_WITH_TIMEOUT(w->goruntu()->hazir(), 10000);
  ASSERT_NE(durum(*w).sonuc, nullptr);
  ASSERT_NE(w->hareket_paneli()->sonuc(), nullptr);
  EXPECT_EQ(w->sekmeler()->currentIndex(), 1);
  EXPECT_EQ(w->goruntu()->kip(), "sonuc");
  EXPECT_TRUE(w->olcek()->isVisible());
  EXPECT_TRUE(w->goruntu()->son_yerler().empty());  // the solids are not moved to an instant
  pencere_resmi(w.get(), w->goruntu(), (fs::path(KMQ_INSA) / "pencere_acilis" / "statik_hareket.png").string());
  // The motion tab still shows its first instant when asked.
  w->hareket_paneli()->goster(0);
  EXPECT_EQ(w->goruntu()->kip(), "model");
}

// Corners of the beam's box at sample s that the view shows outside its window.
int gorunum_disinda(AnaPencere& w, int64_t s) {
  const hareket_paneli::HareketPaneli& h = *w.hareket_paneli();
  const std::array<double, 6>& b = durum(w).katilar.at(0).kutu;
  const QWidget* g = w.goruntu();
  const double olcek = g->devicePixelRatioF();
  const goruntu::Yerlesim y = h.yerler(s).at(0);
  int disarida = 0;
  for (int kose = 0; kose < 8; ++kose) {
    const double x[3] = {b[kose & 1 ? 3 : 0], b[kose & 2 ? 4 : 1], b[kose & 4 ? 5 : 2]};
    double p[3];
    for (int a = 0; a < 3; ++a) p[a] = y.R[a][0] * x[0] + y.R[a][1] * x[1] + y.R[a][2] * x[2] + y.o[a];
    const auto [u, v] = w.goruntu()->ekran_noktasi(p[0], p[1], p[2]);
    if (u < 0 || v < 0 || u > g->width() * olcek || v > g->height() * olcek) ++disarida;
  }
  return disarida;
}

std::unique_ptr<AnaPencere> hareketle_ac(const HareketKayit& hk) {
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), hk.velk.string(), true));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->goruntu()->hazir(); }, 10000));
  EXPECT_NE(w->hareket_paneli()->sonuc(), nullptr);
  return w;
}

// Playback keeps the beam in view: at every instant of its turn about the pin the corners of its
// box lie inside the view, also where it swings far below and behind where it rests.
TEST(PencereAcilis, OynatmaKatiyiGorundeTutar) {
  const HareketKayit hk(klasor("oynatma"));
  std::unique_ptr<AnaPencere> w = hareketle_ac(hk);
  hareket_paneli::HareketPaneli& h = *w->hareket_paneli();
  ASSERT_NE(h.sonuc(), nullptr);
  h.oynat();
  h.durdur();
  int disarida = 0;
  for (int64_t s = 0; s < h.sonuc()->n(); ++s) {
    disarida += gorunum_disinda(*w, s);
    h.goster(s);
  }
  EXPECT_EQ(disarida, 0);
  denetimler(h).kaydirici->setValue(static_cast<int>(h.sonuc()->n() / 4));
  pencere_resmi(w.get(), w->goruntu(), (fs::path(KMQ_INSA) / "pencere_acilis" / "oynatma.png").string());
}

// An instant chosen without playback (the slider, the largest joint force's instant) keeps the
// beam in view too: the view, fitted to the beam at rest, takes it wherever it has turned.
TEST(PencereAcilis, SecilenAnKatiyiGorundeTutar) {
  const HareketKayit hk(klasor("secilen_an"));
  const fs::path resim = fs::path(KMQ_INSA) / "pencere_acilis";
  for (const bool en_buyuk : {false, true}) {
    SCOPED_TRACE(en_buyuk ? "en büyük kuvvet anı" : "kaydırıcı");
    std::unique_ptr<AnaPencere> w = hareketle_ac(hk);
    hareket_paneli::HareketPaneli& h = *w->hareket_paneli();
    ASSERT_NE(h.sonuc(), nullptr);
    w->sekmeler()->setCurrentIndex(AnaPencere::HAREKET_SEKMESI);
    QApplication::processEvents();
    int64_t s = h.sonuc()->n() / 4;
    if (en_buyuk) {
      h.en_buyuk_ana_git();
      s = denetimler(h).kaydirici->value();
      ASSERT_GT(s, 0);
    } else {
      denetimler(h).kaydirici->setValue(static_cast<int>(s));
    }
    QApplication::processEvents();
    EXPECT_EQ(gorunum_disinda(*w, s), 0) << "sample " << s;
    pencere_resmi(w.get(), w->goruntu(), (resim / (en_buyuk ? "en_buyuk_an.png" : "secilen_an.png")).string());
    // Back at rest and every instant after: no corner leaves the view.
    for (int64_t k = 0; k < h.sonuc()->n(); ++k) {
      denetimler(h).kaydirici->setValue(static_cast<int>(k));
      EXPECT_EQ(gorunum_disinda(*w, k), 0) << "sample " << k;
    }
  }
}

// A calculation file without its result member opens the set-up and says so in the opening box;
// the box shows the whole sentence (its text needs no more height than the box gives it).
TEST(PencereAcilis, SonucKismiYokIletisiTamGorunur) {
  const fs::path k = klasor("sonuc_kismi_yok");
  const Kayit kayit(k);
  const auto u = uyeler(kayit.velk);
  std::vector<zip::Yazilacak> z;
  for (const auto& [ad, bayt] : u)
    if (ad != "sonuc.npz") z.push_back({ad, bayt});
  ASSERT_EQ(z.size() + 1, u.size());
  const fs::path eksik = k / "eksik.velk";
  yaz(eksik, zip::yaz(z, "Hesap dosyası"));
  const std::string cumle = "Hesap dosyasında sonuç kısmı yok: ayarlar yüklendi, yeniden hesaplayın.";
  std::optional<std::string> metin;
  bool sigiyor = false;
  uygulama();
  QTimer bekci;
  bekci.setInterval(50);
  QObject::connect(&bekci, &QTimer::timeout, [&] {
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (m == nullptr || !m->isVisible()) return;
    QApplication::processEvents();
    metin = S(m->text());
    for (const QLabel* l : m->findChildren<QLabel*>())
      if (l->text() == m->text()) sigiyor = l->heightForWidth(l->width()) <= l->height() || !l->wordWrap();
    m->grab().save(QString::fromStdString((fs::path(KMQ_INSA) / "pencere_acilis" / "sonuc_kismi_yok.png").string()));
    m->accept();
  });
  bekci.start();
  uygulama().setProperty("_sessiz", false);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), eksik.string()));
  uygulama().setProperty("_sessiz", true);
  bekci.stop();
  ASSERT_TRUE(metin);
  EXPECT_NE(metin->find(cumle), std::string::npos) << *metin;
  EXPECT_TRUE(sigiyor);
  EXPECT_EQ(durum(*w).sonuc, nullptr);
  EXPECT_EQ(durum(*w).kosullar.size(), 2u);
}

// A stored solid the part does not have stops the opening before the window changes.
TEST(PencereAcilis, KatiYoksaPencereDegismez) {
  const fs::path k = klasor("kati");
  const fs::path parca = k / "parca.step";
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", parca);
  hesap_dosyasi::Kurgu g;
  g.step = parca.string();
  g.malzeme = VARSAYILAN_MALZEME;
  g.kati_no = 3;
  const fs::path velk = k / "kati3.velk";
  hesap_dosyasi::kaydet(velk, g);
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), std::nullopt, true));
  kur(*w, parca);
  const Durum once = durumu(*w);
  EXPECT_FALSE(w->hesap_ac(velk.string()));
  EXPECT_EQ(durum(*w).son_ileti,
            std::make_pair(std::string("Hesap dosyası"), std::string("Katı 3 parçada yok (parçada 1 katı var).")));
  EXPECT_TRUE(durumu(*w) == once);
  // A file that is not there is said in Turkish, the window unchanged.
  const fs::path yok = k / "yok.velk";
  EXPECT_FALSE(w->hesap_ac(yok.string()));
  EXPECT_EQ(durum(*w).son_ileti,
            std::make_pair(std::string("Hesap dosyası açılamadı"), "Hesap dosyası yok: " + yok.string()));
  EXPECT_TRUE(durumu(*w) == once);
}

// A result of one solid saved while another is chosen (the set-up changed after the analysis)
// reopens on the solid it was computed on, stale beside the set-up, not refused or put on the
// other solid.
TEST(PencereAcilis, SonucKendiKatisindaAcilir) {
  const fs::path k = klasor("kati_degisti");
  const fs::path step = k / "bloklar.step";
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "iki_blok.step", step);
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  ASSERT_EQ(katilar.size(), 2u);
  auto yuz = [&](const ag::Kati& kt, double z) {
    for (const auto& y : kt.yuzler)
      if (y.normal && std::fabs(y.merkez[2] - z) < 1e-6) return y.no;
    return int64_t{0};
  };
  for (const int64_t hesaplanan : {1, 2}) {
    const ag::Kati& kt = katilar.at(static_cast<size_t>(hesaplanan - 1));
    const double z0 = kt.kutu[2], z1 = kt.kutu[5];
    hesap::Girdi g;
    g.dosya = step.string();
    g.kati_no = hesaplanan;
    g.malzeme = VARSAYILAN_MALZEME;
    g.sabitler = {sinir::Sabit({yuz(kt, z0)})};
    g.yukler = {sinir::Kuvvet({yuz(kt, z1)}, {0.0, 0.0, -1000.0})};
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    const hesap::Sonuc r = hesap::hesapla(g);
    hesap_dosyasi::Kurgu kurgu;
    kurgu.step = step.string();
    kurgu.kati_no = 3 - hesaplanan;
    kurgu.malzeme = g.malzeme;
    kurgu.kosullar = {g.sabitler[0], g.yukler[0]};
    kurgu.kenar = 10.0;
    kurgu.frekans_adedi = 0;
    const fs::path velk = k / ("kati" + std::to_string(hesaplanan) + ".velk");
    hesap_dosyasi::kaydet(velk, kurgu, &r, &katilar);
    uygulama().setProperty("_sessiz", true);
    std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), std::nullopt, true));
    ASSERT_TRUE(w->hesap_ac(velk.string())) << hesaplanan;
    ASSERT_NE(durum(*w).sonuc, nullptr) << hesaplanan;
    EXPECT_EQ(durum(*w).sonuc->girdi.kati_no, hesaplanan);
    EXPECT_NEAR(durum(*w).sonuc->ag.dugum.col(2).minCoeff(), z0, 1e-6) << hesaplanan;
    ASSERT_TRUE(durum(*w).sonuc->kati.has_value());
    EXPECT_EQ(durum(*w).sonuc->kati->kutu, kt.kutu) << hesaplanan;
    EXPECT_EQ(durum(*w).sonuc->vm_max(), r.vm_max()) << hesaplanan;
    EXPECT_FALSE(durum(*w).son_ileti.has_value() && durum(*w).son_ileti->second.find("ait değil") != std::string::npos)
        << durum(*w).son_ileti->second;
  }
}

// A report, or the summary beside it, that would be the open part or calculation file is refused
// with a box, under any spelling or link of it; the files keep their bytes.
TEST(PencereAcilis, RaporAcikDosyalarinUzerineYazilmaz) {
  const fs::path k = klasor("rapor");
  const Kayit kayit(k);
  fs::create_symlink(kayit.step, k / "bag.step");
  fs::create_hard_link(kayit.step, k / "r_sonuc.json");
  uygulama().setProperty("_sessiz", true);
  std::unique_ptr<AnaPencere> w(ac(kmq::cozucu::ortam_ayarlari(), kayit.velk.string(), true));
  ASSERT_NE(durum(*w).sonuc, nullptr);
  const std::string step = oku(kayit.step), velk = oku(kayit.velk);
  const std::string acik_step = "Rapor açık parça dosyasının (STEP) üzerine yazılamaz: ";
  const std::string acik_velk = "Rapor açık hesap dosyasının üzerine yazılamaz: ";
  const std::vector<std::pair<fs::path, std::string>> durumlar{
      {kayit.step, acik_step + kayit.step.string()},
      {k / "bag.step", acik_step + (k / "bag.step").string()},
      {k / "." / "kiris.velk", acik_velk + (k / "." / "kiris.velk").string()},
      {k / "r.pdf", acik_step + (k / "r_sonuc.json").string()},
  };
  for (const auto& [yol, ileti] : durumlar) {
    durum(*w).son_ileti.reset();
    EXPECT_EQ(w->pdf_kaydet(yol.string()), 0) << yol;
    EXPECT_EQ(durum(*w).son_ileti, std::make_pair(std::string("PDF yazılamadı"), ileti + ". Başka bir ad seçin."));
    civata_penceresi::CivataPenceresi* c = w->civata_ac();
    durum(*w).son_ileti.reset();
    if (yol.extension() != ".pdf") {
      EXPECT_EQ(c->pdf_kaydet(yol.string()), 0) << yol;
      EXPECT_EQ(durum(*w).son_ileti, std::make_pair(std::string("PDF yazılamadı"), ileti + ". Başka bir ad seçin."));
    }
  }
  EXPECT_EQ(oku(kayit.step), step);
  EXPECT_EQ(oku(kayit.velk), velk);
  EXPECT_FALSE(fs::exists(k / "r.pdf"));
  EXPECT_GE(w->pdf_kaydet((k / "rapor.pdf").string()), 1);

  // The calculation file is refused over the part as the report is, and written over itself.
  for (const fs::path& yol : {kayit.step, k / "bag.step"}) {
    durum(*w).son_ileti.reset();
    EXPECT_FALSE(w->hesap_kaydet(yol.string())) << yol;
    EXPECT_EQ(durum(*w).son_ileti, std::make_pair(std::string("Kaydedilemedi"),
                                                  "Hesap dosyası açık parça dosyasının (STEP) üzerine yazılamaz: " +
                                                      yol.string() + ". Başka bir ad seçin."));
  }
  EXPECT_EQ(oku(kayit.step), step);
  EXPECT_TRUE(w->hesap_kaydet(kayit.velk.string()));
}
