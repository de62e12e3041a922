// Weld seam fatigue after the IIW hot-spot method: seam and toe records, the S-N curve, the toe
// found from two CAD faces, the refined strip along the toe, the hot-spot reading and the
// assessment of a solved analysis. No CAD-kernel header: the records are read by the reports,
// the summary and the command line.
//
// Threading contract: every function keeps no state between calls and may run on any thread;
// the CAD functions build their own classifiers and intersectors per call.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/temel/tipler.h"

namespace kmq::ag {
struct Kati;
struct Kaynak;
}  // namespace kmq::ag
namespace kmq::hesap {
struct Sonuc;
}  // namespace kmq::hesap
namespace kmq::yorulma {
struct Ayar;
}  // namespace kmq::yorulma

namespace kmq::kaynak {

// ---------------------------------------------------------------- constants
inline constexpr double N_C = 2000000.0;             // reference cycles of a FAT class
inline constexpr double M_EGIM = 3.0;                // slope of the S-N curve (and of the collective)
inline constexpr double N_DIZ = 10000000.0;          // knee: constant resistance beyond it
inline constexpr double OKUMA[2] = {0.4, 1.0};       // reading distances from the toe, x t
inline constexpr double KATSAYI[2] = {1.67, -0.67};  // extrapolation weights to the toe
inline constexpr double INCELTME_ORANI = 0.1;        // target edge in the weld strip, x t
inline constexpr double SERIT = 1.2;                 // strip width from the toe, x t
inline constexpr double UC_PAYI = 0.01;              // pull of the ends of a toe edge inwards, mm
inline constexpr double GERI_ADIM[7] = {0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};  // x target edge
inline constexpr double ASAL_ACI = 60.0;    // widest angle of a principal direction to dik, deg
inline constexpr double ASAL_PAYI = 0.001;  // margin a principal stress must exceed by

struct FatSinifi {
  double FAT;
  const char* etiket;
  const char* aciklama;
};
inline constexpr FatSinifi FAT_SINIFLARI[] = {
    {100.0, "FAT 100 (yük taşımayan)", "yük taşımayan dikiş ucu (iç köşe ya da alın dikişi)"},
    {90.0, "FAT 90 (yük taşıyan)", "yük taşıyan iç köşe dikişinin ucu"},
};

inline constexpr const char* KAYNAK =
    "IIW sıcak nokta (yapısal gerilme) yöntemine dayalı yaklaşık hesap: levha yüzünde dikiş ucuna dik "
    "gerilme, 0,4 t ve 1,0 t'den doğrusal ekstrapolasyon (\"a\" türü sıcak nokta, ince ağ); FAT sınıfı "
    "kullanıcının seçimi";

// ---------------------------------------------------------------- records

// One fillet weld seam given by two faces; the weld toe is their common edge.
struct Dikis {
  int64_t dikis_yuz = 0;      // outer face of the fillet weld
  int64_t levha_yuz = 0;      // plate face holding the toe
  std::optional<double> t{};  // plate thickness, mm; absent: measured in the CAD model
  double FAT = 100.0;         // FAT class, MPa
  std::string ad{};           // user's label; empty: a generated one
  bool operator==(const Dikis&) const = default;
};

// Weld toe geometry read from the CAD model; one row per toe sample.
struct Uc {
  Noktalar noktalar;              // points on the toe, mm
  Noktalar teget;                 // unit tangent of the toe
  Noktalar dik;                   // unit, in the plate face, away from the weld
  Noktalar normal;                // outward unit normal of the plate face
  double t = 0.0;                 // thickness in use, mm
  std::optional<double> t_cad{};  // thickness measured in the CAD model
  double uzunluk = 0.0;           // toe length, mm
};

// Result of one seam; the arrays hold one value per toe point.
struct DikisSonuc {
  Dikis dikis;
  Uc uc;
  Vektor s_hs;                          // signed hot-spot stress, MPa; NaN where unreadable
  Vektor s04;                           // stress across the toe at 0.4 t, MPa
  Vektor s10;                           // the same at 1.0 t
  Vektor ds;                            // hot-spot stress range, MPa
  Vektor a;                             // usage ratio
  std::optional<Vektor> D{};            // damage sum per point (load collective only)
  double dsR = 0.0;                     // resistance used, MPa
  double j = 1.0;                       // safety factor
  std::optional<Maske> asal{};          // an in-plane principal stress replaced the perpendicular one
  std::optional<double> yerel_kenar{};  // mean element edge at the reading points, mm

  // Index of the largest usage (NaN skipped, +inf largest, first of equals); absent when no
  // element of a is finite.
  std::optional<int64_t> en_buyuk() const;
};

// Result of the whole weld check.
struct Sonuc {
  std::vector<DikisSonuc> dikisler{};
  std::vector<std::string> uyarilar{};
  // Largest deciding usage over the seams with a readable point; NaN without one.
  double karar() const;
};

// ---------------------------------------------------------------- S-N curve and labels
// Delta sigma_R = FAT (N_C / N)^(1/3), N absent or beyond N_DIZ taken as N_DIZ.
double dayanim(double FAT, std::optional<double> N);
// "yüz 7 / 9"; in an assembly "katı 4 yüz 2 / katı 1 yüz 5" (KaynakHatasi for a face number
// outside the assembly).
std::string dikis_adi(const Dikis& d, const std::vector<ag::Kati>* katilar = nullptr);
// Weld text of the mesh-cache key ("|kaynak-1|7:9:10;12:3:0|0.1|1.2"); empty without seams.
std::string ag_anahtari(const std::vector<Dikis>* dikisler);

// ---------------------------------------------------------------- toe geometry (CAD)
// The weld toe of a seam: the common edge of the seam face and the plate face (in an assembly
// between two solids, the seam-face edges lying on the plate face), sampled at adim (absent: t/2).
// KaynakHatasi for every refusal, each with its Turkish sentence.
Uc dikis_ucu(const ag::Kati* kati, const Dikis& d, std::optional<double> adim = std::nullopt,
             const std::vector<ag::Kati>* katilar = nullptr);

// ---------------------------------------------------------------- strip, key, zone
// Point sources of the refined strip along every toe (13 rows from the toe to 1.2 t, spaced
// 0.1 t); absent without seams. KaynakHatasi of the toe search passes through.
std::optional<ag::Kaynak> inceltme_kaynagi(const ag::Kati* kati, const std::vector<Dikis>& dikisler,
                                           const std::vector<ag::Kati>* katilar = nullptr);
// Nodes within t of a toe sample of any seam.
Maske bolge(const hesap::Sonuc& r, const Sonuc& ks);

// The mesh and stresses in which a seam is read: the result's own, or the plate solid's block
// of an assembly (its own connectivity, the bonded solution's coordinates and stresses).
class LevhaGorunumu {
 public:
  LevhaGorunumu(const Noktalar& dugum, const Tet10& tet10, const Gerilmeler& gerilme)
      : dugum_(&dugum), tet10_(&tet10), gerilme_(&gerilme) {}
  LevhaGorunumu(std::shared_ptr<const Noktalar> dugum, const Tet10& tet10, std::shared_ptr<const Gerilmeler> gerilme)
      : dugum_(dugum.get()), tet10_(&tet10), gerilme_(gerilme.get()), d_(std::move(dugum)), g_(std::move(gerilme)) {}
  const Noktalar& dugum() const { return *dugum_; }
  const Tet10& tet10() const { return *tet10_; }
  const Gerilmeler& gerilme() const { return *gerilme_; }

 private:
  const Noktalar* dugum_;
  const Tet10* tet10_;
  const Gerilmeler* gerilme_;
  std::shared_ptr<const Noktalar> d_;  // owned blocks of an assembly view
  std::shared_ptr<const Gerilmeler> g_;
};
// The view refers to r's arrays; r must outlive it.
LevhaGorunumu levha_gorunumu(const hesap::Sonuc& r, const Dikis& d);

// ---------------------------------------------------------------- hot-spot reading
struct SicakNokta {
  Vektor s_hs, s04, s10;
  Maske asal;
};
// Hot-spot stress along the toe from the readings at 0.4 t and 1.0 t.
SicakNokta sicak_nokta(const LevhaGorunumu& r, const Uc& uc);

// ---------------------------------------------------------------- assessment
// Every seam of ayar.dikisler on the solved result r, in order. KaynakHatasi for a bad seam
// (the first one ends the check).
Sonuc hesapla(const hesap::Sonuc& r, const yorulma::Ayar& ayar);

}  // namespace kmq::kaynak
