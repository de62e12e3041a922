// Surface triangulation of a solid, with retries of the faces the kernel left empty.
#include "kmq/ag/ucgenleme.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <map>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

// ================================================================ surface triangulation

namespace {

// Retries of a face the kernel's triangulation of the whole solid left empty, each on a copy of
// the face alone: finer deflections first (a wire polygon that crossed itself at the coarse one
// no longer does), then a healed copy (ShapeFix_Shape: a wire that crosses itself in the face's
// parameters), then coarser ones. The factor scales the deflection.
// Last, the angle relaxed to at least GEVSEK_ACI (rad).
constexpr double GEVSEK_ACI = 0.5;
struct YenidenUcgenleme {
  double sapma_carpani;
  bool onar;
  bool gevsek = false;
};
constexpr YenidenUcgenleme YENIDEN_UCGENLEME[] = {{0.25, false},      {0.0625, false},   {1.0, true},
                                                  {0.25, true},       {4.0, false},      {4.0, true},
                                                  {1.0, false, true}, {4.0, false, true}};

// A triangulated face (or a piece of a healed one).
struct UcgenliYuz {
  Handle(Poly_Triangulation) tri;
  TopLoc_Location loc;
  bool ters = false;  // the face is reversed: triangles are wound the other way
};

// Triangulation of the face, empty when the attempt failed. Attempt 0 reads what the whole
// solid's meshing left on the face; the others triangulate a copy, which healing may have split.
// yuz_no: for the injected fault.
std::vector<UcgenliYuz> yuz_ucgenleri(const TopoDS_Face& yuz, int64_t yuz_no, int deneme, double d, double aci,
                                      const AgArizasi& ariza) {
  std::vector<UcgenliYuz> sonuc;
  auto oku = [&](const TopoDS_Face& f) {
    UcgenliYuz u;
    u.tri = BRep_Tool::Triangulation(f, u.loc);
    u.ters = f.Orientation() == TopAbs_REVERSED;
    if (u.tri.IsNull() || u.tri->NbTriangles() == 0) return false;
    sonuc.push_back(u);
    return true;
  };
  if (deneme == 0) {
    oku(yuz);
  } else {
    // A failure of the kernel on the copy is a failed attempt (a fault still ends the call).
    try {
      const YenidenUcgenleme& y = YENIDEN_UCGENLEME[deneme - 1];
      TopoDS_Shape kopya = BRepBuilderAPI_Copy(yuz, true, false).Shape();
      if (y.onar) {
        ShapeFix_Shape onarici(kopya);
        onarici.Perform();
        kopya = onarici.Shape();
      }
      BRepMesh_IncrementalMesh(kopya, y.sapma_carpani * d, false, y.gevsek ? std::max(aci, GEVSEK_ACI) : aci, false);
      bool hepsi = true;  // every piece or none
      for (TopExp_Explorer e(kopya, TopAbs_FACE); e.More() && hepsi; e.Next()) hepsi = oku(TopoDS::Face(e.Current()));
      if (!hepsi) sonuc.clear();
    } catch (const Standard_Failure&) {
      sonuc.clear();
    }
  }
  if (ariza.cad_cekirdegi && ariza.cad_cekirdegi(yuz_no, deneme)) sonuc.clear();
  return sonuc;
}

// A face triangulated again alone meets its neighbours along their common edges at points of its
// own. Each side's points on such an edge are put into the other side's triangle edges there, so
// that both run through the same points and every edge is held by two triangles. A point goes
// into an edge held by one triangle when it ends such an edge of another face and lies within a
// tenth of the edge's length of it, strictly between its ends (the chord of the relaxed angle
// lies at most about a sixteenth of its length off the curve). A triangle whose new outline
// cannot be cut into ears is kept as it was.
void kenarlari_dikis(std::vector<std::array<double, 3>>& V, std::vector<std::array<int64_t, 3>>& F,
                     std::vector<int64_t>& Y) {
  const auto anahtar = [](int64_t p, int64_t q) { return std::pair{std::min(p, q), std::max(p, q)}; };
  std::vector<std::pair<std::pair<int64_t, int64_t>, int64_t>> kenarlar;  // (edge, 3 t + k)
  kenarlar.reserve(3 * F.size());
  for (size_t t = 0; t < F.size(); ++t)
    for (int k = 0; k < 3; ++k)
      kenarlar.push_back({anahtar(F[t][k], F[t][(k + 1) % 3]), static_cast<int64_t>(3 * t + k)});
  std::sort(kenarlar.begin(), kenarlar.end());
  std::vector<int64_t> acik;  // 3 t + k of the edges held by one triangle
  for (size_t i = 0; i < kenarlar.size();) {
    size_t j = i + 1;
    while (j < kenarlar.size() && kenarlar[j].first == kenarlar[i].first) ++j;
    if (j - i == 1) acik.push_back(kenarlar[i].second);
    i = j;
  }
  if (acik.empty()) return;
  // Ends of the open edges with the face they bound, by x.
  std::vector<std::pair<int64_t, int64_t>> uclar;  // (vertex, face)
  for (int64_t e : acik) {
    const auto& f = F[static_cast<size_t>(e / 3)];
    for (int64_t p : {f[e % 3], f[(e % 3 + 1) % 3]}) uclar.push_back({p, Y[static_cast<size_t>(e / 3)]});
  }
  std::sort(uclar.begin(), uclar.end());
  uclar.erase(std::unique(uclar.begin(), uclar.end()), uclar.end());
  std::sort(uclar.begin(), uclar.end(), [&](const auto& a, const auto& b) {
    return std::pair{V[a.first][0], a} < std::pair{V[b.first][0], b};
  });
  const auto fark = [&](int64_t a, int64_t b) {
    return Eigen::Vector3d(V[a][0] - V[b][0], V[a][1] - V[b][1], V[a][2] - V[b][2]);
  };
  // Points to put into each open edge, by their place along it.
  std::map<int64_t, std::vector<std::pair<double, int64_t>>> ekler;
  for (int64_t e : acik) {
    const size_t t = static_cast<size_t>(e / 3);
    const int64_t a = F[t][e % 3], b = F[t][(e % 3 + 1) % 3];
    const Eigen::Vector3d ab = fark(b, a);
    const double l2 = ab.squaredNorm();
    if (!(l2 > 0.0)) continue;
    const double pay = 0.1 * std::sqrt(l2);
    const double x0 = std::min(V[a][0], V[b][0]) - pay, x1 = std::max(V[a][0], V[b][0]) + pay;
    auto it =
        std::lower_bound(uclar.begin(), uclar.end(), x0, [&](const auto& u, double x) { return V[u.first][0] < x; });
    std::vector<std::pair<double, int64_t>> bu;
    for (; it != uclar.end() && V[it->first][0] <= x1; ++it) {
      const int64_t p = it->first;
      if (it->second == Y[t] || p == a || p == b) continue;
      const Eigen::Vector3d ap = fark(p, a);
      const double s = ap.dot(ab) / l2;
      if (s <= 1e-6 || s >= 1.0 - 1e-6 || (ap - s * ab).norm() > pay) continue;
      bu.push_back({s, p});
    }
    std::sort(bu.begin(), bu.end());
    bu.erase(std::unique(bu.begin(), bu.end(), [](const auto& x, const auto& y) { return x.second == y.second; }),
             bu.end());
    if (!bu.empty()) ekler[e] = std::move(bu);
  }
  if (ekler.empty()) return;
  std::map<size_t, std::array<const std::vector<std::pair<double, int64_t>>*, 3>> ucgenler;
  for (const auto& [e, bu] : ekler) ucgenler[static_cast<size_t>(e / 3)][e % 3] = &bu;
  std::vector<std::array<int64_t, 3>> yeni;
  std::vector<int64_t> yeni_y;
  std::vector<char> sil(F.size(), 0);
  for (const auto& [t, kenar] : ucgenler) {
    // The new outline, in the triangle's own winding, cut into ears in the triangle's plane.
    std::vector<int64_t> cevre;
    for (int k = 0; k < 3; ++k) {
      cevre.push_back(F[t][k]);
      if (kenar[k])
        for (const auto& [s, p] : *kenar[k]) cevre.push_back(p);
    }
    const Eigen::Vector3d n = fark(F[t][1], F[t][0]).cross(fark(F[t][2], F[t][0]));
    if (!(n.squaredNorm() > 0.0)) continue;
    const auto alan = [&](int64_t a, int64_t b, int64_t c) { return fark(b, a).cross(fark(c, a)).dot(n); };
    std::vector<std::array<int64_t, 3>> kulaklar;
    std::vector<int64_t> c = cevre;
    while (c.size() > 3) {
      const size_t m = c.size();
      size_t en = m;
      double en_iyi = 0.0;
      for (size_t i = 0; i < m; ++i) {
        const int64_t a = c[(i + m - 1) % m], b = c[i], d = c[(i + 1) % m];
        const double A = alan(a, b, d);
        if (!(A > 0.0)) continue;
        bool bos = true;  // no other outline point inside the ear
        for (size_t j = 0; j < m && bos; ++j) {
          const int64_t q = c[j];
          if (q == a || q == b || q == d) continue;
          bos = !(alan(a, b, q) >= 0.0 && alan(b, d, q) >= 0.0 && alan(d, a, q) >= 0.0);
        }
        // the fullest ear first: thin slivers last
        const double olcu = A / (fark(b, a).squaredNorm() + fark(d, b).squaredNorm() + fark(a, d).squaredNorm());
        if (bos && olcu > en_iyi) {
          en_iyi = olcu;
          en = i;
        }
      }
      if (en == m) break;
      kulaklar.push_back({c[(en + m - 1) % m], c[en], c[(en + 1) % m]});
      c.erase(c.begin() + static_cast<std::ptrdiff_t>(en));
    }
    if (c.size() != 3 || !(alan(c[0], c[1], c[2]) > 0.0)) continue;
    kulaklar.push_back({c[0], c[1], c[2]});
    sil[t] = 1;
    for (const auto& k : kulaklar) {
      yeni.push_back(k);
      yeni_y.push_back(Y[t]);
    }
  }
  size_t w = 0;
  for (size_t t = 0; t < F.size(); ++t)
    if (!sil[t]) {
      F[w] = F[t];
      Y[w++] = Y[t];
    }
  F.resize(w);
  Y.resize(w);
  F.insert(F.end(), yeni.begin(), yeni.end());
  Y.insert(Y.end(), yeni_y.begin(), yeni_y.end());
}

}  // namespace

YuzeyAgi yuzey_agi(const Kati& kati, std::optional<double> sapma, double aci, const AgArizasi& ariza) {
  double d = (sapma && *sapma != 0.0) ? *sapma : yuzey_sapmasi(kati);
  if (!(std::isfinite(d) && d > 0.0))
    throw AgHatasi("Yüzey sapması sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(d) + ").");
  if (!(std::isfinite(aci) && aci > 0.0))
    throw AgHatasi("Yüzey açı sapması sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(aci) + ").");
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<int64_t, 3>> f;
  std::vector<int64_t> y;
  cad_korumali("Katı " + tam_metni(kati.no) + " yüzeyi üçgenlenemedi", [&] {
    TopTools_IndexedMapOfShape harita;
    TopExp::MapShapes(*kati.sekil, TopAbs_FACE, harita);
    for (int i = 1; i <= harita.Extent(); ++i) {
      const double n = dolanim(TopoDS::Face(harita.FindKey(i)));
      if (n > DOLANIM_SINIRI)
        throw AgHatasi("Katı " + tam_metni(kati.no) + ", yüz " + tam_metni(i) +
                       " üçgenlenemedi: sınırı yüzün çevresini " + yuvarla_metni(n) +
                       " kez dolanıyor (CAD dosyasında yaylar ters yönde yazılmış olabilir).");
    }
    BRepMesh_IncrementalMesh(*kati.sekil, d, false, aci, true);
    for (int i = 1; i <= harita.Extent(); ++i) {
      const TopoDS_Face yuz = TopoDS::Face(harita.FindKey(i));
      std::vector<UcgenliYuz> parcalar;
      for (int deneme = 0; parcalar.empty() && deneme <= static_cast<int>(std::size(YENIDEN_UCGENLEME)); ++deneme)
        parcalar = yuz_ucgenleri(yuz, i, deneme, d, aci, ariza);
      if (parcalar.empty()) {
        const std::string neden = sinir_kusuru(yuz);
        throw AgHatasi("Katı " + tam_metni(kati.no) + ", yüz " + tam_metni(i) + " üçgenlenemedi" +
                       (neden.empty() ? "" : ": " + neden) + ".");
      }
      for (const UcgenliYuz& u : parcalar) {
        const int64_t taban = static_cast<int64_t>(v.size());
        const gp_Trsf trf = u.loc.Transformation();
        for (int j = 1; j <= u.tri->NbNodes(); ++j) {
          gp_Pnt p = u.tri->Node(j).Transformed(trf);
          v.push_back({p.X(), p.Y(), p.Z()});
        }
        for (int j = 1; j <= u.tri->NbTriangles(); ++j) {
          int a, b, c;
          u.tri->Triangle(j).Get(a, b, c);
          if (u.ters)
            f.push_back({taban + a - 1, taban + c - 1, taban + b - 1});
          else
            f.push_back({taban + a - 1, taban + b - 1, taban + c - 1});
          y.push_back(i);
        }
      }
    }
  });
  const int64_t n = static_cast<int64_t>(v.size()), m = static_cast<int64_t>(f.size());
  double tol = 1e-07 * std::max(kati.kosegen(), 1.0);
  TamMatris<3> anahtar(n, 3);
  for (int64_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) anahtar(i, c) = static_cast<int64_t>(std::nearbyint(v[i][c] / tol));
  std::vector<int64_t> ilk, ters;
  satir_tekil<3>(anahtar, ilk, ters);
  std::vector<std::array<double, 3>> kv(ilk.size());
  for (size_t i = 0; i < ilk.size(); ++i) kv[i] = v[ilk[i]];
  // A triangle two of whose corners weld into one encloses nothing: dropped.
  int64_t w = 0;
  for (int64_t i = 0; i < m; ++i) {
    for (int c = 0; c < 3; ++c) f[i][c] = ters[f[i][c]];
    if (f[i][0] == f[i][1] || f[i][1] == f[i][2] || f[i][2] == f[i][0]) continue;
    f[w] = f[i];
    y[w++] = y[i];
  }
  f.resize(static_cast<size_t>(w));
  y.resize(static_cast<size_t>(w));
  kenarlari_dikis(kv, f, y);
  YuzeyAgi s;
  s.V.resize(static_cast<Eigen::Index>(kv.size()), 3);
  for (size_t i = 0; i < kv.size(); ++i)
    for (int c = 0; c < 3; ++c) s.V(static_cast<Eigen::Index>(i), c) = kv[i][c];
  const auto mf = static_cast<Eigen::Index>(f.size());
  s.F.resize(mf, 3);
  s.Y.resize(mf);
  for (Eigen::Index i = 0; i < mf; ++i) {
    for (int c = 0; c < 3; ++c) s.F(i, c) = f[i][c];
    s.Y(i) = y[i];
  }
  return s;
}

}  // namespace kmq::ag
