// Helpers shared by the tests: a temporary folder, writing a file, a shell command's output,
// the built program run as a user runs it.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace test_yardimci {

// Built with AddressSanitizer. Its shadow memory reserves terabytes of address space, so a run
// under an address-space limit cannot even start.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool ADRES_DENETIMI = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool ADRES_DENETIMI = true;
#else
inline constexpr bool ADRES_DENETIMI = false;
#endif
#else
inline constexpr bool ADRES_DENETIMI = false;
#endif

// Standard error without AddressSanitizer's notice that it does not clean a very large stack
// (an exception thrown on the STEP reader's 256 MB thread); any other report of the sanitizer stays.
inline std::string yigin_uyarisi_disinda(std::string hata) {
  const std::string bas = "WARNING: ASan is ignoring requested __asan_handle_no_return";
  const std::string son = "For details see https://github.com/google/sanitizers/issues/189\n";
  const size_t i = hata.find(bas);
  if (i == std::string::npos) return hata;
  const size_t z = hata.find(son, i);
  if (z == std::string::npos) return hata;
  const size_t onceki = hata.rfind('\n', i);
  const size_t satir = onceki == std::string::npos ? 0 : onceki + 1;
  hata.erase(satir, z + son.size() - satir);
  return hata;
}

// A fresh folder under the temporary folder, removed again when the test ends (also on failure).
struct GeciciKlasor {
  std::filesystem::path yol;
  explicit GeciciKlasor(const std::string& ad)
      : yol(std::filesystem::temp_directory_path() / (ad + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(yol);
    std::filesystem::create_directories(yol);
  }
  ~GeciciKlasor() {
    std::error_code h;
    std::filesystem::remove_all(yol, h);
  }
};

inline void yaz_(const std::filesystem::path& p, const std::string& icerik) {
  std::ofstream(p, std::ios::binary) << icerik;
}

// A text as one shell word in single quotes.
inline std::string tirnak(const std::string& s) {
  std::string t = "'";
  for (char c : s) t += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return t + "'";
}

// Standard output of a shell command; its exit status in `durum` (-1 when it did not start or
// was ended by a signal).
inline std::string komut(const std::string& k, int* durum = nullptr) {
  std::string cikti;
  if (durum) *durum = -1;
  FILE* f = ::popen(k.c_str(), "r");
  if (f == nullptr) return cikti;
  char b[4096];
  size_t n = 0;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0) cikti.append(b, n);
  const int d = ::pclose(f);
  if (durum && WIFEXITED(d)) *durum = WEXITSTATUS(d);
  return cikti;
}

inline std::string oku(const std::filesystem::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

#ifdef KMQ_INSA
// One run of the built program.
struct Kosu {
  int durum = -1;  // exit status; -1 when ended by a signal
  int sinyal = 0;  // the signal that ended it, or 0
  std::string cikti, hata;
};

// Runs the built program with the arguments, no standard input and the environment with the
// entries of ortam set (an empty value sets the variable empty); bellek_siniri (bytes, 0 = none)
// caps the child's address space.
inline Kosu program(const std::vector<std::string>& arg, const std::map<std::string, std::string>& ortam = {},
                    rlim_t bellek_siniri = 0) {
  static int sayac = 0;
  const std::filesystem::path exe = std::filesystem::path(KMQ_INSA) / "OrvikMerivo";
  if (!std::filesystem::exists(exe)) throw std::runtime_error("program derlenmemiş: " + exe.string());
  GeciciKlasor k("kmq_program_" + std::to_string(sayac++));
  const std::filesystem::path out = k.yol / "cikti", err = k.yol / "hata";

  std::vector<std::string> metinler{exe.string()};
  metinler.insert(metinler.end(), arg.begin(), arg.end());
  std::vector<char*> argv;
  for (auto& m : metinler) argv.push_back(m.data());
  argv.push_back(nullptr);

  std::vector<std::string> ortam_metni;
  for (char** e = environ; *e; ++e) {
    const std::string s(*e);
    if (!ortam.count(s.substr(0, s.find('=')))) ortam_metni.push_back(s);
  }
  for (const auto& [ad, deger] : ortam) ortam_metni.push_back(ad + "=" + deger);
  std::vector<char*> envp;
  for (auto& m : ortam_metni) envp.push_back(m.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int g = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int h = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (g < 0 || o < 0 || h < 0) ::_exit(126);
    ::dup2(g, 0);
    ::dup2(o, 1);
    ::dup2(h, 2);
    if (bellek_siniri) {
      const rlimit r{bellek_siniri, bellek_siniri};
      ::setrlimit(RLIMIT_AS, &r);
    }
    ::execve(exe.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  int w = 0;
  ::waitpid(pid, &w, 0);
  Kosu s;
  if (WIFEXITED(w)) s.durum = WEXITSTATUS(w);
  if (WIFSIGNALED(w)) s.sinyal = WTERMSIG(w);
  s.cikti = oku(out);
  s.hata = oku(err);
  if (ADRES_DENETIMI) s.hata = yigin_uyarisi_disinda(s.hata);
  return s;
}
#endif

}  // namespace test_yardimci
