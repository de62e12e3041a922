// Test fixtures of the report writer: a made-up result on a box surface mesh, and running tools.
#pragma once
#include <Eigen/Geometry>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kmq/hesap/kayit.h"
#include "tests/test_yardimci.h"

namespace rapor_ornek {

// Surface triangles of the box [0,a]x[0,b]x[0,c] on a grid of nx x ny x nz cells, outward order.
// Columns 3..5 repeat the corners (the pictures read only the corners).
inline void kutu_agi(double a, double b, double c, int nx, int ny, int nz, kmq::Noktalar& dugum, kmq::Sinir6& sinir) {
  std::map<std::tuple<int, int, int>, int64_t> no;
  std::vector<kmq::Nokta3> noktalar;
  auto dugum_no = [&](int i, int j, int k) {
    auto [it, yeni] = no.try_emplace({i, j, k}, static_cast<int64_t>(noktalar.size()));
    if (yeni) noktalar.emplace_back(a * i / nx, b * j / ny, c * k / nz);
    return it->second;
  };
  std::vector<std::array<int64_t, 3>> ucgen;
  const kmq::Nokta3 merkez(a / 2, b / 2, c / 2);
  auto ekle = [&](int64_t p, int64_t q, int64_t r) {
    const kmq::Nokta3 n = (noktalar[q] - noktalar[p]).cross(noktalar[r] - noktalar[p]);
    const kmq::Nokta3 orta = (noktalar[p] + noktalar[q] + noktalar[r]) / 3.0;
    if (n.dot(orta - merkez) > 0)
      ucgen.push_back({p, q, r});
    else
      ucgen.push_back({p, r, q});
  };
  const int N[3] = {nx, ny, nz};
  for (int eksen = 0; eksen < 3; ++eksen) {
    const int e1 = (eksen + 1) % 3, e2 = (eksen + 2) % 3;
    for (int yan : {0, N[eksen]})
      for (int s = 0; s < N[e1]; ++s)
        for (int t = 0; t < N[e2]; ++t) {
          auto nd = [&](int ds, int dt) {
            int ijk[3];
            ijk[eksen] = yan;
            ijk[e1] = s + ds;
            ijk[e2] = t + dt;
            return dugum_no(ijk[0], ijk[1], ijk[2]);
          };
          const int64_t p00 = nd(0, 0), p10 = nd(1, 0), p11 = nd(1, 1), p01 = nd(0, 1);
          ekle(p00, p10, p11);
          ekle(p00, p11, p01);
        }
  }
  dugum.resize(static_cast<Eigen::Index>(noktalar.size()), 3);
  for (size_t i = 0; i < noktalar.size(); ++i) dugum.row(static_cast<Eigen::Index>(i)) = noktalar[i];
  sinir.resize(static_cast<Eigen::Index>(ucgen.size()), 6);
  for (size_t i = 0; i < ucgen.size(); ++i)
    for (int k = 0; k < 6; ++k) sinir(static_cast<Eigen::Index>(i), k) = ucgen[i][k % 3];
}

// A cantilever-like result on the box: held at x = 0, stress falling along x, tip bending in z.
// vm_uc: stress at the held end (a singular peak when it is well above the rest).
inline kmq::hesap::Sonuc kiris(double a = 200, double b = 60, double c = 20, double u_uc = 0.5, double vm_uc = 120.0) {
  kmq::hesap::Sonuc r;
  kmq::ag::Kati k;
  k.no = 1;
  k.kutu = {0, 0, 0, a, b, c};
  r.kati = k;
  kutu_agi(a, b, c, 20, 6, 3, r.ag.dugum, r.ag.sinir);
  const Eigen::Index n = r.ag.dugum.rows();
  r.vm.resize(n);
  r.u = kmq::Noktalar::Zero(n, 3);
  r.gecerli = kmq::Maske::Constant(n, true);
  r.sabit_dugum = kmq::Maske::Constant(n, false);
  for (Eigen::Index i = 0; i < n; ++i) {
    const double x = r.ag.dugum(i, 0) / a;
    r.sabit_dugum[i] = x == 0.0;
    r.vm[i] = x == 0.0 ? vm_uc : 100.0 * (1.0 - x) * std::abs(r.ag.dugum(i, 2) - c / 2) / (c / 2);
    r.u(i, 2) = -u_uc * x * x;
  }
  return r;
}

// Mode shapes 3n x m of the box: bending in z, bending in y, twisting about x.
inline kmq::hesap::Kipler kipler(const kmq::hesap::Sonuc& r) {
  const Eigen::Index n = r.ag.dugum.rows();
  const auto& kutu = r.kati->kutu;
  kmq::hesap::Kipler k = kmq::hesap::Kipler::Zero(3 * n, 3);
  for (Eigen::Index i = 0; i < n; ++i) {
    const double x = r.ag.dugum(i, 0) / kutu[3];
    const double yy = r.ag.dugum(i, 1) - kutu[4] / 2, zz = r.ag.dugum(i, 2) - kutu[5] / 2;
    k(3 * i + 2, 0) = x * x;
    k(3 * i + 1, 1) = -3.0 * x * x;
    k(3 * i + 1, 2) = -zz * x * 0.01;
    k(3 * i + 2, 2) = yy * x * 0.01;
  }
  return k;
}

using test_yardimci::komut;
using test_yardimci::tirnak;

}  // namespace rapor_ornek
