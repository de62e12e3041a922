// Inner steps of the analysis driver shared by hesap.cpp and its tests; not part of the
// module's contract.
#pragma once
#include <Eigen/Dense>

#include "kmq/hesap/hesap.h"

namespace kmq::hesap {

// Scales every mode (column of the 3n x m solver matrix) so that its largest nodal
// displacement length is 1; a zero mode stays zero.
Kipler kip_normalle(const Eigen::MatrixXd& kip);

}  // namespace kmq::hesap
