// Meshing one solid: triangulation, refinement field, volume mesh, TET10 and face matching.
#include "kmq/ag/ag.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/ucgenleme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

// ================================================================ pipeline

double otomatik_kenar(const Kati& kati, int64_t hedef) {
  // A regular tetrahedron of edge a has the volume a³ / (6 sqrt2); this solves for a at the volume
  // hacim / hedef. A volume of 30000 with 30000 elements gives about 2.04.
  double a = std::pow(6.0 * std::sqrt(2.0) * kati.hacim / static_cast<double>(hedef), 1.0 / 3.0);
  double s = std::min({kati.kutu[3] - kati.kutu[0], kati.kutu[4] - kati.kutu[1], kati.kutu[5] - kati.kutu[2]});
  // The cap matters for thin parts: a 100 x 100 x 2 plate gives a of about 1.78, and half its
  // thickness lowers that to 1.
  return std::min(a, 0.5 * s);
}

double zarf(const AgAyarlari& ayar, double kenar, double kosegen) {
  return (ayar.epsilon && *ayar.epsilon != 0.0) ? *ayar.epsilon : zarf(kenar, kosegen);
}

Ag ag_kur(const Kati& kati, const AgAyarlari& ayar) {
  double kenar = (ayar.kenar && *ayar.kenar != 0.0) ? *ayar.kenar : otomatik_kenar(kati);
  // Tested before the edge, because a negative volume turns the automatic edge into NaN and the
  // message should name the cause. The negated comparison also refuses a NaN volume.
  if (!(kati.hacim > 0.0))
    throw AgHatasi("Katı " + tam_metni(kati.no) + " ağlanamaz: hacmi " + kmq::metin::f(kati.hacim, 3) +
                   " mm³ (yüzeyi kapalı değil ya da yüzleri tutarsız yönlü).");
  kenar_denetle(kenar);
  const double epsilon = zarf(ayar, kenar, kati.kosegen());
  zarf_denetle(epsilon);
  if (!(std::isfinite(ayar.aci) && ayar.aci > 0.0))
    throw AgHatasi("Yüzey açı sapması sonlu ve sıfırdan büyük olmalı (verilen " + kmq::metin::kayan(ayar.aci) + ").");
  std::optional<Kaynak> ek = ek_suz(kati, ayar.ek_kaynak, kenar);
  Sureler sure;
  auto t0 = Saat::now();
  YuzeyAgi s = yuzey_agi(kati, std::nullopt, ayar.aci, ayar.ariza);
  sure.koy("yuzey_s", gecen(t0));
  auto t1 = Saat::now();
  YuzHedefleri hedefler = ayar.incelt ? inceltme_yuzleri(kati, kenar) : YuzHedefleri{};
  std::optional<BoyutAlani> alan = boyut_alani(kati, s.V, s.F, s.Y, hedefler, kenar, ek);
  // The samples of the face matching depend on the triangulation only: they are drawn, and their
  // tree built, on a thread of their own while the volume mesher's child process runs (serial
  // work without OpenMP: the child is forked meanwhile).
  Vektor aralik = Vektor::Constant(1, 0.5 * kenar);
  // Without a sizing field one spacing serves the whole surface; with one, each surface triangle
  // gets half the target edge at its centroid.
  if (alan) {
    Noktalar merkez(s.F.rows(), 3);
    for (Eigen::Index i = 0; i < s.F.rows(); ++i)
      merkez.row(i) = (s.V.row(s.F(i, 0)) + s.V.row(s.F(i, 1)) + s.V.row(s.F(i, 2))) / 3.0;
    aralik = 0.5 * hedef_kenar(merkez, hedef_kaynaklari(s.V, s.F, s.Y, hedefler, ek), kenar);
    sure.koy("inceltme_s", gecen(t1));
  }
  // The thread reads s and aralik by reference, so neither may change before get(). Should the
  // volume mesher throw, the future's destructor waits for the thread, and being declared later it
  // is destroyed before both of them.
  auto esleyici =
      std::async(std::launch::async, [&s, &aralik] { return std::make_unique<YuzEsleyici>(s.V, s.F, aralik); });
  auto t2 = Saat::now();
#ifdef KMQ_TEST_KANCALARI
  AgArizasi ariza = ayar.ariza;
  if (!ariza.cocuk) ariza.cocuk = ortamdaki_cocuk_arizasi();
#else
  const AgArizasi& ariza = ayar.ariza;
#endif
  HacimAgi h = hacim_agi(kati, kenar, epsilon, alan, ariza);
  sure.koy("hacim_s", gecen(t2));
  auto t3 = Saat::now();
  eleman::Tet10Ag t10 = eleman::tet10_yap(h.kose, h.tet);
  Sinir6 sinir = sinir_ucgenleri(t10.dugum, t10.tet10);
  // get() waits for the samples if they are not ready and rethrows an exception of that thread, so
  // "eslesme_s" can include some of the waiting.
  TamVektor sinir_yuz = esleyici.get()->esle(t10.dugum, sinir, s.V, s.F, s.Y);
  sure.koy("eslesme_s", gecen(t3));
  Ag ag;
  // The moves come last because the boundary extraction and the face matching above still read t10
  // and sinir.
  ag.dugum = std::move(t10.dugum);
  ag.tet10 = std::move(t10.tet10);
  ag.sinir = std::move(sinir);
  ag.sinir_yuz = std::move(sinir_yuz);
  ag.kenar = kenar;
  ag.sure = std::move(sure);
  ag.inceltme = hedefler;
  ag.ince_yuzler = std::move(h.ince);
  ag.hacim = yeni_ag_hacmi(ag.dugum, ag.tet10, kati.no);
  ag.geometri = geometri_izi({kati});
  return ag;
}

}  // namespace kmq::ag
