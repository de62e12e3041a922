// Timing of the fixed-dof mask and the load vector on a structured tube mesh
// (pressure and force on all faces, bearing load on the bore, gravity through M).
#include <Eigen/Geometry>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/cozum/sinir.h"

using namespace kmq;

namespace {

// Tube Ri..Ro, length L, nr x nt x nz cells, six tetrahedra per cell. Faces: 1 bore, 2 outside,
// 3 and 4 the ends.
ag::Ag boru(double Ri, double Ro, double L, int nr, int nt, int nz) {
  // Numbers k fastest, then j, then i. The j % nt closes the tube: with nt = 96 and nz = 40, no(1,
  // 96, 5) and no(1, 0, 5) are both 3941, so the seam shares its nodes.
  auto no = [&](int i, int j, int k) -> int64_t { return (static_cast<int64_t>(i) * nt + j % nt) * (nz + 1) + k; };
  // There are nt angular positions, not nt + 1, because the last column is the first. The mesh in
  // main has 9 x 96 x 41 = 35424 corners.
  Noktalar kose(static_cast<int64_t>(nr + 1) * nt * (nz + 1), 3);
  for (int i = 0; i <= nr; ++i)
    for (int j = 0; j < nt; ++j)
      for (int k = 0; k <= nz; ++k) {
        const double r = Ri + (Ro - Ri) * i / nr, t = 2 * std::numbers::pi * j / nt;
        kose.row(no(i, j, k)) << r * std::cos(t), r * std::sin(t), L * k / nz;
      }
  Tet4 tet(static_cast<int64_t>(nr) * nt * nz * 6, 4);
  int64_t e = 0;
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nt; ++j)
      for (int k = 0; k < nz; ++k)
        for (const auto& kt : ag::KUHN) {
          std::array<int64_t, 4> c;
          // The three low bits of kt[a] choose the cell corner: 5 is binary 101, giving i + 1, j,
          // k + 1.
          for (int a = 0; a < 4; ++a) c[a] = no(i + (kt[a] & 1), j + ((kt[a] >> 1) & 1), k + ((kt[a] >> 2) & 1));
          const Nokta3 x0 = kose.row(c[0]);
          // The triple product is six times the signed volume. Swapping two corners when it is
          // negative gives the tetrahedra one orientation.
          if ((Nokta3(kose.row(c[1])) - x0).cross(Nokta3(kose.row(c[2])) - x0).dot(Nokta3(kose.row(c[3])) - x0) < 0)
            std::swap(c[1], c[2]);
          for (int a = 0; a < 4; ++a) tet(e, a) = c[a];
          ++e;
        }
  auto t10 = eleman::tet10_yap(kose, tet);
  ag::Ag ag;
  ag.dugum = t10.dugum;
  ag.tet10 = t10.tet10;
  ag.sinir = ag::sinir_ucgenleri(ag.dugum, ag.tet10);
  ag.sinir_yuz.resize(ag.sinir.rows());
  for (Eigen::Index r = 0; r < ag.sinir.rows(); ++r) {
    Nokta3 m = Nokta3::Zero();
    for (int a = 0; a < 3; ++a) m += ag.dugum.row(ag.sinir(r, a)).transpose() / 3.0;
    const double rr = std::hypot(m[0], m[1]);
    // The ends are tested first, since an end triangle near the bore would otherwise become face
    // 1. Side triangles have at least one corner off the end plane, which keeps their centroid
    // well beyond the 1e-9 tolerance. The rest split at the mean radius, 30 for this tube.
    ag.sinir_yuz[r] = m[2] < 1e-9 ? 3 : m[2] > L - 1e-9 ? 4 : rr < 0.5 * (Ri + Ro) ? 1 : 2;
  }
  return ag;
}

// Whatever f returns is dropped; only its wall time in seconds comes back.
template <class F>
double sure(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  const ag::Ag ag = boru(20, 40, 100, 8, 96, 40);
  std::printf("düğüm %lld, sınır üçgeni %lld\n", static_cast<long long>(ag.dugum.rows()),
              static_cast<long long>(ag.sinir.rows()));
  // An identity stands in for the mass matrix, with one nonzero per row. The gravity line
  // therefore leaves out mass assembly and does not show the cost of a real, denser M.
  Seyrek M(ag.sd(), ag.sd());
  M.setIdentity();
  using namespace kmq::sinir;
  std::printf("sabit_sd             %.3f s\n", sure([&] { sabit_sd(ag, {Sabit({3}), Sabit({4})}, 4); }));
  std::printf("Basinc, bütün yüzler %.3f s\n", sure([&] { yuk_vektoru(ag, {Basinc({1, 2, 3, 4}, 1.0)}, M, 4); }));
  std::printf("Kuvvet, bütün yüzler %.3f s\n", sure([&] { yuk_vektoru(ag, {Kuvvet({1, 2, 3, 4}, {1, 2, 3})}, M, 4); }));
  std::printf("YatakYuku, delik    %.3f s\n", sure([&] {
                yuk_vektoru(ag, {YatakYuku({1}, {1000, 0, 50}, {0, 0, 0}, {0, 0, 1})}, M, 4);
              }));
  std::printf("YerCekimi (M = I)    %.3f s\n", sure([&] { yuk_vektoru(ag, {YerCekimi()}, M, 4); }));
  return 0;
}
