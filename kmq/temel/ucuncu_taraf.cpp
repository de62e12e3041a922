// Open-source components shipped with the program.
#include "kmq/temel/ucuncu_taraf.h"

#include <system_error>

#include "kmq/temel/platform.h"

namespace kmq::ucuncu_taraf {

namespace fs = std::filesystem;

// The licence files are filled at build time by scripts/lisanslar.cmake; keep the two in step.
// Order: window, CAD kernel, mesher, numeric libraries, threading, run-time libraries.
const std::vector<Bilesen> BILESENLER = {
    {"Qt 6.4.2", "pencere, PDF raporu", "GNU LGPL 3.0", {"Qt_LGPL-3.0.txt", "Qt_GPL-3.0.txt"}},
    {"Open CASCADE Technology 7.6.3",
     "STEP okuma, geometri, 3B görünüş",
     "GNU LGPL 2.1 + Open CASCADE istisnası",
     {"OCCT_LGPL-2.1.txt", "OCCT_LGPL_istisnasi.txt"}},
    {"Gmsh 4.8.4", "hacim ağı", "GNU GPL 2.0 veya sonrası + Gmsh istisnası", {"Gmsh_GPL-2.0.txt"}},
    {"OpenBLAS 0.3.21", "BLAS", "BSD 3 maddeli", {"OpenBLAS_BSD-3.txt"}},
    {"LAPACK, LAPACKE 3.11.0", "yoğun doğrusal cebir", "BSD 3 maddeli", {"LAPACK_BSD-3.txt"}},
    {"SuperLU 5.3.0", "seyrek LU çözücü", "BSD 3 maddeli", {"SuperLU_BSD-3.txt"}},
    {"ARPACK-ng 3.8.0", "özdeğer çözücü", "BSD 3 maddeli", {"ARPACK-ng_BSD-3.txt"}},
    {"COIN-OR Clp 1.17.6, CoinUtils 2.11.4",
     "doğrusal programlama (mafsal sürtünmesi)",
     "Eclipse Public License 1.0",
     {"Clp_EPL-1.0.txt", "CoinUtils_EPL-1.0.txt"}},
    {"Eigen 3.4.0",
     "matrisler, seyrek matrisler, eşlenik gradyan",
     "Mozilla Public License 2.0",
     {"Eigen_MPL-2.0.txt"}},
    {"nanoflann 1.4.3", "k-d ağacı", "BSD 2 maddeli", {"nanoflann_BSD-2.txt"}},
    {"Boost 1.74 (Math)", "kök bulma", "Boost Software License 1.0", {"Boost_BSL-1.0.txt"}},
    {"METIS 5.1.0", "seyrek matris sıralaması", "Apache 2.0", {"METIS_Apache-2.0.txt"}},
    {"SCOTCH 7.0.3", "seyrek matris sıralaması", "CeCILL-C", {"SCOTCH_CeCILL-C.txt"}},
    {"MUMPS 5.5.1 (sıralı; PARDISO katmanımızın altında)", "doğrudan çözücü", "CeCILL-C", {"MUMPS_CeCILL-C.txt"}},
    {"ALGLIB 3.19", "hacim ağı (Gmsh'in kullandığı)", "GNU GPL 2.0 veya sonrası", {"ALGLIB_GPL-2.0.txt"}},
    {"Voro++ 0.4.6", "hacim ağı (Gmsh'in kullandığı)", "BSD 3 maddeli", {"Voro++_BSD-3.txt"}},
    {"GMP 6.2.1", "hacim ağı (Gmsh'in kullandığı)", "GNU LGPL 3.0 veya GNU GPL 2.0", {"GMP_LGPL-3.0.txt"}},
    {"oneTBB 2021.8", "Open CASCADE iş parçacıkları", "Apache 2.0", {"oneTBB_Apache-2.0.txt"}},
    {"ICU 72.1", "Türkçe harf katlama, Unicode karakter sınıfları", "Unicode lisansı (ICU)", {"ICU_lisans.txt"}},
    {"libzip 1.7.3", "NPZ dosyaları", "BSD 3 maddeli", {"libzip_BSD-3.txt"}},
    {"zlib 1.2.13", "sıkıştırma", "zlib lisansı", {"zlib_lisans.txt"}},
    {"OpenSSL 3.0", "MD5, SHA-1, SHA-256 özetleri", "Apache 2.0", {"OpenSSL_Apache-2.0.txt"}},
    {"fmt 9.1.0", "metin biçimleme", "MIT", {"fmt_MIT.txt"}},
    {"FreeType 2.12.1", "3B görünüşte yazılar", "FreeType lisansı (FTL)", {"FreeType_FTL.txt"}},
    {"FreeImage 3.18.0",
     "3B görünüş resimleri (PNG)",
     "FreeImage Public License 1.0 (ya da GNU GPL 2.0 / 3.0)",
     {"FreeImage_FIPL-1.0.txt"}},
    {"libX11 1.8.4", "ekran denetimi (pencere açılmadan önce)", "MIT / X11 lisansı", {"libX11_MIT.txt"}},
    {"FLTK 1.3.8", "hacim ağı (Gmsh'in kullandığı)", "GNU LGPL 2.0 + FLTK istisnası", {"FLTK_LGPL-2.0.txt"}},
    {"Liberation yazı tipleri 2.1.5", "raporlarda yazı tipi", "SIL Open Font License 1.1", {"Liberation_OFL-1.1.txt"}},
    {"GCC 12 çalışma kitaplıkları (libstdc++, libgcc, libgomp, libgfortran, libquadmath)",
     "C++ ve Fortran çalışma zamanı, OpenMP",
     "GNU GPL 3.0 + GCC çalışma zamanı istisnası",
     {"GCC_calisma_zamani.txt"}},
};

// Kept outside BILESENLER so that dosyalar and metin can append it last, and only when their
// onemkl flag is set. The text fields are views of string literals, so they stay valid for the
// whole run; a row built from temporary strings would dangle.
const Bilesen ONEMKL = {"Intel oneMKL 2020.4 (Debian libmkl-rt, sistemde kurulu)",
                        "doğrudan çözücü (PARDISO)",
                        "Intel Simplified Software License",
                        {"oneMKL_ISSL.txt"}};

// Flattens the table: one entry per licence file, not per component, so the result is longer than
// BILESENLER. A name listed by two rows would appear twice, as nothing removes duplicates.
// BILESENLER is filled during dynamic initialisation, so a static initialiser in another source
// file must not call this.
std::vector<std::string> dosyalar(bool onemkl) {
  std::vector<std::string> d;
  // The inner loop keeps a row's files together: the Clp row gives Clp_EPL-1.0.txt and then
  // CoinUtils_EPL-1.0.txt before the Eigen row starts.
  for (const auto& b : BILESENLER)
    for (auto f : b.dosyalar) d.emplace_back(f);
  if (onemkl)
    for (auto f : ONEMKL.dosyalar) d.emplace_back(f);
  return d;
}

std::optional<fs::path> klasor() {
  fs::path p = platform::program_yerlesimi().veri / KLASOR;
  // With an error_code, is_directory returns false instead of throwing, so a missing folder, a
  // plain file of that name and a path that cannot be examined all end as nullopt.
  std::error_code ec;
  if (fs::is_directory(p, ec)) return p;
  return std::nullopt;
}

// Builds the heading, one bullet per component and a closing line. The closing line is the first
// available of son_satir, the path found by klasor and a fixed sentence, so the text can be shown
// even where the licence folder is absent.
std::string metin(std::optional<std::string_view> son_satir, bool onemkl) {
  std::string s = "Üçüncü taraf bileşenler (değiştirilmeden, ayrı kitaplık olarak kullanılır):";
  // Each bullet starts with its own line break instead of ending with one, giving for example "\n•
  // zlib 1.2.13 — zlib lisansı". The uses in kullanim are left out of this text.
  const auto satir = [&s](const Bilesen& b) {
    s += "\n• ";
    s += b.ad;
    s += " — ";
    s += b.lisans;
  };
  for (const auto& b : BILESENLER) satir(b);
  if (onemkl) satir(ONEMKL);
  // Ends the last bullet, since satir adds no break after itself; without it the closing line
  // would run on from the last licence name.
  s += '\n';
  // This tests presence, not content: an empty son_satir still counts as given and leaves the text
  // ending in the line break. The folder is looked up only when no line was given.
  if (son_satir) {
    s += *son_satir;
  } else if (auto k = klasor()) {
    s += "Lisans metinleri: " + k->string();
  } else {
    s += "Lisans metinleri kurulu programın «lisanslar» klasöründe.";
  }
  return s;
}

}  // namespace kmq::ucuncu_taraf
