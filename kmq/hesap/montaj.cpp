// Assembly branch of the analysis driver.
#include "kmq/hesap/montaj.h"
#include "kmq/hesap/montaj_ic.h"

#include <chrono>
#include <filesystem>
#include <set>

#include "kmq/ag/eleman.h"
#include "kmq/ag/inceltme.h"
#include "kmq/ag/yuz_esleme.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/arsiv.h"
#include "kmq/montaj/bag.h"
#include "kmq/montaj/model.h"
#include "kmq/montaj/temas.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace kmq::hesap {

namespace {

// What the archive's meshes claim of their settings against those asked, naming the first solid
// that differs; empty when all agree. A copy is meshed at the finest edge of its group.
// The first solid whose mesh claims to be moved from a solid that is not the first of its twins
// (0: none); a copy's mesh is its group's first one moved, or its own.
int64_t kopya_kaydi_tutmayan(const std::vector<ag::Ag>& aglar, const std::vector<ag::Kati>& katilar) {
  std::vector<int64_t> ilk(katilar.size(), 0);
  for (const auto& grup : montaj::ikiz_gruplari(katilar))
    for (int64_t k : grup.kopyalar) ilk[static_cast<size_t>(k - 1)] = grup.temsilci;
  for (size_t i = 0; i < aglar.size() && i < katilar.size(); ++i)
    if (const int64_t k = montaj::kaynak_no(aglar[i]); k != 0 && k != ilk[i]) return static_cast<int64_t>(i) + 1;
  return 0;
}

std::string ayar_farki(const std::vector<ag::Ag>& aglar, const std::vector<ag::Kati>& katilar,
                       std::vector<double> kenarlar, bool incelt) {
  for (const auto& grup : montaj::ikiz_gruplari(katilar)) {
    double h = kenarlar[static_cast<size_t>(grup.temsilci - 1)];
    for (int64_t k : grup.kopyalar) h = std::min(h, kenarlar[static_cast<size_t>(k - 1)]);
    kenarlar[static_cast<size_t>(grup.temsilci - 1)] = h;
    for (int64_t k : grup.kopyalar) kenarlar[static_cast<size_t>(k - 1)] = h;
  }
  for (size_t i = 0; i < aglar.size() && i < katilar.size(); ++i)
    if (const std::string fark = ag::ayar_farki(aglar[i], katilar[i], kenarlar[i], incelt); !fark.empty())
      return "katı " + metin::tam(static_cast<int64_t>(i) + 1) + ": " + fark;
  return {};
}

}  // namespace

MontajHazirligi montaj_hazirla(const Girdi& g, const std::vector<ag::Kati>& katilar, Sureler& sureler,
                               const Ilerleme& ilerleme) {
  const auto n = static_cast<int64_t>(katilar.size());
  // 1. Per-solid material map: every number must name a solid.
  if (g.malzemeler)
    for (const auto& [no, ad] : *g.malzemeler)  // ascending
      if (no < 1 || no > n)
        throw MontajHatasi("Katı " + metin::tam(no) + " yok (dosyada " + metin::tam(n) + " katı var).");
  // 2. Materials.
  std::vector<malzeme::Malzeme> mzler;
  for (const auto& k : katilar) {
    std::string ad = g.malzeme;
    if (g.malzemeler)
      if (auto it = g.malzemeler->find(k.no); it != g.malzemeler->end()) ad = it->second;
    mzler.push_back(malzeme::bul(ad));
    malzeme_denetle(mzler.back());
  }
  // 3. Face numbers of supports, then loads.
  for (const auto& s : g.sabitler)
    for (int64_t y : s.yuzler()) montaj::yerel_yuz(katilar, y);
  for (const auto& y : g.yukler)
    if (const auto* l = sinir::yuz_listesi(y))
      for (int64_t no : *l) montaj::yerel_yuz(katilar, no);
  // 4. Edges; meshes that could not be solved are refused before the contact search.
  std::vector<double> kenarlar = montaj::kenarlar(katilar, g.kenar);
  bool dosyadan =
      g.ag_dosyasi && !g.ag_dosyasi->empty() && std::filesystem::is_regular_file(montaj::arsiv_yolu(*g.ag_dosyasi));
  if (!dosyadan) montaj_ag_bellegi_denetle(katilar, kenarlar, g.incelt);
  // 5. Contact search.
  ilerleme("Değen ve iç içe yüzler aranıyor…");
  auto h = montaj::hazirla(katilar, g.sabitler, g.aci, ilerleme);
  montaj::dar_temas_denetle(katilar, h.temaslar, h.ic_ice, g.sabitler, kenarlar);
  sureler.koy("temas_s", h.sure);
  // 6.-7. Meshes.
  std::vector<ag::Ag> aglar;
  if (dosyadan) {
    const std::filesystem::path p = montaj::arsiv_yolu(*g.ag_dosyasi);
    ilerleme("Ağ dosyadan okunuyor: " + p.filename().string());
    aglar = montaj::aglari_yukle(p, katilar);
    for (size_t i = 0; i < aglar.size(); ++i)
      if (const std::string neden = ag::ag_bozuklugu(aglar[i]); !neden.empty())
        throw AgHatasi("Ağ dosyası okunamadı ya da bozuk (katı " + metin::tam(static_cast<int64_t>(i) + 1) + ": " +
                       neden + "): " + p.string() + " — dosyayı silip yeniden ağlayın.");
    if (const std::string fark = ayar_farki(aglar, katilar, kenarlar, g.incelt); !fark.empty()) {
      ilerleme("Ağ dosyası bu ayarlarla kurulmamış (" + fark + "): ağ yeniden kurulup dosyaya yazılıyor.");
      aglar.clear();
      dosyadan = false;
      montaj_ag_bellegi_denetle(katilar, kenarlar, g.incelt);
    }
  }
  if (dosyadan) {
    for (size_t i = 0; i < aglar.size(); ++i) {
      std::optional<ag::IzdusumRaporu> olculen;
      if (const std::string neden = ag::ag_uyusmazligi(aglar[i], katilar[i], &olculen); !neden.empty())
        throw AgHatasi("Ağ dosyası bu montaja ait değil (katı " + metin::tam(static_cast<int64_t>(i) + 1) + ": " +
                       neden + "); dosyayı silip yeniden ağlayın.");
      aglar[i].izdusum = olculen;
    }
    if (const int64_t i = kopya_kaydi_tutmayan(aglar, katilar); i != 0)
      throw AgHatasi("Ağ dosyası bu montaja ait değil (katı " + metin::tam(i) +
                     ": başka bir katının kopyası olarak kayıtlı); dosyayı silip yeniden ağlayın.");
    kenarlar.clear();
    for (const auto& a : aglar) kenarlar.push_back(a.kenar);
    sureler.isaretle("ag_dosyasi");
  } else {
    ilerleme("Ağ kuruluyor…");
    std::optional<ag::Kaynak> ek = kaynak_inceltmesi(g, nullptr, &katilar, ilerleme);
    auto r = montaj::aglari_kur(katilar, kenarlar, g.aci, ilerleme, g.incelt, std::move(ek));
    aglar = std::move(r.aglar);
    kenarlar = std::move(r.kenarlar);
    if (g.ag_dosyasi && !g.ag_dosyasi->empty()) montaj::aglari_kaydet(*g.ag_dosyasi, aglar);
    for (const char* a : {"yuzey_s", "hacim_s", "eslesme_s", "izdusum_s"}) {
      double t = 0.0;
      for (const auto& ag : aglar) t += ag.sure.al(a).value_or(0.0);
      sureler.koy(a, t);
    }
  }
  // 8. Meshes really built.
  int64_t adet = 0;
  for (const auto& a : aglar)
    if (montaj::kaynak_no(a) == 0) ++adet;
  sureler.koy("ag_adedi", static_cast<double>(adet));
  // 9. Block model: it takes the meshes over, and the joined mesh goes to the result (one copy of
  // each held).
  montaj::Model model(katilar, std::move(aglar), mzler);
  const std::vector<ag::Ag>& kati_aglari = model.aglar;
  MontajHazirligi s;
  s.a = std::move(model.ag);
  s.yuz_sayisi = model.yuz_sayisi;
  for (size_t k = 0; k < kati_aglari.size(); ++k)
    s.eleman_malzemesi.insert(s.eleman_malzemesi.end(), static_cast<size_t>(kati_aglari[k].tet10.rows()),
                              static_cast<int32_t>(k));
  // 10. Mesh summary.
  ag::YuzHedefleri incelen;  // (solid, face) folded into one running key for the count and the finest
  int64_t anahtar = 0;
  for (const auto& a : kati_aglari)
    for (const auto& [y, hh] : a.inceltme) incelen[++anahtar] = hh;
  std::string ozet = "Ağ: " + bin_ayrac(static_cast<double>(s.a.tet10.rows())) + " eleman, " +
                     bin_ayrac(static_cast<double>(3 * s.a.dugum.rows())) + " serbestlik derecesi (" + metin::tam(n) +
                     " katı";
  if (!incelen.empty()) ozet += "; " + inceltme_metni(incelen);
  ilerleme(ozet + ")");
  for (size_t k = 0; k < kati_aglari.size(); ++k)
    if (!kati_aglari[k].ince_yuzler.empty())
      ilerleme("Katı " + metin::tam(static_cast<int64_t>(k) + 1) + ": " +
               metin::ince_yuzler_metni(kati_aglari[k].ince_yuzler));
  // 11. Masses of the solids (kg): the consistent mass of an element sums to rho times its volume.
  std::vector<double> kutleler;
  for (size_t k = 0; k < kati_aglari.size(); ++k)
    kutleler.push_back(mzler[k].rho * eleman::hacimler(kati_aglari[k].dugum, kati_aglari[k].tet10).sum() * 1000.0);
  // 12. Bonds, unless they and the solution could not fit.
  montaj_bag_bellegi_denetle(s.a.dugum.rows(), montaj::bag_bellegi(model, h.temaslar, h.ic_ice));
  ilerleme("Katılar bağlanıyor…");
  const auto t0 = Saat::now();
  auto bag = montaj::bag_kur(model, h.temaslar, h.ic_ice);
  sureler.koy("bag_s", gecen(t0));
  s.Kp.swap(bag.Kp);
  // 13. Assembly record.
  s.b = std::make_shared<montaj::Bilgi>(montaj::Bilgi{.katilar = katilar,
                                                      .aglar = std::move(model.aglar),
                                                      .malzemeler = std::move(mzler),
                                                      .kenarlar = std::move(kenarlar),
                                                      .temaslar = std::move(h.temaslar),
                                                      .ic_ice = std::move(h.ic_ice),
                                                      .baglar = std::move(bag.ozetler),
                                                      .kumeler = std::move(h.kumeler),
                                                      .bag_dugum = std::move(bag.bag_dugum),
                                                      .bag_ara = std::move(bag.ara),
                                                      .dugum_ofset = model.dugum_ofset,
                                                      .kutleler = std::move(kutleler),
                                                      .uyarilar = std::move(h.uyarilar),
                                                      .sureler = {}});
  // The contact search, the meshing and the bonds leave ~1 GB of small blocks freed in the
  // allocator's arenas on a large assembly; the factor and the solver's arrays are not made
  // of them.
  platform::yigini_birak();
  return s;
}

std::vector<std::string> montaj_uyarilari(const Sonuc& r) {
  const montaj::Bilgi& b = *r.montaj;
  // 1.-2. Preparation warnings, then the bonded-contact note.
  std::vector<std::string> u = b.uyarilar;
  u.push_back(
      "Montaj: katılar değdikleri yüzlerde yapışık bağlı kabul edildi (kaynaklı ya da yapıştırılmış gibi); "
      "ayrılma, kayma, sürtünme ve cıvata ön yükü hesaba girmez. Gerçek temasta yük yolu farklı olabilir.");
  // 3. Face mapping of the faces that carry a support or a load.
  std::set<int64_t> yuzler;
  for (const auto& s : r.girdi.sabitler)
    for (int64_t y : s.yuzler()) yuzler.insert(y);
  for (const auto& y : r.girdi.yukler)
    if (const auto* l = sinir::yuz_listesi(y))
      for (int64_t no : *l) yuzler.insert(no);
  std::string liste;
  for (int64_t g : yuzler) {
    const auto [k, y] = montaj::yerel_yuz(b.katilar, g);
    double d = 0.0;
    for (const auto& [no, fark] :
         ag::yuz_alan_farklari(b.aglar[static_cast<size_t>(k - 1)], b.katilar[static_cast<size_t>(k - 1)]))
      if (no == y) d = fark;
    if (!(std::fabs(d) > YUZ_ALAN_SINIRI)) continue;
    if (!liste.empty()) liste += ", ";
    liste += "katı " + metin::tam(k) + " yüz " + metin::tam(y) + " %" + metin::f(100.0 * d, 1, true);
  }
  if (!liste.empty())
    u.push_back("Yüz eşlemesi şüpheli (ağdaki alan CAD alanından farklı): " + liste +
                ". Kenar boyunu küçültüp yeniden ağlayın.");
  // 4. Per solid: projection withdrawn, mesh volume.
  for (size_t i = 0; i < b.katilar.size() && i < b.aglar.size(); ++i) {
    const auto& k = b.katilar[i];
    const auto& a = b.aglar[i];
    if (a.izdusum && a.izdusum->geri_alindi())
      u.push_back("Katı " + metin::tam(k.no) +
                  ": sınır düğümleri CAD yüzüne oturtulamadı (eleman bozuluyordu): düz kenarlı ağla hesaplandı.");
    if (k.hacim > 0.0) {
      const double d = std::fabs(a.hacim / k.hacim - 1.0);
      if (d > 0.01)
        u.push_back("Katı " + metin::tam(k.no) + ": ağın hacmi CAD hacminden %" + metin::f(100.0 * d, 1) +
                    " farklı: küçük ayrıntılar ağa girmemiş olabilir.");
    }
  }
  // 5. Bonds the mesh covers too little.
  for (const auto& o : b.baglar) {
    if (!o.ic_ice && o.alan_cad_mm2 > 0.0 && o.bagli_alan_mm2 < (1.0 - BAG_ALAN_SINIRI) * o.alan_cad_mm2)
      u.push_back("Katı " + metin::tam(o.kole) + " \u2013 katı " + metin::tam(o.ana) +
                  " bağında ağın bağladığı alan (" + sayi(o.bagli_alan_mm2, 1) + " mm²) CAD'de değen alandan (" +
                  sayi(o.alan_cad_mm2, 1) + " mm²) çok az: kenar boyunu küçültün.");
    else if (o.ic_ice && o.bagli_alan_mm2 <= 0.0)
      u.push_back("Katı " + metin::tam(o.kole) + " katı " + metin::tam(o.ana) +
                  " içine geçiyor ama ağda bağlanamadı: kenar boyunu küçültün.");
  }
  const auto& oz = r.kati_ozetleri();
  // 6. Yield.
  std::string asan;
  for (const auto& o : oz)
    if (o.vm_max > o.malzeme.Re) asan += (asan.empty() ? "" : ", ") + metin::tam(o.no);
  if (!asan.empty())
    u.push_back("En büyük eşdeğer gerilme akma dayanımını aşıyor (katı " + asan +
                "): doğrusal elastik hesap bu bölgede geçerli değil.");
  else if (r.emniyet_akma() < 1.5)
    u.push_back("Akmaya karşı emniyet 1,5'in altında.");
  // 7. Singularity: at a support or at a bond.
  if (r.tekil_mesnet()) {
    const int64_t d = r.vm_max_dugum();
    if (d < r.sabit_dugum.size() && r.sabit_dugum[d])
      u.push_back(
          "En büyük gerilme mesnet yüzünde: orada gerilme ağa bağlıdır (tekillik). Mesnet ve bağ çevresi dışındaki "
          "en büyük gerilmeye de bakın.");
    else
      u.push_back(
          "En büyük gerilme katıların bağlandığı yerde (bağ yüzü ya da bir eleman çevresi): yapışık bağın kenarı "
          "keskin köşe gibi tekildir, değer ağa bağlıdır. Mesnet ve bağ çevresi dışındaki en büyük gerilmeye de "
          "bakın.");
  }
  // 8. Solids without nodes outside the bond zone.
  std::string ic;
  for (const auto& o : oz)
    if (!std::isfinite(o.vm_disi)) ic += (ic.empty() ? "" : ", ") + metin::tam(o.no);
  if (!ic.empty())
    u.push_back("Katı " + ic +
                ": bağ çevresi dışında düğüm kalmadı (ince, bağlı parça) — bu katı için yalnız tüm en büyük gerilme "
                "verildi, \"dışında\" emniyete girmedi; ağı inceltin ya da tüm değere bakın.");
  // 9. Condition-dependent materials, each name once (the last record of a name is examined).
  std::vector<std::string> adlar;
  std::vector<const malzeme::Malzeme*> son;
  for (const auto& m : b.malzemeler) {
    auto it = std::find(adlar.begin(), adlar.end(), m.ad);
    if (it == adlar.end()) {
      adlar.push_back(m.ad);
      son.push_back(&m);
    } else {
      son[static_cast<size_t>(it - adlar.begin())] = &m;
    }
  }
  for (const auto* m : son)
    if (m->hal_bagimli)
      u.push_back(m->ad + ": dayanım değerleri malzemenin ısıl işlem / temper hâline bağlıdır; hâli doğrulayın.");
  // 10. Equilibrium.
  if (r.denge_farki() > 1e-06)
    u.push_back("Denge farkı " + metin::e(r.denge_farki(), 1) + ": çözüm doğruluğunu denetleyin.");
  return u;
}

}  // namespace kmq::hesap
