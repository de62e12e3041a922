// Names of the window's mesh cache.
#include "kmq/pencere/ag_onbellegi.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "kmq/ag/kayit.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/saglama.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

// An empty environment value counts as unset; without that test the cache would get an empty path.
// The folder is created on each call, so it exists even if it was removed while the program ran.
fs::path ag_onbellegi() {
  const auto o = platform::ortam("KMQ_AG_ONBELLEGI");
  const fs::path k = (o && !o->empty()) ? fs::path(*o) : platform::yerel_veri_klasoru() / TEKNIK_AD / "ag_onbellegi";
  fs::create_directories(k);
  return k;
}

std::string ag_anahtari(const fs::path& step, int64_t kati_no, std::optional<double> kenar, bool incelt,
                        std::string_view ek) {
  struct stat st {};
  if (::stat(step.c_str(), &st) != 0)
    throw fs::filesystem_error("STEP dosyasının durumu okunamadı", step,
                               std::error_code(errno, std::generic_category()));
  // Seconds and nanoseconds join in one 64-bit number: 1700000000 s and 5 ns give
  // 1700000000000000005, so a file saved twice within a second can still get a new key.
  const int64_t ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  std::string k = fs::absolute(step).lexically_normal().string();
  k += "|" + std::to_string(static_cast<int64_t>(st.st_size));
  k += "|" + std::to_string(ns);
  k += "|" + std::to_string(kati_no);
  k += "|" + (kenar ? metin::kayan(*kenar) : std::string("None"));
  k += std::string("|") + ag::AG_BICIMI;
  if (incelt) k += std::string("|") + ag::INCELTME_BICIMI;
  // Solid number 0 adds the assembly mesh format, so a change of that format leaves the keys of
  // single solids as they are.
  if (kati_no == 0) k += std::string("|") + montaj::MONTAJ_AG_BICIMI;
  k += ek;
  return k;
}

fs::path ag_dosyasi(const fs::path& step, int64_t kati_no, std::optional<double> kenar, bool incelt,
                    std::string_view ek) {
  const std::string anahtar = ag_anahtari(step, kati_no, kenar, incelt, ek);
  // Twenty hex digits are 80 bits of the hash, which keeps names short.
  return ag_onbellegi() / (saglama::sha1(anahtar).substr(0, 20) + ".npz");
}

}  // namespace kmq::pencere
