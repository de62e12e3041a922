// Names of the window's mesh cache: its folder and, for a STEP file, solid and mesh options, the
// key and the file a mesh is kept under. Nothing here reads or writes a cache file.
// Threading: any thread; ag_onbellegi creates the folder (harmless when two threads race).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kmq::pencere {

// KMQ_AG_ONBELLEGI when set and not empty, else <LOCALAPPDATA or home>/OrvikMerivo/ag_onbellegi;
// created with its parents. std::filesystem::filesystem_error when it cannot be created.
std::filesystem::path ag_onbellegi();
// Key of a mesh cache file: absolute, lexically normal path (case kept) | size | mtime in ns |
// solid | edge ("None" or shortest float text) | AG_BICIMI [| INCELTME_BICIMI] [| MONTAJ_AG_BICIMI] ek.
// std::filesystem::filesystem_error when the STEP file's status cannot be read.
std::string ag_anahtari(const std::filesystem::path& step, int64_t kati_no, std::optional<double> kenar,
                        bool incelt = true, std::string_view ek = {});
// The cache folder joined with the first 20 hex digits of SHA-1(key) + ".npz".
std::filesystem::path ag_dosyasi(const std::filesystem::path& step, int64_t kati_no, std::optional<double> kenar,
                                 bool incelt = true, std::string_view ek = {});

}  // namespace kmq::pencere
