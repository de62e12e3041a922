// The "Hareket" tab: empty element lists, no motion result.
#include "kmq/hareket_paneli.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kmq::hareket_paneli {

HareketPaneli::HareketPaneli(pencere::AnaPencere* p_) : QWidget(nullptr), p(p_) {
  // The timer is a child of the panel, and the labels become children through the layout, so Qt
  // deletes them all with the panel.
  zamanlayici = new QTimer(this);
  // 40 ms between ticks, 25 a second; the timer is not started here.
  zamanlayici->setInterval(40);
  auto* l = new QVBoxLayout(this);
  ozet_etiket = new QLabel("Hareket hesabı yok");
  ozet_etiket->setWordWrap(true);
  l->addWidget(ozet_etiket);
  an_etiket = new QLabel("—");
  l->addWidget(an_etiket);
  auto* not_ = new QLabel("Mafsal, motor ve hareket hesabı bu sürümde yok.");
  not_->setWordWrap(true);
  not_->setStyleSheet("color: #555;");
  l->addWidget(not_);
  l->addStretch(1);
  durum_guncelle();
}

void HareketPaneli::durum_guncelle() {}

void HareketPaneli::goster(std::optional<int>) {
  if (!sonuc) return;
}

void HareketPaneli::durdur() { zamanlayici->stop(); }

void HareketPaneli::yerine_koy() {
  durdur();
  // Nothing was moved or coloured: there is never a motion result to show.
}

// Playback stops before the data it would show is dropped. The two label texts repeat those of the
// constructor, so a change to one belongs in both.
void HareketPaneli::temizle() {
  durdur();
  mafsallar.clear();
  motorlar.clear();
  oneriler.clear();
  yaylar.clear();
  baglar.clear();
  dis_yukler.clear();
  sonuc.reset();
  eski = false;
  _yapisik_yuzler.clear();
  ozet_etiket->setText("Hareket hesabı yok");
  an_etiket->setText("—");
  durum_guncelle();
}

}  // namespace kmq::hareket_paneli
