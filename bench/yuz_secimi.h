// The faces a whole-part benchmark loads: the largest flat face fixed, the flat face farthest
// from it loaded.
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>

#include "kmq/ag/kayit.h"

// Largest flat face, and the flat face whose centre lies farthest from its centre; zeros when the
// part has none.
inline std::pair<int64_t, int64_t> yuzleri_sec(const kmq::ag::Kati& k) {
  const kmq::ag::Yuz* sabit = nullptr;
  for (const auto& y : k.yuzler)
    if (y.normal && (!sabit || y.alan > sabit->alan)) sabit = &y;
  if (!sabit) return {0, 0};
  const kmq::ag::Yuz* yuk = nullptr;
  double en = -1.0;
  for (const auto& y : k.yuzler) {
    if (!y.normal || y.no == sabit->no) continue;
    const double d =
        std::hypot(y.merkez[0] - sabit->merkez[0], y.merkez[1] - sabit->merkez[1], y.merkez[2] - sabit->merkez[2]);
    if (d > en) en = d, yuk = &y;
  }
  return {sabit->no, yuk ? yuk->no : 0};
}
