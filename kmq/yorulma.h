// Fatigue settings record of the FKM-based assessment (the assessment itself is not in this
// build: the driver refuses settings with a Turkish sentence). Plain values, no threading concerns.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hatalar.h"
#include "kmq/kaynak.h"

namespace kmq::yorulma {

inline constexpr int KOLLEKTIF_EN_COK = 50;  // largest number of blocks of a load collective

// Settings of one fatigue assessment; every field has its default.
struct Ayar {
  double R = -1.0;                       // lower load / upper load
  std::optional<double> N{};             // required cycles; absent: unlimited life
  double Rz = 25.0;                      // roughness depth, µm
  std::string hasar = "yuksek";          // consequence: "yuksek", "orta", "dusuk"
  bool muayene = false;                  // regular inspection
  std::optional<std::vector<std::pair<int64_t, std::string>>> gruplar{};  // solid -> group key
  bool yakinsama = true;                 // convergence check at the hot spot
  std::optional<std::vector<std::pair<double, double>>> kollektif{};  // (amplitude ratio, cycles)
  std::string miner = "haibach";         // damage-sum rule
  double D_izin = 1.0;                   // allowed damage sum
  std::optional<std::vector<kaynak::Dikis>> dikisler{};  // weld seams

  // Safety factor for (hasar, muayene); AnahtarHatasi for an unknown consequence key.
  double j() const {
    if (hasar == "yuksek") return muayene ? 1.35 : 1.5;
    if (hasar == "orta") return muayene ? 1.25 : 1.4;
    if (hasar == "dusuk") return muayene ? 1.2 : 1.3;
    throw AnahtarHatasi(hasar);
  }
  // Cycles of the collective when it has a block, else N (absent: unlimited).
  std::optional<double> toplam_cevrim() const {
    if (kollektif && !kollektif->empty()) {
      double n = 0.0;
      for (const auto& [p, c] : *kollektif) n += c;
      return n;
    }
    return N;
  }
};

}  // namespace kmq::yorulma
