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
int yaz(const hesap::Sonuc& r, const std::filesystem::path& yol, const devir::Devir* devir = nullptr, bool ozet = true);

// The report body: opens a page writer on yol, paints every section, ends the document and
// returns its page count. Expects a Qt application and the C default locale (see yaz).
int govde_yaz(const hesap::Sonuc& r, const std::filesystem::path& yol, const devir::Devir* devir);

// Rows of the design-need section, one per note of a read handover; empty otherwise.
Satirlar devir_satirlari(const devir::Devir* devir);

}  // namespace kmq::rapor
