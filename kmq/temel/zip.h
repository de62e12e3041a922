// ZIP archives over libzip: writing named members (stored or deflated) into memory or a file, and
// reading members whole with their sizes bounded before anything is inflated.
//
// Threading: no shared state. An Okuyucu is used by one thread at a time; different archives may
// be read on different threads at once.
//
// Failures of reading go to the caller's sentence function (Okuyucu::Cumle), which throws the
// caller's own error; failures of writing are std::runtime_error naming the archive (ne), and
// std::bad_alloc when memory runs out.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kmq::zip {

// The empty archive: the end-of-central-directory record alone (libzip writes nothing for it).
inline constexpr std::string_view BOS_ARSIV("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// ---------------------------------------------------------------- writing

struct Yazilacak {
  std::string ad;          // member name (UTF-8)
  std::string_view bayt;   // must stay alive until the write returns
  bool sikistir = true;    // deflate at zlib's default level 6; false: stored
};

// The bytes of an archive holding the members in order; an empty list gives BOS_ARSIV.
// ne names the archive in the messages ("NPZ", "Hesap dosyası"): "<ne> üyesi eklenemedi: …",
// "<ne> sıkıştırması ayarlanamadı: …", "<ne> arşivi bellekte açılamadı: …", "<ne> arşivi
// yazılamadı: …", "<ne> arşivi bellekte okunamadı.".
std::string yaz(const std::vector<Yazilacak>& uyeler, std::string_view ne);
// The same bytes written to the file yol (created or truncated; no temporary name, no sync):
// also "<ne> dosyası açılamadı <yol>: …" and "<ne> dosyası yazılamadı: …".
void yaz(const std::filesystem::path& yol, const std::vector<Yazilacak>& uyeler, std::string_view ne);

// ---------------------------------------------------------------- reading

enum class Kusur {
  ZipDegil,     // the bytes or the file are no ZIP archive (neden: libzip's reason)
  Dizin,        // the central directory cannot be read
  UyeBilgisi,   // a member's name or size cannot be read (uye: the name asked for, or empty)
  Buyuk,        // a member claims more bytes than the caller allows (boy, sinir)
  Acilamadi,    // a member cannot be opened (neden)
  Okunamadi,    // inflating failed (neden: libzip's reason, a CRC error among them) or gave
                // another size than the directory claims (neden: "boy uyuşmuyor")
};

struct Sorun {
  Kusur kusur;
  std::string uye;      // the member's name when known
  uint64_t boy = 0;     // Buyuk: the size the member claims
  uint64_t sinir = 0;   // Buyuk: the most the caller allows
  std::string neden;
};

// A member as the central directory describes it.
struct Bilgi {
  std::string ad;
  uint64_t boy = 0;                  // inflated size
  std::optional<uint64_t> sikisik;   // compressed size, when the directory gives one
};

// An archive open for reading. Opening checks the archive's consistency (local and central
// headers agree); every member read is checked against its CRC and its claimed size.
class Okuyucu {
 public:
  // Throws the caller's error for a Sorun; must not return.
  using Cumle = std::function<void(const Sorun&)>;

  // The archive held in bayt (which must outlive the reader).
  static Okuyucu bellekten(std::string_view bayt, Cumle cumle);
  static Okuyucu dosyadan(const std::filesystem::path& yol, Cumle cumle);
  // The archive behind an open descriptor, which the reader takes over (closed on failure too).
  static Okuyucu tanimlayicidan(int fd, Cumle cumle);

  Okuyucu(Okuyucu&&) noexcept;
  Okuyucu& operator=(Okuyucu&&) noexcept;
  ~Okuyucu();

  uint64_t adet() const;                 // number of members (Dizin)
  Bilgi bilgi(uint64_t i) const;          // UyeBilgisi
  // Index of the member of exactly this name; absent when there is none.
  std::optional<uint64_t> bul(std::string_view ad) const;
  // Member i whole. A member claiming more than en_cok bytes is refused (Buyuk) before anything is
  // inflated; inflating stops past the claimed size.
  std::string oku(uint64_t i, uint64_t en_cok) const;
  // The member of exactly this name whole, as above; absent when there is none.
  std::optional<std::string> oku(std::string_view ad, uint64_t en_cok) const;

 private:
  struct Acik;   // the libzip archive
  Okuyucu(std::unique_ptr<Acik> a, Cumle cumle);
  [[noreturn]] void hata(Sorun s) const;
  std::string oku_(uint64_t i, const std::string& ad, uint64_t boy, uint64_t en_cok) const;

  std::unique_ptr<Acik> a_;
  Cumle cumle_;
};

}  // namespace kmq::zip
