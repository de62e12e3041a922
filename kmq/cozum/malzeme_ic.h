// Steps of the material table's loading for its tests; not part of the module's contract.
#pragma once
#include "kmq/cozum/malzeme.h"

namespace kmq::malzeme {

// Steps of kaynak() and tablo() without memoisation.
// The built-in source when gomulu is given, else the shared file; then the contract check.
Kaynak kaynak_sec(const Kaynak* gomulu);
// The built-in table as a source.
Kaynak gomulu_kaynak();
// Reads and checks a shared table file (JSON): in a row holding all of ALANLAR those five must be
// numbers, finite and above zero in analysis units (-1 < NUXY < 0.5); rows lacking one of them
// and fields never read are not examined. Throws DosyaYokHatasi or YuklemeHatasi;
// std::bad_alloc passes unchanged.
Kaynak json_kaynak(const std::filesystem::path& yol);
// Records of the complete rows of a source.
Tablo tablo_kur(const Kaynak& k);

}  // namespace kmq::malzeme
