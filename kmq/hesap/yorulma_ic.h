// Inner steps of the fatigue assessment shared by yorulma.cpp, the weld-seam check and their
// tests: number texts, surface nodes and stresses inside the mesh; not part of the module's
// contract.
#pragma once
#include <string>

#include <Eigen/Core>

#include "kmq/hesap/yorulma.h"
#include "kmq/temel/tipler.h"

namespace kmq::yorulma {

// ---------------------------------------------------------------- number texts
// Four decimals rounded half to even, trailing zeros and point dropped, decimal comma. (_ondalik)
std::string ondalik_metni(double x);
// Whole number (half to even) with '.' between thousands. (_binlik)
std::string binlik_metni(double x);

// ---------------------------------------------------------------- surface and interior
struct Yuzey {
  TamVektor dugumler;  // surface corner nodes with a valid stress, ascending
  Noktalar normal;     // unit outward normals (zero where the triangle vectors cancel)
  Vektor yerel;        // local edge, mm
};
// Surface corner nodes of the mesh with their normals and local edges. (_yuzey)
Yuzey yuzey_bilgisi(const Noktalar& dugum, const Tet10& tet10, const Sinir6& sinir, const Maske& gecerli);
Yuzey yuzey_bilgisi(const hesap::Sonuc& r);

// Averaged nodal stresses read at points, linear over the corner tetrahedron of the element that
// holds each point; a row of NaN for a point in no element. Zero-volume elements hold no point. (_ic_gerilme)
Gerilmeler ic_gerilme(const Noktalar& dugum, const Tet10& tet10, const Gerilmeler& gerilme, const Noktalar& p);
Gerilmeler ic_gerilme(const hesap::Sonuc& r, const Noktalar& p);
// (sx, sy, sz, txy, tyz, tzx) -> symmetric 3 x 3 tensor. (_tensor)
Eigen::Matrix3d gerilme_tensoru(const Eigen::Matrix<double, 1, 6>& s);

}  // namespace kmq::yorulma
