// Fatigue run on a box mesh of about 300 000 nodes with a bending stress field: time of the whole
// run (surface, interior stresses, per-node proof) at constant amplitude and with a collective.
#include <chrono>
#include <cstdio>

#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/yorulma.h"
#include "tests/kuhn_kutusu.h"

// Fills a result record by hand on a box mesh, without solving anything, and times the fatigue run
// on it twice. Mesh and stresses are built once and shared by both passes; only the settings
// differ, first without a collective, then with four blocks. The clock starts after the settings
// are made, so no preparation is counted.
int main() {
  using namespace kmq;
  const test::KoseAgi k = test::kuhn_kutusu(80, 20, 20, 400, 100, 100, true);
  const eleman::Tet10Ag t = eleman::tet10_yap(k.kose, k.tet);
  hesap::Sonuc r;
  r.ag.dugum = t.dugum;
  r.ag.tet10 = t.tet10;
  r.ag.sinir = ag::sinir_ucgenleri(t.dugum, t.tet10);
  const Eigen::Index n = t.dugum.rows();
  r.gerilme = Gerilmeler::Zero(n, 6);
  // Linear in y about 50 and zero at x = 400: at x = 0, y = 100 it gives 2 * 50 * 400 / 400 = 100,
  // at y = 0 it gives -100.
  r.gerilme.col(0) = 2.0 * (r.ag.dugum.col(1).array() - 50.0) * (400.0 - r.ag.dugum.col(0).array()) / 400.0;
  r.gerilme.col(3) = 0.3 * r.ag.dugum.col(2);
  r.gecerli = Maske::Constant(n, false);
  // Only the four corner nodes of each element become valid; nodes that are just mid-edge nodes
  // keep false.
  for (Eigen::Index e = 0; e < t.tet10.rows(); ++e)
    for (int c = 0; c < 4; ++c) r.gecerli[t.tet10(e, c)] = true;
  r.sabit_dugum = Maske::Constant(n, false);
  r.vm = Vektor::Zero(n);
  r.u = Noktalar::Zero(n, 3);
  r.malzeme = malzeme::Malzeme{.ad = "1.0503+QT", .E = 210000, .nu = 0.3, .rho = 7.85e-9, .Re = 430, .Rm = 650};
  std::printf("%ld nodes, %ld elements, %ld boundary triangles\n", static_cast<long>(n),
              static_cast<long>(t.tet10.rows()), static_cast<long>(r.ag.sinir.rows()));
  for (bool kollektif : {false, true}) {
    auto a = std::make_shared<yorulma::Ayar>();
    if (kollektif) a->kollektif = std::vector<yorulma::Blok>{{1, 1e4}, {0.7, 1e5}, {0.4, 1e6}, {0.2, 1e7}};
    const auto t0 = std::chrono::steady_clock::now();
    const yorulma::Sonuc y = yorulma::hesapla(r, a);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %.3f s, deciding usage %.4f\n",
                kollektif ? "collective (4 blocks, Haibach)" : "constant amplitude", s, y.karar());
  }
}
