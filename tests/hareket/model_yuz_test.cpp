// Joints from picked CAD faces and joint proposals from coaxial cylinder faces.
// Records are built from their leading fields; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "kmq/ag/cad.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/hareket/model.h"
#include "tests/hareket/yardimci.h"

using namespace kmq::hareket;
using namespace hareket_yardimci;
using kmq::ag::Kati;

namespace {

// The base circle is centred at (x, 0, z) and the body grows h along d. With d pointing down, z is
// therefore the top: z = 40 and h = 40 fill z 0 to 40.
TopoDS_Shape silindir(double x, double z, double r, double h, const gp_Dir& d = gp_Dir(0, 0, 1)) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0, z), d), r, h).Shape();
}

// Tube r_ic / r_ic + 5 over z0 .. z0 + h.
TopoDS_Shape boru(double x, double z0, double r_ic, double h) {
  // The inner cutter starts 1 mm below the tube and is 2 mm longer, so it passes through both ends
  // instead of sharing their planes.
  return BRepAlgoAPI_Cut(silindir(x, z0, r_ic + 5, h), silindir(x, z0 - 1, r_ic, h + 2)).Shape();
}

// A boolean cut returns a compound, so the first solid inside it is taken; the shape must hold at
// least one.
Kati kati(int64_t no, const TopoDS_Shape& s) {
  TopExp_Explorer e(s, TopAbs_SOLID);
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(e.Current()));
}

// Number of the first cylinder face of radius r.
int64_t silindir_yuzu(const Kati& k, double r) {
  // The kind is tested first, so the optional radius is dereferenced only for a cylinder. A miss
  // records a failure and returns 0, which is no face's number because faces count from 1.
  for (const auto& y : k.yuzler)
    if (y.tur == "silindir" && std::fabs(*kmq::ag::yuz_geometrisi(k, y.no).yaricap - r) < 1e-9) return y.no;
  ADD_FAILURE() << "silindir yok " << r;
  return 0;
}

int64_t yuz_turu(const Kati& k, const std::string& tur) {
  for (const auto& y : k.yuzler)
    if (y.tur == tur) return y.no;
  ADD_FAILURE() << tur;
  return 0;
}

// A tolerance of 0.0 demands exact equality.
void yakin(const Ucluk& a, const Ucluk& b, double tol = 1e-9) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << k;
}

}  // namespace

TEST(HareketYuzdenMafsal, PimVeDelik) {
  const auto katilar = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/pim_delik.step");
  ASSERT_EQ(katilar.size(), 2u);
  const YuzCifti delik{1, silindir_yuzu(katilar[0], 10.0)}, pim{2, silindir_yuzu(katilar[1], 9.9)};
  // The point, axis and radius must not depend on the picking order, while m.yuzler keeps the
  // order given. The radius is the smaller of 10 and 9.9.
  for (const auto& yuzler : {std::vector<YuzCifti>{delik, pim}, std::vector<YuzCifti>{pim, delik}}) {
    const Mafsal m = mafsal_yuzden(katilar, "doner", 1, 2, yuzler, std::nullopt, "pim");
    yakin(m.nokta, {0, 0, 20}, 1e-6);
    EXPECT_NEAR(std::fabs(m.eksen[2]), 1.0, 1e-12);
    ASSERT_TRUE(m.yaricap);
    EXPECT_NEAR(*m.yaricap, 9.9, 1e-9);
    EXPECT_EQ(m.yuzler, yuzler);
    EXPECT_EQ(m.ad, "pim");
    EXPECT_EQ(m.tur, "doner");
  }
  // A grounded joint on the bore alone: the middle of the bore.
  yakin(mafsal_yuzden(katilar, "doner", 1, 0, {delik}).nokta, {0, 0, 20}, 1e-6);
  // Picking one face twice must not shift the point.
  yakin(mafsal_yuzden(katilar, "doner", 2, 0, {pim, pim}).nokta, {0, 0, 20}, 1e-6);
  // A given axis replaces the face's and is scaled to unit length.
  yakin(mafsal_yuzden(katilar, "kayar", 1, 2, {delik, pim}, Ucluk{0, 0, 5}).eksen, {0, 0, 1}, 0.0);
  // The pin's proposal is the same joint.
  const std::vector<Mafsal> o = mafsal_onerileri(katilar);
  ASSERT_EQ(o.size(), 1u);
  // The proposal puts the lower solid number first, with its face first, and leaves the name at
  // its default.
  EXPECT_EQ(o[0], mafsal_yuzden(katilar, "doner", 1, 2, {delik, pim}));
}

TEST(HareketYuzdenMafsal, UstUsteLevhalarVeDigerleri) {
  // Plates 10 and 8 thick on top of each other, aligned holes r 5.
  const TopoDS_Shape l1 =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, -20, 0), 40, 40, 10).Shape(), silindir(20, -1, 5, 12));
  const TopoDS_Shape l2 =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, -20, 10), 40, 40, 8).Shape(), silindir(20, 9, 5, 12));
  const std::vector<Kati> katilar{kati(1, l1), kati(2, l2),
                                  kati(3, BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 100), 6).Shape())};
  const YuzCifti d1{1, silindir_yuzu(katilar[0], 5)}, d2{2, silindir_yuzu(katilar[1], 5)};
  // The holes span z 0 to 10 and 10 to 18 and only touch at z = 10. The joint sits there, not at
  // 9.5, the mean of the two middles 5 and 14.
  const Mafsal m = mafsal_yuzden(katilar, "doner", 1, 2, {d1, d2});
  yakin(m.nokta, {20, 0, 10}, 1e-6);
  // Only planes for a fixed joint: axis z, the mean of the centres.
  const Kati& k1 = katilar[0];
  std::vector<YuzCifti> duzlem;
  Eigen::Vector3d orta = Eigen::Vector3d::Zero();
  for (const auto& y : k1.yuzler)
    if (y.tur == "düzlem" && duzlem.size() < 2) {
      duzlem.push_back({1, y.no});
      // Adding half of each centre gives the mean only because exactly two faces are taken; the
      // plate has six planes, so two are found.
      orta += Eigen::Vector3d(y.merkez[0], y.merkez[1], y.merkez[2]) / 2;
    }
  const Mafsal s = mafsal_yuzden(katilar, "sabit", 1, 0, duzlem);
  yakin(s.eksen, {0, 0, 1}, 0.0);
  yakin(s.nokta, {orta.x(), orta.y(), orta.z()});
  EXPECT_FALSE(s.yaricap);
  // Spherical: the ball's centre, the axis from the cylinder.
  const Mafsal k = mafsal_yuzden(katilar, "kuresel", 3, 1, {{3, yuz_turu(katilar[2], "küre")}, d1});
  // The sphere alone fixes the point: the bore d1 is also picked, but its middle at z = 5 does not
  // pull the centre down.
  yakin(k.nokta, {0, 0, 100}, 1e-9);
  EXPECT_NEAR(std::fabs(k.eksen[2]), 1.0, 1e-12);

  struct D {
    std::string tur;
    int64_t i, j;
    std::vector<YuzCifti> yuzler;
    std::optional<Ucluk> eksen;
    std::string mesaj;
  };
  // Each row must be refused with exactly this text. A drilled plate has six planes and one
  // cylinder, so face numbers 0 and 8 lie just outside 1 to 7. Solid 4 does not exist, while solid
  // 3 exists but is not part of the joint. Planes, enough for the fixed joint above, give no axis
  // to a sliding or point-on-axis joint. A NaN axis is reported like a zero one.
  for (const D& d : std::vector<D>{
           {"menteşe",
            1,
            2,
            {d1},
            std::nullopt,
            "Bilinmeyen mafsal türü: 'menteşe' (sabit, doner, kayar, silindirik, kuresel, eksende_nokta)."},
           {"doner", 1, 2, {}, std::nullopt, "Mafsal için en az bir yüz seçin."},
           {"doner", 1, 2, {d1, {4, 1}}, std::nullopt, "Katı 4 yok (dosyada 3 katı var)."},
           {"doner", 1, 2, {d1, {3, 1}}, std::nullopt, "Yüz 3.1 mafsalın katılarında değil (katı 1 – katı 2)."},
           {"doner", 1, 0, {{3, 1}}, std::nullopt, "Yüz 3.1 mafsalın katılarında değil (katı 1 – zemin)."},
           {"doner", 1, 2, {{1, 0}}, std::nullopt, "Katı 1'in 0. yüzü yok (7 yüz var)."},
           {"doner", 1, 2, {{1, 8}}, std::nullopt, "Katı 1'in 8. yüzü yok (7 yüz var)."},
           {"kayar", 1, 0, duzlem, std::nullopt,
            "Kayar mafsalın ekseni seçilen yüzlerden çıkmadı: bir silindir (delik / mil) yüzü seçin ya da ekseni "
            "verin."},
           {"eksende_nokta", 1, 0, duzlem, std::nullopt,
            "Eksende nokta mafsalın ekseni seçilen yüzlerden çıkmadı: bir silindir (delik / mil) yüzü seçin ya da "
            "ekseni verin."},
           {"doner", 1, 2, {d1}, Ucluk{0, 0, 0}, "Mafsal ekseni sıfır."},
           {"doner", 1, 2, {d1}, Ucluk{std::nan(""), 0, 1}, "Mafsal ekseni sıfır."}})
    EXPECT_EQ(hata([&] { mafsal_yuzden(katilar, d.tur, d.i, d.j, d.yuzler, d.eksen); }), d.mesaj) << d.tur;
}

TEST(HareketYuzdenMafsal, Oneriler) {
  // Bore r_delik over z 10..30 on solid 1, pin r_pim on solid 2 at x = kayma over z0 .. z0 + 40.
  struct D {
    double r_delik, r_pim, kayma, z0;
    bool onerilir;
  };
  // The rows bracket the limits. The radial clearance is not judged by ratio alone: 0.008 on a 0.1
  // pin (8 %) passes, while 0.6 on a 10 pin (6 %) fails. An axis offset of 0.005 passes and 0.02
  // fails. The pin may also miss the bore's end at z = 30 by 0.05, but not by 0.2.
  for (const D& d : std::vector<D>{{10.0, 9.9, 0, 0, true},
                                   {0.108, 0.100, 0, 0, true},
                                   {10.6, 10.0, 0, 0, false},
                                   {10.0, 9.9, 0.005, 0, true},
                                   {10.0, 9.9, 0.02, 0, false},
                                   {10.0, 9.9, 0, 30.05, true},
                                   {10.0, 9.9, 0, 30.2, false}}) {
    // The tube's outer wall, 5 mm larger in radius, is a cylinder on the same axis too; it must
    // not add a second proposal.
    const std::vector<Kati> katilar{kati(1, boru(0, 10, d.r_delik, 20)), kati(2, silindir(d.kayma, d.z0, d.r_pim, 40))};
    const std::vector<Mafsal> o = mafsal_onerileri(katilar);
    ASSERT_EQ(o.size(), d.onerilir ? 1u : 0u) << d.r_delik << " " << d.r_pim << " " << d.kayma << " " << d.z0;
    if (!d.onerilir) continue;
    EXPECT_EQ(o[0].kati_i, 1);
    EXPECT_EQ(o[0].kati_j, 2);
    EXPECT_EQ(o[0].tur, "doner");
    EXPECT_NEAR(*o[0].yaricap, std::min(d.r_delik, d.r_pim), 1e-12);
    // Middle of the overlap, or of the gap.
    const double u = d.z0 < 30 ? 20.0 : 0.5 * (30 + d.z0);
    // With z0 = 0 the bore 10 to 30 lies wholly within the pin 0 to 40, giving 20. With z0 = 30.05
    // the gap 30 to 30.05 gives 30.025.
    EXPECT_NEAR(o[0].nokta[2], u, 1e-6);
  }
  // A pin whose axis points the other way, a second pin on another line, a cone, and one solid.
  const std::vector<Kati> katilar{
      kati(1, BRepAlgoAPI_Cut(BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, 10), 100, 40, 20).Shape(),
                                              silindir(0, 0, 10, 40))
                                  .Shape(),
                              silindir(50, 0, 5, 40))
                  .Shape()),
      kati(2, silindir(0, 40, 9.9, 40, gp_Dir(0, 0, -1))), kati(3, silindir(50, 0, 4.9, 40))};
  // The box spans z 10 to 30 with bores at x = 0 and x = 50. The reversed pin fills z 0 to 40, so
  // its overlap is still centred at 20. The two pins stand 50 mm apart and give no joint with each
  // other; the proposals come ordered by solid pair.
  const std::vector<Mafsal> o = mafsal_onerileri(katilar);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(std::make_pair(o[0].kati_i, o[0].kati_j), std::make_pair(int64_t{1}, int64_t{2}));
  EXPECT_NEAR(o[0].nokta[2], 20.0, 1e-6);
  EXPECT_NEAR(o[0].nokta[0], 0.0, 1e-9);
  EXPECT_EQ(std::make_pair(o[1].kati_i, o[1].kati_j), std::make_pair(int64_t{1}, int64_t{3}));
  EXPECT_NEAR(o[1].nokta[0], 50.0, 1e-9);
  EXPECT_TRUE(mafsal_onerileri({katilar[1]}).empty());
}
