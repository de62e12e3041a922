// Meshing one solid: the pipeline from the CAD solid to its straight-sided TET10 mesh (surface,
// refinement, volume mesh, TET10, boundary faces), its settings and the automatic edge.
#pragma once
#include <cstdint>
#include <optional>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/kayit.h"

namespace kmq::ag {

// ---------------------------------------------------------------- constants
inline constexpr int64_t HEDEF_ELEMAN = 30000;

// ---------------------------------------------------------------- pipeline
// a = (6 sqrt2 V / hedef)^(1/3), not above half the smallest box side.
double otomatik_kenar(const Kati& kati, int64_t hedef = HEDEF_ELEMAN);

struct AgAyarlari {
  std::optional<double> kenar;  // absent or 0: otomatik_kenar
  double aci = 0.1;
  std::optional<double> epsilon;  // absent or 0: zarf(kenar, kosegen)
  bool izdusum = true;            // read by izdusum::oturtulmus_ag: snap the new mesh onto the CAD
  bool incelt = true;
  std::optional<Kaynak> ek_kaynak;
  AgArizasi ariza;  // none in normal use
};
// Envelope of a mesh made with these settings: epsilon, or zarf(kenar, kosegen).
double zarf(const AgAyarlari& ayar, double kenar, double kosegen);
// Surface, refinement targets and sizing field, volume mesh, TET10, boundary triangles and their
// CAD faces, volume: the straight-sided mesh (izdusum::oturtulmus_ag snaps it onto the CAD). Timings in
// sure: "yuzey_s", ["inceltme_s"], "hacim_s", "eslesme_s"; izdusum stays absent. An edge or
// envelope (after their defaults) or an angle that is not finite and > 0 raises AgHatasi.
// Built with KMQ_TEST_KANCALARI (tests only), a fault of the meshing child named in the
// environment stands in for an absent ayar.ariza.cocuk.
Ag ag_kur(const Kati& kati, const AgAyarlari& ayar = {});

}  // namespace kmq::ag
