// Inner steps shared by the motion model's files (model.cpp, model_mafsal.cpp, model_hazirlik.cpp);
// not part of the module's contract.
#pragma once
#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "kmq/hareket/model.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket::ortak {

inline constexpr double PI = std::numbers::pi;

inline std::string tam(int64_t x) { return metin::tam(x); }
inline V3 v3(const Ucluk& a) { return V3(a[0], a[1], a[2]); }
inline Ucluk ucluk(const V3& a) { return {a.x(), a.y(), a.z()}; }

inline bool mafsal_turu_mu(std::string_view t) { return ad_bul(MAFSAL_ADLARI, t).has_value(); }
inline std::string mafsal_adi(std::string_view t) { return std::string(ad_bul(MAFSAL_ADLARI, t).value_or(t)); }
inline std::string bag_adi(std::string_view t) { return std::string(ad_bul(BAG_ADLARI, t).value_or(t)); }

template <size_t N>
std::string anahtarlar(const std::array<Ad, N>& tablo) {
  std::string s;
  for (size_t k = 0; k < N; ++k) s += (k ? ", " : "") + std::string(tablo[k].anahtar);
  return s;
}

// Singular value decomposition by dgesdd; jobz 'N', 'S' or 'A'.
struct Svd {
  Eigen::VectorXd s;
  Eigen::MatrixXd U, VT;
};
Svd svd(const Eigen::MatrixXd& A, char jobz);

}  // namespace kmq::hareket::ortak
