// The iterative solver's inner products in two instruction sets side by side: 256-bit (AVX2 with
// fused multiply-adds, compiled for that target alone and run where the processor has it) and
// portable. The caller holds the choice as a KomutSeti value (cozucu_ayar.h) and hands it in.
// Not part of the module's contract.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <Eigen/Dense>

#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cozucu_ayar.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KMQ_GENIS_KOMUTLAR 1
#else
#define KMQ_GENIS_KOMUTLAR 0
#endif

namespace kmq::cozucu::komut_seti {

// c where this processor runs it, the portable kernel otherwise.
inline KomutSeti etkin(KomutSeti c) {
#if KMQ_GENIS_KOMUTLAR
  static const bool var = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return c == KomutSeti::genis && var ? KomutSeti::genis : KomutSeti::tasinir;
#else
  (void)c;
  return KomutSeti::tasinir;
#endif
}

// ------------------------------------------------------------ node-block halves (YariBlok)

// s += b v for a 3 x 3 block b (or its transpose), |b| |v| when M.
template <bool M, bool DEVRIK, class T>
inline void blok_carp(const T* b, const double* v, double* s) {
  for (int i = 0; i < 3; ++i) {
    const double b0 = double(b[DEVRIK ? i : 3 * i]), b1 = double(b[DEVRIK ? 3 + i : 3 * i + 1]),
                 b2 = double(b[DEVRIK ? 6 + i : 3 * i + 2]);
    if constexpr (M)
      s[i] += std::abs(b0 * v[0]) + std::abs(b1 * v[1]) + std::abs(b2 * v[2]);
    else
      s[i] += b0 * v[0] + b1 * v[1] + b2 * v[2];
  }
}

#if KMQ_GENIS_KOMUTLAR
// The rows of a block as four doubles, the fourth zero (the third row read from one value back,
// so that no load passes the block's end).
__attribute__((target("avx2,fma"))) inline void blok_satirlari(const double* b, __m256d& r0, __m256d& r1, __m256d& r2) {
  const __m256d z = _mm256_setzero_pd();
  r0 = _mm256_blend_pd(_mm256_loadu_pd(b), z, 8);
  r1 = _mm256_blend_pd(_mm256_loadu_pd(b + 3), z, 8);
  r2 = _mm256_blend_pd(_mm256_permute4x64_pd(_mm256_loadu_pd(b + 5), _MM_SHUFFLE(0, 3, 2, 1)), z, 8);
}
__attribute__((target("avx2,fma"))) inline void blok_satirlari(const float* b, __m256d& r0, __m256d& r1, __m256d& r2) {
  const __m256d z = _mm256_setzero_pd();
  r0 = _mm256_blend_pd(_mm256_cvtps_pd(_mm_loadu_ps(b)), z, 8);
  r1 = _mm256_blend_pd(_mm256_cvtps_pd(_mm_loadu_ps(b + 3)), z, 8);
  r2 = _mm256_blend_pd(_mm256_cvtps_pd(_mm_permute_ps(_mm_loadu_ps(b + 5), _MM_SHUFFLE(0, 3, 2, 1))), z, 8);
}
__attribute__((target("avx2,fma"))) inline __m256d uc_yukle(const double* v) {
  return _mm256_maskload_pd(v, _mm256_set_epi64x(0, -1, -1, -1));
}

// Row I of parca_carp with 256-bit products, for K vectors at once (x[c] into y[c]): each block
// is loaded once for all of them; each row's three sums are kept lane-wise and added across at the
// row's end.
template <int K, class T>
__attribute__((target("avx2,fma"))) inline void satir_carp_genis(const YariBlok& A, const T* deg, const T* udeg,
                                                                 const double* const* x, int I, int I0, int I1,
                                                                 double* const* y) {
  __m256d s0[K], s1[K], s2[K];
  for (int c = 0; c < K; ++c) s0[c] = s1[c] = s2[c] = _mm256_setzero_pd();
  __m256d r0, r1, r2;
  const auto dogrudan = [&](const T* b, int J) __attribute__((target("avx2,fma"))) {
    blok_satirlari(b, r0, r1, r2);
    for (int c = 0; c < K; ++c) {
      const __m256d xj = uc_yukle(x[c] + 3 * static_cast<std::size_t>(J));
      s0[c] = _mm256_fmadd_pd(r0, xj, s0[c]);
      s1[c] = _mm256_fmadd_pd(r1, xj, s1[c]);
      s2[c] = _mm256_fmadd_pd(r2, xj, s2[c]);
    }
  };
  for (int k = A.ubas[I]; k < A.ubas[I + 1]; ++k) dogrudan(udeg + 9 * static_cast<std::size_t>(k), A.usut[k]);
  int k = A.bas[I];
  if (k < A.bas[I + 1] && A.sut[k] == I) {
    dogrudan(deg + 9 * static_cast<std::size_t>(k), I);
    ++k;
  }
  // blocks inside the piece: both products from one load of the block
  for (; k < A.bas[I + 1] && A.sut[k] < I1; ++k) {
    const int J = A.sut[k];
    dogrudan(deg + 9 * static_cast<std::size_t>(k), J);
    for (int c = 0; c < K; ++c) {
      const double* xi = x[c] + 3 * static_cast<std::size_t>(I);
      double* yj = y[c] + 3 * (J - I0);
      __m256d t = _mm256_loadu_pd(yj);
      t = _mm256_fmadd_pd(r0, _mm256_broadcast_sd(xi), t);
      t = _mm256_fmadd_pd(r1, _mm256_broadcast_sd(xi + 1), t);
      t = _mm256_fmadd_pd(r2, _mm256_broadcast_sd(xi + 2), t);
      _mm256_storeu_pd(yj, t);  // the fourth lane is the next row's first, written back unchanged
    }
  }
  for (; k < A.bas[I + 1]; ++k) dogrudan(deg + 9 * static_cast<std::size_t>(k), A.sut[k]);
  // across: (s0, s1, s2) -> the three sums
  for (int c = 0; c < K; ++c) {
    const __m256d h01 = _mm256_hadd_pd(s0[c], s1[c]);
    const __m256d h2 = _mm256_hadd_pd(s2[c], s2[c]);
    const __m128d lo = _mm_add_pd(_mm256_castpd256_pd128(h01), _mm256_extractf128_pd(h01, 1));
    const __m128d l2 = _mm_add_sd(_mm256_castpd256_pd128(h2), _mm256_extractf128_pd(h2, 1));
    double* yi = y[c] + 3 * (I - I0);
    yi[0] += _mm_cvtsd_f64(lo);
    yi[1] += _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo));
    yi[2] += _mm_cvtsd_f64(l2);
  }
}

// parca_carp with 256-bit products.
template <class T>
__attribute__((target("avx2,fma"))) void parca_carp_genis(const YariBlok& A, const T* deg, const T* udeg,
                                                          const double* x, int I0, int I1, double* y) {
  for (int I = I0; I < I1; ++I) satir_carp_genis<1>(A, deg, udeg, &x, I, I0, I1, &y);
}
#endif

// The sums of one piece of A x (rows I0 .. I1 - 1, |A| |x| when M) into y (3 (I1 - I0) + 1
// values, zeroed), from the halves' values deg and udeg (double or single precision). The
// absolute product has the portable kernel only.
template <bool M, class T>
void parca_carp(KomutSeti c, const YariBlok& A, const T* deg, const T* udeg, const double* x, int I0, int I1,
                double* y) {
#if KMQ_GENIS_KOMUTLAR
  if constexpr (!M)
    if (c == KomutSeti::genis) return parca_carp_genis(A, deg, udeg, x, I0, I1, y);
#else
  (void)c;
#endif
  for (int I = I0; I < I1; ++I) {
    const double* xi = x + 3 * static_cast<std::size_t>(I);
    double s[3] = {0.0, 0.0, 0.0};
    for (int k = A.ubas[I]; k < A.ubas[I + 1]; ++k)
      blok_carp<M, false>(udeg + 9 * static_cast<std::size_t>(k), x + 3 * static_cast<std::size_t>(A.usut[k]), s);
    int k = A.bas[I];
    if (k < A.bas[I + 1] && A.sut[k] == I) {
      blok_carp<M, false>(deg + 9 * static_cast<std::size_t>(k), xi, s);
      ++k;
    }
    // blocks inside the piece: both products from one load of the block
    for (; k < A.bas[I + 1] && A.sut[k] < I1; ++k) {
      const T* bt = deg + 9 * static_cast<std::size_t>(k);
      const double b[9] = {double(bt[0]), double(bt[1]), double(bt[2]), double(bt[3]), double(bt[4]),
                           double(bt[5]), double(bt[6]), double(bt[7]), double(bt[8])};
      const int J = A.sut[k];
      blok_carp<M, false>(b, x + 3 * static_cast<std::size_t>(J), s);
      blok_carp<M, true>(b, xi, y + 3 * (J - I0));
    }
    for (; k < A.bas[I + 1]; ++k)
      blok_carp<M, false>(deg + 9 * static_cast<std::size_t>(k), x + 3 * static_cast<std::size_t>(A.sut[k]), s);
    double* yi = y + 3 * (I - I0);
    yi[0] += s[0];
    yi[1] += s[1];
    yi[2] += s[2];
  }
}

// The same sums for several vectors (x[c] into y[c], c < m), up to KOLON_KUMESI of them per
// pass over a row's blocks: each block is loaded once for them all, and each vector's sums run
// in the order of its own parca_carp (the results are the same to the bit).
inline constexpr int KOLON_KUMESI = 4;

template <class T>
void parca_carp_cok(KomutSeti c, const YariBlok& A, const T* deg, const T* udeg, const double* const* x, int m, int I0,
                    int I1, double* const* y) {
#if KMQ_GENIS_KOMUTLAR
  if (c == KomutSeti::genis) {
    for (int I = I0; I < I1; ++I)
      for (int c0 = 0; c0 < m; c0 += KOLON_KUMESI) {
        const double* const* xc = x + c0;
        double* const* yc = y + c0;
        switch (std::min(KOLON_KUMESI, m - c0)) {
          case 4:
            satir_carp_genis<4>(A, deg, udeg, xc, I, I0, I1, yc);
            break;
          case 3:
            satir_carp_genis<3>(A, deg, udeg, xc, I, I0, I1, yc);
            break;
          case 2:
            satir_carp_genis<2>(A, deg, udeg, xc, I, I0, I1, yc);
            break;
          default:
            satir_carp_genis<1>(A, deg, udeg, xc, I, I0, I1, yc);
        }
      }
    return;
  }
#endif
  for (int j = 0; j < m; ++j) parca_carp<false>(c, A, deg, udeg, x[j], I0, I1, y[j]);
}

// f(3 I + k, (B v)_k) for the node block B (row-major) and the node's values v.
template <class F>
inline void dugum_ters(const float* B, double v0, double v1, double v2, int64_t I, F&& f) {
  for (int k = 0; k < 3; ++k)
    f(3 * I + k, double(B[3 * k]) * v0 + double(B[3 * k + 1]) * v1 + double(B[3 * k + 2]) * v2);
}

// ------------------------------------------------------------ grouped rows (GrupSeyrek)

#if KMQ_GENIS_KOMUTLAR
__attribute__((target("avx2,fma"))) inline __m256d dort_yukle(const float* d) {
  return _mm256_cvtps_pd(_mm_loadu_ps(d));
}
__attribute__((target("avx2,fma"))) inline __m256d dort_yukle(const double* d) { return _mm256_loadu_pd(d); }

// d . v over w values with 256-bit fused multiply-adds (two sums of lanes, added across at the end).
template <class T>
__attribute__((target("avx2,fma"))) double grup_nokta_genis(const T* d, const double* v, int w) {
  __m256d a0 = _mm256_setzero_pd(), a1 = a0;
  int q = 0;
  for (; q + 8 <= w; q += 8) {
    a0 = _mm256_fmadd_pd(dort_yukle(d + q), _mm256_loadu_pd(v + q), a0);
    a1 = _mm256_fmadd_pd(dort_yukle(d + q + 4), _mm256_loadu_pd(v + q + 4), a1);
  }
  if (q + 4 <= w) {
    a0 = _mm256_fmadd_pd(dort_yukle(d + q), _mm256_loadu_pd(v + q), a0);
    q += 4;
  }
  a0 = _mm256_add_pd(a0, a1);
  const __m128d h = _mm_add_pd(_mm256_castpd256_pd128(a0), _mm256_extractf128_pd(a0, 1));
  double t = _mm_cvtsd_f64(_mm_add_sd(h, _mm_unpackhi_pd(h, h)));
  for (; q < w; ++q) t += static_cast<double>(d[q]) * v[q];
  return t;
}
#endif

// yaz(i, (A x)_i) for the rows i0 .. i1 - 1 of one row group: its w columns s, its values d row
// by row. The 256-bit kernel gathers the group's entries of x into xg once for all its rows.
template <class T, class Yaz>
void grup_satirlari(KomutSeti c, const T* d, const int* s, int w, int i0, int i1, const double* x,
                    std::vector<double>& xg, Yaz&& yaz) {
#if KMQ_GENIS_KOMUTLAR
  if (c == KomutSeti::genis) {
    if (xg.size() < static_cast<std::size_t>(w)) xg.resize(static_cast<std::size_t>(w));
    for (int q = 0; q < w; ++q) xg[q] = x[s[q]];
    for (int i = i0; i < i1; ++i, d += w) yaz(i, grup_nokta_genis(d, xg.data(), w));
    return;
  }
#else
  (void)c;
  (void)xg;
#endif
  for (int i = i0; i < i1; ++i, d += w) {
    double t = 0.0;
    for (int q = 0; q < w; ++q) t += static_cast<double>(d[q]) * x[s[q]];
    yaz(i, t);
  }
}

// ------------------------------------------------------------ dense columns

#if KMQ_GENIS_KOMUTLAR
// sutun_nokta with 256-bit fused multiply-adds (two sums of lanes, added across at the end, the
// last values one by one).
__attribute__((target("avx2,fma"))) inline double sutun_nokta_genis(const float* a, const double* x, int64_t m) {
  __m256d s0 = _mm256_setzero_pd(), s1 = s0;
  int64_t i = 0;
  for (; i + 8 <= m; i += 8) {
    s0 = _mm256_fmadd_pd(_mm256_cvtps_pd(_mm_loadu_ps(a + i)), _mm256_loadu_pd(x + i), s0);
    s1 = _mm256_fmadd_pd(_mm256_cvtps_pd(_mm_loadu_ps(a + i + 4)), _mm256_loadu_pd(x + i + 4), s1);
  }
  s0 = _mm256_add_pd(s0, s1);
  const __m128d h = _mm_add_pd(_mm256_castpd256_pd128(s0), _mm256_extractf128_pd(s0, 1));
  double t = _mm_cvtsd_f64(_mm_add_sd(h, _mm_unpackhi_pd(h, h)));
  for (; i < m; ++i) t += static_cast<double>(a[i]) * x[i];
  return t;
}
#endif

// a . x over m values: a piece of a single-precision column against a vector.
inline double sutun_nokta(KomutSeti c, const float* a, const double* x, int64_t m) {
#if KMQ_GENIS_KOMUTLAR
  if (c == KomutSeti::genis) return sutun_nokta_genis(a, x, m);
#else
  (void)c;
#endif
  double t = 0.0;
  for (int64_t i = 0; i < m; ++i) t += static_cast<double>(a[i]) * x[i];
  return t;
}

// ------------------------------------------------------------ tall blocks of columns

// Column-major blocks of a few columns over many rows (the block eigen method's Gram matrices and
// combinations): a column j of S starts at S + j ls.
#if KMQ_GENIS_KOMUTLAR
__attribute__((target("avx2,fma"))) inline double yatay_topla(__m256d a) {
  const __m128d h = _mm_add_pd(_mm256_castpd256_pd128(a), _mm256_extractf128_pd(a, 1));
  return _mm_cvtsd_f64(_mm_add_sd(h, _mm_unpackhi_pd(h, h)));
}

// G[a + b lg] += S_a . Y_b over r rows for a < A, b < B (A B sums in registers).
template <int A, int B>
__attribute__((target("avx2,fma"))) void gram_karo(const double* S, int64_t ls, const double* Y, int64_t ly, int64_t r,
                                                   double* G, int64_t lg) {
  __m256d t[A][B];
#pragma GCC unroll 4
  for (int a = 0; a < A; ++a)
#pragma GCC unroll 4
    for (int b = 0; b < B; ++b) t[a][b] = _mm256_setzero_pd();
  int64_t i = 0;
  for (; i + 4 <= r; i += 4) {
    __m256d y[B];
#pragma GCC unroll 4
    for (int b = 0; b < B; ++b) y[b] = _mm256_loadu_pd(Y + b * ly + i);
#pragma GCC unroll 4
    for (int a = 0; a < A; ++a) {
      const __m256d x = _mm256_loadu_pd(S + a * ls + i);
#pragma GCC unroll 4
      for (int b = 0; b < B; ++b) t[a][b] = _mm256_fmadd_pd(x, y[b], t[a][b]);
    }
  }
  for (int a = 0; a < A; ++a)
    for (int b = 0; b < B; ++b) {
      double v = yatay_topla(t[a][b]);
      for (int64_t j = i; j < r; ++j) v += S[a * ls + j] * Y[b * ly + j];
      G[a + b * lg] += v;
    }
}

template <int A>
__attribute__((target("avx2,fma"))) void gram_satiri(const double* S, int64_t ls, const double* Y, int64_t ly, int q,
                                                     int64_t r, double* G, int64_t lg) {
  int b = 0;
  for (; b + 3 <= q; b += 3) gram_karo<A, 3>(S, ls, Y + b * ly, ly, r, G + b * lg, lg);
  if (q - b == 2) gram_karo<A, 2>(S, ls, Y + b * ly, ly, r, G + b * lg, lg);
  if (q - b == 1) gram_karo<A, 1>(S, ls, Y + b * ly, ly, r, G + b * lg, lg);
}

// Z (8 rows x B columns) op= S C over p columns of S: Z = S C (kip 0), Z += S C (1), Z -= S C (-1).
template <int B>
__attribute__((target("avx2,fma"))) void bilesim_karo(const double* S, int64_t ls, int p, const double* C, int64_t lc,
                                                      double* Z, int64_t lz, int kip) {
  __m256d t0[B], t1[B];
#pragma GCC unroll 4
  for (int b = 0; b < B; ++b) t0[b] = t1[b] = _mm256_setzero_pd();
  for (int k = 0; k < p; ++k) {
    const __m256d s0 = _mm256_loadu_pd(S + k * ls), s1 = _mm256_loadu_pd(S + k * ls + 4);
#pragma GCC unroll 4
    for (int b = 0; b < B; ++b) {
      const __m256d c = _mm256_broadcast_sd(C + k + b * lc);
      t0[b] = _mm256_fmadd_pd(s0, c, t0[b]);
      t1[b] = _mm256_fmadd_pd(s1, c, t1[b]);
    }
  }
#pragma GCC unroll 4
  for (int b = 0; b < B; ++b) {
    double* z = Z + b * lz;
    if (kip == 0) {
      _mm256_storeu_pd(z, t0[b]);
      _mm256_storeu_pd(z + 4, t1[b]);
    } else if (kip > 0) {
      _mm256_storeu_pd(z, _mm256_add_pd(_mm256_loadu_pd(z), t0[b]));
      _mm256_storeu_pd(z + 4, _mm256_add_pd(_mm256_loadu_pd(z + 4), t1[b]));
    } else {
      _mm256_storeu_pd(z, _mm256_sub_pd(_mm256_loadu_pd(z), t0[b]));
      _mm256_storeu_pd(z + 4, _mm256_sub_pd(_mm256_loadu_pd(z + 4), t1[b]));
    }
  }
}
#endif

// G (p x q, leading dimension lg) += S^T Y over r rows. The 256-bit kernel takes the rows in
// pieces that stay in the core's cache for every 4 x 3 tile of G. The portable kernels are
// Eigen's products: call both where Eigen keeps to the calling thread.
inline void gram_ekle(KomutSeti c, const double* S, int64_t ls, int p, const double* Y, int64_t ly, int q, int64_t r,
                      double* G, int64_t lg) {
#if KMQ_GENIS_KOMUTLAR
  if (c == KomutSeti::genis) {
    constexpr int64_t PAY = 256;
    for (int64_t i0 = 0; i0 < r; i0 += PAY) {
      const int64_t ri = std::min(PAY, r - i0);
      int a = 0;
      for (; a + 4 <= p; a += 4) gram_satiri<4>(S + a * ls + i0, ls, Y + i0, ly, q, ri, G + a, lg);
      switch (p - a) {
        case 3:
          gram_satiri<3>(S + a * ls + i0, ls, Y + i0, ly, q, ri, G + a, lg);
          break;
        case 2:
          gram_satiri<2>(S + a * ls + i0, ls, Y + i0, ly, q, ri, G + a, lg);
          break;
        case 1:
          gram_satiri<1>(S + a * ls + i0, ls, Y + i0, ly, q, ri, G + a, lg);
          break;
        default:
          break;
      }
    }
    return;
  }
#else
  (void)c;
#endif
  using Dis = Eigen::OuterStride<>;
  Eigen::Map<Eigen::MatrixXd, 0, Dis>(G, p, q, Dis(lg)).noalias() +=
      Eigen::Map<const Eigen::MatrixXd, 0, Dis>(S, r, p, Dis(ls)).transpose() *
      Eigen::Map<const Eigen::MatrixXd, 0, Dis>(Y, r, q, Dis(ly));
}

// Z (r x q, leading dimension lz) = S C (kip 0), += S C (1) or -= S C (-1); S is r x p, C p x q.
inline void bilesim(KomutSeti c, const double* S, int64_t ls, int p, const double* C, int64_t lc, int q, int64_t r,
                    double* Z, int64_t lz, int kip) {
  int64_t i = 0;
#if KMQ_GENIS_KOMUTLAR
  if (c == KomutSeti::genis) {
    for (; i + 8 <= r; i += 8) {
      int b = 0;
      for (; b + 4 <= q; b += 4) bilesim_karo<4>(S + i, ls, p, C + b * lc, lc, Z + i + b * lz, lz, kip);
      switch (q - b) {
        case 3:
          bilesim_karo<3>(S + i, ls, p, C + b * lc, lc, Z + i + b * lz, lz, kip);
          break;
        case 2:
          bilesim_karo<2>(S + i, ls, p, C + b * lc, lc, Z + i + b * lz, lz, kip);
          break;
        case 1:
          bilesim_karo<1>(S + i, ls, p, C + b * lc, lc, Z + i + b * lz, lz, kip);
          break;
        default:
          break;
      }
    }
  }
#else
  (void)c;
#endif
  // the rows left (all of them on the portable kernel)
  using Dis = Eigen::OuterStride<>;
  if (i == r) return;
  Eigen::Map<Eigen::MatrixXd, 0, Dis> Zm(Z + i, r - i, q, Dis(lz));
  const Eigen::Map<const Eigen::MatrixXd, 0, Dis> Sm(S + i, r - i, p, Dis(ls));
  const Eigen::Map<const Eigen::MatrixXd, 0, Dis> Cm(C, p, q, Dis(lc));
  if (kip == 0)
    Zm.noalias() = Sm * Cm;
  else if (kip > 0)
    Zm.noalias() += Sm * Cm;
  else
    Zm.noalias() -= Sm * Cm;
}

}  // namespace kmq::cozucu::komut_seti
