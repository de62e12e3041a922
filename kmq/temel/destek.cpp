// Address of the web support form.
#include "kmq/temel/destek.h"

#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace kmq::destek {

std::string kok() {
  auto o = platform::ortam(KOK_ORTAM);
  // An empty variable counts as unset, which also keeps k.back() below off an empty string.
  std::string k = (o && !o->empty()) ? *o : std::string(KOK_VARSAYILAN);
  if (k.back() != '/') k += '/';
  return k;
}

std::string windows_yapisi() { return platform::windows_surumu(); }

std::string temiz(std::optional<std::string_view> deger, size_t sinir) {
  if (!deger || deger->empty()) return {};
  std::u32string s;
  // Works on code points, not bytes, so a multi-byte letter is kept or dropped whole.
  for (char32_t c : metin::utf32(*deger)) {
    bool izinli = c == '.' || c == ' ' || c == '(' || c == ')' || c == '-' || (c != '_' && metin::kelime_harfi(c));
    if (izinli) s += c;
  }
  // Cut after filtering, so removed characters use up none of the limit: "a_b" with sinir 2 gives
  // "ab".
  if (s.size() > sinir) s.resize(sinir);
  return metin::utf8(s);
}

namespace {

// HTML form encoding (urlencode with quote_plus).
void kodla(std::string& s, std::string_view m) {
  static const char* HEX = "0123456789ABCDEF";
  for (char ch : m) {
    // Unsigned, because a negative char would index HEX out of range; the UTF-8 bytes C5 9F of "ş"
    // become "%C5%9F".
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
        c == '-' || c == '~') {
      s += static_cast<char>(c);
    } else if (c == ' ') {
      s += '+';
    } else {
      s += '%';
      s += HEX[c >> 4];
      s += HEX[c & 15];
    }
  }
}

}  // namespace

std::string adres(std::optional<std::string_view> surum, std::optional<std::string_view> windows,
                  std::string_view dil) {
  // Only an absent value asks the system; a present but empty one stays empty.
  const std::string w = windows ? std::string(*windows) : windows_yapisi();
  const std::pair<const char*, std::string> ciftler[] = {
      {"urun", URUN},
      {"surum", temiz(surum, 30)},
      {"windows", temiz(w, 40)},
      {"kaynak", "program"},
  };
  std::string s = kok();
  // Relies on the trailing "/" that kok() guarantees.
  if (dil == "en") s += "en/";
  s += '?';
  bool ilk = true;
  for (const auto& [k, v] : ciftler) {
    if (!ilk) s += '&';
    ilk = false;
    // An empty value still writes its key, as in "windows=".
    kodla(s, k);
    s += '=';
    kodla(s, v);
  }
  return s;
}

}  // namespace kmq::destek
