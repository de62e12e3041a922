// Worker thread of one motion run.
#include "kmq/pencere/hareket_isi.h"

#include <new>

#include "kmq/hareket/hareket.h"
#include "kmq/temel/hatalar.h"

namespace kmq::hareket_paneli {

// The input is moved into const fields before the thread starts, so run() reads data that no
// longer changes.
HareketIsi::HareketIsi(hareket::Girdi girdi_, std::vector<ag::Kati> katilar_, QObject* parent, Surucu surucu)
    : QThread(parent), girdi(std::move(girdi_)), katilar(std::move(katilar_)), surucu_(std::move(surucu)) {
  // Queued delivery to another thread needs the argument type to be registered.
  qRegisterMetaType<HareketSonucu>();
  if (!surucu_)
    surucu_ = [](const hareket::Girdi& g, const Ilerleme& il, const std::vector<ag::Kati>& k) {
      return hareket::hesapla(g, il, k);
    };
}

// Destroying a QThread that is still running ends the program, so this blocks until run() has
// returned.
HareketIsi::~HareketIsi() { wait(); }

void HareketIsi::run() {
  QString ileti;
  try {
    const Ilerleme il = [this](const std::string& m) { emit ilerleme(QString::fromStdString(m)); };
    auto r = std::make_shared<const hareket::Sonuc>(surucu_(girdi, il, katilar));
    // The early return keeps hata from being sent too: a run ends with either bitti or hata. The
    // result is shared as const, so receivers can keep it without copying.
    emit bitti(std::move(r));
    return;
  } catch (const HareketHatasi& h) {
    ileti = QString::fromUtf8(h.what());
  } catch (const AnahtarHatasi& h) {
    ileti = QString::fromUtf8(h.what());
  } catch (const DosyaYokHatasi& h) {
    ileti = QString::fromUtf8(h.what());
  } catch (const std::exception& h) {
    // Memory running out, else any other failure, still reaches the user; the slot logs it with
    // the run's failure line.
    ileti = bellek_yetmedi_mi(h) ? QString::fromUtf8(BELLEK_YETMEDI)
                                 : QString::fromStdString(std::string("Beklenmeyen hata: ") + h.what());
  } catch (...) {
    ileti = QString::fromUtf8("Beklenmeyen hata: bilinmeyen hata.");
  }
  emit hata(ileti);
}

}  // namespace kmq::hareket_paneli
