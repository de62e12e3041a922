// Linux layer for the operating-system facilities the program uses.
#include "kmq/temel/platform.h"
#include "kmq/temel/platform_ic.h"

#include "kmq/temel/kimlik.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace kmq::platform {

namespace fs = std::filesystem;

// Answers questions about the user, the machine and the running program from the environment, the
// password database and /proc, and wraps the dynamic loader. Failed lookups end in an absent
// optional, a null pointer or a fallback folder. Both memory figures go through one /proc/meminfo
// parser, and the program's layout is derived from the executable's folder.
std::optional<std::string> ortam(const char* ad) {
  const char* d = std::getenv(ad);
  if (!d) return std::nullopt;
  return std::string(d);
}

fs::path ev_klasoru() {
  auto h = ortam("HOME");
  // An empty HOME counts as unset, so the password entry is tried next and the root folder last.
  if (h && !h->empty()) return fs::path(*h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fs::path("/");
}

fs::path yerel_veri_klasoru() {
  auto l = ortam("LOCALAPPDATA");
  if (l && !l->empty()) return fs::path(*l);
  return ev_klasoru();
}

void yigini_birak() { malloc_trim(0); }

namespace {
// One field of /proc/meminfo in bytes ("MemAvailable:"), absent when it cannot be read.
std::optional<uint64_t> meminfo(std::string_view alan) {
  std::ifstream f("/proc/meminfo");
  if (!f) return std::nullopt;
  std::string satir;
  while (std::getline(f, satir)) {
    std::string_view s(satir);
    if (s.rfind(alan, 0) != 0) continue;
    s.remove_prefix(alan.size());
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    uint64_t kb = 0;
    // from_chars does not skip blanks, hence the loop above; it stops at the first non-digit,
    // which leaves out the unit.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), kb);
    if (ec != std::errc() || p == s.data()) return std::nullopt;
    // The kernel's kB is 1024 bytes: "MemTotal: 2048 kB" gives 2097152.
    return kb * 1024;
  }
  return std::nullopt;
}
}  // namespace

std::optional<uint64_t> bos_bellek() { return meminfo("MemAvailable:"); }

std::optional<uint64_t> toplam_bellek() { return meminfo("MemTotal:"); }

std::string windows_surumu() { return {}; }

fs::path calistirilabilir_klasoru() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return p.parent_path();
}

namespace ic {
Yerlesim yerlesim(const fs::path& exe) {
  // Only the layout an install makes counts: bin/ with share/OrvikMerivo beside it.
  const fs::path kok = exe.parent_path();
  const fs::path veri = kok / "share" / TEKNIK_AD;
  std::error_code ec;
  // exe is a folder, not the binary: /opt/x/bin makes kok /opt/x. With ec, a failed folder check
  // selects the flat layout instead of throwing.
  if (exe.filename() == "bin" && fs::is_directory(veri, ec)) return {veri, kok / "lib" / TEKNIK_AD, true};
  return {exe, exe, false};
}
}  // namespace ic

Yerlesim program_yerlesimi() { return ic::yerlesim(calistirilabilir_klasoru()); }

void* kutuphane_ac(const fs::path& mutlak_yol, std::string* hata) {
  if (!mutlak_yol.is_absolute()) {
    if (hata) *hata = "yol mutlak değil: " + mutlak_yol.string();
    return nullptr;
  }
  // Clears any older error, so the text read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
  // keeps the library's symbols out of later libraries' lookups.
  void* k = dlopen(mutlak_yol.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!k && hata) {
    const char* e = dlerror();
    *hata = e ? e : "dlopen başarısız";
  }
  return k;
}

void* sembol(void* kutuphane, const char* ad) {
  // glibc's dlsym takes null as RTLD_DEFAULT and would search the whole program.
  if (!kutuphane) return nullptr;
  return dlsym(kutuphane, ad);
}

void kutuphane_kapat(void* kutuphane) {
  if (kutuphane) dlclose(kutuphane);
}

}  // namespace kmq::platform
