// Materials: record table from the shared material table, lookup and search.
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/malzeme_ic.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "kmq/temel/dosya.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace kmq::malzeme {

namespace fs = std::filesystem;
using malzeme_ozellikleri::Notlar;
using malzeme_ozellikleri::Satir;
using malzeme_ozellikleri::Satirlar;

namespace {

// Table units into analysis units, as multiplications (not divisions by 1e6 and 1e12).
constexpr double PA_MPA = 1e-6;
// One kg is 1e-3 t and one m³ is 1e9 mm³, hence 1e-12: a density of 7850 kg/m³ becomes 7.85e-9
// t/mm³.
constexpr double KG_M3_TON_MM3 = 1e-12;

// A value built once on first use and shared afterwards; a build that throws keeps nothing.
template <class T>
class Bellek {
 public:
  // kur runs while mutex_ is held, so it must not ask the same Bellek for its value: the mutex is
  // not recursive. Building from another Bellek is fine, as tablo() does through kaynak().
  template <class F>
  const T& al(F kur) {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object, and takes no lock.
    if (const T* p = hazir_.load(std::memory_order_acquire)) return *p;
    std::lock_guard kilit(mutex_);
    // Checked again under the lock, since another thread may have built the value while this one
    // waited.
    if (!deger_) {
      // If kur throws, deger_ and hazir_ stay empty, the exception reaches the caller and the next
      // call builds again.
      deger_ = std::make_unique<const T>(kur());
      // Published only once deger_ owns the object; deger_ is not replaced afterwards, so
      // references handed out hold as long as the Bellek.
      hazir_.store(deger_.get(), std::memory_order_release);
    }
    return *deger_;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<const T> deger_;
  std::atomic<const T*> hazir_{nullptr};
};

// --- Reading the shared table file -------------------------------------------------------

[[noreturn]] void gecersiz(const fs::path& yol, const std::string& neden) {
  throw YuklemeHatasi("QUOREL malzeme tablosu geçersiz (" + yol.string() + "): " + neden);
}

std::string tirnak(std::string_view s) { return metin::repr(s); }

// The nine fields of a row. The five a record is built from carry the factor into analysis
// units and the range the converted value must have; the other four are never read.
struct AlanTanimi {
  std::string_view ad;
  // A pointer to member lets one loop in satir_oku fill whichever field the table entry names.
  std::optional<double> Satir::*uye;
  enum Aralik { OKUNMAZ, POZITIF, POISSON } aralik;
  double carpan;
};
// The factors here serve only the underflow test in satir_oku. tablo_kur does the conversion with
// the same constants, so a unit change has to be made in both places.
constexpr AlanTanimi ALAN_TANIMLARI[] = {
    {"DENS", &Satir::DENS, AlanTanimi::POZITIF, KG_M3_TON_MM3},
    {"EX", &Satir::EX, AlanTanimi::POZITIF, PA_MPA},
    {"NUXY", &Satir::NUXY, AlanTanimi::POISSON, 1.0},
    {"GXY", &Satir::GXY, AlanTanimi::OKUNMAZ, 1.0},
    {"SIGYLD", &Satir::SIGYLD, AlanTanimi::POZITIF, PA_MPA},
    {"SIGXT", &Satir::SIGXT, AlanTanimi::POZITIF, PA_MPA},
    {"KX", &Satir::KX, AlanTanimi::OKUNMAZ, 1.0},
    {"C", &Satir::C, AlanTanimi::OKUNMAZ, 1.0},
    {"ALPX", &Satir::ALPX, AlanTanimi::OKUNMAZ, 1.0},
};

// A row that lacks one of the five fields never becomes a record: its values are kept as far as
// they are numbers and not examined. In a complete row each of the five must be a number,
// finite, and in range once converted; fields the program never reads are kept when numbers.
Satir satir_oku(const fs::path& yol, const std::string& ad, const json::Deger& d) {
  if (!d.nesne_mi()) gecersiz(yol, tirnak(ad) + " satırı bir nesne olmalı.");
  const json::Nesne& n = d.nesne();
  bool tam = true;
  // Only the presence of the key counts here; a key with a value of the wrong type still makes the
  // row complete, and is then rejected below.
  for (std::string_view a : ALANLAR) tam = tam && n.bul(a) != nullptr;
  Satir s;
  for (const auto& t : ALAN_TANIMLARI) {
    const json::Deger* deger = n.bul(t.ad);
    if (!deger) continue;
    // A text in EX is passed over when the row lacks NUXY, say, but stops the load when the row is
    // complete. A skipped value leaves its optional empty.
    if (!tam || t.aralik == AlanTanimi::OKUNMAZ) {
      if (deger->sayi_mi()) s.*(t.uye) = deger->sayi();
      continue;
    }
    const std::string yer = tirnak(ad) + " satırında " + tirnak(t.ad);
    if (!deger->sayi_mi()) gecersiz(yol, yer + " bir sayı olmalı.");
    const double x = deger->sayi();
    if (!std::isfinite(x)) gecersiz(yol, yer + " sonlu bir sayı olmalı.");
    if (t.aralik == AlanTanimi::POZITIF) {
      if (!(x > 0.0)) gecersiz(yol, yer + " sıfırdan büyük olmalı.");
      // A positive value can still vanish in the conversion: 1e-320 Pa times 1e-6 lies below the
      // smallest double and gives 0.
      if (!(x * t.carpan > 0.0)) gecersiz(yol, yer + " çok küçük: birim dönüşümünde sıfır oluyor.");
    }
    // Both ends are excluded: the shear modulus E / (2 (1 + nu)) has no finite value at -1, nor
    // the bulk modulus E / (3 (1 - 2 nu)) at 0.5.
    if (t.aralik == AlanTanimi::POISSON && !(x > -1.0 && x < 0.5)) gecersiz(yol, yer + " -1 ile 0,5 arasında olmalı.");
    // Stored in table units, unconverted; tablo_kur applies the factor once.
    s.*(t.uye) = x;
  }
  return s;
}

Satirlar duzeltme_oku(const fs::path& yol, const json::Deger& d) {
  if (!d.nesne_mi()) gecersiz(yol, "'DUZELTME' bir nesne olmalı.");
  Satirlar satirlar;
  for (const auto& [ad, satir] : d.nesne()) {
    if (ad.empty()) gecersiz(yol, "'DUZELTME' içinde adı boş bir satır var.");
    satirlar.emplace_back(ad, satir_oku(yol, ad, satir));
  }
  return satirlar;
}

Notlar hal_oku(const fs::path& yol, const json::Deger& d) {
  if (!d.nesne_mi()) gecersiz(yol, "'HAL_BAGIMLI' bir nesne olmalı.");
  Notlar notlar;
  for (const auto& [ad, not_] : d.nesne()) {
    if (ad.empty()) gecersiz(yol, "'HAL_BAGIMLI' içinde boş bir ad var.");
    if (!not_.metin_mi()) gecersiz(yol, "'HAL_BAGIMLI' içinde " + tirnak(ad) + " notu bir metin olmalı.");
    notlar.emplace_back(ad, not_.metin());
  }
  return notlar;
}

// Fails naming, in contract order, the contract tables the source does not define.
void sozlesme_denetle(const Kaynak& k) {
  // Missing names are gathered before throwing, so one message reports both tables when both are
  // absent.
  std::string eksik;
  auto denetle = [&](bool var, std::string_view ad) {
    if (var) return;
    if (!eksik.empty()) eksik += ", ";
    eksik += ad;
  };
  // has_value asks whether the table was defined at all; a defined but empty one passes.
  denetle(k.DUZELTME.has_value(), SOZLESME[0]);
  denetle(k.HAL_BAGIMLI.has_value(), SOZLESME[1]);
  if (!eksik.empty()) throw YuklemeHatasi("QUOREL malzeme tablosunda sözleşme adı yok: " + eksik);
}

}  // namespace

// --- Record table ---------------------------------------------------------------------------

void Tablo::ekle(Malzeme m) {
  // The candidate index is the current size, used only if the name is new. A repeated name keeps
  // its old place and takes the new values: after A, B, A the order is A, B, with the second A's
  // values at index 0.
  auto [it, yeni] = sira_.try_emplace(m.ad, kayitlar_.size());
  if (yeni)
    kayitlar_.push_back(std::move(m));
  else
    kayitlar_[it->second] = std::move(m);
}

const Malzeme* Tablo::bul(std::string_view ad) const {
  auto it = sira_.find(std::string(ad));
  // The pointer leads into kayitlar_, so it must not be kept beyond the table's life or across a
  // later ekle.
  return it == sira_.end() ? nullptr : &kayitlar_[it->second];
}

// --- Source ---------------------------------------------------------------------------------

fs::path quorel_yolu() {
  fs::path klasor;
  // A variable that is set but empty counts as unset.
  if (auto v = platform::ortam("OQ_QUOREL"); v && !v->empty())
    klasor = fs::path(*v);
  else
    klasor = platform::program_yerlesimi().veri.parent_path() / "orvik_quorel";
  klasor = fs::absolute(klasor).lexically_normal();
  // A trailing separator leaves an empty file name: "/a/b/" becomes "/a/b". The root "/" has no
  // relative part and stays as it is.
  if (!klasor.has_filename() && klasor.has_relative_path()) klasor = klasor.parent_path();
  return klasor;
}

Kaynak gomulu_kaynak() {
  return Kaynak{std::string(GOMULU_BIRIM), malzeme_ozellikleri::DUZELTME(), malzeme_ozellikleri::HAL_BAGIMLI()};
}

Kaynak json_kaynak(const fs::path& yol) {
  std::string icerik;
  // Out of memory stays what it is; any other failure is the file's.
  try {
    icerik = dosya::oku(yol);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    throw YuklemeHatasi("QUOREL malzeme tablosu okunamadı: " + yol.string());
  }
  json::Deger kok;
  try {
    kok = json::oku(icerik);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    gecersiz(yol, std::string("JSON okunamadı: ") + e.what());
  }
  if (!kok.nesne_mi()) gecersiz(yol, "en üst düzey bir JSON nesnesi olmalı.");
  Kaynak k;
  k.birim = QUOREL_BIRIM;
  // Other top-level keys are ignored. A table that does not occur leaves its optional empty, which
  // sozlesme_denetle reports later.
  for (const auto& [ad, deger] : kok.nesne()) {
    if (ad == "DUZELTME") {
      k.DUZELTME = duzeltme_oku(yol, deger);
    } else if (ad == "HAL_BAGIMLI") {
      k.HAL_BAGIMLI = hal_oku(yol, deger);
    }
  }
  return k;
}

Kaynak kaynak_sec(const Kaynak* gomulu) {
  Kaynak k;
  // With a built-in source given, the file system is not consulted, even if a table file exists.
  if (gomulu) {
    k = *gomulu;
  } else {
    const fs::path yol = quorel_yolu() / DOSYA;
    std::error_code ec;
    // With the error_code overload a failing file query yields false instead of throwing, so it
    // also ends as DosyaYokHatasi.
    if (!fs::is_regular_file(yol, ec)) throw DosyaYokHatasi("QUOREL malzeme tablosu bulunamadı: " + yol.string());
    k = json_kaynak(yol);
  }
  sozlesme_denetle(k);
  return k;
}

Tablo tablo_kur(const Kaynak& k) {
  // Must come before the loops, which dereference both optionals.
  sozlesme_denetle(k);
  std::set<std::string, std::less<>> hal_listesi;
  for (const auto& [ad, not_] : *k.HAL_BAGIMLI) hal_listesi.insert(ad);
  Tablo t;
  for (const auto& [ad, s] : *k.DUZELTME) {
    // Incomplete rows are dropped silently here; bul(ad) then reports such a name with the same
    // message as an unknown one.
    if (!(s.DENS && s.EX && s.NUXY && s.SIGYLD && s.SIGXT)) continue;
    // EX 2.1e11 Pa becomes E = 2.1e5 MPa. For a repeated name ekle lets the later complete row
    // win.
    t.ekle(Malzeme{.ad = ad,
                   .E = *s.EX * PA_MPA,
                   .nu = *s.NUXY,
                   .rho = *s.DENS * KG_M3_TON_MM3,
                   .Re = *s.SIGYLD * PA_MPA,
                   .Rm = *s.SIGXT * PA_MPA,
                   .hal_bagimli = hal(ad, hal_listesi)});
  }
  return t;
}

const Kaynak& kaynak() {
  static Bellek<Kaynak> bellek;
  return bellek.al([] {
#ifndef KMQ_GOMULU_MALZEME_YOK
    const Kaynak gomulu = malzeme::gomulu_kaynak();
    return malzeme::kaynak_sec(&gomulu);
#else
    return malzeme::kaynak_sec(nullptr);
#endif
  });
}

bool hal(std::string_view ad, const std::set<std::string, std::less<>>& hal_listesi) {
  // The part before the first '+' is the root: "X+Y" is marked when either "X+Y" or "X" is listed.
  // Without a '+', find returns npos and the root is the whole name.
  const std::string_view kok = ad.substr(0, ad.find('+'));
  return hal_listesi.count(ad) > 0 || hal_listesi.count(kok) > 0;
}

const Tablo& tablo() {
  static Bellek<Tablo> bellek;
  // The table's lock is held while kaynak() takes its own; the source's build must therefore not
  // call tablo(). An exception from either build is not remembered.
  return bellek.al([] { return malzeme::tablo_kur(kaynak()); });
}

Malzeme bul(std::string_view ad) {
  if (const Malzeme* m = tablo().bul(ad)) return *m;
  throw AnahtarHatasi("Malzeme yok ya da değerleri eksik: " + metin::repr(ad) +
                      " (malzemeler: 'orvik_merivo malzemeler')");
}

std::string katla(std::string_view metin) {
  std::string s;
  s.reserve(metin.size());
  for (size_t i = 0; i < metin.size();) {
    // Each of these letters is two bytes in UTF-8, so both are compared and skipped together. Near
    // the end compare sees a shorter piece, which cannot match.
    if (metin.compare(i, 2, "\xC4\xB0") == 0 || metin.compare(i, 2, "\xC4\xB1") == 0) {  // İ, ı
      s += 'i';
      i += 2;
    } else if (metin[i] == 'I') {
      s += 'i';
      ++i;
    } else {
      s += metin[i++];
    }
  }
  return metin::katla(s);
}

std::vector<Malzeme> ara(std::string_view metin) {
  // The query and each name go through the same folding, so they compare alike. An empty folded
  // query is found at position 0 of each name and returns the whole table, in its order.
  const std::string aranan = katla(metin);
  std::vector<Malzeme> sonuc;
  for (const Malzeme& m : tablo())
    if (katla(m.ad).find(aranan) != std::string::npos) sonuc.push_back(m);
  return sonuc;
}

}  // namespace kmq::malzeme
