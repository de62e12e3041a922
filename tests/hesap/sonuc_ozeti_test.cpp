// Result summary: file name rule, value objects, digests against sha256sum/sha1sum, the
// document of a hand-made and of a real cantilever result read back by Python's json module,
// and writing failures that leave an earlier summary intact.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/sonuc_ozeti_ic.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/json.h"
#include "kmq/temel/saglama.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::sonuc_ozeti;
namespace fs = std::filesystem;

namespace {

// Both constants stand for results that have no finite value. JSON has no token for them, so the
// tests expect null in their place.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A fresh folder under the temporary folder, removed again when the test ends.
struct GeciciKlasor : test_yardimci::GeciciKlasor {
  // The prefix marks the folders of this test group: the tag "ozet" is handed to the shared helper
  // as "kmq_sonuc_ozet".
  explicit GeciciKlasor(const std::string& ad) : test_yardimci::GeciciKlasor("kmq_sonuc_" + ad) {}
};

using test_yardimci::yaz_;

using test_yardimci::komut;

// JSON text with the letters outside ASCII as they are.
std::string utf8_yaz(const json::Deger& d) {
  json::Ayar a;
  a.ascii = false;
  return json::yaz(d, a);
}

// Cuts the digest off the front of what sha256sum or sha1sum prints, which is the digest, blanks
// and the path. Text without a blank comes back whole, because find then gives npos.
std::string ilk_kelime(const std::string& s) { return s.substr(0, s.find(' ')); }

std::string fikstur(const char* ad) { return (fs::path(KMQ_FIKSTUR) / ad).string(); }

// One TET10 element (unit corner tetrahedron) on the box fixture's first solid; every node on
// a support and no stress: the safeties are infinite and no node is left outside.
hesap::Sonuc elle_sonuc(const fs::path& step) {
  hesap::Sonuc r;
  r.girdi.dosya = step.string();
  r.girdi.malzeme = "1.0038+AR";
  r.girdi.frekans_adedi = 0;
  // at(0) throws if the file yields no solid, so a broken fixture stops the test here instead of
  // giving an empty result.
  r.kati = ag::step_oku(step).at(0);
  r.malzeme = malzeme::bul("1.0038+AR");
  Noktalar d(10, 3);
  // Filled row by row, one node per row: the four corners first, then the midpoints of edges 0-1,
  // 1-2, 2-0, 0-3, 1-3 and 2-3. Node 4, for example, is (0.5, 0, 0), halfway between nodes 0 and
  // 1.
  d << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0, 0, 0, 0.5, 0.5, 0, 0.5, 0, 0.5, 0.5;
  r.ag.dugum = d;
  r.ag.tet10 = Tet10(1, 10);
  // Element node i is mesh node i, so the connectivity must keep the same corner and midpoint
  // order as the coordinates above.
  for (int i = 0; i < 10; ++i) r.ag.tet10(0, i) = i;
  r.ag.kenar = 1.0;
  r.u = Noktalar::Zero(10, 3);
  r.gerilme = Gerilmeler::Zero(10, 6);
  r.vm = Vektor::Zero(10);
  r.gecerli = Maske::Constant(10, true);
  // With each node marked as fixed, the search outside the supports has no candidate. That is what
  // makes the "disinda" values null in the document test.
  r.sabit_dugum = Maske::Constant(10, true);
  r.toplam_yuk = Nokta3(3000.0, 0.0, -4000.0);  // |F| = 5000 N
  // The exact negative of the load, so the balance difference comes out as exactly 0.0 and can be
  // compared without a tolerance.
  r.tepki = -r.toplam_yuk;
  r.kutle_kg = 0.0013;
  return r;
}

}  // namespace

TEST(SonucOzeti, DosyaAdiKurali) {
  // Each row is a report path and the summary path expected for it. A final ".pdf" goes first and
  // then a final "_hesap_raporu", both in upper or lower case, and "_sonuc.json" is added. Another
  // extension stays, as in "rapor.txt_sonuc.json". A name that is nothing but ".pdf" stays whole,
  // and the dot in the folder "a.b" does not count as an extension.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {"/iş/mil_hesap_raporu.pdf", "/iş/mil_sonuc.json"},
      {"/iş/Rapor.PDF", "/iş/Rapor_sonuc.json"},
      {"/iş/mil_HESAP_RAPORU.Pdf", "/iş/mil_sonuc.json"},
      {"/iş/rapor.txt", "/iş/rapor.txt_sonuc.json"},
      {"/iş/mil_hesap_raporu", "/iş/mil_sonuc.json"},
      {"/a.b/rapor", "/a.b/rapor_sonuc.json"},
      {"/iş/.pdf", "/iş/.pdf_sonuc.json"},
      {"rapor.pdf", "rapor_sonuc.json"},
      {"/iş/a.b_hesap_raporu.pdf", "/iş/a.b_sonuc.json"},
  };
  for (const auto& [pdf, json] : durumlar) EXPECT_EQ(ozet_yolu(pdf), fs::path(json)) << pdf;
}

TEST(SonucOzeti, DegerNesneleri) {
  struct Durum {
    double x;
    std::string birim;
    int basamak;
    json::Deger deger;
    std::string metin;
  };
  // A non-finite number turns into null with a bare dash as text, while its unit stays in "birim".
  // The text takes a decimal comma but no thousands separator (1234,6), and a small negative keeps
  // its sign (-0,00). 0.125 is an exact binary tie at two decimals and goes to the even digit,
  // 0,12.
  const std::vector<Durum> durumlar = {
      {NaN, "MPa", 1, nullptr, "—"},
      {INF, "MPa", 1, nullptr, "—"},
      {-INF, "", 2, nullptr, "—"},
      {2.5, "", 2, 2.5, "2,50"},
      {1234.5678, "MPa", 1, 1234.5678, "1234,6 MPa"},
      {-0.001, "mm", 2, -0.001, "-0,00 mm"},
      {0.125, "", 2, 0.125, "0,12"},
      {3, "kg", 0, 3.0, "3 kg"},
  };
  for (const auto& d : durumlar) {
    const json::Deger v = birimli_deger(d.x, d.birim, d.basamak);
    // Stops the test on a wrong size, because the next lines index the first three members
    // directly.
    ASSERT_EQ(v.nesne().size(), 3u);
    EXPECT_EQ(v.nesne()[0].first, "deger");
    EXPECT_EQ(v.nesne()[1].first, "birim");
    EXPECT_EQ(v.nesne()[2].first, "metin");
    // Compares the stored content, so the number must be kept unrounded next to its rounded text:
    // 1234.5678 beside "1234,6 MPa".
    EXPECT_EQ(v["deger"].icerik(), d.deger.icerik()) << d.x;
    EXPECT_EQ(v["birim"].metin(), d.birim);
    EXPECT_EQ(v["metin"].metin(), d.metin) << d.x;
  }
  // A non-finite coordinate becomes null by itself and the other two stay. Whole doubles keep
  // their ".0".
  EXPECT_EQ(json::yaz(yer_degeri(Nokta3(1.5, NaN, -2.0))), "[1.5, null, -2.0]");
  EXPECT_TRUE(yer_degeri(std::nullopt).bos_mu());
  // The cleaning has to reach values nested in arrays inside objects, and it must leave the
  // integer 1 and the double 2.0 distinguishable in the output.
  const json::Deger kirli = json::Nesne{{"1", NaN}, {"a", json::Dizi{1, 2.0, INF, true, "x"}}};
  EXPECT_EQ(json::yaz(temiz_kopya(kirli)), R"({"1": null, "a": [1, 2.0, null, true, "x"]})");
}

// The fatigue object in its fixed member order, from hand-made fatigue results.
TEST(SonucOzeti, YorulmaNesnesi) {
  hesap::Sonuc r;
  EXPECT_TRUE(yorulma_kaydi(r).bos_mu());
  auto ay = std::make_shared<yorulma::Ayar>();
  auto y = std::make_shared<yorulma::Sonuc>();
  // The test keeps ay and y and changes the objects through them further down. Since the pointers
  // are shared, the next yorulma_kaydi(r) sees those changes without r being set up again.
  y->ayar = ay;
  // Solid numbers become string keys and the stored "celik" becomes its display name. A solid
  // without a group keeps its key with null, so it does not vanish from the summary.
  y->gruplar = {{1, "celik"}, {2, std::nullopt}};
  // The expected texts below use the J delimiter because the method name ends in a bracket
  // followed by a quote, which would close a plain raw string too early.
  r.yorulma = y;
  // No assessed point: the decision and both points null, every other member present.
  EXPECT_EQ(json::yaz(yorulma_kaydi(r)),
            R"J({"yontem": "FKM y\u00f6ntemine dayal\u0131 yakla\u015f\u0131k hesap (yaln\u0131z \u00e7elik)", )J"
            R"J("ayar": {"R": -1.0, "cevrim": null, "Rz_um": 25.0, "hasar": "yuksek", "muayene": false, "j": 1.5}, )J"
            R"J("gruplar": {"1": "\u00c7elik", "2": null}, "karar": null, "en_buyuk": null, "disinda": null, )J"
            R"J("yakinsama": null})J");

  // Only an overall point; the decision exactly 1 passes.
  yorulma::Nokta p{.dugum = 4,
                   .yer = Nokta3(1, 2, 3),
                   .kati = 1,
                   .malzeme = "1.0038+AR",
                   .grup = "celik",
                   .Rm = 360,
                   .s1 = -120.04,
                   .sa = 120.04,
                   .sm = 0,
                   .sBK = 180.06,
                   .j = 1.5,
                   .a = 1.0};
  // Stores a copy, so the later changes to p do not reach this point. With no outside point set,
  // the decision has to come from the overall one.
  y->en_buyuk = p;
  json::Deger o = yorulma_kaydi(r);
  EXPECT_EQ(json::yaz(o["karar"]), R"J({"deger": 1.0, "birim": "", "metin": "1,00", "saglaniyor": true})J");
  EXPECT_TRUE(o["disinda"].bos_mu());
  // No damage sum is expected here, as neither a collective nor a D value has been set yet. The
  // stresses are rounded to one decimal in the text alone: 180.06 stays in "deger" beside "180,1
  // MPa".
  EXPECT_EQ(json::yaz(o["en_buyuk"]),
            R"J({"kullanim_orani": {"deger": 1.0, "birim": "", "metin": "1,00"}, "yer_mm": [1.0, 2.0, 3.0], )J"
            R"J("kati": 1, "malzeme": "1.0038+AR", "s1": {"deger": -120.04, "birim": "MPa", "metin": "-120,0 MPa"}, )J"
            R"J("sa": {"deger": 120.04, "birim": "MPa", "metin": "120,0 MPa"}, )J"
            R"J("sm": {"deger": 0.0, "birim": "MPa", "metin": "0,0 MPa"}, )J"
            R"J("sBK": {"deger": 180.06, "birim": "MPa", "metin": "180,1 MPa"}, "j": 1.5})J");

  // A collective; the outside point decides, raised by the refined mesh's a1.
  ay->N = 2e6;
  // Setting the collective is what adds "kollektif", "miner" and "D_izin" to the settings object.
  // The first check, made without one, expects none of the three.
  ay->kollektif = std::vector<yorulma::Blok>{{1.0, 1000.0}, {0.5, 1e6}};
  ay->D_izin = 0.5;
  p.D = 0.0456;
  p.a = 0.9;
  // From here the two points differ: the outside one has a = 0.9, the overall one gets 1.2 on the
  // next line. A decision taken from the wrong point would therefore show 1.2.
  y->en_buyuk_disi = p;
  y->en_buyuk->a = 1.2;
  y->en_buyuk->D = 0.2;
  y->yakinsama = json::Nesne{{"a0", 0.9}, {"a1", 1.004}, {"fark", 0.1156}};
  o = yorulma_kaydi(r);
  EXPECT_EQ(json::yaz(o["ayar"]),
            R"J({"R": -1.0, "cevrim": 2000000.0, "Rz_um": 25.0, "hasar": "yuksek", "muayene": false, "j": 1.5, )J"
            R"J("kollektif": [[1.0, 1000.0], [0.5, 1000000.0]], "miner": "haibach", "D_izin": 0.5})J");
  // The larger of 0.9 and the refined 1.004 decides, and 1.004 is above 1, so it fails. The text
  // has three decimals here, since "1,00" beside a failed check would look like a pass.
  EXPECT_EQ(json::yaz(o["karar"]), R"J({"deger": 1.004, "birim": "", "metin": "1,004", "saglaniyor": false})J");
  // The point keeps its own ratio. The refined value raises the decision but is not written back
  // into the point.
  EXPECT_EQ(o["disinda"]["kullanim_orani"]["deger"].sayi(), 0.9);
  EXPECT_EQ(json::yaz(o["disinda"]["hasar_toplami"]), R"J({"deger": 0.0456, "birim": "", "metin": "0,046"})J");
  EXPECT_EQ(json::yaz(o["yakinsama"]), R"J({"a0": 0.9, "a1": 1.004, "fark": 0.1156})J");
  // The same seven members as in the first check without points, so a reader can rely on the set
  // whether or not a value is there.
  EXPECT_EQ(o.nesne().size(), 7u);
}

TEST(SonucOzeti, OzetlerKomutlarlaAyni) {
  GeciciKlasor k("ozet");
  const fs::path bos = k.yol / "bos.pdf";
  yaz_(bos, "");
  EXPECT_EQ(saglama::sha256_dosya(bos), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // More than one block, not a whole number of blocks.
  std::string buyuk;
  // Three full blocks and 17 bytes make the last read a partial one. Without the i / 251 term the
  // bytes would repeat every 256, and blocks of a multiple of that size would be equal; the shift
  // makes a repeated or swapped block show in the digest.
  for (size_t i = 0; i < 3 * saglama::DOSYA_BLOGU + 17; ++i) buyuk += static_cast<char>((i * 7919u + i / 251u) & 0xFF);
  const fs::path p = k.yol / "buyuk.pdf";
  yaz_(p, buyuk);
  EXPECT_EQ(saglama::sha256_dosya(p), ilk_kelime(komut("sha256sum '" + p.string() + "'")));
  EXPECT_EQ(saglama::sha1_dosya(p), ilk_kelime(komut("sha1sum '" + p.string() + "'")));
  // A missing file must raise an error, not pass as an empty file with a valid digest.
  EXPECT_THROW(saglama::sha256_dosya(k.yol / "yok.pdf"), std::runtime_error);
}

TEST(SonucOzeti, ElleSonucBelgesi) {
  GeciciKlasor k("elle");
  const fs::path step = k.yol / "kutu.step";
  // Works on a copy because the STEP file is deleted later in this test, and the shared fixture
  // must survive that.
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const fs::path pdf = k.yol / "kutu_hesap_raporu.pdf";
  // These 15 bytes are what "bayt" is checked against. The text is no real PDF: the page count
  // comes from the caller's argument, here 3.
  yaz_(pdf, "%PDF-1.7 deneme");
  hesap::Sonuc r = elle_sonuc(step);
  // Neither this folder nor the file is created. The summary takes just the last part of the path,
  // "abc.npz".
  r.girdi.ag_dosyasi = (k.yol / "ag_onbellegi" / "abc.npz").string();
  r.uyarilar = {"Birinci uyarı.", "İkinci uyarı."};

  // Kept unchanged to the end of the test, where its geometry trace is compared with that of a
  // summary made after the STEP file is gone.
  json::Deger o = ozet(r, pdf, 3, nullptr);
  // Top level keys in their order; fixed texts.
  std::vector<std::string> anahtarlar;
  // Collects the keys in stored order, so the comparison catches a moved key as well as an absent
  // one.
  for (const auto& [a, d] : o.nesne()) anahtarlar.push_back(a);
  EXPECT_EQ(anahtarlar, (std::vector<std::string>{"bicim", "program", "olusturma", "rapor", "step", "fikir", "hesap",
                                                  "ag", "birimler", "malzemeler", "sonuc", "uyarilar", "sorumluluk"}));
  EXPECT_EQ(o["bicim"].metin(), "kmq-sonuc-1");
  EXPECT_EQ(json::yaz(o["program"]), R"({"ad": "ORVIK MERIVO", "surum": "0.1.1"})");
  EXPECT_EQ(o["rapor"]["dosya"].metin(), "kutu_hesap_raporu.pdf");
  EXPECT_EQ(o["rapor"]["sha256"].metin(), ilk_kelime(komut("sha256sum '" + pdf.string() + "'")));
  EXPECT_EQ(o["rapor"]["bayt"].tam(), 15);
  EXPECT_EQ(o["rapor"]["sayfa"].tam(), 3);
  EXPECT_EQ(o["step"]["dosya"].metin(), "kutu.step");
  EXPECT_EQ(o["step"]["sha1"].metin(), ilk_kelime(komut("sha1sum '" + step.string() + "'")));
  EXPECT_EQ(o["step"]["geometri_izi"].metin().size(), 20u);
  EXPECT_EQ(o["step"]["kati"].tam(), 1);
  EXPECT_EQ(o["step"]["kati_sayisi"].tam(), 1);
  EXPECT_TRUE(o["fikir"].bos_mu());
  EXPECT_EQ(json::yaz(o["hesap"]), R"({"turler": ["statik"], "montaj": false, "cozucu": null})");
  EXPECT_EQ(o["ag"]["eleman"].tam(), 1);
  EXPECT_EQ(o["ag"]["dugum"].tam(), 10);
  EXPECT_EQ(o["ag"]["ag_dosyasi"].metin(), "abc.npz");
  EXPECT_EQ(o["ag"]["parmak_izi"].metin(), r.ag.parmak_izi());
  ASSERT_EQ(o["malzemeler"].dizi().size(), 1u);
  // bul gives a null pointer for an absent key. In this single-solid result the material entry has
  // no "katilar" member at all, not even an empty one.
  EXPECT_EQ(o["malzemeler"].dizi()[0].bul("katilar"), nullptr);
  EXPECT_DOUBLE_EQ(o["malzemeler"].dizi()[0]["yogunluk_kg_m3"].sayi(), 7850.0);
  EXPECT_EQ(o["uyarilar"].dizi().size(), 2u);

  // Infinite safeties and no node outside the supports: null with "—".
  const json::Deger& s = o["sonuc"];
  for (const char* a : {"emniyet_akma", "emniyet_akma_disinda", "emniyet_kopma", "esdeger_gerilme_disinda"}) {
    EXPECT_TRUE(s[a]["deger"].bos_mu()) << a;
    EXPECT_EQ(s[a]["metin"].metin(), "—") << a;
  }
  EXPECT_EQ(s["emniyet_akma"]["birim"].metin(), "");
  EXPECT_TRUE(s["esdeger_gerilme_disinda"]["yer_mm"].bos_mu());
  EXPECT_EQ(s["esdeger_gerilme_disinda"]["ayrilan"].metin(), "mesnet");
  // All stresses are equal at zero, so the place shown is that of node 0, the one node at the
  // origin.
  EXPECT_EQ(json::yaz(s["esdeger_gerilme_en_buyuk"]),
            R"({"deger": 0.0, "birim": "MPa", "metin": "0,0 MPa", "yer_mm": [0.0, 0.0, 0.0]})");
  // A light part gets four decimals, where three would round 0.0013 to "0,001 kg". The real bar
  // further down is checked with three.
  EXPECT_EQ(json::yaz(s["kutle"]), R"({"deger": 0.0013, "birim": "kg", "metin": "0,0013 kg"})");
  EXPECT_EQ(json::yaz(s["toplam_yuk_n"]), "[3000.0, 0.0, -4000.0]");
  EXPECT_EQ(s["denge_farki"].sayi(), 0.0);
  // Frequencies that were not calculated give an empty list, while buckling and fatigue that were
  // not run give null.
  EXPECT_EQ(json::yaz(s["dogal_frekanslar"]), "[]");
  EXPECT_TRUE(s["burkulma"].bos_mu());
  EXPECT_TRUE(s["yorulma"].bos_mu());
  EXPECT_EQ(json::yaz(s["katilar"]), "[]");

  // Buckling: a factor 2.5 under |F| = 5000 N; an analysis that found no factor.
  r.burkulma = Vektor::Constant(1, 2.5);
  // girdi.frekans_adedi is still 0, yet "dogal_frekans" appears in the kinds below: they follow
  // from the results present, not from what was asked for.
  r.frekanslar = Vektor::Constant(2, 417.764);
  json::Deger b = ozet(r, pdf, 3, nullptr);
  EXPECT_EQ(json::yaz(b["hesap"]["turler"]), R"(["statik", "dogal_frekans", "burkulma"])");
  // The critical load is the factor times the size of the total load: 2.5 · 5000 N = 12500 N. Its
  // text is marked as approximate and has a dot between thousands.
  EXPECT_EQ(utf8_yaz(b["sonuc"]["burkulma"]),
            R"({"katsayilar": [{"deger": 2.5, "birim": "", "metin": "2,50"}], )"
            R"("kritik_yuk_n": [{"deger": 12500.0, "birim": "N", "metin": "≈ 12.500 N"}], )"
            R"("basma_yok": false, "once_akma": false})");
  EXPECT_EQ(json::yaz(b["sonuc"]["dogal_frekanslar"].dizi()[1]),
            R"({"deger": 417.764, "birim": "Hz", "metin": "417,76 Hz"})");
  // An empty vector differs from an unset one for buckling: the analysis still counts as run and
  // reports "basma_yok" as true. An empty frequency vector drops out of the kinds.
  r.burkulma = Vektor(0);
  r.frekanslar = Vektor(0);
  b = ozet(r, pdf, 3, nullptr);
  EXPECT_EQ(json::yaz(b["hesap"]["turler"]), R"(["statik", "burkulma"])");
  EXPECT_EQ(json::yaz(b["sonuc"]["burkulma"]),
            R"({"katsayilar": [], "kritik_yuk_n": [], "basma_yok": true, "once_akma": false})");
  // A fatigue assessment joins the kinds, last.
  auto yo = std::make_shared<yorulma::Sonuc>();
  yo->ayar = std::make_shared<yorulma::Ayar>();
  r.yorulma = yo;
  b = ozet(r, pdf, 3, nullptr);
  EXPECT_EQ(json::yaz(b["hesap"]["turler"]), R"(["statik", "burkulma", "yorulma"])");
  EXPECT_FALSE(b["sonuc"]["yorulma"].bos_mu());
  // Taken off again so that the summaries below are built without fatigue.
  r.yorulma.reset();

  // The idea's title only from a handover read completely with a title.
  devir::Devir d{.yol = "x", .durum = "tamam"};
  d.baslik = "Kaldırma kolu";
  EXPECT_EQ(ozet(r, pdf, 3, &d)["fikir"].metin(), "Kaldırma kolu");
  d.baslik = "";
  EXPECT_TRUE(ozet(r, pdf, 3, &d)["fikir"].bos_mu());
  d.baslik = "Kaldırma kolu";
  d.durum = "bozuk";
  EXPECT_TRUE(ozet(r, pdf, 3, &d)["fikir"].bos_mu());

  // The STEP file moved away: no digest, the rest still filled.
  fs::remove(step);
  // An empty mesh file name must come out as null, not as an empty string.
  r.girdi.ag_dosyasi = "";
  b = ozet(r, pdf, 3, nullptr);
  EXPECT_TRUE(b["step"]["sha1"].bos_mu());
  EXPECT_EQ(b["step"]["dosya"].metin(), "kutu.step");
  // The geometry trace does not depend on the file on disk, so it stays equal after the deletion
  // while the digest turns null.
  EXPECT_EQ(b["step"]["geometri_izi"].metin(), o["step"]["geometri_izi"].metin());
  EXPECT_TRUE(b["ag"]["ag_dosyasi"].bos_mu());
  // The report itself must be there.
  EXPECT_THROW(ozet(r, k.yol / "yok.pdf", 3, nullptr), std::runtime_error);
}

// A real cantilever pushed along its axis, with frequencies and buckling: the written file is
// read by Python's json module, which checks the key order, every value text, the digest and
// the critical load against Euler's clamped-free load.
TEST(SonucOzeti, GercekSonucPythonIleOkunur) {
  GeciciKlasor k("gercek");
  const std::string step = fikstur("kutu_200x20x20.step");
  hesap::Girdi g{.dosya = step, .malzeme = "1.0038+AR"};
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  for (const auto& y : katilar.at(0).yuzler) {
    // Faces without a normal are passed over. Of the rest, those centred at x = 0 are fixed and
    // those at x = 200 are pushed with 1000 N towards the support, which puts the bar in
    // compression, as buckling needs.
    if (!y.normal) continue;
    if (std::fabs(y.merkez[0]) < 1e-6) g.sabitler.push_back(sinir::Sabit({y.no}));
    if (std::fabs(y.merkez[0] - 200.0) < 1e-6) g.yukler.push_back(sinir::Kuvvet({y.no}, {-1000.0, 0.0, 0.0}));
  }
  g.kenar = 10.0;
  g.frekans_adedi = 2;
  g.burkulma_adedi = 1;
  // The callback receives text during the calculation, and the test drops it.
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});

  const fs::path pdf = k.yol / "kiriş_hesap_raporu.pdf";
  // 9 bytes of heading and 5000 of filler give the 5009 bytes the script expects. The "ş" in the
  // file name also takes a non-ASCII path through the writer, the shell and Python.
  yaz_(pdf, "%PDF-1.7\n" + std::string(5000, 'x'));
  const fs::path eski = k.yol / "kiriş_sonuc.json";
  // An older summary already sits at the target, so the write below has to replace it instead of
  // creating a new file.
  yaz_(eski, "eski özet");
  devir::Devir d{.yol = "x", .durum = "tamam"};
  d.baslik = "Kaldırma kolu";
  const fs::path yol = yaz(r, pdf, 4, &d);
  EXPECT_EQ(yol, eski);
  EXPECT_TRUE(dosya::geciciler(yol).empty());
  const std::string metin = dosya::oku(yol);
  // Both checks below need this size: with a shorter text the unsigned size() - 2 would wrap round
  // and substr would throw.
  ASSERT_GE(metin.size(), 2u);
  EXPECT_EQ(metin.substr(metin.size() - 2), "}\n");
  EXPECT_NE(metin.find("\"fikir\": \"Kaldırma kolu\""), std::string::npos);      // unescaped UTF-8
  EXPECT_NE(metin.find("\n \"bicim\": \"kmq-sonuc-1\",\n"), std::string::npos);  // one blank per level

  const fs::path betik = k.yol / "denetle.py";
  // Python's json module by itself accepts NaN and Infinity and silently keeps the last of two
  // equal keys, so two hooks turn both into errors. Worked numbers: 80000 mm³ at 7850 kg/m³ weigh
  // 0.628 kg. The clamped-free load is π²·E·I / (4·L²) with I = 20⁴/12; E = 210000 MPa would give
  // about 172.7 kN, or 432 MPa on the 400 mm² section. That is above the steel's strength, so
  // yielding comes first and "once_akma" is true.
  yaz_(betik, R"PY(
import json, math, re, subprocess, sys
yol, pdf = sys.argv[1], sys.argv[2]
def sabit_yok(c):
    raise ValueError("sayı olmayan belirteç: " + c)
def tekrar_yok(ciftler):
    anahtarlar = [a for a, _ in ciftler]
    assert len(anahtarlar) == len(set(anahtarlar)), anahtarlar
    return dict(ciftler)
with open(yol, encoding="utf-8") as f:
    o = json.load(f, parse_constant=sabit_yok, object_pairs_hook=tekrar_yok)
def sira(d, beklenen):
    assert list(d) == beklenen, (list(d), beklenen)
sira(o, ["bicim", "program", "olusturma", "rapor", "step", "fikir", "hesap", "ag", "birimler",
         "malzemeler", "sonuc", "uyarilar", "sorumluluk"])
assert o["bicim"] == "kmq-sonuc-1"
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", o["olusturma"]), o["olusturma"]
sira(o["rapor"], ["dosya", "sha256", "bayt", "sayfa"])
ozet = subprocess.run(["sha256sum", pdf], capture_output=True, text=True).stdout.split()[0]
assert o["rapor"]["sha256"] == ozet
assert o["rapor"]["dosya"] == "kiriş_hesap_raporu.pdf" and o["rapor"]["sayfa"] == 4
assert o["rapor"]["bayt"] == 5009 and type(o["rapor"]["bayt"]) is int
sira(o["step"], ["dosya", "sha1", "geometri_izi", "kati", "kati_sayisi"])
assert o["step"]["dosya"] == "kutu_200x20x20.step" and len(o["step"]["sha1"]) == 40
assert o["fikir"] == "Kaldırma kolu"
sira(o["hesap"], ["turler", "montaj", "cozucu"])
assert o["hesap"]["turler"] == ["statik", "dogal_frekans", "burkulma"]
assert o["hesap"]["montaj"] is False and o["hesap"]["cozucu"].startswith(("doğrudan", "yinelemeli"))
sira(o["ag"], ["parmak_izi", "eleman", "dugum", "kenar_mm", "yerel_inceltme", "ag_dosyasi"])
assert o["ag"]["kenar_mm"] == 10.0 and o["ag"]["eleman"] > 0 and o["ag"]["ag_dosyasi"] is None
assert o["birimler"] == {"gerilme": "MPa", "yer_degistirme": "mm", "uzunluk": "mm", "kuvvet": "N",
                         "kutle": "kg", "frekans": "Hz", "gradyan": "1/mm"}
sira(o["birimler"], ["gerilme", "yer_degistirme", "uzunluk", "kuvvet", "kutle", "frekans", "gradyan"])
(mz,) = o["malzemeler"]
sira(mz, ["ad", "E_mpa", "nu", "yogunluk_kg_m3", "Re_mpa", "Rm_mpa", "hal_bagimli", "kaynak"])
s = o["sonuc"]
sira(s, ["kutle", "esdeger_gerilme_en_buyuk", "esdeger_gerilme_disinda", "emniyet_akma",
         "emniyet_akma_disinda", "emniyet_kopma", "yer_degistirme_en_buyuk", "toplam_yuk_n",
         "mesnet_tepkisi_n", "denge_farki", "dogal_frekanslar", "burkulma", "yorulma", "katilar"])
def deger(v, birim, basamak, ek=()):
    sira(v, ["deger", "birim", "metin", *ek])
    assert v["birim"] == birim
    if v["deger"] is None:
        assert v["metin"] == "—"
    else:
        t = format(v["deger"], "." + str(basamak) + "f").replace(".", ",")
        assert v["metin"] == (t + " " + birim if birim else t), (v, t)
deger(s["kutle"], "kg", 3)
deger(s["esdeger_gerilme_en_buyuk"], "MPa", 1, ["yer_mm"])
deger(s["esdeger_gerilme_disinda"], "MPa", 1, ["yer_mm", "ayrilan"])
for a in ("emniyet_akma", "emniyet_akma_disinda", "emniyet_kopma"):
    deger(s[a], "", 2)
deger(s["yer_degistirme_en_buyuk"], "mm", 4, ["yer_mm"])
for f in s["dogal_frekanslar"]:
    deger(f, "Hz", 2)
assert len(s["dogal_frekanslar"]) == 2
# Mass of the 200 x 20 x 20 mm bar.
assert abs(s["kutle"]["deger"] - 80000e-9 * mz["yogunluk_kg_m3"]) < 1e-9
assert s["esdeger_gerilme_disinda"]["ayrilan"] == "mesnet"
assert abs(s["toplam_yuk_n"][0] + 1000.0) < 1e-6, s["toplam_yuk_n"]
b = s["burkulma"]
sira(b, ["katsayilar", "kritik_yuk_n", "basma_yok", "once_akma"])
assert len(b["katsayilar"]) == 1 and b["basma_yok"] is False and b["once_akma"] is True
deger(b["katsayilar"][0], "", 2)
(kr,) = b["kritik_yuk_n"]
sira(kr, ["deger", "birim", "metin"])
assert kr["birim"] == "N"
assert kr["metin"] == "≈ " + format(round(kr["deger"]), ",").replace(",", ".") + " N", kr
euler = math.pi ** 2 * mz["E_mpa"] * (20.0 ** 4 / 12) / (4 * 200.0 ** 2)
assert abs(kr["deger"] - euler) < 0.05 * euler, (kr, euler)
assert s["yorulma"] is None and s["katilar"] == []
assert o["sorumluluk"].startswith("Bu hesap tasarıma yardımcıdır;")
print("TAMAM")
)PY");
  // Starts at a failing value, so a status that is not filled in cannot pass for success.
  int durum = -1;
  // 2>&1 brings Python's traceback into cikti, which the next check prints when an assertion in
  // the script fails.
  const std::string cikti =
      komut("python3 '" + betik.string() + "' '" + yol.string() + "' '" + pdf.string() + "' 2>&1", &durum);
  EXPECT_EQ(durum, 0) << cikti;
  // The word is printed after the last assertion, so this shows that the script ran to its end and
  // gave no warnings.
  EXPECT_EQ(cikti, "TAMAM\n");
}

TEST(SonucOzeti, YazilamayanOzetYoluAdlandirirEskisiKalir) {
  GeciciKlasor k("yazilamaz");
  const fs::path step = k.yol / "kutu.step";
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const hesap::Sonuc r = elle_sonuc(step);

  // A missing folder: the report cannot be there either, so its digest fails first.
  EXPECT_THROW(yaz(r, k.yol / "yok" / "a_hesap_raporu.pdf", 1), std::runtime_error);

  // The report is there. A folder of an earlier version's temporary name does not stop the
  // writer, and stays.
  const fs::path pdf = k.yol / "a_hesap_raporu.pdf";
  yaz_(pdf, "%PDF");
  const fs::path ozet_ = k.yol / "a_sonuc.json";
  yaz_(ozet_, "eski özet");
  // The inner folder makes the outer one non-empty, so a plain remove or a rename over it would
  // fail.
  fs::create_directories(k.yol / "a_sonuc.json.yaziliyor" / "dolu");
  EXPECT_NO_THROW(yaz(r, pdf, 1));
  EXPECT_TRUE(fs::is_directory(k.yol / "a_sonuc.json.yaziliyor" / "dolu"));
  // The old text began with "e", so an opening brace shows that the new document took its place.
  EXPECT_EQ(dosya::oku(ozet_).substr(0, 1), "{");
  fs::remove_all(k.yol / "a_sonuc.json.yaziliyor");

  // A summary name taken by a folder: the rename fails, the folder stays.
  fs::remove(ozet_);
  // Non-empty again, so that the finished file cannot be renamed over it.
  fs::create_directories(ozet_ / "dolu");
  EXPECT_THROW(yaz(r, pdf, 1), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(ozet_ / "dolu"));

  // A folder the writer may not write into (root may write anywhere, so then the writer runs
  // in a child process as an unprivileged user).
  fs::remove_all(ozet_);
  yaz_(ozet_, "eski özet");
  // The message must name the summary's path. The comparison ends at the opening bracket because
  // the reason after it comes from the system and may vary.
  const std::string bas = "Sonuç özeti yazılamadı: " + ozet_.string() + " (";
  // Root ignores permission bits, so taking the write permission away would prove nothing. This
  // branch counts on the folder belonging to root and being closed to other users for writing.
  if (::geteuid() == 0) {
    const pid_t cocuk = ::fork();
    ASSERT_GE(cocuk, 0);
    if (cocuk == 0) {
      // The group has to change first: once the user is no longer root, setgid would be refused.
      // The child leaves through _exit everywhere, which skips destructors and exit handlers;
      // otherwise its copy of k could clear the folder the parent still needs, and the child would
      // run on through the test program.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      try {
        // Exit codes tell the parent what happened: 0 the expected message, 1 no error at all, 2
        // another message, 3 the user could not be changed, 4 another kind of exception.
        yaz(r, pdf, 1);
      } catch (const std::runtime_error& e) {
        ::_exit(std::string(e.what()).rfind(bas, 0) == 0 ? 0 : 2);
      } catch (...) {
        ::_exit(4);
      }
      ::_exit(1);
    }
    int durum = 0;
    ASSERT_EQ(::waitpid(cocuk, &durum, 0), cocuk);
    // The exit code has a meaning only if the child ended by itself; after a signal the next line
    // would read a meaningless value.
    ASSERT_TRUE(WIFEXITED(durum));
    EXPECT_EQ(WEXITSTATUS(durum), 0) << "1: yazıldı, 2: başka ileti, 3: kullanıcı değişmedi";
  } else {
    // Without write permission on the folder no new file can be created in it, although the old
    // summary itself is still writable.
    fs::permissions(k.yol, fs::perms::owner_write, fs::perm_options::remove);
    try {
      yaz(r, pdf, 1);
      // Records the failure without leaving the test, so the permission is still given back below.
      ADD_FAILURE() << "hata bekleniyordu";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(bas, 0), 0u) << e.what();
    }
    // Needed for the clean-up too: files cannot be deleted from a folder that is not writable.
    fs::permissions(k.yol, fs::perms::owner_write, fs::perm_options::add);
  }
  // Holds for both branches: the failed write has neither touched the old summary nor left a
  // temporary file beside it.
  EXPECT_EQ(dosya::oku(ozet_), "eski özet");
  EXPECT_TRUE(dosya::geciciler(ozet_).empty());
}
