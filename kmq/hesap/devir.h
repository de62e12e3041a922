// Handover reader: the handover file that the consultant product BRELO leaves in an idea
// folder ("devir/merivo.json"), its notes and load suggestion, and the idea folder's paths.
//
// Threading: every function is pure or reads the disk only; no state is kept between calls,
// so any function may be called from several threads at once.
//
// The reader never fails for what the file holds: a missing file gives the state "yok", a
// broken one "bozuk" with the reason in `hata`; parser and decoder reasons never quote the
// file's content.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/temel/json.h"

namespace kmq::devir {

// ---------------------------------------------------------------- constants

// The handover contract between BRELO and this program.
struct Sozlesme {
  int64_t bicim;                                // highest format number known
  std::array<const char*, 2> dosya;             // handover file below the idea folder
  const char* kayit_klasoru;                    // folder of our outputs
  std::array<const char*, 2> step_klasorleri;   // folders holding the idea's STEP files
  std::array<const char*, 8> okunan_alanlar;    // level-1 members (data only)
  std::array<const char*, 8> kimlikler;         // question ids that are read
  std::array<const char*, 1> dogrudan;          // ids whose number and unit are read
  std::array<const char*, 2> seviye2_alanlari;  // level-2 members (data only)
  std::array<const char*, 2> ciktilar;          // output names, "{ad}" = STEP name
};
inline constexpr Sozlesme SOZLESME{
    1,
    {"devir", "merivo.json"},
    "merivo",
    {"kembra", "merivo"},
    {"bicim", "kaynak", "tarih", "fikir.kimlik", "fikir.baslik", "cevaplar[].soru", "cevaplar[].soru_metni",
     "cevaplar[].metin"},
    {"yuk", "olcu", "hareket", "guvenlik", "adet", "malzeme", "baglanti", "cevrim"},
    {"yuk"},
    {"cevaplar[].deger", "cevaplar[].birim"},
    {"{ad}.velk", "{ad}_hesap_raporu.pdf"},
};

// Question id -> display name, in the order of SOZLESME.kimlikler.
inline constexpr std::array<std::pair<const char*, const char*>, 8> KISA_AD{{{"yuk", "Yük"},
                                                                             {"olcu", "Ölçü"},
                                                                             {"hareket", "Hareket"},
                                                                             {"guvenlik", "Güvenlik"},
                                                                             {"adet", "Adet"},
                                                                             {"malzeme", "Malzeme"},
                                                                             {"baglanti", "Bağlantı"},
                                                                             {"cevrim", "Çevrim"}}};

inline constexpr int64_t EN_BUYUK_DOSYA = 1000000;  // bytes; a file of exactly this size is read
inline constexpr size_t EN_UZUN_METIN = 2000;       // code points of an answer kept whole
inline constexpr std::array<const char*, 2> STEP_UZANTILARI{".step", ".stp"};
inline constexpr double G = 9.81;              // m/s², mass (kg) -> force (N)
inline constexpr double EN_BUYUK_YUK_N = 1e9;  // a suggested force stays below this
// Longest piece of file content (code points) quoted inside a reason text.
inline constexpr size_t EN_UZUN_ALINTI = 100;

// One load unit: key, symbol, kind ("kuvvet" or "kutle"), factor to N or kg, accepted forms.
struct YukBirimi {
  const char* anahtar;
  const char* sembol;
  const char* tur;
  double carpan;
  std::array<const char*, 4> yazimlar;  // unused places are nullptr
};
inline constexpr std::array<YukBirimi, 4> YUK_BIRIMLERI{{
    {"newton", "N", "kuvvet", 1.0, {"n", "newton", nullptr, nullptr}},
    {"kilonewton", "kN", "kuvvet", 1000.0, {"kn", "kilonewton", nullptr, nullptr}},
    {"kilogram", "kg", "kutle", 1.0, {"kgm", "kg", "kilogram", "kilo"}},
    {"ton", "ton", "kutle", 1000.0, {"tne", "ton", "t", "tonne"}},
}};
// Row of a unit key; nullptr for another text.
const YukBirimi* birim_satiri(std::string_view anahtar);

// ---------------------------------------------------------------- records

// One answer note.
struct Not {
  std::string soru;                           // question id (a key of KISA_AD)
  std::string soru_metni;                     // question wording, else the display name
  std::string metin;                          // the answer (trimmed, long texts cut); never empty
  std::optional<double> deger{};              // level-2 number in the unit `birim`
  std::optional<std::string> birim{};         // key of YUK_BIRIMLERI
  std::optional<std::string> sayi_uyarisi{};  // why a given number was not used

  // Suggested force in N; absent without a number or a known unit.
  std::optional<double> kuvvet_N() const;
  // "80 kg", "12 kN"; absent when kuvvet_N is absent.
  std::optional<std::string> deger_metni() const;
  // "Öneri: kuvvet 784,8 N (80 kg × 9,81 m/s²)"; absent when kuvvet_N is absent.
  std::optional<std::string> oneri_metni() const;
  bool operator==(const Not&) const = default;
};

// One read of a handover file.
struct Devir {
  std::string yol;    // the handover file's path
  std::string durum;  // "yok", "bozuk" or "tamam"
  std::optional<int64_t> bicim{};
  std::optional<std::string> kaynak{};
  std::optional<std::string> tarih{};  // ISO text as written
  std::optional<std::string> kimlik{};
  std::optional<std::string> baslik{};
  std::vector<Not> notlar{};
  std::optional<std::string> uyari{};  // newer-format warning
  std::optional<std::string> hata{};   // why the file is "bozuk"

  bool okundu() const { return durum == "tamam"; }
  // Log line: "yok", "okunamadı (…)", "biçim 1, 3 not[ (daha yeni biçim)]".
  std::string durum_metni() const;
  // Source and date joined by " · "; empty when both are missing.
  std::string kaynak_metni() const;
  // First load note with a usable force (a pointer into notlar), nullptr when there is none.
  const Not* yuk_onerisi() const;
};

// ---------------------------------------------------------------- reader

// Reads devir_yolu(proje).
Devir oku(const std::filesystem::path& proje);
// Reads a handover file given by its path; never throws for the file's content.
Devir oku_dosya(const std::filesystem::path& yol);

// Key of YUK_BIRIMLERI named by a value from the file, or absent.
std::optional<std::string> yuk_birimi(const json::Deger& yazim);

// Number text: three decimals at most, trailing zeros dropped, ',' decimal sign,
// '.' between thousands ("784,8", "12.000", "1.234.567,891").
std::string sayi_metni(double x);

// ---------------------------------------------------------------- texts
// "%d.%m.%Y %H:%M" of an ISO 8601 date or date-time; another text is returned unchanged;
// absent for an absent or empty text.
std::optional<std::string> tarih_metni(const std::optional<std::string>& t);

// ---------------------------------------------------------------- idea folder paths
// None of these changes the disk; kayit_klasoru, devir_yolu and cikti_yollari do not read it.
std::filesystem::path devir_yolu(const std::filesystem::path& proje);
std::filesystem::path kayit_klasoru(const std::filesystem::path& proje);
// Calculation file and calculation report of a STEP file inside the idea's save folder.
std::pair<std::filesystem::path, std::filesystem::path> cikti_yollari(const std::filesystem::path& proje,
                                                                      const std::filesystem::path& step);
// Folder in which the STEP chooser opens.
std::filesystem::path step_klasoru(const std::filesystem::path& proje);
// Idea folder of a file lying directly in one of its STEP folders, when its handover file exists.
std::optional<std::filesystem::path> proje_bul(const std::filesystem::path& dosya);

// Name of a path's last component without its extension (leading dots start no extension).
std::string govde(const std::filesystem::path& yol);

}  // namespace kmq::devir
