// Static, frequency and buckling solutions on small TET10 beams, with every back end.
#include <gtest/gtest.h>

#include <omp.h>
#include <Eigen/Dense>
#include <cmath>
#include <limits>

#include "kmq/ag/eleman.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/cozucu_ic.h"
#include "tests/cozum/cozucu_model.h"

using namespace kmq;
using namespace kmq::cozucu;

namespace {

constexpr double E = 210000.0, NU = 0.3, RHO = 7.85e-9;

enum class Arka { Pardiso, SuperLU, CokIzgara };

// The program's settings with one back end chosen.
Ayarlar arka(Arka a) {
  Ayarlar ayar = ortam_ayarlari();
  ayar.pardiso_kapali = (a != Arka::Pardiso);
  ayar.dogrudan_sinir = (a == Arka::CokIzgara) ? 10 : 40000;
  return ayar;
}

const char* yontem_adi(Arka a) {
  return a == Arka::Pardiso ? YONTEM_PARDISO : a == Arka::SuperLU ? YONTEM_SUPERLU : YONTEM_COK_IZGARA;
}

// Cantilever 100 x 10 x 10 mm, clamped at x = 0.
const test::Kutu& kiris() {
  static const test::Kutu k = test::kutu(100, 10, 10, 10, 2, 2, E, NU, RHO);
  return k;
}

bool sonu_mesnet(const std::string& m) {
  const std::string s1 = "mesnetleri denetleyin).";
  const std::string s2 = "mesnetleri denetleyin). Ayrıntı: ";
  return (m.size() >= s1.size() && m.compare(m.size() - s1.size(), s1.size(), s1) == 0) ||
         m.find(s2) != std::string::npos;
}

TEST(Statik, UcArkaUcUyusurVeKirisKuramina) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  std::vector<Vektor> u;
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.metin("yontem"), yontem_adi(a));
    EXPECT_LE(s.bilgi.sayi("goreli_artik"), ARTIK_SINIRI);
    EXPECT_EQ(s.bilgi.tam("yineleme") == 0, a != Arka::CokIzgara);
    // Tighter CG solve of the same system for the agreement check.
    Vektor ff(s.hazir.serbest.size());
    for (Eigen::Index i = 0; i < ff.size(); ++i) ff[i] = f[s.hazir.serbest[i]];
    auto [uf, yin] = s.hazir.ters->coz(ff, 1e-14);
    Vektor uu = Vektor::Zero(f.size());
    for (Eigen::Index i = 0; i < uf.size(); ++i) uu[s.hazir.serbest[i]] = uf[i];
    EXPECT_LT((uu - s.u).norm() / s.u.norm(), 1e-6);
    u.push_back(uu);
    s.hazir.ters->birak();
  }
  EXPECT_LT((u[1] - u[0]).norm() / u[0].norm(), 1e-8);
  EXPECT_LT((u[2] - u[0]).norm() / u[0].norm(), 1e-8);
  // Timoshenko tip deflection F L^3 / 3EI + F L / (k G A).
  const double I = 10.0 * 1000.0 / 12.0, G = E / (2 * (1 + NU));
  const double kuram = 100.0 * 1e6 / (3 * E * I) + 100.0 * 100.0 / (5.0 / 6.0 * G * 100.0);
  double uc = 0;
  int say = 0;
  for (Eigen::Index i = 0; i < k.dugum.rows(); ++i)
    if (k.dugum(i, 0) > 100.0 - 1e-9) {
      uc += u[0][3 * i + 2];
      ++say;
    }
  EXPECT_NEAR(-uc / say, kuram, 0.03 * kuram);
}

// The multigrid path on either kernel of its products (the portable one stands in for a processor
// without the 256-bit instructions): the direct solution of the static system, and of the inner
// solves that share one correction (the first gathers it, the later ones use it).
TEST(Statik, CokIzgaraIkiKomutSetindeDogrudanCozumuVerir) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  Vektor dogrudan;
  {
    Ayarlar sec = arka(Arka::SuperLU);
    dogrudan = statik(k.K, f, sabit, k.dugum, sec).u;
  }
  for (const KomutSeti c : {KomutSeti::genis, KomutSeti::tasinir}) {
    SCOPED_TRACE(static_cast<int>(c));
    Ayarlar sec = arka(Arka::CokIzgara);
    sec.komut_seti = c;
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.metin("yontem"), YONTEM_COK_IZGARA);
    EXPECT_LT((s.u - dogrudan).norm(), 1e-5 * dogrudan.norm());
    const TamVektor& serbest = s.hazir.serbest;
    Vektor ff(serbest.size()), uf(serbest.size());
    for (Eigen::Index i = 0; i < ff.size(); ++i) {
      ff[i] = f[serbest[i]];
      uf[i] = dogrudan[serbest[i]];
    }
    Daraltma dr;
    for (int j = 1; j <= 3; ++j) {
      const auto [u, yineleme] = s.hazir.ters->coz(j * ff, 1e-13, &dr);
      EXPECT_GT(yineleme, 0);
      EXPECT_LT((u - j * uf).norm(), 1e-8 * j * uf.norm()) << j;
    }
    EXPECT_GT(dr.boyut(), 0);
    s.hazir.ters->birak();
  }
}

// Two copies of box a in a row along x (a spans [0, L]), the second tied to the end of the first by
// a stiff penalty on their coincident nodes (a bonded assembly of two solids): b describes the
// bonds, be also takes the second's tied nodes out of the hierarchy, each carried by its node of
// the first.
struct IkiKati {
  Seyrek K;
  Noktalar dugum;
  Eigen::Index na = 0;
  Baglilik b, be;
};
IkiKati iki_kati(const test::Kutu& a, double L) {
  IkiKati r;
  const Eigen::Index na = a.dugum.rows(), n = 2 * na;
  r.na = na;
  r.dugum.resize(n, 3);
  r.dugum.topRows(na) = a.dugum;
  r.dugum.bottomRows(na) = a.dugum;
  r.dugum.bottomRows(na).col(0).array() += L;
  std::vector<Eigen::Triplet<double>> t;
  for (int k = 0; k < 2; ++k)
    for (int c = 0; c < a.K.outerSize(); ++c)
      for (Seyrek::InnerIterator it(a.K, c); it; ++it)
        t.emplace_back(it.row() + 3 * k * na, it.col() + 3 * k * na, it.value());
  r.b = Baglilik{{0, na, n}, Maske::Constant(n, false)};
  constexpr double CEZA = 1e8;  // N/mm per node pair, about a thousand times the elements' own
  for (Eigen::Index i = 0; i < na; ++i) {
    if (a.dugum(i, 0) < L - 1e-9) continue;
    for (Eigen::Index j = 0; j < na; ++j) {
      if ((a.dugum.row(j) + Eigen::RowVector3d(L, 0, 0) - a.dugum.row(i)).norm() > 1e-9) continue;
      const Eigen::Index p = i, q = na + j;
      r.b.bag_dugum[p] = r.b.bag_dugum[q] = true;
      for (int d = 0; d < 3; ++d) {
        t.emplace_back(3 * p + d, 3 * p + d, CEZA);
        t.emplace_back(3 * q + d, 3 * q + d, CEZA);
        t.emplace_back(3 * p + d, 3 * q + d, -CEZA);
        t.emplace_back(3 * q + d, 3 * p + d, -CEZA);
      }
    }
  }
  r.K.resize(3 * n, 3 * n);
  r.K.setFromTriplets(t.begin(), t.end());
  r.be = r.b;
  for (Eigen::Index q = na; q < n; ++q) {
    if (!r.b.bag_dugum[q]) continue;
    for (Eigen::Index p = 0; p < na; ++p)
      if (r.b.bag_dugum[p] && (r.dugum.row(p) - r.dugum.row(q)).norm() < 1e-9) {
        const int64_t ana = p;
        const double bir = 1.0;
        r.be.ara.ekle(q, &ana, &bir, 1);
      }
  }
  r.be.ara.aday = static_cast<int64_t>(r.be.ara.size());
  return r;
}

// The preconditioner on a block of columns (the block eigen method's) is the V-cycle of each
// column to the last bit, on both instruction sets, with a column count that is not a multiple
// of the kernel's four.
TEST(Statik, CokIzgaraSutunBlogundaTekTekAyni) {
  const test::Kutu k = test::kutu(120, 20, 20, 24, 4, 4, E, NU, RHO);
  const IkiKati ik = iki_kati(test::kutu(60, 20, 20, 12, 4, 4, E, NU, RHO), 60.0);
  struct Durum {
    const char* ad;
    const Seyrek& K;
    const Noktalar& dugum;
    double L;
    const Baglilik* b;
  };
  const Durum durumlar[] = {{"tek katı", k.K, k.dugum, 120.0, nullptr},
                            {"bağlı iki katı", ik.K, ik.dugum, 120.0, &ik.b},
                            {"bağlı düğümleri çıkarılmış", ik.K, ik.dugum, 120.0, &ik.be}};
  for (const Durum& d : durumlar)
    for (const KomutSeti c : {KomutSeti::genis, KomutSeti::tasinir}) {
      SCOPED_TRACE(std::string(d.ad) + " " + std::to_string(static_cast<int>(c)));
      const Maske sabit = test::sabit_maske(d.dugum, 0, 0.0);
      const Vektor f = test::uc_yuku(d.dugum, 0, d.L, 2, -100.0);
      Ayarlar sec = arka(Arka::CokIzgara);
      sec.komut_seti = c;
      Seyrek K = d.K;
      StatikSonuc s = statik(std::move(K), f, sabit, d.dugum, sec, {}, -1, d.b);
      ASSERT_EQ(s.bilgi.metin("yontem"), YONTEM_COK_IZGARA);
      const Eigen::Index n = s.hazir.serbest.size();
      Eigen::MatrixXd R(n, 7);
      uint64_t t = 0x2545f4914f6cdd1dULL;
      for (Eigen::Index j = 0; j < R.cols(); ++j)
        for (Eigen::Index i = 0; i < n; ++i) {
          t ^= t << 13;
          t ^= t >> 7;
          t ^= t << 17;
          R(i, j) = static_cast<double>(t >> 11) * 0x1.0p-53 - 0.5;
        }
      Eigen::MatrixXd tek(n, R.cols());
      for (Eigen::Index j = 0; j < R.cols(); ++j) tek.col(j) = s.hazir.ters->onkosul(Vektor(R.col(j)));
      s.hazir.ters->onkosul(Eigen::Ref<Eigen::MatrixXd>(R));
      EXPECT_GT(tek.norm(), 0.0);
      EXPECT_EQ((R - tek).cwiseAbs().maxCoeff(), 0.0);
      s.hazir.ters->birak();
    }
}

// Two cantilevers in a row, bonded (iki_kati): the multigrid path gives the direct answer with and
// without the solids and bonds that steer its aggregation and smoother.
TEST(Statik, CokIzgaraBagliKatilarlaDogrudanCozumuVerir) {
  const IkiKati ik = iki_kati(kiris(), 100.0);
  const Eigen::Index na = ik.na, n = 2 * na;
  const Seyrek& K = ik.K;
  const Noktalar& dugum = ik.dugum;
  const Baglilik &b = ik.b, &be = ik.be;
  ASSERT_EQ(b.bag_dugum.count(), 2 * 25);  // the end nodes of each: 3 x 3 corners and their 16 midside nodes
  const Maske sabit = test::sabit_maske(dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(dugum, 0, 200.0, 2, -100.0);
  Vektor dogrudan;
  {
    Ayarlar sec = arka(Arka::SuperLU);
    dogrudan = statik(K, f, sabit, dugum, sec).u;
  }
  // With the second's tied nodes taken out of the hierarchy, each carried by its node of the
  // first, the hierarchy sees one beam.
  ASSERT_EQ(be.ara.size(), 25u);
  std::vector<int64_t> yineleme;
  for (const Baglilik* bb : std::vector<const Baglilik*>{nullptr, &b, &be}) {
    SCOPED_TRACE(yineleme.size());
    Ayarlar sec = arka(Arka::CokIzgara);
    Seyrek kopya = K;
    StatikSonuc s = statik(std::move(kopya), f, sabit, dugum, sec, {}, -1, bb);
    EXPECT_EQ(s.bilgi.metin("yontem"), YONTEM_COK_IZGARA);
    EXPECT_LT((s.u - dogrudan).norm(), 1e-7 * dogrudan.norm());
    yineleme.push_back(s.bilgi.tam("yineleme"));
    s.hazir.ters->birak();
  }
  // Against the fused twin (one beam of the same elements): the bonds, described or taken out, keep
  // the iterations within 1.5 times its. Which of the two needs fewer is not a property of a fixture
  // this small: their order turns with the penalty (62 / 65 at 1e8, 83 / 68 at 1e9, fused 59).
  {
    const test::Kutu ikiz = test::kutu(200, 10, 10, 20, 2, 2, E, NU, RHO);
    Ayarlar sec = arka(Arka::CokIzgara);
    const StatikSonuc s = statik(ikiz.K, test::uc_yuku(ikiz.dugum, 0, 200.0, 2, -100.0),
                                 test::sabit_maske(ikiz.dugum, 0, 0.0), ikiz.dugum, sec);
    const int64_t tek = s.bilgi.tam("yineleme");
    EXPECT_LE(2 * yineleme[1], 3 * tek);
    EXPECT_LE(2 * yineleme[2], 3 * tek);
  }
  // A mask or a solid list of another size is refused, not read past its end.
  Ayarlar sec = arka(Arka::CokIzgara);
  Baglilik kisa{{0, na, n}, Maske::Constant(n - 1, false)};
  Seyrek kopya = K;
  EXPECT_THROW(statik(std::move(kopya), f, sabit, dugum, sec, {}, -1, &kisa), std::invalid_argument);
}

// K handed over: the solver frees it as soon as its back end holds its own copy, and the answer,
// the residual check and the prepared system's products are those of K kept by the caller.
TEST(Statik, DevredilenKatilikBirakilirSonucAyni) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    SCOPED_TRACE(yontem_adi(a));
    Ayarlar sec = arka(a);
    StatikSonuc tut = statik(k.K, f, sabit, k.dugum, sec);
    Seyrek K = k.K;
    StatikSonuc dev = statik(std::move(K), f, sabit, k.dugum, sec);
    EXPECT_EQ(K.nonZeros(), 0);
    EXPECT_EQ(K.data().allocatedSize(), 0);  // the arrays themselves are gone, not only emptied
    EXPECT_EQ(dev.bilgi.metin("yontem"), yontem_adi(a));
    EXPECT_TRUE(dev.u == tut.u);
    // The residual checked is that of K itself: K u - f on the free dofs, against the load (CG
    // leaves one far above rounding, so the two products must agree on it).
    const Vektor r = k.K * dev.u - f;
    double rf = 0.0, ff = 0.0;
    for (Eigen::Index i = 0; i < f.size(); ++i)
      if (!sabit[i]) {
        rf += r[i] * r[i];
        ff += f[i] * f[i];
      }
    const double goreli = std::sqrt(rf / ff);
    EXPECT_LE(dev.bilgi.sayi("goreli_artik"), ARTIK_SINIRI);
    if (a == Arka::CokIzgara) {
      EXPECT_NEAR(dev.bilgi.sayi("goreli_artik"), goreli, 1e-2 * goreli);
    }
    // Equilibrium: the supports carry the whole load.
    double tepki = 0.0;
    for (Eigen::Index i = 0; i < k.dugum.rows(); ++i)
      if (sabit[3 * i]) tepki += r[3 * i + 2];
    EXPECT_NEAR(tepki, 100.0, 1e-6);
    // The prepared system's product is that of K on the free dofs.
    const Vektor bir = Vektor::Ones(dev.hazir.serbest.size());
    Vektor tam = Vektor::Zero(f.size());
    for (Eigen::Index i = 0; i < bir.size(); ++i) tam[dev.hazir.serbest[i]] = 1.0;
    const Vektor Kbir = k.K * tam;
    Vektor bek(bir.size());
    for (Eigen::Index i = 0; i < bir.size(); ++i) bek[i] = Kbir[dev.hazir.serbest[i]];
    EXPECT_LT((dev.hazir.carp(bir) - bek).norm(), 1e-12 * bek.norm());
    tut.hazir.ters->birak();
    dev.hazir.ters->birak();
  }
}

TEST(Statik, BilgiKaydiAnahtarlari) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 1, 10.0);
  using L = std::vector<std::string>;
  {
    Ayarlar sec = arka(Arka::Pardiso);
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.anahtarlar(),
              (L{"serbest_sd", "yontem", "bellek_MB", "kurma_s", "cozum_s", "yineleme", "goreli_artik"}));
    EXPECT_TRUE(std::holds_alternative<int64_t>(*s.bilgi.al("bellek_MB")));
    EXPECT_EQ(s.bilgi.tam("serbest_sd"), sabit.size() - sabit.count());
    // The operator's own record is not extended.
    EXPECT_EQ(s.hazir.ters->bilgi().anahtarlar(), (L{"serbest_sd", "yontem", "bellek_MB", "kurma_s"}));
    s.hazir.ters->birak();
    s.hazir.ters->birak();
  }
  {
    Ayarlar sec = arka(Arka::SuperLU);  // switched off by the user: no note
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.anahtarlar(), (L{"serbest_sd", "yontem", "kurma_s", "cozum_s", "yineleme", "goreli_artik"}));
  }
  {
    Ayarlar sec = arka(Arka::Pardiso);  // available but short of memory: the reason is noted
    pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1ULL << 20); });
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    pardiso::bos_bellek_okuyucu(nullptr);
    EXPECT_EQ(s.bilgi.anahtarlar(),
              (L{"serbest_sd", "not", "yontem", "kurma_s", "cozum_s", "yineleme", "goreli_artik"}));
    EXPECT_EQ(s.bilgi.metin("not").rfind("PARDISO kullanılmadı: bellek yetmiyor (gereken ~", 0), 0u);
    EXPECT_EQ(s.bilgi.metin("yontem"), YONTEM_SUPERLU);
  }
}

TEST(Statik, SifirYukVeSabitSatirlar) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 10.0);
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
    EXPECT_EQ(s.u.size(), sabit.size());
    EXPECT_EQ(s.u.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(s.bilgi.sayi("goreli_artik"), 0.0);
    const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, 5.0);
    StatikSonuc s2 = statik(k.K, f, sabit, k.dugum, sec);
    for (Eigen::Index i = 0; i < sabit.size(); ++i)
      if (sabit[i]) {
        ASSERT_EQ(s2.u[i], 0.0);
      }
    s.hazir.ters->birak();
    s2.hazir.ters->birak();
  }
}

// Every degree of freedom fixed: an empty reduced system, zero displacement on every back end
// (loads on fixed dofs go to the supports).
TEST(Statik, HerSerbestlikSabitseYerDegistirmeSifir) {
  const auto& k = kiris();
  const Maske sabit = Maske::Constant(k.dugum.rows() * 3, true);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    Ayarlar sec = arka(a);
    if (a == Arka::CokIzgara) sec.dogrudan_sinir = -1;
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.metin("yontem"), yontem_adi(a));
    EXPECT_EQ(s.bilgi.tam("serbest_sd"), 0);
    ASSERT_EQ(s.u.size(), sabit.size());
    EXPECT_EQ(s.u.cwiseAbs().maxCoeff(), 0.0) << yontem_adi(a);
    s.hazir.ters->birak();
  }
}

TEST(Statik, DesteklenmeyenModellerMesnetCumlesiyleBiter) {
  const auto& k = kiris();
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  // No support at all.
  try {
    statik(k.K, f, Maske::Constant(f.size(), false), k.dugum, ortam_ayarlari());
    ADD_FAILURE();
  } catch (const CozumHatasi& h) {
    EXPECT_STREQ(h.what(), "Hiç mesnet yok: parça boşlukta serbest, statik çözüm yapılamaz.");
  }
  // One fixed node: rotations about it remain.
  Maske tek = Maske::Constant(f.size(), false);
  tek.head(3).setConstant(true);
  // Two fixed nodes on a line: the rotation about that line remains.
  Maske iki = tek;
  for (Eigen::Index i = 0; i < k.dugum.rows(); ++i)
    if (k.dugum(i, 0) > 100 - 1e-9 && k.dugum(i, 1) < 1e-9 && k.dugum(i, 2) < 1e-9)
      iki.segment(3 * i, 3).setConstant(true);
  const Vektor burulma = [&] {  // torque about x
    Vektor t = Vektor::Zero(f.size());
    for (Eigen::Index i = 0; i < k.dugum.rows(); ++i) {
      t[3 * i + 1] = -(k.dugum(i, 2) - 5.0);
      t[3 * i + 2] = k.dugum(i, 1) - 5.0;
    }
    return t;
  }();
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara})
    for (const Maske* m : {&tek, &iki})
      for (const Vektor* yuk : {&f, &burulma}) {
        Ayarlar sec = arka(a);
        try {
          StatikSonuc s = statik(k.K, *yuk, *m, k.dugum, sec);
          ADD_FAILURE() << yontem_adi(a) << ": çözüm kabul edildi, artık " << s.bilgi.sayi("goreli_artik");
        } catch (const CozumHatasi& h) {
          EXPECT_TRUE(sonu_mesnet(h.what())) << h.what();
        }
      }
}

TEST(Statik, NanYukArtikMesajindaNan) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  f[f.size() - 1] = std::nan("");
  Ayarlar sec = arka(Arka::SuperLU);
  try {
    statik(k.K, f, sabit, k.dugum, sec);
    ADD_FAILURE();
  } catch (const CozumHatasi& h) {
    EXPECT_STREQ(h.what(),
                 "Statik çözüm doğrulanamadı (göreli artık nan): model yeterince "
                 "tutulmamış olabilir (mesnetleri denetleyin).");
  }
}

// A box large enough for the multigrid path's parallel loops: the answer must not depend on
// the number of threads (the unknowns are reordered and the sums taken by fixed blocks), and
// the operator's product must come back in the caller's numbering.
TEST(Statik, CokIzgaraIsParcacigiSayisindanBagimsiz) {
  const test::Kutu k = test::kutu(200, 60, 20, 40, 12, 5, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 200.0, 2, -1000.0);
  ASSERT_GT(f.size(), 60000);
  Vektor u_pd;
  {
    Ayarlar sec = arka(Arka::Pardiso);
    u_pd = statik(k.K, f, sabit, k.dugum, sec).u;
  }
  Ayarlar sec = arka(Arka::CokIzgara);
  const int izlek = omp_get_max_threads();
  std::vector<Vektor> u;
  for (int n : {1, std::max(izlek, 4)}) {
    omp_set_num_threads(n);
    StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    omp_set_num_threads(izlek);
    EXPECT_EQ(s.bilgi.metin("yontem"), YONTEM_COK_IZGARA);
    u.push_back(s.u);
    // K u on the free dofs equals the load there.
    Vektor uf(s.hazir.serbest.size()), ff(s.hazir.serbest.size());
    for (Eigen::Index i = 0; i < uf.size(); ++i) {
      uf[i] = s.u[s.hazir.serbest[i]];
      ff[i] = f[s.hazir.serbest[i]];
    }
    EXPECT_LT((s.hazir.carp(uf) - ff).norm() / ff.norm(), 1e-7);
  }
  EXPECT_EQ(u[0], u[1]);
  EXPECT_LT((u[0] - u_pd).norm() / u_pd.norm(), 1e-7);
}

// A thin plate (200:1) clamped at one end and bent: |K| |u| lies ten orders above the load, and
// every solver leaves a relative residual above 1e-6 by rounding alone (CG stops restarting once
// it stalls there). The answer is accepted; a model held too little (above) still is not.
TEST(Statik, InceLevhaYuvarlamaArtigi) {
  const test::Kutu k = test::kutu(200, 100, 1, 30, 15, 1, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 200.0, 2, -1.0);
  // Cantilever of 1 N: F L^3 / (3 E I) with I = b t^3 / 12; the wide plate bends between the beam
  // and the cylindrical bending value (1 - nu^2) of it.
  const double w_kiris = 200.0 * 200.0 * 200.0 / (3.0 * E * 100.0 / 12.0);
  std::vector<Vektor> u;
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    Ayarlar sec = arka(a);
    const StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
    EXPECT_GT(s.bilgi.sayi("goreli_artik"), ARTIK_SINIRI);
    double w = 0.0;
    int say = 0;
    for (Eigen::Index i = 0; i < k.dugum.rows(); ++i)
      if (k.dugum(i, 0) > 200.0 - 1e-9) {
        w -= s.u[3 * i + 2];
        ++say;
      }
    w /= say;
    EXPECT_GT(w, (1.0 - NU * NU) * w_kiris);
    EXPECT_LT(w, w_kiris);
    u.push_back(s.u);
  }
  EXPECT_LT((u[0] - u[1]).norm() / u[0].norm(), 1e-6);
}

TEST(Ters, SinirdakiBoyutVePardisoHatasininNedeni) {
  const test::Kutu k = test::kutu(20, 4, 4, 4, 1, 1, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  Indirgenmis ind = indirge(k.K, sabit);
  Noktalar xyz(ind.serbest.size() / 3, 3);
  for (Eigen::Index i = 0; i < xyz.rows(); ++i) xyz.row(i) = k.dugum.row(ind.serbest[3 * i] / 3);
  const int n = static_cast<int>(ind.Kf.rows());
  {
    Ayarlar sec = arka(Arka::SuperLU);
    sec.dogrudan_sinir = n;  // n itself still goes to LU
    Ters t(ind.Kf, xyz, sec);
    EXPECT_EQ(t.bilgi().metin("yontem"), YONTEM_SUPERLU);
    sec.dogrudan_sinir = n - 1;
    Ters t2(ind.Kf, xyz, sec);
    EXPECT_EQ(t2.bilgi().metin("yontem"), YONTEM_COK_IZGARA);
    t2.birak();  // nothing to release
    auto [x, say] = t2.coz(Vektor::Zero(n), 1e-3);
    EXPECT_EQ(x.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(say, 0);
    auto [x1, say1] = t.coz(Vektor::Ones(n), 1e-1);
    EXPECT_EQ(say1, 0);
  }
  // A matrix that is not positive definite: PARDISO's error reaches the user with its cause.
  Seyrek bozuk = ind.Kf;
  bozuk.coeffRef(0, 0) = -bozuk.coeff(0, 0);
  Ayarlar sec = arka(Arka::Pardiso);
  try {
    Ters t(bozuk, xyz, sec);
    ADD_FAILURE();
  } catch (const CozumHatasi& h) {
    EXPECT_STREQ(h.what(),
                 "Rijitlik matrisi ayrıştırılamadı (model yeterince tutulmamış ya da eleman bozuk "
                 "olabilir: mesnetleri denetleyin). Ayrıntı: PARDISO hata -4: sıfır ya da eksi pivot "
                 "(matris pozitif belirli değil) (faz 22)");
    try {
      std::rethrow_if_nested(h);
      ADD_FAILURE() << "neden eklenmemiş";
    } catch (const PardisoHatasi& p) {
      EXPECT_EQ(std::string(p.what()).rfind("PARDISO hata -4", 0), 0u);
    }
  }
}

TEST(RijitKipler, TekDugumVeOtelemeDegismezligi) {
  Noktalar bir(1, 3);
  bir << 4, 5, 6;
  const Eigen::MatrixXd B1 = rijit_kipler(bir);
  Eigen::MatrixXd bek = Eigen::MatrixXd::Zero(3, 6);
  bek.leftCols(3).setIdentity();
  EXPECT_EQ(B1, bek);
  Noktalar p(3, 3);
  p << 0, 0, 0, 1, 0, 0, 0, 2, 0;
  const Eigen::MatrixXd B = rijit_kipler(p);
  Noktalar q = p;
  q.rowwise() += Eigen::RowVector3d(10, -3, 7);
  EXPECT_LT((rijit_kipler(q) - B).norm(), 1e-12);
  // Node 1 relative to the mean (1/3, 2/3, 0): (2/3, -2/3, 0).
  EXPECT_NEAR(B(3, 3), 2.0 / 3.0, 1e-15);   // -y
  EXPECT_NEAR(B(4, 3), 2.0 / 3.0, 1e-15);   // x
  EXPECT_NEAR(B(5, 4), -2.0 / 3.0, 1e-15);  // y
  EXPECT_NEAR(B(5, 5), -2.0 / 3.0, 1e-15);  // -x
}

TEST(Frekans, YogunGenellestirilmisCozumleUyusur) {
  const test::Kutu k = test::kutu(20, 4, 4, 4, 1, 1, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  Indirgenmis ind = indirge(k.K, sabit);
  const Seyrek Mf = indirge(k.M, sabit).Kf;
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(Eigen::MatrixXd(ind.Kf), Eigen::MatrixXd(Mf));
  const Vektor beklenen = es.eigenvalues().head(6).cwiseSqrt() / (2 * M_PI);
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
    OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
    ASSERT_EQ(o.degerler.size(), 6);
    EXPECT_LT(((o.degerler - beklenen).array() / beklenen.array()).abs().maxCoeff(), 1e-7) << yontem_adi(a);
    EXPECT_EQ(o.kip.rows(), sabit.size());
    if (a == Arka::CokIzgara)
      EXPECT_EQ(o.bilgi.anahtarlar(), (std::vector<std::string>{"ozdeger_s", "ic_cozum", "blok_adim"}));
    else
      EXPECT_EQ(o.bilgi.anahtarlar(), (std::vector<std::string>{"ozdeger_s", "ic_cozum"}));
    EXPECT_GT(o.bilgi.tam("ic_cozum"), 0);
    for (int j = 0; j < 6; ++j) {
      Vektor phi(ind.serbest.size());
      for (Eigen::Index i = 0; i < phi.size(); ++i) phi[i] = o.kip(ind.serbest[i], j);
      EXPECT_NEAR(phi.dot(Mf * phi), 1.0, 1e-8);  // M-orthonormal
      for (Eigen::Index i = 0; i < sabit.size(); ++i)
        if (sabit[i]) {
          ASSERT_EQ(o.kip(i, j), 0.0);
        }
    }
    // The same prepared system again: an independent count.
    OzSonuc o2 = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 2, &s.hazir);
    EXPECT_GT(o2.bilgi.tam("ic_cozum"), 0);
    EXPECT_LT(o2.bilgi.tam("ic_cozum"), o.bilgi.tam("ic_cozum") + 1000);
    s.hazir.ters->birak();
  }
  // Without a prepared system, and asking for more than nf - 2 values.
  Ayarlar sec = arka(Arka::SuperLU);
  OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 3);
  EXPECT_LT(((o.degerler - beklenen.head(3)).array() / beklenen.head(3).array()).abs().maxCoeff(), 1e-7);
  const int nf = static_cast<int>(ind.serbest.size());
  OzSonuc hepsi = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, nf + 5, nullptr);
  EXPECT_EQ(hepsi.degerler.size(), nf - 2);
  EXPECT_TRUE(std::is_sorted(hepsi.degerler.data(), hepsi.degerler.data() + hepsi.degerler.size()));
}

// The mass in node form: the full mass is it kron I3, it sums to rho times the volume, and the
// frequencies from it are those from the full mass to the last bit (the cantilever's first
// bending frequency among them); a matrix of neither size is refused.
TEST(Frekans, DugumKutlesiTamKutleyleAyni) {
  const auto& k = kiris();
  const Seyrek Md = eleman::dugum_kutlesi(k.dugum, k.tet10, RHO);
  ASSERT_EQ(Md.rows(), k.dugum.rows());
  EXPECT_EQ(3 * Md.nonZeros(), k.M.nonZeros());
  EXPECT_NEAR(Eigen::MatrixXd(Md).sum(), RHO * 100.0 * 10.0 * 10.0, 1e-12 * RHO * 1e4);
  for (int i = 0; i < k.M.outerSize(); ++i)
    for (Seyrek::InnerIterator it(k.M, i); it; ++it) {
      ASSERT_EQ(it.row() % 3, it.col() % 3);
      ASSERT_EQ(it.value(), Md.coeff(it.row() / 3, it.col() / 3));
    }
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const double I = 10.0 * 1000.0 / 12.0;
  const double f1 = 1.87510407 * 1.87510407 / (2 * M_PI * 1e4) * std::sqrt(E * I / (RHO * 100.0));
  for (Arka a : {Arka::Pardiso, Arka::CokIzgara}) {
    SCOPED_TRACE(yontem_adi(a));
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
    const OzSonuc tam = dogal_frekans(Seyrek(), k.M, sabit, k.dugum, sec, 4, &s.hazir);
    const OzSonuc dugum = dogal_frekans(Seyrek(), Md, sabit, k.dugum, sec, 4, &s.hazir);
    // ARPACK starts each run from a vector of its own: equal within its tolerance.
    EXPECT_LT(((dugum.degerler - tam.degerler).array() / tam.degerler.array()).abs().maxCoeff(), 1e-9)
        << (dugum.degerler - tam.degerler).transpose();
    EXPECT_NEAR(dugum.degerler[0], f1, 0.03 * f1);
    const Seyrek yanlis(k.dugum.rows() + 1, k.dugum.rows() + 1);
    EXPECT_THROW(dogal_frekans(Seyrek(), yanlis, sabit, k.dugum, sec, 4, &s.hazir), std::invalid_argument);
    s.hazir.ters->birak();
  }
}

// The restricted mass product on a block of columns (node form and full form, with single
// components of some nodes fixed: a symmetry plane's support) against the full mass times each
// column: each column the same to the bit as its own product, and that product the full one.
TEST(Frekans, KisitliKutleCarpimiSutunlarda) {
  const auto& k = kiris();
  const Seyrek Md = eleman::dugum_kutlesi(k.dugum, k.tet10, RHO);
  Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  for (Eigen::Index i = 0; i < k.dugum.rows(); ++i)
    if (k.dugum(i, 1) < 1e-9) sabit[3 * i + 1] = true;  // y = 0 plane: its y component only
  TamVektor serbest(sabit.size() - sabit.count());
  for (Eigen::Index d = 0, j = 0; d < sabit.size(); ++d)
    if (!sabit[d]) serbest[j++] = d;
  const Eigen::Index m = serbest.size();
  Eigen::MatrixXd X(m, 6);
  for (Eigen::Index i = 0; i < X.size(); ++i) X.data()[i] = std::sin(0.37 * static_cast<double>(i) + 1.0);
  for (const bool dugum : {true, false}) {
    SCOPED_TRACE(dugum);
    ortak::KisitliCarpim Mf(dugum ? Md : k.M, serbest, 1.0, dugum);
    Eigen::MatrixXd Y(m, X.cols());
    Mf(X, Y);
    for (Eigen::Index j = 0; j < X.cols(); ++j) {
      const Vektor y = Mf(Vektor(X.col(j)));
      EXPECT_EQ((Y.col(j) - y).cwiseAbs().maxCoeff(), 0.0) << j;
      Vektor tam = Vektor::Zero(sabit.size());
      for (Eigen::Index i = 0; i < m; ++i) tam[serbest[i]] = X(i, j);
      const Vektor Mx = k.M * tam;
      for (Eigen::Index i = 0; i < m; ++i) EXPECT_NEAR(y[i], Mx[serbest[i]], 1e-12 * Mx.cwiseAbs().maxCoeff());
    }
  }
}

// The block method's start made orthonormal: well apart columns (Cholesky QR) and columns that
// all lean on one direction as V-cycled vectors do under a mode far below the rest (condition
// about 1e11: Householder QR), on both kernels; each result orthonormal with X's span.
TEST(Frekans, BlokBaslangiciDiklenir) {
  const Eigen::Index n = 40000, m = 9;
  Eigen::MatrixXd R(n, m);
  uint64_t t = 0x9e3779b97f4a7c15ULL;
  for (Eigen::Index i = 0; i < R.size(); ++i) {
    t ^= t << 13;
    t ^= t >> 7;
    t ^= t << 17;
    R.data()[i] = static_cast<double>(t >> 11) * 0x1.0p-53 - 0.5;
  }
  Eigen::MatrixXd yatik = R * 1e-11;
  yatik.colwise() += R.col(0);
  for (const double olcek : {1.0, 0.0})
    for (const KomutSeti c : {KomutSeti::genis, KomutSeti::tasinir}) {
      SCOPED_TRACE(std::to_string(olcek) + " " + std::to_string(static_cast<int>(c)));
      const Eigen::MatrixXd X0 = olcek > 0.0 ? R : yatik;
      Eigen::MatrixXd X = X0;
      ortak::dikle(c, X);
      EXPECT_LT((X.transpose() * X - Eigen::MatrixXd::Identity(m, m)).cwiseAbs().maxCoeff(), 1e-12);
      // X0 = X (X^T X0): nothing of X0 left outside X's span
      const Eigen::MatrixXd disari = X0 - X * (X.transpose() * X0);
      EXPECT_LT(disari.norm(), 1e-9 * X0.norm());
    }
}

TEST(Frekans, KirisBirinciFrekansKurama) {
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  Ayarlar sec = arka(Arka::Pardiso);
  StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
  OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 4, &s.hazir);
  s.hazir.ters->birak();
  // Euler-Bernoulli cantilever: f1 = 1.8751^2 / (2 pi L^2) sqrt(EI / rho A); y and z alike.
  const double I = 10.0 * 1000.0 / 12.0;
  const double f1 = 1.87510407 * 1.87510407 / (2 * M_PI * 1e4) * std::sqrt(E * I / (RHO * 100.0));
  EXPECT_NEAR(o.degerler[0], f1, 0.03 * f1);
  EXPECT_NEAR(o.degerler[1], f1, 0.03 * f1);
}

// With frequencies to follow, where a double factor would not keep within the direct path's
// budget but a single one does, oneMKL factorises in single precision (about half the memory)
// and the solver says why; the static solution (its residual the double one's) and the
// frequencies (the block method, its residuals in double precision) are the double factor's to
// 1e-9, and the first pair is Euler-Bernoulli's. Within the budget the factor stays double, with no word of it.
TEST(Frekans, ButcedeSigmayanCiftCarpanTekDuyarlikla) {
  if (!pardiso::yukle(ortam_ayarlari()) || !pardiso::onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  const test::Kutu k = test::kutu(100, 10, 10, 20, 4, 4, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  Ayarlar sec = arka(Arka::Pardiso);
  sec.kendi_tahmin_siniri = 0;
  // The budget just below what the rule weighs for a double factor.
  const Indirgenmis ind = indirge(k.K, sabit);
  const Seyrek ust = ind.Kf.triangularView<Eigen::Upper>();
  const pardiso::CarpanTahmini t = pardiso::carpan_tahmini(ust);
  const int64_t n = ind.Kf.rows();
  const double sinirsiz = std::numeric_limits<double>::infinity();
  const YolTahmini y = yol_tahmini(n, pardiso::kendi_tahmini_mb(t, n), t.islem, 6, sinirsiz, true);
  ASSERT_TRUE(y.hizli());
  std::vector<Vektor> u, fr;
  std::vector<int64_t> bellek;
  std::vector<double> artik;
  for (const double butce : {sinirsiz, y.dogrudan_mb - 0.01}) {
    const bool tek = std::isfinite(butce);
    SCOPED_TRACE(tek ? "tek" : "çift");
    sec.dogrudan_butce_mb = butce;
    Seyrek K = k.K;
    StatikSonuc s = statik(std::move(K), f, sabit, k.dugum, sec, {}, 6);
    ASSERT_EQ(s.bilgi.metin("yontem"), YONTEM_PARDISO);
    EXPECT_FALSE(s.bilgi.var("not"));
    const std::string& notu = s.hazir.ters->tek_notu();
    if (tek) {
      EXPECT_EQ(notu.rfind("PARDISO tek duyarlıklı çarpanla: çift duyarlıklı çarpanla ~", 0), 0u) << notu;
      EXPECT_NE(notu.find(" MB, makine belleğinin üçte biri; statik çözüm ve frekanslar çift duyarlıkta düzeltilir"),
                std::string::npos)
          << notu;
    } else {
      EXPECT_EQ(notu, "");
    }
    artik.push_back(s.bilgi.sayi("goreli_artik"));
    const OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
    // the single factor's frequencies by the block method, its unrefined solves the preconditioner
    EXPECT_EQ(o.bilgi.var("blok_adim"), tek);
    s.hazir.ters->birak();
    u.push_back(s.u);
    fr.push_back(o.degerler);
    bellek.push_back(s.bilgi.tam("bellek_MB"));
  }
  EXPECT_LT(static_cast<double>(bellek[1]), 0.8 * static_cast<double>(bellek[0]));
  EXPECT_LE(artik[1], std::max(pardiso::TEK_ARTIK, 2.0 * artik[0])) << artik[0];
  EXPECT_LT((u[1] - u[0]).norm(), 1e-9 * u[0].norm());
  ASSERT_EQ(fr[1].size(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(fr[1][i], fr[0][i], 1e-9 * fr[0][i]) << i;
  const double I = 10.0 * 1000.0 / 12.0;
  const double f1 = 1.87510407 * 1.87510407 / (2 * M_PI * 1e4) * std::sqrt(E * I / (RHO * 100.0));
  EXPECT_NEAR(fr[1][0], f1, 0.03 * f1);
}

TEST(Burkulma, BasidaPozitifCekmedeBos) {
  // Column 10 x 10 x 100 clamped at x = 0, axial end load.
  const auto& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const double I = 10.0 * 1000.0 / 12.0;
  const double Pcr = M_PI * M_PI * E * I / (4 * 100.0 * 100.0);  // Euler, free end
  for (Arka a : {Arka::Pardiso, Arka::SuperLU, Arka::CokIzgara}) {
    Ayarlar sec = arka(a);
    for (double F : {-1000.0, 1000.0}) {
      const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 0, F);
      StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
      const Seyrek KG = eleman::geometrik_katilik(k.dugum, k.tet10, s.u, E, NU);
      OzSonuc b = burkulma(KG, sabit, 3, s.hazir);
      s.hazir.ters->birak();
      EXPECT_EQ(b.kip.rows(), sabit.size());
      EXPECT_EQ(b.kip.cols(), b.degerler.size());
      EXPECT_EQ(b.bilgi.anahtarlar(), (std::vector<std::string>{"ozdeger_s", "ic_cozum"}));
      if (F > 0) {
        EXPECT_EQ(b.degerler.size(), 0) << "çekme";
        continue;
      }
      ASSERT_EQ(b.degerler.size(), 3);
      EXPECT_GT(b.degerler.minCoeff(), 0.0);
      EXPECT_TRUE(std::is_sorted(b.degerler.data(), b.degerler.data() + 3));
      EXPECT_NEAR(b.degerler[0], Pcr / 1000.0, 0.05 * Pcr / 1000.0) << yontem_adi(a);
      EXPECT_NEAR(b.degerler[1], b.degerler[0], 3e-3 * b.degerler[0]);  // square section
    }
  }
}

}  // namespace

// The multigrid aggregates along the strong couplings only: on a slender box CG reaches 1e-8 in
// at most 50 iterations (61 while every coupling, however weak, joined nodes into one aggregate),
// and the answer is the direct solver's.
TEST(Statik, CokIzgaraZayifBaglarlaKumelemez) {
  const test::Kutu k = test::kutu(200, 60, 20, 40, 12, 5, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 200.0, 2, -1000.0);
  Vektor u_lu;
  {
    Ayarlar sec = arka(Arka::Pardiso);
    u_lu = statik(k.K, f, sabit, k.dugum, sec).u;
  }
  Ayarlar sec = arka(Arka::CokIzgara);
  const StatikSonuc s = statik(k.K, f, sabit, k.dugum, sec);
  EXPECT_EQ(s.bilgi.metin("yontem"), YONTEM_COK_IZGARA);
  EXPECT_LE(s.bilgi.tam("yineleme"), 50);
  EXPECT_LT((s.u - u_lu).norm() / u_lu.norm(), 1e-7);
}

// The inner solves of one eigenvalue solution share the multigrid operator and a correction
// gathered by the first of them. Each later solve still meets the tolerance on the true residual
// of the exact matrix, gives the direct answer, and does not depend on the number of threads.
TEST(Ters, DaraltmaliCozumlerTamArtigaUlasir) {
  const test::Kutu k = test::kutu(200, 60, 20, 24, 8, 3, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Indirgenmis ind = indirge(k.K, sabit);
  const Seyrek Mf = indirge(k.M, sabit).Kf;
  Noktalar xyz(ind.serbest.size() / 3, 3);
  for (Eigen::Index i = 0; i < xyz.rows(); ++i) xyz.row(i) = k.dugum.row(ind.serbest[3 * i] / 3);
  Vektor f(ind.serbest.size());
  const Vektor yuk = test::uc_yuku(k.dugum, 0, 200.0, 2, -1000.0);
  for (Eigen::Index i = 0; i < f.size(); ++i) f[i] = yuk[ind.serbest[i]];
  // Right-hand sides as shift-invert steps make them: M times the last solution.
  std::vector<Vektor> b{f};
  {
    Ayarlar sec = arka(Arka::Pardiso);
    Ters lu(ind.Kf, xyz, sec);
    for (int j = 0; j < 4; ++j) {
      const Vektor x = lu.coz(b.back()).first;
      b.push_back(Mf * (x / x.norm()));
    }
  }
  Ayarlar sec = arka(Arka::CokIzgara);
  Ters ters(ind.Kf, xyz, sec);
  ASSERT_EQ(ters.bilgi().metin("yontem"), YONTEM_COK_IZGARA);
  const int yalin = ters.coz(b[0]).second;
  const int izlek = omp_get_max_threads();
  std::vector<std::vector<Vektor>> x(2);
  for (int t = 0; t < 2; ++t) {
    omp_set_num_threads(t == 0 ? 1 : std::max(izlek, 4));
    Daraltma dr;
    for (std::size_t j = 0; j < b.size(); ++j) {
      auto [xj, it] = ters.coz(b[j], CG_TOL, &dr);
      EXPECT_EQ(dr.boyut(), Daraltma::ADET);
      EXPECT_LE((ind.Kf * xj - b[j]).norm(), CG_TOL * b[j].norm()) << j;
      if (j == 0) {  // the gathering solve is plain PCG
        EXPECT_EQ(it, yalin);
      }
      x[t].push_back(xj);
    }
    omp_set_num_threads(izlek);
  }
  Ayarlar lu_sec = arka(Arka::Pardiso);
  Ters lu(ind.Kf, xyz, lu_sec);
  for (std::size_t j = 0; j < b.size(); ++j) {
    EXPECT_EQ(x[0][j], x[1][j]) << j;
    const Vektor beklenen = lu.coz(b[j]).first;
    EXPECT_LT((x[0][j] - beklenen).norm(), 1e-6 * beklenen.norm()) << j;
  }
}

// A cantilever's frequencies on the multigrid path, whose inner solves after the first use the
// gathered correction: the first bending mode (across the thin side) as Euler-Bernoulli gives it,
// and all six as the direct back end finds them.
TEST(Frekans, CokIzgaraIcCozumleriKirisKuramaVeDogrudana) {
  const test::Kutu k = test::kutu(200, 60, 20, 24, 8, 3, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const auto frekanslar = [&](Arka a) {
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.metin("yontem"), yontem_adi(a));
    OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
    s.hazir.ters->birak();
    return o.degerler;
  };
  const Vektor f = frekanslar(Arka::CokIzgara);
  const Vektor beklenen = frekanslar(Arka::Pardiso);
  ASSERT_EQ(f.size(), 6);
  ASSERT_EQ(beklenen.size(), 6);
  EXPECT_LT(((f - beklenen).array() / beklenen.array()).abs().maxCoeff(), 1e-7);
  // f1 = 1.8751^2 / (2 pi L^2) sqrt(E I / (rho A)), I / A = h^2 / 12 with h = 20 mm.
  const double f1 = 1.87510407 * 1.87510407 / (2 * M_PI * 200.0 * 200.0) * std::sqrt(E * 400.0 / 12.0 / RHO);
  EXPECT_NEAR(f[0], f1, 0.03 * f1);
}

// A square-section cantilever has each bending frequency twice, on this mesh as close pairs. On
// the multigrid path the block method resolves each pair, whatever the number of threads, and
// finds all six as the direct back end does; the first pair as Euler-Bernoulli gives it (shear
// lowers it by under 1 % at this slenderness).
TEST(Frekans, CokIzgaraKareKesitCiftFrekanslari) {
  const test::Kutu k = test::kutu(200, 20, 20, 40, 4, 4, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  // On the multigrid path on one thread as well (the same operator).
  OzSonuc tek;
  const auto frekanslar = [&](Arka a) {
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.metin("yontem"), yontem_adi(a));
    OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
    if (a == Arka::CokIzgara) {
      const int izlek = omp_get_max_threads();
      omp_set_num_threads(1);
      tek = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
      omp_set_num_threads(izlek);
    }
    s.hazir.ters->birak();
    EXPECT_GT(o.bilgi.tam("ic_cozum"), 0);
    return o;
  };
  const OzSonuc c = frekanslar(Arka::CokIzgara);
  const OzSonuc d = frekanslar(Arka::Pardiso);
  ASSERT_EQ(c.degerler.size(), 6);
  ASSERT_EQ(d.degerler.size(), 6);
  EXPECT_LT(((c.degerler - d.degerler).array() / d.degerler.array()).abs().maxCoeff(), 1e-7)
      << c.degerler.transpose() << "\n"
      << d.degerler.transpose();
  // The pair lies 1e-4 apart (the mesh is not quite symmetric): resolved as the direct one does.
  EXPECT_LT(d.degerler[1] - d.degerler[0], 1e-3 * d.degerler[0]);
  EXPECT_NEAR(c.degerler[1] - c.degerler[0], d.degerler[1] - d.degerler[0], 1e-2 * (d.degerler[1] - d.degerler[0]));
  const double f1 = 1.87510407 * 1.87510407 / (2 * M_PI * 200.0 * 200.0) * std::sqrt(E * 400.0 / 12.0 / RHO);
  EXPECT_NEAR(c.degerler[0], f1, 0.02 * f1);
  // The modes of a pair span both bending planes: M-orthonormal, as all six are.
  const Indirgenmis ind = indirge(k.K, sabit);
  const Seyrek Mf = indirge(k.M, sabit).Kf;
  Eigen::MatrixXd F(ind.serbest.size(), 6);
  for (Eigen::Index i = 0; i < F.rows(); ++i) F.row(i) = c.kip.row(ind.serbest[i]);
  EXPECT_LT((F.transpose() * (Mf * F) - Eigen::MatrixXd::Identity(6, 6)).norm(), 1e-8);
  EXPECT_EQ(tek.degerler, c.degerler);
  EXPECT_EQ(tek.kip, c.kip);
}

// A hub with six equal blades: turning by one blade pitch maps the mesh onto itself, so the
// blade-row harmonics 1 and 2 give exactly double frequencies between the single ones of
// harmonics 0 and 3 (the lowest six: single, double, double, single). On the multigrid path the
// block method finds every member of each pair, also when the number asked for ends inside a
// pair, as the direct back end (SuperLU) finds them.
TEST(Frekans, CokIzgaraKanatliDiskCiftFrekanslariEksiksiz) {
  const test::Kutu k = test::kanatli_disk(6, 4, 3, 4, 2);
  const Maske sabit = test::ic_yaricap_maske(k.dugum, 20.0);
  const auto frekanslar = [&](Arka a, int adet) {
    Ayarlar sec = arka(a);
    StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
    EXPECT_EQ(s.bilgi.metin("yontem"), yontem_adi(a));
    OzSonuc o = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, adet, &s.hazir);
    s.hazir.ters->birak();
    return o;
  };
  const Vektor d = frekanslar(Arka::SuperLU, 7).degerler;
  ASSERT_EQ(d.size(), 7);
  const auto goreli = [](double a, double b) { return std::abs(a - b) / b; };
  // The direct back end: the pairs equal to rounding, the singles apart.
  EXPECT_LT(goreli(d[1], d[2]), 1e-9);
  EXPECT_LT(goreli(d[3], d[4]), 1e-9);
  EXPECT_GT(goreli(d[0], d[1]), 1e-6);
  EXPECT_GT(goreli(d[2], d[3]), 1e-3);
  EXPECT_GT(goreli(d[4], d[5]), 1e-3);
  for (int adet : {6, 2, 4}) {
    const OzSonuc c = frekanslar(Arka::CokIzgara, adet);
    ASSERT_EQ(c.degerler.size(), adet);
    EXPECT_TRUE(c.bilgi.var("blok_adim")) << adet;
    for (int j = 0; j < adet; ++j) EXPECT_LT(goreli(c.degerler[j], d[j]), 1e-8) << adet << " " << j;
    if (adet >= 3) {
      EXPECT_LT(goreli(c.degerler[1], c.degerler[2]), 1e-9) << adet;
    }
    if (adet >= 5) {
      EXPECT_LT(goreli(c.degerler[3], c.degerler[4]), 1e-9) << adet;
    }
  }
}

// The block method takes the multigrid path's frequencies only where its vectors fit half the
// free memory; short of it, shift-invert serves (one inner solve per Lanczos vector, about 2 k + 1
// of them, instead of a V-cycle per vector and step), with the same frequencies.
TEST(Frekans, CokIzgaraBlokBellegeSigmazsaKaydirmaliTers) {
  const test::Kutu k = test::kutu(100, 10, 10, 20, 2, 2, E, NU, RHO);
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  Ayarlar sec = arka(Arka::CokIzgara);
  StatikSonuc s = statik(k.K, Vektor::Zero(sabit.size()), sabit, k.dugum, sec);
  ASSERT_EQ(s.bilgi.metin("yontem"), YONTEM_COK_IZGARA);
  const double n = static_cast<double>(s.hazir.serbest.size());
  const OzSonuc blok = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
  // Ten vectors of n for each of the block's 9: 1.9 times what is free.
  const auto bos = static_cast<uint64_t>(10.0 * 9.0 * n * 8.0 / 1.9);
  pardiso::bos_bellek_okuyucu([bos] { return std::optional<uint64_t>(bos); });
  const OzSonuc ters = dogal_frekans(k.K, k.M, sabit, k.dugum, sec, 6, &s.hazir);
  pardiso::bos_bellek_okuyucu(nullptr);
  s.hazir.ters->birak();
  EXPECT_LE(ters.bilgi.tam("ic_cozum"), 40);
  EXPECT_GT(blok.bilgi.tam("ic_cozum"), 60);
  ASSERT_EQ(blok.degerler.size(), 6);
  ASSERT_EQ(ters.degerler.size(), 6);
  EXPECT_LT(((blok.degerler - ters.degerler).array() / ters.degerler.array()).abs().maxCoeff(), 1e-7);
}

// The path chosen from the sizes and our factor estimate of measured whole runs (unknowns, the
// estimate in MB, its work, frequencies). Each case's path is the one its runs favoured, both paths
// from the same mesh cache, the static and frequency stages and the peak: the direct path where it
// was at least twice as fast, since it took three to eight times the multigrid's memory.
TEST(YolSecimi, OlculenKosularinYolu) {
  struct Durum {
    const char* ad;
    int64_t n;
    double carpan_mb, islem;
    int ozdeger;
    bool dogrudan;
  };
  const Durum durumlar[] = {
      // quiet, 16 cores: direct 2.5 s / 1.7 GB, multigrid 0.7 s / 0.4 GB
      {"köşebent, statik", 192438, 1580.0, 2.209e12, 0, false},
      // direct 4.4 s / 1.8 GB, multigrid 5.0 s / 0.6 GB
      {"köşebent, 10 frekans", 192438, 1580.0, 2.209e12, 10, false},
      // direct 8.1 s / 4.5 GB, multigrid 1.6 s / 1.0 GB
      {"kol, statik", 539763, 3784.0, 7.600e12, 0, false},
      // direct 3.5 s / 1.1 GB, multigrid 4.1 s / 0.4 GB
      {"klips, 6 frekans", 158919, 860.0, 7.268e11, 6, false},
      // direct 26.5 s / 9.5 GB, multigrid 42.4 s / 3.0 GB
      {"gövde, 10 frekans", 1221753, 6042.0, 1.333e13, 10, false},
      // load 6-16: bonded blocks, direct 30.5 s / 11.9 GB, multigrid 5.1 s / 1.5 GB
      {"yapışık bloklar, statik", 640428, 13288.0, 9.459e13, 0, false},
      // load 6-16: direct 19.4 s / 8.5 GB, multigrid 20.1 s / 2.0 GB
      {"gövde, statik", 1222050, 6039.0, 1.332e13, 0, false},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const YolTahmini y = yol_tahmini(d.n, d.carpan_mb, d.islem, d.ozdeger);
    EXPECT_EQ(y.dogrudan(), d.dogrudan) << y.dogrudan_s << " s / " << y.cok_izgara_s << " s";
    EXPECT_GT(y.dogrudan_mb, y.cok_izgara_mb);
  }
}

// The direct path, however much faster, keeps within the memory set aside for it: our factor
// estimate with its allowance plus what the run holds beside it, against the budget (a third of
// 24 GB and of 16 GB), equal allowed; where the double factor does not keep within it, a single
// one (half the factor) does or the multigrid takes the system.
TEST(YolSecimi, BellekButcesi) {
  enum class Yol { cift, tek, cok_izgara };
  struct Durum {
    const char* ad;
    double butce_mb;
    bool tek_var;
    Yol yol;
  };
  // the bracket with 30 frequencies: 1 580 MB factor x 1.15 beside 192 438 x 1 000 B; a single
  // factor 0.62 of it, beside 730 B and the block method's 45 columns of 80 B
  const double cift = 1580.0 * 1.15 + 192438.0 * 1000.0 / 1048576.0;                     // 1 997 MB
  const double tek = 1580.0 * 1.15 * 0.62 + 192438.0 * (730.0 + 45 * 80.0) / 1048576.0;  // 1 921 MB
  const double sinirsiz = std::numeric_limits<double>::infinity();
  const Durum durumlar[] = {{"sınırsız", sinirsiz, true, Yol::cift},
                            {"24 GB'ın üçte biri", 8192.0, true, Yol::cift},
                            {"16 GB'ın üçte biri", 5461.0, true, Yol::cift},
                            {"çift tam sınırda", cift, true, Yol::cift},
                            {"çiftin 1 MB altı", cift - 1.0, true, Yol::tek},
                            {"çiftin 1 MB altı, tek yok", cift - 1.0, false, Yol::cok_izgara},
                            {"tek tam sınırda", tek, true, Yol::tek},
                            {"tekin 1 MB altı", tek - 1.0, true, Yol::cok_izgara}};
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const YolTahmini y = yol_tahmini(192438, 1580.0, 2.209e12, 30, d.butce_mb, d.tek_var);
    EXPECT_NEAR(y.dogrudan_mb, cift, 1e-6);
    if (d.tek_var) {
      EXPECT_NEAR(y.tek_mb, tek, 1e-6);
    }
    EXPECT_TRUE(y.hizli());
    const Yol yol = !y.dogrudan() ? Yol::cok_izgara : y.tek() ? Yol::tek : Yol::cift;
    EXPECT_EQ(yol, d.yol) << y.dogrudan_mb << " / " << y.tek_mb << " MB, bütçe " << d.butce_mb << " MB";
  }
}

// Where our estimate is made (oneMKL, from Ayarlar::kendi_tahmin_siniri unknowns on) and the
// eigenvalue count is known, a static solution that the rule gives to the multigrid takes it,
// with the reason; an unknown count, the rule switched off, or frequencies to follow leave
// PARDISO. The answers agree.
TEST(YolSecimi, TersKurallaSecer) {
  if (!pardiso::yukle(ortam_ayarlari()) || !pardiso::onemkl_mi()) GTEST_SKIP() << "oneMKL yüklü değil";
  const test::Kutu& k = kiris();
  const Maske sabit = test::sabit_maske(k.dugum, 0, 0.0);
  const Vektor f = test::uc_yuku(k.dugum, 0, 100.0, 2, -100.0);
  Ayarlar ayar = ortam_ayarlari();
  ayar.dogrudan_sinir = 10;
  ayar.kendi_tahmin_siniri = 0;
  struct Durum {
    int ozdeger;
    bool sureden;
    double butce_mb;
    const char* yontem;
  };
  const double sinirsiz = std::numeric_limits<double>::infinity();
  // the last: 40 frequencies, but even a single factor of the beam is over the budget
  const Durum durumlar[] = {{0, true, sinirsiz, YONTEM_COK_IZGARA},
                            {-1, true, sinirsiz, YONTEM_PARDISO},
                            {0, false, sinirsiz, YONTEM_PARDISO},
                            {40, true, sinirsiz, YONTEM_PARDISO},
                            {40, true, 0.001, YONTEM_COK_IZGARA}};
  std::vector<Vektor> u;
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(std::to_string(d.ozdeger) + (d.sureden ? " süreden" : " sığarsa") + " " + std::to_string(d.butce_mb));
    ayar.yol_sureden = d.sureden;
    ayar.dogrudan_butce_mb = d.butce_mb;
    Seyrek K = k.K;
    StatikSonuc s = statik(std::move(K), f, sabit, k.dugum, ayar, {}, d.ozdeger);
    EXPECT_EQ(s.bilgi.metin("yontem"), d.yontem);
    if (d.yontem == YONTEM_COK_IZGARA) {
      const std::string n = s.bilgi.metin("not");
      EXPECT_EQ(n.rfind("PARDISO kullanılmadı: yinelemeli çözüm yeğlendi (tahmin: yinelemeli ~", 0), 0u) << n;
      const bool butceden = std::isfinite(d.butce_mb);
      EXPECT_EQ(n.find(" MB; doğrudan çözüme ayrılan bellek ~1 MB, makine belleğinin üçte biri)") != std::string::npos,
                butceden)
          << n;
    } else {
      EXPECT_FALSE(s.bilgi.var("not"));
    }
    u.push_back(s.u);
    s.hazir.ters->birak();
  }
  for (const Vektor& v : u) EXPECT_LT((v - u[1]).norm() / u[1].norm(), 1e-6);
}
