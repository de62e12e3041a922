// Calculation file: the stored result rebuilt without meshing or solving.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <variant>

#include "kmq/ag/eleman.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/hareket/saklama.h"
#include "kmq/hesap/dosya_ic.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/model.h"
#include "kmq/temel/metin.h"

namespace kmq::hesap_dosyasi {

namespace fs = std::filesystem;
using json::Deger;
using json::Nesne;

// ---------------------------------------------------------------- rebuilding

// A mesh the mesher took for its solid belongs to it.
static_assert(HACIM_TOLERANSI == ag::AG_HACIM_RED_SINIRI);

namespace {

// The kind of the document is tested before nesne() is called on it. The returned reference points
// into a.bilgi, so the opened file has to outlive every use of it.
const Nesne& sonuc_nesnesi_al(const Acilan& a) {
  if (!a.bilgi.nesne_mi()) bozuk("belge bir nesne değil");
  return OKUR.nesne(OKUR.gerekli(a.bilgi.nesne(), "sonuc"), "\"sonuc\"");
}

// Reads types only; whether the numbers make sense is checked by the callers afterwards.
malzeme::Malzeme malzeme_oku(const Deger& d) {
  const Nesne& n = OKUR.nesne(d, "malzeme");
  // An unknown field is refused instead of ignored. A new material field therefore has to be added
  // to this list as well as read below, or files that carry it will not open.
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

// An entry is either a duration or a mark: 1.5 is stored as seconds, true as a mark. False, a
// negative number, a non-finite one or text makes the file damaged, and the message names the key.
Sureler sureler_oku(const Deger& d, std::string_view ne) {
  Sureler s;
  for (const auto& [k, v] : OKUR.nesne(d, ne)) {
    if (v.sayi_mi() && std::isfinite(v.sayi()) && v.sayi() >= 0.0)
      s.koy(k, v.sayi());
    else if (v.mantik_mi() && v.mantik())
      s.isaretle(k);
    else
      bozuk(std::string(ne) + " içinde " + anahtar_metni(k) + " süre ya da işaret değil");
  }
  return s;
}

// Walks over the keys present, so any of them may be missing and keeps its default, while an
// unknown one is an error. A new field of CozumBilgisi needs a branch here before files containing
// it can be read.
hesap::CozumBilgisi cozum_oku(const Deger& d) {
  hesap::CozumBilgisi c;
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

// Checks the length before indexing but, unlike vektor_al, not that the components are finite.
// sonuc_kur does that for both vectors it reads with this.
Nokta3 uclu_oku(const Deger& d, std::string_view ne) {
  const json::Dizi& a = OKUR.dizi(d, ne);
  if (a.size() != 3) bozuk(std::string(ne) + " üç bileşenli değil");
  return Nokta3(OKUR.gercek(a[0], ne), OKUR.gercek(a[1], ne), OKUR.gercek(a[2], ne));
}

// Face numbers are object keys and hence text, so each is wrapped as a value and parsed. A missing
// or null "inceltme" gives an empty map.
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
  // Tested before the member is fetched, so that an absent array is reported as missing and not as
  // unreadable.
  if (!npz::var(d, ad)) bozuk(kisim("sonuc.npz") + " eksik", std::string("\"") + ad + "\" dizisi yok");
  try {
    // f does both the range checks and the conversion, so a failure of either comes out as a
    // damaged file with the array's name. Only std::runtime_error is translated;
    // std::invalid_argument is a logic_error and passes through. The catch branch returns no value
    // and relies on bozuk not returning.
    return f(npz::uye(d, ad));
  } catch (const std::runtime_error& e) {
    bozuk(kisim("sonuc.npz") + " okunamadı", std::string("\"") + ad + "\" dizisi: " + e.what());
  }
}

// Per-node arrays are matched to the mesh by row alone, so a different row count would tie values
// to the wrong nodes or run past the end.
void satir_denetle(const char* ad, Eigen::Index satir, Eigen::Index beklenen) {
  if (satir != beklenen)
    dizi_bozuk(std::string("\"") + ad + "\" dizisinin " + metin::tam(satir) + " satırı var, düğüm sayısı " +
               metin::tam(beklenen));
}

// An offset vector: n + 1 entries from 0, never decreasing, ending at the joined array's rows.
std::vector<int64_t> ofset_oku(const npz::Arsiv& d, const char* ad, size_t n, int64_t son) {
  // Two solids with 100 and 60 nodes give [0, 100, 160]: n is 2 and son is 160. The size test has
  // to stand first in the condition below, since front() and back() are undefined on an empty
  // vector.
  const std::vector<int64_t> o = dizi(d, ad, [](const npz::Dizi& x) { return npz::tam_1b(x); });
  if (o.size() != n + 1 || o.front() != 0 || o.back() != son)
    dizi_bozuk(std::string("\"") + ad + "\" dizisi katılara ve birleşik ağa uymuyor");
  // Right ends are not enough: [0, 200, 160] passes the test above but would give the second solid
  // 160 - 200 = -40 rows when the mesh is cut. Equal neighbours pass and mean that a solid has no
  // rows.
  for (size_t i = 1; i < o.size(); ++i)
    if (o[i] < o[i - 1]) dizi_bozuk(std::string("\"") + ad + "\" dizisi azalıyor");
  return o;
}

// All fields are required, but only their types are checked here. The record is judged as part of
// the whole assembly by montaj_denetle.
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

// Two fields are optional, in different ways: a null "dikey_max_mm" counts as not given, whereas
// "hacim_mm3" may be left out but, if present, has to be a number.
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
  for (const Deger& x : OKUR.dizi(d, ne)) r.push_back(OKUR.gercek(x, ne));
  return r;
}

// An assembly result against its input and the table: each solid's material is the table entry its
// input names, each stored mass that of its mesh, each edge the one the input's edge gives.
void montaj_degerleri_denetle(const hesap::Sonuc& r) {
  // Needs r.montaj set and r.girdi already filled. The loop runs over the materials and uses the
  // same index for meshes and masses, so these lists must have been found to match in length
  // before this call.
  const montaj::Bilgi& b = *r.montaj;
  if (!b.malzemeler.empty() && !(r.malzeme == b.malzemeler.front())) bozuk("malzeme katı 1 malzemesi değil");
  for (size_t i = 0; i < b.malzemeler.size(); ++i) {
    // The general material applies unless the input names one for this solid. With "A" as the
    // general name and {2: "B"}, solid 1 is checked against A and solid 2 against B. Solid numbers
    // start at 1, hence i + 1.
    std::string ad = r.girdi.malzeme;
    const int64_t no = static_cast<int64_t>(i + 1);
    if (r.girdi.malzemeler)
      if (auto it = r.girdi.malzemeler->find(no); it != r.girdi.malzemeler->end()) ad = it->second;
    tablo_denetle(b.malzemeler[i], ad, "katı " + metin::tam(no) + " malzemesinin");
    const ag::Ag& g = b.aglar[i];
    double kutle = 0.0;
    try {
      // The mass is worked out again from the elements of this solid's own mesh, so the factor
      // 1000 has to stay the one behind the stored masses. A mesh that hacimler refuses is
      // reported with the solid's number.
      kutle = b.malzemeler[i].rho * eleman::hacimler(g.dugum, g.tet10).sum() * 1000.0;
    } catch (const std::invalid_argument& e) {
      bozuk("katı " + metin::tam(no) + " ağı: " + e.what());
    }
    // Written as "not within" on purpose: every comparison with NaN is false, so a NaN mass fails
    // here, while a plain "greater than" test would let it pass.
    if (!(std::abs(b.kutleler[i] - kutle) <= KUTLE_TOLERANSI * kutle))
      bozuk("\"kutleler\" öğesi " + metin::tam(no) + " katının ağıyla malzemesinden çıkmıyor" +
            deger_eki(b.kutleler[i]));
  }
  // The edges the stored input gives are the edges the solids were meshed with; an automatic edge
  // follows the solids' volumes, which the part check lets move by HACIM_TOLERANSI.
  const std::vector<double> kenarlar = montaj::kenarlar(b.katilar, r.girdi.kenar);
  // Both sizes bound the index, so neither list is read past its end.
  for (size_t i = 0; i < kenarlar.size() && i < b.kenarlar.size(); ++i)
    if (!(std::abs(kenarlar[i] - b.kenarlar[i]) <= HACIM_TOLERANSI * kenarlar[i]))
      bozuk("\"kenarlar\" öğesi " + metin::tam(static_cast<int64_t>(i + 1)) +
            " hesabın girdisindeki \"kenar\" ile çıkmıyor" + deger_eki(b.kenarlar[i]));
}

}  // namespace

// Cuts the joined mesh back into one mesh per solid and reads the rest of the assembly record.
// sonuc_kur has already checked the shapes and index ranges of birlesik; what is checked here is
// that each piece stays within its own solid and fits it.
montaj::Bilgi montaj_bilgisi(const Nesne& s, const npz::Arsiv& d, const std::vector<ag::Kati>* katilar,
                             const ag::Ag& birlesik) {
  const Nesne& m = OKUR.nesne(OKUR.gerekli(s, "montaj"), "\"montaj\"");
  const Deger& adet_d = OKUR.gerekli(m, "adet");
  const int64_t adet = OKUR.tam(adet_d, "\"adet\"");
  // With no solids given, n is 0 so that the message can still be formed. Such a call ends here,
  // before katilar is dereferenced.
  const size_t n = katilar ? katilar->size() : 0;
  if (katilar == nullptr || adet != static_cast<int64_t>(n))
    throw HesapDosyasiHatasi("Hesap dosyasındaki montaj bu parçaya ait değil (" + metin_bicimi(&adet_d) +
                             " katı; parçada " + metin::tam(static_cast<int64_t>(n)) + ").");
  // Each vector is tied to the rows of its own joined array, which is what makes the row blocks
  // below valid. The boundary offsets also serve for "sinir_yuz", which has one entry per boundary
  // triangle.
  const std::vector<int64_t> dug = ofset_oku(d, "dugum_ofset", n, birlesik.dugum.rows());
  const std::vector<int64_t> tet = ofset_oku(d, "tet_ofset", n, birlesik.tet10.rows());
  const std::vector<int64_t> sin = ofset_oku(d, "sinir_ofset", n, birlesik.sinir.rows());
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
    // Node numbers become local by subtracting the solid's first node. With 100 nodes in solid 1,
    // node 105 of the joined mesh is node 5 of solid 2.
    a.tet10 = birlesik.tet10.middleRows(tet[i], tet[i + 1] - tet[i]).array() - dug[i];
    a.sinir = birlesik.sinir.middleRows(sin[i], sin[i + 1] - sin[i]).array() - dug[i];
    // A subtracted index outside 0 to dn - 1 belongs to another solid: 95 - 100 = -5 is caught as
    // the minimum. The size is tested first because minCoeff and maxCoeff need at least one
    // coefficient.
    if (a.tet10.size() > 0 && (a.tet10.minCoeff() < 0 || a.tet10.maxCoeff() >= dn))
      bozuk("katı " + metin::tam(k.no) + " ağının elemanları başka katının düğümlerini kullanıyor");
    if (a.sinir.size() > 0 && (a.sinir.minCoeff() < 0 || a.sinir.maxCoeff() >= dn))
      bozuk("katı " + metin::tam(k.no) + " ağının sınır üçgenleri başka katının düğümlerini kullanıyor");
    // Face numbers run on across the solids in the joined mesh and are made local too. After 6
    // faces in solid 1, face 8 becomes face 2 of solid 2.
    a.sinir_yuz = birlesik.sinir_yuz.segment(sin[i], sin[i + 1] - sin[i]).array() - yuz[i];
    a.kenar = OKUR.gercek(OKUR.gerekli(g, "kenar"), "\"kenar\"");
    a.sure = sureler_oku(OKUR.gerekli(g, "sure"), "\"sure\"");
    a.hacim = OKUR.gercek(OKUR.gerekli(g, "hacim"), "\"hacim\"");
    // The report's own parser signals bad content with std::invalid_argument, which is turned into
    // a damaged file here so that callers see one kind of failure.
    if (const Deger* iz = json::Okur::dolu(g, "izdusum")) {
      try {
        a.izdusum = ag::IzdusumRaporu::sozlukten(OKUR.nesne(*iz, "\"izdusum\""));
      } catch (const std::invalid_argument& e) {
        bozuk(std::string("\"izdusum\": ") + e.what());
      }
    }
    a.inceltme = inceltme_oku(g);
    const std::string yabanci = "Hesap dosyasındaki ağ bu montaja ait değil (katı " + metin::tam(k.no) + ").";
    // An empty boundary has to be ruled out first, as the minimum of nothing is undefined. Local
    // face numbers run from 1 to the number of faces of the solid; anything else means that the
    // mesh was made for different geometry, which is reported as such and not as damage.
    if (a.sinir_yuz.size() == 0 || a.sinir_yuz.minCoeff() < 1 ||
        a.sinir_yuz.maxCoeff() > static_cast<int64_t>(k.yuzler.size()))
      throw HesapDosyasiHatasi(yabanci);
    // The solid's volume is tested before it is used as a divisor. For a solid of 1000 and a
    // tolerance of 5 %, a mesh volume of 1040 gives 0.04 and passes, while 1060 gives 0.06 and is
    // refused. A NaN fails as well, thanks to the negated form.
    if (!(k.hacim > 0.0) || !(std::abs(a.hacim / k.hacim - 1.0) <= HACIM_TOLERANSI + 1e-12))
      throw HesapDosyasiHatasi(yabanci);
    b.aglar.push_back(std::move(a));
  }
  // The solids are copied, so the assembly does not depend on the caller's vector staying alive.
  b.katilar = *katilar;
  for (const Deger& x : OKUR.dizi(OKUR.gerekli(m, "malzemeler"), "\"malzemeler\""))
    b.malzemeler.push_back(malzeme_oku(x));
  b.kenarlar = kayanlar_oku(OKUR.gerekli(m, "kenarlar"), "\"kenarlar\"");
  // A contact is stored as a flat array of five: solid, face, solid, face, area. [1, 3, 2, 5,
  // 120.5] says that face 3 of solid 1 meets face 5 of solid 2 over an area of 120.5.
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
  // One flag per node of the joined mesh, not per solid, hence the comparison with the joined row
  // count.
  b.bag_dugum = dizi(d, "bag_dugum", [](const npz::Dizi& x) { return npz::mantik_1b(x); });
  satir_denetle("bag_dugum", b.bag_dugum.size(), birlesik.dugum.rows());
  b.dugum_ofset = dug;
  b.kutleler = kayanlar_oku(OKUR.gerekli(m, "kutleler"), "\"kutleler\"");
  for (const Deger& u : OKUR.dizi(OKUR.gerekli(m, "uyarilar"), "\"uyarilar\""))
    b.uyarilar.push_back(OKUR.metin(u, "uyarı"));
  b.sureler = sureler_oku(OKUR.gerekli(m, "sureler"), "\"sureler\"");
  // Has to stay last, since it is given the assembly as a whole and the lists above must be filled
  // by then.
  montaj_denetle(b);
  return b;
}

// Rebuilds the input from the copy stored with the result and not from the file's current set-up,
// so that the two can differ. Only the part's path comes from the set-up, and the mesh file from
// the caller.
hesap::Girdi sonuc_girdisi(const Acilan& acilan, const std::optional<std::string>& ag_dosyasi) {
  const Nesne& g = OKUR.nesne(OKUR.gerekli(sonuc_nesnesi_al(acilan), "girdi"), "\"girdi\"");
  hesap::Girdi r;
  r.dosya = acilan.kurgu.step;
  r.malzeme = OKUR.metin(OKUR.gerekli(g, "malzeme"), "\"malzeme\"");
  for (const Deger& c : OKUR.dizi(OKUR.gerekli(g, "kosullar"), "\"kosullar\"")) {
    sinir::Kosul k = kosul_nesnesi(c);
    // Fixtures and loads go into separate lists, the reverse of girdi_kosullari. get_if points
    // into k, so a fixture is copied out, while a load can be moved as a whole.
    if (const auto* s = std::get_if<sinir::Sabit>(&k))
      r.sabitler.push_back(*s);
    else
      r.yukler.push_back(std::move(k));
  }
  r.kati_no = OKUR.tam(OKUR.gerekli(g, "kati_no"), "\"kati_no\"");
  if (const Deger* v = json::Okur::dolu(g, "kenar")) r.kenar = OKUR.gercek(*v, "\"kenar\"");
  // Required here, although kurgu_oku accepts a set-up without it.
  r.frekans_adedi = OKUR.tam(OKUR.gerekli(g, "frekans_adedi"), "\"frekans_adedi\"");
  r.ag_dosyasi = ag_dosyasi;
  Deger gd(g);
  // malzeme_haritasi expects a value and not an object, so the object is copied into one. The map
  // it returns holds its own strings and does not refer to gd.
  r.malzemeler = malzeme_haritasi(gd);
  if (const Deger* v = g.bul("burkulma_adedi")) r.burkulma_adedi = OKUR.tam(*v, "\"burkulma_adedi\"");
  const Deger* incelt = g.bul("incelt");
  r.incelt = incelt != nullptr && json::dogruluk(*incelt);
  r.yorulma = yorulma_nesnesi(g.bul("yorulma"));
  kati_ve_kenar_denetle(r.kati_no, r.kenar);
  return r;
}

// Works in an order that later steps lean on: mesh arrays, ownership by the solid or assembly,
// input and material, the fields on the nodes, checks across the whole result, and last the
// fatigue assessment, which reads all of it. Any failure throws, so a caller never gets a partly
// filled result.
hesap::Sonuc sonuc_kur(const Acilan& acilan, const std::optional<ag::Kati>& kati,
                       const std::optional<std::string>& ag_dosyasi, const std::vector<ag::Kati>* katilar) {
  // Has to come first, since the array archive is dereferenced right below.
  if (!acilan.sonuc_yuklenebilir()) throw HesapDosyasiHatasi(YUKLENEMEZ);
  const Nesne& s = sonuc_nesnesi_al(acilan);
  const npz::Arsiv& d = *acilan.sonuc_verisi;
  const Nesne& ag_n = OKUR.nesne(OKUR.gerekli(s, "ag"), "\"ag\"");
  const Deger* bicim = ag_n.bul("bicim");
  // A missing or non-text format mark counts as an old mesh. It is tested before any array is
  // read, so the user is told to calculate again instead of being told that the file is damaged.
  if (bicim == nullptr || !bicim->metin_mi() || bicim->metin() != ag::AG_BICIMI)
    throw HesapDosyasiHatasi("Hesap dosyasındaki ağ eski biçimde (" + metin_bicimi(bicim) + "): yeniden hesaplayın.");

  // Every array is checked for kind, shape and range before anything indexes it.
  ag::Ag a;
  // The nodes are read first because their number n bounds the indices in the elements and
  // boundary triangles.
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
  // Face numbers start at 1. No upper limit is known from the arrays alone, so the largest is
  // compared with the faces of the solid further down.
  const std::vector<int64_t> yuz = dizi(d, "sinir_yuz", [](const npz::Dizi& x) {
    npz::aralik_denetle(x, 1, std::numeric_limits<int64_t>::max());
    return npz::tam_1b(x);
  });
  if (static_cast<Eigen::Index>(yuz.size()) != a.sinir.rows())
    dizi_bozuk("\"sinir_yuz\" dizisi \"sinir\" ile aynı boyda değil");
  // Later steps take the largest face number by dereferencing max_element, which is undefined for
  // an empty vector.
  if (yuz.empty()) bozuk("ağın sınır üçgeni yok (\"sinir_yuz\" boş)");
  // The map is only a view of yuz, but the assignment copies the values, so the mesh stays valid
  // after yuz is gone.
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
  // A local copy that can be cleared: the result carries either a single solid or an assembly,
  // never both. The stored result decides which, even if the caller passed a solid.
  std::optional<ag::Kati> kati_ = kati;
  if (s.bul("montaj")) {
    bilgi = std::make_shared<montaj::Bilgi>(montaj_bilgisi(s, d, katilar, a));
    kati_.reset();
  }
  // Without a solid there is nothing to compare the mesh with, and this check is skipped;
  // tek_kati_denetle then gets the largest face number in the mesh as its limit.
  if (kati_) {
    const int64_t en_buyuk = *std::max_element(yuz.begin(), yuz.end());
    if (en_buyuk > static_cast<int64_t>(kati_->yuzler.size())) throw HesapDosyasiHatasi(YABANCI_AG);
    // A solid without volume cannot own the mesh; the tolerance absorbs the rounding of a 5 % ratio.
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
  // This shape check and the one for the stresses come before gerilme_denetle, which is given both
  // arrays together with the assembly.
  satir_denetle("u", r.u.rows(), n);
  if (!r.u.allFinite()) dizi_bozuk("\"u\" dizisinde sonlu olmayan değer var");
  r.gerilme = dizi(d, "gerilme", [](const npz::Dizi& x) { return Gerilmeler(npz::kayan_2b(x, 6)); });
  satir_denetle("gerilme", r.gerilme.rows(), n);
  if (!r.gerilme.allFinite()) dizi_bozuk("\"gerilme\" dizisinde sonlu olmayan değer var");
  if (bilgi) gerilme_denetle(*bilgi, r.u, r.gerilme);
  // The equivalent stress is not read from the file but derived from the checked stresses, so the
  // two cannot disagree.
  r.vm = eleman::von_mises(r.gerilme);
  r.gecerli = dizi(d, "gecerli", [](const npz::Dizi& x) { return npz::mantik_1b(x); });
  satir_denetle("gecerli", r.gecerli.size(), n);
  r.sabit_dugum = dizi(d, "sabit_dugum", [](const npz::Dizi& x) { return npz::mantik_1b(x); });
  satir_denetle("sabit_dugum", r.sabit_dugum.size(), n);
  // Number 0 stands for the whole assembly, so it is required there and refused for a single
  // solid, whose number starts at 1. The upper limit can be tested only when the caller gave the
  // solids.
  if (bilgi && r.girdi.kati_no != 0)
    bozuk("montaj sonucunun \"kati_no\" 0 değil (" + metin::tam(r.girdi.kati_no) + ")");
  if (!bilgi && r.girdi.kati_no < 1) bozuk("tek katı sonucunun \"kati_no\" " + metin::tam(r.girdi.kati_no));
  if (katilar && r.girdi.kati_no > static_cast<int64_t>(katilar->size()))
    bozuk("\"kati_no\": katı " + metin::tam(r.girdi.kati_no) + " yok (parçada " +
          metin::tam(static_cast<int64_t>(katilar->size())) + " katı var)");
  r.toplam_yuk = uclu_oku(OKUR.gerekli(s, "toplam_yuk"), "\"toplam_yuk\"");
  r.tepki = uclu_oku(OKUR.gerekli(s, "tepki"), "\"tepki\"");
  // uclu_oku lets non-finite components through, so they are stopped here.
  if (!r.toplam_yuk.allFinite()) bozuk("\"toplam_yuk\" sonlu değil");
  if (!r.tepki.allFinite()) bozuk("\"tepki\" sonlu değil");
  r.kutle_kg = OKUR.gercek(OKUR.gerekli(s, "kutle_kg"), "\"kutle_kg\"");
  negatif_degil(r.kutle_kg, "\"kutle_kg\"");
  const std::vector<double> f = dizi(d, "frekanslar", [](const npz::Dizi& x) { return npz::kayan_1b(x); });
  // The eigen stages give frequencies of at least zero and buckling factors above zero.
  for (double x : f)
    if (!(std::isfinite(x) && x >= 0.0))
      dizi_bozuk("\"frekanslar\" dizisinde sonlu ve eksi olmayan bir sayı olmayan değer var");
  r.frekanslar = Eigen::Map<const Vektor>(f.data(), static_cast<Eigen::Index>(f.size()));
  r.sureler = sureler_oku(OKUR.gerekli(s, "sureler"), "\"sureler\"");
  r.cozum = cozum_oku(OKUR.gerekli(s, "cozum"));
  for (const Deger& u : OKUR.dizi(OKUR.gerekli(s, "uyarilar"), "\"uyarilar\""))
    r.uyarilar.push_back(OKUR.metin(u, "uyarı"));
  const auto kip = [n](const npz::Dizi& x) { return hesap::Kipler(npz::kayan_3b(x, 3)); };
  // The array is optional. Without it the field stays unset, which differs from a set of modes
  // with no columns.
  if (npz::var(d, "kipler")) {
    r.kipler = dizi(d, "kipler", kip);
    // The mode shapes have three rows per node and one column per mode: 300 rows belong to 100
    // nodes.
    satir_denetle("kipler", r.kipler->rows() / 3, n);
  }
  if (npz::var(d, "burkulma")) {
    const std::vector<double> b = dizi(d, "burkulma", [](const npz::Dizi& x) { return npz::kayan_1b(x); });
    // The comparison is strict, unlike the one for frequencies: a factor of 0 is refused here,
    // while a frequency of 0 is accepted.
    for (double x : b)
      if (!(std::isfinite(x) && x > 0.0))
        dizi_bozuk("\"burkulma\" dizisinde sonlu ve pozitif bir sayı olmayan değer var");
    r.burkulma = Vektor(Eigen::Map<const Vektor>(b.data(), static_cast<Eigen::Index>(b.size())));
  }
  if (npz::var(d, "burkulma_kipleri")) {
    r.burkulma_kipleri = dizi(d, "burkulma_kipleri", kip);
    satir_denetle("burkulma_kipleri", r.burkulma_kipleri->rows() / 3, n);
  }
  // Readers take mode k beside value k.
  if (r.kipler && r.kipler->cols() != r.frekanslar.size())
    dizi_bozuk("\"kipler\" dizisinin kip sayısı frekans sayısıyla uyuşmuyor");
  // Buckling modes without factors are refused, but factors without modes are allowed. The test
  // for missing factors has to come first, as it guards the dereference after it.
  if (r.burkulma_kipleri && (!r.burkulma || r.burkulma_kipleri->cols() != r.burkulma->size()))
    dizi_bozuk("\"burkulma_kipleri\" dizisinin kip sayısı burkulma katsayılarıyla uyuşmuyor");
  // The mesh is given away here, so nothing below may use a; n and yuz are separate and remain
  // valid. The move has to come before the checks and the assessment below, which receive only r.
  r.ag = std::move(a);
  if (bilgi) {
    montaj_degerleri_denetle(r);
  } else {
    tek_kati_denetle(r, kati_ ? static_cast<int64_t>(kati_->yuzler.size()) : *std::max_element(yuz.begin(), yuz.end()));
    tablo_denetle(r.malzeme, r.girdi.malzeme, "malzemenin");
  }
  // Fatigue and weld again from the stored stresses: no new warnings (the stored list has them), no
  // convergence check (it would mesh again); its record from the calculation is attached instead.
  const size_t kayitli = r.uyarilar.size();
  hesap::yorulma_hesapla(
      r, [](const std::string&) {}, true, false);
  // The new warnings are copied out before the list is cut back to its stored length; the other
  // way round they would be lost and the test below would find nothing.
  const std::vector<std::string> yeni(r.uyarilar.begin() + static_cast<std::ptrdiff_t>(kayitli), r.uyarilar.end());
  r.uyarilar.resize(kayitli);
  // An assessment fails again only where the calculation's own failed: otherwise the stored settings
  // or arrays are not those of the stored result, whose verdict would be lost.
  const auto yeniden = [&](const std::string& onek, const char* ne) {
    const auto basliyor = [&](const std::string& u) { return u.starts_with(onek); };
    const auto y = std::find_if(yeni.begin(), yeni.end(), basliyor);
    if (y != yeni.end() && std::none_of(r.uyarilar.begin(), r.uyarilar.end(), basliyor))
      bozuk(std::string(ne) + " kayıtlı sonuçla yeniden yapılamıyor", *y);
  };
  // These two texts have to match the start of the warnings the assessment writes. If the wording
  // changes there and not here, a failed repeat would go unnoticed.
  yeniden("Yorulma hesabı yapılamadı: ", "yorulma hesabı");
  yeniden("Kaynak dikişi hesabı yapılamadı: ", "kaynak dikişi hesabı");
  // The stored record has a place only when the assessment gave a result; otherwise it is left
  // unread.
  if (r.yorulma)
    if (const Deger* y = json::Okur::dolu(s, "yorulma_yakinsama"); y && json::dogruluk(*y))
      r.yorulma->yakinsama = OKUR.nesne(*y, "\"yorulma_yakinsama\"");
  return r;
}

// A missing motion result is a misuse by the caller and not a damaged file, hence
// std::logic_error: callers have to test hareket_verisi first. The solids are taken by value and
// moved on into the result.
hareket::Sonuc hareket_sonucu_kur(const Acilan& acilan, std::vector<ag::Kati> katilar) {
  if (!acilan.hareket_verisi) throw std::logic_error("Hesap dosyasında hareket sonucu yok.");
  hareket::Sonuc r = hareket::sonuc_kur(acilan.hareket_verisi->first, acilan.hareket_verisi->second, acilan.kurgu.step,
                                        std::move(katilar));
  // Contradictions can be looked for only in the finished result. The first one reported makes the
  // motion part of the file count as damaged, so nothing is returned.
  if (const auto c = hareket::celiski_bul(r)) bozuk(kisim("hareket.npz") + "nda " + *c);
  return r;
}

}  // namespace kmq::hesap_dosyasi
