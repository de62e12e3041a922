// Times forward dynamics and the RK4 step on the unmotored four-bar under gravity: one
// ileri_ivme (39 x 39 system), and 1000 steps over 1 s with the position and velocity
// projection after each, as free motion runs them; one thread.
#include <chrono>
#include <cstdio>

#include "kmq/hareket/hareket_ic.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;

namespace {

double simdi() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  hareket_yardimci::DortCubuk dc;
  std::vector<Govde>& G = dc.G;
  for (auto& b : G) b = Govde(b.kati, 1e-3, b.c0, M3::Identity());
  Model m(G, dc.ic, {}, Ucluk{0, -9810, 0});
  const int N = 5000;
  double iz = 0;
  double t0 = simdi();
  for (int k = 0; k < N; ++k) iz += ileri_ivme(m, 0.0, {}, {}).a[0];
  const double t_ivme = (simdi() - t0) / N;
  const int adim = 1000;
  const double h = 1.0 / adim;
  double Phi = 0;
  t0 = simdi();
  for (int s = 0; s < adim; ++s) {
    Phi = std::max(Phi, rk4_adim(m, s * h, h, {}, {}));
    if (!m.konum((s + 1) * h).k) {
      std::printf("konum çözülemedi: t = %g\n", (s + 1) * h);
      return 1;
    }
    const Degerlendirme d = m.degerlendir((s + 1) * h);
    Eigen::VectorXd V(18);
    for (int b = 0; b < 3; ++b) V.segment<6>(6 * b) << G[b].v, G[b].w;
    V += en_kucuk_kareler(d.J, d.nu - d.J * V);
    for (int b = 0; b < 3; ++b) G[b].v = V.segment<3>(6 * b), G[b].w = V.segment<3>(6 * b + 3);
    iz += ileri_ivme(m, (s + 1) * h, {}, {}).a[0];
  }
  const double t_serbest = simdi() - t0;
  std::printf("ileri_ivme_s %.3e\nserbest_1000_adim_s %.3e\nadim_bolu_s %.0f\nen_buyuk_artik %.2e iz %g\n", t_ivme,
              t_serbest, adim / t_serbest, Phi, iz);
}
