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

// Windows version text: always empty here.
std::string windows_surumu();

// Folder of the running executable (/proc/self/exe).
std::filesystem::path calistirilabilir_klasoru();

// Opens a shared library by absolute path; nullptr when it cannot be opened
// or the path is not absolute. hata receives dlerror() text when given.
void* kutuphane_ac(const std::filesystem::path& mutlak_yol, std::string* hata = nullptr);
void* sembol(void* kutuphane, const char* ad);
void kutuphane_kapat(void* kutuphane);

}  // namespace kmq::platform
