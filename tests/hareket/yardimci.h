// Shared helpers of the motion-model tests and benchmark: unit-mass bodies, a constant-speed
// law, a trial move, the message of a refusal, and the four-bar linkage.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "kmq/hareket/model.h"
#include "kmq/temel/hatalar.h"

namespace hareket_yardimci {

using namespace kmq::hareket;

inline constexpr double PI = std::numbers::pi;

// Body k of unit mass and unit inertia, centre c, unrotated.
inline Govde govde(int64_t k, const V3& c) { return Govde(k, 1.0, c, M3::Identity()); }

// Angle w t at constant speed w.
inline HareketYasasi sabit(double w) {
  return [w](double t) { return Uclu{w * t, w, 0.0}; };
}

// Moves every body along its velocity for a time h (constant linear and angular velocity).
inline void ilerlet(std::vector<Govde>& G, double h) {
  for (auto& b : G) {
    b.r = b.r + h * b.v;
    b.R = exp_so3(h * b.w) * b.R;
  }
}

// Message of the motion error f throws, or "(hata yok)".
inline std::string hata(const std::function<void()>& f) {
  try {
    f();
  } catch (const kmq::HareketHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

// Crank 40, coupler 120, rocker 80, ground 100 in the xy plane; B above the ground line.
// The crank is driven at 60 rev/min about the origin. Records are built from their leading fields.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
struct DortCubuk {
  V3 A{40, 0, 0}, B{410.0 / 3.0, std::sqrt(6400.0 - std::pow(110.0 / 3.0, 2)), 0}, O{100, 0, 0};
  std::vector<Govde> G{govde(1, A / 2), govde(2, (A + B) / 2), govde(3, (B + O) / 2)};
  std::vector<HazirMafsal> ic{{"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}},
                              {"doner", 0, 1, {40, 0, 0}, {0, 0, 1}},
                              {"doner", 1, 2, {B.x(), B.y(), 0}, {0, 0, 1}},
                              {"doner", 2, std::nullopt, {100, 0, 0}, {0, 0, 1}}};
  std::vector<HazirMotor> mot{
      {"doner", 0, std::nullopt, {0, 0, 0}, {0, 0, 1}, (Motor{1, "sabit_hiz", 60.0}).fonksiyon(true)}};
};
#pragma GCC diagnostic pop

}  // namespace hareket_yardimci
