// Product identity and the daily log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/kimlik.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class Ortam {
 public:
  void koy(const char* ad, const char* deger) {
    if (!eski_.count(ad)) {
      const char* e = std::getenv(ad);
      eski_[ad] = e ? std::optional<std::string>(e) : std::nullopt;
    }
    if (deger)
      ::setenv(ad, deger, 1);
    else
      ::unsetenv(ad);
  }
  ~Ortam() {
    for (const auto& [ad, d] : eski_) {
      if (d)
        ::setenv(ad.c_str(), d->c_str(), 1);
      else
        ::unsetenv(ad.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> eski_;
};

fs::path gecici_klasor(const std::string& ad) {
  fs::path p = fs::temp_directory_path() / ("kmq_gunluk_" + ad + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  return p;
}

std::string bugun() {
  std::time_t t = std::time(nullptr);
  std::tm y{};
  localtime_r(&t, &y);
  char b[32];
  std::strftime(b, sizeof b, "merivo_%Y-%m-%d.log", &y);
  return b;
}

// Lines without their time prefix; checks the prefix on each line that carries one.
std::vector<std::string> satirlar(const fs::path& p) {
  const std::string s = dosya::oku(p);
  std::vector<std::string> r;
  size_t bas = 0;
  while (bas < s.size()) {
    size_t son = s.find('\n', bas);
    r.push_back(s.substr(bas, son - bas));
    bas = son + 1;
  }
  return r;
}

const std::regex ZAMAN("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]  ");

}  // namespace

TEST(Kimlik, Sabitler) {
  EXPECT_STREQ(AD, "ORVIK MERIVO");
  EXPECT_STREQ(TEKNIK_AD, "OrvikMerivo");
  EXPECT_STREQ(SURUM, "0.1.1");
}

TEST(Gunluk, KlasorSecimi) {
  Ortam o;
  const fs::path k = gecici_klasor("klasor");
  // KMQ_GUNLUK names the folder itself; missing parents are created.
  o.koy("KMQ_GUNLUK", (k / "a" / "b").c_str());
  EXPECT_EQ(gunluk::yol(), k / "a" / "b" / bugun());
  EXPECT_TRUE(fs::is_directory(k / "a" / "b"));
  // Empty KMQ_GUNLUK: LOCALAPPDATA/OrvikMerivo/gunluk.
  o.koy("KMQ_GUNLUK", "");
  o.koy("LOCALAPPDATA", (k / "yerel").c_str());
  EXPECT_EQ(gunluk::yol(), k / "yerel" / "OrvikMerivo" / "gunluk" / bugun());
  // LOCALAPPDATA unset or empty: the home folder.
  o.koy("KMQ_GUNLUK", nullptr);
  o.koy("HOME", (k / "ev").c_str());
  for (const char* l : {static_cast<const char*>(nullptr), ""}) {
    o.koy("LOCALAPPDATA", l);
    EXPECT_EQ(gunluk::yol(), k / "ev" / "OrvikMerivo" / "gunluk" / bugun());
  }
  fs::remove_all(k);
}

TEST(Gunluk, SatirBicimi) {
  Ortam o;
  const fs::path k = gecici_klasor("satir");
  o.koy("KMQ_GUNLUK", k.c_str());
  gunluk::yaz("Hesap bitti   \n\n");
  gunluk::yaz("");
  gunluk::yaz(" \t\r\n");
  gunluk::yaz("  girintili");
  gunluk::yaz("Traceback:\n  satır 2\n  satır 3\n");
  gunluk::bilgi("STEP açıldı", "parça.step");
  gunluk::bilgi("Başladı");
  gunluk::hata("Hesap", AgHatasi("Ağ kurulamadı."), "parça.step");
  gunluk::hata("Hesap", std::runtime_error(""));
  const auto s = satirlar(k / bugun());
  const std::vector<std::string> beklenen = {"Hesap bitti",
                                             "",
                                             "",
                                             "  girintili",
                                             "Traceback:",
                                             "  satır 2",
                                             "  satır 3",
                                             "STEP açıldı: parça.step",
                                             "Başladı",
                                             "HATA Hesap: AgHatasi: Ağ kurulamadı. (parça.step)",
                                             "HATA Hesap: runtime_error:"};
  ASSERT_EQ(s.size(), beklenen.size());
  const std::vector<bool> zamanli = {true, true, true, true, true, false, false, true, true, true, true};
  for (size_t i = 0; i < s.size(); ++i) {
    if (zamanli[i]) {
      ASSERT_TRUE(std::regex_search(s[i], ZAMAN)) << s[i];
      EXPECT_EQ(s[i].substr(10), beklenen[i]);
    } else {
      EXPECT_EQ(s[i], beklenen[i]);
    }
  }
  EXPECT_EQ(s[1].size(), 10u);  // the two blanks after the time stay
  fs::remove_all(k);
}

TEST(Gunluk, YazilamayanGunlukSessizce) {
  Ortam o;
  const fs::path k = gecici_klasor("yazilamaz");
  fs::create_directories(k);
  dosya::atomik_yaz(k / "dosya", "x");
  // A folder below a regular file cannot be created.
  o.koy("KMQ_GUNLUK", (k / "dosya" / "gunluk").c_str());
  EXPECT_NO_THROW(gunluk::yaz("kaybolur"));
  EXPECT_NO_THROW(gunluk::bilgi("kaybolur", "x"));
  EXPECT_NO_THROW(gunluk::hata("kaybolur", std::runtime_error("x")));
  EXPECT_THROW(gunluk::yol(), fs::filesystem_error);
  EXPECT_EQ(dosya::oku(k / "dosya"), "x");
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(k), fs::recursive_directory_iterator()), 1);
  // The day's file cannot be opened (a folder stands in its place).
  o.koy("KMQ_GUNLUK", (k / "g").c_str());
  fs::create_directories(k / "g" / bugun());
  EXPECT_NO_THROW(gunluk::yaz("kaybolur"));
  EXPECT_TRUE(fs::is_empty(k / "g" / bugun()));
  fs::remove_all(k);
}

TEST(Gunluk, YeniGunYeniDosya) {
  // The local day is read at every call: two time zones 26 hours apart stand for two days.
  Ortam o;
  const fs::path k = gecici_klasor("gun");
  o.koy("KMQ_GUNLUK", k.c_str());
  o.koy("TZ", "UTC+12");
  const fs::path dun = gunluk::yol();
  gunluk::yaz("bir");
  o.koy("TZ", "UTC-14");
  const fs::path yarin = gunluk::yol();
  gunluk::yaz("iki");
  o.koy("TZ", nullptr);
  tzset();
  EXPECT_NE(dun, yarin);
  EXPECT_EQ(satirlar(dun).size(), 1u);
  EXPECT_EQ(satirlar(yarin).size(), 1u);
  EXPECT_EQ(satirlar(yarin)[0].substr(10), "iki");
  fs::remove_all(k);
}

TEST(Gunluk, SinifAdi) {
  EXPECT_EQ(gunluk::sinif_adi(MontajHatasi("x")), "MontajHatasi");
  EXPECT_EQ(gunluk::sinif_adi(std::invalid_argument("x")), "invalid_argument");
  EXPECT_EQ(gunluk::sinif_adi(fs::filesystem_error("x", std::error_code())), "filesystem_error");
}

// A test program logs into the build folder even when started by hand, without KMQ_GUNLUK (the
// "elle" run of this test unsets it before the program starts).
TEST(Gunluk, TestProgramiInsaKlasorundeGunlukTutar) {
  EXPECT_EQ(gunluk::yol().parent_path(), fs::path(KMQ_INSA) / "tests" / "gunluk");
}
