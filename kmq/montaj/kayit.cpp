// Assembly records and the global face numbers of an assembly.
#include "kmq/montaj/kayit.h"
#include "kmq/temel/metin.h"

#include <algorithm>

namespace kmq::montaj {

namespace {
std::string tam(int64_t x) { return metin::tam(x); }
}  // namespace

// ================================================================ global face numbers

std::vector<int64_t> yuz_ofsetleri(const std::vector<ag::Kati>& katilar) {
  // The leading 0 makes entry k the number of faces in the first k solids, and the last entry the
  // total. Solids with 6, 4 and 8 faces give 0, 6, 10, 18; no solids give just 0.
  std::vector<int64_t> o{0};
  for (const auto& k : katilar) o.push_back(o.back() + static_cast<int64_t>(k.yuzler.size()));
  return o;
}

int64_t genel_yuz(const std::vector<ag::Kati>& katilar, int64_t kati_no, int64_t yuz_no) {
  const auto n = static_cast<int64_t>(katilar.size());
  // Checked before the solid is indexed just below; numbers count from 1, so 0 would index before
  // the start of the vector.
  if (kati_no < 1 || kati_no > n)
    throw MontajHatasi("Katı " + tam(kati_no) + " yok (dosyada " + tam(n) + " katı var).");
  const auto m = static_cast<int64_t>(katilar[kati_no - 1].yuzler.size());
  if (yuz_no < 1 || yuz_no > m)
    throw MontajHatasi("Katı " + tam(kati_no) + ": yüz " + tam(yuz_no) + " yok (bu katının " + tam(m) + " yüzü var).");
  // With 6 and 4 faces, face 3 of solid 2 becomes 6 + 3 = 9. yerel_yuz is the inverse.
  return yuz_ofsetleri(katilar)[kati_no - 1] + yuz_no;
}

std::pair<int64_t, int64_t> yerel_yuz(const std::vector<ag::Kati>& katilar, int64_t genel) {
  const auto o = yuz_ofsetleri(katilar);
  if (genel < 1 || genel > o.back())
    throw MontajHatasi("Yüz " + tam(genel) + " yok (montajda " + tam(o.back()) + " yüz var).");
  // The first offset not below genel sits at the solid's number, at least 1 because o[0] is 0 and
  // genel is not. With offsets 0, 6, 10, face 6 gives solid 1 face 6, and face 7 gives solid 2
  // face 1. upper_bound would put face 6 in solid 2. A solid without faces repeats an offset and
  // is never chosen.
  const auto k = std::lower_bound(o.begin(), o.end(), genel) - o.begin();
  return {static_cast<int64_t>(k), genel - o[k - 1]};
}

std::string yuz_metni(const std::vector<ag::Kati>& katilar, const std::vector<int64_t>& yuzler) {
  std::vector<std::pair<int64_t, std::vector<int64_t>>> gruplar;
  for (int64_t g : yuzler) {
    // A number outside the assembly throws here, so no partial text is returned. Repeated numbers
    // are kept and printed again.
    const auto [k, y] = yerel_yuz(katilar, g);
    auto it = std::find_if(gruplar.begin(), gruplar.end(), [k = k](const auto& p) { return p.first == k; });
    if (it == gruplar.end()) {
      gruplar.push_back({k, {}});
      // push_back may have moved the elements, so the iterator is taken anew.
      it = gruplar.end() - 1;
    }
    it->second.push_back(y);
  }
  std::string s;
  for (size_t g = 0; g < gruplar.size(); ++g) {
    if (g > 0) s += "; ";
    s += "katı " + tam(gruplar[g].first) + " yüz ";
    for (size_t i = 0; i < gruplar[g].second.size(); ++i) {
      if (i > 0) s += ", ";
      s += tam(gruplar[g].second[i]);
    }
  }
  return s;
}

// ================================================================ moved meshes

int64_t kaynak_no(const ag::Ag& a) {
  // The source number is kept as an entry among the mesh's sure values; 0 can stand for "none"
  // because solids count from 1.
  const auto t = a.sure.al("tasindi");
  return t ? static_cast<int64_t>(*t) : 0;
}

std::string kopya_metni(const std::vector<ag::Ag>& aglar) {
  std::vector<std::pair<int64_t, std::vector<int64_t>>> kaynaklar;
  for (size_t i = 0; i < aglar.size(); ++i) {
    const int64_t k = kaynak_no(aglar[i]);
    if (k == 0) continue;
    auto it = std::find_if(kaynaklar.begin(), kaynaklar.end(), [k](const auto& p) { return p.first == k; });
    if (it == kaynaklar.end()) {
      kaynaklar.push_back({k, {}});
      it = kaynaklar.end() - 1;
    }
    // Position i in aglar stands for solid i + 1. Sources 0, 0, 2, 2 give "katı 3, 4 ← 2".
    it->second.push_back(static_cast<int64_t>(i + 1));
  }
  std::string s;
  for (size_t g = 0; g < kaynaklar.size(); ++g) {
    if (g > 0) s += "; ";
    s += "katı ";
    for (size_t i = 0; i < kaynaklar[g].second.size(); ++i) s += (i ? ", " : "") + tam(kaynaklar[g].second[i]);
    s += " ← " + tam(kaynaklar[g].first);
  }
  return s;
}

// ================================================================ bond summary

json::Nesne BagOzeti::sozluk() const {
  auto liste = [](const std::vector<int64_t>& v) {
    json::Dizi d;
    for (int64_t x : v) d.emplace_back(x);
    return json::Deger(std::move(d));
  };
  json::Nesne n;
  n.emplace_back("kole", json::Deger(kole));
  n.emplace_back("ana", json::Deger(ana));
  n.emplace_back("kole_yuzler", liste(kole_yuzler));
  n.emplace_back("ana_yuzler", liste(ana_yuzler));
  n.emplace_back("ic_ice", json::Deger(ic_ice));
  n.emplace_back("alan_cad_mm2", json::Deger(alan_cad_mm2));
  if (ic_ice) n.emplace_back("hacim_mm3", json::Deger(hacim_mm3));
  n.emplace_back("k_N_mm3", json::Deger(k_N_mm3));
  n.emplace_back("nokta", json::Deger(nokta));
  n.emplace_back("bagli_nokta", json::Deger(bagli_nokta));
  n.emplace_back("bagli_alan_mm2", json::Deger(bagli_alan_mm2));
  // A touching pair with nothing bonded still gets the key, with null; a nested pair has no such
  // key.
  if (!ic_ice) n.emplace_back("dikey_max_mm", dikey_max_mm ? json::Deger(*dikey_max_mm) : json::Deger(nullptr));
  return n;
}

// ================================================================ assembly record

std::pair<int64_t, int64_t> Bilgi::dilim(int64_t kati_no) const {
  // Takes two neighbouring offsets, so kati_no must be at least 1 and dugum_ofset must hold more
  // than kati_no entries; neither is checked here.
  return {dugum_ofset[static_cast<size_t>(kati_no - 1)], dugum_ofset[static_cast<size_t>(kati_no)]};
}

// The namespace is spelled out because the member of the same name hides the free function.
std::string Bilgi::yuz_metni(const std::vector<int64_t>& yuzler) const { return montaj::yuz_metni(katilar, yuzler); }

int64_t Bilgi::ag_adedi() const {
  int64_t n = 0;
  for (const auto& a : aglar)
    if (kaynak_no(a) == 0) ++n;
  return n;
}

std::string Bilgi::katilar_metni() const {
  const auto n = static_cast<int64_t>(katilar.size());
  const int64_t m = ag_adedi();
  std::string s = tam(n) + " katı";
  // Added when at least one mesh was moved: 13 solids with 9 moved meshes give "13 katı (4 ağ:
  // ...)".
  if (m < n) s += " (" + tam(m) + " ağ: aynı parçalar bir kez ağlandı)";
  return s;
}

}  // namespace kmq::montaj
