// Typed reading of JSON values with the caller's sentences.
#include "kmq/temel/json_okur.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "kmq/temel/metin.h"

namespace kmq::json {

namespace {

// A text of decimal digits with an optional sign (white space around it allowed); absent when it
// is none or does not fit in 64 bits.
std::optional<int64_t> tam_metni(std::string_view s) {
  const std::string t = kmq::metin::strip(s);
  const size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // Rejects an empty or all-blank text and a lone sign; past this point t[0] exists.
  if (i == t.size()) return std::nullopt;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  int64_t v = 0;
  // std::from_chars takes a leading minus but no plus, so "+42" is parsed from the "4" while "-42"
  // keeps its sign.
  const char* bas = t.data() + (t[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(bas, t.data() + t.size(), v);
  // Only digits remain here, so the failure left to catch is overflow: "9223372036854775808"
  // (2^63) gives nullopt.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace

void Okur::hata(Kusur k, Beklenen b, std::string_view ne, const Deger* d) const {
  // The sentence function is expected to throw; the throw after it keeps the [[noreturn]] promise,
  // on which callers ending without a return rely.
  cumle_(Sorun{k, b, ne, d});
  throw std::logic_error("json::Okur: the sentence function returned");
}

const Deger& Okur::gerekli(const Nesne& n, std::string_view anahtar) const {
  if (const Deger* d = n.bul(anahtar)) return *d;
  hata(Kusur::AnahtarYok, Beklenen::Nesne, anahtar, nullptr);
}

const Deger* Okur::dolu(const Nesne& n, std::string_view anahtar) {
  const Deger* d = n.bul(anahtar);
  return d == nullptr || d->bos_mu() ? nullptr : d;
}

const Nesne& Okur::nesne(const Deger& d, std::string_view ne) const {
  // Checked first because d.nesne() would throw its own std::invalid_argument instead of the
  // caller's error.
  if (!d.nesne_mi()) hata(Kusur::TurYanlis, Beklenen::Nesne, ne, &d);
  return d.nesne();
}

const Dizi& Okur::dizi(const Deger& d, std::string_view ne) const {
  if (!d.dizi_mi()) hata(Kusur::TurYanlis, Beklenen::Dizi, ne, &d);
  return d.dizi();
}

const std::string& Okur::metin(const Deger& d, std::string_view ne) const {
  if (!d.metin_mi()) hata(Kusur::TurYanlis, Beklenen::Metin, ne, &d);
  return d.metin();
}

int64_t Okur::tam(const Deger& d, std::string_view ne) const {
  if (d.tam_mi()) return d.tam();
  if (d.mantik_mi()) return d.mantik() ? 1 : 0;
  if (d.kayan_mi()) {
    // Cut toward zero, so 2.7 gives 2 and -2.7 gives -2; the range must be checked before the
    // cast, which is undefined for values that do not fit.
    const double x = std::trunc(d.sayi());
    // 2^63 is exact as a double; from it on nothing fits, while -2^63 itself does.
    if (!std::isfinite(x) || x >= 0x1p63 || x < -0x1p63) hata(Kusur::Cevrilemez, Beklenen::Tam, ne, &d);
    return static_cast<int64_t>(x);
  }
  if (d.metin_mi()) {
    // Stricter than for reals: the number 3.0 reads as 3, but the text "3.0" is Cevrilemez because
    // of its point.
    if (const std::optional<int64_t> v = tam_metni(d.metin())) return *v;
    hata(Kusur::Cevrilemez, Beklenen::Tam, ne, &d);
  }
  hata(Kusur::TurYanlis, Beklenen::Tam, ne, &d);
}

double Okur::gercek(const Deger& d, std::string_view ne) const {
  if (d.sayi_mi()) return d.sayi();
  if (d.mantik_mi()) return d.mantik() ? 1.0 : 0.0;
  if (d.metin_mi()) {
    try {
      return kmq::metin::sayiya(d.metin());
    } catch (const std::invalid_argument&) {
      // Turns the parser's std::invalid_argument into the caller's error; other exception types
      // pass through.
      hata(Kusur::Cevrilemez, Beklenen::Gercek, ne, &d);
    }
  }
  // Reached by null, lists and objects.
  hata(Kusur::TurYanlis, Beklenen::Gercek, ne, &d);
}

double Okur::sayi(const Deger& d, std::string_view ne) const {
  if (!d.sayi_mi()) hata(Kusur::TurYanlis, Beklenen::Sayi, ne, &d);
  return d.sayi();
}

}  // namespace kmq::json
