// Motion forces and time integration.
#include "kmq/hareket/hareket_ic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kmq/temel/metin.h"

namespace kmq::hareket {

namespace {

constexpr double PI = std::numbers::pi;
// A spring shorter than this has no direction.
constexpr double YAY_EN_KISA = 1e-9;  // mm

V3 v3(const Ucluk& a) { return V3(a[0], a[1], a[2]); }
// Divides by the length without a test, so the vector must not be zero; a zero axis would give NaN
// components.
V3 birim(const Ucluk& a) { return v3(a) / v3(a).norm(); }
double derece(double x) { return x * PI / 180.0; }

// A key that is not in the table is shown as it stands.
std::string bag_adi(const std::string& tur) { return std::string(ad_bul(BAG_ADLARI, tur).value_or(tur)); }

// Stacked [v; w] of all bodies.
Eigen::VectorXd hizlar(const Model& model) {
  // Body i takes entries 6i to 6i+5, linear velocity first and angular velocity after it. Mm, Q
  // and the columns of J use the same order, so all of them have to change together.
  Eigen::VectorXd x(6 * model.n);
  for (int64_t i = 0; i < model.n; ++i) {
    x.segment<3>(6 * i) = model.G[i].v;
    x.segment<3>(6 * i + 3) = model.G[i].w;
  }
  return x;
}

// Three entries from column kolon at step s of the (n x 12c) coupling-force history.
V3 genel(const Gecmis& bag_genel, int64_t s, int64_t kolon) {
  return V3(bag_genel(s, kolon), bag_genel(s, kolon + 1), bag_genel(s, kolon + 2));
}

// Adds to what is already stored at step s for entry b, so several couplings can load the same
// joint one after another.
void ekle(Gecmis& x, int64_t s, int64_t b, const V3& d) { vektor_koy(x, s, b, vektor(x, s, b) + d); }

// Current point and axis of a joint carried by its side i at step s.
std::pair<V3, V3> eksen_an(const HazirMafsal& m, const Gecmis& r, const Gecmis& R, const std::vector<Govde>& govdeler,
                           int64_t s) {
  // The joint point is given in the starting pose. Its offset from the starting mass centre c0 is
  // turned by the step's rotation and then moved to the body's position at that step; the axis is
  // only turned.
  const M3 Rs = matris(R, s, m.i);
  return {V3(Rs * (v3(m.P) - govdeler[m.i].c0) + vektor(r, s, m.i)), V3(Rs * birim(m.z))};
}

}  // namespace

// ---------------------------------------------------------------- applied forces
Nokta govde_noktasi(const Model& model, const Indis& i, const V3& P0) {
  // For the ground the point stays at P0 with zero velocity and zero lever, so springs and dampers
  // can treat both ends alike.
  if (!i) return {P0, V3::Zero(), V3::Zero()};
  const Govde& b = model.G[*i];
  const V3 a = b.R * (P0 - b.c0);
  // The velocity of a body point is v + w x a. The lever a, from the mass centre to the point, is
  // handed back too, because the callers need it for the moment of a force applied there.
  return {V3(b.r + a), V3(b.v + X(b.w, a)), a};
}

// z0 is the direction in the starting pose; it turns with body j, or stays fixed when j is the
// ground.
V3 govde_ekseni(const Model& model, const Indis& j, const V3& z0) {
  if (!j) return z0;
  return model.G[*j].R * z0;
}

// A constant force F has the potential -F·p at its present point p. The applied moments are left
// out, since a moment constant in space has no potential in general; dis_moment_gucu gives their
// power instead.
double dis_potansiyeli(const Model& model) {
  double V = 0.0;
  for (const auto& d : model.dis) {
    const Govde& b = model.G[d.i];
    V -= d.F.dot(V3(b.r + b.R * d.s));
  }
  return V;
}

Kuvvetler uygulanan_kuvvetler(const Model& model, const std::vector<HazirYay>& yaylar,
                              const std::vector<HazirSonum>& sonum, double t) {
  // Reads positions, rotations and velocities from model.G, so the state has to be set before the
  // call. The time t is used only in the error text. Gravity, gyroscopic terms, loads, springs and
  // dampers all end up in Q, while PE collects the spring energy alone.
  const int64_t n = model.n;
  Kuvvetler k;
  k.Mm = Eigen::MatrixXd::Zero(6 * n, 6 * n);
  k.Q = Eigen::VectorXd::Zero(6 * n);
  Eigen::VectorXd& Q = k.Q;
  // Force f at lever a (or a pure moment) on body i, times isaret; nothing for the ground.
  auto uygula = [&Q](const Indis& i, const V3& f, const V3& a, double isaret = 1.0, const V3* moment = nullptr) {
    // The ground has no rows in Q, so its share of a force pair is dropped.
    if (!i) return;
    Q.segment<3>(6 * *i) += isaret * f;
    Q.segment<3>(6 * *i + 3) += isaret * (moment ? *moment : X(a, f));
  };
  for (int64_t i = 0; i < n; ++i) {
    const Govde& b = model.G[i];
    const M3 J = b.Jw();
    k.Mm.block<3, 3>(6 * i, 6 * i) = b.m * M3::Identity();
    k.Mm.block<3, 3>(6 * i + 3, 6 * i + 3) = J;
    Q.segment<3>(6 * i) = b.m * model.g;
    // The gyroscopic term -w x (J w) stands on the right side, so that the equations read Mm a =
    // Q. Both blocks of Q are assigned here, not added to, so this loop has to run before the
    // loads, springs and dampers.
    Q.segment<3>(6 * i + 3) = -X(b.w, V3(J * b.w));
  }
  for (const auto& d : model.dis) {
    Q.segment<3>(6 * d.i) += d.F;
    // The force keeps its direction in space while its point of application s turns with the body,
    // so the lever is computed anew on each call.
    Q.segment<3>(6 * d.i + 3) += d.M + X(V3(model.G[d.i].R * d.s), d.F);
  }
  for (size_t q = 0; q < yaylar.size(); ++q) {
    const HazirYay& y = yaylar[q];
    const Nokta a = govde_noktasi(model, y.i, v3(y.Pi)), b = govde_noktasi(model, y.j, v3(y.Pj));
    const V3 d = a.p - b.p;
    const double L = d.norm();
    // Below this length the division by L would give a meaningless direction, so the run stops
    // with the spring's 1-based number and the time.
    if (L < YAY_EN_KISA)
      throw HareketHatasi("Yay " + metin::tam(static_cast<int64_t>(q) + 1) + ": iki ucu t = " + metin::sayi(t, 4) +
                          " sn'de çakıştı (yay doğrultusu yok).");
    const V3 u = d / L;
    const double Ld = (a.v - b.v).dot(u);
    // u points from end j to end i. With k = 2, L0 = 10, L = 15 and no damping, f is -10 u: the
    // stretched spring pulls i toward j, and j gets the opposite force. The stored energy is then
    // 0.5 · 2 · 25 = 25.
    const V3 f = -(y.k * (L - y.L0) + y.c * Ld) * u;
    k.PE += 0.5 * y.k * (L - y.L0) * (L - y.L0);
    uygula(y.i, f, a.a);
    uygula(y.j, f, b.a, -1.0);
  }
  for (const auto& s : sonum) {
    // The damper's axis rides on side j, so only the relative motion along the present axis is
    // damped.
    const V3 z = govde_ekseni(model, s.j, v3(s.z0));
    if (s.tur == "doner") {
      const V3 wi = model.G[s.i].w, wj = s.j ? model.G[*s.j].w : V3::Zero();
      // Only the part of the relative angular velocity along z counts. Both sides get opposite
      // moments, which are passed as pure moments because a force with a lever would add a push.
      const V3 T = -s.c * (wi - wj).dot(z) * z;
      uygula(s.i, V3::Zero(), V3::Zero(), 1.0, &T);
      uygula(s.j, V3::Zero(), V3::Zero(), -1.0, &T);
    } else {
      // The same starting point P is carried by each body in turn. The difference of the two point
      // velocities along z is the sliding speed, and it includes what the bodies' rotation adds at
      // that point.
      const Nokta a = govde_noktasi(model, s.i, v3(s.P)), b = govde_noktasi(model, s.j, v3(s.P));
      const V3 f = -s.c * (a.v - b.v).dot(z) * z;
      uygula(s.i, f, a.a);
      uygula(s.j, f, b.a, -1.0);
    }
  }
  return k;
}

// ---------------------------------------------------------------- friction of driven motion
Eigen::VectorXd surtunme_kuvveti(const Model& model, const Eigen::MatrixXd& J, const Eigen::VectorXd& lam,
                                 const std::vector<HazirSurtunme>& surtunme,
                                 const std::vector<std::array<bool, 6>>& belirli_s,
                                 const std::vector<int64_t>& i_listesi, const std::vector<V3>& si_listesi) {
  Eigen::VectorXd Q = Eigen::VectorXd::Zero(6 * model.n);
  for (const auto& e : surtunme) {
    const Aralik& sl = model.mafsal_satiri[e.k];
    // C turns the multipliers of this joint's constraint rows into its reaction; the first three
    // rows give the force. lam must therefore belong to the same J, in the same row order.
    const Eigen::MatrixXd C = tepki_katsayilari(J, sl, model, i_listesi[e.k], si_listesi[e.k]);
    V3 F = C.topRows(3) * lam.segment(sl.bas, sl.boy());
    // A component flagged false in belirli_s is left out of the load, so it adds no friction.
    for (int c = 0; c < 3; ++c)
      if (!belirli_s[e.k][c]) F[c] = 0.0;
    const V3 z = govde_ekseni(model, e.j, v3(e.z0));
    // Only the part of the reaction across the axis presses the surfaces together. F = (3, 4, 5)
    // with z = (0, 0, 1) gives Fd = 5.
    const double Fd = (F - F.dot(z) * z).norm();
    if (e.tur == "doner") {
      const V3 wi = model.G[e.i].w, wj = e.j ? model.G[*e.j].w : V3::Zero();
      const double h = (wi - wj).dot(z);
      // Near standstill the sign of h could flip from step to step and throw the friction back and
      // forth, so below SURTUNME_HIZ none is applied.
      if (std::abs(h) < SURTUNME_HIZ) continue;
      // The moment is mu · radius · Fd against the relative rotation: 0.1 · 10 mm · 100 N gives
      // 100 N·mm. Side j gets the opposite moment unless it is the ground.
      const V3 T = -e.mu * e.yaricap * Fd * (h > 0.0 ? 1.0 : -1.0) * z;
      Q.segment<3>(6 * e.i + 3) += T;
      if (e.j) Q.segment<3>(6 * *e.j + 3) -= T;
    } else {
      const Nokta a = govde_noktasi(model, e.i, v3(e.P)), b = govde_noktasi(model, e.j, v3(e.P));
      const double h = (a.v - b.v).dot(z);
      if (std::abs(h) < SURTUNME_HIZ) continue;
      const V3 f = -e.mu * Fd * (h > 0.0 ? 1.0 : -1.0) * z;
      Q.segment<3>(6 * e.i) += f;
      // Sliding friction acts at the joint point, so it also turns each body about its own mass
      // centre, with that body's own lever.
      Q.segment<3>(6 * e.i + 3) += X(a.a, f);
      if (e.j) {
        Q.segment<3>(6 * *e.j) -= f;
        Q.segment<3>(6 * *e.j + 3) -= X(b.a, f);
      }
    }
  }
  return Q;
}

// ---------------------------------------------------------------- forward dynamics and RK4
IleriIvme ileri_ivme(const Model& model, double t, const std::vector<HazirYay>& yaylar,
                     const std::vector<HazirSonum>& sonum) {
  // Solves accelerations and multipliers together from Mm a + Jᵀ λ = Q and J a = gam. With this
  // sign the constraints act on the bodies with -Jᵀ λ, which any use of the multipliers has to
  // respect.
  Degerlendirme d = model.degerlendir(t);
  const Kuvvetler k = uygulanan_kuvvetler(model, yaylar, sonum, t);
  const int64_t n6 = k.Mm.rows(), m = d.J.rows();
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n6 + m, n6 + m);
  A.topLeftCorner(n6, n6) = k.Mm;
  A.topRightCorner(n6, m) = d.J.transpose();
  A.bottomLeftCorner(m, n6) = d.J;
  Eigen::VectorXd b(n6 + m);
  b << k.Q, d.gam;
  // Redundant constraints make rows of J depend on each other and A singular, so an ordinary
  // factorization could fail here.
  const Eigen::VectorXd x = en_kucuk_kareler(A, b);
  // d.J is moved out last, after its two copies in A have been made.
  return {x.head(n6), x.tail(m), std::move(d.J)};
}

// Turns an angular velocity into the rate of the rotation vector th, which differs from w once th
// is not zero. The series stops after the 1/12 term; the next one is of fourth order in th, small
// enough for a fourth-order step as long as th stays the small rotation within one step.
V3 dexpinv(const V3& th, const V3& w) {
  const V3 tw = X(th, w);
  return w - 0.5 * tw + X(th, tw) / 12.0;
}

// v holds stacked velocities as hizlar returns them. Only the applied moments are counted, because
// the work of the applied forces is already in dis_potansiyeli.
double dis_moment_gucu(const Model& model, const Eigen::VectorXd& v) {
  double P = 0.0;
  for (const auto& d : model.dis) P += d.M.dot(V3(v.segment<3>(6 * d.i + 3)));
  return P;
}

// Advances the model by one classical Runge-Kutta step of length h and leaves it in the new state.
// Positions and rotations are integrated as increments from the starting pose. The result is the
// largest constraint error at t + h; nothing here pulls the state back onto the constraints, so
// the caller can follow the drift by it.
double rk4_adim(Model& model, double t, double h, const std::vector<HazirYay>& yaylar,
                const std::vector<HazirSonum>& sonum, double* dis_isi) {
  const int64_t n = model.n;
  // Every stage overwrites model.G, so the starting pose is copied first and each trial state is
  // built from that copy.
  std::vector<std::pair<V3, M3>> taban;
  taban.reserve(static_cast<size_t>(n));
  for (const auto& b : model.G) taban.emplace_back(b.r, b.R);
  const Eigen::VectorXd v0 = hizlar(model);

  auto ayarla = [&](const Eigen::VectorXd& dl, const Eigen::VectorXd& v) {
    for (int64_t i = 0; i < n; ++i) {
      Govde& b = model.G[i];
      b.r = taban[i].first + dl.segment<3>(6 * i);
      // The increment is multiplied from the left, that is, it is a rotation in space axes,
      // matching the angular velocity given to dexpinv. Using the exponential keeps R a rotation
      // matrix up to round-off, which adding R-dot · h would not.
      b.R = exp_so3(dl.segment<3>(6 * i + 3)) * taban[i].second;
      b.v = v.segment<3>(6 * i);
      b.w = v.segment<3>(6 * i + 3);
    }
  };
  using Asama = std::pair<Eigen::VectorXd, Eigen::VectorXd>;
  auto f = [&](const Eigen::VectorXd& dl, const Eigen::VectorXd& v, double tt) -> Asama {
    ayarla(dl, v);
    IleriIvme ii = ileri_ivme(model, tt, yaylar, sonum);
    Eigen::VectorXd dd = v;
    // The linear part of the rate is v itself; only the three rotation entries need the
    // correction.
    for (int64_t i = 0; i < n; ++i)
      dd.segment<3>(6 * i + 3) = dexpinv(dl.segment<3>(6 * i + 3), v.segment<3>(6 * i + 3));
    return {std::move(dd), std::move(ii.a)};
  };

  // The increments start from zero, so the first stage sees exactly the starting pose.
  const Eigen::VectorXd z = Eigen::VectorXd::Zero(6 * n);
  const Asama k1 = f(z, v0, t);
  const Eigen::VectorXd vb = v0 + h / 2 * k1.second;
  const Asama k2 = f(z + h / 2 * k1.first, vb, t + h / 2);
  const Eigen::VectorXd vc = v0 + h / 2 * k2.second;
  const Asama k3 = f(z + h / 2 * k2.first, vc, t + h / 2);
  const Eigen::VectorXd vd = v0 + h * k3.second;
  const Asama k4 = f(z + h * k3.first, vd, t + h);
  // Sums the moments' work over the step with the stage velocities and the weights 1, 2, 2, 1. It
  // adds to the caller's total, so that has to be set before the first step; a null pointer skips
  // the sum.
  if (dis_isi)
    *dis_isi += h / 6 *
                (dis_moment_gucu(model, v0) + 2 * dis_moment_gucu(model, vb) + 2 * dis_moment_gucu(model, vc) +
                 dis_moment_gucu(model, vd));
  // After the fourth stage the model still holds a trial state; this call puts in the weighted
  // result and has to come before the constraint error is evaluated.
  ayarla(h / 6 * (k1.first + 2 * k2.first + 2 * k3.first + k4.first),
         v0 + h / 6 * (k1.second + 2 * k2.second + 2 * k3.second + k4.second));
  const Eigen::VectorXd Phi = model.degerlendir(t + h).Phi;
  // Without constraints Phi is empty, and Eigen does not allow maxCoeff on an empty vector.
  return Phi.size() ? Phi.cwiseAbs().maxCoeff() : 0.0;
}

// ---------------------------------------------------------------- coupling bodies
Indis bag_govdesi(const HazirMafsal& tanim) {
  // The prepared joint's side i is always a moving body.
  return tanim.j ? Indis() : Indis(tanim.i);
}

// Gives the body on the other side of the joint from ref. An empty result is the ground.
Indis disli_yani(const HazirMafsal& tanim, const Indis& ref) {
  return Indis(tanim.i) == ref ? tanim.j : Indis(tanim.i);
}

// c is the 1-based joint number of the carrier. The first body is the carrier, the second its
// base, empty when that is the ground.
std::pair<Indis, Indis> tasiyici_govdeleri(int64_t c, const std::vector<HazirMafsal>& ic) {
  const HazirMafsal& m = ic[static_cast<size_t>(c - 1)];
  return {Indis(m.i), m.j};
}

std::vector<BagGovde> bag_govdeleri(const Girdi& g, const std::vector<HazirMafsal>& ic) {
  std::vector<BagGovde> sonuc;
  for (size_t k = 0; k < g.baglar.size(); ++k) {
    const Bag& bg = g.baglar[k];
    const HazirMafsal& a = ic[static_cast<size_t>(bg.mafsal_a - 1)];
    const HazirMafsal& b = ic[static_cast<size_t>(bg.mafsal_b - 1)];
    // Without a carrier, a joint between two moving bodies yields an empty entry; for a gear or
    // rack pair the tooth forces are then skipped with a warning. A carrier number of 0 means the
    // same as none.
    if (!bg.tasiyici || *bg.tasiyici == 0) {
      sonuc.emplace_back(bag_govdesi(a), bag_govdesi(b));
      continue;
    }
    const TasiyiciTanimi t = tasiyici_tanimi(static_cast<int64_t>(k) + 1, bg, g, ic);
    const auto [tas, taban] = tasiyici_govdeleri(*bg.tasiyici, ic);
    // With a zero coefficient the gear's joint is measured from the carrier, otherwise from the
    // carrier's base; the gear itself is the body on the other side.
    const Indis ra = t.ka == 0.0 ? tas : taban, rb = t.kb == 0.0 ? tas : taban;
    sonuc.emplace_back(disli_yani(a, ra), disli_yani(b, rb));
  }
  return sonuc;
}

// ---------------------------------------------------------------- gear mesh and tooth force
std::optional<DisliTemasi> disli_temasi(const V3& Ca, const V3& za, const V3& Cb, const V3& zb, double rho) {
  V3 dv = Cb - Ca;
  // Takes out the offset along axis a, so gears that sit at different heights still get the
  // distance between their axes.
  dv -= dv.dot(za) * za;
  const double d = dv.norm();
  // No pitch radii exist when the axes coincide or the ratio is zero. With a ratio of 1 in an
  // internal mesh both radii would have to be infinite.
  if (d < 1e-9 || rho == 0.0 || (rho > 0.0 && std::abs(1.0 - rho) < 1e-9)) return std::nullopt;
  const V3 u = dv / d;
  DisliTemasi s;
  if (rho < 0.0) {
    // External mesh: the pitch point lies between the centres and the radii add up to d. With d =
    // 60 and rho = -2, ra is 40 and rb is 20.
    const double a = std::abs(rho);
    s.ra = d * a / (1.0 + a);
    s.rb = d / (1.0 + a);
    s.P = Ca + s.ra * u;
    s.ic_b = false;
  } else {
    // Internal mesh: the radii differ by d. With d = 60 and rho = 3, rb is 30 and ra is 90, so a
    // is the ring. With d = 30 and rho = 0.5, rb is 60 and ra is 30, so b is the ring. The pitch
    // point lies beyond the smaller gear's centre, seen from the ring's centre.
    s.rb = d / std::abs(1.0 - rho);
    s.ra = rho * s.rb;
    s.P = s.ra > s.rb ? V3(Ca + s.ra * u) : V3(Cb - s.rb * u);
    s.ic_b = s.rb > s.ra;
  }
  V3 eb = s.P - Cb;
  // The pitch point was built from Ca, so it may lie at another height than Cb; without that axial
  // part eb is a true radial direction of gear b.
  eb -= eb.dot(zb) * zb;
  s.eb = eb / std::max(eb.norm(), 1e-30);
  return s;
}

V3 disin_kuvveti(double Tb, double rb, const V3& zb, const V3& eb, bool ic_b, double tan_a) {
  // The tangential part along zb x eb gives exactly the moment Tb about zb. The radial part uses
  // the size of Ft, so it keeps its direction when the torque reverses: toward the centre of b, or
  // outward when b is the ring. Tb = 1000 and rb = 20 give Ft = 50, and at 20° about 18.2
  // radially.
  const double Ft = Tb / rb;
  return Ft * X(zb, eb) + std::abs(Ft) * tan_a * (ic_b ? eb : V3(-eb));
}

// ---------------------------------------------------------------- tooth forces over a motion
std::optional<Gecmis> gezegen_dis_kuvveti(int64_t k, const Bag& bg, const std::vector<HazirMafsal>& ic,
                                          const std::vector<BagGovde>& bag_govde, const Gecmis& bag_genel,
                                          const Gecmis& r, const Gecmis& R, const std::vector<Govde>& govdeler,
                                          Gecmis& F, std::vector<std::string>& uyarilar, const std::string& ad) {
  const auto [tas, tab] = tasiyici_govdeleri(*bg.tasiyici, ic);
  // Leaves before F is touched when the carrier's base moves; the user gets a warning instead of
  // tooth forces.
  if (tab) {
    uyarilar.push_back(ad +
                       ": taşıyıcının tabanı hareketli; gezegen dişlide diş kuvveti yataklara verilmedi "
                       "(tork dengesi doğru).");
    return std::nullopt;
  }
  const int64_t kc = *bg.tasiyici - 1;
  const double tan_a = std::tan(derece(bg.basinc));
  const int64_t n = r.rows();
  struct Yan {
    int64_t kx;
    Indis gv;
    bool tasiyicida;
  };
  auto yan = [&](int64_t mafsal, const Indis& gv) {
    const HazirMafsal& m = ic[static_cast<size_t>(mafsal - 1)];
    // Notes whether the gear is borne by the carrier, because the carrier's own joint then has to
    // carry the tooth force as well.
    return Yan{mafsal - 1, gv, Indis(m.i) == tas || m.j == tas};
  };
  const std::array<Yan, 2> yanlar{yan(bg.mafsal_a, bag_govde[k].first), yan(bg.mafsal_b, bag_govde[k].second)};
  const bool tas_i = Indis(ic[kc].i) == tas;
  const HazirMafsal& ma = ic[static_cast<size_t>(bg.mafsal_a - 1)];
  const HazirMafsal& mb = ic[static_cast<size_t>(bg.mafsal_b - 1)];

  // Every step's force first: a mesh that fails leaves the reactions untouched.
  Gecmis sonuc = Gecmis::Zero(n, 3);
  for (int64_t s = 0; s < n; ++s) {
    // A planet's axis travels with the carrier, so points, axes and contact are found anew at each
    // step, unlike the gears on fixed axes below.
    const auto [Ca, za] = eksen_an(ma, r, R, govdeler, s);
    const auto [Cb, zb] = eksen_an(mb, r, R, govdeler, s);
    const std::optional<DisliTemasi> tm = disli_temasi(Ca, za, Cb, zb, bg.oran);
    if (!tm) {
      uyarilar.push_back(ad + ": eksenler arası uzaklıktan bölüm yarıçapı bulunamadı; diş kuvveti verilmedi.");
      return std::nullopt;
    }
    // Skips the three force entries of the coupling's second side and takes its moment about gear
    // b's axis.
    const double Tb = genel(bag_genel, s, bag_sutunu(k, 1) + 3).dot(zb);
    vektor_koy(sonuc, s, 0, disin_kuvveti(Tb, tm->rb, zb, tm->eb, tm->ic_b, tan_a));
  }
  for (int64_t s = 0; s < n; ++s) {
    const V3 Fb = vektor(sonuc, s, 0);
    for (size_t u = 0; u < 2; ++u) {
      const Yan& y = yanlar[u];
      // Gear a gets the reaction to the force on gear b.
      const V3 Phi = u == 0 ? V3(-Fb) : Fb;
      const bool gv_i = y.gv == Indis(ic[static_cast<size_t>(y.kx)].i);
      // The bearing answers the tooth force, so its force on the gear is -Phi. F is kept for the
      // joint's side i, hence the sign turns when the gear is on side j.
      ekle(F, s, y.kx, gv_i ? V3(-Phi) : Phi);
      if (y.tasiyicida) ekle(F, s, kc, tas_i ? V3(-Phi) : Phi);
    }
  }
  return sonuc;
}

Gecmis dis_kuvveti_gecmisi(const Girdi& g, const std::vector<HazirMafsal>& ic, const std::vector<BagGovde>& bag_govde,
                           const Gecmis& bag_genel, const Gecmis& r, const Gecmis& R,
                           const std::vector<Govde>& govdeler, Gecmis& F, Gecmis& M,
                           std::vector<std::string>& uyarilar) {
  const int64_t n = r.rows(), nc = static_cast<int64_t>(g.baglar.size());
  // Three columns for each coupling. Couplings without a tooth force keep their zeros, so the
  // columns stay aligned with g.baglar.
  Gecmis sonuc = Gecmis::Zero(n, 3 * nc);
  for (int64_t k = 0; k < nc; ++k) {
    const Bag& bg = g.baglar[k];
    const auto [ga, gb] = bag_govde[k];
    const std::string ad = "Bağ " + metin::tam(k + 1) + " (" + bag_adi(bg.tur) + ")";
    // Planetary pairs branch off first, because the test for two grounded joints further down
    // would turn them away.
    if (bg.tasiyici && *bg.tasiyici != 0) {
      if (const auto h = gezegen_dis_kuvveti(k, bg, ic, bag_govde, bag_genel, r, R, govdeler, F, uyarilar, ad))
        sonuc.middleCols(3 * k, 3) = *h;
      continue;
    }
    if (bg.tur == "kayis" || bg.tur == "kam") {
      uyarilar.push_back(ad + ": yalnız tork / kuvvet aktarıldı — " +
                         (bg.tur == "kayis" ? "kayış gerdirme kuvveti" : "kamın temas kuvveti (profil açısı)") +
                         " yataklara verilmedi.");
      continue;
    }
    if (!ga || !gb) {
      uyarilar.push_back(ad +
                         ": diş kuvveti yataklara verilmedi (yalnız iki mafsal da zemine bağlıyken; "
                         "taşıyıcısı hareketli dişli sonraki iş).");
      continue;
    }
    const int64_t ka = bg.mafsal_a - 1, kb = bg.mafsal_b - 1;
    const HazirMafsal& ma = ic[static_cast<size_t>(ka)];
    const HazirMafsal& mb = ic[static_cast<size_t>(kb)];
    // Both joints are fixed to the ground, so the gear's centre and axis hold for the whole motion
    // and are taken from the starting pose.
    const V3 Ca = v3(ma.P), za = birim(ma.z);
    const double tan_a = std::tan(derece(bg.basinc));
    if (bg.tur == "disli") {
      const V3 Cb = v3(mb.P), zb = birim(mb.z);
      // With both axes fixed, one contact serves all steps; only the torque changes in the loop.
      const std::optional<DisliTemasi> tm = disli_temasi(Ca, za, Cb, zb, bg.oran);
      if (!tm) {
        uyarilar.push_back(ad + ": eksenler arası uzaklıktan bölüm yarıçapı bulunamadı; diş kuvveti verilmedi.");
        continue;
      }
      for (int64_t s = 0; s < n; ++s) {
        const double Tb = genel(bag_genel, s, bag_sutunu(k, 1) + 3).dot(zb);
        const V3 Fb = disin_kuvveti(Tb, tm->rb, zb, tm->eb, tm->ic_b, tan_a);
        vektor_koy(sonuc, s, k, Fb);
        // Gear b is on side i of its grounded joint, so the bearing takes -Fb; gear a feels -Fb,
        // so its bearing takes +Fb.
        ekle(F, s, kb, -Fb);
        ekle(F, s, ka, Fb);
      }
    } else if (bg.tur == "kremayer") {
      // The ratio's sign sets the direction of travel; the pitch radius is its size.
      const V3 e = birim(mb.z), Jb0 = v3(mb.P), c0 = govdeler[*gb].c0;
      const double rp = std::abs(bg.oran);
      for (int64_t s = 0; s < n; ++s) {
        // The rack's joint point moves with the rack and is followed step by step.
        const V3 Jb = matris(R, s, *gb) * (Jb0 - c0) + vektor(r, s, *gb);
        V3 nv = Jb - Ca;
        // Leaves the direction from the pinion to the rack, across both the travel and the
        // pinion's axis. Taking the parts out one after the other needs e and za to be
        // perpendicular.
        nv -= nv.dot(e) * e;
        nv -= nv.dot(za) * za;
        const double nn = nv.norm();
        // With the rack's point on the pinion's centre there is no radial direction; the step
        // keeps a zero tooth force.
        if (nn < 1e-9) continue;
        nv /= nn;
        const V3 P = Ca + rp * nv;
        const double Ft = genel(bag_genel, s, bag_sutunu(k, 1)).dot(e);
        // The teeth push the rack away from the pinion whichever way Ft points, hence its absolute
        // value.
        const V3 radyal = std::abs(Ft) * tan_a * nv;
        const V3 Fb = Ft * e + radyal;
        vektor_koy(sonuc, s, k, Fb);
        // The coupling row already puts Ft·e on the rack at its joint point: the slide takes
        // only the radial part, and the moment of the whole tooth force moved to the pitch point.
        ekle(F, s, kb, -radyal);
        ekle(M, s, kb, -X(V3(P - Jb), Fb));
        ekle(F, s, ka, Fb);
      }
    }
  }
  return sonuc;
}

}  // namespace kmq::hareket
