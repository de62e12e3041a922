// The volume mesher (Gmsh in a child process): the tetrahedra of a solid at an edge, an envelope
// and a sizing field, with its fallbacks for surfaces it cannot mesh.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {

// ---------------------------------------------------------------- constants
inline constexpr double ZARF_ORANI = 0.05;
// Gmsh's surface algorithms in the order they are tried on a face: Frontal-Delaunay, Delaunay,
// MeshAdapt. A face is meshed again with the next one only when the previous one failed on it.
inline constexpr std::array<int, 3> YUZEY_ALGORITMALARI = {6, 5, 1};
// Time limit of one meshing attempt: a base and a share per expected element.
inline constexpr double AGLAMA_SURE_TABANI_S = 120.0;
inline constexpr double AGLAMA_ELEMAN_SURESI_S = 1e-3;

// ---------------------------------------------------------------- volume mesher (Gmsh)
// Starts the mesher (Gmsh) once per process, so the smoke check knows the linked library works;
// AgHatasi when it cannot start. Called `_tetwild` before, when it loaded the mesher at run time.
void aglayiciyi_baslat();
// Envelope relative to the box diagonal: ZARF_ORANI * kenar / max(kosegen, 1e-9), in [1e-4, 3e-3].
double zarf(double kenar, double kosegen);

struct HacimAgi {
  Noktalar kose;  // corner points (mm)
  Tet4 tet;       // tetrahedra, indices into kose
  // Faces meshed finer than asked, each with its size's factor (< 1): those the mesher could not
  // mesh at the asked size.
  std::map<int64_t, double> ince;
};
// A faceted solid (a mesh saved as STEP): at least FASET_EN_AZ_YUZ faces, FASET_ORANI of them planar
// triangles. Its facets are far narrower than an element, and meshed one by one they give sliver
// triangles that no volume mesh around them can improve (minutes of Gmsh's optimisation, and the
// slivers stay): the volume mesher meshes its surface afresh across the facets, keeping the edges
// where neighbouring facets meet at more than FASET_KOSE_ACISI degrees.
inline constexpr int64_t FASET_EN_AZ_YUZ = 200;
inline constexpr double FASET_ORANI = 0.9;
inline constexpr double FASET_KOSE_ACISI = 30.0;
bool fasetli(const Kati& kati);

// Meshes the solid with Gmsh (HXT), edge kenar, refined by the sizing field when given.
// epsilon (relative to the box diagonal) bounds the chord sagitta on curved boundary entities
// (never below kenar / INCELTME_EN_INCE: a degenerate point reports a curvature without bound).
// Gmsh runs in a child process (surec::cocukta): whatever it does there — an error, exit, abort,
// a fault — ends only the child and becomes AgHatasi here ("Hacim ağı oluşturulamadı (Gmsh): …");
// memory running out there (std::bad_alloc or the out-of-memory killer) is std::bad_alloc here.
// Its console lines go to the log. Where HXT fails, Delaunay meshes the same surfaces, then
// surfaces meshed afresh from the second surface algorithm on. Where those failed and Gmsh named
// surfaces (the boundary could not be recovered: a segment through a facet, facets overlapping;
// a surface passing near the point of intersection counts as named), healing rounds mesh the
// named surfaces 4, then 16 times finer with HXT, then Delaunay, and where facets of two of them
// lay folded onto each other at an angle below Gmsh's overlap tolerance, with the tolerance below
// that angle; when they fail too: AgHatasi "Katı <n> hacim ağı oluşturulamadı: yüz <a>[, <b>] ile
// <c> birbirini kesiyor ya da birbirine çok yakın (yüzeyler inceltilerek de denendi; CAD modelinde
// bu yüzleri denetleyin ya da kenar boyunu değiştirip yeniden deneyin)." ("yüz <a> kendini kesiyor
// ya da kendine çok yakın" for one face). Where a named face has an edge or a width (twice its area
// over its perimeter) below kenar / INCELTME_EN_INCE, no healing round can resolve it: the first
// attempt that names it ends the meshing, and the sentence names it: "…; yüz <m> üzerinde <l> mm
// uzunluğunda bir kenar var, ağ kenarı <kenar> mm (CAD modelinde bu kısa kenarı ya da dar yüzü
// komşu yüzle birleştirin veya kaldırın)." or "…; yüz <m> yalnız <w> mm genişliğinde, ağ kenarı
// <kenar> mm (CAD modelinde bu dar yüzü komşu yüzle birleştirin ya da kaldırın).". Otherwise the
// first failure's sentence is raised when all failed. In the child, curves and surfaces are meshed on all of the
// calling thread's OpenMP threads with errors only recorded, the volume on one thread; the calling thread's OpenMP
// thread count is the same afterwards. A surface whose mesh is missing or broken is meshed again with the next of
// YUZEY_ALGORITMALARI, from fresh curves; when all failed, the attempt is made again with that face (and its curves) 4,
// then 16 times finer, then with the solid's surfaces as their exact B-splines at the asked size (and those finer
// rounds again; a face with a collapsed edge goes to the B-splines before its finer rounds); the faces of the attempt
// that gave the mesh meshed finer than asked, with their factors, are HacimAgi::ince. When those fail too: AgHatasi
// "Katı <n>, yüz <m> üçgenlenemedi." (Gmsh's surface numbers are the solid's face numbers); where the kernel's check of
// the face's wires finds why, the sentence says it: "…: sınırı kendini kesiyor (…)." or "…: sınırı yüzün üzerinde
// kapanmıyor (…).". AgHatasi "Hacim ağı boş çıktı (kapalı olmayan yüzey olabilir)." on an empty result. Where a child
// crashed while curves and surfaces were meshed on threads, or the surface algorithms left a face unmeshed, and faces
// of the solid hold a boundary that crosses itself in their parameters (an edge's curve there far from the edge), those
// curves are projected afresh from the edges (the faces keep their numbers) and the attempt is made again, on threads;
// once, before the B-splines. The attempts after a child crashed otherwise mesh the curves and surfaces on one thread;
// where one of them crashed while meshing face <m> and none after it meshed: AgHatasi "Katı <n>, yüz <m> üçgenlenemedi:
// ağlayıcı bu yüzde çöktü (SIGSEGV); CAD dosyasındaki bu yüzü denetleyin ya da kenar boyunu değiştirip yeniden
// deneyin." (the signal's name as it was). The last attempt (the third surface algorithm first) is
// made only after a crash that the attempts on one thread repeated, or that none followed. An attempt
// runs under a time limit that grows with the elements the solid can be expected to get
// (AGLAMA_SURE_TABANI_S + AGLAMA_ELEMAN_SURESI_S each); a child still meshing then is killed:
// AgHatasi "… ağlayıcı takıldı, ağlama süre sınırı aşıldı (<n> s).", not retried, as
// a child stopped from outside ("… ağlayıcı dışarıdan durduruldu (SIGHUP).") is not.
// A faceted solid (fasetli) is meshed from its welded facet triangulation (yuzey_agi), classified
// into smooth surfaces and meshed afresh; a surface that every algorithm left broken there is
// "Katı <n>: yüzcüklerden yüzey ağı kurulamadı.".
// kenar and epsilon not finite and > 0, or a sizing field with a target not finite and > 0: AgHatasi
// before Gmsh is called. One meshing at a time in the process.
HacimAgi hacim_agi(const Kati& kati, double kenar, double epsilon, const std::optional<BoyutAlani>& alan = std::nullopt,
                   const AgArizasi& ariza = {});

}  // namespace kmq::ag
