// Structural analysis driver and result warnings.
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/hesap_ic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/montaj.h"
#include "kmq/hesap/montaj_ic.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/arsiv.h"
#include "kmq/montaj/kayit.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/saglama.h"

namespace kmq::hesap {

namespace fs = std::filesystem;

namespace {

void konsola_yaz(const std::string& metin) {
  std::fwrite(metin.data(), 1, metin.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A requested mode count for the solver, kept where the solver's own arithmetic on it
// (2 * adet + 2 for buckling) cannot overflow; the solver caps it at the model's size.
int adet(int64_t n) {
  constexpr int64_t SINIR = int64_t{1} << 29;
  return static_cast<int>(std::clamp<int64_t>(n, -SINIR, SINIR));
}

// Releases the static factorisation once, also when an eigen stage throws.
class Birakici {
 public:
  explicit Birakici(cozucu::Ters* ters) : ters_(ters) {}
  ~Birakici() { birak(); }
  Birakici(const Birakici&) = delete;
  Birakici& operator=(const Birakici&) = delete;
  // The caller keeps the factorisation and releases it itself.
  void birakma() { ters_ = nullptr; }
  void birak() {
    if (ters_ != nullptr) {
      cozucu::Ters* t = ters_;
      ters_ = nullptr;
      t->birak();
    }
  }

 private:
  cozucu::Ters* ters_;
};

}  // namespace

Kipler kip_normalle(const Eigen::MatrixXd& kip) {
  Kipler k = kip;
  const Eigen::Index n = k.rows() / 3;
  for (Eigen::Index j = 0; j < k.cols(); ++j) {
    double en_buyuk = 0.0;
    for (Eigen::Index i = 0; i < n; ++i) {
      const double d =
          std::sqrt(k(3 * i, j) * k(3 * i, j) + k(3 * i + 1, j) * k(3 * i + 1, j) + k(3 * i + 2, j) * k(3 * i + 2, j));
      en_buyuk = std::max(en_buyuk, d);
    }
    k.col(j) /= std::max(en_buyuk, 1e-300);
  }
  return k;
}

// ---------------------------------------------------------------- input checks

namespace {
bool pozitif(double x) { return std::isfinite(x) && x > 0.0; }
}  // namespace

void girdi_denetle(const Girdi& g) {
  if (g.frekans_adedi < 0)
    throw SinirHatasi("Frekans adedi negatif olamaz (verilen: " + metin::tam(g.frekans_adedi) + ").");
  if (g.burkulma_adedi < 0)
    throw SinirHatasi("Burkulma adedi negatif olamaz (verilen: " + metin::tam(g.burkulma_adedi) + ").");
  if (g.kenar && !pozitif(*g.kenar))
    throw SinirHatasi("Kenar boyu sonlu ve sıfırdan büyük olmalı (verilen: " + metin::kayan(*g.kenar) + " mm).");
  if (g.kenar && !(*g.kenar >= EN_KUCUK_KENAR_MM && *g.kenar <= EN_BUYUK_KENAR_MM))
    throw SinirHatasi("Kenar boyu " + metin::sayi(EN_KUCUK_KENAR_MM, 3) + " ile " +
                      metin::bin_ayrac(EN_BUYUK_KENAR_MM) + " mm arasında olmalı (verilen: " + metin::kayan(*g.kenar) +
                      " mm).");
  if (!pozitif(g.aci))
    throw SinirHatasi("Açı sapması sonlu ve sıfırdan büyük olmalı (verilen: " + metin::kayan(g.aci) + " rad).");
}

void malzeme_denetle(const malzeme::Malzeme& mz) {
  const std::pair<const char*, double> degerler[] = {
      {"elastisite modülü", mz.E}, {"yoğunluk", mz.rho}, {"akma dayanımı", mz.Re}, {"çekme dayanımı", mz.Rm}};
  for (const auto& [ad, deger] : degerler)
    if (!pozitif(deger))
      throw SinirHatasi("Malzeme '" + mz.ad + "' kullanılamıyor: " + ad + " sonlu ve sıfırdan büyük olmalı (" +
                        metin::kayan(deger) + ").");
  if (!(mz.nu > -1.0 && mz.nu < 0.5))
    throw SinirHatasi("Malzeme '" + mz.ad + "' kullanılamıyor: Poisson oranı -1 ile 0,5 arasında olmalı (" +
                      metin::kayan(mz.nu) + ").");
}

namespace {

// Every face number of the supports, then of the loads, within 1..yuz_sayisi (the sentence of
// the supports-and-loads module, given before meshing).
void yuz_numaralari_denetle(const Girdi& g, int64_t yuz_sayisi) {
  auto denetle = [&](const sinir::YuzListesi& yuzler) {
    for (int64_t no : yuzler)
      if (no < 1 || no > yuz_sayisi)
        throw SinirHatasi("Yüz " + metin::tam(no) + " yok (katının " + metin::tam(yuz_sayisi) + " yüzü var).");
  };
  for (const auto& s : g.sabitler) denetle(s.yuzler());
  for (const auto& y : g.yukler)
    if (const auto* l = sinir::yuz_listesi(y)) denetle(*l);
}

// True when a load needs the mass matrix (gravity, inertia).
bool kutle_isteyen(const std::vector<sinir::Yuk>& yukler) {
  for (const auto& y : yukler)
    if (std::holds_alternative<sinir::YerCekimi>(y) || std::holds_alternative<sinir::AtaletYuku>(y)) return true;
  return false;
}

CozumBilgisi cozum_bilgisi(const cozucu::Kayit& k) {
  CozumBilgisi b;
  if (k.var("serbest_sd")) b.serbest_sd = k.tam("serbest_sd");
  if (const auto* d = k.al("not"); d != nullptr && std::holds_alternative<std::string>(*d))
    b.notu = std::get<std::string>(*d);
  if (k.var("yontem")) b.yontem = k.metin("yontem");
  if (k.var("bellek_MB")) b.bellek_MB = k.tam("bellek_MB");
  if (k.var("kurma_s")) b.kurma_s = k.sayi("kurma_s");
  if (k.var("cozum_s")) b.cozum_s = k.sayi("cozum_s");
  if (k.var("yineleme")) b.yineleme = k.tam("yineleme");
  if (k.var("goreli_artik")) b.goreli_artik = k.sayi("goreli_artik");
  return b;
}

}  // namespace

namespace {

// Elements of one material: the model's own connectivity when it has one material, else a copy
// of the group's rows. Equal materials make one group (an assembly names one per solid; a
// group per solid would build a whole-size matrix for each and sum them).
struct MalzemeGrubu {
  int32_t malzeme = 0;
  bool ayri = false;
  Tet10 satirlar;
  const Tet10& tet10(const Model& m) const { return ayri ? satirlar : m.ag.tet10; }
};

std::vector<MalzemeGrubu> malzeme_gruplari(const Model& model) {
  const Tet10& t = model.ag.tet10;
  const auto& em = model.eleman_malzemesi;
  const auto& mz = model.malzemeler;
  // Each material's group: the first material equal to it.
  std::vector<int32_t> temsil(mz.size());
  for (size_t m = 0; m < mz.size(); ++m)
    temsil[m] = static_cast<int32_t>(std::find(mz.begin(), mz.end(), mz[m]) - mz.begin());
  bool tek = true;
  for (int32_t i : em) {
    if (i < 0 || static_cast<size_t>(i) >= mz.size()) throw std::invalid_argument("Elemanın malzemesi modelde yok.");
    tek = tek && temsil[static_cast<size_t>(i)] == 0;
  }
  std::vector<MalzemeGrubu> g;
  if (tek) {
    g.push_back(MalzemeGrubu{0, false, Tet10()});
    return g;
  }
  for (size_t m = 0; m < mz.size(); ++m) {
    if (temsil[m] != static_cast<int32_t>(m)) continue;
    std::vector<Eigen::Index> satir;
    for (Eigen::Index e = 0; e < t.rows(); ++e)
      if (temsil[static_cast<size_t>(em[static_cast<size_t>(e)])] == static_cast<int32_t>(m)) satir.push_back(e);
    if (satir.empty()) continue;
    g.push_back(MalzemeGrubu{static_cast<int32_t>(m), true, Tet10(static_cast<Eigen::Index>(satir.size()), 10)});
    for (size_t i = 0; i < satir.size(); ++i) g.back().satirlar.row(static_cast<Eigen::Index>(i)) = t.row(satir[i]);
  }
  return g;
}

// Nodal stresses, each element with its own material: the corner values of the groups averaged
// with their element counts (the plain average over all elements at a corner, as for one
// material), then every mid-edge node the mean of its edge's corners.
eleman::DugumGerilmesi dugum_gerilmesi(const Model& model, const std::vector<MalzemeGrubu>& gruplar, const Vektor& u) {
  const ag::Ag& a = model.ag;
  if (gruplar.size() == 1) {
    const malzeme::Malzeme& mz = model.malzemeler[static_cast<size_t>(gruplar[0].malzeme)];
    return eleman::dugum_gerilmesi(a.dugum, gruplar[0].tet10(model), u, mz.E, mz.nu);
  }
  const Eigen::Index n = a.dugum.rows();
  Gerilmeler top = Gerilmeler::Zero(n, 6);
  Vektor say = Vektor::Zero(n);
  for (const MalzemeGrubu& grup : gruplar) {
    const malzeme::Malzeme& mz = model.malzemeler[static_cast<size_t>(grup.malzeme)];
    const eleman::DugumGerilmesi g = eleman::dugum_gerilmesi(a.dugum, grup.tet10(model), u, mz.E, mz.nu);
    Vektor sg = Vektor::Zero(n);
    const Tet10& t = grup.tet10(model);
    for (Eigen::Index e = 0; e < t.rows(); ++e)
      for (int j = 0; j < 4; ++j) sg[t(e, j)] += 1.0;
    for (Eigen::Index i = 0; i < n; ++i)
      if (sg[i] > 0.0) {
        top.row(i) += sg[i] * g.s.row(i);
        say[i] += sg[i];
      }
  }
  eleman::DugumGerilmesi d{Gerilmeler::Zero(n, 6), say.array() > 0.0};
  for (Eigen::Index i = 0; i < n; ++i)
    if (d.kose[i]) d.s.row(i) = top.row(i) / say[i];
  for (int k = 0; k < 6; ++k)
    for (Eigen::Index e = 0; e < a.tet10.rows(); ++e)
      d.s.row(a.tet10(e, 4 + k)) =
          0.5 * (d.s.row(a.tet10(e, eleman::KENARLAR[k][0])) + d.s.row(a.tet10(e, eleman::KENARLAR[k][1])));
  return d;
}

}  // namespace

namespace {
// Bytes per degree of freedom on the leanest solver path (multigrid CG): the stiffness, the
// hierarchy's node blocks of its free part and the set-up's products, and the iteration
// vectors; the mass matrix when it is needed. The process's peak above what it held before the
// solution was 2.9 KB per dof on a real part of 1.65 M dofs.
constexpr double COK_IZGARA_SD_BAYT = 3300.0;
constexpr double KUTLE_SD_BAYT = 350.0;
// Nodes per element of a TET10 mesh (1.49 on real parts; 1.72 on a 1.5 mm plate meshed at
// 0.75 mm, whose walls are two elements thick).
constexpr double DUGUM_ELEMAN = 1.5;
constexpr double INCE_DUGUM_ELEMAN = 1.75;

// The one rule of memory, before meshing (from the estimated mesh) and after it (from the mesh):
// the degrees of freedom times the leanest path's bytes per dof, the mass's too when it is needed.
double gerek_mb(double sd, bool kutle) { return sd * (COK_IZGARA_SD_BAYT + (kutle ? KUTLE_SD_BAYT : 0.0)) / 1048576.0; }
// The share of the free memory a suggested edge is made to need at most: the estimate of the
// nodes per element is that of bulky parts, thin ones have up to a third more, and a bracket
// with holes and fillets meshed at a coarse edge 1.8 times the estimated elements.
constexpr double SIGAN_PAYI = 0.5;
// The suggested edge is found to this ratio, and searched up to this multiple of the diagonal.
constexpr double SIGAN_ADIMI = 1.01;
constexpr double SIGAN_UST_KOSEGEN = 4.0;
// Elements per edge² of the part's faces where its thinness, not its volume, sets the mesh (4.9
// on a 0.4 mm sheet meshed at 0.63 mm): a floor under the estimate for the suggested edge.
constexpr double YUZEY_ELEMANI = 5.0;
// The smallest edge (from kenar up) whose need by gerek(edge), the refusal's own estimate, is
// at most SIGAN_PAYI of bos: the element count goes with the cube of 1/edge in the bulk and
// slower where refined faces or thin walls set it, so the edge is searched on the estimate, not
// scaled. Rounded up to the hundredths it is shown with. None when no edge up to
// SIGAN_UST_KOSEGEN times the diagonal fits (refined faces whose layers alone do not fit).
std::optional<double> sigan_kenar(double kenar, double bos, double kosegen,
                                  const std::function<double(double)>& gerek) {
  const auto sigar = [&](double h) { return !(gerek(h) > SIGAN_PAYI * bos); };
  double alt = kenar, ust = kenar;
  while (!sigar(ust)) {
    if (!(ust < SIGAN_UST_KOSEGEN * kosegen)) return std::nullopt;
    alt = ust;
    ust *= 2.0;
  }
  while (ust > SIGAN_ADIMI * alt) {
    const double orta = std::sqrt(alt * ust);
    (sigar(orta) ? ust : alt) = orta;
  }
  return ust >= 0.01 ? std::ceil(ust * 100.0) / 100.0 : ust;
}

// Refused before any assembly when even that path cannot fit into the free memory: the
// out-of-memory answer with the mesh's size, its need and the free memory. No edge is named: a
// mesh this much larger than its estimate is set by the part's thin walls and curved faces
// more than by the edge.
void bellek_denetle(const ag::Ag& a, bool kutle) {
  const double bos = pardiso::bos_bellek_mb();
  if (!(bos > 0.0)) return;  // unreadable: nothing to judge by
  const double sd = static_cast<double>(a.sd());
  const double gerek = gerek_mb(sd, kutle);
  if (!(gerek > bos)) return;
  throw BellekHatasi("Ağ " + bin_ayrac(sd) + " serbestlik derecesi; çözüm yaklaşık " + bin_ayrac(gerek) +
                     " MB bellek ister, boş " + bin_ayrac(bos) + " MB.");
}

using AgTahmini = ag::ElemanTahmini;
AgTahmini ag_tahmini(const ag::Kati& kati, double kenar, double sehim, const ag::YuzHedefleri& hedefler) {
  return ag::eleman_tahmini(kati, kenar, sehim, hedefler);
}

// The share of the free memory the estimated need may reach before meshing is refused. Where the
// volume at the edge sets the mesh, 1.5: the bulk's count runs above real meshes (0.52 to 0.63 of
// it on plain parts), so a mesh near the limit is meshed and judged by bellek_denetle. Where the
// faces set it, 1: the local refinement's terms miss both ways (real 0.5 to 1.8 times), and a mesh
// estimated above the free memory was meshed for minutes only to be refused (a sheet with
// fillet-cornered cutouts: 1.22 times its estimate); thin walls are meshed up to 1.7 times the
// volume's count, and a 1.5 mm plate estimated at 0.8 times the free memory was refused after
// meshing.
constexpr double KENAR_PAYI = 1.5;
constexpr double INCELTME_PAYI = 1.0;
bool inceltme_belirler(const AgTahmini& t) { return t.inceltme > 0.5 * t.eleman; }
double bellek_payi(const AgTahmini& t) { return inceltme_belirler(t) || t.duvar > 0.0 ? INCELTME_PAYI : KENAR_PAYI; }
std::string inceltme_metni(size_t yuz, double en_ince, const std::string& bas = "Ağı yerel inceltme belirliyor (") {
  return bas + metin::tam(static_cast<int64_t>(yuz)) + " yüzde, en ince " + metin::sayi_gorunur(en_ince, 2) +
         " mm): --kenar büyütmek inceltilen yüzleri kabalaştırmaz; yerel inceltmeyi --incelt-yok ile kapatın";
}

// Refused before meshing when the mesh that the settings ask for could not be solved even on the
// leanest path: its estimated need is more than bellek_payi times the free memory. The sentence
// gives one advice that fits when followed (its need at most SIGAN_PAYI of the free memory): where
// the local refinement sets the mesh, at this edge or at the edge that would fit, to turn it off,
// with the edge that then fits when the unrefined mesh at this edge does not; else the edge that fits.
void ag_bellegi_denetle(const ag::Kati& kati, const ag::AgAyarlari& ayar, bool kutle) {
  const double bos = pardiso::bos_bellek_mb();
  if (!(bos > 0.0)) return;
  const double kenar = ayar.kenar && *ayar.kenar != 0.0 ? *ayar.kenar : ag::otomatik_kenar(kati);
  if (!(std::isfinite(kenar) && kenar > 0.0)) return;  // the mesher's own check answers
  const auto tahmin = [&](double h, bool incelt) {
    const ag::YuzHedefleri hh = incelt ? ag::inceltme_yuzleri(kati, h) : ag::YuzHedefleri{};
    return ag_tahmini(kati, h, ag::zarf(ayar, h, kati.kosegen()) * kati.kosegen(), hh);
  };
  const auto sd = [](const AgTahmini& a) {
    return (a.duvar > 0.0 ? INCE_DUGUM_ELEMAN : DUGUM_ELEMAN) * 3.0 * a.eleman;
  };
  const AgTahmini t = tahmin(kenar, ayar.incelt);
  if (!(gerek_mb(sd(t), kutle) > bellek_payi(t) * bos)) return;
  double yuzey = 0.0;
  for (const auto& y : kati.yuzler) yuzey += y.alan;
  const auto sigan = [&](bool incelt) {
    return sigan_kenar(kenar, bos, kati.kosegen(), [&](double h) {
      AgTahmini a = tahmin(h, incelt);
      a.eleman = std::max(a.eleman, YUZEY_ELEMANI * yuzey / (h * h));
      return gerek_mb(sd(a), kutle);
    });
  };
  const std::optional<double> kenarla = inceltme_belirler(t) ? std::nullopt : sigan(ayar.incelt);
  // An edge that fits only where the refined faces set the mesh is no advice: there the count
  // is known to within a factor of two only (a 1,5 mm plate estimated at 0,54 million elements
  // at the edge it was told fits meshed 1,06 million and was refused after it).
  const bool inceltmeye_kacar = ayar.incelt && kenarla && inceltme_belirler(tahmin(*kenarla, true));
  if (ayar.incelt && (!kenarla || inceltmeye_kacar)) {
    const ag::YuzHedefleri hedefler = ag::inceltme_yuzleri(kati, kenar);
    double en_ince = kenar;
    for (const auto& [no, h] : hedefler) en_ince = std::min(en_ince, h);
    std::string s = inceltmeye_kacar ? inceltme_metni(hedefler.size(), en_ince,
                                                      "Bu kenar boyuyla (" + metin::sayi_gorunur(kenar, 2) +
                                                          " mm) ağ yaklaşık " + bin_ayrac(t.eleman) +
                                                          " eleman olur; belleğe sığacak kenarlarda ağı yerel "
                                                          "inceltme belirler (")
                                     : inceltme_metni(hedefler.size(), en_ince);
    const std::optional<double> inceltmesiz = sigan(false);
    if (inceltmesiz && *inceltmesiz > kenar)
      s += "; inceltmesiz belleğe sığan kenar en az " + metin::sayi_gorunur(*inceltmesiz, 2) + " mm";
    throw BellekHatasi(s + ".", true);
  }
  throw BellekHatasi("Bu kenar boyuyla (" + metin::sayi_gorunur(kenar, 2) + " mm) ağ yaklaşık " + bin_ayrac(t.eleman) +
                         " eleman olur; belleğe sığan kenar en az " +
                         metin::sayi_gorunur(kenarla.value_or(SIGAN_UST_KOSEGEN * kati.kosegen()), 2) + " mm.",
                     true);
}
}  // namespace

void montaj_bag_bellegi_denetle(Eigen::Index dugum, double bag_bayt) {
  const double bos = pardiso::bos_bellek_mb();
  if (!(bos > 0.0)) return;
  const double gerek = 3.0 * static_cast<double>(dugum) * COK_IZGARA_SD_BAYT + bag_bayt;
  if (gerek / 1048576.0 > bos) throw std::bad_alloc();
}

void montaj_ag_bellegi_denetle(const std::vector<ag::Kati>& katilar, const std::vector<double>& kenarlar, bool incelt) {
  const double bos = pardiso::bos_bellek_mb();
  if (!(bos > 0.0)) return;
  AgTahmini t, inceltmesiz;
  size_t incelen = 0;
  double en_ince = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < katilar.size() && i < kenarlar.size(); ++i) {
    const double kenar = kenarlar[i];
    if (!(std::isfinite(kenar) && kenar > 0.0)) return;  // the mesher's own check answers
    const ag::YuzHedefleri hedefler = incelt ? ag::inceltme_yuzleri(katilar[i], kenar) : ag::YuzHedefleri{};
    const double sehim = ag::zarf(kenar, katilar[i].kosegen()) * katilar[i].kosegen();
    const AgTahmini k = ag_tahmini(katilar[i], kenar, sehim, hedefler);
    t.eleman += k.eleman;
    t.inceltme += k.inceltme;
    t.duvar += k.duvar;
    if (incelt) inceltmesiz.eleman += ag_tahmini(katilar[i], kenar, sehim, {}).eleman;
    incelen += hedefler.size();
    for (const auto& [no, h] : hedefler) en_ince = std::min(en_ince, h);
  }
  const auto gerek = [](const AgTahmini& a) { return gerek_mb(DUGUM_ELEMAN * 3.0 * a.eleman, false); };
  if (!(gerek(t) > bellek_payi(t) * bos)) return;
  if (inceltme_belirler(t)) {
    // Without the refinement the assembly's edges set the mesh: a larger --kenar coarsens it.
    const bool yeter = !(gerek(inceltmesiz) > SIGAN_PAYI * bos);
    throw BellekHatasi(inceltme_metni(incelen, en_ince) +
                           (yeter ? "." : "; inceltmesiz ağ da belleğe sığmaz: kenar boyunu da büyütün (--kenar)."),
                       true);
  }
  throw std::bad_alloc();  // the assembly's out-of-memory answer (naming the solids whose thinness caps their edge)
}

// ---------------------------------------------------------------- model stage

std::optional<ag::Kaynak> kaynak_inceltmesi(const Girdi& g, const ag::Kati* kati, const std::vector<ag::Kati>* katilar,
                                            const Ilerleme& ilerleme) {
  if (!g.yorulma || !g.yorulma->dikisler || g.yorulma->dikisler->empty()) return std::nullopt;
  std::optional<ag::Kaynak> ek;
  try {
    ek = kaynak::inceltme_kaynagi(kati, *g.yorulma->dikisler, katilar);
  } catch (const KaynakHatasi& e) {
    throw SinirHatasi(e.what());
  }
  ilerleme("Kaynak dikişi ucunda ağ inceltiliyor (" + metin::tam(static_cast<int64_t>(g.yorulma->dikisler->size())) +
           " dikiş)…");
  return ek;
}

Model tek_kati_modeli(const Girdi& g, const Ilerleme& ilerleme_) {
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  girdi_denetle(g);
  Model m;
  m.malzemeler.push_back(malzeme::bul(g.malzeme));
  malzeme_denetle(m.malzemeler.front());

  ilerleme("STEP okunuyor: " + fs::path(g.dosya).filename().string());
  auto t0 = Saat::now();
  {
    std::vector<ag::Kati> katilar = ag::step_oku(g.dosya);
    const int64_t kati_adedi = static_cast<int64_t>(katilar.size());
    if (!(1 <= g.kati_no && g.kati_no <= kati_adedi))
      throw AgHatasi("Katı " + metin::tam(g.kati_no) + " yok (dosyada " + metin::tam(kati_adedi) + " katı var).");
    if (kati_adedi > 1)
      ilerleme("Katı " + metin::tam(g.kati_no) + " hesaplanıyor (dosyada " + metin::tam(kati_adedi) +
               " katı var; başka katı için --kati).");
    m.kati = std::move(katilar[static_cast<size_t>(g.kati_no - 1)]);
  }  // the other solids go here
  m.sureler.koy("okuma_s", gecen(t0));
  const ag::Kati& kati = *m.kati;
  m.yuz_sayisi = static_cast<int64_t>(kati.yuzler.size());

  if (g.sabitler.empty()) throw SinirHatasi("En az bir sabit (mesnet) yüz gerekli.");
  yuz_numaralari_denetle(g, m.yuz_sayisi);

  // ---- mesh from the cache file or from the mesher
  const bool dosya_var = g.ag_dosyasi && !g.ag_dosyasi->empty();
  // The mesh writer appends ".npz" to a path without it; the cache is looked for under the
  // name it is written to, so a path without the ending still hits on the next run.
  fs::path ag_yolu;
  if (dosya_var) {
    ag_yolu = *g.ag_dosyasi;
    if (!g.ag_dosyasi->ends_with(".npz")) ag_yolu += ".npz";
  }
  std::error_code hk;
  bool dosyadan = dosya_var && fs::is_regular_file(ag_yolu, hk), yerine_yaz = false;
  if (dosyadan) {
    ilerleme("Ağ dosyadan okunuyor: " + ag_yolu.filename().string());
    m.ag = ag::Ag::yukle(ag_yolu);
    // A mesh made at other settings than these is no cache of this run: meshed again, and the
    // file then holds the mesh that its name and the report give.
    const double kenar = g.kenar && *g.kenar != 0.0 ? *g.kenar : ag::otomatik_kenar(kati);
    if (const std::string fark = ag::ayar_farki(m.ag, kati, kenar, g.incelt); !fark.empty()) {
      ilerleme("Ağ dosyası bu ayarlarla kurulmamış (" + fark + "): ağ yeniden kurulup dosyaya yazılıyor.");
      m.ag = {};
      dosyadan = false;
      yerine_yaz = true;
    }
  }
  if (dosyadan) {
    m.kaynak = AgKaynagi::dosya;
    std::optional<ag::IzdusumRaporu> olculen;
    if (const std::string neden = ag::ag_uyusmazligi(m.ag, kati, &olculen); !neden.empty())
      throw AgHatasi("Ağ dosyası bu katıya ait değil (" + neden + "); dosyayı silip yeniden ağlayın.");
    m.ag.izdusum = olculen;
  } else {
    ilerleme("Ağ kuruluyor…");
    ag::AgAyarlari ayar;
    ayar.kenar = g.kenar;
    ayar.aci = g.aci;
    ayar.incelt = g.incelt;
    ayar.ek_kaynak = kaynak_inceltmesi(g, &kati, nullptr, ilerleme);
    ag_bellegi_denetle(kati, ayar, g.frekans_adedi != 0 || kutle_isteyen(g.yukler));
    m.ag = izdusum::oturtulmus_ag(kati, ayar);  // meshed and snapped onto the CAD
    ag::ag_hacmi_denetle(m.ag, kati);
    // Written only where no cache file of these settings exists; one that appeared while meshing is kept.
    if (dosya_var && (yerine_yaz || !fs::is_regular_file(ag_yolu, hk))) {
      t0 = Saat::now();
      m.ag.kaydet(ag_yolu);
      m.ag.sure.koy("kayit_s", gecen(t0));
    }
  }
  m.sureler.ekle(m.ag.sure);
  m.eleman_malzemesi.assign(static_cast<size_t>(m.ag.tet10.rows()), 0);

  const ag::Ag& a = m.ag;
  {
    std::string metin = "Ağ: " + bin_ayrac(static_cast<double>(a.tet10.rows())) + " eleman, " +
                        bin_ayrac(static_cast<double>(a.sd())) + " serbestlik derecesi (kenar " + sayi(a.kenar, 2) +
                        " mm";
    if (!a.inceltme.empty()) metin += "; " + inceltme_metni(a.inceltme);
    ilerleme(metin + ")");
  }
  if (!a.ince_yuzler.empty()) ilerleme(metin::ince_yuzler_metni(a.ince_yuzler));
  if (a.izdusum && !a.izdusum->geri_alindi()) {
    const double adet = static_cast<double>(a.izdusum->kose) + static_cast<double>(a.izdusum->kenar_ortasi);
    const double duzeltme = std::max(a.izdusum->en_buyuk_kose_mm, a.izdusum->en_buyuk_orta_mm);
    ilerleme("Sınır düğümleri CAD yüzüne oturtuldu: " + bin_ayrac(adet) + " düğüm, en büyük düzeltme " +
             sayi(duzeltme, 3) + " mm");
  }
  return m;
}

namespace {
// f(); memory running out in an assembly whose solids' thinness sets their mesh edge leaves as
// BellekHatasi naming those solids and their caps (a larger --kenar cannot coarsen them).
template <class F>
decltype(auto) montaj_bellegiyle(const std::vector<ag::Kati>& katilar, std::optional<double> kenar, F&& f) {
  try {
    return f();
  } catch (const BellekHatasi&) {
    throw;
  } catch (const std::bad_alloc&) {
    std::string ek = montaj::kenar_siniri_metni(katilar, kenar);
    if (ek.empty()) throw;
    throw BellekHatasi(std::move(ek));
  }
}
}  // namespace

Model montaj_modeli(const Girdi& g, const Ilerleme& ilerleme_) {
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  girdi_denetle(g);
  const malzeme::Malzeme ana = malzeme::bul(g.malzeme);
  malzeme_denetle(ana);

  ilerleme("STEP okunuyor: " + fs::path(g.dosya).filename().string());
  auto t0 = Saat::now();
  const std::vector<ag::Kati> katilar = ag::step_oku(g.dosya);
  Model m;
  m.sureler.koy("okuma_s", gecen(t0));
  if (g.sabitler.empty()) throw SinirHatasi("En az bir sabit (mesnet) yüz gerekli.");

  MontajHazirligi h =
      montaj_bellegiyle(katilar, g.kenar, [&] { return montaj_hazirla(g, katilar, m.sureler, ilerleme); });
  m.ag = std::move(h.a);
  m.malzemeler = h.b->malzemeler;
  m.eleman_malzemesi = std::move(h.eleman_malzemesi);
  m.yuz_sayisi = h.yuz_sayisi;
  m.kaynak = m.sureler.isaretli("ag_dosyasi") ? AgKaynagi::dosya : AgKaynagi::ag_kurucu;
  m.montaj = std::move(h.b);
  m.bag_katiligi.swap(h.Kp);
  return m;
}

// ---------------------------------------------------------------- solution stage

namespace {
// The rows of K at the three dofs of every supported node, in node order.
Seyrek mesnet_satirlari(const Seyrek& K, const Maske& sabit_dugum) {
  std::vector<Eigen::Index> satir;
  for (Eigen::Index i = 0; i < sabit_dugum.size(); ++i)
    if (sabit_dugum[i])
      for (int c = 0; c < 3; ++c) satir.push_back(3 * i + c);
  Seyrek R(static_cast<Eigen::Index>(satir.size()), K.cols());
  int* bas = R.outerIndexPtr();
  bas[0] = 0;
  for (std::size_t r = 0; r < satir.size(); ++r) {
    int k = 0;
    for (Seyrek::InnerIterator it(K, satir[r]); it; ++it) ++k;
    bas[r + 1] = bas[r] + k;
  }
  R.resizeNonZeros(bas[satir.size()]);
  for (std::size_t r = 0; r < satir.size(); ++r) {
    int k = bas[r];
    for (Seyrek::InnerIterator it(K, satir[r]); it; ++it, ++k) {
      R.innerIndexPtr()[k] = static_cast<int>(it.col());
      R.valuePtr()[k] = it.value();
    }
  }
  return R;
}

// Our own PARDISO factor estimate, made from the mesh on a thread of its own: its node graph
// first, with the free threads, while the caller waits, then its ordering (METIS, one thread)
// while the matrices are assembled (no future when it would not be asked for: PARDISO off or not
// oneMKL, a system below the size from which it is made, or bonds that add entries beyond the
// mesh's pattern). The graph is made there too, so that its memory, still held while the
// matrices grow, is freed in that thread's heap and not left as holes in the caller's.
std::shared_future<std::optional<pardiso::HazirTahmin>> tahmin_baslat(const Model& model,
                                                                      const std::vector<sinir::Sabit>& sabitler,
                                                                      const cozucu::Ayarlar& ayar) {
  const int64_t sinir = ayar.kendi_tahmin_siniri;
  if (model.bag_katiligi.rows() > 0 || 3 * model.ag.dugum.rows() < sinir || !pardiso::yukle(ayar) ||
      !pardiso::onemkl_mi())
    return {};
  std::promise<void> cizge_bitti;
  std::future<void> cizge = cizge_bitti.get_future();
  std::shared_future<std::optional<pardiso::HazirTahmin>> tahmin;
  try {
    tahmin = std::async(std::launch::async,
                        [&model, &sabitler, sinir,
                         bitti = std::move(cizge_bitti)]() mutable -> std::optional<pardiso::HazirTahmin> {
                          std::optional<pardiso::AgTahmini> a;
                          try {
                            const Maske sabit = sinir::sabit_sd(model.ag, sabitler, model.yuz_sayisi).first;
                            if (3 * model.ag.dugum.rows() - sabit.count() >= sinir)
                              a.emplace(model.ag.dugum.rows(), model.ag.tet10, sabit);
                          } catch (const std::exception&) {
                            // made from K instead, or the error arises again where it belongs
                          }
                          bitti.set_value();  // the model is not read from here on
                          if (!a) return std::nullopt;
                          try {
                            return std::move(*a).bitir();
                          } catch (const std::exception&) {
                            return std::nullopt;
                          }
                        })
                 .share();
  } catch (const std::system_error&) {
    return {};  // no thread to be had: made from K
  }
  cizge.wait();
  return tahmin;
}
}  // namespace

Cozum coz(const Model& model, const std::vector<sinir::Sabit>& sabitler, const std::vector<sinir::Yuk>& yukler,
          const CozumAyarlari& ayar, const Ilerleme& ilerleme_) {
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  if (model.malzemeler.empty()) throw std::invalid_argument("Modelde malzeme yok.");
  const ag::Ag& a = model.ag;
  // The mass is assembled with the stiffness only when a load reads it; for the frequencies
  // alone it is assembled after the static solution (not held beside the solver's set-up).
  const bool kutle_yukte = kutle_isteyen(yukler);
  const bool kutle_gerekli = ayar.frekans_adedi != 0 || kutle_yukte;
  Cozum c;
  // Elements grouped by material; one group for a single material. The solids of an assembly
  // share no nodes, so the sum over the groups is the block-diagonal matrix of the solids.
  const std::vector<MalzemeGrubu> gruplar = malzeme_gruplari(model);
  bellek_denetle(a, kutle_gerekli);

  const std::shared_future<std::optional<pardiso::HazirTahmin>> tahmin =
      tahmin_baslat(model, sabitler, ayar.cozucu_ayarlari);
  auto t0 = Saat::now();
  Seyrek K, M;
  c.kutle_kg = 0.0;
  for (const MalzemeGrubu& grup : gruplar) {
    const malzeme::Malzeme& mz = model.malzemeler[static_cast<size_t>(grup.malzeme)];
    eleman::KurSonucu km =
        eleman::kur(a.dugum, grup.tet10(model), mz.E, mz.nu, mz.rho, eleman::VARSAYILAN_PARCA, kutle_yukte);
    // The consistent mass of an element sums to rho times its volume.
    c.kutle_kg += mz.rho * km.V.sum() * 1000.0;
    if (K.size() == 0) {
      K.swap(km.K);
      M.swap(km.M);
    } else {
      K += km.K;
      if (kutle_yukte) M += km.M;
    }
  }
  if (model.bag_katiligi.rows() > 0) montaj::bagi_ekle(K, model.bag_katiligi);
  c.sureler.koy("kurma_s", gecen(t0));

  // ---- supports and loads
  auto [sabit, sabit_dugum] = sinir::sabit_sd(a, sabitler, model.yuz_sayisi);
  Vektor f = sinir::yuk_vektoru(a, yukler, M, model.yuz_sayisi);
  if ((f.array() == 0.0).all()) throw SinirHatasi("Yük yok ya da toplamı sıfır.");
  if (ayar.frekans_adedi == 0) cozucu::bosalt(M);  // the loads were its last reader

  // The reactions need only the rows of the supported nodes: they are kept, and K goes to the
  // solver, which frees it once its own copy is built (the prepared system then serves the
  // eigen stages).
  const Eigen::Index n = a.dugum.rows();
  Seyrek K_mesnet = mesnet_satirlari(K, sabit_dugum);
  ilerleme("Statik çözüm…");
  // The path by its predicted time for the frequencies that follow; buckling on the multigrid
  // path is shift-invert by inner CG solves, so with buckling the direct path wherever it fits.
  const int ozdeger = ayar.burkulma_adedi != 0 ? -1 : adet(ayar.frekans_adedi);
  // An assembly's solids and bonds steer the multigrid's aggregation and smoother.
  std::optional<cozucu::Baglilik> baglilik;
  if (model.montaj)
    baglilik = cozucu::Baglilik{model.montaj->dugum_ofset, model.montaj->bag_dugum, model.montaj->bag_ara};
  cozucu::StatikSonuc st = cozucu::statik(
      std::move(K), f, sabit, a.dugum, ayar.cozucu_ayarlari,
      tahmin.valid() ? cozucu::TahminKaynagi([&tahmin] { return tahmin.get(); }) : cozucu::TahminKaynagi(), ozdeger,
      baglilik ? &*baglilik : nullptr);
  Birakici birakici(st.hazir.ters.get());
  c.bilgi = cozum_bilgisi(st.bilgi);
  c.sureler.koy("statik_s", c.bilgi.kurma_s + c.bilgi.cozum_s);
  if (c.bilgi.notu && !c.bilgi.notu->empty()) ilerleme(*c.bilgi.notu);
  if (st.hazir.ters && !st.hazir.ters->tek_notu().empty()) ilerleme(st.hazir.ters->tek_notu());
  const Vektor& u = st.u;
  {
    const Vektor Ku = K_mesnet * u;
    Eigen::Index k = 0;
    for (Eigen::Index i = 0; i < n; ++i)
      if (sabit_dugum[i]) {
        c.tepki += Ku.segment<3>(k) - f.segment<3>(3 * i);
        k += 3;
      }
    cozucu::bosalt(K_mesnet);
  }

  eleman::DugumGerilmesi dg = dugum_gerilmesi(model, gruplar, u);
  const bool yinelemeli = c.bilgi.yontem == cozucu::YONTEM_COK_IZGARA;

  if (ayar.burkulma_adedi != 0) {
    ilerleme(yinelemeli ? "Burkulma yinelemeli çözücüyle hesaplanıyor: büyük modelde uzun "
                          "sürebilir (kip adedini azaltın ya da 0 yapın)…"
                        : "Burkulma (doğrusal)…");
    t0 = Saat::now();
    Seyrek KG;
    for (const MalzemeGrubu& grup : gruplar) {
      const malzeme::Malzeme& mz = model.malzemeler[static_cast<size_t>(grup.malzeme)];
      Seyrek Kg = eleman::geometrik_katilik(a.dugum, grup.tet10(model), u, mz.E, mz.nu);
      if (KG.size() == 0)
        KG.swap(Kg);
      else
        KG += Kg;
    }
    cozucu::OzSonuc b = cozucu::burkulma(KG, sabit, adet(ayar.burkulma_adedi), st.hazir);
    c.sureler.koy("burkulma_s", gecen(t0));
    if (b.bilgi.var("ic_cozum")) c.bilgi.burkulma_ic_cozum = b.bilgi.tam("ic_cozum");
    if (b.degerler.size() > 0) c.burkulma_kipleri = kip_normalle(b.kip);
    c.burkulma = std::move(b.degerler);
  }
  if (ayar.frekans_adedi != 0) {
    ilerleme(model.montaj && yinelemeli
                 ? "Doğal frekanslar yinelemeli çözücüyle hesaplanıyor: büyük montajda uzun sürebilir (frekans "
                   "adedini azaltın ya da 0 yapın; açık programları kapatınca doğrudan çözücü sığabilir)…"
                 : "Doğal frekanslar…");
    if (!kutle_yukte) {
      // In node form (a third of the full one's entries): it is held beside the factor.
      for (const MalzemeGrubu& grup : gruplar) {
        Seyrek Mg =
            eleman::dugum_kutlesi(a.dugum, grup.tet10(model), model.malzemeler[static_cast<size_t>(grup.malzeme)].rho);
        if (M.size() == 0)
          M.swap(Mg);
        else
          M += Mg;
      }
    }
    cozucu::OzSonuc d =
        cozucu::dogal_frekans(Seyrek(), M, sabit, a.dugum, ayar.cozucu_ayarlari, adet(ayar.frekans_adedi), &st.hazir);
    c.sureler.koy("frekans_s", d.bilgi.sayi("ozdeger_s"));
    if (d.bilgi.var("ic_cozum")) c.bilgi.frekans_ic_cozum = d.bilgi.tam("ic_cozum");
    c.frekanslar = std::move(d.degerler);
    c.kipler = kip_normalle(d.kip);
  }
  if (ayar.sistemi_sakla) {
    birakici.birakma();
    c.hazir = std::make_shared<cozucu::HazirSistem>(std::move(st.hazir));
  } else {
    birakici.birak();
    st.hazir = {};  // the other back ends' factors and the reduced stiffness go too
  }

  c.vm = eleman::von_mises(dg.s);
  c.u = Eigen::Map<const Noktalar>(u.data(), n, 3);
  c.gerilme = std::move(dg.s);
  c.gecerli = std::move(dg.kose);
  c.sabit_dugum = std::move(sabit_dugum);
  c.toplam_yuk = sinir::toplam_yuk(f);
  return c;
}

// ---------------------------------------------------------------- driver

Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme_) {
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  const auto baslangic = Saat::now();
  Model model = g.montaj() ? montaj_modeli(g, ilerleme) : tek_kati_modeli(g, ilerleme);
  auto cozum = [&] {
    return coz(
        model, g.sabitler, g.yukler,
        {.frekans_adedi = g.frekans_adedi, .burkulma_adedi = g.burkulma_adedi, .cozucu_ayarlari = g.cozucu_ayarlari},
        ilerleme);
  };
  Cozum c = model.montaj ? montaj_bellegiyle(model.montaj->katilar, g.kenar, cozum) : cozum();
  Sureler sureler = std::move(model.sureler);
  sureler.ekle(c.sureler);
  sureler.koy("toplam_s", gecen(baslangic));

  Sonuc r{
      .girdi = g,
      .kati = std::move(model.kati),
      .malzeme = model.malzemeler.front(),
      .ag = std::move(model.ag),
      .u = std::move(c.u),
      .gerilme = std::move(c.gerilme),
      .vm = std::move(c.vm),
      .gecerli = std::move(c.gecerli),
      .sabit_dugum = std::move(c.sabit_dugum),
      .toplam_yuk = c.toplam_yuk,
      .tepki = c.tepki,
      .kutle_kg = c.kutle_kg,
      .frekanslar = std::move(c.frekanslar),
      .sureler = std::move(sureler),
      .cozum = std::move(c.bilgi),
      .uyarilar = {},
      .kipler = std::move(c.kipler),
      .montaj = std::move(model.montaj),
      .burkulma = std::move(c.burkulma),
      .burkulma_kipleri = std::move(c.burkulma_kipleri),
  };
  r.uyarilar = uyarilar(r);
  yorulma_hesapla(r, ilerleme);
  return r;
}

// ---------------------------------------------------------------- warnings

std::vector<std::string> tek_uyarilari(const Sonuc& r) {
  std::vector<std::string> u;
  // 1. Face mapping of the faces that carry a support or a load.
  if (r.kati) {
    std::set<int64_t> yuzler;
    for (const auto& s : r.girdi.sabitler)
      for (int64_t y : s.yuzler()) yuzler.insert(y);
    for (const auto& y : r.girdi.yukler)
      if (const auto* l = sinir::yuz_listesi(y))
        for (int64_t no : *l) yuzler.insert(no);
    if (!yuzler.empty()) {
      std::string liste;
      for (const auto& [no, fark] : ag::yuz_alan_farklari(r.ag, *r.kati)) {
        if (!yuzler.count(no) || !(std::fabs(fark) > YUZ_ALAN_SINIRI)) continue;
        if (!liste.empty()) liste += ", ";
        liste += "yüz " + metin::tam(no) + " %" + (fark > 0.0 ? "+" : "") + metin::sayi(fark * 100.0, 1);
      }
      if (!liste.empty())
        u.push_back("Yüz eşlemesi şüpheli (ağdaki alan CAD alanından farklı): " + liste +
                    ". Kenar boyunu küçültüp yeniden ağlayın.");
    }
  }
  // 2. Projection withdrawn for the whole mesh.
  if (r.ag.izdusum && r.ag.izdusum->geri_alindi())
    u.push_back(
        "Sınır düğümleri CAD yüzüne oturtulamadı (eleman bozuluyordu): düz kenarlı ağla "
        "hesaplandı; eğri yüzlerde sonuç biraz daha az doğrudur.");
  // 3. Mesh volume (not defined for a solid without a positive CAD volume).
  if (r.kati && r.kati->hacim > 0.0) {
    const double d = std::fabs(r.ag.hacim / r.kati->hacim - 1.0);
    if (d > HACIM_SINIRI)
      u.push_back("Ağın hacmi CAD hacminden %" + metin::sayi(100.0 * d, 1) +
                  " farklı: küçük ayrıntılar ağa girmemiş olabilir.");
  }
  // 4. Yield.
  if (r.vm_max() > r.malzeme.Re)
    u.push_back(
        "En büyük eşdeğer gerilme akma dayanımını aşıyor: doğrusal elastik hesap bu bölgede "
        "geçerli değil.");
  else if (r.emniyet_akma() < EMNIYET_SINIRI)
    u.push_back("Akmaya karşı emniyet 1,5'in altında.");
  // 5. Support singularity.
  if (r.tekil_mesnet())
    u.push_back(
        "En büyük gerilme mesnet yüzünde: orada gerilme ağa bağlıdır (tekillik). Mesnet "
        "dışındaki en büyük gerilmeye de bakın.");
  // 6. Condition-dependent strengths.
  if (r.malzeme.hal_bagimli)
    u.push_back(r.malzeme.ad +
                ": dayanım değerleri malzemenin ısıl işlem / temper hâline bağlıdır; hâli "
                "doğrulayın.");
  // 7. Equilibrium.
  if (r.denge_farki() > DENGE_SINIRI)
    u.push_back("Denge farkı " + metin::e(r.denge_farki(), 1) + ": çözüm doğruluğunu denetleyin.");
  return u;
}

std::vector<std::string> burkulma_uyarilari(const Sonuc& r) {
  std::vector<std::string> u;
  if (!r.burkulma) return u;
  if (r.burkulma->size() == 0) {
    u.push_back(
        "Burkulma bulunamadı: en etkili kipler çekme yönünde — bu yüklerde basma yok ya da çok "
        "zayıf.");
    return u;
  }
  const double l1 = (*r.burkulma)[0];
  if (l1 < 1.0)
    u.push_back("BURKULUR: en küçük burkulma yük katsayısı " + sayi(l1) + " < 1 — parça uygulanan yükte burkulur.");
  else if (l1 < BURKULMA_SINIRI)
    u.push_back("Burkulma yük katsayısı " + sayi(l1) + " (" + sayi(BURKULMA_SINIRI, 0) +
                "'ün altında): doğrusal burkulma kusursuz geometri içindir; gerçek parçada kusur "
                "ve artık gerilme taşımayı düşürür.");
  if (r.burkulma_once_akma())
    u.push_back("Burkulmadan önce akma: yük " + sayi(l1) + " katına çıkmadan, " + sayi(r.emniyet_akma_disi()) +
                " katında malzeme akar — bu yükte burkulma belirleyici değil.");
  return u;
}

std::vector<std::string> uyarilar(const Sonuc& r) {
  // A repair of the reader changed what is analysed: said first, one line each.
  std::vector<std::string> u;
  std::vector<const ag::Kati*> katilar;
  if (r.kati) katilar.push_back(&*r.kati);
  if (r.montaj)
    for (const ag::Kati& k : r.montaj->katilar) katilar.push_back(&k);
  for (const ag::Kati* k : katilar)
    for (const std::string& o : k->onarimlar)
      u.push_back("Katı " + metin::tam(k->no) + " dosyada yazıldığı gibi değil, okunurken onarıldı: " + o +
                  " (hesap onarılmış katıyla yapıldı).");
  for (auto& m : r.montaj ? montaj_uyarilari(r) : tek_uyarilari(r)) u.push_back(std::move(m));
  // A load on a face that is also fixed goes straight into the support and strains nothing.
  std::set<int64_t> sabit, ortak;
  for (const sinir::Sabit& s : r.girdi.sabitler) sabit.insert(s.yuzler().begin(), s.yuzler().end());
  for (const sinir::Yuk& y : r.girdi.yukler)
    if (const sinir::YuzListesi* l = sinir::yuz_listesi(y))
      for (const int64_t f : *l)
        if (sabit.count(f)) ortak.insert(f);
  if (!ortak.empty())
    u.push_back("Yük sabit yüze uygulanmış (" + r.yuz_metni({ortak.begin(), ortak.end()}) +
                "): bu yük doğrudan mesnede gider, parçayı zorlamaz.");
  for (auto& m : burkulma_uyarilari(r)) u.push_back(std::move(m));
  return u;
}

// ---------------------------------------------------------------- fatigue, weld seams, convergence

namespace {

// A temporary folder that is removed with its contents when the guard ends (links inside are
// removed, never followed).
class GeciciKlasor {
 public:
  explicit GeciciKlasor(const char* onek) {
    std::string sablon = (fs::temp_directory_path() / (std::string(onek) + "XXXXXX")).string();
    if (::mkdtemp(sablon.data()) == nullptr)
      throw AgHatasi("Geçici klasör açılamadı: " + fs::temp_directory_path().string() + ".");
    yol_ = sablon;
  }
  ~GeciciKlasor() {
    std::error_code hk;
    fs::remove_all(yol_, hk);
  }
  GeciciKlasor(const GeciciKlasor&) = delete;
  GeciciKlasor& operator=(const GeciciKlasor&) = delete;
  const fs::path& yol() const { return yol_; }

 private:
  fs::path yol_;
};

}  // namespace

std::string yakinsama_anahtari(const std::optional<int64_t>& kati, const Nokta3& p, double h1, bool incelt,
                               bool dikisli) {
  std::string s;
  if (kati) s += "montaj|" + metin::tam(*kati) + "|";
  s += "[" + metin::kayan(metin::yuvarla(p.x(), 6)) + ", " + metin::kayan(metin::yuvarla(p.y(), 6)) + ", " +
       metin::kayan(metin::yuvarla(p.z(), 6)) + "]";
  s += "|" + metin::g(h1, 6) + "|" + ag::INCELTME_BICIMI + "|" + (incelt ? "True" : "False") + "|bolge-1";
  if (dikisli) s += "|dikis-ucu";  // (meshes of older runs dropped the weld-toe sources)
  return s;
}

namespace {

// The sources of a followed by b.
ag::Kaynak kaynak_ekle(const std::optional<ag::Kaynak>& a, const ag::Kaynak& b) {
  if (!a) return b;
  ag::Kaynak k;
  k.P.resize(a->P.rows() + b.P.rows(), 3);
  k.P << a->P, b.P;
  k.h.resize(k.P.rows());
  k.h << a->h, b.h;
  return k;
}

// Local edge of a mesh at the corner node nearest to p: the mean over its elements of their mean
// corner edge (the measure of a fatigue point's ds).
double yerel_kenar(const ag::Ag& a, const Nokta3& p) {
  static constexpr int CIFT[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  const Eigen::Index n = a.dugum.rows();
  Vektor top = Vektor::Zero(n), say = Vektor::Zero(n);
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e) {
    double t = 0.0;
    for (const auto& c : CIFT) t += (a.dugum.row(a.tet10(e, c[0])) - a.dugum.row(a.tet10(e, c[1]))).norm() / 6.0;
    for (int c = 0; c < 4; ++c) {
      top[a.tet10(e, c)] += t;
      say[a.tet10(e, c)] += 1.0;
    }
  }
  Eigen::Index en = -1;
  double d2 = std::numeric_limits<double>::infinity();
  for (Eigen::Index i = 0; i < n; ++i)
    if (say[i] > 0.0)
      if (const double d = (a.dugum.row(i).transpose() - p).squaredNorm(); d < d2) {
        d2 = d;
        en = i;
      }
  return en < 0 ? std::numeric_limits<double>::quiet_NaN() : top[en] / say[en];
}

}  // namespace

double yakinsama_hedefi(double h0, double kenar0) { return std::max(0.5 * h0, kenar0 / 64.0); }

std::optional<std::string> yakinsama_engeli(double h0, double h1, double ds1) {
  if (h1 < h0 && ds1 <= h0 - YAKINSAMA_ULASMA * (h0 - h1)) return std::nullopt;
  return "Yakınsama denetimi yapılamadı: ağ sıcak noktada inceltilemedi (yerel kenar " + sayi(h0) + " → " + sayi(ds1) +
         " mm, hedef " + sayi(h1) + " mm); karar ilk ağla verildi — ağ kenarını küçültüp yeniden hesaplayın.";
}

std::optional<std::string> yakinsama_uyarisi(double a0, double a1, double fark, double h0, double h1) {
  if (a1 > 1.0 && a0 <= 1.0)
    return "YORULMA: sıcak noktada ağ inceltilince kullanım oranı " + sayi(a0) + " → " + sayi(a1) +
           " > 1 — parça bu yükte dayanmaz (ince ağın sonucu).";
  if (std::fabs(fark) > yorulma::YAKINSAMA_SINIRI)
    return "Yakınsama: sıcak noktada ağ inceltilince (yerel kenar " + sayi(h0) + " → " + sayi(h1) +
           " mm) yorulma kullanım oranı " + yuzde(fark) + " değişti (" + sayi(a0) + " → " + sayi(a1) +
           "): sonuç ağa bağlı — ağ kenarını küçültüp yeniden hesaplayın. Karar büyük değerle verildi.";
  return std::nullopt;
}

YakinsamaDenetimi yakinsama_denetle(const Sonuc& r, const Ilerleme& ilerleme_) {
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  const yorulma::Sonuc& y = *r.yorulma;
  const bool disi = y.en_buyuk_disi.has_value();
  const yorulma::Nokta& b0 = disi ? *y.en_buyuk_disi : *y.en_buyuk;
  // 1. Sizes.
  const montaj::Bilgi* mb = r.montaj.get();
  const int64_t k = b0.kati;
  if (mb && (k < 1 || static_cast<size_t>(k) > mb->aglar.size()))
    throw std::invalid_argument("Sıcak noktanın katısı montajda yok.");
  const Nokta3 p = b0.yer;
  const double h0 = b0.ds;
  const double kenar0 = mb ? mb->aglar[static_cast<size_t>(k - 1)].kenar : r.ag.kenar;
  const double h1 = yakinsama_hedefi(h0, kenar0);
  const auto t0 = Saat::now();
  // 2. Progress.
  ilerleme("Yakınsama denetimi: sıcak noktada" + (mb ? " (katı " + metin::tam(k) + ")" : std::string()) +
           " ağ inceltilip (yerel kenar " + sayi(h0) + " → " + sayi(h1) + " mm) yeniden çözülüyor…");
  // 3. Cache key.
  const bool dikisli = r.girdi.yorulma && r.girdi.yorulma->dikisler && !r.girdi.yorulma->dikisler->empty();
  const std::string anahtar =
      saglama::sha1(yakinsama_anahtari(mb ? std::optional<int64_t>(k) : std::nullopt, p, h1, r.girdi.incelt, dikisli));
  // 4. Mesh file path.
  std::optional<GeciciKlasor> gecici;
  fs::path yol;
  if (r.girdi.ag_dosyasi && !r.girdi.ag_dosyasi->empty()) {
    yol = fs::path(*r.girdi.ag_dosyasi).replace_extension("");
    yol += "_yakinsama_" + anahtar.substr(0, 12) + ".npz";
  } else {
    gecici.emplace("kmq_yakinsama_");
    yol = gecici->yol() / "ag.npz";
  }
  Sonuc r1;
  {
    // 5. Refined mesh, unless a file is already there.
    std::error_code hk;
    if (!fs::is_regular_file(yol, hk)) {
      if (!mb && !r.kati) throw std::invalid_argument("Yakınsama denetimi için katı yok.");
      const std::optional<ag::Kaynak> dikis =
          kaynak_inceltmesi(r.girdi, mb ? nullptr : &*r.kati, mb ? &mb->katilar : nullptr, [](const std::string&) {});
      Eigen::Index bas = 0, son = r.ag.dugum.rows();
      if (mb) {
        bas = mb->dugum_ofset.at(static_cast<size_t>(k - 1));
        son = mb->dugum_ofset.at(static_cast<size_t>(k));
      }
      std::vector<Eigen::Index> yakin;
      for (Eigen::Index i = bas; i < son; ++i)
        if ((r.ag.dugum.row(i).transpose() - p).norm() <= 1.5 * h0) yakin.push_back(i);
      ag::Kaynak sicak;
      sicak.P.resize(static_cast<Eigen::Index>(yakin.size()) + 1, 3);
      sicak.P.row(0) = p.transpose();
      for (size_t i = 0; i < yakin.size(); ++i)
        sicak.P.row(static_cast<Eigen::Index>(i) + 1) = r.ag.dugum.row(yakin[i]);
      sicak.h = Vektor::Constant(sicak.P.rows(), h1);
      ag::AgAyarlari ayar;
      ayar.kenar = kenar0;
      ayar.aci = r.girdi.aci;
      ayar.incelt = r.girdi.incelt;
      // The first mesh's own sources stay, so the refined mesh is nowhere coarser than the first.
      ayar.ek_kaynak = kaynak_ekle(dikis, sicak);
      const ag::Kati& kati = mb ? mb->katilar[static_cast<size_t>(k - 1)] : *r.kati;
      ag::Ag ince = izdusum::oturtulmus_ag(kati, ayar);
      // The mesher's edges come out longer than asked: when the hot spot missed the mark, ask once
      // more, finer by the shortfall.
      const double ds = yerel_kenar(ince, p);
      if (yakinsama_engeli(h0, h1, ds)) {
        const double h = std::max(h1 * h1 / ds, kenar0 / 64.0);
        if (h < h1) {
          sicak.h.setConstant(h);
          ayar.ek_kaynak = kaynak_ekle(dikis, sicak);
          ince = izdusum::oturtulmus_ag(kati, ayar);
        }
      }
      if (mb) {
        std::vector<ag::Ag> aglar = mb->aglar;
        aglar[static_cast<size_t>(k - 1)] = std::move(ince);
        montaj::aglari_kaydet(yol, aglar);
      } else {
        ince.kaydet(yol);
      }
    }
    // 6. Re-run on the refined mesh without eigenvalues and fatigue.
    Girdi g = r.girdi;
    g.ag_dosyasi = yol.string();
    g.frekans_adedi = 0;
    g.burkulma_adedi = 0;
    g.yorulma = nullptr;
    r1 = hesapla(g, [](const std::string&) {});
  }
  gecici.reset();
  // 7. Refined assessment.
  const yorulma::Sonuc y1 = yorulma::hesapla(r1, r.girdi.yorulma);
  // 8. Refined deciding point.
  Eigen::Index bas1 = 0, son1 = r1.ag.dugum.rows();
  if (mb && r1.montaj) {
    bas1 = r1.montaj->dugum_ofset.at(static_cast<size_t>(k - 1));
    son1 = r1.montaj->dugum_ofset.at(static_cast<size_t>(k));
  }
  const Maske disi1 = disi ? r1.mesnet_disi_maskesi() : Maske();
  std::optional<Eigen::Index> aday;
  for (Eigen::Index i = bas1; i < son1 && i < y1.kullanim.size(); ++i) {
    const double a = y1.kullanim[i];
    if (!std::isfinite(a)) continue;
    if (!((r1.ag.dugum.row(i).transpose() - p).norm() <= 2.0 * h0 + 1e-09)) continue;
    if (disi && !disi1[i]) continue;
    if (!aday || a > y1.kullanim[*aday]) aday = i;
  }
  std::optional<yorulma::Nokta> b1;
  if (aday)
    b1 = y1.nokta(*aday);
  else if (y1.en_buyuk_disi)
    b1 = y1.en_buyuk_disi;
  else if (y1.en_buyuk)
    b1 = y1.en_buyuk;
  if (!b1)
    return {std::nullopt, "Yakınsama denetimi yapılamadı: ince ağda sıcak nokta çevresinde değerlendirilen nokta yok."};
  // A verdict needs a refined mesh that got finer at the hot spot.
  const ag::Ag& ince = mb && r1.montaj ? r1.montaj->aglar.at(static_cast<size_t>(k - 1)) : r1.ag;
  if (auto neden = yakinsama_engeli(h0, h1, yerel_kenar(ince, p))) return {std::nullopt, *neden};
  // 9.-11. Record and warning.
  const double a0 = b0.a, a1 = b1->a;
  const double fark = (a1 - a0) / std::max(a1, 1e-30);
  json::Nesne kayit;
  kayit.koy("yer", json::Dizi{p.x(), p.y(), p.z()});
  kayit.koy("h0", h0);
  kayit.koy("h1", b1->ds);
  kayit.koy("a0", a0);
  kayit.koy("a1", a1);
  kayit.koy("s0", b0.s1);
  kayit.koy("s1", b1->s1);
  kayit.koy("fark", fark);
  const int64_t e0 = mb ? mb->aglar[static_cast<size_t>(k - 1)].tet10.rows() : r.ag.tet10.rows();
  const int64_t e1 =
      mb && r1.montaj ? r1.montaj->aglar.at(static_cast<size_t>(k - 1)).tet10.rows() : r1.ag.tet10.rows();
  kayit.koy("eleman0", e0);
  kayit.koy("eleman1", e1);
  kayit.koy("sure_s", metin::yuvarla(gecen(t0), 1));
  if (mb) kayit.koy("kati", k);
  if (auto u = yakinsama_uyarisi(a0, a1, fark, h0, b1->ds)) kayit.koy("uyari", *u);
  return {std::move(kayit), {}};
}

void yorulma_hesapla(Sonuc& r, const Ilerleme& ilerleme_, bool uyar, bool yakinsama) {
  if (!r.girdi.yorulma) return;
  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  ilerleme("Yorulma…");
  const std::shared_ptr<const yorulma::Ayar>& ay = r.girdi.yorulma;
  // Weld seams first: their zone is left out of the base-material maximum.
  std::shared_ptr<const kaynak::Sonuc> ks;
  std::optional<Maske> haric;
  std::optional<std::string> kaynak_hatasi;
  if (ay->dikisler && !ay->dikisler->empty()) {
    try {
      auto k = std::make_shared<kaynak::Sonuc>(kaynak::hesapla(r, *ay));
      ks = k;
      haric = kaynak::bolge(r, *k);
    } catch (const KaynakHatasi& e) {
      kaynak_hatasi = std::string("Kaynak dikişi hesabı yapılamadı: ") + e.what();
      haric.reset();
    }
  }
  std::shared_ptr<yorulma::Sonuc> y;
  try {
    y = std::make_shared<yorulma::Sonuc>(yorulma::hesapla(r, ay, haric ? &*haric : nullptr));
  } catch (const YorulmaHatasi& e) {
    r.yorulma.reset();
    if (uyar) r.uyarilar.push_back(std::string("Yorulma hesabı yapılamadı: ") + e.what());
    return;
  }
  y->kaynak = ks;
  r.yorulma = std::move(y);
  if (uyar) {
    r.uyarilar.insert(r.uyarilar.end(), r.yorulma->uyarilar.begin(), r.yorulma->uyarilar.end());
    if (kaynak_hatasi) r.uyarilar.push_back(*kaynak_hatasi);
    if (ks) r.uyarilar.insert(r.uyarilar.end(), ks->uyarilar.begin(), ks->uyarilar.end());
  }
  if (yakinsama && ay->yakinsama && (r.yorulma->en_buyuk_disi || r.yorulma->en_buyuk)) {
    YakinsamaDenetimi d = yakinsama_denetle(r, ilerleme);
    if (!d.kayit) {
      // Nothing on a finer mesh to compare with: no record, the coarse result decides.
      if (uyar) r.uyarilar.push_back(d.neden);
      return;
    }
    r.yorulma->yakinsama = std::move(d.kayit);
    if (uyar)
      if (const json::Deger* u = r.yorulma->yakinsama->bul("uyari"); u && u->metin_mi() && !u->metin().empty())
        r.uyarilar.push_back(u->metin());
  }
}

}  // namespace kmq::hesap
