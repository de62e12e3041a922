// Calculation file: the set-up as JSON (conditions, fatigue settings, the set-up object) and the
// comparison of set-ups.
#include <cmath>
#include <variant>

#include "kmq/hesap/dosya_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::hesap_dosyasi {

using json::Deger;
using json::Nesne;

namespace {

// A real of a condition: finite, as every option reader demands.
double sonlu_al(const Deger& d, const std::string& ne) {
  // Type and presence are left to OKUR; this adds the test for NaN and infinity. The three
  // components of a condition vector, a pressure and the optional scalars of a condition pass
  // through here, so no constructor called in kosul_nesnesi is handed a non-finite number.
  const double x = OKUR.gercek(d, ne);
  if (!std::isfinite(x)) bozuk(ne + " sonlu bir sayı değil");
  return x;
}

// The key has to be present, and the length is tested before a[0] to a[2] are read, so a short
// array ends as a damaged file and not as an access past its end.
sinir::Vektor3 vektor_al(const Nesne& n, std::string_view k) {
  const json::Dizi& a = OKUR.dizi(OKUR.gerekli(n, k), anahtar_metni(k));
  if (a.size() != 3) bozuk(anahtar_metni(k) + " üç bileşenli değil");
  return {sonlu_al(a[0], anahtar_metni(k)), sonlu_al(a[1], anahtar_metni(k)), sonlu_al(a[2], anahtar_metni(k))};
}

// Equality of set-up objects: members in any order, numbers by value (2 equals 2.0).
bool esit(const Deger& a, const Deger& b) {
  if (a.sayi_mi() && b.sayi_mi()) {
    // Two integers are compared as integers, because a double cannot tell large neighbours apart:
    // 9007199254740992 and 9007199254740993 become the same double. Only a pair with a non-integer
    // goes through sayi(), which makes 2 equal 2.0.
    if (a.tam_mi() && b.tam_mi()) return a.tam() == b.tam();
    return a.sayi() == b.sayi();
  }
  if (a.dizi_mi() && b.dizi_mi()) {
    // The length test keeps index i valid in b. Unlike members, array elements are compared by
    // position, so faces [3, 5] and [5, 3] make two different set-ups.
    if (a.dizi().size() != b.dizi().size()) return false;
    for (size_t i = 0; i < a.dizi().size(); ++i)
      if (!esit(a.dizi()[i], b.dizi()[i])) return false;
    return true;
  }
  if (a.nesne_mi() && b.nesne_mi()) {
    // Equal member counts plus every key of a found in b mean that b has no extra key. A missing
    // key is not the same as a null one: {"N": null} and {} already differ in size, so both sides
    // of a comparison have to leave out keys by the same rule.
    if (a.nesne().size() != b.nesne().size()) return false;
    for (const auto& [k, v] : a.nesne()) {
      const Deger* w = b.nesne().bul(k);
      if (w == nullptr || !esit(v, *w)) return false;
    }
    return true;
  }
  // What is left is text, booleans, nulls and pairs of different kinds, for which the value's own
  // equality is enough.
  return a == b;
}

}  // namespace

json::Dizi sayilar(const std::vector<int64_t>& v) {
  json::Dizi a;
  for (int64_t x : v) a.emplace_back(x);
  return a;
}
json::Dizi sayilar(const sinir::Vektor3& v) { return {Deger(v[0]), Deger(v[1]), Deger(v[2])}; }
json::Dizi sayilar(const Nokta3& v) { return {Deger(v[0]), Deger(v[1]), Deger(v[2])}; }

// Fixtures come first and loads after them, each group in its own order. ayni_kurgu sorts the
// conditions of a file into this same order, so a change here has to be made there too.
std::vector<sinir::Kosul> girdi_kosullari(const hesap::Girdi& g) {
  std::vector<sinir::Kosul> k;
  for (const auto& s : g.sabitler) k.emplace_back(s);
  for (const auto& y : g.yukler) k.push_back(y);
  return k;
}

// ---------------------------------------------------------------- conditions

Nesne kosul_sozlugu(const sinir::Kosul& k) {
  // The inverse of kosul_nesnesi: the "tur" text and the keys written here are the ones it looks
  // up, so the two must be changed together. A renamed key would make stored conditions
  // unreadable.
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
          // An unset value writes no key here, while "an" below is written as null. The reader
          // takes both forms as unset, but esit does not, so changing either form changes what
          // compares equal to an object written the old way.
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
          // This last branch takes every alternative not named above. A condition type added to
          // the variant needs its own branch before it, or it would be handled as an inertia load.
          n.koy("tur", "atalet");
          n.koy("a0", sayilar(r.a0()));
          n.koy("alfa", sayilar(r.alfa()));
          n.koy("omega", sayilar(r.omega()));
          n.koy("merkez", sayilar(r.merkez()));
          n.koy("g", sayilar(r.g()));
          n.koy("an", r.an() ? Deger(*r.an()) : Deger());
        }
      },
      k);
  return n;
}

// Builds the condition whose type "tur" names. Keys that the chosen type does not use are not
// looked up, apart from "yuzler", which is read for every type before the choice is made. A bad
// face number therefore fails even a gravity load, and a missing list reaches the constructors as
// an empty one.
sinir::Kosul kosul_nesnesi(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "koşul");
  const Deger* tur = n.bul("tur");
  sinir::YuzListesi yuzler;
  if (const Deger* y = n.bul("yuzler"))
    for (const Deger& e : OKUR.dizi(*y, "\"yuzler\"")) yuzler.push_back(OKUR.tam(e, "yüz numarası"));
  // A missing or non-text "tur" is not an error yet: it matches none of the branches below and
  // ends at the throw, which reports the raw value.
  const std::string t = tur != nullptr && tur->metin_mi() ? tur->metin() : std::string();
  const bool metin = tur != nullptr && tur->metin_mi();
  if (metin && t == "sabit") return sinir::Sabit(yuzler);
  if (metin && t == "kuvvet") {
    std::optional<double> dik;
    // The optional keeps "not given" apart from a given zero: null or no key leaves dik empty,
    // while 0 is passed on as a value of 0.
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
  // tur may still be a null pointer here, when the object has no such key; it is handed over as a
  // pointer so that the message covers that case too.
  throw HesapDosyasiHatasi("Hesap dosyasında bilinmeyen koşul türü: " + basili(tur));
}

// ---------------------------------------------------------------- fatigue settings

namespace {

// Fits the container that the settings use for groups, chosen at compile time. One with a pairwise
// emplace_back gets the entries appended in file order, duplicates included; a map-like one is
// assigned by key, so a later entry for the same solid replaces the earlier one.
template <class C>
void grup_ekle(C& c, int64_t no, const std::string& g) {
  if constexpr (requires { c.emplace_back(no, g); })
    c.emplace_back(no, g);
  else
    c[no] = g;
}

}  // namespace

// No settings become a JSON null. "N" and "gruplar" are written even when unset, as null, whereas
// the load blocks and welds are left out; yorulma_nesnesi accepts both forms.
Deger yorulma_sozlugu(const yorulma::Ayar* ayar) {
  if (ayar == nullptr) return Deger();
  const yorulma::Ayar& a = *ayar;
  Nesne n;
  n.koy("R", a.R);
  n.koy("N", a.N ? Deger(*a.N) : Deger());
  n.koy("Rz", a.Rz);
  n.koy("hasar", a.hasar);
  n.koy("muayene", a.muayene);
  n.koy("yakinsama", a.yakinsama);
  // Object keys are text, so solid 2 is stored under "2" and turned back into a number on reading.
  // An unset map and an empty one both end as null, so they compare as the same setting.
  Nesne g;
  if (a.gruplar)
    for (const auto& [no, grup] : *a.gruplar) g.koy(metin::tam(no), grup);
  n.koy("gruplar", g.empty() ? Deger() : Deger(std::move(g)));
  // "miner" and "D_izin" are stored only together with load blocks. Without blocks, two settings
  // that differ in these two alone give the same object, and reading it back leaves both at their
  // defaults.
  if (a.kollektif) {
    json::Dizi k;
    // Each block becomes an inner array of two values, amplitude ratio and then cycles: (0.5,
    // 10000) is stored as [0.5, 10000]. The reader depends on this order and on the length of two.
    for (const auto& [oran, cevrim] : *a.kollektif) k.emplace_back(json::Dizi{Deger(oran), Deger(cevrim)});
    n.koy("kollektif", std::move(k));
    n.koy("miner", a.miner);
    n.koy("D_izin", a.D_izin);
  }
  // An empty weld list is treated like none and writes no key, so the two compare equal.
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

// Accepts the pointer of a lookup directly: a null pointer, for an absent key, and a value that
// counts as false both mean no welds. Both face numbers are required for each weld; the other
// fields keep the defaults of Dikis when their key is missing.
std::optional<std::vector<kaynak::Dikis>> dikis_listesi(const Deger* liste) {
  if (liste == nullptr || !json::dogruluk(*liste)) return std::nullopt;
  std::vector<kaynak::Dikis> r;
  for (const Deger& e : OKUR.dizi(*liste, "\"dikisler\"")) {
    const Nesne& n = OKUR.nesne(e, "dikiş");
    kaynak::Dikis d;
    d.dikis_yuz = OKUR.tam(OKUR.gerekli(n, "dikis"), "\"dikis\"");
    d.levha_yuz = OKUR.tam(OKUR.gerekli(n, "levha"), "\"levha\"");
    // The writer stores null for an unset "t", so null has to be skipped here. "FAT" and "ad" are
    // always written with a value, and a null there goes on to the type check.
    if (const Deger* t = json::Okur::dolu(n, "t")) d.t = OKUR.gercek(*t, "\"t\"");
    if (const Deger* f = n.bul("FAT")) d.FAT = OKUR.gercek(*f, "\"FAT\"");
    if (const Deger* ad = n.bul("ad")) d.ad = OKUR.metin(*ad, "\"ad\"");
    r.push_back(std::move(d));
  }
  return r;
}

// A null result means that no fatigue assessment is set. R and Rz are required; most other keys
// may be missing and leave the default of Ayar. The object is filled through a mutable pointer and
// handed out as const, so holders can share it without changing it.
std::shared_ptr<const yorulma::Ayar> yorulma_nesnesi(const Deger* d) {
  if (d == nullptr || !json::dogruluk(*d)) return nullptr;
  const Nesne& n = OKUR.nesne(*d, "\"yorulma\"");
  auto a = std::make_shared<yorulma::Ayar>();
  a->R = OKUR.gercek(OKUR.gerekli(n, "R"), "\"R\"");
  if (const Deger* v = json::Okur::dolu(n, "N")) a->N = OKUR.gercek(*v, "\"N\"");
  a->Rz = OKUR.gercek(OKUR.gerekli(n, "Rz"), "\"Rz\"");
  if (const Deger* v = n.bul("hasar")) a->hasar = OKUR.metin(*v, "\"hasar\"");
  // The two flags do not fall back to the default of Ayar: without the key they are false.
  a->muayene = n.bul("muayene") != nullptr && json::dogruluk(*n.bul("muayene"));
  a->yakinsama = n.bul("yakinsama") != nullptr && json::dogruluk(*n.bul("yakinsama"));
  if (const Deger* v = json::Okur::dolu(n, "gruplar"); v && json::dogruluk(*v)) {
    a->gruplar.emplace();
    for (const auto& [k, g] : OKUR.nesne(*v, "\"gruplar\""))
      grup_ekle(*a->gruplar, OKUR.tam(Deger(k), "katı numarası"), OKUR.metin(g, "grup anahtarı"));
  }
  // Unlike the groups above, there is no truth test here, so an empty list still sets the
  // optional, with no blocks in it. That matters on writing, where a set optional also brings
  // "miner" and "D_izin" along.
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
  a->dikisler = dikis_listesi(n.bul("dikisler"));
  return a;
}

// ---------------------------------------------------------------- set-up object

Nesne hesap_girdi_sozlugu(int64_t kati_no, const std::string& malzeme, const std::vector<sinir::Kosul>& kosullar,
                          const std::optional<double>& kenar, int64_t frekans_adedi,
                          const std::optional<std::map<int64_t, std::string>>& malzemeler, int64_t burkulma_adedi,
                          bool incelt, const std::shared_ptr<const yorulma::Ayar>& yorulma) {
  // ayni_kurgu compares two objects built here, so a rule that leaves out a key holds for both
  // sides. The conditions keep the order of the list passed in; the caller has to bring them into
  // a common order first.
  Nesne n;
  n.koy("kati_no", kati_no);
  n.koy("malzeme", malzeme);
  n.koy("kenar", kenar ? Deger(*kenar) : Deger());
  n.koy("frekans_adedi", frekans_adedi);
  json::Dizi k;
  for (const auto& c : kosullar) k.emplace_back(kosul_sozlugu(c));
  n.koy("kosullar", std::move(k));
  n.koy("incelt", incelt);
  // A count of 0 writes no key, while "frekans_adedi" is written even at 0.
  if (burkulma_adedi != 0) n.koy("burkulma_adedi", burkulma_adedi);
  if (yorulma) n.koy("yorulma", yorulma_sozlugu(yorulma.get()));
  if (malzemeler && !malzemeler->empty()) {
    Nesne m;
    for (const auto& [no, ad] : *malzemeler) m.koy(metin::tam(no), ad);
    n.koy("malzemeler", std::move(m));
  }
  return n;
}

// Takes the whole set-up object and not the member, since it looks up "malzemeler" itself; both
// kurgu_oku and sonuc_girdisi use it. An empty map is returned as nullopt, so callers have just
// one form of "no material per solid". If two keys give the same solid number, the later one wins.
std::optional<std::map<int64_t, std::string>> malzeme_haritasi(const Deger& d) {
  const Deger* m = json::Okur::dolu(OKUR.nesne(d, "kurgu"), "malzemeler");
  if (m == nullptr) return std::nullopt;
  std::map<int64_t, std::string> sonuc;
  for (const auto& [k, v] : OKUR.nesne(*m, "\"malzemeler\""))
    sonuc[OKUR.tam(Deger(k), "katı numarası")] = OKUR.metin(v, "malzeme adı");
  if (sonuc.empty()) return std::nullopt;
  return sonuc;
}

// Solid number, material and conditions are required; a missing optional key leaves the default of
// Kurgu. The conditions stay in file order, fixtures and loads mixed.
Kurgu kurgu_oku(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "kurgu");
  Kurgu k;
  k.kati_no = OKUR.tam(OKUR.gerekli(n, "kati_no"), "\"kati_no\"");
  k.malzeme = OKUR.metin(OKUR.gerekli(n, "malzeme"), "\"malzeme\"");
  for (const Deger& c : OKUR.dizi(OKUR.gerekli(n, "kosullar"), "\"kosullar\"")) k.kosullar.push_back(kosul_nesnesi(c));
  if (const Deger* v = json::Okur::dolu(n, "kenar")) k.kenar = OKUR.gercek(*v, "\"kenar\"");
  if (const Deger* v = n.bul("frekans_adedi")) k.frekans_adedi = OKUR.tam(*v, "\"frekans_adedi\"");
  k.malzemeler = malzeme_haritasi(d);
  if (const Deger* v = n.bul("burkulma_adedi")) k.burkulma_adedi = OKUR.tam(*v, "\"burkulma_adedi\"");
  const Deger* incelt = n.bul("incelt");
  k.incelt = incelt != nullptr && json::dogruluk(*incelt);
  k.yorulma = yorulma_nesnesi(n.bul("yorulma"));
  // The motion part is kept as the raw object and is not interpreted here. It takes no part in
  // ayni_kurgu either.
  if (const Deger* v = json::Okur::dolu(n, "hareket")) k.hareket = OKUR.nesne(*v, "\"hareket\"");
  return k;
}

// The two passes put fixtures first and keep the order inside each group: force, fixture A,
// pressure, fixture B becomes A, B, force, pressure. A Girdi holds the two kinds in separate
// lists, so the order between them is lost there and must not count as a difference. The order
// within one kind still does.
bool ayni_kurgu(const Kurgu& kurgu, const hesap::Girdi& girdi) {
  std::vector<sinir::Kosul> sirali;
  for (const auto& k : kurgu.kosullar)
    if (std::holds_alternative<sinir::Sabit>(k)) sirali.push_back(k);
  for (const auto& k : kurgu.kosullar)
    if (!std::holds_alternative<sinir::Sabit>(k)) sirali.push_back(k);
  // Only what hesap_girdi_sozlugu writes is compared. The part's path, the mesh file and the
  // motion object are not passed in, so a difference in them leaves the set-ups equal.
  const Nesne a = hesap_girdi_sozlugu(kurgu.kati_no, kurgu.malzeme, sirali, kurgu.kenar, kurgu.frekans_adedi,
                                      kurgu.malzemeler, kurgu.burkulma_adedi, kurgu.incelt, kurgu.yorulma);
  const Nesne b =
      hesap_girdi_sozlugu(girdi.kati_no, girdi.malzeme, girdi_kosullari(girdi), girdi.kenar, girdi.frekans_adedi,
                          girdi.malzemeler, girdi.burkulma_adedi, girdi.incelt, girdi.yorulma);
  return esit(Deger(a), Deger(b));
}

}  // namespace kmq::hesap_dosyasi
