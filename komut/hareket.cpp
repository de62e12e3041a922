// The mafsallar and hareket sub-commands: joint proposals from coaxial holes, and the motion of
// a driven mechanism with its report.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/model.h"
#include "kmq/hareket/ozet.h"
#include "kmq/rapor/hareket_raporu.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "komut/komutlar.h"
#include "komut/konsol.h"

namespace orvik_merivo {

namespace {

using kmq::metin::sayi;

// The size is tested before indexing, so a vector of the wrong length ends as a HareketHatasi with
// a readable sentence.
kmq::hareket::Ucluk uclu(const std::vector<double>& v) {
  if (v.size() != 3) throw kmq::HareketHatasi("Vektör üç bileşenli olmalı.");
  return {v[0], v[1], v[2]};
}

}  // namespace

void mafsallar_komutu(const MafsallarSecenekleri& a) {
  const std::vector<kmq::ag::Kati> katilar = step_oku(a.step);
  cikti(std::to_string(katilar.size()) +
        " katı. Eş eksenli deliklerden döner mafsal önerileri (yarıçap farkı ≤ %5, eksen boyunca "
        "değen); her birini denetleyin — cıvatalı bağlantıda da öneri çıkar:");
  const std::vector<kmq::hareket::Mafsal> oneriler = kmq::hareket::mafsal_onerileri(katilar);
  for (const kmq::hareket::Mafsal& m : oneriler) {
    std::string yuzler;
    // Faces are joined as solid.face pairs with commas and no trailing one, for example 3.12,4.7,
    // which is the form --mafsal reads.
    for (const auto& [kati, yuz] : m.yuzler)
      yuzler += (yuzler.empty() ? "" : ",") + std::to_string(kati) + "." + std::to_string(yuz);
    // The printed text can be pasted back as an option of the hareket command: solids 3 and 4 with
    // those faces give --mafsal doner:3-4:3.12,4.7. A change to the syntax of --mafsal must be
    // followed here.
    cikti("  --mafsal doner:" + std::to_string(m.kati_i) + "-" + std::to_string(m.kati_j) + ":" + yuzler + "   (" +
          m.aciklama() + ")");
  }
  if (oneriler.empty()) cikti("  öneri yok");
  cikti("Zemine bağlı mafsal (katı_j = 0), kayar ve öbür türler elle verilir.");
}

kmq::hareket::Girdi hareket_girdisi(const HareketSecenekleri& a, const std::vector<kmq::ag::Kati>& katilar) {
  namespace hr = kmq::hareket;
  hr::Girdi g;
  g.dosya = a.step;
  g.malzeme = a.malzeme;
  // Joints are built first because friction and damping below look them up by their position in
  // g.mafsallar.
  for (const MafsalMetni& m : a.mafsal) {
    const std::optional<hr::Ucluk> eksen = m.eksen ? std::optional<hr::Ucluk>(uclu(*m.eksen)) : std::nullopt;
    // A joint comes either from faces or from a point. The second branch dereferences m.nokta
    // without a test, so it relies on the option reader to supply a point whenever there are no
    // faces.
    if (m.yuzler) {
      g.mafsallar.push_back(hr::mafsal_yuzden(katilar, m.tur, m.ki, m.kj, *m.yuzler, eksen));
    } else {
      hr::Mafsal j;
      j.tur = m.tur;
      j.kati_i = m.ki;
      j.kati_j = m.kj;
      j.nokta = uclu(*m.nokta);
      if (eksen) j.eksen = *eksen;
      g.mafsallar.push_back(j);
    }
  }
  const int64_t adet = static_cast<int64_t>(g.mafsallar.size());
  // Joint numbers start at 1: with two joints, 2 returns the element at index 1, while 0 and 3 are
  // refused with the option's name in the message. The returned reference stays valid because the
  // vector no longer grows after adet is taken.
  const auto mafsal_bul = [&](const char* ad, int64_t n) -> hr::Mafsal& {
    if (n < 1 || n > adet)
      throw kmq::HareketHatasi(std::string(ad) + ": mafsal " + std::to_string(n) + " yok (" + std::to_string(adet) +
                               " mafsal var).");
    return g.mafsallar[static_cast<size_t>(n - 1)];
  };
  for (const SurtunmeMetni& s : a.surtunme) {
    hr::Mafsal& j = mafsal_bul("Sürtünme", s.mafsal);
    j.mu = s.deger;
    // The radius is written only when typed, so one already set on the joint is kept. The static
    // coefficient is copied even when empty.
    if (s.yaricap) j.yaricap = s.yaricap;
    j.mu_durgun = s.durgun;
  }
  for (const SurtunmeMetni& s : a.sonum) mafsal_bul("Sönüm", s.mafsal).sonum = s.deger;
  for (const MotorMetni& m : a.motor) {
    hr::Motor r;
    r.mafsal = m.mafsal;
    r.yasa = m.yasa;
    r.deger = m.deger;
    r.sure = m.sure;
    r.ivme_payi = m.ivme_payi;
    r.dogrusal = m.dogrusal;
    g.motorlar.push_back(r);
  }
  g.zemin = a.zemin;
  g.sure = a.sure;
  g.adim = a.adim;
  const auto kati_malzemeler = a.kati_malzeme;
  if (!kati_malzemeler.empty()) {
    g.malzemeler.emplace();
    // Assignment through the index lets a later entry for the same solid replace an earlier one.
    for (const auto& [k, ad] : kati_malzemeler) (*g.malzemeler)[k] = ad;
  }
  if (const auto y = a.yercekimi) {
    const hr::Ucluk v = uclu(*y);
    // Typed in m/s²: a value past the bound is refused in those units, before mm/s² can overflow.
    constexpr double EN_COK = hr::EN_BUYUK_YERCEKIMI_MMS2 / 1000.0;
    // The limit applies to each component, not to the length of the vector, and equality is still
    // accepted.
    for (double x : v)
      if (std::isfinite(x) && std::fabs(x) > EN_COK)
        throw kmq::HareketHatasi("Yer çekimi: bileşenleri en çok " + kmq::metin::bin_ayrac(EN_COK) +
                                 " m/s² olabilir (" + kmq::metin::kayan(v[0]) + "; " + kmq::metin::kayan(v[1]) + "; " +
                                 kmq::metin::kayan(v[2]) + ").");
    // Lengths are in mm in the model, so -9.81 m/s² becomes -9810 mm/s².
    g.yercekimi = hr::Ucluk{v[0] * 1000.0, v[1] * 1000.0, v[2] * 1000.0};
  }
  for (const DisMetni& d : a.dis_kuvvet) {
    hr::DisYuk y;
    y.kati = d.kati;
    y.F = uclu(d.vektor);
    if (d.nokta) y.nokta = uclu(*d.nokta);
    g.dis_yukler.push_back(y);
  }
  for (const DisMetni& d : a.dis_moment) {
    hr::DisYuk y;
    y.kati = d.kati;
    y.M = uclu(d.vektor);
    g.dis_yukler.push_back(y);
  }
  for (const YayMetni& m : a.yay) {
    hr::Yay y;
    y.kati_i = m.kati_i;
    y.nokta_i = uclu(m.nokta_i);
    y.kati_j = m.kati_j;
    y.nokta_j = uclu(m.nokta_j);
    y.k = m.k;
    y.c = m.c;
    y.L0 = m.L0;
    g.yaylar.push_back(y);
  }
  for (const BagMetni& m : a.bag) {
    hr::Bag b;
    b.tur = m.tur;
    b.mafsal_a = m.mafsal_a;
    b.mafsal_b = m.mafsal_b;
    if (m.oran) b.oran = *m.oran;
    // The order is stroke, rise, dwell and return, as typed in --bag. All four are read without a
    // size check, which relies on the option reader.
    if (m.kam) b.kam = std::array<double, 4>{(*m.kam)[0], (*m.kam)[1], (*m.kam)[2], (*m.kam)[3]};
    if (m.basinc) b.basinc = *m.basinc;
    b.tasiyici = m.tasiyici;
    g.baglar.push_back(b);
  }
  g.carpisma = !a.carpisma_yok;
  return g;
}

std::string hareket_rapor_yolu(const HareketSecenekleri& a) {
  if (const auto pdf = a.pdf; pdf && !pdf->empty()) return *pdf;
  const std::string step = a.step;
  const size_t bolu = step.find_last_of('/');
  const size_t ad = bolu == std::string::npos ? 0 : bolu + 1;
  // The dot counts as an extension only behind the first character of the file name. "parca.step"
  // gives "parca_hareket_raporu.pdf"; in "/a.b/parca" the dot is at 2 and the name starts at 5, so
  // the path is kept whole.
  const size_t nokta = step.rfind('.');
  const bool uzantili = nokta != std::string::npos && nokta > ad;
  return (uzantili ? step.substr(0, nokta) : step) + "_hareket_raporu.pdf";
}

void hareket_komutu(const HareketSecenekleri& a) {
  namespace hr = kmq::hareket;
  hr::adim_denetle(a.adim);  // before the file is read
  const std::vector<kmq::ag::Kati> katilar = step_oku(a.step);
  const hr::Girdi g = hareket_girdisi(a, katilar);
  const std::string rapor = hareket_rapor_yolu(a);
  // The summary follows the report when a motor drives the model.
  std::vector<Cikti> ozet;
  if (!g.motorlar.empty()) ozet.push_back({kmq::hareket_ozeti::ozet_yolu(rapor), "Hareket özeti"});
  // Output places are checked before the calculation, so an unusable path is reported before the
  // work is spent. The STEP file is passed along as an input that must not be overwritten.
  rapor_yeri_denetle(rapor, ozet, {{a.step, "STEP parçası"}});
  const hr::Sonuc r = hr::hesapla(g, {}, katilar);
  const int sayfa = rapor_yaz([&] { return kmq::hareket_raporu::yaz(r, rapor); });
  for (int64_t m = 0; m < r.motor.cols(); ++m) {
    const hr::MotorOzeti d = r.motor_ozeti(m);
    // The size test guards the index; a motor without an entry is reported as a force in N.
    const bool donme = static_cast<size_t>(m) < r.motor_donme.size() && r.motor_donme[static_cast<size_t>(m)];
    // Torques are converted from N·mm to N·m for display, so 2500 prints as 2.5, while forces keep
    // their value.
    const double olcek = donme ? 1000.0 : 1.0;
    const std::string birim = donme ? "N·m" : "N";
    cikti("Motor " + std::to_string(m + 1) + ": en büyük " + (donme ? "tork" : "kuvvet") + " " +
          sayi(d.tepe / olcek, 3) + " " + birim + " (t = " + sayi(d.tepe_an, 4) + " sn), RMS " +
          sayi(d.rms / olcek, 3) + " " + birim + ", en büyük güç " + sayi(d.tepe_guc, 1) + " W");
  }
  for (size_t k = 0; k < g.mafsallar.size(); ++k) {
    const hr::MafsalOzeti d = r.mafsal_ozeti(static_cast<int64_t>(k));
    const auto ad = hr::ad_bul(hr::MAFSAL_ADLARI, g.mafsallar[k].tur);
    std::string satir = "Mafsal " + std::to_string(k + 1) + " (" + std::string(ad ? *ad : g.mafsallar[k].tur) +
                        "): en büyük kuvvet " + sayi(d.F_en_buyuk, 1) + " N (t = " + sayi(d.an, 4) + " sn)";
    // belirli may be shorter than the list of joints, in which case the note on undetermined
    // components is left out.
    if (k < r.belirli.size()) {
      std::string belirsiz;
      for (size_t e = 0; e < 6; ++e)
        if (!r.belirli[k][e]) belirsiz += (belirsiz.empty() ? "" : ", ") + std::string(hr::BILESENLER[e]);
      if (!belirsiz.empty()) satir += "; belirsiz: " + belirsiz;
    }
    cikti(satir);
  }
  for (const std::string& u : r.uyarilar) cikti("UYARI: " + u);
  cikti("Rapor: " + rapor + " (" + std::to_string(sayfa) + " sayfa)");
  if (r.girdi && !r.girdi->motorlar.empty())
    cikti("Hareket özeti (FINTAR için, SI birimleri): " + kmq::hareket_ozeti::ozet_yolu(rapor).string());
}

}  // namespace orvik_merivo
