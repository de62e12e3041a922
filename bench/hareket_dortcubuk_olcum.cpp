// Times whole motion analyses of a four-bar linkage (crank 40, coupler 120, rocker 80, ground 100):
// one driven turn at 60 rev/min in 360 and in 3600 samples, the linkage without its motor
// swinging under gravity for 1 s in 1000 steps, and its crank turned by 200 N·mm for 0.25 s in
// 900 samples (up to 3 500 rad/s: the sub-steps of fast turning bodies). Collision check off, one
// BLAS thread. Prints samples per second.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "kmq/ag/cad.h"
#include "kmq/hareket/hareket.h"

extern "C" void openblas_set_num_threads(int);

using namespace kmq::hareket;

namespace {

double simdi() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A 10 mm cube centred on c.
kmq::ag::Kati kup(int64_t no, const V3& c) {
  return kmq::ag::kati_bilgisi(
      no, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(c.x() - 5, c.y() - 5, c.z() - 5), 10, 10, 10).Shape()));
}

}  // namespace

int main() {
  openblas_set_num_threads(1);
  const V3 A(40, 0, 0), B(410.0 / 3.0, std::sqrt(6400.0 - std::pow(110.0 / 3.0, 2)), 0), O(100, 0, 0);
  const std::vector<kmq::ag::Kati> katilar{kup(1, A / 2), kup(2, (A + B) / 2), kup(3, (B + O) / 2)};
  Girdi g;
  g.malzeme = "1.0038+AR";
  g.mafsallar = {{"doner", 1, 0, {0, 0, 0}},
                 {"doner", 1, 2, {A.x(), A.y(), 0}},
                 {"doner", 2, 3, {B.x(), B.y(), 0}},
                 {"doner", 3, 0, {O.x(), O.y(), 0}}};
  g.carpisma = false;
  const auto sessiz = [](const std::string&) {};

  for (int64_t adim : {360, 3600}) {
    Girdi d = g;
    d.motorlar = {{1, "sabit_hiz", 60.0}};
    d.adim = adim;
    const double t0 = simdi();
    const Sonuc s = hesapla(d, sessiz, katilar);
    const double sure = simdi() - t0;
    std::printf("surulen_%lld_adim_s %.4f  ornek_bolu_s %.0f  dongu_s %.4f  uyari %zu\n", static_cast<long long>(adim),
                sure, static_cast<double>(s.n()) / sure, *s.sureler.al("hareket_s"), s.uyarilar.size());
  }
  {
    Girdi d = g;
    d.yercekimi = kmq::hareket::Ucluk{0, -9810, 0};
    d.sure = 1.0;
    d.adim = 1000;
    const double t0 = simdi();
    const Sonuc s = hesapla(d, sessiz, katilar);
    const double sure = simdi() - t0;
    std::printf("serbest_1000_adim_s %.4f  adim_bolu_s %.0f  dongu_s %.4f  enerji_sapmasi %.2e\n", sure, 1000.0 / sure,
                *s.sureler.al("hareket_s"), s.enerji_sapmasi.value_or(-1.0));
  }
  {
    Girdi d = g;
    d.dis_yukler = {{1, {0, 0, 0}, {0, 0, 200}}};
    d.sure = 0.25;
    d.adim = 900;
    const double t0 = simdi();
    const Sonuc s = hesapla(d, sessiz, katilar);
    const double sure = simdi() - t0;
    std::printf("dis_moment_900_adim_s %.4f  adim_bolu_s %.0f  enerji_sapmasi %.2e\n", sure, 900.0 / sure,
                s.enerji_sapmasi.value_or(-1.0));
  }
}
