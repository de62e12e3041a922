// Calculation file: condition and set-up objects, a real cantilever result saved and rebuilt
// (arrays identical, zipinfo, NumPy), the part check's decision table, locating the STEP, failed
// saves that keep the old bytes, the motion pair, and one damaged file per kind of damage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/dosya_ic.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/json.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/npz.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::hesap_dosyasi;
namespace fs = std::filesystem;
using json::Deger;
using json::Nesne;

namespace {

// Each test passes its own short name, so the tests work in separate folders under one common
// prefix and cannot meet each other's files. The rest of this program's tests reach the folder's
// path through "yol".
struct GeciciKlasor : test_yardimci::GeciciKlasor {
  explicit GeciciKlasor(const std::string& ad) : test_yardimci::GeciciKlasor("kmq_velk_" + ad) {}
};

using test_yardimci::yaz_;

using test_yardimci::komut;

// KMQ_FIKSTUR comes from the build as the folder of the sample STEP files. The result is a plain
// string because the callers use it both as a path and as an argument to functions that take text.
std::string fikstur(const char* ad) { return (fs::path(KMQ_FIKSTUR) / ad).string(); }

// The message of the HesapDosyasiHatasi that f raises ("" when none).
template <class F>
std::string hata_metni(F&& f) {
  // One exception type is caught on purpose. A filesystem_error or any other exception passes
  // through to the test, so the damage sentences checked here can never be confused with an
  // operating system error. Tests that expect the latter use their own try block or EXPECT_THROW.
  try {
    f();
  } catch (const HesapDosyasiHatasi& e) {
    return e.what();
  }
  // An empty string means that nothing was raised, which lets a table hold "" as the expected text
  // of a case that must succeed.
  return "";
}

// Members of a ZIP archive: (name, bytes).
std::vector<std::pair<std::string, std::string>> uyeler(const fs::path& p) {
  // Reads with libzip itself rather than with the code under test, so a fault shared by the
  // program's reader and writer would still show. The members come in the order of the central
  // directory, and the tests index them by position: 0 is "hesap.json", then the arrays.
  std::vector<std::pair<std::string, std::string>> r;
  int h = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_RDONLY, &h);
  // An archive that does not open gives an empty list, so callers that index the result check its
  // size first or read a file that was just saved with success.
  if (!z) return r;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    // st.size is the uncompressed length, so one read fills the buffer whether the member is
    // deflated or stored.
    std::string b(st.size, '\0');
    zip_fread(f, b.data(), st.size);
    zip_fclose(f);
    r.emplace_back(st.name, b);
  }
  // Closes the read-only handle without any attempt to write the archive back.
  zip_discard(z);
  return r;
}

// Writes a ZIP archive of the members (deflated when the flag is set).
void zip_yaz(const fs::path& p, const std::vector<std::tuple<std::string, std::string, bool>>& u) {
  // Builds archives member by member, so a test can leave one out, swap its bytes or choose its
  // compression, which the program's own save would not allow. An existing file at the path is
  // emptied first.
  int h = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &h);
  // ASSERT macros return from the function they stand in, so this helper has to return void. After
  // a failure here the calling test goes on, with the failure recorded.
  ASSERT_NE(z, nullptr);
  for (const auto& [ad, b, sik] : u) {
    // The last argument 0 leaves the bytes owned by the caller, and libzip reads them only in
    // zip_close. The loop therefore binds to the caller's vector by reference; a copy made per
    // pass would be gone before the archive is written.
    zip_source_t* s = zip_source_buffer(z, b.data(), b.size(), 0);
    const zip_int64_t i = zip_file_add(z, ad.c_str(), s, 0);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), sik ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// One TET10 element (the unit corner tetrahedron) as a whole result on a STEP path.
hesap::Sonuc elle_sonuc(const std::string& step) {
  // Gives a complete result without running the mesher, small enough that its arrays can be
  // checked by hand. The path is stored as the part the result belongs to, so passing a path other
  // than the set-up's makes a result that the save must refuse.
  hesap::Sonuc r;
  r.girdi.dosya = step;
  r.girdi.malzeme = "1.0038+AR";
  // No frequencies are asked for, which matches the empty "frekanslar" set further down and leaves
  // the vibration modes absent. The rebuild test relies on both staying absent.
  r.girdi.frekans_adedi = 0;
  r.girdi.sabitler = {sinir::Sabit({1})};
  r.girdi.yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -100.0})};
  r.malzeme = malzeme::bul("1.0038+AR");
  Noktalar d(10, 3);
  // Nodes 0 to 3 are the corners at the origin and at 1 on x, y and z. Nodes 4 to 9 sit on the
  // edge middles 0-1, 1-2, 0-2, 0-3, 1-3 and 2-3; for example node 5 is (.5, .5, 0), halfway
  // between corners 1 and 2.
  d << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, .5, 0, 0, .5, .5, 0, 0, .5, 0, 0, 0, .5, .5, 0, .5, 0, .5, .5;
  r.ag.dugum = d;
  r.ag.tet10 = Tet10(1, 10);
  for (int i = 0; i < 10; ++i) r.ag.tet10(0, i) = i;
  r.ag.sinir = Sinir6(4, 6);
  // Each row is a six-node triangle: three corners, then the middles of its edges in the same
  // turn. The first row has corners 1, 2, 3 and middles 5 (1-2), 9 (2-3) and 8 (3-1). The corners
  // turn so that the normal points out of the element: this row gives (1, 1, 1).
  r.ag.sinir << 1, 2, 3, 5, 9, 8, 0, 3, 2, 7, 9, 6, 0, 1, 3, 4, 8, 7, 0, 2, 1, 6, 5, 4;
  r.ag.sinir_yuz = TamVektor(4);
  // One CAD face number per triangle. The support on face 1 thus holds the slanted triangle with
  // nodes 1, 2, 3, 5, 9, 8, and the load on face 2 acts on the triangle in the plane x = 0.
  r.ag.sinir_yuz << 1, 2, 3, 4;
  r.ag.kenar = 1.0;
  // The volume of the unit corner tetrahedron, a third of the base area 1/2 times the height 1. It
  // has to agree with the nodes above.
  r.ag.hacim = 1.0 / 6.0;
  r.ag.sure.koy("hacim_s", 0.25);
  r.ag.inceltme = {{12, 0.5}};
  // The element solved for its support and load: the stored values follow from each other.
  hesap::Model m;
  // The mesh is copied into the model here, so nodes, elements and faces must be complete before
  // this point. A change to r.ag made later would leave the solved fields belonging to another
  // mesh.
  m.ag = r.ag;
  m.malzemeler = {r.malzeme};
  m.eleman_malzemesi = {0};
  m.yuz_sayisi = 4;
  // Displacements, stresses, masks, load sum and reactions are taken from one solver run rather
  // than typed in, so they agree with each other and with the supports and loads stored in
  // "girdi".
  const hesap::Cozum c =
      hesap::coz(m, r.girdi.sabitler, r.girdi.yukler, {.frekans_adedi = 0}, [](const std::string&) {});
  r.u = c.u;
  r.gerilme = c.gerilme;
  r.vm = c.vm;
  r.gecerli = c.gecerli;
  r.sabit_dugum = c.sabit_dugum;
  r.toplam_yuk = c.toplam_yuk;
  r.tepki = c.tepki;
  r.kutle_kg = c.kutle_kg;
  r.frekanslar = Vektor(0);
  r.cozum.yontem = "doğrudan (SuperLU)";
  // NaN is a deliberate value: JSON proper has no such number, and the motion test checks that
  // this field is still NaN after a save and a rebuild. It is tested with isnan, since NaN is not
  // equal to itself.
  r.cozum.goreli_artik = std::numeric_limits<double>::quiet_NaN();
  r.uyarilar = {"Uyarı: ağ çok kaba."};
  return r;
}

// The set-up that matches elle_sonuc: the same material, load and support. The set-up keeps all
// conditions in one list with the load first, while the calculation input holds supports and loads
// in two lists.
Kurgu kurgu_of(const std::string& step) {
  Kurgu k{.step = step, .kati_no = 1, .malzeme = "1.0038+AR"};
  k.kosullar = {sinir::Kuvvet({2}, {0.0, 0.0, -100.0}), sinir::Sabit({1})};
  return k;
}

}  // namespace

// ---------------------------------------------------------------- conditions and set-up

TEST(HesapDosyasi, KosulNesneleriGidipGelir) {
  // Each row pairs a condition with its exact JSON text and is checked in both directions. Whole
  // numbers come out as reals, so 100 becomes "100.0". The two-argument force writes no "dik" key,
  // while the inertia load writes its unset "an" as null.
  const std::vector<std::pair<sinir::Kosul, std::string>> tablo = {
      {sinir::Sabit({4, 7}), R"({"tur": "sabit", "yuzler": [4, 7]})"},
      {sinir::Kuvvet({3}, {1.0, 2.0, 3.0}), R"({"tur": "kuvvet", "yuzler": [3], "F": [1.0, 2.0, 3.0]})"},
      {sinir::Kuvvet({3}, {0.0, 0.0, -5.0}, 5.0),
       R"({"tur": "kuvvet", "yuzler": [3], "F": [0.0, 0.0, -5.0], "dik": 5.0})"},
      {sinir::Basinc({1, 2}, 0.5), R"({"tur": "basinc", "yuzler": [1, 2], "p": 0.5})"},
      {sinir::YerCekimi({0.0, 0.0, -9810.0}), R"({"tur": "yercekimi", "g": [0.0, 0.0, -9810.0]})"},
      {sinir::YatakYuku({5}, {0, 100, 0}, {1, 2, 3}, {0, 0, 1}),
       R"({"tur": "yatak", "yuzler": [5], "F": [0.0, 100.0, 0.0], "nokta": [1.0, 2.0, 3.0], "eksen": [0.0, 0.0, 1.0]})"},
      {sinir::AtaletYuku({1, 0, 0}, {0, 0, 2}, {0, 0, 3}, {0, 0, 0}),
       R"({"tur": "atalet", "a0": [1.0, 0.0, 0.0], "alfa": [0.0, 0.0, 2.0], "omega": [0.0, 0.0, 3.0], "merkez": [0.0, 0.0, 0.0], "g": [0.0, 0.0, 0.0], "an": null})"},
  };
  for (const auto& [k, metin] : tablo) {
    // Comparing the text, not just the parsed values, also pins the order of the keys and the way
    // numbers are written. The condition read back is then compared with the original as an
    // object.
    const Nesne n = kosul_sozlugu(k);
    EXPECT_EQ(json::yaz(Deger(n)), metin);
    EXPECT_EQ(kosul_nesnesi(Deger(n)), k) << metin;
  }
  // Integers stored for reals and a support without faces read back.
  EXPECT_EQ(kosul_nesnesi(json::oku(R"({"tur": "yercekimi", "g": [0, 0, -9810]})")),
            sinir::Kosul(sinir::YerCekimi({0.0, 0.0, -9810.0})));
  // "yuzler" may be absent for a support and then means an empty face list. The keys that carry a
  // load value have no such leniency, as the table below shows for "g".
  EXPECT_EQ(kosul_nesnesi(json::oku(R"({"tur": "sabit"})")), sinir::Kosul(sinir::Sabit({})));

  // Type names match by exact letter case, so "Kuvvet" is unknown, and an absent type is shown as
  // None. The number 1e400 overflows a double to infinity, and the texts "nan" and "inf" do
  // convert to numbers, so these cases end in the finiteness message and not in the conversion
  // one. 1e300 is finite but far outside the 64-bit integers.
  const std::vector<std::pair<std::string, std::string>> hatalar = {
      {R"({"tur": "Kuvvet", "F": [1, 2, 3]})", "Hesap dosyasında bilinmeyen koşul türü: 'Kuvvet'"},
      {R"({"yuzler": [1]})", "Hesap dosyasında bilinmeyen koşul türü: None"},
      {R"({"tur": "yercekimi"})", std::string(BOZUK) + "\"g\" anahtarı yok"},
      {R"({"tur": "kuvvet", "yuzler": [1], "F": [1, 2]})", std::string(BOZUK) + "\"F\" üç bileşenli değil"},
      {R"({"tur": "basinc", "yuzler": [1], "p": "bir"})", std::string(BOZUK) + "\"p\" sayıya çevrilemiyor"},
      {R"({"tur": "kuvvet", "yuzler": [1], "F": [1, 1e400, 3]})", std::string(BOZUK) + "\"F\" sonlu bir sayı değil"},
      {R"({"tur": "kuvvet", "yuzler": [1], "F": [0, 0, 1], "dik": -1e400})",
       std::string(BOZUK) + "\"dik\" sonlu bir sayı değil"},
      {R"({"tur": "basinc", "yuzler": [1], "p": "nan"})", std::string(BOZUK) + "\"p\" sonlu bir sayı değil"},
      {R"({"tur": "yercekimi", "g": [0, "inf", 0]})", std::string(BOZUK) + "\"g\" sonlu bir sayı değil"},
      {R"({"tur": "sabit", "yuzler": [1e300]})", std::string(BOZUK) + "yüz numarası tam sayıya çevrilemiyor"},
      {R"([1, 2])", std::string(BOZUK) + "koşul bir nesne değil"},
  };
  for (const auto& [metin, beklenen] : hatalar)
    EXPECT_EQ(hata_metni([&] { kosul_nesnesi(json::oku(metin)); }), beklenen) << metin;
}

TEST(HesapDosyasi, KurguNesnesiVarsayilanlariyla) {
  // "frekans_adedi" and "incelt" are left untouched so that the text below shows the record's own
  // defaults, 6 and true. Solid numbers are integers in the map but become strings in JSON, where
  // object keys are always text.
  Kurgu k{.step = "x", .kati_no = 0, .malzeme = "S235"};
  k.kenar = 8;
  k.burkulma_adedi = 2;
  k.malzemeler = std::map<int64_t, std::string>{{2, "1.0038+AR"}, {3, "PA6"}};
  const Nesne n = hesap_girdi_sozlugu(k.kati_no, k.malzeme, k.kosullar, k.kenar, k.frekans_adedi, k.malzemeler,
                                      k.burkulma_adedi, k.incelt);
  EXPECT_EQ(json::yaz(Deger(n)),
            R"({"kati_no": 0, "malzeme": "S235", "kenar": 8.0, "frekans_adedi": 6, "kosullar": [], "incelt": true, )"
            R"("burkulma_adedi": 2, "malzemeler": {"2": "1.0038+AR", "3": "PA6"}})");
  const Kurgu g = kurgu_oku(Deger(n));
  EXPECT_EQ(g.kenar, 8.0);
  EXPECT_EQ(g.burkulma_adedi, 2);
  EXPECT_EQ(g.malzemeler, k.malzemeler);
  EXPECT_TRUE(g.incelt);

  // Older documents: the reading defaults, not the record's.
  const Kurgu e = kurgu_oku(json::oku(R"({"kati_no": 2.7, "malzeme": "S235", "kosullar": [], "kenar": null,
                                          "malzemeler": {}, "yorulma": null})"));
  // 2.7 is cut toward zero, not rounded, so the solid is 2.
  EXPECT_EQ(e.kati_no, 2);
  EXPECT_FALSE(e.kenar);
  EXPECT_EQ(e.frekans_adedi, 6);
  EXPECT_EQ(e.burkulma_adedi, 0);
  // An absent "incelt" reads as false although a fresh record holds true. If the reader took the
  // record's default instead, older documents would reopen with a setting they were not computed
  // with.
  EXPECT_FALSE(e.incelt);
  // An empty material map reads as no map at all, so later code has one state to test instead of
  // two.
  EXPECT_FALSE(e.malzemeler);
  EXPECT_FALSE(e.yorulma);
  // A stored 0 is a value, not an absence: it must not be replaced by the default of 6.
  EXPECT_EQ(kurgu_oku(json::oku(R"({"kati_no": 1, "malzeme": "S", "kosullar": [], "frekans_adedi": 0})")).frekans_adedi,
            0);

  // An absent required key, a value that does not convert and a value of the wrong kind each have
  // their own sentence. The last row shows that an error inside the nested fatigue object comes
  // out in the same form, naming the nested key.
  for (const auto& [metin, beklenen] : std::vector<std::pair<std::string, std::string>>{
           {R"({"malzeme": "S", "kosullar": []})", std::string(BOZUK) + "\"kati_no\" anahtarı yok"},
           {R"({"kati_no": "bir", "malzeme": "S", "kosullar": []})",
            std::string(BOZUK) + "\"kati_no\" tam sayıya çevrilemiyor"},
           {R"({"kati_no": 1, "malzeme": "S", "kosullar": {}})", std::string(BOZUK) + "\"kosullar\" bir dizi değil"},
           {R"({"kati_no": 1, "malzeme": "S", "kosullar": [], "yorulma": {"R": -1}})",
            std::string(BOZUK) + "\"Rz\" anahtarı yok"},
       })
    EXPECT_EQ(hata_metni([&] { kurgu_oku(json::oku(metin)); }), beklenen) << metin;
}

// Null is absent for the optional keys of a calculation file, and a value that does not convert for
// a key read with a default; integers are read up to the 64-bit bound exactly.
TEST(HesapDosyasi, BosVeTamSayiSiniri) {
  // Builds a small document around a variable tail. The tail has to start with a comma, because it
  // follows the closed "kosullar" array, and the closing brace is added here.
  const auto kurgu = [](const std::string& ek) {
    return kurgu_oku(json::oku(R"({"malzeme": "S", "kosullar": [{"tur": "kuvvet", "yuzler": [1], "F": [0, 0, 1], )"
                               R"("dik": null}])" +
                               ek + "}"));
  };
  const Kurgu k = kurgu(R"(, "kati_no": 1, "kenar": null, "hareket": null, "malzemeler": null)");
  EXPECT_FALSE(k.kenar);
  EXPECT_FALSE(k.hareket);
  EXPECT_FALSE(k.malzemeler);
  EXPECT_FALSE(std::get<sinir::Kuvvet>(k.kosullar[0]).dik());
  const std::string B = BOZUK;
  // The default is used when the key is absent. Here the key is present with null, so a conversion
  // is tried and fails; for "kenar" above, null is an allowed way to say that no size is set.
  EXPECT_EQ(hata_metni([&] { kurgu(R"(, "kati_no": 1, "frekans_adedi": null)"); }),
            B + "\"frekans_adedi\" tam sayıya çevrilemiyor");
  EXPECT_EQ(hata_metni([&] { kurgu(R"(, "kati_no": null)"); }), B + "\"kati_no\" tam sayıya çevrilemiyor");

  const auto kati_no = [&](const std::string& d) { return kurgu(", \"kati_no\": " + d).kati_no; };
  EXPECT_EQ(kati_no("9223372036854775807"), std::numeric_limits<int64_t>::max());
  // A real number this large is read through a double. Neighbouring doubles just below 2^63 are
  // 1024 apart, so the text rounds to 2^63 - 1024 = 9223372036854774784, the largest one that
  // still fits.
  EXPECT_EQ(kati_no("9.2233720368547748e18"), int64_t{9223372036854774784});
  // -2^63 is exactly representable both as a double and as the smallest 64-bit integer, so the
  // lower bound belongs to the range.
  EXPECT_EQ(kati_no("-9.223372036854775808e18"), std::numeric_limits<int64_t>::min());
  // Text holding an integer is accepted too, with blanks around it, and is read without going
  // through a double, since the bound comes out exactly.
  EXPECT_EQ(kati_no("\" -9223372036854775808 \""), std::numeric_limits<int64_t>::min());
  // The first and third values are the largest 64-bit integer plus one, as a number and as text.
  // They must be refused, because a conversion that wraps or clamps would silently pick another
  // solid.
  for (const char* d : {"9223372036854775808", "1e19", "\"9223372036854775808\"", "NaN"})
    EXPECT_EQ(hata_metni([&] { kati_no(d); }), B + "\"kati_no\" tam sayıya çevrilemiyor") << d;
}

TEST(HesapDosyasi, AyniKurgu) {
  // The two sides name different STEP paths and the set-up also holds motion data, yet they are
  // expected to be equal. The comparison covers what decides the calculation, not where the part
  // lies.
  hesap::Girdi g{.dosya = "a.step", .malzeme = "S235"};
  const sinir::Kuvvet A({1}, {1, 0, 0}), B({2}, {0, 1, 0});
  const sinir::Sabit S({3});
  g.sabitler = {S};
  g.yukler = {A, B};
  g.kenar = 2.0;
  Kurgu k{.step = "baska.step", .kati_no = 1, .malzeme = "S235"};
  // The support stands between the loads here, while the input keeps supports and loads apart.
  // Mixing the two kinds does not matter, because each kind is compared in its own order.
  k.kosullar = {A, S, B};
  k.kenar = 2;
  k.hareket = Nesne{{"mafsallar", json::Dizi{}}};
  EXPECT_TRUE(ayni_kurgu(k, g));
  // Swapping the two loads does make a difference: their order among themselves counts.
  k.kosullar = {B, S, A};
  EXPECT_FALSE(ayni_kurgu(k, g));
  // nextafter gives the very next double above 1.0. It must count as a change, so loads are
  // compared exactly and not within a tolerance.
  k.kosullar = {A, S, sinir::Kuvvet({2}, {0, std::nextafter(1.0, 2.0), 0})};
  EXPECT_FALSE(ayni_kurgu(k, g));
}

// ---------------------------------------------------------------- a real result

TEST(HesapDosyasi, GercekSonucKaydedilipYenidenKurulur) {
  GeciciKlasor k("gercek");
  const fs::path step = k.yol / "kiriş.step";
  // The copy gets a name with a non-ASCII letter, so the stored name, the relative path and the
  // document's encoding are tested together with the save.
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  hesap::Girdi g{.dosya = step.string(), .malzeme = "1.0038+AR"};
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  // The end faces are found by where their centres lie, x = 0 for the support and x = 200 for the
  // load, so the test does not depend on face numbers. Faces without a normal are passed over
  // first.
  for (const auto& y : katilar.at(0).yuzler) {
    if (!y.normal) continue;
    if (std::fabs(y.merkez[0]) < 1e-6) g.sabitler.push_back(sinir::Sabit({y.no}));
    if (std::fabs(y.merkez[0] - 200.0) < 1e-6) g.yukler.push_back(sinir::Kuvvet({y.no}, {0.0, 0.0, -1000.0}));
  }
  g.kenar = 10.0;
  // Two frequencies and one buckling factor are asked for. These counts come back below as the
  // last dimension of the stored mode arrays, (N, 3, 2) and (N, 3, 1).
  g.frekans_adedi = 2;
  g.burkulma_adedi = 1;
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});

  Kurgu kurgu{.step = step.string(), .kati_no = 1, .malzeme = "1.0038+AR"};
  kurgu.kosullar = {g.yukler[0], g.sabitler[0]};
  kurgu.kenar = 10.0;
  kurgu.frekans_adedi = 2;
  kurgu.burkulma_adedi = 1;
  const fs::path velk = k.yol / "kiriş.velk";
  EXPECT_EQ(kaydet(velk, kurgu, &r, &katilar), velk);
  // Together with the returned path this shows that a successful save leaves no temporary file
  // beside the target.
  EXPECT_TRUE(dosya::geciciler(velk).empty());

  // Members, order and compression as a standard tool sees them.
  const std::string zi = komut("zipinfo '" + velk.string() + "'");
  // zipinfo prints one row per member, in archive order. The positions of the two names therefore
  // tell the order of the members.
  const size_t j = zi.find("hesap.json"), s = zi.find("sonuc.npz");
  ASSERT_NE(j, std::string::npos);
  ASSERT_NE(s, std::string::npos);
  EXPECT_LT(j, s);
  EXPECT_EQ(zi.find("hareket.npz"), std::string::npos);
  // The compression column comes before the name, so the search runs backward from "hesap.json".
  // For "sonuc.npz" the text between the last line break and the name is cut out, which keeps the
  // other row from answering for it.
  EXPECT_NE(zi.rfind("defN", j), std::string::npos);
  EXPECT_NE(zi.substr(zi.rfind('\n', s), s - zi.rfind('\n', s)).find("stor"), std::string::npos) << zi;

  // The document: one blank per level, Turkish letters as they are, step identity.
  const auto u = uyeler(velk);
  ASSERT_EQ(u.size(), 2u);
  const std::string metin = u[0].second;
  // The line break, the single blank and the trailing comma in the searched text pin the
  // indentation as well as the value.
  EXPECT_NE(metin.find("\n \"bicim\": \"kmq-hesap-1\",\n"), std::string::npos);
  EXPECT_NE(metin.find("\"ad\": \"kiriş.step\""), std::string::npos);
  const Deger belge = json::oku(metin);
  EXPECT_EQ(belge["program"].metin(), std::string(AD) + " " + SURUM);
  EXPECT_EQ(belge["step"]["goreli"].metin(), "kiriş.step");
  // An independent tool gives the expected digest. sha1sum prints 40 hexadecimal digits followed
  // by the file name, and the name is cut off.
  EXPECT_EQ(belge["step"]["sha1"].metin(), komut("sha1sum '" + step.string() + "'").substr(0, 40));
  EXPECT_EQ(belge["step"]["geometri"].metin(), ag::geometri_izi(katilar));

  // NumPy reads the arrays with the stated element types and shapes.
  const fs::path npzp = k.yol / "sonuc.npz";
  // The inner archive is written out as a file of its own, so that NumPy opens exactly the bytes
  // the calculation file holds.
  yaz_(npzp, u[1].second);
  const std::string py =
      komut("/usr/bin/python3 -c \"import numpy as np; d = np.load('" + npzp.string() +
            "'); print(''.join(f'{k}{d[k].dtype.str}{d[k].shape}' for k in d.files).replace(' ', ''));"
            " print(float(abs(d['u']).max()))\" 2>&1");
  const int64_t n = r.ag.dugum.rows();
  const std::string N = std::to_string(n);
  // In NumPy's notation "<f8" is a little-endian double, "<i8" a 64-bit integer and "|b1" a
  // one-byte truth value. The mode shapes are "<f4": they are stored in single precision.
  EXPECT_NE(py.find("dugum<f8(" + N + ",3)"), std::string::npos) << py;
  EXPECT_NE(py.find("tet10<i8(" + std::to_string(r.ag.tet10.rows()) + ",10)"), std::string::npos) << py;
  EXPECT_NE(py.find("gecerli|b1(" + N + ",)"), std::string::npos) << py;
  EXPECT_NE(py.find("kipler<f4(" + N + ",3,2)"), std::string::npos) << py;
  EXPECT_NE(py.find("burkulma_kipleri<f4(" + N + ",3,1)"), std::string::npos) << py;
  EXPECT_NE(py.find("frekanslar<f8(2,)"), std::string::npos) << py;
  // The last closing bracket ends the last printed shape, so what follows it is the line break and
  // the printed maximum. stod skips the break and reads the number.
  EXPECT_NEAR(std::stod(py.substr(py.rfind(')') + 1)), r.u.cwiseAbs().maxCoeff(), 1e-12);

  // Reopened: byte-identical STEP, result rebuilt with identical arrays.
  Acilan a = ac(velk);
  EXPECT_TRUE(a.step_bulundu);
  // The optional must hold false. An empty one would mean that no check has run yet, which the
  // part check tests keep apart from "not changed".
  EXPECT_EQ(a.step_degisti, false);
  ASSERT_TRUE(a.sonuc_yuklenebilir());
  // The third argument does not come from the calculation file: it is the path of a mesh file, and
  // it is expected further down in the rebuilt input as "ag_dosyasi".
  const hesap::Sonuc b = sonuc_kur(a, katilar[0], std::string("onbellek.npz"));
  EXPECT_EQ(b.ag.dugum, r.ag.dugum);
  EXPECT_EQ(b.ag.tet10, r.ag.tet10);
  EXPECT_EQ(b.ag.sinir, r.ag.sinir);
  EXPECT_EQ(b.ag.sinir_yuz, r.ag.sinir_yuz);
  EXPECT_EQ(b.ag.inceltme, r.ag.inceltme);
  EXPECT_EQ(b.ag.izdusum, r.ag.izdusum);
  EXPECT_EQ(b.u, r.u);
  EXPECT_EQ(b.gerilme, r.gerilme);
  EXPECT_EQ(b.vm, r.vm);
  EXPECT_TRUE((b.gecerli == r.gecerli).all());
  EXPECT_TRUE((b.sabit_dugum == r.sabit_dugum).all());
  EXPECT_EQ(b.frekanslar, r.frekanslar);
  EXPECT_EQ(b.burkulma, r.burkulma);
  EXPECT_EQ(b.cozum, r.cozum);
  EXPECT_EQ(b.uyarilar, r.uyarilar);
  EXPECT_EQ(b.malzeme, r.malzeme);
  EXPECT_EQ(b.toplam_yuk, r.toplam_yuk);
  EXPECT_EQ(b.kutle_kg, r.kutle_kg);
  ASSERT_TRUE(b.kipler);
  // The modes were saved as floats, so the original is put through the same narrowing before the
  // exact comparison. The other arrays are stored as doubles and are compared as they are.
  EXPECT_EQ(*b.kipler, hesap::Kipler(r.kipler->cast<float>().cast<double>()));
  EXPECT_EQ(b.girdi.ag_dosyasi, std::optional<std::string>("onbellek.npz"));
  EXPECT_EQ(b.girdi.dosya, step.string());
  EXPECT_EQ(b.vm_max(), r.vm_max());
  // The set-up was written with the load before the support and the stored input keeps them in two
  // lists; both still have to count as the same calculation after reading.
  EXPECT_TRUE(ayni_kurgu(a.kurgu, b.girdi));
  // Tip deflection within a few percent of the Euler-Bernoulli cantilever F L^3 / (3 E I).
  const double I = 20.0 * 20.0 * 20.0 * 20.0 / 12.0;
  // With 1000 N, 200 mm and I = 20^4 / 12 the formula comes to 8e9 / (40000 E) = 200000 / E. The
  // tolerance is 8 % of the computed value, as beam theory leaves out shear and the local effect
  // of the clamped end.
  EXPECT_NEAR(b.u_max(), 1000.0 * 200.0 * 200.0 * 200.0 / (3.0 * b.malzeme.E * I), 0.08 * b.u_max());

  // The mesh belongs to a solid whose volume it departs from as far as the mesher accepts a new
  // mesh (a 3 % mesh is computed with the volume warning), no farther.
  ag::Kati baska = katilar[0];
  for (const double fark : {0.019, -0.03, 0.049, -0.049, 0.051, -0.06}) {
    // Dividing by 1 + fark makes the stored mesh deviate from this solid by exactly that share:
    // with 0.049 the mesh is 4.9 % too large. The mesh stays the same in all passes; only the
    // solid it is measured against changes.
    baska.hacim = r.ag.hacim / (1.0 + fark);
    bool agla = true;
    try {
      ag::ag_hacmi_denetle(r.ag, baska);
    } catch (const AgHatasi&) {
      agla = false;
    }
    // The mesher's own check and the rebuild are held to the same 5 % limit. If one moved without
    // the other, a result could be computed and saved but not opened again, or the reverse.
    EXPECT_EQ(agla, std::fabs(fark) <= 0.05) << fark;
    EXPECT_EQ(hata_metni([&] { sonuc_kur(a, baska); }), agla ? "" : YABANCI_AG) << fark;
  }
  baska.hacim = katilar[0].hacim;
  // The volume is set right first, so the refusal that follows can only come from the solid having
  // one face fewer than the mesh's surface refers to.
  baska.yuzler.pop_back();
  EXPECT_EQ(hata_metni([&] { sonuc_kur(a, baska); }), YABANCI_AG);
}

// ---------------------------------------------------------------- the part check

TEST(HesapDosyasi, GeometriDenetleKararTablosu) {
  // The state of the STEP file at reopening: unchanged, written again with other bytes but the
  // same geometry, replaced by another part, or no longer a STEP file.
  enum Icerik { AYNI, YENIDEN, BASKA, BOZUK_STEP };
  struct Satir {
    // The inputs of a row: whether the STEP is still there, whether the save stored a geometry
    // fingerprint, and whether already read solids are handed to the check.
    bool bulundu, iz, katilar_ver;
    Icerik icerik;
    // Whether the handed-in solids are those of the other box. It has an effect only in rows where
    // "katilar_ver" is set.
    bool katilar_baska;
    // The expected outcome: the part counts as changed, or just the file's bytes did while the
    // geometry stayed.
    bool degisti, yalniz;
  };
  // A missing STEP is not a changed one. Without a fingerprint, other bytes must count as a
  // change, as there is nothing finer to compare; with one, rewritten bytes are only a changed
  // file. Solids handed in are judged by their own geometry, so a different part is noticed even
  // when the file on disk still has the same bytes. A STEP that cannot be read counts as changed.
  const std::vector<Satir> tablo = {
      {false, true, false, AYNI, false, false, false},     {true, false, false, AYNI, false, false, false},
      {true, false, false, YENIDEN, false, true, false},   {true, true, false, AYNI, false, false, false},
      {true, true, false, BOZUK_STEP, false, true, false}, {true, true, false, YENIDEN, false, false, true},
      {true, true, false, BASKA, false, true, false},      {true, true, true, AYNI, false, false, false},
      {true, true, true, AYNI, true, true, false},         {true, true, true, YENIDEN, false, false, true},
      {true, true, true, YENIDEN, true, true, false},
  };
  const std::string kaynak = dosya::oku(fikstur("kutu_200x20x20.step"));
  const std::vector<ag::Kati> kutu = ag::step_oku(fikstur("kutu_200x20x20.step"));
  const std::vector<ag::Kati> diger = ag::step_oku(fikstur("kutu_100x50x10.step"));
  int satir = 0;
  for (const Satir& t : tablo) {
    GeciciKlasor k("tablo" + std::to_string(satir));
    const fs::path step = k.yol / "parca.step";
    yaz_(step, kaynak);
    const fs::path velk = k.yol / "parca.velk";
    const std::vector<ag::Kati> bos;
    // An empty list of solids saves the document without a geometry fingerprint. A null pointer
    // stands in the place of the result, so the file holds a set-up alone.
    kaydet(velk, kurgu_of(step.string()), nullptr, t.iz ? &kutu : &bos);
    if (!t.bulundu) fs::remove(step);
    if (t.icerik == YENIDEN) yaz_(step, kaynak + "\n");  // same geometry, other bytes
    if (t.icerik == BASKA) yaz_(step, dosya::oku(fikstur("kutu_100x50x10.step")));
    if (t.icerik == BOZUK_STEP) yaz_(step, "bu bir STEP değil\n");
    // The second argument puts off the check, so the state before and after geometri_denetle can
    // be looked at separately.
    Acilan a = ac(velk, false);
    EXPECT_EQ(a.step_bulundu, t.bulundu) << satir;
    // While a located STEP is unchecked, the answer is empty. With no STEP there is nothing to
    // wait for, and the answer is present from the start.
    EXPECT_EQ(a.step_degisti.has_value(), !t.bulundu) << satir;
    const bool d = a.geometri_denetle(t.katilar_ver ? (t.katilar_baska ? &diger : &kutu) : nullptr);
    EXPECT_EQ(d, t.degisti) << satir;
    EXPECT_EQ(a.step_degisti, t.degisti) << satir;
    EXPECT_EQ(a.yalniz_dosya_degisti, t.yalniz) << satir;
    EXPECT_FALSE(a.sonuc_yuklenebilir()) << satir;  // no stored result
    ++satir;
  }
}

TEST(HesapDosyasi, StepBulunur) {
  GeciciKlasor k("bul");
  fs::create_directories(k.yol / "proje" / "alt");
  fs::create_directories(k.yol / "uzak");
  const fs::path velk = k.yol / "proje" / "h.velk";
  yaz_(k.yol / "uzak" / "p.step", "a");
  yaz_(k.yol / "proje" / "p.step", "b");
  yaz_(k.yol / "proje" / "alt" / "q.step", "c");
  // Makes the "step" object of a document by hand, with the full path, the path relative to the
  // calculation file and the bare name set independently. That way each of the three places where
  // the part is looked for can be tried alone.
  const auto bilgi = [&](const std::string& yol, const Deger& goreli, const std::string& ad) {
    return Deger(Nesne{{"step", Nesne{{"yol", yol}, {"goreli", goreli}, {"ad", ad}}}});
  };
  const std::string uzak = (k.yol / "uzak" / "p.step").string();
  EXPECT_EQ(step_bul(bilgi(uzak, Deger(), "p.step"), velk), uzak);  // the full path wins
  // A relative path written with backslashes is found as well, so documents from a system with
  // that separator still lead to their part. It is resolved from the calculation file's folder,
  // not from the working directory.
  EXPECT_EQ(step_bul(bilgi("/yok/p.step", "alt\\q.step", "p.step"), velk),
            (k.yol / "proje" / "alt" / "q.step").string());
  // With an empty relative path the search falls through to a file of the given name beside the
  // calculation file.
  EXPECT_EQ(step_bul(bilgi("/yok/p.step", "", "p.step"), velk), (k.yol / "proje" / "p.step").string());
  // "ad" is a bare name: folders in it, with either separator, are dropped.
  EXPECT_EQ(step_bul(bilgi("/yok/p.step", Deger(), "..\\uzak\\p.step"), velk), (k.yol / "proje" / "p.step").string());
  EXPECT_EQ(step_bul(bilgi("/yok/p.step", Deger(), "../uzak/x.step"), velk), std::nullopt);
  // An empty name must find nothing. Joined to the folder it would name the folder itself, which
  // does exist.
  EXPECT_EQ(step_bul(bilgi("/yok/p.step", Deger(), ""), velk), std::nullopt);
  // Paths are case-sensitive.
  EXPECT_EQ(step_bul(bilgi((k.yol / "uzak" / "P.step").string(), Deger(), "P.STEP"), velk), std::nullopt);

  // Nothing located: the stored path stays in the set-up and no check runs.
  const fs::path step = k.yol / "proje" / "p.step";
  kaydet(velk, kurgu_of(step.string()));
  // Renaming takes away the full path, the relative path and the name at once, so no place of the
  // search can succeed.
  fs::rename(step, k.yol / "proje" / "tasindi.step");
  Acilan a = ac(velk);
  EXPECT_FALSE(a.step_bulundu);
  EXPECT_EQ(a.step_degisti, false);
  EXPECT_EQ(a.kurgu.step, step.string());
  // Pointing to a file that does not exist leaves the record in the "not found" state, with the
  // answer still false rather than unknown.
  a.step_ata((k.yol / "proje" / "yok.step").string());
  EXPECT_FALSE(a.step_bulundu);
  EXPECT_EQ(a.step_degisti, false);
  // The false puts off the check as it does in ac. The STEP is now known to exist, but whether it
  // changed is open again, so the optional becomes empty.
  a.step_ata((k.yol / "proje" / "tasindi.step").string(), false);
  EXPECT_TRUE(a.step_bulundu);
  EXPECT_FALSE(a.step_degisti.has_value());
}

// ---------------------------------------------------------------- saving

TEST(HesapDosyasi, BasarisizKayitEskiBaytlariKorur) {
  GeciciKlasor k("kayit");
  const fs::path step = k.yol / "Parca.step";
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const fs::path velk = k.yol / "h.velk";
  const std::string eski = "eski hesap dosyası";
  const std::vector<ag::Kati> bos;

  // Puts the known old bytes back before each attempt, so one case cannot hide the effect of
  // another. After the failure the bytes must be the same and no temporary file may remain,
  // because a save that truncates its target first would already have lost the user's file.
  const auto dene = [&](const std::string& beklenen, auto&& f) {
    yaz_(velk, eski);
    EXPECT_EQ(hata_metni(f), beklenen);
    EXPECT_EQ(dosya::oku(velk), eski);
    EXPECT_TRUE(dosya::geciciler(velk).empty());
  };
  const hesap::Sonuc yabanci = elle_sonuc((k.yol / "baska.step").string());
  dene("Sonuç bu parçaya ait değil.", [&] { kaydet(velk, kurgu_of(step.string()), &yabanci, &bos); });
  const hesap::Sonuc buyuk_harf = elle_sonuc((k.yol / "PARCA.step").string());  // letter case counts
  dene("Sonuç bu parçaya ait değil.", [&] { kaydet(velk, kurgu_of(step.string()), &buyuk_harf, &bos); });
  // The result passed along with this motion record is foreign as well. The message still speaks
  // of the motion, so the motion record is checked before the result.
  const HareketKaydi hareket{(k.yol / "baska.step").string(), Deger(Nesne{}), {}};
  dene("Hareket sonucu bu parçaya ait değil.",
       [&] { kaydet(velk, kurgu_of(step.string()), &yabanci, &bos, &hareket); });
  // The path goes in with "alt/.." inside and comes out of the message without it: the user sees
  // the normalised path.
  dene("Parça dosyası bulunamadı: " + (k.yol / "yok.step").string(),
       [&] { kaydet(velk, kurgu_of((k.yol / "alt" / ".." / "yok.step").string())); });

  // A folder the writer may not write into (root may write anywhere, so then the writer runs in a
  // child process as an unprivileged user).
  yaz_(velk, eski);
  if (::geteuid() == 0) {
    const pid_t cocuk = ::fork();
    ASSERT_GE(cocuk, 0);
    if (cocuk == 0) {
      // The group has to be given up before the user: after setuid the process no longer has the
      // right to change its group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      try {
        // The child reports through its exit code: 0 for the expected permission error, 1 when the
        // file was written, 2 for another file system error, 3 when the user could not be changed
        // and 4 for any other exception. It leaves by _exit, so that it neither runs the parent's
        // exit handlers nor prints the test framework's buffered output twice.
        kaydet(velk, kurgu_of(step.string()), nullptr, &bos);
      } catch (const fs::filesystem_error& e) {
        ::_exit(e.code() == std::errc::permission_denied ? 0 : 2);
      } catch (...) {
        ::_exit(4);
      }
      ::_exit(1);
    }
    int durum = 0;
    // The parent waits for this very child and checks that it exited normally before reading its
    // code; after a signal the code would mean nothing.
    ASSERT_EQ(::waitpid(cocuk, &durum, 0), cocuk);
    ASSERT_TRUE(WIFEXITED(durum));
    EXPECT_EQ(WEXITSTATUS(durum), 0) << "1: yazıldı, 2: başka hata, 3: kullanıcı değişmedi";
  } else {
    // Taking the write permission from the folder stops new files from being made in it, while the
    // old file itself stays writable. The expected error shows that the save needs a new file
    // beside the target and does not fall back on overwriting in place.
    fs::permissions(k.yol, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(kaydet(velk, kurgu_of(step.string()), nullptr, &bos), fs::filesystem_error);
    // The permission is given back at once, since the cases that follow write into the same
    // folder.
    fs::permissions(k.yol, fs::perms::owner_write, fs::perm_options::add);
  }
  EXPECT_EQ(dosya::oku(velk), eski);
  EXPECT_TRUE(dosya::geciciler(velk).empty());

  // An earlier version's ".yaziliyor" that cannot be removed (a folder with content) is not
  // written through: the save goes on beside it and the folder stays.
  fs::create_directories(k.yol / "h.velk.yaziliyor" / "x");
  yaz_(velk, eski);
  EXPECT_NO_THROW(kaydet(velk, kurgu_of(step.string()), nullptr, &bos));
  EXPECT_NE(dosya::oku(velk), eski);
  EXPECT_TRUE(fs::is_directory(k.yol / "h.velk.yaziliyor" / "x"));
  // The name has to be free again, because a symbolic link is created under it below.
  fs::remove_all(k.yol / "h.velk.yaziliyor");

  // A pipe or a folder where the file goes: refused, the node stays what it was.
  const fs::path boru = k.yol / "boru.velk", klasor = k.yol / "klasor.velk";
  ASSERT_EQ(::mkfifo(boru.c_str(), 0600), 0);
  fs::create_directory(klasor);
  // Opening a pipe for writing would wait until someone reads from it, so the refusal has to come
  // before any such attempt. The message names the kind of node found.
  for (const auto& [yol, tur] : {std::pair{boru, "bir FIFO"}, std::pair{klasor, "bir klasör"}}) {
    EXPECT_EQ(hata_metni([&] { kaydet(yol, kurgu_of(step.string()), nullptr, &bos); }),
              "Hesap dosyası yazılamadı: " + yol.string() + " yerinde " + tur +
                  " var, düzenli bir dosya değil: üzerine yazılmaz.");
    EXPECT_TRUE(dosya::geciciler(yol).empty());
  }
  // symlink_status looks at the node itself and does not open it, which would block on a pipe.
  EXPECT_EQ(fs::symlink_status(boru).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(klasor) && fs::is_empty(klasor));

  // A planted link is removed, never followed: its target keeps its bytes.
  const fs::path kurban = k.yol / "kurban.txt";
  yaz_(kurban, "dokunulmaz");
  // The link has the name an earlier version used for its temporary file. Writing through it would
  // put the calculation into "kurban.txt", so the save must remove the link and leave its target
  // alone.
  fs::create_symlink(kurban, k.yol / "h.velk.yaziliyor");
  kaydet(velk, kurgu_of(step.string()), nullptr, &bos);
  EXPECT_EQ(dosya::oku(kurban), "dokunulmaz");
  // The state is taken from the link itself. A plain exists would follow the link and speak of the
  // target, which is meant to survive.
  EXPECT_FALSE(fs::exists(fs::symlink_status(k.yol / "h.velk.yaziliyor")));
  const auto u = uyeler(velk);
  ASSERT_EQ(u.size(), 1u);  // a set-up alone: "hesap.json" only
  EXPECT_EQ(u[0].first, "hesap.json");
  const Deger b = json::oku(u[0].second);
  // A save without a result leaves the key out altogether instead of writing null, and bul returns
  // a null pointer for an absent key.
  EXPECT_EQ(b.bul("sonuc"), nullptr);
  // No solids: the step object holds exactly five keys.
  EXPECT_EQ(b["step"].nesne().size(), 5u);
}

TEST(HesapDosyasi, HareketVerisiDegismedenDoner) {
  GeciciKlasor k("hareket");
  const fs::path step = k.yol / "m.step";
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const std::vector<ag::Kati> bos;
  // The motion result is free-form JSON that is passed through. It holds a nested array, a
  // non-ASCII letter and a NaN, so the text written back can be compared for all three.
  HareketKaydi h{step.string(), json::oku(R"({"t_son": 1.5, "adlar": ["kol", "şaft"], "x": NaN})"), {}};
  // One array of reals and one of integers, so both element types make the trip through
  // "hareket.npz".
  h.diziler.emplace_back("t", npz::kayanlar(std::vector<double>{0.0, 0.5, 1.0}));
  h.diziler.emplace_back("durum", npz::tamlar(std::vector<int64_t>{1, 2, 3}));
  Kurgu kurgu = kurgu_of(step.string());
  kurgu.hareket = Nesne{{"motorlar", json::Dizi{1, 2}}};
  const hesap::Sonuc r = elle_sonuc(step.string());
  const fs::path velk = k.yol / "m.velk";
  kaydet(velk, kurgu, &r, &bos, &h);
  const auto u = uyeler(velk);
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[1].first, "sonuc.npz");
  EXPECT_EQ(u[2].first, "hareket.npz");
  const std::string& m = u[0].second;
  // In the document the motion object comes before the result object. The opening brace in the
  // second pattern limits the search to the place where the result object starts.
  EXPECT_LT(m.find("\"hareket_sonuc\""), m.find("\"sonuc\": {"));
  EXPECT_NE(m.find("\"x\": NaN"), std::string::npos);

  const Acilan a = ac(velk);
  ASSERT_TRUE(a.hareket_verisi);
  // The two objects are compared as text, because the NaN inside would make a comparison by value
  // fail even when nothing has changed.
  EXPECT_EQ(json::yaz(a.hareket_verisi->first), json::yaz(h.sonuc));
  ASSERT_EQ(a.hareket_verisi->second.size(), 2u);
  EXPECT_EQ(npz::kayan_1b(npz::uye(a.hareket_verisi->second, "t")), (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(npz::tam_1b(npz::uye(a.hareket_verisi->second, "durum")), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(a.kurgu.hareket, kurgu.hareket);
  // The hand-made result comes back too (no solid: no solid check), NaN residual included.
  const hesap::Sonuc b = sonuc_kur(a, std::nullopt);
  EXPECT_EQ(b.u, r.u);
  EXPECT_TRUE(std::isnan(b.cozum.goreli_artik));
  EXPECT_EQ(b.malzeme.ad, "1.0038+AR");
  EXPECT_EQ(b.ag.inceltme, r.ag.inceltme);
  // No modes were computed, so they must come back as absent, not as empty matrices.
  EXPECT_FALSE(b.kipler);
  EXPECT_FALSE(b.burkulma);
}

// A result whose arrays member is missing opens the set-up without that result; one that is present
// and damaged is refused.
TEST(HesapDosyasi, EksikSonucKismiKurguyuAcar) {
  GeciciKlasor k("eksik");
  const fs::path step = k.yol / "m.step";
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const std::vector<ag::Kati> bos;
  HareketKaydi h{step.string(), json::oku(R"({"t_son": 1.5})"), {}};
  h.diziler.emplace_back("t", npz::kayanlar(std::vector<double>{0.0, 0.5, 1.0}));
  const hesap::Sonuc r = elle_sonuc(step.string());
  const fs::path velk = k.yol / "m.velk";
  kaydet(velk, kurgu_of(step.string()), &r, &bos, &h);
  const auto u = uyeler(velk);
  ASSERT_EQ(u.size(), 3u);
  const std::string B = BOZUK;
  // A row says which array members the archive gets, what replaces their bytes and, when opening
  // must fail, the exact sentence. "hesap.json" is kept in all rows and goes on announcing both
  // results.
  struct Durum {
    const char* ad;
    bool sonuc_npz, hareket_npz;
    std::string sonuc_bayt = {}, hareket_bayt = {};  // replacing the member's bytes when not empty
    std::string beklenen = {};
  };
  // In the last row the result member is absent while the motion member is damaged, so being
  // lenient about the one must not spread to the other.
  const std::vector<Durum> tablo = {
      {"ikisi de var", true, true},
      {"sonuç kısmı yok", false, true},
      {"hareket kısmı yok", true, false},
      {"ikisi de yok", false, false},
      {"sonuç kısmı bozuk", true, true, "bozuk", {}, B + "sonuç kısmı okunamadı"},
      {"hareket kısmı bozuk", false, true, {}, "bozuk", B + "hareket sonucu kısmı okunamadı"},
  };
  const fs::path p = k.yol / "eksik.velk";
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    // The intact document is reused unchanged and the archive is put together again around it, so
    // the rows differ only in the array members.
    std::vector<std::tuple<std::string, std::string, bool>> m{{u[0].first, u[0].second, true}};
    if (d.sonuc_npz) m.emplace_back(u[1].first, d.sonuc_bayt.empty() ? u[1].second : d.sonuc_bayt, false);
    if (d.hareket_npz) m.emplace_back(u[2].first, d.hareket_bayt.empty() ? u[2].second : d.hareket_bayt, false);
    zip_yaz(p, m);
    if (!d.beklenen.empty()) {
      EXPECT_EQ(hata_metni([&] { ac(p); }), d.beklenen);
      continue;
    }
    const Acilan a = ac(p);
    EXPECT_EQ(a.sonuc_verisi.has_value(), d.sonuc_npz);
    EXPECT_EQ(a.hareket_verisi.has_value(), d.hareket_npz);
    // The whole set-up is there.
    EXPECT_EQ(a.kurgu.malzeme, "1.0038+AR");
    EXPECT_EQ(a.kurgu.kosullar.size(), 2u);
    EXPECT_EQ(a.kurgu.kati_no, 1);
    EXPECT_EQ(a.sonuc_yuklenebilir(), d.sonuc_npz);
    if (!d.sonuc_npz) {
      // The set-up opens, but asking for the result then gives a sentence of its own instead of a
      // result with empty arrays.
      EXPECT_EQ(hata_metni([&] { sonuc_kur(a, std::nullopt); }), YUKLENEMEZ);
    }
  }
}

// ---------------------------------------------------------------- damaged files

namespace {

// NPY bytes with a hand-written header.
std::string npy_elle(const std::string& baslik, const std::string& veri) {
  // An NPY file of format 1.0 starts with 8 bytes of magic text and version and 2 bytes of header
  // length. Blanks are added until these 10 bytes, the header and its line break fill a multiple
  // of 64; a header of 50 characters, for example, gets 3 blanks.
  std::string h = baslik;
  while ((10 + h.size() + 1) % 64) h += ' ';
  h += '\n';
  // The length 8 has to be given, because the text ends in a zero byte and would otherwise stop
  // one byte early.
  std::string s("\x93NUMPY\x01\x00", 8);
  // The header length is stored low byte first. It counts the blanks and the line break, which is
  // why both are added before this point.
  s += static_cast<char>(h.size() & 0xff);
  s += static_cast<char>(h.size() >> 8);
  return s + h + veri;
}

}  // namespace

TEST(HesapDosyasi, HerBozuklukBirCumle) {
  // One undamaged file is saved and taken apart into its document and arrays. Each row of the
  // table then builds an archive with a single thing wrong, so the message can be traced to that
  // one change.
  GeciciKlasor k("bozuk");
  const fs::path step = k.yol / "p.step";
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const std::vector<ag::Kati> bos;
  const hesap::Sonuc r = elle_sonuc(step.string());
  const fs::path iyi = k.yol / "iyi.velk";
  kaydet(iyi, kurgu_of(step.string()), &r, &bos);
  const auto u = uyeler(iyi);
  const std::string belge = u[0].second, sonuc = u[1].second;
  auto arsiv = npz::bayt_oku(sonuc);
  // Works on a copy, so the intact arrays stay available to the rows that follow. A name that is
  // not in the archive changes nothing, which is why rows that need an additional array append it
  // themselves.
  const auto npz_degis = [&](const std::string& ad, const npz::Dizi& d) {
    auto a = arsiv;
    for (auto& [k2, v] : a)
      if (k2 == ad) v = d;
    return npz::bayt_yaz(a);
  };
  // Replaces the first occurrence. If the searched text is not in the document, replace throws
  // out_of_range, so a changed document format shows up as a failing test and not as a case
  // without damage.
  const auto degis = [&](const std::string& ne, const std::string& ile) {
    std::string b = belge;
    b.replace(b.find(ne), ne.size(), ile);
    return b;
  };
  const auto npz_ham = [&](const std::string& ad, const std::string& npy) {
    // An NPZ whose member holds the given raw NPY bytes.
    const fs::path p = k.yol / "ham.npz";
    std::vector<std::tuple<std::string, std::string, bool>> m;
    // The other arrays are encoded normally, so the hand-made member is the only one that can be
    // refused. Inside an NPZ the members carry the ".npy" ending, which the array names in memory
    // do not have.
    for (const auto& [k2, v] : arsiv) m.emplace_back(k2 + ".npy", k2 == ad ? npy : npz::npy(v), true);
    zip_yaz(p, m);
    return dosya::oku(p);
  };

  // "yap" writes the damaged file to the path it is given. The remaining fields say what the user
  // must read, at which stage it comes up and what the log has to hold.
  struct Durum {
    std::string ad;
    std::function<void(const fs::path&)> yap;
    std::string beklenen;       // the message, or its beginning when it ends in ": "
    bool kurarken = false;      // raised by the rebuild rather than by opening
    std::string gunlukte = {};  // the reader's own text, kept for the day's log
  };
  const std::string B = BOZUK;
  npz::Dizi bos_yuz = npz::tamlar(std::vector<int64_t>{});
  Tet10 tasan_m(1, 10);
  // The element names node 999 while the mesh has the ten nodes 0 to 9. Taken as an index
  // unchecked, it would read far outside the node array.
  tasan_m << 0, 1, 2, 3, 4, 5, 6, 7, 8, 999;
  npz::Dizi tasan = npz::tamlar(tasan_m);
  const std::vector<Durum> tablo = {
      {"tek katı sonucunda kati_no 0",
       [&](const fs::path& p) {
         Deger d = json::oku(belge);
         // 0.5 is cut to 0 like any other solid number. Zero is the number used for a whole
         // assembly, and this result holds a single solid, so the two contradict each other. Only
         // the stored input is altered; the set-up keeps its 1, and the refusal comes on
         // rebuilding.
         d.nesne().bul("sonuc")->nesne().bul("girdi")->nesne().koy("kati_no", Deger(0.5));
         zip_yaz(p, {{"hesap.json", json::yaz(d), true}, {"sonuc.npz", sonuc, false}});
       },
       B + "tek katı sonucunun \"kati_no\" 0", true},
      {"ZIP değil", [&](const fs::path& p) { fs::copy_file(step, p); }, B + "geçerli bir ZIP arşivi değil", false,
       "ZIP arşivi değil: Not a zip archive"},
      {"tutarsız ZIP",
       [&](const fs::path& p) {
         // Local headers come before the central directory in a ZIP, so the first match is the
         // member's local header. The directory at the end still holds the right name.
         std::string b = dosya::oku(iyi);
         b[b.find("hesap.json")] = 'H';  // the local header no longer matches the central directory
         yaz_(p, b);
       },
       B + "geçerli bir ZIP arşivi değil", false, "ZIP arşivi değil: Zip archive inconsistent"},
      {"hesap.json yok",
       [&](const fs::path& p) {
         zip_yaz(p, {{"baska.json", "{}", true}});
       },
       B + "\"hesap.json\" üyesi yok"},
      {"JSON değil",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", "{\"bicim\": ", true}});
       },
       B + "\"hesap.json\" geçerli JSON değil: "},
      {"UTF-8 değil",
       [&](const fs::path& p) {
         // The byte 0xff cannot occur anywhere in UTF-8, so this fails on the encoding and not on
         // the JSON grammar.
         zip_yaz(p, {{"hesap.json", "{\"a\": \"\xff\"}", true}});
       },
       B + "\"hesap.json\" geçerli UTF-8 değil"},
      {"nesne değil",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", "[1]", true}});
       },
       B + "\"hesap.json\" bir JSON nesnesi değil"},
      {"başka biçim",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", degis("kmq-hesap-1", "kmq-hesap-2"), true}});
       },
       "Hesap dosyası tanınmayan biçimde (kmq-hesap-2; bu sürüm kmq-hesap-1 okur)."},
      {"biçimsiz",
       [&](const fs::path& p) {
         // With the key renamed there is no format name at all, and the sentence shows None in its
         // place. This is a different case from a known key with an unknown value above.
         zip_yaz(p, {{"hesap.json", degis("\"bicim\"", "\"bicim_\""), true}});
       },
       "Hesap dosyası tanınmayan biçimde (None; bu sürüm kmq-hesap-1 okur)."},
      {"derin",
       [&](const fs::path& p) {
         // 600 nested arrays go past the limit of 512. The text is otherwise correct JSON, so what
         // is refused is the depth alone, which would cost a recursive reader one stack frame per
         // level.
         zip_yaz(p, {{"hesap.json",
                      degis("\"kosullar\": [",
                            "\"x\": " + std::string(600, '[') + std::string(600, ']') + ", \"kosullar\": ["),
                      true}});
       },
       B + "\"hesap.json\" 512 düzeyden derin iç içe yapı tutuyor"},
      {"CRC",
       [&](const fs::path& p) {
         std::string b = dosya::oku(iyi);
         const size_t i = b.find("dugum.npy");  // inside the stored "sonuc.npz"
         // "sonuc.npz" is stored without compression, so the inner name can be found in the raw
         // bytes. Changing one letter breaks the checksum of the outer member, and the log names
         // that member rather than one of its arrays.
         b[i] = 'D';
         yaz_(p, b);
       },
       B + "sonuç kısmı okunamadı", false, "\"sonuc.npz\": CRC error"},
      {"nesne dtype",
       [&](const fs::path& p) {
         // '|O' marks an array of Python objects, whose content is pickled. The reader has to
         // refuse it by its type, without trying to interpret the data.
         zip_yaz(
             p,
             {{"hesap.json", belge, true},
              {"sonuc.npz",
               npz_ham("u", npy_elle("{'descr': '|O', 'fortran_order': False, 'shape': (1,), }", std::string(8, '\0'))),
               false}});
       },
       B + "sonuç kısmı okunamadı", false, "NPZ üyesi 'u': NPY verisi bozuk: desteklenmeyen veri türü '|O'."},
      {"şekil veriden büyük",
       [&](const fs::path& p) {
         // The shape asks for 11 x 3 doubles, 264 bytes, and the member holds 240, enough for ten
         // rows. Both numbers appear in the log.
         zip_yaz(p, {{"hesap.json", belge, true},
                     {"sonuc.npz",
                      npz_ham("u", npy_elle("{'descr': '<f8', 'fortran_order': False, 'shape': (11, 3), }",
                                            std::string(240, '\0'))),
                      false}});
       },
       B + "sonuç kısmı okunamadı", false, "veri boyu şekille uyuşmuyor (240 bayt, beklenen 264)."},
      {"başlık veriden uzun",
       [&](const fs::path& p) {
         std::string n = npy_elle("{'descr': '<f8', 'fortran_order': False, 'shape': (10, 3), }", "");
         // The two length bytes become 0x7fff, so the header claims 32767 bytes in a member that
         // is far shorter. The reader has to compare the claim with what is there before cutting
         // the header out.
         n[8] = '\xff';
         n[9] = '\x7f';
         zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", npz_ham("u", n), false}});
       },
       B + "sonuç kısmı okunamadı", false, "\"sonuc.npz\": NPZ üyesi 'u': NPY verisi bozuk: başlık kısa."},
      {"10 GB üye",
       [&](const fs::path& p) {
         // The script writes the ZIP records by hand, because a member that declares 10 GiB but
         // holds 100 bytes cannot be made by ordinary means. The real size goes into the ZIP64
         // extra field, and the 32-bit fields hold 0xFFFFFFFF to point there. The refusal has to
         // rest on the declared size, 10 * 1024^3 = 10737418240, before any memory is reserved.
         const fs::path betik = k.yol / "z64.py";
         yaz_(betik, R"PY(import sys, struct, zlib
p = sys.argv[1]
uyeler = []
veri = b''
merkez = b''
def ekle(ad, bayt, yontem, boyut=None):
    global veri, merkez
    ad = ad.encode()
    konum = len(veri)
    if boyut is None:
        yerel = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, yontem, 0, 0x21, zlib.crc32(bayt), len(bayt), len(bayt), len(ad), 0)
        veri += yerel + ad + bayt
        merkez += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, yontem, 0, 0x21, zlib.crc32(bayt),
                              len(bayt), len(bayt), len(ad), 0, 0, 0, 0, 0, konum) + ad
    else:
        ek = struct.pack('<HHQQ', 1, 16, boyut, len(bayt))
        yerel = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, yontem, 0, 0x21, 0, 0xFFFFFFFF, 0xFFFFFFFF, len(ad), len(ek))
        veri += yerel + ad + ek + bayt
        merkez += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, yontem, 0, 0x21, 0,
                              0xFFFFFFFF, 0xFFFFFFFF, len(ad), len(ek), 0, 0, 0, 0, konum) + ad + ek
ekle('hesap.json', sys.stdin.buffer.read(), 0)
ekle('sonuc.npz', b'x' * 100, 8, 10 * 1024 ** 3)
son = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 2, 2, len(merkez), len(veri), 0)
open(p, 'wb').write(veri + merkez + son)
)PY");
         // The document reaches the script through its standard input, so its quotes and length
         // never pass through the shell's command line.
         yaz_(k.yol / "belge.json", belge);
         int durum = 0;
         const std::string c = komut("/usr/bin/python3 '" + betik.string() + "' '" + p.string() + "' < '" +
                                         (k.yol / "belge.json").string() + "' 2>&1",
                                     &durum);
         // This ASSERT leaves only the lambda. The case is then still opened, and a file that was
         // not written shows as a further failure.
         ASSERT_EQ(durum, 0) << c;
       },
       B + "sonuç kısmı 10737418240 bayt tutuyor, okunabilecek en çok "},
      {"bomba: sonuç dizisi",
       [&](const fs::path& p) {
         // 16 MiB of zeros deflate to a few kilobytes: far beyond any real result's ratio.
         auto ar = arsiv;
         for (auto& [k2, v] : ar)
           if (k2 == "u") v = npz::kayanlar(std::vector<double>(size_t{2} << 20, 0.0));
         zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", npz::bayt_yaz(ar), false}});
       },
       B + "sonuç kısmı okunamadı", false, "NPZ üyesi 'u' olağan dışı sıkıştırılmış ("},
      {"bomba: belge",
       [&](const fs::path& p) {
         // The blanks go in before the closing brace, so the text stays valid JSON and nothing but
         // the compression ratio can be objected to. 16 MiB of one character deflate to very
         // little.
         zip_yaz(p,
                 {{"hesap.json", belge.substr(0, belge.size() - 1) + std::string(size_t{16} << 20, ' ') + "}", true}});
       },
       B + "hesap bilgileri kısmı olağan dışı sıkıştırılmış ("},
      {"eski ağ",
       [&](const fs::path& p) {
         // The document and its format name are intact, so the file opens and the set-up stays
         // usable. The outdated mesh format matters only when the result is rebuilt, and the
         // sentence tells the user to compute again.
         zip_yaz(p, {{"hesap.json", degis("kmq-ag-4", "kmq-ag-3"), true}, {"sonuc.npz", sonuc, false}});
       },
       "Hesap dosyasındaki ağ eski biçimde (kmq-ag-3): yeniden hesaplayın.", true},
      {"dizin taşıyor",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", npz_degis("tet10", tasan), false}});
       },
       B + "sonuç kısmı okunamadı", true, "\"tet10\" dizisi: NPZ dizisinde aralık dışı değer 999 (izinli [0, 10))."},
      {"sınır yüzü boş",
       [&](const fs::path& p) {
         auto ar = arsiv;
         // Triangles and their face numbers are emptied together. If just one of them were, the
         // differing lengths would be reported in place of the absent surface.
         for (auto& [k2, v] : ar) {
           if (k2 == "sinir") v = npz::tamlar(Sinir6(0, 6));
           if (k2 == "sinir_yuz") v = bos_yuz;
         }
         zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", npz::bayt_yaz(ar), false}});
       },
       B + "ağın sınır üçgeni yok (\"sinir_yuz\" boş)", true},
      {"düğüm sayısı uymuyor",
       [&](const fs::path& p) {
         // Nine entries stand against ten nodes. The array itself is well formed, so the mismatch
         // can be noticed only by comparing it with the mesh.
         zip_yaz(p, {{"hesap.json", belge, true},
                     {"sonuc.npz", npz_degis("gecerli", npz::mantiklar(Maske::Constant(9, true))), false}});
       },
       B + "sonuç kısmı bozuk", true, "\"gecerli\" dizisinin 9 satırı var, düğüm sayısı 10"},
      // Frequencies are finite and not below zero, buckling factors finite and above zero.
      {"frekans sonlu değil",
       [&](const fs::path& p) {
         // A good value comes first, so the check has to look at the whole array and not at its
         // first entry alone.
         zip_yaz(p, {{"hesap.json", belge, true},
                     {"sonuc.npz", npz_degis("frekanslar", npz::kayanlar(std::vector<double>{12.5, NAN})), false}});
       },
       B + "sonuç kısmı bozuk", true, "\"frekanslar\" dizisinde sonlu ve eksi olmayan bir sayı olmayan değer var"},
      {"frekans eksi",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", belge, true},
                     {"sonuc.npz", npz_degis("frekanslar", npz::kayanlar(std::vector<double>{-3.0})), false}});
       },
       B + "sonuç kısmı bozuk", true, "\"frekanslar\" dizisinde sonlu ve eksi olmayan bir sayı olmayan değer var"},
      {"burkulma katsayısı eksi",
       [&](const fs::path& p) {
         auto ar = arsiv;
         // The hand-made result has no buckling factors, so there is no array to replace and one
         // is added.
         ar.emplace_back("burkulma", npz::kayanlar(std::vector<double>{-2.0}));
         zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", npz::bayt_yaz(ar), false}});
       },
       B + "sonuç kısmı bozuk", true, "\"burkulma\" dizisinde sonlu ve pozitif bir sayı olmayan değer var"},
      {"burkulma katsayısı sonsuz",
       [&](const fs::path& p) {
         auto ar = arsiv;
         ar.emplace_back("burkulma", npz::kayanlar(std::vector<double>{1.5, INFINITY}));
         zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", npz::bayt_yaz(ar), false}});
       },
       B + "sonuç kısmı bozuk", true, "\"burkulma\" dizisinde sonlu ve pozitif bir sayı olmayan değer var"},
      {"gerekli anahtar yok",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", degis("\"kutle_kg\"", "\"kutle\""), true}, {"sonuc.npz", sonuc, false}});
       },
       B + "\"kutle_kg\" anahtarı yok", true},
      {"yanlış tür",
       [&](const fs::path& p) {
         // The number is put in front of the existing warning, giving an array of mixed types.
         // Each entry has to be checked before it is read as text.
         zip_yaz(p,
                 {{"hesap.json", degis("\"uyarilar\": [", "\"uyarilar\": [1, "), true}, {"sonuc.npz", sonuc, false}});
       },
       B + "uyarı bir metin değil", true},
      {"süre eksi",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", degis("\"sureler\": {}", "\"sureler\": {\"deneme_s\": -1.0}"), true},
                     {"sonuc.npz", sonuc, false}});
       },
       B + "\"sureler\" içinde \"deneme_s\" süre ya da işaret değil", true},
      {"süre sonsuz",
       [&](const fs::path& p) {
         // 1e400 overflows to infinity when the number is read. It must fail like the negative
         // time above, as neither is a duration.
         zip_yaz(p, {{"hesap.json", degis("\"sureler\": {}", "\"sureler\": {\"deneme_s\": 1e400}"), true},
                     {"sonuc.npz", sonuc, false}});
       },
       B + "\"sureler\" içinde \"deneme_s\" süre ya da işaret değil", true},
      {"adım nesnesi yok",
       [&](const fs::path& p) {
         // "step" belongs to the set-up, so this is raised on opening already and not on
         // rebuilding.
         zip_yaz(p, {{"hesap.json", degis("\"step\"", "\"adim\""), true}, {"sonuc.npz", sonuc, false}});
       },
       B + "\"step\" anahtarı yok"},
      // A stored result whose arrays member is missing opens the set-up without that result; a null
      // one holds none.
      {"sonuç dizileri yok",
       [&](const fs::path& p) {
         zip_yaz(p, {{"hesap.json", belge, true}});
       },
       ""},
      {"hareket dizileri yok",
       [&](const fs::path& p) {
         // The document announces a motion result while the archive has no "hareket.npz". The
         // stored calculation result is complete, and opening as well as reading the set-up must
         // succeed.
         zip_yaz(p, {{"hesap.json", degis("\"sonuc\": {", "\"hareket_sonuc\": {\"t_son\": 1.0}, \"sonuc\": {"), true},
                     {"sonuc.npz", sonuc, false}});
       },
       ""},
      {"boş sonuç",
       [&](const fs::path& p) {
         // The old object is kept under another key and "sonuc" becomes null. Opening must treat
         // this like a file that never had a result.
         zip_yaz(p, {{"hesap.json", degis("\"sonuc\": {", "\"sonuc\": null, \"eski\": {"), true}});
       },
       ""},
  };
  for (const Durum& d : tablo) {
    const fs::path p = k.yol / "bozuk.velk";
    // The path is the same for all rows. The old file is removed first because one row uses
    // copy_file, which by default fails when its target exists.
    fs::remove(p);
    d.yap(p);
    // The log is shared and grows. Its size before the attempt is remembered, so that the search
    // below sees only what this case has added and not an equal line from an earlier one.
    const auto gunluk_boyu = fs::exists(gunluk::yol()) ? fs::file_size(gunluk::yol()) : 0;
    const std::string m = hata_metni([&] {
      Acilan a = ac(p);
      if (d.kurarken) sonuc_kur(a, std::nullopt);
    });
    if (!d.gunlukte.empty()) {
      EXPECT_NE(dosya::oku(gunluk::yol()).substr(gunluk_boyu).find(d.gunlukte), std::string::npos) << d.ad;
    }
    // These words belong to the libraries and the inner layout of the file. They may appear in the
    // log, but never in a sentence the user reads.
    for (const char* ic : {"CRC", "zip", "Zip", "NPZ", "NPY", ".npz"}) EXPECT_EQ(m.find(ic), std::string::npos) << m;
    // Texts that go on with a library's wording, a size limit or a ratio are compared by their
    // beginning. All others must match in full, and for the rows with an empty text that means no
    // error at all.
    if (d.beklenen.size() > 2 && d.beklenen.substr(d.beklenen.size() - 2) == ": ")
      EXPECT_EQ(m.substr(0, d.beklenen.size()), d.beklenen) << d.ad << ": " << m;
    else if (d.ad == "10 GB üye" || d.ad.starts_with("bomba"))
      EXPECT_EQ(m.substr(0, d.beklenen.size()), d.beklenen) << d.ad << ": " << m;
    else
      EXPECT_EQ(m, d.beklenen) << d.ad;
  }

  // A solid without volume cannot own the stored mesh.
  Acilan a = ac(iyi);
  ag::Kati sifir;
  // Six faces are enough for the face numbers 1 to 4 of the stored mesh, so the volume is what the
  // refusal rests on.
  sifir.yuzler.resize(6);
  EXPECT_EQ(hata_metni([&] { sonuc_kur(a, sifir); }), YABANCI_AG);
  // A missing file, a folder and a pipe pass as the operating system's error, said in Turkish.
  ASSERT_EQ(::mkfifo((k.yol / "boru.velk").c_str(), 0600), 0);
  // The second case has a folder that does not exist in front of the file, and "." gives the
  // temporary folder itself. Both must end in the same kind of sentence as the plain cases, and
  // the pipe must be refused without waiting for a writer.
  for (const auto& [ad, cumle] :
       std::vector<std::pair<std::string, std::string>>{{"yok.velk", "Hesap dosyası yok: "},
                                                        {"yok/a.velk", "Hesap dosyası yok: "},
                                                        {".", "Hesap dosyası yerinde bir klasör var: "},
                                                        {"boru.velk", "Hesap dosyası düzenli bir dosya değil: "}}) {
    const fs::path p = k.yol / ad;
    try {
      ac(p);
      // Reached only when opening succeeds. Without it, a case that raises nothing would pass
      // unnoticed.
      ADD_FAILURE() << ad;
    } catch (const fs::filesystem_error& e) {
      // The whole text is compared, so the standard library's own English wording must not be part
      // of it.
      EXPECT_EQ(std::string(e.what()), cumle + p.string());
      EXPECT_EQ(e.path1(), p);
      EXPECT_TRUE(kullanici_iletisi(e)) << ad;
    }
  }
}

// ---------------------------------------------------------------- fatigue settings

TEST(HesapDosyasi, YorulmaAyarlariGidipGelir) {
  // No settings and an empty or null object stand for each other in both directions: writing none
  // gives an empty value, and reading null or {} gives a null pointer.
  EXPECT_TRUE(yorulma_sozlugu(nullptr).bos_mu());
  EXPECT_EQ(yorulma_nesnesi(nullptr), nullptr);
  for (const char* m : {"null", "{}"}) {
    const Deger d = json::oku(m);
    EXPECT_EQ(yorulma_nesnesi(&d), nullptr) << m;
  }
  // Constant amplitude: no collective keys, whatever miner and D_izin hold.
  yorulma::Ayar a;
  // Both values differ from the defaults on purpose. They have a meaning only together with a load
  // collective, so without one they are not written, and the defaults "haibach" and 1.0 come back
  // below.
  a.miner = "temel";
  a.D_izin = 0.5;
  Deger d = yorulma_sozlugu(&a);
  EXPECT_EQ(json::yaz(d), R"({"R": -1.0, "N": null, "Rz": 25.0, "hasar": "yuksek", "muayene": false, )"
                          R"("yakinsama": true, "gruplar": null})");
  auto b = yorulma_nesnesi(&d);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->miner, "haibach");
  EXPECT_EQ(b->D_izin, 1.0);
  EXPECT_FALSE(b->N);
  EXPECT_TRUE(b->yakinsama);

  // Now the optional parts are filled. With a collective present, "miner" and "D_izin" appear in
  // the text with the values set above.
  a.N = 2e6;
  a.kollektif.emplace();
  a.kollektif->emplace_back(1.0, 2.0);
  a.kollektif->emplace_back(0.5, 1e6);
  a.gruplar.emplace();
  a.gruplar->insert(a.gruplar->end(), {2, "paslanmaz"});
  // The first seam leaves its thickness, class and name unset and shows how these are written:
  // null, 100.0 and an empty text. The second one sets them all.
  a.dikisler = std::vector<kaynak::Dikis>{
      kaynak::Dikis{.dikis_yuz = 3, .levha_yuz = 4},
      kaynak::Dikis{.dikis_yuz = 5, .levha_yuz = 6, .t = 8.0, .FAT = 71.0, .ad = "alt dikiş"}};
  d = yorulma_sozlugu(&a);
  // ascii = false keeps the Turkish letter as it is; the expected text holds it unescaped.
  EXPECT_EQ(json::yaz(d, json::Ayar{.ascii = false}),
            R"({"R": -1.0, "N": 2000000.0, "Rz": 25.0, "hasar": "yuksek", "muayene": false, "yakinsama": true, )"
            R"("gruplar": {"2": "paslanmaz"}, "kollektif": [[1.0, 2.0], [0.5, 1000000.0]], "miner": "temel", )"
            R"("D_izin": 0.5, "dikisler": [{"dikis": 3, "levha": 4, "t": null, "FAT": 100.0, "ad": ""}, )"
            R"({"dikis": 5, "levha": 6, "t": 8.0, "FAT": 71.0, "ad": "alt dikiş"}]})");
  b = yorulma_nesnesi(&d);
  ASSERT_TRUE(b);
  // Writing what was read must give the same text again, so repeated saving of a file does not
  // change the settings step by step.
  EXPECT_EQ(json::yaz(yorulma_sozlugu(b.get())), json::yaz(d));  // written, read, written again
  ASSERT_TRUE(b->dikisler);
  EXPECT_EQ(*b->dikisler, *a.dikisler);

  // Older or hand-written objects: the reading defaults and conversions.
  const Deger e = json::oku(R"({"R": -1, "Rz": "6.3", "N": 0, "muayene": 1, "kollektif": [],
                                 "gruplar": {}, "dikisler": [{"dikis": 7.0, "levha": 2}]})");
  b = yorulma_nesnesi(&e);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->R, -1.0);
  // "Rz" was stored as the text "6.3" and is converted; likewise the integer 1 for "muayene"
  // becomes true and the face number 7.0 becomes 7.
  EXPECT_EQ(b->Rz, 6.3);
  // A stored 0 stays 0 and is not taken as an absent life. Whether it makes sense is left to the
  // assessment.
  EXPECT_EQ(b->N, 0.0);
  EXPECT_TRUE(b->muayene);
  // An absent "yakinsama" reads as false, although new settings hold true. Older documents thus do
  // not ask for a convergence run they never had.
  EXPECT_FALSE(b->yakinsama);
  // Empty values are treated differently: an empty group map reads as none, while an empty
  // collective below stays present with no blocks in it.
  EXPECT_FALSE(b->gruplar);
  ASSERT_TRUE(b->kollektif);
  EXPECT_TRUE(b->kollektif->empty());
  ASSERT_TRUE(b->dikisler);
  EXPECT_EQ(b->dikisler->at(0), (kaynak::Dikis{.dikis_yuz = 7, .levha_yuz = 2}));
  for (const auto& [metin, beklenen] : std::vector<std::pair<std::string, std::string>>{
           {R"({"Rz": 25})", std::string(BOZUK) + "\"R\" anahtarı yok"},
           {R"({"R": -1, "Rz": 25, "dikisler": [{"levha": 2}]})", std::string(BOZUK) + "\"dikis\" anahtarı yok"},
           {R"({"R": -1, "Rz": 25, "kollektif": [[1, 2, 3]]})",
            std::string(BOZUK) + "kollektif bloğu iki değerli değil"},
           {R"({"R": -1, "Rz": 25, "gruplar": {"iki": "celik"}})",
            std::string(BOZUK) + "katı numarası tam sayıya çevrilemiyor"},
       }) {
    const Deger x = json::oku(metin);
    EXPECT_EQ(hata_metni([&] { yorulma_nesnesi(&x); }), beklenen) << metin;
  }
}

// Fatigue settings travel through a file in the set-up and in the stored input; the set-up
// comparison sees only what the object holds; a real fatigue result is assessed again on rebuild
// with the same deciding usage, its stored convergence record attached and no warning added.
TEST(HesapDosyasi, YorulmaAyarliDosya) {
  GeciciKlasor k("yorulma");
  const fs::path step = k.yol / "p.step";
  fs::copy_file(fikstur("kutu_200x20x20.step"), step);
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  auto ayar = std::make_shared<yorulma::Ayar>();
  ayar->N = 1e6;
  // The convergence run is switched off here. The record attached further down is therefore set by
  // hand, with known numbers to look for after the rebuild.
  ayar->yakinsama = false;
  hesap::Girdi g{.dosya = step.string(), .malzeme = "1.0038+AR"};
  for (const auto& y : katilar.at(0).yuzler) {
    if (!y.normal) continue;
    if (std::fabs(y.merkez[0]) < 1e-6) g.sabitler.push_back(sinir::Sabit({y.no}));
    if (std::fabs(y.merkez[0] - 200.0) < 1e-6) g.yukler.push_back(sinir::Kuvvet({y.no}, {0.0, 0.0, -1000.0}));
  }
  g.kenar = 10.0;
  g.frekans_adedi = 0;
  g.yorulma = ayar;
  hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.yorulma);
  // A rebuild assesses fatigue again from the stored fields but does not repeat the convergence
  // study, so this record can come back only if it was saved and attached again.
  r.yorulma->yakinsama = Nesne{{"a0", 0.5}, {"a1", 0.52}};
  Kurgu kurgu = kurgu_of(step.string());
  kurgu.kosullar = {g.yukler[0], g.sabitler[0]};
  kurgu.kenar = 10.0;
  kurgu.frekans_adedi = 0;
  kurgu.yorulma = ayar;
  const fs::path velk = k.yol / "y.velk";
  kaydet(velk, kurgu, &r, &katilar);
  const Acilan a = ac(velk);
  ASSERT_TRUE(a.kurgu.yorulma);
  EXPECT_EQ(json::yaz(yorulma_sozlugu(a.kurgu.yorulma.get())), json::yaz(yorulma_sozlugu(ayar.get())));
  // Reads the calculation's input out of the opened file without rebuilding the result. Its
  // fatigue settings are stored apart from the set-up's and must equal them.
  const hesap::Girdi gg = sonuc_girdisi(a);
  ASSERT_TRUE(gg.yorulma);
  EXPECT_TRUE(ayni_kurgu(a.kurgu, gg));
  // Constant amplitude: miner and D_izin are not stored, so they do not count.
  auto baska = std::make_shared<yorulma::Ayar>(*ayar);
  // The copy differs from the stored settings in two fields that are not written for a constant
  // amplitude. A comparison field by field would report a changed set-up right after opening.
  baska->miner = "temel";
  baska->D_izin = 0.5;
  Kurgu k2 = a.kurgu;
  k2.yorulma = baska;
  EXPECT_TRUE(ayni_kurgu(k2, gg));
  // The roughness is written in any case, so a different value does count, and so does having no
  // settings at all.
  baska->Rz = 6.3;
  EXPECT_FALSE(ayni_kurgu(k2, gg));
  k2.yorulma = nullptr;
  EXPECT_FALSE(ayni_kurgu(k2, gg));

  const hesap::Sonuc b = sonuc_kur(a, katilar[0]);
  ASSERT_TRUE(b.yorulma);
  // The new assessment must not append its warnings to those already stored, or the list would
  // grow with each opening.
  EXPECT_EQ(b.uyarilar, r.uyarilar);
  ASSERT_TRUE(b.yorulma->yakinsama);
  EXPECT_EQ(json::yaz(Deger(*b.yorulma->yakinsama)), json::yaz(Deger(*r.yorulma->yakinsama)));
  EXPECT_EQ(b.yorulma->karar(), r.yorulma->karar());
}

// A stored fatigue or weld assessment must come back on rebuild: stored settings under which it
// fails, where the calculation's own did not, are a damaged file (its verdict would be lost); a
// calculation whose assessment failed comes back without it.
TEST(HesapDosyasi, YorulmaYenidenYapilamazsa) {
  GeciciKlasor k("yorulma_yeniden");
  const std::string B = BOZUK;
  const auto hesap_et = [&](const char* parca, const std::string& malzeme, const std::vector<sinir::Sabit>& sabitler,
                            const std::vector<sinir::Yuk>& yukler, std::optional<std::vector<kaynak::Dikis>> dikisler) {
    const fs::path step = k.yol / parca;
    // The cantilever is used for two materials. It is copied once, since copy_file would throw on
    // the second call.
    if (!fs::exists(step)) fs::copy_file(fikstur(parca), step);
    auto ayar = std::make_shared<yorulma::Ayar>();
    ayar->N = 2e6;
    ayar->yakinsama = false;
    ayar->dikisler = std::move(dikisler);
    hesap::Girdi g{.dosya = step.string(), .malzeme = malzeme, .sabitler = sabitler, .yukler = yukler};
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    g.yorulma = ayar;
    return hesap::hesapla(g, [](const std::string&) {});
  };
  // The stored input's value ne replaced by ile (the last one: the set-up comes first), rebuilt.
  const auto kur = [&](const hesap::Sonuc& r, const std::string& ne, const std::string& ile) {
    // Takes a result through a save, a change of one stored value and a rebuild, and returns the
    // error text together with the result. An empty text means that the rebuild succeeded;
    // otherwise the result is a default one.
    const std::vector<ag::Kati> katilar = ag::step_oku(r.girdi.dosya);
    Kurgu kurgu{.step = r.girdi.dosya, .kati_no = 1, .malzeme = r.girdi.malzeme};
    kurgu.yorulma = r.girdi.yorulma;
    const fs::path iyi = k.yol / "iyi.velk", p = k.yol / "bozuk.velk";
    kaydet(iyi, kurgu, &r, &katilar);
    const auto u = uyeler(iyi);
    std::string belge = u[0].second;
    if (!ne.empty()) {
      // The document holds the fatigue settings twice, first in the set-up and later in the stored
      // input. rfind reaches the later one, so the set-up keeps its valid value and the error has
      // to come from the result.
      const size_t i = belge.rfind(ne);
      EXPECT_NE(i, std::string::npos) << ne;
      // EXPECT does not leave the lambda, so the replacement is guarded: with npos it would throw
      // and hide the message above.
      if (i != std::string::npos) belge.replace(i, ne.size(), ile);
    }
    zip_yaz(p, {{"hesap.json", belge, true}, {"sonuc.npz", u[1].second, false}});
    hesap::Sonuc b;
    const std::string m = hata_metni([&] { b = sonuc_kur(ac(p), katilar[0], std::nullopt, &katilar); });
    return std::make_pair(m, b);
  };

  // Cantilever 200 x 20 x 20, 1000 N at the tip.
  const hesap::Sonuc r = hesap_et("kutu_200x20x20.step", "1.0038+AR", {sinir::Sabit({1})},
                                  {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}, std::nullopt);
  ASSERT_TRUE(r.yorulma);
  const std::string YORULMA = B + "yorulma hesabı kayıtlı sonuçla yeniden yapılamıyor";
  // The values have the right type and pass the reading; it is the assessment that refuses them.
  // As the calculation itself had succeeded with its own settings, the failure must be reported,
  // not swallowed.
  const std::vector<std::pair<std::string, std::string>> tablo = {
      {"\"hasar\": \"yuksek\"", "\"hasar\": \"xyz\""},
      {"\"R\": -1.0", "\"R\": 5.0"},
      {"\"Rz\": 25.0", "\"Rz\": -1.0"},
      {"\"N\": 2000000.0", "\"N\": -5.0"},
  };
  for (const auto& [ne, ile] : tablo) EXPECT_EQ(kur(r, ne, ile).first, YORULMA) << ile;
  // The control: with nothing replaced, the same route gives back the assessment with the same
  // verdict and the same warnings.
  const auto [m, b] = kur(r, "", "");
  EXPECT_EQ(m, "");
  ASSERT_TRUE(b.yorulma);
  EXPECT_EQ(b.yorulma->karar(), r.yorulma->karar());
  EXPECT_EQ(b.uyarilar, r.uyarilar);

  // Aluminium: the calculation's assessment failed with its warning; the rebuild leaves it out too.
  const hesap::Sonuc al = hesap_et("kutu_200x20x20.step", "EN AW-6013-T6", {sinir::Sabit({1})},
                                   {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}, std::nullopt);
  // Here the calculation itself ended without an assessment. The rebuild fails to make one for the
  // same reason, and this must not be taken for damage, or such files could never be opened again.
  ASSERT_FALSE(al.yorulma);
  const auto [ma, ba] = kur(al, "", "");
  EXPECT_EQ(ma, "");
  EXPECT_FALSE(ba.yorulma);
  EXPECT_EQ(ba.uyarilar, al.uyarilar);

  // T-joint with the seam of weld face 1 on plate face 3; its plate face moved to the far end 10,
  // which the weld does not touch.
  const hesap::Sonuc t =
      hesap_et("t_birlesim.step", "1.0038+AR", {sinir::Sabit({7})}, {sinir::Kuvvet({10}, {60000.0, 0.0, 0.0})},
               std::vector<kaynak::Dikis>{kaynak::Dikis{.dikis_yuz = 1, .levha_yuz = 3}});
  ASSERT_TRUE(t.yorulma && t.yorulma->kaynak);
  // The pattern with the colon and the number matches the seam's plate face alone. The seam
  // assessment has a message of its own, different from the one for the base material above.
  EXPECT_EQ(kur(t, "\"levha\": 3", "\"levha\": 10").first,
            B + "kaynak dikişi hesabı kayıtlı sonuçla yeniden yapılamıyor");
  const auto [mt, bt] = kur(t, "", "");
  EXPECT_EQ(mt, "");
  ASSERT_TRUE(bt.yorulma && bt.yorulma->kaynak);
  EXPECT_EQ(bt.yorulma->karar(), t.yorulma->karar());
}

// ---------------------------------------------------------------- stored assembly

namespace {

// Three solids of the fixture, each with one TET10 element whose face numbers run 1..4 and whose
// stated volume is the solid's own; joined as an assembly result.
hesap::Sonuc montaj_sonucu(const std::string& step, const std::vector<ag::Kati>& katilar) {
  // The single-element result is the template. Its fields are kept where they fit, and the mesh,
  // the solution arrays and the assembly data are replaced by ones covering all solids.
  hesap::Sonuc tek = elle_sonuc(step);
  hesap::Sonuc r = tek;
  // Solid number 0 stands for the whole assembly, which is why the single-solid file with 0 is
  // refused in the damage table.
  r.girdi.kati_no = 0;
  auto b = std::make_shared<montaj::Bilgi>();
  b->katilar = katilar;
  const int64_t n = static_cast<int64_t>(katilar.size());
  r.ag.dugum = Noktalar(10 * n, 3);
  r.ag.tet10 = Tet10(n, 10);
  r.ag.sinir = Sinir6(4 * n, 6);
  r.ag.sinir_yuz = TamVektor(4 * n);
  // Face numbers run through the assembly: each solid gets an offset, and its local faces 1 to 4
  // are shifted by it in the joined mesh. The solids' own meshes keep the local numbers.
  const std::vector<int64_t> yuz = montaj::yuz_ofsetleri(katilar);
  b->dugum_ofset = {0};
  for (int64_t i = 0; i < n; ++i) {
    ag::Ag a = tek.ag;
    // The scalar is added to all three coordinates, so the elements lie at 0, 10 and 20 along the
    // diagonal and share no node. A block of nodes assigned to the wrong solid would be noticed.
    a.dugum.array() += 10.0 * static_cast<double>(i);
    // The stated volume is the CAD solid's and not the element's 1/6. The rebuild compares it with
    // the solid, and the variations further down are measured from this exact match.
    a.hacim = katilar[static_cast<size_t>(i)].hacim;
    // Marks the second mesh as carried over from another one. The count of meshes then has to be 2
    // for three solids, which shows that the flag survives the file.
    if (i == 1) a.sure.koy("tasindi", 1.0);
    b->aglar.push_back(a);
    r.ag.dugum.middleRows(10 * i, 10) = a.dugum;
    // Ten nodes per solid, so the third solid's element refers to nodes 20 to 29 of the joined
    // array. The offsets end up as 0, 10, 20, 30, one more than there are solids.
    r.ag.tet10.row(i) = a.tet10.row(0).array() + 10 * i;
    r.ag.sinir.middleRows(4 * i, 4) = a.sinir.array() + 10 * i;
    r.ag.sinir_yuz.segment(4 * i, 4) = a.sinir_yuz.array() + yuz[static_cast<size_t>(i)];
    b->dugum_ofset.push_back(10 * (i + 1));
    b->malzemeler.push_back(tek.malzeme);
    // The edges the input gives and the masses of the meshes, as the analysis stores them.
    b->kenarlar.push_back(montaj::kenarlar(katilar, r.girdi.kenar).at(static_cast<size_t>(i)));
    // The mass comes from the volume of the mesh's elements and not from the stated volume above,
    // so the two differ in this example.
    b->kutleler.push_back(tek.malzeme.rho * eleman::hacimler(a.dugum, a.tet10).sum() * 1000.0);
  }
  b->temaslar = {{montaj::TemasAnahtari{1, 4, 2, 5}, 12.5}};
  b->ic_ice = {montaj::IcIceKaydi{.kole = 3, .ana = 2, .yuzler = {1, 2}, .alan = 3.5, .hacim = 0.25}};
  b->baglar = {montaj::BagOzeti{.kole = 2,
                                .ana = 1,
                                .kole_yuzler = {5},
                                .ana_yuzler = {4},
                                .alan_cad_mm2 = 12.5,
                                .k_N_mm3 = 9e5,
                                .nokta = 40,
                                .bagli_nokta = 38,
                                .bagli_alan_mm2 = 12.0,
                                .dikey_max_mm = 0.01}};
  b->kumeler = {{1, 2, 3}};
  // A single true entry among false ones shows a shifted or inverted mask, which a uniform mask
  // would not.
  b->bag_dugum = Maske::Constant(10 * n, false);
  b->bag_dugum[3] = true;
  b->uyarilar = {"Katı 3 iç içe."};
  b->sureler.koy("temas_s", 0.5);
  r.montaj = b;
  r.ag.hacim = 3.0;
  // Random values differ from node to node, so exchanged rows or solids cannot pass the exact
  // comparison after the rebuild.
  r.u = Noktalar::Random(10 * n, 3);
  // Stresses that follow from the displacements, as the analysis stores them.
  r.gerilme = Gerilmeler(10 * n, 6);
  // The stresses are computed solid by solid with local node numbers. The displacement vector
  // lists x, y, z node after node: component j of node k stands at 3k + j, so ten nodes give 30
  // entries.
  for (int64_t i = 0; i < n; ++i) {
    Vektor ui(30);
    for (int k = 0; k < 10; ++k)
      for (int j = 0; j < 3; ++j) ui(3 * k + j) = r.u(10 * i + k, j);
    const ag::Ag& a = b->aglar[static_cast<size_t>(i)];
    r.gerilme.middleRows(10 * i, 10) = eleman::dugum_gerilmesi(a.dugum, a.tet10, ui, tek.malzeme.E, tek.malzeme.nu).s;
  }
  // Derived from the stresses just computed, so this has to follow the loop.
  r.vm = eleman::von_mises(r.gerilme);
  r.gecerli = Maske::Constant(10 * n, true);
  r.sabit_dugum = Maske::Constant(10 * n, false);
  return r;
}

}  // namespace

TEST(HesapDosyasi, MontajKaydedilipYenidenKurulur) {
  GeciciKlasor k("montaj");
  const fs::path step = k.yol / "uc.step";
  fs::copy_file(fikstur("uc_kati.step"), step);
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  ASSERT_EQ(katilar.size(), 3u);
  const hesap::Sonuc r = montaj_sonucu(step.string(), katilar);
  Kurgu kurgu = kurgu_of(step.string());
  // The helper sets solid 1; for an assembly the set-up has to ask for all solids, as the result's
  // input does.
  kurgu.kati_no = 0;
  const fs::path velk = k.yol / "uc.velk";
  kaydet(velk, kurgu, &r, &katilar);
  const Deger belge = json::oku(uyeler(velk)[0].second);
  EXPECT_EQ(belge["sonuc"].nesne().back().first, "montaj");
  EXPECT_EQ(belge["sonuc"]["montaj"]["adet"].tam(), 3);
  const npz::Arsiv d = npz::bayt_oku(uyeler(velk)[1].second);
  // The joined arrays are stored once, together with the places where to cut them. Three solids
  // with one element each give 0, 1, 2, 3, and four triangles each give 0, 4, 8, 12: one entry
  // more than solids, the last being the total.
  EXPECT_EQ(npz::tam_1b(npz::uye(d, "tet_ofset")), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(npz::tam_1b(npz::uye(d, "sinir_ofset")), (std::vector<int64_t>{0, 4, 8, 12}));

  Acilan a = ac(velk);
  ASSERT_TRUE(a.sonuc_yuklenebilir());
  const hesap::Sonuc b = sonuc_kur(a, katilar[0], std::nullopt, &katilar);
  // A solid was passed as well, but an assembly result belongs to none in particular, so the
  // rebuilt one holds no single solid.
  EXPECT_FALSE(b.kati);
  ASSERT_TRUE(b.montaj);
  for (size_t i = 0; i < 3; ++i) {
    // The solids' meshes are cut out of the joined arrays and brought back to their own node and
    // face numbers. Equality here shows that both shifts were undone.
    EXPECT_EQ(b.montaj->aglar[i].dugum, r.montaj->aglar[i].dugum) << i;
    EXPECT_EQ(b.montaj->aglar[i].tet10, r.montaj->aglar[i].tet10) << i;
    EXPECT_EQ(b.montaj->aglar[i].sinir, r.montaj->aglar[i].sinir) << i;
    EXPECT_EQ(b.montaj->aglar[i].sinir_yuz, r.montaj->aglar[i].sinir_yuz) << i;
    EXPECT_EQ(b.montaj->aglar[i].inceltme, r.montaj->aglar[i].inceltme) << i;
  }
  EXPECT_EQ(b.montaj->ag_adedi(), 2);  // the "tasindi" flag is kept
  EXPECT_EQ(b.montaj->temaslar, r.montaj->temaslar);
  EXPECT_EQ(b.montaj->ic_ice, r.montaj->ic_ice);
  EXPECT_EQ(b.montaj->baglar, r.montaj->baglar);
  EXPECT_EQ(b.montaj->kumeler, r.montaj->kumeler);
  EXPECT_TRUE((b.montaj->bag_dugum == r.montaj->bag_dugum).all());
  EXPECT_EQ(b.montaj->dugum_ofset, r.montaj->dugum_ofset);
  EXPECT_EQ(b.montaj->kenarlar, r.montaj->kenarlar);
  EXPECT_EQ(b.montaj->kutleler, r.montaj->kutleler);
  EXPECT_EQ(b.montaj->malzemeler, r.montaj->malzemeler);
  EXPECT_EQ(b.montaj->uyarilar, r.montaj->uyarilar);
  EXPECT_EQ(b.u, r.u);

  // Without a list of solids the count is 0, and the sentence shows both numbers. The count is
  // looked at first, as the solids could not be paired with the meshes otherwise.
  EXPECT_EQ(hata_metni([&] { sonuc_kur(a, std::nullopt); }),
            "Hesap dosyasındaki montaj bu parçaya ait değil (3 katı; parçada 0).");
  const std::vector<ag::Kati> iki(katilar.begin(), katilar.begin() + 2);
  EXPECT_EQ(hata_metni([&] { sonuc_kur(a, std::nullopt, std::nullopt, &iki); }),
            "Hesap dosyasındaki montaj bu parçaya ait değil (3 katı; parçada 2).");
  // Volume within 4.9 % passes, 5.1 % is refused, as the mesher takes a new mesh; a solid with one
  // face too few is refused; the first failing solid is named.
  std::vector<ag::Kati> oynak = katilar;
  // The stored mesh volume equals the original solid's, so dividing the solid's volume by 1.049
  // makes the mesh 4.9 % too large for it.
  oynak[1].hacim = katilar[1].hacim / 1.049;
  EXPECT_NO_THROW(sonuc_kur(a, std::nullopt, std::nullopt, &oynak));
  oynak[1].hacim = katilar[1].hacim / 1.051;
  // The third solid is made wrong too, by far more. The message must still name the second, since
  // the solids are checked in order.
  oynak[2].hacim = katilar[2].hacim * 1.5;
  EXPECT_EQ(hata_metni([&] { sonuc_kur(a, std::nullopt, std::nullopt, &oynak); }),
            "Hesap dosyasındaki ağ bu montaja ait değil (katı 2).");
  oynak = katilar;
  // Three faces remain, while the third solid's mesh refers to faces up to 4. Its volume is
  // unchanged, so the face count alone decides.
  oynak[2].yuzler.resize(3);
  EXPECT_EQ(hata_metni([&] { sonuc_kur(a, std::nullopt, std::nullopt, &oynak); }),
            "Hesap dosyasındaki ağ bu montaja ait değil (katı 3).");

  // Hostile offsets and a short "aglar" are refused before anything is cut.
  const std::string js = uyeler(velk)[0].second;
  // Writes the given document and arrays, opens the file and returns the rebuild's message.
  // Opening is outside the caught part, so these damages must not be noticed before the rebuild.
  const auto bozuk_yaz = [&](const std::string& json_metni, const npz::Arsiv& ar) {
    const fs::path p = k.yol / "bozuk.velk";
    zip_yaz(p, {{"hesap.json", json_metni, true}, {"sonuc.npz", npz::bayt_yaz(ar), false}});
    Acilan x = ac(p);
    return hata_metni([&] { sonuc_kur(x, std::nullopt, std::nullopt, &katilar); });
  };
  npz::Arsiv ar = d;
  // The list starts at 0 and ends at the right total 3, so checking the ends alone would accept
  // it. The step from 5 down to 3 would give the last solid a negative number of elements.
  for (auto& [ad, v] : ar)
    if (ad == "tet_ofset") v = npz::tamlar(std::vector<int64_t>{0, 1, 5, 3});
  // The user reads which part of the file is damaged; the array's name goes to the day's log.
  auto gunlukte = [](uintmax_t once, const std::string& metin) {
    return dosya::oku(gunluk::yol()).substr(once).find(metin) != std::string::npos;
  };
  uintmax_t once = fs::exists(gunluk::yol()) ? fs::file_size(gunluk::yol()) : 0;
  EXPECT_EQ(bozuk_yaz(js, ar), std::string(BOZUK) + "sonuç kısmı bozuk");
  EXPECT_TRUE(gunlukte(once, "\"tet_ofset\" dizisi azalıyor"));
  // This list never decreases, but it ends at 300 where the joined mesh has 3 elements, so cutting
  // by it would read far past the array.
  for (auto& [ad, v] : ar)
    if (ad == "tet_ofset") v = npz::tamlar(std::vector<int64_t>{0, 1, 2, 300});
  // Measured again, so that the log line of the first damage cannot satisfy the search for the
  // second.
  once = fs::file_size(gunluk::yol());
  EXPECT_EQ(bozuk_yaz(js, ar), std::string(BOZUK) + "sonuç kısmı bozuk");
  EXPECT_TRUE(gunlukte(once, "\"tet_ofset\" dizisi katılara ve birleşik ağa uymuyor"));
  Deger kisa = json::oku(js);
  // One of the three mesh entries is taken out of the document while the arrays stay intact. The
  // entries are matched to the solids by position, so the number has to agree before any of them
  // is used.
  kisa.nesne().bul("sonuc")->nesne().bul("montaj")->nesne().bul("aglar")->dizi().pop_back();
  EXPECT_EQ(bozuk_yaz(json::yaz(kisa), d), std::string(BOZUK) + "\"aglar\" katı sayısı kadar ağ tutmuyor");
}
