// Parallel loops: thread budget, item hand-out and exception capture.
#include "kmq/temel/kosut.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace kmq::kosut {

namespace {

// Threads taken by the running loops, over all calling threads.
std::atomic<int> kullanilan_izlek{0};

// Threads reserved for one loop; given back when it ends.
class IzlekPayi {
 public:
  IzlekPayi(int64_t n, int64_t en_az) {
    if (n / 2 < en_az || omp_in_parallel()) return;  // small, or already inside a team
    const int enb = omp_get_max_threads();
    const int istenen = static_cast<int>(std::min<int64_t>(enb, n / std::max<int64_t>(en_az, 1)));
    if (istenen < 2) return;
    // Loops running at the same time on other threads share the processors.
    const int onceki = kullanilan_izlek.fetch_add(istenen);
    const int alinan = std::clamp(enb - onceki, 1, istenen);
    kullanilan_izlek.fetch_sub(istenen - alinan);
    if (alinan < 2) {
      kullanilan_izlek.fetch_sub(alinan);
      return;
    }
    sayi_ = alinan;
  }
  ~IzlekPayi() {
    if (sayi_ > 1) kullanilan_izlek.fetch_sub(sayi_);
  }
  IzlekPayi(const IzlekPayi&) = delete;
  IzlekPayi& operator=(const IzlekPayi&) = delete;
  int sayi() const { return sayi_; }

 private:
  int sayi_ = 1;
};

}  // namespace

struct Ekip {
  Ekip(int64_t n_, int64_t dilim_) : n(n_), dilim(dilim_) {}
  const int64_t n;
  const int64_t dilim;
  std::atomic<int64_t> sonraki{0};  // dynamic hand-out
  std::atomic<bool> durdu{false};
  std::mutex hata_kilidi;
  std::exception_ptr hata;

  void yakala() noexcept {
    std::lock_guard<std::mutex> kilit(hata_kilidi);
    if (!hata) hata = std::current_exception();
    durdu.store(true, std::memory_order_relaxed);
  }

  static Dagitim dagitim(Ekip* e, int64_t bas, int64_t son) {
    Dagitim d;
    d.ekip_ = e;
    d.bas_ = bas;
    d.son_ = son;
    return d;
  }
};

void ekiple_calistir(int64_t n, int64_t en_az, int64_t dilim, void (*is)(void*, Dagitim&), void* baglam) {
  IzlekPayi pay(n, en_az);
  const int k = pay.sayi();
  if (k < 2) {
    // On the calling thread: exceptions leave the body directly.
    Dagitim d = Ekip::dagitim(nullptr, 0, n);
    is(baglam, d);
    return;
  }
  Ekip ekip(n, dilim);
#pragma omp parallel num_threads(k)
  {
    try {
      const int64_t t = omp_get_thread_num(), m = omp_get_num_threads();
      // Static split: thread t takes [t n / m, (t + 1) n / m).
      Dagitim d = dilim > 0 ? Ekip::dagitim(&ekip, 0, 0) : Ekip::dagitim(&ekip, t * n / m, (t + 1) * n / m);
      is(baglam, d);
    } catch (...) {
      ekip.yakala();
    }
  }
  if (ekip.hata) std::rethrow_exception(ekip.hata);
}

bool Dagitim::al(int64_t& bas, int64_t& son) {
  if (ekip_ && ekip_->durdu.load(std::memory_order_relaxed)) return false;
  if (ekip_ && ekip_->dilim > 0) {
    bas = ekip_->sonraki.fetch_add(ekip_->dilim, std::memory_order_relaxed);
    if (bas >= ekip_->n) return false;
    son = std::min(ekip_->n, bas + ekip_->dilim);
    return true;
  }
  if (bas_ >= son_) return false;
  bas = bas_;
  son = son_;
  bas_ = son_;
  return true;
}

}  // namespace kmq::kosut
