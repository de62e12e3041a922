// Inner steps of the bolt check shared by civata.cpp and its tests; not part of the module's
// contract.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "kmq/hesap/civata.h"

namespace kmq::civata {

// The frame with a caller's reader of hole axes (the public form reads the CAD faces).
Cerceve delik_cercevesi(const std::vector<ag::Kati>& katilar, const std::vector<std::pair<int64_t, int64_t>>& yuzler,
                        const DelikOkuyucu& oku);
// A parsed table value accepted as a torque table (object, tag, rows complete), else nullptr.
const json::Nesne* tablo_mu(const json::Deger& d);

}  // namespace kmq::civata
