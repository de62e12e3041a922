// The 3D view's OpenCascade objects and inner steps (kmq/pencere/goruntu.h), for the view itself and
// its tests.
#pragma once
#include <AIS_ColoredShape.hxx>
#include <AIS_InteractiveContext.hxx>
#include <AIS_Point.hxx>
#include <AIS_Shape.hxx>
#include <AIS_TextLabel.hxx>
#include <AIS_Triangulation.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Quantity_Color.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <V3d_TypeOfOrientation.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kmq/pencere/goruntu.h"

namespace kmq::goruntu {

// sRGB components -> OpenCascade colour (stored linear). (_renk)
Quantity_Color occ_rengi(double r, double g, double b);
inline Quantity_Color occ_rengi(const Renk& r) { return occ_rengi(r[0], r[1], r[2]); }

// View directions by name.
inline const std::array<std::pair<const char*, V3d_TypeOfOrientation>, 4> YONLER{
    {{"izometrik", V3d_XposYnegZpos}, {"on", V3d_Yneg}, {"ust", V3d_Zpos}, {"sag", V3d_Xpos}}};

struct Isaret {
  Handle(AIS_Point) top;
  Handle(AIS_TextLabel) yazi;
  std::string metin;
  gp_Pnt nokta;
  bool sola = false, asagi = false;  // the side of the point the label is on (etiket_kutusu)
  bool iki_satir = false;            // shown on two lines: one line fits on neither side
};

struct Occ {
  Handle(Aspect_DisplayConnection) baglanti;
  Handle(OpenGl_GraphicDriver) surucu;
  Handle(V3d_Viewer) goruntuleyici;
  Handle(AIS_InteractiveContext) baglam;
  Handle(V3d_View) gorunum;
  Handle(Xw_Window) pencere;
  Handle(AIS_Triangulation) sonuc;
  Handle(AIS_Shape) kenarlar;
  std::vector<Handle(AIS_ColoredShape)> modeller;
  std::vector<TopTools_IndexedMapOfShape> haritalar;
  std::map<std::string, Isaret> isaretler;
  // Counts for the tests: view resizes, redraws, and redisplays per shown solid.
  int boyutlama = 0;
  int cizim = 0;
  std::vector<int> yeniden_gosterim;
};

}  // namespace kmq::goruntu
