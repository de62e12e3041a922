/*
 * Derives motor power and the placement of a solid from the stored motion histories, leaving the
 * result unchanged.
 */
#include "kmq/hareket_sonuc.h"

#include <algorithm>

namespace kmq::hareket {

Gecmis Sonuc::guc() const { return (motor.array() * motor_hiz.array() / 1000.0).matrix(); }

std::tuple<M3, V3, V3> Sonuc::yer(int64_t kati_no, int64_t adim) const {
  const auto it = std::find(govde_katilari.begin(), govde_katilari.end(), kati_no);
  // A solid outside the moving bodies gets the identity and zero vectors.
  if (it == govde_katilari.end()) return {M3::Identity(), V3::Zero(), V3::Zero()};
  const int64_t b = it - govde_katilari.begin();
  return {matris(R, adim, b), kutleler[static_cast<size_t>(b)].c, vektor(r, adim, b)};
}

}  // namespace kmq::hareket
