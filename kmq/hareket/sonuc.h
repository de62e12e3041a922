// Result of one motion analysis (Sonuc), one instant handed to the static analysis (Aktarim) and
// the names of the stored arrays (DIZILER). No CAD-kernel header.
// Histories are row-major matrices with one row per time sample: a per-body vector quantity is
// n x 3m (columns 3b .. 3b+2), a rotation n x 9m (body b's row-major 3 x 3 in columns 9b .. 9b+8),
// a per-joint vector n x 3j. This is also the memory order of the stored (n, m, 3) / (n, m, 3, 3)
// arrays.
#pragma once
#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hareket/carpisma_kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/model.h"
#include "kmq/hareket/surtunme_kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::hareket {

using Gecmis = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Vector of body (or joint) b at sample s of an n x 3m history.
inline V3 vektor(const Gecmis& x, int64_t s, int64_t b) { return V3(x(s, 3 * b), x(s, 3 * b + 1), x(s, 3 * b + 2)); }
inline void vektor_koy(Gecmis& x, int64_t s, int64_t b, const V3& v) {
  x(s, 3 * b) = v.x();
  x(s, 3 * b + 1) = v.y();
  x(s, 3 * b + 2) = v.z();
}
// Rotation of body b at sample s of an n x 9m history.
inline M3 matris(const Gecmis& R, int64_t s, int64_t b) {
  M3 m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = R(s, 9 * b + 3 * i + j);
  return m;
}
inline void matris_koy(Gecmis& R, int64_t s, int64_t b, const M3& m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R(s, 9 * b + 3 * i + j) = m(i, j);
}

// Mass data of one moving body.
struct Kutle {
  int64_t kati = 0;   // solid number
  double kg = 0.0;    // mass, kg
  V3 c = V3::Zero();  // centre of mass at assembly, mm
  M3 J = M3::Zero();  // inertia about c, world axes at assembly, t·mm²
  std::string malzeme;
};

// Derived summaries of one motor and one joint.
struct MotorOzeti {
  double tepe = 0.0;     // largest |torque or force|; NaN without a finite value
  double tepe_an = 0.0;  // s
  double rms = 0.0;
  double ortalama = 0.0;
  double tepe_guc = 0.0;  // W; NaN without a finite value
  double hiz_en_buyuk = 0.0;
};
struct MafsalOzeti {
  double F_en_buyuk = 0.0;  // N
  double an = 0.0;          // s
  int64_t adim = 0;
  V3 F_an = V3::Zero();     // force at that step, NaN counted as 0
  double M_en_buyuk = 0.0;  // N·mm
};

struct Sonuc {
  std::shared_ptr<const Girdi> girdi;
  std::vector<ag::Kati> katilar;        // entry i is solid i + 1
  std::vector<int64_t> govde_katilari;  // m moving solids, ascending; position = body index
  std::vector<int64_t> zemin_katilari;
  std::vector<Kutle> kutleler;               // m, body order
  Eigen::VectorXd zaman;                     // n, s
  Gecmis r, R, v, w, a, alfa;                // n x 3m (R: n x 9m)
  Gecmis F, M;                               // n x 3j; NaN for an indeterminate component
  std::vector<std::array<bool, 6>> belirli;  // j rows: Fx Fy Fz Mx My Mz
  std::vector<int64_t> tepki_katisi;         // j
  Gecmis motor, motor_q, motor_hiz;          // n x d
  std::vector<bool> motor_donme;             // d
  Sayilar kisit;
  std::vector<Gevsetme> gevsetme;
  std::vector<std::string> uyarilar;
  Sureler sureler;                     // okuma_s, hareket_s, [carpisma_s], toplam_s, [surtunme_yineleme]
  std::optional<Eigen::VectorXd> Jeq;  // n, t·mm²
  std::optional<Gecmis> motor_ivme;    // n x d
  std::optional<Gecmis> dis_kuvveti;   // n x 3c
  std::optional<Gecmis> motor_atalet;  // n x d
  bool serbest = false;
  std::optional<double> enerji_sapmasi;
  std::optional<carpisma::Bilgi> carpisma;
  std::optional<surtunme::Bilgi> surtunme;

  int64_t n() const { return zaman.size(); }
  // n x d motor power, W.
  Gecmis guc() const;
  // Placement (R, c0, r) of a solid at a step: a point x at assembly stands at R (x - c0) + r.
  // Identity and zeros for a solid that does not move.
  std::tuple<M3, V3, V3> yer(int64_t kati_no, int64_t adim) const;
  // "donemli", "noktadan_noktaya" or "diger".
  std::string cevrim() const;
  // (root mean square, mean) of a history of n values over time.
  std::pair<double, double> zaman_ortalamasi(const Eigen::VectorXd& x) const;
  MotorOzeti motor_ozeti(int64_t d) const;
  MafsalOzeti mafsal_ozeti(int64_t k) const;
};

// Index of the first sample time that is not finite or not above the one before it; -1 when the
// times are finite and increasing.
int64_t bozuk_zaman(const Eigen::VectorXd& zaman);

// One instant of a motion as the static load case of one solid.
struct Aktarim {
  int64_t kati = 0;
  int64_t adim = 0;
  double an = 0.0;
  std::vector<sinir::Sabit> sabitler;
  std::vector<sinir::Yuk> yukler;
  int64_t sabit_mafsal = 0;
  V3 beklenen_tepki = V3::Zero();
  std::vector<std::string> uyarilar;
};

// Arrays of a result that the calculation file stores, in this order.
inline const std::array<const char*, 12> DIZILER = {"zaman", "r", "R", "v",     "w",       "a",
                                                    "alfa",  "F", "M", "motor", "motor_q", "motor_hiz"};

}  // namespace kmq::hareket
