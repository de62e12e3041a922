// The bonds of an assembly at a given edge without local refinement: per bonded pair its solids,
// CAD area, points and bonded points and area. Usage: montaj_bag_ozet_olcum assembly.step edge
#include <cstdio>
#include <cstdlib>

#include "kmq/ag/cad.h"
#include "kmq/montaj/bag.h"
#include "kmq/montaj/model.h"
#include "kmq/montaj/temas.h"

using namespace kmq;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::vector<ag::Kati> katilar = ag::step_oku(argv[1]);
  const auto h = montaj::hazirla(katilar, {sinir::Sabit({montaj::genel_yuz(katilar, 3, 34)})});
  auto r = montaj::aglari_kur(katilar, montaj::kenarlar(katilar, std::strtod(argv[2], nullptr)), 0.1, {}, false);
  std::vector<malzeme::Malzeme> m(katilar.size(), malzeme::bul("1.0038+AR"));
  montaj::Model model(katilar, std::move(r.aglar), m);
  const auto b = montaj::bag_kur(model, h.temaslar, h.ic_ice);
  for (const auto& o : b.ozetler)
    std::printf("kole %lld ana %lld: cad %.4f mm2, nokta %lld, bagli %lld, bagli alan %.4f\n",
                static_cast<long long>(o.kole), static_cast<long long>(o.ana), o.alan_cad_mm2,
                static_cast<long long>(o.nokta), static_cast<long long>(o.bagli_nokta), o.bagli_alan_mm2);
  return 0;
}
