// Collision check of a finished motion: box prefilter per step, Boolean common of placed solids.
#include "kmq/hareket/carpisma.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Trsf.hxx>

#include <Eigen/SVD>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "kmq/ag/ag.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::carpisma {

using hareket::M3;
using hareket::V3;

namespace {

// Box margin: this share of the solid's largest extent, the extent taken at least 1 mm.
constexpr double KUTU_PAYI = 1e-6;
constexpr double KUTU_EN_AZ_BOY = 1.0;
// About this many progress texts per run.
constexpr int64_t ILERLEME_BOLEN = 10;

std::string no_metni(int64_t no) { return metin::tam(no); }

// A copy of the solid with geometry of its own: the mesher writes its triangulation into the
// shape, and the Boolean may touch tolerances of its arguments.
ag::Kati kopya(const ag::Kati& k) {
  if (!k.sekil) throw AgHatasi("Katı " + no_metni(k.no) + " için CAD şekli yok; çarpışma denetlenemez.");
  ag::Kati c = k;
  c.sekil = ag::cad_korumali("Katı " + no_metni(k.no) + " kopyalanamadı", [&] {
    BRepBuilderAPI_Copy kop(*k.sekil, true, false);
    return std::make_shared<const TopoDS_Solid>(TopoDS::Solid(kop.Shape()));
  });
  return c;
}

struct Kutu {
  V3 alt, ust;
};

}  // namespace

double _hacim(const TopoDS_Shape& sekil) {
  return ag::cad_korumali("Hacim hesaplanamadı", [&] {
    GProp_GProps g;
    BRepGProp::VolumeProperties(sekil, g);
    return std::fabs(g.Mass());
  });
}

TopoDS_Shape _yerlesik(const TopoDS_Shape& sekil, const M3& R, const V3& c0, const V3& r) {
  // The nearest orthogonal matrix (polar factor): the kernel refuses a placement whose scale
  // differs from 1 by more than 1e-14.
  Eigen::JacobiSVD<M3> svd(R, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const M3 Q = svd.matrixU() * svd.matrixV().transpose();
  const V3 t = r - Q * c0;
  return ag::cad_korumali("Katı yerine konamadı", [&] {
    gp_Trsf T;
    T.SetValues(Q(0, 0), Q(0, 1), Q(0, 2), t(0), Q(1, 0), Q(1, 1), Q(1, 2), t(1), Q(2, 0), Q(2, 1), Q(2, 2), t(2));
    return sekil.Moved(TopLoc_Location(T));
  });
}

Bilgi denetle(const hareket::Sonuc& s, const Ilerleme& ilerleme) {
  const auto t0 = std::chrono::steady_clock::now();

  std::map<int64_t, const ag::Kati*> katilar;
  for (const ag::Kati& k : s.katilar) katilar[k.no] = &k;
  std::vector<int64_t> hepsi;
  std::set<int64_t> hareketli;
  for (int64_t no : s.govde_katilari)
    if (katilar.count(no)) {
      hepsi.push_back(no);
      hareketli.insert(no);
    }
  for (int64_t no : s.zemin_katilari)
    if (katilar.count(no)) hepsi.push_back(no);

  std::vector<std::pair<int64_t, int64_t>> ciftler;
  for (size_t i = 0; i < hepsi.size(); ++i)
    for (size_t j = i + 1; j < hepsi.size(); ++j)
      if (hareketli.count(hepsi[i]) || hareketli.count(hepsi[j])) ciftler.emplace_back(hepsi[i], hepsi[j]);

  Bilgi b;
  b.cift = static_cast<int64_t>(ciftler.size());
  b.adim = s.n();
  if (ciftler.empty()) return b;

  // Per solid, once per call: a private copy, its surface vertices, volume and box margin.
  // The margin also covers the triangulation's deviation from the true surface: the vertices lie
  // on it, the surface between them up to the deviation outside their box.
  std::map<int64_t, ag::Kati> kopyalar;
  std::map<int64_t, Noktalar> V;
  std::map<int64_t, double> hacim, pay;
  for (int64_t k : hepsi) {
    kopyalar.emplace(k, kopya(*katilar.at(k)));
    V.emplace(k, ag::yuzey_agi(kopyalar.at(k)).V);
  }
  for (int64_t k : hepsi) hacim[k] = _hacim(*kopyalar.at(k).sekil);
  for (int64_t k : hepsi) {
    const Noktalar& v = V.at(k);
    double E = 0.0;
    if (v.rows() > 0) E = (v.colwise().maxCoeff() - v.colwise().minCoeff()).maxCoeff();
    pay[k] = KUTU_PAYI * std::max(E, KUTU_EN_AZ_BOY) + ag::yuzey_sapmasi(kopyalar.at(k));
  }

  std::map<std::pair<int64_t, int64_t>, Carpisma> bulunan;
  const int64_t n_adim = s.n();
  const int64_t bolen = std::max<int64_t>(1, n_adim / ILERLEME_BOLEN);
  for (int64_t n = 0; n < n_adim; ++n) {
    if (ilerleme && n % bolen == 0)
      ilerleme("Çarpışma denetimi: adım " + metin::tam(n + 1) + " / " + metin::tam(n_adim));

    std::map<int64_t, std::tuple<M3, V3, V3>> yer;
    std::map<int64_t, Kutu> kutu;
    for (int64_t k : hepsi) {
      const auto& [R, c0, r] = yer[k] = s.yer(k, n);
      const Noktalar& v = V.at(k);
      Kutu u{V3::Constant(INFINITY), V3::Constant(-INFINITY)};
      if (v.rows() > 0) {
        const Noktalar p = ((v.rowwise() - c0.transpose()) * R.transpose()).rowwise() + r.transpose();
        u = {p.colwise().minCoeff().transpose(), p.colwise().maxCoeff().transpose()};
      }
      kutu[k] = {(u.alt.array() - pay[k]).matrix(), (u.ust.array() + pay[k]).matrix()};
    }

    std::map<int64_t, TopoDS_Shape> yerlesik;
    auto yerlestir = [&](int64_t x) -> const TopoDS_Shape& {
      auto it = yerlesik.find(x);
      if (it == yerlesik.end()) {
        const auto& [R, c0, r] = yer.at(x);
        it = yerlesik.emplace(x, _yerlesik(*kopyalar.at(x).sekil, R, c0, r)).first;
      }
      return it->second;
    };
    for (const auto& [a, c] : ciftler) {
      const Kutu &A = kutu[a], &C = kutu[c];
      if ((A.ust.array() < C.alt.array()).any() || (C.ust.array() < A.alt.array()).any()) continue;
      const TopoDS_Shape& sa = yerlestir(a);
      const TopoDS_Shape& sc = yerlestir(c);
      ++b.boolean;
      const std::optional<double> v =
          ag::cad_korumali("Katı " + no_metni(a) + " ile katı " + no_metni(c) + " ortak hacmi hesaplanamadı",
                           [&]() -> std::optional<double> {
                             BRepAlgoAPI_Common ortak(sa, sc);
                             if (!ortak.IsDone()) return std::nullopt;
                             GProp_GProps g;
                             BRepGProp::VolumeProperties(ortak.Shape(), g);
                             return std::fabs(g.Mass());
                           });
      if (!v) continue;
      if (!(*v > std::max(HACIM_EN_AZ, HACIM_ORANI * std::min(hacim[a], hacim[c])))) continue;
      auto it = bulunan.find({a, c});
      if (it == bulunan.end()) it = bulunan.emplace(std::make_pair(a, c), Carpisma{a, c, {}, 0.0, n}).first;
      Carpisma& k = it->second;
      k.adimlar.push_back(n);
      if (*v > k.hacim) {
        k.hacim = *v;
        k.adim_en_buyuk = n;
      }
    }
  }

  for (auto& [anahtar, c] : bulunan) b.carpismalar.push_back(std::move(c));
  b.sure_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return b;
}

}  // namespace kmq::carpisma
