// Solids made of planar triangles only (a mesh saved as STEP): recognised as faceted, and meshed
// across their facets into a sound mesh of the polyhedron's volume.
#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <string>

#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/izdusum.h"
#include "kmq/ag/yuz_esleme.h"
#include "tests/ag/faset_kasnak.h"

using namespace kmq;
using namespace kmq::ag;

namespace {

std::string fikstur(const std::string& ad) { return std::string(KMQ_FIKSTUR) + "/" + ad; }

// Smallest dihedral angle (degrees) of a tetrahedron's corners.
double en_kucuk_dihedral(const Noktalar& p, const Tet10& t, Eigen::Index e) {
  Nokta3 x[4], n[4];
  for (int i = 0; i < 4; ++i) x[i] = p.row(t(e, i));
  for (int i = 0; i < 4; ++i) {
    const Nokta3 &a = x[(i + 1) % 4], &b = x[(i + 2) % 4], &c = x[(i + 3) % 4];
    Nokta3 m = (b - a).cross(c - a);
    if (m.dot(x[i] - a) > 0) m = -m;
    n[i] = m.normalized();
  }
  double en = 180.0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) en = std::min(en, std::acos(std::clamp(-n[i].dot(n[j]), -1.0, 1.0)) * 180.0 / M_PI);
  return en;
}

}  // namespace

TEST(Yuzcukler, FasetliTanima) {
  struct Durum {
    const char* ad;
    Kati kati;
    bool fasetli;
  };
  const Durum durumlar[] = {
      {"kasnak, 672 üçgen", kati_bilgisi(1, test::faset_kasnak(48)), true},
      {"kasnak, 168 üçgen (az yüz)", kati_bilgisi(1, test::faset_kasnak(12)), false},
      {"köşebent (silindir ve düzlemler)", step_oku(fikstur("kosebent.step"))[0], false},
      {"kutu", step_oku(fikstur("kutu_100x50x10.step"))[0], false},
  };
  for (const auto& d : durumlar) EXPECT_EQ(fasetli(d.kati), d.fasetli) << d.ad;
}

// Meshed facet by facet, the pulley's narrow facets gave sliver triangles: an eighth of the
// elements below 5 degrees and a minute of the volume mesher's optimisation.
TEST(Yuzcukler, KasnakYuzcuklerinUzerindenAglanir) {
  constexpr int ADIM = 96;
  const Kati kati = kati_bilgisi(1, test::faset_kasnak(ADIM));
  ASSERT_EQ(static_cast<int>(kati.yuzler.size()), test::faset_kasnak_ucgenleri(ADIM));
  const double hacim = test::faset_kasnak_hacmi(ADIM);
  EXPECT_NEAR(kati.hacim, hacim, 1e-9 * hacim);  // the fixture is the polyhedron of the closed form

  const Ag ag = izdusum::oturtulmus_ag(kati);
  EXPECT_EQ(ag_bozuklugu(ag), "");
  // Not snapped (its mid-edge nodes were drawn up to 0.76 mm along the surface): straight-sided.
  EXPECT_FALSE(ag.izdusum.has_value());
  double orta = 0.0;
  for (Eigen::Index e = 0; e < ag.tet10.rows(); ++e)
    for (int i = 0; i < 6; ++i) {
      const auto [a, b] = eleman::KENARLAR[static_cast<size_t>(i)];
      orta = std::max(
          orta, (ag.dugum.row(ag.tet10(e, 4 + i)) - 0.5 * (ag.dugum.row(ag.tet10(e, a)) + ag.dugum.row(ag.tet10(e, b))))
                    .norm());
    }
  EXPECT_LT(orta, 1e-9);
  EXPECT_NEAR(ag.hacim, hacim, 1e-3 * hacim);
  EXPECT_GE(ag.sinir_yuz.minCoeff(), 1);
  EXPECT_LE(ag.sinir_yuz.maxCoeff(), test::faset_kasnak_ucgenleri(ADIM));
  Eigen::Index ince = 0;
  for (Eigen::Index e = 0; e < ag.tet10.rows(); ++e)
    if (en_kucuk_dihedral(ag.dugum, ag.tet10, e) < 5.0) ++ince;
  EXPECT_LT(static_cast<double>(ince), 0.01 * static_cast<double>(ag.tet10.rows()))
      << ince << " / " << ag.tet10.rows() << " eleman 5 derecenin altında";
}
