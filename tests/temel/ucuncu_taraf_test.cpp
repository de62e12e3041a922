// Shipped open-source components and their licence texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "kmq/temel/dosya.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/ucuncu_taraf.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {
// Counts newlines plus one, so a text that ends in a newline counts the empty piece after it as a
// line: "a\nb\n" gives 3, and an empty string gives 1.
size_t satir_sayisi(const std::string& s) {
  size_t n = 1;
  for (char c : s) n += c == '\n';
  return n;
}
// With no newline, rfind gives npos and npos + 1 wraps to 0, so the whole string comes back; a
// text ending in a newline gives "".
std::string son_satir(const std::string& s) { return s.substr(s.rfind('\n') + 1); }
}  // namespace

TEST(UcuncuTaraf, Dosyalar) {
  const auto d = ucuncu_taraf::dosyalar();
  size_t toplam = 0;
  // The expected count comes from the component table itself, since one component may bring
  // several licence files.
  for (const auto& b : ucuncu_taraf::BILESENLER) toplam += b.dosyalar.size();
  EXPECT_EQ(d.size(), toplam);
  // Stops the test here on a short list, because d[0] and d[1] are read next.
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[0], "Qt_LGPL-3.0.txt");
  EXPECT_EQ(d[1], "Qt_GPL-3.0.txt");
  // A set drops repeats, so equal sizes mean no file name occurs twice; the names share one
  // folder.
  EXPECT_EQ(std::set<std::string>(d.begin(), d.end()).size(), d.size());
  // The components the build really links.
  std::string adlar;
  // The newline keeps a search from matching across the end of one name and the start of the next.
  for (const auto& b : ucuncu_taraf::BILESENLER) adlar += std::string(b.ad) + "\n";
  for (const char* a :
       {"Qt 6.4", "Open CASCADE Technology 7.6", "Gmsh 4.8", "MUMPS", "SuperLU", "ARPACK", "OpenBLAS", "Clp", "ICU",
        "Eigen", "libzip", "OpenSSL", "fmt", "nanoflann", "Boost", "Liberation", "FreeImage"})
    EXPECT_NE(adlar.find(a), std::string::npos) << a;
  // Tied to the table's order: a row inserted before index 2 breaks this check.
  EXPECT_EQ(ucuncu_taraf::BILESENLER[2].kullanim, "hacim ağı");
}

TEST(UcuncuTaraf, HakkindaMetni) {
  const size_t n = ucuncu_taraf::BILESENLER.size();
  const std::string m = ucuncu_taraf::metin("");
  // One heading, n component lines and the empty piece after the final newline make n + 2.
  EXPECT_EQ(satir_sayisi(m), n + 2);
  EXPECT_EQ(m.back(), '\n');
  EXPECT_EQ(m.substr(0, m.find('\n')), "Üçüncü taraf bileşenler (değiştirilmeden, ayrı kitaplık olarak kullanılır):");
  EXPECT_NE(m.find("\n• Qt 6.4.2 — GNU LGPL 3.0\n"), std::string::npos);
  EXPECT_EQ(son_satir(ucuncu_taraf::metin("Benioku")), "Benioku");

  // The test program's folder has no "lisanslar" unless one is put there.
  const fs::path k = platform::calistirilabilir_klasoru() / ucuncu_taraf::KLASOR;
  // Clears what an earlier run may have left after stopping at an ASSERT; the error_code form
  // reports failure without throwing.
  std::error_code ec;
  fs::remove_all(k, ec);
  EXPECT_FALSE(ucuncu_taraf::klasor().has_value());
  EXPECT_EQ(son_satir(ucuncu_taraf::metin()), "Lisans metinleri kurulu programın «lisanslar» klasöründe.");
  // A plain file with the folder's name must not count as the licence folder. It has to go before
  // create_directory can make the real one.
  dosya::atomik_yaz(k, "dosya, klasör değil");
  EXPECT_FALSE(ucuncu_taraf::klasor().has_value());
  fs::remove(k);
  fs::create_directory(k);
  ASSERT_TRUE(ucuncu_taraf::klasor().has_value());
  EXPECT_EQ(*ucuncu_taraf::klasor(), k);
  EXPECT_EQ(son_satir(ucuncu_taraf::metin()), "Lisans metinleri: " + k.string());
  EXPECT_EQ(satir_sayisi(ucuncu_taraf::metin()), n + 2);
  fs::remove_all(k);
}

// oneMKL is named, with its licence file, only while the program uses it.
TEST(UcuncuTaraf, OneMklYalnizKullanilirkenListelenir) {
  const std::string yok = ucuncu_taraf::metin(""), var = ucuncu_taraf::metin("", true);
  EXPECT_EQ(yok.find("oneMKL"), std::string::npos);
  // Exactly one line more, so the flag adds the oneMKL entry and leaves the line count otherwise
  // alone.
  EXPECT_EQ(satir_sayisi(var), satir_sayisi(yok) + 1);
  EXPECT_NE(var.find("\n• Intel oneMKL 2020.4 (Debian libmkl-rt, sistemde kurulu) — Intel Simplified Software "
                     "License\n"),
            std::string::npos);
  const auto d = ucuncu_taraf::dosyalar(), dm = ucuncu_taraf::dosyalar(true);
  ASSERT_EQ(dm.size(), d.size() + 1);
  EXPECT_EQ(dm.back(), "oneMKL_ISSL.txt");
  EXPECT_EQ(std::find(d.begin(), d.end(), "oneMKL_ISSL.txt"), d.end());
}

TEST(UcuncuTaraf, LisansBetigiHerDosyayiDoldurur) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path k = fs::temp_directory_path() / ("kmq_lisanslar_" + std::to_string(::getpid()));
  fs::remove_all(k);
  // cmake takes -D definitions into account only when they stand before -P. KMQ_KAYNAK must expand
  // to a string literal, as it is joined to its neighbours at compile time.
  const std::string komut = "cmake -DHEDEF=" + k.string() + " -P " KMQ_KAYNAK "/scripts/lisanslar.cmake";
  ASSERT_EQ(std::system(komut.c_str()), 0);
  for (const auto& d : ucuncu_taraf::dosyalar()) {
    ASSERT_TRUE(fs::is_regular_file(k / d)) << d;
    // The size floor catches a file that was created but left empty or nearly so.
    EXPECT_GT(fs::file_size(k / d), 200u) << d;
  }
  EXPECT_NE(dosya::oku(k / "Qt_LGPL-3.0.txt").find("GNU LESSER GENERAL PUBLIC LICENSE"), std::string::npos);
  EXPECT_NE(dosya::oku(k / "OCCT_LGPL_istisnasi.txt").find("Open CASCADE exception"), std::string::npos);
  // oneMKL's text from its Debian package, when the system has it.
  if (fs::exists("/usr/share/doc/libmkl-rt/copyright"))
    EXPECT_NE(dosya::oku(k / "oneMKL_ISSL.txt").find("INTEL_SIMPLIFIED_SOFTWARE_LICENSE"), std::string::npos);
  else
    EXPECT_FALSE(fs::exists(k / "oneMKL_ISSL.txt"));
  EXPECT_NE(dosya::oku(k / "FreeImage_FIPL-1.0.txt").find("FreeImage Public License"), std::string::npos);
  fs::remove_all(k);
  // A built program carries the same files beside it.
  const fs::path kurulu = fs::path(KMQ_INSA) / ucuncu_taraf::KLASOR;
  // Without a built program in the build folder this part is skipped and the test still passes.
  if (fs::exists(fs::path(KMQ_INSA) / "OrvikMerivo")) {
    for (const auto& d : ucuncu_taraf::dosyalar()) EXPECT_TRUE(fs::is_regular_file(kurulu / d)) << d;
  }
}
