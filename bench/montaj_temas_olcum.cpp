// Times the steps of the contact search on a STEP assembly (triangulation, touching faces,
// nested solids) and writes the result exactly (areas as repr) so two builds can be compared.
// Usage: montaj_temas_olcum part.step [result.txt]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "kmq/ag/cad.h"
#include "kmq/montaj/temas.h"
#include "kmq/temel/metin.h"
#include "yerlesik.h"

using namespace kmq;

namespace {

double sure(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// Each stage feeds the next: the solids give the surface meshes, and both contact searches reuse
// those meshes, so triangulation is timed only once.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "kullanım: %s parça.step [sonuç.txt]\n", argv[0]);
    return 2;
  }
  auto t0 = std::chrono::steady_clock::now();
  const auto k = ag::step_oku(argv[1]);
  std::printf("okuma: %.2f s, %zu katı\n", sure(t0), k.size());
  t0 = std::chrono::steady_clock::now();
  const auto yuzeyler = montaj::yuzey_aglari(k);
  std::printf("üçgenleme: %.2f s\n", sure(t0));
  t0 = std::chrono::steady_clock::now();
  const auto temaslar = montaj::degen_yuzler(k, yuzeyler);
  std::printf("değen yüzler: %.2f s, %zu çift\n", sure(t0), temaslar.size());
  // Pushes the finished lines out before the nested search starts, even when stdout is a pipe or
  // file.
  std::fflush(stdout);
  t0 = std::chrono::steady_clock::now();
  // The callback reads t0 by reference, so its times count from the start of this search.
  const auto ic = montaj::ic_ice_yuzler(k, yuzeyler, 20, montaj::HACIM_ORANI, [&](const std::string& s) {
    std::printf("  %6.2f s  %s\n", sure(t0), s.c_str());
    std::fflush(stdout);
  });
  std::printf("iç içe: %.2f s, %zu çift, %zu uyarı; tepe %.0f MB\n", sure(t0), ic.kayitlar.size(), ic.uyarilar.size(),
              tepe_mb());
  // The result file is optional; without it the run ends after the timings.
  if (argc < 3) return 0;
  std::ofstream o(argv[2]);
  // Faces are written as solid.face, so "temas 0.4 2.7" means face 4 of 0 against face 7 of 2.
  // Records keep the order the search returned, so a change of order also shows as a difference.
  // No times go into this file.
  for (const auto& [a, alan] : temaslar)
    o << "temas " << a.i << '.' << a.yi << ' ' << a.j << '.' << a.yj << ' ' << metin::kayan(alan) << '\n';
  for (const auto& r : ic.kayitlar) {
    o << "ic_ice kole " << r.kole << " ana " << r.ana << " alan " << metin::kayan(r.alan) << " hacim "
      << metin::kayan(r.hacim) << " yuzler";
    for (int64_t y : r.yuzler) o << ' ' << y;
    o << '\n';
  }
  for (const auto& u : ic.uyarilar) o << "uyari " << u << '\n';
  return 0;
}
