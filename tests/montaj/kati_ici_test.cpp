// Point in a solid: the triangle tree (distances, margins, winding numbers along rays) on a cube
// of known geometry, and KatiIci against the CAD kernel's own classifier point by point on CAD
// solids of every surface kind, away from the surface, near it, at edges and at corners.
#include <gtest/gtest.h>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <Eigen/Geometry>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/montaj/kati_ici.h"

using namespace kmq;
using kmq::montaj::KatiIci;
using kmq::montaj::UcgenAgaci;

namespace {

// The cube [0, 10]^3 as twelve outward triangles, two per face; face numbers 1-6.
struct Kup {
  Noktalar V;
  Ucgenler F;
  TamVektor Y;
  Kup() : V(8, 3), F(12, 3), Y(12) {
    for (int i = 0; i < 8; ++i) V.row(i) << 10.0 * (i & 1), 10.0 * (i >> 1 & 1), 10.0 * (i >> 2 & 1);
    // Each face as a quad (a, b, c, d) counter-clockwise seen from outside.
    const int dortgen[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int y = 0; y < 6; ++y) {
      const int* q = dortgen[y];
      F.row(2 * y) << q[0], q[1], q[2];
      F.row(2 * y + 1) << q[0], q[2], q[3];
      Y[2 * y] = Y[2 * y + 1] = y + 1;
    }
  }
};

std::string fikstur(const std::string& ad) { return std::string(KMQ_FIKSTUR) + "/" + ad; }

}  // namespace

TEST(KatiIci, UcgenAgaciKupte) {
  const Kup k;
  const UcgenAgaci a(k.V, k.F, k.Y, Vektor::Constant(1, 1.0));
  // Distances: to a face, to an edge (3-4-5), to a corner.
  EXPECT_DOUBLE_EQ(a.en_yakin(Nokta3(5, 5, 15), 100.0), 5.0);
  EXPECT_DOUBLE_EQ(a.en_yakin(Nokta3(13, 14, 5), 100.0), 5.0);
  EXPECT_DOUBLE_EQ(a.en_yakin(Nokta3(12, 12, 11), 100.0), 3.0);
  EXPECT_EQ(a.en_yakin(Nokta3(5, 5, 15), 4.0), std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(a.en_yakin(Nokta3(5, 5, 5), 100.0), 5.0);
  // Faces within reach: the top alone, then the top and a side.
  using Y = UcgenAgaci::YakinYuz;
  EXPECT_EQ(a.yakin_yuzler(Nokta3(5, 5, 10.5), 1.0), (std::vector<Y>{{2, 0.5, 0.0}}));
  EXPECT_EQ(a.yakin_yuzler(Nokta3(9.5, 5, 10.5), 1.0), (std::vector<Y>{{2, 0.5, 0.0}, {6, std::sqrt(0.5), 0.0}}));
  // The margin of 1 mm: nearer is near.
  EXPECT_TRUE(a.yakin(Nokta3(5, 5, 10.9)));
  EXPECT_FALSE(a.yakin(Nokta3(5, 5, 11.1)));
  EXPECT_TRUE(a.yakin(Nokta3(5, 5, 9.1)));
  // Winding along a ray: out through one face from inside; in and out again from outside.
  const Nokta3 d = Nokta3(-1.0, 0.31, 0.17).normalized();
  EXPECT_EQ(a.sarim(Nokta3(5, 5, 5), d), 1);
  EXPECT_EQ(a.sarim(Nokta3(15, 5, 5), d), 0);
  EXPECT_EQ(a.sarim(Nokta3(-5, 5, 5), d), 0);
  // A ray through a corner, or along a face's diagonal, cannot tell.
  EXPECT_EQ(a.sarim(Nokta3(10, 10, 10) - 7.0 * d, d), std::nullopt);
  EXPECT_EQ(a.sarim(Nokta3(5, 5, 5), Nokta3(1, 1, 0).normalized()), std::nullopt);
  // Decided on the triangles only away from them.
  EXPECT_EQ(a.icinde(Nokta3(5, 5, 5)), true);
  EXPECT_EQ(a.icinde(Nokta3(5, 5, 12)), false);
  EXPECT_EQ(a.icinde(Nokta3(25, -3, 40)), false);
  EXPECT_EQ(a.icinde(Nokta3(5, 5, 9.5)), std::nullopt);
  EXPECT_EQ(a.icinde(Nokta3(5, 5, 10.5)), std::nullopt);
  // A surface with a face missing winds 0 or 1 depending on the ray: no answer where they differ.
  Ucgenler acik = k.F.topRows(10);
  const UcgenAgaci b(k.V, acik, {}, Vektor::Constant(1, 0.1));
  int karar = 0;
  for (double x = 0.5; x < 10.0; x += 1.0)
    for (double y = 0.5; y < 10.0; y += 1.0) karar += b.icinde(Nokta3(x, y, 5.0)).has_value() ? 1 : 0;
  EXPECT_LT(karar, 100);
}

// On every kind of surface, inside, outside, near the faces, at and beside edges and corners,
// between the chords of a curved edge and the edge (a small spherical cap, whose rim is far more
// curved than its sphere), and within and beyond an edge's large tolerance: the same answer as
// BRepClass3d_SolidClassifier with SINIFLAMA_TOL (IN counts as inside), and every way of deciding
// is taken.
TEST(KatiIci, CadCekirdegiSiniflayicisiylaAyni) {
  std::vector<std::pair<std::string, ag::Kati>> katilar;
  for (const char* dosya :
       {"kutu_100x50x10.step", "silindir_r10_h40.step", "kure_r15.step", "koni_r10_r5_h20.step", "simit_R20_r5.step",
        "bspline_kutu.step", "levha_delikli.step", "mil_omuzlu.step", "kosebent.step", "elipsoid_a20_b10.step"})
    katilar.emplace_back(dosya, ag::step_oku(fikstur(dosya))[0]);
  const TopoDS_Shape kapak = BRepAlgoAPI_Common(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 15).Shape(),
                                                BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, 14.8), 40, 40, 10).Shape())
                                 .Shape();
  katilar.emplace_back("küre kapağı",
                       ag::kati_bilgisi(1, TopoDS::Solid(TopExp_Explorer(kapak, TopAbs_SOLID).Current())));
  // A box one of whose edges (and its vertices) carries a tolerance far above the others', as
  // edges of imported parts do: within it the kernel reports ON.
  const TopoDS_Solid genis = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 40, 20, 10).Solid();
  const TopoDS_Edge kenar = TopoDS::Edge(TopExp_Explorer(genis, TopAbs_EDGE).Current());
  BRep_Builder yapici;
  yapici.UpdateEdge(kenar, 0.02);
  for (TopExp_Explorer e(kenar, TopAbs_VERTEX); e.More(); e.Next())
    yapici.UpdateVertex(TopoDS::Vertex(e.Current()), 0.02);
  katilar.emplace_back("toleranslı kenar", ag::kati_bilgisi(1, genis));
  // An assembly's instance: the angle placed by a turn and a shift (the classifier's copies keep
  // the placement).
  {
    gp_Trsf t;
    t.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), 0.7);
    t.SetTranslationPart(gp_Vec(30, -20, 5));
    const TopoDS_Solid yerli = TopoDS::Solid(katilar[8].second.sekil->Moved(TopLoc_Location(t)));
    katilar.emplace_back("yerleştirilmiş köşebent", ag::kati_bilgisi(1, yerli));
  }
  int64_t agacta = 0, yuzde = 0, cad_cekirdeginde = 0;
  for (const auto& [ad, kati] : katilar) {
    SCOPED_TRACE(ad);
    const ag::YuzeyAgi s = ag::yuzey_agi(kati);
    std::vector<Nokta3> P;
    // A grid over the box grown by a tenth.
    const double o = 0.1 * kati.kosegen();
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        for (int l = 0; l < 6; ++l)
          P.push_back(Nokta3(kati.kutu[0] - o + i * (kati.kutu[3] - kati.kutu[0] + 2 * o) / 5.0,
                             kati.kutu[1] - o + j * (kati.kutu[4] - kati.kutu[1] + 2 * o) / 5.0,
                             kati.kutu[2] - o + l * (kati.kutu[5] - kati.kutu[2] + 2 * o) / 5.0));
    // Beside the surface: triangle centres moved along the normal, and corners of the
    // triangulation (on edges and at vertices) moved along the mean normal of their triangles.
    Noktalar kose_normali = Noktalar::Zero(s.V.rows(), 3);
    const Eigen::Index adim = std::max<Eigen::Index>(1, s.F.rows() / 80);
    for (Eigen::Index t = 0; t < s.F.rows(); ++t) {
      const Nokta3 a = s.V.row(s.F(t, 0)), b = s.V.row(s.F(t, 1)), c = s.V.row(s.F(t, 2));
      const Nokta3 n = (b - a).cross(c - a).normalized();
      for (int k = 0; k < 3; ++k) kose_normali.row(s.F(t, k)) += n.transpose();
      if (t % adim) continue;
      for (double d : {-0.3, -1e-2, -1e-4, -1e-6, 0.0, 1e-6, 1e-4, 1e-2, 0.3}) P.push_back((a + b + c) / 3.0 + d * n);
    }
    // Beside the chords of the edges between faces: from a chord's middle across it, away from
    // each of its triangles, and off that triangle's plane.
    std::map<std::pair<int64_t, int64_t>, std::vector<Eigen::Index>> kenar;
    for (Eigen::Index t = 0; t < s.F.rows(); ++t)
      for (int c = 0; c < 3; ++c) {
        const int64_t a = s.F(t, c), b = s.F(t, (c + 1) % 3);
        kenar[{std::min(a, b), std::max(a, b)}].push_back(t);
      }
    int64_t sinir = 0;
    for (const auto& [ab, ts] : kenar) {
      if (ts.size() != 2 || s.Y[ts[0]] == s.Y[ts[1]] || sinir++ % 7) continue;
      const Nokta3 a = s.V.row(ab.first), b = s.V.row(ab.second), m = 0.5 * (a + b);
      for (Eigen::Index t : ts) {
        const Nokta3 k0 = s.V.row(s.F(t, 0)), k1 = s.V.row(s.F(t, 1)), k2 = s.V.row(s.F(t, 2));
        const Nokta3 n = (k1 - k0).cross(k2 - k0).normalized();
        Nokta3 dis = (b - a).cross(n).normalized();
        if (dis.dot((k0 + k1 + k2) / 3.0 - m) > 0) dis = -dis;
        for (double f : {1e-4, 1e-3})
          for (double g : {-1e-3, -1e-4, 1e-4, 1e-3}) P.push_back(m + f * dis + g * n);
      }
    }
    const Eigen::Index vadim = std::max<Eigen::Index>(1, s.V.rows() / 60);
    for (Eigen::Index v = 0; v < s.V.rows(); v += vadim) {
      const Nokta3 n = Nokta3(kose_normali.row(v)).normalized();
      for (double d : {-0.05, -1e-3, 0.0, 1e-3, 0.05}) P.push_back(Nokta3(s.V.row(v)) + d * n);
    }
    // Within and beyond the tolerance of an edge that has a large one, towards and away from the
    // middle of the solid's box.
    const Nokta3 orta(0.5 * (kati.kutu[0] + kati.kutu[3]), 0.5 * (kati.kutu[1] + kati.kutu[4]),
                      0.5 * (kati.kutu[2] + kati.kutu[5]));
    for (TopExp_Explorer e(*kati.sekil, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& k = TopoDS::Edge(e.Current());
      const double tol = BRep_Tool::Tolerance(k);
      if (!(tol > montaj::SINIFLAMA_TOL)) continue;
      const BRepAdaptor_Curve c(k);
      const gp_Pnt q = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
      const Nokta3 m(q.X(), q.Y(), q.Z());
      const Nokta3 dis = (m - orta).normalized();
      for (double f : {-3.0, -1.5, -0.5, 0.5, 1.5, 3.0}) P.push_back(m + f * tol * dis);
    }
    const KatiIci ki(kati, s);
    KatiIci::Sorgu sorgu;
    BRepClass3d_SolidClassifier sinif(*kati.sekil);
    int64_t farkli = 0;
    for (const Nokta3& p : P) {
      sinif.Perform(gp_Pnt(p.x(), p.y(), p.z()), montaj::SINIFLAMA_TOL);
      const bool beklenen = sinif.State() == TopAbs_IN;
      if (ki.icinde(p, sorgu) != beklenen) {
        ++farkli;
        ADD_FAILURE() << "(" << p.x() << ", " << p.y() << ", " << p.z() << "): çekirdek " << beklenen;
      }
      if (farkli > 5) break;
    }
    agacta += sorgu.agacta;
    yuzde += sorgu.yuzde;
    cad_cekirdeginde += sorgu.cad_cekirdeginde;
  }
  EXPECT_GT(agacta, 0);
  EXPECT_GT(yuzde, 0);
  EXPECT_GT(cad_cekirdeginde, 0);
}
