// Choice of the solver path: the predicted time and memory of the direct and the multigrid path,
// and the texts that say how the choice was made.
#include <algorithm>
#include <cmath>
#include <string>

#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/cozucu_ic.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/temel/metin.h"

namespace kmq::cozucu {

using namespace ortak;

namespace {
// The direct path and the multigrid's static part fitted on whole runs of two real parts, the
// bracket and a bonded pair of blocks (0.16 to 0.67 M unknowns, static and with 6 or 10
// frequencies, load 6-16 on 16 threads). Direct path: the factorisation's fixed part, its work units (squared column
// lengths of our estimate) per second and its part per unknown (the library's analysis, the triangle, our estimate); a
// solve's part per unknown (the eigen-solver's own vector work) and the factor bytes it reads per second (forward and
// back: twice the factor); the inner solves of shift-invert for k values (21 for 6, 28 for 10).
constexpr double DOGRUDAN_S = 0.35;
constexpr double DOGRUDAN_ISLEM_HIZI = 2.9e12;
constexpr double DOGRUDAN_SD_S = 7.4e-6;
constexpr double DOGRUDAN_COZUM_SD_S = 2.0e-7;
constexpr double DOGRUDAN_BANT = 6.0e10;
double dogrudan_cozum(int k) { return k > 0 ? std::max(2.0 * k + 1.0, 20.0) + 4.0 : 0.0; }
// Multigrid path: the set-up (fixed and per unknown); a V-cycle of CG (fixed and per unknown),
// 50 of them for a static solution (33 to 38 on single parts, 113 on the bonded blocks); the
// block eigen-solver's V-cycled columns for k values, each with its products and its share of the
// Rayleigh-Ritz step (fixed and per unknown): about 30 per column of the block (18 to 64 on the
// shared real parts, the bracket and the DIN mount with 6, 10 and 30 values, 0.16 to 1.7 M
// unknowns, quiet on 16 cores).
constexpr double COK_IZGARA_KURMA_S = 0.4;
constexpr double COK_IZGARA_KURMA_SD_S = 1.2e-6;
constexpr double COK_IZGARA_V_S = 0.005;
constexpr double COK_IZGARA_V_SD_S = 3.0e-8;
constexpr double COK_IZGARA_STATIK_V = 50.0;
constexpr double COK_IZGARA_BLOK_V_S = 0.005;
constexpr double COK_IZGARA_BLOK_V_SD_S = 4.5e-8;
constexpr double COK_IZGARA_SUTUN_V = 30.0;
double cok_izgara_blok_v(int64_t n, int k) { return k > 0 ? COK_IZGARA_SUTUN_V * blok_sutunu(n, k) : 0.0; }
// The multigrid path's resident peak per unknown on those runs (1.9 to 2.4 KB): what the paths are
// compared by; the memory check before the solution keeps its own, larger budget with margin.
constexpr double COK_IZGARA_TEPE_SD_BAYT = 2300.0;
// What the direct path's runs held resident beside the factor at their peak, per unknown (the
// triangle, the mass, the eigen-solver's vectors, the stress recovery): 1 000 B with a double
// factor (Rotation_Pitch, Art1Body); with a single one the block method's vectors (TEK_BLOK_SD_BAYT
// for each of its columns) take the shift-invert's place beside TEK_YANINDA_SD_BAYT (Art1Body:
// 1 446 B with nine columns).
constexpr double DOGRUDAN_YANINDA_SD_BAYT = 1000.0;
constexpr double TEK_YANINDA_SD_BAYT = 730.0;
constexpr double TEK_BLOK_SD_BAYT = 80.0;
}  // namespace

double dogrudan_yaninda_mb(int64_t n) {
  return static_cast<double>(std::max<int64_t>(n, 0)) * DOGRUDAN_YANINDA_SD_BAYT / 1048576.0;
}

double tek_yaninda_mb(int64_t n, int ozdeger) {
  const double bayt = TEK_YANINDA_SD_BAYT + TEK_BLOK_SD_BAYT * blok_sutunu(n, std::max(ozdeger, 0));
  return static_cast<double>(std::max<int64_t>(n, 0)) * bayt / 1048576.0;
}

YolTahmini yol_tahmini(int64_t n, double carpan_mb, double islem, int ozdeger, double butce_mb, bool tek) {
  const double sd = static_cast<double>(std::max<int64_t>(n, 0));
  const double carpan_bayt = std::max(carpan_mb, 0.0) * 1048576.0;
  YolTahmini y;
  y.dogrudan_s = DOGRUDAN_S + std::max(islem, 0.0) / DOGRUDAN_ISLEM_HIZI + sd * DOGRUDAN_SD_S +
                 (1.0 + dogrudan_cozum(ozdeger)) * (sd * DOGRUDAN_COZUM_SD_S + 2.0 * carpan_bayt / DOGRUDAN_BANT);
  // our estimate lay at 0.74 to 0.88 of the library's figure on three real parts (0.7 to 1.5 M unknowns)
  const double carpan = std::max(carpan_mb, 0.0) * pardiso::KENDI_TAHMIN_PAYI;
  y.dogrudan_mb = carpan + dogrudan_yaninda_mb(n);
  if (tek) y.tek_mb = carpan * pardiso::TEK_CARPAN_PAYI + tek_yaninda_mb(n, ozdeger);
  y.cok_izgara_s = COK_IZGARA_KURMA_S + sd * COK_IZGARA_KURMA_SD_S +
                   COK_IZGARA_STATIK_V * (COK_IZGARA_V_S + sd * COK_IZGARA_V_SD_S) +
                   cok_izgara_blok_v(n, ozdeger) * (COK_IZGARA_BLOK_V_S + sd * COK_IZGARA_BLOK_V_SD_S);
  y.cok_izgara_mb = sd * COK_IZGARA_TEPE_SD_BAYT / 1048576.0;
  y.butce_mb = butce_mb;
  return y;
}

namespace {
std::string mb_metni(double x) { return metin::bin_ayrac(std::max(x, 1.0)); }

std::string butce_metni(const YolTahmini& y) {
  return "doğrudan çözüme ayrılan bellek ~" + mb_metni(y.butce_mb) + " MB, makine belleğinin üçte biri";
}
}  // namespace

std::string ortak::yol_nedeni(const YolTahmini& y) {
  const auto& s = mb_metni;
  std::string r = "PARDISO kullanılmadı: yinelemeli çözüm yeğlendi (tahmin: yinelemeli ~" + s(y.cok_izgara_s) +
                  " s ve ~" + s(y.cok_izgara_mb) + " MB, doğrudan ~" + s(y.dogrudan_s) + " s ve ~" + s(y.dogrudan_mb) +
                  " MB";
  if (std::isfinite(y.tek_mb)) r += ", tek duyarlıklı çarpanla ~" + s(y.tek_mb) + " MB";
  if (!y.sigar() && !y.tek_sigar()) r += "; " + butce_metni(y);
  return r + ")";
}

std::string ortak::tek_nedeni_metni(const YolTahmini& y) {
  return "PARDISO tek duyarlıklı çarpanla: çift duyarlıklı çarpanla ~" + mb_metni(y.dogrudan_mb) + " MB, " +
         butce_metni(y) + "; statik çözüm ve frekanslar çift duyarlıkta düzeltilir";
}

}  // namespace kmq::cozucu
