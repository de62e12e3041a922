// Material table, record table, lookup, search and the shared-file source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/malzeme_ic.h"
#include "kmq/cozum/malzeme_ozellikleri.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace fs = std::filesystem;
namespace mo = malzeme_ozellikleri;
using kmq::malzeme::Malzeme;

namespace {

// Linear search by exact name. An unknown name throws, so a mistyped name in a test fails at once
// instead of being compared with an empty row. The result refers into the table that DUZELTME()
// returns, not to a copy.
const mo::Satir& satir(const std::string& ad) {
  for (const auto& [a, s] : mo::DUZELTME())
    if (a == ad) return s;
  throw std::runtime_error("satır yok: " + ad);
}

// Keeps the order of the records, so comparing its result also checks their order.
std::vector<std::string> adlar(const std::vector<Malzeme>& v) {
  std::vector<std::string> s;
  for (const auto& m : v) s.push_back(m.ad);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- the built-in table

TEST(MalzemeOzellikleri, SatirSayisiSirasiVeTekAdlar) {
  const auto& t = mo::DUZELTME();
  // Fatal on a mismatch, because fixed positions up to 90 are indexed right below.
  ASSERT_EQ(t.size(), 157u);
  EXPECT_EQ(t.front().first, "1.2379+QT");
  EXPECT_EQ(t[4].first, "Tanımsız");
  EXPECT_EQ(t[29].first, "1.0038+AR");
  EXPECT_EQ(t[90].first, "1.4310+C1300");
  EXPECT_EQ(t.back().first, "1.4000+A");
  // insert() reports false in its second value when the name is already in the set, so a repeated
  // row name fails and is printed.
  std::set<std::string> tek;
  for (const auto& [ad, s] : t) EXPECT_TRUE(tek.insert(ad).second) << ad;
}

// Rows checked field by field against the values of the material standards' table.
TEST(MalzemeOzellikleri, SatirlarAlanAlan) {
  using O = std::optional<double>;
  // An empty optional stands for "the row gives no value". Two optionals are equal when both are
  // empty or both hold the same number, so a value that appears where none is expected fails too.
  const O yok;
  struct Durum {
    std::string ad;
    O DENS, EX, NUXY, SIGYLD, SIGXT;
  };
  // Values are as the table stores them, in Pa and kg/m³. The records convert them later:
  // 210000000000 Pa becomes 210000 MPa.
  const std::vector<Durum> durumlar = {
      {"1.0038+AR", 7850, 210000000000.0, 0.3, 235000000.0, 400000000.0},
      {"1.2516+QT", 7800, 210000000000.0, 0.3, 1500000000.0, 1800000000.0},
      {"12.9", 7850, 210000000000.0, 0.3, 1080000000.0, 1200000000.0},
      {"A4", 8000, 200000000000.0, 0.3, 450000000.0, 700000000.0},
      {"1.4034+QT", 7700, 215000000000.0, 0.3, yok, yok},
      {"1.4310+C1300", 7900, 179000000000.0, 0.3, 965000000.0, 1300000000.0},
      {"N35", 7500, 160000000000.0, 0.24, yok, 80000000.0},
      {"2.0966-O", 7600, yok, 0.33, 270000000.0, 590000000.0},
      {"EN AC-46200-F", yok, yok, 0.33, yok, yok},
      {"0.7050", 7100, 169000000000.0, 0.275, 320000000.0, 500000000.0},
      {"Kurşun", 11340, 16000000000.0, 0.44, yok, 12500000.0},
      {"PUR köpük", 30, 50000.0, 0.3, yok, 70000.0},
      {"NBR", 1250, 5500000.0, 0.49, yok, 10000000.0},
      {"PA66", 1140, 3550000000.0, 0.39, 90000000.0, 90000000.0},
      {"3.3545-H32", 2660, 71000000000.0, 0.33, 185000000.0, 270000000.0},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const mo::Satir& s = satir(d.ad);
    EXPECT_EQ(s.DENS, d.DENS);
    EXPECT_EQ(s.EX, d.EX);
    EXPECT_EQ(s.NUXY, d.NUXY);
    EXPECT_EQ(s.SIGYLD, d.SIGYLD);
    EXPECT_EQ(s.SIGXT, d.SIGXT);
  }
  // Derived rows: base values kept where the row gives none.
  EXPECT_EQ(satir("1.4034+QT").GXY, 82700000000.0);
  EXPECT_EQ(satir("1.4034+QT").KX, 30.0);
  EXPECT_EQ(satir("1.4034+QT").ALPX, 0.000016);
  EXPECT_EQ(satir("1.4310+C1300").GXY, 68850000000.0);
  EXPECT_EQ(satir("1.3505+QT").KX, 46.0);
  EXPECT_EQ(satir("1.3505+QT").DENS, 7830.0);
  // A derived row leaves its base set unchanged.
  EXPECT_EQ(satir("1.2516+QT").KX, 30.0);
  // The 30 seen in 1.2516+QT must show up neither in this row nor in TAKIM; both stay at 20.
  EXPECT_EQ(satir("1.2080+A").KX, 20.0);
  EXPECT_EQ(mo::TAKIM.KX, 20.0);
  // "Tanımsız" carries the carbon-steel values without strengths.
  EXPECT_EQ(satir("Tanımsız"), mo::CELIK);
  // Tests whether a value is present, not whether it is zero.
  EXPECT_FALSE(satir("Tanımsız").SIGYLD);
}

// Rules that must hold across the whole table, whatever the single values are. A field is looked
// at only when it is present, since dereferencing an empty optional is undefined.
TEST(MalzemeOzellikleri, VeriOzellikleri) {
  int tam = 0;
  for (const auto& [ad, s] : mo::DUZELTME()) {
    SCOPED_TRACE(ad);
    if (s.DENS) {
      EXPECT_GT(*s.DENS, 0.0);
    }
    if (s.EX) {
      EXPECT_GT(*s.EX, 0.0);
    }
    if (s.NUXY) {
      EXPECT_GT(*s.NUXY, 0.0);
      EXPECT_LT(*s.NUXY, 0.5);
    }
    // For an isotropic material G = E / (2 (1 + nu)), and the table's rounded G may be off by 1 %.
    // For 1.4310+C1300: 179e9 / 2.6 = 68.846e9 against the stored 68.85e9.
    if (s.EX && s.NUXY && s.GXY) {
      const double g = *s.EX / (2.0 * (1.0 + *s.NUXY));
      EXPECT_LE(std::abs(*s.GXY - g), 0.01 * g);
    }
    // These five fields decide whether a row becomes a record; GXY, KX, C and ALPX do not count.
    if (s.DENS && s.EX && s.NUXY && s.SIGYLD && s.SIGXT) {
      ++tam;
      EXPECT_LE(*s.SIGYLD, *s.SIGXT);
    }
  }
  // The 157 rows less the 42 incomplete ones listed in EksikSatirlar. The record table must have
  // this same size, so the three numbers change together.
  EXPECT_EQ(tam, 115);
  // Equal yield and tensile strength only where the table says so.
  std::set<std::string> esit;
  for (const auto& [ad, s] : mo::DUZELTME())
    if (s.SIGYLD && s.SIGXT && *s.SIGYLD == *s.SIGXT) esit.insert(ad);
  // A new row with equal strengths has to be added here on purpose; otherwise it is taken for a
  // typing error in one of the two fields.
  EXPECT_EQ(esit, (std::set<std::string>{"ABS", "PA66", "PETG", "PLA", "PET"}));
  // Rows with identical values under different names.
  for (auto [a, b] : std::vector<std::pair<std::string, std::string>>{{"A2", "A4"},
                                                                      {"1.0045+AR", "1.0553+AR"},
                                                                      {"1.0503+QT", "1.1191+QT"},
                                                                      {"1.6773+QT", "1.6580+QT"},
                                                                      {"1.4404+AT", "1.4401+AT"},
                                                                      {"1.4034+QT", "1.4116+QT"}})
    EXPECT_EQ(satir(a), satir(b)) << a << " " << b;
}

// Both lists are compared as vectors, so the order of the table counts as well as its content.
// Adding a row that lacks one of the five fields means adding its name at the matching place.
TEST(MalzemeOzellikleri, EksikSatirlar) {
  const std::vector<std::string> beklenen = {
      "N35",       "Silikon",     "Tanımsız",      "2.1060-F",  "0.6025",    "PMMA",
      "3.3206-T6", "3.3547-H111", "EN AC-46200-F", "1.4034+QT", "1.4116+QT", "CuZn40Al1-O",
      "2.0265-O",  "2.0375-O",    "2.0321-O",      "2.0380-O",  "2.1030-O",  "2.0966-O",
      "2.0065-O",  "2.1247-O",    "PE 1000",       "POM",       "PEEK",      "SBR",
      "PUR",       "FKM",         "3.3206-T5",     "3.3206-O",  "ZAMAK 3",   "Cam",
      "WC-Co G10", "WC-Co G20",   "Kurşun",        "Ahşap",     "Karton",    "Seramik elyaf levha",
      "PVC-P",     "NBR",         "PUR köpük",     "MDF",       "Alümina",   "EPDM"};
  std::vector<std::string> eksik;
  for (const auto& [ad, s] : mo::DUZELTME())
    if (!(s.DENS && s.EX && s.NUXY && s.SIGYLD && s.SIGXT)) eksik.push_back(ad);
  EXPECT_EQ(eksik, beklenen);
  std::vector<std::string> hal;
  for (const auto& [k, n] : mo::HAL_BAGIMLI()) hal.push_back(k);
  // Keys are either a bare number such as 1.4301, which covers its "+" variants, or a full name
  // such as 1.0501+N, which covers that state alone.
  EXPECT_EQ(hal, (std::vector<std::string>{"1.4301", "1.4307", "3.3547", "EN AC-46200-F", "1.0501+N", "1.0503+QT"}));
}

// ---------------------------------------------------------------- records, lookup, search

TEST(Malzeme, KayitTablosu) {
  EXPECT_EQ(kmq::malzeme::kaynak().birim, kmq::malzeme::GOMULU_BIRIM);
  const auto& t = kmq::malzeme::tablo();
  // Fatal on a mismatch, because the iterator arithmetic below needs at least five records.
  ASSERT_EQ(t.size(), 115u);
  const auto ad = adlar(t.kayitlar());
  // Records follow the order of the rows with the incomplete ones left out, so the first and last
  // names show that nothing was sorted.
  EXPECT_EQ(std::vector<std::string>(ad.begin(), ad.begin() + 3),
            (std::vector<std::string>{"1.2379+QT", "1.2516+QT", "4.6"}));
  EXPECT_EQ(std::vector<std::string>(ad.end() - 5, ad.end()),
            (std::vector<std::string>{"PLA", "PET", "3.3211-O", "3.3545-H32", "1.4000+A"}));
  std::set<std::string> hal;
  for (const auto& m : t)
    if (m.hal_bagimli) hal.insert(m.ad);
  // Six keys give only four marked records: EN AC-46200-F and 3.3547-H111 are incomplete rows and
  // never become records.
  EXPECT_EQ(hal, (std::set<std::string>{"1.0501+N", "1.0503+QT", "1.4301+AT", "1.4307+AT"}));
  EXPECT_EQ(&t, &kmq::malzeme::tablo());  // one shared table
}

// First use from several threads at once: one table, seen whole by every thread.
TEST(Malzeme, EsZamanliIlkKullanim) {
  std::vector<std::thread> is;
  // Sized before the threads start, so no thread makes the vector grow. Each thread writes only
  // its own element, which needs no lock.
  std::vector<const kmq::malzeme::Tablo*> goren(8, nullptr);
  std::vector<size_t> bulunan(8, 0);
  // The index is captured by value; by reference, the threads would read a counter that the loop
  // is still changing.
  for (size_t i = 0; i < goren.size(); ++i)
    is.emplace_back([&, i] {
      goren[i] = &kmq::malzeme::tablo();
      bulunan[i] = kmq::malzeme::ara("").size();
    });
  // The results are read only after all threads have been joined, which makes their writes visible
  // here.
  for (auto& t : is) t.join();
  for (size_t i = 0; i < goren.size(); ++i) {
    EXPECT_EQ(goren[i], goren[0]);
    EXPECT_EQ(bulunan[i], 115u);
  }
}

// The records use MPa and t/mm³: stresses are multiplied by 1e-6 and density by 1e-12. So
// 235000000 Pa gives 235 and 400000000 Pa gives 400, compared exactly.
TEST(Malzeme, BulBirimDonusumu) {
  const Malzeme m = kmq::malzeme::bul("1.0038+AR");
  EXPECT_EQ(m.ad, "1.0038+AR");
  EXPECT_EQ(m.E, 210000.0);
  EXPECT_EQ(m.nu, 0.3);
  EXPECT_EQ(m.Re, 235.0);
  EXPECT_EQ(m.Rm, 400.0);
  EXPECT_FALSE(m.hal_bagimli);
  // Multiplied by 1e-12, not divided by 1e12: one unit in the last place below 7.85e-9.
  EXPECT_EQ(kmq::metin::kayan(m.rho), "7.849999999999999e-09");
  // Converting back does not undo the rounding, so 7850 returns as 7849.999999999999.
  EXPECT_EQ(kmq::metin::kayan(m.yogunluk_kg_m3()), "7849.999999999999");
  EXPECT_EQ(kmq::malzeme::bul("8.8").Re, 640.0);
  EXPECT_EQ(kmq::malzeme::bul("8.8").Rm, 800.0);
  const Malzeme p = kmq::malzeme::bul("PA6");
  EXPECT_EQ(p.E, 2600.0);
  // Written as the same product as the conversion, so that both sides round alike; the decimal
  // literal 1.14e-9 could differ in the last bit.
  EXPECT_EQ(p.rho, 1140 * 1e-12);
  EXPECT_TRUE(kmq::malzeme::bul("1.4301+AT").hal_bagimli);
}

TEST(Malzeme, BulBilinmeyenAd) {
  const std::string ek = " (malzemeler: 'orvik_merivo malzemeler')";
  // The second text is the name as the message quotes it: single quotes normally, double quotes if
  // the name holds a single quote, and single quotes with a backslash if it holds both kinds.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {"1.0038+ar", "'1.0038+ar'"},  // exact, case-sensitive
      {"1.4034+QT", "'1.4034+QT'"},  // a row without strengths
      {"Kurşun", "'Kurşun'"},        // incomplete row with Turkish letters
      {"yok", "'yok'"},
      {"it's", "\"it's\""},  // double quotes around a single quote
      {"a'b\"c", "'a\\'b\"c'"},
  };
  for (const auto& [ad, tirnakli] : durumlar) {
    try {
      kmq::malzeme::bul(ad);
      // Reached only if bul() returned without throwing. An exception of another type passes the
      // handler below and fails the test as well.
      ADD_FAILURE() << ad;
    } catch (const kmq::AnahtarHatasi& e) {
      EXPECT_EQ(std::string(e.what()), "Malzeme yok ya da değerleri eksik: " + tirnakli + ek);
    }
  }
}

// The search text and the names are folded before a substring search, so dotted and dotless i
// match each other in either case. Only records are searched: "ı" finds "Saf demir" but not
// "Silikon", whose row is incomplete.
TEST(Malzeme, AraTurkceKatlama) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> durumlar = {
      {"İGUMİD", {"IGUMID GLW"}},
      {"IGUMID", {"IGUMID GLW"}},
      {"igumid", {"IGUMID GLW"}},
      {"ıgumıd", {"IGUMID GLW"}},
      {"ı", {"IGUMID GLW", "Saf demir"}},
      {"pa6", {"PA6", "PA6 G", "PA66"}},
      {"1.43", {"1.4301+AT", "1.4307+AT", "1.4305+AT", "1.4310+C1300"}},
      {"SAF DEMİR", {"Saf demir"}},
      {"zzz", {}},
  };
  for (const auto& [metin, beklenen] : durumlar) EXPECT_EQ(adlar(kmq::malzeme::ara(metin)), beklenen) << metin;
  EXPECT_EQ(kmq::malzeme::ara().size(), 115u);
  // An empty text is contained in any name, so the whole table comes back in its own order.
  EXPECT_EQ(adlar(kmq::malzeme::ara("")), adlar(kmq::malzeme::tablo().kayitlar()));
}

TEST(Malzeme, KatlaVeHal) {
  EXPECT_EQ(kmq::malzeme::katla("İIıi"), "iiii");
  EXPECT_EQ(kmq::malzeme::katla("Straße"), "strasse");  // full folding: one letter to two
  EXPECT_EQ(kmq::malzeme::katla("ÇĞÖŞÜ"), "çğöşü");
  const std::set<std::string, std::less<>> liste{"1.4301", "3.3547", "1.0501+N"};
  // The whole name is not in the list, but the part before "+" is: 1.4301+AT is found through
  // 1.4301.
  EXPECT_TRUE(kmq::malzeme::hal("1.4301+AT", liste));
  EXPECT_TRUE(kmq::malzeme::hal("1.0501+N", liste));
  // Neither 1.0501+QT nor 1.0501 is listed; an entry for the +N state says nothing about another
  // state.
  EXPECT_FALSE(kmq::malzeme::hal("1.0501+QT", liste));
  EXPECT_FALSE(kmq::malzeme::hal("3.3547-H111", liste));  // only "+" separates
  // The match runs one way only: a listed variant does not mark the bare number.
  EXPECT_FALSE(kmq::malzeme::hal("1.4301", {{"1.4301+AT"}}));
}

// ---------------------------------------------------------------- the shared file as data

namespace {

// A fresh folder for one test, removed at the end; OQ_QUOREL restored.
class QuorelKlasoru : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes that run side by side out of each other's
    // folder. Leftovers under the same name are removed first.
    kok_ = fs::temp_directory_path() / ("kmq_malzeme_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(kok_);
    fs::create_directories(kok_);
    // Copied into a string before setenv() runs, since the pointer from getenv() may become
    // invalid once the variable changes.
    if (const char* v = std::getenv("OQ_QUOREL")) eski_ = v;
    ::setenv("OQ_QUOREL", kok_.c_str(), 1);
  }
  void TearDown() override {
    // An unset variable and an empty one are different states, so the old one is restored exactly;
    // the optional is empty only if the variable was unset.
    if (eski_)
      ::setenv("OQ_QUOREL", eski_->c_str(), 1);
    else
      ::unsetenv("OQ_QUOREL");
    fs::remove_all(kok_);
  }
  fs::path dosya() const { return kok_ / "ortak" / "malzeme_ozellikleri.json"; }
  // Replaces the whole content on each call. The stream is a temporary, closed at the end of the
  // statement, so a following yukle() sees the complete file.
  void yaz(const std::string& icerik) {
    fs::create_directories(dosya().parent_path());
    std::ofstream(dosya(), std::ios::binary) << icerik;
  }
  // Passes no built-in source, so the shared file is read. Nothing is kept between calls, which
  // lets one test rewrite the file and load it again; malzeme::tablo() stays untouched.
  kmq::malzeme::Kaynak yukle() { return kmq::malzeme::kaynak_sec(nullptr); }

  fs::path kok_;
  std::optional<std::string> eski_;
};

// The built-in table written as the shared JSON file.
std::string gomulu_json() {
  using kmq::json::Deger;
  using kmq::json::Nesne;
  Nesne duzeltme, hal;
  // Pairs each JSON name with its member. A field left out here would not be written, and the row
  // comparison in AyniSatirlarAyniKayitlar would fail.
  const std::pair<const char*, std::optional<double> mo::Satir::*> alanlar[] = {
      {"DENS", &mo::Satir::DENS}, {"EX", &mo::Satir::EX},         {"NUXY", &mo::Satir::NUXY},
      {"GXY", &mo::Satir::GXY},   {"SIGYLD", &mo::Satir::SIGYLD}, {"SIGXT", &mo::Satir::SIGXT},
      {"KX", &mo::Satir::KX},     {"C", &mo::Satir::C},           {"ALPX", &mo::Satir::ALPX}};
  for (const auto& [ad, s] : mo::DUZELTME()) {
    Nesne satir;
    // An absent value is written as a missing key, not as null: a null in an otherwise complete
    // row is refused by the loader.
    for (const auto& [alan, uye] : alanlar)
      if (s.*uye) satir.emplace_back(alan, Deger(*(s.*uye)));
    duzeltme.emplace_back(ad, Deger(std::move(satir)));
  }
  for (const auto& [k, n] : mo::HAL_BAGIMLI()) hal.emplace_back(k, Deger(n));
  return kmq::json::yaz(Deger(Nesne{{"DUZELTME", Deger(std::move(duzeltme))}, {"HAL_BAGIMLI", Deger(std::move(hal))}}),
                        kmq::json::Ayar{.girinti = 1});
}

}  // namespace

TEST_F(QuorelKlasoru, AyniSatirlarAyniKayitlar) {
  yaz(gomulu_json());
  const kmq::malzeme::Kaynak k = yukle();
  EXPECT_EQ(k.birim, kmq::malzeme::QUOREL_BIRIM);
  ASSERT_TRUE(k.DUZELTME && k.HAL_BAGIMLI);
  // Compares incomplete rows too, and numbers exactly, so writing to JSON and reading back must
  // not lose a single bit.
  EXPECT_EQ(*k.DUZELTME, mo::DUZELTME());
  EXPECT_EQ(k.HAL_BAGIMLI->size(), 6u);
  const kmq::malzeme::Tablo t = kmq::malzeme::tablo_kur(k);
  EXPECT_EQ(t.kayitlar(), kmq::malzeme::tablo().kayitlar());
}

TEST_F(QuorelKlasoru, DosyaYokSonraVar) {
  try {
    yukle();
    ADD_FAILURE();
  } catch (const kmq::DosyaYokHatasi& e) {
    EXPECT_EQ(std::string(e.what()), "QUOREL malzeme tablosu bulunamadı: " + dosya().string());
  }
  fs::create_directories(dosya());  // a folder of that name is no file
  EXPECT_THROW(yukle(), kmq::DosyaYokHatasi);
  // The folder has to go first, since a file cannot be opened for writing under the name of a
  // directory.
  fs::remove(dosya());
  yaz(R"({"DUZELTME": {}, "HAL_BAGIMLI": {}})");
  // A file with both names and no rows is valid: the table is present but empty, which differs
  // from a missing name.
  EXPECT_TRUE(yukle().DUZELTME->empty());
}

TEST_F(QuorelKlasoru, Klasor) {
  ::setenv("OQ_QUOREL", (kok_.string() + "/a/./../").c_str(), 1);
  // The "a/./.." part cancels out and the trailing slash goes, although no folder "a" was created.
  EXPECT_EQ(kmq::malzeme::quorel_yolu(), kok_);
  const fs::path cwd = fs::current_path();
  fs::current_path(kok_);
  ::setenv("OQ_QUOREL", "q", 1);
  // A relative value is taken from the current working directory, which is why the test moves into
  // its own folder first.
  EXPECT_EQ(kmq::malzeme::quorel_yolu(), kok_ / "q");
  // Must come before TearDown removes the folder; otherwise the process would be left in a deleted
  // directory and later tests would fail on relative paths.
  fs::current_path(cwd);
  ::setenv("OQ_QUOREL", "", 1);  // empty: beside the program's folder
  // With the program in /x/bin, for example, the expected folder is /x/orvik_quorel.
  EXPECT_EQ(kmq::malzeme::quorel_yolu(), kmq::platform::calistirilabilir_klasoru().parent_path() / "orvik_quorel");
}

TEST_F(QuorelKlasoru, SozlesmeAdlari) {
  // The message names all missing keys together, in a fixed order. Other top-level names, such as
  // _CELIK, do not stand in for them.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {R"({"DUZELTME": {}})", "HAL_BAGIMLI"},
      {R"({"HAL_BAGIMLI": {}})", "DUZELTME"},
      {R"({"_CELIK": {"DENS": 7850}})", "DUZELTME, HAL_BAGIMLI"},
  };
  for (const auto& [icerik, eksik] : durumlar) {
    yaz(icerik);
    try {
      yukle();
      ADD_FAILURE() << icerik;
    } catch (const kmq::malzeme::YuklemeHatasi& e) {
      EXPECT_EQ(std::string(e.what()), "QUOREL malzeme tablosunda sözleşme adı yok: " + eksik);
    }
  }
}

TEST_F(QuorelKlasoru, FazlaAlanlarVeEksikSatirlar) {
  // Covers several freedoms of the file at once: either key first, fields in any order, integers
  // or exponents, and extra fields of any type. "X+N" is marked through the key "X"; "Eksik" lacks
  // SIGYLD.
  yaz(R"({"HAL_BAGIMLI": {"X": "not"},
          "DUZELTME": {
            "X+N": {"DENS": 7850, "EX": 2.1e11, "NUXY": 0.3, "SIGYLD": 235e6, "SIGXT": 4e8,
                    "Renk": "mavi", "Liste": [1, "a"], "GXY": 8.08e10},
            "Eksik": {"DENS": 1000, "EX": 1e9, "NUXY": 0.4, "SIGXT": 5e7},
            "Y": {"SIGXT": 300000000, "SIGYLD": 200000000, "NUXY": 0.33, "EX": 70000000000,
                  "DENS": 2700}}})");
  const kmq::malzeme::Tablo t = kmq::malzeme::tablo_kur(yukle());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.kayitlar()[0], (Malzeme{.ad = "X+N",
                                      .E = 2.1e11 * 1e-6,
                                      .nu = 0.3,
                                      .rho = 7850 * 1e-12,
                                      .Re = 235e6 * 1e-6,
                                      .Rm = 4e8 * 1e-6,
                                      .hal_bagimli = true}));
  EXPECT_EQ(t.kayitlar()[1].ad, "Y");
  EXPECT_EQ(t.kayitlar()[1].E, 70000.0);
  EXPECT_FALSE(t.kayitlar()[1].hal_bagimli);
  // The table's own lookup reports an unknown name with a null pointer, unlike malzeme::bul(),
  // which throws.
  EXPECT_EQ(t.bul("Eksik"), nullptr);
}

namespace {

// A key and value without outer braces, to be pasted into a larger JSON text.
const char* const HAL = R"("HAL_BAGIMLI": {})";

// A file whose only row is M.
std::string tek(const std::string& satir) { return R"({"DUZELTME": {"M": )" + satir + "}, " + HAL + "}"; }

// A complete row of M with one field replaced (or added) by alan: deger.
std::string tam(const std::string& alan, const std::string& deger) {
  std::string satir = "{";
  for (const char* a : {"DENS", "EX", "NUXY", "SIGYLD", "SIGXT"}) {
    // NUXY needs a value between -1 and 0.5; for the other four any ordinary positive number will
    // do. Comparing with a std::string compares the text rather than the pointers.
    const char* iyi = a == std::string("NUXY") ? "0.3" : "7850";
    // deger goes in as raw JSON, so a string must bring its own quotes. The size is 1 only while
    // the row is just "{", which keeps a comma from the front. With EX and 0 the row starts
    // {"DENS": 7850, "EX": 0.
    satir += std::string(satir.size() > 1 ? ", " : "") + "\"" + a + "\": " + (alan == a ? deger : iyi);
  }
  // A name outside the five is added at the end, so the row stays complete and only the extra
  // field is under test.
  if (alan != "DENS" && alan != "EX" && alan != "NUXY" && alan != "SIGYLD" && alan != "SIGXT")
    satir += ", \"" + alan + "\": " + deger;
  return tek(satir + "}");
}

}  // namespace

// Every read field of a complete row is checked; a bad file is refused whole, with the row and
// field named.
TEST_F(QuorelKlasoru, GecersizDosyaReddedilir) {
  const std::string hal = HAL;
  // The range limits themselves are refused, and -0.0 counts as zero. "Too small" means positive
  // in the file but zero after conversion: 1e-312 × 1e-12 = 1e-324, less than half the smallest
  // double (about 4.9e-324), so it rounds to zero.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {"{\"DUZELTME\": {", "JSON okunamadı"},
      {"[1, 2]", "en üst düzey bir JSON nesnesi olmalı."},
      {R"({"DUZELTME": [], "HAL_BAGIMLI": {}})", "'DUZELTME' bir nesne olmalı."},
      {tek("[7850]"), "'M' satırı bir nesne olmalı."},
      {tam("EX", R"("2.1e11")"), "'M' satırında 'EX' bir sayı olmalı."},
      {tam("DENS", "true"), "'M' satırında 'DENS' bir sayı olmalı."},
      {tam("SIGYLD", "null"), "'M' satırında 'SIGYLD' bir sayı olmalı."},
      {tam("SIGXT", "[4e8]"), "'M' satırında 'SIGXT' bir sayı olmalı."},
      {tam("EX", "NaN"), "'M' satırında 'EX' sonlu bir sayı olmalı."},
      {tam("SIGXT", "Infinity"), "'M' satırında 'SIGXT' sonlu bir sayı olmalı."},
      {tam("NUXY", "-Infinity"), "'M' satırında 'NUXY' sonlu bir sayı olmalı."},
      {tam("EX", "-2.1e11"), "'M' satırında 'EX' sıfırdan büyük olmalı."},
      {tam("DENS", "0"), "'M' satırında 'DENS' sıfırdan büyük olmalı."},
      {tam("DENS", "-0.0"), "'M' satırında 'DENS' sıfırdan büyük olmalı."},
      {tam("SIGYLD", "-1"), "'M' satırında 'SIGYLD' sıfırdan büyük olmalı."},
      {tam("EX", "5e-324"), "'M' satırında 'EX' çok küçük: birim dönüşümünde sıfır oluyor."},
      {tam("DENS", "1e-312"), "'M' satırında 'DENS' çok küçük: birim dönüşümünde sıfır oluyor."},
      {tam("NUXY", "0.5"), "'M' satırında 'NUXY' -1 ile 0,5 arasında olmalı."},
      {tam("NUXY", "-1"), "'M' satırında 'NUXY' -1 ile 0,5 arasında olmalı."},
      {R"({"DUZELTME": {"": {}}, "HAL_BAGIMLI": {}})", "adı boş"},
      {R"({"DUZELTME": {}, "HAL_BAGIMLI": []})", "'HAL_BAGIMLI' bir nesne olmalı."},
      {R"({"DUZELTME": {}, "HAL_BAGIMLI": {"1.4301": 1}})", "'HAL_BAGIMLI' içinde '1.4301' notu bir metin olmalı."},
  };
  for (const auto& [icerik, parca] : durumlar) {
    yaz(icerik);
    try {
      yukle();
      ADD_FAILURE() << icerik;
    } catch (const kmq::malzeme::YuklemeHatasi& e) {
      const std::string m = e.what();
      // rfind() with position 0 can match only at the start, so this checks that the message
      // begins with the file's path.
      EXPECT_EQ(m.rfind("QUOREL malzeme tablosu geçersiz (" + dosya().string() + "): ", 0), 0u) << m;
      // Only a part is compared, so the wording around it, such as the JSON reader's own details,
      // stays free.
      EXPECT_NE(m.find(parca), std::string::npos) << m;
    }
  }
}

// Fields the program never reads, and rows that lack one of the five, are not examined; the
// smallest values that stay above zero once converted are taken as they are.
TEST_F(QuorelKlasoru, OkunmayanAlanlarVeEksikSatirlarDenetlenmez) {
  struct Durum {
    std::string icerik;
    size_t kayit;  // records built
  };
  // A key that is present counts even if its value is bad, so the bad values in the last rows pass
  // only because another of the five keys is missing. 1e-311 × 1e-12 gives 1e-323, which a double
  // still holds above zero.
  const std::vector<Durum> durumlar = {
      {tam("GXY", "null"), 1},
      {tam("KX", R"("yok")"), 1},
      {tam("C", "NaN"), 1},
      {tam("ALPX", "-1e300"), 1},
      {tam("NUXY", "0.4999999999999999"), 1},
      {tam("NUXY", "-0.9999999999999999"), 1},
      {tam("EX", "1e-317"), 1},  // 1e-323 MPa: subnormal, above zero
      {tam("DENS", "1e-311"), 1},
      {tek(R"({"EX": "2.1e11"})"), 0},
      {tek(R"({"DENS": true, "EX": NaN, "NUXY": 7, "SIGYLD": -1})"), 0},
      {tek(R"({"DENS": null, "EX": 0, "NUXY": 0.3, "SIGXT": 4e8, "GXY": "x"})"), 0},
      {tek("{}"), 0},
  };
  for (const Durum& d : durumlar) {
    yaz(d.icerik);
    kmq::malzeme::Kaynak k;
    // k is declared outside because the macro runs its statement in an inner block.
    ASSERT_NO_THROW(k = yukle()) << d.icerik;
    const kmq::malzeme::Tablo t = kmq::malzeme::tablo_kur(k);
    // Fatal on a mismatch, because the first record is read below without another check.
    ASSERT_EQ(t.size(), d.kayit) << d.icerik;
    if (d.kayit == 0) {
      EXPECT_EQ(t.bul("M"), nullptr);
      continue;
    }
    const Malzeme& m = t.kayitlar()[0];
    // Checks the converted values, so a tiny input that became zero on the way would show up here.
    EXPECT_TRUE(m.E > 0 && m.rho > 0 && m.Re > 0 && m.Rm > 0 && m.nu > -1 && m.nu < 0.5) << d.icerik;
  }
}
