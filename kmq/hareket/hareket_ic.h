// What the motion module's files share beyond its contracts (girdi.h, model.h, hareket.h, sonuc.h,
// saklama.h, ozet.h, aktarim.h, surtunme.h, carpisma.h), and what its tests and benchmarks reach:
// small helpers of the model's files, the preparation and determinacy steps, the motion forces and
// time integration, the duration rule, the friction record, the summary's number rules and the
// collision check's helpers. The header includes no CAD-kernel header.
//
// Motion forces and time integration (dinamik.cpp): applied forces, Coulomb friction of driven
// motion, forward dynamics, the RK4 step, the bodies of couplings and the tooth forces of gears
// and racks. Nothing here keeps state between calls. The functions read (and the RK4 step writes)
// the bodies a Model refers to, so one Model is used by one thread at a time.
// Generalized vectors have six entries per moving body in the order of Model::G: force (N) or
// velocity (mm/s) first, then moment about the current centre of mass (N·mm) or angular velocity
// (rad/s), world axes. Constraint forces on the bodies are −Jᵀ·λ.
#pragma once
#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/hareket/carpisma_kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/model.h"
#include "kmq/hareket/ozet.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/hareket/surtunme.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"

class TopoDS_Shape;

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

namespace kmq::hareket {

// ---------------------------------------------------------------- input and preparation
// Analysis duration (s). HareketHatasi for a run without motors and without a duration, for a
// sliding constant-speed drive without one, and for a given duration that is not positive. (_sure)
double analiz_suresi(const Girdi& g);
// Checks the input against the solids (first fault: HareketHatasi; the material lookup's
// AnahtarHatasi passes unchanged) and prepares it for the solver. (_hazirla)
Hazirlik girdiyi_hazirla(const Girdi& g, const std::vector<ag::Kati>& katilar);
// Planetary carrier of coupling n (from 1); HareketHatasi on a bad carrier. (_tasiyici_tanimi)
TasiyiciTanimi tasiyici_tanimi(int64_t n, const Bag& bg, const Girdi& g, const std::vector<HazirMafsal>& ic);

// Rows of the model whose residual is a length (points, slides, racks and cams); the others are
// directions and angles.
std::vector<bool> uzunluk_satirlari(const Model& model);

// ---------------------------------------------------------------- determinacy
// 6 x rows: reaction force (x, y, z) and moment about the joint point on body i, per multiplier. (_katsayilar)
Eigen::MatrixXd tepki_katsayilari(const Eigen::MatrixXd& J, const Aralik& s, const Model& model, int64_t i,
                                  const V3& si);
// One row of six flags per joint: true = determinate. (_belirlilik)
std::vector<std::array<bool, 6>> belirlilik_tablosu(const Eigen::MatrixXd& J, const std::vector<Aralik>& satirlar,
                                                    const Model& model, const std::vector<int64_t>& i_listesi,
                                                    const std::vector<V3>& si_listesi);
// The same with N, an orthonormal basis (columns) of the null space of Jᵀ, already at hand.
std::vector<std::array<bool, 6>> belirlilik_tablosu(const Eigen::MatrixXd& J, const std::vector<Aralik>& satirlar,
                                                    const Model& model, const std::vector<int64_t>& i_listesi,
                                                    const std::vector<V3>& si_listesi, const Eigen::MatrixXd& N);

// ---------------------------------------------------------------- applied forces
struct Kuvvetler {
  Eigen::MatrixXd Mm;  // 6n x 6n block-diagonal: m·I₃ (t), Jw (t·mm²)
  Eigen::VectorXd Q;   // 6n generalized applied force
  double PE = 0.0;     // elastic energy of the springs, N·mm
};
// Gravity, gyroscopic moments, external loads, spring-dampers and joint dampers at the bodies'
// current state; t (s) only names the instant in the error. HareketHatasi "Yay n: iki ucu t = …
// sn'de çakıştı (yay doğrultusu yok)." when a spring's ends come closer than 1e-9 mm. (_kuvvetler)
Kuvvetler uygulanan_kuvvetler(const Model& model, const std::vector<HazirYay>& yaylar,
                              const std::vector<HazirSonum>& sonum, double t);

// Current position p, velocity v and lever a from the centre of mass of point P0 (assembly
// position) fixed in body i; for the ground (P0, 0, 0). (_nokta)
struct Nokta {
  V3 p, v, a;
};
Nokta govde_noktasi(const Model& model, const Indis& i, const V3& P0);
// R·z0 of body j, or z0 unchanged for the ground; keeps the length of z0. (_eksen)
V3 govde_ekseni(const Model& model, const Indis& j, const V3& z0);
// Potential of the constant external forces, −Σ F·(r + R·s), N·mm. (_dis_potansiyeli)
double dis_potansiyeli(const Model& model);

// ---------------------------------------------------------------- friction of driven motion
// Coulomb friction of the revolute and prismatic joints in `surtunme` as a generalized force, for
// multipliers lam of the convention Mm·v̇ + Jᵀ·λ = Q + friction. Only the force components marked
// true in belirli_s (first three columns) carry normal force. (_surtunme)
Eigen::VectorXd surtunme_kuvveti(const Model& model, const Eigen::MatrixXd& J, const Eigen::VectorXd& lam,
                                 const std::vector<HazirSurtunme>& surtunme,
                                 const std::vector<std::array<bool, 6>>& belirli_s,
                                 const std::vector<int64_t>& i_listesi, const std::vector<V3>& si_listesi);

// ---------------------------------------------------------------- forward dynamics and RK4
struct IleriIvme {
  Eigen::VectorXd a;    // 6n accelerations
  Eigen::VectorXd lam;  // one multiplier per constraint row
  Eigen::MatrixXd J;    // the Jacobian the system was built from
};
// İleri dinamik: [M Jᵀ; J 0] [v̇; λ] = [Q; γ] (fazla kısıtta en küçük kareler). (_ileri_ivme)
IleriIvme ileri_ivme(const Model& model, double t, const std::vector<HazirYay>& yaylar,
                     const std::vector<HazirSonum>& sonum);
// Rate of the local rotation coordinates th (R = exp(th)·R0) for the world angular velocity w. (_dexpinv)
V3 dexpinv(const V3& th, const V3& w);
// Power of the external moments, Σ M·ω over the loads, at the stacked velocities v (N·mm/s).
double dis_moment_gucu(const Model& model, const Eigen::VectorXd& v);
// One classical RK4 step from t to t + h in local coordinates about the step's start pose. The
// bodies get the integrated, unprojected state; returns the largest |Φ| at t + h. dis_isi, when
// given, gains the work of the external moments over the step, by the step's own quadrature. (_rk4_adim)
double rk4_adim(Model& model, double t, double h, const std::vector<HazirYay>& yaylar,
                const std::vector<HazirSonum>& sonum, double* dis_isi = nullptr);

// ---------------------------------------------------------------- coupling bodies
// Per coupling the body of gear a and of gear b in which its generalized force is read.
using BagGovde = std::pair<Indis, Indis>;
// HareketHatasi from tasiyici_tanimi for a bad planetary layout. (_bag_govdeleri)
std::vector<BagGovde> bag_govdeleri(const Girdi& g, const std::vector<HazirMafsal>& ic);
// The moving body of a joint to the ground; nullopt for a joint between two moving bodies. (_bag_govdesi)
Indis bag_govdesi(const HazirMafsal& tanim);
// The side of the joint that is not ref. (_disli_yani)
Indis disli_yani(const HazirMafsal& tanim, const Indis& ref);
// (carrier body, base body) of the carrier joint c (from 1). (_tasiyici_govdeleri)
std::pair<Indis, Indis> tasiyici_govdeleri(int64_t c, const std::vector<HazirMafsal>& ic);

// ---------------------------------------------------------------- gear mesh and tooth force
struct DisliTemasi {
  double ra = 0.0, rb = 0.0;  // pitch radii, mm
  V3 P;                       // pitch point, mm
  V3 eb;                      // unit vector from b's axis toward P
  bool ic_b = false;          // gear b is the ring of an internal pair
};
// Pitch radii and point of two parallel axes for the ratio rho (θ_b = ρ·θ_a); nullopt for
// coincident axes, ρ = 0, or ρ > 0 within 1e-9 of 1. (_disli_temasi)
std::optional<DisliTemasi> disli_temasi(const V3& Ca, const V3& za, const V3& Cb, const V3& zb, double rho);
// Tooth force on gear b (N) carrying the torque Tb (N·mm) about zb, with the radial part
// |Ft|·tan_a separating the gears. (_disin_kuvveti)
V3 disin_kuvveti(double Tb, double rb, const V3& zb, const V3& eb, bool ic_b, double tan_a);

// ---------------------------------------------------------------- tooth forces over a motion
// Histories are Gecmis (kmq/hareket/sonuc.h): r n x 3m, R n x 9m, F and M n x 3j. bag_genel is
// n x 12c: coupling k, side u (0 = gear a, 1 = gear b), component q (force 0..2, moment 3..5) in
// column 12k + 6u + q. Tooth-force histories are n x 3 (one coupling) or n x 3c.
inline int64_t bag_sutunu(int64_t k, int64_t u) { return 12 * k + 6 * u; }

// Tooth force on gear b of planetary coupling k at every step, added into F of the gear and
// carrier joints; nullopt with a warning when the carrier's base moves or there is no mesh
// (then F is left unchanged). (_gezegen_dis_kuvveti)
std::optional<Gecmis> gezegen_dis_kuvveti(int64_t k, const Bag& bg, const std::vector<HazirMafsal>& ic,
                                          const std::vector<BagGovde>& bag_govde, const Gecmis& bag_genel,
                                          const Gecmis& r, const Gecmis& R, const std::vector<Govde>& govdeler,
                                          Gecmis& F, std::vector<std::string>& uyarilar, const std::string& ad);
// Tooth forces of every gear, rack and planetary coupling (n x 3c, on gear b or the rack), added
// into the reactions F and M; belts, cams and gears on moving axes only get a warning. (_dis_kuvvetleri)
Gecmis dis_kuvveti_gecmisi(const Girdi& g, const std::vector<HazirMafsal>& ic, const std::vector<BagGovde>& bag_govde,
                           const Gecmis& bag_genel, const Gecmis& r, const Gecmis& R,
                           const std::vector<Govde>& govdeler, Gecmis& F, Gecmis& M,
                           std::vector<std::string>& uyarilar);

// ---------------------------------------------------------------- friction record
// Friction record of a free motion from the stepper after the last sample and the per-sample arrays
// (kip, kuv: samples x joints; isi, KE: samples; v, w: samples x 3m); appends the friction warnings.
// (_surtunme_bilgisi)
surtunme::Bilgi surtunme_bilgisi(const surtunme::Surtunme& yap, const surtunme::KipDizisi& kip,
                                 const surtunme::KuvvetDizisi& kuv, const Eigen::VectorXd& isi,
                                 const Eigen::VectorXd& KE, const Gecmis& v, const Gecmis& w,
                                 const std::vector<HazirMotor>& motorlar, std::vector<std::string>& uyarilar);

}  // namespace kmq::hareket

namespace kmq::surtunme {

// Tests' way into the friction stepper's steps (each call forwards to the step of the same name).
struct Surtunme::Erisimi {
  static std::vector<NormalVerisi> _hazir(const Surtunme& s, const Eigen::MatrixXd& J) { return s._hazir(J); }
  static Eigen::VectorXd _dagit(const Surtunme& s, const std::vector<NormalVerisi>& hz, const Eigen::VectorXd& x,
                                const Eigen::MatrixXd& Zr, const std::vector<int64_t>& S, int64_t n6, int64_t mJ) {
    return s._dagit(hz, x, Zr, S, n6, mJ);
  }
};

}  // namespace kmq::surtunme

namespace kmq::hareket::ic {

using SurtunmeErisimi = surtunme::Surtunme::Erisimi;

}  // namespace kmq::hareket::ic

namespace kmq::hareket_ozeti {

// ---------------------------------------------------------------- summary number rules
// Number rule: the double nearest to %.7g of x; null when x is not finite. (_s)
json::Deger sayi_degeri(double x);
// Array rule: each element times kat through sayi_degeri. (_dizi)
json::Dizi dizi_degeri(const Eigen::Ref<const Eigen::VectorXd>& a, double kat = 1.0);
// The entry of motor d (from 0). std::invalid_argument for a motor index out of range or a
// result without time samples. (_motor)
json::Nesne motor_kaydi(const hareket::Sonuc& r, int64_t d);

}  // namespace kmq::hareket_ozeti

namespace kmq::carpisma {

// ---------------------------------------------------------------- collision check
// Runs of consecutive steps: 3, 4, 5, 9, 10 -> (3, 5), (9, 10). (_aralik)
std::vector<std::pair<int64_t, int64_t>> adim_araliklari(const std::vector<int64_t>& adimlar);

// Volume of a shape, mm³, never negative. (_hacim)
double sekil_hacmi(const TopoDS_Shape& sekil);

// A copy of sekil moved rigidly so that a point x lies at R (x - c0) + r. R is orthonormalised
// first (a rotation from a long integration drifts from orthogonal by round-off). (_yerlesik)
TopoDS_Shape yerlesik_kopya(const TopoDS_Shape& sekil, const hareket::M3& R, const hareket::V3& c0,
                            const hareket::V3& r);

// Distance between two triangles (a0 a1 a2) and (b0 b1 b2), 0 where they meet.
double ucgen_uzakligi(const hareket::V3& a0, const hareket::V3& a1, const hareket::V3& a2, const hareket::V3& b0,
                      const hareket::V3& b1, const hareket::V3& b2);
// Winding number of a closed outward triangulation about p: 1 inside, 0 outside (p off the surface).
double sarim_sayisi(const Noktalar& V, const Ucgenler& F, const hareket::V3& p);
// Whether two placed triangulations may hold a common volume: some triangle of one within esik
// of one of the other, or one inside the other (a vertex of one inside the other's surface).
bool yakin_mi(const Noktalar& VA, const Ucgenler& FA, const Noktalar& VB, const Ucgenler& FB, double esik);

}  // namespace kmq::carpisma
