// The element estimate before meshing against the mesh, at default settings (automatic edge,
// local refinement, no projection). Per part: the estimate (all, the refined faces' share) and its
// time, the mesh's elements; then the fine zone of every refined face (where its target grown by
// INCELTME_EGIM per mm stays below the edge, each element given to the nearest refined face): the
// mesh's elements there beyond the bulk's count of that volume, the sizing field's count there,
// and what the estimate adds for that face refined alone. KMQ_AG: mesh cache file (written on the
// first run, read on the next); KMQ_YUZ: how many faces to list, those with the most elements
// first (default 15); KMQ_KENAR: the edge in mm (default the automatic one); KMQ_INCELT=0: no
// local refinement; KMQ_AGSIZ=1: the estimate alone.
// Usage: ag_tahmin_olcum part.step [...]
#include <Eigen/Geometry>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/yerlesik.h"
#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/nokta_agaci.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;
using Saat = std::chrono::steady_clock;

namespace {

double saniye(Saat::time_point a) { return std::chrono::duration<double>(Saat::now() - a).count(); }

struct Bolge {
  double gercek = 0.0;  // elements in the zone
  double hacim = 0.0;   // their volume
  double alan = 0.0;    // field's count: sum of V / (tet s^3) with s the field at the centroid
};

int parca_olc(const fs::path& yol, const char* ag_yolu, size_t listele) {
  const double tet = 1.0 / (6.0 * std::sqrt(2.0));
  const Kati kati = step_oku(yol)[0];
  AgAyarlari ayar;
  if (const char* k = std::getenv("KMQ_KENAR")) ayar.kenar = std::strtod(k, nullptr);
  ayar.incelt = !(std::getenv("KMQ_INCELT") && std::string(std::getenv("KMQ_INCELT")) == "0");
  const double kenar = ayar.kenar && *ayar.kenar > 0.0 ? *ayar.kenar : otomatik_kenar(kati);
  const double sehim = zarf(ayar, kenar, kati.kosegen()) * kati.kosegen();
  auto t0 = Saat::now();
  const YuzHedefleri hedefler = ayar.incelt ? inceltme_yuzleri(kati, kenar) : YuzHedefleri{};
  const ElemanTahmini t = eleman_tahmini(kati, kenar, sehim, hedefler);
  const double tahmin_s = saniye(t0);
  std::printf("== %s: kenar %.3f mm, hacim %.0f mm3, %zu yuz inceltildi\n", yol.filename().c_str(), kenar, kati.hacim,
              hedefler.size());
  std::printf("  tahmin %.0f eleman (inceltme %.0f, yigin %.0f), %.2f s\n", t.eleman, t.inceltme,
              kati.hacim / (tet * kenar * kenar * kenar), tahmin_s);
  std::fflush(stdout);
  if (std::getenv("KMQ_AGSIZ") && std::string(std::getenv("KMQ_AGSIZ")) == "1") return 0;

  Ag a;
  t0 = Saat::now();
  if (ag_yolu && fs::exists(ag_yolu)) {
    a = Ag::yukle(ag_yolu);
    std::printf("  ag dosyadan (%.1f s)\n", saniye(t0));
  } else {
    a = ag_kur(kati, ayar);
    std::printf("  ag kuruldu: %.1f s, surec tepesi %.0f MB\n", saniye(t0), tepe_mb());
    if (ag_yolu) a.kaydet(ag_yolu);
  }
  const double gercek = static_cast<double>(a.tet10.rows());
  std::printf("  gercek %.0f eleman, SD %lld; gercek / tahmin %.2f\n", gercek, static_cast<long long>(a.sd()),
              gercek / t.eleman);
  {
    // Elements by their mean corner edge, in quarters of the edge.
    double kutu[6] = {0, 0, 0, 0, 0, 0};
    for (Eigen::Index e = 0; e < a.tet10.rows(); ++e) {
      double l = 0.0;
      for (int p = 0; p < 4; ++p)
        for (int q = p + 1; q < 4; ++q) l += (a.dugum.row(a.tet10(e, p)) - a.dugum.row(a.tet10(e, q))).norm();
      kutu[std::min(5, static_cast<int>(l / 6.0 / kenar * 4.0))] += 1.0;
    }
    std::printf("  eleman boyu / kenar: <0,25 %.0f, <0,5 %.0f, <0,75 %.0f, <1 %.0f, <1,25 %.0f, daha %.0f\n", kutu[0],
                kutu[1], kutu[2], kutu[3], kutu[4], kutu[5]);
  }
  if (hedefler.empty()) return 0;

  // Sources: the mesh's corner nodes on the refined faces with their targets.
  std::vector<int64_t> kaynak_yuz;
  std::vector<Eigen::Index> kaynak_dugum;
  {
    std::vector<char> goruldu(static_cast<size_t>(a.dugum.rows()), 0);
    for (Eigen::Index i = 0; i < a.sinir.rows(); ++i) {
      if (!hedefler.count(a.sinir_yuz(i))) continue;
      for (int c = 0; c < 3; ++c) {
        const Eigen::Index d = a.sinir(i, c);
        if (goruldu[static_cast<size_t>(d)]) continue;
        goruldu[static_cast<size_t>(d)] = 1;
        kaynak_dugum.push_back(d);
        kaynak_yuz.push_back(a.sinir_yuz(i));
      }
    }
  }
  Kaynak k;
  k.P.resize(static_cast<Eigen::Index>(kaynak_dugum.size()), 3);
  k.h.resize(k.P.rows());
  for (size_t i = 0; i < kaynak_dugum.size(); ++i) {
    k.P.row(static_cast<Eigen::Index>(i)) = a.dugum.row(kaynak_dugum[i]);
    k.h(static_cast<Eigen::Index>(i)) = hedefler.at(kaynak_yuz[i]);
  }
  const Eigen::Index m = a.tet10.rows();
  Noktalar merkez(m, 3);
  Vektor V(m);
  kosut::dongu(m, 1024, [&](int64_t e) {
    Nokta3 x[4];
    for (int c = 0; c < 4; ++c) x[c] = a.dugum.row(a.tet10(e, c));
    merkez.row(e) = (x[0] + x[1] + x[2] + x[3]) / 4.0;
    V(e) = std::abs((x[1] - x[0]).dot((x[2] - x[0]).cross(x[3] - x[0]))) / 6.0;
  });
  const Vektor s = hedef_kenar(merkez, k, kenar);
  NoktaKumesi kume{&k.P};
  NoktaAgaci agac(3, kume, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  agac.buildIndex();
  std::vector<int64_t> sahip(static_cast<size_t>(m), 0);
  kosut::dongu(m, 1024, [&](int64_t e) {
    if (!(s(e) < kenar)) return;
    size_t idx = 0;
    double d2 = 0;
    const double p[3] = {merkez(e, 0), merkez(e, 1), merkez(e, 2)};
    agac.knnSearch(p, 1, &idx, &d2);
    sahip[static_cast<size_t>(e)] = kaynak_yuz[idx];
  });
  std::map<int64_t, Bolge> bolge;
  Bolge disari;
  for (Eigen::Index e = 0; e < m; ++e) {
    Bolge& b = sahip[static_cast<size_t>(e)] ? bolge[sahip[static_cast<size_t>(e)]] : disari;
    b.gercek += 1.0;
    b.hacim += V(e);
    b.alan += V(e) / (tet * s(e) * s(e) * s(e));
  }
  const double yigin = 1.0 / (tet * kenar * kenar * kenar);
  struct Satir {
    int64_t no;
    double fazla, alan_fazla, tahmin;
  };
  std::vector<Satir> satirlar;
  double top_fazla = 0.0, top_alan = 0.0, top_tahmin = 0.0;
  for (const auto& [no, b] : bolge) {
    const ElemanTahmini tek = eleman_tahmini(kati, kenar, sehim, YuzHedefleri{{no, hedefler.at(no)}});
    satirlar.push_back({no, b.gercek - b.hacim * yigin, b.alan - b.hacim * yigin, tek.inceltme});
    top_fazla += satirlar.back().fazla;
    top_alan += satirlar.back().alan_fazla;
    top_tahmin += tek.inceltme;
  }
  std::printf("  bolgeler disi: %.0f eleman, hacmin yigin sayisi %.0f (oran %.2f)\n", disari.gercek,
              disari.hacim * yigin, disari.gercek / std::max(disari.hacim * yigin, 1.0));
  std::printf("  inceltme bolgeleri: gercek fazla %.0f, alanin fazlasi %.0f, tek tek tahminlerin toplami %.0f\n",
              top_fazla, top_alan, top_tahmin);
  std::sort(satirlar.begin(), satirlar.end(), [](const Satir& x, const Satir& y) { return x.fazla > y.fazla; });
  std::printf("  %5s %-10s %9s %6s %9s %9s %9s %6s\n", "yuz", "tur", "alan", "hedef", "gercek+", "alan+", "tahmin",
              "oran");
  for (size_t i = 0; i < std::min(listele, satirlar.size()); ++i) {
    const Satir& r = satirlar[i];
    const Yuz& y = kati.yuzler[static_cast<size_t>(r.no - 1)];
    std::printf("  %5lld %-10s %9.2f %6.3f %9.0f %9.0f %9.0f %6.2f\n", static_cast<long long>(r.no), y.tur.c_str(),
                y.alan, hedefler.at(r.no), r.fazla, r.alan_fazla, r.tahmin, r.fazla / std::max(r.tahmin, 1.0));
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "kullanım: ag_tahmin_olcum parca.step [...]\n");
    return 2;
  }
  const char* ag_yolu = std::getenv("KMQ_AG");
  const size_t listele = std::getenv("KMQ_YUZ") ? std::strtoul(std::getenv("KMQ_YUZ"), nullptr, 10) : 15;
  int hata = 0;
  for (int i = 1; i < argc; ++i) {
    try {
      hata |= parca_olc(argv[i], argc == 2 ? ag_yolu : nullptr, listele);
    } catch (const std::exception& e) {
      std::printf("  HATA: %s\n", e.what());
      hata = 1;
    }
  }
  return hata;
}
