// Mesh cache file and mesh print.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/npz.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;

namespace {

// Two tetrahedra sharing a face, as TET10 (mid-edge nodes at the middles), with their six free
// faces as boundary rows.
Ag kucuk_ag() {
  Ag ag;
  // Fourteen nodes: corners 0-3 and 10, and nine middles, because the two elements have six edges
  // each and share three of them (middles 5, 8 and 9). The tests below rely on these numbers, for
  // example on node 12 being the middle of edge 2-10.
  ag.dugum.resize(14, 3);
  ag.dugum << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0, 0, 0, 0.5, 0.5, 0, 0.5, 0, 0.5,
      0.5, 1, 1, 1, 1, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 1;
  ag.tet10.resize(2, 10);
  ag.tet10 << 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 10, 5, 9, 8, 11, 12, 13;
  ag.sinir = sinir_ucgenleri(ag.dugum, ag.tet10);
  // Two tetrahedra have eight faces; the shared one drops out on both sides, so 8 - 2 = 6 boundary
  // rows remain. Each row gets its own face number, so a lost or reordered number shows in the
  // comparison.
  ag.sinir_yuz.resize(6);
  ag.sinir_yuz << 1, 2, 3, 4, 5, 6;
  ag.kenar = 2.5;
  // One third has no finite binary form, so the exact comparison after loading shows that no
  // digits are lost on the way through the file.
  ag.hacim = 1.0 / 3.0;
  // A timing that the file does not carry: after loading, this entry is gone and another one
  // stands in its place.
  ag.sure.koy("yuzey_s", 0.1);
  // The members not named here keep their defaults, and the JSON text in the round trip expects
  // them written out as zeros. The -1 in geri_alinan has to load, while a negative kose is refused
  // further down.
  ag.izdusum =
      IzdusumRaporu{.kose = 12, .kenar_ortasi = 30, .geri_alinan = -1, .en_buyuk_kose_mm = 0.25, .sure_s = 0.5};
  // The keys are chosen so that number order (7, 12) differs from text order ("12", "7"); the
  // stored JSON must follow the former. Both targets are exact in binary and print in short form.
  ag.inceltme = {{7, 0.75}, {12, 0.3125}};
  return ag;
}

// A folder that lives as long as one test body. The constructor needs a running test, since it
// takes the test's name from gtest; the destructor deletes the folder with everything in it, also
// when an ASSERT leaves the test early.
struct GeciciKlasor {
  fs::path yol;
  GeciciKlasor() {
    // The process number keeps test programs that run side by side apart, the test name keeps the
    // tests of one program apart.
    yol = fs::temp_directory_path() / ("kmq_ag_dosya_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run with the same process number may have left; an old file would
    // otherwise pass for one this test has written.
    fs::remove_all(yol);
    fs::create_directories(yol);
  }
  ~GeciciKlasor() { fs::remove_all(yol); }
};

// Loads the file and turns the outcome into text that can be compared. Only AgHatasi is caught: an
// exception of another type escapes and fails the test, which is how these tests also check that
// library errors are wrapped.
std::string hata_metni(const fs::path& p) {
  try {
    Ag::yukle(p);
  } catch (const AgHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

// True if s ends in son. The length is compared first because the unsigned subtraction would wrap
// around for an s shorter than son.
bool sonu(const std::string& s, const std::string& son) {
  return s.size() >= son.size() && s.compare(s.size() - son.size(), son.size(), son) == 0;
}

}  // namespace

TEST(AgDosyasi, GidisDonus) {
  GeciciKlasor k;
  Ag ag = kucuk_ag();
  const fs::path p = k.yol / "ag.npz";
  ag.kaydet(p);
  // A finished save leaves no temporary file beside the target.
  EXPECT_TRUE(kmq::dosya::geciciler(p).empty());
  Ag b = Ag::yukle(p);
  EXPECT_EQ(b.parmak_izi(), ag.parmak_izi());
  EXPECT_EQ(b.dugum, ag.dugum);
  EXPECT_EQ(b.tet10, ag.tet10);
  EXPECT_EQ(b.sinir, ag.sinir);
  EXPECT_EQ(b.sinir_yuz, ag.sinir_yuz);
  EXPECT_EQ(b.kenar, 2.5);
  EXPECT_EQ(b.hacim, 1.0 / 3.0);
  EXPECT_EQ(b.izdusum, ag.izdusum);
  EXPECT_EQ(b.inceltme, ag.inceltme);
  // The timings of the saved mesh do not return: "yuzey_s" is gone and the loaded mesh holds one
  // entry, for the reading itself.
  ASSERT_EQ(b.sure.ogeler().size(), 1u);
  EXPECT_EQ(b.sure.ogeler()[0].first, "ag_dosyasi");
  EXPECT_TRUE(b.dosyadan());
  // Saving does not turn the mesh in memory into one that came from a file.
  EXPECT_FALSE(ag.dosyadan());

  // Members, their order and the JSON texts.
  npz::Arsiv a = npz::oku(p);
  std::vector<std::string> adlar;
  for (const auto& [ad, d] : a) adlar.push_back(ad);
  // The order is part of the format and of these tests: the damaged archives below reach members
  // by position (0 the tag, 1 dugum, 2 tet10, 3 sinir, 4 sinir_yuz, 7 izdusum, and inceltme last).
  EXPECT_EQ(adlar, (std::vector<std::string>{"bicim", "dugum", "tet10", "sinir", "sinir_yuz", "kenar", "hacim",
                                             "izdusum", "inceltme"}));
  EXPECT_EQ(npz::metin_0b(npz::uye(a, "bicim")), "kmq-ag-4");
  EXPECT_EQ(npz::metin_0b(npz::uye(a, "inceltme")), "{\"7\": 0.75, \"12\": 0.3125}");
  EXPECT_EQ(npz::metin_0b(npz::uye(a, "izdusum")),
            "{\"kose\": 12, \"kenar_ortasi\": 30, \"cad_kenarina\": 0, \"cad_kosesine\": 0, \"atlanan\": 0, "
            "\"geri_alinan\": -1, \"en_buyuk_kose_mm\": 0.25, \"en_buyuk_orta_mm\": 0.0, \"sure_s\": 0.5}");

  // An empty table and report write "{}".
  Ag bos = kucuk_ag();
  bos.inceltme.clear();
  bos.izdusum.reset();
  bos.kaydet(k.yol / "bos.npz");
  npz::Arsiv ab = npz::oku(k.yol / "bos.npz");
  EXPECT_EQ(npz::metin_0b(npz::uye(ab, "inceltme")), "{}");
  EXPECT_EQ(npz::metin_0b(npz::uye(ab, "izdusum")), "{}");

  // A known fingerprint is stored after the rest beside its rule's tag and read back; under another
  // rule's tag it is not taken.
  Ag izli = kucuk_ag();
  izli.geometri = "0123456789abcdef0123";
  izli.kaydet(k.yol / "izli.npz");
  npz::Arsiv ai = npz::oku(k.yol / "izli.npz");
  // Nine usual members plus the fingerprint and its tag. A mesh without a fingerprint writes
  // neither, as the list of nine names above shows.
  ASSERT_EQ(ai.size(), 11u);
  EXPECT_EQ(ai[9].first, "geometri");
  EXPECT_EQ(npz::metin_0b(ai[10].second), "kmq-geo-1");
  EXPECT_EQ(Ag::yukle(k.yol / "izli.npz").geometri, izli.geometri);
  ai[10].second = npz::metin("kmq-geo-0");
  npz::yaz(k.yol / "baska_kural.npz", ai);
  // Another rule's tag costs only the fingerprint: the file still loads and geometri comes back
  // empty, just as from a file that holds none.
  EXPECT_EQ(Ag::yukle(k.yol / "baska_kural.npz").geometri, "");
  EXPECT_EQ(Ag::yukle(p).geometri, "");

  // A path without the ending gets ".npz".
  ag.kaydet(k.yol / "sonsuz");
  EXPECT_TRUE(fs::exists(k.yol / "sonsuz.npz"));
  EXPECT_FALSE(fs::exists(k.yol / "sonsuz"));
  // Loading does not add the ending. Only "sonsuz.npz" exists now, so asking for "sonsuz" must
  // fail.
  EXPECT_NE(hata_metni(k.yol / "sonsuz"), "(hata yok)");
}

TEST(AgDosyasi, EskiBicimVeInceltmesizDosya) {
  GeciciKlasor k;
  Ag ag = kucuk_ag();
  ag.kaydet(k.yol / "ag.npz");
  npz::Arsiv a = npz::oku(k.yol / "ag.npz");
  // Older tag.
  npz::Arsiv eski = a;
  // Only the tag changes and the rest stays readable, so the refusal can come from the tag alone.
  // Its text differs from that of a damaged file and names both tags.
  eski[0].second = npz::metin("kmq-ag-3");
  const fs::path pe = k.yol / "eski.npz";
  npz::yaz(pe, eski);
  EXPECT_EQ(hata_metni(pe), "Ağ dosyası eski ya da tanınmayan biçimde (kmq-ag-3; bu sürüm kmq-ag-4 okur): " +
                                pe.string() + " — dosyayı silip yeniden ağlayın.");
  // Without "inceltme": an empty table.
  npz::Arsiv inc_yok(a.begin(), a.end() - 1);
  // Dropping the last member removes "inceltme" because this mesh has no fingerprint; with one,
  // two more members would follow it.
  npz::yaz(k.yol / "incyok.npz", inc_yok);
  Ag b = Ag::yukle(k.yol / "incyok.npz");
  EXPECT_TRUE(b.inceltme.empty());
}

TEST(AgDosyasi, OkunamayanDosyaAgHatasi) {
  GeciciKlasor k;
  Ag ag = kucuk_ag();
  const fs::path p = k.yol / "ag.npz";
  ag.kaydet(p);
  npz::Arsiv a = npz::oku(p);
  const std::string son = " — dosyayı silip yeniden ağlayın.";
  // Copies the intact archive, lets the caller damage the copy and writes it under its own name.
  // As `a` itself stays unchanged, the damages do not add up from case to case.
  auto bozuk_yaz = [&](const std::string& ad, auto degistir) {
    npz::Arsiv b = a;
    degistir(b);
    fs::path q = k.yol / (ad + ".npz");
    npz::yaz(q, b);
    return q;
  };
  // The first path is not written at all. The others hold one damage each, and for this list only
  // the end of the message is compared: the path and the request to delete the file.
  std::vector<fs::path> dosyalar = {
      k.yol / "olmayan.npz",
      bozuk_yaz("indis",
                [](npz::Arsiv& b) {  // node index out of range
                  Tet10 t = kucuk_ag().tet10;
                  // The nodes are numbered 0 to 13, so 14 is the first number outside the table.
                  t(1, 0) = 14;
                  b[2].second = npz::tamlar(t);
                }),
      bozuk_yaz("eksi",
                [](npz::Arsiv& b) {
                  Sinir6 s = kucuk_ag().sinir;
                  s(0, 0) = -1;
                  b[3].second = npz::tamlar(s);
                }),
      bozuk_yaz("sekil",
                [](npz::Arsiv& b) {  // tet10 with 4 columns
                  b[2].second = npz::tamlar(Tet4::Zero(2, 4));
                }),
      bozuk_yaz("boy",
                [](npz::Arsiv& b) {
                  // Two face numbers for six boundary triangles.
                  b[4].second = npz::tamlar(std::vector<int64_t>{1, 2});
                }),
      bozuk_yaz("json", [](npz::Arsiv& b) { b[7].second = npz::metin("{bozuk"); }),
      bozuk_yaz("uye", [](npz::Arsiv& b) { b.erase(b.begin() + 1); }),
      bozuk_yaz("bicimsiz", [](npz::Arsiv& b) { b.erase(b.begin()); }),
  };
  // Cut short and not a ZIP at all.
  {
    std::ifstream f(p, std::ios::binary);
    std::string bayt((std::istreambuf_iterator<char>(f)), {});
    // Half a file loses the ZIP directory, which stands at the end of an archive. The unnamed
    // stream closes at the end of the statement, so the bytes are on disk before the file is read.
    std::ofstream(k.yol / "kisa.npz", std::ios::binary) << bayt.substr(0, bayt.size() / 2);
    std::ofstream(k.yol / "zip_degil.npz", std::ios::binary) << "bu bir zip değil";
    dosyalar.push_back(k.yol / "kisa.npz");
    dosyalar.push_back(k.yol / "zip_degil.npz");
  }
  for (const auto& q : dosyalar) {
    std::string m = hata_metni(q);
    EXPECT_TRUE(sonu(m, q.string() + son)) << q << ": " << m;
  }

  // What the user reads names the part of the file in Turkish; the library's or the array
  // reader's own text goes to the day's log.
  std::string bayt;
  {
    std::ifstream f(p, std::ios::binary);
    bayt.assign(std::istreambuf_iterator<char>(f), {});
  }
  // Writes raw bytes past npz::yaz, which would store a matching checksum with whatever it is
  // given.
  auto ham_yaz = [&](const std::string& ad, const std::string& b) {
    const fs::path q = k.yol / (ad + ".npz");
    std::ofstream(q, std::ios::binary) << b;
    return q;
  };
  std::string crc = bayt;
  // The first hit of the name is in the member's own header, right before its data; the directory
  // at the end of the file repeats the name later. Flipping one bit there damages this member and
  // leaves the archive's structure whole.
  crc[crc.find("tet10.npy") + 60] ^= 0x10;  // inside the stored (deflated) element array
  // neden is the reason expected between the brackets of the message; gunlukte is a piece of text
  // the log must gain, and where it is empty the log is not checked.
  struct Durum {
    fs::path dosya;
    std::string neden, gunlukte;
  };
  const std::vector<Durum> tablo = {
      {k.yol / "zip_degil.npz", "geçerli bir ZIP arşivi değil", "Not a zip archive"},
      {k.yol / "kisa.npz", "geçerli bir ZIP arşivi değil", "ZIP arşivi değil: "},
      {ham_yaz("crc", crc), "elemanlar okunamadı", "'tet10'"},
      {bozuk_yaz("dtype", [](npz::Arsiv& b) { b[1].second = npz::tamlar(Tet4::Zero(14, 4)); }), "düğümler okunamadı",
       "dugum: NPZ dizisi"},
      {bozuk_yaz("uye_yok", [](npz::Arsiv& b) { b.erase(b.begin() + 1); }), "düğümler yok", "NPZ üyesi yok: 'dugum'"},
      {bozuk_yaz("bicim_yok", [](npz::Arsiv& b) { b.erase(b.begin()); }), "biçim etiketi yok",
       "NPZ üyesi yok: 'bicim'"},
      {k.yol / "olmayan.npz", "dosya yok", ""},
      {k.yol, "düzenli bir dosya değil", ""},
  };
  for (const Durum& d : tablo) {
    // The log's size before the attempt, or 0 if there is no log yet. Searching only behind it
    // keeps lines of earlier cases from satisfying this one.
    const auto once = fs::exists(gunluk::yol()) ? fs::file_size(gunluk::yol()) : 0;
    const std::string m = hata_metni(d.dosya);
    EXPECT_EQ(m, "Ağ dosyası okunamadı ya da bozuk (" + d.neden + "): " + d.dosya.string() + son) << d.dosya;
    // The path has to go first, because file names such as "zip_degil.npz" hold the very words
    // looked for. The search minds case: "ZIP" may stand in the message, "zip" may not.
    const std::string cumle = m.substr(0, m.find("): "));  // without the path
    for (const char* ic : {"CRC", "zip", "Zip", "NPZ", "NPY", "tet10", "dugum"})
      EXPECT_EQ(cumle.find(ic), std::string::npos) << m;
    if (!d.gunlukte.empty()) {
      EXPECT_NE(dosya::oku(gunluk::yol()).substr(once).find(d.gunlukte), std::string::npos) << d.dosya;
    }
  }
}

// Caches whose values cannot be a mesh: each is refused with the reason and the request to
// delete the file; a bomb is refused before it is inflated, and the tag is read first.
TEST(AgDosyasi, GecersizDegerlerVeBomba) {
  GeciciKlasor k;
  const npz::Arsiv a = [&] {
    kucuk_ag().kaydet(k.yol / "iyi.npz");
    return npz::oku(k.yol / "iyi.npz");
  }();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Takes the archive by value, so `a` stays intact for the next case, and swaps the member of
  // that name. An unknown name would change nothing and the file would load. Calls can be nested
  // to swap two members.
  auto uye_koy = [&](npz::Arsiv b, const std::string& ad, npz::Dizi d) {
    for (auto& [u, v] : b)
      if (u == ad) v = std::move(d);
    return b;
  };
  Tet10 tekrar = kucuk_ag().tet10;
  // The number is within range but stands twice in the same row, so a range check alone would let
  // it pass.
  tekrar(1, 9) = tekrar(1, 0);
  Sinir6 sinir_tekrar = kucuk_ag().sinir;
  sinir_tekrar(2, 5) = sinir_tekrar(2, 1);
  Noktalar cok_dugum = Noktalar::Zero(21, 3);  // two elements cannot use 21 nodes
  // The first fourteen rows stay correct, so the elements themselves are sound and only the node
  // count gives the case away.
  cok_dugum.topRows(14) = kucuk_ag().dugum;
  Noktalar orta_uzak = kucuk_ag().dugum;
  // The corners are left alone, so the corner volumes stay good and the misplaced middle is the
  // only thing to find.
  orta_uzak(12, 1) = 1e6;  // the middle of edge 2-10
  Sinir6 ic_yuz = kucuk_ag().sinir;
  ic_yuz.row(0) << 1, 2, 3, 5, 9, 8;  // the face the two elements share
  // One damaged archive: ad names the file and marks a failure, neden is the full reason expected
  // in the message, compared word for word.
  struct Durum {
    const char* ad;
    npz::Arsiv arsiv;
    std::string neden;
  };
  // Several cases pass the simple checks on purpose: a kenar of 1e308 is finite and positive but
  // does not fit the mesh, and 1e400 in the report is valid JSON that overflows to infinity as a
  // double.
  const std::vector<Durum> durumlar = {
      {"kenar_nan", uye_koy(a, "kenar", npz::kayan(nan)), "kenar sonlu ve pozitif değil"},
      {"kenar_eksi", uye_koy(a, "kenar", npz::kayan(-2.5)), "kenar sonlu ve pozitif değil"},
      {"hacim_sonsuz", uye_koy(a, "hacim", npz::kayan(inf)), "hacim sonlu ve pozitif değil"},
      {"hacim_sifir", uye_koy(a, "hacim", npz::kayan(0.0)), "hacim sonlu ve pozitif değil"},
      {"inceltme_nan", uye_koy(a, "inceltme", npz::metin("{\"7\": NaN}")), "inceltme hedefi sonlu ve pozitif değil"},
      {"inceltme_sifir", uye_koy(a, "inceltme", npz::metin("{\"7\": 0.0}")), "inceltme hedefi sonlu ve pozitif değil"},
      {"inceltme_yuz0", uye_koy(a, "inceltme", npz::metin("{\"0\": 0.5}")), "inceltme yüz numarası 1'den küçük"},
      {"sinir_yuz0", uye_koy(a, "sinir_yuz", npz::tamlar(std::vector<int64_t>{1, 0, 3, 4, 5, 6})),
       "yüz numarası 1'den küçük"},
      {"tekrar_dugum", uye_koy(a, "tet10", npz::tamlar(tekrar)), "aynı düğümü iki kez kullanan eleman var"},
      {"tekrar_sinir", uye_koy(a, "sinir", npz::tamlar(sinir_tekrar)), "aynı düğümü iki kez kullanan eleman var"},
      {"cok_dugum", uye_koy(a, "dugum", npz::kayanlar(cok_dugum)),
       "düğüm ya da sınır üçgeni sayısı eleman sayısına uymuyor"},
      {"duz", uye_koy(a, "dugum", npz::kayanlar(Noktalar::Zero(14, 3))), "hacmi sıfır ya da tanımsız eleman var"},
      {"dev", uye_koy(a, "dugum", npz::kayanlar(Noktalar::Constant(14, 3, 1e308))),
       "hacmi sıfır ya da tanımsız eleman var"},
      {"orta_uzak", uye_koy(a, "dugum", npz::kayanlar(orta_uzak)), "kenar ortası düğümü kenarından uzak"},
      {"ic_yuz", uye_koy(a, "sinir", npz::tamlar(ic_yuz)), "sınır üçgenleri elemanların dış yüzleri değil"},
      {"kenar_dev", uye_koy(a, "kenar", npz::kayan(1e308)), "kenar ağın boyutlarına uymuyor"},
      {"izdusum_sonsuz", uye_koy(a, "izdusum", npz::metin("{\"kose\": 1, \"en_buyuk_kose_mm\": 1e400}")),
       "izdüşüm raporunda \"en_buyuk_kose_mm\" sıfır ya da pozitif sonlu bir sayı değil"},
      {"izdusum_eksi", uye_koy(a, "izdusum", npz::metin("{\"kose\": -3}")),
       "izdüşüm raporunda \"kose\" sıfırdan küçük"},
      {"sinir_yuz_boyu", uye_koy(a, "sinir_yuz", npz::tamlar(std::vector<int64_t>{1, 2, 3})),
       "sınır üçgenleri ile yüz numaraları sayıca tutmuyor"},
  };
  const std::string son = " — dosyayı silip yeniden ağlayın.";
  for (const auto& d : durumlar) {
    const fs::path q = k.yol / (std::string(d.ad) + ".npz");
    npz::yaz(q, d.arsiv);
    EXPECT_EQ(hata_metni(q), "Ağ dosyası okunamadı ya da bozuk (" + d.neden + "): " + q.string() + son) << d.ad;
  }

  // A bomb: 16 MiB of zero coordinates in a few kilobytes.
  const fs::path bomba = k.yol / "bomba.npz";
  npz::yaz(bomba, uye_koy(a, "dugum", npz::kayanlar(Noktalar::Zero(int64_t{700000}, 3))));
  // 700000 x 3 x 8 bytes make 16.8 million bytes; in less than 200 KiB that is a ratio above 80.
  ASSERT_LT(fs::file_size(bomba), 200u * 1024u);
  const auto once = fs::exists(gunluk::yol()) ? fs::file_size(gunluk::yol()) : 0;
  const std::string m = hata_metni(bomba);
  // The user reads only that the nodes could not be read; the reason, the unusual compression,
  // goes to the log.
  EXPECT_EQ(m, "Ağ dosyası okunamadı ya da bozuk (düğümler okunamadı): " + bomba.string() + son);
  EXPECT_NE(dosya::oku(gunluk::yol()).substr(once).find("olağan dışı sıkıştırılmış"), std::string::npos);
  // Of another tag: refused by its tag, the bomb beside it is not looked at.
  const fs::path eski = k.yol / "eski_bomba.npz";
  // Both the nodes and the tag are swapped. The answer must be the one about the tag, which shows
  // that the tag is judged first.
  npz::yaz(eski, uye_koy(uye_koy(a, "dugum", npz::kayanlar(Noktalar::Zero(int64_t{700000}, 3))), "bicim",
                         npz::metin("kmq-ag-3")));
  EXPECT_EQ(hata_metni(eski),
            "Ağ dosyası eski ya da tanınmayan biçimde (kmq-ag-3; bu sürüm kmq-ag-4 okur): " + eski.string() + son);
}

// A solid of one face gives one constant face number for every boundary triangle: that member
// deflates far beyond the bomb ratio and must still be read (it is bounded by the element count).
TEST(AgDosyasi, TekYuzluKatininSabitYuzNumaralari) {
  GeciciKlasor k;
  // A grid of 24 x 24 x 23 cubes of six tetrahedra each, corners jittered (coordinates that do not
  // deflate), every boundary triangle on face 1.
  const int64_t n[3] = {24, 24, 23};
  // Corner number with i running fastest, then j, then l. With 25 x 25 corners in a layer, no(1,
  // 2, 3) = (3 * 25 + 2) * 25 + 1 = 1926.
  auto no = [&](int64_t i, int64_t j, int64_t l) { return (l * (n[1] + 1) + j) * (n[0] + 1) + i; };
  Noktalar kose((n[0] + 1) * (n[1] + 1) * (n[2] + 1), 3);
  uint64_t x = 3;
  auto rastgele = [&] {
    // A linear congruential generator whose unsigned product wraps by definition. The shift keeps
    // the top 24 bits and the division by 2^24 maps them to [0, 1); the fixed start gives the same
    // mesh on each run.
    return static_cast<double>((x = x * 6364136223846793005u + 1442695040888963407u) >> 40) / 16777216.0;
  };
  for (int64_t l = 0; l <= n[2]; ++l)
    for (int64_t j = 0; j <= n[1]; ++j)
      for (int64_t i = 0; i <= n[0]; ++i)
        kose.row(no(i, j, l)) << i + 0.1 * rastgele(), j + 0.1 * rastgele(), l + 0.1 * rastgele();
  // 24 * 24 * 23 = 13248 cubes, times six: 79488 elements.
  Tet4 tet(6 * n[0] * n[1] * n[2], 4);
  int64_t t = 0;
  for (int64_t l = 0; l < n[2]; ++l)
    for (int64_t j = 0; j < n[1]; ++j)
      for (int64_t i = 0; i < n[0]; ++i)
        for (const auto& kt : KUHN) {
          // Each entry of the table is a cube corner from 0 to 7 whose bits are the steps along
          // the axes: 5 = binary 101 is (i + 1, j, l + 1).
          for (int c = 0; c < 4; ++c) tet(t, c) = no(i + (kt[c] & 1), j + (kt[c] >> 1 & 1), l + (kt[c] >> 2 & 1));
          ++t;
        }
  const eleman::Tet10Ag t10 = eleman::tet10_yap(kose, tet);
  Ag ag;
  ag.dugum = t10.dugum;
  ag.tet10 = t10.tet10;
  ag.sinir = sinir_ucgenleri(ag.dugum, ag.tet10);
  const int64_t nb = ag.sinir.rows();
  ag.sinir_yuz = TamVektor::Ones(nb);
  // Has to suit the cubes' size of about 1, as loading refuses a kenar that does not fit the mesh.
  ag.kenar = 1.0;
  ag.hacim = 1.0;
  const fs::path p = k.yol / "kure.npz";
  ag.kaydet(p);
  const Ag b = Ag::yukle(p);
  EXPECT_EQ(b.sinir_yuz, ag.sinir_yuz);
  EXPECT_EQ(b.parmak_izi(), ag.parmak_izi());
}

TEST(ParmakIzi, YuvarlamaVeBaglanti) {
  Ag ag = kucuk_ag();
  const std::string iz = ag.parmak_izi();
  // Twelve lower-case hexadecimal digits.
  EXPECT_EQ(iz.size(), 12u);
  EXPECT_EQ(iz.find_first_not_of("0123456789abcdef"), std::string::npos);
  // kenar, hacim, sure, izdusum and inceltme do not enter.
  Ag b = ag;
  b.kenar = 9;
  b.hacim = 9;
  b.izdusum.reset();
  b.inceltme.clear();
  b.sure = Sureler{};
  EXPECT_EQ(b.parmak_izi(), iz);
  // Less than half a 1e-9 step keeps it, 1e-8 changes it.
  b = ag;
  // Coordinates count in steps of 1e-9. Node 10 has x = 1, so 1 + 4e-10 rounds back to 1, while
  // the 1e-8 below is ten steps away.
  b.dugum(10, 0) += 4e-10;
  EXPECT_EQ(b.parmak_izi(), iz);
  b = ag;
  b.dugum(10, 0) += 1e-8;
  EXPECT_NE(b.parmak_izi(), iz);
  // Swapping two boundary rows changes it; so does a face number.
  b = ag;
  b.sinir.row(0).swap(b.sinir.row(1));
  EXPECT_NE(b.parmak_izi(), iz);
  b = ag;
  b.sinir_yuz(2) = 4;
  EXPECT_NE(b.parmak_izi(), iz);
  // A negative coordinate rounding to zero hashes as -0.
  Ag s = ag, t = ag;
  // Rounding keeps the sign, so -1e-12 becomes -0.0. It equals 0.0 in a comparison but differs in
  // its sign bit, and the hash sees that bit.
  s.dugum(0, 0) = -1e-12;
  t.dugum(0, 0) = 0.0;
  EXPECT_NE(s.parmak_izi(), t.parmak_izi());
}
