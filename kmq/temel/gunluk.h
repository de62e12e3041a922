// Daily log: one UTF-8 text file per local day, one time-stamped line per event.
#pragma once
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace kmq::gunluk {

// Path of today's log file; creates its folder. Throws std::filesystem::filesystem_error
// when the folder cannot be created.
std::filesystem::path yol();

// Appends "HH:MM:SS  " + metin without trailing white space. File-system failures are swallowed.
void yaz(std::string_view metin);

// "baslik: metin", or baslik alone when metin is empty.
void bilgi(std::string_view baslik, std::string_view metin = {});

// "HATA baslik: <class name>: <message>" and " (ek)" when ek is not empty.
void hata(std::string_view baslik, const std::exception& h, std::string_view ek = {});

// Name of the error's class without namespaces ("AgHatasi", "runtime_error").
std::string sinif_adi(const std::exception& h);

}  // namespace kmq::gunluk
