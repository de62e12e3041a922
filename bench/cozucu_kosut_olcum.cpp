// Static solution and static + 10 natural frequencies of a TET10 block of about
// 350 000 degrees of freedom (200 x 60 x 20 mm, clamped at x = 0, 10 kN at x = 200),
// with the PARDISO layer and with KMQ_PARDISO=0 (SuperLU / multigrid CG).
// Each configuration runs in a process of its own so that peak memory is its own.
// Usage: cozucu_kosut_olcum [nx ny nz]   (cells; default 80 24 7)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cozucu_model.h"
#include "kmq/cozucu.h"

using namespace kmq;

namespace {

double saat() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Peak resident memory of this process in MB (VmHWM).
double tepe_bellek_mb() {
  std::ifstream f("/proc/self/status");
  std::string s;
  while (std::getline(f, s))
    if (s.rfind("VmHWM:", 0) == 0) return std::atof(s.c_str() + 6) / 1024.0;
  return 0.0;
}

int olc(int nx, int ny, int nz) {
  const double t0 = saat();
  const test::Kutu k = test::kutu(200, 60, 20, nx, ny, nz);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 200.0, 2, -10000.0);
  std::printf("  model: %lld düğüm, %lld serbestlik, kurma %.2f s, bellek %.0f MB\n",
              static_cast<long long>(k.dugum.rows()), static_cast<long long>(3 * k.dugum.rows()),
              saat() - t0, tepe_bellek_mb());
  std::fflush(stdout);
  const double t1 = saat();
  cozucu::StatikSonuc s = cozucu::statik(k.K, f, sabit, k.dugum);
  const double statik_s = saat() - t1;
  std::printf("  yöntem: %s\n", s.bilgi.metin("yontem").c_str());
  if (s.bilgi.var("not")) std::printf("  not: %s\n", s.bilgi.metin("not").c_str());
  std::printf("  statik: %.2f s (kurma %.2f s, çözüm %.2f s, yineleme %lld, artık %.1e)\n", statik_s,
              s.bilgi.sayi("kurma_s"), s.bilgi.sayi("cozum_s"),
              static_cast<long long>(s.bilgi.tam("yineleme")), s.bilgi.sayi("goreli_artik"));
  std::fflush(stdout);
  if (std::getenv("KMQ_OLCUM_FREKANSSIZ") == nullptr) {
    const double t2 = saat();
    cozucu::OzSonuc o = cozucu::dogal_frekans(k.K, k.M, sabit, k.dugum, 10, &s.hazir);
    const double frekans_s = saat() - t2;
    std::printf("  10 frekans: %.2f s (%lld iç çözüm), f1 = %.2f Hz, f10 = %.2f Hz\n", frekans_s,
                static_cast<long long>(o.bilgi.tam("ic_cozum")), o.degerler[0], o.degerler[9]);
    std::printf("  statik + 10 frekans: %.2f s\n", statik_s + frekans_s);
  }
  s.hazir.ters->birak();
  std::printf("  tepe bellek: %.0f MB\n", tepe_bellek_mb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int nx = 80, ny = 24, nz = 7;
  if (argc >= 4) { nx = std::atoi(argv[1]); ny = std::atoi(argv[2]); nz = std::atoi(argv[3]); }
  if (std::getenv("KMQ_OLCUM_COCUK")) return olc(nx, ny, nz);
  const std::string ben = "/proc/self/exe";
  char yol[4096];
  const ssize_t u = readlink(ben.c_str(), yol, sizeof(yol) - 1);
  if (u <= 0) return 1;
  yol[u] = '\0';
  const std::string boyut = " " + std::to_string(nx) + " " + std::to_string(ny) + " " + std::to_string(nz);
  std::printf("PARDISO katmanı (MUMPS):\n");
  std::fflush(stdout);
  int r1 = std::system(("KMQ_OLCUM_COCUK=1 '" + std::string(yol) + "'" + boyut).c_str());
  std::printf("KMQ_PARDISO=0:\n");
  std::fflush(stdout);
  int r2 = std::system(("KMQ_OLCUM_COCUK=1 KMQ_PARDISO=0 '" + std::string(yol) + "'" + boyut).c_str());
  return (r1 == 0 && r2 == 0) ? 0 : 1;
}
