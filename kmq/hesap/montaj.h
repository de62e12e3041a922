// Assembly branch of the analysis driver: the preparation of a whole-assembly model (materials,
// face checks, contact search, meshes with copies or from the archive, block model, bonds) and
// the warning rules of an assembly result.
// Threading: runs on the caller's thread, like the driver.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/hesap/kayit.h"
#include "kmq/montaj/kayit.h"

namespace kmq::hesap {

struct MontajHazirligi {
  std::shared_ptr<montaj::Bilgi> b;       // the assembly record
  ag::Ag a;                               // merged mesh, global face numbers
  Seyrek Kp;                              // bond penalty stiffness, 3n x 3n
  std::vector<int32_t> eleman_malzemesi;  // per merged element: solid index (into b->malzemeler)
  int64_t yuz_sayisi = 0;
};

// Steps in order: per-solid material map check, materials, face numbers of supports and loads,
// edges with the memory check of the meshes (unless the archive holds them), contact search,
// meshes (archive or meshing with copies; the archive is written after a fresh meshing), mesh
// count, block model, mesh summary, per-solid masses, the memory check of the bonds with the
// solution, bonds. The solution stage builds the stiffness and mass from the element materials
// (solids share no nodes, so this is the block-diagonal matrix of the solids) and adds Kp.
// Timings go to sureler ("temas_s", ["ag_dosyasi"] or the four mesh times, "ag_adedi", "bag_s").
MontajHazirligi _montaj_hazirla(const Girdi& g, const std::vector<ag::Kati>& katilar, Sureler& sureler,
                                const Ilerleme& ilerleme);

// Before the contact search: the meshes of the solids at their edges (with their local refinement
// when incelt), estimated from the volumes and the refined faces as for one part, that could not be
// solved even on the leanest path are refused: BellekHatasi naming the refinement when it makes
// most of the elements, std::bad_alloc otherwise (the assembly's out-of-memory answer).
void montaj_ag_bellegi_denetle(const std::vector<ag::Kati>& katilar, const std::vector<double>& kenarlar, bool incelt);

// Before the bonds: std::bad_alloc when the bonds (bag_bayt, their upper bound) and the leanest
// solution of dugum nodes together could not fit into the free memory.
void montaj_bag_bellegi_denetle(Eigen::Index dugum, double bag_bayt);

// Point sources of the refined weld strips when the input's fatigue settings hold seams (one
// solid: kati; assembly: katilar with global face numbers), after the progress text; none
// without seams. A seam that cannot be built stops the analysis as SinirHatasi.
std::optional<ag::Kaynak> kaynak_inceltmesi(const Girdi& g, const ag::Kati* kati, const std::vector<ag::Kati>* katilar,
                                            const Ilerleme& ilerleme);

// Warning sentences of an assembly result (without the buckling ones).
std::vector<std::string> _montaj_uyarilari(const Sonuc& r);

}  // namespace kmq::hesap
