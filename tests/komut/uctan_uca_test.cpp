// The built program run as a user runs it: standard output, standard error and exit status of
// yuzler, hesap and the help and error paths.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;

namespace {

using test_yardimci::Kosu;
using test_yardimci::oku;
using test_yardimci::program;

// A temporary folder removed at the end of the test.
struct GeciciKlasor {
  fs::path yol;
  GeciciKlasor() {
    yol = fs::temp_directory_path() / ("kmq_komut_" + std::to_string(::getpid()) + "_" + std::to_string(sayac++));
    fs::create_directories(yol);
  }
  ~GeciciKlasor() {
    std::error_code ec;
    fs::remove_all(yol, ec);
  }
  static inline int sayac = 0;
};

// Qt, which draws the report, warns on stderr when it has no private runtime folder.
std::map<std::string, std::string> qt_ortami(const GeciciKlasor& k) {
  const fs::path xdg = k.yol / "xdg";
  fs::create_directories(xdg);
  fs::permissions(xdg, fs::perms::owner_all);
  return {{"XDG_RUNTIME_DIR", xdg.string()}};
}

std::vector<std::string> satirlar(const std::string& s) {
  std::vector<std::string> v;
  std::stringstream ss(s);
  for (std::string l; std::getline(ss, l);) v.push_back(l);
  return v;
}

// The sign of a zero component ("-0,00") is the CAD kernel's choice, not a fact of the part.
std::string sifir_isareti_yok(std::string s) { return std::regex_replace(s, std::regex("-0,00\\b"), "0,00"); }

// A number written with a decimal comma after a fixed text.
double sayi_al(const std::string& metin, const std::string& once) {
  const size_t k = metin.find(once);
  if (k == std::string::npos) throw std::runtime_error("yok: " + once);
  std::string s;
  for (size_t i = k + once.size(); i < metin.size(); ++i) {
    const char c = metin[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      s += c;
    } else if (c == ',') {
      s += '.';
    } else {
      break;
    }
  }
  return std::stod(s);
}

const std::string FIKSTUR = KMQ_FIKSTUR;
const std::string KUTU = FIKSTUR + "/kutu_200x20x20.step";
const std::string UC_KATI = FIKSTUR + "/uc_kati.step";

}  // namespace

TEST(KomutUctanUca, YuzlerTekKati) {
  const Kosu s = program({"yuzler", KUTU});
  EXPECT_EQ(s.durum, 0);
  EXPECT_EQ(s.hata, "");
  // A 200 x 20 x 20 box at the origin: its faces in the CAD kernel's order, after the line that
  // says the file is being read (the CAD kernel may heal it for long).
  const std::string beklenen =
      "STEP okunuyor: kutu_200x20x20.step\n"
      "Katı 1: hacim 80.000 mm³, kutu 200,0 × 20,0 × 20,0 mm, 6 yüz\n"
      "     1  düzlem    alan        400,0 mm²  merkez (0,0; 10,0; 10,0)  normal (-1,00; 0,00; 0,00)\n"
      "     2  düzlem    alan        400,0 mm²  merkez (200,0; 10,0; 10,0)  normal (1,00; 0,00; 0,00)\n"
      "     3  düzlem    alan       4000,0 mm²  merkez (100,0; 0,0; 10,0)  normal (0,00; -1,00; 0,00)\n"
      "     4  düzlem    alan       4000,0 mm²  merkez (100,0; 20,0; 10,0)  normal (0,00; 1,00; 0,00)\n"
      "     5  düzlem    alan       4000,0 mm²  merkez (100,0; 10,0; 0,0)  normal (0,00; 0,00; -1,00)\n"
      "     6  düzlem    alan       4000,0 mm²  merkez (100,0; 10,0; 20,0)  normal (0,00; 0,00; 1,00)\n";
  EXPECT_EQ(sifir_isareti_yok(s.cikti), beklenen);

  // A cylinder face ends with the centre; the plane faces with their normal.
  const Kosu c = program({"yuzler", FIKSTUR + "/silindir_r10_h40.step"});
  ASSERT_EQ(c.durum, 0) << c.hata;
  bool silindir = false;
  for (const std::string& l : satirlar(c.cikti)) {
    if (l.find("silindir") == std::string::npos || l.starts_with("STEP okunuyor: ")) continue;
    silindir = true;
    // Lateral area 2 pi r h = 2513,3 mm².
    EXPECT_NE(l.find(" alan       2513,3 mm²  merkez ("), std::string::npos) << l;
    EXPECT_EQ(l.back(), ')');
    EXPECT_EQ(l.find("normal"), std::string::npos) << l;
  }
  EXPECT_TRUE(silindir);
}

TEST(KomutUctanUca, YuzlerUcKati) {
  const std::string not_satiri =
      "3 katı. Montaj hesabında (--montaj) yüz katı.yüz biçiminde verilir: ör. 2.5 = katı 2'nin 5. yüzü.";
  const Kosu hepsi = program({"yuzler", UC_KATI});
  ASSERT_EQ(hepsi.durum, 0) << hepsi.hata;
  const auto l = satirlar(hepsi.cikti);
  ASSERT_EQ(l.size(), 2u + 3u * 7u);
  EXPECT_EQ(l[0], "STEP okunuyor: uc_kati.step");
  EXPECT_EQ(l[1], not_satiri);
  EXPECT_EQ(l[2], "Katı 1: hacim 1.000 mm³, kutu 10,0 × 10,0 × 10,0 mm, 6 yüz");
  EXPECT_EQ(l[9], "Katı 2: hacim 2.000 mm³, kutu 20,0 × 10,0 × 10,0 mm, 6 yüz");
  EXPECT_EQ(l[16], "Katı 3: hacim 3.000 mm³, kutu 30,0 × 10,0 × 10,0 mm, 6 yüz");

  struct Durum {
    std::string kati;
    size_t satir;
    std::string ilk;
  };
  for (const Durum& d : std::vector<Durum>{{"2", 8, "Katı 2: hacim 2.000 mm³, kutu 20,0 × 10,0 × 10,0 mm, 6 yüz"},
                                           {"3", 8, "Katı 3: hacim 3.000 mm³, kutu 30,0 × 10,0 × 10,0 mm, 6 yüz"}}) {
    const Kosu s = program({"yuzler", UC_KATI, "--kati", d.kati});
    EXPECT_EQ(s.durum, 0) << d.kati;
    EXPECT_EQ(s.hata, "") << d.kati;
    const auto v = satirlar(s.cikti);
    ASSERT_EQ(v.size(), d.satir) << d.kati;
    if (v.size() > 1) {
      EXPECT_EQ(v[1], d.ilk);
    }
  }
}

TEST(KomutUctanUca, Yardim) {
  const Kosu ust = program({"--help"});
  EXPECT_EQ(ust.durum, 0);
  EXPECT_EQ(ust.hata, "");
  EXPECT_EQ(ust.cikti.rfind("usage: orvik_merivo [-h]", 0), 0u) << ust.cikti;
  for (const char* parca : {"ORVIK MERIVO — mukavemet hesabı", "statik + doğal frekans hesabı, PDF rapor",
                            "STEP'teki katıları ve yüzleri numaralarıyla listeler", "show this help message and exit",
                            "{pencere,yuzler,malzemeler,hesap,mafsallar,hareket,civata}"})
    EXPECT_NE(ust.cikti.find(parca), std::string::npos) << parca;

  // Help of hesap wins over its missing required options.
  const Kosu h = program({"hesap", "-h"});
  EXPECT_EQ(h.durum, 0);
  EXPECT_EQ(h.hata, "");
  EXPECT_EQ(h.cikti.rfind("usage: orvik_merivo hesap [-h] --malzeme MALZEME [--kati KATI]", 0), 0u) << h.cikti;
  for (const char* parca : {"--yorulma R[:N]", "--miner {haibach,temel}", "--hasar-izin D", "yüz:Fx,Fy,Fz (N)",
                            "doğal frekans adedi (0 = hesaplanmaz)"})
    EXPECT_NE(h.cikti.find(parca), std::string::npos) << parca;
}

TEST(KomutUctanUca, KullanimHatalari) {
  struct Durum {
    std::vector<std::string> arg;
    std::string son_satir;
    std::string kullanim;
  };
  const std::vector<Durum> durumlar = {
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0"},
       "orvik_merivo hesap: error: argument --kuvvet: 3 değer gerekli: '2:0,0'",
       "usage: orvik_merivo hesap [-h]"},
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--kuvvet", "2:x,0,0"},
       "orvik_merivo hesap: error: argument --kuvvet: biçim 'yüz[,yüz]:değer' olmalı: '2:x,0,0'",
       "usage: orvik_merivo hesap [-h]"},
      // A load that is not finite is refused by the option reader, before the part is read.
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:nan,0,0"},
       "orvik_merivo hesap: error: argument --kuvvet: yük değerleri sonlu sayı olmalı: '2:nan,0,0'",
       "usage: orvik_merivo hesap [-h]"},
      {{"hesap", KUTU},
       "orvik_merivo hesap: error: the following arguments are required: --malzeme",
       "usage: orvik_merivo hesap [-h]"},
      {{"hesap", KUTU, "--malzeme", "x", "--frekans", "x"},
       "orvik_merivo hesap: error: argument --frekans: invalid int value: 'x'",
       "usage: orvik_merivo hesap"},
      {{"xyz"},
       "orvik_merivo: error: argument komut: invalid choice: 'xyz' (choose from 'pencere', 'yuzler', "
       "'malzemeler', 'hesap', 'mafsallar', 'hareket', 'civata')",
       "usage: orvik_merivo [-h]"},
      {{"yuzler", KUTU, "--foo"}, "orvik_merivo: error: unrecognized arguments: --foo", "usage: orvik_merivo [-h]"},
      {{"--duman=r.json"},
       "orvik_merivo: error: the following arguments are required: komut",
       "usage: orvik_merivo [-h]"},
  };
  for (const Durum& d : durumlar) {
    const Kosu s = program(d.arg);
    EXPECT_EQ(s.durum, 2) << d.son_satir;
    EXPECT_EQ(s.cikti, "") << d.son_satir;
    const auto l = satirlar(s.hata);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), d.son_satir);
    EXPECT_EQ(s.hata.rfind(d.kullanim, 0), 0u) << s.hata;
  }
}

TEST(KomutUctanUca, HataSatirlari) {
  struct Durum {
    std::vector<std::string> arg;
    std::string hata;
  };
  const std::vector<Durum> durumlar = {
      {{"yuzler", "/yok/parca.step"}, "HATA: STEP dosyası yok: /yok/parca.step\n"},
      {{"hesap", "/yok/parca.step", "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1"},
       "HATA: STEP dosyası yok: /yok/parca.step\n"},
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1.2", "--kuvvet", "2:0,0,-1"},
       "HATA: katı.yüz biçimi yalnız montaj hesabında (--montaj) kullanılır; tek katıda yüz numarasını "
       "verin (--kati ile katı seçilir).\n"},
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--kati-malzeme", "1:1.0503+QT", "--sabit", "1"},
       "HATA: --kati-malzeme yalnız montaj hesabında (--montaj) verilir.\n"},
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kollektif", "1:1000"},
       "HATA: Yük kollektifi ve kaynak dikişi yorulma hesabıyla verilir: --yorulma=R de gerekli.\n"},
      {{"hesap", UC_KATI, "--malzeme", "1.0038+AR", "--kati", "4", "--sabit", "1", "--dik-kuvvet", "2:10"},
       "HATA: Katı 4 yok (dosyada 3 katı var).\n"},
      {{"hesap", UC_KATI, "--malzeme", "1.0038+AR", "--montaj", "--sabit", "1.1", "--kuvvet", "5:0,0,1"},
       "HATA: Montajda yüzü katı.yüz biçiminde verin (ör. 1.5 = katı 1'in 5. yüzü).\n"},
      {{"hesap", UC_KATI, "--malzeme", "1.0038+AR", "--montaj", "--sabit", "1.1", "--dik-kuvvet", "1.2,2.3:10"},
       "HATA: Yüze dik kuvvetin yüzleri aynı katıda olmalı ve katı.yüz biçiminde verilmeli.\n"},
      {{"hesap", UC_KATI, "--malzeme", "1.0038+AR", "--kati", "0", "--sabit", "1.1", "--yatak-yuku", "1.2,3:0,0,1"},
       "HATA: Yatak yükünün yüzleri aynı katıda olmalı ve katı.yüz biçiminde verilmeli.\n"},
      {{"hareket", KUTU, "--malzeme", "1.0038+AR", "--mafsal", "doner:0-1@0,0,0", "--surtunme", "2:0.1"},
       "HATA: Sürtünme: mafsal 2 yok (1 mafsal var).\n"},
      {{"civata", "M12", "8.8"}, "HATA: En az bir cıvata konumu gerekli.\n"},
      // A solid the file does not have, as hesap says it.
      {{"yuzler", UC_KATI, "--kati", "9"}, "HATA: Katı 9 yok (dosyada 3 katı var).\n"},
      {{"yuzler", KUTU, "--kati", "5"}, "HATA: Katı 5 yok (dosyada 1 katı var).\n"},
      {{"yuzler", KUTU, "--kati", "-1"}, "HATA: Katı -1 yok (dosyada 1 katı var).\n"},
      // Values outside their physical range: one sentence with the range, no crash, no 300 digits.
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1", "--kenar", "1e-200"},
       "HATA: Kenar boyu 0,001 ile 1.000.000.000 mm arasında olmalı (verilen: 1e-200 mm).\n"},
      {{"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1", "--kenar", "1e308"},
       "HATA: Kenar boyu 0,001 ile 1.000.000.000 mm arasında olmalı (verilen: 1e+308 mm).\n"},
      {{"hareket", KUTU, "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0", "--motor", "1:sabit_hiz:60",
        "--adim", "9223372036854775807"},
       "HATA: Adım sayısı en çok 1.000.000.000 olabilir (verilen: 9223372036854775807).\n"},
      {{"hareket", KUTU, "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0", "--motor", "1:sabit_hiz:60",
        "--sure", "1e308"},
       "HATA: Analiz süresi 0,000001 ile 1.000.000 sn arasında olmalı (1e+308 sn).\n"},
      {{"civata", "M12", "8.8", "--konum", "40,0", "--eksenel", "1e308"},
       "HATA: Cıvata kuvvetleri ve ön yük en çok 1.000.000.000 N, momentleri en çok 1.000.000.000.000 N·mm, "
       "konumları en çok 1.000.000.000 mm olabilir.\n"},
      {{"civata", "M12", "8.8", "--konum", "40,0", "--mu", "1e-320"},
       "HATA: Sürtünme katsayısı 0,01 ile 1 arasında olmalı.\n"},
  };
  for (const Durum& d : durumlar) {
    const Kosu s = program(d.arg);
    EXPECT_EQ(s.durum, 2) << d.hata;
    EXPECT_EQ(s.hata, d.hata);
  }
  // A material the table lacks: the lookup's sentence, before the part is read.
  const Kosu m = program({"hesap", KUTU, "--malzeme", "9.9999", "--sabit", "1", "--kuvvet", "2:0,0,-1"});
  EXPECT_EQ(m.durum, 2);
  EXPECT_EQ(m.cikti, "");
  EXPECT_EQ(m.hata.rfind("HATA: Malzeme yok ya da değerleri eksik: '9.9999'", 0), 0u) << m.hata;
  EXPECT_EQ(satirlar(m.hata).size(), 1u);

  const Kosu dikis =
      program({"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--yorulma=0", "--dikis", "1.5:3"});
  EXPECT_EQ(dikis.durum, 2);
  EXPECT_EQ(dikis.hata,
            "HATA: katı.yüz biçimi yalnız montaj hesabında (--montaj) kullanılır; tek katıda yüz numarasını "
            "verin (--kati ile katı seçilir).\n");

  // --duman with no report path after it.
  const Kosu d = program({"hesap", "--duman"});
  EXPECT_EQ(d.durum, 1);
  EXPECT_EQ(d.cikti, "");
  EXPECT_FALSE(d.hata.empty());
}

// Unusable input through the commands: one Turkish error line and status 2, never a crash.
// Without an X display the window command says so and ends with status 2, without Qt's abort;
// off screen needs no screen: the window program starts on Qt's offscreen platform and runs until
// it is stopped.
TEST(KomutUctanUca, PencereEkransiz) {
  GeciciKlasor k;
  for (const char* ekran : {"", ":987"}) {
    for (const std::vector<std::string>& arg : {std::vector<std::string>{"pencere"}, std::vector<std::string>{}}) {
      const Kosu s = program(arg, {{"DISPLAY", ekran}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}});
      EXPECT_EQ(s.sinyal, 0) << ekran;
      EXPECT_EQ(s.durum, 2) << ekran;
      EXPECT_EQ(s.hata, "HATA: Pencere için ekran yok (DISPLAY).\n") << ekran;
    }
    for (const std::string nasil : {"pencere --ekran-disi", "pencere"}) {
      const std::string ek = nasil == "pencere" ? "KMQ_EKRAN_DISI=1 " : "";
      const std::string hata = (k.yol / "hata.txt").string();
      const std::string durum = test_yardimci::komut("cd " + k.yol.string() + " && env DISPLAY=" + ekran +
                                                     " QT_QPA_PLATFORM= WAYLAND_DISPLAY= XDG_RUNTIME_DIR= " + ek +
                                                     "timeout 3 " + std::string(KMQ_INSA) + "/OrvikMerivo " + nasil +
                                                     " " + KUTU + " 2>" + hata + "; echo $?");
      EXPECT_EQ(durum, "124\n") << nasil << " " << ekran;  // still running when stopped
      EXPECT_EQ(oku(hata).find("HATA"), std::string::npos) << nasil << " " << ekran << ": " << oku(hata);
      // Qt's offscreen platform says nothing about size hints it cannot pass on.
      EXPECT_EQ(oku(hata).find("propagateSizeHints"), std::string::npos) << nasil << " " << ekran;
    }
  }
}

TEST(KomutUctanUca, BozukGirdiler) {
  GeciciKlasor k;
  const std::string bos = (k.yol / "bos.step").string();
  const std::string cop = (k.yol / "cop.step").string();
  std::ofstream(bos).close();
  {
    std::ofstream f(cop, std::ios::binary);
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
      x = x * 1664525u + 1013904223u;
      f.put(static_cast<char>(x >> 24));
    }
  }
  const std::vector<std::string> temel = {"hesap", KUTU,      "--malzeme", "1.0038+AR", "--frekans",
                                          "0",     "--kenar", "10",        "--pdf",     (k.yol / "r.pdf").string()};
  const auto ile = [&](std::vector<std::string> ek) {
    std::vector<std::string> v = temel;
    v.insert(v.end(), ek.begin(), ek.end());
    return v;
  };
  const std::vector<std::pair<std::string, std::vector<std::string>>> durumlar = {
      {"kenar nan", ile({"--sabit", "1", "--kuvvet", "2:0,0,-1", "--kenar", "nan"})},
      {"kenar -8", ile({"--sabit", "1", "--kuvvet", "2:0,0,-1", "--kenar", "-8"})},
      {"kenar 0", ile({"--sabit", "1", "--kuvvet", "2:0,0,-1", "--kenar", "0"})},
      {"frekans -1", ile({"--sabit", "1", "--kuvvet", "2:0,0,-1", "--frekans", "-1"})},
      {"burkulma -1", ile({"--sabit", "1", "--kuvvet", "2:0,0,-1", "--burkulma", "-1"})},
      {"kati -1", ile({"--sabit", "1", "--kuvvet", "2:0,0,-1", "--kati", "-1"})},
      {"yüz yok", ile({"--sabit", "9", "--kuvvet", "2:0,0,-1"})},
      {"boş STEP", {"hesap", bos, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1"}},
      {"rastgele STEP", {"hesap", cop, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1"}},
      {"yuzler boş STEP", {"yuzler", bos}},
      {"yuzler rastgele STEP", {"yuzler", cop}},
      {"yuzler kabuk", {"yuzler", FIKSTUR + "/kabuk.step"}},
      // The kernel's reader recurses without end on this file until its stack is exhausted.
      {"yuzler yığın taşması", {"yuzler", std::string(KMQ_KAYNAK) + "/tests/fixtures/yigin_tasmasi.step"}},
      {"yığın taşması",
       {"hesap", std::string(KMQ_KAYNAK) + "/tests/fixtures/yigin_tasmasi.step", "--malzeme", "1.0038+AR", "--sabit",
        "1", "--kuvvet", "2:0,0,-1"}},
      // Numbers of the usual size that make a solid of about 1e102 mm3.
      {"yuzler aşırı yön", {"yuzler", std::string(KMQ_KAYNAK) + "/tests/fixtures/yon_asiri.step"}},
      {"aşırı yön",
       {"hesap", std::string(KMQ_KAYNAK) + "/tests/fixtures/yon_asiri.step", "--malzeme", "1.0038+AR", "--sabit", "1",
        "--kuvvet", "2:0,0,-1"}},
  };
  for (const auto& [ad, arg] : durumlar) {
    const Kosu s = program(arg, qt_ortami(k));
    EXPECT_EQ(s.sinyal, 0) << ad;
    EXPECT_EQ(s.durum, 2) << ad << "\n" << s.hata;
    EXPECT_EQ(s.hata.rfind("HATA: ", 0), 0u) << ad << "\n" << s.hata;
    EXPECT_EQ(satirlar(s.hata).size(), 1u) << ad << "\n" << s.hata;
    // Nothing of the kernel's own reports reaches the console: only the line that reading began.
    if (std::string(ad).starts_with("yuzler")) {
      EXPECT_EQ(s.cikti, "STEP okunuyor: " + fs::path(arg[1]).filename().string() + "\n") << ad;
    }
  }
}

// A console command prints only its own lines: without a display and without Qt's runtime folder a
// successful run leaves standard error empty, and an unwritable report path leaves exactly the
// error line.
TEST(KomutUctanUca, KonsoldaYalnizKendiSatirlari) {
  GeciciKlasor k;
  const std::string step = (k.yol / "kutu.step").string();
  fs::copy_file(KUTU, step);
  const std::map<std::string, std::string> ortam{
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}, {"QT_QPA_PLATFORM", ""}};
  const std::vector<std::vector<std::string>> kosular = {
      {"hesap", step, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1", "--frekans", "0", "--kenar",
       "10", "--pdf", (k.yol / "h.pdf").string()},
      {"hareket", step, "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0", "--motor", "1:sabit_hiz:60",
       "--adim", "12", "--pdf", (k.yol / "m.pdf").string()},
      {"civata", "M12", "8.8", "--konum", "0,0", "--eksenel", "1000", "--pdf", (k.yol / "c.pdf").string()},
  };
  for (const auto& arg : kosular) {
    const Kosu s = program(arg, ortam);
    EXPECT_EQ(s.durum, 0) << arg[0] << "\n" << s.hata;
    EXPECT_EQ(s.hata, "") << arg[0];
  }
  std::vector<std::string> arg = kosular[0];
  arg.back() = (k.yol / "yok" / "r.pdf").string();
  const Kosu s = program(arg, ortam);
  EXPECT_EQ(s.durum, 2);
  EXPECT_EQ(satirlar(s.hata).size(), 1u) << s.hata;
  EXPECT_EQ(s.hata.rfind("HATA: ", 0), 0u) << s.hata;
}

// Memory running out during an analysis ends with the out-of-memory line, not an abort.
TEST(KomutUctanUca, BellekYetmedi) {
  if (test_yardimci::ADRES_DENETIMI) GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
  const Kosu s = program({"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1", "--frekans",
                          "0", "--kenar", "1", "--incelt-yok"},
                         {{"OMP_NUM_THREADS", "1"}, {"OPENBLAS_NUM_THREADS", "1"}}, rlim_t{1500} << 20);
  EXPECT_EQ(s.sinyal, 0) << s.hata;
  EXPECT_EQ(s.durum, 2) << s.hata;
  EXPECT_EQ(s.hata,
            "HATA: Bellek yetmedi: açık programları kapatıp yeniden deneyin ya da ağ kenar boyunu büyütün "
            "(--kenar).\n")
      << s.cikti;
}

// Cantilever 200 x 20 x 20 mm, steel, clamped at x = 0, 1000 N down at x = 200.
// Closed forms with E = 210000 MPa, nu = 0.3, rho = 7.85e-9 t/mm³:
//   tip deflection P L³/(3 E I) + P L/(k G A) = 0.9524 + 0.0074 = 0.959 mm (k = 5/6);
//   first bending frequency (Timoshenko beam) 417.8 Hz.
TEST(KomutUctanUca, KonsolKirisi) {
  GeciciKlasor k;
  const std::string ag = (k.yol / "kiris_agi.npz").string();
  const std::string pdf = (k.yol / "kiris_hesap_raporu.pdf").string();
  const std::vector<std::string> arg = {
      "hesap",     KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-1000",
      "--frekans", "2",  "--kenar",   "5",         "--ag",    ag,  "--pdf",    pdf};
  const std::map<std::string, std::string> qt = qt_ortami(k);
  const Kosu s = program(arg, qt);
  ASSERT_EQ(s.durum, 0) << s.hata;
  EXPECT_EQ(s.hata, "");
  const auto l = satirlar(s.cikti);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], "STEP okunuyor: kutu_200x20x20.step");
  std::string ana, frekans;
  for (const auto& x : l) {
    if (x.rfind("En büyük eşdeğer gerilme ", 0) == 0) ana = x;
    if (x.rfind("Doğal frekanslar: ", 0) == 0) frekans = x;
  }
  EXPECT_TRUE(std::regex_match(
      ana, std::regex("En büyük eşdeğer gerilme \\d+,\\d MPa \\(mesnet dışında \\d+,\\d\\), akmaya karşı "
                      "emniyet \\d+,\\d\\d \\(mesnet dışında \\d+,\\d\\d\\), en büyük yer değiştirme "
                      "\\d+,\\d{4} mm")))
      << ana;
  EXPECT_TRUE(std::regex_match(frekans, std::regex("Doğal frekanslar: \\d+,\\d, \\d+,\\d Hz"))) << frekans;
  EXPECT_NEAR(sayi_al(ana, "en büyük yer değiştirme "), 0.959, 0.02 * 0.959);
  EXPECT_NEAR(sayi_al(frekans, "Doğal frekanslar: "), 417.8, 0.03 * 417.8);
  // Bending stress at the root M c / I = 1000 * 200 * 10 / 13333 = 150 MPa; Re 235.
  EXPECT_NEAR(sayi_al(ana, "mesnet dışında "), 150.0, 0.15 * 150.0);

  // The report and its summary are written before the result lines; the last line names them.
  const std::string ozet = (k.yol / "kiris_sonuc.json").string();
  EXPECT_TRUE(std::regex_match(l.back(), std::regex("Rapor: " + pdf + " \\(\\d+ sayfa\\); sonuç özeti " + ozet)))
      << l.back();
  EXPECT_EQ(oku(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_NE(oku(ozet).find("\"kmq-sonuc-1\""), std::string::npos);

  // The mesh file is a mesh the reader takes.
  const kmq::ag::Ag a = kmq::ag::Ag::yukle(ag);
  EXPECT_GT(a.tet10.rows(), 100);
  EXPECT_EQ(a.tet10.cols(), 10);

  // The same mesh gives the same lines, whatever the user's locale.
  const Kosu c = program(arg, {{"LC_ALL", "C"}, {"KMQ_PARDISO", "0"}, *qt.begin()});
  const Kosu tr = program(arg, {{"LC_ALL", "tr_TR.UTF-8"}, {"KMQ_PARDISO", "0"}, *qt.begin()});
  ASSERT_EQ(c.durum, 0) << c.hata;
  ASSERT_EQ(tr.durum, 0) << tr.hata;
  EXPECT_EQ(c.cikti, tr.cikti);
  EXPECT_EQ(c.hata, tr.hata);
  EXPECT_NE(c.cikti.find("Ağ dosyadan okunuyor: kiris_agi.npz"), std::string::npos) << c.cikti;
}

// The cantilever under 0.01 N: the console, the report and its summary show the small stress and
// deflection, not 0,0 MPa and 0,0000 mm, and the load and reaction. Closed forms at 1e-5 of the 1000 N load:
// tip 9.59e-6 mm, root bending 0.0015 MPa.
TEST(KomutUctanUca, KucukYukteSayilarGorunur) {
  GeciciKlasor k;
  const std::string pdf = (k.yol / "kucuk_hesap_raporu.pdf").string();
  const Kosu s = program({"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:0,0,-0.01",
                          "--frekans", "0", "--kenar", "5", "--pdf", pdf},
                         qt_ortami(k));
  ASSERT_EQ(s.durum, 0) << s.hata;
  std::string ana;
  for (const auto& x : satirlar(s.cikti))
    if (x.rfind("En büyük eşdeğer gerilme ", 0) == 0) ana = x;
  const std::string rapor = test_yardimci::komut("pdftotext -enc UTF-8 " + test_yardimci::tirnak(pdf) + " -");
  const kmq::json::Deger o = kmq::json::oku(oku(k.yol / "kucuk_sonuc.json"))["sonuc"];
  struct Durum {
    const char* once;  // text before the number on the console
    const char* anahtar;
    double el, pay;  // closed form and its tolerance
  };
  const Durum durumlar[] = {
      {"en büyük yer değiştirme ", "yer_degistirme_en_buyuk", 9.59e-6, 0.03},
      {"mesnet dışında ", "esdeger_gerilme_disinda", 0.0015, 0.15},
  };
  for (const Durum& d : durumlar) {
    const std::string metin = o[d.anahtar]["metin"].metin();
    EXPECT_NEAR(sayi_al(ana, d.once), d.el, d.pay * d.el) << ana;
    EXPECT_NEAR(sayi_al(metin, ""), o[d.anahtar]["deger"].sayi(), 0.05 * d.el) << metin;
    EXPECT_NE(ana.find(d.once + metin.substr(0, metin.find(' '))), std::string::npos) << ana << " | " << metin;
    EXPECT_NE(rapor.find(metin), std::string::npos) << metin;
  }
  EXPECT_NE(rapor.find("(en büyük yer değiştirme " + o["yer_degistirme_en_buyuk"]["metin"].metin()), std::string::npos)
      << rapor;
  // The applied load and the reaction, 0.01 N, not (0,0; 0,0; -0,0) N.
  // The reaction, a hair either side of 0.01 N, is written with the load's decimals.
  EXPECT_NE(rapor.find("(0,000; 0,000; -0,010) N"), std::string::npos) << rapor;
  EXPECT_NE(rapor.find("(0,000; 0,000; 0,010) N"), std::string::npos) << rapor;
}

// The cantilever with a fatigue assessment: the console line, the report section and the summary
// object; twice the load doubles the usage, a collective under the basic rule scales it.
TEST(KomutUctanUca, KonsolKirisiYorulma) {
  GeciciKlasor k;
  const std::string ag = (k.yol / "kiris_agi.npz").string();
  const std::map<std::string, std::string> qt = qt_ortami(k);
  const auto kos = [&](const std::string& ad, const std::string& kuvvet, std::vector<std::string> ek) {
    const std::string pdf = (k.yol / (ad + "_hesap_raporu.pdf")).string();
    std::vector<std::string> arg = {"hesap",    KUTU,   "--malzeme", "1.0038+AR", "--sabit",      "1",
                                    "--kuvvet", kuvvet, "--frekans", "0",         "--kenar",      "5",
                                    "--ag",     ag,     "--pdf",     pdf,         "--yorulma=-1", "--yakinsama-yok"};
    arg.insert(arg.end(), ek.begin(), ek.end());
    const Kosu s = program(arg, qt);
    EXPECT_EQ(s.durum, 0) << s.hata;
    EXPECT_EQ(s.hata, "");
    return std::make_pair(s, kmq::json::oku(oku(k.yol / (ad + "_sonuc.json")))["sonuc"]["yorulma"]);
  };
  const auto [s1, y1] = kos("bir", "2:0,0,-1000", {});
  // The summary names the fatigue assessment among the kinds of analysis.
  EXPECT_EQ(kmq::json::yaz(kmq::json::oku(oku(k.yol / "bir_sonuc.json"))["hesap"]["turler"]),
            R"(["statik", "yorulma"])");
  std::string satir;
  for (const auto& x : satirlar(s1.cikti))
    if (x.rfind("Yorulma (FKM", 0) == 0) satir = x;
  EXPECT_TRUE(std::regex_match(
      satir, std::regex("Yorulma \\(FKM yöntemine dayalı yaklaşık\\): en büyük kullanım oranı \\d+,\\d\\d "
                        "\\(mesnet dışında (\\d+,\\d\\d); σ_a \\d+,\\d MPa, dayanım σ_BK \\d+,\\d MPa, j 1,50\\); "
                        "karar \\1")))
      << satir;
  const std::string rapor = kmq::json::yaz(y1);
  const std::string pdf_metni = test_yardimci::komut(
      "pdftotext -enc UTF-8 " + test_yardimci::tirnak((k.yol / "bir_hesap_raporu.pdf").string()) + " -");
  EXPECT_NE(pdf_metni.find("Yorulma (FKM yöntemine dayalı yaklaşık hesap)"), std::string::npos);
  EXPECT_NE(pdf_metni.find("Kanıt — mesnet dışındaki en elverişsiz nokta"), std::string::npos);
  ASSERT_TRUE(y1.nesne_mi()) << rapor;
  EXPECT_EQ(y1["ayar"]["j"].sayi(), 1.5);
  EXPECT_TRUE(y1["ayar"]["cevrim"].bos_mu());
  EXPECT_EQ(y1["gruplar"]["1"].metin(), "Çelik");
  const double x = y1["disinda"]["kullanim_orani"]["deger"].sayi();
  const double en = y1["en_buyuk"]["kullanim_orani"]["deger"].sayi();
  EXPECT_EQ(y1["karar"]["deger"].sayi(), x);
  EXPECT_GT(x, 0.0);

  // The same mesh under twice the load.
  const auto [s2, y2] = kos("iki", "2:0,0,-2000", {});
  EXPECT_NEAR(y2["en_buyuk"]["kullanim_orani"]["deger"].sayi(), 2 * en, 1e-9 * en);
  EXPECT_NEAR(y2["disinda"]["kullanim_orani"]["deger"].sayi(), 2 * x, 1e-9 * en);

  // A collective under the basic rule: 0.4125^(1/5) x at the same node, D = 0.4125 x^5.
  const auto [sk, yk] = kos("kol", "2:0,0,-1000", {"--kollektif", "1:1e5,0.5:1e7", "--miner", "temel"});
  EXPECT_EQ(kmq::json::yaz(yk["disinda"]["yer_mm"]), kmq::json::yaz(y1["disinda"]["yer_mm"]));
  EXPECT_NEAR(yk["disinda"]["kullanim_orani"]["deger"].sayi(), std::pow(0.4125, 0.2) * x, 1e-9 * x);
  EXPECT_NEAR(yk["disinda"]["hasar_toplami"]["deger"].sayi(), 0.4125 * std::pow(x, 5), 1e-9);
  EXPECT_EQ(kmq::json::yaz(yk["ayar"]["kollektif"]), "[[1.0, 100000.0], [0.5, 10000000.0]]");

  // The load that puts the usage at 1.004 x: console, report and summary read 1,004 beside "> 1",
  // never 1,00.
  const auto [ss, ys] = kos("sinir", "2:0,0," + kmq::metin::kayan(-1000.0 * 1.004 / x), {});
  ASSERT_NEAR(ys["karar"]["deger"].sayi(), 1.004, 1e-9);
  EXPECT_EQ(ys["karar"]["metin"].metin(), "1,004");
  EXPECT_FALSE(ys["karar"]["saglaniyor"].mantik());
  EXPECT_NE(ss.cikti.find("; karar 1,004\n"), std::string::npos) << ss.cikti;
  const std::string sinir_metni = test_yardimci::komut(
      "pdftotext -enc UTF-8 " + test_yardimci::tirnak((k.yol / "sinir_hesap_raporu.pdf").string()) + " -");
  EXPECT_NE(sinir_metni.find("kullanım oranı 1,004 — SAĞLANMIYOR (> 1)"), std::string::npos) << sinir_metni;
}

// Where hesap writes the report: --pdf, the idea folder's save folder, or beside the STEP file.
TEST(KomutUctanUca, RaporYollari) {
  GeciciKlasor k;
  const std::map<std::string, std::string> ortam = qt_ortami(k);
  const fs::path step = k.yol / "parca.step";
  fs::copy_file(KUTU, step);
  const fs::path proje = k.yol / "fikir";
  fs::create_directory(proje);
  const auto hesap = [&](std::vector<std::string> ek) {
    std::vector<std::string> v = {"hesap",    step.string(), "--malzeme", "1.0038+AR", "--sabit", "1",
                                  "--kuvvet", "2:0,0,-100",  "--frekans", "0",         "--kenar", "10"};
    v.insert(v.end(), ek.begin(), ek.end());
    return program(v, ortam);
  };
  const auto rapor_satiri = [](const fs::path& pdf, const fs::path& ozet) {
    return std::regex("Rapor: " + pdf.string() + " \\(\\d+ sayfa\\); sonuç özeti " + ozet.string());
  };

  {  // idea folder without a handover file: its "merivo" folder is made
    const Kosu s = hesap({"--proje", proje.string()});
    ASSERT_EQ(s.durum, 0) << s.hata;
    const auto l = satirlar(s.cikti);
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], "BRELO notu yok (devir dosyası yok)");
    EXPECT_TRUE(std::regex_match(
        l.back(), rapor_satiri(proje / "merivo" / "parca_hesap_raporu.pdf", proje / "merivo" / "parca_sonuc.json")))
        << l.back();
    EXPECT_TRUE(fs::is_regular_file(proje / "merivo" / "parca_hesap_raporu.pdf"));
    EXPECT_TRUE(fs::is_regular_file(proje / "merivo" / "parca_sonuc.json"));
  }
  {  // an empty --pdf counts as not given: beside the STEP file
    const Kosu s = hesap({"--pdf", ""});
    ASSERT_EQ(s.durum, 0) << s.hata;
    EXPECT_TRUE(std::regex_match(satirlar(s.cikti).back(),
                                 rapor_satiri(k.yol / "parca_hesap_raporu.pdf", k.yol / "parca_sonuc.json")));
    EXPECT_TRUE(fs::is_regular_file(k.yol / "parca_sonuc.json"));
  }
  {  // --pdf wins over the idea folder, whose save folder is then not made
    const fs::path proje2 = k.yol / "fikir2";
    fs::create_directory(proje2);
    const Kosu s = hesap({"--proje", proje2.string(), "--pdf", (k.yol / "ozel.pdf").string()});
    ASSERT_EQ(s.durum, 0) << s.hata;
    EXPECT_TRUE(
        std::regex_match(satirlar(s.cikti).back(), rapor_satiri(k.yol / "ozel.pdf", k.yol / "ozel_sonuc.json")));
    EXPECT_FALSE(fs::exists(proje2 / "merivo"));
  }
  {  // a handover file that cannot be read: its reason on the handover line
    const fs::path proje3 = k.yol / "fikir3";
    fs::create_directories(proje3 / "devir");
    std::ofstream(proje3 / "devir" / "merivo.json") << "{";
    const Kosu s = hesap({"--proje", proje3.string(), "--pdf", (k.yol / "r3.pdf").string()});
    ASSERT_EQ(s.durum, 0) << s.hata;
    const auto l = satirlar(s.cikti);
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2].rfind("BRELO devir dosyası okunamadı: ", 0), 0u) << l[l.size() - 2];
    EXPECT_GT(l[l.size() - 2].size(), std::string("BRELO devir dosyası okunamadı: ").size());
  }
  {  // a missing idea folder stops the command before the analysis
    const Kosu s = hesap({"--proje", (k.yol / "yok").string()});
    EXPECT_EQ(s.durum, 2);
    EXPECT_EQ(s.cikti, "");
    EXPECT_EQ(s.hata, "HATA: Fikrin klasörü bulunamadı: " + (k.yol / "yok").string() + "\n");
  }
  {  // a report folder that does not exist is an error, not a report
    const Kosu s = hesap({"--pdf", (k.yol / "yok" / "r.pdf").string()});
    EXPECT_EQ(s.durum, 2);
    EXPECT_EQ(s.hata, "HATA: Rapor klasörü yok: " + (k.yol / "yok").string() + "\n");
    EXPECT_EQ(s.cikti.find("Rapor: "), std::string::npos);
  }
}

// Lines that say what the run did when the set-up does not: which solid of several was analysed,
// and a load that goes straight into the support (the bar clamped and loaded on face 1 carries
// nothing: 0 MPa).
TEST(KomutUctanUca, KurguyuAnlatanSatirlar) {
  GeciciKlasor k;
  const std::map<std::string, std::string> ortam = qt_ortami(k);
  struct Durum {
    std::string step, kuvvet, satir;
    bool var;
  };
  const std::string cok = "Katı 1 hesaplanıyor (dosyada 3 katı var; başka katı için --kati).";
  const std::string mesnet =
      "UYARI: Yük sabit yüze uygulanmış (yüz 1): bu yük doğrudan mesnede gider, parçayı zorlamaz.";
  for (const Durum& d : {Durum{UC_KATI, "2:0,0,-100", cok, true}, Durum{KUTU, "2:0,0,-100", cok, false},
                         Durum{KUTU, "1:0,0,-100", mesnet, true}, Durum{KUTU, "2:0,0,-100", mesnet, false}}) {
    SCOPED_TRACE(d.step + " " + d.kuvvet);
    const Kosu s = program({"hesap", d.step, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", d.kuvvet,
                            "--frekans", "0", "--kenar", "10", "--pdf", (k.yol / "r.pdf").string()},
                           ortam);
    ASSERT_EQ(s.durum, 0) << s.hata;
    const auto l = satirlar(s.cikti);
    EXPECT_EQ(std::find(l.begin(), l.end(), d.satir) != l.end(), d.var) << s.cikti;
  }
}

// Runs started together on one report, two and four at a time, ten times: each ends well and
// they leave one pair, the summary recording the digest and size of the report beside it
// (sha256sum), and no temporary file. The loads differ, so every run's report is its own.
TEST(KomutUctanUca, BirRaporaKosutKosular) {
  GeciciKlasor k;
  const fs::path xdg = qt_ortami(k).at("XDG_RUNTIME_DIR");
  const fs::path pdf = k.yol / "ortak.pdf", ozet = k.yol / "ortak_sonuc.json";
  const std::string exe = std::string(KMQ_INSA) + "/OrvikMerivo";
  for (const int adet : {2, 4}) {
    for (int tur = 0; tur < 10; ++tur) {
      SCOPED_TRACE(std::to_string(adet) + " koşu, tur " + std::to_string(tur));
      std::vector<pid_t> kosular;
      for (int i = 0; i < adet; ++i) {
        const std::string kuvvet = "2:0,0,-" + std::to_string(100 * (i + 1));
        const fs::path hata = k.yol / ("hata_" + std::to_string(i));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
          const int g = ::open("/dev/null", O_RDWR);
          const int h = ::open(hata.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          ::dup2(g, 0);
          ::dup2(g, 1);
          ::dup2(h, 2);
          ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
          ::setenv("OMP_NUM_THREADS", "1", 1);  // a small mesh: threads would only crowd the runs
          ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
          ::execl(exe.c_str(), exe.c_str(), "hesap", KUTU.c_str(), "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet",
                  kuvvet.c_str(), "--frekans", "0", "--kenar", "20", "--pdf", pdf.c_str(), nullptr);
          ::_exit(127);
        }
        kosular.push_back(pid);
      }
      for (size_t i = 0; i < kosular.size(); ++i) {
        int w = 0;
        ASSERT_EQ(::waitpid(kosular[i], &w, 0), kosular[i]);
        EXPECT_TRUE(WIFEXITED(w) && WEXITSTATUS(w) == 0) << oku(k.yol / ("hata_" + std::to_string(i)));
      }
      const kmq::json::Deger rapor = kmq::json::oku(oku(ozet))["rapor"];
      const std::string sha = test_yardimci::komut("sha256sum " + test_yardimci::tirnak(pdf.string()));
      EXPECT_EQ(rapor["sha256"].metin(), sha.substr(0, 64));
      EXPECT_EQ(rapor["bayt"].tam(), static_cast<int64_t>(fs::file_size(pdf)));
      std::set<std::string> adlar;
      for (const auto& e : fs::directory_iterator(k.yol))
        if (!e.path().filename().string().starts_with("hata_")) adlar.insert(e.path().filename().string());
      EXPECT_EQ(adlar, (std::set<std::string>{"ortak.pdf", "ortak_sonuc.json", "xdg"}));
    }
  }
}

// A report that cannot be written stops hesap, hareket and civata before any work: one error
// line with the cause, nothing on standard output (no progress line, so no mesh or motion run
// started), no mesh file, nothing left in the folders. A read-only folder is tried as the
// unprivileged user when the test runs as root, for whom permission bits do not count.
TEST(KomutUctanUca, RaporYeriIsOncesindeDenetlenir) {
  GeciciKlasor k, g;
  const fs::path step = k.yol / "kutu.step";
  fs::copy_file(KUTU, step);
  std::ofstream(k.yol / "dosya") << "x";
  const fs::perms salt_okunur = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  for (const char* ad : {"salt", "salt_fikir"}) {
    fs::create_directory(k.yol / ad);
    fs::permissions(k.yol / ad, salt_okunur);
  }
  fs::create_directories(k.yol / "ozetli" / "r_sonuc.json");
  fs::create_directories(k.yol / "ozetli" / "m_hareket.json");
  // Pipes and a socket where a report, a summary or the mesh cache would go (the null device is
  // only looked at: a run that renamed over it would replace the system's node).
  fs::create_directory(k.yol / "borulu");
  for (const char* ad : {"r.pdf", "m.pdf", "c.pdf", "o_sonuc.json", "p_hareket.json", "ag.npz"})
    ASSERT_EQ(::mkfifo((k.yol / "borulu" / ad).c_str(), 0600), 0) << ad;
  const int soket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(soket, 0);
  sockaddr_un adres{};
  adres.sun_family = AF_UNIX;
  const std::string soket_yolu = (k.yol / "borulu" / "s.pdf").string();
  ASSERT_LT(soket_yolu.size(), sizeof adres.sun_path);
  std::strcpy(adres.sun_path, soket_yolu.c_str());
  ASSERT_EQ(::bind(soket, reinterpret_cast<const sockaddr*>(&adres), sizeof adres), 0);
  struct stat bos_aygit {};
  ASSERT_EQ(::stat("/dev/null", &bos_aygit), 0);
  ASSERT_TRUE(S_ISCHR(bos_aygit.st_mode));
  const fs::path ag = k.yol / "ag.npz";
  const auto komut = [&](const std::string& ad, const std::vector<std::string>& ek) {
    std::vector<std::string> v;
    if (ad == "hesap")
      v = {"hesap",    step.string(), "--malzeme", "1.0038+AR", "--sabit", "1",    "--kuvvet",
           "2:0,0,-1", "--frekans",   "0",         "--kenar",   "10",      "--ag", ag.string()};
    else if (ad == "hareket")
      v = {"hareket", step.string(),    "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0",
           "--motor", "1:sabit_hiz:60", "--adim",    "12"};
    else
      v = {"civata", "M12", "8.8", "--konum", "0,0", "--eksenel", "1000"};
    v.insert(v.end(), ek.begin(), ek.end());
    return v;
  };
  const bool root = ::geteuid() == 0;
  const bool setpriv = fs::exists("/usr/bin/setpriv");
  // As the user "nobody" when root: through setpriv, standard output and error into files.
  const auto kisitli_kos = [&](const std::vector<std::string>& arg) {
    std::string satir = "setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(KMQ_INSA) + "/OrvikMerivo";
    for (const std::string& a : arg) satir += " " + test_yardimci::tirnak(a);
    const fs::path out = g.yol / "cikti", err = g.yol / "hata";
    Kosu s;
    s.durum =
        std::stoi(test_yardimci::komut(satir + " </dev/null >" + out.string() + " 2>" + err.string() + "; echo $?"));
    s.cikti = oku(out);
    s.hata = oku(err);
    return s;
  };
  struct Durum {
    std::string komut;
    std::vector<std::string> ek;
    std::string hata;
    bool salt = false;  // the folder is read-only
  };
  const std::string K = k.yol.string();
  std::vector<Durum> durumlar;
  for (const std::string c : {"hesap", "hareket", "civata"}) {
    const std::string r = c == "civata" ? "c.pdf" : "r.pdf";
    durumlar.push_back({c, {"--pdf", K + "/yok/" + r}, "Rapor klasörü yok: " + K + "/yok"});
    durumlar.push_back({c,
                        {"--pdf", K + "/dosya/" + r},
                        "Rapor yazılamıyor: " + K + "/dosya/" + r + " (yolun bir parçası klasör değil)"});
    durumlar.push_back(
        {c, {"--pdf", K + "/salt/" + r}, "Rapor yazılamıyor: " + K + "/salt/" + r + " (izin yok)", true});
    const std::string uzun = std::string(250, 'u') + ".pdf";  // the temporary name passes NAME_MAX
    durumlar.push_back(
        {c, {"--pdf", K + "/" + uzun}, "Rapor yazılamıyor: " + K + "/" + uzun + " (dosya adı çok uzun)"});
  }
  const std::string B = K + "/borulu/";
  const std::string ne_yazilmaz = " (üzerine yazılmaz; başka bir ad verin).";
  for (const auto& [c, r] : {std::pair{"hesap", "r.pdf"}, {"hareket", "m.pdf"}, {"civata", "c.pdf"}})
    durumlar.push_back(
        {c, {"--pdf", B + r}, "Rapor yolunda bir FIFO var, düzenli bir dosya değil: " + B + r + ne_yazilmaz});
  durumlar.push_back({"civata",
                      {"--pdf", B + "s.pdf"},
                      "Rapor yolunda bir soket var, düzenli bir dosya değil: " + B + "s.pdf" + ne_yazilmaz});
  durumlar.push_back(
      {"hesap",
       {"--pdf", B + "o.pdf"},
       "Sonuç özeti yolunda bir FIFO var, düzenli bir dosya değil: " + B + "o_sonuc.json" + ne_yazilmaz});
  durumlar.push_back(
      {"hareket",
       {"--pdf", B + "p.pdf"},
       "Hareket özeti yolunda bir FIFO var, düzenli bir dosya değil: " + B + "p_hareket.json" + ne_yazilmaz});
  durumlar.push_back(
      {"hesap", {"--pdf", K + "/ozetli/r.pdf"}, "Sonuç özeti yazılamıyor: " + K + "/ozetli/r_sonuc.json (bir klasör)"});
  durumlar.push_back({"hareket",
                      {"--pdf", K + "/ozetli/m.pdf"},
                      "Hareket özeti yazılamıyor: " + K + "/ozetli/m_hareket.json (bir klasör)"});
  // The idea folder's save folder cannot be made.
  durumlar.push_back({"hesap",
                      {"--proje", K + "/salt_fikir"},
                      "Rapor yazılamıyor: " + K + "/salt_fikir/merivo/kutu_hesap_raporu.pdf (izin yok)",
                      true});
  int atlanan = 0;
  for (const Durum& d : durumlar) {
    const std::vector<std::string> arg = komut(d.komut, d.ek);
    if (d.salt && root && !setpriv) {
      ++atlanan;
      continue;
    }
    const Kosu s = d.salt && root ? kisitli_kos(arg) : program(arg);
    EXPECT_EQ(s.durum, 2) << d.hata;
    EXPECT_EQ(s.hata, "HATA: " + d.hata + "\n");
    EXPECT_EQ(s.cikti, "") << d.hata;
    EXPECT_FALSE(fs::exists(ag)) << d.hata;
  }
  // The mesh cache's place, checked before meshing like the report's.
  {
    std::vector<std::string> arg = komut("hesap", {"--pdf", K + "/r.pdf"});
    *std::find(arg.begin(), arg.end(), ag.string()) = B + "ag.npz";
    const Kosu s = program(arg);
    EXPECT_EQ(s.durum, 2);
    EXPECT_EQ(s.hata,
              "HATA: Ağ dosyası yolunda bir FIFO var, düzenli bir dosya değil: " + B + "ag.npz" + ne_yazilmaz + "\n");
    EXPECT_EQ(s.cikti, "");
    EXPECT_FALSE(fs::exists(k.yol / "r.pdf"));
  }
  std::set<std::string> borulu;
  for (const auto& e : fs::directory_iterator(k.yol / "borulu")) {
    borulu.insert(e.path().filename().string());
    EXPECT_EQ(e.symlink_status().type(), e.path().filename() == "s.pdf" ? fs::file_type::socket : fs::file_type::fifo)
        << e.path();
  }
  EXPECT_EQ(borulu.size(), 7u);
  ::close(soket);
  struct stat sonra {};
  ASSERT_EQ(::stat("/dev/null", &sonra), 0);
  EXPECT_TRUE(S_ISCHR(sonra.st_mode));
  EXPECT_EQ(sonra.st_rdev, bos_aygit.st_rdev);
  EXPECT_TRUE(fs::is_empty(k.yol / "salt"));
  EXPECT_TRUE(fs::is_empty(k.yol / "salt_fikir"));
  std::set<std::string> ozetli;
  for (const auto& e : fs::directory_iterator(k.yol / "ozetli")) ozetli.insert(e.path().filename().string());
  EXPECT_EQ(ozetli, (std::set<std::string>{"m_hareket.json", "r_sonuc.json"}));
  if (atlanan) GTEST_SKIP() << atlanan << " salt okunur klasör durumu atlandı: root, setpriv yok";
}

// A report or summary that would land on one of the run's inputs (the STEP part, the mesh
// cache, the calculation file), under any spelling of it, stops the run before any work with
// one error line; the input keeps its bytes. The mesh cache's place is checked before meshing
// as the report's is.
TEST(KomutUctanUca, RaporGirdininUzerineYazilmaz) {
  GeciciKlasor k;
  const std::string K = k.yol.string();
  const fs::path step = k.yol / "kutu.step";
  fs::copy_file(KUTU, step);
  fs::create_directory(k.yol / "alt");
  fs::create_symlink(step, k.yol / "bag.step");
  fs::create_hard_link(step, k.yol / "sert.step");
  // Parts whose summary beside a report would be the part itself.
  fs::copy_file(KUTU, k.yol / "r_sonuc.json");
  fs::copy_file(KUTU, k.yol / "m_hareket.json");
  const fs::path ag = k.yol / "ag.npz", velk = k.yol / "c.velk";
  std::ofstream(ag) << "ag onbellegi";
  std::ofstream(velk) << "hesap dosyasi";
  const std::string goreli = fs::relative(step, fs::current_path()).string();
  const auto hesap = [&](const std::string& parca, const std::string& agd, const std::string& pdf) {
    return std::vector<std::string>{"hesap",    parca,      "--malzeme", "1.0038+AR", "--sabit", "1",
                                    "--kuvvet", "2:0,0,-1", "--frekans", "0",         "--kenar", "10",
                                    "--ag",     agd,        "--pdf",     pdf};
  };
  const auto hareket = [&](const std::string& parca, const std::string& pdf) {
    return std::vector<std::string>{
        "hareket",        parca,    "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0", "--motor",
        "1:sabit_hiz:60", "--adim", "12",        "--pdf",     pdf};
  };
  const std::string sonek = " (girdinin üzerine yazılmaz; başka bir ad verin).";
  struct Durum {
    std::vector<std::string> arg;
    fs::path girdi;  // must keep its bytes
    std::string hata;
  };
  const std::string uzun(300, 'a');
  const std::vector<Durum> durumlar{
      {hesap(step.string(), ag.string(), step.string()), step,
       "Rapor yolu STEP parçası ile aynı dosya: " + step.string() + sonek},
      {hesap(step.string(), ag.string(), K + "/alt/../kutu.step"), step,
       "Rapor yolu STEP parçası ile aynı dosya: " + K + "/alt/../kutu.step" + sonek},
      {hesap(step.string(), ag.string(), goreli), step, "Rapor yolu STEP parçası ile aynı dosya: " + goreli + sonek},
      {hesap(K + "/bag.step", ag.string(), K + "/sert.step"), step,
       "Rapor yolu STEP parçası ile aynı dosya: " + K + "/sert.step" + sonek},
      {hesap(step.string(), ag.string(), ag.string()), ag,
       "Rapor yolu ağ dosyası ile aynı dosya: " + ag.string() + sonek},
      {hesap(step.string(), K + "/ag", K + "/./ag.npz"), ag,
       "Rapor yolu ağ dosyası ile aynı dosya: " + K + "/./ag.npz" + sonek},
      {hesap(K + "/r_sonuc.json", K + "/yeni.npz", K + "/r.pdf"), k.yol / "r_sonuc.json",
       "Sonuç özeti yolu STEP parçası ile aynı dosya: " + K + "/r_sonuc.json" + sonek},
      {hareket(step.string(), K + "/bag.step"), step,
       "Rapor yolu STEP parçası ile aynı dosya: " + K + "/bag.step" + sonek},
      {hareket(K + "/m_hareket.json", K + "/m.pdf"), k.yol / "m_hareket.json",
       "Hareket özeti yolu STEP parçası ile aynı dosya: " + K + "/m_hareket.json" + sonek},
      {{"civata", "M12", "8.8", "--velk", velk.string(), "--delik", "1.1", "--kume", "1", "--pdf",
        K + "/alt/../c.velk"},
       velk,
       "Rapor yolu hesap dosyası ile aynı dosya: " + K + "/alt/../c.velk" + sonek},
      // The mesh cache is written after meshing: a place it cannot go stops the run first.
      {hesap(step.string(), K + "/yok/ag.npz", K + "/r.pdf"), step, "Ağ dosyası klasörü yok: " + K + "/yok"},
      {hesap(step.string(), K + "/" + uzun, K + "/r.pdf"), step,
       "Ağ dosyası yazılamıyor: " + K + "/" + uzun + ".npz (dosya adı çok uzun)"},
  };
  for (const Durum& d : durumlar) {
    const std::string once = oku(d.girdi);
    const Kosu s = program(d.arg, qt_ortami(k));
    EXPECT_EQ(s.durum, 2) << d.hata;
    EXPECT_EQ(s.hata, "HATA: " + d.hata + "\n");
    EXPECT_EQ(s.cikti, "") << d.hata;
    EXPECT_EQ(oku(d.girdi), once) << d.hata;
  }
  EXPECT_FALSE(fs::exists(k.yol / "yeni.npz"));
  EXPECT_FALSE(fs::exists(k.yol / "r.pdf"));
}

// A console command without a session runtime folder makes its own for Qt in the temporary
// folder; Ctrl-C, SIGTERM or a closed terminal (SIGHUP) in the middle of the work removes it as
// the normal end does.
TEST(KomutUctanUca, KesintideQtKlasoruSilinir) {
  for (const int sinyal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    GeciciKlasor k;
    const fs::path out = k.yol / "cikti", err = k.yol / "hata", tmp = k.yol / "tmp";
    fs::create_directory(tmp);
    const std::string exe = std::string(KMQ_INSA) + "/OrvikMerivo";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int h = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(h, 2);
      ::setenv("TMPDIR", tmp.c_str(), 1);
      ::unsetenv("XDG_RUNTIME_DIR");
      // A finer mesh than the default: the work lasts long enough to be interrupted.
      ::execl(exe.c_str(), exe.c_str(), "hesap", KUTU.c_str(), "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet",
              "2:0,0,-1", "--kenar", "2", "--pdf", (k.yol / "r.pdf").c_str(), nullptr);
      ::_exit(127);
    }
    // The folder is listed for removal before the first line is printed.
    while (oku(out).find("Ağ kuruluyor") == std::string::npos) {
      int w = 0;
      if (::waitpid(pid, &w, WNOHANG) == pid) FAIL() << "bitti: " << oku(err);
      ::usleep(20000);
    }
    bool qt_klasoru = false;
    for (const auto& e : fs::directory_iterator(tmp)) qt_klasoru |= e.path().filename().string().starts_with("kmq_qt_");
    EXPECT_TRUE(qt_klasoru);
    ::kill(pid, sinyal);
    int w = 0;
    ASSERT_EQ(::waitpid(pid, &w, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(w) && WTERMSIG(w) == sinyal) << w;
    if (sinyal == SIGKILL) {  // no handler runs: the next run removes the killed one's folder
      const Kosu s = program({"yuzler", KUTU}, {{"TMPDIR", tmp.string()}, {"XDG_RUNTIME_DIR", ""}});
      EXPECT_EQ(s.durum, 0) << s.hata;
    }
    for (const auto& e : fs::directory_iterator(tmp))
      EXPECT_FALSE(e.path().filename().string().starts_with("kmq_qt_")) << e.path();
  }
}

// The README's motion example runs on the shipped sample: the bracket (239 797 mm³ of steel,
// 7 850 kg/m³, its centre 100 mm from the hinge) turned at 60 rpm about a horizontal axis at its
// end under gravity needs at most m g r = 1,882 kg · 9,81 m/s² · 0,1 m = 1,847 N·m.
TEST(KomutUctanUca, BeniOkuHareketOrnegi) {
  GeciciKlasor k;
  std::string satir;
  {
    std::ifstream f(std::string(KMQ_KAYNAK) + "/README.md");
    for (std::string l; std::getline(f, l);)
      if (l.find("build/OrvikMerivo hareket ") != std::string::npos) satir = l;
  }
  ASSERT_FALSE(satir.empty());
  std::vector<std::string> arg;
  {
    std::stringstream ss(satir);
    for (std::string p; ss >> p;) arg.push_back(p);
  }
  ASSERT_EQ(arg[0], "build/OrvikMerivo");
  arg.erase(arg.begin());
  arg[1] = std::string(KMQ_KAYNAK) + "/" + arg[1];
  ASSERT_TRUE(fs::is_regular_file(arg[1])) << arg[1];
  arg.insert(arg.end(), {"--pdf", (k.yol / "h.pdf").string()});
  const Kosu s = program(arg, qt_ortami(k));
  ASSERT_EQ(s.durum, 0) << s.hata;
  const double tork = sayi_al(s.cikti, "Motor 1: en büyük tork ");
  const double beklenen = 239797e-9 * 7850.0 * 9.81 * 0.1;
  EXPECT_NEAR(tork, beklenen, 0.01 * beklenen);
  // Peak pin force with the arm hanging (t = 0.25 s): m (g + ω² r) = 1.8824 (9.81 + 3.948) = 25.9 N
  // upward, none along the pin (y); the report does not write that round-off as -0,0.
  const std::string rapor =
      test_yardimci::komut("pdftotext -layout -enc UTF-8 " + test_yardimci::tirnak((k.yol / "h.pdf").string()) + " -");
  EXPECT_NE(rapor.find("; 0,0; 25,9) N, katı 1'e)"), std::string::npos) << rapor;
}

// Column 200 x 20 x 20 mm clamped at x = 0, 1000 N compression at x = 200: Euler's cantilever
// column P_cr = pi² E I / (4 L²) = 172.7 kN, so the load factor is 172.7 (shear lowers it by 0.6 %).
TEST(KomutUctanUca, BurkulmaSatiri) {
  GeciciKlasor k;
  const Kosu s = program({"hesap", KUTU, "--malzeme", "1.0038+AR", "--sabit", "1", "--kuvvet", "2:-1000,0,0",
                          "--frekans", "0", "--burkulma", "2", "--kenar", "5", "--pdf", (k.yol / "r.pdf").string()},
                         qt_ortami(k));
  ASSERT_EQ(s.durum, 0) << s.hata;
  std::string satir;
  for (const auto& l : satirlar(s.cikti)) {
    EXPECT_NE(l.rfind("Doğal frekanslar: ", 0), 0u) << "--frekans 0 yazdı: " << l;
    if (l.rfind("Burkulma yük katsayıları", 0) == 0) satir = l;
  }
  const std::string bas = "Burkulma yük katsayıları (kritik yük = katsayı × uygulanan yük): ";
  ASSERT_EQ(satir.rfind(bas, 0), 0u) << satir;
  EXPECT_TRUE(std::regex_match(satir.substr(bas.size()), std::regex("\\d+,\\d\\d, \\d+,\\d\\d"))) << satir;
  EXPECT_NEAR(sayi_al(satir, bas), 172.7, 0.03 * 172.7);
}

// Two boxes bonded at x = 100, clamped on 1.1, loaded on 2.2: the assembly lines and the
// cantilever's deflection (0.960 mm with shear); the mesh archive is written and read again.
TEST(KomutUctanUca, MontajKirisi) {
  GeciciKlasor k;
  const std::string pdf = (k.yol / "kiris_hesap_raporu.pdf").string();
  const std::string ag = (k.yol / "kiris_montaj").string();
  const std::vector<std::string> arg = {"hesap",
                                        FIKSTUR + "/montaj_kiris.step",
                                        "--malzeme",
                                        "1.0038+AR",
                                        "--montaj",
                                        "--sabit",
                                        "1.1",
                                        "--kuvvet",
                                        "2.2:0,0,-1000",
                                        "--kenar",
                                        "4",
                                        "--frekans",
                                        "0",
                                        "--ag",
                                        ag,
                                        "--pdf",
                                        pdf};
  const Kosu s = program(arg, qt_ortami(k));
  ASSERT_EQ(s.durum, 0) << s.hata;
  const auto l = satirlar(s.cikti);
  std::string ana;
  std::vector<std::string> montaj;
  for (const auto& x : l) {
    if (x.rfind("En büyük eşdeğer gerilme ", 0) == 0) ana = x;
    if (x.rfind("Montaj: ", 0) == 0 || x.rfind("  katı ", 0) == 0) montaj.push_back(x);
  }
  ASSERT_EQ(montaj.size(), 3u) << s.cikti;
  EXPECT_EQ(montaj[0], "Montaj: 2 katı, 1 değen bağ, 0 iç içe bağ; bağlı alan 400,0 mm²");
  for (int i = 1; i <= 2; ++i)
    EXPECT_TRUE(std::regex_match(montaj[static_cast<size_t>(i)],
                                 std::regex("  katı   " + std::to_string(i) +
                                            " \\(1\\.0038\\+AR\\): σ \\d+,\\d \\(\\d+,\\d\\) MPa, Re/σ \\d+,\\d\\d "
                                            "\\(\\d+,\\d\\d\\)")))
        << montaj[static_cast<size_t>(i)];
  EXPECT_NE(ana.find("(mesnet ve bağ çevresi dışında "), std::string::npos) << ana;
  EXPECT_NEAR(sayi_al(ana, "en büyük yer değiştirme "), 0.960, 0.03 * 0.960);
  EXPECT_TRUE(fs::exists(ag + ".npz"));
  const Kosu ikinci = program(arg, qt_ortami(k));
  ASSERT_EQ(ikinci.durum, 0) << ikinci.hata;
  EXPECT_NE(ikinci.cikti.find("Ağ dosyadan okunuyor: kiris_montaj.npz"), std::string::npos) << ikinci.cikti;

  // A damaged archive stops the run.
  std::ofstream(ag + ".npz", std::ios::trunc) << "bozuk";
  const Kosu bozuk = program(arg, qt_ortami(k));
  EXPECT_EQ(bozuk.durum, 2);
  EXPECT_TRUE(bozuk.hata.ends_with("dosyayı silip yeniden ağlayın.\n")) << bozuk.hata;
}

TEST(KomutUctanUca, MontajHatalari) {
  // Three boxes that touch nothing, held on solid 1 only: the counts line, then solid 2 named.
  const Kosu u =
      program({"hesap", UC_KATI, "--malzeme", "1.0038+AR", "--montaj", "--sabit", "1.1", "--kuvvet", "2.2:0,0,-10"});
  EXPECT_EQ(u.durum, 2);
  EXPECT_NE(u.cikti.find("3 katı: 0 değen yüz çifti, 0 iç içe katı çifti, 3 bağlı küme ("), std::string::npos)
      << u.cikti;
  EXPECT_EQ(u.hata.rfind("HATA: Katı 2 başka hiçbir katıya değmiyor", 0), 0u) << u.hata;
  // A material for a solid the file lacks: refused before any search.
  const Kosu m = program({"hesap", FIKSTUR + "/montaj_kiris.step", "--malzeme", "1.0038+AR", "--montaj",
                          "--kati-malzeme", "5:1.0503+QT", "--sabit", "1.1", "--kuvvet", "2.2:0,0,-10"});
  EXPECT_EQ(m.durum, 2);
  EXPECT_EQ(m.hata, "HATA: Katı 5 yok (dosyada 2 katı var).\n");
  EXPECT_EQ(m.cikti.find("Değen"), std::string::npos) << m.cikti;
}

TEST(KomutUctanUca, MontajKopyaVePim) {
  GeciciKlasor k;
  struct Durum {
    std::vector<std::string> arg;
    std::string montaj;
  };
  const std::vector<Durum> durumlar{
      {{"hesap", FIKSTUR + "/montaj_kopya.step", "--malzeme", "1.0038+AR", "--montaj", "--sabit", "1.5", "--kuvvet",
        "2.6:0,0,-100", "--kenar", "3", "--frekans", "0", "--pdf", (k.yol / "kopya.pdf").string()},
       "Montaj: 4 katı (2 ağ: aynı parçalar bir kez ağlandı), 3 değen bağ, 0 iç içe bağ; bağlı alan "},
      {{"hesap", FIKSTUR + "/montaj_ic_ice.step", "--malzeme", "1.0038+AR", "--montaj", "--sabit", "1.1", "--kuvvet",
        "2.5:0,0,-100", "--kenar", "1.5", "--frekans", "0", "--pdf", (k.yol / "pim.pdf").string()},
       "Montaj: 2 katı, 0 değen bağ, 1 iç içe bağ; bağlı alan "},
  };
  for (const auto& d : durumlar) {
    const Kosu s = program(d.arg, qt_ortami(k));
    ASSERT_EQ(s.durum, 0) << s.hata;
    EXPECT_NE(s.cikti.find("\n" + d.montaj), std::string::npos) << s.cikti;
  }
}
