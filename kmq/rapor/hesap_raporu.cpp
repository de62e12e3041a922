// The calculation report: title block, numbered sections in their fixed order, entry point.
#include "kmq/rapor/hesap_raporu.h"

#include <QColor>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>
#include <string_view>
#include <type_traits>
#include <variant>

#include "kmq/hesap/devir.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"

namespace kmq::rapor {

namespace {

using metin::bin_ayrac;
using metin::sayi;
using metin::sayi_gorunur;
using metin::sayi_oran;

// Shared by the warnings section and by the caution that can accompany the user's design notes, so
// both stand out from the grey explanatory text.
const QColor UYARI_RENGI(160, 60, 0);

// Whole numbers with thousands separators; "—" for a value that is not finite.
std::string bin(double x) { return std::isfinite(x) ? bin_ayrac(x) : "—"; }

// File-name part of a path written on any system: after the last '/' or '\'.
std::string dosya_adi(const std::string& yol) {
  // Both separators are searched, whatever system the program runs on: "C:\is\a.step" and
  // "/is/a.step" both give "a.step". A name without a separator comes back whole, and a path
  // ending in one gives an empty string.
  const size_t i = yol.find_last_of("/\\");
  return i == std::string::npos ? yol : yol.substr(i + 1);
}

// "(x; y; z) mm" with one decimal.
std::string yer_metni(const Nokta3& p) {
  // Semicolons part the coordinates because the decimal sign in the report is a comma; with commas
  // for both, "1,5, 2,0" would be hard to read.
  return "(" + sayi(p.x(), 1) + "; " + sayi(p.y(), 1) + "; " + sayi(p.z(), 1) + ") mm";
}

// A force: one decimal, more where the largest component needs them to show two significant
// digits; a component that is round-off beside the largest one is written as zero.
std::string vektor_metni(const Nokta3& v, const char* birim) {
  // The largest component sets the decimals for all three, so they line up in precision. With a
  // largest value of 0.05, log10 is about −1.3 and its floor −2, so b = 3 and it prints as 0,050.
  // With 250 the formula gives −1, which the clamp raises to 1. A zero or non-finite largest value
  // keeps the single decimal.
  const double en_buyuk = v.cwiseAbs().maxCoeff();
  int b = 1;
  if (std::isfinite(en_buyuk) && en_buyuk > 0.0)
    // A hair below a power of ten rounds up to it at two digits: its decimals do not hang on the
    // round-off (a reaction of 0.0099999999 N is written as 0,010 like the load it balances).
    b = std::clamp(1 - static_cast<int>(std::floor(std::log10(en_buyuk) + 1e-6)), 1, 17);
  auto bilesen = [&](double x) { return sayi(std::fabs(x) <= 1e-9 * en_buyuk ? 0.0 : x, b); };
  return "(" + bilesen(v.x()) + "; " + bilesen(v.y()) + "; " + bilesen(v.z()) + ") " + birim;
}

// Face numbers of a support or load record; none for the body loads.
const sinir::YuzListesi* yuzleri(const sinir::Kosul& kayit) {
  // The visitor tests at compile time whether the held record type has yuzler(), so a new record
  // type with faces is picked up without a change here. The pointer refers into the record itself
  // and is valid only as long as that record lives.
  return std::visit(
      [](const auto& x) -> const sinir::YuzListesi* {
        if constexpr (requires { x.yuzler(); })
          return &x.yuzler();
        else
          return nullptr;
      },
      kayit);
}

// Shared state of one report.
struct Rapor {
  // The references and pointers are views into the result handed to govde_yaz, which builds this
  // struct on its stack; nothing here owns data. The result must therefore outlive the report, and
  // must not change while the sections run.
  const hesap::Sonuc& r;
  const hesap::Girdi& g;
  const ag::Kati* k;       // the analysed solid; null in an assembly report
  const montaj::Bilgi* b;  // the assembly record; null for a single solid
  const malzeme::Malzeme& mz;
  const ag::Ag& ag;
  Yazici& w;
  // Next section number, starting at 1. It moves only when a heading is really requested, so a
  // section that is left out leaves no gap in the numbering.
  int no = 1;

  // Numbered heading text; takes the next number.
  std::string numara(const std::string& baslik) { return std::to_string(no++) + ". " + baslik; }
  // Shorthand for headings with the writer's default size and spacing; sections that need other
  // values call numara and pass the text to the writer themselves.
  void baslik(const std::string& b) { w.baslik(numara(b)); }
};

// The scope text depends on b: an assembly states how many solids it has, a single solid its
// number from the input. The title of the design notes is added only when they were really read
// and the title is not empty, so no dangling dash appears.
void baslik_blogu(Rapor& s, const devir::Devir* dv) {
  const std::string kapsam =
      s.b ? "montaj, " + std::to_string(s.b->katilar.size()) + " katı" : "katı " + std::to_string(s.g.kati_no);
  std::string fikir;
  if (dv && dv->okundu() && dv->baslik && !dv->baslik->empty()) fikir = " — " + *dv->baslik;
  s.w.kunye_blogu(std::string(AD) + " — Hesap raporu", dosya_adi(s.g.dosya) + fikir + " · " + kapsam);
}

// The kind of calculation is put together from what the result holds, not from what was asked for:
// frequencies add a part when the vector is not empty, buckling when its optional is set, even if
// it holds no factor. An empty solver name prints as a dash.
void hesap_bolumu(Rapor& s) {
  s.baslik("Hesap");
  std::string tur = "Doğrusal elastik statik";
  if (s.r.frekanslar.size() > 0) tur += " + doğal frekans";
  if (s.r.burkulma) tur += " + doğrusal burkulma";
  const std::string yontem = s.r.cozum.yontem.empty() ? "—" : s.r.cozum.yontem;
  Satirlar satirlar{{"Hesap türü", tur}, {"Eleman", "10 düğümlü dörtyüzlü (ikinci derece)"}, {"Çözücü", yontem}};
  if (s.b)
    satirlar.push_back({"Katıların bağı", "değen ve iç içe yüzlerde yapışık bağ (ceza yöntemi, yüzeyden yüzeye)"});
  s.w.tablo(satirlar);
}

// devir_satirlari gives no rows for null or unread notes, so the early return also protects the
// uses of dv below it. It stands before the heading, so a skipped section takes no number.
void tasarim_bolumu(Rapor& s, const devir::Devir* dv) {
  const Satirlar satirlar = devir_satirlari(dv);
  if (satirlar.empty()) return;
  s.baslik("Tasarım ihtiyacı (kullanıcının notu)");
  const std::string kaynak = dv->kaynak_metni();
  std::string metin = "ORVIK BRELO'daki fikrin ihtiyaç cevapları, kullanıcının yazdığı gibi";
  if (!kaynak.empty()) metin += " (" + kaynak + ")";
  metin +=
      ". Hesaba kendiliğinden girmez: hesabın yükleri ve mesnetleri «Mesnetler ve yükler» "
      "bölümünde.";
  s.w.giris(metin, 8, GRI);
  s.w.tablo(satirlar);
  if (dv->uyari && !dv->uyari->empty()) s.w.paragraf(*dv->uyari, 8, UYARI_RENGI);
}

// Two layouts: with one distinct material a full property table, with several a compact row per
// material that also lists its solids. Materials are told apart by name alone, so two records with
// the same name count as one.
void malzeme_bolumu(Rapor& s) {
  s.baslik("Malzeme");
  // Distinct names in the order of their first solid; the last solid's record of a name is kept.
  std::vector<std::pair<std::string, const malzeme::Malzeme*>> farkli;
  // A single solid takes its material from the result; an assembly collects it from the per-solid
  // list. The stored pointers refer to those records, not to copies. Solids with materials A, B, A
  // give the order A, B, with A pointing at the third record.
  if (!s.b) {
    farkli.push_back({s.mz.ad, &s.mz});
  } else {
    for (const malzeme::Malzeme& m : s.b->malzemeler) {
      auto it = std::find_if(farkli.begin(), farkli.end(), [&](const auto& f) { return f.first == m.ad; });
      if (it == farkli.end())
        farkli.push_back({m.ad, &m});
      else
        it->second = &m;
    }
  }
  Satirlar satirlar;
  // The row naming the solids as "hepsi" is added only in an assembly, where a single shared
  // material would otherwise leave open which solids it covers.
  if (farkli.size() == 1) {
    satirlar = malzeme_satirlari(*farkli[0].second);
    satirlar.push_back(KAYNAK);
    if (s.b) satirlar.push_back({"Katılar", "hepsi"});
  } else {
    for (const auto& [ad, m] : farkli) {
      std::string katilar;
      // Materials and solids are matched by position in their two lists; stopping at the shorter
      // one keeps both lookups in range. With materials A, B, A on solids 1, 2, 3 the row of A
      // ends in "katı 1, 3".
      for (size_t i = 0; i < s.b->katilar.size() && i < s.b->malzemeler.size(); ++i)
        if (s.b->malzemeler[i].ad == ad) katilar += (katilar.empty() ? "" : ", ") + std::to_string(s.b->katilar[i].no);
      satirlar.push_back({ad + (m->hal_bagimli ? " (hâle bağlı)" : ""),
                          "E " + bin(m->E) + " MPa · ν " + sayi(m->nu, 2) + " · " + bin(m->yogunluk_kg_m3()) +
                              " kg/m³ · Re " + sayi(m->Re, 0) + " MPa · Rm " + sayi(m->Rm, 0) + " MPa — katı " +
                              katilar});
    }
    satirlar.push_back(KAYNAK);
  }
  s.w.tablo(satirlar);
}

// Needs s.b to be set; geometri_bolumu calls it only then. It writes totals first, then one row
// per solid, and gathers on the way the solids whose boundary nodes do not lie on the CAD faces,
// for the closing row.
void montaj_geometrisi(Rapor& s) {
  const montaj::Bilgi& b = *s.b;
  // The local name hides the namespace ag for plain use, but "ag::Kati" further down still
  // resolves, since the name before "::" is looked up among namespaces and types only.
  const ag::Ag& ag = s.ag;
  double hacim = 0.0;
  for (const auto& k : b.katilar) hacim += k.hacim;
  Satirlar satir{{"Katılar", std::to_string(b.katilar.size()) + " katı; toplam hacim (CAD) " + bin(hacim) + " mm³"},
                 {"Kütle", sayi_gorunur(s.r.kutle_kg, 3) + " kg"},
                 {"Ağ", bin(double(ag.tet10.rows())) + " eleman, " + bin(double(ag.dugum.rows())) + " düğüm, " +
                            bin(double(ag.sd())) + " serbestlik derecesi; her katı ayrı ağlandı"}};
  // An empty text means there is no copied part to report, and the row is left out.
  const std::string kopya = montaj::kopya_metni(b.aglar);
  if (!kopya.empty())
    satir.push_back(
        {"Aynı parçalar",
         "STEP'te aynı parçanın kopyası olan katılar bir kez ağlandı, ağ yerine taşındı (ağları aynı): " + kopya});
  std::string oturmayan;
  // Solids and their meshes are paired by position. The loop ends at the shorter list, while the
  // material and the edge length have their own fallbacks: an empty name, and the edge length
  // recorded in the mesh.
  for (size_t i = 0; i < b.katilar.size() && i < b.aglar.size(); ++i) {
    const ag::Kati& k = b.katilar[i];
    const ag::Ag& a = b.aglar[i];
    std::string deger = kutu_metni(k) + ", " + bin(k.hacim) + " mm³, " + std::to_string(k.yuzler.size()) + " yüz; " +
                        (i < b.malzemeler.size() ? b.malzemeler[i].ad : std::string()) + "; " +
                        bin(double(a.tet10.rows())) + " eleman, kenar " +
                        sayi(i < b.kenarlar.size() ? b.kenarlar[i] : a.kenar, 2) + " mm";
    if (!a.inceltme.empty()) deger += " (" + incelen_yuzler(a.inceltme) + ")";
    // A non-zero number is the solid whose mesh was moved here; zero means there is no such source
    // and nothing is added.
    if (const int64_t kaynak = montaj::kaynak_no(a)) deger += " (ağı taşındı: katı " + std::to_string(kaynak) + ")";
    // Relative difference in percent: a mesh of 990 mm³ in a solid of 1000 mm³ gives 100 · (0.99 −
    // 1) = −1. A solid without a positive volume gets NaN instead of a division by zero.
    const double oran = k.hacim > 0 ? 100.0 * (a.hacim / k.hacim - 1.0) : std::numeric_limits<double>::quiet_NaN();
    deger += "; ağ hacmi " + yuzde_metni(oran) + " fark";
    satir.push_back({"Katı " + std::to_string(k.no), deger});
    // A missing projection record and a projection that was taken back count alike: in both cases
    // the elements keep straight edges. One such solid is enough to change the closing row from
    // "all fitted" to a list of exceptions.
    if (!a.izdusum || a.izdusum->geri_alindi()) oturmayan += (oturmayan.empty() ? "" : ", ") + std::to_string(k.no);
  }
  satir.push_back({"Sınır düğümleri",
                   oturmayan.empty() ? "her katıda CAD yüzüne oturtuldu (eğri kenarlı elemanlar)"
                                     : "CAD yüzüne oturtulamayan katı: " + oturmayan + " (düz kenarlı elemanlar)"});
  satir.push_back(parmak_izi_satiri(s.g, ag));
  s.w.tablo(satir);
}

// Without an assembly record s.k must be set; govde_yaz refuses a result that has neither, so the
// dereference below the branch holds.
void geometri_bolumu(Rapor& s) {
  s.baslik("Geometri ve ağ");
  if (s.b) {
    montaj_geometrisi(s);
    return;
  }
  const ag::Kati& k = *s.k;
  const ag::Ag& ag = s.ag;
  const double oran = k.hacim > 0 ? 100.0 * (ag.hacim / k.hacim - 1.0) : std::numeric_limits<double>::quiet_NaN();
  // The refinement row depends on the request in the input: when it was not chosen the row says
  // so, and when it was chosen but no face qualified, incelen_yuzler supplies that text.
  s.w.tablo({
      {"Boyutlar (kutu)", kutu_metni(k)},
      {"Hacim (CAD)", bin(k.hacim) + " mm³"},
      {"Kütle", sayi_gorunur(s.r.kutle_kg, 3) + " kg"},
      {"Yüz sayısı", std::to_string(k.yuzler.size())},
      {"Ağ", bin(double(ag.tet10.rows())) + " eleman, " + bin(double(ag.dugum.rows())) + " düğüm, " +
                 bin(double(ag.sd())) + " serbestlik derecesi; kenar boyu " + sayi(ag.kenar, 2) + " mm"},
      {"Yerel inceltme", s.g.incelt ? incelen_yuzler(ag.inceltme) : "kapalı (seçilmedi)"},
      {"Ağ hacmi / CAD hacmi", yuzde_metni(oran) + " fark"},
      {"Sınır düğümleri", izdusum_satiri(ag.izdusum)},
      parmak_izi_satiri(s.g, ag),
  });
}

// Writes one row per support and load, numbered separately from 1, and collects their faces along
// the way for a last row that describes each face once.
void mesnet_bolumu(Rapor& s) {
  s.baslik("Mesnetler ve yükler");
  Satirlar satirlar;
  std::set<int64_t> yuzler;
  auto ekle = [&](const sinir::Kosul& kayit) {
    if (const auto* y = yuzleri(kayit)) yuzler.insert(y->begin(), y->end());
  };
  // An assembly names its faces per solid through the result's face text.
  sinir::YuzMetni ym;
  // For a single solid ym stays default-constructed and the descriptions use their own face
  // wording. The lambda refers to the result, so ym must not outlive it.
  if (s.b) ym = [&r = s.r](const sinir::YuzListesi& y) { return r.yuz_metni(y); };
  for (size_t i = 0; i < s.g.sabitler.size(); ++i) {
    satirlar.push_back({"Mesnet " + std::to_string(i + 1), s.g.sabitler[i].aciklama(ym)});
    ekle(s.g.sabitler[i]);
  }
  for (size_t i = 0; i < s.g.yukler.size(); ++i) {
    satirlar.push_back({"Yük " + std::to_string(i + 1), sinir::aciklama(s.g.yukler[i], ym)});
    ekle(s.g.yukler[i]);
  }
  std::string satir;
  for (int64_t n : yuzler) {
    if (!satir.empty()) satir += "\n";
    if (s.b) {
      // Face numbers in an assembly run across all its solids; yerel_yuz splits one into the solid
      // number and the face number within that solid. The lookup with kn − 1 relies on solid
      // numbers being 1-based positions in katilar.
      const auto [kn, yn] = montaj::yerel_yuz(s.b->katilar, n);
      satir += "katı " + std::to_string(kn) + " " + yuz_satiri(s.b->katilar[static_cast<size_t>(kn - 1)], yn);
    } else {
      // A face number outside the solid raises SinirHatasi here, which ends the whole report
      // rather than printing a wrong face.
      satir += yuz_satiri(*s.k, n);
    }
  }
  satirlar.push_back({"Kullanılan yüzler", satir});
  s.w.tablo(satirlar);
}

// Applies to assemblies only; a single solid returns before the heading and so takes no section
// number.
void bag_bolumu(Rapor& s) {
  if (!s.b) return;
  const montaj::Bilgi& b = *s.b;
  s.baslik("Katıların bağı");
  s.w.paragraf(
      "Katılar değdikleri yüzlerde YAPIŞIK bağlı kabul edildi (kaynaklı ya da yapıştırılmış gibi): ayrılma, "
      "kayma, sürtünme ve cıvata ön yükü hesaba girmez. Bağ ceza yöntemiyle yüzeyden yüzeye kurulur (k = 1.000 "
      "· E / h; bağın ek esnekliği ≈ binde 1); değen sayılan aralık en çok 0,05 mm. İç içe geçen katılarda (ör. "
      "diş gösterimi) öbür katının içinde kalan yüz o katının hacmine bağlanır.",
      8, GRI);
  // Groups are parted by semicolons and their members by commas: {1, 2} and {3} read "katı 1, 2;
  // katı 3".
  std::string kumeler;
  for (const auto& kume : b.kumeler) {
    if (!kumeler.empty()) kumeler += "; ";
    kumeler += "katı ";
    for (size_t i = 0; i < kume.size(); ++i) kumeler += (i ? ", " : "") + std::to_string(kume[i]);
  }
  Satirlar satirlar{{"Bağlı katı kümeleri", kumeler}};
  for (const auto& bg : b.baglar) satirlar.push_back(baglanti_satiri(b, bg));
  // Without bonds the table still gets a row stating that no solids touch, so the reader can tell
  // this from a forgotten list.
  if (b.baglar.empty()) satirlar.push_back({"Bağ", "yok (katılar birbirine değmiyor)"});
  s.w.tablo(satirlar);
}

// Gives the governing values for the whole model, each twice where it matters: once everywhere and
// once outside the region named by ayrilan_ad(). An assembly adds a row per solid in the same
// pairing.
void sonuc_bolumu(Rapor& s) {
  s.baslik("Sonuçlar");
  const hesap::Sonuc& r = s.r;
  const std::string ayrilan = r.ayrilan_ad();
  // The first letter is raised in UTF-32 because a letter such as "ç" takes two bytes in UTF-8;
  // cutting after one byte would split it. An empty name is passed on as it is.
  const std::u32string a = metin::utf32(ayrilan);
  const std::string Ayrilan =
      a.empty() ? ayrilan : metin::buyuk(metin::utf8(a.substr(0, 1))) + metin::utf8(a.substr(1));
  std::string disi = sayi_gorunur(r.vm_max_mesnet_disi(), 1) + " MPa";
  // The location is optional, so the stress outside the excluded region can stand without one.
  if (const auto yer = r.vm_max_mesnet_disi_yer()) disi += " — " + yer_metni(*yer);
  s.w.tablo({
      {"En büyük eşdeğer gerilme (von Mises)", sayi_gorunur(r.vm_max(), 1) + " MPa — " + yer_metni(r.vm_max_yer())},
      {Ayrilan + " dışındaki en büyük eşdeğer gerilme", disi},
      {"Akmaya karşı emniyet Re / σ", sayi(r.emniyet_akma(), 2) + (s.b ? " (katı başına en küçüğü)" : "")},
      {"Akmaya karşı emniyet, " + ayrilan + " dışında", sayi(r.emniyet_akma_disi(), 2)},
      {"Kopmaya karşı emniyet Rm / σ", sayi(r.emniyet_kopma(), 2)},
      {"En büyük yer değiştirme", sayi_gorunur(r.u_max(), 4) + " mm — " + yer_metni(r.u_max_yer())},
      {"Toplam yük", vektor_metni(r.toplam_yuk, "N")},
      {"Mesnet tepkisi", vektor_metni(r.tepki, "N")},
      {"Denge farkı |tepki + yük| / |yük|", denge_metni(r.denge_farki())},
  });
  // The rest is per solid; for a single solid it would repeat the table above.
  if (!s.b) return;
  s.w.giris(
      "Katı başına (σ: en büyük eşdeğer gerilme; parantez içinde mesnet ve bağ çevresi dışında — bağ yüzü ve "
      "ona değen elemanlar dışarıda; bağ kenarındaki tekil gerilme ağa bağlıdır):",
      9);
  Satirlar satirlar;
  for (const hesap::KatiOzeti& o : r.kati_ozetleri())
    satirlar.push_back({"Katı " + std::to_string(o.no) + " (" + o.malzeme.ad + ")",
                        "σ " + sayi_gorunur(o.vm_max, 1) + " (" + sayi_gorunur(o.vm_disi, 1) + ") MPa; Re / σ " +
                            sayi(o.emniyet_akma, 2) + " (" + sayi(o.emniyet_akma_disi, 2) +
                            "); en büyük yer değiştirme " + sayi_gorunur(o.u_max, 4) + " mm; " +
                            sayi_gorunur(o.kutle_kg, 3) + " kg"});
  s.w.tablo(satirlar);
}

// Each picture section appears only when the result has something to show, and its number is taken
// inside the same condition. The stress map is the one part written for every result.
void resim_bolumleri(Rapor& s) {
  const hesap::Sonuc& r = s.r;
  Yazici& w = s.w;
  w.baslik(s.numara("Gerilme haritası"), 12, HARITA_MM + 12);
  w.harita(r, HARITA_MM);

  // A model that does not move has no deformed shape to draw, so the section is dropped when the
  // largest displacement is zero.
  if (r.u_max() > 0) {
    w.baslik(s.numara("Şekil değiştirmiş görünüş"), 12, HARITA_MM + 12);
    w.sekil_haritasi(r, HARITA_MM);
  }

  // The enlargement ratio as a whole percentage for both explanatory texts, taken from the
  // constant so that the wording follows it: 0.05 would read as 5.
  const std::string oran = sayi(100.0 * KIP_ORANI, 0);
  if (r.frekanslar.size() > 0) {
    s.baslik("Doğal frekanslar");
    Satirlar satirlar;
    for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i)
      satirlar.push_back({std::to_string(i + 1) + ". kip", sayi(r.frekanslar[i], 2) + " Hz"});
    w.tablo(satirlar);
    // The frequency table does not depend on the mode shapes; when they were not kept, the section
    // ends after the numbers.
    if (r.kipler && r.kipler->cols() > 0) {
      w.giris(
          "Kip şekilleri: göreli genlik (mavi duran, kırmızı en büyük); şekil, en büyük "
          "genlik köşegenin %" +
              oran +
              "'i olacak kadar büyütülmüş; açık gri duran hâl. Titreşimde parça bu "
              "şekille iki yöne gidip gelir: işaret ve genliğin kendisi keyfîdir. Görünüş "
              "her resimde şeklin en iyi göründüğü izometrik yönden (köşede yazar).",
          8, GRI);
      // Shapes and frequencies are separate arrays; taking the smaller count keeps the label loop
      // from reading past frekanslar. Six shapes with four frequencies give four labels.
      const Eigen::Index kn = std::min<Eigen::Index>(r.kipler->cols(), r.frekanslar.size());
      std::vector<std::string> etiketler;
      for (Eigen::Index i = 0; i < kn; ++i)
        etiketler.push_back(std::to_string(i + 1) + ". kip — " + sayi(r.frekanslar[i], 2) + " Hz");
      w.kip_izgarasi(r, *r.kipler, etiketler);
    }
  }

  // Three states are told apart: not calculated (no section), calculated without a usable factor
  // (heading and a sentence saying so), and calculated with factors (table and, when kept,
  // shapes). The note on method and assumptions follows in both of the last two.
  if (r.burkulma) {
    const Vektor& lam = *r.burkulma;
    s.baslik("Burkulma (doğrusal)");
    if (lam.size() > 0) {
      // Magnitude of the resultant load. The critical load in each row is this value times the
      // factor: 1000 N with a factor of 2.5 gives 2.500 N.
      const double F = r.toplam_yuk.norm();
      Satirlar satirlar;
      for (Eigen::Index i = 0; i < lam.size(); ++i)
        satirlar.push_back({std::to_string(i + 1) + ". kip", "yük katsayısı " + sayi(lam[i], 2) + " — kritik yük ≈ " +
                                                                 bin(lam[i] * F) +
                                                                 " N (uygulanan yüklerin hepsi bu katla)"});
      w.tablo(satirlar);
    } else {
      w.paragraf(
          "Burkulma bulunamadı: en etkili kipler çekme yönünde — bu yüklerde basma yok ya "
          "da çok zayıf.",
          9);
    }
    w.paragraf(
        "Yöntem: (K + λ K_G) φ = 0 — K_G statik gerilmeden (geometrik katılık), λ kritik "
        "yükün uygulanan yüke oranı. Varsayımlar: kusursuz geometri, doğrusal malzeme, yük "
        "yönü değişmez, ön yük şekil değişimi yok; gerçek parçada kusur ve artık gerilme "
        "taşımayı düşürür. Sınama: ankastre kolonda Euler'le %0,1 içinde.",
        8, GRI);
    if (lam.size() > 0 && r.burkulma_kipleri && r.burkulma_kipleri->cols() > 0) {
      w.giris(
          "Burkulma şekilleri: göreli (mavi duran, kırmızı en büyük); en büyük genlik "
          "köşegenin %" +
              oran +
              "'i olacak kadar büyütülmüş; açık gri yüklenmemiş hâl. Parça bu şekle iki "
              "yönden birine burkulabilir: işaret keyfîdir. Görünüş her resimde şeklin en "
              "iyi göründüğü izometrik yönden (köşede yazar).",
          8, GRI);
      // The same limit as for the vibration modes: labels read lam, so their count must not exceed
      // its size even if more shapes are stored.
      const Eigen::Index kn = std::min<Eigen::Index>(r.burkulma_kipleri->cols(), lam.size());
      std::vector<std::string> etiketler;
      for (Eigen::Index i = 0; i < kn; ++i)
        etiketler.push_back(std::to_string(i + 1) + ". kip — yük katsayısı " + sayi(lam[i], 2));
      w.kip_izgarasi(r, *r.burkulma_kipleri, etiketler);
    }
  }
}

// Step keys printed in the timing line, in order, with their labels.
constexpr std::pair<const char*, const char*> SURE_ADLARI[] = {
    {"temas_s", "değen yüz araması"}, {"hacim_s", "ağ"},          {"kurma_s", "matris"},    {"bag_s", "bağ"},
    {"statik_s", "statik"},           {"burkulma_s", "burkulma"}, {"frekans_s", "frekans"}, {"toplam_s", "toplam"}};

// Called last, so its number follows whichever optional sections were written. The warnings of the
// result come first, then the standing note, then the timing line.
void uyari_bolumu(Rapor& s) {
  s.baslik("Uyarılar");
  for (const std::string& u : s.r.uyarilar) s.w.paragraf("• " + u, 9, UYARI_RENGI);
  s.w.paragraf(hesap::UYARI_YARDIMCI, 8, GRI);
  std::string ogeler;
  // Goes through the fixed key list, not through the record, so the order of the timings is the
  // same in each report. Steps that did not run have no entry and are passed over; keys missing
  // from the list are not printed.
  for (const auto& [anahtar, ad] : SURE_ADLARI)
    if (const auto t = s.r.sureler.al(anahtar)) {
      if (!ogeler.empty()) ogeler += ", ";
      ogeler += std::string(ad) + " " + sayi(*t, 1) + " sn";
    }
  s.w.paragraf("Süreler: " + ogeler + ".", 8, GRI);
}

}  // namespace

// ---------------------------------------------------------------- texts

std::string yuzde_metni(double x, int basamak) {
  // The sign is written apart from the number because the percent sign stands between them in
  // Turkish: −1.25 with two decimals becomes "−%1,25". The absolute value avoids a second minus;
  // zero and NaN get no sign.
  const char* isaret = x < 0 ? "−" : x > 0 ? "+" : "";
  return std::string(isaret) + "%" + sayi(std::fabs(x), basamak);
}

// The box holds the three lower limits and then the three upper ones, so each size is element i +
// 3 minus element i: {0, 0, 0, 100, 50, 20} gives 100,0 × 50,0 × 20,0 mm.
std::string kutu_metni(const ag::Kati& k) {
  const auto& b = k.kutu;
  return sayi(b[3] - b[0], 1) + " × " + sayi(b[4] - b[1], 1) + " × " + sayi(b[5] - b[2], 1) + " mm";
}

// An empty list means refinement was on but no face needed it; the case where it was off is worded
// by the caller. Serves both the single-solid table and the per-solid rows of an assembly.
std::string incelen_yuzler(const ag::YuzHedefleri& inceltme) {
  if (inceltme.empty()) return "yok (ağ kenarına göre küçük delik ya da iç yuvarlatma yok)";
  std::string m = std::to_string(inceltme.size()) + " yüz (delik / iç yuvarlatma / kanal; hedef kenar yarıçap / 4): ";
  bool ilk = true;
  for (const auto& [yuz, kenar] : inceltme) {  // std::map: ascending face numbers
    if (!ilk) m += ", ";
    ilk = false;
    m += "yüz " + std::to_string(yuz) + " → " + sayi(kenar, 2) + " mm";
  }
  return m;
}

// Three outcomes: no projection record, a projection taken back as a whole, and a projection that
// was kept. Only the last one has counts worth printing, so the first two return early.
std::string izdusum_satiri(const std::optional<ag::IzdusumRaporu>& b) {
  if (!b) return "CAD yüzüne oturtulmadı (düz kenarlı elemanlar)";
  if (b->geri_alindi()) return "CAD yüzüne oturtulamadı (eleman bozuluyordu; düz kenarlı elemanlar)";
  // Nodes on CAD edges and on CAD corners are added into one figure, and the largest correction is
  // the greater of those at corner nodes and at mid-edge nodes.
  std::string m = bin_ayrac(double(b->kose)) + " köşe ve " + bin_ayrac(double(b->kenar_ortasi)) +
                  " kenar ortası CAD yüzüne oturtuldu (eğri kenarlı elemanlar); " +
                  bin_ayrac(double(b->cad_kenarina + b->cad_kosesine)) +
                  " düğüm CAD kenarı / köşesi üzerinde; en büyük düzeltme " +
                  sayi(std::max(b->en_buyuk_kose_mm, b->en_buyuk_orta_mm), 3) + " mm";
  // Corrections undone on single elements, while the projection as a whole was kept; mentioned
  // only when there were some.
  if (b->geri_alinan != 0)
    m += "; " + bin_ayrac(double(b->geri_alinan)) + " elemanda düzeltme geri alındı (eleman bozulmasın diye)";
  return m;
}

// Ties the report to one particular mesh. With a mesh file its bare name is given, without the
// folder; without one the reader is told that meshing again can shift the results a little.
Satir parmak_izi_satiri(const hesap::Girdi& g, const ag::Ag& ag) {
  std::string m = ag.parmak_izi();
  if (g.ag_dosyasi && !g.ag_dosyasi->empty())
    m += " (ağ dosyası " + dosya_adi(*g.ag_dosyasi) + ")";
  else
    m += " (ağ kaydedilmedi: yeniden ağlamada sonuçlar biraz değişir — en çok mesnet köşesi gibi "
         "tekil bölgelerdeki en büyük gerilme)";
  return {"Ağ parmak izi", m};
}

std::string yuz_satiri(const ag::Kati& k, int64_t no) {
  // Face numbers start at 1, so 1 to yuzler.size() is the valid range and no − 1 the index. The
  // check must come first, since the vector access itself does not test its bounds.
  if (no < 1 || no > static_cast<int64_t>(k.yuzler.size()))
    throw SinirHatasi("Yüz " + std::to_string(no) + " yok (katıda " + std::to_string(k.yuzler.size()) + " yüz var).");
  const ag::Yuz& y = k.yuzler[no - 1];
  return "yüz " + std::to_string(no) + ": " + y.tur + ", alan " + sayi(y.alan, 1) + " mm², merkez (" +
         sayi(y.merkez[0], 1) + "; " + sayi(y.merkez[1], 1) + "; " + sayi(y.merkez[2], 1) + ") mm";
}

// Returns one row for a bonded pair. For solids that run into each other only the faces of kole
// are listed, with the shared volume; for touching solids the faces of both are listed, and the
// bonded area stands beside the CAD contact area so that the two can be compared.
Satir baglanti_satiri(const montaj::Bilgi& b, const montaj::BagOzeti& bg) {
  auto liste = [](const std::vector<int64_t>& v) {
    std::string m;
    for (size_t i = 0; i < v.size(); ++i) m += (i ? ", " : "") + std::to_string(v[i]);
    return m;
  };
  const std::string etiket = "Katı " + std::to_string(bg.kole) + " – katı " + std::to_string(bg.ana);
  if (bg.ic_ice)
    return {etiket, "iç içe: katı " + std::to_string(bg.kole) + " yüz " + liste(bg.kole_yuzler) + " katı " +
                        std::to_string(bg.ana) + " içinde (ortak hacim " + sayi(bg.hacim_mm3, 1) +
                        " mm³); bağlı alan " + sayi(bg.bagli_alan_mm2, 1) + " mm²"};
  return {etiket, "değen: katı " + std::to_string(bg.kole) + " yüz " + liste(bg.kole_yuzler) + " ↔ katı " +
                      std::to_string(bg.ana) + " yüz " + liste(bg.ana_yuzler) + "; bağlı alan " +
                      sayi(bg.bagli_alan_mm2, 1) + " mm² (CAD'de değen ≈ " + sayi(bg.alan_cad_mm2, 1) + " mm²)"};
}

// The full property table used when the whole model has one material. The source row is left to
// the caller, which adds it in the compact layout as well.
Satirlar malzeme_satirlari(const malzeme::Malzeme& m) {
  return {
      {"Malzeme", m.ad + (m.hal_bagimli ? " (değerler ısıl işlem / temper hâline bağlı)" : "")},
      {"Elastisite modülü E", bin(m.E) + " MPa"},
      {"Poisson oranı ν", sayi(m.nu, 2)},
      {"Yoğunluk", bin(m.yogunluk_kg_m3()) + " kg/m³"},
      {"Akma dayanımı Re", sayi(m.Re, 0) + " MPa"},
      {"Çekme dayanımı Rm", sayi(m.Rm, 0) + " MPa"},
  };
}

std::string denge_metni(double x) {
  // A difference relative to the load has no finite value when there is no load to divide by; such
  // a value prints as a dash.
  if (!std::isfinite(x)) return "—";
  std::string m = metin::e(x, 1);
  // The scientific notation comes with a decimal point and is turned to the comma used in the rest
  // of the report.
  for (char& c : m)
    if (c == '.') c = ',';
  return m;
}

Satirlar devir_satirlari(const devir::Devir* dv) {
  Satirlar satirlar;
  // Null and unread notes give an empty list, not an error; tasarim_bolumu relies on this to leave
  // its section out.
  if (!dv || !dv->okundu()) return satirlar;
  for (const devir::Not& n : dv->notlar) {
    std::string deger = n.metin;
    // A suggested force is added below the user's own words only when the note yields one. The
    // original figure is kept beside it, so the conversion can be followed.
    if (const auto F = n.kuvvet_N()) {
      deger += "\nSayı: " + n.deger_metni().value_or("") + " → önerilen kuvvet " + devir::sayi_metni(*F) + " N";
      // The unit can be absent or unknown to the table, hence the null check. A unit of mass was
      // turned into a force through g, and the value used is then stated.
      const devir::YukBirimi* b = n.birim ? devir::birim_satiri(*n.birim) : nullptr;
      if (b && std::string_view(b->tur) == "kutle") deger += " (g = " + devir::sayi_metni(devir::G) + " m/s²)";
    }
    satirlar.push_back({n.soru_metni, deger});
  }
  return satirlar;
}

// ---------------------------------------------------------------- fatigue section

namespace {

// A missing key and a value that is not a number both become NaN, so callers can format or compare
// the result without a check of their own.
double kayit_sayisi(const json::Nesne& k, std::string_view anahtar) {
  const json::Deger* d = k.bul(anahtar);
  return d && d->sayi_mi() ? d->sayi() : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

std::string yakinsama_metni(const json::Nesne& k) {
  // A check that was not carried out has only a reason to show; the figures below would all be
  // missing.
  if (const json::Deger* y = k.bul("yapilmadi")) return "yapılmadı: " + (y->metin_mi() ? y->metin() : std::string());
  const double fark = kayit_sayisi(k, "fark");
  // A change of up to 0.05 in either direction counts as independent of the mesh: −0.04 passes,
  // 0.07 does not. NaN fails the comparison, so a record without fark gets the mesh-dependent
  // wording.
  const std::string karar = std::abs(fark) <= 0.05 ? "ağdan bağımsız sayılır" : "AĞA BAĞLI — karar büyük değerle";
  std::string kati;
  // The solid is named only when its number is present and not zero; otherwise the sentence runs
  // on without it.
  if (const json::Deger* d = k.bul("kati"); d && d->sayi_mi() && d->sayi() != 0)
    kati = "katı " + metin::tam(static_cast<int64_t>(d->sayi())) + " ";
  return "sıcak noktada " + kati + "ağ inceltildi (yerel kenar " + sayi(kayit_sayisi(k, "h0"), 2) + " → " +
         sayi(kayit_sayisi(k, "h1"), 2) + " mm; " + bin(kayit_sayisi(k, "eleman0")) + " → " +
         bin(kayit_sayisi(k, "eleman1")) + " eleman): kullanım " + sayi_oran(kayit_sayisi(k, "a0"), 2) + " → " +
         sayi_oran(kayit_sayisi(k, "a1"), 2) + " (" + metin::yuzde(fark, 1) + ") — " + karar;
}

// Needs r.yorulma and its ayar to be set; both are dereferenced unchecked. A load spectrum
// replaces the single cycle count by its blocks, the damage rule and the permitted damage sum.
Satirlar yorulma_ayar_satirlari(const hesap::Sonuc& r) {
  const yorulma::Sonuc& y = *r.yorulma;
  const yorulma::Ayar& ay = *y.ayar;
  const bool kol = ay.kollektif.has_value();
  Satirlar s;
  s.push_back({"Yük", "alt yük / üst yük R = " + sayi(ay.R, 2) + " (üst yük: bu raporun yükleri)"});
  if (kol) {
    const auto toplam = ay.toplam_cevrim();
    s.push_back({"Yük kollektifi (genlik oranı × çevrim)", std::to_string(ay.kollektif->size()) +
                                                               " blok: " + yorulma::kollektif_metni(*ay.kollektif) +
                                                               " — toplam " + bin(toplam ? *toplam : 0.0) + " çevrim"});
    // The lookup returns null for an unknown key, and the raw key is then printed so that the
    // setting still shows in the report.
    const std::string* m = yorulma::miner_metni(ay.miner);
    s.push_back({"Hasar toplama", m ? *m : ay.miner});
    s.push_back({"İzin verilen hasar toplamı D_izin", sayi(ay.D_izin, 2)});
  } else {
    // No cycle count stands for endless life, judged against the endurance limit.
    s.push_back({"Çevrim sayısı", ay.N ? bin(*ay.N) : "sonsuz (dayanım sınırı)"});
  }
  s.push_back({"Yüzey pürüzlülüğü", "Rz " + sayi(ay.Rz, 1) + " µm"});
  const std::string* h = yorulma::hasar_adi(ay.hasar);
  s.push_back({"Emniyet katsayısı j", sayi(ay.j(), 2) + " (hasar sonucu " + (h ? *h : ay.hasar) + ", düzenli muayene " +
                                          (ay.muayene ? "var" : "yok") + ")"});
  // One entry per solid, with the solid number only in an assembly. A group that is unset, empty
  // or not in the table reads as outside the method's scope.
  std::string gruplar;
  for (const auto& [k, g] : y.gruplar) {
    if (!gruplar.empty()) gruplar += "; ";
    if (r.montaj) gruplar += "katı " + std::to_string(k) + ": ";
    const yorulma::Grup* kayit = g && !g->empty() ? yorulma::grup_kaydi(*g) : nullptr;
    gruplar += kayit ? kayit->ad : "hesap yok (kapsam dışı)";
  }
  s.push_back({"Malzeme grubu", gruplar});
  return s;
}

Satirlar yorulma_kanit_satirlari(const hesap::Sonuc& r) {
  const yorulma::Sonuc& y = *r.yorulma;
  const bool kol = y.ayar->kollektif.has_value();
  // The point outside the excluded region is preferred, and the overall worst point serves when
  // there is none. One of the two must exist; govde_yaz checks this before it starts the section.
  const yorulma::Nokta& b = y.en_buyuk_disi ? *y.en_buyuk_disi : *y.en_buyuk;
  std::string yer = "(" + sayi(b.yer.x(), 1) + "; " + sayi(b.yer.y(), 1) + "; " + sayi(b.yer.z(), 1) + ") mm";
  if (r.montaj) yer += ", katı " + std::to_string(b.kati);
  // May be null when the group is not in the table; the row for the material's alternating
  // strength then gets NaN instead of reading through the pointer.
  const yorulma::Grup* g = yorulma::grup_kaydi(b.grup);
  Satirlar s{
      {"Nokta", yer + "; " + b.malzeme + " (Rm " + sayi(b.Rm, 0) + " MPa)"},
      {"Asal gerilme σ₁ (üst yükte)", sayi(b.s1, 1) + " MPa"},
      {"Genlik σ_a / ortalama σ_m", sayi(b.sa, 1) + " / " + sayi(b.sm, 1) + " MPa"},
      {"Bağıl gerilme gradyanı G", sayi(b.G, 3) + " 1/mm (Δs " + sayi(b.ds, 2) + " mm)"},
      {"Destek sayısı n_σ", sayi(b.n, 3)},
      {"Pürüzlülük katsayısı K_R", sayi(b.KR, 3)},
      {"Yapı katsayısı K_WK", sayi(b.KWK, 3)},
      {"Malzeme değişken dayanımı σ_W,zd",
       sayi(g ? g->fW * b.Rm : std::numeric_limits<double>::quiet_NaN(), 1) + " MPa"},
      {"Parça değişken dayanımı σ_WK", sayi(b.sWK, 1) + " MPa"},
      {"Ortalama gerilme duyarlılığı M_σ / katsayı K_AK", sayi(b.M, 3) + " / " + sayi(b.KAK, 3)},
      {kol ? "Eşdeğer ömür katsayısı K_BK (kollektiften)" : "Ömür katsayısı K_BK", sayi(b.KBK, 3)},
      {"Parça yorulma dayanımı σ_BK", sayi(b.sBK, 1) + " MPa"},
  };
  if (kol && b.D) s.push_back({"Hasar toplamı D (j · σ ile)", sayi(*b.D, 3)});
  // For constant amplitude the ratio follows its label: j = 1.5, σ_a = 100 MPa and σ_BK = 200 MPa
  // give a = 0.75. With a spectrum it is instead the factor by which stresses must be divided to
  // reach the permitted damage sum.
  s.push_back({kol ? "Kullanım oranı a (gerilmeler a'ya bölününce D = D_izin)" : "Kullanım oranı a = j · σ_a / σ_BK",
               sayi_oran(b.a, 2)});
  if (y.yakinsama && !y.yakinsama->empty()) s.push_back({"Yakınsama denetimi", yakinsama_metni(*y.yakinsama)});
  // The figure decided on comes from the result's karar(), not from b.a in the row above, so the
  // two rows need not show the same number. Exactly 1 still counts as fulfilled.
  const double karar = y.karar();
  s.push_back({"Karar", "kullanım oranı " + sayi_oran(karar, 2) + " — " +
                            (karar > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)")});
  return s;
}

namespace {

// Expects a result with fatigue settings and at least one worst point. The heading arrives already
// numbered because the counter belongs to Rapor, which this function does not receive.
void _yorulma_bolumu(Yazici& w, const hesap::Sonuc& r, const std::string& baslik) {
  const yorulma::Sonuc& y = *r.yorulma;
  const bool kol = y.ayar->kollektif.has_value();
  w.baslik(baslik);
  std::string yontem = yorulma::KAYNAK;
  if (kol) {
    // The method text speaks of constant amplitude; with a spectrum each occurrence is replaced.
    // The new wording does not contain the searched phrase, so the loop ends.
    const std::string eski = "sabit genlik";
    for (size_t i = yontem.find(eski); i != std::string::npos; i = yontem.find(eski, i + 1))
      yontem.replace(i, eski.size(), "değişken genlik (yük kollektifi, doğrusal hasar toplama)");
  }
  w.paragraf(yontem +
                 ". Kanıt her yüzey düğümünde: σ₁ en büyük mutlak asal gerilme (hesaplanan yük = üst "
                 "yük), σ_a = |σ₁|(1 − R)/2, σ_m = σ₁(1 + R)/2; bağıl gerilme gradyanı G ağdan "
                 "(yüzeyin normali boyunca bir eleman içeride; gerçek türevin altında kalır, güvenli "
                 "yan). Eksik: çentikte pürüzlülük etkisinin azalması, yüzey işlemi, boyut etkisi, "
                 "sıcaklık, çok eksenli yükleme, kaynak dikişi.",
             8, GRI);
  w.tablo(yorulma_ayar_satirlari(r));
  w.giris(y.en_buyuk_disi ? "Kanıt — " + r.ayrilan_ad() + " dışındaki en elverişsiz nokta"
                          : std::string("Kanıt — en elverişsiz nokta"),
          9);
  w.tablo(yorulma_kanit_satirlari(r));
  // The overall worst point is mentioned only when it is a different node from the one proved
  // above; for the same node the sentence would repeat the table.
  if (y.en_buyuk_disi && y.en_buyuk && y.en_buyuk->dugum != y.en_buyuk_disi->dugum) {
    std::string ad = r.ayrilan_ad();
    ad[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(ad[0])));
    w.paragraf(ad + " dahil en büyük kullanım oranı " + sayi_oran(y.en_buyuk->a, 2) +
                   " (mesnet kenarında gerilme tekil olabilir, ağa bağlı).",
               8, GRI);
  }
  w.yorulma_haritasi(r, HARITA_MM);
}

}  // namespace

// ---------------------------------------------------------------- weld seams

std::string kaynak_adi(const hesap::Sonuc& r, const kaynak::DikisSonuc& d) {
  // Names a seam by the first source that applies: the user's own name, then in an assembly the
  // name built from its solids, and last the plain face numbers.
  const kaynak::Dikis& dk = d.dikis;
  if (!dk.ad.empty()) return dk.ad;
  if (r.montaj) {
    std::string ad = kaynak::dikis_adi(dk, &r.montaj->katilar);
    // Turns the separator into words: "A / B" becomes "dikiş A, levha B". The inserted text does
    // not hold the separator, so the search moves on past it.
    const std::string ara = " / ";
    for (size_t i = ad.find(ara); i != std::string::npos; i = ad.find(ara, i + 1))
      ad.replace(i, ara.size(), ", levha ");
    return "dikiş " + ad;
  }
  return "dikiş yüzü " + std::to_string(dk.dikis_yuz) + ", levha yüzü " + std::to_string(dk.levha_yuz);
}

// The rows up to the mesh size describe the seam and are written in any case; those after it need
// a stress reading. The mesh size is also given as a multiple of the plate thickness, so 2 mm on a
// 4 mm plate reads 0,50 t.
Satirlar kaynak_satirlari(const hesap::Sonuc& r, const kaynak::DikisSonuc& d) {
  const yorulma::Ayar& ay = *r.yorulma->ayar;
  const bool kol = ay.kollektif.has_value();
  const kaynak::Uc& uc = d.uc;
  Satirlar s{
      {"Dikiş ucu", sayi(uc.uzunluk, 1) + " mm, " + std::to_string(uc.noktalar.rows()) + " noktada okundu"},
      {"Levha kalınlığı t", sayi(uc.t, 2) + " mm" + (d.dikis.t ? " (girilen)" : " (CAD'den)")},
      {"FAT sınıfı", sayi(d.dikis.FAT, 0) + " MPa (2·10⁶ çevrimde, m = 3)"},
      {"Ağ (okuma noktalarında)", d.yerel_kenar ? "ortalama eleman kenarı " + sayi(*d.yerel_kenar, 2) + " mm (" +
                                                      sayi(*d.yerel_kenar / uc.t, 2) + " t)"
                                                : std::string("—")},
  };
  // Without a worst point no stress was read along the seam; the table then ends with that
  // statement and carries no decision row.
  const auto b = d.en_buyuk();
  if (!b) {
    s.push_back({"Sonuç", "sıcak nokta okunamadı"});
    return s;
  }
  // One index serves all per-point arrays, so the stresses, the range and the utilisation in the
  // rows below belong to the same reading point.
  const Eigen::Index i = *b;
  s.push_back({"En elverişsiz nokta", "(" + sayi(uc.noktalar(i, 0), 1) + "; " + sayi(uc.noktalar(i, 1), 1) + "; " +
                                          sayi(uc.noktalar(i, 2), 1) + ") mm"});
  s.push_back({"Dikişe dik gerilme σ(0,4 t) / σ(1,0 t)", sayi(d.s04[i], 1) + " / " + sayi(d.s10[i], 1) + " MPa"});
  s.push_back({"Sıcak nokta gerilmesi σ_hs",
               sayi(d.s_hs[i], 1) + " MPa" + (d.asal && (*d.asal)[i] ? " (düzlem içi asal gerilme, ±60°)" : "")});
  s.push_back({"Gerilme aralığı Δσ_hs", sayi(d.ds[i], 1) + " MPa"});
  s.push_back({"Emniyet katsayısı j", sayi(d.j, 2)});
  if (kol) {
    s.push_back({"Dayanım Δσ_R (10⁷ çevrimde)", sayi(d.dsR, 1) + " MPa"});
    s.push_back({"Hasar toplamı D (j · Δσ ile)", sayi(d.D ? (*d.D)[i] : std::numeric_limits<double>::quiet_NaN(), 3)});
    s.push_back({"Kullanım oranı a (gerilmeler a'ya bölününce D = D_izin)", sayi_oran(d.a[i], 2)});
  } else {
    // The label mentions 10⁷ cycles when the life is endless or beyond N_DIZ, where the strength
    // stays constant. By the formula printed in the section, FAT 100 falls to about 58,5 MPa at
    // 10⁷ cycles.
    s.push_back({std::string("Dayanım Δσ_R") + (!ay.N || *ay.N > kaynak::N_DIZ ? " (10⁷ çevrimde)" : ""),
                 sayi(d.dsR, 1) + " MPa"});
    s.push_back({"Kullanım oranı a = j · Δσ_hs / Δσ_R", sayi_oran(d.a[i], 2)});
  }
  s.push_back({"Karar", "kullanım oranı " + sayi_oran(d.a[i], 2) + " — " +
                            (d.a[i] > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)")});
  return s;
}

namespace {

// Needs r.yorulma and its kaynak to be set, which govde_yaz checks. The assumptions are printed
// once, then each seam gets its own caption and table.
void _kaynak_bolumu(Yazici& w, const hesap::Sonuc& r, const std::string& baslik) {
  w.baslik(baslik);
  w.paragraf(std::string(kaynak::KAYNAK) +
                 ". Yük: hesaplanan yük üst yük, alt yük R × üst; gerilme aralığı Δσ_hs = (1 − R)|σ_hs| "
                 "(kaynaklı hâlde ortalama gerilme düzeltmesi yok). Dayanım Δσ_R = FAT (2·10⁶ / N)^(1/3), 10⁷ "
                 "çevrimin ötesinde sabit (yaklaşık). Düzlem içi asal gerilme dikişin dikinden ±60° içindeyse ve "
                 "büyükse o alınır. Dikiş ucu çevresinde (t) taban malzeme kanıtı yapılmaz. Eksik: kalınlık "
                 "etkisi, taşlama / çekiçleme, dikiş kökü çatlağı, levha kenarındaki (\"b\" türü) sıcak nokta, "
                 "çok eksenli birleştirme. Hangi FAT sınıfının uygun olduğu kullanıcının seçimidir.",
             8, GRI);
  // Seams are numbered from 1 in the order of the result, whether or not they have a name.
  int no = 0;
  for (const kaynak::DikisSonuc& d : r.yorulma->kaynak->dikisler) {
    w.giris("Dikiş " + std::to_string(++no) + ": " + kaynak_adi(r, d), 9);
    w.tablo(kaynak_satirlari(r, d));
  }
}

}  // namespace

// ---------------------------------------------------------------- body and entry

int govde_yaz(const hesap::Sonuc& r, const std::filesystem::path& yol, const devir::Devir* dv) {
  // Stands before the writer is created, so a result that cannot be reported is refused before any
  // output is started. It also guarantees that k or b is set for the sections below.
  if (!r.kati && !r.montaj) throw std::runtime_error("Hesap raporu yazılamıyor: sonuçta katı bilgisi yok.");

  Yazici w(yol);
  // Aggregate initialisation: the values must follow the order of the members in Rapor. The writer
  // is passed by reference, so all sections continue from one shared write position.
  Rapor s{r, r.girdi, r.kati ? &*r.kati : nullptr, r.montaj.get(), r.malzeme, r.ag, w};
  baslik_blogu(s, dv);
  hesap_bolumu(s);
  tasarim_bolumu(s, dv);
  malzeme_bolumu(s);
  geometri_bolumu(s);
  mesnet_bolumu(s);
  bag_bolumu(s);
  sonuc_bolumu(s);
  resim_bolumleri(s);
  // The condition covers what _yorulma_bolumu dereferences, and numara is called only once it
  // holds. Fatigue results without any worst point therefore get no section and no number.
  if (r.yorulma && (r.yorulma->en_buyuk_disi || r.yorulma->en_buyuk))
    _yorulma_bolumu(w, r, s.numara("Yorulma (FKM yöntemine dayalı yaklaşık hesap)"));
  if (r.yorulma && r.yorulma->kaynak && !r.yorulma->kaynak->dikisler.empty())
    _kaynak_bolumu(w, r, s.numara("Kaynak dikişi (IIW sıcak nokta yöntemine dayalı yaklaşık hesap)"));
  uyari_bolumu(s);
  // The document is finished before its page count is read; an exception in a section above leaves
  // without reaching this call.
  w.bitir();
  return w.sayfa;
}

int yaz(const hesap::Sonuc& r, const std::filesystem::path& yol, const devir::Devir* dv, bool ozet) {
  // Comes first because Qt needs its application object before text can be measured or painted.
  uygulama();
  const dosya::KlasorKilidi kilit(yol);  // the report and its summary go in place together
  int sayfa = 0;
  {
    // Guards the painting only: the inner block ends its life before the summary is written, and
    // also when govde_yaz throws.
    YerelKoruma yerel;
    sayfa = govde_yaz(r, yol, dv);
  }
  // Runs after the finished report because it takes the page count; if the report fails, the
  // exception passes this line and no summary is written.
  if (ozet) sonuc_ozeti::yaz(r, yol, sayfa, dv);
  return sayfa;
}

}  // namespace kmq::rapor
