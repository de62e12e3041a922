// The civata sub-command of the built program: lines, exit statuses, the torque option and the
// report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/json.h"
#include "kmq/temel/zip.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;

namespace {

using test_yardimci::Kosu;
using test_yardimci::tirnak;

// Starts the built program's civata sub-command and compares its exit status, standard output and
// standard error with expected text. calistir runs it with the private folder from klasor, arg
// joins the positionals with a shared option set, and satirlar cuts the output so that tests can
// index its lines. Status 0 goes with a computed verdict, passing or not; status 2 goes with a
// refusal whose HATA sentence is on standard error. Two tests first let montaj_velk solve a
// two-block assembly in-process and save it, then hand that file to the program.
fs::path klasor() {
  static const test_yardimci::GeciciKlasor kok("kmq_komut_civata");
  const fs::path& k = kok.yol;
  // The static object fixes the path once per process, but the folders are made again on each
  // call, because a test may end by removing the whole tree.
  fs::create_directories(k / "xdg");
  // Qt warns on standard error when the runtime folder is open to other users, and the tests
  // compare standard error word for word.
  fs::permissions(k / "xdg", fs::perms::owner_all, fs::perm_options::replace);
  return k;
}

// Runs the built program with a private runtime folder for Qt; ortam: extra "AD=deger" entries.
Kosu calistir(const std::vector<std::string>& arg, const std::vector<std::string>& ortam = {}) {
  std::map<std::string, std::string> o{{"XDG_RUNTIME_DIR", (klasor() / "xdg").string()}};
  // Splits at the first '=', so a value may hold further ones. The assignment comes after the
  // default, so an entry for XDG_RUNTIME_DIR would replace the private folder.
  for (const std::string& e : ortam) o[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
  return test_yardimci::program(arg, o);
}

// A final newline gives no empty last element, so back() is the last printed line. Blank lines in
// between are kept and count in the index.
std::vector<std::string> satirlar(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Positions whose first number is negative are joined with '=', since "-50,50" as an argument of
// its own would be taken for an option. "50,-50" starts with a digit and can stand alone.
const std::vector<std::string> DORT_CIVATA{"--konum",         "50,50",     "--konum", "50,-50",  "--konum=-50,50",
                                           "--konum=-50,-50", "--eksenel", "40000",   "--kesme", "20000,0",
                                           "--burulma",       "2000",      "--mu",    "0.3"};

// bas is taken by value and extended, so a shared list such as DORT_CIVATA stays unchanged for the
// next call.
std::vector<std::string> arg(std::vector<std::string> bas, const std::vector<std::string>& son) {
  bas.insert(bas.end(), son.begin(), son.end());
  return bas;
}

}  // namespace

// The same load on two sizes: M20 carries it and M12 does not. Both runs end with status 0,
// because a failed verification is a result and not an error.
TEST(CivataKomutu, DortCivataM20VeM12) {
  // J = 20000 mm²; bolt 2 at (50, −50): shear (5000 + 5000, 5000) N → 11180 N, axial 10000 N.
  Kosu k = calistir(arg({"civata", "M20", "8.8"}, DORT_CIVATA));
  ASSERT_EQ(k.durum, 0) << k.hata;
  auto s = satirlar(k.cikti);
  // Heading, four bolt lines (s[1] to s[4]), the verdict in s[5], then two warnings. ASSERT stops
  // here on another count, before the fixed indexes below are used.
  ASSERT_EQ(s.size(), 8u) << k.cikti;
  EXPECT_EQ(s[0].rfind("Cıvata M20 × 2,50, sınıf 8.8 (EN 1993-1-8", 0), 0u);
  EXPECT_NE(s[0].find("): A_s 244,8 mm², f_ub 800 / f_yb 640 MPa; F_t,Rd 141,00 kN, F_v,Rd 94,00 kN (dişli kesit), "
                      "F_p,C 137,08 kN"),
            std::string::npos);
  // The tension of 10 kN lowers the slip resistance: 0.3 (137.08 - 0.8 · 10) / 1.25 = 30.98 kN,
  // and 11.18 / 30.98 = 0.36. Without that reduction it would be 0.34.
  EXPECT_EQ(s[2],
            "Cıvata 2 (50,0; -50,0): eksenel 10.000 N, kesme 11.180 N — en büyük kullanım 0,36 "
            "(kayma, ön yüklü (F_v / F_s,Rd))");
  EXPECT_EQ(s[5], "Karar: cıvata 2, kayma, ön yüklü (F_v / F_s,Rd) kullanım oranı 0,36 — sağlanıyor (≤ 1)");
  EXPECT_EQ(s[6], "UYARI: Ön yük verilmedi: yalnız ön yüksüz dirençler (çekme, kesme, birleşik) denetlendi.");

  // Size and class are read leniently but printed differently: "m12" comes out as M12, while the
  // class keeps the comma it was typed with.
  k = calistir(arg({"civata", "m12", "8,8", "--kesme-govde"}, DORT_CIVATA));
  ASSERT_EQ(k.durum, 0) << k.hata;
  s = satirlar(k.cikti);
  EXPECT_NE(s[0].find("Cıvata M12 × 1,75, sınıf 8,8 ("), std::string::npos);
  EXPECT_NE(s[0].find("(gövde)"), std::string::npos);
  // Shank: F_s,Rd does not depend on it, so the ratio stays that of the thread case.
  EXPECT_EQ(s[5], "Karar: cıvata 2, kayma, ön yüklü (F_v / F_s,Rd) kullanım oranı 1,19 — SAĞLANMIYOR (> 1)");
  // Above a ratio of 1 the verdict is repeated as the closing warning. Here F_p,C is 47.19 kN, so
  // 0.3 (47.19 - 8) / 1.25 = 9.41 kN and 11.18 / 9.41 = 1.19.
  EXPECT_EQ(s.back(),
            "UYARI: CIVATA BAĞLANTISI: cıvata 2, kayma, ön yüklü (F_v / F_s,Rd) kullanım oranı 1,19 > 1 — "
            "bağlantı bu yükü taşımaz.");
}

// Exact comparison of both streams also catches extra output, such as a heading printed before the
// refusal.
TEST(CivataKomutu, HatalarStandartHataAkisina) {
  struct Durum {
    std::vector<std::string> arg;
    std::string hata;
  };
  // "a.velk" is just a name in these rows. The expected sentences are about the options, so their
  // combination has to be judged before the file is opened.
  for (const Durum& d : std::vector<Durum>{
           {{"civata", "M20", "8.8"}, "HATA: En az bir cıvata konumu gerekli.\n"},
           {{"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.1x"},
            "HATA: Sürtünme katsayısı okunamadı: '0.1x'\n"},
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
  // A calculation file that is no archive: the file's own sentence.
  const fs::path bozuk = klasor() / "bozuk.velk";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program starts.
  std::ofstream(bozuk) << "zip degil";
  Kosu k = calistir({"civata", "M12", "8.8", "--velk", bozuk.string(), "--delik", "1.3", "--kume", "1"});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.cikti, "");
  // Only the start is compared, since what follows the colon is the detail of the reading error.
  EXPECT_EQ(k.hata.rfind("HATA: Hesap dosyası okunamadı (bozuk ya da başka bir dosya): ", 0), 0u) << k.hata;
}

// Two stacked blocks with four holes, bonded at z = 20; the lower one clamped at z = 0, the upper
// one loaded on its top by (1000, 0, 5000) N and held by the bond only. Equilibrium of the upper
// block: the bond passes that force, and about (0, 0, 20) the moment 20 mm * 1000 N about y.
namespace {

// Two stacked blocks with holes, the lower clamped at its bottom, the upper loaded on its top,
// saved as an assembly calculation file; liste: the upper block's holes.
struct MontajVelk {
  fs::path step, velk;
  std::string liste;
  // The set-up that went into velk, kept so that a test can save it again without a result.
  kmq::hesap_dosyasi::Kurgu kurgu;
};

// Builds the calculation file from the fixture: finds the clamped face, the loaded face and the
// holes by their geometry, solves the assembly and saves set-up, result and solids together.
MontajVelk montaj_velk() {
  namespace hd = kmq::hesap_dosyasi;
  const fs::path step = klasor() / "iki_blok_delikli.step";
  // A copy, because one test deletes the STEP to provoke the missing-part error. Overwriting is
  // allowed since more than one test calls this function in the same folder.
  fs::copy_file(fs::path(KMQ_FIKSTUR) / "iki_blok_delikli.step", step, fs::copy_options::overwrite_existing);
  const std::vector<kmq::ag::Kati> katilar = kmq::ag::step_oku(step);
  EXPECT_EQ(katilar.size(), 2u);
  int64_t alt = 0, ust = 0;
  std::vector<std::string> delik[2];  // holes of the upper block, as given and with reversed axes
  for (int64_t k = 1; k <= 2; ++k)
    for (int64_t y = 1; y <= static_cast<int64_t>(katilar[k - 1].yuzler.size()); ++y) {
      // Faces are recognised by shape, so the test does not depend on face numbers: an axis with a
      // radius is a hole, an axis without one is a flat face with its normal.
      const kmq::ag::YuzGeometrisi g = kmq::ag::yuz_geometrisi(katilar[k - 1], y);
      if (!g.eksen) continue;
      // Conditions take the assembly-wide face number, while --delik takes the solid.face form;
      // both are needed here.
      const int64_t genel = kmq::montaj::genel_yuz(katilar, k, y);
      if (g.yaricap && k == 2) {
        const std::string s = "2." + std::to_string(y);
        delik[(*g.eksen)[2] > 0 ? 0 : 1].push_back(s);
      } else if (!g.yaricap && k == 1 && (*g.eksen)[2] < -0.5) {
        alt = genel;
      } else if (!g.yaricap && k == 2 && (*g.eksen)[2] > 0.5 && g.merkez[2] > 39.0) {
        // The centre above z = 39 leaves the top at z = 40, 20 mm over the bond. That distance is
        // the lever arm of the expected 20 N·m.
        ust = genel;
      }
    }
  // Face numbers start at 1, so 0 means not found. EXPECT is used because ASSERT returns without a
  // value and does not compile in a function that returns one.
  EXPECT_GT(alt, 0);
  EXPECT_GT(ust, 0);
  EXPECT_EQ(delik[0].size() + delik[1].size(), 4u);

  kmq::hesap::Girdi g{.dosya = step.string(),
                      .malzeme = "1.0038+AR",
                      .sabitler = {kmq::sinir::Sabit({alt})},
                      .yukler = {kmq::sinir::Kuvvet({ust}, {1000.0, 0.0, 5000.0})}};
  // Solid number 0 selects the whole assembly rather than one solid.
  g.kati_no = 0;
  g.kenar = 10.0;
  g.frekans_adedi = 0;
  // The interface resultant follows from equilibrium, not from mesh fineness: no refinement at
  // the holes (with it, 360 000 unknowns and 5 GB for the direct solver).
  g.incelt = false;
  const kmq::hesap::Sonuc r = kmq::hesap::hesapla(g, [](const std::string&) {});
  // Repeats the inputs of g. Reading the file compares the set-up and the stored result, so a
  // value changed in one place and not the other can make the file count as damaged.
  hd::Kurgu kurgu{.step = step.string(), .kati_no = 0, .malzeme = "1.0038+AR"};
  kurgu.kosullar = {g.sabitler[0], g.yukler[0]};
  kurgu.kenar = 10.0;
  kurgu.frekans_adedi = 0;
  kurgu.incelt = false;
  const fs::path velk = klasor() / "iki_blok.velk";
  hd::kaydet(velk, kurgu, &r, &katilar);

  std::string liste;
  // Joins the holes as "2.a,2.b" with the +z axes first; both groups belong to the upper block.
  for (const auto& t : delik)
    for (const std::string& d : t) liste += (liste.empty() ? "" : ",") + d;
  return {step, velk, liste, kurgu};
}

}  // namespace

// Takes the bolt load from a stored assembly result, once with each block as the held side, then
// checks the refusals for a file without a result and for a missing part.
TEST(CivataKomutu, MontajHesabindanAraYuzYuku) {
  namespace hd = kmq::hesap_dosyasi;
  const MontajVelk m = montaj_velk();
  const fs::path &step = m.step, &velk = m.velk;
  const std::string& liste = m.liste;
  const hd::Kurgu& kurgu = m.kurgu;
  // Collects the text between the brackets of each numbered bolt line, for example "u; v". The
  // digit test skips a heading such as "Cıvata M12".
  auto konumlar = [](const std::string& cikti) {
    std::vector<std::string> v;
    const std::string on = "\nCıvata ";
    for (size_t p = cikti.find(on); p != std::string::npos; p = cikti.find(on, p + 1)) {
      const size_t a = cikti.find('(', p), b = cikti.find(')', p);
      // The cast matters because the output is UTF-8: isdigit is undefined for a negative char.
      if (std::isdigit(static_cast<unsigned char>(cikti[p + on.size()]))) v.push_back(cikti.substr(a + 1, b - a - 1));
    }
    return v;
  };
  Kosu k2 = calistir({"civata", "M12", "8.8", "--velk", velk.string(), "--delik", liste, "--kume", "2"});
  ASSERT_EQ(k2.durum, 0) << k2.hata;
  EXPECT_NE(k2.cikti.find("Ara yüz yükü (montaj hesabından, iki_blok.velk; küme 2): eksen (0,000; 0,000; 1,000), "
                          "merkez (ara yüzde) (0,000; 0,000; 20,000) mm"),
            std::string::npos)
      << k2.cikti;
  // The 1000 N act 20 mm above the bond: 20 000 N·mm, printed as 20.00 N·m about v. The upward
  // 5000 N pull the blocks apart, hence the positive F_A.
  EXPECT_NE(k2.cikti.find("\n  F_A 5000,0 N (+ çekme), F_Q (1000,0; 0,0) N, M_t 0,00 N·m, M_u 0,00 N·m, "
                          "M_v 20,00 N·m\n"),
            std::string::npos)
      << k2.cikti;
  // The lower block as the held side: the axis turns to -z, the load stays tension, and v (with
  // every bolt's v) changes sign.
  Kosu k1 = calistir({"civata", "M12", "8.8", "--velk", velk.string(), "--delik", liste, "--kume", "1"});
  ASSERT_EQ(k1.durum, 0) << k1.hata;
  // With the other side held, force, moment and axis all reverse. F_A keeps its sign because force
  // and axis both turn; M_v keeps it because moment and v both turn. u stays, so F_Q goes from
  // 1000 to -1000.
  EXPECT_NE(k1.cikti.find("eksen (0,000; 0,000; -1,000)"), std::string::npos) << k1.cikti;
  EXPECT_NE(k1.cikti.find("\n  F_A 5000,0 N (+ çekme), F_Q (-1000,0; 0,0) N, M_t 0,00 N·m, M_u 0,00 N·m, "
                          "M_v 20,00 N·m\n"),
            std::string::npos)
      << k1.cikti;
  const std::vector<std::string> p2 = konumlar(k2.cikti), p1 = konumlar(k1.cikti);
  ASSERT_EQ(p2.size(), 4u) << k2.cikti;
  ASSERT_EQ(p1.size(), 4u) << k1.cikti;
  for (size_t i = 0; i < 4; ++i) {
    // The text is "u; v", so the second part starts two characters after the semicolon.
    const std::string u2 = p2[i].substr(0, p2[i].find(';')), v2 = p2[i].substr(p2[i].find(';') + 2);
    const std::string u1 = p1[i].substr(0, p1[i].find(';')), v1 = p1[i].substr(p1[i].find(';') + 2);
    EXPECT_EQ(u1, u2) << i;
    auto buyukluk = [](const std::string& x) { return x.front() == '-' ? x.substr(1) : x; };
    EXPECT_EQ(buyukluk(v1), buyukluk(v2)) << i;
    // The comparison is on printed text. Exactly one of the two must carry a minus sign, which
    // needs every hole to lie off the line v = 0.
    EXPECT_NE(v1.front() == '-', v2.front() == '-') << i;
  }

  // No stored assembly result (a file saved without a result), then the part gone.
  const fs::path bos = klasor() / "bos.velk";
  // Saved without the result and solids arguments, so the file holds a set-up alone.
  hd::kaydet(bos, kurgu);
  Kosu k = calistir({"civata", "M12", "8.8", "--velk", bos.string(), "--delik", liste, "--kume", "2"});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.cikti, "");
  EXPECT_EQ(k.hata,
            "HATA: Hesap dosyasında montaj sonucu yok: ara yüz yükü birden çok katılı hesaptan alınır "
            "(önce hesaplayıp kaydedin).\n");
  // Comes last, since the earlier runs need the part beside the calculation file.
  fs::remove(step);
  k = calistir({"civata", "M12", "8.8", "--velk", velk.string(), "--delik", liste, "--kume", "2"});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.cikti, "");
  EXPECT_EQ(k.hata, "HATA: Hesap dosyasının parçası (STEP) bulunamadı: iki_blok_delikli.step\n");
}

TEST(CivataKomutu, TorkTablosundanOnYukVeRapor) {
  const fs::path pdf = klasor() / "rapor";  // no extension: written exactly there
  // The 10 000 N are shared by two bolts, 5000 N each. "0,12" shows that the friction value
  // accepts a decimal comma. The table line comes first in the output and moves the verdict to
  // s[4]: table, heading, two bolts, verdict.
  Kosu k = calistir({"civata", "M12", "8.8", "--konum=-40,0", "--konum", "40,0", "--eksenel", "10000", "--tork", "0,12",
                     "--pdf", pdf.string()});
  ASSERT_EQ(k.durum, 0) << k.hata;
  auto s = satirlar(k.cikti);
  EXPECT_EQ(s[0], "Ön yük tablodan (ORVIK TAVREL, μ 0.12, altı köşe baş): F_M 43.110 N, sıkma torku M_A 83,6 N·m");
  // (F_M + 5000) / (A_s R_p0.2) = 48110 / (84.267 · 640) = 0.892
  EXPECT_EQ(s[4], "Karar: cıvata 1, cıvata gerilmesi (F_V + F_A) / (A_s f_yb) kullanım oranı 0,89 — sağlanıyor (≤ 1)");
  EXPECT_EQ(s.back(), "Rapor: " + pdf.string() + " (1 sayfa)");
  ASSERT_TRUE(fs::exists(pdf));
  // Needs qpdf on the machine: a missing command also gives a non-zero status. tirnak quotes the
  // path for the shell.
  EXPECT_EQ(std::system(("qpdf --check " + tirnak(pdf.string()) + " >/dev/null 2>&1").c_str()), 0);

  // The head type follows the friction value after a colon; without it, as above, the hexagon head
  // is taken.
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12:imbus"});
  ASSERT_EQ(k.durum, 0) << k.hata;
  EXPECT_EQ(satirlar(k.cikti)[0].rfind("Ön yük tablodan (ORVIK TAVREL, μ 0.12, imbus (silindirik başlı)): F_M ", 0),
            0u);

  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12:torx"});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.cikti, "");
  EXPECT_EQ(k.hata,
            "HATA: Tabloda yok: M12 8.8, μ 0.12, torx (μ: 0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.24; sınıflar "
            "8.8 / 10.9 / 12.9; imbus M18 / M22 / M27 / M33 / M39 yok).\n");

  fs::path bozuk = klasor() / "bozuk.json";
  std::ofstream(bozuk) << "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": [{\"boyut\": \"M12\"}]}";
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12"}, {"KMQ_TORK_TABLOSU=" + bozuk.string()});
  EXPECT_EQ(k.durum, 2);
  // A table whose only row is incomplete: the row is skipped, the table stays.
  EXPECT_EQ(k.hata,
            "HATA: Tabloda yok: M12 8.8, μ 0.12, altı köşe baş (μ: ; sınıflar 8.8 / 10.9 / 12.9; imbus M18 / "
            "M22 / M27 / M33 / M39 yok).\n");
  // An unknown format tag makes the whole table count as absent, which has its own sentence,
  // unlike the readable table without usable rows above.
  std::ofstream(bozuk) << "{\"bicim\": \"tavrel-tork-2\", \"satirlar\": []}";
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12"}, {"KMQ_TORK_TABLOSU=" + bozuk.string()});
  EXPECT_EQ(k.durum, 2);
  EXPECT_EQ(k.hata, "HATA: Sıkma torku / ön yük tablosu (ORVIK TAVREL) bulunamadı: ön yükü elle girin.\n");

  // An entered preload stays beside the table.
  k = calistir({"civata", "M12", "8.8", "--konum", "0,0", "--tork", "0.12", "--on-yuk", "20000", "--eksenel", "2000"});
  ASSERT_EQ(k.durum, 0) << k.hata;
  // With the table's 43 110 N the ratio would be 45 110 / 53 931 = 0.84, so 0.41 shows that the
  // entered preload was the one used.
  EXPECT_NE(k.cikti.find("kullanım oranı 0,41"), std::string::npos) << k.cikti;  // 22000 / (84.267·640)
  fs::remove_all(klasor());
}

// A set-up part that the command line would refuse, or a stored record that does not follow from
// its inputs, gives no verdict: each edit of "hesap.json" is the damaged-file sentence, exit 2,
// nothing on standard output.
TEST(CivataKomutu, GecersizKurguKararVermez) {
  using kmq::json::Deger;
  // The costly solve runs once; the rows below damage copies of its JSON text.
  const MontajVelk m = montaj_velk();
  std::string belge, sonuc;
  {
    const kmq::zip::Okuyucu z =
        kmq::zip::Okuyucu::dosyadan(m.velk, [](const kmq::zip::Sorun&) { throw std::runtime_error("zip"); });
    belge = *z.oku("hesap.json", uint64_t{1} << 30);
    // The result arrays go back into each archive unchanged, so a refusal comes from the edited
    // JSON.
    sonuc = *z.oku("sonuc.npz", uint64_t{1} << 30);
  }
  const Deger iyi = kmq::json::oku(belge);
  using Degisiklik = std::function<void(Deger & belge)>;
  // A value of the set-up (girdi false) or of the stored result's input.
  const auto koy = [](bool girdi, const char* k, Deger x) -> Degisiklik {
    // Captures by value, because the returned edit runs long after the arguments of koy are gone.
    // The path sonuc, girdi exists since montaj_velk saved a result.
    return [girdi, k, x](Deger& b) {
      Deger& n = girdi ? *b.nesne().bul("sonuc")->nesne().bul("girdi") : b;
      n.nesne().koy(k, x);
    };
  };
  // A number of the stored assembly record times c.
  const auto carp = [](const char* liste, size_t i, const char* k, double c) -> Degisiklik {
    return [liste, i, k, c](Deger& b) {
      Deger& x = b.nesne().bul("sonuc")->nesne().bul("montaj")->nesne().bul(liste)->dizi().at(i);
      // A null k means that the list item is itself the number, as in "kutleler"; otherwise k
      // names a field of the item.
      Deger& y = k ? *x.nesne().bul(k) : x;
      y = Deger(y.sayi() * c);
    };
  };
  const double TUTUCU = 123456.75;  // a stand-in for text that the writer cannot make
  struct Durum {
    const char* ad;
    Degisiklik yap;
    std::string metin_yerine;  // written in the stand-in's place
    std::string beklenen;      // after the damaged-file sentence's head
  };
  // Rows cover wrong types, ranges, doubled keys and records that contradict each other. A doubled
  // key ends in the correct value, so the repetition alone is at fault. The NUL row gives the
  // length 11 explicitly, because a plain literal would end at the NUL.
  const std::vector<Durum> tablo = {
      {"katı 2^63-1", koy(false, "kati_no", Deger(int64_t{9223372036854775807})), "",
       "\"kati_no\" 0 ile 2 arasında değil (9223372036854775807)"},
      {"katı 0.5", koy(false, "kati_no", Deger(0.5)), "", "\"kati_no\" bir tam sayı değil (0.5)"},
      {"girdide katı 0.5", koy(true, "kati_no", Deger(0.5)), "",
       "sonucun girdisinde \"kati_no\" bir tam sayı değil (0.5)"},
      {"girdide katı -0.0", koy(true, "kati_no", Deger(-0.0)), "",
       "sonucun girdisinde \"kati_no\" bir tam sayı değil (-0.0)"},
      {"katı \"0\"", koy(false, "kati_no", Deger("0")), "", "\"kati_no\" bir tam sayı değil ('0')"},
      {"kenar 1e400", koy(false, "kenar", Deger(TUTUCU)), "1e400",
       "\"kenar\" 0.001 ile 1000000000.0 mm arasında değil (Infinity)"},
      {"kenar \"10\"", koy(false, "kenar", Deger("10")), "", "\"kenar\" bir sayı değil ('10')"},
      {"girdide kenar \"10\"", koy(true, "kenar", Deger("10")), "",
       "sonucun girdisinde \"kenar\" bir sayı değil ('10')"},
      {"girdide kenar null", koy(true, "kenar", Deger()), "",
       "\"kenarlar\" öğesi 1 hesabın girdisindeki \"kenar\" ile çıkmıyor"},
      {"katı iki kez", koy(false, "kati_no", Deger(TUTUCU)), "1, \"kati_no\": 0",
       "\"hesap.json\" geçerli JSON değil: JSON okunamadı: yinelenen anahtar (konum "},
      {"girdide malzeme iki kez", koy(true, "malzeme", Deger(TUTUCU)), "\"1.0503+QT\", \"malzeme\": \"1.0038+AR\"",
       "\"hesap.json\" geçerli JSON değil: JSON okunamadı: yinelenen anahtar (konum "},
      {"metinde NUL", koy(false, "malzeme", Deger(std::string("1.0038+AR\0x", 11))), "",
       "\"hesap.json\" bir metninde NUL karakteri tutuyor"},
      {"tabloda olmayan malzeme", koy(false, "malzeme", Deger("Çelik ş")), "",
       "\"malzeme\" \"Çelik ş\" malzeme tablosunda yok"},
      {"başka malzemenin adı",
       [&](Deger& b) {
         // The name is changed in the input and in the assembly record, so the two agree and the
         // contradiction left is between the name and the stored material values.
         koy(true, "malzemeler", kmq::json::oku(R"({"2": "1.0503+QT"})"))(b);
         *b.nesne().bul("sonuc")->nesne().bul("montaj")->nesne().bul("malzemeler")->dizi().at(1).nesne().bul("ad") =
             Deger("1.0503+QT");
       },
       "", "katı 2 malzemesinin değerleri malzeme tablosundaki \"1.0503+QT\" değerleri değil"},
      {"bağ katılığı x2", carp("baglar", 0, "k_N_mm3", 2.0), "",
       "bağ özeti 1: kayıtlı alan, hacim ya da katılık kayıtlı temaslardan kurulan bağınkine uymuyor"},
      {"bağ alanı x1.5", carp("baglar", 0, "alan_cad_mm2", 1.5), "",
       "bağ özeti 1: kayıtlı alan, hacim ya da katılık kayıtlı temaslardan kurulan bağınkine uymuyor"},
      {"bağlı alan x0.5", carp("baglar", 0, "bagli_alan_mm2", 0.5), "",
       "bağ özeti 1: kayıtlı alan, hacim ya da katılık kayıtlı temaslardan kurulan bağınkine uymuyor"},
      {"kütle x2", carp("kutleler", 0, nullptr, 2.0), "", "\"kutleler\" öğesi 1 katının ağıyla malzemesinden çıkmıyor"},
  };
  const fs::path p = klasor() / "bozuk.velk";
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    Deger b = iyi;
    d.yap(b);
    std::string js = kmq::json::yaz(b);
    if (!d.metin_yerine.empty()) {
      // 123456.75 is exact in binary, so the writer prints these very digits. Replacing them turns
      // "kati_no": 123456.75 into "kati_no": 1, "kati_no": 0, which a Deger could not hold.
      const std::string t = "123456.75";
      ASSERT_NE(js.find(t), std::string::npos);
      js.replace(js.find(t), t.size(), d.metin_yerine);
    }
    kmq::zip::yaz(p, {{"hesap.json", js, true}, {"sonuc.npz", sonuc, false}}, "Hesap dosyası");
    const Kosu k = calistir({"civata", "M12", "8.8", "--velk", p.string(), "--delik", m.liste, "--kume", "2"});
    EXPECT_EQ(k.durum, 2);
    EXPECT_EQ(k.cikti, "");
    const std::string bas = std::string("HATA: ") + kmq::hesap_dosyasi::BOZUK + d.beklenen;
    // Compares the head alone, as some expected texts stop before a position in the file.
    EXPECT_EQ(k.hata.substr(0, bas.size()), bas) << k.hata;
  }
}
