// Helpers shared by the tests: a temporary folder, writing a file, a shell command's output.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test_yardimci {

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

// Standard output of a shell command; the exit status in `durum`.
inline std::string komut(const std::string& k, int* durum = nullptr) {
  std::string cikti;
  FILE* f = ::popen(k.c_str(), "r");
  if (f == nullptr) return cikti;
  char b[4096];
  size_t n = 0;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0) cikti.append(b, n);
  const int d = ::pclose(f);
  if (durum) *durum = d;
  return cikti;
}

}  // namespace test_yardimci
