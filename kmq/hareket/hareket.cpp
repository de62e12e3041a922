// Motion analysis driver: set-up, the time loop (one object: free with or without joint friction,
// driven, each sample with its common record), and the assembly of the result.
#include "kmq/hareket/hareket.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>

#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hareket/carpisma.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/surtunme.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

#define LAPACK_COMPLEX_CPP
#include <lapacke.h>

namespace kmq::hareket {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double saat() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

V3 v3(const Ucluk& a) { return V3(a[0], a[1], a[2]); }

// A free-motion sample whose positions could not be reached at time t.
HareketHatasi serbest_konum_hatasi(double t) {
  return HareketHatasi("t = " + metin::sayi(t, 4) +
                       " sn'de konum çözülemedi (serbest hareket): zaman adımını küçültün (adım sayısını artırın).");
}

std::string tur_adi(const std::string& tur) { return std::string(ad_bul(MAFSAL_ADLARI, tur).value_or(tur)); }

// Refused before the run when the time histories cannot fit in the free memory. Numbers kept per
// sample: each body's position, rotation, velocities and accelerations (24), each joint's reaction
// (6), each motor's record (5), each coupling's forces (15), friction (2 a joint) and energies; the
// result, the report and the collision check hold them once more.
void gecmis_bellegi_denetle(int64_t n_adim, const Model& model, const Hazirlik& h, const Girdi& g) {
  const double bos = pardiso::bos_bellek_mb();
  if (!(bos > 0.0)) return;
  const double sayi = 24.0 * static_cast<double>(model.n) + 6.0 * static_cast<double>(h.ic.size()) +
                      5.0 * static_cast<double>(h.motorlar.size()) + 15.0 * static_cast<double>(g.baglar.size()) +
                      2.0 * static_cast<double>(h.surtunme.size()) + 3.0;
  const double ornek_mb = 2.0 * sayi * 8.0 / 1048576.0;
  const double gerek_mb = static_cast<double>(n_adim + 1) * ornek_mb;
  if (!(gerek_mb > bos)) return;
  throw BellekHatasi("Bu adım sayısıyla (" + metin::tam(n_adim) + ") hareketin zaman geçmişi yaklaşık " +
                     metin::bin_ayrac(gerek_mb) + " MB ister; belleğe sığan adım sayısı en çok " +
                     metin::bin_ayrac(std::floor(bos / ornek_mb) - 1.0) + ".");
}

// Mechanical energy of the bodies (kinetic and gravity), springs and constant external forces.
double mekanik_enerji(const Model& model, const std::vector<HazirYay>& yaylar, const std::vector<HazirSonum>& sonum,
                      double t) {
  double E = 0.0;
  for (const auto& b : model.G) E += 0.5 * b.m * b.v.dot(b.v) + 0.5 * b.w.dot(b.Jw() * b.w) - b.m * model.g.dot(b.r);
  return E + uygulanan_kuvvetler(model, yaylar, sonum, t).PE + dis_potansiyeli(model);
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
  Eigen::Index etkin = 0;  // singular values above the least-squares cut-off
  Eigen::Index rank = 0;   // singular values above 1e-9 · s_max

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
    liste +=
        (liste.empty() ? "" : "; ") + std::string("mafsal ") + metin::tam(static_cast<int64_t>(j + 1)) + ": " + adlar;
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
bool serbestligi_denetle(const Model& model, const Sayilar& ks, const Hazirlik& h, std::vector<std::string>& uyarilar) {
  const bool serbest = ks.serbestlik > 0;
  if (serbest) {
    const Eigen::MatrixXd bos = sifir_uzayi(model.degerlendir(0.0).J, 1e-9);
    std::string adlar;
    for (int64_t k = 0; k < model.n; ++k)
      if (bos.middleRows(6 * k, 6).cwiseAbs().maxCoeff() > 1e-6)
        adlar += (adlar.empty() ? "" : ", ") + metin::tam(h.hareketli[k]);
    uyarilar.push_back("Serbest hareket: " + metin::tam(ks.serbestlik) + " serbestlik motorla sürülmüyor (katı " +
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
  if (ks.fazla != 0) gevset = gevsetme_onerisi(h.ic, model.G, h.motorlar, motor_mafsallari, g.yercekimi, h.baglar);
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
void baslangic_konumu(Model& model, std::vector<std::string>& uyarilar) {
  {
    const KonumSonucu k = model.konum(0.0);
    if (!k.k)
      throw HareketHatasi("Mafsallar montaj konumuyla çelişiyor (en büyük kısıt artığı " + metin::g(k.artik(), 3) +
                          "): mafsal noktalarını / eksenlerini ve yüzleri denetleyin.");
  }
  model.bag_kabul();
  double duzeltme = 0.0;
  for (const auto& b : model.G) duzeltme = std::max(duzeltme, (b.r - b.c0).norm());
  if (duzeltme > MONTAJ_TOL)
    uyarilar.push_back("Montaj konumu mafsallarla tam uyuşmuyordu: katılar en çok " + virgullu_sayi(duzeltme) +
                       " mm kaydırıldı (mafsal noktalarını denetleyin).");
}

// Progress line of the motion: bodies, joints, motors, steps and duration.
std::string hareket_satiri(const Girdi& g, const Model& model, int64_t n_adim, double T) {
  return "Hareket: " + metin::tam(model.n) + " gövde, " + metin::tam(static_cast<int64_t>(g.mafsallar.size())) +
         " mafsal, " + metin::tam(static_cast<int64_t>(g.motorlar.size())) + " motor; " + metin::tam(n_adim) +
         " adım, " + virgullu_sayi(T) + " sn";
}

// ---------------------------------------------------------------- time loop

// The time loop of one motion: its sample times, the fixed lists every sample reads, the histories
// it fills (one row per sample), the joint friction stepper of free motion and the warnings it
// raises. It moves the bodies through the model alone. Each sample is one step (free with joint
// friction, free or driven) and a common record; bitir adds what is found over the whole run.
class ZamanDongusu {
 public:
  // Samples 0 .. T in n_adim steps, histories of zeros; for free motion with joint friction the
  // stepper starts at t = 0. The bodies stand at the start position. g, h and model must outlive
  // the loop; katilar give the dead-point scale.
  ZamanDongusu(const Girdi& g, const Hazirlik& h, Model& model, const Sayilar& ks, bool serbest,
               const std::vector<ag::Kati>& katilar, double T, int64_t n_adim);

  // True once the last sample is recorded.
  bool bitti() const { return s_ == ornek_sayisi_; }
  // Moves the bodies to the next sample and records it; HareketHatasi when its position cannot
  // be solved.
  void ilerle();
  // After the last sample: friction summary, energy check, tooth forces, NaN for the
  // indeterminate components, equivalent inertia and the warnings of redundancy and of a dead
  // point. Moves the times, histories and findings into sn and appends the loop's warnings.
  void bitir(const std::vector<Gevsetme>& gevset, Sonuc& sn);

 private:
  // Accelerations, multipliers and Jacobian of one sample.
  struct Ornek {
    Eigen::VectorXd acc, lam;
    Eigen::MatrixXd J;
    std::optional<Ayrisim> ayr;  // of J, made by the driven step or by the record when needed
  };

  // The step of one sample.
  Ornek surtunmeli_ornek();
  Ornek serbest_ornek();
  // Free motion between two samples in sub-steps; adim(ta, tb) advances one of them.
  void alt_adimlar(double t0, double t1, const std::function<void(double, double)>& adim);
  double alt_adim_sonu(double t, double t1, int64_t yapilan) const;
  void serbest_izdusum(double t, double t_ornek);
  Ornek surulen_ornek();
  void surulen_konum(double t);
  void surulen_hizlar(const Eigen::VectorXd& nu, const Ayrisim& ayr);
  Eigen::VectorXd surulen_carpanlar(double t, const Ornek& o);
  // The record of one sample.
  void olu_nokta_denetle(const Eigen::MatrixXd& J, double t);
  void belirliligi_biriktir(Ornek& o);
  void tepkileri_yaz(const Ornek& o);
  void motorlari_yaz(const Ornek& o, double t);
  void govdeleri_yaz(const Ornek& o);
  void dengeyi_izle();
  // Over the whole run.
  std::optional<surtunme::Bilgi> surtunme_ozeti();
  std::optional<double> enerji_denetle();
  Gecmis dis_kuvvetleri();
  void belirsizleri_sil();
  std::optional<Eigen::VectorXd> esdeger_atalet() const;
  void kisit_uyarilari(const std::vector<Gevsetme>& gevset);

  // What every sample reads.
  const Girdi& girdi_;
  Model& model_;
  const std::vector<HazirMafsal>& mafsallar_;
  const std::vector<HazirMotor>& motorlar_;
  const std::vector<HazirYay>& yaylar_;
  const std::vector<HazirSonum>& sonumler_;
  const std::vector<HazirSurtunme>& surtunmeler_;
  const int64_t fazla_;  // redundant constraints
  const bool serbest_;
  int64_t govde_sayisi_ = 0, mafsal_sayisi_ = 0, motor_sayisi_ = 0, bag_sayisi_ = 0;
  bool tek_donen_motor_ = false;
  std::vector<BagGovde> bag_govdeleri_;
  std::vector<int64_t> mafsal_govdeleri_;  // per joint: body i
  std::vector<V3> mafsal_noktalari_;       // per joint: its point on body i
  std::vector<HareketYasasi> yasalar_;     // per motor: its law
  double olu_olcegi_ = 1.0;                // dead-point scale
  std::vector<bool> uzunluk_;              // rows whose residual is a length

  // Sample times and the place in them.
  Eigen::VectorXd zaman_;
  double dt_ = 0.0;
  int64_t ornek_sayisi_ = 0;
  int64_t s_ = 0;                               // the next sample
  std::optional<Eigen::VectorXd> onceki_ivme_;  // accelerations of the previous sample

  // Histories and what is gathered over the samples.
  Gecmis r_, R_, v_, w_, a_, alfa_;
  Gecmis F_, M_;
  Gecmis motor_, motor_q_, motor_hiz_, motor_ivme_, motor_atalet_;
  Gecmis bag_genel_;  // per coupling and side: force and moment on that body
  Eigen::VectorXd KE_, enerji_;
  double dis_isi_ = 0.0;                // work of the external moments so far (free motion without friction)
  bool denge_denetlenir_ = false;       // free, no motor, no damping: the energy balance must hold
  double ke_en_ = 0.0;                  // largest kinetic energy so far
  std::optional<int64_t> denge_asimi_;  // first sample whose balance broke beyond ENERJI_TOL
  std::vector<V3> donme_ivmesi_;        // angular accelerations of the bodies for the sub-step length
  std::vector<std::array<bool, 6>> belirli_;
  std::vector<bool> motor_belirli_;
  std::vector<double> olu_anlar_;  // dead-point times
  int yineleme_en_ = 0;            // most friction iterations of a driven sample

  // Joint friction of free motion: the stepper, its last solution and what it records per sample.
  std::unique_ptr<surtunme::Surtunme> surtunme_;
  std::optional<surtunme::Cozum> surtunme_cozumu_;
  surtunme::KipDizisi surtunme_kip_;
  surtunme::KuvvetDizisi surtunme_kuvvet_;
  Eigen::VectorXd surtunme_isi_;

  std::vector<std::string> uyarilar_;
};

ZamanDongusu::ZamanDongusu(const Girdi& g, const Hazirlik& h, Model& model, const Sayilar& ks, bool serbest,
                           const std::vector<ag::Kati>& katilar, double T, int64_t n_adim)
    : girdi_(g),
      model_(model),
      mafsallar_(h.ic),
      motorlar_(h.motorlar),
      yaylar_(h.yaylar),
      sonumler_(h.sonum),
      surtunmeler_(h.surtunme),
      fazla_(ks.fazla),
      serbest_(serbest) {
  // Sizes, sample times and fixed lists.
  const int64_t n = n_adim + 1;
  ornek_sayisi_ = n;
  govde_sayisi_ = model.n;
  mafsal_sayisi_ = static_cast<int64_t>(h.ic.size());
  motor_sayisi_ = static_cast<int64_t>(h.motorlar.size());
  bag_sayisi_ = static_cast<int64_t>(g.baglar.size());
  tek_donen_motor_ = motor_sayisi_ == 1 && h.donme[0];
  zaman_.resize(n);
  for (int64_t s = 0; s < n; ++s) zaman_[s] = static_cast<double>(s) * (T / static_cast<double>(n_adim));
  zaman_[n - 1] = T;
  dt_ = T / static_cast<double>(n_adim);
  bag_govdeleri_ = bag_govdeleri(g, h.ic);
  for (const auto& m : h.ic) {
    mafsal_noktalari_.push_back(model.govde_kolu(m.i, m.P));
    mafsal_govdeleri_.push_back(m.i);
  }

  // Histories.
  r_ = Gecmis::Zero(n, 3 * govde_sayisi_);
  R_ = Gecmis::Zero(n, 9 * govde_sayisi_);
  v_ = Gecmis::Zero(n, 3 * govde_sayisi_);
  w_ = Gecmis::Zero(n, 3 * govde_sayisi_);
  a_ = Gecmis::Zero(n, 3 * govde_sayisi_);
  alfa_ = Gecmis::Zero(n, 3 * govde_sayisi_);
  F_ = Gecmis::Zero(n, 3 * mafsal_sayisi_);
  M_ = Gecmis::Zero(n, 3 * mafsal_sayisi_);
  motor_ = Gecmis::Zero(n, motor_sayisi_);
  motor_q_ = Gecmis::Zero(n, motor_sayisi_);
  motor_hiz_ = Gecmis::Zero(n, motor_sayisi_);
  motor_ivme_ = Gecmis::Zero(n, motor_sayisi_);
  motor_atalet_ = Gecmis::Constant(n, motor_sayisi_, NaN);
  bag_genel_ = Gecmis::Zero(n, 12 * bag_sayisi_);
  KE_ = Eigen::VectorXd::Zero(n);
  belirli_.resize(mafsal_sayisi_);
  for (auto& x : belirli_) x.fill(true);
  motor_belirli_.assign(motor_sayisi_, true);
  enerji_ = Eigen::VectorXd::Zero(n);
  const bool sonumlu_yay = std::any_of(h.yaylar.begin(), h.yaylar.end(), [](const HazirYay& y) { return y.c != 0.0; });
  denge_denetlenir_ = serbest && h.motorlar.empty() && h.sonum.empty() && !sonumlu_yay;
  donme_ivmesi_.assign(static_cast<size_t>(govde_sayisi_), V3::Zero());

  // The friction stepper only for free motion with joint friction.
  if (serbest && !h.surtunme.empty()) {
    surtunme_ = std::make_unique<surtunme::Surtunme>(model, h.surtunme, h.yaylar, h.sonum, mafsal_govdeleri_,
                                                     mafsal_noktalari_);
    surtunme_->belirlilik(model.degerlendir(0.0).J, fazla_ != 0);
    surtunme_->karar(0.0);
    const int64_t f = static_cast<int64_t>(h.surtunme.size());
    surtunme_kip_ = surtunme::KipDizisi::Zero(n, f);
    surtunme_kuvvet_ = surtunme::KuvvetDizisi::Zero(n, f);
    surtunme_isi_ = Eigen::VectorXd::Zero(n);
  }

  // Motor laws, and the scales of the dead-point check.
  for (const auto& m : h.motorlar) yasalar_.push_back(m.fonk);
  // Dead-point scale: rotation columns divided, direction and angle rows multiplied by the largest
  // diagonal of the moving solids, so that millimetres and radians weigh alike.
  double L = 1.0;
  for (int64_t k : h.hareketli) L = std::max(L, katilar[static_cast<size_t>(k - 1)].kosegen());
  olu_olcegi_ = L;
  uzunluk_ = uzunluk_satirlari(model);
}

// One sample: free with joint friction, free or driven, then the common record.
void ZamanDongusu::ilerle() {
  const double t = zaman_[s_];
  Ornek o = surtunme_ ? surtunmeli_ornek() : serbest_ ? serbest_ornek() : surulen_ornek();
  if (!serbest_) olu_nokta_denetle(o.J, t);
  if (fazla_ != 0) belirliligi_biriktir(o);
  tepkileri_yaz(o);
  motorlari_yaz(o, t);
  govdeleri_yaz(o);
  if (serbest_) dengeyi_izle();
  onceki_ivme_ = std::move(o.acc);
  ++s_;
}

// ---------------------------------------------------------------- the step of one sample

// Free sample with joint friction: the friction stepper advances from the previous sample.
ZamanDongusu::Ornek ZamanDongusu::surtunmeli_ornek() {
  const int64_t s = s_;
  const double t = zaman_[s];
  try {
    if (s > 0) {
      if (fazla_ != 0 && surtunme_->belirlilik(model_.degerlendir(zaman_[s - 1]).J, true)) surtunme_cozumu_.reset();
      surtunme_->ornek_ani = t;
      alt_adimlar(zaman_[s - 1], t, [&](double ta, double tb) {
        auto sonuc = surtunme_->adim(ta, tb, surtunme_cozumu_);
        surtunme_cozumu_ = std::move(sonuc.second);
      });
    } else {
      surtunme_cozumu_ = surtunme_->coz(t);
    }
  } catch (const CozumHatasi&) {  // a diverging sub-step, as in serbest_ornek
    throw serbest_konum_hatasi(t);
  }
  Ornek o;
  o.acc = surtunme_cozumu_->a;
  o.lam = surtunme_cozumu_->lam;
  o.J = surtunme_cozumu_->J;
  const auto [kip, kuv] = surtunme_->kayit(*surtunme_cozumu_);
  surtunme_kip_.row(s) = kip.transpose();
  surtunme_kuvvet_.row(s) = kuv.transpose();
  surtunme_isi_[s] = surtunme_->W;
  enerji_[s] = mekanik_enerji(model_, yaylar_, sonumler_, t) - surtunme_->Wd;
  return o;
}

// Free motion from sample time t0 to t1. A fast turning mechanism's RK4 step would span a large
// part of a turn and its energy run away, so the interval is cut into sub-steps in which no body
// turns more than about DONME_ADIMI; the angular accelerations for that estimate come from the
// previous sample, then from the change of speed over each sub-step. Once the energy balance has
// broken (its warning names the instant) the samples are taken in one step again.
void ZamanDongusu::alt_adimlar(double t0, double t1, const std::function<void(double, double)>& adim) {
  if (onceki_ivme_)
    for (int64_t i = 0; i < govde_sayisi_; ++i) donme_ivmesi_[i] = onceki_ivme_->segment<3>(6 * i + 3);
  double ta = t0;
  for (int64_t k = 0; ta < t1; ++k) {
    const double tb = denge_asimi_ ? t1 : alt_adim_sonu(ta, t1, k);
    std::vector<V3> w0;
    for (const auto& b : model_.G) w0.push_back(b.w);
    adim(ta, tb);
    for (int64_t i = 0; i < govde_sayisi_; ++i) donme_ivmesi_[i] = (model_.G[i].w - w0[i]) / (tb - ta);
    ta = tb;
  }
}

// End of the next sub-step from t towards the sample time t1: the rest of the interval split
// evenly into pieces in which no body turns more than DONME_ADIMI (|ω| h + |α| h² / 2). A sample
// that needs more than ALT_ADIM_EN_COK sub-steps (yapilan done) is refused at once with the
// sentence of a position not solved: longer sub-steps would carry the bodies off their joints, and
// only shorter samples follow such a motion.
double ZamanDongusu::alt_adim_sonu(double t, double t1, int64_t yapilan) const {
  const double kalan = t1 - t;
  double h = kalan;
  for (int64_t i = 0; i < govde_sayisi_; ++i) {
    const double w = model_.G[i].w.norm(), a = donme_ivmesi_[i].norm();
    const double payda = w + std::sqrt(w * w + 2.0 * a * DONME_ADIMI);
    if (payda > 0.0 && std::isfinite(payda)) h = std::min(h, 2.0 * DONME_ADIMI / payda);
  }
  const double parca = std::ceil(kalan / h);
  if (!(parca > 1.0)) return t1;
  if (parca > static_cast<double>(ALT_ADIM_EN_COK - yapilan)) throw serbest_konum_hatasi(t1);
  return t + kalan / parca;
}

// Positions and velocities of free motion onto the constraints at t (t_ornek names the sample in
// the error).
void ZamanDongusu::serbest_izdusum(double t, double t_ornek) {
  const KonumSonucu konum = model_.konum(t);
  model_.bag_kabul();
  if (!konum.k) throw serbest_konum_hatasi(t_ornek);
  hiz_izdusumu(model_, t);
}

// Free sample: RK4 sub-steps from the previous sample, each projected onto the constraints, then
// forward dynamics. A step that diverges leaves positions that are not finite, whose Jacobian no
// decomposition takes: that ends in the sentence of a position not solved too.
ZamanDongusu::Ornek ZamanDongusu::serbest_ornek() {
  const int64_t s = s_;
  const double t = zaman_[s];
  IleriIvme ii;
  try {
    if (s > 0)
      alt_adimlar(zaman_[s - 1], t, [&](double ta, double tb) {
        rk4_adim(model_, ta, tb - ta, yaylar_, sonumler_, &dis_isi_);
        if (tb < t) serbest_izdusum(tb, t);
      });
    serbest_izdusum(t, t);
    ii = ileri_ivme(model_, t, yaylar_, sonumler_);
  } catch (const CozumHatasi&) {
    throw serbest_konum_hatasi(t);
  }
  Ornek o;
  o.acc = std::move(ii.a);
  o.lam = std::move(ii.lam);
  o.J = std::move(ii.J);
  enerji_[s] = mekanik_enerji(model_, yaylar_, sonumler_, t) - dis_isi_;
  return o;
}

// Driven sample: positions, velocities, accelerations and multipliers from the constraints.
ZamanDongusu::Ornek ZamanDongusu::surulen_ornek() {
  const double t = zaman_[s_];
  surulen_konum(t);
  Degerlendirme dg = model_.degerlendir(t);
  Ornek o;
  o.J = std::move(dg.J);
  o.ayr.emplace(o.J);
  surulen_hizlar(dg.nu, *o.ayr);
  // The positions are unchanged, so is J: only γ takes the new velocities.
  o.acc = o.ayr->coz(model_.degerlendir(t).gam);
  o.lam = surulen_carpanlar(t, o);
  return o;
}

// Driven sample, positions: advanced with the previous sample's accelerations, then solved.
void ZamanDongusu::surulen_konum(double t) {
  const double dt = dt_;
  if (onceki_ivme_) {
    for (int64_t i = 0; i < govde_sayisi_; ++i) {
      Govde& b = model_.G[i];
      const V3 ai = onceki_ivme_->segment<3>(6 * i), al = onceki_ivme_->segment<3>(6 * i + 3);
      b.r = b.r + b.v * dt + 0.5 * ai * dt * dt;
      b.R = exp_so3(b.w * dt + 0.5 * al * dt * dt) * b.R;
    }
  }
  const KonumSonucu k = model_.konum(t);
  if (!k.k)
    throw HareketHatasi("t = " + metin::sayi(t, 4) +
                        " sn'de konum çözülemedi: mekanizma kilitleniyor, ölü noktadan geçemiyor ya da motor "
                        "yasası mafsallarla çelişiyor (mafsal ölçülerini ve motor yolunu denetleyin).");
  model_.bag_kabul();
}

// Driven sample, velocities of the bodies from J v = nu, and each motor's reduced inertia.
void ZamanDongusu::surulen_hizlar(const Eigen::VectorXd& nu, const Ayrisim& ayr) {
  std::vector<Govde>& govdeler = model_.G;
  const Eigen::VectorXd vel = ayr.coz(nu);
  for (int64_t i = 0; i < govde_sayisi_; ++i) {
    govdeler[i].v = vel.segment<3>(6 * i);
    govdeler[i].w = vel.segment<3>(6 * i + 3);
  }
  for (int64_t q = 0; q < motor_sayisi_; ++q) {
    Eigen::VectorXd nu_b = Eigen::VectorXd::Zero(nu.size());
    nu_b[model_.motor_satiri[q].bas] = 1.0;
    const Eigen::VectorXd vb = ayr.coz(nu_b);
    double ja = 0.0;
    for (int64_t i = 0; i < govde_sayisi_; ++i) {
      const V3 u = vb.segment<3>(6 * i), om = vb.segment<3>(6 * i + 3);
      ja += govdeler[i].m * u.dot(u) + om.dot(govdeler[i].Jw() * om);
    }
    motor_atalet_(s_, q) = ja;
  }
}

// Driven sample, multipliers: with joint friction a fixed-point iteration (at most 50 rounds) on
// the friction force; the rounds used join the largest count.
Eigen::VectorXd ZamanDongusu::surulen_carpanlar(double t, const Ornek& o) {
  const Kuvvetler kv = uygulanan_kuvvetler(model_, yaylar_, sonumler_, t);
  std::vector<std::array<bool, 6>> b_s(mafsal_sayisi_);
  for (auto& x : b_s) x.fill(true);
  if (!surtunmeler_.empty() && fazla_ != 0)
    b_s = belirlilik_tablosu(o.J, model_.mafsal_satiri, model_, mafsal_govdeleri_, mafsal_noktalari_,
                             o.ayr->sifir_uzayi());
  const Eigen::VectorXd taban = kv.Q - kv.Mm * o.acc;
  const double olcek = 1e-10 * std::max(kv.Q.size() ? kv.Q.cwiseAbs().maxCoeff() : 0.0, 1.0);
  Eigen::VectorXd Qf = Eigen::VectorXd::Zero(kv.Q.size());
  Eigen::VectorXd lam;
  int yin_s = 0;
  bool yakinsadi = false;
  for (yin_s = 1; yin_s <= 50; ++yin_s) {
    lam = o.ayr->devrik_coz(taban + Qf);
    if (surtunmeler_.empty()) {
      yakinsadi = true;
      break;
    }
    const Eigen::VectorXd Qn =
        surtunme_kuvveti(model_, o.J, lam, surtunmeler_, b_s, mafsal_govdeleri_, mafsal_noktalari_);
    if ((Qn - Qf).size() == 0 || (Qn - Qf).cwiseAbs().maxCoeff() <= olcek) {
      yakinsadi = true;
      break;
    }
    Qf = Qn;
  }
  if (!yakinsadi) {
    yin_s = 50;
    uyarilar_.push_back("t = " + virgullu_sayi(t) + " sn'de sürtünme yinelemesi 50 adımda yakınsamadı.");
  }
  yineleme_en_ = std::max(yineleme_en_, yin_s);
  return lam;
}

// ---------------------------------------------------------------- the record of one sample

// Notes t when the scaled Jacobian is nearly singular (driven motion only).
void ZamanDongusu::olu_nokta_denetle(const Eigen::MatrixXd& J, double t) {
  const double L = olu_olcegi_;
  Eigen::MatrixXd Jo = J;
  for (int64_t i = 0; i < govde_sayisi_; ++i) Jo.middleCols(6 * i + 3, 3) /= L;
  for (Eigen::Index q = 0; q < Jo.rows(); ++q)
    if (q < static_cast<Eigen::Index>(uzunluk_.size()) && !uzunluk_[q]) Jo.row(q) *= L;
  const Eigen::VectorXd sv = tekil_degerler(Jo);
  if (sv.size() > 0 && sv.minCoeff() < OLU_NOKTA * sv.maxCoeff()) olu_anlar_.push_back(t);
}

// With redundant constraints: a reaction or motor component stays determinate only while it is
// determinate at every sample.
void ZamanDongusu::belirliligi_biriktir(Ornek& o) {
  if (!o.ayr) o.ayr.emplace(o.J);
  const Eigen::MatrixXd N = o.ayr->sifir_uzayi();
  const auto b = belirlilik_tablosu(o.J, model_.mafsal_satiri, model_, mafsal_govdeleri_, mafsal_noktalari_, N);
  for (int64_t j = 0; j < mafsal_sayisi_; ++j)
    for (int c = 0; c < 6; ++c) belirli_[j][c] = belirli_[j][c] && b[j][c];
  for (int64_t q = 0; q < motor_sayisi_; ++q)
    if (N.cols() > 0) motor_belirli_[q] = motor_belirli_[q] && N.row(model_.motor_satiri[q].bas).norm() < 1e-9;
}

// Joint reactions and the coupling forces on their bodies.
void ZamanDongusu::tepkileri_yaz(const Ornek& o) {
  const int64_t s = s_;
  const Eigen::MatrixXd& J = o.J;
  const Eigen::VectorXd& lam = o.lam;
  for (int64_t j = 0; j < mafsal_sayisi_; ++j) {
    const Aralik& sl = model_.mafsal_satiri[j];
    const Eigen::VectorXd q =
        tepki_katsayilari(J, sl, model_, mafsal_govdeleri_[j], mafsal_noktalari_[j]) * lam.segment(sl.bas, sl.boy());
    vektor_koy(F_, s, j, q.head<3>());
    vektor_koy(M_, s, j, q.tail<3>());
  }
  const std::vector<Aralik> bag_satiri = model_.bag_satiri();
  for (int64_t kb = 0; kb < bag_sayisi_; ++kb) {
    const int64_t satir = bag_satiri[kb].bas;
    const double lc = lam[satir];
    const std::array<Indis, 2> yanlar{bag_govdeleri_[kb].first, bag_govdeleri_[kb].second};
    for (int u = 0; u < 2; ++u) {
      if (!yanlar[u]) continue;
      const int64_t gv = *yanlar[u];
      for (int q = 0; q < 6; ++q) bag_genel_(s, bag_sutunu(kb, u) + q) = -lc * J(satir, 6 * gv + q);
    }
  }
}

// Motor loads and the motor laws' position, speed and acceleration.
void ZamanDongusu::motorlari_yaz(const Ornek& o, double t) {
  const int64_t s = s_;
  const Eigen::VectorXd& lam = o.lam;
  for (int64_t q = 0; q < motor_sayisi_; ++q) {
    motor_(s, q) = -lam[model_.motor_satiri[q].bas];
    const Uclu y = yasalar_[q](t);
    motor_q_(s, q) = y[0];
    motor_hiz_(s, q) = y[1];
    motor_ivme_(s, q) = y[2];
  }
}

// Body states, accelerations and kinetic energy.
void ZamanDongusu::govdeleri_yaz(const Ornek& o) {
  const int64_t s = s_;
  for (int64_t i = 0; i < govde_sayisi_; ++i) {
    const Govde& b = model_.G[i];
    vektor_koy(r_, s, i, b.r);
    matris_koy(R_, s, i, b.R);
    vektor_koy(v_, s, i, b.v);
    vektor_koy(w_, s, i, b.w);
    vektor_koy(a_, s, i, o.acc.segment<3>(6 * i));
    vektor_koy(alfa_, s, i, o.acc.segment<3>(6 * i + 3));
    KE_[s] += 0.5 * b.m * b.v.dot(b.v) + 0.5 * b.w.dot(b.Jw() * b.w);
  }
}

// First sample whose energy balance is off by more than ENERJI_TOL of the kinetic energy (and
// friction work) reached by then.
void ZamanDongusu::dengeyi_izle() {
  const int64_t s = s_;
  ke_en_ = std::max(ke_en_, KE_[s]);
  if (!denge_denetlenir_ || denge_asimi_) return;
  const double W = surtunme_ ? surtunme_isi_[s] : 0.0;
  const double olcek = ke_en_ + W;
  if (olcek > 1e-12 && std::fabs(enerji_[s] + W - enerji_[0]) > ENERJI_TOL * olcek) denge_asimi_ = s;
}

// ---------------------------------------------------------------- over the whole run

void ZamanDongusu::bitir(const std::vector<Gevsetme>& gevset, Sonuc& sn) {
  sn.surtunme = surtunme_ozeti();
  sn.enerji_sapmasi = enerji_denetle();
  if (!surtunmeler_.empty() && yineleme_en_ != 0)
    sn.sureler.koy("surtunme_yineleme", static_cast<double>(yineleme_en_));
  sn.dis_kuvveti = dis_kuvvetleri();
  belirsizleri_sil();
  sn.Jeq = esdeger_atalet();
  kisit_uyarilari(gevset);

  sn.zaman = std::move(zaman_);
  sn.r = std::move(r_);
  sn.R = std::move(R_);
  sn.v = std::move(v_);
  sn.w = std::move(w_);
  sn.a = std::move(a_);
  sn.alfa = std::move(alfa_);
  sn.F = std::move(F_);
  sn.M = std::move(M_);
  sn.belirli = belirli_;
  sn.motor = std::move(motor_);
  sn.motor_q = std::move(motor_q_);
  sn.motor_hiz = std::move(motor_hiz_);
  sn.motor_ivme = std::move(motor_ivme_);
  sn.motor_atalet = std::move(motor_atalet_);
  sn.uyarilar.insert(sn.uyarilar.end(), std::make_move_iterator(uyarilar_.begin()),
                     std::make_move_iterator(uyarilar_.end()));
}

// Friction summary of free motion with joint friction; the friction work joins the energy.
std::optional<surtunme::Bilgi> ZamanDongusu::surtunme_ozeti() {
  std::optional<surtunme::Bilgi> surt_bilgi;
  if (surtunme_) {
    enerji_ += surtunme_isi_;
    surt_bilgi =
        surtunme_bilgisi(*surtunme_, surtunme_kip_, surtunme_kuvvet_, surtunme_isi_, KE_, v_, w_, motorlar_, uyarilar_);
  }
  return surt_bilgi;
}

// Energy balance of free motion without motors or damping: kinetic energy and the potentials
// against the work of the external moments and of joint friction. A balance broken beyond
// ENERJI_TOL warns with the first sample where the deviation passed the tolerance of the energy
// reached by then.
std::optional<double> ZamanDongusu::enerji_denetle() {
  const bool yap = surtunme_ != nullptr;
  const double olcek_E = KE_.maxCoeff() + (yap ? surtunme_isi_.maxCoeff() : 0.0);
  std::optional<double> enerji_sapmasi;
  const bool dis_moment = std::any_of(girdi_.dis_yukler.begin(), girdi_.dis_yukler.end(),
                                      [](const DisYuk& y) { return y.M[0] != 0.0 || y.M[1] != 0.0 || y.M[2] != 0.0; });
  if (denge_denetlenir_ && olcek_E > 1e-12) {
    enerji_sapmasi = (enerji_.array() - enerji_[0]).abs().maxCoeff() / olcek_E;
    if (*enerji_sapmasi > ENERJI_TOL) {
      const int64_t ilk = denge_asimi_.value_or(ornek_sayisi_ - 1);
      uyarilar_.push_back(
          std::string("Enerji ") + (yap || dis_moment ? "dengesi tutmadı" : "korunmadı") + " (sapma " +
          metin::e(*enerji_sapmasi, 1) + ", en büyük kinetik " + (yap ? "enerji + sürtünme işine" : "enerjiye") +
          " göre; ilk aşım t = " + metin::sayi(zaman_[ilk], 4) + " sn'de): zaman adımı büyük — adım sayısını artırın.");
    }
  }
  return enerji_sapmasi;
}

// Tooth forces of the couplings, added into the reactions (zeros without couplings).
Gecmis ZamanDongusu::dis_kuvvetleri() {
  Gecmis dis_kuvveti = Gecmis::Zero(ornek_sayisi_, 3 * bag_sayisi_);
  if (!girdi_.baglar.empty())
    dis_kuvveti =
        dis_kuvveti_gecmisi(girdi_, mafsallar_, bag_govdeleri_, bag_genel_, r_, R_, model_.G, F_, M_, uyarilar_);
  return dis_kuvveti;
}

// NaN for the reaction and motor components that redundancy leaves indeterminate.
void ZamanDongusu::belirsizleri_sil() {
  for (int64_t j = 0; j < mafsal_sayisi_; ++j)
    for (int c = 0; c < 3; ++c) {
      if (!belirli_[j][c]) F_.col(3 * j + c).setConstant(NaN);
      if (!belirli_[j][3 + c]) M_.col(3 * j + c).setConstant(NaN);
    }
  for (int64_t q = 0; q < motor_sayisi_; ++q)
    if (!motor_belirli_[q]) motor_.col(q).setConstant(NaN);
}

// Equivalent inertia 2·KE/ω² at the one rotating motor (NaN where it barely turns).
std::optional<Eigen::VectorXd> ZamanDongusu::esdeger_atalet() const {
  std::optional<Eigen::VectorXd> Jeq;
  if (tek_donen_motor_) {
    const Eigen::VectorXd om = motor_hiz_.col(0);
    const double sinir = 1e-6 * std::max(om.size() ? om.cwiseAbs().maxCoeff() : 0.0, 1e-300);
    Eigen::VectorXd j(ornek_sayisi_);
    for (int64_t i = 0; i < ornek_sayisi_; ++i) j[i] = std::fabs(om[i]) > sinir ? 2.0 * KE_[i] / (om[i] * om[i]) : NaN;
    Jeq = std::move(j);
  }
  return Jeq;
}

// Warnings of redundancy (indeterminate reactions and motor loads) and of a dead point.
void ZamanDongusu::kisit_uyarilari(const std::vector<Gevsetme>& gevset) {
  if (fazla_ != 0) {
    uyarilar_.push_back(fazla_kisit_metni(fazla_, belirli_, gevset));
    if (std::find(motor_belirli_.begin(), motor_belirli_.end(), false) != motor_belirli_.end())
      uyarilar_.push_back(
          "Motor torku / kuvveti fazla kısıt yüzünden belirsiz: motorların sürdüğü hareket başka mafsallarca da "
          "tutuluyor.");
  }
  if (!olu_anlar_.empty())
    uyarilar_.push_back("t ≈ " + virgullu_sayi(olu_anlar_.front()) +
                        " sn'de mekanizma ölü noktaya yakın: kuvvetler ve tork çok büyüyebilir, sonuç o anlarda "
                        "duyarlıdır.");
}

// ---------------------------------------------------------------- the result

// The prepared input's part of the result: input, solids and their mass rows, the solid of each
// joint reaction and the kind of each motor.
Sonuc sonucu_kur(const Girdi& g, std::vector<ag::Kati>&& katilar, const Hazirlik& h) {
  Sonuc sn;
  sn.girdi = std::make_shared<const Girdi>(g);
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
  sn.tepki_katisi = h.tepki_katisi;
  sn.motor_donme = h.donme;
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
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme([](const std::string& s) { std::cout << s << std::endl; });

  // ------------------------------------------------------------ set-up
  Sureler sureler;
  const double t0 = saat();
  std::vector<ag::Kati> katilar = katilari_al(g, katilar_, ilerleme);
  sureler.koy("okuma_s", saat() - t0);

  Hazirlik h = girdiyi_hazirla(g, katilar);
  std::vector<std::string> uyarilar = std::move(h.uyarilar);  // the set-up's join them; the loop keeps its own
  const double T = analiz_suresi(g);
  sure_denetle(T);
  const int64_t n_adim = g.adim;
  adim_denetle(n_adim);

  // The model moves the prepared bodies; from here on they are reached through it alone.
  Model model(h.govdeler, h.ic, h.motorlar, g.yercekimi, h.dis, h.baglar);
  const Sayilar ks = model.sayilar();
  gecmis_bellegi_denetle(n_adim, model, h, g);
  const bool serbest = serbestligi_denetle(model, ks, h, uyarilar);
  const std::vector<Gevsetme> gevset = gevsetmeleri_bul(g, h, model, ks);
  govdeleri_sifirla(model.G);
  baslangic_konumu(model, uyarilar);
  ilerleme(hareket_satiri(g, model, n_adim, T));

  // ------------------------------------------------------------ time loop
  ZamanDongusu dongu(g, h, model, ks, serbest, katilar, T, n_adim);
  const double t_bas = saat();
  while (!dongu.bitti()) dongu.ilerle();
  sureler.koy("hareket_s", saat() - t_bas);

  // ------------------------------------------------------------ result
  Sonuc sn = sonucu_kur(g, std::move(katilar), h);
  sn.kisit = ks;
  sn.gevsetme = gevset;
  sn.serbest = serbest;
  sn.uyarilar = std::move(uyarilar);
  sn.sureler = sureler;
  dongu.bitir(gevset, sn);
  carpismalari_denetle(g, sn, ilerleme);
  sn.sureler.koy("toplam_s", saat() - t0);
  return sn;
}

}  // namespace kmq::hareket
