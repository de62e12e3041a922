// The argument grammar and the option-value readers, in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/hatalar.h"
#include "komut/konsol.h"
#include "komut/orvik_merivo.h"

namespace om = orvik_merivo;

namespace {

using Yuz = om::YuzSimgesi;
// Calls the option-value readers and the argument parser directly, without starting the program,
// and compares the values they return and the exact text of their refusals. ret turns a reader's
// exception into a tagged string; ayir runs the parser with both output streams captured and turns
// its exit into a status; hata keeps the last error line of such a run. The reader tests come
// first, then defaults, refusals and help of the sub-commands, and last the rule that decides
// between window and command line.
Yuz no(int64_t y) { return Yuz{.yuz = y}; }
// Takes the numbers in the order of the written form: cift(3, 2) is "3.2", face 2 of solid 3.
Yuz cift(int64_t k, int64_t y) { return Yuz{.yuz = y, .kati = k}; }

// Message of the reader's refusal; "" when it accepted the text.
template <class F>
std::string ret(F&& f) {
  // The tag tells the two refusals apart, because the parser words them differently: an "A" text
  // reaches the user as it is, while a "D" becomes "invalid ... value" with the typed text. Other
  // exceptions pass through and fail the test.
  try {
    f();
  } catch (const om::ArgumanHatasi& e) {
    return std::string("A:") + e.what();
  } catch (const om::DegerHatasi& e) {
    return std::string("D:") + e.what();
  }
  return "";
}

// Outcome of one parse. The value -1 cannot be mistaken for an exit status of the parser, which is
// 0 after help and 2 after an error in these tests.
struct Ayrim {
  int durum = -1;  // -1: parsed
  std::string cikti, hata_son;
  om::Ayrisim a;
};

// Parses with a fresh parser. The exit arrives as an exception, so help and errors can be tested
// without ending the test process.
Ayrim ayir(const std::vector<std::string>& arg) {
  Ayrim r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    r.a = om::ayir(*om::ayristirici(), arg);
  } catch (const om::Cikis& c) {
    r.durum = c.durum;
  }
  // Both captures have to be taken back before the next call, since Google Test allows one open
  // capture per stream.
  r.cikti = testing::internal::GetCapturedStdout();
  std::string h = testing::internal::GetCapturedStderr();
  // The final newline goes first, otherwise the search below would find it and leave an empty
  // line. "usage: ...\nerror: x\n" becomes "error: x"; a text with a single line is kept whole.
  if (!h.empty() && h.back() == '\n') h.pop_back();
  r.hata_son = h.substr(h.rfind('\n') == std::string::npos ? 0 : h.rfind('\n') + 1);
  return r;
}

// For input that must be refused: checks status 2 and drops the usage text before the error.
std::string hata(const std::vector<std::string>& arg) {
  const Ayrim r = ayir(arg);
  EXPECT_EQ(r.durum, 2) << r.hata_son;
  return r.hata_son;
}

}  // namespace

// The reader judges the form alone. 0 and -1 pass here; whether such a face exists is decided once
// the solids are known, in genel_yuzler.
TEST(KomutOkuyucu, YuzVeSayilar) {
  for (const auto& [metin, beklenen] : std::vector<std::pair<std::string, Yuz>>{
           {"5", no(5)}, {"3.2", cift(3, 2)}, {" 7 ", no(7)}, {"+4", no(4)}, {"0", no(0)}, {"-1", no(-1)}})
    EXPECT_EQ(om::yuz_simgesi(metin), beklenen) << metin;
  for (const char* kotu : {"3.2.1", "3.", ".2", "3,2", "a", "", "1.5x"})
    EXPECT_THROW(om::yuz_simgesi(kotu), om::DegerHatasi) << kotu;

  // The second argument is the required count; without it, as in the "5" case, no count is asked
  // for. The comma separates values, so decimals need a point.
  EXPECT_EQ(om::sayi_dizisi("0,0,-9.81", 3), (std::vector<double>{0, 0, -9.81}));
  EXPECT_EQ(om::sayi_dizisi("1, 2", 2), (std::vector<double>{1, 2}));
  EXPECT_EQ(om::sayi_dizisi("1e3,0", 2), (std::vector<double>{1000, 0}));
  EXPECT_EQ(om::sayi_dizisi("5"), (std::vector<double>{5}));
  EXPECT_EQ(ret([] { om::sayi_dizisi("1,2", 3); }), "D:1,2");
  for (const char* kotu : {"1,,2", "1;2", "9,81x", ""}) EXPECT_THROW(om::sayi_dizisi(kotu, 2), om::DegerHatasi) << kotu;
}

TEST(KomutOkuyucu, YuzListeleriVeYukler) {
  EXPECT_EQ(om::yuz_simgeleri("1,3"), (om::YuzSimgeleri{no(1), no(3)}));
  EXPECT_EQ(om::yuz_simgeleri(" 3.2 , 4"), (om::YuzSimgeleri{cift(3, 2), no(4)}));
  // Face lists are strict: an empty item at the start, in the middle or at the end refuses the
  // whole text, so a mistyped list cannot lose a face silently.
  for (const char* kotu : {"1,,3", ",1", "1,", "", "1;3", "1.2.3", "1.x"})
    EXPECT_EQ(ret([&] { om::yuz_simgeleri(kotu); }),
              std::string("A:yüz numaraları virgülle (montajda katı.yüz): '") + kotu + "'");

  // Solid lists are lenient: commas and semicolons both separate, and empty items are dropped. A
  // text of separators alone gives an empty list, not a refusal.
  EXPECT_EQ(om::kume_listesi("2;3,"), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(om::kume_listesi(" , ;"), std::vector<int64_t>{});
  EXPECT_EQ(ret([] { om::kume_listesi("1.5"); }), "A:katı numaraları virgülle (ör. 2,3): '1.5'");

  // Splits at the first colon, so a material name may contain colons. Spaces around the name are
  // cut, and an empty name passes this reader.
  EXPECT_EQ(om::kati_malzeme_cifti("3: 1.0503+QT "), (std::pair<int64_t, std::string>{3, "1.0503+QT"}));
  EXPECT_EQ(om::kati_malzeme_cifti("3:a:b"), (std::pair<int64_t, std::string>{3, "a:b"}));
  EXPECT_EQ(om::kati_malzeme_cifti("3:"), (std::pair<int64_t, std::string>{3, ""}));
  for (const char* kotu : {"3", "x:1.0038"})
    EXPECT_EQ(ret([&] { om::kati_malzeme_cifti(kotu); }), std::string("A:biçim 'katı:malzeme' olmalı: '") + kotu + "'");

  // The second argument is the number of values per load: 3 for a force vector, 1 for a normal
  // force or a pressure.
  const om::YukMetni y = om::yuk_metni("2:0,0,-1000", 3);
  EXPECT_EQ(y.yuzler, om::YuzSimgeleri{no(2)});
  EXPECT_EQ(y.degerler, (std::vector<double>{0, 0, -1000}));
  EXPECT_EQ(om::yuk_metni("1,3:1e6", 1).degerler, std::vector<double>{1e6});
  struct Durum {
    std::string metin;
    int adet;
    std::string mesaj;
  };
  // The rows fix the order of the checks too. "x:0,0" is refused for its count, not for the face
  // x. "2:1,5" gives two values, as the comma is no decimal sign here. The size limit goes by
  // magnitude, so -1e10 is refused like a positive value.
  for (const Durum& d : std::vector<Durum>{
           {"2:0,0", 3, "A:3 değer gerekli: '2:0,0'"},
           {"2:0,0,0,0", 3, "A:3 değer gerekli: '2:0,0,0,0'"},
           {"2:1,5", 1, "A:1 değer gerekli: '2:1,5'"},
           {"2", 3, "A:biçim 'yüz[,yüz]:değer' olmalı: '2'"},
           {"2:1:2", 1, "A:biçim 'yüz[,yüz]:değer' olmalı: '2:1:2'"},
           {"2:0,,1", 3, "A:biçim 'yüz[,yüz]:değer' olmalı: '2:0,,1'"},
           {":0,0,1", 3, "A:yüz numaraları virgülle (montajda katı.yüz): ''"},
           {"x:0,0", 3, "A:3 değer gerekli: 'x:0,0'"},
           {"it's:1", 1, "A:yüz numaraları virgülle (montajda katı.yüz): \"it's\""},
           // Refused here, not after meshing.
           {"2:0,0,1e400", 3, "A:yük değerleri sonlu sayı olmalı: '2:0,0,1e400'"},
           {"2:nan,0,1", 3, "A:yük değerleri sonlu sayı olmalı: '2:nan,0,1'"},
           {"1,3:-inf", 1, "A:yük değerleri sonlu sayı olmalı: '1,3:-inf'"},
           {"2:0,0,9223372036854775807", 3,
            "A:yük değerleri en çok 1.000.000.000 (N ya da MPa) olabilir: '2:0,0,9223372036854775807'"},
           {"2:-1e10", 1, "A:yük değerleri en çok 1.000.000.000 (N ya da MPa) olabilir: '2:-1e10'"},
       })
    EXPECT_EQ(ret([&] { om::yuk_metni(d.metin, d.adet); }), d.mesaj) << d.metin;
}

TEST(KomutOkuyucu, YorulmaKollektifDikis) {
  struct Durum {
    std::string metin;
    double R;
    std::optional<double> N;
  };
  // N is absent when it is left out, empty, blank or "sonsuz" in either case. A decimal comma is
  // accepted, since no list is read here: "-0,5" is -0.5. A third part is ignored.
  for (const Durum& d : std::vector<Durum>{{"-1", -1, std::nullopt},
                                           {"0:2e6", 0, 2e6},
                                           {"0.1:sonsuz", 0.1, std::nullopt},
                                           {"0.1:SONSUZ", 0.1, std::nullopt},
                                           {"0.1:", 0.1, std::nullopt},
                                           {"0.1: ", 0.1, std::nullopt},
                                           {"-0,5:1000", -0.5, 1000},
                                           {"2:3:x", 2, 3}}) {
    const om::YorulmaCifti c = om::yorulma_cifti(d.metin);
    EXPECT_EQ(c.R, d.R) << d.metin;
    EXPECT_EQ(c.N, d.N) << d.metin;
  }
  for (const char* kotu : {"", "x", "0:x"})
    EXPECT_EQ(ret([&] { om::yorulma_cifti(kotu); }),
              std::string("A:yorulma R[:N] biçiminde olmalı (ör. -1 ya da 0:2000000): ") + kotu);

  // Blocks may be separated by commas or semicolons, and a trailing separator adds no block.
  // Ratios of 0 and -1 are accepted by the reader.
  EXPECT_EQ(om::kollektif_girdisi("1:1000,0.6:100000"), (om::Kollektif{{1, 1000}, {0.6, 100000}}));
  EXPECT_EQ(om::kollektif_girdisi("1:1000; 0.6:1e5,"), (om::Kollektif{{1, 1000}, {0.6, 100000}}));
  EXPECT_EQ(om::kollektif_girdisi("0:1,-1:2"), (om::Kollektif{{0, 1}, {-1, 2}}));
  // "0,6:1000" cannot mean 0.6: the comma ends a block, which leaves "0" without a cycle count.
  for (const char* kotu : {"1", "1:2:3", "0,6:1000"})
    EXPECT_EQ(
        ret([&] { om::kollektif_girdisi(kotu); }),
        std::string("A:yük kollektifi oran:çevrim,oran:çevrim… biçiminde olmalı (ör. 1:1000,0.6:100000): ") + kotu);
  // Separators alone have a well-formed shape but hold no block, so they get a sentence of their
  // own.
  EXPECT_EQ(ret([] { om::kollektif_girdisi(" ,; "); }), "A:yük kollektifinde en az bir blok olmalı");

  struct Dikis {
    std::string metin;
    Yuz d, l;
    std::optional<double> t;
    double FAT;
  };
  // Both trailing parts are optional, and an empty third part reaches FAT without giving t. A
  // thickness of zero or less counts as not given, whereas a FAT of 0 is kept. Commas are read as
  // points: "4,3" is face 3 of solid 4 and "2,5" is 2.5.
  for (const Dikis& x : std::vector<Dikis>{{"1:2", no(1), no(2), std::nullopt, 100},
                                           {"1:2:10", no(1), no(2), 10.0, 100},
                                           {"1:2:10:90", no(1), no(2), 10.0, 90},
                                           {"1:2::90", no(1), no(2), std::nullopt, 90},
                                           {"1:2:0", no(1), no(2), std::nullopt, 100},
                                           {"1:2:-3:", no(1), no(2), std::nullopt, 100},
                                           {"1:2:2,5:0", no(1), no(2), 2.5, 0},
                                           {"4.3:1.5", cift(4, 3), cift(1, 5), std::nullopt, 100},
                                           {"4,3:1,5", cift(4, 3), cift(1, 5), std::nullopt, 100}}) {
    const om::DikisMetni d = om::dikis_metni(x.metin);
    EXPECT_EQ(d.dikis_yuz, x.d) << x.metin;
    EXPECT_EQ(d.levha_yuz, x.l) << x.metin;
    EXPECT_EQ(d.t, x.t) << x.metin;
    EXPECT_EQ(d.FAT, x.FAT) << x.metin;
  }
  for (const char* kotu : {"1", "1:2:3:4:5", "a:2", "1:2:x"})
    EXPECT_EQ(
        ret([&] { om::dikis_metni(kotu); }),
        std::string("A:dikiş dikiş_yüzü:levha_yüzü[:t][:FAT] biçiminde olmalı (ör. 1:2 ya da 1:2:10:90): ") + kotu);
}

TEST(KomutOkuyucu, TekVeGenelYuzler) {
  // Face 3 stands twice on purpose: the list must come back unchanged, with order and duplicates
  // kept.
  const om::YuzSimgeleri tek{no(1), no(3), no(3)};
  EXPECT_EQ(om::tek_yuzler(tek), tek);
  EXPECT_TRUE(om::tek_yuzler({}).empty());
  try {
    om::tek_yuzler({no(1), cift(1, 5)});
    // Reached when the call did not throw; without this line a missing refusal would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const kmq::SinirHatasi& e) {
    EXPECT_STREQ(e.what(),
                 "katı.yüz biçimi yalnız montaj hesabında (--montaj) kullanılır; tek katıda yüz numarasını "
                 "verin (--kati ile katı seçilir).");
  }

  // Numbers and face counts are enough for the conversion, so the solids carry no real geometry.
  // Solid 1 has 10 faces, so 2.5 becomes 10 + 5 = 15.
  std::vector<kmq::ag::Kati> katilar(2);
  katilar[0].no = 1;
  katilar[0].yuzler.resize(10);
  katilar[1].no = 2;
  katilar[1].yuzler.resize(6);
  EXPECT_EQ(om::genel_yuzler(katilar, {cift(1, 2), cift(2, 5)}), (std::vector<int64_t>{2, 15}));
  EXPECT_TRUE(om::genel_yuzler(katilar, {}).empty());
  const auto mesaj = [&](const om::YuzSimgeleri& yz) {
    try {
      om::genel_yuzler(katilar, yz);
    } catch (const kmq::MontajHatasi& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // One symbol without a solid refuses the whole list, even after a valid one. The further cases
  // are a solid past the end, a face past the solid's six, and solid 0.
  EXPECT_EQ(mesaj({cift(1, 1), no(5)}), "Montajda yüzü katı.yüz biçiminde verin (ör. 1.5 = katı 1'in 5. yüzü).");
  EXPECT_EQ(mesaj({cift(3, 1)}), "Katı 3 yok (dosyada 2 katı var).");
  EXPECT_EQ(mesaj({cift(2, 7)}), "Katı 2: yüz 7 yok (bu katının 6 yüzü var).");
  EXPECT_EQ(mesaj({cift(0, 1)}), "Katı 0 yok (dosyada 2 katı var).");
}

TEST(KomutOkuyucu, HareketDegerleri) {
  using V = std::vector<double>;
  using Cift = std::vector<std::pair<int64_t, int64_t>>;
  {
    // A joint is placed either by faces or by a point after '@'; the part not used stays empty.
    // The axis after '/' can follow both forms. The type name keeps its case and is not judged
    // here, as "Kayar" shows.
    const om::MafsalMetni m = om::mafsal_metni(" doner :2-1:1.5,2.3");
    EXPECT_EQ(m.tur, "doner");
    EXPECT_EQ(std::make_pair(m.ki, m.kj), std::make_pair(int64_t{2}, int64_t{1}));
    EXPECT_EQ(m.yuzler, (Cift{{1, 5}, {2, 3}}));
    EXPECT_FALSE(m.nokta);
    EXPECT_FALSE(m.eksen);
    const om::MafsalMetni k = om::mafsal_metni("Kayar:3-0@250,0,35/1,0,0");
    EXPECT_EQ(k.tur, "Kayar");
    EXPECT_EQ(k.kj, 0);
    EXPECT_FALSE(k.yuzler);
    EXPECT_EQ(k.nokta, (V{250, 0, 35}));
    EXPECT_EQ(k.eksen, (V{1, 0, 0}));
    const om::MafsalMetni y = om::mafsal_metni("kayar:3-0:3.4/1,0,0");
    EXPECT_EQ(y.yuzler, (Cift{{3, 4}}));
    EXPECT_EQ(y.eksen, (V{1, 0, 0}));
  }
  {
    const om::MotorMetni m = om::motor_metni("2:yamuk:120:2:0.25");
    EXPECT_EQ(m.mafsal, 2);
    EXPECT_EQ(m.yasa, "yamuk");
    EXPECT_EQ(m.deger, 120);
    EXPECT_EQ(m.sure, 2.0);
    EXPECT_FALSE(m.dogrusal);
    // The word may stand where the duration would be and is recognised in upper and lower case,
    // with or without the Turkish ğ and with spaces around it. The acceleration share then stays
    // at 0.25.
    for (const char* d : {"1:sabit_hiz:300:dogrusal", "1:sabit_hiz:300: DOĞRUSAL ", "1:sabit_hiz:300:Dogrusal"}) {
      const om::MotorMetni l = om::motor_metni(d);
      EXPECT_EQ(l.dogrusal, true) << d;
      EXPECT_FALSE(l.sure) << d;
      EXPECT_EQ(l.ivme_payi, 0.25) << d;
    }
    // The law "a" passes, so names are judged elsewhere. Parts after the fifth are ignored.
    EXPECT_EQ(om::motor_metni("1:a:1:2:0.1:x:y").ivme_payi, 0.1);
  }
  {
    // The fourth part is the pressure angle, and '@' after the joint pair names the carrier. An
    // empty name after '@' counts as no carrier.
    const om::BagMetni d = om::bag_metni("disli:1-2:-0.5:25");
    EXPECT_EQ(d.tur, "disli");
    EXPECT_EQ(d.oran, -0.5);
    EXPECT_EQ(d.basinc, 25.0);
    EXPECT_FALSE(d.tasiyici);
    const om::BagMetni g = om::bag_metni("disli:1-3@2:-1");
    EXPECT_EQ(g.mafsal_b, 3);
    EXPECT_EQ(g.tasiyici, 2);
    EXPECT_FALSE(g.basinc);
    EXPECT_EQ(om::bag_metni("kam:1-2:20,120,60,120").kam, (V{20, 120, 60, 120}));
    EXPECT_EQ(om::bag_metni("kremayer:1-2:20:14.5").basinc, 14.5);
    EXPECT_FALSE(om::bag_metni("kayis:1-2@:2").tasiyici);
    // A capital letter makes it another type for this reader: the plain ratio form passes, but
    // "Disli" with a pressure angle or a carrier is among the refusals further down.
    EXPECT_EQ(om::bag_metni("Disli:1-2:3").oran, 3.0);
  }
  {
    // The hyphen is both separator and minus sign. The split is where a hyphen is followed by a
    // solid number and '@', so "-0@" starts the second end and "-100" stays a coordinate. The last
    // part, 5, is ignored.
    const om::YayMetni y = om::yay_metni("1@0,0,0-0@-100,0,0:10:0.02:90:5");
    EXPECT_EQ(y.kati_i, 1);
    EXPECT_EQ(y.nokta_i, (V{0, 0, 0}));
    EXPECT_EQ(y.kati_j, 0);
    EXPECT_EQ(y.nokta_j, (V{-100, 0, 0}));
    EXPECT_EQ(y.k, 10);
    EXPECT_EQ(y.c, 0.02);
    EXPECT_EQ(y.L0, 90.0);
    const om::YayMetni z = om::yay_metni("2@0,-5,0-12@1,2,3:10");
    // "-5" is a coordinate here because no '@' follows its digits, while "-12@" opens the second
    // end. Without further parts the damping is 0 and the free length stays empty.
    EXPECT_EQ(z.nokta_i, (V{0, -5, 0}));
    EXPECT_EQ(z.kati_j, 12);
    EXPECT_EQ(z.c, 0.0);
    EXPECT_FALSE(z.L0);
  }
  {
    // The point of application after '@' is optional and stays empty when left out.
    const om::DisMetni d = om::dis_metni("3:-200,0,0@250,0,35");
    EXPECT_EQ(d.kati, 3);
    EXPECT_EQ(d.vektor, (V{-200, 0, 0}));
    EXPECT_EQ(d.nokta, (V{250, 0, 35}));
    EXPECT_FALSE(om::dis_metni("3:-200,0,0").nokta);
  }
  {
    // Two colons in a row leave the radius empty, which is how the static value can be given
    // without one.
    const om::SurtunmeMetni a = om::surtunme_metni("2:0.1::0.15");
    EXPECT_EQ(a.mafsal, 2);
    EXPECT_EQ(a.deger, 0.1);
    EXPECT_FALSE(a.yaricap);
    EXPECT_EQ(a.durgun, 0.15);
    EXPECT_EQ(om::surtunme_metni("2:0.1:5").yaricap, 5.0);
  }

  const std::string mafsal =
      "A:mafsal 'tür:katı-katı:katı.yüz[,katı.yüz][/ex,ey,ez]' ya da 'tür:katı-katı@x,y,z[/ex,ey,ez]' biçiminde "
      "olmalı: ";
  const std::string motor = "A:motor 'mafsal:yasa:değer[:süre[:hızlanma payı]]' biçiminde olmalı: ";
  const std::string bag =
      "A:bağ 'tür:mafsal-mafsal:oran' (dişli / kremayerde sonuna ':basınç açısı°' eklenebilir; gezegen dişlide "
      "'disli:a-b@taşıyıcı:oran') ya da 'kam:a-b:strok,çıkış,bekleme,dönüş' biçiminde olmalı: ";
  const std::string yay = "A:yay 'katı@x,y,z-katı@x,y,z:k[:c[:L0]]' biçiminde olmalı: ";
  const std::string dis = "A:biçim 'katı:x,y,z[@x,y,z]' olmalı: ";
  const std::string surtunme = "A:biçim 'mafsal:değer[:yarıçap[:durgun μ]]' olmalı: ";
  struct Red {
    // Wraps the reader so that functions with different return types fit into one table; the value
    // read is dropped.
    std::function<void(const std::string&)> okur;
    std::string bas;
    std::vector<std::string> metinler;
  };
  // Numbers that are not finite are refused by the reader, as a motor value is.
  const std::string sonlu_mafsal = "A:mafsal noktası ve ekseni sonlu sayı olmalı: ";
  const std::string sonlu_bag = "A:bağın oranı, açısı ve kam değerleri sonlu sayı olmalı: ";
  const std::string sonlu_yay = "A:yayın noktaları, katılığı, sönümü ve boyu sonlu sayı olmalı: ";
  const std::string sonlu = "A:değerler sonlu sayı olmalı: ";
  // These texts have the right form, since nan, inf and overflowing numbers such as 1e400 count as
  // numbers. They must therefore give the finite-number sentence and not the format sentence of
  // the next table.
  for (const Red& r : std::vector<Red>{
           {[](const std::string& x) { om::mafsal_metni(x); },
            sonlu_mafsal,
            {"doner:1-0@nan,0,0", "doner:1-0@0,0,0/0,0,inf", "doner:1-0:1.2/1e400,0,1"}},
           {[](const std::string& x) { om::bag_metni(x); },
            sonlu_bag,
            {"disli:1-2:inf", "disli:1-2:nan", "kremayer:1-2:20:nan", "kam:1-2:20,inf,60,120"}},
           {[](const std::string& x) { om::yay_metni(x); },
            sonlu_yay,
            {"1@0,0,0-0@1,0,0:inf", "1@0,0,0-0@1,0,0:1:nan", "1@0,0,0-0@1,0,0:1:0:1e999", "1@nan,0,0-0@1,0,0:1"}},
           {[](const std::string& x) { om::dis_metni(x); }, sonlu, {"1:0,0,inf", "1:nan,0,0", "1:1,0,0@0,-inf,0"}},
           {[](const std::string& x) { om::surtunme_metni(x); }, sonlu, {"1:inf", "1:0.1:nan", "1:0.1:1:inf"}},
       })
    for (const std::string& m : r.metinler) EXPECT_EQ(ret([&] { r.okur(m); }), r.bas + "'" + m + "'") << m;
  // Form errors, where the whole format is quoted back. Blank is not the same as empty: "2:0.1: "
  // is refused although "2:0.1::0.15" passes. Surplus parts of a friction text are refused, unlike
  // those of a motor or a spring. A sign or a space before the '@' of a spring end is refused too.
  for (const Red& r : std::vector<Red>{
           {[](const std::string& x) { om::mafsal_metni(x); },
            mafsal,
            {"doner:2-1", "doner:2-1:5", "doner:2-1:1.5,", "doner:2-1@1,2", "doner:2-1@0,0,0/1,0,0,0",
             "doner:2-1-0:1.5", "doner:-2-1@0,0,0", "doner:2-1@0,0,0:x", "doner"}},
           {[](const std::string& x) { om::motor_metni(x); },
            motor,
            {"1:yamuk", "1:yamuk::0.2", "x:yamuk:1", "1:yamuk:1,5", "1:yamuk:1:dogrusal:2"}},
           {[](const std::string& x) { om::bag_metni(x); },
            bag,
            {"kayis:1-2:2:20", "kam:1-2:20,120,60", "kam:1-2:20,120,60,120,5", "kam:1-2:1,2,3,4:5", "kayis:1-3@2:1",
             "disli:1-2", "disli:1-2:1:2:3", "disli:1:-0.5", "Disli:1-2:3:20", "Disli:1-3@2:1"}},
           {[](const std::string& x) { om::yay_metni(x); },
            yay,
            {"1@0,0,0-0@-100,0,0", "1@0,0,0-0@-100,0,0::90", "+1@0,0,0-0@1,0,0:1", "1 @0,0,0-0@1,0,0:1",
             "1@0,0,0-0,1,0,0:1", "1@0,0-0@1,0,0:1"}},
           {[](const std::string& x) { om::dis_metni(x); }, dis, {"3", "3:1,0,0@", "3:1,0", "x:1,0,0"}},
           {[](const std::string& x) { om::surtunme_metni(x); },
            surtunme,
            {"2:0.1:1:0.2:5", "2", "2:0.1: ", "2:0,1", "x:0.1"}},
       })
    for (const std::string& m : r.metinler) EXPECT_EQ(ret([&] { r.okur(m); }), r.bas + "'" + m + "'") << m;
}

// Pins the defaults first, because a changed default would alter runs that do not name the option.
TEST(KomutGramer, HesapVarsayilanlariVeDegerler) {
  const Ayrim r = ayir({"hesap", "x.step", "--malzeme", "1.0038+AR"});
  // ASSERT, because after a refused parse there are no options for al to return.
  ASSERT_EQ(r.durum, -1);
  EXPECT_EQ(r.a.komut, "hesap");
  // A reference into r, so r has to be a named object that outlives it.
  const om::HesapSecenekleri& a = r.a.al<om::HesapSecenekleri>();
  EXPECT_TRUE(a.sabit.empty());
  for (const auto* liste : {&a.kuvvet, &a.dik_kuvvet, &a.basinc, &a.yatak_yuku}) EXPECT_TRUE(liste->empty());
  EXPECT_TRUE(a.kati_malzeme.empty());
  EXPECT_TRUE(a.dikis.empty());
  EXPECT_FALSE(a.kenar);
  EXPECT_FALSE(a.yorulma);
  EXPECT_FALSE(a.kollektif);
  for (const auto* yok : {&a.pdf, &a.proje, &a.ag}) EXPECT_FALSE(*yok);
  for (const bool bayrak : {a.montaj, a.yercekimi, a.incelt_yok, a.muayene, a.yakinsama_yok}) EXPECT_FALSE(bayrak);
  EXPECT_FALSE(a.montajli());
  EXPECT_EQ(a.kati, 1);
  EXPECT_EQ(a.frekans, 6);
  EXPECT_EQ(a.burkulma, 0);
  EXPECT_EQ(a.miner, "haibach");
  EXPECT_EQ(a.hasar, "yuksek");
  EXPECT_EQ(a.hasar_izin, 1.0);
  EXPECT_EQ(a.yuzey, 25.0);
  // The options are held in a variant: asking for the type of another sub-command throws instead
  // of giving default values.
  EXPECT_THROW(r.a.al<om::HareketSecenekleri>(), std::bad_variant_access);

  // One line with the forms the grammar allows: the shortened --mal, options before the file name,
  // values joined with '=', and plain negative numbers as separate arguments.
  const Ayrim b = ayir({"hesap",  "--mal",   "1.0038+AR",   "--sabit",      "1",      "--kenar",          "2.5",
                        "x.step", "--sabit", "3,4",         "--dik-kuvvet", "6:1000", "--yorulma",        "-1",
                        "--kati", "-2",      "--frekans=0", "--miner",      "temel",  "--kollektif=1:1e3"});
  ASSERT_EQ(b.durum, -1) << b.hata_son;
  const om::HesapSecenekleri& bs = b.a.al<om::HesapSecenekleri>();
  EXPECT_EQ(bs.malzeme, "1.0038+AR");
  EXPECT_EQ(bs.step, "x.step");
  // Repeating the option adds a group rather than replacing the last one: "1" and "3,4" stay two
  // supports, not one of three faces.
  EXPECT_EQ(bs.sabit, (std::vector<om::YuzSimgeleri>{{no(1)}, {no(3), no(4)}}));
  EXPECT_EQ(bs.dik_kuvvet.at(0).degerler, std::vector<double>{1000});
  EXPECT_EQ(bs.yorulma.value().R, -1.0);
  EXPECT_EQ(bs.kenar, 2.5);
  EXPECT_EQ(bs.kati, -2);
  EXPECT_EQ(bs.frekans, 0);
  EXPECT_EQ(bs.miner, "temel");
  EXPECT_EQ(bs.kollektif, (om::Kollektif{{1, 1000}}));
  // Solid 0 or --montaj: an assembly.
  EXPECT_TRUE(ayir({"hesap", "x", "--malzeme", "m", "--kati", "0"}).a.al<om::HesapSecenekleri>().montajli());
  EXPECT_TRUE(ayir({"hesap", "x", "--malzeme", "m", "--montaj"}).a.al<om::HesapSecenekleri>().montajli());
  // "=" joins a value that looks like an option.
  EXPECT_EQ(ayir({"hesap", "x", "--malzeme", "m", "--yorulma=-1:1e6"}).a.al<om::HesapSecenekleri>().yorulma.value().N,
            1e6);
  // After "--" every argument is positional.
  EXPECT_EQ(ayir({"hesap", "--malzeme", "m", "--", "-x.step"}).a.al<om::HesapSecenekleri>().step, "-x.step");
}

TEST(KomutGramer, DigerAltKomutlar) {
  const Ayrim y = ayir({"yuzler", "x.step"});
  EXPECT_EQ(y.a.al<om::YuzlerSecenekleri>().kati, 0);
  EXPECT_EQ(y.a.al<om::YuzlerSecenekleri>().step, "x.step");
  EXPECT_EQ(ayir({"malzemeler"}).a.al<om::MalzemelerSecenekleri>().arama, "");
  EXPECT_EQ(ayir({"malzemeler", "Çelik"}).a.al<om::MalzemelerSecenekleri>().arama, "Çelik");
  EXPECT_EQ(ayir({"mafsallar", "m.step"}).a.al<om::MafsallarSecenekleri>().step, "m.step");
  const Ayrim p = ayir({"pencere"});
  EXPECT_EQ(p.a.komut, "pencere");
  const om::PencereSecenekleri& ps = p.a.al<om::PencereSecenekleri>();
  EXPECT_FALSE(ps.step);
  EXPECT_FALSE(ps.proje);
  EXPECT_FALSE(ps.ekran_disi);
  // Held by value: the parse result is a temporary that is gone after this statement.
  const om::PencereSecenekleri pv =
      ayir({"pencere", "a.velk", "--proje", "k", "--ekran-disi"}).a.al<om::PencereSecenekleri>();
  EXPECT_EQ(pv.step, "a.velk");
  EXPECT_EQ(pv.proje, "k");
  EXPECT_TRUE(pv.ekran_disi);

  const std::vector<std::string> h = {"hareket", "x.step", "--malzeme", "m", "--mafsal", "doner:0-1@0,0,0"};
  // Adds options to the smallest valid hareket line and returns the settings by value, because r
  // ends with the call.
  const auto hareket = [&](std::vector<std::string> ek) {
    std::vector<std::string> v = h;
    v.insert(v.end(), ek.begin(), ek.end());
    const Ayrim r = ayir(v);
    EXPECT_EQ(r.durum, -1) << r.hata_son;
    return r.a.al<om::HareketSecenekleri>();
  };
  EXPECT_FALSE(hareket({}).yercekimi);
  // The option's value may be left out and then means 9.81 downwards along z; leaving out the
  // option itself gives no gravity at all.
  EXPECT_EQ(hareket({"--yercekimi"}).yercekimi, (std::vector<double>{0, 0, -9.81}));
  // A following option is not taken for the value, so the default holds and --adim is still read.
  const om::HareketSecenekleri ya = hareket({"--yercekimi", "--adim", "5"});
  EXPECT_EQ(ya.yercekimi, (std::vector<double>{0, 0, -9.81}));
  EXPECT_EQ(ya.adim, 5);
  EXPECT_EQ(hareket({"--yercekimi", "0,-9.81,0"}).yercekimi, (std::vector<double>{0, -9.81, 0}));
  EXPECT_EQ(hareket({"--zemin", "4, 5"}).zemin, (std::vector<int64_t>{4, 5}));
  EXPECT_TRUE(hareket({}).zemin.empty());
  EXPECT_EQ(hareket({}).adim, 360);
  // Two, because the base line already has one joint.
  EXPECT_EQ(hareket({"--mafsal", "kayar:1-2@0,0,0/1,0,0"}).mafsal.size(), 2u);

  // "-1000" is a plain negative number and can stand alone. "-40,0" is not, so it needs '='; the
  // error table below has the refused form.
  const Ayrim c = ayir({"civata", "M12", "8.8", "--konum", "40,0", "--konum=-40,0", "--eksenel", "-1000"});
  ASSERT_EQ(c.durum, -1) << c.hata_son;
  const om::CivataSecenekleri& cs = c.a.al<om::CivataSecenekleri>();
  EXPECT_EQ(cs.boyut, "M12");
  EXPECT_EQ(cs.sinif, "8.8");
  EXPECT_EQ(cs.konum, (std::vector<std::vector<double>>{{40, 0}, {-40, 0}}));
  EXPECT_EQ(cs.eksenel, -1000.0);
  EXPECT_EQ(cs.kesme, (std::vector<double>{0, 0}));
  EXPECT_EQ(cs.egilme, (std::vector<double>{0, 0}));
  EXPECT_EQ(cs.gamma_m2, 1.25);
  EXPECT_EQ(cs.kesme_duzlemi, 1);
  EXPECT_FALSE(cs.on_yuk);
  EXPECT_FALSE(cs.mu);
  for (const auto* yok : {&cs.tork, &cs.velk, &cs.pdf}) EXPECT_FALSE(*yok);
  EXPECT_FALSE(cs.delik);
  EXPECT_FALSE(cs.kume);
  // Copied out of the temporary parse result, which ends with this statement.
  const om::CivataSecenekleri cd = ayir({"civata", "M12", "8.8", "--delik", "1.3,2.4", "--kume", "2", "--kesme", "5,6"})
                                       .a.al<om::CivataSecenekleri>();
  EXPECT_EQ(cd.delik, (om::YuzSimgeleri{cift(1, 3), cift(2, 4)}));
  EXPECT_EQ(cd.kume, (std::vector<int64_t>{2}));
  EXPECT_EQ(cd.kesme, (std::vector<double>{5, 6}));
}

TEST(KomutGramer, Hatalar) {
  // Errors found inside a sub-command carry its name; those of the top level carry the program
  // name alone.
  const std::string hesap = "orvik_merivo hesap: error: ";
  struct Durum {
    std::vector<std::string> arg;
    std::string son;
  };
  // The rows pin several rules. "-1:1e6" is no plain number, so it counts as an option and leaves
  // --yorulma without a value. Missing arguments are listed together. An unknown option is
  // reported by the top level, even after a sub-command. An optional value still takes the next
  // word, so --yercekimi swallows "x.step".
  for (const Durum& d : std::vector<Durum>{
           {{"hesap", "x.step"}, hesap + "the following arguments are required: --malzeme"},
           {{"hesap"}, hesap + "the following arguments are required: step, --malzeme"},
           {{"hesap", "x", "--malzeme", "m", "--kuvvet", "2:0,0"},
            hesap + "argument --kuvvet: 3 değer gerekli: '2:0,0'"},
           {{"hesap", "x", "--malzeme", "m", "--frekans", "x"}, hesap + "argument --frekans: invalid int value: 'x'"},
           {{"hesap", "x", "--malzeme", "m", "--kenar", "2,5"}, hesap + "argument --kenar: invalid float value: '2,5'"},
           // One number grammar: an underscore is refused in a decimal as in a whole number.
           {{"hesap", "x", "--malzeme", "m", "--kenar", "1_0"}, hesap + "argument --kenar: invalid float value: '1_0'"},
           {{"hesap", "x", "--malzeme", "m", "--frekans", "1_0"},
            hesap + "argument --frekans: invalid int value: '1_0'"},
           {{"hesap", "x", "--malzeme", "m", "--miner", "foo"},
            hesap + "argument --miner: invalid choice: 'foo' (choose from 'haibach', 'temel')"},
           {{"hesap", "x", "--malzeme", "m", "--yorulma", "-1:1e6"},
            hesap + "argument --yorulma: expected one argument"},
           {{"hesap", "x", "--malzeme"}, hesap + "argument --malzeme: expected one argument"},
           {{"hesap", "x", "--ka", "1", "--malzeme", "m"},
            hesap + "ambiguous option: --ka could match --kati, --kati-malzeme"},
           {{"hesap", "x", "--malzeme", "m", "--montaj=1"}, hesap + "argument --montaj: ignored explicit argument '1'"},
           {{"hesap", "x", "--malzeme", "m", "--kollektif", ",;"},
            hesap + "argument --kollektif: yük kollektifinde en az bir blok olmalı"},
           {{"xyz"},
            "orvik_merivo: error: argument komut: invalid choice: 'xyz' (choose from 'pencere', 'yuzler', "
            "'malzemeler', 'hesap', 'mafsallar', 'hareket', 'civata')"},
           {{}, "orvik_merivo: error: the following arguments are required: komut"},
           {{"yuzler", "x.step", "--foo"}, "orvik_merivo: error: unrecognized arguments: --foo"},
           {{"--foo", "yuzler", "x.step", "y"}, "orvik_merivo: error: unrecognized arguments: --foo y"},
           {{"hareket", "x", "--malzeme", "m"},
            "orvik_merivo hareket: error: the following arguments are required: --mafsal"},
           {{"hareket", "x"}, "orvik_merivo hareket: error: the following arguments are required: --malzeme, --mafsal"},
           {{"hareket", "x", "--malzeme", "m", "--mafsal", "doner:1-0@0,0,0", "--yercekimi", "0,0"},
            "orvik_merivo hareket: error: argument --yercekimi: invalid _sayilar value: '0,0'"},
           {{"hareket", "--yercekimi", "x.step", "--malzeme", "m", "--mafsal", "doner:1-0@0,0,0"},
            "orvik_merivo hareket: error: argument --yercekimi: invalid _sayilar value: 'x.step'"},
           {{"hareket", "x", "--malzeme", "m", "--mafsal", "doner:1-0@0,0,0", "--zemin", "4,"},
            "orvik_merivo hareket: error: argument --zemin: invalid _zemin value: '4,'"},
           {{"civata", "M12"}, "orvik_merivo civata: error: the following arguments are required: sinif"},
           {{"civata", "M12", "8.8", "--konum", "40,0", "--konum", "-40,0"},
            "orvik_merivo civata: error: argument --konum: expected one argument"},
           {{"civata", "M12", "8.8", "--kesme", "1,2,3"},
            "orvik_merivo civata: error: argument --kesme: invalid _sayilar value: '1,2,3'"},
           {{"hesap", "x", "--malzeme", "m", "--kuvvet", "2:0,0,1e400"},
            hesap + "argument --kuvvet: yük değerleri sonlu sayı olmalı: '2:0,0,1e400'"},
           {{"hesap", "x", "--malzeme", "m", "--basinc", "2:nan"},
            hesap + "argument --basinc: yük değerleri sonlu sayı olmalı: '2:nan'"},
           {{"hareket", "x", "--malzeme", "m", "--mafsal", "doner:1-0@0,0,0", "--yercekimi", "0,0,nan"},
            "orvik_merivo hareket: error: argument --yercekimi: yer çekimi sonlu sayı olmalı: '0,0,nan'"},
       })
    EXPECT_EQ(hata(d.arg), d.son);
  // The help texts name the idea's folder with this system's path separator, no stray backslash.
  for (const char* komut : {"hesap", "pencere"}) {
    // Asking for help is enough here, since it ends the parse before the missing required options
    // are noticed.
    const Ayrim r = ayir({komut, "-h"});
    EXPECT_EQ(r.durum, 0);
    EXPECT_EQ(r.cikti.find('\\'), std::string::npos) << r.cikti;
    EXPECT_NE(r.cikti.find("merivo/"), std::string::npos) << r.cikti;
  }

  // Help stops the parse where it stands: errors before it are reported, missing options are not.
  const Ayrim y = ayir({"hesap", "-h"});
  EXPECT_EQ(y.durum, 0);
  EXPECT_EQ(y.cikti.rfind("usage: orvik_merivo hesap [-h]", 0), 0u);
  // The bad number stands before the help request, so it is met first and wins.
  EXPECT_EQ(ayir({"hesap", "--frekans", "x", "-h"}).durum, 2);
  // An ambiguous beginning after the help request is not judged; before it, it is.
  const Ayrim belirsiz_sonra = ayir({"hesap", "-h", "--ka"});
  EXPECT_EQ(belirsiz_sonra.durum, 0);
  EXPECT_EQ(belirsiz_sonra.cikti.rfind("usage: orvik_merivo hesap [-h]", 0), 0u);
  EXPECT_EQ(ayir({"hesap", "--ka", "-h"}).durum, 2);
  const Ayrim ust = ayir({"-h"});
  EXPECT_EQ(ust.durum, 0);
  EXPECT_NE(ust.cikti.find("ORVIK MERIVO — mukavemet hesabı"), std::string::npos);
}

// The rule sees the raw arguments before the grammar does, so file names and folders that open the
// window are not mistaken for sub-commands.
TEST(KomutGramer, PencereKurali) {
  struct Durum {
    std::vector<std::string> arg;
    bool pencere;
  };
  // True for no arguments, for a single file ending in step, stp or velk in upper or lower case,
  // and for --proje in first place. ".step" is a bare name without an extension, "--projeler" is
  // another word, and after "yuzler" the option no longer counts.
  for (const Durum& d : std::vector<Durum>{{{}, true},
                                           {{"parca.STEP"}, true},
                                           {{"/a/b/parca.Stp"}, true},
                                           {{"hesap.VELK"}, true},
                                           {{"parca.iges"}, false},
                                           {{".step"}, false},
                                           {{"a.step", "b.step"}, false},
                                           {{"--proje", "klasor"}, true},
                                           {{"--proje=klasor"}, true},
                                           {{"--projeler"}, false},
                                           {{"yuzler", "--proje"}, false}})
    EXPECT_EQ(om::pencere_kurali(d.arg), d.pencere) << (d.arg.empty() ? "" : d.arg[0]);

  // main leaves the caller's list as it was and passes the grammar's status on.
  const std::vector<std::string> arg{"-h"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(om::main(arg), 0);
  // The help text itself is not checked here, but the capture has to be closed before it can be
  // opened again.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(arg, std::vector<std::string>{"-h"});
  testing::internal::CaptureStderr();
  // The table above rejects this name for the window, so main hands it to the grammar, which takes
  // the first word for a sub-command. A name that the rule accepts would ask for the window
  // instead.
  EXPECT_EQ(om::main(std::vector<std::string>{"parca.iges"}), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("invalid choice: 'parca.iges'"), std::string::npos);
}
