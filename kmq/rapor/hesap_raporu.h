// The calculation report: one structural-analysis result painted as an A4 PDF/A-2b document
// through the page writer, with the result summary written beside it.
//
// Threads: call on the thread that owns the Qt application, one report at a time. The entry
// point switches Qt's process-wide default locale to C while painting and restores it on
// every exit; nothing else may rely on the default locale meanwhile.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/sayfa.h"

namespace kmq::devir {
struct Devir;
}

namespace kmq::rapor {

// A table row (label, value) and a table.
using Satir = std::pair<std::string, std::string>;
using Satirlar = std::vector<Satir>;

// Source row of the material section.
inline const Satir KAYNAK{"Kaynak", "ORVIK QUOREL malzeme tablosu (EN standartlarının tipik değerleri)"};

// Writes the calculation report of r to yol and, when ozet is true, the result summary beside it
// (after the finished PDF, whose digest it records). Returns the page count.
// The PDF is painted under a temporary name and renamed into place only when it is complete, so
// a report that fails leaves an earlier file at yol untouched. Errors reach the caller with a
// Turkish sentence: a path that cannot be written (naming it), a result this version cannot
// report, a failing summary.
// devir (may be null) is the handover record of the idea folder; it names the idea in the title
// block and fills the design-need section.
int yaz(const hesap::Sonuc& r, const std::filesystem::path& yol, const devir::Devir* devir = nullptr,
        bool ozet = true);

// The report body: opens a page writer on yol, paints every section, ends the document and
// returns its page count. Expects a Qt application and the C default locale (see yaz).
int govde_yaz(const hesap::Sonuc& r, const std::filesystem::path& yol, const devir::Devir* devir);

// Rows of the design-need section, one per note of a read handover; empty otherwise.
Satirlar devir_satirlari(const devir::Devir* devir);

// ---- texts of the sections
// Signed percentage of a value that already is a percentage: "−%0,24" (U+2212), "+%1,50", "%0,00".
std::string _yuzde(double x, int basamak = 2);
// Box dimensions of a solid: "120,0 × 40,0 × 8,5 mm".
std::string _kutu_metni(const ag::Kati& k);
// Refined faces of a mesh, ascending face numbers.
std::string _incelen_yuzler(const ag::YuzHedefleri& inceltme);
// Projection report of a mesh (absent: not snapped).
std::string _izdusum_satiri(const std::optional<ag::IzdusumRaporu>& izdusum);
// Fingerprint row of a mesh with its mesh file name or the not-saved note.
Satir _parmak_izi_satiri(const hesap::Girdi& g, const ag::Ag& ag);
// One face: "yüz 3: düzlem, alan 1250,0 mm², merkez (10,0; 5,0; 0,0) mm".
std::string _yuz_satiri(const ag::Kati& k, int64_t no);
// Six rows of one material.
Satirlar _malzeme_satirlari(const malzeme::Malzeme& m);
// One bonded pair of an assembly: ("Katı 3 – katı 1", "iç içe: …" or "değen: …").
Satir _bag_satiri(const montaj::Bilgi& b, const montaj::BagOzeti& bg);
// Equilibrium error in exponent form: "3,2e-07", "0,0e+00".
std::string _denge_metni(double x);


// ---- fatigue section
// One line of a hot-spot convergence record ("yapılmadı: …" when it holds "yapilmadi").
std::string _yakinsama_metni(const json::Nesne& k);
// Settings table and proof table of the fatigue section; r.yorulma must hold a deciding point.
Satirlar _yorulma_ayar_satirlari(const hesap::Sonuc& r);
Satirlar _yorulma_kanit_satirlari(const hesap::Sonuc& r);
// The whole section under the numbered heading baslik: method, settings, proof of the deciding
// point, the note on an overall maximum elsewhere and the usage map. Same precondition.
void _yorulma_bolumu(Yazici& w, const hesap::Sonuc& r, const std::string& baslik);

// ---- weld seam section
// Name of a seam: its own, else "dikiş katı 4 yüz 2, levha katı 1 yüz 5" in an assembly, else
// "dikiş yüzü 7, levha yüzü 9".
std::string _kaynak_adi(const hesap::Sonuc& r, const kaynak::DikisSonuc& d);
// The table of one seam at its deciding point (rows 1 to 4 and "Sonuç" without one).
Satirlar _kaynak_satirlari(const hesap::Sonuc& r, const kaynak::DikisSonuc& d);
// Heading, method paragraph, then per seam its name and table. r.yorulma->kaynak must be set.
void _kaynak_bolumu(Yazici& w, const hesap::Sonuc& r, const std::string& baslik);

}  // namespace kmq::rapor
