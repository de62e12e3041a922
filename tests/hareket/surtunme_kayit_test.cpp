// Friction record in the calculation file: metadata text, rebuilding, defaults and damaged input.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kmq/hareket/surtunme_kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"

namespace {

using namespace kmq;
using surtunme::Bilgi;

// The shape and the values are passed separately and nothing here compares them, so the caller
// must keep r * c equal to v.size().
npz::Dizi i1(int64_t r, int64_t c, std::vector<int8_t> v) {
  npz::Dizi d;
  d.tur = npz::Tur::I1;
  d.sekil = {r, c};
  d.i1 = std::move(v);
  return d;
}

// Joints 3 and 5: 3 sticks from the start, 5 slides in the positive direction; two samples.
Bilgi ornek() {
  Bilgi b;
  b.mafsallar = {3, 5};
  b.mu = {0.1, 0.15};
  b.mu_durgun = {0.12, 0.15};
  b.kip.resize(2, 2);
  // The comma fills row by row: rows are samples and columns follow mafsallar. Column 0 (joint 3)
  // therefore holds 2, stuck, in both samples, and column 1 (joint 5) holds 1, sliding forward.
  b.kip << 2, 1, 2, 1;
  b.kuvvet.resize(2, 2);
  b.kuvvet << -0.3, -1.5, -0.25, -1.5;
  b.isi = Eigen::Vector2d(0.0, 0.75);
  b.olaylar = {{0.0, 3, "yapıştı"}, {0.0, 5, "kayıyor +1"}};
  return b;
}

// The damage test changes entries by position, so kip must stay first, kuvvet second and isi last.
// The kip values are copied in the matrix's own storage order; the sample reads 2 1 2 1 by rows
// but 2 2 1 1 by columns, so a reader assuming the other order fails the round trip.
npz::Arsiv diziler(const Bilgi& b) {
  return {
      {"surtunme_kip", i1(b.kip.rows(), b.kip.cols(), std::vector<int8_t>(b.kip.data(), b.kip.data() + b.kip.size()))},
      {"surtunme_kuvvet", npz::kayanlar(b.kuvvet)},
      {"surtunme_isi", npz::kayanlar(std::vector<double>(b.isi.data(), b.isi.data() + b.isi.size()))}};
}

TEST(SurtunmeKayit, MetaWritesTheSixKeysAndKurReadsThemBack) {
  const Bilgi b = ornek();
  const std::string metin = json::yaz(json::Deger(surtunme::meta(b)), {.ascii = false});
  // The exact text fixes the key order, the 0.0 form of a whole-valued time, and null for an unset
  // durma.
  EXPECT_EQ(metin,
            "{\"mafsallar\": [3, 5], \"mu\": [0.1, 0.15], \"mu_durgun\": [0.12, 0.15], "
            "\"olaylar\": [[0.0, 3, \"yapıştı\"], [0.0, 5, \"kayıyor +1\"]], \"tasma\": 0, \"durma\": null}");
  const json::Deger d = json::oku(metin);
  const auto k = surtunme::kur(&d, diziler(b));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->mafsallar, b.mafsallar);
  EXPECT_EQ(k->mu, b.mu);
  EXPECT_EQ(k->mu_durgun, b.mu_durgun);
  EXPECT_EQ(k->kip, b.kip);
  EXPECT_EQ(k->kuvvet, b.kuvvet);
  EXPECT_EQ(k->isi, b.isi);
  EXPECT_EQ(k->olaylar, b.olaylar);
  EXPECT_EQ(k->tasma, 0);
  EXPECT_FALSE(k->durma);
}

TEST(SurtunmeKayit, NegativeSlideKeepsTheMinusSignAndDurmaRoundTrips) {
  Bilgi b = ornek();
  // The sign is U+2212, not the ASCII hyphen, and must survive both writing and reading.
  b.olaylar = {{0.125, 5, "kayıyor \u22121"}};
  // Zero is a set value here: a mechanism at rest from the start must not come back as an empty
  // durma.
  b.durma = 0.0;
  b.tasma = 2;
  const std::string metin = json::yaz(json::Deger(surtunme::meta(b)));
  // With default options the writer escapes non-ASCII letters, so the text is searched for the
  // escapes themselves.
  EXPECT_NE(metin.find("\"kay\\u0131yor \\u22121\""), std::string::npos) << metin;
  EXPECT_NE(metin.find("\"tasma\": 2, \"durma\": 0.0}"), std::string::npos) << metin;
  const json::Deger d = json::oku(metin);
  const auto k = surtunme::kur(&d, diziler(b));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->olaylar[0].kip, "kayıyor \u22121");
  EXPECT_EQ(k->durma, std::optional<double>(0.0));
  EXPECT_EQ(k->tasma, 2);
}

TEST(SurtunmeKayit, AbsentRecordDefaultsAndDamage) {
  const npz::Arsiv a = diziler(ornek());
  const json::Deger bos = json::oku("{}"), yok = json::oku("null");
  EXPECT_FALSE(surtunme::kur(nullptr, a));
  EXPECT_FALSE(surtunme::kur(&bos, a));
  // Even with no arrays at all, a null record gives an empty result instead of a missing-key
  // error.
  EXPECT_FALSE(surtunme::kur(&yok, {}));

  const std::string govde = "\"mafsallar\": [3, 5], \"mu\": [0.1, 0.15], \"mu_durgun\": [0.12, 0.15], ";
  // This record has neither tasma nor durma; both are optional on reading and fall back to 0 and
  // empty.
  const json::Deger eski = json::oku("{" + govde + "\"olaylar\": [[0.0, 3, \"yapıştı\"]]}");
  const auto k = surtunme::kur(&eski, a);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->tasma, 0);
  EXPECT_FALSE(k->durma);
  ASSERT_EQ(k->olaylar.size(), 1u);
  EXPECT_EQ(k->olaylar[0], (surtunme::Olay{0.0, 3, "yapıştı"}));

  // Each damage is one of the rebuild's three kinds: a missing key or array, a value that does not
  // fit (lists and arrays of other sizes), a value of the wrong kind.
  enum class Tur { Anahtar, Deger, Tur_ };
  npz::Arsiv kisa = a;
  kisa.pop_back();
  npz::Arsiv tur = a;
  // Both the element type and the shape differ from the 2 x 2 int8 original; the expected kind is
  // the type error.
  tur[0].second = npz::kayanlar(std::vector<double>{2, 1, 2, 1});
  npz::Arsiv sekil = a;
  // The count of four is right, but a flat list is not a 2 x 2 matrix, so this is a value error.
  sekil[1].second = npz::kayanlar(std::vector<double>{1, 2, 3, 4});
  struct Durum {
    std::string meta;
    npz::Arsiv diziler;
    Tur tur;
  };
  const std::string mu_durgun = "\"mu_durgun\": [0.12, 0.15], ";
  // Similar damage can differ in kind: text inside mu is a type error, text inside mafsallar a
  // value error. A null tasma is refused although an absent one is accepted. The last three rows
  // share one metadata text and differ only in their arrays.
  const std::vector<Durum> tablo = {
      {"{" + govde + "\"olaylar\": [[0.0, 3]]}", a, Tur::Deger},
      {"{" + govde + "\"olaylar\": [[0.0, 3, \"yapıştı\", 1]]}", a, Tur::Deger},
      {"{" + govde + "\"olaylar\": [[]]}", a, Tur::Deger},
      {"{" + govde + "\"olaylar\": [5]}", a, Tur::Tur_},
      {"{" + govde + "\"olaylar\": [[0.0, 3, 7]]}", a, Tur::Tur_},
      {"{\"mafsallar\": [3, 5], \"mu\": [], " + mu_durgun + "\"olaylar\": []}", a, Tur::Deger},
      {"{\"mafsallar\": [3, 5], \"mu\": [\"a\", 1], " + mu_durgun + "\"olaylar\": []}", a, Tur::Tur_},
      {"{\"mafsallar\": [3, 5], \"mu\": 0.1, " + mu_durgun + "\"olaylar\": []}", a, Tur::Tur_},
      {"{\"mafsallar\": [3, \"x\"], \"mu\": [0.1, 0.15], " + mu_durgun + "\"olaylar\": []}", a, Tur::Deger},
      {"{\"mafsallar\": [3, 5], \"mu\": [0.1, 0.15], \"olaylar\": []}", a, Tur::Anahtar},
      {"[1]", a, Tur::Tur_},
      {"{" + govde + "\"olaylar\": [], \"tasma\": null}", a, Tur::Tur_},
      {"{" + govde + "\"olaylar\": []}", kisa, Tur::Anahtar},
      {"{" + govde + "\"olaylar\": []}", tur, Tur::Tur_},
      {"{" + govde + "\"olaylar\": []}", sekil, Tur::Deger},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.meta);
    const json::Deger m = json::oku(d.meta);
    try {
      surtunme::kur(&m, d.diziler);
      // Reached only when the rebuild accepts damaged input; the failure is non-fatal, so the
      // remaining rows still run.
      ADD_FAILURE() << "okundu";
    } catch (const AnahtarHatasi& e) {
      EXPECT_EQ(d.tur, Tur::Anahtar) << e.what();
    } catch (const DegerHatasi& e) {
      EXPECT_EQ(d.tur, Tur::Deger) << e.what();
    } catch (const TurHatasi& e) {
      EXPECT_EQ(d.tur, Tur::Tur_) << e.what();
    }
  }
}

}  // namespace
