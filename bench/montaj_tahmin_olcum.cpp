// The element estimate before meshing against the mesh for every solid of an assembly, at the
// assembly's default edges (local refinement, no projection): per solid its edge, the estimate
// (all, the refined faces' share) and, unless KMQ_AGLAMA=0, the mesh's elements and dofs; then the
// sums. KMQ_INCELT=0: no local refinement.
// Usage: montaj_tahmin_olcum assembly.step
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/montaj/model.h"

using namespace kmq;
using namespace kmq::ag;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "kullanım: montaj_tahmin_olcum montaj.step\n");
    return 2;
  }
  const bool agla = !(std::getenv("KMQ_AGLAMA") && std::strcmp(std::getenv("KMQ_AGLAMA"), "0") == 0);
  const bool incelt = !(std::getenv("KMQ_INCELT") && std::strcmp(std::getenv("KMQ_INCELT"), "0") == 0);
  try {
    const std::vector<Kati> katilar = step_oku(argv[1]);
    const std::vector<double> kenarlar = montaj::kenarlar(katilar);
    double tahmin = 0.0, inceltme = 0.0, gercek = 0.0, sd = 0.0;
    for (size_t i = 0; i < katilar.size(); ++i) {
      const Kati& k = katilar[i];
      const YuzHedefleri hedefler = incelt ? inceltme_yuzleri(k, kenarlar[i]) : YuzHedefleri{};
      const ElemanTahmini t = eleman_tahmini(k, kenarlar[i], zarf(kenarlar[i], k.kosegen()) * k.kosegen(), hedefler);
      tahmin += t.eleman, inceltme += t.inceltme;
      std::printf("katı %zu: %zu yüz, hacim %.0f mm3, kenar %.3f, %zu yüz inceltildi, tahmin %.0f (inceltme %.0f)",
                  i + 1, k.yuzler.size(), k.hacim, kenarlar[i], hedefler.size(), t.eleman, t.inceltme);
      if (agla) {
        AgAyarlari ayar;
        ayar.kenar = kenarlar[i];
        ayar.incelt = incelt;
        const Ag a = ag_kur(k, ayar);
        gercek += static_cast<double>(a.tet10.rows()), sd += static_cast<double>(a.sd());
        std::printf(", gerçek %lld eleman, SD %lld, oran %.2f", static_cast<long long>(a.tet10.rows()),
                    static_cast<long long>(a.sd()), static_cast<double>(a.tet10.rows()) / t.eleman);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
    std::printf("toplam: tahmin %.0f (inceltme %.0f), gerçek %.0f eleman, SD %.0f\n", tahmin, inceltme, gercek, sd);
  } catch (const std::exception& e) {
    std::printf("HATA: %s\n", e.what());
    return 1;
  }
  return 0;
}
