// Inner steps shared by the STEP reader's files (kati_bilgisi.cpp, kati_onarimi.cpp,
// yay_onarimi.cpp, yuz_onarimi.cpp, geometri_denetimi.cpp, cad_korumasi.cpp, cad_okuma.cpp) and
// the face checks the mesher also runs (ucgenleme.cpp, hacim_agi.cpp); not part of the module's
// contract.
#pragma once
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/kayit.h"
#include "kmq/temel/hatalar.h"

namespace kmq::ag::ortak {

// ---------------------------------------------------------------- records
// max(0.001, 0.0002 * kosegen) mm: the surface deviation of a box diagonal.
double sapma(double kosegen);

// The solids in groups, each in the file's order, that share no vertex, edge or face, nor a
// surface, curve or curve on a face, with another group's: the groups may be repaired side by side.
std::vector<std::vector<size_t>> ortaksiz_gruplar(const std::vector<TopoDS_Solid>& katilar);
// The record of a solid, its measures not checked.
Kati kati_olc(int64_t no, const TopoDS_Solid& sekil);

// ---------------------------------------------------------------- face checks
// Periods the face's parameters span in a periodic direction. Above DOLANIM_SINIRI the face's
// boundary winds round its surface several times (arcs stored the long way round): the face
// overlaps itself, the kernel's triangulation of it runs for minutes and Gmsh's for ever.
inline constexpr double DOLANIM_SINIRI = 1.5;
double dolanim(const TopoDS_Face& yuz);

// Why the face's boundary cannot bound it, as the kernel's check of its wires finds (a clause for
// "yüz <m> üçgenlenemedi: …"): a wire that crosses itself or one that does not close on the
// face. Empty when its wires pass those checks. Raises Standard_Failure as the kernel does.
std::string sinir_kusuru(const TopoDS_Face& yuz);

// ---------------------------------------------------------------- guard
// Runs f on a new thread with a stack of `yigin` bytes and waits for it; its exception is
// rethrown here.
void buyuk_yiginda(size_t yigin, const std::function<void()>& f);

// ---------------------------------------------------------------- repairs
// Tolerance of the healing of invalid faces (mm).
inline constexpr double ONARIM_TOLERANSI = 1e-6;

// What the repairs of one solid changed: the solid's reading (katilar) hands one to each pass and
// puts its notes on the solid's record.
struct OnarimKaydi {
  int64_t no = 0;                   // the solid's number
  std::vector<std::string> notlar;  // the repairs kept ("Katı <n>, " left out)
  bool yay_belirsiz = false;        // the arc repair found a face whose arcs allow no single reading
  // A repair kept: logged, and noted.
  void onarildi(const std::string& ne);
};
// A solid refused for such a face; step_oku puts the file's name before it.
struct BelirsizYay : AgHatasi {
  using AgHatasi::AgHatasi;
};

// The candidate f() makes, none when the kernel fails on it.
template <class F>
std::optional<TopoDS_Solid> cad_cekirdegi_reddetmezse(F&& f) {
  try {
    return f();
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}

// A shape's faces by number (from 1) and the faces on each of its edges, the maps the repair
// passes walk.
struct YuzHaritasi {
  TopTools_IndexedMapOfShape yuzler;
  TopTools_IndexedDataMapOfShapeListOfShape kenar_yuz;
  explicit YuzHaritasi(const TopoDS_Shape& s) {
    TopExp::MapShapes(s, TopAbs_FACE, yuzler);
    TopExp::MapShapesAndAncestors(s, TopAbs_EDGE, TopAbs_FACE, kenar_yuz);
  }
};

// The edges of the shape that bound one face only (seams and degenerate edges aside): where the
// surface is open.
std::vector<TopoDS_Edge> serbest_kenarlar(const TopoDS_Shape& s);
int acik_kenar_sayisi(const TopoDS_Shape& s);
// A repaired solid is kept only when the kernel's volume is real, fits in its box and lies within
// 1 % of what its triangulated surfaces enclose.
bool hacim_tutarli(const TopoDS_Shape& aday);
// Whether the face's wires bound a finite region of its surface: a face whose wires run against
// its sense holds everything outside them (it is turned inside out).
bool sonlu(const TopoDS_Face& yuz);
// A wire of the face that does not close on its surface (the kernel's check of its wires).
bool acik_telli(const TopoDS_Face& yuz);
// Every edge of the faces between two faces of the shape, which run it in opposite senses.
bool karsit_kenarli(const TopoDS_Shape& s, const std::vector<TopoDS_Face>& yuzler);

// The shape (a solid, a shell, or a compound of them) with the faces of each shell in the order
// of their sources: kaynak gives a face's source number (a record of the file, or a face before a
// repair), none for a face built anew. Faces with a source fill the places such faces hold in
// their shell, by that number; a face without one keeps its place; the shells follow their least
// number. The shape itself when its faces are in that order already.
TopoDS_Shape kaynak_sirasinda(const TopoDS_Shape& s,
                              const std::function<std::optional<int64_t>(const TopoDS_Shape&)>& kaynak);
// What a repair made of a solid with its faces in the order of the file's numbers of the solid's
// faces that they come from (the same face, or one of the same kind, area and centre),
// kaynak_sirasinda. `numara` holds the file's number of each face of girdi (by face number, 0
// for none) and receives those of the faces handed back; cikti itself when it is empty.
TopoDS_Solid girdi_sirasinda(const TopoDS_Solid& girdi, const TopoDS_Solid& cikti, std::vector<int64_t>& numara);

// The passes on arcs (yay_onarimi.cpp) and on faces (yuz_onarimi.cpp), each after its check (the
// table of passes is in kati_onarimi.cpp). A failure of the CAD kernel outside what they try
// leaves a check as Standard_Failure and a pass as AgHatasi "Katı <n> ölçülemedi — …".
bool dolanan_yuzlu(const TopoDS_Solid& kati);
TopoDS_Solid yaylari_kisalt(const TopoDS_Solid& kati, OnarimKaydi& kayit);
bool sinirsiz_yuzlu(const TopoDS_Solid& kati);
TopoDS_Solid sinirlari_kur(const TopoDS_Solid& kati, OnarimKaydi& kayit);
bool obur_yay_adayli(const TopoDS_Solid& kati);
TopoDS_Solid yaylari_obur_yana_al(const TopoDS_Solid& kati, OnarimKaydi& kayit);
bool deri_adayli(const TopoDS_Solid& kati);
TopoDS_Solid derileri_kaldir(const TopoDS_Solid& kati, OnarimKaydi& kayit);
bool ortusen_adayli(const TopoDS_Solid& kati);
TopoDS_Solid ortusenleri_ayir(const TopoDS_Solid& kati, OnarimKaydi& kayit);
// For the mesher's retries (yuz_onarimi.cpp): whether the curves of two of the face's edges in its
// parameters cross each other away from the ends they share (a curve stored far from its edge: the
// kernel's check of the wire, taking the edges' wide tolerances, can pass it); the solid's faces
// (numbers from 1) whose boundary so crosses itself.
bool parametrede_kesisiyor(const TopoDS_Face& yuz);
std::vector<int64_t> parametrede_kesisen_yuzler(const TopoDS_Shape& kati);
// The solid with the curves, in the parameters of the faces `yuzler`, of their edges that stray
// from them projected afresh from the edges (a collapsed edge joined to them again): edges and
// surfaces unchanged, every face in its place. `yuzler` keeps the faces so mended; absent when
// none could be, or a mended face still crosses itself or is invalid. Raises Standard_Failure as
// the kernel does.
std::optional<TopoDS_Solid> egrileri_izdusurulmus(const TopoDS_Solid& kati, std::vector<int64_t>& yuzler);
// The first periodic face of a solid whose boundary does not close on its surface, when the arc
// repair found no single reading for one: BelirsizYay naming it.
void belirsiz_yay_denetle(const TopoDS_Solid& kati, int64_t no);

// ---------------------------------------------------------------- geometry against topology
// The file's length tolerance in mm: the largest UNCERTAINTY_MEASURE_WITH_UNIT of its text in its
// unit; the kernel's own (Precision::Confusion) when the file states none we can read.
double step_toleransi(std::string_view metin);
// The solids read checked against the tolerance (geometri_denetimi.cpp): a face whose vertices or
// curves stray beyond it, but not far for the face's size, is named in a note of its solid; the
// reason for refusing the file when a face is another face than the file's, or its boundary still
// winds round its surface once the repairs are done; empty when none.
std::string geometri_celiskisi(std::vector<Kati>& katilar, double tolerans);
// The faces of the solid (numbers from 1) that leave an edge they share with face `yuz` on its own
// side, folding onto it; along a sound edge two faces leave it in different directions.
std::vector<int> katlanan_komsular(const TopoDS_Shape& kati, int yuz);
std::vector<int> katlanan_komsular(const YuzHaritasi& harita, int yuz);
// How many of the edges faces a and b (numbers from 1) share they fold onto each other along.
int katlanan_kenar_sayisi(const TopoDS_Shape& kati, int a, int b);

}  // namespace kmq::ag::ortak
