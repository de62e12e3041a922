// Motion model and constraint model.
#include "kmq/hareket/model.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#define LAPACK_COMPLEX_CPP
#include <lapacke.h>

#include "kmq/ag/ag.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/temel/metin.h"
#include "kmq/ag/yuz_geometrisi.h"

namespace kmq::hareket {

namespace {

constexpr double PI = std::numbers::pi;

std::string tam(int64_t x) { return metin::tam(x); }
V3 v3(const Ucluk& a) { return V3(a[0], a[1], a[2]); }
Ucluk ucluk(const V3& a) { return {a.x(), a.y(), a.z()}; }

bool mafsal_turu_mu(std::string_view t) { return ad_bul(MAFSAL_ADLARI, t).has_value(); }
std::string mafsal_adi(std::string_view t) { return std::string(ad_bul(MAFSAL_ADLARI, t).value_or(t)); }
std::string bag_adi(std::string_view t) { return std::string(ad_bul(BAG_ADLARI, t).value_or(t)); }

template <size_t N>
std::string anahtarlar(const std::array<Ad, N>& tablo) {
  std::string s;
  for (size_t k = 0; k < N; ++k) s += (k ? ", " : "") + std::string(tablo[k].anahtar);
  return s;
}

// Singular value decomposition by dgesdd; jobz 'N', 'S' or 'A'.
struct Svd {
  Eigen::VectorXd s;
  Eigen::MatrixXd U, VT;
};

Svd svd(const Eigen::MatrixXd& A, char jobz) {
  const lapack_int m = static_cast<lapack_int>(A.rows()), n = static_cast<lapack_int>(A.cols());
  const lapack_int k = std::min(m, n);
  Svd r;
  r.s.resize(k);
  if (jobz == 'A') {
    r.U = Eigen::MatrixXd::Identity(m, m);
    r.VT = Eigen::MatrixXd::Identity(n, n);
  } else if (jobz == 'S') {
    r.U.resize(m, k);
    r.VT.resize(k, n);
  }
  if (k == 0) return r;
  Eigen::MatrixXd a = A;   // column-major copy, overwritten by LAPACK
  Eigen::MatrixXd bos(1, 1);
  double* u = jobz == 'N' ? bos.data() : r.U.data();
  double* vt = jobz == 'N' ? bos.data() : r.VT.data();
  const lapack_int ldu = jobz == 'N' ? 1 : m;
  const lapack_int ldvt = jobz == 'N' ? 1 : (jobz == 'A' ? n : k);
  const lapack_int bilgi = LAPACKE_dgesdd(LAPACK_COL_MAJOR, jobz, m, n, a.data(), m, r.s.data(), u, ldu, vt, ldvt);
  if (bilgi != 0) throw CozumHatasi("Kısıt matrisinin tekil değer ayrışımı yakınsamadı.");
  return r;
}

}  // namespace

// ---------------------------------------------------------------- vectors and rotations
M3 capraz(const V3& a) {
  M3 K;
  K << 0.0, -a.z(), a.y(), a.z(), 0.0, -a.x(), -a.y(), a.x(), 0.0;
  return K;
}

M3 exp_so3(const V3& w) {
  const double t = w.norm();
  if (t < 1e-14) return M3::Identity() + capraz(w);
  const M3 K = capraz(w / t);
  return M3::Identity() + std::sin(t) * K + (1.0 - std::cos(t)) * (K * K);
}

std::pair<V3, V3> dik_ikili(const V3& z) {
  const V3 e = z / z.norm();
  const V3 a = std::fabs(e.x()) < 0.9 ? V3(1.0, 0.0, 0.0) : V3(0.0, 1.0, 0.0);
  V3 x = X(e, a);
  x /= x.norm();
  return {x, X(e, x)};
}

// ---------------------------------------------------------------- SVD kernel
Eigen::VectorXd tekil_degerler(const Eigen::MatrixXd& A) { return svd(A, 'N').s; }

Eigen::VectorXd en_kucuk_kareler(const Eigen::MatrixXd& A, const Eigen::VectorXd& b) {
  Eigen::VectorXd x = Eigen::VectorXd::Zero(A.cols());
  if (A.rows() == 0 || A.cols() == 0) return x;
  const Svd d = svd(A, 'S');
  const double kes = std::numeric_limits<double>::epsilon() * static_cast<double>(std::max(A.rows(), A.cols())) *
                     d.s.maxCoeff();
  const Eigen::VectorXd c = d.U.transpose() * b;
  for (Eigen::Index k = 0; k < d.s.size(); ++k)
    if (d.s[k] > kes) x += (c[k] / d.s[k]) * d.VT.row(k).transpose();
  return x;
}

int64_t rank(const Eigen::MatrixXd& A, double goreli) {
  const Eigen::VectorXd s = tekil_degerler(A);
  if (s.size() == 0) return 0;
  const double kes = goreli * s.maxCoeff();
  return (s.array() > kes).count();
}

TekilAyrisim tekil_ayrisim(const Eigen::MatrixXd& A) {
  Svd d = svd(A, 'A');
  return {std::move(d.s), std::move(d.U), std::move(d.VT)};
}

Eigen::MatrixXd sifir_uzayi(const Eigen::MatrixXd& A, double goreli) {
  const Svd d = svd(A, 'A');
  int64_t r = 0;
  if (d.s.size() > 0) r = (d.s.array() > goreli * d.s.maxCoeff()).count();
  return d.VT.bottomRows(A.cols() - r).transpose();
}

// ---------------------------------------------------------------- mass properties
KutleOzellikleri kutle_ozellikleri(const ag::Kati& kati, double rho) {
  GProp_GProps p;
  BRepGProp::VolumeProperties(*kati.sekil, p);
  const gp_Pnt c = p.CentreOfMass();
  const gp_Mat I = p.MatrixOfInertia();
  KutleOzellikleri k;
  k.c = V3(c.X(), c.Y(), c.Z());
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) k.J(a - 1, b - 1) = I.Value(a, b) * rho;
  k.m = p.Mass() * rho;
  return k;
}

// ---------------------------------------------------------------- joints from faces
Mafsal mafsal_yuzden(const std::vector<ag::Kati>& katilar, const std::string& tur, int64_t kati_i,
                     int64_t kati_j, const std::vector<YuzCifti>& yuzler, const std::optional<Ucluk>& eksen,
                     const std::string& ad) {
  if (!mafsal_turu_mu(tur))
    throw HareketHatasi("Bilinmeyen mafsal türü: " + metin::repr(tur) + " (" + anahtarlar(MAFSAL_ADLARI) + ").");
  if (yuzler.empty()) throw HareketHatasi("Mafsal için en az bir yüz seçin.");
  const int64_t nk = static_cast<int64_t>(katilar.size());
  std::vector<ag::YuzGeometrisi> geo;
  for (const auto& [k, y] : yuzler) {
    if (k < 1 || k > nk) throw HareketHatasi("Katı " + tam(k) + " yok (dosyada " + tam(nk) + " katı var).");
    if (k != kati_i && k != kati_j)
      throw HareketHatasi("Yüz " + tam(k) + "." + tam(y) + " mafsalın katılarında değil (katı " + tam(kati_i) +
                          " – " + (kati_j == 0 ? std::string("zemin") : "katı " + tam(kati_j)) + ").");
    geo.push_back(ag::yuz_geometrisi(katilar[k - 1], y));
  }
  auto donel = [](const ag::YuzGeometrisi& g) { return g.tur == "silindir" || g.tur == "koni"; };
  std::optional<V3> eks;
  for (const auto& g : geo)
    if (donel(g) && g.eksen) {
      eks = v3(*g.eksen);
      break;
    }
  if (eksen) {
    const V3 e = v3(*eksen);
    const double L = e.norm();
    if (!(L > 0.0) || !std::isfinite(L)) throw HareketHatasi("Mafsal ekseni sıfır.");
    eks = e;
  }
  if (!eks) {
    if (tur == "kuresel" || tur == "sabit") {
      eks = V3(0.0, 0.0, 1.0);
    } else {
      std::string ad_ = mafsal_adi(tur);
      ad_[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(ad_[0])));
      throw HareketHatasi(ad_ + " mafsalın ekseni seçilen yüzlerden çıkmadı: bir silindir (delik / mil) yüzü "
                                "seçin ya da ekseni verin.");
    }
  }
  const V3 e = *eks / eks->norm();

  V3 P = V3::Zero();
  bool bulundu = false;
  if (tur == "kuresel") {
    for (const auto& g : geo)
      if (g.tur == "küre") {
        P = v3(g.nokta);
        bulundu = true;
        break;
      }
  }
  if (!bulundu) {
    std::vector<std::pair<int64_t, const ag::YuzGeometrisi*>> sil;
    for (size_t k = 0; k < geo.size(); ++k)
      if (donel(geo[k])) sil.emplace_back(yuzler[k].first, &geo[k]);
    if (sil.empty()) {
      for (const auto& g : geo) P += v3(g.nokta);
      P /= static_cast<double>(geo.size());
    } else {
      const V3 P0 = v3(*sil.front().second->eksen_noktasi);
      std::vector<std::pair<int64_t, std::pair<double, double>>> aralik;   // in order of entry
      for (const auto& [k, g] : sil) {
        if (!g->kapsam) continue;
        const double o = (v3(*g->eksen_noktasi) - P0).dot(e);
        const double s = v3(*g->eksen).dot(e) > 0.0 ? 1.0 : -1.0;
        const double u0 = o + s * g->kapsam->first, u1 = o + s * g->kapsam->second;
        const double lo = std::min(u0, u1), hi = std::max(u0, u1);
        auto it = std::find_if(aralik.begin(), aralik.end(), [k = k](const auto& a) { return a.first == k; });
        if (it == aralik.end())
          aralik.push_back({k, {lo, hi}});
        else
          it->second = {std::min(it->second.first, lo), std::max(it->second.second, hi)};
      }
      double u = 0.0;
      if (aralik.size() >= 2) {
        const auto a = aralik[0].second, b = aralik[1].second;
        u = 0.5 * (std::max(a.first, b.first) + std::min(a.second, b.second));
      } else if (aralik.size() == 1) {
        u = 0.5 * (aralik[0].second.first + aralik[0].second.second);
      } else {
        for (const auto& g : geo) u += (v3(g.merkez) - P0).dot(e);
        u /= static_cast<double>(geo.size());
      }
      P = P0 + u * e;
    }
  }
  std::optional<double> r;
  for (const auto& g : geo)
    if (g.yaricap && *g.yaricap != 0.0) r = r ? std::min(*r, *g.yaricap) : *g.yaricap;

  Mafsal m;
  m.tur = tur;
  m.kati_i = kati_i;
  m.kati_j = kati_j;
  m.nokta = ucluk(P);
  m.eksen = ucluk(e);
  m.yuzler = yuzler;
  m.ad = ad;
  m.yaricap = r;
  return m;
}

std::vector<Mafsal> mafsal_onerileri(const std::vector<ag::Kati>& katilar, double tol, double r_pay,
                                     double eksen_pay) {
  const size_t n = katilar.size();
  std::vector<std::vector<std::pair<int64_t, ag::YuzGeometrisi>>> aday(n);
  for (size_t p = 0; p < n; ++p) {
    const TopTools_IndexedMapOfShape harita = ag::_yuz_haritasi(katilar[p]);
    for (const auto& y : katilar[p].yuzler) {
      if (y.tur != "silindir") continue;
      ag::YuzGeometrisi g = ag::yuz_geometrisi(katilar[p], y.no, &harita);
      if (g.kapsam) aday[p].emplace_back(y.no, std::move(g));
    }
  }
  struct Anahtar {
    int64_t i, j;
    std::array<double, 6> cizgi;
    bool operator==(const Anahtar&) const = default;
  };
  std::vector<std::pair<Anahtar, std::vector<YuzCifti>>> oneriler;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      for (const auto& [ya, ga] : aday[i])
        for (const auto& [yb, gb] : aday[j]) {
          const V3 Ea = v3(*ga.eksen), Eb = v3(*gb.eksen), Pa = v3(*ga.eksen_noktasi), Pb = v3(*gb.eksen_noktasi);
          if (!(X(Ea, Eb).norm() <= 1e-6)) continue;
          if (!(X(Pb - Pa, Ea).norm() <= tol)) continue;
          const double ra = *ga.yaricap, rb = *gb.yaricap;
          if (!(std::fabs(ra - rb) <= std::max(tol, r_pay * std::max(ra, rb)))) continue;
          const double s = Ea.dot(Eb) > 0.0 ? 1.0 : -1.0;
          const double o = (Pb - Pa).dot(Ea);
          const double b0 = o + s * gb.kapsam->first, b1 = o + s * gb.kapsam->second;
          const double bl = std::min(b0, b1), bh = std::max(b0, b1);
          if (bl > ga.kapsam->second + eksen_pay || ga.kapsam->first > bh + eksen_pay) continue;
          const V3 F = Pa - Pa.dot(Ea) * Ea;
          int m = 0;
          for (int c = 1; c < 3; ++c)
            if (std::fabs(Ea[c]) > std::fabs(Ea[m])) m = c;
          const V3 D = Ea * (Ea[m] > 0.0 ? 1.0 : (Ea[m] < 0.0 ? -1.0 : 0.0));
          Anahtar a{static_cast<int64_t>(i + 1), static_cast<int64_t>(j + 1), {}};
          for (int c = 0; c < 3; ++c) {
            a.cizgi[c] = metin::yuvarla(F[c], 3) + 0.0;
            a.cizgi[3 + c] = metin::yuvarla(D[c], 4) + 0.0;
          }
          auto it = std::find_if(oneriler.begin(), oneriler.end(), [&](const auto& o) { return o.first == a; });
          if (it == oneriler.end()) {
            oneriler.push_back({a, {}});
            it = std::prev(oneriler.end());
          }
          it->second.emplace_back(i + 1, ya);
          it->second.emplace_back(j + 1, yb);
        }
  std::vector<Mafsal> sonuc;
  for (const auto& [a, liste] : oneriler) {
    std::vector<YuzCifti> tek;
    for (const auto& c : liste)
      if (std::find(tek.begin(), tek.end(), c) == tek.end()) tek.push_back(c);
    sonuc.push_back(mafsal_yuzden(katilar, "doner", a.i, a.j, tek));
  }
  return sonuc;
}

// ---------------------------------------------------------------- planetary carrier
TasiyiciTanimi _tasiyici_tanimi(int64_t n, const Bag& bg, const Girdi& g, const std::vector<HazirMafsal>& ic) {
  const std::string on = "Bağ " + tam(n) + " (gezegen dişli)";
  if (bg.tur != "disli") throw HareketHatasi(on + ": taşıyıcı yalnız dişli bağında verilir.");
  const int64_t c = bg.tasiyici.value_or(0);
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  if (c < 1 || c > nj)
    throw HareketHatasi(on + ": taşıyıcı mafsal " + tam(c) + " yok (" + tam(nj) + " mafsal var).");
  if (c == bg.mafsal_a || c == bg.mafsal_b)
    throw HareketHatasi(on + ": taşıyıcı mafsal dişlilerin mafsallarından biri olamaz.");
  if (g.mafsallar[c - 1].tur != "doner") throw HareketHatasi(on + ": taşıyıcı mafsal " + tam(c) + " döner olmalı.");
  const HazirMafsal& cm = ic[c - 1];
  const V3 zc = v3(cm.z) / v3(cm.z).norm();
  const Indis tas = cm.i, taban = cm.j;
  TasiyiciTanimi t;
  t.c = HazirMafsal{"doner", cm.i, cm.j, cm.P, cm.z};
  t.sc = 1.0;
  for (int dis = 0; dis < 2; ++dis) {
    const int64_t no = dis == 0 ? bg.mafsal_a : bg.mafsal_b;
    const HazirMafsal& m = ic[no - 1];
    const V3 z = v3(m.z) / v3(m.z).norm();
    const double d = z.dot(zc);
    if (!(std::fabs(std::fabs(d) - 1.0) <= 1e-6))
      throw HareketHatasi(on + ": mafsal " + tam(no) +
                          " ekseni taşıyıcı ekseniyle paralel değil (gezegen dişlide bütün eksenler paralel).");
    const double es = d > 0.0 ? 1.0 : -1.0;
    const Indis mi = m.i, mj = m.j;
    double s = 0.0, k = 0.0;
    if (mj == taban && mi != tas) {
      s = 1.0, k = 1.0;
    } else if (mj == tas && mi != taban) {
      s = 1.0, k = 0.0;
    } else if (mi == taban && mj != tas) {
      s = -1.0, k = 1.0;
    } else if (mi == tas && mj != taban) {
      s = -1.0, k = 0.0;
    } else {
      throw HareketHatasi(on + ": mafsal " + tam(no) +
                          " ne taşıyıcıya ne de taşıyıcının bağlı olduğu gövdeye bağlı (taşıyıcı mafsal " + tam(c) +
                          ").");
    }
    (dis == 0 ? t.sa : t.sb) = s * es;
    (dis == 0 ? t.ka : t.kb) = k;
  }
  return t;
}

// ---------------------------------------------------------------- input check and preparation
namespace {

// Fixed solids, the moving solids' body indices and the solids no joint holds.
struct KatiSirasi {
  int64_t nk = 0;                   // solids in the file
  std::set<int64_t> zemin;
  std::vector<int64_t> bagsiz;
  std::map<int64_t, int64_t> sira;  // moving solid -> body index
  bool sabit_mi(int64_t k) const { return k == 0 || zemin.count(k) > 0; }
  Indis indis(int64_t k) const {
    auto it = sira.find(k);
    return it == sira.end() ? Indis{} : Indis{it->second};
  }
};

// Checks the joints and the ground solids against the solids of the file.
KatiSirasi mafsallari_denetle(const Girdi& g, int64_t nk) {
  KatiSirasi ks;
  ks.nk = nk;
  if (g.mafsallar.empty()) throw HareketHatasi("En az bir mafsal gerekli.");
  ks.zemin = std::set<int64_t>(g.zemin.begin(), g.zemin.end());
  for (int64_t k : ks.zemin)
    if (k < 1 || k > nk) throw HareketHatasi("Zemin katısı " + tam(k) + " yok (dosyada " + tam(nk) + " katı var).");
  for (size_t q = 0; q < g.mafsallar.size(); ++q) {
    const Mafsal& m = g.mafsallar[q];
    const std::string on = "Mafsal " + tam(static_cast<int64_t>(q + 1));
    if (!mafsal_turu_mu(m.tur)) throw HareketHatasi(on + ": bilinmeyen tür '" + m.tur + "'.");
    for (int64_t k : {m.kati_i, m.kati_j})
      if (k < 0 || k > nk)
        throw HareketHatasi(on + ": katı " + tam(k) + " yok (dosyada " + tam(nk) + " katı var; 0 = zemin).");
    if (m.kati_i == m.kati_j) throw HareketHatasi(on + ": iki ucu aynı katı.");
    if (ks.sabit_mi(m.kati_i) && ks.sabit_mi(m.kati_j))
      throw HareketHatasi(on + ": iki ucu da zemin (hareketsiz katı).");
    const double L = v3(m.eksen).norm();
    if (!(L >= 1e-12) || !std::isfinite(L)) throw HareketHatasi(on + ": eksen sıfır.");
  }
  return ks;
}

// The moving solids in ascending order; solids no joint holds stay fixed, with a warning.
void hareketlileri_sirala(const Girdi& g, KatiSirasi& ks, Hazirlik& h) {
  std::set<int64_t> hareketli;
  for (const auto& m : g.mafsallar)
    for (int64_t k : {m.kati_i, m.kati_j})
      if (!ks.sabit_mi(k)) hareketli.insert(k);
  h.hareketli.assign(hareketli.begin(), hareketli.end());
  for (int64_t k = 1; k <= ks.nk; ++k)
    if (!hareketli.count(k) && !ks.zemin.count(k)) ks.bagsiz.push_back(k);
  if (!ks.bagsiz.empty()) {
    std::string s = "Hiçbir mafsala bağlı olmayan katılar hareketsiz (zemin) sayıldı: katı ";
    for (size_t q = 0; q < ks.bagsiz.size(); ++q) s += (q ? ", " : "") + tam(ks.bagsiz[q]);
    h.uyarilar.push_back(s + ".");
  }
  for (size_t q = 0; q < h.hareketli.size(); ++q) ks.sira[h.hareketli[q]] = static_cast<int64_t>(q);
}

// One body per moving solid from its material, with its mass row.
void govdeleri_kur(const Girdi& g, const std::vector<ag::Kati>& katilar, Hazirlik& h) {
  for (int64_t k : h.hareketli) {
    std::string ad = g.malzeme;
    if (g.malzemeler) {
      auto it = g.malzemeler->find(k);
      if (it != g.malzemeler->end()) ad = it->second;
    }
    const malzeme::Malzeme mz = malzeme::bul(ad);
    const KutleOzellikleri ko = kutle_ozellikleri(katilar[k - 1], mz.rho);
    h.govdeler.emplace_back(k, ko.m, ko.c, ko.J);
    KutleSatiri ks;
    ks.kati = k;
    ks.kg = ko.m * 1000.0;
    ks.c = ucluk(ko.c);
    for (int a = 0; a < 3; ++a) ks.J[a] = ucluk(ko.J.row(a).transpose());
    ks.malzeme = mz.ad;
    h.kutleler.push_back(ks);
  }
}

// Joints on body indices, a moving body always as side i, and the solid each reaction acts on.
void mafsallari_hazirla(const Girdi& g, const KatiSirasi& ks, Hazirlik& h) {
  for (const auto& m : g.mafsallar) {
    Indis i = ks.indis(m.kati_i), j = ks.indis(m.kati_j);
    int64_t tepki = m.kati_i;
    if (!i) {
      i = j;
      j.reset();
      tepki = m.kati_j;
    }
    h.ic.push_back(HazirMafsal{m.tur, *i, j, m.nokta, m.eksen});
    h.tepki_katisi.push_back(tepki);
  }
}

void motorlari_hazirla(const Girdi& g, Hazirlik& h) {
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  for (size_t q = 0; q < g.motorlar.size(); ++q) {
    const Motor& mo = g.motorlar[q];
    const std::string on = "Motor " + tam(static_cast<int64_t>(q + 1));
    // A value that is not finite would put NaN into every position of the run.
    for (const auto& [ad, x] : {std::pair<const char*, double>{"değeri", mo.deger},
                                {"hareket süresi", mo.sure.value_or(0.0)}, {"hızlanma payı", mo.ivme_payi}})
      if (!std::isfinite(x)) throw HareketHatasi(on + ": " + ad + " sonlu bir sayı olmalı (" + metin::kayan(x) + ").");
    if (mo.mafsal < 1 || mo.mafsal > nj)
      throw HareketHatasi(on + ": mafsal " + tam(mo.mafsal) + " yok (" + tam(nj) + " mafsal var).");
    const std::string& tur = g.mafsallar[mo.mafsal - 1].tur;
    if (std::find(MOTORLU.begin(), MOTORLU.end(), tur) == MOTORLU.end())
      throw HareketHatasi(on + ": yalnız döner, kayar, silindirik ya da eksende nokta mafsal sürülür (mafsal " +
                          tam(mo.mafsal) + " " + mafsal_adi(tur) + ").");
    const bool dn = mo.donme_mi(tur);
    if ((tur == "kayar" && dn) || ((tur == "doner" || tur == "eksende_nokta") && !dn))
      throw HareketHatasi(on + ": " + mafsal_adi(tur) + " mafsal yalnız " + (tur == "kayar" ? "doğrusal" : "dönerek") +
                          " sürülür.");
    const HazirMafsal& hm = h.ic[mo.mafsal - 1];
    h.motorlar.push_back(HazirMotor{dn ? "doner" : "kayar", hm.i, hm.j, hm.P, hm.z, mo.fonksiyon(dn)});
    h.donme.push_back(dn);
  }
}

void dis_yukleri_hazirla(const Girdi& g, const KatiSirasi& ks, Hazirlik& h) {
  for (const auto& d : g.dis_yukler) {
    const Indis i = ks.indis(d.kati);
    if (!i) throw HareketHatasi("Dış yük katı " + tam(d.kati) + "'e verildi, ama o katı hareketli değil.");
    h.dis.push_back(HazirDisYuk{*i, d.F, d.M, d.nokta ? *d.nokta : ucluk(h.govdeler[*i].c0)});
  }
}

void yaylari_hazirla(const Girdi& g, const KatiSirasi& ks, Hazirlik& h) {
  for (size_t q = 0; q < g.yaylar.size(); ++q) {
    const Yay& y = g.yaylar[q];
    const std::string on = "Yay " + tam(static_cast<int64_t>(q + 1));
    for (int64_t k : {y.kati_i, y.kati_j})
      if (k < 0 || k > ks.nk)
        throw HareketHatasi(on + ": katı " + tam(k) + " yok (dosyada " + tam(ks.nk) + " katı var; 0 = zemin).");
    const Indis i = ks.indis(y.kati_i), j = ks.indis(y.kati_j);
    if (!i && !j) throw HareketHatasi(on + ": iki ucu da zemin (hareketsiz katı).");
    if (!(y.k >= 0.0) || !(y.c >= 0.0)) throw HareketHatasi(on + ": katılık ve sönüm eksi olamaz.");
    const double L = (v3(y.nokta_i) - v3(y.nokta_j)).norm();
    if (!(L >= 1e-9)) throw HareketHatasi(on + ": iki nokta çakışık (yay doğrultusu yok).");
    h.yaylar.push_back(HazirYay{i, y.nokta_i, j, y.nokta_j, y.k, y.c, y.L0 ? *y.L0 : L});
  }
}

// Joint friction and joint dampers; both only on revolute and prismatic joints.
void surtunme_ve_sonum_hazirla(const Girdi& g, Hazirlik& h) {
  for (size_t q = 0; q < g.mafsallar.size(); ++q) {
    const Mafsal& m = g.mafsallar[q];
    const HazirMafsal& hm = h.ic[q];
    const std::string on = "Mafsal " + tam(static_cast<int64_t>(q + 1));
    const bool dk = m.tur == "doner" || m.tur == "kayar";
    const Ucluk z0 = ucluk(v3(m.eksen) / v3(m.eksen).norm());
    if (m.mu != 0.0) {
      if (!dk) {
        h.uyarilar.push_back(on + ": sürtünme yalnız döner ve kayar mafsalda hesaplanır (" + mafsal_adi(m.tur) +
                             " mafsalda yok sayıldı).");
      } else if (m.tur == "doner" && (!m.yaricap || *m.yaricap == 0.0)) {
        throw HareketHatasi(on + ": döner mafsalda sürtünme için pim yarıçapı gerekli (mafsalı silindir yüz seçerek "
                                 "kurun ya da yarıçapı verin).");
      } else if (!(m.mu >= 0.0) || (m.mu_durgun && !(*m.mu_durgun >= m.mu))) {
        throw HareketHatasi(on + ": sürtünme katsayısı eksi olamaz, durgun katsayı (μs " +
                            _sayi(m.mu_durgun.value_or(0.0)) + ") kinetikten (μ " + _sayi(m.mu) +
                            ") küçük olamaz.");
      } else {
        h.surtunme.push_back(HazirSurtunme{static_cast<int64_t>(q), m.tur, hm.i, hm.j, m.nokta, z0, m.mu,
                                           m.yaricap.value_or(0.0), m.mu_durgun.value_or(m.mu)});
      }
    }
    if (m.sonum != 0.0) {
      if (dk)
        h.sonum.push_back(HazirSonum{m.tur, hm.i, hm.j, m.nokta, z0, m.sonum});
      else
        h.uyarilar.push_back(on + ": sönüm yalnız döner ve kayar mafsalda hesaplanır.");
    }
  }
}

void baglari_hazirla(const Girdi& g, Hazirlik& h) {
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  for (size_t q = 0; q < g.baglar.size(); ++q) {
    const Bag& b = g.baglar[q];
    const int64_t n = static_cast<int64_t>(q + 1);
    const std::string on = "Bağ " + tam(n);
    if (!ad_bul(BAG_ADLARI, b.tur))
      throw HareketHatasi(on + ": bilinmeyen tür '" + b.tur + "' (" + anahtarlar(BAG_ADLARI) + ").");
    for (int64_t k : {b.mafsal_a, b.mafsal_b})
      if (k < 1 || k > nj) throw HareketHatasi(on + ": mafsal " + tam(k) + " yok (" + tam(nj) + " mafsal var).");
    const std::string ikinci = (b.tur == "disli" || b.tur == "kayis") ? "doner" : "kayar";
    if (g.mafsallar[b.mafsal_a - 1].tur != "doner" || g.mafsallar[b.mafsal_b - 1].tur != ikinci)
      throw HareketHatasi(on + " (" + bag_adi(b.tur) + "): mafsal " + tam(b.mafsal_a) + " " + mafsal_adi("doner") +
                          ", mafsal " + tam(b.mafsal_b) + " " + mafsal_adi(ikinci) + " olmalı.");
    if (b.tur == "kam" && !b.kam)
      throw HareketHatasi(on + ": kam yasası (strok, çıkış, bekleme, dönüş) gerekli.");
    if (std::find(DIS_KUVVETLI.begin(), DIS_KUVVETLI.end(), b.tur) != DIS_KUVVETLI.end() &&
        !(b.basinc >= BASINC_ARALIGI.first && b.basinc <= BASINC_ARALIGI.second))
      throw HareketHatasi(on + " (" + bag_adi(b.tur) + "): basınç açısı " + metin::kayan(b.basinc) + "° — " +
                          _sayi(BASINC_ARALIGI.first) + "° ile " + _sayi(BASINC_ARALIGI.second) +
                          "° arasında olmalı (yaygın " + _sayi(BASINC_ACISI) + "°; eski dişlilerde 14,5°).");
    HazirBag hb;
    hb.tur = b.tur == "kam" ? "kam" : "oran";
    hb.a = h.ic[b.mafsal_a - 1];
    hb.b = h.ic[b.mafsal_b - 1];
    if (b.tur == "kam")
      hb.kam = kam_yasasi((*b.kam)[0], (*b.kam)[1], (*b.kam)[2], (*b.kam)[3]);
    else
      hb.oran = b.oran;
    if (b.tasiyici && *b.tasiyici != 0) hb.ek = _tasiyici_tanimi(n, b, g, h.ic);
    h.baglar.push_back(std::move(hb));
  }
}

// The fixed solids: the given ground and the solids no joint holds.
void zemini_yaz(const KatiSirasi& ks, Hazirlik& h) {
  std::set<int64_t> zl(ks.zemin.begin(), ks.zemin.end());
  zl.insert(ks.bagsiz.begin(), ks.bagsiz.end());
  h.zemin.assign(zl.begin(), zl.end());
}

}  // namespace

Hazirlik _hazirla(const Girdi& g, const std::vector<ag::Kati>& katilar) {
  Hazirlik h;
  KatiSirasi ks = mafsallari_denetle(g, static_cast<int64_t>(katilar.size()));
  hareketlileri_sirala(g, ks, h);
  govdeleri_kur(g, katilar, h);
  mafsallari_hazirla(g, ks, h);

  // Motors, external loads, springs.
  motorlari_hazirla(g, h);
  dis_yukleri_hazirla(g, ks, h);
  yaylari_hazirla(g, ks, h);

  // Friction, damping, couplings.
  surtunme_ve_sonum_hazirla(g, h);
  baglari_hazirla(g, h);
  zemini_yaz(ks, h);
  return h;
}

// ---------------------------------------------------------------- constraint model
Model::Model(std::vector<Govde>& govdeler, const std::vector<HazirMafsal>& mafsallar,
             const std::vector<HazirMotor>& motorlar, const std::optional<Ucluk>& g_, const std::vector<HazirDisYuk>& dis_,
             const std::vector<HazirBag>& baglar_)
    : G(govdeler), n(static_cast<int64_t>(govdeler.size())), g(g_ ? v3(*g_) : V3::Zero()) {
  for (const auto& m : mafsallar) {
    const int64_t bas = _satir();
    _mafsal_ekle(m.tur, m.i, m.j, m.P, m.z);
    mafsal_satiri.push_back({bas, _satir()});
  }
  for (const auto& mo : motorlar) {
    const int64_t bas = _satir();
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
      p.a = _s(mo.i, mo.P);
      p.b = _s(mo.j, mo.P);
      p.c = z / z.norm();
    }
    ilkel.push_back(std::move(p));
    motor_satiri.push_back({bas, _satir()});
  }
  for (const auto& d : dis_) dis.push_back(Dis{d.i, v3(d.F), v3(d.M), _s(d.i, d.P)});
  baglar = baglar_;
  bag_ref.assign(baglar.size(), {});
}

V3 Model::_s(const Indis& i, const Ucluk& P) const { return i ? V3(v3(P) - G[*i].c0) : v3(P); }

Model::Durum Model::_d(const Indis& i) const {
  if (!i) return {V3::Zero(), M3::Identity(), V3::Zero(), V3::Zero()};
  const Govde& b = G[*i];
  return {b.r, b.R, b.v, b.w};
}

int64_t Model::_satir() const {
  int64_t s = 0;
  for (const auto& p : ilkel) s += p.tur == Ilkel::nokta ? 3 : 1;
  return s;
}

void Model::_mafsal_ekle(const std::string& tur, int64_t i, const Indis& j, const Ucluk& P, const Ucluk& z) {
  const V3 e = v3(z) / v3(z).norm();
  const auto [p1, p2] = dik_ikili(e);
  const V3 si = _s(i, P), sj = _s(j, P);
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
  if (icinde({"sabit", "doner", "kayar", "silindirik"})) {
    ekle(Ilkel::dik1, e, p1);
    ekle(Ilkel::dik1, e, p2);
  }
  if (icinde({"sabit", "kayar"})) ekle(Ilkel::dik1, p1, p2);
  if (icinde({"kayar", "silindirik", "eksende_nokta"})) {
    ekle(Ilkel::dik2, si, sj, p1);
    ekle(Ilkel::dik2, si, sj, p2);
  }
}

Degerlendirme Model::degerlendir(double t) const {
  const int64_t m = _satir();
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
      const V3 ai = a.R * p.a, aj = b.R * p.b;
      d.Phi.segment<3>(k) = a.r + ai - b.r - aj;
      Ji.leftCols<3>() = M3::Identity();
      Ji.rightCols<3>() = -capraz(ai);
      Jj.leftCols<3>() = -M3::Identity();
      Jj.rightCols<3>() = capraz(aj);
      d.gam.segment<3>(k) = -X(a.w, X(a.w, ai)) + X(b.w, X(b.w, aj));
    } else if (p.tur == Ilkel::dik1) {
      const V3 u = b.R * p.b, w = a.R * p.a;
      d.Phi[k] = u.dot(w);
      Ji.block<1, 3>(0, 3) = X(w, u).transpose();
      Jj.block<1, 3>(0, 3) = X(u, w).transpose();
      d.gam[k] = -(X(b.w, X(b.w, u)).dot(w) + 2.0 * X(b.w, u).dot(X(a.w, w)) + u.dot(X(a.w, X(a.w, w))));
    } else if (p.tur == Ilkel::dik2) {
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
      const V3 z = b.R * p.a, f = b.R * p.b, hh = b.R * X(p.a, p.b), gi = a.R * p.b;
      const double th = std::atan2(gi.dot(hh), gi.dot(f));
      const Uclu c = p.yasa(t);
      double r = std::fmod(th - c[0] + PI, 2.0 * PI);
      if (r < 0.0) r += 2.0 * PI;
      d.Phi[k] = r - PI;
      Ji.block<1, 3>(0, 3) = z.transpose();
      Jj.block<1, 3>(0, 3) = -z.transpose();
      d.nu[k] = c[1];
      d.gam[k] = c[2] - X(b.w, z).dot(V3(a.w - b.w));
    }
    d.J.block(k, 6 * p.i, nr, 6) += Ji.topRows(nr);
    if (p.j) d.J.block(k, 6 * *p.j, nr, 6) += Jj.topRows(nr);
    k += nr;
  }
  if (!baglar.empty()) {
    const BagSatirlari bs = _bag_satirlari();
    const int64_t nb = static_cast<int64_t>(bs.Phi.size());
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

KonumSonucu Model::konum(double t, int en_cok) {
  KonumSonucu s;
  for (int k = 0; k < en_cok; ++k) {
    Degerlendirme d = degerlendir(t);
    s.Phi = std::move(d.Phi);
    s.J = std::move(d.J);
    if (!s.Phi.allFinite()) return s;
    if (s.Phi.size() == 0 || s.Phi.cwiseAbs().maxCoeff() < KONUM_TOL) {
      s.k = k;
      return s;
    }
    _guncelle(en_kucuk_kareler(s.J, -s.Phi));
  }
  return s;
}

void Model::_guncelle(const Eigen::VectorXd& dq) {
  for (int64_t i = 0; i < n; ++i) {
    G[i].r = G[i].r + dq.segment<3>(6 * i);
    G[i].R = exp_so3(dq.segment<3>(6 * i + 3)) * G[i].R;
  }
}

// ---------------------------------------------------------------- coupling measures and rows
EklemOlcusu Model::_bag_aci(const HazirMafsal& tanim) const {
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

EklemOlcusu Model::_bag_yol(const HazirMafsal& tanim) const {
  const V3 e = v3(tanim.z) / v3(tanim.z).norm();
  const Durum a = _d(tanim.i), b = _d(tanim.j);
  const V3 ai = a.R * _s(tanim.i, tanim.P), aj = b.R * _s(tanim.j, tanim.P), u = b.R * e;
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

double Model::_sarilmamis(double q, std::optional<double> ref) {
  if (!ref) return q;
  const double k = std::nearbyint((*ref - q) / (2.0 * PI));   // half to even
  return q + 2.0 * PI * k;
}

void Model::bag_kabul() {
  for (size_t k = 0; k < baglar.size(); ++k) {
    const HazirBag& b = baglar[k];
    std::vector<double>& r = bag_ref[k];
    auto ref = [&](size_t q) { return r.size() > q ? std::optional<double>(r[q]) : std::nullopt; };
    if (!b.ek) {
      r = {_sarilmamis(_bag_aci(b.a).q, ref(0))};
    } else {
      r = {_sarilmamis(_bag_aci(b.a).q, ref(0)), _sarilmamis(_bag_aci(b.b).q, ref(1)),
           _sarilmamis(_bag_aci(b.ek->c).q, ref(2))};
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
  const double K = (ek.kb - p * ek.ka) * ek.sc;
  double Phi = 0.0, gam = 0.0;
  Eigen::VectorXd satir = Eigen::VectorXd::Zero(6 * n);
  const std::array<std::pair<const HazirMafsal*, double>, 3> terim{
      {{&a, -p * ek.sa}, {&b, ek.sb}, {&ek.c, -K}}};
  for (size_t q = 0; q < 3; ++q) {
    const EklemOlcusu o = _bag_aci(*terim[q].first);
    const double c = terim[q].second;
    Phi += c * _sarilmamis(o.q, ref(q));
    gam += c * o.gam;
    blok_ekle(satir, o.i, o.Ji, c);
    blok_ekle(satir, o.j, o.Jj, c);
  }
  return {Phi, satir, gam};
}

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
    EklemOlcusu oa = _bag_aci(bg.a);
    oa.q = _sarilmamis(oa.q, ref);
    EklemOlcusu ob;
    if (bg.b.tur == "doner") {
      ob = _bag_aci(bg.b);
      if (ref) ob.q = _sarilmamis(ob.q, bg.oran * *ref);
    } else {
      ob = _bag_yol(bg.b);
    }
    double Phi, ca, gam;
    if (bg.tur == "kam") {
      const Uclu f = bg.kam(oa.q);
      Phi = ob.q - f[0];
      ca = -f[1];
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
  const int64_t m = _satir();
  std::vector<Aralik> a;
  for (size_t k = 0; k < baglar.size(); ++k) a.push_back({m + static_cast<int64_t>(k), m + static_cast<int64_t>(k) + 1});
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

Eigen::MatrixXd _katsayilar(const Eigen::MatrixXd& J, const Aralik& s, const Model& model, int64_t i, const V3& si) {
  const Eigen::MatrixXd Jg = J.block(s.bas, 6 * i, s.boy(), 6);
  const Eigen::MatrixXd CF = -Jg.leftCols(3).transpose();
  const Eigen::MatrixXd CM = -Jg.rightCols(3).transpose() - capraz(model.G[i].R * si) * CF;
  Eigen::MatrixXd C(6, s.boy());
  C << CF, CM;
  return C;
}

std::vector<std::array<bool, 6>> _belirlilik(const Eigen::MatrixXd& J, const std::vector<Aralik>& satirlar,
                                             const Model& model, const std::vector<int64_t>& i_listesi,
                                             const std::vector<V3>& si_listesi) {
  return _belirlilik(J, satirlar, model, i_listesi, si_listesi, sifir_uzayi(J.transpose(), 1e-9));
}

std::vector<std::array<bool, 6>> _belirlilik(const Eigen::MatrixXd& J, const std::vector<Aralik>& satirlar,
                                             const Model& model, const std::vector<int64_t>& i_listesi,
                                             const std::vector<V3>& si_listesi, const Eigen::MatrixXd& N) {
  std::vector<std::array<bool, 6>> tablo(satirlar.size());
  for (auto& s : tablo) s.fill(true);
  if (N.cols() == 0) return tablo;
  for (size_t k = 0; k < satirlar.size(); ++k) {
    const Aralik& s = satirlar[k];
    const Eigen::MatrixXd C = _katsayilar(J, s, model, i_listesi[k], si_listesi[k]);
    const Eigen::MatrixXd Ns = N.middleRows(s.bas, s.boy());
    // A row that is zero in exact arithmetic (the moment about a revolute axis) is left with
    // rounding noise of the lever arms' size (mm): "zero" is measured against the joint's own
    // coefficients, not as an absolute number, so the answer does not hang on the last bits.
    const double sifir = 1e-12 * std::max(1.0, C.norm());
    for (int c = 0; c < 6; ++c) {
      const double nr = C.row(c).norm();
      tablo[k][c] = nr < sifir || (C.row(c) * Ns).norm() < 1e-9 * nr;
    }
  }
  return tablo;
}

std::vector<Gevsetme> gevsetme_onerisi(const std::vector<HazirMafsal>& ic, std::vector<Govde>& govdeler,
                                       const std::vector<HazirMotor>& motorlar,
                                       const std::vector<int64_t>& motor_mafsallari, const std::optional<Ucluk>& g_vek,
                                       const std::vector<HazirBag>& baglar) {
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
        if (s.serbestlik <= serbest0 && s.fazla < fazla && (!en_iyi || s.fazla < std::get<0>(*en_iyi)))
          en_iyi = std::make_tuple(s.fazla, k, deneme[k].tur);
      }
    }
    if (!en_iyi) break;
    const auto& [f, k, yeni] = *en_iyi;
    fazla = f;
    oneriler.push_back({static_cast<int64_t>(k + 1), turler[k].tur, yeni});
    turler[k].tur = yeni;
  }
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
