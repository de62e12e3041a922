// The "malzemeler" sub-command of the built program: its lines and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the built program with the malzemeler sub-command, and a few other argument lists, and
// compares exit status, standard output and standard error. calistir quotes the arguments for the
// shell, collects both streams and throws when the program has not been built or cannot be
// started, so such a run is not mistaken for empty output.
struct Sonuc {
  int durum = -1;
  std::string cikti, hata;
};

// Closes the quotes around an embedded single quote and opens them again, so it's becomes
// 'it'\''s' and reaches the program unchanged.
std::string kabuk_tirnagi(const std::string& s) {
  std::string t = "'";
  for (char c : s) t += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return t + "'";
}

// Runs the built program with the arguments; stdout and stderr captured.
Sonuc calistir(const std::vector<std::string>& arg) {
  const fs::path exe = fs::path(KMQ_INSA) / "OrvikMerivo";
  if (!fs::exists(exe)) throw std::runtime_error("program derlenmemiş: " + exe.string());
  // Standard error needs a file because popen pipes standard output only; the process id keeps
  // parallel test processes apart.
  const fs::path hata = fs::temp_directory_path() /
                        ("kmq_malzeme_komut_" + std::to_string(::getpid()) + ".err");
  std::string komut = kabuk_tirnagi(exe.string());
  for (const auto& a : arg) komut += " " + kabuk_tirnagi(a);
  komut += " 2>" + kabuk_tirnagi(hata.string());
  Sonuc s;
  FILE* p = ::popen(komut.c_str(), "r");
  if (!p) throw std::runtime_error("popen");
  char tampon[4096];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, p)) > 0) s.cikti.append(tampon, n);
  // Waits for the program to end, so the error file is complete when it is read.
  const int w = ::pclose(p);
  s.durum = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  std::ifstream f(hata);
  std::stringstream ss;
  ss << f.rdbuf();
  s.hata = ss.str();
  fs::remove(hata);
  return s;
}

// Counts newline characters, so a last line without one would not be counted.
size_t satir_sayisi(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

}  // namespace

TEST(MalzemeKomutu, Satirlar) {
  struct Durum {
    std::string arama, beklenen;
  };
  // Whole lines are compared, so column padding and row order count too: 1.4307 comes before
  // 1.4305. The search ignores case, and the Turkish dotted İ finds a plain I. No match gives
  // empty output and still status 0.
  const std::vector<Durum> durumlar = {
      {"1.0038+AR",
       "1.0038+AR          E 210.000 MPa  ν 0,30  Re   235  Rm   400 MPa  7.850 kg/m³\n"},
      {"1.43",
       "1.4301+AT          E 200.000 MPa  ν 0,30  Re   210  Rm   520 MPa  7.900 kg/m³  (hâle bağlı)\n"
       "1.4307+AT          E 200.000 MPa  ν 0,30  Re   200  Rm   500 MPa  7.900 kg/m³  (hâle bağlı)\n"
       "1.4305+AT          E 200.000 MPa  ν 0,30  Re   190  Rm   500 MPa  7.900 kg/m³\n"
       "1.4310+C1300       E 179.000 MPa  ν 0,30  Re   965  Rm  1300 MPa  7.900 kg/m³\n"},
      {"İGUMİD",
       "IGUMID GLW         E   5.500 MPa  ν 0,35  Re    90  Rm   110 MPa  1.350 kg/m³\n"},
      {"saf",
       "Saf demir          E 210.000 MPa  ν 0,29  Re   120  Rm   250 MPa  7.860 kg/m³\n"},
      {"zzz", ""},
  };
  for (const auto& d : durumlar) {
    const Sonuc s = calistir({"malzemeler", d.arama});
    EXPECT_EQ(s.durum, 0) << d.arama;
    EXPECT_EQ(s.cikti, d.beklenen) << d.arama;
    EXPECT_EQ(s.hata, "") << d.arama;
  }
  // Without a search text the whole table is listed, one line per material.
  const Sonuc hepsi = calistir({"malzemeler"});
  EXPECT_EQ(hepsi.durum, 0);
  EXPECT_EQ(satir_sayisi(hepsi.cikti), 115u);
  EXPECT_EQ(hepsi.cikti.rfind("1.2379+QT ", 0), 0u);
}

TEST(MalzemeKomutu, YardimVeHatalar) {
  // Help goes to standard output with status 0, while a surplus argument is reported on standard
  // error with status 2.
  const Sonuc yardim = calistir({"malzemeler", "-h"});
  EXPECT_EQ(yardim.durum, 0);
  EXPECT_EQ(yardim.cikti.rfind("usage: orvik_merivo malzemeler", 0), 0u);

  const Sonuc fazla = calistir({"malzemeler", "a", "b"});
  EXPECT_EQ(fazla.durum, 2);
  EXPECT_EQ(fazla.cikti, "");
  EXPECT_NE(fazla.hata.find("orvik_merivo: error: unrecognized arguments: b\n"), std::string::npos);

  // Commands not built yet: one Turkish error line, status 2, nothing on stdout.
  for (const std::vector<std::string>& arg :
       {std::vector<std::string>{}, {"parca.STEP"}}) {
    const Sonuc s = calistir(arg);
    EXPECT_EQ(s.durum, 2);
    EXPECT_EQ(s.cikti, "");
    EXPECT_EQ(s.hata.rfind("HATA: ", 0), 0u) << s.hata;
    EXPECT_NE(s.hata.find("henüz kullanılamıyor"), std::string::npos) << s.hata;
    EXPECT_EQ(satir_sayisi(s.hata), 1u);
  }
  // The error repeats the path as it was given.
  const Sonuc m = calistir({"mafsallar", "x.step"});
  EXPECT_EQ(m.durum, 2);
  EXPECT_EQ(m.hata, "HATA: STEP dosyası yok: x.step\n");
}
