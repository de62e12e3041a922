// Motion input records, their tables and one-line descriptions, motor motion laws, the analysis
// duration and the cam law.
// Everything here is pure: records are plain values, laws keep only their constants, and any
// function may be called from several threads at once.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/temel/hatalar.h"

namespace kmq::hareket {

using Ucluk = std::array<double, 3>;
// (coordinate, rate, acceleration) of a law at one instant.
using Uclu = std::array<double, 3>;
// Motor law: time (s) -> (q, q', q'') in rad or mm.
using HareketYasasi = std::function<Uclu(double)>;
// Cam law: cam angle (rad) -> (s, ds/dθ, d²s/dθ²) in mm.
using KamYasasi = std::function<Uclu(double)>;

// ---------------------------------------------------------------- tables (rows in this order)
struct Ad {
  std::string_view anahtar;
  std::string_view ad;
};
inline constexpr std::array<Ad, 6> MAFSAL_ADLARI{{{"sabit", "sabit"},
                                                  {"doner", "döner"},
                                                  {"kayar", "kayar"},
                                                  {"silindirik", "silindirik"},
                                                  {"kuresel", "küresel"},
                                                  {"eksende_nokta", "eksende nokta"}}};
struct Satir {
  std::string_view anahtar;
  int sayi;
};
inline constexpr std::array<Satir, 6> MAFSAL_SATIRI{
    {{"sabit", 6}, {"doner", 5}, {"kayar", 5}, {"silindirik", 4}, {"kuresel", 3}, {"eksende_nokta", 2}}};
inline constexpr std::array<Ad, 3> YASA_ADLARI{
    {{"sabit_hiz", "sabit hız"}, {"sikloid", "sikloid (yumuşak başla-dur)"}, {"yamuk", "yamuk hız profili"}}};
inline constexpr std::array<Ad, 4> BAG_ADLARI{
    {{"disli", "dişli"}, {"kayis", "kayış / kasnak"}, {"kremayer", "kremayer-pinyon"}, {"kam", "kam"}}};
inline constexpr std::array<std::string_view, 6> BILESENLER{"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
inline constexpr std::array<std::string_view, 4> MOTORLU{"doner", "kayar", "silindirik", "eksende_nokta"};
inline constexpr std::array<std::string_view, 2> DIS_KUVVETLI{"disli", "kremayer"};
// Looser joint types, tried in this order.
struct Gevset {
  std::string_view anahtar;
  std::array<std::string_view, 2> turler;
  int sayi;
};
inline constexpr std::array<Gevset, 6> GEVSET{{{"doner", {"kuresel", "silindirik"}, 2},
                                               {"silindirik", {"eksende_nokta", ""}, 1},
                                               {"kuresel", {"eksende_nokta", ""}, 1},
                                               {"sabit", {"", ""}, 0},
                                               {"kayar", {"", ""}, 0},
                                               {"eksende_nokta", {"", ""}, 0}}};

inline constexpr double BASINC_ACISI = 20.0;                            // degrees
inline constexpr std::pair<double, double> BASINC_ARALIGI{10.0, 35.0};  // degrees, inclusive
inline constexpr double KONUM_TOL = 1e-9;                               // largest accepted constraint residual
inline constexpr double OLU_NOKTA = 1e-7;                               // dead point: smallest / largest singular value
inline constexpr double MONTAJ_TOL = 0.01;                              // mm a body may move at the first position
inline constexpr double SURTUNME_HIZ = 1e-9;                            // mm/s or rad/s without friction force
inline constexpr double DONME_ADIMI = 0.05;       // rad a body may turn in one free-motion sub-step
inline constexpr int64_t ALT_ADIM_EN_COK = 1000;  // free-motion sub-steps per sample at most
inline constexpr double ENERJI_TOL = 1e-3;        // energy balance, relative to its scale
inline constexpr int64_t EN_AZ_ADIM = 2;          // time steps of a run
inline constexpr int64_t EN_COK_ADIM = 1'000'000'000;
inline constexpr std::pair<double, double> SURE_ARALIGI{1e-6, 1e6};  // s, analysis duration
// Physical ranges of the model's numbers (magnitudes); beyond them the results overflow.
inline constexpr double EN_BUYUK_KONUM_MM = 1e9;        // points, radii, lengths: the largest STEP coordinate
inline constexpr double EN_BUYUK_KUVVET_N = 1e9;        // external forces
inline constexpr double EN_BUYUK_MOMENT_NMM = 1e12;     // external moments
inline constexpr double EN_BUYUK_YERCEKIMI_MMS2 = 1e7;  // about 1000 g
inline constexpr double EN_BUYUK_YAY = 1e9;             // spring stiffness N/mm, damping N·s/mm
inline constexpr double EN_BUYUK_SONUM = 1e12;          // joint damping N·s/mm or N·mm·s/rad
inline constexpr double EN_BUYUK_MU = 2.0;              // friction coefficients
inline constexpr double EN_BUYUK_ORAN = 1e6;            // gear and belt ratios
inline constexpr double EN_BUYUK_MOTOR = 1e9;           // motor values: rpm, mm/s, degrees, mm

// Display name of a key; nullopt for an unknown key.
std::optional<std::string_view> ad_bul(std::string_view anahtar, const Ad* bas, const Ad* son);
template <size_t N>
std::optional<std::string_view> ad_bul(const std::array<Ad, N>& tablo, std::string_view anahtar) {
  return ad_bul(anahtar, tablo.data(), tablo.data() + N);
}
// Rows of a joint type (0 for an unknown key).
int mafsal_satiri(std::string_view tur);

// ---------------------------------------------------------------- number texts
// |x| < 100000: %g with b significant digits, decimal comma; otherwise the whole number
// (half to even), "nan", "inf", "-inf". (_sayi)
std::string virgullu_sayi(double x, int b = 3);
// "(a; b; c)", each component by virgullu_sayi with b digits. (_vektor)
std::string virgullu_vektor(const std::vector<double>& v, int b = 4);
std::string virgullu_vektor(const Ucluk& v, int b = 4);

// ---------------------------------------------------------------- records
using YuzCifti = std::pair<int64_t, int64_t>;  // (solid number, face number)

struct Mafsal {
  std::string tur;
  int64_t kati_i = 0;
  int64_t kati_j = 0;
  Ucluk nokta{};
  Ucluk eksen{0.0, 0.0, 1.0};
  std::vector<YuzCifti> yuzler;
  std::string ad;
  double mu = 0.0;
  std::optional<double> yaricap;
  double sonum = 0.0;
  std::optional<double> mu_durgun;

  std::string aciklama() const;
  bool operator==(const Mafsal&) const = default;
};

struct Yay {
  int64_t kati_i = 0;
  Ucluk nokta_i{};
  int64_t kati_j = 0;
  Ucluk nokta_j{};
  double k = 0.0;
  double c = 0.0;
  std::optional<double> L0{};

  std::string aciklama() const;
  bool operator==(const Yay&) const = default;
};

struct Bag {
  std::string tur;
  int64_t mafsal_a = 0;
  int64_t mafsal_b = 0;
  double oran = 1.0;
  std::optional<std::array<double, 4>> kam;  // stroke mm, rise, dwell, return degrees
  double basinc = BASINC_ACISI;
  std::optional<int64_t> tasiyici;

  std::string aciklama() const;
  bool operator==(const Bag&) const = default;
};

struct Motor {
  int64_t mafsal = 0;
  std::string yasa;
  double deger = 0.0;
  std::optional<double> sure;
  double ivme_payi = 0.25;
  std::optional<bool> dogrusal;
  std::string tanitma;

  // True when the motor turns the joint of type mafsal_turu.
  bool donme_mi(std::string_view mafsal_turu) const;
  // HareketHatasi: unknown law, missing stroke time, acceleration share outside (0, 0.5].
  HareketYasasi fonksiyon(bool donme) const;
  std::string aciklama(bool donme) const;
  bool operator==(const Motor&) const = default;
};

struct DisYuk {
  int64_t kati = 0;
  Ucluk F{};
  Ucluk M{};
  std::optional<Ucluk> nokta;

  std::string aciklama() const;
  bool operator==(const DisYuk&) const = default;
};

struct Girdi {
  std::string dosya;
  std::string malzeme;
  std::vector<Mafsal> mafsallar;
  std::vector<Motor> motorlar;
  std::vector<int64_t> zemin;
  std::optional<double> sure;
  int64_t adim = 360;  // time steps; a run has adim + 1 samples
  std::optional<std::map<int64_t, std::string>> malzemeler;
  std::optional<Ucluk> yercekimi;
  std::vector<DisYuk> dis_yukler;
  std::vector<Yay> yaylar;
  std::vector<Bag> baglar;
  bool carpisma = true;

  bool operator==(const Girdi&) const = default;
};

// The step count within EN_AZ_ADIM .. EN_COK_ADIM (HareketHatasi otherwise).
void adim_denetle(int64_t adim);
// The analysis duration within SURE_ARALIGI (HareketHatasi otherwise).
void sure_denetle(double T);

// Cycloidal rise, dwell, cycloidal return, lower dwell; angles in degrees.
// HareketHatasi when rise or return is not positive or the total exceeds 360°.
KamYasasi kam_yasasi(double h, double cikis, double bekleme, double donus);

}  // namespace kmq::hareket
