// MD5, SHA-1 and SHA-256 digests (lower-case hex). OpenSSL failing to allocate a context is
// std::bad_alloc; its other failures are std::runtime_error.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kmq::ozet {

enum class Tur { MD5, SHA1, SHA256 };

class Ozet {
 public:
  explicit Ozet(Tur tur);
  ~Ozet();
  Ozet(const Ozet&) = delete;
  Ozet& operator=(const Ozet&) = delete;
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
// Digest of a whole file; an unreadable file is std::runtime_error "Dosya okunamadı: <path>".
std::string dosya_ozeti(Tur tur, const std::filesystem::path& yol);
std::string sha256_dosya(const std::filesystem::path& yol);

}  // namespace kmq::ozet
