// Inner steps of the TET10 element shared by eleman.cpp and its tests; not part of the module's
// contract.
#pragma once
#include <utility>

#include "kmq/ag/eleman.h"
#include "kmq/temel/tipler.h"

namespace kmq::eleman {

// n-point Gauss-Jacobi rule on [0, 1] for the weight (1 - u)^alfa: nodes ascending, weights. (_jacobi01)
std::pair<Vektor, Vektor> jacobi01(int n, double alfa);

// Scalar (node x node) consistent mass; as in kur, a node number outside dugum or an array of the
// wrong length raises std::invalid_argument. (_kutle_skaler)
Seyrek kutle_skaler(const Noktalar& dugum, const Tet10& tet10, double rho, const Vektor& V, const Maske& egri);

}  // namespace kmq::eleman
