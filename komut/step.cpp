// The command line's door to the CAD kernel: reading the solids of a STEP file.
#include <memory>

#include "kmq/ag/cad.h"
#include "komut/konsol.h"

namespace orvik_merivo {

std::vector<kmq::ag::Kati> step_oku(const std::filesystem::path& yol) { return kmq::ag::step_oku(yol); }

std::shared_ptr<void> okumayi_tut() { return std::make_shared<kmq::ag::OkumaTutucu>(); }

}  // namespace orvik_merivo
