// Atomic file writing through a temporary file of each writer's own and rename.
#include "kmq/temel/dosya.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "kmq/temel/hatalar.h"

namespace kmq::dosya {

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned long> gecici_sayaci{0};

}  // namespace

fs::path gecici_yol(const fs::path& yol) {
  fs::path p = yol;
  p += std::string(GECICI_EK) + "." + std::to_string(::getpid()) + "." + std::to_string(++gecici_sayaci);
  return p;
}

namespace {

using Adim = YazmaHatasi::Adim;

const char* adim_cumlesi(Adim adim) {
  switch (adim) {
    case Adim::EskiSilinemedi:
      return "Eski geçici dosya silinemedi";
    case Adim::Acilamadi:
      return "Dosya açılamadı";
    case Adim::Yazilamadi:
      return "Dosya yazılamadı";
    case Adim::Kapatilamadi:
      return "Dosya kapatılamadı";
    case Adim::Esitlenemedi:
      return "Dosya eşitlenemedi";
    case Adim::YerineKonamadi:
      return "Dosya yerine konamadı";
  }
  return "Dosya yazılamadı";
}

// A system call that ran out of memory reports it as memory, not as a file fault.
[[noreturn]] void hata_at(Adim adim, const fs::path& yol, int no) {
  if (no == ENOMEM) throw std::bad_alloc();
  throw YazmaHatasi(adim, yol, no);
}

[[noreturn]] void okuma_hatasi(const fs::path& yol, int no) {
  if (no == ENOMEM) throw std::bad_alloc();
  throw std::runtime_error("Dosya okunamadı " + yol.string() + ": " + sistem_hatasi(no));
}

void sil(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// fsync of a file or folder; file systems that cannot sync (EINVAL, EROFS) are let be.
void esitle(const fs::path& p, bool klasor) {
  int fd = ::open(p.c_str(), (klasor ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) hata_at(Adim::Esitlenemedi, p, errno);
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    int no = errno;
    ::close(fd);
    hata_at(Adim::Esitlenemedi, p, no);
  }
  ::close(fd);
}

fs::path klasoru(const fs::path& yol) {
  fs::path k = yol.parent_path();
  return k.empty() ? fs::path(".") : k;
}

// "<on>.XXXXXX": the temporary file of a writer (libzip) that writes beside the name `on`.
// Safe in a signal handler.
bool artik_adi_mi(const char* ad, const char* on, size_t on_boyu) {
  return std::strlen(ad) == on_boyu + 7 && std::memcmp(ad, on, on_boyu) == 0 && ad[on_boyu] == '.';
}

bool rastgele_ek_mi(std::string_view s) {
  return s.size() == 6 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Digits up to the next '.' or the end, taken off s.
std::optional<unsigned long> sayi_al(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && n < 12 && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0 || (n < s.size() && s[n] != '.')) return std::nullopt;
  const unsigned long v = std::stoul(std::string(s.substr(0, n)));
  s.remove_prefix(n);
  return v;
}

// The process that writes the temporary file named ad of a writer of the target named hedef:
// 0 for the names of earlier versions, none when ad is not such a file.
std::optional<pid_t> gecici_sahibi(std::string_view ad, const std::string& hedef) {
  const std::string on = hedef + GECICI_EK;
  if (!ad.starts_with(on)) return std::nullopt;
  std::string_view s = ad.substr(on.size());
  if (s.empty()) return 0;
  if (s[0] != '.') return std::nullopt;
  s.remove_prefix(1);
  if (rastgele_ek_mi(s)) return 0;
  const std::optional<unsigned long> pid = sayi_al(s);
  if (!pid || s.empty()) return std::nullopt;
  s.remove_prefix(1);
  if (!sayi_al(s)) return std::nullopt;
  if (!s.empty() && !rastgele_ek_mi(s.substr(1))) return std::nullopt;
  return static_cast<pid_t>(*pid);
}

bool yasiyor(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// The temporary files beside yol with their writers.
std::vector<std::pair<fs::path, pid_t>> gecicileri_bul(const fs::path& yol) {
  std::vector<std::pair<fs::path, pid_t>> v;
  const std::string hedef = yol.filename().string();
  if (hedef.empty()) return v;
  std::error_code ec;
  for (fs::directory_iterator it(klasoru(yol), ec), son; !ec && it != son; it.increment(ec))
    if (const auto sahip = gecici_sahibi(it->path().filename().string(), hedef)) v.emplace_back(it->path(), *sahip);
  return v;
}

// ---- the files being written, for the interrupt handlers

// A slot goes BOS -> DOLUYOR -> HAZIR -> BOS; the handler takes a HAZIR slot as SILINIYOR and
// keeps it. Atomic flags and fixed buffers: the handler reads them without locks or allocation.
// A child process inherits the slots of its parent but removes only its own files.
enum : int { BOS, DOLUYOR, HAZIR, SILINIYOR };
constexpr int YUVA_SAYISI = 64;
struct Yuva {
  std::atomic<int> durum{BOS};
  pid_t sahip = 0;
  bool klasor = false;  // a folder of our own: its files, then itself
  char yol[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
Yuva yuvalar[YUVA_SAYISI];

// Calls f(folder descriptor, name) for every entry of klasor, with no allocation: safe in a
// signal handler.
template <class F>
void girdileri_gez(const char* klasor, F&& f) {
  const int fd = ::open(klasor, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char tampon[8192];
  for (ssize_t n; (n = ::getdents64(fd, tampon, sizeof tampon)) > 0;)
    for (ssize_t k = 0; k < n;) {
      const auto* g = reinterpret_cast<const struct dirent64*>(tampon + k);
      f(fd, g->d_name);
      k += g->d_reclen;
    }
  ::close(fd);
}

// Removes the "<yol>.XXXXXX" files beside yol, then yol itself: in this order a writer that
// renames its file to yol meanwhile leaves neither. Safe in a signal handler.
void yazilani_sil(const char* yol) {
  char klasor[PATH_MAX];
  const char* bolu = std::strrchr(yol, '/');
  const char* ad = bolu ? bolu + 1 : yol;
  if (!bolu) {
    std::memcpy(klasor, ".", 2);
  } else {
    const size_t n = bolu == yol ? 1 : static_cast<size_t>(bolu - yol);
    std::memcpy(klasor, yol, n);
    klasor[n] = '\0';
  }
  const size_t on_boyu = std::strlen(ad);
  girdileri_gez(klasor, [&](int fd, const char* g) {
    if (artik_adi_mi(g, ad, on_boyu)) ::unlinkat(fd, g, 0);
  });
  ::unlink(yol);
}

// Removes the files (and empty folders) in klasor, then klasor. Safe in a signal handler.
void klasoru_sil(const char* klasor) {
  girdileri_gez(klasor, [](int fd, const char* ad) {
    if (std::strcmp(ad, ".") != 0 && std::strcmp(ad, "..") != 0 && ::unlinkat(fd, ad, 0) != 0)
      ::unlinkat(fd, ad, AT_REMOVEDIR);
  });
  ::rmdir(klasor);
}

// Takes a free slot for the absolute path of yol; -1 when none is free or the path is too long.
int yuva_al(const fs::path& yol, bool klasor) {
  std::error_code ec;
  const std::string tam = fs::absolute(yol, ec).string();  // the handler may run anywhere
  if (ec || tam.size() >= PATH_MAX) return -1;
  for (int i = 0; i < YUVA_SAYISI; ++i) {
    int bos = BOS;
    if (!yuvalar[i].durum.compare_exchange_strong(bos, DOLUYOR)) continue;
    yuvalar[i].sahip = ::getpid();
    yuvalar[i].klasor = klasor;
    std::memcpy(yuvalar[i].yol, tam.c_str(), tam.size() + 1);
    yuvalar[i].durum.store(HAZIR);
    return i;
  }
  return -1;
}

void kesinti(int sinyal) {
  const int eski_errno = errno;
  const pid_t ben = ::getpid();
  for (Yuva& y : yuvalar) {
    int hazir = HAZIR;
    if (y.durum.compare_exchange_strong(hazir, SILINIYOR) && y.sahip == ben) {
      if (y.klasor)
        klasoru_sil(y.yol);
      else
        yazilani_sil(y.yol);
    }
  }
  struct sigaction varsayilan {};
  varsayilan.sa_handler = SIG_DFL;
  sigemptyset(&varsayilan.sa_mask);
  ::sigaction(sinyal, &varsayilan, nullptr);
  ::raise(sinyal);  // delivered when the handler returns: the signal is blocked until then
  errno = eski_errno;
}

void yerine_koy(const fs::path& gecici, const fs::path& yol) {
  try {
    esitle(gecici, false);  // the content is on disk before the name points at it
  } catch (...) {
    sil(gecici);
    throw;
  }
  if (::rename(gecici.c_str(), yol.c_str()) != 0) {
    const int no = errno;
    sil(gecici);
    hata_at(Adim::YerineKonamadi, yol, no);
  }
  esitle(klasoru(yol), true);  // and the new name is on disk too
}

}  // namespace

std::vector<fs::path> geciciler(const fs::path& yol) {
  std::vector<fs::path> v;
  try {
    for (auto& [p, sahip] : gecicileri_bul(yol)) v.push_back(std::move(p));
  } catch (...) {
  }
  return v;
}

void eskileri_sil(const fs::path& yol) {
  try {
    for (const auto& [p, sahip] : gecicileri_bul(yol))
      if (sahip == 0 || !yasiyor(sahip)) sil(p);
  } catch (...) {
  }
}

YazmaHatasi::YazmaHatasi(Adim adim, const fs::path& yol, int hata_no)
    : std::runtime_error(std::string(adim_cumlesi(adim)) + " " + yol.string() + ": " + sistem_hatasi(hata_no)),
      adim_(adim),
      yol_(yol),
      hata_no_(hata_no) {}

void atomik_yaz(const fs::path& yol, std::string_view icerik) {
  atomik_yaz(yol, [&](const fs::path& gecici) {
    // Whatever still stands at gecici (a link, a folder the common path could not remove) stops
    // the write: the new file is made exclusively, links not followed.
    if (::unlink(gecici.c_str()) != 0 && errno != ENOENT) hata_at(Adim::EskiSilinemedi, gecici, errno);
    int fd = ::open(gecici.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) hata_at(Adim::Acilamadi, gecici, errno);
    const char* p = icerik.data();
    size_t kalan = icerik.size();
    while (kalan > 0) {
      ssize_t n = ::write(fd, p, kalan);
      if (n < 0) {
        if (errno == EINTR) continue;
        int no = errno;
        ::close(fd);
        hata_at(Adim::Yazilamadi, gecici, no);
      }
      p += n;
      kalan -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
      int no = errno;
      ::close(fd);
      hata_at(Adim::Yazilamadi, gecici, no);
    }
    if (::close(fd) != 0) hata_at(Adim::Kapatilamadi, gecici, errno);
  });
}

std::string kip_turu(unsigned kip) {
  if (S_ISREG(kip)) return {};
  if (S_ISDIR(kip)) return "bir klasör";
  if (S_ISCHR(kip) || S_ISBLK(kip)) return "bir aygıt";
  if (S_ISFIFO(kip)) return "bir FIFO";
  if (S_ISSOCK(kip)) return "bir soket";
  return "düzenli olmayan bir dosya";
}

std::string duzenli_olmayan(const fs::path& yol) {
  struct stat st {};
  if (yol.empty() || ::stat(yol.c_str(), &st) != 0) return {};
  return kip_turu(st.st_mode);
}

void duzenli_yer_denetle(const fs::path& yol) {
  if (const std::string tur = duzenli_olmayan(yol); !tur.empty())
    throw std::runtime_error(yol.string() + " yerinde " + tur + " var, düzenli bir dosya değil: üzerine yazılmaz.");
}

void atomik_yaz(const fs::path& yol, const std::function<void(const fs::path& gecici)>& yazici) {
  duzenli_yer_denetle(yol);
  const fs::path gecici = gecici_yol(yol);
  const Yaziliyor yaziliyor(gecici);
  eskileri_sil(yol);
  try {
    yazici(gecici);
  } catch (...) {
    sil(gecici);
    throw;
  }
  std::error_code ec;
  if (!fs::exists(gecici, ec)) throw std::runtime_error("Geçici dosya yazılmadı: " + gecici.string());
  yerine_koy(gecici, yol);
}

std::string oku(const fs::path& yol) {
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) okuma_hatasi(yol, errno);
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
      okuma_hatasi(yol, errno);
    }
    if (n == 0) break;
    s.append(tampon, static_cast<size_t>(n));
  }
  return s;
}

bool ayni_dosya(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec) && !ec;
  const fs::path ka = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path kb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && ka == kb;
}

int yazma_engeli(const fs::path& yol) {
  struct stat st {};
  if (::stat(yol.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  const fs::path gecici = gecici_yol(yol);
  const Yaziliyor yaziliyor(gecici);
  std::string sablon = gecici.string() + ".XXXXXX";
  const int fd = ::mkostemp(sablon.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(sablon.c_str());
  return 0;
}

KlasorKilidi::KlasorKilidi(const fs::path& yol)
    : fd_(::open(klasoru(yol).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

KlasorKilidi::~KlasorKilidi() {
  if (fd_ >= 0) ::close(fd_);  // and the lock with it
}

Yaziliyor::Yaziliyor(const fs::path& gecici) : yuva_(yuva_al(gecici, false)) {}

Yaziliyor::~Yaziliyor() {
  if (yuva_ < 0) return;
  int hazir = HAZIR;
  yuvalar[yuva_].durum.compare_exchange_strong(hazir, BOS);  // a slot taken by the handler stays
}

KesintideSilinecekKlasor::KesintideSilinecekKlasor(const fs::path& klasor) : yuva_(yuva_al(klasor, true)) {}

KesintideSilinecekKlasor::~KesintideSilinecekKlasor() {
  if (yuva_ < 0) return;
  int hazir = HAZIR;
  yuvalar[yuva_].durum.compare_exchange_strong(hazir, BOS);
}

void kesintide_sil() {
  for (const int sinyal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction eski {};
    if (::sigaction(sinyal, nullptr, &eski) != 0) continue;
    if ((eski.sa_flags & SA_SIGINFO) || eski.sa_handler != SIG_DFL) continue;  // ignored or taken
    struct sigaction yeni {};
    yeni.sa_handler = kesinti;
    sigemptyset(&yeni.sa_mask);
    sigaddset(&yeni.sa_mask, SIGINT);  // one handler at a time
    sigaddset(&yeni.sa_mask, SIGTERM);
    sigaddset(&yeni.sa_mask, SIGHUP);
    yeni.sa_flags = SA_RESTART;
    ::sigaction(sinyal, &yeni, nullptr);
  }
}

}  // namespace kmq::dosya
