// The shared material table. Strengths and moduli are stored in Pa.
#include "kmq/cozum/malzeme_ozellikleri.h"

#include <cmath>
#include <iterator>

namespace malzeme_ozellikleri {

namespace {

// Thermal values of a group of materials, given to the rows written out in full.
struct Aile {
  // The constants below fill these by position, so the order ALPX, KX, C is part of the contract.
  // It differs from Satir, where KX and C come before ALPX. All three are plain doubles, so
  // swapped values would still compile. Units follow Satir: 1/K, W/(m·K), J/(kg·K).
  double ALPX, KX, C;
};

// The same three thermal values as the base set CELIK, so a steel row has equal thermal data
// whether it names this group or starts from CELIK; a change to one must be repeated in the other.
// These constants have static storage, which lets the constexpr table below hold their addresses.
constexpr Aile CELIK_AILESI{0.000012, 50, 460};
// Matches the thermal values of PASLANMAZ. Rows such as 1.4841+AT use this group because they
// state their own density and modulus instead of overriding that base set.
constexpr Aile PASLANMAZ_AILESI{0.000016, 15, 500};
// Not interchangeable with the base set TAKIM: KX is 25 here and 20 there. Moving a row from one
// form to the other changes its conductivity unless the row gives KX itself.
constexpr Aile TAKIM_AILESI{0.000011, 25, 460};
// Shared by 0.6025 and 0.7050. Their moduli differ, 110000e6 against 169000e6 Pa, which is why
// stiffness stays in the row and only thermal values are grouped.
constexpr Aile DOKME_DEMIR{0.000011, 45, 500};
// Serves wrought and cast rows and every temper of an alloy, so 3.4365-O and 3.4365-T7651 differ
// in strength but share these values.
constexpr Aile ALUMINYUM{0.000023, 150, 900};
// Used by 2.0065-O alone; the other copper-based rows take BAKIR_ALASIMI, whose conductivity is
// 110 instead of 390.
constexpr Aile BAKIR{0.000017, 390, 385};
constexpr Aile BAKIR_ALASIMI{0.000019, 110, 380};
// Shared by ZAMAK 3 and ZAMAK 5. The first states no modulus, so it leaves oz without GXY, while
// the second gets 85000e6 / 2.6, rounded to 32692307692 Pa.
constexpr Aile CINKO{0.000027, 110, 420};
constexpr Aile KURSUN{0.000029, 35, 130};
// Used by N35, which has no SIGYLD and therefore lacks one of the five fields a row needs to
// become a record.
constexpr Aile MIKNATIS{0.000005, 9, 440};
constexpr Aile SERT_METAL{0.0000055, 80, 200};
constexpr Aile SERAMIK{0.000008, 30, 880};
// The Cam row gives neither DENS nor EX, so with this group it ends up with NUXY, SIGXT and the
// three thermal values, and no shear modulus.
constexpr Aile CAM{0.000009, 1, 800};
// One set for all rigid plastics and also for PVC-P, whose modulus is just 10e6 Pa; the group says
// nothing about stiffness.
constexpr Aile PLASTIK{0.00008, 0.25, 1500};
// Rows of this group carry SIGXT but no SIGYLD, so they stay in the row table yet do not meet the
// field list for a record.
constexpr Aile ELASTOMER{0.0002, 0.2, 1900};
// Kept apart from ELASTOMER because PUR köpük conducts far less than solid PUR: 0.03 against 0.2.
constexpr Aile KOPUK{0.00007, 0.03, 1400};
// Covers Ahşap, Karton and MDF, whose densities range from 140 to 750, so density has to come from
// each row.
constexpr Aile AHSAP{0.000005, 0.15, 1600};
constexpr Aile ELYAF_LEVHA{0.000006, 0.1, 1000};

// A row written out in full: its own values, the shear modulus of an isotropic material
// where modulus and Poisson's ratio are given, and the group's thermal values.
Satir oz(const Aile& aile, Satir s) {
  // Shear modulus from G = E / (2(1 + nu)), rounded to a whole pascal. For 0.7050 that is 169000e6
  // / 2.55 = 66274509803.9, stored as 66274509804. If EX or NUXY is absent, GXY keeps what the row
  // gave, which is empty for 3.3206-T6. If both are present, a GXY written in the row is replaced.
  // NUXY must not be -1, or the divisor becomes zero.
  if (s.EX && s.NUXY) s.GXY = std::nearbyint(*s.EX / (2.0 * (1.0 + *s.NUXY)));
  // The group's values are assigned unconditionally, unlike in ile, so a KX, C or ALPX written in
  // a row with a group is lost. A row that needs its own conductivity has to use a base set with
  // ile, as 1.2516+QT does with KX = 30.
  s.KX = aile.KX;
  s.C = aile.C;
  s.ALPX = aile.ALPX;
  // s is a by-value copy, so the constexpr table entry stays as written and the completed row
  // exists only in the result.
  return s;
}

// The corrected rows: with a group, a row written out in full (oz); without, as it stands.
struct Tarif {
  // Becomes the row's key as a std::string, so it must not be null. The condition suffix is part
  // of the key: 1.2842+A and 1.2842+QT are separate rows with separate strengths.
  const char* ad;
  // Null means that satir is already final, usually the result of ile. A non-null pointer must
  // refer to an object with static storage, as the groups above do, for the table to remain
  // constexpr.
  const Aile* aile;
  // Fields left out stay empty, not zero, so a missing strength can be told apart from a real
  // value.
  Satir satir;
};
// Values are in Pa and kg/m³: 1700e6 is 1700 MPa, and a density of 7850 corresponds to 7.85e-9
// t/mm³ in analysis units. Initialisers must follow Satir's member order. ile does not recompute
// GXY, so a row that changes EX on a base set states GXY too: 1.4034+QT pairs 215000e6 with
// 82700e6, near 215000e6 / 2.6. Row order carries through to the records and to search results.
constexpr Tarif DUZELTME_TABLOSU[] = {
    {"1.2379+QT", nullptr, ile(TAKIM, {.SIGYLD = 1700e6, .SIGXT = 2000e6})},
    {"1.2516+QT", nullptr, ile(TAKIM, {.DENS = 7800, .SIGYLD = 1500e6, .SIGXT = 1800e6, .KX = 30})},
    {"N35", &MIKNATIS, {.DENS = 7500, .EX = 160000e6, .NUXY = 0.24, .SIGXT = 80e6}},
    {"Silikon", &ELASTOMER, {.DENS = 1200, .EX = 5e6, .NUXY = 0.48, .SIGXT = 7e6}},
    {"Tanımsız", nullptr, CELIK},
    {"4.6", nullptr, ile(CIVATA, {.SIGYLD = 240e6, .SIGXT = 400e6})},
    {"4.8", nullptr, ile(CIVATA, {.SIGYLD = 320e6, .SIGXT = 400e6})},
    {"5.6", nullptr, ile(CIVATA, {.SIGYLD = 300e6, .SIGXT = 500e6})},
    {"5.8", nullptr, ile(CIVATA, {.SIGYLD = 400e6, .SIGXT = 500e6})},
    {"6.8", nullptr, ile(CIVATA, {.SIGYLD = 480e6, .SIGXT = 600e6})},
    {"8.8", nullptr, ile(CIVATA, {.SIGYLD = 640e6, .SIGXT = 800e6})},
    {"9.8", nullptr, ile(CIVATA, {.SIGYLD = 720e6, .SIGXT = 900e6})},
    {"10.9", nullptr, ile(CIVATA, {.SIGYLD = 900e6, .SIGXT = 1000e6})},
    {"12.9", nullptr, ile(CIVATA, {.SIGYLD = 1080e6, .SIGXT = 1200e6})},
    {"A2", nullptr, ile(PASLANMAZ, {.DENS = 8000, .SIGYLD = 450e6, .SIGXT = 700e6})},
    {"A4", nullptr, ile(PASLANMAZ, {.DENS = 8000, .SIGYLD = 450e6, .SIGXT = 700e6})},
    {"2.1060-F", &BAKIR_ALASIMI, {.EX = 110000e6, .NUXY = 0.34}},
    {"0.6025", &DOKME_DEMIR, {.DENS = 7200, .EX = 110000e6, .NUXY = 0.26, .SIGXT = 250e6}},
    {"PMMA", &PLASTIK, {.EX = 3000e6, .NUXY = 0.35, .SIGYLD = 45e6, .SIGXT = 73e6}},
    {"PA6", &PLASTIK, {.DENS = 1140, .EX = 2600e6, .NUXY = 0.35, .SIGYLD = 60e6, .SIGXT = 78e6}},
    {"PA6 G", &PLASTIK, {.DENS = 1150, .EX = 3200e6, .NUXY = 0.35, .SIGYLD = 65e6, .SIGXT = 80e6}},
    {"IGUMID GLW", &PLASTIK, {.DENS = 1350, .EX = 5500e6, .NUXY = 0.35, .SIGYLD = 90e6, .SIGXT = 110e6}},
    {"PC", &PLASTIK, {.DENS = 1200, .EX = 2300e6, .NUXY = 0.37, .SIGYLD = 62e6, .SIGXT = 66e6}},
    {"3.4365-T6", &ALUMINYUM, {.DENS = 2810, .EX = 71700e6, .NUXY = 0.33, .SIGYLD = 503e6, .SIGXT = 572e6}},
    {"3.2315-T6", &ALUMINYUM, {.DENS = 2700, .EX = 70000e6, .NUXY = 0.33, .SIGYLD = 260e6, .SIGXT = 310e6}},
    {"3.3211-T6", &ALUMINYUM, {.DENS = 2700, .EX = 69000e6, .NUXY = 0.33, .SIGYLD = 276e6, .SIGXT = 310e6}},
    {"3.3206-T6", &ALUMINYUM, {.NUXY = 0.33, .SIGYLD = 140e6, .SIGXT = 170e6}},
    {"3.3547-H111", &ALUMINYUM, {.EX = 71000e6, .NUXY = 0.33, .SIGYLD = 125e6, .SIGXT = 275e6}},
    {"EN AC-46200-F", &ALUMINYUM, {.NUXY = 0.33}},
    {"1.0038+AR", nullptr, ile(CELIK, {.SIGYLD = 235e6, .SIGXT = 400e6})},
    {"1.0044+AR", nullptr, ile(CELIK, {.SIGYLD = 275e6, .SIGXT = 430e6})},
    {"1.0045+AR", nullptr, ile(CELIK, {.SIGYLD = 355e6, .SIGXT = 510e6})},
    {"1.0401+N", nullptr, ile(CELIK, {.SIGYLD = 355e6, .SIGXT = 600e6})},
    {"1.0501+N", nullptr, ile(CELIK, {.SIGYLD = 430e6, .SIGXT = 630e6})},
    {"1.0503+QT", nullptr, ile(CELIK, {.SIGYLD = 490e6, .SIGXT = 700e6})},
    {"1.1191+QT", nullptr, ile(CELIK, {.SIGYLD = 490e6, .SIGXT = 700e6})},
    {"1.1191+N", nullptr, ile(CELIK, {.SIGYLD = 305e6, .SIGXT = 580e6})},
    {"1.0718+C", nullptr, ile(CELIK, {.SIGYLD = 375e6, .SIGXT = 500e6})},
    {"1.1213+QT", nullptr, ile(CELIK, {.SIGYLD = 400e6, .SIGXT = 700e6})},
    {"1.1248+QT", nullptr, ile(CELIK, {.SIGYLD = 630e6, .SIGXT = 800e6})},
    {"1.7131+QT", nullptr, ile(CELIK, {.SIGYLD = 590e6, .SIGXT = 780e6})},
    {"1.7225+QT", nullptr, ile(CELIK, {.SIGYLD = 750e6, .SIGXT = 1000e6})},
    {"1.8519+QT", nullptr, ile(CELIK, {.SIGYLD = 800e6, .SIGXT = 1000e6})},
    {"1.6773+QT", nullptr, ile(CELIK, {.SIGYLD = 1050e6, .SIGXT = 1250e6})},
    {"1.6523+QT", nullptr, ile(CELIK, {.SIGYLD = 590e6, .SIGXT = 880e6})},
    {"1.3505+QT", nullptr, ile(CELIK, {.DENS = 7830, .SIGYLD = 1750e6, .SIGXT = 1930e6, .KX = 46})},
    {"1.4301+AT", nullptr, ile(PASLANMAZ, {.DENS = 7900, .SIGYLD = 210e6, .SIGXT = 520e6})},
    {"1.4307+AT", nullptr, ile(PASLANMAZ, {.DENS = 7900, .SIGYLD = 200e6, .SIGXT = 500e6})},
    {"1.4305+AT", nullptr, ile(PASLANMAZ, {.DENS = 7900, .SIGYLD = 190e6, .SIGXT = 500e6})},
    {"1.4404+AT", nullptr, ile(PASLANMAZ, {.DENS = 8000, .SIGYLD = 220e6, .SIGXT = 520e6})},
    {"1.4034+QT", nullptr, ile(PASLANMAZ, {.DENS = 7700, .EX = 215000e6, .GXY = 82700e6, .KX = 30})},
    {"1.4116+QT", nullptr, ile(PASLANMAZ, {.DENS = 7700, .EX = 215000e6, .GXY = 82700e6, .KX = 30})},
    {"CuZn40Al1-O", &BAKIR_ALASIMI, {.NUXY = 0.34, .SIGYLD = 170e6, .SIGXT = 400e6}},
    {"2.0265-O", &BAKIR_ALASIMI, {.NUXY = 0.34, .SIGYLD = 90e6, .SIGXT = 270e6}},
    {"2.0375-O", &BAKIR_ALASIMI, {.NUXY = 0.34, .SIGYLD = 120e6, .SIGXT = 300e6}},
    {"2.0321-O", &BAKIR_ALASIMI, {.NUXY = 0.34, .SIGYLD = 90e6, .SIGXT = 280e6}},
    {"2.0380-O", &BAKIR_ALASIMI, {.NUXY = 0.34, .SIGYLD = 130e6, .SIGXT = 340e6}},
    {"2.1030-O", &BAKIR_ALASIMI, {.NUXY = 0.34, .SIGYLD = 130e6, .SIGXT = 350e6}},
    {"2.0966-O", &BAKIR_ALASIMI, {.DENS = 7600, .NUXY = 0.33, .SIGYLD = 270e6, .SIGXT = 590e6}},
    {"2.0065-O", &BAKIR, {.NUXY = 0.34, .SIGYLD = 50e6, .SIGXT = 200e6}},
    {"2.1247-O", &BAKIR_ALASIMI, {.NUXY = 0.3, .SIGYLD = 200e6, .SIGXT = 450e6}},
    {"PVC", &PLASTIK, {.DENS = 1400, .EX = 3000e6, .NUXY = 0.38, .SIGYLD = 45e6, .SIGXT = 52e6}},
    {"PTFE", &PLASTIK, {.DENS = 2180, .EX = 500e6, .NUXY = 0.46, .SIGYLD = 15e6, .SIGXT = 25e6}},
    {"PP-C", &PLASTIK, {.DENS = 905, .EX = 1300e6, .NUXY = 0.42, .SIGYLD = 25e6, .SIGXT = 32e6}},
    {"PE 1000", &PLASTIK, {.EX = 800e6, .NUXY = 0.42, .SIGYLD = 20e6, .SIGXT = 25e6}},
    {"POM", &PLASTIK, {.EX = 2900e6, .NUXY = 0.38, .SIGYLD = 65e6, .SIGXT = 70e6}},
    {"PEEK", &PLASTIK, {.EX = 3900e6, .NUXY = 0.38, .SIGYLD = 95e6, .SIGXT = 100e6}},
    {"SBR", &ELASTOMER, {.DENS = 960, .EX = 5e6, .NUXY = 0.49, .SIGXT = 20e6}},
    {"PUR", &ELASTOMER, {.EX = 40e6, .NUXY = 0.45, .SIGXT = 40e6}},
    {"1.0511+N", nullptr, ile(CELIK, {.SIGYLD = 340e6, .SIGXT = 580e6})},
    {"1.0553+AR", nullptr, ile(CELIK, {.SIGYLD = 355e6, .SIGXT = 510e6})},
    {"1.0715+C", nullptr, ile(CELIK, {.SIGYLD = 375e6, .SIGXT = 510e6})},
    {"1.1181+N", nullptr, ile(CELIK, {.SIGYLD = 300e6, .SIGXT = 550e6})},
    {"1.1520+A", nullptr, ile(CELIK, {.SIGYLD = 350e6, .SIGXT = 640e6, .KX = 45})},
    {"1.2080+A", nullptr, ile(TAKIM, {.DENS = 7700, .SIGYLD = 400e6, .SIGXT = 750e6})},
    {"1.2080+QT", nullptr, ile(TAKIM, {.DENS = 7700, .SIGYLD = 1750e6, .SIGXT = 2100e6})},
    {"1.2210+A", nullptr, ile(CELIK, {.DENS = 7800, .SIGYLD = 380e6, .SIGXT = 700e6, .KX = 40})},
    {"1.2842+A", nullptr, ile(TAKIM, {.DENS = 7800, .SIGYLD = 400e6, .SIGXT = 750e6, .KX = 30})},
    {"1.2842+QT", nullptr, ile(TAKIM, {.DENS = 7800, .SIGYLD = 1650e6, .SIGXT = 1950e6, .KX = 30})},
    {"1.2312+QT", nullptr, ile(CELIK, {.DENS = 7850, .SIGYLD = 900e6, .SIGXT = 1080e6, .KX = 34})},
    {"1.2738+QT", nullptr, ile(CELIK, {.DENS = 7850, .SIGYLD = 900e6, .SIGXT = 1100e6, .KX = 34})},
    {"1.2344+A", nullptr, ile(TAKIM, {.DENS = 7800, .SIGYLD = 450e6, .SIGXT = 780e6, .KX = 25})},
    {"1.2767+A", nullptr, ile(TAKIM, {.DENS = 7850, .SIGYLD = 500e6, .SIGXT = 850e6, .KX = 30})},
    {"1.4057+QT", nullptr,
     ile(PASLANMAZ, {.DENS = 7700, .EX = 215000e6, .GXY = 82700e6, .SIGYLD = 650e6, .SIGXT = 850e6, .KX = 25})},
    {"1.4401+AT", nullptr, ile(PASLANMAZ, {.DENS = 8000, .SIGYLD = 220e6, .SIGXT = 520e6})},
    {"1.5713+A", nullptr, ile(CELIK, {.SIGYLD = 350e6, .SIGXT = 600e6})},
    {"1.6580+QT", nullptr, ile(CELIK, {.SIGYLD = 1050e6, .SIGXT = 1250e6})},
    {"1.6582+QT", nullptr, ile(CELIK, {.SIGYLD = 1000e6, .SIGXT = 1200e6})},
    {"1.7220+QT", nullptr, ile(CELIK, {.SIGYLD = 650e6, .SIGXT = 900e6})},
    {"1.8159+QT", nullptr, ile(CELIK, {.SIGYLD = 1100e6, .SIGXT = 1300e6})},
    {"1.4310+C1300", nullptr, ile(PASLANMAZ, {.EX = 179000e6, .GXY = 68850e6, .SIGYLD = 965e6, .SIGXT = 1300e6})},
    {"3.1325-T4", &ALUMINYUM, {.DENS = 2790, .EX = 72500e6, .NUXY = 0.33, .SIGYLD = 275e6, .SIGXT = 425e6}},
    {"2.0335-O", &BAKIR_ALASIMI, {.DENS = 8450, .EX = 100000e6, .NUXY = 0.34, .SIGYLD = 100e6, .SIGXT = 290e6}},
    {"2.1016-O", &BAKIR_ALASIMI, {.DENS = 8850, .EX = 110000e6, .NUXY = 0.34, .SIGYLD = 110e6, .SIGXT = 310e6}},
    {"2.1050-O", &BAKIR_ALASIMI, {.DENS = 8800, .EX = 105000e6, .NUXY = 0.34, .SIGYLD = 140e6, .SIGXT = 370e6}},
    {"2.1052-F", &BAKIR_ALASIMI, {.DENS = 8700, .EX = 95000e6, .NUXY = 0.34, .SIGYLD = 150e6, .SIGXT = 280e6}},
    {"2.1165-F", &BAKIR_ALASIMI, {.DENS = 8900, .EX = 80000e6, .NUXY = 0.34, .SIGYLD = 90e6, .SIGXT = 200e6}},
    {"PE-HD", &PLASTIK, {.DENS = 960, .EX = 1000e6, .NUXY = 0.42, .SIGYLD = 25e6, .SIGXT = 30e6}},
    {"FKM", &ELASTOMER, {.DENS = 1850, .EX = 8e6, .NUXY = 0.49, .SIGXT = 12e6}},
    {"1.0330+LC", nullptr, ile(CELIK, {.SIGYLD = 140e6, .SIGXT = 270e6})},
    {"1.0038+C", nullptr, ile(CELIK, {.SIGYLD = 215e6, .SIGXT = 360e6})},
    {"3.3206-T5", &ALUMINYUM, {.NUXY = 0.33, .SIGYLD = 100e6, .SIGXT = 140e6}},
    {"3.3206-O", &ALUMINYUM, {.NUXY = 0.33, .SIGYLD = 48e6, .SIGXT = 90e6}},
    {"ZAMAK 3", &CINKO, {.NUXY = 0.3, .SIGYLD = 220e6, .SIGXT = 285e6}},
    {"Cam", &CAM, {.NUXY = 0.23, .SIGXT = 50e6}},
    {"1.0540+N", &CELIK_AILESI, {.DENS = 7850, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 320e6, .SIGXT = 610e6}},
    {"1.0035+AR", &CELIK_AILESI, {.DENS = 7850, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 185e6, .SIGXT = 290e6}},
    {"1.0402+N", &CELIK_AILESI, {.DENS = 7850, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 210e6, .SIGXT = 410e6}},
    {"1.0736+C", &CELIK_AILESI, {.DENS = 7850, .EX = 212000e6, .NUXY = 0.3, .SIGYLD = 375e6, .SIGXT = 460e6}},
    {"1.0601+N", &CELIK_AILESI, {.DENS = 7850, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 340e6, .SIGXT = 670e6}},
    {"1.6587+A", &CELIK_AILESI, {.DENS = 7800, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 400e6, .SIGXT = 640e6}},
    {"1.4841+AT", &PASLANMAZ_AILESI, {.DENS = 7900, .EX = 200000e6, .NUXY = 0.3, .SIGYLD = 230e6, .SIGXT = 550e6}},
    {"1.4125+A", &PASLANMAZ_AILESI, {.DENS = 7700, .EX = 215000e6, .NUXY = 0.3, .SIGYLD = 425e6, .SIGXT = 760e6}},
    {"1.0726+C", &CELIK_AILESI, {.DENS = 7850, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 360e6, .SIGXT = 560e6}},
    {"0.7050", &DOKME_DEMIR, {.DENS = 7100, .EX = 169000e6, .NUXY = 0.275, .SIGYLD = 320e6, .SIGXT = 500e6}},
    {"Saf demir", &CELIK_AILESI, {.DENS = 7860, .EX = 210000e6, .NUXY = 0.29, .SIGYLD = 120e6, .SIGXT = 250e6}},
    {"1.4016+A", &PASLANMAZ_AILESI, {.DENS = 7700, .EX = 220000e6, .NUXY = 0.3, .SIGYLD = 240e6, .SIGXT = 400e6}},
    {"1.3343+A", &TAKIM_AILESI, {.DENS = 8100, .EX = 219000e6, .NUXY = 0.3, .SIGYLD = 500e6, .SIGXT = 900e6}},
    {"WC-Co G10", &SERT_METAL, {.DENS = 14800, .EX = 600000e6, .NUXY = 0.22, .SIGXT = 1440e6}},
    {"WC-Co G20", &SERT_METAL, {.DENS = 14600, .EX = 580000e6, .NUXY = 0.22, .SIGXT = 1500e6}},
    {"1.2067+A", &TAKIM_AILESI, {.DENS = 7830, .EX = 210000e6, .NUXY = 0.3, .SIGYLD = 420e6, .SIGXT = 750e6}},
    {"1.2367+A", &TAKIM_AILESI, {.DENS = 7800, .EX = 215000e6, .NUXY = 0.3, .SIGYLD = 450e6, .SIGXT = 780e6}},
    {"1.2083+A", &TAKIM_AILESI, {.DENS = 7680, .EX = 217000e6, .NUXY = 0.3, .SIGYLD = 450e6, .SIGXT = 800e6}},
    {"1.2363+A", &TAKIM_AILESI, {.DENS = 7700, .EX = 190000e6, .NUXY = 0.3, .SIGYLD = 450e6, .SIGXT = 810e6}},
    {"1.2343+A", &TAKIM_AILESI, {.DENS = 7800, .EX = 215000e6, .NUXY = 0.3, .SIGYLD = 450e6, .SIGXT = 780e6}},
    {"3.4365-O", &ALUMINYUM, {.DENS = 2810, .EX = 71700e6, .NUXY = 0.33, .SIGYLD = 103e6, .SIGXT = 228e6}},
    {"3.4365-T7651", &ALUMINYUM, {.DENS = 2810, .EX = 71700e6, .NUXY = 0.33, .SIGYLD = 410e6, .SIGXT = 486e6}},
    {"3.3535-H111", &ALUMINYUM, {.DENS = 2670, .EX = 70500e6, .NUXY = 0.33, .SIGYLD = 80e6, .SIGXT = 190e6}},
    {"3.4144-T7451", &ALUMINYUM, {.DENS = 2830, .EX = 71700e6, .NUXY = 0.33, .SIGYLD = 441e6, .SIGXT = 510e6}},
    {"Kurşun", &KURSUN, {.DENS = 11340, .EX = 16000e6, .NUXY = 0.44, .SIGXT = 12.5e6}},
    {"2.0936-O", &BAKIR_ALASIMI, {.DENS = 7600, .EX = 120000e6, .NUXY = 0.33, .SIGYLD = 250e6, .SIGXT = 550e6}},
    {"2.1090-F", &BAKIR_ALASIMI, {.DENS = 8800, .EX = 100000e6, .NUXY = 0.34, .SIGYLD = 120e6, .SIGXT = 230e6}},
    {"EN AW-1060-H14", &ALUMINYUM, {.DENS = 2705, .EX = 69000e6, .NUXY = 0.33, .SIGYLD = 69e6, .SIGXT = 83e6}},
    {"EN AW-7021-T79", &ALUMINYUM, {.DENS = 2800, .EX = 70000e6, .NUXY = 0.33, .SIGYLD = 290e6, .SIGXT = 320e6}},
    {"2.1020-O", &BAKIR_ALASIMI, {.DENS = 8820, .EX = 118000e6, .NUXY = 0.34, .SIGYLD = 120e6, .SIGXT = 340e6}},
    {"2.0596-F", &BAKIR_ALASIMI, {.DENS = 8200, .EX = 105000e6, .NUXY = 0.34, .SIGYLD = 250e6, .SIGXT = 600e6}},
    {"ZAMAK 5", &CINKO, {.DENS = 6600, .EX = 85000e6, .NUXY = 0.3, .SIGYLD = 228e6, .SIGXT = 328e6}},
    {"3.3211-T4", &ALUMINYUM, {.DENS = 2700, .EX = 69000e6, .NUXY = 0.33, .SIGYLD = 110e6, .SIGXT = 180e6}},
    {"EN AW-6013-T6", &ALUMINYUM, {.DENS = 2710, .EX = 69000e6, .NUXY = 0.33, .SIGYLD = 317e6, .SIGXT = 359e6}},
    {"EN AC-45300-T6", &ALUMINYUM, {.DENS = 2710, .EX = 71000e6, .NUXY = 0.33, .SIGYLD = 200e6, .SIGXT = 230e6}},
    {"ABS", &PLASTIK, {.DENS = 1040, .EX = 2300e6, .NUXY = 0.37, .SIGYLD = 45e6, .SIGXT = 45e6}},
    {"Ahşap", &AHSAP, {.DENS = 500, .EX = 11000e6, .NUXY = 0.33, .SIGXT = 14.5e6}},
    {"Karton", &AHSAP, {.DENS = 140, .EX = 1000e6, .NUXY = 0.3, .SIGXT = 8e6}},
    {"PA66", &PLASTIK, {.DENS = 1140, .EX = 3550e6, .NUXY = 0.39, .SIGYLD = 90e6, .SIGXT = 90e6}},
    {"PETG", &PLASTIK, {.DENS = 1270, .EX = 2200e6, .NUXY = 0.37, .SIGYLD = 53e6, .SIGXT = 53e6}},
    {"Seramik elyaf levha", &ELYAF_LEVHA, {.DENS = 320, .EX = 100e6, .NUXY = 0.2, .SIGXT = 0.5e6}},
    {"PLA", &PLASTIK, {.DENS = 1240, .EX = 2300e6, .NUXY = 0.36, .SIGYLD = 51e6, .SIGXT = 51e6}},
    {"PVC-P", &PLASTIK, {.DENS = 1250, .EX = 10e6, .NUXY = 0.47, .SIGXT = 15e6}},
    {"NBR", &ELASTOMER, {.DENS = 1250, .EX = 5.5e6, .NUXY = 0.49, .SIGXT = 10e6}},
    {"PUR köpük", &KOPUK, {.DENS = 30, .EX = 0.05e6, .NUXY = 0.3, .SIGXT = 0.07e6}},
    {"MDF", &AHSAP, {.DENS = 750, .EX = 2200e6, .NUXY = 0.25, .SIGXT = 20e6}},
    {"Alümina", &SERAMIK, {.DENS = 3720, .EX = 303000e6, .NUXY = 0.21, .SIGXT = 221e6}},
    {"PET", &PLASTIK, {.DENS = 1390, .EX = 3500e6, .NUXY = 0.37, .SIGYLD = 90e6, .SIGXT = 90e6}},
    {"EPDM", &ELASTOMER, {.DENS = 1150, .EX = 5.5e6, .NUXY = 0.49, .SIGXT = 10e6}},
    {"3.3211-O", &ALUMINYUM, {.DENS = 2700, .EX = 69000e6, .NUXY = 0.33, .SIGYLD = 55e6, .SIGXT = 124e6}},
    {"3.3545-H32", &ALUMINYUM, {.DENS = 2660, .EX = 71000e6, .NUXY = 0.33, .SIGYLD = 185e6, .SIGXT = 270e6}},
    {"1.4000+A", &PASLANMAZ_AILESI, {.DENS = 7700, .EX = 220000e6, .NUXY = 0.3, .SIGYLD = 230e6, .SIGXT = 400e6}},
};

}  // namespace

// Returns one shared table that lives until the program ends, so callers may keep the reference.
const Satirlar& DUZELTME() {
  // Built on the first call; the language makes concurrent first calls wait for a single
  // initialisation. If an allocation throws, nothing is kept and the next call tries again. Being
  // local, it is also ready when another file's static initialiser calls this function.
  static const Satirlar tablo = [] {
    Satirlar t;
    // The row count is known from the array, so the vector allocates once and no finished row is
    // moved while it grows.
    t.reserve(std::size(DUZELTME_TABLOSU));
    // The group pointer selects the path. 1.0540+N goes through oz and gets GXY = 210000e6 / 2.6 =
    // 80769230769, while 1.0501+N keeps the 80800000000 of CELIK. Names are not checked for
    // duplicates here: a repeated name would give two entries.
    for (const Tarif& r : DUZELTME_TABLOSU) t.emplace_back(r.ad, r.aile ? oz(*r.aile, r.satir) : r.satir);
    return t;
  }();
  return tablo;
}

// Keys carry meaning through their form. A key without a suffix, such as 1.4301, covers each
// condition written after a plus sign, so 1.4301+AT matches by the part before it. A key with the
// suffix, such as 1.0501+N, covers just that condition; 1.0501+QT would not match.
const Notlar& HAL_BAGIMLI() {
  // Built once on first use, like the row table. Each note is split into adjacent literals that
  // the compiler joins with nothing between them, so the space at the end of a piece is needed to
  // keep two words apart.
  static const Notlar notlar{
      {"1.4301",
       "Akma 465 MPa yazıyor. EN 10088-2'de tavlanmış halde ~210 MPa; 465 soğuk çekilmiş çubuk "
       "değeridir. Hangi halde alındığına bağlı."},
      {"1.4307", "Akma 465 MPa — 1.4301 ile aynı gerekçe."},
      {"3.3547",
       "Akma 270 / çekme 345 MPa yazıyor. EN AW-5083 tavlanmış (H111) halde ~125/275, "
       "pekleştirilmiş (H116/H321) halde bu değerlere çıkar. Sacın hangi halde alındığına bağlı."},
      {"EN AC-46200-F",
       "Çekme 317 MPa yazıyor. EN 1706'da kum/kokil döküm için 150–240 MPa aralığı verilir; 317 "
       "basınçlı döküm + ısıl işlem varsayar. Döküm yöntemine bağlı."},
      {"1.0501+N",
       "Akma 580 / çekme 700 MPa yazıyordu; ıslah edilmiş C35 değeri. Normalize halde 430/630'a "
       "düzeltildi — parçalarınız ıslah edilmiş C35 kullanıyorsa eski değerler doğruydu."},
      {"1.0503+QT",
       "Akma 580 / çekme 750 MPa yazıyordu; 490/700'e (ıslah, EN 10083-2 Ø16-40) çekildi. Daha "
       "küçük çaplarda dayanım daha yüksektir."},
  };
  return notlar;
}

}  // namespace malzeme_ozellikleri
