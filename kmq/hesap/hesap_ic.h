// Inner steps of the analysis driver shared by hesap.cpp and its tests; not part of the
// module's contract.
#pragma once
#include <Eigen/Dense>
#include <string>
#include <vector>

#include "kmq/hesap/hesap.h"

namespace kmq::hesap {

// Scales every mode (column of the 3n x m solver matrix) so that its largest nodal
// displacement length is 1; a zero mode stays zero.
Kipler kip_normalle(const Eigen::MatrixXd& kip);

// Parts of uyarilar after the reader's repairs: the warnings of a single-solid result (an assembly
// has montaj_uyarilari), then those of the buckling factors. (_tek_uyarilari, _burkulma_uyarilari)
std::vector<std::string> tek_uyarilari(const Sonuc& r);
std::vector<std::string> burkulma_uyarilari(const Sonuc& r);

}  // namespace kmq::hesap
