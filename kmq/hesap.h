// Structural analysis driver: STEP -> mesh (or mesh cache) -> supports and loads -> K, M ->
// static, buckling and frequency solutions -> stresses -> result with warnings.
#pragma once
#include <string>
#include <vector>

#include "kmq/hesap_kayit.h"
#include "kmq/tipler.h"

namespace kmq::hesap {

// Runs one analysis. ilerleme receives one Turkish text per step on the calling thread; an
// empty callback writes each text as a line to standard output. Errors are thrown with one
// Turkish sentence; there is no partial result. A whole-assembly run (kati_no 0) bonds its
// solids (kmq/hesap_montaj.h); fatigue settings (with or without weld seams) are refused
// before any work.
Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme = {});

// Warning sentences of a result, in the fixed order of the rules.
std::vector<std::string> uyarilar(const Sonuc& r);
std::vector<std::string> _tek_uyarilari(const Sonuc& r);
std::vector<std::string> _burkulma_uyarilari(const Sonuc& r);

// Scales every mode (column of the 3n x m solver matrix) so that its largest nodal
// displacement length is 1; a zero mode stays zero.
Kipler _kip_normalle(const Eigen::MatrixXd& kip);

}  // namespace kmq::hesap
