// Fatigue assessment of steel parts after the simplified FKM tables.
#include "kmq/hesap/yorulma.h"
#include "kmq/hesap/yorulma_ic.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

#include "kmq/ag/kenarlar.h"
#include "kmq/hesap/kayit.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/nokta_agaci.h"

namespace kmq::yorulma {

namespace {

// Stands for "no value": nodes that are not assessed and points that no element holds. Comparisons
// with it are false, which several tests below rely on.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double SONSUZ = std::numeric_limits<double>::infinity();

constexpr int ADAY = 12;               // nearest centroids tried first
constexpr double ICINDE_PAYI = -1e-6;  // smallest barycentric coordinate accepted
// Widens the search radius slightly so that rounding cannot drop the element whose own farthest
// corner sets that radius.
constexpr double YARICAP_CARPANI = 1.000000001;
// The bracket is ln(1e8), about 18.4, wide in logarithms; 64 halvings shrink it to about 1e-18,
// below double precision.
constexpr int YARILAMA = 64;        // bisection steps of Haibach's rule
constexpr double ALT_ARALIK = 1e8;  // the bracket's lower end: divisor 1e8 times smaller

template <class T>
const std::string* tabloda(const std::vector<std::pair<std::string, T>>& tablo, std::string_view a) {
  for (const auto& [k, v] : tablo)
    if (k == a) return &k;
  return nullptr;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool basliyor(std::string_view s, std::string_view on) { return s.substr(0, on.size()) == on; }

}  // namespace

// ================================================================ tables and records

const Grup* grup_kaydi(std::string_view anahtar) {
  for (const auto& [k, g] : GRUPLAR)
    if (k == anahtar) return &g;
  return nullptr;
}

// Empty for an unknown key, which ayar_denetle turns into an error before a run starts. With
// muayene the factor is lower: "yuksek" gives 1.35 instead of 1.5.
std::optional<double> emniyet(std::string_view hasar, bool muayene) {
  if (hasar == "yuksek") return muayene ? 1.35 : 1.5;
  if (hasar == "orta") return muayene ? 1.25 : 1.4;
  if (hasar == "dusuk") return muayene ? 1.2 : 1.3;
  return std::nullopt;
}

const std::string* miner_metni(std::string_view anahtar) {
  for (const auto& [k, v] : MINER)
    if (k == anahtar) return &v;
  return nullptr;
}

const std::string* hasar_adi(std::string_view anahtar) {
  for (const auto& [k, v] : HASAR_ADI)
    if (k == anahtar) return &v;
  return nullptr;
}

// Throws for an unknown hasar key. hesapla calls ayar_denetle first, so the call made during a run
// finds its factor.
double Ayar::j() const {
  const auto e = emniyet(hasar, muayene);
  if (!e) throw AnahtarHatasi(hasar);
  return *e;
}

// A non-empty collective takes precedence over N: blocks of 1000 and 20000 cycles give 21000
// whatever N holds. An empty result means unlimited cycles.
std::optional<double> Ayar::toplam_cevrim() const {
  if (kollektif && !kollektif->empty()) {
    double n = 0.0;
    for (const auto& [p, c] : *kollektif) n += c;
    return n;
  }
  return N;
}

// Rebuilds a node's full record on demand through the builder that hesapla stores. A node without
// an assessment makes the builder throw AnahtarHatasi.
Nokta Sonuc::nokta(int64_t dugum) const {
  if (!kanit_kurucu) throw std::logic_error("Bu yorulma sonucunun düğüm kanıtı yok.");
  return kanit_kurucu(dugum);
}

// Takes the usage outside the excluded regions when there is one, else the overall maximum, and
// lets the convergence value "a1" raise it but not lower it: 0.82 with a1 = 0.91 gives 0.91, with
// a1 = 0.75 it stays 0.82. Without any assessed point the result is NaN.
double Sonuc::karar() const {
  const std::optional<Nokta>& b = en_buyuk_disi ? en_buyuk_disi : en_buyuk;
  const double a = b ? b->a : NaN;
  if (yakinsama && !yakinsama->empty()) {
    if (const json::Deger* a1 = yakinsama->bul("a1"); a1 && a1->sayi_mi()) {
      const double v = a1->sayi();
      return v > a ? v : a;  // a NaN a stays NaN
    }
  }
  return a;
}

// ================================================================ material group

GrupSecimi grup_bul(std::string_view ad, double Rm) {
  static const std::regex civata("^(3\\.6|4\\.6|4\\.8|5\\.6|5\\.8|6\\.8|8\\.8|9\\.8|10\\.9|12\\.9|A[1-5](-[0-9]+)?)$");
  static const std::regex celik("^1\\.[0-9]{4}$");
  static const std::regex paslanmaz("^1\\.4[0-9]{3}$");
  static const std::regex dokme("^[03]\\.[0-9]{4}$");

  // Cuts treatment and variant suffixes so that only the material number is matched: "1.7225+QT"
  // becomes "1.7225". A missing separator leaves the text whole, because substr accepts npos as a
  // length.
  std::string_view kok = ad.substr(0, ad.find('+'));
  kok = kok.substr(0, kok.find('-'));
  const std::string no = metin::strip(kok);
  const std::string adi(ad);

  // Bolt classes are matched on the whole name, since the shortened one has lost its suffix:
  // "A2-70" would be just "A2".
  if (std::regex_match(metin::strip(ad), civata))
    return {std::nullopt, adi +
                              ": cıvata sınıfı — cıvata bağlantısının yorulması kendi kuralıyla "
                              "(VDI 2230) yapılır, bu hesabın kapsamında değil"};
  if (std::regex_match(no, celik)) {
    // The strength limit stands before the choice of subgroup, so it applies to stainless and
    // case-hardening steels as well.
    if (Rm > RM_SINIRI)
      return {std::nullopt, adi + ": çekme dayanımı " + binlik_metni(Rm) + " MPa, yöntemin sınırı (" +
                                binlik_metni(RM_SINIRI) + " MPa) üstünde"};
    // Stainless numbers also fit the general steel pattern, so they must be picked out before the
    // fallback "celik".
    if (std::regex_match(no, paslanmaz)) return {"paslanmaz", std::nullopt};
    for (std::string_view s : SEMENTASYON)
      if (s == no) return {"sementasyon", std::nullopt};
    return {"celik", std::nullopt};
  }
  // The prefixes are tested on the full name because the cut at '-' has already turned "EN
  // AW-6082" into "EN AW".
  if (std::regex_match(no, dokme) || basliyor(ad, "EN AW-") || basliyor(ad, "EN AC-") || basliyor(ad, "EN-GJ"))
    return {std::nullopt, adi +
                              ": dökme demir / alüminyum — katsayıları FKM 7. baskı kitabından "
                              "işlenecek (şimdilik yalnız çelik)"};
  return {std::nullopt, adi +
                            ": bu malzemede yorulma hesabı yapılamaz (yöntem çelik, dökme demir "
                            "ve alüminyum içindir)"};
}

// ================================================================ factors

double destek_sayisi(double G, double Rm, const Grup& g) {
  // Support factor from the relative stress gradient G. The three branches join without a jump: at
  // G = 0.1 both neighbours give 1 + 0.316 us, at G = 1 both give 1 + us. G is capped at 100, so
  // the last branch ends at 1 + 3.16 us. Without a falling stress the factor is 1.
  if (G <= 0.0) return 1.0;
  const double us = std::pow(10.0, -(g.aG + Rm / g.bG));
  if (G <= 0.1) return 1.0 + G * std::pow(10.0, -(g.aG - 0.5 + Rm / g.bG));
  if (G <= 1.0) return 1.0 + std::sqrt(G) * us;
  return 1.0 + std::pow(std::min(G, 100.0), 0.25) * us;
}

double puruzluluk(double Rz, double Rm, const Grup& g) {
  // log10(Rz) is zero at Rz = 1, so the cut-off joins the formula smoothly and smoother surfaces
  // earn no bonus. Example: Rz = 10 and Rm = 5 RmN make both logarithms 1, and the factor is 1 -
  // aR.
  if (Rz <= 1.0) return 1.0;
  return 1.0 - g.aR * std::log10(Rz) * std::log10(2.0 * Rm / g.RmN);
}

double ortalama_katsayisi(double sa, double sm, double M) {
  // Without an amplitude there is no stress ratio to correct, and the divisions by sa below would
  // fail.
  if (sa <= 0.0) return 1.0;
  // The cycle's upper stress is zero or compressive. Leaving here also keeps the divisor of R
  // positive.
  if (sm + sa <= 0.0) return 1.0 / (1.0 - M);
  const double R = (sm - sa) / (sm + sa);
  // The remaining branches meet at R = 0 and R = 0.5. With M = 0.3 the factor is 1 at R = -1,
  // 1/1.3 = 0.769 at R = 0, and 3.3/5.07 = 0.651 from R = 0.5 on, where it stays constant.
  if (R <= 0.0) return 1.0 / (1.0 + M * sm / sa);
  if (R < 0.5) return (3.0 + M) / ((1.0 + M) * (3.0 + M * sm / sa));
  return (3.0 + M) / (3.0 * (1.0 + M) * (1.0 + M));
}

double omur_katsayisi(std::optional<double> N) {
  // No cycle count means unlimited life. Beyond N_D the strength does not fall further, and at N_D
  // the formula below gives 1 too. Fewer cycles raise the factor: N_D / 2^K_EGIM cycles give 2. N
  // must be positive, which ayar_denetle ensures.
  if (!N || *N > N_D) return 1.0;
  return std::pow(N_D / *N, 1.0 / K_EGIM);
}

// ================================================================ load collective

KollektifSonucu kollektif_kullanimi(const Vektor& x, const std::vector<Blok>& bloklar, std::string_view miner,
                                    double D_izin, double Nd, double k) {
  // x holds usages against the endurance strength at full amplitude. The usage sought is the
  // divisor c for which the damage sum of x / c equals D_izin. Example with k = 5, D_izin = 1, one
  // block with ratio 1 and 2 Nd cycles, x = 1.2: D = 2 * 1.2^5 = 4.98 and a = 1.2 * 2^0.2 = 1.378.
  const Eigen::Index m = x.size();
  const size_t b = bloklar.size();
  std::vector<double> p(b), w(b);
  for (size_t j = 0; j < b; ++j) {
    p[j] = bloklar[j].first;
    w[j] = bloklar[j].second / Nd;
  }
  // Slope exponent below the knee point; k = 5 gives 9, so small amplitudes count less than under
  // the "temel" rule, which keeps k throughout.
  const double k2 = 2.0 * k - 1.0;
  const bool temel = miner == "temel";
  // Damage sum of a point whose usage is divided by c. Both powers are 1 at y = 1, so the sum is
  // continuous and falls as c grows, which the bisection needs.
  const auto hasar = [&](double xv, double c) {
    double t = 0.0;
    for (size_t j = 0; j < b; ++j) {
      const double y = p[j] * xv / c;
      const double g = (temel || y >= 1.0) ? std::pow(y, k) : std::pow(y, k2);
      t += g * w[j];
    }
    return t;
  };
  // Divisor in closed form when a single exponent e holds for all blocks: c^e = sum(w (p x)^e) /
  // D_izin.
  const auto saf = [&](double xv, double e) {
    double t = 0.0;
    for (size_t j = 0; j < b; ++j) t += w[j] * std::pow(p[j] * xv, e);
    return std::pow(t / D_izin, 1.0 / e);
  };

  KollektifSonucu s{Vektor::Zero(m), Vektor(m)};
  // Each pass reads and writes entry i alone, so the passes do not depend on each other's order.
  kosut::dongu(m, kosut::ORTA, [&](int64_t i) {
    const double xv = x[i];
    s.D[i] = hasar(xv, 1.0);
    // Zero, negative and NaN usages have no divisor to seek, and their logarithm would break the
    // bracket. The damage sum has already been stored by then.
    if (!(xv > 0.0)) return;
    const double ck = saf(xv, k);
    if (temel) {
      s.a[i] = ck;
      return;
    }
    const double ch = saf(xv, k2);
    // Each block's damage is the smaller of its two powers, so the true sum exceeds neither
    // pure-slope sum, and the divisor sought is at most the smaller of ck and ch. That makes it a
    // valid upper end.
    double ust = std::log(std::min(ck, ch));
    double alt = ust - std::log(ALT_ARALIK);
    // Bisection on the logarithm. Too much damage means the divisor is too small, so the lower end
    // moves up; otherwise the upper end comes down.
    for (int t = 0; t < YARILAMA; ++t) {
      const double orta = 0.5 * (alt + ust);
      if (hasar(xv, std::exp(orta)) > D_izin)
        alt = orta;
      else
        ust = orta;
    }
    s.a[i] = std::exp(0.5 * (alt + ust));
  });
  return s;
}

// Four decimals with trailing zeros removed and a decimal comma: 0.75 becomes "0,75" and 1 becomes
// "1". Zeros are stripped only after a decimal point has been found, so those of a whole number
// stay.
std::string ondalik_metni(double x) {
  std::string s = metin::f(x, 4);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// Rounds to a whole number and groups thousands with points: 1234567 becomes "1.234.567".
// Non-finite values are not grouped.
std::string binlik_metni(double x) {
  if (!std::isfinite(x)) return metin::f(x, 0);
  std::string s = metin::f(std::nearbyint(x), 0);
  const bool eksi = !s.empty() && s[0] == '-';
  std::string rakam = eksi ? s.substr(1) : s;
  // A small negative value such as -0.4 rounds to "-0"; the sign is dropped here.
  if (rakam == "0") return "0";
  std::string t;
  const size_t n = rakam.size();
  for (size_t i = 0; i < n; ++i) {
    // Counts from the right: with seven digits a point goes in before positions 1 and 4.
    if (i > 0 && (n - i) % 3 == 0) t += '.';
    t += rakam[i];
  }
  return (eksi ? "-" : "") + t;
}

// Ratio and cycles per block, for example "1 × 1.000; 0,5 × 20.000".
std::string kollektif_metni(const std::vector<Blok>& bloklar) {
  std::string s;
  for (size_t i = 0; i < bloklar.size(); ++i) {
    if (i > 0) s += "; ";
    s += ondalik_metni(bloklar[i].first) + " × " + binlik_metni(bloklar[i].second);
  }
  return s;
}

// ================================================================ surface nodes

Yuzey yuzey_bilgisi(const Noktalar& dugum, const Tet10& tet10, const Sinir6& sinir, const Maske& gecerli) {
  const Eigen::Index n = dugum.rows();
  Noktalar birikim = Noktalar::Zero(n, 3);
  std::vector<char> yuzeyde(static_cast<size_t>(n), 0);
  for (Eigen::Index t = 0; t < sinir.rows(); ++t) {
    const Nokta3 xa = dugum.row(sinir(t, 0)).transpose();
    // The cross product is twice the triangle's area long, so adding it up weights the node normal
    // by area. Its direction follows the triangle's winding; the triangles must be wound to give
    // outward normals, because the gradient step walks against them.
    const Nokta3 v = (dugum.row(sinir(t, 1)).transpose() - xa).cross(dugum.row(sinir(t, 2)).transpose() - xa);
    // Only the three corners are marked, so mid-side nodes are not assessed as surface nodes.
    for (int c = 0; c < 3; ++c) {
      birikim.row(sinir(t, c)) += v.transpose();
      yuzeyde[static_cast<size_t>(sinir(t, c))] = 1;
    }
  }
  // Sum and count of the mean edge lengths of the elements that have the node as a corner; their
  // quotient is the local mesh size, used as the depth of the gradient step.
  Vektor top = Vektor::Zero(n), say = Vektor::Zero(n);
  static constexpr int CIFT[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  for (Eigen::Index e = 0; e < tet10.rows(); ++e) {
    double kenar = 0.0;
    for (const auto& c : CIFT) kenar += (dugum.row(tet10(e, c[0])) - dugum.row(tet10(e, c[1]))).norm();
    kenar /= 6.0;
    for (int c = 0; c < 4; ++c) {
      top[tet10(e, c)] += kenar;
      say[tet10(e, c)] += 1.0;
    }
  }
  // Filled in ascending node order. Kanit::kur searches the node list by bisection and depends on
  // this order.
  std::vector<int64_t> secilen;
  for (Eigen::Index i = 0; i < n; ++i)
    if (yuzeyde[static_cast<size_t>(i)] && i < gecerli.size() && gecerli[i]) secilen.push_back(i);
  const Eigen::Index m = static_cast<Eigen::Index>(secilen.size());
  Yuzey y{TamVektor(m), Noktalar(m, 3), Vektor(m)};
  for (Eigen::Index i = 0; i < m; ++i) {
    const int64_t d = secilen[static_cast<size_t>(i)];
    y.dugumler[i] = d;
    const Nokta3 v = birikim.row(d).transpose();
    // The floor turns normals that cancel out into a zero vector instead of NaN.
    y.normal.row(i) = (v / std::max(v.norm(), 1e-30)).transpose();
    y.yerel[i] = top[d] / std::max(say[d], 1.0);
  }
  return y;
}

Yuzey yuzey_bilgisi(const hesap::Sonuc& r) { return yuzey_bilgisi(r.ag.dugum, r.ag.tet10, r.ag.sinir, r.gecerli); }

// ================================================================ stress inside the mesh

namespace {

using Merkezler = NoktaKumesi;
using MerkezAgaci = NoktaAgaci;

}  // namespace

// Interpolates the six stress components linearly from the corner nodes of the element that holds
// each point. Mid-side nodes are ignored, both for the geometry and for the stress. A point that
// no element holds keeps its NaN row.
Gerilmeler ic_gerilme(const Noktalar& dugum, const Tet10& tet10, const Gerilmeler& gerilme, const Noktalar& p) {
  const Eigen::Index ne = tet10.rows(), m = p.rows();
  Gerilmeler sonuc = Gerilmeler::Constant(m, 6, NaN);
  if (ne == 0 || m == 0) return sonuc;

  std::vector<Eigen::Matrix3d> Jinv(static_cast<size_t>(ne));
  std::vector<char> tersi_var(static_cast<size_t>(ne), 0);
  Noktalar merkez(ne, 3);
  double en_buyuk_yaricap = 0.0;
  for (Eigen::Index e = 0; e < ne; ++e) {
    const Nokta3 x0 = dugum.row(tet10(e, 0)).transpose();
    Eigen::Matrix3d J;
    for (int c = 0; c < 3; ++c) J.col(c) = dugum.row(tet10(e, c + 1)).transpose() - x0;
    bool tersinir = false;
    // With a threshold of 0 only an exactly singular element is refused by the check; allFinite
    // below catches inverses that overflowed. Such elements are skipped in the search.
    J.computeInverseWithCheck(Jinv[static_cast<size_t>(e)], tersinir, 0.0);
    tersi_var[static_cast<size_t>(e)] = tersinir && Jinv[static_cast<size_t>(e)].allFinite();
    Nokta3 c = Nokta3::Zero();
    for (int k = 0; k < 4; ++k) c += dugum.row(tet10(e, k)).transpose();
    c /= 4.0;
    merkez.row(e) = c.transpose();
    // A tetrahedron is convex, so a point inside it is no farther from the centroid than the
    // farthest corner. The largest such distance therefore bounds the complete search.
    for (int k = 0; k < 4; ++k)
      en_buyuk_yaricap = std::max(en_buyuk_yaricap, (dugum.row(tet10(e, k)).transpose() - c).norm());
  }
  Merkezler kume{&merkez};
  MerkezAgaci agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac.buildIndex();
  // A mesh with fewer elements than ADAY has fewer neighbours to ask for.
  const size_t k = static_cast<size_t>(std::min<Eigen::Index>(ADAY, ne));
  const double yaricap = en_buyuk_yaricap * YARICAP_CARPANI;

  // True and the row written when element e holds point i.
  const auto dene = [&](Eigen::Index i, int64_t e) {
    if (!tersi_var[static_cast<size_t>(e)]) return false;
    const Nokta3 q = p.row(i).transpose();
    const Nokta3 xi = Jinv[static_cast<size_t>(e)] * (q - dugum.row(tet10(e, 0)).transpose());
    // Barycentric coordinates, which add up to 1; the centroid has 0.25 four times. They decide
    // whether the point is inside and then serve as interpolation weights.
    const double lam[4] = {1.0 - xi[0] - xi[1] - xi[2], xi[0], xi[1], xi[2]};
    // The small negative allowance accepts points on a face despite rounding. In the negated form
    // a NaN coordinate is refused too.
    if (!(std::min({lam[0], lam[1], lam[2], lam[3]}) >= ICINDE_PAYI)) return false;
    Eigen::Matrix<double, 1, 6> s = Eigen::Matrix<double, 1, 6>::Zero();
    for (int c = 0; c < 4; ++c) s += lam[c] * gerilme.row(tet10(e, c));
    sonuc.row(i) = s;
    return true;
  };

  // Search buffers reused from point to point, so that the nearest-neighbour search does not
  // allocate for each one.
  struct Tampon {
    std::vector<size_t> idx;
    std::vector<double> d2;
    std::vector<std::pair<size_t, double>> komsu;
  };
  kosut::dongu_yerel(
      m, kosut::ORTA,
      [k] {
        return Tampon{std::vector<size_t>(k), std::vector<double>(k), {}};
      },
      [&](Tampon& t, int64_t i) {
        const double q[3] = {p(i, 0), p(i, 1), p(i, 2)};
        const size_t bulunan = agac.knnSearch(q, k, t.idx.data(), t.d2.data());
        // The nearest centroid need not belong to the element holding the point, especially where
        // element sizes change quickly, so several are tried before the costlier complete search.
        for (size_t j = 0; j < bulunan; ++j)
          if (dene(i, static_cast<int64_t>(t.idx[j]))) return;
        // Complete search: every element whose centroid lies within the largest element radius,
        // in ascending element order.
        t.komsu.clear();
        nanoflann::SearchParams ayar;
        ayar.sorted = false;
        // The tree compares squared distances, hence the squared radius.
        agac.radiusSearch(q, yaricap * yaricap, t.komsu, ayar);
        std::vector<int64_t> adaylar;
        adaylar.reserve(t.komsu.size());
        for (const auto& [e, d] : t.komsu) adaylar.push_back(static_cast<int64_t>(e));
        // With a fixed order, a point on a shared face takes the same element whatever order the
        // tree returned.
        std::sort(adaylar.begin(), adaylar.end());
        for (int64_t e : adaylar)
          if (dene(i, e)) return;
      });
  return sonuc;
}

Gerilmeler ic_gerilme(const hesap::Sonuc& r, const Noktalar& p) {
  return ic_gerilme(r.ag.dugum, r.ag.tet10, r.gerilme, p);
}

// Component order is xx, yy, zz, xy, yz, xz. Shear values enter the symmetric tensor unchanged,
// without halving.
Eigen::Matrix3d gerilme_tensoru(const Eigen::Matrix<double, 1, 6>& s) {
  Eigen::Matrix3d T;
  T << s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2];
  return T;
}

// ================================================================ run

namespace {

// Per computed node the run's values; the evidence builder reads them after the run.
struct Kanit {
  // The vectors from dugum to D run in step, one entry per computed node. idx leads from there to
  // the surface arrays, and kati - 1 to the arrays per solid.
  std::vector<int64_t> dugum;  // computed nodes, ascending
  std::vector<int64_t> idx;    // position in the surface arrays
  std::vector<int64_t> kati;
  std::vector<double> n, KR, KWK, sWK, M, KAK, sBK, a, D;
  bool kollektif = false;
  // Surface arrays.
  Noktalar yer;
  // s1 keeps its sign; sa is an amplitude and not negative.
  Vektor s1, sa, sm, G, yerel;
  double j = 1.0;
  // Per solid (index k - 1).
  std::vector<std::string> malzeme;
  std::vector<double> Rm;
  std::vector<std::string> grup;

  Nokta kur(int64_t d) const {
    const auto it = std::lower_bound(dugum.begin(), dugum.end(), d);
    // lower_bound returns the next larger node when d is absent, so equality has to be tested as
    // well.
    if (it == dugum.end() || *it != d)
      throw AnahtarHatasi("Düğüm " + std::to_string(d) + " için yorulma değeri hesaplanmadı.");
    const size_t h = static_cast<size_t>(it - dugum.begin());
    const Eigen::Index i = idx[h];
    const size_t k = static_cast<size_t>(kati[h] - 1);
    Nokta p;
    p.dugum = d;
    p.yer = yer.row(i).transpose();
    p.kati = kati[h];
    p.malzeme = malzeme[k];
    p.grup = grup[k];
    p.Rm = Rm[k];
    p.s1 = s1[i];
    p.sa = sa[i];
    p.sm = sm[i];
    p.G = G[i];
    p.ds = yerel[i];
    p.n = n[h];
    p.KR = KR[h];
    p.KWK = KWK[h];
    p.sWK = sWK[h];
    p.M = M[h];
    p.KAK = KAK[h];
    // Recovered from sBK = KBK * KAK * sWK. With a collective this gives the equivalent life
    // factor, because kollektifi_uygula has rewritten sBK.
    p.KBK = sBK[h] / (KAK[h] * sWK[h]);
    p.sBK = sBK[h];
    p.j = j;
    p.a = a[h];
    if (kollektif) p.D = D[h];
    return p;
  }
};

std::string birlestir(const std::vector<std::string>& v, const char* ara) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += ara;
    s += v[i];
  }
  return s;
}

void ayar_denetle(const Ayar& ay) {
  // Written as a negation so that NaN is refused too. R = 1 is allowed and means a constant load
  // with zero amplitude.
  if (!(ay.R > -1000000.0 && ay.R <= 1.0))
    throw YorulmaHatasi("Yük oranı R (alt yük / üst yük) 1'den büyük olamaz: üst yük, hesaplanan yüktür.");
  // A cycle count or roughness that is not a number would leave every usage NaN: refused too.
  if (ay.N && !(*ay.N > 0.0)) throw YorulmaHatasi("Çevrim sayısı sıfırdan büyük olmalı.");
  if (ay.N && !std::isfinite(*ay.N))
    throw YorulmaHatasi("Çevrim sayısı sonlu olmalı (sınırsız çevrim için çevrim sayısı verilmez).");
  if (!(ay.Rz > 0.0)) throw YorulmaHatasi("Yüzey pürüzlülüğü Rz sıfırdan büyük olmalı.");
  // Far rougher surfaces make the roughness factor negative, and with it the fatigue strength.
  if (!(ay.Rz <= RZ_EN_COK_UM))
    throw YorulmaHatasi("Yüzey pürüzlülüğü Rz en çok " + metin::sayi(RZ_EN_COK_UM, 0) + " µm olabilir.");
  // The damage rule and the permitted sum are checked only together with a collective, since
  // nothing else in the run uses them.
  if (ay.kollektif) {
    const auto& k = *ay.kollektif;
    if (k.empty()) throw YorulmaHatasi("Yük kollektifinde en az bir blok olmalı.");
    if (k.size() > static_cast<size_t>(KOLLEKTIF_EN_COK))
      throw YorulmaHatasi("Yük kollektifinde en çok " + std::to_string(KOLLEKTIF_EN_COK) + " blok olabilir.");
    for (const auto& [p, n] : k)
      if (!(std::isfinite(p) && p > 0.0 && std::isfinite(n) && n > 0.0))
        throw YorulmaHatasi("Yük kollektifinde genlik oranı ve çevrim sayısı sıfırdan büyük olmalı.");
    if (!miner_metni(ay.miner)) throw YorulmaHatasi("Bilinmeyen hasar toplama kuralı: " + ay.miner);
    if (!(ay.D_izin > 0.0)) throw YorulmaHatasi("İzin verilen hasar toplamı sıfırdan büyük olmalı.");
    // An unbounded sum would pass every collective.
    if (!std::isfinite(ay.D_izin)) throw YorulmaHatasi("İzin verilen hasar toplamı sonlu olmalı.");
  }
  if (!emniyet(ay.hasar, ay.muayene)) throw YorulmaHatasi("Bilinmeyen hasar sonucu: " + ay.hasar);
}

// Materials of the solids and their node ranges.
struct Katilar {
  bool montajda = false;
  // Borrowed from the result, which must outlive this object.
  std::vector<const malzeme::Malzeme*> mzler;
  // Running node offsets with a leading 0: solid k owns the nodes from ofset[k - 1] up to but not
  // including ofset[k], so its number is the count of entries <= the node.
  std::vector<int64_t> ofset;

  // With offsets {0, 100, 250}, node 99 belongs to solid 1 and node 100 to solid 2. Node 250 gives
  // 3, one past the last solid, so callers check the range.
  int64_t kati_dugum(int64_t d) const { return std::upper_bound(ofset.begin(), ofset.end(), d) - ofset.begin(); }
};

// Group per solid (absent: out of scope) and why the solids out of scope are.
struct GrupSecimleri {
  std::map<int64_t, std::optional<std::string>> gruplar;
  std::vector<std::string> nedenler;
};

Katilar katilari_al(const hesap::Sonuc& r, Eigen::Index n) {
  Katilar k;
  k.montajda = static_cast<bool>(r.montaj);
  if (k.montajda) {
    for (const malzeme::Malzeme& m : r.montaj->malzemeler) k.mzler.push_back(&m);
    k.ofset = r.montaj->dugum_ofset;
    // The size test comes first, so front and back are not called on an empty list. Offsets that
    // do not cover the mesh exactly would assign nodes to the wrong material.
    if (k.ofset.size() != k.mzler.size() + 1 || k.ofset.front() != 0 || k.ofset.back() != n)
      throw YorulmaHatasi("Montaj sonucunun katı düğüm aralıkları ağla uyuşmuyor.");
  } else {
    k.mzler = {&r.malzeme};
    k.ofset = {0, static_cast<int64_t>(n)};
  }
  return k;
}

GrupSecimleri gruplari_sec(const Ayar& ay, const Katilar& katilar) {
  GrupSecimleri gs;
  for (size_t i = 0; i < katilar.mzler.size(); ++i) {
    const int64_t k = static_cast<int64_t>(i) + 1;
    std::optional<std::string> secim;
    // A group set by the user bypasses grup_bul, with its name patterns and strength limit. An
    // empty text counts as no choice.
    if (ay.gruplar)
      if (auto it = ay.gruplar->find(k); it != ay.gruplar->end() && !it->second.empty()) secim = it->second;
    if (secim) {
      if (!grup_kaydi(*secim)) throw YorulmaHatasi("Bilinmeyen malzeme grubu: " + *secim);
      gs.gruplar[k] = secim;
      continue;
    }
    GrupSecimi s = grup_bul(katilar.mzler[i]->ad, katilar.mzler[i]->Rm);
    gs.gruplar[k] = s.grup;
    if (s.neden) gs.nedenler.push_back(katilar.montajda ? "katı " + std::to_string(k) + ": " + *s.neden : *s.neden);
  }
  return gs;
}

// YorulmaHatasi when no solid is in scope; else the warnings on scope and cycle count.
std::vector<std::string> kapsam_uyarilari(const Ayar& ay, const GrupSecimleri& gs) {
  std::vector<std::string> uyarilar;
  // One solid in scope is enough to run; the reasons for the others become a warning. With none
  // the same reasons form the error text.
  const bool biri_var =
      std::any_of(gs.gruplar.begin(), gs.gruplar.end(), [](const auto& g) { return g.second.has_value(); });
  if (!biri_var) throw YorulmaHatasi("Yorulma hesabı yapılamadı. " + birlestir(gs.nedenler, "; "));
  if (!gs.nedenler.empty()) uyarilar.push_back("Yorulma hesabı yapılmayan katılar: " + birlestir(gs.nedenler, "; "));
  if (const auto t = ay.toplam_cevrim(); t && *t < N_EN_AZ)
    uyarilar.push_back("Çevrim sayısı " + binlik_metni(*t) +
                       ": yöntem yaklaşık 10.000 çevrimden başlar; daha az çevrimde sonuç güvenilmez "
                       "(düşük çevrimli yorulma).");
  return uyarilar;
}

// Per surface node the principal stress, its gradient into the solid, amplitude and mean stress.
void yuzey_buyukluklerini_yaz(const hesap::Sonuc& r, const Ayar& ay, const Yuzey& yz, Kanit& K) {
  const Eigen::Index m = yz.dugumler.size();
  K.yer.resize(m, 3);
  K.s1.resize(m);
  K.sa.resize(m);
  K.sm.resize(m);
  K.G.resize(m);
  K.yerel = yz.yerel;
  Noktalar ic(m, 3);
  std::vector<Eigen::Vector3d> e1(static_cast<size_t>(m));
  kosut::dongu(m, kosut::ORTA, [&](int64_t i) {
    const int64_t d = yz.dugumler[i];
    K.yer.row(i) = r.ag.dugum.row(d);
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(gerilme_tensoru(r.gerilme.row(d)));
    const Eigen::Vector3d& l = es.eigenvalues();  // ascending
    // Picks the principal stress of largest magnitude and keeps its sign: from -180, 20 and 90 it
    // takes -180. On a tie the smaller, compressive one stays.
    int s = 0;
    for (int c = 1; c < 3; ++c)
      if (std::abs(l[c]) > std::abs(l[s])) s = c;
    K.s1[i] = l[s];
    e1[static_cast<size_t>(i)] = es.eigenvectors().col(s);
    // Sampling point one local mesh size below the surface, against the outward normal.
    ic.row(i) = r.ag.dugum.row(d) - yz.yerel[i] * yz.normal.row(i);
  });
  // All points go in one call because each call builds its inverses and search tree anew.
  const Gerilmeler ic_s = ic_gerilme(r, ic);
  for (Eigen::Index i = 0; i < m; ++i) {
    const Eigen::Vector3d& v = e1[static_cast<size_t>(i)];
    // Normal stress in the surface's principal direction, not the principal stress at depth, so
    // both ends of the gradient refer to the same direction.
    const double si = v.dot(gerilme_tensoru(ic_s.row(i)) * v);
    // Relative drop per length: 200 at the surface and 150 at a depth of 2 give (1 - 0.75) / 2 =
    // 0.125.
    double G = (1.0 - si / K.s1[i]) / yz.yerel[i];
    // A sampling point outside the mesh, a zero surface stress or a stress rising inwards ends up
    // here; G = 0 gives a support factor of 1, so no benefit is claimed.
    if (!std::isfinite(G) || !(G > 0.0)) G = 0.0;
    K.G[i] = G;
    // The computed load is the upper load and R times it the lower. For s1 = 200, R = -1 gives sa
    // = 200 and sm = 0, while R = 0 gives 100 for both.
    K.sa[i] = std::abs(K.s1[i]) * (1.0 - ay.R) / 2.0;
    K.sm[i] = K.s1[i] * (1.0 + ay.R) / 2.0;
  }
}

// The factors and usage at every surface node of a solid in scope; usage per mesh node, NaN elsewhere.
Vektor dugumleri_kanitla(Eigen::Index n, const Ayar& ay, const Katilar& katilar,
                         std::map<int64_t, std::optional<std::string>>& gruplar, const Yuzey& yz, Kanit& K) {
  const auto& mzler = katilar.mzler;
  const Eigen::Index m = yz.dugumler.size();
  Vektor kullanim = Vektor::Constant(n, NaN);
  const bool kol = ay.kollektif.has_value();
  // With a collective the cycles enter through the damage sum, so the life factor stays 1 here;
  // otherwise they would count twice.
  const double KBK = kol ? 1.0 : omur_katsayisi(ay.N);
  K.j = ay.j();
  K.kollektif = kol;
  for (size_t i = 0; i < mzler.size(); ++i) {
    K.malzeme.push_back(mzler[i]->ad);
    K.Rm.push_back(mzler[i]->Rm);
    // gruplari_sec has made an entry for each solid, so the lookup adds none. Solids out of scope
    // get an empty name.
    K.grup.push_back(gruplar[static_cast<int64_t>(i) + 1].value_or(""));
  }
  for (Eigen::Index i = 0; i < m; ++i) {
    const int64_t d = yz.dugumler[i];
    const int64_t k = katilar.kati_dugum(d);
    if (k < 1 || k > static_cast<int64_t>(mzler.size())) continue;
    const std::optional<std::string>& gk = gruplar[k];
    if (!gk) continue;
    // Dereferenced unchecked: user keys were verified in gruplari_sec, and a key returned by
    // grup_bul must have an entry in GRUPLAR.
    const Grup& g = *grup_kaydi(*gk);
    const double Rm = mzler[static_cast<size_t>(k - 1)]->Rm;
    const double ns = destek_sayisi(K.G[i], Rm, g);
    const double KR = puruzluluk(ay.Rz, Rm, g);
    const double KWK = 1.0 / (ns * KR);
    const double sWK = g.fW * Rm / KWK;
    const double M = g.aM * 0.001 * Rm + g.bM;
    const double KAK = ortalama_katsayisi(K.sa[i], K.sm[i], M);
    const double sBK = KBK * KAK * sWK;
    // Example: sWK = 250, KAK = 0.8 and KBK = 1 give sBK = 200; with sa = 100 and j = 1.5 the
    // usage is 0.75.
    const double a = K.j * K.sa[i] / sBK;
    kullanim[d] = a;
    K.dugum.push_back(d);
    K.idx.push_back(i);
    K.kati.push_back(k);
    K.n.push_back(ns);
    K.KR.push_back(KR);
    K.KWK.push_back(KWK);
    K.sWK.push_back(sWK);
    K.M.push_back(M);
    K.KAK.push_back(KAK);
    K.sBK.push_back(sBK);
    K.a.push_back(a);
    // Keeps D in step with the other vectors; kollektifi_uygula overwrites it when there is a
    // collective.
    K.D.push_back(NaN);
  }
  return kullanim;
}

// With a load collective: usage and damage sum of the collective replace the constant-amplitude values.
void kollektifi_uygula(const Ayar& ay, Kanit& K, Vektor& kullanim) {
  if (!ay.kollektif || K.dugum.empty()) return;
  const Eigen::Index h = static_cast<Eigen::Index>(K.dugum.size());
  Vektor x(h);
  // These usages were formed with a life factor of 1, as kollektif_kullanimi expects, so this step
  // must follow dugumleri_kanitla and run once.
  for (Eigen::Index i = 0; i < h; ++i) x[i] = kullanim[K.dugum[static_cast<size_t>(i)]];
  const KollektifSonucu ks = kollektif_kullanimi(x, *ay.kollektif, ay.miner, ay.D_izin);
  for (Eigen::Index i = 0; i < h; ++i) {
    const size_t s = static_cast<size_t>(i);
    // Equivalent life factor, chosen so that a = j * sa / sBK still holds with the new usage: x =
    // 0.6 and a = 0.4 give 1.5. An unloaded node has no finite limit.
    const double es = ks.a[i] > 0.0 ? x[i] / ks.a[i] : SONSUZ;
    K.sBK[s] = es * K.KAK[s] * K.sWK[s];
    K.a[s] = ks.a[i];
    K.D[s] = ks.D[i];
    kullanim[K.dugum[s]] = ks.a[i];
  }
}

// The largest usage overall and outside supports, bonds and haric.
void en_buyukleri_bul(const hesap::Sonuc& r, const Maske* haric, const Kanit& K, const Vektor& kullanim, Sonuc& y) {
  std::optional<int64_t> en, en_disi;
  Maske disi;
  bool disi_hazir = false;
  for (int64_t d : K.dugum) {
    const double a = kullanim[d];
    if (!std::isfinite(a)) continue;
    // The strict comparison keeps the lowest node number when usages are equal.
    if (!en || a > kullanim[*en]) en = d;
    // The mask is fetched once, and only when a finite usage exists to test against it.
    if (!disi_hazir) {
      disi = r.mesnet_disi_maskesi();
      disi_hazir = true;
    }
    // A node beyond the support mask does not count as outside, while one beyond haric counts as
    // not excluded.
    const bool dis = d < disi.size() && disi[d] && !(haric && d < haric->size() && (*haric)[d]);
    if (dis && (!en_disi || a > kullanim[*en_disi])) en_disi = d;
  }
  if (en) y.en_buyuk = K.kur(*en);
  if (en_disi) y.en_buyuk_disi = K.kur(*en_disi);
}

// Warnings on failure and on the damage-sum rule of a load collective.
void sonuc_uyarilari_ekle(const hesap::Sonuc& r, const Ayar& ay, const Sonuc& y, std::vector<std::string>& uyarilar) {
  const bool kol = ay.kollektif.has_value();
  const std::optional<Nokta>& b = y.en_buyuk_disi ? y.en_buyuk_disi : y.en_buyuk;
  // A usage of exactly 1 still passes.
  if (b && b->a > 1.0) {
    std::string s =
        "YORULMA: kullanım oranı " + metin::f(b->a, 2) + " > 1 (" + r.ayrilan_ad() + " dışında) — parça bu yükte ";
    // Done before the ending is appended, whose full stop must remain.
    std::replace(s.begin(), s.end(), '.', ',');
    s += kol ? "yük kollektifine" : (ay.N ? "istenen çevrim sayısına" : "sınırsız çevrime");
    s += " dayanmaz.";
    uyarilar.push_back(std::move(s));
  }
  if (kol)
    uyarilar.push_back("Yük kollektifi: hasar " + *miner_metni(ay.miner) +
                       " ile toplandı, izin verilen hasar toplamı " + ondalik_metni(ay.D_izin) +
                       ". Deneyim 1'den küçük bir izin değeri önerebilir (değer kaynak kitapta; burada "
                       "seçilmedi). Sonuç yaklaşık.");
}

}  // namespace

Sonuc hesapla(const hesap::Sonuc& r, std::shared_ptr<const Ayar> ayar_, const Maske* haric) {
  if (!ayar_) throw std::invalid_argument("Yorulma ayarı verilmedi.");
  const Ayar& ay = *ayar_;
  // Must come before the rest: later steps divide by N and look up keys without checking them
  // again.
  ayar_denetle(ay);
  const Eigen::Index n = r.ag.dugum.rows();
  const Katilar katilar = katilari_al(r, n);
  GrupSecimleri gs = gruplari_sec(ay, katilar);
  std::vector<std::string> uyarilar = kapsam_uyarilari(ay, gs);

  const Yuzey yz = yuzey_bilgisi(r);
  auto kanit = std::make_shared<Kanit>();
  yuzey_buyukluklerini_yaz(r, ay, yz, *kanit);
  Vektor kullanim = dugumleri_kanitla(n, ay, katilar, gs.gruplar, yz, *kanit);
  kollektifi_uygula(ay, *kanit, kullanim);

  Sonuc y;
  // The result takes over ownership of the settings, so the reference ay stays valid for the calls
  // below.
  y.ayar = std::move(ayar_);
  y.gruplar = gs.gruplar;
  // The closure shares ownership of the evidence, so node records can still be built after this
  // function returns and from copies of the result.
  y.kanit_kurucu = [kanit](int64_t d) { return kanit->kur(d); };
  // Runs after the collective has replaced the usages and before kullanim is moved into the
  // result.
  en_buyukleri_bul(r, haric, *kanit, kullanim, y);
  sonuc_uyarilari_ekle(r, ay, y, uyarilar);
  y.kullanim = std::move(kullanim);
  y.uyarilar = std::move(uyarilar);
  return y;
}

// ================================================================ display values

Vektor gosterim_degeri(const Vektor& kullanim, const Tet10& tet10) {
  // Works on a copy; the usages in the result keep their NaN marks.
  Vektor t = kullanim;
  const double en = std::numeric_limits<double>::max();
  for (Eigen::Index i = 0; i < t.size(); ++i) {
    if (std::isnan(t[i]))
      t[i] = 0.0;
    else if (std::isinf(t[i]))
      t[i] = t[i] > 0 ? en : -en;
  }
  // Mid-side nodes take the mean of their edge's two corners. NaN must be gone by now: a corner at
  // 0.4 beside an unassessed one gives 0.2 instead of NaN.
  for (size_t e = 0; e < eleman::KENARLAR.size(); ++e) {
    const auto [a_, b_] = eleman::KENARLAR[e];
    for (Eigen::Index i = 0; i < tet10.rows(); ++i)
      t[tet10(i, 4 + static_cast<Eigen::Index>(e))] = 0.5 * (t[tet10(i, a_)] + t[tet10(i, b_)]);
  }
  return t;
}

Vektor gosterim_degeri(const hesap::Sonuc& r) {
  if (!r.yorulma) throw std::invalid_argument("Sonuçta yorulma değerlendirmesi yok.");
  return gosterim_degeri(r.yorulma->kullanim, r.ag.tet10);
}

}  // namespace kmq::yorulma
