// Handover reader: file states and reasons, answers and their level-2 numbers, units, number
// and date texts, the load suggestion, and the idea folder paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kmq/hesap/devir.h"
#include "kmq/hesap/devir_ic.h"
#include "kmq/temel/json.h"

using namespace kmq;
using namespace kmq::devir;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the temporary folder, removed again when the test ends.
struct GeciciKlasor {
  // Process id and test name together keep runs in parallel apart. Two objects alive in one
  // process with the same name would share a folder, and the second would empty the first one's.
  fs::path yol;
  explicit GeciciKlasor(const std::string& ad)
      : yol(fs::temp_directory_path() / ("kmq_devir_" + ad + "_" + std::to_string(::getpid()))) {
    // Leftovers of an aborted run that had the same process id would otherwise count as input, for
    // example in a test that expects no handover file.
    fs::remove_all(yol);
    fs::create_directories(yol);
  }
  // The error-code form of remove_all reports failure without throwing. A filesystem_error leaving
  // a destructor would terminate the whole test program, so a folder that cannot be removed is
  // simply left behind.
  ~GeciciKlasor() {
    std::error_code h;
    fs::remove_all(yol, h);
  }
};

// Creates the parent folders first, so a caller can name devir/merivo.json directly. An existing
// file is replaced. The temporary stream closes at the end of the statement, so the bytes are on
// file before a reader opens it; binary mode keeps them exactly as given, which the invalid UTF-8
// and size cases rely on.
void yaz(const fs::path& p, const std::string& icerik) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << icerik;
}

// Writes merivo.json straight into the test folder and reads it through oku_dosya, which takes the
// file path itself, so the devir subfolder plays no part. A second call in the same test
// overwrites the first file; the Devir returned earlier stays usable.
Devir dosyadan(const GeciciKlasor& k, const std::string& icerik) {
  const fs::path p = k.yol / "merivo.json";
  yaz(p, icerik);
  return oku_dosya(p);
}

// Common start of the reason given when "bicim" is missing or refused. The tests append the
// refused value in Python notation: None for missing or null, True for true, '1' with quotes for a
// text.
const std::string BICIM_HATASI = "biçim numarası yok ya da geçersiz: ";

}  // namespace

// A missing file is an ordinary state, not an error: no reason is set and no notes exist, but yol
// still names the place that was looked at.
TEST(DevirOku, EksikDosyaYokDurumundadir) {
  GeciciKlasor k("yok");
  Devir d = oku(k.yol);
  EXPECT_EQ(d.durum, "yok");
  EXPECT_EQ(d.yol, (k.yol / "devir" / "merivo.json").string());
  EXPECT_FALSE(d.hata);
  EXPECT_TRUE(d.notlar.empty());
  EXPECT_FALSE(d.okundu());
  EXPECT_EQ(d.durum_metni(), "yok");
  // A folder bearing the file's name is no file either.
  fs::create_directories(k.yol / "devir" / "merivo.json");
  EXPECT_EQ(oku(k.yol).durum, "yok");
  // A pipe is no file: the reader must not wait on it.
  const fs::path boru = k.yol / "boru.json";
  // Opening a pipe for reading blocks until some process opens it for writing. Nobody does here,
  // so a reader that opened the path before checking its type would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo(boru.c_str(), 0600), 0);
  EXPECT_EQ(oku_dosya(boru).durum, "yok");
}

// A file that exists but cannot be opened must be told apart from a missing one: "bozuk" with a
// reason, not "yok". The check needs a process that is bound by the permission bits.
TEST(DevirOku, OkunamayanDosyaBozukDurumundadir) {
  GeciciKlasor k("izin");
  yaz(devir_yolu(k.yol), "{\"bicim\": 1}");
  fs::permissions(devir_yolu(k.yol), fs::perms::all, fs::perm_options::remove);
  // Returns a plain bool instead of using EXPECT, because a failure recorded in the forked child
  // would stay in the child's memory. The bool can cross the process boundary as an exit code.
  // Only the start of the reason is compared; what follows it is left open.
  auto denetle = [&] {
    Devir d = oku(k.yol);
    return d.durum == "bozuk" && d.hata && d.hata->rfind("dosya okunamadı: ", 0) == 0;
  };
  if (::geteuid() == 0) {
    // Root reads every file: the reader runs in a child process as an unprivileged user.
    const pid_t cocuk = ::fork();
    ASSERT_GE(cocuk, 0);
    // The child leaves through _exit on both paths, so it neither returns into the test runner,
    // nor runs the destructor that would delete the folder under the parent, nor flushes output
    // buffers copied from the parent a second time.
    if (cocuk == 0) {
      // The group goes first: once the user id is no longer root, the process may not change its
      // group any more. Exit code 3 marks a failed change of user, 1 a failed check.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(denetle() ? 0 : 1);
    }
    int durum = 0;
    ASSERT_EQ(::waitpid(cocuk, &durum, 0), cocuk);
    // The exit status has a meaning only if the child ended normally; one killed by a signal has
    // to be caught here first.
    ASSERT_TRUE(WIFEXITED(durum));
    EXPECT_EQ(WEXITSTATUS(durum), 0);
  } else {
    EXPECT_TRUE(denetle());
  }
  fs::permissions(devir_yolu(k.yol), fs::perms::owner_all, fs::perm_options::add);
}

// Each content must give "bozuk" and a reason. The exact text is compared where the reader words
// it itself; for failures in the parser it is enough that some reason is given. A format number
// must be a JSON integer of at least 1: 1.0, true and "1" are refused although they look like 1.
TEST(DevirOku, BozukDosyalarNedenleriyle) {
  GeciciKlasor k("bozuk");
  struct Durum {
    std::string icerik;
    std::optional<std::string> hata;  // absent: any reason, but one is given
  };
  const std::vector<Durum> durumlar = {
      {"", std::nullopt},                                              // empty file: parser
      {"{\"bicim\": 1, \"cevaplar\": [", std::nullopt},                // cut off
      {"{\"bicim\": 1} x", std::nullopt},                              // stray character
      {"{\"bicim\": 1, \"kaynak\": \"\xFE\xFF\"}", std::nullopt},      // not UTF-8
      {"{\"bicim\": 1, \"kaynak\": \"\xED\xA0\x80\"}", std::nullopt},  // encoded surrogate
      {"[1, 2]", "üst düzey JSON nesnesi değil"},
      {"{\"kaynak\": \"x\"}", BICIM_HATASI + "None"},
      {"{\"bicim\": null}", BICIM_HATASI + "None"},
      {"{\"bicim\": \"1\"}", BICIM_HATASI + "'1'"},
      {"{\"bicim\": true}", BICIM_HATASI + "True"},
      {"{\"bicim\": 1.0}", BICIM_HATASI + "1.0"},
      {"{\"bicim\": 0}", BICIM_HATASI + "0"},
      {"{\"bicim\": -5}", BICIM_HATASI + "-5"},
      {"{\"bicim\": NaN}", BICIM_HATASI + "nan"},
      {"{\"bicim\": [1, \"a\"]}", BICIM_HATASI + "[1, 'a']"},
      {"{\"bicim\": {\"a\": 1}}", BICIM_HATASI + "{'a': 1}"},
      // An integer beyond 64 bits is read as a double and refused like one.
      {"{\"bicim\": 100000000000000000000000000000}", BICIM_HATASI + "1e+29"},
      // Nested deeper than the parser takes.
      {"{\"bicim\": 1, \"x\": " + std::string(5000, '[') + std::string(5000, ']') + "}", std::nullopt},
  };
  for (const auto& d : durumlar) {
    // The trace is cut to 60 bytes because the nesting case is over 10,000 characters long.
    SCOPED_TRACE(d.icerik.substr(0, 60));
    Devir r = dosyadan(k, d.icerik);
    EXPECT_EQ(r.durum, "bozuk");
    // The lines below dereference hata, so a missing reason has to end the test here.
    ASSERT_TRUE(r.hata);
    EXPECT_FALSE(r.hata->empty());
    if (d.hata) {
      EXPECT_EQ(*r.hata, *d.hata);
    }
    EXPECT_TRUE(r.notlar.empty());
    // A refused number such as 0 or -5 is not kept in bicim either; it appears in the reason
    // alone.
    EXPECT_FALSE(r.bicim);
    EXPECT_FALSE(r.okundu());
    EXPECT_EQ(r.durum_metni(), "okunamadı (" + *r.hata + ")");
  }
}

// The reason is shown to the user through durum_metni, so it must not repeat what the file holds,
// even when the parser stops right at a secret value. The refused format number is the exception:
// it is quoted, but shortened.
TEST(DevirOku, HataMetniDosyaIcerigiTasimaz) {
  GeciciKlasor k("gizli");
  for (const std::string icerik :
       {"{\"bicim\": 1, \"parola\": GIZLI_DEGER}", "{\"bicim\": 1, \"parola\": \"GIZLI_DEGER\" \"x\"}", "GIZLI_DEGER",
        "{\"parola\": \"GIZLI_DEGER\xFF\"}"}) {
    Devir r = dosyadan(k, icerik);
    ASSERT_EQ(r.durum, "bozuk");
    EXPECT_EQ(r.hata->find("GIZLI"), std::string::npos) << *r.hata;
  }
  // A huge value quoted in the format-number reason is cut.
  Devir r = dosyadan(k, "{\"bicim\": \"" + std::string(5000, 'a') + "\"}");
  // 5000 letters go in and fewer than 200 bytes come out. The next check shows that the start of
  // the value is kept: the opening quote and three letters, 4 characters after the prefix.
  EXPECT_LT(r.hata->size(), 200u);
  EXPECT_EQ(r.hata->substr(0, BICIM_HATASI.size() + 4), BICIM_HATASI + "'aaa");
}

// The limit counts bytes and is inclusive. The padding is trailing blanks, which JSON allows, so
// the first two files differ in nothing but their size: the 12 bytes of the body plus 999,988
// blanks make 1,000,000, and one blank more is refused.
TEST(DevirOku, BoyutSiniri) {
  GeciciKlasor k("boyut");
  const std::string govde = "{\"bicim\": 1}";
  // Exactly the limit is read; one byte more is refused before parsing.
  Devir tam = dosyadan(k, govde + std::string(EN_BUYUK_DOSYA - govde.size(), ' '));
  EXPECT_EQ(tam.durum, "tamam");
  Devir fazla = dosyadan(k, govde + std::string(EN_BUYUK_DOSYA + 1 - govde.size(), ' '));
  EXPECT_EQ(fazla.durum, "bozuk");
  EXPECT_EQ(fazla.hata, "dosya çok büyük (1000001 bayt)");
  // Blanks alone are no valid JSON either. That the reason names the size shows that the size
  // check comes before the parser.
  Devir buyuk = dosyadan(k, std::string(5'000'000, ' '));
  EXPECT_EQ(buyuk.hata, "dosya çok büyük (5000000 bayt)");
}

// If the first of two equal keys counted, bicim would be 7 and the newer-format warning would
// appear. The numbers that are not finite must not spoil the file: it stays "tamam", and each such
// answer keeps its text, loses its number and gets a reason.
TEST(DevirOku, NaNVeTekrarlananAnahtarlar) {
  GeciciKlasor k("nan");
  // Duplicate keys: the last one counts. NaN, Infinity and huge exponents are numbers.
  Devir r = dosyadan(k, R"({"bicim": 7, "kaynak": "ilk", "bicim": 1, "kaynak": "  son  ",
    "fikir": {"baslik": "Mil", "baslik": "Kaldırma kolu"},
    "cevaplar": [
      {"soru": "yuk", "metin": "yaklaşık", "deger": NaN, "birim": "kg"},
      {"soru": "yuk", "metin": "b", "deger": Infinity, "birim": "kg"},
      {"soru": "yuk", "metin": "c", "deger": 1e999, "birim": "kg"},
      {"soru": "yuk", "metin": "d", "deger": -Infinity, "birim": "kg"},
      {"soru": "olcu", "metin": "x", "soru": "yuk", "deger": 80, "deger": 12, "birim": "kN"}
    ]})");
  ASSERT_EQ(r.durum, "tamam");
  EXPECT_EQ(r.bicim, 1);
  EXPECT_FALSE(r.uyari);
  EXPECT_EQ(r.kaynak, "son");
  EXPECT_EQ(r.baslik, "Kaldırma kolu");
  ASSERT_EQ(r.notlar.size(), 5u);
  // One reason for each of the first four answers. 1e999 is beyond the range of a double and
  // becomes infinity, hence the second "inf".
  const char* nedenler[] = {"nan", "inf", "inf", "-inf"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(r.notlar[i].deger);
    EXPECT_EQ(r.notlar[i].sayi_uyarisi,
              std::string("Sayı kullanılmadı: değer geçerli bir pozitif sayı değil (") + nedenler[i] + ").");
  }
  // The fifth answer names "soru" and "deger" twice; the later "yuk" and 12 win over "olcu" and
  // 80.
  EXPECT_EQ(r.notlar[4].soru, "yuk");
  EXPECT_EQ(r.notlar[4].deger, 12.0);
  EXPECT_EQ(r.notlar[4].birim, "kilonewton");
  // The suggestion points into r.notlar and is no copy, so addresses are compared. It stays valid
  // only as long as that vector is neither changed nor destroyed. The first four loads are passed
  // over because they have no number.
  EXPECT_EQ(r.yuk_onerisi(), &r.notlar[4]);
}

TEST(DevirOku, IyiDosyaNotlarVeYukOnerisi) {
  GeciciKlasor k("iyi");
  // The content starts with a UTF-8 byte order mark, which the reader has to skip before parsing.
  yaz(devir_yolu(k.yol),
      "\xEF\xBB\xBF"
      R"({
    "bicim": 1, "kaynak": "ORVIK BRELO 0.0.3", "tarih": "2026-11-17T10:00:00+03:00",
    "fikir": {"kimlik": " f-17 ", "baslik": "Kaldırma kolu"},
    "butce": 5000, "kim": {"ad": "Ayşe"},
    "cevaplar": [
      {"soru": "olcu", "soru_metni": "  Boyutlar?  ", "metin": " 200 x 40 mm ", "deger": 5, "birim": "kg"},
      {"soru": "yuk", "metin": "yaklaşık 80 kilo"},
      {"soru": "yuk", "metin": "yaklaşık 80 kilo", "deger": 80, "birim": "KG"},
      {"soru": "yuk", "deger": 12, "birim": "kN"},
      {"soru": "butce", "metin": "çok"},
      {"soru": "Yuk", "metin": "x"}, {"soru": "yuk ", "metin": "x"}, {"metin": "x"}, {"soru": 3, "metin": "x"},
      "metin", 5, null,
      {"soru": "guvenlik", "metin": "   "},
      {"soru": "guvenlik", "metin": 12},
      {"soru": "adet", "soru_metni": " ", "metin": "3"},
      {"soru": "olcu", "metin": "ikinci ölçü"}
    ]})");
  Devir r = oku(k.yol);
  ASSERT_EQ(r.durum, "tamam") << r.hata.value_or("");
  EXPECT_TRUE(r.okundu());
  EXPECT_EQ(r.bicim, 1);
  EXPECT_EQ(r.kimlik, "f-17");
  EXPECT_EQ(r.baslik, "Kaldırma kolu");
  EXPECT_FALSE(r.uyari);
  EXPECT_FALSE(r.hata);
  // Six of sixteen answers remain, in file order. The question key must match exactly, so "Yuk",
  // "yuk " and the unknown "butce" drop out, as do entries that are no objects and answers whose
  // text is blank or not a text. A repeated question gives a note each time. Where soru_metni is
  // missing or blank, a built-in label such as "Yük" stands in, and the first answer's 5 kg is
  // ignored because "olcu" is no load.
  const std::vector<Not> beklenen = {
      {"olcu", "Boyutlar?", "200 x 40 mm"},
      {"yuk", "Yük", "yaklaşık 80 kilo"},
      {"yuk", "Yük", "yaklaşık 80 kilo", 80.0, "kilogram", std::nullopt},
      {"yuk", "Yük", "12 kN", 12.0, "kilonewton", std::nullopt},
      {"adet", "Adet", "3"},
      {"olcu", "Ölçü", "ikinci ölçü"},
  };
  EXPECT_EQ(r.notlar, beklenen);
  // The first load that has a usable number is chosen: notlar[1] is a load with text only, and
  // notlar[3] comes later.
  EXPECT_EQ(r.yuk_onerisi(), &r.notlar[2]);
  // 80 · 9.81 in double arithmetic, compared exactly; the text below rounds it to 784,8.
  EXPECT_EQ(r.notlar[2].kuvvet_N(), 784.8000000000001);
  EXPECT_EQ(r.notlar[2].oneri_metni(), "Öneri: kuvvet 784,8 N (80 kg × 9,81 m/s²)");
  EXPECT_EQ(r.durum_metni(), "biçim 1, 6 not");
  // The time is shown as written; the offset +03:00 is not converted.
  EXPECT_EQ(r.kaynak_metni(), "ORVIK BRELO 0.0.3 · 17.11.2026 10:00");
}

// A higher format number is no error: the file is read as far as possible and a warning is set.
// Members of the wrong type count as missing, so a text in "fikir" gives neither kimlik nor
// baslik, and an object in "cevaplar" gives no notes.
TEST(DevirOku, YeniBicimVeTurlerYanlisUyeler) {
  GeciciKlasor k("yeni");
  Devir r = dosyadan(k, R"({"bicim": 2, "fikir": "Mil", "cevaplar": {"soru": "yuk"}})");
  ASSERT_EQ(r.durum, "tamam");
  EXPECT_EQ(r.bicim, 2);
  EXPECT_EQ(r.uyari,
            "Daha yeni bir BRELO dosyası (biçim 2; bu sürüm biçim 1'i tanıyor): okunabilen notlar "
            "gösterildi. ORVIK MERIVO'u güncelleyin.");
  EXPECT_FALSE(r.kimlik);
  EXPECT_FALSE(r.baslik);
  EXPECT_TRUE(r.notlar.empty());
  EXPECT_EQ(r.durum_metni(), "biçim 2, 0 not (daha yeni biçim)");
  // A blank source and a numeric date count as absent, which leaves the source line empty.
  Devir s = dosyadan(k, R"({"bicim": 1, "kaynak": "  ", "tarih": 5, "cevaplar": null})");
  EXPECT_EQ(s.durum, "tamam");
  EXPECT_FALSE(s.kaynak);
  EXPECT_FALSE(s.tarih);
  EXPECT_EQ(s.kaynak_metni(), "");
}

TEST(DevirOku, UzunMetinKesilir) {
  GeciciKlasor k("uzun");
  // Sends a text through the whole reader and returns what the note kept. at(0) throws if the
  // answer was dropped, so the test fails cleanly instead of reading past the end.
  auto not_metni = [&](const std::string& m) {
    Devir r = dosyadan(k, R"({"bicim": 1, "cevaplar": [{"soru": "olcu", "metin": ")" + m + "\"}]}");
    return r.notlar.at(0).metin;
  };
  std::string tam;
  // Each "ç" takes two bytes in UTF-8, so this text is 2000 code points but 4000 bytes. A limit
  // that counted bytes would cut it.
  for (int i = 0; i < 2000; ++i) tam += "ç";
  // Blanks at the ends are trimmed before counting; the four here would otherwise push the text
  // over the limit.
  EXPECT_EQ(not_metni("  " + tam + "  "), tam);
  // One more code point: the first 2000, trailing blanks dropped, then " …".
  EXPECT_EQ(not_metni(tam + "x"), tam + " …");
  // 1990 letters, ten blanks and "son" make 2003 code points. The first 2000 end in the ten
  // blanks, which are dropped before " …" is added. The factor 2 turns letters into bytes for
  // substr.
  std::string bosluklu = tam.substr(0, 2 * 1990) + std::string(10, ' ') + "son";
  EXPECT_EQ(not_metni(bosluklu), tam.substr(0, 2 * 1990) + " …");
}

// Covers the load answers with a number: it is either taken together with its unit, or left out
// with one reason while the text stays.
TEST(DevirSeviye2, SayiVeBirimNedenleri) {
  struct Durum {
    std::string uyeler;  // members after "soru"
    std::optional<double> deger;
    // birim is the normalised unit and neden the expected sayi_uyarisi. An absent metin means that
    // the whole answer is dropped.
    std::optional<std::string> birim, neden, metin;
  };
  const std::string BIRIMSIZ = "Sayı kullanılmadı: birimi yok (birimsiz sayı kullanılmaz).";
  auto gecersiz = [](const std::string& g) {
    return "Sayı kullanılmadı: değer geçerli bir pozitif sayı değil (" + g + ").";
  };
  // The unit is judged before the value: 1e-05 with "xx" is refused for its unit. The force must
  // stay below 1e9 N, and the limit itself is refused. For masses the weight counts: 101936800 kg
  // · 9.81 is 1,000,000,008 N and too much, 101936799 kg gives about 999,999,998 N and passes. A
  // unit without a number gives no reason at all.
  const std::vector<Durum> durumlar = {
      {R"("deger": 80, "birim": "KG")", 80.0, "kilogram", std::nullopt, "80 kg"},
      {R"("metin": "t", "deger": 80)", std::nullopt, std::nullopt, BIRIMSIZ, "t"},
      {R"("metin": "t", "deger": 80, "birim": null)", std::nullopt, std::nullopt, BIRIMSIZ, "t"},
      {R"("metin": "t", "deger": 80, "birim": "  ")", std::nullopt, std::nullopt, BIRIMSIZ, "t"},
      {R"("metin": "t", "deger": 80, "birim": " adet")", std::nullopt, std::nullopt,
       "Sayı kullanılmadı: « adet» yük birimi değil (N, kN, kg ya da t olmalı).", "t"},
      {R"("metin": "t", "deger": 80, "birim": 5)", std::nullopt, std::nullopt, "Sayı kullanılmadı: birim metin değil.",
       "t"},
      {R"("metin": "t", "deger": -5, "birim": "kg")", std::nullopt, std::nullopt, gecersiz("-5"), "t"},
      {R"("metin": "t", "deger": 0, "birim": "kg")", std::nullopt, std::nullopt, gecersiz("0"), "t"},
      {R"("metin": "t", "deger": 0.0, "birim": "kg")", std::nullopt, std::nullopt, gecersiz("0.0"), "t"},
      {R"("metin": "t", "deger": true, "birim": "kg")", std::nullopt, std::nullopt, gecersiz("True"), "t"},
      {R"("metin": "t", "deger": "80", "birim": "kg")", std::nullopt, std::nullopt, gecersiz("'80'"), "t"},
      {R"("metin": "t", "deger": 1e-05, "birim": "xx")", std::nullopt, std::nullopt,
       "Sayı kullanılmadı: «xx» yük birimi değil (N, kN, kg ya da t olmalı).", "t"},
      {R"("metin": "t", "birim": "kg")", std::nullopt, std::nullopt, std::nullopt, "t"},
      // The force limit, masses through their weight.
      {R"("metin": "t", "deger": 1e9, "birim": "N")", std::nullopt, std::nullopt, "Sayı kullanılmadı: yük çok büyük.",
       "t"},
      {R"("metin": "t", "deger": 1e6, "birim": "kN")", std::nullopt, std::nullopt, "Sayı kullanılmadı: yük çok büyük.",
       "t"},
      {R"("metin": "t", "deger": 101936800, "birim": "kg")", std::nullopt, std::nullopt,
       "Sayı kullanılmadı: yük çok büyük.", "t"},
      {R"("metin": "t", "deger": 999999999.9999999, "birim": "N")", 999999999.9999999, "newton", std::nullopt, "t"},
      {R"("metin": "t", "deger": 101936799, "birim": "kg")", 101936799.0, "kilogram", std::nullopt, "t"},
      {R"("metin": "t", "deger": 100000000000000000000000, "birim": "N")", std::nullopt, std::nullopt,
       "Sayı kullanılmadı: yük çok büyük.", "t"},
      // Without a text, a usable number gives the note its text; an unusable one drops the answer.
      {R"("deger": 2, "birim": "ton")", 2.0, "ton", std::nullopt, "2 ton"},
      {R"("deger": 12000.5, "birim": "n")", 12000.5, "newton", std::nullopt, "12.000,5 N"},
      {R"("deger": 80)", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  GeciciKlasor k("seviye2");
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.uyeler);
    Devir r = dosyadan(k, R"({"bicim": 1, "cevaplar": [{"soru": "yuk", )" + d.uyeler + "}]}");
    ASSERT_EQ(r.durum, "tamam") << r.hata.value_or("");
    // Dropping the one answer leaves the file itself valid, so the state is still "tamam" and the
    // list is empty.
    if (!d.metin) {
      EXPECT_TRUE(r.notlar.empty());
      continue;
    }
    ASSERT_EQ(r.notlar.size(), 1u);
    const Not& n = r.notlar[0];
    EXPECT_EQ(n.metin, *d.metin);
    EXPECT_EQ(n.deger, d.deger);
    EXPECT_EQ(n.birim, d.birim);
    EXPECT_EQ(n.sayi_uyarisi, d.neden);
  }
  // Another question keeps its text and ignores number and unit without a reason.
  Devir r = dosyadan(k, R"({"bicim": 1, "cevaplar": [{"soru": "olcu", "metin": "m", "deger": -1, "birim": "kg"}]})");
  EXPECT_EQ(r.notlar.at(0), (Not{"olcu", "Ölçü", "m"}));
}

// Spelling is matched without regard to case or surrounding blanks, and both the Turkish "KİLO"
// and the plain "KILO" are accepted. Values that are no text give no unit instead of an error.
// Force units such as kgf and daN are refused, not converted.
TEST(DevirSeviye2, BirimYazimlari) {
  const std::vector<std::pair<json::Deger, std::optional<std::string>>> durumlar = {{"N", "newton"},
                                                                                    {"n", "newton"},
                                                                                    {" Newton ", "newton"},
                                                                                    {"kN", "kilonewton"},
                                                                                    {"KN", "kilonewton"},
                                                                                    {"kilonewton", "kilonewton"},
                                                                                    {"kg", "kilogram"},
                                                                                    {"KG", "kilogram"},
                                                                                    {"Kilogram", "kilogram"},
                                                                                    {"KİLO", "kilogram"},
                                                                                    {"KILO", "kilogram"},
                                                                                    {"kgm", "kilogram"},
                                                                                    {"t", "ton"},
                                                                                    {"Ton", "ton"},
                                                                                    {"TONNE", "ton"},
                                                                                    {"tne", "ton"},
                                                                                    {"g", std::nullopt},
                                                                                    {"lb", std::nullopt},
                                                                                    {"kgf", std::nullopt},
                                                                                    {"daN", std::nullopt},
                                                                                    {"k", std::nullopt},
                                                                                    {"", std::nullopt},
                                                                                    {"  ", std::nullopt},
                                                                                    {5, std::nullopt},
                                                                                    {nullptr, std::nullopt},
                                                                                    {true, std::nullopt}};
  for (const auto& [yazim, anahtar] : durumlar) {
    SCOPED_TRACE(json::yaz(yazim));
    EXPECT_EQ(yuk_birimi(yazim), anahtar);
  }
}

TEST(DevirMetin, SayiMetni) {
  const std::vector<std::pair<double, std::string>> durumlar = {{784.8, "784,8"},
                                                                {784.8000000000001, "784,8"},
                                                                {12000, "12.000"},
                                                                {9.81, "9,81"},
                                                                {0.25, "0,25"},
                                                                {12.5, "12,5"},
                                                                {3.0, "3"},
                                                                {1234567.8915, "1.234.567,891"},
                                                                {999.9996, "1.000"},
                                                                {0.0004, "0"},
                                                                {1000000000.0, "1.000.000.000"},
                                                                {-1234.5, "-1.234,5"},
                                                                {1000, "1.000"},
                                                                {0.0625, "0,062"},
                                                                {100, "100"},
                                                                {19620, "19.620"}};
  for (const auto& [x, s] : durumlar) EXPECT_EQ(sayi_metni(x), s) << x;
}

// Accepted forms are printed as day, month, year, hour and minute. Seconds are cut, not rounded,
// offsets are ignored, a missing time becomes 00:00 and a week without a day means its Monday. A
// text that is no valid date, such as 2026-02-30, comes back unchanged so the user still sees it;
// an empty one gives nothing.
TEST(DevirMetin, TarihMetni) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> durumlar = {
      {"2026-11-17T10:00:00Z", "17.11.2026 10:00"},
      {"2026-11-17", "17.11.2026 00:00"},
      {"2026-11-17T10:00:59+03:00", "17.11.2026 10:00"},
      {"2026-11-17 08:05:59.999999", "17.11.2026 08:05"},
      {"2026-11-17T10:00-0500", "17.11.2026 10:00"},
      {"2026-11-17T10", "17.11.2026 10:00"},
      {"20261117T1005", "17.11.2026 10:05"},
      {"20261117", "17.11.2026 00:00"},
      {"2026-W47-2", "17.11.2026 00:00"},  // ISO week 47 of 2026, Tuesday
      {"2026W472", "17.11.2026 00:00"},
      {"2026-W01", "29.12.2025 00:00"},    // week 1 starts in the year before
      {"2020-W53-5", "01.01.2021 00:00"},  // 2020 has 53 weeks
      {"2024-02-29", "29.02.2024 00:00"},
      {"17.11.2026", "17.11.2026"},
      {"2026-02-30", "2026-02-30"},
      {"2023-02-29", "2023-02-29"},
      {"2026-11", "2026-11"},
      {"2025-W53", "2025-W53"},  // 2025 has 52 weeks
      {"2026-11-17T25:00", "2026-11-17T25:00"},
      {"2026-11-17X10:00", "2026-11-17X10:00"},
      {"2026-11-17T", "2026-11-17T"},
      {"0000-01-01", "0000-01-01"},
      {"dün", "dün"},
      {"", std::nullopt},
      {std::nullopt, std::nullopt}};
  for (const auto& [t, s] : durumlar) EXPECT_EQ(tarih_metni(t), s) << t.value_or("(yok)");
}

// A force needs both a number and one of the four normalised units; otherwise all three results
// are empty. Masses are turned into weight, tons by way of kilograms: 2 · 1000 · 9.81 = 19620 N.
// The suggestion shows the source value in brackets, except for newton, where it would repeat the
// force.
TEST(DevirMetin, NotDegerleriVeOneriler) {
  struct Durum {
    std::optional<double> deger;
    std::optional<std::string> birim;
    std::optional<double> kuvvet;
    std::optional<std::string> deger_metni, oneri;
  };
  const std::vector<Durum> durumlar = {
      {80, "kilogram", 784.8000000000001, "80 kg", "Öneri: kuvvet 784,8 N (80 kg × 9,81 m/s²)"},
      {2, "ton", 19620.0, "2 ton", "Öneri: kuvvet 19.620 N (2 ton × 9,81 m/s²)"},
      {500, "newton", 500.0, "500 N", "Öneri: kuvvet 500 N"},
      {12, "kilonewton", 12000.0, "12 kN", "Öneri: kuvvet 12.000 N (12 kN)"},
      {80, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "kilogram", std::nullopt, std::nullopt, std::nullopt},
      {80, "pound", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& d : durumlar) {
    // The note is built directly, without the reader, which is how a unit such as "pound" gets
    // this far.
    Not n{"yuk", "Yük", "m", d.deger, d.birim};
    EXPECT_EQ(n.kuvvet_N(), d.kuvvet);
    EXPECT_EQ(n.deger_metni(), d.deger_metni);
    EXPECT_EQ(n.oneri_metni(), d.oneri);
  }
}

// Source and date are joined by " · " only when both have text. A date that cannot be parsed is
// shown as written, and an empty one leaves no separator behind.
TEST(DevirMetin, KaynakDurumVeYukOnerisi) {
  Devir d{.yol = "x", .durum = "tamam"};
  d.tarih = "2026-11-17T10:00";
  EXPECT_EQ(d.kaynak_metni(), "17.11.2026 10:00");
  d.kaynak = "ORVIK BRELO 0.0.3";
  EXPECT_EQ(d.kaynak_metni(), "ORVIK BRELO 0.0.3 · 17.11.2026 10:00");
  d.tarih = "geçen salı";
  EXPECT_EQ(d.kaynak_metni(), "ORVIK BRELO 0.0.3 · geçen salı");
  d.tarih = "";
  EXPECT_EQ(d.kaynak_metni(), "ORVIK BRELO 0.0.3");

  // The first load has no number and the second note has a number but is no load, so the third is
  // suggested.
  d.notlar = {{"yuk", "Yük", "a"}, {"olcu", "Ölçü", "b", 5.0, "kilogram"}, {"yuk", "Yük", "c", 12.0, "kilonewton"}};
  EXPECT_EQ(d.yuk_onerisi(), &d.notlar[2]);
  d.notlar = {{"olcu", "Ölçü", "b", 5.0, "kilogram"}};
  EXPECT_EQ(d.yuk_onerisi(), nullptr);
  d.bicim = 3;
  // The suffix for a newer format follows the warning text, not the number: with an empty warning,
  // format 3 is shown without it.
  d.uyari = "";
  EXPECT_EQ(d.durum_metni(), "biçim 3, 1 not");
}

// Both output paths depend on the idea folder and the STEP file's name alone. The folder the STEP
// file lies in and the case of its ending make no difference.
TEST(DevirYol, CiktiYollariVeGovde) {
  const fs::path p = "/fikir";
  const auto [velk, pdf] = cikti_yollari(p, "/fikir/kembra/kiris.step");
  EXPECT_EQ(velk, fs::path("/fikir/merivo/kiris.velk"));
  EXPECT_EQ(pdf, fs::path("/fikir/merivo/kiris_hesap_raporu.pdf"));
  EXPECT_EQ(cikti_yollari(p, "/baska/yer/kiris.STP").first, velk);
  // Compared as a string, because path equality works element by element and would not notice a
  // doubled slash after "/fikir/".
  EXPECT_EQ(cikti_yollari("/fikir/", "kiris.step").second.string(), "/fikir/merivo/kiris_hesap_raporu.pdf");
  // The last ending alone is removed, so "a.b.STEP" keeps "a.b", and dots in folder names do not
  // count. Leading dots belong to the name: "..step" stays whole, where the standard path::stem
  // would return ".".
  const std::vector<std::pair<std::string, std::string>> govdeler = {
      {"/a/kiris", "kiris"}, {"/a/a.b.STEP", "a.b"},  {"/a/kiris.", "kiris"}, {".step", ".step"},
      {"..step", "..step"},  {"/a.b/kiris", "kiris"}, {"x.step", "x"}};
  for (const auto& [y, g] : govdeler) EXPECT_EQ(govde(y), g) << y;
  EXPECT_EQ(devir_yolu("/fikir/"), fs::path("/fikir/devir/merivo.json"));
  EXPECT_EQ(kayit_klasoru("/fikir"), fs::path("/fikir/merivo"));
}

// Folder choice is checked step by step on one growing tree, so the order of the lines matters. A
// folder that holds a STEP file comes before an empty one; if neither holds one, "kembra" comes
// before "merivo", and without both the idea folder itself is used.
TEST(DevirYol, StepKlasoruVeProjeBul) {
  GeciciKlasor k("proje");
  const fs::path p = k.yol;
  // Neither STEP folder exists: the idea folder.
  EXPECT_EQ(step_klasoru(p), p);
  fs::create_directories(p / "merivo");
  EXPECT_EQ(step_klasoru(p), p / "merivo");
  fs::create_directories(p / "kembra");
  EXPECT_EQ(step_klasoru(p), p / "kembra");
  yaz(p / "merivo" / "a.STP", "");
  EXPECT_EQ(step_klasoru(p), p / "merivo");
  EXPECT_TRUE(step_var_mi(p / "merivo"));
  // Neither of these counts as a STEP file in "kembra": a name consisting of the ending alone, and
  // a file one level further down.
  yaz(p / "kembra" / ".step", "");
  fs::create_directories(p / "kembra" / "alt");
  yaz(p / "kembra" / "alt" / "x.step", "");
  EXPECT_FALSE(step_var_mi(p / "kembra"));
  yaz(p / "kembra" / "kiris.Step", "");
  EXPECT_TRUE(step_var_mi(p / "kembra"));
  // A missing folder, or a path that is a file, gives false and does not throw.
  EXPECT_FALSE(step_var_mi(p / "yok"));
  EXPECT_FALSE(step_var_mi(p / "kembra" / "kiris.Step"));

  // Without the handover file no idea folder is found.
  EXPECT_FALSE(proje_bul(p / "kembra" / "x.step"));
  // The content "{}" has no format number and would be refused by the reader, yet the folder is
  // found: the file's presence is enough here.
  yaz(devir_yolu(p), "{}");
  // kembra/x.step does not exist; proje_bul works from the path and does not need the file.
  EXPECT_EQ(proje_bul(p / "kembra" / "x.step"), p);
  EXPECT_EQ(proje_bul(p / "merivo" / "kiris.velk"), p);
  // The ".." is resolved before the parent folder is looked at, so this counts as kembra/x.step.
  // The next line, without it, lies one level too deep.
  EXPECT_EQ(proje_bul(p / "kembra" / "alt" / ".." / "x.step"), p);
  EXPECT_FALSE(proje_bul(p / "kembra" / "alt" / "x.step"));
  // The file must lie directly in "kembra" or "merivo". The idea folder itself, the handover
  // folder and the file system root, which has no folder above it, give nothing.
  EXPECT_FALSE(proje_bul(p / "x.step"));
  EXPECT_FALSE(proje_bul(p / "devir" / "x.step"));
  EXPECT_FALSE(proje_bul("/x.step"));
  // The folder name is matched without regard to case.
  fs::create_directories(p / "KEMBRA");
  EXPECT_EQ(proje_bul(p / "KEMBRA" / "x.step"), p);
  // A relative path is taken from the working folder.
  const fs::path eski = fs::current_path();
  // The working folder belongs to the whole process, so it is set back right after the check.
  // EXPECT carries on after a failure, which lets the reset run; an ASSERT would leave later tests
  // in a deleted folder.
  fs::current_path(p / "kembra");
  EXPECT_EQ(proje_bul("x.step"), p);
  fs::current_path(eski);
  // A folder bearing the handover file's name does not count.
  fs::remove(devir_yolu(p));
  fs::create_directories(devir_yolu(p));
  EXPECT_FALSE(proje_bul(p / "kembra" / "x.step"));
}
