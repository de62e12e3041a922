// Bolted connections: sizes, classes, the bolt group check, the hole frame and the torque table.
#include "kmq/hesap/civata.h"

#include "kmq/hesap/civata_ic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/kayit.h"
#include "kmq/montaj/bag.h"
#include "kmq/montaj/kayit.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace kmq::civata {

namespace {

// Rounding noise between this value and zero is still set to 0 in dagit, but without raising the
// compression flag.
constexpr double BASMA_TOLERANSI = -1e-9;   // N: below it a bolt counts as in compression
constexpr double MU_TOLERANSI = 1e-9;       // torque-table friction coefficients
constexpr double PARALEL_TOLERANSI = 1e-9;  // mm: u axis along n, coinciding holes
constexpr double INF = std::numeric_limits<double>::infinity();
// Physical ranges of the input: forces and preload N, moments N·mm, bolt positions mm (the
// largest STEP coordinate), the interface's friction coefficient.
constexpr double EN_BUYUK_KUVVET_N = 1e9;
constexpr double EN_KUCUK_ON_YUK_N = 1.0;
constexpr double EN_BUYUK_MOMENT_NMM = 1e12;
constexpr double EN_BUYUK_KONUM_MM = 1e9;
constexpr std::pair<double, double> MU_ARALIGI{0.01, 1.0};    // [alt, üst)
constexpr std::pair<double, double> GAMMA_ARALIGI{1.0, 2.0};  // partial factors γ_M2, γ_M3: [alt, üst]

const std::string SONLU_DEGIL = "Cıvata yükleri, konumları, ön yük ve μ sonlu sayı olmalı.";
const std::string KATSAYI = "γ_M2, γ_M3 ve k_s sıfırdan büyük olmalı.";
// Built at start-up from the three limits above, so changing a limit changes the sentence with it.
const std::string ARALIK_DISI = "Cıvata kuvvetleri ve ön yük en çok " + metin::bin_ayrac(EN_BUYUK_KUVVET_N) +
                                " N, momentleri en çok " + metin::bin_ayrac(EN_BUYUK_MOMENT_NMM) +
                                " N·mm, konumları en çok " + metin::bin_ayrac(EN_BUYUK_KONUM_MM) + " mm olabilir.";
const std::string NORMAL_SIFIR = "Cıvata ekseni (normal) sıfır olamaz.";
const std::string TABLO_YOK = "Sıkma torku / ön yük tablosu (ORVIK TAVREL) bulunamadı: ön yükü elle girin.";

// Brings a class to the spelling used as a key: " 10,9 " becomes "10.9". SINIFLAR, alfa_v and the
// torque table rows are all compared by exact text, so a class typed by the user has to pass
// through here first.
std::string sinif_anahtari(std::string_view sinif) {
  std::string s = metin::strip(sinif);
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

std::string boyut_listesi() {
  std::string s;
  for (const auto& [d, P] : HATVE) {
    if (!s.empty()) s += ", ";
    s += "M" + std::to_string(d);
  }
  return s;
}

std::string sinif_listesi() {
  std::string s;
  for (auto k : SINIFLAR) {
    if (!s.empty()) s += ", ";
    s += k;
  }
  return s;
}

double nokta(const Vek3& a, const Vek3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The order of the arguments fixes the sign of the result; with n and u perpendicular unit
// vectors, capraz(n, u) completes the right-handed frame u, v, n on which the moment signs of this
// file rest.
Vek3 capraz(const Vek3& a, const Vek3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vek3 fark(const Vek3& a, const Vek3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vek3 olcekle(const Vek3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double boy(const Vek3& a) { return std::sqrt(nokta(a, a)); }

// A finite positive number of a table row, else absent.
std::optional<double> pozitif_sayi(const json::Nesne& satir, std::string_view anahtar) {
  // A missing key, a value of another type, NaN, infinity, zero and a negative number all end as
  // absent, so callers have a single case to test.
  const json::Deger* d = satir.bul(anahtar);
  if (!d || !d->sayi_mi()) return std::nullopt;
  double x = d->sayi();
  if (!std::isfinite(x) || !(x > 0.0)) return std::nullopt;
  return x;
}

// A row counts as complete with three texts, two finite numbers and three numbers above zero. muG
// and MA_Nm may be zero here, while FM_N, As and Rp02 may not, because hesapla uses them as
// preload, area and yield strength.
bool satir_tam_mi(const json::Deger& d) {
  if (!d.nesne_mi()) return false;
  const json::Nesne& s = d.nesne();
  for (auto k : {"boyut", "sinif", "bas"}) {
    const json::Deger* x = s.bul(k);
    if (!x || !x->metin_mi()) return false;
  }
  for (auto k : {"muG", "MA_Nm"}) {
    const json::Deger* x = s.bul(k);
    if (!x || !x->sayi_mi() || !std::isfinite(x->sayi())) return false;
  }
  for (auto k : {"FM_N", "As", "Rp02"})
    if (!pozitif_sayi(s, k)) return false;
  return true;
}

}  // namespace

// An unknown key comes back as the argument itself, which is a view: the result may then not
// outlive the text that was passed in.
std::string_view kanit_adi(std::string_view anahtar) {
  for (const auto& [k, ad] : KANIT_ADLARI)
    if (k == anahtar) return ad;
  return anahtar;
}

// Falls back to the argument in the same way as kanit_adi, with the same limit on its lifetime.
std::string_view bas_adi(std::string_view anahtar) {
  for (const auto& [k, ad] : BAS_ADLARI)
    if (k == anahtar) return ad;
  return anahtar;
}

// Compares the text as it stands, without trimming or replacing a comma. hesapla therefore passes
// the key from sinif_anahtari and not the raw class.
double alfa_v(std::string_view sinif) {
  for (const auto& [k, a] : ALFA_V)
    if (k == sinif) return a;
  throw CivataHatasi("Cıvata sınıfı " + std::string(sinif) + ": " + sinif_listesi() +
                     " (paslanmaz A2 / A4 bu sürümde yok).");
}

// ---- records

std::pair<std::string, double> CivataSonuc::en_buyuk() const {
  // Starting at -1 lets a ratio of 0 win, so an unloaded bolt still names a check. On equal ratios
  // the earlier check stays, and a bolt without ratios returns an empty name with -1.
  std::pair<std::string, double> en{"", -1.0};
  for (const auto& [k, o] : kullanim)
    if (o > en.second) en = {k, o};
  return en;
}

Belirleyici Sonuc::belirleyici() const {
  // The strict comparison keeps the first of equal ratios, that is the lower bolt number and,
  // within a bolt, the check that was added first. An infinite ratio beats every finite one.
  Belirleyici b;
  for (const CivataSonuc& c : civatalar)
    for (const auto& [k, o] : c.kullanim)
      if (o > b.oran) b = {c.no, k, o};
  return b;
}

// ---- sizes and classes

std::pair<double, double> boyut_coz(std::string_view boyut) {
  std::string s = metin::strip(boyut);
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes of non-ASCII letters can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Drops every leading M, so "m12", "M12" and plain "12" give the same number. A text of only M
  // leaves an empty string for the conversion below.
  size_t bas = s.find_first_not_of('M');
  s = bas == std::string::npos ? std::string() : s.substr(bas);
  std::replace(s.begin(), s.end(), ',', '.');
  double d = 0.0;
  try {
    d = metin::sayiya(s);
  } catch (const std::invalid_argument&) {
    throw CivataHatasi("Cıvata boyutu anlaşılmadı: '" + std::string(boyut) + "' (ör. M12).");
  }
  // Only whole numbers are looked up: "12,0" passes as 12, while 12.5 falls through to the error
  // that lists the sizes. The pitch comes from the table and cannot be entered.
  if (std::isfinite(d) && d == std::floor(d))
    for (const auto& [cap, P] : HATVE)
      if (cap == d) return {d, P};
  throw CivataHatasi("Cıvata boyutu " + std::string(boyut) + ": yalnız iri diş metrik M3 … M36 (" + boyut_listesi() +
                     ").");
}

// Numbers are turned into text and take the same route as typed sizes, so one function decides
// what is accepted.
std::pair<double, double> boyut_coz(double boyut) { return boyut_coz(metin::kayan(boyut)); }
std::pair<double, double> boyut_coz(int64_t boyut) { return boyut_coz(metin::tam(boyut)); }

double gerilme_alani(double d, double P) {
  // The stress area is that of a circle whose diameter is the mean of the pitch diameter d2 and
  // the root diameter d3. With d = 12 and P = 1.75, d2 is 10.863 and d3 is 9.853, the mean is
  // 10.358 mm and the area about 84.3 mm².
  const double d2 = d - 0.6495 * P, d3 = d - 1.2269 * P;
  const double o = (d2 + d3) / 2.0;
  return M_PI / 4.0 * o * o;
}

std::pair<double, double> sinif_degerleri(std::string_view sinif) {
  const std::string k = sinif_anahtari(sinif);
  // This test has to come before the fallback below, which splits the key at its dot and converts
  // both halves without checking them again.
  if (std::find(SINIFLAR.begin(), SINIFLAR.end(), k) == SINIFLAR.end())
    throw CivataHatasi("Cıvata sınıfı " + std::string(sinif) + ": " + sinif_listesi() +
                       " (paslanmaz A2 / A4 bu sürümde yok).");
  // The material table has priority. Any failure of the lookup except lack of memory leads to the
  // nominal values, so a missing entry does not stop the check.
  try {
    malzeme::Malzeme m = malzeme::bul(k);
    return {m.Rm, m.Re};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // No table values: the nominal values of the class designation.
  }
  // The designation carries its own strengths: "10.9" splits into 10 and 9, giving 100 · 10 = 1000
  // MPa tensile strength and 1000 · 9 / 10 = 900 MPa yield strength.
  const size_t n = k.find('.');
  const double a = std::stod(k.substr(0, n)), b = std::stod(k.substr(n + 1));
  return {100.0 * a, 100.0 * a * b / 10.0};
}

std::pair<double, double> sinif_degerleri(double sinif) { return sinif_degerleri(metin::kayan(sinif)); }

// ---- the check

Dagilim dagit(const Baglanti& b) {
  const size_t n = b.konumlar.size();
  Dagilim s;
  if (n == 0) return s;
  // The centroid counts all bolts equally. The loads are taken to act there, and nothing in this
  // function moves them from another point, so the moments must already refer to the centroid.
  double cu = 0.0, cv = 0.0;
  for (const Cift& k : b.konumlar) {
    cu += k[0];
    cv += k[1];
  }
  cu /= static_cast<double>(n);
  cv /= static_cast<double>(n);
  std::vector<Cift> r(n);
  double J = 0.0, Iu = 0.0, Iv = 0.0, Iuv = 0.0;
  for (size_t i = 0; i < n; ++i) {
    r[i] = {b.konumlar[i][0] - cu, b.konumlar[i][1] - cv};
    // J is the polar sum for torsion. Iu sums squared v distances because a moment about u has its
    // lever along v, and Iv sums squared u distances; Iuv is nonzero when u and v are not
    // principal axes of the group.
    J += r[i][0] * r[i][0] + r[i][1] * r[i][1];
    Iu += r[i][1] * r[i][1];
    Iv += r[i][0] * r[i][0];
    Iuv += r[i][0] * r[i][1];
  }
  const double nb = static_cast<double>(n);
  // Direct shear is shared equally; the torsion part is added to it below as a vector, since its
  // direction differs from bolt to bolt.
  s.Q.assign(n, Cift{b.F_Q[0] / nb, b.F_Q[1] / nb});
  if (b.M_t != 0.0) {
    // J is zero for a single bolt or for bolts that all coincide. No lever exists then, and the
    // division below would fail.
    if (J <= 0.0)
      throw CivataHatasi("Burulma tek noktadaki cıvata(lar)la taşınamaz: cıvatalar ayrı noktalarda olmalı.");
    for (size_t i = 0; i < n; ++i) {
      // Each force is perpendicular to its radius and grows with it. Two bolts at u = ±50 mm under
      // M_t = 100000 N·mm have J = 5000 mm², so they get ±1000 N along v, a couple of 1000 · 100
      // N·mm.
      s.Q[i][0] += b.M_t * -r[i][1] / J;
      s.Q[i][1] += b.M_t * r[i][0] / J;
    }
  }
  s.A.assign(n, b.F_A / nb);
  // Both lever tests stand before the branches because the uncoupled branch divides by Iu and Iv.
  // They apply only to a moment that is present, so a row of bolts along u may still carry M_v.
  if (b.M_u != 0.0 && Iu <= 0.0)
    throw CivataHatasi("u ekseni çevresindeki eğilme bu cıvata dizilimiyle taşınamaz (cıvatalar u ekseni üzerinde).");
  if (b.M_v != 0.0 && Iv <= 0.0)
    throw CivataHatasi("v ekseni çevresindeki eğilme bu cıvata dizilimiyle taşınamaz (cıvatalar v ekseni üzerinde).");
  // u, v not principal axes of the group: the linear field a r_u + b r_v must carry both
  // moments together (sum r_v F = M_u, -sum r_u F = M_v), with the product of inertia.
  const double det = Iu * Iv - Iuv * Iuv;
  // The determinant vanishes when all bolts lie on one line, hence the limit relative to Iu · Iv,
  // which works at any bolt spacing. Only a coupled group that is not a line may divide by it.
  if ((b.M_u != 0.0 || b.M_v != 0.0) && Iuv != 0.0 && det > 1e-9 * Iu * Iv) {
    const double a = (-b.M_v * Iu - Iuv * b.M_u) / det, c = (Iv * b.M_u + Iuv * b.M_v) / det;
    // Bolts at (0, 0), (100, 0) and (0, 100) under M_u = 1000000 N·mm give a = 100 and c = 200,
    // hence -10000, 0 and 10000 N. The uncoupled formula would give -5000, -5000 and 10000 N and
    // bring in a moment of 500000 N·mm about v that was not applied.
    for (size_t i = 0; i < n; ++i) s.A[i] += a * r[i][0] + c * r[i][1];
  } else if ((b.M_u != 0.0 || b.M_v != 0.0) && Iuv != 0.0) {
    // All bolts on one slanted line d: forces k s_i (s_i = r_i . d) carry only the moment
    // across the line, k J (d_v, -d_u); the part along the line has no lever.
    const double du = std::sqrt(Iv / J), dv = std::copysign(std::sqrt(Iu / J), Iuv);
    // The product with the line direction is the moment component along the line. It has to vanish
    // relative to the whole moment; a rounding remainder is accepted, anything larger is refused.
    if (std::abs(b.M_u * du + b.M_v * dv) > 1e-9 * std::hypot(b.M_u, b.M_v))
      throw CivataHatasi(
          "Cıvataların dizildiği doğru çevresindeki eğilme bu cıvata dizilimiyle taşınamaz (cıvatalar bir doğru "
          "üzerinde).");
    // Bolts at (30, 40) and (-30, -40) give the direction (0.6, 0.8) and J = 5000. M_u = 80000 and
    // M_v = -60000 N·mm have no part along the line, k becomes 20 N/mm, and the bolts at distance
    // ±50 mm get ±1000 N.
    const double k = (b.M_u * dv - b.M_v * du) / J;
    for (size_t i = 0; i < n; ++i) s.A[i] += k * (r[i][0] * du + r[i][1] * dv);
  } else {
    // Without coupling the two moments superpose independently. A positive M_u pulls the bolts at
    // positive v, a positive M_v those at negative u, which matches the right-handed frame u, v,
    // n.
    if (b.M_u != 0.0)
      for (size_t i = 0; i < n; ++i) s.A[i] += b.M_u * r[i][1] / Iu;
    if (b.M_v != 0.0)
      for (size_t i = 0; i < n; ++i) s.A[i] -= b.M_v * r[i][0] / Iv;
  }
  // Compression is judged only after the axial force and both moments are summed, since a share
  // that is negative by itself may be outweighed. Setting a bolt to 0 leaves the others as they
  // are, so the sum of the forces can then exceed F_A.
  for (double& a : s.A) {
    if (a < BASMA_TOLERANSI) s.basma = true;
    if (a < 0.0) a = 0.0;
  }
  return s;
}

// The connection is taken by non-const reference because an empty preload is filled in from the
// torque table row; the caller sees that value afterwards.
Sonuc hesapla(Baglanti& b) {
  if (b.konumlar.empty()) throw CivataHatasi("En az bir cıvata konumu gerekli.");
  const auto [d, P] = boyut_coz(b.boyut);
  auto [f_ub, f_yb] = sinif_degerleri(b.sinif);
  const std::string anahtar = sinif_anahtari(b.sinif);
  // Both counts multiply resistances that later stand in a denominator, so zero would make the
  // ratios meaningless.
  if (b.kesme_duzlemi < 1 || b.surtunme_yuzeyi < 1)
    throw CivataHatasi("Kesme düzlemi ve sürtünme yüzeyi sayısı en az 1 olmalı.");
  // Non-finite numbers would run through every ratio and pass as "holds".
  bool sonlu = std::isfinite(b.F_A) && std::isfinite(b.F_Q[0]) && std::isfinite(b.F_Q[1]) && std::isfinite(b.M_t) &&
               std::isfinite(b.M_u) && std::isfinite(b.M_v) && (!b.on_yuk || std::isfinite(*b.on_yuk)) &&
               (!b.mu || std::isfinite(*b.mu));
  for (const Cift& k : b.konumlar) sonlu = sonlu && std::isfinite(k[0]) && std::isfinite(k[1]);
  if (!sonlu) throw CivataHatasi(SONLU_DEGIL);
  // The preload is compared only with the upper limit here. Zero and negative values pass this
  // line and get their own sentence further down.
  bool aralikta = std::fabs(b.F_A) <= EN_BUYUK_KUVVET_N && std::fabs(b.F_Q[0]) <= EN_BUYUK_KUVVET_N &&
                  std::fabs(b.F_Q[1]) <= EN_BUYUK_KUVVET_N && (!b.on_yuk || *b.on_yuk <= EN_BUYUK_KUVVET_N);
  for (double m : {b.M_t, b.M_u, b.M_v}) aralikta = aralikta && std::fabs(m) <= EN_BUYUK_MOMENT_NMM;
  for (const Cift& k : b.konumlar)
    aralikta = aralikta && std::fabs(k[0]) <= EN_BUYUK_KONUM_MM && std::fabs(k[1]) <= EN_BUYUK_KONUM_MM;
  if (!aralikta) throw CivataHatasi(ARALIK_DISI);
  // The negated comparison also catches NaN, which is neither above zero nor below it.
  for (double g : {b.gamma_M2, b.gamma_M3, b.k_s})
    if (!(g > 0.0) || !std::isfinite(g)) throw CivataHatasi(KATSAYI);
  // A factor far from the standard's 1.25 divides the resistances into nonsense, or makes a tiny
  // resistance look ample.
  for (double g : {b.gamma_M2, b.gamma_M3})
    if (g < GAMMA_ARALIGI.first || g > GAMMA_ARALIGI.second)
      throw CivataHatasi("γ_M2 ve γ_M3 " + metin::sayi(GAMMA_ARALIGI.first, 0) + " ile " +
                         metin::sayi(GAMMA_ARALIGI.second, 0) + " arasında olmalı.");
  if (b.on_yuk && *b.on_yuk <= 0.0)
    throw CivataHatasi("Ön yük sıfırdan büyük olmalı (ön yüksüz bağlantıda boş bırakın).");
  // Below a newton the ratios that divide by it run to hundreds of digits or to no end.
  if (b.on_yuk && *b.on_yuk < EN_KUCUK_ON_YUK_N)
    throw CivataHatasi("Ön yük en az " + metin::sayi(EN_KUCUK_ON_YUK_N, 0) + " N olmalı.");
  if (b.mu && !(*b.mu >= MU_ARALIGI.first && *b.mu < MU_ARALIGI.second))
    throw CivataHatasi("Sürtünme katsayısı " + metin::sayi(MU_ARALIGI.first, 2) + " ile " +
                       metin::sayi(MU_ARALIGI.second, 0) + " arasında olmalı.");

  double A_s = gerilme_alani(d, P);
  if (b.tork) {
    // The row replaces the computed stress area and the yield strength, while f_ub stays that of
    // the class. FM_N is required only when no preload was entered, because an entered preload
    // takes precedence over the table.
    const auto As = pozitif_sayi(*b.tork, "As"), Rp = pozitif_sayi(*b.tork, "Rp02");
    const auto FM = pozitif_sayi(*b.tork, "FM_N");
    if (!As || !Rp || (!b.on_yuk && !FM))
      throw CivataHatasi("Tork tablosu satırı eksik: As, Rp02 ve FM_N sıfırdan büyük sayı olmalı.");
    A_s = *As;
    f_yb = *Rp;
    if (!b.on_yuk) b.on_yuk = *FM;
  }
  // With threads in the shear plane the smaller stress area carries the shear, otherwise the full
  // shank. For d = 12 mm that is about 84.3 against 113.1 mm².
  const double A = b.kesme_disli ? A_s : M_PI * d * d / 4.0;
  const double F_t_Rd = 0.9 * f_ub * A_s / b.gamma_M2;
  const double F_v_Rd = alfa_v(anahtar) * f_ub * A / b.gamma_M2;
  // This preload follows from the bolt strength and is independent of the entered on_yuk. With
  // f_ub = 800 MPa and 84.3 mm² it is about 47.2 kN; the kayma_en ratio uses it, while
  // kayma_on_yuk uses the entered value.
  const double F_p_C = 0.7 * f_ub * A_s;

  Sonuc s;
  s.d = d;
  s.P = P;
  s.A_s = A_s;
  s.A_kesme = A;
  s.f_ub = f_ub;
  s.f_yb = f_yb;
  s.F_t_Rd = F_t_Rd;
  s.F_v_Rd = F_v_Rd;
  s.F_p_C = F_p_C;

  const Dagilim dg = dagit(b);
  if (dg.basma)
    s.uyarilar.push_back(
        "Eğilmede bazı cıvatalar basmada çıktı: 0 alındı (levhalar birbirine dayanır); dağılım "
        "rijit levha varsayımıyla yaklaşık.");
  const double ns = static_cast<double>(b.kesme_duzlemi);
  const double ny = static_cast<double>(b.surtunme_yuzeyi);
  for (size_t i = 0; i < b.konumlar.size(); ++i) {
    CivataSonuc c;
    // Bolt numbers start at 1 and follow the order of the entered positions, so a message can be
    // traced back to its input row.
    c.no = static_cast<int64_t>(i) + 1;
    c.konum = b.konumlar[i];
    c.F_A = dg.A[i];
    c.F_Q = std::hypot(dg.Q[i][0], dg.Q[i][1]);
    // F_v_Rd holds for one shear plane, so the resistance is multiplied by the number of planes.
    const double kesme = c.F_Q / (ns * F_v_Rd);
    c.kullanim.emplace_back("cekme", c.F_A / F_t_Rd);
    c.kullanim.emplace_back("kesme", kesme);
    // Tension enters the interaction reduced by 1.4. A tension ratio of 1.0 with a shear ratio of
    // 0.3 gives 0.3 + 0.714 = 1.014 and fails, although neither exceeds 1 alone.
    c.kullanim.emplace_back("birlesik", kesme + c.F_A / (1.4 * F_t_Rd));
    if (b.mu) {
      const double F_s_Rd = b.k_s * ny * *b.mu * (F_p_C - 0.8 * c.F_A) / b.gamma_M3;
      // Tension can use up the whole clamping force. A zero or negative resistance becomes an
      // infinite ratio, since a negative ratio would look harmless and lose against every other
      // one in belirleyici.
      c.kullanim.emplace_back("kayma_en", F_s_Rd <= 0.0 ? INF : c.F_Q / F_s_Rd);
    }
    if (b.on_yuk) {
      const double FV = *b.on_yuk;
      // The full external tension is added to the preload, with no part of it credited to the
      // unloading of the plates. Above 1 the stress in the bolt exceeds its yield strength.
      c.kullanim.emplace_back("gerilme", (FV + c.F_A) / (A_s * f_yb));
      c.kullanim.emplace_back("acilma", c.F_A / FV);
      if (b.mu) {
        // What remains of the preload after the external tension holds the joint by friction. With
        // 40000 N preload, 10000 N tension, μ = 0.2 and one surface, 6000 N can be held, so 3000 N
        // of shear gives 0.5.
        const double kalan = FV - c.F_A;
        c.kullanim.emplace_back("kayma_on_yuk", kalan <= 0.0 ? INF : c.F_Q / (*b.mu * ny * kalan));
      }
    }
    s.civatalar.push_back(std::move(c));
  }
  if (!b.on_yuk)
    s.uyarilar.push_back("Ön yük verilmedi: yalnız ön yüksüz dirençler (çekme, kesme, birleşik) denetlendi.");
  else if (*b.on_yuk > 0.9 * f_yb * A_s)
    s.uyarilar.push_back("Ön yük cıvatanın akma kuvvetinin %90'ını aşıyor: sıkmada burulmayla birlikte akabilir.");
  s.uyarilar.push_back("Ezilme (levha kalınlığı, kenar uzaklığı), zımbalama ve kaldıraç etkisi denetlenmedi.");
  // Evaluated after all bolts are stored, because the governing check is searched over the whole
  // group. A ratio of exactly 1 still passes without a warning.
  const Belirleyici bl = s.belirleyici();
  if (bl.oran > 1.0) {
    const std::string oran = std::isinf(bl.oran) ? "inf" : metin::sayi_oran(bl.oran, 2);
    s.uyarilar.push_back("CIVATA BAĞLANTISI: cıvata " + std::to_string(bl.no) + ", " +
                         std::string(kanit_adi(bl.kanit)) + " kullanım oranı " + oran +
                         " > 1 — bağlantı bu yükü taşımaz.");
  }
  // Copied at the end so that the stored connection holds the preload that was really used,
  // including one taken from the table row.
  s.baglanti = b;
  return s;
}

// ---- hole frame

std::vector<Cift> duzlem_konumlari(const std::vector<Vek3>& noktalar, const Vek3& merkez, const Vek3& normal,
                                   const Vek3& u_ekseni) {
  const double nb = boy(normal);
  // Written as a negation so that a NaN length is refused together with zero.
  if (!(nb > 0.0)) throw CivataHatasi(NORMAL_SIFIR);
  const Vek3 n = olcekle(normal, 1.0 / nb);
  // Removes the part of the given axis along n, so the caller may pass a direction that is only
  // roughly in the plane. If nearly nothing remains, the direction in the plane is undefined and
  // the call is refused.
  Vek3 u = fark(u_ekseni, olcekle(n, nokta(u_ekseni, n)));
  const double ub = boy(u);
  if (!(ub >= PARALEL_TOLERANSI)) throw CivataHatasi("u ekseni cıvata eksenine (normal) paralel olamaz.");
  u = olcekle(u, 1.0 / ub);
  const Vek3 v = capraz(n, u);
  std::vector<Cift> k;
  k.reserve(noktalar.size());
  for (const Vek3& x : noktalar) {
    // Only the u and v components are kept; a distance from the plane along n has no effect on the
    // result.
    const Vek3 d = fark(x, merkez);
    k.push_back({nokta(d, u), nokta(d, v)});
  }
  return k;
}

Cerceve delik_cercevesi(const std::vector<ag::Kati>& katilar, const std::vector<std::pair<int64_t, int64_t>>& yuzler,
                        const DelikOkuyucu& oku) {
  Cerceve c;
  std::vector<Vek3> eksenler, noktalar;
  for (const auto& [k, y] : yuzler) {
    // Solids and faces are numbered from 1. The tests run from left to right, so the face count is
    // read only once the solid number is known to exist.
    if (k < 1 || k > static_cast<int64_t>(katilar.size()) || y < 1 ||
        y > static_cast<int64_t>(katilar[k - 1].yuzler.size()))
      throw CivataHatasi("Yüz yok: katı " + std::to_string(k) + ", yüz " + std::to_string(y) + ".");
    const std::optional<DelikEkseni> g = oku(katilar[k - 1], y);
    if (!g) {
      // A face without a usable axis is recorded and passed over. The positions can therefore be
      // fewer than the selected faces, and their order is that of the accepted ones.
      c.atlanan.emplace_back(k, y);
      continue;
    }
    Vek3 e = g->eksen;
    // Two parallel holes may report opposite axis directions. Turning each one towards the first
    // keeps them from cancelling: (0, 0, 1) and (0, 0, -1) would otherwise sum to zero and end in
    // the error for a missing normal.
    if (!eksenler.empty() && nokta(e, eksenler.front()) < 0.0) e = olcekle(e, -1.0);
    eksenler.push_back(e);
    noktalar.push_back(g->nokta);
  }
  if (eksenler.empty()) throw CivataHatasi("Delik (silindir) yüzlerini seçin: her cıvata için bir delik.");
  Vek3 n{0.0, 0.0, 0.0};
  for (const Vek3& e : eksenler)
    for (int j = 0; j < 3; ++j) n[j] += e[j];
  const double nb = boy(n);
  if (!(nb > 0.0)) throw CivataHatasi(NORMAL_SIFIR);
  n = olcekle(n, 1.0 / nb);
  const Vek3 p0 = noktalar.front();
  Vek3 m{0.0, 0.0, 0.0};
  for (const Vek3& p : noktalar) {
    // The hole points can lie at different depths. Each is moved along n into the plane through
    // the first point, so that the centre and the distances between bolts are measured in one
    // plane.
    const Vek3 P = fark(p, olcekle(n, nokta(fark(p, p0), n)));
    c.noktalar.push_back(P);
    for (int j = 0; j < 3; ++j) m[j] += P[j];
  }
  c.merkez = olcekle(m, 1.0 / static_cast<double>(c.noktalar.size()));
  // The u axis runs from the first hole to the second, which makes it depend on the order of
  // selection. The global x axis serves for a single hole or two coinciding ones.
  Vek3 u{1.0, 0.0, 0.0};
  if (c.noktalar.size() >= 2) {
    const Vek3 f = fark(c.noktalar[1], c.noktalar[0]);
    if (boy(f) > PARALEL_TOLERANSI) u = f;
  }
  // Mainly for the x axis fallback: if the bolts themselves point along x, nothing of it remains
  // in the plane and y is used.
  if (boy(fark(u, olcekle(n, nokta(u, n)))) < PARALEL_TOLERANSI) u = {0.0, 1.0, 0.0};
  c.normal = n;
  c.u = u;
  c.konumlar = duzlem_konumlari(c.noktalar, c.merkez, n, u);
  return c;
}

Cerceve delik_cercevesi(const std::vector<ag::Kati>& katilar, const std::vector<std::pair<int64_t, int64_t>>& yuzler) {
  return delik_cercevesi(katilar, yuzler, [](const ag::Kati& k, int64_t y) {
    const ag::YuzGeometrisi g = ag::yuz_geometrisi(k, y);
    std::optional<DelikEkseni> e;
    // A face counts as a hole only if it has both an axis and a radius; all others come back empty
    // and land in atlanan.
    if (g.eksen && g.yaricap) e = DelikEkseni{*g.eksen, g.nokta};
    return e;
  });
}

// ---- interface load

namespace {

// Stored bond areas, volumes and stiffnesses against the rebuilt ones, share of the larger.
constexpr double BAG_TOLERANSI = 1e-06;

// Being noreturn, it lets the callers go on after a check or a catch block as if the value were
// valid.
[[noreturn]] void kayit_bozuk(const std::string& neden) {
  throw hesap_dosyasi::HesapDosyasiHatasi(hesap_dosyasi::BOZUK + neden);
}

// The bonds built again from the stored pairs are the bonds the stored summaries describe: the
// same pairs, faces and point counts (a pair emptied, doubled or with its faces exchanged bonds
// other points, or none).
void baglar_denetle(const std::vector<montaj::BagOzeti>& kurulan, const std::vector<montaj::BagOzeti>& kayitli) {
  // Summaries are compared by position, so the rebuilt bonds must come out in the same order as
  // the stored ones. A differing count ends the comparison before any element is read.
  bool ayni = kurulan.size() == kayitli.size();
  for (size_t i = 0; ayni && i < kurulan.size(); ++i) {
    const montaj::BagOzeti &a = kurulan[i], &b = kayitli[i];
    ayni = a.kole == b.kole && a.ana == b.ana && a.ic_ice == b.ic_ice && a.kole_yuzler == b.kole_yuzler &&
           a.ana_yuzler == b.ana_yuzler && a.nokta == b.nokta && a.bagli_nokta == b.bagli_nokta;
  }
  if (!ayni) kayit_bozuk("kayıtlı temaslardan kurulan bağlar kayıtlı bağ özetlerine uymuyor");
}

// The same bonds have the stored areas, volumes and stiffnesses (an edited summary is not the bond).
void bag_degerleri_denetle(const std::vector<montaj::BagOzeti>& kurulan, const std::vector<montaj::BagOzeti>& kayitli) {
  // The difference is measured against the larger magnitude, so two zeros agree. A NaN makes the
  // comparison false and is therefore reported as a mismatch.
  const auto yakin = [](double a, double b) {
    return std::abs(a - b) <= BAG_TOLERANSI * std::max(std::abs(a), std::abs(b));
  };
  for (size_t i = 0; i < kurulan.size() && i < kayitli.size(); ++i) {
    const montaj::BagOzeti &a = kurulan[i], &b = kayitli[i];
    if (!(yakin(a.alan_cad_mm2, b.alan_cad_mm2) && yakin(a.hacim_mm3, b.hacim_mm3) && yakin(a.k_N_mm3, b.k_N_mm3) &&
          yakin(a.bagli_alan_mm2, b.bagli_alan_mm2) && a.dikey_max_mm.has_value() == b.dikey_max_mm.has_value() &&
          (!a.dikey_max_mm || yakin(*a.dikey_max_mm, *b.dikey_max_mm))))
      kayit_bozuk("bağ özeti " + std::to_string(i + 1) +
                  ": kayıtlı alan, hacim ya da katılık kayıtlı temaslardan kurulan bağınkine uymuyor");
  }
}

// The stored loads, reactions and displacements belong together: the loads of the stored
// conditions sum to the stored total, the stored reactions balance it, and the displacements solve
// the stored model (the residual of the bonded system at the free degrees of freedom small beside
// the loads, the reactions it gives the stored ones). A file edited consistently in the modulus,
// the stresses and the displacements together cannot be told from a real result.
void denge_denetle(const hesap::Sonuc& r, const montaj::Model& m, const Seyrek& Kp, const Vektor& uu) {
  if (!r.toplam_yuk.allFinite() || !r.tepki.allFinite()) kayit_bozuk("toplam yük ya da tepki sonlu değil");
  Vektor f;
  Maske sabit;
  const montaj::Model::Matrisler km = m.kur();
  // A condition that cannot be applied to the mesh points to a damaged record here, not to wrong
  // user input, so the exception is translated into the file error.
  try {
    f = sinir::yuk_vektoru(r.ag, r.girdi.yukler, km.M, m.yuz_sayisi);
    sabit = sinir::sabit_sd(r.ag, r.girdi.sabitler, m.yuz_sayisi).first;
  } catch (const std::invalid_argument&) {
    kayit_bozuk("kayıtlı koşullar ağa uygulanamıyor (sonlu olmayan değer ya da ağda olmayan yüz)");
  }
  if (!f.allFinite()) kayit_bozuk("kayıtlı yükler sonlu değil");
  const Eigen::Index n = f.size() / 3;
  double olcek = 0.0;
  // The scale sums the lengths of the nodal forces instead of taking the length of their sum. Two
  // opposite loads of 500 N have a total of zero but a scale of at least 1000 N if they act on
  // different nodes, so the tolerances below keep a meaning.
  for (Eigen::Index i = 0; i < n; ++i) olcek += f.segment<3>(3 * i).norm();
  if (!(olcek > 0.0)) kayit_bozuk("kayıtlı yükler sıfır");
  const Nokta3 toplam = sinir::toplam_yuk(f);
  if (!((toplam - r.toplam_yuk).norm() <= hesap_dosyasi::YUK_TOLERANSI * olcek))
    kayit_bozuk("kayıtlı toplam yük kayıtlı yüklerden çıkmıyor");
  if (!((r.tepki + r.toplam_yuk).norm() <= hesap_dosyasi::DENGE_TOLERANSI * olcek))
    kayit_bozuk("kayıtlı tepkiler yüklerle dengede değil");
  // At a free degree of freedom this residual should be close to zero; at a held one it is the
  // force that the support has to supply.
  const Vektor artik = km.K * uu + Kp * uu - f;
  Nokta3 tepki = Nokta3::Zero();
  double serbest = 0.0;
  for (Eigen::Index i = 0; i < n; ++i) {
    bool tutulu = false;
    for (int j = 0; j < 3; ++j)
      if (sabit(3 * i + j)) {
        tutulu = true;
      } else {
        serbest += artik(3 * i + j) * artik(3 * i + j);
      }
    // For a node held in at least one direction all three components are taken, so the sum can be
    // compared with the stored reaction as a vector.
    if (tutulu) tepki += artik.segment<3>(3 * i);
  }
  if (!(std::sqrt(serbest) <= hesap_dosyasi::DENGE_TOLERANSI * olcek) ||
      !((tepki - r.tepki).norm() <= hesap_dosyasi::DENGE_TOLERANSI * olcek))
    kayit_bozuk("kayıtlı yer değiştirmeler kayıtlı yükleri ve bağları taşımıyor");
}

}  // namespace

AraYuzYuku ara_yuz_bileskesi(const hesap::Sonuc& r, const std::vector<int64_t>& kume, const Vek3& merkez,
                             const Vek3& normal, const Vek3& u_ekseni) {
  if (!r.montaj) throw CivataHatasi("Ara yüz yükü montaj hesabından alınır (birden çok katılı hesap).");
  const montaj::Bilgi& b = *r.montaj;
  // Sorted and without duplicates, because the range test reads only the ends, membership uses a
  // binary search, and a repeated number must not make the cluster look like the whole assembly.
  std::vector<int64_t> k = kume;
  std::sort(k.begin(), k.end());
  k.erase(std::unique(k.begin(), k.end()), k.end());
  const int64_t N = static_cast<int64_t>(b.katilar.size());
  if (k.empty() || k.front() < 1 || k.back() > N)
    throw CivataHatasi("Küme katıları 1 … " + std::to_string(N) + " arasında olmalı.");
  // With all solids in the cluster the other side would have no nodes, and its mean position below
  // would divide by zero.
  if (static_cast<int64_t>(k.size()) == N)
    throw CivataHatasi("Küme bütün katıları içeriyor: ara yüz yok (öbür taraf boş).");
  const double nb = boy(normal);
  if (!(nb > 0.0) || !std::isfinite(nb)) throw CivataHatasi(NORMAL_SIFIR);
  // The offsets hold one entry more than there are solids, and the last one is the node count. The
  // loops below index displacements, coordinates and mask by this common count.
  const Eigen::Index nd = r.ag.dugum.rows();
  if (r.u.rows() != nd || b.dugum_ofset.size() != static_cast<size_t>(N) + 1 ||
      static_cast<Eigen::Index>(b.dugum_ofset.back()) != nd)
    throw CivataHatasi("Montaj sonucu ile ağ uyuşmuyor: ara yüz yükü hesaplanamadı.");
  Vek3 n = olcekle(normal, 1.0 / nb);
  Vek3 u = fark(u_ekseni, olcekle(n, nokta(u_ekseni, n)));
  const double ub = boy(u);
  if (!(ub >= PARALEL_TOLERANSI)) throw CivataHatasi("u ekseni cıvata eksenine (normal) paralel olamaz.");
  u = olcekle(u, 1.0 / ub);

  // The bond matrix is built again from the stored meshes, materials and contacts. The checks that
  // follow tie it to the stored summaries and displacements before any force is taken from it.
  const montaj::Model m(b.katilar, b.aglar, b.malzemeler);
  const montaj::BagSonucu bs = montaj::bag_kur(m, b.temaslar, b.ic_ice);
  if (bs.Kp.rows() != 3 * nd) throw CivataHatasi("Montaj sonucu ile ağ uyuşmuyor: ara yüz yükü hesaplanamadı.");
  baglar_denetle(bs.ozetler, b.baglar);
  Vektor uu(3 * nd);
  // Puts the displacement table into solver order, in which component j of node i stands at 3i +
  // j.
  for (Eigen::Index i = 0; i < nd; ++i)
    for (int j = 0; j < 3; ++j) uu(3 * i + j) = r.u(i, j);
  denge_denetle(r, m, bs.Kp, uu);
  bag_degerleri_denetle(bs.ozetler, b.baglar);
  const auto kumede = [&k](int64_t no) { return std::binary_search(k.begin(), k.end(), no); };
  bool ara_yuz = false;
  // A bond counts only if it has bonded points and exactly one of its two solids belongs to the
  // cluster.
  for (const montaj::BagOzeti& o : bs.ozetler) ara_yuz |= o.bagli_nokta > 0 && kumede(o.kole) != kumede(o.ana);
  if (!ara_yuz)
    throw CivataHatasi(
        "Küme öbür katılara bağlı değil: montajda kümeden dışarı bağlı ara yüz yok, ara yüz yükü "
        "hesaplanamadı.");
  // Multiplying by the bond matrix alone leaves out the elastic forces inside the solids. On a
  // cluster node the result is the force it passes into the bonds, so a cluster pulled away from
  // the rest gives a positive force along n.
  const Vektor f = bs.Kp * uu;

  std::vector<char> maske(static_cast<size_t>(nd), 0);
  for (int64_t kn : k) {
    const auto [a, z] = b.dilim(kn);
    // The node range of a solid excludes its end index, so neighbouring solids do not share a node
    // in the mask.
    for (int64_t i = a; i < z; ++i) maske[static_cast<size_t>(i)] = 1;
  }
  Vek3 ic{0, 0, 0}, dis{0, 0, 0};
  double n_ic = 0, n_dis = 0;
  for (Eigen::Index i = 0; i < nd; ++i) {
    const Vek3 x{r.ag.dugum(i, 0), r.ag.dugum(i, 1), r.ag.dugum(i, 2)};
    Vek3& t = maske[i] ? ic : dis;
    for (int j = 0; j < 3; ++j) t[j] += x[j];
    (maske[i] ? n_ic : n_dis) += 1.0;
  }
  // Points from the mean node position of the rest to that of the cluster. It is used only for its
  // sign along n, so an uneven mesh density matters little unless the two means lie at almost the
  // same height.
  const Vek3 d = fark(olcekle(ic, 1.0 / n_ic), olcekle(dis, 1.0 / n_dis));
  AraYuzYuku y;
  // After the turn n points towards the cluster and a positive F_A means tension. Bolt positions
  // computed with the old normal have the opposite v, so they have to be formed again with the
  // returned axes when this flag is set.
  y.cevrildi = nokta(d, n) < 0.0;
  if (y.cevrildi) n = olcekle(n, -1.0);
  // Must follow the turn of n. For u = (1, 0, 0), n = (0, 0, 1) gives v = (0, 1, 0), while the
  // turned n gives (0, -1, 0).
  const Vek3 v = capraz(n, u);

  // The cluster nodes bonded to a node outside it: a bond between two cluster solids is no part
  // of the interface.
  const auto disa_bagli = [&](Eigen::Index i) {
    // Dividing the column by 3 gives the node to which the entry couples; one nonzero entry
    // outside the mask is enough.
    for (Seyrek::InnerIterator it(bs.Kp, 3 * i); it; ++it)
      if (it.value() != 0.0 && !maske[static_cast<size_t>(it.col() / 3)]) return true;
    return false;
  };
  Vek3 c = merkez;
  double s = 0.0, bagli = 0.0;
  for (Eigen::Index i = 0; i < nd; ++i) {
    if (!maske[i] || !disa_bagli(i)) continue;
    const Vek3 x{r.ag.dugum(i, 0), r.ag.dugum(i, 1), r.ag.dugum(i, 2)};
    s += nokta(fark(x, merkez), n);
    bagli += 1.0;
  }
  // The centre moves only along n, to the mean height of the bonded nodes, and keeps its place in
  // the plane. Otherwise shear would add false bending: 1000 N acting 12 mm from the reference
  // point appears as 12000 N·mm.
  if (bagli > 0.0) c = {merkez[0] + s / bagli * n[0], merkez[1] + s / bagli * n[1], merkez[2] + s / bagli * n[2]};

  Vek3 L{0, 0, 0}, M{0, 0, 0};
  for (Eigen::Index i = 0; i < nd; ++i) {
    if (!maske[i]) continue;
    const Vek3 fi{f(3 * i), f(3 * i + 1), f(3 * i + 2)};
    const Vek3 x{r.ag.dugum(i, 0), r.ag.dugum(i, 1), r.ag.dugum(i, 2)};
    // Moments are taken about the shifted centre c, so c has to be fixed before this loop.
    const Vek3 mi = capraz(fark(x, c), fi);
    for (int j = 0; j < 3; ++j) {
      L[j] += fi[j];
      M[j] += mi[j];
    }
  }
  // These components have the signs dagit expects: M_u is the sum of v times axial force, M_v the
  // negative sum of u times axial force. As dagit works about the bolt centroid, the given centre
  // should coincide with it in the plane.
  y.F_A = nokta(L, n);
  y.F_Q = {nokta(L, u), nokta(L, v)};
  y.M_t = nokta(M, n);
  y.M_u = nokta(M, u);
  y.M_v = nokta(M, v);
  y.merkez = c;
  y.normal = n;
  y.u = u;
  y.v = v;
  return y;
}

std::vector<std::pair<std::string, std::string>> yuk_kaynagi_satirlari(std::string_view ad,
                                                                       const std::vector<int64_t>& kume,
                                                                       const AraYuzYuku& y) {
  // Uses a decimal comma, hence the semicolon between components: (0,000; 0,000; 1,000).
  auto ucl = [](const Vek3& v) {
    std::string s = "(";
    for (int j = 0; j < 3; ++j) {
      if (j) s += "; ";
      std::string x = metin::f(v[j], 3);
      std::replace(x.begin(), x.end(), '.', ',');
      s += x;
    }
    return s + ")";
  };
  std::string liste;
  for (size_t i = 0; i < kume.size(); ++i) liste += (i ? ", " : "") + std::to_string(kume[i]);
  return {
      {"Yükün kaynağı", "montaj hesabından (" + std::string(ad) + "): bir yandaki katıların (" + liste +
                            ") öbürlerine bağlarla aktardığı kuvvet ve moment (ara yüz bileşkesi)"},
      {"Bağlantı ekseni n / u ekseni", ucl(y.normal) + " / " + ucl(y.u) + " — n öbür taraftan kümeye doğru"},
      {"Bağlantı merkezi", ucl(y.merkez) + " mm (ara yüz düzleminde)"},
  };
}

// ---- torque table

namespace {
// Path text -> table (null when none could be read there). Never cleared.
std::map<std::string, std::shared_ptr<const json::Deger>>& onbellek() {
  // Because entries stay in the map, the raw pointers handed out by tork_tablosu remain valid
  // after the call.
  static std::map<std::string, std::shared_ptr<const json::Deger>> o;
  return o;
}
}  // namespace

std::string tork_tablosu_yolu() {
  return (platform::program_yerlesimi().veri / std::string(TORK_PAKETTE[0]) / std::string(TORK_PAKETTE[1])).string();
}

// Checks only the format mark and that the rows are an array; single rows are judged later in
// tork_satiri. The returned pointer refers into d and is valid only as long as d is.
const json::Nesne* tablo_mu(const json::Deger& d) {
  if (!d.nesne_mi()) return nullptr;
  const json::Deger* b = d.bul("bicim");
  if (!b || !b->metin_mi() || b->metin() != TORK_BICIMI) return nullptr;
  const json::Deger* s = d.bul("satirlar");
  if (!s || !s->dizi_mi()) return nullptr;
  return &d.nesne();
}

const json::Nesne* tork_tablosu(std::string_view yol) {
  std::string y(yol);
  // An explicit path comes first, then the environment variable, then the packaged file. The path
  // found this way is also the cache key.
  if (y.empty()) y = platform::ortam("KMQ_TORK_TABLOSU").value_or("");
  if (y.empty()) y = tork_tablosu_yolu();
  auto& o = onbellek();
  // A failed read is remembered as well, so a file placed at that path later is not noticed until
  // the program restarts.
  if (auto it = o.find(y); it != o.end()) return it->second ? &it->second->nesne() : nullptr;
  std::shared_ptr<const json::Deger> tablo;
  try {
    std::ifstream f(y, std::ios::binary);
    if (f) {
      std::ostringstream ss;
      ss << f.rdbuf();
      if (!f.bad()) {
        auto d = std::make_shared<json::Deger>(json::oku(ss.str()));
        if (tablo_mu(*d)) tablo = std::move(d);
      }
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    tablo.reset();  // not JSON, or not readable: no table
  }
  o[y] = tablo;
  return tablo ? &tablo->nesne() : nullptr;
}

const json::Nesne& tork_satiri(std::string_view boyut, std::string_view sinif, double mu, std::string_view bas,
                               const json::Nesne* tablo) {
  // A null table means the default one, so callers without a table of their own need not load it.
  if (!tablo) tablo = tork_tablosu();
  if (!tablo) throw CivataHatasi(TABLO_YOK);
  const json::Deger* satirlar = tablo->bul("satirlar");
  if (!satirlar || !satirlar->dizi_mi()) throw CivataHatasi(TABLO_YOK);
  const auto [d, P] = boyut_coz(boyut);
  // The size is rebuilt from the parsed number, so "m12" or "12" matches a row that says "M12".
  const std::string boyut_metni = "M" + metin::tam(static_cast<int64_t>(d));
  const std::string k = sinif_anahtari(sinif);
  std::vector<double> mular;
  for (const json::Deger& r : satirlar->dizi()) {
    if (!r.nesne_mi()) continue;
    const json::Nesne& s = r.nesne();
    const json::Deger* b = s.bul("boyut");
    const json::Deger* c = s.bul("sinif");
    const json::Deger* m = s.bul("muG");
    const json::Deger* h = s.bul("bas");
    // Collected before the row is tested for completeness and regardless of its size or class,
    // because the list serves only the error message at the end.
    if (m && m->sayi_mi()) mular.push_back(m->sayi());
    // A row without every value the check reads is skipped, never the whole table.
    if (!satir_tam_mi(r)) continue;
    // Size, class and head must match exactly, friction within a tolerance since it is a
    // floating-point number. The first matching row wins, and the returned reference lives as long
    // as the table.
    if (b && b->metin_mi() && b->metin() == boyut_metni && c && c->metin_mi() && c->metin() == k && m && m->sayi_mi() &&
        std::fabs(m->sayi() - mu) < MU_TOLERANSI && h && h->metin_mi() && h->metin() == bas)
      return s;
  }
  // unique removes only neighbouring duplicates, so the values have to be sorted first.
  std::sort(mular.begin(), mular.end());
  mular.erase(std::unique(mular.begin(), mular.end()), mular.end());
  std::string liste;
  for (size_t i = 0; i < mular.size(); ++i) liste += (i ? ", " : "") + metin::g(mular[i], 6);
  throw CivataHatasi("Tabloda yok: " + boyut_metni + " " + k + ", μ " + metin::g(mu, 6) + ", " +
                     std::string(bas_adi(bas)) + " (μ: " + liste +
                     "; sınıflar 8.8 / 10.9 / 12.9; imbus M18 / M22 / M27 / M33 / M39 yok).");
}

}  // namespace kmq::civata
