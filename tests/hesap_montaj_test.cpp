// Whole-assembly analyses: a cantilever split into two bonded boxes against the one-box bar and
// the closed form, copies of one part meshed once (also from the archive), a pin through a
// plate bonded to its volume, and the errors that stop an assembly run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kmq/hesap.h"
#include "kmq/montaj/model.h"

using namespace kmq;
using namespace kmq::hesap;
namespace fs = std::filesystem;

namespace {

const std::string CELIK = "1.0038+AR";

std::string fikstur(const char* ad) { return (fs::path(KMQ_FIKSTUR) / ad).string(); }

struct GeciciKlasor {
  fs::path yol;
  explicit GeciciKlasor(const std::string& ad)
      : yol(fs::temp_directory_path() / (ad + "_" + std::to_string(::getpid()))) {
    fs::remove_all(yol);
    fs::create_directories(yol);
  }
  ~GeciciKlasor() {
    std::error_code h;
    fs::remove_all(yol, h);
  }
};

struct Kayitci {
  std::vector<std::string> metinler;
  Ilerleme f() {
    return [this](const std::string& m) { metinler.push_back(m); };
  }
  bool var(const std::string& bas) const {
    for (const auto& m : metinler)
      if (m.rfind(bas, 0) == 0) return true;
    return false;
  }
};

// Mean displacement of the nodes at x = 200.
Nokta3 uc_cokmesi(const Sonuc& r) {
  Nokta3 t = Nokta3::Zero();
  int adet = 0;
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i)
    if (std::fabs(r.ag.dugum(i, 0) - 200.0) < 1e-6) {
      t += r.u.row(i).transpose();
      ++adet;
    }
  return t / adet;
}

template <class Hata>
std::string hata_metni(const Girdi& g, Kayitci* k = nullptr) {
  try {
    hesapla(g, k ? k->f() : Ilerleme([](const std::string&) {}));
  } catch (const Hata& h) {
    return h.what();
  }
  return "(hata yok)";
}

}  // namespace

// Two boxes 100 x 20 x 20 bonded at x = 100, clamped at x = 0 (1.1), 1000 N down at x = 200 (2.2).
TEST(HesapMontaj, BolunmusKonsol) {
  Girdi g{.dosya = fikstur("montaj_kiris.step"), .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})}, .yukler = {sinir::Kuvvet({8}, {0.0, 0.0, -1000.0})}};
  g.kati_no = 0;
  g.kenar = 4.0;
  g.frekans_adedi = 0;
  Kayitci k;
  const Sonuc r = hesapla(g, k.f());
  ASSERT_TRUE(r.montaj);
  EXPECT_FALSE(r.kati);
  EXPECT_TRUE(k.var("Değen ve iç içe yüzler aranıyor…"));
  EXPECT_TRUE(k.var("2 katı: 1 değen yüz çifti, 0 iç içe katı çifti, 1 bağlı küme ("));
  EXPECT_TRUE(k.var("Katılar bağlanıyor…"));
  const auto& b = *r.montaj;
  ASSERT_EQ(b.baglar.size(), 1u);
  EXPECT_EQ(sayi(b.baglar[0].bagli_alan_mm2, 1), "400,0");
  EXPECT_EQ(b.katilar_metni(), "2 katı");
  ASSERT_EQ(r.kati_ozetleri().size(), 2u);
  EXPECT_EQ(r.yuz_metni({1, 8}), "katı 1 yüz 1; katı 2 yüz 2");
  EXPECT_TRUE(std::find_if(r.uyarilar.begin(), r.uyarilar.end(), [](const std::string& s) {
                return s.starts_with("Montaj: katılar değdikleri yüzlerde yapışık bağlı");
              }) != r.uyarilar.end());

  // Closed form with shear: P L^3 / (3 E I) + P L / (k G A), E = 210000, nu = 0.3, k = 5/6.
  const double tek_kutu = [&] {
    Girdi t{.dosya = fikstur("kutu_200x20x20.step"), .malzeme = CELIK,
            .sabitler = {sinir::Sabit({1})}, .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
    t.kenar = 4.0;
    t.frekans_adedi = 0;
    return -uc_cokmesi(hesapla(t, [](const std::string&) {})).z();
  }();
  const double cokme = -uc_cokmesi(r).z();
  EXPECT_NEAR(cokme, tek_kutu, 0.015 * tek_kutu);
  EXPECT_NEAR(cokme, 0.960, 0.03 * 0.960);
  EXPECT_NEAR(r.denge_farki(), 0.0, 1e-6);
}

TEST(HesapMontaj, KopyalarVeArsiv) {
  GeciciKlasor k("kmq_montaj_kopya");
  // Plate held at its bottom (1.5), a load on the top of the first cube (2.6 = global 12).
  Girdi g{.dosya = fikstur("montaj_kopya.step"), .malzeme = CELIK,
          .sabitler = {sinir::Sabit({5})}, .yukler = {sinir::Kuvvet({12}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  g.kenar = 3.0;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "kopya").string();
  const Sonuc r1 = hesapla(g, [](const std::string&) {});
  EXPECT_EQ(r1.montaj->katilar_metni(), "4 katı (2 ağ: aynı parçalar bir kez ağlandı)");
  EXPECT_EQ(montaj::kopya_metni(r1.montaj->aglar), "katı 3, 4 ← 2");
  EXPECT_EQ(r1.montaj->baglar.size(), 3u);
  EXPECT_TRUE(fs::exists(k.yol / "kopya.npz"));
  Kayitci kayit;
  const Sonuc r2 = hesapla(g, kayit.f());
  EXPECT_TRUE(kayit.var("Ağ dosyadan okunuyor: kopya.npz"));
  EXPECT_EQ(r2.sureler.al("ag_dosyasi"), 1.0);
  EXPECT_EQ(r2.sureler.al("ag_adedi"), 2.0);
  EXPECT_EQ(r2.montaj->katilar_metni(), "4 katı (2 ağ: aynı parçalar bir kez ağlandı)");
  EXPECT_LT((r2.u - r1.u).norm(), 1e-9 * r1.u.norm());   // the same meshes, the same answer

  // A damaged archive stops the run with the mesh error.
  std::ofstream(k.yol / "kopya.npz", std::ios::trunc) << "bozuk";
  EXPECT_TRUE(hata_metni<AgHatasi>(g).ends_with("dosyayı silip yeniden ağlayın."));
}

TEST(HesapMontaj, LevhadanGecenPim) {
  // Plate held on its side x = -10 (1.1); the pin's bottom (2.5 = global 11) pulled down.
  Girdi g{.dosya = fikstur("montaj_ic_ice.step"), .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})}, .yukler = {sinir::Kuvvet({11}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  g.kenar = 1.5;
  g.frekans_adedi = 0;
  const Sonuc r = hesapla(g, [](const std::string&) {});
  const auto& b = *r.montaj;
  ASSERT_EQ(b.ic_ice.size(), 1u);
  EXPECT_EQ(b.ic_ice[0].kole, 1);
  EXPECT_EQ(b.ic_ice[0].yuzler, (std::vector<int64_t>{5, 6}));
  ASSERT_EQ(b.baglar.size(), 1u);
  EXPECT_TRUE(b.baglar[0].ic_ice);
  EXPECT_EQ(sayi(b.baglar[0].hacim_mm3, 1), "48,0");
  EXPECT_GT(b.baglar[0].bagli_alan_mm2, 0.0);
  EXPECT_LT(r.denge_farki(), 1e-6);
}

TEST(HesapMontaj, DurduranHatalar) {
  // Three separate boxes held on solid 1 only: the counts line, then solid 2 named.
  Girdi g{.dosya = fikstur("uc_kati.step"), .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})}, .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  Kayitci k;
  EXPECT_TRUE(hata_metni<MontajHatasi>(g, &k).starts_with("Katı 2 başka hiçbir katıya değmiyor"));
  EXPECT_TRUE(k.var("3 katı: 0 değen yüz çifti, 0 iç içe katı çifti, 3 bağlı küme ("));

  // A per-solid material for a solid the file lacks: refused before any search.
  Girdi m{.dosya = fikstur("montaj_kiris.step"), .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})}, .yukler = {sinir::Kuvvet({8}, {0.0, 0.0, -100.0})}};
  m.kati_no = 0;
  m.malzemeler = std::map<int64_t, std::string>{{7, CELIK}, {5, CELIK}};
  Kayitci km;
  EXPECT_EQ(hata_metni<MontajHatasi>(m, &km), "Katı 5 yok (dosyada 2 katı var).");
  EXPECT_FALSE(km.var("Değen"));
  // A support face beyond the assembly's 12 faces.
  Girdi y = m;
  y.malzemeler.reset();
  y.sabitler = {sinir::Sabit({13})};
  EXPECT_EQ(hata_metni<MontajHatasi>(y), "Yüz 13 yok (montajda 12 yüz var).");
}
