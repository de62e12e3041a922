// The multigrid's set-up steps and row products one at a time, for its tests; not part of the
// module's contract.
#pragma once
#include <functional>
#include <vector>

#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cozucu_ayar.h"

namespace kmq::cozucu {

// The set-up's steps, for the tests: the block products C = diag(olcek) A B + E with A by node blocks or
// grouped (its column groups sutun_grup, the row groups of B), and the transpose of P grouped by
// P's column groups kg.
GrupSeyrek<double> grup_carp(const ortak::BlokSeyrek& A, const GrupSeyrek<double>& B, const double* olcek = nullptr,
                             const GrupSeyrek<double>* E = nullptr);
GrupSeyrek<double> grup_carp(const GrupSeyrek<double>& A, const std::vector<int>& sutun_grup,
                             const GrupSeyrek<double>& B, const double* olcek = nullptr,
                             const GrupSeyrek<double>* E = nullptr);
GrupSeyrek<double> devrik(const GrupSeyrek<double>& P, const std::vector<int>& kg);
// P's values from its transpose R into P's layout yapi (its values not read).
GrupSeyrek<double> devrikten(GrupSeyrek<double> yapi, const GrupSeyrek<double>& R, const std::vector<int>& kg);
// The halves of A (as the finest level holds them).
YariBlok yari(const ortak::BlokSeyrek& A);
// A x through the halves of the symmetric A: in single precision (tur 0), in double (1), or
// |A| |x| (2), on the kernel c.
Vektor yari_carp(const ortak::BlokSeyrek& A, const Vektor& x, int tur, KomutSeti c);
// A x row by row for the grouped A, in double or from its single-precision copy (the V-cycle's
// coarse levels, P and R), on the kernel c.
Vektor grup_satirlari(const GrupSeyrek<double>& A, const Vektor& x, bool tek_duyarlikta, KomutSeti c);
// The largest eigenvalue of T A (A symmetric, T symmetric positive definite, both n x n, given by
// their products y = A x and z = T r) from the Lanczos matrix of at most adim steps of conjugate
// gradients preconditioned by T from a fixed pseudo-random right side: a lower bound that meets
// an isolated top eigenvalue in a few steps, where the power iteration creeps. 0 when no step
// can be taken.
double lanczos_en_buyuk(int n, int adim, const std::function<void(const Vektor&, Vektor&)>& carp,
                        const std::function<void(const Vektor&, Vektor&)>& ters);

}  // namespace kmq::cozucu
