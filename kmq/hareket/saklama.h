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

}  // namespace kmq::hareket
