// Times whole motion analyses of a four-bar of three boxes (crank 40, coupler 120, rocker 80,
// ground 100; each link a 10 x 10 mm bar 10 mm longer than its joints' distance, the coupler on
// top of the others, so that linked bars touch face to face at every step) swinging free under
// gravity for 1 s, in 360 and in 3600 steps, with and without the collision check. Prints each run's time, the check's
// own time and Boolean count, and the collision records, so that two builds can be compared run for run.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"

extern "C" void openblas_set_num_threads(int);

using namespace kmq::hareket;

namespace {

double simdi() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A 10 x 10 mm bar from p to q (5 mm beyond each), its underside at height z.
kmq::ag::Kati cubuk(int64_t no, const V3& p, const V3& q, double z) {
  const double L = (q - p).norm();
  const TopoDS_Shape kutu = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, z), L + 10, 10, 10).Shape();
  gp_Trsf donme, oteleme;
  donme.SetRotation(gp::OZ(), std::atan2(q.y() - p.y(), q.x() - p.x()));
  oteleme.SetTranslation(gp_Vec(p.x(), p.y(), 0));
  return kmq::ag::kati_bilgisi(no, TopoDS::Solid(BRepBuilderAPI_Transform(kutu, oteleme * donme, true).Shape()));
}

}  // namespace

int main(int argc, char** argv) {
  openblas_set_num_threads(1);
  const V3 A(40, 0, 0), B(410.0 / 3.0, std::sqrt(6400.0 - std::pow(110.0 / 3.0, 2)), 0), O(100, 0, 0);
  const std::vector<kmq::ag::Kati> katilar{cubuk(1, V3::Zero(), A, 0), cubuk(2, A, B, 10), cubuk(3, O, B, 0)};
  Girdi g;
  g.malzeme = "1.0038+AR";
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {A.x(), A.y(), 0}},
                 {"doner", 2, 3, {B.x(), B.y(), 0}},
                 {"doner", 3, 0, {O.x(), O.y(), 0}}};
  g.yercekimi = Ucluk{0, -9810, 0};
  g.sure = 1.0;
  const auto sessiz = [](const std::string&) {};

  // Step counts to run: the arguments, or 360 and 3600.
  std::vector<int64_t> adimlar;
  for (int i = 1; i < argc; ++i) adimlar.push_back(std::atoll(argv[i]));
  if (adimlar.empty()) adimlar = {360, 3600};
  for (int64_t adim : adimlar)
    for (bool carpisma : {false, true}) {
      Girdi d = g;
      d.adim = adim;
      d.carpisma = carpisma;
      const double t0 = simdi();
      const Sonuc s = hesapla(d, sessiz, katilar);
      const double sure = simdi() - t0;
      std::printf("serbest_%lld_adim_%s_s %.4f", static_cast<long long>(adim), carpisma ? "denetimli" : "denetimsiz",
                  sure);
      if (s.carpisma) {
        std::printf("  denetim_s %.4f  boolean %lld  carpisma %zu\n", s.carpisma->sure_s,
                    static_cast<long long>(s.carpisma->boolean), s.carpisma->carpismalar.size());
        for (const auto& c : s.carpisma->carpismalar)
          std::printf("  %lld-%lld adim %zu [%lld .. %lld] hacim %.6f en_buyuk %lld\n",
                      static_cast<long long>(c.kati_a), static_cast<long long>(c.kati_b), c.adimlar.size(),
                      static_cast<long long>(c.adimlar.front()), static_cast<long long>(c.adimlar.back()), c.hacim,
                      static_cast<long long>(c.adim_en_buyuk));
      } else {
        std::printf("\n");
      }
    }
}
