// Loading of the direct-solver library. The loader keeps one outcome per process,
// so every scenario runs in a child process of its own (death-test style).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "kmq/ag/eleman.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/pardiso.h"
#include "tests/cozum/cozucu_model.h"

namespace fs = std::filesystem;
using namespace kmq;
using namespace kmq::pardiso;

namespace {

// In the child: report a failed check on stderr and end with code 1.
#define KONTROL(kosul)                                                           \
  do {                                                                           \
    if (!(kosul)) {                                                              \
      std::cerr << "KONTROL başarısız: " #kosul " (satır " << __LINE__ << ")\n"; \
      std::_Exit(1);                                                             \
    }                                                                            \
  } while (0)

class Yukleyici : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // Death tests re-run the test in a child process: the child reuses its parent's folder
  // (through the environment) instead of leaving one of its own behind.
  void SetUp() override {
    if (const char* ust = std::getenv("KMQ_TEST_YUKLEYICI_KOKU")) {
      kok_ = ust;
      cocuk_ = true;
      return;
    }
    kok_ = fs::temp_directory_path() / ("kmq_yukleyici_" + std::to_string(::getpid()));
    fs::remove_all(kok_);
    fs::create_directories(kok_);
    ::setenv("KMQ_TEST_YUKLEYICI_KOKU", kok_.c_str(), 1);
  }
  void TearDown() override {
    fs::remove_all(kok_);
    ::unsetenv("KMQ_TEST_YUKLEYICI_KOKU");
  }

  // A folder with the stand-in oneMKL as libmkl_rt.so.2 and the named further files: oneMKL's
  // parts as loadable copies of the stand-in, anything else empty.
  fs::path klasor(const std::string& ad, std::initializer_list<const char*> dosyalar, bool rt = true) {
    const fs::path k = kok_ / ad;
    fs::create_directories(k);
    if (rt && !fs::exists(k / "libmkl_rt.so.2")) fs::copy_file(KMQ_SAHTE_MKL, k / "libmkl_rt.so.2");
    for (const char* d : dosyalar) {
      if (std::string(d).starts_with("libmkl_"))
        fs::copy_file(KMQ_SAHTE_MKL, k / d, fs::copy_options::overwrite_existing);
      else
        std::ofstream(k / d) << "";
    }
    return k;
  }
  fs::path kok_;
  bool cocuk_ = false;  // this process is a scenario's child
};

void ortam(const char* ad, const char* deger) {
  if (deger)
    ::setenv(ad, deger, 1);
  else
    ::unsetenv(ad);
}

// The whole run was started with the system's oneMKL left out.
bool sistemsiz() {
  const char* d = std::getenv("KMQ_MKL_SISTEM");
  return d && std::string(d) == "0";
}

// Sets a variable for one scope and gives back its earlier value.
struct GeciciOrtam {
  std::string ad;
  std::optional<std::string> eski;
  GeciciOrtam(const char* a, const char* deger) : ad(a) {
    if (const char* e = std::getenv(a)) eski = e;
    ortam(a, deger);
  }
  ~GeciciOrtam() { ortam(ad.c_str(), eski ? eski->c_str() : nullptr); }
};

// Stand-in oneMKL with the sequential layer: preferred over our layer, version read.
TEST_F(Yukleyici, GercekOneMklKatmanimizaTercihEdilir) {
  const fs::path k = klasor("mkl", {"libmkl_core.so.2", "libmkl_sequential.so.2"});
  ortam("KMQ_MKL_KLASORU", k.c_str());
  // Values the user had before the program started are replaced while it starts (the child
  // runs this body again after its start: it must not set them anew).
  std::optional<GeciciOrtam> arayuz, katman;
  if (!cocuk_) {
    arayuz.emplace("MKL_INTERFACE_LAYER", "ILP64");
    katman.emplace("MKL_THREADING_LAYER", "INTEL");
  }
  EXPECT_EXIT(
      {
        KONTROL(std::string(std::getenv("MKL_INTERFACE_LAYER")) == "LP64");
        KONTROL(std::string(std::getenv("MKL_THREADING_LAYER")) == "SEQUENTIAL");
        KONTROL(!neden(cozucu::ortam_ayarlari()).has_value());
        KONTROL(bilgi().boyut() == 0);
        const Kutuphane* lib = yukle(cozucu::ortam_ayarlari());
        KONTROL(lib != nullptr);
        const Kayit b = bilgi();
        KONTROL(b.metin("surum") ==
                "Intel(R) oneAPI Math Kernel Library Version 2099.9 (sahte, testler i\xEF\xBF\xBD"
                "in)");
        KONTROL(b.metin("klasor") == k.string());
        KONTROL(b.metin("katman") == "SEQUENTIAL");
        KONTROL(b.tam("is_parcacigi") == 7);
        KONTROL(std::string(std::getenv("MKL_INTERFACE_LAYER")) == "LP64");
        KONTROL(std::string(std::getenv("MKL_THREADING_LAYER")) == "SEQUENTIAL");
        KONTROL(yukle(cozucu::ortam_ayarlari()) == lib);
        KONTROL(onemkl_mi());
        // The stand-in's pardiso answers -12: its own routine is the one called.
        Seyrek A(2, 2);
        A.insert(0, 0) = 2.0;
        A.insert(1, 1) = 2.0;
        try {
          dene(A, cozucu::ortam_ayarlari());
          KONTROL(false);
        } catch (const PardisoHatasi& h) {
          KONTROL(std::string(h.what()) == "PARDISO hata -12: bilinmeyen (faz 11)");
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ortam("KMQ_MKL_KLASORU", nullptr);
}

// TBB wins when both layers are there; a relative folder is made absolute (against the
// folder the program started in).
TEST_F(Yukleyici, TbbKatmaniVeGoreliKlasor) {
  const fs::path k =
      klasor("tbb", {"libmkl_core.so.2", "libmkl_sequential.so.2", "libmkl_tbb_thread.so.2", "libtbb.so.12"});
  const fs::path goreli = fs::relative(k, fs::current_path());
  ASSERT_TRUE(goreli.is_relative());
  ortam("KMQ_MKL_KLASORU", goreli.c_str());
  EXPECT_EXIT(
      {
        KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
        KONTROL(bilgi().metin("katman") == "TBB");
        KONTROL(fs::equivalent(bilgi().metin("klasor"), k));
        KONTROL(fs::path(bilgi().metin("klasor")).is_absolute());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ortam("KMQ_MKL_KLASORU", nullptr);
}

// Threading layers: GNU OpenMP before TBB before sequential.
TEST_F(Yukleyici, GnuKatmaniOnceGelir) {
  struct Durum {
    const char* ad;
    std::initializer_list<const char*> dosyalar;
    const char* katman;
  };
  const Durum durumlar[] = {
      {"hepsi",
       {"libmkl_core.so", "libmkl_gnu_thread.so", "libmkl_tbb_thread.so", "libtbb.so.12", "libmkl_sequential.so"},
       "GNU"},
      {"gnu", {"libmkl_core.so", "libmkl_gnu_thread.so.2"}, "GNU"},
      {"tbb_sira", {"libmkl_core.so", "libmkl_tbb_thread.so", "libtbb.so.12", "libmkl_sequential.so"}, "TBB"},
  };
  for (const Durum& d : durumlar) {
    const fs::path k = klasor(d.ad, d.dosyalar);
    ortam("KMQ_MKL_KLASORU", k.c_str());
    EXPECT_EXIT(
        {
          KONTROL(std::string(std::getenv("MKL_THREADING_LAYER")) == d.katman);
          KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
          KONTROL(bilgi().metin("katman") == d.katman);
          KONTROL(bilgi().metin("klasor") == k.string());
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << d.ad;
  }
  ortam("KMQ_MKL_KLASORU", nullptr);
}

// The system's oneMKL (Debian's libmkl-rt) when installed: found after the named folders, GNU
// layer, one thread per physical core; KMQ_MKL_SISTEM=0 leaves it out.
TEST_F(Yukleyici, SistemOneMkl) {
  const fs::path sistem = pardiso::sistem_klasoru();
  if (!cocuk_ && (!fs::exists(sistem / "libmkl_rt.so") || !fs::exists(sistem / "libmkl_gnu_thread.so") ||
                  sistemsiz()))  // a child runs its part
    GTEST_SKIP() << "oneMKL kurulu değil ya da KMQ_MKL_SISTEM=0";
  EXPECT_EXIT(
      {
        KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
        KONTROL(onemkl_mi());
        const Kayit b = bilgi();
        KONTROL(b.metin("klasor") == sistem.string());
        KONTROL(b.metin("katman") == "GNU");
        KONTROL(b.metin("surum").find("Math Kernel Library") != std::string::npos);
        KONTROL(b.tam("is_parcacigi") == fiziksel_cekirdek());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // A folder named by the user comes first.
  const fs::path k = klasor("once", {"libmkl_core.so.2", "libmkl_sequential.so.2"});
  ortam("KMQ_MKL_KLASORU", k.c_str());
  EXPECT_EXIT(
      {
        KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
        KONTROL(bilgi().tam("is_parcacigi") == 7);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ortam("KMQ_MKL_KLASORU", nullptr);
  ortam("KMQ_MKL_SISTEM", "0");
  EXPECT_EXIT(
      {
        KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
        KONTROL(!onemkl_mi());
        KONTROL(bilgi().metin("surum").rfind("MUMPS", 0) == 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ortam("KMQ_MKL_SISTEM", nullptr);
}

// A thread count the user set wins over one thread per physical core: MKL_NUM_THREADS first,
// else OMP_NUM_THREADS; an empty value counts as unset.
TEST_F(Yukleyici, KullanicininIzlekSayisiGecerli) {
  const fs::path sistem = pardiso::sistem_klasoru();
  if (!cocuk_ && (!fs::exists(sistem / "libmkl_rt.so") || !fs::exists(sistem / "libmkl_gnu_thread.so") || sistemsiz()))
    GTEST_SKIP() << "oneMKL kurulu değil ya da KMQ_MKL_SISTEM=0";
  const int cekirdek = fiziksel_cekirdek();
  if (!cocuk_ && cekirdek < 3) GTEST_SKIP() << "en az üç fiziksel çekirdek gerekli";
  struct Durum {
    const char *mkl, *omp;
    int beklenen;
  };
  const Durum durumlar[] = {{"2", nullptr, 2}, {nullptr, "2", 2}, {"1", "2", 1}, {"", nullptr, cekirdek}};
  for (const Durum& d : durumlar) {
    GeciciOrtam mkl("MKL_NUM_THREADS", d.mkl), omp("OMP_NUM_THREADS", d.omp);
    EXPECT_EXIT(
        {
          KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
          KONTROL(onemkl_mi());
          KONTROL(bilgi().tam("is_parcacigi") == d.beklenen);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << (d.mkl ? d.mkl : "-") << " / " << (d.omp ? d.omp : "-");
  }
}

// Folders that do not hold a complete oneMKL are passed over: our layer over MUMPS serves.
TEST_F(Yukleyici, EksikKlasorlerAtlanirKatmanimizYuklenir) {
  ortam("KMQ_MKL_SISTEM", "0");  // our layer even where the system has oneMKL
  const fs::path cekirdeksiz = klasor("a", {"libmkl_sequential.so.2", "libmkl_tbb_thread.so.2"});
  const fs::path katmansiz = klasor("b", {"libmkl_core.so.2"});
  const fs::path tbb12siz = klasor("c", {"libmkl_core.so.2", "libmkl_tbb_thread.so.2"});
  for (const fs::path& k : {fs::path(""), fs::path(kok_ / "yok"), cekirdeksiz, katmansiz, tbb12siz}) {
    ortam("KMQ_MKL_KLASORU", k.c_str());
    EXPECT_EXIT(
        {
          const Kutuphane* lib = yukle(cozucu::ortam_ayarlari());
          KONTROL(lib != nullptr);
          const Kayit b = bilgi();
          KONTROL(b.metin("surum").rfind("MUMPS 5.", 0) == 0);
          KONTROL(fs::equivalent(b.metin("klasor"), KMQ_INSA));
          KONTROL(b.tam("is_parcacigi") >= 1);
          KONTROL(!neden(cozucu::ortam_ayarlari()).has_value());
          // The layer factorises: a 2 x 2 system.
          Seyrek A(2, 2);
          A.insert(0, 0) = 4.0;
          A.insert(0, 1) = 1.0;
          A.insert(1, 0) = 1.0;
          A.insert(1, 1) = 3.0;
          Deneme d = dene(A, cozucu::ortam_ayarlari());
          KONTROL(d.nesne && d.neden.empty());
          const Vektor x = d.nesne->coz(Vektor(Vektor::Ones(2)));
          KONTROL(std::abs(x[0] - 2.0 / 11.0) < 1e-14 && std::abs(x[1] - 3.0 / 11.0) < 1e-14);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << k;
  }
  ortam("KMQ_MKL_KLASORU", nullptr);
  ortam("KMQ_MKL_SISTEM", nullptr);
}

// oneMKL ends the process when one of its parts does not open (memory running out in the middle
// of a run did so, with exit status 2 and nothing on standard error). A part that does not open
// before the first call, or gives up during the first calls, leaves our layer serving; one that
// gives up later ends the run with a line of our own.
TEST_F(Yukleyici, OneMklParcasiAcilmayincaKatmanimizYaDaSatirimiz) {
  ortam("KMQ_MKL_SISTEM", "0");  // our layer even where the system has oneMKL
  const fs::path bos_cekirdek = klasor("bos_cekirdek", {"libmkl_sequential.so.2"});
  std::ofstream(bos_cekirdek / "libmkl_core.so.2") << "";
  const fs::path tam = klasor("tam", {"libmkl_core.so.2", "libmkl_sequential.so.2"});
  struct Durum {
    fs::path klasor;
    const char* dusus;
  };
  for (const Durum& d : {Durum{bos_cekirdek, nullptr}, Durum{tam, "1"}, Durum{tam, "2"}}) {
    ortam("KMQ_MKL_KLASORU", d.klasor.c_str());
    const GeciciOrtam dusus("KMQ_SAHTE_MKL_DUSUS", d.dusus);
    EXPECT_EXIT(
        {
          KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
          KONTROL(!onemkl_mi());
          KONTROL(bilgi().metin("surum").rfind("MUMPS 5.", 0) == 0);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << d.klasor << " " << (d.dusus ? d.dusus : "-");
  }
  ortam("KMQ_MKL_KLASORU", tam.c_str());
  const GeciciOrtam dusus("KMQ_SAHTE_MKL_DUSUS", "3");  // the first call after the first calls
  EXPECT_EXIT(
      {
        KONTROL(yukle(cozucu::ortam_ayarlari()) != nullptr);
        KONTROL(onemkl_mi());
        Seyrek A(1, 1);
        A.insert(0, 0) = 1.0;
        dene(A, cozucu::ortam_ayarlari());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(2), "^HATA: oneMKL kitaplığının bir parçası yüklenemedi; PARDISO yarıda kaldı\\.\n$");
  ortam("KMQ_MKL_KLASORU", nullptr);
  ortam("KMQ_MKL_SISTEM", nullptr);
}

// KMQ_PARDISO=0 read when the module starts: nothing is searched.
TEST_F(Yukleyici, KapaliIkenHicbirSeyAranmaz) {
  const fs::path k = klasor("mkl", {"libmkl_core.so.2", "libmkl_sequential.so.2"});
  ortam("KMQ_MKL_KLASORU", k.c_str());
  ortam("KMQ_PARDISO", "0");
  const GeciciOrtam katman("MKL_THREADING_LAYER", nullptr);  // as this process's start set it
  EXPECT_EXIT(
      {
        cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();  // as the program's start reads them
        ::unsetenv("KMQ_PARDISO");                        // a later change has no effect
        KONTROL(ayar.pardiso_kapali);
        KONTROL(yukle(ayar) == nullptr);
        KONTROL(neden(ayar).value() == "kapatıldı (KMQ_PARDISO=0)");
        KONTROL(std::getenv("MKL_THREADING_LAYER") == nullptr);
        Seyrek A(1, 1);
        A.insert(0, 0) = 1.0;
        Deneme d = dene(A, ayar);
        KONTROL(!d.nesne && d.neden == "PARDISO kullanılmadı: kapatıldı (KMQ_PARDISO=0)");
        // Switched on again at run time: the search runs now.
        ayar.pardiso_kapali = false;
        KONTROL(!neden(ayar).has_value());
        KONTROL(yukle(ayar) != nullptr);
        KONTROL(bilgi().tam("is_parcacigi") == 7);
        ayar.pardiso_kapali = true;
        KONTROL(yukle(ayar) == nullptr);
        KONTROL(bilgi().tam("is_parcacigi") == 7);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ortam("KMQ_PARDISO", nullptr);
  ortam("KMQ_MKL_KLASORU", nullptr);
}

// A folder whose libmkl_rt lacks an entry point: the failure is recorded once.
TEST_F(Yukleyici, AcilamayanKitaplikNedeni) {
  ortam("KMQ_MKL_SISTEM", "0");  // our layer even where the system has oneMKL
  const fs::path k = klasor("bozuk", {"libmkl_core.so.2", "libmkl_sequential.so.2"}, false);
  std::ofstream(k / "libmkl_rt.so") << "bu bir kitaplık değil";
  ortam("KMQ_MKL_KLASORU", k.c_str());
  EXPECT_EXIT(
      {
        const Kutuphane* lib = yukle(cozucu::ortam_ayarlari());
        // Our layer still serves; the oneMKL folder was accepted but did not open.
        KONTROL(lib != nullptr);
        KONTROL(bilgi().metin("surum").rfind("MUMPS", 0) == 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  ortam("KMQ_MKL_KLASORU", nullptr);
  ortam("KMQ_MKL_SISTEM", nullptr);
}

// The system's oneMKL and our layer over MUMPS give the same static displacements, first ten
// natural frequencies and buckling factors of a clamped column (each in its own process).
TEST_F(Yukleyici, OneMklVeMumpsKatmaniAyniSonuc) {
  const fs::path sistem = pardiso::sistem_klasoru();
  if (!cocuk_ && (!fs::exists(sistem / "libmkl_rt.so") || sistemsiz()))  // a child runs its part
    GTEST_SKIP() << "oneMKL kurulu değil ya da KMQ_MKL_SISTEM=0";
  constexpr double E = 210000.0, NU = 0.3, RHO = 7.85e-9;
  const auto hesapla = [&](const fs::path& dosya, bool mkl) {
    const test::Kutu k = test::kutu(100, 10, 10, 10, 2, 2, E, NU, RHO);
    const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
    const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 0, -1000.0) + test::uc_yuku(k.dugum, 0, 100.0, 1, 50.0);
    const cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();
    cozucu::StatikSonuc s = cozucu::statik(k.K, f, sabit, k.dugum, ayar);
    KONTROL(s.bilgi.metin("yontem") == cozucu::YONTEM_PARDISO);
    KONTROL(onemkl_mi() == mkl);
    const Seyrek KG = eleman::geometrik_katilik(k.dugum, k.tet10, s.u, E, NU);
    const cozucu::OzSonuc b = cozucu::burkulma(KG, sabit, 3, s.hazir);
    const cozucu::OzSonuc o = cozucu::dogal_frekans(k.K, k.M, sabit, k.dugum, ayar, 10, &s.hazir);
    KONTROL(b.degerler.size() == 3 && o.degerler.size() == 10);
    std::ofstream c(dosya, std::ios::binary);
    for (const Vektor* v : std::initializer_list<const Vektor*>{&s.u, &o.degerler, &b.degerler})
      c.write(reinterpret_cast<const char*>(v->data()), static_cast<std::streamsize>(v->size() * 8));
    std::_Exit(c ? 0 : 1);
  };
  const fs::path mkl_dosya = kok_ / "mkl.bin", mumps_dosya = kok_ / "mumps.bin";
  EXPECT_EXIT(hesapla(mkl_dosya, true), ::testing::ExitedWithCode(0), "");
  {
    const GeciciOrtam sistemsiz("KMQ_MKL_SISTEM", "0");
    EXPECT_EXIT(hesapla(mumps_dosya, false), ::testing::ExitedWithCode(0), "");
  }
  const auto oku = [](const fs::path& d) {
    std::ifstream g(d, std::ios::binary);
    std::vector<double> v;
    double x;
    while (g.read(reinterpret_cast<char*>(&x), 8)) v.push_back(x);
    return v;
  };
  const std::vector<double> a = oku(mkl_dosya), b = oku(mumps_dosya);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 13u);
  const std::size_t n = a.size() - 13;  // displacements, then 10 frequencies and 3 factors
  double fark = 0.0, boy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    fark += (a[i] - b[i]) * (a[i] - b[i]);
    boy += b[i] * b[i];
  }
  EXPECT_LE(std::sqrt(fark / boy), 1e-6);
  for (std::size_t i = n; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6 * std::abs(b[i])) << i - n;
}

}  // namespace
