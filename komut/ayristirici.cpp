// The argument-parsing engine.
#include "komut/ayristirici.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <set>

#include "kmq/temel/metin.h"
#include "komut/konsol.h"

namespace orvik_merivo {

namespace {

using kmq::metin::repr;

// Turns an argument list into a sub-command's record, and renders the usage and help texts from
// the same declarations. ayir finds the sub-command and hands the rest of the list to that
// grammar's alt_ayir, which refuses ambiguous names in one pass and reads values in a second. Both
// classify arguments through secenek_mi and eslesenler, so abbreviation, negative numbers and "="
// follow one set of rules. Unrecognized arguments gather in a list shared by both levels and are
// reported after the sub-command's own errors. Errors and help requests leave by throwing Cikis,
// so no partly filled record reaches a caller.
constexpr size_t SATIR_ENI = 78;  // width of usage and help lines

void yaz(FILE* akis, const std::string& metin) { std::fwrite(metin.data(), 1, metin.size(), akis); }
// Wraps words to lines of at most `en` code points.
std::vector<std::string> sar(const std::string& metin, size_t en) {
  // Runs of spaces collapse because empty words are skipped. A word longer than en gets a line to
  // itself and is not split, and a text without words gives an empty list, which yardim uses to
  // recognise an entry without help.
  std::vector<std::string> satirlar;
  std::string satir;
  for (const std::string& kelime : bol(metin, ' ')) {
    if (kelime.empty()) continue;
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

std::string Bildirim::hedef() const {
  if (konumlu()) return ad;
  // Exactly two characters are dropped, so an option has to be declared with a two-dash name.
  std::string h = ad.substr(2);
  std::replace(h.begin(), h.end(), '-', '_');
  return h;
}
std::string Bildirim::gosterim() const {
  // The first that applies wins: the explicit placeholder, the choices as "{a,b}", a positional's
  // own name, then the option's field name in capitals, so "--kati-malzeme" shows KATI_MALZEME.
  if (!yer_tutucu.empty()) return yer_tutucu;
  if (!secenekler.empty()) {
    std::string s = "{";
    for (size_t i = 0; i < secenekler.size(); ++i) s += (i ? "," : "") + secenekler[i];
    return s + "}";
  }
  if (konumlu()) return ad;
  std::string h = hedef();
  // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
  // of UTF-8 letters can be where char is signed.
  for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return h;
}

const Ayristirici* Ayristirici::alt(const std::string& ad) const {
  // The returned pointer is owned by alt_ and lives as long as this grammar. An unknown name gives
  // null, which ayir turns into the invalid-choice error.
  for (const auto& a : alt_)
    if (a.ad == ad) return a.ayristirici.get();
  return nullptr;
}

std::string Ayristirici::kullanim() const {
  // Options come first, then positionals, then the sub-commands, whatever order they were declared
  // in. Square brackets around a whole part mean it may be left out, while those around a
  // placeholder alone mean only the value may be.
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
    // satir holds the line without its indent, so the indent is added here. With an indent of 20
    // and 50 characters in satir, a 7-character part ends at 78 and stays, while one of 8 starts a
    // new line.
    if (!satir.empty() && girinti + kmq::metin::uzunluk(satir) + 1 + kmq::metin::uzunluk(p) > SATIR_ENI) {
      metin += satir + "\n" + std::string(girinti, ' ');
      satir.clear();
    }
    satir += (satir.empty() ? "" : " ") + p;
  }
  return metin + satir + "\n";
}

std::string Ayristirici::yardim() const {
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
  // Positionals and options are measured together so that both sections share one help column. The
  // 2 is the indent that bolum puts before each entry.
  for (const auto* liste : {&konumlular, &secenekler})
    for (const auto& [c, y] : *liste) en_uzun = std::max(en_uzun, kmq::metin::uzunluk(c) + 2);
  // With "-h, --help" as the longest entry (10 characters) the column is 10 + 2 + 2 = 14. The cap
  // of 24 leaves at least 54 characters for the help text, so the subtraction below cannot wrap
  // around.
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
      // At the cap, an entry of 20 characters still shares its line with the help text (22 + 2 =
      // 24). One of 21 stands alone and its whole help text starts on the next line, which is why
      // i then stays 0.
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

void Ayristirici::hata(const std::string& mesaj) const {
  // Flushing standard output first keeps earlier results ahead of the error text when both streams
  // go to the same terminal or file.
  std::fflush(stdout);
  yaz(stderr, kullanim());
  yaz(stderr, prog_ + ": error: " + mesaj + "\n");
  std::fflush(stderr);
  throw Cikis(2);
}
void Ayristirici::yardim_ver() const {
  yaz(stdout, yardim());
  std::fflush(stdout);
  throw Cikis(0);
}

// The top level: options before the sub-command, the sub-command, then its own grammar.
Ayrisim Ayristirici::ayir(const std::vector<std::string>& arg) const {
  std::vector<std::string> fazla;
  for (size_t i = 0; i < arg.size(); ++i) {
    const std::string& a = arg[i];
    if (secenek_mi(a)) {
      if (yardim_mi(a)) yardim_ver();
      // The top level knows no option but help. Others are only noted here, and are reported once
      // the sub-command's arguments have been parsed.
      fazla.push_back(a);
      continue;
    }
    // A "--" followed by something is skipped and the next argument is the command. The increment
    // of i also moves the start of the sub-command's slice. A final "--" is itself looked up and
    // refused as an invalid choice.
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
    if (!fazla.empty()) {
      std::string metin;
      for (const auto& f : fazla) metin += (metin.empty() ? "" : " ") + f;
      hata("unrecognized arguments: " + metin);
    }
    return sonuc;
  }
  hata("the following arguments are required: komut");
}

std::string Ayristirici::komut_kumesi() const {
  std::string s = "{";
  for (size_t i = 0; i < alt_.size(); ++i) s += (i ? "," : "") + alt_[i].ad;
  return s + "}";
}

std::vector<std::string> Ayristirici::secenek_adlari() const {
  // The help names are not declarations, so callers must deal with them before looking a name up
  // in bildirimler_.
  std::vector<std::string> v{"-h", "--help"};
  for (const Bildirim& b : bildirimler_)
    if (!b.konumlu()) v.push_back(b.ad);
  return v;
}

// The options whose name begins with the text (before any "="); an exact name wins.
std::vector<std::string> Ayristirici::eslesenler(const std::string& a) const {
  const std::string ad = a.substr(0, a.find('='));
  const auto adlar = secenek_adlari();
  // An exact name returns at once, so an option whose name begins another's can still be given
  // without being ambiguous.
  if (std::find(adlar.begin(), adlar.end(), a) != adlar.end()) return {a};
  if (a.find('=') != std::string::npos && std::find(adlar.begin(), adlar.end(), ad) != adlar.end()) return {ad};
  std::vector<std::string> v;
  // Two-dash names may be shortened: "--ka=3" is compared as "--ka" and returns every name
  // starting so. A one-dash argument matches only a two-character name, so "-hx" matches "-h".
  if (a.rfind("--", 0) == 0) {
    for (const auto& n : adlar)
      if (n.rfind(ad, 0) == 0) v.push_back(n);
  } else if (a.size() > 1) {
    for (const auto& n : adlar)
      if (n == a.substr(0, 2)) v.push_back(n);
  }
  return v;
}

bool Ayristirici::negatif_sayi(const std::string& s) {
  // -5, -1.5, -.5
  if (s.size() < 2 || s[0] != '-') return false;
  size_t i = 1, rakam_once = 0, rakam_sonra = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++rakam_once;
  // For "-5" the digits reach the end and one is enough. After a point at least one digit must
  // follow, so "-.5" is a number while "-5." and "-1e3" are not.
  if (i == s.size()) return rakam_once > 0;
  if (s[i] != '.') return false;
  ++i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++rakam_sonra;
  return i == s.size() && rakam_sonra > 0;
}

// An argument taken as an option (known or not) rather than a value.
bool Ayristirici::secenek_mi(const std::string& a) const {
  if (a.size() < 2 || a[0] != '-' || a == "--") return false;
  // The order matters: a declared name wins over a reading as a number. Of the unmatched rest,
  // "-5" and texts containing a space are values, and something like "-x" counts as an unknown
  // option.
  if (!eslesenler(a).empty()) return true;
  if (negatif_sayi(a)) return false;
  return a.find(' ') == std::string::npos;
}

bool Ayristirici::yardim_mi(const std::string& a) const {
  const auto e = eslesenler(a);
  // Shortened forms such as "--he" count when nothing else matches. "--help=x" does not, so
  // alt_ayir can refuse its value instead of showing the help.
  return e.size() == 1 && (e[0] == "-h" || e[0] == "--help") && a.find('=') == std::string::npos;
}

void Ayristirici::oku(const Bildirim& b, const std::string& metin, Secenekler& s) const {
  try {
    // Conversion runs before the choice check, so the field may already be set when the choice is
    // refused; hata then throws and the record is abandoned. Choices are compared with the text as
    // typed, not with the converted value.
    b.koy(s, metin);
  } catch (const ArgumanHatasi& e) {
    hata("argument " + b.ad + ": " + e.what());
  } catch (const DegerHatasi&) {
    hata("argument " + b.ad + ": invalid " + b.okuyucu_adi + " value: " + repr(metin));
  }
  if (!b.secenekler.empty() && std::find(b.secenekler.begin(), b.secenekler.end(), metin) == b.secenekler.end()) {
    std::string secim;
    for (const auto& x : b.secenekler) secim += (secim.empty() ? "" : ", ") + repr(x);
    hata("argument " + b.ad + ": invalid choice: " + repr(metin) + " (choose from " + secim + ")");
  }
}

void Ayristirici::alt_ayir(const std::vector<std::string>& arg, Ayrisim& sonuc, std::vector<std::string>& fazla) const {
  // Each parse starts from a copy of the defaults, so options not given keep them and nothing
  // carries over from an earlier parse.
  sonuc.secenekler = baslangic_;
  Secenekler& s = sonuc.secenekler;
  // Ambiguous beginnings are refused before any value is read.
  bool son = false;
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
  std::set<std::string> verilen;
  size_t konum = 0;
  std::vector<const Bildirim*> konumlular;
  for (const Bildirim& b : bildirimler_)
    if (b.konumlu()) konumlular.push_back(&b);
  son = false;
  for (size_t i = 0; i < arg.size(); ++i) {
    const std::string& a = arg[i];
    if (!son && a == "--") {
      son = true;
      continue;
    }
    if (!son && secenek_mi(a)) {
      const auto e = eslesenler(a);
      if (e.empty()) {
        // Only the option itself is set aside. In "--yok 3" with "--yok" unknown, the 3 is then
        // treated as a positional.
        fazla.push_back(a);
        continue;
      }
      if (e[0] == "-h" || e[0] == "--help") {
        if (a.find('=') != std::string::npos)
          hata("argument -h/--help: ignored explicit argument " + repr(a.substr(a.find('=') + 1)));
        yardim_ver();
      }
      // The search cannot miss: the help names have been handled above, and the other names
      // eslesenler returns come from bildirimler_.
      const Bildirim& b =
          *std::find_if(bildirimler_.begin(), bildirimler_.end(), [&](const Bildirim& x) { return x.ad == e[0]; });
      std::optional<std::string> acik;
      // "--ad=" gives an empty but present value, which is read as empty text rather than taken as
      // missing.
      if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) acik = a.substr(a.find('=') + 1);
      // The next argument is a value unless it looks like an option or is "--"; "-5" therefore
      // passes. An optional-value option right before a positional takes it as its value, and a
      // "--" between them prevents that.
      const bool sonraki_deger = i + 1 < arg.size() && (son || !secenek_mi(arg[i + 1])) && arg[i + 1] != "--";
      if (b.adet == Adet::BAYRAK) {
        if (acik) hata("argument " + b.ad + ": ignored explicit argument " + repr(*acik));
        b.degersiz(s);
      } else if (acik) {
        oku(b, *acik, s);
      } else if (sonraki_deger) {
        oku(b, arg[++i], s);
      } else if (b.adet == Adet::SECIMLI) {
        b.degersiz(s);
      } else {
        hata("argument " + b.ad + ": expected one argument");
      }
      verilen.insert(b.ad);
      continue;
    }
    // Positionals are filled in declaration order and the surplus is reported by ayir. After the
    // first "--", option-like texts and a further "--" land here too.
    if (konum < konumlular.size()) {
      const Bildirim& b = *konumlular[konum++];
      oku(b, a, s);
      verilen.insert(b.ad);
    } else {
      fazla.push_back(a);
    }
  }
  // Checked after all values have been read, so an invalid value is reported first; missing names
  // are listed together in declaration order.
  std::string eksik;
  for (const Bildirim& b : bildirimler_)
    if (b.zorunlu && !verilen.count(b.ad)) eksik += (eksik.empty() ? "" : ", ") + b.ad;
  if (!eksik.empty()) hata("the following arguments are required: " + eksik);
}

}  // namespace orvik_merivo
