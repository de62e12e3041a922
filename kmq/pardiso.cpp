// PARDISO library loading (oneMKL, else our layer over MUMPS) and one factorisation.
#include "kmq/pardiso.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>

#include "kmq/metin.h"
#include "kmq/platform.h"

#ifndef KMQ_PARDISO_KATMANI
#define KMQ_PARDISO_KATMANI ""
#endif

namespace kmq::pardiso {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- Kayit
void Kayit::koy(const std::string& anahtar, Deger deger) {
  // An existing key keeps its place and only its value is replaced, so keys stay unique and
  // anahtarlar() returns them in the order of first insertion.
  for (auto& [k, v] : ogeler_)
    if (k == anahtar) { v = std::move(deger); return; }
  ogeler_.emplace_back(anahtar, std::move(deger));
}

// The pointer leads into the record itself. A later koy may overwrite the value or move the
// entries, so use it at once rather than storing it. An absent key gives nullptr, not an
// exception.
const Deger* Kayit::al(const std::string& anahtar) const {
  for (const auto& [k, v] : ogeler_)
    if (k == anahtar) return &v;
  return nullptr;
}

// Accepts both numeric kinds, so a count stored as int64_t 5 reads back as 5.0. A missing key and
// a text value both raise out_of_range, with different messages.
double Kayit::sayi(const std::string& anahtar) const {
  const Deger* d = al(anahtar);
  if (!d) throw std::out_of_range("kayıtta anahtar yok: " + anahtar);
  if (auto* t = std::get_if<int64_t>(d)) return static_cast<double>(*t);
  if (auto* r = std::get_if<double>(d)) return *r;
  throw std::out_of_range("kayıt değeri sayı değil: " + anahtar);
}

// Stricter than sayi: a double is refused even when it holds a whole value such as 3.0, so nothing
// is rounded silently.
int64_t Kayit::tam(const std::string& anahtar) const {
  const Deger* d = al(anahtar);
  if (!d || !std::holds_alternative<int64_t>(*d))
    throw std::out_of_range("kayıtta tamsayı yok: " + anahtar);
  return std::get<int64_t>(*d);
}

const std::string& Kayit::metin(const std::string& anahtar) const {
  const Deger* d = al(anahtar);
  if (!d || !std::holds_alternative<std::string>(*d))
    throw std::out_of_range("kayıtta metin yok: " + anahtar);
  return std::get<std::string>(*d);
}

std::vector<std::string> Kayit::anahtarlar() const {
  std::vector<std::string> r;
  for (const auto& [k, v] : ogeler_) r.push_back(k);
  return r;
}

// ---------------------------------------------------------------- switch
bool kapali_mi(const std::optional<std::string>& deger) { return deger && *deger == "0"; }

// The variable is read once, during static initialisation. Just the exact text "0" switches
// PARDISO off; an unset variable or a value such as "false" leaves it on. yukle and neden look at
// this flag on each call, so a later store takes effect there even after a library has been
// loaded.
std::atomic<bool> KAPALI{kapali_mi(platform::ortam("KMQ_PARDISO"))};

// ---------------------------------------------------------------- loader
namespace {

// Guards lib_, neden_ and bilgi_. The search helpers below write neden_ and bilgi_ without
// locking, because yukle calls them with this mutex already held; locking again inside them would
// deadlock.
std::mutex yukle_kilidi;
std::optional<Kutuphane> lib_;
std::optional<std::string> neden_;
Kayit bilgi_;

// Folds just ASCII A to Z, independent of the locale; other bytes pass unchanged.
std::string kucuk(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// '*' matches any run of characters; letter case not significant.
bool eslesir(const std::string& ad, const std::string& desen) {
  const std::string a = kucuk(ad), d = kucuk(desen);
  // yildiz remembers the last '*' and geri the position in the name where its run currently ends.
  // On a mismatch the run grows by one character and matching resumes after the star. For
  // "libmkl_rt.so.2" against "libmkl_rt.so*", twelve characters match directly, then the star
  // absorbs ".2" in two such steps.
  std::size_t i = 0, j = 0, yildiz = std::string::npos, geri = 0;
  while (i < a.size()) {
    if (j < d.size() && d[j] == '*') { yildiz = j++; geri = i; }
    else if (j < d.size() && d[j] == a[i]) { ++i; ++j; }
    else if (yildiz != std::string::npos) { j = yildiz + 1; i = ++geri; }
    else return false;
  }
  while (j < d.size() && d[j] == '*') ++j;
  // Trailing stars may match nothing, so "libmkl_rt.so" fits "libmkl_rt.so*" too; any other
  // leftover pattern character means no match.
  return j == d.size();
}

// A folder that is missing or unreadable gives an empty list instead of an exception, so callers
// can probe candidates freely. The result is sorted because directory order is unspecified and
// mkl_dene picks the last entry.
std::vector<std::string> listele(const fs::path& klasor, const std::string& desen) {
  std::vector<std::string> r;
  std::error_code ec;
  fs::directory_iterator it(klasor, ec), son;
  if (ec) return r;
  for (; it != son; it.increment(ec)) {
    if (ec) break;
    const std::string ad = it->path().filename().string();
    if (eslesir(ad, desen)) r.push_back((klasor / ad).string());
  }
  std::sort(r.begin(), r.end());
  return r;
}

// Order is priority: the folder named by the environment comes before the executable's own folder
// and its "mkl" subfolder, and mkl_dene settles on the first that qualifies.
std::vector<fs::path> adaylar() {
  std::vector<fs::path> r;
  if (auto k = platform::ortam("KMQ_MKL_KLASORU"); k && !k->empty()) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(*k), ec);
    r.push_back(ec ? fs::path(*k) : p);
  }
  const fs::path exe = platform::calistirilabilir_klasoru();
  if (!exe.empty()) {
    r.push_back(exe);
    r.push_back(exe / "mkl");
  }
  return r;
}

// Opens a library offering the PARDISO entries; the failure text in hata.
std::optional<Kutuphane> ac(const fs::path& yol, std::string& hata) {
  void* t = platform::kutuphane_ac(yol, &hata);
  if (!t) {
    if (hata.empty()) hata = "açılamadı: " + yol.string();
    return std::nullopt;
  }
  Kutuphane k;
  k.tutamac = t;
  k.surum = reinterpret_cast<SurumFn>(platform::sembol(t, "mkl_get_version_string"));
  k.max_is_parcacigi = reinterpret_cast<IsParcacigiFn>(platform::sembol(t, "MKL_Get_Max_Threads"));
  k.pardiso = reinterpret_cast<PardisoFn>(platform::sembol(t, "pardiso"));
  // Names the first missing entry point. A Kutuphane is returned just when all three were found,
  // which is why later code calls through these pointers without testing them.
  const char* eksik = !k.surum ? "mkl_get_version_string"
                      : !k.max_is_parcacigi ? "MKL_Get_Max_Threads"
                      : !k.pardiso ? "pardiso" : nullptr;
  if (eksik) {
    hata = std::string("giriş noktası bulunamadı: ") + eksik;
    return std::nullopt;  // the library stays loaded, as a DLL would
  }
  return k;
}

std::string surum_metni(const Kutuphane& k) {
  char tampon[256] = {};
  k.surum(tampon, 256);
  // Forces termination, so building the string cannot run past the buffer even if the library
  // filled all 256 bytes.
  tampon[255] = '\0';
  std::string s(tampon);
  // Undecodable UTF-8 sequences become U+FFFD.
  std::string r;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Sequence length from the lead byte, 0 for a byte that cannot start one. A bad sequence costs
    // one byte, and scanning resumes at the next: C3 41 becomes U+FFFD followed by "A".
    std::size_t uz = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool iyi = uz > 0 && i + uz <= s.size();
    for (std::size_t j = 1; iyi && j < uz; ++j)
      iyi = (static_cast<unsigned char>(s[i + j]) >> 6) == 2;
    if (iyi) { r.append(s, i, uz); i += uz; }
    else { r += "\xEF\xBF\xBD"; ++i; }
  }
  const char* bosluk = " \t\n\r\f\v";
  const auto b = r.find_first_not_of(bosluk);
  if (b == std::string::npos) return "";
  return r.substr(b, r.find_last_not_of(bosluk) - b + 1);
}

void bilgi_doldur(const Kutuphane& k, const std::string& klasor, const std::string& katman) {
  Kayit b;
  b.koy("surum", surum_metni(k));
  b.koy("klasor", klasor);
  b.koy("katman", katman);
  b.koy("is_parcacigi", static_cast<int64_t>(k.max_is_parcacigi()));
  bilgi_ = std::move(b);
}

// The real oneMKL: the first accepted candidate folder. Sets neden_ when a folder was
// accepted but the library did not open.
std::optional<Kutuphane> mkl_dene() {
  for (const fs::path& klasor : adaylar()) {
    const auto rt = listele(klasor, "libmkl_rt.so*");
    // A folder needs both the runtime and the core library to count; otherwise the search moves on
    // without recording a reason.
    if (rt.empty() || listele(klasor, "libmkl_core.so*").empty()) continue;
    std::error_code ec;
    // TBB threading is preferred but needs its oneMKL layer and the TBB runtime in the same
    // folder. With neither TBB nor the sequential layer the folder is passed over.
    const bool tbb = !listele(klasor, "libmkl_tbb_thread.so*").empty() &&
                     fs::exists(klasor / "libtbb.so.12", ec);
    const bool sira = !listele(klasor, "libmkl_sequential.so*").empty();
    if (!tbb && !sira) continue;
    ::setenv("MKL_THREADING_LAYER", tbb ? "TBB" : "SEQUENTIAL", 1);
    ::setenv("MKL_INTERFACE_LAYER", "LP64", 1);
    std::string hata;
    // The two variables set above must be in place before the library is used, since oneMKL's
    // runtime chooses its threading and interface layers from them. The last name in sorted order
    // is opened: of "libmkl_rt.so" and "libmkl_rt.so.2", the latter.
    auto k = ac(rt.back(), hata);
    if (!k) {
      neden_ = "kitaplık açılamadı (" + klasor.string() + ": " + hata + ")";
      // An accepted folder that fails to open ends the oneMKL search; later candidates are not
      // tried, and yukle goes on to the MUMPS layer.
      return std::nullopt;
    }
    const char* katman = std::getenv("MKL_THREADING_LAYER");
    bilgi_doldur(*k, klasor.string(), katman ? katman : "");
    return k;
  }
  return std::nullopt;
}

// Our PARDISO layer over MUMPS: beside the executable, else in the build root.
std::optional<Kutuphane> katman_dene() {
  std::vector<fs::path> yollar;
  const fs::path exe = platform::calistirilabilir_klasoru();
  if (!exe.empty()) yollar.push_back(exe / "libkmq_pardiso_mumps.so");
  if (std::string(KMQ_PARDISO_KATMANI).size()) yollar.emplace_back(KMQ_PARDISO_KATMANI);
  for (const fs::path& yol : yollar) {
    std::error_code ec;
    // An absent file is skipped quietly, while a file that exists but does not open stops the
    // search with a reason.
    if (!fs::exists(yol, ec)) continue;
    std::string hata;
    auto k = ac(yol, hata);
    if (!k) {
      neden_ = "kitaplık açılamadı (" + yol.parent_path().string() + ": " + hata + ")";
      return std::nullopt;
    }
    bilgi_doldur(*k, yol.parent_path().string(), "OpenBLAS");
    return k;
  }
  return std::nullopt;
}

std::function<std::optional<uint64_t>()> bellek_okuyucu_;
std::mutex bellek_kilidi;

}  // namespace

// Searches at most once: success is kept in lib_, failure in neden_, and later calls return the
// stored outcome without touching the disk. lib_ is not assigned again after success, so the
// returned pointer stays valid for later callers.
const Kutuphane* yukle() {
  if (KAPALI.load()) return nullptr;
  std::lock_guard<std::mutex> kilit(yukle_kilidi);
  if (lib_) return &*lib_;
  if (neden_) return nullptr;
  auto k = mkl_dene();
  if (!k) {
    // The oneMKL reason is set aside so that the fallback starts clean. If both fail, the oneMKL
    // reason wins over the fallback's own; if the fallback opens, no reason remains.
    std::optional<std::string> mkl_nedeni = neden_;
    neden_.reset();
    k = katman_dene();
    if (!k && mkl_nedeni) neden_ = mkl_nedeni;
  }
  if (!k) {
    if (!neden_) neden_ = "kitaplık bulunamadı";
    return nullptr;
  }
  neden_.reset();
  lib_ = *k;
  return &*lib_;
}

// Empty both after a successful load and before the first yukle call, so it explains a failure
// only once loading has been attempted.
std::optional<std::string> neden() {
  if (KAPALI.load()) return std::string("kapatıldı (KMQ_PARDISO=0)");
  std::lock_guard<std::mutex> kilit(yukle_kilidi);
  return neden_;
}

Kayit bilgi() {
  std::lock_guard<std::mutex> kilit(yukle_kilidi);
  return bilgi_;
}

double bos_bellek_mb() {
  std::function<std::optional<uint64_t>()> okuyucu;
  {
    // The reader is copied under the lock and called outside it, so a slow reader blocks nobody
    // and may itself call bos_bellek_okuyucu.
    std::lock_guard<std::mutex> kilit(bellek_kilidi);
    okuyucu = bellek_okuyucu_;
  }
  const std::optional<uint64_t> b = okuyucu ? okuyucu() : platform::bos_bellek();
  // Bytes to MB: 3221225472 gives 3072. An unknown amount counts as 0 MB, which dene compares like
  // any other figure.
  return b ? static_cast<double>(*b) / 1048576.0 : 0.0;
}

// An empty function restores the platform's own reading.
void bos_bellek_okuyucu(std::function<std::optional<uint64_t>()> okuyucu) {
  std::lock_guard<std::mutex> kilit(bellek_kilidi);
  bellek_okuyucu_ = std::move(okuyucu);
}

// ---------------------------------------------------------------- messages
std::string hata_metni(int kod) {
  switch (kod) {
    case -1: return "girdi tutarsız";
    case -2: return "bellek yetmedi";
    case -3: return "sıralama sorunu";
    case -4: return "sıfır ya da eksi pivot (matris pozitif belirli değil)";
    case -5: return "iç hata";
    case -6: return "ön sıralama başarısız";
    case -7: return "köşegen matris sorunu";
    case -8: return "32 bit tamsayı taşması";
    case -9: return "geçici dosya için bellek yetmedi";
    case -10: return "geçici dosya açılamadı";
    case -11: return "geçici dosyaya okuma / yazma hatası";
    default: return "bilinmeyen";
  }
}

namespace {
// Nearest whole number (half to even), digits grouped by three with '.'.
std::string tam_gruplu(double x) { return std::isfinite(x) ? metin::bin_ayrac(x) : metin::f(x, 0); }

// Seconds on a monotonic clock; only the difference of two calls has meaning, and changes to the
// system time do not disturb it.
double simdi() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string bellek_nedeni(double tahmin_mb, double bos_mb) {
  return "PARDISO kullanılmadı: bellek yetmiyor (gereken ~" + tam_gruplu(tahmin_mb) + " MB, boş " +
         tam_gruplu(bos_mb) + " MB)";
}

// ---------------------------------------------------------------- Pardiso
Pardiso::Pardiso(const Seyrek& A, const Kutuphane* lib) : lib_(lib) {
  // A null lib means the shared library from yukle, which may search for it on first use.
  if (!lib_) lib_ = yukle();
  if (!lib_) throw PardisoHatasi("PARDISO yok: " + neden().value_or(""));
  if (A.rows() != A.cols()) throw PardisoHatasi("matris kare değil ya da boş satırı var");
  // The upper triangle with the diagonal, read straight into the arrays the library gets.
  const Eigen::Index n = A.rows();
  if (n >= std::numeric_limits<int>::max())
    throw PardisoHatasi("matris 32 bit dizinler için fazla büyük");
  // Row starts are summed in 64 bits so that the nonzero count can be checked before it is
  // narrowed to the library's 32-bit indices. For the full matrix [[4,1],[1,3]] the starts are 0,
  // 2, 3, with columns 0, 1, 1 and values 4, 1, 3.
  std::vector<int64_t> bas(static_cast<std::size_t>(n) + 1, 0);
  for (Eigen::Index i = 0; i < n; ++i) {
    int64_t k = 0;
    for (Seyrek::InnerIterator it(A, i); it; ++it)
      if (it.col() >= i) ++k;
    // A row with nothing on or right of the diagonal is refused here, before any library call.
    if (k == 0) throw PardisoHatasi("matris kare değil ya da boş satırı var");
    bas[static_cast<std::size_t>(i) + 1] = bas[static_cast<std::size_t>(i)] + k;
  }
  const int64_t nnz = bas[static_cast<std::size_t>(n)];
  if (nnz >= std::numeric_limits<int>::max())
    throw PardisoHatasi("matris 32 bit dizinler için fazla büyük");
  n_ = static_cast<int>(n);
  ia_.assign(bas.begin(), bas.end());
  // Swapping with an empty vector really frees the 64-bit array, before the two large arrays below
  // are allocated.
  std::vector<int64_t>().swap(bas);
  a_.resize(static_cast<std::size_t>(nnz));
  ja_.resize(static_cast<std::size_t>(nnz));
  for (Eigen::Index i = 0; i < n; ++i) {
    int k = ia_[static_cast<std::size_t>(i)];
    for (Seyrek::InnerIterator it(A, i); it; ++it)
      if (it.col() >= i) {
        ja_[static_cast<std::size_t>(k)] = static_cast<int>(it.col());
        a_[static_cast<std::size_t>(k)] = it.value();
        ++k;
      }
    auto* j0 = ja_.data() + ia_[static_cast<std::size_t>(i)];
    auto* j1 = ja_.data() + ia_[static_cast<std::size_t>(i) + 1];
    // Sorting happens just for rows that need it. Values travel with their column indices,
    // otherwise entries would change places in the matrix.
    if (!std::is_sorted(j0, j1)) {  // column indices ascending within each row
      std::vector<std::pair<int, double>> satir;
      for (auto* j = j0; j != j1; ++j) satir.emplace_back(*j, a_[static_cast<std::size_t>(j - ja_.data())]);
      std::sort(satir.begin(), satir.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      for (std::size_t q = 0; q < satir.size(); ++q) {
        j0[q] = satir[q].first;
        a_[static_cast<std::size_t>(j0 - ja_.data()) + q] = satir[q].second;
      }
    }
  }
  // A nonzero first entry makes PARDISO take these settings instead of its defaults.
  iparm_[0] = 1;
  iparm_[1] = 2;
  iparm_[9] = 8;
  // A negative value asks for the number of nonzeros in the factors; the library writes it back
  // here and ayristir reads it after factorising.
  iparm_[17] = -1;
  // Selects zero-based indexing, matching ia_ and ja_ as built above; without it PARDISO would
  // read them as one-based.
  iparm_[34] = 1;
}

Pardiso::~Pardiso() {
  // An exception leaving a destructor would end the program. birak already swallows PardisoHatasi;
  // this stops anything else.
  try {
    birak();
  } catch (...) {
  }
}

void Pardiso::cagir(int faz, double* b, double* x, int nrhs) {
  double sifir = 0.0;
  // Phases without a right-hand side pass null; the library then gets the address of a local dummy
  // instead of a null pointer.
  if (!b) { b = &sifir; x = &sifir; nrhs = 1; }
  const int bir = 1, mtype = 2, msglvl = 0;
  int hata = 0;
  // pt_ carries the library's internal state from one phase to the next, so analysis,
  // factorisation, solves and release must all go through the same object. Matrix type 2 is real
  // symmetric positive definite, which is why the upper triangle suffices.
  lib_->pardiso(pt_.data(), &bir, &bir, &mtype, &faz, &n_, a_.data(), ia_.data(), ja_.data(),
                &perm_, &nrhs, iparm_.data(), &msglvl, b, x, &hata);
  if (hata != 0)
    throw PardisoHatasi("PARDISO hata " + std::to_string(hata) + ": " + hata_metni(hata) +
                        " (faz " + std::to_string(faz) + ")");
}

double Pardiso::cozumle() {
  const double t0 = simdi();
  // Set before the call, so that birak also releases whatever a failed analysis left allocated.
  canli_ = true;
  cagir(11, nullptr, nullptr, 1);
  bilgi_.koy("cozumleme_s", simdi() - t0);
  // The library reports KB. The estimate is the larger of the analysis peak and the permanent plus
  // factorisation memory: 2048, 1024 and 3072 give max(2048, 4096) / 1024 = 4 MB. Adding in double
  // avoids integer overflow.
  const double tahmin =
      std::max<double>(iparm_[14], static_cast<double>(iparm_[15]) + iparm_[16]) / 1024.0;
  bilgi_.koy("tahmin_MB", tahmin);
  return tahmin;
}

void Pardiso::ayristir() {
  // Factorisation needs the analysis first; it is run here unless its estimate has already been
  // recorded.
  if (!bilgi_.var("tahmin_MB")) cozumle();
  const double t0 = simdi();
  cagir(22, nullptr, nullptr, 1);
  bilgi_.koy("ayristirma_s", simdi() - t0);
  bilgi_.koy("carpan_nnz", static_cast<int64_t>(iparm_[17]));
  bilgi_.koy("bellek_MB", (static_cast<double>(iparm_[15]) + iparm_[16]) / 1024.0);
}

Vektor Pardiso::coz(const Vektor& b) {
  if (b.size() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  Vektor bb = b;  // the library must leave b unchanged; a copy guards our caller anyway
  Vektor x = Vektor::Zero(n_);
  // An empty system skips the library and returns the empty vector.
  if (n_ > 0) cagir(33, bb.data(), x.data(), 1);
  return x;
}

Eigen::MatrixXd Pardiso::coz(const Eigen::MatrixXd& b) {
  if (b.rows() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  // Eigen stores this matrix column by column without gaps, the layout PARDISO expects for several
  // right-hand sides, so one call solves all columns.
  Eigen::MatrixXd bb = b;
  Eigen::MatrixXd x = Eigen::MatrixXd::Zero(b.rows(), b.cols());
  if (n_ > 0 && b.cols() > 0) cagir(33, bb.data(), x.data(), static_cast<int>(b.cols()));
  return x;
}

void Pardiso::birak() {
  if (!canli_) return;
  // Cleared before the call, so a repeated birak, or the destructor after it, does nothing even
  // when the release fails.
  canli_ = false;
  try {
    cagir(-1, nullptr, nullptr, 1);
  } catch (const PardisoHatasi&) {
  }
}

Deneme dene(const Seyrek& A, const Kutuphane* lib) {
  if (!lib) lib = yukle();
  if (!lib) return {nullptr, "PARDISO kullanılmadı: " + neden().value_or("")};
  // Built outside the try block: a constructor error goes straight to the caller, with no analysis
  // yet to release.
  auto p = std::make_unique<Pardiso>(A, lib);
  try {
    const double T = p->cozumle();
    const double F = bos_bellek_mb();
    // Checked between analysis and factorisation, because the estimate exists only after the first
    // and the bulk of the memory is taken by the second. Too little memory is not an error: the
    // caller gets a null solver and the reason text.
    if (T + BELLEK_PAYI_MB > F) {
      p->birak();
      return {nullptr, bellek_nedeni(T, F)};
    }
    p->ayristir();
  } catch (const PardisoHatasi&) {
    // Library memory is released before the error goes on, so numerical failures reach the caller
    // as exceptions, unlike the null result for a missing library or short memory.
    p->birak();
    throw;
  }
  return {std::move(p), std::string()};
}

}  // namespace kmq::pardiso
