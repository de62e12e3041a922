// The yuzler sub-command: solids and faces of a STEP file with their numbers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "komut/komutlar.h"
#include "komut/konsol.h"

namespace orvik_merivo {

using kmq::metin::bin_ayrac;
using kmq::metin::sayi;

// Solid 0 lists all the solids, another number only that one. The number can be checked only after
// the file is read, because the count comes from the file.
void yuzler_komutu(const YuzlerSecenekleri& s) {
  const int64_t kati = s.kati;
  cikti("STEP okunuyor: " + std::filesystem::path(s.step).filename().string());
  std::fflush(stdout);  // the CAD kernel may heal the file for a long time
  const std::vector<kmq::ag::Kati> katilar = step_oku(s.step);
  const int64_t adet = static_cast<int64_t>(katilar.size());
  // The limits are inclusive: with two solids 0, 1 and 2 pass, while -1 and 3 are refused.
  if (kati < 0 || kati > adet)
    throw kmq::AgHatasi("Katı " + kmq::metin::tam(kati) + " yok (dosyada " + kmq::metin::tam(adet) + " katı var).");
  // The hint on solid.face pairs appears only when several solids are listed together; within one
  // solid the face number alone is enough.
  if (katilar.size() > 1 && kati == 0)
    cikti(std::to_string(katilar.size()) +
          " katı. Montaj hesabında (--montaj) yüz katı.yüz biçiminde verilir: ör. 2.5 = katı "
          "2'nin 5. yüzü.");
  for (const kmq::ag::Kati& k : katilar) {
    if (kati != 0 && kati != k.no) continue;
    const auto& b = k.kutu;
    // The box holds its three lower bounds first and then the three upper ones, so b[3] - b[0] is
    // the size along x.
    cikti("Katı " + std::to_string(k.no) + ": hacim " + bin_ayrac(k.hacim) + " mm³, kutu " + sayi(b[3] - b[0], 1) +
          " × " + sayi(b[4] - b[1], 1) + " × " + sayi(b[5] - b[2], 1) + " mm, " + std::to_string(k.yuzler.size()) +
          " yüz");
    for (const std::string& o : k.onarimlar) cikti("  Okunurken onarıldı: " + o);
    for (const kmq::ag::Yuz& y : k.yuzler) {
      std::string satir = "  " + saga(std::to_string(y.no), 4) + "  " + sola(y.tur, 9) + " alan " +
                          saga(sayi(y.alan, 1), 12) + " mm²  merkez (" + sayi(y.merkez[0], 1) + "; " +
                          sayi(y.merkez[1], 1) + "; " + sayi(y.merkez[2], 1) + ")";
      // The normal is optional in the face record; a face without one ends its line after the
      // centre.
      if (y.normal)
        satir += "  normal (" + sayi((*y.normal)[0], 2) + "; " + sayi((*y.normal)[1], 2) + "; " +
                 sayi((*y.normal)[2], 2) + ")";
      cikti(satir);
    }
  }
}

}  // namespace orvik_merivo
