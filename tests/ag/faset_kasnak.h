// A pulley made of planar triangles only, as a mesh saved as STEP arrives: a V-grooved profile with
// a bore, turned about z in m steps, every flat quad split in two, the triangles sewn into a solid.
#pragma once
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <cmath>
#include <cstddef>

namespace kmq::test {

// Profile (r, z) in mm, counter-clockwise: bore r 8, rim r 30, width 20, a groove 5 deep at z 10.
inline constexpr std::array<std::array<double, 2>, 7> KASNAK_PROFILI = {
    {{8, 0}, {30, 0}, {30, 6}, {25, 10}, {30, 14}, {30, 20}, {8, 20}}};

// Triangles of the pulley turned in m steps: two for each profile edge and step.
inline int faset_kasnak_ucgenleri(int m) { return static_cast<int>(2 * KASNAK_PROFILI.size()) * m; }

// Volume of the polyhedron. In the plane at angle psi from the middle of a step the section is the
// profile scaled radially by cos(pi/m) / cos(psi); integrating r dr dz dpsi over the step gives
// sin(2 pi / m) times the profile's first moment Q = integral of r dr dz (Green: sum over edges).
inline double faset_kasnak_hacmi(int m) {
  double q = 0.0;
  for (std::size_t i = 0; i < KASNAK_PROFILI.size(); ++i) {
    const auto& a = KASNAK_PROFILI[i];
    const auto& b = KASNAK_PROFILI[(i + 1) % KASNAK_PROFILI.size()];
    // integral of r dr dz = (1/2) closed integral of r^2 dz, exact for a straight edge
    q += 0.5 * (b[1] - a[1]) * (a[0] * a[0] + a[0] * b[0] + b[0] * b[0]) / 3.0;
  }
  return m * std::sin(2.0 * M_PI / m) * q;
}

inline TopoDS_Solid faset_kasnak(int m) {
  auto nokta = [&](std::size_t p, int k) {
    const double t = 2.0 * M_PI * (k % m) / m;
    const auto& rz = KASNAK_PROFILI[p % KASNAK_PROFILI.size()];
    return gp_Pnt(rz[0] * std::cos(t), rz[0] * std::sin(t), rz[1]);
  };
  BRepBuilderAPI_Sewing dikis(1e-6);
  auto ucgen = [&](const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) {
    BRepBuilderAPI_MakePolygon p(a, b, c, true);
    dikis.Add(BRepBuilderAPI_MakeFace(p.Wire(), true).Face());
  };
  for (std::size_t p = 0; p < KASNAK_PROFILI.size(); ++p)
    for (int k = 0; k < m; ++k) {
      ucgen(nokta(p, k), nokta(p + 1, k), nokta(p + 1, k + 1));
      ucgen(nokta(p, k), nokta(p + 1, k + 1), nokta(p, k + 1));
    }
  dikis.Perform();
  TopExp_Explorer e(dikis.SewedShape(), TopAbs_SHELL);
  TopoDS_Solid kati = BRepBuilderAPI_MakeSolid(TopoDS::Shell(e.Current())).Solid();
  BRepLib::OrientClosedSolid(kati);  // sewing keeps the first face's side, which may look inwards
  return kati;
}

}  // namespace kmq::test
