// Projection report: its stored key order and its reader.
#include "kmq/ag/kayit.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace kmq::ag {

// Turns a projection report into a JSON object and back, with the key names as the link between
// the two directions. A field written by sozluk needs a branch of the same name in sozlukten, or
// reading a freshly stored report throws.
json::Nesne IzdusumRaporu::sozluk() const {
  return {{"kose", kose},
          {"kenar_ortasi", kenar_ortasi},
          {"cad_kenarina", cad_kenarina},
          {"cad_kosesine", cad_kosesine},
          {"atlanan", atlanan},
          {"geri_alinan", geri_alinan},
          {"en_buyuk_kose_mm", en_buyuk_kose_mm},
          {"en_buyuk_orta_mm", en_buyuk_orta_mm},
          {"sure_s", sure_s}};
}

// One known key is enough for a report: {"kose": 5} gives kose 5 and zeros elsewhere, while {}
// gives nullopt.
std::optional<IzdusumRaporu> IzdusumRaporu::sozlukten(const json::Nesne& n) {
  if (n.empty()) return std::nullopt;
  IzdusumRaporu r;
  // Counts, distances and a duration: none below zero (a full restore aside), none without end.
  auto adet = [](const std::string& k, const json::Deger& v, int64_t alt = 0) {
    const int64_t x = v.tam();
    // With alt = GERI_ALINDI, -1 passes and -2 throws; the other counts stop at 0.
    if (x < alt) throw std::invalid_argument("izdüşüm raporunda \"" + k + "\" sıfırdan küçük");
    return x;
  };
  auto olcu = [](const std::string& k, const json::Deger& v) {
    const double x = v.sayi();
    // Positive infinity would pass x >= 0.0 alone, hence isfinite.
    if (!(std::isfinite(x) && x >= 0.0))
      throw std::invalid_argument("izdüşüm raporunda \"" + k + "\" sıfır ya da pozitif sonlu bir sayı değil");
    return x;
  };
  // Keys are matched by name, so their order is free; a throw discards the partly filled r.
  for (const auto& [k, v] : n) {
    if (k == "kose")
      r.kose = adet(k, v);
    else if (k == "kenar_ortasi")
      r.kenar_ortasi = adet(k, v);
    else if (k == "cad_kenarina")
      r.cad_kenarina = adet(k, v);
    else if (k == "cad_kosesine")
      r.cad_kosesine = adet(k, v);
    else if (k == "atlanan")
      r.atlanan = adet(k, v);
    else if (k == "geri_alinan")
      r.geri_alinan = adet(k, v, GERI_ALINDI);
    else if (k == "en_buyuk_kose_mm")
      r.en_buyuk_kose_mm = olcu(k, v);
    else if (k == "en_buyuk_orta_mm")
      r.en_buyuk_orta_mm = olcu(k, v);
    else if (k == "sure_s")
      r.sure_s = olcu(k, v);
    else
      throw std::invalid_argument("izdüşüm raporunda bilinmeyen anahtar: " + k);
  }
  return r;
}

}  // namespace kmq::ag
