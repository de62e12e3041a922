// ZIP container: writing members stored or deflated, reading them back, and the refusals of a
// damaged or hostile archive before anything is inflated.
#include "kmq/temel/zip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "kmq/temel/npz.h"
#include "tests/test_yardimci.h"

namespace zip = kmq::zip;
namespace fs = std::filesystem;

namespace {

// What the sentence function received.
struct Yakalanan {
  zip::Sorun s;
};
const zip::Okuyucu::Cumle KAYDET = [](const zip::Sorun& s) { throw Yakalanan{s}; };

template <class F>
zip::Sorun sorun(F f) {
  try {
    f();
  } catch (const Yakalanan& y) {
    return y.s;
  }
  ADD_FAILURE() << "no refusal";
  return {};
}

uint32_t crc32(std::string_view b) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char x : b) {
    c ^= x;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

template <class T>
void le(std::string& s, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) s += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
}

// An archive written by hand: each member deflate-tagged with the given data and, when iddia is
// set, a ZIP64 entry claiming that inflated size (local and central headers agree).
struct ElUye {
  std::string ad;
  std::string bayt;
  std::optional<uint64_t> iddia;
};
std::string el_zip(const std::vector<ElUye>& uyeler) {
  std::string veri, merkez;
  for (const ElUye& u : uyeler) {
    const uint32_t konum = static_cast<uint32_t>(veri.size());
    const bool z64 = u.iddia.has_value();
    std::string ek;
    if (z64) {
      le<uint16_t>(ek, 1);
      le<uint16_t>(ek, 16);
      le<uint64_t>(ek, *u.iddia);
      le<uint64_t>(ek, u.bayt.size());
    }
    const uint32_t crc = z64 ? 0 : crc32(u.bayt);
    const uint32_t boy = z64 ? 0xFFFFFFFFu : static_cast<uint32_t>(u.bayt.size());
    const uint16_t surum = z64 ? 45 : 20, yontem = z64 ? 8 : 0;
    le<uint32_t>(veri, 0x04034b50);
    for (uint16_t v : {surum, uint16_t{0}, yontem, uint16_t{0}, uint16_t{0x21}}) le(veri, v);
    for (uint32_t v : {crc, boy, boy}) le(veri, v);
    le<uint16_t>(veri, static_cast<uint16_t>(u.ad.size()));
    le<uint16_t>(veri, static_cast<uint16_t>(ek.size()));
    veri += u.ad + ek + u.bayt;
    le<uint32_t>(merkez, 0x02014b50);
    for (uint16_t v : {surum, surum, uint16_t{0}, yontem, uint16_t{0}, uint16_t{0x21}}) le(merkez, v);
    for (uint32_t v : {crc, boy, boy}) le(merkez, v);
    le<uint16_t>(merkez, static_cast<uint16_t>(u.ad.size()));
    le<uint16_t>(merkez, static_cast<uint16_t>(ek.size()));
    for (int i = 0; i < 3; ++i) le<uint16_t>(merkez, 0);
    le<uint32_t>(merkez, 0);
    le<uint32_t>(merkez, konum);
    merkez += u.ad + ek;
  }
  std::string son;
  le<uint32_t>(son, 0x06054b50);
  le<uint16_t>(son, 0);
  le<uint16_t>(son, 0);
  le<uint16_t>(son, static_cast<uint16_t>(uyeler.size()));
  le<uint16_t>(son, static_cast<uint16_t>(uyeler.size()));
  le<uint32_t>(son, static_cast<uint32_t>(merkez.size()));
  le<uint32_t>(son, static_cast<uint32_t>(veri.size()));
  le<uint16_t>(son, 0);
  return veri + merkez + son;
}

}  // namespace

TEST(Zip, YazipOkumak) {
  const std::string json = "{\"ad\": \"çelik\"}";
  const std::string veri(100000, 'a');
  const std::vector<zip::Yazilacak> uyeler{{"ağ.json", json, true}, {"veri.bin", veri, false}, {"bos", "", true}};
  const std::string bayt = zip::yaz(uyeler, "Deneme");

  const zip::Okuyucu z = zip::Okuyucu::bellekten(bayt, KAYDET);
  ASSERT_EQ(z.adet(), 3u);
  EXPECT_EQ(z.bilgi(0).ad, "ağ.json");
  EXPECT_EQ(z.bilgi(1).ad, "veri.bin");
  EXPECT_EQ(z.bilgi(1).sikisik, veri.size());  // stored
  EXPECT_EQ(z.oku("ağ.json", 1000), json);
  EXPECT_EQ(z.oku(1, veri.size()), veri);
  EXPECT_EQ(z.oku("bos", 0), "");
  EXPECT_EQ(z.bul("veri.bin"), 1u);
  EXPECT_FALSE(z.bul("VERI.bin"));  // names match exactly
  EXPECT_FALSE(z.oku("yok", 10));
  // Deflated: a long run of one letter shrinks.
  const std::string sik = zip::yaz({{"veri.bin", veri, true}}, "Deneme");
  EXPECT_LT(*zip::Okuyucu::bellekten(sik, KAYDET).bilgi(0).sikisik, veri.size() / 50);

  // The file writer writes the same bytes; the empty list is the end record alone, readable.
  test_yardimci::GeciciKlasor k("kmq_zip");
  zip::yaz(k.yol / "a.zip", uyeler, "Deneme");
  std::ifstream f(k.yol / "a.zip", std::ios::binary);
  const std::string dosyadaki((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(dosyadaki.size(), bayt.size());
  EXPECT_EQ(zip::Okuyucu::dosyadan(k.yol / "a.zip", KAYDET).oku("veri.bin", veri.size()), veri);
  const std::string bos = zip::yaz({}, "Deneme");
  EXPECT_EQ(bos, std::string(zip::BOS_ARSIV));
  EXPECT_EQ(zip::Okuyucu::bellekten(bos, KAYDET).adet(), 0u);
  zip::yaz(k.yol / "bos.zip", {}, "Deneme");
  EXPECT_EQ(zip::Okuyucu::dosyadan(k.yol / "bos.zip", KAYDET).adet(), 0u);
}

TEST(Zip, BozukArsivler) {
  // Not an archive at all.
  EXPECT_EQ(sorun([] { zip::Okuyucu::bellekten("merhaba dünya", KAYDET); }).kusur, zip::Kusur::ZipDegil);
  test_yardimci::GeciciKlasor k("kmq_zip_bozuk");
  EXPECT_EQ(sorun([&] { zip::Okuyucu::dosyadan(k.yol / "yok.zip", KAYDET); }).kusur, zip::Kusur::ZipDegil);

  // A damaged stored byte: the CRC check at the end of the member.
  std::string bayt = zip::yaz({{"a.txt", std::string(1000, 'q'), false}}, "Deneme");
  bayt[bayt.find(std::string(10, 'q')) + 500] = 'Q';
  const zip::Okuyucu hasarli = zip::Okuyucu::bellekten(bayt, KAYDET);
  const zip::Sorun crc = sorun([&] { hasarli.oku("a.txt", 1000); });
  EXPECT_EQ(crc.kusur, zip::Kusur::Okunamadi);
  EXPECT_EQ(crc.uye, "a.txt");
  EXPECT_EQ(crc.neden, "CRC error");

  // A member claiming 10 GiB from 100 bytes: refused by its claim, before anything is inflated
  // (the 100 bytes are no deflate stream).
  const std::string bomba = el_zip({{"b.npy", std::string(100, 'x'), uint64_t{10} << 30}});
  const zip::Okuyucu z = zip::Okuyucu::bellekten(bomba, KAYDET);
  const zip::Sorun b = sorun([&] { z.oku("b.npy", uint64_t{1} << 20); });
  EXPECT_EQ(b.kusur, zip::Kusur::Buyuk);
  EXPECT_EQ(b.uye, "b.npy");
  EXPECT_EQ(b.boy, uint64_t{10} << 30);
  EXPECT_EQ(b.sinir, uint64_t{1} << 20);
  EXPECT_EQ(sorun([&] { z.oku(0, uint64_t{1} << 20); }).kusur, zip::Kusur::Buyuk);
}

// Claimed sizes that add up to 2^64 must not wrap the NPZ reader's total below its limit.
TEST(Zip, NpzToplamBoyuTasmaz) {
  const uint64_t en = uint64_t{INT64_MAX};
  const std::string x(100, 'x');
  const std::string a = el_zip({{"a.npy", x, en}, {"b.npy", x, en}, {"c.npy", x, uint64_t{2}}});
  try {
    kmq::npz::bayt_oku(a, uint64_t{1} << 30);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "NPZ dosyası açıldığında 9223372036854775807 bayt tutuyor, okunabilecek en çok 1073741824 bayt: (bellek)");
  }
}

// The members of one archive together inflate to at most EN_BUYUK_ORAN times its bytes plus
// ORAN_PAYI, refused by their claims before anything is inflated; an archive read from a member
// draws on the outer allowance.
TEST(Zip, SikistirmaOraniArsivBasina) {
  const std::string sifir(size_t{16} << 20, '\0');
  std::string rastgele(size_t{256} << 10, '\0');
  uint64_t t = 1;
  for (char& c : rastgele) c = static_cast<char>((t = t * 6364136223846793005u + 1442695040888963407u) >> 56);
  const std::string bir_mib(size_t{1} << 20, '\0'), iki_mib(size_t{2} << 20, '\0');
  struct Durum {
    const char* ad;
    std::vector<zip::Yazilacak> uyeler;
    bool reddedilir;
  };
  const std::vector<Durum> tablo = {
      {"16 MiB sıfır tek başına", {{"sifir.npy", sifir, true}}, true},
      {"16 MiB sıfır iki küçük üyeden sonra",
       {{"a", "abc", true}, {"b", bir_mib, true}, {"sifir.npy", sifir, true}},
       true},
      {"1 MiB sıfır (pay içinde)", {{"sifir.npy", bir_mib, true}}, false},
      {"sabit dizi gerçek verinin yanında", {{"xyz.npy", rastgele, true}, {"yuz.npy", iki_mib, true}}, false},
      {"saklanmış üye", {{"veri", rastgele, false}}, false},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    const std::string bayt = zip::yaz(d.uyeler, "Deneme");
    const zip::Okuyucu z = zip::Okuyucu::bellekten(bayt, KAYDET);
    const uint64_t izin = zip::EN_BUYUK_ORAN * bayt.size() + zip::ORAN_PAYI;
    if (!d.reddedilir) {
      for (uint64_t i = 0; i < z.adet(); ++i) EXPECT_EQ(z.oku(i, uint64_t{1} << 30).size(), z.bilgi(i).boy);
      continue;
    }
    uint64_t once = 0;
    for (uint64_t i = 0; i + 1 < z.adet(); ++i) once += z.oku(i, uint64_t{1} << 30).size();
    const zip::Sorun s = sorun([&] { z.oku("sifir.npy", uint64_t{1} << 30); });
    EXPECT_EQ(s.kusur, zip::Kusur::Oran);
    EXPECT_EQ(s.uye, "sifir.npy");
    EXPECT_EQ(s.boy, once + sifir.size());
    EXPECT_EQ(s.sinir, izin);
    EXPECT_EQ(s.arsiv, bayt.size());
  }

  // 1 MiB of zeros stored in an inner archive, the inner archive deflated into an outer one of a
  // few kilobytes: alone the inner archive may inflate 200 times its megabyte, drawing on the
  // outer allowance it may not.
  const std::string ic = zip::yaz({{"sifir.npy", bir_mib, false}}, "Deneme");
  const std::string dis = zip::yaz({{"ic.npz", ic, true}}, "Deneme");
  ASSERT_LT(dis.size(), 20000u);
  const zip::Okuyucu zd = zip::Okuyucu::bellekten(dis, KAYDET);
  const std::string okunan = *zd.oku("ic.npz", uint64_t{1} << 30);
  EXPECT_EQ(zip::Okuyucu::bellekten(okunan, KAYDET).oku("sifir.npy", uint64_t{1} << 30), bir_mib);
  const zip::Okuyucu zi = zip::Okuyucu::bellekten(okunan, KAYDET, zd.butce());
  const zip::Sorun s = sorun([&] { zi.oku("sifir.npy", uint64_t{1} << 30); });
  EXPECT_EQ(s.kusur, zip::Kusur::Oran);
  EXPECT_EQ(s.boy, ic.size() + bir_mib.size());
  EXPECT_EQ(s.arsiv, dis.size());
  // The NPZ reader shares the allowance the same way.
  try {
    kmq::npz::bayt_oku(okunan, std::nullopt, zd.butce());
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind(
            "NPZ üyesi 'sifir' olağan dışı sıkıştırılmış (" + std::to_string(dis.size()) + " baytlık arşivden ", 0),
        0u)
        << e.what();
  }
}

// A member whose stated size is false: the reason is ours, never libzip's "No error".
TEST(Zip, YanlisBoyTurkceNeden) {
  const std::string veri(5000, 'k');
  const std::string dogru = zip::yaz({{"a.txt", veri, true}}, "Deneme");
  // The inflated size stands at offset 22 of the local header and 24 of the central one.
  const auto boyla = [&](uint32_t boy) {
    std::string b = dogru;
    const size_t merkez = b.find(std::string("PK\x01\x02", 4));
    for (size_t yer : {size_t{22}, merkez + 24})
      for (int i = 0; i < 4; ++i) b[yer + i] = static_cast<char>((boy >> (8 * i)) & 0xFF);
    return b;
  };
  struct Durum {
    uint32_t boy;
    std::string neden;
  };
  for (const Durum& d : {Durum{4000, "açıldığında dizinde yazan boyundan (4000 bayt) uzun"},
                         Durum{6000, "açıldığında 5000 bayt, dizinde yazan boyu 6000 bayt"}}) {
    SCOPED_TRACE(d.boy);
    const std::string b = boyla(d.boy);
    const zip::Okuyucu z = zip::Okuyucu::bellekten(b, KAYDET);
    const zip::Sorun s = sorun([&] { z.oku("a.txt", 1 << 20); });
    EXPECT_EQ(s.kusur, zip::Kusur::Okunamadi);
    EXPECT_EQ(s.neden, d.neden);
  }
}
