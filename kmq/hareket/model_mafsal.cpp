// Joints proposed from faces, and the planetary carrier of a gear pair.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "kmq/ag/cad.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/model.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

using namespace ortak;

// ---------------------------------------------------------------- joints from faces
Mafsal mafsal_yuzden(const std::vector<ag::Kati>& katilar, const std::string& tur, int64_t kati_i, int64_t kati_j,
                     const std::vector<YuzCifti>& yuzler, const std::optional<Ucluk>& eksen, const std::string& ad) {
  // Derives axis, point and radius of a joint from the chosen faces. The axis comes from the
  // caller or a round face, the point from a sphere, from the engaged stretch along the axis or
  // from an average, in that order of preference.
  if (!mafsal_turu_mu(tur))
    throw HareketHatasi("Bilinmeyen mafsal türü: " + metin::repr(tur) + " (" + anahtarlar(MAFSAL_ADLARI) + ").");
  if (yuzler.empty()) throw HareketHatasi("Mafsal için en az bir yüz seçin.");
  const int64_t nk = static_cast<int64_t>(katilar.size());
  std::vector<ag::YuzGeometrisi> geo;
  for (const auto& [k, y] : yuzler) {
    if (k < 1 || k > nk) throw HareketHatasi("Katı " + tam(k) + " yok (dosyada " + tam(nk) + " katı var).");
    if (k != kati_i && k != kati_j)
      throw HareketHatasi("Yüz " + tam(k) + "." + tam(y) + " mafsalın katılarında değil (katı " + tam(kati_i) + " – " +
                          (kati_j == 0 ? std::string("zemin") : "katı " + tam(kati_j)) + ").");
    // geo stays parallel to yuzler: geo[k] describes yuzler[k]. The point search below uses this
    // to find the solid of a face.
    geo.push_back(ag::yuz_geometrisi(katilar[k - 1], y));
  }
  auto donel = [](const ag::YuzGeometrisi& g) { return g.tur == "silindir" || g.tur == "koni"; };
  std::optional<V3> eks;
  for (const auto& g : geo)
    if (donel(g) && g.eksen) {
      // The first cylinder or cone with an axis decides, so the order in which faces were selected
      // can set the direction of the joint axis.
      eks = v3(*g.eksen);
      break;
    }
  if (eksen) {
    const V3 e = v3(*eksen);
    const double L = e.norm();
    if (!(L > 0.0) || !std::isfinite(L)) throw HareketHatasi("Mafsal ekseni sıfır.");
    // An axis given by the caller wins over the one from the faces. Its length does not matter,
    // since it is normalised below.
    eks = e;
  }
  if (!eks) {
    if (tur == "kuresel" || tur == "sabit") {
      // Spherical and fixed joints have no preferred direction, so any unit vector does and z
      // fills the field.
      eks = V3(0.0, 0.0, 1.0);
    } else {
      std::string ad_ = mafsal_adi(tur);
      // The cast is needed because toupper is undefined for negative char values, which bytes of
      // non-ASCII letters can be.
      ad_[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(ad_[0])));
      throw HareketHatasi(ad_ +
                          " mafsalın ekseni seçilen yüzlerden çıkmadı: bir silindir (delik / mil) yüzü "
                          "seçin ya da ekseni verin.");
    }
  }
  const V3 e = *eks / eks->norm();

  V3 P = V3::Zero();
  bool bulundu = false;
  if (tur == "kuresel") {
    for (const auto& g : geo)
      if (g.tur == "küre") {
        P = v3(g.nokta);
        bulundu = true;
        break;
      }
  }
  if (!bulundu) {
    std::vector<std::pair<int64_t, const ag::YuzGeometrisi*>> sil;
    for (size_t k = 0; k < geo.size(); ++k)
      if (donel(geo[k])) sil.emplace_back(yuzler[k].first, &geo[k]);
    // With flat faces alone, the point is the mean of their points; the list is not empty because
    // an empty selection was refused at the start.
    if (sil.empty()) {
      for (const auto& g : geo) P += v3(g.nokta);
      P /= static_cast<double>(geo.size());
    } else {
      // Zero point of the coordinate u that measures positions along e; every range below is
      // converted to it.
      const V3 P0 = v3(*sil.front().second->eksen_noktasi);
      std::vector<std::pair<int64_t, std::pair<double, double>>> aralik;  // in order of entry
      for (const auto& [k, g] : sil) {
        if (!g->kapsam) continue;
        const double o = (v3(*g->eksen_noktasi) - P0).dot(e);
        // A face axis may run against e, and then its range is mirrored. Example: offset 20,
        // opposite direction and range 0 to 5 give 20 and 15, sorted to 15 to 20.
        const double s = v3(*g->eksen).dot(e) > 0.0 ? 1.0 : -1.0;
        const double u0 = o + s * g->kapsam->first, u1 = o + s * g->kapsam->second;
        const double lo = std::min(u0, u1), hi = std::max(u0, u1);
        // Several faces of one solid, such as the two halves of a bore, are merged into one range
        // per solid.
        auto it = std::find_if(aralik.begin(), aralik.end(), [k = k](const auto& a) { return a.first == k; });
        if (it == aralik.end())
          aralik.push_back({k, {lo, hi}});
        else
          it->second = {std::min(it->second.first, lo), std::max(it->second.second, hi)};
      }
      double u = 0.0;
      if (aralik.size() >= 2) {
        const auto a = aralik[0].second, b = aralik[1].second;
        // Middle of the stretch both solids share: ranges 0 to 30 and 20 to 50 share 20 to 30 and
        // give 25. If they do not touch, as with 0 to 10 and 20 to 30, the same formula gives the
        // middle of the gap, 15.
        u = 0.5 * (std::max(a.first, b.first) + std::min(a.second, b.second));
      } else if (aralik.size() == 1) {
        u = 0.5 * (aralik[0].second.first + aralik[0].second.second);
      } else {
        // No face has a range along the axis, so the centres of all chosen faces are projected on
        // it and averaged.
        for (const auto& g : geo) u += (v3(g.merkez) - P0).dot(e);
        u /= static_cast<double>(geo.size());
      }
      P = P0 + u * e;
    }
  }
  // The smallest radius other than zero is taken, so a 10 mm pin in a 10.2 mm bore gives 10. It
  // stays empty when no face has one, and friction on a revolute joint is then refused later.
  std::optional<double> r;
  for (const auto& g : geo)
    if (g.yaricap && *g.yaricap != 0.0) r = r ? std::min(*r, *g.yaricap) : *g.yaricap;

  Mafsal m;
  m.tur = tur;
  m.kati_i = kati_i;
  m.kati_j = kati_j;
  m.nokta = ucluk(P);
  m.eksen = ucluk(e);
  m.yuzler = yuzler;
  m.ad = ad;
  m.yaricap = r;
  return m;
}

// Proposes a revolute joint wherever cylinders of two solids share an axis, nearly share a radius
// and meet along the axis. Matches of the same two solids on the same line are collected into one
// proposal.
std::vector<Mafsal> mafsal_onerileri(const std::vector<ag::Kati>& katilar, double tol, double r_pay, double eksen_pay) {
  const size_t n = katilar.size();
  std::vector<std::vector<std::pair<int64_t, ag::YuzGeometrisi>>> aday(n);
  for (size_t p = 0; p < n; ++p) {
    // The face map is built once per solid and handed to each lookup, so it need not be rebuilt
    // for every face.
    const TopTools_IndexedMapOfShape harita = ag::yuz_haritasi(katilar[p]);
    for (const auto& y : katilar[p].yuzler) {
      if (y.tur != "silindir") continue;
      ag::YuzGeometrisi g = ag::yuz_geometrisi(katilar[p], y.no, &harita);
      // Faces without a range along their axis are left out, because the overlap test below
      // dereferences it.
      if (g.kapsam) aday[p].emplace_back(y.no, std::move(g));
    }
  }
  // Identifies a proposal: the two solids and their common line, as a rounded foot point followed
  // by a rounded direction.
  struct Anahtar {
    int64_t i, j;
    std::array<double, 6> cizgi;
    bool operator==(const Anahtar&) const = default;
  };
  std::vector<std::pair<Anahtar, std::vector<YuzCifti>>> oneriler;
  // j starts above i, so each pair of solids is tried once and a solid is never paired with
  // itself.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      for (const auto& [ya, ga] : aday[i])
        for (const auto& [yb, gb] : aday[j]) {
          const V3 Ea = v3(*ga.eksen), Eb = v3(*gb.eksen), Pa = v3(*ga.eksen_noktasi), Pb = v3(*gb.eksen_noktasi);
          // For unit vectors the length of the cross product is the sine of the angle, so parallel
          // and opposite axes both pass.
          if (!(X(Ea, Eb).norm() <= 1e-6)) continue;
          // Distance of the second axis point from the first axis line; together with the test
          // above it means the axes coincide.
          if (!(X(Pb - Pa, Ea).norm() <= tol)) continue;
          const double ra = *ga.yaricap, rb = *gb.yaricap;
          // The allowance grows with the radius but never falls below tol. With r_pay 0.05, radii
          // 10 and 10.4 pass, as 0.4 is below 0.52.
          if (!(std::fabs(ra - rb) <= std::max(tol, r_pay * std::max(ra, rb)))) continue;
          const double s = Ea.dot(Eb) > 0.0 ? 1.0 : -1.0;
          const double o = (Pb - Pa).dot(Ea);
          const double b0 = o + s * gb.kapsam->first, b1 = o + s * gb.kapsam->second;
          const double bl = std::min(b0, b1), bh = std::max(b0, b1);
          // The ranges may be apart by up to eksen_pay: 0 to 10 and 12 to 20 are accepted from an
          // allowance of 2 on.
          if (bl > ga.kapsam->second + eksen_pay || ga.kapsam->first > bh + eksen_pay) continue;
          // Foot of the perpendicular from the origin, which is the same for whichever point of
          // the line is given: (5; 0; 7) with axis z yields (5; 0; 0).
          const V3 F = Pa - Pa.dot(Ea) * Ea;
          int m = 0;
          for (int c = 1; c < 3; ++c)
            if (std::fabs(Ea[c]) > std::fabs(Ea[m])) m = c;
          // The direction is turned so that its largest component is positive; otherwise (0; 0;
          // -1) and (0; 0; 1) would make two proposals of one line.
          const V3 D = Ea * (Ea[m] > 0.0 ? 1.0 : (Ea[m] < 0.0 ? -1.0 : 0.0));
          Anahtar a{static_cast<int64_t>(i + 1), static_cast<int64_t>(j + 1), {}};
          for (int c = 0; c < 3; ++c) {
            // Rounding lets tiny numerical differences fall on the same key, and adding 0.0 turns
            // -0.0 into 0.0.
            a.cizgi[c] = metin::yuvarla(F[c], 3) + 0.0;
            a.cizgi[3 + c] = metin::yuvarla(D[c], 4) + 0.0;
          }
          auto it = std::find_if(oneriler.begin(), oneriler.end(), [&](const auto& o) { return o.first == a; });
          if (it == oneriler.end()) {
            oneriler.push_back({a, {}});
            it = std::prev(oneriler.end());
          }
          it->second.emplace_back(i + 1, ya);
          it->second.emplace_back(j + 1, yb);
        }
  std::vector<Mafsal> sonuc;
  for (const auto& [a, liste] : oneriler) {
    std::vector<YuzCifti> tek;
    // A pin that matches both halves of a bore was entered twice; each face is kept once, in order
    // of discovery.
    for (const auto& c : liste)
      if (std::find(tek.begin(), tek.end(), c) == tek.end()) tek.push_back(c);
    sonuc.push_back(mafsal_yuzden(katilar, "doner", a.i, a.j, tek));
  }
  return sonuc;
}

// ---------------------------------------------------------------- planetary carrier
TasiyiciTanimi tasiyici_tanimi(int64_t n, const Bag& bg, const Girdi& g, const std::vector<HazirMafsal>& ic) {
  // Describes how each gear of a planetary pair is mounted relative to the carrier, as a sign and
  // a 0 or 1 factor per gear. ic must hold all prepared joints, since it is indexed by joint
  // number.
  const std::string on = "Bağ " + tam(n) + " (gezegen dişli)";
  if (bg.tur != "disli") throw HareketHatasi(on + ": taşıyıcı yalnız dişli bağında verilir.");
  const int64_t c = bg.tasiyici.value_or(0);
  const int64_t nj = static_cast<int64_t>(g.mafsallar.size());
  if (c < 1 || c > nj) throw HareketHatasi(on + ": taşıyıcı mafsal " + tam(c) + " yok (" + tam(nj) + " mafsal var).");
  if (c == bg.mafsal_a || c == bg.mafsal_b)
    throw HareketHatasi(on + ": taşıyıcı mafsal dişlilerin mafsallarından biri olamaz.");
  if (g.mafsallar[c - 1].tur != "doner") throw HareketHatasi(on + ": taşıyıcı mafsal " + tam(c) + " döner olmalı.");
  const HazirMafsal& cm = ic[c - 1];
  const V3 zc = v3(cm.z) / v3(cm.z).norm();
  // The carrier body and the body it is mounted on. An empty taban is the ground, and two empty
  // indices compare equal, so the tests below work for it too.
  const Indis tas = cm.i, taban = cm.j;
  TasiyiciTanimi t;
  t.c = HazirMafsal{"doner", cm.i, cm.j, cm.P, cm.z};
  t.sc = 1.0;
  for (int dis = 0; dis < 2; ++dis) {
    const int64_t no = dis == 0 ? bg.mafsal_a : bg.mafsal_b;
    const HazirMafsal& m = ic[no - 1];
    const V3 z = v3(m.z) / v3(m.z).norm();
    const double d = z.dot(zc);
    // Axes pointing in opposite directions are accepted; the sign es makes up for them.
    if (!(std::fabs(std::fabs(d) - 1.0) <= 1e-6))
      throw HareketHatasi(on + ": mafsal " + tam(no) +
                          " ekseni taşıyıcı ekseniyle paralel değil (gezegen dişlide bütün eksenler paralel).");
    const double es = d > 0.0 ? 1.0 : -1.0;
    const Indis mi = m.i, mj = m.j;
    // k is 1 for a gear mounted on the carrier's base and 0 for one mounted on the carrier itself;
    // s is -1 when the gear is side j of its joint. A sun gear on the ground, like the carrier,
    // gets s 1 and k 1; a planet entered as side j against the carrier gets s -1 and k 0.
    double s = 0.0, k = 0.0;
    if (mj == taban && mi != tas) {
      s = 1.0, k = 1.0;
    } else if (mj == tas && mi != taban) {
      s = 1.0, k = 0.0;
    } else if (mi == taban && mj != tas) {
      s = -1.0, k = 1.0;
    } else if (mi == tas && mj != taban) {
      s = -1.0, k = 0.0;
    } else {
      throw HareketHatasi(on + ": mafsal " + tam(no) +
                          " ne taşıyıcıya ne de taşıyıcının bağlı olduğu gövdeye bağlı (taşıyıcı mafsal " + tam(c) +
                          ").");
    }
    (dis == 0 ? t.sa : t.sb) = s * es;
    (dis == 0 ? t.ka : t.kb) = k;
  }
  return t;
}

}  // namespace kmq::hareket
