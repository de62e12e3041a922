// Smoothed-aggregation algebraic multigrid over 3 x 3 node blocks: the preconditioner of the
// iterative solver. Threads: one hierarchy belongs to one thread at a time (as the Ters holding
// it); its set-up and products run on several threads inside.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/cozucu_ic.h"
#include "kmq/temel/tipler.h"

namespace kmq::cozucu {

// A sparse matrix whose rows come in groups (the rows of one node or of one aggregate) that share
// one list of columns: one column index per group and column, the values of a group row by row.
// The set-up's products and the V-cycle's coarse levels, prolongations and restrictions use it.
template <class T>
struct GrupSeyrek {
  std::vector<int> grup;  // group g holds the rows grup[g] .. grup[g + 1] - 1
  std::vector<int> bas;   // its columns: sut[bas[g]] .. sut[bas[g + 1] - 1], ascending
  ortak::Dizi<int> sut;
  std::vector<int64_t> yer;  // its values from deg[yer[g]], a row of bas[g + 1] - bas[g] at a time
  ortak::Dizi<T> deg;
  int sutun = 0;  // number of columns
  int grup_sayisi() const { return grup.empty() ? 0 : static_cast<int>(grup.size()) - 1; }
  int64_t satir() const { return grup.empty() ? 0 : grup.back(); }
};

// A symmetric node-block matrix by halves: the blocks on and right of the diagonal by block rows,
// each read once per product for both (I, J) and (J, I), in double and single precision (the
// smoother's copy). Rows go in fixed pieces of PARCA nodes, each summed on its own; a block below
// the diagonal whose row lies in a later piece than its column is kept a second time, in its row.
struct YariBlok {
  static constexpr int PARCA = 2048;
  std::vector<int> bas, ubas, abas;  // each node's blocks in sut, usut and asut
  ortak::Dizi<int> sut;              // blocks (I, J >= I), diagonal first
  ortak::Dizi<int> usut;             // blocks (I, J) with J before I's piece
  ortak::Dizi<int> asut, ayer;       // blocks (I, J) with J in I's piece before I: (J, I) at ayer
  ortak::Dizi<double> deg, udeg;
  ortak::Dizi<float> deg_f, udeg_f;
};

// The halves of a symmetric matrix straight from its compressed rows: rows satir[3 I + i] of A
// (i = 0, 1, 2) as block row I, column c of A as column sutun[c] (left out where -1). Throws
// std::logic_error when a block has no mirror.
YariBlok yari_blok(const Seyrek& A, const std::vector<int>& satir, const std::vector<int>& sutun);

// An assembly's finest-level nodes by solid and bond: each node's solid (empty: one solid) and
// whether it is bonded (empty: none).
struct DugumBolgeleri {
  std::vector<int> kati;
  std::vector<char> bagli;
  // nodes whose tied groups the finest level's smoother solves exactly (empty: none)
  std::vector<char> ara;
};

// An assembly's tied slave nodes taken out of the hierarchy: it is built on A1 = T^T A0 T, T the
// identity on the kept nodes and the shape values of a slave node's place on its master on the
// slave's, where a bond is a plain elastic coupling. The slave unknowns are solved exactly on A0
// before and after the coarse correction T V(A1) T^T (a symmetric multiplicative pair).
struct KoleEleme {
  std::vector<int> yeni1;     // each node's place among the kept nodes (-1: a slave)
  std::vector<int> kole;      // the slave nodes
  std::vector<int> bas, ana;  // kole[i] follows kept nodes ana[bas[i]] .. ana[bas[i + 1] - 1]
  std::vector<double> N;      //   by these weights
  Eigen::MatrixXd B1;         // the kept nodes' near-null space (3 n1 x 6)
};

// Smoothed-aggregation algebraic multigrid: node-block aggregation on the graph of the strong
// couplings, tentative prolongator from the near-null space by local QR, Jacobi-smoothed
// prolongation, Galerkin coarse matrices, Chebyshev smoothing (both scaled by the inverses of the
// diagonal node blocks on the finest level, by the diagonal above), SuperLU on the coarsest level
// (at most 1000 unknowns). The finest level is held by 3 x 3 node blocks only, by halves (the set-up
// reads it in that form too): its products are bound by memory bandwidth. The coarse levels, P
// and R are held by row groups (nodes, aggregates) sharing their column lists. The whole V-cycle (smoothing,
// residuals, restriction and prolongation) reads single-precision copies (half the traffic);
// only the CG's own products use the exact values. The V-cycle is then that of fixed symmetric
// matrices (the rounded ones, R the transpose of P), so it stays a symmetric preconditioner of
// the exact matrix.
class CokIzgara {
 public:
  // A0: the finest matrix by halves, taken over; B0: its near-null space (3 n x 6); c: the kernel
  // of every product (the portable one where the processor lacks the 256-bit one). With the
  // nodes' solids, no aggregate on any level reaches across two solids (a bond's penalty
  // couplings are strong, and an aggregate over a small bonded patch loses the rigid motions of
  // the solid it holds). A bonded node whose row's off-diagonal sum exceeds L1_ESIK times its
  // diagonal entry adds that sum to its smoother block (the penalty rows' many couplings would
  // otherwise set the smoothing interval of every row).
  CokIzgara(YariBlok A0, Eigen::MatrixXd B0, KomutSeti c, const DugumBolgeleri& bolge = {});
  // The hierarchy on the unknowns left once the tied slave unknowns are taken out.
  CokIzgara(YariBlok A0, KomutSeti c, KoleEleme eleme, const DugumBolgeleri& bolge1 = {});
  ~CokIzgara();

  // One V-cycle for K x = b from x = 0.
  void uygula(const Vektor& b, Vektor& x) const;
  // The same for each column of B into X's, the finest level's products for all of them at once
  // (each column's result the same to the bit as its own V-cycle's).
  void uygula(const Eigen::MatrixXd& B, Eigen::MatrixXd& X) const;
  // y = K x with the finest level's matrix.
  void carp(const Vektor& x, Vektor& y) const;
  // The same for each column of X into Y's, the matrix read once for a few columns.
  void carp(const Eigen::MatrixXd& X, Eigen::MatrixXd& Y) const;
  // y = |K| |x| with the same (the scale of the product's rounding).
  void mutlak_carp(const Vektor& x, Vektor& y) const;
  int seviye_sayisi() const { return static_cast<int>(seviyeler_.size()); }
  // The kernel the products run on.
  KomutSeti komut_seti() const { return komut_seti_; }

 private:
  static constexpr int KABA_SINIR = 1000;
  // Chebyshev degree. On a 1.65 M-dof part (to 1e-8, diagonal scaling): degree 4 took 71
  // iterations, 3 took 79 and 2 took 102; per iteration the finest level reads its matrix 2 d + 2
  // times in single precision, so 3 moves the fewest bytes with 2 (about a tenth fewer than 4) in
  // fewer steps. With the node blocks (strength 0.01), on a 540 k-dof part: 99, 77 and 62 for 2,
  // 3 and 4, about the same bytes.
  static constexpr int DERECE = 3;
  // The smoothed interval [rho / ALT_ORAN, rho] of D^-1 A. With the node blocks (strength 0.01), on
  // a 540 k-dof part: 80 iterations at 30, 77 at 50, 76 at 80.
  static constexpr double ALT_ORAN = 50.0;
  // The estimate of rho(D^-1 A) the interval's top is set from, and its margin. Degree 3 damps
  // every eigenvalue up to 1.02 times the top; the estimate lies within half a per cent below
  // rho. At margins 1.02, 1.05 and 1.1: CG iterations (to 1e-8) 81, 97 and 105 and the six
  // frequencies' V-cycles 522, 723 and 765 on the bonded DIN rail mount (1.44 M dof); 151, 139
  // and 158 iterations, 405, 394 and 404 V-cycles on a 0.9 M-dof part.
  static constexpr int LANCZOS_ADIMI = 30;
  static constexpr double RHO_PAYI = 1.02;
  // Strength of connection on the finest level and above. The weakest couplings of a TET10 mesh
  // (under a hundredth of the geometric mean of the two diagonal blocks' norms) made aggregates
  // reach across them: dropping them took a 371 k-dof slender part from 117 to 85 iterations (to
  // 1e-8) and a 151 k-dof part from 50 to 38, with hierarchies of about the same size. With the
  // node-block smoother and prolongation, larger values on the finest level give smaller
  // aggregates (about 80 nodes at 0.02 instead of 115-120 at 0.01) and a larger second level. On a
  // 1.64 M-dof part: 67, 62, 53 and 51 iterations at 0.01, 0.02, 0.025 and 0.03, the set-up's peak
  // 1805, 1995, 2112 and 2258 bytes per dof, its second level 8.2, 14.9, about 20 and 25 M
  // entries beside the finest level's 137 M (each iteration reads that level 7 times in single
  // precision). On a 540 k-dof part: 77, 65, 64 and 63 iterations.
  static constexpr double TETA_INCE = 0.025;
  static constexpr double TETA_KABA = 0.05;
  // On an 8-solid DIN rail mount (1.48 M dof bonded, base held, one face loaded) the CG took 199,
  // 124 and 140 iterations at 3, 6 and 12, and 154 without it (plain elastic rows reach 2-8).
  static constexpr double L1_ESIK = 6.0;

  struct Seviye {
    GrupSeyrek<double> A, P, R;    // freed once the next level is built (the copies below serve)
    YariBlok Ay;                   // the finest level's matrix by halves (A stays empty there)
    GrupSeyrek<float> Af, Pf, Rf;  // single-precision A (coarse levels), P and R
    // D^-1 of the smoother and of the prolongation: the inverses of the diagonal node blocks on
    // the finest level (9 per node, row-major), the diagonal's inverse above.
    std::vector<float> bters;
    Vektor dinv;
    double rho = 1.0;  // rho(D^-1 A) with a margin
    // The V-cycle's vectors on this level, kept between cycles (none allocated per cycle): the
    // smoother's second iterate, the residual and the coarse level's right side and solution.
    mutable Vektor d, artik, kaba_b, kaba_x;
    mutable Eigen::MatrixXd dc, kaba_bc, kaba_xc;  // the same for a block of columns
    int64_t boyut() const;
  };

  // bagli: the level's bonded nodes (finest level only; empty: none).
  void hazirla(Seviye& s, const std::vector<char>& bagli = {}) const;
  // rho(D^-1 A) of the level with RHO_PAYI, from LANCZOS_ADIMI steps (ince: the finest level's
  // node blocks).
  double en_buyuk_ozdeger(const Seviye& s, bool ince) const;
  // yaz(i, (A x)_i) for the level's matrix.
  template <class Yaz>
  void carp(const Seviye& s, const double* x, Yaz&& yaz) const;
  // The same product for the V-cycle: from the single-precision copy when there is one.
  template <class Yaz>
  void yumusat(const Seviye& s, const double* x, Yaz&& yaz) const;
  // g(i, (D^-1 h(A u))_i) from the single-precision copy, h(j, (A u)_j) applied row by row.
  template <class H, class G>
  void olcekli(const Seviye& s, const double* u, H&& h, G&& g) const;
  // Chebyshev smoothing of A x = b on the interval [rho / ALT_ORAN, rho] of D^-1 A.
  void duzelt(const Seviye& s, const Vektor& b, Vektor& x, bool sifirdan) const;
  void vdongu(std::size_t l, const Vektor& b, Vektor& x) const;
  // x += P V R r: level l's residual r through the next level's V-cycle.
  void kaba_duzelt(std::size_t l, const double* r, double* x) const;
  // The V-cycle's steps on the columns of B at once (Y the smoother's second iterates, then the
  // residuals).
  template <class Yaz>
  void yumusat_cok(const Seviye& s, const Eigen::MatrixXd& X, Yaz&& yaz) const;
  template <class H, class G>
  void olcekli_cok(const Seviye& s, const Eigen::MatrixXd& U, H&& h, G&& g) const;
  void duzelt_cok(const Seviye& s, const Eigen::MatrixXd& B, Eigen::MatrixXd& X, Eigen::MatrixXd& Y,
                  bool sifirdan) const;
  void vdongu_cok(std::size_t l, const Eigen::MatrixXd& B, Eigen::MatrixXd& X, Eigen::MatrixXd& Y) const;

  struct Eleme;
  const YariBlok& ince() const;
  // The tied V-cycle's steps before and after the kept system's V-cycle: the slave solve of b's
  // slave rows (Eleme::xs) with the kept right side (Eleme::r1); then x from the kept solution y1
  // and that slave solve xs.
  void kole_once(const double* b) const;
  void kole_sonra(const double* b, const double* y1, const double* xs, double* x) const;
  // The finest level's tied groups (the connected pieces of its graph among the nodes of ara),
  // each solved exactly on its rows of A after the pre-smoothing and before the post-smoothing.
  struct AraBloklar;
  void ara_kur(const YariBlok& A, const std::vector<char>& ara);
  void ara_coz(const double* b, double* x) const;
  // The same for each column of B and X, every group's solve of every column side by side.
  void ara_coz(const Eigen::MatrixXd& B, Eigen::MatrixXd& X) const;
  std::unique_ptr<AraBloklar> ara_;

  KomutSeti komut_seti_;
  std::unique_ptr<Eleme> eleme_;
  std::vector<Seviye> seviyeler_;
  std::unique_ptr<ortak::SeyrekLU> kaba_;
};

}  // namespace kmq::cozucu
