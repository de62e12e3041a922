// Process-wide settings of the equation solvers, one record for the whole program.
// Set from the environment when the program starts; tests and troubleshooting may change a
// field between analyses. Fields are atomic: a reader never sees a torn value, and an analysis
// that is already running keeps the values it read when its solver was built.
#pragma once
#include <atomic>

namespace kmq::cozucu {

// The multigrid path's inner products: 256-bit instructions (AVX2 with fused multiply-adds,
// where the processor has them; the portable ones elsewhere) or the portable ones alone.
enum class Cekirdek { genis, tasinir };

struct Ayarlar {
  std::atomic<bool> pardiso_kapali;  // PARDISO off; true when KMQ_PARDISO was "0" at start
  std::atomic<int> dogrudan_sinir;   // most free dofs SuperLU factorises without PARDISO
  // From this many unknowns on, a system whose own estimate does not fit is refused before any
  // analysis; without that estimate oneMKL first analyses the matrix by node blocks (a few times
  // faster), and when even that estimate clearly cannot fit, the exact analysis is skipped.
  std::atomic<int> on_tahmin_siniri;
  // From this many unknowns on, oneMKL's analysis is preceded by our own factor estimate, which
  // refuses a system that clearly cannot fit without calling the library.
  std::atomic<int> kendi_tahmin_siniri;
  // Where our own estimate is made and the eigenvalue count is known, the path is chosen by its
  // predicted time (cozucu::yol_tahmini); false: the direct path wherever it fits.
  std::atomic<bool> yol_sureden;
  // Where the path is chosen: the most memory (MB) the direct path may be predicted to take
  // (factor and the run beside it), DOGRUDAN_BELLEK_PAYI of the machine's memory from the start
  // (none when unreadable).
  std::atomic<double> dogrudan_butce_mb;
  std::atomic<Cekirdek> cekirdek;  // the products of a multigrid hierarchy built from now on
  // With frequencies, where a double factor would not keep within dogrudan_butce_mb, the direct
  // path may factorise in single precision (oneMKL, pardiso::Pardiso::tek_duyarlik) and refine
  // in double; false: a double factor or none.
  std::atomic<bool> tek_carpan;
};

inline constexpr int DOGRUDAN_SINIR_VARSAYILAN = 40000;
inline constexpr int ON_TAHMIN_SINIRI_VARSAYILAN = 1000000;
inline constexpr int KENDI_TAHMIN_SINIRI_VARSAYILAN = 100000;
// A designer's machine holds the CAD system beside the analysis: the direct path, three to eight
// times the multigrid's memory, keeps within a third of it (16 GB: ~5.3 GB, 24 GB: ~8 GB).
inline constexpr double DOGRUDAN_BELLEK_PAYI = 1.0 / 3.0;

// The one record; built on first use.
Ayarlar& ayarlar();

}  // namespace kmq::cozucu
