// Time plot of the motion tab (Grafik) and the series it shows of a motion result.
// Threading: GUI thread only; the pure functions keep no state and may be called from any thread.
#pragma once
#include <QRectF>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hareket/sonuc.h"

class QFontMetrics;
class QSize;

namespace kmq::hareket_paneli {

// One line: legend text and one value per time sample; a non-finite value leaves a gap.
using GrafikSerisi = std::pair<std::string, std::vector<double>>;

// Series and axis text of plot kind tur: 0 motor torque or force, 1 motor speed, any other index
// the joint force magnitudes.
struct GrafikVerisi {
  std::vector<GrafikSerisi> seriler;
  std::string eksen;
};
GrafikVerisi seriler(const hareket::Sonuc& r, int tur);

// One axis: its limits, grid step, and the labelled values with their texts from the lower limit up.
struct GrafikEkseni {
  double alt = 0.0, ust = 1.0, adim = 1.0;
  std::vector<double> degerler;
  std::vector<std::string> etiketler;
};
// Value axis of a set of series: finite values only, zero always inside, 0 … 1 when none is finite.
GrafikEkseni deger_ekseni(const std::vector<GrafikSerisi>& seriler);
// Time axis from t0 to t1 (not widened): the step of a nice division into four, labels at its
// multiples inside [t0, t1]; alt and ust are t0 and t1.
GrafikEkseni zaman_ekseni(double t0, double t1);

// Where the plot paints at a widget size with a font: the frame of the curves (the value labels of
// d to its left, never narrower than the widest of them; time labels and axis title below it) and
// one box per label of the time axis z, as wide as its text, centred under its tick and moved
// inward where it would leave the widget.
struct GrafikYerlesimi {
  QRectF cerceve;
  std::vector<QRectF> zaman;
};
GrafikYerlesimi yerlesim(const QSize& boyut, const QFontMetrics& fm, const GrafikEkseni& z,
                         const GrafikEkseni* d = nullptr);

class Grafik : public QWidget {
  Q_OBJECT

 public:
  explicit Grafik(QWidget* parent = nullptr);

  // Replaces the data and schedules a repaint; the cursor stays. No time values or no series:
  // the plot shows "Hareket hesabı yok".
  void ayarla(std::vector<double> t, std::vector<GrafikSerisi> seriler, std::string eksen);
  // Cursor instant (s); schedules a repaint.
  void imlec(double an);

  std::vector<double> t;
  std::vector<GrafikSerisi> seriler;
  std::string eksen;
  std::optional<double> an;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace kmq::hareket_paneli
