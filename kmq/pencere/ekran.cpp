// Whether a window can be opened (kept apart: Xlib's macros stay in this file).
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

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
  // The first connection stays open while the program runs: an X server whose last client leaves
  // resets (Xvfb does so by default) and refuses the next connection for a moment, which would
  // make Qt's own connection, a moment after this check, fail and end the program.
  static std::mutex kilit;
  static std::string acik_ekran;
  static Display* acik = nullptr;
  const std::lock_guard<std::mutex> k(kilit);
  if (acik != nullptr && acik_ekran == *ekran) return true;
  // A server resetting as another program's last connection closes refuses for a moment: a few tries.
  for (int deneme = 0; deneme < 10; ++deneme) {
    if (deneme > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Display* x = XOpenDisplay(ekran->c_str());
    if (x == nullptr) continue;
    if (acik != nullptr) XCloseDisplay(acik);
    acik = x;
    acik_ekran = *ekran;
    return true;
  }
  return false;
}

}  // namespace kmq::pencere
