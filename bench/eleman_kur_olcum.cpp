// Times the TET10 kernel on a structured box of about 100 000 tetrahedra:
// TET10 construction, stiffness and mass assembly, geometric stiffness and nodal stresses;
// then repeated assemblies of a smaller mesh and calls on a single element.
#include "kmq/ag/eleman.h"
#include "tests/kuhn_kutusu.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

using namespace kmq;
using namespace kmq::eleman;

namespace {

std::string sayi(double x, int basamak = 3) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, x, std::chars_format::fixed, basamak);
  return std::string(b, r.ptr);
}

void yaz(const std::string& s) { std::fputs((s + "\n").c_str(), stdout); }

double simdi() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  int nx = 26, ny = 26, nz = 25;  // 6 * 26 * 26 * 25 = 101 400 tetrahedra
  if (argc == 4) {
    nx = std::stoi(argv[1]);
    ny = std::stoi(argv[2]);
    nz = std::stoi(argv[3]);
  }
  const test::KoseAgi kutu = test::kuhn_kutusu(nx, ny, nz, 2.0 * nx, 2.0 * ny, 2.0 * nz, false);
  const Noktalar& kose = kutu.kose;
  const Tet4& tet = kutu.tet;

  double t0 = simdi();
  Tet10Ag ag = tet10_yap(kose, tet);
  const double t_yap = simdi() - t0;
  yaz("elemanlar: " + std::to_string(ag.tet10.rows()) + ", dugumler: " + std::to_string(ag.dugum.rows()) +
      ", serbestlik: " + std::to_string(3 * ag.dugum.rows()));
  yaz("tet10_yap: " + sayi(t_yap) + " s");

  t0 = simdi();
  KurSonucu s = kur(ag.dugum, ag.tet10, 210000.0, 0.3, 7.85e-9);
  yaz("kur (K ve M, duz): " + sayi(simdi() - t0) + " s, K sifir olmayan: " + std::to_string(s.K.nonZeros()) +
      ", M sifir olmayan: " + std::to_string(s.M.nonZeros()));

  // The same mesh with every mid-edge node moved slightly: curved mass and volumes.
  for (int64_t p = kose.rows(); p < ag.dugum.rows(); ++p) ag.dugum(p, 2) += 0.01 * std::sin(ag.dugum(p, 0));
  t0 = simdi();
  s = kur(ag.dugum, ag.tet10, 210000.0, 0.3, 7.85e-9);
  yaz("kur (K ve M, egri): " + sayi(simdi() - t0) + " s");

  Vektor u(3 * ag.dugum.rows());
  for (Eigen::Index i = 0; i < u.size(); ++i) u[i] = 1e-3 * std::sin(0.001 * i);
  t0 = simdi();
  Seyrek KG = geometrik_katilik(ag.dugum, ag.tet10, u, 210000.0, 0.3);
  yaz("geometrik_katilik: " + sayi(simdi() - t0) + " s");
  t0 = simdi();
  DugumGerilmesi g = dugum_gerilmesi(ag.dugum, ag.tet10, u, 210000.0, 0.3);
  yaz("dugum_gerilmesi: " + sayi(simdi() - t0) + " s");

  // Back to back: repeated assemblies of a smaller mesh (idle threads of one call must not
  // slow down the next).
  const Tet10 parca = ag.tet10.topRows(12000);
  std::string ardisik;
  for (int i = 0; i < 6; ++i) {
    t0 = simdi();
    kur(ag.dugum, parca, 210000.0, 0.3, 7.85e-9);
    ardisik += (i ? ", " : "") + sayi(simdi() - t0);
  }
  yaz("kur 12000 eleman, art arda: " + ardisik + " s");

  // One curved element: small inputs stay on the calling thread.
  Noktalar k1(4, 3);
  k1 << 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1;
  Tet4 t1(1, 4);
  t1 << 0, 1, 2, 3;
  Tet10Ag tek = tet10_yap(k1, t1);
  tek.dugum(4, 2) += 0.05;
  const Vektor isaret = yon_isareti(tek.dugum, tek.tet10);
  double enk = 0;
  t0 = simdi();
  for (int i = 0; i < 1000; ++i) enk += en_kucuk_jakobiyen(tek.dugum, tek.tet10, isaret)[0];
  const double t_ekj = (simdi() - t0) / 1000;
  t0 = simdi();
  for (int i = 0; i < 1000; ++i) kur(tek.dugum, tek.tet10, 210000.0, 0.3, 7.85e-9);
  const double t_kur = (simdi() - t0) / 1000;
  yaz("tek eleman: en_kucuk_jakobiyen " + sayi(1e6 * t_ekj, 1) + " us, kur " + sayi(1e6 * t_kur, 1) +
      " us (cagri basina)");
  return KG.nonZeros() > 0 && g.s.rows() > 0 && enk > 0 ? 0 : 1;
}
