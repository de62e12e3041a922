// Shared pieces of the motion tab's window tests: a silent main window with its tab, solids from
// OpenCascade primitives or bare face lists, joint and coupling records, chooser items.
#pragma once
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <limits>

#include "kmq/ag/cad.h"
#include "kmq/pencere/hareket_grafik.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "tests/pencere/yardimci.h"

using namespace kmq;
using kmq::pencere::ic::denetimler;
using kmq::pencere::ic::durum;
using namespace kmq::hareket_paneli;
using kmq::hareket::Bag;
using kmq::hareket::Mafsal;
using kmq::hareket::Motor;
namespace fs = std::filesystem;

namespace hareketpaneli_ortak {

using pencere_yardimci::S;
using pencere_yardimci::uygulama;

// A silent, off-screen main window with its motion tab.
struct Pencere {
  std::unique_ptr<pencere::AnaPencere> w;
  HareketPaneli* h = nullptr;
  Pencere() {
    uygulama().setProperty("_sessiz", true);
    w.reset(new pencere::AnaPencere(kmq::cozucu::ortam_ayarlari(), true));
    w->show();
    h = w->hareket_paneli();
  }
  // The window holds the given solids; single-solid mode on solid 1 unless montaj.
  void model(std::vector<ag::Kati> katilar, bool montaj = false) {
    durum(*w).katilar = std::move(katilar);
    durum(*w).kati_no = montaj ? 0 : 1;
    if (!montaj) durum(*w).kati = durum(*w).katilar[0];
    h->durum_guncelle();
  }
  std::string ileti() const { return durum(*w).son_ileti ? durum(*w).son_ileti->second : ""; }
  std::string baslik() const { return durum(*w).son_ileti ? durum(*w).son_ileti->first : ""; }
};

inline ag::Kati kati(int64_t no, const TopoDS_Shape& s) {
  TopExp_Explorer e(s, TopAbs_SOLID);
  return ag::kati_bilgisi(no, TopoDS::Solid(e.Current()));
}

inline ag::Kati kutu(int64_t no, double a, double b, double c) {
  return kati(no, BRepPrimAPI_MakeBox(a, b, c).Shape());
}

inline TopoDS_Shape silindir(double z, double r, double h) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), r, h).Shape();
}

// A solid record with n faces whose centres are (no, face, 0).
inline ag::Kati yuzlu(int64_t no, int n) {
  ag::Kati k;
  k.no = no;
  for (int i = 1; i <= n; ++i) k.yuzler.push_back({i, "duzlem", 1.0, {double(no), double(i), 0.0}, std::nullopt});
  return k;
}

inline Mafsal mafsal(const std::string& tur, int64_t i = 1, int64_t j = 0) {
  Mafsal m;
  m.tur = tur;
  m.kati_i = i;
  m.kati_j = j;
  return m;
}

inline Bag bag(int64_t a, int64_t b, std::optional<int64_t> t = std::nullopt) {
  Bag g;
  g.tur = "disli";
  g.mafsal_a = a;
  g.mafsal_b = b;
  g.oran = -0.5;
  g.tasiyici = t;
  return g;
}

inline std::vector<std::pair<std::string, qlonglong>> ogeler(const QComboBox* k) {
  std::vector<std::pair<std::string, qlonglong>> v;
  for (int i = 0; i < k->count(); ++i)
    v.emplace_back(S(k->itemText(i)), k->itemData(i).isValid() ? k->itemData(i).toLongLong() : -1);
  return v;
}

}  // namespace hareketpaneli_ortak
