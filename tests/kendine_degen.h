// Solids whose boundary touches itself, built with the CAD kernel, for the mesher's healing tests.
#pragma once
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <numbers>

namespace kmq::test {

// Box 40 x 20 x 10 whose one shell came in three pieces of two faces each, every face with edges
// of its own; the middle piece (faces 3 and 4, y-min and y-max) moved by (aralik, aralik, aralik).
inline TopoDS_Solid uce_bolunmus_kutu(double aralik) {
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(40, 20, 10).Shape();
  BRep_Builder b;
  TopoDS_Shell kabuk[3];
  for (auto& k : kabuk) b.MakeShell(k);
  int i = 0;
  for (TopExp_Explorer e(kutu, TopAbs_FACE); e.More(); e.Next(), ++i) {
    TopoDS_Shape y = BRepBuilderAPI_Copy(e.Current()).Shape();
    if (i / 2 == 1) {
      gp_Trsf t;
      t.SetTranslation(gp_Vec(aralik, aralik, aralik));
      y = BRepBuilderAPI_Transform(y, t, true).Shape();
    }
    b.Add(kabuk[i / 2], y);
  }
  TopoDS_Solid s;
  b.MakeSolid(s);
  for (const auto& k : kabuk) b.Add(s, k);
  return s;
}

// Box 40 x 20 x 10 with a closed box void 10 x 5 x 4 at (15, 7.5, 3): 7 800 mm³.
inline TopoDS_Shape bosluklu_kutu() {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 20, 10).Shape(),
                         BRepPrimAPI_MakeBox(gp_Pnt(15, 7.5, 3), 10, 5, 4).Shape())
      .Shape();
}

// Cylinder r 10, h 20 with a cylindrical void r 6, h 10 (z 5..15) whose axis is off by kayma:
// the wall is 4 - kayma thin on one side. pi (100 * 20 - 36 * 10) mm³.
inline TopoDS_Shape ince_ceperli_silindir(double kayma) {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(10, 20).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, kayma, 5), gp_Dir(0, 0, 1)), 6, 10).Shape())
      .Shape();
}

// Box 40 x 20 x 10 with a slit through it along y from the top face down to z = 4 at x = 20,
// its two faces meeting at aci degrees along the bottom line: 8 000 - 720 tan(aci / 2) mm³.
inline TopoDS_Shape yarikli_kutu(double aci) {
  const double w = 8.0 * std::tan(0.5 * aci * std::numbers::pi / 180.0);  // half width at z = 12
  BRepBuilderAPI_MakePolygon p(gp_Pnt(20, -1, 4), gp_Pnt(20 + w, -1, 12), gp_Pnt(20 - w, -1, 12), true);
  const TopoDS_Shape kama = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 22, 0)).Shape();
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 20, 10).Shape(), kama).Shape();
}

inline double yarikli_kutu_hacmi(double aci) { return 8000.0 - 720.0 * std::tan(0.5 * aci * std::numbers::pi / 180.0); }

// Box 40 x 20 x 10 with two pockets from the top down to z = 4 over y 5..15, x 5..20 and from
// x = 20 + t on to 35, the second's near wall leaning by aci rad: between them a wall t thin at
// the floor. 8 000 - 900 - 10 (6 (15 - t) - 18 tan aci) mm³.
inline TopoDS_Shape ince_duvarli_kutu(double t, double aci) {
  const TopoDS_Shape a =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 20, 10).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(5, 5, 4), 15, 10, 7).Shape())
          .Shape();
  BRepBuilderAPI_MakePolygon p(gp_Pnt(20 + t, 5, 4), gp_Pnt(35, 5, 4), gp_Pnt(35, 5, 11),
                               gp_Pnt(20 + t + 7 * std::tan(aci), 5, 11), true);
  return BRepAlgoAPI_Cut(a, BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 10, 0)).Shape())
      .Shape();
}

inline double ince_duvarli_kutu_hacmi(double t, double aci) {
  return 8000.0 - 900.0 - 10.0 * (6.0 * (15.0 - t) - 18.0 * std::tan(aci));
}

// Box 40 x 20 x 10 with a fin along y on its top at x = 20, 8 high, whose two faces meet at aci
// degrees along its edge: 8 000 + 1 280 tan(aci / 2) mm³.
inline TopoDS_Shape bicak_kanatli_kutu(double aci) {
  const double w = 8.0 * std::tan(0.5 * aci * std::numbers::pi / 180.0);  // half width at the base
  BRepBuilderAPI_MakePolygon p(gp_Pnt(20 - w, 0, 10), gp_Pnt(20 + w, 0, 10), gp_Pnt(20, 0, 18), true);
  return BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(40, 20, 10).Shape(),
                          BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire()).Face(), gp_Vec(0, 20, 0)).Shape())
      .Shape();
}

inline double bicak_kanatli_kutu_hacmi(double aci) {
  return 8000.0 + 1280.0 * std::tan(0.5 * aci * std::numbers::pi / 180.0);
}

// Cylinder r 10, h 20 with an annular slit between r 5 and 5 + g from the top down to z = 5:
// pi (2 000 - 15 ((5 + g)^2 - 25)) mm³.
inline TopoDS_Shape halka_yarikli_silindir(double g) {
  const TopoDS_Shape boru =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 5 + g, 16).Shape(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 4), gp_Dir(0, 0, 1)), 5, 18).Shape())
          .Shape();
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(10, 20).Shape(), boru).Shape();
}

inline double halka_yarikli_silindir_hacmi(double g) {
  return std::numbers::pi * (2000.0 - 15.0 * ((5.0 + g) * (5.0 + g) - 25.0));
}

}  // namespace kmq::test
