// Quadratic ten-node tetrahedron (TET10): quadrature, shape functions, Jacobians,
// mesh construction, stiffness, mass, geometric stiffness, nodal stresses and
// boundary-triangle integrals.
//
// Large element and node loops share out among OpenMP threads; small ones, and calls made
// from inside a parallel region, stay on the calling thread. Every function may be called
// from several threads at once, and its results do not depend on the number of threads.
#pragma once
#include <Eigen/Core>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "kmq/ag/kenarlar.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::eleman {

using ::kmq::TekilMatrisHatasi;

// ---- Tables ------------------------------------------------------------------------------

using Nokta4 = std::array<double, 4>;  // barycentric point (l0, l1, l2, l3)
using Lam = Eigen::Vector4d;           // the same, as an argument of the kernels

inline constexpr double GAUSS_A = 0.5854101966249685;  // (5 + 3 sqrt 5) / 20
inline constexpr double GAUSS_B = 0.1381966011250105;  // (5 - sqrt 5) / 20

// Four-point rule; each point weighs 1/24 (applied by the users).
inline constexpr std::array<Nokta4, 4> GAUSS{{{GAUSS_A, GAUSS_B, GAUSS_B, GAUSS_B},
                                              {GAUSS_B, GAUSS_A, GAUSS_B, GAUSS_B},
                                              {GAUSS_B, GAUSS_B, GAUSS_A, GAUSS_B},
                                              {GAUSS_B, GAUSS_B, GAUSS_B, GAUSS_A}}};

inline constexpr std::array<Nokta4, 4> KOSE_NOKTALARI{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Corners, then the midpoints of the KENARLAR edges in order.
inline constexpr std::array<Nokta4, 10> DUGUM_NOKTALARI{{{1, 0, 0, 0},
                                                         {0, 1, 0, 0},
                                                         {0, 0, 1, 0},
                                                         {0, 0, 0, 1},
                                                         {0.5, 0.5, 0, 0},
                                                         {0, 0.5, 0.5, 0},
                                                         {0.5, 0, 0.5, 0},
                                                         {0.5, 0, 0, 0.5},
                                                         {0, 0.5, 0, 0.5},
                                                         {0, 0, 0.5, 0.5}}};

// Curved-element threshold, as a fraction of the edge length.
inline constexpr double EGRI_ESIGI = 1e-9;

inline Lam lam(const Nokta4& p) { return Lam(p[0], p[1], p[2], p[3]); }

// ---- Quadrature --------------------------------------------------------------------------

using SatirDizi = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Points L (rows of barycentric coordinates) and weights W of a rule.
struct Kural {
  SatirDizi L;
  Vektor W;
};

// Conical-product rules, memoised (at most four n each); the arrays are shared and read-only.
std::shared_ptr<const Kural> dortyuzlu_kurali(int n = 3);  // n^3 x 4 points, weights sum 1/6
std::shared_ptr<const Kural> ucgen_kurali(int n = 3);      // n^2 x 3 points, weights sum 1/2

// ---- Shape functions and Jacobians -------------------------------------------------------

using Vektor10 = Eigen::Matrix<double, 10, 1>;
using Turev10 = Eigen::Matrix<double, 10, 3, Eigen::RowMajor>;
using Gradyan10 = SatirMatris<30>;  // ne x (10 nodes x 3): column 3*node + axis
using Gradyan4 = SatirMatris<12>;   // ne x (4 corners x 3): column 3*corner + axis

Vektor10 N_degerleri(const Lam& lam);
Turev10 dN_dxi(const Lam& lam);

struct Jakobiyen {
  Gradyan10 G;  // global shape-function gradients dN/dx
  Vektor detJ;  // signed determinants (mm^3)
};

// From the ten nodes at the point lam; throws TekilMatrisHatasi for a singular Jacobian.
Jakobiyen jakobiyen(const Noktalar& dugum, const Tet10& tet10, const Lam& lam);
// Only the signed determinants; never inverts.
Vektor detJ(const Noktalar& dugum, const Tet10& tet10, const Lam& lam);

struct Gradyanlar {
  Gradyan4 G;  // barycentric gradients of the straight element
  Vektor V;    // absolute volumes (mm^3)
};

// From the corners; throws std::invalid_argument "Ağda hacmi sıfır eleman var.".
Gradyanlar gradyanlar(const Noktalar& dugum, const Tet10& tet10);
Maske egri_elemanlar(const Noktalar& dugum, const Tet10& tet10);
Vektor yon_isareti(const Noktalar& dugum, const Tet10& tet10);
Vektor en_kucuk_jakobiyen(const Noktalar& dugum, const Tet10& tet10, const Vektor& isaret);

// ---- Mesh construction and volumes -------------------------------------------------------

struct Tet10Ag {
  Noktalar dugum;
  Tet10 tet10;
};

Tet10Ag tet10_yap(const Noktalar& kose, const Tet4& tet4);
Vektor hacimler(const Noktalar& dugum, const Tet10& tet10);
Vektor hacimler(const Noktalar& dugum, const Tet10& tet10, const Maske& egri);

// ---- Stiffness and mass ------------------------------------------------------------------

using Matris6 = Eigen::Matrix<double, 6, 6, Eigen::RowMajor>;
using BDizisi = SatirMatris<180>;   // ne x (6 x 30), row-major per element
using KeDizisi = SatirMatris<900>;  // ne x (30 x 30), row-major per element
using SdDizini = TamMatris<30>;

inline constexpr int64_t VARSAYILAN_PARCA = 15000;

BDizisi B_matrisi(const Gradyan10& d);
Matris6 D_matrisi(double E, double nu);
SdDizini sd_dizini(const Tet10& tet10);
KeDizisi eleman_katiligi(const Noktalar& dugum, const Tet10& tet10, double E, double nu);

struct KurSonucu {
  Seyrek K;  // 3n x 3n, N/mm
  Seyrek M;  // 3n x 3n, t
  Vektor V;  // element volumes, mm^3
};

// Elements are handled in chunks of parca (>= 1, else std::invalid_argument); the result does
// not depend on parca. Here and in geometrik_katilik and dugum_gerilmesi a node number outside
// dugum or an array of the wrong length raises std::invalid_argument.
// kutle false leaves M empty (0 x 0): callers that need no mass save its memory.
KurSonucu kur(const Noktalar& dugum, const Tet10& tet10, double E, double nu, double rho,
              int64_t parca = VARSAYILAN_PARCA, bool kutle = true);

// ---- Geometric stiffness -----------------------------------------------------------------

Seyrek geometrik_katilik(const Noktalar& dugum, const Tet10& tet10, const Vektor& u, double E, double nu,
                         int64_t parca = VARSAYILAN_PARCA);

// ---- Nodal stresses ----------------------------------------------------------------------

struct DugumGerilmesi {
  Gerilmeler s;  // n x 6 (sx, sy, sz, txy, tyz, tzx), MPa
  Maske kose;    // true at nodes that are a corner of some element
};

DugumGerilmesi dugum_gerilmesi(const Noktalar& dugum, const Tet10& tet10, const Vektor& u, double E, double nu);
Vektor von_mises(const Gerilmeler& s);
double von_mises(const Eigen::Matrix<double, 1, 6>& s);

// ---- Consistent mass ---------------------------------------------------------------------

using Matris10 = Eigen::Matrix<double, 10, 10, Eigen::RowMajor>;

// 420 R is the integer table of the straight TET10; built once, shared, read-only.
const Matris10& kutle_referansi();
// Consistent mass 3n x 3n (t), the M of kur without its stiffness.
Seyrek kutle(const Noktalar& dugum, const Tet10& tet10, double rho);
// The same mass in node form, n x n: kutle is dugum_kutlesi kron I3 (a third of its entries).
Seyrek dugum_kutlesi(const Noktalar& dugum, const Tet10& tet10, double rho);

// ---- Boundary triangles ------------------------------------------------------------------

struct UcgenN {
  Eigen::Matrix<double, 6, 1> N, dr, ds;
};
// Six-node triangle shape values and their r, s derivatives at the area coordinates mu. (_ucgen_N)
UcgenN ucgen_N(const Eigen::Vector3d& mu);

struct UcgenNoktalari {
  SatirMatris<6> N;                    // 9 x 6 shape values
  std::shared_ptr<const Kural> kural;  // the shared 9-point rule (W is its weights)
  SatirMatris<27> nr;                  // nb x (9 points x 3): raw outward normals
  const Vektor& W() const { return kural->W; }
};

UcgenNoktalari ucgen_noktalari(const Noktalar& dugum, const Sinir6& sinir);

struct UcgenAlanlari {
  Vektor alan;      // mm^2
  Noktalar normal;  // mean unit outward normal; zero for a degenerate triangle
};

UcgenAlanlari ucgen_alanlari(const Noktalar& dugum, const Sinir6& sinir);

}  // namespace kmq::eleman
