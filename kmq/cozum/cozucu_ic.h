// Inner steps shared by the equation solvers' files (cozucu.cpp, cok_izgara.cpp): row products,
// parallel vector loops, the node-block matrix and the sparse LU; not part of the module's contract.
#pragma once
#include <slu_ddefs.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/tipler.h"

namespace kmq::cozucu {
struct YolTahmini;
}  // namespace kmq::cozucu

namespace kmq::cozucu::ortak {

inline constexpr const char* TEKIL = "Rijitlik matrisi tekil: model yeterince tutulmamış (mesnetleri denetleyin).";

// The long loops of the iterative solver hand their rows out on demand in pieces of this many:
// a core busy with other work then holds up one piece, not a whole share of every product.
inline constexpr int64_t DILIM = 768;

// Rows of A (values deg: the matrix's own or a copy of another type) times x; yaz(i, (A x)_i)
// stores each row's result. Rows in parallel.
template <class T, class Yaz>
void satirlar(const Seyrek& A, const T* deg, const double* x, Yaz&& yaz) {
  const int* bas = A.outerIndexPtr();
  const int* son = A.innerNonZeroPtr();
  const int* sut = A.innerIndexPtr();
  kosut::dongu(
      A.rows(), A.nonZeros() > 2000000 ? 1 : kosut::SIRALI,
      [&](int64_t i) {
        double s = 0.0;
        const int e = son ? bas[i] + son[i] : bas[i + 1];
        for (int p = bas[i]; p < e; ++p) s += static_cast<double>(deg[p]) * x[sut[p]];
        yaz(i, s);
      },
      DILIM);
}

// Element-wise loops over long vectors in fixed blocks, in parallel. A sum adds the blocks'
// partial sums in block order, so it never depends on the number of threads.
inline constexpr int64_t VEKTOR_BLOGU = 16384;

template <class F>
void bloklar(int64_t n, F&& f) {
  const int64_t nb = (n + VEKTOR_BLOGU - 1) / VEKTOR_BLOGU;
  kosut::dongu(
      nb, 2, [&](int64_t b) { f(b * VEKTOR_BLOGU, std::min(n, (b + 1) * VEKTOR_BLOGU)); }, 1);
}

template <class F>
double blok_toplami(int64_t n, F&& f) {
  const int64_t nb = (n + VEKTOR_BLOGU - 1) / VEKTOR_BLOGU;
  std::vector<double> k(static_cast<std::size_t>(nb));
  kosut::dongu(
      nb, 2, [&](int64_t b) { k[b] = f(b * VEKTOR_BLOGU, std::min(n, (b + 1) * VEKTOR_BLOGU)); }, 1);
  double t = 0.0;
  for (double v : k) t += v;
  return t;
}

// a^T b, summed block by block in block order.
inline double nokta(const Vektor& a, const Vektor& b) {
  return blok_toplami(a.size(), [&](int64_t i0, int64_t i1) {
    double t = 0.0;
    for (int64_t i = i0; i < i1; ++i) t += a[i] * b[i];
    return t;
  });
}

// An allocator whose resize leaves the new numbers unset: a large array filled in parallel
// right after is first touched (its pages zeroed by the system) on the threads that fill it,
// instead of being zeroed on one thread beforehand.
template <class T>
struct BosAyirici : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = BosAyirici<U>;
  };
  BosAyirici() = default;
  template <class U>
  BosAyirici(const BosAyirici<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
template <class T, class U>
bool operator==(const BosAyirici<T>&, const BosAyirici<U>&) {
  return true;
}
// A long array of numbers that resize leaves unset (every writer fills all it sizes).
template <class T>
using Dizi = std::vector<T, BosAyirici<T>>;

// A matrix of 3 x 3 blocks (one per pair of nodes), row-major inside a block: one column
// index per nine values.
struct BlokSeyrek {
  std::vector<int> bas;
  Dizi<int> sut;
  Dizi<double> deg;
};

// Sparse LU by SuperLU (column ordering MMD_AT_PLUS_A); factorises at construction.
class SeyrekLU {
 public:
  explicit SeyrekLU(const Seyrek& A) {
    n_ = static_cast<int>(A.rows());
    Eigen::SparseMatrix<double, Eigen::ColMajor, int> C = A;
    C.makeCompressed();
    deg_.assign(C.valuePtr(), C.valuePtr() + C.nonZeros());
    sat_.assign(C.innerIndexPtr(), C.innerIndexPtr() + C.nonZeros());
    bas_.assign(C.outerIndexPtr(), C.outerIndexPtr() + n_ + 1);
    if (n_ == 0) return;
    set_default_options(&sec_);
    sec_.ColPerm = MMD_AT_PLUS_A;
    sec_.SymmetricMode = YES;
    sec_.DiagPivotThresh = 0.001;
    sec_.PrintStat = NO;
    dCreate_CompCol_Matrix(&A_, n_, n_, static_cast<int>(deg_.size()), deg_.data(), sat_.data(), bas_.data(), SLU_NC,
                           SLU_D, SLU_GE);
    a_var_ = true;
    perm_c_.resize(static_cast<std::size_t>(n_));
    perm_r_.resize(static_cast<std::size_t>(n_));
    etree_.resize(static_cast<std::size_t>(n_));
    get_perm_c(MMD_AT_PLUS_A, &A_, perm_c_.data());
    sp_preorder(&sec_, &A_, perm_c_.data(), etree_.data(), &AC_);
    ac_var_ = true;
    SuperLUStat_t ist;
    StatInit(&ist);
    int info = 0;
    GlobalLU_t glu;
    dgstrf(&sec_, &AC_, sp_ienv(2), sp_ienv(1), etree_.data(), nullptr, 0, perm_c_.data(), perm_r_.data(), &L_, &U_,
           &glu, &ist, &info);
    StatFree(&ist);
    if (info != 0) {
      if (info > 0 && info <= n_) {
        Destroy_SuperNode_Matrix(&L_);
        Destroy_CompCol_Matrix(&U_);
      }
      birak_();
      // info > n: the factor's memory could not be allocated, not a singular matrix.
      if (info > n_ || info < 0) throw std::bad_alloc();
      throw std::runtime_error("SuperLU: U(" + std::to_string(info) + ") sıfır (tekil matris)");
    }
    lu_var_ = true;
  }
  ~SeyrekLU() {
    if (lu_var_) {
      Destroy_SuperNode_Matrix(&L_);
      Destroy_CompCol_Matrix(&U_);
    }
    birak_();
  }
  SeyrekLU(const SeyrekLU&) = delete;
  SeyrekLU& operator=(const SeyrekLU&) = delete;

  Vektor coz(const Vektor& b) const {
    Vektor x = b;
    if (n_ == 0) return x;
    SuperMatrix B;
    dCreate_Dense_Matrix(&B, n_, 1, x.data(), n_, SLU_DN, SLU_D, SLU_GE);
    SuperLUStat_t ist;
    StatInit(&ist);
    int info = 0;
    dgstrs(NOTRANS, const_cast<SuperMatrix*>(&L_), const_cast<SuperMatrix*>(&U_), const_cast<int*>(perm_c_.data()),
           const_cast<int*>(perm_r_.data()), &B, &ist, &info);
    StatFree(&ist);
    Destroy_SuperMatrix_Store(&B);
    if (info != 0) throw std::runtime_error("SuperLU çözümü başarısız");
    return x;
  }

 private:
  void birak_() {
    if (ac_var_) {
      Destroy_CompCol_Permuted(&AC_);
      ac_var_ = false;
    }
    if (a_var_) {
      Destroy_SuperMatrix_Store(&A_);
      a_var_ = false;
    }
  }
  int n_ = 0;
  std::vector<double> deg_;
  std::vector<int> sat_, bas_, perm_c_, perm_r_, etree_;
  superlu_options_t sec_{};
  SuperMatrix A_{}, AC_{}, L_{}, U_{};
  bool a_var_ = false, ac_var_ = false, lu_var_ = false;
};

// The block method's columns for k wanted pairs of a system of n unknowns.
int blok_sutunu(int64_t n, int k);

// X's columns made orthonormal in place (the block eigen method's start): Cholesky QR twice on
// the kernels of c, Householder QR where the columns are too near dependent for it.
void dikle(KomutSeti c, Eigen::MatrixXd& X);
// Why PARDISO was not used, with both paths' predictions (the note of a multigrid choice); the line
// of a single-precision factor's choice.
std::string yol_nedeni(const YolTahmini& y);
std::string tek_nedeni_metni(const YolTahmini& y);

// y = isaret * (A x)[serbest] for x given on the free dofs, without forming the restricted
// matrix: only the free rows of A are read, fixed columns meet zeros. dugum: A is the node
// form (node x node) of A kron I3; each component meets the same row in the same order, so the
// product is that of the full form to the last bit.
class KisitliCarpim {
 public:
  KisitliCarpim(const Seyrek& A, const TamVektor& serbest, double isaret, bool dugum = false)
      : A_(A), serbest_(serbest), isaret_(isaret), tam_(Vektor::Zero((dugum ? 3 : 1) * A.cols())), dugum_(dugum) {}
  Vektor operator()(const Vektor& x) {
    const Eigen::Index m = serbest_.size();
    const int64_t* satir = serbest_.data();
    const int64_t en_az = A_.nonZeros() * (dugum_ ? 3 : 1) > 2000000 ? 1 : kosut::SIRALI;
    double* tk = tam_.data();
    const double* xv = x.data();
    kosut::dongu(m, en_az, [&](int64_t i) { tk[satir[i]] = xv[i]; });
    Vektor y(m);
    const int* bas = A_.outerIndexPtr();
    const int* son = A_.innerNonZeroPtr();
    const int* sut = A_.innerIndexPtr();
    const double* d = A_.valuePtr();
    const double* t = tam_.data();
    if (dugum_) {
      kosut::dongu(m, en_az, [&](int64_t i) {
        const int64_t r = satir[i] / 3;
        const double* tc = t + satir[i] % 3;
        const int e = son ? bas[r] + son[r] : bas[r + 1];
        double top = 0.0;
        for (int p = bas[r]; p < e; ++p) top += d[p] * tc[3 * static_cast<int64_t>(sut[p])];
        y[i] = isaret_ * top;
      });
      return y;
    }
    kosut::dongu(m, en_az, [&](int64_t i) {
      const int64_t r = satir[i];
      const int e = son ? bas[r] + son[r] : bas[r + 1];
      double top = 0.0;
      for (int p = bas[r]; p < e; ++p) top += d[p] * t[sut[p]];
      y[i] = isaret_ * top;
    });
    return y;
  }
  // The same for each column of X into Y's, up to four columns per pass over the matrix, each
  // column's sums in the order of its own product (the same to the bit).
  void operator()(const Eigen::Ref<const Eigen::MatrixXd>& X, Eigen::Ref<Eigen::MatrixXd> Y) {
    constexpr int G = 4;
    const Eigen::Index m = serbest_.size();
    const int64_t* satir = serbest_.data();
    const int64_t en_az = A_.nonZeros() * (dugum_ ? 3 : 1) > 2000000 ? 1 : kosut::SIRALI;
    const int* bas = A_.outerIndexPtr();
    const int* son = A_.innerNonZeroPtr();
    const int* sut = A_.innerIndexPtr();
    const double* d = A_.valuePtr();
    // the columns side by side, G values per dof (zero at fixed dofs)
    if (tam_cok_.size() == 0) tam_cok_ = Vektor::Zero(G * tam_.size());
    if (dugum_ && serbest_yeri_.empty()) {
      serbest_yeri_.assign(static_cast<std::size_t>(tam_.size()), -1);
      for (Eigen::Index i = 0; i < m; ++i) serbest_yeri_[static_cast<std::size_t>(satir[i])] = i;
    }
    double* t = tam_cok_.data();
    for (Eigen::Index j0 = 0; j0 < X.cols(); j0 += G) {
      const int w = static_cast<int>(std::min<Eigen::Index>(G, X.cols() - j0));
      kosut::dongu(m, en_az, [&](int64_t i) {
        for (int c = 0; c < w; ++c) t[G * satir[i] + c] = X(i, j0 + c);
      });
      if (dugum_) {
        // node by node: each row of the node matrix read once for the node's three dofs
        kosut::dongu(A_.rows(), en_az, [&](int64_t r) {
          const int64_t* yer = serbest_yeri_.data() + 3 * r;
          if (yer[0] < 0 && yer[1] < 0 && yer[2] < 0) return;
          const int e = son ? bas[r] + son[r] : bas[r + 1];
          double top[3][G] = {};
          for (int p = bas[r]; p < e; ++p) {
            const double* tp = t + 3 * G * static_cast<int64_t>(sut[p]);
            for (int k = 0; k < 3; ++k)
              for (int c = 0; c < G; ++c) top[k][c] += d[p] * tp[G * k + c];
          }
          for (int k = 0; k < 3; ++k)
            if (yer[k] >= 0)
              for (int c = 0; c < w; ++c) Y(yer[k], j0 + c) = isaret_ * top[k][c];
        });
        continue;
      }
      kosut::dongu(m, en_az, [&](int64_t i) {
        const int64_t r = satir[i];
        const int e = son ? bas[r] + son[r] : bas[r + 1];
        double top[G] = {0.0, 0.0, 0.0, 0.0};
        for (int p = bas[r]; p < e; ++p) {
          const double* tp = t + G * static_cast<int64_t>(sut[p]);
          for (int c = 0; c < G; ++c) top[c] += d[p] * tp[c];
        }
        for (int c = 0; c < w; ++c) Y(i, j0 + c) = isaret_ * top[c];
      });
    }
  }

 private:
  const Seyrek& A_;
  const TamVektor& serbest_;
  double isaret_;
  Vektor tam_;  // zero at fixed dofs
  bool dugum_;
  Vektor tam_cok_;                     // the same for four columns, interleaved
  std::vector<int64_t> serbest_yeri_;  // node form: each dof's place among the free ones (-1: fixed)
};

}  // namespace kmq::cozucu::ortak
