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

}  // namespace

Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme_, const std::optional<std::vector<ag::Kati>>& katilar_) {
  const Ilerleme ilerleme =
      ilerleme_ ? ilerleme_ : Ilerleme([](const std::string& s) { std::cout << s << std::endl; });

  // ------------------------------------------------------------ set-up
  Sureler sureler;
  const double t0 = saat();
  std::vector<ag::Kati> katilar;
  if (katilar_) {
    katilar = *katilar_;
  } else {
    ilerleme("STEP okunuyor: " + std::filesystem::path(g.dosya).filename().string());
    katilar = ag::step_oku(g.dosya);
  }
  sureler.koy("okuma_s", saat() - t0);

  Hazirlik h = _hazirla(g, katilar);
  std::vector<Govde>& govdeler = h.govdeler;
  std::vector<std::string>& uyarilar = h.uyarilar;

  const double T = _sure(g);
  const int64_t n_adim = g.adim;
  if (n_adim < 2) throw HareketHatasi("Adım sayısı en az 2 olmalı.");

  Model model(govdeler, h.ic, h.motorlar, g.yercekimi, h.dis, h.baglar);
  const Sayilar ks = model.sayilar();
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

  std::vector<int64_t> motor_mafsallari;
  for (const auto& m : g.motorlar) motor_mafsallari.push_back(m.mafsal - 1);
  std::vector<Gevsetme> gevset;
  if (ks.fazla != 0)
    gevset = gevsetme_onerisi(h.ic, govdeler, h.motorlar, motor_mafsallari, g.yercekimi, h.baglar);
  for (auto& b : govdeler) {
    b.r = b.c0;
    b.R = M3::Identity();
    b.v = V3::Zero();
    b.w = V3::Zero();
  }

  {
    const KonumSonucu k = model.konum(0.0);
    if (!k.k)
      throw HareketHatasi("Mafsallar montaj konumuyla çelişiyor (en büyük kısıt artığı " +
                          metin::g(k.Phi.cwiseAbs().maxCoeff(), 3) +
                          "): mafsal noktalarını / eksenlerini ve yüzleri denetleyin.");
  }
  model.bag_kabul();
  double duzeltme = 0.0;
  for (const auto& b : govdeler) duzeltme = std::max(duzeltme, (b.r - b.c0).norm());
  if (duzeltme > MONTAJ_TOL)
    uyarilar.push_back("Montaj konumu mafsallarla tam uyuşmuyordu: katılar en çok " + _sayi(duzeltme) +
                       " mm kaydırıldı (mafsal noktalarını denetleyin).");
  ilerleme("Hareket: " + metin::tam(static_cast<int64_t>(govdeler.size())) + " gövde, " +
           metin::tam(static_cast<int64_t>(g.mafsallar.size())) + " mafsal, " +
           metin::tam(static_cast<int64_t>(g.motorlar.size())) + " motor; " + metin::tam(n_adim) + " adım, " +
           _sayi(T) + " sn");

  const int64_t n = n_adim + 1;
  const int64_t b_ = static_cast<int64_t>(govdeler.size()), k_ = static_cast<int64_t>(h.ic.size()),
                d_ = static_cast<int64_t>(h.motorlar.size()), c_sayi = static_cast<int64_t>(g.baglar.size());
  Eigen::VectorXd zaman(n);
  for (int64_t s = 0; s < n; ++s) zaman[s] = static_cast<double>(s) * (T / static_cast<double>(n_adim));
  zaman[n - 1] = T;

  Gecmis r = Gecmis::Zero(n, 3 * b_), R = Gecmis::Zero(n, 9 * b_), v = Gecmis::Zero(n, 3 * b_),
         w = Gecmis::Zero(n, 3 * b_), a = Gecmis::Zero(n, 3 * b_), alfa = Gecmis::Zero(n, 3 * b_);
  Gecmis F = Gecmis::Zero(n, 3 * k_), M = Gecmis::Zero(n, 3 * k_);
  Gecmis motor = Gecmis::Zero(n, d_), motor_q = Gecmis::Zero(n, d_), motor_hiz = Gecmis::Zero(n, d_),
         motor_ivme = Gecmis::Zero(n, d_), motor_atalet = Gecmis::Constant(n, d_, NaN);
  Gecmis bag_genel = Gecmis::Zero(n, 12 * c_sayi);
  const std::vector<BagGovde> bag_govde = _bag_govdeleri(g, h.ic);
  Eigen::VectorXd KE = Eigen::VectorXd::Zero(n);
  std::vector<std::array<bool, 6>> belirli(k_);
  for (auto& x : belirli) x.fill(true);
  std::vector<bool> motor_belirli(d_, true);
  std::vector<double> olu;

  std::vector<V3> si_listesi;
  std::vector<int64_t> i_listesi;
  for (const auto& m : h.ic) {
    si_listesi.push_back(model._s(m.i, m.P));
    i_listesi.push_back(m.i);
  }

  std::unique_ptr<surtunme::Surtunme> yap;
  surtunme::KipDizisi s_kip;
  surtunme::KuvvetDizisi s_kuv;
  Eigen::VectorXd s_isi;
  if (serbest && !h.surtunme.empty()) {
    yap = std::make_unique<surtunme::Surtunme>(model, h.surtunme, h.yaylar, h.sonum, i_listesi, si_listesi);
    yap->belirlilik(model.degerlendir(0.0).J, ks.fazla != 0);
    yap->karar(0.0);
    const int64_t f = static_cast<int64_t>(h.surtunme.size());
    s_kip = surtunme::KipDizisi::Zero(n, f);
    s_kuv = surtunme::KuvvetDizisi::Zero(n, f);
    s_isi = Eigen::VectorXd::Zero(n);
  }

  std::vector<HareketYasasi> fonklar;
  for (const auto& m : h.motorlar) fonklar.push_back(m.fonk);

  // Dead-point scale: rotation columns divided, direction and angle rows multiplied by the largest
  // diagonal of the moving solids, so that millimetres and radians weigh alike.
  double L = 1.0;
  for (int64_t k : h.hareketli) L = std::max(L, katilar[static_cast<size_t>(k - 1)].kosegen());
  const std::vector<bool> uzunluk = uzunluk_satirlari(model);

  const double t_bas = saat();
  const double dt = T / static_cast<double>(n_adim);
  std::optional<Eigen::VectorXd> onceki_acc;
  Eigen::VectorXd enerji = Eigen::VectorXd::Zero(n);
  int yineleme_en = 0;
  std::optional<surtunme::Cozum> c_;

  // ------------------------------------------------------------ time loop
  for (int64_t s = 0; s < n; ++s) {
    const double t = zaman[s];
    Eigen::VectorXd acc, lam;
    Eigen::MatrixXd J;
    std::optional<Ayrisim> ayr;   // of J, made by the driven step or by the tail when needed
    if (yap) {
      if (s > 0) {
        if (ks.fazla != 0 && yap->belirlilik(model.degerlendir(zaman[s - 1]).J, true)) c_.reset();
        auto sonuc = yap->adim(zaman[s - 1], t, c_);
        c_ = std::move(sonuc.second);
      } else {
        c_ = yap->coz(t);
      }
      acc = c_->a;
      lam = c_->lam;
      J = c_->J;
      const auto [kip, kuv] = yap->kayit(*c_);
      s_kip.row(s) = kip.transpose();
      s_kuv.row(s) = kuv.transpose();
      s_isi[s] = yap->W;
      enerji[s] = mekanik_enerji(model, h.yaylar, h.sonum, t);
    } else if (serbest) {
      if (s > 0) _rk4_adim(model, zaman[s - 1], t - zaman[s - 1], h.yaylar, h.sonum);
      const KonumSonucu k = model.konum(t);
      model.bag_kabul();
      if (!k.k)
        throw HareketHatasi("t = " + metin::f(t, 4) +
                            " sn'de konum çözülemedi (serbest hareket): zaman adımını küçültün (adım sayısını "
                            "artırın).");
      hiz_izdusumu(model, t);
      IleriIvme ii = _ileri_ivme(model, t, h.yaylar, h.sonum);
      acc = std::move(ii.a);
      lam = std::move(ii.lam);
      J = std::move(ii.J);
      enerji[s] = mekanik_enerji(model, h.yaylar, h.sonum, t);
    } else {
      if (onceki_acc) {
        for (int64_t i = 0; i < b_; ++i) {
          Govde& b = govdeler[i];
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
      Degerlendirme d = model.degerlendir(t);
      J = std::move(d.J);
      ayr.emplace(J);
      const Eigen::VectorXd vel = ayr->coz(d.nu);
      for (int64_t i = 0; i < b_; ++i) {
        govdeler[i].v = vel.segment<3>(6 * i);
        govdeler[i].w = vel.segment<3>(6 * i + 3);
      }
      for (int64_t q = 0; q < d_; ++q) {
        Eigen::VectorXd nu_b = Eigen::VectorXd::Zero(d.nu.size());
        nu_b[model.motor_satiri[q].bas] = 1.0;
        const Eigen::VectorXd vb = ayr->coz(nu_b);
        double ja = 0.0;
        for (int64_t i = 0; i < b_; ++i) {
          const V3 u = vb.segment<3>(6 * i), om = vb.segment<3>(6 * i + 3);
          ja += govdeler[i].m * u.dot(u) + om.dot(govdeler[i].Jw() * om);
        }
        motor_atalet(s, q) = ja;
      }
      // The positions are unchanged, so is J: only γ takes the new velocities.
      acc = ayr->coz(model.degerlendir(t).gam);
      const Kuvvetler kv = _kuvvetler(model, h.yaylar, h.sonum, t);
      std::vector<std::array<bool, 6>> b_s(k_);
      for (auto& x : b_s) x.fill(true);
      if (!h.surtunme.empty() && ks.fazla != 0)
        b_s = _belirlilik(J, model.mafsal_satiri, model, i_listesi, si_listesi, ayr->sifir_uzayi());
      const Eigen::VectorXd taban = kv.Q - kv.Mm * acc;
      const double olcek = 1e-10 * std::max(kv.Q.size() ? kv.Q.cwiseAbs().maxCoeff() : 0.0, 1.0);
      Eigen::VectorXd Qf = Eigen::VectorXd::Zero(kv.Q.size());
      int yin_s = 0;
      bool yakinsadi = false;
      for (yin_s = 1; yin_s <= 50; ++yin_s) {
        lam = ayr->devrik_coz(taban + Qf);
        if (h.surtunme.empty()) {
          yakinsadi = true;
          break;
        }
        const Eigen::VectorXd Qn = _surtunme(model, J, lam, h.surtunme, b_s, i_listesi, si_listesi);
        if ((Qn - Qf).size() == 0 || (Qn - Qf).cwiseAbs().maxCoeff() <= olcek) {
          yakinsadi = true;
          break;
        }
        Qf = Qn;
      }
      if (!yakinsadi) {
        yin_s = 50;
        uyarilar.push_back("t = " + _sayi(t) + " sn'de sürtünme yinelemesi 50 adımda yakınsamadı.");
      }
      yineleme_en = std::max(yineleme_en, yin_s);
    }

    // ---------------------------------------------------------- common tail
    if (!serbest) {
      Eigen::MatrixXd Jo = J;
      for (int64_t i = 0; i < b_; ++i) Jo.middleCols(6 * i + 3, 3) /= L;
      for (Eigen::Index q = 0; q < Jo.rows(); ++q)
        if (q < static_cast<Eigen::Index>(uzunluk.size()) && !uzunluk[q]) Jo.row(q) *= L;
      const Eigen::VectorXd sv = tekil_degerler(Jo);
      if (sv.size() > 0 && sv.minCoeff() < OLU_NOKTA * sv.maxCoeff()) olu.push_back(t);
    }
    if (ks.fazla != 0) {
      if (!ayr) ayr.emplace(J);
      const Eigen::MatrixXd N = ayr->sifir_uzayi();
      const auto b = _belirlilik(J, model.mafsal_satiri, model, i_listesi, si_listesi, N);
      for (int64_t k = 0; k < k_; ++k)
        for (int c = 0; c < 6; ++c) belirli[k][c] = belirli[k][c] && b[k][c];
      for (int64_t q = 0; q < d_; ++q)
        if (N.cols() > 0) motor_belirli[q] = motor_belirli[q] && N.row(model.motor_satiri[q].bas).norm() < 1e-9;
    }
    for (int64_t k = 0; k < k_; ++k) {
      const Aralik& sl = model.mafsal_satiri[k];
      const Eigen::VectorXd q = _katsayilar(J, sl, model, i_listesi[k], si_listesi[k]) * lam.segment(sl.bas, sl.boy());
      vektor_koy(F, s, k, q.head<3>());
      vektor_koy(M, s, k, q.tail<3>());
    }
    const std::vector<Aralik> bag_satiri = model.bag_satiri();
    for (int64_t kb = 0; kb < c_sayi; ++kb) {
      const int64_t satir = bag_satiri[kb].bas;
      const double lc = lam[satir];
      const std::array<Indis, 2> yanlar{bag_govde[kb].first, bag_govde[kb].second};
      for (int u = 0; u < 2; ++u) {
        if (!yanlar[u]) continue;
        const int64_t gv = *yanlar[u];
        for (int q = 0; q < 6; ++q) bag_genel(s, bag_sutunu(kb, u) + q) = -lc * J(satir, 6 * gv + q);
      }
    }
    for (int64_t q = 0; q < d_; ++q) {
      motor(s, q) = -lam[model.motor_satiri[q].bas];
      const Uclu y = fonklar[q](t);
      motor_q(s, q) = y[0];
      motor_hiz(s, q) = y[1];
      motor_ivme(s, q) = y[2];
    }
    for (int64_t i = 0; i < b_; ++i) {
      const Govde& b = govdeler[i];
      vektor_koy(r, s, i, b.r);
      matris_koy(R, s, i, b.R);
      vektor_koy(v, s, i, b.v);
      vektor_koy(w, s, i, b.w);
      vektor_koy(a, s, i, acc.segment<3>(6 * i));
      vektor_koy(alfa, s, i, acc.segment<3>(6 * i + 3));
      KE[s] += 0.5 * b.m * b.v.dot(b.v) + 0.5 * b.w.dot(b.Jw() * b.w);
    }
    onceki_acc = std::move(acc);
  }

  // ------------------------------------------------------------ result assembly
  sureler.koy("hareket_s", saat() - t_bas);
  std::optional<surtunme::Bilgi> surt_bilgi;
  if (yap) {
    enerji += s_isi;
    surt_bilgi = _surtunme_bilgisi(*yap, s_kip, s_kuv, s_isi, KE, v, w, h.motorlar, uyarilar);
  }
  const double olcek_E = KE.maxCoeff() + (yap ? s_isi.maxCoeff() : 0.0);
  std::optional<double> enerji_sapmasi;
  const bool dis_moment = std::any_of(g.dis_yukler.begin(), g.dis_yukler.end(), [](const DisYuk& y) {
    return y.M[0] != 0.0 || y.M[1] != 0.0 || y.M[2] != 0.0;
  });
  const bool sonumlu_yay =
      std::any_of(h.yaylar.begin(), h.yaylar.end(), [](const HazirYay& y) { return y.c != 0.0; });
  if (serbest && h.motorlar.empty() && !dis_moment && h.sonum.empty() && !sonumlu_yay && olcek_E > 1e-12) {
    enerji_sapmasi = (enerji.array() - enerji[0]).abs().maxCoeff() / olcek_E;
    if (*enerji_sapmasi > 0.001)
      uyarilar.push_back(std::string("Enerji ") + (yap ? "dengesi tutmadı" : "korunmadı") + " (sapma " +
                         metin::e(*enerji_sapmasi, 1) + ", en büyük kinetik " +
                         (yap ? "enerji + sürtünme işine" : "enerjiye") +
                         " göre): zaman adımı büyük — adım sayısını artırın.");
  }
  if (!h.surtunme.empty() && yineleme_en != 0) sureler.koy("surtunme_yineleme", static_cast<double>(yineleme_en));

  Gecmis dis_kuvveti = Gecmis::Zero(n, 3 * c_sayi);
  if (!g.baglar.empty())
    dis_kuvveti = _dis_kuvvetleri(g, h.ic, bag_govde, bag_genel, r, R, govdeler, F, M, uyarilar);

  for (int64_t j = 0; j < k_; ++j)
    for (int c = 0; c < 3; ++c) {
      if (!belirli[j][c]) F.col(3 * j + c).setConstant(NaN);
      if (!belirli[j][3 + c]) M.col(3 * j + c).setConstant(NaN);
    }
  for (int64_t q = 0; q < d_; ++q)
    if (!motor_belirli[q]) motor.col(q).setConstant(NaN);

  std::optional<Eigen::VectorXd> Jeq;
  if (d_ == 1 && h.donme[0]) {
    const Eigen::VectorXd om = motor_hiz.col(0);
    const double sinir = 1e-6 * std::max(om.size() ? om.cwiseAbs().maxCoeff() : 0.0, 1e-300);
    Eigen::VectorXd j(n);
    for (int64_t i = 0; i < n; ++i) j[i] = std::fabs(om[i]) > sinir ? 2.0 * KE[i] / (om[i] * om[i]) : NaN;
    Jeq = std::move(j);
  }

  if (ks.fazla != 0) {
    uyarilar.push_back(fazla_kisit_metni(ks.fazla, belirli, gevset));
    if (std::find(motor_belirli.begin(), motor_belirli.end(), false) != motor_belirli.end())
      uyarilar.push_back(
          "Motor torku / kuvveti fazla kısıt yüzünden belirsiz: motorların sürdüğü hareket başka mafsallarca da "
          "tutuluyor.");
  }
  if (!olu.empty())
    uyarilar.push_back("t ≈ " + _sayi(olu.front()) +
                       " sn'de mekanizma ölü noktaya yakın: kuvvetler ve tork çok büyüyebilir, sonuç o anlarda "
                       "duyarlıdır.");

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
  sn.zaman = zaman;
  sn.r = std::move(r);
  sn.R = std::move(R);
  sn.v = std::move(v);
  sn.w = std::move(w);
  sn.a = std::move(a);
  sn.alfa = std::move(alfa);
  sn.F = std::move(F);
  sn.M = std::move(M);
  sn.belirli = belirli;
  sn.tepki_katisi = h.tepki_katisi;
  sn.motor = std::move(motor);
  sn.motor_q = std::move(motor_q);
  sn.motor_hiz = std::move(motor_hiz);
  sn.motor_donme = h.donme;
  sn.kisit = ks;
  sn.gevsetme = gevset;
  sn.uyarilar = std::move(uyarilar);
  sn.sureler = sureler;
  sn.Jeq = std::move(Jeq);
  sn.serbest = serbest;
  sn.enerji_sapmasi = enerji_sapmasi;
  sn.motor_ivme = std::move(motor_ivme);
  sn.motor_atalet = std::move(motor_atalet);
  sn.dis_kuvveti = std::move(dis_kuvveti);
  sn.surtunme = std::move(surt_bilgi);

  if (g.carpisma) {
    sn.carpisma = carpisma::denetle(sn, ilerleme);
    sn.sureler.koy("carpisma_s", sn.carpisma->sure_s);
    for (const auto& c : sn.carpisma->carpismalar) sn.uyarilar.push_back(carpisma::satir(c, sn.zaman));
  }
  sn.sureler.koy("toplam_s", saat() - t0);
  return sn;
}

}  // namespace kmq::hareket
