// Time plot of the motion tab: lines over time with a cursor at the shown instant.
// Threading: GUI thread only.
#pragma once
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kmq::hareket_paneli {

using Seri = std::pair<std::string, std::vector<double>>;   // (name, one value per time sample)

class Grafik : public QWidget {
  Q_OBJECT

 public:
  explicit Grafik(QWidget* parent = nullptr);
  // Stores the time samples (none allowed), the series and the axis title, and repaints.
  void ayarla(std::optional<std::vector<double>> t, std::vector<Seri> seriler, std::string eksen);
  // Moves the cursor to time an (s).
  void imlec(double an);

  std::optional<std::vector<double>> t;
  std::vector<Seri> seriler;
  std::string eksen;
  double an = 0.0;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace kmq::hareket_paneli
