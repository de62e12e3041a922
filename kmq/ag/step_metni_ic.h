// The check of a STEP file's text before the CAD kernel reads it; inner to the mesher's module
// (cad_okuma.cpp) and its tests. Plain text: no CAD kernel header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kmq::ag::ortak {

// The references of a STEP file's instances, read from its text: each "#<n> = ..." record and
// the "#<m>" it names, outside strings and comments. The reader and the transfer follow these
// references recursively, so an instance that reaches itself would recurse without end.
// Returns the reason for refusing the file, empty when the instance graph is acyclic and no
// chain is deeper than en_derin. Numbers are read on the way: one beyond the range of a double
// (the kernel's healing loops on it), a bare NaN or Infinity, or a point coordinate above
// en_buyuk_koordinat is refused. dis_baslanti is set when the file names external documents (an
// assembly whose parts are in other files).
// When `kopuk` is given, it receives each record that states a solid (kati_kaydi) or places one
// (an assembly usage, a shape's representation or their relations, a mapped item) whose
// references reach a number the file does not hold, with the first such reference found, in the
// order of the file's records (the reader leaves the reference out, and the solid or its
// placement with it, or reads another shape).
struct KopukBasvuru {
  uint64_t kok;      // the solid's or placement's record
  std::string tur;   // its keyword
  uint64_t kayit;    // the record that holds the reference
  uint64_t olmayan;  // the number it names
};
// The keywords of a solid's record: MANIFOLD_SOLID_BREP, BREP_WITH_VOIDS, FACETED_BREP.
bool kati_kaydi(std::string_view tur);
std::string step_baglanti_sorunu(std::string_view t, bool& dis_baslanti, int64_t en_derin, double en_buyuk_koordinat,
                                 std::vector<KopukBasvuru>* kopuk = nullptr);

}  // namespace kmq::ag::ortak
