/*
 * Derives powers, placements, cycle kind, time averages and peak summaries from the stored
 * histories of a motion result, changing none of them. Motor summaries build on one another: the
 * cycle kind picks the averaging rule, and the averages and the power history feed the motor
 * summary. NaN marks a component the constraints leave indeterminate, so the peak searches step
 * over it or count it as zero.
 */
#include "kmq/hareket/sonuc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kmq/temel/hatalar.h"

namespace kmq::hareket {

namespace {

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

// Mean of the values that are numbers; NaN when none is.
double nan_ortalama(const Eigen::VectorXd& x) {
  double t = 0.0;
  int64_t k = 0;
  for (double v : x)
    if (!std::isnan(v)) {
      t += v;
      ++k;
    }
  return k ? t / static_cast<double>(k) : NAN_;
}

// First index of the largest |x| among the values that are numbers; -1 when none is finite.
int64_t tepe_indisi(const Eigen::VectorXd& x) {
  // Infinities may win the search, but only once at least one finite value exists.
  bool sonlu = false;
  for (double v : x) sonlu = sonlu || std::isfinite(v);
  if (!sonlu) return -1;
  int64_t i = -1;
  for (int64_t s = 0; s < x.size(); ++s)
    if (!std::isnan(x[s]) && (i < 0 || std::abs(x[s]) > std::abs(x[i]))) i = s;
  return i;
}

// Keeps norms comparable: a NaN would make every comparison with the running peak false.
double sonlu_yap(double v) {
  if (std::isnan(v)) return 0.0;
  if (std::isinf(v)) return v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  return v;
}

}  // namespace

int64_t bozuk_zaman(const Eigen::VectorXd& zaman) {
  for (Eigen::Index i = 0; i < zaman.size(); ++i)
    if (!std::isfinite(zaman[i]) || (i > 0 && !(zaman[i] > zaman[i - 1]))) return i;
  return -1;
}

// Torque in N·mm times rad/s, or force in N times mm/s, gives mW; dividing by 1000 gives W.
Gecmis Sonuc::guc() const { return (motor.array() * motor_hiz.array() / 1000.0).matrix(); }

std::tuple<M3, V3, V3> Sonuc::yer(int64_t kati_no, int64_t adim) const {
  const auto it = std::find(govde_katilari.begin(), govde_katilari.end(), kati_no);
  // Returned before the step is checked, so a solid that does not move accepts any step number.
  if (it == govde_katilari.end()) return {M3::Identity(), V3::Zero(), V3::Zero()};
  if (adim < 0 || adim >= n())
    throw HareketHatasi("Adım " + std::to_string(adim) + " yok (" + std::to_string(n()) + " zaman örneği var).");
  const int64_t b = it - govde_katilari.begin();
  // Position b in govde_katilari indexes kutleler and the history columns alike, so the three must
  // keep the same body order.
  return {matris(R, adim, b), kutleler[static_cast<size_t>(b)].c, vektor(r, adim, b)};
}

std::string Sonuc::cevrim() const {
  if (serbest || !girdi || girdi->motorlar.empty()) return "diger";
  const double T = n() ? zaman[n() - 1] : 0.0;
  bool donemli = true;
  for (size_t i = 0; i < girdi->motorlar.size() && donemli; ++i) {
    const Motor& m = girdi->motorlar[i];
    if (m.yasa != "sabit_hiz" || i >= motor_donme.size() || !motor_donme[i]) {
      donemli = false;
      break;
    }
    // Turns made over the run: a speed of 90 for 2 s gives 3 and counts as periodic; for 1.9 s it
    // gives 2.85 and ends as "diger".
    const double tur = std::abs(m.deger) / 60.0 * T;
    const double tam = std::round(tur);
    donemli = std::abs(tur - tam) <= 1e-6 && tam >= 1.0;
  }
  if (donemli) return "donemli";
  // Point to point needs every motor to finish its move within the run; one constant-speed motor
  // rules it out.
  for (const Motor& m : girdi->motorlar)
    if (m.yasa == "sabit_hiz" || !m.sure || *m.sure == 0.0 || *m.sure > T + 1e-12) return "diger";
  return "noktadan_noktaya";
}

std::pair<double, double> Sonuc::zaman_ortalamasi(const Eigen::VectorXd& x) const {
  const int64_t k = x.size();
  // Too few samples or no elapsed time to weight by: plain means, skipping NaN.
  if (k < 3 || n() == 0 || zaman[n() - 1] <= 0.0)
    return {std::sqrt(nan_ortalama(x.array().square().matrix())), nan_ortalama(x)};
  if (k != n())
    throw HareketHatasi("Zaman ortalaması için " + std::to_string(n()) + " değer gerekir (" + std::to_string(k) +
                        " verildi).");
  if (cevrim() == "donemli") {
    // The last sample repeats the first after whole turns, so counting both would weight that
    // instant twice.
    const Eigen::VectorXd y = x.head(k - 1);
    return {std::sqrt(y.array().square().mean()), y.mean()};
  }
  // Trapezoid rule, which allows uneven steps: values 0, 2, 2 at 0, 1, 3 s give a mean of (1 + 4)
  // / 3 = 1.67. A NaN sample makes both results NaN.
  double ikinci = 0.0, birinci = 0.0;
  for (int64_t s = 0; s + 1 < k; ++s) {
    const double h = zaman[s + 1] - zaman[s];
    ikinci += 0.5 * h * (x[s] * x[s] + x[s + 1] * x[s + 1]);
    birinci += 0.5 * h * (x[s] + x[s + 1]);
  }
  const double T = zaman[k - 1] - zaman[0];
  return {std::sqrt(ikinci / T), birinci / T};
}

MotorOzeti Sonuc::motor_ozeti(int64_t d) const {
  if (d < 0 || d >= motor.cols())
    throw HareketHatasi("Motor " + std::to_string(d + 1) + " yok (" + std::to_string(motor.cols()) + " motor var).");
  const Eigen::VectorXd x = motor.col(d);
  MotorOzeti o;
  std::tie(o.rms, o.ortalama) = zaman_ortalamasi(x);
  const int64_t i = tepe_indisi(x);
  o.tepe = i < 0 ? NAN_ : std::abs(x[i]);
  o.tepe_an = zaman[i < 0 ? 0 : i];
  const Eigen::VectorXd P = guc().col(d);
  const int64_t p = tepe_indisi(P);
  o.tepe_guc = p < 0 ? NAN_ : std::abs(P[p]);
  o.hiz_en_buyuk = 0.0;
  for (int64_t s = 0; s < motor_hiz.rows(); ++s) {
    const double v = std::abs(motor_hiz(s, d));
    // Tested explicitly because std::max would keep the old value and hide the NaN.
    if (std::isnan(v)) {
      o.hiz_en_buyuk = NAN_;
      break;
    }
    o.hiz_en_buyuk = std::max(o.hiz_en_buyuk, v);
  }
  return o;
}

MafsalOzeti Sonuc::mafsal_ozeti(int64_t k) const {
  if (k < 0 || 3 * k + 2 >= F.cols())
    throw HareketHatasi("Mafsal " + std::to_string(k + 1) + " yok (" + std::to_string(F.cols() / 3) + " mafsal var).");
  MafsalOzeti o;
  int64_t i = 0;
  // Starts below any norm so that the first sample is taken even at zero force; later ties keep
  // the earlier step.
  double en = -1.0;
  for (int64_t s = 0; s < F.rows(); ++s) {
    V3 f = vektor(F, s, k), m = vektor(M, s, k);
    for (int e = 0; e < 3; ++e) {
      f[e] = sonlu_yap(f[e]);
      m[e] = sonlu_yap(m[e]);
    }
    if (f.norm() > en) {
      en = f.norm();
      i = s;
    }
    o.M_en_buyuk = std::max(o.M_en_buyuk, m.norm());
  }
  o.F_en_buyuk = std::max(en, 0.0);
  o.adim = i;
  o.an = n() ? zaman[i] : 0.0;
  o.F_an = F.rows() ? vektor(F, i, k) : V3::Zero();
  return o;
}

}  // namespace kmq::hareket
