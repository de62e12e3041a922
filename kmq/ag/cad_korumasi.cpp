// The guard around the CAD kernel: its signal handlers, its failures as errors, the large-stack thread.
#include "kmq/ag/cad.h"

#include <OSD.hxx>
#include <Standard_Failure.hxx>

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "kmq/ag/cad_ic.h"

namespace kmq::ag {

namespace {

// Signals whose handlers the CAD kernel sets. Of these the kernel keeps only the faults: hang-up,
// interrupt and quit keep the program's handlers throughout.
constexpr int CAD_SINYALLERI[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGSYS, SIGHUP, SIGINT, SIGQUIT};
constexpr size_t CAD_HATA_SINYALI = 5;  // the first five are faults

// The kernel's fault actions, taken once before main (one thread, no handler of the program's
// yet): the kernel sets all eight, and a hang-up or an interrupt caught in between would reach its
// handler, which ends the process at once on a hang-up and swallows an interrupt. Its fault
// handlers run on the thread's alternate stack where it has one: a stack overflow leaves no room
// on the exhausted stack for the handler that turns it into an error.
struct CadCekirdegiEylemleri {
  struct sigaction hata[CAD_HATA_SINYALI];
  CadCekirdegiEylemleri() {
    struct sigaction once[std::size(CAD_SINYALLERI)];
    for (size_t i = 0; i < std::size(CAD_SINYALLERI); ++i) sigaction(CAD_SINYALLERI[i], nullptr, &once[i]);
    OSD::SetSignal(OSD_SignalMode_Set, false);
    for (size_t i = 0; i < CAD_HATA_SINYALI; ++i) {
      sigaction(CAD_SINYALLERI[i], nullptr, &hata[i]);
      hata[i].sa_flags |= SA_ONSTACK;
    }
    for (size_t i = 0; i < std::size(CAD_SINYALLERI); ++i) sigaction(CAD_SINYALLERI[i], &once[i], nullptr);
  }
};
const CadCekirdegiEylemleri CAD_CEKIRDEGI_EYLEMLERI;

std::mutex sinyal_kilidi;
int sinyal_sayaci = 0;
struct sigaction eski_eylem[CAD_HATA_SINYALI];

// Size of the reading thread's alternate signal stack (the kernel's handler formats its message there).
constexpr size_t SINYAL_YIGINI = size_t{1} << 20;

}  // namespace

namespace ortak {

// Runs f on a new thread with a stack of `yigin` bytes and waits for it; its exception is
// rethrown here.
void buyuk_yiginda(size_t yigin, const std::function<void()>& f) {
  struct Is {
    const std::function<void()>* f;
    std::exception_ptr hata;
  } is{&f, nullptr};
  pthread_attr_t nitelik;
  if (pthread_attr_init(&nitelik) != 0) throw AgHatasi("STEP okuma iş parçacığı başlatılamadı.");
  pthread_attr_setstacksize(&nitelik, yigin);
  pthread_t t;
  const int r = pthread_create(
      &t, &nitelik,
      [](void* p) -> void* {
        Is* i = static_cast<Is*>(p);
        // An alternate signal stack, so a fault handler can still run when f exhausts its stack.
        std::unique_ptr<char[]> sinyal_yigini(new (std::nothrow) char[SINYAL_YIGINI]);
        stack_t ayri{};
        if (sinyal_yigini) {
          ayri.ss_sp = sinyal_yigini.get();
          ayri.ss_size = SINYAL_YIGINI;
          if (sigaltstack(&ayri, nullptr) != 0) sinyal_yigini.reset();
        }
        try {
          (*i->f)();
        } catch (...) {
          i->hata = std::current_exception();
        }
        if (sinyal_yigini) {
          stack_t kapali{};
          kapali.ss_flags = SS_DISABLE;
          sigaltstack(&kapali, nullptr);
        }
        return nullptr;
      },
      &is);
  pthread_attr_destroy(&nitelik);
  if (r != 0) throw AgHatasi("STEP okuma iş parçacığı başlatılamadı.");
  pthread_join(t, nullptr);
  if (is.hata) std::rethrow_exception(is.hata);
}

}  // namespace ortak

SinyalKapsami::SinyalKapsami() {
  std::lock_guard kilit(sinyal_kilidi);
  if (sinyal_sayaci++ > 0) return;
  for (size_t i = 0; i < CAD_HATA_SINYALI; ++i)
    sigaction(CAD_SINYALLERI[i], &CAD_CEKIRDEGI_EYLEMLERI.hata[i], &eski_eylem[i]);
}

SinyalKapsami::~SinyalKapsami() {
  std::lock_guard kilit(sinyal_kilidi);
  if (--sinyal_sayaci > 0) return;
  for (size_t i = 0; i < CAD_HATA_SINYALI; ++i) sigaction(CAD_SINYALLERI[i], &eski_eylem[i], nullptr);
}

AgHatasi cad_hatasi(const std::string& ne, const Standard_Failure& e) {
  const char* tur = e.DynamicType().IsNull() ? "Standard_Failure" : e.DynamicType()->Name();
  return AgHatasi(ne + " — CAD çekirdeği hata verdi (" + tur + ").");
}

}  // namespace kmq::ag
