// Motion analysis driver: set-up, the time loop (free with or without joint friction, driven) with
// its common tail, and the assembly of the result.
#include "kmq/hareket/hareket.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

#include "kmq/ag/ag.h"
#include "kmq/hareket/carpisma.h"
#include "kmq/temel/hatalar.h"
#include "kmq/hareket/dinamik.h"
#include "kmq/temel/metin.h"
#include "kmq/hareket/surtunme.h"

#define LAPACK_COMPLEX_CPP
#include <lapacke.h>

namespace kmq::hareket {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double saat() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

V3 v3(const Ucluk& a) { return V3(a[0], a[1], a[2]); }

std::string tur_adi(const std::string& tur) { return std::string(ad_bul(MAFSAL_ADLARI, tur).value_or(tur)); }

// Rows whose residual is a length (points, slides, racks and cams); the others are directions
// and angles.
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

// Mechanical energy of the bodies (kinetic and gravity), springs and constant external forces.
double mekanik_enerji(const Model& model, const std::vector<HazirYay>& yaylar, const std::vector<HazirSonum>& sonum,
                      double t) {
  double E = 0.0;
  for (const auto& b : model.G) E += 0.5 * b.m * b.v.dot(b.v) + 0.5 * b.w.dot(b.Jw() * b.w) - b.m * model.g.dot(b.r);
  return E + _kuvvetler(model, yaylar, sonum, t).PE + _dis_potansiyeli(model);
}

// Minimum-norm velocity correction onto J v = nu (free motion after the position projection).
void hiz_izdusumu(Model& model, double t) {
  const Degerlendirme d = model.degerlendir(t);
  const int64_t n = model.n;
  Eigen::VectorXd vel(6 * n);
  for (int64_t i = 0; i < n; ++i) {
    vel.segment<3>(6 * i) = model.G[i].v;
    vel.segment<3>(6 * i + 3) = model.G[i].w;
  }
  vel += en_kucuk_kareler(d.J, d.nu - d.J * vel);
  for (int64_t i = 0; i < n; ++i) {
    model.G[i].v = vel.segment<3>(6 * i);
    model.G[i].w = vel.segment<3>(6 * i + 3);
  }
}

// Full singular value decomposition of one Jacobian, reused for every solve of a sample:
// minimum-norm least squares of J x = b and of Jᵀ y = c (cut-off eps · max(m, n) · s_max) and
// the null space of Jᵀ (relative tolerance 1e-9).
struct Ayrisim {
  Eigen::MatrixXd U, VT;
  Eigen::VectorXd s;
  Eigen::Index etkin = 0;   // singular values above the least-squares cut-off
  Eigen::Index rank = 0;    // singular values above 1e-9 · s_max

  explicit Ayrisim(const Eigen::MatrixXd& J) {
    const lapack_int m = static_cast<lapack_int>(J.rows()), n = static_cast<lapack_int>(J.cols());
    const lapack_int k = std::min(m, n);
    U = Eigen::MatrixXd::Identity(m, m);
    VT = Eigen::MatrixXd::Identity(n, n);
    s = Eigen::VectorXd::Zero(k);
    if (k == 0) return;
    Eigen::MatrixXd a = J;
    if (LAPACKE_dgesdd(LAPACK_COL_MAJOR, 'A', m, n, a.data(), m, s.data(), U.data(), m, VT.data(), n) != 0)
      throw CozumHatasi("Kısıt matrisinin tekil değer ayrışımı yakınsamadı.");
    const double en = s.maxCoeff();
    const double kes = std::numeric_limits<double>::epsilon() * static_cast<double>(std::max(m, n)) * en;
    etkin = (s.array() > kes).count();
    rank = (s.array() > 1e-9 * en).count();
  }
  Eigen::VectorXd coz(const Eigen::VectorXd& b) const {
    Eigen::VectorXd c = U.leftCols(etkin).transpose() * b;
    c.array() /= s.head(etkin).array();
    return VT.topRows(etkin).transpose() * c;
  }
  Eigen::VectorXd devrik_coz(const Eigen::VectorXd& b) const {
    Eigen::VectorXd c = VT.topRows(etkin) * b;
    c.array() /= s.head(etkin).array();
    return U.leftCols(etkin) * c;
  }
  Eigen::MatrixXd sifir_uzayi() const { return U.rightCols(U.cols() - rank); }
};

std::string fazla_kisit_metni(int64_t fazla, const std::vector<std::array<bool, 6>>& belirli,
                             const std::vector<Gevsetme>& gevset) {
  std::string liste;
  for (size_t j = 0; j < belirli.size(); ++j) {
    std::string adlar;
    for (int c = 0; c < 6; ++c)
      if (!belirli[j][c]) adlar += (adlar.empty() ? "" : ", ") + std::string(BILESENLER[c]);
    if (adlar.empty()) continue;
    liste += (liste.empty() ? "" : "; ") + std::string("mafsal ") + metin::tam(static_cast<int64_t>(j + 1)) + ": " + adlar;
  }
  // Redundancy only in motor or coupling rows leaves every joint reaction determinate.
  if (liste.empty()) liste = "mafsal tepkilerinin hepsi belirli";
  std::string m = "Fazla kısıt " + metin::tam(fazla) +
                  " (mafsallar hareketi gerekenden çok tutuyor; ör. düzlemsel mekanizmada bütün pimler döner): "
                  "katı gövde varsayımıyla şu tepki bileşenleri BELİRSİZ, raporda sayı yerine \"belirsiz\" yazar ve "
                  "mukavemete sıfır aktarılır — " +
                  liste + ".";
  if (!gevset.empty()) {
    m += " Fazlayı kaldırmak için: ";
    for (size_t k = 0; k < gevset.size(); ++k)
      m += (k ? "; " : "") + std::string("mafsal ") + metin::tam(gevset[k].mafsal) + " " + tur_adi(gevset[k].once) +
           " yerine " + tur_adi(gevset[k].sonra);
    m += " (hareket değişmez).";
  }
  return m;
}

// ---------------------------------------------------------------- set-up steps

// The caller's solids, or else the solids read from the input's STEP file.
std::vector<ag::Kati> katilari_al(const Girdi& g, const std::optional<std::vector<ag::Kati>>& katilar_,
                                  const Ilerleme& ilerleme) {
  if (katilar_) return *katilar_;
  ilerleme("STEP okunuyor: " + std::filesystem::path(g.dosya).filename().string());
  return ag::step_oku(g.dosya);
}

// True when some freedom is not driven by a motor (then a warning names the freely moving
// solids); HareketHatasi when nothing can move.
bool serbestligi_denetle(const Model& model, const Sayilar& ks, Hazirlik& h) {
  const bool serbest = ks.serbestlik > 0;
  if (serbest) {
    const Eigen::MatrixXd bos = sifir_uzayi(model.degerlendir(0.0).J, 1e-9);
    std::string adlar;
    for (int64_t k = 0; k < model.n; ++k)
      if (bos.middleRows(6 * k, 6).cwiseAbs().maxCoeff() > 1e-6)
        adlar += (adlar.empty() ? "" : ", ") + metin::tam(h.hareketli[k]);
    h.uyarilar.push_back("Serbest hareket: " + metin::tam(ks.serbestlik) + " serbestlik motorla sürülmüyor (katı " +
                         adlar +
                         "); hareket kuvvetlerden ileri dinamikle hesaplandı (RK4, başlangıç hızı sıfır). Doğruluk "
                         "zaman adımına bağlı: adımı artırıp sonucu karşılaştırın.");
  } else if (h.motorlar.empty()) {
    throw HareketHatasi("Hareket yok: mekanizmanın serbestliği yok ve motor yok (mafsallar her şeyi tutuyor).");
  }
  return serbest;
}

// Joint type changes that would remove the redundant constraints (none without redundancy).
std::vector<Gevsetme> gevsetmeleri_bul(const Girdi& g, const Hazirlik& h, Model& model, const Sayilar& ks) {
  std::vector<int64_t> motor_mafsallari;
  for (const auto& m : g.motorlar) motor_mafsallari.push_back(m.mafsal - 1);
  std::vector<Gevsetme> gevset;
  if (ks.fazla != 0)
    gevset = gevsetme_onerisi(h.ic, model.G, h.motorlar, motor_mafsallari, g.yercekimi, h.baglar);
  return gevset;
}

// Every body back to its assembly pose, at rest.
void govdeleri_sifirla(std::vector<Govde>& govdeler) {
  for (auto& b : govdeler) {
    b.r = b.c0;
    b.R = M3::Identity();
    b.v = V3::Zero();
    b.w = V3::Zero();
  }
}

// Solves the start position against the joints; warns when the solids had to move.
void baslangic_konumu(Model& model, Hazirlik& h) {
  {
    const KonumSonucu k = model.konum(0.0);
    if (!k.k)
      throw HareketHatasi("Mafsallar montaj konumuyla çelişiyor (en büyük kısıt artığı " +
                          metin::g(k.Phi.cwiseAbs().maxCoeff(), 3) +
                          "): mafsal noktalarını / eksenlerini ve yüzleri denetleyin.");
  }
  model.bag_kabul();
  double duzeltme = 0.0;
  for (const auto& b : model.G) duzeltme = std::max(duzeltme, (b.r - b.c0).norm());
  if (duzeltme > MONTAJ_TOL)
    h.uyarilar.push_back("Montaj konumu mafsallarla tam uyuşmuyordu: katılar en çok " + _sayi(duzeltme) +
                         " mm kaydırıldı (mafsal noktalarını denetleyin).");
}

// Progress line of the motion: bodies, joints, motors, steps and duration.
std::string hareket_satiri(const Girdi& g, const Model& model, int64_t n_adim, double T) {
  return "Hareket: " + metin::tam(model.n) + " gövde, " +
         metin::tam(static_cast<int64_t>(g.mafsallar.size())) + " mafsal, " +
         metin::tam(static_cast<int64_t>(g.motorlar.size())) + " motor; " + metin::tam(n_adim) + " adım, " +
         _sayi(T) + " sn";
}

// Sizes, sample times and fixed lists of the time loop.
struct Dongu {
  int64_t n = 0;                                  // samples
  int64_t b_ = 0, k_ = 0, d_ = 0, c_sayi = 0;     // bodies, joints, motors, couplings
  double dt = 0.0;
  Eigen::VectorXd zaman;
  std::vector<BagGovde> bag_govde;
  std::vector<V3> si_listesi;                     // per joint: its point on body i
  std::vector<int64_t> i_listesi;                 // per joint: body i
  std::vector<HareketYasasi> fonklar;             // per motor: its law
  double L = 1.0;                                 // dead-point scale
  std::vector<bool> uzunluk;                      // rows whose residual is a length
};

Dongu dongu_kur(const Girdi& g, const Hazirlik& h, const Model& model, double T, int64_t n_adim) {
  Dongu d;
  const int64_t n = n_adim + 1;
  d.n = n;
  d.b_ = model.n;
  d.k_ = static_cast<int64_t>(h.ic.size());
  d.d_ = static_cast<int64_t>(h.motorlar.size());
  d.c_sayi = static_cast<int64_t>(g.baglar.size());
  d.zaman.resize(n);
  for (int64_t s = 0; s < n; ++s) d.zaman[s] = static_cast<double>(s) * (T / static_cast<double>(n_adim));
  d.zaman[n - 1] = T;
  d.dt = T / static_cast<double>(n_adim);
  d.bag_govde = _bag_govdeleri(g, h.ic);
  for (const auto& m : h.ic) {
    d.si_listesi.push_back(model._s(m.i, m.P));
    d.i_listesi.push_back(m.i);
  }
  return d;
}

// Histories and running flags the time loop fills, one row per sample.
struct Kayitlar {
  Gecmis r, R, v, w, a, alfa;
  Gecmis F, M;
  Gecmis motor, motor_q, motor_hiz, motor_ivme, motor_atalet;
  Gecmis bag_genel;
  Eigen::VectorXd KE, enerji;
  std::vector<std::array<bool, 6>> belirli;
  std::vector<bool> motor_belirli;
  std::vector<double> olu;   // dead-point times
  int yineleme_en = 0;       // most friction iterations of a driven sample
};

Kayitlar kayitlari_ayir(const Dongu& d) {
  const int64_t n = d.n;
  Kayitlar k;
  k.r = Gecmis::Zero(n, 3 * d.b_);
  k.R = Gecmis::Zero(n, 9 * d.b_);
  k.v = Gecmis::Zero(n, 3 * d.b_);
  k.w = Gecmis::Zero(n, 3 * d.b_);
  k.a = Gecmis::Zero(n, 3 * d.b_);
  k.alfa = Gecmis::Zero(n, 3 * d.b_);
  k.F = Gecmis::Zero(n, 3 * d.k_);
  k.M = Gecmis::Zero(n, 3 * d.k_);
  k.motor = Gecmis::Zero(n, d.d_);
  k.motor_q = Gecmis::Zero(n, d.d_);
  k.motor_hiz = Gecmis::Zero(n, d.d_);
  k.motor_ivme = Gecmis::Zero(n, d.d_);
  k.motor_atalet = Gecmis::Constant(n, d.d_, NaN);
  k.bag_genel = Gecmis::Zero(n, 12 * d.c_sayi);
  k.KE = Eigen::VectorXd::Zero(n);
  k.belirli.resize(d.k_);
  for (auto& x : k.belirli) x.fill(true);
  k.motor_belirli.assign(d.d_, true);
  k.enerji = Eigen::VectorXd::Zero(n);
  return k;
}

// Joint friction solver of free motion and what it records per sample.
struct SurtunmeKaydi {
  std::unique_ptr<surtunme::Surtunme> yap;
  surtunme::KipDizisi s_kip;
  surtunme::KuvvetDizisi s_kuv;
  Eigen::VectorXd s_isi;
  std::optional<surtunme::Cozum> c_;
};

// The friction solver only for free motion with joint friction.
SurtunmeKaydi surtunmeyi_kur(Model& model, const Hazirlik& h, const Sayilar& ks, bool serbest, const Dongu& d) {
  SurtunmeKaydi sk;
  if (serbest && !h.surtunme.empty()) {
    sk.yap = std::make_unique<surtunme::Surtunme>(model, h.surtunme, h.yaylar, h.sonum, d.i_listesi, d.si_listesi);
    sk.yap->belirlilik(model.degerlendir(0.0).J, ks.fazla != 0);
    sk.yap->karar(0.0);
    const int64_t f = static_cast<int64_t>(h.surtunme.size());
    sk.s_kip = surtunme::KipDizisi::Zero(d.n, f);
    sk.s_kuv = surtunme::KuvvetDizisi::Zero(d.n, f);
    sk.s_isi = Eigen::VectorXd::Zero(d.n);
  }
  return sk;
}

// Motor laws, and the scales of the dead-point check.
void olcekleri_kur(const Hazirlik& h, const Model& model, const std::vector<ag::Kati>& katilar, Dongu& d) {
  for (const auto& m : h.motorlar) d.fonklar.push_back(m.fonk);

  // Dead-point scale: rotation columns divided, direction and angle rows multiplied by the largest
  // diagonal of the moving solids, so that millimetres and radians weigh alike.
  double L = 1.0;
  for (int64_t k : h.hareketli) L = std::max(L, katilar[static_cast<size_t>(k - 1)].kosegen());
  d.L = L;
  d.uzunluk = uzunluk_satirlari(model);
}

// ---------------------------------------------------------------- time-loop steps

// Accelerations, multipliers and Jacobian of one sample.
struct Ornek {
  Eigen::VectorXd acc, lam;
  Eigen::MatrixXd J;
  std::optional<Ayrisim> ayr;   // of J, made by the driven step or by the tail when needed
};

// Free sample with joint friction: the friction solver advances from the previous sample.
void surtunmeli_ornek(const Hazirlik& h, Model& model, const Sayilar& ks, const Dongu& d, int64_t s,
                      SurtunmeKaydi& sk, Kayitlar& k, Ornek& o) {
  const double t = d.zaman[s];
  if (s > 0) {
    if (ks.fazla != 0 && sk.yap->belirlilik(model.degerlendir(d.zaman[s - 1]).J, true)) sk.c_.reset();
    auto sonuc = sk.yap->adim(d.zaman[s - 1], t, sk.c_);
    sk.c_ = std::move(sonuc.second);
  } else {
    sk.c_ = sk.yap->coz(t);
  }
  o.acc = sk.c_->a;
  o.lam = sk.c_->lam;
  o.J = sk.c_->J;
  const auto [kip, kuv] = sk.yap->kayit(*sk.c_);
  sk.s_kip.row(s) = kip.transpose();
  sk.s_kuv.row(s) = kuv.transpose();
  sk.s_isi[s] = sk.yap->W;
  k.enerji[s] = mekanik_enerji(model, h.yaylar, h.sonum, t);
}

// Free sample: RK4 from the previous sample, projected onto the constraints, then forward dynamics.
void serbest_ornek(const Hazirlik& h, Model& model, const Dongu& d, int64_t s, Kayitlar& k, Ornek& o) {
  const double t = d.zaman[s];
  if (s > 0) _rk4_adim(model, d.zaman[s - 1], t - d.zaman[s - 1], h.yaylar, h.sonum);
  const KonumSonucu konum = model.konum(t);
  model.bag_kabul();
  if (!konum.k)
    throw HareketHatasi("t = " + metin::f(t, 4) +
                        " sn'de konum çözülemedi (serbest hareket): zaman adımını küçültün (adım sayısını "
                        "artırın).");
  hiz_izdusumu(model, t);
  IleriIvme ii = _ileri_ivme(model, t, h.yaylar, h.sonum);
  o.acc = std::move(ii.a);
  o.lam = std::move(ii.lam);
  o.J = std::move(ii.J);
  k.enerji[s] = mekanik_enerji(model, h.yaylar, h.sonum, t);
}

// Driven sample, positions: advanced with the previous sample's accelerations, then solved.
void surulen_konum(Model& model, const Dongu& d, const std::optional<Eigen::VectorXd>& onceki_acc,
                   double t) {
  const double dt = d.dt;
  if (onceki_acc) {
    for (int64_t i = 0; i < d.b_; ++i) {
      Govde& b = model.G[i];
      const V3 ai = onceki_acc->segment<3>(6 * i), al = onceki_acc->segment<3>(6 * i + 3);
      b.r = b.r + b.v * dt + 0.5 * ai * dt * dt;
      b.R = exp_so3(b.w * dt + 0.5 * al * dt * dt) * b.R;
    }
  }
  const KonumSonucu k = model.konum(t);
  if (!k.k)
    throw HareketHatasi("t = " + metin::f(t, 4) +
                        " sn'de konum çözülemedi: mekanizma kilitleniyor, ölü noktadan geçemiyor ya da motor "
                        "yasası mafsallarla çelişiyor (mafsal ölçülerini ve motor yolunu denetleyin).");
  model.bag_kabul();
}

// Driven sample, velocities of the bodies from J v = nu, and each motor's reduced inertia.
void surulen_hizlar(Model& model, const Dongu& d, int64_t s, const Eigen::VectorXd& nu, const Ayrisim& ayr,
                    Kayitlar& k) {
  std::vector<Govde>& govdeler = model.G;
  const Eigen::VectorXd vel = ayr.coz(nu);
  for (int64_t i = 0; i < d.b_; ++i) {
    govdeler[i].v = vel.segment<3>(6 * i);
    govdeler[i].w = vel.segment<3>(6 * i + 3);
  }
  for (int64_t q = 0; q < d.d_; ++q) {
    Eigen::VectorXd nu_b = Eigen::VectorXd::Zero(nu.size());
    nu_b[model.motor_satiri[q].bas] = 1.0;
    const Eigen::VectorXd vb = ayr.coz(nu_b);
    double ja = 0.0;
    for (int64_t i = 0; i < d.b_; ++i) {
      const V3 u = vb.segment<3>(6 * i), om = vb.segment<3>(6 * i + 3);
      ja += govdeler[i].m * u.dot(u) + om.dot(govdeler[i].Jw() * om);
    }
    k.motor_atalet(s, q) = ja;
  }
}

// Driven sample, multipliers: with joint friction a fixed-point iteration (at most 50 rounds) on
// the friction force. Returns the rounds used.
int surulen_carpanlar(Hazirlik& h, const Model& model, const Sayilar& ks, const Dongu& d, double t, Ornek& o) {
  const Kuvvetler kv = _kuvvetler(model, h.yaylar, h.sonum, t);
  std::vector<std::array<bool, 6>> b_s(d.k_);
  for (auto& x : b_s) x.fill(true);
  if (!h.surtunme.empty() && ks.fazla != 0)
    b_s = _belirlilik(o.J, model.mafsal_satiri, model, d.i_listesi, d.si_listesi, o.ayr->sifir_uzayi());
  const Eigen::VectorXd taban = kv.Q - kv.Mm * o.acc;
  const double olcek = 1e-10 * std::max(kv.Q.size() ? kv.Q.cwiseAbs().maxCoeff() : 0.0, 1.0);
  Eigen::VectorXd Qf = Eigen::VectorXd::Zero(kv.Q.size());
  int yin_s = 0;
  bool yakinsadi = false;
  for (yin_s = 1; yin_s <= 50; ++yin_s) {
    o.lam = o.ayr->devrik_coz(taban + Qf);
    if (h.surtunme.empty()) {
      yakinsadi = true;
      break;
    }
    const Eigen::VectorXd Qn = _surtunme(model, o.J, o.lam, h.surtunme, b_s, d.i_listesi, d.si_listesi);
    if ((Qn - Qf).size() == 0 || (Qn - Qf).cwiseAbs().maxCoeff() <= olcek) {
      yakinsadi = true;
      break;
    }
    Qf = Qn;
  }
  if (!yakinsadi) {
    yin_s = 50;
    h.uyarilar.push_back("t = " + _sayi(t) + " sn'de sürtünme yinelemesi 50 adımda yakınsamadı.");
  }
  return yin_s;
}

// Driven sample: positions, velocities, accelerations and multipliers from the constraints.
void surulen_ornek(Hazirlik& h, Model& model, const Sayilar& ks, const Dongu& d, int64_t s,
                   const std::optional<Eigen::VectorXd>& onceki_acc, Kayitlar& k, Ornek& o) {
  const double t = d.zaman[s];
  surulen_konum(model, d, onceki_acc, t);
  Degerlendirme dg = model.degerlendir(t);
  o.J = std::move(dg.J);
  o.ayr.emplace(o.J);
  surulen_hizlar(model, d, s, dg.nu, *o.ayr, k);
  // The positions are unchanged, so is J: only γ takes the new velocities.
  o.acc = o.ayr->coz(model.degerlendir(t).gam);
  const int yin_s = surulen_carpanlar(h, model, ks, d, t, o);
  k.yineleme_en = std::max(k.yineleme_en, yin_s);
}

// Notes t when the scaled Jacobian is nearly singular (driven motion only).
void olu_nokta_denetle(const Dongu& d, const Eigen::MatrixXd& J, double t, std::vector<double>& olu) {
  Eigen::MatrixXd Jo = J;
  for (int64_t i = 0; i < d.b_; ++i) Jo.middleCols(6 * i + 3, 3) /= d.L;
  for (Eigen::Index q = 0; q < Jo.rows(); ++q)
    if (q < static_cast<Eigen::Index>(d.uzunluk.size()) && !d.uzunluk[q]) Jo.row(q) *= d.L;
  const Eigen::VectorXd sv = tekil_degerler(Jo);
  if (sv.size() > 0 && sv.minCoeff() < OLU_NOKTA * sv.maxCoeff()) olu.push_back(t);
}

// With redundant constraints: a reaction or motor component stays determinate only while it is
// determinate at every sample.
void belirliligi_biriktir(const Model& model, const Dongu& d, Ornek& o, Kayitlar& k) {
  if (!o.ayr) o.ayr.emplace(o.J);
  const Eigen::MatrixXd N = o.ayr->sifir_uzayi();
  const auto b = _belirlilik(o.J, model.mafsal_satiri, model, d.i_listesi, d.si_listesi, N);
  for (int64_t j = 0; j < d.k_; ++j)
    for (int c = 0; c < 6; ++c) k.belirli[j][c] = k.belirli[j][c] && b[j][c];
  for (int64_t q = 0; q < d.d_; ++q)
    if (N.cols() > 0) k.motor_belirli[q] = k.motor_belirli[q] && N.row(model.motor_satiri[q].bas).norm() < 1e-9;
}

// Joint reactions and the coupling forces on their bodies of one sample.
void tepkileri_yaz(const Model& model, const Dongu& d, int64_t s, const Ornek& o, Kayitlar& k) {
  const Eigen::MatrixXd& J = o.J;
  const Eigen::VectorXd& lam = o.lam;
  for (int64_t j = 0; j < d.k_; ++j) {
    const Aralik& sl = model.mafsal_satiri[j];
    const Eigen::VectorXd q =
        _katsayilar(J, sl, model, d.i_listesi[j], d.si_listesi[j]) * lam.segment(sl.bas, sl.boy());
    vektor_koy(k.F, s, j, q.head<3>());
    vektor_koy(k.M, s, j, q.tail<3>());
  }
  const std::vector<Aralik> bag_satiri = model.bag_satiri();
  for (int64_t kb = 0; kb < d.c_sayi; ++kb) {
    const int64_t satir = bag_satiri[kb].bas;
    const double lc = lam[satir];
    const std::array<Indis, 2> yanlar{d.bag_govde[kb].first, d.bag_govde[kb].second};
    for (int u = 0; u < 2; ++u) {
      if (!yanlar[u]) continue;
      const int64_t gv = *yanlar[u];
      for (int q = 0; q < 6; ++q) k.bag_genel(s, bag_sutunu(kb, u) + q) = -lc * J(satir, 6 * gv + q);
    }
  }
}

// Motor loads and the motor laws' position, speed and acceleration of one sample.
void motorlari_yaz(const Model& model, const Dongu& d, int64_t s, double t, const Ornek& o, Kayitlar& k) {
  const Eigen::VectorXd& lam = o.lam;
  for (int64_t q = 0; q < d.d_; ++q) {
    k.motor(s, q) = -lam[model.motor_satiri[q].bas];
    const Uclu y = d.fonklar[q](t);
    k.motor_q(s, q) = y[0];
    k.motor_hiz(s, q) = y[1];
    k.motor_ivme(s, q) = y[2];
  }
}

// Body states, accelerations and kinetic energy of one sample.
void govdeleri_yaz(const std::vector<Govde>& govdeler, const Dongu& d, int64_t s, const Ornek& o, Kayitlar& k) {
  for (int64_t i = 0; i < d.b_; ++i) {
    const Govde& b = govdeler[i];
    vektor_koy(k.r, s, i, b.r);
    matris_koy(k.R, s, i, b.R);
    vektor_koy(k.v, s, i, b.v);
    vektor_koy(k.w, s, i, b.w);
    vektor_koy(k.a, s, i, o.acc.segment<3>(6 * i));
    vektor_koy(k.alfa, s, i, o.acc.segment<3>(6 * i + 3));
    k.KE[s] += 0.5 * b.m * b.v.dot(b.v) + 0.5 * b.w.dot(b.Jw() * b.w);
  }
}

// Every sample: free with joint friction, free or driven, then the common tail that records it.
void zaman_dongusu(Hazirlik& h, Model& model, const Sayilar& ks, bool serbest, const Dongu& d, SurtunmeKaydi& sk,
                   Kayitlar& k) {
  std::optional<Eigen::VectorXd> onceki_acc;
  for (int64_t s = 0; s < d.n; ++s) {
    const double t = d.zaman[s];
    Ornek o;
    if (sk.yap)
      surtunmeli_ornek(h, model, ks, d, s, sk, k, o);
    else if (serbest)
      serbest_ornek(h, model, d, s, k, o);
    else
      surulen_ornek(h, model, ks, d, s, onceki_acc, k, o);

    // ---------------------------------------------------------- common tail
    if (!serbest) olu_nokta_denetle(d, o.J, t, k.olu);
    if (ks.fazla != 0) belirliligi_biriktir(model, d, o, k);
    tepkileri_yaz(model, d, s, o, k);
    motorlari_yaz(model, d, s, t, o, k);
    govdeleri_yaz(model.G, d, s, o, k);
    onceki_acc = std::move(o.acc);
  }
}

// ---------------------------------------------------------------- result-assembly steps

// Friction summary of free motion with joint friction; the friction work joins the energy.
std::optional<surtunme::Bilgi> surtunme_ozeti(SurtunmeKaydi& sk, Kayitlar& k, Hazirlik& h) {
  std::optional<surtunme::Bilgi> surt_bilgi;
  if (sk.yap) {
    k.enerji += sk.s_isi;
    surt_bilgi = _surtunme_bilgisi(*sk.yap, sk.s_kip, sk.s_kuv, sk.s_isi, k.KE, k.v, k.w, h.motorlar, h.uyarilar);
  }
  return surt_bilgi;
}

// Energy drift of free motion without motors, external moments or damping, with its warning.
std::optional<double> enerji_denetle(const Girdi& g, Hazirlik& h, bool serbest, const SurtunmeKaydi& sk,
                                     const Kayitlar& k) {
  const bool yap = sk.yap != nullptr;
  const double olcek_E = k.KE.maxCoeff() + (yap ? sk.s_isi.maxCoeff() : 0.0);
  std::optional<double> enerji_sapmasi;
  const bool dis_moment = std::any_of(g.dis_yukler.begin(), g.dis_yukler.end(), [](const DisYuk& y) {
    return y.M[0] != 0.0 || y.M[1] != 0.0 || y.M[2] != 0.0;
  });
  const bool sonumlu_yay =
      std::any_of(h.yaylar.begin(), h.yaylar.end(), [](const HazirYay& y) { return y.c != 0.0; });
  if (serbest && h.motorlar.empty() && !dis_moment && h.sonum.empty() && !sonumlu_yay && olcek_E > 1e-12) {
    enerji_sapmasi = (k.enerji.array() - k.enerji[0]).abs().maxCoeff() / olcek_E;
    if (*enerji_sapmasi > 0.001)
      h.uyarilar.push_back(std::string("Enerji ") + (yap ? "dengesi tutmadı" : "korunmadı") + " (sapma " +
                           metin::e(*enerji_sapmasi, 1) + ", en büyük kinetik " +
                           (yap ? "enerji + sürtünme işine" : "enerjiye") +
                           " göre): zaman adımı büyük — adım sayısını artırın.");
  }
  return enerji_sapmasi;
}

// Tooth forces of the couplings, added into the reactions (zeros without couplings).
Gecmis dis_kuvvetleri(const Girdi& g, Hazirlik& h, const Model& model, const Dongu& d, Kayitlar& k) {
  Gecmis dis_kuvveti = Gecmis::Zero(d.n, 3 * d.c_sayi);
  if (!g.baglar.empty())
    dis_kuvveti = _dis_kuvvetleri(g, h.ic, d.bag_govde, k.bag_genel, k.r, k.R, model.G, k.F, k.M, h.uyarilar);
  return dis_kuvveti;
}

// NaN for the reaction and motor components that redundancy leaves indeterminate.
void belirsizleri_sil(const Dongu& d, Kayitlar& k) {
  for (int64_t j = 0; j < d.k_; ++j)
    for (int c = 0; c < 3; ++c) {
      if (!k.belirli[j][c]) k.F.col(3 * j + c).setConstant(NaN);
      if (!k.belirli[j][3 + c]) k.M.col(3 * j + c).setConstant(NaN);
    }
  for (int64_t q = 0; q < d.d_; ++q)
    if (!k.motor_belirli[q]) k.motor.col(q).setConstant(NaN);
}

// Equivalent inertia 2·KE/ω² at the one rotating motor (NaN where it barely turns).
std::optional<Eigen::VectorXd> esdeger_atalet(const Hazirlik& h, const Dongu& d, const Kayitlar& k) {
  std::optional<Eigen::VectorXd> Jeq;
  if (d.d_ == 1 && h.donme[0]) {
    const Eigen::VectorXd om = k.motor_hiz.col(0);
    const double sinir = 1e-6 * std::max(om.size() ? om.cwiseAbs().maxCoeff() : 0.0, 1e-300);
    Eigen::VectorXd j(d.n);
    for (int64_t i = 0; i < d.n; ++i) j[i] = std::fabs(om[i]) > sinir ? 2.0 * k.KE[i] / (om[i] * om[i]) : NaN;
    Jeq = std::move(j);
  }
  return Jeq;
}

// Warnings of redundancy (indeterminate reactions and motor loads) and of a dead point.
void kisit_uyarilari(const Sayilar& ks, const std::vector<Gevsetme>& gevset, const Kayitlar& k,
                     std::vector<std::string>& uyarilar) {
  if (ks.fazla != 0) {
    uyarilar.push_back(fazla_kisit_metni(ks.fazla, k.belirli, gevset));
    if (std::find(k.motor_belirli.begin(), k.motor_belirli.end(), false) != k.motor_belirli.end())
      uyarilar.push_back(
          "Motor torku / kuvveti fazla kısıt yüzünden belirsiz: motorların sürdüğü hareket başka mafsallarca da "
          "tutuluyor.");
  }
  if (!k.olu.empty())
    uyarilar.push_back("t ≈ " + _sayi(k.olu.front()) +
                       " sn'de mekanizma ölü noktaya yakın: kuvvetler ve tork çok büyüyebilir, sonuç o anlarda "
                       "duyarlıdır.");
}

// Results of the assembly steps that go into the result beside the histories.
struct Ekler {
  std::optional<surtunme::Bilgi> surt_bilgi;
  std::optional<double> enerji_sapmasi;
  Gecmis dis_kuvveti;
  std::optional<Eigen::VectorXd> Jeq;
};

// Solids and their mass rows of the prepared input.
void katilari_aktar(Sonuc& sn, std::vector<ag::Kati>&& katilar, const Hazirlik& h) {
  sn.katilar = std::move(katilar);
  sn.govde_katilari = h.hareketli;
  sn.zemin_katilari = h.zemin;
  for (const auto& k : h.kutleler) {
    Kutle x;
    x.kati = k.kati;
    x.kg = k.kg;
    x.c = v3(k.c);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) x.J(i, j) = k.J[i][j];
    x.malzeme = k.malzeme;
    sn.kutleler.push_back(std::move(x));
  }
}

// The result: input, solids, histories and the assembly steps' findings.
Sonuc sonucu_kur(const Girdi& g, std::vector<ag::Kati>&& katilar, Hazirlik& h, const Dongu& d, Kayitlar& k,
                 const Sayilar& ks, const std::vector<Gevsetme>& gevset, const Sureler& sureler, bool serbest,
                 Ekler& ek) {
  Sonuc sn;
  sn.girdi = std::make_shared<const Girdi>(g);
  katilari_aktar(sn, std::move(katilar), h);
  sn.zaman = d.zaman;
  sn.r = std::move(k.r);
  sn.R = std::move(k.R);
  sn.v = std::move(k.v);
  sn.w = std::move(k.w);
  sn.a = std::move(k.a);
  sn.alfa = std::move(k.alfa);
  sn.F = std::move(k.F);
  sn.M = std::move(k.M);
  sn.belirli = k.belirli;
  sn.tepki_katisi = h.tepki_katisi;
  sn.motor = std::move(k.motor);
  sn.motor_q = std::move(k.motor_q);
  sn.motor_hiz = std::move(k.motor_hiz);
  sn.motor_donme = h.donme;
  sn.kisit = ks;
  sn.gevsetme = gevset;
  sn.uyarilar = std::move(h.uyarilar);
  sn.sureler = sureler;
  sn.Jeq = std::move(ek.Jeq);
  sn.serbest = serbest;
  sn.enerji_sapmasi = ek.enerji_sapmasi;
  sn.motor_ivme = std::move(k.motor_ivme);
  sn.motor_atalet = std::move(k.motor_atalet);
  sn.dis_kuvveti = std::move(ek.dis_kuvveti);
  sn.surtunme = std::move(ek.surt_bilgi);
  return sn;
}

// Collision check over the motion when the input asks for it; each collision becomes a warning.
void carpismalari_denetle(const Girdi& g, Sonuc& sn, const Ilerleme& ilerleme) {
  if (g.carpisma) {
    sn.carpisma = carpisma::denetle(sn, ilerleme);
    sn.sureler.koy("carpisma_s", sn.carpisma->sure_s);
    for (const auto& c : sn.carpisma->carpismalar) sn.uyarilar.push_back(carpisma::satir(c, sn.zaman));
  }
}

}  // namespace

Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme_, const std::optional<std::vector<ag::Kati>>& katilar_) {
  const Ilerleme ilerleme =
      ilerleme_ ? ilerleme_ : Ilerleme([](const std::string& s) { std::cout << s << std::endl; });

  // ------------------------------------------------------------ set-up
  Sureler sureler;
  const double t0 = saat();
  std::vector<ag::Kati> katilar = katilari_al(g, katilar_, ilerleme);
  sureler.koy("okuma_s", saat() - t0);

  Hazirlik h = _hazirla(g, katilar);
  const double T = _sure(g);
  const int64_t n_adim = g.adim;
  if (n_adim < 2) throw HareketHatasi("Adım sayısı en az 2 olmalı.");

  // The model moves the prepared bodies; from here on they are reached through it alone.
  Model model(h.govdeler, h.ic, h.motorlar, g.yercekimi, h.dis, h.baglar);
  const Sayilar ks = model.sayilar();
  const bool serbest = serbestligi_denetle(model, ks, h);
  const std::vector<Gevsetme> gevset = gevsetmeleri_bul(g, h, model, ks);
  govdeleri_sifirla(model.G);
  baslangic_konumu(model, h);
  ilerleme(hareket_satiri(g, model, n_adim, T));

  Dongu d = dongu_kur(g, h, model, T, n_adim);
  Kayitlar k = kayitlari_ayir(d);
  SurtunmeKaydi sk = surtunmeyi_kur(model, h, ks, serbest, d);
  olcekleri_kur(h, model, katilar, d);

  // ------------------------------------------------------------ time loop
  const double t_bas = saat();
  zaman_dongusu(h, model, ks, serbest, d, sk, k);

  // ------------------------------------------------------------ result assembly
  sureler.koy("hareket_s", saat() - t_bas);
  Ekler ek;
  ek.surt_bilgi = surtunme_ozeti(sk, k, h);
  ek.enerji_sapmasi = enerji_denetle(g, h, serbest, sk, k);
  if (!h.surtunme.empty() && k.yineleme_en != 0) sureler.koy("surtunme_yineleme", static_cast<double>(k.yineleme_en));

  ek.dis_kuvveti = dis_kuvvetleri(g, h, model, d, k);
  belirsizleri_sil(d, k);
  ek.Jeq = esdeger_atalet(h, d, k);
  kisit_uyarilari(ks, gevset, k, h.uyarilar);

  Sonuc sn = sonucu_kur(g, std::move(katilar), h, d, k, ks, gevset, sureler, serbest, ek);
  carpismalari_denetle(g, sn, ilerleme);
  sn.sureler.koy("toplam_s", saat() - t0);
  return sn;
}

}  // namespace kmq::hareket
