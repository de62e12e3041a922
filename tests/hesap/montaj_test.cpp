// Whole-assembly analyses: a cantilever split into two bonded boxes against the one-box bar and
// the closed form (also with the ends overlapping or apart, and a pin pressed into a bore against
// the one solid they make), copies of one part meshed once (also from the archive), a pin through a
// plate bonded to its volume, a plate held by screws on the multigrid path against the direct
// solver, and the errors that stop an assembly run.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/civata.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/npz.h"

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

// An assembly that cannot fit in memory, whose thin plates cap their edge (half their 3 mm
// thickness) below the one asked: the out-of-memory answer carries the plates and their cap, since
// a larger --kenar cannot coarsen them. Asked no larger than the cap, the plain answer. Both
// come from the meshes' estimate, before the contact search and the meshing.
TEST(HesapMontaj, BellekYetmezseKenarSiniriAdlanir) {
  struct Geri {
    ~Geri() { pardiso::bos_bellek_okuyucu({}); }
  } geri;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(4ULL << 20); });
  Girdi g{.dosya = fikstur("levhalar_3mm.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({5})},
          .yukler = {sinir::Kuvvet({18}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  g.frekans_adedi = 0;
  g.incelt = false;
  for (const double kenar : {10.0, 1.4}) {
    SCOPED_TRACE(kenar);
    g.kenar = kenar;
    Kayitci k;
    try {
      hesapla(g, k.f());
      ADD_FAILURE() << "bellek yetmedi beklenirdi";
    } catch (const BellekHatasi& h) {
      EXPECT_EQ(kenar, 10.0);
      EXPECT_EQ(h.ek,
                "Kenar boyunu katıların inceliği sınırlıyor (bir katının kenarı kutusunun en kısa kenarının yarısını "
                "aşmaz): katı 1: 1,5 mm, katı 2: 1,5 mm, katı 3: 1,5 mm; --kenar bundan büyükse bu katıların ağı "
                "değişmez.");
    } catch (const std::bad_alloc&) {
      EXPECT_EQ(kenar, 1.4);
    }
    EXPECT_FALSE(k.var("Değen ve iç içe yüzler aranıyor"));
    EXPECT_FALSE(k.var("Ağ kuruluyor"));
  }
}

// Fatigue of an assembly whose second solid is aluminium: steel is assessed, the aluminium
// solid is named in the warning and its nodes carry no usage.
TEST(HesapMontaj, YorulmaYalnizKapsamdakiKatida) {
  Girdi g{.dosya = fikstur("montaj_kiris.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})},
          .yukler = {sinir::Kuvvet({8}, {0.0, 0.0, -1000.0})}};
  g.kati_no = 0;
  g.kenar = 5.0;
  g.frekans_adedi = 0;
  g.malzemeler = std::map<int64_t, std::string>{{1, CELIK}, {2, "3.4365-T6"}};
  auto ay = std::make_shared<yorulma::Ayar>();
  ay->yakinsama = false;
  g.yorulma = ay;
  const Sonuc r = hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.montaj);
  ASSERT_TRUE(r.yorulma);
  const auto& of = r.montaj->dugum_ofset;
  ASSERT_EQ(of.size(), 3u);
  int64_t birinci = 0, ikinci = 0;
  for (int64_t d = 0; d < r.yorulma->kullanim.size(); ++d) {
    if (!std::isfinite(r.yorulma->kullanim[d])) continue;
    (d < of[1] ? birinci : ikinci) += 1;
  }
  EXPECT_GT(birinci, 0);
  EXPECT_EQ(ikinci, 0);
  ASSERT_TRUE(r.yorulma->en_buyuk);
  EXPECT_EQ(r.yorulma->en_buyuk->kati, 1);
  const bool uyari = std::any_of(r.uyarilar.begin(), r.uyarilar.end(), [](const std::string& s) {
    return s.starts_with("Yorulma hesabı yapılmayan katılar: katı 2: 3.4365-T6");
  });
  EXPECT_TRUE(uyari);
}

// Two boxes 100 x 20 x 20 bonded at x = 100, clamped at x = 0 (1.1), 1000 N down at x = 200 (2.2).
TEST(HesapMontaj, BolunmusKonsol) {
  Girdi g{.dosya = fikstur("montaj_kiris.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})},
          .yukler = {sinir::Kuvvet({8}, {0.0, 0.0, -1000.0})}};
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
    Girdi t{.dosya = fikstur("kutu_200x20x20.step"),
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({1})},
            .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -1000.0})}};
    t.kenar = 4.0;
    t.frekans_adedi = 0;
    return -uc_cokmesi(hesapla(t, [](const std::string&) {})).z();
  }();
  const double cokme = -uc_cokmesi(r).z();
  RecordProperty("cokme_mm", metin::f(cokme, 5));
  RecordProperty("tek_kutu_mm", metin::f(tek_kutu, 5));
  EXPECT_NEAR(cokme, tek_kutu, 0.015 * tek_kutu);
  EXPECT_NEAR(cokme, 0.960, 0.03 * 0.960);
  EXPECT_NEAR(r.denge_farki(), 0.0, 1e-6);
}

namespace {

// The shapes as the solids of one STEP file.
void step_yaz(const fs::path& yol, const std::vector<TopoDS_Shape>& sekiller) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (const auto& s : sekiller) b.Add(c, s);
  STEPControl_Writer y;
  y.Transfer(sekiller.size() == 1 ? sekiller[0] : TopoDS_Shape(c), STEPControl_AsIs);
  ASSERT_EQ(y.Write(yol.string().c_str()), IFSelect_RetDone);
}

// Global number of the face of the file's solids whose centre lies at p.
int64_t yuz_no(const std::vector<ag::Kati>& katilar, const Nokta3& p) {
  int64_t ofset = 0;
  for (const auto& k : katilar) {
    for (const auto& y : k.yuzler)
      if ((Nokta3(y.merkez[0], y.merkez[1], y.merkez[2]) - p).norm() < 1e-6) return ofset + y.no;
    ofset += static_cast<int64_t>(k.yuzler.size());
  }
  ADD_FAILURE() << "yüz yok: " << p.transpose();
  return 0;
}

double bagli_alan(const Sonuc& r) {
  double a = 0.0;
  for (const auto& o : r.montaj->baglar) a += o.bagli_alan_mm2;
  return a;
}

}  // namespace

// Two bars 100 x 20 x 20 end to end, clamped at x = 0 and pulled down by 1000 N at x = 200, the
// second one reaching back over x = 100 (overlap) or starting short of it (gap): whether the ends
// meet as touching faces, as nested solids or both, the interface is bonded once and the assembly
// is the 200 mm bar.
TEST(HesapMontaj, BindirmeVeAralikBirKezBaglanir) {
  GeciciKlasor k("kmq_montaj_bindirme");
  auto konsol = [&](const std::vector<TopoDS_Shape>& sekiller, const std::string& ad) {
    const fs::path yol = k.yol / ad;
    step_yaz(yol, sekiller);
    const auto katilar = ag::step_oku(yol.string());
    Girdi g{.dosya = yol.string(),
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({yuz_no(katilar, {0, 10, 10})})},
            .yukler = {sinir::Kuvvet({yuz_no(katilar, {200, 10, 10})}, {0.0, 0.0, -1000.0})}};
    g.kati_no = katilar.size() == 1 ? 1 : 0;
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    return hesapla(g, [](const std::string&) {});
  };
  const Sonuc tek = konsol({BRepPrimAPI_MakeBox(200, 20, 20).Shape()}, "tek.step");
  const double tek_cokme = -uc_cokmesi(tek).z(), tek_vm = tek.vm_max_mesnet_disi();
  RecordProperty("tek_cokme_mm", metin::f(tek_cokme, 4));
  RecordProperty("tek_vm_MPa", metin::f(tek_vm, 2));
  // Closed form with shear (E 210000, nu 0.3, k 5/6): 0.9524 + 0.0030 mm.
  EXPECT_NEAR(tek_cokme, 0.955, 0.02 * 0.955);

  struct Durum {
    double aralik;
    int degen, ic_ice;
  };  // aralik < 0: overlap (mm)
  const std::vector<Durum> durumlar{{0.04, 1, 0}, {-0.01, 1, 1}, {-0.04, 1, 1}, {-0.1, 0, 1}, {-1.0, 0, 1}};
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.aralik);
    const double x0 = 100.0 + d.aralik;
    const Sonuc r = konsol(
        {BRepPrimAPI_MakeBox(100, 20, 20).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(x0, 0, 0), 200 - x0, 20, 20).Shape()},
        "iki_" + std::to_string(d.aralik) + ".step");
    ASSERT_TRUE(r.montaj);
    EXPECT_EQ(static_cast<int>(r.montaj->temaslar.size()), d.degen);
    EXPECT_EQ(static_cast<int>(r.montaj->ic_ice.size()), d.ic_ice);
    EXPECT_EQ(r.montaj->baglar.size(), 1u);
    EXPECT_NEAR(bagli_alan(r), 400.0, 4.0);
    const double cokme = -uc_cokmesi(r).z(), vm = r.vm_max_mesnet_disi();
    RecordProperty("cokme_" + std::to_string(d.aralik), metin::f(cokme, 4));
    RecordProperty("vm_" + std::to_string(d.aralik), metin::f(vm, 2));
    EXPECT_NEAR(cokme, tek_cokme, 0.02 * tek_cokme);
    EXPECT_NEAR(vm, tek_vm, 0.03 * tek_vm);
    EXPECT_LT(r.vm_max(), 1.1 * tek.vm_max());  // no peak at the bond
  }
}

// Three bars 100 x 20 x 20 in series, steel, aluminium, steel, clamped at x = 0 and pulled along x
// by 10 kN at x = 300: the end moves F L / A (2 / E_steel + 1 / E_aluminium), each solid stiff with
// its own material (the two steel solids, apart, are built as one material).
TEST(HesapMontaj, UcCubukIkiMalzeme) {
  GeciciKlasor k("kmq_montaj_uc_cubuk");
  const fs::path yol = k.yol / "uc_cubuk.step";
  step_yaz(yol, {BRepPrimAPI_MakeBox(100, 20, 20).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(100, 0, 0), 100, 20, 20).Shape(),
                 BRepPrimAPI_MakeBox(gp_Pnt(200, 0, 0), 100, 20, 20).Shape()});
  const auto katilar = ag::step_oku(yol.string());
  const std::string AL = "3.4365-T6";
  Girdi g{.dosya = yol.string(),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({yuz_no(katilar, {0, 10, 10})})},
          .yukler = {sinir::Kuvvet({yuz_no(katilar, {300, 10, 10})}, {10000.0, 0.0, 0.0})}};
  g.kati_no = 0;
  g.kenar = 5.0;
  g.frekans_adedi = 0;
  g.malzemeler = std::map<int64_t, std::string>{{1, CELIK}, {2, AL}, {3, CELIK}};
  const Sonuc r = hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.montaj);
  ASSERT_EQ(r.montaj->baglar.size(), 2u);
  double ux = 0.0;
  int adet = 0;
  for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i)
    if (std::fabs(r.ag.dugum(i, 0) - 300.0) < 1e-6) {
      ux += r.u(i, 0);
      ++adet;
    }
  ASSERT_GT(adet, 0);
  ux /= adet;
  const double beklenen = 10000.0 * 100.0 / 400.0 * (2.0 / malzeme::bul(CELIK).E + 1.0 / malzeme::bul(AL).E);
  RecordProperty("uc_mm", metin::f(ux, 5));
  RecordProperty("beklenen_mm", metin::f(beklenen, 5));
  EXPECT_NEAR(ux, beklenen, 0.02 * beklenen);
}

// A block 30 x 30 x 20 with a bore r 4 through it along z, held on its side x = -15, and a pin
// r 4.04 pressed through the bore (z 0 ... 40), pushed sideways at its top: the bore is bonded once,
// over the pin's area in it, and the assembly bends as the block and the pin made one solid.
TEST(HesapMontaj, DelikteSikiPim) {
  GeciciKlasor k("kmq_montaj_sikipim");
  const TopoDS_Shape blok =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(-15, -15, 0), 30, 30, 20).Shape(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 4, 22).Shape())
          .Shape();
  const TopoDS_Shape pim = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 4.04, 40).Shape();
  auto hesap = [&](const std::vector<TopoDS_Shape>& sekiller, const std::string& ad) {
    const fs::path yol = k.yol / ad;
    step_yaz(yol, sekiller);
    const auto katilar = ag::step_oku(yol.string());
    Girdi g{.dosya = yol.string(),
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({yuz_no(katilar, {-15, 0, 10})})},
            .yukler = {sinir::Kuvvet({yuz_no(katilar, {0, 0, 40})}, {100.0, 0.0, 0.0})}};
    g.kati_no = katilar.size() == 1 ? 1 : 0;
    g.kenar = 4.0;
    g.frekans_adedi = 0;
    return hesapla(g, [](const std::string&) {});
  };
  // Mean displacement of the pin's top.
  auto tepe = [](const Sonuc& r) {
    Nokta3 t = Nokta3::Zero();
    int adet = 0;
    for (Eigen::Index i = 0; i < r.ag.dugum.rows(); ++i)
      if (std::fabs(r.ag.dugum(i, 2) - 40.0) < 1e-6) {
        t += r.u.row(i).transpose();
        ++adet;
      }
    return Nokta3(t / adet);
  };
  const Sonuc tek = hesap({BRepAlgoAPI_Fuse(blok, pim).Shape()}, "tek.step");
  const Sonuc r = hesap({blok, pim}, "iki.step");
  ASSERT_TRUE(r.montaj);
  EXPECT_EQ(r.montaj->temaslar.size(), 1u);
  EXPECT_EQ(r.montaj->ic_ice.size(), 1u);
  EXPECT_EQ(r.montaj->baglar.size(), 1u);
  const double yanal = 2 * M_PI * 4.02 * 20;  // the bore's or the pin's side, whichever is tied
  EXPECT_NEAR(bagli_alan(r), yanal, 0.02 * yanal);
  const double u_tek = tepe(tek).x(), u = tepe(r).x();
  RecordProperty("tek_mm", metin::f(u_tek, 6));
  RecordProperty("iki_mm", metin::f(u, 6));
  EXPECT_NEAR(u, u_tek, 0.02 * u_tek);
}

TEST(HesapMontaj, KopyalarVeArsiv) {
  GeciciKlasor k("kmq_montaj_kopya");
  // Plate held at its bottom (1.5), a load on the top of the first cube (2.6 = global 12).
  Girdi g{.dosya = fikstur("montaj_kopya.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({5})},
          .yukler = {sinir::Kuvvet({12}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  g.kenar = 3.0;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "kopya").string();
  Kayitci ilk;
  const Sonuc r1 = hesapla(g, ilk.f());
  // The driver's meshing line, then one line per copy group.
  const auto ag_satiri = std::find(ilk.metinler.begin(), ilk.metinler.end(), "Ağ kuruluyor…");
  ASSERT_NE(ag_satiri, ilk.metinler.end());
  ASSERT_NE(ag_satiri + 1, ilk.metinler.end());
  EXPECT_TRUE((ag_satiri + 1)->starts_with("Ağ kuruluyor: katı ")) << *(ag_satiri + 1);
  EXPECT_EQ(r1.montaj->katilar_metni(), "4 katı (2 ağ: aynı parçalar bir kez ağlandı)");
  EXPECT_EQ(montaj::kopya_metni(r1.montaj->aglar), "katı 3, 4 ← 2");
  EXPECT_EQ(r1.montaj->baglar.size(), 3u);
  EXPECT_TRUE(fs::exists(k.yol / "kopya.npz"));
  Kayitci kayit;
  const Sonuc r2 = hesapla(g, kayit.f());
  EXPECT_TRUE(kayit.var("Ağ dosyadan okunuyor: kopya.npz"));
  EXPECT_FALSE(kayit.var("Ağ kuruluyor"));
  EXPECT_TRUE(r2.sureler.isaretli("ag_dosyasi"));
  EXPECT_EQ(r2.sureler.al("ag_adedi"), 2.0);
  EXPECT_EQ(r2.montaj->katilar_metni(), "4 katı (2 ağ: aynı parçalar bir kez ağlandı)");
  EXPECT_LT((r2.u - r1.u).norm(), 1e-9 * r1.u.norm());  // the same meshes, the same answer

  // A copy's mesh claiming another edge than asked: the archive is of other settings, so the
  // assembly is meshed again and the archive rewritten; the next run reads it.
  {
    npz::Arsiv a = npz::oku(k.yol / "kopya.npz");
    for (auto& [ad, d] : a)
      if (ad == "k3_kenar") d = npz::kayan(6.0);
    npz::yaz(k.yol / "kopya.npz", a, true);
    Kayitci yeni;
    const Sonuc r3 = hesapla(g, yeni.f());
    EXPECT_TRUE(
        yeni.var("Ağ dosyası bu ayarlarla kurulmamış (katı 3: kenar 6,00 mm; istenen 3,00 mm): ağ yeniden "
                 "kurulup dosyaya yazılıyor."));
    EXPECT_TRUE(yeni.var("Ağ kuruluyor…"));
    EXPECT_FALSE(r3.sureler.isaretli("ag_dosyasi"));
    for (const auto& m : r3.montaj->aglar) EXPECT_EQ(m.kenar, 3.0);
    Kayitci sonra;
    hesapla(g, sonra.f());
    EXPECT_TRUE(sonra.var("Ağ dosyadan okunuyor: kopya.npz"));
    EXPECT_FALSE(sonra.var("Ağ kuruluyor"));
  }

  // A copy record that names a solid of another shape (the plate) is refused; the file stays.
  {
    npz::Arsiv a = npz::oku(k.yol / "kopya.npz");
    for (auto& [ad, d] : a)
      if (ad == "k3_kaynak") {
        d = npz::tamlar(std::vector<int64_t>{1});
        d.sekil = {};
      }
    npz::yaz(k.yol / "kopya.npz", a, true);
    EXPECT_EQ(
        hata_metni<AgHatasi>(g),
        "Ağ dosyası bu montaja ait değil (katı 3: başka bir katının kopyası olarak kayıtlı); dosyayı silip yeniden "
        "ağlayın.");
    EXPECT_TRUE(fs::is_regular_file(k.yol / "kopya.npz"));
  }

  // A damaged archive stops the run with the mesh error.
  std::ofstream(k.yol / "kopya.npz", std::ios::trunc) << "bozuk";
  EXPECT_TRUE(hata_metni<AgHatasi>(g).ends_with("dosyayı silip yeniden ağlayın."));
}

// With the meshes from the archive, bonds and the solution that together could not fit are
// refused before the bonds are built (the meshes' estimate does not apply to an archive).
TEST(HesapMontaj, BellekYetmezseBaglanmadanReddedilir) {
  GeciciKlasor k("kmq_montaj_bag_bellek");
  struct Geri {
    ~Geri() { pardiso::bos_bellek_okuyucu({}); }
  } geri;
  Girdi g{.dosya = fikstur("montaj_kopya.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({5})},
          .yukler = {sinir::Kuvvet({12}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  g.kenar = 3.0;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "kopya").string();
  const Sonuc r = hesapla(g, [](const std::string&) {});
  const auto dugum = static_cast<uint64_t>(r.ag.dugum.rows());
  // Less than the solution alone needs on its leanest path (3.3 KB per dof).
  pardiso::bos_bellek_okuyucu([dugum] { return std::optional<uint64_t>(3 * dugum * 3000); });
  Kayitci kayit;
  EXPECT_THROW(hesapla(g, kayit.f()), std::bad_alloc);
  EXPECT_TRUE(kayit.var("Ağ dosyadan okunuyor: kopya.npz"));
  EXPECT_FALSE(kayit.var("Katılar bağlanıyor"));
}

// An archive of another assembly whose solids have the same volumes and face counts (the second
// bar beside the first instead of after it, or shifted 2 mm sideways) is refused; the assembly's
// own archive is used.
TEST(HesapMontaj, BaskaMontajinArsiviKullanilmaz) {
  GeciciKlasor k("kmq_montaj_baska_arsiv");
  auto step = [&](const char* ad, gp_Pnt ikinci) {
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 20, 20).Shape());
    b.Add(c, BRepPrimAPI_MakeBox(ikinci, 100, 20, 20).Shape());
    STEPControl_Writer w;
    EXPECT_EQ(w.Transfer(c, STEPControl_AsIs), IFSelect_RetDone);
    EXPECT_EQ(w.Write((k.yol / ad).c_str()), IFSelect_RetDone);
    return (k.yol / ad).string();
  };
  const std::string uc_uca = step("uc_uca.step", gp_Pnt(100, 0, 0)), yan_yana = step("yan_yana.step", gp_Pnt(0, 20, 0)),
                    kaymis = step("kaymis.step", gp_Pnt(100, 2, 0));
  auto girdi = [&](const std::string& d) {
    Girdi g{.dosya = d,
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({1})},
            .yukler = {sinir::Kuvvet({8}, {0.0, 0.0, -100.0})}};
    g.kati_no = 0;
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    g.ag_dosyasi = (k.yol / "arsiv.npz").string();
    return g;
  };
  hesapla(girdi(uc_uca), [](const std::string&) {});
  EXPECT_EQ(hata_metni<AgHatasi>(girdi(yan_yana)),
            "Ağ dosyası bu montaja ait değil (katı 2: yüzleri bu katının yüzlerine uymuyor); dosyayı silip yeniden "
            "ağlayın.");
  EXPECT_EQ(hata_metni<AgHatasi>(girdi(kaymis)),
            "Ağ dosyası bu montaja ait değil (katı 2: sınır düğümleri CAD yüzlerinin üzerinde değil); dosyayı silip "
            "yeniden ağlayın.");
  Kayitci kayit;
  hesapla(girdi(uc_uca), kayit.f());
  EXPECT_TRUE(kayit.var("Ağ dosyadan okunuyor: arsiv.npz"));
}

TEST(HesapMontaj, LevhadanGecenPim) {
  // Plate held on its side x = -10 (1.1); the pin's bottom (2.5 = global 11) pulled down.
  Girdi g{.dosya = fikstur("montaj_ic_ice.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})},
          .yukler = {sinir::Kuvvet({11}, {0.0, 0.0, -100.0})}};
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
  Girdi g{.dosya = fikstur("uc_kati.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})},
          .yukler = {sinir::Kuvvet({2}, {0.0, 0.0, -100.0})}};
  g.kati_no = 0;
  Kayitci k;
  EXPECT_TRUE(hata_metni<MontajHatasi>(g, &k).starts_with("Katı 2 başka hiçbir katıya değmiyor"));
  EXPECT_TRUE(k.var("3 katı: 0 değen yüz çifti, 0 iç içe katı çifti, 3 bağlı küme ("));

  // A cube held on the fixed block only by a 0,2 x 0,2 foot: one cluster, yet the cube is named
  // before meshing, with the touching area (0,04 mm²).
  Girdi ayak{.dosya = fikstur("montaj_ayakli.step"),
             .malzeme = CELIK,
             .sabitler = {sinir::Sabit({5})},
             .yukler = {sinir::Kuvvet({9}, {0.0, 0.0, -100.0})}};
  ayak.kati_no = 0;
  ayak.frekans_adedi = 0;
  Kayitci ka;
  const std::string metin = hata_metni<MontajHatasi>(ayak, &ka);
  EXPECT_TRUE(metin.starts_with("Katı 2 öteki katılara yalnız bir çizgi ya da nokta boyunca değiyor (değen alan 0,04"))
      << metin;
  EXPECT_TRUE(
      metin.ends_with(" mm², bir elemandan dar) ve mesnedi yok: hesap yapılamaz. Değen yüzleri denetleyin ya "
                      "da bu katıya da mesnet verin."))
      << metin;
  EXPECT_TRUE(ka.var("2 katı: 1 değen yüz çifti, 0 iç içe katı çifti, 1 bağlı küme ("));
  EXPECT_FALSE(ka.var("Ağ kuruluyor"));

  // A per-solid material for a solid the file lacks: refused before any search.
  Girdi m{.dosya = fikstur("montaj_kiris.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({1})},
          .yukler = {sinir::Kuvvet({8}, {0.0, 0.0, -100.0})}};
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

namespace {

// Two one-element solids (corners (0,0,0), (10,0,0), (0,10,0), (0,0,10)) side by side as an
// assembly result with the given bonds; stresses small, nothing else to report.
Sonuc iki_elemanli(std::vector<montaj::BagOzeti> baglar) {
  Noktalar kose(4, 3);
  kose << 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10;
  Tet4 t(1, 4);
  t << 0, 1, 2, 3;
  const auto t10 = eleman::tet10_yap(kose, t);
  ag::Ag a;
  a.dugum = t10.dugum;
  a.tet10 = t10.tet10;
  a.sinir = ag::sinir_ucgenleri(a.dugum, a.tet10);
  a.sinir_yuz = TamVektor::LinSpaced(4, 1, 4);
  a.hacim = 1000.0 / 6;
  ag::Kati k;
  k.hacim = a.hacim;
  for (int i = 1; i <= 4; ++i)
    k.yuzler.push_back(ag::Yuz{.no = i, .tur = "düzlem", .alan = 1.0, .merkez = {}, .normal = {}});
  for (const auto& [no, fark] : ag::yuz_alan_farklari(a, k)) k.yuzler[no - 1].alan = fark + 1.0;
  auto b = std::make_shared<montaj::Bilgi>();
  b->katilar = {k, k};
  b->katilar[0].no = 1;
  b->katilar[1].no = 2;
  b->aglar = {a, a};
  const malzeme::Malzeme mz{
      .ad = "Çelik", .E = 210000, .nu = 0.3, .rho = 7.85e-9, .Re = 235, .Rm = 360, .hal_bagimli = false};
  b->malzemeler = {mz, mz};
  b->kutleler = {1.0, 1.0};
  b->dugum_ofset = {0, 10, 20};
  b->bag_dugum = Maske::Constant(20, false);
  b->baglar = std::move(baglar);
  b->uyarilar = {"Hazırlık uyarısı."};
  Sonuc r;
  r.girdi = Girdi{.dosya = "x.step", .malzeme = "Çelik", .sabitler = {sinir::Sabit({1})}, .yukler = {}};
  r.malzeme = mz;
  r.ag = montaj::Model(b->katilar, b->aglar, b->malzemeler).ag;
  r.montaj = b;
  r.u = Noktalar::Zero(20, 3);
  r.vm = Vektor::Zero(20);
  r.vm.head(4).setConstant(10.0);
  r.vm.segment(10, 4).setConstant(10.0);
  r.gecerli = Maske::Constant(20, false);
  r.gecerli.head(4).setConstant(true);
  r.gecerli.segment(10, 4).setConstant(true);
  r.sabit_dugum = Maske::Constant(20, false);
  return r;
}

montaj::BagOzeti bag(bool ic_ice, double cad, double bagli) {
  montaj::BagOzeti o;
  o.kole = 2;
  o.ana = 1;
  o.ic_ice = ic_ice;
  o.alan_cad_mm2 = cad;
  o.bagli_alan_mm2 = bagli;
  return o;
}

}  // namespace

TEST(HesapMontaj, MontajUyarilari) {
  const std::string NOT_ =
      "Montaj: katılar değdikleri yüzlerde yapışık bağlı kabul edildi (kaynaklı ya da yapıştırılmış gibi); "
      "ayrılma, kayma, sürtünme ve cıvata ön yükü hesaba girmez. Gerçek temasta yük yolu farklı olabilir.";
  EXPECT_EQ(uyarilar(iki_elemanli({})), (std::vector<std::string>{"Hazırlık uyarısı.", NOT_}));
  struct Durum {
    montaj::BagOzeti bag;
    std::string metin;
  };
  const std::vector<Durum> durumlar{
      {bag(false, 1000.0, 800.0), ""},
      {bag(false, 1000.0, 799.9),
       "Katı 2 \u2013 katı 1 bağında ağın bağladığı alan (799,9 mm²) CAD'de değen alandan (1000,0 mm²) çok az: "
       "kenar boyunu küçültün."},
      {bag(false, 0.0, 0.0), ""},
      {bag(true, 50.0, 0.0), "Katı 2 katı 1 içine geçiyor ama ağda bağlanamadı: kenar boyunu küçültün."},
      {bag(true, 50.0, 1.0), ""},
  };
  for (const auto& d : durumlar) {
    const auto u = uyarilar(iki_elemanli({d.bag}));
    ASSERT_GE(u.size(), 2u);
    EXPECT_EQ(u.size() == 3 ? u[2] : "", d.metin) << d.bag.alan_cad_mm2 << " " << d.bag.bagli_alan_mm2;
  }
  // Yield in solid 2 and a bond node everywhere in solid 1 (no node outside the bond strip).
  Sonuc r = iki_elemanli({});
  r.vm.segment(10, 4).setConstant(300.0);
  r.montaj->bag_dugum.head(10).setConstant(true);
  const auto u = uyarilar(r);
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(u[2],
            "En büyük eşdeğer gerilme akma dayanımını aşıyor (katı 2): doğrusal elastik hesap bu bölgede "
            "geçerli değil.");
  EXPECT_TRUE(u[3].starts_with("Katı 1: bağ çevresi dışında düğüm kalmadı (ince, bağlı parça)")) << u[3];
}

TEST(HesapMontaj, SonucOzetiMontajBicimi) {
  GeciciKlasor k("kmq_montaj_ozet");
  const fs::path pdf = k.yol / "rapor.pdf";
  std::ofstream(pdf) << "%PDF-1.4\n";
  Sonuc r = iki_elemanli({bag(false, 10.0, 10.0)});
  r.montaj->malzemeler[1].ad = "Alüminyum";
  r.montaj->malzemeler[1].Re = 100;
  r.girdi.kati_no = 0;
  const json::Nesne o = sonuc_ozeti::ozet(r, pdf, 3).nesne();
  EXPECT_EQ(json::yaz(*o.bul("hesap")->nesne().bul("montaj")), "true");
  const auto& step = o.bul("step")->nesne();
  EXPECT_EQ(json::yaz(*step.bul("kati")), "0");
  EXPECT_EQ(json::yaz(*step.bul("kati_sayisi")), "2");
  const auto& mz = o.bul("malzemeler")->dizi();
  ASSERT_EQ(mz.size(), 2u);
  EXPECT_EQ(json::yaz(*mz[0].nesne().bul("katilar")), "[1]");
  EXPECT_EQ(json::yaz(*mz[1].nesne().bul("katilar")), "[2]");
  const auto& sonuc = o.bul("sonuc")->nesne();
  EXPECT_EQ(sonuc.bul("esdeger_gerilme_disinda")->nesne().bul("ayrilan")->metin(), "mesnet ve bağ çevresi");
  const auto& katilar = sonuc.bul("katilar")->dizi();
  ASSERT_EQ(katilar.size(), 2u);
  EXPECT_EQ(katilar[1].nesne().bul("malzeme")->metin(), "Alüminyum");
  EXPECT_EQ(katilar[1].nesne().bul("emniyet_akma")->nesne().bul("metin")->metin(), "10,00");
  EXPECT_EQ(katilar[0].nesne().size(), 10u);
}

// Two stacked blocks bonded at z = 20, the lower one clamped at z = 0, the upper one loaded on its
// top (z = 40) by (1000, 0, 5000) N and held by the bond only: the bond passes exactly that load, and
// about the interface centre (0, 0, 20) the moment is (0, 20 mm * 1000 N, 0).
TEST(HesapMontaj, AraYuzBileskesi) {
  Girdi g{.dosya = fikstur("iki_blok.step"),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({5})},
          .yukler = {sinir::Kuvvet({12}, {1000.0, 0.0, 5000.0})}};
  g.kati_no = 0;
  g.kenar = 10.0;
  g.frekans_adedi = 0;
  const Sonuc r = hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.montaj);
  ASSERT_EQ(r.yuz_metni({5, 12}), "katı 1 yüz 5; katı 2 yüz 6");

  using civata::AraYuzYuku;
  for (const double yon : {1.0, -1.0}) {
    SCOPED_TRACE(yon);
    const AraYuzYuku y = civata::ara_yuz_bileskesi(r, {2, 2}, {0, 0, 30}, {0, 0, 3 * yon}, {2, 0, 1});
    EXPECT_EQ(y.cevrildi, yon < 0);
    EXPECT_NEAR(y.F_A, 5000.0, 0.5);
    EXPECT_NEAR(y.F_Q[0], 1000.0, 0.5);
    EXPECT_NEAR(y.F_Q[1], 0.0, 0.5);
    EXPECT_NEAR(y.M_t, 0.0, 5.0);
    EXPECT_NEAR(y.M_u, 0.0, 5.0);
    EXPECT_NEAR(y.M_v, 20000.0, 5.0);
    EXPECT_NEAR(y.merkez[2], 20.0, 1e-9);
    EXPECT_EQ(y.merkez[0], 0.0);
    EXPECT_EQ(y.normal, (civata::Vek3{0, 0, 1}));
    EXPECT_NEAR(y.u[0], 1.0, 1e-12);
    EXPECT_NEAR(y.v[1], 1.0, 1e-12);
  }
  // The lower block as the cluster: it holds the upper one, so it sees the opposite force.
  const AraYuzYuku alt = civata::ara_yuz_bileskesi(r, {1}, {0, 0, 10}, {0, 0, 1}, {1, 0, 0});
  EXPECT_TRUE(alt.cevrildi);
  EXPECT_NEAR(alt.F_A, 5000.0, 0.5);  // n turned to -z: still pulled apart
  EXPECT_NEAR(alt.merkez[2], 20.0, 1e-9);

  auto hata = [&](std::vector<int64_t> kume, civata::Vek3 n, civata::Vek3 u) {
    try {
      civata::ara_yuz_bileskesi(r, kume, {0, 0, 0}, n, u);
    } catch (const civata::CivataHatasi& e) {
      return std::string(e.what());
    }
    return std::string("hata yok");
  };
  EXPECT_EQ(hata({}, {0, 0, 1}, {1, 0, 0}), "Küme katıları 1 … 2 arasında olmalı.");
  EXPECT_EQ(hata({0, 1}, {0, 0, 1}, {1, 0, 0}), "Küme katıları 1 … 2 arasında olmalı.");
  EXPECT_EQ(hata({3}, {0, 0, 1}, {1, 0, 0}), "Küme katıları 1 … 2 arasında olmalı.");
  EXPECT_EQ(hata({2, 1, 2}, {0, 0, 1}, {1, 0, 0}), "Küme bütün katıları içeriyor: ara yüz yok (öbür taraf boş).");
  EXPECT_EQ(hata({2}, {0, 0, 2}, {0, 0, -5}), "u ekseni cıvata eksenine (normal) paralel olamaz.");
  EXPECT_EQ(hata({2}, {0, 0, 0}, {1, 0, 0}), "Cıvata ekseni (normal) sıfır olamaz.");
}

// Three blocks 20 x 20 x 20 stacked (solid 2 at z 0..20, solid 3 at 20..40, solid 1 at 40..60), the
// lowest clamped at z = 0 and the top one loaded at its top centre (10, 10, 60) by (100, 0, -1000) N.
// Whatever the cluster, the bonds pass the load across the one plane between it and the others, and
// the centre sits on that plane: the moment about (10, 10, z) is 100 N * (60 - z), also when the
// cluster holds a bond of its own (solids 1 and 3).
TEST(HesapMontaj, AraYuzBileskesiKumeIciBagSayilmaz) {
  GeciciKlasor k("kmq_montaj_uc_blok");
  const fs::path yol = k.yol / "uc_blok.step";
  step_yaz(yol, {BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 40), 20, 20, 20).Shape(), BRepPrimAPI_MakeBox(20, 20, 20).Shape(),
                 BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 20), 20, 20, 20).Shape()});
  const auto katilar = ag::step_oku(yol.string());
  Girdi g{.dosya = yol.string(),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({yuz_no(katilar, {10, 10, 0})})},
          .yukler = {sinir::Kuvvet({yuz_no(katilar, {10, 10, 60})}, {100.0, 0.0, -1000.0})}};
  g.kati_no = 0;
  g.kenar = 4.0;
  g.frekans_adedi = 0;
  const Sonuc r = hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(r.montaj);
  ASSERT_EQ(r.montaj->baglar.size(), 2u);
  struct Durum {
    std::vector<int64_t> kume;
    double z;  // the plane between the cluster and the others
    bool alt;  // the cluster below it: n turned to -z, u = x, v = -y
  };
  const std::vector<Durum> durumlar{
      {{1}, 40.0, false}, {{1, 3}, 20.0, false}, {{3, 1}, 20.0, false}, {{2, 3}, 40.0, true}, {{2}, 20.0, true}};
  for (const auto& d : durumlar) {
    SCOPED_TRACE(::testing::PrintToString(d.kume));
    const civata::AraYuzYuku y = civata::ara_yuz_bileskesi(r, d.kume, {10, 10, 30}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(y.cevrildi, d.alt);
    EXPECT_NEAR(y.merkez[2], d.z, 1e-9);
    // Above: the bond carries the load into the cluster; below: the cluster holds it.
    EXPECT_NEAR(y.F_A, -1000.0, 0.5);
    EXPECT_NEAR(y.F_Q[0], d.alt ? -100.0 : 100.0, 0.5);
    EXPECT_NEAR(y.F_Q[1], 0.0, 0.5);
    EXPECT_NEAR(y.M_t, 0.0, 5.0);
    EXPECT_NEAR(y.M_u, 0.0, 5.0);
    EXPECT_NEAR(y.M_v, 100.0 * (60.0 - d.z), 5.0);
  }
}

// A plate 40 x 20 x 3 held 0.5 mm above a base block 40 x 20 x 6 by two screws (shank r 2 through
// holes in both, head r 3.5 on the plate): only small bonded interfaces join the four solids. The
// base is held at its bottom and the plate's end pushed down. On one mesh, the multigrid path
// (its tied slave nodes out of the hierarchy) converges and gives the direct solver's answer within
// its tolerance, and its frequencies.
TEST(HesapMontaj, VidalarlaTutulanLevhaYinelemeli) {
  GeciciKlasor k("kmq_montaj_vidali");
  TopoDS_Shape taban = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 40, 20, 6).Shape();
  TopoDS_Shape levha = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 6.5), 40, 20, 3).Shape();
  std::vector<TopoDS_Shape> vidalar;
  for (double x : {10.0, 30.0}) {
    const TopoDS_Shape delik = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 10, -1), gp_Dir(0, 0, 1)), 2.0, 12.0).Shape();
    taban = BRepAlgoAPI_Cut(taban, delik).Shape();
    levha = BRepAlgoAPI_Cut(levha, delik).Shape();
    vidalar.push_back(
        BRepAlgoAPI_Fuse(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 10, 2.0), gp_Dir(0, 0, 1)), 2.0, 7.5).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 10, 9.5), gp_Dir(0, 0, 1)), 3.5, 2.0).Shape())
            .Shape());
  }
  std::vector<TopoDS_Shape> sekiller{taban, levha};
  sekiller.insert(sekiller.end(), vidalar.begin(), vidalar.end());
  const fs::path yol = k.yol / "vidali.step";
  step_yaz(yol, sekiller);
  const auto katilar = ag::step_oku(yol.string());
  ASSERT_EQ(katilar.size(), 4u);
  Girdi g{.dosya = yol.string(),
          .malzeme = CELIK,
          .sabitler = {sinir::Sabit({yuz_no(katilar, {20, 10, 0})})},
          .yukler = {sinir::Kuvvet({yuz_no(katilar, {40, 10, 8})}, {0.0, 0.0, -1000.0})}};
  g.kati_no = 0;
  g.kenar = 4.0;
  g.incelt = false;
  g.frekans_adedi = 0;
  g.ag_dosyasi = (k.yol / "ag").string();  // one mesh for both paths
  struct Geri {
    ~Geri() { pardiso::bos_bellek_okuyucu({}); }
  } geri;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1000ULL << 20); });  // too little for PARDISO
  g.cozucu_ayarlari.dogrudan_sinir = 1 << 30;
  const Sonuc d = hesapla(g, [](const std::string&) {});
  g.cozucu_ayarlari.dogrudan_sinir = 0;
  const Sonuc y = hesapla(g, [](const std::string&) {});
  ASSERT_TRUE(d.montaj && y.montaj);
  EXPECT_EQ(d.montaj->baglar.size(), y.montaj->baglar.size());
  EXPECT_GE(y.montaj->baglar.size(), 4u);  // each screw in the base and in the plate
  EXPECT_EQ(d.cozum.yontem, cozucu::YONTEM_SUPERLU);
  EXPECT_EQ(y.cozum.yontem, cozucu::YONTEM_COK_IZGARA);
  EXPECT_GT(y.cozum.yineleme, 0);
  EXPECT_LE(y.cozum.goreli_artik, cozucu::CG_TOL);
  RecordProperty("serbestlik", static_cast<int>(y.ag.sd()));
  RecordProperty("yineleme", static_cast<int>(y.cozum.yineleme));
  ASSERT_EQ(d.u.size(), y.u.size());
  const double fark = (y.u - d.u).norm() / d.u.norm();
  RecordProperty("goreli_fark", metin::e(fark, 2));
  EXPECT_LT(fark, 1e-6);
  EXPECT_NEAR(y.vm_max(), d.vm_max(), 1e-6 * d.vm_max());
  EXPECT_NEAR(y.vm_max_mesnet_disi(), d.vm_max_mesnet_disi(), 1e-6 * d.vm_max_mesnet_disi());
  // The frequencies on the multigrid path (its block eigen-solver) are the direct path's.
  g.frekans_adedi = 4;
  g.cozucu_ayarlari.dogrudan_sinir = 1 << 30;
  const Sonuc df = hesapla(g, [](const std::string&) {});
  g.cozucu_ayarlari.dogrudan_sinir = 0;
  const Sonuc yf = hesapla(g, [](const std::string&) {});
  EXPECT_EQ(yf.cozum.yontem, cozucu::YONTEM_COK_IZGARA);
  ASSERT_EQ(df.frekanslar.size(), 4);
  ASSERT_EQ(yf.frekanslar.size(), 4);
  for (Eigen::Index i = 0; i < 4; ++i) EXPECT_NEAR(yf.frekanslar[i], df.frekanslar[i], 1e-7 * df.frekanslar[i]) << i;
}

// A shaft r 8 x 120 along x with an inner ring r 8 ... 13 on it and an outer ring r 13 ... 19 on
// the inner one (x 52 ... 68), the outer ring held on its outside and the shaft's free end pushed
// down: the whole load passes through two cylindrical bonds. On the multigrid path the bonded
// assembly takes at most twice the CG iterations of the same shapes fused into one solid (the stiff
// tie no longer sets them) and bends as that solid.
TEST(HesapMontaj, MilUstundeBileziklerYinelemeli) {
  GeciciKlasor k("kmq_montaj_mil");
  const auto boru = [](double r0, double r1) {
    const gp_Ax2 a(gp_Pnt(52, 0, 0), gp_Dir(1, 0, 0));
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(a, r1, 16.0).Shape(), BRepPrimAPI_MakeCylinder(a, r0, 16.0).Shape())
        .Shape();
  };
  const std::vector<TopoDS_Shape> sekiller{
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 8.0, 120.0).Shape(), boru(8.0, 13.0),
      boru(13.0, 19.0)};
  const TopoDS_Shape tek = BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(sekiller[0], sekiller[1]).Shape(), sekiller[2]).Shape();
  struct Geri {
    ~Geri() { pardiso::bos_bellek_okuyucu({}); }
  } geri;
  pardiso::bos_bellek_okuyucu([] { return std::optional<uint64_t>(1000ULL << 20); });  // too little for PARDISO
  const auto girdi = [&](const std::vector<TopoDS_Shape>& s, const std::string& ad) {
    const fs::path yol = k.yol / ad;
    step_yaz(yol, s);
    const auto katilar = ag::step_oku(yol.string());
    // the outer ring's outside (centred at x = 60, 2 pi 19 x 16 mm²) and the shaft's end
    int64_t dis = 0, ofset = 0;
    for (const auto& kt : katilar) {
      for (const auto& y : kt.yuzler)
        if (std::abs(y.merkez[0] - 60.0) < 1e-6 && std::abs(y.alan - 2 * M_PI * 19 * 16) < 1.0) dis = ofset + y.no;
      ofset += static_cast<int64_t>(kt.yuzler.size());
    }
    EXPECT_GT(dis, 0);
    Girdi g{.dosya = yol.string(),
            .malzeme = CELIK,
            .sabitler = {sinir::Sabit({dis})},
            .yukler = {sinir::Kuvvet({yuz_no(katilar, {120, 0, 0})}, {0.0, 0.0, -1000.0})}};
    g.kati_no = katilar.size() == 1 ? 1 : 0;
    g.kenar = 4.0;
    g.incelt = false;
    g.frekans_adedi = 0;
    g.cozucu_ayarlari.dogrudan_sinir = 0;
    return g;
  };
  const Sonuc kaynasik = hesapla(girdi({tek}, "tek.step"), [](const std::string&) {});
  const Sonuc y = hesapla(girdi(sekiller, "mil.step"), [](const std::string&) {});
  ASSERT_TRUE(y.montaj);
  EXPECT_EQ(y.montaj->baglar.size(), 2u);
  EXPECT_EQ(kaynasik.cozum.yontem, cozucu::YONTEM_COK_IZGARA);
  EXPECT_EQ(y.cozum.yontem, cozucu::YONTEM_COK_IZGARA);
  RecordProperty("kaynasik_yineleme", static_cast<int>(kaynasik.cozum.yineleme));
  RecordProperty("yineleme", static_cast<int>(y.cozum.yineleme));
  EXPECT_GT(kaynasik.cozum.yineleme, 0);
  EXPECT_LE(y.cozum.yineleme, 2 * kaynasik.cozum.yineleme);
  EXPECT_LE(y.cozum.goreli_artik, cozucu::CG_TOL);
  EXPECT_NEAR(y.u_max(), kaynasik.u_max(), 0.02 * kaynasik.u_max());
}
