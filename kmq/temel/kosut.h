// Parallel loops over OpenMP threads that capture exceptions and share one thread budget.
//
// Threading contract:
// - `dongu` and `dongu_yerel` may be called from several threads at once. Loops running at the same
//   moment share the processors: the teams they start hold at most omp_get_max_threads() threads
//   together; a loop that finds the budget spent runs on its calling thread alone.
// - A loop with fewer than 2 * en_az items, or one called from inside a parallel region, runs on the
//   calling thread and starts no thread.
// - An exception thrown by the loop body (std::bad_alloc included) never leaves a worker thread:
//   the workers take no further piece of the loop, and once all have ended the first exception is
//   thrown again on the calling thread. A body that throws never terminates the process.
// - Which thread runs an item is unspecified; results must not depend on it (each item writes its
//   own outputs).
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kmq::kosut {

// Least work per thread, in loop items, for cheap, medium and costly loop bodies.
inline constexpr int64_t HAFIF = 20000;
inline constexpr int64_t ORTA = 2048;
inline constexpr int64_t AGIR = 256;
// en_az that keeps a loop on the calling thread whatever its length.
inline constexpr int64_t SIRALI = INT64_MAX;

// The threads of one running loop.
struct Ekip;

// Hands out the items of one loop to one thread.
class Dagitim {
 public:
  // The next range [bas, son) of this thread; false when none is left or the loop stopped.
  bool al(int64_t& bas, int64_t& son);

 private:
  friend struct Ekip;
  Ekip* ekip_ = nullptr;  // nullptr: on the calling thread alone
  int64_t bas_ = 0;       // range not yet handed out: the whole loop, or this thread's share
  int64_t son_ = 0;
};

// The engine of dongu and dongu_yerel: runs is(baglam, dagitim) on each thread of a team for a
// loop of n items (dilim > 0: pieces of dilim handed out on demand; 0: one contiguous range per
// thread).
void ekiple_calistir(int64_t n, int64_t en_az, int64_t dilim, void (*is)(void*, Dagitim&), void* baglam);

// f(i) for i = 0 .. n-1. dilim > 0 hands the items out on demand in pieces of dilim (for bodies
// of uneven cost); 0 gives each thread one contiguous share.
template <class F>
void dongu(int64_t n, int64_t en_az, F&& f, int64_t dilim = 0) {
  if (n <= 0) return;
  auto is = [](void* b, Dagitim& d) {
    auto& g = *static_cast<std::remove_reference_t<F>*>(b);
    int64_t bas, son;
    while (d.al(bas, son))
      for (int64_t i = bas; i < son; ++i) g(i);
  };
  ekiple_calistir(n, en_az, dilim, is, const_cast<void*>(static_cast<const void*>(std::addressof(f))));
}

// f(yerel, i) for i = 0 .. n-1, where yerel = yap() is made once on each thread that takes part
// (scratch space; its allocation is covered by the same exception capture).
template <class Yap, class F>
void dongu_yerel(int64_t n, int64_t en_az, Yap&& yap, F&& f, int64_t dilim = 0) {
  if (n <= 0) return;
  struct Baglam {
    Yap& yap;
    F& f;
  } baglam{yap, f};
  auto is = [](void* b, Dagitim& d) {
    Baglam& c = *static_cast<Baglam*>(b);
    int64_t bas, son;
    if (!d.al(bas, son)) return;
    auto yerel = c.yap();
    do {
      for (int64_t i = bas; i < son; ++i) c.f(yerel, i);
    } while (d.al(bas, son));
  };
  ekiple_calistir(n, en_az, dilim, is, &baglam);
}

}  // namespace kmq::kosut
