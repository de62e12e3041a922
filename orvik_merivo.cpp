// Main program and command line.
#include "orvik_merivo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <regex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include <QString>
#include <QtGlobal>
#include <stdlib.h>

#include "kmq/ag/kayit.h"
#include "kmq/hesap/civata.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/devir.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/model.h"
#include "kmq/hareket/ozet.h"
#include "kmq/rapor/hareket_raporu.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/temel/metin.h"
#include "kmq/rapor/civata_raporu.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/giris.h"
#include "kmq/temel/platform.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"

namespace fs = std::filesystem;

namespace orvik_merivo {

namespace {

using kmq::metin::repr;

// Shared by the two out-of-memory handlers of main(); the one for BellekHatasi puts a blank and
// its ek text behind it, so the sentence has to stand complete on its own.
const char* const BELLEK_YETMEDI =
    "HATA: Bellek yetmedi: açık programları kapatıp yeniden deneyin ya da ağ kenar boyunu "
    "büyütün (--kenar).";
constexpr size_t SATIR_ENI = 78;  // width of usage and help lines

// A feature that this build lacks: reported like the program's own errors.
struct HenuzYok : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the bytes by length, not as a format, so percent signs in file names or help texts come
// out as they stand.
void yaz(FILE* akis, const std::string& metin) {
  std::fwrite(metin.data(), 1, metin.size(), akis);
}
// Leaves the line in the stdio buffer; main() flushes stdout once the command has ended, and
// hata_satiri() does it before an error line.
void cikti(const std::string& satir) {
  yaz(stdout, satir);
  std::fputc('\n', stdout);
}
// Flushes stdout first: when both streams go to one terminal or file, the result lines already
// printed then stand before the error and not after it.
void hata_satiri(const std::string& satir) {
  std::fflush(stdout);
  yaz(stderr, satir);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Padding to a width in code points.
std::string sola(const std::string& s, size_t genislik) {
  // The width test comes before the subtraction because genislik - n is unsigned and would wrap
  // for a longer text. "düzlem" padded to 9 gets 3 blanks, although its ü takes two bytes. A
  // longer text is returned whole, not cut.
  const size_t n = kmq::metin::uzunluk(s);
  return n >= genislik ? s : s + std::string(genislik - n, ' ');
}
// Same rule as sola() with the blanks in front, which lines numbers up at their right edge.
std::string saga(const std::string& s, size_t genislik) {
  const size_t n = kmq::metin::uzunluk(s);
  return n >= genislik ? s : std::string(genislik - n, ' ') + s;
}

// Keeps empty pieces: n separators give n + 1 parts, so "1,,2" gives "1", "" and "2", and an empty
// text gives one empty part. The readers rely on this when they use p[0] without a size test, and
// when they detect a field left blank between two colons.
std::vector<std::string> bol(std::string_view s, char ayrac) {
  std::vector<std::string> parcalar;
  size_t bas = 0;
  for (;;) {
    const size_t k = s.find(ayrac, bas);
    if (k == std::string_view::npos) {
      parcalar.emplace_back(s.substr(bas));
      return parcalar;
    }
    parcalar.emplace_back(s.substr(bas, k - bas));
    bas = k + 1;
  }
}

// Works on a copy, so the readers can still quote the text as typed in their messages. They use it
// to accept a decimal comma, or ';' as a second list separator.
std::string degistir(std::string_view s, char eski, char yeni) {
  std::string t(s);
  std::replace(t.begin(), t.end(), eski, yeni);
  return t;
}

bool bos_mu(std::string_view s) { return kmq::metin::strip(s).empty(); }

// Decimal number as Python's float(): '.' as the point, optional exponent, blanks around.
double ondalik(std::string_view s) {
  // Turns the library's std::invalid_argument into DegerHatasi, the error type that the readers
  // below and Ayristirici::oku() catch. Left as it is, a mistyped number would pass through them
  // and miss its usage message.
  try {
    return kmq::metin::sayiya(s);
  } catch (const std::invalid_argument&) {
    throw DegerHatasi("could not convert string to float: " + repr(s));
  }
}

}  // namespace

// ---------------------------------------------------------------- readers

int64_t tam_sayi(std::string_view s) {
  // Blanks around the number are allowed. The sign is taken off by hand because std::from_chars
  // does not accept a leading '+'.
  const std::string k = kmq::metin::strip(s);
  std::string_view v(k);
  bool eksi = false;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    eksi = v[0] == '-';
    v.remove_prefix(1);
  }
  // Builds the error from the untrimmed argument, so the message shows exactly what was typed.
  const auto hata = [&] { return DegerHatasi("invalid literal for int() with base 10: " + repr(s)); };
  // The digit test is needed besides from_chars, which would itself accept a minus: for "--5" the
  // first sign is already removed and the remaining "-5" would otherwise be read as a number. It
  // also refuses an empty text and a sign standing alone.
  if (v.empty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw hata();
  int64_t n = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // A number too large for 64 bits ends here through ec and gets the same message as a malformed
  // one. The magnitude is read as a positive value and negated afterwards, so the smallest
  // accepted number is -9223372036854775807.
  if (ec != std::errc() || p != v.data() + v.size()) throw hata();
  return eksi ? -n : n;
}

// "2.5" gives solid 2 and face 5; "5" gives face 5 with kati left empty, which is how later steps
// tell assembly tokens from single-solid ones. "1.2.3" has three parts and is refused, and so is
// ".5", because its solid number is empty.
YuzSimgesi _yuz(std::string_view x) {
  if (x.find('.') != std::string_view::npos) {
    const auto p = bol(x, '.');
    if (p.size() != 2) throw DegerHatasi("yüz simgesi değil: " + repr(x));
    return YuzSimgesi{.yuz = tam_sayi(p[1]), .kati = tam_sayi(p[0])};
  }
  return YuzSimgesi{.yuz = tam_sayi(x)};
}

// Checks and passes through: the result is the very list that was handed in, not a copy, so the
// caller must keep that list alive while it uses the reference.
const YuzSimgeleri& _tek_yuzler(const YuzSimgeleri& yz) {
  for (const YuzSimgesi& s : yz)
    if (s.cift())
      throw kmq::SinirHatasi(
          "katı.yüz biçimi yalnız montaj hesabında (--montaj) kullanılır; tek katıda yüz "
          "numarasını verin (--kati ile katı seçilir).");
  return yz;
}

// An absent adet, or 0, accepts a list of whatever length; otherwise the number of values must
// match exactly. "0,0,1" with adet 3 gives three values. The comma separates values here, so
// decimals need a point.
std::vector<double> _sayilar(std::string_view metin, std::optional<int> adet) {
  std::vector<double> v;
  for (const std::string& p : bol(metin, ',')) v.push_back(ondalik(p));
  if (adet && *adet != 0 && static_cast<int>(v.size()) != *adet) throw DegerHatasi(std::string(metin));
  return v;
}

// Replaces the plain DegerHatasi by an ArgumanHatasi with its own text, which oku() prints as it
// stands. Empty pieces are not skipped, so a trailing comma as in "1,3," is refused.
YuzSimgeleri _yuzler(std::string_view metin) {
  YuzSimgeleri v;
  try {
    for (const std::string& p : bol(metin, ',')) v.push_back(_yuz(p));
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("yüz numaraları virgülle (montajda katı.yüz): " + repr(metin));
  }
  return v;
}

// Takes ',' and ';' alike and skips blank pieces, so "2;3," gives {2, 3}. A text of separators
// alone gives an empty list, which civata_velk() treats like an option that was not given.
std::vector<int64_t> _kume(std::string_view metin) {
  std::vector<int64_t> v;
  try {
    for (const std::string& p : bol(degistir(metin, ';', ','), ','))
      if (!bos_mu(p)) v.push_back(tam_sayi(p));
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("katı numaraları virgülle (ör. 2,3): " + repr(metin));
  }
  return v;
}

// Splits at the first colon and leaves later ones in the material name: "3:1.0503+QT" gives solid
// 3 and "1.0503+QT". The DegerHatasi thrown for a missing colon is just a jump to the handler
// below, which words the message.
std::pair<int64_t, std::string> _kati_malzeme(std::string_view metin) {
  const size_t k = metin.find(':');
  try {
    if (k == std::string_view::npos) throw DegerHatasi("");
    return {tam_sayi(metin.substr(0, k)), kmq::metin::strip(metin.substr(k + 1))};
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("biçim 'katı:malzeme' olmalı: " + repr(metin));
  }
}

// "1,3:0,0,-500" with adet 3 gives faces 1 and 3 and the values 0, 0 and -500. The face list is
// read last and outside the try block, so a bad face number keeps the message of _yuzler() and is
// not reported as a wrong overall form.
YukMetni _yuk(std::string_view metin, int adet) {
  const auto p = bol(metin, ':');
  std::vector<double> degerler;
  try {
    if (p.size() != 2) throw DegerHatasi("");
    for (const std::string& d : bol(p[1], ',')) degerler.push_back(ondalik(d));
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("biçim 'yüz[,yüz]:değer' olmalı: " + repr(metin));
  }
  // Counted outside the try block so that a wrong number of values gets its own message. The later
  // steps index degerler[0] to degerler[2] without a test and depend on this check.
  if (static_cast<int>(degerler.size()) != adet)
    throw ArgumanHatasi(std::to_string(adet) + " değer gerekli: " + repr(metin));
  return YukMetni{_yuzler(p[0]), std::move(degerler)};
}

// Commas become points first, so "0,1:1e6" gives R = 0.1 and N = 1000000. N stays empty, meaning
// unlimited life, when the second part is missing, blank or the word "sonsuz" in whatever letter
// case.
YorulmaCifti _yorulma_ayari(std::string_view s) {
  const auto p = bol(degistir(s, ',', '.'), ':');
  try {
    YorulmaCifti c{.R = ondalik(p[0])};
    if (p.size() > 1) {
      const std::string n = kmq::metin::kucuk(kmq::metin::strip(p[1]));
      if (!n.empty() && n != "sonsuz") c.N = ondalik(p[1]);
    }
    return c;
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi(
        "yorulma R[:N] biçiminde olmalı (ör. -1 ya da 0:2000000): " + std::string(s));
  }
}

// Since ',' separates the blocks, the ratio needs a decimal point: "1:1000,0.6:100000" gives two
// blocks, while "0,6:100" falls apart into "0" and "6:100" and is refused at the first piece,
// which has no colon.
Kollektif _kollektif(std::string_view s) {
  Kollektif v;
  try {
    for (const std::string& blok : bol(degistir(s, ';', ','), ',')) {
      if (bos_mu(blok)) continue;
      const auto p = bol(blok, ':');
      if (p.size() != 2) throw DegerHatasi("");
      v.emplace_back(ondalik(p[0]), ondalik(p[1]));
    }
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi(
        "yük kollektifi oran:çevrim,oran:çevrim… biçiminde olmalı (ör. 1:1000,0.6:100000): " +
        std::string(s));
  }
  // Reached by a text of blanks and separators alone. The test stands behind the handler, so its
  // message is not replaced by the one about the form.
  if (v.empty()) throw ArgumanHatasi("yük kollektifinde en az bir blok olmalı");
  return v;
}

// Two to four fields, of which the last two may be left blank: "1:2::90" gives seam face 1, plate
// face 2, no thickness and FAT 90. Commas are turned into points beforehand, so a thickness of
// "7,5" is read as 7.5.
DikisMetni _dikis(std::string_view s) {
  const auto p = bol(degistir(s, ',', '.'), ':');
  try {
    if (p.size() < 2 || p.size() > 4) throw DegerHatasi("");
    DikisMetni d{.dikis_yuz = _yuz(p[0]), .levha_yuz = _yuz(p[1])};
    if (p.size() > 2 && !bos_mu(p[2])) {
      const double t = ondalik(p[2]);
      // A thickness of zero or below counts as not given and leaves d.t empty, the same state as a
      // blank field.
      if (t > 0.0) d.t = t;
    }
    if (p.size() > 3 && !bos_mu(p[3])) d.FAT = ondalik(p[3]);
    return d;
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi(
        "dikiş dikiş_yüzü:levha_yüzü[:t][:FAT] biçiminde olmalı (ör. 1:2 ya da 1:2:10:90): " +
        std::string(s));
  }
}

namespace {

// Runs a motion reader's steps; any malformed piece refuses the whole value with its message.
template <class F>
auto bicimli(std::string_view s, const char* mesaj, F&& f) {
  // DegerHatasi serves as an inner jump: the steps in f throw it, often with an empty text, and
  // the user sees mesaj followed by the quoted value. For this reason the mesaj texts end in ": ".
  // Other exception types pass through unchanged.
  try {
    return f();
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi(mesaj + repr(s));
  }
}

// Unlike bol(), a missing separator is an error here, and text after the first separator stays in
// one piece even if the separator occurs again.
std::pair<std::string, std::string> ilkte_bol(std::string_view s, char ayrac) {
  const size_t k = s.find(ayrac);
  if (k == std::string_view::npos) throw DegerHatasi("");
  return {std::string(s.substr(0, k)), std::string(s.substr(k + 1))};
}

// Splits at every '-', so "0-1" gives {0, 1} and a negative number such as "-1-2" gives three
// parts and is refused.
std::pair<int64_t, int64_t> tire_cifti(std::string_view s) {
  const auto p = bol(s, '-');
  if (p.size() != 2) throw DegerHatasi("");
  return {tam_sayi(p[0]), tam_sayi(p[1])};
}

}  // namespace

// Peels the text from both ends: the type up to the first ':', the optional axis after the last
// '/', then either the point form or the face form. "doner:1-2:1.4,2.6/0,0,1" gives type doner,
// axis {0, 0, 1}, faces (1, 4) and (2, 6), and solids 1 and 2.
MafsalMetni _mafsal_metni(std::string_view s) {
  return bicimli(s,
                 "mafsal 'tür:katı-katı:katı.yüz[,katı.yüz][/ex,ey,ez]' ya da "
                 "'tür:katı-katı@x,y,z[/ex,ey,ez]' biçiminde olmalı: ",
                 [&] {
                   MafsalMetni m;
                   auto [tur, kalan] = ilkte_bol(s, ':');
                   m.tur = kmq::metin::strip(tur);
                   // The axis has to go before the rest is split; otherwise "/0,0,1" would stay
                   // attached to the last coordinate or face number and make it unreadable.
                   const size_t bolu = kalan.rfind('/');
                   if (bolu != std::string::npos) {
                     m.eksen = _sayilar(std::string_view(kalan).substr(bolu + 1), 3);
                     // Shortened only after _sayilar() has returned its own numbers, because the
                     // view handed to it points into this string.
                     kalan = kalan.substr(0, bolu);
                   }
                   std::string cift;
                   // The '@' chooses the form. Exactly one of m.nokta and m.yuzler gets set, and
                   // hareket_girdisi() depends on that: when yuzler is empty it dereferences nokta
                   // without another test.
                   if (kalan.find('@') != std::string::npos) {
                     auto [c, nokta] = ilkte_bol(kalan, '@');
                     m.nokta = _sayilar(nokta, 3);
                     cift = c;
                   } else {
                     auto [c, yuzler] = ilkte_bol(kalan, ':');
                     std::vector<std::pair<int64_t, int64_t>> v;
                     for (const std::string& p : bol(yuzler, ',')) {
                       const YuzSimgesi y = _yuz(p);
                       // Both solids of a joint are in play, so a bare face number would be
                       // ambiguous; each face has to name its solid.
                       if (!y.cift()) throw DegerHatasi("");
                       v.emplace_back(*y.kati, y.yuz);
                     }
                     m.yuzler = std::move(v);
                     cift = c;
                   }
                   std::tie(m.ki, m.kj) = tire_cifti(cift);
                   return m;
                 });
}

// "1:sabit_hiz:30:2" gives joint 1, law sabit_hiz, value 30 and duration 2. Duration and
// acceleration share stay empty when their fields are missing.
MotorMetni _motor_metni(std::string_view s) {
  return bicimli(s, "motor 'mafsal:yasa:değer[:süre[:hızlanma payı]]' biçiminde olmalı: ", [&] {
    MotorMetni m;
    auto p = bol(s, ':');
    // The optional closing word is looked for and removed first. It may follow the value, the
    // duration or the share, and if left in place it would be read as one of those numbers. The
    // spelling with ğ is folded by the same katla() as the input, so the two compare equal.
    const std::string son = kmq::metin::katla(kmq::metin::strip(p.back()));
    if (son == "dogrusal" || son == kmq::metin::katla("doğrusal")) {
      m.dogrusal = true;
      p.pop_back();
    }
    if (p.size() < 3) throw DegerHatasi("");
    m.mafsal = tam_sayi(p[0]);
    m.yasa = kmq::metin::strip(p[1]);
    m.deger = ondalik(p[2]);
    if (p.size() > 3) m.sure = ondalik(p[3]);
    if (p.size() > 4) m.ivme_payi = ondalik(p[4]);
    return m;
  });
}

// "disli:1-2@3:-2.5" gives joints 1 and 2, carrier joint 3 and ratio -2.5. The number of fields
// together with the type decides which of oran, basinc and kam are filled; the others stay empty
// and hareket_girdisi() skips them.
BagMetni _bag_metni(std::string_view s) {
  return bicimli(s,
                 "bağ 'tür:mafsal-mafsal:oran' (dişli / kremayerde sonuna ':basınç açısı°' "
                 "eklenebilir; gezegen dişlide 'disli:a-b@taşıyıcı:oran') ya da "
                 "'kam:a-b:strok,çıkış,bekleme,dönüş' biçiminde olmalı: ",
                 [&] {
                   const auto p = bol(s, ':');
                   if (p.size() < 3) throw DegerHatasi("");
                   BagMetni b;
                   b.tur = kmq::metin::strip(p[0]);
                   const size_t et = p[1].find('@');
                   // An '@' with nothing behind it counts as no carrier. When there is no '@' at
                   // all, the substr(0, et) below receives npos and takes the whole field as the
                   // joint pair.
                   const std::string tasiyici = et == std::string::npos ? "" : p[1].substr(et + 1);
                   std::tie(b.mafsal_a, b.mafsal_b) = tire_cifti(p[1].substr(0, et));
                   if (!tasiyici.empty()) {
                     // A carrier joint is accepted for the type "disli" alone; with another type
                     // the whole value is refused.
                     if (b.tur != "disli") throw DegerHatasi("");
                     b.tasiyici = tam_sayi(tasiyici);
                   }
                   // The order of the cases matters. A "kam" with three fields takes four numbers,
                   // a fourth field is a pressure angle and belongs to disli and kremayer, and
                   // what remains must have three fields. A "kam" with four fields therefore falls
                   // through to the refusal.
                   if (b.tur == "kam" && p.size() == 3) {
                     b.kam = _sayilar(p[2], 4);
                   } else if (p.size() == 4 && (b.tur == "disli" || b.tur == "kremayer")) {
                     b.oran = ondalik(p[2]);
                     b.basinc = ondalik(p[3]);
                   } else if (p.size() != 3) {
                     throw DegerHatasi("");
                   } else {
                     b.oran = ondalik(p[2]);
                   }
                   return b;
                 });
}

YayMetni _yay_metni(std::string_view s) {
  return bicimli(s, "yay 'katı@x,y,z-katı@x,y,z:k[:c[:L0]]' biçiminde olmalı: ", [&] {
    const auto p = bol(s, ':');
    // Coordinates may be negative although '-' also separates the two ends: the separator is the
    // minus followed by digits and '@'. In "0@1,2,-3-2@4,5,6" the first point is "1,2,-3" and the
    // second solid is 2. The pattern is compiled once and kept for later calls.
    static const std::regex UCLAR("([0-9]+)@([^@]*)-([0-9]+)@([^@]*)");
    std::smatch m;
    // Kept in a named string because the match results hold iterators into it and are read further
    // down.
    const std::string uclar = kmq::metin::strip(p[0]);
    // Both ends must match the pattern completely, and the stiffness field is required; damping
    // and free length may be missing.
    if (!std::regex_match(uclar, m, UCLAR) || p.size() < 2) throw DegerHatasi("");
    YayMetni y;
    y.kati_i = tam_sayi(m[1].str());
    y.nokta_i = _sayilar(m[2].str(), 3);
    y.kati_j = tam_sayi(m[3].str());
    y.nokta_j = _sayilar(m[4].str(), 3);
    y.k = ondalik(p[1]);
    if (p.size() > 2) y.c = ondalik(p[2]);
    if (p.size() > 3) y.L0 = ondalik(p[3]);
    return y;
  });
}

// "2:0,0,-100@5,0,0" gives solid 2, vector {0, 0, -100} and point {5, 0, 0}. The point is cut off
// first so that the count check on the vector sees its own components alone.
DisMetni _dis_metni(std::string_view s, int adet) {
  return bicimli(s, "biçim 'katı:x,y,z[@x,y,z]' olmalı: ", [&] {
    DisMetni d;
    auto [kati, vektor] = ilkte_bol(s, ':');
    d.kati = tam_sayi(kati);
    if (vektor.find('@') != std::string::npos) {
      auto [v, nokta] = ilkte_bol(vektor, '@');
      d.nokta = _sayilar(nokta, 3);
      vektor = v;
    }
    d.vektor = _sayilar(vektor, adet);
    return d;
  });
}

// Serves both --surtunme and --sonum; for damping, hareket_girdisi() takes over just the joint and
// the value. An empty radius field keeps the place of the fourth one: "2:0.2::0.3" gives 0.2 for
// joint 2, no radius and 0.3 as the static coefficient.
SurtunmeMetni _surtunme_metni(std::string_view s) {
  return bicimli(s, "biçim 'mafsal:değer[:yarıçap[:durgun μ]]' olmalı: ", [&] {
    const auto p = bol(s, ':');
    if (p.size() < 2 || p.size() > 4) throw DegerHatasi("");
    SurtunmeMetni f;
    f.mafsal = tam_sayi(p[0]);
    f.deger = ondalik(p[1]);
    if (p.size() > 2 && !p[2].empty()) f.yaricap = ondalik(p[2]);
    if (p.size() > 3 && !p[3].empty()) f.durgun = ondalik(p[3]);
    return f;
  });
}

// Gives one global number per token in the same order, so a caller passing a single token can take
// element 0. A token without a solid is refused, since a face number alone does not identify a
// face in an assembly.
std::vector<int64_t> _genel_yuzler(const std::vector<kmq::ag::Kati>& katilar,
                                   const YuzSimgeleri& yz) {
  std::vector<int64_t> genel;
  for (const YuzSimgesi& s : yz) {
    if (!s.cift()) {
      const std::string n = std::to_string(s.yuz);
      throw kmq::MontajHatasi("Montajda yüzü katı.yüz biçiminde verin (ör. 1." + n + " = katı 1'in " +
                              n + ". yüzü).");
    }
    genel.push_back(kmq::montaj::genel_yuz(katilar, *s.kati, s.yuz));
  }
  return genel;
}

// ---------------------------------------------------------------- parsed result

bool Ayrisim::var(const std::string& alan) const { return deger(alan).has_value(); }

// A name that was not declared throws, because that is a mistake in the program; an option that
// was declared but not given returns an empty value instead. var() rests on this difference.
const std::any& Ayrisim::deger(const std::string& alan) const {
  for (const auto& [ad, d] : alanlar_)
    if (ad == alan) return d;
  throw std::out_of_range("komut satırında böyle bir alan yok: " + alan);
}

std::vector<std::string> Ayrisim::alanlar() const {
  std::vector<std::string> v;
  for (const auto& [ad, d] : alanlar_) v.push_back(ad);
  return v;
}

// Overwrites an existing field in place and appends a new one. Fields thus keep the order in which
// the defaults were stored, and when a non-repeatable option is given twice the later value
// remains.
void Ayrisim::koy(const std::string& alan, std::any d) {
  for (auto& [ad, eski] : alanlar_)
    if (ad == alan) {
      eski = std::move(d);
      return;
    }
  alanlar_.emplace_back(alan, std::move(d));
}

// ---------------------------------------------------------------- grammar

namespace {

// BIR requires a value, BAYRAK takes none and stores true, SECIMLI may stand bare and then stores
// the declaration's sabit value.
enum class Adet { BIR, BAYRAK, SECIMLI };

using Okuyucu = std::function<std::any(const std::string&)>;

// One declared argument, positional or option. The members have initializers so that the helper
// functions below can name just the ones they set; designated initializers must follow the order
// of declaration, so moving a member means adapting those helpers.
struct Bildirim {
  std::string ad;                     // "--kati" or "step"
  Adet adet = Adet::BIR;
  Okuyucu okuyucu{};                  // empty: the text itself
  std::string okuyucu_adi{};          // shown by the standard invalid-value message
  bool tekrarli = false;
  bool zorunlu = false;
  std::vector<std::string> secenekler{};
  std::any varsayilan{};              // empty: absent
  std::any sabit{};                   // value of an optional-value option given bare
  std::string yer_tutucu{};           // placeholder; empty: the default one
  std::string yardim{};

  bool konumlu() const { return ad.empty() || ad[0] != '-'; }
  // The key under which the value is stored: "--dik-kuvvet" becomes "dik_kuvvet". Cutting two
  // characters presumes that option names begin with "--". The command functions look values up by
  // this key, so renaming an option also means changing them.
  std::string hedef() const {
    if (konumlu()) return ad;
    std::string h = ad.substr(2);
    std::replace(h.begin(), h.end(), '-', '_');
    return h;
  }
  // Picks the first that applies: the explicit placeholder, the choices as "{haibach,temel}", a
  // positional's own name, or the key in capitals, so that "--kati-malzeme" is shown with
  // KATI_MALZEME.
  std::string gosterim() const {
    if (!yer_tutucu.empty()) return yer_tutucu;
    if (!secenekler.empty()) {
      std::string s = "{";
      for (size_t i = 0; i < secenekler.size(); ++i) s += (i ? "," : "") + secenekler[i];
      return s + "}";
    }
    if (konumlu()) return ad;
    std::string h = hedef();
    // The cast to unsigned char is required, since toupper() is undefined for negative char
    // values.
    for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return h;
  }
};

// Has no reader, so the text itself is stored as std::string. With no default the field stays
// empty, which the commands see as an absent optional.
Bildirim metin_secenegi(std::string ad, std::string yardim = "", std::string yer_tutucu = "") {
  return Bildirim{.ad = std::move(ad), .yer_tutucu = std::move(yer_tutucu), .yardim = std::move(yardim)};
}

// The default is a stored false rather than an empty value, so al<bool>() can read the flag
// whether or not it was given.
Bildirim bayrak(std::string ad, std::string yardim) {
  return Bildirim{.ad = std::move(ad), .adet = Adet::BAYRAK, .varsayilan = false, .yardim = std::move(yardim)};
}

Bildirim tam_secenek(std::string ad, std::optional<int64_t> v, std::string yardim) {
  Bildirim b{.ad = std::move(ad),
             .okuyucu = [](const std::string& s) { return std::any(tam_sayi(s)); },
             .okuyucu_adi = "int",
             .yardim = std::move(yardim)};
  // Stores an int64_t, the same type that the reader returns, because the commands ask for exactly
  // that type. Without v the field stays empty until the option is given.
  if (v) b.varsayilan = *v;
  return b;
}

Bildirim ondalik_secenek(std::string ad, std::optional<double> v, std::string yardim,
                         std::string yer_tutucu = "") {
  Bildirim b{.ad = std::move(ad),
             .okuyucu = [](const std::string& s) { return std::any(ondalik(s)); },
             .okuyucu_adi = "float",
             .yer_tutucu = std::move(yer_tutucu),
             .yardim = std::move(yardim)};
  if (v) b.varsayilan = *v;
  return b;
}

// Wraps a typed reader so that its result travels as std::any; the command must later ask for the
// same type that f returns.
template <class F>
Bildirim okuyuculu(std::string ad, F f, bool tekrarli, std::string yardim,
                   std::string yer_tutucu = "", std::string okuyucu_adi = "") {
  // A repeatable option starts as an empty std::vector<std::any>. alt_ayir() casts the stored
  // value to that type before it appends, so another default would make the cast fail on first
  // use.
  return Bildirim{.ad = std::move(ad),
                  .okuyucu = [f](const std::string& s) { return std::any(f(s)); },
                  .okuyucu_adi = std::move(okuyucu_adi),
                  .tekrarli = tekrarli,
                  .varsayilan = tekrarli ? std::any(std::vector<std::any>{}) : std::any{},
                  .yer_tutucu = std::move(yer_tutucu),
                  .yardim = std::move(yardim)};
}

// Leave v empty when tekrarli is true: the list default set by okuyuculu() would otherwise be
// replaced by a plain number list, to which alt_ayir() cannot append. The reader captures adet by
// value because it outlives this call.
Bildirim sayilar_secenegi(std::string ad, int adet, std::optional<std::vector<double>> v,
                          bool tekrarli, std::string yardim, std::string yer_tutucu = "") {
  Bildirim b = okuyuculu(
      std::move(ad), [adet](const std::string& s) { return _sayilar(s, adet); }, tekrarli,
      std::move(yardim), std::move(yer_tutucu), "_sayilar");
  if (v) b.varsayilan = *v;
  return b;
}

// Wraps words to lines of at most `en` code points.
std::vector<std::string> sar(const std::string& metin, size_t en) {
  // Runs of blanks collapse, since empty pieces are skipped. An empty text gives no lines at all,
  // which yardim() uses to recognise an entry without a description.
  std::vector<std::string> satirlar;
  std::string satir;
  for (const std::string& kelime : bol(metin, ' ')) {
    if (kelime.empty()) continue;
    // The 1 stands for the blank between the words. A word wider than en is not split; it gets a
    // line of its own and runs over.
    if (!satir.empty() && kmq::metin::uzunluk(satir) + 1 + kmq::metin::uzunluk(kelime) > en) {
      satirlar.push_back(satir);
      satir.clear();
    }
    satir += (satir.empty() ? "" : " ") + kelime;
  }
  if (!satir.empty()) satirlar.push_back(satir);
  return satirlar;
}

}  // namespace

// A small command-line grammar in two levels: the top object holds the sub-commands, and each of
// those is an Ayristirici with its own declarations. Parsing does not change the object. Errors
// and help requests print their text and leave by throwing Cikis with the exit status, so a normal
// return means a complete result.
class Ayristirici {
 public:
  Ayristirici(std::string prog, std::string aciklama = "")
      : prog_(std::move(prog)), aciklama_(std::move(aciklama)) {}

  void ekle(Bildirim b) { bildirimler_.push_back(std::move(b)); }
  // The returned reference stays valid when further sub-commands are added, because the vector
  // holds pointers and the parser objects themselves do not move.
  Ayristirici& alt_komut(const std::string& ad, const std::string& yardim) {
    alt_.push_back({ad, yardim, std::make_unique<Ayristirici>(prog_ + " " + ad)});
    return *alt_.back().ayristirici;
  }
  const Ayristirici* alt(const std::string& ad) const {
    for (const auto& a : alt_)
      if (a.ad == ad) return a.ayristirici.get();
    return nullptr;
  }

  // Lists options first, then positionals, then the sub-commands, with square brackets around what
  // may be left out. Continuation lines are indented to the end of the "usage: ..." prefix: for
  // "orvik_merivo yuzler" that prefix is 27 wide, which leaves 51 columns per line.
  std::string kullanim() const {
    std::vector<std::string> parcalar{"[-h]"};
    for (const Bildirim& b : bildirimler_) {
      if (b.konumlu()) continue;
      std::string p = b.ad;
      if (b.adet == Adet::BIR) p += " " + b.gosterim();
      if (b.adet == Adet::SECIMLI) p += " [" + b.gosterim() + "]";
      parcalar.push_back(b.zorunlu ? p : "[" + p + "]");
    }
    for (const Bildirim& b : bildirimler_)
      if (b.konumlu()) parcalar.push_back(b.zorunlu ? b.gosterim() : "[" + b.gosterim() + "]");
    if (!alt_.empty()) {
      parcalar.push_back(komut_kumesi());
      parcalar.push_back("...");
    }
    const std::string bas = "usage: " + prog_ + " ";
    const size_t girinti = kmq::metin::uzunluk(bas);
    std::string metin = bas, satir;
    for (const std::string& p : parcalar) {
      // The test for an empty line guarantees progress: a piece wider than the remaining space is
      // put on a line by itself instead of breaking again in front of it.
      if (!satir.empty() && girinti + kmq::metin::uzunluk(satir) + 1 + kmq::metin::uzunluk(p) > SATIR_ENI) {
        metin += satir + "\n" + std::string(girinti, ' ');
        satir.clear();
      }
      satir += (satir.empty() ? "" : " ") + p;
    }
    return metin + satir + "\n";
  }

  // Collects name and description pairs for both sections first, because the common description
  // column depends on the longest name in either of them.
  std::string yardim() const {
    std::vector<std::pair<std::string, std::string>> konumlular, secenekler;
    if (!alt_.empty()) {
      konumlular.push_back({komut_kumesi(), ""});
      for (const auto& a : alt_) konumlular.push_back({"  " + a.ad, a.yardim});
    }
    for (const Bildirim& b : bildirimler_)
      if (b.konumlu()) konumlular.push_back({b.gosterim(), b.yardim});
    secenekler.push_back({"-h, --help", "show this help message and exit"});
    for (const Bildirim& b : bildirimler_) {
      if (b.konumlu()) continue;
      std::string c = b.ad;
      if (b.adet == Adet::BIR) c += " " + b.gosterim();
      if (b.adet == Adet::SECIMLI) c += " [" + b.gosterim() + "]";
      secenekler.push_back({c, b.yardim});
    }
    size_t en_uzun = 0;
    for (const auto* liste : {&konumlular, &secenekler})
      for (const auto& [c, y] : *liste) en_uzun = std::max(en_uzun, kmq::metin::uzunluk(c) + 2);
    // The width in en_uzun already includes the left margin of 2, and two more blanks separate the
    // columns, up to a limit of 24. With "-h, --help" as the longest name that is 10 + 2 + 2 = 14.
    const size_t yardim_sutunu = std::min<size_t>(en_uzun + 2, 24);
    const auto bolum = [&](const std::vector<std::pair<std::string, std::string>>& liste) {
      std::string s;
      for (const auto& [c, y] : liste) {
        const std::string bas = "  " + c;
        const auto satirlar = sar(y, SATIR_ENI - yardim_sutunu);
        if (satirlar.empty()) {
          s += bas + "\n";
          continue;
        }
        size_t i = 0;
        // A name shares its line with the description if two blanks remain before the column. At
        // column 24 this holds for names of up to 20 code points; a longer name stands alone and
        // its description starts on the next line.
        if (kmq::metin::uzunluk(bas) + 2 <= yardim_sutunu) {
          s += sola(bas, yardim_sutunu) + satirlar[0] + "\n";
          i = 1;
        } else {
          s += bas + "\n";
        }
        for (; i < satirlar.size(); ++i) s += std::string(yardim_sutunu, ' ') + satirlar[i] + "\n";
      }
      return s;
    };
    std::string s = kullanim();
    if (!aciklama_.empty()) s += "\n" + aciklama_ + "\n";
    if (!konumlular.empty()) s += "\npositional arguments:\n" + bolum(konumlular);
    s += "\noptions:\n" + bolum(secenekler);
    return s;
  }

  // Throws Cikis instead of calling exit(), so destructors run and main() can return the status.
  // The functions that end in a call to it, such as ayir(), have no return statement there and
  // depend on it not coming back.
  [[noreturn]] void hata(const std::string& mesaj) const {
    std::fflush(stdout);
    yaz(stderr, kullanim());
    yaz(stderr, prog_ + ": error: " + mesaj + "\n");
    std::fflush(stderr);
    throw Cikis(2);
  }
  // Shows the help of the object it is called on, so a request after a sub-command describes that
  // command and one before it describes the whole program. The status is 0 because help was asked
  // for.
  [[noreturn]] void yardim_ver() const {
    yaz(stdout, yardim());
    std::fflush(stdout);
    throw Cikis(0);
  }

  // The top level: options before the sub-command, the sub-command, then its own grammar.
  Ayrisim ayir(const std::vector<std::string>& arg) const {
    // Gathers unknown arguments from before and after the sub-command so that they are reported in
    // a single message.
    std::vector<std::string> fazla;
    for (size_t i = 0; i < arg.size(); ++i) {
      const std::string& a = arg[i];
      // The top level declares no options besides help, so an unknown one is noted without taking
      // a value: in "--x 5 hesap" the 5 is then taken for the sub-command and refused as an
      // invalid choice.
      if (secenek_mi(a)) {
        if (yardim_mi(a)) yardim_ver();
        fazla.push_back(a);
        continue;
      }
      // A leading "--" is stepped over when something follows it. Standing last, it is itself
      // looked up as a command name and refused.
      const std::string komut = a == "--" && i + 1 < arg.size() ? arg[++i] : a;
      const Ayristirici* alt_gramer = alt(komut);
      if (!alt_gramer) {
        std::string secim;
        for (const auto& x : alt_) secim += (secim.empty() ? "" : ", ") + repr(x.ad);
        hata("argument komut: invalid choice: " + repr(komut) + " (choose from " + secim + ")");
      }
      Ayrisim sonuc;
      sonuc.komut = komut;
      alt_gramer->alt_ayir(std::vector<std::string>(arg.begin() + i + 1, arg.end()), sonuc, fazla);
      // Judged after the sub-command's own grammar has run, so a bad value or a missing required
      // argument is reported ahead of unknown ones.
      if (!fazla.empty()) {
        std::string metin;
        for (const auto& f : fazla) metin += (metin.empty() ? "" : " ") + f;
        hata("unrecognized arguments: " + metin);
      }
      return sonuc;
    }
    // Reached when no sub-command was found: the list was empty or held nothing but unknown
    // options.
    hata("the following arguments are required: komut");
  }

 private:
  struct Alt {
    std::string ad, yardim;
    std::unique_ptr<Ayristirici> ayristirici;
  };

  std::string komut_kumesi() const {
    std::string s = "{";
    for (size_t i = 0; i < alt_.size(); ++i) s += (i ? "," : "") + alt_[i].ad;
    return s + "}";
  }

  std::vector<std::string> secenek_adlari() const {
    std::vector<std::string> v{"-h", "--help"};
    for (const Bildirim& b : bildirimler_)
      if (!b.konumlu()) v.push_back(b.ad);
    return v;
  }

  // The options whose name begins with the text (before any "="); an exact name wins.
  std::vector<std::string> eslesenler(const std::string& a) const {
    // The full name is tested before beginnings, so "--kati" selects that option in hesap although
    // "--kati-malzeme" starts with it too. "--ka" matches both and is later refused as ambiguous,
    // while "--mal" can only mean "--malzeme". Callers must sort out "--" beforehand, since it is
    // the beginning of every long option.
    const std::string ad = a.substr(0, a.find('='));
    const auto adlar = secenek_adlari();
    if (std::find(adlar.begin(), adlar.end(), a) != adlar.end()) return {a};
    if (a.find('=') != std::string::npos && std::find(adlar.begin(), adlar.end(), ad) != adlar.end())
      return {ad};
    std::vector<std::string> v;
    if (a.rfind("--", 0) == 0) {
      for (const auto& n : adlar)
        if (n.rfind(ad, 0) == 0) v.push_back(n);
    } else if (a.size() > 1) {
      // With a single dash the first two characters alone count, so "-hx" is still recognised as
      // "-h".
      for (const auto& n : adlar)
        if (n == a.substr(0, 2)) v.push_back(n);
    }
    return v;
  }

  // Recognises plain decimals alone: "-5", "-1.5" and "-.5" pass, while "-5.", "-1e3" and "-1,2"
  // do not.
  static bool negatif_sayi(const std::string& s) {
    // -5, -1.5, -.5
    if (s.size() < 2 || s[0] != '-') return false;
    size_t i = 1, rakam_once = 0, rakam_sonra = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++rakam_once;
    if (i == s.size()) return rakam_once > 0;
    if (s[i] != '.') return false;
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++rakam_sonra;
    return i == s.size() && rakam_sonra > 0;
  }

  // An argument taken as an option (known or not) rather than a value.
  bool secenek_mi(const std::string& a) const {
    if (a.size() < 2 || a[0] != '-' || a == "--") return false;
    // Known options win, then negative numbers count as values, then a text containing a blank
    // does. "-1" can therefore follow an option as a separate argument, but "-1:2000000" or
    // "-500,0" looks like an unknown option and has to be attached with '=', as in
    // --yorulma=-1:2000000.
    if (!eslesenler(a).empty()) return true;
    if (negatif_sayi(a)) return false;
    return a.find(' ') == std::string::npos;
  }

  bool yardim_mi(const std::string& a) const {
    // A shortened form counts as help if it matches nothing else. With "=" attached it is not a
    // help request, and alt_ayir() reports the surplus value instead.
    const auto e = eslesenler(a);
    return e.size() == 1 && (e[0] == "-h" || e[0] == "--help") && a.find('=') == std::string::npos;
  }

  // Without a reader the text is the value. An ArgumanHatasi brings a complete message of its own,
  // while a DegerHatasi is reported in the standard form with the reader's name, for example
  // "invalid int value".
  std::any oku(const Bildirim& b, const std::string& metin) const {
    std::any d = metin;
    if (b.okuyucu) {
      try {
        d = b.okuyucu(metin);
      } catch (const ArgumanHatasi& e) {
        hata("argument " + b.ad + ": " + e.what());
      } catch (const DegerHatasi&) {
        hata("argument " + b.ad + ": invalid " + b.okuyucu_adi + " value: " + repr(metin));
      }
    }
    // Choices are compared with the text as typed, not with the converted value, so letter case
    // has to match.
    if (!b.secenekler.empty() &&
        std::find(b.secenekler.begin(), b.secenekler.end(), metin) == b.secenekler.end()) {
      std::string secim;
      for (const auto& x : b.secenekler) secim += (secim.empty() ? "" : ", ") + repr(x);
      hata("argument " + b.ad + ": invalid choice: " + repr(metin) + " (choose from " + secim + ")");
    }
    return d;
  }

  void alt_ayir(const std::vector<std::string>& arg, Ayrisim& sonuc,
                std::vector<std::string>& fazla) const {
    // Stores every default before an argument is read. From then on each declared field exists,
    // and deger() throws for undeclared names alone.
    for (const Bildirim& b : bildirimler_) sonuc.koy(b.hedef(), b.varsayilan);
    // Ambiguous beginnings are refused before any value is read.
    bool son = false;
    // A first pass over the arguments that reads no values. It ensures that the second pass meets
    // at most one match per option and can use e[0] directly. It stops at a help request because
    // the second pass ends there too.
    for (const std::string& a : arg) {
      if (son) continue;
      if (a == "--") {
        son = true;
        continue;
      }
      // A help request ends the process where it stands: what follows it is never judged.
      if (yardim_mi(a)) break;
      if (a.size() > 1 && a[0] == '-') {
        const auto e = eslesenler(a);
        if (e.size() > 1) {
          std::string adlar;
          for (const auto& n : e) adlar += (adlar.empty() ? "" : ", ") + n;
          hata("ambiguous option: " + a + " could match " + adlar);
        }
      }
    }
    // Records the names actually given. The stored fields cannot tell, since each of them exists
    // from the start through its default.
    std::set<std::string> verilen;
    size_t konum = 0;
    std::vector<const Bildirim*> konumlular;
    for (const Bildirim& b : bildirimler_)
      if (b.konumlu()) konumlular.push_back(&b);
    son = false;
    for (size_t i = 0; i < arg.size(); ++i) {
      const std::string& a = arg[i];
      // The first "--" is dropped and makes whatever follows positional, even texts that begin
      // with a dash.
      if (!son && a == "--") {
        son = true;
        continue;
      }
      if (!son && secenek_mi(a)) {
        const auto e = eslesenler(a);
        // An unknown option is noted without a value of its own, so a text after it is treated as
        // the next positional argument.
        if (e.empty()) {
          fazla.push_back(a);
          continue;
        }
        if (e[0] == "-h" || e[0] == "--help") {
          if (a.find('=') != std::string::npos)
            hata("argument -h/--help: ignored explicit argument " + repr(a.substr(a.find('=') + 1)));
          yardim_ver();
        }
        // The search succeeds because e[0] comes from the declared names and both help names were
        // dealt with just above.
        const Bildirim& b = *std::find_if(bildirimler_.begin(), bildirimler_.end(),
                                          [&](const Bildirim& x) { return x.ad == e[0]; });
        // Value attached with '=': everything after the first '=', which may contain further ones.
        // It may also be empty, as in "--pdf=", and the commands then treat the path as not given.
        std::optional<std::string> acik;
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) acik = a.substr(a.find('=') + 1);
        // The next argument serves as the value unless it looks like an option or is "--". An
        // option with an optional value takes a following file name too, so "--yercekimi
        // model.step" tries to read the name as numbers; the file has to stand before it.
        const bool sonraki_deger = i + 1 < arg.size() && (son || !secenek_mi(arg[i + 1])) &&
                                   arg[i + 1] != "--";
        std::any d;
        if (b.adet == Adet::BAYRAK) {
          if (acik) hata("argument " + b.ad + ": ignored explicit argument " + repr(*acik));
          d = true;
        } else if (acik) {
          d = oku(b, *acik);
        } else if (sonraki_deger) {
          d = oku(b, arg[++i]);
        } else if (b.adet == Adet::SECIMLI) {
          d = b.sabit;
        } else {
          hata("argument " + b.ad + ": expected one argument");
        }
        verilen.insert(b.ad);
        if (b.tekrarli) {
          // Works on a copy of the list and stores it back, since deger() gives read access only.
          // The values keep their order on the command line.
          auto v = std::any_cast<std::vector<std::any>>(sonuc.deger(b.hedef()));
          v.push_back(std::move(d));
          sonuc.koy(b.hedef(), std::move(v));
        } else {
          sonuc.koy(b.hedef(), std::move(d));
        }
        continue;
      }
      // Positionals are filled in the order of their declaration, wherever they stand among the
      // options; surplus ones are reported by ayir() as unrecognized.
      if (konum < konumlular.size()) {
        const Bildirim& b = *konumlular[konum++];
        sonuc.koy(b.hedef(), oku(b, a));
        verilen.insert(b.ad);
      } else {
        fazla.push_back(a);
      }
    }
    // Collects the missing names so that one message lists them together, in declaration order.
    std::string eksik;
    for (const Bildirim& b : bildirimler_)
      if (b.zorunlu && !verilen.count(b.ad)) eksik += (eksik.empty() ? "" : ", ") + b.ad;
    if (!eksik.empty()) hata("the following arguments are required: " + eksik);
  }

  std::string prog_, aciklama_;
  std::vector<Bildirim> bildirimler_;
  std::vector<Alt> alt_;
};

namespace {

// The sub-commands, one declaring step each, in the order of the help text.
void pencere_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut("pencere", "pencereyi açar (STEP ya da hesap dosyası verilirse onu açar)");
  p.ekle(metin_secenegi("step", "STEP ya da hesap dosyası (.velk)"));
  p.ekle(metin_secenegi("--proje", "fikrin klasörü (ORVIK BRELO): ihtiyaç notları, kayıt merivo\\"));
  p.ekle(bayrak("--ekran-disi", "sınama: pencere ekran dışında"));
}

void yuzler_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut("yuzler", "STEP'teki katıları ve yüzleri numaralarıyla listeler");
  Bildirim step = metin_secenegi("step");
  step.zorunlu = true;
  p.ekle(step);
  p.ekle(tam_secenek("--kati", 0, "yalnız bu katı (0 = hepsi)"));
}

void malzemeler_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut("malzemeler", "QUOREL malzeme tablosundaki malzemeleri listeler");
  Bildirim arama = metin_secenegi("arama");
  // An empty string rather than no value, because the command reads this field as a std::string
  // even when no search word was given.
  arama.varsayilan = std::string();
  p.ekle(arama);
}

// Model, supports, loads, mesh and the stages to run.
void hesap_model_secenekleri(Ayristirici& p) {
  // The fields declared here are read by name in hesap_secimi_oku(), yukleri_kur() and
  // hesap_girdisi(), each with a fixed type. Changing a reader or default here means changing the
  // matching al, liste or secimli call.
  Bildirim step = metin_secenegi("step");
  step.zorunlu = true;
  p.ekle(step);
  Bildirim malzeme = metin_secenegi("--malzeme");
  malzeme.zorunlu = true;
  p.ekle(malzeme);
  p.ekle(tam_secenek("--kati", 1, "hesaplanan katı (0 = bütün katılar: montaj)"));
  p.ekle(bayrak("--montaj", "bütün katılar, değdikleri yüzlerde yapışık bağlı (yüzler katı.yüz)"));
  p.ekle(okuyuculu("--kati-malzeme", _kati_malzeme, true,
                   "montajda katının malzemesi, ör. 3:1.0503+QT (verilmeyen katı --malzeme)"));
  p.ekle(okuyuculu("--sabit", _yuzler, true, "sabit yüzler, ör. 1 ya da 1,3"));
  // The two readers differ just in the number of values demanded: three for a force vector, one
  // for a normal force or a pressure.
  const auto yuk3 = [](const std::string& s) { return _yuk(s, 3); };
  const auto yuk1 = [](const std::string& s) { return _yuk(s, 1); };
  p.ekle(okuyuculu("--kuvvet", yuk3, true, "yüz:Fx,Fy,Fz (N)"));
  p.ekle(okuyuculu("--dik-kuvvet", yuk1, true, "düzlem yüz:F (N, yüze dik; artı = içeri)"));
  p.ekle(okuyuculu("--basinc", yuk1, true, "yüz:p (MPa)"));
  p.ekle(okuyuculu("--yatak-yuku", yuk3, true,
                   "silindir (delik / mil) yüz:Fx,Fy,Fz (N, toplam; eksene dik kısmı yükün "
                   "baktığı yarıya kosinüs dağılımlı)"));
  p.ekle(bayrak("--yercekimi", "kendi ağırlığı (−z, 9,81 m/s²)"));
  p.ekle(ondalik_secenek("--kenar", std::nullopt, "ağ kenar boyu, mm (boş = otomatik)"));
  p.ekle(tam_secenek("--frekans", 6, "doğal frekans adedi (0 = hesaplanmaz)"));
  p.ekle(tam_secenek("--burkulma", 0, "doğrusal burkulma kipi adedi (0 = hesaplanmaz)"));
  p.ekle(bayrak("--incelt-yok",
                "delik ve iç yuvarlatmalarda yerel ağ inceltmeyi kapat (varsayılan açık)"));
}

// Fatigue: ratio and life, load spectrum, weld seams, safety.
void hesap_yorulma_secenekleri(Ayristirici& p) {
  p.ekle(okuyuculu("--yorulma", _yorulma_ayari, false,
                   "yorulma (FKM yöntemine dayalı yaklaşık, yalnız çelik): R = alt yük / üst "
                   "yük (−1 tam değişken, 0 titreşimli), N = çevrim sayısı (boş = sonsuz); ör. "
                   "--yorulma=-1 ya da --yorulma=0:2000000",
                   "R[:N]"));
  p.ekle(okuyuculu("--kollektif", _kollektif, false,
                   "yorulmada değişken genlik (yük kollektifi): bloklar genlik oranı:çevrim "
                   "(genlik oranı hesaplanan yükün genliğine göre), ör. "
                   "1:1000,0.6:100000,0.3:1e7; verilince --yorulma'daki N kullanılmaz",
                   "p:n,…"));
  p.ekle(okuyuculu("--dikis", _dikis, true,
                   "yorulmada kaynak dikişi (IIW sıcak nokta yöntemine dayalı yaklaşık): d = "
                   "dikiş yüzü (iç köşe dikişinin dış yüzü), l = levha yüzü (dikiş ucu iki "
                   "yüzün ortak kenarı), t = levha kalınlığı mm (boş = CAD'den), FAT = sınıf "
                   "MPa (varsayılan 100; yük taşıyan iç köşe dikişinde 90); birden çok kez "
                   "verilebilir",
                   "d:l[:t][:FAT]"));
  Bildirim miner = metin_secenegi("--miner",
                                  "kollektifte hasar toplama: haibach (dayanım sınırının "
                                  "altında eğim 2k − 1; varsayılan) ya da temel (her yerde eğim "
                                  "k, en güvenli yan)");
  miner.secenekler = {"haibach", "temel"};
  // Stored as std::string on purpose; a bare literal would put a const char* into the std::any,
  // and reading it as a string would fail.
  miner.varsayilan = std::string("haibach");
  p.ekle(miner);
  p.ekle(ondalik_secenek("--hasar-izin", 1.0,
                         "kollektifte izin verilen hasar toplamı (varsayılan 1,0)", "D"));
  p.ekle(ondalik_secenek("--yuzey", 25.0, "yorulmada yüzey pürüzlülüğü Rz, µm (varsayılan 25)"));
  Bildirim hasar = metin_secenegi(
      "--hasar", "yorulmada hasarın sonucu (emniyet katsayısı için; varsayılan yuksek)");
  hasar.secenekler = {"yuksek", "orta", "dusuk"};
  hasar.varsayilan = std::string("yuksek");
  p.ekle(hasar);
  p.ekle(bayrak("--muayene", "yorulmada düzenli muayene var (emniyet katsayısı küçülür)"));
  p.ekle(bayrak("--yakinsama-yok",
                "yorulmada sıcak noktadaki yakınsama denetimini kapat (varsayılan açık; süre ≈ "
                "2 kat)"));
}

// Report, idea folder and mesh file.
void hesap_cikti_secenekleri(Ayristirici& p) {
  p.ekle(metin_secenegi("--pdf",
                        "rapor dosyası (boş = STEP'in yanına; --proje ile fikrin merivo\\'una)"));
  p.ekle(metin_secenegi("--proje", "fikrin klasörü (ORVIK BRELO): notlar raporda, rapor merivo\\"));
  p.ekle(metin_secenegi("--ag",
                        "ağ dosyası (.npz): varsa okunur, yoksa yazılır — aynı ağ = aynı sonuç"));
}

void hesap_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut("hesap", "statik + doğal frekans hesabı, PDF rapor");
  hesap_model_secenekleri(p);
  hesap_yorulma_secenekleri(p);
  hesap_cikti_secenekleri(p);
}

void mafsallar_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut("mafsallar", "eş eksenli deliklerden döner mafsal önerileri");
  Bildirim step = metin_secenegi("step");
  step.zorunlu = true;
  p.ekle(step);
}

void hareket_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut(
      "hareket", "motorla sürülen mekanizmanın hareketi: mafsal kuvvetleri, motor torku, PDF");
  Bildirim step = metin_secenegi("step");
  step.zorunlu = true;
  p.ekle(step);
  Bildirim malzeme = metin_secenegi("--malzeme");
  malzeme.zorunlu = true;
  p.ekle(malzeme);
  p.ekle(okuyuculu("--kati-malzeme", _kati_malzeme, true,
                   "katının malzemesi, ör. 3:1.0503+QT (verilmeyen katı --malzeme)"));
  Bildirim mafsal = okuyuculu("--mafsal", _mafsal_metni, true,
                              "tür:katı-katı:katı.yüz[,…][/ex,ey,ez] ya da "
                              "tür:katı-katı@x,y,z[/ex,ey,ez] (katı 0 = zemin)");
  mafsal.zorunlu = true;
  p.ekle(mafsal);
  p.ekle(okuyuculu("--motor", _motor_metni, true,
                   "mafsal:yasa:değer[:süre[:hızlanma payı]][:dogrusal]; yasa sabit_hiz, "
                   "sikloid, yamuk (motorsuz ya da serbestliği kalan mekanizma ileri dinamikle "
                   "— serbest hareket, süre gerekir)"));
  p.ekle(okuyuculu("--surtunme", _surtunme_metni, true,
                   "mafsal:μ[:pim yarıçapı mm[:durgun μs]] — Coulomb, döner ve kayarda "
                   "(yarıçap silindir yüzünden kendiliğinden; yarıçapı boş bırakıp durgun "
                   "verilebilir: 2:0.2::0.3). Durgun μs (≥ μ, verilmezse μ) serbest harekette "
                   "yapışma için"));
  p.ekle(okuyuculu("--sonum", _surtunme_metni, true,
                   "mafsal:c — viskoz mafsal sönümü (döner N·mm·s/rad, kayar N·s/mm)"));
  p.ekle(okuyuculu("--bag", _bag_metni, true,
                   "disli|kayis:a-b:oran (θ_b = oran·θ_a), kremayer:a-b:yarıçap, "
                   "kam:a-b:strok,çıkış°,bekleme°,dönüş° (sikloid); a, b mafsal numaraları; "
                   "dişli / kremayerde sonuna :basınç açısı° (varsayılan 20); gezegen dişli "
                   "disli:a-b@c:oran (c taşıyıcının mafsalı, oran taşıyıcıya göre)"));
  p.ekle(okuyuculu("--yay", _yay_metni, true,
                   "katı@x,y,z-katı@x,y,z:k[:c[:L0]] — yay N/mm, sönüm N·s/mm (katı 0 = zemin)"));
  // This reader lets DegerHatasi escape, so a bad list is reported in the standard form under the
  // name "_zemin".
  Bildirim zemin = okuyuculu(
      "--zemin",
      [](const std::string& s) {
        std::vector<int64_t> v;
        for (const std::string& p : bol(s, ',')) v.push_back(tam_sayi(p));
        return v;
      },
      false, "hareketsiz (zemine kaynaklı) katılar, ör. 4 ya da 4,5", "", "_zemin");
  // An empty list instead of no value, since hareket_girdisi() reads the field unconditionally as
  // a vector.
  zemin.varsayilan = std::vector<int64_t>{};
  p.ekle(zemin);
  Bildirim yercekimi = sayilar_secenegi("--yercekimi", 3, std::nullopt, false,
                                        "yer çekimi (m/s²; değersiz: 0,0,-9.81)");
  // Given bare, the option stores the vector below, which has the same type as the reader's result
  // so that both ways are read alike. Left out entirely, the field stays empty and no gravity is
  // set.
  yercekimi.adet = Adet::SECIMLI;
  yercekimi.sabit = std::vector<double>{0.0, 0.0, -9.81};
  p.ekle(yercekimi);
  p.ekle(okuyuculu("--dis-kuvvet", [](const std::string& x) { return _dis_metni(x); }, true,
                   "katı:Fx,Fy,Fz[@x,y,z] (N, sabit; nokta montaj konumunda, boş = kütle "
                   "merkezi)"));
  p.ekle(okuyuculu("--dis-moment", [](const std::string& x) { return _dis_metni(x); }, true, "katı:Mx,My,Mz (N·mm, sabit)"));
  p.ekle(ondalik_secenek("--sure", std::nullopt, "analiz süresi, sn (boş: motor süresi ya da bir tur)"));
  p.ekle(tam_secenek("--adim", 360, "zaman adımı sayısı (varsayılan 360)"));
  p.ekle(bayrak("--carpisma-yok",
                "çarpışma denetimini kapat (varsayılan: her adımda katılar iç içe giriyor mu "
                "denetlenir)"));
  p.ekle(metin_secenegi("--pdf", "rapor dosyası (boş = STEP'in yanına _hareket_raporu.pdf)"));
}

void civata_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut(
      "civata", "cıvata bağlantısı statik kontrolü (EN 1993-1-8'e dayalı yaklaşık; ZIDOR19)");
  Bildirim boyut = metin_secenegi("boyut", "iri diş metrik boyut, ör. M12");
  boyut.zorunlu = true;
  p.ekle(boyut);
  Bildirim sinif = metin_secenegi("sinif", "özellik sınıfı: 4.6, 5.6, 8.8, 10.9, 12.9");
  sinif.zorunlu = true;
  p.ekle(sinif);
  // Repeatable, one pair per bolt; the count of 2 enforced here is what lets civata_komutu() take
  // k[0] and k[1] without a test.
  p.ekle(sayilar_secenegi("--konum", 2, std::nullopt, true,
                          "cıvata konumu bağlantı düzleminde (mm); her cıvata için bir kez", "u,v"));
  p.ekle(ondalik_secenek("--eksenel", 0.0, "bağlantıya eksenel kuvvet F_A (+ çekme)", "N"));
  // The stored {0, 0} does double duty: it is the load when none is given, and civata_velk()
  // compares against it to find out whether a load was given next to --velk.
  p.ekle(sayilar_secenegi("--kesme", 2, std::vector<double>{0.0, 0.0}, false,
                          "bağlantıya kesme kuvveti (N, düzlemde)", "Fu,Fv"));
  p.ekle(ondalik_secenek("--burulma", 0.0, "normal çevresinde burulma momenti", "N·m"));
  p.ekle(sayilar_secenegi("--egilme", 2, std::vector<double>{0.0, 0.0}, false,
                          "u ve v eksenleri çevresinde eğilme momenti (N·m)", "Mu,Mv"));
  p.ekle(ondalik_secenek("--on-yuk", std::nullopt,
                         "cıvata başına montaj ön yükü (boş = ön yüksüz)", "N"));
  p.ekle(ondalik_secenek("--mu", std::nullopt, "ara yüz sürtünme katsayısı (kayma kanıtları için)"));
  p.ekle(metin_secenegi("--tork",
                        "ön yükü ORVIK TAVREL'nın sıkma torku tablosundan al: diş / baş "
                        "sürtünmesi μ (0.08 … 0.24), baş alti_kose (varsayılan) / imbus / "
                        "somun; tork da yazılır",
                        "μ[:baş]"));
  p.ekle(metin_secenegi("--velk",
                        "yükü kayıtlı MONTAJ hesabından al (.velk): ara yüz bileşkesi; --delik "
                        "ve --kume ile birlikte, konumlar deliklerden",
                        "DOSYA"));
  p.ekle(okuyuculu("--delik", _yuzler, false,
                   "cıvata delikleri (silindir yüzleri, katı.yüz; her cıvata için bir delik): "
                   "eksen, merkez, konumlar",
                   "katı.yüz,…"));
  p.ekle(okuyuculu("--kume", _kume, false,
                   "ara yüzün dışarıdan tutulan tarafı (katı numaraları): yük bu tarafın "
                   "bağlantıya uyguladığı",
                   "k,…"));
  p.ekle(metin_secenegi("--pdf", "cıvata bağlantısı raporunu PDF olarak da yaz", "DOSYA"));
  p.ekle(bayrak("--kesme-govde", "kesme düzlemi gövdede (varsayılan dişli kısımda)"));
  p.ekle(tam_secenek("--kesme-duzlemi", 1, "cıvata başına kesme düzlemi sayısı"));
  p.ekle(tam_secenek("--surtunme-yuzeyi", 1, "kayma yüzeyi sayısı"));
  p.ekle(ondalik_secenek("--gamma-m2", 1.25, "γ_M2 (çekme / kesme direnci)"));
  p.ekle(ondalik_secenek("--gamma-m3", 1.25, "γ_M3 (kayma direnci)"));
}

}  // namespace

// The order of these calls is the order in which the commands appear in the usage line and the
// help text.
std::shared_ptr<const Ayristirici> ayristirici() {
  auto a = std::make_shared<Ayristirici>("orvik_merivo", "ORVIK MERIVO — mukavemet hesabı");

  pencere_komutunu_bildir(*a);
  yuzler_komutunu_bildir(*a);
  malzemeler_komutunu_bildir(*a);
  hesap_komutunu_bildir(*a);
  mafsallar_komutunu_bildir(*a);
  hareket_komutunu_bildir(*a);
  civata_komutunu_bildir(*a);
  return a;
}

Ayrisim ayir(const Ayristirici& a, const std::vector<std::string>& arg) { return a.ayir(arg); }

// An empty komut selects the top level; an unknown one throws std::out_of_range instead of ending
// the program with a usage message.
std::string kullanim(const Ayristirici& a, const std::string& komut) {
  const Ayristirici* p = komut.empty() ? &a : a.alt(komut);
  if (!p) throw std::out_of_range("alt komut yok: " + komut);
  return p->kullanim();
}

std::string yardim(const Ayristirici& a, const std::string& komut) {
  const Ayristirici* p = komut.empty() ? &a : a.alt(komut);
  if (!p) throw std::out_of_range("alt komut yok: " + komut);
  return p->yardim();
}

// ---------------------------------------------------------------- commands

bool pencere_kurali(const std::vector<std::string>& arg) {
  // Decides whether main() puts "pencere" in front of the arguments: for an empty command line,
  // for a single file of a known type, or when --proje comes first.
  if (arg.empty()) return true;
  if (arg.size() == 1) {
    const std::string ad = fs::path(arg[0]).filename().string();
    const size_t nokta = ad.find_last_of('.');
    // A dot counts as the start of an extension only if some other character stands before it, so
    // a file named ".step" has none. "MODEL.STP" yields ".stp" after lowering and opens the
    // window.
    if (nokta != std::string::npos && ad.find_first_not_of('.') < nokta) {
      std::string ek = ad.substr(nokta);
      for (char& c : ek) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ek == ".step" || ek == ".stp" || ek == ".velk") return true;
    }
  }
  return arg[0] == "--proje" || arg[0].rfind("--proje=", 0) == 0;
}

namespace {

using kmq::metin::bin_ayrac;
using kmq::metin::sayi;

// Solids and faces with their numbers.
void yuzler_komutu(const Ayrisim& a) {
  const int64_t kati = a.al<int64_t>("kati");
  const std::vector<kmq::ag::Kati> katilar = ic::step_oku(a.al<std::string>("step"));
  if (katilar.size() > 1 && kati == 0)
    cikti(std::to_string(katilar.size()) +
          " katı. Montaj hesabında (--montaj) yüz katı.yüz biçiminde verilir: ör. 2.5 = katı "
          "2'nin 5. yüzü.");
  for (const kmq::ag::Kati& k : katilar) {
    if (kati != 0 && kati != k.no) continue;
    // The box holds the three lower limits followed by the three upper ones, so the extents are
    // the differences three places apart.
    const auto& b = k.kutu;
    cikti("Katı " + std::to_string(k.no) + ": hacim " + bin_ayrac(k.hacim) + " mm³, kutu " +
          sayi(b[3] - b[0], 1) + " × " + sayi(b[4] - b[1], 1) + " × " + sayi(b[5] - b[2], 1) +
          " mm, " + std::to_string(k.yuzler.size()) + " yüz");
    for (const kmq::ag::Yuz& y : k.yuzler) {
      std::string satir = "  " + saga(std::to_string(y.no), 4) + "  " + sola(y.tur, 9) + " alan " +
                          saga(sayi(y.alan, 1), 12) + " mm²  merkez (" + sayi(y.merkez[0], 1) +
                          "; " + sayi(y.merkez[1], 1) + "; " + sayi(y.merkez[2], 1) + ")";
      if (y.normal)
        satir += "  normal (" + sayi((*y.normal)[0], 2) + "; " + sayi((*y.normal)[1], 2) + "; " +
                 sayi((*y.normal)[2], 2) + ")";
      cikti(satir);
    }
  }
}

// Material list: one line per record found, in table order.
void malzemeler_komutu(const Ayrisim& a) {
  for (const kmq::malzeme::Malzeme& m : kmq::malzeme::ara(a.al<std::string>("arama"))) {
    std::string satir = sola(m.ad, 18) + " E " + saga(bin_ayrac(m.E), 7) + " MPa  ν " +
                        sayi(m.nu) + "  Re " + saga(sayi(m.Re, 0), 5) + "  Rm " +
                        saga(sayi(m.Rm, 0), 5) + " MPa  " + bin_ayrac(m.yogunluk_kg_m3()) +
                        " kg/m³";
    if (m.hal_bagimli) satir += "  (hâle bağlı)";
    cikti(satir);
  }
}

// Drops the solid part of the tokens. Use it where the solid is already settled: in a single-solid
// run, or after tek_kati() has named it.
std::vector<int64_t> yuz_numaralari(const YuzSimgeleri& yz) {
  std::vector<int64_t> v;
  for (const YuzSimgesi& s : yz) v.push_back(s.yuz);
  return v;
}

// Expects at least three values; the loads that reach it were read with a required count of 3.
kmq::sinir::Vektor3 ucluk(const std::vector<double>& d) { return {d[0], d[1], d[2]}; }

// The hesap command's options as read.
struct HesapSecimi {
  std::string step;
  int64_t kati = 1;
  bool montaj = false;
  std::vector<YukMetni> kuvvetler, basinclar, dik_kuvvetler, yatak_yukleri;
  std::vector<YuzSimgeleri> sabitler;
  std::vector<std::pair<int64_t, std::string>> kati_malzemeler;
  std::vector<DikisMetni> dikisler;
  std::optional<Kollektif> kollektif;
  std::optional<YorulmaCifti> yorulma;
};

HesapSecimi hesap_secimi_oku(const Ayrisim& a) {
  HesapSecimi s;
  s.step = a.al<std::string>("step");
  s.kati = a.al<int64_t>("kati");
  // --kati 0 means the same as --montaj. Later steps look at s.montaj alone and need not know
  // which of the two was typed.
  s.montaj = a.al<bool>("montaj") || s.kati == 0;
  s.kuvvetler = a.liste<YukMetni>("kuvvet");
  s.basinclar = a.liste<YukMetni>("basinc");
  s.dik_kuvvetler = a.liste<YukMetni>("dik_kuvvet");
  s.yatak_yukleri = a.liste<YukMetni>("yatak_yuku");
  s.sabitler = a.liste<YuzSimgeleri>("sabit");
  s.kati_malzemeler = a.liste<std::pair<int64_t, std::string>>("kati_malzeme");
  s.dikisler = a.liste<DikisMetni>("dikis");
  s.kollektif = a.secimli<Kollektif>("kollektif");
  s.yorulma = a.secimli<YorulmaCifti>("yorulma");
  return s;
}

// The STEP file is read here only when a step needs its solids.
std::vector<kmq::ag::Kati> hesap_katilari(const HesapSecimi& s) {
  // Stays empty for a single-solid run with nothing but plain forces and pressures, where the face
  // numbers are used as given. Code that indexes the list must therefore belong to a case named in
  // this condition.
  std::vector<kmq::ag::Kati> katilar;
  if (s.montaj || !s.dik_kuvvetler.empty() || !s.yatak_yukleri.empty())
    katilar = ic::step_oku(s.step);
  return katilar;
}

void kati_malzemesi_denetle(const HesapSecimi& s) {
  if (!s.montaj && !s.kati_malzemeler.empty())
    throw kmq::SinirHatasi("--kati-malzeme yalnız montaj hesabında (--montaj) verilir.");
}

// Face tokens of the options as face numbers of the run: the one solid's own numbers, or the
// global numbers of an assembly.
struct YuzCevirici {
  // Held by reference: the list has to outlive this object, which hesap_komutu() ensures by
  // declaring it first.
  const std::vector<kmq::ag::Kati>& katilar;
  bool montaj;
  int64_t kati;

  // In a single-solid run tokens with a solid number are refused; in an assembly tokens without
  // one are. Either way the result has one number per token, in order.
  std::vector<int64_t> cevir(const YuzSimgeleri& yz) const {
    if (!montaj) return yuz_numaralari(_tek_yuzler(yz));
    return _genel_yuzler(katilar, yz);
  }
  kmq::AgHatasi kati_yok(int64_t k) const {
    return kmq::AgHatasi("Katı " + std::to_string(k) + " yok (dosyada " +
                         std::to_string(katilar.size()) + " katı var).");
  }
  // The one solid of a normal force or bearing load in an assembly, with its local faces.
  int64_t tek_kati(const YuzSimgeleri& yz, const char* mesaj) const {
    // Collects the solids named by the tokens: "2.5,2.7" gives solid 2, while "2.5,3.1", a bare
    // "5" and an empty list are refused with the caller's message. The range check at the end lets
    // callers use katilar[k - 1] directly.
    std::set<int64_t> k;
    bool hep_cift = true;
    for (const YuzSimgesi& s : yz) {
      hep_cift = hep_cift && s.cift();
      if (s.cift()) k.insert(*s.kati);
    }
    if (!hep_cift || k.size() != 1) throw kmq::SinirHatasi(mesaj);
    const int64_t no = *k.begin();
    if (no < 1 || no > static_cast<int64_t>(katilar.size())) throw kati_yok(no);
    return no;
  }
};

// In an assembly the force is worked out on the one solid with its local face numbers, and the
// condition is then built anew with the same force and the global numbers, because the rest of the
// run counts faces across all solids.
kmq::sinir::Kosul dik_kuvvet_kosulu(const YukMetni& y, const YuzCevirici& c) {
  const auto& katilar = c.katilar;
  if (c.montaj) {
    const int64_t k = c.tek_kati(
        y.yuzler, "Yüze dik kuvvetin yüzleri aynı katıda olmalı ve katı.yüz biçiminde verilmeli.");
    const kmq::sinir::Kuvvet d =
        kmq::sinir::dik_kuvvet(katilar[k - 1], yuz_numaralari(y.yuzler), y.degerler[0]);
    return kmq::sinir::Kuvvet(c.cevir(y.yuzler), d.F(), d.dik());
  }
  // Has to come before the index below, since --kati is taken as typed. The list is loaded at this
  // point because a normal force is one of the reasons for reading the STEP file.
  if (c.kati < 1 || c.kati > static_cast<int64_t>(katilar.size())) throw c.kati_yok(c.kati);
  return kmq::sinir::dik_kuvvet(katilar[c.kati - 1], c.cevir(y.yuzler), y.degerler[0]);
}

// Follows the pattern of dik_kuvvet_kosulu(): local faces for the computation, then the same
// force, point and axis under global face numbers.
kmq::sinir::Kosul yatak_yuku_kosulu(const YukMetni& y, const YuzCevirici& c) {
  const auto& katilar = c.katilar;
  if (c.montaj) {
    const int64_t k = c.tek_kati(
        y.yuzler, "Yatak yükünün yüzleri aynı katıda olmalı ve katı.yüz biçiminde verilmeli.");
    const kmq::sinir::YatakYuku d =
        kmq::sinir::yatak_yuku(katilar[k - 1], yuz_numaralari(y.yuzler), ucluk(y.degerler));
    return kmq::sinir::YatakYuku(c.cevir(y.yuzler), d.F(), d.nokta(), d.eksen());
  }
  if (c.kati < 1 || c.kati > static_cast<int64_t>(katilar.size())) throw c.kati_yok(c.kati);
  return kmq::sinir::yatak_yuku(katilar[c.kati - 1], c.cevir(y.yuzler), ucluk(y.degerler));
}

// The loads are grouped by kind in this fixed order, whatever the order of the options on the
// command line.
std::vector<kmq::sinir::Kosul> yukleri_kur(const Ayrisim& a, const HesapSecimi& s,
                                           const YuzCevirici& c) {
  std::vector<kmq::sinir::Kosul> yukler;
  for (const YukMetni& y : s.kuvvetler) yukler.emplace_back(kmq::sinir::Kuvvet(c.cevir(y.yuzler), ucluk(y.degerler)));
  for (const YukMetni& y : s.basinclar) yukler.emplace_back(kmq::sinir::Basinc(c.cevir(y.yuzler), y.degerler[0]));
  for (const YukMetni& y : s.dik_kuvvetler) yukler.emplace_back(dik_kuvvet_kosulu(y, c));
  for (const YukMetni& y : s.yatak_yukleri) yukler.emplace_back(yatak_yuku_kosulu(y, c));
  if (a.al<bool>("yercekimi")) yukler.emplace_back(kmq::sinir::YerCekimi());
  return yukler;
}

std::vector<kmq::sinir::Sabit> sabitleri_kur(const HesapSecimi& s, const YuzCevirici& c) {
  std::vector<kmq::sinir::Sabit> sabit;
  for (const YuzSimgeleri& yz : s.sabitler) sabit.emplace_back(c.cevir(yz));
  return sabit;
}

// Fatigue settings of --yorulma; the seams and the load spectrum need it.
void yorulmayi_kur(const Ayrisim& a, const HesapSecimi& s, const YuzCevirici& c,
                   kmq::hesap::Girdi& g) {
  const auto& yorulma = s.yorulma;
  const auto& kollektif = s.kollektif;
  const auto& dikisler = s.dikisler;
  // Without --yorulma a seam or a load spectrum would have nothing to act on, so the run is
  // refused rather than carried out without them. Otherwise g.yorulma stays empty and no fatigue
  // settings are passed on.
  if (!yorulma) {
    if (kollektif || !dikisler.empty())
      throw kmq::SinirHatasi(
          "Yük kollektifi ve kaynak dikişi yorulma hesabıyla verilir: --yorulma=R de gerekli.");
  } else {
    auto ayar = std::make_shared<kmq::yorulma::Ayar>();
    ayar->R = yorulma->R;
    // A load spectrum brings its own cycle counts, so the single life from --yorulma is dropped
    // when one is given.
    ayar->N = kollektif ? std::nullopt : yorulma->N;
    ayar->Rz = a.al<double>("yuzey");
    ayar->hasar = a.al<std::string>("hasar");
    ayar->muayene = a.al<bool>("muayene");
    ayar->yakinsama = !a.al<bool>("yakinsama_yok");
    ayar->kollektif = kollektif;
    ayar->miner = a.al<std::string>("miner");
    ayar->D_izin = a.al<double>("hasar_izin");
    if (!dikisler.empty()) {
      // Each seam face is converted as a list of one token, and cevir() returns one number per
      // token, so element 0 exists.
      std::vector<kmq::kaynak::Dikis> v;
      for (const DikisMetni& d : dikisler)
        v.push_back(kmq::kaynak::Dikis{.dikis_yuz = c.cevir(YuzSimgeleri{d.dikis_yuz})[0],
                                       .levha_yuz = c.cevir(YuzSimgeleri{d.levha_yuz})[0],
                                       .t = d.t,
                                       .FAT = d.FAT,
                                       .ad = d.ad});
      ayar->dikisler = std::move(v);
    }
    g.yorulma = std::move(ayar);
  }
}

kmq::hesap::Girdi hesap_girdisi(const Ayrisim& a, const HesapSecimi& s, const YuzCevirici& c) {
  std::vector<kmq::sinir::Kosul> yukler = yukleri_kur(a, s, c);
  std::vector<kmq::sinir::Sabit> sabit = sabitleri_kur(s, c);

  kmq::hesap::Girdi g;
  g.dosya = s.step;
  g.malzeme = a.al<std::string>("malzeme");
  g.sabitler = std::move(sabit);
  g.yukler = std::move(yukler);
  // An assembly is passed on as solid number 0, also when --montaj was given and --kati kept its
  // default of 1.
  g.kati_no = s.montaj ? 0 : s.kati;
  g.kenar = a.secimli<double>("kenar");
  g.frekans_adedi = a.al<int64_t>("frekans");
  g.burkulma_adedi = a.al<int64_t>("burkulma");
  g.ag_dosyasi = a.secimli<std::string>("ag");
  if (!s.kati_malzemeler.empty()) {
    std::map<int64_t, std::string> m;
    // If a solid is named twice, the later material replaces the earlier one.
    for (const auto& [k, ad] : s.kati_malzemeler) m[k] = ad;
    g.malzemeler = std::move(m);
  }
  // The option switches refinement off, so the flag is inverted; left out, refinement is on.
  g.incelt = !a.al<bool>("incelt_yok");

  yorulmayi_kur(a, s, c, g);
  return g;
}

// The idea folder's handover notes (--proje), read before the analysis.
std::optional<kmq::devir::Devir> proje_devri(const std::optional<std::string>& proje) {
  std::optional<kmq::devir::Devir> devir;
  if (proje) {
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined gets the
    // same message as one that is missing.
    if (!fs::is_directory(*proje, ec)) throw kmq::DosyaYokHatasi("Fikrin klasörü bulunamadı: " + *proje);
    devir = kmq::devir::oku(*proje);
  }
  return devir;
}

// Chooses the report path and checks its folder. "parts/a.step" without --pdf and --proje gives
// "parts/a_hesap_raporu.pdf". Just the idea-folder case creates a missing folder; in the other
// cases it must already exist.
std::string hesap_rapor_yolu(const Ayrisim& a, const std::string& step,
                             const std::optional<std::string>& proje) {
  // Report path: --pdf, else the idea folder's save folder, else beside the STEP file.
  std::string rapor_yolu;
  const auto pdf = a.secimli<std::string>("pdf");
  if (pdf && !pdf->empty()) {
    rapor_yolu = *pdf;
  } else if (proje) {
    const fs::path yol = kmq::devir::cikti_yollari(*proje, step).second;
    fs::create_directories(yol.parent_path());
    rapor_yolu = yol.string();
  } else {
    fs::path yol(step);
    yol.replace_extension();
    rapor_yolu = yol.string() + "_hesap_raporu.pdf";
  }
  const fs::path rapor_klasoru = fs::path(rapor_yolu).parent_path();
  std::error_code ec;
  // An empty parent path means the current folder and is not checked, so a bare file name is
  // accepted.
  if (!rapor_klasoru.empty() && !fs::is_directory(rapor_klasoru, ec))
    throw kmq::DosyaYokHatasi("Rapor klasörü yok: " + rapor_klasoru.string());
  return rapor_yolu;
}

void gerilme_satiri_yaz(const kmq::hesap::Sonuc& r, const std::string& ayrilan) {
  cikti("En büyük eşdeğer gerilme " + sayi(r.vm_max(), 1) + " MPa (" + ayrilan + " dışında " +
        sayi(r.vm_max_mesnet_disi(), 1) + "), akmaya karşı emniyet " + sayi(r.emniyet_akma()) +
        " (" + ayrilan + " dışında " + sayi(r.emniyet_akma_disi()) + "), en büyük yer değiştirme " +
        sayi(r.u_max(), 4) + " mm");
}

void montaj_satirlari_yaz(const kmq::hesap::Sonuc& r) {
  if (r.montaj) {
    // Counts the bonds by kind, overlapping or touching, and sums the bonded area over both kinds.
    int64_t degen = 0, ic_ice = 0;
    double alan = 0.0;
    for (const kmq::montaj::BagOzeti& b : r.montaj->baglar) {
      (b.ic_ice ? ic_ice : degen) += 1;
      alan += b.bagli_alan_mm2;
    }
    cikti("Montaj: " + r.montaj->katilar_metni() + ", " + kmq::metin::tam(degen) + " değen bağ, " +
          kmq::metin::tam(ic_ice) + " iç içe bağ; bağlı alan " + sayi(alan, 1) + " mm²");
    for (const kmq::hesap::KatiOzeti& o : r.kati_ozetleri()) {
      std::string no = kmq::metin::tam(o.no);
      if (no.size() < 3) no.insert(0, 3 - no.size(), ' ');
      cikti("  katı " + no + " (" + o.malzeme.ad + "): σ " + sayi(o.vm_max, 1) + " (" + sayi(o.vm_disi, 1) +
            ") MPa, Re/σ " + sayi(o.emniyet_akma) + " (" + sayi(o.emniyet_akma_disi) + ")");
    }
  }
}

void frekans_satirlari_yaz(const kmq::hesap::Sonuc& r) {
  // Both lists may be empty, namely when their number was set to 0 or nothing was found; the line
  // is then left out.
  if (r.frekanslar.size() > 0) {
    std::string s;
    for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) s += (i ? ", " : "") + sayi(r.frekanslar[i], 1);
    cikti("Doğal frekanslar: " + s + " Hz");
  }
  if (r.burkulma && r.burkulma->size() > 0) {
    std::string s;
    for (Eigen::Index i = 0; i < r.burkulma->size(); ++i) s += (i ? ", " : "") + sayi((*r.burkulma)[i]);
    cikti("Burkulma yük katsayıları (kritik yük = katsayı × uygulanan yük): " + s);
  }
}

void yorulma_satiri_yaz(const kmq::hesap::Sonuc& r, const std::string& ayrilan) {
  // Fatigue: only when a point was assessed (a result without one has nothing to print).
  if (r.yorulma && r.yorulma->en_buyuk) {
    const kmq::yorulma::Sonuc& y = *r.yorulma;
    // Prefers the worst point outside the excluded region and falls back to the overall worst. The
    // first ratio printed is the overall one; the stress, strength and safety figures in the
    // brackets belong to b.
    const kmq::yorulma::Nokta& b = y.en_buyuk_disi ? *y.en_buyuk_disi : *y.en_buyuk;
    std::string s = "Yorulma (FKM yöntemine dayalı yaklaşık): en büyük kullanım oranı " + sayi(y.en_buyuk->a) +
                    " (" + ayrilan + " dışında " + sayi(b.a) + "; σ_a " + sayi(b.sa, 1) + " MPa, dayanım σ_BK " +
                    sayi(b.sBK, 1) + " MPa, j " + sayi(b.j) + "); karar " + sayi(y.karar());
    // The refined value is printed only if "a1" is present as a number. A missing "fark" is handed
    // to yuzde() as NaN, so the text is still produced.
    if (y.yakinsama && !y.yakinsama->empty()) {
      if (const kmq::json::Deger* a1 = y.yakinsama->bul("a1"); a1 && a1->sayi_mi()) {
        const kmq::json::Deger* fark = y.yakinsama->bul("fark");
        s += ", yakınsama: ince ağda " + sayi(a1->sayi()) + " (" +
             kmq::metin::yuzde(fark && fark->sayi_mi() ? fark->sayi() : std::nan("")) + ")";
      }
    }
    cikti(s);
  }
}

void dikis_satirlari_yaz(const kmq::hesap::Sonuc& r) {
  // One line per weld seam, numbered in input order.
  if (r.yorulma && r.yorulma->kaynak) {
    // For a single solid there is no assembly and dikis_adi() receives a null pointer; in an
    // assembly it receives the solids.
    const std::vector<kmq::ag::Kati>* katilar = r.montaj ? &r.montaj->katilar : nullptr;
    int64_t no = 0;
    for (const kmq::kaynak::DikisSonuc& d : r.yorulma->kaynak->dikisler) {
      std::string s = "Kaynak dikişi " + kmq::metin::tam(++no) + " (" + kmq::kaynak::dikis_adi(d.dikis, katilar) +
                      ", IIW sıcak nokta yöntemine dayalı yaklaşık): ";
      // en_buyuk() gives the index of the governing point, which selects matching entries from the
      // three result lists. Without one there is nothing to index, and the line says so.
      if (const auto k = d.en_buyuk())
        s += "kullanım oranı " + sayi(d.a[*k]) + " (σ_hs " + sayi(d.s_hs[*k], 1) + " MPa, Δσ " + sayi(d.ds[*k], 1) +
             " MPa, FAT " + sayi(d.dikis.FAT, 0) + ", t " + sayi(d.uc.t, 1) + " mm)";
      else
        s += "sıcak nokta okunamadı";
      cikti(s);
    }
  }
}

void devir_satirlari_yaz(const std::optional<kmq::devir::Devir>& devir) {
  // Tells apart notes that were read, a handover file that does not exist and one that could not
  // be read. Without --proje there is no value and nothing is printed.
  if (devir) {
    if (devir->okundu())
      cikti("BRELO notları: " + std::to_string(devir->notlar.size()));
    else if (devir->durum == "yok")
      cikti("BRELO notu yok (devir dosyası yok)");
    else
      cikti("BRELO devir dosyası okunamadı: " + devir->hata.value_or(""));
    if (devir->uyari && !devir->uyari->empty()) cikti("UYARI: " + *devir->uyari);
  }
}

// Console lines of the result, in this order.
void hesap_satirlari_yaz(const kmq::hesap::Sonuc& r, const std::optional<kmq::devir::Devir>& devir,
                         const std::string& rapor_yolu, int sayfa) {
  const std::string ayrilan = r.ayrilan_ad();
  gerilme_satiri_yaz(r, ayrilan);
  montaj_satirlari_yaz(r);
  frekans_satirlari_yaz(r);
  yorulma_satiri_yaz(r, ayrilan);
  dikis_satirlari_yaz(r);
  for (const std::string& u : r.uyarilar) cikti("UYARI: " + u);
  devir_satirlari_yaz(devir);
  cikti("Rapor: " + rapor_yolu + " (" + std::to_string(sayfa) + " sayfa); sonuç özeti " +
        kmq::sonuc_ozeti::ozet_yolu(rapor_yolu).string());
}

// The analysis command: options -> Girdi -> driver -> console lines.
void hesap_komutu(const Ayrisim& a) {
  // The order is deliberate in its effects: options and the idea folder are checked before the
  // long analysis, so a wrong face, material option or folder shows up early. The lines are
  // printed after the report is written, because they include its page count.
  const HesapSecimi s = hesap_secimi_oku(a);
  const std::vector<kmq::ag::Kati> katilar = hesap_katilari(s);
  kati_malzemesi_denetle(s);
  const YuzCevirici cevirici{katilar, s.montaj, s.kati};
  const kmq::hesap::Girdi g = hesap_girdisi(a, s, cevirici);

  const auto proje = a.secimli<std::string>("proje");
  const std::optional<kmq::devir::Devir> devir = proje_devri(proje);

  const kmq::hesap::Sonuc r = kmq::hesap::hesapla(g);

  const std::string rapor_yolu = hesap_rapor_yolu(a, s.step, proje);
  // The report receives a null pointer when no idea folder was given.
  const int sayfa = kmq::rapor::yaz(r, rapor_yolu, devir ? &*devir : nullptr);
  hesap_satirlari_yaz(r, devir, rapor_yolu, sayfa);
}

// ---------------------------------------------------------------- civata

// The stored-assembly source of bolt loads: positions from the hole faces, the load that the
// cluster passes through the bonds of the stored assembly result.
struct CivataVelk {
  // Positions in the same in-plane axes as yuk, the load itself, and the text pairs that describe
  // its origin in the PDF report.
  std::vector<kmq::civata::Cift> konumlar;
  kmq::civata::AraYuzYuku yuk;
  std::vector<std::pair<std::string, std::string>> satirlar;
};

CivataVelk civata_velk(const Ayrisim& a) {
  const auto velk = a.secimli<std::string>("velk");
  const auto delik = a.secimli<YuzSimgeleri>("delik");
  const auto kume = a.secimli<std::vector<int64_t>>("kume");
  // civata_komutu() comes here as soon as one of the three options is present; this test then
  // insists on all of them and counts an empty value as missing.
  if (!velk || velk->empty() || !delik || delik->empty() || !kume || kume->empty())
    throw kmq::CivataHatasi(
        "Ara yüz yükü için üçü birlikte verilir: --velk (montaj hesap dosyası), --delik (cıvata "
        "delikleri, katı.yüz), --kume (dışarıdan tutulan taraf, katı numaraları).");
  const auto kesme = a.al<std::vector<double>>("kesme");
  const auto egilme = a.al<std::vector<double>>("egilme");
  // Detects manual input by comparing with the defaults, so a load typed as 0 counts as not given.
  // The exact comparison with 0.0 is sound here because the default is stored, not computed.
  if (!a.liste<std::vector<double>>("konum").empty() || a.al<double>("eksenel") != 0.0 ||
      kesme[0] != 0.0 || kesme[1] != 0.0 || a.al<double>("burulma") != 0.0 || egilme[0] != 0.0 ||
      egilme[1] != 0.0)
    throw kmq::CivataHatasi(
        "--velk ile konumlar deliklerden, yük hesap dosyasından alınır: --konum / --eksenel / "
        "--kesme / --burulma / --egilme verilmez.");
  for (const YuzSimgesi& y : *delik)
    if (!y.cift())
      throw kmq::CivataHatasi(
          "Montajda delikleri katı.yüz biçiminde verin (ör. 2.7 = katı 2'nin 7. yüzü).");
  namespace hd = kmq::hesap_dosyasi;
  std::vector<kmq::ag::Kati> katilar;
  kmq::hesap::Sonuc r;
  try {
    hd::Acilan h = hd::ac(*velk, false);
    const kmq::json::Deger* sonuc = h.bilgi.bul("sonuc");
    // The stored file may hold no result, or one of a single solid; both lack the "montaj" entry
    // inside "sonuc" and are refused.
    const bool montajli = sonuc ? (sonuc->nesne_mi() && sonuc->bul("montaj")) : false;
    if (!montajli)
      throw kmq::CivataHatasi(
          "Hesap dosyasında montaj sonucu yok: ara yüz yükü birden çok katılı hesaptan alınır (önce "
          "hesaplayıp kaydedin).");
    if (!h.step_bulundu) {
      std::string ad;
      if (const kmq::json::Deger* st = h.bilgi.bul("step"); st && st->nesne_mi())
        if (const kmq::json::Deger* d = st->bul("ad"); d && d->metin_mi()) ad = d->metin();
      throw kmq::CivataHatasi("Hesap dosyasının parçası (STEP) bulunamadı: " + ad);
    }
    // The solids are read once and then shared by the geometry check, the rebuilding of the result
    // and the hole frame below. The check comes first, so the stored result is not combined with
    // the solids before they were compared.
    katilar = ic::step_oku(h.kurgu.step);
    h.geometri_denetle(&katilar);
    r = hd::sonuc_kur(h, std::nullopt, std::nullopt, &katilar);
  } catch (const kmq::HesapDosyasiHatasi& e) {
    // Passed on as a bolt error because main() lists CivataHatasi among its handlers but not
    // HesapDosyasiHatasi.
    throw kmq::CivataHatasi(e.what());
  }
  std::vector<std::pair<int64_t, int64_t>> yuzler;
  for (const YuzSimgesi& y : *delik) yuzler.emplace_back(*y.kati, y.yuz);
  const kmq::civata::Cerceve c = kmq::civata::delik_cercevesi(katilar, yuzler);
  for (const auto& [k, y] : c.atlanan)
    cikti("UYARI: katı " + std::to_string(k) + " yüz " + std::to_string(y) + " silindir değil: delik sayılmadı.");
  CivataVelk v;
  // May turn the frame round and reports that in cevrildi. The hole positions come from the frame
  // before that turn, so their second coordinate changes sign to match the load: (30; 20) becomes
  // (30; -20). Without it the moments would act on mirrored bolts.
  v.yuk = kmq::civata::ara_yuz_bileskesi(r, *kume, c.merkez, c.normal, c.u);
  for (const kmq::civata::Cift& k : c.konumlar)
    v.konumlar.push_back(v.yuk.cevrildi ? kmq::civata::Cift{k[0], -k[1]} : k);
  const std::string ad = std::filesystem::path(*velk).filename().string();
  // A value that rounds to zero is written without its sign.
  auto s0 = [](double x, int basamak) {
    // A text made up of nothing but '-', '0' and ',' is a rounded zero: "-0,0" loses its sign,
    // while "-0,5" contains a 5 and keeps it.
    std::string t = sayi(x, basamak);
    if (t.starts_with('-') && t.find_first_not_of("-0,") == std::string::npos) t.erase(0, 1);
    return t;
  };
  auto ucl = [&](const kmq::civata::Vek3& x) {
    return "(" + s0(x[0], 3) + "; " + s0(x[1], 3) + "; " + s0(x[2], 3) + ")";
  };
  std::string kume_metni;
  for (size_t i = 0; i < kume->size(); ++i) kume_metni += (i ? ", " : "") + std::to_string((*kume)[i]);
  cikti("Ara yüz yükü (montaj hesabından, " + ad + "; küme " + kume_metni + "): eksen " + ucl(v.yuk.normal) +
        ", merkez (ara yüzde) " + ucl(v.yuk.merkez) + " mm, u " + ucl(v.yuk.u));
  // Moments are held in N·mm and divided by 1000 for display in N·m; forces are printed in N as
  // they are.
  cikti("  F_A " + s0(v.yuk.F_A, 1) + " N (+ çekme), F_Q (" + s0(v.yuk.F_Q[0], 1) + "; " +
        s0(v.yuk.F_Q[1], 1) + ") N, M_t " + s0(v.yuk.M_t / 1000.0, 2) + " N·m, M_u " +
        s0(v.yuk.M_u / 1000.0, 2) + " N·m, M_v " + s0(v.yuk.M_v / 1000.0, 2) + " N·m");
  v.satirlar = kmq::civata::yuk_kaynagi_satirlari(ad, *kume, v.yuk);
  return v;
}

void civata_komutu(const Ayrisim& a) {
  namespace cv = kmq::civata;
  const std::string boyut = a.al<std::string>("boyut");
  const std::string sinif = a.al<std::string>("sinif");

  std::optional<kmq::json::Nesne> satir;
  if (const auto tork = a.secimli<std::string>("tork"); tork && !tork->empty()) {
    // Accepts a decimal comma: "0,12:imbus" gives 0.12 and the head type imbus. With no colon, or
    // nothing behind it, the head type is alti_kose. This friction value belongs to thread and
    // head and is separate from the interface value --mu.
    std::string t = *tork;
    std::replace(t.begin(), t.end(), ',', '.');
    const size_t iki_nokta = t.find(':');
    const std::string mu_metni = t.substr(0, iki_nokta);
    std::string bas = iki_nokta == std::string::npos ? "" : t.substr(iki_nokta + 1);
    if (bas.empty()) bas = "alti_kose";
    double mu = 0.0;
    try {
      mu = kmq::metin::sayiya(mu_metni);
    } catch (const std::invalid_argument&) {
      // Quotes the number from the original option text, with the comma as typed, not from the
      // converted copy.
      throw cv::CivataHatasi("Sürtünme katsayısı okunamadı: '" + tork->substr(0, tork->find(':')) + "'");
    }
    satir = cv::tork_satiri(boyut, sinif, mu, bas);
    cikti("Ön yük tablodan (ORVIK TAVREL, μ " + mu_metni + ", " + std::string(cv::bas_adi(bas)) +
          "): F_M " + bin_ayrac(satir->bul("FM_N")->sayi()) + " N, sıkma torku M_A " +
          sayi(satir->bul("MA_Nm")->sayi(), 1) + " N·m");
  }

  cv::Baglanti b;
  b.boyut = boyut;
  b.sinif = sinif;
  for (const std::vector<double>& k : a.liste<std::vector<double>>("konum")) b.konumlar.push_back({k[0], k[1]});
  const auto kesme = a.al<std::vector<double>>("kesme");
  const auto egilme = a.al<std::vector<double>>("egilme");
  b.F_A = a.al<double>("eksenel");
  b.F_Q = {kesme[0], kesme[1]};
  // The options take moments in N·m while the calculation works in N·mm, so 12 becomes 12000.
  // Loads from a stored assembly are already in N·mm and are copied below without the factor.
  b.M_t = a.al<double>("burulma") * 1000.0;
  b.M_u = egilme[0] * 1000.0;
  b.M_v = egilme[1] * 1000.0;
  std::vector<std::pair<std::string, std::string>> kaynak;
  const auto velk = a.secimli<std::string>("velk");
  const auto delik = a.secimli<YuzSimgeleri>("delik");
  const auto kume = a.secimli<std::vector<int64_t>>("kume");
  // One of the three options is enough to choose this path. Positions and loads are then replaced
  // completely; nothing from the command line is added to them, and civata_velk() has refused
  // manual loads.
  if ((velk && !velk->empty()) || (delik && !delik->empty()) || (kume && !kume->empty())) {
    CivataVelk v = civata_velk(a);
    b.konumlar = v.konumlar;
    b.F_A = v.yuk.F_A;
    b.F_Q = v.yuk.F_Q;
    b.M_t = v.yuk.M_t;
    b.M_u = v.yuk.M_u;
    b.M_v = v.yuk.M_v;
    kaynak = v.satirlar;
  }
  b.tork = satir;
  // Threads in the shear plane are the default, so the flag for the shank is inverted.
  b.kesme_disli = !a.al<bool>("kesme_govde");
  b.kesme_duzlemi = a.al<int64_t>("kesme_duzlemi");
  b.on_yuk = a.secimli<double>("on_yuk");
  b.mu = a.secimli<double>("mu");
  b.surtunme_yuzeyi = a.al<int64_t>("surtunme_yuzeyi");
  b.gamma_M2 = a.al<double>("gamma_m2");
  b.gamma_M3 = a.al<double>("gamma_m3");

  const cv::Sonuc s = cv::hesapla(b);
  // Capitals for display alone: "m12" is printed as "M12", while the calculation has received the
  // text as typed.
  std::string buyuk = boyut;
  for (char& c : buyuk) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  cikti("Cıvata " + buyuk + " × " + sayi(s.P, 2) + ", sınıf " + sinif + " (" + std::string(cv::KAYNAK) +
        "): A_s " + sayi(s.A_s, 1) + " mm², f_ub " + sayi(s.f_ub, 0) + " / f_yb " + sayi(s.f_yb, 0) +
        " MPa; F_t,Rd " + sayi(s.F_t_Rd / 1000.0, 2) + " kN, F_v,Rd " + sayi(s.F_v_Rd / 1000.0, 2) + " kN (" +
        (s.baglanti.kesme_disli ? "dişli kesit" : "gövde") + "), F_p,C " + sayi(s.F_p_C / 1000.0, 2) + " kN");
  for (const cv::CivataSonuc& c : s.civatalar) {
    const auto [kanit, oran] = c.en_buyuk();
    cikti("Cıvata " + std::to_string(c.no) + " (" + sayi(c.konum[0], 1) + "; " + sayi(c.konum[1], 1) +
          "): eksenel " + bin_ayrac(c.F_A) + " N, kesme " + bin_ayrac(c.F_Q) + " N — en büyük kullanım " +
          sayi(oran, 2) + " (" + std::string(cv::kanit_adi(kanit)) + ")");
  }
  const cv::Belirleyici bl = s.belirleyici();
  // The verdict uses the unrounded ratio, and exactly 1 still passes. A ratio of 1.004 is printed
  // with two decimals as 1,00 and yet reported as not satisfied.
  cikti("Karar: cıvata " + std::to_string(bl.no) + ", " + std::string(cv::kanit_adi(bl.kanit)) +
        " kullanım oranı " + sayi(bl.oran, 2) + " — " +
        (bl.oran > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)"));
  for (const std::string& u : s.uyarilar) cikti("UYARI: " + u);
  // A PDF is written here on request only, unlike the hesap and hareket commands, which choose a
  // path themselves.
  if (const auto pdf = a.secimli<std::string>("pdf"); pdf && !pdf->empty()) {
    const int sayfa = kmq::rapor::civata_yaz(s, *pdf, kaynak);
    cikti("Rapor: " + *pdf + " (" + std::to_string(sayfa) + " sayfa)");
  }
}

// ---------------------------------------------------------------- mafsallar and hareket

void mafsallar_komutu(const Ayrisim& a) {
  const std::vector<kmq::ag::Kati> katilar = ic::step_oku(a.al<std::string>("step"));
  cikti(std::to_string(katilar.size()) +
        " katı. Eş eksenli deliklerden döner mafsal önerileri (yarıçap farkı ≤ %5, eksen boyunca "
        "değen); her birini denetleyin — cıvatalı bağlantıda da öneri çıkar:");
  const std::vector<kmq::hareket::Mafsal> oneriler = kmq::hareket::mafsal_onerileri(katilar);
  for (const kmq::hareket::Mafsal& m : oneriler) {
    // Writes each suggestion in the syntax that _mafsal_metni() reads, such as "--mafsal
    // doner:1-2:1.4,2.6", so it can be copied into a hareket command. The two have to change
    // together.
    std::string yuzler;
    for (const auto& [kati, yuz] : m.yuzler)
      yuzler += (yuzler.empty() ? "" : ",") + std::to_string(kati) + "." + std::to_string(yuz);
    cikti("  --mafsal doner:" + std::to_string(m.kati_i) + "-" + std::to_string(m.kati_j) + ":" + yuzler +
          "   (" + m.aciklama() + ")");
  }
  if (oneriler.empty()) cikti("  öneri yok");
  cikti("Zemine bağlı mafsal (katı_j = 0), kayar ve öbür türler elle verilir.");
}

kmq::hareket::Ucluk uclu(const std::vector<double>& v) {
  // Checks the length itself, so callers need not rely on the reader having enforced three values.
  if (v.size() != 3) throw kmq::HareketHatasi("Vektör üç bileşenli olmalı.");
  return {v[0], v[1], v[2]};
}

}  // namespace

namespace ic {

// Translates the parsed texts into the solver's input. Joints come first, because friction and
// damping refer to them by their place on the command line and write into them.
kmq::hareket::Girdi hareket_girdisi(const Ayrisim& a, const std::vector<kmq::ag::Kati>& katilar) {
  namespace hr = kmq::hareket;
  hr::Girdi g;
  g.dosya = a.al<std::string>("step");
  g.malzeme = a.al<std::string>("malzeme");
  for (const MafsalMetni& m : a.liste<MafsalMetni>("mafsal")) {
    const std::optional<hr::Ucluk> eksen =
        m.eksen ? std::optional<hr::Ucluk>(uclu(*m.eksen)) : std::nullopt;
    if (m.yuzler) {
      g.mafsallar.push_back(hr::mafsal_yuzden(katilar, m.tur, m.ki, m.kj, *m.yuzler, eksen));
    } else {
      hr::Mafsal j;
      j.tur = m.tur;
      j.kati_i = m.ki;
      j.kati_j = m.kj;
      // Safe to dereference because _mafsal_metni() sets a point whenever it sets no faces.
      j.nokta = uclu(*m.nokta);
      // Without an axis in the text the joint keeps the one that a new Mafsal starts with.
      if (eksen) j.eksen = *eksen;
      g.mafsallar.push_back(j);
    }
  }
  const int64_t adet = static_cast<int64_t>(g.mafsallar.size());
  // Joint numbers start at 1, so joint n sits at index n - 1; a number outside 1 to adet gets a
  // message naming the option. The reference points into the vector, so no joints may be added
  // once it is in use.
  const auto mafsal_bul = [&](const char* ad, int64_t n) -> hr::Mafsal& {
    if (n < 1 || n > adet)
      throw kmq::HareketHatasi(std::string(ad) + ": mafsal " + std::to_string(n) + " yok (" +
                               std::to_string(adet) + " mafsal var).");
    return g.mafsallar[static_cast<size_t>(n - 1)];
  };
  for (const SurtunmeMetni& s : a.liste<SurtunmeMetni>("surtunme")) {
    hr::Mafsal& j = mafsal_bul("Sürtünme", s.mafsal);
    j.mu = s.deger;
    // Overwritten only by a radius given explicitly, so one that came with the joint from its
    // cylinder faces survives. The static coefficient is copied even when absent.
    if (s.yaricap) j.yaricap = s.yaricap;
    j.mu_durgun = s.durgun;
  }
  for (const SurtunmeMetni& s : a.liste<SurtunmeMetni>("sonum")) mafsal_bul("Sönüm", s.mafsal).sonum = s.deger;
  for (const MotorMetni& m : a.liste<MotorMetni>("motor")) {
    hr::Motor r;
    r.mafsal = m.mafsal;
    r.yasa = m.yasa;
    r.deger = m.deger;
    r.sure = m.sure;
    r.ivme_payi = m.ivme_payi;
    r.dogrusal = m.dogrusal;
    g.motorlar.push_back(r);
  }
  g.zemin = a.al<std::vector<int64_t>>("zemin");
  g.sure = a.secimli<double>("sure");
  g.adim = a.al<int64_t>("adim");
  const auto kati_malzemeler = a.liste<std::pair<int64_t, std::string>>("kati_malzeme");
  // The map is created only if the option was given; in it, a solid named twice keeps its last
  // material.
  if (!kati_malzemeler.empty()) {
    g.malzemeler.emplace();
    for (const auto& [k, ad] : kati_malzemeler) (*g.malzemeler)[k] = ad;
  }
  if (const auto y = a.secimli<std::vector<double>>("yercekimi")) {
    const hr::Ucluk v = uclu(*y);
    // The option is in m/s² and the model works in mm, so -9.81 becomes -9810 mm/s².
    g.yercekimi = hr::Ucluk{v[0] * 1000.0, v[1] * 1000.0, v[2] * 1000.0};
  }
  for (const DisMetni& d : a.liste<DisMetni>("dis_kuvvet")) {
    hr::DisYuk y;
    y.kati = d.kati;
    y.F = uclu(d.vektor);
    // Without '@' in the text the point stays unset, which the help text describes as acting at
    // the centre of mass.
    if (d.nokta) y.nokta = uclu(*d.nokta);
    g.dis_yukler.push_back(y);
  }
  for (const DisMetni& d : a.liste<DisMetni>("dis_moment")) {
    hr::DisYuk y;
    y.kati = d.kati;
    y.M = uclu(d.vektor);
    g.dis_yukler.push_back(y);
  }
  for (const YayMetni& m : a.liste<YayMetni>("yay")) {
    hr::Yay y;
    y.kati_i = m.kati_i;
    y.nokta_i = uclu(m.nokta_i);
    y.kati_j = m.kati_j;
    y.nokta_j = uclu(m.nokta_j);
    y.k = m.k;
    y.c = m.c;
    y.L0 = m.L0;
    g.yaylar.push_back(y);
  }
  for (const BagMetni& m : a.liste<BagMetni>("bag")) {
    hr::Bag b;
    b.tur = m.tur;
    b.mafsal_a = m.mafsal_a;
    b.mafsal_b = m.mafsal_b;
    // Ratio, cam data and pressure angle are copied only if given, so that the defaults of Bag
    // stay in force otherwise. The four cam values exist because the reader demanded exactly four.
    if (m.oran) b.oran = *m.oran;
    if (m.kam) b.kam = std::array<double, 4>{(*m.kam)[0], (*m.kam)[1], (*m.kam)[2], (*m.kam)[3]};
    if (m.basinc) b.basinc = *m.basinc;
    b.tasiyici = m.tasiyici;
    g.baglar.push_back(b);
  }
  g.carpisma = !a.al<bool>("carpisma_yok");
  return g;
}

std::string hareket_rapor_yolu(const Ayrisim& a) {
  // An empty --pdf counts as not given, and the path is then derived from the STEP file's name.
  if (const auto pdf = a.secimli<std::string>("pdf"); pdf && !pdf->empty()) return *pdf;
  const std::string step = a.al<std::string>("step");
  const size_t bolu = step.find_last_of('/');
  const size_t ad = bolu == std::string::npos ? 0 : bolu + 1;
  const size_t nokta = step.rfind('.');
  // The last dot must lie behind the first character of the file name. In "a.b/parca" it belongs
  // to the folder, so the name is kept whole and gives "a.b/parca_hareket_raporu.pdf";
  // "a/parca.step" gives "a/parca_hareket_raporu.pdf".
  const bool uzantili = nokta != std::string::npos && nokta > ad;
  return (uzantili ? step.substr(0, nokta) : step) + "_hareket_raporu.pdf";
}

}  // namespace ic

namespace {

// A report or summary that could not be written.
struct YazmaHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void hareket_komutu(const Ayrisim& a) {
  namespace hr = kmq::hareket;
  const std::vector<kmq::ag::Kati> katilar = ic::step_oku(a.al<std::string>("step"));
  const hr::Girdi g = ic::hareket_girdisi(a, katilar);
  const hr::Sonuc r = hr::hesapla(g, {}, katilar);
  const std::string rapor = ic::hareket_rapor_yolu(a);
  int sayfa = 0;
  try {
    sayfa = kmq::hareket_raporu::yaz(r, rapor);
  } catch (const std::runtime_error& e) {
    // main() has no handler for a plain std::runtime_error, so a failed report is given a type
    // that it does catch. Just the writing is wrapped; errors of the calculation keep their own
    // types.
    throw YazmaHatasi(e.what());
  }
  for (int64_t m = 0; m < r.motor.cols(); ++m) {
    const hr::MotorOzeti d = r.motor_ozeti(m);
    const bool donme = static_cast<size_t>(m) < r.motor_donme.size() && r.motor_donme[static_cast<size_t>(m)];
    // A rotating drive has its torque in N·mm and is shown in N·m, so 2500 is printed as 2,500; a
    // sliding drive has a force in N and is not scaled. A motor without an entry in motor_donme is
    // treated as sliding.
    const double olcek = donme ? 1000.0 : 1.0;
    const std::string birim = donme ? "N·m" : "N";
    cikti("Motor " + std::to_string(m + 1) + ": en büyük " + (donme ? "tork" : "kuvvet") + " " +
          sayi(d.tepe / olcek, 3) + " " + birim + " (t = " + sayi(d.tepe_an, 4) + " sn), RMS " +
          sayi(d.rms / olcek, 3) + " " + birim + ", en büyük güç " + sayi(d.tepe_guc, 1) + " W");
  }
  for (size_t k = 0; k < g.mafsallar.size(); ++k) {
    const hr::MafsalOzeti d = r.mafsal_ozeti(static_cast<int64_t>(k));
    const auto ad = hr::ad_bul(hr::MAFSAL_ADLARI, g.mafsallar[k].tur);
    std::string satir = "Mafsal " + std::to_string(k + 1) + " (" + std::string(ad ? *ad : g.mafsallar[k].tur) +
                        "): en büyük kuvvet " + sayi(d.F_en_buyuk, 1) + " N (t = " + sayi(d.an, 4) + " sn)";
    // Names the joint's force and moment components, six in all, that the calculation could not
    // determine uniquely. Nothing is appended when all of them are determined.
    if (k < r.belirli.size()) {
      std::string belirsiz;
      for (size_t e = 0; e < 6; ++e)
        if (!r.belirli[k][e]) belirsiz += (belirsiz.empty() ? "" : ", ") + std::string(hr::BILESENLER[e]);
      if (!belirsiz.empty()) satir += "; belirsiz: " + belirsiz;
    }
    cikti(satir);
  }
  for (const std::string& u : r.uyarilar) cikti("UYARI: " + u);
  cikti("Rapor: " + rapor + " (" + std::to_string(sayfa) + " sayfa)");
  // The path of the motion summary is printed only for a driven mechanism, that is when the input
  // has at least one motor.
  if (r.girdi && !r.girdi->motorlar.empty())
    cikti("Hareket özeti (FINTAR için, SI birimleri): " + kmq::hareket_ozeti::ozet_yolu(rapor).string());
}

int _hareket_komutu(const Ayrisim& a) {
  if (a.komut == "mafsallar")
    mafsallar_komutu(a);
  else
    hareket_komutu(a);
  // Failure shows as an exception, not as a return value, so main() does not look at the result.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return main(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1)));
}

namespace {

// A console command prints only its own lines: Qt's messages go to the log, and Qt gets a private
// runtime folder (removed at the end) when the session has none.
class KonsolQt {
 public:
  // The message handler is installed before anything else, so messages are diverted even if one of
  // the early returns below is taken. Those returns leave klasor_ empty, which tells the
  // destructor that there is no variable or folder to undo.
  KonsolQt() : onceki_(qInstallMessageHandler(&KonsolQt::ileti)) {
    const auto x = kmq::platform::ortam("XDG_RUNTIME_DIR");
    if (x && !x->empty()) return;
    std::string sablon = (fs::temp_directory_path() / "kmq_qt_XXXXXX").string();
    // mkdtemp() replaces the six X in place, so sablon holds the real folder name afterwards. If
    // it fails, the command goes on without a private folder.
    if (::mkdtemp(sablon.data()) == nullptr) return;
    klasor_ = sablon;
    ::setenv("XDG_RUNTIME_DIR", klasor_.c_str(), 1);
  }
  ~KonsolQt() {
    // Puts back the handler that was active before, so Qt does not keep pointing at this class.
    qInstallMessageHandler(onceki_);
    if (klasor_.empty()) return;
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code h;
    // Takes an error code because a destructor must not throw; a folder that cannot be removed
    // does not change the outcome of the command.
    fs::remove_all(klasor_, h);
  }
  // A copy would restore the handler and delete the folder a second time, so copying is ruled out.
  KonsolQt(const KonsolQt&) = delete;
  KonsolQt& operator=(const KonsolQt&) = delete;

 private:
  // Static because Qt accepts a plain function pointer. Message type and context are dropped; the
  // text alone goes to the log.
  static void ileti(QtMsgType, const QMessageLogContext&, const QString& m) {
    kmq::gunluk::bilgi("Qt", m.toStdString());
  }
  QtMessageHandler onceki_;
  std::string klasor_;
};

}  // namespace

int main(const std::vector<std::string>& arg_) {
  std::vector<std::string> arg = arg_;
  // Makes the short forms ordinary: "model.step" alone becomes "pencere model.step", so a single
  // grammar handles both.
  if (pencere_kurali(arg)) arg.insert(arg.begin(), "pencere");
  Ayrisim a;
  try {
    a = ayir(*ayristirici(), arg);
  } catch (const Cikis& c) {
    // Help requests arrive here with status 0 and usage errors with 2; their text has already been
    // printed.
    return c.durum;
  }
  if (a.komut == "pencere") {
    // Off screen needs no screen: Qt then starts on its offscreen platform.
    const bool ekran_disi = a.al<bool>("ekran_disi") || kmq::platform::ortam("KMQ_EKRAN_DISI") == "1";
    // The screen is looked for only if the window is meant to be visible, so an off-screen run
    // also works in a session without a display.
    if (!ekran_disi && !kmq::pencere::ekran_var()) {
      hata_satiri("HATA: Pencere için ekran yok (DISPLAY).");
      return 2;
    }
    // Leaves before KonsolQt is created and outside the try block below, so neither the message
    // redirection nor the HATA lines apply to the window command.
    return kmq::pencere::main(a.secimli<std::string>("step"), ekran_disi, a.secimli<std::string>("proje"));
  }
  // Declared before the try block so that it is still alive while the handlers run, and is undone
  // when the function returns.
  const KonsolQt konsol;
  try {
    if (a.komut == "mafsallar" || a.komut == "hareket")
      _hareket_komutu(a);
    else if (a.komut == "civata")
      civata_komutu(a);
    else if (a.komut == "yuzler")
      yuzler_komutu(a);
    else if (a.komut == "malzemeler")
      malzemeler_komutu(a);
    else
      hesap_komutu(a);
    // Sends out the buffered result lines before success is returned; on the error path
    // hata_satiri() does this.
    std::fflush(stdout);
    return 0;
  } catch (const kmq::BellekHatasi& e) {
    // Adds the error's own detail to the common sentence; std::bad_alloc below has no such detail.
    hata_satiri(std::string(BELLEK_YETMEDI) + " " + e.ek);
  } catch (const std::bad_alloc&) {
    hata_satiri(BELLEK_YETMEDI);
  } catch (const kmq::AgHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::SinirHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::CozumHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::HareketHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::CivataHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::YorulmaHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::KaynakHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::AnahtarHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const kmq::DosyaYokHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const fs::filesystem_error& e) {
    // Only a missing file or folder is an ordinary user error. Other file system errors are thrown
    // on and leave main(), since the handlers beside this one are not tried for them.
    if (e.code() != std::errc::no_such_file_or_directory) throw;
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const HenuzYok& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  } catch (const YazmaHatasi& e) {
    hata_satiri(std::string("HATA: ") + e.what());
  }
  // Reached from each handler that printed a line; the status equals that of a usage error.
  return 2;
}

}  // namespace orvik_merivo
