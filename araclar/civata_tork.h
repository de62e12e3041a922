// Tightening-torque table after VDI 2230 (sheet 1, the tightening table): assembly preload and
// tightening torque of metric coarse-thread bolts for a utilisation of nu = 0.9 of the minimum
// 0.2 % proof strength (ISO 898-1), head friction equal to thread friction, and the mean bearing
// diameter D_Km = (d_w + d_h) / 2 of the least bearing face and a medium clearance hole (ISO 273).
#pragma once
#include <optional>
#include <string>

#include "kmq/temel/json.h"

namespace kmq::tork_uret {

inline constexpr double NU = 0.9;   // utilisation of the proof strength by the equivalent stress

struct Sonuc {
  double d2 = 0.0, d3 = 0.0, A_s = 0.0;   // mm, mm, mm²
  double F_M = 0.0;                        // N
  double M_A = 0.0;                        // N·mm
};

// Preload and torque of one bolt: d, P (mm), R_p0.2 (MPa), mu_G = mu_K, D_Km (mm).
Sonuc hesapla(double d, double P, double Rp02, double mu, double D_Km);

// Minimum 0.2 % proof strength (MPa) of a class and nominal diameter (ISO 898-1).
double rp02(const std::string& sinif, double d);

// Least bearing diameter d_w (mm) of the head type at the size; absent when the type is not
// made in that size (socket head M18, M22, M27, M33).
std::optional<double> d_w(const std::string& bas, int d);
// Medium clearance hole (mm), ISO 273.
double d_h(int d);

// The whole table: sizes M3…M36, classes 8.8/10.9/12.9, mu 0.08…0.24, three head types.
json::Deger tablo();

}  // namespace kmq::tork_uret
