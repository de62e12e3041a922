// Inner steps shared by the mesher's files (ucgenleme.cpp, yuz_esleme.cpp, inceltme.cpp, hacim_agi.cpp,
// ag_dosyasi.cpp, ag.cpp, ortam_arizasi.cpp, yuzey_kesisimi.cpp); not part of the module's contract.
// The STEP reader's are in cad_ic.h.
#pragma once
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <parallel/algorithm>
#include <string>
#include <vector>

#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/nokta_agaci.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag::ortak {

inline std::string tam_metni(int64_t x) { return metin::tam(x); }

// Nearest integer (ties to even) as plain decimal digits; "0" also for a negative zero.
inline std::string yuvarla_metni(double v) {
  const double r = std::nearbyint(v);
  return r == 0.0 ? "0" : metin::f(r, 0);
}

using Agac = NoktaAgaci;

// The samples of the CAD triangulation and their tree, the part of face matching that does not
// depend on the volume mesh (built while the volume mesher runs). esle may be called from several
// threads at once; the instance does not move (the tree points into its samples).
class YuzEsleyici {
 public:
  // aralik: one spacing (size 1) or one per triangle of F.
  YuzEsleyici(const Noktalar& V, const Ucgenler& F, const Vektor& aralik);
  YuzEsleyici(const YuzEsleyici&) = delete;
  YuzEsleyici& operator=(const YuzEsleyici&) = delete;
  // yuz_esle of the boundary triangles against the V, F, Y the instance was built from.
  TamVektor esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                 int64_t aday = 12) const;

 private:
  Ornekler o_;
  double pay_ = 0.0;
  NoktaKumesi kume_;
  std::unique_ptr<Agac> agac_;
};

// Row-wise unique of integer key rows (three columns) in ascending lexicographic order: the
// first occurrence of each distinct row, the inverse index and the counts.
template <int C>
void satir_tekil(const TamMatris<C>& anahtar, std::vector<int64_t>& ilk, std::vector<int64_t>& ters,
                 std::vector<int64_t>* sayi = nullptr) {
  static_assert(C == 3);
  const int64_t n = anahtar.rows();
  ilk.clear();
  ters.assign(n, -1);
  if (sayi) sayi->clear();
  // Sorted (key, row) pairs; ties keep the row order. The parallel sort pays off only on large
  // arrays; on small ones its thread start-up and waiting cost more than the sort.
  auto sirala = [n](auto& v) {
    if (n >= (1 << 19))
      __gnu_parallel::sort(v.begin(), v.end());
    else
      std::sort(v.begin(), v.end());
  };
  auto topla = [&](auto& v, auto ayni) {
    for (int64_t i = 0; i < n; ++i) {
      if (i == 0 || !ayni(v[i - 1], v[i])) {
        ilk.push_back(static_cast<int64_t>(v[i].back()));
        if (sayi) sayi->push_back(0);
      }
      ters[static_cast<size_t>(v[i].back())] = static_cast<int64_t>(ilk.size()) - 1;
      if (sayi) ++sayi->back();
    }
  };
  // Keys of 21 bits each (node numbers of meshes up to two million nodes) pack into one word
  // whose order is the lexicographic order of the rows.
  const bool kucuk = n > 0 && anahtar.minCoeff() >= 0 && anahtar.maxCoeff() < (int64_t{1} << 21);
  if (kucuk) {
    std::vector<std::array<uint64_t, 2>> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
      v[i] = {(static_cast<uint64_t>(anahtar(i, 0)) << 42) | (static_cast<uint64_t>(anahtar(i, 1)) << 21) |
                  static_cast<uint64_t>(anahtar(i, 2)),
              static_cast<uint64_t>(i)};
    sirala(v);
    topla(v, [](const auto& a, const auto& b) { return a[0] == b[0]; });
  } else {
    std::vector<std::array<int64_t, 4>> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) v[i] = {anahtar(i, 0), anahtar(i, 1), anahtar(i, 2), i};
    sirala(v);
    topla(v, [](const auto& a, const auto& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; });
  }
}

inline void kenar_denetle(double kenar) {
  if (!(std::isfinite(kenar) && kenar > 0.0))
    throw AgHatasi("Eleman kenarı sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(kenar) + " mm).");
}
inline void zarf_denetle(double epsilon) {
  if (!(std::isfinite(epsilon) && epsilon > 0.0))
    throw AgHatasi("Zarf sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(epsilon) + ").");
}

#ifdef KMQ_TEST_KANCALARI
// Test builds: the meshing child's fault named in the environment (ortam_arizasi.cpp); empty when none is.
std::function<void(int deneme)> ortamdaki_cocuk_arizasi();
#endif

// Determinant of a tetrahedron's corner edges from p[0] (six times its signed volume).
double kose_det(const std::array<const double*, 4>& p);

// True when a tetrahedron is a sliver: the determinant of its corners (six times its volume) is
// below 1e-9 times the cube of its longest edge (0.71 for the regular one). Its size does not
// count, only its shape.
bool yassi_dortyuzlu(const std::array<const double*, 4>& p);

// What a closed surface mesh shows of a boundary that no volume mesh can fill (yuzey_kesisimi.cpp).
struct YuzeyKusuru {
  std::vector<int> kesisen;      // surfaces of triangles that cross a triangle they share no node with
  std::vector<int> katlanan;     // surfaces of triangles folded onto a neighbour across their common edge
  std::optional<double> kivrim;  // the smallest angle between such neighbours (degrees)
};

// xyz: 3 coordinates a node; ucgen: 3 node indices a triangle; yuzey: each triangle's surface.
// Folded: the angle between two triangles at their common edge below katlanma_acisi (degrees).
YuzeyKusuru yuzey_kusuru(const std::vector<double>& xyz, const std::vector<int64_t>& ucgen,
                         const std::vector<int>& yuzey, double katlanma_acisi);

}  // namespace kmq::ag::ortak

namespace kmq::ag {

// Fingerprint texts: the nearest integer (ties to even) of c * 1e7 / of c / q, as decimal texts
// ("0" for -0).
std::array<std::string, 3> normal_metinleri(const std::array<double, 3>& normal);
std::array<std::string, 3> merkez_metinleri(const std::array<double, 3>& merkez, double q);

// Samples of the triangles (V, F) at the spacing aralik: one value (size 1) or one per triangle. (_ornekler)
Ornekler yuzey_ornekleri(const Noktalar& V, const Ucgenler& F, const Vektor& aralik);
Ornekler yuzey_ornekleri(const Noktalar& V, const Ucgenler& F, double aralik);
// Point sources of the refined faces: every node of a face of hedefler (faces Y of the triangles
// F) with that face's target edge, then the points of ek. (_hedefler)
Kaynak hedef_kaynaklari(const Noktalar& V, const Ucgenler& F, const TamVektor& Y, const YuzHedefleri& hedefler,
                        const std::optional<Kaynak>& ek = std::nullopt);

}  // namespace kmq::ag
