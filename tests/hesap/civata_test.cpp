// Bolt sizes and classes, the bolt group check, the hole frame and the torque-table reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

#include <unistd.h>

#include "kmq/ag/cad.h"
#include "kmq/hesap/civata.h"
#include "kmq/hesap/civata_ic.h"
#include "kmq/hesap/kayit.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"
#include "tests/test_yardimci.h"

using namespace kmq::civata;
namespace fs = std::filesystem;

namespace {

const double INF = std::numeric_limits<double>::infinity();
// NaN compares unequal to itself, so a check against it fails. oran uses it for a missing key and
// the refusal tests as bad input.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Turns a refusal into text that a test can compare. The fallback text matches no expected
// message, so a call that should refuse but does not fails its check. Only CivataHatasi is caught;
// another exception type leaves the helper and fails the test.
std::string hata_metni(const std::function<void()>& f) {
  try {
    f();
  } catch (const CivataHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

// The sizes in the order and spelling the refusal prints them. A new size needs an entry here and,
// in the same position as in HATVE, in the area list of GerilmeAlaniElHesabi.
const std::string BOYUT_LISTESI = "M3, M4, M5, M6, M8, M10, M12, M14, M16, M18, M20, M22, M24, M27, M30, M33, M36";

// Square group centred on the origin: each bolt has r² = 50² + 50² = 5000, so J = 4 · 5000 = 20000
// mm². The order matters, since tests index bolt 2 as (50, −50).
Baglanti dort_civata(const std::string& boyut) {
  Baglanti b;
  b.boyut = boyut;
  b.sinif = "8.8";
  b.konumlar = {{50, 50}, {50, -50}, {-50, 50}, {-50, -50}};
  return b;
}

// A missing key gives NaN rather than 0, because 0 is a valid ratio and would let a check on an
// absent proof pass. Both EXPECT_EQ and EXPECT_NEAR fail on NaN.
double oran(const CivataSonuc& c, const std::string& k) {
  for (const auto& [a, o] : c.kullanim)
    if (a == k) return o;
  return NaN;
}

// Keeps the order of kullanim, so a comparison pins the sequence of the proofs as well as their
// set. That order decides which of two equal ratios governs.
std::vector<std::string> anahtarlar(const CivataSonuc& c) {
  std::vector<std::string> v;
  for (const auto& [a, o] : c.kullanim) v.push_back(a);
  return v;
}

// Files share one folder for the whole run. The table reader remembers its result per path, so
// each test needs its own file name; a reused name would return the earlier result. The stream is
// a temporary, closed at the end of its statement, so the file is complete when the path is
// returned.
fs::path gecici_dosya(const std::string& ad, const std::string& icerik) {
  static const test_yardimci::GeciciKlasor k("kmq_civata_test");
  fs::path p = k.yol / ad;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << icerik;
  return p;
}

// One table row as JSON. The texts go in unescaped, so they must hold no quotes. As, Rp02 and DKm
// stay the same for whatever size is passed: an M16 row also says 84.27, and is good only for
// testing the lookup.
std::string satir(const std::string& boyut, const std::string& sinif, double mu, const std::string& bas,
                  double FM = 40000.0) {
  return "{\"boyut\": \"" + boyut + "\", \"sinif\": \"" + sinif + "\", \"muG\": " + kmq::metin::kayan(mu) +
         ", \"bas\": \"" + bas + "\", \"FM_N\": " + kmq::metin::kayan(FM) +
         ", \"MA_Nm\": 80.0, \"As\": 84.27, \"Rp02\": 640.0, \"DKm\": 15.0}";
}

}  // namespace

// Letter case, blanks, a decimal comma and a missing or doubled M do not change the size. The
// coarse pitch, 1.75 for M12, comes back with the diameter.
TEST(Boyut, KabulEdilenYazimlar) {
  for (std::string s : {"M12", "m12", "12", "12.0", " M12 ", "M 12", "M12,0", "MM12"}) {
    auto [d, P] = boyut_coz(s);
    EXPECT_EQ(d, 12.0) << s;
    EXPECT_EQ(P, 1.75) << s;
  }
  EXPECT_EQ(boyut_coz(int64_t{12}), std::make_pair(12.0, 1.75));
  EXPECT_EQ(boyut_coz(12.0), std::make_pair(12.0, 1.75));
}

// Two kinds of refusal: text that reads as a number but is no listed size gets the size list, and
// text that does not read as one is quoted back. "inf" and "MNaN" count as numbers here, while
// "M12x1,5" does not, so a fine pitch is never taken for plain M12.
TEST(Boyut, Reddedilenler) {
  const std::string B = ": yalnız iri diş metrik M3 … M36 (" + BOYUT_LISTESI + ").";
  struct Durum {
    std::string girdi, beklenen;
  };
  for (const Durum& d : std::vector<Durum>{
           {"M12.5", "Cıvata boyutu M12.5" + B},
           {"M7", "Cıvata boyutu M7" + B},
           {"M40", "Cıvata boyutu M40" + B},
           {"M-12", "Cıvata boyutu M-12" + B},
           {"inf", "Cıvata boyutu inf" + B},
           {"MNaN", "Cıvata boyutu MNaN" + B},
           {"M12x1,5", "Cıvata boyutu anlaşılmadı: 'M12x1,5' (ör. M12)."},
           {"on iki", "Cıvata boyutu anlaşılmadı: 'on iki' (ör. M12)."},
           {"", "Cıvata boyutu anlaşılmadı: '' (ör. M12)."},
       })
    EXPECT_EQ(hata_metni([&] { boyut_coz(d.girdi); }), d.beklenen) << d.girdi;
  // Numeric input is echoed as given, without an M in front, whereas "M12.5" as text keeps its M.
  EXPECT_EQ(hata_metni([] { boyut_coz(12.5); }), "Cıvata boyutu 12.5" + B);
  EXPECT_EQ(hata_metni([] { boyut_coz(int64_t{7}); }), "Cıvata boyutu 7" + B);
}

TEST(Boyut, GerilmeAlaniElHesabi) {
  // Published three-decimal values; M12 by hand: d2 = 10.863375, d3 = 9.852925.
  const double beklenen[] = {5.031,   8.779,   14.183,  20.123,  36.608,  57.989,  84.266,  115.439, 156.668,
                             192.472, 244.794, 303.399, 352.503, 459.406, 560.586, 693.553, 816.721};
  // The expected areas are matched to HATVE by position, so both must have the same order and
  // length. The tolerance is half a unit of the third decimal, the rounding of the listed values.
  for (size_t i = 0; i < HATVE.size(); ++i)
    EXPECT_NEAR(gerilme_alani(HATVE[i].first, HATVE[i].second), beklenen[i], 5e-4) << HATVE[i].first;
  // The stress area is that of a circle with the mean of d2 and d3 as its diameter: 10.35815 mm
  // gives 84.266 mm², the seventh value above.
  const double o = (10.863375 + 9.852925) / 2.0;
  EXPECT_NEAR(gerilme_alani(12, 1.75), std::numbers::pi / 4 * o * o, 1e-9);
}

// The pair is tensile strength, then yield strength. The class encodes both: 10.9 gives 10 · 100 =
// 1000 and 0.9 · 1000 = 900.
TEST(Sinif, DegerlerVeRet) {
  for (std::string s : {"8.8", "8,8", " 8.8 "}) EXPECT_EQ(sinif_degerleri(s), std::make_pair(800.0, 640.0));
  EXPECT_EQ(sinif_degerleri(8.8), std::make_pair(800.0, 640.0));
  EXPECT_EQ(sinif_degerleri("4.6"), std::make_pair(400.0, 240.0));
  EXPECT_EQ(sinif_degerleri("10.9"), std::make_pair(1000.0, 900.0));
  EXPECT_EQ(sinif_degerleri("12.9"), std::make_pair(1200.0, 1080.0));
  // "8.80" and "08.8" equal 8.8 as numbers and are still refused, so a class given as text must
  // match its listed spelling once blanks and the decimal comma are dealt with.
  for (std::string s : {"8.80", "08.8", "6.8", "A2", ""})
    EXPECT_EQ(hata_metni([&] { sinif_degerleri(s); }),
              "Cıvata sınıfı " + s + ": 4.6, 5.6, 8.8, 10.9, 12.9 (paslanmaz A2 / A4 bu sürümde yok).");
}

TEST(Sonuc, Belirleyici) {
  Sonuc s;
  // Without bolts the verdict is −1, below any real ratio, and the bolt number is 0, which no bolt
  // carries because numbering starts at 1.
  EXPECT_EQ(s.karar(), -1.0);
  EXPECT_EQ(s.belirleyici().no, 0);
  s.civatalar.push_back({1, {0, 0}, 0, 0, {{"cekme", 0.5}, {"kesme", 0.8}}});
  // Bolt 2 ties with the 0.8 of bolt 1. The earlier bolt must stay, so a later ratio takes over
  // only when strictly greater.
  s.civatalar.push_back({2, {1, 0}, 0, 0, {{"cekme", 0.8}}});
  EXPECT_EQ(s.belirleyici().no, 1);
  EXPECT_EQ(s.belirleyici().kanit, "kesme");
  Sonuc t;
  // The tie rule also holds inside one bolt: "cekme" comes before "birlesik" at 0.5. The NaN entry
  // must not displace a real ratio.
  t.civatalar.push_back({1, {0, 0}, 0, 0, {{"cekme", 0.5}, {"birlesik", 0.5}, {"kesme", NaN}}});
  EXPECT_EQ(t.belirleyici().kanit, "cekme");
  // Infinity beats the finite ratios, and of two infinite ones the first, on bolt 2, is kept.
  t.civatalar.push_back({2, {0, 0}, 0, 0, {{"kayma_en", INF}}});
  t.civatalar.push_back({3, {0, 0}, 0, 0, {{"kayma_en", INF}}});
  EXPECT_EQ(t.belirleyici().no, 2);
  EXPECT_EQ(t.karar(), INF);
}

TEST(Baglanti, Varsayilanlar) {
  // Only size, class and positions are given; the checks below pin what the remaining fields hold
  // when a caller leaves them out.
  Baglanti b{"M12", "8.8", {{0, 0}}};
  EXPECT_EQ(b.F_A, 0.0);
  // −0.0 == 0.0 is true, so the equality check alone would miss a negative zero.
  EXPECT_FALSE(std::signbit(b.F_A));
  EXPECT_TRUE(b.kesme_disli);
  EXPECT_EQ(b.kesme_duzlemi, 1);
  EXPECT_EQ(b.surtunme_yuzeyi, 1);
  EXPECT_FALSE(b.on_yuk || b.mu || b.tork);
  EXPECT_EQ(b.gamma_M2, 1.25);
  EXPECT_EQ(b.gamma_M3, 1.25);
  EXPECT_EQ(b.k_s, 1.0);
}

TEST(Dagit, ElHesabiOrnekleri) {
  Baglanti b{"M12", "8.8", {{-40, 0}, {40, 0}}};
  b.M_v = 1e6;  // I_v = 3200 mm²: ∓1e6·(∓40)/3200 = ±12500 N
  Dagilim d = dagit(b);
  // The bolt at u = −40 is pulled with 12500 N. Its partner would get −12500 N, which is set to 0
  // and flagged in basma; the clipped force is not shared out again, so the first bolt keeps its
  // 12500 N.
  EXPECT_NEAR(d.A[0], 12500.0, 1e-9);
  EXPECT_EQ(d.A[1], 0.0);
  EXPECT_TRUE(d.basma);
  Sonuc s = hesapla(b);
  EXPECT_EQ(s.civatalar[1].F_A, 0.0);
  EXPECT_EQ(s.uyarilar.front(),
            "Eğilmede bazı cıvatalar basmada çıktı: 0 alındı (levhalar birbirine dayanır); dağılım rijit levha "
            "varsayımıyla yaklaşık.");

  Baglanti t = dort_civata("M12");
  t.M_t = 1e6;  // J = 20000 mm²
  d = dagit(t);
  // Torsion gives each bolt M_t · (−v, u) / J. At (50, 50) that is 1e6 · 50 / 20000 = 2500 N per
  // component, with the minus sign on u.
  EXPECT_NEAR(d.Q[0][0], -2500.0, 1e-9);
  EXPECT_NEAR(d.Q[0][1], 2500.0, 1e-9);
  for (const Cift& q : d.Q) EXPECT_NEAR(std::hypot(q[0], q[1]), 2500.0 * std::sqrt(2.0), 1e-9);

  // A shifted layout carries the same forces.
  Baglanti k = t;
  k.F_A = 40000;
  k.F_Q = {20000, 0};
  k.M_u = 3e5;
  k.M_v = -2e5;
  Baglanti kk = k;
  // Levers are measured from the centroid of the group, so a common offset cancels. With levers
  // from the coordinate origin, the axial force and shear would add moments that depend on where
  // the drawing has its zero.
  for (Cift& p : kk.konumlar) p = {p[0] + 123.4, p[1] - 56.7};
  Dagilim a = dagit(k), c = dagit(kk);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(a.A[i], c.A[i], 1e-8);
    EXPECT_NEAR(a.Q[i][0], c.Q[i][0], 1e-8);
    EXPECT_NEAR(a.Q[i][1], c.Q[i][1], 1e-8);
  }

  // Numerical noise below the tolerance is clipped without the flag.
  Baglanti n{"M12", "8.8", {{0, 0}}};
  // The force becomes exactly 0, but basma stays false; otherwise rounding residue would raise the
  // compression warning on a joint that has none.
  n.F_A = -1e-12;
  d = dagit(n);
  EXPECT_EQ(d.A[0], 0.0);
  EXPECT_FALSE(d.basma);
}

// Groups whose u, v are not principal axes: the linear field carries both moments at once.
TEST(Dagit, AsimetrikDizilimMomentleri) {
  // Sign rule behind the expected forces: Σ F r_u = −M_v and Σ F r_v = M_u. In the first case the
  // bolt at (0, 0) has r = (−75, −25), so F = −50 · (−75) − 50 · (−25) = 5000 N.
  struct Durum {
    std::vector<Cift> konum;
    double FA, Mu, Mv;
    std::vector<double> A;  // by hand: F_A / n + a r_u + b r_v from the 2×2 inertia of the group
  };
  for (const Durum& d : std::vector<Durum>{
           // centroid (75, 25); Σr_u² 27500, Σr_v² 7500, Σr_u r_v −7500: a = b = −50
           {{{0, 0}, {100, 0}, {200, 0}, {0, 100}}, 0, 0, 1e6, {5000, 0, 0, 0}},
           // Σr_u² = Σr_v² = 20000/3, Σr_u r_v = −10000/3: a = b = −300
           {{{0, 0}, {100, 0}, {0, 100}}, 0, -1e6, 1e6, {20000, 0, 0}},
           {{{0, 0}, {100, 0}, {0, 100}}, 60000, -1e6, 1e6, {40000, 10000, 10000}},
           // on the line u = v, the moment across it: M = 1e6 sqrt 2 about (1, -1) / sqrt 2, lever
           // s = ±50 sqrt 2, so F = M / (2 s) = 10 000 N on the bolt it lifts
           {{{0, 0}, {100, 100}}, 0, 1e6, -1e6, {0, 10000}},
       }) {
    Baglanti b{"M12", "8.8", d.konum};
    b.F_A = d.FA;
    b.M_u = d.Mu;
    b.M_v = d.Mv;
    const Dagilim g = dagit(b);
    ASSERT_EQ(g.A.size(), d.A.size());
    // Expected zeros can be clipped compression. The third bolt of the first case has r = (125,
    // −25), so the field gives −50 · 125 + 50 · 25 = −5000 N, which is set to 0.
    for (size_t i = 0; i < d.A.size(); ++i) EXPECT_NEAR(g.A[i], d.A[i], 1e-6) << i;
  }
}

TEST(Dagit, TasinamayanYukler) {
  struct Durum {
    std::vector<Cift> konum;
    double Mt, Mu, Mv;
    std::string ileti;
  };
  const std::string T = "Burulma tek noktadaki cıvata(lar)la taşınamaz: cıvatalar ayrı noktalarda olmalı.";
  const std::string U = "u ekseni çevresindeki eğilme bu cıvata dizilimiyle taşınamaz (cıvatalar u ekseni üzerinde).";
  const std::string V = "v ekseni çevresindeki eğilme bu cıvata dizilimiyle taşınamaz (cıvatalar v ekseni üzerinde).";
  const std::string L =
      "Cıvataların dizildiği doğru çevresindeki eğilme bu cıvata dizilimiyle taşınamaz (cıvatalar bir doğru üzerinde).";
  // The first row has all three moments on a single point and expects the torsion message, so
  // torsion is tested first. Lines along an axis get the message of that axis, slanted ones the
  // general text. For (0, 0) and (100, 100), the moment (1, 1) runs along the line and has no
  // lever; (1, −1) is carried, as the asymmetric cases show.
  for (const Durum& d : std::vector<Durum>{
           {{{5, 5}}, 1, 1, 1, T},
           {{{5, 5}}, 0, 1, 0, U},
           {{{5, 5}}, 0, 0, 1, V},
           {{{-40, 0}, {40, 0}}, 0, 1, 0, U},
           {{{0, -40}, {0, 40}}, 0, 0, 1, V},
           // bolts on a slanted line: bending with a part along the line
           {{{0, 0}, {30, 40}, {60, 80}}, 0, 0, 1, L},
           {{{0, 0}, {100, 100}}, 0, 1, 1, L},
       }) {
    Baglanti b{"M12", "8.8", d.konum};
    b.M_t = d.Mt;
    b.M_u = d.Mu;
    b.M_v = d.Mv;
    EXPECT_EQ(hata_metni([&] { dagit(b); }), d.ileti);
  }
  // A single bolt with axial force and shear only takes both whole.
  Baglanti b{"M12", "8.8", {{5, 5}}};
  b.F_A = 1000;
  b.F_Q = {300, 400};
  Dagilim d = dagit(b);
  EXPECT_EQ(d.A[0], 1000.0);
  EXPECT_EQ(std::hypot(d.Q[0][0], d.Q[0][1]), 500.0);
}

TEST(Hesapla, M20DirencleriElHesabi) {
  // A_s 244.794 mm²; F_t,Rd = 0.9·800·A_s/1.25; F_v,Rd = 0.6·800·A/1.25; F_p,C = 0.7·800·A_s.
  Baglanti b = dort_civata("M20");
  Sonuc s = hesapla(b);
  EXPECT_NEAR(s.F_t_Rd / 1000, 141.00, 0.005);
  EXPECT_NEAR(s.F_v_Rd / 1000, 94.00, 0.005);
  EXPECT_NEAR(s.F_p_C / 1000, 137.08, 0.005);
  // With the thread out of the shear plane the area grows from A_s to the shank, π/4 · 20² =
  // 314.16 mm²: 0.6 · 800 · 314.16 / 1.25 = 120.64 kN.
  b.kesme_disli = false;
  s = hesapla(b);
  EXPECT_NEAR(s.F_v_Rd / 1000, 120.64, 0.005);
  EXPECT_NEAR(s.A_kesme, std::numbers::pi * 100.0, 1e-9);
  EXPECT_NEAR(s.F_t_Rd / 1000, 141.00, 0.005);  // still on A_s
  // The class alone decides alpha_v, also in the shank.
  b.sinif = "10.9";
  s = hesapla(b);
  EXPECT_NEAR(s.F_v_Rd, 0.5 * 1000 * std::numbers::pi * 100.0 / 1.25, 1e-6);
}

TEST(Hesapla, KomutOrnegiElHesabi) {
  // F_A 40000, F_Q (20000, 0), M_t 2e6 N·mm, μ 0.3 on four bolts (±50, ±50): J = 20000 mm².
  // Bolt 2 (50, −50): shear (5000 + 2e6·50/20000, 2e6·50/20000) = (10000, 5000) → 11180.3 N.
  for (auto [boyut, karar, sonuc_w5] : {std::tuple{"M20", 0.36, false}, std::tuple{"M12", 1.19, true}}) {
    Baglanti b = dort_civata(boyut);
    b.F_A = 40000;
    b.F_Q = {20000, 0};
    b.M_t = 2000 * 1000.0;
    b.mu = 0.3;
    Sonuc s = hesapla(b);
    const CivataSonuc& c = s.civatalar[1];
    EXPECT_NEAR(c.F_A, 10000.0, 1e-9);
    EXPECT_NEAR(c.F_Q, std::sqrt(10000.0 * 10000 + 5000.0 * 5000), 1e-9);
    EXPECT_EQ(c.en_buyuk().first, "kayma_en");
    // F_s,Rd = 0.3·(0.7·800·A_s − 0.8·10000)/1.25
    const double Fs = 0.3 * (0.7 * 800 * gerilme_alani(s.d, s.P) - 8000) / 1.25;
    EXPECT_NEAR(c.en_buyuk().second, c.F_Q / Fs, 1e-12);
    EXPECT_NEAR(s.karar(), karar, 0.005) << boyut;
    // The verdict, when there is one, is the last warning. The inner comparison runs first and its
    // truth value is then compared with sonuc_w5.
    EXPECT_EQ(s.uyarilar.back().rfind("CIVATA BAĞLANTISI", 0) == 0, sonuc_w5) << boyut;
  }
}

// Which proofs run depends on the input: μ adds kayma_en, a preload adds gerilme and acilma, and
// both together add kayma_on_yuk.
TEST(Hesapla, KanitKumeleriVeUyarilar) {
  struct Durum {
    std::optional<double> mu, on_yuk;
    std::vector<std::string> anahtar;
    std::string uyari;
  };
  const std::string W2 = "Ön yük verilmedi: yalnız ön yüksüz dirençler (çekme, kesme, birleşik) denetlendi.";
  const std::string W4 = "Ezilme (levha kalınlığı, kenar uzaklığı), zımbalama ve kaldıraç etkisi denetlenmedi.";
  // Without a preload W2 comes first. With one, W4 is the sole warning, so it is both first and
  // last.
  for (const Durum& d : std::vector<Durum>{
           {{}, {}, {"cekme", "kesme", "birlesik"}, W2},
           {0.2, {}, {"cekme", "kesme", "birlesik", "kayma_en"}, W2},
           {{}, 30000.0, {"cekme", "kesme", "birlesik", "gerilme", "acilma"}, W4},
           {0.2, 30000.0, {"cekme", "kesme", "birlesik", "kayma_en", "gerilme", "acilma", "kayma_on_yuk"}, W4},
       }) {
    Baglanti b{"M12", "8.8", {{-40, 0}, {40, 0}}};
    b.F_A = 8000;
    b.F_Q = {1000, 0};
    b.mu = d.mu;
    b.on_yuk = d.on_yuk;
    Sonuc s = hesapla(b);
    EXPECT_EQ(anahtarlar(s.civatalar[0]), d.anahtar);
    EXPECT_EQ(s.uyarilar.front(), d.uyari);
    EXPECT_EQ(s.uyarilar.back(), W4);
    if (d.on_yuk) {
      // Each bolt takes 8000 / 2 = 4000 N. This proof adds the full external force to the preload,
      // 34000 N, with no share taken by the plates.
      EXPECT_NEAR(oran(s.civatalar[0], "gerilme"), (30000.0 + 4000) / (s.A_s * 640), 1e-12);
      EXPECT_NEAR(oran(s.civatalar[0], "acilma"), 4000.0 / 30000, 1e-12);
    }
    // The remaining clamp force is 30000 − 4000 = 26000 N and the shear per bolt 500 N: 500 / 5200
    // ≈ 0.096. No partial factor enters, unlike kayma_en.
    if (d.on_yuk && d.mu) {
      EXPECT_NEAR(oran(s.civatalar[0], "kayma_on_yuk"), 500.0 / (0.2 * 26000), 1e-12);
    }
  }
}

TEST(Hesapla, OnYukSinirlariVeBasma) {
  const std::string W3 = "Ön yük cıvatanın akma kuvvetinin %90'ını aşıyor: sıkmada burulmayla birlikte akabilir.";
  Baglanti b{"M12", "8.8", {{0, 0}}};
  // Written with the same factors as the limit, about 48537 N, so the preload sits exactly on it.
  // Equal is still accepted.
  b.on_yuk = 0.9 * 640 * gerilme_alani(12, 1.75);
  Sonuc ilk = hesapla(b);
  EXPECT_EQ(std::count(ilk.uyarilar.begin(), ilk.uyarilar.end(), W3), 0);
  // About 5e-8 N more is enough for the warning: the comparison has no tolerance.
  b.on_yuk = *b.on_yuk * (1 + 1e-12);
  Sonuc s = hesapla(b);
  EXPECT_EQ(s.uyarilar.front(), W3);

  // All bolts in compression: clipped, W1 first, tension and opening zero.
  Baglanti c{"M12", "8.8", {{-40, 0}, {40, 0}}};
  // Shared by two bolts this is −2500 N each. The clipped 0 must reach the proofs, or their ratios
  // would turn negative.
  c.F_A = -5000;
  c.on_yuk = 20000;
  s = hesapla(c);
  EXPECT_EQ(s.uyarilar.front().rfind("Eğilmede bazı cıvatalar basmada çıktı", 0), 0u);
  for (const CivataSonuc& r : s.civatalar) {
    EXPECT_EQ(oran(r, "cekme"), 0.0);
    EXPECT_EQ(oran(r, "acilma"), 0.0);
  }
}

TEST(Hesapla, KararMetni) {
  // Ratio exactly 1 (F_Q = n_s F_v,Rd of one bolt): no verdict; 1.004 → "1,004"; +inf → "inf".
  Baglanti b{"M12", "8.8", {{0, 0}}};
  Sonuc s = hesapla(b);
  // The resistance does not depend on the load, so the unloaded run supplies the shear that then
  // gives a ratio of exactly 1.
  const double Fv = s.F_v_Rd;
  b.F_Q = {Fv, 0};
  s = hesapla(b);
  EXPECT_EQ(s.karar(), 1.0);
  EXPECT_EQ(s.uyarilar.back().rfind("Ezilme", 0), 0u);
  b.F_Q = {Fv * 1.004, 0};
  s = hesapla(b);
  EXPECT_EQ(
      s.uyarilar.back(),
      "CIVATA BAĞLANTISI: cıvata 1, kesme (F_v / n_s F_v,Rd) kullanım oranı 1,004 > 1 — bağlantı bu yükü taşımaz.");
  Baglanti c{"M12", "8.8", {{-40, 0}, {40, 0}}};
  c.F_A = 60000;  // 30000 N per bolt, preload 20000: the joint opens
  c.on_yuk = 20000;
  c.mu = 0.2;
  c.F_Q = {100, 0};
  // The clamp force would be 20000 − 30000 = −10000 N. Dividing by it would give a negative ratio
  // that looks harmless, so the result must be infinity. Both bolts are equal, hence bolt 1 is
  // named.
  s = hesapla(c);
  EXPECT_EQ(s.belirleyici().no, 1);
  EXPECT_EQ(s.belirleyici().kanit, "kayma_on_yuk");
  EXPECT_EQ(s.uyarilar.back(),
            "CIVATA BAĞLANTISI: cıvata 1, kayma, ön yükle (F_Q / μ (F_V − F_A)) kullanım oranı inf > 1 — "
            "bağlantı bu yükü taşımaz.");
}

TEST(Hesapla, Retler) {
  // Each call starts from a fresh valid joint and changes just what the lambda touches, so a
  // refusal comes from that change and no case affects the next.
  auto ret = [](auto degistir) {
    Baglanti b{"M12", "8.8", {{-40, 0}, {40, 0}}};
    degistir(b);
    return hata_metni([&] { hesapla(b); });
  };
  const std::string SONLU = "Cıvata yükleri, konumları, ön yük ve μ sonlu sayı olmalı.";
  const std::string GAMMA = "γ_M2, γ_M3 ve k_s sıfırdan büyük olmalı.";
  const std::string SAYI = "Kesme düzlemi ve sürtünme yüzeyi sayısı en az 1 olmalı.";
  const std::string MU = "Sürtünme katsayısı 0,01 ile 1 arasında olmalı.";
  const std::string ARALIK =
      "Cıvata kuvvetleri ve ön yük en çok 1.000.000.000 N, momentleri en çok "
      "1.000.000.000.000 N·mm, konumları en çok 1.000.000.000 mm olabilir.";
  EXPECT_EQ(ret([](Baglanti& b) { b.konumlar.clear(); }), "En az bir cıvata konumu gerekli.");
  EXPECT_EQ(ret([](Baglanti& b) { b.kesme_duzlemi = 0; }), SAYI);
  EXPECT_EQ(ret([](Baglanti& b) { b.surtunme_yuzeyi = 0; }), SAYI);
  // Zero has its own message, which tells the user to leave the field empty; positive values below
  // 1 N get the lower limit instead.
  EXPECT_EQ(ret([](Baglanti& b) { b.on_yuk = 0.0; }),
            "Ön yük sıfırdan büyük olmalı (ön yüksüz bağlantıda boş bırakın).");
  EXPECT_EQ(ret([](Baglanti& b) { b.on_yuk = 1e-320; }), "Ön yük en az 1 N olmalı.");
  EXPECT_EQ(ret([](Baglanti& b) { b.on_yuk = 0.5; }), "Ön yük en az 1 N olmalı.");
  EXPECT_EQ(ret([](Baglanti& b) { b.on_yuk = 1.0; }), "(hata yok)");
  EXPECT_EQ(ret([](Baglanti& b) { b.mu = 0.0; }), MU);
  // The upper end is excluded: 1.0 is refused, while the lower end 0.01 is accepted further down.
  EXPECT_EQ(ret([](Baglanti& b) { b.mu = 1.0; }), MU);
  // Outside the physical range: no 309-digit force, no usage ratio of inf from a μ of 1e-320.
  EXPECT_EQ(ret([](Baglanti& b) { b.mu = 1e-320; }), MU);
  EXPECT_EQ(ret([](Baglanti& b) { b.mu = 0.009; }), MU);
  EXPECT_EQ(ret([](Baglanti& b) { b.F_A = 1e308; }), ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.F_Q[0] = -2e9; }), ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.on_yuk = 1e10; }), ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.M_u = 1e13; }), ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.konumlar[0][1] = 1e300; }), ARALIK);
  // The limits are inclusive and apply to the magnitude, as −1e12 shows. The joint is hopelessly
  // overloaded, but that is a matter for the usage ratio and not a reason to refuse the input.
  EXPECT_EQ(ret([](Baglanti& b) { b.mu = 0.01, b.F_A = 1e9, b.M_t = -1e12; }), "(hata yok)");  // the bounds themselves
  EXPECT_EQ(ret([](Baglanti& b) { b.F_A = NaN; }), SONLU);
  EXPECT_EQ(ret([](Baglanti& b) { b.M_v = INF; }), SONLU);
  EXPECT_EQ(ret([](Baglanti& b) { b.F_Q[1] = NaN; }), SONLU);
  EXPECT_EQ(ret([](Baglanti& b) { b.konumlar[1][0] = NaN; }), SONLU);
  EXPECT_EQ(ret([](Baglanti& b) { b.on_yuk = NaN; }), SONLU);
  EXPECT_EQ(ret([](Baglanti& b) { b.mu = NaN; }), SONLU);
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M2 = 0.0; }), GAMMA);
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M3 = -1.25; }), GAMMA);
  // NaN in a factor gets the "greater than zero" message, not the finite-number message used for
  // loads, positions, preload and μ.
  EXPECT_EQ(ret([](Baglanti& b) { b.k_s = NaN; }), GAMMA);
  // Partial factors outside 1 … 2: no usage ratio of 300 digits, no resistance of 1e320.
  const std::string GAMMA_ARALIK = "γ_M2 ve γ_M3 1 ile 2 arasında olmalı.";
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M3 = 1e308; }), GAMMA_ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M2 = 1e-320; }), GAMMA_ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M2 = 0.99; }), GAMMA_ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M3 = 2.01; }), GAMMA_ARALIK);
  EXPECT_EQ(ret([](Baglanti& b) { b.gamma_M2 = 1.0, b.gamma_M3 = 2.0; }), "(hata yok)");  // the bounds themselves
  // Just the start is compared; the full texts are pinned by the size and class tests.
  EXPECT_EQ(ret([](Baglanti& b) { b.boyut = "M7"; }).rfind("Cıvata boyutu M7:", 0), 0u);
  EXPECT_EQ(ret([](Baglanti& b) { b.sinif = "A4"; }).rfind("Cıvata sınıfı A4:", 0), 0u);
}

TEST(Hesapla, TabloSatiriOnYukuYazar) {
  kmq::json::Nesne r = kmq::json::oku(satir("M12", "8.8", 0.12, "alti_kose", 43111.0)).nesne();
  Baglanti b{"M12", "8.8", {{-40, 0}, {40, 0}}};
  b.F_A = 10000;
  // hesapla fills on_yuk in the caller's own object from FM_N of the row, and the joint stored in
  // the result carries the same value.
  b.tork = r;
  Sonuc s = hesapla(b);
  ASSERT_TRUE(b.on_yuk);
  EXPECT_EQ(*b.on_yuk, 43111.0);
  EXPECT_EQ(s.baglanti.on_yuk, b.on_yuk);
  // The area comes from the row, 84.27, not from the formula, which gives 84.266; strengths and
  // ratios below must follow it.
  EXPECT_EQ(s.A_s, 84.27);
  EXPECT_EQ(s.f_yb, 640.0);
  EXPECT_NEAR(s.F_t_Rd, 0.9 * 800 * 84.27 / 1.25, 1e-9);
  EXPECT_NEAR(s.F_p_C, 0.7 * 800 * 84.27, 1e-9);
  // Preload plus axial share against yield governs: 48111 / 53932.8 ≈ 0.892.
  EXPECT_NEAR(s.karar(), (43111.0 + 5000) / (84.27 * 640), 1e-12);
  for (const std::string& u : s.uyarilar) EXPECT_EQ(u.find("Ön yük verilmedi"), std::string::npos);
  // The preload filled in from the table survives a refusal of the distribution.
  Baglanti c{"M12", "8.8", {{0, 0}}};
  c.tork = r;
  // One bolt cannot carry torsion, so the distribution refuses. The preload must have been written
  // before that step.
  c.M_t = 1.0;
  EXPECT_NE(hata_metni([&] { hesapla(c); }), "(hata yok)");
  EXPECT_EQ(c.on_yuk, 43111.0);
}

TEST(Cerceve, DuzlemKonumlari) {
  // The normal need not have unit length, and u is first projected into the plane: (1, 0, 5)
  // becomes (1, 0, 0). Heights along the normal drop out, so (1, 2, 3) lands at (1, 2).
  auto k = duzlem_konumlari({{1, 2, 3}, {0, 0, 7}}, {0, 0, 0}, {0, 0, 2}, {1, 0, 5});
  EXPECT_EQ(k[0], (Cift{1, 2}));
  EXPECT_EQ(k[1], (Cift{0, 0}));
  EXPECT_EQ(hata_metni([] {
              duzlem_konumlari({{1, 2, 3}}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0});
            }),
            "Cıvata ekseni (normal) sıfır olamaz.");
  // An opposite direction counts as parallel too: its projection into the plane is zero and gives
  // no u axis.
  EXPECT_EQ(hata_metni([] {
              duzlem_konumlari({{1, 2, 3}}, {0, 0, 0}, {0, 0, 1}, {0, 0, -3});
            }),
            "u ekseni cıvata eksenine (normal) paralel olamaz.");
}

TEST(Cerceve, SahteDeliklerle) {
  // Faces: (solid, face) → axis and point; faces without an entry are no cylinders.
  std::map<std::pair<int64_t, int64_t>, DelikEkseni> delikler{
      {{1, 1}, {{0, 0, 1}, {0, 0, 0}}},
      {{1, 2}, {{0, 0, -1}, {10, 0, 5}}},  // opposite sense, deeper
      {{2, 1}, {{1, 0, 0}, {0, 0, 0}}},    // axis along x
      {{2, 2}, {{0, 0, 1}, {0, 4, 0}}},
  };
  std::vector<kmq::ag::Kati> katilar(2);
  // Solid 1 has three faces but only two map entries. Face 3 therefore exists without being a
  // cylinder, which is skipped and listed, not refused.
  katilar[0].yuzler.resize(3);
  katilar[1].yuzler.resize(2);
  katilar[0].no = 1;
  katilar[1].no = 2;
  // Stands in for the geometry reader, so the frame logic runs on chosen axes without a CAD file;
  // nullopt means "no cylinder".
  DelikOkuyucu oku = [&](const kmq::ag::Kati& k, int64_t y) -> std::optional<DelikEkseni> {
    auto it = delikler.find({k.no, y});
    if (it == delikler.end()) return std::nullopt;
    return it->second;
  };
  Cerceve c = delik_cercevesi(katilar, {{1, 3}, {1, 1}, {1, 2}}, oku);
  EXPECT_EQ(c.atlanan, (std::vector<std::pair<int64_t, int64_t>>{{1, 3}}));
  EXPECT_EQ(c.normal, (Vek3{0, 0, 1}));
  // The first hole found sets the normal and the plane. The second point, (10, 0, 5), slides along
  // the axis into that plane, and the opposite sense of its own axis has no effect.
  EXPECT_EQ(c.noktalar[1], (Vek3{10, 0, 0}));
  EXPECT_EQ(c.merkez, (Vek3{5, 0, 0}));
  // u keeps the length of the step from the first hole to the second, yet the positions are true
  // lengths, ±5 mm from the centre.
  EXPECT_EQ(c.u, (Vek3{10, 0, 0}));
  EXPECT_EQ(c.konumlar, (std::vector<Cift>{{-5, 0}, {5, 0}}));

  // One hole: u the world x axis, or y when the hole runs along x.
  c = delik_cercevesi(katilar, {{1, 1}}, oku);
  EXPECT_EQ(c.u, (Vek3{1, 0, 0}));
  EXPECT_EQ(c.konumlar, (std::vector<Cift>{{0, 0}}));
  // The x axis would be parallel to this hole and have no projection in its plane, hence y.
  c = delik_cercevesi(katilar, {{2, 1}}, oku);
  EXPECT_EQ(c.u, (Vek3{0, 1, 0}));
  // The same face twice: u falls back to x although a third hole lies elsewhere.
  c = delik_cercevesi(katilar, {{1, 1}, {1, 1}, {2, 2}}, oku);
  EXPECT_EQ(c.u, (Vek3{1, 0, 0}));

  // Numbering starts at 1. One reference to a face that does not exist refuses the whole
  // selection, although the other face is usable.
  EXPECT_EQ(hata_metni([&] { delik_cercevesi(katilar, {{1, 1}, {2, 0}}, oku); }), "Yüz yok: katı 2, yüz 0.");
  EXPECT_EQ(hata_metni([&] { delik_cercevesi(katilar, {{3, 1}}, oku); }), "Yüz yok: katı 3, yüz 1.");
  EXPECT_EQ(hata_metni([&] {
              delik_cercevesi(katilar, {{1, 3}}, oku);
            }),
            "Delik (silindir) yüzlerini seçin: her cıvata için bir delik.");
  EXPECT_EQ(hata_metni([&] { delik_cercevesi(katilar, {}, oku); }),
            "Delik (silindir) yüzlerini seçin: her cıvata için bir delik.");
}

TEST(Cerceve, CadDeligi) {
  // Plate 100 x 60 x 10 with a hole r 3 along z at (50, 30): face 7 is the cylinder.
  auto katilar = kmq::ag::step_oku(fs::path(KMQ_FIKSTUR) / "levha_delikli.step");
  // Without a reader argument the axis comes from the CAD geometry itself.
  Cerceve c = delik_cercevesi(katilar, {{1, 1}, {1, 7}});
  EXPECT_EQ(c.atlanan, (std::vector<std::pair<int64_t, int64_t>>{{1, 1}}));
  // The axis of a cylinder may point either way, so only its magnitude is checked.
  EXPECT_NEAR(std::fabs(c.normal[2]), 1.0, 1e-9);
  EXPECT_NEAR(c.merkez[0], 50.0, 1e-6);
  EXPECT_NEAR(c.merkez[1], 30.0, 1e-6);
  // The centre lies at half the plate thickness, 10 / 2 = 5 mm.
  EXPECT_NEAR(c.merkez[2], 5.0, 1e-6);
}

TEST(AraYuz, TekKatiVeKaynakSatirlari) {
  kmq::hesap::Sonuc r;
  EXPECT_EQ(hata_metni([&] {
              ara_yuz_bileskesi(r, {1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
            }),
            "Ara yüz yükü montaj hesabından alınır (birden çok katılı hesap).");
  AraYuzYuku y;
  y.normal = {0, 0, 1};
  y.u = {1, 0, 0};
  y.merkez = {12.5, -3, 40.25};
  // The solids are printed in the order given, 3 before 2. Numbers use a decimal comma, so the
  // components are separated by semicolons.
  auto s = yuk_kaynagi_satirlari("a.velk", {3, 2}, y);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].second,
            "montaj hesabından (a.velk): bir yandaki katıların (3, 2) öbürlerine bağlarla aktardığı kuvvet "
            "ve moment (ara yüz bileşkesi)");
  EXPECT_EQ(s[1].second, "(0,000; 0,000; 1,000) / (1,000; 0,000; 0,000) — n öbür taraftan kümeye doğru");
  EXPECT_EQ(s[2], (std::pair<std::string, std::string>{"Bağlantı merkezi",
                                                       "(12,500; -3,000; 40,250) mm (ara yüz düzleminde)"}));
}

TEST(TorkTablosu, OkumaVeOnbellek) {
  // The first two rows differ in μ by 5e-13 and both match 0.12. Their FM_N values, 40000 and 1,
  // show which one was returned.
  const std::string iyi =
      "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": [" + satir("M12", "8.8", 0.1200000000005, "alti_kose") + ", " +
      satir("M12", "8.8", 0.12, "alti_kose", 1.0) + ", " + satir("M12", "8.8", 0.08, "imbus") + "]}";
  fs::path p = gecici_dosya("iyi.json", iyi);
  const kmq::json::Nesne* t = tork_tablosu(p.string());
  ASSERT_TRUE(t);
  const kmq::json::Nesne& r = tork_satiri("m12", "8,8", 0.12, "alti_kose", t);
  EXPECT_EQ(r.bul("FM_N")->sayi(), 40000.0);  // the first of two equal rows
  // Comparing addresses shows that the lookup returns a reference into the cached table, not a
  // copy, and that other spellings of the size reach the same row.
  EXPECT_EQ(&tork_satiri("12", "8.8", 0.12, "alti_kose", t), &r);
  EXPECT_EQ(&tork_satiri(" M12 ", "8.8", 0.12, "alti_kose", t), &r);
  // Removed after the first read: still served from the cache.
  fs::remove(p);
  EXPECT_EQ(tork_tablosu(p.string()), t);

  // The μ list includes 0.08 although that row has another head type. The two nearly equal values
  // are both listed and print alike. 0.121 must not match 0.12.
  EXPECT_EQ(hata_metni([&] { tork_satiri("M12", "8.8", 0.121, "alti_kose", t); }),
            "Tabloda yok: M12 8.8, μ 0.121, altı köşe baş (μ: 0.08, 0.12, 0.12; sınıflar 8.8 / 10.9 / 12.9; "
            "imbus M18 / M22 / M27 / M33 / M39 yok).");
  // The head type is case-sensitive, and an unknown one is echoed as typed.
  EXPECT_EQ(hata_metni([&] {
              tork_satiri("M12", "8.8", 0.12, "ALTI_KOSE", t);
            }).rfind("Tabloda yok: M12 8.8, μ 0.12, ALTI_KOSE (", 0),
            0u);
  // With a table loaded, the size is checked before the rows are searched.
  EXPECT_EQ(hata_metni([&] { tork_satiri("M40", "8.8", 0.12, "alti_kose", t); }).rfind("Cıvata boyutu M40:", 0), 0u);

  const std::string BOS =
      "Tabloda yok: M12 9.8, μ 0.12, altı köşe baş (μ: ; sınıflar 8.8 / 10.9 / 12.9; imbus M18 / M22 / M27 / M33 / M39 "
      "yok).";
  fs::path bos = gecici_dosya("bos.json", "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": []}");
  EXPECT_EQ(hata_metni([&] { tork_satiri("M12", "9.8", 0.12, "alti_kose", tork_tablosu(bos.string())); }), BOS);
}

// Incomplete rows are skipped one by one; the good rows of the same table stay usable.
TEST(TorkTablosu, EksikSatirAtlanir) {
  // Three bad rows: missing fields, a number in place of an object, and a negative preload. The
  // last has the same key as the good row after it, so the lookup finds 2.0 only if the bad one is
  // really dropped.
  const std::string t_metni = "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": [{\"boyut\": \"M12\"}, 7, " +
                              satir("M12", "8.8", 0.12, "imbus", -5.0) + ", " +
                              satir("M12", "8.8", 0.12, "imbus", 2.0) + ", " + satir("M16", "8.8", 0.12, "alti_kose") +
                              "]}";
  const kmq::json::Nesne* t = tork_tablosu(gecici_dosya("eksik.json", t_metni).string());
  ASSERT_TRUE(t);
  EXPECT_EQ(tork_satiri("M12", "8.8", 0.12, "imbus", t).bul("FM_N")->sayi(), 2.0);
  EXPECT_TRUE(tork_satiri("M16", "8.8", 0.12, "alti_kose", t).bul("MA_Nm"));
  const std::string y =
      "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": [" + satir("M12", "8.8", 0.12, "imbus", -5.0) + "]}";
  // When the single matching row is unusable, the answer is the same as for a row that is absent.
  EXPECT_EQ(hata_metni([&] {
              tork_satiri("M12", "8.8", 0.12, "imbus", tork_tablosu(gecici_dosya("yalniz.json", y).string()));
            }).rfind("Tabloda yok: M12 8.8, μ 0.12, ", 0),
            0u);
}

TEST(TorkTablosu, KullanilamayanDosyalarYokSayilir) {
  const std::string YOK = "Sıkma torku / ön yük tablosu (ORVIK TAVREL) bulunamadı: ön yükü elle girin.";
  int i = 0;
  // In turn: another format tag, no row list, a list of the wrong type, an array at the top, and
  // JSON cut off midway. Each yields a null pointer, not an exception.
  for (std::string icerik : {
           std::string("{\"bicim\": \"tavrel-tork-2\", \"satirlar\": []}"),
           std::string("{\"bicim\": \"tavrel-tork-1\"}"),
           std::string("{\"bicim\": \"tavrel-tork-1\", \"satirlar\": {}}"),
           std::string("[1, 2]"),
           std::string("{\"bicim\": \"tavrel-tork-1\", "),
       }) {
    // The counter gives each case its own path. With a shared one, the remembered failure of the
    // first case would answer for the rest and their content would never be read.
    fs::path p = gecici_dosya("kotu" + std::to_string(i++) + ".json", icerik);
    EXPECT_EQ(tork_tablosu(p.string()), nullptr) << icerik;
    // A file that appears later under a path that failed is not seen again.
    std::ofstream(p, std::ios::binary) << "{\"bicim\": \"tavrel-tork-1\", \"satirlar\": []}";
    EXPECT_EQ(tork_tablosu(p.string()), nullptr);
  }
  // No table: the missing-table message comes before any size check.
  fs::path yok = fs::temp_directory_path() / "kmq_civata_yok" / "civata_tork.json";
  ::setenv("KMQ_TORK_TABLOSU", yok.c_str(), 1);
  // With no table passed, the lookup goes through KMQ_TORK_TABLOSU. M40 would be refused as a
  // size, so getting YOK proves the order of the two checks.
  EXPECT_EQ(hata_metni([] { tork_satiri("M40", "8.8", 0.12); }), YOK);
  ::setenv("KMQ_TORK_TABLOSU", "", 1);
  EXPECT_EQ(tork_tablosu_yolu(), (kmq::platform::calistirilabilir_klasoru() / "veri" / "civata_tork.json").string());
  ::unsetenv("KMQ_TORK_TABLOSU");
}
