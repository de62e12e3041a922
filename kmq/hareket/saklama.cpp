// Stored forms of a motion input and of a motion result.
#include "kmq/hareket/saklama.h"

#include <cmath>
#include <stdexcept>

#include "kmq/temel/hatalar.h"
#include "kmq/temel/json_okur.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

namespace {

using json::Deger;
using json::Dizi;
using json::Nesne;

// ---------------------------------------------------------------- reading helpers
// The three kinds of a failed rebuild: a missing key, a value that does not convert, a value of
// the wrong kind. Null counts as a value (of the wrong kind where a number or a list belongs).
[[noreturn]] void saklama_cumlesi(const json::Sorun& s) {
  // The name is copied to a std::string so that it can be joined with the literals. A missing key
  // is reported from the name alone; s.deger is read only for a value that does not convert.
  const std::string ne(s.ne);
  switch (s.kusur) {
    case json::Kusur::AnahtarYok:
      throw AnahtarHatasi("Hareket kaydında \"" + ne + "\" anahtarı yok.");
    // Leaves the switch for the throw at the end, which keeps the [[noreturn]] promise: no path
    // through the switch may fall out of the function.
    case json::Kusur::TurYanlis:
      break;
    case json::Kusur::Cevrilemez:
      // A text where a whole number belongs is quoted in the message, so "abc" shows up as read. A
      // value of another kind takes the next branch, because metin() applies to texts only.
      if (s.beklenen == json::Beklenen::Tam && s.deger->metin_mi())
        throw DegerHatasi("Hareket kaydında " + ne + " tam sayı değil: " + metin::repr(s.deger->metin()));
      if (s.beklenen == json::Beklenen::Tam) throw DegerHatasi("Hareket kaydında " + ne + " tam sayıya çevrilemiyor.");
      throw DegerHatasi("Hareket kaydında " + ne + " sayı değil: " + metin::repr(s.deger->metin()));
  }
  throw TurHatasi("Hareket kaydında " + ne + " beklenen türde değil.");
}

// The shared reader of this code. Its failures are reported through saklama_cumlesi, so they come
// out as the three exception types above. The static bul reports nothing: it gives a null pointer
// for a missing key, and the caller decides what that means.
constexpr json::Okur OKUR(saklama_cumlesi);

// For checks made by hand, outside OKUR. The sentence equals the reader's own wrong-kind sentence,
// so change both together.
[[noreturn]] void tur_hatasi(const std::string& ne) {
  throw TurHatasi("Hareket kaydında " + ne + " beklenen türde değil.");
}

// A missing key and a stored null both give an empty optional, the counterpart of bos_ya_da, which
// writes an empty optional as null. A stored 0 stays a value and is not taken for empty.
std::optional<double> sayi_ya_da_bos(const Deger* d, const char* ne) {
  if (d == nullptr || d->bos_mu()) return std::nullopt;
  return OKUR.sayi(*d, ne);
}

// Three numbers; conv converts each element.
template <class F>
Ucluk uclu(const Deger& d, const char* ne, F conv) {
  // The length is tested before any element is indexed; a list of two fails with "(2 var)". The
  // list's name is handed on to conv, so a bad element is reported under the name of its list.
  const Dizi& l = OKUR.dizi(d, ne);
  if (l.size() != 3)
    throw DegerHatasi("Hareket kaydında " + std::string(ne) + " üç sayı olmalı (" + std::to_string(l.size()) +
                      " var).");
  return {conv(l[0], ne), conv(l[1], ne), conv(l[2], ne)};
}
// Used for a joint's point and axis, gravity, and the centre and inertia rows of a mass. The
// vectors of loads and springs go through sayilar, which differs only in the reader call applied
// to the elements.
Ucluk gercekler(const Deger& d, const char* ne) {
  return uclu(d, ne, [](const Deger& x, const char* n) { return OKUR.gercek(x, n); });
}
Ucluk sayilar(const Deger& d, const char* ne) {
  return uclu(d, ne, [](const Deger& x, const char* n) { return OKUR.sayi(x, n); });
}

// ---------------------------------------------------------------- writing helpers
Deger liste3(const Ucluk& v) { return Dizi{Deger(v[0]), Deger(v[1]), Deger(v[2])}; }
Deger bos_ya_da(const std::optional<double>& x) { return x ? Deger(*x) : Deger(); }
// An empty vector becomes an empty list, not null. sonuc_kur depends on this for keys such as
// "govde_katilari", where it requires a list.
Deger tamlar(const std::vector<int64_t>& v) {
  Dizi d;
  for (int64_t x : v) d.emplace_back(x);
  return d;
}
Deger metinler(const std::vector<std::string>& v) {
  Dizi d;
  for (const auto& x : v) d.emplace_back(x);
  return d;
}

// Writes the full set of keys even where the optionals are empty; those become null. A face pair
// is stored as a list of two, so the pair (3, 7) gives [[3, 7]], the form mafsal_nesnesi demands.
Nesne mafsal_sozlugu(const Mafsal& m) {
  Dizi yuzler;
  for (const auto& [k, y] : m.yuzler) yuzler.emplace_back(Dizi{Deger(k), Deger(y)});
  return Nesne{{"tur", m.tur},
               {"kati_i", m.kati_i},
               {"kati_j", m.kati_j},
               {"nokta", liste3(m.nokta)},
               {"eksen", liste3(m.eksen)},
               {"yuzler", std::move(yuzler)},
               {"ad", m.ad},
               {"mu", m.mu},
               {"yaricap", bos_ya_da(m.yaricap)},
               {"sonum", m.sonum},
               {"mu_durgun", bos_ya_da(m.mu_durgun)}};
}

// "dogrusal" has three states: null for not set, true and false. Writing false for an unset value
// would lose the difference that motor_nesnesi restores.
Nesne motor_sozlugu(const Motor& m) {
  return Nesne{{"mafsal", m.mafsal},       {"yasa", m.yasa},
               {"deger", m.deger},         {"sure", bos_ya_da(m.sure)},
               {"ivme_payi", m.ivme_payi}, {"dogrusal", m.dogrusal ? Deger(*m.dogrusal) : Deger()},
               {"tanitma", m.tanitma}};
}

Nesne dis_sozlugu(const DisYuk& y) {
  return Nesne{
      {"kati", y.kati}, {"F", liste3(y.F)}, {"M", liste3(y.M)}, {"nokta", y.nokta ? liste3(*y.nokta) : Deger()}};
}

Nesne bag_sozlugu(const Bag& b) {
  Deger kam;
  // Replaces the null only when the four numbers exist. bag_nesnesi accepts null or a list of
  // exactly four here, nothing shorter.
  if (b.kam) kam = Dizi{Deger((*b.kam)[0]), Deger((*b.kam)[1]), Deger((*b.kam)[2]), Deger((*b.kam)[3])};
  return Nesne{{"tur", b.tur},
               {"mafsal_a", b.mafsal_a},
               {"mafsal_b", b.mafsal_b},
               {"oran", b.oran},
               {"kam", std::move(kam)},
               {"basinc", b.basinc},
               {"tasiyici", b.tasiyici ? Deger(*b.tasiyici) : Deger()}};
}

Nesne yay_sozlugu(const Yay& y) {
  return Nesne{{"kati_i", y.kati_i},
               {"nokta_i", liste3(y.nokta_i)},
               {"kati_j", y.kati_j},
               {"nokta_j", liste3(y.nokta_j)},
               {"k", y.k},
               {"c", y.c},
               {"L0", bos_ya_da(y.L0)}};
}

// ---------------------------------------------------------------- reading the entries
Mafsal mafsal_nesnesi(const Deger& d) {
  // Five keys are required: tur, kati_i, kati_j, nokta and eksen. The others leave the Mafsal
  // default in place when missing. The reading order also decides which fault is reported first in
  // an entry with several.
  const Nesne& n = OKUR.nesne(d, "mafsal kaydı");
  Mafsal m;
  m.tur = OKUR.metin(OKUR.gerekli(n, "tur"), "\"tur\"");
  m.kati_i = OKUR.tam(OKUR.gerekli(n, "kati_i"), "\"kati_i\"");
  m.kati_j = OKUR.tam(OKUR.gerekli(n, "kati_j"), "\"kati_j\"");
  m.nokta = gercekler(OKUR.gerekli(n, "nokta"), "\"nokta\"");
  m.eksen = gercekler(OKUR.gerekli(n, "eksen"), "\"eksen\"");
  // A missing key leaves the list of pairs empty. A null does not count as missing here: it
  // reaches OKUR.dizi, which wants a list.
  if (const Deger* y = json::Okur::bul(n, "yuzler"))
    for (const Deger& c : OKUR.dizi(*y, "\"yuzler\"")) {
      const Dizi& p = OKUR.dizi(c, "\"yuzler\" öğesi");
      // Must come before p[0] and p[1] are read. A longer entry is refused too, so surplus numbers
      // are not dropped silently.
      if (p.size() != 2)
        throw DegerHatasi("Hareket kaydında \"yuzler\" öğesi iki sayı olmalı (" + std::to_string(p.size()) + " var).");
      m.yuzler.emplace_back(OKUR.tam(p[0], "\"yuzler\" öğesi"), OKUR.tam(p[1], "\"yuzler\" öğesi"));
    }
  // For "ad", "mu" and "sonum" only a missing key keeps the default; a stored null is passed to
  // the reader as a value. "yaricap" and "mu_durgun" differ: there null means not set, as the
  // writer stores it.
  if (const Deger* a = json::Okur::bul(n, "ad")) m.ad = OKUR.metin(*a, "\"ad\"");
  if (const Deger* mu = json::Okur::bul(n, "mu")) m.mu = OKUR.gercek(*mu, "\"mu\"");
  m.yaricap = sayi_ya_da_bos(json::Okur::bul(n, "yaricap"), "\"yaricap\"");
  if (const Deger* s = json::Okur::bul(n, "sonum")) m.sonum = OKUR.gercek(*s, "\"sonum\"");
  if (const Deger* md = json::Okur::bul(n, "mu_durgun"); md && !md->bos_mu())
    m.mu_durgun = OKUR.gercek(*md, "\"mu_durgun\"");
  return m;
}

// Requires mafsal, yasa and deger. The joint number is only converted here, since the joint count
// is not known at this point; sonuc_kur compares it with the joint list.
Motor motor_nesnesi(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "motor kaydı");
  Motor m;
  m.mafsal = OKUR.tam(OKUR.gerekli(n, "mafsal"), "\"mafsal\"");
  m.yasa = OKUR.metin(OKUR.gerekli(n, "yasa"), "\"yasa\"");
  m.deger = OKUR.gercek(OKUR.gerekli(n, "deger"), "\"deger\"");
  m.sure = sayi_ya_da_bos(json::Okur::bul(n, "sure"), "\"sure\"");
  if (const Deger* p = json::Okur::bul(n, "ivme_payi")) m.ivme_payi = OKUR.gercek(*p, "\"ivme_payi\"");
  if (const Deger* l = json::Okur::bul(n, "dogrusal"); l && !l->bos_mu()) {
    // Only a real boolean passes, so 1 or "true" is a kind error and not read as true. tur_hatasi
    // does not return, which is why mantik() below is reached with a boolean only.
    if (!l->mantik_mi()) tur_hatasi("\"dogrusal\"");
    m.dogrusal = l->mantik();
  }
  // Null is treated like a missing key and keeps the default, unlike the joint's "ad".
  if (const Deger* t = json::Okur::bul(n, "tanitma"); t && !t->bos_mu()) m.tanitma = OKUR.metin(*t, "\"tanitma\"");
  return m;
}

DisYuk dis_nesnesi(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "dış yük kaydı");
  DisYuk y;
  y.kati = OKUR.tam(OKUR.gerekli(n, "kati"), "\"kati\"");
  y.F = sayilar(OKUR.gerekli(n, "F"), "\"F\"");
  y.M = sayilar(OKUR.gerekli(n, "M"), "\"M\"");
  // Null or a missing key leaves the point unset; dis_sozlugu writes an unset point as null, so
  // the state survives storing and reading.
  if (const Deger* p = json::Okur::bul(n, "nokta"); p && !p->bos_mu()) y.nokta = sayilar(*p, "\"nokta\"");
  return y;
}

Bag bag_nesnesi(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "bağ kaydı");
  Bag b;
  b.tur = OKUR.metin(OKUR.gerekli(n, "tur"), "\"tur\"");
  b.mafsal_a = OKUR.tam(OKUR.gerekli(n, "mafsal_a"), "\"mafsal_a\"");
  b.mafsal_b = OKUR.tam(OKUR.gerekli(n, "mafsal_b"), "\"mafsal_b\"");
  b.oran = OKUR.gercek(OKUR.gerekli(n, "oran"), "\"oran\"");
  if (const Deger* k = json::Okur::bul(n, "kam"); k && !k->bos_mu()) {
    const Dizi& l = OKUR.dizi(*k, "\"kam\"");
    // The four indexed reads below need this test first. A list of 3 fails with "(3 var)".
    if (l.size() != 4)
      throw DegerHatasi("Hareket kaydında \"kam\" dört sayı olmalı (" + std::to_string(l.size()) + " var).");
    b.kam = std::array<double, 4>{OKUR.sayi(l[0], "\"kam\""), OKUR.sayi(l[1], "\"kam\""), OKUR.sayi(l[2], "\"kam\""),
                                  OKUR.sayi(l[3], "\"kam\"")};
  }
  if (const Deger* p = json::Okur::bul(n, "basinc")) b.basinc = OKUR.gercek(*p, "\"basinc\"");
  // Uses a truth test where "kam" uses a null test: a value that dogruluk finds false leaves
  // tasiyici unset and never reaches tam.
  if (const Deger* t = json::Okur::bul(n, "tasiyici"); t && dogruluk(*t)) b.tasiyici = OKUR.tam(*t, "\"tasiyici\"");
  return b;
}

// Both ends and the stiffness k are required. A missing "c" keeps the default, and a missing or
// null "L0" leaves the length unset.
Yay yay_nesnesi(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "yay kaydı");
  Yay y;
  y.kati_i = OKUR.tam(OKUR.gerekli(n, "kati_i"), "\"kati_i\"");
  y.nokta_i = sayilar(OKUR.gerekli(n, "nokta_i"), "\"nokta_i\"");
  y.kati_j = OKUR.tam(OKUR.gerekli(n, "kati_j"), "\"kati_j\"");
  y.nokta_j = sayilar(OKUR.gerekli(n, "nokta_j"), "\"nokta_j\"");
  y.k = OKUR.gercek(OKUR.gerekli(n, "k"), "\"k\"");
  if (const Deger* c = json::Okur::bul(n, "c")) y.c = OKUR.gercek(*c, "\"c\"");
  y.L0 = sayi_ya_da_bos(json::Okur::bul(n, "L0"), "\"L0\"");
  return y;
}

// Reads the list under a key with one reader per entry; a missing key gives an empty vector.
// Entries keep their stored order, which carries meaning: motors refer to joints by position,
// counted from 1. An exception from oku ends the whole read.
template <class T, class F>
std::vector<T> ogeler(const Nesne& n, const char* anahtar, F oku) {
  std::vector<T> v;
  if (const Deger* d = json::Okur::bul(n, anahtar))
    for (const Deger& o : OKUR.dizi(*d, anahtar)) v.push_back(oku(o));
  return v;
}

// ---------------------------------------------------------------- arrays
npz::Dizi f8(const Gecmis& x, std::vector<int64_t> sekil) {
  // Copies the numbers in the storage order of x. The shape only labels that flat run, so its
  // product must equal x.size(): with 2 samples and 1 body, R holds 18 numbers under {2, 1, 3, 3}.
  // gecmis reverses this by copying the run back in the same order.
  npz::Dizi d;
  d.tur = npz::Tur::F8;
  d.sekil = std::move(sekil);
  d.f8.assign(x.data(), x.data() + x.size());
  return d;
}
npz::Dizi f8(const Eigen::VectorXd& x) {
  npz::Dizi d;
  d.tur = npz::Tur::F8;
  d.sekil = {x.size()};
  d.f8.assign(x.data(), x.data() + x.size());
  return d;
}

// For arrays that must exist. The search is linear and the first entry of that name wins. The
// reference points into the archive, so it is valid only while the archive lives unchanged.
const npz::Dizi& dizi_al(const npz::Arsiv& a, const std::string& ad) {
  for (const auto& [k, d] : a)
    if (k == ad) return d;
  throw AnahtarHatasi("Hareket sonucunda \"" + ad + "\" dizisi yok.");
}
// The same search for optional arrays: absence is an answer here, not an error. The pointer has
// the same lifetime limit as the reference from dizi_al.
const npz::Dizi* dizi_bul(const npz::Arsiv& a, const std::string& ad) {
  for (const auto& [k, d] : a)
    if (k == ad) return &d;
  return nullptr;
}

// Writes shapes as Python tuples: {5} gives "(5,)", {2, 3} gives "(2, 3)" and an empty shape gives
// "()". The comma after a single size is what keeps it a tuple.
std::string sekil_metni(const std::vector<int64_t>& s) {
  std::string t = "(";
  for (size_t i = 0; i < s.size(); ++i) t += (i ? ", " : "") + std::to_string(s[i]);
  return t + (s.size() == 1 ? ",)" : ")");
}

// The array's element type and shape must be exactly these.
void denetle(const npz::Dizi& d, const std::string& ad, npz::Tur tur, const std::vector<int64_t>& sekil) {
  // Only two element types are requested in this code, so whatever is not F8 is named as the
  // one-byte integer. A third type would need its own text here.
  const std::string beklenen_tur = tur == npz::Tur::F8 ? "<f8" : "|i1";
  if (d.tur != tur)
    throw TurHatasi("Hareket sonucunda \"" + ad + "\" dizisinin türü " + d.dtype() + " (" + beklenen_tur + " olmalı).");
  if (d.sekil != sekil)
    throw DegerHatasi("Hareket sonucunda \"" + ad + "\" dizisinin biçimi " + sekil_metni(d.sekil) + " (" +
                      sekil_metni(sekil) + " olmalı).");
}

// The copy has no bound of its own and a fresh Eigen matrix is not zeroed, so d.f8 must hold
// exactly satir × sutun numbers. sonuc_kur compares type and shape with denetle before it calls
// this.
Gecmis gecmis(const npz::Dizi& d, int64_t satir, int64_t sutun) {
  Gecmis x(satir, sutun);
  std::copy(d.f8.begin(), d.f8.end(), x.data());
  return x;
}
// The Map only views the array's memory; returning a VectorXd copies the numbers, so the result
// does not depend on the archive staying alive.
Eigen::VectorXd vektor_(const npz::Dizi& d) {
  return Eigen::Map<const Eigen::VectorXd>(d.f8.data(), static_cast<Eigen::Index>(d.f8.size()));
}

}  // namespace

// ---------------------------------------------------------------- set-up object
json::Nesne girdi_sozlugu(const Girdi& g) {
  // The key order here is the order of the stored object. g.dosya is not written; on reading,
  // girdi_nesnesi takes the path from its caller.
  Nesne n;
  n.koy("malzeme", g.malzeme);
  // Keys of a JSON object are texts, so solid number 3 becomes "3". Without a material map an
  // empty object is written, and the reader turns an empty object back into no map. A map that is
  // set but empty therefore also comes back as not set.
  Nesne mz;
  if (g.malzemeler)
    for (const auto& [k, ad] : *g.malzemeler) mz.koy(std::to_string(k), ad);
  n.koy("malzemeler", std::move(mz));
  Dizi mafsallar, motorlar, dis, baglar, yaylar;
  for (const Mafsal& m : g.mafsallar) mafsallar.emplace_back(mafsal_sozlugu(m));
  for (const Motor& m : g.motorlar) motorlar.emplace_back(motor_sozlugu(m));
  for (const DisYuk& y : g.dis_yukler) dis.emplace_back(dis_sozlugu(y));
  for (const Bag& b : g.baglar) baglar.emplace_back(bag_sozlugu(b));
  for (const Yay& y : g.yaylar) yaylar.emplace_back(yay_sozlugu(y));
  n.koy("mafsallar", std::move(mafsallar));
  n.koy("motorlar", std::move(motorlar));
  n.koy("zemin", tamlar(g.zemin));
  n.koy("sure", bos_ya_da(g.sure));
  n.koy("adim", g.adim);
  // Null means that no gravity was given, which stays distinct from a given vector of three zeros.
  n.koy("yercekimi", g.yercekimi ? liste3(*g.yercekimi) : Deger());
  n.koy("dis_yukler", std::move(dis));
  n.koy("baglar", std::move(baglar));
  n.koy("yaylar", std::move(yaylar));
  n.koy("carpisma", g.carpisma);
  return n;
}

// No key is required at this level: an empty object gives a default Girdi that carries only the
// path. The entries inside the lists do have required keys, and a bad entry fails the whole read.
Girdi girdi_nesnesi(const json::Deger& d, const std::string& dosya) {
  const Nesne& n = OKUR.nesne(d, "hareket kurgusu");
  Girdi g;
  g.dosya = dosya;
  if (const Deger* m = json::Okur::bul(n, "malzeme")) g.malzeme = OKUR.metin(*m, "\"malzeme\"");
  g.mafsallar = ogeler<Mafsal>(n, "mafsallar", mafsal_nesnesi);
  g.motorlar = ogeler<Motor>(n, "motorlar", motor_nesnesi);
  if (const Deger* z = json::Okur::bul(n, "zemin"))
    for (const Deger& k : OKUR.dizi(*z, "\"zemin\"")) g.zemin.push_back(OKUR.tam(k, "\"zemin\""));
  g.sure = sayi_ya_da_bos(json::Okur::bul(n, "sure"), "\"sure\"");
  if (const Deger* a = json::Okur::bul(n, "adim")) {
    g.adim = OKUR.tam(*a, "\"adim\"");
    // Both limits are themselves allowed. The test runs only when the key is present; a missing
    // "adim" keeps the default of Girdi.
    if (g.adim < EN_AZ_ADIM || g.adim > EN_COK_ADIM)
      throw DegerHatasi("Hareket kaydında \"adim\" " + metin::tam(EN_AZ_ADIM) + " ile " +
                        metin::bin_ayrac(static_cast<double>(EN_COK_ADIM)) + " arasında olmalı (" + metin::tam(g.adim) +
                        ").");
  }
  if (const Deger* mz = json::Okur::bul(n, "malzemeler")) {
    const Nesne& m = OKUR.nesne(*mz, "\"malzemeler\"");
    // Keeps g.malzemeler unset for the empty object that girdi_sozlugu writes when there is no
    // map.
    if (!m.empty()) {
      // The optional needs a map inside before the loop dereferences it.
      g.malzemeler.emplace();
      // The key is wrapped in a Deger so that OKUR.tam can turn the text "3" back into 3. If two
      // keys convert to the same number, the one read last stays.
      for (const auto& [k, ad] : m)
        (*g.malzemeler)[OKUR.tam(Deger(k), "\"malzemeler\" anahtarı")] = OKUR.metin(ad, "\"malzemeler\"");
    }
  }
  // Null and a missing key both leave gravity unset, matching the null written for an unset one.
  if (const Deger* y = json::Okur::bul(n, "yercekimi"); y && !y->bos_mu()) g.yercekimi = gercekler(*y, "\"yercekimi\"");
  g.dis_yukler = ogeler<DisYuk>(n, "dis_yukler", dis_nesnesi);
  g.yaylar = ogeler<Yay>(n, "yaylar", yay_nesnesi);
  g.baglar = ogeler<Bag>(n, "baglar", bag_nesnesi);
  if (const Deger* c = json::Okur::bul(n, "carpisma")) g.carpisma = dogruluk(*c);
  return g;
}

// ---------------------------------------------------------------- result
std::pair<json::Nesne, npz::Arsiv> sonuc_sozlugu(const Sonuc& r) {
  // Stands in when the result has no input, so that "girdi" is still an object; sonuc_kur requires
  // that key. It is constant and static, so the reference g stays valid and calls can share it.
  static const Girdi bos_girdi;
  const Girdi& g = r.girdi ? *r.girdi : bos_girdi;
  Nesne meta;
  meta.koy("girdi", girdi_sozlugu(g));
  meta.koy("govde_katilari", tamlar(r.govde_katilari));
  meta.koy("zemin_katilari", tamlar(r.zemin_katilari));
  Dizi kutleler;
  for (const Kutle& k : r.kutleler) {
    Dizi J;
    // The inertia is stored row by row: element (i, e) of the matrix is J[i][e] in the list, and
    // sonuc_kur fills it back by the same indices.
    for (int i = 0; i < 3; ++i) J.emplace_back(Dizi{Deger(k.J(i, 0)), Deger(k.J(i, 1)), Deger(k.J(i, 2))});
    kutleler.emplace_back(Nesne{{"kati", k.kati},
                                {"kg", k.kg},
                                {"c", Dizi{Deger(k.c.x()), Deger(k.c.y()), Deger(k.c.z())}},
                                {"J", std::move(J)},
                                {"malzeme", k.malzeme}});
  }
  meta.koy("kutleler", std::move(kutleler));
  Dizi belirli;
  for (const auto& satir : r.belirli) {
    Dizi s;
    for (bool b : satir) s.emplace_back(b);
    belirli.emplace_back(std::move(s));
  }
  meta.koy("belirli", std::move(belirli));
  meta.koy("tepki_katisi", tamlar(r.tepki_katisi));
  Dizi donme;
  for (bool b : r.motor_donme) donme.emplace_back(b);
  meta.koy("motor_donme", std::move(donme));
  meta.koy("kisit", Nesne{{"govde", r.kisit.govde},
                          {"koordinat", r.kisit.koordinat},
                          {"kisit", r.kisit.kisit},
                          {"rank", r.kisit.rank},
                          {"fazla", r.kisit.fazla},
                          {"serbestlik", r.kisit.serbestlik}});
  Dizi gevsetme;
  // Stored by position, not by key: joint number, then the text before, then the text after. The
  // reader takes the three by index, so the order is part of the format.
  for (const Gevsetme& v : r.gevsetme) gevsetme.emplace_back(Dizi{Deger(v.mafsal), Deger(v.once), Deger(v.sonra)});
  meta.koy("gevsetme", std::move(gevsetme));
  meta.koy("uyarilar", metinler(r.uyarilar));
  Nesne sureler;
  for (const auto& [k, v] : r.sureler.ogeler()) {
    // An entry holds either a flag or a number. The kind must survive in JSON, because sonuc_kur
    // picks isaretle or koy by whether the stored value is a boolean.
    if (const bool* b = std::get_if<bool>(&v)) {
      sureler.koy(k, *b);
    } else {
      // The tests below guard the cast: a count of 12.0 is stored as 12, while 12.5, an infinity
      // or NaN stays a real. Casting a value that is not finite to an integer would be undefined
      // behaviour.
      const double x = std::get<double>(v);
      // The iteration count is a whole number; times are reals.
      if (k == "surtunme_yineleme" && std::isfinite(x) && x == std::trunc(x))
        sureler.koy(k, static_cast<int64_t>(x));
      else
        sureler.koy(k, x);
    }
  }
  meta.koy("sureler", std::move(sureler));
  meta.koy("serbest", r.serbest);
  meta.koy("enerji_sapmasi", bos_ya_da(r.enerji_sapmasi));
  // Without a collision record null is written, which _carpisma_bilgisi reads as none.
  if (r.carpisma) {
    Dizi ciftler;
    for (const carpisma::Carpisma& c : r.carpisma->carpismalar) ciftler.emplace_back(c.sozluk());
    meta.koy("carpisma", Nesne{{"cift", r.carpisma->cift},
                               {"adim", r.carpisma->adim},
                               {"boolean", r.carpisma->boolean},
                               {"sure_s", r.carpisma->sure_s},
                               {"carpismalar", std::move(ciftler)}});
  } else {
    meta.koy("carpisma", Deger());
  }
  meta.koy("surtunme", r.surtunme ? Deger(surtunme::meta(*r.surtunme)) : Deger());

  // The sizes come from the result itself: F has three columns per joint, so 6 columns mean 2
  // joints. On reading, j is the length of "tepki_katisi" and d that of "motor_donme", so those
  // lists must agree with the columns or the stored result is refused.
  const int64_t n = r.n(), m = static_cast<int64_t>(r.govde_katilari.size());
  const int64_t j = r.F.cols() / 3, d = r.motor.cols();
  // Names, element types and shapes form the contract with the denetle calls in sonuc_kur; a
  // change on one side needs the same change on the other. With 100 samples and 2 bodies, r is
  // labelled {100, 2, 3} and R {100, 2, 3, 3}.
  npz::Arsiv a;
  a.emplace_back("zaman", f8(r.zaman));
  a.emplace_back("r", f8(r.r, {n, m, 3}));
  a.emplace_back("R", f8(r.R, {n, m, 3, 3}));
  a.emplace_back("v", f8(r.v, {n, m, 3}));
  a.emplace_back("w", f8(r.w, {n, m, 3}));
  a.emplace_back("a", f8(r.a, {n, m, 3}));
  a.emplace_back("alfa", f8(r.alfa, {n, m, 3}));
  a.emplace_back("F", f8(r.F, {n, j, 3}));
  a.emplace_back("M", f8(r.M, {n, j, 3}));
  a.emplace_back("motor", f8(r.motor, {n, d}));
  a.emplace_back("motor_q", f8(r.motor_q, {n, d}));
  a.emplace_back("motor_hiz", f8(r.motor_hiz, {n, d}));
  // The three friction arrays are written only together with a friction record, and the reader
  // demands them whenever "surtunme" in the metadata is neither null nor empty.
  if (r.surtunme) {
    const surtunme::Bilgi& s = *r.surtunme;
    npz::Dizi kip;
    // The one array here that is not F8: its numbers go to i1, and denetle insists on that type.
    kip.tur = npz::Tur::I1;
    kip.sekil = {s.kip.rows(), s.kip.cols()};
    kip.i1.assign(s.kip.data(), s.kip.data() + s.kip.size());
    a.emplace_back("surtunme_kip", std::move(kip));
    a.emplace_back("surtunme_kuvvet", f8(s.kuvvet, {s.kuvvet.rows(), s.kuvvet.cols()}));
    a.emplace_back("surtunme_isi", f8(s.isi));
  }
  // An optional result that is not set leaves its array out instead of writing an empty one;
  // sonuc_kur takes the absence as not set. If present, the last two must have one column per
  // motor to be read back.
  if (r.Jeq) a.emplace_back("Jeq", f8(*r.Jeq));
  if (r.motor_ivme) a.emplace_back("motor_ivme", f8(*r.motor_ivme, {n, r.motor_ivme->cols()}));
  if (r.motor_atalet) a.emplace_back("motor_atalet", f8(*r.motor_atalet, {n, r.motor_atalet->cols()}));
  return {std::move(meta), std::move(a)};
}

namespace {

// The friction and collision records of a stored object; none for a null or empty object.
std::optional<surtunme::Bilgi> _surtunme_kaydi(const json::Deger* d, const npz::Arsiv& diziler) {
  // The pointer test comes first, as d is null when the key is missing. A value of another kind,
  // such as a number, is not taken as none and goes on.
  if (d == nullptr || d->bos_mu() || (d->nesne_mi() && d->nesne().empty())) return std::nullopt;
  return surtunme::kur(d, diziler);
}

// Once the object is not empty, its five keys are required. The step numbers of the collisions are
// not judged here, because the sample count is unknown until sonuc_kur has read the time array.
std::optional<carpisma::Bilgi> _carpisma_bilgisi(const json::Deger* d) {
  if (d == nullptr || d->bos_mu() || (d->nesne_mi() && d->nesne().empty())) return std::nullopt;
  const Nesne& n = OKUR.nesne(*d, "\"carpisma\"");
  carpisma::Bilgi b;
  b.cift = OKUR.tam(OKUR.gerekli(n, "cift"), "\"cift\"");
  b.adim = OKUR.tam(OKUR.gerekli(n, "adim"), "\"adim\"");
  b.boolean = OKUR.tam(OKUR.gerekli(n, "boolean"), "\"boolean\"");
  b.sure_s = OKUR.gercek(OKUR.gerekli(n, "sure_s"), "\"sure_s\"");
  for (const Deger& c : OKUR.dizi(OKUR.gerekli(n, "carpismalar"), "\"carpismalar\""))
    b.carpismalar.push_back(carpisma::Carpisma::nesne(OKUR.nesne(c, "çarpışma kaydı")));
  return b;
}

}  // namespace

// Rebuilds in stages: metadata first, then the sample count from "zaman", then counts, shapes and
// index ranges, and only then the copying of the arrays. Later stages rely on the earlier ones, so
// keep the order. The result is a local until returned; an exception leaves the caller with no
// half-built one.
Sonuc sonuc_kur(const json::Deger& meta_, const npz::Arsiv& diziler, const std::string& dosya,
                std::vector<ag::Kati> katilar) {
  const Nesne& meta = OKUR.nesne(meta_, "hareket sonucu");
  Sonuc s;
  // Masses first (a missing "kutleler" is the first thing a broken file shows).
  const Dizi& kutleler = OKUR.dizi(OKUR.gerekli(meta, "kutleler"), "\"kutleler\"");
  for (const Deger& k : kutleler) {
    const Nesne& kn = OKUR.nesne(k, "kütle kaydı");
    Kutle u;
    u.kati = OKUR.tam(OKUR.gerekli(kn, "kati"), "\"kati\"");
    u.kg = OKUR.gercek(OKUR.gerekli(kn, "kg"), "\"kg\"");
    const Ucluk c = gercekler(OKUR.gerekli(kn, "c"), "\"c\"");
    u.c = V3(c[0], c[1], c[2]);
    const Dizi& J = OKUR.dizi(OKUR.gerekli(kn, "J"), "\"J\"");
    // Checks the rows only; gercekler checks that a row has three numbers. Together they ensure
    // the 3 × 3 form before the matrix is filled.
    if (J.size() != 3) throw DegerHatasi("Hareket kaydında \"J\" 3 × 3 olmalı.");
    for (int i = 0; i < 3; ++i) {
      const Ucluk sat = gercekler(J[static_cast<size_t>(i)], "\"J\"");
      for (int e = 0; e < 3; ++e) u.J(i, e) = sat[static_cast<size_t>(e)];
    }
    u.malzeme = OKUR.metin(OKUR.gerekli(kn, "malzeme"), "\"malzeme\"");
    s.kutleler.push_back(std::move(u));
  }
  s.girdi = std::make_shared<const Girdi>(girdi_nesnesi(OKUR.gerekli(meta, "girdi"), dosya));
  // The parameter is moved from here on, so the solid count further down is taken from s.katilar.
  s.katilar = std::move(katilar);
  for (const Deger& k : OKUR.dizi(OKUR.gerekli(meta, "govde_katilari"), "\"govde_katilari\""))
    s.govde_katilari.push_back(OKUR.tam(k, "\"govde_katilari\""));
  for (const Deger& k : OKUR.dizi(OKUR.gerekli(meta, "zemin_katilari"), "\"zemin_katilari\""))
    s.zemin_katilari.push_back(OKUR.tam(k, "\"zemin_katilari\""));
  for (const Deger& k : OKUR.dizi(OKUR.gerekli(meta, "tepki_katisi"), "\"tepki_katisi\""))
    s.tepki_katisi.push_back(OKUR.tam(k, "\"tepki_katisi\""));
  for (const Deger& k : OKUR.dizi(OKUR.gerekli(meta, "motor_donme"), "\"motor_donme\""))
    s.motor_donme.push_back(dogruluk(k));
  for (const Deger& k : OKUR.dizi(OKUR.gerekli(meta, "uyarilar"), "\"uyarilar\""))
    s.uyarilar.push_back(OKUR.metin(k, "\"uyarilar\""));
  for (const Deger& satir : OKUR.dizi(OKUR.gerekli(meta, "belirli"), "\"belirli\"")) {
    const Dizi& l = OKUR.dizi(satir, "\"belirli\"");
    // Needed before the loop below, which reads l[0] to l[5] without a further test.
    if (l.size() != 6) throw DegerHatasi("Hareket kaydında \"belirli\" satırı altı değer olmalı.");
    std::array<bool, 6> b{};
    for (size_t e = 0; e < 6; ++e) b[e] = dogruluk(l[e]);
    s.belirli.push_back(b);
  }
  // The outer "kisit" is the object, the inner "kisit" one of its six whole numbers. The numbers
  // are taken as stored and not recomputed from the joints.
  const Nesne& kisit = OKUR.nesne(OKUR.gerekli(meta, "kisit"), "\"kisit\"");
  s.kisit.govde = OKUR.tam(OKUR.gerekli(kisit, "govde"), "\"govde\"");
  s.kisit.koordinat = OKUR.tam(OKUR.gerekli(kisit, "koordinat"), "\"koordinat\"");
  s.kisit.kisit = OKUR.tam(OKUR.gerekli(kisit, "kisit"), "\"kisit\"");
  s.kisit.rank = OKUR.tam(OKUR.gerekli(kisit, "rank"), "\"rank\"");
  s.kisit.fazla = OKUR.tam(OKUR.gerekli(kisit, "fazla"), "\"fazla\"");
  s.kisit.serbestlik = OKUR.tam(OKUR.gerekli(kisit, "serbestlik"), "\"serbestlik\"");
  for (const Deger& v : OKUR.dizi(OKUR.gerekli(meta, "gevsetme"), "\"gevsetme\"")) {
    const Dizi& l = OKUR.dizi(v, "\"gevsetme\"");
    if (l.size() != 3) throw DegerHatasi("Hareket kaydında \"gevsetme\" öğesi üç değer olmalı.");
    s.gevsetme.push_back(
        Gevsetme{OKUR.tam(l[0], "\"gevsetme\""), OKUR.metin(l[1], "\"gevsetme\""), OKUR.metin(l[2], "\"gevsetme\"")});
  }
  for (const auto& [k, v] : OKUR.nesne(OKUR.gerekli(meta, "sureler"), "\"sureler\"")) {
    // A boolean marks the name as a flag; anything else must be a number. This mirrors the two
    // kinds that sonuc_sozlugu writes.
    if (v.mantik_mi())
      s.sureler.isaretle(k);
    else
      s.sureler.koy(k, OKUR.sayi(v, "\"sureler\""));
  }
  // These two keys, like "carpisma" and "surtunme", may be missing: serbest then keeps its default
  // and the energy drift stays unset.
  if (const Deger* b = json::Okur::bul(meta, "serbest")) s.serbest = dogruluk(*b);
  s.enerji_sapmasi = sayi_ya_da_bos(json::Okur::bul(meta, "enerji_sapmasi"), "\"enerji_sapmasi\"");
  s.carpisma = _carpisma_bilgisi(json::Okur::bul(meta, "carpisma"));

  // Sizes the arrays must fit: n samples, m bodies, j joints, d motors.
  const npz::Dizi& zaman = dizi_al(diziler, "zaman");
  // Checked by hand because denetle needs a known shape, and the sample count is only learned from
  // this array. The type must be settled before f8 is read below.
  if (zaman.tur != npz::Tur::F8 || zaman.sekil.size() != 1)
    throw DegerHatasi("Hareket sonucunda \"zaman\" dizisi " + zaman.dtype() + " " + sekil_metni(zaman.sekil) +
                      " (<f8, tek boyutlu olmalı).");
  const int64_t n = zaman.sekil[0];
  // bozuk_zaman gives the position of an offending value, or a negative number when there is none.
  // The message counts from 1, so position 0 is reported as value 1.
  if (const int64_t i = bozuk_zaman(vektor_(zaman)); i >= 0)
    throw DegerHatasi("Hareket sonucunda \"zaman\" dizisinin " + metin::tam(i + 1) + ". değeri " +
                      metin::kayan(zaman.f8[static_cast<size_t>(i)]) + " (sonlu ve bir öncekinden büyük olmalı).");
  const int64_t m = static_cast<int64_t>(s.govde_katilari.size());
  const int64_t j = static_cast<int64_t>(s.tepki_katisi.size());
  const int64_t d = static_cast<int64_t>(s.motor_donme.size());
  // Compares a list's length with the count that another list fixes: 3 masses for 2 bodies fails
  // with "3 öğe (2 olmalı)".
  const auto uyusmaz = [](const char* ne, size_t a, int64_t b) {
    if (static_cast<int64_t>(a) != b)
      throw DegerHatasi("Hareket kaydında " + std::string(ne) + " " + std::to_string(a) + " öğe (" + std::to_string(b) +
                        " olmalı).");
  };
  uyusmaz("\"kutleler\"", s.kutleler.size(), m);
  uyusmaz("\"belirli\"", s.belirli.size(), j);
  uyusmaz("girdinin mafsalları", s.girdi->mafsallar.size(), j);
  uyusmaz("girdinin motorları", s.girdi->motorlar.size(), d);
  // The shapes must match in full, not just the total count: with 100 samples and 2 bodies, {100,
  // 6} is refused where {100, 2, 3} is expected.
  for (const char* ad : {"r", "v", "w", "a", "alfa"}) denetle(dizi_al(diziler, ad), ad, npz::Tur::F8, {n, m, 3});
  denetle(dizi_al(diziler, "R"), "R", npz::Tur::F8, {n, m, 3, 3});
  for (const char* ad : {"F", "M"}) denetle(dizi_al(diziler, ad), ad, npz::Tur::F8, {n, j, 3});
  for (const char* ad : {"motor", "motor_q", "motor_hiz"}) denetle(dizi_al(diziler, ad), ad, npz::Tur::F8, {n, d});
  // Numbers that index the model, the joints or the samples, checked before any reader uses them.
  const int64_t nk = static_cast<int64_t>(s.katilar.size());
  // Both ends belong to the range. A list with no entries gives an upper end below the lower one,
  // so any number is then refused.
  const auto aralikta = [](int64_t x, int64_t alt, int64_t ust, const std::string& ne) {
    if (x < alt || x > ust)
      throw DegerHatasi("Hareket kaydında " + ne + " " + metin::tam(x) + " yok (" + metin::tam(alt) + " … " +
                        metin::tam(ust) + ").");
  };
  // Solid numbers count from 1. When the caller passes no solids there is nothing to compare with,
  // and the numbers are kept as stored.
  if (nk > 0) {
    for (int64_t k : s.govde_katilari) aralikta(k, 1, nk, "gövde katısı");
    for (int64_t k : s.zemin_katilari) aralikta(k, 1, nk, "zemin katısı");
    for (int64_t k : s.tepki_katisi) aralikta(k, 1, nk, "tepki katısı");
    for (const Kutle& k : s.kutleler) aralikta(k.kati, 1, nk, "kütle kaydının katısı");
  }
  // Not tied to the solids: the joint count is known from the metadata, so this runs even without
  // a model.
  for (const Motor& mo : s.girdi->motorlar) aralikta(mo.mafsal, 1, j, "motorun mafsalı");
  if (s.carpisma)
    for (const carpisma::Carpisma& c : s.carpisma->carpismalar) {
      // Sample numbers count from 0, unlike solids and joints: with 100 samples, 0 to 99 are
      // valid.
      for (int64_t k : c.adimlar) aralikta(k, 0, n - 1, "çarpışma adımı");
      aralikta(c.adim_en_buyuk, 0, n - 1, "çarpışma adımı");
    }
  // These pointers are kept and used again at the end; null there means that the optional member
  // stays unset.
  const npz::Dizi* jeq = dizi_bul(diziler, "Jeq");
  if (jeq) denetle(*jeq, "Jeq", npz::Tur::F8, {n});
  const npz::Dizi* ivme = dizi_bul(diziler, "motor_ivme");
  if (ivme) denetle(*ivme, "motor_ivme", npz::Tur::F8, {n, d});
  const npz::Dizi* atalet = dizi_bul(diziler, "motor_atalet");
  if (atalet) denetle(*atalet, "motor_atalet", npz::Tur::F8, {n, d});
  const Deger* sm = json::Okur::bul(meta, "surtunme");
  // The same condition as in _surtunme_kaydi, negated, so the arrays are checked whenever a
  // friction record is about to be built. Keep the two in step.
  if (sm && !sm->bos_mu() && !(sm->nesne_mi() && sm->nesne().empty())) {
    // The number of friction joints is the length of the metadata's own "mafsallar" list, not j,
    // as friction may concern only some joints.
    const int64_t f = static_cast<int64_t>(
        OKUR.dizi(OKUR.gerekli(OKUR.nesne(*sm, "\"surtunme\""), "mafsallar"), "\"mafsallar\"").size());
    denetle(dizi_al(diziler, "surtunme_kip"), "surtunme_kip", npz::Tur::I1, {n, f});
    denetle(dizi_al(diziler, "surtunme_kuvvet"), "surtunme_kuvvet", npz::Tur::F8, {n, f});
    denetle(dizi_al(diziler, "surtunme_isi"), "surtunme_isi", npz::Tur::F8, {n});
  }
  // Comes after the checks above because surtunme::kur is handed the arrays. The joint numbers can
  // be compared with j only once the record exists.
  s.surtunme = _surtunme_kaydi(sm, diziler);
  if (s.surtunme) {
    for (int64_t k : s.surtunme->mafsallar) aralikta(k, 1, j, "sürtünmeli mafsal");
    for (const surtunme::Olay& o : s.surtunme->olaylar) aralikta(o.mafsal, 1, j, "sürtünme olayının mafsalı");
  }

  // Copying starts only now that types and shapes are settled. The body and axis sizes are folded
  // into columns: 2 bodies give 6 columns in r and 18 in R, while the motor arrays have one column
  // per motor.
  s.zaman = vektor_(zaman);
  s.r = gecmis(dizi_al(diziler, "r"), n, 3 * m);
  s.R = gecmis(dizi_al(diziler, "R"), n, 9 * m);
  s.v = gecmis(dizi_al(diziler, "v"), n, 3 * m);
  s.w = gecmis(dizi_al(diziler, "w"), n, 3 * m);
  s.a = gecmis(dizi_al(diziler, "a"), n, 3 * m);
  s.alfa = gecmis(dizi_al(diziler, "alfa"), n, 3 * m);
  s.F = gecmis(dizi_al(diziler, "F"), n, 3 * j);
  s.M = gecmis(dizi_al(diziler, "M"), n, 3 * j);
  s.motor = gecmis(dizi_al(diziler, "motor"), n, d);
  s.motor_q = gecmis(dizi_al(diziler, "motor_q"), n, d);
  s.motor_hiz = gecmis(dizi_al(diziler, "motor_hiz"), n, d);
  if (jeq) s.Jeq = vektor_(*jeq);
  if (ivme) s.motor_ivme = gecmis(*ivme, n, d);
  if (atalet) s.motor_atalet = gecmis(*atalet, n, d);
  return s;
}

}  // namespace kmq::hareket
