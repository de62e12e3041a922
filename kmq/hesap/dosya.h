// Calculation file (".velk"): a ZIP with "hesap.json" (set-up, STEP identity, result metadata),
// "sonuc.npz" (the structural result's arrays) and "hareket.npz" (the motion arrays); saving,
// opening with the part check, and rebuilding the stored structural result without solving.
//
// Threading: no state is kept between calls; everything runs on the caller's thread. An Acilan
// is a plain mutable record: one thread at a time.
//
// Hostile content: everything read from a file is validated before it is allocated or indexed.
// A damaged file raises HesapDosyasiHatasi, either with one of the sentences below or with
// "Hesap dosyası okunamadı (bozuk ya da başka bir dosya): " and the reason. Operating-system
// errors while opening are DosyaAcmaHatasi (a std::filesystem::filesystem_error with its code and
// path) saying it in Turkish: "Hesap dosyası yok: <yol>", "Hesap dosyası okunamıyor (izin yok):
// <yol>", "Hesap dosyası yerinde bir klasör var: <yol>", "Hesap dosyası düzenli bir dosya değil:
// <yol>", else "Hesap dosyası açılamadı: <yol> (<reason>)".
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"

namespace kmq::hareket {
struct Sonuc;
}  // namespace kmq::hareket

namespace kmq::hesap_dosyasi {

using ::kmq::HesapDosyasiHatasi;

inline constexpr const char* UZANTI = ".velk";
inline constexpr const char* BICIM = "kmq-hesap-1";
inline constexpr const char* SUZGEC = "ORVIK MERIVO hesap dosyası (*.velk)";
inline constexpr const char* GECICI_EK = ".yaziliyor";
inline constexpr int EN_DERIN = 512;                            // deepest JSON nesting read
inline constexpr uint64_t JSON_EN_BUYUK = uint64_t{256} << 20;  // largest "hesap.json" read
inline constexpr uint64_t NPZ_EN_BUYUK = uint64_t{4} << 30;     // largest NPZ member read (also: half the free memory)
inline constexpr double HACIM_TOLERANSI = 0.05;                 // stored mesh volume vs the solid's
inline constexpr double POISSON_ALT = -1.0;                     // stored Poisson's ratio: open range,
inline constexpr double POISSON_UST = 0.5;                      //   as the material table accepts it
inline constexpr double GERILME_TOLERANSI = 1e-06;              // stored vs recomputed stresses, share of the largest
inline constexpr double YUK_TOLERANSI = 1e-06;      // stored total load vs the stored loads' sum, share of the loads
inline constexpr double DENGE_TOLERANSI = 1e-03;    // reactions and residual forces vs the loads, share of the loads
inline constexpr double TEPKI_TOLERANSI = 1e-09;    // stored reaction vs the stored displacements', share of the loads
inline constexpr double KUTLE_TOLERANSI = 1e-06;    // stored mass vs the mesh's, share of it
inline constexpr double OZDEGER_TOLERANSI = 1e-06;  // stored frequency or buckling factor vs its mode's, share of it
inline constexpr double TABLO_TOLERANSI = 1e-09;    // stored material value vs the table's, share of it

inline constexpr const char* BOZUK = "Hesap dosyası okunamadı (bozuk ya da başka bir dosya): ";
inline constexpr const char* YUKLENEMEZ = "Bu hesap dosyasındaki sonuç yüklenemez (sonuç yok ya da parça değişmiş).";
inline constexpr const char* YABANCI_AG = "Hesap dosyasındaki ağ bu katıya ait değil.";

// The set-up of the main window as the calculation file keeps it.
struct Kurgu {
  std::string step;                      // STEP path
  int64_t kati_no = 1;                   // solid from 1; 0 = whole assembly
  std::string malzeme;                   // main material name
  std::vector<sinir::Kosul> kosullar{};  // supports and loads, in the user's order
  std::optional<double> kenar{};         // edge (mm); absent: automatic
  int64_t frekans_adedi = 6;
  std::optional<std::map<int64_t, std::string>> malzemeler{};  // per-solid materials
  int64_t burkulma_adedi = 0;
  bool incelt = true;
  std::shared_ptr<const yorulma::Ayar> yorulma{};  // fatigue settings; null: none
  std::optional<json::Nesne> hareket{};            // motion set-up, carried unchanged
};

// A motion result ready for the file: its STEP path (the motion input's `dosya`), the JSON
// object stored as "hareket_sonuc" and the arrays stored as "hareket.npz".
struct HareketKaydi {
  std::string dosya;
  json::Deger sonuc;
  npz::Arsiv diziler;
};

// The motion result r as the file stores it: its input's STEP path and the (metadata, arrays)
// pair of kmq::hareket::sonuc_sozlugu.
HareketKaydi hareket_kaydi(const hareket::Sonuc& r);

// ---------------------------------------------------------------- set-up object
// Condition object of a support or load ("tur" first).
json::Nesne kosul_sozlugu(const sinir::Kosul& k);
// Support or load of a condition object. HesapDosyasiHatasi "Hesap dosyasında bilinmeyen koşul
// türü: 'x'" (None when "tur" is missing or null) for an unknown kind; the okunamadı sentence for a
// missing key or a value of the wrong form.
sinir::Kosul kosul_nesnesi(const json::Deger& d);
// ---------------------------------------------------------------- fatigue settings
// The fatigue-settings object (R, N, Rz, hasar, muayene, yakinsama, gruplar, [kollektif, miner,
// D_izin], [dikisler]); null without settings.
json::Deger yorulma_sozlugu(const yorulma::Ayar* ayar);
// Settings of a stored object; null when d is null or counts as false. The okunamadı sentence for a
// missing "R", "Rz", "dikis", "levha", a value that does not convert, a block not of two values.
std::shared_ptr<const yorulma::Ayar> yorulma_nesnesi(const json::Deger* d);
// A set-up read from a set-up object (step left empty).
Kurgu kurgu_oku(const json::Deger& d);

// ---------------------------------------------------------------- writing

// Writes the calculation file yol and returns it unchanged. katilar: the solids the set-up was
// made on (nullptr: read from the STEP file; an unreadable STEP leaves out the fingerprint).
// HesapDosyasiHatasi: "Parça dosyası bulunamadı: <abs>", "Hareket sonucu bu parçaya ait değil.",
// "Sonuç bu parçaya ait değil." (paths compared exactly, letter case included), "Hesap dosyası
// yazılamadı: " and kmq::dosya::duzenli_yer_denetle's sentence when a folder, a device, a pipe or a
// socket stands at yol; nothing is written then. The archive is built in
// memory, written to "<yol>.yaziliyor" (a stale one removed first, created exclusively, links not
// followed), synced and renamed over yol; on any failure the temporary file is removed and yol
// keeps its old bytes.
std::filesystem::path kaydet(const std::filesystem::path& yol, const Kurgu& kurgu, const hesap::Sonuc* sonuc = nullptr,
                             const std::vector<ag::Kati>* katilar = nullptr,
                             const HareketKaydi* hareket_sonuc = nullptr);

// ---------------------------------------------------------------- opening
struct Acilan {
  std::string yol;    // absolute, normalised
  json::Deger bilgi;  // the whole document
  Kurgu kurgu;
  bool step_bulundu = false;
  std::optional<bool> step_degisti;  // absent: located, not compared yet
  std::optional<npz::Arsiv> sonuc_verisi;
  bool yalniz_dosya_degisti = false;
  std::optional<std::pair<json::Deger, npz::Arsiv>> hareket_verisi;

  // Binds a STEP path chosen by the user; compares at once when denetle and it is a regular file.
  void step_ata(const std::string& yol, bool denetle = true);
  // The part check (byte identity, then the geometry fingerprint); katilar: the solids already
  // read from kurgu.step, nullptr to read them when needed. Returns the new step_degisti.
  bool geometri_denetle(const std::vector<ag::Kati>* katilar = nullptr);
  bool sonuc_yuklenebilir() const {
    return sonuc_verisi.has_value() && step_bulundu && step_degisti.has_value() && !*step_degisti;
  }
};

// Located STEP path (absolute, normalised) or absent: the stored full path, the relative path,
// then the bare file name beside the calculation file ('\' and '/' both separate).
std::optional<std::string> step_bul(const json::Deger& bilgi, const std::filesystem::path& yol);

// Opens a calculation file. HesapDosyasiHatasi for another format tag ("Hesap dosyası tanınmayan
// biçimde (<found>; bu sürüm kmq-hesap-1 okur).") and for a damaged file (okunamadı sentence).
Acilan ac(const std::filesystem::path& yol, bool denetle = true);

// ---------------------------------------------------------------- rebuilding
// The stored result's input; dosya is acilan.kurgu.step.
hesap::Girdi sonuc_girdisi(const Acilan& acilan, const std::optional<std::string>& ag_dosyasi = std::nullopt);
// The stored result rebuilt without meshing or solving. kati: the analysed solid read again from
// the STEP file (absent: the solid check is skipped). The fatigue and weld results are computed
// again from the stored stresses (no warnings, no convergence check; a failing assessment leaves
// its part out where the stored warnings hold its failure, else it is the okunamadı sentence) and
// the stored convergence record is attached. HesapDosyasiHatasi YUKLENEMEZ, "Hesap
// dosyasındaki ağ eski biçimde (<tag>): yeniden hesaplayın.", YABANCI_AG, the assembly refusals
// "Hesap dosyasındaki montaj bu parçaya ait değil (<adet> katı; parçada <n>)." and "Hesap
// dosyasındaki ağ bu montaja ait değil (katı <no>)." (katilar: every solid of the STEP file), and the
// okunamadı sentence for arrays of the wrong kind, shape or range, for coordinates, displacements
// or stresses that are not finite, and for a stored number that does not fit the model it describes
// (a solid or a face that the solids do not have, a pair of one solid, a modulus that is not above
// zero and finite, a Poisson's ratio outside (POISSON_ALT, POISSON_UST), a count other than the
// number of solids, clusters that do not split the solids, an assembly whose stored stresses do
// not follow from its displacements with its stored materials).
hesap::Sonuc sonuc_kur(const Acilan& acilan, const std::optional<ag::Kati>& kati,
                       const std::optional<std::string>& ag_dosyasi = std::nullopt,
                       const std::vector<ag::Kati>* katilar = nullptr);
// The stored motion result (acilan.hareket_verisi, which must be present) rebuilt by
// kmq::hareket::sonuc_kur on katilar, the solids of the unchanged STEP file, then held against its
// own set-up by kmq::hareket::celiski_bul. The rebuild's errors pass unchanged; a contradiction is
// the okunamadı sentence "… hareket sonucu kısmında <what contradicts>".
hareket::Sonuc hareket_sonucu_kur(const Acilan& acilan, std::vector<ag::Kati> katilar);
// The set-up and the stored result's input held to the command line's rules before a verdict rests
// on them (katilar: every solid of the STEP file): solid numbers JSON integers from 0 to the number
// of solids, the edge null or a JSON number from hesap::EN_KUCUK_KENAR_MM to EN_BUYUK_KENAR_MM,
// counts JSON integers not below zero, materials texts that name a table entry, per-solid materials
// on solids the part has. The okunamadı sentence otherwise.
void kurgu_denetle(const Acilan& acilan, const std::vector<ag::Kati>& katilar);
// True when the set-up (supports first, then loads) and the input make equal set-up objects.
bool ayni_kurgu(const Kurgu& kurgu, const hesap::Girdi& girdi);

}  // namespace kmq::hesap_dosyasi
