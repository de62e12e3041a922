// A build without the built-in material table: the sibling product's shared file is the
// source. The module is compiled here in that form; the library supplies the rest.
#define KMQ_GOMULU_MALZEME_YOK
#include "kmq/cozum/malzeme.cpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace kmq;

namespace {

std::string hata_metni(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(hata yok)";
}

}  // namespace

// Missing file, then a file without a contract name, then a good file: each call tries
// again until one succeeds; after that the table stays as built.
TEST(QuorelKaynagi, DosyaGelinceTabloKurulurVeKalir) {
  const fs::path kok = fs::temp_directory_path() / ("kmq_quorel_kaynagi_" + std::to_string(::getpid()));
  fs::remove_all(kok);
  ::setenv("OQ_QUOREL", kok.c_str(), 1);
  const fs::path dosya = kok / "ortak" / "malzeme_ozellikleri.json";

  const std::string yok = "QUOREL malzeme tablosu bulunamadı: " + dosya.string();
  EXPECT_EQ(hata_metni([] { malzeme::tablo(); }), yok);
  EXPECT_EQ(hata_metni([] { malzeme::bul("1.0038+AR"); }), yok);
  EXPECT_EQ(hata_metni([] { malzeme::ara(""); }), yok);
  EXPECT_THROW(malzeme::kaynak(), DosyaYokHatasi);

  fs::create_directories(dosya.parent_path());
  std::ofstream(dosya) << R"({"DUZELTME": {}})";
  EXPECT_EQ(hata_metni([] { malzeme::ara(""); }), "QUOREL malzeme tablosunda sözleşme adı yok: HAL_BAGIMLI");

  std::ofstream(dosya) << R"({
    "HAL_BAGIMLI": {"1.4301": "Hangi halde alındığına bağlı."},
    "DUZELTME": {
      "1.0038+AR": {"DENS": 7850, "EX": 210000000000, "NUXY": 0.3, "GXY": 80800000000,
                    "SIGYLD": 235000000, "SIGXT": 400000000, "KX": 50},
      "Kurşun": {"DENS": 11340, "EX": 16000000000, "NUXY": 0.44, "SIGXT": 12500000},
      "1.4301+AT": {"DENS": 7900, "EX": 200000000000, "NUXY": 0.3, "SIGYLD": 210000000,
                    "SIGXT": 520000000}}})";
  const malzeme::Tablo& t = malzeme::tablo();
  EXPECT_EQ(malzeme::kaynak().birim, "_quorel_malzeme_ozellikleri");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.kayitlar()[0].ad, "1.0038+AR");
  EXPECT_EQ(t.kayitlar()[1].ad, "1.4301+AT");
  const malzeme::Malzeme m = malzeme::bul("1.0038+AR");
  EXPECT_EQ(m.E, 210000.0);
  EXPECT_EQ(m.rho, 7850 * 1e-12);
  EXPECT_EQ(m.Re, 235.0);
  EXPECT_FALSE(m.hal_bagimli);
  EXPECT_TRUE(malzeme::bul("1.4301+AT").hal_bagimli);
  EXPECT_EQ(hata_metni([] { malzeme::bul("Kurşun"); }),
            "Malzeme yok ya da değerleri eksik: 'Kurşun' (malzemeler: 'orvik_merivo malzemeler')");
  EXPECT_EQ(malzeme::ara("İ").size(), 0u);
  EXPECT_EQ(malzeme::ara("1.43").size(), 1u);

  // Built once: neither the file nor the environment is read again.
  fs::remove_all(kok);
  ::setenv("OQ_QUOREL", "", 1);
  EXPECT_EQ(&malzeme::tablo(), &t);
  EXPECT_EQ(malzeme::ara("").size(), 2u);
  ::unsetenv("OQ_QUOREL");
}
