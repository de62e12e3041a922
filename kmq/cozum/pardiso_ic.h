// Steps of the library loading for its tests; not part of the module's contract.
#pragma once
#include "kmq/cozum/pardiso.h"

namespace kmq::pardiso {

// Opens the library at an absolute path without touching the process's loader state (tests
// compare two libraries in one process); the failure text in hata.
std::optional<Kutuphane> ac(const std::filesystem::path& yol, std::string& hata);

}  // namespace kmq::pardiso
