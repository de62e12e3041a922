// Time plot of the motion tab: series of a result, nice axes, painting.
#include "kmq/pencere/hareket_grafik.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "kmq/rapor/hareket_raporu.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket_paneli {

namespace {

// "N·m" when every flag is true (also for none), the mixed text when some is, else the linear one.
std::string birim_metni(const std::vector<bool>& donme, const char* donen, const char* karisik, const char* dogrusal) {
  const bool hepsi = std::all_of(donme.begin(), donme.end(), [](bool b) { return b; });
  const bool biri = std::any_of(donme.begin(), donme.end(), [](bool b) { return b; });
  // hepsi has to be tested first, because biri is also true when all flags of a non-empty list
  // are. Flags {true, false} give karisik, {false} gives dogrusal.
  return hepsi ? donen : (biri ? karisik : dogrusal);
}

}  // namespace

// Kinds 0 and 1 build one series per column of r.motor and return early; any other kind goes on to
// the joint branch, which reads r.F. Each series gets r.n() values, one per row of the result.
GrafikVerisi seriler(const hareket::Sonuc& r, int tur) {
  GrafikVerisi v;
  const int64_t n = r.n();
  if (tur == 0 || tur == 1) {
    const hareket::Gecmis& kaynak = tur == 0 ? r.motor : r.motor_hiz;
    // The column count of r.motor is used for the speeds too, so motor_hiz must have at least as
    // many columns as motor.
    const int64_t d = r.motor.cols();
    for (int64_t k = 0; k < d; ++k) {
      // A column past the end of motor_donme counts as linear; the size test stands first so that
      // the vector is not read outside its range.
      const bool donme = k < static_cast<int64_t>(r.motor_donme.size()) && r.motor_donme[k];
      const double bolen = donme ? 1000.0 : 1.0;                            // N·mm -> N·m
      const double carpan = donme ? 60.0 / (2.0 * std::numbers::pi) : 1.0;  // rad/s -> 1/min
      std::vector<double> y(n);
      // A rotary torque of 2500 N·mm is drawn as 2.5 N·m, and a rotary speed of 2π rad/s as 60
      // turns per minute. Linear motors have factor 1, so N and mm/s pass unchanged.
      for (int64_t s = 0; s < n; ++s) y[s] = tur == 0 ? kaynak(s, k) / bolen : kaynak(s, k) * carpan;
      v.seriler.emplace_back("motor " + std::to_string(k + 1), std::move(y));
    }
    v.eksen = tur == 0 ? birim_metni(r.motor_donme, "N·m", "N·m / N", "N")
                       : birim_metni(r.motor_donme, "d/d", "d/d / mm/s", "mm/s");
    return v;
  }
  const double buyuk = std::numeric_limits<double>::max();
  // Columns 3k, 3k + 1 and 3k + 2 of r.F are the components of joint k.
  const int64_t j = r.F.cols() / 3;
  for (int64_t k = 0; k < j; ++k) {
    std::vector<double> y(n);
    for (int64_t s = 0; s < n; ++s) {
      double toplam = 0.0;
      for (int c = 0; c < 3; ++c) {
        // NaN counts as 0, so a joint with one undefined component still shows the size of the
        // other two: (3, NaN, 4) gives sqrt(9 + 0 + 16) = 5.
        double x = r.F(s, 3 * k + c);
        if (std::isnan(x))
          x = 0.0;
        else if (std::isinf(x))
          x = x > 0 ? buyuk : -buyuk;
        // The square of the largest double overflows to infinity, so a sample with an infinite
        // component has an infinite magnitude and becomes a gap in the curve.
        toplam += x * x;
      }
      y[s] = std::sqrt(toplam);
    }
    v.seriler.emplace_back("mafsal " + std::to_string(k + 1), std::move(y));
  }
  v.eksen = "N";
  return v;
}

GrafikEkseni deger_ekseni(const std::vector<GrafikSerisi>& seriler) {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto& [ad, y] : seriler)
    for (double x : y)
      if (std::isfinite(x)) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  // lo is still infinite only when no finite value was met.
  if (!std::isfinite(lo)) {
    lo = 0.0;
    hi = 1.0;
  }
  // Values between 40 and 90 go into the division as 0 … 90, values between -5 and -2 as -5 … 0.
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  const hareket_raporu::Bolum b = hareket_raporu::guzel_bolum(lo, hi, 4);
  GrafikEkseni e{b.alt, b.ust, b.adim, {}, {}};
  const int basamak = hareket_raporu::etiket_basamagi(b.adim);
  // Repeated addition, not alt + i * adim.
  for (double v = b.alt; v <= b.ust + b.adim * 1e-6; v += b.adim) {
    // The sum can end a little above b.ust, as 0.1 + 0.1 + 0.1 gives 0.30000000000000004; the
    // loop's tolerance of a millionth of a step keeps that top label.
    e.degerler.push_back(v);
    e.etiketler.push_back(metin::sayi(v, basamak));
  }
  return e;
}

GrafikEkseni zaman_ekseni(double t0, double t1) {
  // With t0 = t1 = 0 the end becomes 1e-12, so the divisions by t1 - t0 in yerlesim and paintEvent
  // do not divide by zero.
  t1 = std::max(t1, t0 + 1e-12);
  // Only the step of the division is used; its own limits are dropped, so the first and last
  // samples lie on the frame's edges.
  const double td = hareket_raporu::guzel_bolum(t0, t1, 4).adim;
  GrafikEkseni e{t0, t1, td, {}, {}};
  const int basamak = hareket_raporu::etiket_basamagi(td);
  // An integer k: a ceiling of -1e-9 is 0, never -0.
  for (int64_t k = static_cast<int64_t>(std::ceil(t0 / td - 1e-9)); k * td <= t1 + td * 1e-6; ++k) {
    // With t0 = 0.3, t1 = 1.1 and a step of 0.25, ceil(1.2) = 2 starts the labels at 0.5; 0.75 and
    // 1.0 follow, and 1.25 is past the end.
    e.degerler.push_back(k * td);
    e.etiketler.push_back(metin::sayi(k * td, basamak));
  }
  return e;
}

GrafikYerlesimi yerlesim(const QSize& boyut, const QFontMetrics& fm, const GrafikEkseni& z, const GrafikEkseni* d) {
  const double yh = fm.height();
  // The width of this sample text is the smallest left margin, so a change between short labels
  // does not shift the frame.
  int etiket = fm.horizontalAdvance("-00000");
  if (d != nullptr)
    for (const std::string& e : d->etiketler)
      etiket = std::max(etiket, fm.horizontalAdvance(QString::fromStdString(e)));
  const double x0 = etiket + 8;
  const double y0 = 8;
  const double gen = boyut.width() - x0 - 10;
  // Below the frame there is room for two text rows, the time labels and the axis title. A height
  // of 190 with text 15 high leaves 190 - 8 - 30 - 10 = 142.
  const double H = boyut.height() - y0 - 2 * yh - 10;
  GrafikYerlesimi y{QRectF(x0, y0, gen, H), {}};
  const double t0 = z.alt, t1 = z.ust;
  for (size_t i = 0; i < z.degerler.size(); ++i) {
    const double x = x0 + (z.degerler[i] - t0) / (t1 - t0) * gen;
    const double w = fm.horizontalAdvance(QString::fromStdString(z.etiketler[i]));
    // The right limit is applied before the left one, so a label wider than the widget starts at
    // 0. A label 40 wide with its tick at 390 in a widget of 400 would start at 370 and is moved
    // to 360.
    const double sol = std::max(0.0, std::min(x - w / 2, boyut.width() - w));
    y.zaman.emplace_back(sol, y0 + H + 2, w, yh);
  }
  return y;
}

Grafik::Grafik(QWidget* parent) : QWidget(parent) { setMinimumHeight(190); }

// The data is moved into the fields, so the plot owns it. update() only queues the repaint; axes
// and layout are worked out in paintEvent.
void Grafik::ayarla(std::vector<double> t_, std::vector<GrafikSerisi> seriler_, std::string eksen_) {
  t = std::move(t_);
  seriler = std::move(seriler_);
  eksen = std::move(eksen_);
  update();
}

void Grafik::imlec(double an_) {
  an = an_;
  update();
}

// Axes and layout are computed anew from the fields and the current size on each paint, so no
// cached geometry can go stale. The order is back to front: grid, frame, curves, cursor.
void Grafik::paintEvent(QPaintEvent*) {
  QPainter q(this);
  q.setRenderHint(QPainter::Antialiasing);
  q.fillRect(rect(), QColor(255, 255, 255));
  // t.front() and t.back() below need at least one time value.
  if (t.empty() || seriler.empty()) {
    q.setPen(QColor(120, 120, 120));
    q.drawText(rect(), Qt::AlignCenter, "Hareket hesabı yok");
    return;
  }
  const QFontMetrics fm = q.fontMetrics();
  const double yh = fm.height();
  const GrafikEkseni d = deger_ekseni(seriler);
  const GrafikEkseni z = zaman_ekseni(t.front(), t.back());
  const GrafikYerlesimi yer = yerlesim(size(), fm, z, &d);
  const double x0 = yer.cerceve.left(), y0 = yer.cerceve.top();
  const double gen = yer.cerceve.width(), H = yer.cerceve.height();
  const double t0 = z.alt, t1 = z.ust;
  auto X = [&](double tt) { return x0 + (tt - t0) / (t1 - t0) * gen; };
  // Widget y grows downwards, so the value is measured up from the bottom edge: d.alt falls on y0
  // + H and d.ust on y0.
  auto Y = [&](double v) { return y0 + H - (v - d.alt) / (d.ust - d.alt) * H; };

  for (size_t i = 0; i < d.degerler.size(); ++i) {
    const double v = d.degerler[i];
    q.setPen(QColor(228, 231, 238));
    q.drawLine(QPointF(x0, Y(v)), QPointF(x0 + gen, Y(v)));
    q.setPen(QColor(70, 70, 70));
    q.drawText(QRectF(0, Y(v) - yh / 2, x0 - 4, yh), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(d.etiketler[i]));
  }
  for (size_t i = 0; i < z.degerler.size(); ++i)
    q.drawText(yer.zaman[i], Qt::AlignHCenter, QString::fromStdString(z.etiketler[i]));
  q.drawText(QRectF(x0, y0 + H + yh + 2, gen, yh), Qt::AlignHCenter, QString::fromStdString("zaman, sn — " + eksen));
  q.setPen(QPen(QColor(120, 120, 120), 1));
  q.setBrush(Qt::NoBrush);
  q.drawRect(QRectF(x0, y0, gen, H));

  const auto& renkler = hareket_raporu::RENKLER;
  for (size_t k = 0; k < seriler.size(); ++k) {
    const std::vector<double>& y = seriler[k].second;
    QPainterPath yol;
    bool acik = false;
    // When a series and t differ in length, only the common part is drawn.
    const size_t m = std::min(t.size(), y.size());
    for (size_t i = 0; i < m; ++i) {
      // The next finite value after a gap starts with moveTo, so the curve is not joined across
      // it: 1, 2, NaN, 4, 5 gives the strokes 1–2 and 4–5.
      if (!std::isfinite(y[i])) {
        acik = false;
        continue;
      }
      const QPointF nokta(X(t[i]), Y(y[i]));
      if (acik) {
        yol.lineTo(nokta);
      } else {
        yol.moveTo(nokta);
        acik = true;
      }
    }
    // The colours repeat once there are more series than entries in RENKLER.
    q.setPen(QPen(renkler[k % renkler.size()], 1.6));
    q.drawPath(yol);
    q.drawText(QPointF(x0 + 6 + 80.0 * static_cast<double>(k), y0 + yh), QString::fromStdString(seriler[k].first));
  }
  if (an) {
    q.setPen(QPen(QColor(30, 30, 30), 1, Qt::DashLine));
    q.drawLine(QPointF(X(*an), y0), QPointF(X(*an), y0 + H));
  }
}

}  // namespace kmq::hareket_paneli
