// Array and callback types shared by the calculation modules.
#pragma once
#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kmq {

template <int C>
using SatirMatris = Eigen::Matrix<double, Eigen::Dynamic, C, Eigen::RowMajor>;
template <int C>
using TamMatris = Eigen::Matrix<int64_t, Eigen::Dynamic, C, Eigen::RowMajor>;

using Noktalar = SatirMatris<3>;          // N x 3 coordinates (mm)
using Gerilmeler = SatirMatris<6>;        // N x 6 (sx, sy, sz, txy, tyz, tzx)
using Tet4 = TamMatris<4>;
using Tet10 = TamMatris<10>;
using Ucgenler = TamMatris<3>;
using Sinir6 = TamMatris<6>;
using Vektor = Eigen::VectorXd;
using TamVektor = Eigen::Matrix<int64_t, Eigen::Dynamic, 1>;
using Maske = Eigen::Array<bool, Eigen::Dynamic, 1>;
using Seyrek = Eigen::SparseMatrix<double, Eigen::RowMajor>;   // CSR
using Nokta3 = Eigen::Vector3d;

// Progress callback: receives one text per step.
using Ilerleme = std::function<void(const std::string&)>;

// Insertion-ordered map of timings in seconds (keys end in "_s").
class Sureler {
 public:
  void koy(const std::string& anahtar, double saniye) {
    for (auto& [k, v] : ogeler_)
      if (k == anahtar) { v = saniye; return; }
    ogeler_.emplace_back(anahtar, saniye);
  }
  std::optional<double> al(const std::string& anahtar) const {
    for (const auto& [k, v] : ogeler_)
      if (k == anahtar) return v;
    return std::nullopt;
  }
  const std::vector<std::pair<std::string, double>>& ogeler() const { return ogeler_; }
  bool bos() const { return ogeler_.empty(); }

 private:
  std::vector<std::pair<std::string, double>> ogeler_;
};

}  // namespace kmq
