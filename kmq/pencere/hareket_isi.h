// Worker thread of one motion run: calls the motion driver and reports through queued signals.
// Threading: run() is the only code on the worker thread; it touches no widget and no field of
// the tab or the window, and lets no exception out. The destructor waits for the thread.
#pragma once
#include <QMetaType>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/temel/tipler.h"

namespace kmq::hareket_paneli {

using HareketSonucu = std::shared_ptr<const hareket::Sonuc>;

// The message shown when memory runs out during a run.
inline constexpr const char* BELLEK_YETMEDI = "Bellek yetmedi: açık programları kapatıp yeniden deneyin.";

class HareketIsi : public QThread {
  Q_OBJECT

 public:
  // The motion driver the worker calls; kmq::hareket::hesapla unless a test gives another.
  using Surucu = std::function<hareket::Sonuc(const hareket::Girdi&, const Ilerleme&, const std::vector<ag::Kati>&)>;
  HareketIsi(hareket::Girdi girdi, std::vector<ag::Kati> katilar, QObject* parent = nullptr, Surucu surucu = {});
  ~HareketIsi() override;

  const hareket::Girdi girdi;
  const std::vector<ag::Kati> katilar;

 signals:
  void ilerleme(const QString& metin);
  void bitti(kmq::hareket_paneli::HareketSonucu r);
  void hata(const QString& metin);

 protected:
  void run() override;

 private:
  Surucu surucu_;
};

}  // namespace kmq::hareket_paneli

Q_DECLARE_METATYPE(kmq::hareket_paneli::HareketSonucu)
