// Surface triangulation of a solid by the CAD kernel: welded vertices, outward triangles and the
// CAD face of each triangle.
#pragma once
#include <optional>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {

struct YuzeyAgi {
  Noktalar V;   // welded vertices (mm)
  Ucgenler F;   // triangles, wound outward
  TamVektor Y;  // CAD face number of each triangle (from 1)
};
// sapma absent or 0: yuzey_sapmasi(kati). A face the triangulation of the whole solid leaves empty
// is triangulated again alone on a copy (finer deflections, then a healed copy, last the angle
// relaxed to at least 0.5 rad); where its points on a shared edge are not its neighbours', each
// side's points are put into the other's edges there, so the surface stays closed.
// AgHatasi when the deviation (after its default) or aci is not finite and > 0, "Katı <n>, yüz <m>
// üçgenlenemedi." when every attempt on a face failed, and for a failure of the CAD kernel; before
// any triangulation, "Katı <n>, yüz <m> üçgenlenemedi: sınırı yüzün çevresini <k> kez dolanıyor
// (…)." for a periodic face whose parameters span more than one and a half periods.
YuzeyAgi yuzey_agi(const Kati& kati, std::optional<double> sapma = std::nullopt, double aci = 0.1,
                   const AgArizasi& ariza = {});

}  // namespace kmq::ag
