// Message digests over OpenSSL EVP.
#include "kmq/temel/saglama.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <vector>

namespace kmq::saglama {

// Computes message digests incrementally through one OpenSSL context: construction initialises it,
// ekle feeds bytes in order, and hex finishes it. After a successful hex the object is spent, and
// further calls to either throw std::logic_error. The text helpers and the file reader run this
// same sequence on a local object.
struct Saglama::Ic {
  EVP_MD_CTX* ctx = nullptr;
  bool bitti = false;
  ~Ic() { EVP_MD_CTX_free(ctx); }
};

namespace {
const EVP_MD* algoritma(Tur t) {
  switch (t) {
    case Tur::MD5:
      return EVP_md5();
    case Tur::SHA1:
      return EVP_sha1();
    case Tur::SHA256:
      return EVP_sha256();
  }
  return EVP_sha256();
}
}  // namespace

Saglama::Saglama(Tur tur) : ic_(std::make_unique<Ic>()) {
  ic_->ctx = EVP_MD_CTX_new();
  if (!ic_->ctx) throw std::bad_alloc();  // OpenSSL's only reason for no context
  // If this throws, the already built ic_ member still frees the context, although the destructor
  // body of Saglama does not run.
  if (EVP_DigestInit_ex(ic_->ctx, algoritma(tur), nullptr) != 1) throw std::runtime_error("Özet başlatılamadı.");
}

// Defined here because unique_ptr needs the complete Ic to delete it.
Saglama::~Saglama() = default;

void Saglama::ekle(const void* veri, size_t boyut) {
  if (ic_->bitti) throw std::logic_error("Özet bitmiş.");
  // Empty input leaves the digest unchanged and never reaches OpenSSL, so a null pointer with size
  // 0 is accepted.
  if (boyut && EVP_DigestUpdate(ic_->ctx, veri, boyut) != 1) throw std::runtime_error("Özet hesaplanamadı.");
}

std::string Saglama::hex() {
  if (ic_->bitti) throw std::logic_error("Özet bitmiş.");
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(ic_->ctx, md, &n) != 1) throw std::runtime_error("Özet hesaplanamadı.");
  ic_->bitti = true;
  static const char* h = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (unsigned i = 0; i < n; ++i) {
    // High half first: byte 0xA7 gives h[10] and h[7], "a7". MD5's 16 bytes thus become 32
    // characters.
    s += h[md[i] >> 4];
    s += h[md[i] & 15];
  }
  return s;
}

namespace {
std::string tek(Tur t, std::string_view s) {
  Saglama o(t);
  o.ekle(s);
  return o.hex();
}
}  // namespace

std::string md5(std::string_view s) { return tek(Tur::MD5, s); }
std::string sha1(std::string_view s) { return tek(Tur::SHA1, s); }
std::string sha256(std::string_view s) { return tek(Tur::SHA256, s); }

DosyaOkunamadi::DosyaOkunamadi(const std::filesystem::path& yol, int hata_no, bool acilamadi)
    : std::runtime_error("Dosya okunamadı: " + yol.string()), hata_no_(hata_no), acilamadi_(acilamadi) {}

std::string dosya_saglamasi(Tur tur, const std::filesystem::path& yol) {
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw DosyaOkunamadi(yol, errno, true);
  // Closed on every path, std::bad_alloc of the block included.
  struct Kapat {
    int fd;
    ~Kapat() { ::close(fd); }
  } kapat{fd};
  Saglama o(tur);
  std::vector<char> t(DOSYA_BLOGU);
  for (;;) {
    // A read may return less than a full block, so only the n bytes received are hashed; an empty
    // file yields the digest of no data.
    const ssize_t n = ::read(fd, t.data(), t.size());
    if (n < 0) {
      // A signal that interrupts the read before any data arrives is no failure; the same read is
      // tried again.
      if (errno == EINTR) continue;
      throw DosyaOkunamadi(yol, errno, false);
    }
    if (n == 0) break;
    o.ekle(t.data(), static_cast<size_t>(n));
  }
  return o.hex();
}

std::string sha1_dosya(const std::filesystem::path& yol) { return dosya_saglamasi(Tur::SHA1, yol); }
std::string sha256_dosya(const std::filesystem::path& yol) { return dosya_saglamasi(Tur::SHA256, yol); }

}  // namespace kmq::saglama
