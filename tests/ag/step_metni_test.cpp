// The check of a STEP file's text before the kernel reads it: reference cycles and depth, numbers
// out of range, huge point coordinates, external documents. Small limits stand in for the reader's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kmq/ag/step_metni_ic.h"

namespace {

using kmq::ag::ortak::KopukBasvuru;
using kmq::ag::ortak::step_baglanti_sorunu;

std::string veri(const std::string& kayitlar) {
  return "ISO-10303-21;\nHEADER;\nFILE_NAME('a.step','2024-01-01T00:00:00',('#1'),(''),'','','');\nENDSEC;\nDATA;\n" +
         kayitlar + "ENDSEC;\nEND-ISO-10303-21;\n";
}

TEST(StepMetni, SorunlarVeSorunsuzlar) {
  struct Durum {
    const char* ad;
    std::string metin;
    std::string beklenen;  // empty: accepted
  };
  const std::vector<Durum> durumlar = {
      {"duz", veri("#1=A('',#2);\n#2=B('',(1.,2.,3.));\n"), ""},
      {"kendine", veri("#1=A('',#1);\n"), "#1 varlığı kendine başvuruyor"},
      {"iki_kayitli_dongu", veri("#1=A('',#2);\n#2=B('',#3);\n#3=C('',#1);\n"), "#1 varlığı kendine başvuruyor"},
      // Depth 3 (the limit) passes, 4 does not; the record at the top of the chain is named.
      {"derinlik_sinirda", veri("#1=A(#2);\n#2=A(#3);\n#3=A((0.));\n"), ""},
      {"derinlik_asan", veri("#1=A(#2);\n#2=A(#3);\n#3=A(#4);\n#4=A((0.));\n"),
       "#1 varlığının başvuru zinciri çok derin"},
      // A reference in a string or a comment, or to a record the file lacks, is no edge.
      {"metin_ve_yorum", veri("#1=A('#1',#2) /* #1 */;\n#2=B('it''s #1',#99);\n"), ""},
      {"sonsuz_sayi", veri("#1=CARTESIAN_POINT('',(1.E+400,0.,0.));\n"),
       "#1 varlığında sonlu olmayan sayı var (1.E+400)"},
      {"artili_sonsuz", veri("#7=VECTOR('',#8,+2.5E+999);\n#8=B();\n"),
       "#7 varlığında sonlu olmayan sayı var (2.5E+999)"},
      // Below a double's range is zero to the reader.
      {"sifira_yakin", veri("#1=CARTESIAN_POINT('',(1.E-400,0.,0.));\n"), ""},
      {"nan", veri("#3=CARTESIAN_POINT('',(nan,0.,0.));\n"), "#3 varlığında sonlu olmayan sayı var (nan)"},
      {"infinity", veri("#3=DIRECTION('',(0.,Infinity,0.));\n"), "#3 varlığında sonlu olmayan sayı var (Infinity)"},
      // A keyword named so, followed by its arguments, is a keyword; digits inside a keyword are
      // no numbers; an enumeration is no keyword.
      {"anahtar_kelime", veri("#1=NAN ('',.INF.);\n#2=B_SPLINE_CURVE_WITH_KNOTS9E999('');\n"), ""},
      // The coordinate limit holds for points only, and only beyond it.
      {"nokta_sinirda", veri("#1=CARTESIAN_POINT('',(1000.,-1000.,0.));\n"), ""},
      {"nokta_asan", veri("#1=CARTESIAN_POINT('',(1000.5,0.,0.));\n"),
       "#1 noktasının koordinatı olağan dışı büyük (1000.5)"},
      {"yon_buyuk", veri("#1=DIRECTION('',(5000.,0.,0.));\n"), ""},
      // Numbers of the header belong to no record.
      {"baslik", "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('X'),1.E+400);\nENDSEC;\nDATA;\n#1=A();\nENDSEC;\n", ""},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    bool dis = false;
    EXPECT_EQ(step_baglanti_sorunu(d.metin, dis, 3, 1000.0), d.beklenen);
    EXPECT_FALSE(dis);
  }
}

TEST(StepMetni, DisBelgeler) {
  for (const char* kayit : {"#1=EXTERNAL_SOURCE(('a.step'));\n", "#1=DOCUMENT_FILE('a','',#2,'','','');\n#2=B();\n",
                            "#1=EXTERNALLY_DEFINED_ITEM(#2,#3);\n#2=B();\n#3=C();\n"}) {
    SCOPED_TRACE(kayit);
    bool dis = false;
    EXPECT_EQ(step_baglanti_sorunu(veri(kayit), dis, 3, 1000.0), "");
    EXPECT_TRUE(dis);
  }
  bool dis = false;
  step_baglanti_sorunu(veri("#1=A('EXTERNAL_SOURCE');\n"), dis, 3, 1000.0);
  EXPECT_FALSE(dis);
}

}  // namespace

namespace {

// A solid's or a placement's record whose references reach a number the file lacks, with the
// first such reference; references to nothing elsewhere (a style) are the reader's to drop.
TEST(StepMetni, KopukBasvurular) {
  struct Durum {
    const char* ad;
    std::string metin;
    std::vector<std::string> beklenen;  // "<root> <keyword> <record> <missing>"
  };
  const std::vector<Durum> durumlar = {
      {"tam",
       veri("#1=MANIFOLD_SOLID_BREP('',#2);\n#2=CLOSED_SHELL('',(#3));\n#3=ADVANCED_FACE('',(),#4,.T.);\n#4=P();\n"),
       {}},
      // Two levels down; the shared record is walked once and still names the first solid's
      // and the second's reference.
      {"derinde",
       veri("#1=MANIFOLD_SOLID_BREP('',#2);\n#2=CLOSED_SHELL('',(#3,#4));\n#3=F(#5);\n#4=F(#9);\n#5=P();\n"
            "#6=BREP_WITH_VOIDS('',#2,(#7));\n#7=S(#8);\n"),
       {"1 MANIFOLD_SOLID_BREP 4 9", "6 BREP_WITH_VOIDS 4 9"}},
      {"kendisi", veri("#1=FACETED_BREP('',#5);\n"), {"1 FACETED_BREP 1 5"}},
      {"yerlesim",
       veri("#1=NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','','',#2,#7,$);\n#2=PRODUCT_DEFINITION('',#3);\n#3=C();\n"),
       {"1 NEXT_ASSEMBLY_USAGE_OCCURRENCE 1 7"}},
      {"stil", veri("#1=MANIFOLD_SOLID_BREP('',#2);\n#2=CLOSED_SHELL('',());\n#3=STYLED_ITEM('',(#8),#1);\n"), {}},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    bool dis = false;
    std::vector<KopukBasvuru> kopuk;
    ASSERT_EQ(step_baglanti_sorunu(d.metin, dis, 10, 1000.0, &kopuk), "");
    std::vector<std::string> bulunan;
    for (const KopukBasvuru& k : kopuk)
      bulunan.push_back(std::to_string(k.kok) + " " + k.tur + " " + std::to_string(k.kayit) + " " +
                        std::to_string(k.olmayan));
    EXPECT_EQ(bulunan, d.beklenen);
  }
}

}  // namespace
