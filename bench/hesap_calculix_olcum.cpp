// The whole hesap run of the sample bracket (ornekler/kosebent.step, 1.0038+AR, face 1 fixed, 1500 N
// in -z on face 10, edge 2.5 mm, 10 natural frequencies, PDF report), (a) with the default local
// refinement and (b) without it (--incelt-yok), beside CalculiX 2.20 on the same model.
// Each case is meshed once, in a process of its own, into a mesh cache file (Gmsh does not give
// the same mesh twice); every solver configuration then runs the analysis and the report on that
// file in a process of its own, so its peak memory is its own: oneMKL PARDISO with the AMD path,
// without it (KMQ_MKL_AMD=0), our MUMPS layer (KMQ_MKL_SISTEM=0). In case (b) CalculiX (ccx,
// SPOOLES, 16 threads) solves the same nodes, C3D10 elements, fixed dofs and consistent nodal
// loads, static and 10 modes; its displacement, frequencies and time are set beside ours. CalculiX
// ends its eigenvalue search at a fixed ARPACK tolerance of 1e-2 and its threaded SPOOLES does not
// repeat bit for bit, so its higher modes move between runs (by a few thousandths at most); the
// same-system check reads the displacement and the first frequency.
// Usage: hesap_calculix_olcum [kosebent.step]   (ccx: scripts/olcum_kur.sh; KMQ_OLCUM_SAKLA=1
// keeps the scratch folder with the meshes, reports and CalculiX files)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "bench/yerlesik.h"
#include "kmq/ag/kayit.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/hesap.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

// The analysis of scripts/demo.sh at the benchmark's edge and frequency count.
constexpr const char* MALZEME = "1.0038+AR";
constexpr int64_t SABIT_YUZ = 1;
constexpr int64_t YUK_YUZU = 10;
constexpr double KUVVET_Z = -1500.0;  // N
constexpr double KENAR = 2.5;         // mm
constexpr int64_t FREKANS_ADEDI = 10;
// CalculiX: threads of SPOOLES and of its own loops, job name.
constexpr const char* CCX_IS_PARCACIGI = "16";
constexpr const char* CCX_IS = "kosebent";
// CalculiX reads a number from at most 20 characters: "-1.2345678901234e+02".
constexpr int CCX_BASAMAK = 13;
// The same system solved twice: a displacement or first frequency further apart means a wrong input.
constexpr double UYUM_SINIRI = 1e-4;

double saat() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Padded to w code points, on the left or on the right.
std::string sag(const std::string& s, size_t w) {
  const size_t n = metin::uzunluk(s);
  return std::string(w > n ? w - n : 0, ' ') + s;
}
std::string sol(const std::string& s, size_t w) {
  const size_t n = metin::uzunluk(s);
  return s + std::string(w > n ? w - n : 0, ' ');
}

std::vector<std::string> parcala(const std::string& satir) {
  std::istringstream g(satir);
  std::vector<std::string> r;
  for (std::string s; g >> s;) r.push_back(s);
  return r;
}

hesap::Girdi girdi(const std::string& step, bool incelt, const fs::path& ag) {
  hesap::Girdi g{.dosya = step,
                 .malzeme = MALZEME,
                 .sabitler = {sinir::Sabit({SABIT_YUZ})},
                 .yukler = {sinir::Kuvvet({YUK_YUZU}, {0.0, 0.0, KUVVET_Z})}};
  g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  g.kenar = KENAR;
  g.frekans_adedi = FREKANS_ADEDI;
  g.incelt = incelt;
  g.ag_dosyasi = ag.string();
  return g;
}

// ---------------------------------------------------------------- CalculiX input

// Nodes, C3D10 elements (same local order as ours: corners, then 1-2, 2-3, 3-1, 1-4, 2-4, 3-4),
// material, the program's fixed dofs and consistent nodal loads, a frequency and a static step.
// Returns the count of elements turned over to a positive volume.
int64_t calculix_yaz(const ag::Ag& a, const malzeme::Malzeme& mz, const Maske& sabit, const Vektor& f,
                     const fs::path& yol) {
  const auto s = [](double x) { return metin::e(x, CCX_BASAMAK); };
  std::ofstream o(yol);
  o << "** " << a.tet10.rows() << " TET10 elements of the bracket, mm N MPa t/mm3\n";
  o << "*NODE, NSET=NALL\n";
  for (Eigen::Index i = 0; i < a.dugum.rows(); ++i)
    o << i + 1 << ", " << s(a.dugum(i, 0)) << ", " << s(a.dugum(i, 1)) << ", " << s(a.dugum(i, 2)) << '\n';
  // C3D10 wants (x2 - x1) x (x3 - x1) . (x4 - x1) > 0; swapping corners 2 and 3 moves the midsides too.
  constexpr std::array<int, 10> TERS{0, 2, 1, 3, 6, 5, 4, 7, 9, 8};
  int64_t donen = 0;
  o << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
  for (Eigen::Index e = 0; e < a.tet10.rows(); ++e) {
    const auto x = [&](int k) { return a.dugum.row(a.tet10(e, k)).transpose().eval(); };
    const Eigen::Vector3d x0 = x(0);
    const bool ters = (x(1) - x0).cross(x(2) - x0).dot(x(3) - x0) < 0.0;
    donen += ters;
    o << e + 1;
    for (int k = 0; k < 10; ++k) o << ", " << a.tet10(e, ters ? TERS[k] : k) + 1;
    o << '\n';
  }
  o << "*MATERIAL, NAME=MALZEME\n*ELASTIC\n" << s(mz.E) << ", " << s(mz.nu) << "\n*DENSITY\n" << s(mz.rho) << '\n';
  o << "*SOLID SECTION, ELSET=EALL, MATERIAL=MALZEME\n";
  o << "*BOUNDARY\n";
  for (Eigen::Index k = 0; k < sabit.size(); ++k)
    if (sabit[k]) o << k / 3 + 1 << ", " << k % 3 + 1 << ", " << k % 3 + 1 << '\n';
  // Frequencies first: a print request holds for the later steps too (it would print every mode).
  o << "*STEP\n*FREQUENCY, SOLVER=SPOOLES\n" << FREKANS_ADEDI << "\n*END STEP\n";
  o << "*STEP\n*STATIC, SOLVER=SPOOLES\n*CLOAD\n";
  for (Eigen::Index k = 0; k < f.size(); ++k)
    if (f[k] != 0.0) o << k / 3 + 1 << ", " << k % 3 + 1 << ", " << s(f[k]) << '\n';
  o << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
  if (!o) throw std::runtime_error("CalculiX girdisi yazılamadı: " + yol.string());
  return donen;
}

// ---------------------------------------------------------------- children

// Meshes the case into the cache file (the model stage of the hesap command) and, when asked,
// writes the CalculiX input of the cached mesh. Hands back: mesh s, peak GB, elements, nodes; then
// the refinement text.
int ag_cocugu(const std::string& step, bool incelt, const fs::path& ag, const fs::path& ozet,
              const std::optional<fs::path>& inp) {
  const double t0 = saat();
  const hesap::Girdi g = girdi(step, incelt, ag);
  const hesap::Model m = hesap::tek_kati_modeli(g, [&](const std::string& s) {
    std::printf("  %7.1f s  %s\n", saat() - t0, s.c_str());
    std::fflush(stdout);
  });
  const double ag_s = saat() - t0 - m.sureler.al("kayit_s").value_or(0.0);
  std::string sureler;
  for (const auto& [k, v] : m.sureler.ogeler())
    if (std::holds_alternative<double>(v)) sureler += " " + k + " " + metin::f(std::get<double>(v), 2);
  std::printf("  ağlama %s s (kayıt hariç):%s\n", metin::f(ag_s, 2).c_str(), sureler.c_str());
  if (inp) {
    // The cached mesh, exactly as the solver children read it.
    const ag::Ag a = ag::Ag::yukle(ag);
    const auto [sabit, sabit_dugum] = sinir::sabit_sd(a, g.sabitler, m.yuz_sayisi);
    const Vektor f = sinir::yuk_vektoru(a, g.yukler, Seyrek(), m.yuz_sayisi);
    const int64_t donen = calculix_yaz(a, m.malzemeler.front(), sabit, f, *inp);
    std::printf(
        "  CalculiX girdisi: %lld sabit serbestlik, %lld yüklü serbestlik (toplam Fz %s N), "
        "%lld eleman çevrildi\n",
        static_cast<long long>(sabit.count()), static_cast<long long>((f.array() != 0.0).count()),
        metin::f(sinir::toplam_yuk(f)[2], 6).c_str(), static_cast<long long>(donen));
  }
  std::ofstream o(ozet);
  o << metin::kayan(ag_s) << ' ' << metin::kayan(tepe_mb() / 1024.0) << ' ' << m.ag.tet10.rows() << ' '
    << m.ag.dugum.rows() << '\n'
    << metin::inceltme_metni(m.ag.inceltme) << '\n';
  return o ? 0 : 1;
}

// The hesap command on the cached mesh: analysis, then the report with its summary. Hands back
// one line: library, model s, matrix s, static s, frequency s, report s, run s, peak GB, u_max, f.
int cozum_cocugu(const std::string& step, bool incelt, const fs::path& ag, const fs::path& pdf, const fs::path& ozet) {
  const double t0 = saat();
  double model_s = -1.0;
  try {
    hesap::Sonuc r = hesap::hesapla(girdi(step, incelt, ag), [&](const std::string& s) {
      if (model_s < 0.0 && s.rfind("Ağ: ", 0) == 0) model_s = saat() - t0;  // the model stage ends here
      std::printf("  %7.1f s  %5.2f GB tepe  %s\n", saat() - t0, tepe_mb() / 1024.0, s.c_str());
      std::fflush(stdout);
    });
    const double t1 = saat();
    const int sayfa = rapor::yaz(r, pdf);
    const double rapor_s = saat() - t1;
    const double toplam_s = saat() - t0;
    const double tepe = tepe_mb() / 1024.0;
    std::string kitaplik = "yok";
    if (const pardiso::Kayit b = pardiso::bilgi(); b.var("surum")) {
      kitaplik = pardiso::onemkl_mi() ? "oneMKL" : "MUMPS";
      const bool amd = pardiso::amd_yolu(pardiso::islemci_saticisi(), platform::ortam("KMQ_MKL_AMD"));
      std::printf("  kitaplık: %s (%s, %lld iş parçacığı)%s\n", b.metin("surum").c_str(), b.metin("katman").c_str(),
                  static_cast<long long>(b.tam("is_parcacigi")),
                  kitaplik == "oneMKL" ? (amd ? ", AMD yolu açık" : ", AMD yolu kapalı") : "");
    }
    std::printf("  %7.1f s  %5.2f GB tepe  rapor %d sayfa (%s s)\n", toplam_s, tepe, sayfa,
                metin::f(rapor_s, 2).c_str());
    const auto sure = [&](const char* k) { return r.sureler.al(k).value_or(0.0); };
    if (model_s < 0.0) model_s = sure("okuma_s");
    std::printf("  yöntem %s, serbestlik %lld, u_max %s mm, f1 %s Hz, f10 %s Hz\n", r.cozum.yontem.c_str(),
                static_cast<long long>(r.cozum.serbest_sd), metin::g(r.u_max(), 7).c_str(),
                metin::f(r.frekanslar.size() ? r.frekanslar[0] : NAN, 4).c_str(),
                metin::f(r.frekanslar.size() ? r.frekanslar[r.frekanslar.size() - 1] : NAN, 4).c_str());
    std::fflush(stdout);
    std::ofstream o(ozet);
    o << kitaplik;
    for (double x : {model_s, sure("kurma_s"), sure("statik_s"), sure("frekans_s"), rapor_s, toplam_s, tepe, r.u_max()})
      o << ' ' << metin::kayan(x);
    for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) o << ' ' << metin::kayan(r.frekanslar[i]);
    o << '\n';
    return o ? 0 : 1;
  } catch (const std::bad_alloc&) {
    std::printf("  %7.1f s  bellek yetmedi\n", saat() - t0);
  } catch (const std::exception& h) {
    std::printf("  %7.1f s  HATA: %s\n", saat() - t0, h.what());
  }
  return 4;
}

// ---------------------------------------------------------------- parent

struct Yapilandirma {
  const char* ad;
  const char* ortam;  // "AD=deger" or empty
};
constexpr std::array<Yapilandirma, 3> YAPILANDIRMALAR{{{"1 oneMKL, AMD yolu açık", ""},
                                                       {"2 oneMKL, AMD yolu kapalı", "KMQ_MKL_AMD=0"},
                                                       {"3 MUMPS katmanı", "KMQ_MKL_SISTEM=0"}}};
// Switches of the solver library that a configuration sets itself.
constexpr std::array<const char*, 4> COZUCU_ANAHTARLARI{"KMQ_MKL_AMD", "KMQ_MKL_SISTEM", "KMQ_PARDISO",
                                                        "KMQ_MKL_KLASORU"};

// One row of a case's table. CalculiX fills only cozum_s (its wall clock), tepe, u_max and f.
struct Satir {
  std::string ad{}, kitaplik{};
  double model_s = NAN, matris_s = NAN, statik_s = NAN, frekans_s = NAN, rapor_s = NAN, cozum_s = NAN;
  double tepe = NAN, u_max = NAN;
  std::vector<double> f{};
  bool calculix = false;
  double st_fr() const { return calculix ? cozum_s : statik_s + frekans_s; }
};

struct Durum {
  int kod = 0;
  double sure_s = 0.0, tepe_gb = 0.0;  // wall clock, ru_maxrss
};

// Runs a program with extra environment entries (and, when given, in a folder with its output
// in a log file); waits for it.
Durum calistir(const std::vector<std::string>& argv, const std::vector<std::string>& ortam,
               const std::optional<fs::path>& klasor = {}, const std::optional<fs::path>& gunluk = {}) {
  std::fflush(stdout);
  const double t0 = saat();
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const char* k : COZUCU_ANAHTARLARI) ::unsetenv(k);
    for (const std::string& e : ortam) {
      const size_t esit = e.find('=');
      ::setenv(e.substr(0, esit).c_str(), e.substr(esit + 1).c_str(), 1);
    }
    if (klasor && ::chdir(klasor->c_str()) != 0) ::_exit(126);
    if (gunluk) {
      const int fd = ::open(gunluk->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) ::_exit(126);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    ::execv(a[0], a.data());
    ::_exit(127);
  }
  int durum = 0;
  rusage ru{};
  ::wait4(pid, &durum, 0, &ru);
  return {WIFEXITED(durum) ? WEXITSTATUS(durum) : 128 + WTERMSIG(durum), saat() - t0,
          static_cast<double>(ru.ru_maxrss) / 1048576.0};
}

std::vector<std::string> satirlar(const fs::path& yol) {
  std::ifstream g(yol);
  std::vector<std::string> r;
  for (std::string s; std::getline(g, s);) r.push_back(s);
  return r;
}

std::vector<std::string> ilk_satir(const fs::path& yol) {
  const std::vector<std::string> s = satirlar(yol);
  return s.empty() ? std::vector<std::string>{} : parcala(s.front());
}

std::optional<fs::path> ccx_bul() {
  const std::string yol = platform::ortam("PATH").value_or("/usr/bin:/bin");
  std::istringstream g(yol);
  for (std::string k; std::getline(g, k, ':');)
    if (!k.empty() && ::access((fs::path(k) / "ccx").c_str(), X_OK) == 0) return fs::path(k) / "ccx";
  return std::nullopt;
}

// CalculiX on the written input: wall clock, peak, then |u| max and the frequencies from the .dat.
std::optional<Satir> calculix_kos(const fs::path& ccx, const fs::path& klasor) {
  std::printf("4 CalculiX (ccx, SPOOLES, %s iş parçacığı):\n", CCX_IS_PARCACIGI);
  const Durum d = calistir({ccx.string(), "-i", CCX_IS},
                           {std::string("OMP_NUM_THREADS=") + CCX_IS_PARCACIGI,
                            std::string("CCX_NPROC_EQUATION_SOLVER=") + CCX_IS_PARCACIGI},
                           klasor, klasor / "ccx.log");
  for (const std::string& s : satirlar(klasor / "ccx.log"))
    if (s.find("Version") != std::string::npos || s.find("*ERROR") != std::string::npos ||
        s.find("Total CalculiX Time") != std::string::npos)
      std::printf("  ccx: %s\n", metin::strip(s).c_str());
  std::printf("  %7.1f s  %5.2f GB tepe, çıkış %d\n", d.sure_s, d.tepe_gb, d.kod);
  if (d.kod != 0) return std::nullopt;
  Satir r{.ad = "4 CalculiX 2.20 (SPOOLES)",
          .kitaplik = "SPOOLES",
          .cozum_s = d.sure_s,
          .tepe = d.tepe_gb,
          .calculix = true};
  // "displacements (vx,vy,vz) for set NALL ..." then "node ux uy uz"; "E I G E N V A L U E
  // O U T P U T" then "mode eigenvalue rad/time cycles/time imaginary". Headings inside a section
  // are skipped; the first other line after its numbers ends it.
  enum { hicbiri, yer_degistirme, ozdeger } bolum = hicbiri;
  int64_t okunan = 0;
  double u2 = 0.0;
  for (const std::string& s : satirlar(klasor / (std::string(CCX_IS) + ".dat"))) {
    if (s.find("displacements (vx,vy,vz)") != std::string::npos) {
      bolum = yer_degistirme;
      okunan = 0;
      continue;
    }
    if (s.find("E I G E N V A L U E   O U T P U T") != std::string::npos) {
      bolum = ozdeger;
      okunan = 0;
      continue;
    }
    const std::vector<std::string> p = parcala(s);
    if (bolum == hicbiri || p.empty()) continue;
    std::vector<double> x;
    try {
      for (const std::string& t : p) x.push_back(metin::sayiya(t));
    } catch (const std::invalid_argument&) {
      x.clear();
    }
    if (bolum == yer_degistirme && x.size() == 4) {
      u2 = std::max(u2, x[1] * x[1] + x[2] * x[2] + x[3] * x[3]);
      ++okunan;
    } else if (bolum == ozdeger && x.size() == 5) {
      if (static_cast<int64_t>(r.f.size()) < FREKANS_ADEDI) r.f.push_back(x[3]);
      ++okunan;
    } else if (okunan > 0) {
      bolum = hicbiri;
    }
  }
  r.u_max = std::sqrt(u2);
  if (static_cast<int64_t>(r.f.size()) != FREKANS_ADEDI || !(r.u_max > 0.0)) {
    std::printf("  CalculiX çıktısı okunamadı (%zu frekans)\n", r.f.size());
    return std::nullopt;
  }
  std::printf("  u_max %s mm, f1 %s Hz, f10 %s Hz\n", metin::g(r.u_max, 7).c_str(), metin::f(r.f.front(), 4).c_str(),
              metin::f(r.f.back(), 4).c_str());
  return r;
}

struct Vaka {
  const char* ad;
  bool incelt;
  double ag_s = NAN, ag_tepe = NAN;
  int64_t eleman = 0, dugum = 0;
  std::string inceltme{};
  std::vector<Satir> satirlar{};
};

std::string sayi_ya_da_cizgi(double x, int basamak) { return std::isfinite(x) ? metin::f(x, basamak) : "-"; }

void tablo_yaz(const Vaka& v) {
  std::printf("\n(%s) --kenar %s, %s (%s): %s eleman, %s serbestlik; ağlama %s s (tepe %s GB)\n", v.ad,
              metin::g(KENAR).c_str(), v.incelt ? "yerel inceltme açık" : "yerel inceltme kapalı (--incelt-yok)",
              v.inceltme.c_str(), metin::bin_ayrac(static_cast<double>(v.eleman)).c_str(),
              metin::bin_ayrac(3.0 * static_cast<double>(v.dugum)).c_str(), metin::f(v.ag_s, 2).c_str(),
              metin::f(v.ag_tepe, 2).c_str());
  std::printf("%s%s%s%s%s%s%s%s%s%s%s%s\n", sol("yapılandırma", 27).c_str(), sag("ağ s", 7).c_str(),
              sag("matris s", 9).c_str(), sag("statik s", 9).c_str(), sag("frekans s", 10).c_str(),
              sag("st+fr s", 9).c_str(), sag("rapor s", 8).c_str(), sag("bütün s", 9).c_str(),
              sag("tepe GB", 8).c_str(), sag("u_max mm", 12).c_str(), sag("f1 Hz", 11).c_str(),
              sag("f10 Hz", 11).c_str());
  for (const Satir& s : v.satirlar) {
    // Whole run: the meshing of this case, then the child's work after its model stage.
    const double butun = s.calculix ? s.cozum_s : v.ag_s + s.cozum_s - s.model_s;
    std::printf("%s%s%s%s%s%s%s%s%s%s%s%s\n", sol(s.ad, 27).c_str(),
                sag(s.calculix ? "-" : metin::f(v.ag_s, 2), 7).c_str(), sag(sayi_ya_da_cizgi(s.matris_s, 2), 9).c_str(),
                sag(sayi_ya_da_cizgi(s.statik_s, 2), 9).c_str(), sag(sayi_ya_da_cizgi(s.frekans_s, 2), 10).c_str(),
                sag(metin::f(s.st_fr(), 2), 9).c_str(), sag(sayi_ya_da_cizgi(s.rapor_s, 2), 8).c_str(),
                sag(metin::f(butun, 2), 9).c_str(), sag(metin::f(s.tepe, 2), 8).c_str(),
                sag(metin::g(s.u_max, 7), 12).c_str(), sag(metin::f(s.f.front(), 3), 11).c_str(),
                sag(metin::f(s.f.back(), 3), 11).c_str());
  }
  std::printf(
      "(ağ s: bu vakanın tek ağlaması, STEP okuma ve CAD'e oturtma dahil; bütün s: ağlama + çocuğun "
      "ağ dosyasını okuduktan sonraki işi; CalculiX: ccx'in duvar saati, aynı ağ verilerek)\n");
}

double bagil(double a, double b) { return std::abs(a - b) / std::abs(b); }

void karsilastir(const Vaka& v) {
  const auto ccx = std::find_if(v.satirlar.begin(), v.satirlar.end(), [](const Satir& s) { return s.calculix; });
  const auto biz = std::find_if(v.satirlar.begin(), v.satirlar.end(), [](const Satir& s) { return !s.calculix; });
  if (ccx == v.satirlar.end() || biz == v.satirlar.end()) return;
  std::printf("\nCalculiX ile bizim (%s), aynı ağ, aynı sabit serbestlikler ve düğüm yükleri:\n", biz->ad.c_str());
  std::printf("%s%s%s%s\n", sol("", 10).c_str(), sag("CalculiX", 16).c_str(), sag("bizim", 16).c_str(),
              sag("bağıl fark", 12).c_str());
  std::printf("%s%s%s%s\n", sol("u_max mm", 10).c_str(), sag(metin::g(ccx->u_max, 7), 16).c_str(),
              sag(metin::g(biz->u_max, 10), 16).c_str(), sag(metin::e(bagil(ccx->u_max, biz->u_max), 1), 12).c_str());
  for (size_t i = 0; i < ccx->f.size() && i < biz->f.size(); ++i)
    std::printf("%s%s%s%s\n", sol("f" + std::to_string(i + 1) + " Hz", 10).c_str(),
                sag(metin::f(ccx->f[i], 4), 16).c_str(), sag(metin::f(biz->f[i], 6), 16).c_str(),
                sag(metin::e(bagil(ccx->f[i], biz->f[i]), 1), 12).c_str());
  for (const Satir& s : v.satirlar) {
    if (s.calculix) continue;
    // u_max reads stiffness, loads and supports; f1 the mass too. CalculiX's higher modes end at its
    // own ARPACK tolerance and move from run to run, so they are shown, not judged.
    double ust = 0.0;
    for (size_t i = 1; i < ccx->f.size() && i < s.f.size(); ++i) ust = std::max(ust, bagil(ccx->f[i], s.f[i]));
    const double du = bagil(ccx->u_max, s.u_max), d1 = bagil(ccx->f.front(), s.f.front());
    std::printf("bağıl fark, %s: u_max %s, f1 %s (%s); f2-f%lld en çok %s\n", s.ad.c_str(), metin::e(du, 1).c_str(),
                metin::e(d1, 1).c_str(), std::max(du, d1) <= UYUM_SINIRI ? "aynı sistem, 1e-4 içinde" : "1e-4 aşıldı",
                static_cast<long long>(FREKANS_ADEDI), metin::e(ust, 1).c_str());
  }
  std::printf(
      "(CalculiX 2.20 özdeğer aramasını girdiden değişmeyen ARPACK toleransı 1e-2 ile bitirir: f2-f%lld "
      "koşudan koşuya değişir, yalnız gösterilir)\n",
      static_cast<long long>(FREKANS_ADEDI));
  const double butun = v.ag_s + biz->cozum_s - biz->model_s;
  std::printf(
      "süre oranı CalculiX / bizim (%s): statik + %lld frekans %s / %s s = %s; matris + statik + frekans "
      "%s / %s s = %s; bütün çalışma %s / %s s = %s\n",
      biz->ad.c_str(), static_cast<long long>(FREKANS_ADEDI), metin::f(ccx->cozum_s, 1).c_str(),
      metin::f(biz->st_fr(), 2).c_str(), metin::f(ccx->cozum_s / biz->st_fr(), 2).c_str(),
      metin::f(ccx->cozum_s, 1).c_str(), metin::f(biz->matris_s + biz->st_fr(), 2).c_str(),
      metin::f(ccx->cozum_s / (biz->matris_s + biz->st_fr()), 2).c_str(), metin::f(ccx->cozum_s, 1).c_str(),
      metin::f(butun, 2).c_str(), metin::f(ccx->cozum_s / butun, 2).c_str());
  std::printf("bellek oranı CalculiX / bizim: %s / %s GB = %s\n", metin::f(ccx->tepe, 2).c_str(),
              metin::f(biz->tepe, 2).c_str(), metin::f(ccx->tepe / biz->tepe, 2).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ben = fs::read_symlink("/proc/self/exe").string();
  if (argc == 7 && std::string(argv[1]) == "--ag")
    return ag_cocugu(argv[2], std::string(argv[3]) == "1", argv[4], argv[5],
                     std::string(argv[6]).empty() ? std::nullopt : std::optional<fs::path>(argv[6]));
  if (argc == 7 && std::string(argv[1]) == "--coz")
    return cozum_cocugu(argv[2], std::string(argv[3]) == "1", argv[4], argv[5], argv[6]);

  const std::string step = fs::absolute(argc > 1 ? argv[1] : KMQ_ORNEK_KOSEBENT).string();
  if (::access(step.c_str(), R_OK) != 0) {
    std::printf("%s okunamıyor\n", step.c_str());
    return 2;
  }
  std::string sablon = (fs::temp_directory_path() / "kmq_calculix_XXXXXX").string();
  if (!::mkdtemp(sablon.data())) return 1;
  const fs::path klasor = sablon;
  // Qt, which paints the reports, wants a private runtime folder.
  if (!platform::ortam("XDG_RUNTIME_DIR")) ::setenv("XDG_RUNTIME_DIR", klasor.c_str(), 1);
  const std::optional<fs::path> ccx = ccx_bul();
  if (!ccx) std::printf("CalculiX (ccx) yok: scripts/olcum_kur.sh kurar\n");
  std::printf("%s, boş bellek %s MB, geçici klasör %s\n", step.c_str(),
              metin::bin_ayrac(pardiso::bos_bellek_mb()).c_str(), klasor.c_str());

  std::array<Vaka, 2> vakalar{{{.ad = "a", .incelt = true}, {.ad = "b", .incelt = false}}};
  int hata = 0;
  for (Vaka& v : vakalar) {
    const bool calculix = !v.incelt && ccx;
    const fs::path ag = klasor / ("ag_" + std::string(v.ad) + ".npz");
    const fs::path ozet = klasor / "ozet.txt";
    const fs::path ccx_klasoru = klasor / ("calculix_" + std::string(v.ad));
    const fs::path inp = ccx_klasoru / (std::string(CCX_IS) + ".inp");
    if (calculix) fs::create_directories(ccx_klasoru);
    std::printf("\n== (%s) %s: ağ\n", v.ad, v.incelt ? "yerel inceltme açık" : "yerel inceltme kapalı");
    const Durum d = calistir(
        {ben, "--ag", step, v.incelt ? "1" : "0", ag.string(), ozet.string(), calculix ? inp.string() : ""}, {});
    const std::vector<std::string> a = ilk_satir(ozet);
    if (d.kod != 0 || a.size() != 4) {
      std::printf("  ağ kurulamadı (çıkış %d)\n", d.kod);
      hata = 1;
      continue;
    }
    v.ag_s = metin::sayiya(a[0]);
    v.ag_tepe = metin::sayiya(a[1]);
    v.eleman = static_cast<int64_t>(metin::sayiya(a[2]));
    v.dugum = static_cast<int64_t>(metin::sayiya(a[3]));
    if (const std::vector<std::string> s = satirlar(ozet); s.size() > 1) v.inceltme = s[1];
    for (const Yapilandirma& y : YAPILANDIRMALAR) {
      std::printf("%s:\n", y.ad);
      fs::remove(ozet);
      const fs::path pdf = klasor / ("kosebent_" + std::string(v.ad) + "_" + y.ad[0] + "_hesap_raporu.pdf");
      std::vector<std::string> ortam;
      if (*y.ortam) ortam.push_back(y.ortam);
      const Durum c =
          calistir({ben, "--coz", step, v.incelt ? "1" : "0", ag.string(), pdf.string(), ozet.string()}, ortam);
      const std::vector<std::string> p = ilk_satir(ozet);
      if (c.kod != 0 || p.size() != 9 + FREKANS_ADEDI) {
        std::printf("  çözülemedi (çıkış %d)\n", c.kod);
        hata = 1;
        continue;
      }
      Satir s{.ad = y.ad, .kitaplik = p[0]};
      double* alanlar[] = {&s.model_s, &s.matris_s, &s.statik_s, &s.frekans_s,
                           &s.rapor_s, &s.cozum_s,  &s.tepe,     &s.u_max};
      for (size_t i = 0; i < std::size(alanlar); ++i) *alanlar[i] = metin::sayiya(p[1 + i]);
      for (size_t i = 9; i < p.size(); ++i) s.f.push_back(metin::sayiya(p[i]));
      v.satirlar.push_back(std::move(s));
    }
    if (calculix) {
      if (std::optional<Satir> s = calculix_kos(*ccx, ccx_klasoru))
        v.satirlar.push_back(std::move(*s));
      else
        hata = 1;
    }
  }

  for (const Vaka& v : vakalar)
    if (!v.satirlar.empty()) tablo_yaz(v);
  for (const Vaka& v : vakalar) karsilastir(v);
  if (platform::ortam("KMQ_OLCUM_SAKLA").value_or("") == "1") {
    std::printf("\ndosyalar: %s\n", klasor.c_str());
  } else {
    std::error_code hk;
    fs::remove_all(klasor, hk);
  }
  return hata;
}
