// Records of one structural analysis, their derived values, and the number texts.
#include "kmq/hesap_kayit.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "kmq/montaj/model.h"

namespace kmq::hesap {

namespace {

const char* const TIRE = "\xE2\x80\x94";      // "—"
const char* const EKSI = "\xE2\x88\x92";      // "−" (minus sign)

// Fixed-point text with exactly `basamak` decimals, correctly rounded (ties to even).
std::string sabit_noktali(double x, int basamak) {
  // 340 extra characters cover any finite double: the largest has 309 integer digits, plus a sign
  // and the decimal point.
  std::string tampon(static_cast<size_t>(basamak) + 340, '\0');
  auto r = std::to_chars(tampon.data(), tampon.data() + tampon.size(), x,
                         std::chars_format::fixed, basamak);
  if (r.ec != std::errc()) throw std::invalid_argument("Sayı metne çevrilemedi.");
  // to_chars writes no terminator, so the text ends at r.ptr and the unused zero bytes have to be
  // cut off.
  tampon.resize(static_cast<size_t>(r.ptr - tampon.data()));
  return tampon;
}

}  // namespace

std::string bin_ayrac(double n) {
  if (!std::isfinite(n)) throw std::invalid_argument("Sonlu olmayan sayı binlik ayraçla yazılamaz.");
  double r = std::nearbyint(n);  // ties to even in the default rounding mode
  // Also catches negative zero: -0.4 rounds to -0.0, which would otherwise reach the digit loop;
  // here it gives "0" with no sign.
  if (r == 0.0) return "0";
  std::string rakamlar = sabit_noktali(std::fabs(r), 0);
  std::string s;
  const size_t k = rakamlar.size();
  for (size_t i = 0; i < k; ++i) {
    // A point goes in wherever the digits still to come are a multiple of three. For 12345, k is 5
    // and only i = 2 leaves three digits, giving "12.345"; i > 0 prevents a leading point for 123.
    if (i > 0 && (k - i) % 3 == 0) s += '.';
    s += rakamlar[i];
  }
  return r < 0 ? "-" + s : s;
}

std::string sayi(double x, int basamak) {
  // Tested before basamak, so a NaN or infinite value gives the dash even with a negative number
  // of decimals.
  if (!std::isfinite(x)) return TIRE;
  if (basamak < 0) throw std::invalid_argument("Basamak sayısı negatif olamaz.");
  std::string s = sabit_noktali(x, basamak);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string yuzde(double x, int basamak) {
  // The sign comes from the unrounded ratio and the digits from its absolute value, so -0.0001
  // with one decimal reads "−%0,0". NaN is not below zero and therefore takes "+".
  std::string isaret = x < 0 ? EKSI : "+";
  return isaret + "%" + sayi(std::fabs(100.0 * x), basamak);
}

std::string inceltme_metni(const ag::YuzHedefleri* inceltme) {
  if (inceltme == nullptr || inceltme->empty()) return "yerel inceltme yok";
  double en_ince = std::numeric_limits<double>::infinity();
  bool ilk = true;
  for (const auto& [yuz, h] : *inceltme) {
    // The first target is taken without comparison, so the infinite start value never decides the
    // result.
    if (ilk || h < en_ince) en_ince = h;
    ilk = false;
  }
  return std::to_string(inceltme->size()) + " yüzde yerel inceltme, en ince " + sayi(en_ince, 2) +
         " mm";
}

std::string inceltme_metni(const ag::YuzHedefleri& inceltme) { return inceltme_metni(&inceltme); }

// ---------------------------------------------------------------- derived values of Sonuc

namespace {
// Infinity also suits en_kucuk: a solid without a positive stress cannot set the minimum of an
// assembly.
double oran(double dayanim, double gerilme) {
  // NaN and non-positive stresses give an infinite safety.
  return gerilme > 0.0 ? dayanim / gerilme : std::numeric_limits<double>::infinity();
}
}  // namespace

const ic::Turetilmis& Sonuc::turetilmis() const {
  // The lambda runs inside std::call_once, so it must work on the fields and on t. Calling an
  // accessor such as vm_max() from here would enter the same once_flag again and deadlock.
  return _onbellek.al([this] {
    ic::Turetilmis t;
    const Eigen::Index n = vm.size();
    // Largest stress over the valid nodes, the lowest node on ties.
    bool bulundu = false;
    for (Eigen::Index i = 0; i < n; ++i) {
      // Nodes beyond the end of gecerli count as invalid. bulundu accepts the first valid node
      // even at zero stress; with no valid node, value and node number both stay 0.
      if (i < gecerli.size() && gecerli[i] && (!bulundu || vm[i] > t.vm_max)) {
        t.vm_max = vm[i];
        t.vm_max_dugum = i;
        bulundu = true;
      }
    }
    // Largest displacement over all nodes.
    for (Eigen::Index i = 0; i < u.rows(); ++i) {
      const double d = u.row(i).norm();
      if (i == 0 || d > t.u_max) {
        t.u_max = d;
        t.u_max_dugum = i;
      }
    }
    const double nt = toplam_yuk.norm();
    // Reactions oppose the load, so in equilibrium the sum vanishes. A load of (0, 0, -1000) N
    // with a reaction of (0, 0, 990) N leaves 10 / 1000 = 0.01. A zero load yields 0 instead of a
    // division by zero.
    t.denge_farki = nt > 0.0 ? (tepki + toplam_yuk).norm() / nt : 0.0;
    t.disi = Maske::Constant(n, false);
    for (Eigen::Index i = 0; i < n; ++i)
      t.disi[i] = i < gecerli.size() && gecerli[i] && !(i < sabit_dugum.size() && sabit_dugum[i]);
    if (montaj) {
      // Bond nodes and every node of an element that touches one.
      const Maske& b = montaj->bag_dugum;
      Maske serit = Maske::Constant(n, false);
      for (Eigen::Index i = 0; i < n && i < b.size(); ++i) serit[i] = b[i];
      for (Eigen::Index e = 0; e < ag.tet10.rows(); ++e) {
        bool bagli = false;
        for (int j = 0; j < 10 && !bagli; ++j) {
          const int64_t d = ag.tet10(e, j);
          // Tests the original bond mask b, not serit. Reading serit while it is being filled
          // would let the strip creep on from element to element, depending on their order.
          bagli = d < b.size() && b[d];
        }
        if (bagli)
          for (int j = 0; j < 10; ++j) serit[ag.tet10(e, j)] = true;
      }
      t.disi = t.disi && !serit;
    }
    t.vm_max_disi = std::numeric_limits<double>::quiet_NaN();
    for (Eigen::Index i = 0; i < n; ++i) {
      // The start value is NaN and every comparison with it is false, so the empty optional is
      // what admits the first node.
      if (t.disi[i] && (!t.vm_max_disi_dugum || vm[i] > t.vm_max_disi)) {
        t.vm_max_disi = vm[i];
        t.vm_max_disi_dugum = i;
      }
    }
    if (montaj) {
      const auto& mb = *montaj;
      // The three lists are read in parallel by index; the shortest one bounds the loop.
      const size_t adet = std::min({mb.katilar.size(), mb.aglar.size(), mb.malzemeler.size()});
      for (size_t k = 0; k < adet; ++k) {
        KatiOzeti o;
        o.no = mb.katilar[k].no;
        o.malzeme = mb.malzemeler[k];
        o.eleman = mb.aglar[k].tet10.rows();
        o.kutle_kg = k < mb.kutleler.size() ? mb.kutleler[k] : 0.0;
        // The solid's nodes form the half-open range [a, z) in the assembly numbering. It must lie
        // within vm, because disi is indexed directly below.
        const auto [a, z] = mb.dilim(o.no);
        o.vm_disi = std::numeric_limits<double>::quiet_NaN();
        bool disi_var = false;
        for (int64_t i = a; i < z; ++i) {
          if (i < gecerli.size() && gecerli[i] && vm[i] > o.vm_max) o.vm_max = vm[i];
          // Uses the mask after the bond strip was removed, so this loop has to follow that step.
          if (t.disi[i] && (!disi_var || vm[i] > o.vm_disi)) {
            o.vm_disi = vm[i];
            disi_var = true;
          }
          if (i < u.rows()) o.u_max = std::max(o.u_max, u.row(i).norm());
        }
        o.emniyet_akma = oran(o.malzeme.Re, o.vm_max);
        o.emniyet_kopma = oran(o.malzeme.Rm, o.vm_max);
        o.emniyet_akma_disi = oran(o.malzeme.Re, o.vm_disi);
        t.kati_ozetleri.push_back(std::move(o));
      }
    }
    return t;
  });
}

Maske Sonuc::_disi() const { return turetilmis().disi; }

std::string Sonuc::ayrilan_ad() const { return montaj ? "mesnet ve bağ çevresi" : "mesnet"; }

std::string Sonuc::yuz_metni(const std::vector<int64_t>& yuzler) const {
  if (montaj) return montaj->yuz_metni(yuzler);
  std::string s = "yüz ";
  for (size_t i = 0; i < yuzler.size(); ++i) {
    if (i > 0) s += ", ";
    s += std::to_string(yuzler[i]);
  }
  return s;
}

double Sonuc::vm_max() const { return turetilmis().vm_max; }
int64_t Sonuc::vm_max_dugum() const { return turetilmis().vm_max_dugum; }
// With no valid node this is the place of node 0, so the mesh needs at least one node.
Yer Sonuc::vm_max_yer() const { return ag.dugum.row(vm_max_dugum()).transpose(); }

double Sonuc::vm_max_mesnet_disi() const { return turetilmis().vm_max_disi; }

std::optional<int64_t> Sonuc::vm_max_mesnet_disi_dugum() const { return turetilmis().vm_max_disi_dugum; }

std::optional<Yer> Sonuc::vm_max_mesnet_disi_yer() const {
  auto d = vm_max_mesnet_disi_dugum();
  if (!d) return std::nullopt;
  return Yer(ag.dugum.row(*d).transpose());
}

bool Sonuc::tekil_mesnet() const {
  const double disi = vm_max_mesnet_disi();
  if (std::isnan(disi)) return false;
  // With 200 MPa outside the supports the limit is 1.3 * 200 = 260 MPa: a peak of 300 counts as
  // singular, one of 250 does not.
  return vm_max() > TEKILLIK_ORANI * disi;
}

double Sonuc::u_max() const { return turetilmis().u_max; }
int64_t Sonuc::u_max_dugum() const { return turetilmis().u_max_dugum; }
Yer Sonuc::u_max_yer() const { return ag.dugum.row(u_max_dugum()).transpose(); }

namespace {
// Smallest value of one safety over the solids of an assembly.
template <class F>
double en_kucuk(const std::vector<KatiOzeti>& ozetler, F deger) {
  double m = std::numeric_limits<double>::infinity();
  for (const auto& o : ozetler) m = std::min(m, deger(o));
  return m;
}
}  // namespace

double Sonuc::emniyet_akma() const {
  // The solid with the highest stress need not decide, since yield strengths differ: 355 / 200 =
  // 1.78 in one solid is safer than 235 / 150 = 1.57 in another.
  if (montaj) return en_kucuk(kati_ozetleri(), [](const KatiOzeti& o) { return o.emniyet_akma; });
  return oran(malzeme.Re, vm_max());
}

double Sonuc::emniyet_kopma() const {
  if (montaj) return en_kucuk(kati_ozetleri(), [](const KatiOzeti& o) { return o.emniyet_kopma; });
  return oran(malzeme.Rm, vm_max());
}

double Sonuc::emniyet_akma_disi() const {
  if (montaj) return en_kucuk(kati_ozetleri(), [](const KatiOzeti& o) { return o.emniyet_akma_disi; });
  return oran(malzeme.Re, vm_max_mesnet_disi());
}

// The reference points into this result's cache; assigning another result to this one replaces the
// cache and leaves the reference dangling.
const std::vector<KatiOzeti>& Sonuc::kati_ozetleri() const { return turetilmis().kati_ozetleri; }

bool Sonuc::burkulma_once_akma() const {
  if (!burkulma || burkulma->size() == 0) return false;
  // Both numbers are multiples of the applied load. With a first buckling factor of 4 and a yield
  // safety of 2.5, yielding comes first and the answer is true. An infinite safety gives false.
  return (*burkulma)[0] > emniyet_akma_disi();
}

double Sonuc::denge_farki() const { return turetilmis().denge_farki; }

}  // namespace kmq::hesap
