// PARDISO factorisation through the loaded library (oneMKL, or our layer over MUMPS): phases,
// records, errors, memory check.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "kmq/ag/eleman.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/pardiso_ic.h"
#include "kmq/cozum/pardiso_tahmini_ic.h"
#include "kmq/temel/metin.h"
#include "tests/cozum/cozucu_model.h"

using namespace kmq;
using namespace kmq::pardiso;

namespace {

// The loaded library with every call counted by phase.
std::vector<int> fazlar;
std::vector<bool> bloklu;  // per analysis: on node blocks
PardisoFn gercek = nullptr;
void sayan_pardiso(void* pt, const int* maxfct, const int* mnum, const int* mtype, const int* phase, const int* n,
                   const double* a, const int* ia, const int* ja, int* perm, const int* nrhs, int* iparm,
                   const int* msglvl, double* b, double* x, int* error) {
  fazlar.push_back(*phase);
  if (*phase == 11) bloklu.push_back(iparm[36] != 0);
  gercek(pt, maxfct, mnum, mtype, phase, n, a, ia, ja, perm, nrhs, iparm, msglvl, b, x, error);
}

const Kutuphane* sayan() {
  static Kutuphane k = [] {
    const Kutuphane* l = yukle(cozucu::ortam_ayarlari());
    if (!l) throw std::runtime_error("PARDISO katmanı yüklenemedi: " + neden(cozucu::ortam_ayarlari()).value_or(""));
    gercek = l->pardiso;
    Kutuphane s = *l;
    s.pardiso = &sayan_pardiso;
    return s;
  }();
  fazlar.clear();
  bloklu.clear();
  return &k;
}

int say(int faz) { return static_cast<int>(std::count(fazlar.begin(), fazlar.end(), faz)); }

// The library with one phase answered by an error code of our choice (the others are real).
int yanlis_faz = 0, yanlis_kod = 0;
void yanlis_pardiso(void* pt, const int* maxfct, const int* mnum, const int* mtype, const int* phase, const int* n,
                    const double* a, const int* ia, const int* ja, int* perm, const int* nrhs, int* iparm,
                    const int* msglvl, double* b, double* x, int* error) {
  fazlar.push_back(*phase);
  if (*phase == yanlis_faz) {
    *error = yanlis_kod;
    return;
  }
  gercek(pt, maxfct, mnum, mtype, phase, n, a, ia, ja, perm, nrhs, iparm, msglvl, b, x, error);
}
const Kutuphane* yanlis(int faz, int kod) {
  static Kutuphane k = [] {
    Kutuphane s = *sayan();
    s.pardiso = &yanlis_pardiso;
    return s;
  }();
  fazlar.clear();
  yanlis_faz = faz;
  yanlis_kod = kod;
  return &k;
}

// 3D Laplacian-like SPD matrix (n = m^3) with a shifted diagonal.
Seyrek spd(int m, double kayma = 0.1) {
  const int n = m * m * m;
  std::vector<Eigen::Triplet<double>> t;
  auto no = [m](int i, int j, int k) { return (k * m + j) * m + i; };
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const int r = no(i, j, k);
        t.emplace_back(r, r, 6.0 + kayma);
        if (i + 1 < m) {
          t.emplace_back(r, no(i + 1, j, k), -1.0);
          t.emplace_back(no(i + 1, j, k), r, -1.0);
        }
        if (j + 1 < m) {
          t.emplace_back(r, no(i, j + 1, k), -1.0);
          t.emplace_back(no(i, j + 1, k), r, -1.0);
        }
        if (k + 1 < m) {
          t.emplace_back(r, no(i, j, k + 1), -1.0);
          t.emplace_back(no(i, j, k + 1), r, -1.0);
        }
      }
  Seyrek A(n, n);
  A.setFromTriplets(t.begin(), t.end());
  return A;
}

TEST(Pardiso, CozumYogunCozumleUyusurVeSagTarafDegismez) {
  const Seyrek A = spd(6);
  const int n = static_cast<int>(A.rows());
  Eigen::MatrixXd Ad = Eigen::MatrixXd(A);
  Eigen::MatrixXd B = Eigen::MatrixXd::Random(n, 3);
  const Eigen::MatrixXd B0 = B;
  Pardiso p(A, sayan());
  p.ayristir();
  EXPECT_EQ(fazlar, (std::vector<int>{11, 22}));
  // Five keys in order after a factorisation started on a prepared object.
  EXPECT_EQ(p.bilgi().anahtarlar(),
            (std::vector<std::string>{"cozumleme_s", "tahmin_MB", "ayristirma_s", "carpan_nnz", "bellek_MB"}));
  EXPECT_GT(p.bilgi().tam("carpan_nnz"), A.nonZeros() / 2);
  EXPECT_GT(p.bilgi().sayi("tahmin_MB"), 0.0);
  const Eigen::MatrixXd X = p.coz(B);
  EXPECT_EQ(B, B0);
  ASSERT_EQ(X.rows(), n);
  ASSERT_EQ(X.cols(), 3);
  const Eigen::MatrixXd Xd = Ad.llt().solve(B);
  EXPECT_LT((X - Xd).norm() / Xd.norm(), 1e-12);
  const Vektor x1 = p.coz(Vektor(B.col(1)));
  EXPECT_LT((x1 - Xd.col(1)).norm() / Xd.col(1).norm(), 1e-12);
}

TEST(Pardiso, YalnizUstUcgenOkunur) {
  const Seyrek A = spd(4);
  Seyrek bozuk = A;
  for (int k = 0; k < bozuk.outerSize(); ++k)
    for (Seyrek::InnerIterator it(bozuk, k); it; ++it)
      if (it.col() < it.row()) it.valueRef() = 1e6;  // garbage below the diagonal
  // The same matrix left uncompressed (rows with free room), as insert() leaves it.
  Seyrek acik(A.rows(), A.cols());
  acik.reserve(Eigen::VectorXi::Constant(A.rows(), 8));
  for (int k = 0; k < bozuk.outerSize(); ++k)
    for (Seyrek::InnerIterator it(bozuk, k); it; ++it) acik.insert(it.row(), it.col()) = it.value();
  ASSERT_FALSE(acik.isCompressed());
  const Vektor b = Vektor::LinSpaced(A.rows(), -1.0, 2.0);
  const Vektor xd = Eigen::MatrixXd(A).llt().solve(b);
  for (const Seyrek* M : {&bozuk, &acik}) {
    Pardiso p(*M, sayan());
    p.ayristir();
    EXPECT_LT((p.coz(b) - xd).norm() / xd.norm(), 1e-12);
  }
}

// A matrix handed over as its upper triangle (rows in any column order) is used as it is:
// the same solution, products with the whole symmetric matrix; an entry below the diagonal
// means it is no triangle.
TEST(Pardiso, UstUcgenDevralinir) {
  const Seyrek A = spd(4);
  Seyrek U = A.triangularView<Eigen::Upper>();
  U.makeCompressed();
  // Reverse each row's order: the object sorts it.
  for (Eigen::Index i = 0; i < U.rows(); ++i) {
    std::reverse(U.innerIndexPtr() + U.outerIndexPtr()[i], U.innerIndexPtr() + U.outerIndexPtr()[i + 1]);
    std::reverse(U.valuePtr() + U.outerIndexPtr()[i], U.valuePtr() + U.outerIndexPtr()[i + 1]);
  }
  const Vektor b = Vektor::LinSpaced(A.rows(), -1.0, 2.0);
  const Vektor xd = Eigen::MatrixXd(A).llt().solve(b);
  Pardiso p(std::move(U), UstUcgen{}, sayan());
  p.ayristir();
  EXPECT_LT((p.coz(b) - xd).norm() / xd.norm(), 1e-12);
  EXPECT_LT((p.carp(b) - Vektor(A * b)).norm(), 1e-12 * b.norm());
  EXPECT_THROW(Pardiso(Seyrek(A), UstUcgen{}, sayan()), std::invalid_argument);
}

TEST(Pardiso, KareOlmayanVeBosSatirliMatrisReddedilir) {
  Seyrek kare_degil(3, 4);
  kare_degil.insert(0, 0) = 1.0;
  Seyrek bos_satir(3, 3);  // row 2 has only a value below the diagonal
  bos_satir.insert(0, 0) = 2.0;
  bos_satir.insert(1, 1) = 2.0;
  bos_satir.insert(2, 0) = 1.0;
  for (const Seyrek* A : {&kare_degil, &bos_satir}) {
    const Kutuphane* lib = sayan();
    try {
      dene(*A, cozucu::ortam_ayarlari(), lib);
      ADD_FAILURE() << "hata beklendi";
    } catch (const PardisoHatasi& h) {
      EXPECT_STREQ(h.what(), "matris kare değil ya da boş satırı var");
    }
    EXPECT_TRUE(fazlar.empty());
  }
}

TEST(Pardiso, PozitifBelirliOlmayanMatrisDenedeEksi4VeBirakilir) {
  Seyrek A = spd(4);
  A.coeffRef(5, 5) = -50.0;  // indefinite
  const Kutuphane* lib = sayan();
  try {
    dene(A, cozucu::ortam_ayarlari(), lib);
    ADD_FAILURE() << "hata beklendi";
  } catch (const PardisoHatasi& h) {
    EXPECT_STREQ(h.what(), "PARDISO hata -4: sıfır ya da eksi pivot (matris pozitif belirli değil) (faz 22)");
  }
  EXPECT_EQ(fazlar, (std::vector<int>{11, 22, -1}));
}

TEST(Pardiso, BirakBirKezCagrilir) {
  const Seyrek A = spd(3);
  {
    Pardiso p(A, sayan());
    p.ayristir();
    p.birak();
    p.birak();
  }
  EXPECT_EQ(say(-1), 1);
  { Pardiso p(A, sayan()); }  // prepared only: nothing called
  EXPECT_TRUE(fazlar.empty());
}

TEST(Pardiso, BosBellekSiniri) {
  const Seyrek A = spd(8);
  double T;
  {
    Pardiso p(A, sayan());
    T = p.cozumle();
  }
  ASSERT_GT(T, 0.0);
  // 1536 MB and 320 bytes per unknown beside the factor.
  EXPECT_EQ(bellek_payi_mb(8), 1536.0 + 8 * 320 / 1048576.0);
  const double tam = T + bellek_payi_mb(A.rows());
  const auto bayt = [](double mb) { return static_cast<uint64_t>(std::ceil(mb * 1048576.0)); };
  bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(tam)); });
  {
    Deneme d = dene(A, cozucu::ortam_ayarlari(), sayan());
    EXPECT_TRUE(d.nesne);
    EXPECT_EQ(d.neden, "");
    EXPECT_EQ(say(22), 1);
  }
  bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(tam) - 1); });
  {
    Deneme d = dene(A, cozucu::ortam_ayarlari(), sayan());
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, bellek_nedeni(T, (static_cast<double>(bayt(tam)) - 1) / 1048576.0));
    EXPECT_EQ(fazlar, (std::vector<int>{11, -1}));  // refused before phase 22
  }
  bos_bellek_okuyucu([] { return std::optional<uint64_t>(); });
  EXPECT_EQ(bos_bellek_mb(), 0.0);
  bos_bellek_okuyucu([] { return std::optional<uint64_t>(8ULL << 30); });
  EXPECT_EQ(bos_bellek_mb(), 8192.0);
  bos_bellek_okuyucu(nullptr);
  EXPECT_GT(bos_bellek_mb(), 0.0);
}

// Large systems on oneMKL: the analysis by node blocks first; the exact analysis only when that
// estimate (less the margin) may fit. The answer is the same as without the first analysis.
TEST(Pardiso, BlokOnTahmini) {
  cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();
  const Seyrek A = spd(12);
  const Vektor b = Vektor::LinSpaced(A.rows(), 1.0, 2.0);
  const auto bayt = [](double mb) { return static_cast<uint64_t>(std::ceil(mb * 1048576.0)); };
  Vektor x_tek;
  {
    Deneme d = dene(A, ayar, sayan());
    ASSERT_TRUE(d.nesne);
    EXPECT_EQ(bloklu, std::vector<bool>{false});
    x_tek = d.nesne->coz(b);
  }
  ayar.on_tahmin_siniri = static_cast<int>(A.rows());
  const bool mkl = onemkl_mi();
  {
    Deneme d = dene(A, ayar, sayan());
    ASSERT_TRUE(d.nesne);
    EXPECT_EQ(bloklu, (mkl ? std::vector<bool>{true, false} : std::vector<bool>{false}));
    EXPECT_EQ(d.nesne->bilgi().var("on_tahmin_MB"), mkl);
    EXPECT_EQ(d.nesne->coz(b), x_tek);
  }
  if (mkl) {
    double T0;
    {
      Pardiso p(A, sayan());
      T0 = p.on_tahmin();
      EXPECT_EQ(fazlar, (std::vector<int>{11, -1}));
    }
    // Even 1/1.25 of the block estimate does not fit: the exact analysis never runs.
    const double F = (static_cast<double>(bayt(T0 / ON_TAHMIN_PAYI + bellek_payi_mb(A.rows()))) - 1) / 1048576.0;
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(F)); });
    Deneme d = dene(A, ayar, sayan());
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, bellek_nedeni(T0, static_cast<double>(bayt(F)) / 1048576.0));
    EXPECT_EQ(fazlar, (std::vector<int>{11, -1}));
    bos_bellek_okuyucu({});
  }
}

// After the analysis by node blocks the exact analysis still reports its own factor entries
// (on three unknowns per node the block analysis counts blocks, not entries).
TEST(Pardiso, BlokOnTahminiCarpanSayisiniBozmaz) {
  if (!yukle(cozucu::ortam_ayarlari()) || !onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  const test::Kutu k = test::kutu(40.0, 20.0, 20.0, 6, 3, 3);
  const cozucu::Indirgenmis ind = cozucu::indirge(k.K, test::sabit_maske(k.dugum, 0, 0.0));
  Pardiso tek(ind.Kf), iki(ind.Kf);
  tek.ayristir();
  iki.on_tahmin();
  iki.ayristir();
  EXPECT_EQ(iki.bilgi().tam("carpan_nnz"), tek.bilgi().tam("carpan_nnz"));
}

// Out of memory inside the library (-2) in the analysis or the factorisation means "does not
// fit": the factor is released and the memory reason is returned; any other code stays an error.
TEST(Pardiso, BellekYetmediKoduSigmiyorDemektir) {
  const Seyrek A = spd(8);
  bos_bellek_okuyucu([] { return std::optional<uint64_t>(8ULL << 30); });
  for (const int faz : {11, 22}) {
    SCOPED_TRACE(faz);
    Deneme d = dene(A, cozucu::ortam_ayarlari(), yanlis(faz, -2));
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden.rfind("PARDISO kullanılmadı: bellek yetmiyor (gereken ~", 0), 0u) << d.neden;
    EXPECT_TRUE(d.neden.ends_with(", boş 8.192 MB)")) << d.neden;
    EXPECT_EQ(fazlar.back(), -1);  // released
  }
  EXPECT_THROW(dene(A, cozucu::ortam_ayarlari(), yanlis(22, -3)), PardisoHatasi);
  EXPECT_EQ(fazlar.back(), -1);
  bos_bellek_okuyucu({});
}

// The caller's hook runs once the memory check has passed, right before the factorisation: not
// when the analysis already refuses. When the factorisation then runs out of memory, the
// triangle comes back (the caller has freed its own matrix); any other refusal keeps it.
TEST(Pardiso, AyristirmadanOnceVeUcgenGeriVerilir) {
  const Seyrek A = spd(6);
  const Seyrek U = A.triangularView<Eigen::Upper>();
  const Vektor b = Vektor::LinSpaced(A.rows(), -1.0, 2.0);
  bos_bellek_okuyucu([] { return std::optional<uint64_t>(8ULL << 30); });
  int cagri = 0;
  size_t ayristirma_sirasi = 0;
  const auto kanca = [&] {
    ++cagri;
    ayristirma_sirasi = fazlar.size();
  };
  {
    const Kutuphane* lib = sayan();
    Deneme d = dene(Seyrek(U), UstUcgen{}, cozucu::ortam_ayarlari(), lib, kanca);
    ASSERT_TRUE(d.nesne);
    EXPECT_EQ(cagri, 1);
    ASSERT_LT(ayristirma_sirasi, fazlar.size());
    EXPECT_EQ(fazlar[ayristirma_sirasi], 22);  // the next call is the factorisation
    EXPECT_EQ(d.ust.nonZeros(), 0);
    EXPECT_LT((d.nesne->coz(b) - Vektor(Eigen::MatrixXd(A).llt().solve(b))).norm(), 1e-10 * b.norm());
  }
  for (const int faz : {11, 22}) {
    SCOPED_TRACE(faz);
    cagri = 0;
    Deneme d = dene(Seyrek(U), UstUcgen{}, cozucu::ortam_ayarlari(), yanlis(faz, -2), kanca);
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(cagri, faz == 22 ? 1 : 0);
    if (faz == 22) {
      EXPECT_TRUE(Eigen::MatrixXd(d.ust) == Eigen::MatrixXd(U));
    } else {
      EXPECT_EQ(d.ust.nonZeros(), 0);
    }
  }
  // Too little memory after the analysis: refused before the hook.
  bos_bellek_okuyucu([] { return std::optional<uint64_t>(1ULL << 20); });
  cagri = 0;
  Deneme d = dene(Seyrek(U), UstUcgen{}, cozucu::ortam_ayarlari(), sayan(), kanca);
  EXPECT_FALSE(d.nesne);
  EXPECT_EQ(cagri, 0);
  bos_bellek_okuyucu({});
}

TEST(Pardiso, MetinKurallari) {
  EXPECT_EQ(bellek_nedeni(12345.6, 8000.2), "PARDISO kullanılmadı: bellek yetmiyor (gereken ~12.346 MB, boş 8.000 MB)");
  EXPECT_EQ(bellek_nedeni(512.0, 1234567.5),
            "PARDISO kullanılmadı: bellek yetmiyor (gereken ~512 MB, boş 1.234.568 MB)");
  EXPECT_EQ(bellek_nedeni(2.5, 3.5), "PARDISO kullanılmadı: bellek yetmiyor (gereken ~2 MB, boş 4 MB)");
  EXPECT_EQ(hata_metni(-4), "sıfır ya da eksi pivot (matris pozitif belirli değil)");
  EXPECT_EQ(hata_metni(-11), "geçici dosyaya okuma / yazma hatası");
  EXPECT_EQ(hata_metni(-12), "bilinmeyen");
  EXPECT_EQ(hata_metni(3), "bilinmeyen");
  struct {
    std::optional<std::string> deger;
    bool kapali;
  } tablo[] = {{"0", true},      {"1", false}, {"00", false},        {" 0", false},
               {"false", false}, {"", false},  {std::nullopt, false}};
  for (const auto& s : tablo) EXPECT_EQ(kapali_mi(s.deger), s.kapali) << s.deger.value_or("<yok>");
}

// oneMKL (with the processor check as the program answers it) and our layer over MUMPS give the
// same answer to 1e-8 on a cantilever system; a second oneMKL handle agrees too.
TEST(Pardiso, OneMklVeMumpsAyniCozum) {
  ASSERT_NE(yukle(cozucu::ortam_ayarlari()), nullptr) << neden(cozucu::ortam_ayarlari()).value_or("");
  if (!onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  std::string hata;
  const std::optional<Kutuphane> mumps = pardiso::ac(std::filesystem::path(KMQ_INSA) / "libkmq_pardiso_mumps.so", hata);
  ASSERT_TRUE(mumps) << hata;
  const std::optional<Kutuphane> duz = pardiso::ac(bilgi().metin("klasor") + "/libmkl_rt.so", hata);
  const test::Kutu k = test::kutu(100.0, 10.0, 10.0, 20, 2, 2);
  const cozucu::Indirgenmis ind = cozucu::indirge(k.K, test::sabit_maske(k.dugum, 0, 0.0));
  Vektor b = Vektor::LinSpaced(ind.Kf.rows(), -1.0, 2.0);
  Pardiso program(ind.Kf);  // the loaded oneMKL
  program.ayristir();
  const Vektor x = program.coz(b);
  std::vector<std::pair<const char*, const Kutuphane*>> digerleri{{"MUMPS", &*mumps}};
  if (duz) digerleri.emplace_back("oneMKL, ikinci tutamaç", &*duz);
  for (const auto& [ad, lib] : digerleri) {
    Pardiso p(ind.Kf, lib);
    p.ayristir();
    EXPECT_LE((p.coz(b) - x).norm(), 1e-8 * x.norm()) << ad;
  }
}

// A single-precision factor (oneMKL) takes about half the memory of the double one, and its
// solves, refined in double precision, give the double factor's answer: residual within
// TEK_ARTIK of the load or of the double solve's own, one and several right-hand sides alike.
// Our layer over MUMPS keeps a double factor.
TEST(Pardiso, TekDuyarlikliCarpanCiftinCozumunuVerir) {
  ASSERT_NE(yukle(cozucu::ortam_ayarlari()), nullptr) << neden(cozucu::ortam_ayarlari()).value_or("");
  const test::Kutu k = test::kutu(100.0, 10.0, 10.0, 30, 3, 3);
  const cozucu::Indirgenmis ind = cozucu::indirge(k.K, test::sabit_maske(k.dugum, 0, 0.0));
  const Eigen::Index n = ind.Kf.rows();
  Eigen::MatrixXd B(n, 2);
  B.col(0) = Vektor::LinSpaced(n, -1.0, 2.0);
  B.col(1) = Vektor::LinSpaced(n, 3.0, -1.0).cwiseProduct(Vektor::LinSpaced(n, 0.0, 1.0));
  Pardiso cift(ind.Kf);
  EXPECT_FALSE(cift.tek_duyarlik(false));
  cift.ayristir();
  const Eigen::MatrixXd Xc = cift.coz(B);
  Pardiso tek(ind.Kf);
  const bool mkl = onemkl_mi();
  EXPECT_EQ(tek.tek_duyarlik(true), mkl);
  tek.ayristir();
  EXPECT_THROW(tek.tek_duyarlik(false), std::logic_error);
  if (mkl) {
    EXPECT_LT(tek.bilgi().sayi("bellek_MB"), 0.8 * cift.bilgi().sayi("bellek_MB"));
  }
  const Eigen::MatrixXd Xt = tek.coz(B);
  const Vektor x0 = tek.coz(Vektor(B.col(0)));
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    const Vektor b = B.col(j);
    const double cift_artik = (b - cift.carp(Xc.col(j))).norm();
    EXPECT_LE((b - tek.carp(Xt.col(j))).norm(), std::max(TEK_ARTIK * b.norm(), 2.0 * cift_artik)) << cift_artik;
    EXPECT_LT((Xt.col(j) - Xc.col(j)).norm(), 1e-10 * Xc.col(j).norm());
  }
  EXPECT_LT((x0 - Xc.col(0)).norm(), 1e-10 * Xc.col(0).norm());
  if (mkl) {
    EXPECT_GT(tek.duzeltme(), 0);
  }
  EXPECT_EQ(tek.coz(Vektor(Vektor::Zero(n))), Vektor(Vektor::Zero(n)));

  // Our layer over MUMPS: no single factor, a double solve.
  std::string hata;
  const std::optional<Kutuphane> mumps = pardiso::ac(std::filesystem::path(KMQ_INSA) / "libkmq_pardiso_mumps.so", hata);
  ASSERT_TRUE(mumps) << hata;
  Pardiso m(ind.Kf, &*mumps);
  EXPECT_FALSE(m.tek_duyarlik(true));
  m.ayristir();
  EXPECT_LT((m.coz(Vektor(B.col(0))) - Xc.col(0)).norm(), 1e-8 * Xc.col(0).norm());
  EXPECT_EQ(m.duzeltme(), 0);
}

// The product with the stored triangle: rows in pieces beyond CARPIM_KOSUT entries, the same
// product as the whole matrix's (A x and |A| |x|).
TEST(Pardiso, UcgenCarpimiParcalarla) {
  const Seyrek A = spd(70);  // 343 000 rows, about 1.4 M entries in the triangle: pieces
  Pardiso p(A);
  Vektor x = Vektor::LinSpaced(A.rows(), -1.0, 1.0);
  for (Eigen::Index i = 0; i < x.size(); i += 3) x[i] = -x[i];
  const Vektor y = A * x;
  EXPECT_LT((p.carp(x) - y).norm(), 1e-13 * y.norm());
  const Vektor ym = A.cwiseAbs() * x.cwiseAbs();
  EXPECT_LT((p.mutlak_carp(x) - ym).norm(), 1e-13 * ym.norm());
}

// oneMKL's processor check is answered as on Intel only on AMD processors, unless switched off.
TEST(Pardiso, AmdYoluKarari) {
  const struct {
    const char* satici;
    std::optional<std::string> ayar;
    bool beklenen;
  } durumlar[] = {
      {"AuthenticAMD", std::nullopt, true},
      {"AuthenticAMD", "1", true},
      {"AuthenticAMD", "0", false},
      {"GenuineIntel", std::nullopt, false},
      {"GenuineIntel", "1", false},
      {"HygonGenuine", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& d : durumlar)
    EXPECT_EQ(amd_yolu(d.satici, d.ayar), d.beklenen) << d.satici << " " << d.ayar.value_or("-");
  EXPECT_EQ(islemci_saticisi().size(), 12u);
}

// Column counts of the factor against elimination on a dense pattern (each eliminated node joins
// its remaining neighbours into a clique), on random graphs, orders and weights.
TEST(PardisoTahmini, SutunSayilariElemeyleAyni) {
  std::mt19937 rng(7);
  for (int durum = 0; durum < 60; ++durum) {
    SCOPED_TRACE(durum);
    const int m = 1 + static_cast<int>(rng() % 40);
    const double yogunluk = 0.03 + 0.3 * static_cast<double>(rng() % 100) / 100.0;
    std::vector<std::vector<char>> A(m, std::vector<char>(m, 0));
    for (int i = 0; i < m; ++i)
      for (int j = i + 1; j < m; ++j)
        if (std::uniform_real_distribution<double>(0.0, 1.0)(rng) < yogunluk) A[i][j] = A[j][i] = 1;
    std::vector<int> bas{0}, komsu;
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j)
        if (A[i][j]) komsu.push_back(j);
      bas.push_back(static_cast<int>(komsu.size()));
    }
    std::vector<int> sira(m);
    std::iota(sira.begin(), sira.end(), 0);
    std::shuffle(sira.begin(), sira.end(), rng);
    std::vector<int64_t> w(m);
    for (auto& x : w) x = 1 + static_cast<int64_t>(rng() % 3);
    std::vector<int64_t> beklenen(m);
    std::vector<char> elendi(m, 0);
    for (int v : sira) {
      std::vector<int> kalan;
      for (int u = 0; u < m; ++u)
        if (u != v && !elendi[u] && A[v][u]) kalan.push_back(u);
      beklenen[v] = w[v];
      for (int u : kalan) beklenen[v] += w[u];
      for (int a : kalan)
        for (int b : kalan)
          if (a != b) A[a][b] = 1;
      elendi[v] = 1;
    }
    EXPECT_EQ(pardiso::sutun_sayilari(bas, komsu, sira, w), beklenen);
  }
}

// Dense blocks fill themselves whatever the order: the factor of disjoint dense blocks of D
// unknowns has D (D + 1) / 2 entries each, in columns of D, D - 1, ..., 1 entries, so the sum of
// the squared column lengths is D (D + 1) (2 D + 1) / 6. A TET10 box: one node per mesh node (its rows merged,
// unknowns of fixed nodes left out), and our memory estimate within a factor 1.5 of oneMKL's
// exact analysis.
TEST(PardisoTahmini, CarpanOgeleri) {
  {
    const std::vector<int> bloklar{3, 1, 6, 2, 9, 5, 12};
    std::vector<Eigen::Triplet<double>> t;
    int bas = 0;
    int64_t beklenen = 0, islem = 0;
    for (int D : bloklar) {
      for (int i = 0; i < D; ++i)
        for (int j = i; j < D; ++j) t.emplace_back(bas + i, bas + j, i == j ? 10.0 : 1.0);
      bas += D;
      beklenen += int64_t{D} * (D + 1) / 2;
      islem += int64_t{D} * (D + 1) * (2 * D + 1) / 6;
    }
    Seyrek U(bas, bas);
    U.setFromTriplets(t.begin(), t.end());
    const CarpanTahmini c = carpan_tahmini(U);
    EXPECT_EQ(c.carpan_nnz, beklenen);
    EXPECT_EQ(c.islem, static_cast<double>(islem));
    EXPECT_EQ(c.dugum, static_cast<int64_t>(bloklar.size()));
  }
  const test::Kutu k = test::kutu(60.0, 20.0, 20.0, 12, 4, 4);
  const cozucu::Indirgenmis ind = cozucu::indirge(k.K, test::sabit_maske(k.dugum, 0, 0.0));
  const Seyrek U = ind.Kf.triangularView<Eigen::Upper>();
  const CarpanTahmini c = carpan_tahmini(U);
  EXPECT_EQ(c.dugum, ind.Kf.rows() / 3);
  EXPECT_GT(c.carpan_nnz, U.nonZeros());
  EXPECT_THROW(carpan_tahmini(Seyrek(3, 4)), std::invalid_argument);
  if (!yukle(cozucu::ortam_ayarlari()) || !onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  Pardiso p(ind.Kf);
  const double oran = kendi_tahmini_mb(c, ind.Kf.rows()) / p.cozumle();
  EXPECT_GT(oran, 0.67) << oran;
  EXPECT_LT(oran, 1.5) << oran;
}

// On oneMKL our estimate decides the clear cases before the library is called: refused when even
// estimate / KENDI_TAHMIN_PAYI does not fit (no phase at all), the exact analysis at once when
// estimate x KENDI_TAHMIN_PAYI fits, the library's analyses in between.
TEST(PardisoTahmini, KararKendiTahminiyle) {
  cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();
  if (!yukle(ayar) || !onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  const test::Kutu k = test::kutu(60.0, 20.0, 20.0, 12, 4, 4);
  const cozucu::Indirgenmis ind = cozucu::indirge(k.K, test::sabit_maske(k.dugum, 0, 0.0));
  const int n = static_cast<int>(ind.Kf.rows());
  const auto bayt = [](double mb) { return static_cast<uint64_t>(std::ceil(mb * 1048576.0)); };
  const double E = kendi_tahmini_mb(carpan_tahmini(ind.Kf.triangularView<Eigen::Upper>()), n);
  double T = 0.0;
  {
    Pardiso p(ind.Kf, sayan());
    T = p.cozumle();
  }
  const double pay = bellek_payi_mb(n);
  ayar.kendi_tahmin_siniri = n;
  ayar.on_tahmin_siniri = n;
  {
    const uint64_t F = bayt(E / KENDI_TAHMIN_PAYI + pay) - 1;
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(F); });
    const Deneme d = dene(ind.Kf, ayar, sayan());
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, bellek_nedeni(E, static_cast<double>(F) / 1048576.0));
    EXPECT_TRUE(fazlar.empty());
  }
  {
    // From the block analysis's size on, the estimate decides the band's lower half itself.
    const uint64_t F = bayt(E + pay) - 1;
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(F); });
    const Deneme d = dene(ind.Kf, ayar, sayan());
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, bellek_nedeni(E, static_cast<double>(F) / 1048576.0));
    EXPECT_TRUE(fazlar.empty());
  }
  {
    // Its upper half: the exact analysis at once, no block analysis before it.
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(E + pay)); });
    const Deneme d = dene(ind.Kf, ayar, sayan());
    ASSERT_FALSE(bloklu.empty());
    EXPECT_EQ(bloklu, std::vector<bool>{false});
  }
  ayar.on_tahmin_siniri = n + 1;
  {
    // Below that size the whole band goes to the library's exact analysis.
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(E / KENDI_TAHMIN_PAYI + pay)); });
    const Deneme d = dene(ind.Kf, ayar, sayan());
    ASSERT_FALSE(bloklu.empty());
    EXPECT_EQ(bloklu, std::vector<bool>{false});
  }
  {
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(std::max(E * KENDI_TAHMIN_PAYI, T) + pay)); });
    const Deneme d = dene(ind.Kf, ayar, sayan());
    EXPECT_TRUE(d.nesne) << d.neden;
    EXPECT_EQ(bloklu, std::vector<bool>{false});
    EXPECT_EQ(fazlar, (std::vector<int>{11, 22}));
  }
  bos_bellek_okuyucu({});
}

// The mesh form of our estimate, and the one from K restricted on the fly, are the triangle
// form's without the triangle: the same merged nodes and factor entries (and from the mesh the
// matrix's size and entries), for fully and partly fixed nodes, a renumbered mesh, one whose
// last nodes are one element's (their rows one node, with neighbours), and one element (all its
// rows one node). A free node in no element is an empty
// row, as in the triangle; a fixed one is left out.
TEST(PardisoTahmini, AgdanTahminUcgendekiyleAyni) {
  const test::Kutu k = test::kutu(60.0, 20.0, 20.0, 6, 2, 3);
  const Eigen::Index N = k.dugum.rows();
  // A renumbering of the nodes that mixes corners and midside nodes.
  std::vector<int64_t> yeni_no(static_cast<std::size_t>(N));
  std::iota(yeni_no.begin(), yeni_no.end(), 0);
  std::shuffle(yeni_no.begin(), yeni_no.end(), std::mt19937(7));
  Tet10 karisik = k.tet10;
  for (Eigen::Index i = 0; i < karisik.size(); ++i)
    karisik.data()[i] = yeni_no[static_cast<std::size_t>(karisik.data()[i])];
  Noktalar karisik_xyz(N, 3);
  for (Eigen::Index i = 0; i < N; ++i) karisik_xyz.row(yeni_no[static_cast<std::size_t>(i)]) = k.dugum.row(i);
  // The first element's nodes numbered last: their rows form one node with neighbours below.
  std::vector<int64_t> sona(static_cast<std::size_t>(N), -1);
  int64_t sira_no = N - 10;
  for (int j = 0; j < 10; ++j) sona[static_cast<std::size_t>(k.tet10(0, j))] = sira_no++;
  sira_no = 0;
  for (auto& s : sona)
    if (s == -1) s = sira_no++;
  Tet10 sonda = k.tet10;
  for (Eigen::Index i = 0; i < sonda.size(); ++i) sonda.data()[i] = sona[static_cast<std::size_t>(sonda.data()[i])];
  Noktalar sonda_xyz(N, 3);
  for (Eigen::Index i = 0; i < N; ++i) sonda_xyz.row(sona[static_cast<std::size_t>(i)]) = k.dugum.row(i);
  const Tet10 tek = k.tet10.topRows(1);
  // Partly fixed: the x = 0 face whole, z alone on the far face, y alone on every third node.
  const auto kismi = [](const Noktalar& xyz) {
    Maske m = test::sabit_maske(xyz, 0, 0.0);
    for (Eigen::Index i = 0; i < xyz.rows(); ++i) {
      if (xyz(i, 0) >= 60.0 - 1e-9) m[3 * i + 2] = true;
      if (i % 3 == 1) m[3 * i + 1] = true;
    }
    return m;
  };
  struct Durum {
    const char* ad;
    const Noktalar* xyz;
    const Tet10* tet10;
    Maske sabit;
  };
  Maske tek_sd = Maske::Constant(3 * N, false);
  tek_sd[5] = true;
  Maske tekin_sabiti = Maske::Constant(3 * N, true);
  for (int j = 0; j < 10; ++j)
    for (int c = 0; c < 3; ++c) tekin_sabiti[3 * tek(0, j) + c] = j == 4 && c == 1;
  const std::vector<Durum> durumlar{
      {"yüz sabit", &k.dugum, &k.tet10, test::sabit_maske(k.dugum, 0, 0.0)},
      {"kısmen sabit", &k.dugum, &k.tet10, kismi(k.dugum)},
      {"karışık numara", &karisik_xyz, &karisik, kismi(karisik_xyz)},
      {"bir elemanın düğümleri sonda", &sonda_xyz, &sonda, test::sabit_maske(sonda_xyz, 0, 0.0)},
      {"tek serbestlik sabit", &k.dugum, &k.tet10, tek_sd},
      {"tek eleman", &k.dugum, &tek, tekin_sabiti},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const Seyrek K = eleman::kur(*d.xyz, *d.tet10, 210000.0, 0.3, 7.85e-9).K;
    const cozucu::Indirgenmis ind = cozucu::indirge(K, d.sabit);
    const CarpanTahmini u = carpan_tahmini(Seyrek(ind.Kf.triangularView<Eigen::Upper>()));
    const HazirTahmin a = carpan_tahmini(N, *d.tet10, d.sabit);
    EXPECT_EQ(a.n, ind.Kf.rows());
    EXPECT_EQ(a.nnz, K.nonZeros());
    EXPECT_EQ(a.tahmin.dugum, u.dugum);
    EXPECT_EQ(a.tahmin.carpan_nnz, u.carpan_nnz);
    // And from K itself, restricted on the fly.
    std::vector<int> yeni(static_cast<std::size_t>(K.rows()), -1);
    for (Eigen::Index i = 0; i < ind.serbest.size(); ++i)
      yeni[static_cast<std::size_t>(ind.serbest[i])] = static_cast<int>(i);
    const CarpanTahmini k2 = carpan_tahmini(K, ind.serbest, yeni);
    EXPECT_EQ(k2.dugum, u.dugum);
    EXPECT_EQ(k2.carpan_nnz, u.carpan_nnz);
  }
  // One element free, the other nodes fixed: its 30 unknowns one dense node.
  EXPECT_THROW(carpan_tahmini(N, tek, Maske::Constant(3 * N, false)), std::invalid_argument);
  {
    Maske m = Maske::Constant(3 * N, true);
    for (int j = 0; j < 10; ++j)
      for (int c = 0; c < 3; ++c) m[3 * tek(0, j) + c] = false;
    const HazirTahmin t = carpan_tahmini(N, tek, m);
    EXPECT_EQ(t.n, 30);
    EXPECT_EQ(t.tahmin.dugum, 1);
    EXPECT_EQ(t.tahmin.carpan_nnz, 30 * 31 / 2);
  }
  EXPECT_THROW(carpan_tahmini(N, k.tet10, Maske::Constant(3 * N - 1, false)), std::invalid_argument);
}

// With our estimate made beforehand the triangle is built only for a system the estimate does
// not refuse: refused, no triangle and no library call; fitting, the triangle once and the
// exact analysis at once.
TEST(PardisoTahmini, HazirTahminReddindeUcgenKurulmaz) {
  cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();
  if (!yukle(ayar) || !onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  const test::Kutu k = test::kutu(60.0, 20.0, 20.0, 12, 4, 4);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const cozucu::Indirgenmis ind = cozucu::indirge(k.K, sabit);
  const int n = static_cast<int>(ind.Kf.rows());
  const HazirTahmin h = carpan_tahmini(k.dugum.rows(), k.tet10, sabit);
  const double E = kendi_tahmini_mb(h.tahmin, n);
  const double pay = bellek_payi_mb(n);
  const auto bayt = [](double mb) { return static_cast<uint64_t>(std::ceil(mb * 1048576.0)); };
  ayar.kendi_tahmin_siniri = n;
  ayar.on_tahmin_siniri = n;
  int kurulan = 0;
  const auto ucgen = [&] {
    ++kurulan;
    return Seyrek(ind.Kf.triangularView<Eigen::Upper>());
  };
  {
    const uint64_t F = bayt(E / KENDI_TAHMIN_PAYI + pay) - 1;
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(F); });
    const Deneme d = dene(
        n, ucgen, [&] { return std::optional<CarpanTahmini>(h.tahmin); }, ayar, sayan());
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, bellek_nedeni(E, static_cast<double>(F) / 1048576.0));
    EXPECT_EQ(kurulan, 0);
    EXPECT_TRUE(fazlar.empty());
  }
  // The triangle is not there yet when the estimate decides: its room is kept free too, so the
  // same free memory plus less than that room still refuses.
  {
    const double U = 100.0;
    const uint64_t F = bayt(E / KENDI_TAHMIN_PAYI + pay + U) - 1;
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(F); });
    const Deneme d = dene(
        n, ucgen, [&] { return std::optional<CarpanTahmini>(h.tahmin); }, ayar, sayan(), {}, U);
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, bellek_nedeni(E, static_cast<double>(F) / 1048576.0));
    EXPECT_EQ(kurulan, 0);
    EXPECT_TRUE(fazlar.empty());
  }
  {
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(8ULL << 30); });
    const Deneme d = dene(
        n, ucgen, [&] { return std::optional<CarpanTahmini>(h.tahmin); }, ayar, sayan());
    ASSERT_TRUE(d.nesne) << d.neden;
    EXPECT_EQ(kurulan, 1);
    EXPECT_EQ(fazlar, (std::vector<int>{11, 22}));
    EXPECT_FALSE(d.nesne->bilgi().var("kendi_tahmin_MB"));  // not made again from the triangle
  }
  // The path's choice is asked twice: with our estimate before the triangle, then with the
  // library's figure before the factorisation; a reason then ends the trial unfactorised, with
  // nothing freed (the caller's matrix stays).
  {
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(8ULL << 30); });
    std::vector<std::pair<int, double>> sorular;  // triangles built by then, the library's figure
    bool birakildi = false;
    const auto tercih = [&](const CarpanTahmini& t, double Et, double T, bool tek) -> Karar {
      EXPECT_EQ(t.carpan_nnz, h.tahmin.carpan_nnz);
      EXPECT_EQ(Et, E);
      EXPECT_FALSE(tek);
      sorular.emplace_back(kurulan, T);
      if (T > 0.0) return {std::string("yinelemeli")};
      return {};
    };
    kurulan = 0;
    const Deneme d = dene(
        n, ucgen, [&] { return std::optional<CarpanTahmini>(h.tahmin); }, ayar, sayan(), [&] { birakildi = true; }, 0.0,
        tercih);
    EXPECT_FALSE(d.nesne);
    EXPECT_EQ(d.neden, "yinelemeli");
    EXPECT_EQ(d.ust.rows(), 0);
    EXPECT_FALSE(birakildi);
    EXPECT_EQ(say(22), 0);
    EXPECT_EQ(say(11), 1);
    ASSERT_EQ(sorular.size(), 2u);
    EXPECT_EQ(sorular[0], std::make_pair(0, 0.0));
    EXPECT_EQ(sorular[1].first, 1);
    EXPECT_GT(sorular[1].second, 0.0);  // the analysis's MB
  }
  // A double factor that the library's figure turns single is analysed once more, in single
  // precision (about half that figure), and factorised so.
  {
    std::vector<std::pair<double, bool>> sorular;  // the library's figure, the factor single
    const auto tercih = [&](const CarpanTahmini&, double, double T, bool tek) -> Karar {
      sorular.emplace_back(T, tek);
      return {std::nullopt, T > 0.0};
    };
    const Deneme d = dene(
        n, ucgen, [&] { return std::optional<CarpanTahmini>(h.tahmin); }, ayar, nullptr, {}, 0.0, tercih);
    ASSERT_TRUE(d.nesne) << d.neden;
    EXPECT_TRUE(d.nesne->tek());
    ASSERT_EQ(sorular.size(), 2u);
    EXPECT_EQ(sorular[0], std::make_pair(0.0, false));
    EXPECT_FALSE(sorular[1].second);
    EXPECT_LT(d.nesne->bilgi().sayi("tahmin_MB"), 0.8 * sorular[1].first);
    Pardiso cift(ind.Kf);
    cift.ayristir();
    const Vektor b = Vektor::Ones(n), x = cift.coz(b);
    EXPECT_LT((d.nesne->coz(b) - x).norm(), 1e-9 * x.norm());
  }
  // Through the solver: an estimate made for this system decides; one made for other entries
  // is not used. (The multigrid takes what PARDISO leaves.)
  {
    ayar.dogrudan_sinir = 0;
    HazirTahmin buyuk = h;
    buyuk.tahmin.carpan_nnz *= 1000;
    const double Eb = kendi_tahmini_mb(buyuk.tahmin, n);
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(bayt(E * KENDI_TAHMIN_PAYI + pay)); });
    const Vektor f = test::uc_yuku(k.dugum, 0, 60.0, 2, -100.0);
    int sorulan = 0;
    const cozucu::StatikSonuc s = cozucu::statik(Seyrek(k.K), f, sabit, k.dugum, ayar, [&] {
      ++sorulan;
      return std::optional<HazirTahmin>(buyuk);
    });
    EXPECT_EQ(sorulan, 1);
    EXPECT_EQ(s.bilgi.metin("yontem"), cozucu::YONTEM_COK_IZGARA);
    EXPECT_EQ(s.bilgi.metin("not").rfind("PARDISO kullanılmadı: bellek yetmiyor (gereken ~", 0), 0u);
    EXPECT_NE(s.bilgi.metin("not").find(metin::bin_ayrac(Eb)), std::string::npos) << s.bilgi.metin("not");
    buyuk.nnz += 1;
    bos_bellek_okuyucu([&] { return std::optional<uint64_t>(8ULL << 30); });
    const cozucu::StatikSonuc b =
        cozucu::statik(Seyrek(k.K), f, sabit, k.dugum, ayar, [&] { return std::optional<HazirTahmin>(buyuk); });
    EXPECT_EQ(b.bilgi.metin("yontem"), cozucu::YONTEM_PARDISO);
  }
  bos_bellek_okuyucu({});
}

TEST(Pardiso, KatmaninBilgisi) {
  ASSERT_NE(yukle(cozucu::ortam_ayarlari()), nullptr) << neden(cozucu::ortam_ayarlari()).value_or("");
  const Kayit b = bilgi();
  EXPECT_EQ(b.anahtarlar(), (std::vector<std::string>{"surum", "klasor", "katman", "is_parcacigi"}));
  EXPECT_NE(b.metin("surum").find(onemkl_mi() ? "Math Kernel Library" : "MUMPS 5."), std::string::npos)
      << b.metin("surum");
  EXPECT_GE(b.tam("is_parcacigi"), 1);
  EXPECT_FALSE(neden(cozucu::ortam_ayarlari()).has_value());
}

}  // namespace
