// What the sources of the calculation file and its tests share: the sentences of a damaged file,
// the checked JSON reader, the checks of stored numbers, small conversions and the inner steps of
// the set-up object, the writing and the rebuilding; not part of the contract.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kmq/hesap/dosya.h"
#include "kmq/temel/json_okur.h"

namespace kmq::hesap_dosyasi {

// ---------------------------------------------------------------- sentences of a damaged file
// The okunamadı sentence ending in neden; with ayrinti the reader's own text goes to the day's log.
[[noreturn]] void bozuk(const std::string& neden);
[[noreturn]] void bozuk(const std::string& neden, const std::string& ayrinti);
// What a member of the archive holds, as the user knows it.
std::string kisim(const std::string& uye);
// A key as the sentences quote it.
std::string anahtar_metni(std::string_view k);
// A stored value echoed in a sentence: " (<x>)" for a finite x, else empty.
std::string deger_eki(double x);
// A stored array that does not hold what the result needs; ayrinti goes to the day's log.
[[noreturn]] void dizi_bozuk(const std::string& ayrinti);
// A damaged document: the okunamadı sentence naming the key or the value.
[[noreturn]] void belge_cumlesi(const json::Sorun& s);
// The reader of every stored object: its refusals are belge_cumlesi.
inline constexpr json::Okur OKUR(belge_cumlesi);
// Printed form of a stored value (texts quoted, reals in their shortest round-trip form, True and
// False); "None" for a missing or null one.
std::string basili(const json::Deger* d);
// Text form of a stored tag (a text as it is, other values in their printed form).
std::string metin_bicimi(const json::Deger* d);

// ---------------------------------------------------------------- stored numbers against the model
// A result's solid number is 0 (the whole assembly) or a solid; its edge is finite and above zero.
void kati_ve_kenar_denetle(int64_t kati_no, const std::optional<double>& kenar);
void pozitif(double x, const std::string& ne);
void negatif_degil(double x, const std::string& ne);
// E, ρ, Re, Rm finite and above zero, ν in (POISSON_ALT, POISSON_UST).
void malzeme_denetle(const malzeme::Malzeme& m, const std::string& ne);
// Solid and face numbers, counts and clusters of an assembly record against its solids.
void montaj_denetle(const montaj::Bilgi& b);
// The stored stresses of each solid follow from its stored displacements and material.
void gerilme_denetle(const montaj::Bilgi& b, const Noktalar& u, const Gerilmeler& s);
// A stored material is the table entry of the name the input gives it (ad), with the same values.
void tablo_denetle(const malzeme::Malzeme& m, const std::string& ad, const std::string& ne);
// A single-solid result against itself: stresses from its displacements with its material, mass from
// its mesh, supported nodes from its supports, total load from its loads, reactions balancing it,
// displacements solving the model, frequencies and buckling factors the Rayleigh quotients of their
// stored modes. yuz_sayisi: the faces the conditions may name.
void tek_kati_denetle(const hesap::Sonuc& r, int64_t yuz_sayisi);

// ---------------------------------------------------------------- conversions
json::Dizi sayilar(const std::vector<int64_t>& v);
json::Dizi sayilar(const sinir::Vektor3& v);
json::Dizi sayilar(const Nokta3& v);
// The supports, then the loads of an input.
std::vector<sinir::Kosul> girdi_kosullari(const hesap::Girdi& g);
// Absolute, normalised.
std::filesystem::path mutlak(const std::filesystem::path& p);
bool duzenli_dosya(const std::filesystem::path& p);

// ---------------------------------------------------------------- set-up object
// Weld seams of a stored "dikisler"; absent when null, missing or empty. (_dikisler)
std::optional<std::vector<kaynak::Dikis>> dikis_listesi(const json::Deger* liste);
// The set-up object (keys kati_no, malzeme, kenar, frekans_adedi, kosullar, incelt,
// [burkulma_adedi], [yorulma], [malzemeler]). (_girdi_sozlugu)
json::Nesne hesap_girdi_sozlugu(int64_t kati_no, const std::string& malzeme, const std::vector<sinir::Kosul>& kosullar,
                                const std::optional<double>& kenar, int64_t frekans_adedi,
                                const std::optional<std::map<int64_t, std::string>>& malzemeler = std::nullopt,
                                int64_t burkulma_adedi = 0, bool incelt = true,
                                const std::shared_ptr<const yorulma::Ayar>& yorulma = nullptr);
// Per-solid materials of a set-up object; absent when missing, null or empty. (_malzemeler)
std::optional<std::map<int64_t, std::string>> malzeme_haritasi(const json::Deger& d);

// ---------------------------------------------------------------- writing
// SHA-1 of the STEP file's bytes (the base layer's file digest); an error opening or reading it is
// std::filesystem::filesystem_error.
std::string step_sha1(const std::filesystem::path& yol);
// Path of hedef relative to the folder of the absolute hesap_yolu; absent when none exists. (_goreli)
std::optional<std::string> goreli_yol(const std::filesystem::path& hedef, const std::filesystem::path& hesap_yolu);

// ---------------------------------------------------------------- rebuilding
// The assembly record of a stored result: per-solid meshes cut from the joined mesh by the stored
// offsets (checked: n + 1 entries from 0, never decreasing, ending at the joined rows; elements and
// triangles inside their solid's nodes), each checked against its solid. (_montaj_bilgisi)
montaj::Bilgi montaj_bilgisi(const json::Nesne& s, const npz::Arsiv& d, const std::vector<ag::Kati>* katilar,
                             const ag::Ag& birlesik);

}  // namespace kmq::hesap_dosyasi
