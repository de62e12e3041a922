// Structural analysis driver: a model stage (STEP -> mesh from the cache or the mesher) and a
// solution stage (K, M -> supports and loads -> static, buckling and frequency solutions ->
// stresses), joined by one plain record; then the result with its warnings.
// Threading: everything runs on the calling thread, progress texts included; one analysis at a
// time per process (the mesher and a direct factorisation are process-wide resources).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::cozucu {
struct HazirSistem;
}  // namespace kmq::cozucu

namespace kmq::hesap {

// Where a model's mesh came from.
enum class AgKaynagi { ag_kurucu, dosya };

// The model of one analysis, as the solution stage needs it: mesh arrays and face labels
// (ag.sinir_yuz), the material of every element, the face count the face numbers refer to,
// and where the mesh came from (with its projection report in ag.izdusum). No CAD-kernel or
// solver type: the solid's shape is only carried along for the result.
struct Model {
  std::optional<ag::Kati> kati;  // the analysed solid; absent for an assembly
  ag::Ag ag;
  std::vector<malzeme::Malzeme> malzemeler;  // entry 0 is the main material
  std::vector<int32_t> eleman_malzemesi;     // per element: index into malzemeler
  int64_t yuz_sayisi = 0;                    // valid face numbers are 1..yuz_sayisi
  AgKaynagi kaynak = AgKaynagi::ag_kurucu;
  Sureler sureler;  // timings of the model stage
  // Assembly only: the assembly record (element materials index its solids' materials) and
  // the bond penalty stiffness (3n x 3n, N/mm) that the solution adds to the stiffness.
  std::shared_ptr<montaj::Bilgi> montaj;
  Seyrek bag_katiligi;
};

// Range of a given edge length, mm: a micrometre up to the largest coordinate a STEP file may hold.
inline constexpr double EN_KUCUK_KENAR_MM = 1e-3;
inline constexpr double EN_BUYUK_KENAR_MM = 1e9;
// Share of the step from the coarse towards the target edge that a refined mesh must reach at the
// hot spot for the convergence check to compare.
inline constexpr double YAKINSAMA_ULASMA = 0.5;

// Counts and option values of an input (SinirHatasi with one sentence): the frequency and
// buckling counts not negative; the edge length, when given, finite and > 0 and within
// EN_KUCUK_KENAR_MM .. EN_BUYUK_KENAR_MM; the angle finite and > 0.
void girdi_denetle(const Girdi& g);
// The material values the analysis computes with, in the program's units (SinirHatasi): E, rho,
// Re, Rm finite and > 0, -1 < nu < 0.5; a value that conversion turned into 0 is refused.
void malzeme_denetle(const malzeme::Malzeme& mz);

// Model stage of a single solid: input checks, material, STEP file, solid and face numbers,
// then the mesh from the cache file or from the mesher (written to the cache path when one is
// given). Progress texts go to ilerleme; an empty callback writes them to standard output.
Model tek_kati_modeli(const Girdi& g, const Ilerleme& ilerleme = {});
// Model stage of a whole assembly (kati_no 0): input checks, materials, STEP file, then the
// assembly preparation (contact search, meshes, bonds).
Model montaj_modeli(const Girdi& g, const Ilerleme& ilerleme = {});

struct CozumAyarlari {
  int64_t frekans_adedi = 6;          // 0 skips the frequency stage
  int64_t burkulma_adedi = 0;         // 0 skips the buckling stage
  bool sistemi_sakla = false;         // keep the prepared system for later solves
  cozucu::Ayarlar cozucu_ayarlari{};  // the equation solvers' settings
};

// What the solution stage computed: every array of the result and the solver information.
struct Cozum {
  Noktalar u;          // n x 3, mm
  Gerilmeler gerilme;  // n x 6, MPa
  Vektor vm;           // n, MPa
  Maske gecerli;
  Maske sabit_dugum;
  Nokta3 toplam_yuk = Nokta3::Zero();
  Nokta3 tepki = Nokta3::Zero();
  double kutle_kg = 0.0;
  Vektor frekanslar;
  std::optional<Kipler> kipler;
  std::optional<Vektor> burkulma;
  std::optional<Kipler> burkulma_kipleri;
  CozumBilgisi bilgi;
  Sureler sureler;  // kurma_s, statik_s, [burkulma_s], [frekans_s]
  // The static solution's prepared system when asked for, factorisation alive: the caller
  // releases it with hazir->ters->birak() when done.
  std::shared_ptr<cozucu::HazirSistem> hazir;
};

// Solution stage: element matrices (the mass only when the frequencies or a gravity or inertia
// load need it), supports and loads, static solution, reaction, stresses, buckling and
// frequencies on the one factorisation, which is released before returning (also on error)
// unless ayar.sistemi_sakla hands it to the caller.
Cozum coz(const Model& model, const std::vector<sinir::Sabit>& sabitler, const std::vector<sinir::Yuk>& yukler,
          const CozumAyarlari& ayar, const Ilerleme& ilerleme = {});

// Runs one analysis. ilerleme receives one Turkish text per step on the calling thread; an
// empty callback writes each text as a line to standard output. Errors are thrown with one
// Turkish sentence; there is no partial result. A whole-assembly run (kati_no 0) bonds its
// solids (kmq/hesap/montaj.h). Weld seams of the fatigue settings refine the mesh along their
// toes (a seam that cannot be built: SinirHatasi); a fatigue or weld assessment that cannot be
// made becomes a warning (yorulma_hesapla).
Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme = {});

// The fatigue step of a finished static result: when its input carries fatigue settings, assesses
// the weld seams (a KaynakHatasi becomes the warning "Kaynak dikişi hesabı yapılamadı: ..."), then
// the base material outside the weld zone; a YorulmaHatasi leaves r.yorulma empty and, with uyar,
// adds "Yorulma hesabı yapılamadı: " + its message (the static result stays, the weld result is
// dropped). With uyar the fatigue, weld-error and weld warnings are appended in that order. With
// yakinsama and the settings' switch on, the hot spot is re-checked on a locally refined mesh
// (yakinsama_denetle); its errors end the analysis.
void yorulma_hesapla(Sonuc& r, const Ilerleme& ilerleme = {}, bool uyar = true, bool yakinsama = true);

// Hot-spot convergence check of a result with a fatigue deciding point: remeshes the solid that
// holds it around the hot spot with the first mesh's weld-toe sources kept, once more and finer
// when the hot spot missed the mark of yakinsama_engeli (cached beside the mesh cache as "<stem>_yakinsama_<12
// hex>.npz", else in a temporary folder "kmq_yakinsama_*" removed on every exit), solves again without eigenvalues and
// fatigue, assesses fatigue on the refined result and compares. The record's keys: yer, h0, h1, a0, a1, s0, s1, fark,
// eleman0, eleman1, sure_s, [kati], [uyari]. No record, and the sentence why, when the refined result has no assessed
// point to compare with or its mesh did not get finer at the hot spot.
struct YakinsamaDenetimi {
  std::optional<json::Nesne> kayit;
  std::string neden;  // without a record: why no comparison was made
};
YakinsamaDenetimi yakinsama_denetle(const Sonuc& r, const Ilerleme& ilerleme = {});
// The text whose SHA-1 names the refined mesh ("montaj|2|[12.5, -3.25, 0.0]|0.6|kmq-incelt-1|True|bolge-1";
// with weld seams "|dikis-ucu" follows).
std::string yakinsama_anahtari(const std::optional<int64_t>& kati, const Nokta3& p, double h1, bool incelt,
                               bool dikisli = false);
// Target local edge of the refined mesh: max(h0 / 2, kenar0 / 64).
double yakinsama_hedefi(double h0, double kenar0);
// Why a refined mesh gives no verdict, if it does not: its local edge ds1 at the hot spot made less
// than YAKINSAMA_ULASMA of the step from h0 towards the target h1 (or the target is no finer).
std::optional<std::string> yakinsama_engeli(double h0, double h1, double ds1);
// The one warning of a comparison, if any: the refined ratio above 1 while the coarse was not,
// else a relative change beyond YAKINSAMA_SINIRI (h1: the edge reached on the refined mesh).
std::optional<std::string> yakinsama_uyarisi(double a0, double a1, double fark, double h0, double h1);

// Warning sentences of a result, in the fixed order of the rules.
std::vector<std::string> uyarilar(const Sonuc& r);

}  // namespace kmq::hesap
