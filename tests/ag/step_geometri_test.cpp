// Geometry that contradicts its topology in a STEP file: the file's tolerance read with its unit,
// files edited so that a radius, a vertex or an edge's sense no longer fits the rest, and faces
// stored against their shell, read against the shapes they come from.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/temel/dosya.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;

namespace {

const double PI = 3.14159265358979323846;

std::string fikstur(const std::string& ad) { return std::string(KMQ_FIKSTUR) + "/" + ad; }
std::string kosebent() { return std::string(KMQ_KAYNAK) + "/ornekler/kosebent.step"; }

// ---------------------------------------------------------------- the file's tolerance

TEST(StepToleransi, BirimiyleMilimetre) {
  const std::string mm = "#9=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";
  const struct {
    std::string metin;
    double mm;
  } durumlar[] = {
      {mm + "#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#9,'distance_accuracy_value','');", 1e-7},
      // metres, and the spaces and line breaks of another exporter
      {"#42904=(\nLENGTH_UNIT()\nNAMED_UNIT(*)\nSI_UNIT($,.METRE.)\n);\n"
       "#42901=UNCERTAINTY_MEASURE_WITH_UNIT (LENGTH_MEASURE( 0.000159 ),#42904,'DISTANCE_ACCURACY_VALUE','x');",
       0.159},
      // inches: a unit converted from the millimetre
      {mm + "#35403=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#9);\n"
            "#35400=(CONVERSION_BASED_UNIT('inch',#35403)LENGTH_UNIT()NAMED_UNIT(#35399));\n"
            "#35395=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.000393700787401575),\n#35400,'D',\n'x; y');",
       0.01},
      // several contexts: the largest
      {mm + "#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#9,'','');\n"
            "#8=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.002),#9,'','');",
       0.002},
      // none, a unit we do not know, a value that is no tolerance: the kernel's own
      {mm, 1e-7},
      {"#9=(NAMED_UNIT(*)SI_UNIT($,.RADIAN.));\n#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.5),#9,'','');", 1e-7},
      {mm + "#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(-1.),#9,'','');", 1e-7},
      {mm + "#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.01),#99,'','');", 1e-7},
  };
  for (const auto& d : durumlar) EXPECT_NEAR(ortak::step_toleransi(d.metin), d.mm, 1e-12 * d.mm) << d.metin;
  EXPECT_NEAR(ortak::step_toleransi(kmq::dosya::oku(kosebent())), 1e-7, 1e-19);
}

// ---------------------------------------------------------------- edited files

// The file's text with record `eski` (whole, up to its ';') replaced by `yeni`.
std::string degistir(const std::string& dosya, const std::string& eski, const std::string& yeni) {
  std::string t = kmq::dosya::oku(dosya);
  const size_t i = t.find(eski);
  if (i == std::string::npos) ADD_FAILURE() << dosya << ": " << eski << " yok";
  if (i != std::string::npos) t.replace(i, eski.size(), yeni);
  return t;
}

std::string hata_metni(const fs::path& yol, std::vector<Kati>& k) {
  try {
    k = step_oku(yol);
  } catch (const AgHatasi& e) {
    return e.what();
  }
  return {};
}

// A radius or a vertex that no longer fits the curves and faces around it: refused naming the
// face when the kernel's reading is another face than the file's (volume 241 486 mm³ and face 6
// 3 840 mm² instead of 239 797 and 3 680 for the bracket's hole radius 1e308; a face of twice its
// area for a vertex 1e-4 mm off with a tolerance of 1e-7, as the kernel reads it; the bent bar's
// arc dropped, 8 114 mm³ instead of 10 153), read with a note naming the faces when the gap is
// small for them; a full circle's sense flipped makes the cylinder's side wind twice round its
// surface (volume 8 976 instead of 12 566). Slips of a few hundred tolerances read as they stand.
TEST(StepGeometri, CelisenYaricapVeKoseler) {
  const std::string yay = "#146 = CIRCLE('',#147,8.);";
  const std::string kose = "#58 = CARTESIAN_POINT('',(-1.7763568394E-15,8.,0.));";
  const std::string levha_kose = "#25 = CARTESIAN_POINT('',(0.,0.,10.));";
  const std::string silindir_yay = "#20 = ORIENTED_EDGE('',*,*,#21,.F.);";
  enum Beklenen { RET, NOT, AYNI };
  const struct {
    std::string dosya, eski, yeni;
    Beklenen beklenen;
    std::string metin;  // in the refusal or the note
  } durumlar[] = {
      {kosebent(), yay, "#146 = CIRCLE('',#147,1e+308);", RET,
       "Katı 1, yüz 3: bir köşesi kenarının eğrisinden 11,3 mm"},
      {kosebent(), yay, "#146 = CIRCLE('',#147,0.);", RET, "Katı 1, yüz 3: bir köşesi"},
      {kosebent(), yay, "#146 = CIRCLE('',#147,-0.);", RET, "Katı 1, yüz 3: bir köşesi"},
      {kosebent(), yay, "#146 = CIRCLE('',#147,1e-320);", RET, "Katı 1, yüz 3: bir köşesi"},
      {kosebent(), kose, "#58 = CARTESIAN_POINT('',(9.999999999822365e-05,8.,0.));", RET, "Katı 1, yüz 1: bir köşesi"},
      // the kernel drops the bend's arc of radius 0 and joins its vertices across the bar
      {fikstur("cubuk_bukum.step"), "#514 = CIRCLE('',#515,5.);", "#514 = CIRCLE('',#515,0.);", RET,
       "Katı 1, yüz 3: bir köşesi komşu kenarlarıyla ancak 5 mm'lik açıklıkla birleşiyor"},
      {kosebent(), yay, "#146 = CIRCLE('',#147,8.8);", NOT,
       "yüzler 2, 3: köşeleri kenar eğrilerinden 0,8 mm uzakta (dosyanın toleransı 1e-07 mm)"},
      {fikstur("levha_delikli.step"), levha_kose, "#25 = CARTESIAN_POINT('',(1.0,0.,10.));", NOT,
       "yüzler 1, 2, 3: köşeleri kenar eğrilerinden 1 mm uzakta"},
      {fikstur("silindir_r10_h40.step"), silindir_yay, "#20 = ORIENTED_EDGE('',*,*,#21,.T.);", RET,
       "Katı 1, yüz 1: sınırı yüzeyinin çevresini birden çok kez dolanıyor"},
      {fikstur("silindir_r10_h40.step"), "#21 = EDGE_CURVE('',#22,#22,#24,.T.);",
       "#21 = EDGE_CURVE('',#22,#22,#24,.F.);", RET, "Katı 1, yüz 1: sınırı yüzeyinin"},
      {kosebent(), kose, "#58 = CARTESIAN_POINT('',(3.E-05,8.,0.));", AYNI, ""},
      {kosebent(), kose, "#58 = CARTESIAN_POINT('',(1.E-06,8.,0.));", AYNI, ""},
  };
  test_yardimci::GeciciKlasor klasor("kmq_step_geometri");
  int n = 0;
  for (const auto& d : durumlar) {
    const std::vector<Kati> dogru = step_oku(d.dosya);
    ASSERT_EQ(dogru.size(), 1u);
    const fs::path yol = klasor.yol / ("d" + std::to_string(n++) + ".step");
    std::ofstream(yol, std::ios::binary) << degistir(d.dosya, d.eski, d.yeni);
    std::vector<Kati> k;
    const std::string hata = hata_metni(yol, k);
    const std::string ne = d.yeni;
    if (d.beklenen == RET) {
      EXPECT_NE(hata.find("STEP dosyası okunamadı: " + yol.string() + " — " + d.metin), std::string::npos)
          << ne << ": " << hata;
      continue;
    }
    ASSERT_EQ(hata, "") << ne;
    ASSERT_EQ(k.size(), 1u) << ne;
    EXPECT_EQ(k[0].yuzler.size(), dogru[0].yuzler.size()) << ne;
    if (d.beklenen == AYNI) {
      EXPECT_TRUE(k[0].onarimlar.empty()) << ne << ": " << (k[0].onarimlar.empty() ? "" : k[0].onarimlar[0]);
      EXPECT_NEAR(k[0].hacim, dogru[0].hacim, 1e-6 * dogru[0].hacim) << ne;
      continue;
    }
    std::string notlar;
    for (const std::string& o : k[0].onarimlar) notlar += o + "\n";
    EXPECT_NE(notlar.find(d.metin), std::string::npos) << ne << ": " << notlar;
  }
}

// The notes of a solid, one a line.
std::string notlari(const Kati& k) {
  std::string s;
  for (const std::string& o : k.onarimlar) s += o + "\n";
  return s;
}

// A face stored against its shell (its sense flag flipped) is turned by the reader to agree with
// its neighbours: named in a note, its number and the part kept. A closed surface of one face
// whose flag reads reversed is turned as a whole, which moves no face against another: no note.
TEST(StepGeometri, TersYazilanYuzNotlu) {
  const struct {
    std::string dosya, eski, yeni;
    std::string metin;  // the note, empty for none
  } durumlar[] = {
      {fikstur("bspline_kutu.step"), "#17 = ADVANCED_FACE('',(#18),#31,.F.);", "#17 = ADVANCED_FACE('',(#18),#31,.T.);",
       "yüz 1: dosyada kabuğuna ters yönde yazılmış; yönü çevrildi\n"},
      {fikstur("bspline_kutu.step"), "#17 = ADVANCED_FACE('',(#18),#31,.F.);", "#17 = ADVANCED_FACE('',(#18),#31,.F.);",
       ""},
      // the fixture's own torus face stored against its shell
      {fikstur("cubuk_ters_yuz.step"), "#157 = ADVANCED_FACE(", "#157 = ADVANCED_FACE(",
       "yüz 3: dosyada kabuğuna ters yönde yazılmış; yönü çevrildi\n"},
      {fikstur("elipsoid_a20_b10.step"), "#17 = ADVANCED_FACE('',(#18),#22,.F.);",
       "#17 = ADVANCED_FACE('',(#18),#22,.T.);", ""},
      {fikstur("elipsoid_a20_b10.step"), "#17 = ADVANCED_FACE('',(#18),#22,.F.);",
       "#17 = ADVANCED_FACE('',(#18),#22,.F.);", ""},
  };
  test_yardimci::GeciciKlasor klasor("kmq_ters_yuz");
  int n = 0;
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.dosya + ": " + d.yeni);
    const fs::path yol = klasor.yol / ("d" + std::to_string(n++) + ".step");
    std::ofstream(yol, std::ios::binary) << degistir(d.dosya, d.eski, d.yeni);
    const std::vector<Kati> k = step_oku(yol);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(notlari(k[0]), d.metin);
  }
}

// An edge's curve stored against its sense on a torus: the face then reads the long way round
// its tube (the bar's bend 1 216 mm³ instead of 10 153, the shaft's shoulder fillet 735,7 mm²
// instead of 211,7) with its vertices on their curves and its boundary below one turn. The
// reader turns the face, which then folds onto its neighbours along their common edge, and no
// other arc between its vertices unfolds it: refused naming them.
TEST(StepGeometri, TersEgriliYuzKatlanir) {
  const struct {
    std::string dosya, eski, yeni;
    std::string metin;
  } durumlar[] = {
      {fikstur("mil_omuzlu.step"), "#89 = EDGE_CURVE('',#22,#90,#92,.T.);", "#89 = EDGE_CURVE('',#22,#90,#92,.F.);",
       "Katı 1, yüz 2 dosyada kabuğuna ters yönde yazılmış; çevrilince ortak kenarlarında yüz 1, yüz 4 üzerine "
       "katlanıyor (CAD dosyasında bir kenar eğrisinin yönü ters yazılmış olabilir)."},
      // the fixture's own turned face 3 folds onto the broken face 8 too, and is named first
      {fikstur("cubuk_ters_yuz.step"), "#161 = EDGE_CURVE('',#88,#162,#164,.T.);",
       "#161 = EDGE_CURVE('',#88,#162,#164,.F.);", "Katı 1, yüz 3 dosyada kabuğuna ters yönde yazılmış; çevrilince"},
  };
  test_yardimci::GeciciKlasor klasor("kmq_ters_egri");
  int n = 0;
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.dosya + ": " + d.yeni);
    const fs::path yol = klasor.yol / ("d" + std::to_string(n++) + ".step");
    std::ofstream(yol, std::ios::binary) << degistir(d.dosya, d.eski, d.yeni);
    std::vector<Kati> k;
    const std::string hata = hata_metni(yol, k);
    EXPECT_NE(hata.find("STEP dosyası okunamadı: " + yol.string() + " — " + d.metin), std::string::npos) << hata;
    // The intact fixture's faces fold nowhere.
    const std::vector<Kati> dogru = step_oku(d.dosya);
    for (size_t y = 1; y <= dogru[0].yuzler.size(); ++y)
      EXPECT_TRUE(ortak::katlanan_komsular(*dogru[0].sekil, static_cast<int>(y)).empty()) << "yüz " << y;
  }
}

// Arcs that run round the other half of their circles from the one the loops using them tell,
// their face's boundary closing all the same: the face lies on the wrong side of its circle and
// folds onto its neighbours along its straight edges. The stepped slot's end at x = 40, both
// rims' vertices swapped in the file, read inside the slot (centre x 37,5, 11 335 mm³ with the
// step split in two faces, 16 faces); a cutout's corner fillet r 0,5 whose edge curve's sense
// is flipped, the long way round (3,5 mm² instead of 1,2) and then refused as turned and folding.
// Both read with the circles' other arcs, as the parts they are.
TEST(StepGeometri, KatlananYuzunYaylariOburYanda) {
  const double kare = 1.5 * (62.0 * 62.0 - 9.0 * (14.0 * 14.0 - (4.0 - PI) * 0.5 * 0.5));
  const struct {
    std::string dosya, eski, yeni;
    size_t yuz;
    double hacim;
    std::string notlar;
  } durumlar[] = {
      {fikstur("levha_oluklu_yay_ters.step"), "", "", 15,
       60.0 * 40 * 5 - (20.0 * 8 + PI * 4 * 4) * 3 - (20.0 * 4 + PI * 2 * 2) * 2,
       "yüz 7 ile yüz 3 arasındaki yaylar çemberin öbür yanına alındı\n"
       "yüz 7 ile yüz 15 arasındaki yaylar çemberin öbür yanına alındı\n"
       "yüz 16 (yüz 15'in üzerindeki deri) çıkarıldı, sınırı yüz 15'de delik oldu\n"},
      {fikstur("levha_kare_delikli.step"), "#3431 = EDGE_CURVE('',#3432,#3434,#3436,.T.);",
       "#3431 = EDGE_CURVE('',#3432,#3434,#3436,.F.);", 78, kare,
       "yüz 55 ile yüz 5 arasındaki yaylar çemberin öbür yanına alındı\n"},
  };
  test_yardimci::GeciciKlasor klasor("kmq_katlanan_yay");
  int n = 0;
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.dosya + ": " + d.yeni);
    const fs::path yol = klasor.yol / ("d" + std::to_string(n++) + ".step");
    std::ofstream(yol, std::ios::binary) << degistir(d.dosya, d.eski, d.yeni);
    const std::vector<Kati> k = step_oku(yol);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(notlari(k[0]), d.notlar);
    ASSERT_EQ(k[0].yuzler.size(), d.yuz);
    EXPECT_NEAR(k[0].hacim / d.hacim, 1.0, 1e-9);
    for (size_t y = 1; y <= d.yuz; ++y)
      EXPECT_TRUE(ortak::katlanan_komsular(*k[0].sekil, static_cast<int>(y)).empty()) << "yüz " << y;
  }
  // The slot's ends outside it: half cylinders of r 4 over z 2..5 centred 8 / pi beyond their
  // circles, and the step a ring of the two slots' areas between them.
  const std::vector<Kati> k = step_oku(klasor.yol / "d0.step");
  ASSERT_EQ(k.size(), 1u);
  const std::array<double, 2> uclar = {20.0 - 8.0 / PI, 40.0 + 8.0 / PI};
  for (size_t i = 0; i < 2; ++i) {
    const Yuz& y = k[0].yuzler[i == 0 ? 8 : 6];
    EXPECT_EQ(y.tur, "silindir");
    EXPECT_NEAR(y.alan, PI * 4 * 3, 1e-9 * PI * 4 * 3);
    EXPECT_NEAR(y.merkez[0], uclar[i], 1e-6) << "yüz " << (i == 0 ? 9 : 7);
    EXPECT_NEAR(y.merkez[2], 3.5, 1e-6);
  }
  const Yuz& basamak = k[0].yuzler[14];
  EXPECT_NEAR(basamak.alan, (20.0 * 8 + PI * 16) - (20.0 * 4 + PI * 4), 1e-6);
  EXPECT_NEAR(basamak.merkez[2], 2.0, 1e-9);
}

// The fixtures as written read with no note and the volumes of their closed forms; the bracket,
// whose arcs the exporter left within 3e-15 mm of its vertices, too.
TEST(StepGeometri, SaglamDosyalarNotsuz) {
  const struct {
    std::string dosya;
    double hacim;
  } durumlar[] = {
      {fikstur("silindir_r10_h40.step"), PI * 10 * 10 * 40},
      {fikstur("levha_delikli.step"), 100.0 * 60 * 10 - PI * 3 * 3 * 10},
      {fikstur("kutu_100x50x10.step"), 100.0 * 50 * 10},
      {fikstur("kure_r15.step"), 4.0 / 3 * PI * 15 * 15 * 15},
      {fikstur("elipsoid_a20_b10.step"), 4.0 / 3 * PI * 10 * 10 * 20},
      {fikstur("mil_omuzlu.step"), NAN},
      {fikstur("levha_kare_delikli.step"), NAN},
      {kosebent(), NAN},
  };
  for (const auto& d : durumlar) {
    const std::vector<Kati> k = step_oku(d.dosya);
    ASSERT_EQ(k.size(), 1u) << d.dosya;
    EXPECT_TRUE(k[0].onarimlar.empty()) << d.dosya;
    if (!std::isnan(d.hacim)) {
      EXPECT_NEAR(k[0].hacim, d.hacim, 1e-4 * d.hacim) << d.dosya;
    }
  }
}

}  // namespace
