// Whether a stored mesh fits a solid: measured against the solid's CAD, not taken from the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/yuz_esleme.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

// The solid of shape s written to a STEP file and read back as the program reads it.
ag::Kati okunmus(const TopoDS_Shape& s, const std::string& ad) {
  const fs::path yol = fs::temp_directory_path() / ("kmq_ag_uyum_" + std::to_string(::getpid()) + "_" + ad + ".step");
  STEPControl_Writer w;
  EXPECT_EQ(w.Transfer(s, STEPControl_AsIs), IFSelect_RetDone);
  EXPECT_EQ(w.Write(yol.string().c_str()), IFSelect_RetDone);
  ag::Kati k = ag::step_oku(yol).at(0);
  fs::remove(yol);
  return k;
}

// Plate 100 x 60 x 10 with a through hole r 3 at (x, 30).
ag::Kati delikli_levha(double x) {
  const TopoDS_Shape s =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(100, 60, 10).Shape(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 30, -1), gp_Dir(0, 0, 1)), 3, 12).Shape())
          .Shape();
  return okunmus(s, std::to_string(static_cast<int>(x * 10)));
}

// Plate 60 x 40 x 6 with a through hole r 2.5 whose rims are rounded r 0.5: the rounds' curvature,
// not the refinement, sets the hole's mesh.
ag::Kati yuvarlak_agizli_delik() {
  const TopoDS_Shape delikli =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(60, 40, 6).Shape(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 20, -1), gp_Dir(0, 0, 1)), 2.5, 8).Shape())
          .Shape();
  BRepFilletAPI_MakeFillet f(delikli);
  for (TopExp_Explorer e(delikli, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
    if (c.GetType() == GeomAbs_Circle) f.Add(0.5, TopoDS::Edge(e.Current()));
  }
  return okunmus(f.Shape(), "agiz");
}

ag::Ag agla(const ag::Kati& k, double kenar, bool incelt) {
  ag::AgAyarlari ayar;
  ayar.kenar = kenar;
  ayar.incelt = incelt;
  ag::Ag a = izdusum::oturtulmus_ag(k, ayar);
  a.geometri = ag::geometri_izi({k});
  return a;
}

int64_t tur_yuzu(const ag::Kati& k, const std::string& tur, double z = -1.0) {
  for (const auto& y : k.yuzler)
    if (y.tur == tur && (z < 0.0 || std::abs(y.merkez[2] - z) < 1e-6)) return y.no;
  return 0;
}

}  // namespace

// The plate with its hole at x 50, meshed at 8 mm (the hole refined): its own mesh fits with and
// without the fingerprint; the meshes of the plates whose hole sits 20 mm or 1 mm to the side do
// not, with no fingerprint or the plate's own copied in (the volume, face count and face areas of
// the three agree); nor its own mesh with the hole's triangles tagged as the top face, a stored
// volume 1 % off the elements', or a snapping report whose counts
// are not its boundary's or that says a mesh with curved hole edges was put back straight.
TEST(AgUyumu, BaskaParcaninVeDegistirilmisAgReddedilir) {
  const ag::Kati levha = delikli_levha(50.0);
  const ag::Ag asil = agla(levha, 8.0, true);
  ASSERT_FALSE(asil.inceltme.empty());
  const ag::Ag yirmi = agla(delikli_levha(70.0), 8.0, true), bir = agla(delikli_levha(51.0), 8.0, true);
  const int64_t delik = tur_yuzu(levha, "silindir"), ust = tur_yuzu(levha, "düzlem", 10.0);
  ASSERT_GT(delik, 0);
  ASSERT_GT(ust, 0);

  const std::string yerinde = "sınır düğümleri CAD yüzlerinin üzerinde değil";
  const std::string hacim = "hacim ya da yüz sayısı tutmuyor";
  const std::string rapor = "izdüşüm raporu ağa uymuyor";
  struct Durum {
    const char* ad;
    const ag::Ag* ag;
    std::function<void(ag::Ag&)> degistir;
    std::string neden;  // empty: fits
  };
  const std::string iz = asil.geometri;
  const std::vector<Durum> tablo = {
      {"kendi ağı", &asil, [](ag::Ag&) {}, ""},
      {"kendi ağı, izsiz", &asil, [](ag::Ag& a) { a.geometri.clear(); }, ""},
      {"delik 20 mm yanda, izsiz", &yirmi, [](ag::Ag& a) { a.geometri.clear(); }, yerinde},
      {"delik 20 mm yanda, iz kopyalanmış", &yirmi, [&](ag::Ag& a) { a.geometri = iz; }, yerinde},
      {"delik 1 mm yanda, izsiz", &bir, [](ag::Ag& a) { a.geometri.clear(); }, yerinde},
      {"delik 1 mm yanda, iz kopyalanmış", &bir, [&](ag::Ag& a) { a.geometri = iz; }, yerinde},
      {"delik üst yüz sayılmış", &asil,
       [&](ag::Ag& a) {
         for (Eigen::Index i = 0; i < a.sinir_yuz.size(); ++i)
           if (a.sinir_yuz(i) == delik) a.sinir_yuz(i) = ust;
       },
       yerinde},
      {"hacim %1 fazla", &asil, [](ag::Ag& a) { a.hacim *= 1.01; }, hacim},
      // The snapping report: its distances are measured, its counts held against this boundary.
      {"düzeltme 7,5 mm diyor", &asil, [](ag::Ag& a) { a.izdusum->en_buyuk_kose_mm = 7.5; }, ""},
      {"köşe sayısı on kat", &asil, [](ag::Ag& a) { a.izdusum->kose = 10 * a.izdusum->kose + 7; }, rapor},
      {"köşe sayısı eksik", &asil, [](ag::Ag& a) { a.izdusum->kose -= 5; }, rapor},
      {"9 köşe atlanmış", &asil, [](ag::Ag& a) { a.izdusum->atlanan += 9; }, rapor},
      {"CAD kenarına köşeden çok", &asil, [](ag::Ag& a) { a.izdusum->cad_kenarina = a.izdusum->kose + 1; }, rapor},
      {"kenar ortası 1000 fazla", &asil, [](ag::Ag& a) { a.izdusum->kenar_ortasi += 1000; }, rapor},
      {"eğri ağ geri alınmış diyor", &asil, [](ag::Ag& a) { a.izdusum->geri_alinan = -1; }, rapor},
      {"geri alınan eleman aşırı", &asil, [](ag::Ag& a) { a.izdusum->geri_alinan = int64_t{1} << 40; }, rapor},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    ag::Ag a = *d.ag;
    d.degistir(a);
    EXPECT_EQ(ag::ag_uyusmazligi(a, levha), d.neden);
  }
}

// A mesh made without refinement fits its own solid where curvature meshes the faces the rule
// would refine about as fine as the refinement does (the hole beside its rounds, at 8 and 12 mm).
TEST(AgUyumu, InceltmesizAgEgriliginIncelttiginiSaymaz) {
  const ag::Kati k = yuvarlak_agizli_delik();
  const int64_t delik = tur_yuzu(k, "silindir");
  ASSERT_GT(delik, 0);
  for (const double kenar : {8.0, 12.0}) {
    SCOPED_TRACE(kenar);
    ASSERT_EQ(ag::inceltme_yuzleri(k, kenar).count(delik), 1u);
    const ag::Ag a = agla(k, kenar, false);
    ASSERT_TRUE(a.inceltme.empty());
    EXPECT_EQ(ag::ag_uyusmazligi(a, k), "");
  }
}

// The settings a cache's mesh claims, against those asked: its own edge and refinement list agree
// (the automatic edge too, the solid read again); another edge, no refinement asked, a list emptied
// or a target changed differ, each named.
TEST(AgUyumu, AyarFarki) {
  const ag::Kati levha = delikli_levha(50.0);
  const ag::Ag asil = agla(levha, 8.0, true);
  ASSERT_EQ(asil.inceltme.size(), 1u);
  struct Durum {
    const char* ad;
    std::function<void(ag::Ag&)> degistir;
    double kenar;
    bool incelt;
    std::string fark;
  };
  const std::vector<Durum> tablo = {
      {"kendi ayarları", [](ag::Ag&) {}, 8.0, true, ""},
      {"16 mm istenen", [](ag::Ag&) {}, 16.0, true, "kenar 8,00 mm; istenen 16,00 mm"},
      {"16 mm diyor", [](ag::Ag& a) { a.kenar = 16.0; }, 8.0, true, "kenar 16,00 mm; istenen 8,00 mm"},
      {"milyonda bir farklı", [](ag::Ag& a) { a.kenar *= 1.000001; }, 8.0, true,
       "kenar 8,000008 mm; istenen 8,000000 mm"},
      {"inceltmesiz istenen", [](ag::Ag&) {}, 8.0, false, "yerel inceltmeli; istenen inceltmesiz"},
      {"liste boş", [](ag::Ag& a) { a.inceltme.clear(); }, 8.0, true, "yerel inceltmesiz; istenen inceltmeli"},
      {"liste boş, inceltmesiz istenen", [](ag::Ag& a) { a.inceltme.clear(); }, 8.0, false, ""},
      {"hedef iki kat", [](ag::Ag& a) { a.inceltme.begin()->second *= 2.0; }, 8.0, true,
       "yerel inceltme listesi bu ayarlarınki değil"},
      {"başka yüz", [](ag::Ag& a) { a.inceltme[1] = 1.0; }, 8.0, true, "yerel inceltme listesi bu ayarlarınki değil"},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    ag::Ag a = asil;
    d.degistir(a);
    EXPECT_EQ(ag::ayar_farki(a, levha, d.kenar, d.incelt), d.fark);
  }
  // The automatic edge: a mesh made with none asked agrees with the edge the solid read again gives.
  ag::AgAyarlari oto;
  oto.izdusum = false;
  const ag::Ag a = ag::ag_kur(levha, oto);
  const ag::Kati yine = delikli_levha(50.0);
  EXPECT_EQ(ag::ayar_farki(a, yine, ag::otomatik_kenar(yine), true), "");
}
