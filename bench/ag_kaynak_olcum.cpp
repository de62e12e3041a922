// Measures the edge the mesher reaches round a point source against the edge asked there, on a
// 60 mm cube at edge 8: a single point on the top face, and a hot spot as the convergence check
// asks it (the point and every node of a first mesh within 1.5 first-mesh edges of it).
// Usage: ag_kaynak_olcum [target edge...]   (default 2.34 1.5)
#include <BRepPrimAPI_MakeBox.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/inceltme.h"

using namespace kmq;

namespace {
// Mean corner edge of the elements at the corner node nearest to p, and of the element edges whose
// middle lies within r of p; printed: the mean boundary edge whose middle lies within 2 r of p.
std::pair<double, double> ulasilan(const ag::Ag& a, const Nokta3& p, double r) {
  static constexpr int CIFT[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  Eigen::Index en = -1;
  double d2 = 1e300;
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e)
    for (int c = 0; c < 4; ++c)
      if (const double d = (a.dugum.row(a.tet10(e, c)).transpose() - p).squaredNorm(); d < d2) {
        d2 = d;
        en = a.tet10(e, c);
      }
  double top = 0.0, top_r = 0.0;
  int64_t say = 0, say_r = 0;
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e) {
    bool bu = false;
    for (int c = 0; c < 4; ++c) bu = bu || a.tet10(e, c) == en;
    for (const auto& c : CIFT) {
      const Nokta3 x = a.dugum.row(a.tet10(e, c[0])).transpose(), y = a.dugum.row(a.tet10(e, c[1])).transpose();
      if (bu) {
        top += (x - y).norm();
        ++say;
      }
      if ((0.5 * (x + y) - p).norm() <= r) {
        top_r += (x - y).norm();
        ++say_r;
      }
    }
  }
  double ts = 0.0;
  int64_t ss = 0;
  for (Eigen::Index t = 0; t < a.sinir.rows(); ++t)
    for (int c = 0; c < 3; ++c) {
      const Nokta3 x = a.dugum.row(a.sinir(t, c)).transpose(), y = a.dugum.row(a.sinir(t, (c + 1) % 3)).transpose();
      if ((0.5 * (x + y) - p).norm() <= 2 * r) {
        ts += (x - y).norm();
        ++ss;
      }
    }
  std::printf("    yüzeyde %.3g mm içindeki kenar %.3f (%ld)\n", 2 * r, ts / static_cast<double>(ss),
              static_cast<long>(ss));
  return {top / static_cast<double>(say), say_r ? top_r / static_cast<double>(say_r) : 0.0};
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<double> hedefler;
  for (int i = 1; i < argc; ++i) hedefler.push_back(std::atof(argv[i]));
  if (hedefler.empty()) hedefler = {2.34, 1.5};
  const ag::Kati kati = ag::katilar(BRepPrimAPI_MakeBox(60, 60, 60).Shape()).at(0);
  const double kenar = 8.0;
  const Nokta3 p(30, 30, 60);
  ag::AgAyarlari ayar;
  ayar.kenar = kenar;
  ayar.incelt = false;
  ayar.izdusum = false;
  const ag::Ag ilk = ag::ag_kur(kati, ayar);
  std::printf("küp 60 mm, kenar %.3g: %ld eleman\n", kenar, static_cast<long>(ilk.tet10.rows()));
  for (double h : hedefler) {
    for (int tur = 0; tur < 2; ++tur) {
      ag::Kaynak k;
      if (tur == 0) {
        k.P = p.transpose();
      } else {
        std::vector<Eigen::Index> yakin;
        for (Eigen::Index i = 0; i < ilk.dugum.rows(); ++i)
          if ((ilk.dugum.row(i).transpose() - p).norm() <= 1.5 * kenar) yakin.push_back(i);
        k.P.resize(static_cast<Eigen::Index>(yakin.size()) + 1, 3);
        k.P.row(0) = p.transpose();
        for (size_t i = 0; i < yakin.size(); ++i) k.P.row(static_cast<Eigen::Index>(i) + 1) = ilk.dugum.row(yakin[i]);
      }
      k.h = Vektor::Constant(k.P.rows(), h);
      ayar.ek_kaynak = k;
      const auto t0 = std::chrono::steady_clock::now();
      const ag::Ag a = ag::ag_kur(kati, ayar);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const auto [dugumde, yakinda] = ulasilan(a, p, h);
      std::printf(
          "  %s, hedef %.3g: %ld eleman, düğümdeki kenar %.3f (× %.2f), %.3g mm içindeki kenar %.3f (× %.2f); %.2f s\n",
          tur == 0 ? "tek nokta" : "sıcak nokta", h, static_cast<long>(a.tet10.rows()), dugumde, dugumde / h, h,
          yakinda, yakinda / h, s);
    }
  }
  return 0;
}
