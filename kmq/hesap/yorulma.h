// Fatigue assessment of steel parts after the simplified FKM tables: settings, material groups,
// factors, load collective with damage sum, the run over an analysis result and the display values
// of its usage ratio. Its surface nodes and stresses inside the mesh are in yorulma_ic.h.
//
// Threading contract: the tables are constants; every function keeps no state between calls and
// may be called from several threads at once on different records. A Sonuc is filled on one thread
// and only read afterwards; its evidence builder is read-only and may be called from any thread.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "kmq/hesap/kaynak.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "kmq/temel/tipler.h"

namespace kmq::hesap {
struct Sonuc;
}  // namespace kmq::hesap
namespace kmq::kaynak {
struct Sonuc;
}  // namespace kmq::kaynak

namespace kmq::yorulma {

// ---------------------------------------------------------------- constants and tables
inline constexpr const char* KAYNAK =
    "FKM yöntemine dayalı yaklaşık hesap: yerel gerilme, kaynaksız, sabit genlik; FKM yönergesi "
    "6. baskısının sadeleştirilmiş tabloları (7. baskı katsayıları henüz işlenmedi)";
inline constexpr double N_D = 1000000.0;          // knee of the S-N curve, cycles
inline constexpr double K_EGIM = 5.0;             // slope exponent of the S-N curve
inline constexpr double N_EN_AZ = 10000.0;        // fewest total cycles the method is meant for
inline constexpr double RM_SINIRI = 1400.0;       // largest tensile strength accepted, MPa
inline constexpr int KOLLEKTIF_EN_COK = 50;       // largest number of blocks of a load collective
inline constexpr double RZ_EN_COK_UM = 1000.0;    // roughest surface taken; the roughness factor stays > 0
inline constexpr double YAKINSAMA_SINIRI = 0.05;  // relative change at the hot spot that warns

// Constants of one material group.
struct Grup {
  std::string ad;   // display name
  double fW = 0.0;  // sigma_W,zd = fW * Rm
  double aG = 0.0;  // support number: 10^-(aG + Rm/bG)
  double bG = 0.0;  // MPa
  double aM = 0.0;  // M_sigma = aM * 1e-3 * Rm + bM
  double bM = 0.0;
  double aR = 0.22;  // K_R = 1 - aR lg(Rz) lg(2 Rm / RmN)
  double RmN = 400.0;
  bool operator==(const Grup&) const = default;
};

// Key -> group, in display order.
inline const std::vector<std::pair<std::string, Grup>> GRUPLAR{
    {"celik", {"Çelik", 0.45, 0.5, 2700.0, 0.35, -0.1, 0.22, 400.0}},
    {"paslanmaz", {"Paslanmaz çelik", 0.4, 0.4, 2400.0, 0.35, -0.1, 0.22, 400.0}},
    {"sementasyon", {"Sementasyon çeliği", 0.4, 0.5, 2700.0, 0.35, -0.1, 0.22, 400.0}},
};
// nullptr for a key GRUPLAR lacks.
const Grup* grup_kaydi(std::string_view anahtar);

// Material numbers of case-hardening steels.
inline constexpr std::string_view SEMENTASYON[] = {"1.7139", "1.6523", "1.7147", "1.5919", "1.6587",
                                                   "1.7131", "1.1141", "1.0401", "1.5713"};

// Consequence key -> display name, in order.
inline const std::vector<std::pair<std::string, std::string>> HASAR_ADI{
    {"yuksek", "yüksek"}, {"orta", "orta"}, {"dusuk", "düşük"}};
// Safety factor j for (consequence key, regular inspection); absent for an unknown key.
std::optional<double> emniyet(std::string_view hasar, bool muayene);

// Surface-finish presets (name, Rz in µm).
inline const std::vector<std::pair<std::string, double>> YUZEYLER{{"Taşlanmış", 4.0},
                                                                  {"İnce işlenmiş", 10.0},
                                                                  {"İşlenmiş (tornalama, frezeleme)", 25.0},
                                                                  {"Kaba işlenmiş", 63.0},
                                                                  {"Haddelenmiş / dövülmüş kabuk", 200.0}};

// Damage-sum rule key -> description, in order.
inline const std::vector<std::pair<std::string, std::string>> MINER{
    {"haibach", "Haibach'ın değiştirilmiş Miner kuralı (dayanım sınırının altında eğim 2k − 1)"},
    {"temel", "temel Miner kuralı (her yerde eğim k; en güvenli yan)"}};
// nullptr for an unknown key.
const std::string* miner_metni(std::string_view anahtar);
// nullptr for an unknown key.
const std::string* hasar_adi(std::string_view anahtar);

// ---------------------------------------------------------------- records

// One load block: amplitude ratio p to the computed load's amplitude, n cycles.
using Blok = std::pair<double, double>;

// Settings of one fatigue assessment; every field has its default. The run validates them.
struct Ayar {
  double R = -1.0;                                          // lower load / upper load
  std::optional<double> N{};                                // required cycles; absent: unlimited life
  double Rz = 25.0;                                         // roughness depth, µm
  std::string hasar = "yuksek";                             // consequence: "yuksek", "orta", "dusuk"
  bool muayene = false;                                     // regular inspection
  std::optional<std::map<int64_t, std::string>> gruplar{};  // solid -> group key (empty: by material)
  bool yakinsama = true;                                    // convergence check at the hot spot
  std::optional<std::vector<Blok>> kollektif{};             // (amplitude ratio, cycles)
  std::string miner = "haibach";                            // damage-sum rule, a key of MINER
  double D_izin = 1.0;                                      // allowed damage sum
  std::optional<std::vector<kaynak::Dikis>> dikisler{};     // weld seams

  // Safety factor for (hasar, muayene); AnahtarHatasi for an unknown consequence key.
  double j() const;
  // Cycles of the collective when it has a block, else N (absent: unlimited).
  std::optional<double> toplam_cevrim() const;
};

// Every intermediate value of one surface node.
struct Nokta {
  int64_t dugum = 0;
  Nokta3 yer = Nokta3::Zero();  // mm
  int64_t kati = 1;
  std::string malzeme{};
  std::string grup{};
  double Rm = 0.0;  // MPa
  double s1 = 0.0;  // sigma_1 at the upper load, MPa
  double sa = 0.0;  // amplitude, MPa
  double sm = 0.0;  // mean stress, MPa
  double G = 0.0;   // relative stress gradient, 1/mm
  double ds = 0.0;  // step into the solid (local edge), mm
  double n = 1.0;   // support number
  double KR = 1.0;
  double KWK = 1.0;
  double sWK = 0.0;  // MPa
  double M = 0.0;
  double KAK = 1.0;
  double KBK = 1.0;  // sBK / (KAK sWK)
  double sBK = 0.0;  // MPa
  double j = 1.0;
  double a = 0.0;             // usage ratio
  std::optional<double> D{};  // damage sum; absent at constant amplitude
  bool operator==(const Nokta&) const = default;
};

// Result of one run.
struct Sonuc {
  std::shared_ptr<const Ayar> ayar;  // the analysis input's own settings record
  Vektor kullanim;                   // usage per mesh node; NaN where not computed
  std::optional<Nokta> en_buyuk{};
  std::optional<Nokta> en_buyuk_disi{};
  std::vector<std::string> uyarilar{};
  std::map<int64_t, std::optional<std::string>> gruplar{};  // solid -> group key (absent: out of scope)
  std::optional<json::Nesne> yakinsama{};                   // convergence record of the hot spot
  std::shared_ptr<const kaynak::Sonuc> kaynak{};            // weld-seam result
  std::function<Nokta(int64_t)> kanit_kurucu{};             // evidence builder of the run (_nokta)

  // A new evidence record of a computed node. std::logic_error without a builder;
  // AnahtarHatasi for a node that was not computed.
  Nokta nokta(int64_t dugum) const;
  // The deciding usage ratio: en_buyuk_disi (else en_buyuk), raised to the refined-mesh value
  // "a1" of the convergence record when that is larger; NaN without evidence.
  double karar() const;
};

// ---------------------------------------------------------------- material group
struct GrupSecimi {
  std::optional<std::string> grup;   // key of GRUPLAR within the method's scope
  std::optional<std::string> neden;  // why the material is outside it
};
GrupSecimi grup_bul(std::string_view ad, double Rm);

// ---------------------------------------------------------------- factors
double destek_sayisi(double G, double Rm, const Grup& g);
double puruzluluk(double Rz, double Rm, const Grup& g);
double ortalama_katsayisi(double sa, double sm, double M);
double omur_katsayisi(std::optional<double> N);

// ---------------------------------------------------------------- load collective
struct KollektifSonucu {
  Vektor a;  // usage on the stress scale (0 where x is not above 0)
  Vektor D;  // damage sum of the unscaled load
};
// Basic ("temel") or Haibach's (every other name) rule; nodes are independent.
KollektifSonucu kollektif_kullanimi(const Vektor& x, const std::vector<Blok>& bloklar,
                                    std::string_view miner = "haibach", double D_izin = 1.0, double Nd = N_D,
                                    double k = K_EGIM);
// "1 × 2; 0,5 × 1.000.000".
std::string kollektif_metni(const std::vector<Blok>& bloklar);

// ---------------------------------------------------------------- run and display
// The fatigue proof at every surface node of a static result. haric: nodes left out of the
// outside maximum besides supports (and bonds), one flag per mesh node. YorulmaHatasi for wrong
// settings and when no solid is within the method's scope; in an assembly the solids out of
// scope are named in a warning and their nodes keep NaN.
Sonuc hesapla(const hesap::Sonuc& r, std::shared_ptr<const Ayar> ayar, const Maske* haric = nullptr);

// Usage at every mesh node for colour maps: 0 where not computed, mid-edge nodes the mean of
// their corners.
Vektor gosterim_degeri(const Vektor& kullanim, const Tet10& tet10);
Vektor gosterim_degeri(const hesap::Sonuc& r);

}  // namespace kmq::yorulma
