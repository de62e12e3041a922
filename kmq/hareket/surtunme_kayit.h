// Record of joint friction in a free motion (kept in the motion result) and the stepper's constants.
// Plain data: the friction stepper that fills it lives in kmq/hareket/surtunme.h.
#pragma once
#include <Eigen/Core>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"

namespace kmq::surtunme {

// Most stick/slide switches one step accepts before it holds the modes fixed.
inline constexpr int KIP_SINIRI = 50;
// Mode code of a stuck joint.
inline constexpr int8_t YAPISIK = 2;

// One mode change: time (s), joint number from 1, new mode ("yapıştı", "duruyor", "kayıyor +1",
// "kayıyor −1" with U+2212).
struct Olay {
  double t = 0.0;
  int64_t mafsal = 0;
  std::string kip;
  bool operator==(const Olay&) const = default;
};

using KipDizisi = Eigen::Matrix<int8_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using KuvvetDizisi = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

struct Bilgi {
  std::vector<int64_t> mafsallar;  // friction joints, numbers from 1 (column order)
  std::vector<double> mu;          // kinetic coefficients
  std::vector<double> mu_durgun;   // static coefficients
  KipDizisi kip;                   // samples x joints: YAPISIK, +1, -1 or 0
  KuvvetDizisi kuvvet;             // samples x joints: N (prismatic) or N·mm (revolute)
  Eigen::VectorXd isi;             // cumulative friction work per sample, N·mm
  std::vector<Olay> olaylar;
  int64_t tasma = 0;
  std::optional<double> durma;  // s; when a motorless mechanism came to rest
};

// Calculation-file form: the metadata object ("mafsallar", "mu", "mu_durgun", "olaylar", "tasma",
// "durma"); the arrays go as "surtunme_kip", "surtunme_kuvvet", "surtunme_isi".
json::Nesne meta(const Bilgi& b);
// Rebuilds a record; none for an absent, null or empty d. AnahtarHatasi, TurHatasi or DegerHatasi
// ("Hesap dosyasındaki sürtünme kaydı bozuk: …") for a missing key or array, a value of the wrong
// kind, one that does not convert, or arrays and lists whose sizes disagree.
std::optional<Bilgi> kur(const json::Deger* d, const npz::Arsiv& diziler);

}  // namespace kmq::surtunme
