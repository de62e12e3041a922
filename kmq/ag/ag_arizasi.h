// The record of faults tests inject into the STEP reading, the triangulation and the volume mesher.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace kmq::ag {

// Faults a test injects into the mesher, so that the fallbacks can be reached with small fixtures;
// none by default. Passed by value with the settings (AgAyarlari::ariza) or to the step itself:
// the reading and meshing children (forks) run with their copy, so what a hook records there
// reaches the caller only through shared memory.
struct AgArizasi {
  // Called after each attempt on face yuz (deneme 0 is the first); true makes the attempt count
  // as failed. cad_cekirdegi: the kernel's triangulation in yuzey_agi (0: the whole solid's, then its
  // retries); gmsh: YUZEY_ALGORITMALARI[deneme] in hacim_agi, in the meshing child.
  std::function<bool(int64_t yuz, int deneme)> cad_cekirdegi, gmsh;
  // Called with gmsh's, with the factor of the face's size (1: as asked, below 1: meshed finer
  // because it failed) and whether the surfaces are meshed as B-splines; true fails the attempt.
  std::function<bool(int64_t yuz, double oran, bool nurbs)> yuzey_boyu;
  // Run in the meshing child as attempt deneme starts to mesh, its model, options and sizes set (0 is
  // HXT); it may end the child, raise or hang.
  std::function<void(int deneme)> cocuk;
  // Time limit of a meshing attempt in place of the model's (short limits for tests).
  std::optional<double> aglama_suresi_s;
  // Time limit of STEP reading in place of the file's, and work run in the reading child first.
  std::optional<double> okuma_suresi_s;
  std::function<void()> okuma;
};

}  // namespace kmq::ag
