// Tightening-torque table after VDI 2230: formulas and the rows of the shipped table.
#include "araclar/civata_tork.h"

#include <array>
#include <cmath>
#include <utility>

namespace kmq::tork_uret {

namespace {

// One row per metric size, lengths in mm. A 0.0 in dw_imbus marks a size without a socket head;
// d_w() turns it into an absent value and tablo() then writes no row for it.
struct Boyut {
  int d;
  double P;
  double dh;         // ISO 273 medium
  double dw_alti;    // ISO 4017 / 4014, d_w min (grade A to M24, B above)
  double dw_imbus;   // ISO 4762, d_w min; 0 = not made
  double dw_somun;   // ISO 4032, d_w min
};

// The order here is the order of the rows in tablo(). The count in the type must follow the rows:
// with fewer initialisers the rest would be zero-filled sizes.
constexpr std::array<Boyut, 17> BOYUTLAR{{
    {3, 0.5, 3.4, 4.57, 5.07, 4.6},
    {4, 0.7, 4.5, 5.88, 6.53, 5.9},
    {5, 0.8, 5.5, 6.88, 8.03, 6.9},
    {6, 1.0, 6.6, 8.88, 9.38, 8.9},
    {8, 1.25, 9.0, 11.63, 12.33, 11.6},
    {10, 1.5, 11.0, 14.63, 15.33, 14.6},
    {12, 1.75, 13.5, 16.63, 17.23, 16.6},
    {14, 2.0, 15.5, 19.64, 20.17, 19.6},
    {16, 2.0, 17.5, 22.49, 23.17, 22.5},
    {18, 2.5, 20.0, 25.34, 0.0, 24.9},
    {20, 2.5, 22.0, 28.19, 28.87, 27.7},
    {22, 2.5, 24.0, 31.71, 0.0, 31.4},
    {24, 3.0, 26.0, 33.61, 34.81, 33.3},
    {27, 3.0, 30.0, 38.0, 0.0, 38.0},
    {30, 3.5, 33.0, 42.75, 43.61, 42.8},
    {33, 3.5, 36.0, 46.55, 0.0, 46.6},
    {36, 4.0, 39.0, 51.11, 52.54, 51.1},
}};

constexpr std::array<const char*, 3> SINIFLAR{"8.8", "10.9", "12.9"};
constexpr std::array<double, 7> MULAR{0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.24};
constexpr std::array<const char*, 3> BASLAR{"alti_kose", "imbus", "somun"};

// The pointer leads into the constant table and stays valid for the whole run; a size that is not
// listed gives null.
const Boyut* boyut(int d) {
  for (const Boyut& b : BOYUTLAR)
    if (b.d == d) return &b;
  return nullptr;
}

// Rounds to the nearest multiple of adim; in the default rounding mode ties go to the even
// multiple, so 2.5 at step 1.0 gives 2.0.
double yuvarla(double x, double adim) { return std::nearbyint(x / adim) * adim; }

}  // namespace

// For M10 x 1.5 with Rp02 640, mu 0.12 and D_Km 12.815: A_s is about 57.99 mm², F_M about 29 603 N
// and M_A about 48 463 N·mm.
Sonuc hesapla(double d, double P, double Rp02, double mu, double D_Km) {
  Sonuc s;
  s.d2 = d - 0.649519 * P;
  s.d3 = d - 1.226869 * P;
  const double d0 = (s.d2 + s.d3) / 2.0;
  s.A_s = M_PI / 4.0 * d0 * d0;
  // Equivalent stress of tension and thread torsion at NU · R_p0.2.
  const double t = 1.5 * s.d2 / d0 * (P / (M_PI * s.d2) + 1.155 * mu);
  // t is the ratio of torsion to tension stress, so the root is the factor by which torsion raises
  // the equivalent stress; in the M10 example it is about 1.128.
  s.F_M = s.A_s * NU * Rp02 / std::sqrt(1.0 + 3.0 * t * t);
  // The three terms are the thread pitch, the thread friction and the friction under the head.
  s.M_A = s.F_M * (0.16 * P + 0.58 * s.d2 * mu + D_Km / 2.0 * mu);
  return s;
}

double rp02(const std::string& sinif, double d) {
  // The step lies between M16 (640) and M18 (660).
  if (sinif == "8.8") return d <= 16.0 ? 640.0 : 660.0;
  if (sinif == "10.9") return 940.0;
  return 1100.0;   // 12.9
}

std::optional<double> d_w(const std::string& bas, int d) {
  const Boyut* b = boyut(d);
  if (!b) return std::nullopt;
  // A name other than the first two reads the nut column.
  const double w = bas == "alti_kose" ? b->dw_alti : bas == "imbus" ? b->dw_imbus : b->dw_somun;
  if (!(w > 0.0)) return std::nullopt;
  return w;
}

double d_h(int d) {
  const Boyut* b = boyut(d);
  // An unlisted size gives 0.0 here, whereas d_w() gives an absent value.
  return b ? b->dh : 0.0;
}

json::Deger tablo() {
  json::Dizi satirlar;
  // 17 sizes, 3 classes, 7 friction values and 3 heads make 1071 combinations; the 4 sizes without
  // a socket head drop 84 of them, which leaves 987 rows.
  for (const Boyut& b : BOYUTLAR)
    for (const char* sinif : SINIFLAR)
      for (double mu : MULAR)
        for (const char* bas : BASLAR) {
          const std::optional<double> w = d_w(bas, b.d);
          if (!w) continue;
          const double DKm = (*w + b.dh) / 2.0;
          const double Rp = rp02(sinif, b.d);
          const Sonuc s = hesapla(b.d, b.P, Rp, mu, DKm);
          json::Nesne r;
          r.koy("boyut", "M" + std::to_string(b.d));
          r.koy("sinif", sinif);
          r.koy("muG", mu);
          r.koy("bas", bas);
          r.koy("FM_N", yuvarla(s.F_M, 1.0));
          r.koy("MA_Nm", yuvarla(s.M_A / 1000.0, 0.01));
          r.koy("As", yuvarla(s.A_s, 0.001));
          r.koy("Rp02", Rp);
          r.koy("DKm", yuvarla(DKm, 0.001));
          satirlar.emplace_back(std::move(r));
        }
  json::Nesne t;
  t.koy("bicim", "tavrel-tork-1");
  t.koy("kaynak", "VDI 2230 Blatt 1 (2015), Tabelle A1 bağıntıları: ν 0,9, R_p0,2 min ISO 898-1, "
                  "μK = μG, D_Km = (d_w + d_h) / 2 (d_w en küçük, d_h ISO 273 orta)");
  t.koy("satirlar", std::move(satirlar));
  return t;
}

}  // namespace kmq::tork_uret
