// Small TET10 models for the solver tests: a structured box split into tetrahedra.
#pragma once
#include <Eigen/Geometry>
#include <cmath>

#include "kmq/eleman.h"
#include "kmq/tipler.h"

namespace kmq::test {

struct Kutu {
  Noktalar dugum;
  Tet10 tet10;
  Seyrek K, M;
};

// Box [0,Lx]x[0,Ly]x[0,Lz] of nx*ny*nz cells, six tetrahedra per cell (positive volume).
inline Kutu kutu(double Lx, double Ly, double Lz, int nx, int ny, int nz, double E = 210000.0,
                 double nu = 0.3, double rho = 7.85e-9) {
  const auto no = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
  Noktalar kose((nx + 1) * (ny + 1) * (nz + 1), 3);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        kose.row(no(i, j, k)) << Lx * i / nx, Ly * j / ny, Lz * k / nz;
  Tet4 tet4(6 * nx * ny * nz, 4);
  const int eksen[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int e = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& p : eksen) {
          int c[3] = {0, 0, 0};
          int64_t v[4];
          v[0] = no(i, j, k);
          for (int s = 0; s < 3; ++s) {
            c[p[s]] = 1;
            v[s + 1] = no(i + c[0], j + c[1], k + c[2]);
          }
          const Eigen::Vector3d a = kose.row(v[1]) - kose.row(v[0]);
          const Eigen::Vector3d b = kose.row(v[2]) - kose.row(v[0]);
          const Eigen::Vector3d d = kose.row(v[3]) - kose.row(v[0]);
          if (a.cross(b).dot(d) < 0) std::swap(v[1], v[2]);
          tet4.row(e++) << v[0], v[1], v[2], v[3];
        }
  auto ag = eleman::tet10_yap(kose, tet4);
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
