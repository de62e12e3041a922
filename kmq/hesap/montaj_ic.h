// Inner steps of the assembly branch that the analysis driver calls: the preparation of a
// whole-assembly model (materials, face checks, contact search, meshes with copies or from the
// archive, block model, bonds) and the warning rules of an assembly result; not part of the
// module's contract.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kmq/hesap/montaj.h"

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
// Timings go to sureler ("temas_s", ["ag_dosyasi"] or the four mesh times, "ag_adedi", "bag_s"). (_montaj_hazirla)
MontajHazirligi montaj_hazirla(const Girdi& g, const std::vector<ag::Kati>& katilar, Sureler& sureler,
                               const Ilerleme& ilerleme);

// Warning sentences of an assembly result (without the buckling ones). (_montaj_uyarilari)
std::vector<std::string> montaj_uyarilari(const Sonuc& r);

}  // namespace kmq::hesap
