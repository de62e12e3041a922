// Input check and preparation of a motion model: bodies, joints, drives, loads, springs, couplings.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/model.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

using namespace ortak;

// ---------------------------------------------------------------- input check and preparation
namespace {

// Fixed solids, the moving solids' body indices and the solids no joint holds.
struct KatiSirasi {
  // Solid numbers in joints, loads and springs run from 1 to nk, with 0 standing for the ground
  // itself.
  int64_t nk = 0;  // solids in the file
  // Solids the input names as ground, each checked to lie in 1..nk. The 0 is not stored here, so
  // sabit_mi tests it separately.
  std::set<int64_t> zemin;
  // Filled in ascending order by hareketlileri_sirala. These solids stay fixed too, yet sabit_mi
  // does not report them; indis does, by returning empty.
  std::vector<int64_t> bagsiz;
  std::map<int64_t, int64_t> sira;  // moving solid -> body index
  // Answers from the input alone, so it can be used before the moving solids are known.
  bool sabit_mi(int64_t k) const { return k == 0 || zemin.count(k) > 0; }
  // Empty means fixed, whether k is 0, a ground solid, a solid no joint holds or a number not in
  // the file. The answer has meaning only after hareketlileri_sirala has filled sira.
  Indis indis(int64_t k) const {
    auto it = sira.find(k);
    return it == sira.end() ? Indis{} : Indis{it->second};
  }
};

// A value that is not finite would put NaN into every position of the run, one beyond its physical
// range overflows the results: refused naming where it was given ("Yay 2: katılığı sonlu bir sayı
// olmalı (inf).", "Yay 2: katılığı en çok 1.000.000.000 N/mm olabilir (1e+300).").
void sinirda_olmali(const std::string& on, const char* ad, double x, double en_cok, const char* birim) {
  // Must come before the range test: any comparison with NaN is false, so a NaN would slip through
  // the limit below.
  if (!std::isfinite(x)) throw HareketHatasi(on + ": " + ad + " sonlu bir sayı olmalı (" + metin::kayan(x) + ").");
  // Limits the magnitude only, so -5 passes wherever 5 does. Quantities that may not be negative
  // need a sign test of their own in the caller.
  if (std::fabs(x) > en_cok)
    throw HareketHatasi(on + ": " + ad + " en çok " + metin::bin_ayrac(en_cok) + (*birim ? " " : "") + birim +
                        " olabilir (" + metin::kayan(x) + ").");
}
// "(0.0; -inf; 1e+300)": the components as given, however large.
std::string verilen(const Ucluk& v) {
  return "(" + metin::kayan(v[0]) + "; " + metin::kayan(v[1]) + "; " + metin::kayan(v[2]) + ")";
}
// ara: what joins on and ad (": " after a numbered element, " " in "Yer çekimi vektörü").
void sinirda_olmali(const std::string& on, const char* ad, const Ucluk& v, double en_cok, const char* birim,
                    const char* ara = ": ") {
  // Runs over all components before the range test, so (1e+300; inf; 0) is reported as not finite
  // and not as too large.
  for (double x : v)
    if (!std::isfinite(x)) throw HareketHatasi(on + ara + ad + " sonlu olmalı " + verilen(v) + ".");
  for (double x : v)
    if (std::fabs(x) > en_cok)
      throw HareketHatasi(on + ara + ad + " bileşenleri en çok " + metin::bin_ayrac(en_cok) + " " + birim +
                          " olabilir " + verilen(v) + ".");
}

// Checks the joints and the ground solids against the solids of the file.
KatiSirasi mafsallari_denetle(const Girdi& g, int64_t nk) {
  // Later steps index arrays with the numbers checked here without testing them again, so this
  // must run before everything else.
  KatiSirasi ks;
  ks.nk = nk;
  if (g.mafsallar.empty()) throw HareketHatasi("En az bir mafsal gerekli.");
  ks.zemin = std::set<int64_t>(g.zemin.begin(), g.zemin.end());
  // Ground solids are checked before the joints because the joint loop already relies on them
  // through sabit_mi.
  for (int64_t k : ks.zemin)
    if (k < 1 || k > nk) throw HareketHatasi("Zemin katısı " + tam(k) + " yok (dosyada " + tam(nk) + " katı var).");
  for (size_t q = 0; q < g.mafsallar.size(); ++q) {
    const Mafsal& m = g.mafsallar[q];
    const std::string on = "Mafsal " + tam(static_cast<int64_t>(q + 1));
    if (!mafsal_turu_mu(m.tur)) throw HareketHatasi(on + ": bilinmeyen tür '" + m.tur + "'.");
    for (int64_t k : {m.kati_i, m.kati_j})
      if (k < 0 || k > nk)
        throw HareketHatasi(on + ": katı " + tam(k) + " yok (dosyada " + tam(nk) + " katı var; 0 = zemin).");
    if (m.kati_i == m.kati_j) throw HareketHatasi(on + ": iki ucu aynı katı.");
    // Guarantees that each joint has at least one moving end; mafsallari_hazirla dereferences a
    // body index on the strength of this. With solid 1 as ground, a joint 1-0 is refused and a
    // joint 1-2 passes.
    if (ks.sabit_mi(m.kati_i) && ks.sabit_mi(m.kati_j))
      throw HareketHatasi(on + ": iki ucu da zemin (hareketsiz katı).");
    // The limit is the largest double, so in effect only finiteness is tested; the length is
    // judged just below.
    sinirda_olmali(on, "ekseni", m.eksen, std::numeric_limits<double>::max(), "");
    const double L = v3(m.eksen).norm();
    // The negated comparison also catches NaN. The axis is later divided by its length, so the
    // length must be finite and clearly above zero.
    if (!(L >= 1e-12) || !std::isfinite(L)) throw HareketHatasi(on + ": eksen sıfır.");
    sinirda_olmali(on, "noktası", m.nokta, EN_BUYUK_KONUM_MM, "mm");
    sinirda_olmali(on, "sürtünme katsayısı", m.mu, EN_BUYUK_MU, "");
    // Optional values are checked only when given. The sign of the friction coefficient and its
    // relation to the static one are left to surtunme_ve_sonum_hazirla, which knows whether
    // friction applies to the joint type.
    if (m.mu_durgun) sinirda_olmali(on, "durgun sürtünme katsayısı", *m.mu_durgun, EN_BUYUK_MU, "");
    if (m.yaricap) sinirda_olmali(on, "pim yarıçapı", *m.yaricap, EN_BUYUK_KONUM_MM, "mm");
    sinirda_olmali(on, "sönümü", m.sonum, EN_BUYUK_SONUM, m.tur == "doner" ? "N·mm·s/rad" : "N·s/mm");
  }
  if (g.yercekimi) sinirda_olmali("Yer çekimi", "vektörü", *g.yercekimi, EN_BUYUK_YERCEKIMI_MMS2, "mm/s²", " ");
  return ks;
}

// The moving solids in ascending order; solids no joint holds stay fixed, with a warning.
void hareketlileri_sirala(const Girdi& g, KatiSirasi& ks, Hazirlik& h) {
  // The set drops solids that appear in several joints and sorts the rest, which makes the body
  // numbering independent of the order of the joints.
  std::set<int64_t> hareketli;
  for (const auto& m : g.mafsallar)
    for (int64_t k : {m.kati_i, m.kati_j})
      if (!ks.sabit_mi(k)) hareketli.insert(k);
  h.hareketli.assign(hareketli.begin(), hareketli.end());
  // Example: with five solids, solid 1 as ground and joints 1-3 and 3-5, the moving solids are 3
  // and 5, and solids 2 and 4 end up in bagsiz.
  for (int64_t k = 1; k <= ks.nk; ++k)
    if (!hareketli.count(k) && !ks.zemin.count(k)) ks.bagsiz.push_back(k);
  if (!ks.bagsiz.empty()) {
    std::string s = "Hiçbir mafsala bağlı olmayan katılar hareketsiz (zemin) sayıldı: katı ";
    for (size_t q = 0; q < ks.bagsiz.size(); ++q) s += (q ? ", " : "") + tam(ks.bagsiz[q]);
    h.uyarilar.push_back(s + ".");
  }
  // The body index is the position in h.hareketli: in the example above solid 3 gets 0 and solid 5
  // gets 1. govdeleri_kur must add the bodies in this same order.
  for (size_t q = 0; q < h.hareketli.size(); ++q) ks.sira[h.hareketli[q]] = static_cast<int64_t>(q);
}

// One body per moving solid from its material, with its mass row.
void govdeleri_kur(const Girdi& g, const std::vector<ag::Kati>& katilar, Hazirlik& h) {
  // Walking h.hareketli in order keeps h.govdeler aligned with the indices in KatiSirasi::sira.
  for (int64_t k : h.hareketli) {
    std::string ad = g.malzeme;
    // The per-solid table overrides the common material; a solid missing from it keeps g.malzeme.
    if (g.malzemeler) {
      auto it = g.malzemeler->find(k);
      if (it != g.malzemeler->end()) ad = it->second;
    }
    const malzeme::Malzeme mz = malzeme::bul(ad);
    // Solid numbers start at 1 while the vector starts at 0. The number is known to be within
    // 1..nk because it came from a checked joint.
    const KutleOzellikleri ko = kutle_ozellikleri(katilar[k - 1], mz.rho);
    h.govdeler.emplace_back(k, ko.m, ko.c, ko.J);
    KutleSatiri ks;
    ks.kati = k;
    // The body keeps the mass in the unit of the calculation (tonnes, to go with N and mm); only
    // the row for display is turned into kilograms, so 0.002 becomes 2.
    ks.kg = ko.m * 1000.0;
    ks.c = ucluk(ko.c);
    for (int a = 0; a < 3; ++a) ks.J[a] = ucluk(ko.J.row(a).transpose());
    ks.malzeme = mz.ad;
    h.kutleler.push_back(ks);
  }
}

// Joints on body indices, a moving body always as side i, and the solid each reaction acts on.
void mafsallari_hazirla(const Girdi& g, const KatiSirasi& ks, Hazirlik& h) {
  // Adds exactly one entry per joint in input order, so h.ic[q] belongs to g.mafsallar[q]. Motors,
  // friction and couplings all index h.ic by joint number and depend on this.
  for (const auto& m : g.mafsallar) {
    Indis i = ks.indis(m.kati_i), j = ks.indis(m.kati_j);
    int64_t tepki = m.kati_i;
    // A joint given as 0-3 has no index on side i, so solid 3 moves to side i, side j becomes
    // empty (ground) and the reaction is noted for solid 3. Point and axis are passed on
    // unchanged. The copy has to come before the reset, or the index would be lost.
    if (!i) {
      i = j;
      j.reset();
      tepki = m.kati_j;
    }
    h.ic.push_back(HazirMafsal{m.tur, *i, j, m.nokta, m.eksen});
    h.tepki_katisi.push_back(tepki);
  }
}

// Turns each motor into a drive on the prepared joint it names, so mafsallari_hazirla must have
// filled h.ic first.
void motorlari_hazirla(const Girdi& g, Hazirlik& h) {
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  for (size_t q = 0; q < g.motorlar.size(); ++q) {
    const Motor& mo = g.motorlar[q];
    const std::string on = "Motor " + tam(static_cast<int64_t>(q + 1));
    // A value that is not finite would put NaN into every position of the run.
    for (const auto& [ad, x] : {std::pair<const char*, double>{"değeri", mo.deger},
                                {"hareket süresi", mo.sure.value_or(0.0)},
                                {"hızlanma payı", mo.ivme_payi}})
      if (!std::isfinite(x)) throw HareketHatasi(on + ": " + ad + " sonlu bir sayı olmalı (" + metin::kayan(x) + ").");
    // Only the drive value has an upper limit here; duration and acceleration share need only be
    // finite, and a missing duration counts as 0 in that test.
    sinirda_olmali(on, "değeri", mo.deger, EN_BUYUK_MOTOR, "");
    if (mo.mafsal < 1 || mo.mafsal > nj)
      throw HareketHatasi(on + ": mafsal " + tam(mo.mafsal) + " yok (" + tam(nj) + " mafsal var).");
    const std::string& tur = g.mafsallar[mo.mafsal - 1].tur;
    if (std::find(MOTORLU.begin(), MOTORLU.end(), tur) == MOTORLU.end())
      throw HareketHatasi(on + ": yalnız döner, kayar, silindirik ya da eksende nokta mafsal sürülür (mafsal " +
                          tam(mo.mafsal) + " " + mafsal_adi(tur) + ").");
    // Whether the motor turns or pushes depends on the motor and on the joint type together.
    const bool dn = mo.donme_mi(tur);
    // A prismatic joint takes only a linear drive, a revolute or point-on-axis joint only a
    // rotating one. A cylindrical joint passes with either.
    if ((tur == "kayar" && dn) || ((tur == "doner" || tur == "eksende_nokta") && !dn))
      throw HareketHatasi(on + ": " + mafsal_adi(tur) + " mafsal yalnız " + (tur == "kayar" ? "doğrusal" : "dönerek") +
                          " sürülür.");
    const HazirMafsal& hm = h.ic[mo.mafsal - 1];
    // Sides, point and axis come from the prepared joint, so the drive follows the same swap of
    // sides. The type is reduced to "doner" or "kayar": a cylindrical joint driven in rotation
    // yields "doner".
    h.motorlar.push_back(HazirMotor{dn ? "doner" : "kayar", hm.i, hm.j, hm.P, hm.z, mo.fonksiyon(dn)});
    // Kept parallel to h.motorlar; tells for each motor whether its values are angles or lengths.
    h.donme.push_back(dn);
  }
}

void dis_yukleri_hazirla(const Girdi& g, const KatiSirasi& ks, Hazirlik& h) {
  for (size_t q = 0; q < g.dis_yukler.size(); ++q) {
    const DisYuk& d = g.dis_yukler[q];
    const std::string on = "Dış yük " + tam(static_cast<int64_t>(q + 1)) + " (katı " + tam(d.kati) + ")";
    sinirda_olmali(on, "kuvveti", d.F, EN_BUYUK_KUVVET_N, "N");
    sinirda_olmali(on, "momenti", d.M, EN_BUYUK_MOMENT_NMM, "N·mm");
    if (d.nokta) sinirda_olmali(on, "noktası", *d.nokta, EN_BUYUK_KONUM_MM, "mm");
    // No separate range check is needed: a number outside the file is not in the map, gives an
    // empty index and is refused like any fixed solid.
    const Indis i = ks.indis(d.kati);
    if (!i) throw HareketHatasi("Dış yük katı " + tam(d.kati) + "'e verildi, ama o katı hareketli değil.");
    // Without a point the load acts at the body's c0, so govdeleri_kur must have run before.
    h.dis.push_back(HazirDisYuk{*i, d.F, d.M, d.nokta ? *d.nokta : ucluk(h.govdeler[*i].c0)});
  }
}

void yaylari_hazirla(const Girdi& g, const KatiSirasi& ks, Hazirlik& h) {
  for (size_t q = 0; q < g.yaylar.size(); ++q) {
    const Yay& y = g.yaylar[q];
    const std::string on = "Yay " + tam(static_cast<int64_t>(q + 1));
    for (int64_t k : {y.kati_i, y.kati_j})
      if (k < 0 || k > ks.nk)
        throw HareketHatasi(on + ": katı " + tam(k) + " yok (dosyada " + tam(ks.nk) + " katı var; 0 = zemin).");
    const Indis i = ks.indis(y.kati_i), j = ks.indis(y.kati_j);
    // One fixed end is allowed, two are not. Unlike the joint check this also counts solids no
    // joint holds as fixed, since indis is empty for them.
    if (!i && !j) throw HareketHatasi(on + ": iki ucu da zemin (hareketsiz katı).");
    sinirda_olmali(on, "katılığı", y.k, EN_BUYUK_YAY, "N/mm");
    sinirda_olmali(on, "sönümü", y.c, EN_BUYUK_YAY, "N·s/mm");
    if (!(y.k >= 0.0) || !(y.c >= 0.0)) throw HareketHatasi(on + ": katılık ve sönüm eksi olamaz.");
    if (y.L0) sinirda_olmali(on, "serbest boyu", *y.L0, EN_BUYUK_KONUM_MM, "mm");
    sinirda_olmali(on, "birinci noktası", y.nokta_i, EN_BUYUK_KONUM_MM, "mm");
    sinirda_olmali(on, "ikinci noktası", y.nokta_j, EN_BUYUK_KONUM_MM, "mm");
    // The distance gives the spring its direction and also serves as the free length when none is
    // given: points (0; 0; 0) and (30; 40; 0) give 50 mm, so the spring starts at its free length.
    const double L = (v3(y.nokta_i) - v3(y.nokta_j)).norm();
    if (!(L >= 1e-9)) throw HareketHatasi(on + ": iki nokta çakışık (yay doğrultusu yok).");
    h.yaylar.push_back(HazirYay{i, y.nokta_i, j, y.nokta_j, y.k, y.c, y.L0 ? *y.L0 : L});
  }
}

// Joint friction and joint dampers; both only on revolute and prismatic joints.
void surtunme_ve_sonum_hazirla(const Girdi& g, Hazirlik& h) {
  for (size_t q = 0; q < g.mafsallar.size(); ++q) {
    const Mafsal& m = g.mafsallar[q];
    const HazirMafsal& hm = h.ic[q];
    const std::string on = "Mafsal " + tam(static_cast<int64_t>(q + 1));
    const bool dk = m.tur == "doner" || m.tur == "kayar";
    // The division is sound because mafsallari_denetle refused axes shorter than 1e-12.
    const Ucluk z0 = ucluk(v3(m.eksen) / v3(m.eksen).norm());
    if (m.mu != 0.0) {
      // The type is tested before the values, so friction on an unsupported joint type only gives
      // a warning and never reaches the errors below.
      if (!dk) {
        h.uyarilar.push_back(on + ": sürtünme yalnız döner ve kayar mafsalda hesaplanır (" + mafsal_adi(m.tur) +
                             " mafsalda yok sayıldı).");
      } else if (m.tur == "doner" && (!m.yaricap || *m.yaricap == 0.0)) {
        // Friction on a pin becomes a torque only through a lever arm, hence the radius; a
        // prismatic joint does without it.
        throw HareketHatasi(on +
                            ": döner mafsalda sürtünme için pim yarıçapı gerekli (mafsalı silindir yüz seçerek "
                            "kurun ya da yarıçapı verin).");
      } else if (!(m.mu >= 0.0) || (m.mu_durgun && !(*m.mu_durgun >= m.mu))) {
        // Example: a kinetic coefficient of 0.2 with a static one of 0.15 is refused; equal values
        // pass.
        throw HareketHatasi(on + ": sürtünme katsayısı eksi olamaz, durgun katsayı (μs " +
                            virgullu_sayi(m.mu_durgun.value_or(0.0)) + ") kinetikten (μ " + virgullu_sayi(m.mu) +
                            ") küçük olamaz.");
      } else {
        // The joint index stored is zero-based. A missing static coefficient takes the kinetic
        // value, so there is no breakaway step, and a missing radius, possible only on a prismatic
        // joint here, becomes 0.
        h.surtunme.push_back(HazirSurtunme{static_cast<int64_t>(q), m.tur, hm.i, hm.j, m.nokta, z0, m.mu,
                                           m.yaricap.value_or(0.0), m.mu_durgun.value_or(m.mu)});
      }
    }
    // Independent of friction: a joint may have either, both or neither.
    if (m.sonum != 0.0) {
      if (dk)
        h.sonum.push_back(HazirSonum{m.tur, hm.i, hm.j, m.nokta, z0, m.sonum});
      else
        h.uyarilar.push_back(on + ": sönüm yalnız döner ve kayar mafsalda hesaplanır.");
    }
  }
}

void baglari_hazirla(const Girdi& g, Hazirlik& h) {
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  for (size_t q = 0; q < g.baglar.size(); ++q) {
    const Bag& b = g.baglar[q];
    const int64_t n = static_cast<int64_t>(q + 1);
    const std::string on = "Bağ " + tam(n);
    if (!ad_bul(BAG_ADLARI, b.tur))
      throw HareketHatasi(on + ": bilinmeyen tür '" + b.tur + "' (" + anahtarlar(BAG_ADLARI) + ").");
    for (int64_t k : {b.mafsal_a, b.mafsal_b})
      if (k < 1 || k > nj) throw HareketHatasi(on + ": mafsal " + tam(k) + " yok (" + tam(nj) + " mafsal var).");
    // Gears and belts join two revolute joints; every other type joins a revolute joint a to a
    // prismatic joint b, so the order of the two joints matters.
    const std::string ikinci = (b.tur == "disli" || b.tur == "kayis") ? "doner" : "kayar";
    if (g.mafsallar[b.mafsal_a - 1].tur != "doner" || g.mafsallar[b.mafsal_b - 1].tur != ikinci)
      throw HareketHatasi(on + " (" + bag_adi(b.tur) + "): mafsal " + tam(b.mafsal_a) + " " + mafsal_adi("doner") +
                          ", mafsal " + tam(b.mafsal_b) + " " + mafsal_adi(ikinci) + " olmalı.");
    // Has to precede the loop below, which dereferences the cam law.
    if (b.tur == "kam" && !b.kam) throw HareketHatasi(on + ": kam yasası (strok, çıkış, bekleme, dönüş) gerekli.");
    if (b.tur == "kam") {
      for (double x : *b.kam)
        sinirda_olmali(on + " (" + bag_adi(b.tur) + ")", "kam yasasının değerleri", x, EN_BUYUK_KONUM_MM, "");
    } else {
      // For a rack the field oran holds a pitch radius in mm, so it gets the limit for lengths;
      // for the other types it is a plain ratio.
      if (b.tur == "kremayer")
        sinirda_olmali(on + " (" + bag_adi(b.tur) + ")", "bölüm yarıçapı", b.oran, EN_BUYUK_KONUM_MM, "mm");
      else
        sinirda_olmali(on + " (" + bag_adi(b.tur) + ")", "oranı", b.oran, EN_BUYUK_ORAN, "");
    }
    // Only types listed in DIS_KUVVETLI need a pressure angle; others may carry any value. The
    // negated range test refuses NaN as well.
    if (std::find(DIS_KUVVETLI.begin(), DIS_KUVVETLI.end(), b.tur) != DIS_KUVVETLI.end() &&
        !(b.basinc >= BASINC_ARALIGI.first && b.basinc <= BASINC_ARALIGI.second))
      throw HareketHatasi(on + " (" + bag_adi(b.tur) + "): basınç açısı " + metin::kayan(b.basinc) + "° — " +
                          virgullu_sayi(BASINC_ARALIGI.first) + "° ile " + virgullu_sayi(BASINC_ARALIGI.second) +
                          "° arasında olmalı (yaygın " + virgullu_sayi(BASINC_ACISI) + "°; eski dişlilerde 14,5°).");
    HazirBag hb;
    // All types are reduced to two kinds: a cam with its law, or a constant ratio.
    hb.tur = b.tur == "kam" ? "kam" : "oran";
    hb.a = h.ic[b.mafsal_a - 1];
    hb.b = h.ic[b.mafsal_b - 1];
    if (b.tur == "kam")
      hb.kam = kam_yasasi((*b.kam)[0], (*b.kam)[1], (*b.kam)[2], (*b.kam)[3]);
    else
      hb.oran = b.oran;
    // A carrier number that is absent or 0 means an ordinary coupling with fixed axes.
    if (b.tasiyici && *b.tasiyici != 0) hb.ek = tasiyici_tanimi(n, b, g, h.ic);
    h.baglar.push_back(std::move(hb));
  }
}

// The fixed solids: the given ground and the solids no joint holds.
void zemini_yaz(const KatiSirasi& ks, Hazirlik& h) {
  // The set merges both groups into one ascending list without repeats.
  std::set<int64_t> zl(ks.zemin.begin(), ks.zemin.end());
  zl.insert(ks.bagsiz.begin(), ks.bagsiz.end());
  h.zemin.assign(zl.begin(), zl.end());
}

}  // namespace

// Runs the preparation steps in an order they depend on: check the joints, number the moving
// solids, build bodies, then prepare joints, and only then whatever refers to bodies or joints by
// index. Each failed check throws HareketHatasi, so the caller gets either a complete result or
// none.
Hazirlik girdiyi_hazirla(const Girdi& g, const std::vector<ag::Kati>& katilar) {
  Hazirlik h;
  KatiSirasi ks = mafsallari_denetle(g, static_cast<int64_t>(katilar.size()));
  hareketlileri_sirala(g, ks, h);
  govdeleri_kur(g, katilar, h);
  mafsallari_hazirla(g, ks, h);

  // Motors, external loads, springs.
  motorlari_hazirla(g, h);
  dis_yukleri_hazirla(g, ks, h);
  yaylari_hazirla(g, ks, h);

  // Friction, damping, couplings.
  surtunme_ve_sonum_hazirla(g, h);
  baglari_hazirla(g, h);
  zemini_yaz(ks, h);
  return h;
}

}  // namespace kmq::hareket
