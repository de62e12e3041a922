// Transfer of one instant of a motion to the static analysis of one solid.
#include "kmq/hareket/aktarim.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kmq/cozum/sinir.h"
#include "kmq/temel/hatalar.h"

namespace kmq::hareket {

namespace {

// Components are replaced one by one, so (NaN, 5, 2) becomes (0, 5, 2) and the determinate ones
// survive. The argument is a copy, which leaves the stored result untouched.
V3 nansiz(V3 v) {
  for (int e = 0; e < 3; ++e)
    if (std::isnan(v[e])) v[e] = 0.0;
  return v;
}
sinir::Vektor3 dizi(const V3& v) { return {v.x(), v.y(), v.z()}; }
Ucluk ucluk(const V3& v) { return {v.x(), v.y(), v.z()}; }
bool icinde(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

std::vector<std::pair<int64_t, std::vector<int64_t>>> kati_mafsallari(const Sonuc& r, int64_t kati_no) {
  std::vector<std::pair<int64_t, std::vector<int64_t>>> km;
  // Without an input the list is empty, and both callers below read that as a solid with no
  // joints.
  if (!r.girdi) return km;
  for (size_t k = 0; k < r.girdi->mafsallar.size(); ++k) {
    const Mafsal& m = r.girdi->mafsallar[k];
    if (m.kati_i != kati_no && m.kati_j != kati_no) continue;
    std::vector<int64_t> yuzler;
    for (const auto& [kati, yuz] : m.yuzler)
      if (kati == kati_no) yuzler.push_back(yuz);
    // A joint that names no face on this solid still gets an entry, with an empty list. Callers
    // rely on this to tell "touches the solid but has no faces" from "does not touch it".
    km.emplace_back(static_cast<int64_t>(k), std::move(yuzler));
  }
  return km;
}

int64_t en_buyuk_an(const Sonuc& r, int64_t kati_no) {
  const auto km = kati_mafsallari(r, kati_no);
  if (km.empty()) return 0;
  int64_t en_adim = 0;
  // Starting below zero lets step 0 win even when every force is zero. The strict comparison below
  // keeps the earliest of equal steps.
  double en = -1.0;
  for (int64_t s = 0; s < r.F.rows(); ++s) {
    double buyuk = 0.0;
    for (const auto& [k, yuzler] : km)
      if (3 * k + 2 < r.F.cols()) buyuk = std::max(buyuk, nansiz(vektor(r.F, s, k)).norm());
    if (buyuk > en) {
      en = buyuk;
      en_adim = s;
    }
  }
  return en_adim;
}

// Checks come first, then the choice of the fixed joint, then the loads, with warnings gathered
// along the way for whatever is left out. Joints are indexed from 0 inside; messages and the
// returned fixed joint count from 1.
Aktarim statik_aktar(const Sonuc& r, int64_t kati_no, int64_t adim, std::optional<int64_t> sabit_mafsal) {
  const std::string no = std::to_string(kati_no);
  const auto it = std::find(r.govde_katilari.begin(), r.govde_katilari.end(), kati_no);
  if (it == r.govde_katilari.end())
    throw HareketHatasi("Katı " + no + " hareketli değil (zemin); statiğe aktarılacak hareket yok.");
  // Position in the list of moving bodies, not the solid number; the rotations, accelerations and
  // masses below are indexed by it.
  const int64_t b = it - r.govde_katilari.begin();
  if (adim < 0 || adim >= r.n())
    throw HareketHatasi("Adım " + std::to_string(adim) + " yok (" + std::to_string(r.n()) + " zaman örneği var).");
  // The transpose turns global vectors into the solid's own axes, in which its faces and mesh are
  // described. Forces, accelerations and gravity all need it before they become loads.
  const M3 Rt = matris(r.R, adim, b).transpose();
  const auto km = kati_mafsallari(r, kati_no);
  // This also catches a missing input, so it has to stay ahead of the dereference of r.girdi
  // below.
  if (km.empty()) throw HareketHatasi("Katı " + no + "'e bağlı mafsal yok.");
  if (kati_no < 1 || kati_no > static_cast<int64_t>(r.katilar.size()))
    throw HareketHatasi("Katı " + no + " yok (" + std::to_string(r.katilar.size()) + " katı var).");
  const ag::Kati& kati = r.katilar[static_cast<size_t>(kati_no - 1)];
  const Girdi& g = *r.girdi;
  // Three columns per joint: 12 columns give 4 joints, so index 4 is rejected as joint 5. The
  // check guards the unchecked indexing by joint further down.
  const int64_t j = r.F.cols() / 3;
  for (const auto& [k, yuzler] : km)
    if (k >= j || k >= static_cast<int64_t>(r.belirli.size()) || k >= static_cast<int64_t>(r.tepki_katisi.size()))
      throw HareketHatasi("Mafsal " + std::to_string(k + 1) + " yok (" + std::to_string(j) + " mafsal var).");
  std::vector<std::string> uyarilar;

  std::vector<int64_t> motorlu;
  for (const Motor& m : g.motorlar) motorlu.push_back(m.mafsal - 1);
  std::vector<int64_t> yuzlu;
  for (const auto& [k, yuzler] : km)
    if (!yuzler.empty()) yuzlu.push_back(k);
  if (yuzlu.empty())
    throw HareketHatasi("Katı " + no +
                        "'in mafsalları yüzle tanımlanmamış (nokta + eksenle): yük yüzlere "
                        "aktarılamaz. Mafsalları yüz seçerek kurun.");

  // Force of joint k on the solid, global axes, indeterminate components as 0.
  const auto kuvvet = [&](int64_t k) -> V3 {
    const V3 f = nansiz(vektor(r.F, adim, k));
    // The stored force acts on the solid named in tepki_katisi; the solid on the other side of the
    // joint feels its opposite.
    return r.tepki_katisi[static_cast<size_t>(k)] == kati_no ? f : V3(-f);
  };
  // The pointer leads into km, which must not change while it is in use. Null means the joint does
  // not touch the solid.
  const auto yuzleri = [&](int64_t k) -> const std::vector<int64_t>* {
    for (const auto& [kk, yuzler] : km)
      if (kk == k) return &yuzler;
    return nullptr;
  };

  int64_t sabit = -1;
  // The automatic choice takes a motor's joint first, then one to the ground, then the one with
  // the largest force. Only joints with faces compete, since the support needs faces to sit on,
  // and among several candidates the lowest index wins.
  if (!sabit_mafsal) {
    std::vector<int64_t> aday;
    for (int64_t k : yuzlu)
      if (icinde(motorlu, k)) aday.push_back(k);
    if (aday.empty())
      for (int64_t k : yuzlu) {
        const Mafsal& m = g.mafsallar[static_cast<size_t>(k)];
        if (m.kati_i == 0 || m.kati_j == 0 || icinde(r.zemin_katilari, m.kati_i) || icinde(r.zemin_katilari, m.kati_j))
          aday.push_back(k);
      }
    if (!aday.empty()) {
      sabit = aday.front();
    } else {
      // Below zero, so that a joint is chosen even when all forces vanish.
      double en = -1.0;
      for (int64_t k : yuzlu)
        if (kuvvet(k).norm() > en) {
          en = kuvvet(k).norm();
          sabit = k;
        }
    }
  } else {
    // A number that is zero, negative or too large matches no entry of km and ends in the first
    // error below.
    sabit = *sabit_mafsal - 1;
    const std::vector<int64_t>* y = yuzleri(sabit);
    if (y == nullptr)
      throw HareketHatasi("Mafsal " + std::to_string(*sabit_mafsal) + " katı " + no + "'e bağlı değil.");
    if (y->empty())
      throw HareketHatasi("Mafsal " + std::to_string(*sabit_mafsal) + " yüzle tanımlanmamış: sabitlenecek yüz yok.");
  }

  Aktarim a;
  a.kati = kati_no;
  a.adim = adim;
  a.an = r.zaman[adim];
  a.sabitler.emplace_back(*yuzleri(sabit));
  const double L = std::max(kati.kosegen(), 1.0);
  for (const auto& [k, yuzler] : km) {
    // The support itself supplies this joint's force, so loading it as well would count it twice.
    if (k == sabit) continue;
    const std::string mno = std::to_string(k + 1);
    const V3 Fk = kuvvet(k);
    if (yuzler.empty()) {
      if (Fk.norm() > 0)
        uyarilar.push_back("Mafsal " + mno + " yüzle tanımlanmadı: kuvveti (" + virgullu_vektor(ucluk(Fk)) +
                           " N) aktarılamadı.");
      continue;
    }
    if (Fk.norm() > 0) a.yukler.emplace_back(sinir::yatak_yuku(kati, yuzler, dizi(Rt * Fk)));
    const V3 Mk = nansiz(vektor(r.M, adim, k));
    // Moments that are mere rounding next to force times size stay silent. With 500 N and a
    // diagonal of 200 mm the limit is 0.1 N·mm; the floors of 1 keep it above zero for tiny forces
    // or solids.
    if (Mk.norm() > 1e-6 * std::max(Fk.norm(), 1.0) * L)
      uyarilar.push_back("Mafsal " + mno + "'in momenti (" + virgullu_vektor(ucluk(Mk)) +
                         " N·mm) aktarılmadı (yalnız kuvvet aktarılır); denge farkını sabit mafsal tutar.");
    if (icinde(motorlu, k))
      uyarilar.push_back("Mafsal " + mno + "'deki motor torku aktarılmadı: motorlu mafsalı sabit seçin.");
  }
  const auto mafsal_katisi = [&](int64_t no1) {
    // A joint number outside the list counts as not touching the solid instead of being used as an
    // index.
    if (no1 < 1 || no1 > static_cast<int64_t>(g.mafsallar.size())) return false;
    const Mafsal& m = g.mafsallar[static_cast<size_t>(no1 - 1)];
    return m.kati_i == kati_no || m.kati_j == kati_no;
  };
  for (const Bag& bg : g.baglar)
    if (mafsal_katisi(bg.mafsal_a) || mafsal_katisi(bg.mafsal_b)) {
      uyarilar.push_back(
          "Katının dişli / kremayer / kam bağı var: dişin ya da kamın temas kuvveti katıya yük olarak "
          "aktarılmadı (dişli ve kremayerde diş kuvveti mafsal tepkisinde var — OLCUM18; kayış / kamda yok); "
          "diş / temas yüzüne ayrıca yük verin.");
      // One warning covers all such links, however many there are.
      break;
    }
  for (const DisYuk& y : g.dis_yukler)
    if (y.kati == kati_no) {
      uyarilar.push_back(
          "Katıya verilen dış yük statiğe aktarılmadı (nokta yükü türü yok); denge farkını sabit "
          "mafsal tutar.");
      break;
    }
  const V3 gv = g.yercekimi ? V3((*g.yercekimi)[0], (*g.yercekimi)[1], (*g.yercekimi)[2]) : V3::Zero();
  a.yukler.emplace_back(sinir::AtaletYuku(dizi(Rt * vektor(r.a, adim, b)), dizi(Rt * vektor(r.alfa, adim, b)),
                                          dizi(Rt * vektor(r.w, adim, b)), dizi(r.kutleler[static_cast<size_t>(b)].c),
                                          dizi(Rt * gv), a.an));
  // The fixed joint is included, because its expected reaction also had indeterminate components
  // set to zero.
  for (const auto& [k, yuzler] : km) {
    const auto& f = r.belirli[static_cast<size_t>(k)];
    if (!std::all_of(f.begin(), f.end(), [](bool x) { return x; })) {
      uyarilar.push_back("Fazla kısıt yüzünden belirsiz tepki bileşenleri sıfır aktarıldı (karar 3).");
      break;
    }
  }
  a.sabit_mafsal = sabit + 1;
  // In the solid's axes like the loads, so it can be compared directly with the reaction of the
  // static analysis.
  a.beklenen_tepki = Rt * kuvvet(sabit);
  a.uyarilar = std::move(uyarilar);
  return a;
}

}  // namespace kmq::hareket
