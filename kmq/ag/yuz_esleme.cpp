// Boundary triangles matched to their CAD faces (sampling, point-triangle distance); volume and area checks.
#include "kmq/ag/yuz_esleme.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <parallel/algorithm>
#include <string>

#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/kenarlar.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

const std::array<std::array<int, 4>, 4>& KENAR_NO() {
  static const std::array<std::array<int, 4>, 4> tablo = [] {
    std::array<std::array<int, 4>, 4> t{};
    for (auto& s : t) s.fill(-1);
    for (size_t i = 0; i < eleman::KENARLAR.size(); ++i) {
      int a = std::min(eleman::KENARLAR[i][0], eleman::KENARLAR[i][1]);
      int b = std::max(eleman::KENARLAR[i][0], eleman::KENARLAR[i][1]);
      t[a][b] = 4 + static_cast<int>(i);
    }
    return t;
  }();
  return tablo;
}

// ================================================================ sampling and distance

Ornekler yuzey_ornekleri(const Noktalar& V, const Ucgenler& F, double aralik) {
  return yuzey_ornekleri(V, F, Vektor::Constant(1, aralik));
}

Ornekler yuzey_ornekleri(const Noktalar& V, const Ucgenler& F, const Vektor& aralik) {
  const int64_t m = F.rows();
  struct Ucgen {
    Nokta3 q0, q1, q2;
    int64_t ns, nt;
  };
  std::vector<Ucgen> u(m);
  std::map<std::pair<int64_t, int64_t>, std::vector<int64_t>> gruplar;
  Ornekler o;
  int64_t toplam = m;
  for (int64_t i = 0; i < m; ++i) {
    Nokta3 p[3] = {V.row(F(i, 0)).transpose(), V.row(F(i, 1)).transpose(), V.row(F(i, 2)).transpose()};
    double kenar[3] = {(p[2] - p[1]).norm(), (p[0] - p[2]).norm(), (p[1] - p[0]).norm()};
    int tepe = 0;
    for (int c = 1; c < 3; ++c)
      if (kenar[c] < kenar[tepe]) tepe = c;
    double ar = aralik.size() == 1 ? aralik(0) : aralik(i);
    Ucgen& t = u[i];
    t.q0 = p[tepe];
    t.q1 = p[(tepe + 1) % 3];
    t.q2 = p[(tepe + 2) % 3];
    double uzun = std::max((t.q1 - t.q0).norm(), (t.q2 - t.q0).norm());
    t.ns = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(uzun / ar)));
    t.nt = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(kenar[tepe] / ar)));
    gruplar[{t.ns, t.nt}].push_back(i);
    toplam += t.ns * (t.nt + 1);
  }
  o.noktalar.resize(toplam, 3);
  o.ait.resize(toplam);
  for (int64_t i = 0; i < m; ++i) {
    Nokta3 c = (V.row(F(i, 0)) + V.row(F(i, 1)) + V.row(F(i, 2))).transpose() / 3.0;
    o.noktalar.row(i) = c.transpose();
    o.ait(i) = i;
  }
  int64_t r = m;
  for (const auto& [anahtar, satirlar] : gruplar) {
    const auto [a, b] = anahtar;
    for (int64_t i : satirlar) {
      const Ucgen& t = u[i];
      for (int64_t uu = 1; uu <= a; ++uu) {
        double s = static_cast<double>(uu) / static_cast<double>(a);
        for (int64_t vv = 0; vv <= b; ++vv) {
          double tt = static_cast<double>(vv) / static_cast<double>(b);
          Nokta3 e = t.q1 + tt * (t.q2 - t.q1);
          o.noktalar.row(r) = (t.q0 + s * (e - t.q0)).transpose();
          o.ait(r) = i;
          ++r;
        }
      }
    }
  }
  return o;
}

namespace {
// Closest-point distance of one point to one triangle by its Voronoi regions (face, then
// vertices a, b, c, then edges ab, ac, bc: the last region whose test holds wins).
double nokta_ucgen(const Nokta3& P, const Nokta3& A, const Nokta3& B, const Nokta3& C) {
  Nokta3 ab = B - A, ac = C - A, ap = P - A;
  double d1 = ab.dot(ap), d2 = ac.dot(ap);
  Nokta3 bp = P - B;
  double d3 = ab.dot(bp), d4 = ac.dot(bp);
  Nokta3 cp = P - C;
  double d5 = ab.dot(cp), d6 = ac.dot(cp);
  double va = d3 * d6 - d5 * d4, vb = d5 * d2 - d1 * d6, vc = d1 * d4 - d3 * d2;
  double den = va + vb + vc;
  if (std::abs(den) < 1e-300) den = 1e-300;
  double v = vb / den, w = vc / den;
  Nokta3 q = A + v * ab + w * ac;
  if (d1 <= 0 && d2 <= 0) q = A;
  if (d3 >= 0 && d4 <= d3) q = B;
  if (d6 >= 0 && d5 <= d6) q = C;
  auto kirp = [](double t) { return std::clamp(t, 0.0, 1.0); };
  {
    double e = d1 - d3;
    if (e == 0) e = 1;
    double t = kirp(d1 / e);
    if (vc <= 0 && d1 >= 0 && d3 <= 0) q = A + t * ab;
  }
  {
    double e = d2 - d6;
    if (e == 0) e = 1;
    double t = kirp(d2 / e);
    if (vb <= 0 && d2 >= 0 && d6 <= 0) q = A + t * ac;
  }
  {
    double e = (d4 - d3) + (d5 - d6);
    if (e == 0) e = 1;
    double t = kirp((d4 - d3) / e);
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) q = B + t * (C - B);
  }
  return (P - q).norm();
}
}  // namespace

double nokta_ucgen_uzakligi(const Nokta3& p, const Nokta3& a, const Nokta3& b, const Nokta3& c) {
  return nokta_ucgen(p, a, b, c);
}

Vektor nokta_ucgen_uzakligi(const Noktalar& p, const Noktalar& a, const Noktalar& b, const Noktalar& c) {
  const Eigen::Index n = p.rows();
  Vektor sonuc(n);
  for (Eigen::Index i = 0; i < n; ++i)
    sonuc(i) = nokta_ucgen(p.row(i).transpose(), a.row(i).transpose(), b.row(i).transpose(), c.row(i).transpose());
  return sonuc;
}

// ================================================================ boundary and face matching

Sinir6 sinir_ucgenleri(const Noktalar& dugum, const Tet10& tet10) {
  const int64_t e = tet10.rows();
  const auto& kn = KENAR_NO();
  auto kno = [&](int a, int b) { return kn[std::min(a, b)][std::max(a, b)]; };
  // Row r = s e + i is face s of element i; it lies on the boundary when no other row has its
  // three corners. Kept rows ascending.
  std::vector<int64_t> tut;
  if (e > 0 && tet10.leftCols(4).minCoeff() >= 0 && tet10.leftCols(4).maxCoeff() < (int64_t{1} << 21)) {
    // Corner numbers of 21 bits pack a face's sorted corners into one word ordered as the triple;
    // with the row beside it the pairs are distinct, so the parallel sort's order is the one order.
    std::vector<std::array<uint64_t, 2>> v(static_cast<size_t>(4 * e));
    kosut::dongu(e, kosut::HAFIF, [&](int64_t i) {
      for (int s = 0; s < 4; ++s) {
        const auto& yk = YUZ_KOSE[s];
        std::array<uint64_t, 3> kk = {static_cast<uint64_t>(tet10(i, yk[0])), static_cast<uint64_t>(tet10(i, yk[1])),
                                      static_cast<uint64_t>(tet10(i, yk[2]))};
        std::sort(kk.begin(), kk.end());
        v[static_cast<size_t>(s * e + i)] = {(kk[0] << 42) | (kk[1] << 21) | kk[2], static_cast<uint64_t>(s * e + i)};
      }
    });
    if (v.size() >= (size_t{1} << 19))
      __gnu_parallel::sort(v.begin(), v.end());
    else
      std::sort(v.begin(), v.end());
    std::vector<char> tek(v.size(), 0);
    for (size_t k = 0; k < v.size(); ++k)
      if ((k == 0 || v[k - 1][0] != v[k][0]) && (k + 1 == v.size() || v[k + 1][0] != v[k][0])) tek[v[k][1]] = 1;
    for (size_t r = 0; r < tek.size(); ++r)
      if (tek[r]) tut.push_back(static_cast<int64_t>(r));
  } else {
    TamMatris<3> anahtar(4 * e, 3);
    for (int s = 0; s < 4; ++s) {
      const auto& yk = YUZ_KOSE[s];
      for (int64_t i = 0; i < e; ++i) {
        std::array<int64_t, 3> kk = {tet10(i, yk[0]), tet10(i, yk[1]), tet10(i, yk[2])};
        std::sort(kk.begin(), kk.end());
        anahtar.row(s * e + i) << kk[0], kk[1], kk[2];
      }
    }
    std::vector<int64_t> ilk, ters, sayi;
    satir_tekil<3>(anahtar, ilk, ters, &sayi);
    for (int64_t r = 0; r < 4 * e; ++r)
      if (sayi[ters[r]] == 1) tut.push_back(r);
  }
  Sinir6 sinir(static_cast<Eigen::Index>(tut.size()), 6);
  kosut::dongu(static_cast<int64_t>(tut.size()), kosut::HAFIF, [&](int64_t k) {
    const int64_t i = tut[static_cast<size_t>(k)] % e;
    const auto& yk = YUZ_KOSE[tut[static_cast<size_t>(k)] / e];
    const int a = yk[0], b = yk[1], c = yk[2], d = yk[3];
    const int64_t row[7] = {tet10(i, a),         tet10(i, b),         tet10(i, c), tet10(i, kno(a, b)),
                            tet10(i, kno(b, c)), tet10(i, kno(c, a)), tet10(i, d)};
    Nokta3 pa = dugum.row(row[0]), pb = dugum.row(row[1]), pc = dugum.row(row[2]), pd = dugum.row(row[6]);
    Nokta3 n = (pb - pa).cross(pc - pa);
    Nokta3 ic = pd - (pa + pb + pc) / 3.0;
    if (n.dot(ic) > 0) {
      static constexpr int sira[6] = {0, 2, 1, 5, 4, 3};
      for (int j = 0; j < 6; ++j) sinir(k, j) = row[sira[j]];
    } else {
      for (int j = 0; j < 6; ++j) sinir(k, j) = row[j];
    }
  });
  return sinir;
}

TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                   double aralik, int64_t aday) {
  return yuz_esle(dugum, sinir, V, F, Y, Vektor::Constant(1, aralik), aday);
}

TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                   const Vektor& aralik, int64_t aday) {
  return YuzEsleyici(V, F, aralik).esle(dugum, sinir, V, F, Y, aday);
}

YuzEsleyici::YuzEsleyici(const Noktalar& V, const Ucgenler& F, const Vektor& aralik)
    : o_(yuzey_ornekleri(V, F, aralik)), kume_{&o_.noktalar} {
  // Where a sparsely sampled triangle meets densely sampled ones, the k nearest samples may all
  // lie on the dense side: every triangle with a sample within the nearest sample's distance
  // plus the widest spacing is a candidate too (the nearest triangle always has one there).
  if (o_.noktalar.rows() == 0) return;
  pay_ = 1.5 * aralik.maxCoeff();
  agac_ = std::make_unique<Agac>(3, kume_, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac_->buildIndex();
}

TamVektor YuzEsleyici::esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F,
                            const TamVektor& Y, int64_t aday) const {
  const Eigen::Index nb = sinir.rows();
  const Ornekler& o = o_;
  const int64_t k = std::min<int64_t>(aday, o.noktalar.rows());
  TamVektor sonuc(nb);
  if (nb == 0 || k == 0) {
    sonuc.setZero();
    return sonuc;
  }
  const Agac& agac = *agac_;
  const double pay = pay_;
  // Neighbour buffers of one thread. A triangle is a candidate once: the round in which it was
  // last taken (a refined face has thousands of samples within the search radius, a few
  // triangles among them).
  struct Komsular {
    std::vector<size_t> idx;
    std::vector<double> d2;
    std::vector<std::pair<size_t, double>> cevre;
    std::vector<int64_t> adaylar;
    std::vector<uint32_t> tur;
    uint32_t simdiki = 0;
    void aday(int64_t t) {
      if (tur[static_cast<size_t>(t)] == simdiki) return;
      tur[static_cast<size_t>(t)] = simdiki;
      adaylar.push_back(t);
    }
  };
  auto komsular = [k, &F] {
    return Komsular{std::vector<size_t>(static_cast<size_t>(k)),
                    std::vector<double>(static_cast<size_t>(k)),
                    {},
                    {},
                    std::vector<uint32_t>(static_cast<size_t>(F.rows()), 0)};
  };
  kosut::dongu_yerel(nb, 1, komsular, [&](Komsular& y, int64_t i) {
    std::vector<size_t>& idx = y.idx;
    std::vector<double>& d2 = y.d2;
    Nokta3 m = (dugum.row(sinir(i, 0)) + dugum.row(sinir(i, 1)) + dugum.row(sinir(i, 2))).transpose() / 3.0;
    size_t bulunan = agac.knnSearch(m.data(), static_cast<size_t>(k), idx.data(), d2.data());
    y.adaylar.clear();
    ++y.simdiki;
    for (size_t j = 0; j < bulunan; ++j) y.aday(o.ait(static_cast<Eigen::Index>(idx[j])));
    if (bulunan > 0 && pay > 0.0) {
      const double r = std::sqrt(d2[0]) + pay;
      nanoflann::SearchParams ayar;
      ayar.sorted = false;
      y.cevre.clear();
      agac.radiusSearch(m.data(), r * r, y.cevre, ayar);
      for (const auto& [j, d] : y.cevre) y.aday(o.ait(static_cast<Eigen::Index>(j)));
    }
    double en = std::numeric_limits<double>::infinity();
    int64_t secilen = -1;
    // Of equally near triangles the lowest numbered wins.
    for (int64_t t : y.adaylar) {
      double u = nokta_ucgen(m, V.row(F(t, 0)).transpose(), V.row(F(t, 1)).transpose(), V.row(F(t, 2)).transpose());
      if (secilen < 0 || u < en || (u == en && t < secilen)) {
        en = u;
        secilen = t;
      }
    }
    sonuc(i) = Y(secilen);
  });
  return sonuc;
}

std::vector<std::pair<int64_t, double>> yuz_alan_farklari(const Ag& ag, const Kati& kati) {
  eleman::UcgenAlanlari ua = eleman::ucgen_alanlari(ag.dugum, ag.sinir);
  std::map<int64_t, double> toplam;
  for (Eigen::Index i = 0; i < ag.sinir_yuz.size(); ++i) toplam[ag.sinir_yuz(i)] += ua.alan(i);
  std::vector<std::pair<int64_t, double>> s;
  for (const auto& y : kati.yuzler) {
    double t = toplam.count(y.no) ? toplam[y.no] : 0.0;
    s.emplace_back(y.no, y.alan > 0 ? t / y.alan - 1.0 : 0.0);
  }
  return s;
}

double yeni_ag_hacmi(const Noktalar& dugum, const Tet10& tet10, int64_t kati_no) {
  try {
    return eleman::hacimler(dugum, tet10).sum();
  } catch (const std::invalid_argument&) {
    throw AgHatasi("Katı " + tam_metni(kati_no) +
                   " ağlanamadı: ağda hacmi sıfır ya da sonlu olmayan eleman var; kenar boyunu değiştirip yeniden "
                   "deneyin.");
  }
}

void ag_hacmi_denetle(const Ag& ag, const Kati& kati) {
  const double d = ag.hacim / kati.hacim - 1.0;
  if (!(kati.hacim > 0.0) || std::fabs(d) <= AG_HACIM_RED_SINIRI) return;
  std::vector<std::pair<int64_t, double>> f = yuz_alan_farklari(ag, kati);
  std::stable_sort(f.begin(), f.end(),
                   [](const auto& a, const auto& b) { return std::fabs(a.second) > std::fabs(b.second); });
  std::string yuzler;
  for (size_t i = 0; i < f.size() && i < AG_HACIM_YUZ_SAYISI && std::fabs(f[i].second) > AG_HACIM_YUZ_SINIRI; ++i)
    yuzler += (yuzler.empty() ? "" : ", ") + ("yüz " + tam_metni(f[i].first) + " " + kmq::metin::yuzde(f[i].second));
  std::string m = "Katı " + tam_metni(kati.no) + " hesaplanamaz: ağın hacmi CAD hacminden %" +
                  kmq::metin::sayi(std::fabs(d) * 100.0, 1) + " farklı (ağ " + kmq::metin::bin_ayrac(ag.hacim) +
                  " mm³, CAD " + kmq::metin::bin_ayrac(kati.hacim) + " mm³); ";
  if (yuzler.empty())
    m += "hiçbir yüzün ağdaki alanı CAD alanından belirgin farklı değil: CAD dosyasındaki katının yüzleri tutarsız "
         "yönlü olabilir.";
  else
    m += "ağdaki alanı CAD alanından en çok ayrılan yüzler: " + yuzler +
         ". CAD dosyasındaki bu yüzleri denetleyin ya da kenar boyunu küçültün.";
  throw AgHatasi(m);
}

namespace {

// The stored kenar is no finer than the mesh: enough elements for it, and its longest edges
// (the 99th percentile of the corner edges) not far beyond it.
bool kenar_uyar(const Ag& ag, const Kati& kati) {
  const double tet = ag.kenar * ag.kenar * ag.kenar / (6.0 * std::sqrt(2.0));
  if (!(static_cast<double>(ag.tet10.rows()) >= AG_DOSYASI_ELEMAN_ALT * kati.hacim / tet)) return false;
  std::vector<double> boy;
  boy.reserve(static_cast<size_t>(6 * ag.tet10.rows()));
  for (Eigen::Index i = 0; i < ag.tet10.rows(); ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        boy.push_back((ag.dugum.row(ag.tet10(i, a)) - ag.dugum.row(ag.tet10(i, b))).norm());
  if (boy.empty()) return true;
  const auto yer = boy.begin() + static_cast<std::ptrdiff_t>(0.99 * static_cast<double>(boy.size() - 1));
  std::nth_element(boy.begin(), yer, boy.end());
  return *yer <= AG_DOSYASI_KENAR_UST * ag.kenar;
}

// The stored snapping report counts this mesh's boundary: each boundary corner was moved or left
// in place (kose + atlanan), of the moved ones some were placed on CAD edges and vertices, at most
// each boundary mid-edge node was moved, the repair met at most every element in each of its
// passes, and a mesh put back whole is straight-sided (its mid-edge nodes at their chords' middles).
bool rapor_uyar(const IzdusumRaporu& r, const Ag& ag, const Kati& kati, const izdusum::Oturma& o) {
  std::vector<char> kose(static_cast<size_t>(ag.dugum.rows()), 0), orta(kose.size(), 0);
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i)
    for (int j = 0; j < 6; ++j) (j < 3 ? kose : orta)[static_cast<size_t>(ag.sinir(i, j))] = 1;
  const auto kose_adedi = static_cast<int64_t>(std::count(kose.begin(), kose.end(), 1));
  const auto orta_adedi = static_cast<int64_t>(std::count(orta.begin(), orta.end(), 1));
  const auto gecis = static_cast<int64_t>(izdusum::GERI_ADIMLARI.size() + 2);
  if (r.kose < 0 || r.atlanan < 0 || r.cad_kenarina < 0 || r.cad_kosesine < 0 || r.kenar_ortasi < 0) return false;
  if (r.kose + r.atlanan != kose_adedi || r.cad_kenarina + r.cad_kosesine > r.kose || r.kenar_ortasi > orta_adedi)
    return false;
  if (r.geri_alinan < IzdusumRaporu::GERI_ALINDI || r.geri_alinan > gecis * ag.tet10.rows()) return false;
  return !r.geri_alindi() || o.en_buyuk_orta_mm <= AG_DOSYASI_DUZ_SINIRI * kati.kosegen();
}

}  // namespace

std::string ag_uyusmazligi(const Ag& ag, const Kati& kati, std::optional<IzdusumRaporu>* olculen) {
  const std::string hacim_sayi = "hacim ya da yüz sayısı tutmuyor";
  double V = 0.0;
  try {
    V = eleman::hacimler(ag.dugum, ag.tet10).sum();
  } catch (const std::invalid_argument&) {
    return hacim_sayi;
  }
  // A mesh fingerprinted with this very solid may differ from it as much as a new mesh may; without
  // the fingerprint the volume is held closer. A non-finite ratio fails too.
  const bool izli = !ag.geometri.empty();
  const bool iz_tutar = izli && ag.geometri == geometri_izi({kati});
  const double sinir = iz_tutar ? AG_HACIM_RED_SINIRI : AG_DOSYASI_HACIM_SINIRI;
  auto yakin = [&](double v) { return std::fabs(v / kati.hacim - 1.0) <= sinir; };
  const int64_t yuz_adedi = static_cast<int64_t>(kati.yuzler.size());
  // The stored volume is the mesh's own (the snapped mesh's sum of element volumes).
  if (!yakin(V) || !(std::fabs(ag.hacim / V - 1.0) <= AG_DOSYASI_HACIM_KAYDI) ||
      (ag.sinir_yuz.size() > 0 && (ag.sinir_yuz.minCoeff() < 1 || ag.sinir_yuz.maxCoeff() > yuz_adedi)))
    return hacim_sayi;
  const std::string yuzler = "yüzleri bu katının yüzlerine uymuyor";
  std::vector<double> alan(static_cast<size_t>(yuz_adedi), 0.0);
  std::vector<Nokta3> moment(static_cast<size_t>(yuz_adedi), Nokta3::Zero());
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
    const Nokta3 a = ag.dugum.row(ag.sinir(i, 0)).transpose(), b = ag.dugum.row(ag.sinir(i, 1)).transpose(),
                 c = ag.dugum.row(ag.sinir(i, 2)).transpose();
    const double A = 0.5 * (b - a).cross(c - a).norm();
    const auto y = static_cast<size_t>(ag.sinir_yuz(i) - 1);
    alan[y] += A;
    moment[y] += A * (a + b + c) / 3.0;
  }
  double toplam = 0.0, alan_farki = 0.0, kayma = 0.0;
  for (const auto& y : kati.yuzler) {
    const auto i = static_cast<size_t>(y.no - 1);
    const Nokta3 cad(y.merkez[0], y.merkez[1], y.merkez[2]);
    toplam += y.alan;
    alan_farki += std::fabs(alan[i] - y.alan);
    kayma += alan[i] > 0.0 ? y.alan * (moment[i] / alan[i] - cad).norm() : y.alan * kati.kosegen();
  }
  const bool uyar =
      alan_farki <= AG_DOSYASI_ALAN_SINIRI * toplam && kayma <= AG_DOSYASI_MERKEZ_SINIRI * toplam * kati.kosegen();
  // The stored fingerprint is a member of the file like any other: it adds to the faces' own
  // comparison, never stands in for it.
  if (!uyar || (izli && !iz_tutar)) return yuzler;
  // What is printed of the mesh: its refined faces and its edge.
  for (const auto& [no, h] : ag.inceltme)
    if (no > yuz_adedi) return "yerel inceltme yüzü katıda yok";
  if (!kenar_uyar(ag, kati)) return "kayıtlı kenar boyu ağın kenarlarına uymuyor";
  // Last, as the dearest: every boundary node on the CAD faces it is tagged with.
  const izdusum::Oturma o = cad_korumali("Ağ dosyası CAD ile karşılaştırılamadı", [&] {
    izdusum::CadGeometri geo(kati);
    return izdusum::oturma(ag, geo);
  });
  if (!izdusum::oturuyor(o, ag.izdusum)) return "sınır düğümleri CAD yüzlerinin üzerinde değil";
  if (ag.izdusum && !rapor_uyar(*ag.izdusum, ag, kati, o)) return "izdüşüm raporu ağa uymuyor";
  // The projection summary of a mesh read states what the mesh shows: its corners' distance from
  // the CAD and its boundary mid-edge nodes' offsets from their chords.
  if (olculen) {
    *olculen = ag.izdusum;
    if (*olculen) {
      (*olculen)->en_buyuk_kose_mm = o.en_buyuk_kose_mm;
      (*olculen)->en_buyuk_orta_mm = o.en_buyuk_orta_mm;
    }
  }
  return {};
}

}  // namespace kmq::ag
