// Assembly contact search: face numbers, sampling, touching faces on real CAD boxes, nested
// solids (against the search done point by point with the CAD kernel's classifier), clusters,
// the support check and the pre-mesh pipeline.
#include <gtest/gtest.h>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <numbers>
#include <set>

#include "kmq/ag/cad.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/montaj/montaj_ic.h"
#include "kmq/montaj/temas.h"

namespace m = kmq::montaj;
using kmq::MontajHatasi;
using kmq::Noktalar;
using kmq::Ucgenler;

namespace {

// Fills in only the solid numbers, counted from 1, and a face list of the asked length. Shape, box
// and volume stay at their defaults, so these solids suit only functions that look at numbers and
// face counts, such as the offset, text, and support checks below.
std::vector<kmq::ag::Kati> yuz_sayili(std::initializer_list<int> sayilar) {
  std::vector<kmq::ag::Kati> v;
  int64_t no = 1;
  for (int s : sayilar) {
    kmq::ag::Kati k;
    k.no = no++;
    k.yuzler.resize(static_cast<size_t>(s));
    v.push_back(k);
  }
  return v;
}

// A box given by its lowest corner and its edge lengths. The tests lean on the face numbers that
// come out of this: 5 is the face at the lowest z and 6 the one at the highest.
kmq::ag::Kati kutu(int64_t no, double x, double y, double z, double dx, double dy, double dz) {
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape()));
}

// The first solid of a shape, moved by (dx, 0, 0).
kmq::ag::Kati kati(int64_t no, const TopoDS_Shape& s, double dx = 0.0) {
  // The transform copies the geometry, so one shape can be passed in several times and give solids
  // that share nothing. The explorer is needed because a Boolean result may be a compound, which
  // cannot be cast to a solid directly.
  gp_Trsf t;
  t.SetTranslation(gp_Vec(dx, 0, 0));
  const TopoDS_Shape m = BRepBuilderAPI_Transform(s, t, true).Shape();
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(TopExp_Explorer(m, TopAbs_SOLID).Current()));
}

TopoDS_Shape z_silindir(double x, double y, double z, double r, double h) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp_Dir(0, 0, 1)), r, h).Shape();
}

// The nested-solid search as its definition says, one sample point after the other through the
// CAD kernel's classifier.
m::IcIceSonucu ic_ice_tanimdan(const std::vector<kmq::ag::Kati>& katilar,
                               const std::vector<kmq::ag::YuzeyAgi>& yuzeyler) {
  // Each pair is examined in both directions: the faces of one solid are sampled against the
  // other, and the direction with the smaller inside area becomes the record. It is slow but has
  // no shortcuts beyond the box tests, so it can serve as the yardstick for ic_ice_yuzler.
  m::IcIceSonucu r;
  for (size_t i = 0; i < katilar.size(); ++i)
    for (size_t j = i + 1; j < katilar.size(); ++j) {
      // With zero margin, boxes that only touch still get through; the volume test below drops
      // them, since a common volume of 0 never exceeds the threshold.
      if (!m::kutular_degiyor(katilar[i].kutu, katilar[j].kutu, 0.0)) continue;
      BRepAlgoAPI_Common c(*katilar[i].sekil, *katilar[j].sekil);
      if (!c.IsDone()) continue;
      GProp_GProps g;
      BRepGProp::VolumeProperties(c.Shape(), g);
      const double hacim = g.Mass();
      // The threshold is relative to the smaller solid, so a small pin in a large plate is not
      // lost because of the plate's size.
      if (hacim <= m::HACIM_ORANI * std::min(katilar[i].hacim, katilar[j].hacim)) continue;
      Bnd_Box b;
      BRepBndLib::Add(c.Shape(), b);
      double x0, y0, z0, x1, y1, z1;
      b.Get(x0, y0, z0, x1, y1, z1);
      // A point inside both solids must lie in the box of their common part. The box is widened by
      // 0.001 so that rounding does not cut off samples at its border, and whatever falls outside
      // can be skipped without the costly classifier.
      const Eigen::Vector3d lo(x0 - 0.001, y0 - 0.001, z0 - 0.001), hi(x1 + 0.001, y1 + 0.001, z1 + 0.001);
      std::vector<m::IcIceKaydi> adaylar;
      // Here a is the solid whose faces are sampled and ana the one they are tested against. Both
      // are indices from 0, hence the + 1 when they go into the record.
      for (const auto& [a, ana] : {std::pair{i, j}, std::pair{j, i}}) {
        const auto& [V, F, Y] = yuzeyler[a];
        BRepClass3d_SolidClassifier sinif(*katilar[ana].sekil);
        m::IcIceKaydi aday{static_cast<int64_t>(a + 1), static_cast<int64_t>(ana + 1), {}, 0.0, hacim};
        for (const auto& y : katilar[a].yuzler) {
          std::vector<Eigen::Index> idx;
          // Y holds a face number for each triangle, so this gathers the triangles of one face. A
          // face without triangles has nothing to sample and is passed over.
          for (Eigen::Index t = 0; t < Y.size(); ++t)
            if (Y[t] == y.no) idx.push_back(t);
          if (idx.empty()) continue;
          Ucgenler Fy(static_cast<Eigen::Index>(idx.size()), 3);
          for (size_t q = 0; q < idx.size(); ++q) Fy.row(static_cast<Eigen::Index>(q)) = F.row(idx[q]);
          // Starting from an inverted box (low corner at 1e300, high corner at -1e300) lets the
          // first vertex set both ends.
          Eigen::Vector3d flo = Eigen::Vector3d::Constant(1e300), fhi = -flo;
          for (Eigen::Index t = 0; t < Fy.rows(); ++t)
            for (int k = 0; k < 3; ++k) {
              flo = flo.cwiseMin(V.row(Fy(t, k)).transpose());
              fhi = fhi.cwiseMax(V.row(Fy(t, k)).transpose());
            }
          if ((flo.array() > hi.array()).any() || (fhi.array() < lo.array()).any()) continue;
          // The sample step follows the face size: a face of 400 mm² gives sqrt(400) / 20 = 1 mm.
          // The lower bound keeps the step from shrinking towards zero on tiny faces. The divisor
          // has to match the 20 handed to ic_ice_yuzler in the comparison test.
          const auto o = m::agirlikli_ornekler(V, Fy, std::max(std::sqrt(y.alan) / 20.0, 0.001));
          double ic = 0.0;
          for (Eigen::Index q = 0; q < o.noktalar.rows(); ++q) {
            const Eigen::Vector3d p = o.noktalar.row(q);
            if ((p.array() < lo.array()).any() || (p.array() > hi.array()).any()) continue;
            sinif.Perform(gp_Pnt(p.x(), p.y(), p.z()), 1e-06);
            // Only points strictly inside count. A sample lying on the other solid's surface is
            // reported as ON and adds nothing, so faces that merely coincide are not taken for
            // nested ones.
            if (sinif.State() == TopAbs_IN) ic += o.agirlik[q];
          }
          if (ic > 0.0) {
            aday.yuzler.push_back(y.no);
            aday.alan += ic;
          }
        }
        if (!aday.yuzler.empty()) adaylar.push_back(aday);
      }
      if (adaylar.size() == 1) r.kayitlar.push_back(adaylar[0]);
      // The comparison is strict, so on equal areas the first candidate stays, the one whose
      // sampled solid comes earlier in the list.
      if (adaylar.size() == 2) r.kayitlar.push_back(adaylar[1].alan < adaylar[0].alan ? adaylar[1] : adaylar[0]);
    }
  return r;
}

// Tolerance and curve representations of every vertex and edge: what a Boolean left to itself
// changes in its arguments.
std::vector<double> kenar_durumu(const kmq::ag::Kati& k) {
  // The explorer meets a shared vertex or edge once for each parent, so values repeat. That does
  // no harm: the walk order is fixed for an unchanged shape, and two snapshots can be compared
  // element by element.
  std::vector<double> d;
  for (TopExp_Explorer e(*k.sekil, TopAbs_VERTEX); e.More(); e.Next())
    d.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(e.Current())));
  for (TopExp_Explorer e(*k.sekil, TopAbs_EDGE); e.More(); e.Next()) {
    d.push_back(BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    d.push_back(static_cast<double>(Handle(BRep_TEdge)::DownCast(e.Current().TShape())->Curves().Size()));
  }
  return d;
}

// Returns the message of a MontajHatasi, or the fixed text below when nothing is thrown, so that a
// missing error shows up as a readable mismatch. Exceptions of unrelated types pass through and
// fail the test.
template <class F>
std::string hata_metni(F&& f) {
  try {
    f();
  } catch (const MontajHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

}  // namespace

TEST(MontajYuzNumarasi, OfsetlerGenelYerelVeHatalar) {
  const auto k = yuz_sayili({4, 0, 3});
  // One entry more than there are solids; the last is the total. Solid 2 has no faces, so its
  // offset 4 is repeated.
  EXPECT_EQ(m::yuz_ofsetleri(k), (std::vector<int64_t>{0, 4, 4, 7}));
  struct Durum {
    int64_t genel, kati, yuz;
  };
  // Both directions at the borders of the solids. Global face 4 is the last of solid 1, and 5 must
  // skip the empty solid 2 and land on face 1 of solid 3 (5 - 4 = 1).
  for (const Durum d : {Durum{1, 1, 1}, Durum{4, 1, 4}, Durum{5, 3, 1}, Durum{7, 3, 3}}) {
    EXPECT_EQ(m::yerel_yuz(k, d.genel), std::make_pair(d.kati, d.yuz)) << d.genel;
    EXPECT_EQ(m::genel_yuz(k, d.kati, d.yuz), d.genel);
  }
  // Global numbers run from 1 to 7, so 0 and 8 are the nearest values outside the range.
  for (int64_t g : {0, 8})
    EXPECT_EQ(hata_metni([&] { m::yerel_yuz(k, g); }), "Yüz " + std::to_string(g) + " yok (montajda 7 yüz var).");
  EXPECT_EQ(hata_metni([&] { m::genel_yuz(k, 2, 1); }), "Katı 2: yüz 1 yok (bu katının 0 yüzü var).");
  // The solid is tested before the face.
  for (int64_t s : {0, 4})
    EXPECT_EQ(hata_metni([&] { m::genel_yuz(k, s, 1); }), "Katı " + std::to_string(s) + " yok (dosyada 3 katı var).");
  EXPECT_THROW(m::genel_yuz(k, 1, 5), kmq::SinirHatasi);
}

TEST(MontajYuzNumarasi, YuzMetni) {
  const auto k = yuz_sayili({6, 2, 3});  // solid 3 starts at 9
  struct Durum {
    std::vector<int64_t> yuzler;
    std::string metin;
  };
  // The text follows the order of the input, without sorting or removing repeats. With offsets 0,
  // 6, 8, face 10 is face 10 - 8 = 2 of solid 3.
  for (const auto& d : std::vector<Durum>{{{5, 6, 10}, "katı 1 yüz 5, 6; katı 3 yüz 2"},
                                          {{10, 1}, "katı 3 yüz 2; katı 1 yüz 1"},
                                          {{5, 5}, "katı 1 yüz 5, 5"},
                                          {{}, ""}})
    EXPECT_EQ(m::yuz_metni(k, d.yuzler), d.metin);
  // One bad number is enough to raise the error, even after a valid one.
  EXPECT_EQ(hata_metni([&] { m::yuz_metni(k, {1, 12}); }), "Yüz 12 yok (montajda 11 yüz var).");
}

TEST(MontajOrnekleme, DikUcgenVeKenarDurumlari) {
  // Right triangle with legs 10 and 1: apex opposite the 1 mm leg, 11 x 1 samples.
  Noktalar V(3, 3);
  V << 0, 0, 0, 10, 0, 0, 0, 1, 0;
  Ucgenler F(1, 3);
  F << 0, 1, 2;
  const auto o = m::agirlikli_ornekler(V, F, 1.0);
  ASSERT_EQ(o.noktalar.rows(), 11);
  EXPECT_NEAR(o.agirlik.sum(), 5.0, 1e-12);
  const Eigen::Vector3d apex(10, 0, 0), orta(0, 0.5, 0);
  for (int i = 0; i < 11; ++i) {
    // Samples sit at the middle of 11 equal strips between the apex and the midpoint of the short
    // edge. A strip's width grows linearly from the apex, so its area is 2 x 5 x s / 11. The
    // values of s add up to 5.5, which gives back the triangle's area of 5.
    const double s = (2.0 * i + 1) / 22.0;
    EXPECT_NEAR((o.noktalar.row(i).transpose() - (apex + s * (orta - apex))).norm(), 0.0, 1e-12);
    EXPECT_NEAR(o.agirlik[i], 10.0 * s / 11.0, 1e-12);
  }
  // A small triangle: one sample halfway from the apex (corner 1, opposite the 0.2 edge) to the
  // shortest edge's midpoint: weights 1/2 for the apex, 1/4 for the others.
  Noktalar K(3, 3);
  K << 0, 0, 0, 0.3, 0, 0, 0, 0.2, 0;
  const auto k = m::agirlikli_ornekler(K, F, 1.0);
  ASSERT_EQ(k.noktalar.rows(), 1);
  EXPECT_NEAR((k.noktalar.row(0) - Eigen::RowVector3d(0.5 * 0.3, 0.25 * 0.2, 0)).norm(), 0.0, 1e-12);
  EXPECT_NEAR(k.agirlik[0], 0.03, 1e-15);
  // The cap and an empty triangulation.
  Noktalar U(3, 3);
  // At a step of 1 this 1000 mm long sliver would need about 1000 samples; the count must stop at
  // 400.
  U << 0, 0, 0, 1000, 0, 0, 1000, 0.5, 0;
  EXPECT_EQ(m::agirlikli_ornekler(U, F, 1.0).noktalar.rows(), 400);
  const auto bos = m::agirlikli_ornekler(V, Ucgenler(0, 3), 1.0);
  EXPECT_EQ(bos.noktalar.rows(), 0);
  EXPECT_EQ(bos.agirlik.size(), 0);
}

TEST(MontajOrnekleme, KutuOrtusmesiVeYuzeUzaklik) {
  // Boxes are stored as the three minima, then the three maxima. The gap between a and b is 0.5: a
  // margin of exactly 0.5 still counts as touching, while 0.25 does not, which shows that the
  // margin is not applied to both boxes.
  const std::array<double, 6> a{0, 0, 0, 1, 1, 1}, b{1.5, 0, 0, 2, 1, 1}, c{1, 0, 0, 2, 1, 1};
  EXPECT_TRUE(m::kutular_degiyor(a, b, 0.5));
  EXPECT_FALSE(m::kutular_degiyor(a, b, 0.25));
  EXPECT_TRUE(m::kutular_degiyor(a, c, 0.0));

  // Face b: the unit square at z = 0 facing up (two triangles); points above it facing down.
  Noktalar Vb(4, 3);
  Vb << 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0;
  Ucgenler Fb(2, 3);
  Fb << 0, 1, 2, 0, 2, 3;
  const auto nb = m::ucgen_normalleri(Vb, Fb);
  EXPECT_NEAR(nb.alan.sum(), 1.0, 1e-15);
  Noktalar P(4, 3), nP(4, 3);
  P << 0.5, 0.5, 0.03, 0.2, 0.7, 0.01, 0.5, 0.5, 0.2, 0.5, 0.5, 0.03;
  nP << 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 1;  // the last one faces the same way
  // A point gets a distance only within 0.05 and where the normals' dot product is at most -0.95,
  // that is, nearly opposite. Anything else yields infinity. The last point sits exactly where the
  // first one does, so its normal alone rules it out.
  const auto en = m::yuze_uzaklik(P, nP, Vb, Fb, nb.n, 0.05, -0.95);
  EXPECT_NEAR(en[0], 0.03, 1e-12);
  EXPECT_NEAR(en[1], 0.01, 1e-12);
  EXPECT_TRUE(std::isinf(en[2]));  // outside every grown box
  EXPECT_TRUE(std::isinf(en[3]));  // not facing
  // The final argument must not influence the result, down to the last bit. Infinities compare
  // equal, so the points without a match are covered too.
  const auto parcali = m::yuze_uzaklik(P, nP, Vb, Fb, nb.n, 0.05, -0.95, 1);
  EXPECT_EQ(parcali, en);
}

TEST(MontajDegenYuzler, KutularArasiAralikVeAci) {
  struct Durum {
    const char* ad;
    double aralik;
    double aci_derece;
    bool temas;
  };
  // The two gaps lie on either side of the 0.05 mm limit. In the third case the gap is zero and
  // only the angle decides: cos 20° is about 0.940, short of 0.95.
  for (const Durum d :
       {Durum{"0,04 mm", 0.04, 0.0, true}, Durum{"0,06 mm", 0.06, 0.0, false}, Durum{"20 derece", 0.0, 20.0, false}}) {
    // Block 1: 40 x 40 x 10; block 2: 20 x 20 x 10 above its top, wholly over it.
    auto k1 = kutu(1, 0, 0, 0, 40, 40, 10);
    TopoDS_Shape s2 = BRepPrimAPI_MakeBox(gp_Pnt(10, 10, 10 + d.aralik), 20, 20, 10).Shape();
    if (d.aci_derece != 0.0) {
      gp_Trsf t;
      // The axis runs along the block's own bottom edge at x = 10, so that edge stays on the top
      // of block 1 while the rest tilts.
      t.SetRotation(gp_Ax1(gp_Pnt(10, 20, 10), gp_Dir(0, 1, 0)), d.aci_derece * std::numbers::pi / 180.0);
      s2 = BRepBuilderAPI_Transform(s2, t, true).Shape();
    }
    std::vector<kmq::ag::Kati> k{k1, kmq::ag::kati_bilgisi(2, TopoDS::Solid(s2))};
    const auto y = m::yuzey_aglari(k);
    const auto t = m::degen_yuzler(k, y);
    if (!d.temas) {
      EXPECT_TRUE(t.empty()) << d.ad;
      continue;
    }
    ASSERT_EQ(t.size(), 1u) << d.ad;
    // The key reads solid, face, solid, face: the top of block 1 against the bottom of block 2.
    EXPECT_EQ(t[0].first, (m::TemasAnahtari{1, 6, 2, 5}));
    EXPECT_NEAR(t[0].second, 400.0, 1e-9);  // the smaller face's triangulated area
  }
}

TEST(MontajIcIce, PimLevhadan) {
  // The pin spans z from -8 to 12 and so passes right through the 3 mm plate. The common part is 4
  // x 4 x 3 = 48 mm³.
  std::vector<kmq::ag::Kati> k{kutu(1, -10, -10, 0, 20, 20, 3), kutu(2, -2, -2, -8, 4, 4, 20)};
  const auto y = m::yuzey_aglari(k);
  const auto r = m::ic_ice_yuzler(k, y);
  EXPECT_TRUE(r.uyarilar.empty());
  ASSERT_EQ(r.kayitlar.size(), 1u);
  const auto& c = r.kayitlar[0];
  // Plate faces inside the pin: 2 x 16 mm²; pin faces inside the plate: 4 x 12 mm².
  EXPECT_EQ(c.kole, 1);
  EXPECT_EQ(c.ana, 2);
  EXPECT_EQ(c.yuzler, (std::vector<int64_t>{5, 6}));
  EXPECT_NEAR(c.hacim, 48.0, 1e-6);
  // A sampled estimate of 32 mm², well below the other direction's 48 mm².
  EXPECT_GT(c.alan, 24.0);
  EXPECT_LT(c.alan, 40.0);
  // Touching boxes share a face but no volume: no record.
  std::vector<kmq::ag::Kati> d{kutu(1, 0, 0, 0, 10, 10, 10), kutu(2, 10, 0, 0, 10, 10, 10)};
  EXPECT_TRUE(m::ic_ice_yuzler(d, m::yuzey_aglari(d)).kayitlar.empty());
}

// Curved nested faces of every kind (a pin seated in a smaller hole, a sphere, a torus and a
// B-spline cylinder half inside boxes), each pair far from the others: exactly the records of
// the search done point by point with the CAD kernel's classifier, the progress of each nested
// pair, and the solids left as they were.
TEST(MontajIcIce, EgriYuzlerTanimdakiGibi) {
  // The cutting cylinder sticks out 1 mm on both sides of the plate, which avoids coincident end
  // faces. The hole's radius of 4.8 against the pin's 5 leaves a thin ring of common volume.
  const TopoDS_Shape levha =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(-15, -15, 0), 30, 30, 4).Shape(), z_silindir(0, 0, -1, 4.8, 6))
          .Shape();
  // The top of the block is at z = 4, level with the centres of the sphere and the torus, so the
  // surface cuts them in half.
  const TopoDS_Shape blok = BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, -10), 20, 20, 14).Shape();
  std::vector<kmq::ag::Kati> k{
      kati(1, levha),
      kati(2, z_silindir(0, 0, -5, 5, 20)),
      kati(3, blok, 100),
      kati(4, BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 4), 6).Shape(), 100),
      kati(5, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 4), gp_Dir(0, 1, 0)), 6, 2).Shape(), 200),
      kati(6, blok, 200),
      kati(7, blok, 300),
      kati(8, BRepBuilderAPI_NurbsConvert(z_silindir(0, 0, 0, 3, 12), true).Shape(), 300)};
  const auto y = m::yuzey_aglari(k);
  // Taken after meshing, so that any change found later can come only from the search itself.
  std::vector<std::vector<double>> once;
  for (const auto& kk : k) once.push_back(kenar_durumu(kk));
  std::vector<std::string> satirlar;
  // The 20 and the volume ratio are the same as in the reference search; other values would give
  // other samples and records. The callback appends to a plain vector without a lock, so calls to
  // it must not overlap.
  const auto r = m::ic_ice_yuzler(k, y, 20, m::HACIM_ORANI, [&](const std::string& s) { satirlar.push_back(s); });
  for (size_t i = 0; i < k.size(); ++i) EXPECT_EQ(kenar_durumu(k[i]), once[i]) << "katı " << i + 1;
  // Must come after the comparison of the snapshots: the reference runs an ordinary Boolean on the
  // same shapes and may change their tolerances.
  const auto beklenen = ic_ice_tanimdan(k, y);
  ASSERT_EQ(r.kayitlar.size(), 4u);
  EXPECT_EQ(r.kayitlar, beklenen.kayitlar);
  EXPECT_TRUE(r.uyarilar.empty());
  // The start, then each pair as it is done (in any order), counted.
  ASSERT_EQ(satirlar.size(), 5u);
  EXPECT_EQ(satirlar[0], "İç içe katılar: kutuları kesişen 4 katı çiftinin ortak hacmi hesaplanıyor…");
  std::set<std::string> ciftler;
  // The running count must rise line by line even though the pairs may finish in any order. The
  // pair names are therefore gathered in a set and compared only at the end.
  for (int c = 1; c <= 4; ++c) {
    const std::string& s = satirlar[static_cast<size_t>(c)];
    const auto d = s.find(" denetlendi (" + std::to_string(c) + " / 4, ortak hacim ");
    ASSERT_NE(d, std::string::npos) << s;
    EXPECT_TRUE(s.starts_with("İç içe katılar: ")) << s;
    EXPECT_TRUE(s.ends_with(" mm³)")) << s;
    ciftler.insert(s.substr(0, d));
  }
  EXPECT_EQ(ciftler, (std::set<std::string>{"İç içe katılar: katı 1 ile katı 2", "İç içe katılar: katı 3 ile katı 4",
                                            "İç içe katılar: katı 5 ile katı 6", "İç içe katılar: katı 7 ile katı 8"}));
}

TEST(MontajKume, KumelerVeMesnetDenetimi) {
  using T = m::Temaslar;
  struct Durum {
    int64_t n;
    T temas;
    std::vector<m::IcIceKaydi> ic;
    m::Kumeler beklenen;
  };
  // In turn: no links leave each solid on its own; contacts given out of order still chain 1, 2
  // and 3 together; separate contacts give separate clusters; several links between the same pair
  // do not repeat a solid; a nested record links solids just as a contact does. Clusters and their
  // members come out in ascending order.
  const std::vector<Durum> durumlar{
      {3, {}, {}, {{1}, {2}, {3}}},
      {3, {{{2, 1, 3, 1}, 1.0}, {{1, 1, 2, 2}, 1.0}}, {}, {{1, 2, 3}}},
      {4, {{{3, 1, 4, 1}, 1.0}, {{1, 1, 2, 1}, 1.0}}, {}, {{1, 2}, {3, 4}}},
      {3, {{{1, 1, 2, 1}, 1.0}, {{1, 2, 2, 3}, 2.0}}, {{2, 1, {1}, 1.0, 1.0}}, {{1, 2}, {3}}},
      {3, {}, {{3, 1, {1}, 1.0, 1.0}}, {{1, 3}, {2}}},
  };
  for (const auto& d : durumlar) EXPECT_EQ(m::kumeler(d.n, d.temas, d.ic), d.beklenen);

  // Six faces per solid put global face 8 on solid 2 and face 30 on solid 5.
  const auto k = yuz_sayili({6, 6, 6, 6, 6});
  using kmq::sinir::Sabit;
  // Support on solid 2 holds cluster [1, 2]; solid 3 alone has none.
  EXPECT_EQ(hata_metni([&] {
              m::mesnet_denetle(k, {{1, 2}, {3}}, {Sabit({8})});
            }),
            "Katı 3 başka hiçbir katıya değmiyor (değen ya da iç içe yüzü yok) ve mesnedi yok: hesap yapılamaz. "
            "Katının konumunu denetleyin (değen yüzler arasındaki aralık en çok 0,05 mm olmalı) ya da bu katıya da "
            "mesnet verin.");
  // A cluster of several solids gets a different message from a lone one, and names all its
  // members.
  EXPECT_EQ(hata_metni([&] {
              m::mesnet_denetle(k, {{1}, {2, 5}}, {Sabit({1})});
            }),
            "Katı 2, 5 birbirine bağlı ama mesnetli katılara bağlı değil ve mesnedi yok: hesap yapılamaz. "
            "Katıların değdiğini denetleyin ya da bu kümeye mesnet verin.");
  // One support anywhere in a cluster is enough: face 30 on solid 5 also holds solid 2.
  EXPECT_NO_THROW(m::mesnet_denetle(k, {{1}, {2, 5}}, {Sabit({1}), Sabit({30})}));
  // Without any support the check must fail as well; the wording is left open here.
  EXPECT_NE(hata_metni([&] { m::mesnet_denetle(k, {{1}}, {}); }), "(hata yok)");
}

TEST(MontajKume, SayiMetni) {
  struct Durum {
    double x;
    const char* metin;
  };
  // Six significant digits with a decimal comma, no trailing zeros, and an exponent for very small
  // or large values: 1234567 is rounded to 1,23457e+06.
  for (const Durum d : {Durum{0.05, "0,05"}, Durum{2.0, "2"}, Durum{1e-06, "1e-06"}, Durum{1.5, "1,5"},
                        Durum{1234567.0, "1,23457e+06"}})
    EXPECT_EQ(m::alti_basamakli(d.x), d.metin);
}

TEST(MontajHazirla, UcKatiYalnizBirinciTutulu) {
  // Three boxes that do not touch, held on solid 1 only: the counts line, then solid 2 named.
  const auto k = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/uc_kati.step");
  ASSERT_EQ(k.size(), 3u);
  std::vector<std::string> satirlar;
  const std::string h = hata_metni(
      [&] { m::hazirla(k, {kmq::sinir::Sabit({1})}, 0.1, [&](const std::string& s) { satirlar.push_back(s); }); });
  // The line with the counts has to be sent before the support check throws, so the user sees what
  // was found along with the error. Solids 2 and 3 are both unheld; the first one is named.
  ASSERT_EQ(satirlar.size(), 1u);
  EXPECT_TRUE(satirlar[0].starts_with("3 katı: 0 değen yüz çifti, 0 iç içe katı çifti, 3 bağlı küme (")) << satirlar[0];
  EXPECT_TRUE(satirlar[0].ends_with(" sn)"));
  EXPECT_TRUE(h.starts_with("Katı 2 başka hiçbir katıya değmiyor")) << h;
}

TEST(MontajHazirla, KirisVeIcIceFiksturleri) {
  const auto kiris = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/montaj_kiris.step");
  ASSERT_EQ(kiris.size(), 2u);
  // The support is on solid 1 only. This passes because the contact found puts both solids into
  // one cluster; without it the call would throw as in the test above.
  const auto h = m::hazirla(kiris, {kmq::sinir::Sabit({1})}, 0.1, [](const std::string&) {});
  ASSERT_EQ(h.temaslar.size(), 1u);
  EXPECT_EQ(h.temaslar[0].first, (m::TemasAnahtari{1, 2, 2, 1}));
  EXPECT_NEAR(h.temaslar[0].second, 400.0, 1e-6);
  EXPECT_EQ(h.kumeler, (m::Kumeler{{1, 2}}));

  const auto pim = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/montaj_ic_ice.step");
  const auto p = m::hazirla(pim, {kmq::sinir::Sabit({1})}, 0.1, [](const std::string&) {});
  // The same outcome as for the plate and pin built in code, this time read from a STEP file and
  // run through the whole preparation.
  ASSERT_EQ(p.ic_ice.size(), 1u);
  EXPECT_EQ(p.ic_ice[0].kole, 1);
  EXPECT_EQ(p.ic_ice[0].yuzler, (std::vector<int64_t>{5, 6}));
  EXPECT_NEAR(p.ic_ice[0].hacim, 48.0, 1e-6);
}
