// Assembly contact search before meshing: global face numbers (the sampling and distance steps
// in montaj_ic.h), touching faces, nested solids, clusters with the support check, and the
// pre-mesh pipeline.
//
// Threads: every function is pure (no state between calls) and may run on any thread; the
// OpenCascade calls of the nested-solid search only read the shapes passed in, from several
// threads at once (the solids' triangulations must not change meanwhile).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::montaj {

// ---------------------------------------------------------------- touching faces
// One surface triangulation per solid; errors of the triangulation pass through. ariza: a test's
// injected fault (ag::AgArizasi), none by default.
std::vector<ag::YuzeyAgi> yuzey_aglari(const std::vector<ag::Kati>& katilar, double aci = 0.1,
                                       const ag::AgArizasi& ariza = {});
Temaslar degen_yuzler(const std::vector<ag::Kati>& katilar, const std::vector<ag::YuzeyAgi>& yuzeyler, double tol = TOL,
                      double cos_sinir = COS_KARSI, int64_t ince = 30);

// ---------------------------------------------------------------- nested solids
struct IcIceSonucu {
  std::vector<IcIceKaydi> kayitlar;
  std::vector<std::string> uyarilar;
};
// A Boolean common that fails (not done, or an exception inside it) gives one warning and the
// pair counts as not nested; other CAD kernel failures raise AgHatasi naming both solids. The
// solids are left as they are. The common volumes of all pairs are computed at once, then each
// nested pair's sample points are classified on all threads; ilerleme (called on the calling
// thread) hears of the volumes' start and of each nested pair.
IcIceSonucu ic_ice_yuzler(const std::vector<ag::Kati>& katilar, const std::vector<ag::YuzeyAgi>& yuzeyler,
                          int64_t ince = 20, double oran = HACIM_ORANI, const Ilerleme& ilerleme = {});

// ---------------------------------------------------------------- clusters and supports
Kumeler kumeler(int64_t n, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice);
// MontajHatasi for the first cluster without a fixed support.
void mesnet_denetle(const std::vector<ag::Kati>& katilar, const Kumeler& kumeler_,
                    const std::vector<sinir::Sabit>& sabitler);
// MontajHatasi for the first cluster held to the supported solids only through touching pairs
// narrower than an element: two solids whose touching area is below the square of the finer of
// their edges (kenarlar, one per solid) touch along a line or at points, which the bonds tie at a
// few nodes in a row (a mechanism, or a stiffness the iterative solver cannot resolve).
void dar_temas_denetle(const std::vector<ag::Kati>& katilar, const Temaslar& temaslar,
                       const std::vector<IcIceKaydi>& ic_ice, const std::vector<sinir::Sabit>& sabitler,
                       const std::vector<double>& kenarlar);

// ---------------------------------------------------------------- pre-mesh pipeline
struct Hazirlik {
  Temaslar temaslar;
  std::vector<IcIceKaydi> ic_ice;
  Kumeler kumeler;
  std::vector<std::string> uyarilar;
  double sure = 0.0;  // seconds of triangulation, search and clusters
};
// ilerleme empty: the line goes to standard output.
Hazirlik hazirla(const std::vector<ag::Kati>& katilar, const std::vector<sinir::Sabit>& sabitler, double aci = 0.1,
                 const Ilerleme& ilerleme = {}, const ag::AgArizasi& ariza = {});

}  // namespace kmq::montaj
