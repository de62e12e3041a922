// Child processes for work that may end its process.
#include "kmq/temel/surec.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "kmq/temel/platform.h"

namespace kmq::surec {

namespace {

// Bytes of the child's console output kept; a library that floods it is cut.
constexpr size_t EN_COK_CIKTI = size_t{1} << 20;

[[noreturn]] void sistem_hatasi(const char* ne) { throw std::system_error(errno, std::generic_category(), ne); }

// The whole content of a memory file the child wrote (at most sinir bytes).
std::string dosya_metni(int fd, size_t sinir) {
  struct stat b {};
  if (::fstat(fd, &b) != 0 || b.st_size <= 0) return {};
  std::string s(std::min(static_cast<size_t>(b.st_size), sinir), '\0');
  size_t n = 0;
  while (n < s.size()) {
    const ssize_t k = ::pread(fd, s.data() + n, s.size() - n, static_cast<off_t>(n));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    n += static_cast<size_t>(k);
  }
  s.resize(n);
  return s;
}

// The number after "oom_kill " in a kernel counter file; 0 when there is none.
uint64_t oom_sayaci(const std::string& dosya) {
  std::ifstream f(dosya);
  for (std::string satir; std::getline(f, satir);)
    if (satir.rfind("oom_kill ", 0) == 0) return std::strtoull(satir.c_str() + 9, nullptr, 10);
  return 0;
}

// The kernel's out-of-memory kills so far: the whole system's and those of this process's memory
// control group (version 2: memory.events, version 1: memory.oom_control).
uint64_t oom_toplami() {
  uint64_t n = oom_sayaci("/proc/vmstat");
  std::ifstream f("/proc/self/cgroup");
  for (std::string satir; std::getline(f, satir);) {
    const size_t a = satir.find(':'), b = a == std::string::npos ? a : satir.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string_view tur = std::string_view(satir).substr(a + 1, b - a - 1);
    const std::string yol = satir.substr(b + 1);
    if (tur.empty() && satir.compare(0, a, "0") == 0) n += oom_sayaci("/sys/fs/cgroup" + yol + "/memory.events");
    if (tur == "memory") n += oom_sayaci("/sys/fs/cgroup/memory" + yol + "/memory.oom_control");
  }
  return n;
}

// Resident bytes of this process.
uint64_t yerlesik_bellek() {
  std::ifstream f("/proc/self/statm");
  uint64_t toplam = 0, yerlesik = 0;
  if (!(f >> toplam >> yerlesik)) return 0;
  return yerlesik * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Descriptors the child keeps beside 0, 1, 2: its answer's file. Everything else of the parent's
// (other children's files, the X connection, open files) is closed.
void digerlerini_kapat(int tut) {
  if (tut > 3) ::close_range(3, static_cast<unsigned>(tut - 1), 0);
  ::close_range(static_cast<unsigned>(tut + 1), ~0U, 0);
}

[[noreturn]] void cocuk(int yaz, int cikti, pid_t ebeveyn, const std::function<void(int)>& is) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != ebeveyn) ::_exit(KENDI_CIKISI);
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction e {};
    if (disaridan_durduruldu(s) && ::sigaction(s, nullptr, &e) == 0 && e.sa_handler == SIG_IGN) continue;
    e = {};
    e.sa_handler = SIG_DFL;
    ::sigaction(s, &e, nullptr);
  }
  sigset_t hicbiri;
  sigemptyset(&hicbiri);
  ::pthread_sigmask(SIG_SETMASK, &hicbiri, nullptr);
  if (const int o = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC); o >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(o, "1000", 4);
    ::close(o);
  }
  ::dup2(cikti, STDOUT_FILENO);
  ::dup2(cikti, STDERR_FILENO);
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // a line printed before a fault reaches the file
  if (cikti != yaz) ::close(cikti);
  digerlerini_kapat(yaz);
  std::atexit([] { ::_exit(KENDI_CIKISI); });
  try {
    is(yaz);
  } catch (...) {
    ::_exit(ISTISNA_CIKISI);
  }
  std::fflush(nullptr);
  ::_exit(0);
}

struct Tanimlayici {
  int fd = -1;
  ~Tanimlayici() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool hepsini_yaz(int fd, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t k = ::write(fd, c, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

std::string sinyal_adi(int sinyal) {
  const char* a = ::sigabbrev_np(sinyal);
  return a ? std::string("SIG") + a : "sinyal " + std::to_string(sinyal);
}

bool disaridan_durduruldu(int sinyal) {
  return sinyal == SIGINT || sinyal == SIGTERM || sinyal == SIGHUP || sinyal == SIGQUIT;
}

bool CocukSonucu::disaridan() const {
  return disaridan_durduruldu(sinyal) || (sinyal == SIGKILL && !sure_asildi && !bellek_bitti);
}

bool bellekten_olduruldu(int sinyal, bool sure_asildi, uint64_t oom_once, uint64_t oom_sonra, uint64_t buyume,
                         std::optional<uint64_t> bos) {
  if (sinyal != SIGKILL || sure_asildi) return false;
  return oom_sonra > oom_once || (bos && static_cast<double>(buyume) >= 0.9 * static_cast<double>(*bos));
}

namespace {
// Waits for child p, killing it once sure_siniri_s has passed; true when it was killed so. kaynak
// gets the child's resource use.
bool bekle(pid_t p, int& durum, struct rusage& kaynak, std::optional<double> sure_siniri_s) {
  bool asildi = false;
  if (sure_siniri_s) {
    using Saat = std::chrono::steady_clock;
    const auto son = Saat::now() + std::chrono::duration_cast<Saat::duration>(
                                       std::chrono::duration<double>(std::max(0.0, *sure_siniri_s)));
    const int pfd = static_cast<int>(::syscall(SYS_pidfd_open, p, 0));
    for (;;) {
      const pid_t w = ::wait4(p, &durum, WNOHANG, &kaynak);
      if (w == p || (w < 0 && errno != EINTR)) {
        if (pfd >= 0) ::close(pfd);
        if (w != p) sistem_hatasi("waitpid");
        return false;
      }
      const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now()).count();
      if (kalan <= 0) {
        ::kill(p, SIGKILL);
        asildi = true;
        break;
      }
      // The child's descriptor becomes readable when it ends; without one, look again soon.
      if (pfd >= 0) {
        struct pollfd b {
          pfd, POLLIN, 0
        };
        ::poll(&b, 1, static_cast<int>(std::min<long long>(kalan, 1000)));
      } else {
        ::usleep(static_cast<useconds_t>(std::min<long long>(kalan, 20)) * 1000);
      }
    }
    if (pfd >= 0) ::close(pfd);
  }
  while (::wait4(p, &durum, 0, &kaynak) < 0)
    if (errno != EINTR) sistem_hatasi("waitpid");
  return asildi;
}
}  // namespace

CocukSonucu cocukta(const std::function<void(int fd)>& is, std::optional<double> sure_siniri_s) {
  // The answer and the console output go to memory files: the child never waits for a reader.
  Tanimlayici yanit{::memfd_create("kmq_cocuk_yaniti", MFD_CLOEXEC)};
  if (yanit.fd < 0) sistem_hatasi("memfd_create");
  Tanimlayici cikti{::memfd_create("kmq_cocuk_ciktisi", MFD_CLOEXEC)};
  if (cikti.fd < 0) sistem_hatasi("memfd_create");
  CocukSonucu s;
  std::exception_ptr hata;
  std::thread t([&] {
    try {
      std::fflush(nullptr);  // nothing of the parent's buffers reaches the child's output
      // What tells afterwards whether a SIGKILL was the out-of-memory killer's.
      const uint64_t oom_once = oom_toplami();
      const std::optional<uint64_t> bos = platform::bos_bellek();
      const uint64_t baslangic = yerlesik_bellek();  // the child starts with the parent's pages
      const pid_t ebeveyn = ::getpid();
      const pid_t p = ::fork();
      if (p < 0) sistem_hatasi("fork");
      if (p == 0) cocuk(yanit.fd, cikti.fd, ebeveyn, is);
      int durum = 0;
      struct rusage kaynak {};
      s.sure_asildi = bekle(p, durum, kaynak, sure_siniri_s);
      if (WIFSIGNALED(durum)) {
        s.sinyal = WTERMSIG(durum);
        const uint64_t tepe = static_cast<uint64_t>(kaynak.ru_maxrss) * 1024;
        s.bellek_bitti = bellekten_olduruldu(s.sinyal, s.sure_asildi, oom_once, s.sinyal == SIGKILL ? oom_toplami() : 0,
                                             tepe > baslangic ? tepe - baslangic : 0, bos);
      } else {
        s.cikis = WEXITSTATUS(durum);
      }
    } catch (...) {
      hata = std::current_exception();
    }
  });
  t.join();
  if (hata) std::rethrow_exception(hata);
  s.veri = dosya_metni(yanit.fd, SIZE_MAX);
  s.cikti = dosya_metni(cikti.fd, EN_COK_CIKTI);
  return s;
}

}  // namespace kmq::surec
