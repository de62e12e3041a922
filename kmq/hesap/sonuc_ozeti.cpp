// Result summary beside the calculation report.
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/sonuc_ozeti_ic.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/saglama.h"

namespace kmq::sonuc_ozeti {

namespace fs = std::filesystem;
using json::Deger;
using json::Dizi;
using json::Nesne;

namespace {

const char* const TIRE = "\xE2\x80\x94";  // "—"

// Local time now, ISO 8601 extended to whole seconds with the UTC offset.
std::string simdi() {
  // The zone offset comes from the local time zone through %z. The longest result is 24 characters
  // for a four-digit year, so b has room to spare, and strftime's return value n gives the string
  // its length.
  const std::time_t t = std::time(nullptr);
  std::tm yerel{};
  localtime_r(&t, &yerel);
  char b[40];
  const size_t n = std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S%z", &yerel);
  std::string s(b, n);
  // Counting from the end puts the colon between offset hours and minutes whatever stands before
  // it; the size test keeps the subtraction from wrapping when strftime wrote nothing.
  if (s.size() >= 5) s.insert(s.size() - 2, ":");  // +0300 -> +03:00
  return s;
}

// Changes only the bytes A to Z, independent of locale. The length stays the same and the bytes of
// multi-byte UTF-8 letters are untouched, so ozet_yolu can compare name endings with it and still
// cut the original string by byte count.
std::string kucuk_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Each component is converted on its own, so a non-finite one becomes null while the array keeps
// its three places.
Deger sayi_listesi(const Nokta3& v) { return Dizi{json_sayisi(v.x()), json_sayisi(v.y()), json_sayisi(v.z())}; }

// Takes the object by value and adds members to that copy, which lets sonuc_nesnesi attach a
// location to a fresh birimli_deger in one expression. Keys are not compared with those already
// present, so callers must pass new ones.
Deger ek(Nesne n, std::initializer_list<std::pair<std::string, Deger>> uyeler) {
  for (const auto& u : uyeler) n.emplace_back(u.first, u.second);
  return n;
}

// Hash and size are both read from the file on disk, so the PDF must be completely written before
// this runs; a later change to it would make the recorded sha256 and bayt disagree with the file.
Deger rapor_nesnesi(const fs::path& pdf, int64_t sayfa) {
  const std::string ozet_ = saglama::sha256_dosya(pdf);
  std::error_code ec;
  const auto bayt = fs::file_size(pdf, ec);
  if (ec) throw std::runtime_error("Dosya okunamadı: " + pdf.string());
  return Nesne{
      {"dosya", pdf.filename().string()}, {"sha256", ozet_}, {"bayt", static_cast<int64_t>(bayt)}, {"sayfa", sayfa}};
}

Deger step_nesnesi(const hesap::Girdi& g, const std::vector<ag::Kati>& katilar) {
  std::error_code ec;
  const fs::path step = g.dosya;
  // The error_code form makes a path that cannot be examined count as absent instead of throwing.
  // The summary is then still written, with sha1 null, while geometri_izi comes from the solids in
  // memory and does not need the file.
  const bool var = fs::is_regular_file(step, ec);
  return Nesne{{"dosya", step.filename().string()},
               {"sha1", var ? Deger(saglama::sha1_dosya(step)) : Deger()},
               {"geometri_izi", ag::geometri_izi(katilar)},
               {"kati", g.kati_no},
               {"kati_sayisi", katilar.size()}};
}

// The solver method text; null when the result names none.
Deger cozucu_metni(const hesap::Sonuc& r) {
  if (r.cozum.yontem.empty()) return nullptr;
  return r.cozum.yontem;
}

// Null means buckling was not calculated. A calculation that yielded no factors gives an object
// with two empty arrays and basma_yok true, so a reader can tell the two cases apart.
Deger burkulma_nesnesi(const hesap::Sonuc& r) {
  if (!r.burkulma) return nullptr;
  const double F = r.toplam_yuk.norm();
  Dizi katsayilar, kritik;
  for (Eigen::Index i = 0; i < r.burkulma->size(); ++i) {
    const double k = (*r.burkulma)[i];
    katsayilar.push_back(birimli_deger(k, "", 2));
    // A factor multiplies the whole load, so the critical load is the factor times the magnitude
    // of the resultant: k = 2.5 with F = 4000 N gives P = 10000 N. Loads that cancel out have F =
    // 0 and give 0 N for every finite factor.
    const double P = k * F;
    // An infinite or NaN P is shown as a dash without a unit, matching the null that json_sayisi
    // writes for deger.
    const std::string yazi = std::isfinite(P) ? "≈ " + metin::bin_ayrac(P) + " N" : TIRE;
    kritik.push_back(Nesne{{"deger", json_sayisi(P)}, {"birim", "N"}, {"metin", yazi}});
  }
  return Nesne{{"katsayilar", std::move(katsayilar)},
               {"kritik_yuk_n", std::move(kritik)},
               {"basma_yok", r.burkulma->size() == 0},
               {"once_akma", r.burkulma_once_akma()}};
}

json::Nesne yorulma_noktasi(const yorulma::Nokta& p) {
  json::Nesne o{{"kullanim_orani", birimli_deger(p.a, "", 2, metin::sayi_oran)},
                {"yer_mm", yer_degeri(p.yer)},
                {"kati", p.kati},
                {"malzeme", p.malzeme},
                {"s1", birimli_deger(p.s1, "MPa", 1)},
                {"sa", birimli_deger(p.sa, "MPa", 1)},
                {"sm", birimli_deger(p.sm, "MPa", 1)},
                {"sBK", birimli_deger(p.sBK, "MPa", 1)},
                {"j", json_sayisi(p.j)}};
  // The damage sum is optional, and without it the key is left out rather than set to null;
  // dikis_kaydi treats its own damage sum the same way.
  if (p.D) o.koy("hasar_toplami", birimli_deger(*p.D, "", 3));
  return o;
}

// One object per solid of an assembly result; empty for a single solid.
Deger kati_nesneleri(const hesap::Sonuc& r) {
  Dizi d;
  // A solid with no nodes outside the bond zone has a non-finite vm_disi; its deger then becomes
  // null, and the object keeps the same keys as the others.
  for (const hesap::KatiOzeti& o : r.kati_ozetleri())
    d.push_back(Nesne{{"no", o.no},
                      {"malzeme", o.malzeme.ad},
                      {"eleman", o.eleman},
                      {"kutle", birimli_deger(o.kutle_kg, "kg", 3, metin::sayi_gorunur)},
                      {"esdeger_gerilme_en_buyuk", birimli_deger(o.vm_max, "MPa", 1, metin::sayi_gorunur)},
                      {"esdeger_gerilme_disinda", birimli_deger(o.vm_disi, "MPa", 1, metin::sayi_gorunur)},
                      {"emniyet_akma", birimli_deger(o.emniyet_akma, "", 2)},
                      {"emniyet_akma_disinda", birimli_deger(o.emniyet_akma_disi, "", 2)},
                      {"emniyet_kopma", birimli_deger(o.emniyet_kopma, "", 2)},
                      {"yer_degistirme_en_buyuk", birimli_deger(o.u_max, "mm", 4, metin::sayi_gorunur)}});
  return d;
}

// Parts that were not calculated look different by kind: burkulma and yorulma become null, while
// dogal_frekanslar and katilar become empty arrays.
Deger sonuc_nesnesi(const hesap::Sonuc& r) {
  Dizi frekanslar;
  for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) frekanslar.push_back(birimli_deger(r.frekanslar[i], "Hz", 2));
  return Nesne{
      {"kutle", birimli_deger(r.kutle_kg, "kg", 3, metin::sayi_gorunur)},
      {"esdeger_gerilme_en_buyuk",
       ek(birimli_deger(r.vm_max(), "MPa", 1, metin::sayi_gorunur), {{"yer_mm", yer_degeri(r.vm_max_yer())}})},
      {"esdeger_gerilme_disinda",
       ek(birimli_deger(r.vm_max_mesnet_disi(), "MPa", 1, metin::sayi_gorunur),
          {{"yer_mm", yer_degeri(r.vm_max_mesnet_disi_yer())}, {"ayrilan", r.ayrilan_ad()}})},
      {"emniyet_akma", birimli_deger(r.emniyet_akma(), "", 2)},
      {"emniyet_akma_disinda", birimli_deger(r.emniyet_akma_disi(), "", 2)},
      {"emniyet_kopma", birimli_deger(r.emniyet_kopma(), "", 2)},
      {"yer_degistirme_en_buyuk",
       ek(birimli_deger(r.u_max(), "mm", 4, metin::sayi_gorunur), {{"yer_mm", yer_degeri(r.u_max_yer())}})},
      {"toplam_yuk_n", sayi_listesi(r.toplam_yuk)},
      {"mesnet_tepkisi_n", sayi_listesi(r.tepki)},
      {"denge_farki", json_sayisi(r.denge_farki())},
      {"dogal_frekanslar", std::move(frekanslar)},
      {"burkulma", burkulma_nesnesi(r)},
      {"yorulma", yorulma_kaydi(r)},
      {"katilar", kati_nesneleri(r)},
  };
}

}  // namespace

// ---------------------------------------------------------------- building blocks

json::Nesne dikis_kaydi(const kaynak::DikisSonuc& d) {
  const auto i = d.en_buyuk();
  json::Nesne o{{"yontem", "IIW sıcak nokta yöntemine dayalı yaklaşık hesap"},
                {"dikis_yuz", d.dikis.dikis_yuz},
                {"levha_yuz", d.dikis.levha_yuz},
                {"kalinlik", birimli_deger(d.uc.t, "mm", 2)},
                {"FAT", json_sayisi(d.dikis.FAT)},
                {"kullanim_orani", nullptr},
                {"saglaniyor", nullptr}};
  // Without a governing point the seam keeps its identity, thickness and FAT, with kullanim_orani
  // and saglaniyor null. Null here means not evaluated, which differs from false.
  if (!i) return o;
  const double a = d.a[*i];
  o.koy("kullanim_orani", birimli_deger(a, "", 2, metin::sayi_oran));
  // The verdict compares the unrounded ratio, so exactly 1.0 passes and 1.001 fails whatever the
  // two-digit text shows. A NaN ratio compares false and is written as not satisfied.
  o.koy("saglaniyor", a <= 1.0);
  // The same index *i selects the point, both stresses, the usage and the damage, so these arrays
  // must stay parallel, one entry per reading point of the toe.
  o.koy("yer_mm", yer_degeri(Nokta3(d.uc.noktalar.row(*i).transpose())));
  o.koy("sicak_nokta_gerilmesi", birimli_deger(d.s_hs[*i], "MPa", 1));
  o.koy("gerilme_araligi", birimli_deger(d.ds[*i], "MPa", 1));
  o.koy("dayanim", birimli_deger(d.dsR, "MPa", 1));
  if (d.D) o.koy("hasar_toplami", birimli_deger((*d.D)[*i], "", 3));
  return o;
}

json::Deger yorulma_kaydi(const hesap::Sonuc& r) {
  if (!r.yorulma) return nullptr;
  const yorulma::Sonuc& y = *r.yorulma;
  // The settings are dereferenced without a test: a result that carries yorulma must also carry
  // its ayar.
  const yorulma::Ayar& ay = *y.ayar;
  json::Nesne ayar{{"R", json_sayisi(ay.R)},      {"cevrim", ay.N ? json_sayisi(*ay.N) : json::Deger()},
                   {"Rz_um", json_sayisi(ay.Rz)}, {"hasar", ay.hasar},
                   {"muayene", ay.muayene},       {"j", json_sayisi(ay.j())}};
  // The load collective is written as [p, n] pairs. The miner and D_izin settings are written only
  // along with it, so their absence tells a reader that no collective was given.
  if (ay.kollektif) {
    json::Dizi k;
    for (const auto& [p, n] : *ay.kollektif) k.push_back(json::Dizi{json_sayisi(p), json_sayisi(n)});
    ayar.koy("kollektif", std::move(k));
    ayar.koy("miner", ay.miner);
    ayar.koy("D_izin", json_sayisi(ay.D_izin));
  }
  json::Nesne gruplar;
  for (const auto& [k, g] : y.gruplar) {
    // A solid without a group and a group that has no record both end as null under the solid's
    // number, so the number itself is not lost.
    const yorulma::Grup* kayit = g ? yorulma::grup_kaydi(*g) : nullptr;
    gruplar.koy(std::to_string(k), kayit ? json::Deger(kayit->ad) : json::Deger());
  }
  json::Nesne o{{"yontem", "FKM yöntemine dayalı yaklaşık hesap (yalnız çelik)"},
                {"ayar", std::move(ayar)},
                {"gruplar", std::move(gruplar)},
                {"karar", nullptr},
                {"en_buyuk", nullptr},
                {"disinda", nullptr},
                {"yakinsama", y.yakinsama ? json::Deger(*y.yakinsama) : json::Deger()}};
  // The seams are added before the early return below, so they reach the summary even when neither
  // fatigue point exists. With no seams the key is absent.
  if (y.kaynak && !y.kaynak->dikisler.empty()) {
    json::Dizi k;
    for (const kaynak::DikisSonuc& d : y.kaynak->dikisler) k.push_back(dikis_kaydi(d));
    o.koy("kaynak", std::move(k));
  }
  // karar() is asked only when at least one of the two points exists; otherwise karar, en_buyuk
  // and disinda stay null.
  if (!y.en_buyuk_disi && !y.en_buyuk) return o;
  const double karar = y.karar();
  json::Nesne k = birimli_deger(karar, "", 2, metin::sayi_oran);
  k.koy("saglaniyor", karar <= 1.0);
  o.koy("karar", std::move(k));
  if (y.en_buyuk) o.koy("en_buyuk", yorulma_noktasi(*y.en_buyuk));
  if (y.en_buyuk_disi) o.koy("disinda", yorulma_noktasi(*y.en_buyuk_disi));
  return o;
}

// JSON has no notation for NaN or infinity, so both become null. The other builders here pass
// their floating-point values through this function.
Deger json_sayisi(double x) { return std::isfinite(x) ? Deger(x) : Deger(); }

// deger keeps the full precision and only metin is rounded, by the formatter passed as yazi. An
// infinite stress in MPa gives deger null, birim still MPa, and a metin without the unit; a
// unitless value also gets no trailing space.
Nesne birimli_deger(double x, std::string_view birim, int basamak, std::string (*yazi)(double, int)) {
  const std::string s = yazi(x, basamak);
  const bool sonlu = std::isfinite(x);
  return Nesne{{"deger", json_sayisi(x)},
               {"birim", birim},
               {"metin", (!sonlu || birim.empty()) ? s : s + " " + std::string(birim)}};
}

Deger yer_degeri(const std::optional<Nokta3>& p) {
  if (!p) return nullptr;
  return sayi_listesi(*p);
}

// Walks arrays and objects recursively and rebuilds them, turning any non-finite number that was
// placed without json_sayisi into null. Integers, strings, booleans and nulls fall through to the
// last line unchanged, so large integers are not passed through a double.
Deger temiz_kopya(const Deger& o) {
  if (o.kayan_mi()) return json_sayisi(o.sayi());
  if (o.dizi_mi()) {
    Dizi d;
    d.reserve(o.dizi().size());
    for (const auto& e : o.dizi()) d.push_back(temiz_kopya(e));
    return d;
  }
  if (o.nesne_mi()) {
    Nesne n;
    for (const auto& [k, v] : o.nesne()) n.emplace_back(k, temiz_kopya(v));
    return n;
  }
  return o;
}

Nesne malzeme_kaydi(const malzeme::Malzeme& mz, const std::optional<std::vector<int64_t>>& katilar) {
  Nesne n;
  n.emplace_back("ad", mz.ad);
  n.emplace_back("E_mpa", json_sayisi(mz.E));
  n.emplace_back("nu", json_sayisi(mz.nu));
  n.emplace_back("yogunluk_kg_m3", json_sayisi(mz.yogunluk_kg_m3()));
  n.emplace_back("Re_mpa", json_sayisi(mz.Re));
  n.emplace_back("Rm_mpa", json_sayisi(mz.Rm));
  n.emplace_back("hal_bagimli", mz.hal_bagimli);
  n.emplace_back("kaynak", MALZEME_KAYNAGI);
  // Only an assembly passes a list; the record of a single solid has no katilar key at all.
  if (katilar) {
    Dizi d;
    for (int64_t k : *katilar) d.emplace_back(k);
    n.emplace_back("katilar", std::move(d));
  }
  return n;
}

fs::path ozet_yolu(const fs::path& pdf) {
  const std::string yol = pdf.string();
  const std::string ad = pdf.filename().string();
  const std::string govde_adi = devir::govde(pdf);
  std::string govde = yol;
  // The ending is cut from the full path so that the directory stays. With out/Parca.PDF and the
  // stem Parca, 13 - (9 - 5) = 9 characters remain: out/Parca. Any other ending is kept as part of
  // the name.
  if (kucuk_ascii(ad.substr(govde_adi.size())) == ".pdf")
    govde = yol.substr(0, yol.size() - (ad.size() - govde_adi.size()));
  const std::string ek_ = RAPOR_EKI;
  // The size test must come first, because the subtraction would wrap for a shorter path. Only the
  // path's side is lowercased, so RAPOR_EKI has to be lower case to match; it is removed once, at
  // the end only.
  if (govde.size() >= ek_.size() && kucuk_ascii(govde.substr(govde.size() - ek_.size())) == ek_)
    govde.resize(govde.size() - ek_.size());
  return fs::path(govde + EK);
}

// ---------------------------------------------------------------- document

Deger ozet(const hesap::Sonuc& r, const fs::path& pdf, int64_t sayfa, const devir::Devir* devir) {
  // Sections of subsystems this version does not have are refused, never left out silently.
  if (!r.montaj && !r.kati) throw std::runtime_error("Sonucun katısı yok: sonuç özeti yazılamıyor.");
  const hesap::Girdi& g = r.girdi;
  const montaj::Bilgi* b = r.montaj.get();
  // A single solid is wrapped in a one-element list so that step_nesnesi handles both kinds of
  // result alike. The check above guarantees that r.kati can be dereferenced when there is no
  // assembly.
  const std::vector<ag::Kati> katilar = b ? b->katilar : std::vector<ag::Kati>{*r.kati};
  // Materials: one object per name, in the order of the first solid of that name, standing for
  // the last solid's record of that name and listing the solids that bear it.
  Dizi malzemeler;
  if (!b) {
    malzemeler.push_back(malzeme_kaydi(r.malzeme));
  } else {
    std::vector<std::string> adlar;
    std::vector<const malzeme::Malzeme*> son;
    std::vector<std::vector<int64_t>> nolar;
    for (size_t k = 0; k < b->malzemeler.size() && k < b->katilar.size(); ++k) {
      const malzeme::Malzeme& mz = b->malzemeler[k];
      size_t i = static_cast<size_t>(std::find(adlar.begin(), adlar.end(), mz.ad) - adlar.begin());
      if (i == adlar.size()) {
        adlar.push_back(mz.ad);
        son.push_back(&mz);
        nolar.emplace_back();
      }
      // Overwritten for each solid, so the last record of a name wins, as in montaj_uyarilari.
      // Solids 1, 2, 3 made of A, B, A give the names A, B, the lists {1, 3} and {2}, and for A
      // the record of solid 3.
      son[i] = &mz;
      nolar[i].push_back(b->katilar[k].no);
    }
    for (size_t i = 0; i < adlar.size(); ++i) malzemeler.push_back(malzeme_kaydi(*son[i], nolar[i]));
  }

  Dizi turler{"statik"};
  if (r.frekanslar.size() > 0) turler.push_back("dogal_frekans");
  if (r.burkulma) turler.push_back("burkulma");
  if (r.yorulma) turler.push_back("yorulma");

  Nesne birimler;
  for (const auto& [k, v] : BIRIMLER) birimler.emplace_back(k, v);

  Deger fikir;
  // The title stays null unless a handover was passed, was read, and has a non-empty title.
  if (devir != nullptr && devir->okundu() && devir->baslik && !devir->baslik->empty()) fikir = *devir->baslik;

  Deger ag_dosyasi;
  // Only the file name is recorded, as for the report and the STEP file, so the summary does not
  // depend on the folder layout of the machine.
  if (g.ag_dosyasi && !g.ag_dosyasi->empty()) ag_dosyasi = fs::path(*g.ag_dosyasi).filename().string();

  Dizi uyarilar;
  for (const auto& u : r.uyarilar) uyarilar.push_back(u);

  Deger sonuc = sonuc_nesnesi(r);
  const std::string olusturma = simdi();
  Deger rapor = rapor_nesnesi(pdf, sayfa);
  return Nesne{
      {"bicim", BICIM},
      {"program", Nesne{{"ad", AD}, {"surum", SURUM}}},
      {"olusturma", olusturma},
      {"rapor", std::move(rapor)},
      {"step", step_nesnesi(g, katilar)},
      {"fikir", std::move(fikir)},
      {"hesap", Nesne{{"turler", std::move(turler)}, {"montaj", b != nullptr}, {"cozucu", cozucu_metni(r)}}},
      {"ag", Nesne{{"parmak_izi", r.ag.parmak_izi()},
                   {"eleman", static_cast<int64_t>(r.ag.tet10.rows())},
                   {"dugum", static_cast<int64_t>(r.ag.dugum.rows())},
                   {"kenar_mm", json_sayisi(r.ag.kenar)},
                   {"yerel_inceltme", g.incelt},
                   {"ag_dosyasi", std::move(ag_dosyasi)}}},
      {"birimler", std::move(birimler)},
      {"malzemeler", std::move(malzemeler)},
      {"sonuc", std::move(sonuc)},
      {"uyarilar", std::move(uyarilar)},
      {"sorumluluk", hesap::UYARI_YARDIMCI},
  };
}

fs::path yaz(const hesap::Sonuc& r, const fs::path& pdf, int64_t sayfa, const devir::Devir* devir) {
  const fs::path yol = ozet_yolu(pdf);
  // The document is built completely before the writer is called, so an unreadable PDF or a result
  // without a solid throws before the summary file is touched.
  json::ozet_dosyasi_yaz(yol, temiz_kopya(ozet(r, pdf, sayfa, devir)), "Sonuç özeti");
  return yol;
}

}  // namespace kmq::sonuc_ozeti
