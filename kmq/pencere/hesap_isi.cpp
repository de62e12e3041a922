// Worker thread of one static run.
#include "kmq/pencere/hesap_isi.h"

#include <exception>
#include <new>

#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::pencere {

// A bos_mb of 0 leaves the bracketed figure out, so the user is not told of 0 MB. Without kenarla
// the text ends at the full stop, and the caller adds its own sentence after it.
std::string bellek_iletisi(double bos_mb, bool kenarla) {
  std::string s = "Bellek yetmedi: bu parça ve ağ için bilgisayarın boş belleği yetmedi";
  if (bos_mb != 0.0) s += " (hesap başlarken boş bellek " + metin::bin_ayrac(bos_mb) + " MB)";
  if (!kenarla) return s + ".";
  return s +
         ".\n\nAçık programları kapatıp yeniden deneyin ya da ağ kenar boyunu büyütün (ağ kabalaşır, sonuç "
         "biraz daha az doğru olur).";
}

HesapIsi::HesapIsi(hesap::Girdi g, QObject* parent, Surucu surucu)
    : QThread(parent), girdi(std::move(g)), surucu_(std::move(surucu)) {
  // bitti crosses from the worker to the GUI thread as a queued signal, and Qt can only queue an
  // argument whose type is registered.
  qRegisterMetaType<SonucPtr>("kmq::pencere::SonucPtr");
  if (!surucu_) surucu_ = [](const hesap::Girdi& gi, const Ilerleme& il) { return hesap::hesapla(gi, il); };
}

void HesapIsi::run() {
  double bos = 0.0;
  try {
    // Measured before the solve, because the handlers below report the memory free at the start,
    // not what remains after a failure.
    bos = pardiso::bos_bellek_mb();
  } catch (const std::exception& h) {
    hata_kancasi(gunluk::sinif_adi(h), h.what(), "  HesapIsi.run (boş bellek)");
    return;
  }
  const Ilerleme il = [this](const std::string& s) { emit ilerleme(Q(s)); };
  try {
    auto r = std::make_shared<const hesap::Sonuc>(surucu_(girdi, il));
    // BellekHatasi must be caught ahead of std::exception, or its own text h.ek would not reach
    // the user.
    emit bitti(r);
  } catch (const BellekHatasi& h) {
    emit hata(Q(bellek_iletisi(bos, !h.oneri) + "\n\n" + h.ek));
  } catch (const std::exception& h) {
    if (bellek_yetmedi_mi(h))
      emit hata(Q(bellek_iletisi(bos)));
    else if (const std::optional<std::string> m = kullanici_iletisi(h))
      emit hata(Q(*m));
    else
      emit hata(Q("Beklenmeyen hata: " + std::string(h.what()) + "\n\n" + hata_raporu(h, "HesapIsi.run")));
  } catch (...) {
    emit hata(Q("Beklenmeyen hata: \n\n" + hata_raporu("bilinmeyen", "", "HesapIsi.run")));
  }
}

}  // namespace kmq::pencere
