// Timing of the friction stepper: a spring-held cube that sticks and slips, a falling four-bar with
// pin friction (redundant rows), and one solution with two coupled stuck joints (three LPs a pass).
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/surtunme.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using kmq::surtunme::Cozum;
using kmq::surtunme::Surtunme;

namespace {

double saniye(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The driver's loop: decision at 0, then one step per output instant. Returns seconds.
double kos(Surtunme& s, Model& model, double son, int n) {
  // The clock also covers the initial decision and first solution, not just the steps.
  const auto t0 = std::chrono::steady_clock::now();
  const bool fazla = model.sayilar().fazla > 0;
  s.belirlilik(model.degerlendir(0.0).J, fazla);
  s.karar(0.0);
  std::optional<Cozum> c = s.coz(0.0);
  // n instants make n - 1 steps. With son = 0.25 and n = 501, step 1 runs from 0 to 0.0005. Both
  // ends come from the index, so no rounding error builds up and each step starts exactly where
  // the last one ended.
  for (int i = 1; i < n; ++i) {
    const double a = son * (i - 1) / (n - 1), b = son * i / (n - 1);
    // Only a model with redundant rows is checked again at each step start. When the check returns
    // true, the previous solution is dropped and adim starts without one.
    if (fazla && s.belirlilik(model.degerlendir(a).J, true)) c.reset();
    c = s.adim(a, b, c).second;
  }
  return saniye(t0);
}

}  // namespace

int main() {
  const double m = 6.28e-5;
  {
    // The inertia m * 400 / 6 is that of a solid cube with edge 20, from m a^2 / 6.
    std::vector<Govde> G{Govde(1, m, V3::Zero(), M3::Identity() * (m * 400.0 / 6.0))};
    Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -9810.0}};
    const std::vector<HazirYay> yay{{0, {0, 0, 0}, std::nullopt, {-11, 0, 0}, 1.0, 0.0, 10.0}};
    Surtunme s(model, {HazirSurtunme{0, "kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}, 0.1, 0.0, 0.1}}, yay, {}, {0},
               {V3::Zero()});
    const double t = kos(s, model, 0.25, 501);
    // olaylar is read after kos has returned, so it holds the events of the whole run.
    std::printf("yay-kup: 500 adim, %zu olay: %.1f ms (%.3f ms/adim)\n", s.olaylar.size(), 1e3 * t, t / 500 * 1e3);
  }
  {
    hareket_yardimci::DortCubuk d;
    Model model{d.G, d.ic, {}, Ucluk{0, -9810.0, 0}};
    // i_l and si_l run parallel to d.ic: entry n holds the body and arm of joint n. The other two
    // cases have one joint and write these lists by hand.
    std::vector<int64_t> i_l;
    std::vector<V3> si_l;
    for (const auto& j : d.ic) {
      i_l.push_back(j.i);
      si_l.push_back(model.govde_kolu(j.i, j.P));
    }
    Surtunme s(model, {HazirSurtunme{1, "doner", 0, 1, d.ic[1].P, {0, 0, 1}, 0.3, 2.0, 0.3}}, {}, {}, i_l, si_l);
    const double t = kos(s, model, 0.2, 201);
    std::printf("dort-cubuk: 200 adim: %.1f ms (%.3f ms/adim)\n", 1e3 * t, t / 200 * 1e3);
  }
  {
    std::vector<Govde> G{Govde(1, 1.0, V3::Zero(), M3::Identity())};
    const std::vector<HazirDisYuk> dis{{0, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    Model model{G, {{"kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}}}, {}, Ucluk{0, 0, -10.0}, dis};
    // Both friction entries name joint 0 with the same point and direction, so they have to share
    // one tangential load.
    Surtunme s(model,
               {HazirSurtunme{0, "kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}, 0.3, 0.0, 0.3},
                HazirSurtunme{0, "kayar", 0, std::nullopt, {0, 0, 0}, {1, 0, 0}, 0.1, 0.0, 0.1}},
               {}, {}, {0}, {V3::Zero()});
    // Same order as in kos, but done once and outside the clock. The loop then repeats coz at time
    // 0 without stepping, so 0.5 s in total would print 250 us per call.
    s.belirlilik(model.degerlendir(0.0).J, false);
    s.karar(0.0);
    const int N = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < N; ++i) s.coz(0.0);
    std::printf("iki yapisik (paylasim): coz %.1f us/cagri\n", saniye(t0) / N * 1e6);
  }
}
