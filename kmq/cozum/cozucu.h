// Equation solvers: reduced static system, inverse operator of the reduced stiffness
// (PARDISO, SuperLU or multigrid-preconditioned CG), natural frequencies and buckling.
// Threads: statik, dogal_frekans and burkulma may run on several threads at once, each on its
// own matrices; one Ters (and the HazirSistem holding it) belongs to one thread at a time.
// ARPACK keeps Fortran state between calls, so its iterations are serialised inside (one
// eigenvalue solution at a time per process). Process-wide: the PARDISO library loaded once
// (kmq/cozum/pardiso.h). The settings (cozucu_ayar.h) come with each solver object and call.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::cozucu {

using Kayit = pardiso::Kayit;

inline constexpr double ARTIK_SINIRI = 1e-6;  // largest accepted relative residual
// Above it, a residual is accepted when it is rounding alone (at most ARTIK_YUVARLAMA times
// | |K| |u| |) and at most ARTIK_UST_SINIRI of the load.
inline constexpr double ARTIK_YUVARLAMA = 1e-13;
inline constexpr double ARTIK_UST_SINIRI = 1e-3;
inline constexpr double CG_TOL = 1e-8;  // default relative tolerance of CG
inline constexpr int CG_EN_COK = 3000;  // most CG iterations
inline constexpr int CG_YENILEME = 3;   // most CG restarts from the true residual

inline constexpr const char* YONTEM_PARDISO = "doğrudan (PARDISO)";
inline constexpr const char* YONTEM_SUPERLU = "doğrudan (SuperLU)";
inline constexpr const char* YONTEM_COK_IZGARA = "yinelemeli (cebirsel çok ızgara önkoşullu eşlenik gradyan)";

// Frees a sparse matrix's storage at once (its moves come from kmq/temel/seyrek_tasima.h).
inline void bosalt(Seyrek& A) { Seyrek().swap(A); }

// Free dofs (ascending) and the stiffness restricted to them.
struct Indirgenmis {
  TamVektor serbest;
  Seyrek Kf;
};
Indirgenmis indirge(const Seyrek& K, const Maske& sabit_sd);

// Six rigid-body modes of m nodes: 3m x 6 (x, y, z translations; rotations about z, x, y).
Eigen::MatrixXd rijit_kipler(const Noktalar& dugum);

class CokIzgara;  // smoothed-aggregation multigrid hierarchy

// The bonds' slave nodes with the master nodes that carry each: node kole[i] moves as
// sum N[j] u(ana[j]) over j = bas[i] .. bas[i + 1] - 1 (the shape values of its place on the master).
// aday: the slave nodes the bonds tie in all (those left out of the map among them).
struct KoleAra {
  std::vector<int64_t> kole, bas{0}, ana;
  std::vector<double> N;
  int64_t aday = 0;
  std::size_t size() const { return kole.size(); }
  void ekle(int64_t dugum, const int64_t* a, const double* n, int k) {
    kole.push_back(dugum);
    ana.insert(ana.end(), a, a + k);
    N.insert(N.end(), n, n + k);
    bas.push_back(static_cast<int64_t>(ana.size()));
  }
};

// An assembly's solids and bonds, as the multigrid path reads them: solid k holds the nodes
// kati_bas[k] .. kati_bas[k + 1] - 1, bag_dugum marks the bonded nodes and ara carries the slave
// nodes (any may be empty). A single part passes none.
struct Baglilik {
  std::vector<int64_t> kati_bas;
  Maske bag_dugum;
  KoleAra ara{};
};

// Predicted time (s) and memory (MB) of the direct path (PARDISO) and of the multigrid path for
// one analysis: a static solution followed by ozdeger eigenvalues (frequencies). Direct: the
// factorisation's work (pardiso::CarpanTahmini::islem) at a measured rate, a part in proportion to
// the unknowns, and every solve reading the factor twice; its memory is the factor and its margin.
// Multigrid: the set-up and the V-cycles of a static solution, and the block eigen-solver's
// V-cycled columns for that many values (about 30 per column of its block), each a fixed part and
// one in proportion to the unknowns; its memory is its bytes per unknown.
// The direct path needs three to five times the multigrid's memory (7 to 11 KB per unknown
// against about 2 KB on the parts measured), so it is taken only where it is predicted at least
// DOGRUDAN_USTUNLUK times as fast: with many frequencies on a small model, where one factor serves
// every inner solve and the factorisation is short, and neither for a static solution alone (its
// 50 V-cycles cost less than the factorisation) nor for a few frequencies of a large one; and
// only where its memory (the factor and what the run holds beside it) keeps within butce_mb
// (Ayarlar::dogrudan_butce_mb: the time it saves is not worth a machine that swaps beside the
// CAD system). Where a double factor does not keep within it, a single one (half its memory;
// tek_mb, infinite where none is offered) may.
inline constexpr double DOGRUDAN_USTUNLUK = 2.0;
struct YolTahmini {
  double dogrudan_s = 0.0, dogrudan_mb = 0.0;
  double tek_mb = std::numeric_limits<double>::infinity();
  double cok_izgara_s = 0.0, cok_izgara_mb = 0.0;
  double butce_mb = std::numeric_limits<double>::infinity();
  bool hizli() const { return DOGRUDAN_USTUNLUK * dogrudan_s <= cok_izgara_s; }
  bool sigar() const { return !(dogrudan_mb > butce_mb); }
  bool tek_sigar() const { return !(tek_mb > butce_mb); }
  bool dogrudan() const { return hizli() && (sigar() || tek_sigar()); }
  bool tek() const { return dogrudan() && !sigar(); }  // the direct path on a single factor
};
// carpan_mb: our factor estimate in the library's memory (pardiso::kendi_tahmini_mb); tek: a
// single factor is offered.
YolTahmini yol_tahmini(int64_t n, double carpan_mb, double islem, int ozdeger,
                       double butce_mb = std::numeric_limits<double>::infinity(), bool tek = false);
// What the direct path holds beside its factor (MB) for n unknowns, as the budget weighs it: with
// a double factor, and with a single one for ozdeger frequencies (found by the block method).
double dogrudan_yaninda_mb(int64_t n);
double tek_yaninda_mb(int64_t n, int ozdeger);

// Hands over our own factor estimate made beforehand (waiting for it when it is still being
// made); none when it could not be made.
using TahminKaynagi = std::function<std::optional<pardiso::HazirTahmin>()>;

// What the inner solves of one eigenvalue solution share on the multigrid path: they all solve
// with the same Kf and the same preconditioner, so the first solve gathers the lowest Ritz vectors
// of the preconditioned operator from its own Lanczos recurrence (a window of PENCERE vectors in
// single precision, restarted to the 2 ADET best), and the later ones add the exact correction on
// their span to the preconditioner (P + W (W^T Kf W)^-1 W^T: still a symmetric positive definite
// preconditioner, so each solve stays a complete PCG). Lives for one eigenvalue solution.
// The low end of that spectrum is dense (no isolated outliers), so a few vectors lift it only a
// little: on a 1.64 M-unknown slender part the inner solves took 71 iterations instead of 80.5
// (window 32), on a 0.55 M-unknown one about 100 instead of 110; on compact parts, nothing.
// Sixteen made a compact part slower. The window is the cost in memory (n PENCERE floats, first
// solve only); W stays (n ADET floats).
class Daraltma {
 public:
  static constexpr int ADET = 8;      // Ritz vectors kept
  static constexpr int PENCERE = 24;  // Lanczos vectors held while gathering
  Daraltma();
  ~Daraltma();
  Daraltma(const Daraltma&) = delete;
  Daraltma& operator=(const Daraltma&) = delete;
  // Vectors in the correction (0 before the first solve has ended, or with a direct back end).
  int boyut() const;

 private:
  friend class Ters;
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

// Inverse of the reduced stiffness with one back end, chosen by ayar (kept for the object's life).
class Ters {
 public:
  Ters(const Seyrek& Kf, const Noktalar& serbest_dugum_xyz, const Ayarlar& ayar);
  // The same for K restricted to serbest (yeni: each dof's number among them, -1 when fixed).
  // K is taken over and freed as soon as the back end holds its own copy: PARDISO gets the
  // restricted upper triangle built straight from K (K goes before the factorisation); the
  // full restricted matrix is built into Kf only when SuperLU serves (Kf stays empty otherwise:
  // the multigrid path builds its own, reordered, straight from K). Should the factorisation
  // then run out of memory, the other back ends start from PARDISO's triangle made whole.
  // tahmin: our own factor estimate made beforehand (pardiso::HazirTahmin), asked for only
  // when PARDISO is tried and used only when it was made for K's size and entries: a system
  // that it refuses is refused before the triangle is built.
  // ozdeger: eigenvalues the operator will serve after the static solution. With it (0 or more),
  // once our estimate has not refused PARDISO for memory, PARDISO is tried only where
  // YolTahmini::dogrudan holds (unless ayar.yol_sureden is off); -1: not known, PARDISO
  // wherever it fits. baglilik: an assembly's solids and bonds (on K's nodes) for the multigrid.
  Ters(Seyrek&& K, const TamVektor& serbest, const std::vector<int>& yeni, const Noktalar& serbest_dugum_xyz,
       Seyrek& Kf, const Ayarlar& ayar, const TahminKaynagi& tahmin = {}, int ozdeger = -1,
       const Baglilik* baglilik = nullptr);
  ~Ters();
  Ters(const Ters&) = delete;
  Ters& operator=(const Ters&) = delete;

  // Solution of Kf x = b and the CG iteration count (0 with a direct back end). With dr the
  // multigrid path's solves gather or use its correction (direct back ends ignore it).
  std::pair<Vektor, int> coz(const Vektor& b, double rtol = CG_TOL, Daraltma* dr = nullptr);
  // Gives the PARDISO factor memory back at once; otherwise nothing.
  void birak();
  // Kf x (mutlak: |Kf| |x|) from the matrix the back end holds (PARDISO's triangle, or the
  // multigrid's copy).
  Vektor carp(const Vektor& x, bool mutlak = false) const;
  // Kf X into Y column by column, the multigrid's copy read once for a few columns (each column
  // the same to the bit as its own product).
  void carp(const Eigen::Ref<const Eigen::MatrixXd>& X, Eigen::Ref<Eigen::MatrixXd> Y) const;

  // One V-cycle for Kf z = r from z = 0: the multigrid back end's preconditioner; with a
  // single-precision PARDISO factor, its solve unrefined.
  Vektor onkosul(const Vektor& r) const;
  // The same on every column of R in place (a single factor solves them together).
  void onkosul(Eigen::Ref<Eigen::MatrixXd> R) const;
  // The factor is PARDISO's in single precision (tek_notu says why).
  bool tek_carpan_mu() const { return pd_ && pd_->tek(); }

  const Kayit& bilgi() const { return bilgi_; }
  Eigen::Index boyut() const { return n_; }
  bool pardiso_mu() const { return pd_ != nullptr; }
  // Why PARDISO's factor is in single precision ("PARDISO tek duyarlıklı çarpanla: ..."); empty
  // with a double one and on the other back ends (the record has no note where PARDISO serves).
  const std::string& tek_notu() const { return tek_notu_; }
  bool cok_izgara_mu() const { return ml_ != nullptr; }

 private:
  struct SuperLU;
  // K, its free unknowns and each dof's number among them (-1 when fixed).
  struct Kisitli {
    Seyrek& K;  // freed once the back end's copy is built
    const TamVektor& serbest;
    const std::vector<int>& yeni;
  };
  // devral: Kf itself, emptied by the multigrid path once it holds its own copy. With kaynak
  // the restricted matrix is built from it (into devral when SuperLU serves). baglilik describes
  // the dugum_sayisi nodes of the unrestricted system, whose free dofs are serbest.
  void pardiso_sonucu(pardiso::Deneme d, const Seyrek* Kf, const Noktalar& xyz, Seyrek* devral = nullptr,
                      const Kisitli* kaynak = nullptr, const Baglilik* baglilik = nullptr,
                      const TamVektor* serbest = nullptr, int64_t dugum_sayisi = 0);
  // Multigrid path: x in the hierarchy's order (xs) from the original one, and back (n_ values each).
  void sirala_al(const double* x, double* xs) const;
  void sirala_ver(const double* xs, double* x) const;
  // f(XS, YS) on a few columns of X at a time in the multigrid's order, the results into Y's
  // columns (Y may be X).
  template <class F>
  void sutunlarla(const Eigen::Ref<const Eigen::MatrixXd>& X, Eigen::Ref<Eigen::MatrixXd> Y, F&& f) const;
  Ayarlar ayar_;
  Eigen::Index n_ = 0;
  std::vector<int> sd_eski_;  // multigrid path: the original number of each unknown
  Kayit bilgi_;
  std::unique_ptr<pardiso::Pardiso> pd_;
  std::unique_ptr<SuperLU> lu_;
  std::unique_ptr<CokIzgara> ml_;
  bool pd_birakildi_ = false;
  std::string tek_notu_;
};

// The prepared system of a static solution, reused by the eigenvalue solutions.
struct HazirSistem {
  TamVektor serbest;
  Seyrek Kf;  // empty while PARDISO or the multigrid holds the system (their copy serves the products)
  std::shared_ptr<Ters> ters;
  // Kf x (mutlak: |Kf| |x|) from whichever copy is held (Kf, else the operator's own); before
  // ters->birak().
  Vektor carp(const Vektor& x, bool mutlak = false) const;

  HazirSistem() = default;
  // Moves hand Kf's arrays over (Eigen's own move would copy them).
  HazirSistem(HazirSistem&& o) noexcept;
  HazirSistem& operator=(HazirSistem&& o) noexcept;
};

struct StatikSonuc {
  Vektor u;     // displacements (mm), zero at fixed dofs
  Kayit bilgi;  // serbest_sd, [not], yontem, [bellek_MB], kurma_s, cozum_s, yineleme, goreli_artik
  HazirSistem hazir;
};
// K taken over: freed once the solver holds its own copy (the caller keeps what it still needs
// of it, such as the supported rows for the reactions). The residual is checked with that copy.
// ayar, ozdeger, baglilik: as for Ters.
StatikSonuc statik(Seyrek&& K, const Vektor& f, const Maske& sabit_sd, const Noktalar& dugum, const Ayarlar& ayar,
                   const TahminKaynagi& tahmin = {}, int ozdeger = -1, const Baglilik* baglilik = nullptr);
// The same on a copy of K.
StatikSonuc statik(const Seyrek& K, const Vektor& f, const Maske& sabit_sd, const Noktalar& dugum, const Ayarlar& ayar);

// Values (Hz or buckling factors), modes 3n x k and the record (ozdeger_s, ic_cozum; blok_adim:
// the block method's steps, where it served).
struct OzSonuc {
  Vektor degerler;
  Eigen::MatrixXd kip;
  Kayit bilgi;
};
// Natural frequencies of K phi = w^2 M phi (ascending, Hz): by shift-invert about zero with a
// direct back end; on the multigrid path by a block method preconditioned by the V-cycle (its
// ic_cozum counts V-cycles), shift-invert where that one does not converge or its vectors
// would take more than half the free memory. M is 3n x 3n, or n x n in node form standing for
// M kron I3 (eleman::dugum_kutlesi).
// hazir: the static solution's prepared system; without one (or one holding no operator)
// the system is reduced and factorised anew from K, sabit_sd and dugum, on the back end ayar chooses.
OzSonuc dogal_frekans(const Seyrek& K, const Seyrek& M, const Maske& sabit_sd, const Noktalar& dugum,
                      const Ayarlar& ayar, int adet = 6, const HazirSistem* hazir = nullptr);
// Positive linear buckling factors of (K + lambda KG) phi = 0, ascending, at most adet.
OzSonuc burkulma(const Seyrek& KG, const Maske& sabit_sd, int adet, const HazirSistem& hazir);

}  // namespace kmq::cozucu
