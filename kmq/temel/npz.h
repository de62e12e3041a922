// NPY (NumPy format 1.0) and NPZ (ZIP of "<name>.npy" members) codec over kmq::zip.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/temel/tipler.h"
#include "kmq/temel/zip.h"

namespace kmq::npz {

enum class Tur { F8, I8, I4, U, F4, B1, I1 };  // "<f8", "<i8", "<i4", "<U<n>", "<f4", "|b1", "|i1"

struct Dizi {
  Tur tur = Tur::F8;
  std::vector<int64_t> sekil;  // {} is 0-d, {n} 1-d, {r, c} 2-d, {a, b, c} 3-d; at most 4-d
  std::vector<double> f8;
  std::vector<int64_t> i8;
  std::vector<int32_t> i4;
  std::vector<std::string> u;  // UTF-8 texts for "<U"
  std::vector<float> f4;
  std::vector<uint8_t> b1;  // 0 or 1
  std::vector<int8_t> i1;
  int64_t u_genislik = 0;  // code points per element for "<U"; 0 means the longest text

  int64_t boyut() const;      // product of sekil (1 for 0-d)
  std::string dtype() const;  // "<f8", "<i8", "<i4", "<U7", "<f4", "|b1", "|i1"
};

// Builders.
Dizi kayan(double x);                         // 0-d
Dizi kayanlar(const std::vector<double>& v);  // 1-d
Dizi kayanlar(
    const Eigen::Ref<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>& m);  // 2-d
Dizi tamlar(const std::vector<int64_t>& v);                                                              // 1-d <i8
Dizi tamlar(
    const Eigen::Ref<const Eigen::Matrix<int64_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>& m);  // 2-d <i8
Dizi metin(const std::string& s);                                                                         // 0-d <U
Dizi metinler(const std::vector<std::string>& v);                                                         // 1-d <U
Dizi mantiklar(const Maske& m);                                                                           // 1-d |b1
// A row-major matrix as 32-bit floats of the given shape (the product of sekil must equal its size).
Dizi kayanlar_f4(const Eigen::Ref<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>& m,
                 std::vector<int64_t> sekil);

using Arsiv = std::vector<std::pair<std::string, Dizi>>;  // member order as written

// One .npy file as bytes, and back. coz throws std::runtime_error on any malformed content.
std::string npy(const Dizi& d);
Dizi npy_coz(std::string_view bayt);

// Writes an NPZ archive atomically (temporary name then rename). sikistir: deflate members, at
// zlib's level duzey (6, its default, as NumPy's savez_compressed writes).
void yaz(const std::filesystem::path& yol, const Arsiv& arsiv, bool sikistir = true, int duzey = 6);
// Reads every member; throws std::runtime_error on a damaged archive or member, and, before
// anything is inflated, when the members' sizes together exceed sinir bytes (absent: okuma_siniri())
// or the archive's inflation allowance (zip.h: "NPZ üyesi '<ad>' olağan dışı sıkıştırılmış (…").
Arsiv oku(const std::filesystem::path& yol, std::optional<uint64_t> sinir = std::nullopt);
// One member only (absent: nullopt); the others are not inflated. Before inflating: its size must not
// exceed en_cok bytes, and with oran not 200 times its compressed size plus 1 MiB (a bomb: real
// coordinates and node numbers deflate a few times; constant arrays deflate far more, so they are
// read without oran and bounded by en_cok).
std::optional<Dizi> uye_oku(const std::filesystem::path& yol, std::string_view ad, uint64_t en_cok, bool oran = false);
// The same archive held in memory: the bytes of an NPZ file, and back. bayt_oku validates like
// oku (std::runtime_error), with sinir bounding the inflated members together; butce: the
// inflation allowance of the archive that held bayt as a member (absent: bayt's own).
std::string bayt_yaz(const Arsiv& arsiv, bool sikistir = true);
Arsiv bayt_oku(std::string_view bayt, std::optional<uint64_t> sinir = std::nullopt, zip::ButcePtr butce = nullptr);
// Half the free physical memory (4 GiB when it cannot be read).
uint64_t okuma_siniri();

// Validated access to a read archive. All throw std::runtime_error naming the member.
const Dizi& uye(const Arsiv& a, std::string_view ad);
bool var(const Arsiv& a, std::string_view ad);
// Checked conversions: dtype family and number of dimensions must match; cols < 0: any.
Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> kayan_2b(const Dizi& d, int64_t sutun = -1);
Eigen::Matrix<int64_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> tam_2b(const Dizi& d, int64_t sutun = -1);
std::vector<double> kayan_1b(const Dizi& d);
std::vector<int64_t> tam_1b(const Dizi& d);  // accepts <i8, <i4 and |i1
Maske mantik_1b(const Dizi& d);              // |b1
// A 3-d real array (a, orta, c) of <f4 or <f8 as the row-major (a * orta) x c matrix of doubles.
Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> kayan_3b(const Dizi& d, int64_t orta);
double kayan_0b(const Dizi& d);
// Every element of an integer array lies in [alt, ust); throws std::runtime_error otherwise.
void aralik_denetle(const Dizi& d, int64_t alt, int64_t ust);
std::string metin_0b(const Dizi& d);

}  // namespace kmq::npz
