// What the console sub-commands share: their output lines, padding in code points, and the
// check that a report can be written where it goes.
#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmq/temel/hatalar.h"

namespace orvik_merivo::ic {

// One line to standard output.
void cikti(const std::string& satir);
// One line to standard error, after what standard output holds.
void hata_satiri(const std::string& satir);

// Padding to a width in code points.
std::string sola(const std::string& s, size_t genislik);
std::string saga(const std::string& s, size_t genislik);

// A file the command will write, as its error names it ("Rapor", "Sonuç özeti", ...).
struct Cikti {
  std::filesystem::path yol;
  std::string ne;
};

// A file the run reads ("STEP parçası", "ağ dosyası", "hesap dosyası", ...).
struct Okunan {
  std::filesystem::path yol;
  std::string ne;
};

// The report's folder exists and it and the files beside it can be written there, and none of
// them is one of the run's inputs: checked before the long work, so that no result is computed
// for a place it cannot go and no input is overwritten. DosyaYokHatasi for a missing folder,
// YazmaHatasi for a file that cannot be written or that is an input.
void rapor_yeri_denetle(const std::filesystem::path& rapor, const std::vector<Cikti>& yanindakiler = {},
                        const std::vector<Okunan>& girdiler = {});

// The same for a file the run writes only when it is not there yet (the mesh cache): nothing
// when yol is a file, else its folder exists and the file can be made (name length included).
void yazilacak_yer_denetle(const Cikti& c);

// A report writer's failure after the work: one error line like the others (YazmaHatasi),
// not a program fault.
template <class F>
int rapor_yaz(F&& yaz) {
  try {
    return yaz();
  } catch (const std::runtime_error& e) {
    throw kmq::YazmaHatasi(e.what());
  }
}

}  // namespace orvik_merivo::ic
