// Direct sparse solver through the PARDISO interface: library loading and one
// Cholesky factorisation of a symmetric positive definite matrix.
// Threads: yukle, neden, bilgi and bos_bellek_mb may be called from any thread; the library is
// opened once per process under a lock. The library's environment variables are written once,
// while the program starts (before any thread), except when KMQ_PARDISO was "0" then and a
// setting that switches PARDISO on loads it later. One Pardiso object is used by one thread at a time.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/pardiso_tahmini.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::pardiso {

// Ordered record from text key to value (integer, real or text).
using Deger = std::variant<int64_t, double, std::string>;
class Kayit {
 public:
  void koy(const std::string& anahtar, Deger deger);
  const Deger* al(const std::string& anahtar) const;
  bool var(const std::string& anahtar) const { return al(anahtar) != nullptr; }
  double sayi(const std::string& anahtar) const;  // integer or real as double; throws when absent
  int64_t tam(const std::string& anahtar) const;  // integer value; throws when absent
  const std::string& metin(const std::string& anahtar) const;
  std::vector<std::string> anahtarlar() const;
  const std::vector<std::pair<std::string, Deger>>& ogeler() const { return ogeler_; }
  std::size_t boyut() const { return ogeler_.size(); }

 private:
  std::vector<std::pair<std::string, Deger>> ogeler_;
};

// The off switch is cozucu::Ayarlar::pardiso_kapali. Its rule for one value of KMQ_PARDISO
// (absent = unset):
bool kapali_mi(const std::optional<std::string>& deger);

inline constexpr int BELLEK_PAYI_MB = 1536;
// Working memory beside the factor per unknown: the solution, residual and load vectors, the
// eigenvalue solver's basis (up to about 25 vectors) and the stress recovery.
inline constexpr int BELLEK_PAYI_SD_BAYT = 320;
// Error code of the library when its memory ran out: the system does not fit.
inline constexpr int BELLEK_YETMEDI_KODU = -2;
// The exact analysis is skipped when the block analysis's estimate divided by this still does
// not fit.
inline constexpr double ON_TAHMIN_PAYI = 1.25;
// Our own factor estimate (pardiso_tahmini.h) in oneMKL's memory. Its ordering is coarser than
// the library's, and the more so the larger the system: oneMKL's exact analysis asked for
// KENDI_TAHMIN_BAYT x (n / KENDI_TAHMIN_OLCEK)^KENDI_TAHMIN_US bytes per entry of our count
// (fitted on six real systems of 0.13 to 1.64 M unknowns, each within -10 % / +5 % of the fit;
// three smaller ones of 0.07 to 0.11 M within -3 % / +14 %).
inline constexpr double KENDI_TAHMIN_BAYT = 2.975;
inline constexpr double KENDI_TAHMIN_OLCEK = 356000.0;
inline constexpr double KENDI_TAHMIN_US = -0.2;
// The band around the free memory within which only the library's analysis decides (wider than
// the estimate's spread, so a system that fits is never refused by it). Below it the system is
// refused without calling the library (estimate / band does not fit); from
// Ayarlar::on_tahmin_siniri unknowns on, the estimate decides the band's lower half too (see dene).
inline constexpr double KENDI_TAHMIN_PAYI = 1.15;
// Our estimate (MB) of what oneMKL's analysis of n unknowns will ask for.
double kendi_tahmini_mb(const CarpanTahmini& t, int64_t n);
// Memory kept free beside a factor of n unknowns (MB).
double bellek_payi_mb(int64_t n);

// The PARDISO routine: sixteen arguments by address, 32-bit integers.
using PardisoFn = void (*)(void* pt, const int* maxfct, const int* mnum, const int* mtype, const int* phase,
                           const int* n, const double* a, const int* ia, const int* ja, int* perm, const int* nrhs,
                           int* iparm, const int* msglvl, double* b, double* x, int* error);
using SurumFn = void (*)(char* tampon, int uzunluk);
using IsParcacigiFn = int (*)();

// An opened library with its entry points resolved; lives until the process ends.
struct Kutuphane {
  void* tutamac = nullptr;
  PardisoFn pardiso = nullptr;
  IsParcacigiFn max_is_parcacigi = nullptr;
  SurumFn surum = nullptr;
};

// The system library folder searched for oneMKL.
std::filesystem::path sistem_klasoru();

// Searches and opens the library once per process (the real oneMKL first, else our
// PARDISO layer over MUMPS); nullptr when ayar switches it off or it is unavailable. oneMKL folders, in
// order: KMQ_MKL_KLASORU, the executable's folder and its "mkl", the system library folder
// (skipped when KMQ_MKL_SISTEM was "0" at start). Threading layer: GNU OpenMP, else TBB,
// else sequential; oneMKL runs on as many threads as the machine has physical cores, unless
// MKL_NUM_THREADS or OMP_NUM_THREADS is set (then the library follows that setting).
const Kutuphane* yukle(const cozucu::Ayarlar& ayar);
// True when the opened library is Intel oneMKL (not our layer).
bool onemkl_mi();
// Why no library is available: "kapatıldı (KMQ_PARDISO=0)" while ayar switches it off, else the
// reason of a failed attempt; absent before the first attempt and after a success.
std::optional<std::string> neden(const cozucu::Ayarlar& ayar);
// Copy of the information record (surum, klasor, katman, is_parcacigi); empty before success.
Kayit bilgi();
// Physical processor cores this process may run on (at least 1).
int fiziksel_cekirdek();

// Free physical memory in MB (2^20 bytes), read anew on every call; 0.0 when unreadable.
double bos_bellek_mb();
// Replaces the memory reading (bytes) for tests; an empty function restores the platform's.
void bos_bellek_okuyucu(std::function<std::optional<uint64_t>()> okuyucu);

// oneMKL 2020 takes its slow generic code path on processors it does not take for Intel's. On
// AMD processors the program answers the library's processor check (mkl_serv_intel_cpu_true,
// exported by the executable) as on an Intel processor; KMQ_MKL_AMD=0 turns that off. Elsewhere
// the library's own answer stands. True when the answer applies to this vendor and switch.
bool amd_yolu(std::string_view satici, const std::optional<std::string>& ayar);
// This processor's vendor text from CPUID ("GenuineIntel", "AuthenticAMD", ...).
std::string islemci_saticisi();

// Text of a library error code ("bilinmeyen" for codes the table lacks).
std::string hata_metni(int kod);
// "PARDISO kullanılmadı: bellek yetmiyor (gereken ~T MB, boş F MB)".
std::string bellek_nedeni(double tahmin_mb, double bos_mb);

// Marks a matrix that holds only its upper triangle with the diagonal.
struct UstUcgen {};

// A single-precision factor is refined in double precision by CG preconditioned with it, up to
// this relative residual |b - A x| / |b|, or as far as rounding lets it (a solve on the double
// factor leaves 1e-16 to 1e-13 on the parts measured), in at most TEK_DUZELTME_EN_COK steps.
inline constexpr double TEK_ARTIK = 1e-12;
inline constexpr int TEK_DUZELTME_EN_COK = 60;
// The library's memory for a single-precision factor against a double one (0.52 and 0.62 on the
// DIN mount and Art1Body: the integer structure stays).
inline constexpr double TEK_CARPAN_PAYI = 0.62;

// One factorisation of a real symmetric positive definite matrix (upper triangle read). lib: the
// library to use; none opens it (yukle, PARDISO on).
class Pardiso {
 public:
  // Copies the upper triangle of A.
  explicit Pardiso(const Seyrek& A, const Kutuphane* lib = nullptr);
  // Takes over an upper-triangular matrix as the library's arrays, without a copy.
  Pardiso(Seyrek&& ust_ucgen, UstUcgen, const Kutuphane* lib = nullptr);
  ~Pardiso();
  Pardiso(const Pardiso&) = delete;
  Pardiso& operator=(const Pardiso&) = delete;

  // A factor in single precision (oneMKL only, before the analysis): half the memory, and a
  // faster factorisation; each solve is then refined in double precision to TEK_ARTIK against
  // the stored triangle. Returns whether the factor will be single.
  bool tek_duyarlik(bool ac);
  bool tek() const { return tek_; }
  // Phase 33 on the single factor alone, not refined (b - A x about 1e-4 to 1e-3 of b): a
  // preconditioner nearly A's inverse. With a double factor, coz.
  Vektor tek_coz(const Vektor& b);
  void tek_coz(Eigen::Ref<Eigen::MatrixXd> b);  // n x k right-hand sides in one call, in place
  double cozumle();                             // phase 11; returns tahmin_MB
  // Phase 11 on the matrix merged into node blocks, released at once; returns its estimate
  // (on_tahmin_MB). Only oneMKL merges; elsewhere it is a full analysis.
  double on_tahmin();
  // Our own estimate of the factor (no library call); records kendi_tahmin_MB, kendi_tahmin_s.
  CarpanTahmini kendi_tahmini();
  void ayristir();                                // phase 22 (with 11 first when needed)
  Vektor coz(const Vektor& b);                    // phase 33, one right-hand side
  Eigen::MatrixXd coz(const Eigen::MatrixXd& b);  // phase 33, n x k right-hand sides
  // Refinement steps taken by the solves of a single-precision factor so far.
  int64_t duzeltme() const { return duzeltme_; }
  void birak();                               // phase -1, at most once
  Vektor carp(const Vektor& x) const;         // A x from the stored triangle
  Vektor mutlak_carp(const Vektor& x) const;  // |A| |x| from the stored triangle
  // The stored triangle, handed out; the object holds none afterwards (call after birak).
  Seyrek ucgeni_ver();

  const Kayit& bilgi() const { return bilgi_; }
  int n() const { return n_; }
  int son_hata() const { return son_hata_; }  // the library's last error code (0: none)
  bool canli() const { return canli_; }

 private:
  void cagir(int faz, double* b, double* x, int nrhs);
  void hazirla(const Kutuphane* lib);
  void iparm_kur();
  Vektor duzelterek_coz(const Vektor& b);

  const Kutuphane* lib_ = nullptr;
  int n_ = 0;
  Seyrek ust_;  // compressed upper triangle: the CSR arrays passed to the library
  std::array<int64_t, 64> pt_{};
  std::array<int, 64> iparm_{};
  int perm_ = 0;
  int son_hata_ = 0;
  Kayit bilgi_;
  bool canli_ = false;
  bool tek_ = false;
  std::vector<float> tek_deger_;  // the triangle's values in single precision, until factorised
  bool ayrisik_ = false;          // factorised
  int64_t duzeltme_ = 0;
};

// Result of a trial: the factorised object, or none and the reason.
struct Deneme {
  std::unique_ptr<Pardiso> nesne;
  std::string neden;
  // None factorised although ayristirmadan_once had run: the triangle handed back.
  Seyrek ust;
};
// Tries the direct solver on A: analysis, memory check, factorisation. On oneMKL, from
// ayar.kendi_tahmin_siniri unknowns on, our own estimate first: refused without calling the
// library when even the estimate / KENDI_TAHMIN_PAYI does not fit, and from
// ayar.on_tahmin_siniri on when the estimate itself does not fit; the block analysis and its
// check only from that size on and only when there is no estimate. Raises
// PardisoHatasi when the matrix is refused or a phase fails (the handle released first).
// lib: a loaded library (tests); none means yukle(ayar). ayristirmadan_once runs once the memory
// check has passed, just before the factorisation (the caller frees what the factor may need).
Deneme dene(const Seyrek& A, const cozucu::Ayarlar& ayar, const Kutuphane* lib = nullptr);
Deneme dene(Seyrek&& ust_ucgen, UstUcgen, const cozucu::Ayarlar& ayar, const Kutuphane* lib = nullptr,
            const std::function<void()>& ayristirmadan_once = {});
// The same for the n x n upper triangle that ust_ucgen builds, with our own estimate from tahmin
// (asked for only where it decides; absent: the library's analysis decides alone, as when the
// ordering fails; an empty function: made from the triangle): a system that the estimate
// refuses is refused without building the triangle. ucgen_mb: the triangle's own size, taken
// from the free memory where our estimate decides before the triangle is there. tercih: asked
// with our estimate and its MB for a double factor (T = 0) before the free-memory check, before
// the triangle is built: its reason ends the trial (after that check's own refusal), and its tek
// makes the factor single (Pardiso::tek_duyarlik, where the library offers one; our estimate then
// weighed at TEK_CARPAN_PAYI of the double figure). Asked again with the library's figure T (MB)
// for the factor chosen (tek as chosen) once its analysis has passed the memory check, before
// the factorisation: a reason ends the trial (the analysis released, nothing freed); a double
// factor that it turns single is analysed once more.
struct Karar {
  std::optional<std::string> neden;  // the direct path not taken, and why
  bool tek = false;                  // a single-precision factor
};
using Tercih = std::function<Karar(const CarpanTahmini&, double E, double T, bool tek)>;
Deneme dene(int64_t n, const std::function<Seyrek()>& ust_ucgen,
            const std::function<std::optional<CarpanTahmini>()>& tahmin, const cozucu::Ayarlar& ayar,
            const Kutuphane* lib = nullptr, const std::function<void()>& ayristirmadan_once = {}, double ucgen_mb = 0.0,
            const Tercih& tercih = {});

}  // namespace kmq::pardiso
