// Times the collision check: a crank (160 x 20 x 20 mm) turning a full turn in 3600 steps beside a
// fixed block far away (box pass only), then past a fixed pin (Ø10 x 20 mm) that it crosses.
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <Eigen/Geometry>

#include <chrono>
#include <cstdio>
#include <numbers>

#include "kmq/ag/cad.h"
#include "kmq/hareket/carpisma.h"
#include "kmq/hareket/hareket_ic.h"

using namespace kmq;
using hareket::M3;
using hareket::V3;

namespace {

// Writes a motion result by hand, without running a simulation, and hands it to carpisma::denetle
// twice. The crank is solid 1 and the only moving body; the other solid is number 2 and belongs to
// the ground. Each step stores a rotation about the global z axis and the mass centre turned by
// it. The far block's run is the baseline: its time is subtracted from the pin's run to estimate
// the cost of one boolean.
hareket::Sonuc krank(ag::Kati diger, int64_t n) {
  hareket::Sonuc s;
  s.katilar = {ag::kati_bilgisi(1, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, 0), 160, 20, 20).Shape())),
               std::move(diger)};
  s.govde_katilari = {1};
  s.zemin_katilari = {2};
  hareket::Kutle k;
  k.kati = 1;
  // Centre of the box above: x runs from -10 to 150, y from -10 to 10, z from 0 to 20.
  k.c = V3(70, 0, 10);
  s.kutleler = {k};
  s.zaman = Eigen::VectorXd::LinSpaced(n, 0.0, 1.0);
  s.r.resize(n, 3);
  s.R.resize(n, 9);
  for (int64_t i = 0; i < n; ++i) {
    // Step 900 stands at 90 degrees. The last step stops at 359.9, so the starting pose is not
    // repeated.
    const M3 R = Eigen::AngleAxisd(2 * std::numbers::pi * i / n, V3::UnitZ()).toRotationMatrix();
    hareket::vektor_koy(s.r, i, 0, R * k.c);
    hareket::matris_koy(s.R, i, 0, R);
  }
  return s;
}

}  // namespace

int main() {
  const int64_t n = 3600;
  const auto uzak =
      krank(ag::kati_bilgisi(2, TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(500, 0, 0), 50, 50, 50).Shape())), n);
  // The pin's axis is 100 mm from the turning axis, within the crank's reach of 150 mm, at 0.7
  // rad, which the crank's centre line meets near step 401.
  const auto pim = krank(
      ag::kati_bilgisi(
          2, TopoDS::Solid(BRepPrimAPI_MakeCylinder(
                               gp_Ax2(gp_Pnt(100 * std::cos(0.7), 100 * std::sin(0.7), 0), gp_Dir(0, 0, 1)), 5.0, 20.0)
                               .Shape())),
      n);
  const carpisma::Bilgi a = carpisma::denetle(uzak);
  const carpisma::Bilgi b = carpisma::denetle(pim);
  const double kutu_adim = a.sure_s / n;
  std::printf("uzak_%lld_adim_s %.3e (adim basina %.3e s, boolean %lld)\n", static_cast<long long>(n), a.sure_s,
              kutu_adim, static_cast<long long>(a.boolean));
  // The max keeps the division valid when no boolean was run.
  std::printf("pim_%lld_adim_s %.3e boolean %lld (boolean basina ~%.3e s) carpan_adim %zu hacim %.4f\n",
              static_cast<long long>(n), b.sure_s, static_cast<long long>(b.boolean),
              (b.sure_s - a.sure_s) / std::max<int64_t>(1, b.boolean),
              b.carpismalar.empty() ? size_t{0} : b.carpismalar[0].adimlar.size(),
              b.carpismalar.empty() ? 0.0 : b.carpismalar[0].hacim);
}
