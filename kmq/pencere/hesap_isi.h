// Worker thread of one static run: calls the analysis driver and reports through queued signals;
// the out-of-memory message it gives. The motion run has its own worker (hareket_isi.h).
// Threading: run() is the only code on the worker thread; it touches no widget and no field of
// the window, and lets no exception out (a failure to read the free memory goes to the
// uncaught-error hook, pencere_ic.h).
#pragma once
#include <QMetaType>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <string>

#include "kmq/hesap/kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::pencere {

// The out-of-memory message for the free memory (MiB) measured when the run began; kenarla: with
// its advice to coarsen the mesh (without it when the sentence after it gives its own).
std::string bellek_iletisi(double bos_mb, bool kenarla = true);

using SonucPtr = std::shared_ptr<const hesap::Sonuc>;

class HesapIsi : public QThread {
  Q_OBJECT

 public:
  // The analysis driver the worker calls; hesap::hesapla unless a test gives another.
  using Surucu = std::function<hesap::Sonuc(const hesap::Girdi&, const Ilerleme&)>;
  explicit HesapIsi(hesap::Girdi girdi, QObject* parent = nullptr, Surucu surucu = {});

  const hesap::Girdi girdi;

 signals:
  void ilerleme(const QString& metin);
  void bitti(kmq::pencere::SonucPtr sonuc);
  void hata(const QString& metin);

 protected:
  void run() override;

 private:
  Surucu surucu_;
};

}  // namespace kmq::pencere

Q_DECLARE_METATYPE(kmq::pencere::SonucPtr)
