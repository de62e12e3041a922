// Motion model: vectors and rotations, mass properties, the constraint model and its counts.
#include "kmq/hareket/model.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#define LAPACK_COMPLEX_CPP
#include <lapacke.h>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

namespace ortak {
// With jobz 'N' only s is filled, with 'S' the thin factors, with 'A' square ones. U and VT must
// have their final size before the LAPACK call, which writes straight into their storage.
Svd svd(const Eigen::MatrixXd& A, char jobz) {
  const lapack_int m = static_cast<lapack_int>(A.rows()), n = static_cast<lapack_int>(A.cols());
  const lapack_int k = std::min(m, n);
  Svd r;
  r.s.resize(k);
  // The identity fill matters when A has no rows or no columns: the early return below then still
  // hands out full orthonormal bases. For a 0×6 matrix VT is the 6×6 identity, so sifir_uzayi
  // reports all six directions as free.
  if (jobz == 'A') {
    r.U = Eigen::MatrixXd::Identity(m, m);
    r.VT = Eigen::MatrixXd::Identity(n, n);
  } else if (jobz == 'S') {
    r.U.resize(m, k);
    r.VT.resize(k, n);
  }
  if (k == 0) return r;
  Eigen::MatrixXd a = A;  // column-major copy, overwritten by LAPACK
  // One-element placeholder for 'N', where dgesdd does not reference U and VT but still wants
  // leading dimensions of at least 1.
  Eigen::MatrixXd bos(1, 1);
  double* u = jobz == 'N' ? bos.data() : r.U.data();
  double* vt = jobz == 'N' ? bos.data() : r.VT.data();
  const lapack_int ldu = jobz == 'N' ? 1 : m;
  const lapack_int ldvt = jobz == 'N' ? 1 : (jobz == 'A' ? n : k);
  const lapack_int bilgi = LAPACKE_dgesdd(LAPACK_COL_MAJOR, jobz, m, n, a.data(), m, r.s.data(), u, ldu, vt, ldvt);
  // A nonzero return covers rejected arguments as well as failed convergence; either way no
  // half-filled factors reach the caller.
  if (bilgi != 0) throw CozumHatasi("Kısıt matrisinin tekil değer ayrışımı yakınsamadı.");
  return r;
}
}  // namespace ortak

using namespace ortak;

// ---------------------------------------------------------------- vectors and rotations
M3 capraz(const V3& a) {
  M3 K;
  K << 0.0, -a.z(), a.y(), a.z(), 0.0, -a.x(), -a.y(), a.x(), 0.0;
  return K;
}

// Rodrigues' formula: the angle is |w| and the axis w/|w|. The result is meant to be multiplied
// from the left, as guncelle does, because w is given in world axes.
M3 exp_so3(const V3& w) {
  const double t = w.norm();
  // Avoids dividing by a zero angle. The dropped second-order term is below 1e-28 here, far under
  // double resolution next to 1.
  if (t < 1e-14) return M3::Identity() + capraz(w);
  const M3 K = capraz(w / t);
  return M3::Identity() + std::sin(t) * K + (1.0 - std::cos(t)) * (K * K);
}

std::pair<V3, V3> dik_ikili(const V3& z) {
  const V3 e = z / z.norm();
  // The helper axis must not be nearly parallel to e, or the cross product would lose its digits.
  // For z = (0,0,1) the helper is (1,0,0), giving x = (0,1,0) and y = (-1,0,0). With |e.x| at 0.9
  // or more, |e.y| is at most about 0.44, so the y axis serves instead.
  const V3 a = std::fabs(e.x()) < 0.9 ? V3(1.0, 0.0, 0.0) : V3(0.0, 1.0, 0.0);
  V3 x = X(e, a);
  x /= x.norm();
  return {x, X(e, x)};
}

// ---------------------------------------------------------------- SVD kernel
Eigen::VectorXd tekil_degerler(const Eigen::MatrixXd& A) { return svd(A, 'N').s; }

// Applies the truncated pseudo-inverse, x = V·diag(1/s)·Uᵀ·b. Dropping the tiny singular values
// lets konum work with redundant joint rows, where J is rank deficient and a plain solve would
// blow up. An all-zero A gives x = 0.
Eigen::VectorXd en_kucuk_kareler(const Eigen::MatrixXd& A, const Eigen::VectorXd& b) {
  Eigen::VectorXd x = Eigen::VectorXd::Zero(A.cols());
  if (A.rows() == 0 || A.cols() == 0) return x;
  const Svd d = svd(A, 'S');
  const double kes =
      std::numeric_limits<double>::epsilon() * static_cast<double>(std::max(A.rows(), A.cols())) * d.s.maxCoeff();
  const Eigen::VectorXd c = d.U.transpose() * b;
  for (Eigen::Index k = 0; k < d.s.size(); ++k)
    if (d.s[k] > kes) x += (c[k] / d.s[k]) * d.VT.row(k).transpose();
  return x;
}

int64_t rank(const Eigen::MatrixXd& A, double goreli) {
  const Eigen::VectorXd s = tekil_degerler(A);
  if (s.size() == 0) return 0;
  // The cut is relative to the largest singular value, so scaling the whole matrix leaves the rank
  // unchanged. The strict comparison below makes a zero matrix count 0, since its cut is 0 too.
  const double kes = goreli * s.maxCoeff();
  return (s.array() > kes).count();
}

TekilAyrisim tekil_ayrisim(const Eigen::MatrixXd& A) {
  Svd d = svd(A, 'A');
  return {std::move(d.s), std::move(d.U), std::move(d.VT)};
}

// The rows of VT past the rank span the null space. This needs the full 'A' decomposition: a 2×6
// matrix of rank 2 has four null directions, but the thin VT holds just two rows.
Eigen::MatrixXd sifir_uzayi(const Eigen::MatrixXd& A, double goreli) {
  const Svd d = svd(A, 'A');
  int64_t r = 0;
  if (d.s.size() > 0) r = (d.s.array() > goreli * d.s.maxCoeff()).count();
  return d.VT.bottomRows(A.cols() - r).transpose();
}

// ---------------------------------------------------------------- mass properties
KutleOzellikleri kutle_ozellikleri(const ag::Kati& kati, double rho) {
  // The properties are gathered with unit density, so Mass() is the volume and both it and the
  // inertia are multiplied by rho afterwards. The centre does not depend on density. OCCT gives
  // the inertia about the centre of mass, which is what Govde expects.
  GProp_GProps p;
  BRepGProp::VolumeProperties(*kati.sekil, p);
  const gp_Pnt c = p.CentreOfMass();
  const gp_Mat I = p.MatrixOfInertia();
  KutleOzellikleri k;
  k.c = V3(c.X(), c.Y(), c.Z());
  // gp_Mat counts rows and columns from 1, Eigen from 0.
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) k.J(a - 1, b - 1) = I.Value(a, b) * rho;
  k.m = p.Mass() * rho;
  return k;
}

// ---------------------------------------------------------------- constraint model
Model::Model(std::vector<Govde>& govdeler, const std::vector<HazirMafsal>& mafsallar,
             const std::vector<HazirMotor>& motorlar, const std::optional<Ucluk>& g_,
             const std::vector<HazirDisYuk>& dis_, const std::vector<HazirBag>& baglar_)
    : G(govdeler), n(static_cast<int64_t>(govdeler.size())), g(g_ ? v3(*g_) : V3::Zero()) {
  // Row order is fixed here: joints in list order, then motors, then couplings, which degerlendir
  // appends. The ranges are taken from the row count before and after each insertion, so
  // mafsal_satiri and motor_satiri stay valid indices into Phi, J, nu and gam.
  for (const auto& m : mafsallar) {
    const int64_t bas = kisit_satiri_sayisi();
    _mafsal_ekle(m.tur, m.i, m.j, m.P, m.z);
    mafsal_satiri.push_back({bas, kisit_satiri_sayisi()});
  }
  // A "doner" motor becomes an angle row about the axis, any other type a distance row along it.
  // Both carry the motion law, whose value, first and second time derivative feed Phi, nu and gam.
  for (const auto& mo : motorlar) {
    const int64_t bas = kisit_satiri_sayisi();
    const V3 z = v3(mo.z);
    Ilkel p;
    p.i = mo.i;
    p.j = mo.j;
    p.yasa = mo.fonk;
    if (mo.tur == "doner") {
      p.tur = Ilkel::aci;
      p.a = z / z.norm();
      p.b = dik_ikili(z).first;
    } else {
      p.tur = Ilkel::dik2;
      p.a = govde_kolu(mo.i, mo.P);
      p.b = govde_kolu(mo.j, mo.P);
      p.c = z / z.norm();
    }
    ilkel.push_back(std::move(p));
    motor_satiri.push_back({bas, kisit_satiri_sayisi()});
  }
  for (const auto& d : dis_) dis.push_back(Dis{d.i, v3(d.F), v3(d.M), govde_kolu(d.i, d.P)});
  baglar = baglar_;
  // Starts with one empty reference list per coupling, so bag_ref[k] can be indexed before
  // bag_kabul has run.
  bag_ref.assign(baglar.size(), {});
}

// Lever arm from the assembly centre c0, not the current r, so it is a body-fixed vector and may
// be asked for after the bodies have moved. For ground it is the world point itself, matching the
// zero position and identity rotation that _d gives for ground.
V3 Model::govde_kolu(const Indis& i, const Ucluk& P) const { return i ? V3(v3(P) - G[*i].c0) : v3(P); }

Model::Durum Model::_d(const Indis& i) const {
  if (!i) return {V3::Zero(), M3::Identity(), V3::Zero(), V3::Zero()};
  const Govde& b = G[*i];
  return {b.r, b.R, b.v, b.w};
}

// Coupling rows are not included, so this count is also the index of the first coupling row.
int64_t Model::kisit_satiri_sayisi() const {
  int64_t s = 0;
  for (const auto& p : ilkel) s += p.tur == Ilkel::nokta ? 3 : 1;
  return s;
}

// Builds a joint from shared primitives. Rows add up to sabit 3+2+1 = 6, doner 3+2 = 5, kayar
// 2+1+2 = 5, silindirik 2+2 = 4, kuresel 3, eksende_nokta 2. A type that matches no list adds no
// rows. World directions at assembly serve as body-fixed ones because the rotations start as
// identity.
void Model::_mafsal_ekle(const std::string& tur, int64_t i, const Indis& j, const Ucluk& P, const Ucluk& z) {
  const V3 e = v3(z) / v3(z).norm();
  const auto [p1, p2] = dik_ikili(e);
  const V3 si = govde_kolu(i, P), sj = govde_kolu(j, P);
  auto ekle = [&](Ilkel::Tur t, const V3& a, const V3& b, const V3& c = V3::Zero()) {
    Ilkel p;
    p.tur = t;
    p.i = i;
    p.j = j;
    p.a = a;
    p.b = b;
    p.c = c;
    ilkel.push_back(std::move(p));
  };
  auto icinde = [&](std::initializer_list<std::string_view> l) {
    return std::find(l.begin(), l.end(), tur) != l.end();
  };
  if (icinde({"sabit", "doner", "kuresel"})) ekle(Ilkel::nokta, si, sj);
  // The axis e of body i is kept perpendicular to both p1 and p2 of side j, which removes two
  // tilts and leaves the turn about e.
  if (icinde({"sabit", "doner", "kayar", "silindirik"})) {
    ekle(Ilkel::dik1, e, p1);
    ekle(Ilkel::dik1, e, p2);
  }
  // p1 of body i against p2 of side j blocks the remaining turn about e.
  if (icinde({"sabit", "kayar"})) ekle(Ilkel::dik1, p1, p2);
  // Holds the offset between the two points at zero along p1 and p2, so motion along e stays free.
  if (icinde({"kayar", "silindirik", "eksende_nokta"})) {
    ekle(Ilkel::dik2, si, sj, p1);
    ekle(Ilkel::dik2, si, sj, p2);
  }
}

// Evaluates the rows at the current pose and velocities without changing the model. J maps body
// velocities to row rates: J·q̇ = nu at velocity level and J·q̈ = gam at acceleration level, with
// the velocity-dependent terms moved to the right-hand side. Body i owns columns 6i to 6i+5,
// translation first, then rotation in world axes.
Degerlendirme Model::degerlendir(double t) const {
  const int64_t m = kisit_satiri_sayisi();
  Degerlendirme d;
  d.Phi = Eigen::VectorXd::Zero(m);
  d.J = Eigen::MatrixXd::Zero(m, 6 * n);
  d.nu = Eigen::VectorXd::Zero(m);
  d.gam = Eigen::VectorXd::Zero(m);
  int64_t k = 0;
  for (const auto& p : ilkel) {
    const Durum a = _d(p.i), b = _d(p.j);
    const int nr = p.tur == Ilkel::nokta ? 3 : 1;
    Eigen::Matrix<double, 3, 6> Ji = Eigen::Matrix<double, 3, 6>::Zero(), Jj = Ji;
    if (p.tur == Ilkel::nokta) {
      // Point rows: both lever arms are turned into world axes and the two points must coincide. A
      // small rotation θ moves the arm by θ × ai, hence -[ai]x in the rotation columns; gam holds
      // the centripetal terms.
      const V3 ai = a.R * p.a, aj = b.R * p.b;
      d.Phi.segment<3>(k) = a.r + ai - b.r - aj;
      Ji.leftCols<3>() = M3::Identity();
      Ji.rightCols<3>() = -capraz(ai);
      Jj.leftCols<3>() = -M3::Identity();
      Jj.rightCols<3>() = capraz(aj);
      d.gam.segment<3>(k) = -X(a.w, X(a.w, ai)) + X(b.w, X(b.w, aj));
    } else if (p.tur == Ilkel::dik1) {
      // Perpendicular directions: Phi is the cosine of the angle between them and vanishes at 90
      // degrees. The factor 2 in gam comes from both directions turning at once.
      const V3 u = b.R * p.b, w = a.R * p.a;
      d.Phi[k] = u.dot(w);
      Ji.block<1, 3>(0, 3) = X(w, u).transpose();
      Jj.block<1, 3>(0, 3) = X(u, w).transpose();
      d.gam[k] = -(X(b.w, X(b.w, u)).dot(w) + 2.0 * X(b.w, u).dot(X(a.w, w)) + u.dot(X(a.w, X(a.w, w))));
    } else if (p.tur == Ilkel::dik2) {
      // Offset of the two points measured along u, which turns with side j. That is why the
      // rotation columns of j use dd + aj, the arm from j's centre to the point on i. Without a
      // law the target offset is 0.
      const V3 ai = a.R * p.a, aj = b.R * p.b, u = b.R * p.c, dd = a.r + ai - b.r - aj;
      const Uclu c = p.yasa ? p.yasa(t) : Uclu{0.0, 0.0, 0.0};
      d.Phi[k] = u.dot(dd) - c[0];
      Ji.block<1, 3>(0, 0) = u.transpose();
      Ji.block<1, 3>(0, 3) = X(ai, u).transpose();
      Jj.block<1, 3>(0, 0) = -u.transpose();
      Jj.block<1, 3>(0, 3) = X(u, V3(dd + aj)).transpose();
      const V3 dn = a.v + X(a.w, ai) - b.v - X(b.w, aj);
      d.nu[k] = c[1];
      d.gam[k] = c[2] - (X(b.w, X(b.w, u)).dot(dd) + 2.0 * X(b.w, u).dot(dn) +
                         u.dot(V3(X(a.w, X(a.w, ai)) - X(b.w, X(b.w, aj)))));
    } else {
      // Angle of body i relative to j about z: the reference direction carried by i is resolved in
      // the frame f, hh carried by j. This branch calls the law unconditionally, so an angle
      // primitive needs one.
      const V3 z = b.R * p.a, f = b.R * p.b, hh = b.R * X(p.a, p.b), gi = a.R * p.b;
      const double th = std::atan2(gi.dot(hh), gi.dot(f));
      const Uclu c = p.yasa(t);
      // atan2 knows no full turns while the law may run past them, so the difference is wrapped
      // into [-π, π). With a law value of 6.5 rad the measured angle at the target is 6.5 - 2π ≈
      // 0.217, and the residual still comes out as 0. fmod keeps the sign of its argument, hence
      // the correction below.
      double r = std::fmod(th - c[0] + PI, 2.0 * PI);
      if (r < 0.0) r += 2.0 * PI;
      d.Phi[k] = r - PI;
      Ji.block<1, 3>(0, 3) = z.transpose();
      Jj.block<1, 3>(0, 3) = -z.transpose();
      d.nu[k] = c[1];
      d.gam[k] = c[2] - X(b.w, z).dot(V3(a.w - b.w));
    }
    // A ground side has no columns, so its part is dropped; i is a plain index and must name a
    // body.
    d.J.block(k, 6 * p.i, nr, 6) += Ji.topRows(nr);
    if (p.j) d.J.block(k, 6 * *p.j, nr, 6) += Jj.topRows(nr);
    k += nr;
  }
  if (!baglar.empty()) {
    const BagSatirlari bs = _bag_satirlari();
    const int64_t nb = static_cast<int64_t>(bs.Phi.size());
    // conservativeResize keeps the joint and motor rows already computed but leaves the new rows
    // uninitialised; the loop below fills them. nu is 0 there because couplings do not depend on
    // time directly.
    d.Phi.conservativeResize(m + nb);
    d.nu.conservativeResize(m + nb);
    d.gam.conservativeResize(m + nb);
    d.J.conservativeResize(m + nb, 6 * n);
    for (int64_t q = 0; q < nb; ++q) {
      d.Phi[m + q] = bs.Phi[q];
      d.nu[m + q] = 0.0;
      d.gam[m + q] = bs.gam[q];
      d.J.row(m + q) = bs.satir[q].transpose();
    }
  }
  return d;
}

double KonumSonucu::artik() const {
  if (Phi.array().isNaN().any()) return std::numeric_limits<double>::quiet_NaN();
  return Phi.size() ? Phi.cwiseAbs().maxCoeff() : 0.0;
}

// Gauss-Newton on the pose: evaluate, solve J·dq = -Phi in the minimum-norm sense, apply, repeat.
// Velocities and coupling references are left alone. When the limit runs out, k stays empty and
// Phi and J belong to the pose before the last correction.
KonumSonucu Model::konum(double t, int en_cok) {
  KonumSonucu s;
  for (int k = 0; k < en_cok; ++k) {
    Degerlendirme d = degerlendir(t);
    s.Phi = std::move(d.Phi);
    s.J = std::move(d.J);
    // Stops before a NaN or infinite residual can be solved for and written into the bodies.
    if (!s.Phi.allFinite()) return s;
    // The size test comes first because maxCoeff needs a non-empty vector.
    if (s.Phi.size() == 0 || s.Phi.cwiseAbs().maxCoeff() < KONUM_TOL) {
      s.k = k;
      return s;
    }
    guncelle(en_kucuk_kareler(s.J, -s.Phi));
  }
  return s;
}

// The rotation step multiplies from the left since the rotation columns of J are in world axes; on
// the right it would be read in body axes and no longer match J.
void Model::guncelle(const Eigen::VectorXd& dq) {
  for (int64_t i = 0; i < n; ++i) {
    G[i].r = G[i].r + dq.segment<3>(6 * i);
    G[i].R = exp_so3(dq.segment<3>(6 * i + 3)) * G[i].R;
  }
}

// ---------------------------------------------------------------- coupling measures and rows
EklemOlcusu Model::bag_acisi(const HazirMafsal& tanim) const {
  const V3 e = v3(tanim.z) / v3(tanim.z).norm();
  const V3 x = dik_ikili(e).first, y = X(e, x);
  const Durum a = _d(tanim.i), b = _d(tanim.j);
  const V3 zw = b.R * e, f = b.R * x, h = b.R * y, gg = a.R * x;
  EklemOlcusu o;
  o.q = std::atan2(gg.dot(h), gg.dot(f));
  o.Ji << 0, 0, 0, zw;
  o.Jj << 0, 0, 0, -zw;
  o.gam = -X(b.w, zw).dot(V3(a.w - b.w));
  o.qd = zw.dot(V3(a.w - b.w));
  o.i = tanim.i;
  o.j = tanim.j;
  return o;
}

// Displacement of i relative to j along the axis carried by j, zero at assembly because both arms
// lead to the same point P. The derivatives follow the dik2 rows of degerlendir, without a law.
EklemOlcusu Model::bag_yolu(const HazirMafsal& tanim) const {
  const V3 e = v3(tanim.z) / v3(tanim.z).norm();
  const Durum a = _d(tanim.i), b = _d(tanim.j);
  const V3 ai = a.R * govde_kolu(tanim.i, tanim.P), aj = b.R * govde_kolu(tanim.j, tanim.P), u = b.R * e;
  const V3 d = (a.r + ai) - (b.r + aj);
  const V3 dn = a.v + X(a.w, ai) - b.v - X(b.w, aj);
  EklemOlcusu o;
  o.q = u.dot(d);
  o.qd = u.dot(dn);
  o.Ji << u, X(ai, u);
  o.Jj << -u, X(u, V3(d + aj));
  o.gam = -(X(b.w, X(b.w, u)).dot(d) + 2.0 * X(b.w, u).dot(dn) + u.dot(V3(X(a.w, X(a.w, ai)) - X(b.w, X(b.w, aj)))));
  o.i = tanim.i;
  o.j = tanim.j;
  return o;
}

// Adds the whole turns that bring q closest to ref: q = 0.2 with ref = 6.4 gives k = 1 and 6.483.
// The true angle must therefore lie within half a turn of ref, or the wrong turn is chosen.
double Model::sarilmamis(double q, std::optional<double> ref) {
  if (!ref) return q;
  const double k = std::nearbyint((*ref - q) / (2.0 * PI));  // half to even
  return q + 2.0 * PI * k;
}

// Stores the unwrapped angles of the current pose as the next references. Call it once a pose is
// accepted, and before any angle has moved half a turn from its stored value. The right-hand lists
// are complete before r is overwritten, so the old references are still readable.
void Model::bag_kabul() {
  for (size_t k = 0; k < baglar.size(); ++k) {
    const HazirBag& b = baglar[k];
    std::vector<double>& r = bag_ref[k];
    auto ref = [&](size_t q) { return r.size() > q ? std::optional<double>(r[q]) : std::nullopt; };
    if (!b.ek) {
      r = {sarilmamis(bag_acisi(b.a).q, ref(0))};
    } else {
      r = {sarilmamis(bag_acisi(b.a).q, ref(0)), sarilmamis(bag_acisi(b.b).q, ref(1)),
           sarilmamis(bag_acisi(b.ek->c).q, ref(2))};
    }
  }
}

namespace {
void blok_ekle(Eigen::VectorXd& satir, const Indis& i, const V6& J, double c) {
  if (i) satir.segment<6>(6 * *i) += c * J;
}
}  // namespace

std::tuple<double, Eigen::VectorXd, double> Model::_gezegen_satiri(int64_t k, const HazirMafsal& a,
                                                                   const HazirMafsal& b, double p,
                                                                   const TasiyiciTanimi& ek) const {
  const std::vector<double>& r = bag_ref[k];
  auto ref = [&](size_t q) { return r.size() > q ? std::optional<double>(r[q]) : std::nullopt; };
  // The carrier's coefficient. With p = -2 and sa = sb = sc = ka = kb = 1 it is K = 1 + 2 = 3, so
  // the row reads qb + 2·qa - 3·qc = 0.
  const double K = (ek.kb - p * ek.ka) * ek.sc;
  double Phi = 0.0, gam = 0.0;
  Eigen::VectorXd satir = Eigen::VectorXd::Zero(6 * n);
  // The coefficients are constants, so Phi, the row and gam are the same weighted sum over the
  // three angles. The order a, b, c must match the order bag_kabul stores.
  const std::array<std::pair<const HazirMafsal*, double>, 3> terim{{{&a, -p * ek.sa}, {&b, ek.sb}, {&ek.c, -K}}};
  for (size_t q = 0; q < 3; ++q) {
    const EklemOlcusu o = bag_acisi(*terim[q].first);
    const double c = terim[q].second;
    Phi += c * sarilmamis(o.q, ref(q));
    gam += c * o.gam;
    blok_ekle(satir, o.i, o.Ji, c);
    blok_ekle(satir, o.j, o.Jj, c);
  }
  return {Phi, satir, gam};
}

// One row per coupling in list order, which bag_satiri relies on. Couplings with a carrier go to
// _gezegen_satiri; the rest combine the measure of a with that of b, whose coefficient is 1.
BagSatirlari Model::_bag_satirlari() const {
  BagSatirlari s;
  for (size_t k = 0; k < baglar.size(); ++k) {
    const HazirBag& bg = baglar[k];
    if (bg.ek) {
      auto [P, r, gm] = _gezegen_satiri(static_cast<int64_t>(k), bg.a, bg.b, bg.oran, *bg.ek);
      s.Phi.push_back(P);
      s.satir.push_back(std::move(r));
      s.gam.push_back(gm);
      continue;
    }
    const std::optional<double> ref = bag_ref[k].empty() ? std::nullopt : std::optional<double>(bag_ref[k][0]);
    EklemOlcusu oa = bag_acisi(bg.a);
    oa.q = sarilmamis(oa.q, ref);
    EklemOlcusu ob;
    if (bg.b.tur == "doner") {
      ob = bag_acisi(bg.b);
      // Side b has no stored reference; it is unwrapped towards the ratio times that of a. With
      // ratio 3 and a reference of 2.5 rad, a raw 1.217 becomes 7.5.
      if (ref) ob.q = sarilmamis(ob.q, bg.oran * *ref);
    } else {
      ob = bag_yolu(bg.b);
    }
    double Phi, ca, gam;
    if (bg.tur == "kam") {
      const Uclu f = bg.kam(oa.q);
      Phi = ob.q - f[0];
      ca = -f[1];
      // Chain rule for qb - f(qa) = 0: the curvature f[2] times the squared rate of a goes to the
      // right-hand side. The constant ratio below has no such term.
      gam = ob.gam - f[1] * oa.gam + f[2] * oa.qd * oa.qd;
    } else {
      Phi = ob.q - bg.oran * oa.q;
      ca = -bg.oran;
      gam = ob.gam - bg.oran * oa.gam;
    }
    Eigen::VectorXd satir = Eigen::VectorXd::Zero(6 * n);
    blok_ekle(satir, oa.i, oa.Ji, ca);
    blok_ekle(satir, oa.j, oa.Jj, ca);
    blok_ekle(satir, ob.i, ob.Ji, 1.0);
    blok_ekle(satir, ob.j, ob.Jj, 1.0);
    s.Phi.push_back(Phi);
    s.satir.push_back(std::move(satir));
    s.gam.push_back(gam);
  }
  return s;
}

std::vector<Aralik> Model::bag_satiri() const {
  const int64_t m = kisit_satiri_sayisi();
  std::vector<Aralik> a;
  for (size_t k = 0; k < baglar.size(); ++k)
    a.push_back({m + static_cast<int64_t>(k), m + static_cast<int64_t>(k) + 1});
  return a;
}

// ---------------------------------------------------------------- counts and determinacy
Sayilar Model::sayilar() const {
  const Eigen::MatrixXd J = degerlendir(0.0).J;
  const int64_t r = rank(J, 1e-9);
  Sayilar s;
  s.govde = n;
  s.koordinat = 6 * n;
  s.kisit = J.rows();
  s.rank = r;
  s.fazla = J.rows() - r;
  s.serbestlik = 6 * n - r;
  return s;
}

// Marks rows whose residual is a length rather than an angle or a cosine. The order must follow
// degerlendir: primitives first, then couplings.
std::vector<bool> uzunluk_satirlari(const Model& model) {
  std::vector<bool> u;
  for (const auto& p : model.ilkel) {
    if (p.tur == Ilkel::nokta)
      u.insert(u.end(), 3, true);
    else
      u.push_back(p.tur == Ilkel::dik2);
  }
  for (const auto& b : model.baglar) u.push_back(b.tur == "kam" || b.b.tur == "kayar");
  return u;
}

// Maps the multipliers of the joint's rows to force (upper 3 rows) and moment (lower 3) on body i,
// with body loads taken as -Jᵀλ. The moment is shifted from the centre to the joint point by
// subtracting arm × force. For point rows the two parts cancel, so a kuresel joint carries no
// moment.
Eigen::MatrixXd tepki_katsayilari(const Eigen::MatrixXd& J, const Aralik& s, const Model& model, int64_t i,
                                  const V3& si) {
  const Eigen::MatrixXd Jg = J.block(s.bas, 6 * i, s.boy(), 6);
  const Eigen::MatrixXd CF = -Jg.leftCols(3).transpose();
  const Eigen::MatrixXd CM = -Jg.rightCols(3).transpose() - capraz(model.G[i].R * si) * CF;
  Eigen::MatrixXd C(6, s.boy());
  C << CF, CM;
  return C;
}

std::vector<std::array<bool, 6>> belirlilik_tablosu(const Eigen::MatrixXd& J, const std::vector<Aralik>& satirlar,
                                                    const Model& model, const std::vector<int64_t>& i_listesi,
                                                    const std::vector<V3>& si_listesi) {
  return belirlilik_tablosu(J, satirlar, model, i_listesi, si_listesi, sifir_uzayi(J.transpose(), 1e-9));
}

// N spans the multiplier changes that leave every body's balance untouched (Jᵀ·N = 0). A reaction
// component is determined when no such change alters it. The joint, body and arm lists run in
// parallel, and N must have as many rows as J.
std::vector<std::array<bool, 6>> belirlilik_tablosu(const Eigen::MatrixXd& J, const std::vector<Aralik>& satirlar,
                                                    const Model& model, const std::vector<int64_t>& i_listesi,
                                                    const std::vector<V3>& si_listesi, const Eigen::MatrixXd& N) {
  std::vector<std::array<bool, 6>> tablo(satirlar.size());
  for (auto& s : tablo) s.fill(true);
  // No null space means no redundant rows, so every component is determined.
  if (N.cols() == 0) return tablo;
  for (size_t k = 0; k < satirlar.size(); ++k) {
    const Aralik& s = satirlar[k];
    const Eigen::MatrixXd C = tepki_katsayilari(J, s, model, i_listesi[k], si_listesi[k]);
    const Eigen::MatrixXd Ns = N.middleRows(s.bas, s.boy());
    // A row that is zero in exact arithmetic (the moment about a revolute axis) is left with
    // rounding noise of the lever arms' size (mm): "zero" is measured against the joint's own
    // coefficients, not as an absolute number, so the answer does not hang on the last bits.
    const double sifir = 1e-12 * std::max(1.0, C.norm());
    for (int c = 0; c < 6; ++c) {
      const double nr = C.row(c).norm();
      // A component that is zero by the joint's nature counts as determined. Otherwise its
      // response to N is compared with its own coefficients, since N has orthonormal columns.
      tablo[k][c] = nr < sifir || (C.row(c) * Ns).norm() < 1e-9 * nr;
    }
  }
  return tablo;
}

std::vector<Gevsetme> gevsetme_onerisi(const std::vector<HazirMafsal>& ic, std::vector<Govde>& govdeler,
                                       const std::vector<HazirMotor>& motorlar,
                                       const std::vector<int64_t>& motor_mafsallari, const std::optional<Ucluk>& g_vek,
                                       const std::vector<HazirBag>& baglar) {
  // Every trial model refers to the same bodies, and the rank depends on the pose, so position and
  // rotation are reset to assembly before each count. External loads are left out because they do
  // not enter J.
  auto sayi = [&](const std::vector<HazirMafsal>& liste) {
    for (auto& b : govdeler) {
      b.r = b.c0;
      b.R = M3::Identity();
    }
    return Model(govdeler, liste, motorlar, g_vek, {}, baglar).sayilar();
  };
  auto gevset = [](const std::string& tur) -> const Gevset& {
    for (const auto& g : GEVSET)
      if (g.anahtar == tur) return g;
    throw AnahtarHatasi(metin::repr(tur));
  };
  std::vector<HazirMafsal> turler = ic;
  const Sayilar baz = sayi(turler);
  int64_t fazla = baz.fazla;
  const int64_t serbest0 = baz.serbestlik;
  std::vector<Gevsetme> oneriler;
  // Each round tries every allowed change alone and keeps the one leaving the fewest redundant
  // rows; ties go to the first found. fazla falls strictly each round, so the loop ends, either at
  // 0 or when no change helps.
  while (fazla > 0) {
    std::optional<std::tuple<int64_t, size_t, std::string>> en_iyi;
    for (size_t k = 0; k < turler.size(); ++k) {
      if (std::find(motor_mafsallari.begin(), motor_mafsallari.end(), static_cast<int64_t>(k)) !=
          motor_mafsallari.end())
        continue;
      const Gevset& gv = gevset(turler[k].tur);
      for (int q = 0; q < gv.sayi; ++q) {
        std::vector<HazirMafsal> deneme = turler;
        deneme[k].tur = std::string(gv.turler[q]);
        const Sayilar s = sayi(deneme);
        // Freedom is compared with the starting model, not the previous round, so repeated changes
        // cannot add motion bit by bit.
        if (s.serbestlik <= serbest0 && s.fazla < fazla && (!en_iyi || s.fazla < std::get<0>(*en_iyi)))
          en_iyi = std::make_tuple(s.fazla, k, deneme[k].tur);
      }
    }
    if (!en_iyi) break;
    const auto& [f, k, yeni] = *en_iyi;
    fazla = f;
    // The old type must be recorded before the next line overwrites it.
    oneriler.push_back({static_cast<int64_t>(k + 1), turler[k].tur, yeni});
    turler[k].tur = yeni;
  }
  // Merges repeated changes of one joint into its first and last type: A to B in one round and B
  // to C in a later one are reported as A to C, at the place of the first.
  std::vector<Gevsetme> birlesik;
  for (const auto& o : oneriler) {
    auto it = std::find_if(birlesik.begin(), birlesik.end(), [&](const Gevsetme& b) { return b.mafsal == o.mafsal; });
    if (it == birlesik.end())
      birlesik.push_back(o);
    else
      it->sonra = o.sonra;
  }
  return birlesik;
}

}  // namespace kmq::hareket
