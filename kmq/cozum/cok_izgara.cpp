// Smoothed-aggregation algebraic multigrid: set-up of the hierarchy and the V-cycle.
#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cok_izgara_bag_ic.h"
#include "kmq/cozum/cok_izgara_ic.h"

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <system_error>

#include "kmq/cozum/komut_seti.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/kosut.h"

namespace kmq::cozucu {

using namespace ortak;

namespace {

// f(column, value) for the entries of row r, in ascending column order.
template <class F>
void satir_gez(const GrupSeyrek<double>& A, int r, F&& f) {
  const int g = static_cast<int>(std::upper_bound(A.grup.begin(), A.grup.end(), r) - A.grup.begin()) - 1;
  const int w = A.bas[g + 1] - A.bas[g];
  const double* d = A.deg.data() + A.yer[g] + static_cast<int64_t>(r - A.grup[g]) * w;
  const int* s = A.sut.data() + A.bas[g];
  for (int q = 0; q < w; ++q) f(s[q], d[q]);
}
template <class F>
void satir_gez(const YariBlok& A, int r, F&& f) {
  const int I = r / 3, i = r % 3;
  const auto uc = [&](int J, const double* b, int adim) {
    f(3 * J, b[0]);
    f(3 * J + 1, b[adim]);
    f(3 * J + 2, b[2 * adim]);
  };
  for (int k = A.ubas[I]; k < A.ubas[I + 1]; ++k)
    uc(A.usut[k], A.udeg.data() + 9 * static_cast<std::size_t>(k) + 3 * i, 1);
  for (int k = A.abas[I]; k < A.abas[I + 1]; ++k)
    uc(A.asut[k], A.deg.data() + 9 * static_cast<std::size_t>(A.ayer[k]) + i, 3);
  for (int k = A.bas[I]; k < A.bas[I + 1]; ++k) uc(A.sut[k], A.deg.data() + 9 * static_cast<std::size_t>(k) + 3 * i, 1);
}
int64_t satir_sayisi(const GrupSeyrek<double>& A) { return A.satir(); }
int64_t satir_sayisi(const YariBlok& A) { return 3 * (static_cast<int64_t>(A.bas.size()) - 1); }
int64_t oge_sayisi(const GrupSeyrek<double>& A) { return static_cast<int64_t>(A.deg.size()); }
int64_t oge_sayisi(const YariBlok& A) { return static_cast<int64_t>(2 * A.deg.size()); }

// The blocks of a matrix whose column groups are the row groups of the factor it multiplies:
// gez(I, f) calls f(J, a, adim) for the blocks of row group I in ascending J, block (I, J) read
// as a[i * adim + j].
struct DugumBloklari {
  const YariBlok& A;
  int grup_sayisi() const { return static_cast<int>(A.bas.size()) - 1; }
  int grup_basi(int I) const { return 3 * I; }
  int64_t oge_sayisi() const { return cozucu::oge_sayisi(A); }
  template <class F>
  void gez(int I, F&& f) const {
    for (int k = A.ubas[I]; k < A.ubas[I + 1]; ++k) f(A.usut[k], A.udeg.data() + 9 * static_cast<std::size_t>(k), 3);
    for (int k = A.abas[I]; k < A.abas[I + 1]; ++k) {
      const double* b = A.deg.data() + 9 * static_cast<std::size_t>(A.ayer[k]);
      const double t[9] = {b[0], b[3], b[6], b[1], b[4], b[7], b[2], b[5], b[8]};
      f(A.asut[k], t, 3);
    }
    for (int k = A.bas[I]; k < A.bas[I + 1]; ++k) f(A.sut[k], A.deg.data() + 9 * static_cast<std::size_t>(k), 3);
  }
};
struct GrupBloklari {
  const GrupSeyrek<double>& A;
  const std::vector<int>& sutun_grup;  // the column groups (offsets)
  std::vector<int> grubu;              // the column group of each column
  GrupBloklari(const GrupSeyrek<double>& A_, const std::vector<int>& sg) : A(A_), sutun_grup(sg) {
    grubu.resize(static_cast<std::size_t>(sg.back()));
    for (std::size_t J = 0; J + 1 < sg.size(); ++J)
      std::fill(grubu.begin() + sg[J], grubu.begin() + sg[J + 1], static_cast<int>(J));
  }
  int grup_sayisi() const { return A.grup_sayisi(); }
  int grup_basi(int I) const { return A.grup[I]; }
  int64_t oge_sayisi() const { return static_cast<int64_t>(A.deg.size()); }
  template <class F>
  void gez(int I, F&& f) const {
    const int w = A.bas[I + 1] - A.bas[I];
    const double* d = A.deg.data() + A.yer[I];
    for (int p = A.bas[I]; p < A.bas[I + 1];) {
      const int J = grubu[A.sut[p]];
      f(J, d + (p - A.bas[I]), w);
      p += sutun_grup[J + 1] - sutun_grup[J];
    }
  }
};

// Offsets of the groups' columns and values from their column counts; throws when an index would
// not fit.
void yerlestir(GrupSeyrek<double>& C, const std::vector<int64_t>& say) {
  const int ng = C.grup_sayisi();
  C.bas.assign(static_cast<std::size_t>(ng) + 1, 0);
  C.yer.assign(static_cast<std::size_t>(ng) + 1, 0);
  int64_t t = 0;
  for (int g = 0; g < ng; ++g) {
    t += say[g];
    if (t >= std::numeric_limits<int>::max()) throw std::length_error("seyrek çarpım çok büyük");
    C.bas[g + 1] = static_cast<int>(t);
    C.yer[g + 1] = C.yer[g] + say[g] * (C.grup[g + 1] - C.grup[g]);
  }
  C.sut.resize(static_cast<std::size_t>(t));
  C.deg.resize(static_cast<std::size_t>(C.yer[ng]));
}

// c[i * w + yl[q]] += (a B)_iq for the r x RJ block a (row i at a + i * adim) and the RJ rows of
// wj values of B at bv: each row's coefficients held in registers, one pass over B's columns.
template <int RJ>
inline void blok_satirlari(const double* a, int adim, int r, const double* bv, int wj, const int* yl, double* c,
                           int w) {
  for (int i = 0; i < r; ++i) {
    double ai[RJ];
    for (int j = 0; j < RJ; ++j) ai[j] = a[i * adim + j];
    double* ci = c + static_cast<int64_t>(i) * w;
    for (int q = 0; q < wj; ++q) {
      double top = 0.0;
      for (int j = 0; j < RJ; ++j) top += ai[j] * bv[static_cast<int64_t>(j) * wj + q];
      ci[yl[q]] += top;
    }
  }
}

// C = diag(olcek) A B + E by blocks, with B's row groups the column groups of A and E grouped as
// C (no scaling without olcek, nothing added without E). Groups in parallel, each summed on its
// own in a fixed order (the result does not depend on the threads).
template <class Bloklar>
GrupSeyrek<double> carp_grup(const Bloklar& A, const GrupSeyrek<double>& B, const double* olcek = nullptr,
                             const GrupSeyrek<double>* E = nullptr) {
  const int ng = A.grup_sayisi();
  const int nc = B.sutun;
  GrupSeyrek<double> C;
  C.sutun = nc;
  C.grup.resize(static_cast<std::size_t>(ng) + 1);
  for (int I = 0; I <= ng; ++I) C.grup[I] = A.grup_basi(I);
  std::vector<int64_t> say(static_cast<std::size_t>(ng), 0);
  // Each group costs about its values times B's row width: even the small coarse levels pay.
  const int64_t en_az = A.oge_sayisi() > 100000 ? 1 : kosut::SIRALI;
  const auto sutunlari = [&](int I, std::vector<int>& isaret, auto&& yeni) {
    const auto ekle = [&](const int* s, int m) {
      for (int q = 0; q < m; ++q)
        if (isaret[s[q]] != I) {
          isaret[s[q]] = I;
          yeni(s[q]);
        }
    };
    A.gez(I, [&](int J, const double*, int) { ekle(B.sut.data() + B.bas[J], B.bas[J + 1] - B.bas[J]); });
    if (E) ekle(E->sut.data() + E->bas[I], E->bas[I + 1] - E->bas[I]);
  };
  // The columns of each group, sorted, gathered once by pieces of groups, then put in place.
  constexpr int PAY = 64;
  const int np = (ng + PAY - 1) / PAY;
  std::vector<std::vector<int>> parca(static_cast<std::size_t>(np));
  kosut::dongu_yerel(
      np, en_az, [nc] { return std::vector<int>(static_cast<std::size_t>(nc), -1); },
      [&](std::vector<int>& isaret, int64_t pay) {
        std::vector<int>& l = parca[pay];
        for (int I = static_cast<int>(pay) * PAY, I1 = std::min(ng, I + PAY); I < I1; ++I) {
          const std::size_t k0 = l.size();
          sutunlari(I, isaret, [&l](int c) { l.push_back(c); });
          std::sort(l.begin() + static_cast<std::ptrdiff_t>(k0), l.end());
          say[I] = static_cast<int64_t>(l.size() - k0);
        }
      },
      1);
  yerlestir(C, say);
  std::vector<int64_t>().swap(say);
  kosut::dongu(np, en_az, [&](int64_t pay) {
    std::copy(parca[pay].begin(), parca[pay].end(), C.sut.begin() + C.bas[pay * PAY]);
    std::vector<int>().swap(parca[pay]);
  });
  std::vector<std::vector<int>>().swap(parca);
  struct Yerel {
    std::vector<int> konum, yerel;
  };
  kosut::dongu_yerel(
      ng, en_az,
      [nc] {
        return Yerel{std::vector<int>(static_cast<std::size_t>(nc)), {}};
      },
      [&](Yerel& t, int64_t I_) {
        const int I = static_cast<int>(I_);
        const int* cs = C.sut.data() + C.bas[I];
        const int w = C.bas[I + 1] - C.bas[I];
        for (int q = 0; q < w; ++q) t.konum[cs[q]] = q;
        const int r = C.grup[I + 1] - C.grup[I];
        double* c = C.deg.data() + C.yer[I];
        std::fill(c, c + static_cast<int64_t>(r) * w, 0.0);
        A.gez(I, [&](int J, const double* a, int adim) {
          const int rj = B.grup[J + 1] - B.grup[J];
          const int wj = B.bas[J + 1] - B.bas[J];
          const int* bs = B.sut.data() + B.bas[J];
          const double* bv = B.deg.data() + B.yer[J];
          t.yerel.resize(static_cast<std::size_t>(wj));
          for (int q = 0; q < wj; ++q) t.yerel[q] = t.konum[bs[q]];
          const int* yl = t.yerel.data();
          if (r == 3 && rj == 3) {
            // node rows by node columns: the block held in registers, one pass over B's columns
            const double a00 = a[0], a01 = a[1], a02 = a[2];
            const double a10 = a[adim], a11 = a[adim + 1], a12 = a[adim + 2];
            const double a20 = a[2 * adim], a21 = a[2 * adim + 1], a22 = a[2 * adim + 2];
            const double *b0 = bv, *b1 = bv + wj, *b2 = bv + 2 * wj;
            double *c0 = c, *c1 = c + w, *c2 = c + 2 * w;
            for (int q = 0; q < wj; ++q) {
              const int k = yl[q];
              c0[k] += a00 * b0[q] + a01 * b1[q] + a02 * b2[q];
              c1[k] += a10 * b0[q] + a11 * b1[q] + a12 * b2[q];
              c2[k] += a20 * b0[q] + a21 * b1[q] + a22 * b2[q];
            }
            return;
          }
          if (rj == 3) return blok_satirlari<3>(a, adim, r, bv, wj, yl, c, w);
          if (rj == 6) return blok_satirlari<6>(a, adim, r, bv, wj, yl, c, w);
          for (int q = 0; q < wj; ++q) {
            const int k = yl[q];
            for (int i = 0; i < r; ++i) {
              double top = 0.0;
              for (int j = 0; j < rj; ++j) top += a[i * adim + j] * bv[static_cast<int64_t>(j) * wj + q];
              c[static_cast<int64_t>(i) * w + k] += top;
            }
          }
        });
        if (olcek)
          for (int i = 0; i < r; ++i) {
            const double o = olcek[C.grup[I] + i];
            for (int q = 0; q < w; ++q) c[static_cast<int64_t>(i) * w + q] *= o;
          }
        if (E) {
          const int we = E->bas[I + 1] - E->bas[I];
          const int* es = E->sut.data() + E->bas[I];
          const double* ev = E->deg.data() + E->yer[I];
          for (int i = 0; i < r; ++i)
            for (int q = 0; q < we; ++q) c[static_cast<int64_t>(i) * w + t.konum[es[q]]] += ev[i * we + q];
        }
      },
      16);
  return C;
}

// Where the transpose of P (grouped by P's column groups, kg: their offsets) finds its values:
// for each coarse group a, the fine groups J holding a's columns in ascending J (ince[sayac[a]]
// ..) and where in J's columns they begin (konum).
struct Eslesme {
  std::vector<int64_t> sayac;
  std::vector<int> ince, konum;
};
template <class T>
Eslesme eslesme(const GrupSeyrek<T>& P, const std::vector<int>& kg) {
  const int ng = P.grup_sayisi();
  const int nk = static_cast<int>(kg.size()) - 1;
  std::vector<int> kgrubu(static_cast<std::size_t>(P.sutun));
  for (int a = 0; a < nk; ++a) std::fill(kgrubu.begin() + kg[a], kgrubu.begin() + kg[a + 1], a);
  // Counted and placed by fixed pieces of fine groups in parallel, each piece's places after
  // those of the pieces before it.
  const int PAY = std::max(4096, (ng + 63) / 64);
  const int np = (ng + PAY - 1) / PAY;
  const auto gez = [&](int64_t pay, auto&& f) {
    for (int J = static_cast<int>(pay) * PAY, J1 = std::min(ng, J + PAY); J < J1; ++J)
      for (int p = P.bas[J]; p < P.bas[J + 1];) {
        const int a = kgrubu[P.sut[p]];
        f(J, p, a);
        p += kg[a + 1] - kg[a];
      }
  };
  const int64_t en_az = P.sut.size() > 300000 ? 1 : kosut::SIRALI;
  std::vector<int64_t> yer(static_cast<std::size_t>(np) * nk, 0);  // piece-major
  kosut::dongu(np, en_az, [&](int64_t pay) {
    int64_t* y = yer.data() + pay * nk;
    gez(pay, [y](int, int, int a) { ++y[a]; });
  });
  Eslesme e;
  e.sayac.assign(static_cast<std::size_t>(nk) + 1, 0);
  for (int a = 0; a < nk; ++a) {
    int64_t t = e.sayac[a];
    for (int pay = 0; pay < np; ++pay) {
      const int64_t k = yer[static_cast<std::size_t>(pay) * nk + a];
      yer[static_cast<std::size_t>(pay) * nk + a] = t;
      t += k;
    }
    e.sayac[a + 1] = t;
  }
  e.ince.resize(static_cast<std::size_t>(e.sayac[nk]));
  e.konum.resize(e.ince.size());
  kosut::dongu(np, en_az, [&](int64_t pay) {
    int64_t* y = yer.data() + pay * nk;
    gez(pay, [&, y](int J, int p, int a) {
      e.ince[y[a]] = J;
      e.konum[y[a]++] = p;
    });
  });
  return e;
}

// f(R's values of group a at column q + j, P's values of group J at the same columns) for the
// column groups of the transpose R (each a on its own, in parallel).
template <class TP, class TR, class F>
void devrik_gez(const GrupSeyrek<TP>& P, const std::vector<int>& kg, const Eslesme& e, const GrupSeyrek<TR>& R, F&& f) {
  kosut::dongu(
      static_cast<int64_t>(kg.size()) - 1, P.sut.size() > 300000 ? 1 : kosut::SIRALI,
      [&](int64_t a) {
        const int w = R.bas[a + 1] - R.bas[a];
        const int ra = kg[a + 1] - kg[a];
        int q = 0;
        for (int64_t t = e.sayac[a]; t < e.sayac[a + 1]; ++t) {
          const int J = e.ince[t];
          const int rj = P.grup[J + 1] - P.grup[J];
          const int wj = P.bas[J + 1] - P.bas[J];
          f(static_cast<int>(a), q, J, rj, P.yer[J] + (e.konum[t] - P.bas[J]), wj, R.yer[a], w, ra);
          q += rj;
        }
      },
      256);
}

}  // namespace

// The transpose of P, grouped by P's column groups (kg: their offsets); its columns then come
// in P's row groups.
GrupSeyrek<double> devrik(const GrupSeyrek<double>& P, const std::vector<int>& kg) {
  const int nk = static_cast<int>(kg.size()) - 1;
  const Eslesme e = eslesme(P, kg);
  GrupSeyrek<double> R;
  R.sutun = static_cast<int>(P.satir());
  R.grup = kg;
  std::vector<int64_t> say(static_cast<std::size_t>(nk), 0);
  kosut::dongu(nk, kosut::ORTA, [&](int64_t a) {
    for (int64_t t = e.sayac[a]; t < e.sayac[a + 1]; ++t) say[a] += P.grup[e.ince[t] + 1] - P.grup[e.ince[t]];
  });
  yerlestir(R, say);
  devrik_gez(P, kg, e, R, [&](int a, int q, int J, int rj, int64_t p0, int wj, int64_t r0, int w, int ra) {
    const double* pv = P.deg.data() + p0;
    for (int j = 0; j < rj; ++j) {
      R.sut[R.bas[a] + q + j] = P.grup[J] + j;
      for (int i = 0; i < ra; ++i) R.deg[r0 + static_cast<int64_t>(i) * w + q + j] = pv[j * wj + i];
    }
  });
  return R;
}

namespace {

// A matrix of A's layout (groups, columns, value places) without values; the layout is taken
// from A, whose values are left.
template <class T>
GrupSeyrek<T> yapisi(GrupSeyrek<double>& A) {
  GrupSeyrek<T> B;
  B.grup = std::move(A.grup);
  B.bas = std::move(A.bas);
  B.sut = std::move(A.sut);
  B.yer = std::move(A.yer);
  B.sutun = A.sutun;
  return B;
}

// P's values from its transpose R (as devrik made it) into P, whose layout (without its values)
// is taken over.
template <class T>
GrupSeyrek<T> devrikten(GrupSeyrek<double>&& yapi, const GrupSeyrek<T>& R, const std::vector<int>& kg) {
  GrupSeyrek<T> P = yapisi<T>(yapi);
  yapi = GrupSeyrek<double>();
  P.deg.resize(static_cast<std::size_t>(P.yer.back()));
  const Eslesme e = eslesme(P, kg);
  devrik_gez(P, kg, e, R, [&](int, int q, int, int rj, int64_t p0, int wj, int64_t r0, int w, int ra) {
    T* pv = P.deg.data() + p0;
    for (int j = 0; j < rj; ++j)
      for (int i = 0; i < ra; ++i) pv[j * wj + i] = R.deg[r0 + static_cast<int64_t>(i) * w + q + j];
  });
  return P;
}

// The compressed row form of the halves (the coarsest solver's input when there is one level).
Seyrek satirlara(const YariBlok& A) {
  const int m = static_cast<int>(satir_sayisi(A));
  std::vector<Eigen::Triplet<double>> t;
  for (int r = 0; r < m; ++r) satir_gez(A, r, [&](int c, double v) { t.emplace_back(r, c, v); });
  Seyrek S(m, m);
  S.setFromTriplets(t.begin(), t.end());
  return S;
}

// The compressed row form of a grouped matrix (the coarsest solver's input).
Seyrek satirlara(const GrupSeyrek<double>& A) {
  const int m = static_cast<int>(A.satir());
  std::vector<Eigen::Triplet<double>> t;
  t.reserve(A.deg.size());
  for (int g = 0; g < A.grup_sayisi(); ++g) {
    const int w = A.bas[g + 1] - A.bas[g];
    for (int i = A.grup[g]; i < A.grup[g + 1]; ++i)
      for (int q = 0; q < w; ++q)
        t.emplace_back(i, A.sut[A.bas[g] + q], A.deg[A.yer[g] + static_cast<int64_t>(i - A.grup[g]) * w + q]);
  }
  Seyrek S(m, A.sutun);
  S.setFromTriplets(t.begin(), t.end());
  return S;
}

}  // namespace

// A by halves: each block (I, J > I) kept once and read for (J, I) as its transpose (the stiffness
// matrix's node blocks mirror each other exactly); the diagonal blocks as they are.
YariBlok yari(const BlokSeyrek& A) {
  constexpr int P = YariBlok::PARCA;
  const int nb = static_cast<int>(A.bas.size()) - 1;
  YariBlok Y;
  Y.bas.assign(static_cast<std::size_t>(nb) + 1, 0);
  Y.ubas.assign(static_cast<std::size_t>(nb) + 1, 0);
  Y.abas.assign(static_cast<std::size_t>(nb) + 1, 0);
  for (int I = 0; I < nb; ++I) {
    int k = A.bas[I];
    const int p0 = I / P * P;
    while (k < A.bas[I + 1] && A.sut[k] < p0) ++k;
    const int uzak = k - A.bas[I];
    const int k0 = k;
    while (k < A.bas[I + 1] && A.sut[k] < I) ++k;
    Y.ubas[I + 1] = Y.ubas[I] + uzak;
    Y.abas[I + 1] = Y.abas[I] + (k - k0);
    Y.bas[I + 1] = Y.bas[I] + (A.bas[I + 1] - k);
  }
  Y.asut.resize(static_cast<std::size_t>(Y.abas[nb]));
  Y.ayer.resize(Y.asut.size());
  Y.sut.resize(static_cast<std::size_t>(Y.bas[nb]));
  Y.deg.resize(9 * Y.sut.size());
  Y.usut.resize(static_cast<std::size_t>(Y.ubas[nb]));
  Y.udeg.resize(9 * Y.usut.size());
  kosut::dongu(nb, 20000, [&](int64_t I) {
    const int kb = A.bas[I + 1] - (Y.bas[I + 1] - Y.bas[I]);
    for (int k = kb, q = Y.bas[I]; k < A.bas[I + 1]; ++k, ++q) {
      Y.sut[q] = A.sut[k];
      std::copy_n(A.deg.data() + 9 * static_cast<std::size_t>(k), 9, Y.deg.data() + 9 * static_cast<std::size_t>(q));
    }
    // the blocks (I, J < I): where row J holds (J, I)
    const auto karsi = [&](int J) {
      const int* s0 = A.sut.data() + A.bas[J];
      const int* s1 = A.sut.data() + A.bas[J + 1];
      const int* r = std::lower_bound(s0, s1, static_cast<int>(I));
      if (r == s1 || *r != I) throw std::logic_error("rijitlik matrisinin yapısı simetrik değil");
      return static_cast<int>(r - A.sut.data());
    };
    int k = A.bas[I];
    // a far block: the transpose of (J, I), kept
    for (int q = Y.ubas[I]; q < Y.ubas[I + 1]; ++k, ++q) {
      const int J = A.sut[k];
      const double* b = A.deg.data() + 9 * static_cast<std::size_t>(karsi(J));
      Y.usut[q] = J;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Y.udeg[9 * static_cast<std::size_t>(q) + 3 * i + j] = b[3 * j + i];
    }
    // a near one: its place among row J's upper blocks
    for (int q = Y.abas[I]; q < Y.abas[I + 1]; ++k, ++q) {
      const int J = A.sut[k];
      Y.asut[q] = J;
      Y.ayer[q] = Y.bas[J] + (karsi(J) - (A.bas[J + 1] - (Y.bas[J + 1] - Y.bas[J])));
    }
  });
  return Y;
}

namespace {
// The halves of a symmetric matrix of nb node rows given row by row: gez(r, f) calls f(c, v) for
// the entries of row r (c < 0 left out, a repeated c summed). kalabalik: many entries (in parallel).
template <class Gez>
YariBlok yari_gez(int nb, bool kalabalik, Gez&& gez) {
  constexpr int P = YariBlok::PARCA;
  YariBlok Y;
  Y.bas.assign(static_cast<std::size_t>(nb) + 1, 0);
  Y.ubas.assign(static_cast<std::size_t>(nb) + 1, 0);
  Y.abas.assign(static_cast<std::size_t>(nb) + 1, 0);
  const int64_t en_az = kalabalik ? 1 : kosut::SIRALI;
  struct Yerel {
    std::vector<int> isaret, yer, liste;
  };
  const auto yap = [nb] {
    return Yerel{
        std::vector<int>(static_cast<std::size_t>(nb), -1), std::vector<int>(static_cast<std::size_t>(nb)), {}};
  };
  // The block columns of block row I, ascending, in t.liste.
  const auto sutunlar = [&](Yerel& t, int I) {
    t.liste.clear();
    for (int i = 0; i < 3; ++i)
      gez(3 * I + i, [&](int c, double) {
        if (c < 0) return;
        const int J = c / 3;
        if (t.isaret[J] != I) {
          t.isaret[J] = I;
          t.liste.push_back(J);
        }
      });
    std::sort(t.liste.begin(), t.liste.end());
  };
  // Blocks before I's piece, in it before I, from I on.
  const auto paylar = [](const std::vector<int>& l, int I) {
    const int p0 = I / P * P;
    const auto a = std::lower_bound(l.begin(), l.end(), p0), b = std::lower_bound(a, l.end(), I);
    return std::array<int, 2>{static_cast<int>(a - l.begin()), static_cast<int>(b - l.begin())};
  };
  kosut::dongu_yerel(
      nb, en_az, yap,
      [&](Yerel& t, int64_t I) {
        sutunlar(t, static_cast<int>(I));
        const auto [u, a] = paylar(t.liste, static_cast<int>(I));
        Y.ubas[I + 1] = u;
        Y.abas[I + 1] = a - u;
        Y.bas[I + 1] = static_cast<int>(t.liste.size()) - a;
      },
      1024);
  for (int I = 0; I < nb; ++I) {
    Y.bas[I + 1] += Y.bas[I];
    Y.ubas[I + 1] += Y.ubas[I];
    Y.abas[I + 1] += Y.abas[I];
  }
  Y.sut.resize(static_cast<std::size_t>(Y.bas[nb]));
  Y.deg.resize(9 * Y.sut.size());
  Y.usut.resize(static_cast<std::size_t>(Y.ubas[nb]));
  Y.udeg.resize(9 * Y.usut.size());
  Y.asut.resize(static_cast<std::size_t>(Y.abas[nb]));
  Y.ayer.resize(Y.asut.size());
  // The blocks on and right of the diagonal summed from A's entries; the columns of the others.
  kosut::dongu_yerel(
      nb, en_az, yap,
      [&](Yerel& t, int64_t I_) {
        const int I = static_cast<int>(I_);
        sutunlar(t, I);
        const auto [u, a] = paylar(t.liste, I);
        std::copy(t.liste.begin(), t.liste.begin() + u, Y.usut.begin() + Y.ubas[I]);
        std::copy(t.liste.begin() + u, t.liste.begin() + a, Y.asut.begin() + Y.abas[I]);
        double* d = Y.deg.data() + 9 * static_cast<std::size_t>(Y.bas[I]);
        std::fill(d, d + 9 * (t.liste.size() - a), 0.0);
        for (std::size_t k = a; k < t.liste.size(); ++k) {
          t.yer[t.liste[k]] = Y.bas[I] + static_cast<int>(k - a);
          Y.sut[Y.bas[I] + (k - a)] = t.liste[k];
        }
        for (int i = 0; i < 3; ++i)
          gez(3 * I + i, [&](int c, double v) {
            if (c < 3 * I) return;
            Y.deg[9 * static_cast<std::size_t>(t.yer[c / 3]) + 3 * i + c % 3] += v;
          });
      },
      1024);
  // The blocks (I, J < I): where row J holds (J, I); a far one is kept as its transpose.
  kosut::dongu(nb, kosut::HAFIF, [&](int64_t I) {
    const auto karsi = [&](int J) {
      const int* s0 = Y.sut.data() + Y.bas[J];
      const int* s1 = Y.sut.data() + Y.bas[J + 1];
      const int* r = std::lower_bound(s0, s1, static_cast<int>(I));
      if (r == s1 || *r != I) throw std::logic_error("rijitlik matrisinin yapısı simetrik değil");
      return static_cast<int>(r - Y.sut.data());
    };
    for (int q = Y.ubas[I]; q < Y.ubas[I + 1]; ++q) {
      const double* b = Y.deg.data() + 9 * static_cast<std::size_t>(karsi(Y.usut[q]));
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Y.udeg[9 * static_cast<std::size_t>(q) + 3 * i + j] = b[3 * j + i];
    }
    for (int q = Y.abas[I]; q < Y.abas[I + 1]; ++q) Y.ayer[q] = karsi(Y.asut[q]);
  });
  return Y;
}
}  // namespace

YariBlok yari_blok(const Seyrek& A, const std::vector<int>& satir, const std::vector<int>& sutun) {
  return yari_gez(static_cast<int>(satir.size() / 3), A.nonZeros() > 1000000, [&](int r, auto&& f) {
    for (Seyrek::InnerIterator it(A, satir[static_cast<std::size_t>(r)]); it; ++it) f(sutun[it.col()], it.value());
  });
}

namespace {

// The smoother's single-precision copy of the halves.
void tek_duyarlik(YariBlok& A) {
  const auto yuvarla = [](const Dizi<double>& d, Dizi<float>& f) {
    f.resize(d.size());
    bloklar(static_cast<int64_t>(d.size()), [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) f[i] = static_cast<float>(d[i]);
    });
  };
  yuvarla(A.deg, A.deg_f);
  yuvarla(A.udeg, A.udeg_f);
}

// A x from the halves (values deg, udeg: the double or the single-precision ones; |A| |x| when
// M); yaz(i, (A x)_i) for the rows of a piece once it is summed (yaz(I, the node's three values)
// node by node when DUGUM). Pieces in parallel, each in a
// fixed order (the sums do not depend on the threads).
template <bool M, bool DUGUM = false, class T, class Yaz>
void satirlar(KomutSeti c, const YariBlok& A, const T* deg, const T* udeg, const double* x, Yaz&& yaz) {
  constexpr int P = YariBlok::PARCA;
  const int nb = static_cast<int>(A.bas.size()) - 1;
  const int np = (nb + P - 1) / P;
  kosut::dongu_yerel(
      np, A.sut.size() > 200000 ? 1 : kosut::SIRALI, [] { return std::vector<double>(3 * P + 1); },
      [&](std::vector<double>& y, int64_t p) {
        const int I0 = static_cast<int>(p) * P, I1 = std::min(nb, I0 + P);
        std::fill(y.begin(), y.begin() + 3 * (I1 - I0) + 1, 0.0);
        komut_seti::parca_carp<M>(c, A, deg, udeg, x, I0, I1, y.data());
        if constexpr (DUGUM)
          for (int I = I0; I < I1; ++I) yaz(I, y.data() + 3 * (I - I0));
        else
          for (int i = 3 * I0; i < 3 * I1; ++i) yaz(i, y[i - 3 * I0]);
      },
      1);
}

// The single-precision copy of A; A itself is freed.
GrupSeyrek<float> tek(GrupSeyrek<double>& A) {
  GrupSeyrek<float> T = yapisi<float>(A);
  T.deg.resize(A.deg.size());
  const double* d = A.deg.data();
  float* f = T.deg.data();
  bloklar(static_cast<int64_t>(A.deg.size()), [&](int64_t i0, int64_t i1) {
    for (int64_t i = i0; i < i1; ++i) f[i] = static_cast<float>(d[i]);
  });
  A = GrupSeyrek<double>();
  return T;
}

// Rows of A times x; yaz(i, (A x)_i), groups in parallel, handed out in pieces of about
// GRUP_PAYI values (a coarse level's few long groups then still fill every thread).
constexpr int64_t GRUP_PAYI = 32768;
template <class T, class Yaz>
void satirlar(KomutSeti c, const GrupSeyrek<T>& A, const double* x, Yaz&& yaz) {
  const int ng = A.grup_sayisi();
  const int64_t m = static_cast<int64_t>(A.deg.size());
  kosut::dongu_yerel(
      ng, m > 8 * GRUP_PAYI ? 1 : kosut::SIRALI, [] { return std::vector<double>(); },
      [&](std::vector<double>& xg, int64_t g) {
        const int w = A.bas[g + 1] - A.bas[g];
        komut_seti::grup_satirlari(c, A.deg.data() + A.yer[g], A.sut.data() + A.bas[g], w, A.grup[g], A.grup[g + 1], x,
                                   xg, yaz);
      },
      std::max<int64_t>(1, m > 0 ? ng * GRUP_PAYI / m : ng));
}

// P = T - w D^-1 (A T) in place of C = A T, by node rows (D^-1 the node blocks' inverses bt); T's
// columns are among C's.
void blok_duzgunlestir(GrupSeyrek<double>& C, const GrupSeyrek<double>& T, const std::vector<float>& bt, double w) {
  kosut::dongu(C.grup_sayisi(), 2048, [&](int64_t I) {
    const int wc = C.bas[I + 1] - C.bas[I];
    double* c = C.deg.data() + C.yer[I];
    const float* B = bt.data() + 9 * I;
    for (int q = 0; q < wc; ++q) {
      const double v0 = c[q], v1 = c[wc + q], v2 = c[2 * wc + q];
      for (int i = 0; i < 3; ++i)
        c[i * wc + q] = -w * (double(B[3 * i]) * v0 + double(B[3 * i + 1]) * v1 + double(B[3 * i + 2]) * v2);
    }
    const int wt = T.bas[I + 1] - T.bas[I];
    const int* ts = T.sut.data() + T.bas[I];
    const int* cs = C.sut.data() + C.bas[I];
    const double* tv = T.deg.data() + T.yer[I];
    for (int q = 0; q < wt; ++q) {
      const int k = static_cast<int>(std::lower_bound(cs, cs + wc, ts[q]) - cs);
      for (int i = 0; i < 3; ++i) c[i * wc + k] += tv[i * wt + q];
    }
  });
}

// The graph of the strong couplings between the nodes (the groups of bas): j is a neighbour of i
// when ||A_ij|| >= teta sqrt(||A_ii|| ||A_jj||) (Frobenius norms of the node blocks) and, with
// kati (each node's solid), both lie in one solid; each list ascending.
template <class Sol>
std::vector<std::vector<int>> guclu_komsular(const Sol& A, const std::vector<int>& bas, double teta,
                                             const std::vector<int>& kati) {
  const int nd = static_cast<int>(bas.size()) - 1;
  const int n = static_cast<int>(satir_sayisi(A));
  std::vector<int> dof_dugum(static_cast<std::size_t>(n));
  for (int i = 0; i < nd; ++i)
    for (int d = bas[i]; d < bas[i + 1]; ++d) dof_dugum[d] = i;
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
          if ((teta <= 0.0 || y.top[j] >= teta * teta * oz[i] * oz[j]) && (kati.empty() || kati[j] == kati[i]))
            k.push_back(j);
        std::sort(k.begin(), k.end());
      },
      512);
  return komsu;
}

// Standard aggregation in three passes: the aggregate of each node; ks: their number.
std::vector<int> kumele(const std::vector<std::vector<int>>& komsu, int& ks) {
  const int nd = static_cast<int>(komsu.size());
  std::vector<int> kume(static_cast<std::size_t>(nd), -1);
  ks = 0;
  // Roots are tried from the most connected node down (corner nodes of the elements before
  // their midside nodes), whatever the numbering; among equals in ascending number (a counting
  // sort by the number of neighbours).
  std::size_t en_cok = 0;
  for (const auto& k : komsu) en_cok = std::max(en_cok, k.size());
  std::vector<int> yer(en_cok + 2, 0);
  for (const auto& k : komsu) ++yer[en_cok - k.size() + 1];
  for (std::size_t d = 1; d < yer.size(); ++d) yer[d] += yer[d - 1];
  std::vector<int> kok_sirasi(static_cast<std::size_t>(nd));
  for (int i = 0; i < nd; ++i) kok_sirasi[yer[en_cok - komsu[i].size()]++] = i;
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
  return kume;
}

// The tentative prolongator of the aggregates (kume: each node's, ks of them) from the near-null
// space B by local QR, by node groups; the coarse groups' offsets in kaba_bas, the coarse
// near-null space in Bc.
GrupSeyrek<double> gecici(const std::vector<int>& kume, int ks, const std::vector<int>& bas, const Eigen::MatrixXd& B,
                          std::vector<int>& kaba_bas, Eigen::MatrixXd& Bc) {
  const int nd = static_cast<int>(bas.size()) - 1;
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
  // T by node groups: the rows of node i in aggregate a hold its rows of Q_a.
  GrupSeyrek<double> T;
  T.grup = bas;
  T.sutun = nc;
  std::vector<int64_t> say(static_cast<std::size_t>(nd));
  for (int i = 0; i < nd; ++i) say[i] = Qs[kume[i]].cols();
  yerlestir(T, say);
  std::vector<int> satir_yeri(static_cast<std::size_t>(nd));
  for (int a = 0; a < ks; ++a) {
    int k = 0;
    for (int i : uyeler[a]) {
      satir_yeri[i] = k;
      k += bas[i + 1] - bas[i];
    }
  }
  kosut::dongu(nd, kosut::HAFIF, [&](int64_t i) {
    const int a = kume[i];
    const int w = static_cast<int>(Qs[a].cols());
    for (int j = 0; j < w; ++j) T.sut[T.bas[i] + j] = kaba_bas[a] + j;
    for (int d = 0; d < bas[i + 1] - bas[i]; ++d)
      for (int j = 0; j < w; ++j) T.deg[T.yer[i] + static_cast<int64_t>(d) * w + j] = Qs[a](satir_yeri[i] + d, j);
  });
  return T;
}

}  // namespace

int64_t CokIzgara::Seviye::boyut() const {
  if (!Ay.bas.empty()) return 3 * (static_cast<int64_t>(Ay.bas.size()) - 1);
  return Af.grup.empty() ? A.satir() : Af.satir();
}

CokIzgara::CokIzgara(YariBlok A0, Eigen::MatrixXd B0, KomutSeti c, const DugumBolgeleri& bolge)
    : komut_seti_(komut_seti::etkin(c)) {
  const int nd0 = static_cast<int>(A0.bas.size()) - 1;
  if ((!bolge.kati.empty() && std::ssize(bolge.kati) != nd0) ||
      (!bolge.bagli.empty() && std::ssize(bolge.bagli) != nd0))
    throw std::invalid_argument("düğüm bölgeleri matrisin boyuyla uyuşmuyor");
  std::vector<int> kati = bolge.kati;  // each node's (or aggregate's) solid on the level at hand
  std::vector<int> bas(A0.bas.size());
  for (std::size_t i = 0; i < bas.size(); ++i) bas[i] = static_cast<int>(3 * i);
  GrupSeyrek<double> A;
  Eigen::MatrixXd B = std::move(B0);
  for (int seviye = 0;; ++seviye) {
    Seviye s;
    if (seviye == 0) {
      s.Ay = std::move(A0);
      if (!bolge.ara.empty()) ara_kur(s.Ay, bolge.ara);
    } else {
      s.A = std::move(A);
    }
    const int n = static_cast<int>(s.boyut());
    const std::vector<char> bos;
    const std::vector<char>& bagli = seviye == 0 ? bolge.bagli : bos;
    if (n <= KABA_SINIR || seviye >= 15) {
      hazirla(s, bagli);
      seviyeler_.push_back(std::move(s));
      break;
    }
    // The aggregation's passes run on one thread beside the Lanczos estimate of the smoother's
    // set-up (which reads the level's matrix only; both come out as they would alone).
    std::vector<int> kume;
    int ks = 0;
    {
      const std::vector<std::vector<int>> komsu =
          seviye == 0 ? guclu_komsular(s.Ay, bas, TETA_INCE, kati) : guclu_komsular(s.A, bas, TETA_KABA, kati);
      std::future<std::vector<int>> kumeler;
      try {
        kumeler = std::async(std::launch::async, [&komsu, &ks] { return kumele(komsu, ks); });
      } catch (const std::system_error&) {
        kume = kumele(komsu, ks);  // no thread to be had
      }
      hazirla(s, bagli);
      if (kumeler.valid()) kume = kumeler.get();
    }
    if (!kati.empty()) {
      // an aggregate lies in one solid (its members' couplings all do). Letting the tie into the
      // coarse space did worse: on a bearing on a shaft (119 k dof, 79 CG iterations with the
      // slaves taken out, the fused twin 30-32), each tied slave node in the aggregate of its
      // heaviest master took 133, its rows of the tentative prolongator its masters' by the shape
      // values 134. The iterations follow the penalty's scale: 79, 38 and 31 at a thousand, a
      // hundred and ten times E / h.
      std::vector<int> kaba(static_cast<std::size_t>(ks));
      for (std::size_t i = 0; i < kume.size(); ++i) kaba[kume[i]] = kati[i];
      kati.swap(kaba);
    }
    std::vector<int> kaba_bas;
    Eigen::MatrixXd Bc;
    GrupSeyrek<double> T = gecici(kume, ks, bas, B, kaba_bas, Bc);
    if (T.sutun == 0 || T.sutun >= static_cast<int>(0.9 * n)) {
      seviyeler_.push_back(std::move(s));
      break;
    }
    // P = (I - w D^-1 A) T with w = 4/3 / rho(D^-1 A) (D the diagonal node blocks on the finest
    // level, the diagonal above); the products are freed as soon as
    // they are used, so the set-up holds at most one of them beside P and R. All of them work on
    // the blocks of node (or aggregate) rows times aggregate columns.
    {
      const GrupBloklari Ag(s.A, bas);
      const DugumBloklari Ad{s.Ay};
      const auto ile = [&](auto&& f) { return seviye == 0 ? f(Ad) : f(Ag); };
      if (seviye == 0) {
        s.P = carp_grup(Ad, T);
        blok_duzgunlestir(s.P, T, s.bters, (4.0 / 3.0) / s.rho);
      } else {
        const double w = (4.0 / 3.0) / s.rho;
        const Vektor olcek = s.dinv * (-w);
        s.P = carp_grup(Ag, T, olcek.data(), &T);
      }
      T = GrupSeyrek<double>();
      s.R = devrik(s.P, kaba_bas);
      const GrupSeyrek<double> AP = ile([&](const auto& M) { return carp_grup(M, s.P); });
      // P's values are not read again: freed before R A P (its single-precision copy comes
      // from R's once A P is gone; its layout is kept for it)
      ortak::Dizi<double>().swap(s.P.deg);
      A = carp_grup(GrupBloklari(s.R, bas), AP);
    }
    s.Rf = tek(s.R);
    s.Pf = devrikten(std::move(s.P), s.Rf, kaba_bas);
    if (seviye > 0) s.Af = tek(s.A);
    B = std::move(Bc);
    bas = std::move(kaba_bas);
    seviyeler_.push_back(std::move(s));
  }
  try {
    const Seviye& son = seviyeler_.back();
    kaba_ = std::make_unique<SeyrekLU>(son.Ay.bas.empty() ? satirlara(son.A) : satirlara(son.Ay));
  } catch (const std::runtime_error&) {
    std::throw_with_nested(CozumHatasi(TEKIL));
  }
  // The smoother's single-precision copy, once the set-up's products are gone.
  Seviye& ince = seviyeler_[0];
  if (seviyeler_.size() > 1) tek_duyarlik(ince.Ay);
}

CokIzgara::~CokIzgara() = default;

namespace {
// T^T A0 T by halves: row 3 I + c gathers the rows of kept node I and of its slaves, each column of
// a slave node spread over its masters.
YariBlok kalan_yari(const YariBlok& A0, const KoleEleme& e) {
  const auto Z = [](auto i) { return static_cast<std::size_t>(i); };
  const int ns = static_cast<int>(e.kole.size());
  const int n1 = static_cast<int>(e.yeni1.size()) - ns;
  std::vector<int> kole_no(e.yeni1.size(), -1), dbas(Z(n1) + 1, 0);
  for (int i = 0; i < ns; ++i) kole_no[Z(e.kole[Z(i)])] = i;
  // the rows of T^T: kept node I's own row and (slave node, weight) of its slaves
  for (int q : e.ana) ++dbas[Z(q) + 1];
  for (int I = 0; I < n1; ++I) dbas[Z(I) + 1] += dbas[Z(I)];
  std::vector<std::pair<int, double>> devrik(Z(dbas[Z(n1)]));
  {
    std::vector<int> yer(dbas.begin(), dbas.end() - 1);
    for (int i = 0; i < ns; ++i)
      for (int q = e.bas[Z(i)]; q < e.bas[Z(i) + 1]; ++q) devrik[Z(yer[Z(e.ana[Z(q)])]++)] = {e.kole[Z(i)], e.N[Z(q)]};
  }
  std::vector<int> kendi(Z(n1));
  for (std::size_t k = 0; k < e.yeni1.size(); ++k)
    if (e.yeni1[k] >= 0) kendi[Z(e.yeni1[k])] = static_cast<int>(k);
  YariBlok Y = yari_gez(n1, A0.deg.size() > 1000000, [&](int r, auto&& f) {
    const int I = r / 3, c = r % 3;
    const auto satir = [&](int k, double w) {
      satir_gez(A0, 3 * k + c, [&](int h, double v) {
        const int q = h / 3, cc = h % 3;
        if (const int j = e.yeni1[Z(q)]; j >= 0) {
          f(3 * j + cc, w * v);
          return;
        }
        const int s = kole_no[Z(q)];
        for (int p = e.bas[Z(s)]; p < e.bas[Z(s) + 1]; ++p) f(3 * e.ana[Z(p)] + cc, w * v * e.N[Z(p)]);
      });
    };
    satir(kendi[Z(I)], 1.0);
    for (int p = dbas[Z(I)]; p < dbas[Z(I) + 1]; ++p) satir(devrik[Z(p)].first, devrik[Z(p)].second);
  });
  // the diagonal blocks summed in another order by rows: symmetric to the last bit
  kosut::dongu(n1, kosut::HAFIF, [&](int64_t I) {
    double* d = Y.deg.data() + 9 * Z(Y.bas[Z(I)]);
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) d[3 * i + j] = d[3 * j + i] = 0.5 * (d[3 * i + j] + d[3 * j + i]);
  });
  return Y;
}
}  // namespace

CokIzgara::CokIzgara(YariBlok A0, KomutSeti c, KoleEleme e, const DugumBolgeleri& bolge1)
    : CokIzgara(kalan_yari(A0, e), std::move(e.B1), c, bolge1) {
  const auto Z = [](auto i) { return static_cast<std::size_t>(i); };
  // the kept level's double values served its set-up only: its V-cycle reads the single-precision copy
  if (Seviye& s = seviyeler_[0]; !s.Ay.deg_f.empty()) {
    Dizi<double>().swap(s.Ay.deg);
    Dizi<double>().swap(s.Ay.udeg);
  }
  auto el = std::make_unique<Eleme>();
  const int ns = static_cast<int>(e.kole.size());
  std::vector<int> yer(e.yeni1.size(), -1);
  for (int i = 0; i < ns; ++i) yer[Z(e.kole[Z(i)])] = i;
  // A0's rows of the slave unknowns: their block on the slave unknowns (by pieces), the rest for
  // the kept rows (A0 is symmetric)
  std::vector<Eigen::Triplet<double, int>> t, tk;
  std::vector<int> kok(Z(ns));
  std::iota(kok.begin(), kok.end(), 0);
  const auto bul = [&](int i) {
    while (kok[Z(i)] != i) i = kok[Z(i)] = kok[Z(kok[Z(i)])];
    return i;
  };
  for (int i = 0; i < ns; ++i)
    for (int k = 0; k < 3; ++k)
      satir_gez(A0, 3 * e.kole[Z(i)] + k, [&](int h, double v) {
        t.emplace_back(3 * i + k, h, v);
        if (const int q = yer[Z(h / 3)]; q >= 0) {
          if (const int a = bul(i), b = bul(q); a != b) kok[Z(std::max(a, b))] = std::min(a, b);
        } else {
          tk.emplace_back(3 * e.yeni1[Z(h / 3)] + h % 3, 3 * i + k, -v);
        }
      });
  el->Ks.resize(3 * ns, static_cast<Eigen::Index>(3 * e.yeni1.size()));
  el->Ks.setFromTriplets(t.begin(), t.end());
  std::vector<Eigen::Triplet<double, int>>().swap(t);
  {
    const auto n1 = static_cast<Eigen::Index>(3 * (std::ssize(e.yeni1) - ns));
    el->Kk.resize(n1, 3 * ns);
    el->Kk.setFromTriplets(tk.begin(), tk.end());
    for (int r = 0; r < n1; ++r)
      if (el->Kk.outerIndexPtr()[r + 1] > el->Kk.outerIndexPtr()[r]) el->kk_satir.push_back(r);
  }
  std::vector<int> parca(Z(ns), -1);
  for (int i = 0; i < ns; ++i) {
    const int a = bul(i);
    if (parca[Z(a)] < 0) {
      parca[Z(a)] = static_cast<int>(el->parcalar.size());
      el->parcalar.emplace_back();
    }
    parca[Z(i)] = parca[Z(a)];
    for (int k = 0; k < 3; ++k) el->parcalar[Z(parca[Z(i)])].sd.push_back(3 * i + k);
  }
  std::vector<int> yerel(Z(3 * ns));
  for (const auto& p : el->parcalar)
    for (std::size_t j = 0; j < p.sd.size(); ++j) yerel[Z(p.sd[j])] = static_cast<int>(j);
  kosut::dongu(std::ssize(el->parcalar), 1, [&](int64_t q) {
    Eleme::Parca& p = el->parcalar[Z(q)];
    std::vector<Eigen::Triplet<double, int>> tp;
    for (const int r : p.sd)
      for (Seyrek::InnerIterator it(el->Ks, r); it; ++it)
        if (yer[Z(it.col() / 3)] >= 0)
          tp.emplace_back(yerel[Z(r)], yerel[Z(3 * yer[Z(it.col() / 3)] + it.col() % 3)], it.value());
    const auto m = static_cast<Eigen::Index>(p.sd.size());
    Eigen::SparseMatrix<double> B(m, m);
    B.setFromTriplets(tp.begin(), tp.end());
    p.L.compute(B);
    if (p.L.info() != Eigen::Success) throw CozumHatasi(TEKIL);
  });
  el->K = std::move(A0);
  el->e = std::move(e);
  eleme_ = std::move(el);
}

const YariBlok& CokIzgara::ince() const { return eleme_ ? eleme_->K : seviyeler_[0].Ay; }

void CokIzgara::carp(const Vektor& x, Vektor& y) const {
  y.resize(x.size());
  double* v = y.data();
  const YariBlok& A = ince();
  satirlar<false>(komut_seti_, A, A.deg.data(), A.udeg.data(), x.data(), [v](int64_t i, double s) { v[i] = s; });
}

void CokIzgara::mutlak_carp(const Vektor& x, Vektor& y) const {
  const YariBlok& A = ince();
  y.resize(x.size());
  double* v = y.data();
  satirlar<true>(komut_seti_, A, A.deg.data(), A.udeg.data(), x.data(), [v](int64_t i, double s) { v[i] = s; });
}

void CokIzgara::hazirla(Seviye& s, const std::vector<char>& bagli) const {
  const int n = static_cast<int>(s.boyut());
  const bool ince = !s.Ay.bas.empty();
  if (ince) {
    // The inverses of the diagonal node blocks, symmetric to the last bit (the V-cycle stays a
    // symmetric operator; the storage order then does not matter).
    const YariBlok& A = s.Ay;
    const int nb = n / 3;
    s.bters.assign(9 * static_cast<std::size_t>(nb), 0.0f);
    kosut::dongu(nb, 20000, [&](int64_t I) {
      Eigen::Matrix3d D = Eigen::Matrix3d::Identity();
      const int k = A.bas[I];
      if (k < A.bas[I + 1] && A.sut[k] == I) D = Eigen::Map<const Eigen::Matrix3d>(A.deg.data() + 9 * std::size_t(k));
      if (!bagli.empty() && bagli[I])
        for (int i = 0; i < 3; ++i) {
          double disari = 0.0;  // the row's entries off its node block
          satir_gez(A, 3 * static_cast<int>(I) + i, [&](int c, double v) {
            if (c / 3 != I) disari += std::abs(v);
          });
          if (disari > L1_ESIK * D(i, i)) D(i, i) += disari;
        }
      Eigen::Matrix3d T = (0.5 * (D + D.transpose())).inverse();
      if (!T.allFinite()) T.setIdentity();
      T = 0.5 * (T + T.transpose()).eval();
      float* t = s.bters.data() + 9 * I;
      for (int i = 0; i < 9; ++i) t[i] = static_cast<float>(T(i));
    });
  } else {
    s.dinv = Vektor::Ones(n);
    kosut::dongu(n, 20000, [&](int64_t i) {
      double d = 0.0;
      satir_gez(s.A, static_cast<int>(i), [&](int c, double v) {
        if (c == i) d = v;
      });
      s.dinv[i] = d > 0.0 ? 1.0 / d : (d < 0.0 ? 1.0 / d : 1.0);
    });
  }
  s.rho = en_buyuk_ozdeger(s, ince);
}

double lanczos_en_buyuk(int n, int adim, const std::function<void(const Vektor&, Vektor&)>& carp,
                        const std::function<void(const Vektor&, Vektor&)>& ters) {
  Vektor r(n), z(n), p(n), q(n);
  uint64_t tohum = 12345;
  for (int i = 0; i < n; ++i) {
    tohum = tohum * 6364136223846793005ULL + 1442695040888963407ULL;
    r[i] = static_cast<double>(tohum >> 11) / 9007199254740992.0 - 0.5;
  }
  ters(r, z);
  p = z;
  double rz = nokta(r, z);
  // The Lanczos matrix from the steps' alfa and beta: T(j, j) = 1 / alfa_j + beta_{j-1} / alfa_{j-1},
  // T(j, j + 1) = sqrt(beta_j) / alfa_j.
  std::vector<double> alfa, beta;
  for (int k = 0; k < adim && rz > 0.0 && std::isfinite(rz); ++k) {
    carp(p, q);
    const double pq = nokta(p, q);
    if (!(pq > 0.0) || !std::isfinite(pq)) break;
    const double a = rz / pq;
    alfa.push_back(a);
    bloklar(n, [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) r[i] -= a * q[i];
    });
    ters(r, z);
    const double rz_y = nokta(r, z);
    if (!(rz_y > 0.0) || !std::isfinite(rz_y)) break;
    const double b = rz_y / rz;
    beta.push_back(b);
    bloklar(n, [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) p[i] = z[i] + b * p[i];
    });
    rz = rz_y;
  }
  const auto m = static_cast<Eigen::Index>(alfa.size());
  if (m == 0) return 0.0;
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(m, m);
  for (Eigen::Index j = 0; j < m; ++j) {
    const auto J = static_cast<std::size_t>(j);
    T(j, j) = 1.0 / alfa[J] + (j > 0 ? beta[J - 1] / alfa[J - 1] : 0.0);
    if (j + 1 < m) T(j, j + 1) = T(j + 1, j) = std::sqrt(beta[J]) / alfa[J];
  }
  return Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(T, Eigen::EigenvaluesOnly).eigenvalues()[m - 1];
}

// The power iteration this replaces (the same product a step) had reached 2.59 of 2.94 after 30
// steps on a 362 k-dof bracket, beyond the margin: the smoother then amplified the top modes
// until the V-cycle was no longer positive definite, and the eigen solvers broke down.
double CokIzgara::en_buyuk_ozdeger(const Seviye& s, bool ince) const {
  const int n = static_cast<int>(s.boyut());
  if (n == 0) return 1.0;
  const auto carp_a = [&](const Vektor& x, Vektor& y) {
    carp(s, x.data(), [v = y.data()](int64_t i, double t) { v[i] = t; });
  };
  // z = D^-1 r
  const auto ters = [&](const Vektor& r, Vektor& z) {
    double* v = z.data();
    if (ince)
      kosut::dongu(n / 3, 20000, [&](int64_t I) {
        komut_seti::dugum_ters(s.bters.data() + 9 * I, r[3 * I], r[3 * I + 1], r[3 * I + 2], I,
                               [v](int64_t j, double u) { v[j] = u; });
      });
    else
      bloklar(n, [&](int64_t i0, int64_t i1) {
        for (int64_t i = i0; i < i1; ++i) v[i] = r[i] * s.dinv[i];
      });
  };
  const double rho = lanczos_en_buyuk(n, LANCZOS_ADIMI, carp_a, ters);
  return std::isfinite(rho) && rho > 0 ? RHO_PAYI * rho : 1.0;
}

template <class Yaz>
void CokIzgara::carp(const Seviye& s, const double* x, Yaz&& yaz) const {
  if (!s.Ay.bas.empty())
    satirlar<false>(komut_seti_, s.Ay, s.Ay.deg.data(), s.Ay.udeg.data(), x, yaz);
  else
    satirlar(komut_seti_, s.A, x, yaz);
}

template <class Yaz>
void CokIzgara::yumusat(const Seviye& s, const double* x, Yaz&& yaz) const {
  if (!s.Ay.deg_f.empty())
    satirlar<false>(komut_seti_, s.Ay, s.Ay.deg_f.data(), s.Ay.udeg_f.data(), x, yaz);
  else if (!s.Af.grup.empty())
    satirlar(komut_seti_, s.Af, x, yaz);
  else
    carp(s, x, yaz);
}

template <class H, class G>
void CokIzgara::olcekli(const Seviye& s, const double* u, H&& h, G&& g) const {
  if (!s.bters.empty()) {
    const float* bt = s.bters.data();
    satirlar<false, true>(komut_seti_, s.Ay, s.Ay.deg_f.data(), s.Ay.udeg_f.data(), u, [&](int64_t I, const double* y) {
      const int64_t i = 3 * I;
      komut_seti::dugum_ters(bt + 9 * I, h(i, y[0]), h(i + 1, y[1]), h(i + 2, y[2]), I, g);
    });
    return;
  }
  const double* di = s.dinv.data();
  yumusat(s, u, [&](int64_t i, double t) { g(i, h(i, t) * di[i]); });
}

void CokIzgara::duzelt(const Seviye& s, const Vektor& b, Vektor& x, bool sifirdan) const {
  const double ust = s.rho, alt = s.rho / ALT_ORAN;
  const double teta = 0.5 * (ust + alt), delta = 0.5 * (ust - alt);
  const double sigma = teta / delta;
  double rho_k = 1.0 / sigma;
  const int64_t n = b.size();
  // The three-term form on the iterates: x_{k+1} = x_k + a (x_k - x_{k-1}) + c D^-1 (b - A x_k).
  // Each step reads b and the two iterates at each row and writes the next over the older one
  // (its rows are not read by the product, which reads x_k); no residual or direction is kept.
  Vektor& y = s.d;
  y.resize(n);
  const auto artik = [&](int64_t i, double ax) { return b[i] - ax; };
  bool onceki_sifir = sifirdan;  // x_{k-1} = 0
  if (sifirdan) {
    x.resize(n);
    const auto ilk = [&](int64_t j, double v) { x[j] = v / teta; };
    if (!s.bters.empty())
      kosut::dongu(n / 3, 20000, [&](int64_t I) {
        komut_seti::dugum_ters(s.bters.data() + 9 * I, b[3 * I], b[3 * I + 1], b[3 * I + 2], I, ilk);
      });
    else
      bloklar(n, [&](int64_t i0, int64_t i1) {
        for (int64_t i = i0; i < i1; ++i) ilk(i, b[i] * s.dinv[i]);
      });
  } else {
    olcekli(s, x.data(), artik, [&](int64_t j, double v) { y[j] = x[j] + v / teta; });
    x.swap(y);
  }
  for (int k = 1; k < DERECE; ++k) {
    const double rho_y = 1.0 / (2.0 * sigma - rho_k);
    const double a = rho_y * rho_k, c = 2.0 * rho_y / delta;
    if (onceki_sifir)
      olcekli(s, x.data(), artik, [&](int64_t j, double v) { y[j] = (1.0 + a) * x[j] + c * v; });
    else
      olcekli(s, x.data(), artik, [&](int64_t j, double v) { y[j] = x[j] + a * (x[j] - y[j]) + c * v; });
    x.swap(y);
    onceki_sifir = false;
    rho_k = rho_y;
  }
}

void CokIzgara::kaba_duzelt(std::size_t l, const double* r, double* x) const {
  const Seviye& s = seviyeler_[l];
  Vektor& rc = s.kaba_b;
  rc.resize(s.Rf.satir());
  satirlar(komut_seti_, s.Rf, r, [&](int64_t i, double v) { rc[i] = v; });
  Vektor& xc = s.kaba_x;
  vdongu(l + 1, rc, xc);
  satirlar(komut_seti_, s.Pf, xc.data(), [&](int64_t i, double v) { x[i] += v; });
}

void CokIzgara::vdongu(std::size_t l, const Vektor& b, Vektor& x) const {
  if (l + 1 == seviyeler_.size()) {
    x = kaba_->coz(b);
    return;
  }
  const Seviye& s = seviyeler_[l];
  duzelt(s, b, x, true);
  if (l == 0 && ara_) ara_coz(b.data(), x.data());
  Vektor& r = s.artik;
  r.resize(b.size());
  yumusat(s, x.data(), [&](int64_t i, double ax) { r[i] = b[i] - ax; });
  kaba_duzelt(l, r.data(), x.data());
  if (l == 0 && ara_) ara_coz(b.data(), x.data());
  duzelt(s, b, x, false);
}

void CokIzgara::ara_kur(const YariBlok& A, const std::vector<char>& ara) {
  const auto Z = [](auto i) { return static_cast<std::size_t>(i); };
  const int nd = static_cast<int>(A.bas.size()) - 1;
  if (std::ssize(ara) != nd) throw std::invalid_argument("düğüm bölgeleri matrisin boyuyla uyuşmuyor");
  std::vector<int> kok(Z(nd));
  std::iota(kok.begin(), kok.end(), 0);
  const auto bul = [&](int i) {
    while (kok[Z(i)] != i) i = kok[Z(i)] = kok[Z(kok[Z(i)])];
    return i;
  };
  for (int I = 0; I < nd; ++I) {
    if (!ara[Z(I)]) continue;
    for (int k = 0; k < 3; ++k)
      satir_gez(A, 3 * I + k, [&](int c, double v) {
        if (v == 0.0 || !ara[Z(c / 3)]) return;
        if (const int a = bul(I), b = bul(c / 3); a != b) kok[Z(std::max(a, b))] = std::min(a, b);
      });
  }
  auto ab = std::make_unique<AraBloklar>();
  std::vector<int> parca(Z(nd), -1), uyeler;
  std::vector<std::vector<int>> dugumler;
  for (int I = 0; I < nd; ++I) {
    if (!ara[Z(I)]) continue;
    const int a = bul(I);
    if (parca[Z(a)] < 0) {
      parca[Z(a)] = static_cast<int>(dugumler.size());
      dugumler.emplace_back();
    }
    dugumler[Z(parca[Z(a)])].push_back(I);
  }
  for (int I = 0; I < nd; ++I)
    if (ara[Z(I)]) uyeler.push_back(I);
  for (const int I : uyeler) parca[Z(I)] = parca[Z(bul(I))];
  std::vector<int> yer(Z(3 * nd), -1);
  for (const auto& d : dugumler) {
    AraBloklar::Blok& b = ab->bloklar.emplace_back();
    b.bas = static_cast<int>(ab->sd.size());
    for (const int I : d)
      for (int k = 0; k < 3; ++k) {
        yer[Z(3 * I + k)] = static_cast<int>(ab->sd.size()) - b.bas;
        ab->sd.push_back(3 * I + k);
      }
    b.son = static_cast<int>(ab->sd.size());
  }
  if (ab->sd.empty()) return;
  std::vector<Eigen::Triplet<double, int>> t;
  for (std::size_t i = 0; i < ab->sd.size(); ++i)
    satir_gez(A, ab->sd[i], [&](int c, double v) { t.emplace_back(static_cast<int>(i), c, v); });
  ab->A.resize(std::ssize(ab->sd), 3 * static_cast<Eigen::Index>(nd));
  ab->A.setFromTriplets(t.begin(), t.end());
  std::vector<Eigen::Triplet<double, int>>().swap(t);
  kosut::dongu(std::ssize(ab->bloklar), 1, [&](int64_t q) {
    AraBloklar::Blok& b = ab->bloklar[Z(q)];
    std::vector<Eigen::Triplet<double, int>> tb;
    for (int i = b.bas; i < b.son; ++i)
      for (Seyrek::InnerIterator it(ab->A, i); it; ++it)
        if (const int j = yer[Z(it.col())]; j >= 0 && parca[Z(it.col() / 3)] == q)
          tb.emplace_back(i - b.bas, j, it.value());
    Eigen::SparseMatrix<double> B(b.son - b.bas, b.son - b.bas);
    B.setFromTriplets(tb.begin(), tb.end());
    b.L.compute(B);
    if (b.L.info() != Eigen::Success) throw CozumHatasi(TEKIL);
  });
  ab->buyukten.resize(ab->bloklar.size());
  std::iota(ab->buyukten.begin(), ab->buyukten.end(), 0);
  std::stable_sort(ab->buyukten.begin(), ab->buyukten.end(), [&](int a, int b) {
    return ab->bloklar[Z(a)].son - ab->bloklar[Z(a)].bas > ab->bloklar[Z(b)].son - ab->bloklar[Z(b)].bas;
  });
  ara_ = std::move(ab);
}

GrupSeyrek<double> grup_carp(const BlokSeyrek& A, const GrupSeyrek<double>& B, const double* olcek,
                             const GrupSeyrek<double>* E) {
  const YariBlok Y = yari(A);
  return carp_grup(DugumBloklari{Y}, B, olcek, E);
}
GrupSeyrek<double> grup_carp(const GrupSeyrek<double>& A, const std::vector<int>& sutun_grup,
                             const GrupSeyrek<double>& B, const double* olcek, const GrupSeyrek<double>* E) {
  return carp_grup(GrupBloklari(A, sutun_grup), B, olcek, E);
}
GrupSeyrek<double> devrikten(GrupSeyrek<double> yapi, const GrupSeyrek<double>& R, const std::vector<int>& kg) {
  return devrikten<double>(std::move(yapi), R, kg);
}
Vektor grup_satirlari(const GrupSeyrek<double>& A, const Vektor& x, bool tek_duyarlikta, KomutSeti c) {
  c = komut_seti::etkin(c);
  Vektor y(A.satir());
  const auto yaz = [&](int64_t i, double v) { y[i] = v; };
  if (tek_duyarlikta) {
    GrupSeyrek<double> K = A;
    satirlar(c, tek(K), x.data(), yaz);
  } else {
    satirlar(c, A, x.data(), yaz);
  }
  return y;
}
Vektor yari_carp(const BlokSeyrek& A, const Vektor& x, int tur, KomutSeti c) {
  c = komut_seti::etkin(c);
  YariBlok Y = yari(A);
  tek_duyarlik(Y);
  Vektor y(x.size());
  const auto yaz = [&](int64_t i, double v) { y[i] = v; };
  if (tur == 0)
    satirlar<false>(c, Y, Y.deg_f.data(), Y.udeg_f.data(), x.data(), yaz);
  else if (tur == 1)
    satirlar<false>(c, Y, Y.deg.data(), Y.udeg.data(), x.data(), yaz);
  else
    satirlar<true>(c, Y, Y.deg.data(), Y.udeg.data(), x.data(), yaz);
  return y;
}

}  // namespace kmq::cozucu
