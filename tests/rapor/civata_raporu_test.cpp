// Bolted-connection report: written, checked by qpdf, and read back with poppler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kmq/hesap/civata.h"
#include "kmq/rapor/civata_raporu.h"
#include "kmq/temel/json.h"
#include "tests/rapor/ornek.h"
#include "tests/test_yardimci.h"

namespace fs = std::filesystem;
using namespace kmq;
using rapor_ornek::komut;
using rapor_ornek::tirnak;

namespace {

// Takes bolted connections from input to printed page: each test fills a Baglanti, runs
// civata::hesapla, has rapor::civata_yaz write the PDF and searches its text for the expected
// Turkish wording. White space is removed from both the page text and the phrase sought, so line
// breaks in table cells do not matter. The tests share one folder that lasts until the process
// ends, so each PDF needs a file name of its own.
fs::path klasor() {
  static const test_yardimci::GeciciKlasor k("kmq_civata_raporu");
  return k.yol;
}

// Text of the PDF without any white space, so that wrapped table cells compare whole.
std::string bitisik(const fs::path& pdf) {
  // The final "-" sends the text to standard output, which komut returns. UTF-8 is asked for
  // because the expected phrases hold Turkish and Greek letters.
  std::string t = komut("pdftotext -enc UTF-8 " + tirnak(pdf) + " -");
  std::string s;
  for (char c : t)
    if (!std::isspace(static_cast<unsigned char>(c))) s += c;
  return s;
}

// The cast to unsigned char matters: bytes of UTF-8 letters can be negative as plain char, and
// std::isspace is undefined for those.
std::string bosluksuz(std::string t) {
  std::string s;
  for (char c : t)
    if (!std::isspace(static_cast<unsigned char>(c))) s += c;
  return s;
}

// Strips only parca, so metin must already come from bitisik. "2. Cıvata" is looked up as
// "2.Cıvata".
bool var(const std::string& metin, const std::string& parca) {
  return metin.find(bosluksuz(parca)) != std::string::npos;
}

}  // namespace

TEST(CivataRaporu, TablodanOnYukVeYediBolum) {
  // The size is given in lower case and expected as "M12" in the report; the four positions give
  // the "4 ×" in its heading.
  civata::Baglanti b{"m12", "8.8", {{50, 50}, {50, -50}, {-50, 50}, {-50, -50}}};
  b.F_A = -4000;
  b.F_Q = {2000, 0};
  // Moments go in as N·mm and are printed in N·m: 12000 becomes "12,00 N·m".
  b.M_t = 12000;
  b.mu = 0.2;
  // With on_yuk left unset, the preload comes from this row: FM_N 40000 is printed as "40.000 N",
  // and As 84.27 is rounded to "84,3 mm²".
  b.tork = json::oku(
               "{\"boyut\": \"M12\", \"sinif\": \"8.8\", \"muG\": 0.12, \"bas\": \"alti_kose\", "
               "\"FM_N\": 40000.0, \"MA_Nm\": 80.0, \"As\": 84.27, \"Rp02\": 640.0}")
               .nesne();
  civata::Sonuc s = civata::hesapla(b);
  const fs::path pdf = klasor() / "tablo.pdf";
  const int sayfa = rapor::civata_yaz(s, pdf);
  EXPECT_GE(sayfa, 1);
  // Starts at -1 so that the check below cannot pass unless komut stores a status of 0.
  int durum = -1;
  komut("qpdf --check " + tirnak(pdf) + " >/dev/null 2>&1", &durum);
  EXPECT_EQ(durum, 0);
  const std::string t = bitisik(pdf);
  for (const char* bolum : {"1. Yöntem", "2. Cıvata", "3. Yükler", "4. Dirençler (cıvata başına)",
                            "5. Cıvata başına sonuç", "6. Karar", "7. Uyarılar"})
    EXPECT_TRUE(var(t, bolum)) << bolum;
  EXPECT_TRUE(var(t, "4 × M12 8.8 ·"));
  EXPECT_TRUE(var(t, "M12 × 1,75 (iri diş), özellik sınıfı 8.8"));
  EXPECT_TRUE(var(t, "40.000 N — ORVIK TAVREL sıkma tablosundan (μ 0,12, altı köşe baş); sıkma torku M_A 80,0 N·m"));
  EXPECT_TRUE(var(t, "84,3 mm² (ORVIK TAVREL tablosu)"));
  EXPECT_TRUE(var(t, "800 / 640 MPa (akma: ORVIK TAVREL tablosu, ISO 898-1 alt sınırı)"));
  EXPECT_TRUE(var(t, "-4000,0 N (+ çekme)"));
  EXPECT_TRUE(var(t, "12,00 N·m"));
  EXPECT_TRUE(var(t, "0,20, 1 kayma yüzeyi, k_s 1,00"));
  EXPECT_TRUE(var(t, "Yükün kaynağı"));
  EXPECT_TRUE(var(t, "elle girildi"));
  EXPECT_TRUE(var(t, "(α_v 0,6)"));
  EXPECT_TRUE(var(t, "sağlanıyor (≤ 1)"));
  // 0.9·800·84.27/1.25 = 48539.52 N
  EXPECT_TRUE(var(t, "48,54 kN"));
}

TEST(CivataRaporu, ElleOnYukVeYukKaynagi) {
  // The class is written with a comma and must appear that way in the heading, while still being
  // recognised as 8.8: α_v 0,6 is expected as in the test above.
  civata::Baglanti b{"M12", "8,8", {{0, 0}, {80, 0}}};
  // Shared by two bolts this is 1250 N each; against the 48539.52 N resistance worked out above
  // that is 0.026, printed as 0,03.
  b.F_A = 2500;
  b.F_Q = {0, 6812};
  // Takes precedence over the 40000 N of the table row. b.mu stays unset, which is why the report
  // must say that the slip checks are missing.
  b.on_yuk = 20000;
  b.tork = json::oku(
               "{\"boyut\": \"M12\", \"sinif\": \"8.8\", \"muG\": 0.12, \"bas\": \"ozel\", "
               "\"FM_N\": 40000.0, \"MA_Nm\": 80.0, \"As\": 84.27, \"Rp02\": 640.0}")
               .nesne();
  civata::Sonuc s = civata::hesapla(b);
  const fs::path pdf = klasor() / "elle.pdf";
  rapor::civata_yaz(
      s, pdf, {{"Yükün kaynağı", "montaj hesabından (a.velk)"}, {"Bağlantı merkezi", "(0,000; 0,000; 0,000) mm"}});
  const std::string t = bitisik(pdf);
  EXPECT_TRUE(var(t, "2 × M12 8,8 ·"));
  EXPECT_TRUE(var(t, "20.000 N (girilen)"));
  EXPECT_TRUE(var(t, "84,3 mm² (ORVIK TAVREL tablosu)"));  // the row still gives A_s
  EXPECT_TRUE(var(t, "verilmedi (kayma kanıtları yok)"));
  EXPECT_TRUE(var(t, "(α_v 0,6)"));
  EXPECT_TRUE(var(t, "montaj hesabından (a.velk)"));
  // The source row passed to civata_yaz has to replace the default text, not stand beside it.
  EXPECT_FALSE(var(t, "elle girildi"));
  // Per bolt: 1250 N axial, 3406 N shear, as the example row reads.
  EXPECT_TRUE(var(
      t, "Cıvata 2 (u 80,0; v 0,0 mm) eksenel 1.250 N, kesme 3.406 N — kullanım oranları: çekme (F_t / F_t,Rd) 0,03"));
}

// The method note gives the axial bending term the program used: the principal-axis form where
// the group's product of inertia is zero, the general form where it is not (three bolts in an L:
// centre (100/3, 100/3), Σr_u r_v = −10 000/3).
TEST(CivataRaporu, YontemNotuAtaletCarpimiyla) {
  const std::string asal = "M_u r_v,i / Σr_v² − M_v r_u,i / Σr_u²";
  const std::string genel = "[r_v,i (M_u Σr_u² + M_v Σr_u r_v) − r_u,i (M_v Σr_v² + M_u Σr_u r_v)]";
  struct Durum {
    std::vector<civata::Cift> konumlar;
    bool asal_mi;
  };
  // For the square the products r_u r_v are 2500, -2500, -2500 and 2500, which sum to zero. For
  // the L they are 1111.1, -2222.2 and -2222.2, which sum to -3333.3.
  for (const Durum& d :
       {Durum{{{50, 50}, {50, -50}, {-50, 50}, {-50, -50}}, true}, Durum{{{0, 0}, {100, 0}, {0, 100}}, false}}) {
    civata::Baglanti b{"m12", "8.8", d.konumlar};
    b.M_u = 1e6;
    const civata::Sonuc s = civata::hesapla(b);
    const fs::path pdf = klasor() / (d.asal_mi ? "asal.pdf" : "genel.pdf");
    rapor::civata_yaz(s, pdf);
    const std::string t = bitisik(pdf);
    // Both forms are looked for in both reports, so a note that printed the two together would
    // fail.
    EXPECT_EQ(var(t, asal), d.asal_mi);
    EXPECT_EQ(var(t, genel), !d.asal_mi);
  }
}
