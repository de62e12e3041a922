// The mafsallar and hareket sub-commands: proposal lines, the motion input built from the options,
// the command's own refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hareket/model.h"
#include "kmq/temel/hatalar.h"
#include "komut/konsol.h"
#include "komut/orvik_merivo.h"
#include "tests/test_yardimci.h"

namespace om = orvik_merivo;
namespace hr = kmq::hareket;

namespace {

const std::string FIKSTUR = KMQ_FIKSTUR;
const std::string KIRIS = FIKSTUR + "/kutu_200x20x20.step";
const std::string PIM = FIKSTUR + "/pim_delik.step";

// Output of the built program (standard error after standard output); klasor: where it runs,
// ortam: "AD=deger" entries.
std::string program(const std::vector<std::string>& arg, int* durum, const std::string& klasor = ".",
                    const std::string& ortam = "", bool hata_da = true) {
  using test_yardimci::tirnak;
  std::string k = "cd " + tirnak(klasor) + " && env XDG_RUNTIME_DIR=/tmp " + ortam + " " +
                  tirnak(std::string(KMQ_INSA) + "/OrvikMerivo");
  for (const auto& a : arg) k += " " + tirnak(a);
  return test_yardimci::komut(k + (hata_da ? " 2>&1" : " 2>/dev/null"), durum);
}

om::HareketSecenekleri ayir(std::vector<std::string> arg) {
  return om::ayir(*om::ayristirici(), arg).al<om::HareketSecenekleri>();
}

hr::Girdi girdi(const std::vector<std::string>& ek, const std::string& step = KIRIS) {
  std::vector<std::string> arg{"hareket", step, "--malzeme", "1.0038+AR"};
  arg.insert(arg.end(), ek.begin(), ek.end());
  return om::hareket_girdisi(ayir(arg), kmq::ag::step_oku(step));
}

}  // namespace

TEST(KomutHareket, MafsallarPimDelikte) {
  int durum = -1;
  const std::string c = program({"mafsallar", PIM}, &durum);
  EXPECT_EQ(durum, 0);
  const std::string bas =
      "2 katı. Eş eksenli deliklerden döner mafsal önerileri (yarıçap farkı ≤ %5, eksen "
      "boyunca değen); her birini denetleyin — cıvatalı bağlantıda da öneri çıkar:\n";
  ASSERT_EQ(c.substr(0, bas.size()), bas);
  EXPECT_TRUE(c.ends_with("\nZemine bağlı mafsal (katı_j = 0), kayar ve öbür türler elle verilir.\n")) << c;
  // One proposal line; its option value, pasted into hareket, rebuilds the proposed joint.
  const size_t a = c.find("  --mafsal ");
  ASSERT_NE(a, std::string::npos) << c;
  EXPECT_EQ(c.find("  --mafsal ", a + 1), std::string::npos) << c;
  const size_t deger = a + 11, son = c.find("   (", deger);
  const std::string secenek = c.substr(deger, son - deger);
  EXPECT_TRUE(secenek.starts_with("doner:1-2:")) << secenek;
  const auto katilar = kmq::ag::step_oku(PIM);
  const std::vector<hr::Mafsal> oneri = hr::mafsal_onerileri(katilar);
  ASSERT_EQ(oneri.size(), 1u);
  EXPECT_EQ(c.substr(son, c.find('\n', son) - son), "   (" + oneri[0].aciklama() + ")");
  const hr::Girdi g = girdi({"--mafsal", secenek}, PIM);
  ASSERT_EQ(g.mafsallar.size(), 1u);
  EXPECT_EQ(g.mafsallar[0].yuzler, oneri[0].yuzler);
  EXPECT_EQ(g.mafsallar[0], hr::mafsal_yuzden(katilar, "doner", 1, 2, oneri[0].yuzler));

  const std::string tek = program({"mafsallar", KIRIS}, &durum);
  EXPECT_EQ(durum, 0);
  EXPECT_TRUE(tek.starts_with("1 katı. ")) << tek;
  EXPECT_NE(tek.find("\n  öneri yok\nZemine bağlı"), std::string::npos) << tek;
}

TEST(KomutHareket, GirdiSeceneklerden) {
  const hr::Girdi g = girdi({"--mafsal",
                             "doner:1-0@0,10,10/0,1,0",
                             "--mafsal",
                             "kuresel:1-0@200,10,10",
                             "--mafsal",
                             "doner:1-0@0,0,0/0,0,0",
                             "--motor",
                             "1:sabit_hiz:60",
                             "--dis-moment",
                             "1:0,0,500@10,0,0",
                             "--dis-kuvvet",
                             "1:-200,0,0@250,0,35",
                             "--dis-kuvvet",
                             "1:0,5,0",
                             "--surtunme",
                             "1:0.1:5",
                             "--surtunme",
                             "1:0.2::0.3",
                             "--surtunme",
                             "2:0.05",
                             "--sonum",
                             "1:5:7",
                             "--kati-malzeme",
                             "1:1.0503+QT",
                             "--kati-malzeme",
                             "1:1.4301",
                             "--yercekimi=0,-9.81,0",
                             "--zemin",
                             "4,5",
                             "--adim",
                             "72",
                             "--carpisma-yok",
                             "--bag",
                             "disli:1-3@2:-1",
                             "--yay",
                             "1@0,0,0-0@-100,0,0:10"});
  EXPECT_EQ(g.dosya, KIRIS);
  EXPECT_EQ(g.malzeme, "1.0038+AR");
  ASSERT_EQ(g.mafsallar.size(), 3u);
  EXPECT_EQ(g.mafsallar[0].eksen, (hr::Ucluk{0, 1, 0}));
  EXPECT_EQ(g.mafsallar[1].eksen, (hr::Ucluk{0, 0, 1}));  // no axis given
  EXPECT_EQ(g.mafsallar[2].eksen, (hr::Ucluk{0, 0, 0}));  // passed on for the input check
  // Later friction option decides μ and the static coefficient; the earlier radius stays.
  EXPECT_EQ(g.mafsallar[0].mu, 0.2);
  EXPECT_EQ(g.mafsallar[0].yaricap, 5.0);
  EXPECT_EQ(g.mafsallar[0].mu_durgun, 0.3);
  EXPECT_EQ(g.mafsallar[0].sonum, 5.0);
  EXPECT_EQ(g.mafsallar[1].mu, 0.05);
  EXPECT_FALSE(g.mafsallar[1].mu_durgun);
  ASSERT_EQ(g.motorlar.size(), 1u);
  EXPECT_EQ(g.motorlar[0].yasa, "sabit_hiz");
  EXPECT_EQ(g.motorlar[0].deger, 60.0);
  EXPECT_EQ(g.yercekimi, (hr::Ucluk{0, -9810, 0}));
  EXPECT_EQ(g.zemin, (std::vector<int64_t>{4, 5}));
  EXPECT_EQ(g.adim, 72);
  EXPECT_FALSE(g.carpisma);
  EXPECT_EQ(g.malzemeler, (std::map<int64_t, std::string>{{1, "1.4301"}}));
  // All forces first, then the moments (whose point is dropped).
  ASSERT_EQ(g.dis_yukler.size(), 3u);
  EXPECT_EQ(g.dis_yukler[0].F, (hr::Ucluk{-200, 0, 0}));
  EXPECT_EQ(g.dis_yukler[0].nokta, (hr::Ucluk{250, 0, 35}));
  EXPECT_FALSE(g.dis_yukler[1].nokta);
  EXPECT_EQ(g.dis_yukler[2].M, (hr::Ucluk{0, 0, 500}));
  EXPECT_EQ(g.dis_yukler[2].F, (hr::Ucluk{0, 0, 0}));
  EXPECT_FALSE(g.dis_yukler[2].nokta);
  ASSERT_EQ(g.baglar.size(), 1u);
  EXPECT_EQ(g.baglar[0].oran, -1.0);
  EXPECT_EQ(g.baglar[0].tasiyici, 2);
  EXPECT_EQ(g.baglar[0].basinc, hr::BASINC_ACISI);
  ASSERT_EQ(g.yaylar.size(), 1u);
  EXPECT_EQ(g.yaylar[0].nokta_j, (hr::Ucluk{-100, 0, 0}));

  // Defaults: no gravity, no per-solid materials, 360 steps, collision check on.
  const hr::Girdi b = girdi({"--mafsal", "doner:1-0@0,10,10/0,1,0", "--yercekimi"});
  EXPECT_EQ(b.yercekimi, (hr::Ucluk{0, 0, -9810}));
  EXPECT_FALSE(b.malzemeler);
  EXPECT_EQ(b.adim, 360);
  EXPECT_TRUE(b.carpisma);
  EXPECT_FALSE(girdi({"--mafsal", "doner:1-0@0,10,10"}).yercekimi);

  // A face-form joint of a cylinder face keeps its pin radius unless friction sets one.
  const hr::Girdi p = girdi({"--mafsal", "doner:1-2:1.4,2.1", "--surtunme", "1:0.1"}, PIM);
  EXPECT_TRUE(p.mafsallar[0].yaricap.has_value());
  EXPECT_EQ(p.mafsallar[0].mu, 0.1);
}

TEST(KomutHareket, MafsalNumarasiYok) {
  struct Durum {
    std::vector<std::string> ek;
    std::string ileti;
  };
  const std::vector<Durum> durumlar{
      {{"--surtunme", "3:0.1"}, "HATA: Sürtünme: mafsal 3 yok (1 mafsal var).\n"},
      {{"--surtunme", "0:0.1"}, "HATA: Sürtünme: mafsal 0 yok (1 mafsal var).\n"},
      {{"--sonum", "2:5"}, "HATA: Sönüm: mafsal 2 yok (1 mafsal var).\n"},
      // Friction options are tested before any damping option.
      {{"--sonum", "2:5", "--surtunme", "4:0.1"}, "HATA: Sürtünme: mafsal 4 yok (1 mafsal var).\n"},
      // Gravity is typed in m/s²: past its bound it is refused in those units, as typed.
      {{"--yercekimi=0,0,1e308"}, "HATA: Yer çekimi: bileşenleri en çok 10.000 m/s² olabilir (0.0; 0.0; 1e+308).\n"},
      {{"--yercekimi=-10001,0,0"}, "HATA: Yer çekimi: bileşenleri en çok 10.000 m/s² olabilir (-10001.0; 0.0; 0.0).\n"},
  };
  for (const Durum& d : durumlar) {
    std::vector<std::string> arg{"hareket", KIRIS, "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0"};
    arg.insert(arg.end(), d.ek.begin(), d.ek.end());
    int durum = -1;
    EXPECT_EQ(program(arg, &durum), d.ileti);
    EXPECT_EQ(durum, 2);
  }
}

TEST(KomutHareket, RaporYolu) {
  const auto yol = [](std::string step, std::vector<std::string> ek = {}) {
    std::vector<std::string> arg{"hareket", step, "--malzeme", "m", "--mafsal", "doner:1-0@0,0,0"};
    arg.insert(arg.end(), ek.begin(), ek.end());
    return om::hareket_rapor_yolu(ayir(arg));
  };
  EXPECT_EQ(yol("a/b/mekanizma.STEP"), "a/b/mekanizma_hareket_raporu.pdf");
  EXPECT_EQ(yol("a.b/mekanizma"), "a.b/mekanizma_hareket_raporu.pdf");
  EXPECT_EQ(yol(".gizli"), ".gizli_hareket_raporu.pdf");
  EXPECT_EQ(yol("m.step", {"--pdf", ""}), "m_hareket_raporu.pdf");
  EXPECT_EQ(yol("m.step", {"--pdf", "cikti/deneme.pdf"}), "cikti/deneme.pdf");
}

TEST(KomutHareket, KirisDonuyor) {
  // Beam 200 x 20 x 20 (steel, 0.628 kg) turning about a y axis through its end at 60 rev/min
  // under gravity. Torque peak m g d = 0.628 kg * 9.81 * 0.1 m = 0.616 N·m when level (t = 0);
  // over whole turns the RMS of a sine is peak/√2 = 0.436 N·m; power peak·ω = 3.87 W.
  // Joint force peak when the beam hangs down (t = 0.25 s): m (g + ω² d) = 6.163 + 2.479 = 8.6 N.
  test_yardimci::GeciciKlasor k("kmq_komut_hareket");
  std::filesystem::copy_file(KIRIS, k.yol / "kiris.step");
  const std::vector<std::string> arg{
      "hareket", "kiris.step",     "--malzeme", "1.0038+AR", "--mafsal",   "doner:1-0@0,10,10/0,1,0",
      "--motor", "1:sabit_hiz:60", "--adim",    "72",        "--yercekimi"};
  int durum = -1;
  const std::string c = program(arg, &durum, k.yol.string(), "", false);
  EXPECT_EQ(durum, 0);
  const std::string sonuc =
      "Motor 1: en büyük tork 0,616 N·m (t = 0,0000 sn), RMS 0,436 N·m, en büyük güç 3,9 W\n"
      "Mafsal 1 (döner): en büyük kuvvet 8,6 N (t = 0,2500 sn)\n";
  ASSERT_NE(c.find(sonuc), std::string::npos) << c;
  const std::string son = c.substr(c.find(sonuc) + sonuc.size());
  EXPECT_TRUE(son.starts_with("Rapor: kiris_hareket_raporu.pdf (")) << son;
  EXPECT_TRUE(son.ends_with(" sayfa)\nHareket özeti (FINTAR için, SI birimleri): kiris_hareket.json\n")) << son;
  EXPECT_TRUE(std::filesystem::is_regular_file(k.yol / "kiris_hareket_raporu.pdf"));
  EXPECT_TRUE(std::filesystem::is_regular_file(k.yol / "kiris_hareket.json"));
  // The same bytes under a Turkish locale.
  int tr = -1;
  EXPECT_EQ(program(arg, &tr, k.yol.string(), "LC_ALL=tr_TR.UTF-8", false), c);
  EXPECT_EQ(tr, 0);

  // A report that cannot be written: one error line before the motion run, status 2, no result
  // line and no summary.
  std::vector<std::string> yoksa = arg;
  yoksa.insert(yoksa.end(), {"--pdf", "yok/r.pdf"});
  std::filesystem::remove(k.yol / "kiris_hareket.json");
  const std::string h = program(yoksa, &durum, k.yol.string());
  EXPECT_EQ(durum, 2);
  EXPECT_EQ(h, "HATA: Rapor klasörü yok: yok\n");
  EXPECT_FALSE(std::filesystem::exists(k.yol / "yok"));
  EXPECT_FALSE(std::filesystem::exists(k.yol / "r_hareket.json"));
}

TEST(KomutHareket, BelirsizVeMotorsuz) {
  test_yardimci::GeciciKlasor k("kmq_komut_hareket_b");
  std::filesystem::copy_file(KIRIS, k.yol / "kiris.step");
  int durum = -1;
  // Two coaxial pins hold the beam twice over: every reaction component but the moment about the
  // axis is indeterminate.
  const std::string c =
      program({"hareket", "kiris.step", "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,0,10/0,1,0", "--mafsal",
               "doner:1-0@0,20,10/0,1,0", "--motor", "1:sabit_hiz:60", "--adim", "12", "--pdf", "iki.pdf"},
              &durum, k.yol.string(), "", false);
  EXPECT_EQ(durum, 0);
  for (const char* satir : {"\nMafsal 1 (döner): en büyük kuvvet 0,0 N (t = 0,0000 sn); belirsiz: Fx, Fy, Fz, Mx, Mz\n",
                            "\nMafsal 2 (döner): en büyük kuvvet 0,0 N (t = 0,0000 sn); belirsiz: Fx, Fy, Fz, Mx, Mz\n",
                            "\nUYARI: Fazla kısıt 5 ", "\nRapor: iki.pdf (",
                            "\nHareket özeti (FINTAR için, SI birimleri): iki_hareket.json\n"})
    EXPECT_NE(c.find(satir), std::string::npos) << satir << "\n" << c;

  // A free pendulum without motors: no motor line, no summary line and no summary file.
  const std::string s = program({"hareket", "kiris.step", "--malzeme", "1.0038+AR", "--mafsal",
                                 "doner:1-0@0,10,10/0,1,0", "--sure", "0.2", "--adim", "10", "--yercekimi"},
                                &durum, k.yol.string(), "", false);
  EXPECT_EQ(durum, 0);
  EXPECT_EQ(s.find("Motor "), std::string::npos) << s;
  EXPECT_EQ(s.find("Hareket özeti"), std::string::npos) << s;
  EXPECT_NE(s.find("\nUYARI: Serbest hareket: "), std::string::npos) << s;
  EXPECT_TRUE(s.ends_with(" sayfa)\n")) << s;
  EXPECT_TRUE(std::filesystem::is_regular_file(k.yol / "kiris_hareket_raporu.pdf"));
  EXPECT_FALSE(std::filesystem::exists(k.yol / "kiris_hareket.json"));
}

// A motor value that is not finite is refused by the option reader, before any work.
TEST(KomutHareket, SonluOlmayanMotorDegeri) {
  for (const std::string m : {"1:sabit_hiz:nan", "1:sabit_hiz:1e400", "1:sikloid:90:inf", "1:yamuk:90:1:nan"}) {
    int durum = -1;
    const std::string c = program(
        {"hareket", KIRIS, "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0", "--motor", m}, &durum);
    EXPECT_TRUE(c.ends_with("argument --motor: motor değeri, süresi ve hızlanma payı sonlu sayı olmalı: '" + m + "'\n"))
        << c;
    EXPECT_EQ(durum, 2);
  }
}

// Time histories that cannot fit: the out-of-memory line does not advise --kenar, which hareket
// does not have, and says the step count that fits.
TEST(KomutHareket, BellekYetmediKenarDemez) {
  int durum = -1;
  const std::string c = program({"hareket", KIRIS, "--malzeme", "1.0038+AR", "--mafsal", "doner:1-0@0,10,10/0,1,0",
                                 "--motor", "1:sabit_hiz:60", "--adim", "1000000000"},
                                &durum);
  EXPECT_EQ(durum, 2);
  EXPECT_NE(c.find("HATA: Bellek yetmedi: açık programları kapatıp yeniden deneyin. Bu adım sayısıyla (1000000000) "),
            std::string::npos)
      << c;
  EXPECT_EQ(c.find("--kenar"), std::string::npos) << c;
}
