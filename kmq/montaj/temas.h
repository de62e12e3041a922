// Assembly contact search before meshing: global face numbers, surface sampling and distance,
// touching faces, nested solids, clusters with the support check, and the pre-mesh pipeline.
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

#include "kmq/ag/ag.h"
#include "kmq/cozum/sinir.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::montaj {

// ---------------------------------------------------------------- sampling and distance
struct UcgenNormalleri {
  Noktalar n;   // unit normals (zero for a degenerate triangle)
  Vektor alan;  // mm²
};
UcgenNormalleri _ucgen_normalleri(const Noktalar& V, const Ucgenler& F);
// Boxes (x0, y0, z0, x1, y1, z1) overlap with a gap of at most pay.
bool _kutular_degiyor(const std::array<double, 6>& a, const std::array<double, 6>& b, double pay);

struct AgirlikliOrnek {
  Noktalar noktalar;
  TamVektor ait;   // row of F of each sample
  Vektor agirlik;  // area share (mm²); a triangle's shares add up to its area
};
// Fan of samples from the apex opposite each triangle's shortest edge. aralik > 0.
AgirlikliOrnek _ornek_agirlikli(const Noktalar& V, const Ucgenler& F, double aralik, int64_t sinir_ = 400);
// Least distance of each point to a triangle of face b that faces it and whose box grown by
// tol holds it; +inf when none qualifies. The result does not depend on parca.
Vektor _yuze_uzaklik(const Noktalar& P, const Noktalar& nP, const Noktalar& Vb, const Ucgenler& Fb, const Noktalar& nb,
                     double tol, double cos_sinir, int64_t parca = 4000000);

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
// Six significant digits, "g" style, decimal comma: 0.05 -> "0,05".
std::string _sayi(double x);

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
