// Meshes a pulley made of planar triangles only (a mesh saved as STEP) at default settings and
// prints the time of each stage, the elements and the volume against the polyhedron's.
// Usage: ag_faset_olcum [steps around]   (default 192: 2 688 triangles)
#include <STEPControl_Writer.hxx>

#include <Eigen/Geometry>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <variant>

#include <unistd.h>

#include "kmq/ag/cad.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/izdusum.h"
#include "tests/ag/faset_kasnak.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;
using Saat = std::chrono::steady_clock;

namespace {
// Smallest dihedral angle (degrees) of the corner tetrahedra and how many have one below 5 degrees.
std::pair<double, long> dihedral(const Noktalar& p, const Tet10& t) {
  double en = 180.0;
  long ince = 0;
  // Two faces meet at an edge, each opposite one of the two corners that are not on it: edge 01
  // belongs to faces 2 and 3.
  const int karsi[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};
  for (Eigen::Index e = 0; e < t.rows(); ++e) {
    Nokta3 x[4], n[4];
    // Only the first four of the ten columns are read, so the mid-edge nodes and any curvature are
    // left out.
    for (int i = 0; i < 4; ++i) x[i] = p.row(t(e, i));
    for (int i = 0; i < 4; ++i) {
      const Nokta3 &a = x[(i + 1) % 4], &b = x[(i + 2) % 4], &c = x[(i + 3) % 4];
      Nokta3 m = (b - a).cross(c - a);
      // Turns the normal away from the opposite corner, which makes the result independent of the
      // node order.
      if (m.dot(x[i] - a) > 0) m = -m;
      n[i] = m.normalized();
    }
    double e_en = 180.0;
    // With outward normals the inner angle is the arc cosine of their negated product: a product
    // of 0.5 gives 120 degrees. The clamp keeps rounding from pushing the argument outside the
    // range of acos.
    for (const auto& k : karsi)
      e_en = std::min(e_en, std::acos(std::clamp(-n[k[0]].dot(n[k[1]]), -1.0, 1.0)) * 180.0 / M_PI);
    en = std::min(en, e_en);
    // The test uses the element's own minimum, so an element with several thin edges counts once.
    if (e_en < 5.0) ++ince;
  }
  return {en, ince};
}
}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 3.
  const int m = argc > 1 ? std::max(3, std::atoi(argv[1])) : 192;
  // The process number keeps simultaneous runs from sharing a file.
  const fs::path yol = fs::temp_directory_path() / ("kmq_faset_kasnak_" + std::to_string(::getpid()) + ".step");
  {
    STEPControl_Writer w;
    w.Transfer(test::faset_kasnak(m), STEPControl_AsIs);
    w.Write(yol.string().c_str());
  }
  auto t0 = Saat::now();
  Kati kati = step_oku(yol)[0];
  fs::remove(yol);
  const double oku = std::chrono::duration<double>(Saat::now() - t0).count();
  aglayiciyi_baslat();
  std::printf("faset kasnak: %d ucgen, %zu yuz, okuma %.2f s\n", test::faset_kasnak_ucgenleri(m), kati.yuzler.size(),
              oku);
  auto t1 = Saat::now();
  Ag ag = izdusum::oturtulmus_ag(kati, {});
  const double hepsi = std::chrono::duration<double>(Saat::now() - t1).count();
  // Entries that hold something other than a double are not printed as times.
  for (const auto& [ad, s] : ag.sure.ogeler())
    if (std::holds_alternative<double>(s)) std::printf("  %-12s %8.3f s\n", ad.c_str(), std::get<double>(s));
  std::printf("  %-12s %8.3f s\n", "toplam", hepsi);
  std::printf("eleman %ld, kenar %.3f mm, inceltilen yuz %zu, hacim %.3f (cokyuzlu %.3f, fark %.2e)\n",
              static_cast<long>(ag.tet10.rows()), ag.kenar, ag.inceltme.size(), ag.hacim, test::faset_kasnak_hacmi(m),
              ag.hacim / test::faset_kasnak_hacmi(m) - 1.0);
  const auto [en, ince] = dihedral(ag.dugum, ag.tet10);
  std::printf("en kucuk dihedral %.2f derece, 5 derecenin altinda %ld eleman\n", en, ince);
  return 0;
}
