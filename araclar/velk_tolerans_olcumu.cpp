// A sound single-solid result written to a calculation file and opened with its checks:
// one face held, one loaded, the given edge, frequencies and buckling factors.
//   kmq_velk_tolerans_olcumu <step> <katı> <kenar> <frekans> <burkulma> <sabit yüz> <yük yüzü> <yol: d|y> <velk>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "kmq/ag/cad.h"
#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"

namespace hd = kmq::hesap_dosyasi;

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "kullanım: %s step katı kenar frekans burkulma sabit yük d|y velk\n", argv[0]);
    return 1;
  }
  try {
    const auto k = kmq::ag::step_oku(argv[1]);
    const int kati = std::atoi(argv[2]);
    kmq::hesap::Girdi g{.dosya = argv[1], .malzeme = "1.0038+AR"};
    g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
    if (std::string(argv[8]) == "y") {
      g.cozucu_ayarlari.pardiso_kapali = true;
      g.cozucu_ayarlari.dogrudan_sinir = 0;
    }
    g.kati_no = kati;
    g.sabitler.push_back(kmq::sinir::Sabit({std::atoi(argv[6])}));
    g.yukler.push_back(kmq::sinir::Kuvvet({std::atoi(argv[7])}, {0.0, 1005.0, -100.0}));
    g.kenar = std::atof(argv[3]);
    g.frekans_adedi = std::atoi(argv[4]);
    g.burkulma_adedi = std::atoi(argv[5]);
    const kmq::hesap::Sonuc r =
        kmq::hesap::hesapla(g, [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); });
    hd::Kurgu kk{.step = argv[1], .kati_no = kati, .malzeme = g.malzeme};
    kk.kosullar = {g.sabitler.at(0), g.yukler.at(0)};
    kk.kenar = g.kenar;
    kk.frekans_adedi = g.frekans_adedi;
    kk.burkulma_adedi = g.burkulma_adedi;
    hd::kaydet(argv[9], kk, &r, &k);
    hd::Acilan a = hd::ac(argv[9]);
    (void)hd::sonuc_kur(a, k.at(kati - 1), std::nullopt, &k);
    std::printf("açıldı\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 2;
  }
  return 0;
}
