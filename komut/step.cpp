// The command line's door to the CAD kernel: reading the solids of a STEP file.
#include "kmq/ag/ag.h"
#include "komut/konsol.h"

namespace orvik_merivo {

std::vector<kmq::ag::Kati> step_oku(const std::filesystem::path& yol) { return kmq::ag::step_oku(yol); }

}  // namespace orvik_merivo
