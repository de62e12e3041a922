// PARDISO library loading (oneMKL, else our layer over MUMPS) and one factorisation.
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/pardiso_ic.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include <cpuid.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "kmq/temel/gunluk.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

#ifndef KMQ_SISTEM_KITAPLIK_KLASORU
#define KMQ_SISTEM_KITAPLIK_KLASORU "/usr/lib/x86_64-linux-gnu"
#endif
#ifndef KMQ_PARDISO_KATMANI
#define KMQ_PARDISO_KATMANI ""
#endif

namespace kmq::pardiso {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- Kayit
void Kayit::koy(const std::string& anahtar, Deger deger) {
  for (auto& [k, v] : ogeler_)
    if (k == anahtar) {
      v = std::move(deger);
      return;
    }
  ogeler_.emplace_back(anahtar, std::move(deger));
}

const Deger* Kayit::al(const std::string& anahtar) const {
  for (const auto& [k, v] : ogeler_)
    if (k == anahtar) return &v;
  return nullptr;
}

double Kayit::sayi(const std::string& anahtar) const {
  const Deger* d = al(anahtar);
  if (!d) throw std::out_of_range("kayıtta anahtar yok: " + anahtar);
  if (auto* t = std::get_if<int64_t>(d)) return static_cast<double>(*t);
  if (auto* r = std::get_if<double>(d)) return *r;
  throw std::out_of_range("kayıt değeri sayı değil: " + anahtar);
}

int64_t Kayit::tam(const std::string& anahtar) const {
  const Deger* d = al(anahtar);
  if (!d || !std::holds_alternative<int64_t>(*d)) throw std::out_of_range("kayıtta tamsayı yok: " + anahtar);
  return std::get<int64_t>(*d);
}

const std::string& Kayit::metin(const std::string& anahtar) const {
  const Deger* d = al(anahtar);
  if (!d || !std::holds_alternative<std::string>(*d)) throw std::out_of_range("kayıtta metin yok: " + anahtar);
  return std::get<std::string>(*d);
}

std::vector<std::string> Kayit::anahtarlar() const {
  std::vector<std::string> r;
  for (const auto& [k, v] : ogeler_) r.push_back(k);
  return r;
}

// ---------------------------------------------------------------- switch
bool kapali_mi(const std::optional<std::string>& deger) { return deger && *deger == "0"; }

// ---------------------------------------------------------------- processor check of oneMKL
bool amd_yolu(std::string_view satici, const std::optional<std::string>& ayar) {
  return satici == "AuthenticAMD" && !(ayar && *ayar == "0");
}

std::string islemci_saticisi() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d) == 0) return {};
  char t[12];
  std::memcpy(t, &b, 4);
  std::memcpy(t + 4, &d, 4);
  std::memcpy(t + 8, &c, 4);
  return std::string(t, 12);
}

int fiziksel_cekirdek() {
  cpu_set_t kume;
  CPU_ZERO(&kume);
  const bool kume_var = ::sched_getaffinity(0, sizeof(kume), &kume) == 0;
  std::set<std::pair<std::string, std::string>> cekirdekler;
  int mantiksal = 0;
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    if (kume_var ? !CPU_ISSET(i, &kume) : i >= static_cast<int>(std::thread::hardware_concurrency())) continue;
    ++mantiksal;
    const fs::path t = "/sys/devices/system/cpu/cpu" + std::to_string(i) + "/topology";
    std::string paket, cekirdek;
    std::ifstream(t / "physical_package_id") >> paket;
    std::ifstream(t / "core_id") >> cekirdek;
    if (paket.empty() || cekirdek.empty())
      cekirdekler.emplace(std::to_string(i), "");
    else
      cekirdekler.emplace(paket, cekirdek);
  }
  const int n = static_cast<int>(cekirdekler.size());
  return n > 0 ? n : std::max(mantiksal, 1);
}

// ---------------------------------------------------------------- loader
namespace {

std::mutex yukle_kilidi;
std::optional<Kutuphane> lib_;
std::optional<std::string> neden_;
Kayit bilgi_;
bool onemkl_ = false;

std::string kucuk(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// '*' matches any run of characters; letter case not significant.
bool eslesir(const std::string& ad, const std::string& desen) {
  const std::string a = kucuk(ad), d = kucuk(desen);
  std::size_t i = 0, j = 0, yildiz = std::string::npos, geri = 0;
  while (i < a.size()) {
    if (j < d.size() && d[j] == '*') {
      yildiz = j++;
      geri = i;
    } else if (j < d.size() && d[j] == a[i]) {
      ++i;
      ++j;
    } else if (yildiz != std::string::npos) {
      j = yildiz + 1;
      i = ++geri;
    } else
      return false;
  }
  while (j < d.size() && d[j] == '*') ++j;
  return j == d.size();
}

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
  if (platform::ortam("KMQ_MKL_SISTEM").value_or("") != "0") r.push_back(pardiso::sistem_klasoru());
  return r;
}

// The accepted oneMKL folder: its newest libmkl_rt and the threading layer.
struct MklSecimi {
  fs::path klasor;
  std::string rt;
  const char* katman = nullptr;
};

std::optional<MklSecimi> mkl_ara() {
  for (const fs::path& klasor : adaylar()) {
    const auto rt = listele(klasor, "libmkl_rt.so*");
    if (rt.empty() || listele(klasor, "libmkl_core.so*").empty()) continue;
    std::error_code ec;
    const bool gnu = !listele(klasor, "libmkl_gnu_thread.so*").empty();
    const bool tbb = !listele(klasor, "libmkl_tbb_thread.so*").empty() && fs::exists(klasor / "libtbb.so.12", ec);
    const bool sira = !listele(klasor, "libmkl_sequential.so*").empty();
    if (!gnu && !tbb && !sira) continue;
    return MklSecimi{klasor, rt.back(), gnu ? "GNU" : tbb ? "TBB" : "SEQUENTIAL"};
  }
  return std::nullopt;
}

// Chooses the folder and writes the library's environment variables.
std::optional<MklSecimi> mkl_hazirla() {
  auto s = mkl_ara();
  if (s) {
    ::setenv("MKL_THREADING_LAYER", s->katman, 1);
    ::setenv("MKL_INTERFACE_LAYER", "LP64", 1);
  }
  return s;
}

// Made while the program starts, before any thread, unless KMQ_PARDISO switches PARDISO off then.
struct OnSecim {
  bool yapildi = false;
  std::optional<MklSecimi> secim;
};
OnSecim on_secim_ = [] {
  OnSecim o;
  if (kapali_mi(platform::ortam("KMQ_PARDISO"))) return o;
  o.yapildi = true;
  o.secim = mkl_hazirla();
  return o;
}();

std::string surum_metni(const Kutuphane& k) {
  char tampon[256] = {};
  k.surum(tampon, 256);
  tampon[255] = '\0';
  std::string s(tampon);
  // Undecodable UTF-8 sequences become U+FFFD.
  std::string r;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t uz = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool iyi = uz > 0 && i + uz <= s.size();
    for (std::size_t j = 1; iyi && j < uz; ++j) iyi = (static_cast<unsigned char>(s[i + j]) >> 6) == 2;
    if (iyi) {
      r.append(s, i, uz);
      i += uz;
    } else {
      r += "\xEF\xBF\xBD";
      ++i;
    }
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

using SayiKoyFn = void (*)(int);
using CikisFn = void (*)(int);
using CikisKoyFn = void (*)(CikisFn);

// oneMKL opens its parts (core, threading and interface layers, the processor's kernels) on its
// first calls and ends the process when one does not open, with exit status 2 and its own line on
// standard output: address space running out did so in the middle of a run. Its parts are opened
// here first, where a failure is an answer, and its first calls run with a way back.
sigjmp_buf* mkl_donusu_ = nullptr;  // set while the first calls run (under yukle_kilidi)
pthread_t mkl_donus_izlegi_{};      // by this thread

void mkl_cikisi(int) {
  if (mkl_donusu_ && pthread_equal(pthread_self(), mkl_donus_izlegi_)) siglongjmp(*mkl_donusu_, 1);
  static constexpr char satir[] = "HATA: oneMKL kitaplığının bir parçası yüklenemedi; PARDISO yarıda kaldı.\n";
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, satir, sizeof(satir) - 1);
  ::_exit(2);
}

// The parts libmkl_rt opens by itself, in its order and with its flags; an empty text when all
// opened, else the loader's reason.
std::string parcalari_ac(const MklSecimi& s) {
  const char* katman = std::strcmp(s.katman, "GNU") == 0   ? "libmkl_gnu_thread.so*"
                       : std::strcmp(s.katman, "TBB") == 0 ? "libmkl_tbb_thread.so*"
                                                           : "libmkl_sequential.so*";
  for (const char* desen : {"libmkl_core.so*", katman, "libmkl_intel_lp64.so*"}) {
    const std::vector<std::string> adaylar = listele(s.klasor, desen);
    if (adaylar.empty()) continue;  // the library's own lookup answers
    dlerror();
    if (!dlopen(adaylar.back().c_str(), RTLD_LAZY | RTLD_GLOBAL)) {
      const char* e = dlerror();
      return fs::path(adaylar.back()).filename().string() + ": " + (e ? e : "dlopen başarısız");
    }
  }
  return "";
}

// One factorisation and solve of a 1 x 1 system (oneMKL opens its processor's kernels) and the
// calls the information record makes.
void ilk_cozum(const Kutuphane& k) {
  std::array<void*, 64> pt{};
  std::array<int, 64> iparm{};
  const int bir = 1, mtype = 2, msglvl = 0, ia[2] = {1, 2}, ja[1] = {1};
  const double a = 2.0;
  double b = 1.0, x = 0.0;
  int perm = 0, hata = 0;
  for (const int faz : {13, -1})
    k.pardiso(pt.data(), &bir, &bir, &mtype, &faz, &bir, &a, ia, ja, &perm, &bir, iparm.data(), &msglvl, &b, &x, &hata);
  std::array<char, 256> surum{};
  k.surum(surum.data(), static_cast<int>(surum.size()));
  k.max_is_parcacigi();
}

// The first calls (the thread count when sayi > 0, then ilk_cozum) with the way back armed;
// false when oneMKL gave up on a part.
bool ilk_cagrilar(const Kutuphane& k, int sayi) {
  sigjmp_buf donus;
  if (sigsetjmp(donus, 0) != 0) {
    mkl_donusu_ = nullptr;
    return false;
  }
  mkl_donus_izlegi_ = pthread_self();
  mkl_donusu_ = &donus;  // nothing with a destructor lives between here and the way back
  if (sayi > 0)
    if (auto koy = reinterpret_cast<SayiKoyFn>(platform::sembol(k.tutamac, "MKL_Set_Num_Threads"))) koy(sayi);
  ilk_cozum(k);
  mkl_donusu_ = nullptr;
  return true;
}

// The real oneMKL in the chosen folder. Sets neden_ when a folder was accepted but the
// library did not open.
std::optional<Kutuphane> mkl_dene() {
  if (!on_secim_.yapildi) {  // PARDISO was off at start and a setting has switched it on since
    on_secim_.yapildi = true;
    on_secim_.secim = mkl_hazirla();
  }
  if (!on_secim_.secim) return std::nullopt;
  const MklSecimi& s = *on_secim_.secim;
  if (const std::string hata = parcalari_ac(s); !hata.empty()) {
    neden_ = "kitaplık açılamadı (" + s.klasor.string() + ": " + hata + ")";
    return std::nullopt;
  }
  std::string hata;
  auto k = pardiso::ac(s.rt, hata);
  if (!k) {
    neden_ = "kitaplık açılamadı (" + s.klasor.string() + ": " + hata + ")";
    return std::nullopt;
  }
  if (auto koy = reinterpret_cast<CikisKoyFn>(platform::sembol(k->tutamac, "mkl_set_exit_handler"))) koy(&mkl_cikisi);
  // A thread count the user gave (MKL_NUM_THREADS, else OMP_NUM_THREADS) is the library's to read.
  const auto verilmis = [](const char* ad) { return !platform::ortam(ad).value_or("").empty(); };
  const int sayi = verilmis("MKL_NUM_THREADS") || verilmis("OMP_NUM_THREADS") ? 0 : fiziksel_cekirdek();
  if (!ilk_cagrilar(*k, sayi)) {
    neden_ = "kitaplık yüklenemedi (" + s.klasor.string() + ": bir parçası açılamadı)";
    return std::nullopt;  // the library stays loaded, never called again
  }
  const char* katman = std::getenv("MKL_THREADING_LAYER");
  bilgi_doldur(*k, s.klasor.string(), katman ? katman : "");
  return k;
}

// Our PARDISO layer over MUMPS: the installed program takes only its installed copy; in the
// build tree, beside the executable, else in the build root.
std::optional<Kutuphane> katman_dene() {
  std::vector<fs::path> yollar;
  const platform::Yerlesim y = platform::program_yerlesimi();
  if (!y.kitaplik.empty()) yollar.push_back(y.kitaplik / "libkmq_pardiso_mumps.so");
  if (!y.kurulu && std::string(KMQ_PARDISO_KATMANI).size()) yollar.emplace_back(KMQ_PARDISO_KATMANI);
  for (const fs::path& yol : yollar) {
    std::error_code ec;
    if (!fs::exists(yol, ec)) continue;
    std::string hata;
    auto k = pardiso::ac(yol, hata);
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
  const char* eksik = !k.surum              ? "mkl_get_version_string"
                      : !k.max_is_parcacigi ? "MKL_Get_Max_Threads"
                      : !k.pardiso          ? "pardiso"
                                            : nullptr;
  if (eksik) {
    hata = std::string("giriş noktası bulunamadı: ") + eksik;
    return std::nullopt;  // the library stays loaded, as a DLL would
  }
  return k;
}

fs::path sistem_klasoru() { return fs::path(KMQ_SISTEM_KITAPLIK_KLASORU); }

const Kutuphane* yukle(const cozucu::Ayarlar& ayar) {
  if (ayar.pardiso_kapali) return nullptr;
  std::lock_guard<std::mutex> kilit(yukle_kilidi);
  if (lib_) return &*lib_;
  if (neden_) return nullptr;
  auto k = mkl_dene();
  onemkl_ = k.has_value();
  if (!k) {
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

bool onemkl_mi() {
  std::lock_guard<std::mutex> kilit(yukle_kilidi);
  return lib_ && onemkl_;
}

std::optional<std::string> neden(const cozucu::Ayarlar& ayar) {
  if (ayar.pardiso_kapali) return std::string("kapatıldı (KMQ_PARDISO=0)");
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
    std::lock_guard<std::mutex> kilit(bellek_kilidi);
    okuyucu = bellek_okuyucu_;
  }
  const std::optional<uint64_t> b = okuyucu ? okuyucu() : platform::bos_bellek();
  return b ? static_cast<double>(*b) / 1048576.0 : 0.0;
}

void bos_bellek_okuyucu(std::function<std::optional<uint64_t>()> okuyucu) {
  std::lock_guard<std::mutex> kilit(bellek_kilidi);
  bellek_okuyucu_ = std::move(okuyucu);
}

// ---------------------------------------------------------------- messages
std::string hata_metni(int kod) {
  switch (kod) {
    case -1:
      return "girdi tutarsız";
    case -2:
      return "bellek yetmedi";
    case -3:
      return "sıralama sorunu";
    case -4:
      return "sıfır ya da eksi pivot (matris pozitif belirli değil)";
    case -5:
      return "iç hata";
    case -6:
      return "ön sıralama başarısız";
    case -7:
      return "köşegen matris sorunu";
    case -8:
      return "32 bit tamsayı taşması";
    case -9:
      return "geçici dosya için bellek yetmedi";
    case -10:
      return "geçici dosya açılamadı";
    case -11:
      return "geçici dosyaya okuma / yazma hatası";
    default:
      return "bilinmeyen";
  }
}

namespace {
// Nearest whole number (half to even), digits grouped by three with '.'.
std::string tam_gruplu(double x) { return std::isfinite(x) ? metin::bin_ayrac(x) : metin::f(x, 0); }

double simdi() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

double bellek_payi_mb(int64_t n) {
  return BELLEK_PAYI_MB + static_cast<double>(std::max<int64_t>(n, 0)) * BELLEK_PAYI_SD_BAYT / 1048576.0;
}

std::string bellek_nedeni(double tahmin_mb, double bos_mb) {
  return "PARDISO kullanılmadı: bellek yetmiyor (gereken ~" + tam_gruplu(tahmin_mb) + " MB, boş " + tam_gruplu(bos_mb) +
         " MB)";
}

// ---------------------------------------------------------------- Pardiso
namespace {
// Column indices ascending within every row, values moved with them.
void satirlari_sirala(Seyrek& U) {
  int* ja = U.innerIndexPtr();
  double* a = U.valuePtr();
  const int* ia = U.outerIndexPtr();
  std::vector<std::pair<int, double>> satir;
  for (Eigen::Index i = 0; i < U.rows(); ++i) {
    int* j0 = ja + ia[i];
    int* j1 = ja + ia[i + 1];
    if (std::is_sorted(j0, j1)) continue;
    satir.clear();
    for (int* j = j0; j != j1; ++j) satir.emplace_back(*j, a[j - ja]);
    std::sort(satir.begin(), satir.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t q = 0; q < satir.size(); ++q) {
      j0[q] = satir[q].first;
      a[(j0 - ja) + static_cast<std::ptrdiff_t>(q)] = satir[q].second;
    }
  }
}
}  // namespace

// The off switch is the solver path's (dene): an object made without a library opens it.
void Pardiso::hazirla(const Kutuphane* lib) {
  lib_ = lib ? lib : yukle(cozucu::Ayarlar{});
  if (!lib_) throw PardisoHatasi("PARDISO yok: " + neden(cozucu::Ayarlar{}).value_or(""));
}

void Pardiso::iparm_kur() {
  iparm_[0] = 1;
  // Nested dissection. oneMKL's parallel version (3) is a little faster, but its ordering, and so
  // the last bits of the answer, changes from run to run: the same mesh must give the same result.
  iparm_[1] = 2;
  iparm_[9] = 8;
  iparm_[17] = -1;
  iparm_[34] = 1;
}

Pardiso::Pardiso(const Seyrek& A, const Kutuphane* lib) {
  hazirla(lib);
  if (A.rows() != A.cols()) throw PardisoHatasi("matris kare değil ya da boş satırı var");
  // The upper triangle with the diagonal, read straight into the CSR arrays the library gets.
  const Eigen::Index n = A.rows();
  if (n >= std::numeric_limits<int>::max()) throw PardisoHatasi("matris 32 bit dizinler için fazla büyük");
  std::vector<int64_t> bas(static_cast<std::size_t>(n) + 1, 0);
  for (Eigen::Index i = 0; i < n; ++i) {
    int64_t k = 0;
    for (Seyrek::InnerIterator it(A, i); it; ++it)
      if (it.col() >= i) ++k;
    if (k == 0) throw PardisoHatasi("matris kare değil ya da boş satırı var");
    bas[static_cast<std::size_t>(i) + 1] = bas[static_cast<std::size_t>(i)] + k;
  }
  const int64_t nnz = bas[static_cast<std::size_t>(n)];
  if (nnz >= std::numeric_limits<int>::max()) throw PardisoHatasi("matris 32 bit dizinler için fazla büyük");
  n_ = static_cast<int>(n);
  ust_.resize(n, n);
  ust_.resizeNonZeros(static_cast<Eigen::Index>(nnz));
  int* ia = ust_.outerIndexPtr();
  for (Eigen::Index i = 0; i <= n; ++i) ia[i] = static_cast<int>(bas[static_cast<std::size_t>(i)]);
  std::vector<int64_t>().swap(bas);
  int* ja = ust_.innerIndexPtr();
  double* a = ust_.valuePtr();
  for (Eigen::Index i = 0; i < n; ++i) {
    int k = ia[i];
    for (Seyrek::InnerIterator it(A, i); it; ++it)
      if (it.col() >= i) {
        ja[k] = static_cast<int>(it.col());
        a[k] = it.value();
        ++k;
      }
  }
  satirlari_sirala(ust_);
  iparm_kur();
}

Pardiso::Pardiso(Seyrek&& ust_ucgen, UstUcgen, const Kutuphane* lib) {
  hazirla(lib);
  const Eigen::Index n = ust_ucgen.rows();
  if (n != ust_ucgen.cols()) throw PardisoHatasi("matris kare değil ya da boş satırı var");
  ust_ucgen.makeCompressed();
  const int* ia = ust_ucgen.outerIndexPtr();
  const int* ja = ust_ucgen.innerIndexPtr();
  for (Eigen::Index i = 0; i < n; ++i) {
    if (ia[i + 1] == ia[i]) throw PardisoHatasi("matris kare değil ya da boş satırı var");
    for (int p = ia[i]; p < ia[i + 1]; ++p)
      if (ja[p] < i) throw std::invalid_argument("üst üçgen matrisin köşegen altında öğesi var");
  }
  n_ = static_cast<int>(n);
  ust_.swap(ust_ucgen);
  satirlari_sirala(ust_);
  iparm_kur();
}

namespace {
// Rows of the triangle in CARPIM_PARCA pieces of about equal entries, from CARPIM_KOSUT entries
// on; each piece scatters its lower part into a buffer of its own, added in piece order, so the
// sums do not depend on the threads.
constexpr int CARPIM_PARCA = 8;
constexpr int64_t CARPIM_KOSUT = 1000000;

// A x from the upper triangle with the diagonal (f(a) = a), or |A| |x| (f = abs): rows of the upper
// part, then the lower part as the transposed scatter.
template <class F>
Vektor ucgenle_carp(const Seyrek& ust, const Vektor& x, F&& f) {
  const int n = static_cast<int>(ust.rows());
  if (x.size() != n) throw std::invalid_argument("vektör boyu matrisle uyuşmuyor");
  const int* ia = ust.outerIndexPtr();
  const int* ja = ust.innerIndexPtr();
  const double* a = ust.valuePtr();
  const auto satirlar = [&](int i0, int i1, double* y, double* alt, int alt0) {
    for (int i = i0; i < i1; ++i) {
      double top = 0.0;
      const double xi = f(x[i]);
      for (int p = ia[i]; p < ia[i + 1]; ++p) {
        const int j = ja[p];
        const double aij = f(a[p]);
        top += aij * f(x[j]);
        if (j != i) alt[j - alt0] += aij * xi;
      }
      y[i] = top;
    }
  };
  Vektor y = Vektor::Zero(n);
  if (ia[n] < CARPIM_KOSUT) {
    Vektor alt = Vektor::Zero(n);
    satirlar(0, n, y.data(), alt.data(), 0);
    return y + alt;
  }
  std::array<int, CARPIM_PARCA + 1> bas{};
  for (int k = 1; k < CARPIM_PARCA; ++k)
    bas[k] = static_cast<int>(std::lower_bound(ia, ia + n + 1, static_cast<int64_t>(ia[n]) * k / CARPIM_PARCA) - ia);
  bas[CARPIM_PARCA] = n;
  std::array<Vektor, CARPIM_PARCA> alt;
  kosut::dongu(CARPIM_PARCA, 1, [&](int64_t k) {
    alt[k] = Vektor::Zero(n - bas[k]);
    satirlar(bas[k], bas[k + 1], y.data(), alt[k].data(), bas[k]);
  });
  kosut::dongu((n + 16383) / 16384, 2,
               [&](int64_t b) {
                 const int i0 = static_cast<int>(b * 16384), i1 = std::min(n, i0 + 16384);
                 for (int i = i0; i < i1; ++i) {
                   double t = 0.0;
                   for (int k = 0; k < CARPIM_PARCA && bas[k] <= i; ++k) t += alt[k][i - bas[k]];
                   y[i] += t;
                 }
               },
               1);
  return y;
}
}  // namespace

Vektor Pardiso::carp(const Vektor& x) const {
  return ucgenle_carp(ust_, x, [](double v) { return v; });
}

Vektor Pardiso::mutlak_carp(const Vektor& x) const {
  return ucgenle_carp(ust_, x, [](double v) { return std::abs(v); });
}

Seyrek Pardiso::ucgeni_ver() {
  Seyrek u;
  u.swap(ust_);
  return u;
}

Pardiso::~Pardiso() {
  try {
    birak();
  } catch (...) {
  }
}

void Pardiso::cagir(int faz, double* b, double* x, int nrhs) {
  double sifir[2] = {0.0, 0.0};
  if (!b) {
    b = &sifir[0];
    x = &sifir[1];
    nrhs = 1;
  }
  const int bir = 1, mtype = 2, msglvl = 0;
  int hata = 0;
  // A single factor reads the values, the right-hand sides and the solutions as floats. The
  // values are read by the analysis and the factorisation only (a solve left them unread when
  // they were all NaN): the float copy goes once the factor is made, and a solve is handed the
  // stored triangle's values in its place.
  if (tek_ && tek_deger_.empty() && faz != -1 && !(faz == 33 && ayrisik_)) {
    tek_deger_.resize(static_cast<std::size_t>(ust_.nonZeros()));
    const double* d = ust_.valuePtr();
    for (std::size_t p = 0; p < tek_deger_.size(); ++p) tek_deger_[p] = static_cast<float>(d[p]);
  }
  const double* a = tek_ && !tek_deger_.empty() ? reinterpret_cast<const double*>(tek_deger_.data()) : ust_.valuePtr();
  lib_->pardiso(pt_.data(), &bir, &bir, &mtype, &faz, &n_, a, ust_.outerIndexPtr(), ust_.innerIndexPtr(), &perm_, &nrhs,
                iparm_.data(), &msglvl, b, x, &hata);
  son_hata_ = hata;
  if (hata != 0)
    throw PardisoHatasi("PARDISO hata " + std::to_string(hata) + ": " + hata_metni(hata) + " (faz " +
                        std::to_string(faz) + ")");
}

bool Pardiso::tek_duyarlik(bool ac) {
  if (canli_) throw std::logic_error("PARDISO: duyarlık çözümlemeden önce seçilir");
  pt_.fill(0);  // a handle released before: the next analysis starts anew
  tek_ = ac && lib_ == yukle(cozucu::Ayarlar{}) && onemkl_mi();
  iparm_[27] = tek_ ? 1 : 0;
  if (!tek_) std::vector<float>().swap(tek_deger_);
  return tek_;
}

double Pardiso::cozumle() {
  const double t0 = simdi();
  if (n_ == 0) {  // nothing to factorise: the library is not called
    bilgi_.koy("cozumleme_s", 0.0);
    bilgi_.koy("tahmin_MB", 0.0);
    return 0.0;
  }
  canli_ = true;
  cagir(11, nullptr, nullptr, 1);
  bilgi_.koy("cozumleme_s", simdi() - t0);
  const double tahmin = std::max<double>(iparm_[14], static_cast<double>(iparm_[15]) + iparm_[16]) / 1024.0;
  bilgi_.koy("tahmin_MB", tahmin);
  return tahmin;
}

double Pardiso::on_tahmin() {
  const double t0 = simdi();
  if (n_ == 0) return 0.0;
  // Rows of (at least 80 %) the same pattern are merged into blocks, the ordering works on the
  // node graph. The analysis is released at once; the exact one follows when it may fit.
  iparm_[36] = -80;
  canli_ = true;
  try {
    cagir(11, nullptr, nullptr, 1);
  } catch (...) {
    iparm_[36] = 0;
    birak();
    pt_.fill(0);
    throw;
  }
  const double tahmin = std::max<double>(iparm_[14], static_cast<double>(iparm_[15]) + iparm_[16]) / 1024.0;
  iparm_[36] = 0;
  iparm_[17] = -1;  // the count is written back here and would stop the next analysis reporting its own
  birak();
  pt_.fill(0);
  bilgi_.koy("on_tahmin_MB", tahmin);
  bilgi_.koy("on_tahmin_s", simdi() - t0);
  return tahmin;
}

double kendi_tahmini_mb(const CarpanTahmini& t, int64_t n) {
  const double bayt =
      KENDI_TAHMIN_BAYT * std::pow(static_cast<double>(std::max<int64_t>(n, 1)) / KENDI_TAHMIN_OLCEK, KENDI_TAHMIN_US);
  return static_cast<double>(t.carpan_nnz) * bayt / 1048576.0;
}

CarpanTahmini Pardiso::kendi_tahmini() {
  const CarpanTahmini t = carpan_tahmini(ust_);
  bilgi_.koy("kendi_tahmin_MB", kendi_tahmini_mb(t, n_));
  bilgi_.koy("kendi_tahmin_s", t.sure_s);
  return t;
}

void Pardiso::ayristir() {
  if (!bilgi_.var("tahmin_MB")) cozumle();
  const double t0 = simdi();
  if (n_ > 0) cagir(22, nullptr, nullptr, 1);
  ayrisik_ = true;
  if (tek_) std::vector<float>().swap(tek_deger_);
  bilgi_.koy("ayristirma_s", simdi() - t0);
  bilgi_.koy("carpan_nnz", static_cast<int64_t>(n_ > 0 ? iparm_[17] : 0));
  bilgi_.koy("bellek_MB", (static_cast<double>(iparm_[15]) + iparm_[16]) / 1024.0);
}

Vektor Pardiso::coz(const Vektor& b) {
  if (b.size() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  if (tek_ && n_ > 0) return duzelterek_coz(b);
  Vektor bb = b;  // the library must leave b unchanged; a copy guards our caller anyway
  Vektor x = Vektor::Zero(n_);
  if (n_ > 0) cagir(33, bb.data(), x.data(), 1);
  return x;
}

Eigen::MatrixXd Pardiso::coz(const Eigen::MatrixXd& b) {
  if (b.rows() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  if (tek_ && n_ > 0) {
    Eigen::MatrixXd x(b.rows(), b.cols());
    for (Eigen::Index j = 0; j < b.cols(); ++j) x.col(j) = duzelterek_coz(b.col(j));
    return x;
  }
  Eigen::MatrixXd bb = b;
  Eigen::MatrixXd x = Eigen::MatrixXd::Zero(b.rows(), b.cols());
  if (n_ > 0 && b.cols() > 0) cagir(33, bb.data(), x.data(), static_cast<int>(b.cols()));
  return x;
}

Vektor Pardiso::tek_coz(const Vektor& b) {
  if (!tek_) return coz(b);
  if (b.size() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  // Scaled to a largest entry of 1, so that a small residual neither underflows nor loses digits.
  const double olcek = b.cwiseAbs().maxCoeff();
  if (!(olcek > 0.0) || !std::isfinite(olcek)) return olcek == 0.0 ? Vektor::Zero(n_) : Vektor(b);
  std::vector<float> bf(static_cast<std::size_t>(n_)), xf(static_cast<std::size_t>(n_), 0.0f);
  for (int i = 0; i < n_; ++i) bf[static_cast<std::size_t>(i)] = static_cast<float>(b[i] / olcek);
  cagir(33, reinterpret_cast<double*>(bf.data()), reinterpret_cast<double*>(xf.data()), 1);
  Vektor x(n_);
  for (int i = 0; i < n_; ++i) x[i] = olcek * static_cast<double>(xf[static_cast<std::size_t>(i)]);
  return x;
}

void Pardiso::tek_coz(Eigen::Ref<Eigen::MatrixXd> b) {
  if (b.rows() != n_) throw std::invalid_argument("sağ taraf boyu matrisle uyuşmuyor");
  if (!tek_) {
    b = coz(Eigen::MatrixXd(b));
    return;
  }
  const Eigen::Index k = b.cols();
  if (n_ == 0 || k == 0) return;
  // Each column scaled as in the single solve; columns of zeros or not finite stay as they are.
  std::vector<double> olcek;
  std::vector<Eigen::Index> sutun;
  for (Eigen::Index j = 0; j < k; ++j) {
    const double o = b.col(j).cwiseAbs().maxCoeff();
    if (o > 0.0 && std::isfinite(o)) {
      olcek.push_back(o);
      sutun.push_back(j);
    }
  }
  const std::size_t m = sutun.size(), N = static_cast<std::size_t>(n_);
  if (m == 0) return;
  std::vector<float> bf(N * m), xf(N * m, 0.0f);
  kosut::dongu(static_cast<int64_t>(m), 1, [&](int64_t c) {
    const double* s = b.col(sutun[static_cast<std::size_t>(c)]).data();
    const double o = olcek[static_cast<std::size_t>(c)];
    float* d = bf.data() + static_cast<std::size_t>(c) * N;
    for (std::size_t i = 0; i < N; ++i) d[i] = static_cast<float>(s[i] / o);
  });
  cagir(33, reinterpret_cast<double*>(bf.data()), reinterpret_cast<double*>(xf.data()), static_cast<int>(m));
  kosut::dongu(static_cast<int64_t>(m), 1, [&](int64_t c) {
    double* d = b.col(sutun[static_cast<std::size_t>(c)]).data();
    const double o = olcek[static_cast<std::size_t>(c)];
    const float* s = xf.data() + static_cast<std::size_t>(c) * N;
    for (std::size_t i = 0; i < N; ++i) d[i] = o * static_cast<double>(s[i]);
  });
}

// CG on A x = b preconditioned by the single factor, from x = 0. Once the recurrence's residual
// is met, the true one decides: met, or else CG starts again from it while that still halves it
// (where only rounding is left, more steps do not lower it).
Vektor Pardiso::duzelterek_coz(const Vektor& b) {
  const double nb = b.norm();
  if (!std::isfinite(nb)) return tek_coz(b);
  Vektor x = Vektor::Zero(n_);
  if (nb == 0.0) return x;
  const double hedef = TEK_ARTIK * nb;
  Vektor r = b;
  double onceki = nb;
  for (int adim = 0; adim < TEK_DUZELTME_EN_COK;) {
    Vektor z = tek_coz(r);
    Vektor p = z;
    double rz = r.dot(z);
    for (; adim < TEK_DUZELTME_EN_COK; ++adim) {
      const Vektor q = carp(p);
      const double pq = p.dot(q);
      if (!(pq > 0.0) || !(rz > 0.0)) return x + tek_coz(r);
      const double alfa = rz / pq;
      x += alfa * p;
      r -= alfa * q;
      ++duzeltme_;
      if (!(r.norm() > hedef)) break;
      z = tek_coz(r);
      const double rz1 = r.dot(z);
      p = z + (rz1 / rz) * p;
      rz = rz1;
    }
    ++adim;
    r = b - carp(x);
    const double nr = r.norm();
    if (!(nr > hedef) || !(nr < 0.5 * onceki)) break;
    onceki = nr;
  }
  return x;
}

void Pardiso::birak() {
  if (!canli_) return;
  canli_ = false;
  ayrisik_ = false;
  try {
    cagir(-1, nullptr, nullptr, 1);
  } catch (const PardisoHatasi&) {
  }
}

namespace {
// yap builds the object (the triangle) only once our own estimate, from tahmin when given, has
// not refused the system of n unknowns (nor tercih).
Deneme dene_(int64_t n, const std::function<std::unique_ptr<Pardiso>()>& yap,
             const std::function<std::optional<CarpanTahmini>()>& tahmin, const cozucu::Ayarlar& ayar,
             const std::function<void()>& ayristirmadan_once = {}, double ucgen_mb = 0.0, const Tercih& tercih = {}) {
  std::unique_ptr<Pardiso> p;
  double T = 0.0;
  bool once_calisti = false;
  const bool mkl = onemkl_mi();
  bool blok = mkl && n >= ayar.on_tahmin_siniri;
  std::optional<CarpanTahmini> t;
  std::optional<double> E;  // our estimate of a double factor
  bool tek = false;
  if (mkl && n >= ayar.kendi_tahmin_siniri) {
    // Our estimate first (a tenth of the library's analysis or less): the library only decides where
    // the estimate is within the band around the free memory.
    if (tahmin) {
      t = tahmin();
    } else {
      p = yap();
      try {
        t = p->kendi_tahmini();
      } catch (const std::runtime_error&) {
        // no ordering: the library's analysis decides alone
      }
    }
    if (t) E = kendi_tahmini_mb(*t, n);
    if (E) {
      const Karar k = tercih ? tercih(*t, *E, 0.0, false) : Karar{};
      tek = k.tek;
      const double Es = *E * (tek ? TEK_CARPAN_PAYI : 1.0);
      // The factor has to fit beside the triangle, which is not built yet when the estimate came
      // from elsewhere (the sentence names the free memory as it is).
      const double bos = bos_bellek_mb();
      const double F = bos - (p ? 0.0 : ucgen_mb);
      const double pay = bellek_payi_mb(n);
      gunluk::bilgi("PARDISO kararı", "kendi tahmin " + tam_gruplu(Es) + " MB" + (tek ? " (tek duyarlık)" : "") +
                                          ", boş " + tam_gruplu(F) + " MB, pay " + tam_gruplu(pay) + " MB");
      if (Es / KENDI_TAHMIN_PAYI + pay > F) return {nullptr, bellek_nedeni(Es, bos), Seyrek()};
      // From the size at which the library's block analysis would come next, our estimate decides
      // in its place at its central value: there it lay below the exact analysis (0.94 and 0.95 of
      // it on the two real parts above a million unknowns measured), and where the block analysis
      // refused (its figure / ON_TAHMIN_PAYI, 0.94-0.95 of our estimate) it refuses too, without the
      // block analysis's 12 s or the exact one's 23 s that followed it when it passed by a hair.
      if (blok && Es + pay > F) return {nullptr, bellek_nedeni(Es, bos), Seyrek()};
      if (k.neden) return {nullptr, *k.neden, Seyrek()};
      blok = false;
    }
  }
  if (!p) p = yap();
  if (tek) tek = p->tek_duyarlik(true);
  try {
    if (blok) {
      // The block analysis's estimate was within about 10 % of the exact one on the parts
      // measured: only when even a quarter less would not fit is the exact analysis skipped.
      T = p->on_tahmin();
      const double F = bos_bellek_mb();
      gunluk::bilgi("PARDISO kararı", "blok çözümleme " + tam_gruplu(T) + " MB, boş " + tam_gruplu(F) + " MB");
      if (T / ON_TAHMIN_PAYI + bellek_payi_mb(p->n()) > F) return {nullptr, bellek_nedeni(T, F), Seyrek()};
    }
    const double F0 = bos_bellek_mb();
    T = p->cozumle();
    const double F = bos_bellek_mb();
    gunluk::bilgi("PARDISO kararı", "çözümleme " + tam_gruplu(T) + " MB, boş " + tam_gruplu(F0) + " MB önce, " +
                                        tam_gruplu(F) + " MB sonra");
    if (T + bellek_payi_mb(p->n()) > F) {
      p->birak();
      return {nullptr, bellek_nedeni(T, F), Seyrek()};
    }
    // The library's figure, larger than our estimate by up to a third on the real parts measured,
    // asked again before the factor is made.
    if (tercih && t && E) {
      const Karar k = tercih(*t, *E, T, tek);
      if (k.neden) {
        p->birak();
        return {nullptr, *k.neden, Seyrek()};
      }
      if (k.tek && !tek) {
        p->birak();
        if (p->tek_duyarlik(true)) {
          tek = true;
          T = p->cozumle();
          gunluk::bilgi("PARDISO kararı", "tek duyarlıkla çözümleme " + tam_gruplu(T) + " MB");
          if (T + bellek_payi_mb(p->n()) > bos_bellek_mb()) {
            p->birak();
            return {nullptr, bellek_nedeni(T, bos_bellek_mb()), Seyrek()};
          }
        } else {
          T = p->cozumle();
        }
      }
    }
    if (ayristirmadan_once) {
      once_calisti = true;
      ayristirmadan_once();
    }
    p->ayristir();
  } catch (const PardisoHatasi&) {
    const int kod = p->son_hata();
    p->birak();
    // The library ran out of memory (estimate too low, or memory taken meanwhile): the system
    // does not fit, and the caller goes on with another solver (from the triangle, when it has
    // freed its own matrix).
    if (kod == BELLEK_YETMEDI_KODU)
      return {nullptr, bellek_nedeni(T, bos_bellek_mb()), once_calisti ? p->ucgeni_ver() : Seyrek()};
    throw;
  }
  return {std::move(p), std::string(), Seyrek()};
}
}  // namespace

Deneme dene(const Seyrek& A, const cozucu::Ayarlar& ayar, const Kutuphane* lib) {
  if (!lib) lib = yukle(ayar);
  if (!lib) return {nullptr, "PARDISO kullanılmadı: " + neden(ayar).value_or(""), Seyrek()};
  return dene_(
      A.rows(), [&] { return std::make_unique<Pardiso>(A, lib); }, nullptr, ayar);
}

Deneme dene(Seyrek&& ust_ucgen, UstUcgen u, const cozucu::Ayarlar& ayar, const Kutuphane* lib,
            const std::function<void()>& ayristirmadan_once) {
  if (!lib) lib = yukle(ayar);
  if (!lib) return {nullptr, "PARDISO kullanılmadı: " + neden(ayar).value_or(""), Seyrek()};
  const int64_t n = ust_ucgen.rows();
  return dene_(
      n, [&] { return std::make_unique<Pardiso>(std::move(ust_ucgen), u, lib); }, {}, ayar, ayristirmadan_once);
}

Deneme dene(int64_t n, const std::function<Seyrek()>& ust_ucgen,
            const std::function<std::optional<CarpanTahmini>()>& tahmin, const cozucu::Ayarlar& ayar,
            const Kutuphane* lib, const std::function<void()>& ayristirmadan_once, double ucgen_mb,
            const Tercih& tercih) {
  if (!lib) lib = yukle(ayar);
  if (!lib) return {nullptr, "PARDISO kullanılmadı: " + neden(ayar).value_or(""), Seyrek()};
  return dene_(
      n,
      [&] {
        auto p = std::make_unique<Pardiso>(ust_ucgen(), UstUcgen{}, lib);
        if (p->n() != n) throw std::invalid_argument("üst üçgenin boyu bildirilen bilinmeyen sayısı değil");
        return p;
      },
      tahmin, ayar, ayristirmadan_once, ucgen_mb, tercih);
}

}  // namespace kmq::pardiso

// oneMKL's processor check, exported by the executable so that the library's own calls reach it.
extern "C" __attribute__((visibility("default"), used)) int mkl_serv_intel_cpu_true() {
  static const int yanit = [] {
    const std::string satici = kmq::pardiso::islemci_saticisi();
    if (kmq::pardiso::amd_yolu(satici, kmq::platform::ortam("KMQ_MKL_AMD"))) return 1;
    // Elsewhere the library's own answer, from its loaded core.
    using Fn = int (*)();
    if (void* t = dlopen("libmkl_core.so", RTLD_LAZY | RTLD_NOLOAD)) {
      auto* gercek = reinterpret_cast<Fn>(dlsym(t, "mkl_serv_intel_cpu_true"));
      dlclose(t);
      if (gercek && gercek != &mkl_serv_intel_cpu_true) return gercek();
    }
    return satici == "GenuineIntel" ? 1 : 0;
  }();
  return yanit;
}
