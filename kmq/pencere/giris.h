// Door of the command line to the window program; no Qt header, so the command line compiles without one.
#pragma once
#include <optional>
#include <string>

namespace kmq::pencere {

// True when a window can be opened: a platform other than xcb was asked for (QT_QPA_PLATFORM),
// or the X display of DISPLAY answers.
bool ekran_var();

// Starts the window program and runs its event loop; the loop's exit code.
int main(const std::optional<std::string>& yol = std::nullopt, bool ekran_disi = false,
         const std::optional<std::string>& proje = std::nullopt);

}  // namespace kmq::pencere
