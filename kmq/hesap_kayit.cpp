// Records of one structural analysis: derived values of the result, the solver information and
// the timings as JSON.
#include "kmq/hesap_kayit.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

namespace kmq::hesap {

// ---------------------------------------------------------------- JSON writers

json::Nesne CozumBilgisi::sozluk() const {
  json::Nesne n;
  n.emplace_back("serbest_sd", serbest_sd);
  if (notu) n.emplace_back("not", *notu);
  n.emplace_back("yontem", yontem);
  if (bellek_MB) n.emplace_back("bellek_MB", *bellek_MB);
  n.emplace_back("kurma_s", kurma_s);
  n.emplace_back("cozum_s", cozum_s);
  n.emplace_back("yineleme", yineleme);
  n.emplace_back("goreli_artik", goreli_artik);
  if (burkulma_ic_cozum) n.emplace_back("burkulma_ic_cozum", *burkulma_ic_cozum);
  if (frekans_ic_cozum) n.emplace_back("frekans_ic_cozum", *frekans_ic_cozum);
  return n;
}

json::Nesne sozluk(const Sureler& s) {
  json::Nesne n;
  for (const auto& [k, v] : s.ogeler())
    n.emplace_back(k, std::visit([](auto x) { return json::Deger(x); }, v));
  return n;
}

// ---------------------------------------------------------------- derived values of Sonuc

namespace {

// The assembly record's own services (bond strip, per-solid summaries, face texts) are not
// part of this build yet.
[[noreturn]] void montaj_yok() {
  throw std::runtime_error(
      "Montaj sonucunun bu değeri hesaplanamıyor: montaj (çok katılı) hesabı bu sürümde yok.");
}

// Largest value of vm over a node mask, the lowest node on ties; absent when the mask is empty.
std::optional<Eigen::Index> en_buyuk(const Vektor& vm, const Maske& maske) {
  std::optional<Eigen::Index> en;
  for (Eigen::Index i = 0; i < vm.size(); ++i)
    if (maske[i] && (!en || vm[i] > vm[*en])) en = i;
  return en;
}

Maske gecerli_maske(const Sonuc& r) {
  const Eigen::Index n = r.vm.size();
  Maske m = Maske::Constant(n, false);
  for (Eigen::Index i = 0; i < n; ++i) m[i] = i < r.gecerli.size() && r.gecerli[i];
  return m;
}

double oran(double dayanim, double gerilme) {
  // NaN and non-positive stresses give an infinite safety.
  return gerilme > 0.0 ? dayanim / gerilme : std::numeric_limits<double>::infinity();
}

}  // namespace

Maske Sonuc::_disi() const {
  if (montaj) montaj_yok();
  Maske m = gecerli_maske(*this);
  for (Eigen::Index i = 0; i < m.size(); ++i)
    if (i < sabit_dugum.size() && sabit_dugum[i]) m[i] = false;
  return m;
}

std::string Sonuc::ayrilan_ad() const { return montaj ? "mesnet ve bağ çevresi" : "mesnet"; }

std::string Sonuc::yuz_metni(const std::vector<int64_t>& yuzler) const {
  if (montaj) montaj_yok();
  std::string s = "yüz ";
  for (size_t i = 0; i < yuzler.size(); ++i) {
    if (i > 0) s += ", ";
    s += metin::tam(yuzler[i]);
  }
  return s;
}

double Sonuc::vm_max() const {
  const auto d = en_buyuk(vm, gecerli_maske(*this));
  return d ? vm[*d] : 0.0;
}
int64_t Sonuc::vm_max_dugum() const { return en_buyuk(vm, gecerli_maske(*this)).value_or(0); }
Yer Sonuc::vm_max_yer() const { return ag.dugum.row(vm_max_dugum()).transpose(); }

double Sonuc::vm_max_mesnet_disi() const {
  const auto d = vm_max_mesnet_disi_dugum();
  return d ? vm[*d] : std::numeric_limits<double>::quiet_NaN();
}

std::optional<int64_t> Sonuc::vm_max_mesnet_disi_dugum() const {
  const auto d = en_buyuk(vm, _disi());
  if (!d) return std::nullopt;
  return static_cast<int64_t>(*d);
}

std::optional<Yer> Sonuc::vm_max_mesnet_disi_yer() const {
  auto d = vm_max_mesnet_disi_dugum();
  if (!d) return std::nullopt;
  return Yer(ag.dugum.row(*d).transpose());
}

bool Sonuc::tekil_mesnet() const {
  const double disi = vm_max_mesnet_disi();
  if (std::isnan(disi)) return false;
  return vm_max() > TEKILLIK_ORANI * disi;
}

double Sonuc::u_max() const { return u.rows() > 0 ? u.row(u_max_dugum()).norm() : 0.0; }

int64_t Sonuc::u_max_dugum() const {
  // Largest displacement length over all nodes, the lowest node on ties.
  Eigen::Index en = 0;
  double deger = 0.0;
  for (Eigen::Index i = 0; i < u.rows(); ++i) {
    const double d = u.row(i).norm();
    if (i == 0 || d > deger) {
      deger = d;
      en = i;
    }
  }
  return en;
}
Yer Sonuc::u_max_yer() const { return ag.dugum.row(u_max_dugum()).transpose(); }

double Sonuc::emniyet_akma() const {
  if (montaj) montaj_yok();
  return oran(malzeme.Re, vm_max());
}

double Sonuc::emniyet_kopma() const {
  if (montaj) montaj_yok();
  return oran(malzeme.Rm, vm_max());
}

double Sonuc::emniyet_akma_disi() const {
  if (montaj) montaj_yok();
  return oran(malzeme.Re, vm_max_mesnet_disi());
}

bool Sonuc::burkulma_once_akma() const {
  if (!burkulma || burkulma->size() == 0) return false;
  return (*burkulma)[0] > emniyet_akma_disi();
}

double Sonuc::denge_farki() const {
  const double nt = toplam_yuk.norm();
  return nt > 0.0 ? (tepki + toplam_yuk).norm() / nt : 0.0;
}

}  // namespace kmq::hesap
