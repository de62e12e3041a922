// Smoothed-aggregation algebraic multigrid: set-up of the hierarchy and the V-cycle.
#include "kmq/cozum/cok_izgara.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "kmq/temel/hatalar.h"
#include "kmq/temel/kosut.h"

namespace kmq::cozucu {

using namespace ortak;

namespace {

// The compressed row form of a block matrix (the coarsest solver's input).
Seyrek satirlara(const BlokSeyrek& A) {
  const int nb = static_cast<int>(A.bas.size()) - 1;
  Seyrek S(3 * nb, 3 * nb);
  S.resizeNonZeros(static_cast<Eigen::Index>(A.deg.size()));
  int* sb = S.outerIndexPtr();
  int* ss = S.innerIndexPtr();
  double* sd = S.valuePtr();
  for (int I = 0; I < nb; ++I) {
    const int m = A.bas[I + 1] - A.bas[I];
    for (int i = 0; i < 3; ++i) {
      int r = 9 * A.bas[I] + 3 * i * m;
      sb[3 * I + i] = r;
      for (int k = A.bas[I]; k < A.bas[I + 1]; ++k)
        for (int j = 0; j < 3; ++j, ++r) {
          ss[r] = 3 * A.sut[k] + j;
          sd[r] = A.deg[9 * static_cast<std::size_t>(k) + 3 * i + j];
        }
    }
  }
  sb[3 * nb] = static_cast<int>(A.deg.size());
  return S;
}

// f(column, value) for the entries of row r, in ascending column order.
template <class F>
void satir_gez(const Seyrek& A, int r, F&& f) {
  for (Seyrek::InnerIterator it(A, r); it; ++it) f(static_cast<int>(it.col()), it.value());
}
template <class F>
void satir_gez(const BlokSeyrek& A, int r, F&& f) {
  const int I = r / 3, i = r % 3;
  for (int k = A.bas[I]; k < A.bas[I + 1]; ++k) {
    const double* b = A.deg.data() + 9 * static_cast<std::size_t>(k) + 3 * i;
    const int c = 3 * A.sut[k];
    f(c, b[0]);
    f(c + 1, b[1]);
    f(c + 2, b[2]);
  }
}
int64_t satir_sayisi(const Seyrek& A) { return A.rows(); }
int64_t satir_sayisi(const BlokSeyrek& A) { return 3 * (static_cast<int64_t>(A.bas.size()) - 1); }
int64_t oge_sayisi(const Seyrek& A) { return A.nonZeros(); }
int64_t oge_sayisi(const BlokSeyrek& A) { return static_cast<int64_t>(A.deg.size()); }

// The single-precision copy of the values. Rounding keeps the blocks symmetric.
void tek_duyarlik(BlokSeyrek& A) {
  A.deg_f.resize(A.deg.size());
  const double* d = A.deg.data();
  float* f = A.deg_f.data();
  bloklar(static_cast<int64_t>(A.deg.size()), [&](int64_t i0, int64_t i1) {
    for (int64_t i = i0; i < i1; ++i) f[i] = static_cast<float>(d[i]);
  });
}

// Block rows of A times x (values deg: A.deg or A.deg_f); yaz(i, (A x)_i) for the three rows
// of each block row, in parallel.
template <class T, class Yaz>
void satirlar(const BlokSeyrek& A, const T* deg, const double* x, Yaz&& yaz) {
  const int nb = static_cast<int>(A.bas.size()) - 1;
  const int* bas = A.bas.data();
  const int* sut = A.sut.data();
  kosut::dongu(
      nb, A.sut.size() > 200000 ? 1 : kosut::SIRALI,
      [&](int64_t I) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int k = bas[I]; k < bas[I + 1]; ++k) {
          const T* b = deg + 9 * static_cast<std::size_t>(k);
          const double* v = x + 3 * static_cast<std::size_t>(sut[k]);
          s0 += double(b[0]) * v[0] + double(b[1]) * v[1] + double(b[2]) * v[2];
          s1 += double(b[3]) * v[0] + double(b[4]) * v[1] + double(b[5]) * v[2];
          s2 += double(b[6]) * v[0] + double(b[7]) * v[1] + double(b[8]) * v[2];
        }
        yaz(3 * I, s0);
        yaz(3 * I + 1, s1);
        yaz(3 * I + 2, s2);
      },
      DILIM / 3);
}

// C = diag(olcek) A B + E for B and E in compressed row form, A in either form (no scaling
// without olcek, nothing added without E), rows in parallel, built in place.
template <class Sol>
Seyrek carp_matris(const Sol& A, const Seyrek& B, const double* olcek = nullptr, const Seyrek* E = nullptr) {
  const int m = static_cast<int>(satir_sayisi(A));
  const int nc = static_cast<int>(B.cols());
  const int *bb = B.outerIndexPtr(), *bs = B.innerIndexPtr();
  const double* bv = B.valuePtr();
  std::vector<int64_t> say(static_cast<std::size_t>(m) + 1, 0);
  const int64_t en_az = oge_sayisi(A) > 1000000 ? 1 : kosut::SIRALI;
  kosut::dongu_yerel(
      m, en_az, [nc] { return std::vector<int>(static_cast<std::size_t>(nc), -1); },
      [&](std::vector<int>& isaret, int64_t i_) {
        const int i = static_cast<int>(i_);
        int64_t k = 0;
        satir_gez(A, i, [&](int c, double) {
          for (int q = bb[c]; q < bb[c + 1]; ++q)
            if (isaret[bs[q]] != i) {
              isaret[bs[q]] = i;
              ++k;
            }
        });
        if (E)
          for (Seyrek::InnerIterator it(*E, i); it; ++it)
            if (isaret[it.col()] != i) {
              isaret[it.col()] = i;
              ++k;
            }
        say[static_cast<std::size_t>(i) + 1] = k;
      },
      256);
  for (int i = 0; i < m; ++i) say[static_cast<std::size_t>(i) + 1] += say[static_cast<std::size_t>(i)];
  const int64_t nnz = say[static_cast<std::size_t>(m)];
  if (nnz >= std::numeric_limits<int>::max()) throw std::length_error("seyrek çarpım çok büyük");
  Seyrek C(m, nc);
  C.resizeNonZeros(static_cast<Eigen::Index>(nnz));
  int* bas = C.outerIndexPtr();
  int* sut = C.innerIndexPtr();
  double* deg = C.valuePtr();
  for (int i = 0; i <= m; ++i) bas[i] = static_cast<int>(say[static_cast<std::size_t>(i)]);
  std::vector<int64_t>().swap(say);
  struct Satir {
    std::vector<double> top;
    std::vector<int> isaret;
    std::vector<int> liste;
  };
  kosut::dongu_yerel(
      m, en_az,
      [nc] {
        return Satir{std::vector<double>(static_cast<std::size_t>(nc), 0.0),
                     std::vector<int>(static_cast<std::size_t>(nc), -1),
                     {}};
      },
      [&](Satir& t, int64_t i_) {
        const int i = static_cast<int>(i_);
        t.liste.clear();
        satir_gez(A, i, [&](int c, double a) {
          for (int q = bb[c]; q < bb[c + 1]; ++q) {
            const int j = bs[q];
            if (t.isaret[j] != i) {
              t.isaret[j] = i;
              t.top[j] = 0.0;
              t.liste.push_back(j);
            }
            t.top[j] += a * bv[q];
          }
        });
        if (olcek)
          for (int j : t.liste) t.top[j] *= olcek[i];
        if (E)
          for (Seyrek::InnerIterator it(*E, i); it; ++it) {
            const int j = static_cast<int>(it.col());
            if (t.isaret[j] != i) {
              t.isaret[j] = i;
              t.top[j] = 0.0;
              t.liste.push_back(j);
            }
            t.top[j] += it.value();
          }
        std::sort(t.liste.begin(), t.liste.end());
        int k = bas[i];
        for (int j : t.liste) {
          sut[k] = j;
          deg[k] = t.top[j];
          ++k;
        }
      },
      256);
  return C;
}

// The single-precision copy of A; A itself is freed.
TekSeyrek tek(Seyrek& A) {
  TekSeyrek T;
  const int m = static_cast<int>(A.rows());
  T.bas.assign(A.outerIndexPtr(), A.outerIndexPtr() + m + 1);
  T.sut.assign(A.innerIndexPtr(), A.innerIndexPtr() + A.nonZeros());
  T.deg.resize(static_cast<std::size_t>(A.nonZeros()));
  const double* d = A.valuePtr();
  float* f = T.deg.data();
  bloklar(A.nonZeros(), [&](int64_t i0, int64_t i1) {
    for (int64_t i = i0; i < i1; ++i) f[i] = static_cast<float>(d[i]);
  });
  A = Seyrek();
  return T;
}

// Rows of A times x; yaz(i, (A x)_i), rows in parallel.
template <class Yaz>
void satirlar(const TekSeyrek& A, const double* x, Yaz&& yaz) {
  const int m = static_cast<int>(A.bas.size()) - 1;
  const int* bas = A.bas.data();
  const int* sut = A.sut.data();
  const float* deg = A.deg.data();
  kosut::dongu(
      m, A.deg.size() > 2000000 ? 1 : kosut::SIRALI,
      [&](int64_t i) {
        double s = 0.0;
        for (int p = bas[i]; p < bas[i + 1]; ++p) s += static_cast<double>(deg[p]) * x[sut[p]];
        yaz(i, s);
      },
      DILIM);
}

}  // namespace

int64_t CokIzgara::Seviye::boyut() const {
  if (!Ab.bas.empty()) return satir_sayisi(Ab);
  return Af.bas.empty() ? A.rows() : static_cast<int64_t>(Af.bas.size()) - 1;
}

CokIzgara::CokIzgara(BlokSeyrek A0, const Eigen::MatrixXd& B0) {
  std::vector<int> bas(A0.bas.size());
  for (std::size_t i = 0; i < bas.size(); ++i) bas[i] = static_cast<int>(3 * i);
  Seyrek A;
  Eigen::MatrixXd B = B0;
  for (int seviye = 0;; ++seviye) {
    Seviye s;
    if (seviye == 0)
      s.Ab = std::move(A0);
    else
      s.A = std::move(A);
    hazirla(s);
    const int n = static_cast<int>(s.boyut());
    if (n <= KABA_SINIR || seviye >= 15) {
      seviyeler_.push_back(std::move(s));
      break;
    }
    std::vector<int> kaba_bas;
    Eigen::MatrixXd Bc;
    Seyrek T =
        seviye == 0 ? gecici(s.Ab, bas, B, TETA_INCE, kaba_bas, Bc) : gecici(s.A, bas, B, TETA_KABA, kaba_bas, Bc);
    if (T.cols() == 0 || T.cols() >= static_cast<Eigen::Index>(0.9 * n)) {
      seviyeler_.push_back(std::move(s));
      break;
    }
    // P = (I - w D^-1 A) T with w = 4/3 / rho(D^-1 A); the products are freed as soon as
    // they are used, so the set-up holds at most one of them beside P and R.
    {
      const double w = (4.0 / 3.0) / s.rho;
      const Vektor olcek = s.dinv * (-w);
      s.P = seviye == 0 ? carp_matris(s.Ab, T, olcek.data(), &T) : carp_matris(s.A, T, olcek.data(), &T);
    }
    T = Seyrek();
    s.P.prune(0.0);
    s.P.makeCompressed();
    s.R = Seyrek(s.P.transpose());
    s.R.makeCompressed();
    {
      const Seyrek AP = seviye == 0 ? carp_matris(s.Ab, s.P) : carp_matris(s.A, s.P);
      A = carp_matris(s.R, AP);
    }
    s.Pf = tek(s.P);
    s.Rf = tek(s.R);
    if (seviye > 0) s.Af = tek(s.A);
    B = std::move(Bc);
    bas = std::move(kaba_bas);
    seviyeler_.push_back(std::move(s));
  }
  try {
    const Seviye& son = seviyeler_.back();
    kaba_ = son.Ab.bas.empty() ? std::make_unique<SeyrekLU>(son.A) : std::make_unique<SeyrekLU>(satirlara(son.Ab));
  } catch (const std::runtime_error&) {
    std::throw_with_nested(CozumHatasi(TEKIL));
  }
  // The smoother's single-precision copy, once the set-up's products are gone.
  if (seviyeler_.size() > 1) tek_duyarlik(seviyeler_[0].Ab);
}

void CokIzgara::carp(const Vektor& x, Vektor& y) const {
  y.resize(x.size());
  double* v = y.data();
  carp(seviyeler_[0], x.data(), [v](int64_t i, double s) { v[i] = s; });
}

void CokIzgara::mutlak_carp(const Vektor& x, Vektor& y) const {
  const BlokSeyrek& A = seviyeler_[0].Ab;
  y.resize(x.size());
  const int nb = static_cast<int>(A.bas.size()) - 1;
  kosut::dongu(
      nb, A.sut.size() > 200000 ? 1 : kosut::SIRALI,
      [&](int64_t I) {
        double s[3] = {0.0, 0.0, 0.0};
        for (int k = A.bas[I]; k < A.bas[I + 1]; ++k) {
          const double* b = A.deg.data() + 9 * static_cast<std::size_t>(k);
          const double* v = x.data() + 3 * static_cast<std::size_t>(A.sut[k]);
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s[i] += std::abs(b[3 * i + j] * v[j]);
        }
        for (int i = 0; i < 3; ++i) y[3 * I + i] = s[i];
      },
      DILIM / 3);
}

void CokIzgara::hazirla(Seviye& s) {
  const int n = static_cast<int>(s.boyut());
  s.dinv = Vektor::Ones(n);
  const auto kosegen = [&](const auto& M) {
    kosut::dongu(n, 20000, [&](int64_t i) {
      double d = 0.0;
      satir_gez(M, static_cast<int>(i), [&](int c, double v) {
        if (c == i) d = v;
      });
      s.dinv[i] = d > 0.0 ? 1.0 / d : (d < 0.0 ? 1.0 / d : 1.0);
    });
  };
  if (s.Ab.bas.empty())
    kosegen(s.A);
  else
    kosegen(s.Ab);
  // Largest eigenvalue of D^-1 A by power iteration, with a margin.
  Vektor x(n);
  uint64_t tohum = 12345;
  for (int i = 0; i < n; ++i) {
    tohum = tohum * 6364136223846793005ULL + 1442695040888963407ULL;
    x[i] = static_cast<double>(tohum >> 11) / 9007199254740992.0 - 0.5;
  }
  double rho = 1.0;
  Vektor y(n);
  for (int k = 0; k < 30 && n > 0; ++k) {
    const double nx = x.norm();
    if (!(nx > 0)) break;
    x /= nx;
    double* v = y.data();
    carp(s, x.data(), [v](int64_t i, double t) { v[i] = t; });
    y = y.cwiseProduct(s.dinv);
    rho = y.norm();
    x.swap(y);
  }
  s.rho = std::isfinite(rho) && rho > 0 ? 1.1 * rho : 1.0;
}

template <class Sol>
Seyrek CokIzgara::gecici(const Sol& A, const std::vector<int>& bas, const Eigen::MatrixXd& B, double teta,
                         std::vector<int>& kaba_bas, Eigen::MatrixXd& Bc) {
  const int nd = static_cast<int>(bas.size()) - 1;
  const int n = static_cast<int>(satir_sayisi(A));
  std::vector<int> dof_dugum(static_cast<std::size_t>(n));
  for (int i = 0; i < nd; ++i)
    for (int d = bas[i]; d < bas[i + 1]; ++d) dof_dugum[d] = i;
  // Graph of the strong couplings: j is a neighbour of i when ||A_ij|| >= teta sqrt(||A_ii|| ||A_jj||)
  // (Frobenius norms of the node blocks).
  std::vector<double> oz(static_cast<std::size_t>(nd), 0.0);  // ||A_ii||
  if (teta > 0.0)
    kosut::dongu(nd, 20000, [&](int64_t i) {
      double t = 0.0;
      for (int d = bas[i]; d < bas[i + 1]; ++d)
        satir_gez(A, d, [&](int c, double v) {
          if (dof_dugum[c] == i) t += v * v;
        });
      oz[i] = std::sqrt(t);
    });
  std::vector<std::vector<int>> komsu(static_cast<std::size_t>(nd));
  struct Yerel {
    std::vector<int> isaret;
    std::vector<double> top;
    std::vector<int> liste;
  };
  kosut::dongu_yerel(
      nd, oge_sayisi(A) > 1000000 ? 1 : kosut::SIRALI,
      [nd] {
        return Yerel{
            std::vector<int>(static_cast<std::size_t>(nd), -1), std::vector<double>(static_cast<std::size_t>(nd)), {}};
      },
      [&](Yerel& y, int64_t i_) {
        const int i = static_cast<int>(i_);
        auto& k = komsu[i];
        y.isaret[i] = i;
        y.liste.clear();
        for (int d = bas[i]; d < bas[i + 1]; ++d)
          satir_gez(A, d, [&](int c, double v) {
            const int j = dof_dugum[c];
            if (v != 0.0 && y.isaret[j] != i) {
              y.isaret[j] = i;
              y.top[j] = 0.0;
              y.liste.push_back(j);
            }
            if (j != i) y.top[j] += v * v;
          });
        for (int j : y.liste)
          if (teta <= 0.0 || y.top[j] >= teta * teta * oz[i] * oz[j]) k.push_back(j);
        std::sort(k.begin(), k.end());
      },
      512);
  // Standard aggregation in three passes.
  std::vector<int> kume(static_cast<std::size_t>(nd), -1);
  int ks = 0;
  // Roots are tried from the most connected node down (corner nodes of the elements before
  // their midside nodes), whatever the numbering.
  std::vector<int> kok_sirasi(static_cast<std::size_t>(nd));
  std::iota(kok_sirasi.begin(), kok_sirasi.end(), 0);
  std::stable_sort(kok_sirasi.begin(), kok_sirasi.end(),
                   [&](int a, int b) { return komsu[a].size() > komsu[b].size(); });
  for (int i : kok_sirasi) {
    if (kume[i] >= 0) continue;
    bool serbest = true;
    for (int j : komsu[i])
      if (kume[j] >= 0) {
        serbest = false;
        break;
      }
    if (!serbest) continue;
    kume[i] = ks;
    for (int j : komsu[i]) kume[j] = ks;
    ++ks;
  }
  std::vector<int> ilk = kume;
  for (int i = 0; i < nd; ++i) {
    if (kume[i] >= 0) continue;
    for (int j : komsu[i])
      if (ilk[j] >= 0) {
        kume[i] = ilk[j];
        break;
      }
  }
  for (int i = 0; i < nd; ++i) {
    if (kume[i] >= 0) continue;
    kume[i] = ks;
    for (int j : komsu[i])
      if (kume[j] < 0) kume[j] = ks;
    ++ks;
  }
  // Members of each aggregate.
  std::vector<std::vector<int>> uyeler(static_cast<std::size_t>(ks));
  for (int i = 0; i < nd; ++i) uyeler[kume[i]].push_back(i);
  const int c = static_cast<int>(B.cols());
  std::vector<Eigen::MatrixXd> Qs(static_cast<std::size_t>(ks));
  std::vector<Eigen::MatrixXd> Rs(static_cast<std::size_t>(ks));
  kosut::dongu(
      ks, ks > 2000 ? 1 : kosut::SIRALI,
      [&](int64_t a) {
        int r = 0;
        for (int i : uyeler[a]) r += bas[i + 1] - bas[i];
        Eigen::MatrixXd Bl(r, c);
        int k = 0;
        for (int i : uyeler[a])
          for (int d = bas[i]; d < bas[i + 1]; ++d) Bl.row(k++) = B.row(d);
        double olcek = 0.0;
        for (int j = 0; j < c; ++j) olcek = std::max(olcek, Bl.col(j).norm());
        Eigen::MatrixXd Q(r, c), R = Eigen::MatrixXd::Zero(c, c);
        std::vector<int> tutulan;
        for (int j = 0; j < c; ++j) {
          Eigen::VectorXd v = Bl.col(j);
          for (int tekrar = 0; tekrar < 2; ++tekrar)
            for (std::size_t t = 0; t < tutulan.size(); ++t) {
              const double h = Q.col(static_cast<Eigen::Index>(t)).dot(v);
              R(static_cast<Eigen::Index>(t), j) += h;
              v -= h * Q.col(static_cast<Eigen::Index>(t));
            }
          const double nv = v.norm();
          if (nv > 1e-10 * olcek && static_cast<int>(tutulan.size()) < r) {
            const auto t = static_cast<Eigen::Index>(tutulan.size());
            Q.col(t) = v / nv;
            R(t, j) = nv;
            tutulan.push_back(j);
          }
        }
        const auto kt = static_cast<Eigen::Index>(tutulan.size());
        Qs[a] = Q.leftCols(kt);
        Rs[a] = R.topRows(kt);
      },
      64);
  kaba_bas.assign(static_cast<std::size_t>(ks) + 1, 0);
  for (int a = 0; a < ks; ++a) kaba_bas[a + 1] = kaba_bas[a] + static_cast<int>(Qs[a].cols());
  const int nc = kaba_bas[ks];
  Bc.resize(nc, c);
  for (int a = 0; a < ks; ++a) Bc.middleRows(kaba_bas[a], Qs[a].cols()) = Rs[a];
  // T row by row: dof d of node i in aggregate a holds the row of Q_a.
  std::vector<int> satir_yeri(static_cast<std::size_t>(n));
  for (int a = 0; a < ks; ++a) {
    int k = 0;
    for (int i : uyeler[a])
      for (int d = bas[i]; d < bas[i + 1]; ++d) satir_yeri[d] = k++;
  }
  std::vector<int> tb(static_cast<std::size_t>(n) + 1, 0);
  for (int d = 0; d < n; ++d) tb[d + 1] = tb[d] + static_cast<int>(Qs[kume[dof_dugum[d]]].cols());
  std::vector<int> ts(static_cast<std::size_t>(tb[n]));
  std::vector<double> tv(static_cast<std::size_t>(tb[n]));
  for (int d = 0; d < n; ++d) {
    const int a = kume[dof_dugum[d]];
    int k = tb[d];
    for (Eigen::Index j = 0; j < Qs[a].cols(); ++j, ++k) {
      ts[k] = kaba_bas[a] + static_cast<int>(j);
      tv[k] = Qs[a](satir_yeri[d], j);
    }
  }
  Eigen::Map<const Seyrek> T(n, nc, tb[n], tb.data(), ts.data(), tv.data());
  return Seyrek(T);
}

template <class Yaz>
void CokIzgara::carp(const Seviye& s, const double* x, Yaz&& yaz) {
  if (!s.Ab.bas.empty())
    satirlar(s.Ab, s.Ab.deg.data(), x, yaz);
  else
    satirlar(s.A, s.A.valuePtr(), x, yaz);
}

template <class Yaz>
void CokIzgara::yumusat(const Seviye& s, const double* x, Yaz&& yaz) {
  if (!s.Ab.deg_f.empty())
    satirlar(s.Ab, s.Ab.deg_f.data(), x, yaz);
  else if (!s.Af.bas.empty())
    satirlar(s.Af, x, yaz);
  else
    carp(s, x, yaz);
}

void CokIzgara::duzelt(const Seviye& s, const Vektor& b, Vektor& x, bool sifirdan) const {
  const double ust = s.rho, alt = s.rho / 30.0;
  const double teta = 0.5 * (ust + alt), delta = 0.5 * (ust - alt);
  const double sigma = teta / delta;
  double rho_k = 1.0 / sigma;
  const int64_t n = b.size();
  const double* di = s.dinv.data();
  Vektor r(n), d(n), d2(n);
  if (sifirdan) {
    x.resize(n);
    bloklar(n, [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) {
        r[i] = b[i] * di[i];
        d[i] = r[i] / teta;
        x[i] = d[i];
      }
    });
  } else {
    yumusat(s, x.data(), [&](int64_t i, double ax) {
      r[i] = (b[i] - ax) * di[i];
      d[i] = r[i] / teta;
    });
    bloklar(n, [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) x[i] += d[i];
    });
  }
  for (int k = 1; k < DERECE; ++k) {
    const double rho_y = 1.0 / (2.0 * sigma - rho_k);
    const double a = rho_y * rho_k, c = 2.0 * rho_y / delta;
    yumusat(s, d.data(), [&](int64_t i, double ad) {
      r[i] -= ad * di[i];
      d2[i] = a * d[i] + c * r[i];
      x[i] += d2[i];
    });
    d.swap(d2);
    rho_k = rho_y;
  }
}

void CokIzgara::vdongu(std::size_t l, const Vektor& b, Vektor& x) const {
  if (l + 1 == seviyeler_.size()) {
    x = kaba_->coz(b);
    return;
  }
  const Seviye& s = seviyeler_[l];
  duzelt(s, b, x, true);
  Vektor r(b.size());
  yumusat(s, x.data(), [&](int64_t i, double ax) { r[i] = b[i] - ax; });
  Vektor rc(static_cast<Eigen::Index>(s.Rf.bas.size()) - 1);
  satirlar(s.Rf, r.data(), [&](int64_t i, double v) { rc[i] = v; });
  Vektor xc;
  vdongu(l + 1, rc, xc);
  satirlar(s.Pf, xc.data(), [&](int64_t i, double v) { x[i] += v; });
  duzelt(s, b, x, false);
}

}  // namespace kmq::cozucu
