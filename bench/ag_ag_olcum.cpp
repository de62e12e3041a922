// Meshes the bracket fixture (200 x 60 x 20 with three holes, a boss and fillets) at several edge
// lengths; prints tetrahedra per second and the smallest dihedral angle of the volume mesher alone
// and of the whole pipeline (with local refinement, without the projection), best of several runs.
// Usage: ag_ag_olcum [kosebent.step [runs]]   (default: the fixture folder of this build, 3 runs)
#include <Eigen/Geometry>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/temel/platform.h"

using namespace kmq;
using namespace kmq::ag;

namespace {

// Smallest dihedral angle (degrees) of the corner tetrahedra.
double en_kucuk_dihedral(const Noktalar& p, const Tet4& t) {
  double en = 180.0;
  const int karsi[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};  // edges 01 02 03 12 13 23
  for (Eigen::Index e = 0; e < t.rows(); ++e) {
    Nokta3 x[4];
    for (int i = 0; i < 4; ++i) x[i] = p.row(t(e, i));
    Nokta3 n[4];  // outward normal of the face opposite corner i
    for (int i = 0; i < 4; ++i) {
      const Nokta3 &a = x[(i + 1) % 4], &b = x[(i + 2) % 4], &c = x[(i + 3) % 4];
      Nokta3 m = (b - a).cross(c - a);
      if (m.dot(x[i] - a) > 0) m = -m;
      n[i] = m.normalized();
    }
    for (const auto& k : karsi) {
      double c = std::clamp(-n[k[0]].dot(n[k[1]]), -1.0, 1.0);
      en = std::min(en, std::acos(c) * 180.0 / M_PI);
    }
  }
  return en;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path yol = argc > 1
                                  ? std::filesystem::path(argv[1])
                                  : platform::calistirilabilir_klasoru() / ".." / "tests" / "fikstur" / "kosebent.step";
  const int tekrar = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;  // best of this many runs
  Kati kati = step_oku(yol)[0];
  aglayiciyi_baslat();
  std::printf("kosebent: hacim %.1f mm3, %zu yuz; en iyi %d kosu\n", kati.hacim, kati.yuzler.size(), tekrar);
  std::printf("%6s %10s %8s %12s %9s | %10s %8s %12s %9s %10s\n", "kenar", "dortyuzlu", "hacim_s", "dortyuzlu/s",
              "en_kucuk", "dortyuzlu", "ag_kur_s", "dortyuzlu/s", "en_kucuk", "hacim_fark");
  std::printf("%6s %42s | %s\n", "", "hacim_agi (inceltmesiz)", "ag_kur (inceltmeli, izdusumsuz)");
  for (double kenar : {5.0, 3.5, 2.5, 2.0, 1.5}) {
    double s = 1e300, s2 = 1e300;
    HacimAgi h;
    Ag ag;
    for (int r = 0; r < tekrar; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      HacimAgi h1 = hacim_agi(kati, kenar, zarf(kenar, kati.kosegen()));
      double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (d < s) {
        s = d;
        h = std::move(h1);
      }
      AgAyarlari ayar;
      ayar.izdusum = false;  // straight-sided pipeline
      ayar.kenar = kenar;
      auto t1 = std::chrono::steady_clock::now();
      Ag a1 = ag_kur(kati, ayar);
      double d2 = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
      if (d2 < s2) {
        s2 = d2;
        ag = std::move(a1);
      }
    }
    Tet4 kose_tet = ag.tet10.leftCols(4);
    std::printf(
        "%6.2f %10ld %8.3f %12.0f %9.2f | %10ld %8.3f %12.0f %9.2f %10.5f\n", kenar, static_cast<long>(h.tet.rows()), s,
        static_cast<double>(h.tet.rows()) / s, en_kucuk_dihedral(h.kose, h.tet), static_cast<long>(ag.tet10.rows()), s2,
        static_cast<double>(ag.tet10.rows()) / s2, en_kucuk_dihedral(ag.dugum, kose_tet), ag.hacim / kati.hacim - 1.0);
  }
  return 0;
}
