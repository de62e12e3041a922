// Records of one structural analysis: derived values of the result, the solver information and
// the timings as JSON.
#include "kmq/hesap/kayit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

#include "kmq/montaj/kayit.h"

namespace kmq::hesap {

// ---------------------------------------------------------------- JSON writers

json::Nesne CozumBilgisi::sozluk() const {
  // Entries are appended, so the order of these statements is the key order of the written JSON.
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
  // Each timing is a variant; the visitor turns whichever alternative it holds into a JSON value,
  // so numbers stay numbers and the marker stays a boolean.
  for (const auto& [k, v] : s.ogeler()) n.emplace_back(k, std::visit([](auto x) { return json::Deger(x); }, v));
  return n;
}

// ---------------------------------------------------------------- derived values of Sonuc

namespace {

// Largest value of vm over a node mask, the lowest node on ties; absent when the mask is empty.
std::optional<Eigen::Index> en_buyuk(const Vektor& vm, const Maske& maske) {
  // An index rather than a value is kept so that callers can tell an empty mask from a peak of 0.
  // The mask must be at least as long as vm.
  std::optional<Eigen::Index> en;
  for (Eigen::Index i = 0; i < vm.size(); ++i)
    if (maske[i] && (!en || vm[i] > vm[*en])) en = i;
  return en;
}

// Validity mask brought to the length of vm: a node beyond the end of gecerli counts as not valid,
// so an empty gecerli gives an all-false mask.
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

Maske Sonuc::mesnet_disi_maskesi() const {
  Maske m = gecerli_maske(*this);
  for (Eigen::Index i = 0; i < m.size(); ++i)
    if (i < sabit_dugum.size() && sabit_dugum[i]) m[i] = false;
  // A single solid has no bonds, so its mask is complete here and the cache stays untouched.
  if (!montaj) return m;
  // The bond nodes and every node of an element that holds one: kept from the first call on.
  const Maske& serit = montaj_onbellegi.serit([this] {
    const Maske& b = montaj->bag_dugum;
    const Eigen::Index n = ag.dugum.rows();
    Maske s = Maske::Constant(n, false);
    for (Eigen::Index i = 0; i < n && i < b.size(); ++i) s[i] = b[i];
    // Membership is tested against b, not against the growing s. Testing s would let the strip
    // spread from element to element in mesh order instead of stopping after one layer.
    for (Eigen::Index e = 0; e < ag.tet10.rows(); ++e) {
      bool bagli = false;
      for (int j = 0; j < 10 && !bagli; ++j) {
        const int64_t d = ag.tet10(e, j);
        bagli = d < b.size() && b[d];
      }
      if (bagli)
        for (int j = 0; j < 10; ++j) s[ag.tet10(e, j)] = true;
    }
    return s;
  });
  for (Eigen::Index i = 0; i < m.size(); ++i)
    if (i < serit.size() && serit[i]) m[i] = false;
  return m;
}

std::string Sonuc::ayrilan_ad() const { return montaj ? "mesnet ve bağ çevresi" : "mesnet"; }

// For a single solid, faces {3, 5} give "yüz 3, 5"; an assembly leaves the wording to its own
// record.
std::string Sonuc::yuz_metni(const std::vector<int64_t>& yuzler) const {
  if (montaj) return montaj->yuz_metni(yuzler);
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
// Node 0 is also the answer when no node is valid, so the index alone does not prove that a stress
// exists there.
int64_t Sonuc::vm_max_dugum() const { return en_buyuk(vm, gecerli_maske(*this)).value_or(0); }
Yer Sonuc::vm_max_yer() const { return ag.dugum.row(vm_max_dugum()).transpose(); }

double Sonuc::vm_max_mesnet_disi() const {
  const auto d = vm_max_mesnet_disi_dugum();
  return d ? vm[*d] : std::numeric_limits<double>::quiet_NaN();
}

std::optional<int64_t> Sonuc::vm_max_mesnet_disi_dugum() const {
  const auto d = en_buyuk(vm, mesnet_disi_maskesi());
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
  // NaN means that no node lies outside the supports, so there is nothing to compare the peak
  // with.
  if (std::isnan(disi)) return false;
  // With 190 MPa outside, the limit is 1.3 * 190 = 247 MPa: a peak of 260 counts as singular, one
  // of 240 does not.
  return vm_max() > TEKILLIK_ORANI * disi;
}

// The row check comes first because u_max_dugum returns 0 for an empty u, where row 0 does not
// exist.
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

namespace {
// Smallest value of one safety over the solids of an assembly.
template <class F>
double en_kucuk(const std::vector<KatiOzeti>& ozetler, F deger) {
  // Starting from infinity makes an empty list give an infinite safety.
  double m = std::numeric_limits<double>::infinity();
  for (const auto& o : ozetler) m = std::min(m, deger(o));
  return m;
}
}  // namespace

double Sonuc::emniyet_akma() const {
  // The minimum is taken over safeties, since the most stressed solid need not be the weakest: 200
  // MPa at Re 355 gives 1.78, while 150 MPa at Re 235 gives 1.57 and decides.
  if (montaj) return en_kucuk(kati_ozetleri(), [](const KatiOzeti& o) { return o.emniyet_akma; });
  return oran(malzeme.Re, vm_max());
}

double Sonuc::emniyet_kopma() const {
  if (montaj) return en_kucuk(kati_ozetleri(), [](const KatiOzeti& o) { return o.emniyet_kopma; });
  return oran(malzeme.Rm, vm_max());
}

double Sonuc::emniyet_akma_disi() const {
  if (montaj) return en_kucuk(kati_ozetleri(), [](const KatiOzeti& o) { return o.emniyet_akma_disi; });
  // Without a node outside the supports the stress is NaN, which oran turns into an infinite
  // safety.
  return oran(malzeme.Re, vm_max_mesnet_disi());
}

const std::vector<KatiOzeti>& Sonuc::kati_ozetleri() const {
  // Static, so that the returned reference stays valid after the call.
  static const std::vector<KatiOzeti> bos;
  if (!montaj) return bos;
  // The body runs inside call_once and must not call kati_ozetleri or, for an assembly, the
  // emniyet_ methods, which would re-enter the same flag. The mask call below is fine because the
  // strip has a flag of its own.
  return montaj_onbellegi.ozetler([this] {
    std::vector<KatiOzeti> liste;
    const Maske disi = mesnet_disi_maskesi();
    const auto& mb = *montaj;
    // The shortest of the three lists bounds the loop, as each is indexed by k; a missing mass is
    // tolerated and becomes 0.
    const size_t adet = std::min({mb.katilar.size(), mb.aglar.size(), mb.malzemeler.size()});
    for (size_t k = 0; k < adet; ++k) {
      KatiOzeti o;
      o.no = mb.katilar[k].no;
      o.malzeme = mb.malzemeler[k];
      o.eleman = mb.aglar[k].tet10.rows();
      o.kutle_kg = k < mb.kutleler.size() ? mb.kutleler[k] : 0.0;
      // The solid's nodes are the half-open range a..z of the joint node numbering, which indexes
      // vm, u and the masks alike.
      const auto [a, z] = mb.dilim(o.no);
      o.vm_disi = std::numeric_limits<double>::quiet_NaN();
      // Needed because vm_disi starts as NaN and a comparison with NaN is false: without the flag
      // no stress would ever replace it.
      bool disi_var = false;
      for (int64_t i = a; i < z; ++i) {
        if (i < gecerli.size() && gecerli[i] && vm[i] > o.vm_max) o.vm_max = vm[i];
        if (i < disi.size() && disi[i] && (!disi_var || vm[i] > o.vm_disi)) {
          o.vm_disi = vm[i];
          disi_var = true;
        }
        // Displacement counts at every node of the solid, also where no stress is valid.
        if (i < u.rows()) o.u_max = std::max(o.u_max, u.row(i).norm());
      }
      o.emniyet_akma = oran(o.malzeme.Re, o.vm_max);
      o.emniyet_kopma = oran(o.malzeme.Rm, o.vm_max);
      o.emniyet_akma_disi = oran(o.malzeme.Re, o.vm_disi);
      liste.push_back(std::move(o));
    }
    return liste;
  });
}

bool Sonuc::burkulma_once_akma() const {
  if (!burkulma || burkulma->size() == 0) return false;
  // Only the first factor is compared, so the lowest must come first. A factor of 4 against a
  // yield safety of 2.5 gives true: yield is reached at the smaller load.
  return (*burkulma)[0] > emniyet_akma_disi();
}

double Sonuc::denge_farki() const {
  const double nt = toplam_yuk.norm();
  // Reaction and load cancel in equilibrium, so their sum is the error. A load of -1000 N with a
  // reaction of 999.99 N gives 0.01 / 1000 = 1e-5, above DENGE_SINIRI. A zero total load gives 0
  // whatever the reaction is.
  return nt > 0.0 ? (tepki + toplam_yuk).norm() / nt : 0.0;
}

}  // namespace kmq::hesap
