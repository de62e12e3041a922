// Runs a piece of work in a child process, so that a library which ends its process (exit,
// abort, a fault, the out-of-memory killer) ends only the child.
//
// Threading contract:
// - `cocukta` may be called from any thread, from several at once. The child is forked from a
//   thread started for it, which has never run an OpenMP team: GNU OpenMP's thread pool does not
//   survive a fork, and a child forked from a thread that ran a team hangs in its first team.
// - The child holds only that one thread. The work must not take a lock another thread of the
//   parent may hold (the log, Qt, the parent's own mutexes); memory allocation and OpenMP are safe.
// - The child never returns into the parent's code: it ends with _exit, also when the work calls
//   exit (an exit handler of its own runs first and ends it at once, without the parent's
//   destructors). Its standard output and error go to a memory file handed back as `cikti`.
// - The child dies with its parent's thread (PR_SET_PDEATHSIG) and is the out-of-memory killer's
//   first choice. A stop signal the parent ignores (hang-up under nohup) the child ignores too.
// - A child still running at its time limit is killed (SIGKILL) and reported as `sure_asildi`.
// - A SIGKILL from elsewhere is the out-of-memory killer's (`bellek_bitti`) only when the kernel
//   counted such a kill while the child ran or the child's memory grew to nearly all that was free.
#pragma once
#include <signal.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kmq::surec {

// Exit status of a child whose work called exit itself.
inline constexpr int KENDI_CIKISI = 121;
// Exit status of a child whose work threw.
inline constexpr int ISTISNA_CIKISI = 122;

struct CocukSonucu {
  int cikis = -1;             // exit status, -1 when a signal ended the child
  int sinyal = 0;             // signal that ended the child, 0 when it exited
  std::string veri;           // what the work wrote to its descriptor
  std::string cikti;          // what the child wrote on its standard output and error
  bool sure_asildi = false;   // killed at its time limit (sinyal is then SIGKILL)
  bool bellek_bitti = false;  // killed by the out-of-memory killer (sinyal is then SIGKILL)
  bool tamam() const { return sinyal == 0 && cikis == 0; }
  // Ended by a signal sent from outside: an interrupt, a termination, a hang-up, a quit, or a
  // SIGKILL that was neither the time limit's nor the out-of-memory killer's.
  bool disaridan() const;
};

// Runs is(fd) in a forked child; is writes its answer to fd (a memory file read once the child ended).
// The child ends with status 0 when is returns, ISTISNA_CIKISI when it throws, KENDI_CIKISI when it
// calls exit. Fault signals have their default actions in the child; SIGINT, SIGTERM, SIGHUP and
// SIGQUIT too unless the parent ignores them. sure_siniri_s: seconds after which the child is killed
// (absent: none). std::system_error when the memory files, the thread or the fork cannot be made.
CocukSonucu cocukta(const std::function<void(int fd)>& is, std::optional<double> sure_siniri_s = std::nullopt);

// Whether the signal ended a child from outside (an interrupt, a termination, a hang-up, a quit).
bool disaridan_durduruldu(int sinyal);

// Whether a child ended by sinyal was the out-of-memory killer's victim: SIGKILL, not at the time
// limit, and the kernel's count of such kills rose while it ran (oom_once -> oom_sonra) or the
// memory it grew by (buyume, bytes) reached 90 % of the memory free when it started (bos, bytes).
bool bellekten_olduruldu(int sinyal, bool sure_asildi, uint64_t oom_once, uint64_t oom_sonra, uint64_t buyume,
                         std::optional<uint64_t> bos);

// Writes all n bytes to fd, retrying on EINTR and short writes; false on a write error.
bool hepsini_yaz(int fd, const void* p, size_t n);

// "SIGSEGV", "SIGABRT" …; "sinyal <n>" for an unknown one.
std::string sinyal_adi(int sinyal);

}  // namespace kmq::surec
