// The check of a STEP file's text before the CAD kernel reads it: plain text, no CAD kernel header.
#include "kmq/ag/step_metni_ic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kmq/temel/metin.h"

namespace kmq::ag::ortak {

bool kati_kaydi(std::string_view tur) {
  return tur == "MANIFOLD_SOLID_BREP" || tur == "BREP_WITH_VOIDS" || tur == "FACETED_BREP";
}

namespace {

// NaN, Inf or Infinity in any case.
bool sonsuz_kelime(std::string_view ad) {
  std::string k(ad);
  for (char& c : k) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return k == "NAN" || k == "INF" || k == "INFINITY";
}

// The graph of a file's references, as its text states it.
struct Baglantilar {
  std::unordered_map<uint64_t, uint32_t> sira;                // instance number -> index
  std::vector<uint64_t> adlar;                                // index -> instance number
  std::vector<std::pair<uint32_t, uint64_t>> kenar;           // (index of the record, number named)
  std::vector<std::pair<uint32_t, std::string_view>> kokler;  // the solids' and placements' records, keyword
};

// The keywords of the records that state a solid or place one.
bool kok_kaydi(std::string_view tur) {
  return kati_kaydi(tur) || tur == "NEXT_ASSEMBLY_USAGE_OCCURRENCE" ||
         tur == "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION" || tur == "SHAPE_DEFINITION_REPRESENTATION" ||
         tur == "SHAPE_REPRESENTATION_RELATIONSHIP" || tur == "REPRESENTATION_RELATIONSHIP" || tur == "MAPPED_ITEM" ||
         tur == "REPRESENTATION_MAP";
}

// The text read into b, outside strings and comments; the reason for refusing a number, empty
// when none is refused.
std::string metni_oku(std::string_view t, bool& dis_baslanti, double en_buyuk_koordinat, Baglantilar& b) {
  auto& sira = b.sira;
  auto& adlar = b.adlar;
  auto& kenar = b.kenar;
  int64_t simdiki = -1;
  bool ifade_basi = true;
  std::string_view tur;  // keyword of the current record
  bool tur_bekleniyor = false;
  auto harf = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto rakam = [](char c) { return c >= '0' && c <= '9'; };
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    const char c = t[i];
    if (harf(c)) {  // a keyword: the digits inside it are no numbers
      size_t j = i + 1;
      while (j < n && (harf(t[j]) || rakam(t[j]))) ++j;
      const std::string_view ad = t.substr(i, j - i);
      if (tur_bekleniyor) {
        tur = ad;
        tur_bekleniyor = false;
        if (kok_kaydi(ad) && simdiki >= 0) b.kokler.emplace_back(static_cast<uint32_t>(simdiki), ad);
      }
      if (ad.starts_with("EXTERNAL") || ad == "DOCUMENT_FILE") dis_baslanti = true;
      // A bare NaN or Infinity where a value belongs is no keyword: the kernel's healing loops on it.
      const size_t sonra = t.find_first_not_of(" \t\r\n", j);
      if (simdiki >= 0 && sonsuz_kelime(ad) && (sonra == std::string_view::npos || t[sonra] != '('))
        return "#" + metin::tam(static_cast<int64_t>(adlar[static_cast<size_t>(simdiki)])) +
               " varlığında sonlu olmayan sayı var (" + std::string(ad) + ")";
      ifade_basi = false;
      i = j;
      continue;
    }
    if (c == '.' && i + 1 < n && harf(t[i + 1])) {  // an enumeration value, .T. or .UNSPECIFIED.
      const size_t son = t.find('.', i + 1);
      if (son == std::string_view::npos) break;
      ifade_basi = false;
      i = son + 1;
      continue;
    }
    if (rakam(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < n && (rakam(t[i + 1]) || t[i + 1] == '.'))) {
      const size_t bas = c == '+' ? i + 1 : i;
      double v = 0;
      const auto r = std::from_chars(t.data() + bas, t.data() + n, v);
      if (r.ptr == t.data() + bas) {
        ++i;
        continue;
      }
      const std::string_view yazi = t.substr(bas, static_cast<size_t>(r.ptr - (t.data() + bas)));
      // Out of range below (an exponent far below zero) is zero to the reader, above it is not.
      const size_t us = yazi.find_first_of("eE");
      const bool alttan = r.ec == std::errc::result_out_of_range && us != std::string_view::npos &&
                          us + 1 < yazi.size() && yazi[us + 1] == '-';
      if (simdiki >= 0 && !alttan) {
        const std::string kayit = "#" + metin::tam(static_cast<int64_t>(adlar[static_cast<size_t>(simdiki)]));
        if (r.ec != std::errc() || !std::isfinite(v))
          return kayit + " varlığında sonlu olmayan sayı var (" + std::string(yazi) + ")";
        if (tur == "CARTESIAN_POINT" && std::fabs(v) > en_buyuk_koordinat)
          return kayit + " noktasının koordinatı olağan dışı büyük (" + std::string(yazi) + ")";
      }
      ifade_basi = false;
      i = static_cast<size_t>(r.ptr - t.data());
      continue;
    }
    if (c == '\'') {  // string; '' inside is a quote and simply reopens it
      const size_t son = t.find('\'', i + 1);
      if (son == std::string_view::npos) break;
      i = son + 1;
      continue;
    }
    if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      const size_t son = t.find("*/", i + 2);
      if (son == std::string_view::npos) break;
      i = son + 2;
      continue;
    }
    if (c == ';') {
      ifade_basi = true;
      simdiki = -1;
      tur = {};
      tur_bekleniyor = false;
      ++i;
      continue;
    }
    if (c == '#' && i + 1 < n && t[i + 1] >= '0' && t[i + 1] <= '9') {
      uint64_t no = 0;
      size_t j = i + 1;
      while (j < n && t[j] >= '0' && t[j] <= '9' && no < (uint64_t{1} << 60))
        no = no * 10 + static_cast<uint64_t>(t[j++] - '0');
      while (j < n && t[j] >= '0' && t[j] <= '9') ++j;
      size_t k = j;
      while (k < n && (t[k] == ' ' || t[k] == '\t' || t[k] == '\r' || t[k] == '\n')) ++k;
      if (ifade_basi && k < n && t[k] == '=') {
        auto [it, yeni] = sira.emplace(no, static_cast<uint32_t>(adlar.size()));
        if (yeni) adlar.push_back(no);
        simdiki = it->second;
        tur_bekleniyor = true;
        i = k + 1;
      } else {
        if (simdiki >= 0) kenar.emplace_back(static_cast<uint32_t>(simdiki), no);
        i = j;
      }
      ifade_basi = false;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') ifade_basi = false;
    ++i;
  }
  return {};
}

// Why the references cannot be followed: an instance that reaches itself, a chain deeper than
// en_derin; empty when neither.
std::string cizge_sorunu(const Baglantilar& b, int64_t en_derin) {
  const auto& sira = b.sira;
  const auto& adlar = b.adlar;
  const auto& kenar = b.kenar;
  // Adjacency in compressed rows; references to unknown numbers are left to the reader.
  const size_t m = adlar.size();
  std::vector<uint32_t> bas(m + 1, 0), alt;
  for (const auto& [a, b] : kenar)
    if (sira.count(b)) ++bas[a + 1];
  for (size_t v = 0; v < m; ++v) bas[v + 1] += bas[v];
  alt.resize(bas[m]);
  {
    std::vector<uint32_t> yer(bas.begin(), bas.end() - 1);
    for (const auto& [a, b] : kenar) {
      auto it = sira.find(b);
      if (it != sira.end()) alt[yer[a]++] = it->second;
    }
  }
  std::vector<uint8_t> renk(m, 0);  // 0 new, 1 on the path, 2 done
  std::vector<int64_t> derinlik(m, 0);
  std::vector<std::pair<uint32_t, uint32_t>> yigin;  // (index, next child position)
  for (uint32_t kok = 0; kok < m; ++kok) {
    if (renk[kok] != 0) continue;
    renk[kok] = 1;
    yigin.emplace_back(kok, bas[kok]);
    while (!yigin.empty()) {
      auto& [v, s] = yigin.back();
      if (s < bas[v + 1]) {
        const uint32_t a = alt[s++];
        if (renk[a] == 1) return "#" + metin::tam(static_cast<int64_t>(adlar[a])) + " varlığı kendine başvuruyor";
        if (renk[a] == 0) {
          renk[a] = 1;
          yigin.emplace_back(a, bas[a]);
        }
        continue;
      }
      int64_t d = 0;
      for (uint32_t q = bas[v]; q < bas[v + 1]; ++q) d = std::max(d, derinlik[alt[q]]);
      derinlik[v] = d + 1;
      renk[v] = 2;
      if (d + 1 > en_derin)
        return "#" + metin::tam(static_cast<int64_t>(adlar[v])) + " varlığının başvuru zinciri çok derin";
      yigin.pop_back();
    }
  }
  return {};
}

// Each solid or placement whose references reach a number the file does not hold, with the
// first such reference (depth first, in the order of the references); the graph is acyclic.
std::vector<KopukBasvuru> kopuk_katilar(const Baglantilar& b) {
  const size_t m = b.adlar.size();
  std::vector<uint32_t> bas(m + 1, 0);
  for (const auto& e : b.kenar) ++bas[e.first + 1];
  for (size_t v = 0; v < m; ++v) bas[v + 1] += bas[v];
  std::vector<uint64_t> alt(bas[m]);
  {
    std::vector<uint32_t> yer(bas.begin(), bas.end() - 1);
    for (const auto& [a, no] : b.kenar) alt[yer[a]++] = no;
  }
  // Per record: not yet seen, seen without a missing reference below it, or the one found below it.
  constexpr uint32_t YENI = UINT32_MAX, TEMIZ = UINT32_MAX - 1;
  std::vector<uint32_t> bulunan(m, YENI);  // otherwise an index into kopuklar
  std::vector<std::pair<uint64_t, uint64_t>> kopuklar;
  std::vector<KopukBasvuru> sonuc;
  std::vector<std::pair<uint32_t, uint32_t>> yigin;
  for (const auto& [kok, tur] : b.kokler) {
    if (bulunan[kok] == YENI) {
      yigin.emplace_back(kok, bas[kok]);
      while (!yigin.empty()) {
        auto& [v, s] = yigin.back();
        if (bulunan[v] != YENI) {  // a missing reference found below it
          const uint32_t b_v = bulunan[v];
          yigin.pop_back();
          if (!yigin.empty() && bulunan[yigin.back().first] == YENI) bulunan[yigin.back().first] = b_v;
          continue;
        }
        if (s == bas[v + 1]) {
          bulunan[v] = TEMIZ;
          yigin.pop_back();
          continue;
        }
        const uint64_t no = alt[s++];
        const auto it = b.sira.find(no);
        if (it == b.sira.end()) {
          bulunan[v] = static_cast<uint32_t>(kopuklar.size());
          kopuklar.emplace_back(b.adlar[v], no);
        } else if (bulunan[it->second] == YENI) {
          yigin.emplace_back(it->second, bas[it->second]);
        } else if (bulunan[it->second] != TEMIZ) {
          bulunan[v] = bulunan[it->second];
        }
      }
    }
    if (bulunan[kok] != TEMIZ)
      sonuc.push_back({b.adlar[kok], std::string(tur), kopuklar[bulunan[kok]].first, kopuklar[bulunan[kok]].second});
  }
  return sonuc;
}

}  // namespace

std::string step_baglanti_sorunu(std::string_view t, bool& dis_baslanti, int64_t en_derin, double en_buyuk_koordinat,
                                 std::vector<KopukBasvuru>* kopuk) {
  Baglantilar b;
  if (std::string sorun = metni_oku(t, dis_baslanti, en_buyuk_koordinat, b); !sorun.empty()) return sorun;
  if (std::string sorun = cizge_sorunu(b, en_derin); !sorun.empty()) return sorun;
  if (kopuk) *kopuk = kopuk_katilar(b);
  return {};
}

}  // namespace kmq::ag::ortak
