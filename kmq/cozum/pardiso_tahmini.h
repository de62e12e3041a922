// Our own estimate of the size of a sparse Cholesky factor, made before the library's analysis:
// rows of the same pattern merged into nodes, METIS nested dissection of the node graph, and the
// column counts of its elimination tree (no factor structure is built).
// Threads: carpan_tahmini may be called from several threads at once (METIS keeps no state); one
// AgTahmini is used by one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kmq/temel/tipler.h"

namespace kmq::pardiso {

struct CarpanTahmini {
  int64_t dugum = 0;       // nodes of the merged graph
  int64_t carpan_nnz = 0;  // entries of the lower factor with its diagonal, unknown by unknown
  double islem = 0.0;      // sum of the squared column lengths: the factorisation's work
  double sure_s = 0.0;
};

// ust: the upper triangle with the diagonal, square, CSR with ascending columns in every row (as
// the library gets it). Consecutive rows whose patterns differ only by the leading diagonal form
// one node. Throws std::invalid_argument for a matrix that is not square or has a row without
// entries, std::runtime_error when METIS fails.
CarpanTahmini carpan_tahmini(const Seyrek& ust);
// The same for the upper triangle of K restricted to the unknowns serbest (yeni: each unknown's
// number among them, -1 when fixed), without building it.
CarpanTahmini carpan_tahmini(const Seyrek& K, const TamVektor& serbest, const std::vector<int>& yeni);

// The estimate made from a TET10 mesh before its stiffness is assembled, for the system of n
// unknowns whose full matrix holds nnz entries.
struct HazirTahmin {
  int64_t n = 0;
  int64_t nnz = 0;
  CarpanTahmini tahmin;
};
// The same estimate for the stiffness of a mesh of dugum_sayisi nodes (a full 3 x 3 block for
// every two nodes of one element, nothing else), restricted to the unknowns not in sabit_sd
// (3 per node), without building the matrix. Throws std::invalid_argument for a free node in no
// element (the matrix has an empty row) or numbers outside the mesh, std::runtime_error when
// METIS fails.
HazirTahmin carpan_tahmini(int64_t dugum_sayisi, const Tet10& tet10, const Maske& sabit_sd);

// That estimate in two steps, so that the ordering may run beside the assembly: the constructor
// builds the node graph and coarsens it (its loops take the free threads; the errors above),
// bitir orders it with METIS on the calling thread alone and counts the factor's columns (sure_s:
// both steps' time). The object may be moved to another thread between the two.
class AgTahmini {
 public:
  AgTahmini(int64_t dugum_sayisi, const Tet10& tet10, const Maske& sabit_sd);
  ~AgTahmini();
  AgTahmini(AgTahmini&&) noexcept;
  AgTahmini& operator=(AgTahmini&&) noexcept;
  HazirTahmin bitir() &&;  // at most once

 private:
  struct Cizgeler;
  std::unique_ptr<Cizgeler> c_;
  HazirTahmin h_;
  double sure_s_ = 0.0;
};

}  // namespace kmq::pardiso
