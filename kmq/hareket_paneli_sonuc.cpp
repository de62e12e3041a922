// Runs, results, plots and playback of the motion tab. This build has no motion driver in the
// window: a run is refused with the window's "not in this build" warning, so the tab never holds
// a result of its own; the operations below act as for that state.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

#include "kmq/hareket_grafik.h"
#include "kmq/hareket_paneli.h"
#include "kmq/pencere.h"

namespace kmq::hareket_paneli {

void HareketPaneli::hesapla(bool) {
  if (is_ != nullptr || p->katilar.empty()) return;
  if (mafsallar.empty()) {
    p->_ileti("Hareket",
              "En az bir mafsal ekleyin (motorsuz mekanizma serbest hareketle çözülür; o zaman analiz süresini verin).",
              "uyari");
    return;
  }
  p->_ileti("Hareketi hesapla", pencere::YOK_ILETISI, "uyari");
}

std::string HareketPaneli::_ozet(const hareket::Sonuc&) { return {}; }

void HareketPaneli::sonucu_yukle(std::shared_ptr<const hareket::Sonuc> r) {
  sonuc = std::move(r);
  eski = false;
  ozet_etiket->setText(QString::fromStdString(_ozet(*sonuc)));
  durum_guncelle();
}

void HareketPaneli::_govde_degisti() { sabit_kutu->clear(); }

void HareketPaneli::en_buyuk_ana_git() {
  if (sonuc) p->_ileti("En büyük mafsal kuvveti anına git", pencere::YOK_ILETISI, "uyari");
}

void HareketPaneli::aktar(std::optional<int64_t>, std::optional<int64_t>) {
  if (sonuc) p->_ileti("Mukavemete aktar", pencere::YOK_ILETISI, "uyari");
}

void HareketPaneli::_grafik_yaz() {}

void HareketPaneli::goster(std::optional<int>) {
  if (!sonuc) return;
}

void HareketPaneli::yerine_koy() { durdur(); }

void HareketPaneli::oynat() {
  if (zamanlayici->isActive()) {
    durdur();
  } else if (sonuc) {
    oynat_dugme->setText("Durdur");
    zamanlayici->start();
  }
}

void HareketPaneli::durdur() {
  zamanlayici->stop();
  oynat_dugme->setText("Oynat");
}

void HareketPaneli::_oynat_adim() {
  if (!sonuc || sonuc->n() < 1) return;
  const int n = static_cast<int>(sonuc->n());
  kaydirici->setValue((kaydirici->value() + std::max(1, n / 120)) % n);
}

void HareketPaneli::pdf_kaydet_sor() {
  if (sonuc) p->_ileti("PDF hareket raporu kaydet", pencere::YOK_ILETISI, "uyari");
}

}  // namespace kmq::hareket_paneli
