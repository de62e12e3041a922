// Collision records: stored form, runs of steps, the number text and the description line.
#include "kmq/hareket/carpisma_kayit.h"

#include <cmath>
#include <stdexcept>

#include "kmq/hareket/girdi.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::carpisma {

namespace {

// Nothing falls back to a default: a key that is absent ends the read with AnahtarHatasi, and the
// key's name goes into the message.
const json::Deger& gerekli(const json::Nesne& d, const char* anahtar) {
  const json::Deger* v = d.bul(anahtar);
  if (v == nullptr) throw AnahtarHatasi(std::string("Çarpışma kaydında \"") + anahtar + "\" anahtarı yok.");
  return *v;
}

// A boolean counts as 1.0 or 0.0; text, null, an array or an object throws TurHatasi. The key
// serves only the error text.
double kayan_sayi(const json::Deger& v, const char* anahtar) {
  if (v.mantik_mi()) return v.mantik() ? 1.0 : 0.0;
  if (v.sayi_mi()) return v.sayi();
  throw TurHatasi(std::string("Çarpışma kaydında \"") + anahtar + "\" sayı değil.");
}

// As int(): a float is cut toward zero; one that is not finite cannot be converted.
int64_t tam_sayi(const json::Deger& v, const char* anahtar) {
  // A stored integer is returned as it is, because a detour through double would round values
  // above 2^53.
  if (v.tam_mi()) return v.tam();
  const double x = kayan_sayi(v, anahtar);
  // The limit lies just under 2^63 (about 9.22e18), so the cast below cannot overflow, which would
  // be undefined behaviour. 1.9 gives 1 and -1.9 gives -1.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
    throw DegerHatasi(std::string("Çarpışma kaydında \"") + anahtar + "\" tam sayıya çevrilemez.");
  return static_cast<int64_t>(std::trunc(x));
}

std::string liste(const std::vector<int64_t>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + metin::tam(v[i]);
  return s + "]";
}

}  // namespace

// The keys must stay the same as those nesne reads, or a stored record can no longer be loaded.
json::Nesne Carpisma::sozluk() const {
  json::Dizi a;
  a.reserve(adimlar.size());
  for (int64_t k : adimlar) a.emplace_back(k);
  return {{"kati_a", kati_a},
          {"kati_b", kati_b},
          {"adimlar", std::move(a)},
          {"hacim", hacim},
          {"adim_en_buyuk", adim_en_buyuk}};
}

Carpisma Carpisma::nesne(const json::Nesne& d) {
  Carpisma c;
  c.kati_a = tam_sayi(gerekli(d, "kati_a"), "kati_a");
  c.kati_b = tam_sayi(gerekli(d, "kati_b"), "kati_b");
  const json::Deger& a = gerekli(d, "adimlar");
  if (!a.dizi_mi()) throw TurHatasi("Çarpışma kaydında \"adimlar\" bir dizi değil.");
  // Steps keep their stored order, and an empty array gives a record without steps.
  for (const json::Deger& k : a.dizi()) c.adimlar.push_back(tam_sayi(k, "adimlar"));
  c.hacim = kayan_sayi(gerekli(d, "hacim"), "hacim");
  c.adim_en_buyuk = tam_sayi(gerekli(d, "adim_en_buyuk"), "adim_en_buyuk");
  return c;
}

// Joins consecutive steps into closed intervals: 3, 4, 5, 9 gives (3, 5) and (9, 9). A run grows
// only when k is exactly one past its end, so the steps have to be ascending; an empty list gives
// no interval.
std::vector<std::pair<int64_t, int64_t>> adim_araliklari(const std::vector<int64_t>& adimlar) {
  std::vector<std::pair<int64_t, int64_t>> r;
  for (int64_t k : adimlar) {
    if (!r.empty() && k == r.back().second + 1)
      r.back().second = k;
    else
      r.emplace_back(k, k);
  }
  return r;
}

// Numbers in the collision texts are written as in the motion input's texts.
using hareket::virgullu_sayi;

std::string satir(const Carpisma& c, const Eigen::VectorXd& zaman) {
  // The range is tested here because Eigen checks an index only by an assertion, which release
  // builds usually drop.
  auto an = [&](int64_t i) {
    if (i < 0 || i >= zaman.size())
      throw std::out_of_range("Çarpışma adımı " + metin::tam(i) + " zaman dizisinin dışında (" +
                              metin::tam(zaman.size()) + " adım).");
    return virgullu_sayi(zaman(i));
  };
  std::string aralik;
  for (const auto& [i, j] : adim_araliklari(c.adimlar)) {
    if (!aralik.empty()) aralik += ", ";
    // A run of one step is written as a single time, a longer one as its first and last time.
    aralik += i == j ? an(i) + " sn" : an(i) + " – " + an(j) + " sn";
  }
  // The count is of steps, not of runs. The step of the largest volume passes through the same
  // range test as the others.
  return "ÇARPIŞMA: katı " + metin::tam(c.kati_a) + " ile katı " + metin::tam(c.kati_b) + " iç içe giriyor — " +
         aralik + " (" + metin::tam(static_cast<int64_t>(c.adimlar.size())) + " adım); en büyük iç içe hacim " +
         virgullu_sayi(c.hacim) + " mm³ (t = " + an(c.adim_en_buyuk) + " sn).";
}

std::string metin_bicimi(const Carpisma& c) {
  return "Carpisma(kati_a=" + metin::tam(c.kati_a) + ", kati_b=" + metin::tam(c.kati_b) +
         ", adimlar=" + liste(c.adimlar) + ", hacim=" + metin::kayan(c.hacim) +
         ", adim_en_buyuk=" + metin::tam(c.adim_en_buyuk) + ")";
}

std::string metin_bicimi(const Bilgi& b) {
  std::string s = "Bilgi(cift=" + metin::tam(b.cift) + ", adim=" + metin::tam(b.adim) +
                  ", boolean=" + metin::tam(b.boolean) + ", sure_s=" + metin::kayan(b.sure_s) + ", carpismalar=[";
  for (size_t i = 0; i < b.carpismalar.size(); ++i) s += (i ? ", " : "") + metin_bicimi(b.carpismalar[i]);
  return s + "])";
}

}  // namespace kmq::carpisma
