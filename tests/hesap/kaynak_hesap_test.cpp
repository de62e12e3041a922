// Weld seams through the analysis driver and the hesap command: the T-joint under an exactly
// uniform stress sigma_x = 100 MPa (traction 100 n_x e_x on every face with an x normal part, the
// far end clamped), as one fused solid and with the weld as a bonded solid of its own.
#include <gtest/gtest.h>

#include <cmath>

#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "tests/hesap/yardimci.h"

namespace {

using namespace kmq;
using hesap_yardimci::fikstur;
using test_yardimci::GeciciKlasor;
using test_yardimci::komut;

const std::string CELIK = "1.0038+AR";

// Forces of sigma_x = 100 MPa on t_birlesim.step: weld faces 1 and 12 (n_x = -+1/sqrt2, 678.8 mm²:
// 100 * 8 * 60 N), the upright's faces 2 and 8 (5520 mm²), the free end 10 (600 mm²); end 7 clamped.
const char* const YUKLER[] = {"--kuvvet",     "1:-48000,0,0", "--kuvvet",     "2:-552000,0,0", "--kuvvet",
                              "8:552000,0,0", "--kuvvet",     "10:60000,0,0", "--kuvvet",      "12:48000,0,0"};

std::vector<std::string> satirlar(const std::string& s) {
  std::vector<std::string> v;
  size_t b = 0;
  for (size_t e; (e = s.find('\n', b)) != std::string::npos; b = e + 1) v.push_back(s.substr(b, e - b));
  return v;
}

TEST(KaynakHesap, TekKatiKomutRaporVeOzet) {
  GeciciKlasor k("kmq_kaynak_komut");
  const std::string pdf = (k.yol / "t.pdf").string();
  std::string arg = std::string(KMQ_INSA) + "/OrvikMerivo hesap " + fikstur("t_birlesim.step") + " --malzeme " + CELIK +
                    " --sabit 7 --kenar 10 --frekans 0 --yorulma=-1:2000000 --dikis 1:3 --yakinsama-yok";
  for (const char* a : YUKLER) arg += std::string(" ") + a;
  int durum = -1;
  const std::string cikti = komut("QT_QPA_PLATFORM=offscreen " + arg + " --pdf " + pdf + " 2>&1", &durum);
  ASSERT_EQ(durum, 0) << cikti;
  const std::vector<std::string> s = satirlar(cikti);
  const auto yer = [&](const std::string& metin) { return std::find(s.begin(), s.end(), metin) - s.begin(); };
  EXPECT_LT(yer("Ağ kuruluyor…"), yer("Kaynak dikişi ucunda ağ inceltiliyor (1 dikiş)…"));
  EXPECT_LT(yer("Kaynak dikişi ucunda ağ inceltiliyor (1 dikiş)…"), static_cast<long>(s.size()));
  // sigma_hs = 1.67 * 100 - 0.67 * 100; range 200; usage 1.5 * 200 / 100.
  EXPECT_LT(yer("Kaynak dikişi 1 (yüz 1 / 3, IIW sıcak nokta yöntemine dayalı yaklaşık): kullanım oranı 3,00 "
                "(σ_hs 100,0 MPa, Δσ 200,0 MPa, FAT 100, t 10,0 mm)"),
            static_cast<long>(s.size()))
      << cikti;
  EXPECT_EQ(cikti.find("ağ kaba"), std::string::npos) << cikti;
  EXPECT_EQ(cikti.find("okunamadı"), std::string::npos) << cikti;
  EXPECT_NE(cikti.find("UYARI: KAYNAK DİKİŞİ yüz 1 / 3: kullanım oranı 3,00 > 1 — dikiş bu yükte istenen çevrim "
                       "sayısına dayanmaz."),
            std::string::npos);

  // The summary: the same seam, the hot spot within 0.5 %.
  const json::Deger ozet = json::oku(dosya::oku(sonuc_ozeti::ozet_yolu(pdf)));
  const json::Deger& y = *ozet.nesne().bul("sonuc")->nesne().bul("yorulma");
  const json::Dizi& ks = y.nesne().bul("kaynak")->dizi();
  ASSERT_EQ(ks.size(), 1u);
  const json::Nesne& d = ks[0].nesne();
  EXPECT_EQ(d.bul("dikis_yuz")->tam(), 1);
  EXPECT_EQ(d.bul("levha_yuz")->tam(), 3);
  EXPECT_EQ(d.bul("kullanim_orani")->nesne().bul("metin")->metin(), "3,00");
  EXPECT_FALSE(d.bul("saglaniyor")->mantik());
  EXPECT_NEAR(d.bul("sicak_nokta_gerilmesi")->nesne().bul("deger")->sayi(), 100.0, 0.5);
  EXPECT_EQ(d.bul("dayanim")->nesne().bul("metin")->metin(), "100,0 MPa");
  EXPECT_EQ(d.bul("kalinlik")->nesne().bul("metin")->metin(), "10,00 mm");
  EXPECT_EQ(d.bul("FAT")->sayi(), 100.0);

  // The report's weld section.
  const std::string metin = komut("pdftotext -layout " + pdf + " - 2>/dev/null");
  EXPECT_NE(metin.find("Kaynak dikişi (IIW sıcak nokta yöntemine dayalı yaklaşık hesap)"), std::string::npos);
  EXPECT_NE(metin.find("Dikiş 1: dikiş yüzü 1, levha yüzü 3"), std::string::npos);
  EXPECT_NE(metin.find("kullanım oranı 3,00 — SAĞLANMIYOR (> 1)"), std::string::npos);
  EXPECT_NE(metin.find("10,00 mm (CAD'den)"), std::string::npos);
}

TEST(KaynakHesap, AyriKaynakKatisiBagliMontajda) {
  // Solid 1 (faces 1..11): plate, upright, right weld; solid 2 (faces 12..16): the left weld.
  // The weld's face against the upright (13) and the upright's whole left face (11) carry their own
  // tractions, so the bond transmits nothing and sigma_x = 100 everywhere.
  hesap::Girdi g{.dosya = fikstur("t_birlesim_montaj.step"),
                 .malzeme = CELIK,
                 .sabitler = {sinir::Sabit({10})},
                 .yukler = {sinir::Kuvvet({1}, {48000, 0, 0}), sinir::Kuvvet({3}, {552000, 0, 0}),
                            sinir::Kuvvet({6}, {60000, 0, 0}), sinir::Kuvvet({11}, {-600000, 0, 0}),
                            sinir::Kuvvet({13}, {48000, 0, 0}), sinir::Kuvvet({14}, {-48000, 0, 0})}};
  g.kati_no = 0;
  g.kenar = 10;
  g.frekans_adedi = 0;
  auto ay = std::make_shared<yorulma::Ayar>();
  ay->N = 2e6;
  ay->yakinsama = false;
  ay->dikisler = std::vector<kaynak::Dikis>{kaynak::Dikis{.dikis_yuz = 14, .levha_yuz = 9}};
  g.yorulma = ay;
  std::vector<std::string> ilerleme;
  const hesap::Sonuc r = hesap::hesapla(g, [&](const std::string& m) { ilerleme.push_back(m); });
  EXPECT_NE(std::find(ilerleme.begin(), ilerleme.end(), "Kaynak dikişi ucunda ağ inceltiliyor (1 dikiş)…"),
            ilerleme.end());
  ASSERT_TRUE(r.yorulma && r.yorulma->kaynak);
  const kaynak::DikisSonuc& d = r.yorulma->kaynak->dikisler.at(0);
  ASSERT_EQ(d.uc.noktalar.rows(), 13);
  for (Eigen::Index i = 0; i < 13; ++i) {
    EXPECT_NEAR(d.s_hs[i], 100.0, 0.5) << i;
    EXPECT_NEAR(d.a[i], 3.0, 0.015) << i;
  }
  EXPECT_LE(*d.yerel_kenar, 4.0);
  // Read in the plate's own block of the joined mesh.
  const kaynak::LevhaGorunumu rl = kaynak::levha_gorunumu(r, d.dikis);
  EXPECT_EQ(rl.dugum().rows(), r.montaj->dugum_ofset[1]);
  EXPECT_EQ(&rl.tet10(), &r.montaj->aglar[0].tet10);
  // The weld zone covers nodes of both solids within t of the toe.
  const Maske b = kaynak::bolge(r, *r.yorulma->kaynak);
  bool kaynakta = false, levhada = false;
  for (Eigen::Index i = 0; i < b.size(); ++i)
    if (b[i]) (i < r.montaj->dugum_ofset[1] ? levhada : kaynakta) = true;
  EXPECT_TRUE(kaynakta && levhada);
}

TEST(KaynakHesap, KurulamayanDikis) {
  GeciciKlasor k("kmq_kaynak_ret");
  // Box 200 x 20 x 20 as a cantilever: faces 1 (x = 0) and 2 (x = 200) share no edge.
  hesap::Girdi g{.dosya = fikstur("kutu_200x20x20.step"),
                 .malzeme = CELIK,
                 .sabitler = {sinir::Sabit({1})},
                 .yukler = {sinir::Kuvvet({2}, {0, 0, -2000})}};
  g.kenar = 5;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "ag.npz").string();
  auto ay = std::make_shared<yorulma::Ayar>();
  ay->yakinsama = false;
  ay->dikisler = std::vector<kaynak::Dikis>{kaynak::Dikis{.dikis_yuz = 1, .levha_yuz = 2}};
  g.yorulma = ay;
  const std::string NEDEN =
      "Yüz 1 ile yüz 2 değmiyor (ortak kenar yok): dikiş ucu, dikiş yüzü ile levha yüzünün ortak kenarıdır.";
  // Before meshing: the analysis stops.
  std::vector<std::string> ilerleme;
  try {
    hesap::hesapla(g, [&](const std::string& m) { ilerleme.push_back(m); });
    ADD_FAILURE();
  } catch (const SinirHatasi& e) {
    EXPECT_EQ(e.what(), NEDEN);
  }
  EXPECT_EQ(ilerleme.back(), "Ağ kuruluyor…");
  EXPECT_FALSE(std::filesystem::exists(k.yol / "ag.npz"));
  // From a cached mesh the same seam becomes a warning after the fatigue warnings.
  hesap::Girdi o = g;
  o.yorulma = nullptr;
  hesap::hesapla(o, [](const std::string&) {});
  ASSERT_TRUE(std::filesystem::exists(k.yol / "ag.npz"));
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.yorulma);
  EXPECT_FALSE(r.yorulma->kaynak);
  ASSERT_FALSE(r.uyarilar.empty());
  EXPECT_EQ(r.uyarilar.back(), "Kaynak dikişi hesabı yapılamadı: " + NEDEN);
  const std::vector<std::string> yu = r.yorulma->uyarilar;
  ASSERT_GE(r.uyarilar.size(), yu.size() + 1);
  EXPECT_TRUE(std::equal(yu.begin(), yu.end(), r.uyarilar.end() - 1 - static_cast<long>(yu.size())));
}

}  // namespace
