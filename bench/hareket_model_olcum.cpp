// Times the constraint model on a four-bar linkage: one evaluation, one least-squares solve of
// its 21 x 18 Jacobian, a full turn of position, velocity and acceleration (360 steps), the
// counts and the loosening proposal.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "kmq/hareket/model.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;

namespace {

double simdi() {
  using namespace std::chrono;
  // The clock's epoch is arbitrary, so only differences between two calls mean anything; being
  // steady, it never runs backwards between them.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  hareket_yardimci::DortCubuk dc;
  std::vector<Govde>& G = dc.G;
  const std::vector<HazirMafsal>& ic = dc.ic;
  const std::vector<HazirMotor>& mot = dc.mot;
  Model m(G, ic, mot);
  const int N = 20000;
  double t0 = simdi();
  // Sums one entry of each timed result and is printed at the end, so the compiler cannot drop the
  // loops as unused work.
  double iz = 0;
  for (int k = 0; k < N; ++k) iz += m.degerlendir(0.01).Phi[0];
  const double t_deg = (simdi() - t0) / N;
  const Degerlendirme d = m.degerlendir(0.0);
  t0 = simdi();
  // Reuses one evaluation made before the clock started, so the mean covers the solve alone.
  for (int k = 0; k < N; ++k) iz += en_kucuk_kareler(d.J, d.nu)[0];
  const double t_ekk = (simdi() - t0) / N;
  t0 = simdi();
  for (int k = 1; k <= 360; ++k) {
    // Runs from 1/360 to exactly 1; k = 90 gives 0.25.
    const double t = k / 360.0;
    m.konum(t);
    Degerlendirme e = m.degerlendir(t);
    const Eigen::VectorXd v = en_kucuk_kareler(e.J, e.nu);
    // The 18 unknowns hold six per body, linear then angular velocity: body 1 takes entries 6-8
    // and 9-11. They must be stored before the next evaluation, whose gam is the right-hand side
    // for the accelerations.
    for (int b = 0; b < 3; ++b) G[b].v = v.segment<3>(6 * b), G[b].w = v.segment<3>(6 * b + 3);
    e = m.degerlendir(t);
    iz += en_kucuk_kareler(e.J, e.gam)[0];
  }
  const double t_tur = simdi() - t0;
  t0 = simdi();
  const Sayilar s = m.sayilar();
  const double t_say = simdi() - t0;
  t0 = simdi();
  const auto o = gevsetme_onerisi(ic, G, mot, {0});
  const double t_gev = simdi() - t0;
  std::printf(
      "degerlendir_s %.3e\nen_kucuk_kareler_21x18_s %.3e\ntur_360_adim_s %.3e\nsayilar_s %.3e\n"
      "gevsetme_s %.3e\nfazla %lld oneri %zu iz %g\n",
      t_deg, t_ekk, t_tur, t_say, t_gev, static_cast<long long>(s.fazla), o.size(), iz);
}
