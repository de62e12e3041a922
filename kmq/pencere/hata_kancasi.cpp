// The window program's uncaught-error hook, its report text and koru, which runs a slot body under it.
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include <exception>

#include "kmq/pencere/pencere_hizmetleri.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/gunluk.h"

namespace kmq::pencere {

namespace {

// The trace stands above the kind and value, so the line naming the error closes the report.
std::string rapor_metni(const std::string& tur, const std::string& deger, const std::string& iz) {
  return "Hata raporu (en içteki yer en altta):\n" + iz + "\n" + tur + ": " + deger;
}

void beklenmeyen_kutu(const std::string& deger) {
  std::string gunluk_yolu;
  // A failing log path lookup only leaves the path blank; the box still appears.
  try {
    gunluk_yolu = gunluk::yol().string();
  } catch (const std::exception&) {
  }
  QMessageBox k(QMessageBox::Critical, "Beklenmeyen hata", Q(deger + "\n\nAyrıntı günlükte: " + gunluk_yolu),
                QMessageBox::NoButton);
  // Error texts may hold characters such as "<", which automatic format detection could take for
  // markup.
  k.setTextFormat(Qt::PlainText);
  k.addButton("Tamam", QMessageBox::AcceptRole);
  k.exec();
}

}  // namespace

// ---------------------------------------------------------------- errors

std::string hata_raporu(const std::exception& h, std::string_view yer) {
  return rapor_metni(gunluk::sinif_adi(h), h.what(), "  " + std::string(yer));
}

std::string hata_raporu(const std::string& tur, const std::string& deger, std::string_view yer) {
  return rapor_metni(tur, deger, "  " + std::string(yer));
}

void hata_kancasi(const std::string& tur, const std::string& deger, const std::string& iz) {
  // Logging comes first, so the report is kept even when no box can be shown: without an
  // application object, or with "_sessiz" set.
  gunluk::yaz("YAKALANMAYAN HATA\n" + rapor_metni(tur, deger, iz));
  QCoreApplication* uyg = QCoreApplication::instance();
  if (uyg == nullptr || uyg->property("_sessiz").toBool()) return;
  if (QThread::currentThread() != uyg->thread()) {
    // Widgets belong to the GUI thread, so another thread queues the box there. The text is
    // captured by copy because the caller's string may be gone by then.
    QMetaObject::invokeMethod(
        uyg, [deger] { beklenmeyen_kutu(deger); }, Qt::QueuedConnection);
    return;
  }
  beklenmeyen_kutu(deger);
}

// Nothing thrown by f leaves this function, which matters because Qt does not support exceptions
// passing through its signal delivery.
void koru(std::string_view yer, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& h) {
    hata_kancasi(gunluk::sinif_adi(h), h.what(), "  " + std::string(yer));
  } catch (...) {
    hata_kancasi("bilinmeyen", "", "  " + std::string(yer));
  }
}

}  // namespace kmq::pencere
