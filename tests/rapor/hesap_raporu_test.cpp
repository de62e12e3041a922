// Calculation report: the section texts against worked examples, and whole reports of real
// analyses (cantilever, plate with a hole) read back with poppler and checked by qpdf; numbers
// compared with closed forms and with the result record; failures leave earlier files intact.
#include <gtest/gtest.h>

#include <QLocale>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "tests/hesap/yardimci.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::rapor;
using namespace hesap_yardimci;
namespace fs = std::filesystem;

namespace {

using test_yardimci::tirnak;

// Standard output and error of a shell command, and its exit status.
std::pair<std::string, int> calistir(const std::string& komut) {
  // The status starts at -1, so a run that stores none is not mistaken for exit code 0.
  int durum = -1;
  // The redirection joins error output to the text, so a tool's complaint shows up in the failure
  // message of the check that uses it.
  std::string cikti = test_yardimci::komut(komut + " 2>&1", &durum);
  return {cikti, durum};
}

// Reads raw bytes without newline translation. A file that cannot be opened gives an empty string
// rather than an exception, so a later comparison or search reports the loss.
std::string dosya_oku(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Splits at '\n' and keeps a last line that has no newline. The form feeds pdftotext puts between
// pages stay in the lines, which is why the helpers below strip or skip '\f'.
std::vector<std::string> satirlar(const std::string& metin) {
  std::vector<std::string> s;
  std::istringstream in(metin);
  for (std::string l; std::getline(in, l);) s.push_back(l);
  return s;
}

std::string kirp(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\f");
  // A blank line must leave here: substr with npos as its start would throw.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\f") - a + 1);
}

// Column (in characters) of a byte offset of a UTF-8 line; npos stays npos.
size_t harf_sutunu(const std::string& s, size_t bayt) {
  // Passing npos through lets a caller compare the columns of two lines without first asking
  // whether either holds text.
  if (bayt == std::string::npos) return bayt;
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. In "Ağ x" the x is at
  // byte 4 but in column 3, because ğ takes two bytes.
  for (size_t i = 0; i < bayt && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// Every number of a Turkish text: '.' between thousands, ',' as decimal sign.
std::vector<double> sayilar(const std::string& s) {
  // The minus must be an ASCII '-'. The typographic '−' that some report texts use is not matched,
  // so such a number comes back positive. Superscripts as in mm² are not digits here and add no
  // entries.
  static const std::regex re(R"(-?[0-9][0-9.]*(,[0-9]+)?(e[+-][0-9]+)?)");
  std::vector<double> v;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
    std::string t;
    // Dots are dropped and the comma becomes the decimal point, so "12.345,6" turns into 12345.6
    // and "3,2e-07" into 3.2e-07. A full stop that follows a number directly is swallowed the same
    // way.
    for (char c : it->str())
      if (c != '.') t += c == ',' ? '.' : c;
    v.push_back(std::stod(t));
  }
  return v;
}

// A written report read back by poppler.
struct Okunan {
  std::string duz;                    // pdftotext, reading order
  std::vector<std::string> yerlesim;  // pdftotext -layout, one entry per line
  int sayfa = 0;
  std::string belge_basligi;  // document information: Title

  // Value of the first table row whose label starts a layout line: the rest of that line and
  // the lines that continue the value column below it.
  std::string deger(const std::string& etiket) const {
    // The first line with this prefix wins. A short label therefore also fits a longer one: "Ağ"
    // would take the row "Ağ parmak izi" if that stood higher up. In the same way "1. kip" finds
    // the table row as long as it comes before the picture label.
    for (size_t i = 0; i < yerlesim.size(); ++i) {
      const std::string k = kirp(yerlesim[i]);
      if (k.rfind(etiket, 0) != 0) continue;
      std::string d = kirp(k.substr(etiket.size()));
      // The column is counted in characters, not bytes, because Turkish letters in the label would
      // otherwise shift it against the continuation lines, which hold no label.
      const size_t sutun =
          harf_sutunu(yerlesim[i], yerlesim[i].find_first_not_of(" \f", yerlesim[i].find(etiket) + etiket.size()));
      for (size_t j = i + 1; j < yerlesim.size(); ++j) {
        const std::string& l = yerlesim[j];
        // A continuation line must start at exactly the column of the value. A blank line gives
        // npos and ends the value, and a label with nothing behind it takes no further lines.
        if (sutun == std::string::npos || harf_sutunu(l, l.find_first_not_of(' ')) != sutun) break;
        d += " " + kirp(l);
      }
      return d;
    }
    // ADD_FAILURE is used because the ASSERT macros cannot stand in a function that returns a
    // value. The test goes on with an empty string, from which sayilar() gets no numbers.
    ADD_FAILURE() << "satır yok: " << etiket;
    return "";
  }
  // The reading-order text with its lines joined by blanks: a wrapped sentence reads as one.
  std::string tek_satir() const {
    std::string t;
    for (const auto& l : satirlar(duz)) t += kirp(l) + " ";
    return t;
  }
  // Headings "N. Başlık" in page order.
  std::vector<std::string> basliklar() const {
    // The character after "N. " must not be a digit, which keeps numeric lines out of the list.
    static const std::regex re(R"(^[0-9]+\. [^0-9].*$)");
    std::vector<std::string> b;
    // Mode rows such as "1. kip" have the shape of a heading, so lines containing " kip" are
    // dropped. A section title with that text would be dropped too.
    for (const auto& ham : satirlar(duz))
      if (const std::string l = kirp(ham); std::regex_match(l, re) && l.find(" kip") == std::string::npos)
        b.push_back(l);
    return b;
  }
};

// If a tool fails, its error output lands in the texts, while sayfa stays 0 and belge_basligi
// stays empty, so the checks on them fail instead of passing by accident.
Okunan oku(const fs::path& pdf) {
  Okunan o;
  // Two extractions are needed: reading order keeps sentences and headings together, while -layout
  // keeps the columns by which deger() tells a label from its value.
  o.duz = calistir("pdftotext -enc UTF-8 " + tirnak(pdf) + " -").first;
  o.yerlesim = satirlar(calistir("pdftotext -layout -enc UTF-8 " + tirnak(pdf) + " -").first);
  const std::string bilgi = calistir("pdfinfo " + tirnak(pdf)).first;
  std::smatch m;
  if (std::regex_search(bilgi, m, std::regex(R"(Pages:\s+([0-9]+))"))) o.sayfa = std::stoi(m[1]);
  if (std::regex_search(bilgi, m, std::regex(R"(Title:\s+([^\n]*))"))) o.belge_basligi = m[1];
  return o;
}

// Cantilever 200 x 20 x 20 clamped at x = 0, 1000 N down at x = 200, two frequencies.
const hesap::Sonuc& konsol() {
  // A function-local static: the solve runs at the first call and is shared by later tests in the
  // same process. The reference is const, so tests that need a variant copy the result first.
  static const hesap::Sonuc r = [] {
    const std::string d = fikstur("kutu_200x20x20.step");
    hesap::Girdi g{.dosya = d,
                   .malzeme = CELIK,
                   .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
                   .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 200.0)}, {0.0, 0.0, -1000.0})}};
    // An edge of 5 mm puts about four elements across the 20 mm section. The report test reads
    // this number back from the mesh row.
    g.kenar = 5.0;
    // Asking for frequencies is what brings the section "Doğal frekanslar" into the report;
    // levha() asks for none and its report lacks it.
    g.frekans_adedi = 2;
    return hesap::hesapla(g, [](const std::string&) {});
  }();
  return r;
}

// Plate 100 x 60 x 10 with a hole r 3 at (50, 30), clamped at x = 0, 10 MPa pull at x = 100.
const hesap::Sonuc& levha() {
  // Solved once and shared, like konsol(). The load of 6000 N on the 60 x 10 mm end face gives the
  // nominal 6000 / 600 = 10 MPa that the stress check at the hole divides by.
  static const hesap::Sonuc r = [] {
    const std::string d = fikstur("levha_delikli.step");
    hesap::Girdi g{.dosya = d,
                   .malzeme = CELIK,
                   .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
                   .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 100.0)}, {6000.0, 0.0, 0.0})}};
    // This is the edge length away from the hole; the local refinement around it goes down to 0.75
    // mm.
    g.kenar = 4.0;
    g.frekans_adedi = 0;
    return hesap::hesapla(g, [](const std::string&) {});
  }();
  return r;
}

void pdfa_ve_qpdf(const fs::path& pdf) {
  // qpdf ends with a nonzero status for warnings as well as for errors, so a file it merely
  // complains about fails here too.
  const auto [cikti, durum] = calistir("qpdf --check " + tirnak(pdf));
  EXPECT_EQ(durum, 0) << cikti;
  const std::string bayt = dosya_oku(pdf);
  // The XMP metadata is searched in the raw bytes, which works because that stream is stored
  // uncompressed. The report must name itself PDF/A part 2 and must not carry a part 1 mark beside
  // it.
  EXPECT_NE(bayt.find("pdfaid:part=\"2\""), std::string::npos);
  EXPECT_EQ(bayt.find("pdfaid:part=\"1\""), std::string::npos);
  EXPECT_EQ(bayt.find("pdf:Trapped"), std::string::npos);
}

// Makes a folder unwritable, also for root (immutable flag); undone when the guard ends.
struct SaltOkunur {
  fs::path yol;
  // True only if this object managed to set the immutable flag, so that the destructor clears
  // nothing it did not set.
  bool degismez = false;
  explicit SaltOkunur(const fs::path& p) : yol(p) {
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
    // Root passes over the permission bits, so for root the folder also needs the immutable flag.
    if (::geteuid() == 0) degismez = bayrak(true);
  }
  ~SaltOkunur() {
    // The flag has to go first: changing the mode of an immutable folder fails, and an exception
    // from permissions() inside a destructor would end the program.
    if (degismez) bayrak(false);
    fs::permissions(yol, fs::perms::owner_all, fs::perm_options::add);
  }
  bool bayrak(bool koy) {
    // A directory can be opened for reading only, and that is enough for the flag ioctls.
    const int fd = ::open(yol.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int b = 0;
    // The present flags are read first so that just one bit changes. If reading fails, the && in
    // the next steps skips the write, which would otherwise replace the other flags with a value
    // built from 0.
    bool tamam = ::ioctl(fd, FS_IOC_GETFLAGS, &b) == 0;
    b = koy ? (b | FS_IMMUTABLE_FL) : (b & ~FS_IMMUTABLE_FL);
    tamam = tamam && ::ioctl(fd, FS_IOC_SETFLAGS, &b) == 0;
    ::close(fd);
    // False where the file system has no such flags or the process lacks the right to set them, as
    // can happen to root in a container. That is why etkin() tries the effect itself.
    return tamam;
  }
  // True when a new file really cannot be made in the folder.
  bool etkin() const {
    // Probes by creating a file instead of reading modes or flags, since the permission bits say
    // nothing about root. The probe file is removed again, so it does not disturb later counts of
    // the folder's entries.
    const fs::path deneme = yol / "deneme";
    const int fd = ::open(deneme.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return true;
    ::close(fd);
    fs::remove(deneme);
    return false;
  }
};

}  // namespace

// ---------------------------------------------------------------- section texts

TEST(RaporMetinleri, OrnekDegerler) {
  ag::Kati k;
  // The box holds the lower corner and then the upper one, so the sizes are differences: 120 - 0,
  // 40 - 0 and 8.5 - 0.
  k.kutu = {0, 0, 0, 120, 40, 8.5};
  ag::Yuz y3;
  y3.no = 3;
  y3.tur = "düzlem";
  y3.alan = 1250.0;
  y3.merkez = {10.0, 5.0, 0.0};
  // Face 3 stands at index 2 and also carries the number 3. Number 4 is one past the end and must
  // throw instead of giving an empty row.
  k.yuzler = {ag::Yuz{}, ag::Yuz{}, y3};
  // Each pair holds the produced and the expected text. Refined faces come out sorted by number,
  // so 9 precedes 10 although it was given second. In the placement texts 300 + 88 gives the 388
  // nodes on edges and corners, and the correction shown is the larger of the two maxima: 0.0123
  // against 0.0116 prints 0,012, and 0.0123 against 0.0456 prints 0,046. A geri_alinan of -1
  // stands for the whole placement being given up, while 3 counts elements.
  const std::vector<std::pair<std::string, std::string>> durumlar = {
      {yuzde_metni(-0.242), "−%0,24"},
      {yuzde_metni(1.5), "+%1,50"},
      {yuzde_metni(0.0), "%0,00"},
      {yuzde_metni(-0.001), "−%0,00"},
      {yuzde_metni(0.004), "+%0,00"},
      {yuzde_metni(-0.005), "−%0,01"},
      {yuzde_metni(std::nan("")), "%—"},
      {kutu_metni(k), "120,0 × 40,0 × 8,5 mm"},
      {incelen_yuzler({}), "yok (ağ kenarına göre küçük delik ya da iç yuvarlatma yok)"},
      {incelen_yuzler({{9, 1.25}, {3, 0.75}}),
       "2 yüz (delik / iç yuvarlatma / kanal; hedef kenar yarıçap / 4): yüz 3 → 0,75 mm, yüz 9 → "
       "1,25 mm"},
      {incelen_yuzler({{10, 0.5}, {9, 0.5}}).substr(incelen_yuzler({{10, 0.5}, {9, 0.5}}).find("yüz 9")),
       "yüz 9 → 0,50 mm, yüz 10 → 0,50 mm"},
      {izdusum_satiri(std::nullopt), "CAD yüzüne oturtulmadı (düz kenarlı elemanlar)"},
      {izdusum_satiri(ag::IzdusumRaporu{.kose = 5,
                                        .kenar_ortasi = 7,
                                        .cad_kenarina = 1,
                                        .geri_alinan = -1,
                                        .en_buyuk_kose_mm = 0.1,
                                        .en_buyuk_orta_mm = 0.2}),
       "CAD yüzüne oturtulamadı (eleman bozuluyordu; düz kenarlı elemanlar)"},
      {izdusum_satiri(ag::IzdusumRaporu{.kose = 1912,
                                        .kenar_ortasi = 5741,
                                        .cad_kenarina = 300,
                                        .cad_kosesine = 88,
                                        .atlanan = 4,
                                        .geri_alinan = 3,
                                        .en_buyuk_kose_mm = 0.0123,
                                        .en_buyuk_orta_mm = 0.0116}),
       "1.912 köşe ve 5.741 kenar ortası CAD yüzüne oturtuldu (eğri kenarlı elemanlar); 388 düğüm "
       "CAD kenarı / köşesi üzerinde; en büyük düzeltme 0,012 mm; 3 elemanda düzeltme geri alındı "
       "(eleman bozulmasın diye)"},
      {izdusum_satiri(ag::IzdusumRaporu{.kose = 10,
                                        .kenar_ortasi = 20,
                                        .cad_kenarina = 1,
                                        .cad_kosesine = 2,
                                        .en_buyuk_kose_mm = 0.0123,
                                        .en_buyuk_orta_mm = 0.0456}),
       "10 köşe ve 20 kenar ortası CAD yüzüne oturtuldu (eğri kenarlı elemanlar); 3 düğüm CAD "
       "kenarı / köşesi üzerinde; en büyük düzeltme 0,046 mm"},
      {yuz_satiri(k, 3), "yüz 3: düzlem, alan 1250,0 mm², merkez (10,0; 5,0; 0,0) mm"},
      {denge_metni(3.2e-7), "3,2e-07"},
      {denge_metni(0.000996), "1,0e-03"},
      {denge_metni(1e-6), "1,0e-06"},
      {denge_metni(0.0), "0,0e+00"},
  };
  // Whole strings are compared, so sign and rounding count as well. A negative value keeps its
  // minus even when it rounds to zero (-0.001 gives "−%0,00"), exact zero has no sign, and -0.005
  // rounds away from zero to 0,01. EXPECT lets the remaining pairs run after a mismatch.
  for (const auto& [bulunan, beklenen] : durumlar) EXPECT_EQ(bulunan, beklenen);
  EXPECT_THROW(yuz_satiri(k, 4), SinirHatasi);
}

TEST(RaporMetinleri, ParmakIziVeMalzeme) {
  ag::Ag a;
  // Four points at the origin are enough, because the expected texts take the fingerprint from the
  // same mesh instead of a fixed value.
  a.dugum = Noktalar::Zero(4, 3);
  hesap::Girdi g;
  // Just the file name may appear in the row, not the folders in front of it.
  g.ag_dosyasi = "/a/b/parca.kmqag";
  const Satir kayitli = parmak_izi_satiri(g, a);
  EXPECT_EQ(kayitli.first, "Ağ parmak izi");
  EXPECT_EQ(kayitli.second, a.parmak_izi() + " (ağ dosyası parca.kmqag)");
  // Without a mesh file the row must explain that meshing again shifts the results a little.
  g.ag_dosyasi.reset();
  EXPECT_EQ(parmak_izi_satiri(g, a).second, a.parmak_izi() +
                                                " (ağ kaydedilmedi: yeniden ağlamada sonuçlar biraz değişir — en çok "
                                                "mesnet köşesi gibi tekil bölgelerdeki en büyük gerilme)");

  // Density is held in t/mm³ and printed in kg/m³, a factor of 1e12: 2.81e-9 becomes 2.810. The
  // modulus gets a thousands dot but the strengths do not, hence "1200 MPa", and 1250.4 is rounded
  // to whole MPa.
  malzeme::Malzeme m{
      .ad = "EN AW-7075 T6", .E = 71000, .nu = 0.33, .rho = 2.81e-9, .Re = 1200, .Rm = 1250.4, .hal_bagimli = true};
  const Satirlar beklenen = {
      {"Malzeme", "EN AW-7075 T6 (değerler ısıl işlem / temper hâline bağlı)"},
      {"Elastisite modülü E", "71.000 MPa"},
      {"Poisson oranı ν", "0,33"},
      {"Yoğunluk", "2.810 kg/m³"},
      {"Akma dayanımı Re", "1200 MPa"},
      {"Çekme dayanımı Rm", "1250 MPa"},
  };
  EXPECT_EQ(malzeme_satirlari(m), beklenen);
  // Below a thousand no dot may appear: 0.95e-9 t/mm³ is 950 kg/m³. Index 3 is the density row of
  // the list above.
  m.rho = 0.95e-9;
  EXPECT_EQ(malzeme_satirlari(m)[3].second, "950 kg/m³");
}

TEST(RaporMetinleri, DevirSatirlari) {
  devir::Devir d{.yol = "", .durum = "tamam"};
  // Masses become forces with g = 9.81 (80 kg gives 784.8 N, 1.5 t gives 1500 x 9.81 = 14,715 N),
  // whereas 12 kN is merely scaled to 12,000 N and mentions no g. The last note has no number, so
  // its row is the user's text alone.
  d.notlar = {
      devir::Not{.soru = "yuk",
                 .soru_metni = "Parça ne kadar yük taşıyacak?",
                 .metin = "yaklaşık 80 kilo",
                 .deger = 80.0,
                 .birim = "kilogram"},
      devir::Not{.soru = "yuk", .soru_metni = "Yük", .metin = "12 kN", .deger = 12.0, .birim = "kilonewton"},
      devir::Not{.soru = "yuk", .soru_metni = "Yük", .metin = "1,5 ton", .deger = 1.5, .birim = "ton"},
      devir::Not{.soru = "olcu", .soru_metni = "Ölçü", .metin = "200 mm kadar"},
  };
  const Satirlar beklenen = {
      {"Parça ne kadar yük taşıyacak?", "yaklaşık 80 kilo\nSayı: 80 kg → önerilen kuvvet 784,8 N (g = 9,81 m/s²)"},
      {"Yük", "12 kN\nSayı: 12 kN → önerilen kuvvet 12.000 N"},
      {"Yük", "1,5 ton\nSayı: 1,5 ton → önerilen kuvvet 14.715 N (g = 9,81 m/s²)"},
      {"Ölçü", "200 mm kadar"},
  };
  EXPECT_EQ(devir_satirlari(&d), beklenen);
  EXPECT_TRUE(devir_satirlari(nullptr).empty());
  // The notes are still in the object, so the empty result comes from the state alone.
  d.durum = "bozuk";
  EXPECT_TRUE(devir_satirlari(&d).empty());
}

// ---------------------------------------------------------------- whole reports

TEST(HesapRaporu, KonsolRaporuBolumleriVeSayilari) {
  const hesap::Sonuc& r = konsol();
  GeciciKlasor k("kmq_rapor_konsol");
  const fs::path pdf = k.yol / "konsol_hesap_raporu.pdf";
  // The return value is the page count; it is compared below with what pdfinfo finds in the file.
  const int sayfa = yaz(r, pdf);
  pdfa_ve_qpdf(pdf);
  const Okunan o = oku(pdf);
  EXPECT_EQ(sayfa, o.sayfa);
  EXPECT_GE(sayfa, 2);

  const std::vector<std::string> beklenen = {"1. Hesap",
                                             "2. Malzeme",
                                             "3. Geometri ve ağ",
                                             "4. Mesnetler ve yükler",
                                             "5. Sonuçlar",
                                             "6. Gerilme haritası",
                                             "7. Şekil değiştirmiş görünüş",
                                             "8. Doğal frekanslar",
                                             "9. Uyarılar"};
  EXPECT_EQ(o.basliklar(), beklenen);
  EXPECT_NE(o.duz.find("ORVIK MERIVO — Hesap raporu"), std::string::npos);
  EXPECT_EQ(o.belge_basligi, "ORVIK MERIVO — Hesap raporu");
  EXPECT_NE(o.duz.find("kutu_200x20x20.step · katı 1 · "), std::string::npos);
  EXPECT_NE(o.duz.find("Süreler: "), std::string::npos);
  // The warning may wrap in the PDF, so it is searched in the joined text; in duz a line break
  // could split it.
  EXPECT_NE(o.tek_satir().find(hesap::UYARI_YARDIMCI), std::string::npos);

  EXPECT_EQ(o.deger("Hesap türü"), "Doğrusal elastik statik + doğal frekans");
  // Material S235 (EN 10025-2): E 210 GPa, Re 235, Rm 400 MPa, 7850 kg/m³.
  EXPECT_EQ(o.deger("Elastisite modülü E"), "210.000 MPa");
  EXPECT_EQ(o.deger("Akma dayanımı Re"), "235 MPa");
  EXPECT_EQ(o.deger("Çekme dayanımı Rm"), "400 MPa");
  EXPECT_EQ(o.deger("Yoğunluk"), "7.850 kg/m³");
  // Geometry of the bar.
  EXPECT_EQ(o.deger("Boyutlar (kutu)"), "200,0 × 20,0 × 20,0 mm");
  EXPECT_EQ(o.deger("Hacim (CAD)"), "80.000 mm³");
  EXPECT_EQ(o.deger("Yüz sayısı"), "6");
  // 7850e-9 kg/mm³ times 80,000 mm³ is 0.628 kg; the tolerance allows for a value printed to three
  // decimals.
  EXPECT_NEAR(sayilar(o.deger("Kütle")).at(0), 7850e-9 * 80000, 0.0015);
  // The mesh row gives, in this order, elements, nodes, unknowns (three per node) and the edge
  // length. More numbers may follow, hence the lower bound on the count.
  const auto ag_s = sayilar(o.deger("Ağ"));
  ASSERT_GE(ag_s.size(), 4u);
  EXPECT_EQ(ag_s[0], double(r.ag.tet10.rows()));
  EXPECT_EQ(ag_s[1], double(r.ag.dugum.rows()));
  EXPECT_EQ(ag_s[2], 3.0 * r.ag.dugum.rows());
  EXPECT_EQ(ag_s[3], 5.0);
  // Supports and loads: the two end faces, 20 x 20 mm, centred on the axis.
  EXPECT_NE(o.duz.find("düzlem, alan 400,0 mm², merkez (0,0; 10,0; 10,0) mm"), std::string::npos);
  EXPECT_NE(o.duz.find("düzlem, alan 400,0 mm², merkez (200,0; 10,0; 10,0) mm"), std::string::npos);

  // Results: tip deflection against Timoshenko's beam, loads against the applied 1000 N.
  const double E = 210000, nu = 0.3, L = 200, A = 400, I = 20.0 * 20 * 20 * 20 / 12, P = 1000;
  // kappa is the shear coefficient of a rectangular section, about 0.85 for nu = 0.3, and G comes
  // to about 80,769 MPa.
  const double G = E / (2 * (1 + nu)), kappa = 10 * (1 + nu) / (12 + 11 * nu);
  // Bending gives 0.952 mm and shear adds 0.007 mm, together about 0.960 mm.
  const double cokme = P * L * L * L / (3 * E * I) + P * L / (kappa * G * A);
  const auto u = sayilar(o.deger("En büyük yer değiştirme"));
  // The row holds the value and then the x, y and z of its point, so index 1 below is the x of the
  // free end. ASSERT stops the test before a short list is indexed.
  ASSERT_EQ(u.size(), 4u);
  // Two different limits: 5 % against beam theory, which the solid model meets approximately, then
  // half a unit of the fourth decimal against the result record, which the report must merely
  // print correctly.
  EXPECT_NEAR(u[0], cokme, 0.05 * cokme);
  EXPECT_NEAR(u[0], r.u_max(), 0.00005);
  EXPECT_NEAR(u[1], 200.0, 1e-9);
  const auto vm = sayilar(o.deger("En büyük eşdeğer gerilme (von Mises)"));
  ASSERT_EQ(vm.size(), 4u);
  EXPECT_NEAR(vm[0], r.vm_max(), 0.05);
  // The safety factors are recomputed from the unrounded stress, so half a unit of the second
  // decimal is the full allowance.
  EXPECT_NEAR(sayilar(o.deger("Akmaya karşı emniyet Re / σ")).at(0), 235.0 / r.vm_max(), 0.005);
  EXPECT_NEAR(sayilar(o.deger("Kopmaya karşı emniyet Rm / σ")).at(0), 400.0 / r.vm_max(), 0.005);
  // Bending stress M c / I = 150 MPa near the clamp, outside it.
  const auto disi = sayilar(o.deger("Mesnet dışındaki en büyük eşdeğer gerilme"));
  ASSERT_EQ(disi.size(), 4u);
  // The band around 150 MPa is wide because the moment falls with the distance from the clamp and
  // the stress also depends on the mesh.
  EXPECT_GT(disi[0], 100.0);
  EXPECT_LT(disi[0], 220.0);
  const auto yuk = sayilar(o.deger("Toplam yük"));
  ASSERT_EQ(yuk.size(), 3u);
  EXPECT_NEAR(yuk[2], -1000.0, 1e-9);
  // The load is purely vertical, so x and y have to print as zero.
  EXPECT_NEAR(std::hypot(yuk[0], yuk[1]), 0.0, 1e-9);
  const auto tepki = sayilar(o.deger("Mesnet tepkisi"));
  ASSERT_EQ(tepki.size(), 3u);
  // The reaction has the opposite sign of the load; the row below it states the remaining
  // difference relative to the load.
  EXPECT_NEAR(tepki[2], 1000.0, 0.1);
  EXPECT_LT(sayilar(o.deger("Denge farkı |tepki + yük| / |yük|")).at(0), 1e-6);

  // First bending frequency of a clamped-free beam.
  const double f1 = 1.875104 * 1.875104 / (2 * std::numbers::pi) * std::sqrt(E * I / (7.85e-9 * A * L * L * L * L));
  const auto k1 = sayilar(o.deger("1. kip"));
  // deger() has cut off the label "1. kip", so its 1 is not among the numbers.
  ASSERT_EQ(k1.size(), 1u);
  EXPECT_NEAR(k1[0], f1, 0.04 * f1);
  EXPECT_NEAR(k1[0], r.frekanslar[0], 0.005);
  // Grid labels of both modes.
  EXPECT_NE(o.duz.find("1. kip — " + metin::sayi(r.frekanslar[0], 2) + " Hz"), std::string::npos);
  EXPECT_NE(o.duz.find("2. kip — " + metin::sayi(r.frekanslar[1], 2) + " Hz"), std::string::npos);

  // The summary beside the report carries the digest of the finished PDF.
  const fs::path ozet = k.yol / "konsol_sonuc.json";
  ASSERT_TRUE(fs::exists(ozet));
  // sha256sum prints the 64 hex digits before the file name. Hashing the file on disk shows that
  // the digest was taken after the last byte was written.
  const std::string sha = calistir("sha256sum " + tirnak(pdf)).first.substr(0, 64);
  EXPECT_NE(dosya_oku(ozet).find(sha), std::string::npos);
}

TEST(HesapRaporu, DelikliLevhaRaporu) {
  const hesap::Sonuc& r = levha();
  GeciciKlasor k("kmq_rapor_levha");
  const fs::path pdf = k.yol / "levha.pdf";
  // The last argument switches the summary off, which the missing JSON file confirms below.
  const int sayfa = yaz(r, pdf, nullptr, false);
  pdfa_ve_qpdf(pdf);
  const Okunan o = oku(pdf);
  EXPECT_EQ(sayfa, o.sayfa);
  EXPECT_FALSE(fs::exists(k.yol / "levha_sonuc.json"));

  const std::vector<std::string> beklenen = {"1. Hesap",
                                             "2. Malzeme",
                                             "3. Geometri ve ağ",
                                             "4. Mesnetler ve yükler",
                                             "5. Sonuçlar",
                                             "6. Gerilme haritası",
                                             "7. Şekil değiştirmiş görünüş",
                                             "8. Uyarılar"};
  EXPECT_EQ(o.basliklar(), beklenen);
  EXPECT_EQ(o.deger("Hesap türü"), "Doğrusal elastik statik");
  // CAD volume 100 x 60 x 10 less the hole pi 3² 10.
  EXPECT_EQ(o.deger("Hacim (CAD)"), "59.717 mm³");
  // The hole r 3 is refined to r / 4.
  const std::string incelt = o.deger("Yerel inceltme");
  EXPECT_NE(incelt.find("(delik / iç yuvarlatma / kanal; hedef kenar yarıçap / 4): yüz "), std::string::npos) << incelt;
  EXPECT_NE(incelt.find("→ 0,75 mm"), std::string::npos) << incelt;
  // Ends of the plate, 60 x 10 mm.
  EXPECT_NE(o.duz.find("düzlem, alan 600,0 mm², merkez (0,0; 30,0; 5,0) mm"), std::string::npos);
  EXPECT_NE(o.duz.find("düzlem, alan 600,0 mm², merkez (100,0; 30,0; 5,0) mm"), std::string::npos);
  // Kirsch: about three times the nominal 10 MPa at the hole, which is the peak outside the clamp.
  const auto disi = sayilar(o.deger("Mesnet dışındaki en büyük eşdeğer gerilme"));
  ASSERT_EQ(disi.size(), 4u);
  // Allows 27 to 33 MPa, since the factor 3 holds for an infinitely wide plate and the mesh adds
  // its own error.
  EXPECT_NEAR(disi[0] / 10.0, 3.0, 0.3);
  // In the plane of the plate the peak must lie within 4 mm of the hole's centre, that is at most
  // 1 mm beyond the edge of the hole.
  EXPECT_LT(std::hypot(disi[1] - 50.0, disi[2] - 30.0), 4.0);
  const auto yuk = sayilar(o.deger("Toplam yük"));
  ASSERT_EQ(yuk.size(), 3u);
  EXPECT_NEAR(yuk[0], 6000.0, 1e-9);
}

// Conditional sections of one result in several variants: numbering without gaps.
TEST(HesapRaporu, KosulluBolumlerSiraliNumaralanir) {
  // The state "tamam" is needed for the notes to appear; the source and title turn up in the
  // expected texts below.
  devir::Devir dv{.yol = "", .durum = "tamam", .kaynak = "ORVIK BRELO", .baslik = "Kaldırma aparatı"};
  dv.notlar = {devir::Not{
      .soru = "yuk", .soru_metni = "Yük ne kadar?", .metin = "yaklaşık 80 kilo", .deger = 80.0, .birim = "kilogram"}};
  dv.uyari = "Devir dosyası daha yeni bir biçimde.";
  struct Durum {
    const char* ad;
    // Changes a private copy of the cantilever result, so the variants need no new solve and
    // cannot affect each other.
    std::function<void(hesap::Sonuc&)> degistir;
    const devir::Devir* devir;
    std::vector<std::string> basliklar;
    std::vector<std::string> metinler;
  };
  // In the first variant burkulma is set but empty, which stands for a buckling analysis that
  // found nothing: the section must still appear and say so. The hand-over note adds section 2 and
  // moves the later numbers up by one.
  const std::vector<Durum> durumlar = {
      {"devir ve burkulmasiz",
       [](hesap::Sonuc& r) { r.burkulma = Vektor(); },
       &dv,
       {"1. Hesap", "2. Tasarım ihtiyacı (kullanıcının notu)", "3. Malzeme", "4. Geometri ve ağ",
        "5. Mesnetler ve yükler", "6. Sonuçlar", "7. Gerilme haritası", "8. Şekil değiştirmiş görünüş",
        "9. Doğal frekanslar", "10. Burkulma (doğrusal)", "11. Uyarılar"},
       {"kutu_200x20x20.step — Kaldırma aparatı · katı 1", "Sayı: 80 kg → önerilen kuvvet 784,8 N", "(ORVIK BRELO)",
        "Devir dosyası daha yeni bir biçimde.", "Doğrusal elastik statik + doğal frekans + doğrusal burkulma",
        "Burkulma bulunamadı:"}},
      {"sabit parça",
       [](hesap::Sonuc& r) {
         // With no displacement at all the deformed view has nothing to show, so that section must
         // vanish and the warnings follow straight after the stress map.
         r.u.setZero();
         r.frekanslar = Vektor();
         r.kipler.reset();
         // The section for warnings has to stay even when the list is empty.
         r.uyarilar.clear();
         r.sureler = Sureler();
         // The line with the times shows the meshing time and the total, with 3.21 as 3,2 and
         // 12.25 as 12,2; the reading time stays out of it.
         r.sureler.koy("hacim_s", 3.21);
         r.sureler.koy("okuma_s", 1.0);
         r.sureler.koy("toplam_s", 12.25);
       },
       nullptr,
       {"1. Hesap", "2. Malzeme", "3. Geometri ve ağ", "4. Mesnetler ve yükler", "5. Sonuçlar", "6. Gerilme haritası",
        "7. Uyarılar"},
       {"Süreler: ağ 3,2 sn, toplam 12,2 sn."}},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // A fresh copy for each variant, because the change made next would otherwise carry over.
    hesap::Sonuc r = konsol();
    d.degistir(r);
    GeciciKlasor k("kmq_rapor_kosul");
    const fs::path pdf = k.yol / "r.pdf";
    yaz(r, pdf, d.devir, false);
    const Okunan o = oku(pdf);
    EXPECT_EQ(o.basliklar(), d.basliklar);
    const std::string duz = o.tek_satir();
    // The streamed text names the sentence that was not found, as the loop alone would not show
    // it.
    for (const auto& m : d.metinler) EXPECT_NE(duz.find(m), std::string::npos) << m;
  }
}

// ---------------------------------------------------------------- fatigue section

namespace {

// A result with a hand-made fatigue assessment: the deciding point outside the supports and the
// overall maximum at another node.
hesap::Sonuc yorgun_sonuc(bool kollektif) {
  // The result has no mesh or displacements. That is enough for the functions that make the table
  // rows, but not for writing a whole report.
  hesap::Sonuc r;
  auto ay = std::make_shared<yorulma::Ayar>();
  // Two blocks: full amplitude for 1000 cycles and half amplitude for a million, 1,001,000 cycles
  // together.
  if (kollektif) ay->kollektif = std::vector<yorulma::Blok>{{1, 1000}, {0.5, 1e6}};
  auto y = std::make_shared<yorulma::Sonuc>();
  y->ayar = ay;
  y->gruplar = {{1, "celik"}};
  // The values fit one another, so the rows can be followed by hand: a = j · sa / sBK = 1.5 x
  // 250.04 / 260 = 1.4425.
  yorulma::Nokta b{.dugum = 7,
                   .yer = Nokta3(12.5, -3.0, 40.2),
                   .kati = 1,
                   .malzeme = "1.0503+QT",
                   .grup = "celik",
                   .Rm = 650,
                   .s1 = 250.04,
                   .sa = 250.04,
                   .sm = 0.0,
                   .G = 0.1234,
                   .ds = 2.5,
                   .n = 1.0567,
                   .KR = 0.8412,
                   .KWK = 1.125,
                   .sWK = 260.0,
                   .M = 0.1275,
                   .KAK = 1.0,
                   .KBK = 1.0,
                   .sBK = 260.0,
                   .j = 1.5,
                   .a = 1.4425};
  // A damage sum exists just for the collective; without it the proof table has one row less.
  if (kollektif) b.D = 0.0456;
  y->en_buyuk_disi = b;
  yorulma::Nokta e = b;
  e.dugum = 3;
  // The overall maximum gets a larger ratio on purpose. If the proof took this point by mistake,
  // it would print 1,84 instead of 1,44.
  e.a = 1.84;
  y->en_buyuk = e;
  r.yorulma = y;
  return r;
}

}  // namespace

TEST(RaporYorulma, YakinsamaMetni) {
  // The stresses, the place and the run time are in the record but not in the sentence. The
  // percentage comes from "fark", here 0.024.
  const json::Nesne tek{{"yer", json::Dizi{1.0, 2.0, 3.0}},
                        {"h0", 2.0},
                        {"h1", 1.0},
                        {"a0", 0.85},
                        {"a1", 0.87},
                        {"s0", 200.0},
                        {"s1", 205.0},
                        {"fark", 0.024},
                        {"eleman0", int64_t{48210}},
                        {"eleman1", int64_t{61877}},
                        {"sure_s", 3.5}};
  EXPECT_EQ(yakinsama_metni(tek),
            "sıcak noktada ağ inceltildi (yerel kenar 2,00 → 1,00 mm; 48.210 → 61.877 eleman): kullanım "
            "0,85 → 0,87 (+%2,4) — ağdan bağımsız sayılır");
  // A solid number above 0 is named in the sentence. The fall from 1.10 to 1.01 is about 8 %,
  // beyond the limit, so the larger ratio decides.
  json::Nesne montaj{{"yer", json::Dizi{1.0, 2.0, 3.0}},
                     {"h0", 3.0},
                     {"h1", 1.5},
                     {"a0", 1.10},
                     {"a1", 1.01},
                     {"fark", -0.082},
                     {"eleman0", int64_t{152400}},
                     {"eleman1", int64_t{171093}},
                     {"kati", int64_t{2}}};
  EXPECT_EQ(yakinsama_metni(montaj),
            "sıcak noktada katı 2 ağ inceltildi (yerel kenar 3,00 → 1,50 mm; 152.400 → 171.093 eleman): "
            "kullanım 1,10 → 1,01 (−%8,2) — AĞA BAĞLI — karar büyük değerle");
  const std::string BAGIMSIZ = "ağdan bağımsız sayılır", BAGLI = "AĞA BAĞLI — karar büyük değerle";
  // The limit is 5 % in size, whichever the sign, and the limit itself still counts as independent
  // of the mesh.
  for (const auto& [fark, son] : std::vector<std::pair<double, std::string>>{
           {0.05, BAGIMSIZ}, {-0.05, BAGIMSIZ}, {-0.06, BAGLI}, {0.0, BAGIMSIZ}}) {
    json::Nesne k = tek;
    k.koy("fark", fark);
    // Comparing the end of the sentence leaves the changing percentage out of the check.
    const std::string m = yakinsama_metni(k);
    EXPECT_EQ(m.substr(m.size() - son.size()), son) << fark;
  }
  json::Nesne sifir = tek;
  sifir.koy("fark", 0.0);
  // Solid 0 means that no solid is named; the sentence then starts like the one for a single part.
  sifir.koy("kati", int64_t{0});
  // Zero carries a plus and one decimal here, unlike yuzde_metni(), which gives "%0,00".
  EXPECT_NE(yakinsama_metni(sifir).find("(+%0,0)"), std::string::npos);
  EXPECT_EQ(yakinsama_metni(sifir).rfind("sıcak noktada ağ", 0), 0u);
  json::Nesne yok = montaj;
  // The reason for a skipped check takes precedence: the numbers copied from montaj are still in
  // the record but must not be printed.
  yok.koy("yapilmadi", "sıcak nokta mesnette");
  EXPECT_EQ(yakinsama_metni(yok), "yapılmadı: sıcak nokta mesnette");
}

TEST(RaporYorulma, AyarVeKanitSatirlari) {
  {  // constant amplitude, unlimited life
    // No setting was changed, so the rows below show the defaults of yorulma::Ayar.
    const hesap::Sonuc r = yorgun_sonuc(false);
    const Satirlar a = yorulma_ayar_satirlari(r);
    const Satirlar bekle{{"Yük", "alt yük / üst yük R = -1,00 (üst yük: bu raporun yükleri)"},
                         {"Çevrim sayısı", "sonsuz (dayanım sınırı)"},
                         {"Yüzey pürüzlülüğü", "Rz 25,0 µm"},
                         {"Emniyet katsayısı j", "1,50 (hasar sonucu yüksek, düzenli muayene yok)"},
                         {"Malzeme grubu", "Çelik"}};
    EXPECT_EQ(a, bekle);
    const Satirlar k = yorulma_kanit_satirlari(r);
    // The rows are picked by index, so the count is asserted first; a row added in between shifts
    // the checks that follow.
    ASSERT_EQ(k.size(), 14u);
    EXPECT_EQ(k[0], Satir("Nokta", "(12,5; -3,0; 40,2) mm; 1.0503+QT (Rm 650 MPa)"));
    EXPECT_EQ(k[3], Satir("Bağıl gerilme gradyanı G", "0,123 1/mm (Δs 2,50 mm)"));
    // No field holds this number: 0.45 x 650 = 292.5, and divided by KWK = 1.125 it gives the 260
    // stored in sWK.
    EXPECT_EQ(k[7], Satir("Malzeme değişken dayanımı σ_W,zd", "292,5 MPa"));
    EXPECT_EQ(k[9], Satir("Ortalama gerilme duyarlılığı M_σ / katsayı K_AK", "0,128 / 1,000"));
    EXPECT_EQ(k[10].first, "Ömür katsayısı K_BK");
    EXPECT_EQ(k[12], Satir("Kullanım oranı a = j · σ_a / σ_BK", "1,44"));
    EXPECT_EQ(k[13], Satir("Karar", "kullanım oranı 1,44 — SAĞLANMIYOR (> 1)"));
  }
  {  // collective: three settings rows, equivalent life factor, damage sum, convergence row
    hesap::Sonuc r = yorgun_sonuc(true);
    // This copies the shared pointer, not the object, so changes made through y are seen by the
    // functions that receive r.
    auto y = r.yorulma;
    // At 0.9 the point passes by itself, so a failing decision below can come only from the
    // refined ratio.
    y->en_buyuk_disi->a = 0.9;
    y->yakinsama = json::Nesne{{"h0", 2.0},
                               {"h1", 1.0},
                               {"a0", 0.9},
                               {"a1", 1.004},
                               {"fark", 0.1156},
                               {"eleman0", int64_t{1000}},
                               {"eleman1", int64_t{1500}}};
    const Satirlar a = yorulma_ayar_satirlari(r);
    // The one row with the number of cycles is replaced by three (blocks, damage rule and
    // permitted sum), hence 7 instead of 5.
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[1], Satir("Yük kollektifi (genlik oranı × çevrim)",
                          "2 blok: 1 × 1.000; 0,5 × 1.000.000 — toplam 1.001.000 çevrim"));
    EXPECT_EQ(a[2],
              Satir("Hasar toplama", "Haibach'ın değiştirilmiş Miner kuralı (dayanım sınırının altında eğim 2k − 1)"));
    EXPECT_EQ(a[3], Satir("İzin verilen hasar toplamı D_izin", "1,00"));
    const Satirlar k = yorulma_kanit_satirlari(r);
    // The damage sum and the convergence check each add a row to the 14, which moves the decision
    // to index 15.
    ASSERT_EQ(k.size(), 16u);
    EXPECT_EQ(k[10].first, "Eşdeğer ömür katsayısı K_BK (kollektiften)");
    EXPECT_EQ(k[12], Satir("Hasar toplamı D (j · σ ile)", "0,046"));
    EXPECT_EQ(k[13], Satir("Kullanım oranı a (gerilmeler a'ya bölününce D = D_izin)", "0,90"));
    EXPECT_EQ(k[14].first, "Yakınsama denetimi");
    // The larger of 0.9 and 1.004 decides. It is printed with three decimals, because "1,00"
    // beside "> 1" would contradict itself.
    EXPECT_EQ(k[15], Satir("Karar", "kullanım oranı 1,004 — SAĞLANMIYOR (> 1)"));
    // Exactly 1 still passes, and then two decimals are enough.
    y->yakinsama->koy("a1", 1.0);
    EXPECT_EQ(yorulma_kanit_satirlari(r).back(), Satir("Karar", "kullanım oranı 1,00 — sağlanıyor (≤ 1)"));
  }
}

// The cantilever with a fatigue assessment: the section stands between the pictures and the
// warnings, with the proof of the point outside the support and the usage map.
TEST(HesapRaporu, YorulmaBolumu) {
  // The copy reuses the solved cantilever; the fatigue settings are added to it afterwards and
  // evaluated separately.
  hesap::Sonuc r = konsol();
  auto ay = std::make_shared<yorulma::Ayar>();
  // Turns off the convergence check, which refines the mesh at the hot spot.
  ay->yakinsama = false;
  r.girdi.yorulma = ay;
  hesap::yorulma_hesapla(
      r, [](const std::string&) {}, true, false);
  // Has to stop the test here, because r.yorulma is dereferenced below.
  ASSERT_TRUE(r.yorulma);
  GeciciKlasor k("kmq_rapor_yorulma");
  const fs::path pdf = k.yol / "r.pdf";
  yaz(r, pdf, nullptr, false);
  const Okunan o = oku(pdf);
  const std::vector<std::string> b = o.basliklar();
  ASSERT_GE(b.size(), 2u);
  // The place is counted from the end, so the check holds whatever number of sections comes
  // before.
  EXPECT_EQ(b[b.size() - 2], std::to_string(b.size() - 1) + ". Yorulma (FKM yöntemine dayalı yaklaşık hesap)");
  EXPECT_EQ(b.back(), std::to_string(b.size()) + ". Uyarılar");
  const std::string duz = o.tek_satir();
  const yorulma::Nokta& n = *r.yorulma->en_buyuk_disi;
  for (const std::string& m :
       {std::string("Kanıt — mesnet dışındaki en elverişsiz nokta"), std::string("sonsuz (dayanım sınırı)"),
        std::string("Malzeme grubu"), std::string("Çelik"), "kullanım oranı " + metin::sayi(r.yorulma->karar(), 2),
        std::string("Yorulma kullanım oranı (1'in üstü")})
    EXPECT_NE(duz.find(m), std::string::npos) << m;
  EXPECT_NE(duz.find(metin::sayi(n.s1, 1) + " MPa"), std::string::npos);
}

// The bar pushed along its axis: the buckling table states the load factor and the critical load
// against Euler's clamped-free column, and the buckling grid follows.
TEST(HesapRaporu, BurkulmaBolumuEulerYukunuVerir) {
  const std::string d = fikstur("kutu_200x20x20.step");
  hesap::Girdi g{.dosya = d,
                 .malzeme = CELIK,
                 .sabitler = {sinir::Sabit({yuz_bul(d, 0, 0.0)})},
                 .yukler = {sinir::Kuvvet({yuz_bul(d, 0, 200.0)}, {-1000.0, 0.0, 0.0})}};
  g.kenar = 5.0;
  g.frekans_adedi = 0;
  g.burkulma_adedi = 1;
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  GeciciKlasor k("kmq_rapor_burkulma");
  const fs::path pdf = k.yol / "b.pdf";
  yaz(r, pdf, nullptr, false);
  pdfa_ve_qpdf(pdf);
  const Okunan o = oku(pdf);
  const std::vector<std::string> beklenen = {"1. Hesap",
                                             "2. Malzeme",
                                             "3. Geometri ve ağ",
                                             "4. Mesnetler ve yükler",
                                             "5. Sonuçlar",
                                             "6. Gerilme haritası",
                                             "7. Şekil değiştirmiş görünüş",
                                             "8. Burkulma (doğrusal)",
                                             "9. Uyarılar"};
  EXPECT_EQ(o.basliklar(), beklenen);
  EXPECT_EQ(o.deger("Hesap türü"), "Doğrusal elastik statik + doğrusal burkulma");
  // pi² E I / (4 L²) over the applied 1000 N.
  const double I = 20.0 * 20 * 20 * 20 / 12, L = 200;
  // About 172,700 N, that is a load factor near 172.7 for the applied 1000 N.
  const double euler = std::numbers::pi * std::numbers::pi * 210000 * I / (4 * L * L);
  const auto satir = sayilar(o.deger("1. kip"));
  // The row holds the load factor and then the critical load in newtons.
  ASSERT_EQ(satir.size(), 2u);
  EXPECT_NEAR(satir[0], euler / 1000.0, 0.05 * euler / 1000.0);
  // Critical load = unrounded factor x 1000 N, to the newton; the factor is printed to 0,005.
  EXPECT_NEAR(satir[1], satir[0] * 1000.0, 0.005 * 1000.0 + 0.5);
  EXPECT_NE(o.tek_satir().find("kritik yük ≈ "), std::string::npos);
  EXPECT_NE(o.tek_satir().find("1. kip — yük katsayısı " + metin::sayi((*r.burkulma)[0], 2)), std::string::npos);
  EXPECT_NE(o.tek_satir().find("Yöntem: (K + λ K_G) φ = 0"), std::string::npos);
}

// A report that cannot be written ends in a Turkish sentence naming the path; an earlier
// report stays as it was, no temporary file is left and no summary is written.
TEST(HesapRaporu, YazilamayanRaporEskisiniKorur) {
  const hesap::Sonuc& r = konsol();
  GeciciKlasor k("kmq_rapor_hata");
  // Set before the first call, so that each later check can show whether yaz() gave the caller's
  // default locale back, after failures as well as after success.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  const std::string eski = "%PDF-1.4 eski rapor";
  // Returns the message of the exception, or a fixed text if nothing was thrown, so a missing
  // error fails the searches for the path.
  auto hata = [&](const hesap::Sonuc& s, const fs::path& pdf) -> std::string {
    try {
      yaz(s, pdf);
    } catch (const std::exception& h) {
      return h.what();
    }
    return "(hata yok)";
  };

  // Missing folder.
  const fs::path yok = k.yol / "olmayan" / "r_hesap_raporu.pdf";
  const std::string m1 = hata(r, yok);
  EXPECT_NE(m1.find(yok.string()), std::string::npos) << m1;
  EXPECT_NE(m1.find("PDF dosyası"), std::string::npos) << m1;
  // The missing folder must not be created along the way.
  EXPECT_FALSE(fs::exists(k.yol / "olmayan"));

  // Read-only folder with an earlier report.
  const fs::path klasor = k.yol / "salt";
  fs::create_directories(klasor);
  const fs::path pdf = klasor / "r_hesap_raporu.pdf";
  // The temporary stream is closed at the end of this statement, so the old file is complete
  // before the folder is locked.
  std::ofstream(pdf, std::ios::binary) << eski;
  {
    SaltOkunur ro(klasor);
    if (!ro.etkin()) GTEST_SKIP() << "klasör yazmaya kapatılamadı";
    const std::string m2 = hata(r, pdf);
    EXPECT_NE(m2.find(pdf.string()), std::string::npos) << m2;
  }
  EXPECT_EQ(dosya_oku(pdf), eski);
  // Exactly one entry, the old report: a leftover temporary file or a summary would raise the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(klasor), fs::directory_iterator()), 1);

  // A report body that fails half-way (a face the solid does not have).
  hesap::Sonuc bozuk = konsol();
  // The box has six faces, so the row for support face 99 cannot be made and the error comes while
  // the report is being put together, in a folder that is writable again.
  bozuk.girdi.sabitler = {sinir::Sabit({99})};
  const std::string m3 = hata(bozuk, pdf);
  EXPECT_EQ(m3, "Yüz 99 yok (katıda 6 yüz var).");
  EXPECT_EQ(dosya_oku(pdf), eski);
  EXPECT_EQ(std::distance(fs::directory_iterator(klasor), fs::directory_iterator()), 1);
  EXPECT_EQ(QLocale().language(), QLocale::Turkish);

  // The summary cannot be written (a folder stands at its path): its error reaches the caller,
  // the complete report stays.
  const fs::path tam = k.yol / "o_hesap_raporu.pdf";
  // The inner folder makes the obstacle a directory with content, so a file can neither be opened
  // at that path nor moved over it.
  fs::create_directories(k.yol / "o_sonuc.json" / "engel");
  EXPECT_THROW(yaz(r, tam), std::runtime_error);
  // The PDF must be finished and in place before the summary is attempted; otherwise this check
  // would find no complete file.
  EXPECT_EQ(calistir("qpdf --check " + tirnak(tam)).second, 0);
  EXPECT_EQ(QLocale().language(), QLocale::Turkish);

  // Success under a Turkish default locale gives it back.
  EXPECT_GE(yaz(r, pdf, nullptr, false), 1);
  EXPECT_EQ(QLocale().language(), QLocale::Turkish);
  // The default locale belongs to the whole process, so it is set back for the tests that run
  // after this one.
  QLocale::setDefault(QLocale::c());
}

TEST(RaporMetinleri, BagSatirlari) {
  // An empty record without names for the solids, so the rows call them by number.
  const montaj::Bilgi b;
  montaj::BagOzeti ic{.kole = 3,
                      .ana = 1,
                      .kole_yuzler = {7, 8},
                      .ana_yuzler = {},
                      .ic_ice = true,
                      .alan_cad_mm2 = 100.0,
                      .hacim_mm3 = 152.4,
                      .k_N_mm3 = 1.0,
                      .nokta = 10,
                      .bagli_nokta = 10,
                      .bagli_alan_mm2 = 96.0,
                      .dikey_max_mm = std::nullopt};
  // For a nested pair the faces of the inner solid and the shared volume are stated; the CAD
  // contact area of 100 is left out.
  EXPECT_EQ(
      baglanti_satiri(b, ic),
      (Satir{"Katı 3 – katı 1", "iç içe: katı 3 yüz 7, 8 katı 1 içinde (ortak hacim 152,4 mm³); bağlı alan 96,0 mm²"}));
  montaj::BagOzeti degen{.kole = 2,
                         .ana = 1,
                         .kole_yuzler = {4},
                         .ana_yuzler = {9, 12},
                         .ic_ice = false,
                         .alan_cad_mm2 = 314.2,
                         .hacim_mm3 = 0.0,
                         .k_N_mm3 = 1.0,
                         .nokta = 10,
                         .bagli_nokta = 9,
                         .bagli_alan_mm2 = 310.5,
                         .dikey_max_mm = 0.0};
  // For touching solids the faces of both sides are listed, and the bonded area stands beside the
  // CAD area for comparison. The 9 bonded points out of 10 do not show in the text.
  EXPECT_EQ(baglanti_satiri(b, degen),
            (Satir{"Katı 2 – katı 1",
                   "değen: katı 2 yüz 4 ↔ katı 1 yüz 9, 12; bağlı alan 310,5 mm² (CAD'de değen ≈ 314,2 mm²)"}));
}

// Plate 20 x 20 x 3 with a pin 4 x 4 x 20 through it (nested), held on the plate's side.
TEST(HesapRaporu, MontajRaporuBagBolumu) {
  hesap::Girdi g{.dosya = fikstur("montaj_ic_ice.step"),
                 .malzeme = CELIK,
                 .sabitler = {sinir::Sabit({1})},
                 .yukler = {sinir::Kuvvet({11}, {0.0, 0.0, -100.0})}};
  // Solid number 0 takes the whole assembly, and the subtitle then reads "montaj, 2 katı" instead
  // of one solid's number.
  g.kati_no = 0;
  g.kenar = 1.5;
  g.frekans_adedi = 0;
  const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
  GeciciKlasor k("kmq_rapor_montaj");
  const fs::path pdf = k.yol / "pim_hesap_raporu.pdf";
  yaz(r, pdf);
  const Okunan o = oku(pdf);
  const std::vector<std::string> beklenen = {
      "1. Hesap",          "2. Malzeme",  "3. Geometri ve ağ",   "4. Mesnetler ve yükler",
      "5. Katıların bağı", "6. Sonuçlar", "7. Gerilme haritası", "8. Şekil değiştirmiş görünüş",
      "9. Uyarılar"};
  // The section about the bond stands between the loads and the results, so the later numbers are
  // one higher than for a single part.
  EXPECT_EQ(o.basliklar(), beklenen);
  EXPECT_NE(o.duz.find("montaj_ic_ice.step · montaj, 2 katı · "), std::string::npos);
  // One material for both solids: the detailed table ends with the row "Katılar" / "hepsi".
  EXPECT_TRUE(std::any_of(o.yerlesim.begin(), o.yerlesim.end(), [](const std::string& l) {
    // Matches the whole line, because a search for the prefix "Katılar" could also meet
    // "Katıların".
    return std::regex_match(l, std::regex(R"(\s*Katılar\s+hepsi\s*)"));
  }));
  EXPECT_EQ(o.deger("Bağlı katı kümeleri"), "katı 1, 2");
  // The shared volume is the part of the pin inside the plate, 4 x 4 x 3 = 48 mm³. The bonded area
  // behind it is left open; the message prints the whole row.
  EXPECT_TRUE(o.deger("Katı 1 – katı 2").starts_with("iç içe: katı 1 yüz 5, 6 katı 2 içinde (ortak hacim 48,0 mm³)"))
      << o.deger("Katı 1 – katı 2");
  EXPECT_NE(o.tek_satir().find("YAPIŞIK bağlı kabul edildi"), std::string::npos);
  // With several solids the safety factor is the smallest one of them, and the row has to say so.
  EXPECT_TRUE(o.deger("Akmaya karşı emniyet Re / σ").ends_with("(katı başına en küçüğü)"));
  EXPECT_TRUE(o.deger("Mesnet 1").ends_with("katı 1 yüz 1")) << o.deger("Mesnet 1");
  EXPECT_TRUE(o.deger("Katı 2 (" + CELIK + ")").starts_with("σ ")) << o.deger("Katı 2 (" + CELIK + ")");
}
