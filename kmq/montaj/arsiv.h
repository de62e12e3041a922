// Assembly mesh archive (format MONTAJ_AG_BICIMI): the meshes of all solids in one NPZ file.
//
// Threads: no state; one call per file at a time is the caller's duty.
#pragma once
#include <filesystem>
#include <vector>

#include "kmq/ag/kayit.h"

namespace kmq::montaj {

// The name written and read: yol, with ".npz" appended when it does not end so.
std::filesystem::path arsiv_yolu(const std::filesystem::path& yol);
// Written under a temporary name and renamed into place: an interrupted write leaves no archive.
void aglari_kaydet(const std::filesystem::path& yol, const std::vector<ag::Ag>& aglar);
// AgHatasi for another format, another assembly, an unreadable file, wrong shapes or node
// numbers out of range, every message ending "dosyayı silip yeniden ağlayın.".
std::vector<ag::Ag> aglari_yukle(const std::filesystem::path& yol, const std::vector<ag::Kati>& katilar);

}  // namespace kmq::montaj
