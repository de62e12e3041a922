// The built program when its volume mesher fails in every way a library can: one "HATA: " line and
// exit status 2, the library's console lines in the log only; a failure of HXT alone is meshed by
// the next algorithm and the run ends as usual. A hang-up the program ignores (nohup) the mesher
// survives too.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_yardimci.h"

namespace fs = std::filesystem;
using test_yardimci::Kosu;
using test_yardimci::program;

namespace {

std::string gunluk_metni(const fs::path& klasor) {
  std::string s;
  for (const auto& g : fs::directory_iterator(klasor)) {
    std::ifstream f(g.path());
    std::stringstream ss;
    ss << f.rdbuf();
    s += ss.str();
  }
  return s;
}

TEST(AgCocugu, KonsoldaTekHataSatiri) {
  const fs::path kok = fs::temp_directory_path() / ("kmq_ag_cocugu_" + std::to_string(::getpid()));
  fs::create_directories(kok);
  const std::string kutu = std::string(KMQ_FIKSTUR) + "/kutu_200x20x20.step";
  struct Durum {
    const char* test;
    std::string hata;  // empty: the run succeeds
  };
  const std::string on = "HATA: Hacim ağı oluşturulamadı (Gmsh): ağlayıcı ";
  const std::vector<Durum> durumlar = {
      {"cikis", on + "kendi kendini sonlandırdı.\n"},
      {"abort", on + "çöktü (SIGABRT).\n"},
      {"segv", on + "çöktü (SIGSEGV).\n"},
      {"segv:0", ""},
      // A hang-up: the sentence of a stop from outside; under nohup (hang-up ignored) the meshing
      // child survives it as the program does.
      {"hup", on + "dışarıdan durduruldu (SIGHUP).\n"},
      {"hup", ""},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.test);
    const bool nohup = std::string(d.test) == "hup" && d.hata.empty();
    struct sigaction eski {
    }, yeni{};
    yeni.sa_handler = nohup ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGHUP, &yeni, &eski);
    const fs::path gunluk = kok / d.test;
    fs::create_directories(gunluk);
    const Kosu s = program({"hesap", kutu, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1",
                            "--frekans", "0", "--kenar", "10", "--pdf", (kok / "r.pdf").string()},
                           {{"KMQ_AG_COCUGU_TESTI", d.test}, {"KMQ_GUNLUK", gunluk.string()}});
    ::sigaction(SIGHUP, &eski, nullptr);
    EXPECT_EQ(s.sinyal, 0);
    EXPECT_EQ(s.durum, d.hata.empty() ? 0 : 2);
    EXPECT_EQ(s.hata, d.hata);
    EXPECT_EQ(s.cikti.find("ağlayıcı testi"), std::string::npos) << s.cikti;
    const std::string tur = std::string(d.test).substr(0, std::string(d.test).find(':'));
    EXPECT_NE(gunluk_metni(gunluk).find("Gmsh: ağlayıcı testi: " + tur + "\n"), std::string::npos);
    fs::remove_all(gunluk);
  }
  fs::remove_all(kok);
}

}  // namespace
