// Steps of the factor estimate for its tests; not part of the module's contract.
#pragma once
#include "kmq/cozum/pardiso_tahmini.h"

namespace kmq::pardiso {

// Weighted column counts of the Cholesky factor of a symmetric graph (bas / komsu: both
// directions, no loops) eliminated in the order sira (k-th: node sira[k]): for every node, the
// sum of agirlik over the nodes of its factor column, itself included.
std::vector<int64_t> sutun_sayilari(const std::vector<int>& bas, const std::vector<int>& komsu,
                                    const std::vector<int>& sira, const std::vector<int64_t>& agirlik);

}  // namespace kmq::pardiso
