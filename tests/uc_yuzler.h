// The two end faces of a part along x, for the whole-analysis benchmarks.
#pragma once

#include <cstdint>
#include <utility>

#include "kmq/ag/kayit.h"

// Plane faces with the smallest and the largest x centre: {clamped end, loaded end}.
inline std::pair<int64_t, int64_t> x_uc_yuzleri(const kmq::ag::Kati& k) {
  int64_t sol = 0, sag = 0;
  double xmin = 1e300, xmax = -1e300;
  for (const auto& y : k.yuzler) {
    if (!y.normal) continue;
    if (y.merkez[0] < xmin) {
      xmin = y.merkez[0];
      sol = y.no;
    }
    if (y.merkez[0] > xmax) {
      xmax = y.merkez[0];
      sag = y.no;
    }
  }
  return {sol, sag};
}
