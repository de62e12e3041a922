// A motion in the calculation file: the set-up object of a motion input and the stored motion
// result, written, opened and rebuilt.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/model.h"
#include "kmq/hareket/ozet.h"
#include "kmq/hareket/saklama.h"
#include "kmq/hesap/dosya.h"
#include "kmq/temel/hatalar.h"
#include "tests/test_yardimci.h"

using namespace kmq::hareket;
namespace json = kmq::json;
namespace hd = kmq::hesap_dosyasi;
namespace npz = kmq::npz;
using json::Deger;
using json::Dizi;
using json::Nesne;

namespace {

const std::string FIKSTUR = KMQ_FIKSTUR;
const std::string KIRIS = FIKSTUR + "/kutu_200x20x20.step";
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

// An input with every kind of element.
Girdi dolu_girdi() {
  // This input is written and read back but not solved, so it need not make mechanical sense: a
  // link below names carrier joint 4 although there are only two joints.
  Girdi g;
  g.dosya = "a.step";
  g.malzeme = "1.0038+AR";
  Mafsal j;
  j.tur = "doner";
  j.kati_i = 1;
  j.nokta = {0, 10, 10};
  j.eksen = {0, 1, 0};
  j.yuzler = {{1, 1}, {2, 4}};
  j.ad = "pim";
  j.mu = 0.1;
  j.yaricap = 5.0;
  j.sonum = 2.0;
  j.mu_durgun = 0.15;
  // The second joint sets only its kind and solids. Its other fields stay at their defaults, so
  // the round trip also covers optional values that are absent.
  Mafsal k;
  k.tur = "kayar";
  k.kati_i = 2;
  k.kati_j = 1;
  g.mafsallar = {j, k};
  Motor m;
  m.mafsal = 1;
  m.yasa = "yamuk";
  m.deger = 90;
  m.sure = 1.5;
  m.ivme_payi = 0.2;
  m.dogrusal = false;
  m.tanitma = "M1";
  g.motorlar = {m};
  g.zemin = {4};
  g.sure = 2.0;
  g.adim = 120;
  // The map is keyed by a number, but a JSON object has text keys, so the 3 has to survive the way
  // to "3" and back.
  g.malzemeler = std::map<int64_t, std::string>{{3, "1.4301"}};
  g.yercekimi = Ucluk{0, 0, -9810};
  DisYuk d;
  d.kati = 2;
  d.F = {1, 2, 3};
  d.nokta = Ucluk{5, 5, 5};
  g.dis_yukler = {d};
  Yay y;
  y.kati_j = 2;
  y.nokta_j = {1, 0, 0};
  y.k = 10;
  y.L0 = 90.0;
  g.yaylar = {y};
  Bag b;
  b.tur = "kam";
  b.mafsal_a = 1;
  b.mafsal_b = 2;
  b.kam = std::array<double, 4>{30, 120, 60, 120};
  Bag p;
  p.tur = "disli";
  p.mafsal_a = 1;
  p.mafsal_b = 2;
  p.oran = -1;
  p.tasiyici = 4;
  g.baglar = {b, p};
  g.carpisma = false;
  return g;
}

// Keeps the order in which the object yields its keys, so a comparison with a list checks the
// order as well as the names.
std::vector<std::string> anahtarlar(const Nesne& n) {
  std::vector<std::string> v;
  for (const auto& [k, d] : n) v.push_back(k);
  return v;
}

// Returns a copy, since the parsed value is a temporary that ends with this statement.
Nesne oku(const std::string& metin) { return json::oku(metin).nesne(); }

// Runs f and returns the message of an exception of type E. Other types pass through and fail the
// test, and a run without an exception gives "(hata yok)", so comparing the text checks both that
// the call failed and how.
template <class E>
std::string hata(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(hata yok)";
}

// The beam turning about its end at 60 rev/min under gravity, 12 steps, with a collision and a
// friction record added by hand.
Sonuc kiris_sonucu() {
  // The result is solved for real and then extended by hand, so that optional parts are present
  // when it is stored. These additions do not fit the run: the input switches collisions off and
  // there is just one solid. That is harmless here because the tests rebuild with sonuc_kur and do
  // not ask for the consistency check.
  const auto katilar = kmq::ag::step_oku(KIRIS);
  Girdi g;
  g.dosya = KIRIS;
  g.malzeme = "1.0038+AR";
  g.mafsallar = {mafsal_yuzden(katilar, "doner", 1, 0, {{1, 1}}, Ucluk{0, 1, 0})};
  Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 60;
  g.motorlar = {m};
  g.adim = 12;
  g.yercekimi = Ucluk{0, 0, -9810};
  g.carpisma = false;
  Sonuc r = hesapla(
      g, [](const std::string&) {}, katilar);
  kmq::carpisma::Bilgi c;
  c.cift = 3;
  // 13 is the number of samples that 12 steps give.
  c.adim = 13;
  c.boolean = 2;
  c.sure_s = 0.25;
  c.carpismalar = {kmq::carpisma::Carpisma{1, 2, {3, 4, 5}, 12.5, 4}};
  r.carpisma = c;
  kmq::surtunme::Bilgi s;
  s.mafsallar = {1};
  s.mu = {0.1};
  s.mu_durgun = {0.15};
  // The friction histories need one row per sample and one column per friction joint, here 13 by
  // 1, to match the single entry in mafsallar.
  s.kip = kmq::surtunme::KipDizisi::Constant(r.n(), 1, kmq::surtunme::YAPISIK);
  s.kuvvet = kmq::surtunme::KuvvetDizisi::Constant(r.n(), 1, 2.5);
  s.isi = Eigen::VectorXd::LinSpaced(r.n(), 0.0, 1.0);
  s.olaylar = {kmq::surtunme::Olay{0.5, 1, "yapıştı"}};
  s.durma = 0.75;
  r.surtunme = s;
  // One reaction value, the z component at sample 2, becomes NaN, so that the round trip has to
  // carry "no value" through the file too.
  r.F(2, 2) = NAN_;
  return r;
}

// Equality without a tolerance, in which NaN matches NaN; with == alone, a history holding a NaN
// would differ even from itself. The sizes come first because Eigen's element-wise comparison
// requires equal shapes, and && stops before it if they differ.
bool ayni(const Gecmis& a, const Gecmis& b) {
  return a.rows() == b.rows() && a.cols() == b.cols() &&
         ((a.array() == b.array()) || (a.array().isNaN() && b.array().isNaN())).all();
}

// Values are compared exactly, since storing in binary arrays and JSON text must not round them.
// An ASSERT in here ends only this function, not the test that called it.
void esit(const Sonuc& a, const Sonuc& b) {
  EXPECT_EQ(*a.girdi, *b.girdi);
  EXPECT_EQ(a.govde_katilari, b.govde_katilari);
  EXPECT_EQ(a.zemin_katilari, b.zemin_katilari);
  // The loop indexes both lists by the length of the first, so a difference in length has to stop
  // the comparison.
  ASSERT_EQ(a.kutleler.size(), b.kutleler.size());
  for (size_t i = 0; i < a.kutleler.size(); ++i) {
    EXPECT_EQ(a.kutleler[i].kati, b.kutleler[i].kati);
    EXPECT_EQ(a.kutleler[i].kg, b.kutleler[i].kg);
    EXPECT_EQ(a.kutleler[i].c, b.kutleler[i].c);
    EXPECT_EQ(a.kutleler[i].J, b.kutleler[i].J);
    EXPECT_EQ(a.kutleler[i].malzeme, b.kutleler[i].malzeme);
  }
  EXPECT_TRUE(a.zaman == b.zaman);
  // These histories share one type, so pointers to members let a single loop compare them by means
  // of ayni.
  for (auto alan : {&Sonuc::r, &Sonuc::R, &Sonuc::v, &Sonuc::w, &Sonuc::a, &Sonuc::alfa, &Sonuc::F, &Sonuc::M,
                    &Sonuc::motor, &Sonuc::motor_q, &Sonuc::motor_hiz})
    EXPECT_TRUE(ayni(a.*alan, b.*alan));
  EXPECT_EQ(a.belirli, b.belirli);
  EXPECT_EQ(a.tepki_katisi, b.tepki_katisi);
  EXPECT_EQ(a.motor_donme, b.motor_donme);
  EXPECT_EQ(a.kisit, b.kisit);
  EXPECT_EQ(a.gevsetme, b.gevsetme);
  EXPECT_EQ(a.uyarilar, b.uyarilar);
  EXPECT_EQ(a.sureler.ogeler(), b.sureler.ogeler());
  // Presence is compared on its own first. The contents are compared only when both sides have
  // them, so a missing array shows up as a failure and not as a dereferenced empty optional.
  EXPECT_EQ(a.Jeq.has_value(), b.Jeq.has_value());
  if (a.Jeq && b.Jeq) {
    EXPECT_TRUE(ayni(*a.Jeq, *b.Jeq));
  }
  EXPECT_EQ(a.motor_ivme.has_value(), b.motor_ivme.has_value());
  if (a.motor_ivme && b.motor_ivme) {
    EXPECT_TRUE(ayni(*a.motor_ivme, *b.motor_ivme));
  }
  EXPECT_EQ(a.motor_atalet.has_value(), b.motor_atalet.has_value());
  if (a.motor_atalet && b.motor_atalet) {
    EXPECT_TRUE(ayni(*a.motor_atalet, *b.motor_atalet));
  }
  EXPECT_EQ(a.serbest, b.serbest);
  EXPECT_EQ(a.enerji_sapmasi, b.enerji_sapmasi);
  EXPECT_EQ(a.carpisma, b.carpisma);
  // Fatal, because the block below looks into both friction records after testing just the first.
  ASSERT_EQ(a.surtunme.has_value(), b.surtunme.has_value());
  if (a.surtunme) {
    EXPECT_EQ(a.surtunme->mafsallar, b.surtunme->mafsallar);
    EXPECT_EQ(a.surtunme->mu_durgun, b.surtunme->mu_durgun);
    EXPECT_EQ(a.surtunme->kip, b.surtunme->kip);
    EXPECT_EQ(a.surtunme->kuvvet, b.surtunme->kuvvet);
    EXPECT_EQ(a.surtunme->isi, b.surtunme->isi);
    EXPECT_EQ(a.surtunme->olaylar, b.surtunme->olaylar);
    EXPECT_EQ(a.surtunme->durma, b.surtunme->durma);
  }
}

// Returns a pointer into the archive, so edits reach it, or null if the name is absent. The
// callers use the result at once and must therefore name an array that exists.
npz::Dizi* dizi(npz::Arsiv& a, const std::string& ad) {
  for (auto& [k, d] : a)
    if (k == ad) return &d;
  return nullptr;
}

}  // namespace

TEST(HareketKurgusu, YazipOkumak) {
  const Girdi g = dolu_girdi();
  // The list of keys has no "dosya": the path is not part of the stored set-up and is supplied
  // again on reading.
  const Nesne n = girdi_sozlugu(g);
  EXPECT_EQ(anahtarlar(n),
            (std::vector<std::string>{"malzeme", "malzemeler", "mafsallar", "motorlar", "zemin", "sure", "adim",
                                      "yercekimi", "dis_yukler", "baglar", "yaylar", "carpisma"}));
  EXPECT_EQ(json::yaz(*n.bul("malzemeler")), "{\"3\": \"1.4301\"}");
  EXPECT_EQ(anahtarlar(n.bul("mafsallar")->dizi()[0].nesne()),
            (std::vector<std::string>{"tur", "kati_i", "kati_j", "nokta", "eksen", "yuzler", "ad", "mu", "yaricap",
                                      "sonum", "mu_durgun"}));
  EXPECT_EQ(json::yaz(*n.bul("mafsallar")->dizi()[0].nesne().bul("yuzler")), "[[1, 1], [2, 4]]");
  // Through the text of the file and back.
  Girdi h = girdi_nesnesi(json::oku(json::yaz(Deger(n))), "b.step");
  // The path comes from the second argument. It is put back to the first input's path so that the
  // next comparison can cover the whole struct.
  EXPECT_EQ(h.dosya, "b.step");
  h.dosya = g.dosya;
  EXPECT_EQ(h, g);

  // An empty input: "malzemeler" {} reads back as none; gravity and duration null.
  Girdi bos;
  const Nesne b = girdi_sozlugu(bos);
  // The exact text fixes the key order and the defaults together: 360 steps, collisions on, and
  // null for an absent duration or gravity.
  EXPECT_EQ(json::yaz(Deger(b)),
            "{\"malzeme\": \"\", \"malzemeler\": {}, \"mafsallar\": [], \"motorlar\": [], \"zemin\": [], "
            "\"sure\": null, \"adim\": 360, \"yercekimi\": null, \"dis_yukler\": [], \"baglar\": [], "
            "\"yaylar\": [], \"carpisma\": true}");
  EXPECT_EQ(girdi_nesnesi(Deger(b), ""), bos);
}

TEST(HareketKurgusu, OkumaKurallari) {
  // Only joints and motors: every other key takes its default; unknown keys are ignored.
  const Girdi a = girdi_nesnesi(
      oku("{\"mafsallar\": [{\"tur\": \"doner\", \"kati_i\": 2.0, \"kati_j\": \"0\", \"nokta\": [0, 0, 0], "
          "\"eksen\": [0, 0, 1]}], \"motorlar\": [{\"mafsal\": 1, \"yasa\": \"sikloid\", \"deger\": \"90\", "
          "\"tanitma\": null}], \"sure_oto\": true, \"yercekimi\": [0, 0, -9810]}"),
      "x.step");
  // The expectations below index the joint list, so its length is settled first.
  ASSERT_EQ(a.mafsallar.size(), 1u);
  // Numbers are accepted in several spellings: 2.0 for a whole number, "0" as text for a solid and
  // "90" as text for a motor value.
  EXPECT_EQ(a.mafsallar[0].kati_i, 2);
  EXPECT_EQ(a.mafsallar[0].kati_j, 0);
  EXPECT_TRUE(a.mafsallar[0].yuzler.empty());
  EXPECT_FALSE(a.mafsallar[0].mu_durgun);
  EXPECT_EQ(a.motorlar[0].deger, 90.0);
  EXPECT_EQ(a.motorlar[0].ivme_payi, 0.25);
  // A null label reads as an empty text, the same as an absent one.
  EXPECT_EQ(a.motorlar[0].tanitma, "");
  EXPECT_EQ(a.malzeme, "");
  EXPECT_TRUE(a.zemin.empty());
  EXPECT_FALSE(a.sure);
  EXPECT_EQ(a.adim, 360);
  EXPECT_FALSE(a.malzemeler);
  EXPECT_EQ(a.yercekimi, (Ucluk{0.0, 0.0, -9810.0}));
  EXPECT_TRUE(a.carpisma);

  // Carrier: 0, null or absent give none; 4 gives joint 4. Cam law null or absent: none.
  const auto bag = [](const std::string& ek) {
    // Splices ek in after "oran", so it has to begin with a comma or be empty. The link is
    // returned by value, because the input it is taken from is a temporary.
    return girdi_nesnesi(
               oku("{\"baglar\": [{\"tur\": \"disli\", \"mafsal_a\": 1, \"mafsal_b\": 2, \"oran\": 2" + ek + "}]}"), "")
        .baglar[0];
  };
  // Joint numbers start at 1, so a carrier of 0 can mean "none", as null and an absent key do.
  EXPECT_FALSE(bag("").tasiyici);
  EXPECT_FALSE(bag(", \"tasiyici\": 0").tasiyici);
  EXPECT_FALSE(bag(", \"tasiyici\": null").tasiyici);
  EXPECT_EQ(bag(", \"tasiyici\": 4").tasiyici, 4);
  EXPECT_FALSE(bag(", \"kam\": null").kam);
  EXPECT_EQ(bag("").basinc, BASINC_ACISI);

  // Refusals: a required key, a face pair of three, a number where a list belongs.
  const std::string eksensiz =
      "{\"mafsallar\": [{\"tur\": \"doner\", \"kati_i\": 1, \"kati_j\": 0, \"nokta\": [0, 0, 0]}]}";
  // The refusal must name the missing key. If nothing were thrown, the helper's "(hata yok)" would
  // not contain it either, so the search covers that case.
  EXPECT_NE(hata<kmq::AnahtarHatasi>([&] { girdi_nesnesi(oku(eksensiz), ""); }).find("\"eksen\""), std::string::npos);
  // "oran" is needed for a belt link; in the cases above a link of type "disli" supplies it.
  EXPECT_NE(hata<kmq::AnahtarHatasi>([] {
              girdi_nesnesi(oku("{\"baglar\": [{\"tur\": \"kayis\", \"mafsal_a\": 1, \"mafsal_b\": 2}]}"), "");
            }).find("\"oran\""),
            std::string::npos);
  // A load needs "F" even when a moment "M" is given.
  EXPECT_NE(hata<kmq::AnahtarHatasi>([] {
              girdi_nesnesi(oku("{\"dis_yukler\": [{\"kati\": 1, \"M\": [0, 0, 0]}]}"), "");
            }).find("\"F\""),
            std::string::npos);
  const std::string uclu =
      "{\"mafsallar\": [{\"tur\": \"doner\", \"kati_i\": 1, \"kati_j\": 0, \"nokta\": [0, 0, 0], \"eksen\": [0, 0, "
      "1], \"yuzler\": [[2, 5, 1]]}]}";
  // A face is a pair of numbers. A third one is refused instead of being dropped.
  EXPECT_THROW(girdi_nesnesi(oku(uclu), ""), std::invalid_argument);
  EXPECT_THROW(girdi_nesnesi(oku("{\"adim\": \"on\"}"), ""), std::invalid_argument);
  EXPECT_THROW(girdi_nesnesi(oku("{\"adim\": null}"), ""), std::invalid_argument);
  // A step count outside its range is refused where it is read (adim + 1 would overflow in the run).
  for (const char* adim : {"9223372036854775807", "1000000001", "1", "-5"})
    EXPECT_EQ(hata<kmq::DegerHatasi>([&] { girdi_nesnesi(oku("{\"adim\": " + std::string(adim) + "}"), ""); }),
              "Hareket kaydında \"adim\" 2 ile 1.000.000.000 arasında olmalı (" + std::string(adim) + ").");
  // The upper bound itself is allowed, one more is not; at the lower end 1 is refused, so 2 is the
  // least.
  EXPECT_EQ(girdi_nesnesi(oku("{\"adim\": 1000000000}"), "").adim, 1'000'000'000);
  EXPECT_THROW(girdi_nesnesi(oku("{\"mafsallar\": [3]}"), ""), std::invalid_argument);
}

// Null is a value in a motion record: it gives "no value" only where the record says so, and is of
// the wrong kind where a number belongs. Integers are read up to the 64-bit bound exactly.
TEST(HareketKurgusu, BosVeTamSayiSiniri) {
  // The text ek goes in after the complete joint, so it can repeat a key. With ", \"kati_i\":
  // null" the object holds kati_i twice, first 1 and then null, and the case relies on the later
  // one counting.
  const auto mafsal = [](const std::string& ek) {
    return girdi_nesnesi(oku("{\"mafsallar\": [{\"tur\": \"doner\", \"kati_i\": 1, \"kati_j\": 0, \"nokta\": [0, 0, "
                             "0], \"eksen\": [0, 0, 1]" +
                             ek + "}]}"),
                         "")
        .mafsallar[0];
  };
  EXPECT_FALSE(mafsal(", \"yaricap\": null, \"mu_durgun\": null").yaricap);
  EXPECT_FALSE(mafsal(", \"mu_durgun\": null").mu_durgun);
  EXPECT_EQ(hata<std::invalid_argument>([&] { mafsal(", \"mu\": null"); }),
            "Hareket kaydında \"mu\" beklenen türde değil.");
  EXPECT_EQ(hata<std::invalid_argument>([&] { mafsal(", \"kati_i\": null"); }),
            "Hareket kaydında \"kati_i\" beklenen türde değil.");
  EXPECT_EQ(hata<std::invalid_argument>([] { girdi_nesnesi(oku("{\"adim\": null}"), ""); }),
            "Hareket kaydında \"adim\" beklenen türde değil.");

  // A ground solid's number carries the 64-bit bound (a step count has a range of its own).
  const auto tam = [](const std::string& d) { return girdi_nesnesi(oku("{\"zemin\": [" + d + "]}"), "").zemin.at(0); };
  // 2^63 - 1 has no exact double, so this passes only if the number is not read by way of one.
  EXPECT_EQ(tam("9223372036854775807"), std::numeric_limits<int64_t>::max());
  // This literal rounds to 2^63 - 1024, the largest double below 2^63, and must arrive as exactly
  // that integer.
  EXPECT_EQ(tam("9.2233720368547748e18"), int64_t{9223372036854774784});
  // -2^63 is exact as a double and is also the least 64-bit integer, so the lower bound is
  // included.
  EXPECT_EQ(tam("-9.223372036854775808e18"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(tam("\"9223372036854775807\""), std::numeric_limits<int64_t>::max());
  // One past the upper bound. As a bare number it "cannot be converted"; the same digits as text,
  // in the next case, get a different message that quotes them.
  EXPECT_EQ(hata<std::invalid_argument>([&] { tam("9223372036854775808"); }),
            "Hareket kaydında \"zemin\" tam sayıya çevrilemiyor.");
  EXPECT_EQ(hata<std::invalid_argument>([&] { tam("\"9223372036854775808\""); }),
            "Hareket kaydında \"zemin\" tam sayı değil: '9223372036854775808'");
  EXPECT_EQ(hata<std::invalid_argument>([&] { tam("\"12a\""); }), "Hareket kaydında \"zemin\" tam sayı değil: '12a'");
  EXPECT_EQ(hata<std::invalid_argument>([] { girdi_nesnesi(oku("{\"adim\": \"12a\"}"), ""); }),
            "Hareket kaydında \"adim\" tam sayı değil: '12a'");
  // Both keys are wrong, and the message names "sure", so the duration is read before the step
  // count. Text is the wrong kind for a duration, while for "mu" in the next case it is tried as a
  // number and then quoted.
  EXPECT_EQ(hata<std::invalid_argument>([] { girdi_nesnesi(oku("{\"sure\": \"uzun\", \"adim\": [1]}"), ""); }),
            "Hareket kaydında \"sure\" beklenen türde değil.");
  EXPECT_EQ(hata<std::invalid_argument>([&] { mafsal(", \"mu\": \"az\""); }),
            "Hareket kaydında \"mu\" sayı değil: 'az'");
}

TEST(HareketSonucKaydi, DosyayaYazipKurmak) {
  test_yardimci::GeciciKlasor k("kmq_hareket_kaydi");
  const Sonuc r = kiris_sonucu();
  auto [meta, diziler] = sonuc_sozlugu(r);
  // The names and their order are part of the stored format. The optional parts appear here
  // because the helper filled them in.
  EXPECT_EQ(anahtarlar(meta),
            (std::vector<std::string>{"girdi", "govde_katilari", "zemin_katilari", "kutleler", "belirli",
                                      "tepki_katisi", "motor_donme", "kisit", "gevsetme", "uyarilar", "sureler",
                                      "serbest", "enerji_sapmasi", "carpisma", "surtunme"}));
  std::vector<std::string> adlar;
  for (const auto& [ad, d] : diziler) adlar.push_back(ad);
  EXPECT_EQ(adlar, (std::vector<std::string>{"zaman", "r", "R", "v", "w", "a", "alfa", "F", "M", "motor", "motor_q",
                                             "motor_hiz", "surtunme_kip", "surtunme_kuvvet", "surtunme_isi", "Jeq",
                                             "motor_ivme", "motor_atalet"}));
  // In memory a history is a flat matrix with one row per sample. In the archive R gets its full
  // shape: 13 samples, 1 body, 3 by 3.
  EXPECT_EQ(dizi(diziler, "R")->sekil, (std::vector<int64_t>{13, 1, 3, 3}));
  EXPECT_EQ(dizi(diziler, "F")->sekil, (std::vector<int64_t>{13, 1, 3}));
  // "|i1" is NumPy's name for a signed byte. This is the only array whose type is checked here;
  // the modes are small codes and need no more.
  EXPECT_EQ(dizi(diziler, "surtunme_kip")->dtype(), "|i1");
  EXPECT_EQ(dizi(diziler, "surtunme_isi")->sekil, (std::vector<int64_t>{13}));

  // Through the calculation file: "hareket_sonuc" and the member "hareket.npz".
  hd::Kurgu kurgu;
  kurgu.step = KIRIS;
  kurgu.malzeme = "1.0038+AR";
  kurgu.kosullar = {kmq::sinir::Sabit({1})};
  // The set-up goes into the file twice, once as the calculation's own motion input and once
  // inside the stored result. The checks below read back both.
  kurgu.hareket = girdi_sozlugu(*r.girdi);
  const hd::HareketKaydi kayit = hd::hareket_kaydi(r);
  EXPECT_EQ(kayit.dosya, KIRIS);
  EXPECT_EQ(kayit.sonuc, Deger(meta));
  const auto velk = k.yol / "h.velk";
  hd::kaydet(velk, kurgu, nullptr, nullptr, &kayit);
  const hd::Acilan a = hd::ac(velk);
  // Fatal, since the two optionals are dereferenced right after.
  ASSERT_TRUE(a.hareket_verisi);
  ASSERT_TRUE(a.kurgu.hareket);
  EXPECT_EQ(girdi_nesnesi(Deger(*a.kurgu.hareket), KIRIS), *r.girdi);
  // The solids are not stored with the result: they are read from the STEP file again and handed
  // to the rebuild.
  const Sonuc b = sonuc_kur(a.hareket_verisi->first, a.hareket_verisi->second, KIRIS, kmq::ag::step_oku(KIRIS));
  esit(r, b);
  EXPECT_EQ(b.katilar.size(), 1u);
  // The external force is not stored either, so it stays empty after the rebuild.
  EXPECT_FALSE(b.dis_kuvveti);
  // The rebuilt result serves the summaries like the first.
  EXPECT_EQ(b.cevrim(), "donemli");
  // Exact equality is enough here, because the summary is worked out from histories that came back
  // unchanged.
  EXPECT_EQ(b.motor_ozeti(0).tepe, r.motor_ozeti(0).tepe);
}

TEST(HareketSonucKaydi, EskiVeBozukKayitlar) {
  const Sonuc r = kiris_sonucu();
  const auto [meta0, diziler0] = sonuc_sozlugu(r);
  const auto katilar = kmq::ag::step_oku(KIRIS);

  {  // Older metadata and arrays: defaults.
    Nesne meta;
    // Copies the metadata without the four keys that may be missing. The loop over the arrays then
    // does the same, dropping the three friction arrays by their common prefix.
    for (const auto& [ad, d] : meta0)
      if (ad != "serbest" && ad != "enerji_sapmasi" && ad != "carpisma" && ad != "surtunme") meta.koy(ad, d);
    npz::Arsiv diziler;
    for (const auto& [ad, d] : diziler0)
      if (ad != "Jeq" && ad != "motor_ivme" && ad != "motor_atalet" && !ad.starts_with("surtunme_"))
        diziler.emplace_back(ad, d);
    const Sonuc b = sonuc_kur(Deger(meta), diziler, KIRIS, katilar);
    EXPECT_FALSE(b.serbest);
    EXPECT_FALSE(b.enerji_sapmasi);
    EXPECT_FALSE(b.carpisma);
    EXPECT_FALSE(b.surtunme);
    EXPECT_FALSE(b.Jeq);
    EXPECT_FALSE(b.motor_ivme);
    EXPECT_FALSE(b.motor_atalet);
    // Empty collision and friction objects count as none; 0 and 1 as determinacy flags.
    meta.koy("carpisma", Nesne{});
    meta.koy("surtunme", Nesne{});
    meta.koy("belirli", Dizi{Dizi{1, 1, 0, 1, 1, 1}});
    const Sonuc c = sonuc_kur(Deger(meta), diziler, KIRIS, katilar);
    EXPECT_FALSE(c.carpisma);
    EXPECT_FALSE(c.surtunme);
    EXPECT_EQ(c.belirli[0], (std::array<bool, 6>{true, true, false, true, true, true}));
  }

  // Broken pieces end the rebuild with a missing-key or value error, never a crash.
  struct Durum {
    // One damaged record: its name, the edit, and which of the two kinds of error must follow.
    const char* ad;
    std::function<void(Nesne&, npz::Arsiv&)> boz;
    bool anahtar;  // missing-key error (else value error)
  };
  const std::vector<Durum> durumlar{
      {"kütlesiz",
       [](Nesne& m, npz::Arsiv&) {
         // The object is built again without the key and then replaces the old one.
         Nesne y;
         for (const auto& [k, d] : m)
           if (k != "kutleler") y.koy(k, d);
         m = y;
       },
       true},
      {"zamansız", [](Nesne&, npz::Arsiv& d) { d.erase(d.begin()); }, true},
      {"sürtünme dizisiz",
       [](Nesne&, npz::Arsiv& d) { std::erase_if(d, [](const auto& p) { return p.first == "surtunme_isi"; }); }, true},
      {"F bir satır eksik",
       [](Nesne&, npz::Arsiv& d) {
         // The shape and the values shrink together, from 13 rows to 12, so the array is sound in
         // itself. Only the comparison with the 13 sample times can refuse it.
         npz::Dizi* f = dizi(d, "F");
         f->sekil[0] -= 1;
         f->f8.resize(f->f8.size() - 3);
       },
       false},
      {"R (n, 1, 9)",
       [](Nesne&, npz::Arsiv& d) {
         // The 13 * 9 = 117 values stay as they are and only the shape changes, so a check of the
         // element count alone would miss it.
         dizi(d, "R")->sekil = {13, 1, 9};
       },
       false},
      {"motor tamsayı",
       [](Nesne&, npz::Arsiv& d) {
         // The element type, the integer store and the emptied float store are changed together,
         // so the array is a valid one of the wrong type.
         npz::Dizi* m = dizi(d, "motor");
         m->tur = npz::Tur::I8;
         m->i8.assign(m->f8.size(), 0);
         m->f8.clear();
       },
       false},
      {"Jeq kısa",
       [](Nesne&, npz::Arsiv& d) {
         // Again consistent in itself, with 12 values and a shape of 12, but one short of the
         // sample count.
         npz::Dizi* j = dizi(d, "Jeq");
         j->sekil = {12};
         j->f8.pop_back();
       },
       false},
      {"sürtünme iki sütun",
       [](Nesne& m, npz::Arsiv&) {
         // The metadata now lists two friction joints while the friction arrays still have one
         // column.
         Nesne s = m.bul("surtunme")->nesne();
         s.koy("mafsallar", Dizi{1, 2});
         m.koy("surtunme", s);
       },
       false},
      {"iki gövde",
       [](Nesne& m, npz::Arsiv&) {
         // Two bodies are claimed, but the arrays hold data for one.
         m.koy("govde_katilari", Dizi{1, 2});
       },
       false},
      {"belirli iki satır",
       [](Nesne& m, npz::Arsiv&) {
         // Two rows of determinacy flags stand against a single joint.
         m.koy("belirli", Dizi{Dizi{1, 1, 1, 1, 1, 1}, Dizi{1, 1, 1, 1, 1, 1}});
       },
       false},
      {"kisit metin", [](Nesne& m, npz::Arsiv&) { m.koy("kisit", "x"); }, false},
      // Sample times that are not finite or do not increase.
      {"zaman sonu inf", [](Nesne&, npz::Arsiv& d) { dizi(d, "zaman")->f8.back() = INFINITY; }, false},
      {"zaman NaN", [](Nesne&, npz::Arsiv& d) { dizi(d, "zaman")->f8[5] = NAN; }, false},
      {"zaman geri", [](Nesne&, npz::Arsiv& d) { std::swap(dizi(d, "zaman")->f8[3], dizi(d, "zaman")->f8[4]); }, false},
      {"zaman tekrar", [](Nesne&, npz::Arsiv& d) { dizi(d, "zaman")->f8[1] = dizi(d, "zaman")->f8[0]; }, false},
  };
  for (const Durum& d : durumlar) {
    // Both halves are copied for each row, so one damage does not carry over into the next.
    Nesne meta = meta0;
    npz::Arsiv diziler = diziler0;
    d.boz(meta, diziler);
    try {
      sonuc_kur(Deger(meta), diziler, KIRIS, katilar);
      // Not fatal, so the remaining rows still run.
      ADD_FAILURE() << d.ad << ": kuruldu";
    } catch (const kmq::AnahtarHatasi&) {
      // A missing key has its own handler; std::invalid_argument stands for a bad value. Any other
      // type leaves the loop and fails the test.
      EXPECT_TRUE(d.anahtar) << d.ad;
    } catch (const std::invalid_argument& e) {
      EXPECT_FALSE(d.anahtar) << d.ad << ": " << e.what();
    }
  }
  npz::Arsiv diziler = diziler0;
  // Repeats one row of the table to fix its wording: positions are counted from 1, so the last of
  // 13 samples is the "13." value.
  dizi(diziler, "zaman")->f8.back() = INFINITY;
  try {
    sonuc_kur(Deger(meta0), diziler, KIRIS, katilar);
    ADD_FAILURE() << "kuruldu";
  } catch (const kmq::DegerHatasi& e) {
    EXPECT_STREQ(e.what(),
                 "Hareket sonucunda \"zaman\" dizisinin 13. değeri inf (sonlu ve bir öncekinden büyük olmalı).");
  }
}

// Every value of a stored motion result replaced by values of other kinds and ranges, every key
// removed, every array of another shape or element type: the rebuild either gives a result that
// its readers can use, or ends with one of its three kinds (a missing key, a value, a type error),
// all of which the command line and the window report as the user's.
TEST(HareketSonucKaydi, HerBozuklukUcTurdenBiri) {
  const Sonuc r = kiris_sonucu();
  const auto [meta0, diziler0] = sonuc_sozlugu(r);
  const auto katilar = kmq::ag::step_oku(KIRIS);
  const Deger kok(meta0);

  // Values in pre-order; the i-th of a copy is found by the same walk.
  std::function<void(Deger&, const std::function<void(Deger&)>&)> gez = [&](Deger& d,
                                                                            const std::function<void(Deger&)>& f) {
    // The value is visited before its children, which gives it a fixed number in the walk. If f
    // replaces the value, the walk goes on into the replacement.
    f(d);
    if (d.nesne_mi())
      for (auto& [k, v] : d.nesne()) gez(v, f);
    else if (d.dizi_mi())
      for (Deger& v : d.dizi()) gez(v, f);
  };
  // A first pass over a copy counts the values, so that each can then be addressed by its number.
  size_t adet = 0;
  {
    Deger k = kok;
    gez(k, [&](Deger&) { ++adet; });
  }
  // Replacements of each JSON kind, with awkward members: negative, zero, 2^62, which fits in 64
  // bits but overflows when multiplied by 2, 1e308, which does so as a double when multiplied by
  // 10, a fraction, and empty or nested containers.
  const std::vector<Deger> yerine{Deger(),
                                  Deger(true),
                                  Deger("x"),
                                  Deger(int64_t{-1}),
                                  Deger(int64_t{0}),
                                  Deger(int64_t{1} << 62),
                                  Deger(1e308),
                                  Deger(-0.5),
                                  Deger(Dizi{}),
                                  Deger(Nesne{}),
                                  Deger(Dizi{Dizi{}}),
                                  Deger(Dizi{Deger(int64_t{99})})};
  struct Durum {
    Deger meta;
    npz::Arsiv diziler;
  };
  std::vector<Durum> durumlar;
  for (size_t i = 0; i < adet; ++i) {
    for (const Deger& y : yerine) {
      Deger m = kok;
      size_t s = 0;
      gez(m, [&](Deger& d) {
        // The counter only grows, so it equals i once. Values inside a replacement are counted too
        // but come after i, so they are not replaced in turn.
        if (s++ == i) d = y;
      });
      durumlar.push_back({std::move(m), diziler0});
    }
    // The key that leads to value i removed from its object.
    Deger m = kok;
    size_t s = 0;
    bool silindi = false;
    // Counts in the same order as gez, but looks at a child from within its parent, since a key
    // can only be left out while the enclosing object is rebuilt. List elements are counted and
    // searched but not removed themselves.
    std::function<void(Deger&)> sil = [&](Deger& d) {
      if (d.nesne_mi()) {
        Nesne y;
        for (auto& [k, v] : d.nesne()) {
          if (s++ == i && !silindi) {
            silindi = true;
            continue;
          }
          sil(v);
          y.koy(k, v);
        }
        // Assigned after the loop, because the loop is still reading the old object.
        d = Deger(std::move(y));
      } else if (d.dizi_mi()) {
        for (Deger& v : d.dizi()) {
          ++s;
          sil(v);
        }
      }
    };
    // gez gives the root number 0, so the count here must start at 1 for the first child.
    ++s;  // the root itself
    sil(m);
    // If value i is the root or a list element, no key leads to it and there is no case to add.
    if (silindi) durumlar.push_back({std::move(m), diziler0});
  }
  for (size_t a = 0; a < diziler0.size(); ++a) {
    // Applies one edit to array a of a fresh copy and stores it with sound metadata, so a refusal
    // can only stem from that array.
    const auto boz = [&](const std::function<void(npz::Dizi&)>& f) {
      npz::Arsiv d = diziler0;
      f(d[a].second);
      durumlar.push_back({kok, std::move(d)});
    };
    boz([](npz::Dizi& d) {  // one row more
      // The number of values in one row. The inner max keeps a first dimension of zero from
      // becoming a divisor, and an array without dimensions counts as one row.
      const int64_t satir = d.boyut() / std::max<int64_t>(d.sekil.empty() ? 1 : d.sekil[0], 1);
      if (!d.sekil.empty()) d.sekil[0] += 1;
      d.f8.resize(d.f8.size() + static_cast<size_t>(satir));
      d.i1.resize(d.i1.size() + static_cast<size_t>(satir));
    });
    boz([](npz::Dizi& d) {  // another element type
      // The new store is sized from the shape, which stays as it was, so only the element type is
      // wrong.
      d.i8.assign(static_cast<size_t>(d.boyut()), 1);
      d.f8.clear();
      d.i1.clear();
      d.tur = npz::Tur::I8;
    });
    // A single number takes the place of the whole array.
    boz([](npz::Dizi& d) { d = npz::kayan(1.0); });
    npz::Arsiv d = diziler0;
    // Leaves the array out altogether, the counterpart of removing a key from the metadata.
    d.erase(d.begin() + static_cast<std::ptrdiff_t>(a));
    durumlar.push_back({kok, std::move(d)});
  }
  // Guards the generator itself: if the walk reached few values, the loop below would pass while
  // testing little.
  ASSERT_GT(durumlar.size(), 500u);

  size_t kurulan = 0, reddedilen = 0;
  for (size_t i = 0; i < durumlar.size(); ++i) {
    const Durum& d = durumlar[i];
    try {
      // A rebuild that succeeds is not enough. The summaries run inside the same try, so a value
      // that was accepted but breaks a reader has to end in a reportable error as well.
      const Sonuc b = sonuc_kur(d.meta, d.diziler, KIRIS, katilar);
      // What the window and the reports read of it.
      for (int64_t m = 0; m < b.motor.cols(); ++m) b.motor_ozeti(m);
      // F has three columns per joint, so the number of joints is cols / 3.
      for (int64_t j = 0; j < b.F.cols() / 3; ++j) b.mafsal_ozeti(j);
      if (b.carpisma)
        for (const auto& c : b.carpisma->carpismalar) kmq::carpisma::satir(c, b.zaman);
      kmq::hareket_ozeti::ozet(b);
      ++kurulan;
    } catch (const std::exception& e) {
      ++reddedilen;
      // The message function must recognise the exception as one meant for the user. The printed
      // index i finds the case in durumlar.
      EXPECT_TRUE(kmq::kullanici_iletisi(e)) << i << ": " << e.what();
    }
  }
  // Both outcomes have to occur. Otherwise a rebuild that refuses everything, or accepts
  // everything, would satisfy the loop.
  EXPECT_GT(kurulan, 0u);
  EXPECT_GT(reddedilen, 0u);
}
