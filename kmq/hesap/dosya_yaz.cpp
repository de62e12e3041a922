// Calculation file: the document and arrays of a save, and the atomic write.
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "kmq/ag/cad.h"
#include "kmq/hareket/saklama.h"
#include "kmq/hesap/dosya_ic.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/saglama.h"
#include "kmq/temel/zip.h"

namespace kmq::hesap_dosyasi {

namespace fs = std::filesystem;
using json::Deger;
using json::Nesne;

// ---------------------------------------------------------------- writing

std::string step_sha1(const fs::path& yol) {
  // Any read failure leaves as filesystem_error, the type yerine_yaz throws for a failed write, so
  // a save reports its disk errors in one form with path and errno.
  try {
    return saglama::dosya_saglamasi(saglama::Tur::SHA1, yol);
  } catch (const saglama::DosyaOkunamadi& e) {
    throw fs::filesystem_error(e.acilamadi() ? "Dosya açılamadı" : "Dosya okunamadı", yol,
                               std::error_code(e.hata_no(), std::generic_category()));
  }
}

// The result is relative to the folder of the calculation file, not to the working directory. It
// is worked out on the text of the paths: /a/b/p.step seen from /a/c/x gives ../b/p.step. Two
// paths with no relative form, such as different root names, give an empty path and so nullopt,
// which kaydet writes as null.
std::optional<std::string> goreli_yol(const fs::path& hedef, const fs::path& hesap_yolu) {
  const fs::path g = mutlak(hedef).lexically_relative(mutlak(hesap_yolu).parent_path());
  if (g.empty()) return std::nullopt;
  return g.string();
}

namespace {

std::string simdi() {
  const std::time_t t = std::time(nullptr);
  std::tm yerel{};
  // localtime_r fills the caller's own struct, so threads do not share a static buffer. The text
  // is local time with no zone, so stamps made in different zones do not order reliably.
  localtime_r(&t, &yerel);
  char s[32];
  std::strftime(s, sizeof s, "%Y-%m-%d %H:%M:%S", &yerel);
  return s;
}

Nesne malzeme_nesnesi(const malzeme::Malzeme& m) {
  return Nesne{{"ad", m.ad},
               {"E", m.E},
               {"nu", m.nu},
               {"rho", m.rho},
               {"Re", m.Re},
               {"Rm", m.Rm},
               {"hal_bagimli", m.hal_bagimli}};
}

// Holds the scalar and keyed data of a mesh; its node and element tables go into the npz arrays of
// sonuc_dizileri. All six keys are put unconditionally, which montaj_nesnesi relies on.
Nesne ag_nesnesi(const ag::Ag& a) {
  Nesne n;
  n.koy("bicim", ag::AG_BICIMI);
  n.koy("kenar", a.kenar);
  n.koy("hacim", a.hacim);
  n.koy("sure", hesap::sozluk(a.sure));
  n.koy("izdusum", a.izdusum ? Deger(a.izdusum->sozluk()) : Deger());
  Nesne i;
  // JSON keys are text, so face number 12 becomes "12" and a reader has to turn it back into a
  // number.
  for (const auto& [yuz, h] : a.inceltme) i.koy(metin::tam(yuz), h);
  n.koy("inceltme", std::move(i));
  return n;
}

Nesne montaj_nesnesi(const montaj::Bilgi& m) {
  Nesne n;
  n.koy("adet", static_cast<int64_t>(m.katilar.size()));
  json::Dizi kenarlar;
  for (double k : m.kenarlar) kenarlar.emplace_back(k);
  n.koy("kenarlar", std::move(kenarlar));
  json::Dizi temaslar;
  // A contact is a bare five-element array, read by position: i, yi, j, yj, alan. Changing the
  // order changes the format without any key showing it.
  for (const auto& [a, alan] : m.temaslar) temaslar.emplace_back(json::Dizi{a.i, a.yi, a.j, a.yj, alan});
  n.koy("temaslar", std::move(temaslar));
  json::Dizi ic;
  for (const auto& k : m.ic_ice)
    ic.emplace_back(
        Nesne{{"kole", k.kole}, {"ana", k.ana}, {"yuzler", sayilar(k.yuzler)}, {"alan", k.alan}, {"hacim", k.hacim}});
  n.koy("ic_ice", std::move(ic));
  json::Dizi baglar;
  for (const auto& b : m.baglar) baglar.emplace_back(b.sozluk());
  n.koy("baglar", std::move(baglar));
  json::Dizi kumeler;
  for (const auto& k : m.kumeler) kumeler.emplace_back(sayilar(k));
  n.koy("kumeler", std::move(kumeler));
  json::Dizi kutleler;
  for (double k : m.kutleler) kutleler.emplace_back(k);
  n.koy("kutleler", std::move(kutleler));
  json::Dizi uyarilar;
  for (const auto& u : m.uyarilar) uyarilar.emplace_back(u);
  n.koy("uyarilar", std::move(uyarilar));
  n.koy("sureler", hesap::sozluk(m.sureler));
  json::Dizi malzemeler;
  for (const auto& mz : m.malzemeler) malzemeler.emplace_back(malzeme_nesnesi(mz));
  n.koy("malzemeler", std::move(malzemeler));
  json::Dizi aglar;
  for (const auto& a : m.aglar) {
    Nesne g = ag_nesnesi(a);
    Nesne h;
    // Each solid's mesh repeats the object of ag_nesnesi without "bicim", which the merged mesh's
    // object already carries. The result of bul is dereferenced unchecked, so a key renamed or
    // made conditional in ag_nesnesi must be changed here too.
    for (const char* k : {"kenar", "hacim", "sure", "izdusum", "inceltme"}) h.koy(k, *g.bul(k));
    aglar.emplace_back(std::move(h));
  }
  n.koy("aglar", std::move(aglar));
  return n;
}

// The offsets are running sums that start at 0, one entry longer than the list of solids. Solids
// of 100 and 50 elements give 0, 100, 150, and solid i (from 0) owns rows offset[i] up to, but not
// including, offset[i+1].
void montaj_dizileri(const montaj::Bilgi& m, npz::Arsiv& a) {
  std::vector<int64_t> tet{0}, sinir{0};
  for (const auto& g : m.aglar) {
    tet.push_back(tet.back() + g.tet10.rows());
    sinir.push_back(sinir.back() + g.sinir.rows());
  }
  a.emplace_back("dugum_ofset", npz::tamlar(m.dugum_ofset));
  a.emplace_back("tet_ofset", npz::tamlar(tet));
  a.emplace_back("sinir_ofset", npz::tamlar(sinir));
  a.emplace_back("bag_dugum", npz::mantiklar(m.bag_dugum));
}

// Mode shapes (3n x m) as the n x 3 x m array of 32-bit floats.
npz::Dizi kip_dizisi(const hesap::Kipler& k, int64_t n) {
  // The reshape is valid only for three rows per node: with n = 4 and two modes, a 12 x 2 matrix
  // becomes 4 x 3 x 2.
  if (k.rows() != 3 * n) throw std::invalid_argument("Kip dizisi düğüm sayısıyla uyuşmuyor.");
  return npz::kayanlar_f4(k, {n, 3, static_cast<int64_t>(k.cols())});
}

npz::Arsiv sonuc_dizileri(const hesap::Sonuc& r) {
  const int64_t n = r.ag.dugum.rows();
  // Per-node arrays must match the node count and sinir_yuz must have one entry per boundary face.
  // A mismatch stops the save before the target file is touched.
  if (r.u.rows() != n || r.gerilme.rows() != n || r.gecerli.size() != n || r.sabit_dugum.size() != n ||
      r.ag.sinir_yuz.size() != r.ag.sinir.rows())
    throw std::invalid_argument("Sonucun dizileri ağın düğüm sayısıyla uyuşmuyor.");
  npz::Arsiv a;
  a.emplace_back("dugum", npz::kayanlar(r.ag.dugum));
  a.emplace_back("tet10", npz::tamlar(r.ag.tet10));
  a.emplace_back("sinir", npz::tamlar(r.ag.sinir));
  a.emplace_back("sinir_yuz", npz::tamlar(std::vector<int64_t>(r.ag.sinir_yuz.data(),
                                                               r.ag.sinir_yuz.data() + r.ag.sinir_yuz.size())));
  a.emplace_back("u", npz::kayanlar(r.u));
  a.emplace_back("gerilme", npz::kayanlar(r.gerilme));
  a.emplace_back("gecerli", npz::mantiklar(r.gecerli));
  a.emplace_back("sabit_dugum", npz::mantiklar(r.sabit_dugum));
  a.emplace_back("frekanslar",
                 npz::kayanlar(std::vector<double>(r.frekanslar.data(), r.frekanslar.data() + r.frekanslar.size())));
  if (r.kipler) a.emplace_back("kipler", kip_dizisi(*r.kipler, n));
  // Presence carries meaning: an existing but empty array says buckling was computed and no mode
  // was found, while a missing one says it was not computed. Writing an empty array for both would
  // lose that.
  if (r.burkulma)
    a.emplace_back("burkulma",
                   npz::kayanlar(std::vector<double>(r.burkulma->data(), r.burkulma->data() + r.burkulma->size())));
  if (r.burkulma_kipleri) a.emplace_back("burkulma_kipleri", kip_dizisi(*r.burkulma_kipleri, n));
  if (r.montaj) montaj_dizileri(*r.montaj, a);
  return a;
}

Nesne sonuc_nesnesi(const hesap::Sonuc& r) {
  const hesap::Girdi& g = r.girdi;
  Nesne s;
  // The input the result was computed from, kept under "sonuc" apart from the current settings
  // that kaydet writes at the top level. Both come from hesap_girdi_sozlugu, so they have the same
  // form and can be compared.
  s.koy("girdi", hesap_girdi_sozlugu(g.kati_no, g.malzeme, girdi_kosullari(g), g.kenar, g.frekans_adedi, g.malzemeler,
                                     g.burkulma_adedi, g.incelt, g.yorulma));
  s.koy("malzeme", malzeme_nesnesi(r.malzeme));
  s.koy("sureler", hesap::sozluk(r.sureler));
  s.koy("cozum", r.cozum.sozluk());
  json::Dizi u;
  for (const auto& m : r.uyarilar) u.emplace_back(m);
  s.koy("uyarilar", std::move(u));
  s.koy("kutle_kg", r.kutle_kg);
  // Null stands both for no fatigue result and for a fatigue result without a convergence record.
  s.koy("yorulma_yakinsama", r.yorulma && r.yorulma->yakinsama ? Deger(*r.yorulma->yakinsama) : Deger());
  s.koy("toplam_yuk", sayilar(r.toplam_yuk));
  s.koy("tepki", sayilar(r.tepki));
  s.koy("ag", ag_nesnesi(r.ag));
  if (r.montaj) s.koy("montaj", montaj_nesnesi(*r.montaj));
  return s;
}

// The calculation file's sentence for a failed step of the atomic write.
const char* adim_cumlesi(kmq::dosya::YazmaHatasi::Adim adim) {
  using Adim = kmq::dosya::YazmaHatasi::Adim;
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // new step. The return below the switch covers values outside the list.
  switch (adim) {
    case Adim::EskiSilinemedi:
      return "Eski geçici dosya silinemedi";
    case Adim::Acilamadi:
      return "Geçici dosya açılamadı";
    case Adim::Yazilamadi:
      return "Hesap dosyası yazılamadı";
    case Adim::Kapatilamadi:
      return "Hesap dosyası kapatılamadı";
    case Adim::Esitlenemedi:
      return "Hesap dosyası eşitlenemedi";
    case Adim::YerineKonamadi:
      return "Hesap dosyası yerine konamadı";
  }
  return "Hesap dosyası yazılamadı";
}

// The bytes through the atomic write; a failed system call is a filesystem_error with its errno.
void yerine_yaz(const fs::path& yol, const std::string& bayt) {
  // A refused target is a HesapDosyasiHatasi, unlike a failing system call below. filesystem_error
  // derives from runtime_error, so one thrown by this check is converted as well.
  try {
    kmq::dosya::duzenli_yer_denetle(yol);
  } catch (const std::runtime_error& e) {
    throw HesapDosyasiHatasi(std::string("Hesap dosyası yazılamadı: ") + e.what());
  }
  try {
    kmq::dosya::atomik_yaz(yol, bayt);
  } catch (const kmq::dosya::YazmaHatasi& e) {
    throw fs::filesystem_error(adim_cumlesi(e.adim()), e.yol(), std::error_code(e.hata_no(), std::generic_category()));
  }
}

}  // namespace

// The dosya stored here is what kaydet compares with the part file; a result without its input
// gets an empty one.
HareketKaydi hareket_kaydi(const hareket::Sonuc& r) {
  auto [meta, diziler] = hareket::sonuc_sozlugu(r);
  return HareketKaydi{r.girdi ? r.girdi->dosya : std::string(), Deger(std::move(meta)), std::move(diziler)};
}

// The three pointers may be null. Everything is checked, collected and serialised in memory first,
// and yerine_yaz comes last, so an exception on the way leaves an earlier file at yol as it was.
fs::path kaydet(const fs::path& yol, const Kurgu& kurgu, const hesap::Sonuc* sonuc,
                const std::vector<ag::Kati>* katilar, const HareketKaydi* hareket_sonuc) {
  const fs::path step = mutlak(kurgu.step);
  if (!duzenli_dosya(step)) throw HesapDosyasiHatasi("Parça dosyası bulunamadı: " + step.string());
  // Refusals first: nothing is read or written for them.
  if (hareket_sonuc) {
    // Both sides go through mutlak so that the same file named in two ways is compared in one
    // form.
    if (mutlak(hareket_sonuc->dosya) != step) throw HesapDosyasiHatasi("Hareket sonucu bu parçaya ait değil.");
    if (!hareket_sonuc->sonuc.nesne_mi()) throw std::invalid_argument("Hareket sonucu bir JSON nesnesi değil.");
  }
  if (sonuc) {
    if (mutlak(sonuc->girdi.dosya) != step) throw HesapDosyasiHatasi("Sonuç bu parçaya ait değil.");
  }

  // Declared outside the block because katilar may point into it until the geometry trace is taken
  // below.
  std::optional<std::vector<ag::Kati>> okunan;
  if (katilar == nullptr) {
    // A part that cannot be meshed from is no reason to lose the save: on AgHatasi katilar stays
    // null and the document goes without its two geometry keys. Other exceptions still end the
    // save.
    try {
      okunan = ag::step_oku(step);
      katilar = &*okunan;
    } catch (const AgHatasi&) {
    }
  }

  Nesne belge;
  belge.koy("bicim", BICIM);
  belge.koy("program", std::string(AD) + " " + SURUM);
  belge.koy("kayit", simdi());
  Nesne s;
  s.koy("yol", step.string());
  const auto goreli = goreli_yol(step, yol);
  s.koy("goreli", goreli ? Deger(*goreli) : Deger());
  s.koy("ad", step.filename().string());
  s.koy("boyut", static_cast<int64_t>(fs::file_size(step)));
  s.koy("sha1", step_sha1(step));
  if (katilar != nullptr && !katilar->empty()) {
    s.koy("geometri", ag::geometri_izi(*katilar));
    s.koy("geometri_bicimi", ag::GEOMETRI_IZI_BICIMI);
  }
  belge.koy("step", std::move(s));
  // These keys land at the top level beside "step", "kayit" and "sonuc", so a key added to
  // hesap_girdi_sozlugu must not reuse one of those names.
  for (auto& [k, v] :
       hesap_girdi_sozlugu(kurgu.kati_no, kurgu.malzeme, kurgu.kosullar, kurgu.kenar, kurgu.frekans_adedi,
                           kurgu.malzemeler, kurgu.burkulma_adedi, kurgu.incelt, kurgu.yorulma))
    belge.koy(k, v);
  if (kurgu.hareket && !kurgu.hareket->empty()) belge.koy("hareket", *kurgu.hareket);
  if (hareket_sonuc) belge.koy("hareket_sonuc", hareket_sonuc->sonuc);
  std::optional<npz::Arsiv> diziler;
  if (sonuc) {
    belge.koy("sonuc", sonuc_nesnesi(*sonuc));
    diziler = sonuc_dizileri(*sonuc);
  }

  json::Ayar ayar;
  ayar.girinti = 1;
  ayar.ascii = false;
  ayar.oge_ayrac = ",";
  // belge is moved from here, so whatever belongs in hesap.json has to be put before this line.
  const std::string belge_metni = json::yaz(Deger(std::move(belge)), ayar);
  // The serialised texts are named locals that outlive the zip::yaz call, whichever way the member
  // list holds their bytes.
  const std::string sonuc_npz = diziler ? npz::bayt_yaz(*diziler) : std::string();
  const std::string hareket_npz = hareket_sonuc ? npz::bayt_yaz(hareket_sonuc->diziler) : std::string();
  std::vector<zip::Yazilacak> uyeler{{"hesap.json", belge_metni, true}};
  // The npz members exist exactly when "sonuc" or "hareket_sonuc" was put into the document, so
  // document and arrays stay paired.
  if (diziler) uyeler.push_back({"sonuc.npz", sonuc_npz, false});
  if (hareket_sonuc) uyeler.push_back({"hareket.npz", hareket_npz, false});
  yerine_yaz(yol, zip::yaz(uyeler, "Hesap dosyası"));
  return yol;
}

}  // namespace kmq::hesap_dosyasi
