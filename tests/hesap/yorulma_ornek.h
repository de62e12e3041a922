// Hand-made static results for the fatigue tests: Kuhn-split boxes with a given stress field.
#pragma once
#include <functional>
#include <string>

#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/hesap/kayit.h"
#include "tests/kuhn_kutusu.h"

namespace yorulma_ornek {

using namespace kmq;

using Satir = Eigen::Matrix<double, 1, 6>;
using Alan = std::function<Satir(const Nokta3&)>;

// A static result on the given corner mesh with the stress field evaluated at every node.
inline hesap::Sonuc sonuc(const Noktalar& kose, const Tet4& tet, const Alan& alan, const std::string& ad = "1.0503+QT",
                          double Rm = 600.0) {
  const eleman::Tet10Ag t = eleman::tet10_yap(kose, tet);
  hesap::Sonuc r;
  r.ag.dugum = t.dugum;
  r.ag.tet10 = t.tet10;
  r.ag.sinir = ag::sinir_ucgenleri(t.dugum, t.tet10);
  r.ag.kenar = 1.0;
  const Eigen::Index n = t.dugum.rows();
  r.gerilme.resize(n, 6);
  for (Eigen::Index i = 0; i < n; ++i) r.gerilme.row(i) = alan(t.dugum.row(i).transpose());
  r.gecerli = Maske::Constant(n, false);
  for (Eigen::Index e = 0; e < t.tet10.rows(); ++e)
    for (int c = 0; c < 4; ++c) r.gecerli[t.tet10(e, c)] = true;
  r.sabit_dugum = Maske::Constant(n, false);
  r.vm = Vektor::Zero(n);
  r.u = Noktalar::Zero(n, 3);
  r.malzeme = malzeme::Malzeme{.ad = ad, .E = 210000, .nu = 0.3, .rho = 7.85e-9, .Re = 355, .Rm = Rm};
  return r;
}

// Box [0, a] x [y0, y0 + b] x [0, c] of Kuhn tetrahedra.
inline hesap::Sonuc kutu(const Alan& alan, int nx = 4, int ny = 2, int nz = 2, double a = 20, double b = 10,
                         double c = 10, double y0 = 0.0, const std::string& ad = "1.0503+QT") {
  test::KoseAgi k = test::kuhn_kutusu(nx, ny, nz, a, b, c, true);
  k.kose.col(1).array() += y0;
  return sonuc(k.kose, k.tet, alan, ad);
}

inline Satir sx(double s) { return (Satir() << s, 0, 0, 0, 0, 0).finished(); }

}  // namespace yorulma_ornek
