// Bonded penalty coupling of an assembly.
#include "kmq/montaj/bag.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "kmq/ag/kenarlar.h"
#include "kmq/montaj/montaj_ic.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/nokta_agaci.h"

namespace kmq::montaj {

namespace {

using Agac = NoktaAgaci;

// For every point the c nearest rows of Q, nearest first (n x c).
TamMatris<Eigen::Dynamic> en_yakinlar(const Noktalar& Q, const Noktalar& P, int64_t c) {
  NoktaKumesi kume{&Q};
  Agac agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac.buildIndex();
  TamMatris<Eigen::Dynamic> r(P.rows(), c);
  std::vector<size_t> idx(static_cast<size_t>(c));
  std::vector<double> d(static_cast<size_t>(c));
  for (Eigen::Index i = 0; i < P.rows(); ++i) {
    const double q[3] = {P(i, 0), P(i, 1), P(i, 2)};
    agac.knnSearch(q, static_cast<size_t>(c), idx.data(), d.data());
    for (int64_t s = 0; s < c; ++s) r(i, s) = static_cast<int64_t>(idx[static_cast<size_t>(s)]);
  }
  return r;
}

Nokta3 dugum_kombinasyonu(const Satir6& N, Eigen::Index i, const SatirMatris<18>& X, Eigen::Index t) {
  Nokta3 x = Nokta3::Zero();
  for (int a = 0; a < 6; ++a) x += N(i, a) * Nokta3(X(t, 3 * a), X(t, 3 * a + 1), X(t, 3 * a + 2));
  return x;
}

}  // namespace

// ================================================================ six-node triangle

UcgenN ucgen_N(const Vektor& r, const Vektor& s) {
  const Eigen::Index m = r.size();
  UcgenN u{Satir6(m, 6), Satir6(m, 6), Satir6(m, 6)};
  for (Eigen::Index i = 0; i < m; ++i) {
    const double m1 = r[i], m2 = s[i], m0 = 1.0 - m1 - m2;
    u.N.row(i) << m0 * (2 * m0 - 1), m1 * (2 * m1 - 1), m2 * (2 * m2 - 1), 4 * m0 * m1, 4 * m1 * m2, 4 * m2 * m0;
    u.dr.row(i) << 1 - 4 * m0, 4 * m1 - 1, 0.0, 4 * (m0 - m1), 4 * m2, -4 * m2;
    u.ds.row(i) << 1 - 4 * m0, 0.0, 4 * m2 - 1, -4 * m1, 4 * m1, 4 * (m0 - m2);
  }
  return u;
}

std::pair<Vektor, Vektor> ucgene_kis(const Vektor& r0, const Vektor& s0) {
  Vektor r = r0.cwiseMax(0.0).cwiseMin(1.0), s = s0.cwiseMax(0.0).cwiseMin(1.0);
  for (Eigen::Index i = 0; i < r.size(); ++i) {
    const double t = r[i] + s[i];
    if (t > 1.0) {
      r[i] /= t;
      s[i] /= t;
    }
  }
  return {r, s};
}

Izdusum6 izdusur_ucgene(const Noktalar& P, const SatirMatris<18>& X) {
  const Eigen::Index m = P.rows();
  auto kose = [&](Eigen::Index t, int a) { return Nokta3(X(t, 3 * a), X(t, 3 * a + 1), X(t, 3 * a + 2)); };
  Vektor r(m), s(m);
  for (Eigen::Index i = 0; i < m; ++i) {
    const Nokta3 a = kose(i, 0), ab = kose(i, 1) - a, ac = kose(i, 2) - a, ap = P.row(i).transpose() - a;
    const double d00 = ab.dot(ab), d01 = ab.dot(ac), d11 = ac.dot(ac), d20 = ap.dot(ab), d21 = ap.dot(ac);
    const double den = std::max(d00 * d11 - d01 * d01, 1e-300);
    r[i] = (d11 * d20 - d01 * d21) / den;
    s[i] = (d00 * d21 - d01 * d20) / den;
  }
  for (int adim = 0; adim < 4; ++adim) {
    std::tie(r, s) = ucgene_kis(r, s);
    const UcgenN u = ucgen_N(r, s);
    for (Eigen::Index i = 0; i < m; ++i) {
      const Nokta3 x = dugum_kombinasyonu(u.N, i, X, i), xr = dugum_kombinasyonu(u.dr, i, X, i),
                   xs = dugum_kombinasyonu(u.ds, i, X, i);
      const Nokta3 e = P.row(i).transpose() - x;
      const double g00 = xr.dot(xr), g01 = xr.dot(xs), g11 = xs.dot(xs), h0 = xr.dot(e), h1 = xs.dot(e);
      const double det = std::max(g00 * g11 - g01 * g01, 1e-300);
      r[i] += (g11 * h0 - g01 * h1) / det;
      s[i] += (g00 * h1 - g01 * h0) / det;
    }
  }
  std::tie(r, s) = ucgene_kis(r, s);
  const UcgenN u = ucgen_N(r, s);
  Izdusum6 z{u.N, Vektor(m), Vektor(m)};
  for (Eigen::Index i = 0; i < m; ++i) {
    const Nokta3 x = dugum_kombinasyonu(u.N, i, X, i), xr = dugum_kombinasyonu(u.dr, i, X, i),
                 xs = dugum_kombinasyonu(u.ds, i, X, i);
    Nokta3 n = xr.cross(xs);
    n /= std::max(n.norm(), 1e-300);
    const Nokta3 d = P.row(i).transpose() - x;
    z.dn[i] = std::abs(d.dot(n));
    z.yan[i] = std::sqrt(std::max(d.squaredNorm() - z.dn[i] * z.dn[i], 0.0));
  }
  return z;
}

// ================================================================ sub-points and location

AltNoktalar alt_noktalar(int64_t n) {
  const double h = 1.0 / static_cast<double>(n);
  const double A = 0.6666666666666666, B = 0.16666666666666666;
  const double tablo[3][3] = {{A, B, B}, {B, A, B}, {B, B, A}};
  std::vector<double> r, s, w;
  auto ucgen = [&](std::array<std::pair<int64_t, int64_t>, 3> k) {
    for (const auto& satir : tablo) {
      double rr = 0.0, ss = 0.0;
      for (int c = 0; c < 3; ++c) {
        rr += satir[c] * static_cast<double>(k[c].first) * h;
        ss += satir[c] * static_cast<double>(k[c].second) * h;
      }
      r.push_back(rr);
      s.push_back(ss);
      w.push_back(0.5 * h * h / 3.0);
    }
  };
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j <= n - 1 - i; ++j) {
      ucgen({{{i, j}, {i + 1, j}, {i, j + 1}}});
      if (i + j < n - 1) ucgen({{{i + 1, j}, {i + 1, j + 1}, {i, j + 1}}});
    }
  AltNoktalar a;
  a.r = Eigen::Map<Vektor>(r.data(), static_cast<Eigen::Index>(r.size()));
  a.s = Eigen::Map<Vektor>(s.data(), static_cast<Eigen::Index>(s.size()));
  a.w = Eigen::Map<Vektor>(w.data(), static_cast<Eigen::Index>(w.size()));
  return a;
}

KoleNoktalari kole_noktalari(const ag::Ag& a, const Sinir6& ucgen, const Satir6& Nq, const Satir6& drq,
                             const Satir6& dsq, const Vektor& Wq) {
  const Eigen::Index nt = ucgen.rows(), q = Nq.rows();
  KoleNoktalari k{Noktalar(nt * q, 3), Vektor(nt * q)};
  for (Eigen::Index t = 0; t < nt; ++t)
    for (Eigen::Index j = 0; j < q; ++j) {
      Nokta3 x = Nokta3::Zero(), xr = Nokta3::Zero(), xs = Nokta3::Zero();
      for (int i = 0; i < 6; ++i) {
        const Nokta3 X = a.dugum.row(ucgen(t, i)).transpose();
        x += Nq(j, i) * X;
        xr += drq(j, i) * X;
        xs += dsq(j, i) * X;
      }
      k.x.row(t * q + j) = x.transpose();
      k.dA[t * q + j] = xr.cross(xs).norm() * Wq[j];
    }
  return k;
}

SatirMatris<10> tet10_N(const Lambda& lam) {
  SatirMatris<10> N(lam.rows(), 10);
  for (Eigen::Index p = 0; p < lam.rows(); ++p) {
    for (int i = 0; i < 4; ++i) N(p, i) = lam(p, i) * (2 * lam(p, i) - 1);
    for (int e = 0; e < 6; ++e) N(p, 4 + e) = 4 * lam(p, eleman::KENARLAR[e][0]) * lam(p, eleman::KENARLAR[e][1]);
  }
  return N;
}

TetBulSonucu tet_bul(const Noktalar& dugum, const Tet10& tet10, const Noktalar& P, int64_t k, double pay) {
  const Eigen::Index m = tet10.rows(), n = P.rows();
  Noktalar merkez(m, 3);
  for (Eigen::Index e = 0; e < m; ++e) {
    Nokta3 c = Nokta3::Zero();
    for (int i = 0; i < 4; ++i) c += dugum.row(tet10(e, i)).transpose();
    merkez.row(e) = (c / 4.0).transpose();
  }
  const int64_t kk = std::min<int64_t>(k, m);
  TetBulSonucu r{TamVektor::Zero(n), Lambda::Zero(n, 4), Maske::Constant(n, false)};
  if (kk <= 0) return r;
  const auto aday = en_yakinlar(merkez, P, kk);
  Vektor en_iyi = Vektor::Constant(n, -std::numeric_limits<double>::infinity());
  for (int64_t s = 0; s < kk; ++s)
    for (Eigen::Index i = 0; i < n; ++i) {
      const int64_t e = aday(i, s);
      const Nokta3 T0 = dugum.row(tet10(e, 0)).transpose();
      Eigen::Matrix3d A;
      for (int c = 0; c < 3; ++c) A.col(c) = dugum.row(tet10(e, c + 1)).transpose() - T0;
      const double det = A.determinant();
      if (!(std::abs(det) > 0.0) || !std::isfinite(det)) continue;  // flat element: not containing
      const Nokta3 l = A.partialPivLu().solve(P.row(i).transpose() - T0);
      if (!l.allFinite()) continue;
      const double l0 = 1.0 - l.sum();
      const double mu = std::min({l0, l[0], l[1], l[2]});
      if (mu > en_iyi[i]) {
        en_iyi[i] = mu;
        r.eleman[i] = e;
        r.lam.row(i) << l0, l[0], l[1], l[2];
      }
    }
  for (Eigen::Index i = 0; i < n; ++i) r.icte[i] = en_iyi[i] > -pay;
  return r;
}

// ================================================================ tie rows

void BagSatirlari::ekle(const TamMatris<Eigen::Dynamic>& dugumler, const SatirMatris<Eigen::Dynamic>& Nsat,
                        const Vektor& w) {
  const Eigen::Index b = w.size(), k = Nsat.cols();
  std::vector<int64_t> sa, su;
  std::vector<double> de;
  sa.reserve(static_cast<size_t>(b * k));
  for (Eigen::Index p = 0; p < b; ++p)
    for (Eigen::Index c = 0; c < k; ++c) {
      sa.push_back(nq_top + p);
      su.push_back(dugumler(p, c));
      de.push_back(Nsat(p, c));
    }
  satir.push_back(std::move(sa));
  sutun.push_back(std::move(su));
  deger.push_back(std::move(de));
  agirlik.emplace_back(w.data(), w.data() + b);
  nq_top += b;
}

// Kn = G^T diag(w) G row by row straight from the stored rows (no triplets, no transposed copy):
// each node's entries in G, and for each the row it lies in. Kp = Kn kron I3 is written in its
// final CSR form.
Seyrek BagSatirlari::katilik(int64_t n) const {
  Seyrek Kp(3 * n, 3 * n);
  if (nq_top == 0) return Kp;
  // Flat entry numbers: batch b holds [bas[b], bas[b + 1]); its rows are k[b] wide.
  const size_t B = satir.size();
  std::vector<int64_t> bas(B + 1, 0), k(B, 0);
  for (size_t b = 0; b < B; ++b) {
    bas[b + 1] = bas[b] + static_cast<int64_t>(sutun[b].size());
    if (!agirlik[b].empty()) k[b] = static_cast<int64_t>(sutun[b].size() / agirlik[b].size());
  }
  // The entries of each node, in flat order (G^T by rows).
  std::vector<int64_t> ilk(static_cast<size_t>(n + 1), 0);
  for (size_t b = 0; b < B; ++b)
    for (int64_t j : sutun[b]) ++ilk[static_cast<size_t>(j + 1)];
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) ilk[i + 1] += ilk[i];
  std::vector<int64_t> giris(static_cast<size_t>(bas[B]));
  {
    std::vector<int64_t> yer(ilk.begin(), ilk.end() - 1);
    for (size_t b = 0; b < B; ++b)
      for (size_t e = 0; e < sutun[b].size(); ++e)
        giris[static_cast<size_t>(yer[static_cast<size_t>(sutun[b][e])]++)] = bas[b] + static_cast<int64_t>(e);
  }
  // f(column, value) for every product of node i's entries with the entries of their rows, in
  // flat order.
  auto satir_gez = [&](int64_t i, auto&& f) {
    for (int64_t g = ilk[static_cast<size_t>(i)]; g < ilk[static_cast<size_t>(i + 1)]; ++g) {
      const int64_t e = giris[static_cast<size_t>(g)];
      const size_t b = static_cast<size_t>(std::upper_bound(bas.begin(), bas.end(), e) - bas.begin()) - 1;
      const int64_t l = e - bas[b], p = l / k[b];
      const double a = deger[b][static_cast<size_t>(l)];
      const double w = agirlik[b][static_cast<size_t>(p)];
      for (int64_t c = p * k[b]; c < (p + 1) * k[b]; ++c)
        f(sutun[b][static_cast<size_t>(c)], a * (w * deger[b][static_cast<size_t>(c)]));
    }
  };
  struct Yerel {
    std::vector<int64_t> son;  // per node: the last row that touched it, or -1
    std::vector<double> top;
    std::vector<int64_t> sutunlar;
  };
  auto yap = [&] {
    return Yerel{std::vector<int64_t>(static_cast<size_t>(n), -1), std::vector<double>(static_cast<size_t>(n)), {}};
  };
  // 1. Columns per row of Kn.
  std::vector<int64_t> adet(static_cast<size_t>(n + 1), 0);
  kosut::dongu_yerel(n, kosut::ORTA, yap, [&](Yerel& y, int64_t i) {
    int64_t c = 0;
    satir_gez(i, [&](int64_t j, double) {
      if (y.son[static_cast<size_t>(j)] != i) {
        y.son[static_cast<size_t>(j)] = i;
        ++c;
      }
    });
    adet[static_cast<size_t>(i + 1)] = c;
  });
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) adet[i + 1] += adet[i];
  // 2. Rows 3i, 3i + 1, 3i + 2 of Kp hold the columns 3j + r of row i of Kn.
  const int64_t nnz = 3 * adet[static_cast<size_t>(n)];
  Kp.resizeNonZeros(static_cast<Eigen::Index>(nnz));
  auto* dis = Kp.outerIndexPtr();
  for (int64_t i = 0; i < n; ++i) {
    const int64_t a = adet[static_cast<size_t>(i)], m = adet[static_cast<size_t>(i + 1)] - a;
    for (int r = 0; r < 3; ++r) dis[3 * i + r] = static_cast<Seyrek::StorageIndex>(3 * a + r * m);
  }
  dis[3 * n] = static_cast<Seyrek::StorageIndex>(nnz);
  auto* ic = Kp.innerIndexPtr();
  double* v = Kp.valuePtr();
  kosut::dongu_yerel(n, kosut::ORTA, yap, [&](Yerel& y, int64_t i) {
    y.sutunlar.clear();
    satir_gez(i, [&](int64_t j, double x) {
      const auto ju = static_cast<size_t>(j);
      if (y.son[ju] != i) {
        y.son[ju] = i;
        y.top[ju] = 0.0;
        y.sutunlar.push_back(j);
      }
      y.top[ju] += x;
    });
    std::sort(y.sutunlar.begin(), y.sutunlar.end());
    const int64_t m = static_cast<int64_t>(y.sutunlar.size());
    for (int r = 0; r < 3; ++r) {
      const int64_t o = 3 * adet[static_cast<size_t>(i)] + r * m;
      for (int64_t q = 0; q < m; ++q) {
        const int64_t j = y.sutunlar[static_cast<size_t>(q)];
        ic[o + q] = static_cast<Seyrek::StorageIndex>(3 * j + r);
        v[o + q] = y.top[static_cast<size_t>(j)];
      }
    }
  });
  return Kp;
}

// ================================================================ coupling

namespace {

// Face pairs of one solid pair.
struct Cift {
  int64_t i, j;
  std::vector<std::tuple<int64_t, int64_t, double>> yuzler;
};

// What every coupling step reads, and the records it fills.
struct BagOrtami {
  const Model& m;
  const AltNoktalar& kural;
  const UcgenN& q;  // shape functions at the sub-points
  Eigen::Index nW;  // sub-points per slave triangle
  double alfa, tol, yan_orani;
  BagSatirlari& satirlar;
  BagSonucu& r;
  std::vector<char> arada{};  // node already in r.ara
};

// Slave and master meshes of a bonded pair with their node offsets and penalty.
struct KatiCifti {
  const ag::Ag& ak;
  const ag::Ag& aa;
  int64_t ok, oa;
  double k_ceza;
};

// Slave and master of a touching pair with their faces.
struct Taraflar {
  int64_t kole, ana;
  std::set<int64_t> kole_yuz, ana_yuz;
  double alan_cad;
};

// Master triangles of a touching pair: their rows in the boundary, their six nodes (m x 18) and
// their bounding box widened by the tolerance.
struct AnaUcgenler {
  std::vector<Eigen::Index> at;
  SatirMatris<18> Xa;
  Nokta3 lo, hi;
};

// Per slave point the nearest master triangle (-1 for none) and the projection onto it.
struct EnYakinUcgen {
  TamVektor t;
  Vektor dn, yan;
  Satir6 N;
};

// Face pairs grouped by solid pair, pairs in the order of their first face pair.
std::vector<Cift> ciftleri_grupla(const Temaslar& temaslar) {
  std::vector<Cift> ciftler;
  for (const auto& [k, alan] : temaslar) {
    auto it = std::find_if(ciftler.begin(), ciftler.end(), [&](const Cift& c) { return c.i == k.i && c.j == k.j; });
    if (it == ciftler.end()) {
      ciftler.push_back({k.i, k.j, {}});
      it = ciftler.end() - 1;
    }
    it->yuzler.emplace_back(k.yi, k.yj, alan);
  }
  return ciftler;
}

// Boundary triangles of a mesh that lie on the given faces.
std::vector<Eigen::Index> secili(const ag::Ag& a, const std::set<int64_t>& yuzler) {
  std::vector<Eigen::Index> s;
  for (Eigen::Index t = 0; t < a.sinir_yuz.size(); ++t)
    if (yuzler.count(a.sinir_yuz[t])) s.push_back(t);
  return s;
}

// Penalty alfa E / h with the smaller modulus and the smaller edge of the two.
KatiCifti kati_cifti(const BagOrtami& ort, int64_t kole, int64_t ana) {
  const Model& m = ort.m;
  const double E =
      std::min(m.malzemeler[static_cast<size_t>(kole - 1)].E, m.malzemeler[static_cast<size_t>(ana - 1)].E);
  const double h = std::min(m.aglar[static_cast<size_t>(kole - 1)].kenar, m.aglar[static_cast<size_t>(ana - 1)].kenar);
  return {m.aglar[static_cast<size_t>(kole - 1)], m.aglar[static_cast<size_t>(ana - 1)],
          m.dugum_ofset[static_cast<size_t>(kole - 1)], m.dugum_ofset[static_cast<size_t>(ana - 1)], ort.alfa * E / h};
}

// The solid with the finer mesh is the slave.
Taraflar taraflari_ayir(const Model& m, const Cift& c) {
  const auto& agi = m.aglar[static_cast<size_t>(c.i - 1)];
  const auto& agj = m.aglar[static_cast<size_t>(c.j - 1)];
  const bool j_kole = agj.kenar < agi.kenar;
  Taraflar t{j_kole ? c.j : c.i, j_kole ? c.i : c.j, {}, {}, 0.0};
  for (const auto& [yi, yj, alan] : c.yuzler) {
    (j_kole ? t.ana_yuz : t.kole_yuz).insert(yi);
    (j_kole ? t.kole_yuz : t.ana_yuz).insert(yj);
    t.alan_cad += alan;
  }
  return t;
}

AnaUcgenler ana_ucgenleri(const ag::Ag& aa, const std::set<int64_t>& ana_yuz, double tol) {
  AnaUcgenler u;
  u.at = secili(aa, ana_yuz);
  const auto na = static_cast<Eigen::Index>(u.at.size());
  u.Xa.resize(na, 18);
  u.lo = Nokta3::Constant(std::numeric_limits<double>::infinity());
  u.hi = -u.lo;
  for (Eigen::Index t = 0; t < na; ++t)
    for (int a = 0; a < 6; ++a) {
      const Nokta3 p = aa.dugum.row(aa.sinir(u.at[static_cast<size_t>(t)], a)).transpose();
      u.Xa.block<1, 3>(t, 3 * a) = p.transpose();
      u.lo = u.lo.cwiseMin(p);
      u.hi = u.hi.cwiseMax(p);
    }
  u.lo.array() -= tol;
  u.hi.array() += tol;
  return u;
}

// Slave triangles on the given faces whose bounding box meets the master's.
std::vector<Eigen::Index> kutudaki_kole_ucgenleri(const ag::Ag& ak, const std::set<int64_t>& kole_yuz, const Nokta3& lo,
                                                  const Nokta3& hi) {
  std::vector<Eigen::Index> kt;
  for (Eigen::Index t : secili(ak, kole_yuz)) {
    Nokta3 tlo = Nokta3::Constant(std::numeric_limits<double>::infinity()), thi = -tlo;
    for (int a = 0; a < 6; ++a) {
      const Nokta3 p = ak.dugum.row(ak.sinir(t, a)).transpose();
      tlo = tlo.cwiseMin(p);
      thi = thi.cwiseMax(p);
    }
    if ((thi.array() >= lo.array()).all() && (tlo.array() <= hi.array()).all()) kt.push_back(t);
  }
  return kt;
}

BagOzeti temas_ozeti(const Taraflar& tr, double k_ceza) {
  BagOzeti oz;
  oz.kole = tr.kole;
  oz.ana = tr.ana;
  oz.kole_yuzler.assign(tr.kole_yuz.begin(), tr.kole_yuz.end());
  oz.ana_yuzler.assign(tr.ana_yuz.begin(), tr.ana_yuz.end());
  oz.ic_ice = false;
  oz.alan_cad_mm2 = tr.alan_cad;
  oz.k_N_mm3 = k_ceza;
  return oz;
}

BagOzeti ic_ice_ozeti(const IcIceKaydi& rec, double k_ceza) {
  BagOzeti oz;
  oz.kole = rec.kole;
  oz.ana = rec.ana;
  oz.kole_yuzler = rec.yuzler;
  oz.ic_ice = true;
  oz.alan_cad_mm2 = rec.alan;
  oz.hacim_mm3 = rec.hacim;
  oz.k_N_mm3 = k_ceza;
  return oz;
}

Sinir6 kole_sinir_satirlari(const ag::Ag& ak, const std::vector<Eigen::Index>& kt) {
  Sinir6 ku(static_cast<Eigen::Index>(kt.size()), 6);
  for (size_t t = 0; t < kt.size(); ++t) ku.row(static_cast<Eigen::Index>(t)) = ak.sinir.row(kt[t]);
  return ku;
}

// Each slave point projected onto the master triangles of the nearest centroids; the closest wins.
EnYakinUcgen en_yakin_izdusum(const SatirMatris<18>& Xa, const Noktalar& x) {
  const Eigen::Index na = Xa.rows(), np = x.rows();
  const int64_t cc = std::min<int64_t>(8, na);
  Noktalar merkez(na, 3);
  for (Eigen::Index t = 0; t < na; ++t) {
    Nokta3 s = Nokta3::Zero();
    for (int a = 0; a < 6; ++a) s += Xa.block<1, 3>(t, 3 * a).transpose();
    merkez.row(t) = (s / 6.0).transpose();
  }
  const auto aday = en_yakinlar(merkez, x, cc);
  Vektor en_d = Vektor::Constant(np, std::numeric_limits<double>::infinity());
  EnYakinUcgen e{TamVektor::Constant(np, -1), Vektor::Zero(np), Vektor::Zero(np), Satir6::Zero(np, 6)};
  for (int64_t s = 0; s < cc; ++s) {
    SatirMatris<18> X(np, 18);
    for (Eigen::Index p = 0; p < np; ++p) X.row(p) = Xa.row(aday(p, s));
    const auto z = izdusur_ucgene(x, X);
    for (Eigen::Index p = 0; p < np; ++p) {
      const double d = std::hypot(z.dn[p], z.yan[p]);
      if (d < en_d[p]) {
        en_d[p] = d;
        e.N.row(p) = z.N.row(p);
        e.t[p] = aday(p, s);
        e.dn[p] = z.dn[p];
        e.yan[p] = z.yan[p];
      }
    }
  }
  return e;
}

// Slave points close enough to their master triangle, with their share in the summary.
std::vector<Eigen::Index> temas_baglilari(const BagOrtami& ort, const ag::Ag& aa, const KoleNoktalari& kn,
                                          const EnYakinUcgen& ey, BagOzeti& o) {
  const Eigen::Index np = kn.x.rows();
  std::vector<Eigen::Index> bagli;
  for (Eigen::Index p = 0; p < np; ++p)
    if (ey.t[p] >= 0 && ey.dn[p] < ort.tol && ey.yan[p] < ort.yan_orani * aa.kenar) bagli.push_back(p);
  o.nokta = np;
  o.bagli_nokta = static_cast<int64_t>(bagli.size());
  for (Eigen::Index p : bagli) {
    o.bagli_alan_mm2 += kn.dA[p];
    o.dikey_max_mm = o.dikey_max_mm ? std::max(*o.dikey_max_mm, ey.dn[p]) : ey.dn[p];
  }
  return bagli;
}

// Tie rows: six slave nodes against the six nodes of the nearest master triangle.
void temas_satirlari_ekle(BagOrtami& ort, const KatiCifti& kc, const Sinir6& ku, const std::vector<Eigen::Index>& at,
                          const KoleNoktalari& kn, const EnYakinUcgen& ey, const std::vector<Eigen::Index>& bagli) {
  const auto b = static_cast<Eigen::Index>(bagli.size());
  TamMatris<Eigen::Dynamic> D(b, 12);
  SatirMatris<Eigen::Dynamic> Nsat(b, 12);
  Vektor w(b);
  for (Eigen::Index i = 0; i < b; ++i) {
    const Eigen::Index p = bagli[static_cast<size_t>(i)];
    const Eigen::Index t = p / ort.nW, jq = p % ort.nW;
    const Eigen::Index ta = at[static_cast<size_t>(ey.t[p])];
    for (int a = 0; a < 6; ++a) {
      D(i, a) = ku(t, a) + kc.ok;
      Nsat(i, a) = ort.q.N(jq, a);
      D(i, 6 + a) = kc.aa.sinir(ta, a) + kc.oa;
      Nsat(i, 6 + a) = -ey.N(p, a);
      ort.r.bag_dugum[D(i, a)] = true;
      ort.r.bag_dugum[D(i, 6 + a)] = true;
    }
    w[i] = kc.k_ceza * kn.dA[p];
  }
  ort.satirlar.ekle(D, Nsat, w);
}

// Tie rows: six slave nodes against the ten nodes of the master element holding the point.
void ic_ice_satirlari_ekle(BagOrtami& ort, const KatiCifti& kc, const Sinir6& ku, const KoleNoktalari& kn,
                           const TetBulSonucu& yer, const std::vector<Eigen::Index>& bagli) {
  const auto b = static_cast<Eigen::Index>(bagli.size());
  Lambda lam(b, 4);
  for (Eigen::Index i = 0; i < b; ++i) lam.row(i) = yer.lam.row(bagli[static_cast<size_t>(i)]);
  const auto N10 = tet10_N(lam);
  TamMatris<Eigen::Dynamic> D(b, 16);
  SatirMatris<Eigen::Dynamic> Nsat(b, 16);
  Vektor w(b);
  for (Eigen::Index i = 0; i < b; ++i) {
    const Eigen::Index p = bagli[static_cast<size_t>(i)];
    const Eigen::Index t = p / ort.nW, jq = p % ort.nW;
    const int64_t e = yer.eleman[p];
    for (int a = 0; a < 6; ++a) {
      D(i, a) = ku(t, a) + kc.ok;
      Nsat(i, a) = ort.q.N(jq, a);
      ort.r.bag_dugum[D(i, a)] = true;
    }
    for (int a = 0; a < 10; ++a) {
      D(i, 6 + a) = kc.aa.tet10(e, a) + kc.oa;
      Nsat(i, 6 + a) = -N10(i, a);
      ort.r.bag_dugum[D(i, 6 + a)] = true;
    }
    w[i] = kc.k_ceza * kn.dA[p];
  }
  ort.satirlar.ekle(D, Nsat, w);
}

// The slave nodes of the tied triangles (rows of ku), once each and not yet in the map (counted in
// it), that their tied sub-points hold: at least TUTMA_PAYI of their share (dA N^2) over the
// triangles' sub-points. A node tied over only part of its triangles may move off the master where
// they are free.
std::vector<int64_t> tutulan_kole_dugumleri(BagOrtami& ort, const KatiCifti& kc, const Sinir6& ku,
                                            const std::vector<Eigen::Index>& bagli, const KoleNoktalari& kn) {
  constexpr double TUTMA_PAYI = 0.99;
  std::vector<int64_t> d;
  for (Eigen::Index p : bagli)
    for (int a = 0; a < 6; ++a) d.push_back(ku(p / ort.nW, a));
  std::sort(d.begin(), d.end());
  d.erase(std::unique(d.begin(), d.end()), d.end());
  std::erase_if(d, [&](int64_t i) { return ort.arada[static_cast<std::size_t>(i + kc.ok)] != 0; });
  ort.r.ara.aday += std::ssize(d);
  std::map<int64_t, std::pair<double, double>> pay;  // tied, all
  for (int64_t i : d) pay[i] = {0.0, 0.0};
  const auto ekle = [&](Eigen::Index p, bool tutulan) {
    for (int a = 0; a < 6; ++a) {
      const auto it = pay.find(ku(p / ort.nW, a));
      if (it == pay.end()) continue;
      const double v = kn.dA[p] * ort.q.N(p % ort.nW, a) * ort.q.N(p % ort.nW, a);
      (tutulan ? it->second.first : it->second.second) += v;
    }
  };
  for (Eigen::Index p = 0; p < kn.dA.size(); ++p) ekle(p, false);
  for (Eigen::Index p : bagli) ekle(p, true);
  std::erase_if(d, [&](int64_t i) {
    const auto& [t, h] = pay[i];
    return !(t >= TUTMA_PAYI * h);
  });
  return d;
}

Noktalar dugum_yerleri(const ag::Ag& a, const std::vector<int64_t>& d) {
  Noktalar x(static_cast<Eigen::Index>(d.size()), 3);
  for (std::size_t i = 0; i < d.size(); ++i) x.row(static_cast<Eigen::Index>(i)) = a.dugum.row(d[i]);
  return x;
}

void araya_ekle(BagOrtami& ort, int64_t dugum, const int64_t* ana, const double* N, int k) {
  ort.r.ara.ekle(dugum, ana, N, k);
  ort.arada[static_cast<std::size_t>(dugum)] = 1;
}

// The slave nodes of a pair's tied triangles with the master element they lie in, or lie nearest
// outside of, and its ten shape values at the node's own place: extended past the element, so that
// every linear motion (the rigid ones among them) carries over exactly. A node farther out than
// DIS_PAY of the element is left out.
void kole_arasi_ekle(BagOrtami& ort, const KatiCifti& kc, const Sinir6& ku, const std::vector<Eigen::Index>& bagli,
                     const KoleNoktalari& kn) {
  constexpr double DIS_PAY = 0.5;
  const auto d = tutulan_kole_dugumleri(ort, kc, ku, bagli, kn);
  if (d.empty()) return;
  const auto yer = tet_bul(kc.aa.dugum, kc.aa.tet10, dugum_yerleri(kc.ak, d));
  const auto N10 = tet10_N(yer.lam);
  for (std::size_t i = 0; i < d.size(); ++i) {
    const auto j = static_cast<Eigen::Index>(i);
    if (!(std::abs(yer.lam.row(j).sum() - 1.0) < 1e-6) || !(yer.lam.row(j).minCoeff() > -DIS_PAY)) continue;
    int64_t ana[10];
    double N[10];
    for (int a = 0; a < 10; ++a) {
      ana[a] = kc.aa.tet10(yer.eleman[j], a) + kc.oa;
      N[a] = N10(j, a);
    }
    araya_ekle(ort, d[i] + kc.ok, ana, N, 10);
  }
}

// One touching solid pair: slave sub-points projected onto the master's faces.
void temas_bagi_kur(BagOrtami& ort, const Cift& c) {
  const Taraflar tr = taraflari_ayir(ort.m, c);
  const KatiCifti kc = kati_cifti(ort, tr.kole, tr.ana);
  const AnaUcgenler au = ana_ucgenleri(kc.aa, tr.ana_yuz, ort.tol);
  const auto kt = kutudaki_kole_ucgenleri(kc.ak, tr.kole_yuz, au.lo, au.hi);
  ort.r.ozetler.push_back(temas_ozeti(tr, kc.k_ceza));
  BagOzeti& o = ort.r.ozetler.back();
  if (kt.empty() || au.Xa.rows() == 0) return;
  const Sinir6 ku = kole_sinir_satirlari(kc.ak, kt);
  const auto kn = kole_noktalari(kc.ak, ku, ort.q.N, ort.q.dr, ort.q.ds, ort.kural.w);
  const EnYakinUcgen ey = en_yakin_izdusum(au.Xa, kn.x);
  const auto bagli = temas_baglilari(ort, kc.aa, kn, ey, o);
  if (bagli.empty()) return;
  temas_satirlari_ekle(ort, kc, ku, au.at, kn, ey, bagli);
  kole_arasi_ekle(ort, kc, ku, bagli, kn);
}

// Sub-points of the nested slave triangles kt that the touching bond of the same two solids ties
// already: those on the slave's touching faces that lie within the touching rule (normal gap below
// the tolerance, lateral overflow below its share of the edge) of the master's touching faces.
// Tied a second time to the volume a gap's width away, the interface would carry a spurious moment.
Maske temasla_baglilar(const BagOrtami& ort, const KatiCifti& kc, const IcIceKaydi& rec, const Temaslar& temaslar,
                       const std::vector<Eigen::Index>& kt, const KoleNoktalari& kn) {
  Maske kapali = Maske::Constant(kn.x.rows(), false);
  std::set<int64_t> kole_yuz, ana_yuz;
  for (const auto& [k, alan] : temaslar) {
    if (k.i == rec.kole && k.j == rec.ana) {
      kole_yuz.insert(k.yi);
      ana_yuz.insert(k.yj);
    } else if (k.i == rec.ana && k.j == rec.kole) {
      ana_yuz.insert(k.yi);
      kole_yuz.insert(k.yj);
    }
  }
  if (kole_yuz.empty()) return kapali;
  const AnaUcgenler au = ana_ucgenleri(kc.aa, ana_yuz, ort.tol);
  if (au.Xa.rows() == 0) return kapali;
  const auto yakin = kutudaki_kole_ucgenleri(kc.ak, kole_yuz, au.lo, au.hi);
  const std::set<Eigen::Index> aday(yakin.begin(), yakin.end());
  std::vector<Eigen::Index> noktalar;
  for (Eigen::Index p = 0; p < kn.x.rows(); ++p)
    if (aday.count(kt[static_cast<size_t>(p / ort.nW)])) noktalar.push_back(p);
  if (noktalar.empty()) return kapali;
  Noktalar x(static_cast<Eigen::Index>(noktalar.size()), 3);
  for (size_t i = 0; i < noktalar.size(); ++i) x.row(static_cast<Eigen::Index>(i)) = kn.x.row(noktalar[i]);
  const EnYakinUcgen ey = en_yakin_izdusum(au.Xa, x);
  for (size_t i = 0; i < noktalar.size(); ++i) {
    const auto j = static_cast<Eigen::Index>(i);
    if (ey.t[j] >= 0 && ey.dn[j] < ort.tol && ey.yan[j] < ort.yan_orani * kc.aa.kenar) kapali[noktalar[i]] = true;
  }
  return kapali;
}

// One nested solid pair: slave sub-points located inside the master's elements, but for those the
// touching bond ties. A pair whose points it ties all gets no summary of its own.
void ic_ice_bagi_kur(BagOrtami& ort, const IcIceKaydi& rec, const Temaslar& temaslar) {
  const KatiCifti kc = kati_cifti(ort, rec.kole, rec.ana);
  const auto kt = secili(kc.ak, std::set<int64_t>(rec.yuzler.begin(), rec.yuzler.end()));
  if (kt.empty()) {
    ort.r.ozetler.push_back(ic_ice_ozeti(rec, kc.k_ceza));
    return;
  }
  const Sinir6 ku = kole_sinir_satirlari(kc.ak, kt);
  const auto kn = kole_noktalari(kc.ak, ku, ort.q.N, ort.q.dr, ort.q.ds, ort.kural.w);
  const Maske kapali = temasla_baglilar(ort, kc, rec, temaslar, kt, kn);
  if (kapali.all()) return;
  ort.r.ozetler.push_back(ic_ice_ozeti(rec, kc.k_ceza));
  BagOzeti& o = ort.r.ozetler.back();
  const Eigen::Index np = kn.x.rows();
  const auto yer = tet_bul(kc.aa.dugum, kc.aa.tet10, kn.x);
  std::vector<Eigen::Index> bagli;
  for (Eigen::Index p = 0; p < np; ++p)
    if (!kapali[p] && yer.icte[p]) bagli.push_back(p);
  o.nokta = np - kapali.count();
  o.bagli_nokta = static_cast<int64_t>(bagli.size());
  for (Eigen::Index p : bagli) o.bagli_alan_mm2 += kn.dA[p];
  if (bagli.empty()) return;
  ic_ice_satirlari_ekle(ort, kc, ku, kn, yer, bagli);
  kole_arasi_ekle(ort, kc, ku, bagli, kn);
}

}  // namespace

double bag_bellegi(const Model& m, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice, int64_t n_alt) {
  // Boundary triangles per local face of every solid.
  std::vector<std::map<int64_t, int64_t>> adet(m.aglar.size());
  for (size_t k = 0; k < m.aglar.size(); ++k)
    for (Eigen::Index t = 0; t < m.aglar[k].sinir_yuz.size(); ++t) ++adet[k][m.aglar[k].sinir_yuz[t]];
  auto ucgen = [&](int64_t kati, int64_t yuz) -> double {
    if (kati < 1 || kati > static_cast<int64_t>(adet.size())) return 0.0;
    const auto& a = adet[static_cast<size_t>(kati - 1)];
    const auto it = a.find(yuz);
    return it == a.end() ? 0.0 : static_cast<double>(it->second);
  };
  const double q = 3.0 * static_cast<double>(n_alt * n_alt);  // sub-points per triangle
  auto bayt = [&](double genislik) { return q * (genislik * 32.0 + BAG_NOKTA_BAYT); };
  double b = 0.0;
  for (const Cift& c : ciftleri_grupla(temaslar)) {
    std::set<int64_t> yi, yj;
    for (const auto& [a, bb, alan] : c.yuzler) {
      yi.insert(a);
      yj.insert(bb);
    }
    double ni = 0.0, nj = 0.0;
    for (int64_t y : yi) ni += ucgen(c.i, y);
    for (int64_t y : yj) nj += ucgen(c.j, y);
    b += std::max(ni, nj) * bayt(12.0);
  }
  for (const auto& rec : ic_ice) {
    double nk = 0.0;
    for (int64_t y : std::set<int64_t>(rec.yuzler.begin(), rec.yuzler.end())) nk += ucgen(rec.kole, y);
    b += nk * bayt(16.0);
  }
  return b;
}

BagSonucu bag_kur(const Model& m, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice, double alfa,
                  int64_t n_alt, double tol, double yan_orani) {
  const int64_t n = m.dugum_ofset.back();
  const AltNoktalar kural = alt_noktalar(n_alt);
  const UcgenN q = ucgen_N(kural.r, kural.s);
  BagSatirlari satirlar;
  BagSonucu r;
  r.bag_dugum = Maske::Constant(n, false);
  BagOrtami ort{m, kural, q, kural.w.size(), alfa, tol, yan_orani, satirlar, r};
  ort.arada.assign(static_cast<std::size_t>(n), 0);
  for (const Cift& c : ciftleri_grupla(temaslar)) temas_bagi_kur(ort, c);
  for (const auto& rec : ic_ice) ic_ice_bagi_kur(ort, rec, temaslar);
  r.Kp = satirlar.katilik(n);
  return r;
}

}  // namespace kmq::montaj
