// Equation solvers: reduction, inverse operator (PARDISO, SuperLU, SA-AMG + CG),
// static solution, natural frequencies and buckling factors (ARPACK).
#include "kmq/cozum/cozucu.h"

#include <omp.h>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/QR>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>

#include "kmq/cozum/cok_izgara.h"
#include "kmq/cozum/cozucu_ic.h"
#include "kmq/cozum/komut_seti.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"

extern "C" {
void dsaupd_(int* ido, const char* bmat, const int* n, const char* which, const int* nev, const double* tol,
             double* resid, const int* ncv, double* v, const int* ldv, int* iparam, int* ipntr, double* workd,
             double* workl, const int* lworkl, int* info, std::size_t bmat_len, std::size_t which_len);
void dseupd_(const int* rvec, const char* howmny, int* select, double* d, double* z, const int* ldz,
             const double* sigma, const char* bmat, const int* n, const char* which, const int* nev, const double* tol,
             double* resid, const int* ncv, double* v, const int* ldv, int* iparam, int* ipntr, double* workd,
             double* workl, const int* lworkl, int* info, std::size_t howmny_len, std::size_t bmat_len,
             std::size_t which_len);
}

namespace kmq::cozucu {

using namespace ortak;

namespace {

const char* const YAKINSAMADI =
    "Yinelemeli çözüm yakınsamadı (model yeterince tutulmamış olabilir: mesnetleri denetleyin).";
const char* const AYRISTIRILAMADI =
    "Rijitlik matrisi ayrıştırılamadı (model yeterince tutulmamış ya da eleman bozuk olabilir: "
    "mesnetleri denetleyin). Ayrıntı: ";

double saat() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// y = A x, rows in parallel.
void carp_vektor(const Seyrek& A, const double* x, double* y) {
  satirlar(A, A.valuePtr(), x, [y](int64_t i, double s) { y[i] = s; });
}

Vektor carp_vektor(const Seyrek& A, const Vektor& x) {
  Vektor y(A.rows());
  carp_vektor(A, x.data(), y.data());
  return y;
}

}  // namespace

// ============================================================ reduction, modes
namespace {
// Free dofs (ascending) and, per dof, its number among them (-1 when fixed).
TamVektor serbest_bul(const Seyrek& K, const Maske& sabit_sd, std::vector<int>& yeni) {
  const Eigen::Index n = sabit_sd.size();
  if (K.rows() != n || K.cols() != n)
    throw std::invalid_argument("rijitlik matrisi ile sabit serbestlik maskesinin boyu uyuşmuyor");
  yeni.assign(static_cast<std::size_t>(n), -1);
  std::vector<int64_t> serbest;
  serbest.reserve(static_cast<std::size_t>(n));
  for (Eigen::Index i = 0; i < n; ++i)
    if (!sabit_sd[i]) {
      yeni[i] = static_cast<int>(serbest.size());
      serbest.push_back(i);
    }
  if (static_cast<Eigen::Index>(serbest.size()) == n)
    throw CozumHatasi("Hiç mesnet yok: parça boşlukta serbest, statik çözüm yapılamaz.");
  return Eigen::Map<const TamVektor>(serbest.data(), static_cast<Eigen::Index>(serbest.size()));
}

// Row satir[r] of K as row r, with column c of K as column sutun[c] (left out where -1); ust:
// only the upper triangle with the diagonal; sirala: sort each row (needed when sutun does not
// keep the order of the columns).
template <class Satirlar>
Seyrek kisitla(const Seyrek& K, const Satirlar& satir, const std::vector<int>& sutun, bool ust, bool sirala = false) {
  const int m = static_cast<int>(satir.size());
  Seyrek Kf;
  Kf.resize(m, m);
  int* bas = Kf.outerIndexPtr();
  bas[0] = 0;
  const auto al = [&](int64_t r, int c) { return c >= 0 && (!ust || c >= r); };
  const int64_t en_az = K.nonZeros() > 1000000 ? 1 : kosut::SIRALI;
  kosut::dongu(
      m, en_az,
      [&](int64_t r) {
        int k = 0;
        for (Seyrek::InnerIterator it(K, satir[r]); it; ++it)
          if (al(r, sutun[it.col()])) ++k;
        bas[r + 1] = k;
      },
      1024);
  for (int r = 0; r < m; ++r) bas[r + 1] += bas[r];
  Kf.resizeNonZeros(bas[m]);
  int* sut = Kf.innerIndexPtr();
  double* deg = Kf.valuePtr();
  kosut::dongu_yerel(
      m, en_az, [] { return std::vector<std::pair<int, double>>(); },
      [&](std::vector<std::pair<int, double>>& t, int64_t r) {
        t.clear();
        for (Seyrek::InnerIterator it(K, satir[r]); it; ++it)
          if (al(r, sutun[it.col()])) t.emplace_back(sutun[it.col()], it.value());
        if (sirala) std::sort(t.begin(), t.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        int k = bas[r];
        for (const auto& [c, v] : t) {
          sut[k] = c;
          deg[k] = v;
          ++k;
        }
      },
      1024);
  return Kf;
}
}  // namespace

Indirgenmis indirge(const Seyrek& K, const Maske& sabit_sd) {
  std::vector<int> yeni;
  Indirgenmis s;
  s.serbest = serbest_bul(K, sabit_sd, yeni);
  s.Kf = kisitla(K, s.serbest, yeni, false);
  return s;
}

Eigen::MatrixXd rijit_kipler(const Noktalar& dugum) {
  const Eigen::Index m = dugum.rows();
  Eigen::MatrixXd B = Eigen::MatrixXd::Zero(3 * m, 6);
  if (m == 0) return B;
  const Eigen::RowVector3d orta = dugum.colwise().mean();
  for (Eigen::Index i = 0; i < m; ++i) {
    const double x = dugum(i, 0) - orta[0], y = dugum(i, 1) - orta[1], z = dugum(i, 2) - orta[2];
    B(3 * i, 0) = 1.0;
    B(3 * i + 1, 1) = 1.0;
    B(3 * i + 2, 2) = 1.0;
    B(3 * i, 3) = -y;
    B(3 * i + 1, 3) = x;
    B(3 * i + 1, 4) = -z;
    B(3 * i + 2, 4) = y;
    B(3 * i, 5) = z;
    B(3 * i + 2, 5) = -x;
  }
  return B;
}

namespace {
// Spreads the low 21 bits of v to every third bit.
uint64_t ucte_bir(uint32_t v) {
  uint64_t x = v & 0x1fffffu;
  x = (x | x << 32) & 0x1f00000000ffffULL;
  x = (x | x << 16) & 0x1f0000ff0000ffULL;
  x = (x | x << 8) & 0x100f00f00f00f00fULL;
  x = (x | x << 4) & 0x10c30c30c30c30c3ULL;
  x = (x | x << 2) & 0x1249249249249249ULL;
  return x;
}

// The nodes in the order of a Z-order curve through their bounding box (k-th: sira[k]). The
// mesher numbers the midside nodes apart from the corners, so in its order a product with the
// matrix reads the vector from all over; in this order from nearby.
std::vector<int> egri_sirasi(const Noktalar& xyz) {
  const Eigen::Index m = xyz.rows();
  std::vector<std::pair<uint64_t, int>> a(static_cast<std::size_t>(m));
  if (m == 0) return {};
  const Eigen::RowVector3d alt = xyz.colwise().minCoeff(), ust = xyz.colwise().maxCoeff();
  for (Eigen::Index i = 0; i < m; ++i) {
    uint64_t k = 0;
    for (int j = 0; j < 3; ++j) {
      const double w = ust[j] > alt[j] ? (xyz(i, j) - alt[j]) / (ust[j] - alt[j]) : 0.0;
      const double c = !(w > 0.0) ? 0.0 : (w > 1.0 ? 1.0 : w);
      k |= ucte_bir(static_cast<uint32_t>(c * 2097151.0)) << j;
    }
    a[static_cast<std::size_t>(i)] = {k, static_cast<int>(i)};
  }
  std::sort(a.begin(), a.end());
  std::vector<int> sira(static_cast<std::size_t>(m));
  for (std::size_t k = 0; k < a.size(); ++k) sira[k] = a[k].second;
  return sira;
}

}  // namespace

namespace {

// The solid and the bond of each node of the hierarchy (free node sira[k] at place k; free node q
// is the node of free dof serbest[3 q]); b describes the nodes of a system of n nodes.
DugumBolgeleri bolgeler(const Baglilik& b, int64_t n, const TamVektor& serbest, const std::vector<int>& sira) {
  DugumBolgeleri r;
  const auto& kb = b.kati_bas;
  const auto disarida = [&] {
    for (const int q : sira)
      if (const int64_t d = serbest[3 * static_cast<Eigen::Index>(q)] / 3; d < 0 || d >= n) return true;
    return false;
  };
  if ((!kb.empty() && (kb.front() != 0 || kb.back() != n || !std::is_sorted(kb.begin(), kb.end()))) ||
      (b.bag_dugum.size() > 0 && b.bag_dugum.size() != n) || disarida())
    throw std::invalid_argument("katı ve bağ bilgisi düğüm sayısıyla uyuşmuyor");
  const bool katilar = kb.size() > 2, baglar = b.bag_dugum.size() > 0;
  if (katilar) r.kati.resize(sira.size());
  if (baglar) r.bagli.resize(sira.size());
  for (std::size_t k = 0; k < sira.size(); ++k) {
    const int64_t d = serbest[3 * static_cast<Eigen::Index>(sira[k])] / 3;
    if (katilar) {
      const auto it = std::upper_bound(kb.begin(), kb.end(), d);
      r.kati[k] = static_cast<int>(std::clamp<std::ptrdiff_t>(it - kb.begin() - 1, 0, std::ssize(kb) - 2));
    }
    if (baglar) r.bagli[k] = b.bag_dugum[d];
  }
  return r;
}

// The least share of the bonds' slave nodes the hierarchy takes out, or it takes out none.
constexpr double ELEME_PAYI = 0.5;

// The tied slave nodes among the hierarchy's nodes (free node sira[k] at place k) to be taken out,
// each with its masters' kept places and weights (a master held fixed left out). A slave whose
// masters include slaves takes their rows in turn; one left in a loop of them is kept. Empty when
// fewer than ELEME_PAYI of the bonds' slave nodes can go.
std::optional<KoleEleme> kole_eleme(const KoleAra& ara, int64_t n, const TamVektor& serbest,
                                    const std::vector<int>& sira, const Noktalar& sirali) {
  const int m = static_cast<int>(sira.size());
  const auto Z = [](auto i) { return static_cast<std::size_t>(i); };
  std::vector<int> yer(Z(n), -1);
  for (int k = 0; k < m; ++k) yer[Z(serbest[3 * static_cast<Eigen::Index>(sira[Z(k)])] / 3)] = k;
  using Satir = std::vector<std::pair<int, double>>;
  std::vector<int> hangi(Z(m), -1);
  std::vector<int> kole;
  std::vector<Satir> satir;
  for (std::size_t i = 0; i < ara.size(); ++i) {
    const int64_t d = ara.kole[i];
    if (d < 0 || d >= n) continue;
    const int k = yer[Z(d)];
    if (k < 0 || hangi[Z(k)] >= 0) continue;
    Satir s;
    for (int64_t j = ara.bas[i]; j < ara.bas[i + 1]; ++j)
      if (const int64_t a = ara.ana[Z(j)]; a >= 0 && a < n)
        if (const int q = yer[Z(a)]; q >= 0 && q != k) s.emplace_back(q, ara.N[Z(j)]);
    hangi[Z(k)] = static_cast<int>(satir.size());
    kole.push_back(k);
    satir.push_back(std::move(s));
  }
  const auto kolede = [&](const Satir& s) {
    return std::any_of(s.begin(), s.end(), [&](const auto& e) { return hangi[Z(e.first)] >= 0; });
  };
  // a row grown past UZUN_SATIR entries keeps its node (the coarse matrix would fill in there)
  constexpr std::size_t UZUN_SATIR = 40;
  for (int tur = 0; tur < 4; ++tur) {
    bool degisti = false;
    for (auto& s : satir) {
      if (!kolede(s) || s.size() > UZUN_SATIR) continue;
      Satir y;
      for (const auto& [q, w] : s)
        if (const int h = hangi[Z(q)]; h >= 0)
          for (const auto& [q2, w2] : satir[Z(h)]) y.emplace_back(q2, w * w2);
        else
          y.emplace_back(q, w);
      std::sort(y.begin(), y.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::size_t o = 0;
      for (std::size_t q = 0; q < y.size(); ++q)
        if (o > 0 && y[o - 1].first == y[q].first)
          y[o - 1].second += y[q].second;
        else
          y[o++] = y[q];
      y.resize(o);
      s.swap(y);
      degisti = true;
    }
    if (!degisti) break;
  }
  std::vector<char> kalir(kole.size(), 0);
  for (std::size_t i = 0; i < kole.size(); ++i)
    kalir[i] = kolede(satir[i]) || satir[i].empty() || satir[i].size() > UZUN_SATIR;
  const auto cikan = static_cast<double>(std::count(kalir.begin(), kalir.end(), 0));
  if (cikan == 0.0 || cikan < ELEME_PAYI * static_cast<double>(ara.aday)) return std::nullopt;
  KoleEleme e;
  e.yeni1.assign(Z(m), -1);
  {
    std::vector<char> cikar(Z(m), 0);
    for (std::size_t i = 0; i < kole.size(); ++i) cikar[Z(kole[i])] = !kalir[i];
    int n1 = 0;
    for (int k = 0; k < m; ++k)
      if (!cikar[Z(k)]) e.yeni1[Z(k)] = n1++;
  }
  e.bas.push_back(0);
  for (std::size_t i = 0; i < kole.size(); ++i) {
    if (kalir[i]) continue;
    Satir& s = satir[i];
    std::sort(s.begin(), s.end());
    e.kole.push_back(kole[i]);
    for (std::size_t q = 0; q < s.size(); ++q) {
      if (!e.ana.empty() && Z(e.bas.back()) < e.ana.size() && e.ana.back() == e.yeni1[Z(s[q].first)]) {
        e.N.back() += s[q].second;
        continue;
      }
      e.ana.push_back(e.yeni1[Z(s[q].first)]);
      e.N.push_back(s[q].second);
    }
    e.bas.push_back(static_cast<int>(e.ana.size()));
  }
  if (e.kole.empty()) return std::nullopt;
  const int n1 = m - static_cast<int>(e.kole.size());
  Noktalar x1(n1, 3);
  for (int k = 0; k < m; ++k)
    if (const int j = e.yeni1[Z(k)]; j >= 0) x1.row(j) = sirali.row(k);
  e.B1 = rijit_kipler(x1);
  return e;
}
}  // namespace

// ============================================================ inverse operator
struct Ters::SuperLU : SeyrekLU {
  using SeyrekLU::SeyrekLU;
};

// A trial's outcome: PARDISO keeps the factor, or its reason goes to the record.
void Ters::pardiso_sonucu(pardiso::Deneme d, const Seyrek* Kf, const Noktalar& xyz, Seyrek* devral,
                          const Kisitli* kaynak, const Baglilik* baglilik, const TamVektor* serbest,
                          int64_t dugum_sayisi) {
  if (d.nesne) {
    pd_ = std::move(d.nesne);
    bilgi_.koy("yontem", std::string(YONTEM_PARDISO));
    bilgi_.koy("bellek_MB", static_cast<int64_t>(std::nearbyint(pd_->bilgi().sayi("bellek_MB"))));
    return;
  }
  if (!d.neden.empty() && !ayar_.pardiso_kapali) bilgi_.koy("not", d.neden);
  if (n_ <= ayar_.dogrudan_sinir) {
    if (kaynak) {
      Seyrek t = kisitla(kaynak->K, kaynak->serbest, kaynak->yeni, false);
      bosalt(kaynak->K);
      devral->swap(t);
      Kf = devral;
    }
    try {
      lu_ = std::make_unique<SuperLU>(*Kf);
    } catch (const std::runtime_error&) {
      std::throw_with_nested(CozumHatasi(TEKIL));
    }
    bilgi_.koy("yontem", std::string(YONTEM_SUPERLU));
    return;
  }
  if (xyz.rows() * 3 != n_) throw std::invalid_argument("serbest düğüm sayısı matrisin boyuyla uyuşmuyor");
  // The hierarchy works on the unknowns in the order of a curve through the nodes and keeps
  // the matrix itself (the caller's products then go through this operator). A matrix handed
  // over is freed once reordered.
  const std::vector<int> sira = egri_sirasi(xyz);
  sd_eski_.resize(static_cast<std::size_t>(n_));
  std::vector<int> yeni(static_cast<std::size_t>(n_));
  Noktalar sirali(xyz.rows(), 3);
  for (std::size_t k = 0; k < sira.size(); ++k) {
    sirali.row(static_cast<Eigen::Index>(k)) = xyz.row(sira[k]);
    for (int c = 0; c < 3; ++c) {
      sd_eski_[3 * k + c] = 3 * sira[k] + c;
      yeni[static_cast<std::size_t>(3 * sira[k] + c)] = static_cast<int>(3 * k + c);
    }
  }
  // Tied slave nodes go out of the hierarchy only where most of them can: one left in keeps its
  // penalty couplings in the coarse matrix. The screw-held plate takes out 88 % of them (87 -> 63-69
  // CG iterations), the DIN rail mount 24 % (119 -> 185-189 had they gone).
  std::optional<KoleEleme> eleme;
  if (baglilik && serbest && baglilik->ara.size() > 0)
    eleme = kole_eleme(baglilik->ara, dugum_sayisi, *serbest, sira, sirali);
  // The halves by node blocks straight from K (rows of the free unknowns, fixed columns left
  // out) or from Kf.
  YariBlok Ab;
  if (kaynak) {
    std::vector<int> satir(static_cast<std::size_t>(n_)), sutun(kaynak->yeni.size());
    for (Eigen::Index r = 0; r < n_; ++r) satir[r] = static_cast<int>(kaynak->serbest[sd_eski_[r]]);
    for (std::size_t c = 0; c < sutun.size(); ++c) sutun[c] = kaynak->yeni[c] >= 0 ? yeni[kaynak->yeni[c]] : -1;
    std::vector<int>().swap(yeni);
    Ab = yari_blok(kaynak->K, satir, sutun);
    bosalt(kaynak->K);
  } else {
    Ab = yari_blok(*Kf, sd_eski_, yeni);
    if (devral) bosalt(*devral);
  }
  DugumBolgeleri bolge;
  if (baglilik && serbest) bolge = bolgeler(*baglilik, dugum_sayisi, *serbest, sira);
  // The bonded nodes' tied groups are solved exactly inside the V-cycle's finest smoothing: the
  // bearing on a shaft took 84 CG iterations without, 51 with (its fused twin 30-33), the DIN rail
  // mount 114 and 107 on one mesh (peak 2.91 and 3.24 GB).
  bolge.ara = bolge.bagli;
  if (eleme) {
    // The kept nodes' solids. Their bonded rows get no l1 block: with the slaves out, dropping it
    // took a bearing on a shaft from 89-91 to 79-82 CG iterations and left the screw-held plate at 65-66.
    DugumBolgeleri b1;
    for (std::size_t k = 0; k < eleme->yeni1.size(); ++k)
      if (eleme->yeni1[k] >= 0) {
        if (!bolge.kati.empty()) b1.kati.push_back(bolge.kati[k]);
        if (!bolge.ara.empty()) b1.ara.push_back(bolge.ara[k]);
      }
    ml_ = std::make_unique<CokIzgara>(std::move(Ab), ayar_.komut_seti, std::move(*eleme), b1);
  } else {
    ml_ = std::make_unique<CokIzgara>(std::move(Ab), rijit_kipler(sirali), ayar_.komut_seti, bolge);
  }
  bilgi_.koy("yontem", std::string(YONTEM_COK_IZGARA));
}

namespace {
template <class F>
pardiso::Deneme pardiso_dene(F&& f) {
  try {
    return f();
  } catch (const PardisoHatasi& h) {
    std::throw_with_nested(CozumHatasi(std::string(AYRISTIRILAMADI) + h.what()));
  }
}
}  // namespace

Ters::Ters(const Seyrek& Kf, const Noktalar& serbest_dugum_xyz, const Ayarlar& ayar) : ayar_(ayar), n_(Kf.rows()) {
  if (Kf.rows() != Kf.cols()) throw std::invalid_argument("indirgenmiş rijitlik matrisi kare değil");
  bilgi_.koy("serbest_sd", static_cast<int64_t>(n_));
  const double t0 = saat();
  pardiso_sonucu(pardiso_dene([&] { return pardiso::dene(Kf, ayar_); }), &Kf, serbest_dugum_xyz);
  bilgi_.koy("kurma_s", saat() - t0);
}

Ters::Ters(Seyrek&& K, const TamVektor& serbest, const std::vector<int>& yeni, const Noktalar& serbest_dugum_xyz,
           Seyrek& Kf, const Ayarlar& ayar, const TahminKaynagi& tahmin, int ozdeger, const Baglilik* baglilik)
    : ayar_(ayar), n_(serbest.size()) {
  bilgi_.koy("serbest_sd", static_cast<int64_t>(n_));
  const double t0 = saat();
  // K goes once PARDISO is sure to factorise (its triangle is all it needs from then on).
  pardiso::Deneme d;
  if (pardiso::yukle(ayar_)) {
    std::optional<pardiso::HazirTahmin> h = tahmin ? tahmin() : std::nullopt;
    // Made for this system: the same unknowns, and as many entries as K holds (K holds at
    // least the mesh's pattern, so only that one).
    if (h && (h->n != n_ || h->nnz != K.nonZeros() || !K.isCompressed())) h.reset();
    // Otherwise our estimate is made from K itself: the triangle is built only for a system it
    // does not refuse.
    const auto kendi = [&]() -> std::optional<pardiso::CarpanTahmini> {
      if (h) return h->tahmin;
      try {
        return pardiso::carpan_tahmini(K, serbest, yeni);
      } catch (const std::exception&) {
        return std::nullopt;  // no ordering (or a row the library will refuse): its analysis decides
      }
    };
    // The path by its predicted time, asked once our estimate has not refused the system for memory.
    // Asked again with the library's figure (T): the time stays that of our estimate, the memory
    // is the library's.
    pardiso::Tercih tercih;
    std::string tek_nedeni;
    const bool tek_olur = ozdeger > 0 && ayar_.tek_carpan && pardiso::onemkl_mi();
    if (ozdeger >= 0 && ayar_.yol_sureden)
      tercih = [this, ozdeger, tek_olur, &tek_nedeni](const pardiso::CarpanTahmini& t, double E, double T,
                                                      bool tek) -> pardiso::Karar {
        YolTahmini y = yol_tahmini(n_, E, t.islem, ozdeger, ayar_.dogrudan_butce_mb, tek_olur);
        if (T > 0.0)
          (tek ? y.tek_mb : y.dogrudan_mb) = T + (tek ? tek_yaninda_mb(n_, ozdeger) : dogrudan_yaninda_mb(n_));
        gunluk::bilgi("Çözüm yolu",
                      metin::bin_ayrac(static_cast<double>(n_)) + " bilinmeyen, çarpan ~" + metin::bin_ayrac(E) +
                          (T > 0.0 ? " (kitaplığa göre" + std::string(tek ? " tek duyarlıkla" : "") + " ~" +
                                         metin::bin_ayrac(T) + ")"
                                   : std::string()) +
                          " MB, iş " + metin::e(t.islem, 3) + ", " + std::to_string(ozdeger) + " özdeğer: doğrudan ~" +
                          metin::f(y.dogrudan_s, 1) + " s, ~" + metin::bin_ayrac(y.dogrudan_mb) + " MB" +
                          (tek_olur ? " (tek duyarlıkla ~" + metin::bin_ayrac(std::min(y.tek_mb, 1e12)) + " MB)"
                                    : std::string()) +
                          "; yinelemeli ~" + metin::f(y.cok_izgara_s, 1) + " s, ~" + metin::bin_ayrac(y.cok_izgara_mb) +
                          " MB; doğrudana ayrılan ~" + metin::bin_ayrac(std::min(y.butce_mb, 1e12)) + " MB");
        if (!y.dogrudan()) return {yol_nedeni(y), false};
        tek_nedeni = y.tek() ? tek_nedeni_metni(y) : std::string();
        return {std::nullopt, y.tek()};
      };
    // The triangle holds at most K's upper half, diagonal included.
    const double ucgen_mb = (static_cast<double>(K.nonZeros() + K.rows()) / 2.0 * (sizeof(double) + sizeof(int)) +
                             static_cast<double>(n_ + 1) * sizeof(int)) /
                            1048576.0;
    d = pardiso_dene([&] {
      return pardiso::dene(
          n_, [&] { return kisitla(K, serbest, yeni, true); }, kendi, ayar_, nullptr, [&K] { bosalt(K); }, ucgen_mb,
          tercih);
    });
    if (d.nesne && d.nesne->tek()) tek_notu_ = tek_nedeni;
  } else {
    d = pardiso::Deneme{nullptr, "PARDISO kullanılmadı: " + pardiso::neden(ayar_).value_or(""), Seyrek()};
  }
  if (!d.nesne && d.ust.rows() > 0) {
    // The factorisation ran out of memory after K had gone: the other back ends start from the
    // triangle made whole.
    Seyrek ust;
    ust.swap(d.ust);
    Seyrek tam = ust + Seyrek(Seyrek(ust.triangularView<Eigen::StrictlyUpper>()).transpose());
    bosalt(ust);
    Kf.swap(tam);
    pardiso_sonucu(std::move(d), &Kf, serbest_dugum_xyz, &Kf, nullptr, baglilik, &serbest, std::ssize(yeni) / 3);
  } else {
    const Kisitli kaynak{K, serbest, yeni};
    pardiso_sonucu(std::move(d), &Kf, serbest_dugum_xyz, &Kf, &kaynak, baglilik, &serbest, std::ssize(yeni) / 3);
  }
  bilgi_.koy("kurma_s", saat() - t0);
}

Vektor Ters::carp(const Vektor& x, bool mutlak) const {
  if (pd_) return mutlak ? pd_->mutlak_carp(x) : pd_->carp(x);
  if (ml_) {
    if (x.size() != n_) throw std::invalid_argument("vektör boyu matrisle uyuşmuyor");
    Vektor xs(n_), y(n_), ys;
    sirala_al(x.data(), xs.data());
    if (mutlak)
      ml_->mutlak_carp(xs, ys);
    else
      ml_->carp(xs, ys);
    sirala_ver(ys.data(), y.data());
    return y;
  }
  throw std::logic_error("işleç matrisi tutmuyor");
}

namespace {
// Columns a multigrid V-cycle takes together (the products' kernel loads each block once for four).
constexpr Eigen::Index ONKOSUL_SUTUNU = 4;
}  // namespace

template <class F>
void Ters::sutunlarla(const Eigen::Ref<const Eigen::MatrixXd>& X, Eigen::Ref<Eigen::MatrixXd> Y, F&& f) const {
  Eigen::MatrixXd XS, YS;
  for (Eigen::Index j0 = 0; j0 < X.cols(); j0 += ONKOSUL_SUTUNU) {
    const Eigen::Index w = std::min<Eigen::Index>(ONKOSUL_SUTUNU, X.cols() - j0);
    XS.resize(n_, w);
    for (Eigen::Index c = 0; c < w; ++c) sirala_al(X.col(j0 + c).data(), XS.col(c).data());
    f(XS, YS);
    for (Eigen::Index c = 0; c < w; ++c) sirala_ver(YS.col(c).data(), Y.col(j0 + c).data());
  }
}

void Ters::carp(const Eigen::Ref<const Eigen::MatrixXd>& X, Eigen::Ref<Eigen::MatrixXd> Y) const {
  if (X.rows() != n_ || Y.rows() != n_ || Y.cols() != X.cols())
    throw std::invalid_argument("vektör boyu matrisle uyuşmuyor");
  if (!ml_) {
    for (Eigen::Index j = 0; j < X.cols(); ++j) Y.col(j) = carp(Vektor(X.col(j)));
    return;
  }
  sutunlarla(X, Y, [this](const Eigen::MatrixXd& XS, Eigen::MatrixXd& YS) { ml_->carp(XS, YS); });
}

Vektor Ters::onkosul(const Vektor& r) const {
  if (tek_carpan_mu()) return pd_->tek_coz(r);
  if (!ml_) throw std::logic_error("önkoşul yalnız çok ızgara yolunda var");
  if (r.size() != n_) throw std::invalid_argument("vektör boyu matrisle uyuşmuyor");
  Vektor rs(n_), zs(n_), z(n_);
  sirala_al(r.data(), rs.data());
  ml_->uygula(rs, zs);
  sirala_ver(zs.data(), z.data());
  return z;
}

void Ters::onkosul(Eigen::Ref<Eigen::MatrixXd> R) const {
  if (tek_carpan_mu()) {
    pd_->tek_coz(R);
    return;
  }
  if (!ml_) throw std::logic_error("önkoşul yalnız çok ızgara yolunda var");
  if (R.rows() != n_) throw std::invalid_argument("vektör boyu matrisle uyuşmuyor");
  // A few columns at a time through one V-cycle: the finest level's matrix is read once for them
  // (three blocks of this width beside the block method's vectors, five with tied nodes taken out).
  sutunlarla(R, R, [this](const Eigen::MatrixXd& RS, Eigen::MatrixXd& ZS) { ml_->uygula(RS, ZS); });
}

void Ters::sirala_al(const double* x, double* xs) const {
  const int* e = sd_eski_.data();
  bloklar(n_, [&](int64_t i0, int64_t i1) {
    for (int64_t i = i0; i < i1; ++i) xs[i] = x[e[i]];
  });
}

void Ters::sirala_ver(const double* xs, double* x) const {
  const int* e = sd_eski_.data();
  bloklar(n_, [&](int64_t i0, int64_t i1) {
    for (int64_t i = i0; i < i1; ++i) x[e[i]] = xs[i];
  });
}

Ters::~Ters() = default;

Vektor HazirSistem::carp(const Vektor& x, bool mutlak) const {
  if (Kf.rows() == serbest.size() && Kf.rows() > 0) {
    if (x.size() != Kf.cols()) throw std::invalid_argument("vektör boyu matrisle uyuşmuyor");
    if (!mutlak) return carp_vektor(Kf, x);
    Vektor y(Kf.rows());
    const int* bas = Kf.outerIndexPtr();
    const int* son = Kf.innerNonZeroPtr();
    const int* sut = Kf.innerIndexPtr();
    const double* d = Kf.valuePtr();
    kosut::dongu(Kf.rows(), Kf.nonZeros() > 2000000 ? 1 : kosut::SIRALI, [&](int64_t r) {
      const int e = son ? bas[r] + son[r] : bas[r + 1];
      double top = 0.0;
      for (int p = bas[r]; p < e; ++p) top += std::abs(d[p] * x[sut[p]]);
      y[r] = top;
    });
    return y;
  }
  if (!ters) throw std::logic_error("hazır sistem işleç tutmuyor");
  return ters->carp(x, mutlak);
}

HazirSistem::HazirSistem(HazirSistem&& o) noexcept : serbest(std::move(o.serbest)), ters(std::move(o.ters)) {
  Kf.swap(o.Kf);
}

HazirSistem& HazirSistem::operator=(HazirSistem&& o) noexcept {
  serbest = std::move(o.serbest);
  Kf.swap(o.Kf);  // o, about to end, frees the old one
  ters = std::move(o.ters);
  return *this;
}

// ------------------------------------------------------------ shared correction of inner solves
struct Daraltma::Ic {
  int adet = ADET, pencere = PENCERE;
  bool toplandi = false;  // the gathering solve has ended (W may still be empty)
  // While gathering: the window V (n x c in use) of Lanczos vectors z_j / sqrt(r_j^T z_j), which
  // are orthonormal in the inverse preconditioner's inner product, and H = V^T K V.
  Eigen::MatrixXf V;
  Eigen::MatrixXd H;
  int c = 0;
  Eigen::VectorXd son;  // the newest vector's coordinates in the window (its coupling to the next)
  // In use: the Ritz vectors W and the factor of W^T K W.
  Eigen::MatrixXf W;
  Eigen::LLT<Eigen::MatrixXd> E;

  // Gathering: an empty window for n unknowns.
  void ac(Eigen::Index n);
  // v_j = z_j / sqrt(rz_j) joins the window, coupled to the previous vector by t; a full window
  // keeps the span of its own and its leading block's lowest Ritz vectors.
  void pencereye(const Vektor& z, double rz_j, double t);
  // The window's lowest Ritz vectors become W (half the window at most, for short solves), with
  // W^T K W from K's products by ml; z and q are work vectors.
  void topla_bitir(const CokIzgara& ml, Vektor& z, Vektor& q);
  // In use: z += W (W^T K W)^-1 W^T r.
  void duzelt(KomutSeti c, const Vektor& r, Vektor& z) const;
};

Daraltma::Daraltma() : ic_(std::make_unique<Ic>()) {}
Daraltma::~Daraltma() = default;
int Daraltma::boyut() const { return static_cast<int>(ic_->W.cols()); }

namespace {
// A^T x for the n x k single-precision A, the sums added block by block in block order.
Eigen::VectorXd devrik_carp(KomutSeti c, const Eigen::MatrixXf& A, const Vektor& x) {
  const int64_t n = x.size();
  const int k = static_cast<int>(A.cols());
  const int64_t nb = (n + VEKTOR_BLOGU - 1) / VEKTOR_BLOGU;
  std::vector<double> kis(static_cast<std::size_t>(nb * k));
  kosut::dongu(
      nb, 2,
      [&](int64_t b) {
        const int64_t i0 = b * VEKTOR_BLOGU, i1 = std::min(n, i0 + VEKTOR_BLOGU);
        for (int j = 0; j < k; ++j) {
          kis[static_cast<std::size_t>(b * k + j)] =
              komut_seti::sutun_nokta(c, A.col(j).data() + i0, x.data() + i0, i1 - i0);
        }
      },
      1);
  Eigen::VectorXd y = Eigen::VectorXd::Zero(k);
  for (int64_t b = 0; b < nb; ++b)
    for (int j = 0; j < k; ++j) y[j] += kis[static_cast<std::size_t>(b * k + j)];
  return y;
}

// The first c columns of the single-precision V replaced in place by V(:, 0..c) Q (c x q, q <= c).
void sag_carp(Eigen::MatrixXf& V, int c, const Eigen::MatrixXd& Q) {
  const int64_t n = V.rows();
  const int q = static_cast<int>(Q.cols());
  bloklar(n, [&](int64_t i0, int64_t i1) {
    std::vector<double> satir(static_cast<std::size_t>(c));
    for (int64_t i = i0; i < i1; ++i) {
      for (int l = 0; l < c; ++l) satir[l] = V(i, l);
      for (int j = 0; j < q; ++j) {
        double t = 0.0;
        for (int l = 0; l < c; ++l) t += satir[l] * Q(l, j);
        V(i, j) = static_cast<float>(t);
      }
    }
  });
}

// The eigenvectors of the lowest k eigenvalues of the symmetric H.
Eigen::MatrixXd en_kucukler(const Eigen::MatrixXd& H, int k) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> c(H);
  return c.eigenvectors().leftCols(k);
}
}  // namespace

void Daraltma::Ic::ac(Eigen::Index n) {
  V.resize(n, pencere);
  H = Eigen::MatrixXd::Zero(pencere, pencere);
  c = 0;
}

void Daraltma::Ic::pencereye(const Vektor& z, double rz_j, double t) {
  if (c == pencere) {
    const int m = c, k = adet;
    Eigen::MatrixXd Y(m, 2 * k);
    Y.leftCols(k) = en_kucukler(H, k);
    Y.rightCols(k).setZero();
    Y.block(0, k, m - 1, k) = en_kucukler(H.topLeftCorner(m - 1, m - 1), k);
    const Eigen::MatrixXd Q =
        Eigen::HouseholderQR<Eigen::MatrixXd>(Y).householderQ() * Eigen::MatrixXd::Identity(m, 2 * k);
    sag_carp(V, m, Q);
    const Eigen::MatrixXd Hq = Q.transpose() * H * Q;
    H.setZero();
    H.topLeftCorner(2 * k, 2 * k) = Hq;
    son = Q.row(m - 1).transpose();
    c = 2 * k;
  }
  const int j = c;
  const float s = static_cast<float>(1.0 / std::sqrt(rz_j));
  float* v = V.col(j).data();
  bloklar(z.size(), [&](int64_t i0, int64_t i1) {
    for (int64_t i = i0; i < i1; ++i) v[i] = s * static_cast<float>(z[i]);
  });
  if (j > 0) {
    H.col(j).head(j) = t * son;
    H.row(j).head(j) = H.col(j).head(j).transpose();
  }
  son = Eigen::VectorXd::Unit(j + 1, j);
  c = j + 1;
}

void Daraltma::Ic::topla_bitir(const CokIzgara& ml, Vektor& z, Vektor& q) {
  toplandi = true;
  const int k = std::min(adet, c / 2);
  if (k > 0) {
    sag_carp(V, c, en_kucukler(H.topLeftCorner(c, c), k));
    W = V.leftCols(k);
  }
  V = Eigen::MatrixXf();
  H = Eigen::MatrixXd();
  if (k == 0) return;
  // W^T K W from the stored (rounded) W, so that the correction is exact on its span.
  Eigen::MatrixXd WKW(k, k);
  for (int j = 0; j < k; ++j) {
    z = W.col(j).cast<double>();
    ml.carp(z, q);
    WKW.col(j) = devrik_carp(ml.komut_seti(), W, q);
  }
  WKW = 0.5 * (WKW + WKW.transpose()).eval();
  if (WKW.allFinite()) E.compute(WKW);  // the factorisation passes a NaN pivot
  if (!WKW.allFinite() || E.info() != Eigen::Success) W = Eigen::MatrixXf();
}

void Daraltma::Ic::duzelt(KomutSeti ck, const Vektor& r, Vektor& z) const {
  const Eigen::VectorXd mu = E.solve(devrik_carp(ck, W, r));
  const int k = static_cast<int>(W.cols());
  bloklar(z.size(), [&](int64_t i0, int64_t i1) {
    for (int j = 0; j < k; ++j) {
      const float* w = W.col(j).data();
      for (int64_t i = i0; i < i1; ++i) z[i] += mu[j] * w[i];
    }
  });
}

std::pair<Vektor, int> Ters::coz(const Vektor& b, double rtol, Daraltma* dr) {
  if (b.size() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  if (pd_) return {pd_->coz(b), 0};
  if (pd_birakildi_) throw std::logic_error("PARDISO çarpanı bırakıldıktan sonra çözüm istendi");
  if (lu_) return {lu_->coz(b), 0};
  // Preconditioned conjugate gradients from zero.
  const Eigen::Index n = b.size();
  Vektor x = Vektor::Zero(n);
  const double nb = b.norm();
  if (nb == 0.0) return {x, 0};
  if (!std::isfinite(nb)) throw CozumHatasi(YAKINSAMADI);
  Daraltma::Ic* d = dr ? dr->ic_.get() : nullptr;
  const bool ekle = d && d->toplandi && d->W.cols() > 0;
  bool topla = d && !d->toplandi;
  Vektor bs(n), r(n), z(n), p(n), q(n);
  for (Eigen::Index i = 0; i < n; ++i) bs[i] = b[sd_eski_[i]];
  const auto onkosul = [&] {
    ml_->uygula(r, z);
    if (ekle) d->duzelt(ml_->komut_seti(), r, z);
  };
  const auto topla_bitir = [&] {
    topla = false;
    d->topla_bitir(*ml_, z, q);
  };
  if (topla) d->ac(n);
  r = bs;
  onkosul();
  p = z;
  double rz = nokta(r, z);
  if (topla) d->pencereye(z, rz, 0.0);
  double alfa_onceki = 0.0, beta_onceki = 0.0;
  int yenileme = 0;
  double onceki = std::numeric_limits<double>::infinity();  // the last true residual
  const char* neden = "yineleme sınırı";
  for (int it = 1; it <= CG_EN_COK; ++it) {
    ml_->carp(p, q);
    const double pq = nokta(p, q);
    if (!(pq > 0.0) || !std::isfinite(pq)) {
      neden = "p·Kp pozitif değil";
      break;
    }
    const double alfa = rz / pq;
    if (topla) {
      const int c = d->c - 1;
      d->H(c, c) = 1.0 / alfa + (alfa_onceki > 0.0 ? beta_onceki / alfa_onceki : 0.0);
    }
    const double nr = std::sqrt(blok_toplami(n, [&](int64_t i0, int64_t i1) {
      double t = 0.0;
      for (int64_t i = i0; i < i1; ++i) {
        x[i] += alfa * p[i];
        r[i] -= alfa * q[i];
        t += r[i] * r[i];
      }
      return t;
    }));
    if (!std::isfinite(nr)) {
      neden = "artık sonlu değil";
      break;
    }
    if (nr <= rtol * nb) {
      // The updated residual drifts from b - K x by rounding (far on thin, ill-conditioned
      // parts): the true one decides, and CG restarts from it while that still helps.
      if (d && !d->toplandi) topla_bitir();
      ml_->carp(x, q);
      const double gercek = std::sqrt(blok_toplami(n, [&](int64_t i0, int64_t i1) {
        double t = 0.0;
        for (int64_t i = i0; i < i1; ++i) {
          r[i] = bs[i] - q[i];
          t += r[i] * r[i];
        }
        return t;
      }));
      // Done when met, and when a restart no longer halves it (rounding floor reached).
      if (gercek <= rtol * nb || yenileme == CG_YENILEME || gercek > 0.5 * onceki) {
        Vektor u(n);
        for (Eigen::Index i = 0; i < n; ++i) u[sd_eski_[i]] = x[i];
        return {u, it};
      }
      ++yenileme;
      onceki = gercek;
      onkosul();
      p = z;
      rz = nokta(r, z);
      continue;
    }
    onkosul();
    const double rz_y = nokta(r, z);
    if (!std::isfinite(rz_y) || rz == 0.0) {
      neden = "önkoşullu artık geçersiz";
      break;
    }
    const double beta = rz_y / rz;
    // r^T T r not positive (rounding) gives no Lanczos vector: the window keeps those it has.
    if (topla && !(rz_y > 0.0 && beta > 0.0)) topla = false;
    if (topla) d->pencereye(z, rz_y, -std::sqrt(beta) / alfa);
    bloklar(n, [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) p[i] = z[i] + beta * p[i];
    });
    alfa_onceki = alfa;
    beta_onceki = beta;
    rz = rz_y;
  }
  gunluk::bilgi("Eşlenik gradyan yakınsamadı", std::string(neden) + ", artık " + metin::e(r.norm() / nb, 3));
  throw CozumHatasi(YAKINSAMADI);
}

void Ters::birak() {
  if (pd_) {
    pd_->birak();
    pd_.reset();
    pd_birakildi_ = true;
  }
}

// ============================================================ static solution
namespace {
std::string bilimsel_1(double x) { return metin::e(x, 1); }

Noktalar serbest_dugumler(const TamVektor& serbest, const Noktalar& dugum) {
  const Eigen::Index m = serbest.size() / 3;
  Noktalar xyz(m, 3);
  for (Eigen::Index i = 0; i < m; ++i) {
    const int64_t d = serbest[3 * i] / 3;
    if (d < 0 || d >= dugum.rows()) throw std::invalid_argument("düğüm koordinatları serbestlik sayısıyla uyuşmuyor");
    xyz.row(i) = dugum.row(d);
  }
  return xyz;
}

// A residual above the limit that is still the best double precision can give: on thin or
// slender parts |K| |u| lies many orders above the load, and rounding alone leaves a residual
// of a few units of |K| |u|. A model held too little leaves one of the order of the load.
bool yuvarlama_artigi(const HazirSistem& h, const Vektor& uf, const Vektor& art, double goreli) {
  if (!(goreli <= ARTIK_UST_SINIRI)) return false;
  const double olcek = h.carp(uf, true).norm();
  return art.norm() <= ARTIK_YUVARLAMA * olcek;
}
}  // namespace

StatikSonuc statik(const Seyrek& K, const Vektor& f, const Maske& sabit_sd, const Noktalar& dugum,
                   const Ayarlar& ayar) {
  Seyrek kopya = K;
  return statik(std::move(kopya), f, sabit_sd, dugum, ayar);
}

StatikSonuc statik(Seyrek&& K, const Vektor& f, const Maske& sabit_sd, const Noktalar& dugum, const Ayarlar& ayar,
                   const TahminKaynagi& tahmin, int ozdeger, const Baglilik* baglilik) {
  if (f.size() != sabit_sd.size())
    throw std::invalid_argument("yük vektörü ile sabit serbestlik maskesinin boyu uyuşmuyor");
  // The full restricted matrix is formed only when SuperLU takes the system. K goes to the
  // operator, which frees it once it holds its own copy; from then on the residual and the
  // eigen stages read that copy.
  std::vector<int> yeni;
  StatikSonuc s;
  HazirSistem& h = s.hazir;
  h.serbest = serbest_bul(K, sabit_sd, yeni);
  const Noktalar xyz = serbest_dugumler(h.serbest, dugum);
  h.ters = std::make_shared<Ters>(std::move(K), h.serbest, yeni, xyz, h.Kf, ayar, tahmin, ozdeger, baglilik);
  bosalt(K);
  std::vector<int>().swap(yeni);
  Ters& ters = *h.ters;
  Vektor ff(h.serbest.size());
  for (Eigen::Index i = 0; i < ff.size(); ++i) ff[i] = f[h.serbest[i]];
  const double t0 = saat();
  auto [uf, yineleme] = ters.coz(ff, CG_TOL);
  const double cozum_s = saat() - t0;
  const Vektor art = ff.size() > 0 ? Vektor(h.carp(uf) - ff) : Vektor();
  const double goreli = art.norm() / std::max(ff.norm(), 1e-300);
  s.bilgi = ters.bilgi();
  s.bilgi.koy("cozum_s", cozum_s);
  s.bilgi.koy("yineleme", static_cast<int64_t>(yineleme));
  s.bilgi.koy("goreli_artik", goreli);
  if (!std::isfinite(goreli) || (goreli > ARTIK_SINIRI && !yuvarlama_artigi(h, uf, art, goreli))) {
    ters.birak();
    throw CozumHatasi("Statik çözüm doğrulanamadı (göreli artık " + bilimsel_1(goreli) +
                      "): model yeterince tutulmamış olabilir (mesnetleri denetleyin).");
  }
  s.u = Vektor::Zero(f.size());
  for (Eigen::Index i = 0; i < uf.size(); ++i) s.u[h.serbest[i]] = uf[i];
  return s;
}

// ============================================================ eigenvalue solutions
namespace {

struct ArpackSonuc {
  Vektor d;
  Eigen::MatrixXd z;
};

struct ArpackYakinsamadi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Symmetric ARPACK (dsaupd/dseupd), bmat 'G', "LM". mod 3: op(x) = K^-1 x applied to
// B x; mod 2: OP = K^-1 A with A x written back into x.
std::mutex arpack_kilidi;  // ARPACK's Fortran routines keep state between calls

template <class Ters, class ACarp, class BCarp>
ArpackSonuc arpack(int n, int nev, int mod, Ters&& ters, ACarp&& a_carp, BCarp&& b_carp) {
  if (nev <= 0) throw std::invalid_argument("istenen özdeğer sayısı sıfırdan büyük olmalı");
  std::lock_guard<std::mutex> kilit(arpack_kilidi);
  const int ncv = std::min(n, std::max(2 * nev + 1, 20));
  const double tol = 1e-8;
  const int ldv = n;
  const int lworkl = ncv * (ncv + 8);
  std::vector<double> resid(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n) * ncv),
      workd(3 * static_cast<std::size_t>(n)), workl(static_cast<std::size_t>(lworkl));
  int iparam[11] = {}, ipntr[14] = {};
  iparam[0] = 1;
  iparam[2] = 10 * n;
  iparam[6] = mod;
  int ido = 0, info = 0;
  const char bmat = 'G';
  const char which[3] = "LM";
  Vektor giris(n), cikis(n);
  for (;;) {
    dsaupd_(&ido, &bmat, &n, which, &nev, &tol, resid.data(), &ncv, v.data(), &ldv, iparam, ipntr, workd.data(),
            workl.data(), &lworkl, &info, 1, 2);
    if (ido == 99) break;
    double* x = workd.data() + ipntr[0] - 1;
    double* y = workd.data() + ipntr[1] - 1;
    if (ido == -1 || ido == 1) {
      if (mod == 3) {
        if (ido == 1)
          giris = Eigen::Map<const Vektor>(workd.data() + ipntr[2] - 1, n);
        else
          giris = b_carp(Eigen::Map<const Vektor>(x, n));
      } else {
        giris = a_carp(Eigen::Map<const Vektor>(x, n));
        Eigen::Map<Vektor>(x, n) = giris;
      }
      Eigen::Map<Vektor>(y, n) = ters(giris);
    } else if (ido == 2) {
      Eigen::Map<Vektor>(y, n) = b_carp(Eigen::Map<const Vektor>(x, n));
    } else {
      throw std::runtime_error("ARPACK beklenmeyen istek: " + std::to_string(ido));
    }
  }
  if (info == 1) throw ArpackYakinsamadi("ARPACK: yineleme sınırına ulaşıldı");
  if (info != 0) throw std::runtime_error("ARPACK dsaupd hata " + std::to_string(info));
  const int rvec = 1;
  std::vector<int> secim(static_cast<std::size_t>(ncv));
  Vektor d(nev);
  Eigen::MatrixXd z(n, nev);
  const double sigma = 0.0;
  int info2 = 0;
  dseupd_(&rvec, "A", secim.data(), d.data(), z.data(), &n, &sigma, &bmat, &n, which, &nev, &tol, resid.data(), &ncv,
          v.data(), &ldv, iparam, ipntr, workd.data(), workl.data(), &lworkl, &info2, 1, 1, 2);
  if (info2 != 0) throw std::runtime_error("ARPACK dseupd hata " + std::to_string(info2));
  const int bulunan = std::min(nev, iparam[4]);
  return {d.head(bulunan), z.leftCols(bulunan)};
}

Vektor ic_coz(Ters& ters, const Vektor& b, int64_t& say, Daraltma& dr) {
  ++say;
  Vektor x = ters.coz(b, 1e-8, &dr).first;
  if (!x.allFinite()) throw CozumHatasi(TEKIL);
  return x;
}

// ------------------------------------------------------------ block method (multigrid path)
// LOBPCG (Knyazev) for the lowest eigenpairs of A x = lam B x, preconditioned by T ~ A^-1: each
// step applies T to the block's residuals and takes the best of the span of X, those and the
// previous step's directions P (Rayleigh-Ritz). A block of more vectors than wanted converges the
// last wanted ones at the rate of the gap to the block's end, and close or equal pairs come out
// together. Vectors are held by columns; the long products go in fixed row blocks, each block's
// product by one blocked product (its sums run over the block's rows in an order set by the sizes
// alone) and the blocks' sums added in block order, so no result depends on the number of threads.
constexpr double BLOK_TOL = 1e-5;  // |A x - lam B x|_T / sqrt(lam) of each wanted pair (x B-normalised)
constexpr int BLOK_EN_COK = 400;   // most steps before shift-invert takes over
constexpr int BLOK_EN_AZ = 20;     // fewer free dofs per wanted pair: shift-invert alone
// The block's vectors (X, W, P with their A and B products, and a step's new P): at most this
// share of the free memory, else shift-invert (which holds about 2 k + 1 vectors).
constexpr double BLOK_BELLEK_PAYI = 0.5;

// Vectors of the block for k wanted pairs.
int blok_boyu(int n, int k) { return std::min(n, k + std::max(3, (k + 1) / 2)); }
}  // namespace

int ortak::blok_sutunu(int64_t n, int k) {
  return blok_boyu(static_cast<int>(std::min<int64_t>(n, std::numeric_limits<int>::max())), k);
}

namespace {

bool blok_sigar(int n, int k) {
  const double mb =
      (10.0 * blok_boyu(n, k) + 5.0 * ONKOSUL_SUTUNU) * static_cast<double>(n) * sizeof(double) / 1048576.0;
  return mb <= BLOK_BELLEK_PAYI * pardiso::bos_bellek_mb();
}

// Keeps Eigen's blocked products on the calling thread while it lives: Eigen splits a product
// over threads of its own where it is not inside a parallel region, and the pieces' edges change
// the order of some sums.
struct TekIzlek {
  int eski = omp_get_max_threads();
  TekIzlek() { omp_set_num_threads(1); }
  ~TekIzlek() { omp_set_num_threads(eski); }
  TekIzlek(const TekIzlek&) = delete;
  TekIzlek& operator=(const TekIzlek&) = delete;
};

// Columns of a block held in a buffer of the block's full width: a step uses as many as are open.
using Sutunlar = Eigen::Ref<const Eigen::MatrixXd>;
using SutunlarY = Eigen::Ref<Eigen::MatrixXd>;

// S^T Y for the columns of the parts of S side by side against those of Y side by side. Each row
// block's sums are its own; they are added in the blocks' order.
Eigen::MatrixXd gram(KomutSeti ks, const std::vector<Sutunlar>& S, const std::vector<Sutunlar>& Y) {
  const int64_t n = Y.empty() ? 0 : Y[0].rows();
  Eigen::Index s = 0, t = 0;
  for (const Sutunlar& p : S) s += p.cols();
  for (const Sutunlar& y : Y) t += y.cols();
  const int64_t nb = (n + VEKTOR_BLOGU - 1) / VEKTOR_BLOGU;
  std::vector<Eigen::MatrixXd> kis(static_cast<std::size_t>(nb));
  kosut::dongu(
      nb, 2,
      [&](int64_t b) {
        const int64_t i0 = b * VEKTOR_BLOGU, m = std::min(n, i0 + VEKTOR_BLOGU) - i0;
        const TekIzlek tek;
        Eigen::MatrixXd& g = kis[static_cast<std::size_t>(b)];
        g.setZero(s, t);
        Eigen::Index c = 0;
        for (const Sutunlar& y : Y) {
          Eigen::Index r = 0;
          for (const Sutunlar& p : S) {
            komut_seti::gram_ekle(ks, p.data() + i0, p.outerStride(), static_cast<int>(p.cols()), y.data() + i0,
                                  y.outerStride(), static_cast<int>(y.cols()), m, g.data() + r + c * s, s);
            r += p.cols();
          }
          c += y.cols();
        }
      },
      1);
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(s, t);
  for (const Eigen::MatrixXd& g : kis) G += g;
  return G;
}

Eigen::MatrixXd simetrik(const Eigen::MatrixXd& G) { return 0.5 * (G + G.transpose()); }

// Z = S C (kip 0), Z += S C (1) or Z -= S C (-1) on the rows i0 .. i0 + m - 1 of Z and S, C's
// rows c0 .. c0 + S.cols() - 1 against S's columns.
template <class ZT>
void bilesim(KomutSeti ks, ZT& Z, int64_t zi0, const Sutunlar& S, int64_t i0, int64_t m, const Eigen::MatrixXd& C,
             Eigen::Index c0, int kip) {
  komut_seti::bilesim(ks, S.data() + i0, S.outerStride(), static_cast<int>(S.cols()), C.data() + c0, C.rows(),
                      static_cast<int>(C.cols()), m, Z.data() + zi0, Z.outerStride(), kip);
}

// The parts of S = [X W P] side by side, replaced row block by row block: X by S Cx, W by the
// new directions S Cp (Cp has W's columns; P's rows of S start at s - Cp.rows()). The caller
// then takes W's columns as the next P. Each row block is read whole before it is written, so
// no buffer of the block's size is made.
void guncelle(KomutSeti ks, SutunlarY X, SutunlarY W, const Sutunlar& P, const Eigen::MatrixXd& Cx,
              const Eigen::MatrixXd& Cp) {
  const int64_t n = X.rows();
  const Eigen::Index mx = X.cols(), mw = W.cols(), mp = P.cols();
  if (Cp.cols() != mw) throw std::logic_error("blok yöntemi: yeni yönlerin sayısı uyuşmuyor");
  const Eigen::Index pw = Cp.rows() - mp;  // W's rows in Cp (0 or mw)
  bloklar(n, [&](int64_t i0, int64_t i1) {
    const int64_t m = i1 - i0;
    const TekIzlek tek;
    Eigen::MatrixXd Pnb(m, Cp.cols());
    if (Cp.cols() > 0) {
      if (pw > 0)
        bilesim(ks, Pnb, 0, W, i0, m, Cp, 0, 0);
      else
        Pnb.setZero();
      if (mp > 0) bilesim(ks, Pnb, 0, P, i0, m, Cp, pw, 1);
    }
    Eigen::MatrixXd Y(m, Cx.cols());
    bilesim(ks, Y, 0, X, i0, m, Cx, 0, 0);
    if (mw > 0) bilesim(ks, Y, 0, W, i0, m, Cx, mx, 1);
    if (mp > 0) bilesim(ks, Y, 0, P, i0, m, Cx, mx + mw, 1);
    X.middleRows(i0, m) = Y;
    W.middleRows(i0, m) = Pnb;
  });
}

// Y -= X C in row blocks.
void cikar(KomutSeti ks, SutunlarY Y, const Sutunlar& X, const Eigen::MatrixXd& C) {
  bloklar(Y.rows(), [&](int64_t i0, int64_t i1) {
    const TekIzlek tek;
    bilesim(ks, Y, i0, X, i0, i1 - i0, C, 0, -1);
  });
}

// Rayleigh-Ritz on the span of S with Gram matrices GA = S^T A S and GB = S^T B S: the lowest q
// Ritz values and their coefficients C (B-orthonormal). Directions that the span holds only to
// rounding are left out (GB scaled to a unit diagonal, its eigenvalues under 1e-12 dropped);
// false when fewer than q remain.
bool ritz(const Eigen::MatrixXd& GA, const Eigen::MatrixXd& GB, int q, Eigen::MatrixXd& C, Eigen::VectorXd& teta) {
  const TekIzlek tek;
  const Eigen::Index s = GB.rows();
  Eigen::VectorXd d(s);
  for (Eigen::Index i = 0; i < s; ++i) {
    if (!(GB(i, i) > 0.0) || !std::isfinite(GB(i, i))) return false;
    d[i] = 1.0 / std::sqrt(GB(i, i));
  }
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> b(d.asDiagonal() * GB * d.asDiagonal());
  if (b.info() != Eigen::Success) return false;
  const Eigen::VectorXd& sg = b.eigenvalues();
  const double esik = 1e-12 * sg[s - 1];
  Eigen::Index ilk = 0;
  while (ilk < s && !(sg[ilk] > esik)) ++ilk;
  const Eigen::Index r = s - ilk;
  if (r < q) return false;
  const Eigen::MatrixXd Q =
      d.asDiagonal() * b.eigenvectors().rightCols(r) * sg.tail(r).cwiseSqrt().cwiseInverse().asDiagonal();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> a(Q.transpose() * GA * Q);
  if (a.info() != Eigen::Success) return false;
  C = Q * a.eigenvectors().leftCols(q);
  teta = a.eigenvalues().head(q);
  return teta.allFinite() && C.allFinite();
}

}  // namespace

// Householder QR runs on one thread: only where a Cholesky factor fails or the result strays from
// orthonormal.
void ortak::dikle(KomutSeti ks, Eigen::MatrixXd& X) {
  const Eigen::Index m = X.cols();
  const auto birim_mi = [&] {
    return (simetrik(gram(ks, {X}, {X})) - Eigen::MatrixXd::Identity(m, m)).cwiseAbs().maxCoeff() < 1e-12;
  };
  const auto cholesky = [&] {
    const Eigen::LLT<Eigen::MatrixXd> llt(simetrik(gram(ks, {X}, {X})));
    if (llt.info() != Eigen::Success) return false;
    const Eigen::MatrixXd Rt = llt.matrixU().solve(Eigen::MatrixXd::Identity(m, m));
    if (!Rt.allFinite()) return false;
    bloklar(X.rows(), [&](int64_t i0, int64_t i1) {
      const TekIzlek tek;
      Eigen::MatrixXd Y(i1 - i0, m);
      bilesim(ks, Y, 0, X, i0, i1 - i0, Rt, 0, 0);
      X.middleRows(i0, i1 - i0) = Y;
    });
    return true;
  };
  if (cholesky() && cholesky() && birim_mi()) return;
  // a step taken keeps the span
  const TekIzlek tek;
  X = Eigen::HouseholderQR<Eigen::MatrixXd>(X).householderQ() * Eigen::MatrixXd::Identity(X.rows(), m);
}

namespace {

// The residuals r_c = A x_j - lam_j B x_j of the pairs j = aday[c] into W's columns, T applied to
// them there, and each r_c^T T r_c: the sums of fixed row blocks, added in the blocks' order.
template <class TUygula>
Eigen::VectorXd artiklar(const Eigen::MatrixXd& AX, const Eigen::MatrixXd& BX, const Eigen::VectorXd& lam,
                         const std::vector<int>& aday, Eigen::Map<Eigen::MatrixXd>& W, TUygula&& t_uygula) {
  const int64_t n = AX.rows();
  const auto na = static_cast<Eigen::Index>(aday.size());
  const auto artik = [&](Eigen::Index c, int64_t i) {
    const int j = aday[static_cast<std::size_t>(c)];
    return AX(i, j) - lam[j] * BX(i, j);
  };
  bloklar(n, [&](int64_t i0, int64_t i1) {
    for (Eigen::Index c = 0; c < na; ++c) {
      double* w = W.col(c).data();
      for (int64_t i = i0; i < i1; ++i) w[i] = artik(c, i);
    }
  });
  t_uygula(SutunlarY(W));
  const int64_t nb = (n + VEKTOR_BLOGU - 1) / VEKTOR_BLOGU;
  Eigen::MatrixXd kis(na, nb);
  kosut::dongu(
      nb, 2,
      [&](int64_t b) {
        const int64_t i0 = b * VEKTOR_BLOGU, i1 = std::min<int64_t>(n, i0 + VEKTOR_BLOGU);
        for (Eigen::Index c = 0; c < na; ++c) {
          const double* w = W.col(c).data();
          double t = 0.0;
          for (int64_t i = i0; i < i1; ++i) t += artik(c, i) * w[i];
          kis(c, b) = t;
        }
      },
      1);
  Eigen::VectorXd rt = Eigen::VectorXd::Zero(na);
  for (Eigen::Index c = 0; c < na; ++c)
    for (int64_t b = 0; b < nb; ++b) rt[c] += kis(c, b);
  return rt;
}

// Lowest k pairs of A x = lam B x (lam ascending, x B-orthonormal); none when the block method
// does not converge. a_carp and b_carp take the columns of a block into another's, t_uygula
// applies T to every column of a block in place (a direct back end solves them together); say
// counts the applications of T, adim the steps.
template <class ACarp, class BCarp, class TUygula>
std::optional<ArpackSonuc> blok_ozcoz(KomutSeti ks, int n, int k, ACarp&& a_carp, BCarp&& b_carp, TUygula&& t_uygula,
                                      int64_t& say, int64_t& adim) {
  using Matris = Eigen::MatrixXd;
  const int m = blok_boyu(n, k);
  const auto vazgec = [&](const char* neden, int64_t a) -> std::optional<ArpackSonuc> {
    gunluk::bilgi("Blok yöntemi bırakıldı",
                  std::string(neden) + ", adım " + std::to_string(a) + ", " + std::to_string(say) + " V-döngüsü");
    return std::nullopt;
  };
  // Start: V-cycles of fixed pseudo-random vectors (smooth, as the lowest modes are).
  Matris X(n, m);
  uint64_t t = 0x9e3779b97f4a7c15ULL;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      t ^= t << 13;
      t ^= t >> 7;
      t ^= t << 17;
      X(i, j) = static_cast<double>(t >> 11) * 0x1.0p-53 - 0.5;
    }
  t_uygula(SutunlarY(X));
  say += m;
  // A mode far below the others (a part held on a small face) leads every V-cycled vector: made
  // orthonormal, the columns still span m directions for the first Rayleigh-Ritz step.
  dikle(ks, X);
  Matris AX(n, m), BX(n, m);
  a_carp(X, AX);
  b_carp(X, BX);
  Matris C;
  Eigen::VectorXd lam;
  {
    Matris W0(n, 0), P0(n, 0);
    const Matris G = gram(ks, {X}, {AX, BX});
    if (!ritz(simetrik(G.leftCols(m)), simetrik(G.rightCols(m)), m, C, lam))
      return vazgec("ilk Rayleigh-Ritz adımı", 0);
    guncelle(ks, X, W0, P0, C, Matris(0, 0));
    guncelle(ks, AX, W0, P0, C, Matris(0, 0));
    guncelle(ks, BX, W0, P0, C, Matris(0, 0));
  }
  // The new directions W and the previous ones P, with their products, in buffers of the block's
  // width made once: a step takes the first columns it needs (fresh pages of this size cost
  // more than the products on them). After a step the new P lies in W's buffer: the two swap.
  Matris Wt(n, m), AWt(n, m), BWt(n, m), Pt(n, m), APt(n, m), BPt(n, m);
  Eigen::Index pc = 0;  // P's columns
  const auto sol = [n](Matris& t, Eigen::Index c) { return Eigen::Map<Matris>(t.data(), n, c); };
  // The pairs whose residual is measured in a step (ascending): all at first, then those left
  // open by the step before (the Ritz step barely moves a pair met); the end needs all the
  // wanted ones met in one measure.
  std::vector<int> aday(static_cast<std::size_t>(m));
  std::iota(aday.begin(), aday.end(), 0);
  Eigen::VectorXd eta = Eigen::VectorXd::Zero(m);
  for (adim = 0; adim < BLOK_EN_COK; ++adim) {
    // Residuals and their preconditioned forms; the pairs met are left out of the step (they
    // stay in X). A pair is met when |r|_T / sqrt(lam) (x B-normalised, so that sqrt(lam) is
    // |A x| in the same norm) is below the tolerance: the 2-norm would weigh the stiff, high
    // directions of the residual, which hardly move the value.
    auto Wa = sol(Wt, static_cast<Eigen::Index>(aday.size()));
    const Eigen::VectorXd rt = artiklar(AX, BX, lam, aday, Wa, t_uygula);
    for (std::size_t c = 0; c < aday.size(); ++c) {
      const int j = aday[c];
      if (!std::isfinite(rt[static_cast<Eigen::Index>(c)]) || !(lam[j] > 0.0))
        return vazgec("artık ya da özdeğer geçersiz", adim);
      eta[j] = std::sqrt(std::max(rt[static_cast<Eigen::Index>(c)], 0.0) / lam[j]);
    }
    say += static_cast<int64_t>(aday.size());
    std::vector<int> etkin;
    bool tamam = true;
    for (int j = 0; j < m; ++j)
      if (eta[j] > BLOK_TOL) {
        etkin.push_back(j);
        if (j < k) tamam = false;
      }
    if (tamam) {
      // Met by measures of earlier steps: measured once more, all of them, before the end.
      if (static_cast<int>(aday.size()) >= k && aday[static_cast<std::size_t>(k) - 1] == k - 1) {
        ++adim;
        return ArpackSonuc{lam.head(k), X.leftCols(k)};
      }
      aday.resize(static_cast<std::size_t>(k));
      std::iota(aday.begin(), aday.end(), 0);
      for (int j : etkin) aday.push_back(j);
      continue;
    }
    const int a = static_cast<int>(etkin.size());
    // W of the pairs still open, in their order.
    for (int c = 0, cw = 0; c < static_cast<int>(aday.size()); ++c)
      if (eta[aday[c]] > BLOK_TOL) {
        if (cw != c) Wa.col(cw) = Wa.col(c);
        ++cw;
      }
    aday = etkin;
    auto W = sol(Wt, a), AW = sol(AWt, a), BW = sol(BWt, a);
    auto P = sol(Pt, pc), AP = sol(APt, pc), BP = sol(BPt, pc);
    // W and P B-orthogonal to X (twice: the second pass takes what rounding left).
    for (int gec = 0; gec < 2; ++gec) cikar(ks, W, X, gram(ks, {BX}, {W}));
    a_carp(W, AW);
    b_carp(W, BW);
    if (pc > 0) {
      const Matris Y = gram(ks, {BX}, {P});
      cikar(ks, P, X, Y);
      cikar(ks, AP, AX, Y);
      cikar(ks, BP, BX, Y);
    }
    // both Gram matrices in one pass over S = [X W P]
    const Matris G = gram(ks, {X, W, P}, {AX, AW, AP, BX, BW, BP});
    const Eigen::Index ns = G.rows();
    const Matris GA = simetrik(G.leftCols(ns)), GB = simetrik(G.rightCols(ns));
    Eigen::Index pk = pc;  // P's columns the step is taken with
    if (!ritz(GA, GB, m, C, lam)) {
      // The previous directions have grown nearly dependent on the rest: the step is taken on
      // the span of X and W alone (the leading part of both Gram matrices), as at the start.
      const Eigen::Index xw = m + a;
      if (pc == 0 || !ritz(GA.topLeftCorner(xw, xw), GB.topLeftCorner(xw, xw), m, C, lam))
        return vazgec("Rayleigh-Ritz adımı", adim);
      gunluk::bilgi("Blok yöntemi", "önceki yönler bırakıldı, adım " + std::to_string(adim));
      pk = 0;
    }
    // New directions from the non-X part of the new vectors whose pairs were not met.
    const Eigen::Index s = C.rows();
    Matris Cp(s - m, a);
    for (int c = 0; c < a; ++c) Cp.col(c) = C.col(etkin[c]).tail(s - m);
    guncelle(ks, X, W, P.leftCols(pk), C, Cp);
    guncelle(ks, AX, AW, AP.leftCols(pk), C, Cp);
    guncelle(ks, BX, BW, BP.leftCols(pk), C, Cp);
    Wt.swap(Pt);
    AWt.swap(APt);
    BWt.swap(BPt);
    pc = a;
  }
  return vazgec("adım sınırı", adim);
}

}  // namespace

OzSonuc dogal_frekans(const Seyrek& K, const Seyrek& M, const Maske& sabit_sd, const Noktalar& dugum,
                      const Ayarlar& ayar, int adet, const HazirSistem* hazir) {
  TamVektor serbest;
  std::shared_ptr<Ters> ters;
  if (hazir && hazir->ters) {
    serbest = hazir->serbest;
    ters = hazir->ters;
  } else {
    Indirgenmis ind = indirge(K, sabit_sd);
    serbest = ind.serbest;
    ters = std::make_shared<Ters>(ind.Kf, serbest_dugumler(ind.serbest, dugum), ayar);
  }
  const Eigen::Index m = 3 * M.rows() == sabit_sd.size() ? M.rows() : sabit_sd.size();  // node form, or full
  if (M.rows() != m) throw std::invalid_argument("kütle matrisinin boyu uyuşmuyor");
  if (M.cols() != m) throw std::invalid_argument("kütle matrisinin boyu uyuşmuyor");
  KisitliCarpim Mf(M, serbest, 1.0, m != sabit_sd.size());
  int64_t say = 0, adim = 0;
  const double t0 = saat();
  const int nf = static_cast<int>(serbest.size());
  const int k = std::min(adet, nf - 2);
  ArpackSonuc a;
  std::optional<ArpackSonuc> blok;
  if ((ters->cok_izgara_mu() || ters->tek_carpan_mu()) && k > 0 && nf >= BLOK_EN_AZ * k && blok_sigar(nf, k))
    blok = blok_ozcoz(
        komut_seti::etkin(ayar.komut_seti), nf, k, [&](const Sutunlar& X, SutunlarY Y) { ters->carp(X, Y); },
        [&](const Sutunlar& X, SutunlarY Y) { Mf(X, Y); }, [&](SutunlarY R) { ters->onkosul(R); }, say, adim);
  std::optional<int64_t> blok_adim;
  if (blok) {
    a = std::move(*blok);
    blok_adim = adim;
  } else {
    Daraltma dr;
    try {
      a = arpack(
          nf, k, 3, [&](const Vektor& b) { return ic_coz(*ters, b, say, dr); }, [&](const Vektor& x) { return Mf(x); },
          [&](const Vektor& x) { return Mf(x); });
    } catch (const ArpackYakinsamadi&) {
      std::throw_with_nested(CozumHatasi("Doğal frekans çözümü yakınsamadı."));
    }
  }
  std::vector<int> sira(static_cast<std::size_t>(a.d.size()));
  std::iota(sira.begin(), sira.end(), 0);
  std::stable_sort(sira.begin(), sira.end(), [&](int i, int j) { return a.d[i] < a.d[j]; });
  OzSonuc s;
  s.degerler.resize(static_cast<Eigen::Index>(sira.size()));
  s.kip = Eigen::MatrixXd::Zero(sabit_sd.size(), static_cast<Eigen::Index>(sira.size()));
  for (std::size_t j = 0; j < sira.size(); ++j) {
    const double w2 = a.d[sira[j]];
    if (!std::isfinite(w2)) throw CozumHatasi(TEKIL);
    s.degerler[static_cast<Eigen::Index>(j)] = std::sqrt(std::max(w2, 0.0)) / (2.0 * M_PI);
    for (int i = 0; i < nf; ++i) s.kip(serbest[i], static_cast<Eigen::Index>(j)) = a.z(i, sira[j]);
  }
  s.bilgi.koy("ozdeger_s", saat() - t0);
  s.bilgi.koy("ic_cozum", say);
  if (blok_adim) s.bilgi.koy("blok_adim", *blok_adim);
  return s;
}

OzSonuc burkulma(const Seyrek& KG, const Maske& sabit_sd, int adet, const HazirSistem& hazir) {
  if (!hazir.ters) throw std::invalid_argument("burkulma için hazır sistem gerekli");
  if (KG.rows() != sabit_sd.size()) throw std::invalid_argument("geometrik rijitlik matrisinin boyu uyuşmuyor");
  const TamVektor& serbest = hazir.serbest;
  Ters& ters = *hazir.ters;
  if (KG.cols() != sabit_sd.size()) throw std::invalid_argument("geometrik rijitlik matrisinin boyu uyuşmuyor");
  KisitliCarpim Gf(KG, serbest, -1.0);
  int64_t say = 0;
  const double t0 = saat();
  const int nf = static_cast<int>(serbest.size());
  const int k = std::min(2 * adet + 2, nf - 2);
  ArpackSonuc a;
  Daraltma dr;
  try {
    a = arpack(
        nf, k, 2, [&](const Vektor& b) { return ic_coz(ters, b, say, dr); }, [&](const Vektor& x) { return Gf(x); },
        [&](const Vektor& x) { return hazir.carp(x); });
  } catch (const ArpackYakinsamadi&) {
    std::throw_with_nested(CozumHatasi("Burkulma çözümü yakınsamadı."));
  }
  if (!a.d.allFinite()) throw CozumHatasi(TEKIL);
  const double enb = a.d.size() ? a.d.cwiseAbs().maxCoeff() : 0.0;
  const double esik = 1e-9 * std::max(enb, 1e-300);
  std::vector<int> sira;
  for (int i = 0; i < a.d.size(); ++i)
    if (a.d[i] > esik) sira.push_back(i);
  std::stable_sort(sira.begin(), sira.end(), [&](int i, int j) { return a.d[i] > a.d[j]; });
  if (static_cast<int>(sira.size()) > adet) sira.resize(static_cast<std::size_t>(std::max(adet, 0)));
  OzSonuc s;
  s.degerler.resize(static_cast<Eigen::Index>(sira.size()));
  s.kip = Eigen::MatrixXd::Zero(sabit_sd.size(), static_cast<Eigen::Index>(sira.size()));
  for (std::size_t j = 0; j < sira.size(); ++j) {
    s.degerler[static_cast<Eigen::Index>(j)] = 1.0 / a.d[sira[j]];
    for (int i = 0; i < nf; ++i) s.kip(serbest[i], static_cast<Eigen::Index>(j)) = a.z(i, sira[j]);
  }
  s.bilgi.koy("ozdeger_s", saat() - t0);
  s.bilgi.koy("ic_cozum", say);
  return s;
}

}  // namespace kmq::cozucu
