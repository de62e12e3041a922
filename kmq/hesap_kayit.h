// Records of one structural analysis (input Girdi, result Sonuc with its derived values),
// the module constants and the number texts used by every report and message.
// The fatigue and weld modules read these records, so they live below the driver.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag.h"
#include "kmq/cozucu.h"
#include "kmq/malzeme.h"
#include "kmq/sinir.h"
#include "kmq/tipler.h"

namespace kmq::yorulma {
struct Ayar;
struct Sonuc;
}  // namespace kmq::yorulma
namespace kmq::montaj {
struct Bilgi;
}  // namespace kmq::montaj

namespace kmq::hesap {

// Summary of one solid of an assembly result.
struct KatiOzeti {
  int64_t no = 0;
  ::kmq::malzeme::Malzeme malzeme{};
  int64_t eleman = 0;
  double kutle_kg = 0.0;
  double vm_max = 0.0;             // 0 when no node of the solid is valid
  double vm_disi = 0.0;            // NaN when no node is outside supports and bonds
  double emniyet_akma = 0.0;       // +inf when vm_max is not positive
  double emniyet_kopma = 0.0;
  double emniyet_akma_disi = 0.0;  // +inf when vm_disi is not positive or NaN
  double u_max = 0.0;
};

// ---------------------------------------------------------------- constants
inline constexpr const char* UYARI_YARDIMCI =
    "Bu hesap tasarıma yardımcıdır; yönetmelik / standart kanıtının ve uzman denetiminin "
    "yerini tutmaz. Malzeme değerleri EN standartlarının tipik değerleridir; kritik hesapta "
    "malzeme sertifikasından doğrulanmalıdır.";
inline constexpr double YUZ_ALAN_SINIRI = 0.02;   // tolerated relative area difference of a face
inline constexpr double BAG_ALAN_SINIRI = 0.2;    // share of the touching area a bond may lack
inline constexpr double BURKULMA_SINIRI = 3.0;    // buckling factor below which a caution is given
inline constexpr double TEKILLIK_ORANI = 1.3;     // peak / outside peak above which a support is singular

// ---------------------------------------------------------------- number texts
// A count rounded half to even, '.' between thousands ("12.345", "-1.000").
// Throws std::invalid_argument for a value that is not finite.
std::string bin_ayrac(double n);
// Fixed decimals, decimal comma, no thousands separator, ASCII '-' when negative;
// "—" for a value that is not finite.
std::string sayi(double x, int basamak = 2);
// Signed percentage of a ratio: "+%0,5", "−%2,3" (U+2212 minus sign), "+%—" for NaN.
std::string yuzde(double x, int basamak = 1);
// Local-refinement summary: "yerel inceltme yok" or "3 yüzde yerel inceltme, en ince 0,38 mm".
std::string inceltme_metni(const ag::YuzHedefleri* inceltme);
std::string inceltme_metni(const ag::YuzHedefleri& inceltme);

// ---------------------------------------------------------------- records

// Mode shapes: 3n x m, row 3*node + direction, one column per mode (the n x 3 x m array
// of the original in row-major order).
using Kipler = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
// A place (x, y, z) in mm.
using Yer = Nokta3;

// Input of one structural analysis. The first four fields are required.
struct Girdi {
  std::string dosya{};                          // STEP file
  std::string malzeme{};                        // material name (main material)
  std::vector<sinir::Sabit> sabitler{};         // fixed supports
  std::vector<sinir::Yuk> yukler{};             // loads
  int64_t kati_no = 1;                          // solid from 1; 0 = whole assembly
  std::optional<double> kenar{};                // target edge (mm); absent: the mesher's choice
  int64_t frekans_adedi = 6;                    // 0 skips the frequency stage
  double aci = 0.1;                             // angular deflection of the triangulation (rad)
  std::optional<std::string> ag_dosyasi{};      // mesh cache file; absent: none
  std::optional<std::map<int64_t, std::string>> malzemeler{}; // per-solid materials (assembly)
  int64_t burkulma_adedi = 0;                   // 0 skips the buckling stage
  bool incelt = true;                           // local refinement at small concave radii
  std::shared_ptr<const ::kmq::yorulma::Ayar> yorulma{}; // fatigue settings; null: none

  bool montaj() const { return kati_no == 0; }
};

namespace ic {
// Derived values of a result, computed once from its final fields.
struct Turetilmis {
  double vm_max = 0.0;
  int64_t vm_max_dugum = 0;
  double u_max = 0.0;
  int64_t u_max_dugum = 0;
  double denge_farki = 0.0;
  // Outside the excluded zone: supports, and in an assembly the bonds with a strip one element wide.
  Maske disi;
  double vm_max_disi = 0.0;
  std::optional<int64_t> vm_max_disi_dugum;
  std::vector<KatiOzeti> kati_ozetleri;   // assembly only, solid order
};

// Filled once, by the first reader on any thread; a copied result computes its own.
class Onbellek {
 public:
  Onbellek() : d_(std::make_unique<Durum>()) {}
  Onbellek(const Onbellek&) : d_(std::make_unique<Durum>()) {}
  Onbellek& operator=(const Onbellek&) {
    d_ = std::make_unique<Durum>();
    return *this;
  }
  template <class F>
  const Turetilmis& al(F&& hesapla) const {
    std::call_once(d_->bayrak, [&] { d_->deger = hesapla(); });
    return d_->deger;
  }

 private:
  struct Durum {
    std::once_flag bayrak;
    Turetilmis deger;
  };
  std::unique_ptr<Durum> d_;
};
}  // namespace ic

// Result of one structural analysis. n nodes, m modes. The derived values are computed from
// the fields at their first read (once, thread-safe) and kept: the fields they read (ag, u,
// vm, gecerli, sabit_dugum, toplam_yuk, tepki, malzeme, montaj, burkulma) must be final by then.
struct Sonuc {
  Girdi girdi{};
  std::optional<::kmq::ag::Kati> kati{};        // absent in an assembly run
  ::kmq::malzeme::Malzeme malzeme{};
  ::kmq::ag::Ag ag{};
  Noktalar u{};                                 // n x 3, mm
  Gerilmeler gerilme{};                         // n x 6, MPa
  Vektor vm{};                                  // n, MPa
  Maske gecerli{};                              // n: node carries a stress value
  Maske sabit_dugum{};                          // n: node held by a support
  Nokta3 toplam_yuk = Nokta3::Zero();           // N
  Nokta3 tepki = Nokta3::Zero();                // N
  double kutle_kg = 0.0;
  Vektor frekanslar{};                          // Hz, ascending
  Sureler sureler{};
  ::kmq::cozucu::Kayit cozum{};
  std::vector<std::string> uyarilar{};
  std::optional<Kipler> kipler{};
  std::shared_ptr<::kmq::montaj::Bilgi> montaj{}; // null for a single solid
  std::optional<Vektor> burkulma{};
  std::optional<Kipler> burkulma_kipleri{};
  std::shared_ptr<::kmq::yorulma::Sonuc> yorulma{};

  // ---- derived values
  bool burkulma_once_akma() const;
  // Valid nodes outside the supports (in an assembly also outside the bond strip); a new mask.
  Maske _disi() const;
  std::string ayrilan_ad() const;
  std::string yuz_metni(const std::vector<int64_t>& yuzler) const;
  double vm_max() const;
  int64_t vm_max_dugum() const;
  Yer vm_max_yer() const;
  double vm_max_mesnet_disi() const;                   // NaN when no node is outside
  std::optional<int64_t> vm_max_mesnet_disi_dugum() const;
  std::optional<Yer> vm_max_mesnet_disi_yer() const;
  bool tekil_mesnet() const;
  double u_max() const;
  int64_t u_max_dugum() const;
  Yer u_max_yer() const;
  double emniyet_akma() const;                         // +inf when vm_max is not positive
  double emniyet_kopma() const;
  double emniyet_akma_disi() const;
  // One summary per solid of an assembly (computed once, the same list on every call); empty
  // for a single solid.
  const std::vector<KatiOzeti>& kati_ozetleri() const;
  double denge_farki() const;

  ic::Onbellek _onbellek{};

 private:
  const ic::Turetilmis& turetilmis() const;
};

}  // namespace kmq::hesap
