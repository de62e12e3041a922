// Stored forms of a motion: the set-up object of a motion input and the calculation-file pair
// (metadata object, named arrays) of a motion result.
// Pure functions of their arguments; any of them may be called from several threads at once.
//
// A rebuild ends with one of three kinds of error (hatalar.h) and returns no partial record:
//   AnahtarHatasi  a required key or array is missing (the message names it);
//   DegerHatasi    a value that does not convert, a list of the wrong length, an array whose shape
//                  does not fit the result, a number that does not fit what it indexes;
//   TurHatasi      a value of the wrong kind (null or a list where a number is required, an entry
//                  that is not an object, an array of another element type).
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/carpisma_kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/hareket/surtunme_kayit.h"
#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"

namespace kmq::hareket {

// The 12-key set-up object of g (its STEP path is not written).
json::Nesne girdi_sozlugu(const Girdi& g);
// The input of a set-up object, naming the STEP file dosya. Keys the object does not know
// (such as "sure_oto") are ignored.
Girdi girdi_nesnesi(const json::Deger& d, const std::string& dosya);

// (metadata object, arrays) of a result. The arrays: the twelve of DIZILER, then
// "surtunme_kip", "surtunme_kuvvet", "surtunme_isi" with friction, "Jeq", "motor_ivme",
// "motor_atalet" when present. Histories keep their stored shapes ((n, m, 3), (n, m, 3, 3), ...).
std::pair<json::Nesne, npz::Arsiv> sonuc_sozlugu(const Sonuc& r);
// The result rebuilt from its two stored pieces, the STEP path and the solids of the open model.
// Every array is checked for element type and shape against "zaman", "govde_katilari",
// "tepki_katisi", "motor_donme" and the friction joints before anything is built.
Sonuc sonuc_kur(const json::Deger& meta, const npz::Arsiv& diziler, const std::string& dosya,
                std::vector<ag::Kati> katilar);

// Shares of a rebuilt result's own scale within which it must agree with what its set-up gives again.
inline constexpr double KUTLE_DENETIMI = 1e-06;   // masses, centres, inertias vs the solids' (of the largest)
inline constexpr double ZAMAN_DENETIMI = 1e-12;   // sample times vs the duration and step count (of the duration)
inline constexpr double YASA_DENETIMI = 1e-09;    // motor coordinates, speeds, accelerations vs the law
inline constexpr double KISIT_DENETIMI = 1e-06;   // constraint residuals (of the largest moving diagonal for lengths)
inline constexpr double HIZ_DENETIMI = 1e-06;     // velocities and accelerations vs the constraints and dynamics
inline constexpr double KUVVET_DENETIMI = 1e-06;  // reactions, motor loads, equivalent inertia vs the equations
inline constexpr double ADIM_DENETIMI = 0.05;     // free motion: a step vs the cubic of its end states
inline constexpr double ADIM_DONMESI = 0.5;       // rad: steps that turn more are left to the other checks

// The first contradiction of a rebuilt result with its own set-up, as a phrase naming the stored
// part ("\"r\" ve \"R\" t = 0,25 sn'de mafsal 1 ile çelişiyor (…)"); none when it holds or when r
// has no solids to be checked against. Checked: the input prepared again on r.katilar (moving and
// ground solids, reaction solids, motor kinds, masses, centres and inertias), the sample times from
// the duration and step count, the counts of the constraints, each motor's history against its law,
// at every sample the constraint residuals, velocities and accelerations against the constraints
// (free motion: accelerations from the forward dynamics, each step against the cubic of its end
// states), reactions, motor loads and determinacy against the equations of motion, the equivalent
// inertia against the velocities, the collision records against the solids, steps and warnings,
// and the friction record against the input. Free motion with joint friction: its accelerations
// and forces are the friction stepper's and are not recomputed.
std::optional<std::string> celiski_bul(const Sonuc& r);

}  // namespace kmq::hareket
