// The answer of the mesher's child processes: fields come back as written, and an answer cut
// short (a child that died while writing) never reads as the whole answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kmq/ag/cocuk_yaniti_ic.h"

namespace {

using namespace kmq::ag::ortak;

TEST(CocukYaniti, AlanlarYazildigiGibiDoner) {
  const std::vector<double> koord = {0.0, -1.5, 1e300, 2.25};
  const std::vector<std::size_t> no = {7, 0, 123456789012};
  const std::string ikili("a\0b\0\0c", 6);  // the kernel's binary form holds zero bytes
  const std::string b =
      YanitYazici(YanitTuru::AG).alan(no).alan(koord).alan(std::string()).alan(ikili).sayi(int64_t{-42}).bayt();
  const std::optional<Yanit> y = yanit_oku(b);
  ASSERT_TRUE(y);
  EXPECT_EQ(y->tur, YanitTuru::AG);
  ASSERT_EQ(y->alanlar.size(), 5u);
  std::vector<std::size_t> no2;
  std::vector<double> koord2;
  ASSERT_TRUE(alan_oku(y->alanlar[0], no2));
  ASSERT_TRUE(alan_oku(y->alanlar[1], koord2));
  EXPECT_EQ(no2, no);
  EXPECT_EQ(koord2, koord);
  EXPECT_TRUE(y->alanlar[2].empty());
  EXPECT_EQ(std::string(y->alanlar[3]), ikili);
  int64_t n = 0;
  ASSERT_TRUE(sayi_oku(y->alanlar[4], n));
  EXPECT_EQ(n, -42);
  // A field of the wrong length is refused, not read in part.
  double d = 0.0;
  EXPECT_FALSE(sayi_oku(y->alanlar[3], d));
  EXPECT_FALSE(alan_oku(y->alanlar[3], koord2));
  // A kind without fields.
  const std::optional<Yanit> bellek = yanit_oku(YanitYazici(YanitTuru::BELLEK).bayt());
  ASSERT_TRUE(bellek);
  EXPECT_EQ(bellek->tur, YanitTuru::BELLEK);
  EXPECT_TRUE(bellek->alanlar.empty());
}

TEST(CocukYaniti, KesikYanitButunSayilmaz) {
  const std::string b = YanitYazici(YanitTuru::SINIR)
                            .alan(std::vector<int>{3, 8})
                            .sayi(12.5)
                            .alan(std::string("Katı 1 hacim ağı oluşturulamadı."))
                            .bayt();
  for (size_t n = 0; n < b.size(); ++n) {
    SCOPED_TRACE(n);
    const std::optional<Yanit> y = yanit_oku(std::string_view(b).substr(0, n));
    if (y) {
      EXPECT_LT(y->alanlar.size(), 3u);
    }
  }
  EXPECT_FALSE(yanit_oku(""));
  EXPECT_FALSE(yanit_oku(std::string("T") + b.substr(1)));  // no kind of either child
}

}  // namespace
