// Linux layer for the operating-system facilities the program uses.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kmq::platform {

// Environment variable; absent when unset (an empty value is returned as empty text).
std::optional<std::string> ortam(const char* ad);

// Home folder of the user (HOME, else the password database).
std::filesystem::path ev_klasoru();

// Local application-data folder: LOCALAPPDATA, else the home folder.
std::filesystem::path yerel_veri_klasoru();

// Free physical memory in bytes (MemAvailable), absent when it cannot be read.
std::optional<uint64_t> bos_bellek();

// Physical memory of the machine in bytes (MemTotal), absent when it cannot be read.
std::optional<uint64_t> toplam_bellek();

// Hands the heap memory freed so far back to the system (the allocator keeps it for reuse
// otherwise): after a step whose many small allocations are gone, before a large one that the
// allocator serves from elsewhere.
void yigini_birak();

// Windows version text: always empty here.
std::string windows_surumu();

// Folder of the running executable (/proc/self/exe).
std::filesystem::path calistirilabilir_klasoru();

// Where the program's own files are. In the build tree both folders are the executable's folder;
// an executable installed as <prefix>/bin/OrvikMerivo beside <prefix>/share/OrvikMerivo reads
// its data there and its native libraries from <prefix>/lib/OrvikMerivo. Decided once from the
// executable's real path; nothing from the environment or the working folder takes part.
struct Yerlesim {
  std::filesystem::path veri;      // veri/, lisanslar/, kmq/simge/
  std::filesystem::path kitaplik;  // our PARDISO layer
  bool kurulu = false;             // the installed layout
};
Yerlesim program_yerlesimi();

// Opens a shared library by absolute path; nullptr when it cannot be opened
// or the path is not absolute. hata receives dlerror() text when given.
void* kutuphane_ac(const std::filesystem::path& mutlak_yol, std::string* hata = nullptr);
void* sembol(void* kutuphane, const char* ad);
void kutuphane_kapat(void* kutuphane);

}  // namespace kmq::platform
