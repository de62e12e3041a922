// What the console sub-commands share, inside the command line (not part of its contract): their
// output lines, padding in code points, the check that a report can be written where it goes, and
// the steps several commands and their tests call; and the option-value readers of the grammar.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/temel/hatalar.h"
#include "komut/secenekler.h"

namespace orvik_merivo {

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

// The pieces of a text between the separators (an empty text gives one empty piece).
std::vector<std::string> bol(std::string_view s, char ayrac);

// The solids of a STEP file (kmq::ag::step_oku); kept in its own source file, so that the
// command line compiles without the CAD kernel's headers.
std::vector<kmq::ag::Kati> step_oku(const std::filesystem::path& yol);
// While the result lives, the next reading of the same file's bytes is handed the solids read
// before it (kmq::ag::OkumaTutucu).
std::shared_ptr<void> okumayi_tut();
// The motion input of a hareket command line on the solids of its STEP file (joints with
// friction and damping merged in, gravity in mm/s²). HareketHatasi for a friction or damping
// option on a joint that does not exist, and the joint-from-faces errors.
kmq::hareket::Girdi hareket_girdisi(const HareketSecenekleri& s, const std::vector<kmq::ag::Kati>& katilar);
// Report path of a hareket command line: --pdf when not empty, else beside the STEP file.
std::string hareket_rapor_yolu(const HareketSecenekleri& s);

// ---- option-value readers (komut/okuyucular.cpp), each into its record of komut/okuyucular.h.
// The ones with a message of their own throw ArgumanHatasi, the others DegerHatasi.
// (_yuz, _sayilar, _yuzler, _kume, _kati_malzeme, _yuk, _yorulma_ayari, _kollektif, _dikis, _mafsal_metni,
// _motor_metni, _bag_metni, _yay_metni, _dis_metni, _surtunme_metni)
YuzSimgesi yuz_simgesi(std::string_view x);
std::vector<double> sayi_dizisi(std::string_view metin, std::optional<int> adet = std::nullopt);
YuzSimgeleri yuz_simgeleri(std::string_view metin);
std::vector<int64_t> kume_listesi(std::string_view metin);
std::pair<int64_t, std::string> kati_malzeme_cifti(std::string_view metin);
YukMetni yuk_metni(std::string_view metin, int adet);
YorulmaCifti yorulma_cifti(std::string_view s);
Kollektif kollektif_girdisi(std::string_view s);
DikisMetni dikis_metni(std::string_view s);
MafsalMetni mafsal_metni(std::string_view s);
MotorMetni motor_metni(std::string_view s);
BagMetni bag_metni(std::string_view s);
YayMetni yay_metni(std::string_view s);
DisMetni dis_metni(std::string_view s, int adet = 3);
SurtunmeMetni surtunme_metni(std::string_view s);

// Face list of a single-solid run: unchanged, or SinirHatasi when it holds a pair. (_tek_yuzler)
const YuzSimgeleri& tek_yuzler(const YuzSimgeleri& yz);
// Global face numbers of an assembly's face list; MontajHatasi for a plain face number or a
// pair out of range. (_genel_yuzler)
std::vector<int64_t> genel_yuzler(const std::vector<kmq::ag::Kati>& katilar, const YuzSimgeleri& yz);

}  // namespace orvik_merivo
