// Child processes for work that may end its process.
#include "kmq/temel/surec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

namespace kmq::surec {

namespace {

// Bytes of the child's console output kept; a library that floods it is cut.
constexpr size_t EN_COK_CIKTI = size_t{1} << 20;

[[noreturn]] void sistem_hatasi(const char* ne) { throw std::system_error(errno, std::generic_category(), ne); }

// Reads fd to its end (at most sinir bytes kept, the rest read and dropped).
std::string sonuna_kadar(int fd, size_t sinir = SIZE_MAX) {
  std::string s;
  char tampon[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const size_t yer = sinir - s.size();
    s.append(tampon, std::min(static_cast<size_t>(n), yer));
  }
  return s;
}

// Descriptors the child keeps beside 0, 1, 2: the answer's pipe. Everything else of the parent's
// (other children's pipes, the X connection, files) is closed, so no reader waits on this child.
void digerlerini_kapat(int tut) {
  if (tut > 3) ::close_range(3, static_cast<unsigned>(tut - 1), 0);
  ::close_range(static_cast<unsigned>(tut + 1), ~0U, 0);
}

[[noreturn]] void cocuk(int yaz, int cikti, pid_t ebeveyn, const std::function<void(int)>& is) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != ebeveyn) ::_exit(KENDI_CIKISI);
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction e {};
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
  std::setvbuf(stdout, nullptr, _IONBF, 0);   // a line printed before a fault reaches the file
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
  void kapat() {
    if (fd >= 0) ::close(fd);
    fd = -1;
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

CocukSonucu cocukta(const std::function<void(int fd)>& is) {
  int boru[2];
  if (::pipe2(boru, O_CLOEXEC) != 0) sistem_hatasi("pipe2");
  Tanimlayici oku{boru[0]}, yaz{boru[1]};
  Tanimlayici cikti{::memfd_create("kmq_cocuk_ciktisi", MFD_CLOEXEC)};
  if (cikti.fd < 0) sistem_hatasi("memfd_create");
  CocukSonucu s;
  std::exception_ptr hata;
  std::thread t([&] {
    try {
      std::fflush(nullptr);   // nothing of the parent's buffers reaches the child's output
      const pid_t ebeveyn = ::getpid();
      const pid_t p = ::fork();
      if (p < 0) sistem_hatasi("fork");
      if (p == 0) cocuk(yaz.fd, cikti.fd, ebeveyn, is);
      yaz.kapat();
      s.veri = sonuna_kadar(oku.fd);
      int durum = 0;
      while (::waitpid(p, &durum, 0) < 0)
        if (errno != EINTR) sistem_hatasi("waitpid");
      if (WIFSIGNALED(durum)) {
        s.sinyal = WTERMSIG(durum);
      } else {
        s.cikis = WEXITSTATUS(durum);
      }
    } catch (...) {
      hata = std::current_exception();
    }
  });
  t.join();
  if (hata) std::rethrow_exception(hata);
  if (::lseek(cikti.fd, 0, SEEK_SET) == 0) s.cikti = sonuna_kadar(cikti.fd, EN_COK_CIKTI);
  return s;
}

}  // namespace kmq::surec
