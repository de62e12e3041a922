// Digests (sağlama): MD5, SHA-1 and SHA-256 in lower-case hex. OpenSSL failing to allocate a context is
// std::bad_alloc; its other failures are std::runtime_error.
#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kmq::saglama {

enum class Tur { MD5, SHA1, SHA256 };

class Saglama {
 public:
  explicit Saglama(Tur tur);
  ~Saglama();
  Saglama(const Saglama&) = delete;
  Saglama& operator=(const Saglama&) = delete;
  void ekle(const void* veri, size_t boyut);
  void ekle(std::string_view s) { ekle(s.data(), s.size()); }
  std::string hex();  // finishes the digest

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

std::string md5(std::string_view s);
std::string sha1(std::string_view s);
std::string sha256(std::string_view s);
// A file the digest could not read: what() is "Dosya okunamadı: <path>", hata_no() the errno,
// acilamadi() whether the file did not open at all.
class DosyaOkunamadi : public std::runtime_error {
 public:
  DosyaOkunamadi(const std::filesystem::path& yol, int hata_no, bool acilamadi);
  int hata_no() const { return hata_no_; }
  bool acilamadi() const { return acilamadi_; }

 private:
  int hata_no_;
  bool acilamadi_;
};

inline constexpr size_t DOSYA_BLOGU = size_t{1} << 20;  // file read block (1 MiB)

// Digest of a whole file, read in blocks of DOSYA_BLOGU; an unreadable file is DosyaOkunamadi.
std::string dosya_saglamasi(Tur tur, const std::filesystem::path& yol);
std::string sha1_dosya(const std::filesystem::path& yol);
std::string sha256_dosya(const std::filesystem::path& yol);

}  // namespace kmq::saglama
