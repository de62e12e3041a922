// Motion summary: the beam's file read back member by member, the path rule, the number rule and
// the motor entries against hand values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/ozet.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/json.h"
#include "tests/hareket/ornek.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;
using namespace kmq;
using namespace kmq::hareket_ozeti;
using hareket_ornek::kiris;
using json::Deger;
using test_yardimci::GeciciKlasor;
using test_yardimci::komut;
using test_yardimci::yaz_;

namespace {

// Stands for a sample whose value is undetermined; the summary has to write it as null.
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

// Quotes a path for the shell. The path must not contain a single quote itself, as that would end
// the quoting.
std::string tirnak(const fs::path& p) { return "'" + p.string() + "'"; }

// Keys come in stored order, so comparing the whole list catches a missing, extra or moved member
// at once.
std::vector<std::string> anahtarlar(const Deger& d) {
  std::vector<std::string> a;
  for (const auto& [k, v] : d.nesne()) a.push_back(k);
  return a;
}

// Comparing the written text checks rounding and number format as well as the value.
std::string yazi(const Deger& d) { return json::yaz(d); }

// A result of n samples over [0, T] with one motor on joint 1 and the given series (column 0).
hareket::Sonuc motorlu(const std::string& tur, bool donme, std::vector<double> yuk, std::vector<double> hiz,
                       double T = 1.0) {
  // Starts from the 73-sample beam and replaces only the time and motor series, so the body and
  // reaction histories keep their old length. yuk and hiz must be equally long, because n comes
  // from yuk and is used to map both. The input is copied before it is changed, and tur and donme
  // must be chosen to agree.
  hareket::Sonuc r = kiris({});
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->mafsallar[0].tur = tur;
  g->motorlar[0].yasa = "sikloid";
  g->motorlar[0].deger = 150;
  g->motorlar[0].sure = T;
  r.girdi = g;
  const int64_t n = static_cast<int64_t>(yuk.size());
  r.zaman = Eigen::VectorXd::LinSpaced(n, 0.0, T);
  // Assigning from the Map copies the numbers into the result, so it does not point into the
  // parameter vectors after the return.
  r.motor = Eigen::Map<Eigen::VectorXd>(yuk.data(), n);
  r.motor_hiz = Eigen::Map<Eigen::VectorXd>(hiz.data(), n);
  r.motor_q = hareket::Gecmis::Zero(n, 1);
  // An absent series must drop its member from the record altogether, which differs from a member
  // holding null.
  r.motor_ivme.reset();
  r.motor_atalet.reset();
  r.motor_donme = {donme};
  return r;
}

}  // namespace

TEST(HareketOzeti, KirisDosyasi) {
  GeciciKlasor k("kmq_hareket_ozeti");
  const fs::path step = k.yol / "kiris.step";
  const fs::path pdf = k.yol / "kiris_hareket_raporu.pdf";
  yaz_(step, "ISO-10303-21; kiriş");
  yaz_(pdf, "%PDF-1.4 rapor");
  // The old text is there to be replaced: the checks on the ending and the parsing below would
  // fail if any of it remained.
  yaz_(k.yol / "kiris_hareket.json", "eski özet, daha uzun bir metin");
  // The document path uses backslashes, which are not separators on Linux, yet only kiris.velk may
  // end up in the summary.
  const fs::path yol = yaz(kiris({}, step.string()), pdf, fs::path("C:\\hesap\\kiris.velk"));
  EXPECT_EQ(yol, k.yol / "kiris_hareket.json");
  const std::string metin = dosya::oku(yol);
  EXPECT_TRUE(metin.ends_with("]\n}\n"));
  EXPECT_EQ(metin.find('\r'), std::string::npos);
  EXPECT_NE(metin.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_TRUE(dosya::geciciler(k.yol / "kiris_hareket.json").empty());
  // One blank per level, literal non-ASCII, gravity in m/s².
  EXPECT_NE(metin.find("\n \"yercekimi\": [\n  0.0,\n  0.0,\n  -9.81\n ],\n"), std::string::npos);
  EXPECT_NE(metin.find("\"tork\": \"N·m\""), std::string::npos);
  EXPECT_NE(metin.find("\"uyarilar\": []"), std::string::npos);

  const Deger o = json::oku(metin);
  EXPECT_EQ(anahtarlar(o), (std::vector<std::string>{"bicim", "program", "olusturma", "birimler", "not", "step",
                                                     "belge", "rapor", "cevrim", "serbest", "surtunme", "sonum",
                                                     "yercekimi", "adim", "zaman", "motorlar", "uyarilar"}));
  EXPECT_EQ(o["bicim"].metin(), "kmq-hareket-1");
  EXPECT_EQ(anahtarlar(o["program"]), (std::vector<std::string>{"ad", "surum"}));
  EXPECT_TRUE(std::regex_match(o["olusturma"].metin(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")));
  EXPECT_EQ(anahtarlar(o["birimler"]),
            (std::vector<std::string>{"zaman", "aci", "aci_hizi", "aci_ivmesi", "tork", "atalet", "uzunluk", "hiz",
                                      "ivme", "kuvvet", "kutle", "guc", "yercekimi"}));
  EXPECT_EQ(o["step"]["dosya"].metin(), "kiris.step");
  // The checksum tools print the digest followed by the file name, so only the first 40 hex digits
  // are compared here, and 64 for SHA-256 below.
  EXPECT_EQ(o["step"]["sha1"].metin(), komut("sha1sum " + tirnak(step)).substr(0, 40));
  EXPECT_EQ(o["belge"].metin(), "kiris.velk");
  EXPECT_EQ(anahtarlar(o["rapor"]), (std::vector<std::string>{"dosya", "sha256"}));
  EXPECT_EQ(o["rapor"]["dosya"].metin(), "kiris_hareket_raporu.pdf");
  EXPECT_EQ(o["rapor"]["sha256"].metin(), komut("sha256sum " + tirnak(pdf)).substr(0, 64));
  EXPECT_EQ(o["cevrim"].metin(), "donemli");
  EXPECT_FALSE(o["serbest"].mantik());
  EXPECT_FALSE(o["surtunme"].mantik());
  EXPECT_FALSE(o["sonum"].mantik());
  // The step count must be written as an integer, not as 72.0; 72 steps give 73 samples because
  // both ends are stored.
  EXPECT_TRUE(o["adim"].tam_mi());
  EXPECT_EQ(o["adim"].tam(), 72);
  ASSERT_EQ(o["zaman"].dizi().size(), 73u);
  EXPECT_EQ(o["zaman"].dizi()[1].sayi(), 0.01388889);  // 1/72 to 7 digits

  ASSERT_EQ(o["motorlar"].dizi().size(), 1u);
  const Deger& m = o["motorlar"].dizi()[0];
  EXPECT_EQ(anahtarlar(m), (std::vector<std::string>{"no", "tur", "mafsal", "mafsal_adi", "yasa", "aciklama", "tanitma",
                                                     "kesin", "konum", "hiz", "ivme", "tork", "atalet", "ozet"}));
  EXPECT_EQ(m["no"].tam(), 1);
  EXPECT_EQ(m["tur"].metin(), "doner");
  EXPECT_EQ(m["mafsal_adi"].metin(), "döner");
  EXPECT_EQ(m["aciklama"].metin(), "mafsal 1, sabit hız 60 d/d");
  EXPECT_TRUE(m["tanitma"].bos_mu());
  EXPECT_TRUE(m["kesin"].mantik());
  // At angle 0 the motor holds the beam level with -616.068 N·mm, and the factor 0.001 turns that
  // into N·m.
  EXPECT_EQ(m["tork"].dizi()[0].sayi(), -0.616068);
  const Deger& oz = m["ozet"];
  EXPECT_EQ(anahtarlar(oz), (std::vector<std::string>{"tork_rms", "tork_tepe", "tork_tepe_an", "tork_ortalama",
                                                      "guc_tepe", "hiz_tepe", "atalet_en_kucuk", "atalet_en_buyuk"}));
  // m g d = 0.628·9.81·0.1 N·m; RMS over whole turns = peak/√2; power peak·2π; m (0.2² + 0.02²)/12 + m 0.1².
  EXPECT_EQ(oz["tork_tepe"].sayi(), 0.616068);
  // The peak is taken by magnitude. The level beam needs the same magnitude at 0, 0.5 and 1 s, and
  // the earliest sample is reported.
  EXPECT_EQ(oz["tork_tepe_an"].sayi(), 0.0);
  EXPECT_EQ(oz["tork_rms"].sayi(), 0.4356259);
  // The positive and negative halves of the cosine cancel only to rounding, hence a tolerance here
  // but exact comparison for the rounded figures.
  EXPECT_NEAR(oz["tork_ortalama"].sayi(), 0.0, 1e-12);
  EXPECT_EQ(oz["guc_tepe"].sayi(), 3.870869);
  EXPECT_EQ(oz["hiz_tepe"].sayi(), 6.283185);
  // The stored inertia is 8.394267 t·mm²; one t·mm² is 0.001 kg·m².
  EXPECT_EQ(oz["atalet_en_kucuk"].sayi(), 0.008394267);
  EXPECT_EQ(oz["atalet_en_buyuk"].sayi(), 0.008394267);
}

TEST(HareketOzeti, EksikDosyalarVeGirdiBayraklari) {
  hareket::Sonuc r = kiris({}, "/yok/boyle/bir/kiris.step");
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->yercekimi.reset();
  g->yaylar.push_back(hareket::Yay{1, {0, 0, 0}, 0, {0, 0, 100}, 5.0, 0.2});
  // A friction coefficient that is given but zero must count as no friction.
  g->mafsallar[0].mu = 0.0;
  // g stays shared with the result, so the later edits through g reach r without another
  // assignment.
  r.girdi = g;
  r.uyarilar = {"Bir uyarı."};
  Deger o = ozet(r, fs::path("/yok/rapor.pdf"));
  // The file name comes from the path alone and survives a file that cannot be read; only the
  // checksum becomes null.
  EXPECT_EQ(o["step"]["dosya"].metin(), "kiris.step");
  EXPECT_TRUE(o["step"]["sha1"].bos_mu());
  EXPECT_TRUE(o["belge"].bos_mu());
  EXPECT_TRUE(o["rapor"].bos_mu());
  EXPECT_TRUE(o["yercekimi"].bos_mu());
  EXPECT_FALSE(o["surtunme"].mantik());
  EXPECT_TRUE(o["sonum"].mantik());  // the spring's damping alone
  EXPECT_EQ(o["uyarilar"].dizi(), (json::Dizi{"Bir uyarı."}));

  g->dosya.clear();
  g->mafsallar[0].mu = 0.1;
  g->yaylar.clear();
  // An empty document path is treated like an omitted one, and an empty STEP path gives a null
  // name.
  o = ozet(r, std::nullopt, fs::path(""));
  EXPECT_TRUE(o["step"]["dosya"].bos_mu());
  EXPECT_TRUE(o["belge"].bos_mu());
  EXPECT_TRUE(o["surtunme"].mantik());
  EXPECT_FALSE(o["sonum"].mantik());
  EXPECT_EQ(o["cevrim"].metin(), cevrim(r));

  // No time sample: nothing is written.
  GeciciKlasor k("kmq_hareket_ozeti_b");
  r.zaman.resize(0);
  EXPECT_THROW(yaz(r, k.yol / "a.pdf"), std::invalid_argument);
  EXPECT_TRUE(fs::is_empty(k.yol));
}

TEST(HareketOzeti, YolKurali) {
  // The ending _hareket_raporu.pdf is replaced, or failing that a plain .pdf, in either letter
  // case, while the rest of the name keeps its case. Other extensions stay, as in
  // rapor.txt_hareket.json. A dot in a folder name is no extension, and a name that is only .pdf
  // is kept whole.
  const std::pair<const char*, const char*> durumlar[] = {
      {"kol_hareket_raporu.pdf", "kol_hareket.json"},
      {"/a/b/KOL_HAREKET_RAPORU.PDF", "/a/b/KOL_hareket.json"},
      {"kol_Hareket_Raporu.pdf", "kol_hareket.json"},
      {"rapor.PDF", "rapor_hareket.json"},
      {"rapor.pdf", "rapor_hareket.json"},
      {"rapor.txt", "rapor.txt_hareket.json"},
      {"klasor.v2/rapor", "klasor.v2/rapor_hareket.json"},
      {"/a/.pdf", "/a/.pdf_hareket.json"},
      {"C:\\x.y\\kol_hareket_raporu.pdf", "C:\\x.y\\kol_hareket.json"},
  };
  for (const auto& [pdf, beklenen] : durumlar) EXPECT_EQ(ozet_yolu(pdf).string(), beklenen) << pdf;
}

TEST(HareketOzeti, SayiKurali) {
  // Values are rounded to seven significant digits. Whole numbers keep .0 so that they still read
  // as reals, very small and very large ones switch to an exponent, and non-finite ones become
  // null because JSON cannot express them.
  const std::pair<double, const char*> durumlar[] = {
      {1.0 / 3.0, "0.3333333"},
      {2.0 / 3.0, "0.6666667"},
      {0.000123456789, "0.0001234568"},
      {1.23456789e20, "1.234568e+20"},
      {360.0, "360.0"},
      {-0.0, "-0.0"},
      {0.00001, "1e-05"},
      {12345678901234567.0, "1.234568e+16"},
      {NAN_, "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [x, metin] : durumlar) EXPECT_EQ(yazi(sayi_degeri(x)), metin) << x;
  Eigen::VectorXd a(3);
  a << 1500, NAN_, -2500;
  // The factor is applied to each element, and a NaN turns only its own place into null.
  EXPECT_EQ(yazi(dizi_degeri(a, 0.001)), "[1.5, null, -2.5]");
}

TEST(HareketOzeti, MotorGirdileri) {
  // A rotary motor on a joint named Krank: torque 1500 and -2500 N·mm.
  hareket::Sonuc r = motorlu("doner", true, {1500, -2500}, {1, 1});
  auto g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->mafsallar[0].ad = "Krank";
  g->motorlar[0].tanitma = "M-7";
  r.girdi = g;
  // The index counts from 0, although the written motor number counts from 1.
  json::Nesne m = motor_kaydi(r, 0);
  EXPECT_EQ(m.bul("mafsal_adi")->metin(), "Krank");
  EXPECT_EQ(m.bul("tanitma")->metin(), "M-7");
  EXPECT_EQ(yazi(*m.bul("tork")), "[1.5, -2.5]");
  EXPECT_EQ(m.bul("ivme"), nullptr);
  EXPECT_EQ(m.bul("atalet"), nullptr);
  // With two samples the trapezoid weighs both equally: RMS √((1.5² + 2.5²)/2) = √4.25 = 2.061553
  // and mean (1.5 − 2.5)/2 = −0.5. The peak is a magnitude, so −2.5 counts as 2.5, reached at 1 s.
  EXPECT_EQ(yazi(m.bul("ozet")->nesne()),
            "{\"tork_rms\": 2.061553, \"tork_tepe\": 2.5, \"tork_tepe_an\": 1.0, \"tork_ortalama\": -0.5, "
            "\"guc_tepe\": 2.5, \"hiz_tepe\": 1.0}");

  // A linear motor: stroke 150 mm in m, force in N, mass 0.002 t in kg; ties go to the earlier sample.
  r = motorlu("kayar", false, {-300, 200, 300, 100}, {0, 50, -60, 0}, 3.0);
  r.motor_q.col(0) << 0, 50, 100, 150;
  r.motor_ivme = hareket::Gecmis::Zero(4, 1);
  r.motor_atalet = hareket::Gecmis::Constant(4, 1, 0.002);
  (*r.motor_atalet)(1, 0) = NAN_;
  (*r.motor_atalet)(2, 0) = 0.003;
  // Peak power is the largest magnitude of force times speed at a single sample: 300 N × −60 mm/s
  // gives 18 W, although the first force peak occurs at standstill. The null mass is skipped when
  // the smallest and largest are sought.
  m = motor_kaydi(r, 0);
  EXPECT_EQ(m.bul("tur")->metin(), "dogrusal");
  EXPECT_EQ(m.bul("mafsal_adi")->metin(), "kayar");
  EXPECT_EQ(yazi(*m.bul("konum")), "[0.0, 0.05, 0.1, 0.15]");
  EXPECT_EQ(yazi(*m.bul("kuvvet")), "[-300.0, 200.0, 300.0, 100.0]");
  EXPECT_EQ(yazi(*m.bul("kutle")), "[2.0, null, 3.0, 2.0]");
  // Trapezoid over [0, 3]: mean (−300/2 + 200 + 300 + 100/2)/3 = 133.3333; RMS √((45000 + 40000 + 90000 + 5000)/3).
  EXPECT_EQ(yazi(m.bul("ozet")->nesne()),
            "{\"kuvvet_rms\": 244.949, \"kuvvet_tepe\": 300.0, \"kuvvet_tepe_an\": 0.0, "
            "\"kuvvet_ortalama\": 133.3333, \"guc_tepe\": 18.0, \"hiz_tepe\": 0.06, \"kutle_en_kucuk\": 2.0, "
            "\"kutle_en_buyuk\": 3.0}");

  // One undetermined sample makes the whole load null and drops the load statistics.
  r.motor(3, 0) = NAN_;
  m = motor_kaydi(r, 0);
  EXPECT_FALSE(m.bul("kesin")->mantik());
  EXPECT_EQ(yazi(*m.bul("kuvvet")), "[null, null, null, null]");
  // Power needs the load too, so its peak disappears with the load statistics, while those of
  // speed and mass remain.
  EXPECT_EQ(yazi(m.bul("ozet")->nesne()), "{\"hiz_tepe\": 0.06, \"kutle_en_kucuk\": 2.0, \"kutle_en_buyuk\": 3.0}");

  // Constant 2000 N·mm at 10 rad/s: 20 W, RMS and mean 2 N·m.
  r = motorlu("doner", true, {2000, 2000, 2000}, {10, 10, 10});
  // The summary is copied out, so it stays valid after the temporary record is gone.
  const json::Nesne oz = motor_kaydi(r, 0).bul("ozet")->nesne();
  EXPECT_EQ(oz.bul("guc_tepe")->sayi(), 20.0);
  EXPECT_EQ(oz.bul("tork_rms")->sayi(), 2.0);
  EXPECT_EQ(oz.bul("tork_ortalama")->sayi(), 2.0);

  // A joint number beyond the joints gives no joint name; a motor index out of range is refused.
  g = std::make_shared<hareket::Girdi>(*r.girdi);
  g->motorlar[0].mafsal = 5;
  r.girdi = g;
  // The unknown joint leaves the member present with null; the record itself is still built.
  EXPECT_TRUE(motor_kaydi(r, 0).bul("mafsal_adi")->bos_mu());
  EXPECT_THROW(motor_kaydi(r, 1), std::invalid_argument);
}
