// Which errors are the user's.
#include "kmq/temel/hatalar.h"

#include <filesystem>
#include <system_error>

namespace kmq {

namespace {

template <class... T>
bool biri(const std::exception& e) {
  return (... || (dynamic_cast<const T*>(&e) != nullptr));
}

}  // namespace

std::optional<std::string> kullanici_iletisi(const std::exception& e) {
  if (biri<AgHatasi, SinirHatasi, CozumHatasi, HareketHatasi, YorulmaHatasi, KaynakHatasi, CivataHatasi,
           HesapDosyasiHatasi, AnahtarHatasi, DosyaYokHatasi, YazmaHatasi, DegerHatasi, TurHatasi, DosyaAcmaHatasi>(e))
    return std::string(e.what());
  if (const auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e);
      f != nullptr && f->code() == std::errc::no_such_file_or_directory)
    return std::string(e.what());
  return std::nullopt;
}

}  // namespace kmq
