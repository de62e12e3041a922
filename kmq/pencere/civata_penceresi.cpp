// The bolted-connection dialog: inputs, positions, assembly load, preload, check, report.
#include "kmq/pencere/civata_penceresi.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "kmq/hesap/devir.h"
#include "kmq/hesap/kayit.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/rapor/civata_raporu.h"
#include "kmq/temel/metin.h"

namespace fs = std::filesystem;

namespace kmq::civata_penceresi {

using pencere::Q;

namespace {
std::string S(const QString& s) { return s.toStdString(); }

constexpr const char* BASLIK = "Cıvata bağlantısı";
constexpr double KONUM_SINIRI = 1000000.0;
constexpr double YUK_SINIRI = 1000000000.0;
constexpr std::array<double, 7> TORK_MU{0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.24};
constexpr int TORK_MU_BASTA = 2;

// A decimal input box: range, decimals, value (fitted to both), suffix when not empty, digit grouping.
QDoubleSpinBox* _sayi_kutusu(double alt, double ust, int ondalik, double deger = 0.0, const std::string& son = {}) {
  auto* k = new QDoubleSpinBox();
  k->setRange(alt, ust);
  k->setDecimals(ondalik);
  k->setValue(deger);
  if (!son.empty()) k->setSuffix(Q(son));
  k->setGroupSeparatorShown(true);
  return k;
}

}  // namespace

std::optional<std::vector<int64_t>> kume_oku(const std::string& metin) {
  std::string s = metin;
  for (char& c : s)
    if (c == ';' || c == ' ') c = ',';
  std::vector<int64_t> liste;
  size_t bas = 0;
  while (bas <= s.size()) {
    size_t son = s.find(',', bas);
    if (son == std::string::npos) son = s.size();
    const std::string parca = metin::strip(s.substr(bas, son - bas));
    bas = son + 1;
    if (parca.empty()) continue;
    size_t i = 0;
    bool eksi = false;
    if (parca[0] == '+' || parca[0] == '-') {
      eksi = parca[0] == '-';
      i = 1;
    }
    if (i == parca.size()) return std::nullopt;
    for (size_t j = i; j < parca.size(); ++j)
      if (parca[j] < '0' || parca[j] > '9') return std::nullopt;
    int64_t n = 0;
    const char* ilk = parca.data() + i;
    const char* son_k = parca.data() + parca.size();
    const auto [ptr, hata] = std::from_chars(ilk, son_k, n);
    if (hata == std::errc::result_out_of_range)
      n = std::numeric_limits<int64_t>::max();  // far outside every assembly: refused by the range check
    else if (hata != std::errc() || ptr != son_k)
      return std::nullopt;
    liste.push_back(eksi ? (n == std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::min() : -n) : n);
  }
  return liste;
}

// ---------------------------------------------------------------- construction

CivataPenceresi::CivataPenceresi(pencere::PencereHizmetleri* pencere, Bileske bileske)
    : QDialog(pencere->ust_pencere()),
      p(pencere),
      bileske_(bileske ? std::move(bileske) : Bileske(civata::ara_yuz_bileskesi)) {
  setWindowTitle(Q("Cıvata bağlantısı (EN 1993-1-8'e dayalı yaklaşık)"));
  auto* dikey = new QVBoxLayout(this);

  auto* form = new QFormLayout();
  // Nine rows: a tighter row spacing keeps the dialog's minimum within 560 x 820.
  form->setVerticalSpacing(4);
  boyut = new QComboBox();
  for (const auto& [d, hatve] : civata::HATVE) boyut->addItem(Q("M" + std::to_string(d)));
  boyut->setCurrentText("M12");
  form->addRow(Q("Boyut (iri diş)"), boyut);
  sinif = new QComboBox();
  for (std::string_view s : civata::SINIFLAR) sinif->addItem(Q(s));
  sinif->setCurrentText("8.8");
  form->addRow(Q("Sınıf"), sinif);
  kesme_yeri = new QComboBox();
  kesme_yeri->addItem(Q("Dişli kısımda (A_s)"), true);
  kesme_yeri->addItem(Q("Gövdede (π d²/4)"), false);
  form->addRow(Q("Kesme düzlemi"), kesme_yeri);
  kesme_sayisi = new QSpinBox();
  kesme_sayisi->setRange(1, 10);
  kesme_sayisi->setValue(1);
  form->addRow(Q("Kesme düzlemi sayısı"), kesme_sayisi);
  on_yuk = _sayi_kutusu(0, 10000000, 0, 0, " N");
  on_yuk->setSpecialValueText(Q("yok (ön yüksüz)"));
  on_yuk->setToolTip(Q("Cıvata başına montaj ön yükü (sıkma torku tablosundan). Boş: yalnız ön yüksüz dirençler."));
  form->addRow(Q("Ön yük"), on_yuk);
  auto* tork_satiri = new QHBoxLayout();
  tork_mu = new QComboBox();
  for (double m : TORK_MU) tork_mu->addItem(Q("μ " + metin::sayi(m, 2)), m);
  tork_mu->setCurrentIndex(TORK_MU_BASTA);
  tork_bas = new QComboBox();
  for (const auto& [anahtar, ad] : civata::BAS_ADLARI) tork_bas->addItem(Q(ad), Q(anahtar));
  auto* tablo_dugme = new QPushButton(Q("Tablodan al"));
  tablo_dugme->setToolTip(
      Q("Ön yükü ORVIK TAVREL'nın sıkma torku tablosundan al (diş ve baş sürtünmesi μ, baş türü)."));
  tork_satiri->addWidget(tork_mu);
  tork_satiri->addWidget(tork_bas, 1);
  tork_satiri->addWidget(tablo_dugme);
  form->addRow(Q("Sıkma tablosu"), tork_satiri);
  tork_etiket = new QLabel();
  form->addRow(QString(), tork_etiket);
  tork.reset();
  mu = _sayi_kutusu(0, 0.99, 2, 0);
  mu->setSpecialValueText(Q("yok"));
  mu->setToolTip(Q("Ara yüz sürtünme katsayısı (yüzey hazırlığına göre): kayma kanıtları için."));
  form->addRow(Q("Sürtünme katsayısı μ"), mu);
  yuzey_sayisi = new QSpinBox();
  yuzey_sayisi->setRange(1, 10);
  yuzey_sayisi->setValue(1);
  form->addRow(Q("Kayma yüzeyi sayısı"), yuzey_sayisi);
  dikey->addLayout(form);

  auto* konum_grup = new QGroupBox(Q("Cıvata konumları (bağlantı düzleminde u, v — mm)"));
  auto* kg = new QVBoxLayout(konum_grup);
  konum_tablo = new QTableWidget(0, 2);
  konum_tablo->setHorizontalHeaderLabels({"u", "v"});
  konum_tablo->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  konum_tablo->setMinimumHeight(110);
  kg->addWidget(konum_tablo);
  auto* konum_satiri = new QHBoxLayout();
  auto* ekle_dugme = new QPushButton(Q("Konum ekle"));
  auto* sil_dugme = new QPushButton(Q("Konumu sil"));
  auto* delik_dugme = new QPushButton(Q("Seçili delik yüzlerinden al"));
  delik_dugme->setToolTip(
      Q("Seçili silindir (delik) yüzlerinin eksenleri: cıvata ekseni ve konumları; bağlantı "
        "düzlemi deliklerin ortasından."));
  konum_satiri->addWidget(ekle_dugme);
  konum_satiri->addWidget(sil_dugme);
  konum_satiri->addWidget(delik_dugme);
  kg->addLayout(konum_satiri);
  dikey->addWidget(konum_grup);

  auto* yuk_grup = new QGroupBox(Q("Bağlantının yükü (cıvata grubunun ortasında)"));
  auto* yf = new QFormLayout(yuk_grup);
  // The range's widest text would set the boxes' minimum width; two of them then outgrow 560 px.
  const auto dar = [](QDoubleSpinBox* k) {
    k->setMinimumWidth(k->fontMetrics().horizontalAdvance("-99999,999 N·m") + 24);
    return k;
  };
  const auto kuvvet = [dar] { return dar(_sayi_kutusu(-YUK_SINIRI, YUK_SINIRI, 1, 0, " N")); };
  const auto moment = [dar] { return dar(_sayi_kutusu(-YUK_SINIRI, YUK_SINIRI, 3, 0, " N·m")); };
  const auto ikili = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout();
    h->addWidget(a);
    h->addWidget(b);
    return h;
  };
  F_A = kuvvet();
  yf->addRow(Q("Eksenel F_A (+ çekme)"), F_A);
  F_Qu = kuvvet();
  F_Qv = kuvvet();
  yf->addRow(Q("Kesme (u, v)"), ikili(F_Qu, F_Qv));
  M_t = moment();
  yf->addRow(Q("Burulma (eksen çevresinde)"), M_t);
  M_u = moment();
  M_v = moment();
  yf->addRow(Q("Eğilme (u, v çevresinde)"), ikili(M_u, M_v));
  auto* kume_satiri = new QHBoxLayout();
  kume = new QLineEdit();
  kume->setPlaceholderText(Q("ör. 2, 3"));
  kume->setToolTip(
      Q("Bağlantının bir yanındaki katılar (montajda katı numaraları): ara yüz yükü bu katıların "
        "öbürlerine bağlarla aktardığı kuvvettir."));
  auto* montaj_dugme = new QPushButton(Q("Montaj sonucundan al"));
  kume_satiri->addWidget(kume, 1);
  kume_satiri->addWidget(montaj_dugme);
  yf->addRow(Q("Bir yandaki katılar"), kume_satiri);
  dikey->addWidget(yuk_grup);

  auto* dugmeler = new QHBoxLayout();
  auto* hesap_dugme = new QPushButton(Q("Hesapla"));
  auto* pdf_dugme = new QPushButton(Q("PDF raporu…"));
  pdf_dugme->setToolTip(Q("Bugünkü girdilerle yeniden hesaplar ve cıvata bağlantısı raporunu PDF olarak kaydeder."));
  dugmeler->addWidget(hesap_dugme, 1);
  dugmeler->addWidget(pdf_dugme);
  dikey->addLayout(dugmeler);

  sonuc_metni = new QPlainTextEdit();
  sonuc_metni->setReadOnly(true);
  sonuc_metni->setMinimumHeight(160);
  dikey->addWidget(sonuc_metni);

  const auto bagla = [this](QPushButton* d, const char* yer, std::function<void()> islev) {
    connect(d, &QPushButton::clicked, this, [yer, islev = std::move(islev)] { pencere::koru(yer, islev); });
  };
  bagla(tablo_dugme, "tablodan_al", [this] { tablodan_al(); });
  bagla(ekle_dugme, "konum_ekle", [this] { konum_ekle(0.0, 0.0); });
  bagla(sil_dugme, "konum_sil", [this] { konum_sil(); });
  bagla(delik_dugme, "deliklerden_al", [this] { deliklerden_al(); });
  bagla(montaj_dugme, "montajdan_al", [this] { montajdan_al(); });
  bagla(hesap_dugme, "hesapla", [this] { hesapla(); });
  bagla(pdf_dugme, "pdf_kaydet_sor", [this] { pdf_kaydet_sor(); });

  resize(560, 820);
}

void CivataPenceresi::uyar(const std::string& metin) { p->ileti(BASLIK, metin, "uyari"); }

// ---------------------------------------------------------------- positions

void CivataPenceresi::konum_ekle(double u, double v) {
  const int i = konum_tablo->rowCount();
  konum_tablo->insertRow(i);
  const std::array<double, 2> deger{u, v};
  for (int c = 0; c < 2; ++c) {
    QDoubleSpinBox* k = _sayi_kutusu(-KONUM_SINIRI, KONUM_SINIRI, 2, deger[c]);
    k->setFrame(false);
    pencere::tekerlek_odakta(k);
    konum_tablo->setCellWidget(i, c, k);
  }
}

void CivataPenceresi::konum_sil() {
  if (konum_tablo->rowCount() == 0) return;
  konum_tablo->removeRow(std::max(konum_tablo->currentRow(), 0));
}

std::vector<civata::Cift> CivataPenceresi::konumlar() const {
  std::vector<civata::Cift> v;
  for (int r = 0; r < konum_tablo->rowCount(); ++r) {
    const auto* u = qobject_cast<QDoubleSpinBox*>(konum_tablo->cellWidget(r, 0));
    const auto* w = qobject_cast<QDoubleSpinBox*>(konum_tablo->cellWidget(r, 1));
    v.push_back({u->value(), w->value()});
  }
  return v;
}

bool CivataPenceresi::deliklerden_al(const std::optional<std::vector<int64_t>>& yuzler) {
  const std::vector<int64_t> liste = yuzler ? *yuzler : p->secili_yuz_numaralari();
  std::vector<std::pair<int64_t, int64_t>> ciftler;
  const std::vector<ag::Kati>& katilar = p->model_katilari();
  for (int64_t e : liste)
    ciftler.push_back(p->montaj_gosterimi() ? montaj::yerel_yuz(katilar, e) : std::make_pair(p->secili_kati(), e));
  civata::Cerceve c;
  try {
    c = civata::delik_cercevesi(katilar, ciftler);
  } catch (const CivataHatasi& h) {
    uyar(h.what());
    return false;
  }
  cerceve = Cerceve{c.merkez, c.normal, c.u};
  konum_tablo->setRowCount(0);
  for (const civata::Cift& k : c.konumlar) konum_ekle(k[0], k[1]);
  return true;
}

// ---------------------------------------------------------------- load

bool CivataPenceresi::montajdan_al() {
  const std::shared_ptr<const hesap::Sonuc> statik = p->hesap_sonucu();
  const hesap::Sonuc* r = statik.get();
  if (r == nullptr || r->montaj == nullptr) {
    uyar("Önce montaj hesabı yapın (birden çok katılı parça, Hesapla).");
    return false;
  }
  if (!cerceve) {
    uyar("Önce cıvata konumlarını seçili delik yüzlerinden alın (eksen ve merkez oradan).");
    return false;
  }
  const std::optional<std::vector<int64_t>> liste = kume_oku(S(kume->text()));
  if (!liste) {
    uyar("Katı numaralarını virgülle yazın (ör. 2, 3).");
    return false;
  }
  civata::AraYuzYuku y;
  try {
    y = bileske_(*r, *liste, cerceve->merkez, cerceve->normal, cerceve->u);
  } catch (const CivataHatasi& h) {
    uyar(h.what());
    return false;
  }
  cerceve = Cerceve{y.merkez, y.normal, y.u};
  if (y.cevrildi)
    for (int i = 0; i < konum_tablo->rowCount(); ++i) {
      auto* v = qobject_cast<QDoubleSpinBox*>(konum_tablo->cellWidget(i, 1));
      v->setValue(-v->value());
    }
  F_A->setValue(y.F_A);
  F_Qu->setValue(y.F_Q[0]);
  F_Qv->setValue(y.F_Q[1]);
  M_t->setValue(y.M_t / 1000.0);
  M_u->setValue(y.M_u / 1000.0);
  M_v->setValue(y.M_v / 1000.0);
  std::string ad;
  const std::optional<std::string> hesap_yolu = p->hesap_dosyasi_yolu();
  if (hesap_yolu && !hesap_yolu->empty())
    ad = fs::path(*hesap_yolu).filename().string();
  else if (!p->step_yolu().empty())
    ad = fs::path(p->step_yolu()).filename().string();
  montaj_yuku = std::make_pair(_yuk_degerleri(), civata::yuk_kaynagi_satirlari(ad, *liste, y));
  return true;
}

Yukler CivataPenceresi::_yuk_degerleri() const {
  return {F_A->value(), F_Qu->value(), F_Qv->value(), M_t->value(), M_u->value(), M_v->value()};
}

std::optional<Satirlar> CivataPenceresi::yuk_kaynagi() const {
  if (!montaj_yuku) return std::nullopt;
  if (montaj_yuku->first == _yuk_degerleri()) return montaj_yuku->second;
  return Satirlar{{"Yükün kaynağı", "elle girildi (montaj sonucundan alınan değerler sonra değiştirildi)"}};
}

// ---------------------------------------------------------------- preload, check, report

bool CivataPenceresi::tablodan_al() {
  const json::Nesne* satir = nullptr;
  try {
    satir = &civata::tork_satiri(S(boyut->currentText()), S(sinif->currentText()), tork_mu->currentData().toDouble(),
                                 S(tork_bas->currentData().toString()));
  } catch (const CivataHatasi& h) {
    tork.reset();
    uyar(h.what());
    return false;
  }
  tork = *satir;
  on_yuk->setValue((*satir->bul("FM_N")).sayi());
  tork_etiket->setText(
      Q("Sıkma torku M_A " + metin::sayi((*satir->bul("MA_Nm")).sayi(), 1) + " N·m (ORVIK TAVREL tablosu)"));
  return true;
}

civata::Baglanti CivataPenceresi::baglanti() const {
  civata::Baglanti b;
  b.boyut = S(boyut->currentText());
  b.sinif = S(sinif->currentText());
  b.konumlar = konumlar();
  b.F_A = F_A->value();
  b.F_Q = {F_Qu->value(), F_Qv->value()};
  b.M_t = M_t->value() * 1000.0;
  b.M_u = M_u->value() * 1000.0;
  b.M_v = M_v->value() * 1000.0;
  b.kesme_disli = kesme_yeri->currentData().toBool();
  b.kesme_duzlemi = kesme_sayisi->value();
  if (on_yuk->value() != 0.0) b.on_yuk = on_yuk->value();
  if (mu->value() != 0.0) b.mu = mu->value();
  b.surtunme_yuzeyi = yuzey_sayisi->value();
  if (tork) {
    const json::Deger* tb = tork->bul("boyut");
    const json::Deger* ts = tork->bul("sinif");
    if (tb && ts && tb->metin_mi() && ts->metin_mi() && tb->metin() == b.boyut && ts->metin() == b.sinif)
      b.tork = *tork;
  }
  return b;
}

const civata::Sonuc* CivataPenceresi::hesapla() {
  civata::Sonuc s;
  try {
    civata::Baglanti b = baglanti();
    s = civata::hesapla(b);
  } catch (const CivataHatasi& h) {
    uyar(h.what());
    return nullptr;
  }
  sonuc = std::move(s);
  const civata::Sonuc& r = *sonuc;
  std::vector<std::string> satirlar;
  satirlar.push_back("A_s " + metin::sayi(r.A_s, 1) + " mm²; F_t,Rd " + metin::sayi(r.F_t_Rd / 1000.0, 2) +
                     " kN, F_v,Rd " + metin::sayi(r.F_v_Rd / 1000.0, 2) + " kN, F_p,C " +
                     metin::sayi(r.F_p_C / 1000.0, 2) + " kN");
  for (const civata::CivataSonuc& c : r.civatalar) {
    const auto [anahtar, oran] = c.en_buyuk();
    satirlar.push_back("Cıvata " + std::to_string(c.no) + ": eksenel " + metin::bin_ayrac(c.F_A) + " N, kesme " +
                       metin::bin_ayrac(c.F_Q) + " N — " + metin::sayi_oran(oran, 2) + " (" +
                       std::string(civata::kanit_adi(anahtar)) + ")");
  }
  const civata::Belirleyici b = r.belirleyici();
  satirlar.push_back("Karar: cıvata " + std::to_string(b.no) + ", " + std::string(civata::kanit_adi(b.kanit)) +
                     " kullanım oranı " + metin::sayi_oran(b.oran, 2) + " — " +
                     (b.oran > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)"));
  for (const std::string& u : r.uyarilar) satirlar.push_back("UYARI: " + u);
  satirlar.push_back(std::string(civata::KAYNAK) + ".");
  std::string metin;
  for (size_t i = 0; i < satirlar.size(); ++i) metin += (i ? "\n" : "") + satirlar[i];
  sonuc_metni->setPlainText(Q(metin));
  return &*sonuc;
}

void CivataPenceresi::pdf_kaydet_sor() {
  std::string oneri = "civata_raporu.pdf";
  if (!p->step_yolu().empty()) {
    const fs::path klasor = fs::path(p->kayit_onerisi("pdf")).parent_path();
    oneri = (klasor / (devir::govde(p->step_yolu()) + "_civata_raporu.pdf")).string();
    p->kayit_klasorunu_ac();
  }
  const QString yol = QFileDialog::getSaveFileName(this, Q("Cıvata bağlantısı raporu kaydet"),
                                                   Q(pencere::guvenli_oneri(oneri, *p)), Q("PDF (*.pdf)"));
  if (!yol.isEmpty()) pdf_kaydet(S(yol));
}

int CivataPenceresi::pdf_kaydet(const std::string& yol) {
  if (const auto engel = pencere::girdi_engeli({yol}, *p)) {
    p->ileti("PDF yazılamadı", *engel, "hata");
    return 0;
  }
  const civata::Sonuc* s = hesapla();
  if (s == nullptr) return 0;
  int sayfa = 0;
  try {
    sayfa = rapor::civata_yaz(*s, yol, yuk_kaynagi().value_or(Satirlar{}));
  } catch (const std::runtime_error& h) {  // file system and writing errors (filesystem_error included)
    p->ileti("PDF yazılamadı", h.what(), "hata");
    return 0;
  }
  p->durum_yaz("Cıvata bağlantısı raporu yazıldı: " + yol + " (" + std::to_string(sayfa) + " sayfa)");
  return sayfa;
}

}  // namespace kmq::civata_penceresi
