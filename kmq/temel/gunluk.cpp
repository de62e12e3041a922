// Daily log.
#include "kmq/temel/gunluk.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>
#include <typeinfo>

#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace kmq::gunluk {

namespace fs = std::filesystem;

namespace {

// Formats the current local time with a strftime pattern. The result has to fit in the 64-byte
// buffer with its terminator; strftime returns 0 for anything longer, which gives an empty string
// here.
std::string simdi(const char* kalip) {
  std::time_t t = std::time(nullptr);
  std::tm yerel{};
  tzset();  // a changed TZ takes effect at the next line
  localtime_r(&t, &yerel);
  char b[64];
  size_t n = std::strftime(b, sizeof b, kalip, &yerel);
  return std::string(b, n);
}

}  // namespace

// The path is worked out again on every call, so a process that runs past midnight moves to the
// next day's file by itself. KMQ_GUNLUK set to an empty text counts as not set.
fs::path yol() {
  fs::path klasor;
  auto g = platform::ortam("KMQ_GUNLUK");
  if (g && !g->empty()) {
    klasor = *g;
  } else {
    klasor = platform::yerel_veri_klasoru() / TEKNIK_AD / "gunluk";
  }
  fs::create_directories(klasor);
  return klasor / simdi("merivo_%Y-%m-%d.log");
}

void yaz(std::string_view metin) {
  try {
    // Inside the try because create_directories in yol() throws filesystem_error, which is a
    // system_error and is caught below.
    const fs::path p = yol();
    const std::string satir = simdi("%H:%M:%S  ") + kmq::metin::rstrip(metin) + "\n";
    // O_APPEND puts each write at the current end of the file, even when another process has just
    // extended it.
    int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    // One write call: appended lines of concurrent writers do not interleave.
    size_t yazilan = 0;
    while (yazilan < satir.size()) {
      ssize_t n = ::write(fd, satir.data() + yazilan, satir.size() - yazilan);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      yazilan += static_cast<size_t>(n);
    }
    ::close(fd);
  } catch (const std::system_error&) {
    // The line is lost; the log never stops the program.
  }
}

void bilgi(std::string_view baslik, std::string_view metin) {
  std::string s(baslik);
  if (!metin.empty()) {
    s += ": ";
    s += metin;
  }
  yaz(s);
}

std::string sinif_adi(const std::exception& h) {
  const char* ham = typeid(h).name();
  int durum = 0;
  char* acik = abi::__cxa_demangle(ham, nullptr, nullptr, &durum);
  std::string ad = (durum == 0 && acik) ? acik : ham;
  std::free(acik);
  // Drop template arguments and namespaces.
  if (auto k = ad.find('<'); k != std::string::npos) ad.erase(k);
  // Template arguments went first so that a "::" inside them is not taken for the last one:
  // "a::B<c::D>" becomes "a::B", then "B".
  if (auto k = ad.rfind("::"); k != std::string::npos) ad.erase(0, k + 2);
  return ad;
}

void hata(std::string_view baslik, const std::exception& h, std::string_view ek) {
  std::string s = "HATA ";
  s += baslik;
  s += ": ";
  s += sinif_adi(h);
  s += ": ";
  s += h.what();
  if (!ek.empty()) {
    s += " (";
    s += ek;
    s += ")";
  }
  yaz(s);
}

}  // namespace kmq::gunluk
