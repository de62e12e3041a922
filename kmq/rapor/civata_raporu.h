// The bolted-connection report: one bolt group check result as an A4 PDF/A-2b document with
// seven numbered sections.
//
// Threads: call on the thread that owns the Qt application, one report at a time. Qt's
// process-wide default locale is C while painting and restored on every exit.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hesap/civata.h"

namespace kmq::rapor {

// Writes the report of s to yol and returns the page count. yuk_kaynagi: (label, value) rows that
// say where the loads came from; empty for loads entered by hand. The PDF is painted under a
// temporary name and moved into place when complete; errors reach the caller unchanged
// (std::runtime_error "PDF dosyası oluşturulamadı: …" / "PDF dosyası yazılamadı: …").
int civata_yaz(const civata::Sonuc& s, const std::filesystem::path& yol,
               const std::vector<std::pair<std::string, std::string>>& yuk_kaynagi = {});

}  // namespace kmq::rapor
