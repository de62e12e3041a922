// Atomic file writing: everything goes to "<path>.yaziliyor" first, then is renamed into place.
#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace kmq::dosya {

inline constexpr const char* GECICI_EK = ".yaziliyor";

std::filesystem::path gecici_yol(const std::filesystem::path& yol);

// Out of memory, in our code or reported by a system call (ENOMEM), is std::bad_alloc everywhere
// below; every other failure is std::runtime_error.

// Writes the bytes atomically. Throws std::runtime_error when it fails; the target stays untouched.
void atomik_yaz(const std::filesystem::path& yol, std::string_view icerik);

// Calls yazici with the temporary path; on success syncs it, renames it into place and syncs the
// folder; on an exception removes the temporary file and rethrows. Files "<temporary>.XXXXXX"
// that a killed writer left are removed first.
void atomik_yaz(const std::filesystem::path& yol,
                const std::function<void(const std::filesystem::path& gecici)>& yazici);

// Whole file as bytes; throws std::runtime_error when it cannot be read. Closes the file on
// every path.
std::string oku(const std::filesystem::path& yol);

}  // namespace kmq::dosya
