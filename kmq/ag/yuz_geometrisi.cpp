// Geometry of one numbered face: kind, centre, axis, radius, extent.
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/ag/cad.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Sphere.hxx>

#include <algorithm>

namespace kmq::ag {

namespace {
std::array<double, 3> dizi(const Nokta3& p) { return {p.x(), p.y(), p.z()}; }
}  // namespace

// Kind, centre and plane normal come from the stored face record; axis, radius and extent are read
// from the CAD surface itself.
YuzGeometrisi yuz_geometrisi(const Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita) {
  TopoDS_Face yuz = yuz_sekli(kati, no, harita);
  BRepAdaptor_Surface s(yuz);
  // Face numbers start at 1, so face 1 is record 0.
  const Yuz& kayit = kati.yuzler.at(static_cast<size_t>(no - 1));
  YuzGeometrisi g;
  g.tur = kayit.tur;
  g.merkez = kayit.merkez;
  g.nokta = kayit.merkez;
  const GeomAbs_SurfaceType tip = s.GetType();
  if (tip == GeomAbs_Cylinder || tip == GeomAbs_Cone) {
    gp_Ax1 ax = tip == GeomAbs_Cylinder ? s.Cylinder().Axis() : s.Cone().Axis();
    Nokta3 P = xyz(ax.Location()), E = xyz(ax.Direction());
    bool var = false;
    double lo = 0, hi = 0;
    for (TopExp_Explorer e(yuz, TopAbs_VERTEX); e.More(); e.Next()) {
      // E has unit length, so t is a signed length along the axis from P.
      double t = (xyz(BRep_Tool::Pnt(TopoDS::Vertex(e.Current()))) - P).dot(E);
      // The first vertex sets both bounds; starting from 0 would stretch an extent of 3 to 8 into
      // 0 to 8.
      lo = var ? std::min(lo, t) : t;
      hi = var ? std::max(hi, t) : t;
      var = true;
    }
    Nokta3 m(kayit.merkez[0], kayit.merkez[1], kayit.merkez[2]);
    g.eksen = dizi(E);
    // With P at the origin, E = (0, 0, 1) and m = (3, 0, 4), the foot is (0, 0, 4).
    g.nokta = dizi(P + ((m - P).dot(E)) * E);
    g.eksen_noktasi = dizi(P);
    // A cone's radius changes along its axis, so none is given.
    if (tip == GeomAbs_Cylinder) g.yaricap = s.Cylinder().Radius();
    if (var) g.kapsam = std::make_pair(lo, hi);
  } else if (tip == GeomAbs_Plane) {
    if (kayit.normal) g.eksen = *kayit.normal;
  } else if (tip == GeomAbs_Sphere) {
    g.nokta = dizi(xyz(s.Sphere().Location()));
  }
  return g;
}

}  // namespace kmq::ag
