// The multigrid's V-cycle on several right sides at once: each level's smoothing, residual,
// restriction and prolongation products take all the columns in one pass over its matrix; only
// the coarsest level's direct solve goes column by column.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cok_izgara_bag_ic.h"
#include "kmq/cozum/komut_seti.h"
#include "kmq/temel/kosut.h"

namespace kmq::cozucu {

namespace {

// satirlar on the columns of X at once: yaz(c, I, the node's three values) node by node.
template <class T, class Yaz>
void satirlar_cok(KomutSeti c, const YariBlok& A, const T* deg, const T* udeg, const Eigen::MatrixXd& X, Yaz&& yaz) {
  constexpr int P = YariBlok::PARCA;
  const int nb = static_cast<int>(A.bas.size()) - 1;
  const int np = (nb + P - 1) / P;
  const int m = static_cast<int>(X.cols());
  std::vector<const double*> x(static_cast<std::size_t>(m));
  for (int j = 0; j < m; ++j) x[static_cast<std::size_t>(j)] = X.col(j).data();
  // each thread's sums: one piece's worth per column, and where each column's begin
  struct Toplam {
    std::vector<double> y;
    std::vector<double*> yc;
  };
  kosut::dongu_yerel(
      np, A.sut.size() > 200000 ? 1 : kosut::SIRALI,
      [m] {
        Toplam t{std::vector<double>(static_cast<std::size_t>(m) * (3 * P + 1)),
                 std::vector<double*>(static_cast<std::size_t>(m))};
        for (int j = 0; j < m; ++j)
          t.yc[static_cast<std::size_t>(j)] = t.y.data() + static_cast<std::size_t>(j) * (3 * P + 1);
        return t;
      },
      [&](Toplam& t, int64_t p) {
        const int I0 = static_cast<int>(p) * P, I1 = std::min(nb, I0 + P);
        std::fill(t.y.begin(), t.y.end(), 0.0);
        komut_seti::parca_carp_cok(c, A, deg, udeg, x.data(), m, I0, I1, t.yc.data());
        for (int j = 0; j < m; ++j)
          for (int I = I0; I < I1; ++I) yaz(j, I, t.yc[static_cast<std::size_t>(j)] + 3 * (I - I0));
      },
      1);
}

// The grouped rows' products on the columns of X at once: yaz(c, i, (A X)_{i c}). Each column's
// sums run as in its own product (the same group pieces, the same order in each row).
template <class T, class Yaz>
void satirlar_cok(KomutSeti c, const GrupSeyrek<T>& A, const Eigen::MatrixXd& X, Yaz&& yaz) {
  constexpr int64_t GRUP_PAYI = 32768;  // as the single product's pieces
  const int ng = A.grup_sayisi();
  const int64_t n = static_cast<int64_t>(A.deg.size());
  const int m = static_cast<int>(X.cols());
  kosut::dongu_yerel(
      ng, n > 8 * GRUP_PAYI ? 1 : kosut::SIRALI, [] { return std::vector<double>(); },
      [&](std::vector<double>& xg, int64_t g) {
        const int w = A.bas[g + 1] - A.bas[g];
        const T* d = A.deg.data() + A.yer[g];
        const int* s = A.sut.data() + A.bas[g];
        for (int j = 0; j < m; ++j)
          komut_seti::grup_satirlari(c, d, s, w, A.grup[g], A.grup[g + 1], X.col(j).data(), xg,
                                     [&](int i, double v) { yaz(j, i, v); });
      },
      std::max<int64_t>(1, n > 0 ? ng * GRUP_PAYI / n : ng));
}

}  // namespace

void CokIzgara::uygula(const Eigen::MatrixXd& B, Eigen::MatrixXd& X) const {
  const bool birlikte = seviyeler_.size() > 1 && !seviyeler_[0].bters.empty() && !seviyeler_[0].Ay.deg_f.empty();
  if (!birlikte) {
    X.resize(B.rows(), B.cols());
    Vektor b, x;
    for (Eigen::Index j = 0; j < B.cols(); ++j) {
      b = B.col(j);
      uygula(b, x);
      X.col(j) = x;
    }
    return;
  }
  Eigen::MatrixXd Y;
  if (!eleme_) {
    vdongu_cok(0, B, X, Y);
    return;
  }
  // Tied: the slave solves column by column around one V-cycle of the kept system for all.
  const Eigen::Index m = B.cols();
  const Eleme& el = *eleme_;
  Eigen::MatrixXd R1, Y1, XS;
  for (Eigen::Index c = 0; c < m; ++c) {
    kole_once(B.col(c).data());
    if (c == 0) R1.resize(el.r1.size(), m), XS.resize(el.xs.size(), m);
    R1.col(c) = el.r1;
    XS.col(c) = el.xs;
  }
  vdongu_cok(0, R1, Y1, Y);
  X.resize(B.rows(), m);
  for (Eigen::Index c = 0; c < m; ++c) kole_sonra(B.col(c).data(), Y1.col(c).data(), XS.col(c).data(), X.col(c).data());
}

void CokIzgara::carp(const Eigen::MatrixXd& X, Eigen::MatrixXd& Y) const {
  const YariBlok& A = ince();
  Y.resize(X.rows(), X.cols());
  satirlar_cok(komut_seti_, A, A.deg.data(), A.udeg.data(), X, [&](int c, int64_t I, const double* t) {
    for (int k = 0; k < 3; ++k) Y(3 * I + k, c) = t[k];
  });
}

template <class Yaz>
void CokIzgara::yumusat_cok(const Seviye& s, const Eigen::MatrixXd& X, Yaz&& yaz) const {
  if (s.Ay.bas.empty()) {
    satirlar_cok(komut_seti_, s.Af, X, yaz);
    return;
  }
  satirlar_cok(komut_seti_, s.Ay, s.Ay.deg_f.data(), s.Ay.udeg_f.data(), X, [&](int c, int64_t I, const double* t) {
    for (int k = 0; k < 3; ++k) yaz(c, 3 * I + k, t[k]);
  });
}

template <class H, class G>
void CokIzgara::olcekli_cok(const Seviye& s, const Eigen::MatrixXd& U, H&& h, G&& g) const {
  if (s.bters.empty()) {
    const double* di = s.dinv.data();
    yumusat_cok(s, U, [&](int c, int64_t i, double t) { g(c, i, h(c, i, t) * di[i]); });
    return;
  }
  const float* bt = s.bters.data();
  satirlar_cok(komut_seti_, s.Ay, s.Ay.deg_f.data(), s.Ay.udeg_f.data(), U, [&](int c, int64_t I, const double* y) {
    const int64_t i = 3 * I;
    komut_seti::dugum_ters(bt + 9 * I, h(c, i, y[0]), h(c, i + 1, y[1]), h(c, i + 2, y[2]), I,
                           [&](int64_t j, double v) { g(c, j, v); });
  });
}

// duzelt on each column of B, step for step.
void CokIzgara::duzelt_cok(const Seviye& s, const Eigen::MatrixXd& B, Eigen::MatrixXd& X, Eigen::MatrixXd& Y,
                           bool sifirdan) const {
  const double ust = s.rho, alt = s.rho / ALT_ORAN;
  const double teta = 0.5 * (ust + alt), delta = 0.5 * (ust - alt);
  const double sigma = teta / delta;
  double rho_k = 1.0 / sigma;
  const int64_t n = B.rows();
  const Eigen::Index m = B.cols();
  Y.resize(n, m);
  const auto artik = [&](int c, int64_t i, double ax) { return B(i, c) - ax; };
  bool onceki_sifir = sifirdan;
  if (sifirdan) {
    X.resize(n, m);
    if (!s.bters.empty())
      kosut::dongu(n / 3, 20000, [&](int64_t I) {
        for (Eigen::Index c = 0; c < m; ++c)
          komut_seti::dugum_ters(s.bters.data() + 9 * I, B(3 * I, c), B(3 * I + 1, c), B(3 * I + 2, c), I,
                                 [&](int64_t j, double v) { X(j, c) = v / teta; });
      });
    else
      kosut::dongu(n, 20000, [&](int64_t i) {
        for (Eigen::Index c = 0; c < m; ++c) X(i, c) = B(i, c) * s.dinv[i] / teta;
      });
  } else {
    olcekli_cok(s, X, artik, [&](int c, int64_t j, double v) { Y(j, c) = X(j, c) + v / teta; });
    X.swap(Y);
  }
  for (int k = 1; k < DERECE; ++k) {
    const double rho_y = 1.0 / (2.0 * sigma - rho_k);
    const double a = rho_y * rho_k, c = 2.0 * rho_y / delta;
    if (onceki_sifir)
      olcekli_cok(s, X, artik, [&](int q, int64_t j, double v) { Y(j, q) = (1.0 + a) * X(j, q) + c * v; });
    else
      olcekli_cok(s, X, artik,
                  [&](int q, int64_t j, double v) { Y(j, q) = X(j, q) + a * (X(j, q) - Y(j, q)) + c * v; });
    X.swap(Y);
    onceki_sifir = false;
    rho_k = rho_y;
  }
}

// vdongu(l, ...) on each column of B, every level's products for all at once (the coarsest
// level's direct solve column by column); Y is scratch.
void CokIzgara::vdongu_cok(std::size_t l, const Eigen::MatrixXd& B, Eigen::MatrixXd& X, Eigen::MatrixXd& Y) const {
  const Eigen::Index m = B.cols();
  if (l + 1 == seviyeler_.size()) {
    X.resize(B.rows(), m);
    for (Eigen::Index c = 0; c < m; ++c) X.col(c) = kaba_->coz(B.col(c));
    return;
  }
  const Seviye& s = seviyeler_[l];
  const auto ara = [&] {
    if (l == 0 && ara_) ara_coz(B, X);
  };
  duzelt_cok(s, B, X, Y, true);
  ara();
  yumusat_cok(s, X, [&](int c, int64_t i, double ax) { Y(i, c) = B(i, c) - ax; });
  // X += P V R Y through the next level
  Eigen::MatrixXd &bc = s.kaba_bc, &xc = s.kaba_xc;
  bc.resize(s.Rf.satir(), m);
  satirlar_cok(komut_seti_, s.Rf, Y, [&](int c, int64_t i, double v) { bc(i, c) = v; });
  vdongu_cok(l + 1, bc, xc, seviyeler_[l + 1].dc);
  satirlar_cok(komut_seti_, s.Pf, xc, [&](int c, int64_t i, double v) { X(i, c) += v; });
  ara();
  duzelt_cok(s, B, X, Y, false);
}

}  // namespace kmq::cozucu
