// Structured box [0,a]x[0,b]x[0,c] of nx*ny*nz cells, each split into six tetrahedra
// around its main diagonal (Kuhn split), for tests and benchmarks.
#pragma once
#include <Eigen/Geometry>
#include <utility>

#include "kmq/temel/tipler.h"

namespace kmq::test {

struct KoseAgi {
  Noktalar kose;
  Tet4 tet;
};

// pozitif: every tetrahedron turned to positive volume; otherwise both orientations occur.
inline KoseAgi kuhn_kutusu(int nx, int ny, int nz, double a, double b, double c, bool pozitif) {
  const auto no = [&](int i, int j, int k) { return (int64_t)i + (nx + 1) * ((int64_t)j + (int64_t)(ny + 1) * k); };
  KoseAgi s{Noktalar((int64_t)(nx + 1) * (ny + 1) * (nz + 1), 3), Tet4((int64_t)6 * nx * ny * nz, 4)};
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s.kose.row(no(i, j, k)) << a * i / nx, b * j / ny, c * k / nz;
  const int yol[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int64_t r = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& p : yol) {
          int d[3] = {i, j, k};
          int64_t v[4];
          v[0] = no(d[0], d[1], d[2]);
          for (int q = 0; q < 3; ++q) {
            ++d[p[q]];
            v[q + 1] = no(d[0], d[1], d[2]);
          }
          if (pozitif) {
            const Eigen::Vector3d e1 = s.kose.row(v[1]) - s.kose.row(v[0]);
            const Eigen::Vector3d e2 = s.kose.row(v[2]) - s.kose.row(v[0]);
            const Eigen::Vector3d e3 = s.kose.row(v[3]) - s.kose.row(v[0]);
            if (e1.cross(e2).dot(e3) < 0) std::swap(v[1], v[2]);
          }
          s.tet.row(r++) << v[0], v[1], v[2], v[3];
        }
  return s;
}

}  // namespace kmq::test
