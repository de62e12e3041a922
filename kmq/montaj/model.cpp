// Assembly model: edges, copies, meshing with copies, block model and the assembly record.
#include "kmq/montaj/model.h"
#include "kmq/temel/metin.h"

#include <TopLoc_Location.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Mat.hxx>

#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/montaj/montaj_ic.h"
#include "kmq/temel/kosut.h"

namespace kmq::montaj {

namespace {
// Turns a list of solids into one finite element system. Each solid gets an edge length, solids
// that are rigid copies of one another are grouped so that one mesh serves the group, and Model
// joins the meshes by shifting node and face numbers with per-solid offsets. The joined matrices
// are block diagonal because solids share no nodes; coupling between solids comes from a bond
// stiffness that bagi_ekle adds to K. Solid numbers start at 1 and index the vectors as number
// minus one, so the solids must be stored in number order.
std::string tam(int64_t x) { return metin::tam(x); }
}  // namespace

// ================================================================ edges

namespace {
// The assembly's common edge: the one given, or from the total volume and the target count.
double ortak_kenar(const std::vector<ag::Kati>& katilar, std::optional<double> kenar, int64_t hedef) {
  if (kenar && *kenar != 0.0) return *kenar;
  double V = 0.0;
  for (const auto& k : katilar) V += k.hacim;
  // A regular tetrahedron of edge a has volume a³ / (6·sqrt(2)), so this is the edge at which
  // hedef such elements fill V. With V = 1000 mm³ and hedef = 1000 it is the cube root of 8.485,
  // about 2.04 mm.
  return std::pow(6.0 * std::sqrt(2.0) * V / static_cast<double>(hedef), 0.3333333333333333);
}

// Half the smallest side of the solid's box: its edge is never larger.
double kenar_siniri(const ag::Kati& k) {
  // kutu holds the three minima first, then the three maxima. A 100 x 40 x 6 mm plate gives 3 mm.
  return 0.5 * std::min({k.kutu[3] - k.kutu[0], k.kutu[4] - k.kutu[1], k.kutu[5] - k.kutu[2]});
}
}  // namespace

// One edge per solid, in input order. With a common edge of 5 mm a 6 mm thick plate gets 3 mm,
// while a 20 mm cube keeps 5 mm.
std::vector<double> kenarlar(const std::vector<ag::Kati>& katilar, std::optional<double> kenar, int64_t hedef) {
  const double a = ortak_kenar(katilar, kenar, hedef);
  std::vector<double> r;
  for (const auto& k : katilar) r.push_back(std::min(a, kenar_siniri(k)));
  return r;
}

std::string kenar_siniri_metni(const std::vector<ag::Kati>& katilar, std::optional<double> kenar, int64_t hedef) {
  // Has to be the same common edge that kenarlar uses, or the sentence would name solids whose cap
  // is not in force.
  const double a = ortak_kenar(katilar, kenar, hedef);
  // (cap as written, solid number): caps that read alike keep the solid order (a box carries
  // its tolerance).
  std::vector<std::pair<double, int64_t>> sinirli;
  // The cap is rounded to six digits and read back, so the sort compares the values that the
  // sentence prints. A cap equal to the common edge changes nothing and is left out.
  for (const auto& k : katilar)
    if (kenar_siniri(k) < a) sinirli.emplace_back(metin::sayiya(metin::g(kenar_siniri(k), 6)), k.no);
  if (sinirli.empty()) return "";
  std::stable_sort(sinirli.begin(), sinirli.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::string liste;
  // With 7 capped solids the five finest are named and the list ends in "ve 2 katı daha".
  const size_t n = std::min(sinirli.size(), SINIRLI_KATI_ADEDI);
  for (size_t i = 0; i < n; ++i)
    liste +=
        std::string(i ? ", " : "") + "katı " + tam(sinirli[i].second) + ": " + alti_basamakli(sinirli[i].first) + " mm";
  if (sinirli.size() > n) liste += " ve " + tam(static_cast<int64_t>(sinirli.size() - n)) + " katı daha";
  return "Kenar boyunu katıların inceliği sınırlıyor (bir katının kenarı kutusunun en kısa kenarının yarısını "
         "aşmaz): " +
         liste + "; --kenar bundan büyükse bu katıların ağı değişmez.";
}

// ================================================================ copies

namespace {
// gp_Trsf::Value counts rows and columns from 1; column 4 is the translation, and a scale factor
// would show up in the 3 x 3 part.
Tasima _matris(const gp_Trsf& trsf) {
  Tasima m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) m(i - 1, j - 1) = trsf.Value(i, j);
  return m;
}
}  // namespace

// Compares just the placements of the two solids, not their geometry, so the result means
// something only when both are instances of one shape. ikiz_gruplari tests that with IsPartner
// before it calls here.
std::optional<Tasima> tasima(const ag::Kati& ka, const ag::Kati& kb) {
  const gp_Trsf Ta = ka.sekil->Location().Transformation();
  const gp_Trsf Tb = kb.sekil->Location().Transformation();
  // The inverse of Ta takes a point of ka back to the part's own frame and Tb then places it at
  // kb. If ka is shifted by 10 in x and kb by 25, T shifts by 15.
  const gp_Trsf T = Tb.Multiplied(Ta.Inverted());
  if (std::abs(T.ScaleFactor() - 1.0) > 1e-09) return std::nullopt;
  const Tasima m = _matris(T);
  const Eigen::Matrix3d R = m.leftCols<3>();
  // A mirror has determinant -1 and would turn the moved elements inside out. The negated
  // comparison rejects NaN as well.
  if (!(R.determinant() > 0.0)) return std::nullopt;
  const Eigen::Matrix3d RR = R * R.transpose();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double y = i == j ? 1.0 : 0.0;
      // The tolerance is relative to the expected entry: about 1e-05 on the diagonal and 1e-09 off
      // it.
      if (!(std::abs(RR(i, j) - y) <= 1e-09 + 1e-05 * std::abs(y))) return std::nullopt;
    }
  return m;
}

// Greedy grouping: the first solid left becomes the representative and takes its matches out of
// the list. Each solid lands in exactly one group, possibly alone, and the representative comes
// earliest in its group.
std::vector<IkizGrubu> ikiz_gruplari(const std::vector<ag::Kati>& katilar) {
  std::vector<size_t> kalan;
  for (size_t i = 0; i < katilar.size(); ++i) kalan.push_back(i);
  std::vector<IkizGrubu> gruplar;
  while (!kalan.empty()) {
    const size_t a = kalan.front();
    kalan.erase(kalan.begin());
    IkizGrubu g{katilar[a].no, {}};
    std::vector<size_t> geri;
    for (size_t k : kalan) {
      // IsPartner holds when both shapes share the same underlying TShape, whatever their location
      // or orientation. The motion is computed last, for solids that pass the two cheaper tests.
      const bool kopya = katilar[k].sekil->IsPartner(*katilar[a].sekil) &&
                         katilar[k].yuzler.size() == katilar[a].yuzler.size() &&
                         tasima(katilar[a], katilar[k]).has_value();
      if (kopya)
        g.kopyalar.push_back(katilar[k].no);
      else
        geri.push_back(k);
    }
    // The solids that did not match keep their order, so the next representative is again the
    // earliest one left.
    kalan = std::move(geri);
    gruplar.push_back(std::move(g));
  }
  return gruplar;
}

// Copying the connectivity, edge and volume unchanged is right only for a rigid motion. Copying
// sinir_yuz also relies on the copy numbering its faces in the same order as the source solid.
ag::Ag agi_tasi(const ag::Ag& a, const Tasima& m, int64_t kaynak) {
  ag::Ag b;
  const Eigen::Matrix3d R = m.leftCols<3>();
  const Eigen::RowVector3d t = m.col(3).transpose();
  // Nodes are stored as rows, so x' = R x + t becomes its transpose: row times Rᵀ plus tᵀ.
  b.dugum = (a.dugum * R.transpose()).rowwise() + t;
  b.tet10 = a.tet10;
  b.sinir = a.sinir;
  b.sinir_yuz = a.sinir_yuz;
  b.kenar = a.kenar;
  b.hacim = a.hacim;
  b.sure.koy("tasindi", static_cast<double>(kaynak));
  b.izdusum = a.izdusum;
  b.inceltme = a.inceltme;
  return b;
}

AglarSonucu aglari_kur(const std::vector<ag::Kati>& katilar, const std::vector<double>& kenarlar_, double aci,
                       const Ilerleme& ilerleme, bool incelt, const std::optional<ag::Kaynak>& ek_kaynak,
                       const ag::AgArizasi& ariza) {
  auto bildir = [&](const std::string& s) {
    if (ilerleme)
      ilerleme(s);
    else
      std::cout << s << std::endl;
  };
  auto gruplar = ikiz_gruplari(katilar);
  // With a local source, a member for which ag::ek_suz answers true becomes a group of its own and
  // is meshed separately; the others stay together and share one mesh.
  if (ek_kaynak) {
    std::vector<IkizGrubu> yeni;
    for (const auto& g : gruplar) {
      std::vector<int64_t> uyeler{g.temsilci};
      uyeler.insert(uyeler.end(), g.kopyalar.begin(), g.kopyalar.end());
      // The smallest edge of the undivided group, the one it would be meshed with if nothing were
      // split off.
      double h = kenarlar_[static_cast<size_t>(uyeler[0] - 1)];
      for (int64_t u : uyeler) h = std::min(h, kenarlar_[static_cast<size_t>(u - 1)]);
      std::vector<int64_t> kalan;
      for (int64_t u : uyeler) {
        if (ag::ek_suz(katilar[static_cast<size_t>(u - 1)], ek_kaynak, h))
          yeni.push_back({u, {}});
        else
          kalan.push_back(u);
      }
      // The first member left takes over as representative, which matters when the former one was
      // split off.
      if (!kalan.empty()) yeni.push_back({kalan[0], std::vector<int64_t>(kalan.begin() + 1, kalan.end())});
    }
    gruplar = std::move(yeni);
  }
  AglarSonucu r;
  r.kenarlar = kenarlar_;
  r.aglar.resize(katilar.size());
  const auto G = static_cast<int64_t>(gruplar.size());
  int64_t C = 0;
  for (int64_t gi = 0; gi < G; ++gi) {
    const auto& [a, kopyalar] = gruplar[static_cast<size_t>(gi)];
    double h = r.kenarlar[static_cast<size_t>(a - 1)];
    // Copies can arrive with different edges, because a rotated copy has a different box and so a
    // different cap. The smallest edge respects the cap of each member.
    for (int64_t k : kopyalar) h = std::min(h, r.kenarlar[static_cast<size_t>(k - 1)]);
    std::string kp;
    if (!kopyalar.empty()) {
      kp = "; aynısı katı ";
      for (size_t i = 0; i < kopyalar.size(); ++i) kp += (i ? ", " : "") + tam(kopyalar[i]);
    }
    bildir("Ağ kuruluyor: katı " + tam(a) + " (" + tam(gi + 1) + " / " + tam(G) + kp + "; kenar " + alti_basamakli(h) +
           " mm)…");
    ag::AgAyarlari ayar;
    ayar.kenar = h;
    ayar.aci = aci;
    ayar.incelt = incelt;
    ayar.ek_kaynak = ek_kaynak;
    ayar.ariza = ariza;
    const auto& ka = katilar[static_cast<size_t>(a - 1)];
    try {
      r.aglar[static_cast<size_t>(a - 1)] = izdusum::oturtulmus_ag(ka, ayar);
    } catch (const AgHatasi& e) {
      // A sentence that does not name the solid (the mesher's crash) is given its number.
      const std::string metin = e.what();
      if (metin.starts_with("Katı ")) throw;
      throw AgHatasi("Katı " + tam(ka.no) + ": " + metin);
    }
    // Checked before the mesh is moved, so one check serves the whole group.
    ag::ag_hacmi_denetle(r.aglar[static_cast<size_t>(a - 1)], ka);
    r.kenarlar[static_cast<size_t>(a - 1)] = h;
    for (int64_t k : kopyalar) {
      // The dereference relies on ikiz_gruplari, which admits a copy only if its motion from the
      // representative is rigid. After a split, the motion between two remaining members is
      // composed of such motions.
      const auto m = tasima(ka, katilar[static_cast<size_t>(k - 1)]);
      r.aglar[static_cast<size_t>(k - 1)] = agi_tasi(r.aglar[static_cast<size_t>(a - 1)], *m, a);
      r.kenarlar[static_cast<size_t>(k - 1)] = h;
    }
    C += static_cast<int64_t>(kopyalar.size());
  }
  if (C > 0)
    bildir(tam(C) + " katı aynı parçanın kopyası: ağı taşındı (" + tam(G) + " ağ, " +
           tam(static_cast<int64_t>(katilar.size())) + " katı)");
  return r;
}

// ================================================================ block model

Seyrek blok_kosegen(const std::vector<Seyrek>& bloklar) {
  // The sizes are added up first, so the CSR arrays can be allocated once and filled in order
  // without triplets or sorting.
  Eigen::Index n = 0, nnz = 0;
  for (const auto& b : bloklar) {
    n += b.rows();
    nnz += b.nonZeros();
  }
  Seyrek R(n, n);
  R.resizeNonZeros(nnz);
  Eigen::Index satir = 0, konum = 0;
  R.outerIndexPtr()[0] = 0;
  for (const auto& b0 : bloklar) {
    // Row i ends at outerIndexPtr()[i + 1] only in compressed storage, hence the compressed copy
    // of a block that is const here.
    Seyrek b = b0;
    b.makeCompressed();
    for (Eigen::Index i = 0; i < b.rows(); ++i) {
      for (auto k = b.outerIndexPtr()[i]; k < b.outerIndexPtr()[i + 1]; ++k) {
        // Columns shift by the rows of the blocks before. After a block of 3 rows, column 2 of the
        // next block becomes 5, and its row 0 becomes row 3, whose end is stored at index 4.
        R.innerIndexPtr()[konum] = static_cast<Seyrek::StorageIndex>(b.innerIndexPtr()[k] + satir);
        R.valuePtr()[konum] = b.valuePtr()[k];
        ++konum;
      }
      R.outerIndexPtr()[satir + i + 1] = static_cast<Seyrek::StorageIndex>(konum);
    }
    satir += b.rows();
  }
  return R;
}

// Runs the same row merge twice: once to count the entries of each row, once to write them. The
// running sum in between gives each row its own range, so threads never write to the same place.
void bagi_ekle(Seyrek& K, const Seyrek& Kp0) {
  if (K.rows() != Kp0.rows() || K.cols() != Kp0.cols())
    throw std::invalid_argument("Bağ katılığının boyutu katılık matrisininkinden farklı.");
  // An empty bond leaves K as it was, without even compressing it.
  if (Kp0.nonZeros() == 0) return;
  K.makeCompressed();
  Seyrek kopya;
  const Seyrek* kp = &Kp0;
  if (!Kp0.isCompressed()) {
    kopya = Kp0;
    kopya.makeCompressed();
    kp = &kopya;
  }
  const Seyrek& Kp = *kp;
  const Eigen::Index n = K.rows();
  const auto* ka = K.outerIndexPtr();
  const auto* ki = K.innerIndexPtr();
  const double* kv = K.valuePtr();
  const auto* pa = Kp.outerIndexPtr();
  const auto* pi = Kp.innerIndexPtr();
  const double* pv = Kp.valuePtr();
  // f(column, value) over the union of row r of both, ascending.
  auto birlestir = [&](Eigen::Index r, auto&& f) {
    // Both rows must have ascending columns. Columns {0, 3} in K and {3, 5} in Kp come out as 0,
    // 3, 5 with the two values at 3 added; a sum that happens to be 0 stays as an entry.
    auto a = ka[r], b = pa[r];
    const auto ae = ka[r + 1], be = pa[r + 1];
    while (a < ae || b < be) {
      if (b == be || (a < ae && ki[a] < pi[b]))
        f(ki[a], kv[a]), ++a;
      else if (a == ae || pi[b] < ki[a])
        f(pi[b], pv[b]), ++b;
      else
        f(ki[a], kv[a] + pv[b]), ++a, ++b;
    }
  };
  std::vector<int64_t> adet(static_cast<size_t>(n + 1), 0);
  kosut::dongu(n, kosut::HAFIF, [&](int64_t r) {
    int64_t c = 0;
    birlestir(r, [&](auto, double) { ++c; });
    adet[static_cast<size_t>(r + 1)] = c;
  });
  // Turns counts into row starts: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
  for (size_t r = 0; r < static_cast<size_t>(n); ++r) adet[r + 1] += adet[r];
  Seyrek T(n, n);
  T.resizeNonZeros(static_cast<Eigen::Index>(adet.back()));
  for (Eigen::Index r = 0; r <= n; ++r)
    T.outerIndexPtr()[r] = static_cast<Seyrek::StorageIndex>(adet[static_cast<size_t>(r)]);
  auto* ti = T.innerIndexPtr();
  double* tv = T.valuePtr();
  kosut::dongu(n, kosut::HAFIF, [&](int64_t r) {
    int64_t k = adet[static_cast<size_t>(r)];
    birlestir(r, [&](auto j, double x) {
      ti[k] = static_cast<Seyrek::StorageIndex>(j);
      tv[k] = x;
      ++k;
    });
  });
  // ka, ki and kv point into the old arrays, which belong to T from here on and are freed on
  // return.
  K.swap(T);
}

// The three lists run in parallel, entry i belonging to solid i + 1. The body must read the
// members, since the parameters have been moved from.
Model::Model(std::vector<ag::Kati> katilar_, std::vector<ag::Ag> aglar_, std::vector<malzeme::Malzeme> malzemeler_)
    : katilar(std::move(katilar_)), aglar(std::move(aglar_)), malzemeler(std::move(malzemeler_)) {
  dugum_ofset = {0};
  // One entry more than there are meshes: 100 and 50 nodes give 0, 100, 150, so the last entry is
  // the total.
  for (const auto& a : aglar) dugum_ofset.push_back(dugum_ofset.back() + a.dugum.rows());
  yuz_ofset = yuz_ofsetleri(katilar);
  Eigen::Index nt = 0, nb = 0;
  for (const auto& a : aglar) {
    nt += a.tet10.rows();
    nb += a.sinir.rows();
  }
  ag.dugum.resize(dugum_ofset.back(), 3);
  ag.tet10.resize(nt, 10);
  ag.sinir.resize(nb, 6);
  ag.sinir_yuz.resize(nb);
  Eigen::Index it = 0, ib = 0;
  double kenar = std::numeric_limits<double>::infinity();
  double hacim = 0.0;
  for (size_t i = 0; i < aglar.size(); ++i) {
    const auto& a = aglar[i];
    const int64_t o = dugum_ofset[i];
    ag.dugum.middleRows(o, a.dugum.rows()) = a.dugum;
    ag.tet10.middleRows(it, a.tet10.rows()) = a.tet10.array() + o;
    ag.sinir.middleRows(ib, a.sinir.rows()) = a.sinir.array() + o;
    // Local face numbers become global ones: with yuz_ofset[1] = 6, face 2 of solid 2 becomes 8.
    ag.sinir_yuz.segment(ib, a.sinir_yuz.size()) = a.sinir_yuz.array() + yuz_ofset[i];
    it += a.tet10.rows();
    ib += a.sinir.rows();
    kenar = std::min(kenar, a.kenar);
    hacim += a.hacim;
  }
  // Without meshes the running minimum would still be infinity.
  ag.kenar = aglar.empty() ? 0.0 : kenar;
  ag.hacim = hacim;
  yuz_sayisi = yuz_ofset.back();
}

// Half-open node range of a solid; with offsets 0, 100, 150 solid 2 gives {100, 150}.
std::pair<int64_t, int64_t> Model::dilim(int64_t kati_no) const {
  return {dugum_ofset[static_cast<size_t>(kati_no - 1)], dugum_ofset[static_cast<size_t>(kati_no)]};
}

Model::Matrisler Model::kur() const {
  std::vector<Seyrek> K, M;
  Matrisler r;
  for (size_t i = 0; i < aglar.size(); ++i) {
    const auto& m = malzemeler[i];
    auto s = eleman::kur(aglar[i].dugum, aglar[i].tet10, m.E, m.nu, m.rho);
    // M carries each mass once per direction, so the sum of its entries counts it three times. The
    // factor 1000 takes tonnes to kg.
    r.kutleler.push_back(s.M.sum() / 3.0 * 1000.0);
    K.push_back(std::move(s.K));
    M.push_back(std::move(s.M));
  }
  r.K = blok_kosegen(K);
  r.M = blok_kosegen(M);
  return r;
}

Model::Gerilme Model::gerilme(const Vektor& u) const {
  const int64_t N = dugum_ofset.back();
  Gerilme g{Gerilmeler::Zero(N, 6), Maske::Constant(N, false)};
  for (size_t i = 0; i < aglar.size(); ++i) {
    const auto [a, b] = dilim(static_cast<int64_t>(i + 1));
    // u has three values per node in global node order, so nodes 100 to 149 own entries 300 to
    // 449.
    const Vektor ui = u.segment(3 * a, 3 * (b - a));
    auto d = eleman::dugum_gerilmesi(aglar[i].dugum, aglar[i].tet10, ui, malzemeler[i].E, malzemeler[i].nu);
    g.s.middleRows(a, b - a) = d.s;
    g.gecerli.segment(a, b - a) = d.kose;
  }
  return g;
}

// Each block depends on the displacements and material of its own solid alone, so the result has
// the same block layout as K from kur.
Seyrek Model::geometrik(const Vektor& u) const {
  std::vector<Seyrek> G;
  for (size_t i = 0; i < aglar.size(); ++i) {
    const auto [a, b] = dilim(static_cast<int64_t>(i + 1));
    const Vektor ui = u.segment(3 * a, 3 * (b - a));
    G.push_back(eleman::geometrik_katilik(aglar[i].dugum, aglar[i].tet10, ui, malzemeler[i].E, malzemeler[i].nu));
  }
  return blok_kosegen(G);
}

}  // namespace kmq::montaj
