// TET10 element kernel.
#include "kmq/ag/eleman.h"
#include "kmq/ag/eleman_ic.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "kmq/temel/kosut.h"

namespace kmq::eleman {

namespace {

// Computes the finite element quantities of ten-node tetrahedra: quadrature rules, shape
// functions, volumes, stiffness, mass, geometric stiffness and nodal stresses, plus areas and
// normals of six-node triangles. Assembly takes one path: the connectivity is checked, desen_kur
// derives the sparsity, an empty matrix is laid out on it, dense element matrices are computed in
// parallel and topla adds them row by row. Quantities equal in the three directions are assembled
// as node x node matrices and widened by kron_I3. Straight elements use closed forms from their
// corners, curved ones a quadrature rule. Rules and reference tables are built once and shared
// between threads.
const char* const SIFIR_HACIM = "Ağda hacmi sıfır eleman var.";
const char* const TEKIL_JAKOBIYEN = "Eleman Jakobiyen matrisi tekil; tersi alınamıyor.";

using Matris3 = Eigen::Matrix3d;

using kosut::AGIR;
using kosut::dongu;
using kosut::HAFIF;
using kosut::ORTA;

// Memo of at most four rules keyed by n, least recently used dropped first.
class KuralBellegi {
 public:
  // Looks n up under the lock, builds the rule with the lock released, then looks again before
  // inserting. Two threads may build the same rule at once; the first to insert wins and the
  // other's copy is dropped, so callers share one object while it stays in the memo.
  template <class Yapici>
  std::shared_ptr<const Kural> al(int n, Yapici yap) {
    {
      std::lock_guard<std::mutex> kilit(kilit_);
      for (auto it = ogeler_.begin(); it != ogeler_.end(); ++it) {
        if (it->first == n) {
          // Relinks the hit to the front without copying it, which keeps the list ordered from
          // most to least recently used.
          ogeler_.splice(ogeler_.begin(), ogeler_, it);
          return ogeler_.front().second;
        }
      }
    }
    // Built outside the lock, so a slow construction does not hold up threads that want another
    // rule.
    auto yeni = std::make_shared<const Kural>(yap(n));
    std::lock_guard<std::mutex> kilit(kilit_);
    for (auto it = ogeler_.begin(); it != ogeler_.end(); ++it)
      if (it->first == n) return it->second;  // another thread was faster
    ogeler_.emplace_front(n, yeni);
    // Only the memo's reference goes; a caller still holding the shared_ptr keeps its rule alive.
    if (ogeler_.size() > 4) ogeler_.pop_back();
    return yeni;
  }

 private:
  std::mutex kilit_;
  std::list<std::pair<int, std::shared_ptr<const Kural>>> ogeler_;
};

// Jacobian of one element from its ten nodes: J(i, k) = sum_n x_n[i] dN_n/dxi_k.
inline Matris3 jakobiyen_matrisi(const double* xyz, const int64_t* satir, const Turev10& d) {
  Matris3 J = Matris3::Zero();
  for (int n = 0; n < 10; ++n) {
    // Coordinates lie as consecutive triples: node 5 starts at xyz[15].
    const double* x = xyz + 3 * satir[n];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) J(i, k) += x[i] * d(n, k);
  }
  return J;
}

// Straight-edge Jacobian from the corners: column k is x_(k+1) - x_0.
inline Matris3 kose_jakobiyeni(const double* xyz, const int64_t* satir) {
  // Only the first four entries of satir are read. For a straight element this equals the full
  // Jacobian at every point.
  const double* x0 = xyz + 3 * satir[0];
  Matris3 J;
  for (int k = 0; k < 3; ++k) {
    const double* xk = xyz + 3 * satir[k + 1];
    for (int i = 0; i < 3; ++i) J(i, k) = xk[i] - x0[i];
  }
  return J;
}

// (x1 - x0) . ((x2 - x0) x (x3 - x0))
inline double kose_determinanti(const double* xyz, const int64_t* satir) {
  // Six times the signed volume. Corners at the origin and the three unit points give columns e1,
  // e2, e3, determinant 1 and volume 1/6; swapping two corners flips the sign.
  const Matris3 J = kose_jakobiyeni(xyz, satir);
  return J.col(0).dot(J.col(1).cross(J.col(2)));
}

// Keeps the sign, which follows the node order; integrals that must not depend on that order take
// the absolute value themselves.
inline double det3(const Matris3& J) { return J.col(0).dot(J.col(1).cross(J.col(2))); }

// Inverse by the adjugate; false for an exactly singular matrix.
inline bool ters3(const Matris3& J, double det, Matris3& Jt) {
  // NaN compares unequal to zero, hence the separate finiteness test. On false Jt is left unset,
  // so callers must not read it.
  if (det == 0.0 || !std::isfinite(det)) return false;
  Matris3 adj;
  // Each row of the adjugate is the cross product of the two other columns: its product with its
  // own column is det and with the others zero.
  adj.row(0) = J.col(1).cross(J.col(2)).transpose();
  adj.row(1) = J.col(2).cross(J.col(0)).transpose();
  adj.row(2) = J.col(0).cross(J.col(1)).transpose();
  Jt = adj / det;
  return true;
}

// Shape-function derivatives at the four Gauss points, built once.
const std::array<Turev10, 4>& gauss_turevleri() {
  // A function-local static: the language guarantees one initialisation even when several threads
  // arrive first together.
  static const std::array<Turev10, 4> t = [] {
    std::array<Turev10, 4> r;
    for (int q = 0; q < 4; ++q) r[q] = dN_dxi(lam(GAUSS[q]));
    return r;
  }();
  return t;
}

// Element stiffness of one element, 30 x 30 row-major into Ke; false on a singular Jacobian.
// B^T D B is formed node block by node block (B has three non-zero columns per node).
bool tek_katilik(const double* xyz, const int64_t* satir, const Matris6& D, double* Ke) {
  // The four points are accumulated into Ke, so it must start at zero whatever the caller's buffer
  // held. After a false return its contents are incomplete.
  std::fill(Ke, Ke + 900, 0.0);
  const auto& turev = gauss_turevleri();
  for (int q = 0; q < 4; ++q) {
    const Matris3 J = jakobiyen_matrisi(xyz, satir, turev[q]);
    const double dt = det3(J);
    Matris3 Jt;
    if (!ters3(J, dt, Jt)) return false;
    // Chain rule: the reference derivatives times the inverse Jacobian give dN_a/dx_k in row a.
    const Turev10 g = turev[q] * Jt;
    // The reference tetrahedron has volume 1/6, shared equally by four points: 1/24 each. The
    // absolute value makes the result independent of the element's orientation.
    const double w = std::abs(dt) / 24.0;
    // Node blocks of B (6 x 3) and of w D B.
    Eigen::Matrix<double, 6, 3> B[10], DB[10];
    for (int a = 0; a < 10; ++a) {
      const double dx = g(a, 0), dy = g(a, 1), dz = g(a, 2);
      // Strain rows are xx, yy, zz, xy, yz, zx, the last three as engineering shears. D_matrisi
      // and the stress routines rely on the same order.
      B[a] << dx, 0, 0, 0, dy, 0, 0, 0, dz, dy, dx, 0, 0, dz, dy, dz, 0, dx;
      DB[a].noalias() = (w * D) * B[a];
    }
    // B^T D B is symmetric, so only the 55 block pairs with b >= a are computed and the rest are
    // mirrored.
    for (int a = 0; a < 10; ++a)
      for (int b = a; b < 10; ++b) {
        const Matris3 k = B[a].transpose() * DB[b];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            // Row 3a + i, column 3b + j of a 30-wide matrix. For a = 1, i = 2, b = 4, j = 0 that
            // is 30 * 5 + 12 = 162, and the mirrored entry is 30 * 12 + 5 = 365.
            Ke[30 * (3 * a + i) + 3 * b + j] += k(i, j);
            // A diagonal block already holds both of its halves; mirroring it as well would count
            // it twice.
            if (b != a) Ke[30 * (3 * b + j) + 3 * a + i] += k(i, j);
          }
      }
  }
  return true;
}

// Node x node sparsity of a mesh and the (element, local node) incidences of every node.
struct Desen {
  int64_t n = 0;
  std::vector<int64_t> satir;     // n + 1 starts into sutun
  std::vector<int> sutun;         // sorted neighbour nodes of every node
  std::vector<int64_t> olay_bas;  // n + 1 starts into olay
  std::vector<int64_t> olay;      // 10 e + a, ascending per node
};

// The sparse matrices store column numbers and row starts as int, so a count above 2147483647 has
// to be refused before it is narrowed.
void boyut_denetle(int64_t girdi) {
  if (girdi > std::numeric_limits<int>::max()) throw std::length_error("Ağ seyrek matris dizinleri için çok büyük.");
}

// Every node number of the connectivity must be a row of the node table.
void dizin_denetle(int64_t n, const Tet10& tet10) {
  // Must run before desen_kur, which uses the node numbers as array indices without looking at
  // them again.
  const int64_t* t = tet10.data();
  const int64_t boy = tet10.size();
  bool yanlis = false;
  // Bitwise or instead of logical or: both comparisons are evaluated and the loop has no early
  // exit.
  for (int64_t r = 0; r < boy; ++r) yanlis |= (t[r] < 0) | (t[r] >= n);
  if (yanlis) throw std::invalid_argument("Eleman bağlantısında ağda olmayan bir düğüm numarası var.");
}

// Guards arrays that are later indexed by node or element number; the caller supplies the sentence
// to throw.
void boy_denetle(int64_t boy, int64_t beklenen, const char* mesaj) {
  if (boy != beklenen) throw std::invalid_argument(mesaj);
}

const char* const U_BOYU = "Yer değiştirme vektörünün boyu düğüm sayısının üç katı olmalı.";
const char* const ELEMAN_DIZISI_BOYU = "Eleman başına verilen dizilerin boyu eleman sayısı olmalı.";

// Inverts the connectivity into node-to-element incidences by a counting sort, then lets each node
// collect, sort and deduplicate the nodes of its elements. Expects node numbers within 0 to n - 1.
Desen desen_kur(int64_t n, const Tet10& tet10) {
  Desen d;
  d.n = n;
  const int64_t ne = tet10.rows();
  const int64_t* t = tet10.data();
  boyut_denetle(3 * n);
  d.olay_bas.assign(n + 1, 0);
  // Counted one place to the right, so that the running sum turns counts into starts: counts 2, 0,
  // 3 become 0, 2, 2, 5.
  for (int64_t r = 0; r < 10 * ne; ++r) ++d.olay_bas[t[r] + 1];
  for (int64_t p = 0; p < n; ++p) d.olay_bas[p + 1] += d.olay_bas[p];
  d.olay.resize(10 * ne);
  {
    // A copy of the starts serves as write cursors, leaving olay_bas intact.
    std::vector<int64_t> yer(d.olay_bas.begin(), d.olay_bas.end() - 1);
    // r = 10 e + a packs element and local node into one number. Visiting r in ascending order
    // leaves every node's list sorted by element, which topla depends on.
    for (int64_t r = 0; r < 10 * ne; ++r) d.olay[yer[t[r]]++] = r;
  }
  // Sorted unique neighbours of node p, first in a scratch slot of 10 per incidence.
  std::vector<int> kume(static_cast<size_t>(100 * ne));
  std::vector<int64_t> derece(n, 0);
  dongu(
      n, ORTA,
      [&](int64_t p) {
        // A node with c incidences has at most 10 c neighbours, so its slot starts at ten times
        // its first incidence. Slots do not overlap and the nodes can be handled in parallel.
        int* k = kume.data() + 10 * d.olay_bas[p];
        int m = 0;
        for (int64_t o = d.olay_bas[p]; o < d.olay_bas[p + 1]; ++o) {
          const int64_t* s = t + 10 * (d.olay[o] / 10);
          for (int b = 0; b < 10; ++b) k[m++] = static_cast<int>(s[b]);
        }
        // Sorting makes duplicates adjacent for unique and gives konum the order its binary search
        // needs. A node of some element is among its own neighbours; a node of no element gets
        // degree 0.
        std::sort(k, k + m);
        derece[p] = std::unique(k, k + m) - k;
      },
      512);
  d.satir.assign(n + 1, 0);
  for (int64_t p = 0; p < n; ++p) d.satir[p + 1] = d.satir[p] + derece[p];
  // Each node pair becomes a 3 x 3 block, so nine times the pair count must fit an int as well: at
  // most 238609294 pairs.
  boyut_denetle(9 * d.satir[n]);
  d.sutun.resize(d.satir[n]);
  // The exact row lengths are known only now; the used part of each slot is copied to its final
  // place.
  dongu(n, HAFIF,
        [&](int64_t p) { std::copy_n(kume.data() + 10 * d.olay_bas[p], derece[p], d.sutun.data() + d.satir[p]); });
  return d;
}

// Offset of column q within row p, not within the whole array. q must be present in the row, which
// holds when p and q share an element; otherwise the result is merely an insertion point.
inline int64_t konum(const Desen& d, int64_t p, int64_t q) {
  const int* bas = d.sutun.data() + d.satir[p];
  const int* son = d.sutun.data() + d.satir[p + 1];
  return std::lower_bound(bas, son, static_cast<int>(q)) - bas;
}

// Scalar node x node CSR matrix on the pattern of d, values zero.
Seyrek skaler_bos(const Desen& d) {
  Seyrek S(d.n, d.n);
  // Allocates the index and value arrays without filling them; the loops below have to write every
  // entry.
  S.resizeNonZeros(static_cast<Eigen::Index>(d.sutun.size()));
  int* sb = S.outerIndexPtr();
  int* ss = S.innerIndexPtr();
  double* sd = S.valuePtr();
  dongu(d.n, HAFIF, [&](int64_t p) {
    sb[p] = static_cast<int>(d.satir[p]);
    for (int64_t k = d.satir[p]; k < d.satir[p + 1]; ++k) {
      ss[k] = d.sutun[k];
      sd[k] = 0.0;
    }
  });
  // The loop writes only the n row starts, so the closing total is set separately.
  sb[d.n] = static_cast<int>(d.satir[d.n]);
  return S;
}

// Degree-of-freedom CSR matrix with full 3 x 3 node blocks on the pattern of d, values zero.
// Row 3p + i starts at 9 s + 3 i deg, s and deg the start and length of node row p.
Seyrek blok_bos(const Desen& d) {
  Seyrek S(3 * d.n, 3 * d.n);
  S.resizeNonZeros(static_cast<Eigen::Index>(9 * d.sutun.size()));
  int* sb = S.outerIndexPtr();
  int* ss = S.innerIndexPtr();
  double* sd = S.valuePtr();
  dongu(d.n, HAFIF, [&](int64_t p) {
    const int64_t bas = d.satir[p];
    const int64_t derece = d.satir[p + 1] - bas;
    for (int i = 0; i < 3; ++i) {
      // With s = 4 and deg = 5 the three rows start at 36, 51 and 66, and the next node row at 81
      // = 9 * 9.
      const int64_t r = 9 * bas + 3 * i * derece;
      sb[3 * p + i] = static_cast<int>(r);
      for (int64_t k = 0; k < derece; ++k)
        for (int j = 0; j < 3; ++j) {
          // Columns come out ascending within the row, because the neighbour list is sorted and j
          // runs upwards inside each block.
          ss[r + 3 * k + j] = 3 * d.sutun[bas + k] + j;
          sd[r + 3 * k + j] = 0.0;
        }
    }
  });
  sb[3 * d.n] = static_cast<int>(9 * d.satir[d.n]);
  return S;
}

// Adds the element matrices of elements [e0, e1) (10 x 10 scalar, or 30 x 30 when blok)
// into S on the pattern of d. Each row is written by one thread only, and every entry
// receives its contributions in element order, whatever the chunks.
template <bool blok, class Matrisi>
void topla(const Desen& d, const Tet10& tet10, int64_t e1, std::vector<int64_t>& imlec, Seyrek& S, Matrisi matris) {
  const int64_t* t = tet10.data();
  double* deger = S.valuePtr();
  dongu(
      d.n, ORTA,
      [&](int64_t p) {
        // Taken by reference: the cursor outlives the call, so the next chunk resumes where this
        // one stopped. Chunks must therefore come in ascending element order, without gaps, and a
        // new assembly needs fresh cursors.
        int64_t& o = imlec[p];
        const int64_t son = d.olay_bas[p + 1];
        const int64_t bas = d.satir[p];
        const int64_t derece = d.satir[p + 1] - bas;
        // Incidences 7, 12 and 31 belong to elements 0, 1 and 3. With e1 = 2 the first two are
        // added and the cursor waits at 31 for a later chunk.
        for (; o < son && d.olay[o] / 10 < e1; ++o) {
          const int64_t e = d.olay[o] / 10;
          const int a = static_cast<int>(d.olay[o] % 10);
          // matris is asked only for elements between the previous chunk's end and e1, so it may
          // point into a buffer that holds just this chunk.
          const double* m = matris(e);
          for (int b = 0; b < 10; ++b) {
            const int64_t kb = konum(d, p, t[10 * e + b]);
            if constexpr (blok) {
              for (int i = 0; i < 3; ++i) {
                // Start of node row p, then subrow i of length 3 deg, then block column kb; this
                // has to match the layout written by blok_bos.
                double* h = deger + 9 * bas + 3 * i * derece + 3 * kb;
                // Source row 3a + i and columns 3b to 3b + 2 of the row-major 30 x 30 element
                // matrix.
                const double* kk = m + 30 * (3 * a + i) + 3 * b;
                h[0] += kk[0];
                h[1] += kk[1];
                h[2] += kk[2];
              }
            } else {
              deger[bas + kb] += m[10 * a + b];
            }
          }
        }
      },
      256);
}

// Declared ahead because kur calls it before its definition. An overload without the pattern
// argument exists outside this unnamed namespace; the argument list tells them apart.
Seyrek kutle_skaler(const Desen& d, const Noktalar& dugum, const Tet10& tet10, double rho, const Vektor& V,
                    const Maske& egri);

// One cursor per node, set to its first incidence; the closing total of olay_bas is left out.
std::vector<int64_t> imlecler(const Desen& d) { return {d.olay_bas.begin(), d.olay_bas.end() - 1}; }

// S kron I3 in CSR form.
Seyrek kron_I3(const Seyrek& S) {
  // Every entry s at (p, q) is repeated at (3p + i, 3q + i) for i = 0, 1, 2, so the three
  // directions stay uncoupled and each row keeps the length of its node row.
  const int64_t n = S.rows();
  Seyrek M(3 * n, 3 * S.cols());
  const int* sb = S.outerIndexPtr();
  M.resizeNonZeros(3 * static_cast<Eigen::Index>(sb[n]));
  int* mb = M.outerIndexPtr();
  int* ms = M.innerIndexPtr();
  double* md = M.valuePtr();
  dongu(n, HAFIF, [&](int64_t p) {
    const int derece = sb[p + 1] - sb[p];
    for (int i = 0; i < 3; ++i) {
      // With sb[p] = 4 and five entries the rows start at 12, 17 and 22, and the next node at 27.
      // The int products fit, since desen_kur has already bounded nine times the entry count.
      const int bas = 3 * sb[p] + i * derece;
      mb[3 * p + i] = bas;
      for (int k = 0; k < derece; ++k) {
        ms[bas + k] = 3 * S.innerIndexPtr()[sb[p] + k] + i;
        md[bas + k] = S.valuePtr()[sb[p] + k];
      }
    }
  });
  mb[3 * n] = 3 * sb[n];
  return M;
}

// Corner volumes |detJ| / 6 with the relative zero-volume test.
Vektor kose_hacimleri(const Noktalar& dugum, const Tet10& tet10, Vektor* detler = nullptr) {
  const int64_t ne = tet10.rows();
  Vektor dt(ne);
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(ne, HAFIF, [&](int64_t e) { dt[e] = kose_determinanti(xyz, t + 10 * e); });
  // A NaN or infinite corner would pass the test below and spread into every result.
  if (!dt.allFinite()) throw std::invalid_argument("Ağda sayı olmayan ya da sonsuz düğüm koordinatı var.");
  if (ne > 0) {
    const double enb = dt.cwiseAbs().maxCoeff();
    // With no reference (all flat) every element is of zero volume.
    if (!(enb > 0.0)) throw std::invalid_argument(SIFIR_HACIM);
    // Relative to the largest element, so the test does not depend on the unit of length: a
    // largest determinant of 6000 gives a threshold of 6e-11.
    const double esik = 1e-14 * enb;
    for (int64_t e = 0; e < ne; ++e)
      if (std::abs(dt[e]) < esik) throw std::invalid_argument(SIFIR_HACIM);
  }
  Vektor V = dt.cwiseAbs() / 6.0;
  // Moved out only after V has been computed from it. The determinants keep their sign, unlike V.
  if (detler) *detler = std::move(dt);
  return V;
}

}  // namespace

// ---- Quadrature --------------------------------------------------------------------------

std::pair<Vektor, Vektor> jacobi01(int n, double alfa) {
  // Golub-Welsch: nodes and weights of the n-point rule for the weight (1 - u)^alfa on [0, 1] come
  // from the eigenvalues and eigenvectors of a symmetric tridiagonal matrix. The negated
  // comparison also refuses a NaN alfa.
  if (n < 1 || !(alfa > -1.0)) throw std::invalid_argument("Gauss–Jacobi kuralı için n ≥ 1 ve alfa > −1 olmalı.");
  Vektor a(n);
  Vektor b(std::max(n - 1, 0));
  // Kept out of the loop, because the general formula is 0/0 for k = 0 and alfa = 0.
  a[0] = -alfa / (alfa + 2.0);
  for (int k = 1; k < n; ++k) {
    const double s = 2.0 * k + alfa;
    // For alfa = 1 and k = 1, s = 3: the diagonal entry is -1/15 and the off-diagonal one
    // sqrt(16/72), about 0.471.
    a[k] = -alfa * alfa / (s * (s + 2.0));
    b[k - 1] = std::sqrt(4.0 * k * k * (k + alfa) * (k + alfa) / (s * s * (s + 1.0) * (s - 1.0)));
  }
  Vektor dugum(n), agirlik(n);
  if (n == 1) {
    // A 1 x 1 matrix is its own eigenvalue. With alfa = 2, a[0] = -0.5 leads to the node 0.25 and
    // the weight 1/3.
    dugum[0] = a[0];
    agirlik[0] = 1.0;
  } else {
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> cozucu;
    cozucu.computeFromTridiagonal(a, b, Eigen::ComputeEigenvectors);
    if (cozucu.info() != Eigen::Success) throw std::runtime_error("Gauss–Jacobi kuralı hesaplanamadı.");
    dugum = cozucu.eigenvalues();
    for (int i = 0; i < n; ++i) {
      // The squared first components of the orthonormal eigenvectors sum to 1, so the final
      // weights sum to 1 / (alfa + 1), the integral of the weight function.
      const double v = cozucu.eigenvectors()(0, i);
      agirlik[i] = v * v;
    }
  }
  // Nodes (1 + t) / 2; weights mu0 v^2 / 2^(alfa + 1) = v^2 / (alfa + 1).
  Vektor u = (dugum.array() + 1.0) / 2.0;
  Vektor w = agirlik / (alfa + 1.0);
  return {u, w};
}

// Collapses an n x n x n rule of the unit cube onto the reference tetrahedron and returns
// barycentric points with their weights. The result is shared and const; it must not be altered.
std::shared_ptr<const Kural> dortyuzlu_kurali(int n) {
  static KuralBellegi bellek;
  return bellek.al(n, [](int m) {
    // The collapse has the Jacobian (1 - a)^2 (1 - b). Exponents 2, 1 and 0 put these factors into
    // the one-dimensional weights, so W needs no further factor and sums to 1/3 * 1/2 * 1 = 1/6.
    const auto [u, wu] = jacobi01(m, 2.0);
    const auto [v, wv] = jacobi01(m, 1.0);
    const auto [w, ww] = jacobi01(m, 0.0);
    Kural k;
    k.L.resize(m * m * m, 4);
    k.W.resize(m * m * m);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        for (int l = 0; l < m; ++l) {
          const int r = i * m * m + j * m + l;
          const double a = u[i], b = v[j], c = w[l];
          // a = b = c = 0.5 maps to x = 0.5, y = 0.25, z = 0.125, leaving 0.125 for the first
          // barycentric coordinate.
          const double x = a, y = b * (1.0 - a), z = c * (1.0 - a) * (1.0 - b);
          k.L(r, 0) = 1.0 - x - y - z;
          k.L(r, 1) = x;
          k.L(r, 2) = y;
          k.L(r, 3) = z;
          k.W[r] = wu[i] * wv[j] * ww[l];
        }
    return k;
  });
}

// The same collapse from the square to the triangle, with a memo of its own, so that tetrahedron
// rules of equal n are not confused with these.
std::shared_ptr<const Kural> ucgen_kurali(int n) {
  static KuralBellegi bellek;
  return bellek.al(n, [](int m) {
    // The Jacobian is 1 - u here, hence the exponents 1 and 0; the weights sum to 1/2, the area of
    // the reference triangle.
    const auto [u, wu] = jacobi01(m, 1.0);
    const auto [v, wv] = jacobi01(m, 0.0);
    Kural k;
    k.L.resize(m * m, 3);
    k.W.resize(m * m);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) {
        const int r = i * m + j;
        const double x = u[i], y = v[j] * (1.0 - u[i]);
        k.L(r, 0) = 1.0 - x - y;
        k.L(r, 1) = x;
        k.L(r, 2) = y;
        k.W[r] = wu[i] * wv[j];
      }
    return k;
  });
}

// ---- Shape functions and Jacobians -------------------------------------------------------

Vektor10 N_degerleri(const Lam& l) {
  // Each function is 1 at its own node and 0 at the other nine, and together they sum to 1. At the
  // centroid the corners give 4 * (-1/8) and the edges 6 * 1/4, in total 1.
  Vektor10 N;
  for (int k = 0; k < 4; ++k) N[k] = l[k] * (2.0 * l[k] - 1.0);
  for (int i = 0; i < 6; ++i) N[4 + i] = 4.0 * l[KENARLAR[i][0]] * l[KENARLAR[i][1]];
  return N;
}

// Differentiates by the four barycentric coordinates as if they were independent, then eliminates
// the first one.
Turev10 dN_dxi(const Lam& l) {
  Eigen::Matrix<double, 10, 4, Eigen::RowMajor> D = Eigen::Matrix<double, 10, 4, Eigen::RowMajor>::Zero();
  for (int k = 0; k < 4; ++k) D(k, k) = 4.0 * l[k] - 1.0;
  for (int i = 0; i < 6; ++i) {
    const int a = KENARLAR[i][0], b = KENARLAR[i][1];
    D(4 + i, a) = 4.0 * l[b];
    D(4 + i, b) = 4.0 * l[a];
  }
  Turev10 R;
  // l[0] = 1 - xi_1 - xi_2 - xi_3, so the derivative by xi_k is column k minus column 0. At corner
  // 0 the first row becomes -3, -3, -3.
  for (int n = 0; n < 10; ++n)
    for (int k = 1; k < 4; ++k) R(n, k - 1) = D(n, k) - D(n, 0);
  return R;
}

// Evaluates one reference point in every element. Each row of G holds ten gradients of three
// components, the layout B_matrisi reads.
Jakobiyen jakobiyen(const Noktalar& dugum, const Tet10& tet10, const Lam& l) {
  const Turev10 d = dN_dxi(l);
  const int64_t ne = tet10.rows();
  Jakobiyen j{Gradyan10(ne, 30), Vektor(ne)};
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(ne, HAFIF, [&](int64_t e) {
    const Matris3 J = jakobiyen_matrisi(xyz, t + 10 * e, d);
    const double dt = det3(J);
    j.detJ[e] = dt;
    Matris3 Jt;
    // detJ is already stored with its sign; a negative one is accepted here, a zero or non-finite
    // one is not.
    if (!ters3(J, dt, Jt)) {
      throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
    }
    Eigen::Map<Turev10>(j.G.data() + 30 * e) = d * Jt;
  });
  return j;
}

// Unlike jakobiyen it needs no inverse, so zero and negative determinants are returned instead of
// thrown.
Vektor detJ(const Noktalar& dugum, const Tet10& tet10, const Lam& l) {
  const Turev10 d = dN_dxi(l);
  const int64_t ne = tet10.rows();
  Vektor r(ne);
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(ne, HAFIF, [&](int64_t e) { r[e] = det3(jakobiyen_matrisi(xyz, t + 10 * e, d)); });
  return r;
}

// Constant gradients of the four corner functions, taken from the corners alone; midside nodes
// have no influence. Each row of G is four nodes by three components.
Gradyanlar gradyanlar(const Noktalar& dugum, const Tet10& tet10) {
  const int64_t ne = tet10.rows();
  Gradyanlar g;
  Vektor dt;
  // Runs the zero-volume and finiteness tests first and hands back the signed determinants, which
  // saves computing them again for the inverses.
  g.V = kose_hacimleri(dugum, tet10, &dt);
  g.G.resize(ne, 12);
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(ne, HAFIF, [&](int64_t e) {
    const Matris3 J = kose_jakobiyeni(xyz, t + 10 * e);
    Matris3 Jt;
    ters3(J, dt[e], Jt);  // dt[e] != 0 after the zero-volume test
    double* G = g.G.data() + 12 * e;
    for (int i = 0; i < 3; ++i) {
      // The four barycentric coordinates sum to 1, so their gradients sum to zero: the first is
      // minus the sum of the others, which are the rows of the inverse Jacobian.
      G[i] = -(Jt(0, i) + Jt(1, i) + Jt(2, i));
      for (int k = 0; k < 3; ++k) G[3 * (k + 1) + i] = Jt(k, i);
    }
  });
  return g;
}

// Compares each midside node with the middle of its edge; one edge off by more than the threshold
// marks the element. Volume, mass and Jacobian checks use the mask to choose between closed form
// and quadrature.
Maske egri_elemanlar(const Noktalar& dugum, const Tet10& tet10) {
  const int64_t ne = tet10.rows();
  Maske m(ne);
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(ne, HAFIF, [&](int64_t e) {
    bool egri = false;
    for (int i = 0; i < 6; ++i) {
      const Eigen::Map<const Nokta3> pa(xyz + 3 * t[10 * e + KENARLAR[i][0]]);
      const Eigen::Map<const Nokta3> pb(xyz + 3 * t[10 * e + KENARLAR[i][1]]);
      const Eigen::Map<const Nokta3> xm(xyz + 3 * t[10 * e + 4 + i]);
      const double sapma = (xm - 0.5 * (pa + pb)).norm();
      // Measured against the edge's own length, so the size of the element does not matter.
      // Equality still counts as straight.
      egri = egri || (sapma > EGRI_ESIGI * (pb - pa).norm());
    }
    m[e] = egri;
  });
  return m;
}

Vektor yon_isareti(const Noktalar& dugum, const Tet10& tet10) {
  const int64_t ne = tet10.rows();
  Vektor s(ne);
  dongu(ne, HAFIF, [&](int64_t e) {
    const double d = kose_determinanti(dugum.data(), tet10.data() + 10 * e);
    // A determinant of zero, or NaN, which fails both comparisons, gives 0.
    s[e] = d > 0.0 ? 1.0 : (d < 0.0 ? -1.0 : 0.0);
  });
  return s;
}

// Multiplying by isaret makes a properly shaped element positive in either node order, so a result
// of zero or less points to a folded or flat one. For a curved element it is the minimum over
// sampled points, not a bound for every point inside.
Vektor en_kucuk_jakobiyen(const Noktalar& dugum, const Tet10& tet10, const Vektor& isaret) {
  const int64_t ne = tet10.rows();
  boy_denetle(isaret.size(), ne, ELEMAN_DIZISI_BOYU);
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  Vektor r(ne);
  // Final for straight elements, whose Jacobian is constant; curved ones are overwritten below.
  dongu(ne, HAFIF, [&](int64_t e) { r[e] = isaret[e] * kose_determinanti(xyz, t + 10 * e); });
  const Maske egri = egri_elemanlar(dugum, tet10);
  if (!egri.any()) return r;
  std::vector<Turev10> turev;
  // Curved elements are sampled at the stiffness points, the node points and the points of the
  // volume rule, which covers the places where the other routines evaluate the Jacobian.
  for (const auto& p : GAUSS) turev.push_back(dN_dxi(lam(p)));
  for (const auto& p : DUGUM_NOKTALARI) turev.push_back(dN_dxi(lam(p)));
  const auto kural = dortyuzlu_kurali();
  for (Eigen::Index q = 0; q < kural->L.rows(); ++q) turev.push_back(dN_dxi(kural->L.row(q).transpose()));
  dongu(
      ne, AGIR,
      [&](int64_t e) {
        if (!egri[e]) return;
        double enk = 0.0;
        for (size_t q = 0; q < turev.size(); ++q) {
          const double v = isaret[e] * det3(jakobiyen_matrisi(xyz, t + 10 * e, turev[q]));
          // The first sample replaces the initial 0; starting from that 0 would hide every
          // positive minimum.
          enk = q == 0 ? v : std::min(enk, v);
        }
        r[e] = enk;
      },
      64);
  return r;
}

// ---- Mesh construction and volumes -------------------------------------------------------

Tet10Ag tet10_yap(const Noktalar& kose, const Tet4& tet4) {
  // Gives each distinct edge one midside node, shared by all elements around it. Corners keep
  // their numbers and the new nodes follow in the order of their end nodes, so the numbering does
  // not depend on the threads.
  const int64_t nk = kose.rows();
  const int64_t ne = tet4.rows();
  // The element edges r = k ne + e by their end nodes i < j, in the order of (i, j, r); ters[r]:
  // the mesh edge of r, the mesh edges numbered in that order.
  std::vector<int64_t> ters(6 * ne);
  std::vector<std::pair<int64_t, int64_t>> tekil;
  // Compares with the last edge only, so it must be fed pairs already sorted by (i, j).
  auto ekle = [&](int64_t i, int64_t j, int64_t r) {
    if (tekil.empty() || tekil.back().first != i || tekil.back().second != j) tekil.emplace_back(i, j);
    ters[r] = static_cast<int64_t>(tekil.size()) - 1;
  };
  // The packed path needs corner numbers usable as bucket indices and small enough for 21 bits,
  // that is below 2097152. Other input takes the comparison sort, which numbers the edges in the
  // same order.
  if (ne > 0 && tet4.minCoeff() >= 0 && tet4.maxCoeff() < std::min<int64_t>(nk, int64_t{1} << 21)) {
    // Bucketed by i; in a bucket the word j 2^43 + r (j of 21 bits) sorts as (j, r).
    constexpr uint64_t ALT = (uint64_t{1} << 43) - 1;
    std::vector<int64_t> bas(static_cast<size_t>(nk) + 1, 0);
    auto uclar = [&](int64_t e, int k) {
      int64_t p = tet4(e, KENARLAR[k][0]), q = tet4(e, KENARLAR[k][1]);
      // Smaller end first, so that two elements sharing an edge in opposite directions produce the
      // same pair.
      if (q < p) std::swap(p, q);
      return std::pair{p, q};
    };
    for (int k = 0; k < 6; ++k)
      for (int64_t e = 0; e < ne; ++e) ++bas[static_cast<size_t>(uclar(e, k).first) + 1];
    for (int64_t i = 0; i < nk; ++i) bas[i + 1] += bas[i];
    std::vector<uint64_t> w(static_cast<size_t>(6 * ne));
    {
      std::vector<int64_t> yer(bas.begin(), bas.end() - 1);
      for (int k = 0; k < 6; ++k)
        for (int64_t e = 0; e < ne; ++e) {
          const auto [p, q] = uclar(e, k);
          // For j = 5 and r = 12 the word is 5 * 2^43 + 12: shifting right by 43 returns 5,
          // masking with ALT returns 12.
          w[static_cast<size_t>(yer[p]++)] = (static_cast<uint64_t>(q) << 43) | static_cast<uint64_t>(k * ne + e);
        }
    }
    // Sorted buckets and their distinct edges; then each edge's number.
    std::vector<int64_t> ubas(static_cast<size_t>(nk) + 1, 0);
    dongu(nk, ORTA, [&](int64_t i) {
      std::sort(w.begin() + bas[i], w.begin() + bas[i + 1]);
      int64_t u = 0;
      // An edge is new at the start of a bucket or where j differs from the word before;
      // duplicates are adjacent after the sort.
      for (int64_t k = bas[i]; k < bas[i + 1]; ++k) u += k == bas[i] || (w[k] >> 43) != (w[k - 1] >> 43);
      ubas[i + 1] = u;
    });
    for (int64_t i = 0; i < nk; ++i) ubas[i + 1] += ubas[i];
    // Sized before the parallel pass, so that each bucket can write its own range of edges without
    // appending.
    tekil.resize(static_cast<size_t>(ubas[nk]));
    dongu(nk, ORTA, [&](int64_t i) {
      // One before the bucket's first number, because the first word always counts as a new edge
      // and increments m.
      int64_t m = ubas[i] - 1;
      for (int64_t k = bas[i]; k < bas[i + 1]; ++k) {
        const int64_t j = static_cast<int64_t>(w[k] >> 43);
        if (k == bas[i] || (w[k] >> 43) != (w[k - 1] >> 43)) tekil[static_cast<size_t>(++m)] = {i, j};
        // Every r occurs in exactly one word, so the threads never write the same place.
        ters[w[k] & ALT] = m;
      }
    });
  } else {
    struct Cift {
      int64_t i, j, r;
    };
    std::vector<Cift> ciftler(6 * ne);
    for (int k = 0; k < 6; ++k)
      for (int64_t e = 0; e < ne; ++e) {
        int64_t p = tet4(e, KENARLAR[k][0]), q = tet4(e, KENARLAR[k][1]);
        if (q < p) std::swap(p, q);
        ciftler[k * ne + e] = {p, q, k * ne + e};
      }
    // r as the last key makes the order total, which fixes the result although std::sort is not
    // stable.
    std::sort(ciftler.begin(), ciftler.end(), [](const Cift& x, const Cift& y) {
      return x.i != y.i ? x.i < y.i : (x.j != y.j ? x.j < y.j : x.r < y.r);
    });
    for (const Cift& c : ciftler) ekle(c.i, c.j, c.r);
  }
  Tet10Ag ag;
  const int64_t nm = static_cast<int64_t>(tekil.size());
  ag.dugum.resize(nk + nm, 3);
  ag.dugum.topRows(nk) = kose;
  // Midpoints of straight edges, so the mesh starts out without curved elements.
  dongu(nm, HAFIF,
        [&](int64_t m) { ag.dugum.row(nk + m) = 0.5 * (kose.row(tekil[m].first) + kose.row(tekil[m].second)); });
  ag.tet10.resize(ne, 10);
  ag.tet10.leftCols(4) = tet4;
  dongu(ne, HAFIF, [&](int64_t e) {
    // With nk = 100 corners, edge number 7 becomes node 107. Local node 4 + k belongs to edge k,
    // the convention used throughout.
    for (int k = 0; k < 6; ++k) ag.tet10(e, 4 + k) = ters[k * ne + e] + nk;
  });
  return ag;
}

Vektor hacimler(const Noktalar& dugum, const Tet10& tet10) {
  return hacimler(dugum, tet10, egri_elemanlar(dugum, tet10));
}

Vektor hacimler(const Noktalar& dugum, const Tet10& tet10, const Maske& egri) {
  boy_denetle(egri.size(), tet10.rows(), ELEMAN_DIZISI_BOYU);
  // Called for curved elements too: it applies the zero-volume and finiteness tests to all corners
  // and supplies the final value for straight ones.
  Vektor V = kose_hacimleri(dugum, tet10);
  if (!egri.any()) return V;
  const auto kural = dortyuzlu_kurali();
  std::vector<Turev10> turev;
  for (Eigen::Index q = 0; q < kural->L.rows(); ++q) turev.push_back(dN_dxi(kural->L.row(q).transpose()));
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(
      tet10.rows(), AGIR,
      [&](int64_t e) {
        if (!egri[e]) return;
        double S = 0.0;
        for (size_t q = 0; q < turev.size(); ++q) {
          const Matris3 J = jakobiyen_matrisi(xyz, t + 10 * e, turev[q]);
          const double dt = det3(J);
          if (dt == 0.0) throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
          // Summed with its sign, so regions of opposite orientation cancel; the absolute value is
          // taken once, at the end.
          S += kural->W[q] * dt;
        }
        V[e] = std::abs(S);
      },
      64);
  return V;
}

// ---- Stiffness and mass ------------------------------------------------------------------

BDizisi B_matrisi(const Gradyan10& d) {
  const int64_t ne = d.rows();
  // Only nine entries are written per node, so the rest must start at zero.
  BDizisi B = BDizisi::Zero(ne, 180);
  for (int64_t e = 0; e < ne; ++e) {
    double* b = B.data() + 180 * e;
    for (int a = 0; a < 10; ++a) {
      const double dx = d(e, 3 * a), dy = d(e, 3 * a + 1), dz = d(e, 3 * a + 2);
      // Node a owns columns c to c + 2 in each of the six rows of 30; the row order is that of
      // tek_katilik.
      const int c = 3 * a;
      b[0 * 30 + c] = dx;
      b[1 * 30 + c + 1] = dy;
      b[2 * 30 + c + 2] = dz;
      b[3 * 30 + c] = dy;
      b[3 * 30 + c + 1] = dx;
      b[4 * 30 + c + 1] = dz;
      b[4 * 30 + c + 2] = dy;
      b[5 * 30 + c] = dz;
      b[5 * 30 + c + 2] = dx;
    }
  }
  return B;
}

// Isotropic elasticity from the two Lamé constants. nu must stay clear of 0.5 and -1, where a
// denominator vanishes. E = 200 and nu = 0.25 give l = m = 80 and a normal diagonal of 240.
Matris6 D_matrisi(double E, double nu) {
  const double l = E * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  const double m = E / (2.0 * (1.0 + nu));
  Matris6 D = Matris6::Zero();
  D.topLeftCorner<3, 3>().setConstant(l);
  for (int i = 0; i < 3; ++i) D(i, i) = l + 2.0 * m;
  // m rather than 2m, because the shear strains are engineering strains, twice the tensor
  // components.
  for (int i = 3; i < 6; ++i) D(i, i) = m;
  return D;
}

SdDizini sd_dizini(const Tet10& tet10) {
  SdDizini s(tet10.rows(), 30);
  for (int64_t e = 0; e < tet10.rows(); ++e)
    for (int a = 0; a < 10; ++a)
      for (int i = 0; i < 3; ++i) s(e, 3 * a + i) = 3 * tet10(e, a) + i;
  return s;
}

// Keeps all element matrices at once, 900 doubles each; kur computes the same matrices chunk by
// chunk to limit memory.
KeDizisi eleman_katiligi(const Noktalar& dugum, const Tet10& tet10, double E, double nu) {
  const Matris6 D = D_matrisi(E, nu);
  const int64_t ne = tet10.rows();
  KeDizisi Ke(ne, 900);
  dongu(ne, AGIR, [&](int64_t e) {
    if (!tek_katilik(dugum.data(), tet10.data() + 10 * e, D, Ke.data() + 900 * e))
      throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
  });
  return Ke;
}

KurSonucu kur(const Noktalar& dugum, const Tet10& tet10, double E, double nu, double rho, int64_t parca, bool kutle) {
  // A chunk below 1 would keep the loop from advancing.
  if (parca < 1) throw std::invalid_argument("Parça boyu pozitif olmalı.");
  // Comes first, since the curvature test already reads coordinates through these numbers.
  dizin_denetle(dugum.rows(), tet10);
  const int64_t ne = tet10.rows();
  const Maske egri = egri_elemanlar(dugum, tet10);
  KurSonucu sonuc;
  // Rejects flat elements before the costly assembly; the volumes and the mask are used again for
  // the mass.
  sonuc.V = hacimler(dugum, tet10, egri);
  const Desen d = desen_kur(dugum.rows(), tet10);
  const Matris6 D = D_matrisi(E, nu);

  sonuc.K = blok_bos(d);
  std::vector<int64_t> imlec = imlecler(d);
  // The buffer never exceeds the mesh. With ne = 10 and parca = 4 the chunks are [0, 4), [4, 8)
  // and [8, 10), sharing room for four matrices.
  const int64_t boy = std::min(parca, std::max<int64_t>(ne, 1));
  std::vector<double> Ke(static_cast<size_t>(boy) * 900);
  const int64_t* t = tet10.data();
  for (int64_t s0 = 0; s0 < ne; s0 += parca) {
    const int64_t s1 = std::min(s0 + parca, ne);
    dongu(s1 - s0, AGIR, [&](int64_t i_) {
      const int64_t e = s0 + i_;
      if (!tek_katilik(dugum.data(), t + 10 * e, D, Ke.data() + 900 * (e - s0)))
        throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
    });
    // The whole chunk must be added before the next one overwrites Ke. e counts over the mesh, so
    // s0 is subtracted to find its slot.
    topla<true>(d, tet10, s1, imlec, sonuc.K, [&](int64_t e) { return Ke.data() + 900 * (e - s0); });
  }
  // Reuses the pattern built for K. Without kutle, rho is not used and M is left as constructed.
  if (kutle) sonuc.M = kron_I3(kutle_skaler(d, dugum, tet10, rho, sonuc.V, egri));
  return sonuc;
}

// ---- Geometric stiffness -----------------------------------------------------------------

Seyrek geometrik_katilik(const Noktalar& dugum, const Tet10& tet10, const Vektor& u, double E, double nu,
                         int64_t parca) {
  if (parca < 1) throw std::invalid_argument("Parça boyu pozitif olmalı.");
  const int64_t n = dugum.rows();
  const int64_t ne = tet10.rows();
  dizin_denetle(n, tet10);
  boy_denetle(u.size(), 3 * n, U_BOYU);
  const Matris6 D = D_matrisi(E, nu);
  const Desen d = desen_kur(n, tet10);
  // The stress term acts alike on each displacement direction, so a node x node matrix is enough
  // until kron_I3 widens it at the end.
  Seyrek H = skaler_bos(d);
  std::vector<int64_t> imlec = imlecler(d);
  const int64_t boy = std::min(parca, std::max<int64_t>(ne, 1));
  std::vector<double> He(static_cast<size_t>(boy) * 100);
  const auto& turev = gauss_turevleri();
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  for (int64_t s0 = 0; s0 < ne; s0 += parca) {
    const int64_t s1 = std::min(s0 + parca, ne);
    dongu(s1 - s0, AGIR, [&](int64_t i_) {
      const int64_t e = s0 + i_;
      const int64_t* satir = t + 10 * e;
      // A view on this element's slot that hides the sparse H outside. It is cleared because the
      // buffer still holds the previous chunk.
      Eigen::Map<Matris10> H(He.data() + 100 * (e - s0));
      H.setZero();
      Eigen::Matrix<double, 10, 3, Eigen::RowMajor> ue;
      for (int a = 0; a < 10; ++a)
        for (int i = 0; i < 3; ++i) ue(a, i) = u[3 * satir[a] + i];
      for (int q = 0; q < 4; ++q) {
        const Matris3 J = jakobiyen_matrisi(xyz, satir, turev[q]);
        const double dt = det3(J);
        Matris3 Jt;
        if (!ters3(J, dt, Jt)) {
          throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
        }
        const Turev10 g = turev[q] * Jt;
        const Matris3 F = ue.transpose() * g;  // F(i, k) = du_i / dx_k
        Eigen::Matrix<double, 6, 1> eps;
        // Linear strain in the order xx, yy, zz, xy, yz, zx expected by D; shears are sums of two
        // gradients, not halves.
        eps << F(0, 0), F(1, 1), F(2, 2), F(0, 1) + F(1, 0), F(1, 2) + F(2, 1), F(2, 0) + F(0, 2);
        const Eigen::Matrix<double, 6, 1> s = D * eps;
        Matris3 S;
        // Unpacks the six components into the symmetric tensor: s[3] is xy, s[4] is yz and s[5] is
        // zx.
        S << s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2];
        // Entry (a, b) gains grad N_a . S . grad N_b times the point's volume, so tension
        // contributes positively and compression negatively.
        H.noalias() += (std::abs(dt) / 24.0) * (g * S * g.transpose());
      }
    });
    topla<false>(d, tet10, s1, imlec, H, [&](int64_t e) { return He.data() + 100 * (e - s0); });
  }
  return kron_I3(H);
}

// ---- Nodal stresses ----------------------------------------------------------------------

DugumGerilmesi dugum_gerilmesi(const Noktalar& dugum, const Tet10& tet10, const Vektor& u, double E, double nu) {
  const int64_t n = dugum.rows();
  const int64_t ne = tet10.rows();
  dizin_denetle(n, tet10);
  boy_denetle(u.size(), 3 * n, U_BOYU);
  const Matris6 D = D_matrisi(E, nu);
  std::array<Turev10, 4> turev;
  // Stresses are evaluated directly at the corners, not extrapolated from the Gauss points.
  for (int a = 0; a < 4; ++a) turev[a] = dN_dxi(lam(KOSE_NOKTALARI[a]));
  std::vector<double> sigma(static_cast<size_t>(ne) * 24);
  const double* xyz = dugum.data();
  const int64_t* t = tet10.data();
  dongu(ne, ORTA, [&](int64_t e) {
    const int64_t* satir = t + 10 * e;
    Eigen::Matrix<double, 10, 3, Eigen::RowMajor> ue;
    for (int a = 0; a < 10; ++a)
      for (int i = 0; i < 3; ++i) ue(a, i) = u[3 * satir[a] + i];
    for (int a = 0; a < 4; ++a) {
      const Matris3 J = jakobiyen_matrisi(xyz, satir, turev[a]);
      Matris3 Jt;
      if (!ters3(J, det3(J), Jt)) {
        throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
      }
      const Turev10 g = turev[a] * Jt;
      const Matris3 F = ue.transpose() * g;
      Eigen::Matrix<double, 6, 1> eps;
      eps << F(0, 0), F(1, 1), F(2, 2), F(0, 1) + F(1, 0), F(1, 2) + F(2, 1), F(2, 0) + F(0, 2);
      Eigen::Map<Eigen::Matrix<double, 6, 1>>(sigma.data() + 24 * e + 6 * a) = D * eps;
    }
  });
  // Added up serially, because elements sharing a corner write to the same row. Every element
  // counts once, whatever its volume.
  Gerilmeler top = Gerilmeler::Zero(n, 6);
  Vektor say = Vektor::Zero(n);
  for (int a = 0; a < 4; ++a)
    for (int64_t e = 0; e < ne; ++e) {
      const int64_t p = t[10 * e + a];
      for (int k = 0; k < 6; ++k) top(p, k) += sigma[24 * e + 6 * a + k];
      say[p] += 1.0;
    }
  DugumGerilmesi r;
  // Marks nodes that are a corner of some element; it also keeps the division below away from a
  // zero count.
  r.kose = say.array() > 0.0;
  r.s = Gerilmeler::Zero(n, 6);
  for (int64_t p = 0; p < n; ++p)
    if (r.kose[p]) r.s.row(p) = top.row(p) / say[p];
  // Needs the finished corner averages. Elements sharing an edge assign the same mean again, so
  // repeating it changes nothing.
  for (int k = 0; k < 6; ++k)
    for (int64_t e = 0; e < ne; ++e)
      r.s.row(t[10 * e + 4 + k]) = 0.5 * (r.s.row(t[10 * e + KENARLAR[k][0]]) + r.s.row(t[10 * e + KENARLAR[k][1]]));
  return r;
}

double von_mises(const Eigen::Matrix<double, 1, 6>& s) {
  // Uniaxial stress 100 gives differences 100, 0 and -100 and the result 100; a single shear of 10
  // gives sqrt(300), about 17.3.
  const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
  return std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

Vektor von_mises(const Gerilmeler& s) {
  Vektor v(s.rows());
  for (Eigen::Index i = 0; i < s.rows(); ++i) v[i] = von_mises(Eigen::Matrix<double, 1, 6>(s.row(i)));
  return v;
}

// ---- Consistent mass ---------------------------------------------------------------------

namespace {

using Us = std::array<int, 4>;
using Polinom = std::vector<std::pair<Us, double>>;  // terms in insertion order

Us birim(int i, int s = 1) {
  Us u{0, 0, 0, 0};
  u[i] = s;
  return u;
}

// Exponents add and coefficients multiply; like terms are merged by a linear search, enough for
// polynomials of one or two terms.
Polinom carp(const Polinom& p, const Polinom& q) {
  Polinom r;
  for (const auto& [u, a] : p)
    for (const auto& [v, b] : q) {
      const Us k{u[0] + v[0], u[1] + v[1], u[2] + v[2], u[3] + v[3]};
      auto it = std::find_if(r.begin(), r.end(), [&](const auto& x) { return x.first == k; });
      if (it == r.end())
        r.emplace_back(k, 0.0 + a * b);
      else
        it->second = it->second + a * b;
    }
  return r;
}

double faktoriyel(int k) {
  double f = 1.0;
  for (int i = 2; i <= k; ++i) f *= i;
  return f;
}

// Mean of a barycentric monomial over a tetrahedron: 6 u0! u1! u2! u3! / (sum + 3)!. The constant
// gives 1, a single square 6 * 2 / 120 = 0.1.
double integ(const Us& u) {
  int64_t pay = 1;
  for (int e : u)
    for (int i = 2; i <= e; ++i) pay *= i;
  return 6.0 * static_cast<double>(pay) / faktoriyel(u[0] + u[1] + u[2] + u[3] + 3);
}

}  // namespace

// Means of N_a N_b, independent of the element's shape while it is straight; rho V times this is
// its mass matrix. A corner's diagonal entry is 4/35 - 0.2 + 0.1 = 1/70.
const Matris10& kutle_referansi() {
  static const Matris10 R = [] {
    std::vector<Polinom> N;
    // The corner function l (2l - 1) written out as 2 l^2 - l.
    for (int a = 0; a < 4; ++a) N.push_back({{birim(a, 2), 2.0}, {birim(a), -1.0}});
    for (const auto& [a, b] : KENARLAR) {
      Us u{0, 0, 0, 0};
      u[a] = 1;
      u[b] = 1;
      N.push_back({{u, 4.0}});
    }
    Matris10 r;
    for (int a = 0; a < 10; ++a)
      for (int b = 0; b < 10; ++b) {
        double s = 0.0;
        for (const auto& [u, c] : carp(N[a], N[b])) s += c * integ(u);
        r(a, b) = s;
      }
    return r;
  }();
  return R;
}

namespace {

Seyrek kutle_skaler(const Desen& d, const Noktalar& dugum, const Tet10& tet10, double rho, const Vektor& V,
                    const Maske& egri) {
  const int64_t ne = tet10.rows();
  const Matris10& R = kutle_referansi();
  // Element matrices: straight elements scale R, curved ones are integrated at 27 points.
  std::vector<double> Me(static_cast<size_t>(ne) * 100);
  // Fills every slot; those of curved elements are replaced below.
  dongu(ne, HAFIF, [&](int64_t e) { Eigen::Map<Matris10>(Me.data() + 100 * e) = (rho * V[e]) * R; });
  if (egri.any()) {
    const auto kural = dortyuzlu_kurali();
    std::vector<Turev10> turev;
    std::vector<Matris10> NN;
    for (Eigen::Index q = 0; q < kural->L.rows(); ++q) {
      const Lam l = kural->L.row(q).transpose();
      turev.push_back(dN_dxi(l));
      const Vektor10 Nq = N_degerleri(l);
      // The products depend only on the rule's point, so they are formed once and weighted per
      // element.
      NN.push_back(Nq * Nq.transpose());
    }
    const double* xyz = dugum.data();
    const int64_t* t = tet10.data();
    dongu(
        ne, AGIR,
        [&](int64_t e) {
          if (!egri[e]) return;
          Matris10 m = Matris10::Zero();
          for (size_t q = 0; q < turev.size(); ++q) {
            const double dt = det3(jakobiyen_matrisi(xyz, t + 10 * e, turev[q]));
            if (dt == 0.0) throw TekilMatrisHatasi(TEKIL_JAKOBIYEN);
            // The absolute value is taken at each point, which keeps every contribution positive
            // semidefinite in either node order.
            m += (kural->W[q] * std::abs(dt)) * NN[q];
          }
          Eigen::Map<Matris10>(Me.data() + 100 * e) = rho * m;
        },
        64);
  }
  Seyrek S = skaler_bos(d);
  std::vector<int64_t> imlec = imlecler(d);
  // All element matrices exist at once, so one call with e1 = ne consumes every incidence.
  topla<false>(d, tet10, ne, imlec, S, [&](int64_t e) { return Me.data() + 100 * e; });
  return S;
}

}  // namespace

Seyrek kutle(const Noktalar& dugum, const Tet10& tet10, double rho) {
  return kron_I3(dugum_kutlesi(dugum, tet10, rho));
}

Seyrek dugum_kutlesi(const Noktalar& dugum, const Tet10& tet10, double rho) {
  // Checked before the curvature test and the pattern use the numbers as indices.
  dizin_denetle(dugum.rows(), tet10);
  const Maske egri = egri_elemanlar(dugum, tet10);
  return kutle_skaler(desen_kur(dugum.rows(), tet10), dugum, tet10, rho, hacimler(dugum, tet10, egri), egri);
}

Seyrek kutle_skaler(const Noktalar& dugum, const Tet10& tet10, double rho, const Vektor& V, const Maske& egri) {
  dizin_denetle(dugum.rows(), tet10);
  // Volumes and mask come from the caller here, so their lengths are checked; they should belong
  // to the same mesh.
  boy_denetle(V.size(), tet10.rows(), ELEMAN_DIZISI_BOYU);
  boy_denetle(egri.size(), tet10.rows(), ELEMAN_DIZISI_BOYU);
  return kutle_skaler(desen_kur(dugum.rows(), tet10), dugum, tet10, rho, V, egri);
}

// ---- Boundary triangles ------------------------------------------------------------------

UcgenN ucgen_N(const Eigen::Vector3d& mu) {
  // Corners come first, then the middles of edges 0-1, 1-2 and 2-0. r and s are the second and
  // third barycentric coordinates, so each derivative subtracts the one by m0.
  const double m0 = mu[0], m1 = mu[1], m2 = mu[2];
  UcgenN r;
  r.N << m0 * (2 * m0 - 1), m1 * (2 * m1 - 1), m2 * (2 * m2 - 1), 4 * m0 * m1, 4 * m1 * m2, 4 * m2 * m0;
  r.dr << -(4 * m0 - 1), 4 * m1 - 1, 0.0, 4 * (m0 - m1), 4 * m2, -4 * m2;
  r.ds << -(4 * m0 - 1), 0.0, 4 * m2 - 1, -4 * m1, 4 * m1, 4 * (m0 - m2);
  return r;
}

UcgenNoktalari ucgen_noktalari(const Noktalar& dugum, const Sinir6& sinir) {
  UcgenNoktalari r;
  r.kural = ucgen_kurali();
  const Eigen::Index nq = r.kural->L.rows();
  const int64_t nb = sinir.rows();
  r.N.resize(nq, 6);
  // 27 numbers per triangle are nine points of three components; the offsets below need a rule of
  // nine points.
  r.nr.resize(nb, 27);
  std::vector<UcgenN> sekil;
  for (Eigen::Index q = 0; q < nq; ++q) {
    sekil.push_back(ucgen_N(r.kural->L.row(q).transpose()));
    r.N.row(q) = sekil.back().N.transpose();
  }
  const double* xyz = dugum.data();
  for (int64_t e = 0; e < nb; ++e) {
    for (Eigen::Index q = 0; q < nq; ++q) {
      Nokta3 xr = Nokta3::Zero(), xs = Nokta3::Zero();
      for (int k = 0; k < 6; ++k) {
        const Eigen::Map<const Nokta3> X(xyz + 3 * sinir(e, k));
        xr += sekil[q].dr[k] * X;
        xs += sekil[q].ds[k] * X;
      }
      // Left unnormalised: its length is the area factor at the point and its direction follows
      // the node order of the triangle.
      Eigen::Map<Nokta3>(r.nr.data() + 27 * e + 3 * q) = xr.cross(xs);
    }
  }
  return r;
}

UcgenAlanlari ucgen_alanlari(const Noktalar& dugum, const Sinir6& sinir) {
  const UcgenNoktalari u = ucgen_noktalari(dugum, sinir);
  const Vektor& W = u.W();
  const int64_t nb = sinir.rows();
  UcgenAlanlari r{Vektor(nb), Noktalar(nb, 3)};
  for (int64_t e = 0; e < nb; ++e) {
    double alan = 0.0;
    Nokta3 v = Nokta3::Zero();
    for (Eigen::Index q = 0; q < W.size(); ++q) {
      const Eigen::Map<const Nokta3> nr(u.nr.data() + 27 * e + 3 * q);
      // Lengths are summed for the area, vectors for the direction, so a curved triangle gets its
      // mean normal. A flat one with unit legs has the normal (0, 0, 1) at each point and, with
      // weights summing to 1/2, the area 0.5.
      alan += W[q] * nr.norm();
      v += W[q] * nr;
    }
    r.alan[e] = alan;
    const double boy = v.norm();
    // A degenerate triangle has no direction: zero normal instead of 0/0.
    if (boy > 0.0 && std::isfinite(boy))
      r.normal.row(e) = (v / boy).transpose();
    else
      r.normal.row(e).setZero();
  }
  return r;
}

}  // namespace kmq::eleman
