// Settings of the equation solvers as one plain value: the program reads it from the environment
// once when it starts (ortam_ayarlari) and hands it down with each analysis to the solver objects
// that it configures; tests and measurements set fields on a value of their own.
#pragma once
#include <limits>

namespace kmq::cozucu {

// The multigrid path's inner products by instruction set: 256-bit instructions (AVX2 with fused
// multiply-adds, where the processor has them; the portable ones elsewhere) or the portable ones alone.
enum class KomutSeti { genis, tasinir };

inline constexpr int DOGRUDAN_SINIR_VARSAYILAN = 40000;
inline constexpr int ON_TAHMIN_SINIRI_VARSAYILAN = 1000000;
inline constexpr int KENDI_TAHMIN_SINIRI_VARSAYILAN = 100000;
// A designer's machine holds the CAD system beside the analysis: the direct path, three to eight
// times the multigrid's memory, keeps within a third of it (16 GB: ~5.3 GB, 24 GB: ~8 GB).
inline constexpr double DOGRUDAN_BELLEK_PAYI = 1.0 / 3.0;

struct Ayarlar {
  bool pardiso_kapali = false;                     // PARDISO off
  int dogrudan_sinir = DOGRUDAN_SINIR_VARSAYILAN;  // most free dofs SuperLU factorises without PARDISO
  // From this many unknowns on, a system whose own estimate does not fit is refused before any
  // analysis; without that estimate oneMKL first analyses the matrix by node blocks (a few times
  // faster), and when even that estimate clearly cannot fit, the exact analysis is skipped.
  int on_tahmin_siniri = ON_TAHMIN_SINIRI_VARSAYILAN;
  // From this many unknowns on, oneMKL's analysis is preceded by our own factor estimate, which
  // refuses a system that clearly cannot fit without calling the library.
  int kendi_tahmin_siniri = KENDI_TAHMIN_SINIRI_VARSAYILAN;
  // Where our own estimate is made and the eigenvalue count is known, the path is chosen by its
  // predicted time (cozucu::yol_tahmini); false: the direct path wherever it fits.
  bool yol_sureden = true;
  // Where the path is chosen: the most memory (MB) the direct path may be predicted to take
  // (factor and the run beside it); infinite: no bound.
  double dogrudan_butce_mb = std::numeric_limits<double>::infinity();
  KomutSeti komut_seti = KomutSeti::genis;  // the products of a multigrid hierarchy
  // With frequencies, where a double factor would not keep within dogrudan_butce_mb, the direct
  // path may factorise in single precision (oneMKL, pardiso::Pardiso::tek_duyarlik) and refine
  // in double; false: a double factor or none.
  bool tek_carpan = true;

  bool operator==(const Ayarlar&) const = default;
};

// The program's settings, read from its environment: PARDISO off when KMQ_PARDISO is "0"
// (pardiso::kapali_mi), the direct path's budget DOGRUDAN_BELLEK_PAYI of the machine's memory
// (none when unreadable); the rest as Ayarlar gives them.
Ayarlar ortam_ayarlari();

}  // namespace kmq::cozucu
