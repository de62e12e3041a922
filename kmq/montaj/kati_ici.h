// Whether points lie inside a CAD solid, as the CAD kernel's point classifier says, without
// asking the classifier about most points (it spends up to a tenth of a second on a point near
// a threaded part): points clearly away from the surface are decided on the solid's surface
// triangulation (a tree of boxes over its triangles, winding numbers along rays), points near it
// by the nearest point of the CAD faces when that lies inside one face, and only the rest (on
// the surface, within a tolerance of an edge, nearest to an edge or a corner, or where another
// face may come as near) by the classifier itself.
//
// Threads: a UcgenAgaci and a KatiIci are read-only once built; any number of threads may query
// one at once, each KatiIci query with a Sorgu of its own (the classifier lives there). The
// solid must outlive the KatiIci; the triangulation is copied.
#pragma once
#include <TopAbs_ShapeEnum.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kmq/ag/ucgenleme.h"
#include "kmq/temel/tipler.h"

class BRepClass3d_SolidClassifier;
class TopoDS_Shape;

namespace kmq::montaj {

// Tolerance of the CAD kernel's classification (mm); IN is what counts as inside.
inline constexpr double SINIFLAMA_TOL = 1e-06;
// How far the triangles of a face that is not a plane, a cylinder or a sphere may lie from it, in
// units of the deflection the triangulation was made with (ag::yuzey_sapmasi): a face
// triangulated again alone may be up to four times coarser, and its own deviation is allowed
// twice that. The deviation from planes, cylinders and spheres is computed per triangle.
inline constexpr double SAPMA_CARPANI = 8.0;

// Bounding-box tree over the triangles (V, F) of a closed surface wound outward; Y, when not
// empty, the CAD face number of each triangle; pay, one margin per triangle (mm), or one for all;
// sapma, when not empty, how far each triangle may lie from its CAD face (mm).
class UcgenAgaci {
 public:
  UcgenAgaci(const Noktalar& V, const Ucgenler& F, const TamVektor& Y, const Vektor& pay, const Vektor& sapma = {});

  // Whether some triangle lies within its margin of p (distance to its nearest point).
  bool yakin(const Nokta3& p) const;
  // Distance from p to the nearest triangle; +inf when there is none within sinir.
  double en_yakin(const Nokta3& p, double sinir) const;
  // Each face with a triangle within r of p, ascending (0 without Y): the distance to its nearest
  // triangle and that triangle's sapma.
  struct YakinYuz {
    int64_t yuz = 0;
    double uzaklik = 0.0, sapma = 0.0;
    bool operator==(const YakinYuz&) const = default;
  };
  std::vector<YakinYuz> yakin_yuzler(const Nokta3& p, double r) const;
  // Winding number of the surface about p along the ray p + t d, t > 0: +1 for each crossing out
  // of the surface, -1 for each crossing into it. Absent when the ray meets a triangle too near
  // one of its edges or corners, or in its plane, to say on which side it passes.
  std::optional<int64_t> sarim(const Nokta3& p, const Nokta3& d) const;
  // Inside (true) or outside (false) when p is not yakin and three rays in different directions
  // all give a winding number of 1, or all of 0; absent otherwise.
  std::optional<bool> icinde(const Nokta3& p) const;

 private:
  struct Dugum {
    Nokta3 lo, hi;
    double pay = 0.0;           // largest margin of its triangles
    int32_t bas = 0, adet = 0;  // leaf: triangles [bas, bas + adet) of ucgen_; inner: adet 0
    int32_t sag = 0;            // inner: the right child (the left one follows the node)
  };
  struct Ucgen {
    std::array<Nokta3, 3> k;
    int64_t yuz = 0;
    double pay = 0.0, sapma = 0.0;
  };
  void kur(int32_t bas, int32_t son, std::vector<Nokta3>& merkez);
  // f(triangle) for the triangles of the leaves whose box lies within r(node) of p; f returns
  // false to stop.
  template <class R, class F>
  void yakindakiler(const Nokta3& p, R&& r, F&& f) const;
  double uzaklik(int32_t t, const Nokta3& p) const;
  std::vector<Ucgen> ucgen_;  // in tree order
  std::vector<Dugum> dugum_;
};

// Point in the CAD solid kati, whose surface triangulation s ag::yuzey_agi made at the solid's
// default deflection. Each triangle's deviation from its face: on planes, cylinders and spheres
// exact, and along the face's boundary twice its chord's distance from the CAD edge; on other
// faces SAPMA_CARPANI times the deflection; plus the tolerances of the edges its corners were
// placed on and the welding of the nodes.
class KatiIci {
 public:
  KatiIci(const ag::Kati& kati, const ag::YuzeyAgi& s);
  ~KatiIci();

  // One thread's working state: its copy of the solid and the CAD kernel's classifier, built
  // when first needed, and the count of points each way decided.
  class Sorgu {
   public:
    Sorgu();
    ~Sorgu();
    Sorgu(Sorgu&&) noexcept;
    int64_t agacta = 0, yuzde = 0, cad_cekirdeginde = 0;

   private:
    friend class KatiIci;
    // The thread's own copy of the solid and its faces by number: threads sharing one solid's
    // geometry spend most of their time on its reference counts.
    std::unique_ptr<TopoDS_Shape> kopya;
    TopTools_IndexedMapOfShape yuzler, kenarlar, koseler;
    std::unique_ptr<BRepClass3d_SolidClassifier> sinif;
    const KatiIci* sahip = nullptr;  // the solid kopya is of
  };
  // Whether the CAD kernel's classifier with SINIFLAMA_TOL gives IN for p. CAD kernel failures
  // pass through as Standard_Failure.
  bool icinde(const Nokta3& p, Sorgu& s) const;

 private:
  // From the nearest point of the CAD faces (on s's copy of the solid): absent where the
  // classifier has to decide.
  std::optional<bool> yuzden(const Nokta3& p, const Sorgu& s) const;
  // Whether p, d from the surface, lies farther than its tolerance from every face, edge and
  // vertex of the solid whose tolerance reaches that far.
  bool toleranslardan_uzak(const Nokta3& p, double d, const Sorgu& s) const;

  const ag::Kati& kati_;
  TopTools_IndexedMapOfShape yuzler_;
  double sapma_ = 0.0;                           // largest deviation of a triangle from its face
  std::vector<std::pair<Nokta3, Nokta3>> kutu_;  // each face's box (by number), with its tolerance
  double tol_ = 0.0;                             // largest tolerance of the solid's vertices and edges
  // The faces, edges and vertices whose tolerance exceeds SINIFLAMA_TOL: kind, number in the
  // solid's map of that kind, tolerance and box (with the tolerance).
  struct Toleransli {
    TopAbs_ShapeEnum tur = TopAbs_SHAPE;
    int no = 0;
    double tol = 0.0;
    Nokta3 lo, hi;
  };
  std::vector<Toleransli> toleransli_;
  std::unique_ptr<UcgenAgaci> agac_;
};

}  // namespace kmq::montaj
