// Built only with KMQ_TEST_KANCALARI (test builds): a fault of the meshing child named in the
// environment, so that the built program can be tried too.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "kmq/ag/ag_ic.h"

namespace kmq::ag::ortak {

namespace {
// "<tur>[:<deneme>]" with tur "cikis" (exit(1)), "abort", "segv", "hata" (a Gmsh error), "bellek"
// (memory running out), "hup" (a hang-up) or "asili" (never returns), in every attempt or only in
// attempt <deneme> (0 is HXT).
constexpr const char* COCUK_TESTI = "KMQ_AG_COCUGU_TESTI";
}  // namespace

std::function<void(int)> ortamdaki_cocuk_arizasi() {
  const char* d = std::getenv(COCUK_TESTI);
  if (d == nullptr || *d == '\0') return nullptr;
  return [t = std::string(d)](int deneme) {
    const size_t k = t.find(':');
    if (k != std::string::npos && t.substr(k + 1) != std::to_string(deneme)) return;
    const std::string tur(t.substr(0, k));
    std::printf("ağlayıcı testi: %s\n", tur.c_str());  // stands for the library's own console lines
    if (tur == "cikis") std::exit(1);
    if (tur == "abort") std::abort();
    if (tur == "segv") ::raise(SIGSEGV);
    if (tur == "hata") throw AgHatasi("Hacim ağı oluşturulamadı (Gmsh): HXT 3D mesh failed");
    if (tur == "bellek") throw std::bad_alloc();
    if (tur == "hup") ::raise(SIGHUP);
    if (tur == "asili")
      for (;;) ::pause();
  };
}

}  // namespace kmq::ag::ortak
