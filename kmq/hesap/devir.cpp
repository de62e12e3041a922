// Handover reader: file, notes, texts, load suggestion and idea folder paths.
#include "kmq/hesap/devir.h"
#include "kmq/hesap/devir_ic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <system_error>

#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::devir {

namespace fs = std::filesystem;

namespace {

const char* const BOM = "\xEF\xBB\xBF";

// Exact, case-sensitive match against the question keys of SOZLESME. cevap_oku drops an answer
// whose key is not in this list.
bool kimlik_mi(std::string_view s) {
  for (const char* k : SOZLESME.kimlikler)
    if (s == k) return true;
  return false;
}

// Only questions in this list have their number and unit read; for other questions cevap_oku
// leaves both empty.
bool dogrudan_mi(std::string_view s) {
  for (const char* k : SOZLESME.dogrudan)
    if (s == k) return true;
  return false;
}

// Fallback title for an answer without its own question text. A key missing from KISA_AD gives an
// empty string, not an error.
const char* kisa_ad(std::string_view soru) {
  for (const auto& [k, ad] : KISA_AD)
    if (soru == k) return ad;
  return "";
}

// Every occurrence of `ne` replaced by `yerine`.
std::string degistir(std::string s, std::string_view ne, std::string_view yerine) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again. The pattern must not be empty, since an empty one matches at every position
  // and the loop would not end.
  for (size_t p = s.find(ne); p != std::string::npos; p = s.find(ne, p + yerine.size()))
    s.replace(p, ne.size(), yerine);
  return s;
}

// Plain (not Turkish) Unicode lower case. Turkish and root lower case differ only for I and İ,
// so those two are mapped the root way first.
std::string duz_kucuk(std::string_view s) {
  std::string t = degistir(std::string(s), "I", "i");
  t = degistir(std::move(t), "\xC4\xB0", "i\xCC\x87");  // İ -> i + combining dot above
  return metin::kucuk(t);
}

// Cuts by code point, not by byte, so a multi-byte character is never split. The ellipsis comes on
// top of the limit: a cut text has en_cok code points plus one.
std::string kes(std::string s, size_t en_cok) {
  if (metin::uzunluk(s) <= en_cok) return s;
  std::u32string u = metin::utf32(s);
  u.resize(en_cok);
  return metin::utf8(u) + "\xE2\x80\xA6";  // …
}

// Position of the first byte that does not start a valid UTF-8 sequence (strict: no overlong
// forms, no surrogates, nothing above U+10FFFF); npos when valid.
size_t utf8_hatasi(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Number of continuation bytes that must follow the lead byte. The special lead bytes below
    // narrow the range of the second byte, the others keep 80..BF.
    size_t k = 0;
    unsigned char alt = 0x80, ust = 0xBF;  // bounds of the second byte
    // C0 and C1 are left out because they could only encode ASCII in two bytes, an overlong form.
    if (c >= 0xC2 && c <= 0xDF)
      k = 1;
    else if (c == 0xE0) {
      k = 2;
      // After E0 a second byte below A0 would encode something under U+0800, which fits in two
      // bytes.
      alt = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
      k = 2;
    else if (c == 0xED) {
      k = 2;
      // ED followed by A0..BF would be the surrogates U+D800..U+DFFF.
      ust = 0x9F;
    } else if (c == 0xF0) {
      k = 3;
      // After F0 a second byte below 90 would encode something under U+10000, which fits in three
      // bytes.
      alt = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3)
      k = 3;
    else if (c == 0xF4) {
      k = 3;
      // F4 followed by 90 or more would lie above U+10FFFF.
      ust = 0x8F;
    } else
      return i;
    if (i + k >= n) return i;  // cut off at the end
    for (size_t j = 1; j <= k; ++j) {
      const unsigned char d = static_cast<unsigned char>(s[i + j]);
      const unsigned char a = j == 1 ? alt : 0x80, u = j == 1 ? ust : 0xBF;
      if (d < a || d > u) return i;
    }
    i += k + 1;
  }
  return std::string::npos;
}

// Reason text of a system error; out of memory is no property of the file and stays an exception.
std::string sistem_metni(int no) {
  if (no == ENOMEM) throw std::bad_alloc();
  return sistem_hatasi(no);
}

// Result for a file that exists but cannot be used: path, state and reason are set, the other
// fields keep their defaults.
Devir bozuk(const fs::path& yol, std::string hata) {
  Devir d{.yol = yol.string(), .durum = "bozuk"};
  d.hata = std::move(hata);
  return d;
}

std::string cok_buyuk(int64_t boyut) { return "dosya çok büyük (" + metin::tam(boyut) + " bayt)"; }

// The file's bytes, at most EN_BUYUK_DOSYA of them; the reason text when it cannot be read.
struct Icerik {
  std::string bayt;
  std::optional<std::string> hata;
};

// Looks at the size first, then opens, checks the open descriptor and reads. Each failure comes
// back as a reason text in hata; only lack of memory leaves as an exception.
Icerik dosya_oku(const fs::path& yol) {
  std::error_code ec;
  const auto boyut = fs::file_size(yol, ec);
  if (ec) return {{}, "dosya okunamadı: " + sistem_metni(ec.value())};
  if (boyut > static_cast<uintmax_t>(EN_BUYUK_DOSYA)) {
    // The size is asked for again so that the message shows the current one; if that query fails,
    // the first value is used.
    const auto yeni = fs::file_size(yol, ec);
    return {{}, cok_buyuk(static_cast<int64_t>(ec ? boyut : yeni))};
  }
  // Non-blocking: a file swapped for a pipe after the test must not hang the reader.
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {{}, "dosya okunamadı: " + sistem_metni(errno)};
  struct stat st {};
  // The test runs on the open descriptor, not on the path, so it concerns the very file that is
  // read below even if the path was replaced in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {{}, "dosya okunamadı: düzenli dosya değil"};
  }
  // The file may have grown since its size was read: never take more than the limit.
  Icerik r;
  // One byte more than the limit: a file of exactly the limit leaves that byte unused and is
  // accepted, while filling it proves that the file is too long.
  r.bayt.resize(static_cast<size_t>(EN_BUYUK_DOSYA) + 1);
  size_t alinan = 0;
  while (alinan < r.bayt.size()) {
    const ssize_t k = ::read(fd, r.bayt.data() + alinan, r.bayt.size() - alinan);
    if (k < 0) {
      // A signal interrupted the call before it read anything, so the same read is repeated.
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      const int no = errno;
      ::close(fd);
      return {{}, "dosya okunamadı: " + sistem_metni(no)};
    }
    if (k == 0) break;
    alinan += static_cast<size_t>(k);
  }
  if (alinan > static_cast<size_t>(EN_BUYUK_DOSYA)) {
    struct stat st2 {};
    // Reading stopped one byte past the limit, so the byte count says little about the real size;
    // fstat supplies it, and the count is only the fallback.
    const int64_t b = ::fstat(fd, &st2) == 0 ? static_cast<int64_t>(st2.st_size) : static_cast<int64_t>(alinan);
    ::close(fd);
    return {{}, cok_buyuk(b)};
  }
  ::close(fd);
  r.bayt.resize(alinan);
  return r;
}

// Turns one entry of the answer list into a note. An entry that is no object, has an unknown
// question key, or offers neither text nor a usable number gives nullopt, and oku_dosya passes
// over it without a message.
std::optional<Not> cevap_oku(const json::Deger& c) {
  if (!c.nesne_mi()) return std::nullopt;
  const json::Deger* soru = c.bul("soru");
  if (soru == nullptr || !soru->metin_mi() || !kimlik_mi(soru->metin())) return std::nullopt;
  Seviye2 s2;
  if (dogrudan_mi(soru->metin())) s2 = seviye2_oku(c);
  const json::Deger* m = c.bul("metin");
  std::optional<std::string> yazi = m ? metin_degeri(*m) : std::nullopt;
  // An answer with a number but no text gets its text from the number, as in "5 kN". Both
  // dereferences hold because seviye2_oku sets the unit whenever it sets the value, and takes the
  // key from the unit table.
  if (!yazi && s2.deger) yazi = sayi_metni(*s2.deger) + " " + birim_satiri(*s2.birim)->sembol;
  if (!yazi) return std::nullopt;
  if (metin::uzunluk(*yazi) > EN_UZUN_METIN) {
    std::u32string u = metin::utf32(*yazi);
    u.resize(EN_UZUN_METIN);
    // Trailing blanks are removed first, so a cut that falls after a space does not leave two
    // spaces before the ellipsis.
    yazi = metin::rstrip(metin::utf8(u)) + " \xE2\x80\xA6";  // " …"
  }
  const json::Deger* sm = c.bul("soru_metni");
  std::optional<std::string> soru_metni = sm ? metin_degeri(*sm) : std::nullopt;
  Not n{.soru = soru->metin(),
        .soru_metni = soru_metni ? *soru_metni : std::string(kisa_ad(soru->metin())),
        .metin = *yazi};
  n.deger = s2.deger;
  n.birim = s2.birim;
  // Reason why a given number was not used; the note itself is kept because it has text.
  n.sayi_uyarisi = s2.neden;
  return n;
}

// Zero-padded decimal integer (the date and time pieces of tarih_metni).
std::string iki(int x, int genislik = 2) {
  std::string s = metin::tam(x);
  while (static_cast<int>(s.size()) < genislik) s.insert(s.begin(), '0');
  return s;
}

// ---- ISO 8601 reading for tarih_metni

bool rakamlar(std::string_view s, size_t bas, size_t adet, int& deger) {
  // On failure deger keeps its old value. tarih_parcasi relies on this when the weekday digit is
  // optional.
  if (bas + adet > s.size()) return false;
  int v = 0;
  for (size_t i = bas; i < bas + adet; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  deger = v;
  return true;
}

bool artik(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; tarih_parcasi tests the month before it calls this.
int ay_gunu(int y, int m) {
  static const int g[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && artik(y) ? 29 : g[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t gun_say(int64_t y, int m, int d) {
  // Counts years from 1 March, so January and February belong to the year before and the leap day
  // is the last day of the year.
  y -= m <= 2;
  // Division rounded down, also for negative years, where plain integer division would round
  // towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year from 1 March. Months from March on run 31, 30, 31, 30, 31, which is 153 days
  // per five months; April is month 1 and gives (153 + 2) / 5 = 31 days before it.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void tarih_bul(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The divisions take out the leap days gathered so far in the 400-year block, so that dividing
  // by 365 gives the year and does not slip on the last day of a leap year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that gun_say moved them out of.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Weekday of a day count, 0 = Monday.
int hafta_gunu(int64_t z) { return static_cast<int>(((z % 7) + 7 + 3) % 7); }

// Date and clock time to the minute. Seconds, fraction and time zone are checked while reading but
// not kept.
struct Tarih {
  int y = 0, m = 0, d = 0, sa = 0, dk = 0;
};

// Date part; the number of characters used, 0 when it is no date.
size_t tarih_parcasi(std::string_view s, Tarih& t) {
  int y = 0;
  // Year 0000 is refused. The year is read first because every accepted form starts with its four
  // digits.
  if (!rakamlar(s, 0, 4, y) || y < 1) return 0;
  size_t n = 0;
  int hafta = 0, gun = 1;
  bool hafta_tarihi = false;
  if (s.size() > 4 && s[4] == '-') {
    if (s.size() > 5 && s[5] == 'W') {
      if (!rakamlar(s, 6, 2, hafta)) return 0;
      n = 8;
      if (s.size() > 8 && s[8] == '-') {
        // The weekday is optional: "2020-W05" keeps gun at 1 and means the Monday of that week.
        if (!rakamlar(s, 9, 1, gun)) return 0;
        n = 10;
      }
      hafta_tarihi = true;
    } else {
      if (!rakamlar(s, 5, 2, t.m) || s.size() < 8 || s[7] != '-' || !rakamlar(s, 8, 2, t.d)) return 0;
      n = 10;
    }
  } else if (s.size() > 4 && s[4] == 'W') {
    if (!rakamlar(s, 5, 2, hafta)) return 0;
    n = 7;
    // Basic form, where the weekday digit may also be missing; rakamlar then leaves gun at 1 and
    // seven characters are used.
    if (rakamlar(s, 7, 1, gun)) n = 8;
    hafta_tarihi = true;
  } else {
    if (!rakamlar(s, 4, 2, t.m) || !rakamlar(s, 6, 2, t.d)) return 0;
    n = 8;
  }
  if (hafta_tarihi) {
    const int64_t ocak1 = gun_say(y, 1, 1);
    const int ilk = hafta_gunu(ocak1);  // 0 = Monday
    // A year has 53 ISO weeks when 1 January is a Thursday, or a Wednesday in a leap year. 2020
    // began on a Wednesday and is a leap year, so week 53 is accepted.
    const bool elli_uc = ilk == 3 || (ilk == 2 && artik(y));
    if (hafta < 1 || hafta > (elli_uc ? 53 : 52) || gun < 1 || gun > 7) return 0;
    // 4 January always lies in ISO week 1, so the Monday on or before it starts that week. For
    // 2020 it is a Saturday, which puts the start at 2019-12-30: the resulting year can differ
    // from the written one.
    const int64_t ocak4 = gun_say(y, 1, 4);
    const int64_t pazartesi = ocak4 - hafta_gunu(ocak4);
    tarih_bul(pazartesi + (hafta - 1) * 7 + (gun - 1), t.y, t.m, t.d);
    // The last week of 9999 runs into the year 10000: its sixth day, 9999-W52-6, is 10000-01-01
    // and is refused.
    if (t.y < 1 || t.y > 9999) return 0;
    return n;
  }
  t.y = y;
  if (t.m < 1 || t.m > 12 || t.d < 1 || t.d > ay_gunu(y, t.m)) return 0;
  return n;
}

// Hours, minutes, seconds and fraction, extended ("10:00:59.5") or basic ("100059.5").
bool saat_parcasi(std::string_view s, int& sa, int& dk) {
  int sn = 0;
  sa = dk = 0;
  size_t i = 0;
  if (!rakamlar(s, 0, 2, sa)) return false;
  i = 2;
  // The third character settles the form for the whole time. With a colon there, each further pair
  // needs one too; without it, pairs must follow directly, so mixed forms fail.
  const bool genis = s.size() > 2 && s[2] == ':';
  auto sonraki = [&](int& v) {
    if (genis) {
      if (i >= s.size() || s[i] != ':') return false;
      ++i;
    }
    if (!rakamlar(s, i, 2, v)) return false;
    i += 2;
    return true;
  };
  // Hours alone are enough: "10" is accepted and leaves the minutes at 0.
  if (i < s.size()) {
    if (!sonraki(dk)) return false;
    if (i < s.size() && s[i] != '.' && s[i] != ',') {
      if (!sonraki(sn)) return false;
      if (i < s.size()) {
        if (s[i] != '.' && s[i] != ',') return false;
        ++i;
        // A decimal sign needs at least one digit behind it. The digits are only checked, their
        // value is dropped.
        if (i >= s.size()) return false;
        for (; i < s.size(); ++i)
          if (s[i] < '0' || s[i] > '9') return false;
      }
    } else if (i < s.size()) {
      return false;  // a fraction needs seconds
    }
  }
  // Hour 24 and second 60 are refused.
  return sa <= 23 && dk <= 59 && sn <= 59;
}

// An offset has the shape of a time, so saat_parcasi checks it after the sign. The values are
// discarded.
bool dilim(std::string_view s) {
  if (s == "Z") return true;
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  int sa = 0, dk = 0;
  return saat_parcasi(s.substr(1), sa, dk);
}

std::optional<Tarih> iso_oku(std::string_view s) {
  Tarih t;
  const size_t n = tarih_parcasi(s, t);
  if (n == 0) return std::nullopt;
  // A date alone is complete and shows as 00:00.
  if (n == s.size()) return t;
  if (s[n] != 'T' && s[n] != ' ') return std::nullopt;
  std::string_view zaman = s.substr(n + 1);
  // A time holds none of these characters, so the first one starts the zone. The hyphens of the
  // date cannot interfere because they lie before n.
  const size_t z = zaman.find_first_of("Z+-");
  std::string_view saat = zaman.substr(0, z);
  if (saat.empty()) return std::nullopt;
  if (z != std::string_view::npos && !dilim(zaman.substr(z))) return std::nullopt;
  if (!saat_parcasi(saat, t.sa, t.dk)) return std::nullopt;
  // The clock time stays as written: "2024-05-01T10:00+03:00" gives 10:00, with no conversion to
  // UTC or local time.
  return t;
}

}  // namespace

// Exact match on the key, not on its spellings; yuk_birimi turns a spelling into a key first.
// Returns null for an unknown key.
const YukBirimi* birim_satiri(std::string_view anahtar) {
  for (const auto& b : YUK_BIRIMLERI)
    if (anahtar == b.anahtar) return &b;
  return nullptr;
}

// ---------------------------------------------------------------- small helpers

std::optional<std::string> metin_degeri(const json::Deger& x) {
  // Blank text counts as missing, so callers need to test only for nullopt.
  if (!x.metin_mi()) return std::nullopt;
  std::string s = metin::strip(x.metin());
  if (s.empty()) return std::nullopt;
  return s;
}

std::string kucuk_harf(std::string_view s) {
  std::string t = metin::strip(s);
  t = degistir(std::move(t), "I", "\xC4\xB1");  // I -> ı
  t = degistir(std::move(t), "\xC4\xB0", "i");  // İ -> i
  return metin::kucuk(t);
}

namespace {
// Literal of a value as the message shows it (None, True, 1.0, '80', [..], {..}), cut to EN_UZUN_ALINTI.
std::string gosterim(const json::Deger& d) {
  struct Yazici {
    std::string s;
    void yaz(const json::Deger& d) {
      if (d.bos_mu())
        s += "None";
      else if (d.mantik_mi())
        s += d.mantik() ? "True" : "False";
      else if (d.tam_mi())
        s += metin::tam(d.tam());
      else if (d.kayan_mi())
        s += metin::kayan(d.sayi());
      else if (d.metin_mi())
        s += metin::repr(d.metin());
      else if (d.dizi_mi()) {
        s += '[';
        bool ilk = true;
        for (const auto& o : d.dizi()) {
          if (!ilk) s += ", ";
          ilk = false;
          yaz(o);
        }
        s += ']';
      } else {
        s += '{';
        bool ilk = true;
        for (const auto& [k, o] : d.nesne()) {
          if (!ilk) s += ", ";
          ilk = false;
          s += metin::repr(k);
          s += ": ";
          yaz(o);
        }
        s += '}';
      }
    }
  } y;
  y.yaz(d);
  // The whole value is written out first and then cut, so a long list or object ends in an
  // ellipsis.
  return kes(std::move(y.s), EN_UZUN_ALINTI);
}
}  // namespace

// Turkish notation with at most three decimals: 1234567.5 is first "1234567.500", then
// "1.234.567,5". Infinity and NaN skip the grouping, since they have no digits to group.
std::string sayi_metni(double x) {
  if (!std::isfinite(x)) return metin::kayan(x);
  std::string s = metin::f(x, 3);
  // The sign is taken off before grouping. Counted as a digit, it would turn -123456 into
  // "-.123.456".
  std::string isaret;
  if (!s.empty() && s[0] == '-') {
    isaret = "-";
    s.erase(0, 1);
  }
  const size_t nokta = s.find('.');
  const std::string tam = s.substr(0, nokta);
  std::string kesir = s.substr(nokta + 1);
  while (!kesir.empty() && kesir.back() == '0') kesir.pop_back();
  std::string r = isaret;
  for (size_t i = 0; i < tam.size(); ++i) {
    // A point goes in where the digits left are a multiple of three: in 12345 that is before index
    // 2, giving "12.345".
    if (i > 0 && (tam.size() - i) % 3 == 0) r += '.';
    r += tam[i];
  }
  if (!kesir.empty()) r += "," + kesir;
  return r;
}

// ---------------------------------------------------------------- units and level 2

std::optional<std::string> yuk_birimi(const json::Deger& yazim) {
  if (!yazim.metin_mi() || metin::strip(yazim.metin()).empty()) return std::nullopt;
  const std::string adaylar[2] = {kucuk_harf(yazim.metin()), duz_kucuk(metin::strip(yazim.metin()))};
  for (const auto& aday : adaylar)
    for (const auto& b : YUK_BIRIMLERI) {
      if (aday == b.anahtar) return std::string(b.anahtar);
      // Unused spelling slots are null and must be skipped before the comparison, as comparing a
      // string with a null pointer is undefined.
      for (const char* y : b.yazimlar)
        if (y != nullptr && aday == y) return std::string(b.anahtar);
    }
  return std::nullopt;
}

// Three outcomes: no value given leaves everything empty, a refused value sets only the reason, an
// accepted one sets value and unit together. cevap_oku relies on the last pairing.
Seviye2 seviye2_oku(const json::Deger& c) {
  const json::Deger* d = c.bul("deger");
  if (d == nullptr || d->bos_mu()) return {};
  // Zero is refused along with negative, non-finite and non-numeric values.
  if (!d->sayi_mi() || !std::isfinite(d->sayi()) || d->sayi() <= 0.0)
    return {std::nullopt, std::nullopt,
            "Sayı kullanılmadı: değer geçerli bir pozitif sayı değil (" + gosterim(*d) + ")."};
  const double v = d->sayi();
  // Stands in for a missing unit, so the tests below treat an absent unit and a null one alike.
  static const json::Deger YOK;
  const json::Deger* b = c.bul("birim");
  const json::Deger& birim = b ? *b : YOK;
  const auto anahtar = yuk_birimi(birim);
  if (!anahtar) {
    if (birim.bos_mu() || (birim.metin_mi() && metin::strip(birim.metin()).empty()))
      return {std::nullopt, std::nullopt, "Sayı kullanılmadı: birimi yok (birimsiz sayı kullanılmaz)."};
    if (!birim.metin_mi()) return {std::nullopt, std::nullopt, "Sayı kullanılmadı: birim metin değil."};
    return {
        std::nullopt, std::nullopt,
        "Sayı kullanılmadı: «" + kes(birim.metin(), EN_UZUN_ALINTI) + "» yük birimi değil (N, kN, kg ya da t olmalı)."};
  }
  const YukBirimi* satir = birim_satiri(*anahtar);
  // The factor leads to newtons, or for a mass unit to the mass that G turns into newtons. The
  // limit therefore applies to the force, not to the entered number, and a product that overflows
  // to infinity is refused as well.
  const double F = (v * satir->carpan) * (std::string_view(satir->tur) == "kutle" ? G : 1.0);
  if (F >= EN_BUYUK_YUK_N) return {std::nullopt, std::nullopt, "Sayı kullanılmadı: yük çok büyük."};
  // Number and unit are kept as entered, not the force; Not::kuvvet_N computes it again with the
  // same formula.
  return {v, *anahtar, std::nullopt};
}

// ---------------------------------------------------------------- reader

Devir oku(const fs::path& proje) { return oku_dosya(devir_yolu(proje)); }

// Goes through regular-file test, size and read, UTF-8, JSON, top-level object and format number;
// the first failure ends it. "yok" means there is no regular file at the path, "bozuk" that it
// could not be used, "tamam" that it was read, even with no notes.
Devir oku_dosya(const fs::path& yol) {
  std::error_code ec;
  if (!fs::is_regular_file(yol, ec)) return Devir{.yol = yol.string(), .durum = "yok"};
  Icerik ic = dosya_oku(yol);
  if (ic.hata) return bozuk(yol, *ic.hata);
  std::string_view metin_ = ic.bayt;
  // The mark is removed before the UTF-8 check, so the position in the error message counts from
  // behind it.
  if (metin_.substr(0, 3) == BOM) metin_.remove_prefix(3);
  if (const size_t k = utf8_hatasi(metin_); k != std::string::npos)
    return bozuk(yol,
                 "UTF-8 olarak çözülemedi: geçersiz bayt dizisi (konum " + metin::tam(static_cast<int64_t>(k)) + ")");
  json::Deger belge;
  try {
    belge = json::oku(metin_);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory is no property of the file
  } catch (const std::exception& e) {
    return bozuk(yol, e.what());
  }
  if (!belge.nesne_mi()) return bozuk(yol, "üst düzey JSON nesnesi değil");
  const json::Deger* b = belge.bul("bicim");
  if (b == nullptr || !b->tam_mi() || b->tam() < 1)
    return bozuk(yol, "biçim numarası yok ya da geçersiz: " + (b ? gosterim(*b) : std::string("None")));
  static const json::Deger BOS_NESNE{json::Nesne{}};
  const json::Deger* f = belge.bul("fikir");
  // A missing or wrongly typed idea block becomes an empty object: its fields stay unset and the
  // notes are still read.
  const json::Deger& fikir = (f && f->nesne_mi()) ? *f : BOS_NESNE;
  auto uye = [](const json::Deger& n, const char* ad) -> std::optional<std::string> {
    const json::Deger* d = n.bul(ad);
    return d ? metin_degeri(*d) : std::nullopt;
  };
  Devir r{.yol = yol.string(), .durum = "tamam"};
  r.bicim = b->tam();
  r.kaynak = uye(belge, "kaynak");
  r.tarih = uye(belge, "tarih");
  r.kimlik = uye(fikir, "kimlik");
  r.baslik = uye(fikir, "baslik");
  // A higher format number is no failure. It sets a warning, and reading goes on with the fields
  // known here.
  if (*r.bicim > SOZLESME.bicim)
    r.uyari = "Daha yeni bir BRELO dosyası (biçim " + metin::tam(*r.bicim) + "; bu sürüm biçim " +
              metin::tam(SOZLESME.bicim) + "'i tanıyor): okunabilen notlar gösterildi. ORVIK MERIVO'u güncelleyin.";
  const json::Deger* cev = belge.bul("cevaplar");
  // A missing or wrongly typed list leaves zero notes and the state "tamam". Usable entries keep
  // their order, which decides what yuk_onerisi picks.
  if (cev && cev->dizi_mi())
    for (const auto& c : cev->dizi())
      if (auto n = cevap_oku(c)) r.notlar.push_back(std::move(*n));
  return r;
}

// ---------------------------------------------------------------- texts

std::optional<double> Not::kuvvet_N() const {
  // Force in newtons, or nullopt when value or unit is missing or the unit is not in the table.
  // The other text methods call this first as their test.
  if (!deger || !birim) return std::nullopt;
  const YukBirimi* s = birim_satiri(*birim);
  if (s == nullptr) return std::nullopt;
  return (*deger * s->carpan) * (std::string_view(s->tur) == "kutle" ? G : 1.0);
}

std::optional<std::string> Not::deger_metni() const {
  if (!kuvvet_N()) return std::nullopt;
  // The dereferences hold because kuvvet_N has just found value, unit and table row.
  return sayi_metni(*deger) + " " + birim_satiri(*birim)->sembol;
}

std::optional<std::string> Not::oneri_metni() const {
  const auto F = kuvvet_N();
  if (!F) return std::nullopt;
  const YukBirimi* s = birim_satiri(*birim);
  const std::string bas = "Öneri: kuvvet " + sayi_metni(*F) + " N";
  // A mass shows the calculation with G, a force in newtons stands alone since repeating it adds
  // nothing, and another force unit shows the entered value in brackets.
  if (std::string_view(s->tur) == "kutle") return bas + " (" + *deger_metni() + " × " + sayi_metni(G) + " m/s²)";
  if (std::string_view(s->anahtar) == "newton") return bas;
  return bas + " (" + *deger_metni() + ")";
}

std::string Devir::durum_metni() const {
  if (durum == "yok") return "yok";
  if (durum == "bozuk") return "okunamadı (" + hata.value_or("") + ")";
  std::string s = "biçim " + (bicim ? metin::tam(*bicim) : std::string("None")) + ", " +
                  metin::tam(static_cast<int64_t>(notlar.size())) + " not";
  if (uyari && !uyari->empty()) s += " (daha yeni biçim)";
  return s;
}

std::string Devir::kaynak_metni() const {
  std::string s;
  // Either part may be missing; the separator is written only between two present ones.
  for (const auto& p : {kaynak, tarih_metni(tarih)}) {
    if (!p || p->empty()) continue;
    if (!s.empty()) s += " \xC2\xB7 ";  // " · "
    s += *p;
  }
  return s;
}

// The first load note with a usable force wins; load notes with text alone are passed over. The
// pointer leads into notlar and is valid only while that list is unchanged.
const Not* Devir::yuk_onerisi() const {
  for (const auto& n : notlar)
    if (n.soru == "yuk" && n.kuvvet_N()) return &n;
  return nullptr;
}

std::optional<std::string> tarih_metni(const std::optional<std::string>& t) {
  if (!t || t->empty()) return std::nullopt;
  const auto z = iso_oku(*t);
  // A text that is no ISO date is shown as it stands instead of being dropped. A readable one such
  // as "2024-05-01T10:00" becomes "01.05.2024 10:00".
  if (!z) return *t;
  return iki(z->d) + "." + iki(z->m) + "." + iki(z->y, 4) + " " + iki(z->sa) + ":" + iki(z->dk);
}

// ---------------------------------------------------------------- idea folder paths

fs::path devir_yolu(const fs::path& proje) { return proje / SOZLESME.dosya[0] / SOZLESME.dosya[1]; }

fs::path kayit_klasoru(const fs::path& proje) { return proje / SOZLESME.kayit_klasoru; }

// File name without its last extension: "a.b.step" gives "a.b". Leading dots start no extension,
// so ".step" is returned whole.
std::string govde(const fs::path& yol) {
  const std::string ad = yol.filename().string();
  const size_t nokta = ad.rfind('.');
  const size_t ilk = ad.find_first_not_of('.');
  if (nokta == std::string::npos || ilk == std::string::npos || nokta < ilk) return ad;
  return ad.substr(0, nokta);
}

namespace {
// What govde leaves over, dot included, in ASCII lower case: "Parca.STEP" gives ".step", while
// ".step" gives an empty string.
std::string uzanti(const std::string& ad) {
  const std::string g = govde(fs::path(ad));
  std::string u = ad.substr(g.size());
  for (char& c : u)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return u;
}
}  // namespace

// Only the stem of the STEP path enters the output names, so inputs with the same stem but another
// folder or extension lead to the same two paths.
std::pair<fs::path, fs::path> cikti_yollari(const fs::path& proje, const fs::path& step) {
  const std::string ad = govde(step);
  const fs::path k = kayit_klasoru(proje);
  return {k / degistir(SOZLESME.ciktilar[0], "{ad}", ad), k / degistir(SOZLESME.ciktilar[1], "{ad}", ad)};
}

bool step_var_mi(const fs::path& klasor) {
  std::error_code ec;
  // The error_code form makes a missing or unreadable folder a plain "no" instead of an exception.
  fs::directory_iterator it(klasor, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    const std::string u = uzanti(it->path().filename().string());
    for (const char* s : STEP_UZANTILARI)
      if (u == s) return true;
  }
  return false;
}

// Two passes in table order: first a folder that holds a STEP file, then one that merely exists. A
// filled later folder thus beats an empty earlier one; with neither, the project folder is
// returned.
fs::path step_klasoru(const fs::path& proje) {
  for (const char* k : SOZLESME.step_klasorleri)
    if (step_var_mi(proje / k)) return proje / k;
  std::error_code ec;
  for (const char* k : SOZLESME.step_klasorleri)
    if (fs::is_directory(proje / k, ec)) return proje / k;
  return proje;
}

// The way back from a file to its project: the parent folder must bear one of the STEP folder
// names, and the folder above it must hold the handover file. The name alone is not enough.
std::optional<fs::path> proje_bul(const fs::path& dosya) {
  std::error_code ec;
  fs::path a = fs::absolute(dosya, ec);
  if (ec) return std::nullopt;
  // Resolves "." and ".." in the text of the path only; symbolic links are not followed.
  a = a.lexically_normal();
  if (a.filename().empty() && a.has_relative_path()) a = a.parent_path();  // trailing separator
  const fs::path ust = a.parent_path();
  const std::string ust_ad = duz_kucuk(ust.filename().string());
  bool step_klasoru_mu = false;
  for (const char* k : SOZLESME.step_klasorleri)
    if (ust_ad == k) step_klasoru_mu = true;
  if (!step_klasoru_mu) return std::nullopt;
  const fs::path proje = ust.parent_path();
  if (!fs::is_regular_file(devir_yolu(proje), ec)) return std::nullopt;
  return proje;
}

}  // namespace kmq::devir
