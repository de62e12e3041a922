// Times the contact search and the bonded coupling of a bolted joint of 13 solids built in
// memory: two plates 120 x 60 x 10 with four holes r 4, four bolts (head r 7, shank r 4 seated in
// the holes), four nuts whose holes (r 3.8) sit on the shanks (nested), and three washers.
// Bolts, nuts and washers are placements of one shape each, so the meshing groups them.
// Usage: montaj_civata_olcum [edge]   (default 2.5 mm)
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <chrono>
#include <cstdio>
#include <string>

#include "kmq/ag/cad.h"
#include "kmq/montaj/bag.h"
#include "kmq/montaj/temas.h"

using namespace kmq;

namespace {

TopoDS_Shape silindir(double x, double y, double z, double r, double h) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp_Dir(0, 0, 1)), r, h).Shape();
}

TopoDS_Shape halka(double r_dis, double r_ic, double z, double h) {
  return BRepAlgoAPI_Cut(silindir(0, 0, z, r_dis, h), silindir(0, 0, z - 1, r_ic, h + 2)).Shape();
}

// The first solid of a Boolean result.
TopoDS_Solid kati_sekli(const TopoDS_Shape& s) {
  TopExp_Explorer e(s, TopAbs_SOLID);
  return TopoDS::Solid(e.Current());
}

ag::Kati yerlestir(int64_t no, const TopoDS_Shape& s, double x, double y) {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(x, y, 0));
  return ag::kati_bilgisi(no, TopoDS::Solid(kati_sekli(s).Moved(TopLoc_Location(t))));
}

double sure(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const double kenar = argc > 1 ? std::stod(argv[1]) : 2.5;
  const double xs[4] = {20, 100, 20, 100}, ys[4] = {15, 15, 45, 45};
  auto levha = [&](double z) {
    TopoDS_Shape s = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, z), 120, 60, 10).Shape();
    for (int i = 0; i < 4; ++i) s = BRepAlgoAPI_Cut(s, silindir(xs[i], ys[i], z - 1, 4, 12)).Shape();
    return s;
  };
  // Bolt: head z -8..-2 on a washer -2..0, shank up to z 30.
  const TopoDS_Shape civata = BRepAlgoAPI_Fuse(silindir(0, 0, -8, 7, 6), silindir(0, 0, -2, 4, 32)).Shape();
  const TopoDS_Shape somun = halka(7, 3.8, 20, 7);
  const TopoDS_Shape pul = halka(7, 4, -2, 2);
  std::vector<ag::Kati> k;
  k.push_back(ag::kati_bilgisi(1, kati_sekli(levha(0))));
  k.push_back(ag::kati_bilgisi(2, kati_sekli(levha(10))));
  for (int i = 0; i < 4; ++i) k.push_back(yerlestir(static_cast<int64_t>(k.size() + 1), civata, xs[i], ys[i]));
  for (int i = 0; i < 4; ++i) k.push_back(yerlestir(static_cast<int64_t>(k.size() + 1), somun, xs[i], ys[i]));
  for (int i = 0; i < 3; ++i) k.push_back(yerlestir(static_cast<int64_t>(k.size() + 1), pul, xs[i], ys[i]));

  auto t0 = std::chrono::steady_clock::now();
  const auto h =
      montaj::hazirla(k, {sinir::Sabit({1})}, 0.1, [](const std::string& s) { std::printf("%s\n", s.c_str()); });
  std::printf("temas araması: %.2f s\n", sure(t0));

  t0 = std::chrono::steady_clock::now();
  const auto kenarlar = montaj::kenarlar(k, kenar);
  auto aglar = montaj::aglari_kur(k, kenarlar, 0.1, [](const std::string& s) { std::printf("%s\n", s.c_str()); });
  std::printf("ağ: %.2f s\n", sure(t0));

  malzeme::Malzeme celik;
  celik.ad = "çelik";
  celik.E = 210000;
  celik.nu = 0.3;
  celik.rho = 7.85e-9;
  const montaj::Model model(k, aglar.aglar, std::vector<malzeme::Malzeme>(k.size(), celik));
  t0 = std::chrono::steady_clock::now();
  const auto b = montaj::bag_kur(model, h.temaslar, h.ic_ice);
  std::printf("bag_kur: %.2f s, %zu bağ, Kp %ld sıfır olmayan, %ld düğüm\n", sure(t0), b.ozetler.size(),
              static_cast<long>(b.Kp.nonZeros()), static_cast<long>(model.dugum_ofset.back()));
  for (const auto& o : b.ozetler)
    std::printf("  katı %ld - katı %ld%s: CAD %.1f mm², bağlı %.1f mm²\n", static_cast<long>(o.kole),
                static_cast<long>(o.ana), o.ic_ice ? " (iç içe)" : "", o.alan_cad_mm2, o.bagli_alan_mm2);
  return 0;
}
