// The malzemeler sub-command: the material records found, one line each, in table order.
#include <string>

#include "kmq/cozum/malzeme.h"
#include "kmq/temel/metin.h"
#include "komut/komutlar.h"
#include "komut/konsol.h"

namespace orvik_merivo {

using kmq::metin::bin_ayrac;
using kmq::metin::sayi;

void malzemeler_komutu(const MalzemelerSecenekleri& s) {
  for (const kmq::malzeme::Malzeme& m : kmq::malzeme::ara(s.arama)) {
    std::string satir = sola(m.ad, 18) + " E " + saga(bin_ayrac(m.E), 7) + " MPa  ν " + sayi(m.nu) + "  Re " +
                        saga(sayi(m.Re, 0), 5) + "  Rm " + saga(sayi(m.Rm, 0), 5) + " MPa  " +
                        bin_ayrac(m.yogunluk_kg_m3()) + " kg/m³";
    if (m.hal_bagimli) satir += "  (hâle bağlı)";
    cikti(satir);
  }
}

}  // namespace orvik_merivo
