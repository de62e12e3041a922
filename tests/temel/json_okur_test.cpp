// Typed JSON reading: Python's int() and float() conversions, the 64-bit bound, and which failure
// the caller's sentence function is told of.
#include "kmq/temel/json_okur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

namespace json = kmq::json;
using json::Beklenen;
using json::Kusur;

namespace {

struct Yakalanan {
  Kusur kusur;
  Beklenen beklenen;
  std::string ne;
};
void kaydet(const json::Sorun& s) { throw Yakalanan{s.kusur, s.beklenen, std::string(s.ne)}; }
constexpr json::Okur OKUR(kaydet);

constexpr int64_t EN_BUYUK = std::numeric_limits<int64_t>::max();
constexpr int64_t EN_KUCUK = std::numeric_limits<int64_t>::min();

}  // namespace

TEST(JsonOkur, Donusumler) {
  using Sonuc = std::variant<int64_t, double, std::string, Kusur>;
  struct Durum {
    const char* json;
    Beklenen olarak;
    Sonuc beklenen;
  };
  const std::vector<Durum> tablo = {
      // int(): integers, reals cut toward zero, truth values, texts of digits.
      {"3", Beklenen::Tam, int64_t{3}},
      {"3.9", Beklenen::Tam, int64_t{3}},
      {"-3.9", Beklenen::Tam, int64_t{-3}},
      {"true", Beklenen::Tam, int64_t{1}},
      {"false", Beklenen::Tam, int64_t{0}},
      {"\" +12 \"", Beklenen::Tam, int64_t{12}},
      {"\"-7\"", Beklenen::Tam, int64_t{-7}},
      {"9223372036854775807", Beklenen::Tam, EN_BUYUK},
      {"-9223372036854775808", Beklenen::Tam, EN_KUCUK},
      {"\"9223372036854775807\"", Beklenen::Tam, EN_BUYUK},
      {"\"-9223372036854775808\"", Beklenen::Tam, EN_KUCUK},
      // The largest double below 2^63 fits; -2^63 as a real fits; 2^63 and beyond do not.
      {"9.2233720368547748e18", Beklenen::Tam, int64_t{9223372036854774784}},
      {"-9.223372036854775808e18", Beklenen::Tam, EN_KUCUK},
      {"9223372036854775808", Beklenen::Tam, Kusur::Cevrilemez},  // read as the real 2^63
      {"9.223372036854775808e18", Beklenen::Tam, Kusur::Cevrilemez},
      {"-9.223372036854777e18", Beklenen::Tam, Kusur::Cevrilemez},
      {"1e300", Beklenen::Tam, Kusur::Cevrilemez},
      {"NaN", Beklenen::Tam, Kusur::Cevrilemez},
      {"-Infinity", Beklenen::Tam, Kusur::Cevrilemez},
      {"\"9223372036854775808\"", Beklenen::Tam, Kusur::Cevrilemez},
      {"\"-9223372036854775809\"", Beklenen::Tam, Kusur::Cevrilemez},
      {"\"1.5\"", Beklenen::Tam, Kusur::Cevrilemez},
      {"\"\"", Beklenen::Tam, Kusur::Cevrilemez},
      {"\"+\"", Beklenen::Tam, Kusur::Cevrilemez},
      {"\"+-1\"", Beklenen::Tam, Kusur::Cevrilemez},
      {"null", Beklenen::Tam, Kusur::TurYanlis},
      {"[1]", Beklenen::Tam, Kusur::TurYanlis},
      {"{}", Beklenen::Tam, Kusur::TurYanlis},
      // float(): numbers, truth values, texts holding a number.
      {"2", Beklenen::Gercek, 2.0},
      {"-0.5", Beklenen::Gercek, -0.5},
      {"true", Beklenen::Gercek, 1.0},
      {"\" 1e3 \"", Beklenen::Gercek, 1000.0},
      {"\"abc\"", Beklenen::Gercek, Kusur::Cevrilemez},
      {"null", Beklenen::Gercek, Kusur::TurYanlis},
      {"[1.0]", Beklenen::Gercek, Kusur::TurYanlis},
      // A number as stored: no text, no truth value.
      {"2.5", Beklenen::Sayi, 2.5},
      {"7", Beklenen::Sayi, 7.0},
      {"\"2.5\"", Beklenen::Sayi, Kusur::TurYanlis},
      {"false", Beklenen::Sayi, Kusur::TurYanlis},
      {"null", Beklenen::Sayi, Kusur::TurYanlis},
      // Texts, lists and objects are never converted.
      {"\"ağ\"", Beklenen::Metin, std::string("ağ")},
      {"1", Beklenen::Metin, Kusur::TurYanlis},
      {"null", Beklenen::Metin, Kusur::TurYanlis},
      {"[]", Beklenen::Nesne, Kusur::TurYanlis},
      {"{}", Beklenen::Dizi, Kusur::TurYanlis},
  };
  for (const Durum& d : tablo) {
    const json::Deger v = json::oku(d.json);
    Sonuc bulunan;
    try {
      switch (d.olarak) {
        case Beklenen::Tam:
          bulunan = OKUR.tam(v, "x");
          break;
        case Beklenen::Gercek:
          bulunan = OKUR.gercek(v, "x");
          break;
        case Beklenen::Sayi:
          bulunan = OKUR.sayi(v, "x");
          break;
        case Beklenen::Metin:
          bulunan = OKUR.metin(v, "x");
          break;
        case Beklenen::Nesne:
          OKUR.nesne(v, "x");
          bulunan = std::string("nesne");
          break;
        case Beklenen::Dizi:
          OKUR.dizi(v, "x");
          bulunan = std::string("dizi");
          break;
      }
    } catch (const Yakalanan& y) {
      EXPECT_EQ(y.beklenen, d.olarak) << d.json;
      EXPECT_EQ(y.ne, "x") << d.json;
      bulunan = y.kusur;
    }
    EXPECT_EQ(bulunan, d.beklenen) << d.json << " as " << static_cast<int>(d.olarak);
  }
}

TEST(JsonOkur, Anahtarlar) {
  const json::Deger d = json::oku(R"({"a": null, "b": 2})");
  const json::Nesne& n = d.nesne();
  // bul keeps null as a value; dolu counts it as absent.
  ASSERT_NE(json::Okur::bul(n, "a"), nullptr);
  EXPECT_TRUE(json::Okur::bul(n, "a")->bos_mu());
  EXPECT_EQ(json::Okur::dolu(n, "a"), nullptr);
  EXPECT_EQ(json::Okur::dolu(n, "b")->tam(), 2);
  EXPECT_EQ(json::Okur::bul(n, "c"), nullptr);
  EXPECT_EQ(json::Okur::dolu(n, "c"), nullptr);
  EXPECT_EQ(OKUR.gerekli(n, "a").bos_mu(), true);
  try {
    OKUR.gerekli(n, "c");
    ADD_FAILURE() << "found";
  } catch (const Yakalanan& y) {
    EXPECT_EQ(y.kusur, Kusur::AnahtarYok);
    EXPECT_EQ(y.ne, "c");
  }
}

// The reader for files we did not write refuses a key given twice in one object, at any depth and
// however it is spelt; the same key in two objects is no repeat.
TEST(JsonOkur, YinelenenAnahtarReddedilir) {
  struct Durum {
    const char* metin;
    bool yinelenen;
  };
  const Durum tablo[] = {
      {R"({"a": 1, "b": 2, "a": 3})", true},     {R"({"a": 1, "a": 1})", true},
      {R"({"\u0061": 1, "a": 2})", true},        {R"({"x": [{"k": 1, "k": 2}]})", true},
      {R"({"x": {"y": {"": 1, "": 2}}})", true}, {R"({"a": {"k": 1}, "b": {"k": 2}, "k": 3})", false},
      {R"([{"a": 1}, {"a": 2}])", false},
  };
  for (const Durum& d : tablo) {
    bool reddedildi = false;
    try {
      json::tek_anahtarla_oku(d.metin);
    } catch (const json::OkumaHatasi& e) {
      reddedildi = std::string(e.what()).find("yinelenen anahtar") != std::string::npos;
    }
    EXPECT_EQ(reddedildi, d.yinelenen) << d.metin;
    EXPECT_NO_THROW(json::oku(d.metin)) << d.metin;  // the plain reader keeps the last value
  }
}
