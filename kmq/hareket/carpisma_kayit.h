// Records of the collision check of a finished motion. Plain data: the check itself lives in
// kmq/hareket/carpisma.h.
#pragma once
#include <Eigen/Core>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kmq/temel/json.h"

namespace kmq::carpisma {

// A pair collides when its common volume exceeds max(HACIM_EN_AZ, HACIM_ORANI x smaller volume).
inline constexpr double HACIM_ORANI = 1e-6;
inline constexpr double HACIM_EN_AZ = 0.001;  // mm³

// One interpenetrating pair of solids.
struct Carpisma {
  int64_t kati_a = 0;
  int64_t kati_b = 0;
  std::vector<int64_t> adimlar;  // sample indices, ascending
  double hacim = 0.0;            // largest common volume, mm³
  int64_t adim_en_buyuk = 0;     // earliest sample of that volume
  bool operator==(const Carpisma&) const = default;

  json::Nesne sozluk() const;
  // All five keys required (AnahtarHatasi); numbers converted as int()/float() would
  // (TurHatasi for a value that is not a number, DegerHatasi for one that does not convert);
  // other keys ignored.
  static Carpisma nesne(const json::Nesne& d);
};

// One run of the check.
struct Bilgi {
  int64_t cift = 0;     // pairs examined
  int64_t adim = 0;     // samples examined
  int64_t boolean = 0;  // common-volume operations run
  double sure_s = 0.0;
  std::vector<Carpisma> carpismalar;
  bool operator==(const Bilgi&) const = default;
};

// "ÇARPIŞMA: katı a ile katı b iç içe giriyor — … sn (k adım); en büyük iç içe hacim … mm³ (t = … sn)."
// std::out_of_range for a step outside zaman.
std::string satir(const Carpisma& c, const Eigen::VectorXd& zaman);

// Text form: "Carpisma(kati_a=1, kati_b=2, adimlar=[6, 7], hacim=6000.0, adim_en_buyuk=7)",
// "Bilgi(cift=1, adim=21, boolean=16, sure_s=0.5, carpismalar=[...])".
std::string metin_bicimi(const Carpisma& c);
std::string metin_bicimi(const Bilgi& b);

}  // namespace kmq::carpisma
