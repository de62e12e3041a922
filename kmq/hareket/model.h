// Motion model and constraint model: rotations, rigid bodies and mass properties, joints from
// CAD faces and joint proposals, the input check and preparation, and the constraint model
// (primitives, evaluation, position solution, couplings, counts, determinacy, loosening).
// The header includes no CAD-kernel header.
// Threading: the free functions are pure apart from reading CAD shapes. A Model and the bodies it
// refers to are used by one thread at a time: the position solution and the counting step move
// the caller's bodies in place. Nothing here keeps global state.
#pragma once
#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"

namespace kmq::hareket {

using V3 = Eigen::Vector3d;
using M3 = Eigen::Matrix3d;
using V6 = Eigen::Matrix<double, 6, 1>;

// ---------------------------------------------------------------- vectors and rotations
M3 capraz(const V3& a);                    // [a]x, [a]x b = a x b
M3 exp_so3(const V3& w);                   // rotation matrix of a rotation vector
std::pair<V3, V3> dik_ikili(const V3& z);  // (x, y) with x, y, z/|z| right-handed
inline V3 X(const V3& a, const V3& b) {    // a x b, written out
  return V3(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

// ---------------------------------------------------------------- dense SVD (LAPACK dgesdd)
// The one singular value kernel of the motion code. A decomposition that does not converge
// raises CozumHatasi.
Eigen::VectorXd tekil_degerler(const Eigen::MatrixXd& A);
// Minimum-norm least squares of A x = b; singular values <= eps * max(m, n) * s_max count as zero.
Eigen::VectorXd en_kucuk_kareler(const Eigen::MatrixXd& A, const Eigen::VectorXd& b);
// Number of singular values > goreli * s_max (0 for an empty or zero matrix).
int64_t rank(const Eigen::MatrixXd& A, double goreli = 1e-9);
// Orthonormal basis (columns) of the null space of A, relative tolerance as rank.
Eigen::MatrixXd sifir_uzayi(const Eigen::MatrixXd& A, double goreli = 1e-9);
// Complete decomposition A = U·diag(s)·VT: square U and VT, s descending.
struct TekilAyrisim {
  Eigen::VectorXd s;
  Eigen::MatrixXd U, VT;
};
TekilAyrisim tekil_ayrisim(const Eigen::MatrixXd& A);

// ---------------------------------------------------------------- bodies
struct Govde {
  int64_t kati = 0;
  double m = 0.0;  // t
  V3 c0;           // centre of mass at assembly, mm
  M3 J0;           // inertia about the centre, world axes at assembly, t·mm²
  V3 r;            // current centre of mass
  M3 R;            // current rotation (assembly -> now)
  V3 v;            // mm/s
  V3 w;            // rad/s, world axes

  Govde(int64_t kati_no, double m, const V3& c, const M3& J)
      : kati(kati_no), m(m), c0(c), J0(J), r(c), R(M3::Identity()), v(V3::Zero()), w(V3::Zero()) {}
  M3 Jw() const { return R * J0 * R.transpose(); }
};

struct KutleOzellikleri {
  double m = 0.0;  // t
  V3 c;            // mm
  M3 J;            // t·mm², about c
};
// Mass, centre and inertia of the solid's shape at density rho (t/mm³).
KutleOzellikleri kutle_ozellikleri(const ag::Kati& kati, double rho);

// ---------------------------------------------------------------- joints from faces
// Faces are looked up with kmq::ag::yuz_sekli and measured with kmq::ag::yuz_geometrisi.
// HareketHatasi: unknown type, no face, solid number out of range, face not on the joint's
// solids, face number out of range, no axis for a type that needs one, a given axis of zero
// length or not finite ("Mafsal ekseni sıfır.").
Mafsal mafsal_yuzden(const std::vector<ag::Kati>& katilar, const std::string& tur, int64_t kati_i, int64_t kati_j,
                     const std::vector<YuzCifti>& yuzler, const std::optional<Ucluk>& eksen = std::nullopt,
                     const std::string& ad = "");
// Revolute joints proposed where cylinder faces of two solids share an axis line.
std::vector<Mafsal> mafsal_onerileri(const std::vector<ag::Kati>& katilar, double tol = 0.01, double r_pay = 0.05,
                                     double eksen_pay = 0.1);

// ---------------------------------------------------------------- prepared input
using Indis = std::optional<int64_t>;  // body index; nullopt = fixed side (ground)

struct HazirMafsal {
  std::string tur;
  int64_t i = 0;
  Indis j;
  Ucluk P{};
  Ucluk z{};
  bool operator==(const HazirMafsal&) const = default;
};

struct HazirMotor {
  std::string tur;  // "doner" turns, "kayar" pushes
  int64_t i = 0;
  Indis j;
  Ucluk P{};
  Ucluk z{};
  HareketYasasi fonk;
};

struct HazirDisYuk {
  int64_t i = 0;
  Ucluk F{};
  Ucluk M{};
  Ucluk P{};
};

struct HazirYay {
  Indis i;
  Ucluk Pi{};
  Indis j;
  Ucluk Pj{};
  double k = 0.0;
  double c = 0.0;
  double L0 = 0.0;
};

struct HazirSurtunme {
  int64_t k = 0;  // joint position from 0
  std::string tur;
  int64_t i = 0;
  Indis j;
  Ucluk P{};
  Ucluk z0{};  // unit axis
  double mu = 0.0;
  double yaricap = 0.0;
  double mu_durgun = 0.0;
};

struct HazirSonum {
  std::string tur;
  int64_t i = 0;
  Indis j;
  Ucluk P{};
  Ucluk z0{};
  double c = 0.0;
};

// Planetary carrier: signs and carrier coefficients of sb·qb − ρ·sa·qa − (kb − ρ·ka)·sc·qc = 0.
struct TasiyiciTanimi {
  HazirMafsal c;  // the carrier's joint, axis as entered
  double sc = 1.0, sa = 1.0, ka = 0.0, sb = 1.0, kb = 0.0;
};

struct HazirBag {
  std::string tur;  // "kam" or "oran"
  HazirMafsal a;
  HazirMafsal b;
  double oran = 0.0;  // law kind "oran"
  KamYasasi kam;      // law kind "kam"
  std::optional<TasiyiciTanimi> ek;
};

struct KutleSatiri {
  int64_t kati = 0;
  double kg = 0.0;
  Ucluk c{};
  std::array<Ucluk, 3> J{};
  std::string malzeme;
};

struct Hazirlik {
  std::vector<int64_t> hareketli;
  std::vector<int64_t> zemin;
  std::vector<Govde> govdeler;
  std::vector<KutleSatiri> kutleler;
  std::vector<HazirMafsal> ic;
  std::vector<HazirMotor> motorlar;
  std::vector<bool> donme;
  std::vector<HazirDisYuk> dis;
  std::vector<int64_t> tepki_katisi;
  std::vector<std::string> uyarilar;
  std::vector<HazirYay> yaylar;
  std::vector<HazirSurtunme> surtunme;
  std::vector<HazirSonum> sonum;
  std::vector<HazirBag> baglar;
};

// ---------------------------------------------------------------- constraint model
struct Aralik {
  int64_t bas = 0, son = 0;  // [bas, son)
  int64_t boy() const { return son - bas; }
  bool operator==(const Aralik&) const = default;
};

struct Ilkel {
  enum Tur { nokta, dik1, dik2, aci } tur;
  int64_t i = 0;
  Indis j;
  // nokta: a = si, b = sj; dik1: a (in i), b (in j); dik2: a = si, b = sj, c = u (in j);
  // aci: a = z0, b = f0.
  V3 a, b, c;
  HareketYasasi yasa;  // dik2 (motor) and aci
};

struct Degerlendirme {
  Eigen::VectorXd Phi;
  Eigen::MatrixXd J;
  Eigen::VectorXd nu;
  Eigen::VectorXd gam;
};

struct KonumSonucu {
  std::optional<int> k;  // corrections applied; nullopt: no convergence or non-finite residual
  Eigen::VectorXd Phi;
  Eigen::MatrixXd J;
  // Largest |Phi| (0 without rows); NaN when a residual is NaN, which maxCoeff would pass over.
  double artik() const;
};

struct EklemOlcusu {
  double q = 0.0;
  V6 Ji, Jj;
  double gam = 0.0;
  double qd = 0.0;
  int64_t i = 0;
  Indis j;
};

struct BagSatirlari {
  std::vector<double> Phi;
  std::vector<Eigen::VectorXd> satir;
  std::vector<double> gam;
};

struct Sayilar {
  int64_t govde = 0, koordinat = 0, kisit = 0, rank = 0, fazla = 0, serbestlik = 0;
  bool operator==(const Sayilar&) const = default;
};

class Model {
 public:
  // G refers to the caller's bodies; they must outlive the model.
  Model(std::vector<Govde>& govdeler, const std::vector<HazirMafsal>& mafsallar,
        const std::vector<HazirMotor>& motorlar, const std::optional<Ucluk>& g = std::nullopt,
        const std::vector<HazirDisYuk>& dis = {}, const std::vector<HazirBag>& baglar = {});

  std::vector<Govde>& G;
  int64_t n = 0;
  V3 g;
  std::vector<Ilkel> ilkel;
  std::vector<Aralik> mafsal_satiri;
  std::vector<Aralik> motor_satiri;
  struct Dis {
    int64_t i;
    V3 F, M, s;
  };
  std::vector<Dis> dis;
  std::vector<HazirBag> baglar;
  // Per coupling: empty before the first acceptance, then {qa} or, with a carrier, {qa, qb, qc}.
  std::vector<std::vector<double>> bag_ref;

  Degerlendirme degerlendir(double t) const;
  KonumSonucu konum(double t, int en_cok = 40);
  void bag_kabul();
  std::vector<Aralik> bag_satiri() const;
  Sayilar sayilar() const;

  // ---- steps of the constraint model that the dynamics, the friction stepper and the tests call
  // (_s, _satir, _guncelle, _bag_aci, _bag_yol, _sarilmamis)
  V3 govde_kolu(const Indis& i, const Ucluk& P) const;
  int64_t kisit_satiri_sayisi() const;
  void guncelle(const Eigen::VectorXd& dq);
  EklemOlcusu bag_acisi(const HazirMafsal& tanim) const;
  EklemOlcusu bag_yolu(const HazirMafsal& tanim) const;
  static double sarilmamis(double q, std::optional<double> ref);

 private:
  // The motion laws drive the motor rows while this is true (always, from construction).
  bool _hareket = true;
  struct Durum {
    V3 r;
    M3 R;
    V3 v, w;
  };
  Durum _d(const Indis& i) const;
  void _mafsal_ekle(const std::string& tur, int64_t i, const Indis& j, const Ucluk& P, const Ucluk& z);
  BagSatirlari _bag_satirlari() const;
  std::tuple<double, Eigen::VectorXd, double> _gezegen_satiri(int64_t k, const HazirMafsal& a, const HazirMafsal& b,
                                                              double p, const TasiyiciTanimi& ek) const;
};

struct Gevsetme {
  int64_t mafsal = 0;       // joint number from 1
  std::string once, sonra;  // first and last type
  bool operator==(const Gevsetme&) const = default;
};
// Greedy joint type changes that remove redundant rows without adding freedom; joints driven
// by a motor (positions from 0 in motor_mafsallari) never change. Leaves the bodies at their
// assembly pose.
std::vector<Gevsetme> gevsetme_onerisi(const std::vector<HazirMafsal>& ic, std::vector<Govde>& govdeler,
                                       const std::vector<HazirMotor>& motorlar,
                                       const std::vector<int64_t>& motor_mafsallari,
                                       const std::optional<Ucluk>& g_vek = std::nullopt,
                                       const std::vector<HazirBag>& baglar = {});

}  // namespace kmq::hareket
