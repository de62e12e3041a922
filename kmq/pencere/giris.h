// Door of the command line to the window program; no Qt header, so the command line compiles without one.
#pragma once
#include <optional>
#include <string>

#include "kmq/cozum/cozucu_ayar.h"

namespace kmq::pencere {

// True when a window can be opened: a platform other than xcb was asked for (QT_QPA_PLATFORM),
// or the X display of DISPLAY answers.
bool ekran_var();

// True when the X display of DISPLAY answers (the 3D view draws into X11 windows).
bool x_ekrani_var();

// Chooses Qt's platform before the application object exists and returns it: the user's
// QT_QPA_PLATFORM stands; with an X display "xcb" (XWayland on a Wayland desktop), since the 3D
// view draws into X11 windows; without one "offscreen" when ekran_disi, else "" (left to Qt).
std::string platform_sec(bool ekran_disi);

// Starts the window program on the solvers' settings cozucu_ayarlari and runs its event loop;
// the loop's exit code.
int main(const cozucu::Ayarlar& cozucu_ayarlari, const std::optional<std::string>& yol = std::nullopt,
         bool ekran_disi = false, const std::optional<std::string>& proje = std::nullopt);

}  // namespace kmq::pencere
