// Out of memory while the shared material file is read stays std::bad_alloc (not a load error),
// and leaves no file open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/malzeme_ic.h"

namespace fs = std::filesystem;

namespace {
// Allocations of at least this many bytes fail; 0: none fails.
std::atomic<std::size_t> sinir{0};

void* ayir(std::size_t n, std::size_t hiza = alignof(std::max_align_t)) noexcept {
  const std::size_t s = sinir.load(std::memory_order_relaxed);
  if (s != 0 && n >= s) return nullptr;
  if (n == 0) n = 1;
  if (hiza <= alignof(std::max_align_t)) return std::malloc(n);
  void* p = nullptr;
  return ::posix_memalign(&p, hiza, n) == 0 ? p : nullptr;
}

void* ayir_ya_da_at(std::size_t n, std::size_t hiza = alignof(std::max_align_t)) {
  if (void* p = ayir(n, hiza)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every form of the global operators is replaced, so whatever form made an allocation (a
// library's nothrow or array new as well) releases it through malloc / free. A form left to the
// runtime would be freed here with free, which AddressSanitizer reports as a mismatch. The
// replacements pair malloc with free, which the compiler cannot see through operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return ayir_ya_da_at(n); }
void* operator new[](std::size_t n) { return ayir_ya_da_at(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return ayir(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return ayir(n); }
void* operator new(std::size_t n, std::align_val_t a) { return ayir_ya_da_at(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return ayir_ya_da_at(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return ayir(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return ayir(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

size_t acik_dosya_sayisi() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& g : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace

TEST(MalzemeBellek, BellekYetmezligiYuklemeHatasinaDonusmez) {
  struct Durum {
    const char* ad;
    std::string icerik;
    std::size_t sinir;
  };
  // A 3 MB note: reading the file itself needs more than 1 MB.
  const std::string uzun_not = R"({"DUZELTME": {}, "HAL_BAGIMLI": {"X": ")" + std::string(3 << 20, 'a') + "\"}}";
  // 20 000 empty rows in about 300 kB: the file reads in less than 1 MB, the rows need more.
  std::string cok_satir = R"({"HAL_BAGIMLI": {}, "DUZELTME": {)";
  for (int i = 0; i < 20000; ++i) cok_satir += (i ? ", \"r" : "\"r") + std::to_string(i) + "\": {}";
  cok_satir += "}}";
  const Durum DURUMLAR[] = {
      {"okuma", uzun_not, 1 << 20},
      {"cozumleme", cok_satir, 1 << 20},
  };
  const fs::path yol = fs::temp_directory_path() / ("kmq_malzeme_bellek_" + std::to_string(::getpid()) + ".json");
  for (const Durum& d : DURUMLAR) {
    std::ofstream(yol, std::ios::binary) << d.icerik;
    // Without the limit the file is a valid table.
    ASSERT_NO_THROW(kmq::malzeme::json_kaynak(yol)) << d.ad;
    const size_t acik = acik_dosya_sayisi();
    sinir = d.sinir;
    try {
      kmq::malzeme::json_kaynak(yol);
      sinir = 0;
      ADD_FAILURE() << d.ad << ": no exception";
    } catch (const std::bad_alloc&) {
      sinir = 0;
    } catch (const std::exception& e) {
      sinir = 0;
      ADD_FAILURE() << d.ad << ": " << e.what();
    }
    EXPECT_EQ(acik_dosya_sayisi(), acik) << d.ad;
  }
  fs::remove(yol);
}
