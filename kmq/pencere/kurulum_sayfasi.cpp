// Main window, set-up page: building its groups from the top and what it does on its own
// controls (material choosers and the per-solid table, the load spectrum, fatigue settings, the
// options the calculation file keeps). Its controls' signals go to the window's set-up and file
// operations (kurulum.cpp, dosyalar.cpp). Everything here runs on the GUI thread.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "kmq/cozum/malzeme.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::pencere {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string tam(int64_t n) { return std::to_string(n); }

}  // namespace

// Each group becomes a child of this page when the layout takes it, and the call order is the
// order on screen. The builders set starting values before they connect the signals concerned, so
// building the page calls no operation of the window; keep that order when adding a control. The
// final stretch takes up spare height, so the groups stay together at the top.
KurulumSayfasi::KurulumSayfasi(AnaPencere& p) : p_(p) {
  auto* sutun = new QVBoxLayout(this);
  sutun->addWidget(parca_grubu_kur());
  sutun->addWidget(devir_grubu_kur());
  sutun->addWidget(secim_grubu_kur());
  sutun->addWidget(kosul_grubu_kur());
  sutun->addWidget(malzeme_grubu_kur());
  sutun->addWidget(hesap_grubu_kur());
  sutun->addStretch(1);
}

// ---------------------------------------------------------------- building the groups

std::function<void()> KurulumSayfasi::degisiklik_islevi() {
  // The returned function takes no arguments, so the same object fits signals that carry a bool,
  // an int or a double: Qt drops arguments the slot doesn't accept. It captures the page, which is
  // why its connections name this page as their context and end with it.
  return [this] { koru("_degisiklik", [&] { p_._degisiklik(); }); };
}

// File buttons (STEP, calculation file, save), the file name and the solid choice.
QGroupBox* KurulumSayfasi::parca_grubu_kur() {
  auto* parca = new QGroupBox("Parça");
  auto* pf = new QFormLayout(parca);
  auto* satir = new QHBoxLayout();
  // The label does three jobs: button text, part of the place name given to koru, and the key by
  // which the save button is recognised below.
  const std::pair<const char*, std::function<void()>> dugmeler[] = {
      {"STEP aç…", [this] { p_.step_ac_sor(); }},
      {"Hesap aç…", [this] { p_.hesap_ac_sor(); }},
      {"Kaydet", [this] { p_.hesap_kaydet_sor(); }},
  };
  for (const auto& [metin, islev] : dugmeler) {
    auto* d = new QPushButton(metin);
    const std::string yer = std::string("düğme ") + metin;
    // The handler holds its own copies of the name and the action, because the array they come
    // from is gone once this method returns.
    connect(d, &QPushButton::clicked, this, [yer, islev = islev] { koru(yer, islev); });
    satir->addWidget(d);
    // The save button is kept by comparing its text, so a new label in the array needs the same
    // change here, or kaydet_dugme_ isn't set.
    if (std::string(metin) == "Kaydet") kaydet_dugme_ = d;
  }
  pf->addRow(satir);
  dosya_etiket_ = new QLabel("—");
  dosya_etiket_->setWordWrap(true);
  // Plain text makes characters such as < and & in a file name appear as they are instead of being
  // read as markup.
  dosya_etiket_->setTextFormat(Qt::PlainText);
  pf->addRow("Dosya", dosya_etiket_);
  kati_kutu_ = new QComboBox();
  // This signal also comes when code changes the index. katilari_yaz therefore blocks it while it
  // refills the list, whereas kati_sec lets it through.
  connect(kati_kutu_, &QComboBox::currentIndexChanged, this,
          [this](int i) { koru("_kati_degisti", [&] { p_._kati_degisti(i); }); });
  pf->addRow("Katı", kati_kutu_);
  return parca;
}

// Handover notes from BRELO (hidden until an idea folder is bound).
QGroupBox* KurulumSayfasi::devir_grubu_kur() {
  devir_kutu_ = new QGroupBox("BRELO'dan gelen ihtiyaç notları");
  auto* dl = new QVBoxLayout(devir_kutu_);
  devir_etiket_ = new QLabel();
  devir_etiket_->setWordWrap(true);
  // Unlike the file and selection labels, this one reads its text as markup, so literal < or &
  // characters in a note have to be escaped before they are set.
  devir_etiket_->setTextFormat(Qt::RichText);
  devir_etiket_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dl->addWidget(devir_etiket_);
  devir_oneri_dugme_ = new QPushButton("Kuvvet kutusuna al");
  devir_oneri_dugme_->setToolTip(
      "BRELO'dan gelen yükün büyüklüğünü «Yüze dik» kuvvetin F kutusuna yazar. Yüzü ve yönü siz seçersiniz; "
      "koşul kendiliğinden eklenmez (Kuvvet ekle).");
  connect(devir_oneri_dugme_, &QPushButton::clicked, this,
          [this] { koru("devir_onerisini_al", [&] { p_.devir_onerisini_al(); }); });
  // The button has its own hidden state besides that of the group: showing devir_kutu_ alone
  // doesn't bring it up, it has to be shown as well.
  devir_oneri_dugme_->hide();
  dl->addWidget(devir_oneri_dugme_);
  devir_kutu_->hide();
  return devir_kutu_;
}

// Selected faces and the colour key.
QGroupBox* KurulumSayfasi::secim_grubu_kur() {
  auto* secim = new QGroupBox("Seçili yüzler (tıklayın; Ctrl ile ekle / çıkar)");
  auto* scl = new QVBoxLayout(secim);
  secim_etiket_ = new QLabel("Seçim yok");
  secim_etiket_->setWordWrap(true);
  secim_etiket_->setTextFormat(Qt::PlainText);
  scl->addWidget(secim_etiket_);
  renk_etiket_ = new QLabel();
  renk_etiket_->setWordWrap(true);
  renk_etiket_->setStyleSheet("color: #555;");
  scl->addWidget(renk_etiket_);
  return secim;
}

// Force boxes: Fx, Fy, Fz, and the normal force F with its note (both hidden at first).
QHBoxLayout* KurulumSayfasi::kuvvet_satiri_kur() {
  auto* kuvvet_satiri = new QHBoxLayout();
  // F_ is read by position: index 0 is Fx, 1 is Fy and 2 is Fz. Clearing it first keeps it at
  // exactly the three boxes made here.
  F_.clear();
  for (const char* ad : {"Fx", "Fy", "Fz"}) {
    auto* k = new QDoubleSpinBox();
    k->setRange(-1e9, 1e9);
    k->setDecimals(1);
    k->setSingleStep(100);
    k->setPrefix(QString(ad) + " ");
    F_.push_back(k);
    kuvvet_satiri->addWidget(k);
  }
  F_dik_ = new QDoubleSpinBox();
  F_dik_->setRange(-1e9, 1e9);
  F_dik_->setDecimals(1);
  F_dik_->setSingleStep(100);
  F_dik_->setPrefix("F ");
  F_dik_->setSuffix(" N");
  F_dik_->setToolTip("Artı değer yüzü içeri iter (basınçla aynı işaret).");
  F_dik_not_ = new QLabel("artı = yüzü içeri iter");
  // The casts give the list a single element type, since a spin box and a label share only their
  // base class. Hiding both matches entry 0 of the direction box, for which no signal arrives at
  // start-up.
  for (QWidget* w : {static_cast<QWidget*>(F_dik_), static_cast<QWidget*>(F_dik_not_)}) {
    w->hide();
    kuvvet_satiri->addWidget(w);
  }
  return kuvvet_satiri;
}

// Supports and loads: their buttons and inputs, the condition list.
QGroupBox* KurulumSayfasi::kosul_grubu_kur() {
  auto* kosul = new QGroupBox("Mesnet ve yükler");
  auto* kl = new QVBoxLayout(kosul);
  sabit_dugme_ = new QPushButton("Seçili yüzleri sabitle (ankastre)");
  connect(sabit_dugme_, &QPushButton::clicked, this, [this] { koru("sabitle", [&] { p_.sabitle(); }); });
  kl->addWidget(sabit_dugme_);
  auto* yon_satiri = new QHBoxLayout();
  yon_satiri->addWidget(new QLabel("Kuvvet yönü"));
  yon_kutu_ = new QComboBox();
  // _yon_degisti tests the index, so the order of these two entries is fixed: 0 for components, 1
  // for normal to the face. They are added before the signal is connected because the first entry
  // added to an empty box changes its index, and the handler would then reach for F_dik_ before
  // kuvvet_satiri_kur has made it.
  yon_kutu_->addItem("Bileşenlerle (x, y, z)");
  yon_kutu_->addItem("Yüze dik (düzlem yüz)");
  connect(yon_kutu_, &QComboBox::currentIndexChanged, this,
          [this](int i) { koru("_yon_degisti", [&] { _yon_degisti(i); }); });
  yon_satiri->addWidget(yon_kutu_, 1);
  kl->addLayout(yon_satiri);
  kl->addLayout(kuvvet_satiri_kur());
  kuvvet_dugme_ = new QPushButton("Kuvvet ekle (toplam, N)");
  connect(kuvvet_dugme_, &QPushButton::clicked, this,
          [this] { koru("_kuvvet_dugmesi", [&] { p_._kuvvet_dugmesi(); }); });
  kl->addWidget(kuvvet_dugme_);
  yatak_dugme_ = new QPushButton("Yatak yükü ekle (delik / mil yüzü; Fx, Fy, Fz)");
  yatak_dugme_->setToolTip(
      "Pim ya da mil yükü: eksene dik kısmı yükün baktığı yarıya kosinüs dağılımlı basınçla (düzgün dağılmış "
      "kuvvet delik çevresinde gerilmeyi düşük verir).");
  connect(yatak_dugme_, &QPushButton::clicked, this, [this] {
    // The three values are read at the moment of the click and passed in x, y, z order.
    koru("yatak_yuku_ekle", [&] { p_.yatak_yuku_ekle({F_[0]->value(), F_[1]->value(), F_[2]->value()}); });
  });
  kl->addWidget(yatak_dugme_);
  auto* basinc_satiri = new QHBoxLayout();
  p_kutu_ = new QDoubleSpinBox();
  p_kutu_->setRange(-1e6, 1e6);
  p_kutu_->setDecimals(3);
  p_kutu_->setSuffix(" MPa");
  basinc_satiri->addWidget(p_kutu_);
  basinc_dugme_ = new QPushButton("Basınç ekle (artı = içeri)");
  connect(basinc_dugme_, &QPushButton::clicked, this,
          [this] { koru("basinc_ekle", [&] { p_.basinc_ekle(p_kutu_->value()); }); });
  basinc_satiri->addWidget(basinc_dugme_);
  kl->addLayout(basinc_satiri);
  yercekimi_kutu_ = new QCheckBox("Kendi ağırlığı (yer çekimi, −z)");
  // toggled also fires when code sets the box, which is why yercekimi_yaz blocks signals around
  // its change.
  connect(yercekimi_kutu_, &QCheckBox::toggled, this,
          [this](bool a) { koru("_yercekimi", [&] { p_._yercekimi(a); }); });
  kl->addWidget(yercekimi_kutu_);
  kosul_liste_ = new QListWidget();
  kosul_liste_->setMaximumHeight(110);
  // The row the user selects, not the current row: the list makes its first row current when it
  // merely gets the focus (as when the control that had it is disabled for a run).
  connect(kosul_liste_, &QListWidget::itemSelectionChanged, this,
          [this] { koru("_kosul_secildi", [&] { p_._kosul_secildi(p_._secili_kosul()); }); });
  kl->addWidget(kosul_liste_);
  sil_dugme_ = new QPushButton("Seçili koşulu sil");
  connect(sil_dugme_, &QPushButton::clicked, this, [this] { koru("kosul_sil", [&] { p_.kosul_sil(); }); });
  kl->addWidget(sil_dugme_);
  return kosul;
}

// The material names of the table; none, with the error kept, when the table cannot be read.
void KurulumSayfasi::malzeme_adlarini_oku() {
  malzeme_adlari_.clear();
  try {
    for (const malzeme::Malzeme& m : malzeme::ara("")) malzeme_adlari_.push_back(m.ad);
  } catch (const DosyaYokHatasi& h) {
    // The text is kept so that malzeme_bilgisi_yaz can show the real cause later instead of asking
    // the user to pick from a list that is empty. Exceptions of types not caught here pass on to
    // the caller.
    malzeme_adlari_.clear();
    malzeme_hatasi_ = h.what();
  } catch (const YuklemeHatasi& h) {
    malzeme_adlari_.clear();
    malzeme_hatasi_ = h.what();
  }
}

// Material: the main material and the per-solid table (hidden until an assembly is open).
QGroupBox* KurulumSayfasi::malzeme_grubu_kur() {
  auto* malzeme = new QGroupBox("Malzeme (ORVIK QUOREL tablosu)");
  auto* ml = new QVBoxLayout(malzeme);
  // The names have to be read before the first chooser is built. The same list later fills the
  // per-solid choosers in malzeme_tablosunu_kur, without another read of the table.
  malzeme_adlarini_oku();
  malzeme_kutu_ = _malzeme_kutusu(malzeme_adlari_);
  // The box is editable, so setCurrentText would show a name that isn't in the list. The check
  // avoids that: without the default material the box stays on its first entry, or empty if no
  // names were read.
  if (std::find(malzeme_adlari_.begin(), malzeme_adlari_.end(), VARSAYILAN_MALZEME) != malzeme_adlari_.end())
    malzeme_kutu_->setCurrentText(VARSAYILAN_MALZEME);
  connect(malzeme_kutu_, &QComboBox::currentTextChanged, this,
          [this](const QString& ad) { koru("_malzeme_degisti", [&] { p_._malzeme_degisti(ad); }); });
  ml->addWidget(malzeme_kutu_);
  malzeme_etiket_ = new QLabel();
  malzeme_etiket_->setWordWrap(true);
  malzeme_etiket_->setTextFormat(Qt::PlainText);
  ml->addWidget(malzeme_etiket_);
  tablo_etiket_ = new QLabel(
      "Katı başına malzeme — seçilmeyen katı yukarıdaki ana malzemeyle; satır seçilince katı görünüşte açık mavi:");
  tablo_etiket_->setWordWrap(true);
  ml->addWidget(tablo_etiket_);
  malzeme_tablo_ = new QTableWidget(0, 2);
  malzeme_tablo_->setHorizontalHeaderLabels({"Katı", "Malzeme"});
  malzeme_tablo_->verticalHeader()->hide();
  malzeme_tablo_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  malzeme_tablo_->horizontalHeader()->setStretchLastSection(true);
  malzeme_tablo_->setSelectionBehavior(QAbstractItemView::SelectRows);
  malzeme_tablo_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells themselves are not edited: column 0 is a description, and the material is changed
  // through the chooser that malzeme_tablosunu_kur places in column 1.
  malzeme_tablo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  malzeme_tablo_->setMaximumHeight(230);
  connect(malzeme_tablo_, &QTableWidget::itemSelectionChanged, this,
          [this] { koru("_tablo_secimi", [&] { p_._tablo_secimi(); }); });
  // A click on the row that is already selected changes no selection and so gives no
  // itemSelectionChanged. cellClicked reports that case too.
  connect(malzeme_tablo_, &QTableWidget::cellClicked, this,
          [this](int r, int) { koru("_tablo_satiri", [&] { p_._tablo_satiri(r); }); });
  ml->addWidget(malzeme_tablo_);
  tablo_etiket_->hide();
  malzeme_tablo_->hide();
  return malzeme;
}

// Analysis options: mesh edge, refinement, natural frequency and buckling mode counts.
void KurulumSayfasi::ag_seceneklerini_kur(QFormLayout* hf) {
  // One function object serves all the options below; each connection keeps its own copy.
  const auto degisiklik = degisiklik_islevi();
  kenar_oto_ = new QCheckBox("Otomatik");
  kenar_oto_->setChecked(true);
  kenar_kutu_ = new QDoubleSpinBox();
  kenar_kutu_->setRange(0.05, 1000);
  kenar_kutu_->setDecimals(2);
  kenar_kutu_->setSuffix(" mm");
  kenar_kutu_->setValue(5.0);
  // Set by hand to match the ticked automatic box, since that box was ticked before its signal was
  // connected.
  kenar_kutu_->setEnabled(false);
  // Slots run in the order they were connected, so the edge box is already enabled or disabled
  // when the window hears of the change. The number in it survives switching to automatic;
  // secenekleri_oku just leaves it out.
  connect(kenar_oto_, &QCheckBox::toggled, this, [this](bool a) { kenar_kutu_->setEnabled(!a); });
  connect(kenar_oto_, &QCheckBox::toggled, this, degisiklik);
  connect(kenar_kutu_, &QDoubleSpinBox::valueChanged, this, degisiklik);
  auto* kenar_satiri = new QHBoxLayout();
  kenar_satiri->addWidget(kenar_oto_);
  kenar_satiri->addWidget(kenar_kutu_);
  hf->addRow("Ağ kenar boyu", kenar_satiri);
  incelt_kutu_ = new QCheckBox("Delik ve iç yuvarlatmalarda incelt");
  incelt_kutu_->setChecked(true);
  incelt_kutu_->setToolTip(
      "Yarıçapı ağ kenarının iki katından küçük delik, iç yuvarlatma ve kanal yüzlerinde ağ yerel olarak incelir "
      "(hedef kenar yarıçap / 4). Kapalıyken bu yerlerde gerilme düşük çıkabilir (omuzlu milde %25).");
  connect(incelt_kutu_, &QCheckBox::toggled, this, degisiklik);
  hf->addRow("", incelt_kutu_);
  frekans_kutu_ = new QSpinBox();
  frekans_kutu_->setRange(0, 20);
  frekans_kutu_->setValue(6);
  // A spin box shows this text in place of its minimum, so the value 0 means that no frequencies
  // are calculated. The buckling count below works the same way.
  frekans_kutu_->setSpecialValueText("hesaplanmaz");
  connect(frekans_kutu_, &QSpinBox::valueChanged, this, degisiklik);
  hf->addRow("Doğal frekans adedi", frekans_kutu_);
  burkulma_kutu_ = new QSpinBox();
  burkulma_kutu_->setRange(0, 10);
  burkulma_kutu_->setValue(0);
  burkulma_kutu_->setSpecialValueText("hesaplanmaz");
  burkulma_kutu_->setToolTip(
      "Doğrusal burkulma: yükler hangi katına çıkınca parça burkulur (kip başına yük katsayısı). Statiğin üstüne "
      "süre ekler (ölçümde %30–70).");
  connect(burkulma_kutu_, &QSpinBox::valueChanged, this, degisiklik);
  hf->addRow("Burkulma kipi adedi", burkulma_kutu_);
}

// Fatigue rows of load ratio, amplitude kind and cycle count.
void KurulumSayfasi::cevrim_satirlarini_kur() {
  yorulma_R_ = new QDoubleSpinBox();
  // The range has to come before the value: a new QDoubleSpinBox accepts 0 to 99.99, so −1 would
  // be clamped to 0. The cycle count below depends on the same order, as 1000000 would end up as
  // 99.99.
  yorulma_R_->setRange(-1.0, 1.0);
  yorulma_R_->setSingleStep(0.1);
  yorulma_R_->setDecimals(2);
  yorulma_R_->setValue(-1.0);
  yorulma_R_->setToolTip(
      "Alt yük / üst yük: −1 tam değişken (iki yöne eşit), 0 titreşimli (sıfırla üst yük arası), 1'e yaklaştıkça "
      "sabit yük.");
  yorulma_form_->addRow("Yük oranı R (alt / üst)", yorulma_R_);
  // The layout is kept as a member because _genlik_goster uses it to find the form row it hides or
  // shows.
  cevrim_satiri_ = new QHBoxLayout();
  yorulma_sonsuz_ = new QCheckBox("Sonsuz");
  yorulma_sonsuz_->setChecked(true);
  yorulma_N_ = new QDoubleSpinBox();
  yorulma_N_->setRange(1000, 1e10);
  yorulma_N_->setDecimals(0);
  yorulma_N_->setGroupSeparatorShown(true);
  yorulma_N_->setValue(1000000);
  yorulma_N_->setEnabled(false);
  connect(yorulma_sonsuz_, &QCheckBox::toggled, this, [this](bool a) { yorulma_N_->setEnabled(!a); });
  cevrim_satiri_->addWidget(yorulma_sonsuz_);
  cevrim_satiri_->addWidget(yorulma_N_);
  yorulma_genlik_ = new QComboBox();
  // The second argument is the key the code works with; the label can change freely. The order
  // matters as well: yorulma_ayarini_yaz selects the spectrum as index 1 and constant amplitude as
  // index 0.
  yorulma_genlik_->addItem("Sabit genlik", "sabit");
  yorulma_genlik_->addItem("Değişken (yük kollektifi)", "kollektif");
  yorulma_genlik_->setToolTip(
      "Değişken genlikte yük bloklar hâlinde verilir: her blokta genlik oranı (bu hesabın yüküne göre) ve çevrim "
      "sayısı; hasar doğrusal toplanır (Miner).");
  yorulma_form_->addRow("Genlik", yorulma_genlik_);
  yorulma_form_->addRow("Çevrim sayısı", cevrim_satiri_);
}

// The load spectrum: block table with its buttons, damage summation and allowed damage.
QWidget* KurulumSayfasi::kollektif_alani_kur() {
  // Table, buttons and summation fields sit in one widget so that they form a single form row,
  // which _genlik_goster can switch as a whole.
  kollektif_kutu_ = new QWidget();
  auto* kol = new QVBoxLayout(kollektif_kutu_);
  kol->setContentsMargins(0, 0, 0, 0);
  kollektif_tablo_ = new QTableWidget(0, 2);
  kollektif_tablo_->setHorizontalHeaderLabels({"Genlik oranı", "Çevrim"});
  kollektif_tablo_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  kollektif_tablo_->verticalHeader()->hide();
  kollektif_tablo_->setMinimumHeight(110);
  kollektif_tablo_->setToolTip(
      "Genlik oranı 1 = bu hesabın yükü (üst yük); 0,5 = yarısı. Alt yük her blokta R × üst yük.");
  kol->addWidget(kollektif_tablo_);
  auto* blok_satiri = new QHBoxLayout();
  auto* blok_ekle = new QPushButton("Blok ekle");
  // A new block starts at half the load of this calculation with one million cycles. The last
  // parameter isn't given here, unlike in the calls that fill the table from code.
  connect(blok_ekle, &QPushButton::clicked, this,
          [this] { koru("kollektif_blok_ekle", [&] { kollektif_blok_ekle(0.5, 1000000.0); }); });
  auto* blok_sil = new QPushButton("Bloğu sil");
  connect(blok_sil, &QPushButton::clicked, this,
          [this] { koru("_kollektif_blok_sil", [&] { _kollektif_blok_sil(); }); });
  blok_satiri->addWidget(blok_ekle);
  blok_satiri->addWidget(blok_sil);
  kol->addLayout(blok_satiri);
  auto* kf = new QFormLayout();
  kf->setContentsMargins(0, 0, 0, 0);
  kollektif_miner_ = new QComboBox();
  // The keys "haibach" and "temel" are what yorulma_ayari stores in the settings and what
  // yorulma_ayarini_yaz searches for, so they have to stay the same in both directions.
  kollektif_miner_->addItem("Haibach", "haibach");
  kollektif_miner_->addItem("Temel Miner", "temel");
  kollektif_miner_->setToolTip(
      "Haibach: dayanım sınırının altındaki bloklar da hasar verir (eğim 2k − 1). Temel Miner: her yerde eğim k — "
      "en güvenli yan.");
  kf->addRow("Hasar toplama", kollektif_miner_);
  kollektif_izin_ = new QDoubleSpinBox();
  kollektif_izin_->setRange(0.01, 10.0);
  kollektif_izin_->setDecimals(2);
  kollektif_izin_->setSingleStep(0.1);
  kollektif_izin_->setValue(1.0);
  kollektif_izin_->setToolTip(
      "İzin verilen hasar toplamı (Miner'in tanımı 1). Deneyim daha küçük bir değer önerebilir; değer kaynak "
      "kitapta.");
  kf->addRow("İzin verilen hasar", kollektif_izin_);
  kol->addLayout(kf);
  return kollektif_kutu_;
}

// Weld seams: list, FAT class, plate thickness and the add / remove buttons; no seams yet.
QGroupBox* KurulumSayfasi::dikis_grubu_kur() {
  dikis_kutu_ = new QGroupBox("Kaynak dikişleri (sıcak nokta, yaklaşık)");
  dikis_kutu_->setToolTip(
      "IIW sıcak nokta yöntemine dayalı yaklaşık hesap. Önce dikiş yüzünü (iç köşe dikişinin dış yüzü), sonra Ctrl "
      "ile levha yüzünü seçin: dikiş ucu iki yüzün ortak kenarıdır. Dikiş ucunda ağ kendiliğinden incelir. Montajda "
      "dikiş ve levha ayrı katılar olabilir (dikiş gövdesi levhaya değmeli).");
  auto* dkl = new QVBoxLayout(dikis_kutu_);
  dikis_liste_ = new QListWidget();
  dikis_liste_->setMaximumHeight(70);
  dikis_liste_->setMinimumWidth(10);
  dikis_liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  dkl->addWidget(dikis_liste_);
  auto* df = new QFormLayout();
  dikis_fat_ = new QComboBox();
  for (const kaynak::FatSinifi& f : kaynak::FAT_SINIFLARI) {
    dikis_fat_->addItem(f.etiket, f.FAT);
    // The tooltip can only be attached once the entry exists; the entry just added is the last
    // one, at count − 1. The FAT value itself travels as the entry's data, separate from its
    // label.
    dikis_fat_->setItemData(dikis_fat_->count() - 1, QString(f.aciklama), Qt::ToolTipRole);
  }
  dikis_fat_->setToolTip(
      "FAT sınıfı: 2·10⁶ çevrimdeki gerilme aralığı dayanımı (MPa). Hangisinin uygun olduğu kullanıcının seçimidir.");
  df->addRow("FAT sınıfı", dikis_fat_);
  dikis_t_ = new QDoubleSpinBox();
  dikis_t_->setRange(0.0, 500.0);
  dikis_t_->setDecimals(1);
  dikis_t_->setSuffix(" mm");
  // The minimum, 0, is shown as this text, so 0 stands for taking the thickness from the CAD model
  // and not for a plate of zero thickness.
  dikis_t_->setSpecialValueText("CAD'den");
  dikis_t_->setValue(0.0);
  df->addRow("Levha kalınlığı", dikis_t_);
  dkl->addLayout(df);
  auto* dikis_satiri = new QHBoxLayout();
  auto* dikis_ekle_d = new QPushButton("Seçili iki yüzden ekle");
  connect(dikis_ekle_d, &QPushButton::clicked, this, [this] { koru("dikis_ekle", [&] { p_.dikis_ekle(); }); });
  auto* dikis_sil_d = new QPushButton("Dikişi sil");
  connect(dikis_sil_d, &QPushButton::clicked, this, [this] { koru("_dikis_sil", [&] { p_._dikis_sil(); }); });
  dikis_satiri->addWidget(dikis_ekle_d);
  dikis_satiri->addWidget(dikis_sil_d);
  dkl->addLayout(dikis_satiri);
  return dikis_kutu_;
}

// Fatigue rows of surface, consequence of failure, inspection and the convergence check.
void KurulumSayfasi::yorulma_secimlerini_kur() {
  yorulma_yuzey_ = new QComboBox();
  // The label is rounded for reading, while the entry's data keeps the exact Rz. That data is what
  // yorulma_ayari reads and what yorulma_ayarini_yaz looks up.
  for (const auto& [ad, Rz] : yorulma::YUZEYLER)
    yorulma_yuzey_->addItem(Q(ad + " (Rz " + metin::sayi(Rz, 0) + " µm)"), Rz);
  // The default is the third entry of YUZEYLER by position, so reordering that list changes the
  // default surface.
  yorulma_yuzey_->setCurrentIndex(2);
  yorulma_form_->addRow("Yüzey", yorulma_yuzey_);
  yorulma_hasar_ = new QComboBox();
  for (const auto& [anahtar, ad] : yorulma::HASAR_ADI) {
    // The name is split as UTF-32 so that the first letter comes off whole even if it takes two
    // bytes in UTF-8, such as Ö. A name held as ORTA is split into O and RTA and shown as Orta.
    const std::u32string u = metin::utf32(ad);
    const std::string bas = metin::buyuk(metin::utf8(u.substr(0, 1)));
    yorulma_hasar_->addItem(Q(bas + metin::kucuk(metin::utf8(u.substr(1)))), Q(anahtar));
  }
  yorulma_hasar_->setToolTip(
      "Parça kırılırsa sonucu: emniyet katsayısını seçer (yüksek 1,5; orta 1,4; düşük 1,3 — düzenli muayenede 1,35 "
      "/ 1,25 / 1,2).");
  yorulma_form_->addRow("Hasarın sonucu", yorulma_hasar_);
  yorulma_muayene_ = new QCheckBox("Düzenli muayene var");
  yorulma_form_->addRow("", yorulma_muayene_);
  yorulma_yakinsama_ = new QCheckBox("Sıcak noktada yakınsama denetimi");
  yorulma_yakinsama_->setChecked(true);
  yorulma_yakinsama_->setToolTip(
      "En elverişsiz noktanın çevresinde ağ yarıya inceltilip yeniden çözülür; sonuç %5'ten çok değişirse uyarır, "
      "karar büyük değerle. Süre ≈ 2 kat.");
  yorulma_form_->addRow("", yorulma_yakinsama_);
}

// Every fatigue input marks the set-up as changed.
void KurulumSayfasi::yorulma_degisikliklerini_bagla() {
  // This has to run after all the widgets named here exist and hold their starting values.
  // Earlier, a default such as the surface index would be reported to the window as a change. The
  // spin boxes inside the spectrum table are not listed because kollektif_blok_ekle connects them
  // as it creates each row.
  const auto degisiklik = degisiklik_islevi();
  connect(yorulma_kutu_, &QGroupBox::toggled, this, degisiklik);
  connect(yorulma_R_, &QDoubleSpinBox::valueChanged, this, degisiklik);
  connect(yorulma_sonsuz_, &QCheckBox::toggled, this, degisiklik);
  connect(yorulma_N_, &QDoubleSpinBox::valueChanged, this, degisiklik);
  connect(yorulma_yuzey_, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(yorulma_hasar_, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(yorulma_muayene_, &QCheckBox::toggled, this, degisiklik);
  connect(yorulma_yakinsama_, &QCheckBox::toggled, this, degisiklik);
  connect(yorulma_genlik_, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(kollektif_miner_, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(kollektif_izin_, &QDoubleSpinBox::valueChanged, this, degisiklik);
}

// Fatigue: the checkable group with its cycle rows, load spectrum, seams and options.
QGroupBox* KurulumSayfasi::yorulma_grubu_kur() {
  yorulma_kutu_ = new QGroupBox("Yorulma (yaklaşık hesap, yalnız çelik)");
  yorulma_kutu_->setCheckable(true);
  // Unchecked, a checkable group disables its contents, and yorulma_ayari returns no settings at
  // all, whatever the inputs hold.
  yorulma_kutu_->setChecked(false);
  yorulma_kutu_->setToolTip(
      "FKM yöntemine dayalı yaklaşık yorulma hesabı: yerel gerilme, kaynaksız, sabit genlik. Verdiğiniz yükler ÜST "
      "yüktür; alt yük = R × üst yük.");
  // The form has to exist first, because cevrim_satirlarini_kur and yorulma_secimlerini_kur add
  // their rows straight to it.
  yorulma_form_ = new QFormLayout(yorulma_kutu_);
  cevrim_satirlarini_kur();
  yorulma_form_->addRow(kollektif_alani_kur());
  yorulma_form_->addRow(dikis_grubu_kur());

  // Starting blocks with falling amplitude and rising cycle count: full load 1000 times, 0.6 of it
  // 100000 times, 0.3 of it ten million times. The false keeps this filling from counting as a
  // change by the user.
  for (const auto& [p, n] : {std::pair{1.0, 1000.0}, std::pair{0.6, 100000.0}, std::pair{0.3, 10000000.0}})
    kollektif_blok_ekle(p, n, false);
  // Connected before the change notice of the same box, so the right rows are already showing when
  // the window is told.
  connect(yorulma_genlik_, &QComboBox::currentIndexChanged, this,
          [this](int) { koru("_genlik_goster", [&] { _genlik_goster(); }); });
  // Called directly because the box got its first entry before the connection was made; otherwise
  // both the cycle row and the spectrum would be visible. Both rows have to be in the form by now,
  // since setRowVisible works on existing rows.
  _genlik_goster();
  yorulma_secimlerini_kur();

  yorulma_degisikliklerini_bagla();
  return yorulma_kutu_;
}

// The analysis group: options, fatigue, the run button and the progress log.
QGroupBox* KurulumSayfasi::hesap_grubu_kur() {
  auto* hesap = new QGroupBox("Hesap");
  auto* hf = new QFormLayout(hesap);
  ag_seceneklerini_kur(hf);
  hf->addRow(yorulma_grubu_kur());

  hesap_dugme_ = new QPushButton("Hesapla");
  connect(hesap_dugme_, &QPushButton::clicked, this, [this] { koru("hesapla", [&] { p_.hesapla(); }); });
  hf->addRow(hesap_dugme_);
  ilerleme_kutu_ = new QPlainTextEdit();
  ilerleme_kutu_->setReadOnly(true);
  ilerleme_kutu_->setMaximumHeight(110);
  hf->addRow(ilerleme_kutu_);
  return hesap;
}

// ---------------------------------------------------------------- materials

std::map<int64_t, std::string> KurulumSayfasi::kati_malzemeleri() const {
  std::map<int64_t, std::string> m;
  for (const auto& [no, kutu] : kati_kutulari_) {
    const std::string ad = kutu->currentText().trimmed().toStdString();
    if (!ad.empty() && ad != ANA_MALZEME) m[no] = ad;
  }
  return m;
}

// A number without a row in the table is ignored. No name, or an empty one, puts the solid back on
// the main material. If the text really changes, the chooser's signal runs _eskidi just as it does
// for a choice by the user.
void KurulumSayfasi::kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad) {
  const auto i = kati_kutulari_.find(no);
  if (i == kati_kutulari_.end()) return;
  i->second->setCurrentText(Q(ad && !ad->empty() ? *ad : std::string(ANA_MALZEME)));
}

// If bas is given it becomes the first entry, and so the current one, as the first item added to
// an empty box is selected. The entries and the completer's list are built side by side and hold
// the same names in the same order.
QComboBox* KurulumSayfasi::_malzeme_kutusu(const std::vector<std::string>& adlar,
                                           const std::optional<std::string>& bas) {
  auto* k = new QComboBox();
  k->setEditable(true);
  // Typed text isn't added to the list, but it does stay in the box. Readers of these boxes can
  // therefore meet a name that isn't in the material table; malzeme_bilgisi_yaz handles that case
  // for the main one.
  k->setInsertPolicy(QComboBox::NoInsert);
  std::vector<std::string> hepsi;
  if (bas && !bas->empty()) {
    k->addItem(Q(*bas));
    hepsi.push_back(*bas);
  }
  for (const std::string& ad : adlar) {
    k->addItem(Q(ad));
    hepsi.push_back(ad);
  }
  // A combo box takes a completer only if it has a line edit, so setEditable has to come first.
  // This one replaces the completer that Qt installs by default.
  k->setCompleter(new TurkceTamamlayici(hepsi, k));
  tekerlek_odakta(k);
  return k;
}

void KurulumSayfasi::malzeme_tablosunu_kur(const std::vector<ag::Kati>& katilar, bool montaj) {
  // Emptying the table can change its selection, and without the block that would call the
  // window's selection handler in the middle of the rebuild.
  malzeme_tablo_->blockSignals(true);
  malzeme_tablo_->setRowCount(0);
  // Removing the rows also disposes of the choosers in them. The map holds bare pointers to those
  // choosers, so it has to be emptied together with the rows.
  kati_kutulari_ = {};
  if (montaj) {
    malzeme_tablo_->setRowCount(static_cast<int>(katilar.size()));
    for (size_t r = 0; r < katilar.size(); ++r) {
      const ag::Kati& k = katilar[r];
      const auto& b = k.kutu;
      // The box holds the three minimum coordinates and then the three maximum ones, so each size
      // is a difference of entries three apart. For solid 1 with {0, 0, 0, 120, 40, 10} this reads
      // "1  (120 × 40 × 10 mm)".
      const std::string metin_ = tam(k.no) + "  (" + metin::sayi(b[3] - b[0], 0) + " × " + metin::sayi(b[4] - b[1], 0) +
                                 " × " + metin::sayi(b[5] - b[2], 0) + " mm)";
      malzeme_tablo_->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Q(metin_)));
      QComboBox* kutu = _malzeme_kutusu(malzeme_adlari_, std::string(ANA_MALZEME));
      // Connected after the chooser has its first entry, so filling the table doesn't run _eskidi;
      // a later change by the user or by kati_malzemesi_ata does.
      connect(kutu, &QComboBox::currentTextChanged, this,
              [this](const QString&) { koru("_eskidi", [&] { p_._eskidi(); }); });
      // The table takes ownership of the chooser. The map below only borrows the pointer, keyed by
      // the solid's number and not by its row.
      malzeme_tablo_->setCellWidget(static_cast<int>(r), 1, kutu);
      kati_kutulari_[k.no] = kutu;
    }
  }
  malzeme_tablo_->blockSignals(false);
  tablo_etiket_->setVisible(montaj);
  malzeme_tablo_->setVisible(montaj);
  malzeme_kutu_->setToolTip(montaj ? "Ana malzeme: tabloda ayrıca seçilmeyen bütün katılar." : "");
}

// Shows the main values of the named material and returns true. For a name that isn't found or a
// table that can't be read it shows a message and returns false, so the caller needs no handler
// for these three errors. An error kept from building the page takes precedence over the request
// to choose from the list.
bool KurulumSayfasi::malzeme_bilgisi_yaz(const QString& ad) {
  malzeme::Malzeme m;
  try {
    m = malzeme::bul(ad.toStdString());
  } catch (const AnahtarHatasi&) {
    malzeme_etiket_->setText(Q(malzeme_hatasi_.value_or("Listeden bir malzeme seçin.")));
    return false;
  } catch (const DosyaYokHatasi&) {
    malzeme_etiket_->setText(Q(malzeme_hatasi_.value_or("Listeden bir malzeme seçin.")));
    return false;
  } catch (const YuklemeHatasi&) {
    malzeme_etiket_->setText(Q(malzeme_hatasi_.value_or("Listeden bir malzeme seçin.")));
    return false;
  }
  std::string s = "E " + metin::bin_ayrac(m.E) + " MPa · ν " + metin::sayi(m.nu) + " · " +
                  metin::bin_ayrac(m.yogunluk_kg_m3()) + " kg/m³ · akma Re " + metin::sayi(m.Re, 0) +
                  " MPa · çekme Rm " + metin::sayi(m.Rm, 0) + " MPa";
  if (m.hal_bagimli) s += " · değerler ısıl işlem / temper hâline bağlı";
  malzeme_etiket_->setText(Q(s));
  return true;
}

// Writes the materials of a calculation file into the choosers and returns the solid numbers that
// have no row. With rows 1 and 2 and a file naming 2 and 5, solid 2 is set and {5} comes back.
// Solids the file doesn't name keep their present choice, so malzeme_tablosunu_kur has to run
// first for the current model.
std::vector<int64_t> KurulumSayfasi::malzemeleri_yaz(const hesap_dosyasi::Kurgu& k) {
  malzeme_kutu_->setCurrentText(Q(k.malzeme));
  std::vector<int64_t> fazla;
  if (k.malzemeler)
    for (const auto& [no, ad] : *k.malzemeler)
      if (!kati_kutulari_.contains(no)) fazla.push_back(no);
  if (k.malzemeler)
    for (const auto& [no, ad] : *k.malzemeler) kati_malzemesi_ata(no, ad);
  return fazla;
}

std::string KurulumSayfasi::ana_malzeme() const { return malzeme_kutu_->currentText().toStdString(); }

// Unlike kati_malzemeleri, this gives the text of every chooser as it stands, untrimmed and with
// blank or main-material entries included.
std::map<int64_t, std::string> KurulumSayfasi::kati_malzeme_metinleri() const {
  std::map<int64_t, std::string> m;
  for (const auto& [no, kutu] : kati_kutulari_) m[no] = kutu->currentText().toStdString();
  return m;
}

// ---------------------------------------------------------------- solid choice, file label, gravity, run log

void KurulumSayfasi::katilari_yaz(const std::vector<ag::Kati>& katilar) {
  // Clearing, adding the first entry and setting the index can each emit currentIndexChanged,
  // which would run _kati_degisti on a half-filled list. The caller gets no signal for the final
  // choice either, so it has to act on the new entry 0 itself.
  kati_kutu_->blockSignals(true);
  kati_kutu_->clear();
  // The assembly entry carries 0 as its data and exists from two solids on. With three solids,
  // index 0 is the assembly and 1 to 3 are the solids; with a single solid, index 0 is that solid
  // and the box is disabled.
  if (katilar.size() >= 2)
    kati_kutu_->addItem(Q("Bütün katılar (montaj): " + std::to_string(katilar.size()) + " katı, " +
                          std::to_string(montaj::yuz_ofsetleri(katilar).back()) + " yüz"),
                        0);
  for (const ag::Kati& k : katilar) {
    const auto& b = k.kutu;
    kati_kutu_->addItem(
        Q("Katı " + std::to_string(k.no) + ": " + metin::sayi(b[3] - b[0], 1) + " × " + metin::sayi(b[4] - b[1], 1) +
          " × " + metin::sayi(b[5] - b[2], 1) + " mm, " + std::to_string(k.yuzler.size()) + " yüz"),
        QVariant::fromValue<qlonglong>(k.no));
  }
  kati_kutu_->setEnabled(katilar.size() >= 2);
  kati_kutu_->setCurrentIndex(0);
  kati_kutu_->blockSignals(false);
}

// Searches by the solid's number, not its place in the list; 0 finds the assembly entry. An
// unknown number leaves the choice alone. Signals stay on, so an actual change runs _kati_degisti.
void KurulumSayfasi::kati_sec(int64_t no) {
  const int sira = kati_kutu_->findData(QVariant::fromValue<qlonglong>(no));
  if (sira >= 0) kati_kutu_->setCurrentIndex(sira);
}

void KurulumSayfasi::yercekimi_yaz(bool acik) {
  yercekimi_kutu_->blockSignals(true);
  yercekimi_kutu_->setChecked(acik);
  yercekimi_kutu_->blockSignals(false);
}

void KurulumSayfasi::dosya_yaz(const std::string& metin) { dosya_etiket_->setText(Q(metin)); }

void KurulumSayfasi::ilerleme_temizle() { ilerleme_kutu_->clear(); }

void KurulumSayfasi::ilerleme_ekle(const std::string& satir) { ilerleme_kutu_->appendPlainText(Q(satir)); }

// ---------------------------------------------------------------- options and fatigue settings

void KurulumSayfasi::secenekleri_oku(hesap_dosyasi::Kurgu& k) const {
  if (!kenar_oto_->isChecked()) k.kenar = kenar_kutu_->value();
  k.frekans_adedi = frekans_kutu_->value();
  k.burkulma_adedi = burkulma_kutu_->value();
  k.incelt = incelt_kutu_->isChecked();
}

// Signals stay on, so values that differ from the present ones report a change to the window.
// Without an edge length, the box is disabled but keeps its old number. The spin boxes clamp to
// their ranges: a frequency count of 25 would become 20.
void KurulumSayfasi::secenekleri_yaz(const hesap_dosyasi::Kurgu& k) {
  kenar_oto_->setChecked(!k.kenar.has_value());
  if (k.kenar) kenar_kutu_->setValue(*k.kenar);
  frekans_kutu_->setValue(static_cast<int>(k.frekans_adedi));
  burkulma_kutu_->setValue(static_cast<int>(k.burkulma_adedi));
  incelt_kutu_->setChecked(k.incelt);
}

// Returns nothing when the fatigue group is unchecked. The seams are passed in by the caller,
// since the page's list shows them but isn't read here.
std::optional<yorulma::Ayar> KurulumSayfasi::yorulma_ayari(const std::vector<kaynak::Dikis>& dikisler) const {
  if (!yorulma_kutu_->isChecked()) return std::nullopt;
  const bool kol = yorulma_genlik_->currentData().toString() == "kollektif";
  yorulma::Ayar a;
  a.R = metin::yuvarla(yorulma_R_->value(), 4);
  // N stays unset both for endless life and for a spectrum, where each block brings its own cycle
  // count. A number left in the hidden box is therefore not carried along.
  if (!kol && !yorulma_sonsuz_->isChecked()) a.N = yorulma_N_->value();
  a.Rz = yorulma_yuzey_->currentData().toDouble();
  a.hasar = yorulma_hasar_->currentData().toString().toStdString();
  a.muayene = yorulma_muayene_->isChecked();
  a.yakinsama = yorulma_yakinsama_->isChecked();
  if (kol) {
    a.kollektif = kollektif_bloklari();
    a.miner = kollektif_miner_->currentData().toString().toStdString();
    a.D_izin = metin::yuvarla(kollektif_izin_->value(), 4);
  }
  // With no seams the field stays unset instead of holding an empty list.
  if (!dikisler.empty()) a.dikisler = dikisler;
  return a;
}

void KurulumSayfasi::yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar) {
  // With no settings the group is just unchecked; its inputs keep their values and show them again
  // when the user ticks it.
  yorulma_kutu_->setChecked(ayar.has_value());
  if (!ayar) return;
  yorulma_R_->setValue(ayar->R);
  yorulma_sonsuz_->setChecked(!ayar->N.has_value());
  if (ayar->N) yorulma_N_->setValue(*ayar->N);
  int i = yorulma_yuzey_->findData(ayar->Rz);
  // A roughness that isn't among the listed surfaces gets an entry of its own, so the file's value
  // isn't replaced by a nearby one. Loading the same value again finds that entry and adds no
  // second one.
  if (i < 0) {
    yorulma_yuzey_->addItem(Q("Rz " + metin::sayi(ayar->Rz, 1) + " µm"), ayar->Rz);
    i = yorulma_yuzey_->count() - 1;
  }
  yorulma_yuzey_->setCurrentIndex(i);
  // findData gives −1 for an unknown key, and max turns that into 0, the first entry. The
  // summation method below is treated the same way.
  yorulma_hasar_->setCurrentIndex(std::max(0, yorulma_hasar_->findData(Q(ayar->hasar))));
  yorulma_muayene_->setChecked(ayar->muayene);
  yorulma_yakinsama_->setChecked(ayar->yakinsama);
  const bool kol = ayar->kollektif.has_value();
  // The change of index also runs _genlik_goster, so the visible rows follow the loaded settings.
  yorulma_genlik_->setCurrentIndex(kol ? 1 : 0);
  if (kol) {
    // The old blocks go first, because kollektif_blok_ekle appends. Settings without a spectrum
    // leave the present blocks in the table.
    kollektif_tablo_->setRowCount(0);
    for (const auto& [p, n] : *ayar->kollektif) kollektif_blok_ekle(p, n, false);
    kollektif_miner_->setCurrentIndex(std::max(0, kollektif_miner_->findData(Q(ayar->miner))));
    kollektif_izin_->setValue(ayar->D_izin);
  }
}

// ---------------------------------------------------------------- load spectrum and force boxes

void KurulumSayfasi::kollektif_blok_ekle(double p, double n, bool degisti_) {
  // A full table ignores the request without a message, whether it comes from the button or from
  // code.
  if (kollektif_tablo_->rowCount() >= yorulma::KOLLEKTIF_EN_COK) return;
  const int i = kollektif_tablo_->rowCount();
  kollektif_tablo_->insertRow(i);
  auto* oran = new QDoubleSpinBox();
  oran->setRange(0.001, 10.0);
  // Decimals are set before the value because setValue rounds to them: with the default two, a
  // ratio of 0.125 would lose its third digit.
  oran->setDecimals(3);
  oran->setSingleStep(0.1);
  oran->setValue(p);
  auto* cevrim = new QDoubleSpinBox();
  cevrim->setRange(1, 1e12);
  cevrim->setDecimals(0);
  cevrim->setGroupSeparatorShown(true);
  cevrim->setValue(n);
  for (QDoubleSpinBox* k : {oran, cevrim}) {
    k->setFrame(false);
    tekerlek_odakta(k);
    // Connected after the values are set, so creating the row reports nothing by itself. That
    // leaves degisti_ to decide whether adding the block counts as a change, and then it is
    // reported once.
    connect(k, &QDoubleSpinBox::valueChanged, this, [this](double) { koru("_degisiklik", [&] { p_._degisiklik(); }); });
  }
  kollektif_tablo_->setCellWidget(i, 0, oran);
  kollektif_tablo_->setCellWidget(i, 1, cevrim);
  if (degisti_) p_._degisiklik();
}

void KurulumSayfasi::_kollektif_blok_sil() {
  const int n = kollektif_tablo_->rowCount();
  // The last block can't be removed, so a spectrum keeps at least one.
  if (n <= 1) return;
  const int r = kollektif_tablo_->currentRow();
  // currentRow is −1 when no row is current; then the last block goes. With three blocks and no
  // current row, that is row 2.
  kollektif_tablo_->removeRow(r >= 0 ? r : n - 1);
  p_._degisiklik();
}

std::vector<std::pair<double, double>> KurulumSayfasi::kollektif_bloklari() const {
  std::vector<std::pair<double, double>> b;
  for (int i = 0; i < kollektif_tablo_->rowCount(); ++i) {
    // The casts hold because rows are created solely by kollektif_blok_ekle, which puts a
    // QDoubleSpinBox in both columns. Another kind of cell widget would break this loop.
    const auto* oran = static_cast<QDoubleSpinBox*>(kollektif_tablo_->cellWidget(i, 0));
    const auto* cevrim = static_cast<QDoubleSpinBox*>(kollektif_tablo_->cellWidget(i, 1));
    // Rounding to six decimals removes binary noise without touching the three decimals the box
    // allows. The blocks keep the order of the table.
    b.emplace_back(metin::yuvarla(oran->value(), 6), cevrim->value());
  }
  return b;
}

void KurulumSayfasi::_genlik_goster() {
  const bool kol = yorulma_genlik_->currentData().toString() == "kollektif";
  // The cycle row is addressed through its layout and the spectrum through its widget, matching
  // how each was added to the form. Hiding a row leaves its values as they are.
  yorulma_form_->setRowVisible(cevrim_satiri_, !kol);
  yorulma_form_->setRowVisible(kollektif_kutu_, kol);
}

void KurulumSayfasi::_yon_degisti(int i) {
  // Switching changes visibility only, so the numbers typed for one kind of force are still there
  // when the user comes back to it.
  for (QDoubleSpinBox* k : F_) k->setVisible(i == 0);
  F_dik_->setVisible(i == 1);
  F_dik_not_->setVisible(i == 1);
}

}  // namespace kmq::pencere
