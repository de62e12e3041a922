// Inner steps of the weld-seam check shared by kaynak.cpp and its tests; not part of the
// module's contract.
#pragma once
#include <optional>
#include <string>
#include <utility>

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

}  // namespace kmq::kaynak
