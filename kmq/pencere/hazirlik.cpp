// Main window, the set-up operations (the page itself: hazirlik_sayfasi.cpp): the direction name
// of a normal, the page's signals bound, solid choice and face texts, materials per solid, face
// picking, face colours, condition list, load entry, analysis input and pre-check, weld seams,
// fatigue settings, the idea folder's handover, the state of the set-up (changed, stale result)
// and the instant the motion tab hands over.
// Everything here runs on the GUI thread.
#include "kmq/pencere/pencere.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <variant>

#include "kmq/cozum/malzeme.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/ag_onbellegi.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

std::string tam(int64_t n) { return std::to_string(n); }

// Faces of a condition record; none for gravity and inertia loads.
bool destek_mi(const sinir::Kosul& k) { return std::holds_alternative<sinir::Sabit>(k); }

// The material lookup of the pre-check: false for the three refusals of the table.
bool malzeme_var(const std::string& ad) {
  // Only these three refusals count as "not in the table"; another exception passes on to the
  // caller.
  try {
    malzeme::bul(ad);
    return true;
  } catch (const AnahtarHatasi&) {
  } catch (const DosyaYokHatasi&) {
  } catch (const malzeme::YuklemeHatasi&) {
  }
  return false;
}

// HTML escaping of a text from the handover file; line feeds become line breaks.
std::string kacis(std::string_view t) {
  std::string o;
  o.reserve(t.size());
  // One pass over the input, so the "&" of an entity just written is not escaped again: "a<b"
  // becomes "a&lt;b".
  for (const char c : t) {
    switch (c) {
      case '&':
        o += "&amp;";
        break;
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '"':
        o += "&quot;";
        break;
      case '\'':
        o += "&#x27;";
        break;
      case '\n':
        o += "<br>";
        break;
      default:
        o += c;
    }
  }
  return o;
}

std::string gri(const std::string& t) { return "<span style=\"color:#666;\">" + t + "</span>"; }

}  // namespace

// ---------------------------------------------------------------- direction names of a normal

std::string yon_adi(const std::array<double, 3>& n) {
  // k ends at the component with the largest magnitude; on a tie the earlier axis stays.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(n[i]) > std::abs(n[k])) k = i;
  // A unit normal along an axis gets a short name: for (0, 0, -1) k is 2 and the result is "−z". A
  // slanted one such as (0.6, 0.8, 0) has 0.8 as its largest component, fails the test and is
  // written out by components.
  if (std::abs(std::abs(n[k]) - 1.0) < 1e-9) return std::string(n[k] > 0 ? "+" : "−") + "xyz"[k];
  return "(" + metin::sayi(n[0], 2) + "; " + metin::sayi(n[1], 2) + "; " + metin::sayi(n[2], 2) + ")";
}

// ---------------------------------------------------------------- the page's signals

void AnaPencere::hazirlik_bagla() {
  // Meant to run once per page: a second run would connect each signal again and its operation
  // would then run twice.
  HazirlikSayfasi* h = hazirlik_;
  // Each signal runs its operation inside koru, under the name an error report gives it.
  const auto bagla = [this, h](auto sinyal, const std::string& yer, auto islev) {
    // The name and the operation are copied into the slot, since they must outlive this function.
    // The inner lambda may capture by reference because koru calls it before returning. With this
    // as context object, the connections end with the window.
    connect(h, sinyal, this, [yer, islev](auto... a) { koru(yer, [&] { islev(a...); }); });
  };
  bagla(&HazirlikSayfasi::step_ac_istendi, "düğme STEP aç…", [this] { step_ac_sor(); });
  bagla(&HazirlikSayfasi::hesap_ac_istendi, "düğme Hesap aç…", [this] { hesap_ac_sor(); });
  bagla(&HazirlikSayfasi::kaydet_istendi, "düğme Kaydet", [this] { hesap_kaydet_sor(); });
  bagla(&HazirlikSayfasi::kati_secildi, "_kati_degisti", [this](int i) { _kati_degisti(i); });
  bagla(&HazirlikSayfasi::devir_onerisi_istendi, "devir_onerisini_al", [this] { devir_onerisini_al(); });
  bagla(&HazirlikSayfasi::sabitle_istendi, "sabitle", [this] { sabitle(); });
  bagla(&HazirlikSayfasi::kuvvet_istendi, "_kuvvet_dugmesi", [this] { _kuvvet_dugmesi(); });
  bagla(&HazirlikSayfasi::yatak_yuku_istendi, "yatak_yuku_ekle", [this] { yatak_yuku_ekle(hazirlik_->kuvvet()); });
  bagla(&HazirlikSayfasi::basinc_istendi, "basinc_ekle", [this] { basinc_ekle(hazirlik_->basinc()); });
  bagla(&HazirlikSayfasi::yercekimi_degisti, "_yercekimi", [this](bool a) { _yercekimi(a); });
  bagla(&HazirlikSayfasi::kosul_secildi, "_kosul_secildi", [this](int i) { _kosul_secildi(i); });
  bagla(&HazirlikSayfasi::kosul_sil_istendi, "kosul_sil", [this] { kosul_sil(); });
  bagla(&HazirlikSayfasi::malzeme_degisti, "_malzeme_degisti", [this] { _eskidi(); });
  bagla(&HazirlikSayfasi::kati_malzemesi_degisti, "_eskidi", [this] { _eskidi(); });
  // Selecting a row and clicking it lead to the same method, which gives the same state when it is
  // repeated for the same row.
  bagla(&HazirlikSayfasi::tablo_secildi, "_tablo_secimi", [this](int r) { _tablo_satiri(r); });
  bagla(&HazirlikSayfasi::tablo_satiri_tiklandi, "_tablo_satiri", [this](int r) { _tablo_satiri(r); });
  bagla(&HazirlikSayfasi::dikis_ekle_istendi, "dikis_ekle", [this] { dikis_ekle(); });
  bagla(&HazirlikSayfasi::dikis_sil_istendi, "_dikis_sil", [this] { _dikis_sil(); });
  bagla(&HazirlikSayfasi::hesap_istendi, "hesapla", [this] { hesapla(); });
  bagla(&HazirlikSayfasi::degisti, "_degisiklik", [this] { _degisiklik(); });
}

// ---------------------------------------------------------------- solid choice and face texts

std::pair<std::string, ag::Yuz> AnaPencere::_yuz_bilgisi(int64_t no) const {
  // Face numbers held by the window run through all solids in assembly mode and are split here
  // into solid and local face. Both count from 1, hence the "- 1"; at() throws on a number out of
  // range. Outside assembly mode kati must be set.
  if (montaj_kipi()) {
    const auto [k, y] = montaj::yerel_yuz(katilar, no);
    return {"katı " + tam(k) + " yüz " + tam(y), katilar.at(k - 1).yuzler.at(y - 1)};
  }
  return {"yüz " + tam(no), kati->yuzler.at(no - 1)};
}

sinir::YuzMetni AnaPencere::_yuz_metni_islevi() const {
  // An empty function means that no solid-by-solid naming applies. The other one reads katilar
  // through this at the time of the call, so it must not outlive the window.
  if (!montaj_kipi()) return {};
  return [this](const sinir::YuzListesi& yuzler) { return montaj::yuz_metni(katilar, yuzler); };
}

int64_t AnaPencere::_toplam_yuz() const {
  // The last offset is the face total of all solids. Outside assembly mode the count comes from
  // kati, which must be set.
  if (montaj_kipi()) return montaj::yuz_ofsetleri(katilar).back();
  return static_cast<int64_t>(kati->yuzler.size());
}

double AnaPencere::_kosegen(const hesap::Sonuc& r) const { return rapor::kosegen(r); }

// ---------------------------------------------------------------- materials per solid

void AnaPencere::_malzeme_tablosu_kur() { hazirlik_->malzeme_tablosunu_kur(katilar, montaj_kipi()); }

std::map<int64_t, std::string> AnaPencere::kati_malzemeleri() const { return hazirlik_->kati_malzemeleri(); }

void AnaPencere::kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad) {
  hazirlik_->kati_malzemesi_ata(no, ad);
}

void AnaPencere::_tablo_satiri(int r) {
  // The highlight is cleared first, so a row outside the table, such as -1, removes it. Outside
  // the model view only the value is stored, and the colours are left alone.
  vurgulanan.reset();
  if (montaj_kipi() && r >= 0 && r < static_cast<int>(katilar.size())) vurgulanan = katilar[r].no;
  if (goruntu_->kip() == "model") _renkleri_yaz();
}

// ---------------------------------------------------------------- face picking and selection

void AnaPencere::yuz_sec(const std::vector<int64_t>& numaralar, bool ekle) {
  if (!_var()) return;
  // Picking works on the model view, so another view is left before the selection changes.
  if (goruntu_->kip() != "model") model_kipi();
  if (ekle) {
    // Adding works as a toggle: with {3, 5} selected, 5 gives {3} and 7 gives {3, 5, 7}. The order
    // of picking is kept because dikis_ekle reads the first face as the seam and the second as the
    // plate.
    for (int64_t n : numaralar) {
      const auto i = std::find(secili.begin(), secili.end(), n);
      if (i != secili.end())
        secili.erase(i);
      else
        secili.push_back(n);
    }
  } else {
    secili = numaralar;
  }
  if (montaj_kipi()) {
    // The table row follows the solid of the face picked last; solid 2 is row 1, and an empty
    // selection gives -1. The single-solid highlight is dropped so that the picked faces stand
    // out.
    vurgulanan.reset();
    hazirlik_->kati_satirini_sec(
        secili.empty() ? -1 : static_cast<int>(montaj::yerel_yuz(katilar, secili.back()).first - 1));
  }
  _secim_yaz();
  _renkleri_yaz();
  _durum_guncelle();
}

void AnaPencere::_secim_yaz() {
  if (secili.empty()) {
    hazirlik_->secim_yaz("Seçim yok");
    return;
  }
  std::string s;
  // Faces are listed in the order of picking, separated by semicolons.
  for (size_t i = 0; i < secili.size(); ++i) s += (i ? "; " : "") + _yuz_aciklamasi(secili[i]);
  hazirlik_->secim_yaz(s);
}

std::string AnaPencere::_yuz_aciklamasi(int64_t no) const {
  const auto [etiket, yuz] = _yuz_bilgisi(no);
  std::string s = etiket + " (" + yuz.tur + ", " + metin::sayi(yuz.alan, 1) + " mm²";
  // The normal is optional, and a face without one gets only its kind and area.
  if (yuz.normal) s += ", dış normal " + yon_adi(*yuz.normal);
  return s + ")";
}

// ---------------------------------------------------------------- face colours and legend

std::set<int64_t> AnaPencere::_bag_yuzleri() const {
  std::set<int64_t> yuzler;
  // The bonds name solids and local faces of the solved assembly. When the number of solids
  // differs from the present one, genel_yuz would map them onto the wrong model, so no face is
  // returned.
  if (!sonuc || !sonuc->montaj || sonuc->montaj->katilar.size() != katilar.size()) return yuzler;
  for (const montaj::BagOzeti& b : sonuc->montaj->baglar) {
    // Written as a negated comparison so that a NaN area is skipped too, along with zero and
    // negative ones.
    if (!(b.bagli_alan_mm2 > 0.0)) continue;
    for (int64_t y : b.kole_yuzler) yuzler.insert(montaj::genel_yuz(katilar, b.kole, y));
    for (int64_t y : b.ana_yuzler) yuzler.insert(montaj::genel_yuz(katilar, b.ana, y));
  }
  return yuzler;
}

void AnaPencere::_renkleri_yaz() {
  // Later steps overwrite earlier ones, which sets the precedence: highlighted solid, bonded
  // faces, conditions, selection, then the motion panel's faces. A support face that is also
  // selected therefore shows the selection colour.
  std::map<int64_t, goruntu::Renk> renk;
  if (montaj_kipi() && vurgulanan && *vurgulanan != 0) {
    // The faces of a solid are numbered without gaps after its offset: with offset 6 and 4 faces
    // they are 7 to 10.
    const int64_t o = montaj::yuz_ofsetleri(katilar).at(*vurgulanan - 1);
    const auto n = static_cast<int64_t>(katilar.at(*vurgulanan - 1).yuzler.size());
    for (int64_t f = o + 1; f <= o + n; ++f) renk[f] = goruntu::RENK_VURGU;
  }
  for (int64_t f : _bag_yuzleri()) renk[f] = goruntu::RENK_BAG;
  // Conditions without faces give a null list and colour nothing. If a face is in two conditions,
  // the one later in kosullar decides its colour.
  for (const sinir::Kosul& k : kosullar)
    if (const sinir::YuzListesi* y = sinir::yuz_listesi(k))
      for (int64_t f : *y) renk[f] = destek_mi(k) ? goruntu::RENK_MESNET : goruntu::RENK_YUK;
  for (int64_t f : secili) renk[f] = goruntu::RENK_SECILI;
  if (hareket_paneli_ != nullptr)
    for (const auto& [f, r] : hareket_paneli_->yapisik_yuzler()) renk[f] = r;
  goruntu_->yuz_renkleri(renk);
}

void AnaPencere::_renk_etiketi_yaz() {
  std::string s = "Renkler: yeşil mesnet · turuncu yük · mavi seçili";
  if (montaj_kipi())
    s += " · mor bağa katılan yüz (hesaptan sonra; yüzün yalnız öbür katıya değen kısmı yapışık bağlıdır, "
         "ör. levhada pulun oturduğu halka). Yüz numarası katı katı: \"katı 2 yüz 5\".";
  hazirlik_->renk_yaz(s);
}

// ---------------------------------------------------------------- condition list

void AnaPencere::_kosul_ekle(const sinir::Kosul& k) {
  // The common way in for supports and loads from the page. The selection is emptied before
  // _liste_yaz because that ends in _durum_guncelle, which sets the page's state by whether faces
  // are selected.
  kosullar.push_back(k);
  secili = {};
  _liste_yaz();
  _secim_yaz();
  _renkleri_yaz();
  _eskidi();
}

void AnaPencere::sabitle() {
  if (secili.empty()) return;
  _kosul_ekle(sinir::Sabit(secili));
}

void AnaPencere::_yercekimi(bool acik) {
  // Any gravity entry is removed before one is added, so switching it on twice still leaves a
  // single one, at the end of the list. Faces keep their colours, as gravity has none.
  std::vector<sinir::Kosul> kalan;
  for (const sinir::Kosul& k : kosullar)
    if (!std::holds_alternative<sinir::YerCekimi>(k)) kalan.push_back(k);
  kosullar = std::move(kalan);
  if (acik) kosullar.emplace_back(sinir::YerCekimi());
  _liste_yaz();
  _eskidi();
}

void AnaPencere::kosul_sil() {
  const int i = hazirlik_->secili_kosul();
  if (i < 0 || i >= static_cast<int>(kosullar.size())) return;
  // The kind is read before the erase, because afterwards index i names the next entry or none.
  const bool yercekimi = std::holds_alternative<sinir::YerCekimi>(kosullar[i]);
  kosullar.erase(kosullar.begin() + i);
  if (yercekimi) {
    // The gravity switch on the page has to follow the list, or it would still show a load that is
    // gone.
    hazirlik_->yercekimi_yaz(false);
  }
  _liste_yaz();
  _renkleri_yaz();
  _eskidi();
}

void AnaPencere::_kosul_secildi(int i) {
  if (i >= 0 && i < static_cast<int>(kosullar.size())) {
    // Choosing a condition makes its faces the selection, replacing the previous one; gravity
    // leaves it empty. An index outside the list keeps the selection and only refreshes the page
    // state.
    const sinir::YuzListesi* y = sinir::yuz_listesi(kosullar[i]);
    secili = y != nullptr ? *y : std::vector<int64_t>{};
    _secim_yaz();
    _renkleri_yaz();
  }
  _durum_guncelle();
}

void AnaPencere::_liste_yaz() {
  // Writes one row per condition in the order of kosullar. kosul_sil and _kosul_secildi use the
  // row number as an index into that vector, so rows must not be sorted, merged or left out here.
  const sinir::YuzMetni ad = _yuz_metni_islevi();
  std::vector<std::string> satirlar;
  for (const sinir::Kosul& k : kosullar) satirlar.push_back(sinir::aciklama(k, ad));
  hazirlik_->kosullari_yaz(satirlar);
  _durum_guncelle();
}

// ---------------------------------------------------------------- load entry

void AnaPencere::_kuvvet_dugmesi() {
  if (hazirlik_->yuze_dik())
    dik_kuvvet_ekle(hazirlik_->dik_kuvvet());
  else
    kuvvet_ekle(hazirlik_->kuvvet());
}

void AnaPencere::kuvvet_ekle(const std::array<double, 3>& F_) {
  if (secili.empty()) return;
  // Only an exact zero vector is refused; one component is enough, as in (0, 0, -500).
  if (F_[0] == 0.0 && F_[1] == 0.0 && F_[2] == 0.0) {
    _ileti("Kuvvet", "Kuvvet bileşenlerinin en az biri sıfırdan farklı olmalı.", "uyari");
    return;
  }
  _kosul_ekle(sinir::Kuvvet(secili, F_));
}

void AnaPencere::dik_kuvvet_ekle(double buyukluk) {
  if (secili.empty()) return;
  // The sign is left to the user: negative values pass, and only zero is refused.
  if (buyukluk == 0.0) {
    _ileti("Kuvvet", "Kuvvet sıfırdan farklı olmalı.", "uyari");
    return;
  }
  // Starts empty since the record is built in one of two branches. Each path that leaves it empty
  // returns before the dereference at the end.
  std::optional<sinir::Kuvvet> kayit;
  try {
    if (montaj_kipi()) {
      // sinir::dik_kuvvet works on one solid and its own face numbers, so the selection is
      // translated, and the solids met on the way are collected in a set.
      std::vector<int64_t> yerel;
      std::set<int64_t> k_nolar;
      for (int64_t f : secili) {
        const auto [k, y] = montaj::yerel_yuz(katilar, f);
        k_nolar.insert(k);
        yerel.push_back(y);
      }
      if (k_nolar.size() > 1) {
        std::string liste;
        // The set is ordered and free of duplicates, so faces on solids 3, 1 and 3 give "1, 3".
        for (int64_t k : k_nolar) liste += (liste.empty() ? "" : ", ") + tam(k);
        _ileti("Kuvvet",
               "Yüze dik kuvvetin yüzleri aynı katıda olmalı (seçilenler: katı " + liste +
                   "). Her katıya ayrı kuvvet verin.",
               "uyari");
        return;
      }
      const int64_t k = *k_nolar.begin();
      try {
        const sinir::Kuvvet r = sinir::dik_kuvvet(katilar.at(k - 1), yerel, buyukluk);
        // The record is rebuilt with the selection's overall numbers, because kosullar holds
        // those; the local ones serve only the calculation. Force and perpendicular value are
        // taken over unchanged.
        kayit.emplace(secili, r.F(), r.dik());
      } catch (const SinirHatasi& h) {
        // Adds the solid's number to the message and throws again; the outer handler then shows
        // it, so there is one place for the warning.
        throw SinirHatasi("Katı " + tam(k) + ": " + h.what());
      }
    } else {
      kayit = sinir::dik_kuvvet(*kati, secili, buyukluk);
    }
  } catch (const SinirHatasi& h) {
    _ileti("Kuvvet", h.what(), "uyari");
    return;
  }
  _kosul_ekle(*kayit);
}

void AnaPencere::basinc_ekle(double p) {
  if (secili.empty()) return;
  // Negative pressure is accepted; only zero, which would be no load, is turned down.
  if (p == 0.0) {
    _ileti("Basınç", "Basınç sıfırdan farklı olmalı.", "uyari");
    return;
  }
  _kosul_ekle(sinir::Basinc(secili, p));
}

void AnaPencere::yatak_yuku_ekle(const std::array<double, 3>& F_) {
  if (secili.empty()) return;
  if (F_[0] == 0.0 && F_[1] == 0.0 && F_[2] == 0.0) {
    _ileti("Yatak yükü", "Kuvvet sıfır: Fx, Fy, Fz kutularına değer girin.", "uyari");
    return;
  }
  std::optional<sinir::YatakYuku> kayit;
  try {
    if (montaj_kipi()) {
      std::vector<std::pair<int64_t, int64_t>> ciftler;
      // Each face keeps its solid beside its local number so that the loop below can compare them
      // with the first one.
      for (int64_t f : secili) ciftler.push_back(montaj::yerel_yuz(katilar, f));
      std::vector<int64_t> yerel;
      for (const auto& [k, y] : ciftler) {
        // Thrown rather than shown here, so that it ends in the same warning as a refusal by
        // sinir::yatak_yuku.
        if (k != ciftler.front().first) throw SinirHatasi("Yatak yükünün yüzleri aynı katıda olmalı.");
        yerel.push_back(y);
      }
      const sinir::YatakYuku r = sinir::yatak_yuku(katilar.at(ciftler.front().first - 1), yerel, F_);
      // As with the perpendicular force, the stored record carries overall face numbers, while
      // force, point and axis come from the calculation on the solid.
      kayit.emplace(secili, r.F(), r.nokta(), r.eksen());
    } else {
      kayit = sinir::yatak_yuku(*kati, secili, F_);
    }
  } catch (const SinirHatasi& h) {
    _ileti("Yatak yükü", h.what(), "uyari");
    return;
  }
  _kosul_ekle(*kayit);
}

// ---------------------------------------------------------------- analysis input and pre-check

std::optional<std::string> AnaPencere::_on_denetim() const {
  // Returns the first obstacle as text for the user, or nothing when the analysis may start. The
  // checks run from the model to the conditions to the materials, so the user is told the earliest
  // missing step.
  if (!_var()) return "Önce STEP dosyası açın.";
  if (std::none_of(kosullar.begin(), kosullar.end(), destek_mi))
    return std::string("En az bir yüzü sabitleyin (mesnet): yüze tıklayıp \"Seçili yüzleri sabitle\".");
  // An empty list never gets this far, since none_of is true for it and the support message is
  // returned. Here all_of therefore means supports without a load; one support plus gravity
  // passes.
  if (std::all_of(kosullar.begin(), kosullar.end(), destek_mi))
    return std::string("Yük yok: kuvvet, basınç ya da kendi ağırlığı ekleyin.");
  if (!malzeme_var(hazirlik_->ana_malzeme())) return std::string("Malzeme listede yok: listeden seçin.");
  // Solids with a material of their own are checked separately, and the message names the solid to
  // correct.
  for (const auto& [no, ad] : kati_malzemeleri())
    if (!malzeme_var(ad)) return "Katı " + tam(no) + ": malzeme \"" + ad + "\" listede yok: tablodan listeden seçin.";
  return std::nullopt;
}

hesap::Girdi AnaPencere::girdi() const {
  // Collects the page and window state into one input and checks nothing itself; _on_denetim does
  // that.
  hesap::Girdi g;
  g.cozucu_ayarlari = cozucu_ayarlari_;
  g.dosya = yol.value_or("");
  g.malzeme = hazirlik_->ana_malzeme();
  for (const sinir::Kosul& k : kosullar) {
    // The single condition list is split into supports and loads, each keeping its order.
    if (destek_mi(k))
      g.sabitler.push_back(std::get<sinir::Sabit>(k));
    else
      g.yukler.push_back(k);
  }
  g.kati_no = kati_no;
  // An empty answer leaves the default of Girdi in place. This must come before the mesh file name
  // is formed, because g.kenar is part of it.
  if (const auto kenar = hazirlik_->kenar()) g.kenar = *kenar;
  g.frekans_adedi = hazirlik_->frekans_adedi();
  // The seams enter the mesh file name only while fatigue is switched on; otherwise the extra key
  // is empty and the seams have no influence on which mesh file is used.
  const std::string ek = hazirlik_->yorulma_acik() ? kaynak::ag_anahtari(&dikisler) : std::string();
  g.ag_dosyasi = ag_dosyasi(g.dosya, kati_no, g.kenar, hazirlik_->incelt(), ek).string();
  // The field stays untouched when no solid has a material of its own.
  if (auto m = kati_malzemeleri(); !m.empty()) g.malzemeler = std::move(m);
  g.burkulma_adedi = hazirlik_->burkulma_adedi();
  g.incelt = hazirlik_->incelt();
  if (auto a = yorulma_ayari()) g.yorulma = std::make_shared<const yorulma::Ayar>(std::move(*a));
  return g;
}

// ---------------------------------------------------------------- weld seams

bool AnaPencere::dikis_ekle(std::optional<int64_t> dikis_yuz, std::optional<int64_t> levha_yuz) {
  // Both faces must be given together; if either is missing, both are taken from the selection,
  // which must then hold exactly two.
  if (!dikis_yuz || !levha_yuz) {
    if (secili.size() != 2) {
      _ileti("Kaynak dikişi",
             "Önce dikiş yüzünü (iç köşe dikişinin dış yüzü), sonra Ctrl ile levha yüzünü seçin: dikiş ucu iki "
             "yüzün ortak kenarıdır.");
      return false;
    }
    dikis_yuz = secili[0];
    levha_yuz = secili[1];
  }
  if (katilar.empty()) return false;
  kaynak::Dikis d;
  d.dikis_yuz = *dikis_yuz;
  d.levha_yuz = *levha_yuz;
  // Without a thickness on the page d.t stays empty, and the hint and list then say that it comes
  // from the CAD model.
  if (const auto t = hazirlik_->dikis_kalinligi()) d.t = *t;
  d.FAT = hazirlik_->dikis_fat();
  kaynak::Uc uc;
  try {
    // Finding the weld toe doubles as the check of the two faces. It runs before the seam is
    // stored, so a refusal leaves dikisler as it was. In assembly mode the faces carry overall
    // numbers and all solids are passed; otherwise the chosen solid is.
    uc = montaj_kipi() ? kaynak::dikis_ucu(nullptr, d, std::nullopt, &katilar)
                       : kaynak::dikis_ucu(&katilar.at(kati_no - 1), d);
  } catch (const KaynakHatasi& h) {
    _ileti("Kaynak dikişi", h.what(), "uyari");
    return false;
  }
  dikisler.push_back(d);
  _dikis_listesi();
  hazirlik_->son_dikis_ipucu("Dikiş ucu " + metin::sayi(uc.uzunluk, 1) + " mm; levha kalınlığı " +
                             metin::sayi(uc.t, 1) + " mm" + (d.t ? "" : " (CAD'den)"));
  _degisiklik();
  return true;
}

void AnaPencere::_dikis_sil() {
  const int i = hazirlik_->secili_dikis();
  // The row number is the index into dikisler, because _dikis_listesi writes one row per seam in
  // order.
  if (i < 0 || i >= static_cast<int>(dikisler.size())) return;
  dikisler.erase(dikisler.begin() + i);
  _dikis_listesi();
  _degisiklik();
}

void AnaPencere::_dikis_listesi() {
  std::vector<std::string> satirlar;
  for (const kaynak::Dikis& d : dikisler) {
    // The text with overall numbers is the fallback: it stays when a face number does not fit the
    // present solids and yerel_yuz throws, so the row is still written.
    std::string yuzler = "dikiş yüzü " + tam(d.dikis_yuz) + " → levha yüzü " + tam(d.levha_yuz);
    if (montaj_kipi()) {
      try {
        const auto [k1, y1] = montaj::yerel_yuz(katilar, d.dikis_yuz);
        const auto [k2, y2] = montaj::yerel_yuz(katilar, d.levha_yuz);
        yuzler = "dikiş katı " + tam(k1) + " yüz " + tam(y1) + " → levha katı " + tam(k2) + " yüz " + tam(y2);
      } catch (const MontajHatasi&) {
      }
    }
    satirlar.push_back(yuzler + "; FAT " + metin::sayi(d.FAT, 0) + "; t " +
                       (d.t ? metin::sayi(*d.t, 1) + " mm" : std::string("CAD'den")));
  }
  hazirlik_->dikisleri_yaz(satirlar);
}

// ---------------------------------------------------------------- fatigue settings

std::optional<yorulma::Ayar> AnaPencere::yorulma_ayari() const { return hazirlik_->yorulma_ayari(dikisler); }

void AnaPencere::yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar) {
  // Without settings the page is told so and the seams remain. Settings that carry no seam list
  // empty it.
  hazirlik_->yorulma_ayarini_yaz(ayar);
  if (!ayar) return;
  dikisler = ayar->dikisler ? *ayar->dikisler : std::vector<kaynak::Dikis>{};
  _dikis_listesi();
}

void AnaPencere::kollektif_blok_ekle(double p, double n, bool degisti_) {
  hazirlik_->kollektif_blok_ekle(p, n, degisti_);
}

std::vector<std::pair<double, double>> AnaPencere::kollektif_bloklari() const {
  return hazirlik_->kollektif_bloklari();
}

// ---------------------------------------------------------------- switching the chosen solid

void AnaPencere::_kati_degisti(int i) {
  // An index without a solid number changes nothing.
  const std::optional<int64_t> no = hazirlik_->kati_numarasi(i);
  if (!no) return;
  kati_no = *no;
  // kati stays empty for number 0, which stands for no single solid; other numbers count from 1.
  kati.reset();
  if (kati_no != 0) kati = katilar.at(kati_no - 1);
  // Selection, conditions, seams and result refer to faces of the previous choice and would point
  // at wrong ones now. All are cleared before the page is written, since _liste_yaz already
  // refreshes the state from them.
  secili = {};
  kosullar = {};
  sonuc.reset();
  tiklanan.reset();
  vurgulanan.reset();
  dikisler = {};
  _dikis_listesi();
  // Keeps the gravity switch in step with the emptied condition list.
  hazirlik_->yercekimi_yaz(false);
  _liste_yaz();
  _malzeme_tablosu_kur();
  _renk_etiketi_yaz();
  if (montaj_kipi())
    goruntu_->model_goster(katilar);
  else if (kati)
    goruntu_->model_goster(*kati);
  olcek_->hide();
  sekmeler_->setCurrentIndex(0);
  _secim_yaz();
  sonuc_sayfasi_->hesap_yok();
  if (montaj_kipi())
    statusBar()->showMessage(Q("Montaj: " + tam(static_cast<int64_t>(katilar.size())) + " katı, " + tam(_toplam_yuz()) +
                               " yüz; değen yüzler hesapta yapışık bağlanır. Mesnet yüzüne tıklayın."));
  else if (kati)
    statusBar()->showMessage(Q("Katı " + tam(kati->no) + ": " + tam(static_cast<int64_t>(kati->yuzler.size())) +
                               " yüz. Mesnet yüzüne tıklayın."));
  _degisiklik();
  _durum_guncelle();
}

// ---------------------------------------------------------------- set-up state: buttons, changed mark, stale result

void AnaPencere::_durum_guncelle() {
  // A non-null is_ means an analysis is running; results count as available only when there is one
  // and nothing is running.
  const bool var = _var(), calisiyor = is_ != nullptr, secim = !secili.empty();
  // The pages lie on separate tabs: neither's enabling moves the focus into the other.
  hazirlik_->durum_guncelle(var, secim, calisiyor, katilar.size() > 1);
  sonuc_sayfasi_->durum_guncelle(var, sonuc != nullptr && !calisiyor);
  if (hareket_paneli_ != nullptr) hareket_paneli_->durum_guncelle();
}

void AnaPencere::_degisiklik() {
  // Only the first change after a clean state rewrites the title; without a model there is nothing
  // to mark.
  if (!_var() || degisti) return;
  degisti = true;
  _baslik_yaz();
}

void AnaPencere::_eskidi() {
  _degisiklik();
  // The old result is kept and stays viewable, but the results page is told that it no longer
  // matches the set-up.
  if (sonuc) sonuc_sayfasi_->eskidi(_ozet(*sonuc));
}

// ---------------------------------------------------------------- motion tab's hand-over and material texts

std::string AnaPencere::ana_malzeme() const { return hazirlik_->ana_malzeme(); }

std::map<int64_t, std::string> AnaPencere::kati_malzeme_metinleri() const {
  return hazirlik_->kati_malzeme_metinleri();
}

void AnaPencere::ani_al(int64_t no, const std::optional<std::string>& malzeme, const hareket::Aktarim& a) {
  // The solid is switched before anything else is written, because _kati_degisti empties the
  // conditions and would wipe those handed over. It is called directly only when kati_sirasini_sec
  // returns false.
  const int i = hazirlik_->kati_sirasi(no);
  if (!hazirlik_->kati_sirasini_sec(i)) _kati_degisti(i);
  // No material handed over leaves the one on the page as it is.
  if (malzeme) hazirlik_->ana_malzeme_yaz(*malzeme);
  // Supports come first, then loads, and together they replace the whole list instead of being
  // added to it.
  std::vector<sinir::Kosul> k(a.sabitler.begin(), a.sabitler.end());
  k.insert(k.end(), a.yukler.begin(), a.yukler.end());
  kosullar = std::move(k);
  aktarim = a;
  _liste_yaz();
  _renkleri_yaz();
  _eskidi();
  sekmeler_->setCurrentIndex(0);
}

// ---------------------------------------------------------------- face clicks and the idea folder

void AnaPencere::_yuz_tiklandi(int no, bool ctrl) {
  // Number 0 stands for a click beside the faces and becomes an empty list: a plain click then
  // clears the selection, while with Ctrl there is nothing to toggle and it stays.
  yuz_sec(no == 0 ? std::vector<int64_t>{} : std::vector<int64_t>{no}, ctrl);
}

bool AnaPencere::proje_ac(const std::string& klasor) {
  std::error_code ec;
  fs::path yolu = fs::absolute(fs::path(klasor), ec).lexically_normal();
  // If the absolute path cannot be formed, the path as given is used, only normalised.
  if (ec) yolu = fs::path(klasor).lexically_normal();
  std::string y = yolu.string();
  // A trailing separator left by normalising "a/b/" names the same folder.
  if (y.size() > 1 && y.back() == '/') y.pop_back();
  // With the error code form a failed query does not throw and counts as not found. proje and
  // devir are set only after this test, so a wrong folder keeps the previous idea.
  if (!fs::is_directory(y, ec)) {
    gunluk::yaz("Fikrin klasörü bulunamadı: " + y);
    _ileti("Fikrin klasörü", "Klasör bulunamadı:\n" + y, "uyari");
    return false;
  }
  proje = y;
  // A missing or unreadable handover file does not make opening fail; its state is logged and
  // _devir_yaz shows a text for it.
  devir = devir::oku(y);
  gunluk::yaz("Fikrin klasörü: " + y + "; BRELO devir dosyası " + devir->durum_metni());
  _devir_yaz();
  _baslik_yaz();
  if (!yol || yol->empty())
    statusBar()->showMessage(Q("Fikrin klasörü: " + y + ". STEP dosyası açın (Dosya ▸ STEP aç…)."));
  return true;
}

void AnaPencere::_devir_yaz() {
  // Tells the page whether there is a suggested load to take over, by the same tests
  // devir_onerisini_al makes.
  const bool oneri = proje && devir && devir->okundu() && devir->yuk_onerisi() != nullptr;
  if (!proje || !devir) {
    hazirlik_->devir_yaz(std::nullopt, oneri);
    return;
  }
  const devir::Devir& d = *devir;
  std::vector<std::string> p;
  // The page text is put together as HTML, so each text taken from the handover goes through kacis
  // before tags are put round it.
  if (d.okundu() && d.baslik && !d.baslik->empty()) p.push_back("Fikir: <b>" + kacis(*d.baslik) + "</b>");
  if (d.durum == "yok") {
    p.push_back(gri("BRELO'dan not gelmedi (fikrin klasöründe devir dosyası yok)."));
  } else if (d.durum == "bozuk") {
    p.push_back(gri("BRELO'ın devir dosyası okunamadı; notlar gösterilemiyor. Ayrıntı günlükte: " +
                    kacis(gunluk::yol().string())));
  } else {
    if (d.uyari && !d.uyari->empty()) p.push_back("<span style=\"color:#a03c00;\">" + kacis(*d.uyari) + "</span>");
    for (const devir::Not& n : d.notlar) {
      std::string t = "<b>" + kacis(n.soru_metni) + "</b><br>" + kacis(n.metin);
      // A suggestion takes precedence; the warning about the number is shown only when there is
      // none.
      if (const auto o = n.oneri_metni())
        t += "<br><span style=\"color:#18365c;\">" + kacis(*o) + "</span>";
      else if (n.sayi_uyarisi)
        t += "<br>" + gri(kacis(*n.sayi_uyarisi));
      p.push_back(t);
    }
    if (d.notlar.empty()) {
      p.push_back(gri("Bu fikirde MERIVO'u ilgilendiren cevap yok."));
    } else {
      std::string t = "Notlar hesaba kendiliğinden girmez: yükü «Mesnet ve yükler»de yüz ve yön seçerek verin";
      if (d.yuk_onerisi() != nullptr) t += " (önerilen büyüklüğü «Kuvvet kutusuna al» yazar)";
      t += ".";
      if (const std::string k = d.kaynak_metni(); !k.empty()) t += "<br>" + kacis(k);
      p.push_back(gri(t));
    }
  }
  std::string t;
  // The separator goes before each paragraph but the first, so none is left at the end.
  for (size_t i = 0; i < p.size(); ++i) t += (i ? "<br><br>" : "") + p[i];
  hazirlik_->devir_yaz(t, oneri);
}

std::optional<double> AnaPencere::devir_onerisini_al() {
  if (!devir || !devir->okundu()) return std::nullopt;
  const devir::Not* n = devir->yuk_onerisi();
  if (n == nullptr) return std::nullopt;
  // Only fills the force box; no condition is added until the user picks a face and confirms. The
  // value returned is the one dik_kuvvet_yaz gives back. Dereferencing kuvvet_N() relies on
  // yuk_onerisi choosing only notes that carry a force.
  const double F = hazirlik_->dik_kuvvet_yaz(*n->kuvvet_N());
  statusBar()->showMessage(
      Q(n->oneri_metni().value_or("") +
        " — «Yüze dik» F kutusuna yazıldı. Yüzü seçip işareti denetleyin, sonra «Kuvvet ekle»ye basın "
        "(bileşenlerle vermek için yönü değiştirin)."));
  return F;
}

}  // namespace kmq::pencere
