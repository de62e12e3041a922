// The hesap sub-command: options -> analysis input -> driver -> report and console lines.
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "komut/komutlar.h"
#include "komut/konsol.h"
#include "komut/okuyucular.h"

namespace fs = std::filesystem;

namespace orvik_merivo {

namespace {

using kmq::metin::sayi;
using kmq::metin::sayi_gorunur;
using kmq::metin::sayi_oran;

// The solid part of each token is dropped, so the caller must first make sure that it is absent or
// the same for all tokens.
std::vector<int64_t> yuz_numaralari(const YuzSimgeleri& yz) {
  std::vector<int64_t> v;
  for (const YuzSimgesi& s : yz) v.push_back(s.yuz);
  return v;
}

// There is no size check: the three components are guaranteed by the yuk3 reader in the grammar,
// which both callers' loads pass through.
kmq::sinir::Vektor3 ucluk(const std::vector<double>& d) { return {d[0], d[1], d[2]}; }

// The STEP file is read here only when a step needs its solids.
std::vector<kmq::ag::Kati> hesap_katilari(const HesapSecenekleri& s) {
  std::vector<kmq::ag::Kati> katilar;
  // The three conditions match the places that use the solids: global face numbers, normal forces
  // and bearing loads. A new load type that needs geometry must be added here, or it will see an
  // empty list.
  if (s.montajli() || !s.dik_kuvvet.empty() || !s.yatak_yuku.empty()) katilar = step_oku(s.step);
  return katilar;
}

void kati_malzemesi_denetle(const HesapSecenekleri& s) {
  // A single solid takes its material from --malzeme alone, so the extra option is refused instead
  // of being silently ignored.
  if (!s.montajli() && !s.kati_malzeme.empty())
    throw kmq::SinirHatasi("--kati-malzeme yalnız montaj hesabında (--montaj) verilir.");
}

// Face tokens of the options as face numbers of the run: the one solid's own numbers, or the
// global numbers of an assembly.
struct YuzCevirici {
  // Only a reference is kept, so the vector must outlive this object. hesap_komutu holds both as
  // locals, with the solids declared first.
  const std::vector<kmq::ag::Kati>& katilar;
  bool montaj;
  int64_t kati;

  std::vector<int64_t> cevir(const YuzSimgeleri& yz) const {
    // A single solid needs no geometry for this step, which is why the list of solids may be empty
    // here. The assembly branch does use it.
    if (!montaj) return yuz_numaralari(tek_yuzler(yz));
    return genel_yuzler(katilar, yz);
  }
  // The exception is returned, not thrown, so the throw stays visible at the call and the text is
  // shared by all range checks.
  kmq::AgHatasi kati_yok(int64_t k) const {
    return kmq::AgHatasi("Katı " + std::to_string(k) + " yok (dosyada " + std::to_string(katilar.size()) +
                         " katı var).");
  }
  // The one solid of a normal force or bearing load in an assembly, with its local faces.
  int64_t tek_kati(const YuzSimgeleri& yz, const char* mesaj) const {
    // The set removes repeats: 3.1 and 3.2 leave only solid 3 and pass, while 3.1 and 4.1 leave
    // two and are refused. A token without a solid part is refused too, and so is an empty list,
    // since its set has size 0.
    std::set<int64_t> k;
    bool hep_cift = true;
    for (const YuzSimgesi& s : yz) {
      hep_cift = hep_cift && s.cift();
      if (s.cift()) k.insert(*s.kati);
    }
    if (!hep_cift || k.size() != 1) throw kmq::SinirHatasi(mesaj);
    const int64_t no = *k.begin();
    // Callers index the solids with the result minus one, so the range is settled here.
    if (no < 1 || no > static_cast<int64_t>(katilar.size())) throw kati_yok(no);
    return no;
  }
};

kmq::sinir::Kosul dik_kuvvet_kosulu(const YukMetni& y, const YuzCevirici& c) {
  const auto& katilar = c.katilar;
  if (c.montaj) {
    const int64_t k =
        c.tek_kati(y.yuzler, "Yüze dik kuvvetin yüzleri aynı katıda olmalı ve katı.yüz biçiminde verilmeli.");
    // The force is computed on the one solid with its local face numbers, because that solid knows
    // nothing of the assembly's numbering. It is then rebuilt with global numbers, carrying over
    // the computed vector and the normal part.
    const kmq::sinir::Kuvvet d = kmq::sinir::dik_kuvvet(katilar[k - 1], yuz_numaralari(y.yuzler), y.degerler[0]);
    return kmq::sinir::Kuvvet(c.cevir(y.yuzler), d.F(), d.dik());
  }
  // This guard comes before the index below, where a solid number of 0 would otherwise reach
  // position -1.
  if (c.kati < 1 || c.kati > static_cast<int64_t>(katilar.size())) throw c.kati_yok(c.kati);
  return kmq::sinir::dik_kuvvet(katilar[c.kati - 1], c.cevir(y.yuzler), y.degerler[0]);
}

kmq::sinir::Kosul yatak_yuku_kosulu(const YukMetni& y, const YuzCevirici& c) {
  const auto& katilar = c.katilar;
  if (c.montaj) {
    const int64_t k = c.tek_kati(y.yuzler, "Yatak yükünün yüzleri aynı katıda olmalı ve katı.yüz biçiminde verilmeli.");
    // The same two steps as for the normal force: local numbers find the point and axis of the
    // cylinder, then the load is rebuilt with global numbers around them.
    const kmq::sinir::YatakYuku d = kmq::sinir::yatak_yuku(katilar[k - 1], yuz_numaralari(y.yuzler), ucluk(y.degerler));
    return kmq::sinir::YatakYuku(c.cevir(y.yuzler), d.F(), d.nokta(), d.eksen());
  }
  if (c.kati < 1 || c.kati > static_cast<int64_t>(katilar.size())) throw c.kati_yok(c.kati);
  return kmq::sinir::yatak_yuku(katilar[c.kati - 1], c.cevir(y.yuzler), ucluk(y.degerler));
}

// Loads are grouped by kind, not kept in the order typed: forces, pressures, normal forces,
// bearing loads and gravity last. Within one kind the typed order remains.
std::vector<kmq::sinir::Kosul> yukleri_kur(const HesapSecenekleri& s, const YuzCevirici& c) {
  std::vector<kmq::sinir::Kosul> yukler;
  for (const YukMetni& y : s.kuvvet) yukler.emplace_back(kmq::sinir::Kuvvet(c.cevir(y.yuzler), ucluk(y.degerler)));
  for (const YukMetni& y : s.basinc) yukler.emplace_back(kmq::sinir::Basinc(c.cevir(y.yuzler), y.degerler[0]));
  for (const YukMetni& y : s.dik_kuvvet) yukler.emplace_back(dik_kuvvet_kosulu(y, c));
  for (const YukMetni& y : s.yatak_yuku) yukler.emplace_back(yatak_yuku_kosulu(y, c));
  if (s.yercekimi) yukler.emplace_back(kmq::sinir::YerCekimi());
  return yukler;
}

std::vector<kmq::sinir::Sabit> sabitleri_kur(const HesapSecenekleri& s, const YuzCevirici& c) {
  std::vector<kmq::sinir::Sabit> sabit;
  // Each --sabit becomes a support of its own; the faces inside one value stay together.
  for (const YuzSimgeleri& yz : s.sabit) sabit.emplace_back(c.cevir(yz));
  return sabit;
}

// Fatigue settings of --yorulma; the seams and the load spectrum need it.
void yorulmayi_kur(const HesapSecenekleri& s, const YuzCevirici& c, kmq::hesap::Girdi& g) {
  const auto& yorulma = s.yorulma;
  const auto& kollektif = s.kollektif;
  const auto& dikisler = s.dikis;
  // Without --yorulma, g.yorulma stays unset and the calculation gets no fatigue settings. Only
  // the load spectrum and the seams are refused then; the smaller settings such as --yuzey are not
  // looked at.
  if (!yorulma) {
    if (kollektif || !dikisler.empty())
      throw kmq::SinirHatasi("Yük kollektifi ve kaynak dikişi yorulma hesabıyla verilir: --yorulma=R de gerekli.");
  } else {
    auto ayar = std::make_shared<kmq::yorulma::Ayar>();
    ayar->R = yorulma->R;
    // A load spectrum brings its own cycle counts, so N is cleared even if --yorulma=0:2000000
    // gave one.
    ayar->N = kollektif ? std::nullopt : yorulma->N;
    ayar->Rz = s.yuzey;
    ayar->hasar = s.hasar;
    ayar->muayene = s.muayene;
    ayar->yakinsama = !s.yakinsama_yok;
    ayar->kollektif = kollektif;
    ayar->miner = s.miner;
    ayar->D_izin = s.hasar_izin;
    if (!dikisler.empty()) {
      std::vector<kmq::kaynak::Dikis> v;
      // cevir works on lists, so each face token is wrapped in a list of one and the first number
      // is taken back out. This way seams follow the same rules for local and global numbers as
      // supports and loads.
      for (const DikisMetni& d : dikisler)
        v.push_back(kmq::kaynak::Dikis{.dikis_yuz = c.cevir(YuzSimgeleri{d.dikis_yuz})[0],
                                       .levha_yuz = c.cevir(YuzSimgeleri{d.levha_yuz})[0],
                                       .t = d.t,
                                       .FAT = d.FAT,
                                       .ad = d.ad});
      ayar->dikisler = std::move(v);
    }
    g.yorulma = std::move(ayar);
  }
}

kmq::hesap::Girdi hesap_girdisi(const HesapSecenekleri& s, const YuzCevirici& c) {
  std::vector<kmq::sinir::Kosul> yukler = yukleri_kur(s, c);
  std::vector<kmq::sinir::Sabit> sabit = sabitleri_kur(s, c);

  kmq::hesap::Girdi g;
  g.dosya = s.step;
  g.malzeme = s.malzeme;
  g.sabitler = std::move(sabit);
  g.yukler = std::move(yukler);
  // 0 stands for the whole assembly, whatever number was typed, so the driver and the face numbers
  // made by YuzCevirici agree.
  g.kati_no = s.montajli() ? 0 : s.kati;
  g.kenar = s.kenar;
  g.frekans_adedi = s.frekans;
  g.burkulma_adedi = s.burkulma;
  g.ag_dosyasi = s.ag;
  if (!s.kati_malzeme.empty()) {
    std::map<int64_t, std::string> m;
    // For a solid named twice the last material wins.
    for (const auto& [k, ad] : s.kati_malzeme) m[k] = ad;
    g.malzemeler = std::move(m);
  }
  g.incelt = !s.incelt_yok;

  yorulmayi_kur(s, c, g);
  return g;
}

// The idea folder's handover notes (--proje), read before the analysis.
std::optional<kmq::devir::Devir> proje_devri(const std::optional<std::string>& proje) {
  std::optional<kmq::devir::Devir> devir;
  if (proje) {
    std::error_code ec;
    // The error_code form does not throw, so a missing folder, a plain file and an unreadable path
    // all end in this one message.
    if (!fs::is_directory(*proje, ec)) throw kmq::DosyaYokHatasi("Fikrin klasörü bulunamadı: " + *proje);
    devir = kmq::devir::oku(*proje);
  }
  return devir;
}

// The mesh cache file as the analysis reads and writes it: ".npz" appended when missing.
fs::path ag_onbellek_yolu(const std::string& ag) { return ag.ends_with(".npz") ? fs::path(ag) : fs::path(ag + ".npz"); }

// The files the run reads, which no report or summary may overwrite.
std::vector<Okunan> hesap_okunanlari(const HesapSecenekleri& s) {
  // The mesh file is listed because an existing one is read. A report path equal to it or to the
  // STEP file can then be refused.
  std::vector<Okunan> v{{s.step, "STEP parçası"}};
  if (s.ag && !s.ag->empty()) v.push_back({ag_onbellek_yolu(*s.ag), "ağ dosyası"});
  return v;
}

std::string hesap_rapor_yolu(const HesapSecenekleri& s) {
  const std::optional<std::string>& pdf = s.pdf;
  const std::string& step = s.step;
  const std::optional<std::string>& proje = s.proje;
  // Report path: --pdf, else the idea folder's save folder, else beside the STEP file.
  std::string rapor_yolu;
  // An empty --pdf counts as not given and falls through to the next choice.
  if (pdf && !pdf->empty()) {
    rapor_yolu = *pdf;
  } else if (proje) {
    const fs::path yol = kmq::devir::cikti_yollari(*proje, step).second;
    std::error_code ec;
    // Only this branch creates folders, since the save folder of a new idea may not exist yet. An
    // existing folder is not an error. The folder is made before the analysis and remains even if
    // that fails later.
    fs::create_directories(yol.parent_path(), ec);
    if (ec) throw kmq::YazmaHatasi("Rapor yazılamıyor: " + yol.string() + " (" + kmq::sistem_hatasi(ec.value()) + ")");
    rapor_yolu = yol.string();
  } else {
    fs::path yol(step);
    // Only the last extension is removed: "a/parca.step" gives "a/parca_hesap_raporu.pdf".
    yol.replace_extension();
    rapor_yolu = yol.string() + "_hesap_raporu.pdf";
  }
  // The summary's path is derived from the report's, so both are checked together against the
  // files being read.
  rapor_yeri_denetle(rapor_yolu, {{kmq::sonuc_ozeti::ozet_yolu(rapor_yolu), "Sonuç özeti"}}, hesap_okunanlari(s));
  // A mesh cache that is not there yet is written after meshing: its place is checked now too.
  if (s.ag && !s.ag->empty()) yazilacak_yer_denetle({ag_onbellek_yolu(*s.ag), "Ağ dosyası"});
  return rapor_yolu;
}

// Each value appears twice, first for the whole model and then without the region named by
// ayrilan, so that both can be compared on one line.
void gerilme_satiri_yaz(const kmq::hesap::Sonuc& r, const std::string& ayrilan) {
  cikti("En büyük eşdeğer gerilme " + sayi_gorunur(r.vm_max(), 1) + " MPa (" + ayrilan + " dışında " +
        sayi_gorunur(r.vm_max_mesnet_disi(), 1) + "), akmaya karşı emniyet " + sayi(r.emniyet_akma()) + " (" + ayrilan +
        " dışında " + sayi(r.emniyet_akma_disi()) + "), en büyük yer değiştirme " + sayi_gorunur(r.u_max(), 4) + " mm");
}

void montaj_satirlari_yaz(const kmq::hesap::Sonuc& r) {
  // For a single solid r.montaj is empty and nothing is printed.
  if (r.montaj) {
    int64_t degen = 0, ic_ice = 0;
    double alan = 0.0;
    for (const kmq::montaj::BagOzeti& b : r.montaj->baglar) {
      (b.ic_ice ? ic_ice : degen) += 1;
      alan += b.bagli_alan_mm2;
    }
    cikti("Montaj: " + r.montaj->katilar_metni() + ", " + kmq::metin::tam(degen) + " değen bağ, " +
          kmq::metin::tam(ic_ice) + " iç içe bağ; bağlı alan " + sayi(alan, 1) + " mm²");
    for (const kmq::hesap::KatiOzeti& o : r.kati_ozetleri()) {
      std::string no = kmq::metin::tam(o.no);
      // Numbers are padded on the left to three places so the rows line up; 7 gets two spaces, and
      // a longer number is left uncut.
      if (no.size() < 3) no.insert(0, 3 - no.size(), ' ');
      cikti("  katı " + no + " (" + o.malzeme.ad + "): σ " + sayi_gorunur(o.vm_max, 1) + " (" +
            sayi_gorunur(o.vm_disi, 1) + ") MPa, Re/σ " + sayi(o.emniyet_akma) + " (" + sayi(o.emniyet_akma_disi) +
            ")");
    }
  }
}

void frekans_satirlari_yaz(const kmq::hesap::Sonuc& r) {
  if (r.frekanslar.size() > 0) {
    std::string s;
    for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) s += (i ? ", " : "") + sayi(r.frekanslar[i], 1);
    cikti("Doğal frekanslar: " + s + " Hz");
  }
  // The optional and the size are tested separately, as a buckling result may be absent or present
  // without any factor.
  if (r.burkulma && r.burkulma->size() > 0) {
    std::string s;
    for (Eigen::Index i = 0; i < r.burkulma->size(); ++i) s += (i ? ", " : "") + sayi((*r.burkulma)[i]);
    cikti("Burkulma yük katsayıları (kritik yük = katsayı × uygulanan yük): " + s);
  }
}

void yorulma_satiri_yaz(const kmq::hesap::Sonuc& r, const std::string& ayrilan) {
  // Fatigue: only when a point was assessed (a result without one has nothing to print).
  if (r.yorulma && r.yorulma->en_buyuk) {
    const kmq::yorulma::Sonuc& y = *r.yorulma;
    // The details come from the worst point outside the excluded region. If there is none, the
    // overall worst point is used, and both ratios on the line are then equal.
    const kmq::yorulma::Nokta& b = y.en_buyuk_disi ? *y.en_buyuk_disi : *y.en_buyuk;
    std::string s = "Yorulma (FKM yöntemine dayalı yaklaşık): en büyük kullanım oranı " + sayi_oran(y.en_buyuk->a) +
                    " (" + ayrilan + " dışında " + sayi_oran(b.a) + "; σ_a " + sayi(b.sa, 1) + " MPa, dayanım σ_BK " +
                    sayi(b.sBK, 1) + " MPa, j " + sayi(b.j) + "); karar " + sayi_oran(y.karar());
    if (y.yakinsama && !y.yakinsama->empty()) {
      // The convergence part is printed only when a1 is present and numeric. A missing fark does
      // not suppress it; NaN is passed to the percentage formatter instead.
      if (const kmq::json::Deger* a1 = y.yakinsama->bul("a1"); a1 && a1->sayi_mi()) {
        const kmq::json::Deger* fark = y.yakinsama->bul("fark");
        s += ", yakınsama: ince ağda " + sayi_oran(a1->sayi()) + " (" +
             kmq::metin::yuzde(fark && fark->sayi_mi() ? fark->sayi() : std::nan("")) + ")";
      }
    }
    cikti(s);
  }
}

void dikis_satirlari_yaz(const kmq::hesap::Sonuc& r) {
  // One line per weld seam, numbered in input order.
  if (r.yorulma && r.yorulma->kaynak) {
    // The solids are needed only to name faces in an assembly; for a single solid the pointer is
    // null.
    const std::vector<kmq::ag::Kati>* katilar = r.montaj ? &r.montaj->katilar : nullptr;
    int64_t no = 0;
    for (const kmq::kaynak::DikisSonuc& d : r.yorulma->kaynak->dikisler) {
      // The counter advances for seams without a readable hot spot too, so the printed number
      // matches the position of the --dikis option.
      std::string s = "Kaynak dikişi " + kmq::metin::tam(++no) + " (" + kmq::kaynak::dikis_adi(d.dikis, katilar) +
                      ", IIW sıcak nokta yöntemine dayalı yaklaşık): ";
      if (const auto k = d.en_buyuk())
        s += "kullanım oranı " + sayi_oran(d.a[*k]) + " (σ_hs " + sayi(d.s_hs[*k], 1) + " MPa, Δσ " +
             sayi(d.ds[*k], 1) + " MPa, FAT " + sayi(d.dikis.FAT, 0) + ", t " + sayi(d.uc.t, 1) + " mm)";
      else
        s += "sıcak nokta okunamadı";
      cikti(s);
    }
  }
}

void devir_satirlari_yaz(const std::optional<kmq::devir::Devir>& devir) {
  if (devir) {
    // There are three outcomes: notes read, no handover file, and a file that could not be read.
    // The last one is only reported, so it does not stop the run. A warning may follow any of
    // them.
    if (devir->okundu())
      cikti("BRELO notları: " + std::to_string(devir->notlar.size()));
    else if (devir->durum == "yok")
      cikti("BRELO notu yok (devir dosyası yok)");
    else
      cikti("BRELO devir dosyası okunamadı: " + devir->hata.value_or(""));
    if (devir->uyari && !devir->uyari->empty()) cikti("UYARI: " + *devir->uyari);
  }
}

// Console lines of the result, in this order.
void hesap_satirlari_yaz(const kmq::hesap::Sonuc& r, const std::optional<kmq::devir::Devir>& devir,
                         const std::string& rapor_yolu, int sayfa) {
  // The name of the excluded region is fetched once, so the stress and fatigue lines use the same
  // wording.
  const std::string ayrilan = r.ayrilan_ad();
  gerilme_satiri_yaz(r, ayrilan);
  montaj_satirlari_yaz(r);
  frekans_satirlari_yaz(r);
  yorulma_satiri_yaz(r, ayrilan);
  dikis_satirlari_yaz(r);
  for (const std::string& u : r.uyarilar) cikti("UYARI: " + u);
  devir_satirlari_yaz(devir);
  cikti("Rapor: " + rapor_yolu + " (" + std::to_string(sayfa) + " sayfa); sonuç özeti " +
        kmq::sonuc_ozeti::ozet_yolu(rapor_yolu).string());
}

}  // namespace

// The analysis command: options -> Girdi -> driver -> console lines.
void hesap_komutu(const HesapSecenekleri& s, const kmq::cozucu::Ayarlar& cozucu_ayarlari) {
  // The driver reads the file again: it is handed the solids read here.
  std::shared_ptr<void> tutucu = okumayi_tut();
  // This vector must stay alive until the input is built, because cevirici refers to it.
  const std::vector<kmq::ag::Kati> katilar = hesap_katilari(s);
  kati_malzemesi_denetle(s);
  const YuzCevirici cevirici{katilar, s.montajli(), s.kati};
  kmq::hesap::Girdi g = hesap_girdisi(s, cevirici);
  g.cozucu_ayarlari = cozucu_ayarlari;

  const std::optional<std::string>& proje = s.proje;
  // A wrong idea folder stops the command here, before the long calculation starts.
  const std::optional<kmq::devir::Devir> devir = proje_devri(proje);

  // The report's place is settled before the analysis; without the STEP file the analysis stops
  // at once with its own sentence, which then comes first.
  std::optional<std::string> rapor_yolu;
  std::error_code ec;
  // With an error_code a failed query simply counts as no regular file, and the path check is put
  // off until after the analysis.
  if (fs::is_regular_file(s.step, ec)) rapor_yolu = hesap_rapor_yolu(s);

  const kmq::hesap::Sonuc r = kmq::hesap::hesapla(g);
  // The held solids are released as soon as the driver has finished, so they do not occupy memory
  // while the report is written.
  tutucu.reset();

  // Reached without a path only if the first test found no regular file and the analysis still
  // succeeded; rapor_yolu is therefore always set when it is dereferenced below.
  if (!rapor_yolu) rapor_yolu = hesap_rapor_yolu(s);
  // The notes are passed as a pointer, null without --proje, and devir stays in scope until the
  // report is written.
  const int sayfa = rapor_yaz([&] { return kmq::rapor::yaz(r, *rapor_yolu, devir ? &*devir : nullptr); });
  hesap_satirlari_yaz(r, devir, *rapor_yolu, sayfa);
}

}  // namespace orvik_merivo
