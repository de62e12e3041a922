// Writes and reads the mesh cache file of the bracket fixture meshed at one edge length (straight
// sided, no projection); prints the best of several runs and the file size.
// Usage: ag_kayit_olcum [kosebent.step [edge [runs]]]   (defaults: the fixture of this build, 1.5, 3)
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/temel/platform.h"

using namespace kmq;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path yol = argc > 1 ? fs::path(argv[1])
                                : platform::calistirilabilir_klasoru() / ".." / "tests" / "fikstur" / "kosebent.step";
  const double kenar = argc > 2 ? std::atof(argv[2]) : 1.5;
  const int tekrar = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const ag::Kati kati = ag::step_oku(yol).at(0);
  ag::AgAyarlari ayar;
  ayar.kenar = kenar;
  ayar.izdusum = false;
  const ag::Ag a = ag::ag_kur(kati, ayar);
  const fs::path dosya = fs::temp_directory_path() / ("kmq_ag_kayit_olcum_" + std::to_string(::getpid()) + ".npz");
  using Saat = std::chrono::steady_clock;
  double yaz = 1e300, oku = 1e300;
  for (int r = 0; r < tekrar; ++r) {
    auto t0 = Saat::now();
    a.kaydet(dosya);
    yaz = std::min(yaz, std::chrono::duration<double>(Saat::now() - t0).count());
    t0 = Saat::now();
    const ag::Ag b = ag::Ag::yukle(dosya);
    oku = std::min(oku, std::chrono::duration<double>(Saat::now() - t0).count());
  }
  std::printf("kenar %.2f: %ld eleman, %ld dugum; kaydet %.3f s, yukle %.3f s, dosya %.0f bayt\n", kenar,
              static_cast<long>(a.tet10.rows()), static_cast<long>(a.dugum.rows()), yaz, oku,
              static_cast<double>(fs::file_size(dosya)));
  fs::remove(dosya);
  return 0;
}
