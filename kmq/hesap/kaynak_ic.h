// Inner steps of the weld-seam check shared by kaynak.cpp and its tests; not part of the
// module's contract.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hesap/kaynak.h"

namespace kmq::kaynak {

// The principal-stress rule on one extrapolated in-plane state (sdd across the toe, see along it,
// sde their shear): (sigma_hs, asal).
std::pair<double, bool> asal_kural(double sdd, double see, double sde);

// The steps of hesapla after the toe and the reading (no CAD): ranges, resistance, usage,
// damage, warnings and verdict of one seam, appended to ks. Used by hesapla and by tests that
// build the reading by hand.
void degerlendir(Sonuc& ks, const Dikis& d, Uc uc, const std::string& etiket, SicakNokta sn,
                 std::optional<double> yerel_kenar, const yorulma::Ayar& ayar);

// Global face number -> (solid, local face), both from 1; the assembly's refusal as KaynakHatasi. (_montaj_yuzu)
std::pair<int64_t, int64_t> montaj_yuzu(const std::vector<ag::Kati>& katilar, int64_t genel);
// Mean corner-edge length of the elements nearest to the reading points (0.2, 0.4, 0.7, 1.0 t);
// absent for a view without elements or a toe without points. (_yerel_kenar)
std::optional<double> yerel_kenar_boyu(const LevhaGorunumu& r, const Uc& uc);
// Stress tensors (m x 9, row-major 3 x 3) at points 0.001 mm under the surface; points outside
// the mesh retried along (ic - normal) at GERI_ADIM x olcek when ic is given; NaN where unread. (_gerilme)
Eigen::Matrix<double, Eigen::Dynamic, 9, Eigen::RowMajor> levha_gerilmesi(const LevhaGorunumu& r,
                                                                          const Noktalar& noktalar,
                                                                          const Noktalar& normal,
                                                                          const Noktalar* ic = nullptr,
                                                                          double olcek = 1.0);

}  // namespace kmq::kaynak
