// Faults of a closed surface mesh that no volume mesh can fill: triangles that cross one another,
// and neighbours folded onto each other across their common edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include <Eigen/Geometry>

#include "kmq/ag/ag_ic.h"

namespace kmq::ag::ortak {

namespace {

// A crossing is counted only where it stands clear of the round-off: a point off a plane by more
// than KESISIM_PAYI of the segment's length, inside a triangle by more than KESISIM_PAYI of its
// size. Touching and coplanar triangles are left to the volume mesher.
constexpr double KESISIM_PAYI = 1e-9;
// Triangles in a leaf of the box tree.
constexpr int YAPRAK = 4;
// Pairs of subtrees handed to the threads, at least.
constexpr size_t GOREV = 4096;

struct Kutu {
  Nokta3 alt, ust;
  bool ayri(const Kutu& b) const { return (alt.array() > b.ust.array()).any() || (b.alt.array() > ust.array()).any(); }
};

class Kesisim {
 public:
  Kesisim(const std::vector<double>& xyz, const std::vector<int64_t>& ucgen) : xyz_(xyz), u_(ucgen) {
    const size_t n = ucgen.size() / 3;
    kutu_.resize(n);
    sira_.resize(n);
    for (size_t t = 0; t < n; ++t) {
      kutu_[t] = {nokta(t, 0), nokta(t, 0)};
      for (int c = 1; c < 3; ++c) {
        kutu_[t].alt = kutu_[t].alt.cwiseMin(nokta(t, c));
        kutu_[t].ust = kutu_[t].ust.cwiseMax(nokta(t, c));
      }
      sira_[t] = static_cast<int64_t>(t);
    }
    if (n > 0) kur(0, static_cast<int64_t>(n));
  }

  // Pairs of triangles that cross (each pair once). The pairs of subtrees down to some thousand
  // are walked on the threads.
  std::vector<std::pair<int64_t, int64_t>> ciftler() const {
    std::vector<std::pair<int64_t, int64_t>> gorev, sonraki;
    if (!agac_.empty()) gorev.emplace_back(0, 0);
    while (!gorev.empty() && gorev.size() < GOREV) {
      sonraki.clear();
      bool acildi = false;
      for (const auto& [a, b] : gorev) {
        const Dugum& A = agac_[static_cast<size_t>(a)];
        const Dugum& B = agac_[static_cast<size_t>(b)];
        if (A.k.ayri(B.k)) continue;
        if (A.sol < 0 && B.sol < 0) {
          sonraki.emplace_back(a, b);
        } else if (a == b) {
          sonraki.insert(sonraki.end(), {{A.sol, A.sol}, {A.sag, A.sag}, {A.sol, A.sag}});
          acildi = true;
        } else if (ac(A, B)) {
          sonraki.insert(sonraki.end(), {{A.sol, b}, {A.sag, b}});
          acildi = true;
        } else {
          sonraki.insert(sonraki.end(), {{a, B.sol}, {a, B.sag}});
          acildi = true;
        }
      }
      gorev.swap(sonraki);
      if (!acildi) break;
    }
    std::vector<std::pair<int64_t, int64_t>> cift;
#pragma omp parallel
    {
      std::vector<std::pair<int64_t, int64_t>> yerel;
#pragma omp for schedule(dynamic, 16) nowait
      for (size_t g = 0; g < gorev.size(); ++g) gez(gorev[g].first, gorev[g].second, yerel);
#pragma omp critical
      cift.insert(cift.end(), yerel.begin(), yerel.end());
    }
    return cift;
  }

 private:
  struct Dugum {
    Kutu k;
    int64_t sol = -1, sag = -1;  // children; a leaf has none
    int64_t ilk = 0, son = 0;    // a leaf's triangles: sira_[ilk, son)
  };

  Nokta3 nokta(size_t t, int c) const {
    const size_t i = static_cast<size_t>(u_[3 * t + static_cast<size_t>(c)]);
    return {xyz_[3 * i], xyz_[3 * i + 1], xyz_[3 * i + 2]};
  }

  int64_t kur(int64_t ilk, int64_t son) {
    const int64_t d = static_cast<int64_t>(agac_.size());
    agac_.emplace_back();
    Kutu k = kutu_[static_cast<size_t>(sira_[static_cast<size_t>(ilk)])];
    for (int64_t i = ilk + 1; i < son; ++i) {
      const Kutu& b = kutu_[static_cast<size_t>(sira_[static_cast<size_t>(i)])];
      k.alt = k.alt.cwiseMin(b.alt);
      k.ust = k.ust.cwiseMax(b.ust);
    }
    agac_[static_cast<size_t>(d)].k = k;
    if (son - ilk <= YAPRAK) {
      agac_[static_cast<size_t>(d)].ilk = ilk;
      agac_[static_cast<size_t>(d)].son = son;
      return d;
    }
    int eksen = 0;
    (k.ust - k.alt).maxCoeff(&eksen);
    const int64_t orta = (ilk + son) / 2;
    auto merkez = [&](int64_t t) {
      const Kutu& b = kutu_[static_cast<size_t>(t)];
      return b.alt[eksen] + b.ust[eksen];
    };
    std::nth_element(sira_.begin() + ilk, sira_.begin() + orta, sira_.begin() + son,
                     [&](int64_t a, int64_t b) { return merkez(a) < merkez(b); });
    const int64_t sol = kur(ilk, orta);
    const int64_t sag = kur(orta, son);
    agac_[static_cast<size_t>(d)].sol = sol;
    agac_[static_cast<size_t>(d)].sag = sag;
    return d;
  }

  // Whether the pair of subtrees opens A (the larger, or the one not a leaf) rather than B.
  static bool ac(const Dugum& A, const Dugum& B) {
    return A.sol >= 0 && (B.sol < 0 || (A.k.ust - A.k.alt).squaredNorm() >= (B.k.ust - B.k.alt).squaredNorm());
  }

  void gez(int64_t a, int64_t b, std::vector<std::pair<int64_t, int64_t>>& cift) const {
    const Dugum& A = agac_[static_cast<size_t>(a)];
    const Dugum& B = agac_[static_cast<size_t>(b)];
    if (A.k.ayri(B.k)) return;
    if (A.sol < 0 && B.sol < 0) {
      for (int64_t i = A.ilk; i < A.son; ++i)
        for (int64_t j = a == b ? i + 1 : B.ilk; j < B.son; ++j)
          if (kesisir(sira_[static_cast<size_t>(i)], sira_[static_cast<size_t>(j)]))
            cift.emplace_back(sira_[static_cast<size_t>(i)], sira_[static_cast<size_t>(j)]);
      return;
    }
    if (a == b) {
      gez(A.sol, A.sol, cift);
      gez(A.sag, A.sag, cift);
      gez(A.sol, A.sag, cift);
    } else if (ac(A, B)) {
      gez(A.sol, b, cift);
      gez(A.sag, b, cift);
    } else {
      gez(a, B.sol, cift);
      gez(a, B.sag, cift);
    }
  }

  // Whether triangles s and t, sharing no node, cross.
  bool kesisir(int64_t s, int64_t t) const {
    const size_t i = static_cast<size_t>(s), j = static_cast<size_t>(t);
    if (kutu_[i].ayri(kutu_[j])) return false;
    for (size_t a = 0; a < 3; ++a)
      for (size_t b = 0; b < 3; ++b)
        if (u_[3 * i + a] == u_[3 * j + b]) return false;
    const std::array<Nokta3, 3> P{nokta(i, 0), nokta(i, 1), nokta(i, 2)};
    const std::array<Nokta3, 3> Q{nokta(j, 0), nokta(j, 1), nokta(j, 2)};
    for (int c = 0; c < 3; ++c)
      if (keser(P[c], P[(c + 1) % 3], Q) || keser(Q[c], Q[(c + 1) % 3], P)) return true;
    return false;
  }

  // Whether segment pq passes through the inside of triangle T, clear of its plane and its edges.
  static bool keser(const Nokta3& p, const Nokta3& q, const std::array<Nokta3, 3>& T) {
    const Nokta3 n = (T[1] - T[0]).cross(T[2] - T[0]);
    const double nn = n.norm(), l = (q - p).norm();
    if (!(nn > 0.0) || !(l > 0.0)) return false;
    const double dp = n.dot(p - T[0]), dq = n.dot(q - T[0]);
    const double pay = KESISIM_PAYI * nn * l;
    if (!((dp > pay && dq < -pay) || (dp < -pay && dq > pay))) return false;
    const Nokta3 x = p + (q - p) * (dp / (dp - dq));
    const double ic = KESISIM_PAYI * nn * nn;
    for (int c = 0; c < 3; ++c)
      if (!((T[(c + 1) % 3] - T[c]).cross(x - T[c]).dot(n) > ic)) return false;
    return true;
  }

  const std::vector<double>& xyz_;
  const std::vector<int64_t>& u_;
  std::vector<Kutu> kutu_;
  std::vector<int64_t> sira_;
  std::vector<Dugum> agac_;
};

void tekille(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

YuzeyKusuru yuzey_kusuru(const std::vector<double>& xyz, const std::vector<int64_t>& ucgen,
                         const std::vector<int>& yuzey, double katlanma_acisi) {
  YuzeyKusuru k;
  for (const auto& [s, t] : Kesisim(xyz, ucgen).ciftler()) {
    k.kesisen.push_back(yuzey[static_cast<size_t>(s)]);
    k.kesisen.push_back(yuzey[static_cast<size_t>(t)]);
  }
  tekille(k.kesisen);
  // The mesh edges, each with its triangle and that triangle's opposite corner, sorted by edge.
  auto nokta = [&](int64_t i) {
    const size_t n = static_cast<size_t>(i);
    return Nokta3(xyz[3 * n], xyz[3 * n + 1], xyz[3 * n + 2]);
  };
  const size_t n = ucgen.size() / 3;
  std::vector<std::array<int64_t, 4>> kenar(3 * n);
  for (size_t t = 0; t < n; ++t)
    for (size_t c = 0; c < 3; ++c) {
      const int64_t p = ucgen[3 * t + c], q = ucgen[3 * t + (c + 1) % 3];
      kenar[3 * t + c] = {std::min(p, q), std::max(p, q), static_cast<int64_t>(t), ucgen[3 * t + (c + 2) % 3]};
    }
  std::sort(kenar.begin(), kenar.end());
  for (size_t a = 0; a < kenar.size();) {
    size_t b = a + 1;
    while (b < kenar.size() && kenar[b][0] == kenar[a][0] && kenar[b][1] == kenar[a][1]) ++b;
    const Nokta3 p = nokta(kenar[a][0]);
    const Nokta3 e = (nokta(kenar[a][1]) - p).normalized();
    for (size_t i = a; i < b; ++i)
      for (size_t j = i + 1; j < b; ++j) {
        Nokta3 r = nokta(kenar[i][3]) - p, s = nokta(kenar[j][3]) - p;
        r -= r.dot(e) * e;
        s -= s.dot(e) * e;
        if (!(r.norm() > 0.0 && s.norm() > 0.0)) continue;
        const double aci = std::atan2(r.cross(s).norm(), r.dot(s)) * 180.0 / std::numbers::pi;
        if (!(aci < katlanma_acisi)) continue;
        k.katlanan.push_back(yuzey[static_cast<size_t>(kenar[i][2])]);
        k.katlanan.push_back(yuzey[static_cast<size_t>(kenar[j][2])]);
        if (!k.kivrim || aci < *k.kivrim) k.kivrim = aci;
      }
    a = b;
  }
  tekille(k.katlanan);
  return k;
}

}  // namespace kmq::ag::ortak
