// The solids' geometry fingerprint, the mesh's print, and the mesh file: written, checked, loaded.
#include "kmq/ag/yuz_esleme.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <parallel/algorithm>

#include "kmq/ag/ag_ic.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kosut.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/npz.h"
#include "kmq/temel/saglama.h"
#include "kmq/temel/zip.h"

namespace kmq::ag {

namespace fs = std::filesystem;
using namespace ortak;

// ================================================================ fingerprint

std::array<std::string, 3> normal_metinleri(const std::array<double, 3>& n) {
  // Scaled so that one unit of the written number is 1e-7 of the unit normal's length: a component
  // of 0.6 goes in as 6000000.
  return {yuvarla_metni(n[0] * 1.0e7), yuvarla_metni(n[1] * 1.0e7), yuvarla_metni(n[2] * 1.0e7)};
}

std::array<std::string, 3> merkez_metinleri(const std::array<double, 3>& m, double q) {
  return {yuvarla_metni(m[0] / q), yuvarla_metni(m[1] / q), yuvarla_metni(m[2] / q)};
}

std::string geometri_metni(const std::vector<Kati>& katilar) {
  // The inverted infinite box is replaced by the first solid's box. With no solids it stays
  // infinite, which is why the diagonal is computed only for a non-empty list and D otherwise
  // stays 0.
  double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::infinity()};
  double hi[3] = {-lo[0], -lo[1], -lo[2]};
  for (const auto& k : katilar)
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::min(lo[d], k.kutu[d]);
      hi[d] = std::max(hi[d], k.kutu[3 + d]);
    }
  double D = 0.0;
  if (!katilar.empty())
    D = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                  (hi[2] - lo[2]) * (hi[2] - lo[2]));
  // us is the decimal exponent of the overall diagonal and q a length step seven decades below it,
  // so the resolution follows the size of the part. For D = 250, us is 2 and q is 1e-5; areas are
  // divided by 1e-3 and volumes by 0.1.
  int64_t us = D > 0 ? static_cast<int64_t>(std::floor(std::log10(D))) : 0;
  double q = std::pow(10.0, static_cast<double>(us - 7));
  double hacim_bolen = q * std::pow(10.0, static_cast<double>(2 * us));
  double alan_bolen = q * std::pow(10.0, static_cast<double>(us));
  std::string s =
      std::string(GEOMETRI_IZI_BICIMI) + " " + tam_metni(static_cast<int64_t>(katilar.size())) + " " + tam_metni(us);
  for (const auto& k : katilar) {
    s += "\nK " + tam_metni(k.no) + " " + yuvarla_metni(k.hacim / hacim_bolen) + " " +
         tam_metni(static_cast<int64_t>(k.yuzler.size()));
    for (const auto& y : k.yuzler) {
      auto m = merkez_metinleri(y.merkez, q);
      s += "\nY " + tam_metni(y.no) + " " + y.tur + " " + yuvarla_metni(y.alan / alan_bolen) + " " + m[0] + " " + m[1] +
           " " + m[2] + " ";
      // A face without a normal ends its line with the space written above. Every character is
      // hashed, so changing the layout, even a space, changes the fingerprint of the same
      // geometry.
      if (y.normal) {
        auto n = normal_metinleri(*y.normal);
        s += n[0] + " " + n[1] + " " + n[2];
      }
    }
  }
  return s;
}

std::string geometri_izi(const std::vector<Kati>& katilar) {
  // Twenty hex digits, 80 bits of the digest. Ag::yukle refuses a stored fingerprint of any other
  // length, so the two must change together.
  return saglama::sha1(geometri_metni(katilar)).substr(0, 20);
}
// ================================================================ mesh print and cache file

std::string Ag::parmak_izi() const {
  saglama::Saglama md5(saglama::Tur::MD5);
  std::vector<double> d(static_cast<size_t>(dugum.size()));
  // Coordinates are rounded to nine decimals before hashing, so tiny numerical noise can drop out:
  // 1.00000000049 is hashed as 1.0.
  for (Eigen::Index i = 0; i < dugum.size(); ++i) d[i] = std::nearbyint(dugum.data()[i] * 1e9) / 1e9;
  md5.ekle(d.data(), d.size() * sizeof(double));
  // The index arrays go in as raw bytes in their storage order. Renumbering nodes or reordering
  // elements therefore changes the print even when the shape is the same.
  md5.ekle(tet10.data(), static_cast<size_t>(tet10.size()) * sizeof(int64_t));
  md5.ekle(sinir.data(), static_cast<size_t>(sinir.size()) * sizeof(int64_t));
  md5.ekle(sinir_yuz.data(), static_cast<size_t>(sinir_yuz.size()) * sizeof(int64_t));
  return md5.hex().substr(0, 12);
}

void Ag::kaydet(const fs::path& yol) const {
  fs::path hedef = yol;
  // The suffix is appended, not substituted: "parca.v2" becomes "parca.v2.npz".
  if (!hedef.string().ends_with(".npz")) hedef += ".npz";
  json::Nesne inc;
  // JSON keys are strings, so the face numbers are written as decimal text, which yukle parses
  // back to integers.
  for (const auto& [y, t] : inceltme) inc.emplace_back(tam_metni(y), json::Deger(t));
  npz::Arsiv a;
  a.emplace_back("bicim", npz::metin(AG_BICIMI));
  a.emplace_back("dugum", npz::kayanlar(dugum));
  a.emplace_back("tet10", npz::tamlar(tet10));
  a.emplace_back("sinir", npz::tamlar(sinir));
  a.emplace_back("sinir_yuz", npz::tamlar(std::vector<int64_t>(sinir_yuz.data(), sinir_yuz.data() + sinir_yuz.size())));
  a.emplace_back("kenar", npz::kayan(kenar));
  a.emplace_back("hacim", npz::kayan(hacim));
  // An absent report is stored as an empty object rather than left out, because yukle treats this
  // member as required.
  a.emplace_back("izdusum", npz::metin(json::yaz(json::Deger(izdusum ? izdusum->sozluk() : json::Nesne{}))));
  a.emplace_back("inceltme", npz::metin(json::yaz(json::Deger(inc))));
  // The fingerprint travels with its format tag, and yukle looks at it only when that tag matches.
  // A mesh without a fingerprint gets neither member.
  if (!geometri.empty()) {
    a.emplace_back("geometri", npz::metin(geometri));
    a.emplace_back("geometri_bicimi", npz::metin(GEOMETRI_IZI_BICIMI));
  }
  npz::yaz(hedef, a, true, AG_DOSYASI_DUZEYI);
}

// Returns the first fault found as a phrase for the user, or an empty string. The order matters:
// node numbers are checked against the node count before any coordinate is read through them, and
// the face comparison at the end relies on matching row counts and distinct nodes.
std::string ag_bozuklugu(const Ag& ag) {
  const int64_t n = ag.dugum.rows();
  // The size test comes first because Eigen's minCoeff and maxCoeff need at least one coefficient.
  auto aralikta = [n](auto m) { return m.size() == 0 || (m.minCoeff() >= 0 && m.maxCoeff() < n); };
  if (!ag.dugum.allFinite()) return "düğüm koordinatı sayı değil";
  if (!aralikta(ag.tet10) || !aralikta(ag.sinir)) return "düğüm numarası aralık dışında";
  if (ag.sinir_yuz.size() != ag.sinir.rows()) return "sınır üçgenleri ile yüz numaraları sayıca tutmuyor";
  if (ag.sinir_yuz.size() > 0 && ag.sinir_yuz.minCoeff() < 1) return "yüz numarası 1'den küçük";
  if (!(std::isfinite(ag.kenar) && ag.kenar > 0.0)) return "kenar sonlu ve pozitif değil";
  if (!(std::isfinite(ag.hacim) && ag.hacim > 0.0)) return "hacim sonlu ve pozitif değil";
  // Counts that a mesh of e elements implies: at most 10 e nodes and 4 e boundary triangles.
  const int64_t e = ag.tet10.rows();
  if (e == 0) return "ağda eleman yok";
  // Reached with e of at least 1. A single element allows 10 nodes and 4 boundary triangles;
  // sharing between elements only lowers these numbers.
  if (n > 10 * e || ag.sinir.rows() > 4 * e) return "düğüm ya da sınır üçgeni sayısı eleman sayısına uymuyor";
  auto tekrarsiz = [](const auto& m) {
    for (Eigen::Index i = 0; i < m.rows(); ++i) {
      std::array<int64_t, 10> d{};
      const int c = static_cast<int>(m.cols());
      for (int j = 0; j < c; ++j) d[j] = m(i, j);
      // Sorting brings equal nodes side by side. Only the first c entries take part, since a
      // six-node boundary row leaves zeros in the rest of the array that would look like
      // duplicates.
      std::sort(d.begin(), d.begin() + c);
      if (std::adjacent_find(d.begin(), d.begin() + c) != d.begin() + c) return false;
    }
    return true;
  };
  if (!tekrarsiz(ag.tet10) || !tekrarsiz(ag.sinir)) return "aynı düğümü iki kez kullanan eleman var";
  try {
    // Called only for its exception; the volumes themselves are discarded.
    eleman::hacimler(ag.dugum, ag.tet10);
  } catch (const std::invalid_argument&) {
    return "hacmi sıfır ya da tanımsız eleman var";
  }
  // A mid-edge node lies near the middle of its edge (on a curved face far closer than this).
  const auto& kn = KENAR_NO();
  for (Eigen::Index i = 0; i < e; ++i)
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) {
        const Nokta3 pa = ag.dugum.row(ag.tet10(i, a)), pb = ag.dugum.row(ag.tet10(i, b));
        const Nokta3 m = ag.dugum.row(ag.tet10(i, kn[a][b]));
        // The allowed distance is half the edge length: on an edge of 2 mm the node may lie up to
        // 1 mm from the midpoint. The negated comparison also rejects a NaN.
        if (!((m - 0.5 * (pa + pb)).norm() <= 0.5 * (pb - pa).norm())) return "kenar ortası düğümü kenarından uzak";
      }
  // The boundary rows are the elements' free faces, each once (in any order and rotation): the
  // digests of the element faces (sorted corners, sorted mid-edge nodes) met once are the rows'.
  auto ozet = [](std::array<int64_t, 6> d) {
    std::sort(d.begin(), d.begin() + 3);
    std::sort(d.begin() + 3, d.end());
    uint64_t h = 0x9e3779b97f4a7c15u;
    for (int64_t v : d) {
      h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
      h *= 0xbf58476d1ce4e5b9u;
      h ^= h >> 31;
    }
    return h;
  };
  auto sirala = [](std::vector<uint64_t>& v) {
    // From 524288 entries on the parallel sort is used; below that, the serial one.
    if (v.size() >= (size_t{1} << 19))
      __gnu_parallel::sort(v.begin(), v.end());
    else
      std::sort(v.begin(), v.end());
  };
  std::vector<uint64_t> yuzler(static_cast<size_t>(4 * e));
  // Iteration i writes only slots 4i to 4i + 3 of a vector sized beforehand, so parallel
  // iterations need no lock.
  kosut::dongu(e, kosut::HAFIF, [&](int64_t i) {
    for (int s = 0; s < 4; ++s) {
      const auto& y = YUZ_KOSE[s];
      yuzler[static_cast<size_t>(4 * i + s)] = ozet({ag.tet10(i, y[0]), ag.tet10(i, y[1]), ag.tet10(i, y[2]),
                                                     ag.tet10(i, kn[std::min(y[0], y[1])][std::max(y[0], y[1])]),
                                                     ag.tet10(i, kn[std::min(y[1], y[2])][std::max(y[1], y[2])]),
                                                     ag.tet10(i, kn[std::min(y[0], y[2])][std::max(y[0], y[2])])});
    }
  });
  sirala(yuzler);
  std::vector<uint64_t> serbest;
  // Walks the runs of equal digests and keeps those of length one, the faces belonging to a single
  // element: 3, 5, 5, 9 leaves 3, 9. The result stays sorted, ready for the comparison below.
  for (size_t i = 0; i < yuzler.size();) {
    size_t j = i + 1;
    while (j < yuzler.size() && yuzler[j] == yuzler[i]) ++j;
    if (j - i == 1) serbest.push_back(yuzler[i]);
    i = j;
  }
  // Swapping with an empty vector releases the memory at once, where clear() would keep the
  // capacity while the next vector is allocated.
  std::vector<uint64_t>().swap(yuzler);
  std::vector<uint64_t> satirlar(static_cast<size_t>(ag.sinir.rows()));
  for (Eigen::Index i = 0; i < ag.sinir.rows(); ++i)
    satirlar[static_cast<size_t>(i)] =
        ozet({ag.sinir(i, 0), ag.sinir(i, 1), ag.sinir(i, 2), ag.sinir(i, 3), ag.sinir(i, 4), ag.sinir(i, 5)});
  sirala(satirlar);
  // Both lists are sorted, so row order does not matter, but a missing, extra or repeated boundary
  // row makes them differ.
  if (satirlar != serbest) return "sınır üçgenleri elemanların dış yüzleri değil";
  // The nominal edge of a mesh is never far beyond the mesh itself.
  const double kosegen = (ag.dugum.colwise().maxCoeff() - ag.dugum.colwise().minCoeff()).norm();
  if (ag.kenar > 10.0 * kosegen) return "kenar ağın boyutlarına uymuyor";
  return {};
}

namespace {

// What a member of the cache holds, as the user knows it.
std::string kisim(std::string_view uye) {
  static const std::pair<std::string_view, const char*> adlar[] = {{"bicim", "biçim etiketi"},
                                                                   {"tet10", "elemanlar"},
                                                                   {"dugum", "düğümler"},
                                                                   {"sinir", "sınır üçgenleri"},
                                                                   {"sinir_yuz", "yüz numaraları"},
                                                                   {"kenar", "kenar boyu"},
                                                                   {"hacim", "hacim"},
                                                                   {"izdusum", "izdüşüm raporu"},
                                                                   {"inceltme", "inceltme listesi"},
                                                                   {"geometri", "geometri izi"},
                                                                   {"geometri_bicimi", "geometri izi"}};
  for (const auto& [ad, ne] : adlar)
    if (ad == uye) return ne;
  return "dosyanın bir kısmı";
}

// A part that cannot be read: the sentence in Turkish, the reader's own text for the day's log.
struct KisimHatasi : std::runtime_error {
  // what() carries the phrase shown to the user; this text goes only to the log, through
  // kisim_bozuk.
  std::string ayrinti;
  KisimHatasi(const std::string& neden, std::string ayrinti_)
      : std::runtime_error(neden), ayrinti(std::move(ayrinti_)) {}
};

}  // namespace

// Loads in stages, each a condition for the next: file, archive, format tag, elements, remaining
// members, then the consistency check of the whole mesh. Damage reaches the caller as AgHatasi,
// whereas std::bad_alloc passes through unchanged, so a lack of memory is not reported as a
// corrupt file.
Ag Ag::yukle(const fs::path& yol) {
  // Starts with the parenthesis that closes the one opened in the messages it is appended to.
  const std::string son = "): " + yol.string() + " — dosyayı silip yeniden ağlayın.";
  auto bozuk = [&](const std::string& neden) { return AgHatasi("Ağ dosyası okunamadı ya da bozuk (" + neden + son); };
  auto kisim_bozuk = [&](const KisimHatasi& e) {
    gunluk::yaz("Ağ dosyası okunamadı: " + yol.string() + ": " + e.ayrinti);
    return bozuk(e.what());
  };
  // A file that is not there or cannot be read, then an archive that does not open, are said as
  // such before any member is looked for.
  std::error_code ec;
  if (!fs::exists(yol, ec)) throw bozuk("dosya yok");
  if (!fs::is_regular_file(yol, ec)) throw bozuk("düzenli bir dosya değil");
  if (!std::ifstream(yol, std::ios::binary)) throw bozuk("dosya okunamıyor");
  try {
    // The opened reader is discarded; this call only serves to tell a broken archive from an
    // unreadable file, through the exceptions its callback throws.
    zip::Okuyucu::dosyadan(yol, [](const zip::Sorun& s) {
      if (s.kusur == zip::Kusur::ZipDegil || s.kusur == zip::Kusur::Dizin)
        throw KisimHatasi("geçerli bir ZIP arşivi değil", "ZIP arşivi değil: " + s.neden);
      throw KisimHatasi("dosya okunamadı", s.neden);
    });
  } catch (const KisimHatasi& e) {
    throw kisim_bozuk(e);
  }
  // Member by member, each bounded before it is inflated: the tag first (nothing else is inflated for
  // a file of another format), then the elements, whose count bounds every other member; all together
  // within okuma_siniri().
  const uint64_t bellek = npz::okuma_siniri();
  // The memory budget shared by all members: uye limits each read to what is left and then
  // subtracts the decoded size.
  uint64_t kalan = bellek;
  constexpr uint64_t BASLIK = uint64_t{1} << 16;  // an NPY header and a few values
  auto uye = [&](const char* ad, uint64_t en_cok, bool oran, bool gerekli = true) -> std::optional<npz::Dizi> {
    std::optional<npz::Dizi> d;
    try {
      d = npz::uye_oku(yol, ad, std::min(en_cok, kalan), oran);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw KisimHatasi(kisim(ad) + " okunamadı", e.what());
    }
    if (!d && gerekli) throw KisimHatasi(kisim(ad) + " yok", std::string("NPZ üyesi yok: '") + ad + "'");
    if (d) {
      const uint64_t boy = 8 * static_cast<uint64_t>(d->f8.size() + d->i8.size()) + 4 * d->i4.size();
      // Clamped, because an unsigned subtraction below zero would wrap round to a huge budget.
      kalan -= std::min(kalan, boy);
    }
    return d;
  };
  // The typed reading of a member read: a wrong type or shape is that part's damage.
  auto donustur = [](const char* ad, auto f) {
    try {
      // f usually calls uye, whose KisimHatasi already names the right part. Without this handler
      // the general one below would wrap it again and replace a "missing" message with an
      // "unreadable" one.
      return f();
    } catch (const KisimHatasi&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw KisimHatasi(kisim(ad) + " okunamadı", std::string(ad) + ": " + e.what());
    }
  };
  std::string bicim;
  try {
    bicim = donustur("bicim", [&] { return npz::metin_0b(*uye("bicim", BASLIK, false)); });
  } catch (const KisimHatasi& e) {
    throw kisim_bozuk(e);
  }
  if (bicim != AG_BICIMI)
    throw AgHatasi("Ağ dosyası eski ya da tanınmayan biçimde (" + bicim + "; bu sürüm " + AG_BICIMI + " okur" + son);
  Ag ag;
  try {
    auto tet10 = donustur("tet10", [&] { return npz::tam_2b(*uye("tet10", bellek, true), 10); });
    // This count sets the limits that follow: 1000 elements allow 65536 + 240000 bytes for the
    // nodes and 65536 + 192000 for the boundary triangles.
    const uint64_t e = static_cast<uint64_t>(tet10.rows());
    // At most 10 e nodes and 4 e boundary triangles; face numbers can be one constant (one-face
    // solids), so that member is bounded by the count only.
    auto dugum = donustur("dugum", [&] { return npz::kayan_2b(*uye("dugum", BASLIK + 10 * e * 3 * 8, true), 3); });
    auto sinir = donustur("sinir", [&] { return npz::tam_2b(*uye("sinir", BASLIK + 4 * e * 6 * 8, true), 6); });
    auto sy = donustur("sinir_yuz", [&] { return npz::tam_1b(*uye("sinir_yuz", BASLIK + 4 * e * 8, false)); });
    ag.dugum = dugum;
    ag.tet10 = tet10;
    ag.sinir = sinir;
    ag.sinir_yuz = Eigen::Map<const TamVektor>(sy.data(), static_cast<Eigen::Index>(sy.size()));
    ag.kenar = donustur("kenar", [&] { return npz::kayan_0b(*uye("kenar", BASLIK, false)); });
    ag.hacim = donustur("hacim", [&] { return npz::kayan_0b(*uye("hacim", BASLIK, false)); });
    // JSON texts: four bytes a character; a report or a face table far below this.
    constexpr uint64_t METIN = uint64_t{256} << 20;
    const npz::Dizi izm = *uye("izdusum", METIN, false);
    // Unlike the report above, this member may be absent; the refinement list then stays empty.
    const std::optional<npz::Dizi> incm = uye("inceltme", METIN, false, false);
    json::Deger iz = json::oku(donustur("izdusum", [&] { return npz::metin_0b(izm); }));
    if (!iz.nesne_mi()) throw std::runtime_error("izdüşüm raporu bir sözlük değil");
    ag.izdusum = IzdusumRaporu::sozlukten(iz.nesne());
    if (incm) {
      json::Deger inc = json::oku(donustur("inceltme", [&] { return npz::metin_0b(*incm); }));
      if (!inc.nesne_mi()) throw std::runtime_error("inceltme listesi bir sözlük değil");
      for (const auto& [k, v] : inc.nesne()) {
        int64_t no = 0;
        auto r = std::from_chars(k.data(), k.data() + k.size(), no);
        // from_chars stops at the first character that does not fit, so the end pointer must be
        // compared as well: "12a" would otherwise pass as 12. A number too large for 64 bits is
        // caught by the error code.
        if (r.ec != std::errc() || r.ptr != k.data() + k.size())
          throw std::runtime_error("inceltme anahtarı sayı değil");
        if (no < 1) throw std::runtime_error("inceltme yüz numarası 1'den küçük");
        const double h = v.sayi();
        if (!(std::isfinite(h) && h > 0.0)) throw std::runtime_error("inceltme hedefi sonlu ve pozitif değil");
        ag.inceltme[no] = h;
      }
    }
    const std::optional<npz::Dizi> izb = uye("geometri_bicimi", BASLIK, false, false);
    // A missing or different format tag leaves the fingerprint empty and the load goes on. Once
    // the tag matches, the fingerprint itself is required and must be well formed.
    if (izb && donustur("geometri_bicimi", [&] { return npz::metin_0b(*izb); }) == GEOMETRI_IZI_BICIMI) {
      ag.geometri = donustur("geometri", [&] { return npz::metin_0b(*uye("geometri", BASLIK, false)); });
      if (ag.geometri.size() != 20 || ag.geometri.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::runtime_error("geometri izi 20 onaltılık rakam değil");
    }
  } catch (const KisimHatasi& e) {
    throw kisim_bozuk(e);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw bozuk(e.what());
  }
  // Runs only when every member is in place, because it compares them with one another; a mesh
  // that fails is not returned.
  if (const std::string neden = ag_bozuklugu(ag); !neden.empty()) throw bozuk(neden);
  ag.sure.isaretle("ag_dosyasi");
  return ag;
}

// Compares a loaded mesh with the wanted settings and returns the first difference as a phrase, or
// an empty string when they agree. The edge is compared first, since the expected refinement
// targets are derived from it.
std::string ayar_farki(const Ag& ag, const Kati& kati, double kenar, bool incelt) {
  // The tolerance is relative to the second argument, so the wanted value belongs there.
  auto esit = [](double a, double b) { return std::fabs(a - b) <= AG_DOSYASI_AYAR_SINIRI * std::fabs(b); };
  if (!esit(ag.kenar, kenar)) {
    // Two edges that read alike at two decimals are written with more.
    const int basamak = kmq::metin::sayi(ag.kenar) == kmq::metin::sayi(kenar) ? 6 : 2;
    return "kenar " + kmq::metin::sayi(ag.kenar, basamak) + " mm; istenen " + kmq::metin::sayi(kenar, basamak) + " mm";
  }
  // With refinement switched off, a single stored target is already a difference, and the rule
  // need not be evaluated.
  if (!incelt) return ag.inceltme.empty() ? std::string() : "yerel inceltmeli; istenen inceltmesiz";
  const YuzHedefleri kural = inceltme_yuzleri(kati, kenar);
  // The sizes are compared first because this form of std::equal takes no end for the second range
  // and would otherwise run past a shorter one. Face numbers must match exactly, target edges
  // within the tolerance.
  const bool ayni =
      ag.inceltme.size() == kural.size() &&
      std::equal(ag.inceltme.begin(), ag.inceltme.end(), kural.begin(),
                 [&](const auto& a, const auto& b) { return a.first == b.first && esit(a.second, b.second); });
  if (ayni) return {};
  return ag.inceltme.empty() ? "yerel inceltmesiz; istenen inceltmeli" : "yerel inceltme listesi bu ayarlarınki değil";
}

}  // namespace kmq::ag
