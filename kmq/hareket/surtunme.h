// Joint friction in free motion: revolute and prismatic joints that stick, slide or stand free,
// integrated with the modes held fixed between located mode changes.
// Threading: a Surtunme belongs to one motion analysis and is used by one thread at a time; it moves
// the model's bodies in place, so nothing else may use the model while it runs. No global state.
#pragma once
#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hareket/model.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/hareket/surtunme_kayit.h"

namespace kmq::surtunme {

// Relative-speed tolerance, as a fraction of the joint's speed scale.
inline constexpr double HIZ_PAYI = 1e-7;
// Holding tolerance on the static-friction utilisation away from an event.
inline constexpr double TUTMA_PAYI = 1e-9;

using hareket::Indis;
using hareket::M3;
using hareket::V3;

// One friction joint; B is the pin radius of a revolute joint and 1 for a prismatic one.
struct Giris {
  int64_t k = 0;    // model joint from 0
  std::string tur;  // "doner" or "kayar"
  int64_t i = 0;
  Indis j;
  hareket::Ucluk P{};
  hareket::Ucluk z0{};
  double mu = 0.0;
  double mus = 0.0;
  double B = 1.0;
};

// Relative-speed row of a friction joint: g·v = h, g·v̇ = gam keeps ḣ = 0.
struct HizSatiri {
  Eigen::VectorXd g;
  double gam = 0.0;
  double h = 0.0;
};

// Normal-force data: C·λ[sl] is the joint's reaction on body i (indeterminate rows zero).
struct NormalVerisi {
  Eigen::MatrixXd C;
  hareket::Aralik sl;
  V3 z;
  double B = 1.0;
};

// Solution of one instant with the modes held.
struct Cozum {
  Eigen::VectorXd a;     // 6n accelerations
  Eigen::VectorXd lam;   // multipliers of the model's rows
  Eigen::VectorXd lamS;  // multipliers of the stuck joints' rows, order of S
  Eigen::MatrixXd J;
  Eigen::VectorXd Qf;        // generalized friction force of the sliding joints
  std::vector<int64_t> S;    // positions in fr of the stuck joints, ascending
  std::vector<double> util;  // static-friction utilisation per stuck joint (+inf possible)
  std::vector<HizSatiri> satirlar;
  std::vector<NormalVerisi> hz;
};

// State that a rejected trial puts back.
struct Anlik {
  struct GovdeDurumu {
    V3 r;
    M3 R;
    V3 v, w;
  };
  std::vector<GovdeDurumu> govdeler;
  double W = 0.0;
  double Wd = 0.0;
  std::vector<std::vector<double>> bag_ref;
};

using Maske = std::vector<std::array<bool, 6>>;
using KipSatiri = Eigen::Matrix<int8_t, Eigen::Dynamic, 1>;

class Surtunme {
 public:
  // The model and its bodies must outlive the object.
  Surtunme(hareket::Model& model, const std::vector<hareket::HazirSurtunme>& surtunme,
           const std::vector<hareket::HazirYay>& yaylar, const std::vector<hareket::HazirSonum>& sonum,
           const std::vector<int64_t>& i_listesi, const std::vector<V3>& si_listesi);

  hareket::Model& model;
  std::vector<hareket::HazirYay> yaylar;
  std::vector<hareket::HazirSonum> sonum;
  std::vector<Giris> fr;
  std::vector<bool> yap;
  std::vector<int> yon;
  std::vector<double> olcek;
  std::vector<int64_t> i_l;
  std::vector<V3> si_l;
  std::optional<Maske> b_s;
  double W = 0.0;   // friction work, N·mm
  double Wd = 0.0;  // work of the external moments, N·mm
  std::vector<Olay> olaylar;
  int64_t tasma = 0;
  std::optional<double> ornek_ani;  // instant a failed projection names (else its own time)

  // Recomputes the determinacy mask; true when it changed (and on the first call).
  bool belirlilik(const Eigen::MatrixXd& J, bool fazla);
  HizSatiri satir(const Giris& f) const;
  Eigen::VectorXd hiz() const;
  Cozum coz(double t);
  // Positions onto the model's constraints, velocities onto its rows and the stuck joints' rows.
  // HareketHatasi when the positions cannot be solved.
  void izdusum(double t);
  void karar(double t, bool olay = false);
  // Advances from t0 to t1 locating mode changes; (largest residual, solution at t1).
  std::pair<double, Cozum> adim(double t0, double t1, std::optional<Cozum> c0 = std::nullopt);
  // Mode row and friction row of the instant whose solution is c.
  std::pair<KipSatiri, Eigen::VectorXd> kayit(const Cozum& c) const;

  // The tests' way into the private steps (hareket_ic.h).
  struct Erisimi;

 private:
  // Needs the mask of a belirlilik call first (std::logic_error otherwise).
  std::vector<NormalVerisi> _hazir(const Eigen::MatrixXd& J) const;
  // Shares the stuck multipliers along the free directions Zr so that the largest utilisation is smallest.
  Eigen::VectorXd _dagit(const std::vector<NormalVerisi>& hz, const Eigen::VectorXd& x, const Eigen::MatrixXd& Zr,
                         const std::vector<int64_t>& S, int64_t n6, int64_t mJ) const;
  std::optional<Eigen::VectorXd> _qf;  // friction force of the last solution (warm start)
  // Friction per unit coefficient: |reaction ⊥ axis| · B.
  static double _normal(const NormalVerisi& hz, const Eigen::VectorXd& lam);
  Anlik _kaydet() const;
  void _yukle(const Anlik& d);
  // One RK4 step with the modes fixed; the largest residual at t + h before projection.
  double _rk4(double t, double h);
  std::vector<double> _olcekler(const Cozum& c, double kalan) const;
  double _olay(const Cozum& c, const std::vector<double>& olcek) const;
};

// Event text of a mode: "yapıştı", "duruyor", "kayıyor +1", "kayıyor −1".
std::string kip_metni(bool yap, int yon);

// Linear program: minimise c·x subject to A_ub·x <= b_ub and alt <= x <= ust (±inf allowed).
// The optimum, or none when the solver does not prove one.
std::optional<Eigen::VectorXd> dogrusal_program(const Eigen::VectorXd& c, const Eigen::MatrixXd& A_ub,
                                                const Eigen::VectorXd& b_ub, const Eigen::VectorXd& alt,
                                                const Eigen::VectorXd& ust);

// Brent's root of f on [a, b] with f(a), f(b) of opposite sign (or one of them zero).
// CozumHatasi when it does not converge within en_cok iterations.
double brent(const std::function<double(double)>& f, double a, double b, double fa, double fb, double xtol, double rtol,
             int en_cok = 200);

}  // namespace kmq::surtunme
