// ZIP archives over libzip: writing named members (stored or deflated) into memory or a file, and
// reading members whole with their sizes bounded before anything is inflated: each by the
// caller's limit, all of one archive together by its inflation allowance.
//
// Threading: no shared state but an allowance (Butce), which the readers of one archive and of the
// archives inside it share. An Okuyucu is used by one thread at a time, and so is an allowance;
// different archives may be read on different threads at once.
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
  std::string ad;         // member name (UTF-8)
  std::string_view bayt;  // must stay alive until the write returns
  bool sikistir = true;   // deflate; false: stored
  int duzey = 6;          // zlib's level of the deflate (1 fastest, 9 smallest; 6 its default)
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

// What the members of one archive may inflate to, together, is EN_BUYUK_ORAN times the archive's
// bytes plus ORAN_PAYI: real arrays and texts deflate a few times (constant arrays far more, but
// beside the others they are small), a bomb a thousand times. An archive read from a member of
// another draws on the outer archive's allowance, so nesting multiplies nothing.
inline constexpr uint64_t EN_BUYUK_ORAN = 200;
inline constexpr uint64_t ORAN_PAYI = uint64_t{1} << 20;

// The inflation still allowed to an archive and to the archives read from its members; shared by
// the readers that draw on it (one thread at a time).
struct Butce {
  uint64_t arsiv = 0;   // the outermost archive's bytes
  uint64_t izin = 0;    // EN_BUYUK_ORAN * arsiv + ORAN_PAYI
  uint64_t okunan = 0;  // claimed sizes of the members read so far
};
using ButcePtr = std::shared_ptr<Butce>;

enum class Kusur {
  ZipDegil,    // the bytes or the file are no ZIP archive (neden: libzip's reason)
  Dizin,       // the central directory cannot be read
  UyeBilgisi,  // a member's name or size cannot be read (uye: the name asked for, or empty)
  Buyuk,       // a member claims more bytes than the caller allows (boy, sinir)
  Acilamadi,   // a member cannot be opened (neden)
  Okunamadi,   // inflating failed (neden: libzip's reason, a CRC error among them) or gave
               // another size than the directory claims (neden: a Turkish sentence when
               // libzip gives none)
  Oran,        // the members read so far and this one would inflate past the allowance
               // (boy: their claimed sizes together, sinir: the allowance, arsiv: the
               // outermost archive's bytes)
};

struct Sorun {
  Kusur kusur;
  std::string uye;     // the member's name when known
  uint64_t boy = 0;    // Buyuk: the size the member claims; Oran: the sizes together
  uint64_t sinir = 0;  // Buyuk: the most the caller allows; Oran: the allowance
  std::string neden;
  uint64_t arsiv = 0;  // Oran: the outermost archive's bytes
};

// A member as the central directory describes it.
struct Bilgi {
  std::string ad;
  uint64_t boy = 0;                 // inflated size
  std::optional<uint64_t> sikisik;  // compressed size, when the directory gives one
};

// An archive open for reading. Opening checks the archive's consistency (local and central
// headers agree); every member read is checked against its CRC and its claimed size.
class Okuyucu {
 public:
  // Throws the caller's error for a Sorun; must not return.
  using Cumle = std::function<void(const Sorun&)>;

  // The archive held in bayt (which must outlive the reader). butce: the allowance of the
  // archive whose member bayt is (absent: its own, from bayt's size).
  static Okuyucu bellekten(std::string_view bayt, Cumle cumle, ButcePtr butce = nullptr);
  static Okuyucu dosyadan(const std::filesystem::path& yol, Cumle cumle);
  // The archive behind an open descriptor, which the reader takes over (closed on failure too).
  static Okuyucu tanimlayicidan(int fd, Cumle cumle);

  Okuyucu(Okuyucu&&) noexcept;
  Okuyucu& operator=(Okuyucu&&) noexcept;
  ~Okuyucu();

  uint64_t adet() const;          // number of members (Dizin)
  Bilgi bilgi(uint64_t i) const;  // UyeBilgisi
  // Index of the member of exactly this name; absent when there is none.
  std::optional<uint64_t> bul(std::string_view ad) const;
  // Member i whole. A member claiming more than en_cok bytes (Buyuk) or more than the archive's
  // allowance still holds (Oran) is refused before anything is inflated; inflating stops past the
  // claimed size.
  std::string oku(uint64_t i, uint64_t en_cok) const;
  // The member of exactly this name whole, as above; absent when there is none.
  std::optional<std::string> oku(std::string_view ad, uint64_t en_cok) const;
  // The allowance this archive draws on, for an archive read from one of its members.
  const ButcePtr& butce() const { return butce_; }

 private:
  struct Acik;  // the libzip archive
  Okuyucu(std::unique_ptr<Acik> a, Cumle cumle, ButcePtr butce);
  [[noreturn]] void hata(Sorun s) const;
  std::string oku_(uint64_t i, const std::string& ad, uint64_t boy, uint64_t en_cok) const;

  std::unique_ptr<Acik> a_;
  Cumle cumle_;
  ButcePtr butce_;
};

}  // namespace kmq::zip
