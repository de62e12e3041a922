// The motion tab's stored set-up: the record written into the calculation file and its restore.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "kmq/hareket/saklama.h"
#include "kmq/pencere/goruntu.h"
#include "kmq/pencere/hareket_paneli.h"

namespace kmq::hareket_paneli {

// Only the five element lists decide whether there is a record: a tab that holds just a ground
// text or changed run settings yields none.
std::optional<json::Nesne> HareketPaneli::kurgu() const {
  if (durum_.mafsallar.empty() && durum_.motorlar.empty() && durum_.yaylar.empty() && durum_.baglar.empty() &&
      durum_.dis_yukler.empty())
    return std::nullopt;
  json::Nesne d = hareket::girdi_sozlugu(girdi());
  d.koy("sure_oto", d_.sure_oto->isChecked());
  return d;
}

void HareketPaneli::kurgu_yukle(const json::Deger* d, std::shared_ptr<const hareket::Sonuc> r) {
  temizle();
  if (d == nullptr || d->bos_mu() || (d->nesne_mi() && d->nesne().empty())) return;
  const hareket::Girdi g = hareket::girdi_nesnesi(*d, p_->step_yolu());
  durum_.mafsallar = g.mafsallar;
  durum_.motorlar = g.motorlar;
  durum_.yaylar = g.yaylar;
  durum_.baglar = g.baglar;
  durum_.dis_yukler = g.dis_yukler;
  {
    // Signals are blocked while the stored numbers are written back, so a restore does not run the
    // handlers that a user's typing would.
    const QSignalBlocker kilit(d_.zemin_kutu);
    std::string metin_;
    for (size_t i = 0; i < g.zemin.size(); ++i) metin_ += (i ? ", " : "") + std::to_string(g.zemin[i]);
    d_.zemin_kutu->setText(QString::fromStdString(metin_));
  }
  const json::Deger* oto = d->bul("sure_oto");
  // A record without "sure_oto" gets the tick from its duration: no stored duration means
  // automatic, a stored one means manual.
  for (auto [kutu, acik] : {std::pair{d_.sure_oto, oto != nullptr ? oto->mantik() : !g.sure.has_value()},
                            std::pair{d_.carpisma_kutu, g.carpisma}}) {
    const QSignalBlocker kilit(kutu);
    kutu->setChecked(acik);
  }
  // The tick was set with its signals blocked, so the duration box has to be enabled or disabled
  // by hand here.
  d_.sure_kutu->setEnabled(!d_.sure_oto->isChecked());
  if (g.sure && *g.sure != 0.0) d_.sure_kutu->setValue(*g.sure);
  // The step count is clamped while still 64 bits wide; narrowing it first could wrap a huge
  // stored value into the box's range.
  d_.adim_kutu->setValue(
      static_cast<int>(std::clamp<int64_t>(g.adim, d_.adim_kutu->minimum(), d_.adim_kutu->maximum())));
  int satir = 0;
  for (size_t i = 0; i < YER_CEKIMLERI.size() && g.yercekimi; ++i) {
    const auto& v = YER_CEKIMLERI[i].vektor;
    if (!v) continue;
    bool ayni = true;
    // The tolerance is relative to the stored component: about 0.098 for -9810, but only 1e-8 for
    // a stored 0.
    for (size_t c = 0; c < 3; ++c)
      ayni = ayni && std::fabs((*v)[c] - (*g.yercekimi)[c]) <= 1e-8 + 1e-5 * std::fabs((*g.yercekimi)[c]);
    if (ayni) {
      satir = static_cast<int>(i);
      break;
    }
  }
  d_.yercekimi_kutu->setCurrentIndex(satir);
  _listeleri_yaz();
  // Opening a file: a static map the window shows stays; the solids go to the first instant only
  // when the view shows them.
  const goruntu::Goruntu* v = p_->gorunum();
  if (r) sonucu_yukle(std::move(r), v == nullptr || v->kip() == "model");
}

}  // namespace kmq::hareket_paneli
