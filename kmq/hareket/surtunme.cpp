// Joint friction in free motion: solution of one instant, sharing of static friction, projection,
// RK4 with fixed modes, mode decision, the step with event location and the record row.
#include "kmq/hareket/surtunme.h"

#include <ClpSimplex.hpp>
#include <CoinFinite.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::surtunme {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// Relative rounding unit, used for the rank cutoff in coz and the relative tolerance of the root
// search in adim.
constexpr double EPS = std::numeric_limits<double>::epsilon();
constexpr double SONSUZ = std::numeric_limits<double>::infinity();

V3 v3(const hareket::Ucluk& a) { return V3(a[0], a[1], a[2]); }

// The size test is needed because maxCoeff has no value for an empty vector; a model without
// entries gives 0.
double en_buyuk_mutlak(const VectorXd& x) { return x.size() ? x.cwiseAbs().maxCoeff() : 0.0; }

int isaret(double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }

}  // namespace

std::string kip_metni(bool yap, int yon) {
  if (yap) return "yapıştı";
  if (yon == 0) return "duruyor";
  return yon > 0 ? "kayıyor +1" : "kayıyor \u22121";
}

// ---------------------------------------------------------------- linear program (Clp)
std::optional<VectorXd> dogrusal_program(const VectorXd& c, const MatrixXd& A_ub, const VectorXd& b_ub,
                                         const VectorXd& alt, const VectorXd& ust) {
  const int nc = static_cast<int>(c.size()), nr = static_cast<int>(A_ub.rows());
  // Column-compressed copy of A_ub: the entries of column j lie from bas[j] up to bas[j+1]. For
  // rows (1, 0) and (2, 3) this gives satir 0,1,1, deger 1,2,3 and bas 0,2,3.
  std::vector<int> bas(nc + 1, 0), satir;
  std::vector<double> deger;
  for (int j = 0; j < nc; ++j) {
    for (int i = 0; i < nr; ++i) {
      if (A_ub(i, j) != 0.0) {
        satir.push_back(i);
        deger.push_back(A_ub(i, j));
      }
    }
    bas[j + 1] = static_cast<int>(satir.size());
  }
  // Clp marks a missing bound by COIN_DBL_MAX, so infinities are translated before loading.
  auto sinir = [](double x) { return std::isinf(x) ? (x > 0 ? COIN_DBL_MAX : -COIN_DBL_MAX) : x; };
  // Row lower bounds stay at -COIN_DBL_MAX, which makes each row a one-sided A_ub x <= b_ub.
  std::vector<double> salt(nc), sust(nc), amac(c.data(), c.data() + nc), ralt(nr, -COIN_DBL_MAX), rust(nr);
  for (int j = 0; j < nc; ++j) {
    salt[j] = sinir(alt[j]);
    sust[j] = sinir(ust[j]);
  }
  for (int i = 0; i < nr; ++i) rust[i] = b_ub[i];
  ClpSimplex lp;
  lp.setLogLevel(0);
  lp.loadProblem(nc, nr, bas.data(), satir.data(), deger.data(), salt.data(), sust.data(), amac.data(), ralt.data(),
                 rust.data());
  lp.setLogLevel(0);
  lp.initialSolve();
  // Infeasible, unbounded and prematurely stopped runs all end here; _dagit then keeps the
  // solution it already has.
  if (!lp.isProvenOptimal()) return std::nullopt;
  const double* x = lp.primalColumnSolution();
  // The values are copied out because the array belongs to lp, which is destroyed on return.
  return VectorXd(Eigen::Map<const VectorXd>(x, nc));
}

// ---------------------------------------------------------------- Brent's root finder
double brent(const std::function<double(double)>& f, double a, double b, double fa, double fb, double xtol, double rtol,
             int en_cok) {
  // xcur is the best estimate, xpre the one before it, and xblk the end of the bracket where f has
  // the opposite sign. fa and fb must be the values at a and b, with opposite signs unless one is
  // zero.
  double xpre = a, xcur = b, fpre = fa, fcur = fb, xblk = 0.0, fblk = 0.0, spre = 0.0, scur = 0.0;
  if (fpre == 0.0) return xpre;
  if (fcur == 0.0) return xcur;
  for (int k = 0; k < en_cok; ++k) {
    if (fpre != 0.0 && fcur != 0.0 && std::signbit(fpre) != std::signbit(fcur)) {
      xblk = xpre;
      fblk = fpre;
      spre = scur = xcur - xpre;
    }
    // Keeps the smaller residual in xcur, so that interpolation starts from the better end of the
    // bracket.
    if (std::fabs(fblk) < std::fabs(fcur)) {
      xpre = xcur;
      xcur = xblk;
      xblk = xpre;
      fpre = fcur;
      fcur = fblk;
      fblk = fpre;
    }
    const double delta = (xtol + rtol * std::fabs(xcur)) / 2.0;
    const double sbis = (xblk - xcur) / 2.0;
    if (fcur == 0.0 || std::fabs(sbis) < delta) return xcur;
    if (std::fabs(spre) > delta && std::fabs(fcur) < std::fabs(fpre)) {
      double stry;
      if (xpre == xblk) {
        // Secant step while just two distinct points are known. For f = 4x - 1 on [0, 1] the swap
        // above leaves xcur = 0 and xpre = 1, so stry = 1 * (0 - 1) / (-1 - 3) = 0.25, the exact
        // root.
        stry = -fcur * (xcur - xpre) / (fcur - fpre);
      } else {
        const double dpre = (fpre - fcur) / (xpre - xcur), dblk = (fblk - fcur) / (xblk - xcur);
        // Three distinct points allow inverse quadratic extrapolation, which converges faster than
        // the secant near the root.
        stry = -fcur * (fblk * dblk - fpre * dpre) / (dblk * dpre * (fblk - fpre));
      }
      // An interpolated step is taken only if it is short compared with the earlier step and stays
      // well inside the bracket; otherwise bisection guarantees that the bracket shrinks.
      if (2.0 * std::fabs(stry) < std::min(std::fabs(spre), 3.0 * std::fabs(sbis) - delta)) {
        spre = scur;
        scur = stry;
      } else {
        spre = scur = sbis;
      }
    } else {
      spre = scur = sbis;
    }
    xpre = xcur;
    fpre = fcur;
    // Moves by at least delta towards the opposite end, so that rounding cannot stall the search
    // right beside the root.
    xcur += std::fabs(scur) > delta ? scur : (sbis > 0.0 ? delta : -delta);
    fcur = f(xcur);
  }
  throw CozumHatasi("Sürtünme kip değişiminin anı bulunamadı: kök arama " + metin::tam(en_cok) +
                    " adımda yakınsamadı.");
}

// ---------------------------------------------------------------- joints and state
Surtunme::Surtunme(hareket::Model& model_, const std::vector<hareket::HazirSurtunme>& surtunme,
                   const std::vector<hareket::HazirYay>& yaylar_, const std::vector<hareket::HazirSonum>& sonum_,
                   const std::vector<int64_t>& i_listesi, const std::vector<V3>& si_listesi)
    : model(model_), yaylar(yaylar_), sonum(sonum_), i_l(i_listesi), si_l(si_listesi) {
  // The last field is the lever arm that _normal multiplies in: the radius for a "doner" joint,
  // where friction acts as a moment, and 1 otherwise, where it stays a force.
  for (const auto& s : surtunme)
    fr.push_back(Giris{s.k, s.tur, s.i, s.j, s.P, s.z0, s.mu, s.mu_durgun, s.tur == "doner" ? s.yaricap : 1.0});
  // Joints begin neither stuck nor sliding and with speed scale 0; karar and adim set the modes
  // later.
  yap.assign(fr.size(), false);
  yon.assign(fr.size(), 0);
  olcek.assign(fr.size(), 0.0);
}

// Must have run before coz, since _hazir throws without a mask. Returns true on the first call and
// whenever the mask differs from the previous one.
bool Surtunme::belirlilik(const MatrixXd& J, bool fazla) {
  Maske yeni;
  if (fazla) {
    yeni = hareket::belirlilik_tablosu(J, model.mafsal_satiri, model, i_l, si_l);
  } else {
    // Without redundant constraints all reaction components are determinate, so the mask lets
    // everything through.
    std::array<bool, 6> dolu;
    dolu.fill(true);
    yeni.assign(model.mafsal_satiri.size(), dolu);
  }
  const bool degisti = !b_s || *b_s != yeni;
  b_s = std::move(yeni);
  return degisti;
}

// Builds the row that turns body velocities into joint speed: g times the velocity vector is h,
// and g times the accelerations minus gam is the joint acceleration. With o.j empty, only body i
// contributes.
HizSatiri Surtunme::satir(const Giris& f) const {
  const hareket::HazirMafsal tanim{f.tur, f.i, f.j, f.P, f.z0};
  const hareket::EklemOlcusu o = f.tur == "doner" ? model.bag_acisi(tanim) : model.bag_yolu(tanim);
  HizSatiri s;
  s.g = VectorXd::Zero(6 * model.n);
  s.g.segment<6>(6 * o.i) += o.Ji;
  if (o.j) s.g.segment<6>(6 * *o.j) += o.Jj;
  s.gam = o.gam;
  s.h = o.qd;
  return s;
}

std::vector<NormalVerisi> Surtunme::_hazir(const MatrixXd& J) const {
  if (!b_s) throw std::logic_error("Sürtünme: belirlilik deseni hesaplanmadan normal kuvvet istendi.");
  std::vector<NormalVerisi> l;
  for (const auto& f : fr) {
    const hareket::Aralik sl = model.mafsal_satiri[f.k];
    const MatrixXd K = hareket::tepki_katsayilari(J, sl, model, i_l[f.k], si_l[f.k]);
    MatrixXd C = K.topRows(3);
    // Force components that the constraints leave undetermined are zeroed, so that an arbitrary
    // split of reactions does not enter the normal force.
    for (int c = 0; c < 3; ++c)
      if (!(*b_s)[f.k][c]) C.row(c).setZero();
    l.push_back(NormalVerisi{std::move(C), sl, hareket::govde_ekseni(model, f.j, v3(f.z0)), f.B});
  }
  return l;
}

// Removes the part of the reaction along the axis z, which must be a unit vector, and scales the
// rest. F = (3, 4, 5) with z = (0, 0, 1) and B = 0.1 gives 5 * 0.1 = 0.5.
double Surtunme::_normal(const NormalVerisi& hz, const VectorXd& lam) {
  const V3 F = hz.C * lam.segment(hz.sl.bas, hz.sl.boy());
  const V3 Fd = F - F.dot(hz.z) * hz.z;
  return Fd.norm() * hz.B;
}

// Six entries per body, linear velocity first and then angular; izdusum and _rk4 write back in the
// same order.
VectorXd Surtunme::hiz() const {
  VectorXd v(6 * model.n);
  for (int64_t b = 0; b < model.n; ++b) {
    v.segment<3>(6 * b) = model.G[b].v;
    v.segment<3>(6 * b + 3) = model.G[b].w;
  }
  return v;
}

// Takes the poses, velocities, both energy sums and bag_ref, but not the modes, so a snapshot can
// be restored only while yap and yon are unchanged.
Anlik Surtunme::_kaydet() const {
  Anlik d;
  for (const auto& b : model.G) d.govdeler.push_back({b.r, b.R, b.v, b.w});
  d.W = W;
  d.Wd = Wd;
  d.bag_ref = model.bag_ref;
  return d;
}

// Restoring W and Wd together with the poses keeps rejected trial steps from being counted in the
// energy sums.
void Surtunme::_yukle(const Anlik& d) {
  for (size_t b = 0; b < model.G.size() && b < d.govdeler.size(); ++b) {
    model.G[b].r = d.govdeler[b].r;
    model.G[b].R = d.govdeler[b].R;
    model.G[b].v = d.govdeler[b].v;
    model.G[b].w = d.govdeler[b].w;
  }
  W = d.W;
  Wd = d.Wd;
  model.bag_ref = d.bag_ref;
}

// ---------------------------------------------------------------- solution of one instant
Cozum Surtunme::coz(double t) {
  // Solves for accelerations a and multipliers together: M a + C^T lam = Q + Qf and C a = gam. C
  // holds the constraint rows followed by one row per stuck joint.
  const hareket::Degerlendirme d = model.degerlendir(t);
  const int64_t mJ = d.J.rows();
  auto [M, Q, E] = hareket::uygulanan_kuvvetler(model, yaylar, sonum, t);
  (void)E;
  Cozum c;
  for (const auto& f : fr) c.satirlar.push_back(satir(f));
  // S lists the stuck joints in ascending order; lamS and util are indexed by position in S, not
  // by joint number.
  for (size_t k = 0; k < fr.size(); ++k)
    if (yap[k]) c.S.push_back(static_cast<int64_t>(k));
  const int64_t s = static_cast<int64_t>(c.S.size()), n6 = 6 * model.n, N = n6 + mJ + s;

  MatrixXd A = MatrixXd::Zero(N, N);
  A.topLeftCorner(n6, n6) = M;
  MatrixXd C(mJ + s, n6);
  C.topRows(mJ) = d.J;
  // A stuck joint becomes a constraint with zero joint acceleration, and its multiplier is the
  // static friction needed to hold it.
  for (int64_t q = 0; q < s; ++q) C.row(mJ + q) = c.satirlar[c.S[q]].g.transpose();
  A.topRightCorner(n6, mJ + s) = C.transpose();
  A.bottomLeftCorner(mJ + s, n6) = C;

  const hareket::TekilAyrisim svd = hareket::tekil_ayrisim(A);
  const VectorXd& sv = svd.s;
  // Redundant constraints make A singular, so singular values below this cutoff are dropped and
  // the pseudoinverse is used instead of a direct solve.
  const double kes = N ? sv[0] * static_cast<double>(N) * EPS : 0.0;
  int64_t r = 0;
  while (r < N && sv[r] > kes) ++r;
  const MatrixXd& U = svd.U;
  const MatrixXd V = svd.VT.transpose();

  std::optional<MatrixXd> Zr;
  if (s > 0 && r < N) {
    // Null directions of A: moving x along them still satisfies the equations. If they reach the
    // stuck rows, the static friction is not unique and _dagit has to choose a split.
    const MatrixXd Z = V.rightCols(N - r);
    const MatrixXd ZS = Z.bottomRows(s);
    if (ZS.cwiseAbs().maxCoeff() > 1e-9) {
      const hareket::TekilAyrisim s2 = hareket::tekil_ayrisim(ZS);
      int64_t r2 = 0;
      while (r2 < s2.s.size() && s2.s[r2] > 1e-9) ++r2;
      // Keeps only the combinations that really change the stuck multipliers.
      if (r2 > 0) Zr = Z * s2.VT.topRows(r2).transpose();
    }
  }

  VectorXd rhs0(N);
  rhs0.head(n6) = Q;
  rhs0.segment(n6, mJ) = d.gam;
  for (int64_t q = 0; q < s; ++q) rhs0[n6 + mJ + q] = c.satirlar[c.S[q]].gam;
  c.hz = _hazir(d.J);
  std::vector<int64_t> kayan;
  for (size_t k = 0; k < fr.size(); ++k)
    if (!yap[k] && yon[k] != 0) kayan.push_back(static_cast<int64_t>(k));

  // Starts from the friction of the previous solve, which shortens the iteration between
  // neighbouring instants. It is a starting guess only, so it need not be part of the snapshot.
  VectorXd Qf = (_qf && _qf->size() == n6 && !kayan.empty()) ? *_qf : VectorXd::Zero(n6);
  const double olcek_Q = std::max(1.0, en_buyuk_mutlak(Q));
  const MatrixXd Ut = U.leftCols(r).transpose();
  const MatrixXd Vr = V.leftCols(r);
  const VectorXd svr = sv.head(r);
  VectorXd x;
  // Sliding friction depends on the normal force, which depends on lam, which depends on the
  // friction, hence a fixed-point iteration. The factorisation is reused; only the right side
  // changes.
  for (int gecis = 0; gecis < 50; ++gecis) {
    VectorXd rhs = rhs0;
    rhs.head(n6) += Qf;
    x = Vr * (Ut * rhs).cwiseQuotient(svr);
    if (Zr) x = _dagit(c.hz, x, *Zr, c.S, n6, mJ);
    const VectorXd lam = x.segment(n6, mJ);
    VectorXd Qn = VectorXd::Zero(n6);
    // The minus sign with yon makes friction oppose the sliding direction.
    for (int64_t k : kayan) Qn -= fr[k].mu * _normal(c.hz[k], lam) * yon[k] * c.satirlar[k].g;
    const bool yakinsadi = en_buyuk_mutlak(Qn - Qf) <= 1e-10 * olcek_Q;
    // Leaving before Qf is replaced keeps Qf the very force that x was computed with.
    if (yakinsadi) break;
    Qf = Qn;
  }
  _qf = Qf;
  c.a = x.head(n6);
  c.lam = x.segment(n6, mJ);
  c.lamS = x.tail(s);
  c.J = d.J;
  c.Qf = Qf;
  for (int64_t q = 0; q < s; ++q) {
    const int64_t k = c.S[q];
    const double cap = fr[k].mus * _normal(c.hz[k], c.lam);
    const double l = std::fabs(c.lamS[q]);
    // Share of the static limit in use: load 15 against mus 0.2 and normal force 100 gives 15 / 20
    // = 0.75. Without capacity, a load from 1e-12 upwards counts as infinite and forces release in
    // karar.
    c.util.push_back(cap > 0.0 ? l / cap : (l < 1e-12 ? 0.0 : SONSUZ));
  }
  return c;
}

// ---------------------------------------------------------------- sharing of static friction
VectorXd Surtunme::_dagit(const std::vector<NormalVerisi>& hz, const VectorXd& x, const MatrixXd& Zr,
                          const std::vector<int64_t>& S, int64_t n6, int64_t mJ) const {
  const VectorXd x0 = x;
  const int64_t s = static_cast<int64_t>(S.size()), r = Zr.cols();
  const VectorXd lS0 = x0.tail(s);
  const MatrixXd ZS = Zr.bottomRows(s);
  // The unknowns are the shifts along Zr and, last, a bound u >= 0 on utilisation. Minimising u
  // makes the most heavily used stuck joint as lightly used as possible.
  VectorXd c = VectorXd::Zero(r + 1);
  c[r] = 1.0;
  VectorXd alt = VectorXd::Constant(r + 1, -SONSUZ), ust = VectorXd::Constant(r + 1, SONSUZ);
  alt[r] = 0.0;
  VectorXd b(2 * s);
  b << -lS0, lS0;
  VectorXd simdiki = x;
  // Shifting the multipliers also changes the normal forces and with them the capacities, so the
  // program is repeated with updated caps.
  for (int gecis = 0; gecis < 3; ++gecis) {
    const VectorXd lam = simdiki.segment(n6, mJ);
    VectorXd caps(s);
    for (int64_t q = 0; q < s; ++q) caps[q] = fr[S[q]].mus * _normal(hz[S[q]], lam);
    MatrixXd A(2 * s, r + 1);
    // The two row blocks together say |lS0 + ZS p| <= u * caps. With loads (10, 0), ZS = (1, -1)
    // and caps (30, 10), the optimum is p = -2.5: loads 7.5 and 2.5, both at u = 0.25.
    A << ZS, -caps, -ZS, -caps;
    const std::optional<VectorXd> p = dogrusal_program(c, A, b, alt, ust);
    if (!p) return simdiki;
    // The shift is applied to x0, not to the previous pass, because b is built from x0.
    simdiki = x0 + Zr * p->head(r);
  }
  return simdiki;
}

// ---------------------------------------------------------------- projection
void Surtunme::izdusum(double t) {
  // Positions are corrected first, since the velocity rows below are evaluated at the corrected
  // pose.
  const hareket::KonumSonucu ks = model.konum(t);
  if (!ks.k)
    throw HareketHatasi("t = " + metin::sayi(ornek_ani.value_or(t), 4) +
                        " sn'de konum çözülemedi (serbest hareket): zaman adımını küçültün (adım sayısını artırın).");
  model.bag_kabul();
  const hareket::Degerlendirme d = model.degerlendir(t);
  std::vector<int64_t> S;
  for (size_t k = 0; k < fr.size(); ++k)
    if (yap[k]) S.push_back(static_cast<int64_t>(k));
  const int64_t mJ = d.J.rows(), s = static_cast<int64_t>(S.size());
  MatrixXd C(mJ + s, 6 * model.n);
  C.topRows(mJ) = d.J;
  for (int64_t q = 0; q < s; ++q) C.row(mJ + q) = satir(fr[S[q]]).g.transpose();
  // Constraint rows aim at the prescribed speeds nu; the rows of stuck joints keep 0, which
  // removes their drift.
  VectorXd nuC = VectorXd::Zero(mJ + s);
  nuC.head(mJ) = d.nu;
  VectorXd vel = hiz();
  // Adds a least-squares correction to the current velocity rather than solving for the velocity
  // afresh, so free motion is retained.
  vel += hareket::en_kucuk_kareler(C, nuC - C * vel);
  for (int64_t b = 0; b < model.n; ++b) {
    model.G[b].v = vel.segment<3>(6 * b);
    model.G[b].w = vel.segment<3>(6 * b + 3);
  }
}

// ---------------------------------------------------------------- RK4 with fixed modes
double Surtunme::_rk4(double t, double h) {
  const int64_t n = model.n;
  // All stages are measured from this base pose, with rotation as a vector applied from the left
  // through exp_so3.
  std::vector<std::pair<V3, M3>> taban;
  for (const auto& b : model.G) taban.emplace_back(b.r, b.R);
  const VectorXd V0 = hiz();
  auto ayarla = [&](const VectorXd& dl, const VectorXd& V) {
    for (int64_t i = 0; i < n; ++i) {
      hareket::Govde& b = model.G[i];
      b.r = taban[i].first + dl.segment<3>(6 * i);
      b.R = hareket::exp_so3(dl.segment<3>(6 * i + 3)) * taban[i].second;
      b.v = V.segment<3>(6 * i);
      b.w = V.segment<3>(6 * i + 3);
    }
  };
  struct Asama {
    VectorXd dd, a;
    double P, Pd;  // friction power, power of the external moments
  };
  auto f = [&](const VectorXd& dl, const VectorXd& V, double tt) {
    ayarla(dl, V);
    Cozum c = coz(tt);
    VectorXd dd = V;
    // The rate of a rotation vector differs from the angular velocity once the vector is nonzero;
    // dexpinv makes the conversion.
    for (int64_t i = 0; i < n; ++i)
      dd.segment<3>(6 * i + 3) = hareket::dexpinv(dl.segment<3>(6 * i + 3), V.segment<3>(6 * i + 3));
    // Qf opposes sliding, so -Qf·V is the power lost to friction, counted positive.
    return Asama{std::move(dd), std::move(c.a), -c.Qf.dot(V), hareket::dis_moment_gucu(model, V)};
  };
  const Asama k1 = f(VectorXd::Zero(6 * n), V0, t);
  const Asama k2 = f((h / 2) * k1.dd, V0 + (h / 2) * k1.a, t + h / 2);
  const Asama k3 = f((h / 2) * k2.dd, V0 + (h / 2) * k2.a, t + h / 2);
  const Asama k4 = f(h * k3.dd, V0 + h * k3.a, t + h);
  ayarla((h / 6) * (k1.dd + 2 * k2.dd + 2 * k3.dd + k4.dd), V0 + (h / 6) * (k1.a + 2 * k2.a + 2 * k3.a + k4.a));
  W += (h / 6) * (k1.P + 2 * k2.P + 2 * k3.P + k4.P);
  Wd += (h / 6) * (k1.Pd + 2 * k2.Pd + 2 * k3.Pd + k4.Pd);
  // The position residual is read before any projection, so it measures the drift of the step
  // itself.
  return en_buyuk_mutlak(model.degerlendir(t + h).Phi);
}

// ---------------------------------------------------------------- mode decision
void Surtunme::karar(double t, bool olay) {
  // Chooses the modes at t: assume that joints at rest stick, release the overloaded ones one at a
  // time, then set directions for joints whose motion the constraints dictate.
  const MatrixXd J = model.degerlendir(t).J;
  const MatrixXd N = hareket::sifir_uzayi(J, 1e-9);
  std::vector<std::pair<bool, int>> once;
  for (size_t x = 0; x < fr.size(); ++x) once.emplace_back(yap[x], yon[x]);
  std::vector<size_t> aday, kin;
  for (size_t x = 0; x < fr.size(); ++x) {
    const HizSatiri s = satir(fr[x]);
    if (!(yap[x] || std::fabs(s.h) <= HIZ_PAYI * olcek[x] + 1e-12)) continue;
    // Here the constraints leave the joint no free motion of its own. A sticking row would be
    // redundant, so such a joint is never made stuck.
    if (N.cols() == 0 || (N.transpose() * s.g).norm() <= 1e-9 * s.g.norm())
      kin.push_back(x);
    else
      aday.push_back(x);
  }
  for (size_t x : kin) {
    yap[x] = false;
    yon[x] = 0;
  }
  for (size_t x : aday) yap[x] = true;
  // Releasing one joint shifts load to the others, so the system is solved again before the next
  // is judged. The loop ends because each pass without a break removes one stuck joint.
  for (;;) {
    const Cozum c = coz(t);
    if (c.S.empty()) break;
    const auto en = std::max_element(c.util.begin(), c.util.end());  // first on a tie
    // At a located event a utilisation of exactly 1 must release, or the same event would be found
    // again; otherwise TUTMA_PAYI tolerates slight excess.
    if (olay ? *en < 1.0 : *en <= 1.0 + TUTMA_PAYI) break;
    const size_t k = static_cast<size_t>(en - c.util.begin());
    const int64_t x = c.S[k];
    yap[x] = false;
    const int y = isaret(c.lamS[k]);
    // The multiplier's sign is the direction the joint was being held back from. A zero would
    // leave the released joint without friction, so +1 is taken.
    yon[x] = y == 0 ? 1 : y;
  }
  auto [M, Q, E] = hareket::uygulanan_kuvvetler(model, yaylar, sonum, t);
  (void)M;
  (void)E;
  // Largest applied force per mass, a reference that keeps the threshold below meaningful when the
  // accelerations nearly vanish.
  double a_ref = 0.0;
  for (int64_t i = 0; i < model.n; ++i) a_ref = std::max(a_ref, Q.segment<3>(6 * i).norm() / model.G[i].m);
  // Speeds are about zero here, so direction comes from the joint acceleration. A new direction
  // changes friction and thereby the accelerations, hence the repetition.
  for (int gecis = 0; gecis < 5; ++gecis) {
    const Cozum c = coz(t);
    const double a_olcek = std::max(en_buyuk_mutlak(c.a), a_ref);
    bool degisti = false;
    for (size_t x : kin) {
      const HizSatiri& s = c.satirlar[x];
      const double hd = s.g.dot(c.a) - s.gam;
      const double gmax = en_buyuk_mutlak(s.g);
      const int y = std::fabs(hd) > 1e-9 * (gmax * a_olcek + std::fabs(s.gam)) ? isaret(hd) : 0;
      if (y != yon[x]) {
        yon[x] = y;
        degisti = true;
      }
    }
    if (!degisti) break;
  }
  // Must follow the mode choice: projection brings newly stuck joints to zero speed.
  izdusum(t);
  for (size_t x = 0; x < fr.size(); ++x)
    if (std::make_pair(static_cast<bool>(yap[x]), yon[x]) != once[x])
      olaylar.push_back(Olay{t, fr[x].k + 1, kip_metni(yap[x], yon[x])});
}

// ---------------------------------------------------------------- step with event location
std::vector<double> Surtunme::_olcekler(const Cozum& c, double kalan) const {
  std::vector<double> s(fr.size());
  for (size_t i = 0; i < fr.size(); ++i) {
    const HizSatiri& r = c.satirlar[i];
    // Takes the past peak, the present speed or the speed reachable in the remaining time. From
    // rest with acceleration 2 and 0.01 left, the scale is 0.02; 1e-300 prevents division by zero.
    s[i] = std::max({olcek[i], std::fabs(r.h), std::fabs(r.g.dot(c.a) - r.gam) * kalan, 1e-300});
  }
  return s;
}

// Positive while the modes hold, zero at the limit, negative after a sliding joint reverses or a
// stuck one is overloaded. yon = -1, h = -0.3 and scale 0.6 give 0.5; with nothing to watch the
// result is infinite.
double Surtunme::_olay(const Cozum& c, const std::vector<double>& s) const {
  double en = SONSUZ;
  for (size_t i = 0; i < fr.size(); ++i)
    if (!yap[i] && yon[i] != 0) en = std::min(en, yon[i] * c.satirlar[i].h / s[i]);
  if (!c.S.empty()) en = std::min(en, 1.0 - *std::max_element(c.util.begin(), c.util.end()));
  return en;
}

std::pair<double, Cozum> Surtunme::adim(double t0, double t1, std::optional<Cozum> c0) {
  const double dt = t1 - t0;
  double t = t0, artik = 0.0;
  int say = 0;
  std::optional<Cozum> c = std::move(c0);
  while (t < t1 - 1e-12 * dt) {
    const double kalan = t1 - t;
    // After too many mode changes in one step, the remainder is integrated with the modes frozen,
    // and tasma counts it.
    if (say > KIP_SINIRI) {
      tasma += 1;
      artik = std::max(artik, _rk4(t, kalan));
      izdusum(t1);
      c = coz(t1);
      break;
    }
    const Anlik d0 = _kaydet();
    if (!c) c = coz(t);
    const Cozum c_bas = *c;
    // Scales are fixed for all trials from this start, so the root search sees one consistent
    // function.
    const std::vector<double> s = _olcekler(c_bas, kalan);
    struct Son {
      std::optional<double> tau;
      double artik = 0.0;
      std::optional<Cozum> c;
    } son;
    // Values of trials already made. A hit returns the number without moving the model, which is
    // why zorla exists.
    std::map<double, double> bilinen;
    auto F = [&](double tau, bool zorla = false) {
      if (!zorla) {
        const auto it = bilinen.find(tau);
        if (it != bilinen.end()) return it->second;
      }
      _yukle(d0);
      Cozum cc;
      if (tau > 0.0) {
        son.artik = _rk4(t, tau);
        izdusum(t + tau);
        cc = coz(t + tau);
      } else {
        son.artik = 0.0;
        cc = c_bas;
      }
      son.tau = tau;
      const double deger = _olay(cc, s);
      son.c = std::move(cc);
      bilinen[tau] = deger;
      return deger;
    };
    // Tries the whole remainder first; without a mode change it is accepted and its solution
    // reused.
    const double F1 = F(kalan);
    if (F1 >= 0.0) {
      artik = std::max(artik, son.artik);
      c = std::move(son.c);
      t = t1;
      break;
    }
    double lo = 0.0;
    const double F0 = F(0.0);
    // The start already lies on a limit, so no sign change can be bracketed from 0. A tiny advance
    // either clears the limit or shows that the modes must be decided anew at once.
    if (F0 <= 0.0) {
      lo = 1e-8 * kalan;
      if (F(lo) <= 0.0) {
        artik = std::max(artik, son.artik);
        t += lo;
        karar(t, true);
        // karar changes modes and velocities, so the solution held in c no longer fits.
        c.reset();
        say += 1;
        continue;
      }
    }
    const double xtol = 1e-11 * dt;
    double tau = brent([&](double x) { return F(x); }, lo, kalan, bilinen.at(lo), F1, xtol, 4.0 * EPS, 200);
    if (F(tau) > 0.0) {
      // The root may fall just before the limit. Advancing by xtol, 2 xtol, 4 xtol and so on
      // crosses it, so that karar meets a limit already reached.
      double ileri = xtol;
      while (tau + ileri < kalan && F(tau + ileri) > 0.0) ileri *= 2.0;
      tau = std::min(tau + ileri, kalan);
    }
    // The last trial may have been at another tau; the forced rerun brings the model, energies and
    // residual to the chosen one.
    if (son.tau != tau) F(tau, true);
    artik = std::max(artik, son.artik);
    t += tau;
    karar(t, true);
    c.reset();
    say += 1;
  }
  if (!c) c = coz(t1);
  bool degisti = false;
  for (size_t x = 0; x < fr.size(); ++x) {
    const double h = c->satirlar[x].h;
    // A joint counted as at rest starts sliding once its speed exceeds the margin used in karar.
    // olcek is raised afterwards, so this speed does not widen its own threshold.
    if (!yap[x] && yon[x] == 0 && std::fabs(h) > HIZ_PAYI * olcek[x] + 1e-12) {
      yon[x] = h > 0.0 ? 1 : -1;
      degisti = true;
      olaylar.push_back(Olay{t1, fr[x].k + 1, kip_metni(false, yon[x])});
    }
    olcek[x] = std::max(olcek[x], std::fabs(h));
  }
  // A new direction adds friction that c does not contain, so the instant is solved again.
  if (degisti) return {artik, coz(t1)};
  return {artik, std::move(*c)};
}

// ---------------------------------------------------------------- record row
std::pair<KipSatiri, VectorXd> Surtunme::kayit(const Cozum& c) const {
  const Eigen::Index n = static_cast<Eigen::Index>(fr.size());
  KipSatiri kip = KipSatiri::Zero(n);
  VectorXd kuv = VectorXd::Zero(n);
  for (Eigen::Index x = 0; x < n; ++x) {
    if (yap[x]) {
      // lamS is packed by S, so the position must be looked up; a solution made under other modes
      // lacks the joint and raises the error.
      const auto it = std::find(c.S.begin(), c.S.end(), static_cast<int64_t>(x));
      if (it == c.S.end()) throw std::out_of_range("Yapışan mafsal çözümün yapışan listesinde yok.");
      kip[x] = YAPISIK;
      kuv[x] = -c.lamS[it - c.S.begin()];
    } else {
      kip[x] = static_cast<int8_t>(yon[x]);
      // Friction along the joint's positive direction: mu 0.1, normal force 50 and yon -1 give +5,
      // and a joint at rest gives 0.
      kuv[x] = -fr[x].mu * _normal(c.hz[x], c.lam) * yon[x];
    }
  }
  return {kip, kuv};
}

}  // namespace kmq::surtunme
