// Assembly model: edges, copies of one part, meshing with copies, block model, record texts and
// the assembly mesh archive.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>
#include <csignal>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <atomic>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <set>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/montaj/arsiv.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/npz.h"
#include "tests/kendine_degen.h"
#include "tests/montaj/yapili_ag.h"
#include "tests/test_yardimci.h"

namespace m = kmq::montaj;
namespace fs = std::filesystem;
using kmq::ag::Kati;

namespace {

Kati kutu(int64_t no, double x, double y, double z, double dx, double dy, double dz) {
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape()));
}

kmq::malzeme::Malzeme malzeme(double E, double rho) {
  kmq::malzeme::Malzeme c;
  c.ad = "m";
  c.E = E;
  c.nu = 0.3;
  c.rho = rho;
  return c;
}

kmq::ag::Ag tasinmis(int64_t kaynak) {
  kmq::ag::Ag a;
  if (kaynak) a.sure.koy("tasindi", static_cast<double>(kaynak));
  return a;
}

fs::path gecici(const std::string& ad) {
  static const test_yardimci::GeciciKlasor k("kmq_montaj_test");
  return k.yol / ad;
}

template <class F>
std::string ag_hatasi(F&& f) {
  try {
    f();
  } catch (const kmq::AgHatasi& e) {
    return e.what();
  }
  return "(hata yok)";
}

}  // namespace

TEST(MontajKenar, OtomatikVerilenVeSinir) {
  const Kati blok = kutu(1, 0, 0, 0, 100, 100, 100);
  const Kati pul = kutu(2, 200, 0, 0, 20, 20, 2);
  EXPECT_NEAR(m::kenarlar({blok})[0], 6.5642, 5e-5);
  const double ortak = std::pow(6 * std::sqrt(2.0) * (1e6 + 800.0) / 30000, 1.0 / 3);
  struct Durum {
    std::optional<double> kenar;
    double blok, pul;
  };
  for (const Durum d : {Durum{std::nullopt, ortak, 1.0}, Durum{0.0, ortak, 1.0}, Durum{5.0, 5.0, 1.0}}) {
    const auto k = m::kenarlar({blok, pul}, d.kenar);
    EXPECT_NEAR(k[0], d.blok, 1e-9);
    EXPECT_NEAR(k[1], d.pul, 1e-6);  // the CAD box carries its tolerance
  }
  EXPECT_TRUE(m::kenarlar({}).empty());
}

// The sentence for the out-of-memory answer: the solids whose cap (half the smallest box side)
// keeps their edge below the common one, finest first, at most five named.
TEST(MontajKenar, SinirMetni) {
  const std::string bas =
      "Kenar boyunu katıların inceliği sınırlıyor (bir katının kenarı kutusunun en kısa kenarının yarısını aşmaz): ";
  const std::string son = "; --kenar bundan büyükse bu katıların ağı değişmez.";
  std::vector<Kati> levhalar;
  for (int i = 0; i < 3; ++i) levhalar.push_back(kutu(i + 1, 0, 0, 3.0 * i, 40, 30, 3));
  // Seven plates, 2 to 8 mm thick, the thickest first, under a 100 mm block.
  std::vector<Kati> yedi;
  double z = 0.0;
  for (int i = 0; i < 7; ++i) {
    const double t = 8.0 - i;
    yedi.push_back(kutu(i + 1, 0, 0, z, 200, 200, t));
    z += t;
  }
  yedi.push_back(kutu(8, 0, 0, z, 100, 100, 100));
  struct Durum {
    std::vector<Kati> katilar;
    std::optional<double> kenar;
    std::string metin;
  };
  const std::vector<Durum> durumlar = {
      {levhalar, 10.0, bas + "katı 1: 1,5 mm, katı 2: 1,5 mm, katı 3: 1,5 mm" + son},
      {levhalar, 1.5, ""},  // given no larger than the caps: no cap acts
      {levhalar, 1.0, ""},
      {{kutu(1, 0, 0, 0, 100, 100, 100), kutu(2, 200, 0, 0, 20, 20, 2)}, std::nullopt, bas + "katı 2: 1 mm" + son},
      {yedi, 20.0,
       bas + "katı 7: 1 mm, katı 6: 1,5 mm, katı 5: 2 mm, katı 4: 2,5 mm, katı 3: 3 mm ve 2 katı daha" + son},
  };
  for (const auto& d : durumlar) EXPECT_EQ(m::kenar_siniri_metni(d.katilar, d.kenar), d.metin);
}

TEST(MontajKopya, GruplarTasimaVeAynalama) {
  const auto k = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/montaj_kopya.step");
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(m::ikiz_gruplari(k), (std::vector<m::IkizGrubu>{{1, {}}, {2, {3, 4}}}));
  const auto t = m::tasima(k[1], k[3]);
  ASSERT_TRUE(t);
  EXPECT_LT(((*t).leftCols<3>() - Eigen::Matrix3d::Identity()).norm(), 1e-12);
  const Eigen::Vector3d fark(k[3].kutu[0] - k[1].kutu[0], k[3].kutu[1] - k[1].kutu[1], k[3].kutu[2] - k[1].kutu[2]);
  EXPECT_LT(((*t).col(3) - fark).norm(), 1e-6);

  // A rotated placement is rigid; a mirrored or scaled one is not.
  const TopoDS_Shape kup = BRepPrimAPI_MakeBox(6, 6, 6).Shape();
  gp_Trsf don, ayna, olcek;
  don.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), std::numbers::pi / 2);
  ayna.SetMirror(gp_Ax2(gp_Pnt(20, 0, 0), gp_Dir(1, 0, 0)));
  olcek.SetScale(gp_Pnt(0, 0, 0), 1.0000001);
  auto yerlestir = [&](int64_t no, const gp_Trsf& tr) {
    return kmq::ag::kati_bilgisi(no, TopoDS::Solid(kup.Moved(TopLoc_Location(tr), false)));
  };
  const std::vector<Kati> l{yerlestir(1, gp_Trsf()), yerlestir(2, don), yerlestir(3, ayna), yerlestir(4, olcek),
                            yerlestir(5, ayna)};
  EXPECT_TRUE(m::tasima(l[0], l[1]));
  EXPECT_FALSE(m::tasima(l[0], l[2]));
  EXPECT_FALSE(m::tasima(l[0], l[3]));
  EXPECT_EQ(m::ikiz_gruplari(l), (std::vector<m::IkizGrubu>{{1, {2}}, {3, {5}}, {4, {}}}));
  // The same geometry drawn twice is not a copy.
  const std::vector<Kati> iki{kutu(1, 0, 0, 0, 6, 6, 6), kutu(2, 10, 0, 0, 6, 6, 6)};
  EXPECT_EQ(m::ikiz_gruplari(iki), (std::vector<m::IkizGrubu>{{1, {}}, {2, {}}}));
}

TEST(MontajKopya, AgiTasiVeKopyaMetni) {
  auto a = kmq::test::yapili_kutu(0, 2, 2, 2, 1, 1, 1);
  a.sure.koy("hacim_s", 1.5);
  m::Tasima I = m::Tasima::Zero();
  I.leftCols<3>() = Eigen::Matrix3d::Identity();
  auto b = m::agi_tasi(a, I, 2);
  EXPECT_EQ(b.dugum, a.dugum);
  EXPECT_EQ(b.tet10, a.tet10);
  EXPECT_EQ(b.sinir_yuz, a.sinir_yuz);
  ASSERT_EQ(b.sure.ogeler().size(), 1u);
  EXPECT_EQ(b.sure.al("tasindi"), 2.0);
  b.dugum(0, 0) = 99.0;
  EXPECT_EQ(a.dugum(0, 0), 0.0);
  m::Tasima T = I;
  T.col(3) << 10, 0, 0;
  EXPECT_NEAR(m::agi_tasi(a, T, 1).dugum.col(0).minCoeff(), 10.0, 1e-15);

  struct Durum {
    std::vector<int64_t> kaynak;
    std::string metin;
  };
  for (const auto& d : std::vector<Durum>{{{0, 0, 0}, ""},
                                          {{0, 0, 0, 0, 2, 3, 0, 2, 0, 0, 2}, "katı 5, 8, 11 ← 2; katı 6 ← 3"},
                                          {{0, 0, 0, 3, 2, 0, 0, 2}, "katı 4 ← 3; katı 5, 8 ← 2"}}) {
    std::vector<kmq::ag::Ag> aglar;
    for (int64_t k : d.kaynak) aglar.push_back(tasinmis(k));
    EXPECT_EQ(m::kopya_metni(aglar), d.metin);
  }
}

TEST(MontajModel, OfsetlerBloklarVeKutleler) {
  const auto a1 = kmq::test::yapili_kutu(0, 4, 2, 2, 2, 1, 1);
  const auto a2 = kmq::test::yapili_kutu(4, 3, 2, 2, 1, 1, 1);
  std::vector<Kati> k(2);
  k[0].yuzler.resize(6);
  k[1].yuzler.resize(9);
  const auto m1 = malzeme(210000, 7.85e-9), m2 = malzeme(70000, 2.7e-9);
  const m::Model model(k, {a1, a2}, {m1, m2});
  const int64_t n1 = a1.dugum.rows(), n = n1 + a2.dugum.rows();
  EXPECT_EQ(model.dugum_ofset, (std::vector<int64_t>{0, n1, n}));
  EXPECT_EQ(model.yuz_sayisi, 15);
  EXPECT_EQ(model.dilim(2), std::make_pair(n1, n));
  EXPECT_EQ(model.ag.tet10.bottomRows(a2.tet10.rows()), (a2.tet10.array() + n1).matrix());
  EXPECT_EQ(model.ag.sinir_yuz.tail(a2.sinir_yuz.size()), (a2.sinir_yuz.array() + 6).matrix());
  EXPECT_DOUBLE_EQ(model.ag.kenar, std::min(a1.kenar, a2.kenar));
  EXPECT_DOUBLE_EQ(model.ag.hacim, 16.0 + 12.0);

  const auto mat = model.kur();
  ASSERT_EQ(mat.kutleler.size(), 2u);
  EXPECT_NEAR(mat.kutleler[0], 7.85e-9 * 16.0 * 1000.0, 1e-15);
  EXPECT_NEAR(mat.kutleler[1], 2.7e-9 * 12.0 * 1000.0, 1e-15);
  const auto e2 = kmq::eleman::kur(a2.dugum, a2.tet10, m2.E, m2.nu, m2.rho);
  const Eigen::MatrixXd blok = Eigen::MatrixXd(mat.K).bottomRightCorner(3 * a2.dugum.rows(), 3 * a2.dugum.rows());
  EXPECT_LT((blok - Eigen::MatrixXd(e2.K)).norm(), 1e-9 * e2.K.norm());
  EXPECT_EQ(Eigen::MatrixXd(mat.K).topRightCorner(3 * n1, 3 * a2.dugum.rows()).norm(), 0.0);

  // A displacement that is zero on solid 1 gives a zero geometric block and zero stresses there.
  kmq::Vektor u = kmq::Vektor::Zero(3 * n);
  for (int64_t i = n1; i < n; ++i) u[3 * i] = 1e-3 * (model.ag.dugum(i, 0) - 4.0);
  const Eigen::MatrixXd G = Eigen::MatrixXd(model.geometrik(u));
  EXPECT_EQ(G.topLeftCorner(3 * n1, 3 * n1).norm(), 0.0);
  EXPECT_GT(G.bottomRightCorner(3 * (n - n1), 3 * (n - n1)).norm(), 0.0);
  const auto g = model.gerilme(u);
  EXPECT_EQ(g.s.topRows(n1).norm(), 0.0);
  // Uniform strain 1e-3 along x in solid 2: sigma_x = E (1 - nu) / ((1 + nu)(1 - 2 nu)) * 1e-3.
  const double sx = 70000.0 * 0.7 / (1.3 * 0.4) * 1e-3;
  for (int64_t i = n1; i < n; ++i)
    if (g.gecerli[i]) {
      EXPECT_NEAR(g.s(i, 0), sx, 1e-6 * sx);
    }
}

// K + Kp merged row by row equals Eigen's sum entry for entry: rows of K alone, of Kp alone, of
// both with shared and own columns, empty rows; an uncompressed Kp; sizes that differ refused.
TEST(MontajModel, BagiEkleToplamaEsit) {
  const Eigen::Index n = 40;
  std::mt19937 ur(11);
  std::uniform_real_distribution<double> x(-1.0, 1.0);
  std::vector<Eigen::Triplet<double>> tk, tp;
  for (Eigen::Index r = 0; r < n; ++r)
    for (Eigen::Index c = 0; c < n; ++c) {
      const double u = 0.5 * (x(ur) + 1.0);
      if (r < 30 && u < 0.3) tk.emplace_back(r, c, x(ur));                        // rows 30.. of K empty
      if (r >= 10 && r < 35 && u > 0.2 && u < 0.4) tp.emplace_back(r, c, x(ur));  // rows ..9 and 35.. of Kp empty
    }
  kmq::Seyrek K(n, n), Kp(n, n);
  K.setFromTriplets(tk.begin(), tk.end());
  Kp.setFromTriplets(tp.begin(), tp.end());
  Kp.uncompress();
  const kmq::Seyrek beklenen = K + Kp;
  m::bagi_ekle(K, Kp);
  ASSERT_TRUE(K.isCompressed());
  ASSERT_EQ(K.nonZeros(), beklenen.nonZeros());
  for (Eigen::Index r = 0; r <= n; ++r) EXPECT_EQ(K.outerIndexPtr()[r], beklenen.outerIndexPtr()[r]) << r;
  for (Eigen::Index k = 0; k < K.nonZeros(); ++k) {
    EXPECT_EQ(K.innerIndexPtr()[k], beklenen.innerIndexPtr()[k]) << k;
    EXPECT_EQ(K.valuePtr()[k], beklenen.valuePtr()[k]) << k;
  }
  kmq::Seyrek kucuk(n - 1, n - 1);
  EXPECT_THROW(m::bagi_ekle(kucuk, Kp), std::invalid_argument);
}

TEST(MontajBilgi, SayiMetniAgAdediDilim) {
  m::Bilgi b;
  b.katilar.resize(13);
  for (int64_t k : {0, 0, 0, 0, 2, 3, 0, 2, 0, 0, 2, 0, 0}) b.aglar.push_back(tasinmis(k));
  b.aglar[3].sure.koy("tasindi", 0.0);  // a zero marker counts as built
  EXPECT_EQ(b.ag_adedi(), 9);
  EXPECT_EQ(b.katilar_metni(), "13 katı (9 ağ: aynı parçalar bir kez ağlandı)");
  m::Bilgi t;
  t.katilar.resize(1);
  t.katilar[0].yuzler.resize(6);
  t.aglar.resize(1);
  t.dugum_ofset = {0, 42};
  EXPECT_EQ(t.katilar_metni(), "1 katı");
  EXPECT_EQ(t.dilim(1), (std::pair<int64_t, int64_t>{0, 42}));
  EXPECT_EQ(t.yuz_metni({}), "");
  EXPECT_EQ(t.yuz_metni({2, 3}), "katı 1 yüz 2, 3");
}

TEST(MontajArsiv, YazOkuVeUzanti) {
  std::vector<Kati> k(2);
  auto a1 = kmq::test::yapili_kutu(0, 4, 2, 2, 2, 1, 1);
  a1.inceltme[3] = 0.5;
  a1.izdusum = kmq::ag::IzdusumRaporu{.kose = 4, .en_buyuk_kose_mm = 0.01};
  a1.sure.koy("hacim_s", 2.0);
  auto a2 = m::agi_tasi(a1, m::Tasima::Identity(), 1);
  for (int i = 0; i < 2; ++i) {
    k[static_cast<size_t>(i)].hacim = 16.0;
    k[static_cast<size_t>(i)].yuzler.resize(6);
  }
  const fs::path yol = gecici("arsiv");  // written and read as "arsiv.npz"
  m::aglari_kaydet(yol, {a1, a2});
  EXPECT_TRUE(fs::exists(yol.string() + ".npz"));
  EXPECT_FALSE(fs::exists(yol));
  const auto geri = m::aglari_yukle(yol, k);
  ASSERT_EQ(geri.size(), 2u);
  EXPECT_EQ(geri[0].dugum, a1.dugum);
  EXPECT_EQ(geri[0].tet10, a1.tet10);
  EXPECT_EQ(geri[1].sinir_yuz, a1.sinir_yuz);
  EXPECT_EQ(geri[0].inceltme, a1.inceltme);
  EXPECT_EQ(geri[0].izdusum, a1.izdusum);
  EXPECT_EQ(geri[0].sure.ogeler().size(), 1u);
  EXPECT_TRUE(geri[0].dosyadan());
  EXPECT_EQ(geri[1].sure.al("tasindi"), 1.0);
  EXPECT_EQ(m::kopya_metni(geri), "katı 2 ← 1");
  // An empty list.
  m::aglari_kaydet(gecici("bos.npz"), {});
  EXPECT_TRUE(m::aglari_yukle(gecici("bos.npz"), {}).empty());
}

TEST(MontajArsiv, UcMesajVeBozukDosya) {
  std::vector<Kati> k(2);
  const auto a = kmq::test::yapili_kutu(0, 4, 2, 2, 2, 1, 1);
  for (auto& x : k) {
    x.hacim = 16.0;
    x.yuzler.resize(6);
  }
  const fs::path yol = gecici("uc.npz");
  m::aglari_kaydet(yol, {a, a});
  const std::string p = yol.string();
  const std::string sil = "dosyayı silip yeniden ağlayın.";

  // Another format: a single-solid mesh file, then no "bicim" at all.
  const fs::path tek = gecici("tek.npz");
  a.kaydet(tek);
  EXPECT_EQ(ag_hatasi([&] { m::aglari_yukle(tek, k); }),
            "Ağ dosyası montaj ağı değil ya da eski biçimde (kmq-ag-4; bu sürüm kmq-montaj-ag-1 okur): " +
                tek.string() + " — " + sil);
  kmq::npz::yaz(gecici("bicimsiz.npz"), {{"adet", kmq::npz::kayan(1.0)}});
  EXPECT_TRUE(ag_hatasi([&] {
                m::aglari_yukle(gecici("bicimsiz.npz"), k);
              }).starts_with("Ağ dosyası montaj ağı değil ya da eski biçimde (?;"));
  // Count and match.
  std::vector<Kati> uc = k;
  uc.push_back(k[0]);
  EXPECT_EQ(ag_hatasi([&] { m::aglari_yukle(yol, uc); }),
            "Ağ dosyası bu montaja ait değil (2 katı; STEP'te 3): " + sil);
  struct Durum {
    double hacim;
    size_t yuz;
    bool gecer;
  };
  for (const Durum d : {Durum{16.0 / 1.019, 6, true}, Durum{16.0 / 0.981, 6, true}, Durum{16.0 / 1.021, 6, false},
                        Durum{16.0 / 0.979, 6, false}, Durum{16.0, 5, false}}) {
    std::vector<Kati> b = k;
    b[1].hacim = d.hacim;
    b[1].yuzler.resize(d.yuz);
    const std::string h = ag_hatasi([&] { m::aglari_yukle(yol, b); });
    if (d.gecer)
      EXPECT_EQ(h, "(hata yok)");
    else
      EXPECT_EQ(h, "Ağ dosyası bu montaja ait değil (katı 2: hacim ya da yüz sayısı tutmuyor); " + sil);
  }
  // Damage: bytes that are no archive, a node number out of range, a wrong shape, a missing
  // member, no file. The sentence names the damaged part in Turkish; no library or member text.
  const auto cumle = [&](const fs::path& f, const std::string& neden) {
    return "Ağ dosyası okunamadı ya da bozuk (" + neden + "): " + f.string() + " — " + sil;
  };
  const fs::path bozuk = gecici("bozuk.npz");
  std::ofstream(bozuk) << "PK bozuk";
  auto arsiv = kmq::npz::oku(yol);
  for (auto& [ad, d] : arsiv)
    if (ad == "k2_tet10") d.i8[0] = 10000;
  kmq::npz::yaz(gecici("aralik.npz"), arsiv);
  for (auto& [ad, d] : arsiv)
    if (ad == "k1_dugum") d = kmq::npz::kayanlar(std::vector<double>{1, 2, 3});
  kmq::npz::yaz(gecici("sekil.npz"), arsiv);
  auto eksik = kmq::npz::oku(yol);
  std::erase_if(eksik, [](const auto& u) { return u.first == "adet"; });
  kmq::npz::yaz(gecici("eksik.npz"), eksik);
  const std::vector<std::pair<fs::path, std::string>> durumlar{
      {bozuk, "geçerli bir ağ arşivi değil"},
      {gecici("aralik.npz"), "katı 2 ağı okunamadı"},
      {gecici("sekil.npz"), "katı 1 ağı okunamadı"},
      {gecici("eksik.npz"), "montaj bilgisi okunamadı"},
      {gecici("yok.npz"), "dosya yok"},
  };
  for (const auto& [f, neden] : durumlar) EXPECT_EQ(ag_hatasi([&] { m::aglari_yukle(f, k); }), cumle(f, neden));
}

TEST(MontajArsiv, YarimKalanYazmaArsivBirakmaz) {
  // A mesh whose report cannot be written as JSON text fails before the file exists.
  auto a = kmq::test::yapili_kutu(0, 4, 2, 2, 1, 1, 1);
  const fs::path yol = gecici("yarim.npz");
  fs::remove(yol);
  // The target folder is missing: the temporary file cannot be made and nothing is left behind.
  EXPECT_ANY_THROW(m::aglari_kaydet(gecici("yok_klasor") / "a.npz", {a}));
  EXPECT_FALSE(fs::exists(gecici("yok_klasor") / "a.npz"));
  m::aglari_kaydet(yol, {a});
  // Replacing an existing archive goes through a temporary name: no stray files remain.
  m::aglari_kaydet(yol, {a, a});
  size_t dosya = 0;
  for (const auto& e : fs::directory_iterator(yol.parent_path()))
    if (e.path().filename().string().starts_with("yarim")) ++dosya;
  EXPECT_EQ(dosya, 1u);
}

TEST(MontajAglariKur, KopyalarBirKezAglanir) {
  const auto k = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/montaj_kopya.step");
  ASSERT_EQ(k.size(), 4u);
  std::vector<std::string> satirlar;
  const auto r = m::aglari_kur(k, {5.0, 3.0, 3.0, 2.5}, 0.1, [&](const std::string& s) { satirlar.push_back(s); });
  ASSERT_EQ(satirlar.size(), 3u);
  EXPECT_EQ(satirlar[0], "Ağ kuruluyor: katı 1 (1 / 2; kenar 5 mm)…");
  EXPECT_EQ(satirlar[1], "Ağ kuruluyor: katı 2 (2 / 2; aynısı katı 3, 4; kenar 2,5 mm)…");
  EXPECT_EQ(satirlar[2], "2 katı aynı parçanın kopyası: ağı taşındı (2 ağ, 4 katı)");
  EXPECT_EQ(r.kenarlar, (std::vector<double>{5.0, 2.5, 2.5, 2.5}));
  EXPECT_EQ(m::kopya_metni(r.aglar), "katı 3, 4 ← 2");
  EXPECT_EQ(r.aglar[3].tet10, r.aglar[1].tet10);
  // The moved nodes lie in the copy's own box.
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(r.aglar[3].dugum.col(d).minCoeff(), k[3].kutu[static_cast<size_t>(d)], 1e-6);
    EXPECT_NEAR(r.aglar[3].dugum.col(d).maxCoeff(), k[3].kutu[static_cast<size_t>(d) + 3], 1e-6);
  }
  m::Bilgi b;
  b.katilar = k;
  b.aglar = r.aglar;
  EXPECT_EQ(b.katilar_metni(), "4 katı (2 ağ: aynı parçalar bir kez ağlandı)");
  const fs::path yol = gecici("kopya.npz");
  m::aglari_kaydet(yol, r.aglar);
  b.aglar = m::aglari_yukle(yol, k);
  EXPECT_EQ(b.katilar_metni(), "4 katı (2 ağ: aynı parçalar bir kez ağlandı)");
}

// A face that the kernel's triangulation of the whole solid, and the first of Gmsh's surface
// algorithms, leave without triangles is triangulated by the retries on the assembly path as on
// the single-solid one, in the contact search and in meshing; only when every attempt fails does
// the face's sentence stop it.
TEST(MontajAglariKur, YuzDenemeleriMontajdaDa) {
  const auto k = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/montaj_kopya.step");
  std::set<std::pair<int64_t, int>> cad_cekirdegi;
  // The volume mesher calls its hook in a child process: what it saw is kept in shared memory.
  void* bellek = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(bellek, MAP_FAILED);
  std::atomic<int>* gmsh_ikinci = new (bellek) std::atomic<int>(0);  // attempt 1 on face 5 seen
  int ret = 3;
  kmq::ag::AgArizasi ariza;
  ariza.cad_cekirdegi = [&](int64_t y, int d) {
    cad_cekirdegi.emplace(y, d);
    return y == 5 && d < ret;
  };
  ariza.gmsh = [gmsh_ikinci](int64_t y, int d) {
    if (y == 5 && d == 1) gmsh_ikinci->store(1);
    return y == 5 && d < 1;
  };
  const auto h = m::hazirla(
      k, {kmq::sinir::Sabit({1})}, 0.1, [](const std::string&) {}, ariza);
  EXPECT_EQ(h.temaslar.size(), 3u);
  const auto r = m::aglari_kur(
      k, {5.0, 2.5, 2.5, 2.5}, 0.1, [](const std::string&) {}, true, std::nullopt, ariza);
  EXPECT_TRUE(cad_cekirdegi.count({5, 3}));
  EXPECT_FALSE(cad_cekirdegi.count({5, 4}));
  EXPECT_EQ(gmsh_ikinci->load(), 1);
  for (size_t i = 0; i < k.size(); ++i) EXPECT_NEAR(r.aglar[i].hacim / k[i].hacim, 1.0, 1e-6) << "katı " << i + 1;
  ret = 9;  // the whole solid's triangulation and all eight retries
  EXPECT_EQ(ag_hatasi([&] {
              m::hazirla(
                  k, {kmq::sinir::Sabit({1})}, 0.1, [](const std::string&) {}, ariza);
            }),
            "Katı 1, yüz 5 üçgenlenemedi.");
  ::munmap(bellek, sizeof(std::atomic<int>));
}

// A small solid of an assembly gets the retries of a single part: its face that no algorithm
// meshes at the asked size is meshed finer and named; a crash of the mesher on it that every
// attempt meets stops the assembly with a sentence that names the solid.
TEST(MontajAglariKur, KucukKatiDenemeleriVeAdi) {
  const std::vector<Kati> k = {kutu(1, 0, 0, 0, 4, 2, 2), kutu(2, 4, 0, 0, 2, 2, 2)};
  kmq::ag::AgArizasi ariza;
  ariza.aglama_suresi_s = 60.0;
  ariza.yuzey_boyu = [](int64_t y, double oran, bool) { return y == 2 && oran == 1.0; };
  const auto r = m::aglari_kur(
      k, {10.0, 10.0}, 0.1, [](const std::string&) {}, false, std::nullopt, ariza);
  for (size_t i = 0; i < k.size(); ++i) {
    EXPECT_NEAR(r.aglar[i].hacim, k[i].hacim, 1e-9) << "katı " << i + 1;
    EXPECT_EQ(r.aglar[i].ince_yuzler, (std::map<int64_t, double>{{2, 0.25}})) << "katı " << i + 1;
  }
  kmq::ag::AgArizasi cokme;
  cokme.aglama_suresi_s = 60.0;
  cokme.cocuk = [](int) { ::raise(SIGSEGV); };
  EXPECT_EQ(ag_hatasi([&] {
              m::aglari_kur(
                  k, {10.0, 10.0}, 0.1, [](const std::string&) {}, false, std::nullopt, cokme);
            }),
            "Katı 1: Hacim ağı oluşturulamadı (Gmsh): ağlayıcı çöktü (SIGSEGV).");
}

// A solid of an assembly gets the mesher's healing as a single part does: beside a box, a
// cylinder with a void 0.02 mm from its wall (the faces the mesher names are meshed finer).
TEST(MontajAglariKur, OnarimMontajdaDa) {
  std::vector<Kati> k = {kutu(1, 10, -10, 0, 20, 20, 20), kmq::ag::katilar(kmq::test::ince_ceperli_silindir(3.98))[0]};
  k[1].no = 2;
  const auto r = m::aglari_kur(
      k, {4.0, 4.0}, 0.1, [](const std::string&) {}, false);
  EXPECT_NEAR(r.aglar[0].hacim, 8000.0, 1e-6);
  EXPECT_NEAR(r.aglar[1].hacim / (std::numbers::pi * (2000.0 - 360.0)), 1.0, 0.005);
}

TEST(MontajAglariKur, KaynakInceltmesiGrubuBoler) {
  // One weld-toe source on top of the second cube (solid 3) reaches that cube only: it is meshed
  // alone, and the first cube outside the reach (solid 2) keeps the last cube as its copy.
  const auto k = kmq::ag::step_oku(std::string(KMQ_FIKSTUR) + "/montaj_kopya.step");
  kmq::ag::Kaynak ek;
  ek.P.resize(1, 3);
  ek.P << 50.0, 20.0, 16.0;
  ek.h = kmq::Vektor::Constant(1, 1.5);
  std::vector<std::string> satirlar;
  const auto r = m::aglari_kur(
      k, {5.0, 2.5, 2.5, 2.5}, 0.1, [&](const std::string& s) { satirlar.push_back(s); }, true, ek);
  ASSERT_EQ(satirlar.size(), 4u);
  EXPECT_EQ(satirlar[1], "Ağ kuruluyor: katı 3 (2 / 3; kenar 2,5 mm)…");
  EXPECT_EQ(satirlar[2], "Ağ kuruluyor: katı 2 (3 / 3; aynısı katı 4; kenar 2,5 mm)…");
  EXPECT_EQ(satirlar[3], "1 katı aynı parçanın kopyası: ağı taşındı (3 ağ, 4 katı)");
  EXPECT_EQ(m::kopya_metni(r.aglar), "katı 4 ← 2");
  EXPECT_EQ(r.kenarlar, (std::vector<double>{5.0, 2.5, 2.5, 2.5}));
}
