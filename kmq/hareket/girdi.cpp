// Motion input records: descriptions, motor laws, analysis duration, cam law.
#include "kmq/hareket/girdi.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double YUVARLAMA_PAYI = 1e-12;  // relative size of a vector component taken as round-off

std::string tam(int64_t x) { return metin::tam(x); }

std::string taraf(int64_t k) { return k == 0 ? std::string("zemin") : "katı " + tam(k); }

std::string ad_ya_da_anahtar(std::optional<std::string_view> ad, std::string_view anahtar) {
  return std::string(ad ? *ad : anahtar);
}

}  // namespace

// Searches the half-open range [bas, son) and returns the first match. An unknown key gives an
// empty result, so each caller chooses its own fallback or error.
std::optional<std::string_view> ad_bul(std::string_view anahtar, const Ad* bas, const Ad* son) {
  for (const Ad* a = bas; a != son; ++a)
    if (a->anahtar == anahtar) return a->ad;
  return std::nullopt;
}

// An unknown joint type gives 0.
int mafsal_satiri(std::string_view tur) {
  for (const auto& s : MAFSAL_SATIRI)
    if (s.anahtar == tur) return s.sayi;
  return 0;
}

std::string virgullu_sayi(double x, int b) {
  // NaN fails this comparison too and so reaches the last line together with the infinities and
  // the large numbers.
  if (std::fabs(x) < 100000.0) {
    std::string s = metin::g(x, b);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
  }
  return metin::f(x, 0);  // nan, inf, -inf, or the whole number (half to even)
}

// Components are separated by semicolons, because the comma is already the decimal mark.
std::string virgullu_vektor(const std::vector<double>& v, int b) {
  // A component that is round-off beside the largest one is written as zero.
  double en_buyuk = 0.0;
  // Only finite components set the scale: an infinite one would make the threshold infinite and
  // turn every finite component into zero.
  for (double x : v)
    if (std::isfinite(x)) en_buyuk = std::max(en_buyuk, std::fabs(x));
  std::string s = "(";
  for (size_t k = 0; k < v.size(); ++k) {
    if (k) s += "; ";
    // In (1; 1e-17; 0) the second component lies below 1e-12 · 1 and is written as 0. In a vector
    // of zeros each component equals the threshold and becomes a plain 0, so a negative zero does
    // not show.
    s += virgullu_sayi(std::fabs(v[k]) <= YUVARLAMA_PAYI * en_buyuk ? 0.0 : v[k], b);
  }
  return s + ")";
}

std::string virgullu_vektor(const Ucluk& v, int b) {
  return virgullu_vektor(std::vector<double>(v.begin(), v.end()), b);
}

// ---------------------------------------------------------------- descriptions
std::string Mafsal::aciklama() const {
  std::string s = ad_ya_da_anahtar(ad_bul(MAFSAL_ADLARI, tur), tur) + ": ";
  s += taraf(kati_i) + " – " + taraf(kati_j);
  s += ", nokta " + virgullu_vektor(nokta) + " mm";
  // A spherical joint turns about every direction, so no axis is named.
  if (tur != "kuresel") s += ", eksen " + virgullu_vektor(eksen, 3);
  if (!yuzler.empty()) {
    s += "; yüzler ";
    for (size_t k = 0; k < yuzler.size(); ++k) {
      if (k) s += ", ";
      s += tam(yuzler[k].first) + "." + tam(yuzler[k].second);
    }
  }
  // The static coefficient and the pin radius appear only along with kinetic friction, and the
  // radius only for a rotary joint.
  if (mu != 0.0) {
    s += "; sürtünme μ " + virgullu_sayi(mu);
    if (mu_durgun) s += " (durgun " + virgullu_sayi(*mu_durgun) + ")";
    if (tur == "doner" && yaricap && *yaricap != 0.0) s += ", pim yarıçapı " + virgullu_sayi(*yaricap) + " mm";
  }
  if (sonum != 0.0) s += "; sönüm " + virgullu_sayi(sonum) + " " + (tur == "doner" ? "N·mm·s/rad" : "N·s/mm");
  return s;
}

std::string Yay::aciklama() const {
  std::string s = "yay " + taraf(kati_i) + " " + virgullu_vektor(nokta_i);
  s += " – " + taraf(kati_j) + " " + virgullu_vektor(nokta_j);
  s += " mm: k " + virgullu_sayi(k) + " N/mm";
  if (c != 0.0) s += ", sönüm " + virgullu_sayi(c) + " N·s/mm";
  if (L0) s += ", serbest boy " + virgullu_sayi(*L0) + " mm";
  return s;
}

std::string Bag::aciklama() const {
  std::string s = ad_ya_da_anahtar(ad_bul(BAG_ADLARI, tur), tur);
  s += ": mafsal " + tam(mafsal_a) + " → mafsal " + tam(mafsal_b);
  if (tur == "kam") {
    // Missing cam data is shown as zeros instead of throwing. The early return leaves out the
    // ratio, the carrier and the pressure angle.
    const std::array<double, 4> d = kam.value_or(std::array<double, 4>{});
    s += ", sikloid kam: " + virgullu_sayi(d[0]) + " mm çıkış " + virgullu_sayi(d[1]) + "°, bekleme " +
         virgullu_sayi(d[2]) + "°, dönüş " + virgullu_sayi(d[3]) + "°";
    return s;
  }
  if (tasiyici && *tasiyici != 0) s += ", taşıyıcı mafsal " + tam(*tasiyici) + " (gezegen; oran taşıyıcıya göre)";
  if (tur == "kremayer")
    s += ", bölüm yarıçapı " + virgullu_sayi(oran) + " mm";
  else
    s += ", oran " + virgullu_sayi(oran);
  if (std::find(DIS_KUVVETLI.begin(), DIS_KUVVETLI.end(), tur) != DIS_KUVVETLI.end())
    s += ", basınç açısı " + virgullu_sayi(basinc) + "°";
  return s;
}

std::string Motor::aciklama(bool donme) const {
  // Constant speed has no duration, so it returns before the text that names one.
  if (yasa == "sabit_hiz")
    return "mafsal " + tam(mafsal) + ", sabit hız " + virgullu_sayi(deger) + " " + (donme ? "d/d" : "mm/s");
  std::string s = "mafsal " + tam(mafsal) + ", " + ad_ya_da_anahtar(ad_bul(YASA_ADLARI, yasa), yasa) + ": " +
                  virgullu_sayi(deger) + " " + (donme ? "°" : "mm");
  s += " / " + virgullu_sayi(sure.value_or(0.0)) + " sn";
  if (yasa == "yamuk") s += ", hızlanma payı " + virgullu_sayi(ivme_payi);
  if (!tanitma.empty()) s += " (" + tanitma + ")";
  return s;
}

std::string DisYuk::aciklama() const {
  std::string s = "katı " + tam(kati);
  auto sifir_degil = [](const Ucluk& v) { return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0; };
  if (sifir_degil(F)) {
    s += ": kuvvet " + virgullu_vektor(F) + " N";
    // A force without a point is described as acting at the mass centre; this note is left out
    // when there is no force.
    s += nokta ? ", nokta " + virgullu_vektor(*nokta) + " mm" : std::string(" (kütle merkezinde)");
  }
  if (sifir_degil(M)) s += "; moment " + virgullu_vektor(M) + " N·mm";
  return s;
}

// ---------------------------------------------------------------- motor laws
bool Motor::donme_mi(std::string_view mafsal_turu) const {
  // An explicit dogrusal wins over the joint's type. Without it, only a "kayar" joint counts as
  // linear.
  const bool kayar = dogrusal ? *dogrusal : mafsal_turu == "kayar";
  return !kayar;
}

// Returns a function of time giving position, velocity and acceleration, in radians for a
// rotation. The lambdas capture their numbers by value, so the result stays valid after the Motor
// is gone.
HareketYasasi Motor::fonksiyon(bool donme) const {
  const double S = (donme && yasa != "sabit_hiz") ? deger * PI / 180.0 : deger;
  if (yasa == "sabit_hiz") {
    // Revolutions per minute become radians per second: 60 gives 2π.
    const double w = donme ? deger * 2.0 * PI / 60.0 : deger;
    return [w](double t) { return Uclu{w * t, w, 0.0}; };
  }
  if (yasa != "sikloid" && yasa != "yamuk")
    throw HareketHatasi("Bilinmeyen hareket yasası: " + metin::repr(yasa) + " (sabit_hiz, sikloid, yamuk).");
  // Written so that a missing, zero, negative or NaN time fails.
  if (!sure || !(*sure > 0.0))
    throw HareketHatasi(std::string(*ad_bul(YASA_ADLARI, yasa)) +
                        " yasası için hareket süresi gerekli (motor, mafsal " + tam(mafsal) + ").");
  const double T = *sure;
  if (yasa == "sikloid") {
    // Velocity and acceleration are zero at both ends, so the motion starts and stops without a
    // jump. From T on the end position is held.
    return [S, T](double t) {
      if (t >= T) return Uclu{S, 0.0, 0.0};
      const double u = t / T, a = 2.0 * PI * u;
      return Uclu{S * (u - std::sin(a) / (2.0 * PI)), S / T * (1.0 - std::cos(a)),
                  S / (T * T) * 2.0 * PI * std::sin(a)};
    };
  }
  const double p = ivme_payi;
  if (!(p > 0.0 && p <= 0.5)) throw HareketHatasi("Yamuk hız profilinde hızlanma payı 0 ile 0,5 arasında olmalı.");
  // The area under the trapezoid, v · (T - ta), has to equal S. With S = 100, T = 2 and a share of
  // 0.25, ta is 0.5, v about 66.7 and a about 133.3. A share of 0.5 leaves no constant part and
  // gives a triangle.
  const double ta = p * T, v = S / (T - ta), a = v / ta;
  return [S, T, ta, v, a](double t) {
    if (t >= T) return Uclu{S, 0.0, 0.0};
    if (t < ta) return Uclu{0.5 * a * t * t, a * t, a};
    if (t <= T - ta) return Uclu{0.5 * a * ta * ta + v * (t - ta), v, 0.0};
    // The braking part is counted back from the end, so the position runs into S exactly at T.
    const double u = T - t;
    return Uclu{S - 0.5 * a * u * u, a * u, -a};
  };
}

double analiz_suresi(const Girdi& g) {
  // A duration of 0 counts as not given and leads on to the derived values.
  if (g.sure && *g.sure != 0.0) {
    const double T = *g.sure;
    if (T < 0.0) throw HareketHatasi("Analiz süresi artı olmalı.");  // too long or NaN: sure_denetle's range
    return T;
  }
  if (g.motorlar.empty()) throw HareketHatasi("Serbest harekette (motorsuz) analiz süresini verin.");
  // The longest timed motor decides, so that each of them can finish its motion.
  std::optional<double> en;
  for (const auto& m : g.motorlar)
    if (m.yasa != "sabit_hiz" && m.sure && *m.sure != 0.0) en = en ? std::max(*en, *m.sure) : *m.sure;
  if (en) return *en;
  const Motor& m = g.motorlar.front();
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  // The joint number is checked before it is used as an index. A first motor with constant
  // rotation gets one full turn: 30 revolutions per minute give 2 s.
  if (m.mafsal >= 1 && m.mafsal <= nj && m.donme_mi(g.mafsallar[m.mafsal - 1].tur) && m.deger != 0.0)
    return 60.0 / std::fabs(m.deger);
  throw HareketHatasi("Analiz süresini verin (sabit hızlı doğrusal motorda süre kendiliğinden çıkmaz).");
}

void adim_denetle(int64_t adim) {
  if (adim < EN_AZ_ADIM) throw HareketHatasi("Adım sayısı en az 2 olmalı.");
  if (adim > EN_COK_ADIM)
    throw HareketHatasi("Adım sayısı en çok " + metin::bin_ayrac(static_cast<double>(EN_COK_ADIM)) +
                        " olabilir (verilen: " + tam(adim) + ").");
}

void sure_denetle(double T) {
  // Written as a negated range so that NaN is refused too.
  if (!(T >= SURE_ARALIGI.first && T <= SURE_ARALIGI.second))
    throw HareketHatasi("Analiz süresi " + metin::sayi(SURE_ARALIGI.first, 6) + " ile " +
                        metin::bin_ayrac(SURE_ARALIGI.second) + " sn arasında olmalı (" + metin::kayan(T) + " sn).");
}

// ---------------------------------------------------------------- cam law
KamYasasi kam_yasasi(double h, double cikis, double bekleme, double donus) {
  const double b1 = cikis * PI / 180.0, b2 = bekleme * PI / 180.0, b3 = donus * PI / 180.0;
  // Each test is written so that a NaN angle fails as well.
  if (!(b1 > 0.0) || !(b3 > 0.0) || !((b1 + b2) + b3 <= 2.0 * PI + 1e-9))
    throw HareketHatasi(
        "Kam yasası: çıkış ve dönüş açıları artı, toplam (çıkış + bekleme + dönüş) en çok 360° olmalı.");
  return [h, b1, b2, b3](double teta) {
    // fmod keeps the sign of its argument, so a negative angle is moved up by a full turn: -90°
    // becomes 270°.
    double t = std::fmod(teta, 2.0 * PI);
    if (t < 0.0) t += 2.0 * PI;
    if (t < b1) {
      // The second and third results are derivatives by the cam angle, not by time; the caller has
      // to bring in the angular speed. Both are zero at either end of the rise, so it joins the
      // dwell smoothly.
      const double u = t / b1;
      return Uclu{h * (u - std::sin(2.0 * PI * u) / (2.0 * PI)), (h / b1) * (1.0 - std::cos(2.0 * PI * u)),
                  (2.0 * PI * h / (b1 * b1)) * std::sin(2.0 * PI * u)};
    }
    if (t < b1 + b2) return Uclu{h, 0.0, 0.0};
    if (t < (b1 + b2) + b3) {
      // The return is the rise run backwards: the lift falls from h at u = 0 to 0 at u = 1.
      const double u = ((t - b1) - b2) / b3;
      return Uclu{h * (1.0 - u + std::sin(2.0 * PI * u) / (2.0 * PI)), -(h / b3) * (1.0 - std::cos(2.0 * PI * u)),
                  -(2.0 * PI * h / (b3 * b3)) * std::sin(2.0 * PI * u)};
    }
    // The rest of the turn is a dwell at zero lift.
    return Uclu{0.0, 0.0, 0.0};
  };
}

}  // namespace kmq::hareket
