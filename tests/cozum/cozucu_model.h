// Small TET10 models for the solver tests: a structured box split into tetrahedra.
#pragma once
#include <Eigen/Geometry>
#include <cmath>

#include "kmq/ag/eleman.h"
#include "kmq/temel/tipler.h"
#include "tests/kuhn_kutusu.h"

namespace kmq::test {

struct Kutu {
  Noktalar dugum;
  Tet10 tet10;
  Seyrek K, M;
};

// Box [0,Lx]x[0,Ly]x[0,Lz] of nx*ny*nz cells, six tetrahedra per cell (positive volume).
inline Kutu kutu(double Lx, double Ly, double Lz, int nx, int ny, int nz, double E = 210000.0,
                 double nu = 0.3, double rho = 7.85e-9) {
  const KoseAgi b = kuhn_kutusu(nx, ny, nz, Lx, Ly, Lz, true);
  auto ag = eleman::tet10_yap(b.kose, b.tet);
  auto kr = eleman::kur(ag.dugum, ag.tet10, E, nu, rho);
  return {ag.dugum, ag.tet10, kr.K, kr.M};
}

// Fixed-dof mask of the nodes with coordinate axis 'eksen' at most 'deger' (+tolerance).
inline Maske sabit_maske(const Noktalar& dugum, int eksen, double deger) {
  Maske m(3 * dugum.rows());
  for (Eigen::Index i = 0; i < dugum.rows(); ++i) {
    const bool s = dugum(i, eksen) <= deger + 1e-9;
    m[3 * i] = m[3 * i + 1] = m[3 * i + 2] = s;
  }
  return m;
}

// Total force F (direction d) spread evenly on the nodes with coordinate axis 'eksen' >= deger.
inline Vektor uc_yuku(const Noktalar& dugum, int eksen, double deger, int d, double F) {
  Vektor f = Vektor::Zero(3 * dugum.rows());
  int say = 0;
  for (Eigen::Index i = 0; i < dugum.rows(); ++i) say += dugum(i, eksen) >= deger - 1e-9;
  for (Eigen::Index i = 0; i < dugum.rows(); ++i)
    if (dugum(i, eksen) >= deger - 1e-9) f[3 * i + d] = F / say;
  return f;
}

}  // namespace kmq::test
