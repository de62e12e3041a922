// The 3D view as a real widget under an X server (Xvfb): life cycle, colours, picking, pictures.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <Geom_CartesianPoint.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "kmq/pencere/goruntu_ic.h"
#include "kmq/temel/hatalar.h"
#include "tests/pencere/yardimci.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::goruntu;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::uygulama;

TopoDS_Shape kutu(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// Centre of local face y of a shape's face map.
gp_Pnt yuz_merkezi(const TopoDS_Shape& s, int y) {
  TopTools_IndexedMapOfShape h;
  TopExp::MapShapes(s, TopAbs_FACE, h);
  Bnd_Box b;
  BRepBndLib::Add(h.FindKey(y), b);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  return gp_Pnt((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
}

fs::path gecici_klasor() {
  static const test_yardimci::GeciciKlasor k("kmq_goruntu");
  return k.yol;
}

// A view in a window of its own, shown and ready.
struct Pencere {
  QApplication& uyg = uygulama();
  QWidget w;
  Goruntu* g;
  explicit Pencere(bool goster = true, int gen = 640, int yuk = 480, Goruntu::KurAdimi kur_adimi = {}) {
    uygulama();
    auto* l = new QVBoxLayout(&w);
    l->setContentsMargins(0, 0, 0, 0);
    g = new Goruntu(&w, std::move(kur_adimi));
    l->addWidget(g);
    w.resize(gen, yuk);
    if (goster) ac();
  }
  void ac() {
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(g->hazir(), 10000);
    QApplication::processEvents();
  }
};

// Face shown at the pixel under a point; a pixel of the window's 3D picture.
QColor dok_pikseli(Goruntu& g, int x, int y) {
  const fs::path p = gecici_klasor() / "pikseller.png";
  g.dok(p.string());
  QImage i(QString::fromStdString(p.string()));
  EXPECT_FALSE(i.isNull());
  fs::remove(p);
  return i.pixelColor(x, y);
}

}  // namespace

TEST(GoruntuPencere, BeklenenCagrilarSirayla) {
  Pencere p(false);
  Goruntu& g = *p.g;
  const TopoDS_Shape k = kutu(0, 0, 0, 100, 50, 10);
  g.model_goster(k);
  g.yuz_renkleri({{3, RENK_SECILI}});
  g.isaret("en_buyuk", Eigen::Vector3d(0, 0, 10), "en büyük", {1, 0, 0});
  // Operations that do not queue have no effect now nor later.
  g.sigdir();
  g.yon("ust");
  g.model_kipi();
  g.dok((gecici_klasor() / "yok.png").string());
  EXPECT_FALSE(fs::exists(gecici_klasor() / "yok.png"));
  EXPECT_EQ(g.bekleyen_sayisi(), 3u);
  EXPECT_FALSE(g.hazir());
  EXPECT_EQ(g.kip(), "model");
  EXPECT_EQ(g.yuz_sayisi(), 0);
  EXPECT_EQ(g.isaret_adlari().size(), 0u);

  p.ac();
  EXPECT_EQ(g.bekleyen_sayisi(), 0u);
  EXPECT_EQ(g.yuz_sayisi(), 6);
  Occ& o = g.occ();
  ASSERT_EQ(o.modeller.size(), 1u);
  // Coloured after it was shown, and marked after both (a later model would drop the marker).
  EXPECT_EQ(o.modeller[0]->CustomAspectsMap().Size(), 1);
  EXPECT_EQ(o.yeniden_gosterim[0], 1);
  EXPECT_EQ(g.isaret_adlari(), std::vector<std::string>{"en_buyuk"});

  // Hidden and shown again: built once.
  const Handle(V3d_View) v = o.gorunum;
  p.w.hide();
  p.w.show();
  QTest::qWait(50);
  EXPECT_EQ(o.gorunum, v);

  // Released: drawing calls queue again; a second release does nothing.
  g.birak();
  EXPECT_FALSE(g.hazir());
  EXPECT_TRUE(o.modeller.empty());
  EXPECT_TRUE(g.isaret_adlari().empty());
  EXPECT_TRUE(o.sonuc.IsNull());
  g.birak();
  g.model_goster(k);
  EXPECT_EQ(g.bekleyen_sayisi(), 1u);
}

TEST(GoruntuPencere, KurulumHatasiDurumlariKorur) {
  // The view's set-up steps go through kanca, which the test changes between the two shows.
  std::function<void(int)> kanca;
  Pencere p(false, 640, 480, [&](int n) {
    if (kanca) kanca(n);
  });
  Goruntu& g = *p.g;
  g.model_goster(kutu(0, 0, 0, 10, 10, 10));
  int adimlar = 0;
  kanca = [&](int n) {
    ++adimlar;
    if (n == 9) throw std::runtime_error("sürücü yok");
  };
  p.w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.w));
  QTRY_COMPARE(adimlar, 9);
  QTest::qWait(50);
  EXPECT_FALSE(g.hazir());
  EXPECT_EQ(g.bekleyen_sayisi(), 1u);
  g.isaret("a", Eigen::Vector3d(0, 0, 0), "");
  EXPECT_EQ(g.bekleyen_sayisi(), 2u);

  // The next show runs the whole set-up again from its first step and replays both calls.
  kanca = [&](int n) { adimlar = n == 1 ? 1 : adimlar + 1; };
  p.w.hide();
  p.ac();
  kanca = nullptr;
  EXPECT_EQ(adimlar, 14);
  EXPECT_EQ(g.bekleyen_sayisi(), 0u);
  EXPECT_EQ(g.yuz_sayisi(), 6);
  EXPECT_EQ(g.isaret_adlari().size(), 1u);
}

TEST(GoruntuPencere, TekrarlananCagriHatasiKuyruguBitirir) {
  Pencere p(false);
  Goruntu& g = *p.g;
  g.model_goster(kutu(0, 0, 0, 10, 10, 10));
  Yerlesim tekil;
  tekil.R = {{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}};
  g.kati_yerleri({{0, tekil}});
  g.isaret("a", Eigen::Vector3d(0, 0, 0), "");
  p.ac();
  EXPECT_TRUE(g.hazir());
  EXPECT_EQ(g.bekleyen_sayisi(), 0u);
  EXPECT_EQ(g.yuz_sayisi(), 6);
  EXPECT_TRUE(g.isaret_adlari().empty());
  // Called directly, the same placement raises.
  EXPECT_THROW(g.kati_yerleri({{0, tekil}}), std::invalid_argument);
}

TEST(GoruntuPencere, BoyutYalnizDegisinceYenilenir) {
  Pencere p;
  Occ& o = p.g->occ();
  QApplication::processEvents();
  const int ilk = o.boyutlama;
  EXPECT_GE(ilk, 1);
  p.g->update();
  QTest::qWait(50);
  p.g->sigdir();
  EXPECT_EQ(o.boyutlama, ilk);
  p.w.resize(700, 500);
  QTRY_COMPARE(o.boyutlama, ilk + 1);
  p.g->sigdir();
  EXPECT_EQ(o.boyutlama, ilk + 1);
}

TEST(GoruntuPencere, EkranDisiPencereKendiligindenHazir) {
  uygulama();
  Goruntu g;
  g.resize(400, 300);
  g.move(-6000, -6000);
  g.model_goster(kutu(0, 0, 0, 10, 10, 10));
  g.show();
  QTRY_VERIFY_WITH_TIMEOUT(g.hazir(), 10000);
  EXPECT_EQ(g.yuz_sayisi(), 6);
  const fs::path r = gecici_klasor() / "ekran_disi.png";
  g.dok(r.string());
  QImage i(QString::fromStdString(r.string()));
  ASSERT_FALSE(i.isNull());
  EXPECT_EQ(i.width(), 400);
  fs::remove(r);
}

TEST(GoruntuPencere, YuzNumaralariVeRenkler) {
  Pencere p;
  Goruntu& g = *p.g;
  // Offsets of solids with 6, 0 and 6 faces: the empty one is passed over.
  g.model_goster(std::vector<TopoDS_Shape>{kutu(0, 0, 0, 10, 10, 10), TopoDS_Compound(), kutu(20, 0, 0, 10, 10, 10)});
  EXPECT_EQ(g.ofset(), (std::vector<int64_t>{0, 6, 6, 12}));
  struct Durum {
    int64_t no;
    std::optional<std::pair<int64_t, int64_t>> yer;
  };
  const Durum durumlar[] = {{6, std::pair<int64_t, int64_t>{0, 6}},
                            {7, std::pair<int64_t, int64_t>{2, 1}},
                            {12, std::pair<int64_t, int64_t>{2, 6}},
                            {1, std::pair<int64_t, int64_t>{0, 1}},
                            {0, std::nullopt},
                            {13, std::nullopt},
                            {-1, std::nullopt}};
  for (const auto& d : durumlar) EXPECT_EQ(g.yuz_yeri(d.no), d.yer) << d.no;

  Occ& o = g.occ();
  // Seven solids: body colours in table order, the seventh takes the first again.
  std::vector<TopoDS_Shape> yedi;
  for (int i = 0; i < 7; ++i) yedi.push_back(kutu(15 * i, 0, 0, 10, 10, 10));
  g.model_goster(yedi);
  for (int i = 0; i < 7; ++i) {
    Quantity_Color c;
    o.modeller[i]->Color(c);
    EXPECT_TRUE(c.IsEqual(occ_rengi(GOVDE_RENKLERI[i % 6]))) << i;
  }
  // Only the solids whose face colours change are redisplayed.
  g.yuz_renkleri({{6, RENK_SECILI}, {15, RENK_YUK}});
  EXPECT_EQ(o.yeniden_gosterim, (std::vector<int>{1, 0, 1, 0, 0, 0, 0}));
  g.yuz_renkleri({{6, RENK_SECILI}, {15, RENK_YUK}});
  EXPECT_EQ(o.yeniden_gosterim, (std::vector<int>{1, 0, 1, 0, 0, 0, 0}));
  g.yuz_renkleri({{6, RENK_SECILI}, {16, RENK_YUK}});
  EXPECT_EQ(o.yeniden_gosterim, (std::vector<int>{1, 0, 2, 0, 0, 0, 0}));
  g.yuz_renkleri({{0, RENK_YUK}, {-1, RENK_YUK}, {43, RENK_YUK}});
  EXPECT_EQ(o.yeniden_gosterim, (std::vector<int>{2, 0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(o.modeller[0]->CustomAspectsMap().Size(), 0);

  // Playback colours: redisplay and redraw only on change.
  int cizim = o.cizim;
  g.kati_renkleri({{1, RENK_CARPISMA}});
  EXPECT_EQ(o.yeniden_gosterim[1], 1);
  EXPECT_EQ(o.cizim, cizim + 1);
  g.kati_renkleri({{1, RENK_CARPISMA}});
  EXPECT_EQ(o.yeniden_gosterim[1], 1);
  EXPECT_EQ(o.cizim, cizim + 1);
  g.kati_renkleri({});
  EXPECT_EQ(o.yeniden_gosterim[1], 2);
  EXPECT_TRUE(g.son_kati_renkleri().empty());
  Quantity_Color c;
  o.modeller[1]->Color(c);
  EXPECT_TRUE(c.IsEqual(occ_rengi(GOVDE_RENKLERI[1])));
  // A key that names no solid stays in the copy only.
  g.kati_yerleri({{9, Yerlesim{}}});
  EXPECT_EQ(g.son_yerler().size(), 1u);
}

namespace {
// Two boxes; the view is looked at from the default direction, face 3 of the second is visible.
struct IkiKutu : Pencere {
  TopoDS_Shape a = kutu(0, 0, 0, 40, 40, 40), b = kutu(60, 0, 0, 40, 40, 40);
  IkiKutu() {
    g->model_goster(std::vector<TopoDS_Shape>{a, b});
    QApplication::processEvents();
  }
  std::pair<int, int> piksel(const gp_Pnt& m) { return g->ekran_noktasi(m.X(), m.Y(), m.Z()); }
};
}  // namespace

TEST(GoruntuPencere, TiklamaYuzNumarasiVerir) {
  IkiKutu t;
  Goruntu& g = *t.g;
  QSignalSpy yuz(&g, &Goruntu::yuz_tiklandi);
  const auto [x, y] = t.piksel(yuz_merkezi(t.b, 3));
  QTest::mouseClick(&g, Qt::LeftButton, Qt::ControlModifier, QPoint(x, y));
  ASSERT_EQ(yuz.count(), 1);
  EXPECT_EQ(yuz[0][0].toInt(), 9);
  EXPECT_EQ(yuz[0][1].toBool(), true);
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(yuz.count(), 2);
  EXPECT_EQ(yuz[1][0].toInt(), 0);
  EXPECT_EQ(yuz[1][1].toBool(), false);

  // 3 device pixels of movement still make a click, 4 a drag (even back at the start).
  struct Durum {
    int dx, dy;
    bool tik;
  };
  for (const Durum d : {Durum{3, 0, true}, Durum{1, 2, true}, Durum{4, 0, false}, Durum{2, 2, false}}) {
    const int once = yuz.count();
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QTest::mouseMove(&g, QPoint(x + d.dx, y + d.dy));
    QTest::mouseMove(&g, QPoint(x, y));
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(yuz.count() - once, d.tik ? 1 : 0) << d.dx << "," << d.dy;
    if (d.tik) {
      EXPECT_EQ(yuz.last()[0].toInt(), 9);
    }
  }
  // A right click does nothing.
  const int once = yuz.count();
  QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_EQ(yuz.count(), once);
}

TEST(GoruntuPencere, YerlesimPikseliTasir) {
  IkiKutu t;
  Goruntu& g = *t.g;
  const gp_Pnt m = yuz_merkezi(t.b, 3);
  const auto once = t.piksel(m);
  Yerlesim y;
  y.o = {10, 0, 0};
  g.kati_yerleri({{1, y}});
  const auto sonra = t.piksel(gp_Pnt(m.X() + 10, m.Y(), m.Z()));
  EXPECT_NE(once, sonra);
  // The moved face is picked where it is now drawn.
  EXPECT_EQ(g.yuz_no(sonra.first, sonra.second), 9);
  // A pixel right of the face before the move, inside it after: shows face 9 only after.
  g.kati_yerleri({});
  EXPECT_TRUE(g.son_yerler().empty());
  EXPECT_EQ(g.yuz_no(once.first, once.second), 9);
}

namespace {
// A flat square of 2 x 2 quadratic triangles in the plane z = 0, nodes on a 5 x 5 grid.
struct Levha {
  Noktalar P;
  Sinir6 s;
  TamVektor yuz;
  Levha(double L) {
    P.resize(25, 3);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) P.row(5 * j + i) << L * i / 4, L * j / 4, 0;
    auto id = [](int i, int j) { return int64_t{5 * j + i}; };
    s.resize(8, 6);
    int r = 0;
    for (int j = 0; j < 4; j += 2)
      for (int i = 0; i < 4; i += 2) {
        s.row(r++) << id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i + 1, j), id(i + 2, j + 1), id(i + 1, j + 1);
        s.row(r++) << id(i, j), id(i + 2, j + 2), id(i, j + 2), id(i + 1, j + 1), id(i + 1, j + 2), id(i, j + 1);
      }
    yuz = TamVektor::Constant(8, 1);
  }
};
}  // namespace

TEST(GoruntuPencere, SonucRenkleriVeNokta) {
  Pencere p;
  Goruntu& g = *p.g;
  g.model_goster(kutu(0, 0, 0, 10, 10, 10));
  Levha l(100);
  DugumRenkleri r = DugumRenkleri::Zero(25, 3);
  r.col(0).setConstant(10);
  r.col(1).setConstant(20);
  r.col(2).setConstant(30);
  g.yon("ust");
  g.isaret("nokta", Eigen::Vector3d(0, 0, 0), "x");
  g.sonuc_goster(l.P, l.s, l.yuz, r, true);
  EXPECT_EQ(g.kip(), "sonuc");
  EXPECT_TRUE(g.isaret_adlari().empty());
  Occ& o = g.occ();
  EXPECT_FALSE(o.baglam->IsDisplayed(o.modeller[0]));
  // Unlit colours come out as given.
  const auto [cx, cy] = g.ekran_noktasi(50, 50, 0);
  const QColor c = dok_pikseli(g, cx, cy);
  EXPECT_NEAR(c.red(), 10, 2);
  EXPECT_NEAR(c.green(), 20, 2);
  EXPECT_NEAR(c.blue(), 30, 2);

  // A point pick at a node's pixel finds that node with weight 1.
  const auto [px, py] = g.ekran_noktasi(25, 75, 0);
  const auto h = g.nokta_bul(px, py);
  ASSERT_TRUE(h);
  EXPECT_NEAR(h->agirlik.sum(), 1.0, 1e-12);
  EXPECT_NEAR(h->nokta(0), 25, 0.5);
  EXPECT_NEAR(h->nokta(1), 75, 0.5);
  EXPECT_NEAR(h->nokta(2), 0, 1e-9);
  EXPECT_FALSE(g.nokta_bul(2, 2));
  // A click in result mode reports the pixel only.
  QSignalSpy nokta(&g, &Goruntu::nokta_tiklandi);
  QSignalSpy yuz(&g, &Goruntu::yuz_tiklandi);
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(px, py));
  ASSERT_EQ(nokta.count(), 1);
  EXPECT_EQ(nokta[0][0].toInt(), px);
  EXPECT_EQ(nokta[0][1].toInt(), py);
  EXPECT_EQ(yuz.count(), 0);

  // Back to the model: result hidden, solids pickable again.
  g.model_kipi();
  EXPECT_EQ(g.kip(), "model");
  EXPECT_TRUE(o.baglam->IsDisplayed(o.modeller[0]));
  EXPECT_FALSE(o.baglam->IsDisplayed(o.sonuc));
  EXPECT_FALSE(g.nokta_bul(px, py));
}

TEST(GoruntuPencere, SonucUcgenlemesi) {
  Pencere p;
  Goruntu& g = *p.g;
  // 20 nodes; the boundary uses 2, 3, 5, 7, 11, 13 only.
  Noktalar P = Noktalar::Zero(20, 3);
  for (int i = 0; i < 20; ++i) P.row(i) << i, i * i % 7, 0.5 * i;
  Sinir6 s(1, 6);
  s << 2, 3, 5, 7, 11, 13;
  TamVektor y(1);
  y << 4;
  DugumRenkleri r = DugumRenkleri::Zero(20, 3);
  r.row(2) << 255, 0, 0;
  r.row(3) << 0, 255, 0;
  r.row(5) << 0, 0, 255;
  r.row(13) << 10, 20, 30;
  g.sonuc_goster(P, s, y, r);
  Occ& o = g.occ();
  const Handle(Poly_Triangulation) t = o.sonuc->GetTriangulation();
  ASSERT_EQ(t->NbNodes(), 6);
  EXPECT_EQ(t->NbTriangles(), 4);
  EXPECT_TRUE(t->Node(1).IsEqual(gp_Pnt(2, 4, 1), 0));
  EXPECT_TRUE(t->Node(6).IsEqual(gp_Pnt(13, 1, 6.5), 0));
  const Handle(TColStd_HArray1OfInteger) c = o.sonuc->GetColors();
  EXPECT_EQ(c->Value(1), 255);
  EXPECT_EQ(c->Value(2), 65280);
  EXPECT_EQ(c->Value(3), 16711680);
  EXPECT_EQ(c->Value(6), 1971210);
  // First sub-triangle (a, ab, ca) = nodes 2, 7, 13 -> 1, 4, 6.
  int n1, n2, n3;
  t->Triangle(1).Get(n1, n2, n3);
  EXPECT_EQ((std::array<int, 3>{n1, n2, n3}), (std::array<int, 3>{1, 4, 6}));
  // A second result replaces the first.
  const Handle(AIS_Triangulation) ilk = o.sonuc;
  g.sonuc_goster(P, s, y, r);
  EXPECT_FALSE(o.baglam->IsDisplayed(ilk));
  AIS_ListOfInteractive l;
  o.baglam->DisplayedObjects(l);
  EXPECT_EQ(l.Size(), 2);
}

TEST(GoruntuPencere, SonucGirdisiDenetlenir) {
  Pencere p(false);
  Goruntu& g = *p.g;
  Levha l(10);
  const DugumRenkleri r = DugumRenkleri::Zero(25, 3);
  Sinir6 disarida = l.s;
  disarida(3, 4) = 25;
  Sinir6 eksi = l.s;
  eksi(0, 0) = -1;
  EXPECT_THROW(g.sonuc_goster(l.P, disarida, l.yuz, r), std::invalid_argument);
  EXPECT_THROW(g.sonuc_goster(l.P, eksi, l.yuz, r), std::invalid_argument);
  EXPECT_THROW(g.sonuc_goster(l.P, l.s, l.yuz.head(7), r), std::invalid_argument);
  EXPECT_THROW(g.sonuc_goster(l.P, l.s, l.yuz, r.topRows(24)), std::invalid_argument);
  EXPECT_EQ(g.bekleyen_sayisi(), 0u);
  g.sonuc_goster(l.P, l.s, l.yuz, r);
  EXPECT_EQ(g.bekleyen_sayisi(), 1u);
}

TEST(GoruntuPencere, IsaretlerVeYonler) {
  Pencere p;
  Goruntu& g = *p.g;
  g.model_goster(kutu(0, 0, 0, 10, 10, 10));
  Occ& o = g.occ();
  g.isaret("nokta", Eigen::Vector3d(1, 2, 3), "a");
  g.isaret("nokta", Eigen::Vector3d(4, 5, 6), "b");
  g.isaret("en_buyuk", Eigen::Vector3d(0, 0, 0), "");
  AIS_ListOfInteractive l;
  o.baglam->DisplayedObjects(l);
  EXPECT_EQ(l.Size(), 5);
  EXPECT_EQ(o.isaretler.at("nokta").top->Component()->Pnt().Distance(gp_Pnt(4, 5, 6)), 0.0);
  EXPECT_EQ(o.baglam->GetZLayer(o.isaretler.at("nokta").yazi), Graphic3d_ZLayerId_Topmost);
  int cizim = o.cizim;
  g.isaretleri_sil(std::nullopt, false);
  EXPECT_EQ(o.cizim, cizim);
  EXPECT_TRUE(g.isaret_adlari().empty());
  g.isaretleri_sil("yok");
  EXPECT_EQ(o.cizim, cizim + 1);

  g.yon("ust");
  double x, y, z;
  o.gorunum->Proj(x, y, z);
  EXPECT_NEAR(z, 1.0, 1e-12);
  EXPECT_THROW(g.yon("alt"), AnahtarHatasi);
  o.gorunum->Proj(x, y, z);
  EXPECT_NEAR(z, 1.0, 1e-12);
}

// A marker's label stays inside the view wherever its point lies: the text's pixels in the
// view's picture keep off the edges and span the width measured for it (the text is whole).
TEST(GoruntuPencere, IsaretEtiketiGorunusteKalir) {
  Pencere p;
  Goruntu& g = *p.g;
  Occ& o = g.occ();
  g.model_goster(kutu(0, 0, 0, 100, 50, 30));
  const std::string metin = "En büyük 0,9549 mm";
  const double w = etiket_boyu(metin).first;
  ASSERT_GT(w, 100.0);
  int W = 0, H = 0;
  o.pencere->Size(W, H);
  const struct {
    int x, y;
    bool sola;
  } yerler[] = {{W / 3, H / 2, false}, {W - 12, H / 2, true}, {W / 2, 4, false}, {W - 5, 6, true}, {4, H / 3, false}};
  // The box of the text's pixels in the view's picture: left, right, top, bottom.
  const auto yazi_kutusu = [&] {
    const fs::path yol = gecici_klasor() / "etiket.png";
    g.dok(yol.string());
    const QImage i(QString::fromStdString(yol.string()));
    fs::remove(yol);
    EXPECT_EQ(i.width(), W);
    std::array<int, 4> b{W, -1, H, -1};
    for (int y = 0; y < i.height(); ++y)
      for (int x = 0; x < i.width(); ++x) {
        const QColor c = i.pixelColor(x, y);
        // The text's colour (153, 0, 0), away from the trihedron in the lower left corner.
        if (x < 100 && y > H - 100) continue;
        if (std::abs(c.red() - 153) < 30 && c.green() < 40 && c.blue() < 40) {
          b[0] = std::min(b[0], x);
          b[1] = std::max(b[1], x);
          b[2] = std::min(b[2], y);
          b[3] = std::max(b[3], y);
        }
      }
    return b;
  };
  for (const auto& yer : yerler) {
    double X, Y, Z;
    o.gorunum->Convert(yer.x, yer.y, X, Y, Z);
    g.isaret("en_buyuk", Eigen::Vector3d(X, Y, Z), metin, {0.6, 0.0, 0.0});
    EXPECT_EQ(o.isaretler.at("en_buyuk").sola, yer.sola) << yer.x << ", " << yer.y;
    const auto [sol, sag, ust, alt] = yazi_kutusu();
    const std::string ne = std::to_string(yer.x) + ", " + std::to_string(yer.y);
    ASSERT_GE(sag, 0) << ne;
    EXPECT_GT(sol, 0) << ne;
    EXPECT_LT(sag, W - 1) << ne;
    EXPECT_GT(ust, 0) << ne;
    EXPECT_LT(alt, H - 1) << ne;
    // Ball and text together: about the measured width (the gap before the text is blank).
    EXPECT_GT(sag - sol, 0.85 * w) << ne;
    EXPECT_LT(sag - sol, w + 10) << ne;
  }

  // A label wider than either side of its point (an assembly's marker in the middle of the
  // view) goes on two lines and stays whole inside the view.
  std::string uzun = "En büyük (mesnet ve bağ dışı) 250,0 MPa · katı 2";
  while (etiket_boyu(uzun).first <= 0.6 * W) uzun = "(mesnet ve bağ dışı) " + uzun;
  double X, Y, Z;
  o.gorunum->Convert(W / 2, H / 2, X, Y, Z);
  g.isaret("en_buyuk", Eigen::Vector3d(X, Y, Z), uzun, {0.6, 0.0, 0.0});
  EXPECT_TRUE(o.isaretler.at("en_buyuk").iki_satir);
  const auto [sol, sag, ust, alt] = yazi_kutusu();
  ASSERT_GE(sag, 0);
  EXPECT_GT(sol, 0);
  EXPECT_LT(sag, W - 1);
  EXPECT_GT(alt - ust, 1.5 * etiket_boyu(metin).second);
  const double w2 = etiket_boyu(iki_satir(uzun)).first;
  EXPECT_LT(w2, 0.6 * etiket_boyu(uzun).first);
  EXPECT_GT(sag - sol, 0.85 * w2);
  EXPECT_EQ(iki_satir("a bb ccc d"), "a bb\nccc d");
  EXPECT_EQ(iki_satir("tek"), "tek");
}

// Pictures for a person to look at (KMQ_GORUNTU_RESIM=<folder> keeps them).
TEST(GoruntuPencere, PencereResmi) {
  Pencere p(false, 800, 600);
  auto* etiket = new QLabel("Hazırlık");
  etiket->setFixedHeight(40);
  p.w.layout()->addWidget(etiket);
  static_cast<QVBoxLayout*>(p.w.layout())->insertWidget(0, p.w.layout()->takeAt(1)->widget());
  p.ac();
  Goruntu& g = *p.g;
  const fs::path k = std::getenv("KMQ_GORUNTU_RESIM") ? fs::path(std::getenv("KMQ_GORUNTU_RESIM")) : gecici_klasor();
  fs::create_directories(k);
  const TopoDS_Shape b = kutu(0, 0, 0, 100, 50, 30);
  g.model_goster(b);
  g.yuz_renkleri({{6, RENK_SECILI}});
  g.yon("ust");
  const std::string yol = (k / "kutu_ust.png").string();
  EXPECT_EQ(pencere_resmi(&p.w, &g, yol), yol);
  EXPECT_FALSE(fs::exists(yol + ".3b.png"));
  // The view's rectangle holds the 3D picture: the blue top face in its middle, below the label.
  const QImage resim(QString::fromStdString(yol));
  ASSERT_EQ(resim.size(), p.w.size());
  const QPoint merkez = g.mapTo(&p.w, QPoint(g.width() / 2, g.height() / 2));
  const QColor c = resim.pixelColor(merkez);
  EXPECT_GT(c.blue(), c.red() + 80) << c.red() << " " << c.green() << " " << c.blue();
  // Qt's own picture of the window already holds the view (the widget paints it when grabbed).
  const QImage tut = p.w.grab().toImage();
  const QColor ct = tut.pixelColor(merkez);
  EXPECT_GT(ct.blue(), ct.red() + 80) << ct.red() << " " << ct.green() << " " << ct.blue();
  const QColor ust = resim.pixelColor(5, 5);
  EXPECT_NEAR(ust.red(), ust.blue(), 10);
  g.yon("izometrik");
  pencere_resmi(&p.w, &g, (k / "kutu.png").string());

  // A result map blue -> red along x with its sharp edges, and a marker.
  const int n = 41;
  // Two faces of a bent strip along x: the floor z = 0 (y 0 ... 40) and the wall y = 40 (z 0 ... 30);
  // three nodes per column, the middle one on the crease.
  Noktalar P(3 * n, 3);
  DugumRenkleri R(3 * n, 3);
  for (int i = 0; i < n; ++i) {
    const double x = 100.0 * i / (n - 1), t = static_cast<double>(i) / (n - 1);
    const uint8_t rr = static_cast<uint8_t>(255 * t), bb = static_cast<uint8_t>(255 * (1 - t));
    P.row(3 * i) << x, 0, 0;
    P.row(3 * i + 1) << x, 40, 0;
    P.row(3 * i + 2) << x, 40, 30;
    for (int j = 0; j < 3; ++j) R.row(3 * i + j) << rr, 0, bb;
  }
  // Quadratic triangles over two columns; the odd column holds the mid-side nodes along x.
  Sinir6 s(0, 6);
  std::vector<std::array<int64_t, 6>> ucg;
  std::vector<int64_t> yz;
  for (int i = 0; i + 2 < n; i += 2)
    for (int f = 0; f < 2; ++f) {
      const int64_t a0 = 3 * i + f, a1 = a0 + 1, b0 = 3 * (i + 2) + f, b1 = b0 + 1;
      const int64_t m0 = 3 * (i + 1) + f, m1 = m0 + 1;
      ucg.push_back({a0, b0, b1, m0, -1, -1});
      ucg.push_back({a0, b1, a1, -1, m1, -1});
      yz.push_back(f + 1);
      yz.push_back(f + 1);
    }
  // mid nodes of the diagonal and vertical edges: reuse nearby nodes' rows appended to P
  Noktalar Q(P.rows() + 4 * static_cast<Eigen::Index>(ucg.size()), 3);
  DugumRenkleri RQ(Q.rows(), 3);
  Q.topRows(P.rows()) = P;
  RQ.topRows(P.rows()) = R;
  Eigen::Index ek = P.rows();
  auto orta = [&](int64_t a, int64_t b) {
    Q.row(ek) = 0.5 * (Q.row(a) + Q.row(b));
    for (int j = 0; j < 3; ++j) RQ(ek, j) = static_cast<uint8_t>((int(RQ(a, j)) + int(RQ(b, j))) / 2);
    return int64_t{ek++};
  };
  s.resize(static_cast<Eigen::Index>(ucg.size()), 6);
  for (size_t r = 0; r < ucg.size(); ++r) {
    auto u = ucg[r];
    if (u[4] < 0) u[4] = orta(u[1], u[2]);
    if (u[5] < 0) u[5] = orta(u[2], u[0]);
    if (u[3] < 0) u[3] = orta(u[0], u[1]);
    for (int j = 0; j < 6; ++j) s(static_cast<Eigen::Index>(r), j) = u[j];
  }
  TamVektor sy = Eigen::Map<TamVektor>(yz.data(), static_cast<Eigen::Index>(yz.size()));
  g.sonuc_goster(Q.topRows(ek), s, sy, RQ.topRows(ek), true);
  g.isaret("en_buyuk", Eigen::Vector3d(100, 40, 30), "412,5 MPa", {0.8, 0.1, 0.1});
  EXPECT_EQ(g.occ().kenarlar->Shape().NbChildren(), 20);
  const std::string yol2 = (k / "sonuc.png").string();
  pencere_resmi(&p.w, &g, yol2);
  EXPECT_GE(fs::file_size(yol2), 20000u);
  EXPECT_FALSE(fs::exists(yol2 + ".3b.png"));
}

TEST(GoruntuPencere, GorunussuzPencereResmi) {
  Pencere p(false);
  p.w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.w));
  p.g->birak();  // nothing to release yet; the view may be built meanwhile
  const std::string yol = (gecici_klasor() / "bos.png").string();
  EXPECT_EQ(pencere_resmi(&p.w, p.g, yol), yol);
  EXPECT_TRUE(fs::exists(yol));
  EXPECT_FALSE(fs::exists(yol + ".3b.png"));
}

TEST(GoruntuPencere, TekerlekVeKaydirma) {
  IkiKutu t;
  Goruntu& g = *t.g;
  Occ& o = g.occ();
  const double olcek = o.gorunum->Scale();
  auto tekerlek = [&](int dy) {
    QWheelEvent e(QPointF(50, 50), g.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&g, &e);
  };
  tekerlek(120);
  EXPECT_NEAR(o.gorunum->Scale() / olcek, 1.15, 1e-9);
  tekerlek(1);
  tekerlek(-480);
  tekerlek(0);
  EXPECT_NEAR(o.gorunum->Scale() / olcek, 1.0, 1e-9);

  // A right drag of (10, 5) pans the same in one move as in many.
  auto kaydir = [&](int adim) {
    g.yon("izometrik");
    QTest::mousePress(&g, Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
    for (int i = 1; i <= adim; ++i) QTest::mouseMove(&g, QPoint(200 + 10 * i / adim, 200 + 5 * i / adim));
    QTest::mouseRelease(&g, Qt::RightButton, Qt::NoModifier, QPoint(210, 205));
    return o.gorunum->Camera()->Center();
  };
  const gp_Pnt bir = kaydir(1), bes = kaydir(5);
  g.yon("izometrik");
  const gp_Pnt bas = o.gorunum->Camera()->Center();
  EXPECT_GT(bir.Distance(bas), 1e-3);
  EXPECT_LT(bir.Distance(bes), 1e-9);
}

TEST(GoruntuPencere, KayitlardanModel) {
  Pencere p;
  ag::Kati k;
  k.no = 1;
  k.sekil = std::make_shared<const TopoDS_Solid>(TopoDS::Solid(kutu(0, 0, 0, 10, 20, 30)));
  p.g->model_goster(std::vector<ag::Kati>{k, k});
  EXPECT_EQ(p.g->ofset(), (std::vector<int64_t>{0, 6, 12}));
  ag::Kati bos;
  bos.no = 2;
  EXPECT_THROW(p.g->model_goster(bos), std::invalid_argument);
  EXPECT_EQ(p.g->yuz_sayisi(), 12);
}

// Run with a platform other than X (QT_QPA_PLATFORM=offscreen): the view is never made.
TEST(GoruntuEkransiz, XDisindaGorunusYok) {
  uygulama();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "X platformu";
  Goruntu g;
  g.model_goster(kutu(0, 0, 0, 10, 10, 10));
  g.show();
  QTest::qWait(200);
  EXPECT_FALSE(g.hazir());
  EXPECT_EQ(g.bekleyen_sayisi(), 1u);
  g.sigdir();
  EXPECT_FALSE(g.nokta_bul(1, 1));
  QTest::mouseClick(&g, Qt::LeftButton);
}

TEST(GoruntuPencere, BosModelVeUzerindeGezinme) {
  IkiKutu t;
  Goruntu& g = *t.g;
  Occ& o = g.occ();
  // Hover in model mode detects the face under the pointer.
  const auto [x, y] = t.piksel(yuz_merkezi(t.b, 3));
  // A move with no button held, straight to the widget.
  auto gezin = [&](int px, int py) {
    QMouseEvent e(QEvent::MouseMove, QPointF(px, py), g.mapToGlobal(QPointF(px, py)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
  };
  gezin(x, y);
  EXPECT_TRUE(o.baglam->HasDetected());
  gezin(3, 3);
  EXPECT_FALSE(o.baglam->HasDetected());

  // Showing a result keeps the camera unless asked to fit.
  const gp_Pnt goz = o.gorunum->Camera()->Eye();
  Levha l(500);
  g.sonuc_goster(l.P, l.s, l.yuz, DugumRenkleri::Zero(25, 3));
  EXPECT_TRUE(o.gorunum->Camera()->Eye().IsEqual(goz, 1e-9));
  // No hover detection in result mode.
  gezin(x, y);
  EXPECT_FALSE(o.baglam->HasDetected());

  // An empty model: nothing shown, nothing pickable, colour calls return at once.
  g.model_goster(std::vector<TopoDS_Shape>{});
  EXPECT_EQ(g.ofset(), std::vector<int64_t>{0});
  EXPECT_EQ(g.kip(), "model");
  AIS_ListOfInteractive liste;
  o.baglam->DisplayedObjects(liste);
  EXPECT_EQ(liste.Size(), 0);
  const int cizim = o.cizim;
  g.yuz_renkleri({{1, RENK_YUK}});
  g.kati_renkleri({{0, RENK_YUK}});
  g.model_kipi();
  EXPECT_EQ(o.cizim, cizim);
  g.kati_yerleri({{0, Yerlesim{}}});
  EXPECT_EQ(o.cizim, cizim + 1);
  QSignalSpy yuz(&g, &Goruntu::yuz_tiklandi);
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  ASSERT_EQ(yuz.count(), 1);
  EXPECT_EQ(yuz[0][0].toInt(), 0);
}

TEST(GoruntuPencere, EkranDisiPencereResmi) {
  uygulama();
  QWidget w;
  auto* l = new QVBoxLayout(&w);
  auto* etiket = new QLabel("Sonuç");
  etiket->setFixedHeight(30);
  l->addWidget(etiket);
  auto* g = new Goruntu(&w);
  l->addWidget(g);
  w.resize(500, 400);
  w.move(-6000, -6000);
  g->model_goster(kutu(0, 0, 0, 10, 10, 10));
  g->yuz_renkleri(
      {{1, RENK_SECILI}, {2, RENK_SECILI}, {3, RENK_SECILI}, {4, RENK_SECILI}, {5, RENK_SECILI}, {6, RENK_SECILI}});
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(g->hazir(), 10000);
  const std::string yol = (gecici_klasor() / "ekran_disi_pencere.png").string();
  EXPECT_EQ(pencere_resmi(&w, g, yol), yol);
  EXPECT_FALSE(fs::exists(yol + ".3b.png"));
  const QImage r(QString::fromStdString(yol));
  ASSERT_EQ(r.size(), w.size());
  const QColor c = r.pixelColor(g->mapTo(&w, QPoint(g->width() / 2, g->height() / 2)));
  EXPECT_GT(c.blue(), c.red() + 80) << c.red() << " " << c.green() << " " << c.blue();
  fs::remove(yol);
}
