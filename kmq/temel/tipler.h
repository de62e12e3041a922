// Array and callback types shared by the calculation modules.
#pragma once
#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kmq {

template <int C>
using SatirMatris = Eigen::Matrix<double, Eigen::Dynamic, C, Eigen::RowMajor>;
template <int C>
using TamMatris = Eigen::Matrix<int64_t, Eigen::Dynamic, C, Eigen::RowMajor>;

using Noktalar = SatirMatris<3>;    // N x 3 coordinates (mm)
using Gerilmeler = SatirMatris<6>;  // N x 6 (sx, sy, sz, txy, tyz, tzx)
using Tet4 = TamMatris<4>;
using Tet10 = TamMatris<10>;
using Ucgenler = TamMatris<3>;
using Sinir6 = TamMatris<6>;
using Vektor = Eigen::VectorXd;
using TamVektor = Eigen::Matrix<int64_t, Eigen::Dynamic, 1>;
using Maske = Eigen::Array<bool, Eigen::Dynamic, 1>;
using Seyrek = Eigen::SparseMatrix<double, Eigen::RowMajor>;  // CSR
using Nokta3 = Eigen::Vector3d;

// Progress callback: receives one text per step.
using Ilerleme = std::function<void(const std::string&)>;

// The clock the timings are taken on, and the seconds since t0 as Sureler holds them.
using Saat = std::chrono::steady_clock;
inline double gecen(Saat::time_point t0) { return std::chrono::duration<double>(Saat::now() - t0).count(); }

// Insertion-ordered map of timings in seconds (keys end in "_s") and of markers that are not
// times ("ag_dosyasi": the mesh was read from its cache file), written as JSON true.
class Sureler {
 public:
  using Deger = std::variant<double, bool>;
  // Sets a time; an existing key keeps its position.
  void koy(const std::string& anahtar, double saniye) { yaz(anahtar, Deger(saniye)); }
  // Sets a marker to true.
  void isaretle(const std::string& anahtar) { yaz(anahtar, Deger(true)); }
  // The time under a key; absent for a marker and for a missing key.
  std::optional<double> al(const std::string& anahtar) const {
    const Deger* d = bul(anahtar);
    if (d == nullptr || !std::holds_alternative<double>(*d)) return std::nullopt;
    return std::get<double>(*d);
  }
  bool isaretli(const std::string& anahtar) const {
    const Deger* d = bul(anahtar);
    return d != nullptr && std::holds_alternative<bool>(*d) && std::get<bool>(*d);
  }
  // Copies every entry of another map in its order (later keys overwrite earlier ones).
  void ekle(const Sureler& diger) {
    for (const auto& [k, v] : diger.ogeler_) yaz(k, v);
  }
  const std::vector<std::pair<std::string, Deger>>& ogeler() const { return ogeler_; }
  bool bos() const { return ogeler_.empty(); }

 private:
  const Deger* bul(const std::string& anahtar) const {
    for (const auto& [k, v] : ogeler_)
      if (k == anahtar) return &v;
    return nullptr;
  }
  void yaz(const std::string& anahtar, Deger d) {
    for (auto& [k, v] : ogeler_)
      if (k == anahtar) {
        v = d;
        return;
      }
    ogeler_.emplace_back(anahtar, d);
  }
  std::vector<std::pair<std::string, Deger>> ogeler_;
};

}  // namespace kmq
