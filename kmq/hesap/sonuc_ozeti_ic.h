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
// "disinda" null while no point was assessed.
json::Deger _yorulma(const hesap::Sonuc& r);
// The same data with every non-finite number turned into null.
json::Deger _temiz(const json::Deger& o);
// Material object; `katilar` adds the solid numbers that share the material.
json::Nesne _malzeme(const malzeme::Malzeme& mz, const std::optional<std::vector<int64_t>>& katilar = std::nullopt);

}  // namespace kmq::sonuc_ozeti
