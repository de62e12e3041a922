// The platform layer's seam for tests; not part of the contract.
#pragma once
#include <filesystem>

#include "kmq/temel/platform.h"

namespace kmq::platform::ic {

// The layout for an executable in folder exe (program_yerlesimi() on the running one).
Yerlesim yerlesim(const std::filesystem::path& exe);

}  // namespace kmq::platform::ic
