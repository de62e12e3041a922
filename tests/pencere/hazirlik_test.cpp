// The set-up page of the main window under an X server (Xvfb): face texts, picking and
// selection on two boxes, face colours, condition list, load entry, change tracking,
// pre-check and input, load collective, weld seams, fatigue settings, switching the solid.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "kmq/ag/cad.h"
#include "kmq/hesap/kayit.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/ag_onbellegi.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/temel/hatalar.h"
#include "tests/pencere/ornek.h"
#include "tests/pencere/yardimci.h"

using namespace kmq;
using kmq::pencere::PencereErisimi;
using kmq::pencere::ic::durum;
using kmq::pencere::ic::hazirlik;
using kmq::pencere::ic::sonuc_sayfasi;
using namespace kmq::pencere;
namespace fs = std::filesystem;

namespace {

using pencere_yardimci::S;
using pencere_yardimci::uygulama;

using pencere_yardimci::Pencere;

// Builds a real OCCT box with one corner at (x, y, z) and edge lengths dx, dy, dz, so that face
// areas and normals can be read from geometry. The caller gives the solid number; the tests count
// on 1, 2 in list order.
ag::Kati kutu(int64_t no, double x, double y, double z, double dx, double dy, double dz) {
  return ag::kati_bilgisi(no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape()));
}

// Box 1: 100 × 50 × 10 at the origin; box 2: 20 × 20 × 40 beside it. Faces of a box:
// 1 −x, 2 +x, 3 −y, 4 +y, 5 −z, 6 +z.
std::vector<ag::Kati> iki_kutu() { return {kutu(1, 0, 0, 0, 100, 50, 10), kutu(2, 150, 100, 0, 20, 20, 40)}; }

// Solids without shapes, only face counts (for the numbering texts).
std::vector<ag::Kati> sayili(std::initializer_list<int> adetler) {
  // Solids are numbered from 1 in the order of the counts, and each solid's faces start again at
  // 1. {10, 12, 8} gives solid 2 the faces 1 to 12, which are 11 to 22 when counted through the
  // assembly.
  std::vector<ag::Kati> k;
  for (int n : adetler) {
    ag::Kati a;
    a.no = static_cast<int64_t>(k.size()) + 1;
    for (int i = 1; i <= n; ++i) a.yuzler.push_back(ag::Yuz{i, "düzlem", 1.0, {}, std::nullopt});
    k.push_back(a);
  }
  return k;
}

// The path serves as the name of the loaded file, for the title and the mesh file name. The solids
// in memory come from elsewhere: iki_kutu() is not read from this file.
std::string fikstur() { return std::string(KMQ_FIKSTUR) + "/kutu_100x50x10.step"; }

// Fills the solid choice as opening a STEP file does and chooses item 0.
void yukle(AnaPencere& w, std::vector<ag::Kati> k) {
  durum(w).katilar = std::move(k);
  durum(w).yol = fikstur();
  {
    // Filling the box and setting its index would otherwise emit change signals and run the
    // solid-change handler on a half-filled list. The blocker ends with this scope, so later index
    // changes in the tests reach the handler again.
    QSignalBlocker b(hazirlik(w).kati_kutu);
    hazirlik(w).kati_kutu->clear();
    // Item data 0 stands for the whole assembly and is offered only for more than one solid. With
    // two boxes, index 0 is the assembly, 1 is solid 1 and 2 is solid 2; with a single solid,
    // index 0 is that solid itself.
    if (durum(w).katilar.size() > 1) hazirlik(w).kati_kutu->addItem("Bütün katılar", QVariant::fromValue<qlonglong>(0));
    for (const ag::Kati& a : durum(w).katilar)
      hazirlik(w).kati_kutu->addItem(QString("Katı %1").arg(a.no), QVariant::fromValue<qlonglong>(a.no));
    hazirlik(w).kati_kutu->setCurrentIndex(0);
  }
  // The signals were blocked above, so the handler is called by hand, once, when the list is
  // complete.
  PencereErisimi::_kati_degisti(w, 0);
  // Loading must not count as a user's change. The flag is cleared before the title is written,
  // because the title carries the " *" mark.
  durum(w).degisti = false;
  PencereErisimi::_baslik_yaz(w);
}

// Reads the texts in display order, so a comparison with a vector checks wording, order and row
// count at once.
std::vector<std::string> satirlar(QListWidget* l) {
  std::vector<std::string> s;
  for (int i = 0; i < l->count(); ++i) s.push_back(S(l->item(i)->text()));
  return s;
}

}  // namespace

TEST(PencereHazirlik, YuzNumaralari) {
  Pencere p;
  AnaPencere& w = *p.w;
  // Assembly face numbers run on from solid to solid: 12 − 10 = 2 on solid 2, and 30 − (10 + 12) =
  // 8 on solid 3. Number 31 is the first one past the total of 30.
  durum(w).katilar = sayili({10, 12, 8});
  durum(w).kati_no = 0;
  EXPECT_TRUE(w.montaj_kipi());
  EXPECT_EQ(PencereErisimi::_toplam_yuz(w), 30);
  EXPECT_EQ(PencereErisimi::_yuz_bilgisi(w, 12).first, "katı 2 yüz 2");
  EXPECT_EQ(PencereErisimi::_yuz_bilgisi(w, 12).second.no, 2);
  EXPECT_EQ(PencereErisimi::_yuz_bilgisi(w, 30).first, "katı 3 yüz 8");
  // The message is part of the check, so the exception is caught by hand; ADD_FAILURE reports the
  // case where nothing is thrown.
  try {
    PencereErisimi::_yuz_bilgisi(w, 31);
    ADD_FAILURE();
  } catch (const MontajHatasi& h) {
    EXPECT_STREQ(h.what(), "Yüz 31 yok (montajda 30 yüz var).");
  }
  // State is set directly here, without the solid-change handler, so the chosen number and the
  // solid copy must be set together. With one solid chosen, 12 is its own face number and is no
  // longer split.
  durum(w).kati_no = 2;
  durum(w).kati = durum(w).katilar[1];
  EXPECT_EQ(PencereErisimi::_yuz_bilgisi(w, 12).first, "yüz 12");
  EXPECT_EQ(PencereErisimi::_yuz_bilgisi(w, 12).second.no, 12);
  EXPECT_EQ(PencereErisimi::_toplam_yuz(w), 12);
  EXPECT_FALSE(PencereErisimi::_yuz_metni_islevi(w));

  durum(w).katilar = sayili({10, 20, 10});
  durum(w).kati_no = 0;
  // Back to the assembly: no single solid may be left over. Of the faces 5, 6 and 32, the first
  // two share solid 1 and are joined in one group, while 32 − 30 = 2 falls on solid 3.
  durum(w).kati.reset();
  ASSERT_TRUE(PencereErisimi::_yuz_metni_islevi(w));
  EXPECT_EQ(PencereErisimi::_yuz_metni_islevi(w)({5, 6, 32}), "katı 1 yüz 5, 6; katı 3 yüz 2");
  // kati_no is still 0 here, so the number alone does not make an assembly; an empty solid list
  // rules it out.
  durum(w).katilar.clear();
  EXPECT_FALSE(w.montaj_kipi());
  EXPECT_FALSE(PencereErisimi::_var(w));
}

TEST(PencereHazirlik, IkiKutudaSecim) {
  Pencere p;
  AnaPencere& w = *p.w;
  // Nothing loaded: a pick changes nothing.
  PencereErisimi::_yuz_tiklandi(w, 3, false);
  EXPECT_TRUE(durum(w).secili.empty());
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), "Seçim yok");

  yukle(w, iki_kutu());
  // 12 faces are the six of each box; the running numbers 7 to 12 belong to box 2.
  EXPECT_EQ(S(w.statusBar()->currentMessage()),
            "Montaj: 2 katı, 12 yüz; değen yüzler hesapta yapışık bağlanır. Mesnet yüzüne tıklayın.");
  ASSERT_EQ(hazirlik(w).malzeme_tablo->rowCount(), 2);
  EXPECT_EQ(S(hazirlik(w).malzeme_tablo->item(0, 0)->text()), "1  (100 × 50 × 10 mm)");
  EXPECT_EQ(S(hazirlik(w).malzeme_tablo->item(1, 0)->text()), "2  (20 × 20 × 40 mm)");
  EXPECT_TRUE(hazirlik(w).malzeme_tablo->isVisible());
  EXPECT_EQ(S(hazirlik(w).kati_kutulari.at(2)->currentText()), ANA_MALZEME);
  EXPECT_TRUE(S(hazirlik(w).renk_etiket->text()).ends_with("Yüz numarası katı katı: \"katı 2 yüz 5\"."));

  // 8 − 6 = 2, the +x face of box 2, with an area of 20 × 40 = 800 mm². The last argument decides
  // between replacing the selection (false) and toggling within it (true).
  PencereErisimi::_yuz_tiklandi(w, 8, false);
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), "katı 2 yüz 2 (düzlem, 800,0 mm², dış normal +x)");
  EXPECT_TRUE(hazirlik(w).sabit_dugme->isEnabled());

  w.yuz_sec({3, 5, 8});
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()),
            "katı 1 yüz 3 (düzlem, 1000,0 mm², dış normal −y); katı 1 yüz 5 (düzlem, 5000,0 mm², dış normal −z); "
            "katı 2 yüz 2 (düzlem, 800,0 mm², dış normal +x)");
  // A toggle removes a face that is already selected and appends one that is not, so the order of
  // picking is kept: {3, 5, 8} loses 5, then gains 9 at the end.
  PencereErisimi::_yuz_tiklandi(w, 5, true);
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{3, 8}));
  PencereErisimi::_yuz_tiklandi(w, 9, true);
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{3, 8, 9}));
  // The table row follows the last face; the highlight does not come back through it.
  PencereErisimi::_tablo_satiri(w, 0);
  EXPECT_EQ(durum(w).vurgulanan, 1);
  // 0 is no face number. With the toggle flag it leaves the selection as it is, yet still drops
  // the solid highlight set from the table.
  PencereErisimi::_yuz_tiklandi(w, 0, true);
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{3, 8, 9}));
  EXPECT_FALSE(durum(w).vurgulanan);
  // Gives the row if exactly one is selected, otherwise a negative count: −1 for none, −3 for two.
  // A wrong multiple selection can thus not pass for a row or for "none".
  auto satir = [&] {
    const auto r = hazirlik(w).malzeme_tablo->selectionModel()->selectedRows();
    return r.size() == 1 ? r[0].row() : -static_cast<int>(r.size()) - 1;
  };
  EXPECT_EQ(satir(), 1);
  // Taking away 9 and 8 leaves face 3, so the last face is now on solid 1 and the table moves to
  // row 0.
  PencereErisimi::_yuz_tiklandi(w, 9, true);
  PencereErisimi::_yuz_tiklandi(w, 8, true);
  EXPECT_EQ(satir(), 0);
  EXPECT_FALSE(durum(w).vurgulanan);
  // Without the toggle flag the pick replaces everything: 7 is face 1 of solid 2, hence row 1.
  PencereErisimi::_yuz_tiklandi(w, 7, false);
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{7}));
  EXPECT_EQ(satir(), 1);
  // 0 without the toggle flag clears the selection, and with it the table row and the support
  // button.
  PencereErisimi::_yuz_tiklandi(w, 0, false);
  EXPECT_TRUE(durum(w).secili.empty());
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), "Seçim yok");
  EXPECT_EQ(satir(), -1);
  EXPECT_FALSE(hazirlik(w).sabit_dugme->isEnabled());
}

TEST(PencereHazirlik, KosulListesi) {
  Pencere p;
  AnaPencere& w = *p.w;
  yukle(w, iki_kutu());
  const std::string baslik = S(w.windowTitle());

  w.sabitle();  // nothing selected: nothing happens
  EXPECT_TRUE(durum(w).kosullar.empty());
  EXPECT_FALSE(durum(w).degisti);

  // One support may span solids: 1 lies on box 1 and 7 − 6 = 1 on box 2. The row names both.
  w.yuz_sec({1, 7});
  w.sabitle();
  hazirlik(w).yercekimi_kutu->setChecked(true);
  w.yuz_sec({6});
  w.basinc_ekle(-0.5);
  EXPECT_EQ(satirlar(hazirlik(w).kosul_liste),
            (std::vector<std::string>{"Sabit (ankastre) — katı 1 yüz 1; katı 2 yüz 1", "Yer çekimi (0; 0; -9,81) m/s²",
                                      "Basınç -0,5 MPa — katı 1 yüz 6"}));
  // A new condition takes over the selected faces and empties the selection. It does not become
  // the current row, which would select its faces again and enable the delete button.
  EXPECT_EQ(hazirlik(w).kosul_liste->currentRow(), -1);
  EXPECT_TRUE(durum(w).secili.empty());
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), "Seçim yok");
  EXPECT_TRUE(durum(w).degisti);
  EXPECT_EQ(S(w.windowTitle()), baslik + " *");
  EXPECT_FALSE(hazirlik(w).sil_dugme->isEnabled());

  // Ticking again moves gravity to the end; only one gravity record stays.
  hazirlik(w).yercekimi_kutu->setChecked(false);
  hazirlik(w).yercekimi_kutu->setChecked(true);
  EXPECT_EQ(satirlar(hazirlik(w).kosul_liste).back(), "Yer çekimi (0; 0; -9,81) m/s²");
  EXPECT_EQ(durum(w).kosullar.size(), 3u);

  // Picking a row selects its faces in stored order; the gravity row selects none.
  hazirlik(w).kosul_liste->setCurrentRow(0);
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{1, 7}));
  EXPECT_TRUE(hazirlik(w).sil_dugme->isEnabled());
  w.kosul_sil();
  EXPECT_EQ(durum(w).secili, (std::vector<int64_t>{1, 7}));  // kept after the delete
  EXPECT_EQ(durum(w).kosullar.size(), 2u);
  // With the support gone, gravity has moved up to row 1.
  hazirlik(w).kosul_liste->setCurrentRow(1);
  EXPECT_TRUE(durum(w).secili.empty());
  // Deleting the gravity record must also untick its box, or the box and the list would disagree.
  w.kosul_sil();
  EXPECT_FALSE(hazirlik(w).yercekimi_kutu->isChecked());
  EXPECT_EQ(satirlar(hazirlik(w).kosul_liste), (std::vector<std::string>{"Basınç -0,5 MPa — katı 1 yüz 6"}));
  w.kosul_sil();  // no current row
  EXPECT_EQ(durum(w).kosullar.size(), 1u);

  // The same support twice stands twice.
  w.yuz_sec({2});
  w.sabitle();
  w.yuz_sec({2});
  w.sabitle();
  EXPECT_EQ(satirlar(hazirlik(w).kosul_liste)[1], satirlar(hazirlik(w).kosul_liste)[2]);
}

TEST(PencereHazirlik, YukGirisi) {
  Pencere p;
  AnaPencere& w = *p.w;
  yukle(w, iki_kutu());
  // One refused entry: the faces to select, the call to make, and the title and text expected in
  // the message. The calls hold w by reference and run while it is alive.
  struct Durum {
    std::vector<int64_t> yuzler;
    std::function<void()> islem;
    std::string baslik, metin;
  };
  const std::vector<Durum> retler{
      {{2},
       [&] {
         w.kuvvet_ekle({0, 0, 0});
       },
       "Kuvvet",
       "Kuvvet bileşenlerinin en az biri sıfırdan farklı olmalı."},
      {{2}, [&] { w.dik_kuvvet_ekle(0); }, "Kuvvet", "Kuvvet sıfırdan farklı olmalı."},
      {{8, 2},
       [&] { w.dik_kuvvet_ekle(100); },
       "Kuvvet",
       "Yüze dik kuvvetin yüzleri aynı katıda olmalı (seçilenler: katı 1, 2). Her katıya ayrı kuvvet verin."},
      {{2}, [&] { w.basinc_ekle(0); }, "Basınç", "Basınç sıfırdan farklı olmalı."},
      {{2},
       [&] {
         w.yatak_yuku_ekle({0, 0, 0});
       },
       "Yatak yükü",
       "Kuvvet sıfır: Fx, Fy, Fz kutularına değer girin."},
      {{8, 2},
       [&] {
         w.yatak_yuku_ekle({0, 0, 1});
       },
       "Yatak yükü",
       "Yatak yükünün yüzleri aynı katıda olmalı."},
  };
  for (const Durum& d : retler) {
    // Cleared before each case so that the message of the previous case cannot satisfy this one.
    durum(w).son_ileti.reset();
    w.yuz_sec(d.yuzler);
    d.islem();
    ASSERT_TRUE(durum(w).son_ileti) << d.metin;
    EXPECT_EQ(durum(w).son_ileti->first, d.baslik);
    EXPECT_EQ(durum(w).son_ileti->second, d.metin);
    // A refusal adds no condition and keeps the selection in the entered order, {8, 2}, so the
    // user can correct the value and try again. The message for that pair lists the solids in
    // rising order, 1, 2.
    EXPECT_TRUE(durum(w).kosullar.empty());
    EXPECT_EQ(durum(w).secili, d.yuzler);
  }
  // A builder's refusal: the solid named before it for a normal force, not for a bearing load.
  w.yuz_sec({8, 12});
  w.dik_kuvvet_ekle(100);
  EXPECT_TRUE(durum(w).son_ileti->second.starts_with("Katı 2: ")) << durum(w).son_ileti->second;
  w.yuz_sec({8});
  w.yatak_yuku_ekle({0, 0, 1});
  EXPECT_EQ(durum(w).son_ileti->first, "Yatak yükü");
  EXPECT_FALSE(durum(w).son_ileti->second.starts_with("Katı")) << durum(w).son_ileti->second;
  EXPECT_TRUE(durum(w).kosullar.empty());

  // Without a selection nothing happens at all.
  w.yuz_sec({});
  // The message must stay empty too: a call without a selection is passed over silently, even
  // though the values given are valid.
  durum(w).son_ileti.reset();
  w.kuvvet_ekle({1, 0, 0});
  w.dik_kuvvet_ekle(1);
  w.basinc_ekle(1);
  w.yatak_yuku_ekle({1, 0, 0});
  EXPECT_FALSE(durum(w).son_ileti);
  EXPECT_TRUE(durum(w).kosullar.empty());

  // −500 N normal to the +x face pulls it outward: F = +500 x; in the assembly the record keeps
  // the global face number. On solid 2's +x face (global 8) +200 N pushes inward: −200 x.
  hazirlik(w).yon_kutu->setCurrentIndex(1);
  hazirlik(w).F_dik->setValue(-500);
  w.yuz_sec({2});
  PencereErisimi::_kuvvet_dugmesi(w);
  hazirlik(w).F_dik->setValue(200);
  w.yuz_sec({8});
  PencereErisimi::_kuvvet_dugmesi(w);
  // Stops the test here if a record is missing, since the lines below index into the list.
  ASSERT_EQ(durum(w).kosullar.size(), 2u);
  const auto& k1 = std::get<sinir::Kuvvet>(durum(w).kosullar[0]);
  EXPECT_EQ(k1.yuzler(), (sinir::YuzListesi{2}));
  // The record keeps the entered signed value beside the vector worked out from it; both are
  // checked because their signs differ.
  EXPECT_EQ(k1.dik(), -500.0);
  EXPECT_NEAR(k1.F()[0], 500.0, 1e-9);
  EXPECT_NEAR(k1.F()[1], 0.0, 1e-9);
  const auto& k2 = std::get<sinir::Kuvvet>(durum(w).kosullar[1]);
  EXPECT_EQ(k2.yuzler(), (sinir::YuzListesi{8}));
  EXPECT_NEAR(k2.F()[0], -200.0, 1e-9);

  // Components span solids; the hidden Fx, Fy, Fz boxes keep their values.
  hazirlik(w).yon_kutu->setCurrentIndex(0);
  // isVisibleTo asks whether the widget would show inside w, so the answer does not depend on the
  // window itself being on screen.
  EXPECT_TRUE(hazirlik(w).F[0]->isVisibleTo(&w));
  EXPECT_FALSE(hazirlik(w).F_dik->isVisibleTo(&w));
  EXPECT_EQ(hazirlik(w).F_dik->value(), 200.0);
  hazirlik(w).F[2]->setValue(-1000);
  w.yuz_sec({2, 8});
  PencereErisimi::_kuvvet_dugmesi(w);
  const auto& k3 = std::get<sinir::Kuvvet>(durum(w).kosullar[2]);
  EXPECT_EQ(k3.yuzler(), (sinir::YuzListesi{2, 8}));
  // A force given by components carries no normal value. That is how the two kinds of record are
  // told apart, and why faces on two solids are accepted here.
  EXPECT_FALSE(k3.dik());
  EXPECT_EQ(k3.F()[2], -1000.0);
}

TEST(PencereHazirlik, OnDenetimVeGirdi) {
  Pencere p;
  AnaPencere& w = *p.w;
  EXPECT_EQ(PencereErisimi::_on_denetim(w), "Önce STEP dosyası açın.");
  yukle(w, iki_kutu());
  // Gravity alone is already a load, but the missing support is reported first. The pre-check
  // returns one message at a time: file, support, load, main material, then the materials of
  // single solids.
  hazirlik(w).yercekimi_kutu->setChecked(true);
  EXPECT_EQ(PencereErisimi::_on_denetim(w),
            "En az bir yüzü sabitleyin (mesnet): yüze tıklayıp \"Seçili yüzleri sabitle\".");
  hazirlik(w).yercekimi_kutu->setChecked(false);
  w.yuz_sec({1});
  w.sabitle();
  EXPECT_EQ(PencereErisimi::_on_denetim(w), "Yük yok: kuvvet, basınç ya da kendi ağırlığı ekleyin.");
  hazirlik(w).yercekimi_kutu->setChecked(true);
  EXPECT_EQ(PencereErisimi::_on_denetim(w), std::nullopt);
  // The trailing blank matters: the main material must match a listed name exactly. The boxes of
  // single solids are read with outer blanks removed, as the assignment with blanks on both sides
  // shows below.
  hazirlik(w).malzeme_kutu->setCurrentText("1.0038+AR ");
  EXPECT_EQ(PencereErisimi::_on_denetim(w), "Malzeme listede yok: listeden seçin.");
  hazirlik(w).malzeme_kutu->setCurrentText("1.0038+AR");
  w.kati_malzemesi_ata(1, "1.4301+AT");
  // Solid 1 has a listed material, so the message must name solid 2, the one that does not.
  w.kati_malzemesi_ata(2, "yok böyle");
  EXPECT_EQ(PencereErisimi::_on_denetim(w), "Katı 2: malzeme \"yok böyle\" listede yok: tablodan listeden seçin.");
  // An empty value puts the solid back on the main material, and it then drops out of the map of
  // materials.
  w.kati_malzemesi_ata(2, std::nullopt);
  EXPECT_EQ(S(hazirlik(w).kati_kutulari.at(2)->currentText()), ANA_MALZEME);
  hazirlik(w).kati_kutulari.at(1)->setCurrentText("  1.4301+AT  ");
  EXPECT_EQ(w.kati_malzemeleri(), (std::map<int64_t, std::string>{{1, "1.4301+AT"}}));
  EXPECT_EQ(PencereErisimi::_on_denetim(w), std::nullopt);

  // The conditions, held in one list in the window, arrive split into supports and loads. Solid
  // number 0 stands for the whole assembly.
  const hesap::Girdi g = w.girdi();
  EXPECT_EQ(g.dosya, fikstur());
  EXPECT_EQ(g.malzeme, "1.0038+AR");
  EXPECT_EQ(g.kati_no, 0);
  ASSERT_EQ(g.sabitler.size(), 1u);
  EXPECT_EQ(g.sabitler[0].yuzler(), (sinir::YuzListesi{1}));
  ASSERT_EQ(g.yukler.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<sinir::YerCekimi>(g.yukler[0]));
  EXPECT_FALSE(g.kenar);  // "Otomatik" is ticked at start
  // The mesh file name depends on the STEP file, the solid, the edge length and the refinement
  // switch. An empty edge length means automatic, so the name must be formed with the same values
  // that go into the input.
  EXPECT_EQ(g.ag_dosyasi, ag_dosyasi(fikstur(), 0, std::nullopt, true).string());
  EXPECT_EQ(g.malzemeler, (std::map<int64_t, std::string>{{1, "1.4301+AT"}}));
  EXPECT_FALSE(g.yorulma);
  EXPECT_EQ(g.frekans_adedi, 6);

  // With each solid on the main material the input holds no map at all, rather than an empty one.
  hazirlik(w).kati_kutulari.at(1)->setCurrentText(ANA_MALZEME);
  hazirlik(w).kenar_oto->setChecked(false);
  hazirlik(w).kenar_kutu->setValue(2.5);
  hazirlik(w).incelt_kutu->setChecked(false);
  const hesap::Girdi h = w.girdi();
  EXPECT_FALSE(h.malzemeler);
  EXPECT_EQ(h.kenar, 2.5);
  EXPECT_FALSE(h.incelt);
  EXPECT_EQ(h.ag_dosyasi, ag_dosyasi(fikstur(), 0, 2.5, false).string());
}

TEST(PencereHazirlik, DegisiklikVeEskime) {
  Pencere p;
  AnaPencere& w = *p.w;
  const std::string bos = S(w.windowTitle());
  // Without a loaded file, edits of the page leave the flag and the title alone.
  hazirlik(w).yercekimi_kutu->setChecked(true);
  hazirlik(w).frekans_kutu->setValue(3);
  EXPECT_FALSE(durum(w).degisti);
  EXPECT_EQ(S(w.windowTitle()), bos);

  yukle(w, iki_kutu());
  EXPECT_EQ(S(w.windowTitle()), bos + " — kutu_100x50x10.step");
  // Building the table does not count; a solid's material box does.
  EXPECT_FALSE(durum(w).degisti);
  hazirlik(w).kati_kutulari.at(2)->setCurrentText("1.4301+AT");
  EXPECT_TRUE(durum(w).degisti);
  // The flag is already set by the material box; a further change must leave one mark in the
  // title, not add a second.
  hazirlik(w).frekans_kutu->setValue(4);
  EXPECT_EQ(S(w.windowTitle()), bos + " — kutu_100x50x10.step *");
  // A name not in the table leaves the flag alone.
  durum(w).degisti = false;
  // The material box accepts free text, so a name can stand in it that the table does not know.
  hazirlik(w).malzeme_kutu->setCurrentText("yok böyle");
  EXPECT_FALSE(durum(w).degisti);
}

TEST(PencereHazirlik, KollektifVeYorulmaAyari) {
  Pencere p;
  AnaPencere& w = *p.w;
  // No settings exist until the fatigue box is ticked; the values read after that are the page's
  // starting ones.
  EXPECT_FALSE(w.yorulma_ayari());
  hazirlik(w).yorulma_kutu->setChecked(true);
  auto a = w.yorulma_ayari();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->R, -1.0);
  EXPECT_FALSE(a->N);
  EXPECT_EQ(a->Rz, 25.0);
  EXPECT_EQ(a->hasar, "yuksek");
  EXPECT_FALSE(a->muayene);
  EXPECT_TRUE(a->yakinsama);
  EXPECT_FALSE(a->kollektif);
  EXPECT_FALSE(a->dikisler);
  // The number of cycles counts only once "infinite" is unticked; until then N stays empty.
  hazirlik(w).yorulma_sonsuz->setChecked(false);
  hazirlik(w).yorulma_N->setValue(2000000);
  EXPECT_EQ(w.yorulma_ayari()->N, 2000000.0);
  // Index 1 is the load collective. N drops out because each block brings its own cycles: the
  // pairs are relative amplitude and cycle count, here the three starting blocks.
  hazirlik(w).yorulma_genlik->setCurrentIndex(1);
  a = w.yorulma_ayari();
  EXPECT_FALSE(a->N);
  EXPECT_EQ(a->kollektif, (std::vector<yorulma::Blok>{{1.0, 1000.0}, {0.6, 100000.0}, {0.3, 10000000.0}}));

  // Stored values pass the spin boxes' clamping and rounding; 60 blocks keep the first 50.
  yorulma::Ayar b;
  b.N = 500;
  b.Rz = 12.5;
  b.hasar = "bilinmez";
  b.kollektif = std::vector<yorulma::Blok>{{0.0004, 2500.6}, {0.12345, 0.0}};
  // Two blocks plus 58 make 60. Row 49, the last one kept, comes from i = 47 and so has 100 + 47 =
  // 147 cycles.
  for (int i = 0; i < 58; ++i) b.kollektif->emplace_back(0.5, 100.0 + i);
  b.miner = "temel";
  b.D_izin = 0.3;
  const int yuzey = hazirlik(w).yorulma_yuzey->count();
  w.yorulma_ayarini_yaz(b);
  // A roughness missing from the list gets an entry of its own, so the stored 12.5 is not moved to
  // a neighbouring value. An unknown damage name falls back to the first entry.
  EXPECT_EQ(hazirlik(w).yorulma_yuzey->count(), yuzey + 1);
  EXPECT_EQ(S(hazirlik(w).yorulma_yuzey->currentText()), "Rz 12,5 µm");
  EXPECT_EQ(hazirlik(w).yorulma_hasar->currentIndex(), 0);
  EXPECT_FALSE(hazirlik(w).yorulma_sonsuz->isChecked());
  ASSERT_EQ(hazirlik(w).kollektif_tablo->rowCount(), 50);
  const auto bl = w.kollektif_bloklari();
  EXPECT_EQ(bl[0], (yorulma::Blok{0.001, 2501.0}));
  EXPECT_EQ(bl[1], (yorulma::Blok{0.123, 1.0}));
  EXPECT_EQ(bl[49], (yorulma::Blok{0.5, 147.0}));
  a = w.yorulma_ayari();
  EXPECT_EQ(a->miner, "temel");
  EXPECT_EQ(a->D_izin, 0.3);
  EXPECT_EQ(a->Rz, 12.5);
  // Writing the same record again must find the entry added before and not append another.
  w.yorulma_ayarini_yaz(b);
  EXPECT_EQ(hazirlik(w).yorulma_yuzey->count(), yuzey + 1);
  // The 50-block limit: "Blok ekle" adds nothing and marks nothing.
  durum(w).degisti = false;
  w.kollektif_blok_ekle(0.5, 1e6);
  EXPECT_EQ(hazirlik(w).kollektif_tablo->rowCount(), 50);

  // Constant amplitude with N 500 reads back the box's minimum 1000.
  yorulma::Ayar c;
  c.N = 500;
  w.yorulma_ayarini_yaz(c);
  EXPECT_EQ(w.yorulma_ayari()->N, 1000.0);
  EXPECT_EQ(hazirlik(w).kollektif_tablo->rowCount(), 50);  // kept by a constant-amplitude record
  // None only unticks the box.
  w.yorulma_ayarini_yaz(std::nullopt);
  EXPECT_FALSE(hazirlik(w).yorulma_kutu->isChecked());
  // The earlier value stays in its box, so ticking fatigue again would bring it back.
  EXPECT_EQ(hazirlik(w).yorulma_N->value(), 1000.0);
}

TEST(PencereHazirlik, KaynakDikisleri) {
  Pencere p;
  AnaPencere& w = *p.w;
  yukle(w, iki_kutu());
  // Seams as a calculation file brings them.
  yorulma::Ayar a;
  // Each seam gives the weld face, the plate face, the thickness, if any, and the FAT class. 6 and
  // 7 are box 1 face 6 and box 2 face 1; 40 and 41 lie beyond the 12 faces, and their row falls
  // back to the bare numbers instead of failing.
  a.dikisler = std::vector<kaynak::Dikis>{
      {6, 7, std::nullopt, 100.0, ""}, {7, 4, 8.0, 90.0, ""}, {40, 41, std::nullopt, 100.0, ""}};
  w.yorulma_ayarini_yaz(a);
  EXPECT_EQ(satirlar(hazirlik(w).dikis_liste),
            (std::vector<std::string>{"dikiş katı 1 yüz 6 → levha katı 2 yüz 1; FAT 100; t CAD'den",
                                      "dikiş katı 2 yüz 1 → levha katı 1 yüz 4; FAT 90; t 8,0 mm",
                                      "dikiş yüzü 40 → levha yüzü 41; FAT 100; t CAD'den"}));
  EXPECT_EQ(w.yorulma_ayari()->dikisler->size(), 3u);
  // Without a current row the delete does nothing.
  hazirlik(w).dikis_liste->setCurrentRow(-1);
  PencereErisimi::_dikis_sil(w);
  EXPECT_EQ(durum(w).dikisler.size(), 3u);
  durum(w).degisti = false;
  hazirlik(w).dikis_liste->setCurrentRow(0);
  PencereErisimi::_dikis_sil(w);
  EXPECT_EQ(durum(w).dikisler.size(), 2u);
  // The second seam has moved up: its plate face 4 shows that the right one was removed.
  EXPECT_EQ(durum(w).dikisler[0].levha_yuz, 4);
  EXPECT_EQ(hazirlik(w).dikis_liste->count(), 2);
  EXPECT_TRUE(durum(w).degisti);

  // Adding needs exactly two picked faces.
  durum(w).degisti = false;
  w.yuz_sec({6});
  EXPECT_FALSE(w.dikis_ekle());
  EXPECT_EQ(durum(w).son_ileti->first, "Kaynak dikişi");
  EXPECT_TRUE(durum(w).son_ileti->second.starts_with("Önce dikiş yüzünü (iç köşe dikişinin dış yüzü)"));
  // 6 is the top of box 1 and 7 the −x side of box 2, which starts at x = 150, clear of box 1.
  w.yuz_sec({6, 7});  // the two boxes do not touch: the weld module's refusal
  durum(w).son_ileti.reset();
  EXPECT_FALSE(w.dikis_ekle());
  ASSERT_TRUE(durum(w).son_ileti);
  EXPECT_EQ(durum(w).son_ileti->first, "Kaynak dikişi");
  EXPECT_NE(durum(w).son_ileti->second.find("değmiyor"), std::string::npos) << durum(w).son_ileti->second;
  // A refused seam leaves both the list and the change flag as they were.
  EXPECT_EQ(durum(w).dikisler.size(), 2u);
  EXPECT_FALSE(durum(w).degisti);

  // A single solid lists the plain form; a solid change empties the seams.
  hazirlik(w).kati_kutu->setCurrentIndex(1);
  EXPECT_TRUE(durum(w).dikisler.empty());
  EXPECT_EQ(hazirlik(w).dikis_liste->count(), 0);
  // The solid has six faces, so 12 and 7 do not exist on it. The row is still written, because in
  // this form the numbers are printed without being looked up.
  w.yorulma_ayarini_yaz(yorulma::Ayar{.dikisler = std::vector<kaynak::Dikis>{{12, 7, std::nullopt, 100.0, ""}}});
  EXPECT_EQ(satirlar(hazirlik(w).dikis_liste),
            (std::vector<std::string>{"dikiş yüzü 12 → levha yüzü 7; FAT 100; t CAD'den"}));
}

TEST(PencereHazirlik, KatiDegisimi) {
  Pencere p;
  AnaPencere& w = *p.w;
  yukle(w, iki_kutu());
  // Fills each piece of state that a solid change has to clear: support, gravity, selection,
  // highlight, seams, the open results tab and its contents.
  w.yuz_sec({1});
  w.sabitle();
  hazirlik(w).yercekimi_kutu->setChecked(true);
  w.yuz_sec({8});
  // The highlight is set after the selection, because a pick would clear it again.
  PencereErisimi::_tablo_satiri(w, 1);
  EXPECT_EQ(durum(w).vurgulanan, 2);
  w.yorulma_ayarini_yaz(yorulma::Ayar{.dikisler = std::vector<kaynak::Dikis>{{6, 7}}});
  w.sekmeler()->setCurrentIndex(1);
  sonuc_sayfasi(w).ozet_etiket->setText("eski");
  sonuc_sayfasi(w).gosterim_kutu->addItem("u");

  hazirlik(w).kati_kutu->setCurrentIndex(2);  // solid 2 alone
  EXPECT_EQ(durum(w).kati_no, 2);
  // Stops the test before the next line reads the solid.
  ASSERT_TRUE(durum(w).kati);
  EXPECT_EQ(durum(w).kati->no, 2);
  EXPECT_FALSE(w.montaj_kipi());
  EXPECT_TRUE(durum(w).secili.empty());
  EXPECT_TRUE(durum(w).kosullar.empty());
  EXPECT_TRUE(durum(w).dikisler.empty());
  EXPECT_FALSE(durum(w).vurgulanan);
  EXPECT_FALSE(hazirlik(w).yercekimi_kutu->isChecked());
  EXPECT_EQ(hazirlik(w).kosul_liste->count(), 0);
  EXPECT_FALSE(hazirlik(w).malzeme_tablo->isVisible());
  // The boxes are kept by solid number beside the hidden table; the map must be emptied with it,
  // so that no entry of the assembly is left to look up.
  EXPECT_TRUE(hazirlik(w).kati_kutulari.empty());
  EXPECT_EQ(S(hazirlik(w).malzeme_kutu->toolTip()), "");
  EXPECT_EQ(w.sekmeler()->currentIndex(), 0);
  EXPECT_FALSE(w.olcek()->isVisible());
  EXPECT_EQ(S(sonuc_sayfasi(w).ozet_etiket->text()), "Hesap yok");
  EXPECT_EQ(S(sonuc_sayfasi(w).nokta_etiket->text()), BOS_NOKTA);
  EXPECT_EQ(sonuc_sayfasi(w).gosterim_kutu->count(), 0);
  EXPECT_EQ(S(w.statusBar()->currentMessage()), "Katı 2: 6 yüz. Mesnet yüzüne tıklayın.");
  EXPECT_EQ(S(hazirlik(w).renk_etiket->text()), "Renkler: yeşil mesnet · turuncu yük · mavi seçili");
  EXPECT_TRUE(durum(w).degisti);
  // Single solid: its own face numbers, a plain face text.
  PencereErisimi::_yuz_tiklandi(w, 2, false);
  EXPECT_EQ(S(hazirlik(w).secim_etiket->text()), "yüz 2 (düzlem, 800,0 mm², dış normal +x)");
  w.yuz_sec({2});
  w.sabitle();
  EXPECT_EQ(satirlar(hazirlik(w).kosul_liste), (std::vector<std::string>{"Sabit (ankastre) — yüz 2"}));
  // Materials by solid belong to the assembly. With one solid chosen the main material applies,
  // and the assignment leaves no entry.
  w.kati_malzemesi_ata(2, "1.4301+AT");
  EXPECT_TRUE(w.kati_malzemeleri().empty());
  // An item without data changes nothing.
  hazirlik(w).kati_kutu->addItem("boş");
  PencereErisimi::_kati_degisti(w, 3);
  EXPECT_EQ(durum(w).kosullar.size(), 1u);
}

TEST(PencereHazirlik, RenklerVeResim) {
  Pencere p;
  AnaPencere& w = *p.w;
  yukle(w, iki_kutu());
  // Keeps the event loop running until the view is ready; pixels and projected points are of use
  // only after that.
  QTRY_VERIFY(w.goruntu()->hazir());
  // Solid 1 (its visible +x, −y, +z faces): +z fixed, −y loaded, +x fixed and then selected.
  w.yuz_sec({6});
  w.sabitle();
  w.yuz_sec({3});
  w.basinc_ekle(1.0);
  w.yuz_sec({2});
  w.sabitle();
  // Fixing the face emptied the selection, so it is selected once more. It is then both support
  // and selection, and the selection colour must win.
  w.yuz_sec({2});
  QApplication::processEvents();
  const fs::path k = fs::path(KMQ_INSA) / "pencere_resimleri";
  fs::create_directories(k);
  const fs::path dok = k / "hazirlik_dok.png";
  w.goruntu()->dok(dok.string());
  QImage resim(QString::fromStdString(dok.string()));
  ASSERT_FALSE(resim.isNull());
  // The dominant channel at each face centre: green, red-orange, blue.
  auto renk = [&](double x, double y, double z) {
    const auto [px, py] = w.goruntu()->ekran_noktasi(x, y, z);
    return resim.pixelColor(px, py);
  };
  const QColor ust = renk(50, 25, 10), on = renk(50, 0, 5), yan = renk(100, 25, 5);
  // Only the order of the channels is compared, not exact colours, so shading of the faces does
  // not disturb the check.
  EXPECT_GT(ust.green(), ust.red());
  EXPECT_GT(ust.green(), ust.blue());
  EXPECT_GT(on.red(), on.green());
  EXPECT_GT(on.green(), on.blue());
  EXPECT_GT(yan.blue(), yan.red());
  EXPECT_GT(yan.blue(), yan.green());
  // Deselecting the face shows its support again.
  w.yuz_sec({});
  QApplication::processEvents();
  w.goruntu()->dok(dok.string());
  resim.load(QString::fromStdString(dok.string()));
  const QColor yan2 = renk(100, 25, 5);
  EXPECT_GT(yan2.green(), yan2.blue());
  EXPECT_GT(yan2.green(), yan2.red());
  // Solid 2 highlighted from the table: light blue; a pick clears it again.
  PencereErisimi::_tablo_satiri(w, 1);
  QApplication::processEvents();
  w.goruntu()->dok(dok.string());
  resim.load(QString::fromStdString(dok.string()));
  // The centre of the top of box 2: 150 + 10, 100 + 10, height 40. The lower bound on red below
  // checks that the blue is a light one.
  const QColor vurgu = renk(160, 110, 40);
  EXPECT_GT(vurgu.blue(), vurgu.green());
  EXPECT_GT(vurgu.green(), vurgu.red());
  EXPECT_GT(vurgu.red(), 100);

  w.yuz_sec({2, 8});
  pencere_resmi(&w, w.goruntu(), (k / "hazirlik.png").string());
  // The size bound is a rough check that the window picture has content.
  EXPECT_GE(fs::file_size(k / "hazirlik.png"), 20000u);
}

TEST(PencereHazirlik, BagYuzleriVeVurgu) {
  Pencere p;
  AnaPencere& w = *p.w;
  yukle(w, iki_kutu());
  auto r = std::make_shared<hesap::Sonuc>();
  EXPECT_TRUE(PencereErisimi::_bag_yuzleri(w).empty());
  r->montaj = std::make_shared<montaj::Bilgi>();
  // The result carries its own list of solids; face numbers are worked out only while it agrees
  // with the window's list.
  r->montaj->katilar = durum(w).katilar;
  montaj::BagOzeti degen;  // solid 2 face 5 on solid 1 face 6
  degen.kole = 2;
  degen.ana = 1;
  degen.kole_yuzler = {5};
  degen.ana_yuzler = {6};
  degen.bagli_alan_mm2 = 400.0;
  montaj::BagOzeti ic;  // nested: only the inner solid's faces
  ic.kole = 2;
  ic.ana = 1;
  ic.kole_yuzler = {3, 4};
  ic.bagli_alan_mm2 = 10.0;
  // A copy of the first bond with other faces and no bonded area. If it were counted, 7 and 1
  // would appear in the set.
  montaj::BagOzeti bos = degen;  // nothing coupled
  bos.kole_yuzler = {1};
  bos.ana_yuzler = {1};
  bos.bagli_alan_mm2 = 0.0;
  r->montaj->baglar = {degen, ic, bos};
  durum(w).sonuc = r;
  // Solid 2 faces are shifted by the six faces of solid 1: 5 becomes 11, and 3 and 4 become 9 and
  // 10. Face 6 of solid 1 stays 6.
  EXPECT_EQ(PencereErisimi::_bag_yuzleri(w), (std::set<int64_t>{6, 9, 10, 11}));
  // The window shares this result through the pointer, so the change is seen at once. One solid
  // against the window's two no longer fits, and no faces are given.
  r->montaj->katilar.pop_back();
  EXPECT_TRUE(PencereErisimi::_bag_yuzleri(w).empty());
}

TEST(PencereHazirlik, KaynakDikisiEkle) {
  // T-joint: face 1 the left weld face, face 3 the plate top beside it; toe 60 mm, plate 10 mm.
  Pencere p;
  AnaPencere& w = *p.w;
  // The weld check needs real touching faces, so the solids are read from a STEP file.
  yukle(w, ag::step_oku(std::string(KMQ_FIKSTUR) + "/t_birlesim.step"));
  // yukle() enters the box fixture as the path; it is replaced here so that the mesh file names
  // below belong to the T-joint.
  durum(w).yol = std::string(KMQ_FIKSTUR) + "/t_birlesim.step";
  hazirlik(w).yorulma_kutu->setChecked(true);
  // The mesh file name without seams, taken with fatigue already ticked, so that the later
  // difference comes from the seams alone.
  const std::string dikissiz = *w.girdi().ag_dosyasi;
  w.yuz_sec({1, 3});
  EXPECT_TRUE(w.dikis_ekle());
  hazirlik(w).dikis_t->setValue(8.0);
  hazirlik(w).dikis_fat->setCurrentIndex(1);
  // The selection survives the first adding, so the same two faces are used again. A second seam
  // on the same pair is accepted, here with its own thickness and FAT 90.
  EXPECT_TRUE(w.dikis_ekle());
  EXPECT_EQ(satirlar(hazirlik(w).dikis_liste),
            (std::vector<std::string>{"dikiş yüzü 1 → levha yüzü 3; FAT 100; t CAD'den",
                                      "dikiş yüzü 1 → levha yüzü 3; FAT 90; t 8,0 mm"}));
  EXPECT_EQ(S(hazirlik(w).dikis_liste->item(1)->toolTip()), "Dikiş ucu 60,0 mm; levha kalınlığı 8,0 mm");
  EXPECT_TRUE(durum(w).degisti);
  EXPECT_EQ(durum(w).dikisler[1], (kaynak::Dikis{1, 3, 8.0, 90.0, ""}));
  // The previous row lost its tooltip in the rewrite; a first seam alone shows the CAD thickness.
  EXPECT_EQ(S(hazirlik(w).dikis_liste->item(0)->toolTip()), "");
  hazirlik(w).dikis_liste->setCurrentRow(1);
  PencereErisimi::_dikis_sil(w);
  hazirlik(w).dikis_liste->setCurrentRow(0);
  PencereErisimi::_dikis_sil(w);
  // 0 in the thickness box means the thickness is taken from the geometry, which gives the 10 mm
  // in the tooltip.
  hazirlik(w).dikis_t->setValue(0.0);
  hazirlik(w).dikis_fat->setCurrentIndex(0);
  EXPECT_TRUE(w.dikis_ekle(1, 3));
  EXPECT_EQ(S(hazirlik(w).dikis_liste->item(0)->toolTip()), "Dikiş ucu 60,0 mm; levha kalınlığı 10,0 mm (CAD'den)");
  // Seams key their own mesh only while the fatigue box is ticked.
  EXPECT_NE(*w.girdi().ag_dosyasi, dikissiz);
  EXPECT_EQ(w.girdi().yorulma->dikisler->size(), 1u);
  // The seam stays in the list, but without fatigue it reaches neither the input nor the mesh
  // name.
  hazirlik(w).yorulma_kutu->setChecked(false);
  EXPECT_EQ(*w.girdi().ag_dosyasi, dikissiz);
  EXPECT_FALSE(w.girdi().yorulma);
}
