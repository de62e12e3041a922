// NPY/NPZ codec: NumPy format details, round trips and rejection of damaged data.
#include <gtest/gtest.h>
#include <zip.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "kmq/temel/dosya.h"
#include "kmq/temel/npz.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

// The process id keeps test runs going on at the same time apart, and the removal clears what an
// earlier process with the same id left. The tests delete the folder as their last step.
fs::path gecici_klasor(const std::string& ad) {
  fs::path p = fs::temp_directory_path() / ("kmq_npz_" + ad + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Builds an NPY file around a header text given as is, so that tests can feed the reader headers
// npz::npy would not write.
std::string baslikli(const std::string& sozluk, const std::string& veri, char surum = 1) {
  std::string s = std::string("\x93NUMPY", 6) + surum + '\0';
  std::string h = sozluk;
  // The 10 is magic (6), version (2) and length field (2), and the 1 is the line feed. A
  // 57-character dict makes 68, which is 4 past a boundary, so 60 blanks follow. An exact fit gets
  // 64 blanks, not none.
  size_t dolgu = 64 - ((10 + h.size() + 1) % 64);
  h.append(dolgu, ' ');
  h += '\n';
  // The length covers the blanks and the line feed, so it is taken after both are appended. It is
  // two bytes, low byte first.
  s += static_cast<char>(h.size() & 0xFF);
  s += static_cast<char>(h.size() >> 8);
  return s + h + veri;
}

// Copies the values as they lie in memory, which matches the "<" types of the headers on a
// little-endian machine.
template <class T>
std::string bayt(std::initializer_list<T> v) {
  std::string s;
  for (T x : v) s.append(reinterpret_cast<const char*>(&x), sizeof x);
  return s;
}

// Lists member names in archive order through libzip itself, so the writer is not checked by its
// own reader.
std::vector<std::string> uye_adlari(const fs::path& p) {
  int e = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_RDONLY, &e);
  // An ASSERT needs a function returning void; this one returns a list, so the null case is
  // reported here and left by the return below.
  EXPECT_NE(z, nullptr);
  std::vector<std::string> adlar;
  if (!z) return adlar;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) adlar.emplace_back(zip_get_name(z, i, 0));
  // Closes the archive without writing anything back.
  zip_discard(z);
  return adlar;
}

}  // namespace

TEST(Npz, NpyBasligiNumpyBicimi10) {
  const std::string b = npz::npy(npz::kayanlar(std::vector<double>{1.0, 2.0, 3.0}));
  // Hand-made expected bytes: magic, version 1.0, header length 118 (little-endian), the dict,
  // blanks up to a 64-byte boundary, a line feed, then three <f8 values.
  const std::string sozluk = "{'descr': '<f8', 'fortran_order': False, 'shape': (3,), }";
  // The explicit length 10 is needed because the literal contains zero bytes, at which a plain
  // string would end. 0x76 is 118: 57 characters of dict, 60 blanks and the line feed.
  std::string beklenen = std::string("\x93NUMPY\x01\x00\x76\x00", 10) + sozluk + std::string(60, ' ') + "\n" +
                         bayt<double>({1.0, 2.0, 3.0});
  EXPECT_EQ(b, beklenen);
  // The 24 bytes are the three doubles; what is left, the header, must end on a 64-byte boundary.
  EXPECT_EQ((b.size() - 24) % 64, 0u);

  // Covers the shape spellings: a scalar is (), one dimension keeps its trailing comma. The width
  // of <U3 is the longest text in code points; "çç√" has three, though seven bytes in UTF-8.
  const std::pair<npz::Dizi, std::string> tablo[] = {
      {npz::kayan(2.5), "{'descr': '<f8', 'fortran_order': False, 'shape': (), }"},
      {npz::tamlar(Eigen::Matrix<int64_t, 2, 3, Eigen::RowMajor>::Zero()),
       "{'descr': '<i8', 'fortran_order': False, 'shape': (2, 3), }"},
      {npz::metinler({"ab", "çç√"}), "{'descr': '<U3', 'fortran_order': False, 'shape': (2,), }"},
      {npz::kayanlar(std::vector<double>{}), "{'descr': '<f8', 'fortran_order': False, 'shape': (0,), }"},
  };
  for (const auto& [d, s] : tablo) {
    const std::string n = npz::npy(d);
    // Without the casts a header byte above 127 would turn negative where char is signed and spoil
    // the length.
    const uint16_t hl = static_cast<uint8_t>(n[8]) | (static_cast<uint8_t>(n[9]) << 8);
    EXPECT_EQ((10 + hl) % 64, 0u) << s;
    EXPECT_EQ(n.substr(10, s.size()), s);
    EXPECT_EQ(n[10 + hl - 1], '\n');
    // Between the dict and the closing line feed there may be nothing but blanks.
    EXPECT_EQ(n.find_first_not_of(' ', 10 + s.size()), 10u + hl - 1);
  }
}

TEST(Npz, ArsivUyeAdlariVeGidisDonus) {
  const fs::path k = gecici_klasor("gidis");
  Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor> nokta(2, 3);
  nokta << 1.5, -2, 3e-300, 4, 5, 6;
  Eigen::Matrix<int64_t, Eigen::Dynamic, 10, Eigen::RowMajor> tet(1, 10);
  // 1 << 40 does not fit in 32 bits, so an index narrowed on the way would show.
  tet << 0, 1, 2, 3, 4, 5, 6, 7, 8, (int64_t{1} << 40);
  // Filled by hand: sekil and the vector belonging to tur have to agree in size.
  npz::Dizi i4;
  i4.tur = npz::Tur::I4;
  i4.sekil = {3};
  i4.i4 = {-1, 0, 2147483647};
  // No rows but three columns. Both numbers must survive, since kayan_2b below asks for three
  // columns.
  npz::Dizi bos2b;
  bos2b.sekil = {0, 3};
  const npz::Arsiv a = {
      {"dugum", npz::kayanlar(nokta)},
      {"tet10", npz::tamlar(tet)},
      {"kenar", npz::kayan(2.5)},
      {"surum", npz::metin("0.1.1 İş")},
      {"adlar", npz::metinler({"a", "", "ğüşıöç"})},
      {"i4", i4},
      {"bos", bos2b},
      {"bos1", npz::tamlar(std::vector<int64_t>{})},
  };
  // The same archive once deflated and once stored; names, order and values must not depend on it.
  for (bool sik : {true, false}) {
    const fs::path p = k / (sik ? "a.npz" : "b.npz");
    npz::yaz(p, a, sik);
    // A finished write leaves no temporary file beside its target.
    EXPECT_TRUE(dosya::geciciler(p).empty());
    const auto adlar = uye_adlari(p);
    EXPECT_EQ(adlar, (std::vector<std::string>{"dugum.npy", "tet10.npy", "kenar.npy", "surum.npy", "adlar.npy",
                                               "i4.npy", "bos.npy", "bos1.npy"}));
    const npz::Arsiv b = npz::oku(p);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_EQ(npz::kayan_2b(npz::uye(b, "dugum"), 3), nokta);
    EXPECT_EQ(npz::tam_2b(npz::uye(b, "tet10"), 10), tet);
    EXPECT_EQ(npz::kayan_0b(npz::uye(b, "kenar")), 2.5);
    EXPECT_EQ(npz::metin_0b(npz::uye(b, "surum")), "0.1.1 İş");
    EXPECT_EQ(npz::uye(b, "adlar").u, (std::vector<std::string>{"a", "", "ğüşıöç"}));
    // Six code points in the longest text set the width for all three; the padding is gone again
    // when the texts are read.
    EXPECT_EQ(npz::uye(b, "adlar").dtype(), "<U6");
    // The 32-bit values come back widened to int64_t.
    EXPECT_EQ(npz::tam_1b(npz::uye(b, "i4")), (std::vector<int64_t>{-1, 0, 2147483647}));
    EXPECT_EQ(npz::kayan_2b(npz::uye(b, "bos"), 3).rows(), 0);
    EXPECT_TRUE(npz::tam_1b(npz::uye(b, "bos1")).empty());
    EXPECT_TRUE(npz::var(b, "tet10"));
    // Names are asked for without the .npy ending that the archive stores.
    EXPECT_FALSE(npz::var(b, "tet10.npy"));
  }
  // An archive without members is still a file that can be opened, not an error.
  npz::yaz(k / "bos.npz", {});
  EXPECT_TRUE(npz::oku(k / "bos.npz").empty());
  fs::remove_all(k);
}

TEST(Npz, NumpyOkuyabiliyor) {
  // The system interpreter first: python3-numpy is installed for it, PATH may name another one.
  std::string python;
  for (const char* aday : {"/usr/bin/python3", "python3"}) {
    const std::string k = std::string(aday) + " -c 'import numpy' >/dev/null 2>&1";
    if (std::system(k.c_str()) == 0) {
      python = aday;
      break;
    }
  }
  if (python.empty()) GTEST_SKIP() << "python3 ile numpy yok";
  const fs::path k = gecici_klasor("numpy");
  Eigen::Matrix<double, 2, 2, Eigen::RowMajor> m;
  // 0.1 has no exact binary form and 5e-324 is the smallest positive double, so NumPy's repr shows
  // a single wrong bit.
  m << 0.1, -2.0, 1e300, 5e-324;
  npz::yaz(k / "a.npz", {{"m", npz::kayanlar(m)},
                         {"t", npz::tamlar(std::vector<int64_t>{-5, int64_t{1} << 62})},
                         {"s", npz::metin("Çelik")},
                         {"e", npz::kayanlar(std::vector<double>{})}});
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // script before Python is started.
  std::ofstream(k / "oku.py") << "import numpy as np, sys\n"
                                 "z = np.load(sys.argv[1])\n"
                                 "print(sorted(z.files))\n"
                                 "print(z['m'].dtype, z['m'].shape, repr(z['m'].tolist()))\n"
                                 "print(z['t'].dtype, z['t'].tolist())\n"
                                 "print(z['s'].dtype, z['s'].shape, str(z['s']) == '\\u00c7elik')\n"
                                 "print(z['e'].dtype, z['e'].shape)\n";
  // Error output goes into the same file, so a Python traceback appears in the message of the
  // assertion below.
  const std::string komut = python + " " + (k / "oku.py").string() + " " + (k / "a.npz").string() + " > " +
                            (k / "cikti.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(komut.c_str()), 0) << dosya::oku(k / "cikti.txt");
  EXPECT_EQ(dosya::oku(k / "cikti.txt"),
            "['e', 'm', 's', 't']\n"
            "float64 (2, 2) [[0.1, -2.0], [1e+300, 5e-324]]\n"
            "int64 [-5, 4611686018427387904]\n"
            "<U5 () True\n"
            "float64 (0,)\n");
  fs::remove_all(k);
}

// 32-bit floats, booleans, bytes and three dimensions, through an archive held in memory, read
// back by NumPy with their element types and shapes.
TEST(Npz, YeniTurlerBellekteVeNumpyIle) {
  std::string python;
  for (const char* aday : {"/usr/bin/python3", "python3"}) {
    const std::string k = std::string(aday) + " -c 'import numpy' >/dev/null 2>&1";
    if (std::system(k.c_str()) == 0) {
      python = aday;
      break;
    }
  }
  if (python.empty()) GTEST_SKIP() << "python3 ile numpy yok";
  const fs::path k = gecici_klasor("yeni");
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m(6, 2);
  // The first two dimensions share the rows: entry [i, j, k] is row 3 * i + j, column k. So [1, 2,
  // 1] is row 5, column 1, the third, and [0, 1, 0] is row 1, column 0, the value 2.
  m << 0.1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1.0 / 3.0;  // 2 x 3 x 2
  Maske b(3);
  b << true, false, true;
  npz::Dizi i1;
  i1.tur = npz::Tur::I1;
  i1.sekil = {3};
  i1.i1 = {-128, 0, 127};
  const npz::Arsiv a = {{"k", npz::kayanlar_f4(m, {2, 3, 2})}, {"b", npz::mantiklar(b)}, {"i", i1}};
  const std::string bayt = npz::bayt_yaz(a);
  const npz::Arsiv g = npz::bayt_oku(bayt);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(npz::uye(g, "k").sekil, (std::vector<int64_t>{2, 3, 2}));
  // Storage is 32-bit, so the expected values take the same trip through float; 0.1 and 1/3 would
  // not match otherwise.
  EXPECT_EQ(npz::kayan_3b(npz::uye(g, "k"), 3), m.cast<float>().cast<double>());
  EXPECT_TRUE((npz::mantik_1b(npz::uye(g, "b")) == b).all());
  EXPECT_EQ(npz::tam_1b(npz::uye(g, "i")), (std::vector<int64_t>{-128, 0, 127}));
  // The second argument is the middle dimension, here 3. The 2 would fit the first and the last
  // one, and must still be refused.
  EXPECT_THROW(npz::kayan_3b(npz::uye(g, "k"), 2), std::runtime_error);
  EXPECT_THROW(npz::bayt_oku(bayt.substr(0, bayt.size() / 2)), std::runtime_error);

  // NumPy gets the very bytes that were read back above, so the in-memory archive and the file
  // form are checked together.
  std::ofstream(k / "a.npz", std::ios::binary) << bayt;
  std::ofstream(k / "oku.py")
      << "import numpy as np, sys\n"
         "z = np.load(sys.argv[1])\n"
         "print(z['k'].dtype, z['k'].shape, z['k'][1, 2, 1] == np.float32(1 / 3), z['k'][0, 1, 0])\n"
         "print(z['b'].dtype, z['b'].tolist())\n"
         "print(z['i'].dtype, z['i'].tolist())\n";
  const std::string komut = python + " " + (k / "oku.py").string() + " " + (k / "a.npz").string() + " > " +
                            (k / "cikti.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(komut.c_str()), 0) << dosya::oku(k / "cikti.txt");
  EXPECT_EQ(dosya::oku(k / "cikti.txt"),
            "float32 (2, 3, 2) True 2.0\n"
            "bool [True, False, True]\n"
            "int8 [-128, 0, 127]\n");
  // NumPy's own files of these kinds, Fortran order in three dimensions included, read back.
  std::ofstream(k / "yaz.py") << "import numpy as np, sys\n"
                                 "x = np.asfortranarray(np.arange(24, dtype=np.float32).reshape(2, 3, 4))\n"
                                 "np.savez_compressed(sys.argv[1], x=x, b=np.array([True, False]))\n";
  ASSERT_EQ(std::system((python + " " + (k / "yaz.py").string() + " " + (k / "n.npz").string()).c_str()), 0);
  const npz::Arsiv n = npz::oku(k / "n.npz");
  const auto x = npz::kayan_3b(npz::uye(n, "x"), 3);
  // NumPy stored the values in column order; the reader must have put them back in row order,
  // where arange simply counts up.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(x.data()[i], i);
  EXPECT_TRUE((npz::mantik_1b(npz::uye(n, "b")) == (Maske(2) << true, false).finished()).all());
  fs::remove_all(k);
}

TEST(Npz, FortranSirasiOkunur) {
  // A transposed array saved by NumPy: shape (2, 3) stored column by column.
  const std::string b =
      baslikli("{'descr': '<i4', 'fortran_order': True, 'shape': (2, 3), }", bayt<int32_t>({1, 4, 2, 5, 3, 6}));
  // Column by column the data is 1 4, 2 5, 3 6. The decoder reorders it, so users of Dizi can rely
  // on row order whatever the file had.
  const npz::Dizi d = npz::npy_coz(b);
  EXPECT_EQ(d.i4, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(Npz, BozukNpyReddedilir) {
  // Proves that the starting bytes are accepted, so a refusal below comes from the change made and
  // not from the base.
  const std::string iyi = npz::npy(npz::kayanlar(std::vector<double>{1, 2}));
  EXPECT_NO_THROW(npz::npy_coz(iyi));
  // Sixteen bytes, right for two doubles. Where the shape is (2,) and the type an 8-byte one, the
  // size fits and the header alone has to cause the refusal.
  const std::string v16 = bayt<double>({1.0, 2.0});
  // Some rows need their numbers: in "tasan" 2^32 times 2^32 is 2^64, which wraps to 0 in 64 bits,
  // so the product must be checked for overflow. In "f4" two floats need 8 bytes and get 16.
  // 0xD800 is a surrogate and 0x110000 lies past the last code point, so neither has a UTF-8 form.
  const std::pair<std::string, std::string> tablo[] = {
      {"imza", "\x92NUMPY" + iyi.substr(6)},
      {"surum", std::string("\x93NUMPY\x07\x00", 8) + iyi.substr(8)},
      {"kisa", iyi.substr(0, 9)},
      {"kesik veri", iyi.substr(0, iyi.size() - 3)},
      {"fazla veri", iyi + "x"},
      {"f4", baslikli("{'descr': '<f4', 'fortran_order': False, 'shape': (2,), }", v16)},
      {"big endian", baslikli("{'descr': '>f8', 'fortran_order': False, 'shape': (2,), }", v16)},
      {"nesne", baslikli("{'descr': '|O', 'fortran_order': False, 'shape': (2,), }", v16)},
      {"sekil boyu", baslikli("{'descr': '<f8', 'fortran_order': False, 'shape': (3,), }", v16)},
      {"bes boyut", baslikli("{'descr': '<f8', 'fortran_order': False, 'shape': (1, 1, 1, 1, 2), }", v16)},
      {"mantik 2", baslikli("{'descr': '|b1', 'fortran_order': False, 'shape': (2,), }", std::string("\x01\x02", 2))},
      {"negatif", baslikli("{'descr': '<f8', 'fortran_order': False, 'shape': (-2,), }", v16)},
      {"tasan", baslikli("{'descr': '<f8', 'fortran_order': False, 'shape': (4294967296, 4294967296), }", v16)},
      {"anahtar eksik", baslikli("{'descr': '<f8', 'shape': (2,), }", v16)},
      {"fazla anahtar", baslikli("{'descr': '<f8', 'fortran_order': False, 'shape': (2,), 'x': 1, }", v16)},
      {"sozdizimi", baslikli("{'descr': '<f8', 'fortran_order': False, 'shape': (2,) ", v16)},
      {"U0", baslikli("{'descr': '<U0', 'fortran_order': False, 'shape': (2,), }", "")},
      {"vekil", baslikli("{'descr': '<U1', 'fortran_order': False, 'shape': (), }", bayt<uint32_t>({0xD800}))},
      {"buyuk harf", baslikli("{'descr': '<U1', 'fortran_order': False, 'shape': (), }", bayt<uint32_t>({0x110000}))},
  };
  for (const auto& [ad, b] : tablo) EXPECT_THROW(npz::npy_coz(b), std::runtime_error) << ad;
  // Every cut of a valid file is rejected, never read past its end.
  const std::string u = npz::npy(npz::metinler({"ab", "çğ"}));
  // Starts with the empty string and ends one byte short of the whole.
  for (size_t n = 0; n < u.size(); ++n) EXPECT_THROW(npz::npy_coz(u.substr(0, n)), std::runtime_error) << n;
}

TEST(Npz, BozukArsivVeDonusumReddedilir) {
  const fs::path k = gecici_klasor("bozuk");
  const fs::path p = k / "a.npz";
  // Stored without compression, so the bytes of the doubles can be found in the file as they are.
  npz::yaz(p, {{"x", npz::kayanlar(std::vector<double>(64, 1.25))}}, false);
  const std::string iyi = dosya::oku(p);

  // Flipped data byte (stored member): the CRC check fails.
  std::string s = iyi;
  // 1.25 as a little-endian double: six zero bytes, then f4 3f.
  const size_t konum = s.find(std::string("\x00\x00\x00\x00\x00\x00\xf4\x3f", 8));
  ASSERT_NE(konum, std::string::npos);
  // The changed top byte makes the value 81920, a perfectly good double, so the checksum is what
  // tells the difference.
  s[konum + 7] = 0x40;
  dosya::atomik_yaz(k / "crc.npz", s);
  EXPECT_THROW(npz::oku(k / "crc.npz"), std::runtime_error);
  // Truncated archive, not a ZIP at all, missing file.
  dosya::atomik_yaz(k / "kesik.npz", iyi.substr(0, iyi.size() / 2));
  EXPECT_THROW(npz::oku(k / "kesik.npz"), std::runtime_error);
  dosya::atomik_yaz(k / "metin.npz", "merhaba");
  EXPECT_THROW(npz::oku(k / "metin.npz"), std::runtime_error);
  EXPECT_THROW(npz::oku(k / "yok.npz"), std::runtime_error);

  // A member that is not "<name>.npy".
  {
    int e = 0;
    zip_t* z = zip_open((k / "ad.npz").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_NE(z, nullptr);
    // libzip reads the buffer in zip_close and, with the last argument 0, does not free it, so the
    // array has to live until then.
    static const char veri[] = "abc";
    zip_file_add(z, "x.txt", zip_source_buffer(z, veri, 3, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    EXPECT_THROW(npz::oku(k / "ad.npz"), std::runtime_error);
  }
  // Names that cannot be written.
  EXPECT_THROW(npz::yaz(k / "c.npz", {{"a/b", npz::kayan(1)}}), std::runtime_error);
  // Two members of one name would make lookups by name ambiguous.
  EXPECT_THROW(npz::yaz(k / "c.npz", {{"a", npz::kayan(1)}, {"a", npz::kayan(2)}}), std::runtime_error);
  // The refused writes must not leave even an empty file at the target.
  EXPECT_FALSE(fs::exists(k / "c.npz"));

  // Checked conversions.
  const npz::Arsiv a = npz::oku(p);
  const npz::Dizi& x = npz::uye(a, "x");
  EXPECT_THROW(npz::uye(a, "y"), std::runtime_error);
  // x has one dimension of doubles: another dimension count or element type throws instead of
  // being converted.
  EXPECT_THROW(npz::kayan_2b(x), std::runtime_error);
  EXPECT_THROW(npz::tam_1b(x), std::runtime_error);
  EXPECT_THROW(npz::kayan_0b(x), std::runtime_error);
  EXPECT_THROW(npz::metin_0b(x), std::runtime_error);
  EXPECT_EQ(npz::kayan_1b(x).size(), 64u);
  npz::Dizi d2 = npz::kayanlar(Eigen::MatrixXd::Zero(2, 4));
  EXPECT_THROW(npz::kayan_2b(d2, 3), std::runtime_error);
  EXPECT_EQ(npz::kayan_2b(d2, 4).cols(), 4);
  const npz::Dizi t = npz::tamlar(std::vector<int64_t>{0, 4, 2});
  // The range is half open. With values 0, 4 and 2 the bounds 0 and 5 pass, an upper bound of 4
  // refuses the 4, and a lower bound of 1 refuses the 0.
  EXPECT_NO_THROW(npz::aralik_denetle(t, 0, 5));
  EXPECT_THROW(npz::aralik_denetle(t, 0, 4), std::runtime_error);
  EXPECT_THROW(npz::aralik_denetle(t, 1, 5), std::runtime_error);
  // Ranges are checked for integer arrays; doubles are refused whatever their values.
  EXPECT_THROW(npz::aralik_denetle(d2, 0, 5), std::runtime_error);
  // The shape still says 2 x 4 but seven values are left. Reading and writing both notice, with
  // different exception types.
  npz::Dizi tutarsiz = d2;
  tutarsiz.f8.pop_back();
  EXPECT_THROW(npz::kayan_2b(tutarsiz), std::runtime_error);
  EXPECT_THROW(npz::npy(tutarsiz), std::invalid_argument);
  fs::remove_all(k);
}

// A member that claims far more than deflate gives real arrays (a bomb), a member over its bound
// and an archive over the caller's limit are refused before anything is inflated; the other
// members stay readable, and a constant array read without the ratio rule is whole.
TEST(Npz, SikistirmaBombasiVeBoyutSiniri) {
  const fs::path k = gecici_klasor("bomba");
  const fs::path p = k / "bomba.npz";
  const std::vector<double> sifirlar(size_t{2} << 20, 0.0);
  npz::yaz(p, {{"bicim", npz::metin("kmq-ag-4")}, {"sifir", npz::kayanlar(sifirlar)}});
  ASSERT_LT(fs::file_size(p), 200u * 1024u);  // 16 MiB of zeros in a few kilobytes
  const uint64_t GiB = uint64_t{1} << 30;
  try {
    // 1 GiB is far above the 16 MiB needed, so the ratio rule, switched on by the last argument,
    // must be what refuses. The message is checked because the size limit throws the same type.
    npz::uye_oku(p, "sifir", GiB, true);
    ADD_FAILURE() << "hata bekleniyordu";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("olağan dışı sıkıştırılmış"), std::string::npos) << e.what();
  }
  try {
    // Here the ratio check is not asked for and the limit of 1 MiB is below the 16 MiB, so the
    // message must be the one about size.
    npz::uye_oku(p, "sifir", uint64_t{1} << 20);
    ADD_FAILURE() << "hata bekleniyordu";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("NPZ üyesi 'sifir' açıldığında"), std::string::npos) << e.what();
  }
  // Without the member's own ratio check the archive's allowance still refuses it: nothing but a
  // constant array is no file of ours.
  try {
    npz::uye_oku(p, "sifir", GiB);
    ADD_FAILURE() << "hata bekleniyordu";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("NPZ üyesi 'sifir' olağan dışı sıkıştırılmış ("), std::string::npos)
        << e.what();
  }
  // The refusal belongs to the member: its small neighbour in the same archive is read even with
  // the ratio rule on.
  EXPECT_EQ(npz::metin_0b(*npz::uye_oku(p, "bicim", 1 << 16, true)), "kmq-ag-4");
  // A constant array beside real data (a one-face solid's face numbers beside its coordinates)
  // is read whole.
  std::vector<double> xyz(size_t{1} << 18);
  uint64_t t = 1;
  // A generator with a fixed start, so each run has the same data. The shift leaves 53 bits, which
  // a double holds exactly, and such values compress poorly, giving the archive 2 MiB of real
  // data.
  for (double& x : xyz) x = static_cast<double>((t = t * 6364136223846793005u + 1442695040888963407u) >> 11);
  const fs::path karisik = k / "karisik.npz";
  npz::yaz(karisik, {{"dugum", npz::kayanlar(xyz)}, {"sifir", npz::kayanlar(sifirlar)}});
  EXPECT_EQ(npz::kayan_1b(npz::uye(npz::oku(karisik), "sifir")), sifirlar);
  // A missing member is an empty optional here, whereas npz::uye throws for an unknown name.
  EXPECT_FALSE(npz::uye_oku(p, "yok", GiB).has_value());

  // Ordinary data under and over a limit on the inflated total.
  std::vector<double> v(4096);
  for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(static_cast<double>(i)) * 1e3;
  const fs::path q = k / "olagan.npz";
  npz::yaz(q, {{"v", npz::kayanlar(v)}});
  EXPECT_EQ(npz::kayan_1b(npz::uye(npz::oku(q, 1 << 20), "v")), v);
  // 4096 doubles are exactly 32768 bytes, the limit given; the NPY header comes on top and takes
  // the total over it.
  EXPECT_THROW(npz::oku(q, 4096 * 8), std::runtime_error);
  EXPECT_GT(npz::okuma_siniri(), 0u);
  fs::remove_all(k);
}

// Members are deflated at zlib's default level: the local header's option bits say "normal"
// (level 9 sets "maximum"), and the compressed size is that of Python's zlib at level 6.
TEST(Npz, VarsayilanSikistirmaDuzeyi) {
  const fs::path k = gecici_klasor("duzey");
  std::vector<int64_t> v(50000);
  uint64_t x = 7;
  // The shift leaves 20-bit values in 64-bit integers: the zero upper bytes compress well, while
  // the varied lower ones give the levels something to differ on.
  for (auto& t : v) t = static_cast<int64_t>((x = x * 6364136223846793005u + 1442695040888963407u) >> 44);
  const npz::Dizi d = npz::tamlar(v);
  npz::yaz(k / "a.npz", {{"v", d}});
  const std::string s = dosya::oku(k / "a.npz");
  ASSERT_GE(s.size(), 30u);
  ASSERT_EQ(s.substr(0, 4), std::string("PK\x03\x04", 4));
  // In a ZIP local header the option bits are at byte 6 and the compressed size at byte 18, both
  // low byte first. This relies on the first member starting at the beginning of the file.
  const unsigned bayraklar = static_cast<unsigned char>(s[6]) | (static_cast<unsigned char>(s[7]) << 8);
  EXPECT_EQ(bayraklar & 0x6u, 0u);
  // The top byte is widened to uint32_t before the shift by 24, which could overflow a signed int.
  const uint32_t sikisik = static_cast<unsigned char>(s[18]) | (static_cast<unsigned char>(s[19]) << 8) |
                           (static_cast<unsigned char>(s[20]) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(s[21])) << 24);
  if (std::system("/usr/bin/python3 -c 'import zlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 yok";
  // These are the member's contents before compression, so Python deflates exactly what the writer
  // did.
  std::ofstream(k / "ham.npy", std::ios::binary) << npz::npy(d);
  // Raw deflate with libzip's memory level (9); level 9 is printed as well to show that the
  // sizes tell the levels apart.
  std::ofstream(k / "boy.py") << "import zlib, sys\n"
                                 "b = open(sys.argv[1], 'rb').read()\n"
                                 "for d in (6, 9):\n"
                                 "    c = zlib.compressobj(d, zlib.DEFLATED, -15, 9)\n"
                                 "    print(len(c.compress(b) + c.flush()))\n";
  const std::string komut =
      "/usr/bin/python3 " + (k / "boy.py").string() + " " + (k / "ham.npy").string() + " > " + (k / "boy.txt").string();
  ASSERT_EQ(std::system(komut.c_str()), 0);
  std::istringstream boylar(dosya::oku(k / "boy.txt"));
  unsigned long alti = 0, dokuz = 0;
  boylar >> alti >> dokuz;
  EXPECT_EQ(alti, sikisik);
  EXPECT_NE(dokuz, sikisik);
  fs::remove_all(k);
}

// A write killed at any moment leaves the earlier file whole (old or new content, nothing in
// between); the next write removes what the killed one left behind.
TEST(Npz, OldurulenYazmaEskiDosyayiBozmaz) {
  const fs::path k = gecici_klasor("oldur");
  const fs::path p = k / "ag.npz";
  // 8 MiB of sine values that differ with t and compress poorly, so a write takes long enough for
  // a kill to land inside it.
  auto dizi = [](double t) {
    std::vector<double> v(size_t{1} << 20);
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(t + static_cast<double>(i));
    return v;
  };
  const std::vector<double> eski = dizi(0.0), yeni = dizi(1.0);
  npz::yaz(p, {{"v", npz::kayanlar(eski)}});
  // A fixed start value gives the same delays on every run.
  uint32_t x = 99;
  for (int tur = 0; tur < 12; ++tur) {
    const pid_t cocuk = ::fork();
    ASSERT_GE(cocuk, 0);
    // The child must leave through _exit: returning would run the remaining tests a second time,
    // and a normal exit would flush output buffers copied from the parent. The catch-all keeps an
    // exception from escaping into the test code.
    if (cocuk == 0) {
      try {
        npz::yaz(p, {{"v", npz::kayanlar(yeni)}});
      } catch (...) {
      }
      ::_exit(0);
    }
    x = x * 1664525u + 1013904223u;
    ::usleep((x >> 8) % 150000);  // 0 to 150 ms: before, during or after the write
    ::kill(cocuk, SIGKILL);
    // Waiting makes sure the child is gone before the file is read. If it had already finished,
    // the kill did no harm, since its process id stays taken until this call.
    int durum = 0;
    ::waitpid(cocuk, &durum, 0);
    // oku throws on a damaged archive, so a half-written file would already fail here; the
    // comparison then rules out a mix of both contents.
    const std::vector<double> v = npz::kayan_1b(npz::uye(npz::oku(p), "v"));
    // Once a round has completed its write, the new content stays for the rounds after it, so
    // either one is right.
    EXPECT_TRUE(v == eski || v == yeni) << "tur " << tur;
  }
  // A leftover of libzip's own temporary name, and a file that only looks alike.
  std::ofstream(p.string() + ".yaziliyor.Ab12Cd") << "artik";
  // The ending has three characters where the leftover above has six random ones; cleaning by the
  // common prefix alone would delete this file.
  std::ofstream(p.string() + ".yaziliyor.txt") << "baska";
  npz::yaz(p, {{"v", npz::kayanlar(eski)}});
  std::set<std::string> kalan;
  for (const auto& g : fs::directory_iterator(k)) kalan.insert(g.path().filename().string());
  // Compares the whole folder, so temporary files left by the killed writers above would show up
  // as well.
  EXPECT_EQ(kalan, (std::set<std::string>{"ag.npz", "ag.npz.yaziliyor.txt"}));
  fs::remove_all(k);
}
