// Assembly branch of the analysis driver: the memory checks of a whole-assembly model and the
// sources of refined weld strips; the model's preparation and the warning rules of its result are
// in montaj_ic.h.
// Threading: runs on the caller's thread, like the driver.
#pragma once
#include <optional>
#include <vector>

#include "kmq/ag/inceltme.h"
#include "kmq/hesap/kayit.h"
#include "kmq/montaj/kayit.h"

namespace kmq::hesap {

// Before the contact search: the meshes of the solids at their edges (with their local refinement
// when incelt), estimated from the volumes and the refined faces as for one part, that could not be
// solved even on the leanest path are refused: BellekHatasi naming the refinement when it makes
// most of the elements, std::bad_alloc otherwise (the assembly's out-of-memory answer).
void montaj_ag_bellegi_denetle(const std::vector<ag::Kati>& katilar, const std::vector<double>& kenarlar, bool incelt);

// Before the bonds: std::bad_alloc when the bonds (bag_bayt, their upper bound) and the leanest
// solution of dugum nodes together could not fit into the free memory.
void montaj_bag_bellegi_denetle(Eigen::Index dugum, double bag_bayt);

// Point sources of the refined weld strips when the input's fatigue settings hold seams (one
// solid: kati; assembly: katilar with global face numbers), after the progress text; none
// without seams. A seam that cannot be built stops the analysis as SinirHatasi.
std::optional<ag::Kaynak> kaynak_inceltmesi(const Girdi& g, const ag::Kati* kati, const std::vector<ag::Kati>* katilar,
                                            const Ilerleme& ilerleme);

}  // namespace kmq::hesap
