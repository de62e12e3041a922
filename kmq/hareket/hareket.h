// Motion analysis driver: one motion input (Girdi) to one motion result (Sonuc), driven by its
// motors or free under its forces, with reactions, motor loads, tooth forces, friction and the
// collision check.
// Threading: hesapla runs entirely in the caller's thread and takes no lock; separate calls share
// nothing and may run on different threads at once (reading the STEP file is serialised inside
// the CAD module). ilerleme is called on the caller's thread.
#pragma once
#include <optional>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/temel/tipler.h"

namespace kmq::hareket {

// Runs one motion analysis of g. ilerleme receives the progress lines ("STEP okunuyor: …" when the
// solids are read, "Hareket: …" after the start position, the collision check's lines); an empty
// one writes them to standard output. Without katilar the solids are read from g.dosya.
// Errors: HareketHatasi with one Turkish sentence (input, duration, step count, no motion, start
// position, a position that cannot be solved at a sample, a spring whose ends meet); the STEP
// reader's AgHatasi and the material lookup's errors pass unchanged. No partial result.
Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme = {},
              const std::optional<std::vector<ag::Kati>>& katilar = std::nullopt);

}  // namespace kmq::hareket
