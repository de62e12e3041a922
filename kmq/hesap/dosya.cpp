// Calculation file: set-up object, writer, opener with the part check, result rebuild.
#include "kmq/temel/dosya.h"
#include "kmq/hesap/dosya.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "kmq/ag/ag.h"
#include "kmq/ag/eleman.h"
#include "kmq/hareket/kayit.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/json_okur.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/ozet.h"
#include "kmq/temel/zip.h"

namespace kmq::hesap_dosyasi {

namespace fs = std::filesystem;
using json::Deger;
using json::Nesne;

namespace {

// ---------------------------------------------------------------- reading helpers

[[noreturn]] void bozuk(const std::string& neden) { throw HesapDosyasiHatasi(BOZUK + neden); }

// A damaged part of the file said in Turkish; the reader's own text goes to the day's log.
[[noreturn]] void bozuk(const std::string& neden, const std::string& ayrinti) {
  // The technical detail is logged before the throw, since nothing after it would run. The
  // exception itself carries only `neden` behind the BOZUK prefix, so parser and archive wording
  // stays out of the sentence shown to the user.
  gunluk::yaz("Hesap dosyası okunamadı: " + ayrinti);
  bozuk(neden);
}

// What a member of the archive holds, as the user knows it.
std::string kisim(const std::string& uye) {
  // An unknown member name is quoted as it stands. An empty name gets the general wording instead,
  // so the sentence never shows a pair of empty quotes.
  if (uye == "hesap.json") return "hesap bilgileri kısmı";
  if (uye == "sonuc.npz") return "sonuç kısmı";
  if (uye == "hareket.npz") return "hareket sonucu kısmı";
  return uye.empty() ? std::string("arşivin bir kısmı") : "\"" + uye + "\" kısmı";
}

std::string anahtar_metni(std::string_view k) { return "\"" + std::string(k) + "\""; }

// A stored value echoed in a sentence: only a finite one is printed.
std::string deger_eki(double x) { return std::isfinite(x) ? " (" + metin::kayan(x) + ")" : std::string(); }

// A stored array that does not hold what the result needs: the result part of the file is
// damaged; the array's name goes to the day's log.
[[noreturn]] void dizi_bozuk(const std::string& ayrinti) { bozuk(kisim("sonuc.npz") + " bozuk", ayrinti); }

// A damaged document: the okunamadı sentence naming the key or the value. Null is absent for a key
// looked up with Okur::dolu and a value that does not convert for one looked up with Nesne::bul.
[[noreturn]] void belge_cumlesi(const json::Sorun& s) {
  // For a missing key `s.ne` is the bare key handed to gerekli, so it is quoted here. For the
  // other faults it is the text the caller passed, which already carries its own quotes (as in
  // "\"yuzler\""), and quoting it again would double them.
  if (s.kusur == json::Kusur::AnahtarYok) bozuk(anahtar_metni(s.ne) + " anahtarı yok");
  const std::string ne(s.ne);
  // Each bozuk call throws, so the cases need no break and cannot fall into one another. The two
  // real-number kinds leave the switch on purpose and share the sentence after it.
  switch (s.beklenen) {
    case json::Beklenen::Nesne:
      bozuk(ne + " bir nesne değil");
    case json::Beklenen::Dizi:
      bozuk(ne + " bir dizi değil");
    case json::Beklenen::Metin:
      bozuk(ne + " bir metin değil");
    case json::Beklenen::Tam:
      bozuk(ne + " tam sayıya çevrilemiyor");
    case json::Beklenen::Gercek:
    case json::Beklenen::Sayi:
      break;
  }
  bozuk(ne + " sayıya çevrilemiyor");
}

// Reader shared by the whole file. Its fault handler does not return, so an OKUR call either
// yields a value of the right kind or throws HesapDosyasiHatasi; callers use the result without
// testing it.
constexpr json::Okur OKUR(belge_cumlesi);

// A result's solid number is 0 (the whole assembly) or a solid; its edge is finite and above zero.
void kati_ve_kenar_denetle(int64_t kati_no, const std::optional<double>& kenar) {
  // An absent edge passes, because the edge is optional in the set-up. A solid number is tested
  // here only from below; the upper bound needs the list of solids and is tested in sonuc_kur.
  if (kati_no < 0) bozuk("\"kati_no\" sıfır ya da pozitif değil (" + metin::tam(kati_no) + ")");
  if (kenar && !(std::isfinite(*kenar) && *kenar > 0.0))
    bozuk("\"kenar\" sıfırdan büyük sonlu bir sayı değil" + deger_eki(*kenar));
}

// A real of a condition: finite, as every option reader demands.
double sonlu_al(const Deger& d, const std::string& ne) {
  // Converting to a real does not settle whether the number is finite, so that is tested apart. A
  // NaN or an infinity stops here under the name of its field instead of entering a condition.
  const double x = OKUR.gercek(d, ne);
  if (!std::isfinite(x)) bozuk(ne + " sonlu bir sayı değil");
  return x;
}

// The key must be present and hold exactly three components, so [0, 0] and [0, 0, 1, 0] are both
// refused. An error in one component names the whole vector's key, not the position inside it.
sinir::Vektor3 vektor_al(const Nesne& n, std::string_view k) {
  const json::Dizi& a = OKUR.dizi(OKUR.gerekli(n, k), anahtar_metni(k));
  if (a.size() != 3) bozuk(anahtar_metni(k) + " üç bileşenli değil");
  return {sonlu_al(a[0], anahtar_metni(k)), sonlu_al(a[1], anahtar_metni(k)), sonlu_al(a[2], anahtar_metni(k))};
}

// Printed form of a stored value, as Python prints it.
std::string basili(const Deger* d) {
  // An absent member and a stored null print alike, which lets callers pass the result of
  // Nesne::bul without a test. Booleans are handled before the JSON writer because that one would
  // print true and false in lower case.
  if (d == nullptr || d->bos_mu()) return "None";
  if (d->metin_mi()) return metin::repr(d->metin());
  if (d->mantik_mi()) return d->mantik() ? "True" : "False";
  return json::yaz(*d);
}

// Text form of a stored tag (str() in Python).
std::string metin_bicimi(const Deger* d) {
  // Differs from basili only for a text, which is returned without the repr form. The format
  // messages use this one, the message about an unknown condition kind uses basili.
  if (d == nullptr || d->bos_mu()) return "None";
  if (d->metin_mi()) return d->metin();
  return basili(d);
}

// Equality of set-up objects: members in any order, numbers by value (2 equals 2.0).
bool esit(const Deger& a, const Deger& b) {
  // Two integers are compared as integers, because doubles cannot tell neighbours above 2^53
  // apart. Once either side is a real, both are compared as reals.
  if (a.sayi_mi() && b.sayi_mi()) {
    if (a.tam_mi() && b.tam_mi()) return a.tam() == b.tam();
    return a.sayi() == b.sayi();
  }
  // Order counts in arrays: the same conditions listed in another order are unequal. ayni_kurgu
  // therefore brings its list into a fixed order before it gets here.
  if (a.dizi_mi() && b.dizi_mi()) {
    if (a.dizi().size() != b.dizi().size()) return false;
    for (size_t i = 0; i < a.dizi().size(); ++i)
      if (!esit(a.dizi()[i], b.dizi()[i])) return false;
    return true;
  }
  // With equal member counts and keys that occur once per object, looking up each key of `a` in
  // `b` is enough; a key found only in `b` would force one of `a` to be missing there.
  if (a.nesne_mi() && b.nesne_mi()) {
    if (a.nesne().size() != b.nesne().size()) return false;
    for (const auto& [k, v] : a.nesne()) {
      const Deger* w = b.nesne().bul(k);
      if (w == nullptr || !esit(v, *w)) return false;
    }
    return true;
  }
  // Texts, booleans, nulls and pairs of different kinds end here and are left to Deger's own
  // comparison.
  return a == b;
}

json::Dizi sayilar(const std::vector<int64_t>& v) {
  json::Dizi a;
  for (int64_t x : v) a.emplace_back(x);
  return a;
}
json::Dizi sayilar(const sinir::Vektor3& v) { return {Deger(v[0]), Deger(v[1]), Deger(v[2])}; }
json::Dizi sayilar(const Nokta3& v) { return {Deger(v[0]), Deger(v[1]), Deger(v[2])}; }

// The path is made absolute from the current folder and "." and ".." are resolved as text: with
// the current folder /x, "a/../b.step" becomes "/x/b.step". Symbolic links are not followed, so
// paths compared through this function are compared by their spelling.
fs::path mutlak(const fs::path& p) { return fs::absolute(p).lexically_normal(); }

// The error_code form keeps a missing or unreachable path from throwing; it simply counts as no
// regular file. An empty path is answered before the disk is asked.
bool duzenli_dosya(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

}  // namespace

// ---------------------------------------------------------------- conditions

Nesne kosul_sozlugu(const sinir::Kosul& k) {
  // Each branch writes the tag and member names that kosul_nesnesi reads back, so the two must
  // change together. The last else takes whatever kind is left in the variant: a new kind needs
  // its own branch before it, or it would be treated as "atalet".
  Nesne n;
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, sinir::Sabit>) {
          n.koy("tur", "sabit");
          n.koy("yuzler", sayilar(r.yuzler()));
        } else if constexpr (std::is_same_v<T, sinir::Kuvvet>) {
          n.koy("tur", "kuvvet");
          n.koy("yuzler", sayilar(r.yuzler()));
          n.koy("F", sayilar(r.F()));
          if (r.dik()) n.koy("dik", *r.dik());
        } else if constexpr (std::is_same_v<T, sinir::Basinc>) {
          n.koy("tur", "basinc");
          n.koy("yuzler", sayilar(r.yuzler()));
          n.koy("p", r.p());
        } else if constexpr (std::is_same_v<T, sinir::YerCekimi>) {
          n.koy("tur", "yercekimi");
          n.koy("g", sayilar(r.g()));
        } else if constexpr (std::is_same_v<T, sinir::YatakYuku>) {
          n.koy("tur", "yatak");
          n.koy("yuzler", sayilar(r.yuzler()));
          n.koy("F", sayilar(r.F()));
          n.koy("nokta", sayilar(r.nokta()));
          n.koy("eksen", sayilar(r.eksen()));
        } else {
          n.koy("tur", "atalet");
          n.koy("a0", sayilar(r.a0()));
          n.koy("alfa", sayilar(r.alfa()));
          n.koy("omega", sayilar(r.omega()));
          n.koy("merkez", sayilar(r.merkez()));
          n.koy("g", sayilar(r.g()));
          // Stored as null when absent, while `dik` above is left out altogether. kosul_nesnesi
          // looks both up with Okur::dolu, which treats null as absent, so both forms come back as
          // an empty optional. Changing one of them would alter the stored object, though not what
          // is read from it.
          n.koy("an", r.an() ? Deger(*r.an()) : Deger());
        }
      },
      k);
  return n;
}

sinir::Kosul kosul_nesnesi(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "koşul");
  const Deger* tur = n.bul("tur");
  sinir::YuzListesi yuzler;
  // The faces are read before the kind is looked at, since most kinds need them. "yercekimi" and
  // "atalet" are written without this member, and for them the list just stays empty and unused.
  if (const Deger* y = n.bul("yuzler"))
    for (const Deger& e : OKUR.dizi(*y, "\"yuzler\"")) yuzler.push_back(OKUR.tam(e, "yüz numarası"));
  // A tag that is not a text leaves `t` empty and `metin` false, so none of the comparisons below
  // can match and the value ends in the error at the bottom, where it is still printed.
  const std::string t = tur != nullptr && tur->metin_mi() ? tur->metin() : std::string();
  const bool metin = tur != nullptr && tur->metin_mi();
  if (metin && t == "sabit") return sinir::Sabit(yuzler);
  if (metin && t == "kuvvet") {
    std::optional<double> dik;
    if (const Deger* v = json::Okur::dolu(n, "dik")) dik = sonlu_al(*v, "\"dik\"");
    return sinir::Kuvvet(yuzler, vektor_al(n, "F"), dik);
  }
  if (metin && t == "basinc") return sinir::Basinc(yuzler, sonlu_al(OKUR.gerekli(n, "p"), "\"p\""));
  if (metin && t == "yercekimi") return sinir::YerCekimi(vektor_al(n, "g"));
  if (metin && t == "yatak")
    return sinir::YatakYuku(yuzler, vektor_al(n, "F"), vektor_al(n, "nokta"), vektor_al(n, "eksen"));
  if (metin && t == "atalet") {
    std::optional<double> an;
    if (const Deger* v = json::Okur::dolu(n, "an")) an = sonlu_al(*v, "\"an\"");
    return sinir::AtaletYuku(vektor_al(n, "a0"), vektor_al(n, "alfa"), vektor_al(n, "omega"), vektor_al(n, "merkez"),
                             vektor_al(n, "g"), an);
  }
  // Thrown directly and so without the BOZUK prefix: the sentence is about a kind that is not
  // known here. A missing tag is printed as None.
  throw HesapDosyasiHatasi("Hesap dosyasında bilinmeyen koşul türü: " + basili(tur));
}

// ---------------------------------------------------------------- fatigue settings

namespace {

template <class C>
void grup_ekle(C& c, int64_t no, const std::string& g) {
  // The container type decides at compile time which way is used. A sequence gets the pair
  // appended, so repeated numbers stay side by side; a map is assigned by key, so the last entry
  // for a number wins.
  if constexpr (requires { c.emplace_back(no, g); })
    c.emplace_back(no, g);
  else
    c[no] = g;
}

}  // namespace

Deger yorulma_sozlugu(const yorulma::Ayar* ayar) {
  // No settings give a JSON null, which yorulma_nesnesi turns back into a null pointer.
  if (ayar == nullptr) return Deger();
  const yorulma::Ayar& a = *ayar;
  Nesne n;
  n.koy("R", a.R);
  n.koy("N", a.N ? Deger(*a.N) : Deger());
  n.koy("Rz", a.Rz);
  n.koy("hasar", a.hasar);
  n.koy("muayene", a.muayene);
  n.koy("yakinsama", a.yakinsama);
  // JSON keys are texts, so solid 3 is stored under "3"; yorulma_nesnesi converts the key back
  // with OKUR.tam.
  Nesne g;
  if (a.gruplar)
    for (const auto& [no, grup] : *a.gruplar) g.koy(metin::tam(no), grup);
  // A present but empty group table is written as null, exactly like an absent one. The two
  // therefore count as the same set-up when ayni_kurgu compares the objects.
  n.koy("gruplar", g.empty() ? Deger() : Deger(std::move(g)));
  // `miner` and `D_izin` are written only together with a spectrum. Without one, a difference in
  // these two fields neither reaches the file nor makes ayni_kurgu report a changed set-up, and
  // reading gives the defaults of yorulma::Ayar.
  if (a.kollektif) {
    json::Dizi k;
    for (const auto& [oran, cevrim] : *a.kollektif) k.emplace_back(json::Dizi{Deger(oran), Deger(cevrim)});
    n.koy("kollektif", std::move(k));
    n.koy("miner", a.miner);
    n.koy("D_izin", a.D_izin);
  }
  // An empty weld list is left out like an absent one, and _dikisler gives an empty optional for a
  // missing member, so the round trip agrees. Inside a weld, an unset thickness is stored as null.
  if (a.dikisler && !a.dikisler->empty()) {
    json::Dizi d;
    for (const auto& s : *a.dikisler)
      d.emplace_back(Nesne{{"dikis", s.dikis_yuz},
                           {"levha", s.levha_yuz},
                           {"t", s.t ? Deger(*s.t) : Deger()},
                           {"FAT", s.FAT},
                           {"ad", s.ad}});
    n.koy("dikisler", std::move(d));
  }
  return n;
}

// Returns an empty optional for an absent member and for a value that json::dogruluk counts as
// false. Anything else has to be an array of weld objects, and one bad entry refuses the whole
// list.
std::optional<std::vector<kaynak::Dikis>> _dikisler(const Deger* liste) {
  if (liste == nullptr || !json::dogruluk(*liste)) return std::nullopt;
  std::vector<kaynak::Dikis> r;
  for (const Deger& e : OKUR.dizi(*liste, "\"dikisler\"")) {
    const Nesne& n = OKUR.nesne(e, "dikiş");
    kaynak::Dikis d;
    d.dikis_yuz = OKUR.tam(OKUR.gerekli(n, "dikis"), "\"dikis\"");
    d.levha_yuz = OKUR.tam(OKUR.gerekli(n, "levha"), "\"levha\"");
    // A null thickness counts as absent. `FAT` and `ad` are looked up with bul instead, so they
    // may be missing and then keep the defaults of kaynak::Dikis, but a stored null goes to the
    // converter and is refused there.
    if (const Deger* t = json::Okur::dolu(n, "t")) d.t = OKUR.gercek(*t, "\"t\"");
    if (const Deger* f = n.bul("FAT")) d.FAT = OKUR.gercek(*f, "\"FAT\"");
    if (const Deger* ad = n.bul("ad")) d.ad = OKUR.metin(*ad, "\"ad\"");
    r.push_back(std::move(d));
  }
  return r;
}

// Reads what yorulma_sozlugu wrote. `R` and `Rz` are required; the others may be missing and then
// keep their default or the value false. The object is filled while it is still mutable and handed
// out as a pointer to const, so its holders can share it without one changing it for the others.
std::shared_ptr<const yorulma::Ayar> yorulma_nesnesi(const Deger* d) {
  if (d == nullptr || !json::dogruluk(*d)) return nullptr;
  const Nesne& n = OKUR.nesne(*d, "\"yorulma\"");
  auto a = std::make_shared<yorulma::Ayar>();
  a->R = OKUR.gercek(OKUR.gerekli(n, "R"), "\"R\"");
  if (const Deger* v = json::Okur::dolu(n, "N")) a->N = OKUR.gercek(*v, "\"N\"");
  a->Rz = OKUR.gercek(OKUR.gerekli(n, "Rz"), "\"Rz\"");
  if (const Deger* v = n.bul("hasar")) a->hasar = OKUR.metin(*v, "\"hasar\"");
  a->muayene = n.bul("muayene") != nullptr && json::dogruluk(*n.bul("muayene"));
  a->yakinsama = n.bul("yakinsama") != nullptr && json::dogruluk(*n.bul("yakinsama"));
  // Keys are turned back into solid numbers, "3" into 3. A key that is no whole number is refused
  // with the wording "katı numarası" instead of being skipped.
  if (const Deger* v = json::Okur::dolu(n, "gruplar"); v && json::dogruluk(*v)) {
    a->gruplar.emplace();
    for (const auto& [k, g] : OKUR.nesne(*v, "\"gruplar\""))
      grup_ekle(*a->gruplar, OKUR.tam(Deger(k), "katı numarası"), OKUR.metin(g, "grup anahtarı"));
  }
  // There is no dogruluk test here, unlike for the groups: a stored empty array comes back as a
  // spectrum that is present but has no blocks. Each block must be a pair of amplitude ratio and
  // cycle count, in that order.
  if (const Deger* v = json::Okur::dolu(n, "kollektif")) {
    a->kollektif.emplace();
    for (const Deger& b : OKUR.dizi(*v, "\"kollektif\"")) {
      const json::Dizi& ik = OKUR.dizi(b, "kollektif bloğu");
      if (ik.size() != 2) bozuk("kollektif bloğu iki değerli değil");
      a->kollektif->emplace_back(OKUR.gercek(ik[0], "genlik oranı"), OKUR.gercek(ik[1], "çevrim sayısı"));
    }
  }
  if (const Deger* v = n.bul("miner")) a->miner = OKUR.metin(*v, "\"miner\"");
  if (const Deger* v = n.bul("D_izin")) a->D_izin = OKUR.gercek(*v, "\"D_izin\"");
  a->dikisler = _dikisler(n.bul("dikisler"));
  return a;
}

// ---------------------------------------------------------------- set-up object

Nesne _girdi_sozlugu(int64_t kati_no, const std::string& malzeme, const std::vector<sinir::Kosul>& kosullar,
                     const std::optional<double>& kenar, int64_t frekans_adedi,
                     const std::optional<std::map<int64_t, std::string>>& malzemeler, int64_t burkulma_adedi,
                     bool incelt, const std::shared_ptr<const yorulma::Ayar>& yorulma) {
  // This object is both what is stored and what ayni_kurgu compares. A new set-up field has to be
  // added here, or it is lost on saving and a change to it goes unnoticed; kurgu_oku and
  // sonuc_girdisi must then read it as well.
  Nesne n;
  n.koy("kati_no", kati_no);
  n.koy("malzeme", malzeme);
  n.koy("kenar", kenar ? Deger(*kenar) : Deger());
  n.koy("frekans_adedi", frekans_adedi);
  json::Dizi k;
  for (const auto& c : kosullar) k.emplace_back(kosul_sozlugu(c));
  n.koy("kosullar", std::move(k));
  n.koy("incelt", incelt);
  // The buckling count, the fatigue settings and the material table are written only when they are
  // in use. A set-up without them thus gives the same object as one that has no such members, and
  // the readers fall back to their defaults for the missing keys.
  if (burkulma_adedi != 0) n.koy("burkulma_adedi", burkulma_adedi);
  if (yorulma) n.koy("yorulma", yorulma_sozlugu(yorulma.get()));
  if (malzemeler && !malzemeler->empty()) {
    Nesne m;
    for (const auto& [no, ad] : *malzemeler) m.koy(metin::tam(no), ad);
    n.koy("malzemeler", std::move(m));
  }
  return n;
}

// An absent, null or empty table gives an empty optional, matching the writer, which leaves an
// empty table out. Two keys that convert to the same solid number leave the later name in place.
std::optional<std::map<int64_t, std::string>> _malzemeler(const Deger& d) {
  const Deger* m = json::Okur::dolu(OKUR.nesne(d, "kurgu"), "malzemeler");
  if (m == nullptr) return std::nullopt;
  std::map<int64_t, std::string> sonuc;
  for (const auto& [k, v] : OKUR.nesne(*m, "\"malzemeler\""))
    sonuc[OKUR.tam(Deger(k), "katı numarası")] = OKUR.metin(v, "malzeme adı");
  if (sonuc.empty()) return std::nullopt;
  return sonuc;
}

// Takes the whole document, because kaydet puts the set-up members at its top level. Solid number,
// material and conditions are required, the rest is optional. The part's path is not set here:
// `ac` fills `step` after it has searched for the file.
Kurgu kurgu_oku(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "kurgu");
  Kurgu k;
  k.kati_no = OKUR.tam(OKUR.gerekli(n, "kati_no"), "\"kati_no\"");
  k.malzeme = OKUR.metin(OKUR.gerekli(n, "malzeme"), "\"malzeme\"");
  for (const Deger& c : OKUR.dizi(OKUR.gerekli(n, "kosullar"), "\"kosullar\"")) k.kosullar.push_back(kosul_nesnesi(c));
  if (const Deger* v = json::Okur::dolu(n, "kenar")) k.kenar = OKUR.gercek(*v, "\"kenar\"");
  if (const Deger* v = n.bul("frekans_adedi")) k.frekans_adedi = OKUR.tam(*v, "\"frekans_adedi\"");
  k.malzemeler = _malzemeler(d);
  if (const Deger* v = n.bul("burkulma_adedi")) k.burkulma_adedi = OKUR.tam(*v, "\"burkulma_adedi\"");
  // A missing member means no refinement; any other value is judged by json::dogruluk.
  const Deger* incelt = n.bul("incelt");
  k.incelt = incelt != nullptr && json::dogruluk(*incelt);
  k.yorulma = yorulma_nesnesi(n.bul("yorulma"));
  if (const Deger* v = json::Okur::dolu(n, "hareket")) k.hareket = OKUR.nesne(*v, "\"hareket\"");
  return k;
}

// ---------------------------------------------------------------- writing

static_assert(BLOK == ozet::DOSYA_BLOGU);

// The digest module's own error is turned into a filesystem_error with the path and errno, so
// callers meet the same type as for other disk failures. Opening and reading failures keep
// separate sentences.
std::string sha1(const fs::path& yol) {
  try {
    return ozet::dosya_ozeti(ozet::Tur::SHA1, yol);
  } catch (const ozet::DosyaOkunamadi& e) {
    throw fs::filesystem_error(e.acilamadi() ? "Dosya açılamadı" : "Dosya okunamadı", yol,
                               std::error_code(e.hata_no(), std::generic_category()));
  }
}

// Path of the part as seen from the folder of the calculation file, worked out from the spelling
// alone. For the part /is/a/p.step and a calculation file in /is/hesap the result is
// "../a/p.step", so moving both folders together keeps it valid. It is absent when no relative
// path exists.
std::optional<std::string> _goreli(const fs::path& hedef, const fs::path& hesap_yolu) {
  const fs::path g = mutlak(hedef).lexically_relative(mutlak(hesap_yolu).parent_path());
  if (g.empty()) return std::nullopt;
  return g.string();
}

namespace {

// localtime_r fills a local struct, where localtime would use a static buffer shared between
// threads. The text takes 19 characters, so the buffer of 32 leaves room for the end mark.
std::string simdi() {
  const std::time_t t = std::time(nullptr);
  std::tm yerel{};
  localtime_r(&t, &yerel);
  char s[32];
  std::strftime(s, sizeof s, "%Y-%m-%d %H:%M:%S", &yerel);
  return s;
}

// These names are also the complete list that malzeme_oku accepts, and it refuses any other. A
// field added only here would make every newly written result unreadable.
Nesne malzeme_nesnesi(const malzeme::Malzeme& m) {
  return Nesne{{"ad", m.ad},
               {"E", m.E},
               {"nu", m.nu},
               {"rho", m.rho},
               {"Re", m.Re},
               {"Rm", m.Rm},
               {"hal_bagimli", m.hal_bagimli}};
}

// Holds just the describing part of a mesh. Its nodes, elements and boundary triangles go to
// sonuc.npz through sonuc_dizileri, and both parts are needed to rebuild it.
Nesne ag_nesnesi(const ag::Ag& a) {
  Nesne n;
  n.koy("bicim", ag::AG_BICIMI);
  n.koy("kenar", a.kenar);
  n.koy("hacim", a.hacim);
  n.koy("sure", hesap::sozluk(a.sure));
  n.koy("izdusum", a.izdusum ? Deger(a.izdusum->sozluk()) : Deger());
  Nesne i;
  for (const auto& [yuz, h] : a.inceltme) i.koy(metin::tam(yuz), h);
  n.koy("inceltme", std::move(i));
  return n;
}

// The solids themselves are not stored, only their number. On reading, _montaj_bilgisi gets them
// from the caller and uses `adet` to see whether they can be the same assembly.
Nesne montaj_nesnesi(const montaj::Bilgi& m) {
  Nesne n;
  n.koy("adet", static_cast<int64_t>(m.katilar.size()));
  json::Dizi kenarlar;
  for (double k : m.kenarlar) kenarlar.emplace_back(k);
  n.koy("kenarlar", std::move(kenarlar));
  json::Dizi temaslar;
  // A contact is a plain array of five values: solid, its face, other solid, its face, area. The
  // reader goes by position, so the order is part of the format.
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
    // The mesh of a single solid is stored without `bicim`, since the joined mesh already carries
    // it. The pointers from bul can be followed unchecked because ag_nesnesi sets all five keys,
    // writing `izdusum` as null when there is none.
    for (const char* k : {"kenar", "hacim", "sure", "izdusum", "inceltme"}) h.koy(k, *g.bul(k));
    aglar.emplace_back(std::move(h));
  }
  n.koy("aglar", std::move(aglar));
  return n;
}

void montaj_dizileri(const montaj::Bilgi& m, npz::Arsiv& a) {
  // Running totals with one entry more than there are solids: 10 and 4 elements give {0, 10, 14}.
  // Solid i owns the rows from entry i up to, but not including, entry i + 1, which is how
  // _montaj_bilgisi cuts the joined mesh apart again.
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
  // A shape has three values per node, so 4 nodes with 2 modes must come as 12 × 2 and are stored
  // as 4 × 3 × 2. Any other row count would put values on the wrong nodes. The shapes come back
  // rounded to 32-bit precision.
  if (k.rows() != 3 * n) throw std::invalid_argument("Kip dizisi düğüm sayısıyla uyuşmuyor.");
  return npz::kayanlar_f4(k, {n, 3, static_cast<int64_t>(k.cols())});
}

npz::Arsiv sonuc_dizileri(const hesap::Sonuc& r) {
  const int64_t n = r.ag.dugum.rows();
  // The sizes sonuc_kur insists on when it reads are tested before writing, so a result that could
  // not be opened again is refused while an earlier file is still untouched. It is an
  // invalid_argument because the fault lies with the caller, not with a file.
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
  // Optional arrays are stored only when they exist; sonuc_kur tells by the array's presence in
  // the archive whether the result had mode shapes or buckling values.
  if (r.kipler) a.emplace_back("kipler", kip_dizisi(*r.kipler, n));
  if (r.burkulma)
    a.emplace_back("burkulma",
                   npz::kayanlar(std::vector<double>(r.burkulma->data(), r.burkulma->data() + r.burkulma->size())));
  if (r.burkulma_kipleri) a.emplace_back("burkulma_kipleri", kip_dizisi(*r.burkulma_kipleri, n));
  if (r.montaj) montaj_dizileri(*r.montaj, a);
  return a;
}

// Supports come first, then loads, each group in its own order. ayni_kurgu sorts the edited set-up
// in the same way, so a change here has to be made there too or equal set-ups would look
// different.
std::vector<sinir::Kosul> girdi_kosullari(const hesap::Girdi& g) {
  std::vector<sinir::Kosul> k;
  for (const auto& s : g.sabitler) k.emplace_back(s);
  for (const auto& y : g.yukler) k.push_back(y);
  return k;
}

Nesne sonuc_nesnesi(const hesap::Sonuc& r) {
  const hesap::Girdi& g = r.girdi;
  Nesne s;
  // The result keeps its own copy of the input it was computed with, apart from the set-up at the
  // top level of the document. The set-up may have been edited since, and ayni_kurgu can tell this
  // only because both are stored.
  s.koy("girdi", _girdi_sozlugu(g.kati_no, g.malzeme, girdi_kosullari(g), g.kenar, g.frekans_adedi, g.malzemeler,
                                g.burkulma_adedi, g.incelt, g.yorulma));
  s.koy("malzeme", malzeme_nesnesi(r.malzeme));
  s.koy("sureler", hesap::sozluk(r.sureler));
  s.koy("cozum", r.cozum.sozluk());
  json::Dizi u;
  for (const auto& m : r.uyarilar) u.emplace_back(m);
  s.koy("uyarilar", std::move(u));
  s.koy("kutle_kg", r.kutle_kg);
  // Of the fatigue result only the convergence record is stored, because obtaining it again would
  // mean meshing again. sonuc_kur recomputes the rest from the stresses.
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
  // There is no default branch, so a compiler that warns about unhandled enumerators points out a
  // newly added step. The return after the switch covers a value outside the enumeration.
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
  // Two error types leave this function. An unsuitable place for the file is a HesapDosyasiHatasi
  // raised before anything is written; a system call that fails during the write is a
  // filesystem_error whose code callers can examine.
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

// Splits a motion result into its JSON part and its arrays, which kaydet stores in two archive
// members. A result without its input gets an empty part path.
HareketKaydi hareket_kaydi(const hareket::Sonuc& r) {
  auto [meta, diziler] = hareket::sonuc_sozlugu(r);
  return HareketKaydi{r.girdi ? r.girdi->dosya : std::string(), Deger(std::move(meta)), std::move(diziler)};
}

fs::path kaydet(const fs::path& yol, const Kurgu& kurgu, const hesap::Sonuc* sonuc,
                const std::vector<ag::Kati>* katilar, const HareketKaydi* hareket_sonuc) {
  // Ownership of the results is decided by comparing normalised absolute paths with this one, so
  // relative and absolute spellings of the same place match.
  const fs::path step = mutlak(kurgu.step);
  if (!duzenli_dosya(step)) throw HesapDosyasiHatasi("Parça dosyası bulunamadı: " + step.string());
  // Refusals first: nothing is read or written for them.
  if (hareket_sonuc) {
    if (mutlak(hareket_sonuc->dosya) != step) throw HesapDosyasiHatasi("Hareket sonucu bu parçaya ait değil.");
    if (!hareket_sonuc->sonuc.nesne_mi()) throw std::invalid_argument("Hareket sonucu bir JSON nesnesi değil.");
  }
  if (sonuc) {
    if (mutlak(sonuc->girdi.dosya) != step) throw HesapDosyasiHatasi("Sonuç bu parçaya ait değil.");
  }

  // Owns the solids when they are read here; `katilar` then points into it, so it has to live
  // until the geometry print has been taken below. If the part cannot be read as solids, the
  // pointer stays null and saving goes on without a print.
  std::optional<std::vector<ag::Kati>> okunan;
  if (katilar == nullptr) {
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
  // Three ways back to the part are stored: the absolute path, the path relative to the
  // calculation file and the bare name. step_bul tries them in this order.
  s.koy("yol", step.string());
  const auto goreli = _goreli(step, yol);
  s.koy("goreli", goreli ? Deger(*goreli) : Deger());
  s.koy("ad", step.filename().string());
  s.koy("boyut", static_cast<int64_t>(fs::file_size(step)));
  s.koy("sha1", sha1(step));
  // The print and its format number are stored together or not at all. Without them
  // geometri_denetle has only the SHA-1 to go by, and any change of the bytes then counts as a
  // changed part.
  if (katilar != nullptr && !katilar->empty()) {
    s.koy("geometri", ag::geometri_izi(*katilar));
    s.koy("geometri_bicimi", ag::GEOMETRI_IZI_BICIMI);
  }
  belge.koy("step", std::move(s));
  // The set-up members are placed directly in the document, where kurgu_oku looks for them, and
  // not below a key of their own.
  for (auto& [k, v] : _girdi_sozlugu(kurgu.kati_no, kurgu.malzeme, kurgu.kosullar, kurgu.kenar, kurgu.frekans_adedi,
                                     kurgu.malzemeler, kurgu.burkulma_adedi, kurgu.incelt, kurgu.yorulma))
    belge.koy(k, v);
  if (kurgu.hareket && !kurgu.hareket->empty()) belge.koy("hareket", *kurgu.hareket);
  // Only the JSON part goes here; the arrays go to hareket.npz further down. `ac` restores a
  // motion result only when it finds both.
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
  // All members are built in memory before the target is touched. If a conversion throws, for
  // example on array sizes that do not agree, an existing calculation file stays as it was.
  const std::string belge_metni = json::yaz(Deger(std::move(belge)), ayar);
  const std::string sonuc_npz = diziler ? npz::bayt_yaz(*diziler) : std::string();
  const std::string hareket_npz = hareket_sonuc ? npz::bayt_yaz(hareket_sonuc->diziler) : std::string();
  std::vector<zip::Yazilacak> uyeler{{"hesap.json", belge_metni, true}};
  if (diziler) uyeler.push_back({"sonuc.npz", sonuc_npz, false});
  if (hareket_sonuc) uyeler.push_back({"hareket.npz", hareket_npz, false});
  yerine_yaz(yol, zip::yaz(uyeler, "Hesap dosyası"));
  return yol;
}

// ---------------------------------------------------------------- opening

namespace {

// The okunamadı sentence of a damaged container or member.
[[noreturn]] void zip_cumlesi(const zip::Sorun& s) {
  const std::string uye = kisim(s.uye);
  const std::string ayrinti = "\"" + s.uye + "\": " + s.neden;
  // Sizes arrive unsigned and are printed as signed numbers. Capping them at INT64_MAX keeps a
  // huge stored size from being shown as a negative one.
  const auto bayt = [](uint64_t n) { return metin::tam(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX))); };
  // Size and ratio faults show their numbers to the user, since these explain the refusal. Where
  // the reason is the archive reader's own text, it goes to the log. Each branch throws, so no
  // case runs into the next.
  switch (s.kusur) {
    case zip::Kusur::ZipDegil:
      bozuk("geçerli bir ZIP arşivi değil", "ZIP arşivi değil: " + s.neden);
    case zip::Kusur::Dizin:
      bozuk("arşivin içindekiler okunamadı", "ZIP dizini: " + s.neden);
    case zip::Kusur::UyeBilgisi:
      bozuk(uye + " okunamadı", ayrinti);
    case zip::Kusur::Buyuk:
      bozuk(uye + " " + bayt(s.boy) + " bayt tutuyor, okunabilecek en çok " + bayt(s.sinir) + " bayt");
    case zip::Kusur::Oran:
      bozuk(uye + " olağan dışı sıkıştırılmış (" + bayt(s.arsiv) + " baytlık dosyadan " + bayt(s.boy) +
            " bayt açılacaktı, en çok " + bayt(s.sinir) + ")");
    case zip::Kusur::Acilamadi:
    case zip::Kusur::Okunamadi:
      bozuk(uye + " okunamadı", ayrinti);
  }
  bozuk(uye + " okunamadı");
}

// The lower of this file's limit and the array reader's limit. The same value bounds the outer
// member and the arrays inside it, so nothing is unpacked that the array reader would then turn
// down for its size.
uint64_t npz_siniri() { return std::min(NPZ_EN_BUYUK, npz::okuma_siniri()); }

// An NPZ member of the calculation file, drawing on the file's inflation allowance.
npz::Arsiv npz_coz(const std::string& bayt, const char* ad, const zip::ButcePtr& butce) {
  // An NPZ member is itself a ZIP archive, so data is unpacked twice. Passing on the outer
  // reader's allowance makes both levels draw on one sum. Running out of memory is not a
  // runtime_error and passes through, so it is not reported as a damaged file.
  try {
    return npz::bayt_oku(bayt, npz_siniri(), butce);
  } catch (const std::runtime_error& e) {
    bozuk(kisim(ad) + " okunamadı", std::string("\"") + ad + "\": " + e.what());
  }
}

// Has to run before `ac` and geometri_denetle follow the pointers to `step` and `yol` without a
// test. The four other texts may be absent or null, but a value of another kind is refused.
void step_nesnesi_denetle(const Nesne& belge) {
  const Nesne& s = OKUR.nesne(OKUR.gerekli(belge, "step"), "\"step\"");
  OKUR.metin(OKUR.gerekli(s, "yol"), "\"step\".\"yol\"");
  for (const char* k : {"goreli", "ad", "sha1", "geometri"})
    if (const Deger* v = json::Okur::dolu(s, k)) OKUR.metin(*v, std::string("\"step\".\"") + k + "\"");
}

}  // namespace

// Finds the part by place only: the first candidate that is a regular file wins, and its content
// is not looked at. Whether it is still the same part is settled by geometri_denetle.
std::optional<std::string> step_bul(const Deger& bilgi, const fs::path& yol) {
  const Nesne& s = OKUR.nesne(OKUR.gerekli(OKUR.nesne(bilgi, "belge"), "step"), "\"step\"");
  const fs::path klasor = mutlak(yol).parent_path();
  std::vector<fs::path> adaylar;
  if (const Deger* v = json::Okur::dolu(s, "yol"); v && v->metin_mi()) adaylar.emplace_back(v->metin());
  if (const Deger* v = json::Okur::dolu(s, "goreli"); v && v->metin_mi() && !v->metin().empty()) {
    // A relative path stored with backslashes is brought to forward slashes, since here a
    // backslash would be an ordinary character of a file name.
    std::string g = v->metin();
    for (char& c : g)
      if (c == '\\') c = '/';
    adaylar.push_back(klasor / g);
  }
  std::string ad;
  if (const Deger* v = json::Okur::dolu(s, "ad"); v && v->metin_mi()) ad = v->metin();
  // A bare file name: whatever stands before the last separator is dropped.
  const size_t ayrac = ad.find_last_of("/\\");
  // For example "C:\isler\mil.step" is reduced to "mil.step", which is then looked for beside the
  // calculation file. "." and ".." are left out below because they name folders.
  if (ayrac != std::string::npos) ad = ad.substr(ayrac + 1);
  if (!ad.empty() && ad != "." && ad != "..") adaylar.push_back(klasor / ad);
  for (const auto& a : adaylar)
    if (!a.empty() && duzenli_dosya(a)) return mutlak(a).string();
  return std::nullopt;
}

namespace {

// The opener's operating-system errors, said as the STEP reader says them; no is errno, or EINVAL
// for a path that is neither a file nor a folder.
[[noreturn]] void acma_hatasi(const fs::path& p, int no) {
  // Lack of memory says nothing about the file, so it is passed on as bad_alloc instead of being
  // worded as a file fault.
  if (no == ENOMEM) throw std::bad_alloc();
  const std::error_code kod(no, std::generic_category());
  std::string c;
  // ENOTDIR means that something on the way to the file is not a folder, so for the user the file
  // does not exist either.
  if (no == ENOENT || no == ENOTDIR)
    c = "Hesap dosyası yok: " + p.string();
  else if (no == EISDIR)
    c = "Hesap dosyası yerinde bir klasör var: " + p.string();
  else if (no == EACCES || no == EPERM)
    c = "Hesap dosyası okunamıyor (izin yok): " + p.string();
  else if (no == EINVAL)
    c = "Hesap dosyası düzenli bir dosya değil: " + p.string();
  else
    c = "Hesap dosyası açılamadı: " + p.string() + " (" + kod.message() + ")";
  throw DosyaAcmaHatasi(c, p, kod);
}

}  // namespace

Acilan ac(const fs::path& yol, bool denetle) {
  // Non-blocking: a pipe at the path must not stall the opener (a regular file reads as usual).
  const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // errno is read at once, before another call can change it.
  if (fd < 0) acma_hatasi(yol, errno);
  struct stat bilgi_st {};
  const int st_sonuc = ::fstat(fd, &bilgi_st);
  // The open descriptor is examined rather than the path, so the object tested is the one that is
  // read, even if the path is replaced in between. A non-empty kip_turu means something other than
  // a regular file.
  if (st_sonuc != 0 || !kmq::dosya::kip_turu(bilgi_st.st_mode).empty()) {
    // errno is saved before close, which may overwrite it. A failed fstat keeps its own code, a
    // folder becomes EISDIR and anything else EINVAL, the three cases acma_hatasi has to word.
    const int no = st_sonuc != 0 ? errno : S_ISDIR(bilgi_st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    acma_hatasi(yol, no);
  }
  std::optional<zip::Okuyucu> z = zip::Okuyucu::tanimlayicidan(fd, zip_cumlesi);

  // A missing member gives an empty optional, a damaged one throws through zip_cumlesi. UTF-8 is
  // tested before parsing, so texts taken from the document can be used in messages and paths
  // without another test.
  const std::optional<std::string> metin = z->oku("hesap.json", JSON_EN_BUYUK);
  if (!metin) bozuk("\"hesap.json\" üyesi yok");
  if (!json::utf8_gecerli(*metin)) bozuk("\"hesap.json\" geçerli UTF-8 değil");
  Deger belge;
  try {
    // The depth limit also bounds functions that walk the document recursively, such as the
    // comparison and the writer. Going past it gets its own sentence, because the text may be
    // valid JSON all the same.
    belge = json::oku(*metin, EN_DERIN);
  } catch (const json::OkumaHatasi& e) {
    if (e.kusur == json::OkumaKusuru::Derinlik)
      bozuk("\"hesap.json\" " + metin::tam(EN_DERIN) + " düzeyden derin iç içe yapı tutuyor");
    bozuk(std::string("\"hesap.json\" geçerli JSON değil: ") + e.what());
  }
  if (!belge.nesne_mi()) bozuk("\"hesap.json\" bir JSON nesnesi değil");
  const Nesne& n = belge.nesne();
  const Deger* bicim = n.bul("bicim");
  // The format has to match exactly and is tested before any other member is interpreted, so a
  // file of another format gets this sentence and not a complaint about some key it lacks.
  if (bicim == nullptr || !bicim->metin_mi() || bicim->metin() != BICIM)
    throw HesapDosyasiHatasi("Hesap dosyası tanınmayan biçimde (" + metin_bicimi(bicim) + "; bu sürüm " + BICIM +
                             " okur).");

  // What this version cannot rebuild is refused whole.

  std::optional<npz::Arsiv> sonuc_verisi;
  // The arrays are read only when the document mentions a result. If the document has one but the
  // member is missing, `sonuc_verisi` stays empty and the file still opens with its set-up. A
  // member that is present but damaged stops the opening.
  if (n.bul("sonuc"))
    if (auto b = z->oku("sonuc.npz", npz_siniri())) sonuc_verisi = npz_coz(*b, "sonuc.npz", z->butce());
  std::optional<std::pair<Deger, npz::Arsiv>> hareket_verisi;
  if (const Deger* h = n.bul("hareket_sonuc"))
    if (auto b = z->oku("hareket.npz", npz_siniri())) {
      if (!h->nesne_mi()) bozuk("\"hareket_sonuc\" bir nesne değil");
      // Document part and arrays are kept as a pair, so a motion result is either there with both
      // or not there at all.
      hareket_verisi.emplace(*h, npz_coz(*b, "hareket.npz", z->butce()));
    }
  // Everything needed is in memory by now, so the archive is let go before the part is searched
  // for and perhaps read.
  z.reset();

  step_nesnesi_denetle(n);
  const std::optional<std::string> bulunan = step_bul(belge, yol);
  Kurgu kurgu = kurgu_oku(belge);
  // When the part is not found, the stored absolute path is kept, so the user can be told which
  // file was looked for. The pointers are followed untested because step_nesnesi_denetle has
  // already passed.
  kurgu.step = bulunan ? *bulunan : n.bul("step")->nesne().bul("yol")->metin();

  Acilan a;
  a.yol = mutlak(yol).string();
  // Moved only now because `n` refers into `belge` and was last used for the path above. Reading
  // `n` after this line would touch a moved-from object.
  a.bilgi = std::move(belge);
  a.kurgu = std::move(kurgu);
  a.step_bulundu = bulunan.has_value();
  // Three states: empty means a part is there but has not been compared yet, false means unchanged
  // or nothing to compare, true means changed.
  a.step_degisti = bulunan ? std::nullopt : std::optional<bool>(false);
  a.sonuc_verisi = std::move(sonuc_verisi);
  a.hareket_verisi = std::move(hareket_verisi);
  a.yalniz_dosya_degisti = false;
  // Comes last because the check reads `bilgi`, `kurgu.step` and `step_bulundu` from the object
  // and overwrites the two result flags.
  if (bulunan && denetle) a.geometri_denetle();
  return a;
}

void Acilan::step_ata(const std::string& yeni, bool denetle) {
  // Points the open document at another part. The verdict on the previous part is dropped, and
  // without `denetle` it stays open until geometri_denetle is called.
  kurgu.step = mutlak(yeni).string();
  step_bulundu = duzenli_dosya(yeni);
  step_degisti = step_bulundu ? std::nullopt : std::optional<bool>(false);
  yalniz_dosya_degisti = false;
  if (denetle && step_bulundu) geometri_denetle();
}

bool Acilan::geometri_denetle(const std::vector<ag::Kati>* katilar) {
  // Relies on `ac` having checked that `step` exists and is an object; a document filled in by
  // other means must meet the same condition.
  const Nesne& s = bilgi.nesne().bul("step")->nesne();
  yalniz_dosya_degisti = false;
  // A missing part is not reported as changed; `step_bulundu` is the field that tells of it.
  if (!step_bulundu) {
    step_degisti = false;
    return false;
  }
  const Deger* kayitli = s.bul("sha1");
  // Hashes the whole file on each call. A disk error during this leaves as a filesystem_error,
  // unlike one while the solids are read below, which counts as a change.
  const bool ayni_bayt = kayitli != nullptr && kayitli->metin_mi() && kayitli->metin() == sha1(kurgu.step);
  const Deger* iz = json::Okur::dolu(s, "geometri");
  const Deger* iz_bicimi = s.bul("geometri_bicimi");
  // Prints are comparable only within one print format. Without a print, or with one of another
  // format, the bytes alone decide, so a part that was merely exported again is then reported as
  // changed.
  if (iz == nullptr || !iz->metin_mi() || iz_bicimi == nullptr || !iz_bicimi->metin_mi() ||
      iz_bicimi->metin() != ag::GEOMETRI_IZI_BICIMI) {
    step_degisti = !ayni_bayt;
    return *step_degisti;
  }
  std::vector<ag::Kati> okunan;
  if (katilar == nullptr) {
    // Equal bytes mean equal geometry, so the slow reading of the part is skipped. If the caller
    // has supplied solids, this shortcut is not taken and their print is compared in any case.
    if (ayni_bayt) {
      step_degisti = false;
      return false;
    }
    try {
      okunan = ag::step_oku(kurgu.step);
    } catch (const AgHatasi&) {
      // A part that can no longer be read cannot be confirmed as the same one, so it is treated as
      // changed.
      step_degisti = true;
      return true;
    } catch (const fs::filesystem_error&) {
      step_degisti = true;
      return true;
    }
    katilar = &okunan;
  }
  const bool ayni_iz = ag::geometri_izi(*katilar) == iz->metin();
  step_degisti = !ayni_iz;
  // Set when the geometry agrees but the bytes do not, as after a new export of the same model.
  // `step_degisti` is false in that case, so the stored result can still be used.
  yalniz_dosya_degisti = ayni_iz && !ayni_bayt;
  return *step_degisti;
}

// ---------------------------------------------------------------- rebuilding

namespace {

// The returned reference points into the Acilan object, which has to outlive its use.
const Nesne& sonuc_nesnesi_al(const Acilan& a) {
  if (!a.bilgi.nesne_mi()) bozuk("belge bir nesne değil");
  return OKUR.nesne(OKUR.gerekli(a.bilgi.nesne(), "sonuc"), "\"sonuc\"");
}

malzeme::Malzeme malzeme_oku(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "malzeme");
  // Unknown fields are refused rather than skipped: a value that this reader would drop might have
  // influenced the stored result.
  for (const auto& [k, v] : n)
    if (k != "ad" && k != "E" && k != "nu" && k != "rho" && k != "Re" && k != "Rm" && k != "hal_bagimli")
      bozuk("malzeme nesnesinde bilinmeyen alan " + anahtar_metni(k));
  malzeme::Malzeme m;
  m.ad = OKUR.metin(OKUR.gerekli(n, "ad"), "malzeme adı");
  m.E = OKUR.gercek(OKUR.gerekli(n, "E"), "\"E\"");
  m.nu = OKUR.gercek(OKUR.gerekli(n, "nu"), "\"nu\"");
  m.rho = OKUR.gercek(OKUR.gerekli(n, "rho"), "\"rho\"");
  m.Re = OKUR.gercek(OKUR.gerekli(n, "Re"), "\"Re\"");
  m.Rm = OKUR.gercek(OKUR.gerekli(n, "Rm"), "\"Rm\"");
  if (const Deger* v = n.bul("hal_bagimli")) m.hal_bagimli = json::dogruluk(*v);
  return m;
}

Sureler sureler_oku(const Deger& d, std::string_view ne) {
  Sureler s;
  for (const auto& [k, v] : OKUR.nesne(d, ne)) {
    // A number is a duration and true is a mark: 1.25 goes to koy, true to isaretle. False,
    // negative or non-finite numbers, texts and nulls are refused under their key.
    if (v.sayi_mi() && std::isfinite(v.sayi()) && v.sayi() >= 0.0)
      s.koy(k, v.sayi());
    else if (v.mantik_mi() && v.mantik())
      s.isaretle(k);
    else
      bozuk(std::string(ne) + " içinde " + anahtar_metni(k) + " süre ya da işaret değil");
  }
  return s;
}

hesap::CozumBilgisi cozum_oku(const Deger& d) {
  hesap::CozumBilgisi c;
  // Goes by the keys that are present: a missing one keeps its default, an unknown one is refused.
  // A field added to the solver record must be added to this chain, or files containing it can no
  // longer be loaded.
  for (const auto& [k, v] : OKUR.nesne(d, "\"cozum\"")) {
    const std::string ne = "\"cozum\"." + anahtar_metni(k);
    if (k == "serbest_sd")
      c.serbest_sd = OKUR.tam(v, ne);
    else if (k == "not")
      c.notu = OKUR.metin(v, ne);
    else if (k == "yontem")
      c.yontem = OKUR.metin(v, ne);
    else if (k == "bellek_MB")
      c.bellek_MB = OKUR.tam(v, ne);
    else if (k == "kurma_s")
      c.kurma_s = OKUR.gercek(v, ne);
    else if (k == "cozum_s")
      c.cozum_s = OKUR.gercek(v, ne);
    else if (k == "yineleme")
      c.yineleme = OKUR.tam(v, ne);
    else if (k == "goreli_artik")
      c.goreli_artik = OKUR.gercek(v, ne);
    else if (k == "burkulma_ic_cozum")
      c.burkulma_ic_cozum = OKUR.tam(v, ne);
    else if (k == "frekans_ic_cozum")
      c.frekans_ic_cozum = OKUR.tam(v, ne);
    else
      bozuk("\"cozum\" içinde bilinmeyen anahtar " + anahtar_metni(k));
  }
  return c;
}

// Checks length and kind, but not whether the numbers are finite; sonuc_kur tests that for both
// vectors, so each gets a sentence of its own.
Nokta3 uclu_oku(const Deger& d, std::string_view ne) {
  const json::Dizi& a = OKUR.dizi(d, ne);
  if (a.size() != 3) bozuk(std::string(ne) + " üç bileşenli değil");
  return Nokta3(OKUR.gercek(a[0], ne), OKUR.gercek(a[1], ne), OKUR.gercek(a[2], ne));
}

ag::YuzHedefleri inceltme_oku(const Nesne& ag_n) {
  ag::YuzHedefleri h;
  if (const Deger* v = json::Okur::dolu(ag_n, "inceltme"))
    for (const auto& [k, x] : OKUR.nesne(*v, "\"inceltme\""))
      h[OKUR.tam(Deger(k), "yüz numarası")] = OKUR.gercek(x, "hedef kenar");
  return h;
}

// Runs a checked array conversion; its failure is a damaged file naming the array.
template <class F>
auto dizi(const npz::Arsiv& d, const char* ad, F&& f) {
  // A missing array and an unreadable one get different sentences. Range tests made inside `f` are
  // covered by the catch as well, so their failure is logged with the array's name.
  if (!npz::var(d, ad)) bozuk(kisim("sonuc.npz") + " eksik", std::string("\"") + ad + "\" dizisi yok");
  try {
    return f(npz::uye(d, ad));
  } catch (const std::runtime_error& e) {
    bozuk(kisim("sonuc.npz") + " okunamadı", std::string("\"") + ad + "\" dizisi: " + e.what());
  }
}

void satir_denetle(const char* ad, Eigen::Index satir, Eigen::Index beklenen) {
  if (satir != beklenen)
    dizi_bozuk(std::string("\"") + ad + "\" dizisinin " + metin::tam(satir) + " satırı var, düğüm sayısı " +
               metin::tam(beklenen));
}

}  // namespace

namespace {

// An offset vector: n + 1 entries from 0, never decreasing, ending at the joined array's rows.
std::vector<int64_t> ofset_oku(const npz::Arsiv& d, const char* ad, size_t n, int64_t son) {
  const std::vector<int64_t> o = dizi(d, ad, [](const npz::Dizi& x) { return npz::tam_1b(x); });
  // The length is tested first, so front and back are not called on an empty vector. With two
  // solids and 14 joined rows {0, 10, 14} passes, while {0, 10, 12} would leave two rows without
  // an owner.
  if (o.size() != n + 1 || o.front() != 0 || o.back() != son)
    dizi_bozuk(std::string("\"") + ad + "\" dizisi katılara ve birleşik ağa uymuyor");
  // Equal neighbours are allowed and mean a solid without rows. A decreasing pair would give a
  // negative row count when the mesh is cut.
  for (size_t i = 1; i < o.size(); ++i)
    if (o[i] < o[i - 1]) dizi_bozuk(std::string("\"") + ad + "\" dizisi azalıyor");
  return o;
}

montaj::IcIceKaydi ic_ice_oku(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "iç içe kaydı");
  montaj::IcIceKaydi k;
  k.kole = OKUR.tam(OKUR.gerekli(n, "kole"), "\"kole\"");
  k.ana = OKUR.tam(OKUR.gerekli(n, "ana"), "\"ana\"");
  for (const Deger& y : OKUR.dizi(OKUR.gerekli(n, "yuzler"), "\"yuzler\""))
    k.yuzler.push_back(OKUR.tam(y, "yüz numarası"));
  k.alan = OKUR.gercek(OKUR.gerekli(n, "alan"), "\"alan\"");
  k.hacim = OKUR.gercek(OKUR.gerekli(n, "hacim"), "\"hacim\"");
  return k;
}

montaj::BagOzeti bag_oku(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "bağ özeti");
  montaj::BagOzeti b;
  b.kole = OKUR.tam(OKUR.gerekli(n, "kole"), "\"kole\"");
  b.ana = OKUR.tam(OKUR.gerekli(n, "ana"), "\"ana\"");
  for (const Deger& y : OKUR.dizi(OKUR.gerekli(n, "kole_yuzler"), "\"kole_yuzler\""))
    b.kole_yuzler.push_back(OKUR.tam(y, "yüz numarası"));
  for (const Deger& y : OKUR.dizi(OKUR.gerekli(n, "ana_yuzler"), "\"ana_yuzler\""))
    b.ana_yuzler.push_back(OKUR.tam(y, "yüz numarası"));
  b.ic_ice = json::dogruluk(OKUR.gerekli(n, "ic_ice"));
  b.alan_cad_mm2 = OKUR.gercek(OKUR.gerekli(n, "alan_cad_mm2"), "\"alan_cad_mm2\"");
  // The overlap volume may be missing and then keeps its default; the largest distance may also be
  // null. All other members of a bond are required.
  if (const Deger* v = n.bul("hacim_mm3")) b.hacim_mm3 = OKUR.gercek(*v, "\"hacim_mm3\"");
  b.k_N_mm3 = OKUR.gercek(OKUR.gerekli(n, "k_N_mm3"), "\"k_N_mm3\"");
  b.nokta = OKUR.tam(OKUR.gerekli(n, "nokta"), "\"nokta\"");
  b.bagli_nokta = OKUR.tam(OKUR.gerekli(n, "bagli_nokta"), "\"bagli_nokta\"");
  b.bagli_alan_mm2 = OKUR.gercek(OKUR.gerekli(n, "bagli_alan_mm2"), "\"bagli_alan_mm2\"");
  if (const Deger* v = json::Okur::dolu(n, "dikey_max_mm")) b.dikey_max_mm = OKUR.gercek(*v, "\"dikey_max_mm\"");
  return b;
}

std::vector<double> kayanlar_oku(const Deger& d, std::string_view ne) {
  std::vector<double> r;
  // Only the kind is checked here. Signs, finiteness and the number of entries are tested by
  // montaj_denetle once the whole record has been read.
  for (const Deger& x : OKUR.dizi(d, ne)) r.push_back(OKUR.gercek(x, ne));
  return r;
}

// ---------------------------------------------------------------- stored numbers against the model

void pozitif(double x, const std::string& ne) {
  if (!(std::isfinite(x) && x > 0.0)) bozuk(ne + " sıfırdan büyük sonlu bir sayı değil" + deger_eki(x));
}

void negatif_degil(double x, const std::string& ne) {
  if (!(std::isfinite(x) && x >= 0.0)) bozuk(ne + " sıfır ya da pozitif sonlu bir sayı değil" + deger_eki(x));
}

// A stored material must be one the material table can hold: E, ρ, Re, Rm finite and above zero,
// ν in (POISSON_ALT, POISSON_UST).
void malzeme_denetle(const malzeme::Malzeme& m, const std::string& ne) {
  pozitif(m.E, ne + " \"E\"");
  // Both bounds are exclusive. Written as a negated condition it also catches NaN, for which
  // either comparison is false.
  if (!(m.nu > POISSON_ALT && m.nu < POISSON_UST))
    bozuk(ne + " \"nu\" " + metin::kayan(POISSON_ALT) + " ile " + metin::kayan(POISSON_UST) + " arasında değil" +
          deger_eki(m.nu));
  pozitif(m.rho, ne + " \"rho\"");
  pozitif(m.Re, ne + " \"Re\"");
  pozitif(m.Rm, ne + " \"Rm\"");
}

// Solid and face numbers of the stored assembly record against the solids it was made on.
class MontajDenetimi {
 public:
  explicit MontajDenetimi(const std::vector<ag::Kati>& katilar) : katilar_(katilar) {}

  // A solid from 1 to the number of solids.
  void kati(int64_t no, const std::string& ne) const {
    // Solid numbers count from 1, so 0, which elsewhere stands for the whole assembly, is not
    // accepted in an assembly record.
    const auto n = static_cast<int64_t>(katilar_.size());
    if (no < 1 || no > n) bozuk(ne + ": katı " + metin::tam(no) + " yok (montajda " + metin::tam(n) + " katı var)");
  }
  // Two different solids.
  void cift(int64_t a, int64_t b, const std::string& ne) const {
    kati(a, ne);
    kati(b, ne);
    if (a == b) bozuk(ne + ": katı " + metin::tam(a) + " kendisiyle eşlenmiş");
  }
  // A face of solid no (already checked).
  void yuz(int64_t no, int64_t yuz, const std::string& ne) const {
    // The solid number is used as an index without a test, so kati or cift must have accepted it
    // before. Faces count from 1 within their solid, too.
    const auto f = static_cast<int64_t>(katilar_[static_cast<size_t>(no - 1)].yuzler.size());
    if (yuz < 1 || yuz > f)
      bozuk(ne + ": katı " + metin::tam(no) + " yüz " + metin::tam(yuz) + " yok (katının " + metin::tam(f) +
            " yüzü var)");
  }
  void yuzler(int64_t no, const std::vector<int64_t>& y, const std::string& ne) const {
    for (int64_t x : y) yuz(no, x, ne);
  }

 private:
  const std::vector<ag::Kati>& katilar_;
};

// Every number of the record that indexes a solid or a face, or scales the bond, fits the solids;
// counts agree with the number of solids; the clusters split the solids.
void montaj_denetle(const montaj::Bilgi& b) {
  // Expects `aglar` and `katilar` to be equally long, which _montaj_bilgisi ensures by building
  // one mesh per solid. The lengths of the other lists come from the file and are tested before
  // the loops that index them.
  const MontajDenetimi d(b.katilar);
  const size_t n = b.katilar.size();
  const auto sira = [](const char* ne, size_t i) {
    // Turns the index into a place counted from 1, so index 0 is reported as the first entry.
    return std::string(ne) + " " + metin::tam(static_cast<int64_t>(i + 1));
  };
  for (size_t i = 0; i < n; ++i)
    pozitif(b.aglar[i].kenar, "katı " + metin::tam(static_cast<int64_t>(i + 1)) + " ağının \"kenar\"");
  if (b.malzemeler.size() != n) bozuk("\"malzemeler\" katı sayısı kadar malzeme tutmuyor");
  for (size_t i = 0; i < n; ++i)
    malzeme_denetle(b.malzemeler[i], "katı " + metin::tam(static_cast<int64_t>(i + 1)) + " malzemesinin");
  if (b.kenarlar.size() != n) bozuk("\"kenarlar\" katı sayısı kadar kenar tutmuyor");
  for (size_t i = 0; i < n; ++i) pozitif(b.kenarlar[i], sira("\"kenarlar\" öğesi", i));
  if (b.kutleler.size() != n) bozuk("\"kutleler\" katı sayısı kadar kütle tutmuyor");
  for (size_t i = 0; i < n; ++i) negatif_degil(b.kutleler[i], sira("\"kutleler\" öğesi", i));
  for (size_t i = 0; i < b.temaslar.size(); ++i) {
    const auto& [k, alan] = b.temaslar[i];
    const std::string ne = sira("temas çifti", i);
    d.cift(k.i, k.j, ne);
    // Equal numbers have already been refused by cift, so i < j holds from here on. With this one
    // allowed spelling, a contact cannot appear a second time with its sides swapped and escape
    // the comparison below.
    if (k.i > k.j) bozuk(ne + ": katılar artan sırada değil");
    // Each contact is compared with those before it. The same two solids may occur again with
    // other faces; only a repeat of all four numbers is refused.
    for (size_t j = 0; j < i; ++j)
      if (b.temaslar[j].first == k) bozuk(ne + ": " + sira("temas çifti", j) + " ile aynı");
    d.yuz(k.i, k.yi, ne);
    d.yuz(k.j, k.yj, ne);
    negatif_degil(alan, ne + " alanı");
  }
  for (size_t i = 0; i < b.ic_ice.size(); ++i) {
    const montaj::IcIceKaydi& r = b.ic_ice[i];
    const std::string ne = sira("iç içe kaydı", i);
    d.cift(r.kole, r.ana, ne);
    d.yuzler(r.kole, r.yuzler, ne);
    negatif_degil(r.alan, ne + " alanı");
    negatif_degil(r.hacim, ne + " hacmi");
  }
  for (size_t i = 0; i < b.baglar.size(); ++i) {
    const montaj::BagOzeti& o = b.baglar[i];
    const std::string ne = sira("bağ özeti", i);
    d.cift(o.kole, o.ana, ne);
    d.yuzler(o.kole, o.kole_yuzler, ne);
    d.yuzler(o.ana, o.ana_yuzler, ne);
    negatif_degil(o.alan_cad_mm2, ne + " \"alan_cad_mm2\"");
    negatif_degil(o.hacim_mm3, ne + " \"hacim_mm3\"");
    negatif_degil(o.k_N_mm3, ne + " \"k_N_mm3\"");
    negatif_degil(o.bagli_alan_mm2, ne + " \"bagli_alan_mm2\"");
    if (o.dikey_max_mm) negatif_degil(*o.dikey_max_mm, ne + " \"dikey_max_mm\"");
    // The bonded points are a part of all points, so 0 ≤ bonded ≤ total must hold.
    if (o.nokta < 0 || o.bagli_nokta < 0 || o.bagli_nokta > o.nokta)
      bozuk(ne + ": bağlı nokta sayısı 0 ile nokta sayısı arasında değil");
  }
  std::vector<char> gorulen(n, 0);
  size_t toplam = 0;
  for (size_t i = 0; i < b.kumeler.size(); ++i) {
    const std::string ne = sira("küme", i);
    if (b.kumeler[i].empty()) bozuk(ne + " boş");
    for (int64_t no : b.kumeler[i]) {
      d.kati(no, ne);
      // The old count is tested and then raised: the first sight of a solid finds 0 and passes,
      // the second finds 1 and is refused. The number was checked on the line before, so the index
      // is in range.
      if (gorulen[static_cast<size_t>(no - 1)]++) bozuk(ne + ": katı " + metin::tam(no) + " iki kez kümelenmiş");
      ++toplam;
    }
  }
  // No solid was counted twice, so a total of n means that each occurs once. With three solids {1,
  // 2} and {3} pass, while {1, 2} alone gives 2 and is refused.
  if (toplam != n) bozuk("\"kumeler\" her katıyı bir kez tutmuyor");
}

// The stored stresses of each solid follow from its stored displacements with its stored modulus
// and Poisson's ratio. A material that does not fit them (a modulus of 1 where the solid was
// computed with 210 000) would scale every bond force by the same mistake.
void gerilme_denetle(const montaj::Bilgi& b, const Noktalar& u, const Gerilmeler& s) {
  for (size_t i = 0; i < b.aglar.size(); ++i) {
    const ag::Ag& a = b.aglar[i];
    const Eigen::Index o = b.dugum_ofset[i], nd = a.dugum.rows();
    // A solid without nodes has no stresses to compare, and the largest value of an empty block is
    // not defined.
    if (nd == 0) continue;
    const std::string ne = "katı " + metin::tam(static_cast<int64_t>(i + 1));
    // Displacements are laid out as one column with x, y and z of node k at 3k, 3k + 1 and 3k + 2.
    // `o` moves from the solid's own node numbers to the rows of the joined mesh.
    Vektor ui(3 * nd);
    for (Eigen::Index k = 0; k < nd; ++k)
      for (int j = 0; j < 3; ++j) ui(3 * k + j) = u(o + k, j);
    eleman::DugumGerilmesi g;
    try {
      g = eleman::dugum_gerilmesi(a.dugum, a.tet10, ui, b.malzemeler[i].E, b.malzemeler[i].nu);
    } catch (const std::invalid_argument& e) {
      bozuk(ne + " ağı: " + e.what());
    } catch (const TekilMatrisHatasi& e) {
      bozuk(ne + " ağı: " + e.what());
    }
    const auto kayitli = s.middleRows(o, nd);
    const double olcek = kayitli.cwiseAbs().maxCoeff();
    const double fark = (g.s - kayitli).cwiseAbs().maxCoeff();
    // The allowed difference is relative to the largest stored stress of the solid. Stress is
    // proportional to the modulus, so a modulus halved in the file gives a difference of half that
    // largest value. If all stored stresses are zero, the recomputed ones must be zero too. The
    // negated form also refuses NaN.
    if (!(fark <= GERILME_TOLERANSI * olcek))
      bozuk(ne + " gerilmeleri kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor (\"E\" ya da \"nu\" bozuk)");
  }
}

}  // namespace

montaj::Bilgi _montaj_bilgisi(const Nesne& s, const npz::Arsiv& d, const std::vector<ag::Kati>* katilar,
                              const ag::Ag& birlesik) {
  const Nesne& m = OKUR.nesne(OKUR.gerekli(s, "montaj"), "\"montaj\"");
  const Deger& adet_d = OKUR.gerekli(m, "adet");
  const int64_t adet = OKUR.tam(adet_d, "\"adet\"");
  // No solids are treated as a count of zero and refused by the next test, so everything after it
  // may follow the pointer. The count is the first sign that the assembly belongs to another part.
  const size_t n = katilar ? katilar->size() : 0;
  if (katilar == nullptr || adet != static_cast<int64_t>(n))
    throw HesapDosyasiHatasi("Hesap dosyasındaki montaj bu parçaya ait değil (" + metin_bicimi(&adet_d) +
                             " katı; parçada " + metin::tam(static_cast<int64_t>(n)) + ").");
  const std::vector<int64_t> dug = ofset_oku(d, "dugum_ofset", n, birlesik.dugum.rows());
  const std::vector<int64_t> tet = ofset_oku(d, "tet_ofset", n, birlesik.tet10.rows());
  const std::vector<int64_t> sin = ofset_oku(d, "sinir_ofset", n, birlesik.sinir.rows());
  // Unlike the three offsets above, the face offsets are taken from the solids at hand and not
  // from the file.
  const std::vector<int64_t> yuz = montaj::yuz_ofsetleri(*katilar);
  const json::Dizi& aglar_d = OKUR.dizi(OKUR.gerekli(m, "aglar"), "\"aglar\"");
  if (aglar_d.size() != n) bozuk("\"aglar\" katı sayısı kadar ağ tutmuyor");

  montaj::Bilgi b;
  for (size_t i = 0; i < n; ++i) {
    const ag::Kati& k = (*katilar)[i];
    const Nesne& g = OKUR.nesne(aglar_d[i], "\"aglar\" ögesi");
    ag::Ag a;
    const Eigen::Index d0 = dug[i], dn = dug[i + 1] - dug[i];
    a.dugum = birlesik.dugum.middleRows(d0, dn);
    // The joined mesh numbers all nodes through, and subtracting the solid's first node gives its
    // own numbering. For a solid owning nodes 100 to 149, node 103 becomes 3, while 99 becomes -1
    // and 150 becomes 50; the tests below refuse both of these.
    a.tet10 = birlesik.tet10.middleRows(tet[i], tet[i + 1] - tet[i]).array() - dug[i];
    a.sinir = birlesik.sinir.middleRows(sin[i], sin[i + 1] - sin[i]).array() - dug[i];
    if (a.tet10.size() > 0 && (a.tet10.minCoeff() < 0 || a.tet10.maxCoeff() >= dn))
      bozuk("katı " + metin::tam(k.no) + " ağının elemanları başka katının düğümlerini kullanıyor");
    if (a.sinir.size() > 0 && (a.sinir.minCoeff() < 0 || a.sinir.maxCoeff() >= dn))
      bozuk("katı " + metin::tam(k.no) + " ağının sınır üçgenleri başka katının düğümlerini kullanıyor");
    // Face numbers are brought back to the solid in the same way: with a face offset of 6, joined
    // face 8 is face 2 of this solid. A mesh made on other solids usually shows itself by falling
    // outside 1 to the face count, which is tested below.
    a.sinir_yuz = birlesik.sinir_yuz.segment(sin[i], sin[i + 1] - sin[i]).array() - yuz[i];
    a.kenar = OKUR.gercek(OKUR.gerekli(g, "kenar"), "\"kenar\"");
    a.sure = sureler_oku(OKUR.gerekli(g, "sure"), "\"sure\"");
    a.hacim = OKUR.gercek(OKUR.gerekli(g, "hacim"), "\"hacim\"");
    if (const Deger* iz = json::Okur::dolu(g, "izdusum")) {
      try {
        a.izdusum = ag::IzdusumRaporu::sozlukten(OKUR.nesne(*iz, "\"izdusum\""));
      } catch (const std::invalid_argument& e) {
        bozuk(std::string("\"izdusum\": ") + e.what());
      }
    }
    a.inceltme = inceltme_oku(g);
    const std::string yabanci = "Hesap dosyasındaki ağ bu montaja ait değil (katı " + metin::tam(k.no) + ").";
    // The emptiness test stands first because the smallest and largest value of an empty vector
    // are not defined.
    if (a.sinir_yuz.size() == 0 || a.sinir_yuz.minCoeff() < 1 ||
        a.sinir_yuz.maxCoeff() > static_cast<int64_t>(k.yuzler.size()))
      throw HesapDosyasiHatasi(yabanci);
    // The positive volume is required first, so the ratio is not a division by zero. A mesh of
    // 98.5 in a solid of 100 deviates by 0.015; the tiny addition keeps a ratio lying exactly on
    // the limit from failing through rounding.
    if (!(k.hacim > 0.0) || !(std::abs(a.hacim / k.hacim - 1.0) <= HACIM_TOLERANSI + 1e-12))
      throw HesapDosyasiHatasi(yabanci);
    b.aglar.push_back(std::move(a));
  }
  b.katilar = *katilar;
  for (const Deger& x : OKUR.dizi(OKUR.gerekli(m, "malzemeler"), "\"malzemeler\""))
    b.malzemeler.push_back(malzeme_oku(x));
  b.kenarlar = kayanlar_oku(OKUR.gerekli(m, "kenarlar"), "\"kenarlar\"");
  for (const Deger& t : OKUR.dizi(OKUR.gerekli(m, "temaslar"), "\"temaslar\"")) {
    const json::Dizi& e = OKUR.dizi(t, "temas");
    if (e.size() != 5) bozuk("temas beş değerli değil");
    b.temaslar.emplace_back(montaj::TemasAnahtari{OKUR.tam(e[0], "katı"), OKUR.tam(e[1], "yüz"), OKUR.tam(e[2], "katı"),
                                                  OKUR.tam(e[3], "yüz")},
                            OKUR.gercek(e[4], "temas alanı"));
  }
  for (const Deger& x : OKUR.dizi(OKUR.gerekli(m, "ic_ice"), "\"ic_ice\"")) b.ic_ice.push_back(ic_ice_oku(x));
  for (const Deger& x : OKUR.dizi(OKUR.gerekli(m, "baglar"), "\"baglar\"")) b.baglar.push_back(bag_oku(x));
  for (const Deger& x : OKUR.dizi(OKUR.gerekli(m, "kumeler"), "\"kumeler\"")) {
    montaj::Kume k;
    for (const Deger& no : OKUR.dizi(x, "küme")) k.push_back(OKUR.tam(no, "katı numarası"));
    b.kumeler.push_back(std::move(k));
  }
  b.bag_dugum = dizi(d, "bag_dugum", [](const npz::Dizi& x) { return npz::mantik_1b(x); });
  // The flags are one per node of the joined mesh, not per solid, hence the comparison with its
  // node count.
  satir_denetle("bag_dugum", b.bag_dugum.size(), birlesik.dugum.rows());
  b.dugum_ofset = dug;
  b.kutleler = kayanlar_oku(OKUR.gerekli(m, "kutleler"), "\"kutleler\"");
  for (const Deger& u : OKUR.dizi(OKUR.gerekli(m, "uyarilar"), "\"uyarilar\""))
    b.uyarilar.push_back(OKUR.metin(u, "uyarı"));
  b.sureler = sureler_oku(OKUR.gerekli(m, "sureler"), "\"sureler\"");
  // Must follow the reading of all lists, since the check compares them with one another and with
  // the solids.
  montaj_denetle(b);
  return b;
}

hesap::Girdi sonuc_girdisi(const Acilan& acilan, const std::optional<std::string>& ag_dosyasi) {
  const Nesne& g = OKUR.nesne(OKUR.gerekli(sonuc_nesnesi_al(acilan), "girdi"), "\"girdi\"");
  hesap::Girdi r;
  // The part's path comes from the open document, so a result loaded after the part was moved or
  // chosen anew refers to its present place.
  r.dosya = acilan.kurgu.step;
  r.malzeme = OKUR.metin(OKUR.gerekli(g, "malzeme"), "\"malzeme\"");
  for (const Deger& c : OKUR.dizi(OKUR.gerekli(g, "kosullar"), "\"kosullar\"")) {
    sinir::Kosul k = kosul_nesnesi(c);
    // Supports and loads are kept in separate lists in the calculation input. Each keeps its
    // stored order, so girdi_kosullari puts together the same list that was written.
    if (const auto* s = std::get_if<sinir::Sabit>(&k))
      r.sabitler.push_back(*s);
    else
      r.yukler.push_back(std::move(k));
  }
  r.kati_no = OKUR.tam(OKUR.gerekli(g, "kati_no"), "\"kati_no\"");
  if (const Deger* v = json::Okur::dolu(g, "kenar")) r.kenar = OKUR.gercek(*v, "\"kenar\"");
  r.frekans_adedi = OKUR.tam(OKUR.gerekli(g, "frekans_adedi"), "\"frekans_adedi\"");
  r.ag_dosyasi = ag_dosyasi;
  // _malzemeler expects a JSON value and not an object, so the input is wrapped in one, which
  // copies it.
  Deger gd(g);
  r.malzemeler = _malzemeler(gd);
  if (const Deger* v = g.bul("burkulma_adedi")) r.burkulma_adedi = OKUR.tam(*v, "\"burkulma_adedi\"");
  const Deger* incelt = g.bul("incelt");
  r.incelt = incelt != nullptr && json::dogruluk(*incelt);
  r.yorulma = yorulma_nesnesi(g.bul("yorulma"));
  kati_ve_kenar_denetle(r.kati_no, r.kenar);
  return r;
}

hesap::Sonuc sonuc_kur(const Acilan& acilan, const std::optional<ag::Kati>& kati,
                       const std::optional<std::string>& ag_dosyasi, const std::vector<ag::Kati>* katilar) {
  // Must come before `sonuc_verisi` is dereferenced two lines further down.
  if (!acilan.sonuc_yuklenebilir()) throw HesapDosyasiHatasi(YUKLENEMEZ);
  const Nesne& s = sonuc_nesnesi_al(acilan);
  const npz::Arsiv& d = *acilan.sonuc_verisi;
  const Nesne& ag_n = OKUR.nesne(OKUR.gerekli(s, "ag"), "\"ag\"");
  const Deger* bicim = ag_n.bul("bicim");
  // The numbering of a mesh depends on its format, so a result with another one is not converted;
  // the user is asked to compute again.
  if (bicim == nullptr || !bicim->metin_mi() || bicim->metin() != ag::AG_BICIMI)
    throw HesapDosyasiHatasi("Hesap dosyasındaki ağ eski biçimde (" + metin_bicimi(bicim) + "): yeniden hesaplayın.");

  // Every array is checked for kind, shape and range before anything indexes it.
  ag::Ag a;
  // The nodes are read first because their number bounds the node indices in the elements and
  // boundary triangles. Those indices are tested as stored, before they are converted to matrices.
  a.dugum = dizi(d, "dugum", [](const npz::Dizi& x) { return Noktalar(npz::kayan_2b(x, 3)); });
  const Eigen::Index n = a.dugum.rows();
  a.tet10 = dizi(d, "tet10", [n](const npz::Dizi& x) {
    npz::aralik_denetle(x, 0, n);
    return Tet10(npz::tam_2b(x, 10));
  });
  a.sinir = dizi(d, "sinir", [n](const npz::Dizi& x) {
    npz::aralik_denetle(x, 0, n);
    return Sinir6(npz::tam_2b(x, 6));
  });
  const std::vector<int64_t> yuz = dizi(d, "sinir_yuz", [](const npz::Dizi& x) {
    // Faces count from 1. Their upper bound depends on the solid or assembly, so it is tested
    // further down, once it is known which of the two this is.
    npz::aralik_denetle(x, 1, std::numeric_limits<int64_t>::max());
    return npz::tam_1b(x);
  });
  if (static_cast<Eigen::Index>(yuz.size()) != a.sinir.rows())
    dizi_bozuk("\"sinir_yuz\" dizisi \"sinir\" ile aynı boyda değil");
  // Also guards the search for the largest face number below, which has no result for an empty
  // vector.
  if (yuz.empty()) bozuk("ağın sınır üçgeni yok (\"sinir_yuz\" boş)");
  a.sinir_yuz = Eigen::Map<const TamVektor>(yuz.data(), static_cast<Eigen::Index>(yuz.size()));
  if (!a.dugum.allFinite()) dizi_bozuk("\"dugum\" dizisinde sonlu olmayan değer var");
  a.kenar = OKUR.gercek(OKUR.gerekli(ag_n, "kenar"), "\"kenar\"");
  pozitif(a.kenar, "ağın \"kenar\"");
  a.sure = sureler_oku(OKUR.gerekli(ag_n, "sure"), "\"sure\"");
  a.hacim = OKUR.gercek(OKUR.gerekli(ag_n, "hacim"), "\"hacim\"");
  if (!std::isfinite(a.hacim) || a.hacim <= 0.0) bozuk("ağın hacmi sıfırdan büyük bir sayı değil");
  if (const Deger* iz = json::Okur::dolu(ag_n, "izdusum")) {
    try {
      a.izdusum = ag::IzdusumRaporu::sozlukten(OKUR.nesne(*iz, "\"izdusum\""));
    } catch (const std::invalid_argument& e) {
      bozuk(std::string("\"izdusum\": ") + e.what());
    }
  }
  a.inceltme = inceltme_oku(ag_n);

  std::shared_ptr<montaj::Bilgi> bilgi;
  std::optional<ag::Kati> kati_ = kati;
  if (s.bul("montaj")) {
    bilgi = std::make_shared<montaj::Bilgi>(_montaj_bilgisi(s, d, katilar, a));
    // In an assembly every mesh has been checked against its own solid, so a single solid passed
    // in is dropped. This skips the check below and leaves `r.kati` empty.
    kati_.reset();
  }
  if (kati_) {
    const int64_t en_buyuk = *std::max_element(yuz.begin(), yuz.end());
    // A face number beyond those of the solid shows that the mesh was made on another geometry.
    // The volume comparison after it catches a foreign solid that happens to have enough faces.
    if (en_buyuk > static_cast<int64_t>(kati_->yuzler.size())) throw HesapDosyasiHatasi(YABANCI_AG);
    // A solid without volume cannot own the mesh; the tolerance absorbs the rounding of a 2 % ratio.
    if (!(kati_->hacim > 0.0) || !(std::abs(a.hacim / kati_->hacim - 1.0) <= HACIM_TOLERANSI + 1e-12))
      throw HesapDosyasiHatasi(YABANCI_AG);
  }

  hesap::Sonuc r;
  r.girdi = sonuc_girdisi(acilan, ag_dosyasi);
  r.kati = kati_;
  r.montaj = bilgi;
  r.malzeme = malzeme_oku(OKUR.gerekli(s, "malzeme"));
  malzeme_denetle(r.malzeme, "malzemenin");
  r.u = dizi(d, "u", [](const npz::Dizi& x) { return Noktalar(npz::kayan_2b(x, 3)); });
  satir_denetle("u", r.u.rows(), n);
  if (!r.u.allFinite()) dizi_bozuk("\"u\" dizisinde sonlu olmayan değer var");
  r.gerilme = dizi(d, "gerilme", [](const npz::Dizi& x) { return Gerilmeler(npz::kayan_2b(x, 6)); });
  satir_denetle("gerilme", r.gerilme.rows(), n);
  if (!r.gerilme.allFinite()) dizi_bozuk("\"gerilme\" dizisinde sonlu olmayan değer var");
  if (bilgi) gerilme_denetle(*bilgi, r.u, r.gerilme);
  // The equivalent stress is not stored; it is derived from the stresses, which have just been
  // found complete and finite.
  r.vm = eleman::von_mises(r.gerilme);
  r.gecerli = dizi(d, "gecerli", [](const npz::Dizi& x) { return npz::mantik_1b(x); });
  satir_denetle("gecerli", r.gecerli.size(), n);
  r.sabit_dugum = dizi(d, "sabit_dugum", [](const npz::Dizi& x) { return npz::mantik_1b(x); });
  satir_denetle("sabit_dugum", r.sabit_dugum.size(), n);
  // Zero stands for the whole assembly, the only choice that fits a result holding an assembly
  // record.
  if (bilgi && r.girdi.kati_no != 0)
    bozuk("montaj sonucunun \"kati_no\" 0 değil (" + metin::tam(r.girdi.kati_no) + ")");
  if (katilar && r.girdi.kati_no > static_cast<int64_t>(katilar->size()))
    bozuk("\"kati_no\": katı " + metin::tam(r.girdi.kati_no) + " yok (parçada " +
          metin::tam(static_cast<int64_t>(katilar->size())) + " katı var)");
  r.toplam_yuk = uclu_oku(OKUR.gerekli(s, "toplam_yuk"), "\"toplam_yuk\"");
  r.tepki = uclu_oku(OKUR.gerekli(s, "tepki"), "\"tepki\"");
  if (!r.toplam_yuk.allFinite()) bozuk("\"toplam_yuk\" sonlu değil");
  if (!r.tepki.allFinite()) bozuk("\"tepki\" sonlu değil");
  r.kutle_kg = OKUR.gercek(OKUR.gerekli(s, "kutle_kg"), "\"kutle_kg\"");
  negatif_degil(r.kutle_kg, "\"kutle_kg\"");
  const std::vector<double> f = dizi(d, "frekanslar", [](const npz::Dizi& x) { return npz::kayan_1b(x); });
  // The assignment copies the numbers out of the mapped vector, so the result does not depend on
  // `f`.
  r.frekanslar = Eigen::Map<const Vektor>(f.data(), static_cast<Eigen::Index>(f.size()));
  r.sureler = sureler_oku(OKUR.gerekli(s, "sureler"), "\"sureler\"");
  r.cozum = cozum_oku(OKUR.gerekli(s, "cozum"));
  for (const Deger& u : OKUR.dizi(OKUR.gerekli(s, "uyarilar"), "\"uyarilar\""))
    r.uyarilar.push_back(OKUR.metin(u, "uyarı"));
  // Mode arrays come back as three rows per node and one column per mode. This is why the row
  // count is divided by three before it is compared with the node count.
  const auto kip = [n](const npz::Dizi& x) { return hesap::Kipler(npz::kayan_3b(x, 3)); };
  if (npz::var(d, "kipler")) {
    r.kipler = dizi(d, "kipler", kip);
    satir_denetle("kipler", r.kipler->rows() / 3, n);
  }
  if (npz::var(d, "burkulma")) {
    const std::vector<double> b = dizi(d, "burkulma", [](const npz::Dizi& x) { return npz::kayan_1b(x); });
    r.burkulma = Vektor(Eigen::Map<const Vektor>(b.data(), static_cast<Eigen::Index>(b.size())));
  }
  if (npz::var(d, "burkulma_kipleri")) {
    r.burkulma_kipleri = dizi(d, "burkulma_kipleri", kip);
    satir_denetle("burkulma_kipleri", r.burkulma_kipleri->rows() / 3, n);
  }
  // Readers take mode k beside value k.
  if (r.kipler && r.kipler->cols() != r.frekanslar.size())
    dizi_bozuk("\"kipler\" dizisinin kip sayısı frekans sayısıyla uyuşmuyor");
  // Buckling shapes without factors are refused, while factors without shapes are accepted. For
  // vibration it is the same: frequencies may stand alone, but stored shapes must match them in
  // number.
  if (r.burkulma_kipleri && (!r.burkulma || r.burkulma_kipleri->cols() != r.burkulma->size()))
    dizi_bozuk("\"burkulma_kipleri\" dizisinin kip sayısı burkulma katsayılarıyla uyuşmuyor");
  // Moved in only after the last check that uses the mesh, and before the fatigue step, which
  // works on `r` as a whole.
  r.ag = std::move(a);
  // Fatigue and weld again from the stored stresses: no warnings (the stored list has them), no
  // convergence check (it would mesh again); its record from the calculation is attached instead.
  hesap::yorulma_hesapla(
      r, [](const std::string&) {}, false, false);
  // The stored record is attached only when the recomputation produced a fatigue result to attach
  // it to.
  if (r.yorulma)
    if (const Deger* y = json::Okur::dolu(s, "yorulma_yakinsama"); y && json::dogruluk(*y))
      r.yorulma->yakinsama = OKUR.nesne(*y, "\"yorulma_yakinsama\"");
  return r;
}

bool ayni_kurgu(const Kurgu& kurgu, const hesap::Girdi& girdi) {
  // Brings the conditions into the order girdi_kosullari uses, keeping the order inside each
  // group: load A, support B, load C becomes B, A, C. Without it a set-up in which a load was
  // entered before a support would never equal its own result.
  std::vector<sinir::Kosul> sirali;
  for (const auto& k : kurgu.kosullar)
    if (std::holds_alternative<sinir::Sabit>(k)) sirali.push_back(k);
  for (const auto& k : kurgu.kosullar)
    if (!std::holds_alternative<sinir::Sabit>(k)) sirali.push_back(k);
  const Nesne a = _girdi_sozlugu(kurgu.kati_no, kurgu.malzeme, sirali, kurgu.kenar, kurgu.frekans_adedi,
                                 kurgu.malzemeler, kurgu.burkulma_adedi, kurgu.incelt, kurgu.yorulma);
  const Nesne b = _girdi_sozlugu(girdi.kati_no, girdi.malzeme, girdi_kosullari(girdi), girdi.kenar, girdi.frekans_adedi,
                                 girdi.malzemeler, girdi.burkulma_adedi, girdi.incelt, girdi.yorulma);
  // Both sides go through the same writer, so unset and empty options compare as equal. The part's
  // path and the motion settings are not in these objects and do not influence the answer; changes
  // of the part are the business of geometri_denetle.
  return esit(Deger(a), Deger(b));
}

}  // namespace kmq::hesap_dosyasi
