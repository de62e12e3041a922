// A stored assembly record read back for the bolt check: every solid, face, modulus and count it
// holds is checked against the solids before the bonds are built again; the undamaged file gives
// the interface load that equilibrium gives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hesap/civata.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"
#include "kmq/temel/zip.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::hesap_dosyasi;
namespace fs = std::filesystem;
using json::Deger;
using json::Nesne;

namespace {

// Two stacked blocks 100 x 100 x 20 bonded at z = 20; the lower one clamped at its bottom (face 5),
// the upper one loaded on its top (global face 12) by (1000, 0, 5000) N and held by the bond only.
// Saved once; the members of the file are kept for the damaged copies.
struct IkiBlok {
  // Members are initialised in the order declared, so the folder has to come before the two paths
  // built from its yol, and it is destroyed after them.
  test_yardimci::GeciciKlasor klasor{"kmq_velk_montaj"};
  fs::path step = klasor.yol / "iki_blok.step";
  fs::path velk = klasor.yol / "iki_blok.velk";
  std::vector<ag::Kati> katilar;
  // The two members of the saved file as read from the archive: the JSON text and the array file.
  // A damaged copy replaces one and reuses the other unchanged, so a refusal can be traced to a
  // single edit.
  std::string belge, sonuc;

  // The analysis runs on the first call and both tests then share its result, so neither depends
  // on the other having run. The reference is const because an edit here would leak into later
  // rows; tests edit their own copies. If the constructor throws, the next call runs it again.
  static const IkiBlok& al() {
    static const IkiBlok b;
    return b;
  }

 private:
  IkiBlok() {
    fs::copy_file(fs::path(KMQ_FIKSTUR) / "iki_blok.step", step);
    katilar = ag::step_oku(step);
    // Face numbers in the conditions run on through the solids: 12 is face 6 of solid 2, counted
    // after the six faces of solid 1. The stored contact pairs below number the faces within each
    // solid instead, so there 7 is already out of range.
    hesap::Girdi g{.dosya = step.string(),
                   .malzeme = "1.0038+AR",
                   .sabitler = {sinir::Sabit({5})},
                   .yukler = {sinir::Kuvvet({12}, {1000.0, 0.0, 5000.0})}};
    g.kati_no = 0;
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    g.incelt = false;
    const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
    // The set-up saved with the result has to repeat the values the analysis ran with, because
    // reading back compares the stored input with the stored result. A value changed in g must be
    // changed in k too.
    Kurgu k{.step = step.string(), .kati_no = 0, .malzeme = g.malzeme};
    // The support is stored first and the load second. The second test reaches the load as entry 1
    // of "kosullar", so this order must stay.
    k.kosullar = {g.sabitler[0], g.yukler[0]};
    k.kenar = 10.0;
    k.frekans_adedi = 0;
    k.incelt = false;
    kaydet(velk, k, &r, &katilar);
    // An archive problem is turned into an exception, so the tests stop here and never go on with
    // bytes from a file that was not read properly.
    const zip::Okuyucu z = zip::Okuyucu::dosyadan(velk, [](const zip::Sorun&) { throw std::runtime_error("zip"); });
    belge = *z.oku("hesap.json", uint64_t{1} << 30);
    sonuc = *z.oku("sonuc.npz", uint64_t{1} << 30);
  }
};

// The bolt check's path: open, compare the part, rebuild, then the load that solid 2 passes to 1.
civata::AraYuzYuku ara_yuz(const fs::path& velk, const std::vector<ag::Kati>& katilar) {
  // Opening, comparing and rebuilding may each refuse the file by throwing. Callers that expect a
  // refusal look only at the exception, whichever step raised it.
  Acilan a = ac(velk, false);
  a.geometri_denetle(&katilar);
  const hesap::Sonuc r = sonuc_kur(a, std::nullopt, std::nullopt, &katilar);
  // The resultant is asked for solid 2 with the axis along z and the first cross direction along
  // x, so F_A is the z force and F_Q[0] the x force. The point passed lies at z = 30, while the
  // moment expected below belongs to the interface at z = 20: from z = 30 the load's arm would be
  // 10 mm and give 10000 N mm, not 20000.
  return civata::ara_yuz_bileskesi(r, {2}, {0, 0, 30}, {0, 0, 1}, {1, 0, 0});
}

}  // namespace

// The undamaged file has to pass every check and still give the right load; without this the
// refusals below could come from a reader that refuses everything.
TEST(HesapDosyasiMontaj, SaglamDosyaDengeYukunuVerir) {
  const IkiBlok& b = IkiBlok::al();
  const civata::AraYuzYuku y = ara_yuz(b.velk, b.katilar);
  // Equilibrium of the upper block: the bond carries (1000, 0, 5000) N and, about (0, 0, 20),
  // 20 mm * 1000 N about y.
  EXPECT_NEAR(y.F_A, 5000.0, 0.5);
  EXPECT_NEAR(y.F_Q[0], 1000.0, 0.5);
  EXPECT_NEAR(y.F_Q[1], 0.0, 0.5);
  // The load acts at z = 40, so its arm to the bond is 20 mm. The tolerance of 5 N mm corresponds
  // to 0.005 mm of arm at 1000 N.
  EXPECT_NEAR(y.M_v, 20000.0, 5.0);
  EXPECT_NEAR(y.M_t, 0.0, 5.0);
}

TEST(HesapDosyasiMontaj, BozukKayitCumleyleReddedilir) {
  const IkiBlok& b = IkiBlok::al();
  const Deger iyi = json::oku(b.belge);
  // A stored pair is a list of four numbers: solid, its face, solid, its face. The reference
  // points into iyi, which therefore has to outlive it.
  const json::Dizi& temas0 = iyi["sonuc"]["montaj"]["temaslar"].dizi().at(0).dizi();
  // The expected sentences rest on this order. The row that writes 1 into place 2, for instance,
  // pairs solid 1 with itself only because place 0 already holds 1.
  ASSERT_EQ(temas0[0].tam(), 1);
  ASSERT_EQ(temas0[2].tam(), 2);
  const int64_t yi = temas0[1].tam();
  // The sentences quote the face count, so a fixture with other solids fails here with a clear
  // cause and not in many rows of the table.
  ASSERT_EQ(b.katilar[0].yuzler.size(), 6u);
  ASSERT_EQ(b.katilar[1].yuzler.size(), 6u);

  using Degisiklik = std::function<void(Deger & montaj)>;
  // The edit is kept in the table and run later, when this call has ended, so the place and the
  // value are captured by copy.
  const auto temas = [](size_t yer, Deger x) -> Degisiklik {
    return [yer, x](Deger& m) { m.nesne().bul("temaslar")->dizi().at(0).dizi().at(yer) = x; };
  };
  const auto malzeme = [](const char* alan, Deger x) -> Degisiklik {
    // Entry 1 of the list is solid 2: lists count from 0, while the sentences count solids from 1.
    return [alan, x](Deger& m) { *m.nesne().bul("malzemeler")->dizi().at(1).nesne().bul(alan) = x; };
  };
  const auto liste = [](const char* alan, std::function<void(json::Dizi&)> f) -> Degisiklik {
    return [alan, f](Deger& m) { f(m.nesne().bul(alan)->dizi()); };
  };
  const std::string B = BOZUK;
  const std::string Y = std::to_string(yi);
  // Expected where a material value is in range by itself but contradicts the stored stresses and
  // displacements, such as E = 70000 or nu = 0.1.
  const std::string GERILME =
      B + "katı 2 gerilmeleri kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor (\"E\" ya da \"nu\" bozuk)";
  struct Durum {
    const char* ad;
    Degisiklik yap;
    // Normally the whole sentence. An entry ending in "katı " is only its beginning, for rows
    // where the solid named next is left open.
    std::string beklenen;
  };
  // The rows take values at and beyond the edges of each range: faces 0, 99 and -5 of 1 to 6,
  // solids 0, -1 and 3 of 1 to 2, nu exactly 0.5. 4611686018427387904 is 2^62 and fits a 64-bit
  // integer, so it is refused as a solid that does not exist; 1e30 does not fit and is refused at
  // the conversion.
  const std::vector<Durum> tablo = {
      {"yüz 0", temas(1, Deger(0)), B + "temas çifti 1: katı 1 yüz 0 yok (katının 6 yüzü var)"},
      {"yüz 99", temas(3, Deger(99)), B + "temas çifti 1: katı 2 yüz 99 yok (katının 6 yüzü var)"},
      {"yüz -5", temas(3, Deger(-5)), B + "temas çifti 1: katı 2 yüz -5 yok (katının 6 yüzü var)"},
      {"katı 3 / 2", temas(2, Deger(3)), B + "temas çifti 1: katı 3 yok (montajda 2 katı var)"},
      {"katı 0", temas(0, Deger(0)), B + "temas çifti 1: katı 0 yok (montajda 2 katı var)"},
      {"katı -1", temas(2, Deger(-1)), B + "temas çifti 1: katı -1 yok (montajda 2 katı var)"},
      {"katı çok büyük", temas(2, Deger(int64_t{4611686018427387904})),
       B + "temas çifti 1: katı 4611686018427387904 yok (montajda 2 katı var)"},
      {"katı 1e30", temas(0, Deger(1e30)), B + "katı tam sayıya çevrilemiyor"},
      {"kendisiyle", temas(2, Deger(1)), B + "temas çifti 1: katı 1 kendisiyle eşlenmiş"},
      {"E 0", malzeme("E", Deger(0.0)), B + "katı 2 malzemesinin \"E\" sıfırdan büyük sonlu bir sayı değil (0.0)"},
      {"E -210000", malzeme("E", Deger(-210000.0)),
       B + "katı 2 malzemesinin \"E\" sıfırdan büyük sonlu bir sayı değil (-210000.0)"},
      {"E 1", malzeme("E", Deger(1.0)), GERILME},
      {"E true", malzeme("E", Deger(true)), GERILME},
      {"E 70000", malzeme("E", Deger(70000.0)), GERILME},
      {"nu 0.5", malzeme("nu", Deger(0.5)), B + "katı 2 malzemesinin \"nu\" -1.0 ile 0.5 arasında değil (0.5)"},
      {"nu sonsuz", malzeme("nu", Deger(HUGE_VAL)), B + "katı 2 malzemesinin \"nu\" -1.0 ile 0.5 arasında değil"},
      {"E NaN", malzeme("E", Deger(std::nan(""))), B + "katı 2 malzemesinin \"E\" sıfırdan büyük sonlu bir sayı değil"},
      {"nu 0.1", malzeme("nu", Deger(0.1)), GERILME},
      {"Re 0", malzeme("Re", Deger(0.0)), B + "katı 2 malzemesinin \"Re\" sıfırdan büyük sonlu bir sayı değil (0.0)"},
      {"bir malzeme eksik", liste("malzemeler", [](json::Dizi& d) { d.pop_back(); }),
       B + "\"malzemeler\" katı sayısı kadar malzeme tutmuyor"},
      {"kenar sayısı", liste("kenarlar", [](json::Dizi& d) { d.push_back(d.front()); }),
       B + "\"kenarlar\" katı sayısı kadar kenar tutmuyor"},
      {"ağ kenarı 0", [](Deger& m) { *m.nesne().bul("aglar")->dizi().at(0).nesne().bul("kenar") = Deger(0.0); },
       B + "katı 1 ağının \"kenar\" sıfırdan büyük sonlu bir sayı değil (0.0)"},
      {"iç içe katı 3",
       liste("ic_ice",
             [](json::Dizi& d) {
               // The stacked blocks have no nested solids, so the added record is number 1 in the
               // sentence.
               d.push_back(json::oku(R"({"kole": 3, "ana": 1, "yuzler": [1], "alan": 1.0, "hacim": 1.0})"));
             }),
       B + "iç içe kaydı 1: katı 3 yok (montajda 2 katı var)"},
      {"iç içe yüz 7",
       liste("ic_ice",
             [](json::Dizi& d) {
               // Both solids exist here, so the check has to get as far as the face number.
               d.push_back(json::oku(R"({"kole": 2, "ana": 1, "yuzler": [7], "alan": 1.0, "hacim": 1.0})"));
             }),
       B + "iç içe kaydı 1: katı 2 yüz 7 yok (katının 6 yüzü var)"},
      {"bağ özeti yüz 99",
       [](Deger& m) { m.nesne().bul("baglar")->dizi().at(0).nesne().bul("ana_yuzler")->dizi().at(0) = Deger(99); },
       B + "bağ özeti 1: katı "},
      {"küme katı 3", liste("kumeler", [](json::Dizi& d) { d.at(0).dizi().at(0) = Deger(3); }),
       B + "küme 1: katı 3 yok (montajda 2 katı var)"},
      {"küme iki kez", liste("kumeler", [](json::Dizi& d) { d.push_back(d.at(0)); }), B + "küme 2: katı "},
  };
  const fs::path p = b.klasor.yol / "bozuk.velk";
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    // Each row starts again from the undamaged document, so damages do not add up and iyi must
    // stay unchanged.
    Deger belge = iyi;
    d.yap(*belge.nesne().bul("sonuc")->nesne().bul("montaj"));
    const std::string js = json::yaz(belge);
    zip::yaz(p, {{"hesap.json", js, true}, {"sonuc.npz", b.sonuc, false}}, "Hesap dosyası");
    // A damaged file that is accepted leaves this text, which matches no expected sentence, so the
    // row fails.
    std::string m = "hata yok";
    try {
      ara_yuz(p, b.katilar);
    } catch (const HesapDosyasiHatasi& e) {
      m = e.what();
    } catch (const std::exception& e) {
      // The prefix keeps an exception of another type from passing, even if its text is the
      // expected sentence.
      m = std::string("başka bir hata: ") + e.what();
    }
    if (d.beklenen.ends_with("katı "))
      EXPECT_EQ(m.substr(0, d.beklenen.size()), d.beklenen) << m;
    else
      EXPECT_EQ(m, d.beklenen);
  }

  // Stored arrays that no analysis writes: coordinates and displacements that are not finite,
  // displacements or stresses that do not follow from each other with the stored materials.
  struct DiziDurumu {
    const char* ad;
    const char* dizi;
    // Index into the flat list of the array's values, not a node number.
    size_t oge;
    double deger;
    std::string beklenen;
    std::string gunlukte = {};  // the array named in the day's log only
  };
  // Values that are not finite give one general sentence to the user, and the array's name goes to
  // the log. Finite but impossible values, such as 1000 mm of displacement, get through that check
  // and are refused because stresses and displacements no longer agree.
  const std::vector<DiziDurumu> diziler = {
      {"düğüm NaN", "dugum", 7, std::nan(""), B + "sonuç kısmı bozuk", "\"dugum\" dizisinde sonlu olmayan değer var"},
      {"yer değiştirme sonsuz", "u", 4, HUGE_VAL, B + "sonuç kısmı bozuk", "\"u\" dizisinde sonlu olmayan değer var"},
      {"gerilme sonsuz", "gerilme", 0, -HUGE_VAL, B + "sonuç kısmı bozuk",
       "\"gerilme\" dizisinde sonlu olmayan değer var"},
      {"yer değiştirme 1 m", "u", 0, 1000.0,
       B + "katı 1 gerilmeleri kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor"},
      {"gerilme 1e9 MPa", "gerilme", 0, 1e9,
       B + "katı 1 gerilmeleri kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor"},
  };
  const npz::Arsiv ar = npz::bayt_oku(b.sonuc);
  for (const DiziDurumu& d : diziler) {
    SCOPED_TRACE(d.ad);
    npz::Arsiv a = ar;
    // If no array has the name, the archive stays undamaged, the file is accepted and the row
    // fails with "hata yok".
    for (auto& [ad, v] : a)
      if (ad == d.dizi) v.f8.at(d.oge) = d.deger;
    const std::string npz_bayt = npz::bayt_yaz(a);
    zip::yaz(p, {{"hesap.json", b.belge, true}, {"sonuc.npz", npz_bayt, false}}, "Hesap dosyası");
    // The log may already hold the same sentence from an earlier row or run. Its length is taken
    // before the file is opened, so that only text added by this row is searched; a log that does
    // not exist yet counts as 0.
    const auto gunluk_boyu = fs::exists(gunluk::yol()) ? fs::file_size(gunluk::yol()) : 0;
    std::string m = "hata yok";
    try {
      ara_yuz(p, b.katilar);
    } catch (const HesapDosyasiHatasi& e) {
      m = e.what();
    }
    EXPECT_EQ(m.substr(0, d.beklenen.size()), d.beklenen) << m;
    if (!d.gunlukte.empty()) {
      EXPECT_EQ(m, d.beklenen);
      EXPECT_NE(dosya::oku(gunluk::yol()).substr(gunluk_boyu).find(d.gunlukte), std::string::npos);
    }
  }
}

// What the bolt verdict rests on: the bonds the stored pairs give are the stored ones and reach
// past the cluster, the stored loads, total and reactions are finite and agree, the displacements
// carry the loads through the bonds, and the set-up's numbers are in range. Each damage ends in the
// calculation file's sentence (the cluster with no bonded interface in the bolt check's own).
TEST(HesapDosyasiMontaj, KararinDayandigiKayitDenetlenir) {
  const IkiBlok& b = IkiBlok::al();
  const Deger iyi = json::oku(b.belge);
  const json::Dizi& temas0 = iyi["sonuc"]["montaj"]["temaslar"].dizi().at(0).dizi();
  // With equal face numbers the row that swaps them would change nothing, and the file would
  // rightly be accepted.
  ASSERT_NE(temas0[1].tam(), temas0[3].tam());
  const std::string B = BOZUK;
  const std::string BAGLAR = B + "kayıtlı temaslardan kurulan bağlar kayıtlı bağ özetlerine uymuyor";
  const std::string TASIMIYOR = B + "kayıtlı yer değiştirmeler kayıtlı yükleri ve bağları taşımıyor";
  const std::string TOPLAM = B + "kayıtlı toplam yük kayıtlı yüklerden çıkmıyor";
  const std::string UYGULANAMIYOR =
      B + "kayıtlı koşullar ağa uygulanamıyor (sonlu olmayan değer ya da ağda olmayan yüz)";
  const double nan = std::nan("");
  // 123456.75 stands for a number JSON holds but a double does not: it is replaced in the text.
  constexpr double YER_TUTUCU = 123456.75;

  using Degisiklik = std::function<void(Nesne & sonuc)>;
  auto montaj = [](std::function<void(Nesne&)> f) -> Degisiklik {
    return [f](Nesne& s) { f(s.bul("montaj")->nesne()); };
  };
  // The inner function holds f by copy because it runs after this call has returned; montaj is
  // needed only during the call.
  auto temaslar = [&](std::function<void(json::Dizi&)> f) {
    return montaj([f](Nesne& m) { f(m.bul("temaslar")->dizi()); });
  };
  auto olcekle = [](Deger& v, double c) {
    for (Deger& x : v.dizi()) x = Deger(x.sayi() * c);
  };
  // Gives a reference into the row's own document, so scaling or setting an entry through it
  // changes what is written to the file.
  auto kuvvet = [](Nesne& s) -> Deger& {
    return *s.bul("girdi")->nesne().bul("kosullar")->dizi().at(1).nesne().bul("F");
  };
  auto girdi = [](const char* ad, Deger x) -> Degisiklik {
    return [ad, x](Nesne& s) { *s.bul("girdi")->nesne().bul(ad) = x; };
  };
  struct Durum {
    const char* ad;
    Degisiklik yap;
    std::string beklenen;
    // Needed for numbers that cannot pass through a Deger as they are: 1e400 is beyond the largest
    // double, about 1.8e308, and 9223372036854775808 is one more than the largest signed 64-bit
    // integer.
    std::string metin_yerine = "";  // replaces YER_TUTUCU in the text
  };
  // Edits of one value are caught by comparing it with another stored one: doubling only the load
  // makes 10000 N along z against a stored total of 5000 N. Edits that keep the JSON consistent
  // with itself have to be caught against the stored displacements.
  const std::vector<Durum> tablo = {
      {"temaslar boş", temaslar([](json::Dizi& t) { t.clear(); }), BAGLAR},
      {"temaslar ve bağlar boş", montaj([](Nesne& m) {
         // With both lists empty the pairs and the bond summaries agree again, so only the
         // displacements can show that the upper block has lost its hold.
         m.bul("temaslar")->dizi().clear();
         m.bul("baglar")->dizi().clear();
       }),
       TASIMIYOR},
      {"temasın yüzleri değişmiş",
       temaslar([](json::Dizi& t) { std::swap(t.at(0).dizi().at(1), t.at(0).dizi().at(3)); }), BAGLAR},
      {"temasın katıları değişmiş", temaslar([](json::Dizi& t) {
         // Solids and faces are swapped together, so the pair still names the same two faces; only
         // the order of the solids is wrong.
         json::Dizi& e = t.at(0).dizi();
         std::swap(e.at(0), e.at(2));
         std::swap(e.at(1), e.at(3));
       }),
       B + "temas çifti 1: katılar artan sırada değil"},
      {"temas iki kez", temaslar([](json::Dizi& t) { t.push_back(t.at(0)); }),
       B + "temas çifti 2: temas çifti 1 ile aynı"},
      {"tepki NaN", [&](Nesne& s) { s.bul("tepki")->dizi().at(2) = Deger(nan); }, B + "\"tepki\" sonlu değil"},
      {"tepki 1e400", [&](Nesne& s) { s.bul("tepki")->dizi().at(2) = Deger(YER_TUTUCU); }, B + "\"tepki\" sonlu değil",
       "1e400"},
      {"toplam yük -inf", [&](Nesne& s) { s.bul("toplam_yuk")->dizi().at(0) = Deger(-HUGE_VAL); },
       B + "\"toplam_yuk\" sonlu değil"},
      {"tepki yarım", [&](Nesne& s) { olcekle(*s.bul("tepki"), 0.5); }, B + "kayıtlı tepkiler yüklerle dengede değil"},
      {"toplam yük iki katı", [&](Nesne& s) { olcekle(*s.bul("toplam_yuk"), 2.0); }, TOPLAM},
      {"koşuldaki yük iki katı", [&](Nesne& s) { olcekle(kuvvet(s), 2.0); }, TOPLAM},
      {"JSON'daki bütün yükler iki katı",
       [&](Nesne& s) {
         // Load, total and reactions now agree at (2000, 0, 10000) N in size, but the arrays still
         // hold the displacements of half that load.
         olcekle(kuvvet(s), 2.0);
         olcekle(*s.bul("toplam_yuk"), 2.0);
         olcekle(*s.bul("tepki"), 2.0);
       },
       TASIMIYOR},
      {"yük NaN", [&](Nesne& s) { kuvvet(s).dizi().at(0) = Deger(nan); }, B + "\"F\" sonlu bir sayı değil"},
      {"yük 1e400", [&](Nesne& s) { kuvvet(s).dizi().at(0) = Deger(YER_TUTUCU); }, B + "\"F\" sonlu bir sayı değil",
       "1e400"},
      // The finer mesh of a pair is its slave side.
      {"ağ kenarı yarım", montaj([](Nesne& m) {
         Deger& k = *m.bul("aglar")->dizi().at(1).nesne().bul("kenar");
         k = Deger(0.5 * k.sayi());
       }),
       BAGLAR},
      // Both halved: the same sides, the penalty stiffness (from the finer edge) doubled.
      {"iki ağ kenarı yarım", montaj([](Nesne& m) {
         for (Deger& a : m.bul("aglar")->dizi()) {
           Deger& k = *a.nesne().bul("kenar");
           k = Deger(0.5 * k.sayi());
         }
       }),
       TASIMIYOR},
      {"koşulun yüzü 99",
       [&](Nesne& s) {
         *s.bul("girdi")->nesne().bul("kosullar")->dizi().at(1).nesne().bul("yuzler") = Deger(json::Dizi{Deger(99)});
       },
       UYGULANAMIYOR},
      {"kenar NaN", girdi("kenar", Deger(nan)), B + "\"kenar\" sıfırdan büyük sonlu bir sayı değil"},
      {"kenar -1", girdi("kenar", Deger(-1.0)), B + "\"kenar\" sıfırdan büyük sonlu bir sayı değil (-1.0)"},
      {"kenar 1e400", girdi("kenar", Deger(YER_TUTUCU)), B + "\"kenar\" sıfırdan büyük sonlu bir sayı değil", "1e400"},
      {"kati_no -1", girdi("kati_no", Deger(-1)), B + "\"kati_no\" sıfır ya da pozitif değil (-1)"},
      {"kati_no 1", girdi("kati_no", Deger(1)), B + "montaj sonucunun \"kati_no\" 0 değil (1)"},
      {"kati_no 2^63", girdi("kati_no", Deger(YER_TUTUCU)), B + "\"kati_no\" tam sayıya çevrilemiyor",
       "9223372036854775808"},
      {"kati_no NaN", girdi("kati_no", Deger(nan)), B + "\"kati_no\" tam sayıya çevrilemiyor"},
  };
  const fs::path p = b.klasor.yol / "karar.velk";
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    Deger belge = iyi;
    d.yap(belge.nesne().bul("sonuc")->nesne());
    std::string js = json::yaz(belge);
    if (!d.metin_yerine.empty()) {
      const std::string tutucu = "123456.75";
      // Without this check a placeholder printed in another form would go unnoticed until the
      // replacement. 123456.75 is exact in binary, so it has a short decimal form to search for.
      ASSERT_NE(js.find(tutucu), std::string::npos);
      js.replace(js.find(tutucu), tutucu.size(), d.metin_yerine);
    }
    zip::yaz(p, {{"hesap.json", js, true}, {"sonuc.npz", b.sonuc, false}}, "Hesap dosyası");
    std::string m = "hata yok";
    try {
      ara_yuz(p, b.katilar);
    } catch (const std::exception& e) {
      m = e.what();
    }
    // The exception's type is not told apart in this test, so the whole sentence has to match,
    // including the value in brackets where there is one.
    EXPECT_EQ(m, d.beklenen);
  }
}
