// The colour scale beside the 3D view: where it paints (bar, ticks, label centres) and the widget
// that paints title, bar in the report's colours and six labels. GUI thread only; its paint
// event runs inside koru.
#pragma once
#include <QWidget>

#include <array>
#include <string>

namespace kmq::pencere {

// Where the colour scale paints: bar, ticks and label centres (device-independent pixels).
struct OlcekGeometrisi {
  int x0 = 8, w = 22, y0 = 0, h = 0;
  std::array<double, 6> y{};  // tick heights from the top, fractional
};
// H: the widget's height, hf: the font's line height, satir: the lines the title takes.
OlcekGeometrisi olcek_geometrisi(int H, int hf, int satir = 2);

// Vertical colour scale beside the view: title, bar in the report's colours, six labels.
class RenkOlcegi : public QWidget {
  Q_OBJECT

 public:
  explicit RenkOlcegi(QWidget* parent = nullptr);
  void ayarla(double alt, double ust, const std::string& baslik, int basamak = 1, bool tasan = false);
  // The six label texts from the top.
  std::array<std::string, 6> etiketler() const;
  // The lines the title takes in the widget's width (at least two, so that the bar stays put).
  int baslik_satiri() const;

  double alt = 0.0;
  double ust = 1.0;
  std::string baslik;
  int basamak = 1;
  bool tasan = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace kmq::pencere
