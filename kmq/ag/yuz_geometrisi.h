// Geometry of one numbered face of a solid: kind, centre, and for faces of revolution the
// axis, a point on it, the radius and the extent along the axis.
#pragma once
#include <TopTools_IndexedMapOfShape.hxx>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kmq/ag/kayit.h"

namespace kmq::ag {

struct YuzGeometrisi {
  std::string tur;                                     // kind word of the face record
  std::array<double, 3> merkez{};                      // centre of the face record
  std::optional<std::array<double, 3>> eksen;          // cylinder/cone: axis; plane: outward normal
  std::array<double, 3> nokta{};                       // cylinder/cone: centre's foot on the axis;
                                                       // sphere: its centre; otherwise merkez
  std::optional<std::array<double, 3>> eksen_noktasi;  // cylinder/cone only
  std::optional<double> yaricap;                       // cylinder only (a cone has the key, empty)
  std::optional<std::pair<double, double>> kapsam;     // cylinder/cone: extent along the axis
                                                       // from eksen_noktasi; empty without vertices
  // Cylinder or cone: all seven keys are present (yaricap and kapsam may be empty).
  bool donel() const { return eksen_noktasi.has_value(); }
};

// HareketHatasi "Katı <n>'in <no>. yüzü yok (<m> yüz var)." for a face number out of range.
YuzGeometrisi yuz_geometrisi(const Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita = nullptr);

}  // namespace kmq::ag
