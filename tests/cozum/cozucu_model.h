// Small TET10 models for the solver tests: a structured box split into tetrahedra.
#pragma once
#include <Eigen/Geometry>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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
inline Kutu kutu(double Lx, double Ly, double Lz, int nx, int ny, int nz, double E = 210000.0, double nu = 0.3,
                 double rho = 7.85e-9) {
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

// A hub with kanat equal blades about the z axis, on a grid in (r, theta, z): the hub ring
// r0..r1 of nr1 x (kanat * hk) x nz cells, and on each blade pitch one narrow cell (angle w of
// the pitch, the rest split evenly over hk - 1 cells) carried on out to r2 over nr2 cells. Each
// cell is split as kuhn_kutusu splits it, so turning by one pitch maps the mesh onto itself
// and every frequency of a blade-row harmonic other than 0 and kanat / 2 is exactly double.
// The bore (r = r0) is the supported face.
inline Kutu kanatli_disk(int kanat, int hk, int nr1, int nr2, int nz, double r0 = 20.0, double r1 = 40.0,
                         double r2 = 90.0, double h = 10.0, double w = 0.2, double E = 210000.0, double nu = 0.3,
                         double rho = 7.85e-9) {
  const int nt = kanat * hk, nr = nr1 + nr2;
  const double adim = 2.0 * M_PI / kanat;
  std::vector<double> teta(static_cast<std::size_t>(nt));
  for (int j = 0; j < nt; ++j) {
    const int b = j / hk, c = j % hk;
    teta[static_cast<std::size_t>(j)] = adim * (b + (c == 0 ? 0.0 : w + (1.0 - w) * (c - 1) / (hk - 1.0)));
  }
  const auto dolu = [&](int i, int j) { return i < nr1 || j % hk == 0; };  // cell (i, j) is solid
  const auto tam = [&](int i, int j, int k) { return (static_cast<int64_t>(k) * (nr + 1) + i) * nt + j % nt; };
  const int64_t hepsi = static_cast<int64_t>(nz + 1) * (nr + 1) * nt;
  std::vector<int64_t> no(static_cast<std::size_t>(hepsi), -1);
  std::vector<std::array<int64_t, 4>> tetler;
  const int yol[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < nt; ++j)
      for (int i = 0; i < nr; ++i) {
        if (!dolu(i, j)) continue;
        for (const auto& p : yol) {
          int d[3] = {i, j, k};
          std::array<int64_t, 4> v{};
          v[0] = tam(d[0], d[1], d[2]);
          for (int q = 0; q < 3; ++q) {
            ++d[p[q]];
            v[q + 1] = tam(d[0], d[1], d[2]);
          }
          tetler.push_back(v);
        }
      }
  int64_t m = 0;
  for (const auto& t : tetler)
    for (int64_t v : t)
      if (no[static_cast<std::size_t>(v)] < 0) no[static_cast<std::size_t>(v)] = m++;
  Noktalar kose(m, 3);
  for (int k = 0; k <= nz; ++k)
    for (int i = 0; i <= nr; ++i)
      for (int j = 0; j < nt; ++j) {
        const int64_t v = no[static_cast<std::size_t>(tam(i, j, k))];
        if (v < 0) continue;
        const double r = i <= nr1 ? r0 + (r1 - r0) * i / nr1 : r1 + (r2 - r1) * (i - nr1) / nr2;
        const double t = teta[static_cast<std::size_t>(j)];
        kose.row(v) << r * std::cos(t), r * std::sin(t), h * k / nz;
      }
  Tet4 tet(static_cast<Eigen::Index>(tetler.size()), 4);
  for (std::size_t e = 0; e < tetler.size(); ++e) {
    std::array<int64_t, 4> v{};
    for (int q = 0; q < 4; ++q) v[q] = no[static_cast<std::size_t>(tetler[e][q])];
    const Eigen::Vector3d e1 = kose.row(v[1]) - kose.row(v[0]);
    const Eigen::Vector3d e2 = kose.row(v[2]) - kose.row(v[0]);
    const Eigen::Vector3d e3 = kose.row(v[3]) - kose.row(v[0]);
    if (e1.cross(e2).dot(e3) < 0) std::swap(v[1], v[2]);
    tet.row(static_cast<Eigen::Index>(e)) << v[0], v[1], v[2], v[3];
  }
  auto ag = eleman::tet10_yap(kose, tet);
  auto kr = eleman::kur(ag.dugum, ag.tet10, E, nu, rho);
  return {ag.dugum, ag.tet10, kr.K, kr.M};
}

// Fixed-dof mask of the nodes at most r from the z axis (+tolerance).
inline Maske ic_yaricap_maske(const Noktalar& dugum, double r) {
  Maske m(3 * dugum.rows());
  for (Eigen::Index i = 0; i < dugum.rows(); ++i) {
    const bool s = std::hypot(dugum(i, 0), dugum(i, 1)) <= r + 1e-9;
    m[3 * i] = m[3 * i + 1] = m[3 * i + 2] = s;
  }
  return m;
}

}  // namespace kmq::test
