// Every face gets triangles: the kernel's triangulation retries a face it left empty (finer, healed,
// coarser copies), Gmsh meshes a failed surface again with its other algorithms, and "üçgenlenemedi"
// comes only when all have failed; the curvature sizes are bounded below; the mesher leaves the
// calling thread's OpenMP thread count as it found it.
#include <gtest/gtest.h>
#include <omp.h>
#include <sys/mman.h>

#include <Eigen/Geometry>

#include <atomic>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/ag/yuz_esleme.h"

using namespace kmq;
using namespace kmq::ag;

namespace {

std::string fikstur(const std::string& ad) { return std::string(KMQ_FIKSTUR) + "/" + ad; }

int64_t tur_no(const Kati& k, const std::string& tur) {
  for (const auto& y : k.yuzler)
    if (y.tur == tur) return y.no;
  return -1;
}

// An injected fault that refuses the first `ret` attempts on face `yuz` and records every call
// (kanca(), for AgArizasi::cad_cekirdegi or ::gmsh), valid while this lives. The calls are recorded in
// shared memory: the volume mesher calls its hook in a child process.
class Ret {
 public:
  Ret(int64_t yuz, int ret) : yuz_(yuz), ret_(ret) {
    void* p = ::mmap(nullptr, sizeof(Kayit), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap");
    kayit_ = new (p) Kayit{};
  }
  ~Ret() { ::munmap(kayit_, sizeof(Kayit)); }
  std::function<bool(int64_t, int)> kanca() const {
    return [k = kayit_, yuz = yuz_, ret = ret_](int64_t y, int deneme) {
      const int i = k->sayi.fetch_add(1);
      if (i < static_cast<int>(std::size(k->cagri))) k->cagri[i] = {y, deneme};
      return y == yuz && deneme < ret;
    };
  }
  Ret(const Ret&) = delete;
  Ret& operator=(const Ret&) = delete;
  // Attempts seen on face yuz.
  std::set<int> denemeler(int64_t yuz) const {
    std::set<int> d;
    const int n = std::min<int>(kayit_->sayi.load(), static_cast<int>(std::size(kayit_->cagri)));
    for (int i = 0; i < n; ++i)
      if (kayit_->cagri[i].first == yuz) d.insert(kayit_->cagri[i].second);
    return d;
  }

 private:
  struct Kayit {
    std::atomic<int> sayi{0};
    std::pair<int64_t, int> cagri[4096];  // (face, attempt)
  };
  const int64_t yuz_;
  const int ret_;
  Kayit* kayit_ = nullptr;
};

std::set<int> ilk(int n) {
  std::set<int> s;
  for (int i = 0; i < n; ++i) s.insert(i);
  return s;
}

// Volume enclosed by outward triangles (divergence theorem).
double kapali_hacim(const Noktalar& V, const Ucgenler& F) {
  double v = 0;
  for (Eigen::Index i = 0; i < F.rows(); ++i) {
    Nokta3 a = V.row(F(i, 0)), b = V.row(F(i, 1)), c = V.row(F(i, 2));
    v += a.dot(b.cross(c)) / 6.0;
  }
  return v;
}

// Edges not held by exactly two triangles.
int acik_kenarlar(const Ucgenler& F) {
  std::map<std::pair<int64_t, int64_t>, int> say;
  for (Eigen::Index i = 0; i < F.rows(); ++i)
    for (int c = 0; c < 3; ++c) {
      const int64_t p = F(i, c), q = F(i, (c + 1) % 3);
      ++say[{std::min(p, q), std::max(p, q)}];
    }
  int n = 0;
  for (const auto& [k, m] : say) n += m != 2;
  return n;
}

}  // namespace

// The kernel's triangulation: refusing the first n attempts on one face reaches its retries in
// order (finer copies, healed copies, coarser copies); the surface still encloses the solid's
// volume with outward triangles, stays closed where the face meets its neighbours at points of
// its own, and the face keeps its area. All refused: the face's sentence.
TEST(Ucgenleme, CadCekirdegiDenemeleri) {
  constexpr int DENEME_SAYISI =
      9;  // the whole solid's triangulation and eight retries (the last two: the angle relaxed)
  struct Durum {
    std::string dosya;
    std::string tur;      // the refused face: the first of this kind
    double hacim;         // closed form
    double hacim_siniri;  // chords of curved faces
  };
  const double levha = 100.0 * 60.0 * 10.0 - std::numbers::pi * 3.0 * 3.0 * 10.0;
  const std::vector<Durum> durumlar = {
      {"kutu_100x50x10.step", "düzlem", 50000.0, 1e-9},
      {"levha_delikli.step", "silindir", levha, 1e-3},  // the hole: a reversed face
  };
  for (const auto& d : durumlar) {
    Kati kati = step_oku(fikstur(d.dosya))[0];
    const int64_t yuz = tur_no(kati, d.tur);
    ASSERT_GT(yuz, 0);
    for (int ret : {1, 3, 6, 8}) {
      SCOPED_TRACE(d.dosya + ", reddedilen " + std::to_string(ret));
      Ret kanca(yuz, ret);
      AgArizasi ariza;
      ariza.cad_cekirdegi = kanca.kanca();
      const YuzeyAgi s = yuzey_agi(kati, std::nullopt, 0.1, ariza);
      EXPECT_EQ(kanca.denemeler(yuz), ilk(ret + 1));
      EXPECT_EQ(kanca.denemeler(yuz == 1 ? 2 : 1), ilk(1));
      EXPECT_NEAR(kapali_hacim(s.V, s.F) / d.hacim, 1.0, d.hacim_siniri);
      EXPECT_EQ(acik_kenarlar(s.F), 0);
      double alan = 0;
      for (Eigen::Index i = 0; i < s.F.rows(); ++i) {
        if (s.Y(i) != yuz) continue;
        const Nokta3 a = s.V.row(s.F(i, 0)), b = s.V.row(s.F(i, 1)), c = s.V.row(s.F(i, 2));
        alan += 0.5 * (b - a).cross(c - a).norm();
      }
      // The relaxed angle's chords: a few in a thousand on the small hole.
      EXPECT_NEAR(alan / kati.yuzler[static_cast<size_t>(yuz - 1)].alan, 1.0, ret >= 7 ? 0.01 : d.hacim_siniri);
    }
    Ret hepsi(yuz, DENEME_SAYISI);
    AgArizasi ariza;
    ariza.cad_cekirdegi = hepsi.kanca();
    try {
      yuzey_agi(kati, std::nullopt, 0.1, ariza);
      ADD_FAILURE() << "üçgenlenemedi beklenirdi";
    } catch (const AgHatasi& e) {
      EXPECT_EQ(std::string(e.what()), "Katı 1, yüz " + std::to_string(yuz) + " üçgenlenemedi.");
    }
    EXPECT_EQ(hepsi.denemeler(yuz), ilk(DENEME_SAYISI));
  }
}

// Gmsh's surface algorithms: a surface whose first (or first two) algorithms are refused is meshed
// again alone with the next one; the volume mesh stays whole (positive elements, the CAD volume,
// a closed outward boundary, every face's matched area its CAD area) and the other surfaces are
// not meshed again. All three refused: the face's sentence. The calling thread's OpenMP thread
// count is the same afterwards either way.
TEST(Ucgenleme, GmshAlgoritmaDenemeleri) {
  Kati kati = step_oku(fikstur("levha_delikli.step"))[0];
  const double hacim = 100.0 * 60.0 * 10.0 - std::numbers::pi * 3.0 * 3.0 * 10.0;
  const int64_t delik = tur_no(kati, "silindir");
  const int64_t duz = tur_no(kati, "düzlem");
  ASSERT_GT(delik, 0);
  ASSERT_GT(duz, 0);
  const int izlek = std::max(2, omp_get_max_threads() - 1);
  for (const auto& [yuz, ret] : std::vector<std::pair<int64_t, int>>{{delik, 1}, {duz, 2}, {delik, 2}}) {
    SCOPED_TRACE("yüz " + std::to_string(yuz) + ", reddedilen " + std::to_string(ret));
    Ret kanca(yuz, ret);
    omp_set_num_threads(izlek);
    AgAyarlari ayar;
    ayar.ariza.gmsh = kanca.kanca();
    ayar.izdusum = false;
    ayar.kenar = 5.0;
    const Ag ag = ag_kur(kati, ayar);
    EXPECT_EQ(omp_get_max_threads(), izlek);
    EXPECT_EQ(kanca.denemeler(yuz), ilk(ret + 1));
    for (const auto& y : kati.yuzler) {
      if (y.no == yuz) continue;
      EXPECT_EQ(kanca.denemeler(y.no), ilk(1)) << "yüz " << y.no;
    }
    const Vektor isaret = eleman::yon_isareti(ag.dugum, ag.tet10);
    EXPECT_EQ((isaret.array() > 0).count(), ag.tet10.rows());
    EXPECT_NEAR(ag.hacim / hacim, 1.0, 0.01);
    EXPECT_NEAR(kapali_hacim(ag.dugum, ag.sinir.leftCols(3)) / ag.hacim, 1.0, 1e-9);
    for (const auto& [no, fark] : yuz_alan_farklari(ag, kati)) EXPECT_LE(std::abs(fark), 0.03) << "yüz " << no;
  }
  Ret hepsi(delik, static_cast<int>(YUZEY_ALGORITMALARI.size()));
  AgArizasi ariza;
  ariza.gmsh = hepsi.kanca();
  omp_set_num_threads(izlek);
  try {
    hacim_agi(kati, 5.0, zarf(5.0, kati.kosegen()), std::nullopt, ariza);
    ADD_FAILURE() << "üçgenlenemedi beklenirdi";
  } catch (const AgHatasi& e) {
    EXPECT_EQ(std::string(e.what()), "Katı 1, yüz " + std::to_string(delik) + " üçgenlenemedi.");
  }
  EXPECT_EQ(omp_get_max_threads(), izlek);
  EXPECT_EQ(hepsi.denemeler(delik), ilk(static_cast<int>(YUZEY_ALGORITMALARI.size())));
  // Gmsh starts afresh after the failure: the next meshing succeeds.
  EXPECT_GT(hacim_agi(kati, 5.0, zarf(5.0, kati.kosegen())).tet.rows(), 0);
}

// The chord rule asks sqrt(8 r e) on a face of radius r for an envelope e; it never asks below
// kenar / INCELTME_EN_INCE (a degenerate point reports a curvature without bound). With an
// envelope for which the rule asks half of kenar / 16 on the cylinder (r 10), its wall and rims
// are meshed at kenar / 16.
TEST(Ucgenleme, EgrilikBoyuAlttanSinirli) {
  Kati kati = step_oku(fikstur("silindir_r10_h40.step"))[0];
  const int64_t cidar = tur_no(kati, "silindir");
  const double taban = 8.0 / INCELTME_EN_INCE;
  AgAyarlari ayar;
  ayar.izdusum = false;
  ayar.incelt = false;
  ayar.kenar = 8.0;
  ayar.epsilon = std::pow(0.5 * taban, 2) / (8.0 * 10.0) / kati.kosegen();
  const Ag ag = ag_kur(kati, ayar);
  double toplam = 0, en_kisa = 1e300;
  int n = 0;
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i) {
    if (ag.sinir_yuz(i) != cidar) continue;
    for (int c = 0; c < 3; ++c) {
      const double l = (ag.dugum.row(ag.sinir(i, c)) - ag.dugum.row(ag.sinir(i, (c + 1) % 3))).norm();
      toplam += l;
      en_kisa = std::min(en_kisa, l);
      ++n;
    }
  }
  ASSERT_GT(n, 0);
  EXPECT_NEAR(toplam / n / taban, 1.0, 0.25);
  EXPECT_GT(en_kisa, 0.2 * taban);
  // The wall of area 2 pi r h at about (kenar / 16)^2 sqrt(3) / 4 per triangle.
  const double ucgen = 2.0 * std::numbers::pi * 10.0 * 40.0 / (taban * taban * std::sqrt(3.0) / 4.0);
  int64_t cidar_ucgeni = (ag.sinir_yuz.array() == cidar).count();
  EXPECT_GT(cidar_ucgeni, 0.5 * ucgen);
  EXPECT_LT(cidar_ucgeni, 2.0 * ucgen);
}
