// Projection report: its stored key order and its reader.
#include "kmq/ag/kayit.h"

#include <stdexcept>
#include <string>

namespace kmq::ag {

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

std::optional<IzdusumRaporu> IzdusumRaporu::sozlukten(const json::Nesne& n) {
  if (n.empty()) return std::nullopt;
  IzdusumRaporu r;
  for (const auto& [k, v] : n) {
    if (k == "kose")
      r.kose = v.tam();
    else if (k == "kenar_ortasi")
      r.kenar_ortasi = v.tam();
    else if (k == "cad_kenarina")
      r.cad_kenarina = v.tam();
    else if (k == "cad_kosesine")
      r.cad_kosesine = v.tam();
    else if (k == "atlanan")
      r.atlanan = v.tam();
    else if (k == "geri_alinan")
      r.geri_alinan = v.tam();
    else if (k == "en_buyuk_kose_mm")
      r.en_buyuk_kose_mm = v.sayi();
    else if (k == "en_buyuk_orta_mm")
      r.en_buyuk_orta_mm = v.sayi();
    else if (k == "sure_s")
      r.sure_s = v.sayi();
    else
      throw std::invalid_argument("izdüşüm raporunda bilinmeyen anahtar: " + k);
  }
  return r;
}

}  // namespace kmq::ag
