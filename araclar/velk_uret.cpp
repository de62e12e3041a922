// Writes a calculation file with a stored assembly result for the fuzz run: two stacked blocks
// with holes (the test fixture iki_blok_delikli.step), the lower one clamped at its bottom, the
// upper one loaded on its top. Prints the upper block's hole faces ("2.y,2.y,...") on stdout.
//   kmq_velk_uret <iki_blok_delikli.step> <hedef.velk>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "kullanım: %s <iki_blok_delikli.step> <hedef.velk>\n", argv[0]);
    return 2;
  }
  namespace hd = kmq::hesap_dosyasi;
  try {
    const std::string step = argv[1];
    const std::vector<kmq::ag::Kati> katilar = kmq::ag::step_oku(step);
    if (katilar.size() != 2) throw std::runtime_error("iki katı beklenir");
    int64_t alt = 0, ust = 0;
    std::string delikler;
    for (int64_t k = 1; k <= 2; ++k)
      for (int64_t y = 1; y <= static_cast<int64_t>(katilar[k - 1].yuzler.size()); ++y) {
        const kmq::ag::YuzGeometrisi g = kmq::ag::yuz_geometrisi(katilar[k - 1], y);
        if (!g.eksen) continue;
        const int64_t genel = kmq::montaj::genel_yuz(katilar, k, y);
        if (g.yaricap && k == 2)
          delikler += (delikler.empty() ? "2." : ",2.") + std::to_string(y);
        else if (!g.yaricap && k == 1 && (*g.eksen)[2] < -0.5)
          alt = genel;
        else if (!g.yaricap && k == 2 && (*g.eksen)[2] > 0.5 && g.merkez[2] > 39.0)
          ust = genel;
      }
    if (alt == 0 || ust == 0 || delikler.empty()) throw std::runtime_error("yüzler bulunamadı");
    kmq::hesap::Girdi g{.dosya = step,
                        .malzeme = "1.0038+AR",
                        .sabitler = {kmq::sinir::Sabit({alt})},
                        .yukler = {kmq::sinir::Kuvvet({ust}, {1000.0, 0.0, 5000.0})}};
    g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
    g.kati_no = 0;
    g.kenar = 10.0;
    g.frekans_adedi = 0;
    g.incelt = false;
    const kmq::hesap::Sonuc r = kmq::hesap::hesapla(g, [](const std::string&) {});
    hd::Kurgu kurgu{.step = step, .kati_no = 0, .malzeme = g.malzeme};
    kurgu.kosullar = {g.sabitler[0], g.yukler[0]};
    kurgu.kenar = 10.0;
    kurgu.frekans_adedi = 0;
    kurgu.incelt = false;
    hd::kaydet(argv[2], kurgu, &r, &katilar);
    std::printf("%s\n", delikler.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 2;
  }
  return 0;
}
