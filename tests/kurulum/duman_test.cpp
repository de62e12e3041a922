// Smoke check: step runner, wait, report text, and the program's --duman run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kurulum/duman.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;
namespace json = kmq::json;
using namespace kurulum::duman;

namespace {

// Checks the step runner, the wait and the report text inside the test process, then starts the
// built program with --duman and reads back the JSON report it writes. adim appends one object per
// step to an array, and this helper unwraps that object for the step tests. The program tests each
// use a temporary folder of their own as working folder and TMPDIR, so the files of a run can be
// found there. They address steps by zero-based index, so the order of the list in
// RaporVeCalismaKlasoru matters to the other program tests too.
json::Nesne tek_adim(const std::string& ad, const Islev& islev) {
  json::Dizi d;
  adim(d, ad, islev);
  // One entry is expected whether the callable returned or threw; an exception must not get out of
  // adim.
  EXPECT_EQ(d.size(), 1u);
  return d.at(0).nesne();
}

// Returns the keys in iteration order, so comparing the vectors checks the order of the fields as
// well as their presence.
std::vector<std::string> anahtarlar(const json::Nesne& n) {
  std::vector<std::string> a;
  for (const auto& [k, v] : n) a.push_back(k);
  return a;
}

// QCoreApplication keeps references to argc and argv, so these must live as long as it does and
// are static. The object is made on the first call, because a process may hold only one, and it is
// never deleted, which avoids running its destructor during static teardown.
QCoreApplication& uygulama() {
  static int argc = 1;
  static char ad[] = "duman_test";
  static char* argv[] = {ad, nullptr};
  static QCoreApplication* u = new QCoreApplication(argc, argv);
  return *u;
}

}  // namespace

TEST(DumanAdim, DonenDegerVeHatalar) {
  const json::Nesne iyi = tek_adim("ğüşiöç", [] { return json::Deger(int64_t{42}); });
  EXPECT_EQ(anahtarlar(iyi), (std::vector<std::string>{"ad", "tamam", "ms", "ek"}));
  EXPECT_EQ(iyi.bul("ad")->metin(), "ğüşiöç");
  EXPECT_TRUE(iyi.bul("tamam")->mantik());
  EXPECT_TRUE(iyi.bul("ms")->tam_mi());
  EXPECT_EQ(iyi.bul("ek")->tam(), 42);

  // A step that returns an empty value still gets its "ek" key, holding null.
  const json::Nesne bos = tek_adim("boş", [] { return json::Deger(); });
  EXPECT_TRUE(bos.bul("ek")->bos_mu());

  // On failure "hata" takes the place of "ek". Its last line is the exception type without its
  // namespace, then the message; the step name also appears in the text.
  const json::Nesne kotu = tek_adim("kötü", []() -> json::Deger { throw std::invalid_argument("yanlış değer"); });
  EXPECT_EQ(anahtarlar(kotu), (std::vector<std::string>{"ad", "tamam", "ms", "hata"}));
  EXPECT_FALSE(kotu.bul("tamam")->mantik());
  const std::string& h = kotu.bul("hata")->metin();
  EXPECT_TRUE(h.ends_with("\ninvalid_argument: yanlış değer")) << h;
  EXPECT_NE(h.find("kötü"), std::string::npos);
}

TEST(DumanAdim, UzunIzSon1500KodNoktasi) {
  // 3000 two-byte letters: the cut counts code points, not bytes, and keeps the end.
  std::string ileti;
  // 2999 two-byte letters and one Z make 3000 code points in 5999 bytes. The last 1500 code points
  // are 1499 letters and the Z, so a cut by bytes would give a different length.
  for (int i = 0; i < 2999; ++i) ileti += "ş";
  ileti += "Z";
  const json::Nesne g = tek_adim("uzun", [&]() -> json::Deger { throw std::runtime_error(ileti); });
  const std::string& h = g.bul("hata")->metin();
  EXPECT_EQ(kmq::metin::uzunluk(h), 1500u);
  EXPECT_TRUE(h.ends_with("şşZ"));
}

TEST(DumanAdim, IcIceHataZinciriSondaAsilHata) {
  const json::Nesne g = tek_adim("zincir", []() -> json::Deger {
    try {
      throw std::out_of_range("iç neden");
    } catch (...) {
      // Must be called inside the handler, where the out_of_range is the current exception and
      // gets attached to the new one. The type thrown is an unnamed class derived from
      // runtime_error, so the check below looks at the message and leaves the outer type name
      // open.
      std::throw_with_nested(std::runtime_error("dış hata"));
    }
  });
  const std::string& h = g.bul("hata")->metin();
  EXPECT_LT(h.find("out_of_range: iç neden"), h.find("dış hata"));
  EXPECT_TRUE(h.ends_with(": dış hata")) << h;
}

TEST(DumanBekle, DogruKosulBeklemezYanlisSureKadarBekler) {
  // Timers need an application object, so it has to exist before singleShot.
  uygulama();
  bool calisti = false;
  // A probe for event processing: a zero timer fires only once the event loop runs, so the flag
  // shows whether bekle pumped events.
  QTimer::singleShot(0, [&] { calisti = true; });
  EXPECT_TRUE(bekle([] { return true; }));
  EXPECT_FALSE(calisti);  // no event was processed

  // steady_clock does not jump when the system time is set. Only the lower bound is checked, so a
  // slow machine cannot fail the test.
  const auto bas = std::chrono::steady_clock::now();
  EXPECT_FALSE(bekle([] { return false; }, 0.2));
  const double sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - bas).count();
  EXPECT_GE(sure, 0.2);
  EXPECT_TRUE(calisti);  // events were pumped while waiting
}

// Pins the exact text: one space per level, keys in insertion order, empty containers on one line
// and no newline at the end. NaN is not standard JSON, but Python's json module accepts it.
TEST(DumanRapor, BirBoslukGirintiHamUtf8NaNSonSatirSonuYok) {
  json::Nesne n;
  n.koy("adimlar", json::Dizi{});
  n.koy("ad", "Türkçe");
  n.koy("x", std::nan(""));
  n.koy("ic", json::Nesne{{"a", json::Dizi{int64_t{1}, 2.5}}, {"b", json::Nesne{}}});
  EXPECT_EQ(rapor_metni(n),
            "{\n \"adimlar\": [],\n \"ad\": \"Türkçe\",\n \"x\": NaN,\n \"ic\": {\n  \"a\": [\n   1,\n   2.5\n  ],\n"
            "  \"b\": {}\n }\n}");
}

TEST(DumanProgram, EksikKlasordekiRaporYolu) {
  test_yardimci::GeciciKlasor k("duman_eksik");
  int durum = 0;
  // The program's own streams are redirected, so the only output left is the exit status printed
  // by echo.
  const std::string cikti =
      test_yardimci::komut("cd " + k.yol.string() + " && TMPDIR=" + k.yol.string() +
                               " QT_QPA_PLATFORM=offscreen " KMQ_INSA "/OrvikMerivo --duman " +
                               (k.yol / "yok" / "r.json").string() + " >/dev/null 2>hata.txt; echo $?",
                           &durum);
  EXPECT_EQ(cikti, "1\n");
  // The missing folder must not be created on the way to the failure.
  EXPECT_FALSE(fs::exists(k.yol / "yok"));
  std::ifstream f(k.yol / "hata.txt");
  const std::string hata((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(hata.find("Duman denetimi yarıda kaldı"), std::string::npos) << hata;
}

TEST(DumanProgram, RaporVeCalismaKlasoru) {
  test_yardimci::GeciciKlasor k("duman_tam");
  const fs::path rapor = k.yol / "r.json";
  // An old report is already there, so the run has to replace it; leftover text would break the
  // JSON parsing below.
  test_yardimci::yaz_(rapor, "eski rapor");
  const std::string cikis =
      test_yardimci::komut("cd " + k.yol.string() + " && TMPDIR=" + k.yol.string() +
                           " " KMQ_INSA "/OrvikMerivo --duman " + rapor.string() + " >cikti.txt 2>hata.txt; echo $?");
  EXPECT_EQ(cikis, "0\n") << test_yardimci::komut("tail -c 4000 " + (k.yol / "hata.txt").string());
  // Python's json reads the report as it stands.
  EXPECT_EQ(test_yardimci::komut("python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"utf-8\"));"
                                 " print(len(d[\"adimlar\"]), d[\"tamam\"], type(d[\"toplam_ms\"]).__name__)' " +
                                 rapor.string()),
            "16 True int\n");
  // Binary mode gives the bytes as written, which the check of the last character needs.
  std::ifstream f(rapor, std::ios::binary);
  const std::string metin((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(metin.empty());
  EXPECT_NE(metin.back(), '\n');
  const json::Nesne d = json::oku(metin).nesne();
  EXPECT_EQ(anahtarlar(d), (std::vector<std::string>{"adimlar", "derleyici", "exe", "ice_aktarma_ms", "baslangictan_ms",
                                                     "toplam_ms", "tamam"}));
  // The names in running order. Later checks rely on the positions: 5 is PARDISO, 6 statics, 7
  // buckling, 11 motion and 13 the window.
  const std::vector<std::string> beklenen = {
      "Türkçe Qt çevirisi",
      "QUOREL malzeme tablosu (programa gömülü)",
      "cıvata bağlantısı + TAVREL tork tablosu (pakette veri/)",
      "STEP yaz / oku (OpenCascade) + geometri izi",
      "hacim ağı kitaplığı (Gmsh)",
      "PARDISO (oneMKL ya da MUMPS katmanı)",
      "statik + doğal frekans (konsol kiriş, kapalı biçimle)",
      "doğrusal burkulma (Euler kolonu)",
      "yerel ağ inceltme + yorulma + yakınsama (delikli levha)",
      "PDF hesap raporu (Qt PDF/A-2b, resimler)",
      "sonuç özeti (_sonuc.json, rapor SHA-256)",
      "hareket (kiriş ucundan döner, ağırlık torku kapalı biçimle) + hareket raporu",
      ".velk kaydet / aç (geometri izi)",
      "pencere (ekran dışı) + OpenGL görünümü dosyaya",
      "üçüncü taraf lisans metinleri (lisanslar/)",
      "komut satırı: yüzler"};
  const json::Dizi& adimlar = d.bul("adimlar")->dizi();
  // Has to be an ASSERT, because the loops below index beklenen by the report's step count.
  ASSERT_EQ(adimlar.size(), beklenen.size());
  bool hepsi = true;
  for (size_t i = 0; i < adimlar.size(); ++i) {
    EXPECT_EQ(adimlar[i]["ad"].metin(), beklenen[i]);
    hepsi = hepsi && adimlar[i]["tamam"].mantik();
  }
  // The overall flag must equal the AND of the step flags, whatever they are. The next loop then
  // requires each step to pass and prints the whole entry of one that did not.
  EXPECT_EQ(d.bul("tamam")->mantik(), hepsi);
  for (size_t i = 0; i < adimlar.size(); ++i)
    EXPECT_TRUE(adimlar[i]["tamam"].mantik()) << beklenen[i] << ": " << json::yaz(adimlar[i], {.ascii = false});
  EXPECT_TRUE(d.bul("tamam")->mantik());
  // The motion step against m g L / 2 with m = 0.628 kg.
  EXPECT_NEAR(adimlar[11]["ek"]["tork_tepe_Nmm"].sayi(), 616.068, 0.616);
  const json::Deger& statik = adimlar[6]["ek"];
  // Bounds on both sides catch a model that is too stiff as well as one that is too soft. The
  // statics step stores an object with named values, the buckling step a bare number.
  EXPECT_GT(statik["sehim_mm"].sayi(), 0.46190);
  EXPECT_LT(statik["sehim_mm"].sayi(), 0.51429);
  EXPECT_GT(statik["f1_hz"].sayi(), 396.87);
  EXPECT_LT(statik["f1_hz"].sayi(), 430.29);
  EXPECT_GT(adimlar[7]["ek"].sayi(), 335.07);
  EXPECT_LT(adimlar[7]["ek"].sayi(), 362.71);
  // The work folder stays with the files the steps wrote.
  std::vector<fs::path> klasorler;
  for (const auto& e : fs::directory_iterator(k.yol))
    if (e.is_directory() && e.path().filename().string().starts_with("om_duman_")) klasorler.push_back(e.path());
  // TMPDIR pointed at k.yol, so the work folder must be here, and exactly one; klasorler[0] below
  // depends on it.
  ASSERT_EQ(klasorler.size(), 1u);
  for (const char* ad : {"kiris.step", "delikli_levha.step", "rapor.pdf", "rapor_sonuc.json", "hareket.pdf",
                         "kiris.velk", "pencere.png"})
    EXPECT_TRUE(fs::exists(klasorler[0] / ad)) << ad;
  // Standard output holds the program's own lines only, those of the yüzler step: nothing of the
  // CAD kernel's STEP writer.
  const std::string yuzler =
      test_yardimci::komut(KMQ_INSA "/OrvikMerivo yuzler " + (klasorler[0] / "kiris.step").string() + " 2>/dev/null");
  // Two empty outputs would compare equal, so the reference run must have printed something.
  ASSERT_FALSE(yuzler.empty());
  EXPECT_EQ(test_yardimci::oku(k.yol / "cikti.txt"), yuzler);
}

// A failed step does not stop the run: the steps after it still pass and the report is written,
// but the exit status becomes 1. Indices 5 and 6 are the sixth and seventh steps.
TEST(DumanProgram, PardisoKapaliYalnizAltiVeYediBasarisiz) {
  test_yardimci::GeciciKlasor k("duman_pardisosuz");
  const fs::path rapor = k.yol / "r.json";
  const std::string cikis = test_yardimci::komut("cd " + k.yol.string() + " && TMPDIR=" + k.yol.string() +
                                                 " KMQ_PARDISO=0 " KMQ_INSA "/OrvikMerivo --duman " + rapor.string() +
                                                 " >/dev/null 2>&1; echo $?");
  EXPECT_EQ(cikis, "1\n");
  std::ifstream f(rapor, std::ios::binary);
  const std::string metin((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const json::Nesne d = json::oku(metin).nesne();
  const json::Dizi& adimlar = d.bul("adimlar")->dizi();
  ASSERT_EQ(adimlar.size(), 16u);
  for (size_t i = 0; i < adimlar.size(); ++i)
    EXPECT_EQ(adimlar[i]["tamam"].mantik(), i != 5 && i != 6) << i << ": " << json::yaz(adimlar[i], {.ascii = false});
  EXPECT_TRUE(adimlar[5]["hata"].metin().ends_with("PARDISO yüklenemedi: kapatıldı (KMQ_PARDISO=0)"));
  // The statics step fails because another solver took over: it requires PARDISO and not just a
  // result.
  EXPECT_NE(adimlar[6]["hata"].metin().find("çözücü PARDISO değil: "), std::string::npos);
  EXPECT_FALSE(d.bul("tamam")->mantik());
}

// No display at all: Qt starts off screen, only the window step fails (at once), the report is written.
TEST(DumanProgram, EkransizYalnizPencereBasarisiz) {
  test_yardimci::GeciciKlasor k("duman_ekransiz");
  const fs::path rapor = k.yol / "r.json";
  // QT_QPA_PLATFORM is removed along with the display variables, so no inherited setting chooses
  // the Qt platform for the program.
  const std::string cikis = test_yardimci::komut(
      "cd " + k.yol.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR=" + k.yol.string() +
      " " KMQ_INSA "/OrvikMerivo --duman " + rapor.string() + " >/dev/null 2>&1; echo $?");
  EXPECT_EQ(cikis, "1\n");
  std::ifstream f(rapor, std::ios::binary);
  const std::string metin((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(metin.empty());
  const json::Nesne d = json::oku(metin).nesne();
  const json::Dizi& adimlar = d.bul("adimlar")->dizi();
  ASSERT_EQ(adimlar.size(), 16u);
  for (size_t i = 0; i < adimlar.size(); ++i)
    EXPECT_EQ(adimlar[i]["tamam"].mantik(), i != 13) << i << ": " << json::yaz(adimlar[i], {.ascii = false});
  EXPECT_NE(adimlar[13]["hata"].metin().find("X ekranı yok"), std::string::npos) << adimlar[13]["hata"].metin();
  // The step has to report the missing display within five seconds and not hang on it.
  EXPECT_LT(adimlar[13]["ms"].sayi(), 5000.0);
}
