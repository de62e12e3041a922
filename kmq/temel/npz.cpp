// NPY (NumPy format 1.0) and NPZ codec; the ZIP container is kmq::zip.
#include "kmq/temel/npz.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "kmq/temel/dosya.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/zip.h"

namespace kmq::npz {

namespace fs = std::filesystem;

namespace {

// The array also holds the terminating NUL of the literal, so the signature is used together with
// SIHIR_UZ.
constexpr char SIHIR[] = "\x93NUMPY";
constexpr size_t SIHIR_UZ = 6;
// 2^40 caps the elements in carpim and, in npy_coz, the bytes of the data.
constexpr int64_t EN_BUYUK_OGE = int64_t{1} << 40;
// Deflate of real arrays shrinks them a few times; a member that claims far more is a bomb.
constexpr uint64_t EN_BUYUK_ORAN = 200;
// A flat allowance of 1 MiB on top of the ratio, for small members that shrink well: 1000
// compressed bytes may claim up to 200000 + 1048576 bytes.
constexpr uint64_t ORAN_PAYI = uint64_t{1} << 20;

// Throws std::runtime_error, the type for damaged input; std::invalid_argument is used for arrays
// a caller built wrongly. Being noreturn, it may end functions that return a value.
[[noreturn]] void bozuk(const std::string& ne) { throw std::runtime_error("NPY verisi bozuk: " + ne + "."); }

// Number of elements of a shape; the empty shape of a single value gives 1, and a zero dimension
// gives 0.
int64_t carpim(const std::vector<int64_t>& sekil) {
  int64_t n = 1;
  for (int64_t s : sekil) {
    if (s < 0) throw std::invalid_argument("Dizi boyutu negatif.");
    // Dividing the cap instead of multiplying first finds an oversized product before it can
    // overflow.
    if (s != 0 && n > EN_BUYUK_OGE / s) throw std::invalid_argument("Dizi çok büyük.");
    n *= s;
  }
  return n;
}

// Characters per text of a U array: the width set by hand or by npy_coz, else the longest text in
// code points. At least 1, so an array of empty texts is still "<U1".
int64_t genislik(const Dizi& d) {
  if (d.u_genislik > 0) return d.u_genislik;
  int64_t g = 1;
  for (const auto& s : d.u) g = std::max<int64_t>(g, static_cast<int64_t>(kmq::metin::uzunluk(s)));
  return g;
}

// Only the vector that tur names is counted; the others do not matter.
size_t oge_sayisi(const Dizi& d) {
  switch (d.tur) {
    case Tur::F8:
      return d.f8.size();
    case Tur::I8:
      return d.i8.size();
    case Tur::I4:
      return d.i4.size();
    case Tur::U:
      return d.u.size();
    case Tur::F4:
      return d.f4.size();
    case Tur::B1:
      return d.b1.size();
    case Tur::I1:
      return d.i1.size();
  }
  return 0;
}

// The gate before stored elements are used: npy calls it before writing and the converters call it
// through tutarli_oku. Afterwards the active vector has exactly the number of elements the shape
// states.
void tutarli(const Dizi& d) {
  if (d.sekil.size() > 4) throw std::invalid_argument("Dizi en çok dört boyutlu olabilir.");
  int64_t n = carpim(d.sekil);
  if (static_cast<int64_t>(oge_sayisi(d)) != n) throw std::invalid_argument("Dizinin öğe sayısı şekliyle uyuşmuyor.");
}

// The shape as a Python tuple: "()", "(3,)", "(2, 3)". Without the comma "(3)" would be a plain
// number, which demet refuses.
std::string sekil_metni(const std::vector<int64_t>& s) {
  std::string r = "(";
  for (size_t i = 0; i < s.size(); ++i) {
    if (i) r += ", ";
    r += kmq::metin::tam(s[i]);
  }
  if (s.size() == 1) r += ',';
  r += ')';
  return r;
}

template <class T>
void le_ekle(std::string& s, T v) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  s.append(reinterpret_cast<const char*>(b), sizeof(T));  // x86-64 is little-endian
}

// memcpy because p may be unaligned for T. The caller must have made sure that sizeof(T) bytes are
// there.
template <class T>
T le_al(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

// --- header parsing: a brace-enclosed literal of three keys ('descr', 'fortran_order', 'shape')

struct Baslik {
  std::string descr;
  bool fortran = false;
  std::vector<int64_t> sekil;
};

// Parser with one cursor i over the header text t, which it does not own. Each reading method
// skips blanks, takes its token and leaves i behind it. Any mismatch throws through bozuk, so
// there is no half-read state to handle.
struct BaslikOkuyucu {
  std::string_view t;
  size_t i = 0;
  void bosluk() {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n')) ++i;
  }
  // Takes c if it comes next after blanks; if not, only the blanks are consumed, so another token
  // can be tried.
  bool al(char c) {
    bosluk();
    if (i < t.size() && t[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  void bekle(char c) {
    if (!al(c)) bozuk("başlık okunamadı");
  }
  // A quoted text in either kind of quote. Backslashes are refused rather than interpreted, so the
  // content can be copied as it stands.
  std::string metin() {
    bosluk();
    if (i >= t.size() || (t[i] != '\'' && t[i] != '"')) bozuk("başlık okunamadı");
    char q = t[i++];
    size_t bas = i;
    while (i < t.size() && t[i] != q) {
      if (t[i] == '\\') bozuk("başlık okunamadı");
      ++i;
    }
    if (i >= t.size()) bozuk("başlık okunamadı");
    // i++ yields the position of the closing quote for the length and then steps over it.
    return std::string(t.substr(bas, i++ - bas));
  }
  // What follows the word is not looked at here: in "Truex" the x fails when oku expects a comma
  // or brace.
  bool mantik() {
    bosluk();
    if (t.substr(i, 4) == "True") {
      i += 4;
      return true;
    }
    if (t.substr(i, 5) == "False") {
      i += 5;
      return false;
    }
    bozuk("başlık okunamadı");
  }
  std::vector<int64_t> demet() {
    bekle('(');
    std::vector<int64_t> s;
    // Starts as true so that the first number needs no comma before it and "()" passes.
    bool virgul = true;
    for (;;) {
      if (al(')')) break;
      if (!virgul) bozuk("şekil okunamadı");
      bosluk();
      int64_t v = 0;
      // std::from_chars skips no blanks, hence the call before it, and it accepts a '-', hence the
      // test for v < 0.
      auto r = std::from_chars(t.data() + i, t.data() + t.size(), v);
      if (r.ec != std::errc() || v < 0) bozuk("şekil okunamadı");
      i = static_cast<size_t>(r.ptr - t.data());
      // Python 2 wrote long integers as "3L".
      if (i < t.size() && t[i] == 'L') ++i;
      s.push_back(v);
      virgul = al(',');
    }
    // virgul still tells whether a comma came last: "(3,)" is a tuple, "(3)" is not. Longer tuples
    // may end with or without one.
    if (s.size() == 1 && !virgul) bozuk("şekil okunamadı");
    return s;
  }
  // Reads the whole header. The three keys may come in any order, but each must be there exactly
  // once.
  Baslik oku() {
    Baslik b;
    bool d = false, f = false, s = false;
    bekle('{');
    for (;;) {
      if (al('}')) break;
      std::string k = metin();
      bekle(':');
      // The flag in the condition sends a repeated key to the last branch, where it is refused
      // like an unknown one.
      if (k == "descr" && !d) {
        b.descr = metin();
        d = true;
      } else if (k == "fortran_order" && !f) {
        b.fortran = mantik();
        f = true;
      } else if (k == "shape" && !s) {
        b.sekil = demet();
        s = true;
      } else
        bozuk("başlıkta beklenmeyen anahtar " + kmq::metin::repr(k));
      // A comma may be followed by another key or by the closing brace, so the ", }" that npy
      // writes is accepted.
      if (!al(',')) {
        bekle('}');
        break;
      }
    }
    // Only the padding of blanks and the newline may follow the brace.
    bosluk();
    if (i != t.size()) bozuk("başlığın sonunda fazla veri");
    if (!d || !f || !s) bozuk("başlıkta anahtar eksik");
    return b;
  }
};

}  // namespace

// Computed from the shape, not from the stored elements, and throws like carpim for a negative or
// too large shape.
int64_t Dizi::boyut() const { return carpim(sekil); }

std::string Dizi::dtype() const {
  switch (tur) {
    case Tur::F8:
      return "<f8";
    case Tur::I8:
      return "<i8";
    case Tur::I4:
      return "<i4";
    case Tur::U:
      // When no width is set this goes through all texts.
      return "<U" + kmq::metin::tam(genislik(*this));
    case Tur::F4:
      return "<f4";
    case Tur::B1:
      // One-byte types have no byte order, which the format marks with '|' instead of '<'.
      return "|b1";
    case Tur::I1:
      return "|i1";
  }
  return {};
}

// No shape is set: this is the zero-dimensional form that kayan_0b reads back.
Dizi kayan(double x) {
  Dizi d;
  d.tur = Tur::F8;
  d.f8 = {x};
  return d;
}

Dizi kayanlar(const std::vector<double>& v) {
  Dizi d;
  d.tur = Tur::F8;
  d.sekil = {static_cast<int64_t>(v.size())};
  d.f8 = v;
  return d;
}

// Copies by index, since a Ref can have a gap between its rows and its memory need not be one
// block. In a 2 x 3 matrix, element (1, 2) goes to position 1 * 3 + 2 = 5.
Dizi kayanlar(const Eigen::Ref<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>& m) {
  Dizi d;
  d.tur = Tur::F8;
  d.sekil = {m.rows(), m.cols()};
  d.f8.resize(static_cast<size_t>(m.size()));
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c) d.f8[static_cast<size_t>(r * m.cols() + c)] = m(r, c);
  return d;
}

Dizi tamlar(const std::vector<int64_t>& v) {
  Dizi d;
  d.tur = Tur::I8;
  d.sekil = {static_cast<int64_t>(v.size())};
  d.i8 = v;
  return d;
}

Dizi tamlar(const Eigen::Ref<const Eigen::Matrix<int64_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>& m) {
  Dizi d;
  d.tur = Tur::I8;
  d.sekil = {m.rows(), m.cols()};
  d.i8.resize(static_cast<size_t>(m.size()));
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c) d.i8[static_cast<size_t>(r * m.cols() + c)] = m(r, c);
  return d;
}

Dizi metin(const std::string& s) {
  Dizi d;
  d.tur = Tur::U;
  d.u = {s};
  return d;
}

Dizi metinler(const std::vector<std::string>& v) {
  Dizi d;
  d.tur = Tur::U;
  d.sekil = {static_cast<int64_t>(v.size())};
  d.u = v;
  return d;
}

// Stores exactly 0 or 1, the only bytes npy_coz accepts for this type.
Dizi mantiklar(const Maske& m) {
  Dizi d;
  d.tur = Tur::B1;
  d.sekil = {static_cast<int64_t>(m.size())};
  d.b1.resize(static_cast<size_t>(m.size()));
  for (Eigen::Index i = 0; i < m.size(); ++i) d.b1[static_cast<size_t>(i)] = m[i] ? 1 : 0;
  return d;
}

// Narrows to float and takes the shape separately, so a matrix can carry a three-dimensional
// array: 6 x 4 with shape (2, 3, 4). kayan_3b turns that back into 6 x 4.
Dizi kayanlar_f4(const Eigen::Ref<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>& m,
                 std::vector<int64_t> sekil) {
  Dizi d;
  d.tur = Tur::F4;
  // Must come before sekil is moved from.
  if (carpim(sekil) != m.size()) throw std::invalid_argument("Dizinin öğe sayısı şekliyle uyuşmuyor.");
  d.sekil = std::move(sekil);
  d.f4.resize(static_cast<size_t>(m.size()));
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c)
      d.f4[static_cast<size_t>(r * m.cols() + c)] = static_cast<float>(m(r, c));
  return d;
}

// Encodes in three steps: check the array, build the padded header, append the elements in C
// order, which is why fortran_order is written as False.
std::string npy(const Dizi& d) {
  tutarli(d);
  const int64_t w = d.tur == Tur::U ? genislik(d) : 0;
  std::string baslik =
      "{'descr': '" + d.dtype() + "', 'fortran_order': False, 'shape': " + sekil_metni(d.sekil) + ", }";
  // Magic (6) + version (2) + length (2) + header + '\n' padded to a multiple of 64, as NumPy does.
  const size_t hlen = baslik.size() + 1;
  // Between 1 and 64 blanks; an already aligned header gets a full 64. For "<f8" and shape (3,)
  // the text has 57 characters, so hlen is 58, 10 + 58 leaves 4, 60 blanks are added and the data
  // starts at byte 128.
  const size_t dolgu = 64 - ((SIHIR_UZ + 2 + 2 + hlen) % 64);
  baslik.append(dolgu, ' ');
  baslik += '\n';
  // Version 1.0 stores the header length in two bytes.
  if (baslik.size() > 65535) throw std::invalid_argument("NPY başlığı çok uzun.");
  std::string s(SIHIR, SIHIR_UZ);
  s += '\x01';
  s += '\x00';
  le_ekle<uint16_t>(s, static_cast<uint16_t>(baslik.size()));
  s += baslik;
  switch (d.tur) {
    case Tur::F8:
      s.append(reinterpret_cast<const char*>(d.f8.data()), d.f8.size() * 8);
      break;
    case Tur::I8:
      s.append(reinterpret_cast<const char*>(d.i8.data()), d.i8.size() * 8);
      break;
    case Tur::I4:
      s.append(reinterpret_cast<const char*>(d.i4.data()), d.i4.size() * 4);
      break;
    case Tur::F4:
      s.append(reinterpret_cast<const char*>(d.f4.data()), d.f4.size() * 4);
      break;
    case Tur::B1:
      s.append(reinterpret_cast<const char*>(d.b1.data()), d.b1.size());
      break;
    case Tur::I1:
      s.append(reinterpret_cast<const char*>(d.i1.data()), d.i1.size());
      break;
    case Tur::U:
      // Each text takes w code points of four bytes, filled up with zeros. Zeros at the end of a
      // text therefore cannot be told from padding and are dropped on reading.
      for (const auto& m : d.u) {
        std::u32string k = kmq::metin::utf32(m);
        // Can only happen when u_genislik was set smaller than the longest text; a width found by
        // genislik fits them all.
        if (static_cast<int64_t>(k.size()) > w) throw std::invalid_argument("Metin dizinin genişliğine sığmıyor.");
        k.resize(static_cast<size_t>(w), U'\0');
        for (char32_t c : k) le_ekle<uint32_t>(s, static_cast<uint32_t>(c));
      }
      break;
  }
  return s;
}

// Checks in the order in which the bytes are needed: signature, version, header, type, shape and
// data size. Elements are allocated only once the size of the data is known to match.
Dizi npy_coz(std::string_view b) {
  // Ten bytes cover the signature, the version and a two-byte header length, so the reads below
  // stay inside b.
  if (b.size() < 10 || b.substr(0, SIHIR_UZ) != std::string_view(SIHIR, SIHIR_UZ)) bozuk("NPY imzası yok");
  const unsigned char ana = static_cast<unsigned char>(b[6]);
  size_t bas = 0, uz = 0;
  if (ana == 1) {
    uz = le_al<uint16_t>(b.data() + 8);
    bas = 10;
  } else if (ana == 2 || ana == 3) {
    // Versions 2 and 3 have a four-byte header length, which moves the header to byte 12.
    if (b.size() < 12) bozuk("başlık kısa");
    uz = le_al<uint32_t>(b.data() + 8);
    bas = 12;
  } else {
    bozuk("desteklenmeyen NPY sürümü");
  }
  // Written as a subtraction so that a huge uz cannot wrap; b.size() is at least bas here.
  if (uz > b.size() - bas) bozuk("başlık kısa");
  BaslikOkuyucu o{b.substr(bas, uz)};
  Baslik h = o.oku();
  if (h.sekil.size() > 4) bozuk("en çok dört boyut okunur");
  Dizi d;
  int64_t oge = 0;
  if (h.descr == "<f8") {
    d.tur = Tur::F8;
    oge = 8;
  } else if (h.descr == "<i8") {
    d.tur = Tur::I8;
    oge = 8;
  } else if (h.descr == "<i4") {
    d.tur = Tur::I4;
    oge = 4;
  } else if (h.descr == "<f4") {
    d.tur = Tur::F4;
    oge = 4;
  } else if (h.descr == "|b1") {
    d.tur = Tur::B1;
    oge = 1;
  } else if (h.descr == "|i1") {
    d.tur = Tur::I1;
    oge = 1;
  } else if (h.descr.size() > 2 && h.descr.compare(0, 2, "<U") == 0) {
    int64_t w = 0;
    auto r = std::from_chars(h.descr.data() + 2, h.descr.data() + h.descr.size(), w);
    // The rest of the type must be one number from 1 to 2^24, with nothing after it. This also
    // keeps 4 * w small.
    if (r.ec != std::errc() || r.ptr != h.descr.data() + h.descr.size() || w <= 0 || w > (1 << 24))
      bozuk("geçersiz veri türü " + kmq::metin::repr(h.descr));
    d.tur = Tur::U;
    // Keeping the width lets the array be written again with the same type, even if its texts are
    // shorter.
    d.u_genislik = w;
    oge = 4 * w;
  } else {
    bozuk("desteklenmeyen veri türü " + kmq::metin::repr(h.descr));
  }
  d.sekil = h.sekil;
  int64_t n = 0;
  try {
    n = carpim(d.sekil);
  } catch (const std::invalid_argument&) {
    // carpim reports a wrong argument; here the shape came from the data, so it is reported as
    // damaged input.
    bozuk("şekil çok büyük");
  }
  // Caps n * oge at 2^40 by division, so the products below cannot overflow.
  if (n > EN_BUYUK_OGE / oge) bozuk("şekil çok büyük");
  std::string_view veri = b.substr(bas + uz);
  // Neither missing nor surplus bytes are accepted. With this equality each offset computed below
  // stays inside veri, and the element count is backed by bytes that are really there.
  if (static_cast<int64_t>(veri.size()) != n * oge)
    bozuk("veri boyu şekille uyuşmuyor (" + kmq::metin::tam(static_cast<int64_t>(veri.size())) + " bayt, beklenen " +
          kmq::metin::tam(n * oge) + ")");
  const size_t N = static_cast<size_t>(n);
  // Element index in file order for C-order position k (Fortran order: the first index runs fastest).
  const bool ters = h.fortran && d.sekil.size() >= 2;
  auto kaynak = [&](size_t k) -> size_t {
    if (!ters) return k;
    // Splits k into indices with the last running fastest, then adds them up with the first
    // running fastest. Shape (2, 3), k = 1: indices (0, 1), file position 0 * 1 + 1 * 2 = 2. A
    // zero dimension cannot cause a division by zero, as there are then no elements to ask for.
    int64_t kalan = static_cast<int64_t>(k), konum = 0, adim = 1;
    std::vector<int64_t> indis(d.sekil.size());
    for (size_t j = d.sekil.size(); j-- > 0;) {
      indis[j] = kalan % d.sekil[j];
      kalan /= d.sekil[j];
    }
    for (size_t j = 0; j < d.sekil.size(); ++j) {
      konum += indis[j] * adim;
      adim *= d.sekil[j];
    }
    return static_cast<size_t>(konum);
  };
  const char* p = veri.data();
  switch (d.tur) {
    case Tur::F8:
      d.f8.resize(N);
      for (size_t k = 0; k < N; ++k) d.f8[k] = le_al<double>(p + 8 * kaynak(k));
      break;
    case Tur::I8:
      d.i8.resize(N);
      for (size_t k = 0; k < N; ++k) d.i8[k] = le_al<int64_t>(p + 8 * kaynak(k));
      break;
    case Tur::I4:
      d.i4.resize(N);
      for (size_t k = 0; k < N; ++k) d.i4[k] = le_al<int32_t>(p + 4 * kaynak(k));
      break;
    case Tur::F4:
      d.f4.resize(N);
      for (size_t k = 0; k < N; ++k) d.f4[k] = le_al<float>(p + 4 * kaynak(k));
      break;
    case Tur::B1:
      d.b1.resize(N);
      for (size_t k = 0; k < N; ++k) {
        const uint8_t b = static_cast<uint8_t>(p[kaynak(k)]);
        // Other byte values are refused, so b1 holds only 0 and 1.
        if (b > 1) bozuk("mantık dizisinde 0 ya da 1 olmayan bayt");
        d.b1[k] = b;
      }
      break;
    case Tur::I1:
      d.i1.resize(N);
      for (size_t k = 0; k < N; ++k) d.i1[k] = static_cast<int8_t>(p[kaynak(k)]);
      break;
    case Tur::U: {
      d.u.resize(N);
      const size_t w = static_cast<size_t>(d.u_genislik);
      for (size_t k = 0; k < N; ++k) {
        const char* q = p + 4 * w * kaynak(k);
        std::u32string m;
        for (size_t j = 0; j < w; ++j) {
          uint32_t c = le_al<uint32_t>(q + 4 * j);
          // Surrogates and values above 0x10FFFF are no characters and have no valid UTF-8 form.
          if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) bozuk("metinde geçersiz karakter");
          m += static_cast<char32_t>(c);
        }
        while (!m.empty() && m.back() == U'\0') m.pop_back();
        d.u[k] = kmq::metin::utf8(m);
      }
      break;
    }
  }
  return d;
}

// ---------------------------------------------------------------- archive

namespace {

// Applied both when writing and when reading. A name is one plain file name without its ".npy";
// separators would turn it into a path inside the archive.
void ad_denetle(std::string_view ad) {
  if (ad.empty() || ad.find('\0') != std::string_view::npos || ad.find('/') != std::string_view::npos ||
      ad.find('\\') != std::string_view::npos)
    throw std::runtime_error("Geçersiz NPZ üye adı: " + kmq::metin::repr(ad) + ".");
}

// The NPY bytes of every array (names checked) and the members that carry them.
struct Uyeler {
  std::vector<std::string> veriler;
  std::vector<kmq::zip::Yazilacak> uyeler;
};

Uyeler uyeler_(const Arsiv& arsiv, bool sikistir, int duzey = 6) {
  Uyeler u;
  u.veriler.reserve(arsiv.size());
  // Holds views of the names in arsiv, which outlives this function.
  std::unordered_set<std::string_view> gorulen;
  for (const auto& [ad, dizi] : arsiv) {
    ad_denetle(ad);
    // An Arsiv is a sequence of pairs and does not itself rule out equal names.
    if (!gorulen.insert(ad).second) throw std::runtime_error("NPZ üye adı iki kez: " + kmq::metin::repr(ad) + ".");
    u.veriler.push_back(npy(dizi));
  }
  // A second loop, so that veriler is complete and no longer changes when the members are made
  // from it.
  for (size_t i = 0; i < arsiv.size(); ++i)
    u.uyeler.push_back({arsiv[i].first + ".npy", u.veriler[i], sikistir, duzey});
  return u;
}

}  // namespace

void yaz(const fs::path& yol, const Arsiv& arsiv, bool sikistir, int duzey) {
  // All arrays are checked and encoded before the file is touched, so a bad array throws without
  // any writing having begun.
  const Uyeler u = uyeler_(arsiv, sikistir, duzey);
  kmq::dosya::atomik_yaz(yol, [&](const fs::path& gecici) { kmq::zip::yaz(gecici, u.uyeler, "NPZ"); });
}

std::string bayt_yaz(const Arsiv& arsiv, bool sikistir) {
  const Uyeler u = uyeler_(arsiv, sikistir);
  return kmq::zip::yaz(u.uyeler, "NPZ");
}

namespace {

// The messages of a damaged archive read from yol ("(bellek)" for bytes in memory).
kmq::zip::Okuyucu::Cumle cumle(const fs::path& yol, bool bellekte) {
  // Returns a function that turns each kind of archive fault into an exception; all of its paths
  // throw. yol is captured by value, so the function can outlive this call.
  return [yol, bellekte](const kmq::zip::Sorun& s) {
    using kmq::zip::Kusur;
    // Members are named by their array: "<ad>.npy".
    std::string_view uye(s.uye);
    if (uye.ends_with(".npy")) uye.remove_suffix(4);
    const std::string ad = kmq::metin::repr(uye);
    const auto bayt = [](uint64_t n) {
      // tam takes a signed number, so sizes above INT64_MAX are shown as INT64_MAX instead of
      // negative.
      return kmq::metin::tam(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)));
    };
    switch (s.kusur) {
      case Kusur::ZipDegil:
        if (bellekte) throw std::runtime_error("NPZ arşivi geçerli bir ZIP değil: " + s.neden);
        throw std::runtime_error("NPZ dosyası açılamadı " + yol.string() + ": " + s.neden);
      case Kusur::Dizin:
        throw std::runtime_error("NPZ dosyası okunamadı: " + yol.string());
      case Kusur::UyeBilgisi:
        throw std::runtime_error("NPZ üyesi okunamadı: " + yol.string());
      case Kusur::Buyuk:
        throw std::runtime_error("NPZ üyesi " + ad + " açıldığında " +
                                 kmq::metin::tam(static_cast<int64_t>(std::min<uint64_t>(s.boy, INT64_MAX))) +
                                 " bayt tutuyor, okunabilecek en çok " +
                                 kmq::metin::tam(static_cast<int64_t>(std::min<uint64_t>(s.sinir, INT64_MAX))) +
                                 " bayt: " + yol.string());
      case Kusur::Oran:
        throw std::runtime_error("NPZ üyesi " + ad + " olağan dışı sıkıştırılmış (" + bayt(s.arsiv) +
                                 " baytlık arşivden " + bayt(s.boy) + " bayt açılacaktı, en çok " + bayt(s.sinir) +
                                 "): " + yol.string());
      case Kusur::Acilamadi:
        throw std::runtime_error("NPZ üyesi açılamadı " + ad + ": " + s.neden);
      case Kusur::Okunamadi:
        throw std::runtime_error("NPZ üyesi okunamadı " + ad + ": " + s.neden);
    }
    // Reached for a fault that no case above names.
    throw std::runtime_error("NPZ dosyası okunamadı: " + yol.string());
  };
}

// Every member, or only the one named yalniz. Before anything is inflated: the claimed sizes of the
// members read must not exceed sinir together, and with oran none may claim more than EN_BUYUK_ORAN
// times its compressed size plus ORAN_PAYI.
Arsiv oku_z(const kmq::zip::Okuyucu& z, const fs::path& yol, std::optional<uint64_t> sinir,
            std::optional<std::string_view> yalniz, bool oran) {
  // Without a limit from the caller, the one derived from free memory applies.
  if (!sinir) sinir = okuma_siniri();
  const uint64_t n = z.adet();
  // Sizes from the central directory; inflating stops at them, so their sum bounds the memory.
  uint64_t toplam = 0;
  // First pass: only the directory is consulted. The second pass inflates, so an archive over the
  // limit is refused before any member is opened.
  for (uint64_t i = 0; i < n; ++i) {
    const kmq::zip::Bilgi b = z.bilgi(i);
    // The directory names carry the suffix, yalniz does not. Members that will not be read do not
    // count towards the limit.
    if (yalniz && b.ad != std::string(*yalniz) + ".npy") continue;
    // Where no compressed size is known, the ratio test is left out.
    if (oran && b.sikisik && b.boy > EN_BUYUK_ORAN * *b.sikisik + ORAN_PAYI)
      throw std::runtime_error("NPZ üyesi olağan dışı sıkıştırılmış (" +
                               kmq::metin::tam(static_cast<int64_t>(*b.sikisik)) + " bayttan " +
                               kmq::metin::tam(static_cast<int64_t>(b.boy)) + " bayt): " + yol.string());
    // Saturating: claimed sizes near 2^64 must not wrap the sum below the limit.
    toplam = b.boy > UINT64_MAX - toplam ? UINT64_MAX : toplam + b.boy;
  }
  if (toplam > *sinir)
    throw std::runtime_error((yalniz ? "NPZ üyesi " + kmq::metin::repr(*yalniz) : std::string("NPZ dosyası")) +
                             " açıldığında " +
                             kmq::metin::tam(static_cast<int64_t>(std::min<uint64_t>(toplam, INT64_MAX))) +
                             " bayt tutuyor, okunabilecek en çok " + kmq::metin::tam(static_cast<int64_t>(*sinir)) +
                             " bayt: " + yol.string());
  Arsiv a;
  std::unordered_set<std::string> adlar;
  for (uint64_t i = 0; i < n; ++i) {
    const kmq::zip::Bilgi b = z.bilgi(i);
    std::string_view uye_adi(b.ad);
    // Checked for every member, even when only one is wanted, since the skip comes further down. A
    // name that is just ".npy" is refused too.
    if (uye_adi.size() <= 4 || uye_adi.substr(uye_adi.size() - 4) != ".npy")
      throw std::runtime_error("NPZ üyesi .npy değil: " + kmq::metin::repr(uye_adi) + ".");
    std::string ad(uye_adi.substr(0, uye_adi.size() - 4));
    ad_denetle(ad);
    if (yalniz && ad != *yalniz) continue;
    // Comes after the skip, so with yalniz only a repetition of that name is noticed.
    if (!adlar.insert(ad).second) throw std::runtime_error("NPZ üye adı iki kez: " + kmq::metin::repr(ad) + ".");
    // Lives for one round of the loop, so the inflated bytes of one member are released before the
    // next is read.
    const std::string bayt = z.oku(i, *sinir);
    // npy_coz does not know which member it decodes, so its message gets the name put in front.
    try {
      a.emplace_back(ad, npy_coz(bayt));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("NPZ üyesi " + kmq::metin::repr(ad) + ": " + e.what());
    }
  }
  return a;
}

Arsiv oku_(const fs::path& yol, std::optional<uint64_t> sinir, std::optional<std::string_view> yalniz, bool oran) {
  const kmq::zip::Okuyucu z = kmq::zip::Okuyucu::dosyadan(yol, cumle(yol, false));
  return oku_z(z, yol, sinir, yalniz, oran);
}

}  // namespace

// Reads every member, with no test of the compression ratio.
Arsiv oku(const fs::path& yol, std::optional<uint64_t> sinir) { return oku_(yol, sinir, std::nullopt, false); }

Arsiv bayt_oku(std::string_view bayt, std::optional<uint64_t> sinir, kmq::zip::ButcePtr butce) {
  // Not a real path; it stands in for the file name in messages.
  const fs::path yol("(bellek)");
  const kmq::zip::Okuyucu z = kmq::zip::Okuyucu::bellekten(bayt, cumle(yol, true), std::move(butce));
  return oku_z(z, yol, sinir, std::nullopt, false);
}

// A missing member gives std::nullopt, while a damaged or oversized one throws. At most one array
// comes back, because oku_z refuses a repeated name.
std::optional<Dizi> uye_oku(const fs::path& yol, std::string_view ad, uint64_t en_cok, bool oran) {
  Arsiv a = oku_(yol, en_cok, ad, oran);
  if (a.empty()) return std::nullopt;
  return std::move(a.front().second);
}

// Half of the free memory, as the inflated bytes of a member and the array decoded from them exist
// side by side for a moment; 4 GiB when the free memory is unknown.
uint64_t okuma_siniri() {
  const std::optional<uint64_t> bos = kmq::platform::bos_bellek();
  return bos ? *bos / 2 : uint64_t{4} << 30;
}

// Linear search by name. The reference points into a and is valid only as long as the archive is
// neither changed nor destroyed. Ask var first for an array that may be absent.
const Dizi& uye(const Arsiv& a, std::string_view ad) {
  for (const auto& [k, v] : a)
    if (k == ad) return v;
  throw std::runtime_error("NPZ üyesi yok: " + kmq::metin::repr(ad) + ".");
}

bool var(const Arsiv& a, std::string_view ad) {
  for (const auto& [k, v] : a)
    if (k == ad) return true;
  return false;
}

namespace {
[[noreturn]] void donusum_hatasi(const Dizi& d, const std::string& beklenen) {
  throw std::runtime_error("NPZ dizisi " + beklenen + " değil (tür " + d.dtype() + ", şekil " + sekil_metni(d.sekil) +
                           ").");
}
// Turns the std::invalid_argument of tutarli into std::runtime_error, so the converters below
// report every mismatch with one exception type.
void tutarli_oku(const Dizi& d) {
  try {
    tutarli(d);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(std::string("NPZ dizisi tutarsız: ") + e.what());
  }
}
}  // namespace

// A negative sutun accepts any number of columns. The number of dimensions is tested first because
// sekil[1] exists only for two of them.
Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> kayan_2b(const Dizi& d, int64_t sutun) {
  if (d.tur != Tur::F8 || d.sekil.size() != 2) donusum_hatasi(d, "iki boyutlu <f8");
  if (sutun >= 0 && d.sekil[1] != sutun) donusum_hatasi(d, kmq::metin::tam(sutun) + " sütunlu");
  tutarli_oku(d);
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m(d.sekil[0], d.sekil[1]);
  // Both sides are row-major, so one block copy is enough. The guard keeps null pointers of an
  // empty array away from memcpy.
  if (!d.f8.empty()) std::memcpy(m.data(), d.f8.data(), d.f8.size() * sizeof(double));
  return m;
}

// Takes both integer widths and widens <i4 to 64 bits; sutun works as in kayan_2b.
Eigen::Matrix<int64_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> tam_2b(const Dizi& d, int64_t sutun) {
  if ((d.tur != Tur::I8 && d.tur != Tur::I4) || d.sekil.size() != 2) donusum_hatasi(d, "iki boyutlu tam sayı");
  if (sutun >= 0 && d.sekil[1] != sutun) donusum_hatasi(d, kmq::metin::tam(sutun) + " sütunlu");
  tutarli_oku(d);
  Eigen::Matrix<int64_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m(d.sekil[0], d.sekil[1]);
  for (Eigen::Index k = 0; k < m.size(); ++k)
    m.data()[k] = d.tur == Tur::I8 ? d.i8[static_cast<size_t>(k)] : d.i4[static_cast<size_t>(k)];
  return m;
}

// Accepts <f8 only; an <f4 array is refused, not converted.
std::vector<double> kayan_1b(const Dizi& d) {
  if (d.tur != Tur::F8 || d.sekil.size() != 1) donusum_hatasi(d, "bir boyutlu <f8");
  tutarli_oku(d);
  return d.f8;
}

// Also takes |i1, which tam_2b does not. Narrow types are widened one by one, with their sign
// kept.
std::vector<int64_t> tam_1b(const Dizi& d) {
  if ((d.tur != Tur::I8 && d.tur != Tur::I4 && d.tur != Tur::I1) || d.sekil.size() != 1)
    donusum_hatasi(d, "bir boyutlu tam sayı");
  tutarli_oku(d);
  if (d.tur == Tur::I8) return d.i8;
  if (d.tur == Tur::I1) return std::vector<int64_t>(d.i1.begin(), d.i1.end());
  return std::vector<int64_t>(d.i4.begin(), d.i4.end());
}

Maske mantik_1b(const Dizi& d) {
  if (d.tur != Tur::B1 || d.sekil.size() != 1) donusum_hatasi(d, "bir boyutlu |b1");
  tutarli_oku(d);
  Maske m(static_cast<Eigen::Index>(d.b1.size()));
  for (size_t i = 0; i < d.b1.size(); ++i) m[static_cast<Eigen::Index>(i)] = d.b1[i] != 0;
  return m;
}

// Joins the first two dimensions: shape (2, 3, 4) gives a 6 x 4 matrix in which row i * 3 + j
// holds block i, line j. Unlike kayan_2b it takes <f4 as well, and orta must match exactly.
Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> kayan_3b(const Dizi& d, int64_t orta) {
  if ((d.tur != Tur::F4 && d.tur != Tur::F8) || d.sekil.size() != 3) donusum_hatasi(d, "üç boyutlu kayan sayı");
  if (d.sekil[1] != orta) donusum_hatasi(d, "ortası " + kmq::metin::tam(orta) + " olan");
  tutarli_oku(d);
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m(d.sekil[0] * d.sekil[1], d.sekil[2]);
  for (Eigen::Index k = 0; k < m.size(); ++k)
    m.data()[k] = d.tur == Tur::F4 ? static_cast<double>(d.f4[static_cast<size_t>(k)]) : d.f8[static_cast<size_t>(k)];
  return m;
}

double kayan_0b(const Dizi& d) {
  if (d.tur != Tur::F8 || !d.sekil.empty()) donusum_hatasi(d, "sıfır boyutlu <f8");
  tutarli_oku(d);
  // The empty shape has the product 1, so the check above has proved that this element exists.
  return d.f8[0];
}

// The range is half-open: with alt 0 and ust 5 the value 4 passes and 5 throws. Any shape is
// accepted, and an empty array passes.
void aralik_denetle(const Dizi& d, int64_t alt, int64_t ust) {
  if (d.tur != Tur::I8 && d.tur != Tur::I4) donusum_hatasi(d, "tam sayı");
  tutarli_oku(d);
  auto denetle = [&](int64_t v) {
    if (v < alt || v >= ust)
      throw std::runtime_error("NPZ dizisinde aralık dışı değer " + kmq::metin::tam(v) + " (izinli [" +
                               kmq::metin::tam(alt) + ", " + kmq::metin::tam(ust) + ")).");
  };
  // Both vectors are walked without looking at tur; in an array from npy_coz the one not in use is
  // empty.
  for (int64_t v : d.i8) denetle(v);
  for (int32_t v : d.i4) denetle(v);
}

std::string metin_0b(const Dizi& d) {
  if (d.tur != Tur::U || !d.sekil.empty()) donusum_hatasi(d, "sıfır boyutlu metin");
  tutarli_oku(d);
  // As in kayan_0b, the consistency check guarantees the one element.
  return d.u[0];
}

}  // namespace kmq::npz
