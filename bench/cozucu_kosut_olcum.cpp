// Static solution and static + 10 natural frequencies of the TET10 bracket fixture
// (200 x 60 x 20 mm, three holes, a boss, filleted edges; edge 2.5 mm; clamped at the
// x = 0 end, 10 kN at the other), with the PARDISO layer and with KMQ_PARDISO=0
// (SuperLU / multigrid CG). Each configuration runs in a process of its own so that
// peak memory is its own.
// Usage: cozucu_kosut_olcum [bracket.step [edge]] | [nx ny nz]  (structured block cells)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cozucu_model.h"
#include "kmq/ag.h"
#include "kmq/cozucu.h"
#include "kmq/eleman.h"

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

test::Kutu kosebent(const std::string& step, double kenar) {
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  const ag::Kati& kati = katilar.at(0);
  const ag::HacimAgi h = ag::hacim_agi(kati, kenar, ag::zarf(kenar, kati.kosegen()));
  auto t = eleman::tet10_yap(h.kose, h.tet);
  auto kr = eleman::kur(t.dugum, t.tet10, 210000.0, 0.3, 7.85e-9);
  return {t.dugum, t.tet10, kr.K, kr.M};
}

int olc(const std::string& step, double kenar, int nx, int ny, int nz) {
  const double t0 = saat();
  const test::Kutu k = step.empty() ? test::kutu(200, 60, 20, nx, ny, nz) : kosebent(step, kenar);
  const double x0 = k.dugum.col(0).minCoeff(), x1 = k.dugum.col(0).maxCoeff();
  const Maske sabit = test::sabit_maske(k.dugum, 0, x0);
  const Vektor f = test::uc_yuku(k.dugum, 0, x1, 2, -10000.0);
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
  std::string step;
  double kenar = 2.5;
  std::string arg;
  if (argc >= 4) {
    nx = std::atoi(argv[1]); ny = std::atoi(argv[2]); nz = std::atoi(argv[3]);
    arg = " " + std::to_string(nx) + " " + std::to_string(ny) + " " + std::to_string(nz);
  } else {
    step = argc >= 2 ? argv[1] : KMQ_KOSEBENT;
    if (argc >= 3) kenar = std::atof(argv[2]);
    if (access(step.c_str(), R_OK) != 0) {
      std::printf("(%s yok: yapılandırılmış blok)\n", step.c_str());
      step.clear();
    } else {
      arg = " '" + step + "' " + std::to_string(kenar);
    }
  }
  if (std::getenv("KMQ_OLCUM_COCUK")) return olc(step, kenar, nx, ny, nz);
  const std::string ben = "/proc/self/exe";
  char yol[4096];
  const ssize_t u = readlink(ben.c_str(), yol, sizeof(yol) - 1);
  if (u <= 0) return 1;
  yol[u] = '\0';
  const std::string boyut = arg;
  std::printf("PARDISO katmanı (MUMPS):\n");
  std::fflush(stdout);
  int r1 = std::system(("KMQ_OLCUM_COCUK=1 '" + std::string(yol) + "'" + boyut).c_str());
  std::printf("KMQ_PARDISO=0:\n");
  std::fflush(stdout);
  int r2 = std::system(("KMQ_OLCUM_COCUK=1 KMQ_PARDISO=0 '" + std::string(yol) + "'" + boyut).c_str());
  return (r1 == 0 && r2 == 0) ? 0 : 1;
}
