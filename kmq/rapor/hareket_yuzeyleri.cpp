// Surface triangulation of the solids of a motion result for the mechanism pictures (the motion
// report's one door to the CAD kernel).
#include "kmq/ag/ucgenleme.h"
#include "kmq/rapor/rapor_ic.h"

namespace kmq::hareket_raporu {

Yuzeyler yuzey_listesi(const hareket::Sonuc& r) {
  Yuzeyler y;
  for (const ag::Kati& k : r.katilar) {
    ag::YuzeyAgi s = ag::yuzey_agi(k, std::nullopt, 0.35);
    y.emplace(k.no, std::make_pair(std::move(s.V), std::move(s.F)));
  }
  return y;
}

}  // namespace kmq::hareket_raporu
