// The multigrid's V-cycle steps on the tied groups: the exact solves of the slave unknowns around
// the kept system's V-cycle, and the exact solve of each tied group between the finest smoothings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cok_izgara_bag_ic.h"
#include "kmq/temel/kosut.h"

namespace kmq::cozucu {

void CokIzgara::Eleme::kole_coz() const {
  xs.resize(bs.size());
  kosut::dongu(std::ssize(parcalar), 1, [&](int64_t q) {
    const Parca& p = parcalar[static_cast<std::size_t>(q)];
    p.b.resize(std::ssize(p.sd));
    for (std::size_t j = 0; j < p.sd.size(); ++j) p.b[static_cast<Eigen::Index>(j)] = bs[p.sd[j]];
    p.x = p.L.solve(p.b);
    for (std::size_t j = 0; j < p.sd.size(); ++j) xs[p.sd[j]] = p.x[static_cast<Eigen::Index>(j)];
  });
}

// x = S b, then x += T V T^T (b - A0 x), then x += S (b - A0 x), S the exact solve on the slave
// unknowns: a symmetric operator. The first residual is nil on the slave rows (S solved them).
void CokIzgara::uygula(const Vektor& b, Vektor& x) const {
  if (!eleme_) {
    vdongu(0, b, x);
    return;
  }
  const Eleme& el = *eleme_;
  kole_once(b.data());
  vdongu(0, el.r1, el.y1);
  x.resize(b.size());
  kole_sonra(b.data(), el.y1.data(), el.xs.data(), x.data());
}

void CokIzgara::kole_once(const double* b) const {
  const auto Z = [](auto i) { return static_cast<std::size_t>(i); };
  const Eleme& el = *eleme_;
  const KoleEleme& e = el.e;
  const int64_t nd = std::ssize(e.yeni1);
  const auto ns = static_cast<int64_t>(e.kole.size());
  el.bs.resize(3 * ns);
  for (int64_t i = 0; i < ns; ++i)
    for (int c = 0; c < 3; ++c) el.bs[3 * i + c] = b[3 * e.kole[Z(i)] + c];
  el.kole_coz();
  Vektor &r1 = el.r1, &xs = el.xs;
  r1.resize(3 * (nd - ns));
  kosut::dongu(nd, kosut::HAFIF, [&](int64_t k) {
    if (const int j = e.yeni1[Z(k)]; j >= 0)
      for (int c = 0; c < 3; ++c) r1[3 * j + c] = b[3 * k + c];
  });
  kosut::dongu(std::ssize(el.kk_satir), kosut::ORTA, [&](int64_t q) {
    const int r = el.kk_satir[Z(q)];
    double t = 0.0;
    for (Seyrek::InnerIterator it(el.Kk, r); it; ++it) t += it.value() * xs[it.col()];
    r1[r] += t;
  });
}

void CokIzgara::kole_sonra(const double* b, const double* y1, const double* xs, double* x) const {
  const auto Z = [](auto i) { return static_cast<std::size_t>(i); };
  const Eleme& el = *eleme_;
  const KoleEleme& e = el.e;
  const int64_t nd = std::ssize(e.yeni1);
  const auto ns = static_cast<int64_t>(e.kole.size());
  kosut::dongu(nd, kosut::HAFIF, [&](int64_t k) {
    if (const int j = e.yeni1[Z(k)]; j >= 0)
      for (int c = 0; c < 3; ++c) x[3 * k + c] = y1[3 * j + c];
  });
  kosut::dongu(ns, kosut::ORTA, [&](int64_t i) {
    const int k = e.kole[Z(i)];
    for (int c = 0; c < 3; ++c) {
      double t = xs[3 * i + c];
      for (int q = e.bas[Z(i)]; q < e.bas[Z(i) + 1]; ++q) t += e.N[Z(q)] * y1[3 * e.ana[Z(q)] + c];
      x[3 * k + c] = t;
    }
  });
  kosut::dongu(3 * ns, kosut::ORTA, [&](int64_t i) {
    double t = b[3 * e.kole[Z(i / 3)] + i % 3];
    for (Seyrek::InnerIterator it(el.Ks, i); it; ++it) t -= it.value() * x[it.col()];
    el.bs[i] = t;
  });
  el.kole_coz();
  for (int64_t i = 0; i < ns; ++i)
    for (int c = 0; c < 3; ++c) x[3 * e.kole[Z(i)] + c] += el.xs[3 * i + c];
}

// x += A_gg^-1 (b - A x)_g on each tied group g (the groups share no entry of A: side by side).
void CokIzgara::ara_coz(const double* b, double* x) const {
  const AraBloklar& ab = *ara_;
  const auto m = static_cast<int64_t>(ab.sd.size());
  ab.r.resize(m);
  kosut::dongu(m, kosut::ORTA, [&](int64_t i) {
    double t = b[ab.sd[static_cast<std::size_t>(i)]];
    for (Seyrek::InnerIterator it(ab.A, i); it; ++it) t -= it.value() * x[it.col()];
    ab.r[i] = t;
  });
  kosut::dongu(std::ssize(ab.bloklar), 1, [&](int64_t q) {
    const AraBloklar::Blok& bl = ab.bloklar[static_cast<std::size_t>(q)];
    bl.b = ab.r.segment(bl.bas, bl.son - bl.bas);
    bl.x = bl.L.solve(bl.b);
    for (int i = bl.bas; i < bl.son; ++i) x[ab.sd[static_cast<std::size_t>(i)]] += bl.x[i - bl.bas];
  });
}

void CokIzgara::ara_coz(const Eigen::MatrixXd& B, Eigen::MatrixXd& X) const {
  const AraBloklar& ab = *ara_;
  const auto m = static_cast<int64_t>(ab.sd.size());
  const Eigen::Index k = B.cols();
  Eigen::MatrixXd R(m, k);
  kosut::dongu(
      m, kosut::ORTA,
      [&](int64_t i) {
        const int s = ab.sd[static_cast<std::size_t>(i)];
        for (Eigen::Index c = 0; c < k; ++c) R(i, c) = B(s, c);
        for (Seyrek::InnerIterator it(ab.A, i); it; ++it)
          for (Eigen::Index c = 0; c < k; ++c) R(i, c) -= it.value() * X(it.col(), c);
      },
      1024);
  // one item per group and column, the largest groups first
  const std::vector<int>& sira = ab.buyukten;
  kosut::dongu_yerel(
      std::ssize(sira) * k, 1, [] { return Vektor(); },
      [&](Vektor& x, int64_t q) {
        const AraBloklar::Blok& bl = ab.bloklar[static_cast<std::size_t>(sira[static_cast<std::size_t>(q / k)])];
        const Eigen::Index c = q % k;
        x = bl.L.solve(R.col(c).segment(bl.bas, bl.son - bl.bas));
        for (int i = bl.bas; i < bl.son; ++i) X(ab.sd[static_cast<std::size_t>(i)], c) += x[i - bl.bas];
      },
      1);
}

}  // namespace kmq::cozucu
