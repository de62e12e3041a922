// One instant of a motion handed to the static analysis of one moving solid: a fixed support on
// one joint's faces, bearing loads from the other joints and one inertia load.
// Reads the result only; any function may be called from several threads at once.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kmq/hareket/sonuc.h"

namespace kmq::hareket {

// (joint index from 0, faces of that joint on the solid) for every joint touching kati_no.
std::vector<std::pair<int64_t, std::vector<int64_t>>> kati_mafsallari(const Sonuc& r, int64_t kati_no);
// First step of the largest joint force on the solid (NaN counted as 0); 0 without joints.
int64_t en_buyuk_an(const Sonuc& r, int64_t kati_no);
// The static load case of solid kati_no at step adim; sabit_mafsal: the joint number (from 1) to
// hold fixed, none for the automatic choice. HareketHatasi with one sentence for a solid that does
// not move, has no joint, has no joint with faces, or a fixed joint that does not hold it or has
// no faces on it, and for a step outside 0 … n − 1; SinirHatasi of the bearing-load builder
// passes through.
Aktarim statik_aktar(const Sonuc& r, int64_t kati_no, int64_t adim, std::optional<int64_t> sabit_mafsal = std::nullopt);

}  // namespace kmq::hareket
