// Main window, set-up page: solid choice and face texts, materials per solid, face picking,
// face colours, condition list, load entry, analysis input and pre-check, weld seams, fatigue
// settings. Everything here runs on the GUI thread.
#include <QComboBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

#include "kmq/pencere/hareket_paneli.h"
#include "kmq/temel/hatalar.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/temel/metin.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/pencere.h"
#include "kmq/rapor/sayfa.h"

namespace kmq::pencere {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string tam(int64_t n) { return std::to_string(n); }

// Faces of a condition record; none for gravity and inertia loads.
const sinir::YuzListesi* kosul_yuzleri(const sinir::Kosul& k) {
  return std::visit(
      [](const auto& r) -> const sinir::YuzListesi* {
        if constexpr (requires { r.yuzler(); })
          return &r.yuzler();
        else
          return nullptr;
      },
      k);
}

bool destek_mi(const sinir::Kosul& k) { return std::holds_alternative<sinir::Sabit>(k); }

// The material lookup of the pre-check: false for the three refusals of the table.
bool malzeme_var(const std::string& ad) {
  try {
    malzeme::bul(ad);
    return true;
  } catch (const AnahtarHatasi&) {
  } catch (const DosyaYokHatasi&) {
  } catch (const malzeme::YuklemeHatasi&) {
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- solid choice and face texts

std::pair<std::string, ag::Yuz> AnaPencere::_yuz_bilgisi(int64_t no) const {
  if (montaj_kipi()) {
    const auto [k, y] = montaj::yerel_yuz(katilar, no);
    return {"katı " + tam(k) + " yüz " + tam(y), katilar.at(k - 1).yuzler.at(y - 1)};
  }
  return {"yüz " + tam(no), kati->yuzler.at(no - 1)};
}

sinir::YuzMetni AnaPencere::_yuz_metni_islevi() const {
  if (!montaj_kipi()) return {};
  return [this](const sinir::YuzListesi& yuzler) { return montaj::yuz_metni(katilar, yuzler); };
}

int64_t AnaPencere::_toplam_yuz() const {
  if (montaj_kipi()) return montaj::yuz_ofsetleri(katilar).back();
  return static_cast<int64_t>(kati->yuzler.size());
}

double AnaPencere::_kosegen(const hesap::Sonuc& r) const { return rapor::kosegen(r); }

// ---------------------------------------------------------------- materials per solid

void AnaPencere::_malzeme_tablosu_kur() {
  malzeme_tablo->blockSignals(true);
  malzeme_tablo->setRowCount(0);
  _kati_kutulari = {};
  const bool montaj = montaj_kipi();
  if (montaj) {
    malzeme_tablo->setRowCount(static_cast<int>(katilar.size()));
    for (size_t r = 0; r < katilar.size(); ++r) {
      const ag::Kati& k = katilar[r];
      const auto& b = k.kutu;
      const std::string metin_ = tam(k.no) + "  (" + metin::sayi(b[3] - b[0], 0) + " × " +
                                 metin::sayi(b[4] - b[1], 0) + " × " + metin::sayi(b[5] - b[2], 0) + " mm)";
      malzeme_tablo->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Q(metin_)));
      QComboBox* kutu = _malzeme_kutusu(malzeme_adlari, std::string(ANA_MALZEME));
      connect(kutu, &QComboBox::currentTextChanged, this,
              [this](const QString&) { koru("_eskidi", [&] { _eskidi(); }); });
      malzeme_tablo->setCellWidget(static_cast<int>(r), 1, kutu);
      _kati_kutulari[k.no] = kutu;
    }
  }
  malzeme_tablo->blockSignals(false);
  tablo_etiket->setVisible(montaj);
  malzeme_tablo->setVisible(montaj);
  malzeme_kutu->setToolTip(montaj ? "Ana malzeme: tabloda ayrıca seçilmeyen bütün katılar." : "");
}

std::map<int64_t, std::string> AnaPencere::kati_malzemeleri() const {
  std::map<int64_t, std::string> m;
  for (const auto& [no, kutu] : _kati_kutulari) {
    const std::string ad = kutu->currentText().trimmed().toStdString();
    if (!ad.empty() && ad != ANA_MALZEME) m[no] = ad;
  }
  return m;
}

void AnaPencere::kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad) {
  const auto i = _kati_kutulari.find(no);
  if (i == _kati_kutulari.end()) return;
  i->second->setCurrentText(Q(ad && !ad->empty() ? *ad : std::string(ANA_MALZEME)));
}

void AnaPencere::_tablo_secimi() {
  int en_kucuk = -1;
  for (const QModelIndex& i : malzeme_tablo->selectionModel()->selectedRows())
    if (en_kucuk < 0 || i.row() < en_kucuk) en_kucuk = i.row();
  _tablo_satiri(en_kucuk);
}

void AnaPencere::_tablo_satiri(int r) {
  _vurgu.reset();
  if (montaj_kipi() && r >= 0 && r < static_cast<int>(katilar.size())) _vurgu = katilar[r].no;
  if (goruntu->kip() == "model") _renkleri_yaz();
}

// ---------------------------------------------------------------- face picking and selection

void AnaPencere::yuz_sec(const std::vector<int64_t>& numaralar, bool ekle) {
  if (!_var()) return;
  if (goruntu->kip() != "model") model_kipi();
  if (ekle) {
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
    _vurgu.reset();
    malzeme_tablo->blockSignals(true);
    if (!secili.empty())
      malzeme_tablo->selectRow(static_cast<int>(montaj::yerel_yuz(katilar, secili.back()).first - 1));
    else
      malzeme_tablo->clearSelection();
    malzeme_tablo->blockSignals(false);
  }
  _secim_yaz();
  _renkleri_yaz();
  _durum_guncelle();
}

void AnaPencere::_secim_yaz() {
  if (secili.empty()) {
    secim_etiket->setText("Seçim yok");
    return;
  }
  std::string s;
  for (size_t i = 0; i < secili.size(); ++i) s += (i ? "; " : "") + _yuz_aciklamasi(secili[i]);
  secim_etiket->setText(Q(s));
}

std::string AnaPencere::_yuz_aciklamasi(int64_t no) const {
  const auto [etiket, yuz] = _yuz_bilgisi(no);
  std::string s = etiket + " (" + yuz.tur + ", " + metin::sayi(yuz.alan, 1) + " mm²";
  if (yuz.normal) s += ", dış normal " + _yon_adi(*yuz.normal);
  return s + ")";
}

// ---------------------------------------------------------------- face colours and legend

std::set<int64_t> AnaPencere::_bag_yuzleri() const {
  std::set<int64_t> yuzler;
  if (!sonuc || !sonuc->montaj || sonuc->montaj->katilar.size() != katilar.size()) return yuzler;
  for (const montaj::BagOzeti& b : sonuc->montaj->baglar) {
    if (!(b.bagli_alan_mm2 > 0.0)) continue;
    for (int64_t y : b.kole_yuzler) yuzler.insert(montaj::genel_yuz(katilar, b.kole, y));
    for (int64_t y : b.ana_yuzler) yuzler.insert(montaj::genel_yuz(katilar, b.ana, y));
  }
  return yuzler;
}

void AnaPencere::_renkleri_yaz() {
  std::map<int64_t, goruntu::Renk> renk;
  if (montaj_kipi() && _vurgu && *_vurgu != 0) {
    const int64_t o = montaj::yuz_ofsetleri(katilar).at(*_vurgu - 1);
    const auto n = static_cast<int64_t>(katilar.at(*_vurgu - 1).yuzler.size());
    for (int64_t f = o + 1; f <= o + n; ++f) renk[f] = goruntu::RENK_VURGU;
  }
  for (int64_t f : _bag_yuzleri()) renk[f] = goruntu::RENK_BAG;
  for (const sinir::Kosul& k : kosullar)
    if (const sinir::YuzListesi* y = kosul_yuzleri(k))
      for (int64_t f : *y) renk[f] = destek_mi(k) ? goruntu::RENK_MESNET : goruntu::RENK_YUK;
  for (int64_t f : secili) renk[f] = goruntu::RENK_SECILI;
  if (hareket_paneli != nullptr)
    for (const auto& [f, r] : hareket_paneli->_yapisik_yuzler) renk[f] = r;
  goruntu->yuz_renkleri(renk);
}

void AnaPencere::_renk_etiketi_yaz() {
  std::string s = "Renkler: yeşil mesnet · turuncu yük · mavi seçili";
  if (montaj_kipi())
    s += " · mor bağa katılan yüz (hesaptan sonra; yüzün yalnız öbür katıya değen kısmı yapışık bağlıdır, "
         "ör. levhada pulun oturduğu halka). Yüz numarası katı katı: \"katı 2 yüz 5\".";
  renk_etiket->setText(Q(s));
}

// ---------------------------------------------------------------- condition list

void AnaPencere::_kosul_ekle(const sinir::Kosul& k) {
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
  std::vector<sinir::Kosul> kalan;
  for (const sinir::Kosul& k : kosullar)
    if (!std::holds_alternative<sinir::YerCekimi>(k)) kalan.push_back(k);
  kosullar = std::move(kalan);
  if (acik) kosullar.emplace_back(sinir::YerCekimi());
  _liste_yaz();
  _eskidi();
}

void AnaPencere::kosul_sil() {
  const int i = kosul_liste->currentRow();
  if (i < 0 || i >= static_cast<int>(kosullar.size())) return;
  const bool yercekimi = std::holds_alternative<sinir::YerCekimi>(kosullar[i]);
  kosullar.erase(kosullar.begin() + i);
  if (yercekimi) {
    yercekimi_kutu->blockSignals(true);
    yercekimi_kutu->setChecked(false);
    yercekimi_kutu->blockSignals(false);
  }
  _liste_yaz();
  _renkleri_yaz();
  _eskidi();
}

void AnaPencere::_kosul_secildi(int i) {
  if (i >= 0 && i < static_cast<int>(kosullar.size())) {
    const sinir::YuzListesi* y = kosul_yuzleri(kosullar[i]);
    secili = y != nullptr ? *y : std::vector<int64_t>{};
    _secim_yaz();
    _renkleri_yaz();
  }
  _durum_guncelle();
}

void AnaPencere::_liste_yaz() {
  kosul_liste->blockSignals(true);
  kosul_liste->clear();
  const sinir::YuzMetni ad = _yuz_metni_islevi();
  for (const sinir::Kosul& k : kosullar) kosul_liste->addItem(Q(sinir::aciklama(k, ad)));
  kosul_liste->setCurrentRow(-1);
  kosul_liste->blockSignals(false);
  _durum_guncelle();
}

// ---------------------------------------------------------------- load entry

void AnaPencere::_kuvvet_dugmesi() {
  if (yon_kutu->currentIndex() == 1)
    dik_kuvvet_ekle(F_dik->value());
  else
    kuvvet_ekle({F[0]->value(), F[1]->value(), F[2]->value()});
}

void AnaPencere::kuvvet_ekle(const std::array<double, 3>& F_) {
  if (secili.empty()) return;
  if (F_[0] == 0.0 && F_[1] == 0.0 && F_[2] == 0.0) {
    _ileti("Kuvvet", "Kuvvet bileşenlerinin en az biri sıfırdan farklı olmalı.", "uyari");
    return;
  }
  _kosul_ekle(sinir::Kuvvet(secili, F_));
}

void AnaPencere::dik_kuvvet_ekle(double buyukluk) {
  if (secili.empty()) return;
  if (buyukluk == 0.0) {
    _ileti("Kuvvet", "Kuvvet sıfırdan farklı olmalı.", "uyari");
    return;
  }
  std::optional<sinir::Kuvvet> kayit;
  try {
    if (montaj_kipi()) {
      std::vector<int64_t> yerel;
      std::set<int64_t> k_nolar;
      for (int64_t f : secili) {
        const auto [k, y] = montaj::yerel_yuz(katilar, f);
        k_nolar.insert(k);
        yerel.push_back(y);
      }
      if (k_nolar.size() > 1) {
        std::string liste;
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
        kayit.emplace(secili, r.F(), r.dik());
      } catch (const SinirHatasi& h) {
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
      for (int64_t f : secili) ciftler.push_back(montaj::yerel_yuz(katilar, f));
      std::vector<int64_t> yerel;
      for (const auto& [k, y] : ciftler) {
        if (k != ciftler.front().first) throw SinirHatasi("Yatak yükünün yüzleri aynı katıda olmalı.");
        yerel.push_back(y);
      }
      const sinir::YatakYuku r = sinir::yatak_yuku(katilar.at(ciftler.front().first - 1), yerel, F_);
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
  if (!_var()) return "Önce STEP dosyası açın.";
  if (std::none_of(kosullar.begin(), kosullar.end(), destek_mi))
    return std::string("En az bir yüzü sabitleyin (mesnet): yüze tıklayıp \"Seçili yüzleri sabitle\".");
  if (std::all_of(kosullar.begin(), kosullar.end(), destek_mi))
    return std::string("Yük yok: kuvvet, basınç ya da kendi ağırlığı ekleyin.");
  if (!malzeme_var(malzeme_kutu->currentText().toStdString())) return std::string("Malzeme listede yok: listeden seçin.");
  for (const auto& [no, ad] : kati_malzemeleri())
    if (!malzeme_var(ad))
      return "Katı " + tam(no) + ": malzeme \"" + ad + "\" listede yok: tablodan listeden seçin.";
  return std::nullopt;
}

hesap::Girdi AnaPencere::girdi() const {
  hesap::Girdi g;
  g.dosya = yol.value_or("");
  g.malzeme = malzeme_kutu->currentText().toStdString();
  for (const sinir::Kosul& k : kosullar) {
    if (destek_mi(k))
      g.sabitler.push_back(std::get<sinir::Sabit>(k));
    else
      g.yukler.push_back(k);
  }
  g.kati_no = kati_no;
  if (!kenar_oto->isChecked()) g.kenar = kenar_kutu->value();
  g.frekans_adedi = frekans_kutu->value();
  const std::string ek = yorulma_kutu->isChecked() ? kaynak::ag_anahtari(&dikisler) : std::string();
  g.ag_dosyasi = ag_dosyasi(g.dosya, kati_no, g.kenar, incelt_kutu->isChecked(), ek).string();
  if (auto m = kati_malzemeleri(); !m.empty()) g.malzemeler = std::move(m);
  g.burkulma_adedi = burkulma_kutu->value();
  g.incelt = incelt_kutu->isChecked();
  if (auto a = yorulma_ayari()) g.yorulma = std::make_shared<const yorulma::Ayar>(std::move(*a));
  return g;
}

// ---------------------------------------------------------------- weld seams

bool AnaPencere::dikis_ekle(std::optional<int64_t> dikis_yuz, std::optional<int64_t> levha_yuz) {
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
  if (dikis_t->value() != 0.0) d.t = dikis_t->value();
  d.FAT = dikis_fat->currentData().toDouble();
  kaynak::Uc uc;
  try {
    uc = montaj_kipi() ? kaynak::dikis_ucu(nullptr, d, std::nullopt, &katilar)
                       : kaynak::dikis_ucu(&katilar.at(kati_no - 1), d);
  } catch (const KaynakHatasi& h) {
    _ileti("Kaynak dikişi", h.what(), "uyari");
    return false;
  }
  dikisler.push_back(d);
  _dikis_listesi();
  dikis_liste->item(dikis_liste->count() - 1)
      ->setToolTip(Q("Dikiş ucu " + metin::sayi(uc.uzunluk, 1) + " mm; levha kalınlığı " + metin::sayi(uc.t, 1) +
                     " mm" + (d.t ? "" : " (CAD'den)")));
  _degisiklik();
  return true;
}

void AnaPencere::_dikis_sil() {
  const int i = dikis_liste->currentRow();
  if (i < 0 || i >= static_cast<int>(dikisler.size())) return;
  dikisler.erase(dikisler.begin() + i);
  _dikis_listesi();
  _degisiklik();
}

void AnaPencere::_dikis_listesi() {
  dikis_liste->clear();
  for (const kaynak::Dikis& d : dikisler) {
    std::string yuzler = "dikiş yüzü " + tam(d.dikis_yuz) + " → levha yüzü " + tam(d.levha_yuz);
    if (montaj_kipi()) {
      try {
        const auto [k1, y1] = montaj::yerel_yuz(katilar, d.dikis_yuz);
        const auto [k2, y2] = montaj::yerel_yuz(katilar, d.levha_yuz);
        yuzler = "dikiş katı " + tam(k1) + " yüz " + tam(y1) + " → levha katı " + tam(k2) + " yüz " + tam(y2);
      } catch (const MontajHatasi&) {
      }
    }
    dikis_liste->addItem(Q(yuzler + "; FAT " + metin::sayi(d.FAT, 0) + "; t " +
                           (d.t ? metin::sayi(*d.t, 1) + " mm" : std::string("CAD'den"))));
  }
}

// ---------------------------------------------------------------- fatigue settings

std::optional<yorulma::Ayar> AnaPencere::yorulma_ayari() const {
  if (!yorulma_kutu->isChecked()) return std::nullopt;
  const bool kol = yorulma_genlik->currentData().toString() == "kollektif";
  yorulma::Ayar a;
  a.R = metin::yuvarla(yorulma_R->value(), 4);
  if (!kol && !yorulma_sonsuz->isChecked()) a.N = yorulma_N->value();
  a.Rz = yorulma_yuzey->currentData().toDouble();
  a.hasar = yorulma_hasar->currentData().toString().toStdString();
  a.muayene = yorulma_muayene->isChecked();
  a.yakinsama = yorulma_yakinsama->isChecked();
  if (kol) {
    a.kollektif = kollektif_bloklari();
    a.miner = kollektif_miner->currentData().toString().toStdString();
    a.D_izin = metin::yuvarla(kollektif_izin->value(), 4);
  }
  if (!dikisler.empty()) a.dikisler = dikisler;
  return a;
}

void AnaPencere::yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar) {
  yorulma_kutu->setChecked(ayar.has_value());
  if (!ayar) return;
  yorulma_R->setValue(ayar->R);
  yorulma_sonsuz->setChecked(!ayar->N.has_value());
  if (ayar->N) yorulma_N->setValue(*ayar->N);
  int i = yorulma_yuzey->findData(ayar->Rz);
  if (i < 0) {
    yorulma_yuzey->addItem(Q("Rz " + metin::sayi(ayar->Rz, 1) + " µm"), ayar->Rz);
    i = yorulma_yuzey->count() - 1;
  }
  yorulma_yuzey->setCurrentIndex(i);
  yorulma_hasar->setCurrentIndex(std::max(0, yorulma_hasar->findData(Q(ayar->hasar))));
  yorulma_muayene->setChecked(ayar->muayene);
  yorulma_yakinsama->setChecked(ayar->yakinsama);
  const bool kol = ayar->kollektif.has_value();
  yorulma_genlik->setCurrentIndex(kol ? 1 : 0);
  if (kol) {
    kollektif_tablo->setRowCount(0);
    for (const auto& [p, n] : *ayar->kollektif) kollektif_blok_ekle(p, n, false);
    kollektif_miner->setCurrentIndex(std::max(0, kollektif_miner->findData(Q(ayar->miner))));
    kollektif_izin->setValue(ayar->D_izin);
  }
  dikisler = ayar->dikisler ? *ayar->dikisler : std::vector<kaynak::Dikis>{};
  _dikis_listesi();
}

// ---------------------------------------------------------------- switching the chosen solid

void AnaPencere::_kati_degisti(int i) {
  const QVariant veri = kati_kutu->itemData(i);
  if (!veri.isValid()) return;
  kati_no = veri.toLongLong();
  kati.reset();
  if (kati_no != 0) kati = katilar.at(kati_no - 1);
  secili = {};
  kosullar = {};
  sonuc.reset();
  _tik.reset();
  _vurgu.reset();
  dikisler = {};
  _dikis_listesi();
  yercekimi_kutu->blockSignals(true);
  yercekimi_kutu->setChecked(false);
  yercekimi_kutu->blockSignals(false);
  _liste_yaz();
  _malzeme_tablosu_kur();
  _renk_etiketi_yaz();
  if (montaj_kipi())
    goruntu->model_goster(katilar);
  else if (kati)
    goruntu->model_goster(*kati);
  olcek->hide();
  sekmeler->setCurrentIndex(0);
  _secim_yaz();
  ozet_etiket->setText("Hesap yok");
  nokta_etiket->setText(BOS_NOKTA);
  gosterim_kutu->clear();
  if (montaj_kipi())
    statusBar()->showMessage(Q("Montaj: " + tam(static_cast<int64_t>(katilar.size())) + " katı, " +
                               tam(_toplam_yuz()) + " yüz; değen yüzler hesapta yapışık bağlanır. Mesnet yüzüne tıklayın."));
  else if (kati)
    statusBar()->showMessage(Q("Katı " + tam(kati->no) + ": " + tam(static_cast<int64_t>(kati->yuzler.size())) +
                               " yüz. Mesnet yüzüne tıklayın."));
  _degisiklik();
  _durum_guncelle();
}

}  // namespace kmq::pencere
