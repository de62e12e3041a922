// Building blocks of the result summary shared by sonuc_ozeti.cpp and its tests; not part of the
// module's contract.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/temel/json.h"

namespace kmq::malzeme {
struct Malzeme;
}  // namespace kmq::malzeme

namespace kmq::sonuc_ozeti {

// The fatigue object of a result: null without a fatigue result; "karar", "en_buyuk" and
// "disinda" null while no point was assessed. (_yorulma)
json::Deger yorulma_kaydi(const hesap::Sonuc& r);
// The same data with every non-finite number turned into null. (_temiz)
json::Deger temiz_kopya(const json::Deger& o);
// Material object; `katilar` adds the solid numbers that share the material. (_malzeme)
json::Nesne malzeme_kaydi(const malzeme::Malzeme& mz,
                          const std::optional<std::vector<int64_t>>& katilar = std::nullopt);

}  // namespace kmq::sonuc_ozeti
