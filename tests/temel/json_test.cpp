// JSON writer and reader against strings printed by CPython's json.dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kmq/temel/json.h"

using namespace kmq;
using json::Deger;
using json::Dizi;
using json::Nesne;

namespace {

// One sample with the cases where writers tend to differ: whole-valued reals, exponents,
// non-finite numbers, empty containers, and text with escapes, a control character and a code
// point above U+FFFF. The keys are deliberately unsorted ("b" before "a" in "ic"), so a lost
// insertion order shows. Several tests share it; a change here changes their expected strings.
Deger ornek() {
  const double nan = std::nan("");
  return Deger(Nesne{
      {"ad", "Çelik 1.0038"},
      {"E", 210000.0},
      {"nu", 0.3},
      {"rho", 7.85e-09},
      {"n", 3},
      {"liste", Dizi{1, 2.5, nullptr, true, false}},
      {"ic", Nesne{{"b", 1e16}, {"a", nan}, {"c", Dizi{HUGE_VAL, -HUGE_VAL}}}},
      {"bos", Nesne{}},
      {"bosl", Dizi{}},
      {"emoji", "\U0001F600\t\"\\\n\x01\x7f"},
  });
}

}  // namespace

// By default everything outside ASCII is escaped. U+1F600 needs a surrogate pair: 0x1F600 -
// 0x10000 = 0xF600, whose upper ten bits give d83d and lower ten bits de00. Whole reals keep their
// ".0", which lets the reader tell them from integers.
TEST(Json, YazPythonDumpsIleAyni) {
  // json.dumps(d)
  EXPECT_EQ(json::yaz(ornek()),
            R"({"ad": "\u00c7elik 1.0038", "E": 210000.0, "nu": 0.3, "rho": 7.85e-09, "n": 3, )"
            R"("liste": [1, 2.5, null, true, false], "ic": {"b": 1e+16, "a": NaN, "c": [Infinity, -Infinity]}, )"
            R"("bos": {}, "bosl": [], "emoji": "\ud83d\ude00\t\"\\\n\u0001\u007f"})");
  // json.dumps(d, ensure_ascii=False)
  json::Ayar utf;
  // With ascii off, letters, the emoji and 0x7F go out as raw bytes. 0x01 is still escaped, since
  // JSON allows no bare control character below 0x20 in a string.
  utf.ascii = false;
  EXPECT_EQ(json::yaz(ornek(), utf),
            "{\"ad\": \"Çelik 1.0038\", \"E\": 210000.0, \"nu\": 0.3, \"rho\": 7.85e-09, \"n\": 3, "
            "\"liste\": [1, 2.5, null, true, false], \"ic\": {\"b\": 1e+16, \"a\": NaN, \"c\": [Infinity, -Infinity]}, "
            "\"bos\": {}, \"bosl\": [], \"emoji\": \"\U0001F600\\t\\\"\\\\\\n\\u0001\x7f\"}");
  // json.dumps([1e-05, 0.1, 1e+16, 100.0, -0.0, 12345678901234567890.0])
  EXPECT_EQ(json::yaz(Deger(Dizi{1e-05, 0.1, 1e16, 100.0, -0.0, 12345678901234567890.0})),
            "[1e-05, 0.1, 1e+16, 100.0, -0.0, 1.2345678901234567e+19]");
}

TEST(Json, GirintiliYazPythonIleAyni) {
  json::Ayar a;
  // Empty containers stay on one line even when indented, and the comma at a line's end has no
  // blank after it.
  a.girinti = 2;
  // json.dumps(d, indent=2)
  EXPECT_EQ(json::yaz(ornek(), a), R"({
  "ad": "\u00c7elik 1.0038",
  "E": 210000.0,
  "nu": 0.3,
  "rho": 7.85e-09,
  "n": 3,
  "liste": [
    1,
    2.5,
    null,
    true,
    false
  ],
  "ic": {
    "b": 1e+16,
    "a": NaN,
    "c": [
      Infinity,
      -Infinity
    ]
  },
  "bos": {},
  "bosl": [],
  "emoji": "\ud83d\ude00\t\"\\\n\u0001\u007f"
})");
  // json.dumps({"b": 1, "a": [2]}, indent=0, sort_keys=True)
  json::Ayar s;
  // An indent of 0 is not the same as no indent: every element still gets its own line, only
  // without leading blanks.
  s.girinti = 0;
  s.anahtar_sirala = true;
  EXPECT_EQ(json::yaz(Deger(Nesne{{"b", 1}, {"a", Dizi{2}}}), s), "{\n\"a\": [\n2\n],\n\"b\": 1\n}");
}

TEST(Json, NanIzniYoksaHata) {
  json::Ayar a;
  // NaN is written as a bare word unless this is off, and then the writer throws. Finite numbers
  // are not affected.
  a.nan_izni = false;
  EXPECT_THROW(json::yaz(Deger(std::nan("")), a), std::invalid_argument);
  EXPECT_EQ(json::yaz(Deger(1.5), a), "1.5");
}

TEST(Json, OkuYazGidisDonus) {
  const Deger d = json::oku(json::yaz(ornek()));
  // The written texts are compared, not the values, because the sample holds a NaN and a NaN is
  // not equal to itself.
  EXPECT_EQ(json::yaz(d), json::yaz(ornek()));
  EXPECT_EQ(d["ad"].metin(), "Çelik 1.0038");
  // The kind of number survives the round trip: 3 comes back as an integer and 210000.0 as a real.
  EXPECT_TRUE(d["n"].tam_mi());
  EXPECT_TRUE(d["E"].kayan_mi());
  EXPECT_TRUE(std::isnan(d["ic"]["a"].sayi()));
  EXPECT_EQ(d["ic"]["c"].dizi()[1].sayi(), -HUGE_VAL);
  EXPECT_EQ(d["emoji"].metin(), "\U0001F600\t\"\\\n\x01\x7f");
  EXPECT_EQ(d.nesne().front().first, "ad");  // insertion order kept
  // A missing key has two answers: bul returns a null pointer, while the index operator throws.
  EXPECT_EQ(d.bul("yok"), nullptr);
  EXPECT_THROW(d["yok"], std::invalid_argument);
  EXPECT_THROW(d["ad"].sayi(), std::invalid_argument);
}

TEST(Json, OkuPythonLoadsKurallari) {
  EXPECT_EQ(json::oku(" -0 ").tam(), 0);
  // A real too large for a double becomes infinity instead of an error.
  EXPECT_EQ(json::oku("1E400").sayi(), HUGE_VAL);
  EXPECT_EQ(json::oku("12345678901234567890").sayi(), 12345678901234567890.0);  // beyond int64
  // The two surrogate escapes join into one code point, and an escaped slash reads as a plain
  // slash.
  EXPECT_EQ(json::oku("\"\\u015f\\ud83d\\ude00\\/\"").metin(), "ş\U0001F600/");
  // A repeated key keeps its first position and its last value, as a Python dict.
  const Deger d = json::oku(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_EQ(d.nesne().size(), 2u);
  EXPECT_EQ(d.nesne()[0].first, "a");
  EXPECT_EQ(d["a"].tam(), 3);
  // Near misses the reader must refuse, among them a trailing comma, text after the value, a
  // leading zero, a raw tab inside a string and a byte order mark. NaN is accepted only in that
  // exact spelling, without a sign.
  for (const char* kotu : {"", "[1,]", "{\"a\" 1}", "[1] x", "nan", "-NaN", "01", "1.", ".5", "'a'", "\"a\tb\"",
                           "\"\\x\"", "{a: 1}", "[", "\"abc", "\xEF\xBB\xBF{}", "+1", "tru"})
    EXPECT_THROW(json::oku(kotu), std::invalid_argument) << kotu;
  const std::string tam = json::yaz(ornek());
  // Every proper prefix, from the empty text up, must fail. This works because the sample is an
  // object and closes with its last character; a bare number such as 12 would have the valid
  // prefix 1.
  for (size_t n = 0; n < tam.size(); ++n) EXPECT_THROW(json::oku(tam.substr(0, n)), std::invalid_argument) << n;
  std::string derin(5000, '[');
  EXPECT_THROW(json::oku(derin), std::invalid_argument);
}

TEST(Json, KoyVeEsitlik) {
  // A default-made value turns into an object at the first koy. Setting "x" again replaces the
  // value in its old place, even with another kind of number, so two keys remain.
  Deger d;
  d.koy("x", 1);
  d.koy("y", "a");
  d.koy("x", 2.0);
  ASSERT_EQ(d.nesne().size(), 2u);
  EXPECT_EQ(d.nesne()[0].first, "x");
  EXPECT_EQ(d["x"].sayi(), 2.0);
  // Integers and reals compare by value, but a text never equals a number.
  EXPECT_TRUE(Deger(1) == Deger(1.0));
  EXPECT_FALSE(Deger(std::nan("")) == Deger(std::nan("")));
  EXPECT_FALSE(Deger("1") == Deger(1));
}

TEST(Json, MetindeGecersizUtf8Reddedilir) {
  struct Durum {
    const char* ad;
    std::string metin;  // JSON text
    // Offsets count bytes from the start of the JSON text, with the opening quote at 0. They point
    // at the first byte of the bad sequence, not where the fault shows: in "yarim" the quote is 0,
    // x is 1 and the cut sequence starts at 2.
    size_t konum;       // offset of the bad sequence; npos: well-formed
  };
  const size_t IYI = std::string::npos;
  const Durum DURUMLAR[] = {
      {"iki bayt", "\"\xC5\x9F\"", IYI},
      {"uc bayt", "\"\xE2\x82\xAC\"", IYI},
      {"vekilden once", "\"\xED\x9F\xBF\"", IYI},
      {"dort bayt", "\"\xF0\x9F\x98\x80\"", IYI},
      {"en buyuk", "\"\xF4\x8F\xBF\xBF\"", IYI},
      {"yalniz devam", "\"a\x80\"", 2},
      {"uzun sifir", "\"\xC0\x80\"", 1},
      {"uzun iki", "\"\xC1\xBF\"", 1},
      {"uzun uc", "\"\xE0\x80\x80\"", 1},
      {"uzun dort", "\"\xF0\x80\x80\x80\"", 1},
      {"vekil", "\"\xED\xA0\x80\"", 1},
      {"10FFFF ustu", "\"\xF4\x90\x80\x80\"", 1},
      {"F5", "\"\xF5\x80\x80\x80\"", 1},
      {"FF", "\"\xFF\"", 1},
      {"yarim", "\"x\xE2\x82\"", 2},
      {"sonda yarim", "\"\xF0\x9F\x98", 1},
      {"anahtarda", "{\"\xC3\x28\": 1}", 2},
      {"icte", "[1, {\"a\": \"\xE9t\xE9\"}]", 11},
  };
  for (const Durum& d : DURUMLAR) {
    EXPECT_EQ(json::utf8_gecerli(d.metin), d.konum == IYI) << d.ad;
    if (d.konum == IYI) {
      // The well-formed rows are single strings without escapes, so the value read must equal the
      // bytes between the quotes.
      EXPECT_EQ(json::oku(d.metin).metin(), d.metin.substr(1, d.metin.size() - 2)) << d.ad;
      continue;
    }
    try {
      json::oku(d.metin);
      ADD_FAILURE() << d.ad << ": accepted";
    } catch (const json::OkumaHatasi& e) {
      EXPECT_EQ(std::string(e.what()),
                "JSON okunamadı: metinde geçersiz UTF-8 (konum " + std::to_string(d.konum) + ").")
          << d.ad;
      EXPECT_EQ(e.kusur, json::OkumaKusuru::Utf8) << d.ad;
      EXPECT_EQ(e.konum, d.konum) << d.ad;
    }
  }
  // Outside strings a bad sequence is not JSON, but the whole-text check sees it too.
  EXPECT_FALSE(json::utf8_gecerli("[1, \xFF]"));
  EXPECT_TRUE(json::utf8_gecerli("[1, \"\xC5\x9F\"] \xE2\x82\xAC"));
}

TEST(Json, IcIceDerinlikSiniri) {
  // n levels of arrays or of objects around a number: "[[1]]" is two levels; the number does not count.
  const auto diziler = [](int n) { return std::string(n, '[') + "1" + std::string(n, ']'); };
  // Each level opens with six bytes, so two levels give {"a": {"a": 1}}. The position check below
  // relies on that length.
  const auto nesneler = [](int n) {
    std::string t;
    for (int k = 0; k < n; ++k) t += "{\"a\": ";
    return t + "1" + std::string(n, '}');
  };
  struct Durum {
    int duzey, sinir;
  };
  // The pairs sit at a limit and one past it. A bare number has no level, so it passes even with
  // limit 0.
  for (const Durum& d : {Durum{0, 0}, Durum{1, 0}, Durum{512, 512}, Durum{513, 512}, Durum{1000, json::EN_DERIN},
                         Durum{1001, json::EN_DERIN}}) {
    for (const bool nesne : {false, true}) {
      const std::string t = nesne ? nesneler(d.duzey) : diziler(d.duzey);
      // For EN_DERIN the limit is left out of the call, which also tests that it is the default.
      const auto oku = [&] { return d.sinir == json::EN_DERIN ? json::oku(t) : json::oku(t, d.sinir); };
      if (d.duzey <= d.sinir) {
        EXPECT_NO_THROW(oku()) << d.duzey << " levels, limit " << d.sinir;
        continue;
      }
      try {
        oku();
        ADD_FAILURE() << d.duzey << " levels read with limit " << d.sinir;
      } catch (const json::OkumaHatasi& e) {
        EXPECT_EQ(e.kusur, json::OkumaKusuru::Derinlik) << d.duzey;
        // At the first bracket past the limit.
        EXPECT_EQ(e.konum, static_cast<size_t>(d.sinir) * (nesne ? 6 : 1)) << d.duzey;
      }
    }
  }
  // A syntax fault is told as such, not as depth or UTF-8.
  try {
    json::oku("[1,]");
    ADD_FAILURE();
  } catch (const json::OkumaHatasi& e) {
    EXPECT_EQ(e.kusur, json::OkumaKusuru::Sozdizimi);
    // Offset 3 is the closing bracket, found where a value had to follow the comma.
    EXPECT_EQ(e.konum, 3u);
  }
}

TEST(Json, TekrarlananAnahtarlarPythonDictGibi) {
  // Expected values as json.loads gives them: the last value, in the place of the first.
  struct Durum {
    const char* ad;
    std::string metin;
    std::vector<std::pair<std::string, int64_t>> beklenen;
  };
  // Twenty distinct keys, then three of them again: 23 members are written and 20 must remain, in
  // the order k0 to k19, with only the three values changed.
  std::string uzun = "{";
  for (int i = 0; i < 20; ++i) uzun += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  uzun += "\"k3\": 300, \"k19\": 1900, \"k0\": -1}";
  std::vector<std::pair<std::string, int64_t>> uzun_beklenen;
  for (int i = 0; i < 20; ++i) uzun_beklenen.emplace_back("k" + std::to_string(i), i);
  uzun_beklenen[0].second = -1;
  uzun_beklenen[3].second = 300;
  uzun_beklenen[19].second = 1900;
  const Durum DURUMLAR[] = {
      {"ikili", R"({"a": 1, "b": 2, "a": 3})", {{"a", 3}, {"b", 2}}},
      {"ard arda", R"({"a": 1, "a": 2, "a": 3})", {{"a", 3}}},
      {"bos anahtar", R"({"": 1, "x": 2, "": 3})", {{"", 3}, {"x", 2}}},
      {"kacisli ayni", R"({"\u0061": 1, "a": 2})", {{"a", 2}}},
      {"dizinli", uzun, uzun_beklenen},
  };
  for (const Durum& d : DURUMLAR) {
    const Deger v = json::oku(d.metin);
    ASSERT_EQ(v.nesne().size(), d.beklenen.size()) << d.ad;
    for (size_t i = 0; i < d.beklenen.size(); ++i) {
      EXPECT_EQ(v.nesne()[i].first, d.beklenen[i].first) << d.ad;
      EXPECT_EQ(v.nesne()[i].second.tam(), d.beklenen[i].second) << d.ad;
      // Looking a key up must agree with walking the list by position.
      EXPECT_EQ(v[d.beklenen[i].first].tam(), d.beklenen[i].second) << d.ad;
    }
  }
}

TEST(Json, BuyukNesneAnahtarlari) {
  const int N = 100000;
  std::string t = "{";
  // The modulus 1000003 is prime and larger than N, so the keys are all distinct, yet they come in
  // no sorted order: i = 126 gives 997794 and i = 127 gives 5710.
  for (int i = 0; i < N; ++i)
    t += (i ? ", \"" : "\"") + std::to_string(7919LL * i % 1000003) + "\": " + std::to_string(i);
  t += "}";
  const Deger d = json::oku(t);
  ASSERT_EQ(d.nesne().size(), static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) {
    const std::string k = std::to_string(7919LL * i % 1000003);
    ASSERT_EQ(d.nesne()[static_cast<size_t>(i)].first, k);
    const Deger* v = d.bul(k);
    ASSERT_NE(v, nullptr) << k;
    ASSERT_EQ(v->tam(), i) << k;
  }
  // A remainder is always below the modulus, so this key cannot occur.
  EXPECT_EQ(d.bul("1000003"), nullptr);
  EXPECT_EQ(d.bul(""), nullptr);

  // A copy keeps its own index: changing one leaves the other as it was.
  Nesne a = d.nesne();
  Nesne b;
  b = a;
  a.koy("0", Deger("a"));
  b.koy("yeni", Deger(1));
  // This changes a value in place, without koy. The lookup by key below must see the new value in
  // a and the old one, N - 1, in b.
  a.back().second = Deger(-5);
  EXPECT_EQ(a.size(), static_cast<size_t>(N));
  EXPECT_EQ(b.size(), static_cast<size_t>(N) + 1);
  EXPECT_EQ(a.bul("0")->metin(), "a");
  EXPECT_EQ(b.bul("0")->tam(), 0);
  EXPECT_EQ(a.bul("yeni"), nullptr);
  EXPECT_EQ(b.bul("yeni")->tam(), 1);
  EXPECT_EQ(a.bul(a.back().first)->tam(), -5);
  EXPECT_EQ(b.bul(a.back().first)->tam(), N - 1);
  // Clearing must drop the lookup data with the members, or "0" would still be found; the emptied
  // object must then take new keys.
  a.clear();
  EXPECT_EQ(a.bul("0"), nullptr);
  a.koy("0", Deger(2));
  EXPECT_EQ(a.bul("0")->tam(), 2);
}
