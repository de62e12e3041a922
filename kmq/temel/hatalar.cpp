// Which errors are the user's.
#include "kmq/temel/hatalar.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace kmq {

namespace {

// True when e is one of the classes T or derived from one, so MontajHatasi matches through
// SinirHatasi. The cast is on a pointer because a failed one then gives null instead of throwing.
template <class... T>
bool biri(const std::exception& e) {
  return (... || (dynamic_cast<const T*>(&e) != nullptr));
}

}  // namespace

std::optional<std::string> kullanici_iletisi(const std::exception& e) {
  if (biri<AgHatasi, SinirHatasi, CozumHatasi, HareketHatasi, YorulmaHatasi, KaynakHatasi, CivataHatasi,
           HesapDosyasiHatasi, AnahtarHatasi, DosyaYokHatasi, YazmaHatasi, DegerHatasi, TurHatasi, DosyaAcmaHatasi>(e))
    return std::string(e.what());
  // Comparing with std::errc goes through the error condition, so the code may come from the
  // system or the generic category. DosyaAcmaHatasi is also a filesystem_error but was accepted
  // above whatever its code.
  if (const auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e);
      f != nullptr && f->code() == std::errc::no_such_file_or_directory)
    return std::string(e.what());
  return std::nullopt;
}

bool bellek_yetmedi_mi(const std::exception& e) {
  // Also covers BellekHatasi, which derives from std::bad_alloc.
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return true;
  const auto* s = dynamic_cast<const std::system_error*>(&e);
  // The category is checked first because the numbers ENOMEM and EAGAIN mean these errors only
  // within it; another category may use the same values for something else.
  return s != nullptr && s->code().category() == std::generic_category() &&
         (s->code().value() == ENOMEM || s->code().value() == EAGAIN);
}

// Expects a positive errno value saved right after the failed call, since later calls may change
// errno. Codes with the same meaning for the user share one text, such as EACCES and EPERM.
std::string sistem_hatasi(int no) {
  switch (no) {
    case ENOENT:
      return "böyle bir dosya ya da klasör yok";
    case ENOTDIR:
      return "yolun bir parçası klasör değil";
    case EISDIR:
      return "bir klasör";
    case EACCES:
    case EPERM:
      return "izin yok";
    case EROFS:
      return "salt okunur dosya sistemi";
    case ENAMETOOLONG:
      return "dosya adı çok uzun";
    case ENOSPC:
      return "diskte yer kalmadı";
    case EDQUOT:
      return "disk kotası doldu";
    case EEXIST:
      return "dosya zaten var";
    case ELOOP:
      return "çok fazla bağ iç içe";
    case EMFILE:
    case ENFILE:
      return "çok fazla açık dosya";
    case EBUSY:
    case ETXTBSY:
      return "dosya kullanımda";
    case EXDEV:
      return "dosya başka bir dosya sistemine taşınamaz";
    case EIO:
      return "giriş/çıkış hatası";
    case ENXIO:
    case ENODEV:
      return "aygıt yok";
    case EFBIG:
      return "dosya çok büyük";
    case ENOTEMPTY:
      return "klasör boş değil";
    case EINVAL:
      return "geçersiz değişken";
    case ENOMEM:
      return "bellek yetmedi";
    default:
      return "sistem hatası " + std::to_string(no);
  }
}

}  // namespace kmq
