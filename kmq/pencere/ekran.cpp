// Whether a window can be opened (kept apart: Xlib's macros stay in this file).
#include <X11/Xlib.h>

#include "kmq/pencere/giris.h"
#include "kmq/temel/platform.h"

namespace kmq::pencere {

bool ekran_var() {
  const auto platform = platform::ortam("QT_QPA_PLATFORM");
  if (platform && !platform->empty() && platform->rfind("xcb", 0) != 0) return true;
  const auto ekran = platform::ortam("DISPLAY");
  if (!ekran || ekran->empty()) return false;
  Display* x = XOpenDisplay(ekran->c_str());
  if (x == nullptr) return false;
  XCloseDisplay(x);
  return true;
}

}  // namespace kmq::pencere
