// Measures how the face tags of a fresh mesh fit its CAD: the boundary corner nodes farther than a
// share of their local size from a face they are tagged with (and whether another face is near
// them), and per face the area its tagged triangles cover against the CAD face's own area.
// Usage: izdusum_etiket_olcum part.step [edge [solid number [share]]]   (edge 0: automatic; share 0.01)
// KMQ_AG_DOSYASI=file: the mesh is kept in that file and read again on later runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/izdusum.h"

using namespace kmq;

// Takes one mesh through three checks that share its boundary triangles and their face tags. The
// corners are first gathered with a local size and their tagged faces, then projected onto those
// faces into one record per face, whose rows follow the sorted corner list. Only corners found off
// a tagged face are measured against the remaining faces, and this must be finished before the
// counting loop looks for the nearest face. A second pass tests single-face nodes, mid-edge ones
// included, against plane and cylinder formulas, and the last one sums tagged areas per face.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "kullanım: izdusum_etiket_olcum parça.step [kenar [katı no [pay]]]\n");
    return 2;
  }
  const double kenar = argc > 2 ? std::stod(argv[2]) : 0.0;
  const size_t no = argc > 3 ? std::stoul(argv[3]) : 1;
  const double pay = argc > 4 ? std::stod(argv[4]) : 0.01;
  // The solid number counts from 1. Number 0 wraps to the largest size_t, so at() throws for it as
  // for a number past the last solid.
  const ag::Kati kati = ag::step_oku(argv[1]).at(no - 1);
  ag::AgAyarlari ayar;
  if (kenar > 0) ayar.kenar = kenar;
  const char* dosya = std::getenv("KMQ_AG_DOSYASI");
  ag::Ag a;
  // An existing file takes precedence over the edge argument, while the solid still comes from the
  // STEP file, so the two must belong together. The summary prints the edge held by the mesh, not
  // the argument.
  if (dosya && std::filesystem::exists(dosya)) {
    a = ag::Ag::yukle(dosya);
  } else {
    a = izdusum::oturtulmus_ag(kati, ayar);
    if (dosya) a.kaydet(dosya);
  }
  izdusum::CadGeometri geo(kati);
  // Faces are numbered 1 to F, and the geometry's list has one entry more than that. The per-face
  // arrays r and etiketli are indexed by f - 1, but alan further down by the face number itself.
  const int64_t F = static_cast<int64_t>(geo.yuzler.size()) - 1;

  // Local size and faces of each boundary corner.
  std::map<int64_t, std::pair<double, std::vector<int64_t>>> kose;
  for (Eigen::Index t = 0; t < a.sinir.rows(); ++t) {
    double h = 0.0;
    for (int c = 0; c < 3; ++c)
      h = std::max(h, (a.dugum.row(a.sinir(t, c)) - a.dugum.row(a.sinir(t, (c + 1) % 3))).norm());
    for (int c = 0; c < 3; ++c) {
      auto& [b, y] = kose[a.sinir(t, c)];
      // A corner keeps the longest edge among all triangles around it: with longest edges of 2 and
      // 3 mm its size is 3 mm, and a share of 0.01 then allows 0.03 mm.
      b = std::max(b, h);
      if (std::find(y.begin(), y.end(), a.sinir_yuz(t)) == y.end()) y.push_back(a.sinir_yuz(t));
    }
  }
  std::vector<int64_t> dugumler;
  // The map yields its keys in ascending order without duplicates; position i in this list is the
  // row of P and of every projection record.
  for (const auto& [n, v] : kose) dugumler.push_back(n);
  Noktalar P(static_cast<Eigen::Index>(dugumler.size()), 3);
  for (size_t i = 0; i < dugumler.size(); ++i) P.row(static_cast<Eigen::Index>(i)) = a.dugum.row(dugumler[i]);
  // Each face's tagged corners projected onto it (others: infinitely far).
  std::vector<izdusum::Izdusum> r(static_cast<size_t>(F));
  std::vector<std::vector<Eigen::Index>> etiketli(static_cast<size_t>(F));
  for (size_t i = 0; i < dugumler.size(); ++i)
    for (int64_t f : kose[dugumler[i]].second)
      etiketli[static_cast<size_t>(f - 1)].push_back(static_cast<Eigen::Index>(i));
  for (int64_t f = 1; f <= F; ++f) {
    izdusum::Izdusum& rf = r[static_cast<size_t>(f - 1)];
    rf.Q = Noktalar::Zero(P.rows(), 3);
    // Infinity marks a distance not measured yet; her_yuze relies on it to tell which faces are
    // still to be done.
    rf.d = Vektor::Constant(P.rows(), INFINITY);
    rf.uv = izdusum::Parametreler::Constant(P.rows(), 2, NAN);
    const auto& e = etiketli[static_cast<size_t>(f - 1)];
    if (e.empty()) continue;
    Noktalar Pf(static_cast<Eigen::Index>(e.size()), 3);
    for (size_t k = 0; k < e.size(); ++k) Pf.row(static_cast<Eigen::Index>(k)) = P.row(e[k]);
    const izdusum::Izdusum q = geo.yuze(f, Pf);
    // The projection ran on the tagged corners alone, so its row k goes back to row e[k] of the
    // full record.
    for (size_t k = 0; k < e.size(); ++k) {
      rf.Q.row(e[k]) = q.Q.row(static_cast<Eigen::Index>(k));
      rf.d[e[k]] = q.d[static_cast<Eigen::Index>(k)];
      rf.uv.row(e[k]) = q.uv.row(static_cast<Eigen::Index>(k));
    }
  }
  // A corner off a face it is tagged with, against every face.
  auto her_yuze = [&](Eigen::Index ii) {
    // Only the distance is filled in here. Foot point and uv stay at zero and NaN for these faces,
    // which is enough because the printout reads them for tagged faces only.
    for (int64_t f = 1; f <= F; ++f)
      if (!std::isfinite(r[static_cast<size_t>(f - 1)].d[ii]))
        r[static_cast<size_t>(f - 1)].d[ii] = geo.yuze(f, Noktalar(P.row(ii))).d[0];
  };
  for (size_t i = 0; i < dugumler.size(); ++i) {
    const Eigen::Index ii = static_cast<Eigen::Index>(i);
    const auto& [b, yuzler] = kose[dugumler[i]];
    for (int64_t f : yuzler)
      if (r[static_cast<size_t>(f - 1)].d[ii] > pay * b) {
        her_yuze(ii);
        // One call covers all faces, so a second tag that is also off needs no further work.
        break;
      }
  }

  int64_t disi = 0, baska = 0;
  double en_buyuk = 0.0;
  std::map<int64_t, int64_t> yuz_disi;                    // tagged face -> corners off it
  std::map<std::pair<int64_t, int64_t>, int64_t> yerine;  // (tagged face, nearest face) -> count
  for (size_t i = 0; i < dugumler.size(); ++i) {
    const auto& [b, yuzler] = kose[dugumler[i]];
    const Eigen::Index ii = static_cast<Eigen::Index>(i);
    double en_yakin = INFINITY;
    int64_t en_yakin_yuz = 0;
    // For a corner that lies on all its tagged faces the others are still at infinity, so this
    // minimum is over every face only for corners that are off; only those use it. On a tie the
    // lower face number stays.
    for (int64_t f = 1; f <= F; ++f)
      if (r[static_cast<size_t>(f - 1)].d[ii] < en_yakin) {
        en_yakin = r[static_cast<size_t>(f - 1)].d[ii];
        en_yakin_yuz = f;
      }
    bool bu_disi = false;
    for (int64_t f : yuzler) {
      const double d = r[static_cast<size_t>(f - 1)].d[ii];
      if (d > pay * b) {
        bu_disi = true;
        ++yuz_disi[f];
        // Face 0 stands for no face within the tolerance. With a tolerance of 0.03 mm, a nearest
        // distance of 0.01 records that face and 0.05 records 0. The nearest face may be another
        // of the corner's own tags.
        ++yerine[{f, en_yakin <= pay * b ? en_yakin_yuz : 0}];
        en_buyuk = std::max(en_buyuk, d);
      }
    }
    // disi is raised only after this block, so the details appear for the first five such corners.
    if (bu_disi && disi < 5) {
      const Nokta3 p = P.row(ii).transpose();
      std::printf("  köşe %ld (%.4f, %.4f, %.4f) boy %.3g:", static_cast<long>(dugumler[i]), p[0], p[1], p[2], b);
      for (int64_t f : yuzler) {
        const auto& rr = r[static_cast<size_t>(f - 1)];
        std::printf(" yüz %ld d %.4g uv (%.4f, %.4f) ayak (%.4f, %.4f, %.4f);", static_cast<long>(f), rr.d[ii],
                    rr.uv(ii, 0), rr.uv(ii, 1), rr.Q(ii, 0), rr.Q(ii, 1), rr.Q(ii, 2));
      }
      std::printf(" en yakın yüz %ld d %.4g\n", static_cast<long>(en_yakin_yuz), en_yakin);
    }
    if (bu_disi) {
      ++disi;
      if (en_yakin <= pay * b) ++baska;
    }
  }
  std::printf(
      "%s katı %zu kenar %.3g: %ld eleman, %zu sınır köşesi; yüzünden %% %.3g yerel boydan uzak %ld (en çok "
      "%.3g mm), başka bir yüzün üzerinde olan %ld; izdüşüm atlanan %ld geri %ld\n",
      argv[1], no, a.kenar, static_cast<long>(a.tet10.rows()), dugumler.size(), 100 * pay, static_cast<long>(disi),
      en_buyuk, static_cast<long>(baska), static_cast<long>(a.izdusum ? a.izdusum->atlanan : 0),
      static_cast<long>(a.izdusum ? a.izdusum->geri_alinan : 0));
  for (const auto& [fg, n] : yerine)
    std::printf("  etiket yüz %ld (%s), en yakın yüz %ld: %ld köşe\n", static_cast<long>(fg.first),
                kati.yuzler[static_cast<size_t>(fg.first - 1)].tur.c_str(), static_cast<long>(fg.second),
                static_cast<long>(n));

  // Nodes of one plane or cylinder face only (every triangle holding them tagged with it) against
  // that face's whole surface, in closed form: a snapped node off it was moved wrongly.
  {
    std::map<int64_t, std::vector<int64_t>> yuzleri;
    std::map<int64_t, double> boyu;
    for (Eigen::Index t = 0; t < a.sinir.rows(); ++t) {
      double h = 0.0;
      for (int c = 0; c < 3; ++c)
        h = std::max(h, (a.dugum.row(a.sinir(t, c)) - a.dugum.row(a.sinir(t, (c + 1) % 3))).norm());
      // All six nodes of the triangle this time, so mid-edge nodes get faces and a size too; kose
      // holds the three corners only.
      for (int c = 0; c < 6; ++c) {
        auto& y = yuzleri[a.sinir(t, c)];
        if (std::find(y.begin(), y.end(), a.sinir_yuz(t)) == y.end()) y.push_back(a.sinir_yuz(t));
        boyu[a.sinir(t, c)] = std::max(boyu[a.sinir(t, c)], h);
      }
    }
    std::map<int64_t, double> yuz_sapan;
    double en[2] = {0.0, 0.0};
    int64_t sapan[2] = {0, 0}, sayi[2] = {0, 0};
    for (const auto& [n, y] : yuzleri) {
      // Nodes shared by several faces lie on their common edge and are left out.
      if (y.size() != 1) continue;
      const izdusum::YuzKaydi& d = geo.kaydi(y[0]);
      const Nokta3 p = a.dugum.row(n).transpose();
      // A negative value means that the face is neither plane nor cylinder, and the node is
      // skipped.
      double s = -1.0;
      if (d.tur == GeomAbs_Plane) s = std::abs((p - d.O).dot(d.Z));
      if (d.tur == GeomAbs_Cylinder) {
        // Removing the part along the axis leaves the radial vector; Z must have unit length for
        // this. With the axis along z through the origin, R = 9.99 and p = (6, 8, 7), the radial
        // length is 10 and s is 0.01 mm.
        const Nokta3 r = (p - d.O) - (p - d.O).dot(d.Z) * d.Z;
        s = std::abs(r.norm() - d.R);
      }
      if (s < 0.0) continue;
      // Index 0 collects corners, index 1 mid-edge nodes; kose has exactly the corners as keys.
      const int orta = kose.count(n) ? 0 : 1;
      ++sayi[orta];
      en[orta] = std::max(en[orta], s);
      // This limit is fixed and does not follow the share argument: at a size of 3 mm it is 0.003
      // mm.
      if (s > 1e-3 * boyu[n]) {
        ++sapan[orta];
        yuz_sapan[y[0]] = std::max(yuz_sapan[y[0]], s);
      }
    }
    std::printf(
        "  tek yüzlü düzlem/silindir düğümleri yüzeyden: köşe %ld, en çok %.3g mm, binde 1 boydan uzak %ld; "
        "orta %ld, en çok %.3g mm, binde 1 boydan uzak %ld\n",
        static_cast<long>(sayi[0]), en[0], static_cast<long>(sapan[0]), static_cast<long>(sayi[1]), en[1],
        static_cast<long>(sapan[1]));
    for (const auto& [f, s] : yuz_sapan) std::printf("    yüz %ld: en çok %.3g mm\n", static_cast<long>(f), s);
  }

  // Tagged area per face against the CAD.
  const eleman::UcgenAlanlari ua = eleman::ucgen_alanlari(a.dugum, a.sinir);
  std::vector<double> alan(static_cast<size_t>(F) + 1, 0.0);
  for (Eigen::Index t = 0; t < a.sinir.rows(); ++t) alan[static_cast<size_t>(a.sinir_yuz(t))] += ua.alan(t);
  double toplam_fark = 0.0, toplam = 0.0;
  for (const ag::Yuz& y : kati.yuzler) {
    const double A = alan[static_cast<size_t>(y.no)];
    toplam += y.alan;
    // Absolute differences keep a triangle tagged with the wrong neighbour from cancelling out: 2
    // mm² too much on one face and 2 mm² too little on the next add up to 4.
    toplam_fark += std::fabs(A - y.alan);
    const double e = y.alan > 0 ? A / y.alan - 1.0 : 0.0;
    // A face is listed when its area is off by more than 1 % (98 against 100 mm² gives -2 %), or
    // when it has corners off it even though the area agrees.
    if (std::fabs(e) > 0.01 || yuz_disi.count(y.no))
      std::printf("  yüz %ld %s: CAD %.4g mm², ağ %.4g mm², fark %+.2f %%, dışı köşe %ld\n", static_cast<long>(y.no),
                  y.tur.c_str(), y.alan, A, 100 * e, static_cast<long>(yuz_disi.count(y.no) ? yuz_disi[y.no] : 0));
  }
  std::printf("  toplam alan farkı %.3f %% of %.4g mm²\n", 100 * toplam_fark / toplam, toplam);
  return 0;
}
