// ZIP archives over libzip: the one writer and the one member reader.
#include "kmq/temel/zip.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>

namespace kmq::zip {

namespace fs = std::filesystem;

namespace {

// Discards rather than closes: zip_close would write the archive, so an exception halfway through
// adding members would otherwise leave an incomplete one behind. Readers use the same deleter,
// having nothing to write.
struct ZipAt {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using ZipPtr = std::unique_ptr<zip_t, ZipAt>;

// For calls that report only a number, such as zip_open. The text is copied before zip_error_fini,
// which may free the storage it lies in.
std::string zip_hatasi(int kod) {
  zip_error_t e;
  zip_error_init_with_code(&e, kod);
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

std::string metin(std::string_view ne) { return std::string(ne); }

std::string bayt_metni(uint64_t n) { return std::to_string(n) + " bayt"; }

// libzip's reason, or ours when libzip holds none (its "No error" would stand in a Turkish sentence).
std::string neden(zip_error_t* e, const std::string& yoksa) {
  if (e == nullptr || zip_error_code_zip(e) == ZIP_ER_OK) return yoksa;
  return zip_error_strerror(e);
}

// Adds the members (their bytes must live until the archive is closed).
void uyeleri_ekle(zip_t* z, const std::vector<Yazilacak>& uyeler, std::string_view ne) {
  for (const Yazilacak& u : uyeler) {
    // The last argument 0 tells libzip not to free the buffer. It is not copied either: libzip
    // reads it during zip_close, not here.
    zip_source_t* kaynak = zip_source_buffer(z, u.bayt.data(), u.bayt.size(), 0);
    if (!kaynak) throw std::runtime_error(metin(ne) + " üyesi eklenemedi: " + zip_strerror(z));
    const zip_int64_t i = zip_file_add(z, u.ad.c_str(), kaynak, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      // The archive takes over the source only when zip_file_add succeeds; after a failure it is
      // still ours to free. A name already in the archive also ends here, as no overwrite flag is
      // passed.
      zip_source_free(kaynak);
      throw std::runtime_error(metin(ne) + " üyesi eklenemedi: " + zip_strerror(z));
    }
    // The level is forced into 1 to 9, so 0 becomes 1 and 12 becomes 9; stored members pass 0,
    // having no level.
    if (zip_set_file_compression(z, static_cast<zip_uint64_t>(i), u.sikistir ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 u.sikistir ? static_cast<zip_uint32_t>(std::clamp(u.duzey, 1, 9)) : 0) != 0)
      throw std::runtime_error(metin(ne) + " sıkıştırması ayarlanamadı: " + zip_strerror(z));
  }
}

}  // namespace

// Writes into a growable memory source and then reads that source back. An empty list gets the
// ready-made bytes, because libzip writes no archive without members.
std::string yaz(const std::vector<Yazilacak>& uyeler, std::string_view ne) {
  if (uyeler.empty()) return std::string(BOS_ARSIV);
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* kaynak = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!kaynak) {
    zip_error_fini(&ze);
    throw std::bad_alloc();
  }
  zip_source_keep(kaynak);  // the bytes are read back after the archive is closed
  struct Birak {
    zip_source_t* k;
    ~Birak() { zip_source_free(k); }
  } birak{kaynak};
  // The source has two references here. A successful open takes one over and birak holds the
  // other; when the open fails, both are still ours, so the branch below frees one and birak the
  // second.
  zip_t* z = zip_open_from_source(kaynak, ZIP_TRUNCATE, &ze);
  if (!z) {
    zip_source_free(kaynak);  // the reference taken by zip_source_keep
    const std::string m = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw std::runtime_error(metin(ne) + " arşivi bellekte açılamadı: " + m);
  }
  zip_error_fini(&ze);
  {
    ZipPtr zp(z);
    uyeleri_ekle(z, uyeler, ne);
    // zip_close frees the handle only on success. After a failure zp still has to discard it;
    // after a success release() prevents a second free. The source holds the finished archive only
    // from this point on.
    if (zip_close(z) != 0) throw std::runtime_error(metin(ne) + " arşivi yazılamadı: " + zip_strerror(z));
    zp.release();
  }
  if (zip_source_open(kaynak) != 0) throw std::runtime_error(metin(ne) + " arşivi bellekte okunamadı.");
  std::string bayt;
  char tampon[1 << 16];
  for (;;) {
    const zip_int64_t r = zip_source_read(kaynak, tampon, sizeof tampon);
    if (r < 0) {
      zip_source_close(kaynak);
      throw std::runtime_error(metin(ne) + " arşivi bellekte okunamadı.");
    }
    if (r == 0) break;
    bayt.append(tampon, static_cast<size_t>(r));
  }
  zip_source_close(kaynak);
  return bayt;
}

void yaz(const fs::path& yol, const std::vector<Yazilacak>& uyeler, std::string_view ne) {
  if (uyeler.empty()) {
    std::ofstream f(yol, std::ios::binary | std::ios::trunc);
    f.write(BOS_ARSIV.data(), static_cast<std::streamsize>(BOS_ARSIV.size()));
    // Closing before the test flushes the buffer, so a full disk shows up in the stream state as
    // well.
    f.close();
    if (!f) throw std::runtime_error(metin(ne) + " dosyası yazılamadı: " + yol.string());
    return;
  }
  int hata = 0;
  zip_t* z = zip_open(yol.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &hata);
  if (!z) throw std::runtime_error(metin(ne) + " dosyası açılamadı " + yol.string() + ": " + zip_hatasi(hata));
  ZipPtr zp(z);
  uyeleri_ekle(z, uyeler, ne);
  if (zip_close(z) != 0) throw std::runtime_error(metin(ne) + " dosyası yazılamadı: " + zip_strerror(z));
  zp.release();
}

// ---------------------------------------------------------------- reading

struct Okuyucu::Acik {
  ZipPtr z;
};

namespace {

// The allowance is EN_BUYUK_ORAN times the archive size plus ORAN_PAYI. The limit is compared by
// division, as the product itself could overflow; beyond it the allowance is UINT64_MAX. Size 0
// leaves ORAN_PAYI alone.
ButcePtr yeni_butce(uint64_t arsiv) {
  auto b = std::make_shared<Butce>();
  b->arsiv = arsiv;
  b->izin = arsiv > (UINT64_MAX - ORAN_PAYI) / EN_BUYUK_ORAN ? UINT64_MAX : EN_BUYUK_ORAN * arsiv + ORAN_PAYI;
  return b;
}

}  // namespace

Okuyucu::Okuyucu(std::unique_ptr<Acik> a, Cumle cumle, ButcePtr butce)
    : a_(std::move(a)), cumle_(std::move(cumle)), butce_(std::move(butce)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Acik to destroy it.
Okuyucu::Okuyucu(Okuyucu&&) noexcept = default;
Okuyucu& Okuyucu::operator=(Okuyucu&&) noexcept = default;
Okuyucu::~Okuyucu() = default;

// cumle_ is expected to throw the caller's own exception. The logic_error catches one that
// returns, since the callers carry on as if hata never comes back.
void Okuyucu::hata(Sorun s) const {
  cumle_(s);
  throw std::logic_error("zip::Okuyucu: the sentence function returned");
}

// The bytes are not copied, so bayt must outlive the reader. Passing an existing butce makes
// several readers draw on one running total; without one the allowance follows from this archive's
// size.
Okuyucu Okuyucu::bellekten(std::string_view bayt, Cumle cumle, ButcePtr butce) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* kaynak = zip_source_buffer_create(bayt.data(), bayt.size(), 0, &ze);
  if (!kaynak) {
    zip_error_fini(&ze);
    throw std::bad_alloc();
  }
  zip_t* z = zip_open_from_source(kaynak, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  if (!z) {
    zip_source_free(kaynak);
    Sorun s{Kusur::ZipDegil, {}, 0, 0, zip_error_strerror(&ze)};
    zip_error_fini(&ze);
    cumle(s);
    throw std::logic_error("zip::Okuyucu: the sentence function returned");
  }
  zip_error_fini(&ze);
  if (!butce) butce = yeni_butce(bayt.size());
  return Okuyucu(std::make_unique<Acik>(Acik{ZipPtr(z)}), std::move(cumle), std::move(butce));
}

Okuyucu Okuyucu::dosyadan(const fs::path& yol, Cumle cumle) {
  int kod = 0;
  zip_t* z = zip_open(yol.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &kod);
  if (!z) {
    cumle(Sorun{Kusur::ZipDegil, {}, 0, 0, zip_hatasi(kod)});
    throw std::logic_error("zip::Okuyucu: the sentence function returned");
  }
  ZipPtr zp(z);
  // The file opened is the one measured: libzip keeps it open.
  std::error_code ec;
  const uintmax_t boy = fs::file_size(yol, ec);
  return Okuyucu(std::make_unique<Acik>(Acik{std::move(zp)}), std::move(cumle), yeni_butce(ec ? 0 : boy));
}

// Takes over fd whatever the outcome: libzip owns it after a successful open, and the failure
// branch closes it. That is why the size is measured first.
Okuyucu Okuyucu::tanimlayicidan(int fd, Cumle cumle) {
  struct stat st {};
  const uint64_t boy = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  int kod = 0;
  zip_t* z = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &kod);
  if (!z) {
    ::close(fd);
    cumle(Sorun{Kusur::ZipDegil, {}, 0, 0, zip_hatasi(kod)});
    throw std::logic_error("zip::Okuyucu: the sentence function returned");
  }
  return Okuyucu(std::make_unique<Acik>(Acik{ZipPtr(z)}), std::move(cumle), yeni_butce(boy));
}

uint64_t Okuyucu::adet() const {
  const zip_int64_t n = zip_get_num_entries(a_->z.get(), 0);
  if (n < 0) hata({Kusur::Dizin, {}, 0, 0, neden(zip_get_error(a_->z.get()), "üye sayısı okunamadı")});
  return static_cast<uint64_t>(n);
}

Bilgi Okuyucu::bilgi(uint64_t i) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(a_->z.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME))
    hata({Kusur::UyeBilgisi, {}, 0, 0, neden(zip_get_error(a_->z.get()), "üyenin adı ya da boyu yok")});
  // The compressed size is optional, unlike name and size, whose absence is an error above.
  Bilgi b{st.name, st.size, std::nullopt};
  if (st.valid & ZIP_STAT_COMP_SIZE) b.sikisik = st.comp_size;
  return b;
}

std::optional<uint64_t> Okuyucu::bul(std::string_view ad) const {
  const zip_int64_t i = zip_name_locate(a_->z.get(), std::string(ad).c_str(), ZIP_FL_ENC_RAW);
  if (i < 0) return std::nullopt;
  return static_cast<uint64_t>(i);
}

std::string Okuyucu::oku(uint64_t i, uint64_t en_cok) const {
  const Bilgi b = bilgi(i);
  return oku_(i, b.ad, b.boy, en_cok);
}

std::optional<std::string> Okuyucu::oku(std::string_view ad, uint64_t en_cok) const {
  const std::optional<uint64_t> i = bul(ad);
  if (!i) return std::nullopt;
  // Asks for the size only, not through bilgi, because the name is already known from the caller.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(a_->z.get(), *i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    hata({Kusur::UyeBilgisi, std::string(ad), 0, 0, neden(zip_get_error(a_->z.get()), "üyenin boyu yok")});
  return oku_(*i, std::string(ad), st.size, en_cok);
}

// Checks the claimed size against the caller's limit and then the shared allowance before anything
// is decompressed, so a refused member costs no memory.
std::string Okuyucu::oku_(uint64_t i, const std::string& ad, uint64_t boy, uint64_t en_cok) const {
  if (boy > en_cok) hata({Kusur::Buyuk, ad, boy, en_cok, {}});
  Butce& b = *butce_;
  // Saturating: claimed sizes near 2^64 must not wrap the sum below the allowance.
  const uint64_t toplam = boy > UINT64_MAX - b.okunan ? UINT64_MAX : b.okunan + boy;
  if (toplam > b.izin) hata({Kusur::Oran, ad, toplam, b.izin, {}, b.arsiv});
  // Charged before reading and not given back if the read fails; reading the same member twice
  // counts twice. With 100 already read, a claim of 2^64 - 50 would wrap to 50, but toplam is
  // UINT64_MAX instead.
  b.okunan = toplam;
  zip_file_t* f = zip_fopen_index(a_->z.get(), i, 0);
  if (!f) hata({Kusur::Acilamadi, ad, 0, 0, neden(zip_get_error(a_->z.get()), "açılamadı")});
  std::string bayt;
  // The claimed size is only an upper bound until the bytes arrive.
  bayt.reserve(static_cast<size_t>(std::min<uint64_t>(boy, uint64_t{64} << 20)));
  char tampon[1 << 16];
  std::string sorun;
  for (;;) {
    const zip_int64_t r = zip_fread(f, tampon, sizeof tampon);
    if (r < 0) {
      sorun = neden(zip_file_get_error(f), "açılırken kesildi");
      break;
    }
    if (r == 0) break;
    bayt.append(tampon, static_cast<size_t>(r));
    // Checked after each block, so a member that claims 10 bytes and holds gigabytes is dropped
    // after at most one 64 KiB block.
    if (bayt.size() > boy) {
      sorun = "açıldığında dizinde yazan boyundan (" + bayt_metni(boy) + ") uzun";
      break;
    }
  }
  // Closed before any report, since hata throws and f has no owner to close it; the reason was
  // already copied into sorun.
  zip_fclose(f);
  if (sorun.empty() && bayt.size() != boy)
    sorun = "açıldığında " + bayt_metni(bayt.size()) + ", dizinde yazan boyu " + bayt_metni(boy);
  if (!sorun.empty()) hata({Kusur::Okunamadi, ad, 0, 0, sorun});
  return bayt;
}

}  // namespace kmq::zip
