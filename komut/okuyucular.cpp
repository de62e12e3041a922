// Option-value readers of the command line.
#include "komut/okuyucular.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>

#include "kmq/montaj/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "komut/konsol.h"

namespace orvik_merivo {

// A text with n separators gives n + 1 pieces, empty ones included: "1,,2" gives "1", "" and "2".
// At least one piece comes back, so callers may use p[0] and p.back() without a size test. The
// pieces are copies, which lets callers pass a temporary string such as the result of degistir.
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

namespace {

using kmq::metin::repr;

std::string degistir(std::string_view s, char eski, char yeni) {
  std::string t(s);
  std::replace(t.begin(), t.end(), eski, yeni);
  return t;
}

bool bos_mu(std::string_view s) { return kmq::metin::strip(s).empty(); }

// An empty list passes, and the optional overloads below pass an absent value, so a part the user
// left out is not reported as non-finite.
bool hepsi_sonlu(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}
bool hepsi_sonlu(const std::optional<std::vector<double>>& v) { return !v || hepsi_sonlu(*v); }
bool sonlu(const std::optional<double>& x) { return !x || std::isfinite(*x); }

}  // namespace

// Failures become DegerHatasi, which the readers catch and replace with a message about the whole
// option. Finiteness is not tested here: yuk_metni and the motion readers test it after the parse,
// with a message of their own.
double ondalik(std::string_view s) {
  try {
    // One grammar with the whole numbers: "1_0" is a slip, not 10.
    if (s.find('_') != std::string_view::npos) throw std::invalid_argument("");
    return kmq::metin::sayiya(s);
  } catch (const std::invalid_argument&) {
    throw DegerHatasi("could not convert string to float: " + repr(s));
  }
}

int64_t tam_sayi(std::string_view s) {
  const std::string k = kmq::metin::strip(s);
  std::string_view v(k);
  bool eksi = false;
  // The sign is taken off by hand because std::from_chars does not accept a leading plus. Only one
  // sign is removed, so "+-5" fails the digit test below, and a lone "-" fails as empty.
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    eksi = v[0] == '-';
    v.remove_prefix(1);
  }
  const auto hata = [&] { return DegerHatasi("invalid literal for int() with base 10: " + repr(s)); };
  if (v.empty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) throw hata();
  int64_t n = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // A magnitude above 9223372036854775807 sets ec and is refused like any malformed text. As only
  // the magnitude is parsed, n is zero or more and negating it cannot overflow; the lowest int64_t
  // value is therefore refused as well.
  if (ec != std::errc() || p != v.data() + v.size()) throw hata();
  return eksi ? -n : n;
}

// "2.5" gives solid 2, face 5, while "5" gives face 5 with no solid. "1.2.3" has three pieces and
// is refused, and "2." fails because its second piece is empty. Whether the numbers exist in the
// model is not checked here.
YuzSimgesi yuz_simgesi(std::string_view x) {
  if (x.find('.') != std::string_view::npos) {
    const auto p = bol(x, '.');
    if (p.size() != 2) throw DegerHatasi("yüz simgesi değil: " + repr(x));
    return YuzSimgesi{.yuz = tam_sayi(p[1]), .kati = tam_sayi(p[0])};
  }
  return YuzSimgesi{.yuz = tam_sayi(x)};
}

// The argument itself is returned, not a copy, so the list passed in must outlive the result.
const YuzSimgeleri& tek_yuzler(const YuzSimgeleri& yz) {
  for (const YuzSimgesi& s : yz)
    if (s.cift())
      throw kmq::SinirHatasi(
          "katı.yüz biçimi yalnız montaj hesabında (--montaj) kullanılır; tek katıda yüz "
          "numarasını verin (--kati ile katı seçilir).");
  return yz;
}

std::vector<double> sayi_dizisi(std::string_view metin, std::optional<int> adet) {
  std::vector<double> v;
  for (const std::string& p : bol(metin, ',')) v.push_back(ondalik(p));
  // A missing adet and an adet of 0 both accept a list of any length. With adet 3, "1,2" is
  // refused. The error carries only the text, as bicimli puts the option's own message in its
  // place.
  if (adet && *adet != 0 && static_cast<int>(v.size()) != *adet) throw DegerHatasi(std::string(metin));
  return v;
}

// One bad piece refuses the whole list. An empty text is refused too, since bol turns it into one
// empty piece that is not a number.
YuzSimgeleri yuz_simgeleri(std::string_view metin) {
  YuzSimgeleri v;
  try {
    for (const std::string& p : bol(metin, ',')) v.push_back(yuz_simgesi(p));
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("yüz numaraları virgülle (montajda katı.yüz): " + repr(metin));
  }
  return v;
}

// Semicolons count as commas and blank pieces are skipped, so "2;3," gives 2 and 3, and an empty
// text gives an empty list. Order and duplicates are kept.
std::vector<int64_t> kume_listesi(std::string_view metin) {
  std::vector<int64_t> v;
  try {
    for (const std::string& p : bol(degistir(metin, ';', ','), ','))
      if (!bos_mu(p)) v.push_back(tam_sayi(p));
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("katı numaraları virgülle (ör. 2,3): " + repr(metin));
  }
  return v;
}

std::pair<int64_t, std::string> kati_malzeme_cifti(std::string_view metin) {
  // Only the first colon splits, so a material name may itself contain colons: "2: A:B" gives 2
  // and "A:B".
  const size_t k = metin.find(':');
  try {
    if (k == std::string_view::npos) throw DegerHatasi("");
    return {tam_sayi(metin.substr(0, k)), kmq::metin::strip(metin.substr(k + 1))};
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("biçim 'katı:malzeme' olmalı: " + repr(metin));
  }
}

// With adet 3, "3,4:0,0,-500" gives faces 3 and 4 and the values 0, 0, -500. The checks run in the
// order form, count, finiteness, size and then faces, and the first failure decides the message.
YukMetni yuk_metni(std::string_view metin, int adet) {
  const auto p = bol(metin, ':');
  std::vector<double> degerler;
  try {
    if (p.size() != 2) throw DegerHatasi("");
    for (const std::string& d : bol(p[1], ',')) degerler.push_back(ondalik(d));
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("biçim 'yüz[,yüz]:değer' olmalı: " + repr(metin));
  }
  if (static_cast<int>(degerler.size()) != adet)
    throw ArgumanHatasi(std::to_string(adet) + " değer gerekli: " + repr(metin));
  // This has to come before the size limit: a NaN compares false with the limit and would pass it.
  // A value exactly at the limit is accepted.
  if (!hepsi_sonlu(degerler)) throw ArgumanHatasi("yük değerleri sonlu sayı olmalı: " + repr(metin));
  for (double d : degerler)
    if (std::fabs(d) > EN_BUYUK_YUK)
      throw ArgumanHatasi("yük değerleri en çok " + kmq::metin::bin_ayrac(EN_BUYUK_YUK) +
                          " (N ya da MPa) olabilir: " + repr(metin));
  // The faces are read outside the try block, so yuz_simgeleri reports a bad face list in its own
  // words.
  return YukMetni{yuz_simgeleri(p[0]), std::move(degerler)};
}

YorulmaCifti yorulma_cifti(std::string_view s) {
  // A decimal comma is accepted because this option has no lists: "0,1:2000000" gives R 0.1 and N
  // 2000000. The error below still quotes the text as typed.
  const auto p = bol(degistir(s, ',', '.'), ':');
  try {
    YorulmaCifti c{.R = ondalik(p[0])};
    if (p.size() > 1) {
      const std::string n = kmq::metin::kucuk(kmq::metin::strip(p[1]));
      // A blank N or "sonsuz" in any case the lowering covers leaves N at the record's default,
      // just as a missing N does.
      if (!n.empty() && n != "sonsuz") c.N = ondalik(p[1]);
    }
    return c;
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("yorulma R[:N] biçiminde olmalı (ör. -1 ya da 0:2000000): " + std::string(s));
  }
}

Kollektif kollektif_girdisi(std::string_view s) {
  Kollektif v;
  try {
    // Here the comma separates blocks, so decimals need a point: "0,6:100" splits into "0" and
    // "6:100", and "0" is refused for having no colon. "1:1000;0.6:100000" gives two blocks, kept
    // in the order typed.
    for (const std::string& blok : bol(degistir(s, ';', ','), ',')) {
      if (bos_mu(blok)) continue;
      const auto p = bol(blok, ':');
      if (p.size() != 2) throw DegerHatasi("");
      v.emplace_back(ondalik(p[0]), ondalik(p[1]));
    }
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("yük kollektifi oran:çevrim,oran:çevrim… biçiminde olmalı (ör. 1:1000,0.6:100000): " +
                        std::string(s));
  }
  // Blank blocks are skipped without an error, so a text made only of separators or spaces gets as
  // far as this test.
  if (v.empty()) throw ArgumanHatasi("yük kollektifinde en az bir blok olmalı");
  return v;
}

DikisMetni dikis_metni(std::string_view s) {
  // Commas become points throughout the text, so "1:2:7,5" has t 7.5. The same replacement turns a
  // face written "1,2" into solid 1, face 2.
  const auto p = bol(degistir(s, ',', '.'), ':');
  try {
    if (p.size() < 2 || p.size() > 4) throw DegerHatasi("");
    DikisMetni d{.dikis_yuz = yuz_simgesi(p[0]), .levha_yuz = yuz_simgesi(p[1])};
    // A blank t keeps its place so that FAT can follow: "1:2::90" sets FAT to 90 and leaves t at
    // its default. A t of zero or less is treated as not given.
    if (p.size() > 2 && !bos_mu(p[2])) {
      const double t = ondalik(p[2]);
      if (t > 0.0) d.t = t;
    }
    if (p.size() > 3 && !bos_mu(p[3])) d.FAT = ondalik(p[3]);
    return d;
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi("dikiş dikiş_yüzü:levha_yüzü[:t][:FAT] biçiminde olmalı (ör. 1:2 ya da 1:2:10:90): " +
                        std::string(s));
  }
}

namespace {

// Runs a motion reader's steps; any malformed piece refuses the whole value with its message.
template <class F>
auto bicimli(std::string_view s, const char* mesaj, F&& f) {
  // The message inside the caught DegerHatasi is dropped, which is why the steps can throw it with
  // an empty text. The callers test finiteness after this returns, so that those errors keep their
  // separate message.
  try {
    return f();
  } catch (const DegerHatasi&) {
    throw ArgumanHatasi(mesaj + repr(s));
  }
}

std::pair<std::string, std::string> ilkte_bol(std::string_view s, char ayrac) {
  const size_t k = s.find(ayrac);
  if (k == std::string_view::npos) throw DegerHatasi("");
  return {std::string(s.substr(0, k)), std::string(s.substr(k + 1))};
}

// "2-3" gives 2 and 3. A minus sign is a separator here, so "-1-2" splits into three pieces and is
// refused.
std::pair<int64_t, int64_t> tire_cifti(std::string_view s) {
  const auto p = bol(s, '-');
  if (p.size() != 2) throw DegerHatasi("");
  return {tam_sayi(p[0]), tam_sayi(p[1])};
}

}  // namespace

// For "tür:1-2:1.3,2.4/0,0,1" the type comes off first, then the axis 0,0,1, and "1-2:1.3,2.4"
// remains. Its faces become the pairs (1, 3) and (2, 4), and ki and kj become 1 and 2. Parts that
// are not given stay unset.
MafsalMetni mafsal_metni(std::string_view s) {
  MafsalMetni r = bicimli(s,
                          "mafsal 'tür:katı-katı:katı.yüz[,katı.yüz][/ex,ey,ez]' ya da "
                          "'tür:katı-katı@x,y,z[/ex,ey,ez]' biçiminde olmalı: ",
                          [&] {
                            MafsalMetni m;
                            auto [tur, kalan] = ilkte_bol(s, ':');
                            m.tur = kmq::metin::strip(tur);
                            const size_t bolu = kalan.rfind('/');
                            if (bolu != std::string::npos) {
                              // The axis is read from a view into kalan, so this must happen
                              // before the next line shortens kalan. Cutting it off here also
                              // keeps it out of the last face or coordinate.
                              m.eksen = sayi_dizisi(std::string_view(kalan).substr(bolu + 1), 3);
                              kalan = kalan.substr(0, bolu);
                            }
                            std::string cift;
                            // An "@" selects the point form, which leaves the faces unset; without
                            // it the faces are required and the point stays unset. Both branches
                            // leave the solid pair in cift.
                            if (kalan.find('@') != std::string::npos) {
                              auto [c, nokta] = ilkte_bol(kalan, '@');
                              m.nokta = sayi_dizisi(nokta, 3);
                              cift = c;
                            } else {
                              auto [c, yuzler] = ilkte_bol(kalan, ':');
                              std::vector<std::pair<int64_t, int64_t>> v;
                              for (const std::string& p : bol(yuzler, ',')) {
                                const YuzSimgesi y = yuz_simgesi(p);
                                // A plain face number is refused, because the stored pair needs
                                // the solid it belongs to.
                                if (!y.cift()) throw DegerHatasi("");
                                v.emplace_back(*y.kati, y.yuz);
                              }
                              m.yuzler = std::move(v);
                              cift = c;
                            }
                            std::tie(m.ki, m.kj) = tire_cifti(cift);
                            return m;
                          });
  if (!hepsi_sonlu(r.nokta) || !hepsi_sonlu(r.eksen))
    throw ArgumanHatasi("mafsal noktası ve ekseni sonlu sayı olmalı: " + repr(s));
  return r;
}

MotorMetni motor_metni(std::string_view s) {
  MotorMetni r = bicimli(s, "motor 'mafsal:yasa:değer[:süre[:hızlanma payı]]' biçiminde olmalı: ", [&] {
    MotorMetni m;
    auto p = bol(s, ':');
    const std::string son = kmq::metin::katla(kmq::metin::strip(p.back()));
    // The word is compared after folding, and the spelling with ğ is folded the same way, so
    // either form is recognised.
    if (son == "dogrusal" || son == kmq::metin::katla("doğrusal")) {
      m.dogrusal = true;
      // The word is removed before the count and the positional reads. "2:yasa:5:dogrusal" thus
      // leaves three pieces with no duration, while "2:yasa:dogrusal" leaves two and is refused.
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
  if (!std::isfinite(r.deger) || (r.sure && !std::isfinite(*r.sure)) || !std::isfinite(r.ivme_payi))
    throw ArgumanHatasi("motor değeri, süresi ve hızlanma payı sonlu sayı olmalı: " + repr(s));
  return r;
}

// "disli:1-2@3:0.5" gives joints 1 and 2, carrier 3 and ratio 0.5. The type is only stripped and
// then compared exactly, so "Disli" with a carrier or a fourth piece is refused.
BagMetni bag_metni(std::string_view s) {
  BagMetni r = bicimli(s,
                       "bağ 'tür:mafsal-mafsal:oran' (dişli / kremayerde sonuna ':basınç açısı°' "
                       "eklenebilir; gezegen dişlide 'disli:a-b@taşıyıcı:oran') ya da "
                       "'kam:a-b:strok,çıkış,bekleme,dönüş' biçiminde olmalı: ",
                       [&] {
                         const auto p = bol(s, ':');
                         if (p.size() < 3) throw DegerHatasi("");
                         BagMetni b;
                         b.tur = kmq::metin::strip(p[0]);
                         const size_t et = p[1].find('@');
                         const std::string tasiyici = et == std::string::npos ? "" : p[1].substr(et + 1);
                         // Without an "@", et is npos and substr takes the whole piece. The
                         // carrier must be cut off first, since tire_cifti accepts nothing but two
                         // whole numbers.
                         std::tie(b.mafsal_a, b.mafsal_b) = tire_cifti(p[1].substr(0, et));
                         if (!tasiyici.empty()) {
                           if (b.tur != "disli") throw DegerHatasi("");
                           b.tasiyici = tam_sayi(tasiyici);
                         }
                         // The order of the cases matters: a three-piece "kam" takes four numbers
                         // and must be caught before the last case, which would read a single
                         // ratio. A four-piece "kam" matches neither of the first two cases and is
                         // refused for its count.
                         if (b.tur == "kam" && p.size() == 3) {
                           b.kam = sayi_dizisi(p[2], 4);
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
  if (!hepsi_sonlu(r.kam) || !sonlu(r.oran) || !sonlu(r.basinc))
    throw ArgumanHatasi("bağın oranı, açısı ve kam değerleri sonlu sayı olmalı: " + repr(s));
  return r;
}

YayMetni yay_metni(std::string_view s) {
  YayMetni r = bicimli(s, "yay 'katı@x,y,z-katı@x,y,z:k[:c[:L0]]' biçiminde olmalı: ", [&] {
    const auto p = bol(s, ':');
    // The hyphen both joins the ends and marks negative coordinates, so splitting on it would not
    // work. In "1@0,0,-5-2@0,0,10" the hyphen that counts is the one followed by digits and "@",
    // which gives the points 0,0,-5 and 0,0,10. Being static, the pattern is built once.
    static const std::regex UCLAR("([0-9]+)@([^@]*)-([0-9]+)@([^@]*)");
    std::smatch m;
    // The match results point into this string, so it needs a name and must live until the last
    // m[...] is read.
    const std::string uclar = kmq::metin::strip(p[0]);
    if (!std::regex_match(uclar, m, UCLAR) || p.size() < 2) throw DegerHatasi("");
    YayMetni y;
    y.kati_i = tam_sayi(m[1].str());
    y.nokta_i = sayi_dizisi(m[2].str(), 3);
    y.kati_j = tam_sayi(m[3].str());
    y.nokta_j = sayi_dizisi(m[4].str(), 3);
    y.k = ondalik(p[1]);
    if (p.size() > 2) y.c = ondalik(p[2]);
    if (p.size() > 3) y.L0 = ondalik(p[3]);
    return y;
  });
  if (!hepsi_sonlu(r.nokta_i) || !hepsi_sonlu(r.nokta_j) || !std::isfinite(r.k) || !std::isfinite(r.c) || !sonlu(r.L0))
    throw ArgumanHatasi("yayın noktaları, katılığı, sönümü ve boyu sonlu sayı olmalı: " + repr(s));
  return r;
}

// "2:0,0,-100@10,0,0" gives solid 2, vector 0,0,-100 and point 10,0,0. The adet applies to the
// vector alone, and 0 lifts its length check; a point, when given, has three coordinates.
DisMetni dis_metni(std::string_view s, int adet) {
  DisMetni r = bicimli(s, "biçim 'katı:x,y,z[@x,y,z]' olmalı: ", [&] {
    DisMetni d;
    auto [kati, vektor] = ilkte_bol(s, ':');
    d.kati = tam_sayi(kati);
    if (vektor.find('@') != std::string::npos) {
      auto [v, nokta] = ilkte_bol(vektor, '@');
      d.nokta = sayi_dizisi(nokta, 3);
      // The point is cut off before the vector is read, so that the vector's count covers only its
      // own numbers.
      vektor = v;
    }
    d.vektor = sayi_dizisi(vektor, adet);
    return d;
  });
  if (!hepsi_sonlu(r.vektor) || !hepsi_sonlu(r.nokta)) throw ArgumanHatasi("değerler sonlu sayı olmalı: " + repr(s));
  return r;
}

SurtunmeMetni surtunme_metni(std::string_view s) {
  SurtunmeMetni r = bicimli(s, "biçim 'mafsal:değer[:yarıçap[:durgun μ]]' olmalı: ", [&] {
    const auto p = bol(s, ':');
    if (p.size() < 2 || p.size() > 4) throw DegerHatasi("");
    SurtunmeMetni f;
    f.mafsal = tam_sayi(p[0]);
    f.deger = ondalik(p[1]);
    // An empty radius is skipped rather than refused, so the fourth value can be given alone:
    // "1:0.2::0.3" sets deger to 0.2 and durgun to 0.3 and leaves yaricap unset.
    if (p.size() > 2 && !p[2].empty()) f.yaricap = ondalik(p[2]);
    if (p.size() > 3 && !p[3].empty()) f.durgun = ondalik(p[3]);
    return f;
  });
  if (!std::isfinite(r.deger) || !sonlu(r.yaricap) || !sonlu(r.durgun))
    throw ArgumanHatasi("değerler sonlu sayı olmalı: " + repr(s));
  return r;
}

// The result has one number per entry, in the same order and with duplicates kept. The solid is
// tested before it is dereferenced, and the first plain number ends the run: for face 7 the
// message suggests "1.7", where solid 1 is only an example.
std::vector<int64_t> genel_yuzler(const std::vector<kmq::ag::Kati>& katilar, const YuzSimgeleri& yz) {
  std::vector<int64_t> genel;
  for (const YuzSimgesi& s : yz) {
    if (!s.cift()) {
      const std::string n = std::to_string(s.yuz);
      throw kmq::MontajHatasi("Montajda yüzü katı.yüz biçiminde verin (ör. 1." + n + " = katı 1'in " + n + ". yüzü).");
    }
    genel.push_back(kmq::montaj::genel_yuz(katilar, *s.kati, s.yuz));
  }
  return genel;
}

}  // namespace orvik_merivo
