// Test fixture of the motion report and summary: the steel beam 200 x 20 x 20 mm turning at
// 60 rev/min about a pin at its end (y axis through (0, 10, 10)) under gravity -z, one turn in
// 72 steps, every history in closed form. Mass m = 80000 mm³ x 7.85e-6 kg/mm³ = 0.628 kg,
// m g d = 616.068 N·mm, inertia about the pin m (200² + 20²)/12 + m 100² = 8394.267 kg·mm².
#pragma once
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kmq/hareket/sonuc.h"

namespace hareket_ornek {

using namespace kmq::hareket;

inline constexpr double PI = std::numbers::pi;
inline constexpr double KG = 0.628;               // kg
inline constexpr double W = 2.0 * PI;             // rad/s
inline constexpr double MGD = KG * 9.81 * 100.0;  // N·mm

// katilar: the solids of the model (read from the STEP box by the caller; may be empty).
inline Sonuc kiris(const std::vector<kmq::ag::Kati>& katilar, const std::string& step = "kiris.step", int adim = 72) {
  auto g = std::make_shared<Girdi>();
  g->dosya = step;
  g->malzeme = "1.0038+AR";
  Mafsal j;
  j.tur = "doner";
  j.kati_i = 1;
  j.kati_j = 0;
  j.nokta = {0, 10, 10};
  j.eksen = {0, 1, 0};
  g->mafsallar = {j};
  Motor m;
  m.mafsal = 1;
  m.yasa = "sabit_hiz";
  m.deger = 60.0;
  g->motorlar = {m};
  g->adim = adim;
  g->yercekimi = Ucluk{0, 0, -9810};

  Sonuc r;
  r.girdi = g;
  r.katilar = katilar;
  r.govde_katilari = {1};
  const double mt = KG / 1000.0;  // t
  Kutle k;
  k.kati = 1;
  k.kg = KG;
  k.c = V3(100, 10, 10);
  k.J = M3::Zero();
  k.J(0, 0) = mt * (400.0 + 400.0) / 12.0;
  k.J(1, 1) = mt * (40000.0 + 400.0) / 12.0;
  k.J(2, 2) = mt * (40000.0 + 400.0) / 12.0;
  k.malzeme = "1.0038+AR";
  r.kutleler = {k};
  const int n = adim + 1;
  r.zaman = Eigen::VectorXd::LinSpaced(n, 0.0, 1.0);
  r.r = Gecmis(n, 3);
  r.R = Gecmis(n, 9);
  r.v = r.w = r.a = r.alfa = Gecmis::Zero(n, 3);
  r.F = r.M = Gecmis::Zero(n, 3);
  r.motor = r.motor_q = r.motor_hiz = Gecmis(n, 1);
  r.motor_ivme = Gecmis::Zero(n, 1);
  r.motor_atalet = Gecmis::Constant(n, 1, k.J(1, 1) + mt * 100.0 * 100.0);
  r.Jeq = Eigen::VectorXd::Constant(n, k.J(1, 1) + mt * 100.0 * 100.0);
  for (int s = 0; s < n; ++s) {
    const double th = W * r.zaman[s];
    const double c = std::cos(th), sn = std::sin(th);
    M3 R;
    R << c, 0, sn, 0, 1, 0, -sn, 0, c;  // about +y: x -> (cos, 0, -sin)
    matris_koy(r.R, s, 0, R);
    vektor_koy(r.r, s, 0, V3(100 * c, 10, 10 - 100 * sn));
    // F = m (a - g): centripetal acceleration towards the pin, gravity -z (N).
    vektor_koy(r.F, s, 0, V3(-KG * W * W * 100 * c / 1000, 0, KG * W * W * 100 * sn / 1000 + KG * 9.81));
    r.motor(s, 0) = -MGD * c;
    r.motor_q(s, 0) = th;
    r.motor_hiz(s, 0) = W;
  }
  r.belirli = {{true, true, true, true, true, true}};
  r.tepki_katisi = {1};
  r.motor_donme = {true};
  r.kisit = Sayilar{1, 6, 6, 6, 0, 0};
  r.sureler.koy("okuma_s", 0.84);
  r.sureler.koy("hareket_s", 2.31);
  r.sureler.koy("toplam_s", 4.25);
  r.carpisma = kmq::carpisma::Bilgi{0, n, 0, 0.01, {}};
  return r;
}

}  // namespace hareket_ornek
