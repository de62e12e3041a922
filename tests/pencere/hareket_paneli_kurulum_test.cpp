// The motion tab's set-up under an X server (Xvfb): ground field, picked faces, joint entry on a
// real box, choosers, couplings, loads, motors, joint removal, enabling, change mark, proposals.
#include "tests/pencere/hareket_paneli_ortak.h"

using namespace hareketpaneli_ortak;
using kmq::pencere::PencereErisimi;

TEST(HareketPaneliKurulum, ZeminAlani) {
  // Empty pieces between separators are dropped, repeated numbers stay, and a number too large for
  // 64 bits ends at the int64 maximum.
  const std::vector<std::pair<std::string, std::vector<int64_t>>> durumlar{
      {"4; 5 6", {4, 5, 6}}, {"4,,4", {4, 4}}, {"", {}},
      {" ;, ", {}},          {"2, 5", {2, 5}}, {"99999999999999999999999", {std::numeric_limits<int64_t>::max()}}};
  for (const auto& [metin, beklenen] : durumlar) EXPECT_EQ(zemin_oku(metin), beklenen) << metin;
  // The run refuses a number past 64 bits with the text typed (not 9223372036854775807).
  EXPECT_EQ(zemin_asimi("4; 99999999999999999999999,5"), "99999999999999999999999");
  // This is the int64 maximum itself; it still fits, so it is not reported as too large.
  EXPECT_EQ(zemin_asimi("4, 9223372036854775807"), std::nullopt);
  EXPECT_EQ(zemin_asimi(""), std::nullopt);

  Pencere p;
  // The field admits digits, blanks, commas and semicolons only; each change marks the set-up.
  QSignalSpy degisim(denetimler(*p.h).zemin_kutu, &QLineEdit::textChanged);
  // Four keys are typed but the letter is rejected and leaves the text as it was, hence three
  // change signals and the text "4;5".
  QTest::keyClicks(denetimler(*p.h).zemin_kutu, "4a;5");
  EXPECT_EQ(S(denetimler(*p.h).zemin_kutu->text()), "4;5");
  EXPECT_EQ(p.h->zemin(), (std::vector<int64_t>{4, 5}));
  EXPECT_EQ(degisim.count(), 3);
}

// Checks the tab before a model is loaded, then how the coupling rows follow the chosen type. The
// comma in the expected texts is the decimal sign: "10,000 N/mm" is ten, and "60,000 d/d" is
// sixty.
TEST(HareketPaneliKurulum, BaslangicVeBagSatirlari) {
  Pencere p;
  HareketPaneli& h = *p.h;
  for (QWidget* w : std::initializer_list<QWidget*>{
           denetimler(h).ekle_dugme, denetimler(h).oneri_dugme, denetimler(h).motor_dugme, denetimler(h).hesap_dugme,
           denetimler(h).mafsal_sil_dugme, denetimler(h).yay_dugme, denetimler(h).bag_dugme, denetimler(h).dis_dugme,
           denetimler(h).oynat_dugme, denetimler(h).kaydirici, denetimler(h).pdf_dugme, denetimler(h).aktar_dugme})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(denetimler(h).oneri_liste->isHidden());
  EXPECT_TRUE(denetimler(h).oneri_ekle_dugme->isHidden());
  EXPECT_EQ(S(denetimler(h).tur_kutu->currentData().toString()), "doner");
  EXPECT_EQ(S(denetimler(h).tur_kutu->currentText()), "Döner");
  EXPECT_EQ(S(denetimler(h).eksen_kutu->currentText()), "Seçili yüzlerden (silindir ekseni)");
  EXPECT_EQ(S(denetimler(h).mu_kutu->text()), "yok");
  EXPECT_EQ(S(denetimler(h).mus_kutu->text()), "μ ile aynı");
  // The box shows "yok" at its lowest value, zero, so one step up gives 0.05.
  denetimler(h).mu_kutu->stepUp();
  EXPECT_DOUBLE_EQ(denetimler(h).mu_kutu->value(), 0.05);
  EXPECT_EQ(S(denetimler(h).yay_k->text()), "10,000 N/mm");
  EXPECT_EQ(S(denetimler(h).deger_kutu->text()), "60,000 d/d");
  EXPECT_FALSE(denetimler(h).sure_motor->isEnabled());
  EXPECT_FALSE(denetimler(h).pay_kutu->isEnabled());
  EXPECT_FALSE(denetimler(h).sure_kutu->isEnabled());
  EXPECT_EQ(S(denetimler(h).ozet_etiket->text()), "Hareket hesabı yok");
  EXPECT_EQ(S(denetimler(h).an_etiket->text()), "—");
  EXPECT_EQ(S(denetimler(h).yercekimi_kutu->itemText(1)), "−z (9,81 m/s²)");
  // The first gravity row means no gravity, which the input holds as an empty optional rather than
  // a zero vector.
  EXPECT_EQ(h.girdi().yercekimi, std::nullopt);

  // Rows per coupling type: (ratio, pressure angle, carrier, cam), label, suffix, ratio value.
  struct Satir {
    int tur;
    std::array<bool, 4> gorunur;
    const char* etiket;
    const char* sonek;
    double oran;
  };
  // The rows run in this order on one panel, because the ratio box keeps its value between types.
  // The starting -0.5 cannot be a pitch radius, so type 2 replaces it with 20; going back to type
  // 0 leaves 20 in place.
  const std::vector<Satir> satirlar{{0, {true, true, true, false}, "Oran θ_b / θ_a", "", -0.5},
                                    {2, {true, true, false, false}, "Bölüm yarıçapı", " mm", 20.0},
                                    {0, {true, true, true, false}, "Oran θ_b / θ_a", "", 20.0},
                                    {3, {false, false, false, true}, "Oran θ_b / θ_a", "", 20.0},
                                    {1, {true, false, false, false}, "Oran θ_b / θ_a", "", 20.0}};
  for (const Satir& s : satirlar) {
    denetimler(h).bag_tur->setCurrentIndex(s.tur);
    QFormLayout* form = denetimler(h).bag_form;
    const std::array<bool, 4> gorunur{
        form->isRowVisible(denetimler(h).bag_oran), form->isRowVisible(denetimler(h).bag_basinc),
        form->isRowVisible(denetimler(h).bag_tasiyici), form->isRowVisible(denetimler(h).bag_kam_satir)};
    EXPECT_EQ(gorunur, s.gorunur) << s.tur;
    EXPECT_EQ(S(denetimler(h).bag_oran_etiket->text()), s.etiket) << s.tur;
    EXPECT_EQ(S(denetimler(h).bag_oran->suffix()), s.sonek) << s.tur;
    EXPECT_DOUBLE_EQ(denetimler(h).bag_oran->value(), s.oran) << s.tur;
  }
  // A positive ratio is usable as a pitch radius and survives the switch to type 2. Zero is not,
  // and becomes 20 just as a negative value does.
  denetimler(h).bag_oran->setValue(3.0);
  denetimler(h).bag_tur->setCurrentIndex(2);
  EXPECT_DOUBLE_EQ(denetimler(h).bag_oran->value(), 3.0);
  denetimler(h).bag_tur->setCurrentIndex(0);
  denetimler(h).bag_oran->setValue(0.0);
  denetimler(h).bag_tur->setCurrentIndex(2);
  EXPECT_DOUBLE_EQ(denetimler(h).bag_oran->value(), 20.0);
  // The box limits the pressure angle itself: 9 is raised to its minimum of 10.
  denetimler(h).bag_basinc->setValue(9.0);
  EXPECT_DOUBLE_EQ(denetimler(h).bag_basinc->value(), 10.0);
}

// Picked faces are held as running numbers over the whole assembly and turned into pairs of body
// and face. Body 1 has 30 faces, so 12 is its own face 12 and 40 is face 10 of body 2.
TEST(HareketPaneliKurulum, SeciliYuzler) {
  Pencere p;
  p.model({yuzlu(1, 30), yuzlu(2, 12)}, true);
  durum(*p.w).secili = {12, 40};
  EXPECT_EQ(PencereErisimi::_secili_yuzler(*p.h), (std::vector<hareket::YuzCifti>{{1, 12}, {2, 10}}));
  // With a single body chosen the numbers are that body's own, so 5 means face 5 of body 2 and no
  // faces of body 1 are subtracted.
  durum(*p.w).kati_no = 2;
  durum(*p.w).secili = {5};
  EXPECT_EQ(PencereErisimi::_secili_yuzler(*p.h), (std::vector<hareket::YuzCifti>{{2, 5}}));
}

// Walks the add button through its refusals in turn, then through one accepted joint and a motor
// on it. A refused attempt must leave both the joint list and the window's changed mark untouched.
TEST(HareketPaneliKurulum, MafsalYuzdenKiriste) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({kutu(1, 200, 20, 20)});
  EXPECT_TRUE(denetimler(h).ekle_dugme->isEnabled());
  EXPECT_TRUE(denetimler(h).hesap_dugme->isEnabled());
  EXPECT_FALSE(denetimler(h).oynat_dugme->isEnabled());

  // No face picked; then a planar face without an axis.
  QTest::mouseClick(denetimler(h).ekle_dugme, Qt::LeftButton);
  EXPECT_EQ(p.baslik(), "Mafsal");
  EXPECT_EQ(p.ileti().rfind("Önce mafsalın yüzlerini seçin", 0), 0u);
  durum(*p.w).secili = {1};
  QTest::mouseClick(denetimler(h).ekle_dugme, Qt::LeftButton);
  EXPECT_EQ(p.ileti().rfind("Döner mafsalın ekseni seçilen yüzlerden çıkmadı", 0), 0u) << p.ileti();
  EXPECT_TRUE(durum(h).mafsallar.empty());

  // μs below μ is refused.
  denetimler(h).eksen_kutu->setCurrentIndex(2);
  denetimler(h).mu_kutu->setValue(0.2);
  denetimler(h).mus_kutu->setValue(0.1);
  QTest::mouseClick(denetimler(h).ekle_dugme, Qt::LeftButton);
  EXPECT_EQ(p.ileti(), "Durgun sürtünme katsayısı (μs) kinetikten (μ) küçük olamaz.");
  EXPECT_TRUE(durum(h).mafsallar.empty());
  EXPECT_FALSE(durum(*p.w).degisti);

  // Face 1 (x = 0) with the axis row "y": a revolute joint to the ground at the face centre.
  denetimler(h).mu_kutu->setValue(0.0);
  QTest::mouseClick(denetimler(h).ekle_dugme, Qt::LeftButton);
  ASSERT_EQ(durum(h).mafsallar.size(), 1u);
  const Mafsal& m = durum(h).mafsallar[0];
  EXPECT_EQ(m.tur, "doner");
  EXPECT_EQ(m.kati_i, 1);
  EXPECT_EQ(m.kati_j, 0);
  for (int k = 0; k < 3; ++k) {
    // The beam measures 200 x 20 x 20 from the origin, so the centre of its end face at x = 0 is
    // (0, 10, 10).
    EXPECT_NEAR(m.nokta[k], (std::array<double, 3>{0, 10, 10})[k], 1e-9);
    EXPECT_NEAR(m.eksen[k], (std::array<double, 3>{0, 1, 0})[k], 1e-12);
  }
  EXPECT_EQ(m.yuzler, (std::vector<hareket::YuzCifti>{{1, 1}}));
  EXPECT_DOUBLE_EQ(m.mu, 0.0);
  // The static friction box was last set to 0.1, yet with μ at zero the joint carries no static
  // coefficient.
  EXPECT_FALSE(m.mu_durgun.has_value());
  EXPECT_EQ(denetimler(h).mafsal_liste->count(), 1);
  EXPECT_EQ(S(denetimler(h).mafsal_liste->item(0)->text()), "1. " + m.aciklama());
  // The motor chooser stores the joint's zero-based row, here 0, while its label and the motor
  // record below count from 1.
  EXPECT_EQ(ogeler(denetimler(h).motor_mafsal),
            (std::vector<std::pair<std::string, qlonglong>>{{"Mafsal 1 (döner)", 0}}));
  EXPECT_TRUE(durum(*p.w).degisti);
  // Adding the joint keeps the picked faces, so the same pick can serve the next entry.
  EXPECT_EQ(durum(*p.w).secili, (std::vector<int64_t>{1}));

  // Motor on it, gravity −z; then a look at the tab.
  QTest::mouseClick(denetimler(h).motor_dugme, Qt::LeftButton);
  ASSERT_EQ(durum(h).motorlar.size(), 1u);
  EXPECT_EQ(durum(h).motorlar[0].mafsal, 1);
  EXPECT_EQ(durum(h).motorlar[0].yasa, "sabit_hiz");
  EXPECT_DOUBLE_EQ(durum(h).motorlar[0].deger, 60.0);
  // Constant speed has no duration of its own, so the field stays empty whatever the duration box
  // shows.
  EXPECT_FALSE(durum(h).motorlar[0].sure.has_value());
  denetimler(h).yercekimi_kutu->setCurrentIndex(1);
  EXPECT_EQ(h.girdi().yercekimi, (hareket::Ucluk{0.0, 0.0, -9810.0}));
  p.w->sekmeler()->setCurrentIndex(pencere::AnaPencere::HAREKET_SEKMESI);
  p.w->resize(1300, 900);
  // The tab switch and the new size take effect through pending events, which must run before the
  // picture is taken. Only the saving is checked, not how the picture looks.
  QApplication::processEvents();
  const fs::path resim = fs::path(KMQ_INSA) / "tests" / "hareket_sekmesi.png";
  EXPECT_TRUE(h.grab().save(QString::fromStdString(resim.string())));
}

// Covers which joints each chooser offers and what happens to the joint numbers held by motors and
// couplings when a joint is removed.
TEST(HareketPaneliKurulum, SecicilerVeMafsalSilme) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({kutu(1, 10, 10, 10)});
  durum(h).mafsallar = {mafsal("sabit"), mafsal("doner"), mafsal("kuresel"), mafsal("kayar")};
  PencereErisimi::_listeleri_yaz(h);
  // Fixed and spherical joints cannot be driven and are left out, so an item's position in the
  // chooser differs from its joint row: the second item carries row 3.
  EXPECT_EQ(ogeler(denetimler(h).motor_mafsal),
            (std::vector<std::pair<std::string, qlonglong>>{{"Mafsal 2 (döner)", 1}, {"Mafsal 4 (kayar)", 3}}));
  // The coupling choosers list all four joints and store numbers counted from 1, unlike the motor
  // chooser. They start on joints 1 and 2, a pair that already differs.
  EXPECT_EQ(ogeler(denetimler(h).bag_a).size(), 4u);
  EXPECT_EQ(denetimler(h).bag_a->currentData().toLongLong(), 1);
  EXPECT_EQ(denetimler(h).bag_b->currentData().toLongLong(), 2);
  // Only the revolute joint is offered as carrier, stored by its number from 1; -1 stands for no
  // carrier.
  EXPECT_EQ(ogeler(denetimler(h).bag_tasiyici), (std::vector<std::pair<std::string, qlonglong>>{
                                                    {"yok (sabit eksenli dişli)", -1}, {"Mafsal 2 (döner)", 2}}));
  // A prismatic driven joint: linear units, no linear-drive box.
  denetimler(h).motor_mafsal->setCurrentIndex(1);
  EXPECT_EQ(S(denetimler(h).deger_kutu->suffix()), " mm/s");
  // Law row 2 takes a distance instead of a speed, so the unit loses its "/s" and the duration and
  // acceleration share become editable.
  denetimler(h).yasa_kutu->setCurrentIndex(2);
  EXPECT_EQ(S(denetimler(h).deger_kutu->suffix()), " mm");
  EXPECT_TRUE(denetimler(h).sure_motor->isEnabled());
  EXPECT_TRUE(denetimler(h).pay_kutu->isEnabled());
  EXPECT_FALSE(denetimler(h).dogrusal_kutu->isEnabled());

  // Removing joint 2 of four: motors and couplings renumbered or dropped.
  auto motor = [](int64_t j) {
    Motor m;
    m.mafsal = j;
    m.yasa = "sabit_hiz";
    m.deger = 60;
    return m;
  };
  // The motor on joint 2 goes with it, the one on joint 1 stays, and the one on joint 3 now points
  // to 2.
  durum(h).motorlar = {motor(2), motor(1), motor(3)};
  // The pair (1, 3) becomes (1, 2). The pair (2, 4) uses the removed joint and is dropped. The
  // pair (3, 4) with carrier 1 becomes (2, 3) with the carrier unchanged. The last one is dropped
  // because its carrier was joint 2.
  durum(h).baglar = {bag(1, 3), bag(2, 4), bag(3, 4, 1), bag(1, 3, 2)};
  PencereErisimi::_listeleri_yaz(h);
  durum(*p.w).degisti = false;
  // Without a selected row the removal does nothing, and it must not mark the document as changed
  // either.
  denetimler(h).mafsal_liste->setCurrentRow(-1);
  h.mafsal_sil();
  EXPECT_EQ(durum(h).mafsallar.size(), 4u);
  EXPECT_FALSE(durum(*p.w).degisti);
  denetimler(h).mafsal_liste->setCurrentRow(1);
  QTest::mouseClick(denetimler(h).mafsal_sil_dugme, Qt::LeftButton);
  EXPECT_EQ(durum(h).mafsallar, (std::vector<Mafsal>{mafsal("sabit"), mafsal("kuresel"), mafsal("kayar")}));
  EXPECT_EQ(durum(h).motorlar, (std::vector<Motor>{motor(1), motor(2)}));
  EXPECT_EQ(durum(h).baglar, (std::vector<Bag>{bag(1, 2), bag(2, 3, 1)}));
  EXPECT_EQ(denetimler(h).motor_liste->count(), 2);
  EXPECT_EQ(denetimler(h).bag_liste->count(), 2);
  EXPECT_TRUE(durum(*p.w).degisti);
}

// Runs couplings through the adding method by arguments, where the limits of the input boxes do
// not apply, so the method's own checks are what is tested.
TEST(HareketPaneliKurulum, Baglar) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({kutu(1, 10, 10, 10)});
  QTest::mouseClick(denetimler(h).bag_dugme, Qt::LeftButton);
  EXPECT_EQ(p.baslik(), "Bağ");
  EXPECT_EQ(p.ileti(),
            "Bağ iki ayrı mafsal arasında kurulur: önce mafsalları ekleyin, sürücü ile sürülen farklı olsun.");
  // Joints 1..4: döner, döner, kayar, döner.
  durum(h).mafsallar = {mafsal("doner"), mafsal("doner"), mafsal("kayar"), mafsal("doner")};
  PencereErisimi::_listeleri_yaz(h);

  struct Durum {
    std::string tur;
    int64_t a, b;
    double oran;
    std::optional<std::array<double, 4>> kam;
    double basinc;
    Tasiyici tasiyici;
    std::string ileti;  // empty: accepted
  };
  const std::string kam_iletisi =
      "Kam yasası: çıkış ve dönüş açıları artı, toplam (çıkış + bekleme + dönüş) en çok 360° olmalı.";
  // For cams the first of the four numbers does not count towards the 360° limit: 200 + 60 + 120 =
  // 380 is refused, while 120 + 120 + 120 = 360 just fits. Both ends of the pressure angle range,
  // 10 and 35, are allowed. A carrier is refused when it is one of the gears' joints, a prismatic
  // joint, or 0.
  const std::vector<Durum> durumlar{
      {"disli",
       1,
       1,
       -0.5,
       {},
       20,
       std::nullopt,
       "Bağ iki ayrı mafsal arasında kurulur: önce mafsalları ekleyin, sürücü ile sürülen farklı olsun."},
      {"disli",
       1,
       3,
       -0.5,
       {},
       20,
       std::nullopt,
       "Dişli: sürücü mafsal döner, sürülen mafsal döner olmalı (seçilenler: döner, kayar)."},
      {"kremayer",
       3,
       1,
       20,
       {},
       20,
       std::nullopt,
       "Kremayer-pinyon: sürücü mafsal döner, sürülen mafsal kayar olmalı (seçilenler: kayar, döner)."},
      {"kam", 1, 3, 1, std::array<double, 4>{10, 200, 60, 120}, 20, std::nullopt, kam_iletisi},
      {"kam", 1, 3, 1, std::array<double, 4>{10, 0, 60, 120}, 20, std::nullopt, kam_iletisi},
      {"kam", 1, 3, 1, std::array<double, 4>{10, 120, 120, 120}, 20, std::nullopt, ""},
      {"disli", 1, 2, 0, {}, 20, std::nullopt, "Oran sıfır olamaz; kremayerde bölüm yarıçapı artı olmalı."},
      {"kremayer", 1, 3, -5, {}, 20, std::nullopt, "Oran sıfır olamaz; kremayerde bölüm yarıçapı artı olmalı."},
      {"disli", 1, 2, -0.5, {}, 9.5, std::nullopt, "Basınç açısı 10° ile 35° arasında olmalı."},
      {"kremayer", 1, 3, 20, {}, 9.5, std::nullopt, "Basınç açısı 10° ile 35° arasında olmalı."},
      {"kayis", 1, 2, -2, {}, 9.5, int64_t{4}, ""},
      {"disli", 1, 2, -0.5, {}, 35, std::nullopt, ""},
      {"disli", 1, 2, -0.5, {}, 10, int64_t{1}, "Taşıyıcı, dişlilerin mafsallarından başka bir döner mafsal olmalı."},
      {"disli", 1, 2, -0.5, {}, 10, int64_t{3}, "Taşıyıcı, dişlilerin mafsallarından başka bir döner mafsal olmalı."},
      {"disli", 1, 2, -0.5, {}, 10, int64_t{0}, "Taşıyıcı, dişlilerin mafsallarından başka bir döner mafsal olmalı."},
      {"disli", 1, 2, -0.5, {}, 10, int64_t{4}, ""},
  };
  for (const Durum& d : durumlar) {
    // The last message is cleared before each case, so an accepted coupling shows an empty text
    // and not the refusal of the case before.
    durum(*p.w).son_ileti.reset();
    const size_t n = durum(h).baglar.size();
    const auto r = h.bag_ekle(d.tur, d.a, d.b, d.oran, d.kam, d.basinc, d.tasiyici);
    EXPECT_EQ(p.ileti(), d.ileti) << d.tur << " " << d.a << " " << d.b;
    EXPECT_EQ(r.has_value(), d.ileti.empty());
    EXPECT_EQ(durum(h).baglar.size(), n + (d.ileti.empty() ? 1 : 0));
  }
  // Four cases are accepted, in this order: the 360° cam, the belt, the gear at 35° and the gear
  // with carrier 4. The indexes below rely on it.
  ASSERT_EQ(durum(h).baglar.size(), 4u);
  // Cam: ratio 1, angle 20°, no carrier; belt: angle 20°, carrier dropped.
  EXPECT_EQ(durum(h).baglar[0].kam, (std::array<double, 4>{10, 120, 120, 120}));
  EXPECT_DOUBLE_EQ(durum(h).baglar[0].oran, 1.0);
  EXPECT_DOUBLE_EQ(durum(h).baglar[0].basinc, 20.0);
  EXPECT_DOUBLE_EQ(durum(h).baglar[1].basinc, 20.0);
  EXPECT_FALSE(durum(h).baglar[1].tasiyici.has_value());
  EXPECT_DOUBLE_EQ(durum(h).baglar[2].basinc, 35.0);
  EXPECT_EQ(durum(h).baglar[3].tasiyici, 4);
  // From the widgets: the chooser's first carrier item gives a gear without carrier.
  denetimler(h).bag_tur->setCurrentIndex(0);
  // Without arguments the values come from the widgets: the choosers stand on joints 1 and 2 and
  // the ratio box still holds its starting -0.5.
  const auto r = h.bag_ekle();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->mafsal_a, 1);
  EXPECT_EQ(r->mafsal_b, 2);
  EXPECT_DOUBLE_EQ(r->oran, -0.5);
  EXPECT_FALSE(r->tasiyici.has_value());
}

// Springs and loads take their bodies and points from the picked faces, motors from the joint
// chooser. Each kind is tried with unusable input as well as with good input.
TEST(HareketPaneliKurulum, YayDisYukMotor) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({yuzlu(1, 6), yuzlu(2, 6)}, true);
  durum(*p.w).secili = {2, 9};  // (1, 2), (2, 3)
  QTest::mouseClick(denetimler(h).dis_dugme, Qt::LeftButton);
  EXPECT_EQ(p.baslik(), "Dış yük");
  const auto y = h.yay_ekle();
  ASSERT_TRUE(y.has_value());
  EXPECT_EQ(y->kati_i, 1);
  EXPECT_EQ(y->kati_j, 2);
  // The test faces have their centre at (body, face, 0), which makes the origin of each point
  // readable: face 2 of body 1 gives (1, 2, 0).
  EXPECT_EQ(y->nokta_i, (hareket::Ucluk{1, 2, 0}));
  EXPECT_EQ(y->nokta_j, (hareket::Ucluk{2, 3, 0}));
  EXPECT_DOUBLE_EQ(y->k, 10.0);
  // No free length was given, so it stays empty instead of being stored as a number.
  EXPECT_FALSE(y->L0.has_value());
  // Both faces now lie on body 1, and a spring needs two different bodies.
  durum(*p.w).secili = {2, 3};
  EXPECT_FALSE(h.yay_ekle().has_value());
  EXPECT_EQ(p.baslik(), "Yay");

  durum(*p.w).secili = {9};
  QTest::mouseClick(denetimler(h).dis_dugme, Qt::LeftButton);
  EXPECT_EQ(p.ileti(), "Kuvvet ya da moment girin (hepsi sıfır).");
  // A moment alone is enough for a load. The value 1 from the box is stored as 1000, and the 0.5
  // passed by argument further down becomes 500 by the same factor.
  denetimler(h).dis_M[2]->setValue(1.0);
  QTest::mouseClick(denetimler(h).dis_dugme, Qt::LeftButton);
  denetimler(h).dis_M[2]->setValue(0.0);
  denetimler(h).dis_F[2]->setValue(-100.0);
  QTest::mouseClick(denetimler(h).dis_dugme, Qt::LeftButton);
  // The face stays picked, but with this box checked the load is stored without a point of its
  // own.
  denetimler(h).dis_kutle_merkezi->setChecked(true);
  QTest::mouseClick(denetimler(h).dis_dugme, Qt::LeftButton);
  h.dis_yuk_ekle(std::nullopt, hareket::Ucluk{0, 0, 0.5});
  ASSERT_EQ(durum(h).dis_yukler.size(), 4u);
  EXPECT_EQ(durum(h).dis_yukler[0].M, (hareket::Ucluk{0, 0, 1000}));
  // A pure moment has no point of application, although a face was picked.
  EXPECT_FALSE(durum(h).dis_yukler[0].nokta.has_value());
  EXPECT_EQ(durum(h).dis_yukler[1].F, (hareket::Ucluk{0, 0, -100}));
  EXPECT_EQ(durum(h).dis_yukler[1].nokta, (hareket::Ucluk{2, 3, 0}));
  EXPECT_FALSE(durum(h).dis_yukler[2].nokta.has_value());
  EXPECT_EQ(durum(h).dis_yukler[3].M, (hareket::Ucluk{0, 0, 500}));
  // Deleting the second of four loads moves the third and fourth up.
  const auto eski = durum(h).dis_yukler;
  denetimler(h).dis_liste->setCurrentRow(1);
  QTest::mouseClick(denetimler(h).dis_sil_dugme, Qt::LeftButton);
  EXPECT_EQ(durum(h).dis_yukler, (std::vector<hareket::DisYuk>{eski[0], eski[2], eski[3]}));
  EXPECT_EQ(S(denetimler(h).dis_liste->item(1)->text()), "2. " + eski[2].aciklama());

  // Motors: none without a drivable joint; cycloid keeps its duration; linear only on a cylinder.
  durum(h).mafsallar = {mafsal("sabit")};
  PencereErisimi::_listeleri_yaz(h);
  // The only joint is fixed, so the chooser has nothing to offer and the motor is refused with a
  // warning.
  EXPECT_FALSE(h.motor_ekle().has_value());
  EXPECT_EQ(p.baslik(), "Motor");
  durum(h).mafsallar = {mafsal("silindirik"), mafsal("doner")};
  PencereErisimi::_listeleri_yaz(h);
  denetimler(h).yasa_kutu->setCurrentIndex(1);
  denetimler(h).sure_motor->setValue(2.5);
  denetimler(h).dogrusal_kutu->setChecked(true);
  denetimler(h).tanitma_kutu->setText("  -M1 ");
  const auto m1 = h.motor_ekle();
  // The last argument is a zero-based row, so 1 selects joint 2, the revolute one. The linear box
  // is still checked, but the flag is not stored for this joint. A speed of zero is accepted.
  const auto m2 = h.motor_ekle(std::string("sabit_hiz"), 0.0, std::nullopt, 1);
  ASSERT_TRUE(m1 && m2);
  EXPECT_EQ(m1->sure, 2.5);
  EXPECT_EQ(m1->dogrusal, true);
  // Blanks around the typed designation are trimmed.
  EXPECT_EQ(m1->tanitma, "-M1");
  EXPECT_DOUBLE_EQ(m1->ivme_payi, 0.25);
  EXPECT_EQ(m2->mafsal, 2);
  EXPECT_DOUBLE_EQ(m2->deger, 0.0);
  EXPECT_FALSE(m2->sure.has_value());
  EXPECT_FALSE(m2->dogrusal.has_value());
}

// Follows the stale-result notice, the busy state and the changed mark as the set-up is altered,
// then clears the tab.
TEST(HareketPaneliKurulum, DegisimVeDurumlar) {
  Pencere p;
  HareketPaneli& h = *p.h;
  // With no model and no result there is nothing to invalidate: the summary keeps its text and the
  // window is not marked.
  PencereErisimi::_degisti(h);
  EXPECT_EQ(S(denetimler(h).ozet_etiket->text()), "Hareket hesabı yok");
  EXPECT_FALSE(durum(*p.w).degisti);

  auto r = std::make_shared<hareket::Sonuc>();
  durum(h).sonuc = r;
  // The result was placed directly in the state, so the buttons have to be refreshed by hand.
  // Export needs only a result, while the run also needs a model and stays off.
  h.durum_guncelle();
  EXPECT_TRUE(denetimler(h).aktar_dugme->isEnabled());
  EXPECT_FALSE(denetimler(h).hesap_dugme->isEnabled());
  denetimler(h).sure_oto->setChecked(false);
  EXPECT_TRUE(denetimler(h).sure_kutu->isEnabled());
  const std::string bayat =
      "Mafsal / motor ayarları değişti: sonucu yenilemek için yeniden hesaplayın.\n\n" + ozet_metni(*r);
  EXPECT_TRUE(durum(h).eski);
  EXPECT_EQ(S(denetimler(h).ozet_etiket->text()), bayat);
  // The placeholder text shows whether the summary is written again. The result is already stale,
  // so a second change must leave it alone.
  denetimler(h).ozet_etiket->setText("x");
  denetimler(h).adim_kutu->stepUp();
  EXPECT_EQ(S(denetimler(h).ozet_etiket->text()), "x");

  // The thread is never started; a non-null pointer is enough for the tab to count as busy, and
  // loading a model then must not enable the buttons.
  QThread is;
  durum(h).is = &is;
  p.model({kutu(1, 10, 10, 10)});
  EXPECT_FALSE(denetimler(h).hesap_dugme->isEnabled());
  EXPECT_FALSE(denetimler(h).aktar_dugme->isEnabled());
  // Clearing the pointer does not refresh the buttons by itself, hence the call that follows. It
  // also keeps the panel, which outlives the local thread, from holding a dangling pointer.
  durum(h).is = nullptr;
  h.durum_guncelle();
  EXPECT_TRUE(denetimler(h).hesap_dugme->isEnabled());
  EXPECT_TRUE(denetimler(h).aktar_dugme->isEnabled());

  // A set-up change reaches the window once, through the tab's signal: the window's changed mark.
  QSignalSpy degisim(&h, &HareketPaneli::degisti);
  durum(*p.w).degisti = false;
  denetimler(h).adim_kutu->stepUp();
  EXPECT_EQ(degisim.count(), 1);
  EXPECT_TRUE(durum(*p.w).degisti);
  denetimler(h).adim_kutu->stepDown();

  // With a model and no joint the run is refused with its warning.
  h.temizle();
  QTest::mouseClick(denetimler(h).hesap_dugme, Qt::LeftButton);
  EXPECT_EQ(p.baslik(), "Hareket");
  // Clearing drops the result, so export is off again, but the run settings stay. The step count
  // went from 360 up twice and down once, giving 361.
  EXPECT_FALSE(denetimler(h).aktar_dugme->isEnabled());
  EXPECT_FALSE(denetimler(h).sure_oto->isChecked());
  EXPECT_EQ(denetimler(h).adim_kutu->value(), 361);
}

// Proposals are looked for in the geometry, shown unchecked, and become joints only when the user
// checks them. Two plain boxes have no holes, so the list stays hidden and only the status bar
// tells why.
TEST(HareketPaneliKurulum, OnerilerEsEksenliDeliklerden) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({kutu(1, 10, 10, 10), kutu(2, 5, 5, 5)}, true);
  QTest::mouseClick(denetimler(h).oneri_dugme, Qt::LeftButton);
  EXPECT_EQ(S(p.w->statusBar()->currentMessage()), "Eş eksenli delik yok: mafsalları yüz seçerek ekleyin.");
  EXPECT_TRUE(denetimler(h).oneri_liste->isHidden());

  // A pin of radius 5 through a tube with a hole of radius 5.
  p.model({kati(1, BRepAlgoAPI_Cut(silindir(0, 10, 20), silindir(-1, 5, 22)).Shape()), kati(2, silindir(-10, 5, 40))},
          true);
  QTest::mouseClick(denetimler(h).oneri_dugme, Qt::LeftButton);
  ASSERT_EQ(durum(h).oneriler.size(), 1u);
  EXPECT_EQ(S(p.w->statusBar()->currentMessage()),
            "1 öneri: doğru olanları işaretleyip ekleyin (cıvatalı bağlantıda da öneri çıkar).");
  EXPECT_FALSE(denetimler(h).oneri_liste->isHidden());
  EXPECT_FALSE(denetimler(h).oneri_ekle_dugme->isHidden());
  EXPECT_EQ(denetimler(h).oneri_liste->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(S(denetimler(h).oneri_liste->item(0)->text()), durum(h).oneriler[0].aciklama());
  // With nothing checked the button adds no joint and keeps the list open, so the proposals are
  // not lost.
  QTest::mouseClick(denetimler(h).oneri_ekle_dugme, Qt::LeftButton);
  EXPECT_TRUE(durum(h).mafsallar.empty());
  EXPECT_FALSE(denetimler(h).oneri_liste->isHidden());
  denetimler(h).oneri_liste->item(0)->setCheckState(Qt::Checked);
  // The proposal is copied because adding empties the proposal list, and a reference into it would
  // dangle in the comparisons below.
  const Mafsal oneri = durum(h).oneriler[0];
  // The return value is the number of joints added. Afterwards the proposals are gone and their
  // list and button are hidden again.
  EXPECT_EQ(h.onerileri_ekle(), 1);
  EXPECT_EQ(durum(h).mafsallar, std::vector<Mafsal>{oneri});
  EXPECT_EQ(oneri.tur, "doner");
  EXPECT_TRUE(durum(h).oneriler.empty());
  EXPECT_TRUE(denetimler(h).oneri_liste->isHidden());
  EXPECT_TRUE(denetimler(h).oneri_ekle_dugme->isHidden());
  EXPECT_EQ(denetimler(h).mafsal_liste->count(), 1);
}
