// Shared helpers of the analysis tests: a temporary folder, the test parts, the plain face at a
// given coordinate.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kmq/ag/cad.h"
#include "tests/test_yardimci.h"

namespace hesap_yardimci {

using test_yardimci::GeciciKlasor;

inline const std::string CELIK = "1.0038+AR";

inline std::string fikstur(const char* ad) { return (std::filesystem::path(KMQ_FIKSTUR) / ad).string(); }

// Planar face of the first solid whose centre has the given coordinate on one axis.
inline int64_t yuz_bul(const std::string& dosya, int eksen, double deger) {
  const std::vector<kmq::ag::Kati> katilar = kmq::ag::step_oku(dosya);
  for (const auto& y : katilar.at(0).yuzler)
    if (y.normal && std::fabs(y.merkez[eksen] - deger) < 1e-6) return y.no;
  ADD_FAILURE() << "yüz yok: eksen " << eksen << " = " << deger;
  return -1;
}

}  // namespace hesap_yardimci
