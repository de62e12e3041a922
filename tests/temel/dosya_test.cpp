// Atomic writing, digests and the platform layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kmq/temel/dosya.h"
#include "kmq/temel/ozet.h"
#include "kmq/temel/platform.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {
fs::path gecici_klasor(const std::string& ad) {
  fs::path p = fs::temp_directory_path() / ("kmq_dosya_" + ad + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}
}  // namespace

TEST(Dosya, AtomikYazmaGeciciDosyaBirakmaz) {
  const fs::path k = gecici_klasor("atomik");
  const fs::path p = k / "hesap.velk";
  EXPECT_EQ(dosya::gecici_yol(p), k / "hesap.velk.yaziliyor");
  dosya::atomik_yaz(p, std::string("ilk\0içerik", 11));
  EXPECT_EQ(dosya::oku(p), std::string("ilk\0içerik", 11));
  dosya::atomik_yaz(p, "ikinci");
  EXPECT_EQ(dosya::oku(p), "ikinci");
  EXPECT_FALSE(fs::exists(dosya::gecici_yol(p)));
  EXPECT_EQ(std::distance(fs::directory_iterator(k), fs::directory_iterator()), 1);
  fs::remove_all(k);
}

TEST(Dosya, YaziciHataVerinceEskiDosyaKalir) {
  const fs::path k = gecici_klasor("hata");
  const fs::path p = k / "ozet.json";
  dosya::atomik_yaz(p, "eski");
  EXPECT_THROW(dosya::atomik_yaz(p,
                                 [](const fs::path& g) {
                                   std::ofstream(g) << "yarım";
                                   throw std::runtime_error("yazıcı düştü");
                                 }),
               std::runtime_error);
  EXPECT_EQ(dosya::oku(p), "eski");
  EXPECT_FALSE(fs::exists(dosya::gecici_yol(p)));
  // A writer that returns without writing anything is an error, not an empty file,
  // even when an earlier crash left a temporary file behind.
  std::ofstream(dosya::gecici_yol(p)) << "bayat";
  EXPECT_THROW(dosya::atomik_yaz(p, [](const fs::path&) {}), std::runtime_error);
  EXPECT_EQ(dosya::oku(p), "eski");
  EXPECT_FALSE(fs::exists(dosya::gecici_yol(p)));
  // A folder that does not exist.
  EXPECT_THROW(dosya::atomik_yaz(k / "yok" / "a.txt", "x"), std::runtime_error);
  EXPECT_THROW(dosya::oku(k / "yok.txt"), std::runtime_error);
  fs::remove_all(k);
}

TEST(Ozet, BilinenVektorler) {
  // RFC 1321, FIPS 180 test vectors.
  EXPECT_EQ(ozet::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ozet::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ozet::sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(ozet::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(ozet::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ozet::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // One million 'a' fed in chunks, and through a file.
  ozet::Ozet o(ozet::Tur::SHA256);
  const std::string bin(1000, 'a');
  for (int i = 0; i < 1000; ++i) o.ekle(bin);
  EXPECT_EQ(o.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_THROW(o.hex(), std::logic_error);
  const fs::path k = gecici_klasor("ozet");
  dosya::atomik_yaz(k / "a", std::string(1000000, 'a'));
  EXPECT_EQ(ozet::sha256_dosya(k / "a"), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_THROW(ozet::sha256_dosya(k / "yok"), std::runtime_error);
  fs::remove_all(k);
}

TEST(Platform, OrtamVeKlasorler) {
  ::setenv("KMQ_DENEME_ORTAM", "", 1);
  ASSERT_TRUE(platform::ortam("KMQ_DENEME_ORTAM").has_value());
  EXPECT_EQ(*platform::ortam("KMQ_DENEME_ORTAM"), "");
  ::unsetenv("KMQ_DENEME_ORTAM");
  EXPECT_FALSE(platform::ortam("KMQ_DENEME_ORTAM").has_value());

  const auto eski = platform::ortam("LOCALAPPDATA");
  ::setenv("LOCALAPPDATA", "/tmp/yerel", 1);
  EXPECT_EQ(platform::yerel_veri_klasoru(), fs::path("/tmp/yerel"));
  ::setenv("LOCALAPPDATA", "", 1);
  EXPECT_EQ(platform::yerel_veri_klasoru(), platform::ev_klasoru());
  if (eski) ::setenv("LOCALAPPDATA", eski->c_str(), 1);
  else ::unsetenv("LOCALAPPDATA");

  EXPECT_EQ(platform::windows_surumu(), "");
  EXPECT_EQ(platform::calistirilabilir_klasoru(), fs::canonical("/proc/self/exe").parent_path());
  const auto bellek = platform::bos_bellek();
  ASSERT_TRUE(bellek.has_value());
  EXPECT_GT(*bellek, 1u << 20);
}

TEST(Platform, KutuphaneYalnizcaMutlakYolla) {
  std::string hata;
  EXPECT_EQ(platform::kutuphane_ac("libz.so.1", &hata), nullptr);
  EXPECT_FALSE(hata.empty());
  hata.clear();
  EXPECT_EQ(platform::kutuphane_ac("/yok/libyok.so", &hata), nullptr);
  EXPECT_FALSE(hata.empty());
  void* z = nullptr;
  for (const char* p : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1"})
    if (fs::exists(p) && (z = platform::kutuphane_ac(p))) break;
  ASSERT_NE(z, nullptr);
  EXPECT_NE(platform::sembol(z, "zlibVersion"), nullptr);
  EXPECT_EQ(platform::sembol(z, "kmq_olmayan_sembol"), nullptr);
  platform::kutuphane_kapat(z);
}
