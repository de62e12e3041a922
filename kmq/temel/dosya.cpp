// Atomic file writing through "<path>.yaziliyor" and rename.
#include "kmq/temel/dosya.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kmq::dosya {

namespace fs = std::filesystem;

fs::path gecici_yol(const fs::path& yol) {
  fs::path p = yol;
  p += GECICI_EK;
  return p;
}

namespace {

// A system call that ran out of memory reports it as memory, not as a file fault.
[[noreturn]] void hata_at(const std::string& ne, const fs::path& yol, int no) {
  if (no == ENOMEM) throw std::bad_alloc();
  throw std::runtime_error(ne + " " + yol.string() + ": " + std::strerror(no));
}

void sil(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// fsync of a file or folder; file systems that cannot sync (EINVAL, EROFS) are let be.
void esitle(const fs::path& p, bool klasor) {
  int fd = ::open(p.c_str(), (klasor ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) hata_at("Dosya eşitlenemedi", p, errno);
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    int no = errno;
    ::close(fd);
    hata_at("Dosya eşitlenemedi", p, no);
  }
  ::close(fd);
}

fs::path klasoru(const fs::path& yol) {
  fs::path k = yol.parent_path();
  return k.empty() ? fs::path(".") : k;
}

// Files "<gecici>.XXXXXX" that a writer (libzip) left behind when it was killed.
void artiklari_sil(const fs::path& gecici) {
  const std::string on = gecici.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(klasoru(gecici), ec), son; !ec && it != son; it.increment(ec)) {
    const std::string ad = it->path().filename().string();
    if (ad.size() == on.size() + 6 && ad.compare(0, on.size(), on) == 0) sil(it->path());
  }
}

void yerine_koy(const fs::path& gecici, const fs::path& yol) {
  try {
    esitle(gecici, false);   // the content is on disk before the name points at it
  } catch (...) {
    sil(gecici);
    throw;
  }
  std::error_code ec;
  fs::rename(gecici, yol, ec);
  if (ec) {
    sil(gecici);
    throw std::runtime_error("Dosya yerine konamadı " + yol.string() + ": " + ec.message());
  }
  esitle(klasoru(yol), true);   // and the new name is on disk too
}

}  // namespace

void atomik_yaz(const fs::path& yol, std::string_view icerik) {
  atomik_yaz(yol, [&](const fs::path& gecici) {
    int fd = ::open(gecici.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) hata_at("Dosya açılamadı", gecici, errno);
    const char* p = icerik.data();
    size_t kalan = icerik.size();
    while (kalan > 0) {
      ssize_t n = ::write(fd, p, kalan);
      if (n < 0) {
        if (errno == EINTR) continue;
        int no = errno;
        ::close(fd);
        hata_at("Dosya yazılamadı", gecici, no);
      }
      p += n;
      kalan -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
      int no = errno;
      ::close(fd);
      hata_at("Dosya yazılamadı", gecici, no);
    }
    if (::close(fd) != 0) hata_at("Dosya kapatılamadı", gecici, errno);
  });
}

void atomik_yaz(const fs::path& yol, const std::function<void(const fs::path& gecici)>& yazici) {
  const fs::path gecici = gecici_yol(yol);
  sil(gecici);  // a file left by an earlier crash must not be taken for the new content
  artiklari_sil(gecici);
  try {
    yazici(gecici);
  } catch (...) {
    sil(gecici);
    throw;
  }
  std::error_code ec;
  if (!fs::exists(gecici, ec))
    throw std::runtime_error("Geçici dosya yazılmadı: " + gecici.string());
  yerine_koy(gecici, yol);
}

std::string oku(const fs::path& yol) {
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) hata_at("Dosya okunamadı", yol, errno);
  // Closed on every path, std::bad_alloc from the growing text included.
  struct Kapat {
    int fd;
    ~Kapat() { ::close(fd); }
  } kapat{fd};
  std::string s;
  char tampon[65536];
  for (;;) {
    ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      hata_at("Dosya okunamadı", yol, errno);
    }
    if (n == 0) break;
    s.append(tampon, static_cast<size_t>(n));
  }
  return s;
}

}  // namespace kmq::dosya
