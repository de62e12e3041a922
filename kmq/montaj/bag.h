// Bonded penalty coupling of an assembly: six-node triangle shape functions and projection,
// the slave sub-point rule, point location in a TET10 mesh, tie rows and bag_kur.
//
// Threads: pure functions on the caller's thread; nothing is kept between calls.
#pragma once
#include <cstdint>
#include <vector>

#include "kmq/cozum/cozucu.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/tipler.h"

namespace kmq::montaj {

using Satir6 = SatirMatris<6>;

// ---------------------------------------------------------------- six-node triangle
struct Izdusum6 {
  Satir6 N;
  Vektor dn;   // normal gap, mm
  Vektor yan;  // lateral overflow, mm
};
// Point i onto triangle i; X holds the six nodes of each triangle as m x 18 (node-major).
Izdusum6 izdusur_ucgene(const Noktalar& P, const SatirMatris<18>& X);

// ---------------------------------------------------------------- sub-points and location
struct AltNoktalar {
  Vektor r, s, w;  // 3 n^2 points, weights sum 1/2
};
AltNoktalar alt_noktalar(int64_t n = N_ALT);

using Lambda = SatirMatris<4>;
SatirMatris<10> tet10_N(const Lambda& lam);

struct TetBulSonucu {
  TamVektor eleman;
  Lambda lam;
  Maske icte;
};
// Nearest k element centroids tried per point; the deepest wins. A flat candidate (singular
// corner system) counts as not containing the point.
TetBulSonucu tet_bul(const Noktalar& dugum, const Tet10& tet10, const Noktalar& P, int64_t k = 16, double pay = 0.001);

// ---------------------------------------------------------------- tie rows
struct BagSatirlari {
  std::vector<std::vector<int64_t>> satir;
  std::vector<std::vector<int64_t>> sutun;
  std::vector<std::vector<double>> deger;
  std::vector<std::vector<double>> agirlik;
  int64_t nq_top = 0;

  // b rows of width k: dugumler and Nsat are b x k (row-major), w has b entries.
  void ekle(const TamMatris<Eigen::Dynamic>& dugumler, const SatirMatris<Eigen::Dynamic>& Nsat, const Vektor& w);
  // (G^T diag(w) G) kron I3, 3n x 3n; zero without rows.
  Seyrek katilik(int64_t n) const;
};

// Bytes per bond sub-point besides its tie row (8 bytes of index and 16 of entry per row place,
// 8 of the stiffness build per place): the projection, the location and their candidates.
inline constexpr double BAG_NOKTA_BAYT = 600.0;
// Upper bound of the memory the bonds take (bytes): every sub-point of the slave faces of the
// touching pairs (either side) and of the nested pairs, as if each were tied.
double bag_bellegi(const Model& m, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice,
                   int64_t n_alt = N_ALT);

struct BagSonucu {
  Seyrek Kp;
  std::vector<BagOzeti> ozetler;
  Maske bag_dugum;
  cozucu::KoleAra ara;  // the wholly tied slave nodes on their masters' elements (each once)
};
// Touching pairs first (slave: the finer mesh), then nested pairs (slave: the record's kole). A nested
// slave point that the touching rule ties to the master's touching faces is not tied again; a
// nested pair left with no point of its own gets no summary, so each interface is bonded once.
BagSonucu bag_kur(const Model& m, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice, double alfa = ALFA,
                  int64_t n_alt = N_ALT, double tol = TOL, double yan_orani = YAN_ORANI);

}  // namespace kmq::montaj
