// Error classes of the program. Each carries one complete Turkish sentence for the user.
#pragma once
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace kmq {

// Errors while processing (run-time errors).
struct AgHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct CozumHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct PardisoHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct HesapDosyasiHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Memory ran out; ek, one more sentence for the user after the out-of-memory answer (why its
// advice to coarsen the mesh may not help). oneri: ek itself says what to change, and the answer
// gives no advice of its own beside it.
struct BellekHatasi : std::bad_alloc {
  explicit BellekHatasi(std::string ek_, bool oneri_ = false) : ek(std::move(ek_)), oneri(oneri_) {}
  std::string ek;
  bool oneri = false;
};
// A 3 x 3 Jacobian that cannot be inverted (singular matrix).
struct TekilMatrisHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The shared material table file could not be used as a table source.
struct YuklemeHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Errors in the user's input (value errors).
struct SinirHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct MontajHatasi : SinirHatasi {
  using SinirHatasi::SinirHatasi;
};
struct HareketHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct YorulmaHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct KaynakHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct CivataHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// General kinds that the command line reports like the program's own errors.
// A name that a table does not hold (a failed key lookup).
struct AnahtarHatasi : std::out_of_range {
  using std::out_of_range::out_of_range;
};
// A file or folder that is not there.
struct DosyaYokHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A report or summary that cannot be written.
struct YazmaHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A stored value that does not convert, or lies outside what it can mean (a value error).
struct DegerHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
// A stored value of the wrong kind: null, a list or an object where another belongs (a type error).
struct TurHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
// A user's file that the operating system cannot open: still the platform's error (its code and
// path kept for the callers that look at them), told as one Turkish sentence.
struct DosyaAcmaHatasi : std::filesystem::filesystem_error {
  DosyaAcmaHatasi(std::string cumle, const std::filesystem::path& yol, std::error_code kod)
      : std::filesystem::filesystem_error(cumle, yol, kod), cumle_(std::move(cumle)) {}
  const char* what() const noexcept override { return cumle_.c_str(); }

 private:
  std::string cumle_;
};

// The sentence to show when e is an error the command line and the window report as the user's:
// AgHatasi, SinirHatasi (MontajHatasi included), CozumHatasi, HareketHatasi, YorulmaHatasi,
// KaynakHatasi, CivataHatasi, HesapDosyasiHatasi, AnahtarHatasi, DosyaYokHatasi, YazmaHatasi,
// DegerHatasi, TurHatasi, DosyaAcmaHatasi, and a std::filesystem::filesystem_error for a missing
// file or folder; the sentence is what() unchanged.
// Absent for every other error (PardisoHatasi, TekilMatrisHatasi, YuklemeHatasi, the standard
// errors themselves): those are unexpected. Running out of memory (std::bad_alloc) is not a user
// error either; each caller has its own sentence for it and tests for it first.
std::optional<std::string> kullanici_iletisi(const std::exception& e);
// Memory ran out: std::bad_alloc, or a thread that could not start for want of it (std::system_error
// with ENOMEM or EAGAIN, as std::thread and std::async throw).
bool bellek_yetmedi_mi(const std::exception& e);

// The reason of a failed system call (an errno) in Turkish, for the sentences that name it: the
// C library's own texts are English. An errno without a text of its own reads "sistem hatası N".
std::string sistem_hatasi(int no);

}  // namespace kmq
