// A rebuilt motion result held against its own set-up: what the stored input, the solids and the
// equations of motion give again at every stored instant.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/saklama.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A contradiction found: its phrase goes up as it is.
struct Celiski {
  std::string metin;
};
[[noreturn]] void celis(const std::string& metin) { throw Celiski{metin}; }

std::string an(double t) { return "t = " + metin::sayi(t, 4) + " sn'de"; }

// |a - b| within tol of the scale; NaN only against NaN.
bool yakin(double a, double b, double olcek, double tol) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::fabs(a - b) <= tol * olcek;
}

double en_buyuk_mutlak(const Gecmis& x) {
  double m = 0.0;
  for (Eigen::Index k = 0; k < x.size(); ++k)
    if (std::isfinite(x.data()[k])) m = std::max(m, std::fabs(x.data()[k]));
  return m;
}

// Rotation vector of a rotation matrix (angle below pi).
V3 log_so3(const M3& R) {
  const V3 e(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1));
  const double s = 0.5 * e.norm(), c = std::clamp(0.5 * (R.trace() - 1.0), -1.0, 1.0);
  const double th = std::atan2(s, c);
  return s > 1e-12 ? V3(e * (th / (2.0 * s))) : V3(0.5 * e);
}

// The run's solves with one Jacobian, from the same complete decomposition: minimum-norm least
// squares of J x = b and of Jᵀ y = c (cut-off eps · max(m, n) · s_max), the null space of Jᵀ
// (relative tolerance 1e-9).
struct Cozum {
  TekilAyrisim d;
  Eigen::Index etkin = 0, rank = 0;
  explicit Cozum(const Eigen::MatrixXd& J) : d(tekil_ayrisim(J)) {
    if (d.s.size() == 0) return;
    const double en = d.s.maxCoeff();
    const double kes = std::numeric_limits<double>::epsilon() * static_cast<double>(std::max(J.rows(), J.cols())) * en;
    etkin = (d.s.array() > kes).count();
    rank = (d.s.array() > 1e-9 * en).count();
  }
  Eigen::VectorXd coz(const Eigen::VectorXd& b) const {
    Eigen::VectorXd c = d.U.leftCols(etkin).transpose() * b;
    c.array() /= d.s.head(etkin).array();
    return d.VT.topRows(etkin).transpose() * c;
  }
  Eigen::VectorXd devrik_coz(const Eigen::VectorXd& b) const {
    Eigen::VectorXd c = d.VT.topRows(etkin) * b;
    c.array() /= d.s.head(etkin).array();
    return d.U.leftCols(etkin) * c;
  }
  Eigen::MatrixXd sifir_uzayi() const { return d.U.rightCols(d.U.cols() - rank); }
};

// The checks, one method per stored part; the model moves the prepared bodies to each instant.
class Denetim {
 public:
  explicit Denetim(const Sonuc& s) : s_(s), g_(*s.girdi) {}
  void yap();

 private:
  const Sonuc& s_;
  const Girdi& g_;
  Hazirlik h_;
  std::optional<Model> model_;
  std::vector<int64_t> govde_;  // body index of each joint's side i
  std::vector<V3> nokta_;       // each joint's point in that body
  int64_t n_ = 0, m_ = 0, j_ = 0, d_ = 0;
  double L_ = 1.0;  // largest diagonal of the moving solids, mm
  double T_ = 1.0;  // duration, s
  double P_ = 0.0;  // force scale: the moving mass under gravity and over L_ in T_, N

  // Filled again sample by sample.
  Gecmis F_, M_, motor_, atalet_, bag_genel_;
  Eigen::VectorXd KE_, E_;  // kinetic and mechanical energy per sample, N·mm
  std::vector<std::array<bool, 6>> belirli_;
  std::vector<bool> motor_belirli_;

  void hazirla();
  void listeler() const;
  void kutleler() const;
  void zaman() const;
  void kisitlar();
  void yasalar() const;
  void ornek(int64_t k);
  void konumlar(int64_t k, const Degerlendirme& d) const;
  void hizlar(int64_t k, const Degerlendirme& d, const Cozum& cz) const;
  Eigen::VectorXd carpanlar(int64_t k, const Degerlendirme& d, const Cozum& cz, const Eigen::VectorXd& acc) const;
  void tepkiler(int64_t k, const Degerlendirme& d, const Cozum& cz, const Eigen::VectorXd& lam);
  void kuvvetler();
  void ataletler() const;
  void serbest_adimlar() const;
  void enerji() const;
  void carpisma_kaydi() const;
  void surtunme_kaydi() const;
  std::string satir_adi(int64_t q) const;
  double agirlikli(const Eigen::VectorXd& x) const;
  Eigen::VectorXd durum(const Gecmis& lin, const Gecmis& ac, int64_t k) const;
};

void Denetim::yap() {
  hazirla();
  listeler();
  kutleler();
  zaman();
  kisitlar();
  yasalar();
  for (int64_t k = 0; k < n_; ++k) ornek(k);
  kuvvetler();
  ataletler();
  serbest_adimlar();
  enerji();
  carpisma_kaydi();
  surtunme_kaydi();
}

// The stored input prepared again on the solids of the open model.
void Denetim::hazirla() {
  try {
    h_ = girdiyi_hazirla(g_, s_.katilar);
  } catch (const std::invalid_argument& e) {
    celis(std::string("girdisi parçaya uymuyor (") + e.what() + ")");
  } catch (const AnahtarHatasi& e) {
    celis(std::string("girdisi parçaya uymuyor (") + e.what() + ")");
  }
  n_ = s_.n();
  m_ = static_cast<int64_t>(s_.govde_katilari.size());
  j_ = static_cast<int64_t>(s_.tepki_katisi.size());
  d_ = static_cast<int64_t>(s_.motor_donme.size());
  for (int64_t k : h_.hareketli) L_ = std::max(L_, s_.katilar[static_cast<size_t>(k - 1)].kosegen());
  if (s_.n() > 1 && std::isfinite(s_.zaman[s_.n() - 1]) && s_.zaman[s_.n() - 1] > 0.0) T_ = s_.zaman[s_.n() - 1];
  const double g = g_.yercekimi ? V3((*g_.yercekimi)[0], (*g_.yercekimi)[1], (*g_.yercekimi)[2]).norm() : 0.0;
  for (const Govde& b : h_.govdeler) P_ += b.m * (g + L_ / (T_ * T_));
  P_ = std::max(P_, 1e-300);
}

void Denetim::listeler() const {
  if (s_.govde_katilari != h_.hareketli) celis("\"govde_katilari\" girdinin hareketli katıları değil");
  if (s_.zemin_katilari != h_.zemin) celis("\"zemin_katilari\" girdinin zemin katıları değil");
  if (s_.tepki_katisi != h_.tepki_katisi) celis("\"tepki_katisi\" girdinin mafsallarından çıkmıyor");
  if (s_.motor_donme != h_.donme) celis("\"motor_donme\" girdinin motorlarından çıkmıyor");
}

// Mass, centre and inertia of each moving solid from its shape and material.
void Denetim::kutleler() const {
  for (size_t i = 0; i < h_.kutleler.size(); ++i) {
    const KutleSatiri& a = h_.kutleler[i];
    const Kutle& b = s_.kutleler[i];
    const std::string ne = "\"kutleler\" katı " + metin::tam(a.kati) + " için ";
    if (b.kati != a.kati || b.malzeme != a.malzeme) celis(ne + "başka bir katı ya da malzeme veriyor");
    if (!yakin(b.kg, a.kg, std::fabs(a.kg), KUTLE_DENETIMI))
      celis(ne + virgullu_sayi(b.kg, 6) + " kg veriyor (katının şekli ve malzemesi " + virgullu_sayi(a.kg, 6) +
            " kg verir)");
    double Jo = 0.0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Jo = std::max(Jo, std::fabs(a.J[r][c]));
    for (int r = 0; r < 3; ++r) {
      if (!yakin(b.c[r], a.c[r], L_, KUTLE_DENETIMI)) celis(ne + "katının ağırlık merkezini vermiyor");
      for (int c = 0; c < 3; ++c)
        if (!yakin(b.J(r, c), a.J[r][c], Jo, KUTLE_DENETIMI)) celis(ne + "katının eylemsizliğini vermiyor");
    }
  }
}

// Samples 0 .. T in adim steps.
void Denetim::zaman() const {
  double T = 0.0;
  try {
    T = analiz_suresi(g_);
    sure_denetle(T);
    adim_denetle(g_.adim);
  } catch (const HareketHatasi& e) {
    celis(std::string("girdisi geçersiz (") + e.what() + ")");
  }
  if (n_ != g_.adim + 1)
    celis("\"zaman\" " + metin::tam(n_) + " örnek tutuyor (girdinin " + metin::tam(g_.adim) + " adımı " +
          metin::tam(g_.adim + 1) + " örnek verir)");
  for (int64_t k = 0; k < n_; ++k) {
    const double t = k + 1 == n_ ? T : static_cast<double>(k) * (T / static_cast<double>(g_.adim));
    if (!yakin(s_.zaman[k], t, T, ZAMAN_DENETIMI))
      celis("\"zaman\" dizisinin " + metin::tam(k + 1) + ". değeri " + metin::kayan(s_.zaman[k]) +
            " (girdinin süresi ve adım sayısı " + metin::kayan(t) + " verir)");
  }
}

// The model of the stored input, its counts and the per-sample records to fill.
void Denetim::kisitlar() {
  model_.emplace(h_.govdeler, h_.ic, h_.motorlar, g_.yercekimi, h_.dis, h_.baglar);
  if (model_->sayilar() != s_.kisit) celis("\"kisit\" sayıları girdinin mafsallarından çıkmıyor");
  if (s_.serbest != (s_.kisit.serbestlik > 0)) celis("\"serbest\" serbestlik sayısıyla çelişiyor");
  for (const auto& mf : h_.ic) {
    nokta_.push_back(model_->govde_kolu(mf.i, mf.P));
    govde_.push_back(mf.i);
  }
  F_ = Gecmis::Zero(n_, 3 * j_);
  M_ = Gecmis::Zero(n_, 3 * j_);
  motor_ = Gecmis::Zero(n_, d_);
  atalet_ = Gecmis::Constant(n_, d_, NaN);
  bag_genel_ = Gecmis::Zero(n_, 12 * static_cast<int64_t>(g_.baglar.size()));
  KE_ = Eigen::VectorXd::Zero(n_);
  E_ = Eigen::VectorXd::Zero(n_);
  belirli_.resize(static_cast<size_t>(j_));
  for (auto& b : belirli_) b.fill(true);
  motor_belirli_.assign(static_cast<size_t>(d_), true);
}

// Each motor's coordinate, speed and acceleration are its law at the stored times.
void Denetim::yasalar() const {
  const std::array<std::pair<const char*, const Gecmis*>, 3> diziler{
      {{"motor_q", &s_.motor_q},
       {"motor_hiz", &s_.motor_hiz},
       {"motor_ivme", s_.motor_ivme ? &*s_.motor_ivme : nullptr}}};
  for (int64_t q = 0; q < d_; ++q)
    for (size_t e = 0; e < diziler.size(); ++e) {
      const Gecmis* x = diziler[e].second;
      if (!x) continue;
      Eigen::VectorXd yasa(n_);
      for (int64_t k = 0; k < n_; ++k) yasa[k] = h_.motorlar[static_cast<size_t>(q)].fonk(s_.zaman[k])[e];
      const double olcek = std::max(yasa.size() ? yasa.cwiseAbs().maxCoeff() : 0.0, 1e-300);
      for (int64_t k = 0; k < n_; ++k)
        if (!yakin((*x)(k, q), yasa[k], olcek, YASA_DENETIMI))
          celis("\"" + std::string(diziler[e].first) + "\" " + an(s_.zaman[k]) + " motor " + metin::tam(q + 1) +
                " için " + virgullu_sayi((*x)(k, q), 6) + " (motorun yasası " + virgullu_sayi(yasa[k], 6) + " verir)");
    }
}

// Name of constraint row q: the joint, motor or coupling it belongs to.
std::string Denetim::satir_adi(int64_t q) const {
  for (size_t j = 0; j < model_->mafsal_satiri.size(); ++j)
    if (q >= model_->mafsal_satiri[j].bas && q < model_->mafsal_satiri[j].son) return "mafsal " + metin::tam(j + 1);
  for (size_t d = 0; d < model_->motor_satiri.size(); ++d)
    if (q >= model_->motor_satiri[d].bas && q < model_->motor_satiri[d].son) return "motor " + metin::tam(d + 1);
  const std::vector<Aralik> b = model_->bag_satiri();
  for (size_t k = 0; k < b.size(); ++k)
    if (q >= b[k].bas && q < b[k].son) return "bağ " + metin::tam(k + 1);
  return "kısıt " + metin::tam(q + 1);
}

// Largest body entry of a generalized vector, turns weighed by the largest diagonal.
double Denetim::agirlikli(const Eigen::VectorXd& x) const {
  double m = 0.0;
  for (int64_t i = 0; i < m_; ++i) m = std::max({m, x.segment<3>(6 * i).norm(), L_ * x.segment<3>(6 * i + 3).norm()});
  return m;
}

// The generalized vector of sample k from a linear and an angular history.
Eigen::VectorXd Denetim::durum(const Gecmis& lin, const Gecmis& ac, int64_t k) const {
  Eigen::VectorXd x(6 * m_);
  for (int64_t i = 0; i < m_; ++i) {
    x.segment<3>(6 * i) = vektor(lin, k, i);
    x.segment<3>(6 * i + 3) = vektor(ac, k, i);
  }
  return x;
}

// One stored instant: the bodies where the record puts them, then every equation there.
void Denetim::ornek(int64_t k) {
  for (int64_t i = 0; i < m_; ++i) {
    Govde& b = model_->G[static_cast<size_t>(i)];
    b.r = vektor(s_.r, k, i);
    b.R = matris(s_.R, k, i);
    b.v = vektor(s_.v, k, i);
    b.w = vektor(s_.w, k, i);
    if (!b.r.allFinite() || !b.R.allFinite() || !b.v.allFinite() || !b.w.allFinite())
      celis("\"r\", \"R\", \"v\" ya da \"w\" " + an(s_.zaman[k]) + " katı " + metin::tam(h_.hareketli[i]) +
            " için sonlu değil");
    if (!((b.R.transpose() * b.R - M3::Identity()).cwiseAbs().maxCoeff() <= KISIT_DENETIMI && b.R.determinant() > 0.0))
      celis("\"R\" " + an(s_.zaman[k]) + " katı " + metin::tam(h_.hareketli[i]) + " için bir dönme değil");
    KE_[k] += 0.5 * b.m * b.v.dot(b.v) + 0.5 * b.w.dot(b.Jw() * b.w);
  }
  model_->bag_kabul();
  if (s_.enerji_sapmasi) {
    E_[k] = KE_[k] + uygulanan_kuvvetler(*model_, h_.yaylar, h_.sonum, s_.zaman[k]).PE + dis_potansiyeli(*model_);
    for (const Govde& b : model_->G) E_[k] -= b.m * model_->g.dot(b.r);
  }
  const Degerlendirme d = model_->degerlendir(s_.zaman[k]);
  const Cozum cz(d.J);
  konumlar(k, d);
  hizlar(k, d, cz);
  const Eigen::VectorXd acc = durum(s_.a, s_.alfa, k);
  if (!acc.allFinite()) celis("\"a\" ya da \"alfa\" " + an(s_.zaman[k]) + " sonlu değil");
  tepkiler(k, d, cz, carpanlar(k, d, cz, acc));
  if (s_.motor_atalet && !s_.serbest)
    for (int64_t q = 0; q < d_; ++q) {
      Eigen::VectorXd e = Eigen::VectorXd::Zero(d.nu.size());
      e[model_->motor_satiri[static_cast<size_t>(q)].bas] = 1.0;
      const Eigen::VectorXd vb = cz.coz(e);
      double ja = 0.0;
      for (int64_t i = 0; i < m_; ++i) {
        const Govde& b = model_->G[static_cast<size_t>(i)];
        const V3 u = vb.segment<3>(6 * i), om = vb.segment<3>(6 * i + 3);
        ja += b.m * u.dot(u) + om.dot(b.Jw() * om);
      }
      atalet_(k, q) = ja;
    }
}

// Every joint, motor and coupling closes at the stored positions.
void Denetim::konumlar(int64_t k, const Degerlendirme& d) const {
  const std::vector<bool> uzunluk = uzunluk_satirlari(*model_);
  for (Eigen::Index q = 0; q < d.Phi.size(); ++q) {
    const bool mm = q < static_cast<Eigen::Index>(uzunluk.size()) && uzunluk[static_cast<size_t>(q)];
    if (!(std::fabs(d.Phi[q]) <= KISIT_DENETIMI * (mm ? L_ : 1.0)))
      celis("\"r\" ve \"R\" " + an(s_.zaman[k]) + " " + satir_adi(q) + " ile çelişiyor (kısıt artığı " +
            virgullu_sayi(d.Phi[q]) + (mm ? " mm" : "") + ")");
  }
}

// Velocities and accelerations as the constraints give them: a driven record holds their
// least-squares solution, a free one their projection onto the constraints (which leaves it as it is).
void Denetim::hizlar(int64_t k, const Degerlendirme& d, const Cozum& cz) const {
  const Eigen::VectorXd vel = durum(s_.v, s_.w, k), acc = durum(s_.a, s_.alfa, k);
  const bool serbest = s_.serbest;
  const Eigen::VectorXd dv = serbest ? en_kucuk_kareler(d.J, d.nu - d.J * vel) : Eigen::VectorXd(vel - cz.coz(d.nu));
  const double olcek_v = std::max(agirlikli(vel), L_ / T_);
  if (!(agirlikli(dv) <= HIZ_DENETIMI * olcek_v))
    celis("\"v\" ve \"w\" " + an(s_.zaman[k]) + " konumların kısıtlarından çıkmıyor (fark " +
          virgullu_sayi(agirlikli(dv)) + " mm/sn)");
  if (serbest && !h_.surtunme.empty()) return;  // the friction stepper's accelerations: its own balance
  const Eigen::VectorXd ref = serbest ? ileri_ivme(*model_, s_.zaman[k], h_.yaylar, h_.sonum).a : cz.coz(d.gam);
  const double g = g_.yercekimi ? V3((*g_.yercekimi)[0], (*g_.yercekimi)[1], (*g_.yercekimi)[2]).norm() : 0.0;
  const double olcek_a = std::max({agirlikli(ref), L_ / (T_ * T_), g});
  if (!(agirlikli(acc - ref) <= HIZ_DENETIMI * olcek_a))
    celis("\"a\" ve \"alfa\" " + an(s_.zaman[k]) + " " + (serbest ? "hareket denklemlerinden" : "kısıtlardan") +
          " çıkmıyor (fark " + virgullu_sayi(agirlikli(acc - ref)) + " mm/sn², en büyük " + virgullu_sayi(olcek_a) +
          ")");
}

// Multipliers of the equations of motion at the stored accelerations, as the run takes them: free
// motion from the forward dynamics, driven motion from Jᵀ·λ = Q − M·a (with joint friction by the
// run's fixed point).
Eigen::VectorXd Denetim::carpanlar(int64_t k, const Degerlendirme& d, const Cozum& cz,
                                   const Eigen::VectorXd& acc) const {
  const double t = s_.zaman[k];
  if (s_.serbest) return ileri_ivme(*model_, t, h_.yaylar, h_.sonum).lam;
  const Kuvvetler kv = uygulanan_kuvvetler(*model_, h_.yaylar, h_.sonum, t);
  const Eigen::VectorXd taban = kv.Q - kv.Mm * acc;
  Eigen::VectorXd lam = cz.devrik_coz(taban);
  if (h_.surtunme.empty()) return lam;
  std::vector<std::array<bool, 6>> b_s(static_cast<size_t>(j_));
  for (auto& x : b_s) x.fill(true);
  if (s_.kisit.fazla != 0)
    b_s = belirlilik_tablosu(d.J, model_->mafsal_satiri, *model_, govde_, nokta_, cz.sifir_uzayi());
  const double olcek = 1e-10 * std::max(kv.Q.size() ? kv.Q.cwiseAbs().maxCoeff() : 0.0, 1.0);
  Eigen::VectorXd Qf = Eigen::VectorXd::Zero(kv.Q.size());
  for (int yin = 1; yin <= 50; ++yin) {
    lam = cz.devrik_coz(taban + Qf);
    const Eigen::VectorXd Qn = surtunme_kuvveti(*model_, d.J, lam, h_.surtunme, b_s, govde_, nokta_);
    if ((Qn - Qf).size() == 0 || (Qn - Qf).cwiseAbs().maxCoeff() <= olcek) break;
    Qf = Qn;
  }
  return lam;
}

// Joint reactions, motor loads and coupling forces of one sample; determinacy over the run.
void Denetim::tepkiler(int64_t k, const Degerlendirme& d, const Cozum& cz, const Eigen::VectorXd& lam) {
  for (int64_t j = 0; j < j_; ++j) {
    const Aralik& sl = model_->mafsal_satiri[static_cast<size_t>(j)];
    const Eigen::VectorXd q =
        tepki_katsayilari(d.J, sl, *model_, govde_[static_cast<size_t>(j)], nokta_[static_cast<size_t>(j)]) *
        lam.segment(sl.bas, sl.boy());
    vektor_koy(F_, k, j, q.head<3>());
    vektor_koy(M_, k, j, q.tail<3>());
  }
  for (int64_t q = 0; q < d_; ++q) motor_(k, q) = -lam[model_->motor_satiri[static_cast<size_t>(q)].bas];
  const std::vector<Aralik> bag_satiri = model_->bag_satiri();
  const std::vector<BagGovde> bag_govde = bag_govdeleri(g_, h_.ic);
  for (size_t kb = 0; kb < bag_satiri.size(); ++kb) {
    const int64_t satir = bag_satiri[kb].bas;
    const std::array<Indis, 2> yanlar{bag_govde[kb].first, bag_govde[kb].second};
    for (int u = 0; u < 2; ++u)
      if (yanlar[static_cast<size_t>(u)])
        for (int q = 0; q < 6; ++q)
          bag_genel_(k, bag_sutunu(static_cast<int64_t>(kb), u) + q) =
              -lam[satir] * d.J(satir, 6 * *yanlar[static_cast<size_t>(u)] + q);
  }
  if (s_.kisit.fazla == 0) return;
  const Eigen::MatrixXd N = cz.sifir_uzayi();
  const auto b = belirlilik_tablosu(d.J, model_->mafsal_satiri, *model_, govde_, nokta_, N);
  for (int64_t j = 0; j < j_; ++j)
    for (size_t c = 0; c < 6; ++c) belirli_[j][c] = belirli_[j][c] && b[j][c];
  for (int64_t q = 0; q < d_; ++q)
    if (N.cols() > 0) motor_belirli_[q] = motor_belirli_[q] && N.row(model_->motor_satiri[q].bas).norm() < 1e-9;
}

// Stored reactions and motor loads against the ones the equations of motion give.
void Denetim::kuvvetler() {
  if (s_.serbest && !h_.surtunme.empty()) return;  // the friction stepper's forces: its own record
  if (!g_.baglar.empty()) {
    std::vector<std::string> uyarilar;
    (void)dis_kuvveti_gecmisi(g_, h_.ic, bag_govdeleri(g_, h_.ic), bag_genel_, s_.r, s_.R, model_->G, F_, M_, uyarilar);
  }
  if (s_.belirli != belirli_) celis("\"belirli\" kısıtların belirlediği tepkileri göstermiyor");
  for (int64_t j = 0; j < j_; ++j)
    for (int c = 0; c < 3; ++c) {
      if (!belirli_[j][c]) F_.col(3 * j + c).setConstant(NaN);
      if (!belirli_[j][3 + c]) M_.col(3 * j + c).setConstant(NaN);
    }
  for (int64_t q = 0; q < d_; ++q)
    if (!motor_belirli_[q]) motor_.col(q).setConstant(NaN);
  const double oF = std::max({en_buyuk_mutlak(F_), en_buyuk_mutlak(M_) / L_, P_});
  const std::array<std::tuple<const char*, const Gecmis*, const Gecmis*, double, const char*>, 3> diziler{
      {{"F", &s_.F, &F_, oF, " N"}, {"M", &s_.M, &M_, oF * L_, " N·mm"}, {"motor", &s_.motor, &motor_, 0.0, ""}}};
  for (const auto& [ad, kayitli, hesap, olcek_, birim] : diziler)
    for (Eigen::Index c = 0; c < hesap->cols(); ++c) {
      const double olcek = olcek_ > 0.0 ? olcek_
                                        : std::max(en_buyuk_mutlak(Gecmis(hesap->col(c))),
                                                   s_.motor_donme[static_cast<size_t>(c)] ? P_ * L_ : P_);
      for (int64_t k = 0; k < n_; ++k)
        if (!yakin((*kayitli)(k, c), (*hesap)(k, c), olcek, KUVVET_DENETIMI)) {
          const std::string kim =
              std::string(ad) == "motor" ? "motor " + metin::tam(c + 1) : "mafsal " + metin::tam(c / 3 + 1);
          celis("\"" + std::string(ad) + "\" " + an(s_.zaman[k]) + " " + kim + " için " +
                virgullu_sayi((*kayitli)(k, c), 6) + birim + " (hareket denklemleri " +
                virgullu_sayi((*hesap)(k, c), 6) + birim + " verir)");
        }
    }
}

// The equivalent inertia at the one turning motor and each motor's reduced inertia.
void Denetim::ataletler() const {
  if (s_.motor_atalet && !s_.serbest)
    for (int64_t q = 0; q < d_; ++q) {
      const double olcek = std::max(en_buyuk_mutlak(Gecmis(atalet_.col(q))), 1e-300);
      for (int64_t k = 0; k < n_; ++k)
        if (!yakin((*s_.motor_atalet)(k, q), atalet_(k, q), olcek, KUVVET_DENETIMI))
          celis("\"motor_atalet\" " + an(s_.zaman[k]) + " motor " + metin::tam(q + 1) + " için " +
                virgullu_sayi((*s_.motor_atalet)(k, q), 6) + " t·mm² (kısıtlar ve kütleler " +
                virgullu_sayi(atalet_(k, q), 6) + " t·mm² verir)");
    }
  if (s_.Jeq) {
    if (!(d_ == 1 && s_.motor_donme[0])) celis("\"Jeq\" tek döner motoru olmayan bir harekette");
    const Eigen::VectorXd om = s_.motor_hiz.col(0);
    const double sinir = 1e-6 * std::max(om.size() ? om.cwiseAbs().maxCoeff() : 0.0, 1e-300);
    const double olcek = std::max(en_buyuk_mutlak(Gecmis(*s_.Jeq)), 1e-300);
    for (int64_t k = 0; k < n_; ++k) {
      const double J = std::fabs(om[k]) > sinir ? 2.0 * KE_[k] / (om[k] * om[k]) : NaN;
      if (!yakin((*s_.Jeq)[k], J, olcek, KUVVET_DENETIMI))
        celis("\"Jeq\" " + an(s_.zaman[k]) + " " + virgullu_sayi((*s_.Jeq)[k], 6) + " (hızlardan " +
              virgullu_sayi(J, 6) + ")");
    }
  }
}

// The energy deviation of free motion without motors and damping, from the stored states (with the
// friction work; not with external moments, whose work the run sums over its sub-steps).
void Denetim::enerji() const {
  if (!s_.enerji_sapmasi) return;
  const bool sonumlu = !h_.sonum.empty() ||
                       std::any_of(h_.yaylar.begin(), h_.yaylar.end(), [](const HazirYay& y) { return y.c != 0.0; });
  if (!s_.serbest || !h_.motorlar.empty() || sonumlu) celis("\"enerji_sapmasi\" enerjisi korunmayan bir harekette");
  for (const DisYuk& y : g_.dis_yukler)
    if (y.M[0] != 0.0 || y.M[1] != 0.0 || y.M[2] != 0.0) return;
  Eigen::VectorXd E = E_;
  double olcek = KE_.size() ? KE_.maxCoeff() : 0.0;
  if (s_.surtunme && s_.surtunme->isi.size() == n_) {
    E += s_.surtunme->isi;
    olcek += s_.surtunme->isi.maxCoeff();
  }
  if (!(olcek > 1e-12) || n_ == 0) celis("\"enerji_sapmasi\" kinetik enerjisi olmayan bir harekette");
  const double sapma = (E.array() - E[0]).abs().maxCoeff() / olcek;
  if (!yakin(*s_.enerji_sapmasi, sapma, std::max(sapma, 1e-12), 1e-6))
    celis("\"enerji_sapmasi\" " + virgullu_sayi(*s_.enerji_sapmasi) + " (kayıtlı hallerden " + virgullu_sayi(sapma) +
          ")");
}

// Free motion: from one sample to the next the positions follow the stored velocities and
// accelerations (the cubic through both ends' values), which the constraints alone do not fix.
void Denetim::serbest_adimlar() const {
  if (!s_.serbest || !h_.surtunme.empty()) return;  // stick and slip: accelerations jump within a step
  for (int64_t k = 0; k + 1 < n_; ++k) {
    const double h = s_.zaman[k + 1] - s_.zaman[k];
    for (int64_t i = 0; i < m_; ++i) {
      const V3 v0 = vektor(s_.v, k, i), v1 = vektor(s_.v, k + 1, i), a0 = vektor(s_.a, k, i),
               a1 = vektor(s_.a, k + 1, i);
      const V3 w0 = vektor(s_.w, k, i), w1 = vektor(s_.w, k + 1, i), b0 = vektor(s_.alfa, k, i),
               b1 = vektor(s_.alfa, k + 1, i);
      if (h * std::max(w0.norm(), w1.norm()) > ADIM_DONMESI) continue;  // the cubic no longer holds a turn
      const V3 dr = vektor(s_.r, k + 1, i) - vektor(s_.r, k, i);
      const V3 dth = log_so3(matris(s_.R, k + 1, i) * matris(s_.R, k, i).transpose());
      const double olcek = dr.norm() + L_ * dth.norm() +
                           0.5 * h * (v0.norm() + v1.norm() + L_ * (w0.norm() + w1.norm())) +
                           h * h / 12.0 * (a0.norm() + a1.norm() + L_ * (b0.norm() + b1.norm())) + 1e-5 * L_;
      const double fark = std::max((dr - 0.5 * h * (v0 + v1) - h * h / 12.0 * (a0 - a1)).norm(),
                                   L_ * (dth - 0.5 * h * (w0 + w1) - h * h / 12.0 * (b0 - b1)).norm());
      if (!(fark <= ADIM_DENETIMI * olcek))
        celis("\"r\", \"R\", \"v\", \"w\" " + an(s_.zaman[k + 1]) + " katı " + metin::tam(h_.hareketli[i]) +
              " için bir önceki örnekten çıkmıyor (fark " + virgullu_sayi(fark) + " mm)");
    }
  }
}

// Collision records: of solids the part has, at least one moving, at stored steps, named in the
// warnings as the check wrote them.
void Denetim::carpisma_kaydi() const {
  if (!s_.carpisma) return;
  if (!g_.carpisma) celis("\"carpisma\" çarpışma denetimi istenmemiş bir harekette");
  if (s_.carpisma->adim != n_)
    celis("\"carpisma\" " + metin::tam(s_.carpisma->adim) + " adım denetlemiş (örnek sayısı " + metin::tam(n_) + ")");
  const int64_t nk = static_cast<int64_t>(s_.katilar.size());
  int64_t satirlar = 0;
  for (const std::string& u : s_.uyarilar) satirlar += u.starts_with("ÇARPIŞMA:") ? 1 : 0;
  if (satirlar != static_cast<int64_t>(s_.carpisma->carpismalar.size()))
    celis("\"carpisma\" " + metin::tam(static_cast<int64_t>(s_.carpisma->carpismalar.size())) +
          " çarpışma tutuyor, uyarılarda " + metin::tam(satirlar) + " var");
  const auto hareketli = [&](int64_t k) {
    return std::find(h_.hareketli.begin(), h_.hareketli.end(), k) != h_.hareketli.end();
  };
  for (const carpisma::Carpisma& c : s_.carpisma->carpismalar) {
    const std::string ne = "\"carpisma\" katı " + metin::tam(c.kati_a) + " ile katı " + metin::tam(c.kati_b) + " ";
    if (!(c.kati_a >= 1 && c.kati_a < c.kati_b && c.kati_b <= nk) || !(hareketli(c.kati_a) || hareketli(c.kati_b)))
      celis(ne + "parçanın iki ayrı katısı değil ya da ikisi de hareket etmiyor");
    if (c.adimlar.empty() || !std::is_sorted(c.adimlar.begin(), c.adimlar.end()) ||
        std::adjacent_find(c.adimlar.begin(), c.adimlar.end()) != c.adimlar.end() ||
        std::find(c.adimlar.begin(), c.adimlar.end(), c.adim_en_buyuk) == c.adimlar.end())
      celis(ne + "adımları artan değil ya da en büyük hacmin adımını tutmuyor");
    const double kucuk = std::min(s_.katilar[static_cast<size_t>(c.kati_a - 1)].hacim,
                                  s_.katilar[static_cast<size_t>(c.kati_b - 1)].hacim);
    if (!(std::isfinite(c.hacim) && c.hacim > std::max(carpisma::HACIM_EN_AZ, carpisma::HACIM_ORANI * kucuk) &&
          c.hacim <= kucuk * (1.0 + 1e-6)))
      celis(ne + "iç içe hacmi " + virgullu_sayi(c.hacim, 6) + " mm³ (katılardan küçüğü " + virgullu_sayi(kucuk, 6) +
            " mm³)");
    if (std::find(s_.uyarilar.begin(), s_.uyarilar.end(), carpisma::satir(c, s_.zaman)) == s_.uyarilar.end())
      celis(ne + "uyarılardaki çarpışma satırıyla çelişiyor");
  }
}

// The friction record of free motion with joint friction: its joints and coefficients are the
// input's, its work never decreases.
void Denetim::surtunme_kaydi() const {
  if (!s_.surtunme) return;
  const surtunme::Bilgi& b = *s_.surtunme;
  if (!s_.serbest || h_.surtunme.empty()) celis("\"surtunme\" sürtünmeli serbest hareketi olmayan bir sonuçta");
  std::vector<int64_t> mafsallar;
  std::vector<double> mu, mu_durgun;
  for (const HazirSurtunme& f : h_.surtunme) {
    mafsallar.push_back(f.k + 1);
    mu.push_back(f.mu);
    mu_durgun.push_back(f.mu_durgun);
  }
  if (b.mafsallar != mafsallar || b.mu != mu || b.mu_durgun != mu_durgun)
    celis("\"surtunme\" girdinin sürtünmeli mafsallarını ve katsayılarını tutmuyor");
  for (int64_t k = 0; k < b.isi.size(); ++k)
    if (!(std::isfinite(b.isi[k]) && b.isi[k] >= (k ? b.isi[k - 1] : 0.0)))
      celis("\"surtunme_isi\" " + an(s_.zaman[k]) + " azalıyor ya da sonlu değil");
  for (Eigen::Index k = 0; k < b.kip.size(); ++k) {
    const int8_t x = b.kip.data()[k];
    if (x != surtunme::YAPISIK && x != 1 && x != -1 && x != 0) celis("\"surtunme_kip\" bilinmeyen kip tutuyor");
  }
}

}  // namespace

std::optional<std::string> celiski_bul(const Sonuc& s) {
  if (s.katilar.empty() || !s.girdi) return std::nullopt;
  try {
    Denetim(s).yap();
  } catch (const Celiski& c) {
    return c.metin;
  }
  return std::nullopt;
}

}  // namespace kmq::hareket
