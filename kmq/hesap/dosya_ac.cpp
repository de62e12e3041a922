// Calculation file: opening, locating the STEP file and the part check.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "kmq/ag/cad.h"
#include "kmq/hesap/dosya_ic.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/zip.h"

namespace kmq::hesap_dosyasi {

namespace fs = std::filesystem;
using json::Deger;
using json::Nesne;

// Purely textual: a relative path is taken from the current working directory, and ".." is folded
// without looking at symbolic links.
fs::path mutlak(const fs::path& p) { return fs::absolute(p).lexically_normal(); }

// The error_code overload makes a missing or unreachable path count as "no file" instead of
// throwing, so step_bul can simply try its next candidate.
bool duzenli_dosya(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

// ---------------------------------------------------------------- opening

namespace {

// The okunamadı sentence of a damaged container or member.
[[noreturn]] void zip_cumlesi(const zip::Sorun& s) {
  // The cases need no break because bozuk throws; none of them can fall into the next one.
  const std::string uye = kisim(s.uye);
  const std::string ayrinti = "\"" + s.uye + "\": " + s.neden;
  // Sizes come from the archive itself and may exceed the signed range. Clamping first makes
  // 2^64-1 print as 9223372036854775807; the bare cast would print -1.
  const auto bayt = [](uint64_t n) { return metin::tam(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX))); };
  switch (s.kusur) {
    case zip::Kusur::ZipDegil:
      bozuk("geçerli bir ZIP arşivi değil", "ZIP arşivi değil: " + s.neden);
    case zip::Kusur::Dizin:
      bozuk("arşivin içindekiler okunamadı", "ZIP dizini: " + s.neden);
    case zip::Kusur::UyeBilgisi:
      bozuk(uye + " okunamadı", ayrinti);
    case zip::Kusur::Buyuk:
      bozuk(uye + " " + bayt(s.boy) + " bayt tutuyor, okunabilecek en çok " + bayt(s.sinir) + " bayt");
    case zip::Kusur::Oran:
      bozuk(uye + " olağan dışı sıkıştırılmış (" + bayt(s.arsiv) + " baytlık dosyadan " + bayt(s.boy) +
            " bayt açılacaktı, en çok " + bayt(s.sinir) + ")");
    case zip::Kusur::Acilamadi:
    case zip::Kusur::Okunamadi:
      bozuk(uye + " okunamadı", ayrinti);
  }
  bozuk(uye + " okunamadı");
}

// The smaller of the fixed 4 GiB and the npz reader's own limit, asked anew on each call. If that
// limit is 3 GiB, 3 GiB applies.
uint64_t npz_siniri() { return std::min(NPZ_EN_BUYUK, npz::okuma_siniri()); }

// An NPZ member of the calculation file, drawing on the file's inflation allowance.
npz::Arsiv npz_coz(const std::string& bayt, const char* ad, const zip::ButcePtr& butce) {
  // Only runtime errors become the damaged-file sentence. A std::bad_alloc is not one and passes
  // through, so running out of memory is not reported as a broken file.
  try {
    return npz::bayt_oku(bayt, npz_siniri(), butce);
  } catch (const std::runtime_error& e) {
    bozuk(kisim(ad) + " okunamadı", std::string("\"") + ad + "\": " + e.what());
  }
}

// A text holding a NUL character: none that the program writes does, and a name cut at it reads as another.
bool nul_tutar(const Deger& d) {
  // Descends through arrays and objects, testing keys as well as values. The recursion is bounded
  // because ac parsed the document with nesting limited to EN_DERIN.
  if (d.metin_mi()) return d.metin().find('\0') != std::string::npos;
  if (d.dizi_mi()) return std::any_of(d.dizi().begin(), d.dizi().end(), nul_tutar);
  if (d.nesne_mi())
    for (const auto& [k, v] : d.nesne())
      if (k.find('\0') != std::string::npos || nul_tutar(v)) return true;
  return false;
}

// ac and geometri_denetle later dereference "step" and "yol" without a null test and rely on this
// check having passed. "geometri_bicimi" is not tested here; geometri_denetle checks its type
// itself.
void step_nesnesi_denetle(const Nesne& belge) {
  const Nesne& s = OKUR.nesne(OKUR.gerekli(belge, "step"), "\"step\"");
  OKUR.metin(OKUR.gerekli(s, "yol"), "\"step\".\"yol\"");
  for (const char* k : {"goreli", "ad", "sha1", "geometri"})
    if (const Deger* v = json::Okur::dolu(s, k)) OKUR.metin(*v, std::string("\"step\".\"") + k + "\"");
}

}  // namespace

std::optional<std::string> step_bul(const Deger& bilgi, const fs::path& yol) {
  const Nesne& s = OKUR.nesne(OKUR.gerekli(OKUR.nesne(bilgi, "belge"), "step"), "\"step\"");
  const fs::path klasor = mutlak(yol).parent_path();
  std::vector<fs::path> adaylar;
  // Candidates are queued in order of preference and the first regular file wins, so a part still
  // at its stored full path is taken before a copy beside the calculation file.
  if (const Deger* v = json::Okur::dolu(s, "yol"); v && v->metin_mi()) adaylar.emplace_back(v->metin());
  if (const Deger* v = json::Okur::dolu(s, "goreli"); v && v->metin_mi() && !v->metin().empty()) {
    std::string g = v->metin();
    // On this platform a backslash is an ordinary name character, so "..\parca\a.step" would name
    // one odd file; it becomes "../parca/a.step".
    for (char& c : g)
      if (c == '\\') c = '/';
    adaylar.push_back(klasor / g);
  }
  std::string ad;
  if (const Deger* v = json::Okur::dolu(s, "ad"); v && v->metin_mi()) ad = v->metin();
  // A bare file name: whatever stands before the last separator is dropped.
  const size_t ayrac = ad.find_last_of("/\\");
  // For example "C:\is\a.step" leaves "a.step", which is then looked for in the calculation file's
  // folder.
  if (ayrac != std::string::npos) ad = ad.substr(ayrac + 1);
  if (!ad.empty() && ad != "." && ad != "..") adaylar.push_back(klasor / ad);
  for (const auto& a : adaylar)
    if (!a.empty() && duzenli_dosya(a)) return mutlak(a).string();
  return std::nullopt;
}

namespace {

// The opener's operating-system errors, said as the STEP reader says them; no is errno, or EINVAL
// for a path that is neither a file nor a folder.
[[noreturn]] void acma_hatasi(const fs::path& p, int no) {
  // Lack of memory says nothing about the file, so it keeps its own exception type.
  if (no == ENOMEM) throw std::bad_alloc();
  const std::error_code kod(no, std::generic_category());
  std::string c;
  if (no == ENOENT || no == ENOTDIR)
    c = "Hesap dosyası yok: " + p.string();
  else if (no == EISDIR)
    c = "Hesap dosyası yerinde bir klasör var: " + p.string();
  else if (no == EACCES || no == EPERM)
    c = "Hesap dosyası okunamıyor (izin yok): " + p.string();
  else if (no == EINVAL)
    c = "Hesap dosyası düzenli bir dosya değil: " + p.string();
  else
    c = "Hesap dosyası açılamadı: " + p.string() + " (" + sistem_hatasi(kod.value()) + ")";
  throw DosyaAcmaHatasi(c, p, kod);
}

}  // namespace

Acilan ac(const fs::path& yol, bool denetle) {
  // Non-blocking: a pipe at the path must not stall the opener (a regular file reads as usual).
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) acma_hatasi(yol, errno);
  struct stat bilgi_st {};
  const int st_sonuc = ::fstat(fd, &bilgi_st);
  if (st_sonuc != 0 || !kmq::dosya::kip_turu(bilgi_st.st_mode).empty()) {
    // errno is saved before close, which may overwrite it. When fstat succeeded there is no errno,
    // so the code is chosen from the file type.
    const int no = st_sonuc != 0 ? errno : S_ISDIR(bilgi_st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    acma_hatasi(yol, no);
  }
  // Nothing below closes fd; it is left to the reader, which also reports container faults through
  // zip_cumlesi.
  std::optional<zip::Okuyucu> z = zip::Okuyucu::tanimlayicidan(fd, zip_cumlesi);

  const std::optional<std::string> metin = z->oku("hesap.json", JSON_EN_BUYUK);
  if (!metin) bozuk("\"hesap.json\" üyesi yok");
  if (!json::utf8_gecerli(*metin)) bozuk("\"hesap.json\" geçerli UTF-8 değil");
  Deger belge;
  try {
    belge = json::tek_anahtarla_oku(*metin, EN_DERIN);
  } catch (const json::OkumaHatasi& e) {
    if (e.kusur == json::OkumaKusuru::Derinlik)
      bozuk("\"hesap.json\" " + metin::tam(EN_DERIN) + " düzeyden derin iç içe yapı tutuyor");
    bozuk(std::string("\"hesap.json\" geçerli JSON değil: ") + e.what());
  }
  if (!belge.nesne_mi()) bozuk("\"hesap.json\" bir JSON nesnesi değil");
  const Nesne& n = belge.nesne();
  const Deger* bicim = n.bul("bicim");
  // The tag is tested before the other contents are interpreted, so a file in another format gets
  // the format sentence, not a complaint about its fields.
  if (bicim == nullptr || !bicim->metin_mi() || bicim->metin() != BICIM)
    throw HesapDosyasiHatasi("Hesap dosyası tanınmayan biçimde (" + metin_bicimi(bicim) + "; bu sürüm " + BICIM +
                             " okur).");
  if (nul_tutar(belge)) bozuk("\"hesap.json\" bir metninde NUL karakteri tutuyor");

  // What this version cannot rebuild is refused whole.

  // A result whose arrays member is missing opens as a file without that result; a member that is
  // present must read.
  std::optional<npz::Arsiv> sonuc_verisi;
  if (n.bul("sonuc"))
    if (auto b = z->oku("sonuc.npz", npz_siniri())) sonuc_verisi = npz_coz(*b, "sonuc.npz", z->butce());
  std::optional<std::pair<Deger, npz::Arsiv>> hareket_verisi;
  // The object check applies only when "hareket.npz" is there; otherwise the entry is left alone
  // and hareket_verisi stays absent.
  if (const Deger* h = n.bul("hareket_sonuc"))
    if (auto b = z->oku("hareket.npz", npz_siniri())) {
      if (!h->nesne_mi()) bozuk("\"hareket_sonuc\" bir nesne değil");
      hareket_verisi.emplace(*h, npz_coz(*b, "hareket.npz", z->butce()));
    }
  z.reset();

  // Must run before step_bul and the direct "yol" lookup below.
  step_nesnesi_denetle(n);
  const std::optional<std::string> bulunan = step_bul(belge, yol);
  Kurgu kurgu = kurgu_oku(belge);
  // When the part is not located, the stored path is kept so the set-up still names it.
  kurgu.step = bulunan ? *bulunan : n.bul("step")->nesne().bul("yol")->metin();

  Acilan a;
  a.yol = mutlak(yol).string();
  // n refers into belge, so this move has to follow the last use of n.
  a.bilgi = std::move(belge);
  a.kurgu = std::move(kurgu);
  a.step_bulundu = bulunan.has_value();
  // False here means nothing to compare, not a match: sonuc_yuklenebilir still refuses because
  // step_bulundu is false. With a located part and denetle off, the value stays absent and also
  // blocks loading.
  a.step_degisti = bulunan ? std::nullopt : std::optional<bool>(false);
  a.sonuc_verisi = std::move(sonuc_verisi);
  a.hareket_verisi = std::move(hareket_verisi);
  a.yalniz_dosya_degisti = false;
  if (bulunan && denetle) a.geometri_denetle();
  return a;
}

// The path is bound even when no regular file stands there. The old verdict is cleared first,
// since it belonged to the previous path.
void Acilan::step_ata(const std::string& yeni, bool denetle) {
  kurgu.step = mutlak(yeni).string();
  step_bulundu = duzenli_dosya(yeni);
  step_degisti = step_bulundu ? std::nullopt : std::optional<bool>(false);
  yalniz_dosya_degisti = false;
  if (denetle && step_bulundu) geometri_denetle();
}

// Equal bytes settle the matter without reading CAD when no solids are passed in. Otherwise the
// fingerprint decides: a STEP file saved again with a new SHA-1 but the same fingerprint gives
// step_degisti false and yalniz_dosya_degisti true.
bool Acilan::geometri_denetle(const std::vector<ag::Kati>* katilar) {
  const Nesne& s = bilgi.nesne().bul("step")->nesne();
  yalniz_dosya_degisti = false;
  if (!step_bulundu) {
    step_degisti = false;
    return false;
  }
  const Deger* kayitli = s.bul("sha1");
  const bool ayni_bayt = kayitli != nullptr && kayitli->metin_mi() && kayitli->metin() == step_sha1(kurgu.step);
  const Deger* iz = json::Okur::dolu(s, "geometri");
  const Deger* iz_bicimi = s.bul("geometri_bicimi");
  // A fingerprint that is missing or in another format cannot be compared, so bytes alone decide;
  // without a stored "sha1" the part then counts as changed.
  if (iz == nullptr || !iz->metin_mi() || iz_bicimi == nullptr || !iz_bicimi->metin_mi() ||
      iz_bicimi->metin() != ag::GEOMETRI_IZI_BICIMI) {
    step_degisti = !ayni_bayt;
    return *step_degisti;
  }
  std::vector<ag::Kati> okunan;
  if (katilar == nullptr) {
    if (ayni_bayt) {
      step_degisti = false;
      return false;
    }
    // A part that cannot be read counts as changed, so the calculation file still opens but its
    // result is not loadable.
    try {
      okunan = ag::step_oku(kurgu.step);
    } catch (const AgHatasi&) {
      step_degisti = true;
      return true;
    } catch (const fs::filesystem_error&) {
      step_degisti = true;
      return true;
    }
    katilar = &okunan;
  }
  // Solids supplied by the caller are compared even when the bytes match, so the verdict covers
  // the very solids in hand.
  const bool ayni_iz = ag::geometri_izi(*katilar) == iz->metin();
  step_degisti = !ayni_iz;
  yalniz_dosya_degisti = ayni_iz && !ayni_bayt;
  return *step_degisti;
}
}  // namespace kmq::hesap_dosyasi
