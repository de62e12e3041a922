// Structured TET10 box meshes with CAD-style face numbers, for the assembly tests.
#pragma once
#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "tests/kuhn_kutusu.h"

namespace kmq::test {

// Box [x0, x0+a] x [0, b] x [0, c] of nx*ny*nz Kuhn cells; boundary faces numbered as an
// OpenCascade box: x-min 1, x-max 2, y-min 3, y-max 4, z-min 5, z-max 6.
inline ag::Ag yapili_kutu(double x0, double a, double b, double c, int nx, int ny, int nz) {
  const auto k = kuhn_kutusu(nx, ny, nz, a, b, c, true);
  auto t = eleman::tet10_yap(k.kose, k.tet);
  t.dugum.col(0).array() += x0;
  ag::Ag g;
  g.dugum = t.dugum;
  g.tet10 = t.tet10;
  g.sinir = ag::sinir_ucgenleri(g.dugum, g.tet10);
  g.sinir_yuz.resize(g.sinir.rows());
  const double ust[3] = {x0 + a, b, c}, alt[3] = {x0, 0.0, 0.0};
  for (Eigen::Index i = 0; i < g.sinir.rows(); ++i) {
    Nokta3 m = Nokta3::Zero();
    for (int j = 0; j < 3; ++j) m += g.dugum.row(g.sinir(i, j)).transpose();
    m /= 3.0;
    for (int d = 0; d < 3; ++d) {
      if (std::abs(m[d] - alt[d]) < 1e-9) g.sinir_yuz[i] = 2 * d + 1;
      if (std::abs(m[d] - ust[d]) < 1e-9) g.sinir_yuz[i] = 2 * d + 2;
    }
  }
  g.kenar = std::min({a / nx, b / ny, c / nz});
  g.hacim = a * b * c;
  return g;
}

}  // namespace kmq::test
