// Assembly contact search on the CAD surface triangulation.
#include "kmq/montaj/temas.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_State.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>

#include "kmq/temel/metin.h"

namespace kmq::montaj {

namespace {

std::string tam(int64_t x) { return metin::tam(x); }

// Rows of F (indices into V) whose face number is y.
std::vector<int64_t> yuz_satirlari(const TamVektor& Y, int64_t y) {
  std::vector<int64_t> r;
  for (Eigen::Index t = 0; t < Y.size(); ++t)
    if (Y[t] == y) r.push_back(t);
  return r;
}

Ucgenler satirlar(const Ucgenler& F, const std::vector<int64_t>& idx) {
  Ucgenler S(static_cast<Eigen::Index>(idx.size()), 3);
  for (size_t k = 0; k < idx.size(); ++k) S.row(static_cast<Eigen::Index>(k)) = F.row(idx[k]);
  return S;
}

Noktalar satirlar(const Noktalar& n, const std::vector<int64_t>& idx) {
  Noktalar S(static_cast<Eigen::Index>(idx.size()), 3);
  for (size_t k = 0; k < idx.size(); ++k) S.row(static_cast<Eigen::Index>(k)) = n.row(idx[k]);
  return S;
}

// Componentwise min and max over the corners of the triangles.
std::pair<Nokta3, Nokta3> kose_kutusu(const Noktalar& V, const Ucgenler& F) {
  const double inf = std::numeric_limits<double>::infinity();
  Nokta3 lo = Nokta3::Constant(inf), hi = Nokta3::Constant(-inf);
  for (Eigen::Index t = 0; t < F.rows(); ++t)
    for (int c = 0; c < 3; ++c) {
      const Nokta3 p = V.row(F(t, c)).transpose();
      lo = lo.cwiseMin(p);
      hi = hi.cwiseMax(p);
    }
  return {lo, hi};
}

}  // namespace

// ================================================================ sampling and distance

UcgenNormalleri _ucgen_normalleri(const Noktalar& V, const Ucgenler& F) {
  UcgenNormalleri r;
  r.n.resize(F.rows(), 3);
  r.alan.resize(F.rows());
  for (Eigen::Index t = 0; t < F.rows(); ++t) {
    const Nokta3 p0 = V.row(F(t, 0)), p1 = V.row(F(t, 1)), p2 = V.row(F(t, 2));
    const Nokta3 c = (p1 - p0).cross(p2 - p0);
    r.alan[t] = 0.5 * c.norm();
    r.n.row(t) = (c / std::max(2.0 * r.alan[t], 1e-300)).transpose();
  }
  return r;
}

bool _kutular_degiyor(const std::array<double, 6>& a, const std::array<double, 6>& b, double pay) {
  for (int i = 0; i < 3; ++i)
    if (!(a[i] - pay <= b[i + 3] && b[i] - pay <= a[i + 3])) return false;
  return true;
}

AgirlikliOrnek _ornek_agirlikli(const Noktalar& V, const Ucgenler& F, double aralik, int64_t sinir_) {
  const Eigen::Index m = F.rows();
  struct Ucgen {
    Nokta3 q0, q1, q2;
    double alan;
  };
  std::vector<Ucgen> u(static_cast<size_t>(m));
  // Groups of equal (a, b), each holding its triangles in ascending row order.
  std::map<std::pair<int64_t, int64_t>, std::vector<Eigen::Index>> gruplar;
  auto sayi = [&](double uzunluk) {
    double a = std::ceil(uzunluk / aralik);
    a = std::clamp(a, 1.0, static_cast<double>(sinir_));
    return static_cast<int64_t>(a);
  };
  for (Eigen::Index t = 0; t < m; ++t) {
    const std::array<Nokta3, 3> p = {V.row(F(t, 0)).transpose(), V.row(F(t, 1)).transpose(),
                                     V.row(F(t, 2)).transpose()};
    const std::array<double, 3> kenar = {(p[2] - p[1]).norm(), (p[0] - p[2]).norm(), (p[1] - p[0]).norm()};
    int tepe = 0;
    for (int k = 1; k < 3; ++k)
      if (kenar[k] < kenar[tepe]) tepe = k;
    Ucgen& g = u[static_cast<size_t>(t)];
    g.q0 = p[tepe];
    g.q1 = p[(tepe + 1) % 3];
    g.q2 = p[(tepe + 2) % 3];
    const double uzun = std::max((g.q1 - g.q0).norm(), (g.q2 - g.q0).norm());
    g.alan = 0.5 * (p[1] - p[0]).cross(p[2] - p[0]).norm();
    gruplar[{sayi(uzun), sayi(kenar[tepe])}].push_back(t);
  }
  Eigen::Index toplam = 0;
  for (const auto& [ab, ts] : gruplar) toplam += static_cast<Eigen::Index>(ab.first * ab.second * ts.size());
  AgirlikliOrnek r;
  r.noktalar.resize(toplam, 3);
  r.ait.resize(toplam);
  r.agirlik.resize(toplam);
  Eigen::Index k = 0;
  for (const auto& [ab, ts] : gruplar) {
    const auto [A, B] = ab;
    const double S = static_cast<double>(A * B) / 2.0;
    for (Eigen::Index t : ts) {
      const Ucgen& g = u[static_cast<size_t>(t)];
      for (int64_t i = 1; i <= A; ++i) {
        const double s = (static_cast<double>(i) - 0.5) / static_cast<double>(A);
        for (int64_t j = 1; j <= B; ++j) {
          const double tt = (static_cast<double>(j) - 0.5) / static_cast<double>(B);
          const Nokta3 mm = g.q1 + tt * (g.q2 - g.q1);
          r.noktalar.row(k) = (g.q0 + s * (mm - g.q0)).transpose();
          r.ait[k] = t;
          r.agirlik[k] = g.alan * s / S;
          ++k;
        }
      }
    }
  }
  return r;
}

Vektor _yuze_uzaklik(const Noktalar& P, const Noktalar& nP, const Noktalar& Vb, const Ucgenler& Fb,
                     const Noktalar& nb, double tol, double cos_sinir, int64_t parca) {
  const Eigen::Index k = P.rows(), m = Fb.rows();
  Vektor en = Vektor::Constant(k, std::numeric_limits<double>::infinity());
  if (k == 0 || m == 0) return en;
  Noktalar lo(m, 3), hi(m, 3);
  for (Eigen::Index t = 0; t < m; ++t) {
    const Nokta3 a = Vb.row(Fb(t, 0)), b = Vb.row(Fb(t, 1)), c = Vb.row(Fb(t, 2));
    lo.row(t) = (a.cwiseMin(b).cwiseMin(c).array() - tol).matrix().transpose();
    hi.row(t) = (a.cwiseMax(b).cwiseMax(c).array() + tol).matrix().transpose();
  }
  const Eigen::Index adim = std::max<Eigen::Index>(1, parca / std::max<Eigen::Index>(m, 1));
  for (Eigen::Index b0 = 0; b0 < k; b0 += adim) {
    const Eigen::Index b1 = std::min(k, b0 + adim);
    std::vector<std::pair<Eigen::Index, Eigen::Index>> ciftler;
    for (Eigen::Index i = b0; i < b1; ++i)
      for (Eigen::Index t = 0; t < m; ++t) {
        bool ic = true;
        for (int d = 0; d < 3 && ic; ++d) ic = lo(t, d) <= P(i, d) && P(i, d) <= hi(t, d);
        if (ic && nP.row(i).dot(nb.row(t)) < cos_sinir) ciftler.emplace_back(i, t);
      }
    if (ciftler.empty()) continue;
    const auto c = static_cast<Eigen::Index>(ciftler.size());
    Noktalar p(c, 3), a(c, 3), b(c, 3), cc(c, 3);
    for (Eigen::Index q = 0; q < c; ++q) {
      const auto [i, t] = ciftler[static_cast<size_t>(q)];
      p.row(q) = P.row(i);
      a.row(q) = Vb.row(Fb(t, 0));
      b.row(q) = Vb.row(Fb(t, 1));
      cc.row(q) = Vb.row(Fb(t, 2));
    }
    const Vektor d = ag::_nokta_ucgen_uzakligi(p, a, b, cc);
    for (Eigen::Index q = 0; q < c; ++q) {
      const Eigen::Index i = ciftler[static_cast<size_t>(q)].first;
      if (d[q] < en[i]) en[i] = d[q];
    }
  }
  return en;
}

// ================================================================ touching faces

std::vector<ag::YuzeyAgi> yuzey_aglari(const std::vector<ag::Kati>& katilar, double aci) {
  std::vector<ag::YuzeyAgi> r;
  r.reserve(katilar.size());
  for (const auto& k : katilar) r.push_back(ag::yuzey_agi(k, std::nullopt, aci));
  return r;
}

namespace {
struct YuzKaydi {
  int64_t no;
  std::vector<int64_t> idx;
  Nokta3 lo, hi;
};
struct KatiKaydi {
  UcgenNormalleri na;
  std::vector<YuzKaydi> yuzler;   // ascending face number, faces with triangles only
};
}  // namespace

Temaslar degen_yuzler(const std::vector<ag::Kati>& katilar, const std::vector<ag::YuzeyAgi>& yuzeyler,
                      double tol, double cos_sinir, int64_t ince) {
  const size_t n = katilar.size();
  std::vector<KatiKaydi> kk(n);
  for (size_t s = 0; s < n; ++s) {
    const auto& [V, F, Y] = yuzeyler[s];
    kk[s].na = _ucgen_normalleri(V, F);
    for (int64_t y = 1; y <= static_cast<int64_t>(katilar[s].yuzler.size()); ++y) {
      auto idx = yuz_satirlari(Y, y);
      if (idx.empty()) continue;
      const auto [lo, hi] = kose_kutusu(V, satirlar(F, idx));
      kk[s].yuzler.push_back({y, std::move(idx), lo, hi});
    }
  }
  Temaslar sonuc;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const auto& ki = katilar[i];
      const auto& kj = katilar[j];
      if (!_kutular_degiyor(ki.kutu, kj.kutu, tol)) continue;
      const Nokta3 kj_lo(kj.kutu[0], kj.kutu[1], kj.kutu[2]), kj_hi(kj.kutu[3], kj.kutu[4], kj.kutu[5]);
      for (const auto& fi : kk[i].yuzler) {
        if (((fi.lo.array() - tol) > kj_hi.array()).any() || ((fi.hi.array() + tol) < kj_lo.array()).any())
          continue;
        for (const auto& fj : kk[j].yuzler) {
          if (((fi.lo.array() - tol) > fj.hi.array()).any() || ((fj.lo.array() - tol) > fi.hi.array()).any())
            continue;
          const auto& Yi = ki.yuzler[static_cast<size_t>(fi.no - 1)];
          const auto& Yj = kj.yuzler[static_cast<size_t>(fj.no - 1)];
          if (Yi.normal && Yj.normal) {
            const Nokta3 ni(Yi.normal->data()), nj(Yj.normal->data());
            const Nokta3 ci(Yi.merkez.data()), cj(Yj.merkez.data());
            if (ni.dot(nj) >= cos_sinir || std::abs((ci - cj).dot(ni)) > tol) continue;
          }
          double Ai = 0.0, Aj = 0.0;
          for (int64_t t : fi.idx) Ai += kk[i].na.alan[t];
          for (int64_t t : fj.idx) Aj += kk[j].na.alan[t];
          const bool i_ornek = Ai <= Aj;
          const size_t so = i_ornek ? i : j, sh = i_ornek ? j : i;
          const YuzKaydi& fo = i_ornek ? fi : fj;
          const YuzKaydi& fh = i_ornek ? fj : fi;
          const double aralik = std::max(std::sqrt(std::min(Ai, Aj)) / static_cast<double>(ince), 0.001);
          const auto& Vo = yuzeyler[so].V;
          const Ucgenler Fo = satirlar(yuzeyler[so].F, fo.idx);
          const Noktalar no = satirlar(kk[so].na.n, fo.idx);
          const auto orn = _ornek_agirlikli(Vo, Fo, aralik);
          const auto& Vh = yuzeyler[sh].V;
          const Ucgenler Fh = satirlar(yuzeyler[sh].F, fh.idx);
          const Noktalar nh = satirlar(kk[sh].na.n, fh.idx);
          auto [lo_b, hi_b] = kose_kutusu(Vh, Fh);
          lo_b.array() -= tol;
          hi_b.array() += tol;
          std::vector<Eigen::Index> kalan;
          for (Eigen::Index q = 0; q < orn.noktalar.rows(); ++q) {
            const Nokta3 p = orn.noktalar.row(q);
            if ((p.array() >= lo_b.array()).all() && (p.array() <= hi_b.array()).all()) kalan.push_back(q);
          }
          if (kalan.empty()) continue;
          const auto kn = static_cast<Eigen::Index>(kalan.size());
          Noktalar P(kn, 3), nP(kn, 3);
          for (Eigen::Index q = 0; q < kn; ++q) {
            P.row(q) = orn.noktalar.row(kalan[static_cast<size_t>(q)]);
            nP.row(q) = no.row(orn.ait[kalan[static_cast<size_t>(q)]]);
          }
          const Vektor en = _yuze_uzaklik(P, nP, Vh, Fh, nh, tol, cos_sinir);
          double alan = 0.0;
          bool deger = false;
          for (Eigen::Index q = 0; q < kn; ++q)
            if (en[q] < tol) {
              alan += orn.agirlik[kalan[static_cast<size_t>(q)]];
              deger = true;
            }
          if (deger)
            sonuc.push_back({{static_cast<int64_t>(i + 1), fi.no, static_cast<int64_t>(j + 1), fj.no}, alan});
        }
      }
    }
  return sonuc;
}

// ================================================================ nested solids

IcIceSonucu ic_ice_yuzler(const std::vector<ag::Kati>& katilar, const std::vector<ag::YuzeyAgi>& yuzeyler,
                          int64_t ince, double oran) {
  IcIceSonucu r;
  const size_t n = katilar.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const auto& ki = katilar[i];
      const auto& kj = katilar[j];
      if (!_kutular_degiyor(ki.kutu, kj.kutu, 0.0)) continue;
      const std::string cift = "Katı " + tam(static_cast<int64_t>(i + 1)) + " ile katı " + tam(static_cast<int64_t>(j + 1));
      // The Boolean common: not done and exceptions inside it are one and the same failure.
      TopoDS_Shape ortak;
      bool yapildi = false;
      try {
        BRepAlgoAPI_Common c(*ki.sekil, *kj.sekil);
        if (c.IsDone()) {
          ortak = c.Shape();
          yapildi = true;
        }
      } catch (const Standard_Failure&) {
        yapildi = false;
      }
      if (!yapildi) {
        r.uyarilar.push_back(cift +
                             " iç içe mi denetlenemedi (ortak hacim hesaplanamadı); iç içe geçiyorlarsa "
                             "bağlanmamış olabilirler.");
        continue;
      }
      try {
        GProp_GProps g;
        BRepGProp::VolumeProperties(ortak, g);
        const double hacim = g.Mass();
        if (hacim <= oran * std::min(ki.hacim, kj.hacim)) continue;
        Bnd_Box kutu;
        BRepBndLib::Add(ortak, kutu);
        double x0, y0, z0, x1, y1, z1;
        kutu.Get(x0, y0, z0, x1, y1, z1);
        const Nokta3 k_lo(x0 - 0.001, y0 - 0.001, z0 - 0.001), k_hi(x1 + 0.001, y1 + 0.001, z1 + 0.001);
        std::vector<IcIceKaydi> adaylar;
        for (const auto& [a, b] : {std::pair{i, j}, std::pair{j, i}}) {
          const auto& ka = katilar[a];
          const auto& [V, F, Y] = yuzeyler[a];
          BRepClass3d_SolidClassifier sinif(*katilar[b].sekil);
          IcIceKaydi aday{static_cast<int64_t>(a + 1), static_cast<int64_t>(b + 1), {}, 0.0, hacim};
          for (const auto& y : ka.yuzler) {
            const auto idx = yuz_satirlari(Y, y.no);
            if (idx.empty()) continue;
            const Ucgenler Fy = satirlar(F, idx);
            const auto [lo, hi] = kose_kutusu(V, Fy);
            if ((lo.array() > k_hi.array()).any() || (hi.array() < k_lo.array()).any()) continue;
            const auto orn = _ornek_agirlikli(V, Fy, std::max(std::sqrt(y.alan) / static_cast<double>(ince), 0.001));
            double ic_alan = 0.0;
            for (Eigen::Index q = 0; q < orn.noktalar.rows(); ++q) {
              const Nokta3 p = orn.noktalar.row(q);
              if ((p.array() < k_lo.array()).any() || (p.array() > k_hi.array()).any()) continue;
              sinif.Perform(gp_Pnt(p.x(), p.y(), p.z()), 1e-06);
              if (sinif.State() == TopAbs_IN) ic_alan += orn.agirlik[q];
            }
            if (ic_alan > 0.0) {
              aday.yuzler.push_back(y.no);
              aday.alan += ic_alan;
            }
          }
          if (!aday.yuzler.empty()) adaylar.push_back(std::move(aday));
        }
        if (adaylar.size() == 1) r.kayitlar.push_back(adaylar[0]);
        else if (adaylar.size() == 2) r.kayitlar.push_back(adaylar[1].alan < adaylar[0].alan ? adaylar[1] : adaylar[0]);
      } catch (const Standard_Failure& e) {
        throw AgHatasi(cift + " iç içe denetlenirken CAD çekirdeği hata verdi: " +
                       std::string(e.GetMessageString() ? e.GetMessageString() : "") + ".");
      }
    }
  return r;
}

// ================================================================ clusters and supports

Kumeler kumeler(int64_t n, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice) {
  std::vector<int64_t> ata(static_cast<size_t>(n + 1));
  for (int64_t i = 0; i <= n; ++i) ata[static_cast<size_t>(i)] = i;
  auto bul = [&](int64_t x) {
    while (ata[static_cast<size_t>(x)] != x) {
      ata[static_cast<size_t>(x)] = ata[static_cast<size_t>(ata[static_cast<size_t>(x)])];
      x = ata[static_cast<size_t>(x)];
    }
    return x;
  };
  auto birlestir = [&](int64_t a, int64_t b) {
    const int64_t rb = bul(b);
    const int64_t ra = bul(a);
    ata[static_cast<size_t>(ra)] = rb;
  };
  for (const auto& [k, alan] : temaslar) birlestir(k.i, k.j);
  for (const auto& r : ic_ice) birlestir(r.kole, r.ana);
  std::map<int64_t, Kume> gruplar;
  for (int64_t k = 1; k <= n; ++k) gruplar[bul(k)].push_back(k);
  Kumeler s;
  for (auto& [kok, g] : gruplar) s.push_back(std::move(g));
  std::sort(s.begin(), s.end());
  return s;
}

std::string _sayi(double x) {
  std::string s = metin::g(x, 6);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

void mesnet_denetle(const std::vector<ag::Kati>& katilar, const Kumeler& kumeler_,
                    const std::vector<sinir::Sabit>& sabitler) {
  std::vector<int64_t> tutulan;
  for (const auto& s : sabitler)
    for (int64_t g : s.yuzler()) tutulan.push_back(yerel_yuz(katilar, g).first);
  for (const auto& kume : kumeler_) {
    const bool tutuluyor = std::any_of(kume.begin(), kume.end(), [&](int64_t k) {
      return std::find(tutulan.begin(), tutulan.end(), k) != tutulan.end();
    });
    if (tutuluyor) continue;
    if (kume.size() == 1)
      throw MontajHatasi("Katı " + tam(kume[0]) +
                         " başka hiçbir katıya değmiyor (değen ya da iç içe yüzü yok) ve mesnedi yok: hesap "
                         "yapılamaz. Katının konumunu denetleyin (değen yüzler arasındaki aralık en çok " +
                         _sayi(TOL) + " mm olmalı) ya da bu katıya da mesnet verin.");
    std::string liste;
    for (size_t i = 0; i < kume.size(); ++i) liste += (i ? ", " : "") + tam(kume[i]);
    throw MontajHatasi("Katı " + liste +
                       " birbirine bağlı ama mesnetli katılara bağlı değil ve mesnedi yok: hesap yapılamaz. "
                       "Katıların değdiğini denetleyin ya da bu kümeye mesnet verin.");
  }
}

// ================================================================ pipeline

Hazirlik hazirla(const std::vector<ag::Kati>& katilar, const std::vector<sinir::Sabit>& sabitler, double aci,
                 const Ilerleme& ilerleme) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto yuzeyler = yuzey_aglari(katilar, aci);
  Hazirlik h;
  h.temaslar = degen_yuzler(katilar, yuzeyler);
  auto ic = ic_ice_yuzler(katilar, yuzeyler);
  h.ic_ice = std::move(ic.kayitlar);
  h.uyarilar = std::move(ic.uyarilar);
  h.kumeler = kumeler(static_cast<int64_t>(katilar.size()), h.temaslar, h.ic_ice);
  h.sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::string satir = tam(static_cast<int64_t>(katilar.size())) + " katı: " +
                            tam(static_cast<int64_t>(h.temaslar.size())) + " değen yüz çifti, " +
                            tam(static_cast<int64_t>(h.ic_ice.size())) + " iç içe katı çifti, " +
                            tam(static_cast<int64_t>(h.kumeler.size())) + " bağlı küme (" + metin::f(h.sure, 1) +
                            " sn)";
  if (ilerleme) ilerleme(satir);
  else std::cout << satir << std::endl;
  mesnet_denetle(katilar, h.kumeler, sabitler);
  return h;
}

}  // namespace kmq::montaj
