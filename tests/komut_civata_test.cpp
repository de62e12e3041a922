// The civata sub-command of the built program: lines, exit statuses, the torque option and the
// report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the built program through a shell and compares its exit status, standard output and
// standard error with the expected Turkish text. The tests build an argument list and pass it to
// calistir, which quotes it, runs it and returns a Kosu; satirlar then splits the output so that a
// line can be checked by its index. The runs of one test process share one temporary folder, which
// klasor makes again whenever it is missing and the last test deletes.
struct Kosu {
  // Stays -1 when the program did not exit normally, for example when a signal ended it, so it can
  // match neither 0 nor 2.
  int durum = -1;
  std::string cikti, hata;
};

// Inside single quotes the shell treats every character but the quote itself literally. A quote
// therefore closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string tirnak(const std::string& s) {
  std::string t = "'";
  for (char c : s) t += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return t + "'";
}

// The process id in the name keeps test processes running at the same time apart. Repeated calls
// give the same path and leave existing files alone. The xdg folder is limited to its owner, as a
// runtime directory has to be.
fs::path klasor() {
  fs::path k = fs::temp_directory_path() / ("kmq_komut_civata_" + std::to_string(::getpid()));
  fs::create_directories(k / "xdg");
  fs::permissions(k / "xdg", fs::perms::owner_all, fs::perm_options::replace);
  return k;
}

// Runs the built program; ortam: extra "AD=deger" entries.
Kosu calistir(const std::vector<std::string>& arg, const std::vector<std::string>& ortam = {}) {
  const fs::path exe = fs::path(KMQ_INSA) / "OrvikMerivo";
  const fs::path hata = klasor() / "hata";
  // Setting the variables through env changes them for the child only; the environment of the test
  // process stays as it was.
  std::string komut = "env XDG_RUNTIME_DIR=" + tirnak((klasor() / "xdg").string());
  for (const auto& o : ortam) komut += " " + tirnak(o);
  komut += " " + tirnak(exe.string());
  for (const auto& a : arg) komut += " " + tirnak(a);
  // popen pipes standard output only, so standard error goes to a file. The redirection truncates
  // it, so no text from an earlier run is left in it.
  komut += " 2>" + tirnak(hata.string());
  Kosu s;
  FILE* p = ::popen(komut.c_str(), "r");
  char tampon[4096];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, p)) > 0) s.cikti.append(tampon, n);
  // pclose waits for the child to end, so the error file is complete before it is read below. It
  // returns a wait status, which has to be decoded to get the exit status.
  const int w = ::pclose(p);
  s.durum = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  std::ifstream f(hata);
  std::stringstream ss;
  ss << f.rdbuf();
  s.hata = ss.str();
  return s;
}

// getline drops the line ends, and a final newline adds no empty entry, so back() is the last
// printed line.
std::vector<std::string> satirlar(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Four bolts at the corners of a 100 mm square. Both spellings of the option are used; attaching
// the value with "=" keeps a leading minus from looking like an option. The axial load gives 40000
// / 4 = 10000 N per bolt.
const std::vector<std::string> DORT_CIVATA{"--konum", "50,50", "--konum", "50,-50", "--konum=-50,50",
                                           "--konum=-50,-50", "--eksenel", "40000", "--kesme", "20000,0",
                                           "--burulma", "2000", "--mu", "0.3"};

// bas is a copy, so DORT_CIVATA can be appended to different beginnings without changing.
std::vector<std::string> arg(std::vector<std::string> bas, const std::vector<std::string>& son) {
  bas.insert(bas.end(), son.begin(), son.end());
  return bas;
}

}  // namespace

// The same load on two sizes: M20 carries it and M12 does not. Both runs must end with status 0,
// because an overloaded joint is a result and not an error.
TEST(CivataKomutu, DortCivataM20VeM12) {
  // J = 20000 mm²; bolt 2 at (50, −50): shear (5000 + 5000, 5000) N → 11180 N, axial 10000 N.
  Kosu k = calistir(arg({"civata", "M20", "8.8"}, DORT_CIVATA));
  ASSERT_EQ(k.durum, 0) << k.hata;
  auto s = satirlar(k.cikti);
  ASSERT_EQ(s.size(), 8u) << k.cikti;
  EXPECT_EQ(s[0].rfind("Cıvata M20 × 2,50, sınıf 8.8 (EN 1993-1-8", 0), 0u);
  EXPECT_NE(s[0].find("): A_s 244,8 mm², f_ub 800 / f_yb 640 MPa; F_t,Rd 141,00 kN, F_v,Rd 94,00 kN (dişli kesit), "
                      "F_p,C 137,08 kN"),
            std::string::npos);
  // Slip with preload: F_s,Rd = 0.3 · (137088 − 0.8 · 10000) / 1.25 = 30981 N, and 11180 / 30981 =
  // 0.36.
  EXPECT_EQ(s[2], "Cıvata 2 (50,0; -50,0): eksenel 10.000 N, kesme 11.180 N — en büyük kullanım 0,36 "
                  "(kayma, ön yüklü (F_v / F_s,Rd))");
  EXPECT_EQ(s[5], "Karar: cıvata 2, kayma, ön yüklü (F_v / F_s,Rd) kullanım oranı 0,36 — sağlanıyor (≤ 1)");
  EXPECT_EQ(s[6], "UYARI: Ön yük verilmedi: yalnız ön yüksüz dirençler (çekme, kesme, birleşik) denetlendi.");

  // A lower-case size and a decimal comma are accepted; the size is printed in upper case, the
  // class as it was typed.
  k = calistir(arg({"civata", "m12", "8,8", "--kesme-govde"}, DORT_CIVATA));
  ASSERT_EQ(k.durum, 0) << k.hata;
  s = satirlar(k.cikti);
  EXPECT_NE(s[0].find("Cıvata M12 × 1,75, sınıf 8,8 ("), std::string::npos);
  EXPECT_NE(s[0].find("(gövde)"), std::string::npos);
  // Shank: F_s,Rd does not depend on it, so the ratio stays that of the thread case.
  EXPECT_EQ(s[5], "Karar: cıvata 2, kayma, ön yüklü (F_v / F_s,Rd) kullanım oranı 1,19 — SAĞLANMIYOR (> 1)");
  EXPECT_EQ(s.back(), "UYARI: CIVATA BAĞLANTISI: cıvata 2, kayma, ön yüklü (F_v / F_s,Rd) kullanım oranı 1,19 > 1 — "
                      "bağlantı bu yükü taşımaz.");
}

TEST(CivataKomutu, HatalarStandartHataAkisina) {
  struct Durum { std::vector<std::string> arg; std::string hata; };
  // The tests create no a.velk, so the messages about option combinations have to come ahead of
  // any complaint about the file itself.
  for (const Durum& d : std::vector<Durum>{
           {{"civata", "M20", "8.8"}, "HATA: En az bir cıvata konumu gerekli.\n"},
           {{"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.1x"}, "HATA: Sürtünme katsayısı okunamadı: '0.1x'\n"},
           {{"civata", "M12", "8.8", "--velk", "a.velk"},
            "HATA: Ara yüz yükü için üçü birlikte verilir: --velk (montaj hesap dosyası), --delik (cıvata "
            "delikleri, katı.yüz), --kume (dışarıdan tutulan taraf, katı numaraları).\n"},
           {{"civata", "M12", "8.8", "--velk", "a.velk", "--delik", "1.3", "--kume", "1", "--eksenel", "5"},
            "HATA: --velk ile konumlar deliklerden, yük hesap dosyasından alınır: --konum / --eksenel / --kesme / "
            "--burulma / --egilme verilmez.\n"},
           {{"civata", "M12", "8.8", "--velk", "a.velk", "--delik", "3", "--kume", "1"},
            "HATA: Montajda delikleri katı.yüz biçiminde verin (ör. 2.7 = katı 2'nin 7. yüzü).\n"},
       }) {
    Kosu k = calistir(d.arg);
    EXPECT_EQ(k.durum, 2);
    EXPECT_EQ(k.cikti, "");
    EXPECT_EQ(k.hata, d.hata);
  }
  // With a complete and well-formed set of options the run gets as far as the file. Only the start
  // of that message is compared.
  Kosu k = calistir({"civata", "M12", "8.8", "--velk", "a.velk", "--delik", "1.3", "--kume", "1"});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.hata.rfind("HATA: Bu sürüm hesap dosyasını (.velk) açamıyor", 0), 0u) << k.hata;
}

TEST(CivataKomutu, TorkTablosundanOnYukVeRapor) {
  const fs::path pdf = klasor() / "rapor";   // no extension: written exactly there
  Kosu k = calistir({"civata", "M12", "8.8", "--konum=-40,0", "--konum", "40,0", "--eksenel", "10000", "--tork",
                     "0,12", "--pdf", pdf.string()});
  ASSERT_EQ(k.durum, 0) << k.hata;
  auto s = satirlar(k.cikti);
  EXPECT_EQ(s[0], "Ön yük tablodan (ORVIK TAVREL, μ 0.12, altı köşe baş): F_M 43.110 N, sıkma torku M_A 83,6 N·m");
  // (F_M + 5000) / (A_s R_p0.2) = 48110 / (84.267 · 640) = 0.892
  EXPECT_EQ(s[4], "Karar: cıvata 1, cıvata gerilmesi (F_V + F_A) / (A_s f_yb) kullanım oranı 0,89 — sağlanıyor (≤ 1)");
  EXPECT_EQ(s.back(), "Rapor: " + pdf.string() + " (1 sayfa)");
  ASSERT_TRUE(fs::exists(pdf));
  // Needs qpdf on the PATH: without it the shell returns a nonzero status and the check fails.
  EXPECT_EQ(std::system(("qpdf --check " + tirnak(pdf.string()) + " >/dev/null 2>&1").c_str()), 0);

  // The part after the colon selects the head type; without it the hexagon head is used, as above.
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12:imbus"});
  ASSERT_EQ(k.durum, 0) << k.hata;
  EXPECT_EQ(satirlar(k.cikti)[0].rfind("Ön yük tablodan (ORVIK TAVREL, μ 0.12, imbus (silindirik başlı)): F_M ", 0), 0u);

  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12:torx"});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.cikti, "");
  EXPECT_EQ(k.hata, "HATA: Tabloda yok: M12 8.8, μ 0.12, torx (μ: 0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.24; sınıflar "
                    "8.8 / 10.9 / 12.9; imbus M18 / M22 / M27 / M33 / M39 yok).\n");

  fs::path bozuk = klasor() / "bozuk.json";
  // The temporary stream closes at the end of the statement, so the table is on disk before the
  // program starts. Its row has a size and nothing else, and the table must then be reported as
  // not found.
  std::ofstream(bozuk) << "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": [{\"boyut\": \"M12\"}]}";
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12"}, {"KMQ_TORK_TABLOSU=" + bozuk.string()});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.hata, "HATA: Sıkma torku / ön yük tablosu (ORVIK TAVREL) bulunamadı: ön yükü elle girin.\n");

  // An entered preload stays beside the table.
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12", "--on-yuk", "20000", "--eksenel", "2000"});
  ASSERT_EQ(k.durum, 0) << k.hata;
  EXPECT_NE(k.cikti.find("kullanım oranı 0,41"), std::string::npos) << k.cikti;   // 22000 / (84.267·640)
  fs::remove_all(klasor());
}
