// Output lines and report places of the console sub-commands.
#include "komut/konsol.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "kmq/temel/dosya.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace fs = std::filesystem;

namespace orvik_merivo {

namespace {

// The length is passed explicitly, so a percent sign is plain text and an embedded zero byte does
// not end the line.
void yaz(FILE* akis, const std::string& metin) { std::fwrite(metin.data(), 1, metin.size(), akis); }

}  // namespace

void cikti(const std::string& satir) {
  yaz(stdout, satir);
  std::fputc('\n', stdout);
}

void hata_satiri(const std::string& satir) {
  // Standard output is flushed first so that lines still in its buffer come out before the error
  // when both streams go to one terminal.
  std::fflush(stdout);
  yaz(stderr, satir);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Width counts code points, not bytes: "çelik" is 6 bytes but 5 code points, so a width of 8 adds
// 3 spaces. Text at or over the width comes back uncut, and that test also keeps the unsigned
// subtraction from wrapping round.
std::string sola(const std::string& s, size_t genislik) {
  const size_t n = kmq::metin::uzunluk(s);
  return n >= genislik ? s : s + std::string(genislik - n, ' ');
}

std::string saga(const std::string& s, size_t genislik) {
  const size_t n = kmq::metin::uzunluk(s);
  return n >= genislik ? s : std::string(genislik - n, ' ') + s;
}

namespace {

// The place can take the written file: no device, pipe or socket stands there (a folder is the
// writing check's EISDIR), and a new file can be made beside it.
void yer_denetle(const Cikti& c) {
  std::error_code ec;
  if (const std::string tur = kmq::dosya::duzenli_olmayan(c.yol); !tur.empty() && !fs::is_directory(c.yol, ec))
    throw kmq::YazmaHatasi(c.ne + " yolunda " + tur + " var, düzenli bir dosya değil: " + c.yol.string() +
                           " (üzerine yazılmaz; başka bir ad verin).");
  if (const int engel = kmq::dosya::yazma_engeli(c.yol); engel != 0)
    throw kmq::YazmaHatasi(c.ne + " yazılamıyor: " + c.yol.string() + " (" + kmq::sistem_hatasi(engel) + ")");
}

}  // namespace

void rapor_yeri_denetle(const fs::path& rapor, const std::vector<Cikti>& yanindakiler,
                        const std::vector<Okunan>& girdiler) {
  const fs::path klasor = rapor.parent_path();
  std::error_code ec;
  // A bare file name has an empty parent and skips this test. If the lookup itself fails, ec is
  // set and the path goes on to yer_denetle, which reports the system's reason.
  if (!klasor.empty() && !fs::exists(klasor, ec) && !ec)
    throw kmq::DosyaYokHatasi("Rapor klasörü yok: " + klasor.string());
  std::vector<Cikti> hepsi{{rapor, "Rapor"}};
  hepsi.insert(hepsi.end(), yanindakiler.begin(), yanindakiler.end());
  // Every output is compared with the inputs before any is tested for writing, so a path that
  // names an input gets that message first.
  for (const Cikti& c : hepsi)
    for (const Okunan& g : girdiler)
      if (kmq::dosya::ayni_dosya(c.yol, g.yol))
        throw kmq::YazmaHatasi(c.ne + " yolu " + g.ne + " ile aynı dosya: " + c.yol.string() +
                               " (girdinin üzerine yazılmaz; başka bir ad verin).");
  for (const Cikti& c : hepsi) yer_denetle(c);
}

void yazilacak_yer_denetle(const Cikti& c) {
  std::error_code ec;
  // A link to a regular file counts too, since the status follows links.
  if (fs::is_regular_file(c.yol, ec)) return;
  const fs::path klasor = c.yol.parent_path();
  if (!klasor.empty() && !fs::exists(klasor, ec) && !ec)
    throw kmq::DosyaYokHatasi(c.ne + " klasörü yok: " + klasor.string());
  yer_denetle(c);
}

}  // namespace orvik_merivo
