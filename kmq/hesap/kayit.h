// Records of one structural analysis (input Girdi, result Sonuc with its derived values, the
// solver information) and the module constants. The fatigue and weld modules, the reports, the
// window and the command line read these records, so they live below the driver and include no
// CAD-kernel or solver header (the solvers' settings are a plain value of their own).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/tipler.h"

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
  double vm_max = 0.0;        // 0 when no node of the solid is valid
  double vm_disi = 0.0;       // NaN when no node is outside supports and bonds
  double emniyet_akma = 0.0;  // +inf when vm_max is not positive
  double emniyet_kopma = 0.0;
  double emniyet_akma_disi = 0.0;  // +inf when vm_disi is not positive or NaN
  double u_max = 0.0;
};

// The two values of an assembly result that are computed once and kept: the bond strip and the
// per-solid summaries. Filled by the first reader on any thread; a copied result starts afresh.
// Held by Sonuc; not for other callers.
class MontajOnbellegi {
 public:
  MontajOnbellegi() : d_(std::make_unique<Durum>()) {}
  MontajOnbellegi(const MontajOnbellegi&) : d_(std::make_unique<Durum>()) {}
  MontajOnbellegi& operator=(const MontajOnbellegi&) {
    d_ = std::make_unique<Durum>();
    return *this;
  }
  template <class F>
  const Maske& serit(F&& hesapla) const {
    std::call_once(d_->serit_bayragi, [&] { d_->serit = hesapla(); });
    return d_->serit;
  }
  template <class F>
  const std::vector<KatiOzeti>& ozetler(F&& hesapla) const {
    std::call_once(d_->ozet_bayragi, [&] { d_->ozetler = hesapla(); });
    return d_->ozetler;
  }

 private:
  struct Durum {
    std::once_flag serit_bayragi, ozet_bayragi;
    Maske serit;
    std::vector<KatiOzeti> ozetler;
  };
  std::unique_ptr<Durum> d_;
};

// ---------------------------------------------------------------- constants
inline constexpr const char* UYARI_YARDIMCI =
    "Bu hesap tasarıma yardımcıdır; yönetmelik / standart kanıtının ve uzman denetiminin "
    "yerini tutmaz. Malzeme değerleri EN standartlarının tipik değerleridir; kritik hesapta "
    "malzeme sertifikasından doğrulanmalıdır.";
inline constexpr double YUZ_ALAN_SINIRI = 0.02;  // tolerated relative area difference of a face
inline constexpr double BAG_ALAN_SINIRI = 0.2;   // share of the touching area a bond may lack
inline constexpr double BURKULMA_SINIRI = 3.0;   // buckling factor below which a caution is given
inline constexpr double TEKILLIK_ORANI = 1.3;    // peak / outside peak above which a support is singular

inline constexpr double HACIM_SINIRI = 0.01;   // relative mesh volume difference above which a caution is given
inline constexpr double EMNIYET_SINIRI = 1.5;  // yield safety below which a caution is given
inline constexpr double DENGE_SINIRI = 1e-06;  // equilibrium ratio above which a caution is given

// ---------------------------------------------------------------- number texts (kmq/metin)
using metin::bin_ayrac;
using metin::inceltme_metni;
using metin::sayi;
using metin::yuzde;

// ---------------------------------------------------------------- records

// Mode shapes: 3n x m, row 3*node + direction, one column per mode (the n x 3 x m array
// of the original in row-major order).
using Kipler = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
// A place (x, y, z) in mm.
using Yer = Nokta3;

// Input of one structural analysis. The first four fields are required.
struct Girdi {
  std::string dosya{};                                         // STEP file
  std::string malzeme{};                                       // material name (main material)
  std::vector<sinir::Sabit> sabitler{};                        // fixed supports
  std::vector<sinir::Yuk> yukler{};                            // loads
  int64_t kati_no = 1;                                         // solid from 1; 0 = whole assembly
  std::optional<double> kenar{};                               // target edge (mm); absent: the mesher's choice
  int64_t frekans_adedi = 6;                                   // 0 skips the frequency stage
  double aci = 0.1;                                            // angular deflection of the triangulation (rad)
  std::optional<std::string> ag_dosyasi{};                     // mesh cache file; absent: none
  std::optional<std::map<int64_t, std::string>> malzemeler{};  // per-solid materials (assembly)
  int64_t burkulma_adedi = 0;                                  // 0 skips the buckling stage
  bool incelt = true;                                          // local refinement at small concave radii
  std::shared_ptr<const ::kmq::yorulma::Ayar> yorulma{};       // fatigue settings; null: none
  // The equation solvers' settings: the program's (cozucu::ortam_ayarlari) as it started.
  cozucu::Ayarlar cozucu_ayarlari{};

  bool montaj() const { return kati_no == 0; }
};

// Information of the static solution (and of the eigen stages that reused it).
struct CozumBilgisi {
  int64_t serbest_sd = 0;                    // free degrees of freedom
  std::optional<std::string> notu;           // "not": why PARDISO was not used
  std::string yontem;                        // back end
  std::optional<int64_t> bellek_MB;          // PARDISO factor memory
  double kurma_s = 0.0;                      // set-up or factorisation time
  double cozum_s = 0.0;                      // static solve time
  int64_t yineleme = 0;                      // CG iterations (0 with a direct back end)
  double goreli_artik = 0.0;                 // relative residual of the static solution
  std::optional<int64_t> burkulma_ic_cozum;  // inner solves of the buckling stage
  std::optional<int64_t> frekans_ic_cozum;   // inner solves of the frequency stage

  // Key order: serbest_sd, [not], yontem, [bellek_MB], kurma_s, cozum_s, yineleme,
  // goreli_artik, [burkulma_ic_cozum], [frekans_ic_cozum]; absent values are left out.
  json::Nesne sozluk() const;
  bool operator==(const CozumBilgisi&) const = default;
};

// The timings map as JSON in its order; a marker ("ag_dosyasi") is written as true.
json::Nesne sozluk(const Sureler& s);

// Result of one structural analysis. n nodes, m modes. Every derived value is computed from the
// fields each time it is read, so a changed field is seen at once; an assembly result keeps two
// values from their first read on (the bond strip of mesnet_disi_maskesi and kati_ozetleri), whose fields
// (ag, montaj, vm, gecerli, sabit_dugum, u) must be final by then.
struct Sonuc {
  Girdi girdi{};
  std::optional<::kmq::ag::Kati> kati{};  // absent in an assembly run
  ::kmq::malzeme::Malzeme malzeme{};
  ::kmq::ag::Ag ag{};
  Noktalar u{};                        // n x 3, mm
  Gerilmeler gerilme{};                // n x 6, MPa
  Vektor vm{};                         // n, MPa
  Maske gecerli{};                     // n: node carries a stress value
  Maske sabit_dugum{};                 // n: node held by a support
  Nokta3 toplam_yuk = Nokta3::Zero();  // N
  Nokta3 tepki = Nokta3::Zero();       // N
  double kutle_kg = 0.0;
  Vektor frekanslar{};  // Hz, ascending
  Sureler sureler{};
  CozumBilgisi cozum{};
  std::vector<std::string> uyarilar{};
  std::optional<Kipler> kipler{};
  std::shared_ptr<::kmq::montaj::Bilgi> montaj{};  // null for a single solid
  std::optional<Vektor> burkulma{};
  std::optional<Kipler> burkulma_kipleri{};
  std::shared_ptr<::kmq::yorulma::Sonuc> yorulma{};

  // ---- derived values
  bool burkulma_once_akma() const;
  // Valid nodes outside the supports (in an assembly also outside the bond strip); a new mask. (_disi)
  Maske mesnet_disi_maskesi() const;
  std::string ayrilan_ad() const;
  std::string yuz_metni(const std::vector<int64_t>& yuzler) const;
  double vm_max() const;
  int64_t vm_max_dugum() const;
  Yer vm_max_yer() const;
  double vm_max_mesnet_disi() const;  // NaN when no node is outside
  std::optional<int64_t> vm_max_mesnet_disi_dugum() const;
  std::optional<Yer> vm_max_mesnet_disi_yer() const;
  bool tekil_mesnet() const;
  double u_max() const;
  int64_t u_max_dugum() const;
  Yer u_max_yer() const;
  double emniyet_akma() const;  // +inf when vm_max is not positive
  double emniyet_kopma() const;
  double emniyet_akma_disi() const;
  // One summary per solid of an assembly, in solid order (the same list on every call); empty
  // for a single solid.
  const std::vector<KatiOzeti>& kati_ozetleri() const;
  double denge_farki() const;

  MontajOnbellegi montaj_onbellegi{};
};

}  // namespace kmq::hesap
