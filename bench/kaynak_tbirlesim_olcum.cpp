// Weld seam steps on the T-joint fixture (plate 300 x 60 x 10, upright, two fillet welds): toe
// search, strip sources, meshing with and without the strip, the analysis with the assessment,
// and the hot-spot convergence re-run. Prints the time of each step.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/izdusum.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"

// Reads the fixture once and passes the same solid and seam list through the toe search, strip
// sources and two meshings, so their times refer to one geometry. The strip sources are computed
// once and must exist before the mesh loop, whose second pass uses them. The two analyses get the
// file path instead of the solid. After each, the assessment runs again on a copy of the result,
// to be timed alone.
int main() {
  using namespace kmq;
  const std::string dosya = KMQ_T_BIRLESIM;
  const std::vector<ag::Kati> katilar = ag::step_oku(dosya);
  // at(0) throws if the file yields no solid. k refers into katilar, which must stay alive and
  // unchanged to the end.
  const ag::Kati& k = katilar.at(0);
  // These face numbers, like those in the loads below, belong to this fixture's geometry; another
  // STEP file needs its own.
  const std::vector<kaynak::Dikis> d{kaynak::Dikis{.dikis_yuz = 1, .levha_yuz = 3},
                                     kaynak::Dikis{.dikis_yuz = 12, .levha_yuz = 11}};

  auto t0 = Saat::now();
  constexpr int TEKRAR = 20;
  int64_t nokta = 0;
  // Sums the points over 20 identical calls, so dividing by TEKRAR gives the count of one call.
  for (int i = 0; i < TEKRAR; ++i) nokta += kaynak::dikis_ucu(&k, d[0]).noktalar.rows();
  std::printf("toe search (thickness from CAD, second pass): %.2f ms per seam, %ld points\n", 1e3 * gecen(t0) / TEKRAR,
              static_cast<long>(nokta / TEKRAR));

  t0 = Saat::now();
  const auto ek = kaynak::inceltme_kaynagi(&k, d);
  std::printf("strip sources of 2 seams: %.2f ms, %ld points\n", 1e3 * gecen(t0), static_cast<long>(ek->P.rows()));

  for (bool serit : {false, true}) {
    ag::AgAyarlari ayar;
    ayar.kenar = 10.0;
    if (serit) ayar.ek_kaynak = ek;
    t0 = Saat::now();
    const ag::Ag a = izdusum::oturtulmus_ag(k, ayar);
    // A mesh without an eslesme_s entry prints 0.00, so zero can also mean not recorded.
    std::printf("mesh %s strip: %.2f s, %ld elements (eslesme_s %.2f)\n", serit ? "with" : "without", gecen(t0),
                static_cast<long>(a.tet10.rows()), a.sure.al("eslesme_s").value_or(0.0));
  }

  // The analysis under sigma_x = 100 MPa with both seams, then the same with the convergence check.
  for (bool yakinsama : {false, true}) {
    // The 48000 and 552000 pairs cancel, leaving 60000 N on face 10, which is 100 MPa over the 60
    // x 10 section, for the support on face 7 to balance.
    hesap::Girdi g{.dosya = dosya,
                   .malzeme = "1.0038+AR",
                   .sabitler = {sinir::Sabit({7})},
                   .yukler = {sinir::Kuvvet({1}, {-48000, 0, 0}), sinir::Kuvvet({2}, {-552000, 0, 0}),
                              sinir::Kuvvet({8}, {552000, 0, 0}), sinir::Kuvvet({10}, {60000, 0, 0}),
                              sinir::Kuvvet({12}, {48000, 0, 0})}};
    g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    auto ay = std::make_shared<yorulma::Ayar>();
    ay->N = 2e6;
    ay->yakinsama = yakinsama;
    ay->dikisler = d;
    g.yorulma = ay;
    t0 = Saat::now();
    const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
    const double toplam = gecen(t0);
    // Copied before the clock restarts, so the copy is not timed, and r stays intact for the
    // convergence record read below.
    hesap::Sonuc kopya = r;
    t0 = Saat::now();
    const kaynak::Sonuc ks = kaynak::hesapla(kopya, *ay);
    const double degerlendirme = gecen(t0);
    std::printf("analysis%s: %.2f s (assessment of 2 seams alone %.1f ms, usage %.3f)\n",
                yakinsama ? " with convergence re-run" : "", toplam, 1e3 * degerlendirme, ks.karar());
    if (yakinsama && r.yorulma && r.yorulma->yakinsama)
      std::printf("  convergence record sure_s %.1f s\n", r.yorulma->yakinsama->bul("sure_s")->sayi());
  }
}
