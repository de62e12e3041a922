// The program's own folders: the build tree, and the installed layout under a prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kmq/temel/platform_ic.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;
namespace platform = kmq::platform;

namespace {

// Only bin/ with share/OrvikMerivo beside it is the installed layout; anything else keeps
// the program's files beside the executable.
TEST(Yerlesim, KuruluYalnizcaBinVeShareIle) {
  test_yardimci::GeciciKlasor k("kmq_yerlesim");
  struct Durum {
    const char* ad;
    const char* exe;     // the executable's folder below k
    const char* olusan;  // made below k before the call ("" none; ending in "/": a folder)
    bool kurulu;
  };
  const std::vector<Durum> durumlar = {
      {"kurulu", "onek/bin", "onek/share/OrvikMerivo/", true},
      {"insa klasoru", "insa", "", false},
      {"insa klasorunun yaninda share", "a/insa", "a/share/OrvikMerivo/", false},
      {"bin, share yok", "b/bin", "", false},
      {"bin, share/OrvikMerivo dosya", "c/bin", "c/share/OrvikMerivo", false},
      {"bin, baska programin share klasoru", "d/bin", "d/share/Baska/", false},
  };
  for (const Durum& d : durumlar) {
    const fs::path exe = k.yol / d.exe;
    fs::create_directories(exe);
    const std::string olusan = d.olusan;
    if (!olusan.empty() && olusan.back() == '/') {
      fs::create_directories(k.yol / olusan);
    } else if (!olusan.empty()) {
      fs::create_directories((k.yol / olusan).parent_path());
      test_yardimci::yaz_(k.yol / olusan, "dosya");
    }
    const platform::Yerlesim y = platform::ic::yerlesim(exe);
    EXPECT_EQ(y.kurulu, d.kurulu) << d.ad;
    if (d.kurulu) {
      EXPECT_EQ(y.veri, exe.parent_path() / "share" / "OrvikMerivo") << d.ad;
      EXPECT_EQ(y.kitaplik, exe.parent_path() / "lib" / "OrvikMerivo") << d.ad;
    } else {
      EXPECT_EQ(y.veri, exe) << d.ad;
      EXPECT_EQ(y.kitaplik, exe) << d.ad;
    }
  }
  // This test program runs in the build tree.
  const platform::Yerlesim y = platform::program_yerlesimi();
  EXPECT_FALSE(y.kurulu);
  EXPECT_EQ(y.veri, fs::canonical("/proc/self/exe").parent_path());
}

}  // namespace
