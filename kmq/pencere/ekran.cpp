// Whether a window can be opened (kept apart: Xlib's macros stay in this file).
#include <X11/Xlib.h>

#include <cstdlib>

#include "kmq/pencere/giris.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/platform.h"

namespace kmq::pencere {

bool ekran_var() {
  const auto platform = platform::ortam("QT_QPA_PLATFORM");
  if (platform && !platform->empty() && platform->rfind("xcb", 0) != 0) return true;
  return x_ekrani_var();
}

std::string platform_sec(bool ekran_disi) {
  const auto istenen = platform::ortam("QT_QPA_PLATFORM");
  if (istenen && !istenen->empty()) return *istenen;
  std::string secilen;
  if (x_ekrani_var())
    secilen = "xcb";
  else if (ekran_disi)
    secilen = "offscreen";
  else
    return {};
  ::setenv("QT_QPA_PLATFORM", secilen.c_str(), 1);
  gunluk::bilgi("Qt platformu", secilen == "xcb" ? "xcb (3B görünüş X11 penceresine çizer)"
                                                 : "offscreen (X ekranı yok: 3B görünüş açılmaz)");
  return secilen;
}

bool x_ekrani_var() {
  const auto ekran = platform::ortam("DISPLAY");
  if (!ekran || ekran->empty()) return false;
  Display* x = XOpenDisplay(ekran->c_str());
  if (x == nullptr) return false;
  XCloseDisplay(x);
  return true;
}

}  // namespace kmq::pencere
