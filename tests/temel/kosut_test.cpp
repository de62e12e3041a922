// Parallel loops: every item once, exceptions and out-of-memory reach the caller, shared budget.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kmq/temel/kosut.h"

using namespace kmq;

namespace {

struct Bicim {
  const char* ad;
  int64_t n;
  int64_t en_az;
  int64_t dilim;
};

// Lengths around the thread count and the piece size, static and dynamic hand-out.
const Bicim BICIMLER[] = {
    {"bos", 0, 1, 0},
    {"tek", 1, 1, 0},
    {"kucuk", 7, 1, 0},
    {"statik", 100003, 1, 0},
    {"dinamik", 100003, 1, 64},
    {"dilim_buyuk", 1000, 1, 4096},
    {"sirali", 50000, kosut::SIRALI, 0},
    {"esik_alti", 3999, 2000, 0},
};

}  // namespace

TEST(Kosut, HerOgeBirKezIslenir) {
  for (const Bicim& b : BICIMLER) {
    std::vector<std::atomic<int>> say(static_cast<size_t>(b.n));
    kosut::dongu(
        b.n, b.en_az, [&](int64_t i) { say[static_cast<size_t>(i)]++; }, b.dilim);
    for (int64_t i = 0; i < b.n; ++i) ASSERT_EQ(say[static_cast<size_t>(i)].load(), 1) << b.ad << " " << i;

    // Thread-local scratch: made once per taking thread, never shared by two threads at once.
    std::atomic<int> yapilan{0};
    std::vector<int64_t> toplam(static_cast<size_t>(b.n), -1);
    kosut::dongu_yerel(
        b.n, b.en_az,
        [&] {
          yapilan++;
          return std::vector<int64_t>(4, 0);
        },
        [&](std::vector<int64_t>& t, int64_t i) {
          t[0] = i;  // a shared scratch would be overwritten by another thread here
          t[1] = 2 * i;
          toplam[static_cast<size_t>(i)] = t[1] - t[0];
        },
        b.dilim);
    for (int64_t i = 0; i < b.n; ++i) ASSERT_EQ(toplam[static_cast<size_t>(i)], i) << b.ad;
    EXPECT_LE(yapilan.load(), std::max(1, omp_get_max_threads())) << b.ad;
    if (b.n == 0) {
      EXPECT_EQ(yapilan.load(), 0) << b.ad;
    }
  }
}

TEST(Kosut, KucukDongudeIzlekAcilmaz) {
  const std::thread::id cagiran = std::this_thread::get_id();
  for (const Bicim& b : BICIMLER) {
    if (b.en_az != kosut::SIRALI && b.n >= 2 * b.en_az) continue;
    std::atomic<bool> baska{false};
    kosut::dongu(
        b.n, b.en_az,
        [&](int64_t) {
          if (std::this_thread::get_id() != cagiran) baska = true;
        },
        b.dilim);
    EXPECT_FALSE(baska.load()) << b.ad;
  }
}

// Thrown inside a worker thread, the exception must come back to the caller unchanged; the
// process must not end in std::terminate.
TEST(Kosut, HataVeBellekYetmezligiCagiranaUlasir) {
  struct Hata {
    const char* ad;
    int kind;  // 0: runtime_error, 1: bad_alloc, 2: from the scratch maker
  };
  const Hata HATALAR[] = {{"hata", 0}, {"bellek", 1}, {"yerel_yapim", 2}};
  const std::thread::id cagiran = std::this_thread::get_id();
  std::atomic<int> iscide{0};  // throws that happened on a worker thread
  for (const Hata& h : HATALAR)
    for (const Bicim& b : BICIMLER) {
      if (b.n < 2) continue;
      const int64_t atan = b.n / 2 + 1;  // an item in the middle, on a worker when parallel
      auto at = [&](int64_t i) {
        if (i != atan) return;
        if (std::this_thread::get_id() != cagiran) ++iscide;
        if (h.kind == 1) throw std::bad_alloc();
        throw std::runtime_error("patladi");
      };
      auto yap = [&]() -> int {
        if (std::this_thread::get_id() != cagiran) ++iscide;
        if (h.kind == 2) throw std::bad_alloc();
        return 0;
      };
      try {
        if (h.kind == 2)
          kosut::dongu_yerel(
              b.n, b.en_az, yap, [](int&, int64_t) {}, b.dilim);
        else
          kosut::dongu(b.n, b.en_az, at, b.dilim);
        ADD_FAILURE() << h.ad << " " << b.ad << ": no exception";
      } catch (const std::bad_alloc&) {
        EXPECT_NE(h.kind, 0) << h.ad << " " << b.ad;
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(h.kind, 0) << h.ad << " " << b.ad;
        EXPECT_STREQ(e.what(), "patladi");
      }
    }
  if (omp_get_max_threads() > 1) {
    EXPECT_GT(iscide.load(), 0);  // the cases above did reach the worker threads
  }
}

TEST(Kosut, HataSonrasiYeniDonguCalisir) {
  // A loop that failed gives its threads back: the next loop still runs in parallel.
  EXPECT_THROW(kosut::dongu(1 << 20, 1,
                            [](int64_t i) {
                              if (i % 1000 == 7) throw std::bad_alloc();
                            }),
               std::bad_alloc);
  std::set<std::thread::id> izlekler;
  std::mutex kilit;
  kosut::dongu(1 << 16, 1, [&](int64_t) {
    std::lock_guard<std::mutex> k(kilit);
    izlekler.insert(std::this_thread::get_id());
  });
  if (omp_get_max_threads() > 1) {
    EXPECT_GT(izlekler.size(), 1u);
  }
}

TEST(Kosut, EszamanliDongulerIzlekButcesiniPaylasir) {
  // Loops started from several threads together never hold more workers than the budget.
  const int enb = omp_get_max_threads();
  std::atomic<int> calisan{0}, en_cok{0};
  auto dongu = [&] {
    kosut::dongu(
        2000, 1,
        [&](int64_t) {
          const int c = ++calisan;
          int e = en_cok.load();
          while (c > e && !en_cok.compare_exchange_weak(e, c)) {
          }
          std::this_thread::sleep_for(std::chrono::microseconds(20));
          --calisan;
        },
        1);
  };
  std::vector<std::thread> t;
  for (int i = 0; i < 4; ++i) t.emplace_back(dongu);
  for (auto& x : t) x.join();
  // Each calling thread works in its own loop, plus at most enb - 1 helpers shared by all.
  EXPECT_LE(en_cok.load(), enb + 4 - 1);
}
