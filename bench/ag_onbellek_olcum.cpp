// Times the check of a mesh cache against its solid next to the meshing it saves, and prints the
// measures the check holds against its limits for a sound mesh of the part.
// Usage: ag_onbellek_olcum part.step [edge [solid number [incelt 0|1]]]   (edge 0: automatic)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/yuz_esleme.h"

using namespace kmq;

// Meshes one solid of a STEP file with projection, then times ag_uyusmazligi on that mesh and,
// separately, the oturma measures behind the printed figures. The mesh stays in memory and never
// passes through a cache file here. One start point, t0, is reset before each timed stage, so code
// added between a reset and its reading is counted in that stage. The exit code is 0 when neden is
// empty, 1 when it gives a reason and 2 when the part is missing.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "kullanım: ag_onbellek_olcum parça.step [kenar [katı no [incelt 0|1]]]\n");
    return 2;
  }
  const double kenar = argc > 2 ? std::stod(argv[2]) : 0.0;
  const size_t no = argc > 3 ? std::stoul(argv[3]) : 1;
  const bool incelt = argc > 4 ? std::string(argv[4]) != "0" : true;
  // Solids are numbered from 1 on the command line. A 0 wraps to the largest size_t, so at()
  // throws for it just as for a number past the last solid.
  const ag::Kati kati = ag::step_oku(argv[1]).at(no - 1);
  ag::AgAyarlari ayar;
  if (kenar > 0) ayar.kenar = kenar;
  ayar.incelt = incelt;
  auto t0 = std::chrono::steady_clock::now();
  const ag::Ag a = izdusum::oturtulmus_ag(kati, ayar);
  const double ag_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t0 = std::chrono::steady_clock::now();
  const std::string neden = ag::ag_uyusmazligi(a, kati);
  const double denetim_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t0 = std::chrono::steady_clock::now();
  // The CAD geometry is built inside the timed span, so oturma_s includes its construction.
  izdusum::CadGeometri geo(kati);
  const izdusum::Oturma o = izdusum::oturma(a, geo);
  const double oturma_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::vector<double> boy;
  // Six corner-to-corner edges per element; an edge shared by several elements enters once for
  // each.
  for (Eigen::Index i = 0; i < a.tet10.rows(); ++i)
    for (int p = 0; p < 4; ++p)
      for (int q = p + 1; q < 4; ++q) boy.push_back((a.dugum.row(a.tet10(i, p)) - a.dugum.row(a.tet10(i, q))).norm());
  std::sort(boy.begin(), boy.end());
  // The index is rounded down: with 6 lengths, 0.5 reads index 2 and 0.99 index 4. It needs boy
  // sorted and not empty.
  auto yuzdelik = [&](double f) { return boy[static_cast<size_t>(f * static_cast<double>(boy.size() - 1))] / a.kenar; };
  std::printf(
      "%s katı %zu kenar %.3g incelt %d: %ld eleman, %ld sınır üçgeni; ağ %.2f s, denetim %.3f s (%s; CAD'e oturma "
      "%.3f s)\n"
      "  orta oranı %.3g, köşe dışı %ld / %ld, köşe %.3g mm, orta %.3g mm (izdüşüm %s %.3g / %.3g mm, atlanan %ld, "
      "geri %ld)\n"
      "  kenar yüzdelik 50 %.3f, 99 %.3f; hacim farkı %.2e; inceltme %zu yüz\n",
      argv[1], no, a.kenar, incelt ? 1 : 0, static_cast<long>(a.tet10.rows()), static_cast<long>(a.sinir.rows()), ag_s,
      denetim_s, neden.empty() ? "uyar" : neden.c_str(), oturma_s, o.orta_orani, static_cast<long>(o.kose_disi),
      static_cast<long>(o.kose), o.en_buyuk_kose_mm, o.en_buyuk_orta_mm,
      a.izdusum ? (a.izdusum->geri_alindi() ? "geri" : "var") : "yok", a.izdusum ? a.izdusum->en_buyuk_kose_mm : 0.0,
      a.izdusum ? a.izdusum->en_buyuk_orta_mm : 0.0, static_cast<long>(a.izdusum ? a.izdusum->atlanan : 0),
      static_cast<long>(a.izdusum ? a.izdusum->geri_alinan : 0), yuzdelik(0.5), yuzdelik(0.99),
      a.hacim / eleman::hacimler(a.dugum, a.tet10).sum() - 1.0, a.inceltme.size());
  return neden.empty() ? 0 : 1;
}
