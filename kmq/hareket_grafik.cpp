// Time plot of the motion tab. This build draws no curves: a motion result cannot be computed in
// it, so the plot only ever shows its empty state.
#include "kmq/hareket_grafik.h"

#include <QPainter>

namespace kmq::hareket_paneli {

Grafik::Grafik(QWidget* parent) : QWidget(parent) { setMinimumHeight(190); }

void Grafik::ayarla(std::optional<std::vector<double>> t_, std::vector<Seri> seriler_, std::string eksen_) {
  t = std::move(t_);
  seriler = std::move(seriler_);
  eksen = std::move(eksen_);
  update();
}

void Grafik::imlec(double an_) {
  an = an_;
  update();
}

void Grafik::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(120, 120, 120));
  p.drawText(rect(), Qt::AlignCenter, "Hareket hesabı yok");
}

}  // namespace kmq::hareket_paneli
