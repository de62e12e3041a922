// STEP reading, face records, face geometry query, concave radii and the geometry fingerprint,
// on the STEP fixtures written at build time.
#include <gtest/gtest.h>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Controller.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <signal.h>
#include <unistd.h>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/metin.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;

namespace {

const double PI = 3.14159265358979323846;

std::string fikstur(const std::string& ad) { return std::string(KMQ_FIKSTUR) + "/" + ad; }

std::string hata_metni(const std::function<void()>& f) {
  try {
    f();
  } catch (const AgHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

double toplam_alan(const Kati& k) {
  double a = 0;
  for (const auto& y : k.yuzler) a += y.alan;
  return a;
}

std::multiset<std::string> turler(const Kati& k) {
  std::multiset<std::string> t;
  for (const auto& y : k.yuzler) t.insert(y.tur);
  return t;
}

const Yuz& tur_yuzu(const Kati& k, const std::string& tur) {
  for (const auto& y : k.yuzler)
    if (y.tur == tur) return y;
  throw std::runtime_error("yok: " + tur);
}

}  // namespace

TEST(StepOku, FiksturlerKapaliBicimlerle) {
  const double e2 = std::sqrt(1.0 - 0.25);  // spheroid eccentricity, b/a = 1/2
  struct Durum {
    std::string dosya;
    std::multiset<std::string> tur;
    double hacim, alan;
  };
  const std::vector<Durum> durumlar = {
      {"kutu_200x20x20.step", {"düzlem", "düzlem", "düzlem", "düzlem", "düzlem", "düzlem"}, 80000, 16800},
      {"kutu_100x50x10.step", {"düzlem", "düzlem", "düzlem", "düzlem", "düzlem", "düzlem"}, 50000, 13000},
      {"silindir_r10_h40.step", {"silindir", "düzlem", "düzlem"}, PI * 100 * 40, 2 * PI * 10 * 40 + 2 * PI * 100},
      {"kure_r15.step", {"küre"}, 4.0 / 3 * PI * 3375, 4 * PI * 225},
      {"koni_r10_r5_h20.step",
       {"koni", "düzlem", "düzlem"},
       PI * 20 / 3 * (100 + 50 + 25),
       PI * 15 * std::sqrt(25.0 + 400.0) + PI * (100 + 25)},
      {"simit_R20_r5.step", {"simit"}, 2 * PI * PI * 20 * 25, 4 * PI * PI * 20 * 5},
      {"elipsoid_a20_b10.step",
       {"diğer"},
       4.0 / 3 * PI * 100 * 20,
       2 * PI * 100 * (1 + 20.0 / (10 * e2) * std::asin(e2))},
      {"levha_delikli.step",
       {"düzlem", "düzlem", "düzlem", "düzlem", "düzlem", "düzlem", "silindir"},
       60000 - PI * 9 * 10,
       2 * (6000 - 9 * PI) + 2 * (1000 + 600) + 2 * PI * 3 * 10},
      {"bspline_kutu.step", {"serbest", "serbest", "serbest", "serbest", "serbest", "serbest"}, 6000, 2200},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.dosya);
    auto k = step_oku(fikstur(d.dosya));
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].no, 1);
    EXPECT_EQ(turler(k[0]), d.tur);
    EXPECT_NEAR(k[0].hacim / d.hacim, 1.0, 1e-6);
    EXPECT_NEAR(toplam_alan(k[0]) / d.alan, 1.0, 1e-6);
    for (size_t i = 0; i < k[0].yuzler.size(); ++i) {
      const Yuz& y = k[0].yuzler[i];
      EXPECT_EQ(y.no, static_cast<int64_t>(i) + 1);
      EXPECT_EQ(y.normal.has_value(), y.tur == "düzlem");
    }
  }
}

TEST(StepOku, KutununNormalleriDisariBakar) {
  auto k = step_oku(fikstur("kutu_200x20x20.step"));
  const Kati& kati = k[0];
  ASSERT_EQ(kati.yuzler.size(), 6u);
  EXPECT_NEAR(kati.kutu[3] - kati.kutu[0], 200, 1e-6);
  bool alt_var = false;
  for (const auto& y : kati.yuzler) {
    ASSERT_TRUE(y.normal);
    const auto& n = *y.normal;
    EXPECT_NEAR(std::abs(n[0]) + std::abs(n[1]) + std::abs(n[2]), 1.0, 1e-12);  // along an axis
    double d = n[0] * (y.merkez[0] - 100) + n[1] * (y.merkez[1] - 10) + n[2] * (y.merkez[2] - 10);
    EXPECT_GT(d, 0);  // away from the box centre
    if (std::abs(y.merkez[2]) < 1e-9) {
      alt_var = true;
      EXPECT_EQ(n, (std::array<double, 3>{0, 0, -1}));
    }
  }
  EXPECT_TRUE(alt_var);
}

TEST(StepOku, UcKatiSirayla) {
  auto k = step_oku(fikstur("uc_kati.step"));
  ASSERT_EQ(k.size(), 3u);
  const double hacim[3] = {1000, 2000, 3000};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(k[i].no, i + 1);
    EXPECT_NEAR(k[i].hacim, hacim[i], 1e-6);
    ASSERT_EQ(k[i].yuzler.size(), 6u);
    EXPECT_EQ(k[i].yuzler[0].no, 1);
  }
  // Reading again gives the same numbering.
  auto k2 = step_oku(fikstur("uc_kati.step"));
  for (int i = 0; i < 3; ++i)
    for (size_t j = 0; j < 6; ++j) EXPECT_EQ(k[i].yuzler[j].merkez, k2[i].yuzler[j].merkez);
}

namespace {
// An assembly of box A 10 × 20 × 30 and box B 1 × 2 × 3, written by the kernel's writer with B
// placed 50.8 along x, its length unit then turned to the inch in B's own representation context
// (B is 1 × 2 × 3 in). With ust_inc the assembly's own context is in inches too, A placed 1 in
// along x and B 2 in.
std::string birimli_montaj(const fs::path& klasor, bool ust_inc) {
  STEPControl_Controller::Init();
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));  // the writer's statistics
  Handle(TDocStd_Document) belge;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", belge);
  const Handle(XCAFDoc_ShapeTool) st = XCAFDoc_DocumentTool::ShapeTool(belge->Main());
  const TDF_Label ust = st->NewShape();
  gp_Trsf a, b;
  a.SetTranslation(gp_Vec(ust_inc ? 25.4 : 0.0, 0, 0));
  b.SetTranslation(gp_Vec(50.8, 0, 0));
  st->AddComponent(ust, st->AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false), TopLoc_Location(a));
  st->AddComponent(ust, st->AddShape(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), false), TopLoc_Location(b));
  st->UpdateAssemblies();
  STEPCAFControl_Writer w;
  const fs::path ham = klasor / "ham.step";
  if (!w.Transfer(belge, STEPControl_AsIs) || w.Write(ham.string().c_str()) != IFSelect_RetDone) return {};
  std::string m = kmq::dosya::oku(ham);
  // The length unit of the context of the n-th representation of that kind (from 0): the first
  // unit its context assigns, turned to the inch (its new entities numbered from ek).
  auto inc_yap = [&m](const std::string& tur, int n, int ek) {
    const std::regex temsil("= " + tur + "\\('',\\([^)]*\\),#(\\d+)\\);");
    auto it = std::sregex_iterator(m.begin(), m.end(), temsil);
    for (int i = 0; i < n && it != std::sregex_iterator(); ++i) ++it;
    if (it == std::sregex_iterator()) return false;
    std::smatch u;
    if (!std::regex_search(
            m, u, std::regex("#" + (*it)[1].str() + " = \\([^;]*GLOBAL_UNIT_ASSIGNED_CONTEXT\\s*\\(\\s*\\(#(\\d+)")))
      return false;
    const std::string mm = "#" + u[1].str() + " = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );";
    const size_t i = m.find(mm);
    if (i == std::string::npos) return false;
    const std::string e = "#" + std::to_string(ek);
    m.replace(i, mm.size(),
              "#" + u[1].str() + " = ( CONVERSION_BASED_UNIT('INCH'," + e + "1) LENGTH_UNIT() NAMED_UNIT(" + e +
                  "2) );\n" + e + "1 = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4)," + e + "3);\n" + e +
                  "2 = DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n" + e +
                  "3 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );");
    return true;
  };
  if (!inc_yap("ADVANCED_BREP_SHAPE_REPRESENTATION", 1, 900)) return {};
  if (ust_inc) {
    if (!inc_yap("SHAPE_REPRESENTATION", 0, 910)) return {};
    for (const auto& [mm, inc] :
         {std::pair<std::string, std::string>{"(25.4,0.,0.)", "(1.,0.,0.)"}, {"(50.8,0.,0.)", "(2.,0.,0.)"}}) {
      const size_t i = m.find(mm);
      if (i == std::string::npos) return {};
      m.replace(i, mm.size(), inc);
    }
  }
  const fs::path yol = klasor / (ust_inc ? "montaj_inc.step" : "montaj_mm.step");
  test_yardimci::yaz_(yol, m);
  return yol.string();
}
}  // namespace

// An assembly whose solids come in different length units (a representation context in
// millimetres, another in inches) is read in millimetres: the volumes and places by hand.
TEST(StepOku, BirimleriFarkliMontajMilimetreOkunur) {
  const test_yardimci::GeciciKlasor klasor("kmq_birimli_montaj");
  const double inc = 25.4;
  struct Durum {
    bool ust_inc;
    double a_x;  // where A starts along x (mm)
  };
  for (const auto& [ust_inc, a_x] : {Durum{false, 0.0}, Durum{true, inc}}) {
    SCOPED_TRACE(ust_inc ? "montaj inç" : "montaj mm");
    const std::string yol = birimli_montaj(klasor.yol, ust_inc);
    ASSERT_FALSE(yol.empty());
    const std::vector<Kati> k = step_oku(yol);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_NEAR(k[0].hacim / 6000.0, 1.0, 1e-9);
    EXPECT_NEAR(k[1].hacim / (6.0 * inc * inc * inc), 1.0, 1e-9);
    const std::array<double, 6> a = {a_x, 0, 0, a_x + 10, 20, 30}, b = {2 * inc, 0, 0, 3 * inc, 2 * inc, 3 * inc};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(k[0].kutu[i], a[i], 1e-3) << i;
      EXPECT_NEAR(k[1].kutu[i], b[i], 1e-3) << i;
    }
  }
}

// While a holder lives, the next reading of the same bytes is handed the solids read before it,
// once; a file changed in between is read afresh (never the old solids).
TEST(StepOku, TutucuAyniBaytlariBirKezVerir) {
  const fs::path dizin = fs::temp_directory_path() / ("kmq_tutucu_" + std::to_string(::getpid()));
  fs::create_directories(dizin);
  const fs::path a = dizin / "a.step";
  fs::copy_file(fikstur("uc_kati.step"), a, fs::copy_options::overwrite_existing);
  EXPECT_NE(step_oku(a)[0].sekil, step_oku(a)[0].sekil);  // no holder: each reading its own
  {
    const OkumaTutucu t;
    const std::vector<Kati> k1 = step_oku(a);
    const std::vector<Kati> k2 = step_oku(a);
    ASSERT_EQ(k2.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(k2[i].sekil, k1[i].sekil);
    EXPECT_NE(step_oku(a)[0].sekil, k1[0].sekil);  // handed once only
    // Changed on disk between two readings: read afresh.
    step_oku(a);
    fs::copy_file(fikstur("kutu_200x20x20.step"), a, fs::copy_options::overwrite_existing);
    const std::vector<Kati> k3 = step_oku(a);
    ASSERT_EQ(k3.size(), 1u);
    EXPECT_NEAR(k3[0].hacim, 80000.0, 1e-6);
  }
  fs::copy_file(fikstur("uc_kati.step"), a, fs::copy_options::overwrite_existing);
  const std::vector<Kati> k4 = step_oku(a);
  EXPECT_NE(step_oku(a)[0].sekil, k4[0].sekil);  // the holder gone: nothing kept
  fs::remove_all(dizin);
}

TEST(StepOku, UcHataMesaji) {
  const std::string yok = fikstur("olmayan.step");
  EXPECT_EQ(hata_metni([&] { step_oku(yok); }), "STEP dosyası yok: " + yok);
  EXPECT_EQ(hata_metni([&] { step_oku(KMQ_FIKSTUR); }),
            std::string("STEP dosyası yerinde bir klasör var: ") + KMQ_FIKSTUR);
  EXPECT_EQ(hata_metni([&] { step_oku("/dev/null"); }), "STEP dosyası yerinde bir aygıt var: /dev/null");
  const std::string bozuk = fikstur("step_degil.step");
  EXPECT_EQ(hata_metni([&] { step_oku(bozuk); }), "STEP dosyası okunamadı: " + bozuk);
  EXPECT_EQ(hata_metni([&] { step_oku(fikstur("kabuk.step")); }),
            "STEP dosyasında katı yok (yalnız yüzey ya da tel çizim olabilir).");
}

// An assembly whose parts are other files: products with their documents, no shape.
const char* const DIS_BASLANTILI = R"(ISO-10303-21;
HEADER;
FILE_DESCRIPTION(('montaj'),'2;1');
FILE_NAME('montaj.stp','2026-01-01T00:00:00',(''),(''),'','','');
FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));
ENDSEC;
DATA;
#1 = APPLICATION_CONTEXT('core data for automotive mechanical design processes');
#2 = APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000,#1);
#3 = PRODUCT_CONTEXT('',#1,'mechanical');
#4 = PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');
#5 = PRODUCT('montaj','montaj','',(#3));
#6 = PRODUCT_DEFINITION_FORMATION('','',#5);
#7 = PRODUCT_DEFINITION('design','',#6,#4);
#10 = PRODUCT('parca1','parca1','',(#3));
#11 = PRODUCT_DEFINITION_FORMATION('','',#10);
#12 = PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('design','',#11,#4,(#13));
#13 = DOCUMENT_FILE('parca1.stp','',#14,'','','');
#14 = DOCUMENT_TYPE('');
#15 = NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','parca1','',#7,#12,$);
ENDSEC;
END-ISO-10303-21;
)";

// Damaged STEP files made from the box fixture: none may stop the process; each gives one
// sentence of the reader.
TEST(StepOku, BozukDosyalarTekCumle) {
  std::string kutu;
  {
    std::ifstream g(fikstur("kutu_100x50x10.step"), std::ios::binary);
    std::stringstream ss;
    ss << g.rdbuf();
    kutu = ss.str();
  }
  auto degistir = [](std::string s, const std::string& eski, const std::string& yeni) {
    const size_t i = s.find(eski);
    EXPECT_NE(i, std::string::npos) << eski;
    if (i != std::string::npos) s.replace(i, eski.size(), yeni);
    return s;
  };
  std::string zincir = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
  for (int i = 1; i <= STEP_EN_DERIN + 1; ++i)
    zincir += "#" + std::to_string(i) + "=REPRESENTATION_ITEM_X('',#" + std::to_string(i + 1) + ");\n";
  zincir += "#" + std::to_string(STEP_EN_DERIN + 2) + "=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n";
  std::string rastgele(4096, '\0');
  uint32_t x = 12345;
  for (char& c : rastgele) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  const std::string okunamadi = "STEP dosyası okunamadı: ";
  const std::string kati_yok = "STEP dosyasında katı yok (yalnız yüzey ya da tel çizim olabilir).";
  // The box with an edge lost: the solid is named, not dropped.
  const std::string acik =
      " — Katı 1 kapalı değil: yüzeyinde yalnız bir yüze ait kenarlar var (CAD dosyasında katının "
      "bir yüzü eksik olabilir).";
  const std::string dis_baslanti =
      "STEP dosyasında katı yok: montajın parçaları başka dosyalarda (dosya yalnız onlara başvuruyor); "
      "parçaları içeren STEP dosyasını açın.";
  struct Durum {
    const char* ad;
    std::string icerik;
    std::string beklenen;  // full sentence; the path is put after okunamadi
  };
  const std::vector<Durum> durumlar = {
      {"bilinmeyen", degistir(kutu, "#27 = LINE(", "#27 = LINEX("), acik},
      // The kernel leaves the solid out: it is named.
      {"arguman_sayisi",
       degistir(kutu, "#23 = CARTESIAN_POINT('',(0.,0.,0.));", "#23 = CARTESIAN_POINT('',(0.,0.,0.),3.);"),
       " — dosyadaki 1 katıdan Katı 1 (#15 MANIFOLD_SOLID_BREP) okunamadı (CAD çekirdeği onu aktarmadı)."},
      {"kendine_kenar", degistir(kutu, "#20 = ORIENTED_EDGE('',*,*,#21,.F.);", "#20 = ORIENTED_EDGE('',*,*,#20,.F.);"),
       " — #20 varlığı kendine başvuruyor."},
      {"kendine_dongu",
       degistir(kutu, "#19 = EDGE_LOOP('',(#20,#55,#83,#111));", "#19 = EDGE_LOOP('',(#20,#55,#83,#19));"),
       " — #19 varlığı kendine başvuruyor."},
      {"kendine_yuz",
       degistir(kutu, "#17 = ADVANCED_FACE('',(#18),#32,.F.);", "#17 = ADVANCED_FACE('',(#18),#17,.F.);"),
       " — #17 varlığı kendine başvuruyor."},
      // #21 -> #26 -> #27 -> ... -> #21: a loop through three records; a '#21' inside a string or
      // a comment is no reference.
      {"dolayli_dongu",
       degistir(degistir(kutu, "#28 = CARTESIAN_POINT('',(0.,0.,0.));",
                         "#28 = CARTESIAN_POINT('#28 /*',(0.,0.,0.)) /* #28 */;"),
                "#29 = VECTOR('',#30,1.);", "#29 = VECTOR('',#21,1.);"),
       " — #21 varlığı kendine başvuruyor."},
      {"sarkan", degistir(kutu, "#21 = EDGE_CURVE('',#22,#24,#26,.T.);", "#21 = EDGE_CURVE('',#22,#24,#9999,.T.);"),
       " — Katı 1 (#15 MANIFOLD_SOLID_BREP): #21 varlığı dosyada olmayan #9999 varlığına başvuruyor."},
      {"derin_zincir", zincir, " — #2 varlığının başvuru zinciri çok derin."},
      {"rastgele", rastgele, ""},
      // Reading this one recurses without end inside the kernel until the stack is exhausted.
      {"yigin_tasmasi",
       [] {
         std::ifstream g(std::string(KMQ_KAYNAK) + "/tests/fixtures/yigin_tasmasi.step", std::ios::binary);
         std::stringstream ss;
         ss << g.rdbuf();
         return ss.str();
       }(),
       ""},
      {"bos", "", ""},
      // The kernel's healing loops on a coordinate beyond a double: refused from the text.
      {"sonsuz_nokta",
       degistir(kutu, "#23 = CARTESIAN_POINT('',(0.,0.,0.));", "#23 = CARTESIAN_POINT('',(-1.E+400,0.,0.));"),
       " — #23 varlığında sonlu olmayan sayı var (-1.E+400)."},
      {"dev_nokta",
       degistir(kutu, "#25 = CARTESIAN_POINT('',(0.,0.,10.));", "#25 = CARTESIAN_POINT('',(0.,1.E+308,10.));"),
       " — #25 noktasının koordinatı olağan dışı büyük (1.E+308)."},
      {"dis_baslanti", DIS_BASLANTILI, dis_baslanti},
  };
  const fs::path klasor = fs::temp_directory_path() / ("kmq_step_bozuk_" + std::to_string(::getpid()));
  fs::create_directories(klasor);
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const fs::path yol = klasor / (std::string(d.ad) + ".step");
    std::ofstream(yol, std::ios::binary) << d.icerik;
    const std::string m = hata_metni([&] { step_oku(yol); });
    if (d.beklenen == kati_yok || d.beklenen == dis_baslanti)
      EXPECT_EQ(m, d.beklenen);
    else
      EXPECT_EQ(m, okunamadi + yol.string() + d.beklenen);
  }
  fs::remove_all(klasor);
  // The reader still works afterwards.
  EXPECT_EQ(step_oku(fikstur("kutu_100x50x10.step")).size(), 1u);
}

// Reading that does not end (the kernel's healing can loop) is stopped at its time limit with one
// sentence; the next file reads.
TEST(StepOku, SureSiniri) {
  AgArizasi asili;
  asili.okuma = [] {
    for (;;) ::pause();
  };
  asili.okuma_suresi_s = 1.0;
  const std::string kutu = fikstur("kutu_100x50x10.step");
  EXPECT_EQ(hata_metni([&] { step_oku(kutu, asili); }),
            "STEP dosyası okunamadı: " + kutu + " — okuma süre sınırı aşıldı (1 s).");
  ASSERT_EQ(step_oku(kutu).size(), 1u);
  EXPECT_NEAR(step_oku(kutu)[0].hacim, 50000.0, 1e-6);
}

// A reading child that crashes or ends on its own names the reader's failure, not the file; the
// next file reads.
TEST(StepOku, OkuyucuCokerseOkuyucuAdlandirilir) {
  struct Durum {
    std::function<void()> okuma;
    std::string beklenen;  // after the sentence's opening
  };
  const std::string kutu = fikstur("kutu_100x50x10.step");
  const std::vector<Durum> durumlar = {
      {[] { ::signal(SIGABRT, SIG_DFL), ::abort(); }, "çöktü (SIGABRT): " + kutu},
      {[] { std::_Exit(3); }, "beklenmedik biçimde sona erdi (çıkış durumu 3): " + kutu},
  };
  for (const Durum& d : durumlar) {
    AgArizasi ariza;
    ariza.okuma = d.okuma;
    EXPECT_EQ(hata_metni([&] { step_oku(kutu, ariza); }), "CAD çekirdeğinin STEP okuyucusu " + d.beklenen);
  }
  ASSERT_EQ(step_oku(kutu).size(), 1u);
}

// A fault inside a guarded kernel call becomes AgHatasi; the process's signal handlers are the
// same before and after, and interrupt keeps its handler even inside.
TEST(CadKorumasi, SinyalHatayaDonerVeIsleyicilerGeriGelir) {
  auto isleyiciler = [] {
    std::vector<void (*)(int)> v;
    for (int s = 1; s < 32; ++s) {
      struct sigaction a {};
      sigaction(s, nullptr, &a);
      v.push_back(a.sa_handler);
    }
    return v;
  };
  const auto once = isleyiciler();
  std::vector<void (*)(int)> icinde;
  EXPECT_EQ(hata_metni([&] {
              cad_korumali("Deneme", [&] {
                icinde = isleyiciler();
                ::raise(SIGSEGV);
              });
            }),
            "Deneme — CAD çekirdeği hata verdi (OSD_SIGSEGV).");
  EXPECT_NE(icinde[SIGSEGV - 1], once[SIGSEGV - 1]);
  EXPECT_EQ(icinde[SIGINT - 1], once[SIGINT - 1]);
  EXPECT_EQ(isleyiciler(), once);
  // A kernel exception thrown as such.
  EXPECT_EQ(hata_metni([] { cad_korumali("Deneme", [] { throw Standard_Failure("x"); }); }),
            "Deneme — CAD çekirdeği hata verdi (Standard_Failure).");
}

TEST(YuzHaritasi, NumaralamaVeYuzAramasi) {
  auto k = step_oku(fikstur("silindir_r10_h40.step"));
  auto h1 = yuz_haritasi(k[0]);
  auto h2 = yuz_haritasi(k[0]);
  ASSERT_EQ(h1.Extent(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(h1.FindKey(i).IsSame(h2.FindKey(i)));
    EXPECT_EQ(h2.FindIndex(yuz_sekli(k[0], i)), i);
  }
  for (int64_t no : {0, 4}) {
    try {
      yuz_sekli(k[0], no);
      ADD_FAILURE() << "hata bekleniyordu";
    } catch (const HareketHatasi& e) {
      EXPECT_EQ(std::string(e.what()), "Katı 1'in " + std::to_string(no) + ". yüzü yok (3 yüz var).");
    }
  }
}

TEST(YuzGeometrisi, Turlere) {
  auto sil = step_oku(fikstur("silindir_r10_h40.step"))[0];
  for (const auto& y : sil.yuzler) {
    YuzGeometrisi g = yuz_geometrisi(sil, y.no);
    EXPECT_EQ(g.tur, y.tur);
    EXPECT_EQ(g.merkez, y.merkez);
    if (y.tur == "silindir") {
      ASSERT_TRUE(g.donel());
      ASSERT_TRUE(g.eksen && g.yaricap && g.kapsam);
      EXPECT_NEAR(std::abs((*g.eksen)[2]), 1.0, 1e-12);
      EXPECT_NEAR(*g.yaricap, 10.0, 1e-12);
      // extent from the axis location, along the axis' own sense
      double z0 = (*g.eksen_noktasi)[2], s = (*g.eksen)[2];
      std::pair<double, double> beklenen = {std::min((0 - z0) * s, (40 - z0) * s),
                                            std::max((0 - z0) * s, (40 - z0) * s)};
      EXPECT_NEAR(g.kapsam->first, beklenen.first, 1e-9);
      EXPECT_NEAR(g.kapsam->second, beklenen.second, 1e-9);
      EXPECT_NEAR(g.nokta[0], 0, 1e-9);
      EXPECT_NEAR(g.nokta[1], 0, 1e-9);
      EXPECT_NEAR(g.nokta[2], 20, 1e-9);
    } else {
      EXPECT_FALSE(g.donel());
      ASSERT_TRUE(g.eksen);
      EXPECT_EQ(*g.eksen, *y.normal);
      EXPECT_EQ(g.nokta, y.merkez);
      EXPECT_FALSE(g.yaricap || g.kapsam);
    }
    // With the caller's face map: the same result.
    auto h = yuz_haritasi(sil);
    YuzGeometrisi g2 = yuz_geometrisi(sil, y.no, &h);
    EXPECT_EQ(g2.nokta, g.nokta);
    EXPECT_EQ(g2.kapsam, g.kapsam);
  }
  auto koni = step_oku(fikstur("koni_r10_r5_h20.step"))[0];
  YuzGeometrisi gk = yuz_geometrisi(koni, tur_yuzu(koni, "koni").no);
  EXPECT_TRUE(gk.donel() && gk.eksen && gk.kapsam);
  EXPECT_FALSE(gk.yaricap);
  auto kure = step_oku(fikstur("kure_r15.step"))[0];
  YuzGeometrisi gs = yuz_geometrisi(kure, 1);
  EXPECT_NEAR(std::hypot(gs.nokta[0], gs.nokta[1], gs.nokta[2]), 0.0, 1e-9);
  EXPECT_FALSE(gs.eksen || gs.yaricap || gs.eksen_noktasi);
  auto simit = step_oku(fikstur("simit_R20_r5.step"))[0];
  YuzGeometrisi gt = yuz_geometrisi(simit, 1);
  EXPECT_EQ(gt.nokta, gt.merkez);
  EXPECT_FALSE(gt.eksen || gt.donel());
  EXPECT_THROW(yuz_geometrisi(simit, 2), HareketHatasi);
}

TEST(CukurYaricapi, DelikMilVeKavis) {
  auto levha = step_oku(fikstur("levha_delikli.step"))[0];
  auto h = yuz_haritasi(levha);
  for (int i = 1; i <= h.Extent(); ++i) {
    auto R = cukur_yaricapi(TopoDS::Face(h.FindKey(i)));
    if (levha.yuzler[i - 1].tur == "silindir") {
      ASSERT_TRUE(R);
      EXPECT_NEAR(*R, 3.0, 1e-12);  // hole: concave
    } else {
      EXPECT_FALSE(R);  // plane
    }
  }
  // kenar 5: the radius 3 hole gets 0.75; a radius of exactly 2 * kenar is not refined.
  YuzHedefleri t = inceltme_yuzleri(levha, 5.0);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t.begin()->first, tur_yuzu(levha, "silindir").no);
  EXPECT_DOUBLE_EQ(t.begin()->second, 0.75);
  EXPECT_TRUE(inceltme_yuzleri(levha, 1.5).empty());
  EXPECT_DOUBLE_EQ(inceltme_yuzleri(levha, 64.0).begin()->second, 4.0);  // kenar / 16

  auto mil = step_oku(fikstur("mil_omuzlu.step"))[0];
  auto hm = yuz_haritasi(mil);
  int simit = 0;
  for (int i = 1; i <= hm.Extent(); ++i) {
    auto R = cukur_yaricapi(TopoDS::Face(hm.FindKey(i)));
    const std::string& tur = mil.yuzler[i - 1].tur;
    if (tur == "simit") {
      ++simit;
      ASSERT_TRUE(R);
      EXPECT_NEAR(*R, 2.0, 1e-9);  // inner fillet
    } else {
      EXPECT_FALSE(R) << tur;  // outer faces of the shaft and planes
    }
  }
  EXPECT_EQ(simit, 1);
  auto kure = step_oku(fikstur("kure_r15.step"))[0];
  EXPECT_FALSE(cukur_yaricapi(yuz_sekli(kure, 1)));  // convex ball
  auto simit_k = step_oku(fikstur("simit_R20_r5.step"))[0];
  EXPECT_FALSE(cukur_yaricapi(yuz_sekli(simit_k, 1)));
  auto bs = step_oku(fikstur("bspline_kutu.step"))[0];
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(cukur_yaricapi(yuz_sekli(bs, i)));  // flat free-form
  auto el = step_oku(fikstur("elipsoid_a20_b10.step"))[0];
  auto Re = cukur_yaricapi(yuz_sekli(el, 1));  // free form: sharpest curvature, whatever the sign
  ASSERT_TRUE(Re);
  EXPECT_GT(*Re, 0.0);
  EXPECT_LE(*Re, 20.0);
}

TEST(GeometriIzi, IslenmisOrnek) {
  auto k = step_oku(fikstur("kutu_100x50x10.step"));
  std::string metin = geometri_metni(k);
  std::vector<std::string> satir;
  size_t b = 0;
  for (size_t e; (e = metin.find('\n', b)) != std::string::npos; b = e + 1) satir.push_back(metin.substr(b, e - b));
  satir.push_back(metin.substr(b));
  ASSERT_EQ(satir.size(), 8u);
  EXPECT_EQ(satir[0], "kmq-geo-1 1 2");
  EXPECT_EQ(satir[1], "K 1 500000 6");
  int alt = -1;
  for (const auto& y : k[0].yuzler)
    if (std::abs(y.merkez[2]) < 1e-9) alt = static_cast<int>(y.no);
  ASSERT_GT(alt, 0);
  EXPECT_EQ(satir[1 + alt], "Y " + std::to_string(alt) + " düzlem 5000000 5000000 2500000 0 0 0 -10000000");
  std::string iz = geometri_izi(k);
  EXPECT_EQ(iz.size(), 20u);
  EXPECT_EQ(iz.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(geometri_izi(step_oku(fikstur("kutu_100x50x10.step"))), iz);
  // A box 0.01 mm longer gives another fingerprint.
  Kati uzun = kati_bilgisi(1, TopoDS::Solid(BRepPrimAPI_MakeBox(100.01, 50, 10).Shape()));
  EXPECT_NE(geometri_izi({uzun}), iz);
  // A cylinder face line ends with a blank after its centre.
  std::string s = geometri_metni(step_oku(fikstur("silindir_r10_h40.step")));
  EXPECT_NE(s.find(" silindir "), std::string::npos);
  size_t p = s.find("silindir");
  EXPECT_EQ(s[s.find('\n', p) - 1], ' ');
  // The solids' order enters the fingerprint.
  auto uc = step_oku(fikstur("uc_kati.step"));
  auto ters = uc;
  std::reverse(ters.begin(), ters.end());
  EXPECT_NE(geometri_izi(uc), geometri_izi(ters));
}

TEST(GeometriIzi, SayiMetinleri) {
  EXPECT_EQ(normal_metinleri({0, 0, -1}), (std::array<std::string, 3>{"0", "0", "-10000000"}));
  EXPECT_EQ(normal_metinleri({1, 0, 0}), (std::array<std::string, 3>{"10000000", "0", "0"}));
  EXPECT_EQ(merkez_metinleri({2.5, 3.5, -2.5}, 1.0), (std::array<std::string, 3>{"2", "4", "-2"}));
  EXPECT_EQ(merkez_metinleri({-0.3, -0.0, 0.0}, 1.0), (std::array<std::string, 3>{"0", "0", "0"}));
  EXPECT_EQ(merkez_metinleri({12.5, 0, 0}, 1e-6)[0], "12500000");
  // us from the model's box diagonal: exactly 1000 mm gives 3, 999.9 mm gives 2.
  auto basi = [](double d) {
    Kati k;
    k.no = 1;
    k.kutu = {0, 0, 0, d, 0, 0};
    std::string m = geometri_metni({k});
    return m.substr(0, m.find('\n'));
  };
  EXPECT_EQ(basi(1000.0), "kmq-geo-1 1 3");
  EXPECT_EQ(basi(999.9), "kmq-geo-1 1 2");
  EXPECT_EQ(basi(0.5), "kmq-geo-1 1 -1");
}

TEST(YuzeyAgi, KaynakliKapaliVeDisaDonuk) {
  for (const char* ad : {"kutu_200x20x20.step", "silindir_r10_h40.step", "mil_omuzlu.step", "kure_r15.step"}) {
    SCOPED_TRACE(ad);
    Kati k = step_oku(fikstur(ad))[0];
    YuzeyAgi s = yuzey_agi(k);
    ASSERT_GT(s.F.rows(), 0);
    EXPECT_GE(s.Y.minCoeff(), 1);
    EXPECT_LE(s.Y.maxCoeff(), static_cast<int64_t>(k.yuzler.size()));
    // Welded: every edge is shared by exactly two triangles, in opposite directions.
    std::map<std::pair<int64_t, int64_t>, int> kenar;
    for (Eigen::Index i = 0; i < s.F.rows(); ++i) {
      // a triangle two of whose corners welded together (at a sphere's pole) stays, degenerate
      if (s.F(i, 0) == s.F(i, 1) || s.F(i, 1) == s.F(i, 2) || s.F(i, 2) == s.F(i, 0)) continue;
      for (int c = 0; c < 3; ++c) ++kenar[{s.F(i, c), s.F(i, (c + 1) % 3)}];
    }
    for (const auto& [e, n] : kenar) {
      EXPECT_EQ(n, 1);
      EXPECT_EQ(kenar.count({e.second, e.first}), 1u);
    }
    // Outward winding: the enclosed volume is positive and near the CAD volume.
    double v = 0;
    for (Eigen::Index i = 0; i < s.F.rows(); ++i) {
      Nokta3 a = s.V.row(s.F(i, 0)), b = s.V.row(s.F(i, 1)), c = s.V.row(s.F(i, 2));
      v += a.dot(b.cross(c)) / 6.0;
    }
    EXPECT_NEAR(v / k.hacim, 1.0, 0.01);
    // Vertices sorted by their weld keys.
    const double tol = 1e-7 * std::max(k.kosegen(), 1.0);
    for (Eigen::Index i = 1; i < s.V.rows(); ++i) {
      std::array<double, 3> a{}, b{};
      for (int c = 0; c < 3; ++c) {
        a[c] = std::nearbyint(s.V(i - 1, c) / tol);
        b[c] = std::nearbyint(s.V(i, c) / tol);
      }
      EXPECT_LT(a, b);
    }
    // A zero deflection means the default one.
    YuzeyAgi s0 = yuzey_agi(k, 0.0);
    EXPECT_EQ(s0.F, s.F);
    EXPECT_EQ(s0.V, s.V);
  }
}

// A solid whose faces look inwards, or one face of which is turned against its neighbours, is
// turned outwards when read: the box's volume and outward normals; it meshes. A solid left with a
// negative volume is refused with a sentence that says so.
TEST(StepOku, IciDisinaDonukKatiDuzelir) {
  const TopoDS_Solid kutu = TopoDS::Solid(BRepPrimAPI_MakeBox(100, 50, 10).Shape());
  // The box with face i turned (-1: none), the whole solid reversed or not.
  auto yap = [&](int ters_yuz, bool ters) {
    BRep_Builder b;
    TopoDS_Shell kabuk;
    b.MakeShell(kabuk);
    int i = 0;
    for (TopExp_Explorer e(kutu, TopAbs_FACE); e.More(); e.Next(), ++i)
      b.Add(kabuk, i == ters_yuz ? e.Current().Reversed() : e.Current());
    TopoDS_Solid s;
    b.MakeSolid(s);
    b.Add(s, kabuk);
    return ters ? TopoDS::Solid(s.Reversed()) : s;
  };
  for (const auto& [ters_yuz, ters] :
       std::vector<std::pair<int, bool>>{{-1, true}, {-1, false}, {0, false}, {3, false}, {5, true}}) {
    SCOPED_TRACE("yüz " + std::to_string(ters_yuz) + (ters ? ", ters" : ""));
    const TopoDS_Solid s = yap(ters_yuz, ters);
    const std::vector<Kati> k = katilar(s);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_NEAR(k[0].hacim, 50000.0, 1e-6);
    ASSERT_EQ(k[0].yuzler.size(), 6u);
    for (const auto& y : k[0].yuzler) {
      ASSERT_TRUE(y.normal);
      const double d = (y.merkez[0] - 50) * (*y.normal)[0] + (y.merkez[1] - 25) * (*y.normal)[1] +
                       (y.merkez[2] - 5) * (*y.normal)[2];
      EXPECT_GT(d, 0) << "yüz " << y.no;
    }
    AgAyarlari ayar;
    ayar.izdusum = false;
    ayar.kenar = 10.0;
    EXPECT_NEAR(ag_kur(k[0], ayar).hacim, 50000.0, 1e-6);
  }
  const Kati ters = kati_bilgisi(1, TopoDS::Solid(kutu.Reversed()));
  EXPECT_NEAR(ters.hacim, -50000.0, 1e-6);
  EXPECT_EQ(hata_metni([&] { ag_kur(ters); }),
            "Katı 1 ağlanamaz: hacmi -50000.000 mm³ (yüzeyi kapalı değil ya da yüzleri tutarsız yönlü).");
}

namespace {

// A STEP file's text with each record on one line (as kayitlar joins them), so that a record
// found there is found in the text.
std::string metin_oku(const std::string& yol) {
  std::ifstream g(yol, std::ios::binary);
  std::stringstream ss;
  ss << g.rdbuf();
  std::string t;
  for (const char c : ss.str())
    if (c != '\n' || t.empty() || t.back() == ';') t += c;
  return t;
}

// The fixture's text with its first `eski` replaced by `yeni`, written to `yol`; false when the
// text lacks `eski`.
bool degistirip_yaz(const std::string& kaynak, const std::string& eski, const std::string& yeni, const fs::path& yol) {
  std::string metin = metin_oku(kaynak);
  const size_t yer = metin.find(eski);
  if (yer == std::string::npos) return false;
  metin.replace(yer, eski.size(), yeni);
  std::ofstream(yol, std::ios::binary) << metin;
  return true;
}

// The records of a STEP text by number: "#12 = CIRCLE('',#13,8.);" gives 12 -> "CIRCLE('',#13,8.)".
std::map<long, std::string> kayitlar(const std::string& t) {
  std::map<long, std::string> k;
  std::istringstream g(t);
  std::string satir, birikim;
  while (std::getline(g, satir)) {
    birikim += satir;
    if (birikim.empty() || birikim.back() != ';') continue;
    if (birikim[0] == '#') {
      const size_t esit = birikim.find(" = ");
      if (esit != std::string::npos)
        k[std::stol(birikim.substr(1, esit - 1))] = birikim.substr(esit + 3, birikim.size() - esit - 4);
    }
    birikim.clear();
  }
  return k;
}

// The references of a record, in order.
std::vector<long> basvurular(const std::string& kayit) {
  std::vector<long> r;
  for (size_t i = kayit.find('#'); i != std::string::npos; i = kayit.find('#', i + 1))
    r.push_back(std::stol(kayit.substr(i + 1)));
  return r;
}

// How a damaged file reads against the intact one's solids: as those solids (as many, each
// volume within 1e-3), refused with one sentence, or as another shape.
enum class Okunus { kendisi, reddedildi, baska };

Okunus okunus(const fs::path& yol, const std::vector<Kati>& dogru, std::string& ne, size_t* onarim = nullptr) {
  std::vector<Kati> k;
  try {
    k = step_oku(yol);
  } catch (const AgHatasi& e) {
    ne = e.what();
    return Okunus::reddedildi;
  }
  ne = std::to_string(k.size()) + " katı";
  if (onarim) {
    *onarim = 0;
    for (const Kati& x : k) *onarim += x.onarimlar.size();
  }
  for (const Kati& x : k) ne += ", " + std::to_string(x.hacim);
  if (k.size() != dogru.size()) return Okunus::baska;
  for (size_t i = 0; i < k.size(); ++i)
    if (!(std::abs(k[i].hacim / dogru[i].hacim - 1.0) <= 1e-3)) return Okunus::baska;
  return Okunus::kendisi;
}

struct Sayim {
  int kendisi = 0, reddedildi = 0, baska = 0;
  void ekle(Okunus o) { ++(o == Okunus::kendisi ? kendisi : o == Okunus::reddedildi ? reddedildi : baska); }
};

}  // namespace

// Every arc of the bracket stored the other way round (the sense of one EDGE_CURVE on a circle
// flipped) reads as the bracket or is refused, never as another shape; the file of the
// fixture folder is the first of them.
// A real part whose cylinder face 1 does not close on its surface as stored, while no other
// reading of its arcs can be built: the face stays as the file has it and the part is read (as it
// meshes and is analysed).
TEST(StepOku, OnarilamayanAmaTekOkumaliYuzKalir) {
  const std::string dosya = std::string(KMQ_KAYNAK) + "/../shared/parts/Art1GearMotor.step";
  if (!fs::exists(dosya)) GTEST_SKIP() << dosya << " yok";
  const std::vector<Kati> k = step_oku(dosya);
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].yuzler.size(), 92u);
  EXPECT_NEAR(k[0].hacim, 7462.0, 1.0);
}

TEST(StepOku, TersYayliKosebentKendisiYaDaRet) {
  const std::string dosya = std::string(KMQ_KAYNAK) + "/ornekler/kosebent.step";
  const std::string metin = metin_oku(dosya);
  const std::vector<Kati> dogru = step_oku(dosya);
  ASSERT_EQ(dogru.size(), 1u);
  const std::map<long, std::string> k = kayitlar(metin);
  auto cember = [&](long n) {
    const std::string& c = k.at(n);
    if (c.rfind("CIRCLE(", 0) == 0) return true;
    return (c.rfind("SURFACE_CURVE(", 0) == 0 || c.rfind("SEAM_CURVE(", 0) == 0) &&
           k.at(basvurular(c)[0]).rfind("CIRCLE(", 0) == 0;
  };
  test_yardimci::GeciciKlasor klasor("kmq_ters_yay");
  Sayim sayim;
  int yaylar = 0;
  for (const auto& [no, kayit] : k) {
    if (kayit.rfind("EDGE_CURVE(", 0) != 0 || !cember(basvurular(kayit)[2])) continue;
    ++yaylar;
    const std::string eski = "#" + std::to_string(no) + " = " + kayit + ";";
    std::string yeni = eski;
    const size_t s = yeni.rfind(".T.");
    ASSERT_NE(s, std::string::npos) << eski;
    yeni.replace(s, 3, ".F.");
    std::string bozuk = metin;
    bozuk.replace(bozuk.find(eski), eski.size(), yeni);
    const fs::path yol = klasor.yol / ("yay_" + std::to_string(no) + ".step");
    std::ofstream(yol, std::ios::binary) << bozuk;
    std::string ne;
    size_t onarim = 0;
    const Okunus o = okunus(yol, dogru, ne, &onarim);
    EXPECT_NE(o, Okunus::baska) << yeni << ": " << ne;
    // An open arc read back as the bracket was mended, and the record says so.
    const std::vector<long> r = basvurular(kayit);
    if (o == Okunus::kendisi && r[0] != r[1]) {
      EXPECT_EQ(onarim, 1u) << yeni;
    }
    sayim.ekle(o);
    std::cout << "  " << yeni << " -> " << ne << "\n";
  }
  std::cout << yaylar << " yay: " << sayim.kendisi << " kendisi, " << sayim.reddedildi << " ret, " << sayim.baska
            << " başka\n";
  EXPECT_EQ(yaylar, 16);
  EXPECT_EQ(sayim.baska, 0);
}

// Every face taken out of a shell of a two-solid fixture (the pin-in-bore file, and two blocks
// whose solids sit in an assembly): the shell is mended (both solids as they are) or the file
// refused naming the solid, never a solid dropped and the other renumbered.
TEST(StepOku, EksikYuzluKabukOnarilirYaDaReddedilir) {
  struct Fikstur {
    const char* ad;
    int durum;  // faces in its shells
  };
  for (const Fikstur& f : {Fikstur{"pim_delik.step", 7}, Fikstur{"iki_blok_delikli.step", 20}}) {
    SCOPED_TRACE(f.ad);
    const std::string dosya = fikstur(f.ad);
    const std::string metin = metin_oku(dosya);
    const std::vector<Kati> dogru = step_oku(dosya);
    ASSERT_EQ(dogru.size(), 2u);
    test_yardimci::GeciciKlasor klasor("kmq_eksik_yuz");
    Sayim sayim;
    int kabuk = 0, durum = 0;
    for (const auto& [no, kayit] : kayitlar(metin)) {
      if (kayit.rfind("CLOSED_SHELL(", 0) != 0) continue;
      ++kabuk;
      const std::string eski = "#" + std::to_string(no) + " = " + kayit + ";";
      const std::vector<long> yuzler = basvurular(kayit);
      for (size_t i = 0; i < yuzler.size(); ++i) {
        std::string liste;
        for (size_t j = 0; j < yuzler.size(); ++j)
          if (j != i) liste += (liste.empty() ? "#" : ",#") + std::to_string(yuzler[j]);
        std::string bozuk = metin;
        bozuk.replace(bozuk.find(eski), eski.size(), "#" + std::to_string(no) + " = CLOSED_SHELL('',(" + liste + "));");
        const fs::path yol = klasor.yol / ("kabuk_" + std::to_string(kabuk) + "_" + std::to_string(i) + ".step");
        std::ofstream(yol, std::ios::binary) << bozuk;
        std::string ne;
        const Okunus o = okunus(yol, dogru, ne);
        EXPECT_NE(o, Okunus::baska) << "kabuk " << kabuk << ", #" << yuzler[i] << " çıkarıldı: " << ne;
        if (o == Okunus::reddedildi) {
          EXPECT_NE(ne.find("Katı " + std::to_string(kabuk)), std::string::npos) << ne;
        }
        sayim.ekle(o);
        ++durum;
        std::cout << "  kabuk " << kabuk << ", #" << yuzler[i] << " çıkarıldı -> " << ne << "\n";
      }
    }
    std::cout << durum << " durum: " << sayim.kendisi << " kendisi, " << sayim.reddedildi << " ret, " << sayim.baska
              << " başka\n";
    EXPECT_EQ(durum, f.durum);
    EXPECT_EQ(sayim.baska, 0);
  }
}

// A reference in a solid or its placement that names a record of the wrong kind, or one the
// file lacks: the file reads as its solids (a face missing from a shell mended) or is refused
// naming the solid and, for a reference to nothing, the record that holds it.
TEST(StepOku, YanlisYaDaKopukBasvuruluKatiAdiylaReddedilir) {
  struct Durum {
    const char* ad;
    const char* fikstur;
    const char* eski;  // a part of the fixture's text, replaced by `yeni`
    const char* yeni;
    const char* ret;  // the refusal after the file's name, empty when the file reads as its solids
  };
  const std::vector<Durum> durumlar = {
      {"kenar_kopuk", "pim_delik.step", "#21 = EDGE_CURVE('',#22,", "#21 = EDGE_CURVE('',#999999,",
       "Katı 1 (#15 MANIFOLD_SOLID_BREP): #21 varlığı dosyada olmayan #999999 varlığına başvuruyor."},
      {"kabugu_kopuk", "iki_blok_delikli.step", "#722 = MANIFOLD_SOLID_BREP('',#723)",
       "#722 = MANIFOLD_SOLID_BREP('',#999999)",
       "Katı 2 (#722 MANIFOLD_SOLID_BREP): #722 varlığı dosyada olmayan #999999 varlığına başvuruyor."},
      // A face's bound where the solid's shell belongs: the kernel leaves the solid out.
      {"kabuk_yanlis_tur", "iki_blok_delikli.step", "#37 = MANIFOLD_SOLID_BREP('',#38)",
       "#37 = MANIFOLD_SOLID_BREP('',#39)",
       "dosyadaki 2 katıdan Katı 1 (#37 MANIFOLD_SOLID_BREP) okunamadı (CAD çekirdeği onu aktarmadı)."},
      // A face's bound where a face of the shell belongs: the shell lacks that face.
      {"yuz_yanlis_tur", "iki_blok_delikli.step", "#38 = CLOSED_SHELL('',(#39,#159,",
       "#38 = CLOSED_SHELL('',(#39,#160,", ""},
  };
  test_yardimci::GeciciKlasor klasor("kmq_kopuk_basvuru");
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const fs::path yol = klasor.yol / (std::string(d.ad) + ".step");
    ASSERT_TRUE(degistirip_yaz(fikstur(d.fikstur), d.eski, d.yeni, yol));
    std::string ne;
    const Okunus o = okunus(yol, step_oku(fikstur(d.fikstur)), ne);
    if (*d.ret) {
      EXPECT_EQ(ne, "STEP dosyası okunamadı: " + yol.string() + " — " + d.ret);
    } else {
      EXPECT_EQ(o, Okunus::kendisi) << ne;
    }
  }
}

// A placement's usage that refers to nothing: refused naming the placement record that holds it.
// The writer numbers an assembly's records in its own order, so the numbers are looked up.
TEST(StepOku, KopukKullanimliYerlesimAdiylaReddedilir) {
  const std::string metin = metin_oku(fikstur("montaj_kopya.step"));
  const auto no = [&](const std::string& desen) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(metin, m, std::regex(desen))) << desen;
    return m.size() > 1 ? m[1].str() : std::string();
  };
  const std::string kullanim = no(R"(#(\d+) = NEXT_ASSEMBLY_USAGE_OCCURRENCE\('12',)");
  const std::string sekil = no("#(\\d+) = PRODUCT_DEFINITION_SHAPE\\([^;]*#" + kullanim + "\\s*\\)");
  const std::string temsil = no("#(\\d+) = CONTEXT_DEPENDENT_SHAPE_REPRESENTATION\\(#\\d+,#" + sekil + "\\)");
  ASSERT_FALSE(temsil.empty());
  const std::string bozuk = std::regex_replace(
      metin, std::regex("(#" + kullanim + R"( = NEXT_ASSEMBLY_USAGE_OCCURRENCE\('12','','',#\d+,)#\d+)"), "$1#999999");
  test_yardimci::GeciciKlasor klasor("kmq_kopuk_kullanim");
  const fs::path yol = klasor.yol / "kullanim_kopuk.step";
  std::ofstream(yol, std::ios::binary) << bozuk;
  std::string ne;
  okunus(yol, step_oku(fikstur("montaj_kopya.step")), ne);
  EXPECT_EQ(ne, "STEP dosyası okunamadı: " + yol.string() + " — katıların yerleşimi okunamıyor: #" + temsil +
                    " CONTEXT_DEPENDENT_SHAPE_REPRESENTATION içinde #" + kullanim +
                    " varlığı dosyada olmayan #999999 varlığına başvuruyor.");
}

// Faces keep the numbers of the file's order through what the reading mends: a face's sense
// flag flipped (the kernel turns it back, named), a decreasing knot vector on an edge (the kernel
// parts the shell there and it is sewn again, with a note), a face listed twice in a shell,
// a face turned in a solid of an assembly. Each face is the intact file's face of that number.
TEST(StepOku, YuzNumaralariOnarimdaDosyaSirasinda) {
  struct Durum {
    const char* ad;
    const char* fikstur;
    const char* eski;
    const char* yeni;
    const char* not_;  // a repair note the solid must have, empty for none asked
  };
  const std::vector<Durum> durumlar = {
      {"yuz_ters", "bspline_kutu.step", "#17 = ADVANCED_FACE('',(#18),#31,.F.);",
       "#17 = ADVANCED_FACE('',(#18),#31,.T.);", "yüz 1: dosyada kabuğuna ters yönde yazılmış; yönü çevrildi"},
      {"dugum_ters", "bspline_kutu.step", ".F.,.F.,(2,    2),(0.,10.),.PIECEWISE_BEZIER_KNOTS.);\n#28 =",
       ".F.,.F.,(2,    2),(10.,0.),.PIECEWISE_BEZIER_KNOTS.);\n#28 =",
       "dış sınırı 3 parça halindeydi: yüzleri dikildi"},
      {"iki_kez", "bspline_kutu.step", "#16 = CLOSED_SHELL('',(#17,#125,#213,#254,#295,#302));",
       "#16 = CLOSED_SHELL('',(#17,#125,#213,#254,#295,#302,#17));", ""},
      {"iki_kez_duzlem", "kutu_100x50x10.step", "#16 = CLOSED_SHELL('',(#17,#137,",
       "#16 = CLOSED_SHELL('',(#17,#137,#17,", ""},
      {"montajda_ters", "iki_blok_delikli.step", "#724 = ADVANCED_FACE('',(#725),#739,.F.);",
       "#724 = ADVANCED_FACE('',(#725),#739,.T.);", ""},
  };
  test_yardimci::GeciciKlasor klasor("kmq_yuz_sirasi");
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const fs::path yol = klasor.yol / (std::string(d.ad) + ".step");
    ASSERT_TRUE(degistirip_yaz(fikstur(d.fikstur), d.eski, d.yeni, yol));
    const std::vector<Kati> dogru = step_oku(fikstur(d.fikstur)), k = step_oku(yol);
    ASSERT_EQ(k.size(), dogru.size());
    for (size_t i = 0; i < k.size(); ++i) {
      EXPECT_NEAR(k[i].hacim, dogru[i].hacim, 1e-6 * dogru[i].hacim);
      ASSERT_EQ(k[i].yuzler.size(), dogru[i].yuzler.size());
      for (size_t j = 0; j < k[i].yuzler.size(); ++j) {
        const Yuz &a = k[i].yuzler[j], &b = dogru[i].yuzler[j];
        EXPECT_NEAR(a.alan, b.alan, 1e-6 * b.alan) << "katı " << i + 1 << " yüz " << j + 1;
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(a.merkez[x], b.merkez[x], 1e-6) << "katı " << i + 1 << " yüz " << j + 1;
      }
    }
    if (*d.not_) {
      EXPECT_EQ(k[0].onarimlar, std::vector<std::string>{d.not_});
    }
  }
}

// A shell of a two-solid fixture (the pin-in-bore file, two blocks in an assembly) split in two:
// the second half as a solid of its own, left out of every solid, or stated as the solid's void.
// Each reads as the two solids the fixture holds or is refused naming the solid; never another
// shape.
TEST(StepOku, IkiyeBolunenKabukKendisiYaDaRet) {
  for (const char* ad : {"pim_delik.step", "iki_blok_delikli.step"}) {
    SCOPED_TRACE(ad);
    const std::string dosya = fikstur(ad);
    const std::string metin = metin_oku(dosya);
    const std::vector<Kati> dogru = step_oku(dosya);
    ASSERT_EQ(dogru.size(), 2u);
    const std::map<long, std::string> k = kayitlar(metin);
    const long yeni = k.rbegin()->first + 1;
    const auto satir = [](long no, const std::string& kayit) { return "#" + std::to_string(no) + " = " + kayit + ";"; };
    const auto degistir = [](std::string t, const std::string& eski, const std::string& yerine) {
      const size_t i = t.find(eski);
      EXPECT_NE(i, std::string::npos) << eski;
      if (i != std::string::npos) t.replace(i, eski.size(), yerine);
      return t;
    };
    test_yardimci::GeciciKlasor klasor("kmq_bolunen_kabuk");
    Sayim sayim;
    int kabuk = 0;
    for (const auto& [no, kayit] : k) {
      if (kayit.rfind("CLOSED_SHELL(", 0) != 0) continue;
      ++kabuk;
      const std::vector<long> yuzler = basvurular(kayit);
      ASSERT_GE(yuzler.size(), 2u);
      std::string a, b;
      for (size_t j = 0; j < yuzler.size(); ++j) (j < yuzler.size() / 2 ? a : b) += ",#" + std::to_string(yuzler[j]);
      long kati = 0, temsil = 0;
      for (const auto& [n, r] : k) {
        if (r == "MANIFOLD_SOLID_BREP('',#" + std::to_string(no) + ")") kati = n;
      }
      for (const auto& [n, r] : k) {
        const std::vector<long> v = basvurular(r);
        if (r.find("SHAPE_REPRESENTATION(") != std::string::npos && std::count(v.begin(), v.end(), kati)) temsil = n;
      }
      ASSERT_TRUE(kati && temsil) << kayit;
      const std::string yarim = degistir(metin, satir(no, kayit),
                                         satir(no, "CLOSED_SHELL('',(" + a.substr(1) + "))") + "\n" +
                                             satir(yeni, "CLOSED_SHELL('',(" + b.substr(1) + "))"));
      const std::string kati_ref = "#" + std::to_string(kati);
      const std::string k_temsil = k.at(temsil);
      // The new solid listed right after the one it came from.
      const auto ekle_yanina = [&](std::string r) {
        size_t i = r.find(kati_ref + ",");
        if (i == std::string::npos) i = r.find(kati_ref + ")");
        EXPECT_NE(i, std::string::npos) << r;
        if (i != std::string::npos) r.insert(i + kati_ref.size(), ",#" + std::to_string(yeni + 1));
        return r;
      };
      const std::vector<std::pair<std::string, std::string>> durumlar{
          {"iki_kati", degistir(degistir(yarim, satir(temsil, k_temsil), satir(temsil, ekle_yanina(k_temsil))),
                                satir(kati, k.at(kati)),
                                satir(kati, k.at(kati)) + "\n" +
                                    satir(yeni + 1, "MANIFOLD_SOLID_BREP('',#" + std::to_string(yeni) + ")"))},
          {"sahipsiz", yarim},
          {"bosluk",
           degistir(yarim, satir(kati, k.at(kati)),
                    satir(kati, "BREP_WITH_VOIDS('',#" + std::to_string(no) + ",(#" + std::to_string(yeni + 1) + "))") +
                        "\n" + satir(yeni + 1, "ORIENTED_CLOSED_SHELL('',*,#" + std::to_string(yeni) + ",.F.)"))},
      };
      for (const auto& [ad, bozuk] : durumlar) {
        const fs::path yol = klasor.yol / ("kabuk_" + std::to_string(kabuk) + "_" + ad + ".step");
        std::ofstream(yol, std::ios::binary) << bozuk;
        std::string ne;
        const Okunus o = okunus(yol, dogru, ne);
        EXPECT_NE(o, Okunus::baska) << "kabuk " << kabuk << " " << ad << ": " << ne;
        if (o == Okunus::reddedildi) {
          EXPECT_NE(ne.find("Katı " + std::to_string(kabuk)), std::string::npos) << ne;
        }
        sayim.ekle(o);
        std::cout << "  kabuk " << kabuk << " " << ad << " -> " << ne << "\n";
      }
    }
    EXPECT_EQ(kabuk, 2);
    EXPECT_EQ(sayim.baska, 0);
  }
}

// A bent rod r 5 of half-cylinder and half-torus faces: read and meshed, its volume is the
// closed form of the tube, pi r^2 (runs + bend angle x bend radius); with any one face turned
// against the shell it is turned back when the solid is read.
TEST(StepOku, KabugaTersYuzCevrilir) {
  const double V = PI * 25.0 * (90.0 + PI / 2.0 * (15.0 + 10.0));
  const Kati cubuk = step_oku(fikstur("cubuk_bukum.step"))[0];
  ASSERT_EQ(cubuk.yuzler.size(), 12u);
  EXPECT_NEAR(cubuk.hacim, V, 1e-6 * V);
  std::vector<TopoDS_Face> yuzler;
  for (TopExp_Explorer e(*cubuk.sekil, TopAbs_FACE); e.More(); e.Next()) yuzler.push_back(TopoDS::Face(e.Current()));
  for (size_t ters = 0; ters < yuzler.size(); ++ters) {
    SCOPED_TRACE("yüz " + std::to_string(ters + 1));
    BRep_Builder b;
    TopoDS_Shell kabuk;
    b.MakeShell(kabuk);
    for (size_t i = 0; i < yuzler.size(); ++i) b.Add(kabuk, i == ters ? yuzler[i].Reversed() : yuzler[i]);
    TopoDS_Solid s;
    b.MakeSolid(s);
    b.Add(s, kabuk);
    const std::vector<Kati> k = katilar(s);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_NEAR(k[0].hacim, V, 1e-6 * V);
    for (size_t i = 0; i < yuzler.size(); ++i) EXPECT_NEAR(k[0].yuzler[i].alan, cubuk.yuzler[i].alan, 1e-6);
  }
  // The file with a face stored against its shell, meshed a few times: the mesh holds the tube.
  const Kati ters = step_oku(fikstur("cubuk_ters_yuz.step"))[0];
  EXPECT_NEAR(ters.hacim, V, 1e-6 * V);
  for (int kez = 0; kez < 3; ++kez) {
    SCOPED_TRACE("ağ " + std::to_string(kez + 1));
    AgAyarlari ayar;
    ayar.kenar = 2.0;
    EXPECT_NEAR(izdusum::oturtulmus_ag(ters, ayar).hacim, V, 0.01 * V);
  }
}

// Files whose numbers are each in range but whose shape is not a part, and values that are no
// numbers: each refused with one sentence before any meshing, the NaN from the text at once.
TEST(StepOku, OlaganDisiSekilTekCumle) {
  auto oku = [](const std::string& yol) {
    std::ifstream g(yol, std::ios::binary);
    std::stringstream ss;
    ss << g.rdbuf();
    return ss.str();
  };
  auto degistir = [](std::string s, const std::string& eski, const std::string& yeni) {
    const size_t i = s.find(eski);
    EXPECT_NE(i, std::string::npos) << eski;
    if (i != std::string::npos) s.replace(i, eski.size(), yeni);
    return s;
  };
  const std::string kutu = oku(fikstur("kutu_100x50x10.step")), silindir = oku(fikstur("silindir_r10_h40.step"));
  const std::string bozuk = "; CAD dosyası bozuk olabilir.";
  struct Durum {
    const char* ad;
    std::string icerik;
    std::string beklenen;  // after "STEP dosyası okunamadı: <yol>" when it starts with " — "
  };
  const std::vector<Durum> durumlar = {
      {"nokta_1e9",
       degistir(kutu, "#25 = CARTESIAN_POINT('',(0.,0.,10.));", "#25 = CARTESIAN_POINT('',(0.,1.E+09,10.));"),
       "Katı 1 ölçülemedi: kutusu olağan dışı büyük (en uzak noktası 1e+09 mm; bir parça ±1e+09 mm içinde kalır)" +
           bozuk},
      {"cember_2e9", degistir(silindir, "#25 = CIRCLE('',#26,10.);", "#25 = CIRCLE('',#26,2.E+09);"),
       "Katı 1 ölçülemedi: kutusu olağan dışı büyük (en uzak noktası 4e+09 mm; bir parça ±1e+09 mm içinde kalır)" +
           bozuk},
      // A direction's ratios damaged: a solid of about 1e102 mm3 from numbers of the usual size.
      {"yon_asiri", oku(std::string(KMQ_KAYNAK) + "/tests/fixtures/yon_asiri.step"),
       "Katı 1 ölçülemedi: kutusu olağan dışı büyük (en uzak noktası 1e+100 mm; bir parça ±1e+09 mm içinde kalır)" +
           bozuk},
      {"nan_nokta", degistir(kutu, "#23 = CARTESIAN_POINT('',(0.,0.,0.));", "#23 = CARTESIAN_POINT('',(NaN,0.,0.));"),
       " — #23 varlığında sonlu olmayan sayı var (NaN)."},
      {"sonsuz_nokta",
       degistir(kutu, "#23 = CARTESIAN_POINT('',(0.,0.,0.));", "#23 = CARTESIAN_POINT('',(0.,inf ,0.));"),
       " — #23 varlığında sonlu olmayan sayı var (inf)."},
  };
  const fs::path klasor = fs::temp_directory_path() / ("kmq_step_olcu_" + std::to_string(::getpid()));
  fs::create_directories(klasor);
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const fs::path yol = klasor / (std::string(d.ad) + ".step");
    std::ofstream(yol, std::ios::binary) << d.icerik;
    const std::string m = hata_metni([&] { step_oku(yol); });
    EXPECT_EQ(m, d.beklenen.starts_with(" — ") ? "STEP dosyası okunamadı: " + yol.string() + d.beklenen : d.beklenen);
  }
  fs::remove_all(klasor);
  // A sound solid's record passes the same checks.
  EXPECT_NEAR(step_oku(fikstur("kutu_100x50x10.step"))[0].hacim, 50000.0, 1e-6);
}

// The solids of a file are measured side by side: where two are damaged, the first of them in the
// file is the one named, every time; the sound file's three read in their order.
TEST(StepOku, IkiBozukKatidanIlkiAdlanir) {
  std::ifstream g(fikstur("uc_kati.step"), std::ios::binary);
  std::stringstream ss;
  ss << g.rdbuf();
  std::string s = ss.str();
  for (const auto& [eski, yeni] :
       {std::pair{"#398 = CARTESIAN_POINT('',(30.,0.,0.));", "#398 = CARTESIAN_POINT('',(30.,1.E+09,0.));"},
        std::pair{"#747 = CARTESIAN_POINT('',(70.,0.,0.));", "#747 = CARTESIAN_POINT('',(70.,1.E+09,0.));"}}) {
    const size_t i = s.find(eski);
    ASSERT_NE(i, std::string::npos) << eski;
    s.replace(i, std::string(eski).size(), yeni);
  }
  test_yardimci::GeciciKlasor klasor("kmq_iki_bozuk");
  const fs::path yol = klasor.yol / "uc_kati_bozuk.step";
  std::ofstream(yol, std::ios::binary) << s;
  for (int tekrar = 0; tekrar < 3; ++tekrar)
    EXPECT_EQ(hata_metni([&] { step_oku(yol); }),
              "Katı 2 ölçülemedi: kutusu olağan dışı büyük (en uzak noktası 1e+09 mm; bir parça ±1e+09 mm içinde "
              "kalır); CAD dosyası bozuk olabilir.");
  const std::vector<Kati> k = step_oku(fikstur("uc_kati.step"));
  ASSERT_EQ(k.size(), 3u);
  for (size_t i = 0; i < k.size(); ++i) EXPECT_EQ(k[i].no, static_cast<int64_t>(i) + 1);
  EXPECT_LT(k[0].kutu[0], k[1].kutu[0]);
  EXPECT_LT(k[1].kutu[0], k[2].kutu[0]);
}

// Solids repaired side by side share nothing the repairs may mend in place: an instance placed
// apart (the same shapes) and a copy of new shapes on the same surfaces and curves go with the
// solid they come from, in the file's order; boxes of their own go alone.
TEST(StepOku, OrtakGeometriliKatilarBirGrupta) {
  const auto kutu = [](double x) { return TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), 10, 10, 10).Shape()); };
  const TopoDS_Solid a = kutu(0.0);
  gp_Trsf t;
  t.SetTranslation(gp_Vec(0, 50, 0));
  const TopoDS_Solid yerlesik = TopoDS::Solid(a.Moved(TopLoc_Location(t)));
  const TopoDS_Solid geometrisi_ortak = TopoDS::Solid(BRepBuilderAPI_Copy(a, false).Shape());
  const TopoDS_Solid kendi_kopyasi = TopoDS::Solid(BRepBuilderAPI_Copy(a, true).Shape());
  const std::vector<std::vector<size_t>> g =
      ortak::ortaksiz_gruplar({a, kutu(20.0), yerlesik, geometrisi_ortak, kutu(40.0), kendi_kopyasi});
  EXPECT_EQ(g, (std::vector<std::vector<size_t>>{{0, 2, 3}, {1}, {4}, {5}}));
}

// A new mesh whose volume departs from its solid's by more than a few per cent is refused with a
// sentence naming the faces whose mesh area departs most; a smaller difference passes (the
// analysis warns of it). A mesh with a flat element ends in one sentence, not a program fault.
TEST(AgHacmi, CadHacmindenUzakAgReddedilir) {
  const Kati kutu = step_oku(fikstur("kutu_100x50x10.step"))[0];
  AgAyarlari ayar;
  ayar.kenar = 10.0;
  const Ag ag = izdusum::oturtulmus_ag(kutu, ayar);
  ASSERT_NEAR(ag.hacim, 50000.0, 1e-6);
  struct Durum {
    const char* ad;
    double oran;        // mesh volume / CAD volume
    double yuz3_orani;  // mesh area / CAD area of face 3
    std::string beklenen;
  };
  const std::string on = "Katı 1 hesaplanamaz: ağın hacmi CAD hacminden %10,0 farklı (ağ 50.000 mm³, CAD 45.455 mm³); ";
  const std::vector<Durum> durumlar = {
      {"ayni", 1.0, 1.0, "(hata yok)"},
      {"uyari", 1.03, 1.0, "(hata yok)"},
      {"eksi_uyari", 0.97, 1.0, "(hata yok)"},
      {"yuz_yok", 1.1, 1.0,
       on + "hiçbir yüzün ağdaki alanı CAD alanından belirgin farklı değil: CAD dosyasındaki katının yüzleri tutarsız "
            "yönlü olabilir."},
      {"yuz_3", 1.1, 1.25,
       on + "ağdaki alanı CAD alanından en çok ayrılan yüzler: yüz 3 +%25,0. CAD dosyasındaki bu yüzleri denetleyin ya "
            "da kenar boyunu küçültün."},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    Kati k = kutu;
    k.hacim = 50000.0 / d.oran;
    k.yuzler[2].alan /= d.yuz3_orani;
    EXPECT_EQ(hata_metni([&] { ag_hacmi_denetle(ag, k); }), d.beklenen);
  }
  // One flat element among sound ones.
  Noktalar dugum(20, 3);
  Tet10 tet(2, 10);
  const double kose[2][4][3] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}};
  for (int e = 0; e < 2; ++e) {
    for (int q = 0; q < 4; ++q) dugum.row(10 * e + q) << kose[e][q][0], kose[e][q][1], kose[e][q][2];
    for (size_t i = 0; i < eleman::KENARLAR.size(); ++i)
      dugum.row(10 * e + 4 + static_cast<int>(i)) =
          0.5 * (dugum.row(10 * e + eleman::KENARLAR[i][0]) + dugum.row(10 * e + eleman::KENARLAR[i][1]));
    for (int n = 0; n < 10; ++n) tet(e, n) = 10 * e + n;
  }
  EXPECT_NEAR(yeni_ag_hacmi(dugum.topRows(10), tet.topRows(1), 2), 1.0 / 6.0, 1e-12);
  EXPECT_EQ(hata_metni([&] { yeni_ag_hacmi(dugum, tet, 2); }),
            "Katı 2 ağlanamadı: ağda hacmi sıfır ya da sonlu olmayan eleman var; kenar boyunu değiştirip yeniden "
            "deneyin.");
}
