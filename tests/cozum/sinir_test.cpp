// Supports and loads: record texts and values, builders from CAD faces, the fixed-dof mask
// and the consistent nodal load vector, bearing load distribution.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/cozum/sinir.h"
#include "kmq/cozum/sinir_ic.h"

namespace {

using namespace kmq;
using namespace kmq::sinir;
using kmq::ag::Ag;
using kmq::ag::Kati;

constexpr double PI = std::numbers::pi;

// Runs f and turns a thrown SinirHatasi into its text, so a table can compare messages with a
// plain EXPECT_EQ. The text is copied into the returned string before the exception object dies.
// Any other exception type passes through and fails the test by itself.
template <class F>
std::string mesaj(F&& f) {
  try {
    f();
  } catch (const SinirHatasi& h) {
    return h.what();
  }
  // This marker stands for a run without an error. Tables that mix failing and passing cases
  // compare against it.
  return "(hata yok)";
}

// ------------------------------------------------------------------ texts

TEST(SinirMetin, SayiMetni) {
  // The rows pin a six-significant-digit format with a decimal comma. 999999.5 rounds up to seven
  // digits and so switches to 1e+06, while 0.0001 stays fixed and 0.00001 goes scientific.
  // 100000.5 and 100001.5 are exact ties in binary and go to the even neighbour, 100000 and
  // 100002. The sign of a NaN is dropped, that of an infinity is kept.
  const std::vector<std::pair<double, const char*>> tablo = {
      {1000, "1000"},           {123456, "123456"},     {999999.5, "1e+06"},    {1000000, "1e+06"},
      {1234567, "1,23457e+06"}, {0.0001, "0,0001"},     {0.00001, "1e-05"},     {1.0 / 3.0, "0,333333"},
      {0.1 + 0.2, "0,3"},       {-9.81, "-9,81"},       {1e100, "1e+100"},      {0.0, "0"},
      {100000.5, "100000"},     {100001.5, "100002"},   {HUGE_VAL, "inf"},      {-HUGE_VAL, "-inf"},
      {std::nan(""), "nan"},    {-std::nan(""), "nan"}, {1.5e-300, "1,5e-300"},
  };
  for (const auto& [x, beklenen] : tablo) EXPECT_EQ(sinir::sayi(x), beklenen) << x;
  EXPECT_EQ(sinir::vektor({}), "()");
  // Components are separated by semicolons because the comma is already the decimal mark.
  EXPECT_EQ(sinir::vektor({1.5, -2, 0}), "(1,5; -2; 0)");
  EXPECT_EQ(sinir::liste({3, 1, 3}), "3, 1, 3");
  EXPECT_EQ(sinir::liste({}), "");
}

TEST(SinirMetin, Aciklamalar) {
  // The callback ignores the list it gets, so the face text in the result can come from nowhere
  // but the callback.
  const YuzMetni katilar = [](const YuzListesi&) { return std::string("katı 1 yüz 5; katı 2 yüz 1"); };
  const AtaletYuku atalet({500, 0, -250}, {0, 0, 2.5}, {0, 0, 3.14159265}, {1, 2, 3}, {0, 0, -9810}, 0.25);
  // Same motion without the two trailing arguments: the text must then lose both the "t = ..."
  // part and the gravity clause.
  const AtaletYuku atalet_yalin({500, 0, -250}, {0, 0, 2.5}, {0, 0, 3.14159265}, {1, 2, 3});
  // Accelerations are stored in mm/s² and printed in m/s², so 500 becomes 0,5. The inertia text
  // rounds to fixed decimals: four for linear acceleration, angular velocity and gravity, three
  // for angular acceleration (12.34567 gives 12,346). Plain gravity and the time keep six
  // significant digits instead, hence -0,123457 in one record and -0,1235 in the other. A normal
  // force of 0 N reads "dışarı", since "içeri" needs a positive value. A time of 0 is still
  // printed, whereas zero gravity drops its clause.
  const std::vector<std::pair<Kosul, std::string>> tablo = {
      {Sabit({1, 3}), "Sabit (ankastre) — yüz 1, 3"},
      {Sabit({}), "Sabit (ankastre) — yüz "},
      {Sabit({3, 1, 3}), "Sabit (ankastre) — yüz 3, 1, 3"},
      {Kuvvet({1, 3}, {0, 0, -1000}), "Kuvvet (0; 0; -1000) N (toplam) — yüz 1, 3"},
      {Kuvvet({2}, {0, 0, -500}, 500.0), "Kuvvet 500 N yüze dik (içeri) = (0; 0; -500) N — yüz 2"},
      {Kuvvet({7}, {250, 0, 0}, -250.0), "Kuvvet -250 N yüze dik (dışarı) = (250; 0; 0) N — yüz 7"},
      {Kuvvet({2}, {0, 0, 0}, 0.0), "Kuvvet 0 N yüze dik (dışarı) = (0; 0; 0) N — yüz 2"},
      {Basinc({4}, 0.5), "Basınç 0,5 MPa — yüz 4"},
      {YerCekimi(), "Yer çekimi (0; 0; -9,81) m/s²"},
      {YerCekimi({0, 0, -123.456789}), "Yer çekimi (0; 0; -0,123457) m/s²"},
      {YatakYuku({5, 6}, {800, 0, 0}, {0, 0, 0}, {0, 0, 1}),
       "Yatak yükü (800; 0; 0) N (eksene dik kısmı yükün baktığı yarıda kosinüs dağılımlı) — "
       "yüz 5, 6"},
      {atalet,
       "Atalet (hareketten, t = 0,25 sn): ivme (0,5; 0; -0,25) m/s², açısal ivme (0; 0; 2,5) "
       "rad/s², açısal hız (0; 0; 3,1416) rad/s; yer çekimi (0; 0; -9,81) m/s²"},
      {atalet_yalin,
       "Atalet (hareketten): ivme (0,5; 0; -0,25) m/s², açısal ivme (0; 0; 2,5) rad/s², "
       "açısal hız (0; 0; 3,1416) rad/s"},
      {AtaletYuku({0, 0, 12345.6789}, {0, 0, 12.34567}, {0, 0, 0.123456}, {0, 0, 0}, {0, 0, -123.456789}, 0.0),
       "Atalet (hareketten, t = 0 sn): ivme (0; 0; 12,3457) m/s², açısal ivme (0; 0; 12,346) "
       "rad/s², açısal hız (0; 0; 0,1235) rad/s; yer çekimi (0; 0; -0,1235) m/s²"},
      {AtaletYuku({0, 0, 12.3456789}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.23456789),
       "Atalet (hareketten, t = 1,23457 sn): ivme (0; 0; 0,0123) m/s², açısal ivme (0; 0; 0) "
       "rad/s², açısal hız (0; 0; 0) rad/s"},
  };
  for (const auto& [kayit, beklenen] : tablo) {
    EXPECT_EQ(aciklama(kayit), beklenen);
    // Whole-body loads ignore the face text.
    if (std::holds_alternative<YerCekimi>(kayit) || std::holds_alternative<AtaletYuku>(kayit)) {
      EXPECT_EQ(aciklama(kayit, katilar), beklenen);
    }
  }
  EXPECT_EQ(Sabit({5, 1}).aciklama(katilar), "Sabit (ankastre) — katı 1 yüz 5; katı 2 yüz 1");
}

// Records compare and hash by value, and everything they hold takes part: the order of the faces,
// the optional normal force and the record type itself. Sabit({1}) and a zero Kuvvet on face 1
// therefore differ.
TEST(SinirKayit, DegerEsitligiVeOzet) {
  const std::hash<Kosul> h;
  EXPECT_EQ(Kosul(Sabit({1, 3})), Kosul(Sabit({1, 3})));
  EXPECT_EQ(h(Sabit({1, 3})), h(Sabit({1, 3})));
  EXPECT_NE(Kosul(Sabit({1, 3})), Kosul(Sabit({3, 1})));
  EXPECT_NE(Kosul(Kuvvet({1}, {0, 0, -5})), Kosul(Kuvvet({1}, {0, 0, -5}, 5.0)));
  EXPECT_NE(Kosul(Sabit({1})), Kosul(Kuvvet({1}, {0, 0, 0})));
  EXPECT_EQ(Kosul(YerCekimi()), Kosul(YerCekimi({0, 0, -9810})));
  // Left-out trailing arguments must equal an explicit zero gravity and an empty time, otherwise
  // the same load would hash in two ways.
  EXPECT_EQ(h(AtaletYuku({1, 2, 3}, {0, 0, 1}, {0, 0, 2}, {0, 0, 0})),
            h(AtaletYuku({1, 2, 3}, {0, 0, 1}, {0, 0, 2}, {0, 0, 0}, {0, 0, 0}, std::nullopt)));
  // Five entries go in and four remain: the repeated Sabit collapses, while the two pressures
  // differ in p.
  std::unordered_set<Kosul> kume{Sabit({1, 3}), Sabit({1, 3}), Basinc({1, 3}, 0.5), Basinc({1, 3}, 0.25), YerCekimi()};
  EXPECT_EQ(kume.size(), 4u);
  // A changed record is a new value; the old one keeps its fields.
  Kosul k = Basinc({2}, 1.0);
  // The copy is taken before k is reassigned, so it would show the new pressure if records shared
  // their state.
  const Kosul eski = k;
  k = Basinc({2}, 2.0);
  EXPECT_EQ(std::get<Basinc>(eski).p(), 1.0);
  const std::string t = temsil(Sabit({4}));
  EXPECT_NE(t.find("Sabit"), std::string::npos);
  EXPECT_NE(t.find('4'), std::string::npos);
}

TEST(SinirKayit, TemsilPythonKayanMetni) {
  // Python's repr of the float inside the record's text.
  const std::pair<double, const char*> durumlar[] = {
      {0.1, "0.1"},     {2.5, "2.5"},   {100000.0, "100000.0"}, {1e15, "1000000000000000.0"},
      {1e-4, "0.0001"}, {-0.0, "-0.0"}, {1e16, "1e+16"}};
  // The expected texts are the shortest digits that read back to the same double, with ".0" added
  // to whole numbers. Fixed notation holds at 1e15 and gives way to an exponent at 1e16; negative
  // zero keeps its sign. A single face prints as "(1,)", the one-element tuple form.
  for (const auto& [p, beklenen] : durumlar)
    EXPECT_EQ(temsil(Basinc({1}, p)), std::string("Basinc(yuzler=(1,), p=") + beklenen + ")") << beklenen;
  EXPECT_EQ(temsil(Kuvvet({2, 3}, {100000.0, -0.0, 2.5})), "Kuvvet(yuzler=(2, 3), F=(100000.0, -0.0, 2.5), dik=None)");
}

// ------------------------------------------------------------------ meshes built by hand

int64_t indis(int i, int j, int k, int n1, int n2, bool periyodik) {
  // A periodic grid has n1 node columns instead of n1 + 1, because column n1 is column 0 again.
  // With n1 = 4 and n2 = 1, the node i = 1, j = 4, k = 0 gets (1 * 4 + 0) * 2 + 0 = 8, the same
  // number as j = 0. k runs fastest.
  const int m1 = periyodik ? n1 : n1 + 1;
  return (static_cast<int64_t>(i) * m1 + (periyodik ? j % n1 : j)) * (n2 + 1) + k;
}

// Structured grid (n0 x n1 x n2 cells) mapped by konum, each cell split into six positive
// tetrahedra. Boundary face numbers: 1/2 at i = 0/n0, 3/4 at j = 0/n1 (none when j wraps
// around), 5/6 at k = 0/n2.
Ag izgara_agi(int n0, int n1, int n2, bool periyodik, const std::function<Nokta3(int, int, int)>& konum) {
  // Must match the column count used in indis, or the node numbers would run past the arrays sized
  // from it.
  const int m1 = periyodik ? n1 : n1 + 1;
  const int64_t nn = static_cast<int64_t>(n0 + 1) * m1 * (n2 + 1);
  Noktalar kose(nn, 3);
  // Keeps the grid indices of each corner node, so that boundary triangles can later be sorted
  // onto faces by integers rather than by coordinates. This relies on tet10_yap leaving the corner
  // numbers as they are.
  std::vector<std::array<int, 3>> ijk(nn);
  for (int i = 0; i <= n0; ++i)
    for (int j = 0; j < m1; ++j)
      for (int k = 0; k <= n2; ++k) {
        const int64_t d = indis(i, j, k, n1, n2, periyodik);
        kose.row(d) = konum(i, j, k).transpose();
        ijk[d] = {i, j, k};
      }
  Tet4 tet(static_cast<int64_t>(n0) * n1 * n2 * 6, 4);
  int64_t e = 0;
  for (int i = 0; i < n0; ++i)
    for (int j = 0; j < n1; ++j)
      for (int k = 0; k < n2; ++k)
        for (const auto& kt : ag::KUHN) {
          std::array<int64_t, 4> c;
          for (int a = 0; a < 4; ++a) {
            // Each entry of a KUHN row is a cell corner coded in three bits: bit 0 steps i, bit 1
            // steps j and bit 2 steps k. Corner 5, for example, is (i + 1, j, k + 1).
            const int q = kt[a];
            c[a] = indis(i + (q & 1), j + ((q >> 1) & 1), k + ((q >> 2) & 1), n1, n2, periyodik);
          }
          const Nokta3 x0 = kose.row(c[0]), x1 = kose.row(c[1]), x2 = kose.row(c[2]), x3 = kose.row(c[3]);
          // A negative triple product means the corners are ordered the other way round; swapping
          // two of them flips the sign and keeps the same tetrahedron. The test uses mapped
          // coordinates, so it also covers a konum that mirrors the grid.
          if ((x1 - x0).cross(x2 - x0).dot(x3 - x0) < 0) std::swap(c[1], c[2]);
          for (int a = 0; a < 4; ++a) tet(e, a) = c[a];
          ++e;
        }
  auto t10 = eleman::tet10_yap(kose, tet);
  Ag ag;
  ag.dugum = t10.dugum;
  ag.tet10 = t10.tet10;
  // Needs the quadratic nodes and elements to be in place already, since the boundary is derived
  // from them.
  ag.sinir = ag::sinir_ucgenleri(ag.dugum, ag.tet10);
  ag.sinir_yuz.resize(ag.sinir.rows());
  for (Eigen::Index r = 0; r < ag.sinir.rows(); ++r) {
    // True when the three corners share one grid index along the given direction. It stops at a =
    // 2 because ijk has no entries for mid-edge nodes.
    auto hepsi = [&](int eks, int deger) {
      for (int a = 0; a < 3; ++a)
        if (ijk[ag.sinir(r, a)][eks] != deger) return false;
      return true;
    };
    int64_t no = 0;
    // The order of the cases does not matter: a triangle lying in two of these index planes would
    // be squeezed onto their common line. Faces 3 and 4 are skipped on a periodic grid, where j =
    // 0 is an inner layer.
    if (hepsi(0, 0))
      no = 1;
    else if (hepsi(0, n0))
      no = 2;
    else if (!periyodik && hepsi(1, 0))
      no = 3;
    else if (!periyodik && hepsi(1, n1))
      no = 4;
    else if (hepsi(2, 0))
      no = 5;
    else if (hepsi(2, n2))
      no = 6;
    // A triangle that fits no case keeps number 0. The check reports its row without stopping, as
    // a helper that returns a mesh cannot use ASSERT.
    EXPECT_NE(no, 0) << "sınır üçgeni " << r;
    ag.sinir_yuz[r] = no;
  }
  return ag;
}

// Box with one corner at the origin. Faces 1 and 2 lie at x = 0 and Lx, 3 and 4 at y = 0 and Ly, 5
// and 6 at z = 0 and Lz. With Lz = 30 and nz = 3 the cell layers sit at z = 0, 10, 20 and 30.
Ag kutu_agi(double Lx, double Ly, double Lz, int nx, int ny, int nz) {
  return izgara_agi(nx, ny, nz, false,
                    [=](int i, int j, int k) { return Nokta3(Lx * i / nx, Ly * j / ny, Lz * k / nz); });
}

// Tube about the z axis: face 1 the inner wall (radius Ri, bent onto the circle), 2 the outer
// wall, 3 and 4 the cut planes at aci0 and aci0 + acikl (when not a full turn), 5 and 6 the ends.
Ag boru_agi(double Ri, double Ro, double L, double aci0, double acikl, int nt, int nz) {
  // On a full turn the last angle falls on the first. The periodic grid then shares the seam
  // nodes; otherwise two coincident layers would leave a slit with faces 3 and 4 on it.
  const bool tam = std::abs(acikl - 2 * PI) < 1e-12;
  // One cell spans the wall thickness, so i = 0 is the inner radius and i = 1 the outer one.
  Ag ag = izgara_agi(1, nt, nz, tam, [=](int i, int j, int k) {
    const double r = i == 0 ? Ri : Ro, t = aci0 + acikl * j / nt;
    return Nokta3(r * std::cos(t), r * std::sin(t), L * k / nz);
  });
  for (Eigen::Index e = 0; e < ag.sinir.rows(); ++e) {
    if (ag.sinir_yuz[e] != 1 && ag.sinir_yuz[e] != 2) continue;
    const double R = ag.sinir_yuz[e] == 1 ? Ri : Ro;
    // Mid-edge nodes start on the chord, inside the circle. With radius 10 and 32 cells the middle
    // of a chord lies at 10 cos(pi / 32), about 9.952, and is pushed out to 10. A node shared by
    // two triangles is visited twice, but the second factor is practically 1. z stays as it is.
    for (int a = 3; a < 6; ++a) {
      // x is a view into ag.dugum, not a copy, so the scaling below moves the mesh node itself.
      auto x = ag.dugum.row(ag.sinir(e, a));
      const double r = std::hypot(x[0], x[1]);
      x[0] *= R / r;
      x[1] *= R / r;
    }
  }
  return ag;
}

// Sum of f over the given nodes.
Nokta3 dugum_toplami(const Vektor& f, const std::vector<int64_t>& dugumler) {
  Nokta3 t = Nokta3::Zero();
  // Node d owns entries 3d to 3d + 2 of the load vector. A node listed twice would be counted
  // twice.
  for (int64_t d : dugumler) t += f.segment<3>(3 * d);
  return t;
}

// Loose mesh of separate flat six-node triangles, one face number each.
Ag ucgenler_agi(const std::vector<std::array<Nokta3, 3>>& ucgenler) {
  // Fills the boundary data and nodes but no tetrahedra, which is enough for face loads and areas.
  // Triangles share no nodes, so triangle e owns nodes 6e to 6e + 5 and its part of a load can be
  // read off directly.
  Ag ag;
  const auto nb = static_cast<Eigen::Index>(ucgenler.size());
  ag.dugum.resize(6 * nb, 3);
  ag.sinir.resize(nb, 6);
  ag.sinir_yuz.resize(nb);
  for (Eigen::Index e = 0; e < nb; ++e) {
    const auto& u = ucgenler[e];
    for (int a = 0; a < 3; ++a) {
      ag.dugum.row(6 * e + a) = u[a].transpose();
      // Mid-edge nodes follow the corners in the order 0-1, 1-2, 2-0. The remainder closes the
      // last edge.
      ag.dugum.row(6 * e + 3 + a) = (0.5 * (u[a] + u[(a + 1) % 3])).transpose();
    }
    for (int a = 0; a < 6; ++a) ag.sinir(e, a) = 6 * e + a;
    ag.sinir_yuz[e] = e + 1;
  }
  return ag;
}

// A matrix of the right size without stored entries, for cases where no body load enters the
// vector.
Seyrek bos_kutle(const Ag& ag) { return Seyrek(ag.sd(), ag.sd()); }

// Consistent mass of straight TET10 elements: rho V R per element (R sums to 1), times I3.
Seyrek kutle_matrisi(const Ag& ag, double rho) {
  const eleman::Matris10& R = eleman::kutle_referansi();
  std::vector<Eigen::Triplet<double>> ucluler;
  for (Eigen::Index e = 0; e < ag.tet10.rows(); ++e) {
    const Nokta3 x0 = ag.dugum.row(ag.tet10(e, 0)), x1 = ag.dugum.row(ag.tet10(e, 1)),
                 x2 = ag.dugum.row(ag.tet10(e, 2)), x3 = ag.dugum.row(ag.tet10(e, 3));
    // The volume comes from the four corners alone, so this holds as long as the edges are
    // straight.
    const double V = std::abs((x1 - x0).cross(x2 - x0).dot(x3 - x0)) / 6.0;
    for (int a = 0; a < 10; ++a)
      for (int b = 0; b < 10; ++b)
        for (int k = 0; k < 3; ++k)
          ucluler.emplace_back(3 * ag.tet10(e, a) + k, 3 * ag.tet10(e, b) + k, rho * V * R(a, b));
  }
  Seyrek M(ag.sd(), ag.sd());
  // Entries for the same pair of dofs are summed here, which is what assembles elements that share
  // nodes.
  M.setFromTriplets(ucluler.begin(), ucluler.end());
  return M;
}

// ------------------------------------------------------------------ face checks and supports

TEST(SinirDenetim, YuzNumaralari) {
  const Ag ag = kutu_agi(10, 20, 30, 2, 2, 2);
  // The mesh carries faces 1 to 6 while the solid is said to have 12. Numbers 7 to 12 therefore
  // exist but have no triangles and get their own message. The first bad number in list order is
  // the one reported: 99 before 98, and 99 before 7.
  const std::vector<std::pair<YuzListesi, std::string>> tablo = {
      {{0}, "Yüz 0 yok (katının 12 yüzü var)."},
      {{-2}, "Yüz -2 yok (katının 12 yüzü var)."},
      {{13}, "Yüz 13 yok (katının 12 yüzü var)."},
      {{3, 99, 98}, "Yüz 99 yok (katının 12 yüzü var)."},
      {{1, 7}, "Yüz 7 ağda bulunamadı (çok küçük olabilir; kenar boyunu küçültün)."},
      {{99, 7}, "Yüz 99 yok (katının 12 yüzü var)."},
  };
  const Seyrek M = bos_kutle(ag);
  for (const auto& [yuzler, beklenen] : tablo) {
    EXPECT_EQ(mesaj([&] { sinir::denetle(ag, yuzler, 12); }), beklenen);
    // The bad list sits in the second record, so checking the first one alone would not pass.
    EXPECT_EQ(mesaj([&] { sabit_sd(ag, {Sabit({1}), Sabit(yuzler)}, 12); }), beklenen);
    EXPECT_EQ(mesaj([&] { yuk_vektoru(ag, {Basinc(yuzler, 1.0)}, M, 12); }), beklenen);
    // A support among the loads is refused anyway, but its face numbers are checked first, so the
    // face message wins.
    EXPECT_EQ(mesaj([&] { yuk_vektoru(ag, {Sabit(yuzler)}, M, 12); }), beklenen);
  }
  EXPECT_NO_THROW(sinir::denetle(ag, {}, 12));
}

TEST(SinirSabit, MaskeDestekYuzununButunDugumleriniTutar) {
  const Ag ag = kutu_agi(10, 20, 30, 2, 3, 2);
  // Without supports the masks still have full length, all false, so callers can index them
  // without a special case.
  const auto [bos_sd, bos_dugum] = sabit_sd(ag, {}, 6);
  EXPECT_EQ(bos_sd.size(), ag.sd());
  EXPECT_FALSE(bos_sd.any());
  EXPECT_FALSE(bos_dugum.any());

  // Faces 5 (z = 0) and 1 (x = 0), face 5 listed twice.
  const auto [sd, dugum] = sabit_sd(ag, {Sabit({5, 5}), Sabit({1})}, 6);
  ASSERT_EQ(dugum.size(), ag.dugum.rows());
  ASSERT_EQ(sd.size(), ag.sd());
  int64_t tutulan = 0;
  for (Eigen::Index i = 0; i < ag.dugum.rows(); ++i) {
    // The expectation comes from coordinates, not from face numbers, and so takes in mid-edge
    // nodes as well as corners.
    const bool beklenen = std::abs(ag.dugum(i, 2)) < 1e-12 || std::abs(ag.dugum(i, 0)) < 1e-12;
    EXPECT_EQ(dugum[i], beklenen) << i;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(sd[3 * i + k], dugum[i]);
    tutulan += dugum[i];
  }
  // Quadratic grid: (2nx+1)(2ny+1) on z = 0 plus (2ny+1)(2nz+1) on x = 0, minus the shared line.
  EXPECT_EQ(tutulan, 5 * 7 + 7 * 5 - 7);
}

// ------------------------------------------------------------------ force and pressure

TEST(SinirKuvvet, DuzUcgendeKoselerSifirOrtaDugumlerUcteBir) {
  const std::array<Nokta3, 3> u{Nokta3(1, 2, 3), Nokta3(7, 2.5, 4), Nokta3(2, 9, -1)};
  const Ag ag = ucgenler_agi({u});
  const Vektor3 F{30, -60, 90};
  // On a flat six-node triangle the corner shape functions integrate to zero and the mid-edge ones
  // to a third of the area. Each mid-edge node thus gets (10, -20, 30), whatever the tilt or
  // proportions of the triangle.
  const Vektor f = yuk_vektoru(ag, {Kuvvet({1}, F)}, bos_kutle(ag), 1);
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f[3 * a + k], 0.0, 1e-12);
  for (int a = 3; a < 6; ++a)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f[3 * a + k], F[k] / 3.0, 1e-12);
}

TEST(SinirKuvvet, YuzlereAlanlariOranindaPaylasilir) {
  // Two separate faces: 100 mm² and 300 mm².
  const Ag ag = ucgenler_agi(
      {{Nokta3(0, 0, 0), Nokta3(20, 0, 0), Nokta3(0, 10, 0)}, {Nokta3(0, 0, 5), Nokta3(0, 30, 5), Nokta3(0, 0, 25)}});
  // The force is spread over the total of 400 mm², so face 1 takes 1000 * 100 / 400 = 250 N and
  // face 2 takes 750 N. Nodes 0 to 5 belong to the first triangle and 6 to 11 to the second.
  const Vektor f = yuk_vektoru(ag, {Kuvvet({1, 2}, {0, 0, -1000})}, bos_kutle(ag), 2);
  EXPECT_NEAR(dugum_toplami(f, {0, 1, 2, 3, 4, 5})[2], -250.0, 1e-10);
  EXPECT_NEAR(dugum_toplami(f, {6, 7, 8, 9, 10, 11})[2], -750.0, 1e-10);
  EXPECT_NEAR(toplam_yuk(f)[2], -1000.0, 1e-10);
  // Listing a face twice counts its triangles once; two records add.
  const Vektor f2 = yuk_vektoru(ag, {Kuvvet({1, 1, 2}, {0, 0, -1000})}, bos_kutle(ag), 2);
  EXPECT_LT((f2 - f).norm(), 1e-10);
  // Face 2 has its normal along +x, so 0.5 MPa on 300 mm² pushes with 150 N along -x. A repeated
  // face must not double that.
  const Vektor p1 = yuk_vektoru(ag, {Basinc({2}, 0.5)}, bos_kutle(ag), 2);
  const Vektor p2 = yuk_vektoru(ag, {Basinc({2, 2}, 0.5)}, bos_kutle(ag), 2);
  EXPECT_NEAR(toplam_yuk(p1)[0], -150, 1e-10);
  EXPECT_LT((p2 - p1).norm(), 1e-10);
  // Repetition across records does count: two equal loads are two loads, unlike a face repeated
  // within one list.
  const Vektor f3 = yuk_vektoru(ag, {Kuvvet({1, 2}, {0, 0, -1000}), Kuvvet({1, 2}, {0, 0, -1000})}, bos_kutle(ag), 2);
  EXPECT_LT((f3 - 2 * f).norm(), 1e-10);
}

TEST(SinirKuvvet, EgriUcgenlerdeDeToplamTamKuvvettir) {
  Ag ag = kutu_agi(10, 20, 30, 2, 3, 3);
  // Flat triangles first: corner nodes of the top face get nothing.
  const Vektor3 F{120, -45, -1000};
  Vektor f = yuk_vektoru(ag, {Kuvvet({6}, F)}, bos_kutle(ag), 6);
  for (Eigen::Index e = 0; e < ag.sinir.rows(); ++e) {
    if (ag.sinir_yuz[e] != 6) continue;
    for (int a = 0; a < 3; ++a) EXPECT_LT(f.segment<3>(3 * ag.sinir(e, a)).norm(), 1e-11);
  }
  // Uniform traction on the 10 x 20 face: each triangle's mid nodes carry A/3 of it.
  std::vector<int64_t> orta;
  // Collects every node of the top plane, corners included; the corners add nothing, as just
  // checked.
  for (Eigen::Index i = 0; i < ag.dugum.rows(); ++i)
    if (std::abs(ag.dugum(i, 2) - 30) < 1e-12) orta.push_back(i);
  EXPECT_NEAR(dugum_toplami(f, orta)[2], -1000, 1e-9);

  // Bend every boundary mid-edge node off its edge: the shares still sum to F.
  std::mt19937 ur(7);
  std::uniform_real_distribution<double> d(-0.6, 0.6);
  // Neighbouring triangles share mid-edge nodes. The set makes each of them move once, so no
  // offset exceeds 0.6 per coordinate. Which node gets which random number depends on the set's
  // order, but the total does not.
  std::unordered_set<int64_t> oynat;
  for (Eigen::Index e = 0; e < ag.sinir.rows(); ++e)
    for (int a = 3; a < 6; ++a) oynat.insert(ag.sinir(e, a));
  for (int64_t i : oynat)
    for (int k = 0; k < 3; ++k) ag.dugum(i, k) += d(ur);
  // On curved triangles the nodal shares no longer have a simple form, yet they are scaled by the
  // combined area of the three faces, so their sum must still be F.
  f = yuk_vektoru(ag, {Kuvvet({1, 6, 3}, F)}, bos_kutle(ag), 6);
  const Nokta3 t = toplam_yuk(f);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], F[k], 1e-10);
}

TEST(SinirBasinc, KapaliYuzeydeSifirTekYuzdePCarpiA) {
  Ag ag = kutu_agi(10, 20, 30, 2, 2, 3);
  const double p = 0.75;
  Vektor f = yuk_vektoru(ag, {Basinc({6}, p)}, bos_kutle(ag), 6);
  Nokta3 t = toplam_yuk(f);
  EXPECT_NEAR(t[0], 0.0, 1e-10);
  EXPECT_NEAR(t[1], 0.0, 1e-10);
  // The expected value is -0.75 * 200 = -150 N.
  EXPECT_NEAR(t[2], -p * 10 * 20, 1e-10);  // outward +z, pushed inward
  f = yuk_vektoru(ag, {Basinc({1}, -2.0)}, bos_kutle(ag), 6);
  EXPECT_NEAR(toplam_yuk(f)[0], -2.0 * 20 * 30, 1e-10);  // outward -x, suction pulls along -x

  // Curved closed surface: still zero in sum.
  std::mt19937 ur(11);
  std::uniform_real_distribution<double> d(-0.8, 0.8);
  // This loop goes by triangle, so a node shared by two triangles moves twice, each time by at
  // most 0.8 / 3 per coordinate. Both triangles see the same moved node, which keeps the surface
  // closed; the area vectors of a closed surface cancel.
  for (Eigen::Index e = 0; e < ag.sinir.rows(); ++e)
    for (int a = 3; a < 6; ++a)
      for (int k = 0; k < 3; ++k) ag.dugum(ag.sinir(e, a), k) += d(ur) / 3;
  f = yuk_vektoru(ag, {Basinc({1, 2, 3, 4, 5, 6}, 3.0)}, bos_kutle(ag), 6);
  EXPECT_LT(toplam_yuk(f).norm(), 1e-9);
  // Guards against a hollow pass: the total is zero because large nodal forces cancel, not because
  // the vector is empty.
  EXPECT_GT(f.norm(), 100.0);
}

TEST(SinirYuk, BosYuzListesiVeYuklerYok) {
  const Ag ag = kutu_agi(10, 10, 10, 1, 1, 1);
  const Seyrek M = bos_kutle(ag);
  EXPECT_FALSE(yuk_vektoru(ag, {}, M, 6).any());
  // An empty face list is not an error for force and pressure; the record simply adds nothing.
  EXPECT_FALSE(yuk_vektoru(ag, {Kuvvet({}, {1, 2, 3}), Basinc({}, 1)}, M, 6).any());
  EXPECT_FALSE(sabit_sd(ag, {Sabit({})}, 6).first.any());
  // The load runs along the axis and has no part across it, so the coverage of the loaded half is
  // not asked for and the empty list gives a zero vector.
  const Vektor f = yuk_vektoru(ag, {YatakYuku({}, {0, 0, 50}, {0, 0, 0}, {0, 0, 1})}, M, 6);
  EXPECT_FALSE(f.any());
  // With a part across the axis, an empty list covers nothing of the loaded half and is refused.
  EXPECT_EQ(mesaj([&] {
              yuk_vektoru(ag, {YatakYuku({}, {5, 0, 0}, {0, 0, 0}, {0, 0, 1})}, M, 6);
            }),
            "Yatak yükü dağıtılamadı: yüz eksen çevresinde yükün baktığı yarıyı kapsamıyor.");
  // Face 2 is valid, so the record gets past the face check and is refused for its type. The rfind
  // call with position 0 tests that the message starts with this prefix.
  const std::string m = mesaj([&] { yuk_vektoru(ag, {Basinc({1}, 1), Sabit({2})}, M, 6); });
  EXPECT_EQ(m.rfind("Bilinmeyen yük: ", 0), 0u) << m;
  EXPECT_NE(m.find("Sabit"), std::string::npos);
  const Vektor uc = (Vektor(3) << 1.5, -2, 7).finished();
  EXPECT_EQ(toplam_yuk(uc), Nokta3(1.5, -2, 7));
}

TEST(SinirYuk, SifirAlanVeSonluOlmayanDegerYukVektoruneGirmez) {
  // Face 1: a degenerate triangle (collinear corners, zero area); face 2: a sound one.
  const Ag ag = ucgenler_agi(
      {{Nokta3(0, 0, 0), Nokta3(10, 0, 0), Nokta3(20, 0, 0)}, {Nokta3(0, 0, 5), Nokta3(0, 30, 5), Nokta3(0, 0, 25)}});
  Seyrek M(ag.sd(), ag.sd());
  // The identity lets gravity and inertia values reach the load vector. With an empty matrix a NaN
  // acceleration would be multiplied by nothing and go unnoticed.
  M.setIdentity();
  const double nan = std::nan("");
  const std::string sifir_alan = " ağda sıfır alanlı; ağı başka bir kenar boyuyla yeniden kurun.";
  // Zero area is an error when a nonzero force has to be divided by it. A zero force passes, and a
  // pressure passes too, since pressure times zero area is simply no force. The messages repeat
  // the face list as given, hence "yüz 1, 1".
  const std::vector<std::pair<Yuk, std::string>> tablo = {
      {Kuvvet({1}, {0, 0, -10}), "Kuvvet dağıtılamadı: yüz 1" + sifir_alan},
      {Kuvvet({1, 1}, {3, 0, 0}, -3.0), "Kuvvet dağıtılamadı: yüz 1, 1" + sifir_alan},
      {YatakYuku({1}, {0, 0, 5}, {0, 0, 0}, {0, 0, 1}), "Yatak yükü dağıtılamadı: yüz 1" + sifir_alan},
      {YatakYuku({1}, {5, 0, 0}, {0, 0, 0}, {0, 0, 1}), "Yatak yükü dağıtılamadı: yüz 1" + sifir_alan},
      // Nothing to spread: no error, nothing added.
      {Kuvvet({1}, {0, 0, 0}), ""},
      {YatakYuku({1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}), ""},
      {Basinc({1}, 2.0), ""},
      // Values that are not finite are refused with the record's description.
      {Kuvvet({2}, {nan, 0, 0}),
       "Yük sonlu olmayan düğüm kuvveti verdi (Kuvvet (nan; 0; 0) N (toplam) — yüz 2); yükün "
       "değerlerini ve ağı denetleyin."},
      {Basinc({2}, HUGE_VAL),
       "Yük sonlu olmayan düğüm kuvveti verdi (Basınç inf MPa — yüz 2); yükün değerlerini ve ağı "
       "denetleyin."},
      {YatakYuku({2}, {0, 0, HUGE_VAL}, {0, 0, 0}, {0, 0, 1}),
       "Yük sonlu olmayan düğüm kuvveti verdi (Yatak yükü (0; 0; inf) N (eksene dik kısmı yükün "
       "baktığı yarıda kosinüs dağılımlı) — yüz 2); yükün değerlerini ve ağı denetleyin."},
      {YerCekimi({0, nan, 0}),
       "Yük sonlu olmayan düğüm kuvveti verdi (Yer çekimi (0; nan; 0) m/s²); yükün değerlerini "
       "ve ağı denetleyin."},
      {AtaletYuku({0, 0, 0}, {0, 0, 0}, {0, 0, HUGE_VAL}, {1, 0, 0}),
       "Yük sonlu olmayan düğüm kuvveti verdi (Atalet (hareketten): ivme (0; 0; 0) m/s², açısal "
       "ivme (0; 0; 0) rad/s², açısal hız (0; 0; inf) rad/s); yükün değerlerini ve ağı "
       "denetleyin."},
  };
  for (const auto& [yuk, beklenen] : tablo) {
    // Declared outside the lambda so the result is still there after mesaj returns. It stays empty
    // when the call throws.
    Vektor f;
    EXPECT_EQ(mesaj([&] {
                // A sound force of (1, 2, 3) goes in ahead of the tested load. In the passing
                // cases the total must equal exactly that force, which shows that the second
                // record added neither a value nor a 0/0.
                f = yuk_vektoru(ag, {Kuvvet({2}, {1, 2, 3}), yuk}, M, 2);
              }),
              beklenen.empty() ? "(hata yok)" : beklenen)
        << temsil(yuk);
    if (beklenen.empty()) {
      ASSERT_TRUE(f.allFinite()) << temsil(yuk);
      EXPECT_LT((toplam_yuk(f) - Nokta3(1, 2, 3)).norm(), 1e-12) << temsil(yuk);
    }
  }
}

// ------------------------------------------------------------------ gravity and inertia

TEST(SinirYerCekimi, KutleCarpiG) {
  const double Lx = 10, Ly = 20, Lz = 30, rho = 7.85e-9;
  const Ag ag = kutu_agi(Lx, Ly, Lz, 2, 2, 3);
  const Seyrek M = kutle_matrisi(ag, rho);
  // The box has 6000 mm³, so m = 7.85e-9 * 6000 = 4.71e-5 and the expected pull along z is about
  // -0.462 N.
  const double m = rho * Lx * Ly * Lz;
  const Nokta3 t = toplam_yuk(yuk_vektoru(ag, {YerCekimi()}, M, 6));
  EXPECT_NEAR(t[0], 0.0, 1e-15);
  EXPECT_NEAR(t[1], 0.0, 1e-15);
  EXPECT_NEAR(t[2], -9810 * m, 1e-12 * 9810 * m);
  // An inertia load at rest with the same gravity is the same vector.
  const Vektor fg = yuk_vektoru(ag, {YerCekimi()}, M, 6);
  // Without rotation the reference point (3, 4, 5) has no influence, so the vectors must agree
  // entry by entry and not just in their totals.
  const Vektor fa = yuk_vektoru(ag, {AtaletYuku({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 4, 5}, G_STANDART)}, M, 6);
  EXPECT_LT((fa - fg).norm(), 1e-15 * fg.norm() + 1e-300);
  // Rigid-body d'Alembert load: total -m (a0 + alfa x r + omega x (omega x r)) + m g, with r from
  // the reference point to the centre of mass.
  const Nokta3 a0(100, -50, 20), alfa(1, -2, 3), w(0.5, 1.5, -2), c(1, 2, 3), g(0, -9810, 0);
  const Nokta3 r = Nokta3(Lx / 2, Ly / 2, Lz / 2) - c;
  // The acceleration is linear in position, so the integral over the body equals the mass times
  // the value at the centre. Here r = (4, 8, 12), alfa x r = (-48, 0, 16) and w x (w x r) = (-31,
  // -67, -58). With a0 that makes (21, -117, -22), and the expected total is m * (-21, -9693, 22).
  const Nokta3 beklenen = m * (g - (a0 + alfa.cross(r) + w.cross(w.cross(r))));
  const Nokta3 ta = toplam_yuk(yuk_vektoru(ag,
                                           {AtaletYuku({a0[0], a0[1], a0[2]}, {alfa[0], alfa[1], alfa[2]},
                                                       {w[0], w[1], w[2]}, {c[0], c[1], c[2]}, {g[0], g[1], g[2]})},
                                           M, 6));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ta[k], beklenen[k], 1e-12 * beklenen.norm());
}

// ------------------------------------------------------------------ bearing loads

const std::string KAPSAMIYOR = "Yatak yükü dağıtılamadı: yüz eksen çevresinde yükün baktığı yarıyı kapsamıyor.";

TEST(SinirYatak, TamSilindirdePaylarKuvveteToplanir) {
  const Ag ag = boru_agi(10, 16, 20, 0.0, 2 * PI, 32, 4);
  const Seyrek M = bos_kutle(ag);
  const Vektor3 F{800, 0, 300};
  for (int64_t yuz : {1, 2}) {  // hole wall and shaft surface
    const Vektor f = yuk_vektoru(ag, {YatakYuku({yuz}, F, {0, 0, 0}, {0, 0, 1})}, M, 6);
    const Nokta3 t = toplam_yuk(f);
    EXPECT_NEAR(t[0], 800, 1e-9);
    EXPECT_NEAR(t[2], 300, 1e-9);
    // The tolerance is wider across the load: that component vanishes through the symmetry of the
    // mesh, while the one along the load is scaled to fit exactly.
    EXPECT_NEAR(t[1], 0, 1e-6 * 800);
    // Nothing across the axis on the half turned away from the load.
    for (Eigen::Index i = 0; i < ag.dugum.rows(); ++i) {
      // Keeps nodes whose direction from the axis has a cosine below -0.3 with +x. The margin
      // leaves out the triangles around 90 degrees, which may reach into the loaded half.
      if (ag.dugum(i, 0) >= -0.3 * std::hypot(ag.dugum(i, 0), ag.dugum(i, 1))) continue;
      EXPECT_NEAR(f[3 * i], 0, 1e-12);
      EXPECT_NEAR(f[3 * i + 1], 0, 1e-12);
    }
    // Axis reversed, axis point moved along the axis: the same shares.
    const Vektor f2 = yuk_vektoru(ag, {YatakYuku({yuz}, F, {0, 0, 57}, {0, 0, -3})}, M, 6);
    EXPECT_LT((f2 - f).norm(), 1e-10 * f.norm());
  }
}

TEST(SinirYatak, KosinusDagilimi) {
  // On a fine, nearly circular hole the share of a mid-face ring follows cos(phi).
  const int nt = 96;
  const Ag ag = boru_agi(10, 12, 2, 0.0, 2 * PI, nt, 1);
  const Vektor f = yuk_vektoru(ag, {YatakYuku({1}, {1000, 0, 0}, {0, 0, 0}, {0, 0, 1})}, bos_kutle(ag), 6);
  // Radial force summed per angular position of the inner wall's nodes.
  std::map<int64_t, double> halka;
  for (Eigen::Index i = 0; i < ag.dugum.rows(); ++i) {
    const double r = std::hypot(ag.dugum(i, 0), ag.dugum(i, 1));
    // Keeps the inner wall. boru_agi has moved its mid-edge nodes onto the circle, so they pass
    // this narrow tolerance along with the corners.
    if (std::abs(r - 10) > 1e-9) continue;
    const double phi = std::atan2(ag.dugum(i, 1), ag.dugum(i, 0));
    // Numbers the node lines in steps of pi / nt, half a cell. Even keys are lines at cell corner
    // angles and odd keys the mid-edge lines between them; rounding absorbs the error of atan2.
    const auto anahtar = static_cast<int64_t>(std::lround(phi / (PI / nt)));
    halka[anahtar] += f.segment<2>(3 * i).dot(Eigen::Vector2d(std::cos(phi), std::sin(phi)));
  }
  // Closed form: p(phi) = p0 cos(phi) with p0 = 2 F / (pi R L). The line of nodes at a cell
  // corner angle takes a third of the load over one cell width h = R 2 pi / nt (quadratic
  // elements: h/6 from each side's corner, the mid-edge rows between the lines take 2h/3).
  const double p0 = 2 * 1000 / (PI * 10 * 2), h = 10 * 2 * PI / nt;
  // One step is 1.875 degrees, so key 32 lies at 60 degrees and key 64 at 120. All three keys are
  // even and therefore comparable, being lines of the same kind.
  const double r0 = halka[0], r60 = halka[nt / 3], r120 = halka[2 * nt / 3];
  // The factor 2 is the length L of the tube. In numbers, p0 is about 31.83 and h about 0.6545,
  // which gives roughly 13.89 N for the line facing the load.
  EXPECT_NEAR(r0, p0 * 2 * h / 3, 0.005 * r0);
  EXPECT_NEAR(r60 / r0, 0.5, 0.005);
  EXPECT_NEAR(r120, 0.0, 1e-9);
}

TEST(SinirYatak, YarimSilindir) {
  // Half hole facing +x (angles -90..90 degrees).
  const Ag ag = boru_agi(10, 16, 20, -PI / 2, PI, 16, 3);
  const Seyrek M = bos_kutle(ag);
  const Vektor f = yuk_vektoru(ag, {YatakYuku({1}, {500, 0, -40}, {0, 0, 0}, {0, 0, 1})}, M, 6);
  const Nokta3 t = toplam_yuk(f);
  EXPECT_NEAR(t[0], 500, 1e-9);
  EXPECT_NEAR(t[2], -40, 1e-9);
  EXPECT_NEAR(t[1], 0, 1e-6 * 500);
  const Vektor f2 = yuk_vektoru(ag, {YatakYuku({1}, {500, 0, -40}, {0, 0, -8}, {0, 0, -1})}, M, 6);
  EXPECT_LT((f2 - f).norm(), 1e-10 * f.norm());

  // Only some of the loaded half (load at 45 degrees): the component along the load is exact.
  const double s = std::sqrt(0.5);
  const Nokta3 t45 = toplam_yuk(yuk_vektoru(ag, {YatakYuku({1}, {300 * s, 300 * s, 0}, {0, 0, 0}, {0, 0, 1})}, M, 6));
  EXPECT_NEAR(t45.dot(Nokta3(s, s, 0)), 300, 1e-9);
  EXPECT_GT(std::abs(t45.dot(Nokta3(-s, s, 0))), 1.0);

  // Turned away from the load: refused; a purely axial load is still spread.
  EXPECT_EQ(mesaj([&] { yuk_vektoru(ag, {YatakYuku({1}, {-500, 0, 0}, {0, 0, 0}, {0, 0, 1})}, M, 6); }), KAPSAMIYOR);
  // The same on the shaft side of the wall, and for the whole surface of the half tube.
  EXPECT_EQ(mesaj([&] { yuk_vektoru(ag, {YatakYuku({2}, {-500, 0, 0}, {0, 0, 0}, {0, 0, 1})}, M, 6); }), KAPSAMIYOR);
  // Calls the distribution directly with all boundary triangles. The axial 7 N could be spread,
  // but the part across the axis finds no wall on its side, and that decides for the whole load.
  EXPECT_EQ(mesaj([&] {
              sinir::yatak_payi(ag, YatakYuku({1}, {-500, 0, 7}, {0, 0, 0}, {0, 0, 1}), ag.sinir);
            }),
            KAPSAMIYOR);
  EXPECT_NEAR(toplam_yuk(yuk_vektoru(ag, {YatakYuku({2}, {500, 0, 0}, {0, 0, 0}, {0, 0, 1})}, M, 6))[0], 500, 1e-9);
  // A purely axial load has no loaded half, so the half tube takes it in full.
  const Vektor fz = yuk_vektoru(ag, {YatakYuku({1}, {0, 0, 70}, {0, 0, 0}, {0, 0, 1})}, M, 6);
  EXPECT_NEAR(toplam_yuk(fz)[2], 70, 1e-10);
  EXPECT_FALSE(yuk_vektoru(ag, {YatakYuku({1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1})}, M, 6).any());
  // An axis of zero length cannot split the load (it would give NaN shares).
  EXPECT_EQ(mesaj([&] {
              yuk_vektoru(ag, {YatakYuku({1}, {0, 0, 70}, {0, 0, 0}, {0, 0, 0})}, M, 6);
            }),
            "Yatak yükü dağıtılamadı: eksen yönü sıfır uzunlukta.");
}

// ------------------------------------------------------------------ builders from CAD faces

Kati elle_kati(const std::vector<std::pair<std::string, std::optional<Vektor3>>>& yuzler) {
  // Fills in just the number, type and normal of each face, enough for the checks that builders
  // make before they need real geometry. Cylinders get no axis here.
  Kati k;
  k.no = 1;
  for (size_t i = 0; i < yuzler.size(); ++i) {
    ag::Yuz y;
    // Face numbers count from 1, so face n is entry n - 1 of the list.
    y.no = static_cast<int64_t>(i) + 1;
    y.tur = yuzler[i].first;
    y.normal = yuzler[i].second;
    k.yuzler.push_back(y);
  }
  return k;
}

TEST(SinirKurucu, DikKuvvet) {
  // The two tilts bracket the angle up to which faces count as looking the same way: 0.05 degrees
  // is accepted and 0.1 degrees refused.
  const double a5 = 0.05 * PI / 180, a10 = 0.1 * PI / 180;
  const Kati k = elle_kati({
      {"düzlem", Vektor3{0, 0, 1}},                          // 1
      {"düzlem", Vektor3{0, 0, -1}},                         // 2
      {"silindir", std::nullopt},                            // 3
      {"düzlem", Vektor3{std::sin(a5), 0, std::cos(a5)}},    // 4
      {"düzlem", Vektor3{std::sin(a10), 0, std::cos(a10)}},  // 5
      {"düzlem", Vektor3{1e-17, -1, 0}},                     // 6
      {"düzlem", Vektor3{0, 0, 1}},                          // 7
      {"koni", std::nullopt},                                // 8
      {"serbest", std::nullopt},                             // 9
      {"düzlem", Vektor3{0, 0, 1}},                          // 10
      {"düzlem", Vektor3{0, 0, 1}},                          // 11
      {"düzlem", Vektor3{0, 0, 1}},                          // 12
  });
  // The rows also fix the order of the checks. {1, 2, 3} names the cylinder although faces 1 and 2
  // already oppose each other, so all types are checked before any directions. Directions are
  // compared with the first face of the list, which is why 5 is reported against 1 and not against
  // 7.
  const std::vector<std::pair<YuzListesi, std::string>> hatalar = {
      {{}, "Yüz seçin."},
      {{0}, "Yüz 0 yok (katının 12 yüzü var)."},
      {{1, 13}, "Yüz 13 yok (katının 12 yüzü var)."},
      {{3},
       "Yüz 3 düzlem değil (silindir): yüze dik kuvvet yalnız düzlem yüze verilir; eğri "
       "yüzde basınç kullanın."},
      {{1, 2, 3},
       "Yüz 3 düzlem değil (silindir): yüze dik kuvvet yalnız düzlem yüze verilir; "
       "eğri yüzde basınç kullanın."},
      {{9},
       "Yüz 9 düzlem değil (serbest): yüze dik kuvvet yalnız düzlem yüze verilir; eğri "
       "yüzde basınç kullanın."},
      {{1, 2}, "Yüz 2 ile yüz 1 aynı yöne bakmıyor: yüze dik kuvveti her yön için ayrı verin."},
      {{1, 7, 5}, "Yüz 5 ile yüz 1 aynı yöne bakmıyor: yüze dik kuvveti her yön için ayrı verin."},
  };
  for (const auto& [yuzler, beklenen] : hatalar) EXPECT_EQ(mesaj([&] { dik_kuvvet(k, yuzler, 100); }), beklenen);

  const Kuvvet k1 = dik_kuvvet(k, {1, 7, 1}, 100);
  EXPECT_EQ(k1.yuzler(), (YuzListesi{1, 7, 1}));
  EXPECT_EQ(k1.dik(), std::optional<double>(100.0));
  // A positive value pushes into the body, so F is the value times the reversed normal.
  EXPECT_EQ(k1.F(), (Vektor3{0.0, 0.0, -100.0}));
  // -100 times 0 gives -0.0, which EXPECT_EQ treats as equal to 0. The sign is checked separately
  // because the record's text would show it as "-0.0".
  EXPECT_FALSE(std::signbit(k1.F()[0]));
  EXPECT_EQ(dik_kuvvet(k, {1}, -100).F(), (Vektor3{0.0, 0.0, 100.0}));
  const Kuvvet sifir = dik_kuvvet(k, {1}, 0);
  for (double c : sifir.F()) {
    EXPECT_EQ(c, 0.0);
    EXPECT_FALSE(std::signbit(c));
  }
  // A normal force of zero stays a normal force: the value is stored as 0 and not left empty.
  EXPECT_EQ(sifir.dik(), std::optional<double>(0.0));
  // 0.05 degrees apart: accepted, direction from the first face.
  const Kuvvet k4 = dik_kuvvet(k, {4, 1}, 10);
  // Face 4 is listed first, so its tilted normal is used as it is; an average with face 1 would
  // give a smaller x component.
  EXPECT_DOUBLE_EQ(k4.F()[0], -10 * std::sin(a5));
  const Kuvvet k6 = dik_kuvvet(k, {6}, 5);
  // The normal's x of 1e-17 is rounding noise. It must come out as an exact zero and not as
  // -5e-17.
  EXPECT_EQ(k6.F()[0], 0.0);
  EXPECT_EQ(k6.F()[1], 5.0);
}

TEST(SinirKurucu, YatakYukuYuzDenetimleri) {
  const Kati k = elle_kati({{"düzlem", Vektor3{0, 0, 1}},
                            {"silindir", std::nullopt},
                            {"düzlem", Vektor3{0, 0, -1}},
                            {"koni", std::nullopt},
                            {"silindir", std::nullopt},
                            {"küre", std::nullopt}});
  // Faces are checked one at a time in list order: in {5, 3, 99} the wrong type of face 3 is
  // reported before the unknown number 99 is reached.
  const std::vector<std::pair<YuzListesi, std::string>> hatalar = {
      {{}, "Yüz seçin."},
      {{0}, "Yüz 0 yok (katının 6 yüzü var)."},
      {{2, 7}, "Yüz 7 yok (katının 6 yüzü var)."},
      {{5, 3, 99}, "Yüz 3 silindir değil (düzlem): yatak yükü delik ya da mil yüzüne verilir."},
      {{4}, "Yüz 4 silindir değil (koni): yatak yükü delik ya da mil yüzüne verilir."},
      {{6}, "Yüz 6 silindir değil (küre): yatak yükü delik ya da mil yüzüne verilir."},
  };
  for (const auto& [yuzler, beklenen] : hatalar) EXPECT_EQ(mesaj([&] { yatak_yuku(k, yuzler, {1, 0, 0}); }), beklenen);
}

// Box with a blind hole r 4 along z at (x, y) = (20, 15), counterbored r 6 from the top (z 55..60),
// a second blind hole r 4 along z at (45, 15) and a through hole r 5 along x at (y, z) = (15, 45).
Kati delikli_kati() {
  TopoDS_Shape s = BRepPrimAPI_MakeBox(60, 30, 60).Shape();
  const gp_Ax2 z_ekseni(gp_Pnt(20, 15, -5), gp_Dir(0, 0, 1)), havsa(gp_Pnt(20, 15, 55), gp_Dir(0, 0, 1)),
      z2_ekseni(gp_Pnt(45, 15, -5), gp_Dir(0, 0, 1)), x_ekseni(gp_Pnt(-5, 15, 45), gp_Dir(1, 0, 0));
  // The tool runs from z = -5 to 30, starting outside the box so that its end does not coincide
  // with the bottom face.
  s = BRepAlgoAPI_Cut(s, BRepPrimAPI_MakeCylinder(z_ekseni, 4, 35).Shape()).Shape();
  // Runs from z = 55 to 70, past the top at 60. It shares the axis of the first hole but not its
  // walls, which end at z = 30.
  s = BRepAlgoAPI_Cut(s, BRepPrimAPI_MakeCylinder(havsa, 6, 15).Shape()).Shape();
  s = BRepAlgoAPI_Cut(s, BRepPrimAPI_MakeCylinder(z2_ekseni, 4, 35).Shape()).Shape();
  s = BRepAlgoAPI_Cut(s, BRepPrimAPI_MakeCylinder(x_ekseni, 5, 70).Shape()).Shape();
  // The cut returns a compound shape, so the solid is taken out of it before it is described.
  TopExp_Explorer ex(s, TopAbs_SOLID);
  return ag::kati_bilgisi(1, TopoDS::Solid(ex.Current()));
}

double eksene_uzaklik(const Vektor3& nokta, const Vektor3& eksen, const Nokta3& p) {
  const Nokta3 c(nokta[0], nokta[1], nokta[2]), e = Nokta3(eksen[0], eksen[1], eksen[2]).normalized();
  const Nokta3 d = p - c;
  // Removes the part of d along the axis; what remains is the perpendicular distance. The axis may
  // have any length except zero.
  return (d - d.dot(e) * e).norm();
}

TEST(SinirKurucu, YatakYukuAyniEksendekiYuzlere) {
  const Kati k = delikli_kati();
  // The cylinder faces by their centre's (x, y) or (y, z).
  auto bul = [&](int a, double va, int b, double vb, double z_en_az, double z_en_cok) {
    // Returns the first cylinder whose centre lies within 1 mm of the two given coordinates and
    // inside the z range.
    for (const auto& y : k.yuzler)
      if (y.tur == "silindir" && std::abs(y.merkez[a] - va) < 1 && std::abs(y.merkez[b] - vb) < 1 &&
          y.merkez[2] >= z_en_az && y.merkez[2] <= z_en_cok)
        return y.no;
    // Written as int64_t because both returns of the lambda must have the same type. 0 is no valid
    // face number, so the asserts below catch a failed search.
    return int64_t{0};
  };
  // Hole and counterbore have the same x and y, so the z range is what tells them apart.
  const int64_t delik = bul(0, 20, 1, 15, 0, 49), havsa = bul(0, 20, 1, 15, 50, 60);
  const int64_t ikinci = bul(0, 45, 1, 15, 0, 60), yatay = bul(1, 15, 2, 45, 40, 50);
  ASSERT_GT(delik, 0);
  ASSERT_GT(havsa, 0);
  ASSERT_GT(ikinci, 0);
  ASSERT_GT(yatay, 0);
  const Vektor3 F{0, 100, 0};
  // Coaxial faces (hole and counterbore): one axis, the first face's.
  const YatakYuku a = yatak_yuku(k, {havsa, delik, havsa}, F);
  EXPECT_EQ(a.yuzler(), (YuzListesi{havsa, delik, havsa}));
  EXPECT_EQ(a.F(), F);
  // The sense of a cylinder's axis is not fixed, so its absolute value is compared. For the same
  // reason the point is checked by its distance from the line and not by its coordinates.
  EXPECT_NEAR(std::abs(a.eksen()[2]), 1.0, 1e-12);
  EXPECT_LT(eksene_uzaklik(a.nokta(), a.eksen(), Nokta3(20, 15, 0)), 1e-9);
  const YatakYuku b = yatak_yuku(k, {yatay}, F);
  EXPECT_NEAR(std::abs(b.eksen()[0]), 1.0, 1e-12);
  EXPECT_LT(eksene_uzaklik(b.nokta(), b.eksen(), Nokta3(0, 15, 45)), 1e-9);
  // Faces on another axis, parallel or crossing, in either order: refused.
  auto metin = [](int64_t i, int64_t j) {
    return "Yüz " + std::to_string(i) + " ile yüz " + std::to_string(j) +
           " aynı eksende değil: yatak yükünü her delik ya da mil için ayrı verin.";
  };
  // The pairs cover both ways of failing. The second hole is parallel but 25 mm away, while the
  // cross hole's axis meets the first one at (20, 15, 45), so distance alone would not reveal it.
  // The message names the later face first, hence the swapped arguments.
  for (const auto& [ilk, sonraki] :
       std::vector<std::pair<int64_t, int64_t>>{{delik, ikinci}, {ikinci, delik}, {delik, yatay}, {yatay, havsa}})
    EXPECT_EQ(mesaj([&] { yatak_yuku(k, {ilk, sonraki}, F); }), metin(sonraki, ilk));
}

TEST(SinirAlan, UcgenAlanlariSecimle) {
  const Ag ag = ucgenler_agi(
      {{Nokta3(0, 0, 0), Nokta3(20, 0, 0), Nokta3(0, 10, 0)}, {Nokta3(0, 0, 5), Nokta3(0, 30, 5), Nokta3(0, 0, 25)}});
  const auto [alan, normal] = ucgen_alanlari(ag);
  ASSERT_EQ(alan.size(), 2);
  // The areas are 20 * 10 / 2 = 100 and 30 * 20 / 2 = 300. The normals follow from the order of
  // the corners: +z for the first triangle and +x for the second.
  EXPECT_NEAR(alan[0], 100, 1e-10);
  EXPECT_NEAR(alan[1], 300, 1e-10);
  EXPECT_NEAR(normal(0, 2), 1, 1e-12);
  EXPECT_NEAR(normal(1, 0), 1, 1e-12);
  Maske m(2);
  // A mask has one flag per triangle and the result is packed: triangle 1 moves to row 0.
  m << false, true;
  const auto [a2, n2] = ucgen_alanlari(ag, m);
  ASSERT_EQ(a2.size(), 1);
  EXPECT_NEAR(a2[0], 300, 1e-10);
  // An index list keeps its order and its repeats, so 1, 0, 1 gives areas 300, 100 and 300, with
  // row 2 again being the triangle that faces +x.
  const auto [a3, n3] = ucgen_alanlari(ag, (TamVektor(3) << 1, 0, 1).finished());
  ASSERT_EQ(a3.size(), 3);
  EXPECT_NEAR(a3[1], 100, 1e-10);
  EXPECT_NEAR(n3(2, 0), 1, 1e-12);
}

}  // namespace
