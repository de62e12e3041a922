// The motion tab's stored set-up under an X server (Xvfb): restore rules and a record written,
// restored and written again.
#include "tests/pencere/hareket_paneli_ortak.h"

using namespace hareketpaneli_ortak;
using kmq::pencere::PencereErisimi;

// The records are loaded one after another into the same panel, so a value that a record does not
// replace carries over from the one before, and the order of the table matters. With a model but
// default settings there is no record to store.
TEST(HareketPaneliKayit, KurguYukleme) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({kutu(1, 10, 10, 10)});
  EXPECT_FALSE(h.kurgu().has_value());

  struct Durum {
    std::string json;
    bool oto;
    double sure;
    int adim;
    int yercekimi;
    std::string zemin;
  };
  // A "sure" of null selects automatic duration, while a number without "sure_oto" turns it off. A
  // step count of 5 ends at 10, and a missing one at 360. Gravity of -9810.05 still matches row 1,
  // but -9806.65 matches no row and gives 0. A duration of 0 is not taken, so 3.5 stays from the
  // third record.
  const std::vector<Durum> durumlar{
      {R"({"sure": null, "zemin": [4, 5], "yercekimi": [0, 0, -9810.05]})", true, 1.0, 360, 1, "4, 5"},
      {R"({"sure": 2.5, "adim": 5, "yercekimi": [0, 0, -9806.65]})", false, 2.5, 10, 0, ""},
      {R"({"sure_oto": true, "sure": 3.5, "yercekimi": [0, -9810, 0]})", true, 3.5, 360, 2, ""},
      {R"({"sure_oto": false, "sure": 0, "yercekimi": null, "mafsallar": []})", false, 3.5, 360, 0, ""},
  };
  for (const Durum& d : durumlar) {
    const json::Deger kayit = json::oku(d.json);
    h.kurgu_yukle(&kayit);
    EXPECT_EQ(denetimler(h).sure_oto->isChecked(), d.oto) << d.json;
    EXPECT_EQ(denetimler(h).sure_kutu->isEnabled(), !d.oto) << d.json;
    EXPECT_DOUBLE_EQ(denetimler(h).sure_kutu->value(), d.sure) << d.json;
    EXPECT_EQ(denetimler(h).adim_kutu->value(), d.adim) << d.json;
    EXPECT_EQ(denetimler(h).yercekimi_kutu->currentIndex(), d.yercekimi) << d.json;
    EXPECT_EQ(S(denetimler(h).zemin_kutu->text()), d.zemin) << d.json;
  }
  // No record: cleared, result not shown.
  h.kurgu_yukle(nullptr, std::make_shared<hareket::Sonuc>());
  EXPECT_EQ(h.sonuc(), nullptr);
}

TEST(HareketPaneliKayit, KayitGidisDonus) {
  Pencere p;
  HareketPaneli& h = *p.h;
  p.model({yuzlu(1, 6), yuzlu(2, 6)}, true);
  Mafsal m = mafsal("doner", 1, 2);
  m.nokta = {1.5, 2, 3};
  m.eksen = {0, 1, 0};
  m.yuzler = {{1, 2}, {2, 3}};
  m.mu = 0.1;
  m.yaricap = 4.0;
  durum(h).mafsallar = {m, mafsal("kayar", 2, 0)};
  // The joints were written straight into the state, so the lists are rebuilt before a motor and a
  // coupling refer to them.
  PencereErisimi::_listeleri_yaz(h);
  h.motor_ekle(std::string("yamuk"), 90.0, 0.5, 0);
  h.bag_ekle(std::string("kam"), 1, 2, std::nullopt, std::array<double, 4>{10, 120, 60, 120});
  // Picks count through both bodies: with six faces each, 9 is face 3 of body 2.
  durum(*p.w).secili = {2, 9};
  h.yay_ekle(25.0, 0.5);
  durum(*p.w).secili = {9};
  h.dis_yuk_ekle(hareket::Ucluk{0, 0, -100}, hareket::Ucluk{1, 0, 0});
  denetimler(h).zemin_kutu->setText("3; 4");
  denetimler(h).sure_oto->setChecked(false);
  denetimler(h).sure_kutu->setValue(2.5);
  denetimler(h).adim_kutu->setValue(720);
  denetimler(h).yercekimi_kutu->setCurrentIndex(3);
  denetimler(h).carpisma_kutu->setChecked(false);

  const auto d1 = h.kurgu();
  ASSERT_TRUE(d1.has_value());
  EXPECT_EQ(d1->back().first, "sure_oto");
  EXPECT_EQ(d1->bul("sure")->sayi(), 2.5);
  EXPECT_FALSE(d1->bul("sure_oto")->mantik());
  const auto g1 = h.girdi();
  // Emptying the panel first proves that the second load restores the set-up, not that the old one
  // was still there.
  h.kurgu_yukle(nullptr);
  EXPECT_TRUE(durum(h).mafsallar.empty());
  const json::Deger kayit(*d1);
  h.kurgu_yukle(&kayit);
  EXPECT_EQ(h.girdi(), g1);
  EXPECT_EQ(h.kurgu(), d1);
  EXPECT_EQ(denetimler(h).mafsal_liste->count(), 2);
  EXPECT_EQ(denetimler(h).bag_liste->count(), 1);
}
