// The "malzemeler" sub-command of the built program: its lines and exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/test_yardimci.h"

namespace fs = std::filesystem;

namespace {

using test_yardimci::Kosu;
using test_yardimci::program;

// Counts newline characters, so a last line without one is not counted; a result of 1 means one
// properly ended line.
size_t satir_sayisi(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

}  // namespace

TEST(MalzemeKomutu, Satirlar) {
  struct Durum {
    std::string arama, beklenen;
  };
  // Whole outputs are compared, so column padding and row order count as well: "1.43" must give
  // 1.4307 before 1.4305, which is not numeric order. "İGUMİD" must find "IGUMID GLW" despite the
  // dotted capitals, and "saf" must find "Saf demir" despite the case. A search with no match,
  // "zzz", is still a success: empty output and status 0.
  const std::vector<Durum> durumlar = {
      {"1.0038+AR", "1.0038+AR          E 210.000 MPa  ν 0,30  Re   235  Rm   400 MPa  7.850 kg/m³\n"},
      {"1.43",
       "1.4301+AT          E 200.000 MPa  ν 0,30  Re   210  Rm   520 MPa  7.900 kg/m³  (hâle bağlı)\n"
       "1.4307+AT          E 200.000 MPa  ν 0,30  Re   200  Rm   500 MPa  7.900 kg/m³  (hâle bağlı)\n"
       "1.4305+AT          E 200.000 MPa  ν 0,30  Re   190  Rm   500 MPa  7.900 kg/m³\n"
       "1.4310+C1300       E 179.000 MPa  ν 0,30  Re   965  Rm  1300 MPa  7.900 kg/m³\n"},
      {"İGUMİD", "IGUMID GLW         E   5.500 MPa  ν 0,35  Re    90  Rm   110 MPa  1.350 kg/m³\n"},
      {"saf", "Saf demir          E 210.000 MPa  ν 0,29  Re   120  Rm   250 MPa  7.860 kg/m³\n"},
      {"zzz", ""},
  };
  for (const auto& d : durumlar) {
    const Kosu s = program({"malzemeler", d.arama});
    EXPECT_EQ(s.durum, 0) << d.arama;
    EXPECT_EQ(s.cikti, d.beklenen) << d.arama;
    EXPECT_EQ(s.hata, "") << d.arama;
  }
  const Kosu hepsi = program({"malzemeler"});
  EXPECT_EQ(hepsi.durum, 0);
  // One line per listed entry, so a material added to or removed from the list changes this
  // number.
  EXPECT_EQ(satir_sayisi(hepsi.cikti), 115u);
  // rfind with position 0 can match only at the very start, which makes it a prefix test; the
  // first entry is pinned this way.
  EXPECT_EQ(hepsi.cikti.rfind("1.2379+QT ", 0), 0u);
}

TEST(MalzemeKomutu, YardimVeHatalar) {
  const Kosu yardim = program({"malzemeler", "-h"});
  EXPECT_EQ(yardim.durum, 0);
  EXPECT_EQ(yardim.cikti.rfind("usage: orvik_merivo malzemeler", 0), 0u);

  // The command takes one search text: "a" fills it and "b" is left over, so the error names only
  // "b".
  const Kosu fazla = program({"malzemeler", "a", "b"});
  EXPECT_EQ(fazla.durum, 2);
  EXPECT_EQ(fazla.cikti, "");
  EXPECT_NE(fazla.hata.find("orvik_merivo: error: unrecognized arguments: b\n"), std::string::npos);

  // The window without a display: one Turkish error line, status 2, nothing on stdout.
  const std::map<std::string, std::string> ekransiz{{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}};
  // No arguments at all, then a bare part name without a sub-command: both must end in the same
  // display error.
  for (const std::vector<std::string>& arg : {std::vector<std::string>{}, {"parca.STEP"}}) {
    const Kosu s = program(arg, ekransiz);
    EXPECT_EQ(s.durum, 2);
    EXPECT_EQ(s.cikti, "");
    EXPECT_EQ(s.hata.rfind("HATA: ", 0), 0u) << s.hata;
    EXPECT_NE(s.hata.find("Pencere için ekran yok (DISPLAY)."), std::string::npos) << s.hata;
    // Together with the prefix check above, this proves that the HATA line is the only line on
    // standard error.
    EXPECT_EQ(satir_sayisi(s.hata), 1u);
  }
  const Kosu m = program({"mafsallar", "x.step"});
  EXPECT_EQ(m.durum, 2);
  EXPECT_EQ(m.hata, "HATA: STEP dosyası yok: x.step\n");
}
