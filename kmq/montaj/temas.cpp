// Assembly contact search on the CAD surface triangulation.
#include "kmq/montaj/temas.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Solid.hxx>

#include <Eigen/Geometry>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/montaj/kati_ici.h"
#include "kmq/montaj/montaj_ic.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"

namespace kmq::montaj {

namespace {

// Finds out which solids of an assembly hold together and refuses one that has an unsupported
// part. hazirla drives the work: the solids are triangulated, degen_yuzler looks for touching
// faces while ic_ice_yuzler looks for solids that overlap in volume, and kumeler merges both
// results into clusters that mesnet_denetle checks against the supports. Both searches put
// area-weighted sample points on faces and add up the shares of the points that qualify.
// dar_temas_denetle is a further check that needs the mesh edges and is not called by hazirla.
// Solid and face numbers in the results start at 1, while the loops index solids from 0.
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
  // Without triangles the box stays inverted, from +inf to -inf, and so overlaps nothing.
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

UcgenNormalleri ucgen_normalleri(const Noktalar& V, const Ucgenler& F) {
  UcgenNormalleri r;
  r.n.resize(F.rows(), 3);
  r.alan.resize(F.rows());
  for (Eigen::Index t = 0; t < F.rows(); ++t) {
    const Nokta3 p0 = V.row(F(t, 0)), p1 = V.row(F(t, 1)), p2 = V.row(F(t, 2));
    const Nokta3 c = (p1 - p0).cross(p2 - p0);
    r.alan[t] = 0.5 * c.norm();
    // The cross product is twice the area long, so this scales it to length 1. The floor on the
    // divisor makes a zero-area triangle yield a zero normal instead of NaN. The direction follows
    // the corner order, which the facing test in yuze_uzaklik depends on.
    r.n.row(t) = (c / std::max(2.0 * r.alan[t], 1e-300)).transpose();
  }
  return r;
}

// Two intervals overlap when each starts before the other ends, and that must hold on all three
// axes. Ends at x = 10 and x = 10.05 count as touching with pay = 0.1, but not with pay = 0.01.
bool kutular_degiyor(const std::array<double, 6>& a, const std::array<double, 6>& b, double pay) {
  for (int i = 0; i < 3; ++i)
    if (!(a[i] - pay <= b[i + 3] && b[i] - pay <= a[i + 3])) return false;
  return true;
}

// Each triangle is cut into A steps from the apex towards its shortest edge and B steps along that
// edge, with one sample in the middle of each cell.
AgirlikliOrnek agirlikli_ornekler(const Noktalar& V, const Ucgenler& F, double aralik, int64_t sinir_) {
  const Eigen::Index m = F.rows();
  struct Ucgen {
    Nokta3 q0, q1, q2;
    double alan;
  };
  std::vector<Ucgen> u(static_cast<size_t>(m));
  // Groups of equal (a, b), each holding its triangles in ascending row order.
  std::map<std::pair<int64_t, int64_t>, std::vector<Eigen::Index>> gruplar;
  auto sayi = [&](double uzunluk) {
    // A length of 2.5 at spacing 1 gives 3 steps. A zero length still gives 1, so each triangle
    // has a sample; beyond sinir_ steps the spacing becomes coarser than aralik.
    double a = std::ceil(uzunluk / aralik);
    a = std::clamp(a, 1.0, static_cast<double>(sinir_));
    return static_cast<int64_t>(a);
  };
  for (Eigen::Index t = 0; t < m; ++t) {
    const std::array<Nokta3, 3> p = {V.row(F(t, 0)).transpose(), V.row(F(t, 1)).transpose(),
                                     V.row(F(t, 2)).transpose()};
    // Entry k is the edge opposite corner k, so the index of the shortest edge is also the index
    // of the apex. On equal lengths the lowest index wins.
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
  // A * B samples per triangle, known before any is computed, so the arrays are sized once.
  for (const auto& [ab, ts] : gruplar) toplam += static_cast<Eigen::Index>(ab.first * ab.second * ts.size());
  AgirlikliOrnek r;
  r.noktalar.resize(toplam, 3);
  r.ait.resize(toplam);
  r.agirlik.resize(toplam);
  Eigen::Index k = 0;
  // Samples come out group by group in the order of (A, B), not in the row order of F; ait is what
  // leads back to the triangle.
  for (const auto& [ab, ts] : gruplar) {
    const auto [A, B] = ab;
    // The sum of s over the samples of one triangle: s averages 1/2 over the A steps, and each
    // step occurs B times. With A = 2 and B = 1, s is 0.25 and 0.75, S is 1, and the samples get
    // 1/4 and 3/4 of the area.
    const double S = static_cast<double>(A * B) / 2.0;
    for (Eigen::Index t : ts) {
      const Ucgen& g = u[static_cast<size_t>(t)];
      for (int64_t i = 1; i <= A; ++i) {
        const double s = (static_cast<double>(i) - 0.5) / static_cast<double>(A);
        for (int64_t j = 1; j <= B; ++j) {
          const double tt = (static_cast<double>(j) - 0.5) / static_cast<double>(B);
          const Nokta3 mm = g.q1 + tt * (g.q2 - g.q1);
          // mm lies on the shortest edge, and the sample sits at fraction s of the way to it from
          // the apex. The cells widen with s, which is why the weight grows with s too.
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

// Tests each point against each triangle, first by box and normal, and computes exact distances
// just for the pairs that pass.
Vektor yuze_uzaklik(const Noktalar& P, const Noktalar& nP, const Noktalar& Vb, const Ucgenler& Fb, const Noktalar& nb,
                    double tol, double cos_sinir, int64_t parca) {
  const Eigen::Index k = P.rows(), m = Fb.rows();
  Vektor en = Vektor::Constant(k, std::numeric_limits<double>::infinity());
  if (k == 0 || m == 0) return en;
  Noktalar lo(m, 3), hi(m, 3);
  for (Eigen::Index t = 0; t < m; ++t) {
    const Nokta3 a = Vb.row(Fb(t, 0)), b = Vb.row(Fb(t, 1)), c = Vb.row(Fb(t, 2));
    lo.row(t) = (a.cwiseMin(b).cwiseMin(c).array() - tol).matrix().transpose();
    hi.row(t) = (a.cwiseMax(b).cwiseMax(c).array() + tol).matrix().transpose();
  }
  // Keeps the pairs tested per block near parca, which bounds the memory for the candidate pairs.
  // With 1000 triangles and parca = 4000000 a block has 4000 points; with more triangles than
  // parca the points go one at a time.
  const Eigen::Index adim = std::max<Eigen::Index>(1, parca / std::max<Eigen::Index>(m, 1));
  for (Eigen::Index b0 = 0; b0 < k; b0 += adim) {
    const Eigen::Index b1 = std::min(k, b0 + adim);
    std::vector<std::pair<Eigen::Index, Eigen::Index>> ciftler;
    for (Eigen::Index i = b0; i < b1; ++i)
      for (Eigen::Index t = 0; t < m; ++t) {
        bool ic = true;
        for (int d = 0; d < 3 && ic; ++d) ic = lo(t, d) <= P(i, d) && P(i, d) <= hi(t, d);
        // Outward normals of two faces in contact point at each other, giving a product near -1. A
        // pair therefore passes when the product is below the limit, not above it.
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
    const Vektor d = ag::nokta_ucgen_uzakligi(p, a, b, cc);
    for (Eigen::Index q = 0; q < c; ++q) {
      const Eigen::Index i = ciftler[static_cast<size_t>(q)].first;
      // A point occurs once per candidate triangle, and the smallest distance stays. Points
      // without a candidate keep +inf.
      if (d[q] < en[i]) en[i] = d[q];
    }
  }
  return en;
}

// ================================================================ touching faces

std::vector<ag::YuzeyAgi> yuzey_aglari(const std::vector<ag::Kati>& katilar, double aci, const ag::AgArizasi& ariza) {
  // Entry s belongs to katilar[s]; the searches index both lists with the same position.
  std::vector<ag::YuzeyAgi> r;
  r.reserve(katilar.size());
  for (const auto& k : katilar) r.push_back(ag::yuzey_agi(k, std::nullopt, aci, ariza));
  return r;
}

namespace {
// One face with the rows of its triangles and their corner box, worked out once per solid so that
// the pair loops can reject faces by box alone.
struct YuzKaydi {
  int64_t no;
  std::vector<int64_t> idx;
  Nokta3 lo, hi;
};
struct KatiKaydi {
  // Indexed by the triangle row of the whole solid, as the entries of YuzKaydi::idx are.
  UcgenNormalleri na;
  std::vector<YuzKaydi> yuzler;  // ascending face number, faces with triangles only
};
}  // namespace

// Narrows down from cheap to costly tests: solid boxes, face against solid box, face against face
// box, plane test, then sampling. Records come out with i < j, ascending by solid pair and then by
// face numbers.
Temaslar degen_yuzler(const std::vector<ag::Kati>& katilar, const std::vector<ag::YuzeyAgi>& yuzeyler, double tol,
                      double cos_sinir, int64_t ince) {
  const size_t n = katilar.size();
  std::vector<KatiKaydi> kk(n);
  for (size_t s = 0; s < n; ++s) {
    const auto& [V, F, Y] = yuzeyler[s];
    kk[s].na = ucgen_normalleri(V, F);
    for (int64_t y = 1; y <= static_cast<int64_t>(katilar[s].yuzler.size()); ++y) {
      auto idx = yuz_satirlari(Y, y);
      // A face without triangles is left out here and so cannot appear in a contact record.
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
      if (!kutular_degiyor(ki.kutu, kj.kutu, tol)) continue;
      const Nokta3 kj_lo(kj.kutu[0], kj.kutu[1], kj.kutu[2]), kj_hi(kj.kutu[3], kj.kutu[4], kj.kutu[5]);
      for (const auto& fi : kk[i].yuzler) {
        // Rejects a face of i against the whole of solid j at once, before the loop over the faces
        // of j.
        if (((fi.lo.array() - tol) > kj_hi.array()).any() || ((fi.hi.array() + tol) < kj_lo.array()).any()) continue;
        for (const auto& fj : kk[j].yuzler) {
          if (((fi.lo.array() - tol) > fj.hi.array()).any() || ((fj.lo.array() - tol) > fi.hi.array()).any()) continue;
          const auto& Yi = ki.yuzler[static_cast<size_t>(fi.no - 1)];
          const auto& Yj = kj.yuzler[static_cast<size_t>(fj.no - 1)];
          // When both faces carry a normal, two products decide early: the normals must be
          // opposed, and the distance between the centres along ni must be within tol. If either
          // face has none, the sampling alone decides.
          if (Yi.normal && Yj.normal) {
            const Nokta3 ni(Yi.normal->data()), nj(Yj.normal->data());
            const Nokta3 ci(Yi.merkez.data()), cj(Yj.merkez.data());
            if (ni.dot(nj) >= cos_sinir || std::abs((ci - cj).dot(ni)) > tol) continue;
          }
          double Ai = 0.0, Aj = 0.0;
          for (int64_t t : fi.idx) Ai += kk[i].na.alan[t];
          for (int64_t t : fj.idx) Aj += kk[j].na.alan[t];
          // The samples go on the smaller face, since the contact can be no larger than that; on
          // equal areas face i is sampled. A 10 mm² pad on a 1000 mm² plate is thus sampled on the
          // pad, with a spacing that suits it.
          const bool i_ornek = Ai <= Aj;
          const size_t so = i_ornek ? i : j, sh = i_ornek ? j : i;
          const YuzKaydi& fo = i_ornek ? fi : fj;
          const YuzKaydi& fh = i_ornek ? fj : fi;
          // With ince = 20 a 400 mm² face is sampled every 1 mm. The lower bound keeps the spacing
          // above 0, which agirlikli_ornekler requires.
          const double aralik = std::max(std::sqrt(std::min(Ai, Aj)) / static_cast<double>(ince), 0.001);
          const auto& Vo = yuzeyler[so].V;
          const Ucgenler Fo = satirlar(yuzeyler[so].F, fo.idx);
          const Noktalar no = satirlar(kk[so].na.n, fo.idx);
          const auto orn = agirlikli_ornekler(Vo, Fo, aralik);
          const auto& Vh = yuzeyler[sh].V;
          const Ucgenler Fh = satirlar(yuzeyler[sh].F, fh.idx);
          const Noktalar nh = satirlar(kk[sh].na.n, fh.idx);
          auto [lo_b, hi_b] = kose_kutusu(Vh, Fh);
          // Grown by the same tol as the triangle boxes in yuze_uzaklik, so a point dropped here
          // could not have found a triangle there.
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
            // ait counts rows of Fo, and no was cut out with the same index list, so the rows
            // correspond.
            nP.row(q) = no.row(orn.ait[kalan[static_cast<size_t>(q)]]);
          }
          const Vektor en = yuze_uzaklik(P, nP, Vh, Fh, nh, tol, cos_sinir);
          double alan = 0.0;
          bool deger = false;
          // The touching area is the sum of the shares of the samples nearer than tol. A sample
          // with no facing triangle has distance +inf and drops out.
          for (Eigen::Index q = 0; q < kn; ++q)
            if (en[q] < tol) {
              alan += orn.agirlik[kalan[static_cast<size_t>(q)]];
              deger = true;
            }
          if (deger) sonuc.push_back({{static_cast<int64_t>(i + 1), fi.no, static_cast<int64_t>(j + 1), fj.no}, alan});
        }
      }
    }
  return sonuc;
}

// ================================================================ nested solids

namespace {

// Least sample points per thread, and points handed out at once: a point costs from a
// microsecond (on the triangulation) to a tenth of a second (the CAD kernel's classifier).
constexpr int64_t ORNEK_EN_AZ = 16;
// Handing out few points at a time keeps a slow point from holding many others back on its thread.
constexpr int64_t ORNEK_DILIMI = 2;

// Common volume of a pair of solids. The Boolean leaves the solids as they are (left to itself it
// may raise their tolerances in place; copies of a part share their faces, and pairs are
// examined at the same time).
struct OrtakHacim {
  bool yapildi = false;             // the Boolean common succeeded
  double hacim = 0.0;               // mm³
  bool ic_ice = false;              // hacim above oran times the smaller solid's volume
  Nokta3 lo, hi;                    // box of the common shape grown by 0.001 mm (ic_ice only)
  std::optional<std::string> hata;  // the CAD kernel failed after the Boolean: its message
};

// Kernel failures are returned, not thrown: yapildi stays false when the Boolean fails, and hata
// is set when measuring its result fails. ic_ice_yuzler turns the first into a warning and the
// second into an exception.
OrtakHacim ortak_hacim(const ag::Kati& a, const ag::Kati& b, double oran) {
  OrtakHacim o;
  TopoDS_Shape ortak;
  // Not done and an exception inside it are one and the same failure.
  try {
    BRepAlgoAPI_Common c;
    TopTools_ListOfShape ta, tb;
    ta.Append(*a.sekil);
    tb.Append(*b.sekil);
    c.SetArguments(ta);
    c.SetTools(tb);
    c.SetNonDestructive(true);
    c.Build();
    if (c.IsDone()) {
      ortak = c.Shape();
      o.yapildi = true;
    }
  } catch (const Standard_Failure&) {
    o.yapildi = false;
  }
  if (!o.yapildi) return o;
  try {
    GProp_GProps g;
    BRepGProp::VolumeProperties(ortak, g);
    o.hacim = g.Mass();
    // Measured against the smaller solid: with oran = 0.001, solids of 1000 and 50 mm³ count as
    // nested above 0.05 mm³. Solids that merely touch have a common volume of 0 and fail the
    // strict comparison.
    o.ic_ice = o.hacim > oran * std::min(a.hacim, b.hacim);
    if (!o.ic_ice) return o;
    Bnd_Box kutu;
    BRepBndLib::Add(ortak, kutu);
    double x0, y0, z0, x1, y1, z1;
    kutu.Get(x0, y0, z0, x1, y1, z1);
    // The margin keeps samples that lie on the boundary of the common shape and that rounding
    // could put just outside its box.
    o.lo = Nokta3(x0 - 0.001, y0 - 0.001, z0 - 0.001);
    o.hi = Nokta3(x1 + 0.001, y1 + 0.001, z1 + 0.001);
  } catch (const Standard_Failure& e) {
    // The message may be a null pointer, from which a std::string must not be built.
    o.hata = e.GetMessageString() ? e.GetMessageString() : "";
  }
  return o;
}

// Sample points of the faces of one solid that lie in a box, face after face in face order.
struct KutudakiOrnekler {
  std::vector<Nokta3> P;
  std::vector<double> w;                           // area weights (mm²)
  std::vector<std::pair<int64_t, size_t>> yuzler;  // (face number, end of its points in P)
};

// Faces whose triangles reach the box, sampled at max(sqrt(alan) / ince, 0.001) mm.
KutudakiOrnekler kutudaki_ornekler(const ag::Kati& k, const ag::YuzeyAgi& s, const Nokta3& lo, const Nokta3& hi,
                                   int64_t ince) {
  KutudakiOrnekler o;
  for (const auto& y : k.yuzler) {
    const auto idx = yuz_satirlari(s.Y, y.no);
    if (idx.empty()) continue;
    const Ucgenler Fy = satirlar(s.F, idx);
    const auto [flo, fhi] = kose_kutusu(s.V, Fy);
    if ((flo.array() > hi.array()).any() || (fhi.array() < lo.array()).any()) continue;
    // The spacing follows from the area of the whole face, however little of it lies in the box;
    // samples outside the box are dropped afterwards.
    const auto orn = agirlikli_ornekler(s.V, Fy, std::max(std::sqrt(y.alan) / static_cast<double>(ince), 0.001));
    for (Eigen::Index q = 0; q < orn.noktalar.rows(); ++q) {
      const Nokta3 p = orn.noktalar.row(q);
      if ((p.array() < lo.array()).any() || (p.array() > hi.array()).any()) continue;
      o.P.push_back(p);
      o.w.push_back(orn.agirlik[q]);
    }
    // Stored even when no sample of the face fell into the box. Its end then equals the previous
    // one, which yon_adayi reads as an empty range.
    o.yuzler.emplace_back(y.no, o.P.size());
  }
  return o;
}

// One direction of a nested pair: the samples of solid a classified against solid b.
struct Yon {
  // Positions in katilar counted from 0; yon_adayi adds 1 to make solid numbers of them.
  size_t a = 0, b = 0;
  size_t cift = 0;  // its pair among the nested ones
  KutudakiOrnekler orn;
  size_t bas = 0;                   // its first point in the flat list of all directions
  // Threads write neighbouring entries at the same time, which is allowed for separate char
  // elements but not for the packed bits of a vector<bool>.
  std::vector<char> ic;             // per point: inside b
  std::optional<std::string> hata;  // a CAD kernel failure while classifying: its message
};

// The candidate record of a classified direction: the faces with inside area, summed point by
// point in sample order.
std::optional<IcIceKaydi> yon_adayi(const Yon& y, double hacim) {
  IcIceKaydi aday{static_cast<int64_t>(y.a + 1), static_cast<int64_t>(y.b + 1), {}, 0.0, hacim};
  // Runs on from face to face, because each range begins where the one before ended. With ends 4,
  // 4, 9 the first face has points 0 to 3, the second none and the third 4 to 8.
  size_t q = 0;
  for (const auto& [no, son] : y.orn.yuzler) {
    double ic_alan = 0.0;
    for (; q < son; ++q)
      if (y.ic[q]) ic_alan += y.orn.w[q];
    if (ic_alan > 0.0) {
      aday.yuzler.push_back(no);
      aday.alan += ic_alan;
    }
  }
  // No inside sample at all means no candidate, so this direction does not enter the comparison of
  // areas.
  if (aday.yuzler.empty()) return std::nullopt;
  return aday;
}

std::string kernel_mesaji(const Standard_Failure& e) { return e.GetMessageString() ? e.GetMessageString() : ""; }

// The sample points of all directions classified at once, on all threads; cift_bitti(pair, how
// many are done), called on the calling thread, hears of each pair as its last point is done. A
// CAD kernel failure is kept in its direction.
void yonleri_sinifla(std::vector<Yon>& yonler, const std::vector<std::unique_ptr<KatiIci>>& ana,
                     const std::function<void(size_t, size_t)>& cift_bitti, size_t cift_adedi) {
  // Lays the points of all directions end to end as one index range, so that a direction with many
  // points is shared among threads. Direction d owns the range from its bas up to the next one's.
  size_t toplam = 0;
  std::vector<size_t> baslar;
  for (Yon& y : yonler) {
    y.bas = toplam;
    // Sized before the threads start, since they write by index and must not cause a reallocation.
    y.ic.assign(y.orn.P.size(), 0);
    baslar.push_back(toplam);
    toplam += y.orn.P.size();
  }
  // Points still open per pair, over both of its directions.
  std::vector<std::atomic<int64_t>> kalan(cift_adedi);
  for (const Yon& y : yonler) kalan[y.cift] += static_cast<int64_t>(y.orn.P.size());
  std::mutex kilit;
  std::vector<size_t> biten;  // pairs done, in the order they were done
  // A pair without samples never brings its counter down to 0 in the loop, so it has to be entered
  // as done here.
  for (size_t c = 0; c < cift_adedi; ++c)
    if (kalan[c] == 0) biten.push_back(c);
  size_t bildirilen = 0;
  const auto cagiran = std::this_thread::get_id();
  // Copies the newly finished pairs under the lock but calls cift_bitti after releasing it, so a
  // slow progress callback does not hold up the workers. bildirilen needs no lock, as just the
  // calling thread gets here.
  auto bildir = [&] {
    std::vector<size_t> yeni;
    {
      std::lock_guard k(kilit);
      yeni.assign(biten.begin() + static_cast<std::ptrdiff_t>(bildirilen), biten.end());
    }
    for (size_t c : yeni) cift_bitti(c, ++bildirilen);
  };
  kosut::dongu_yerel(
      static_cast<int64_t>(toplam), ORNEK_EN_AZ, [&] { return std::vector<KatiIci::Sorgu>(ana.size()); },
      [&](std::vector<KatiIci::Sorgu>& sorgu, int64_t q) {
        // The last direction that starts at or before q owns it. With starts 0, 5, 5, 9 and q = 5,
        // upper_bound gives position 3 and d is 2; the empty direction 1 is passed over.
        const size_t d = static_cast<size_t>(std::upper_bound(baslar.begin(), baslar.end(), q) - baslar.begin()) - 1;
        Yon& y = yonler[d];
        const size_t k = static_cast<size_t>(q) - y.bas;
        try {
          // The Sorgu slot is chosen by y.b, so the state used with one solid is not mixed with
          // that of another.
          y.ic[k] = ana[y.b]->icinde(y.orn.P[k], sorgu[y.b]);
        } catch (const Standard_Failure& e) {
          std::lock_guard g(kilit);
          // The first message to arrive is kept and the loop goes on. The point still counts as
          // done below, so the pair is reported even after a failure.
          if (!y.hata) y.hata = kernel_mesaji(e);
        }
        // Decrement and test are one atomic step, so exactly one thread sees the counter reach 0
        // and the pair is entered once.
        if (--kalan[y.cift] == 0) {
          std::lock_guard g(kilit);
          biten.push_back(y.cift);
        }
        if (std::this_thread::get_id() == cagiran) bildir();
      },
      ORNEK_DILIMI);
  // Reports the pairs that other threads finished after the calling thread's last point.
  bildir();
}

}  // namespace

// The parallel steps store their results by position, and the last loop reads them in pair order.
// The order of warnings and records, and the pair whose failure is thrown, therefore do not depend
// on how the threads ran.
IcIceSonucu ic_ice_yuzler(const std::vector<ag::Kati>& katilar, const std::vector<ag::YuzeyAgi>& yuzeyler, int64_t ince,
                          double oran, const Ilerleme& ilerleme) {
  auto bildir = [&](const std::string& s) {
    if (ilerleme) ilerleme(s);
  };
  auto cift_metni = [](size_t i, size_t j) {
    return "Katı " + tam(static_cast<int64_t>(i + 1)) + " ile katı " + tam(static_cast<int64_t>(j + 1));
  };
  // 1. Pairs whose boxes overlap, and their common volumes, all pairs at once.
  std::vector<std::pair<size_t, size_t>> ciftler;
  for (size_t i = 0; i < katilar.size(); ++i)
    for (size_t j = i + 1; j < katilar.size(); ++j)
      if (kutular_degiyor(katilar[i].kutu, katilar[j].kutu, 0.0)) ciftler.emplace_back(i, j);
  if (!ciftler.empty())
    bildir("İç içe katılar: kutuları kesişen " + tam(static_cast<int64_t>(ciftler.size())) +
           " katı çiftinin ortak hacmi hesaplanıyor…");
  // The point classifier of both solids of a nested pair is built on the thread that found it so,
  // while the other volumes are still being computed (each solid once).
  std::vector<std::unique_ptr<KatiIci>> ana(katilar.size());
  std::vector<std::optional<std::string>> ana_hatasi(katilar.size());
  std::vector<std::atomic<bool>> ana_alindi(katilar.size());
  auto ana_kur = [&](size_t b) {
    // exchange returns the old value, so the first thread to ask builds the classifier and later
    // ones leave at once, perhaps before it is ready. ana may therefore be read only after the
    // volume loop has ended.
    if (ana_alindi[b].exchange(true)) return;
    try {
      ana[b] = std::make_unique<KatiIci>(katilar[b], yuzeyler[b]);
    } catch (const Standard_Failure& e) {
      ana_hatasi[b] = kernel_mesaji(e);
    }
  };
  std::vector<OrtakHacim> ortak(ciftler.size());
  kosut::dongu(
      static_cast<int64_t>(ciftler.size()), 1,
      [&](int64_t c) {
        const auto [i, j] = ciftler[static_cast<size_t>(c)];
        OrtakHacim& o = ortak[static_cast<size_t>(c)];
        // Each pair writes its own slot of ortak, so no lock is needed.
        o = ortak_hacim(katilar[i], katilar[j], oran);
        if (o.yapildi && o.ic_ice && !o.hata) {
          ana_kur(j);
          ana_kur(i);
        }
      },
      1);
  // 2. The nested pairs, up to the first pair whose volume the CAD kernel failed on (which ends
  // the search once the pairs before it are done).
  std::vector<size_t> ic_ice;  // positions in ciftler
  size_t son = ciftler.size();
  // With a failure at position 3, nested pairs among 0 to 2 are collected and those from 4 on are
  // not examined. A pair whose Boolean was not done is passed over and does not end the search.
  for (size_t c = 0; c < ciftler.size() && son == ciftler.size(); ++c) {
    if (ortak[c].hata)
      son = c;
    else if (ortak[c].yapildi && ortak[c].ic_ice)
      ic_ice.push_back(c);
  }
  // 3. Each direction's samples (the masters were built with the volumes), then all of them classified.
  std::vector<Yon> yonler;
  for (size_t k = 0; k < ic_ice.size(); ++k) {
    const auto [i, j] = ciftler[ic_ice[k]];
    // Entry 2k samples solid i against j and entry 2k + 1 samples j against i. The last loop finds
    // the directions of a pair by this layout.
    for (const auto& [a, b] : {std::pair{i, j}, std::pair{j, i}}) {
      Yon y;
      y.a = a;
      y.b = b;
      y.cift = k;
      yonler.push_back(std::move(y));
    }
  }
  kosut::dongu(
      static_cast<int64_t>(yonler.size()), 1,
      [&](int64_t d) {
        Yon& y = yonler[static_cast<size_t>(d)];
        // Leaves the direction without samples, so yonleri_sinifla never follows the null
        // ana[y.b]. The stored message is thrown in the last loop.
        if (ana_hatasi[y.b]) return;  // nothing to classify against
        const OrtakHacim& o = ortak[ic_ice[y.cift]];
        y.orn = kutudaki_ornekler(katilar[y.a], yuzeyler[y.a], o.lo, o.hi, ince);
      },
      1);
  yonleri_sinifla(
      yonler, ana,
      [&](size_t k, size_t biten) {
        const auto [i, j] = ciftler[ic_ice[k]];
        bildir("İç içe katılar: katı " + tam(static_cast<int64_t>(i + 1)) + " ile katı " +
               tam(static_cast<int64_t>(j + 1)) + " denetlendi (" + tam(static_cast<int64_t>(biten)) + " / " +
               tam(static_cast<int64_t>(ic_ice.size())) + ", ortak hacim " + alti_basamakli(ortak[ic_ice[k]].hacim) +
               " mm³)");
      },
      ic_ice.size());
  // 4. In pair order: warnings, the first CAD kernel failure, and the records.
  IcIceSonucu r;
  // Counts the nested pairs met so far and so equals the pair's position in ic_ice. This holds
  // because the loop passes over the same pairs as step 2 and throws at the first failed volume
  // before reaching pairs that have no directions.
  size_t k = 0;
  for (size_t c = 0; c < ciftler.size(); ++c) {
    const auto [i, j] = ciftler[c];
    const OrtakHacim& o = ortak[c];
    auto hata = [&](const std::string& m) {
      return AgHatasi(cift_metni(i, j) + " iç içe denetlenirken CAD çekirdeği hata verdi: " + m + ".");
    };
    if (!o.yapildi) {
      r.uyarilar.push_back(cift_metni(i, j) +
                           " iç içe mi denetlenemedi (ortak hacim hesaplanamadı); iç içe geçiyorlarsa "
                           "bağlanmamış olabilirler.");
      continue;
    }
    if (o.hata) throw hata(*o.hata);
    if (!o.ic_ice) continue;
    std::vector<IcIceKaydi> adaylar;
    for (const Yon* y : {&yonler[2 * k], &yonler[2 * k + 1]}) {
      if (ana_hatasi[y->b]) throw hata(*ana_hatasi[y->b]);
      if (y->hata) throw hata(*y->hata);
      if (auto aday = yon_adayi(*y, o.hacim)) adaylar.push_back(std::move(*aday));
    }
    // Advances even when neither direction produced a candidate and the pair leaves no record;
    // otherwise the next pair would read the wrong directions.
    ++k;
    // Of the two directions the smaller inside area; the first on a tie.
    if (adaylar.size() == 1)
      r.kayitlar.push_back(adaylar[0]);
    else if (adaylar.size() == 2)
      r.kayitlar.push_back(adaylar[1].alan < adaylar[0].alan ? adaylar[1] : adaylar[0]);
  }
  return r;
}

// ================================================================ clusters and supports

Kumeler kumeler(int64_t n, const Temaslar& temaslar, const std::vector<IcIceKaydi>& ic_ice) {
  // Union-find over solid numbers: each solid points towards the root of its cluster, and a root
  // points to itself. Entry 0 is unused because the numbers start at 1.
  std::vector<int64_t> ata(static_cast<size_t>(n + 1));
  for (int64_t i = 0; i <= n; ++i) ata[static_cast<size_t>(i)] = i;
  auto bul = [&](int64_t x) {
    while (ata[static_cast<size_t>(x)] != x) {
      // Points x at its grandparent on the way up, which shortens the chain for later searches.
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
  // Visiting the solids in ascending order leaves each cluster sorted, and a solid without any
  // link forms a cluster of one. For n = 4 with a single contact 1-3 the result is {1, 3}, {2},
  // {4}.
  for (int64_t k = 1; k <= n; ++k) gruplar[bul(k)].push_back(k);
  Kumeler s;
  for (auto& [kok, g] : gruplar) s.push_back(std::move(g));
  // The map is ordered by root, and which member is root depends on the order of the links.
  // Sorting puts the clusters in order of their lowest solid.
  std::sort(s.begin(), s.end());
  return s;
}

std::string alti_basamakli(double x) {
  std::string s = metin::g(x, 6);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// One support on any member holds the whole cluster. The exception names the first cluster without
// one, so further unsupported clusters show up after that one is dealt with.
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
                         alti_basamakli(TOL) + " mm olmalı) ya da bu katıya da mesnet verin.");
    std::string liste;
    for (size_t i = 0; i < kume.size(); ++i) liste += (i ? ", " : "") + tam(kume[i]);
    throw MontajHatasi("Katı " + liste +
                       " birbirine bağlı ama mesnetli katılara bağlı değil ve mesnedi yok: hesap yapılamaz. "
                       "Katıların değdiğini denetleyin ya da bu kümeye mesnet verin.");
  }
}

// Repeats the cluster search without the contacts that are too narrow to hold. A cluster that
// falls apart this way and has a part without support is refused, although mesnet_denetle accepts
// it.
void dar_temas_denetle(const std::vector<ag::Kati>& katilar, const Temaslar& temaslar,
                       const std::vector<IcIceKaydi>& ic_ice, const std::vector<sinir::Sabit>& sabitler,
                       const std::vector<double>& kenarlar) {
  const int64_t n = static_cast<int64_t>(katilar.size());
  // Without one edge per solid there is nothing to measure the contacts against, so the check is
  // skipped.
  if (kenarlar.size() != katilar.size()) return;
  std::map<std::pair<int64_t, int64_t>, double> cift;  // solid pair -> touching area
  // Adds up all face pairs of two solids, so several small contacts can hold together. Ordering
  // the numbers puts 2-1 and 1-2 under the same key.
  for (const auto& [k, alan] : temaslar) cift[{std::min(k.i, k.j), std::max(k.i, k.j)}] += alan;
  auto kenar = [&](int64_t k) { return kenarlar[static_cast<size_t>(k - 1)]; };
  Temaslar tutan;
  std::map<std::pair<int64_t, int64_t>, double> dar;
  for (const auto& [ij, alan] : cift) {
    const double h = std::min(kenar(ij.first), kenar(ij.second));
    // The limit is the square of the finer edge: for edges of 4 and 2 mm a contact under 4 mm² is
    // narrow, and one of exactly 4 mm² holds. If the edge is not finite or not positive, the
    // contact counts as holding. The key needs just the two solids, as kumeler reads nothing else
    // of it.
    if (!(std::isfinite(h) && h > 0.0) || alan >= h * h)
      tutan.push_back({TemasAnahtari{.i = ij.first, .j = ij.second}, alan});
    else
      dar[ij] = alan;
  }
  // With no narrow pair the clusters would be those of the full contact list, which mesnet_denetle
  // examines.
  if (dar.empty()) return;
  std::vector<int64_t> tutulan;
  for (const auto& s : sabitler)
    for (int64_t g : s.yuzler()) tutulan.push_back(yerel_yuz(katilar, g).first);
  for (const auto& kume : kumeler(n, tutan, ic_ice)) {
    auto icinde = [&](int64_t k) { return std::find(kume.begin(), kume.end(), k) != kume.end(); };
    if (std::any_of(tutulan.begin(), tutulan.end(), icinde)) continue;
    double alan = 0.0;  // of the narrow pairs that join the cluster to the rest
    // The two answers differ when exactly one solid of the pair is in the cluster, so narrow
    // contacts inside the cluster are not counted.
    for (const auto& [ij, a] : dar)
      if (icinde(ij.first) != icinde(ij.second)) alan += a;
    std::string liste;
    for (size_t i = 0; i < kume.size(); ++i) liste += (i ? ", " : "") + tam(kume[i]);
    throw MontajHatasi("Katı " + liste + " öteki katılara yalnız bir çizgi ya da nokta boyunca değiyor (değen alan " +
                       alti_basamakli(alan) +
                       " mm², bir elemandan dar) ve mesnedi yok: hesap yapılamaz. Değen yüzleri denetleyin ya da " +
                       (kume.size() == 1 ? "bu katıya" : "bu kümeye") + " da mesnet verin.");
  }
}

// ================================================================ pipeline

Hazirlik hazirla(const std::vector<ag::Kati>& katilar, const std::vector<sinir::Sabit>& sabitler, double aci,
                 const Ilerleme& ilerleme, const ag::AgArizasi& ariza) {
  // The time reported covers the triangulation, both searches and the clustering.
  const auto t0 = std::chrono::steady_clock::now();
  const auto yuzeyler = yuzey_aglari(katilar, aci, ariza);
  Hazirlik h;
  // The touching faces (one thread) are searched while the nested solids are; a failure of the
  // touching search is the one reported, as when it ran first.
  std::future<Temaslar> degen;
  try {
    // The task reads katilar and yuzeyler by reference. The future of std::async waits for its
    // task when destroyed, and degen is destroyed before yuzeyler, so the data outlives the task
    // on each way out.
    degen = std::async(std::launch::async, [&] { return degen_yuzler(katilar, yuzeyler); });
  } catch (const std::system_error&) {
    h.temaslar = degen_yuzler(katilar, yuzeyler);  // no thread to be had
  }
  IcIceSonucu ic;
  try {
    ic = ic_ice_yuzler(katilar, yuzeyler, 20, HACIM_ORANI, [&](const std::string& s) {
      if (ilerleme)
        ilerleme(s);
      else
        std::cout << s << std::endl;
    });
  } catch (...) {
    // If the touching search failed too, get throws its exception here and that one replaces the
    // exception being handled. Otherwise the result is dropped and the nested search's exception
    // goes on.
    if (degen.valid()) degen.get();
    throw;
  }
  // The future is not valid when no thread could be started; h.temaslar has then been filled
  // already.
  if (degen.valid()) h.temaslar = degen.get();
  h.ic_ice = std::move(ic.kayitlar);
  h.uyarilar = std::move(ic.uyarilar);
  h.kumeler = kumeler(static_cast<int64_t>(katilar.size()), h.temaslar, h.ic_ice);
  h.sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::string satir =
      tam(static_cast<int64_t>(katilar.size())) + " katı: " + tam(static_cast<int64_t>(h.temaslar.size())) +
      " değen yüz çifti, " + tam(static_cast<int64_t>(h.ic_ice.size())) + " iç içe katı çifti, " +
      tam(static_cast<int64_t>(h.kumeler.size())) + " bağlı küme (" + metin::f(h.sure, 1) + " sn)";
  if (ilerleme)
    ilerleme(satir);
  else
    std::cout << satir << std::endl;
  // Comes after the summary line, so the counts are reported even when this check throws.
  mesnet_denetle(katilar, h.kumeler, sabitler);
  return h;
}

}  // namespace kmq::montaj
