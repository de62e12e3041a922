// A stored motion result that contradicts its own set-up: edited positions, velocities,
// accelerations, reactions, motor records, masses, times and collision records are refused on
// reopening; sound results, and a record written by hand from the closed form, are kept.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/model.h"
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
const std::string IKI_KIRIS = FIKSTUR + "/montaj_kiris.step";
constexpr double PI = std::numbers::pi;

// The lambda takes the text that hesapla reports and drops it; the tests look only at the returned
// result.
Sonuc kos(const Girdi& g, const std::vector<kmq::ag::Kati>& katilar) {
  return hesapla(
      g, [](const std::string&) {}, katilar);
}

// The beam turning about its end at 60 rev/min under gravity, 12 steps.
Girdi surulen_kiris(const std::vector<kmq::ag::Kati>& katilar) {
  // The duration is left unset, so the run has to find it from the motor. With adim = 12 the
  // result holds 13 samples, numbered 0 to 12; the edits in the tables index arrays by that count,
  // so changing adim here means changing their offsets too.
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
  return g;
}

// The same beam swinging freely from the horizontal for 0.3 s in 30 steps.
Girdi serbest_kiris(const std::vector<kmq::ag::Kati>& katilar) {
  // Starts from the driven beam so that joint, material and gravity stay the same. Without a motor
  // there is no speed that could fix the duration, so it is given: 0.3 s in 30 steps is 0.01 s per
  // step.
  Girdi g = surulen_kiris(katilar);
  g.motorlar.clear();
  g.sure = 0.3;
  g.adim = 30;
  g.carpisma = false;
  return g;
}

// Box 1 of two touching boxes pushed 1 mm/step along x into box 2 (ground) over 5 steps.
Girdi carpisan_kutular() {
  // The motor's 10 mm/s over 0.5 s in 5 steps gives the 1 mm per step, 5 mm in all. The carpisma
  // field keeps its default, which is on, because the collision test needs the record it produces.
  Girdi g;
  g.dosya = IKI_KIRIS;
  g.malzeme = "1.0038+AR";
  Mafsal j;
  j.tur = "kayar";
  j.kati_i = 1;
  j.nokta = {50, 10, 10};
  j.eksen = {1, 0, 0};
  g.mafsallar = {j};
  Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 10;
  g.motorlar = {m};
  g.zemin = {2};
  g.sure = 0.5;
  g.adim = 5;
  return g;
}

// Returns a reference into the archive, so a change made through it lands in the record that is
// about to be written. The search is linear and by exact name.
npz::Dizi& dizi(npz::Arsiv& a, const std::string& ad) {
  for (auto& [k, d] : a)
    if (k == ad) return d;
  // A misspelt name in a table row ends the test with an exception instead of leaving the record
  // unedited.
  throw std::out_of_range(ad);
}
// Element (sample k, entry e, component c) of an (n, m, 3) array.
double& ogesi(npz::Arsiv& a, const std::string& ad, int64_t k, int64_t e, int64_t c) {
  // The values lie flat in row order. In an array of shape (13, 1, 3), sample 5, entry 0,
  // component 0 is (5 * 1 + 0) * 3 + 0 = 15. The formula fits three dimensions only; R has four,
  // shape (13, 1, 3, 3), which is why the rows that edit it work out their own offset.
  npz::Dizi& d = dizi(a, ad);
  return d.f8[static_cast<size_t>((k * d.sekil[1] + e) * d.sekil[2] + c)];
}
// Gives the nested object itself, not a copy, so koy on the result edits the record. The key has
// to be present, as the result of bul is dereferenced at once.
Nesne& alt(Nesne& n, const char* k) { return n.bul(k)->nesne(); }

// The two halves of a stored result, held by value: copying a Kayit gives a record that can be
// damaged without touching its source.
struct Kayit {
  Nesne meta;
  npz::Arsiv diziler;
};

// The names from the structured binding are not moved implicitly on return, so without std::move
// both halves would be copied.
Kayit kayit(const Sonuc& r) {
  auto [meta, diziler] = sonuc_sozlugu(r);
  return {std::move(meta), std::move(diziler)};
}

// Opened from a calculation file: the rebuild alone (as before) and with the check.
struct Acilis {
  // The two fields together tell three outcomes apart: not rebuilt (false, with a text starting
  // "kurulamadı: "), rebuilt but refused by the check (true, with the refusal), and accepted
  // (true, with an empty text).
  bool kuruldu = false;
  std::string hata;
};
// Takes a record through a real file: it is saved, opened and then rebuilt twice, first by
// sonuc_kur alone and then by hareket_sonucu_kur. The first pass shows that the record is well
// formed, so a refusal in the second can only come from the comparison of its contents.
Acilis ac(const Kayit& k, const std::string& step, const std::filesystem::path& yol) {
  hd::Kurgu kurgu;
  kurgu.step = step;
  kurgu.malzeme = "1.0038+AR";
  hd::HareketKaydi h{step, Deger(k.meta), k.diziler};
  hd::kaydet(yol, kurgu, nullptr, nullptr, &h);
  const hd::Acilan a = hd::ac(yol);
  const auto katilar = kmq::ag::step_oku(step);
  Acilis s;
  try {
    (void)sonuc_kur(a.hareket_verisi->first, a.hareket_verisi->second, step, katilar);
    s.kuruldu = true;
  } catch (const std::exception& e) {
    // The prefix keeps a failed rebuild from being mistaken for a refusal, and the early return
    // skips the second pass, which would have nothing to add.
    s.hata = std::string("kurulamadı: ") + e.what();
    return s;
  }
  try {
    (void)hd::hareket_sonucu_kur(a, katilar);
  } catch (const kmq::HesapDosyasiHatasi& e) {
    // Only HesapDosyasiHatasi counts as a refusal. An exception of another type leaves the
    // function and fails the test.
    s.hata = e.what();
  }
  return s;
}

// One row of a table: a name for failure messages, the edit, and a piece of text that the refusal
// must contain. The edit receives both metadata and arrays because some contradictions need a
// change in both.
struct Duzenleme {
  const char* ad;
  std::function<void(Nesne&, npz::Arsiv&)> boz;
  const char* beklenen;  // what the refusal names
};

// Runs the untouched record first, by the same route as the damaged ones. Without that step a
// check that refuses everything could satisfy the rows.
void tablo(const Sonuc& r, const std::string& step, const std::vector<Duzenleme>& duzenlemeler) {
  test_yardimci::GeciciKlasor k("hareket_celiski");
  const Kayit saglam = kayit(r);
  const Acilis s = ac(saglam, step, k.yol / "saglam.velk");
  EXPECT_TRUE(s.kuruldu && s.hata.empty()) << s.hata;
  for (const Duzenleme& d : duzenlemeler) {
    // A fresh copy for each row, so edits do not add up and a refusal belongs to that row's change
    // alone.
    Kayit b = saglam;
    d.boz(b.meta, b.diziler);
    const Acilis a = ac(b, step, k.yol / "bozuk.velk");
    EXPECT_TRUE(a.kuruldu) << d.ad << ": " << a.hata;
    // The prefix shows that the refusal is reported for the motion result part of the file; the
    // next expectation then looks for the quantity or sentence that names the contradiction.
    EXPECT_TRUE(a.hata.starts_with(std::string(hd::BOZUK) + "hareket sonucu kısmında ")) << d.ad << ": " << a.hata;
    EXPECT_NE(a.hata.find(d.beklenen), std::string::npos) << d.ad << ": " << a.hata;
  }
}

TEST(HareketSonucCeliskisi, SurulenHareket) {
  const auto katilar = kmq::ag::step_oku(KIRIS);
  const Sonuc r = kos(surulen_kiris(katilar), katilar);
  // Makes an edit that multiplies a whole array by x. The inner lambda captures by value because
  // ad and x are gone by the time tablo calls it.
  const auto kat = [](const char* ad, double x) {
    return [ad, x](Nesne&, npz::Arsiv& a) {
      for (double& v : dizi(a, ad).f8) v *= x;
    };
  };
  tablo(r, KIRIS,
        {
            {"r kaymış", [](Nesne&, npz::Arsiv& a) { ogesi(a, "r", 5, 0, 0) += 0.5; }, "mafsal 1 ile çelişiyor"},
            {"R dönmüş",
             [](Nesne&, npz::Arsiv& a) {
               // Turns the beam by 0.01 rad about y at sample 5 and leaves r alone. The product is
               // still a proper rotation, so the orthogonality check has nothing to say; but the
               // centre lies 100 mm from the pin, so the beam's end moves off the pin by about 100
               // * 0.01 = 1 mm.
               npz::Dizi& R = dizi(a, "R");
               const M3 D = exp_so3(V3(0, 0.01, 0));
               M3 x;
               // Sample 5 of R begins at 5 * 9 = 45, and element (i, j) follows at 3 * i + j.
               for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) x(i, j) = R.f8[static_cast<size_t>(45 + 3 * i + j)];
               x = D * x;
               for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) R.f8[static_cast<size_t>(45 + 3 * i + j)] = x(i, j);
             },
             "mafsal 1 ile çelişiyor"},
            {"R bir dönme değil", [](Nesne&, npz::Arsiv& a) { dizi(a, "R").f8[45] *= 1.01; }, "bir dönme değil"},
            {"v ×1,1 bir adımda",
             [](Nesne&, npz::Arsiv& a) {
               // All three components grow alike, so v keeps its direction; only its size
               // disagrees with w at that sample.
               for (int c = 0; c < 3; ++c) ogesi(a, "v", 5, 0, c) *= 1.1;
             },
             "\"v\" ve \"w\""},
            {"w ×2", kat("w", 2.0), "\"v\" ve \"w\""},
            {"a bir adımda sıfır",
             [](Nesne&, npz::Arsiv& a) {
               // The true value there is about ω² * 100 = 3948 mm/s², towards the pin, so a zero
               // is far outside any rounding.
               for (int c = 0; c < 3; ++c) ogesi(a, "a", 3, 0, c) = 0;
             },
             "\"a\" ve \"alfa\""},
            {"F ×0,5", kat("F", 0.5), "\"F\""},
            {"F iki adım yer değiştirmiş",
             [](Nesne&, npz::Arsiv& a) {
               // Both values are genuine reactions of this motion, each at the wrong instant. A
               // check of sizes or of the whole history's range would let them through.
               for (int c = 0; c < 3; ++c) std::swap(ogesi(a, "F", 2, 0, c), ogesi(a, "F", 3, 0, c));
             },
             "\"F\""},
            {"M bir adımda", [](Nesne&, npz::Arsiv& a) { ogesi(a, "M", 4, 0, 0) = 10.0; }, "\"M\""},
            {"motor ×0,1", kat("motor", 0.1), "\"motor\""},
            {"motor_q bir adımda", [](Nesne&, npz::Arsiv& a) { dizi(a, "motor_q").f8[6] += 0.1; }, "\"motor_q\""},
            {"motor_hiz ×2", kat("motor_hiz", 2.0), "\"motor_hiz\""},
            {"motor_ivme", [](Nesne&, npz::Arsiv& a) { dizi(a, "motor_ivme").f8[2] = 1.0; }, "\"motor_ivme\""},
            {"Jeq ×0,5", kat("Jeq", 0.5), "\"Jeq\""},
            {"zaman ×2", kat("zaman", 2.0), "\"zaman\""},
            {"kütle ×2",
             [](Nesne& m, npz::Arsiv&) {
               // The reference k points into the metadata, so koy replaces the mass in place. The
               // reactions still belong to the old mass, but the mass itself is what must be
               // named.
               Nesne& k = m.bul("kutleler")->dizi()[0].nesne();
               k.koy("kg", k.bul("kg")->sayi() * 2.0);
             },
             "\"kutleler\""},
            {"ağırlık merkezi kaymış",
             [](Nesne& m, npz::Arsiv&) {
               // The centre of the 200 mm beam is at x = 100, so this moves it 10 mm along the
               // beam.
               m.bul("kutleler")->dizi()[0].nesne().koy("c", Dizi{Deger(110.0), Deger(10.0), Deger(10.0)});
             },
             "\"kutleler\""},
            {"fazla kısıt", [](Nesne& m, npz::Arsiv&) { alt(m, "kisit").koy("fazla", int64_t{1}); }, "\"kisit\""},
            {"serbest", [](Nesne& m, npz::Arsiv&) { m.koy("serbest", true); }, "\"serbest\""},
            {"belirsiz Fx",
             [](Nesne& m, npz::Arsiv& a) {
               // Flag and values are changed together: Fx is marked as indeterminate and blanked
               // with NaN in all 13 samples. The record then agrees with itself, and the refusal
               // has to come from the flag disagreeing with what the joint determines.
               m.koy("belirli", Dizi{Dizi{false, true, true, true, true, true}});
               for (int64_t k = 0; k < 13; ++k) ogesi(a, "F", k, 0, 0) = NAN;
             },
             "\"belirli\""},
            {"motor hızı girdide 120",
             [](Nesne& m, npz::Arsiv&) { alt(m, "girdi").bul("motorlar")->dizi()[0].nesne().koy("deger", 120.0); },
             "\"zaman\""},
            {"yerçekimi girdide yarım",
             [](Nesne& m, npz::Arsiv&) {
               // Here the input is changed and the results are left as solved. The stored
               // reactions carry a weight of 0.628 * 9.81 = 6.16 N, whereas the edited gravity
               // calls for 3.08 N.
               alt(m, "girdi").koy("yercekimi", Dizi{Deger(0.0), Deger(0.0), Deger(-4905.0)});
             },
             "\"F\""},
            {"mafsal noktası girdide kaymış",
             [](Nesne& m, npz::Arsiv&) {
               // The pin is at (0, 10, 10). A point of the beam 1 mm away from it moves at 2π * 1
               // = 6.28 mm/s, so the stored velocities cannot hold the edited joint point still.
               alt(m, "girdi")
                   .bul("mafsallar")
                   ->dizi()[0]
                   .nesne()
                   .koy("nokta", Dizi{Deger(1.0), Deger(10.0), Deger(10.0)});
             },
             "\"v\" ve \"w\""},
            {"motor_atalet", kat("motor_atalet", 1.5), "\"motor_atalet\""},
            {"girdinin adımı 24", [](Nesne& m, npz::Arsiv&) { alt(m, "girdi").koy("adim", int64_t{24}); }, "\"zaman\""},
        });
}

// A record written by hand from the closed form of the turning beam (mass 0,628 kg, centre 100 mm
// from the pin): v = ω × d, a = −ω² d, the pin force m (a − g), the torque −m g d cos ωt, the
// inertia about the pin m (200² + 20²)/12 + m 100².
TEST(HareketSonucCeliskisi, KapaliBicimKaydi) {
  const auto katilar = kmq::ag::step_oku(KIRIS);
  // The solved result serves as the container: input, masses, times and the motor's position and
  // speed records stay as computed, and the loop overwrites the rest of the motion and the loads.
  Sonuc r = kos(surulen_kiris(katilar), katilar);
  // 80000 mm³ at 7.85e-6 kg/mm³ is 0.628 kg. Dividing by 1000 turns kg·mm² into N·mm·s²: 2.114
  // about the centre plus 6.28 for the 100 mm offset gives Jp = 8.394.
  const double kg = 80000.0 * 7.85e-6, w = 2.0 * PI, Jp = kg / 1000.0 * (40000.0 + 400.0) / 12.0 + kg / 1000.0 * 1e4;
  for (int64_t k = 0; k < r.n(); ++k) {
    const double th = w * r.zaman[k], c = std::cos(th), s = std::sin(th);
    // A positive turn about y carries +x towards -z: d is (100, 0, 0) at the start and (0, 0,
    // -100) after a quarter turn. R below uses the same sense.
    const V3 d(100 * c, 0, -100 * s);
    M3 R;
    R << c, 0, s, 0, 1, 0, -s, 0, c;
    matris_koy(r.R, k, 0, R);
    vektor_koy(r.r, k, 0, V3(0, 10, 10) + d);
    vektor_koy(r.w, k, 0, V3(0, w, 0));
    vektor_koy(r.v, k, 0, V3(0, w, 0).cross(d));
    vektor_koy(r.a, k, 0, -w * w * d);
    vektor_koy(r.alfa, k, 0, V3::Zero());
    // The division by 1000 turns kg·mm/s² into N. At the first sample this gives (-2.479, 0,
    // 6.161): the pull towards the pin and the carried weight.
    vektor_koy(r.F, k, 0, kg * (-w * w * d - V3(0, 0, -9810)) / 1000.0);
    vektor_koy(r.M, k, 0, V3::Zero());
    // At the first sample gravity turns the beam in the positive sense with 616 N·mm, so the motor
    // has to hold it back with -616.
    r.motor(k, 0) = -kg * 9.81 * 100.0 * c;
    (*r.Jeq)[k] = Jp;
    (*r.motor_atalet)(k, 0) = Jp;
  }
  EXPECT_EQ(celiski_bul(r), std::nullopt);
  // The size stays right and only the sign is wrong. The sample must not lie at a quarter turn,
  // where cos is zero and a change of sign would alter nothing.
  r.motor(4, 0) *= -1.0;  // the torque's sign at one instant
  // An empty optional becomes "", so this demands a contradiction with a text, not just any value.
  EXPECT_NE(celiski_bul(r).value_or(""), "");
}

TEST(HareketSonucCeliskisi, SerbestHareket) {
  const auto katilar = kmq::ag::step_oku(KIRIS);
  const Sonuc r = kos(serbest_kiris(katilar), katilar);
  // The rows below expect the messages of an integrated motion, so the test stops here if the run
  // was not treated as one.
  ASSERT_TRUE(r.serbest);
  // Coarse and fine samples of the same swing are both sound.
  Girdi g = serbest_kiris(katilar);
  // Steps of 0.05 s and 0.001 s, on either side of the table's 0.01 s: what the check tolerates
  // between samples has to suit both.
  for (int64_t adim : {6, 300}) {
    g.adim = adim;
    EXPECT_EQ(celiski_bul(kos(g, katilar)), std::nullopt) << adim;
  }
  tablo(r, KIRIS,
        {
            {"bir adımda pim çevresinde 0,05 rad ileri",
             [&](Nesne&, npz::Arsiv& a) {
               // Position and orientation are turned together about the pin, so the joint still
               // holds at sample 10. The centre moves by about 100 * 0.05 = 5 mm, which only the
               // step from the previous sample can reveal.
               const M3 D = exp_so3(V3(0, 0.05, 0));
               const V3 P(0, 10, 10);
               const V3 x(ogesi(a, "r", 10, 0, 0), ogesi(a, "r", 10, 0, 1), ogesi(a, "r", 10, 0, 2));
               const V3 y = P + D * (x - P);
               for (int c = 0; c < 3; ++c) ogesi(a, "r", 10, 0, c) = y[c];
               npz::Dizi& R = dizi(a, "R");
               M3 m;
               // Sample 10 of R begins at 10 * 9 = 90.
               for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) m(i, j) = R.f8[static_cast<size_t>(90 + 3 * i + j)];
               m = D * m;
               for (int i = 0; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) R.f8[static_cast<size_t>(90 + 3 * i + j)] = m(i, j);
             },
             "çıkmıyor"},
            {"hızlar ×1,2 bir adımda",
             [](Nesne&, npz::Arsiv& a) {
               // Scaling v and w by the same factor keeps them consistent with each other and with
               // the pin. The acceleration towards the pin grows with the square of the speed,
               // 1.2² = 1.44, so the stored a no longer fits.
               for (int c = 0; c < 3; ++c) {
                 ogesi(a, "v", 12, 0, c) *= 1.2;
                 ogesi(a, "w", 12, 0, c) *= 1.2;
               }
             },
             "\"a\" ve \"alfa\""},
            // A whole sample of another instant: each equation holds at it, only the step does not.
            {"iki örnek yer değiştirmiş",
             [](Nesne&, npz::Arsiv& a) {
               for (const char* ad : {"r", "R", "v", "w", "a", "alfa", "F", "M"}) {
                 npz::Dizi& d = dizi(a, ad);
                 // The number of values per sample, 3 for the vectors and 9 for R, so one loop can
                 // swap whole samples of either shape. The times are not swapped.
                 const size_t satir = d.f8.size() / static_cast<size_t>(d.sekil[0]);
                 for (size_t c = 0; c < satir; ++c) std::swap(d.f8[10 * satir + c], d.f8[11 * satir + c]);
               }
             },
             "bir önceki örnekten çıkmıyor"},
            {"ivmeler ×2",
             [](Nesne&, npz::Arsiv& a) {
               for (double& v : dizi(a, "a").f8) v *= 2;
             },
             "\"a\" ve \"alfa\""},
            {"F ×0,5",
             [](Nesne&, npz::Arsiv& a) {
               for (double& v : dizi(a, "F").f8) v *= 0.5;
             },
             "\"F\""},
            {"enerji sapması ×0,1",
             [](Nesne& m, npz::Arsiv&) { m.koy("enerji_sapmasi", m.bul("enerji_sapmasi")->sayi() * 0.1); },
             "\"enerji_sapmasi\""},
            {"süre girdide 0,6", [](Nesne& m, npz::Arsiv&) { alt(m, "girdi").koy("sure", 0.6); }, "\"zaman\""},
        });
}

TEST(HareketSonucCeliskisi, CarpismaKaydi) {
  const auto katilar = kmq::ag::step_oku(IKI_KIRIS);
  const Sonuc r = kos(carpisan_kutular(), katilar);
  ASSERT_TRUE(r.carpisma);
  // The edits reach for the first entry of the list, so its presence has to be settled before the
  // table runs.
  ASSERT_EQ(r.carpisma->carpismalar.size(), 1u);
  // The explicit return type is needed: with a deduced one the lambda would return a copy, and the
  // edits would be lost.
  const auto carp = [](Nesne& m) -> Nesne& { return alt(m, "carpisma").bul("carpismalar")->dizi()[0].nesne(); };
  // The collision record is set against its other witnesses: the warning texts, the number of
  // samples and the switch in the input. The last row moves box 1 by 1 mm at sample 3, to where
  // sample 4 belongs. It is still on its slide axis, so the motor is named and not the joint.
  tablo(
      r, IKI_KIRIS,
      {
          {"hacim ×10", [&](Nesne& m, npz::Arsiv&) { carp(m).koy("hacim", carp(m).bul("hacim")->sayi() * 10); },
           "çarpışma satırıyla çelişiyor"},
          {"kayıt silinmiş", [](Nesne& m, npz::Arsiv&) { alt(m, "carpisma").koy("carpismalar", Dizi{}); },
           "uyarılarda 1"},
          {"katı kendisiyle", [&](Nesne& m, npz::Arsiv&) { carp(m).koy("kati_b", int64_t{1}); },
           "iki ayrı katısı değil"},
          {"en büyük hacmin adımı dışarıda", [&](Nesne& m, npz::Arsiv&) { carp(m).koy("adim_en_buyuk", int64_t{0}); },
           "en büyük hacmin adımını"},
          {"denetlenen adım", [](Nesne& m, npz::Arsiv&) { alt(m, "carpisma").koy("adim", int64_t{3}); },
           "adım denetlemiş"},
          {"denetim istenmemiş", [](Nesne& m, npz::Arsiv&) { alt(m, "girdi").koy("carpisma", false); }, "istenmemiş"},
          {"kutu ileri itilmiş", [](Nesne&, npz::Arsiv& a) { ogesi(a, "r", 3, 0, 0) += 1.0; }, "motor 1 ile çelişiyor"},
      });
}

// Builds a solid from a corner and its edge lengths, so these set-ups need no STEP file; no is the
// number that joints and loads refer to.
kmq::ag::Kati kutu(int64_t no, double x0, double y0, double z0, double dx, double dy, double dz) {
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), dx, dy, dz).Shape()));
}
// The cylinder stands on the plane z = 0 at (x, 0) and reaches up to z = h.
kmq::ag::Kati disk(int64_t no, double x, double r, double h) {
  return kmq::ag::kati_bilgisi(
      no, TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(0, 0, 1)), r, h).Shape()));
}

// Sound results of set-ups where the checks' scales matter: a cube spun up to 19 rad in 10 steps, a
// slider-crank at its dead point, two gears driven at speeds their ratio agrees with (redundant motor rows,
// indeterminate torques). Records are built from their leading fields.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
TEST(HareketSonucCeliskisi, SaglamKurgular) {
  const auto bos = [](const std::string&) {};
  {
    // The cube weighs 0.00785 kg and turns about an edge, so its inertia is 7.85e-6 * 200 / 3 =
    // 5.23e-4 N·mm·s². A torque of 200 N·mm gives 3.8e5 rad/s² and, after 0.01 s, 19.1 rad. The
    // last step alone covers about 3.6 rad, more than half a turn between two samples.
    Girdi g;
    g.malzeme = "1.0038+AR";
    g.mafsallar = {{"doner", 1, 0, {0, 0, 0}, {0, 0, 1}}};
    g.dis_yukler = {{1, {0, 0, 0}, {0, 0, 200}}};
    g.sure = 0.01;
    g.adim = 10;
    g.carpisma = false;
    EXPECT_EQ(celiski_bul(hesapla(g, bos, std::vector<kmq::ag::Kati>{kutu(1, 0, 0, 0, 10, 10, 10)})), std::nullopt);
  }
  {
    // The crank of 50 mm starts 3e-7 rad away from the line through the rod. Exactly on that line
    // the slider's speed would not determine the crank's.
    const double e = 3e-7, yx = 50 * std::cos(e), yy = 50 * std::sin(e);
    // Places the slider so that the rod between its two joints is exactly 200 mm long and the loop
    // closes at the start.
    const double x0 = yx + std::sqrt(200.0 * 200 - yy * yy);
    Girdi g;
    g.malzeme = "1.0038+AR";
    g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                   {"doner", 1, 2, {yx, yy, 0}},
                   {"kuresel", 2, 3, {x0, 0, 0}},
                   {"kayar", 3, 0, {x0, 0, 0}, {1, 0, 0}}};
    // The slider, not the crank, is driven: 1 mm per step inwards. Near the dead point that first
    // millimetre already turns the crank by about 0.18 rad.
    g.motorlar = {{4, "sabit_hiz", -10.0}};
    g.sure = 1.0;
    g.adim = 10;
    g.carpisma = false;
    const std::vector<kmq::ag::Kati> k{kutu(1, -5, -5, -5, 60, 10, 10), kutu(2, 45, -5, 5, 210, 10, 10),
                                       kutu(3, 240, -10, -5, 20, 20, 10)};
    EXPECT_EQ(celiski_bul(hesapla(g, bos, k)), std::nullopt);
  }
  {
    Girdi g;
    g.malzeme = "1.0038+AR";
    // The axles are 60 mm apart, the sum of the radii 20 and 40. The speeds 60 and -30 satisfy the
    // ratio, -30 = -0.5 * 60.
    g.mafsallar = {{"doner", 1, 0, {0, 0, 5}}, {"doner", 2, 0, {60, 0, 5}}};
    g.motorlar = {{1, "sabit_hiz", 60.0}, {2, "sabit_hiz", -30.0}};
    g.baglar = {{"disli", 1, 2, -0.5}};
    g.adim = 4;
    g.carpisma = false;
    const Sonuc r = hesapla(g, bos, std::vector<kmq::ag::Kati>{disk(1, 0, 20, 10), disk(2, 60, 40, 10)});
    // Two motors and one gear relation act on two turning discs, so one of the three rows is
    // redundant. Without this the case would not test what it is meant for.
    ASSERT_EQ(r.kisit.fazla, 1);
    EXPECT_EQ(celiski_bul(r), std::nullopt);
  }
}

#pragma GCC diagnostic pop

}  // namespace
