// The colour scale beside the 3D view.
#include "kmq/pencere/renk_olcegi.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kmq/pencere/pencere_hizmetleri.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/metin.h"

namespace kmq::pencere {

// The bar starts under the title and leaves 20 pixels below it, held between 60 and 420 pixels.
// With H 190, hf 16 and satir 2, y0 is 46 and h is 124; with H 600 the limit of 420 takes over.
// The six ticks split h into five equal steps: 46, 70.8, 95.6 and so on to 170.
OlcekGeometrisi olcek_geometrisi(int H, int hf, int satir) {
  OlcekGeometrisi g;
  g.y0 = satir * hf + 14;
  g.h = std::max(60, std::min(H - g.y0 - 20, 420));
  for (int k = 0; k < 6; ++k) g.y[k] = g.y0 + k * g.h / 5.0;
  return g;
}

RenkOlcegi::RenkOlcegi(QWidget* parent) : QWidget(parent) { setMinimumHeight(190); }

void RenkOlcegi::ayarla(double alt_, double ust_, const std::string& baslik_, int basamak_, bool tasan_) {
  alt = alt_;
  ust = ust_;
  baslik = baslik_;
  basamak = basamak_;
  tasan = tasan_;
  // Only queues a repaint; the bar's place is worked out anew there, since a longer title can push
  // it down.
  update();
}

std::array<std::string, 6> RenkOlcegi::etiketler() const {
  std::array<std::string, 6> e;
  for (int k = 0; k < 6; ++k) {
    // k 0 is the top label and gets ust, k 5 gets alt: for 0 to 50 the labels run 50, 40, 30, 20,
    // 10, 0.
    const double t = 1.0 - k / 5.0;
    e[k] = std::string(tasan && k == 0 ? "≥ " : "") + metin::sayi(alt + t * (ust - alt), basamak);
  }
  return e;
}

int RenkOlcegi::baslik_satiri() const {
  const QFontMetrics m(font());
  // The width less 6 must match the title rectangle in paintEvent, or the lines counted here
  // differ from those drawn.
  const QRect r = m.boundingRect(QRect(0, 0, width() - 6, 100 * m.height()), Qt::TextWordWrap, Q(baslik));
  // Rounds up to whole lines: a height of 40 at 16 per line gives 3.
  return std::max(2, (r.height() + m.height() - 1) / m.height());
}

void RenkOlcegi::paintEvent(QPaintEvent*) {
  koru("RenkOlcegi.paintEvent", [this] {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int hf = QFontMetrics(p.font()).height();
    const int satir = baslik_satiri();
    const OlcekGeometrisi g = olcek_geometrisi(height(), hf, satir);
    p.drawText(QRectF(4, 2, W - 6, satir * hf + 4), Qt::TextWordWrap, Q(baslik));
    // One pixel row per colour, filled on the pixel grid: an antialiased line at a whole-pixel height
    // would cover two half rows and leave a quarter of the background in every row.
    for (int yy = 0; yy < g.h; ++yy)
      p.fillRect(QRect(g.x0, g.y0 + yy, g.w, 1), rapor::renk(1.0 - static_cast<double>(yy) / std::max(g.h - 1, 1)));
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawRect(g.x0, g.y0, g.w, g.h);
    const auto e = etiketler();
    for (int k = 0; k < 6; ++k) {
      // The tick line goes on a whole pixel, while its label stays centred on the fractional
      // height.
      const int yt = static_cast<int>(std::floor(g.y[k]));
      p.drawLine(g.x0 + g.w, yt, g.x0 + g.w + 4, yt);
      p.drawText(QRectF(g.x0 + g.w + 8, g.y[k] - hf / 2.0, W, hf), Qt::AlignVCenter, Q(e[k]));
    }
  });
}

}  // namespace kmq::pencere
