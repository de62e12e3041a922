// Main window, set-up page: building its groups from the top and what it does on its own
// controls (material choosers and the per-solid table, the load spectrum, fatigue settings, the
// options the calculation file keeps, what the window writes and reads). Its signals go to the
// window's set-up and file operations (hazirlik.cpp, dosyalar.cpp). GUI thread only.
#include "kmq/pencere/hazirlik_sayfasi.h"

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
#include "kmq/pencere/tamamlayici.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::pencere {

namespace {

std::string tam(int64_t n) { return std::to_string(n); }

}  // namespace

// Each builder fills the widget pointers in d_ that the rest of the class uses without null
// checks, so all groups must be built before any other method runs. The material text is written
// last and by hand: the default material is set in malzeme_grubu_kur before its signal is
// connected, so nothing else would fill the label at start.
HazirlikSayfasi::HazirlikSayfasi() {
  auto* sutun = new QVBoxLayout(this);
  sutun->addWidget(parca_grubu_kur());
  sutun->addWidget(devir_grubu_kur());
  sutun->addWidget(secim_grubu_kur());
  sutun->addWidget(kosul_grubu_kur());
  sutun->addWidget(malzeme_grubu_kur());
  sutun->addWidget(hesap_grubu_kur());
  sutun->addStretch(1);
  malzeme_bilgisi_yaz(d_.malzeme_kutu->currentText());
}

// ---------------------------------------------------------------- building the groups

// File buttons (STEP, calculation file, save), the file name and the solid choice.
QGroupBox* HazirlikSayfasi::parca_grubu_kur() {
  auto* parca = new QGroupBox("Parça");
  auto* pf = new QFormLayout(parca);
  auto* satir = new QHBoxLayout();
  // Pairs each button text with the page signal it raises, so a click is passed straight on to the
  // window and no slot is needed here.
  const std::pair<const char*, void (HazirlikSayfasi::*)()> dugmeler[] = {
      {"STEP aç…", &HazirlikSayfasi::step_ac_istendi},
      {"Hesap aç…", &HazirlikSayfasi::hesap_ac_istendi},
      {"Kaydet", &HazirlikSayfasi::kaydet_istendi},
  };
  for (const auto& [metin, sinyal] : dugmeler) {
    auto* d = new QPushButton(metin);
    connect(d, &QPushButton::clicked, this, sinyal);
    satir->addWidget(d);
    // The save button is recognised by its text, since durum_guncelle needs it later. The text
    // here and the one in the table above must stay the same, or kaydet_dugme is never set.
    if (std::string(metin) == "Kaydet") d_.kaydet_dugme = d;
  }
  pf->addRow(satir);
  d_.dosya_etiket = new QLabel("—");
  d_.dosya_etiket->setWordWrap(true);
  // A file name may hold characters such as < or &. Plain text shows them as they are instead of
  // letting the label read them as markup.
  d_.dosya_etiket->setTextFormat(Qt::PlainText);
  pf->addRow("Dosya", d_.dosya_etiket);
  d_.kati_kutu = new QComboBox();
  connect(d_.kati_kutu, &QComboBox::currentIndexChanged, this, &HazirlikSayfasi::kati_secildi);
  pf->addRow("Katı", d_.kati_kutu);
  return parca;
}

// Handover notes from BRELO (hidden until an idea folder is bound).
QGroupBox* HazirlikSayfasi::devir_grubu_kur() {
  d_.devir_kutu = new QGroupBox("BRELO'dan gelen ihtiyaç notları");
  auto* dl = new QVBoxLayout(d_.devir_kutu);
  d_.devir_etiket = new QLabel();
  d_.devir_etiket->setWordWrap(true);
  // Unlike the file and selection labels, this one reads its text as HTML. Whatever is passed to
  // devir_yaz is laid out as markup, so a literal < or & has to arrive escaped.
  d_.devir_etiket->setTextFormat(Qt::RichText);
  d_.devir_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dl->addWidget(d_.devir_etiket);
  d_.devir_oneri_dugme = new QPushButton("Kuvvet kutusuna al");
  d_.devir_oneri_dugme->setToolTip(
      "BRELO'dan gelen yükün büyüklüğünü «Yüze dik» kuvvetin F kutusuna yazar. Yüzü ve yönü siz seçersiniz; "
      "koşul kendiliğinden eklenmez (Kuvvet ekle).");
  connect(d_.devir_oneri_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::devir_onerisi_istendi);
  // The button has its own visibility inside the group: devir_yaz shows it only when there is a
  // load to suggest, while the notes may be shown without it.
  d_.devir_oneri_dugme->hide();
  dl->addWidget(d_.devir_oneri_dugme);
  d_.devir_kutu->hide();
  return d_.devir_kutu;
}

// Selected faces and the colour key.
QGroupBox* HazirlikSayfasi::secim_grubu_kur() {
  auto* secim = new QGroupBox("Seçili yüzler (tıklayın; Ctrl ile ekle / çıkar)");
  auto* scl = new QVBoxLayout(secim);
  d_.secim_etiket = new QLabel("Seçim yok");
  d_.secim_etiket->setWordWrap(true);
  d_.secim_etiket->setTextFormat(Qt::PlainText);
  scl->addWidget(d_.secim_etiket);
  // No text format is set, so QLabel decides from the string itself whether to treat it as rich
  // text; the colour key can therefore carry coloured markup.
  d_.renk_etiket = new QLabel();
  d_.renk_etiket->setWordWrap(true);
  d_.renk_etiket->setStyleSheet("color: #555;");
  scl->addWidget(d_.renk_etiket);
  return secim;
}

// Force boxes: Fx, Fy, Fz, and the normal force F with its note (both hidden at first).
QHBoxLayout* HazirlikSayfasi::kuvvet_satiri_kur() {
  auto* kuvvet_satiri = new QHBoxLayout();
  // The order of the three boxes is the order of the axes: kuvvet() reads F[0], F[1] and F[2] as
  // x, y and z. Clearing first keeps those indices right.
  d_.F.clear();
  for (const char* ad : {"Fx", "Fy", "Fz"}) {
    auto* k = new QDoubleSpinBox();
    k->setRange(-1e9, 1e9);
    k->setDecimals(1);
    k->setSingleStep(100);
    k->setPrefix(QString(ad) + " ");
    d_.F.push_back(k);
    kuvvet_satiri->addWidget(k);
  }
  d_.F_dik = new QDoubleSpinBox();
  d_.F_dik->setRange(-1e9, 1e9);
  d_.F_dik->setDecimals(1);
  d_.F_dik->setSingleStep(100);
  d_.F_dik->setPrefix("F ");
  d_.F_dik->setSuffix(" N");
  d_.F_dik->setToolTip("Artı değer yüzü içeri iter (basınçla aynı işaret).");
  d_.F_dik_not = new QLabel("artı = yüzü içeri iter");
  // Both start hidden because the direction box starts on its first entry, by components.
  // _yon_degisti shows them when the second entry is chosen. The casts give the list one common
  // element type.
  for (QWidget* w : {static_cast<QWidget*>(d_.F_dik), static_cast<QWidget*>(d_.F_dik_not)}) {
    w->hide();
    kuvvet_satiri->addWidget(w);
  }
  return kuvvet_satiri;
}

// Supports and loads: their buttons and inputs, the condition list.
QGroupBox* HazirlikSayfasi::kosul_grubu_kur() {
  auto* kosul = new QGroupBox("Mesnet ve yükler");
  auto* kl = new QVBoxLayout(kosul);
  d_.sabit_dugme = new QPushButton("Seçili yüzleri sabitle (ankastre)");
  connect(d_.sabit_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::sabitle_istendi);
  kl->addWidget(d_.sabit_dugme);
  auto* yon_satiri = new QHBoxLayout();
  yon_satiri->addWidget(new QLabel("Kuvvet yönü"));
  d_.yon_kutu = new QComboBox();
  // The position of these entries has meaning: 0 is by components and 1 is normal to the face.
  // yuze_dik, _yon_degisti and dik_kuvvet_yaz all test or set the bare index, so a new entry
  // belongs at the end.
  d_.yon_kutu->addItem("Bileşenlerle (x, y, z)");
  d_.yon_kutu->addItem("Yüze dik (düzlem yüz)");
  // Connected only after the entries are in. Adding the first entry to an empty combo box already
  // changes its index from -1 to 0, and _yon_degisti would then run before kuvvet_satiri_kur has
  // made the force boxes.
  connect(d_.yon_kutu, &QComboBox::currentIndexChanged, this,
          [this](int i) { koru("_yon_degisti", [&] { _yon_degisti(i); }); });
  yon_satiri->addWidget(d_.yon_kutu, 1);
  kl->addLayout(yon_satiri);
  kl->addLayout(kuvvet_satiri_kur());
  d_.kuvvet_dugme = new QPushButton("Kuvvet ekle (toplam, N)");
  connect(d_.kuvvet_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::kuvvet_istendi);
  kl->addWidget(d_.kuvvet_dugme);
  d_.yatak_dugme = new QPushButton("Yatak yükü ekle (delik / mil yüzü; Fx, Fy, Fz)");
  d_.yatak_dugme->setToolTip(
      "Pim ya da mil yükü: eksene dik kısmı yükün baktığı yarıya kosinüs dağılımlı basınçla (düzgün dağılmış "
      "kuvvet delik çevresinde gerilmeyi düşük verir).");
  connect(d_.yatak_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::yatak_yuku_istendi);
  kl->addWidget(d_.yatak_dugme);
  auto* basinc_satiri = new QHBoxLayout();
  d_.p_kutu = new QDoubleSpinBox();
  d_.p_kutu->setRange(-1e6, 1e6);
  d_.p_kutu->setDecimals(3);
  d_.p_kutu->setSuffix(" MPa");
  basinc_satiri->addWidget(d_.p_kutu);
  d_.basinc_dugme = new QPushButton("Basınç ekle (artı = içeri)");
  connect(d_.basinc_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::basinc_istendi);
  basinc_satiri->addWidget(d_.basinc_dugme);
  kl->addLayout(basinc_satiri);
  d_.yercekimi_kutu = new QCheckBox("Kendi ağırlığı (yer çekimi, −z)");
  connect(d_.yercekimi_kutu, &QCheckBox::toggled, this, &HazirlikSayfasi::yercekimi_degisti);
  kl->addWidget(d_.yercekimi_kutu);
  d_.kosul_liste = new QListWidget();
  d_.kosul_liste->setMaximumHeight(110);
  // The row the user selects, not the current row: the list makes its first row current when it
  // merely gets the focus (as when the control that had it is disabled for a run).
  connect(d_.kosul_liste, &QListWidget::itemSelectionChanged, this, [this] { emit kosul_secildi(secili_kosul()); });
  kl->addWidget(d_.kosul_liste);
  d_.sil_dugme = new QPushButton("Seçili koşulu sil");
  connect(d_.sil_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::kosul_sil_istendi);
  kl->addWidget(d_.sil_dugme);
  return kosul;
}

// The material names of the table; none, with the error kept, when the table cannot be read.
void HazirlikSayfasi::malzeme_adlarini_oku() {
  // Runs once, while the material group is being built, and before its combo box is filled. The
  // list is kept because malzeme_tablosunu_kur offers the same names again for each solid.
  malzeme_adlari_.clear();
  try {
    for (const malzeme::Malzeme& m : malzeme::ara("")) malzeme_adlari_.push_back(m.ad);
  } catch (const DosyaYokHatasi& h) {
    malzeme_adlari_.clear();
    // malzeme_bilgisi_yaz shows this text in place of its usual hint, so the user learns that the
    // table could not be read rather than being told to pick from an empty list.
    malzeme_hatasi_ = h.what();
  } catch (const YuklemeHatasi& h) {
    malzeme_adlari_.clear();
    malzeme_hatasi_ = h.what();
  }
}

// Material: the main material and the per-solid table (hidden until an assembly is open).
QGroupBox* HazirlikSayfasi::malzeme_grubu_kur() {
  auto* malzeme = new QGroupBox("Malzeme (ORVIK QUOREL tablosu)");
  auto* ml = new QVBoxLayout(malzeme);
  malzeme_adlarini_oku();
  d_.malzeme_kutu = _malzeme_kutusu(malzeme_adlari_);
  // The box is editable and would accept any text, so the default is set only if the table really
  // has it; otherwise the first name stays. This comes before the connection below, so building
  // the page does not report a material change.
  if (std::find(malzeme_adlari_.begin(), malzeme_adlari_.end(), VARSAYILAN_MALZEME) != malzeme_adlari_.end())
    d_.malzeme_kutu->setCurrentText(VARSAYILAN_MALZEME);
  // In an editable box this signal comes with every keystroke. malzeme_bilgisi_yaz returns false
  // while the typed text is not yet a known name, so the page refreshes its label each time but
  // emits malzeme_degisti only for a material that was found.
  connect(d_.malzeme_kutu, &QComboBox::currentTextChanged, this, [this](const QString& ad) {
    koru("_malzeme_degisti", [&] {
      if (malzeme_bilgisi_yaz(ad)) emit malzeme_degisti();
    });
  });
  ml->addWidget(d_.malzeme_kutu);
  d_.malzeme_etiket = new QLabel();
  d_.malzeme_etiket->setWordWrap(true);
  d_.malzeme_etiket->setTextFormat(Qt::PlainText);
  ml->addWidget(d_.malzeme_etiket);
  d_.tablo_etiket = new QLabel(
      "Katı başına malzeme — seçilmeyen katı yukarıdaki ana malzemeyle; satır seçilince katı görünüşte açık mavi:");
  d_.tablo_etiket->setWordWrap(true);
  ml->addWidget(d_.tablo_etiket);
  d_.malzeme_tablo = new QTableWidget(0, 2);
  d_.malzeme_tablo->setHorizontalHeaderLabels({"Katı", "Malzeme"});
  d_.malzeme_tablo->verticalHeader()->hide();
  d_.malzeme_tablo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  d_.malzeme_tablo->horizontalHeader()->setStretchLastSection(true);
  d_.malzeme_tablo->setSelectionBehavior(QAbstractItemView::SelectRows);
  d_.malzeme_tablo->setSelectionMode(QAbstractItemView::SingleSelection);
  d_.malzeme_tablo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  d_.malzeme_tablo->setMaximumHeight(230);
  connect(d_.malzeme_tablo, &QTableWidget::itemSelectionChanged, this, [this] {
    // Reports the lowest selected row, or -1 when the selection has been cleared, so the receiver
    // must accept -1 as "no solid". selectedRows gives no promised order, hence the search for the
    // minimum.
    int en_kucuk = -1;
    for (const QModelIndex& i : d_.malzeme_tablo->selectionModel()->selectedRows())
      if (en_kucuk < 0 || i.row() < en_kucuk) en_kucuk = i.row();
    emit tablo_secildi(en_kucuk);
  });
  // A click on a row that is already selected does not change the selection and so raises no
  // tablo_secildi. This separate signal lets the window react to that click too.
  connect(d_.malzeme_tablo, &QTableWidget::cellClicked, this, [this](int r, int) { emit tablo_satiri_tiklandi(r); });
  ml->addWidget(d_.malzeme_tablo);
  // The table and its caption stay hidden for a single solid; malzeme_tablosunu_kur shows or hides
  // the two together.
  d_.tablo_etiket->hide();
  d_.malzeme_tablo->hide();
  return malzeme;
}

// Analysis options: mesh edge, refinement, natural frequency and buckling mode counts.
void HazirlikSayfasi::ag_seceneklerini_kur(QFormLayout* hf) {
  // Shared by all the options below. It takes no arguments, which lets Qt connect it to signals
  // that carry a bool, an int or a double.
  const auto degisiklik = [this] { emit degisti(); };
  d_.kenar_oto = new QCheckBox("Otomatik");
  d_.kenar_oto->setChecked(true);
  d_.kenar_kutu = new QDoubleSpinBox();
  d_.kenar_kutu->setRange(0.05, 1000);
  d_.kenar_kutu->setDecimals(2);
  d_.kenar_kutu->setSuffix(" mm");
  d_.kenar_kutu->setValue(5.0);
  // Set by hand to match the ticked "Otomatik" box: that tick was made before the toggled signal
  // was connected, so the handler below has not run for it.
  d_.kenar_kutu->setEnabled(false);
  connect(d_.kenar_oto, &QCheckBox::toggled, this, [this](bool a) { d_.kenar_kutu->setEnabled(!a); });
  connect(d_.kenar_oto, &QCheckBox::toggled, this, degisiklik);
  connect(d_.kenar_kutu, &QDoubleSpinBox::valueChanged, this, degisiklik);
  auto* kenar_satiri = new QHBoxLayout();
  kenar_satiri->addWidget(d_.kenar_oto);
  kenar_satiri->addWidget(d_.kenar_kutu);
  hf->addRow("Ağ kenar boyu", kenar_satiri);
  d_.incelt_kutu = new QCheckBox("Delik ve iç yuvarlatmalarda incelt");
  d_.incelt_kutu->setChecked(true);
  d_.incelt_kutu->setToolTip(
      "Yarıçapı ağ kenarının iki katından küçük delik, iç yuvarlatma ve kanal yüzlerinde ağ yerel olarak incelir "
      "(hedef kenar yarıçap / 4). Kapalıyken bu yerlerde gerilme düşük çıkabilir (omuzlu milde %25).");
  connect(d_.incelt_kutu, &QCheckBox::toggled, this, degisiklik);
  hf->addRow("", d_.incelt_kutu);
  d_.frekans_kutu = new QSpinBox();
  d_.frekans_kutu->setRange(0, 20);
  d_.frekans_kutu->setValue(6);
  // A spin box shows its special text at its minimum, here 0. Zero modes therefore reads as "not
  // calculated", and raising the minimum would take away the only way to switch the calculation
  // off.
  d_.frekans_kutu->setSpecialValueText("hesaplanmaz");
  connect(d_.frekans_kutu, &QSpinBox::valueChanged, this, degisiklik);
  hf->addRow("Doğal frekans adedi", d_.frekans_kutu);
  d_.burkulma_kutu = new QSpinBox();
  d_.burkulma_kutu->setRange(0, 10);
  d_.burkulma_kutu->setValue(0);
  d_.burkulma_kutu->setSpecialValueText("hesaplanmaz");
  d_.burkulma_kutu->setToolTip(
      "Doğrusal burkulma: yükler hangi katına çıkınca parça burkulur (kip başına yük katsayısı). Statiğin üstüne "
      "süre ekler (ölçümde %30–70).");
  connect(d_.burkulma_kutu, &QSpinBox::valueChanged, this, degisiklik);
  hf->addRow("Burkulma kipi adedi", d_.burkulma_kutu);
}

// Fatigue rows of load ratio, amplitude kind and cycle count.
void HazirlikSayfasi::cevrim_satirlarini_kur() {
  // The initial values in this method are set before yorulma_degisikliklerini_bagla connects the
  // inputs, so they do not mark a fresh page as changed.
  d_.yorulma_R = new QDoubleSpinBox();
  d_.yorulma_R->setRange(-1.0, 1.0);
  d_.yorulma_R->setSingleStep(0.1);
  d_.yorulma_R->setDecimals(2);
  d_.yorulma_R->setValue(-1.0);
  d_.yorulma_R->setToolTip(
      "Alt yük / üst yük: −1 tam değişken (iki yöne eşit), 0 titreşimli (sıfırla üst yük arası), 1'e yaklaştıkça "
      "sabit yük.");
  d_.yorulma_form->addRow("Yük oranı R (alt / üst)", d_.yorulma_R);
  // The layout is kept in d_ because _genlik_goster hides this form row by passing the layout
  // itself to setRowVisible.
  d_.cevrim_satiri = new QHBoxLayout();
  d_.yorulma_sonsuz = new QCheckBox("Sonsuz");
  d_.yorulma_sonsuz->setChecked(true);
  // A double spin box with no decimals, although it counts cycles: QSpinBox holds an int, which
  // ends near 2.1e9, below the upper limit of 1e10 wanted here.
  d_.yorulma_N = new QDoubleSpinBox();
  d_.yorulma_N->setRange(1000, 1e10);
  d_.yorulma_N->setDecimals(0);
  d_.yorulma_N->setGroupSeparatorShown(true);
  d_.yorulma_N->setValue(1000000);
  // Matches the ticked "Sonsuz" box, whose toggled signal is connected only on the next line.
  d_.yorulma_N->setEnabled(false);
  connect(d_.yorulma_sonsuz, &QCheckBox::toggled, this, [this](bool a) { d_.yorulma_N->setEnabled(!a); });
  d_.cevrim_satiri->addWidget(d_.yorulma_sonsuz);
  d_.cevrim_satiri->addWidget(d_.yorulma_N);
  d_.yorulma_genlik = new QComboBox();
  // The second argument is the key that the code compares; the visible text can change freely. The
  // order matters as well, because yorulma_ayarini_yaz selects the spectrum as index 1.
  d_.yorulma_genlik->addItem("Sabit genlik", "sabit");
  d_.yorulma_genlik->addItem("Değişken (yük kollektifi)", "kollektif");
  d_.yorulma_genlik->setToolTip(
      "Değişken genlikte yük bloklar hâlinde verilir: her blokta genlik oranı (bu hesabın yüküne göre) ve çevrim "
      "sayısı; hasar doğrusal toplanır (Miner).");
  d_.yorulma_form->addRow("Genlik", d_.yorulma_genlik);
  d_.yorulma_form->addRow("Çevrim sayısı", d_.cevrim_satiri);
}

// The load spectrum: block table with its buttons, damage summation and allowed damage.
QWidget* HazirlikSayfasi::kollektif_alani_kur() {
  // Everything for the spectrum sits in one widget so that _genlik_goster can show or hide it as a
  // single form row.
  d_.kollektif_kutu = new QWidget();
  auto* kol = new QVBoxLayout(d_.kollektif_kutu);
  kol->setContentsMargins(0, 0, 0, 0);
  d_.kollektif_tablo = new QTableWidget(0, 2);
  d_.kollektif_tablo->setHorizontalHeaderLabels({"Genlik oranı", "Çevrim"});
  d_.kollektif_tablo->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  d_.kollektif_tablo->verticalHeader()->hide();
  d_.kollektif_tablo->setMinimumHeight(110);
  d_.kollektif_tablo->setToolTip(
      "Genlik oranı 1 = bu hesabın yükü (üst yük); 0,5 = yarısı. Alt yük her blokta R × üst yük.");
  kol->addWidget(d_.kollektif_tablo);
  auto* blok_satiri = new QHBoxLayout();
  auto* blok_ekle = new QPushButton("Blok ekle");
  // A new block starts at half the load and one million cycles. kollektif_blok_ekle ignores the
  // click once the table has reached its largest allowed number of rows.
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
  d_.kollektif_miner = new QComboBox();
  // The keys stored here go into the settings as miner and are looked up again by findData when
  // settings are written back, so they must match the names the calculation file uses.
  d_.kollektif_miner->addItem("Haibach", "haibach");
  d_.kollektif_miner->addItem("Temel Miner", "temel");
  d_.kollektif_miner->setToolTip(
      "Haibach: dayanım sınırının altındaki bloklar da hasar verir (eğim 2k − 1). Temel Miner: her yerde eğim k — "
      "en güvenli yan.");
  kf->addRow("Hasar toplama", d_.kollektif_miner);
  d_.kollektif_izin = new QDoubleSpinBox();
  d_.kollektif_izin->setRange(0.01, 10.0);
  d_.kollektif_izin->setDecimals(2);
  d_.kollektif_izin->setSingleStep(0.1);
  d_.kollektif_izin->setValue(1.0);
  d_.kollektif_izin->setToolTip(
      "İzin verilen hasar toplamı (Miner'in tanımı 1). Deneyim daha küçük bir değer önerebilir; değer kaynak "
      "kitapta.");
  kf->addRow("İzin verilen hasar", d_.kollektif_izin);
  kol->addLayout(kf);
  return d_.kollektif_kutu;
}

// Weld seams: list, FAT class, plate thickness and the add / remove buttons; no seams yet.
QGroupBox* HazirlikSayfasi::dikis_grubu_kur() {
  d_.dikis_kutu = new QGroupBox("Kaynak dikişleri (sıcak nokta, yaklaşık)");
  d_.dikis_kutu->setToolTip(
      "IIW sıcak nokta yöntemine dayalı yaklaşık hesap. Önce dikiş yüzünü (iç köşe dikişinin dış yüzü), sonra Ctrl "
      "ile levha yüzünü seçin: dikiş ucu iki yüzün ortak kenarıdır. Dikiş ucunda ağ kendiliğinden incelir. Montajda "
      "dikiş ve levha ayrı katılar olabilir (dikiş gövdesi levhaya değmeli).");
  auto* dkl = new QVBoxLayout(d_.dikis_kutu);
  d_.dikis_liste = new QListWidget();
  d_.dikis_liste->setMaximumHeight(70);
  // A small minimum width lets the list shrink with the page, and long seam descriptions are then
  // reached through the horizontal scroll bar instead of widening the whole column.
  d_.dikis_liste->setMinimumWidth(10);
  d_.dikis_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  dkl->addWidget(d_.dikis_liste);
  auto* df = new QFormLayout();
  d_.dikis_fat = new QComboBox();
  for (const kaynak::FatSinifi& f : kaynak::FAT_SINIFLARI) {
    // The FAT number travels with the entry as its data and dikis_fat() reads it from there, so
    // the label is free text.
    d_.dikis_fat->addItem(f.etiket, f.FAT);
    // The entry just added is the last one, so count() - 1 is its index. Each class gets its own
    // explanation when the pointer rests on it in the open list.
    d_.dikis_fat->setItemData(d_.dikis_fat->count() - 1, QString(f.aciklama), Qt::ToolTipRole);
  }
  d_.dikis_fat->setToolTip(
      "FAT sınıfı: 2·10⁶ çevrimdeki gerilme aralığı dayanımı (MPa). Hangisinin uygun olduğu kullanıcının seçimidir.");
  df->addRow("FAT sınıfı", d_.dikis_fat);
  d_.dikis_t = new QDoubleSpinBox();
  d_.dikis_t->setRange(0.0, 500.0);
  d_.dikis_t->setDecimals(1);
  d_.dikis_t->setSuffix(" mm");
  // Shown at the minimum, 0.0. dikis_kalinligi turns that same 0 into "no value", so the minimum,
  // this text and that test belong together.
  d_.dikis_t->setSpecialValueText("CAD'den");
  d_.dikis_t->setValue(0.0);
  df->addRow("Levha kalınlığı", d_.dikis_t);
  dkl->addLayout(df);
  auto* dikis_satiri = new QHBoxLayout();
  auto* dikis_ekle_d = new QPushButton("Seçili iki yüzden ekle");
  connect(dikis_ekle_d, &QPushButton::clicked, this, &HazirlikSayfasi::dikis_ekle_istendi);
  auto* dikis_sil_d = new QPushButton("Dikişi sil");
  connect(dikis_sil_d, &QPushButton::clicked, this, &HazirlikSayfasi::dikis_sil_istendi);
  dikis_satiri->addWidget(dikis_ekle_d);
  dikis_satiri->addWidget(dikis_sil_d);
  dkl->addLayout(dikis_satiri);
  return d_.dikis_kutu;
}

// Fatigue rows of surface, consequence of failure, inspection and the convergence check.
void HazirlikSayfasi::yorulma_secimlerini_kur() {
  d_.yorulma_yuzey = new QComboBox();
  // The roughness Rz is stored as a number in the entry. yorulma_ayari reads it back, and
  // yorulma_ayarini_yaz searches by it, so the printed value, rounded to whole µm, is never
  // parsed.
  for (const auto& [ad, Rz] : yorulma::YUZEYLER)
    d_.yorulma_yuzey->addItem(Q(ad + " (Rz " + metin::sayi(Rz, 0) + " µm)"), Rz);
  // Starts on the third surface, so the table must hold at least three entries and a change in its
  // order changes the default.
  d_.yorulma_yuzey->setCurrentIndex(2);
  d_.yorulma_form->addRow("Yüzey", d_.yorulma_yuzey);
  d_.yorulma_hasar = new QComboBox();
  for (const auto& [anahtar, ad] : yorulma::HASAR_ADI) {
    // The first letter is split off in UTF-32, where one element is one code point. In UTF-8 a
    // Turkish letter such as "ş" takes two bytes, and cutting after one byte would break it. The
    // first letter goes through buyuk and the rest through kucuk. A name must not be empty, since
    // substr(1) would throw.
    const std::u32string u = metin::utf32(ad);
    const std::string bas = metin::buyuk(metin::utf8(u.substr(0, 1)));
    // The key, not the name shown, is what goes into the settings as hasar, and it is stored as a
    // QString so that the later findData with a QString finds it.
    d_.yorulma_hasar->addItem(Q(bas + metin::kucuk(metin::utf8(u.substr(1)))), Q(anahtar));
  }
  d_.yorulma_hasar->setToolTip(
      "Parça kırılırsa sonucu: emniyet katsayısını seçer (yüksek 1,5; orta 1,4; düşük 1,3 — düzenli muayenede 1,35 "
      "/ 1,25 / 1,2).");
  d_.yorulma_form->addRow("Hasarın sonucu", d_.yorulma_hasar);
  d_.yorulma_muayene = new QCheckBox("Düzenli muayene var");
  d_.yorulma_form->addRow("", d_.yorulma_muayene);
  d_.yorulma_yakinsama = new QCheckBox("Sıcak noktada yakınsama denetimi");
  d_.yorulma_yakinsama->setChecked(true);
  d_.yorulma_yakinsama->setToolTip(
      "En elverişsiz noktanın çevresinde ağ yarıya inceltilip yeniden çözülür; sonuç %5'ten çok değişirse uyarır, "
      "karar büyük değerle. Süre ≈ 2 kat.");
  d_.yorulma_form->addRow("", d_.yorulma_yakinsama);
}

// Every fatigue input marks the set-up as changed.
void HazirlikSayfasi::yorulma_degisikliklerini_bagla() {
  // Called last in yorulma_grubu_kur, when all inputs exist and have their first values; earlier,
  // null pointers would be connected or the defaults would count as edits. The boxes in the
  // spectrum table are not connected here, because kollektif_blok_ekle does that for each row it
  // makes.
  const auto degisiklik = [this] { emit degisti(); };
  connect(d_.yorulma_kutu, &QGroupBox::toggled, this, degisiklik);
  connect(d_.yorulma_R, &QDoubleSpinBox::valueChanged, this, degisiklik);
  connect(d_.yorulma_sonsuz, &QCheckBox::toggled, this, degisiklik);
  connect(d_.yorulma_N, &QDoubleSpinBox::valueChanged, this, degisiklik);
  connect(d_.yorulma_yuzey, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(d_.yorulma_hasar, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(d_.yorulma_muayene, &QCheckBox::toggled, this, degisiklik);
  connect(d_.yorulma_yakinsama, &QCheckBox::toggled, this, degisiklik);
  connect(d_.yorulma_genlik, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(d_.kollektif_miner, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(d_.kollektif_izin, &QDoubleSpinBox::valueChanged, this, degisiklik);
}

// Fatigue: the checkable group with its cycle rows, load spectrum, seams and options.
QGroupBox* HazirlikSayfasi::yorulma_grubu_kur() {
  d_.yorulma_kutu = new QGroupBox("Yorulma (yaklaşık hesap, yalnız çelik)");
  d_.yorulma_kutu->setCheckable(true);
  d_.yorulma_kutu->setChecked(false);
  d_.yorulma_kutu->setToolTip(
      "FKM yöntemine dayalı yaklaşık yorulma hesabı: yerel gerilme, kaynaksız, sabit genlik. Verdiğiniz yükler ÜST "
      "yüktür; alt yük = R × üst yük.");
  // Must exist before the helpers below are called, because they add their rows to it. Their order
  // of calls is the order of rows on the page.
  d_.yorulma_form = new QFormLayout(d_.yorulma_kutu);
  cevrim_satirlarini_kur();
  d_.yorulma_form->addRow(kollektif_alani_kur());
  d_.yorulma_form->addRow(dikis_grubu_kur());

  // Gives the spectrum three starting blocks: the full load 1000 times, 0.6 of it 100 000 times
  // and 0.3 of it 10 000 000 times. The last argument is false so that these defaults do not emit
  // degisti. The table has to exist by now, which is why this follows kollektif_alani_kur.
  for (const auto& [p, n] : {std::pair{1.0, 1000.0}, std::pair{0.6, 100000.0}, std::pair{0.3, 10000000.0}})
    kollektif_blok_ekle(p, n, false);
  connect(d_.yorulma_genlik, &QComboBox::currentIndexChanged, this,
          [this](int) { koru("_genlik_goster", [&] { _genlik_goster(); }); });
  // The amplitude box got its first entry before this connection was made, so the matching rows
  // are set once by hand. Both rows are already in the form, as setRowVisible requires.
  _genlik_goster();
  yorulma_secimlerini_kur();

  yorulma_degisikliklerini_bagla();
  return d_.yorulma_kutu;
}

// The analysis group: options, fatigue, the run button and the progress log.
QGroupBox* HazirlikSayfasi::hesap_grubu_kur() {
  auto* hesap = new QGroupBox("Hesap");
  auto* hf = new QFormLayout(hesap);
  ag_seceneklerini_kur(hf);
  hf->addRow(yorulma_grubu_kur());

  d_.hesap_dugme = new QPushButton("Hesapla");
  connect(d_.hesap_dugme, &QPushButton::clicked, this, &HazirlikSayfasi::hesap_istendi);
  hf->addRow(d_.hesap_dugme);
  d_.ilerleme_kutu = new QPlainTextEdit();
  d_.ilerleme_kutu->setReadOnly(true);
  d_.ilerleme_kutu->setMaximumHeight(110);
  hf->addRow(d_.ilerleme_kutu);
  return hesap;
}

// ---------------------------------------------------------------- materials

std::map<int64_t, std::string> HazirlikSayfasi::kati_malzemeleri() const {
  // Holds only the solids that differ from the main material. A box that is blank or still shows
  // ANA_MALZEME is left out: if solid 1 shows ANA_MALZEME and solid 2 a material name, the map has
  // the single key 2. Without an assembly there are no boxes and the map is empty. Names are
  // trimmed but not checked against the material table.
  std::map<int64_t, std::string> m;
  for (const auto& [no, kutu] : d_.kati_kutulari) {
    const std::string ad = kutu->currentText().trimmed().toStdString();
    if (!ad.empty() && ad != ANA_MALZEME) m[no] = ad;
  }
  return m;
}

// No name, or an empty one, puts the solid back on the main material. A number without a row in
// the table is ignored. If the text really changes, the box reports it through
// kati_malzemesi_degisti just as for a choice by the user.
void HazirlikSayfasi::kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad) {
  const auto i = d_.kati_kutulari.find(no);
  if (i == d_.kati_kutulari.end()) return;
  i->second->setCurrentText(Q(ad && !ad->empty() ? *ad : std::string(ANA_MALZEME)));
}

// Builds both the main material box and the boxes of the table. bas, if given, becomes the first
// entry and therefore the one shown at first; the table uses it for ANA_MALZEME, which is not a
// material name itself.
QComboBox* HazirlikSayfasi::_malzeme_kutusu(const std::vector<std::string>& adlar,
                                            const std::optional<std::string>& bas) {
  auto* k = new QComboBox();
  k->setEditable(true);
  // Typed text can be a part of a name or a mistake. NoInsert keeps Enter from adding it to the
  // list as though it were a material.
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
  // The completer gets the same names as the list, bas included, so every entry can also be found
  // by typing. With the box as its parent it is deleted along with it.
  k->setCompleter(new TurkceTamamlayici(hepsi, k));
  tekerlek_odakta(k);
  return k;
}

// Rebuilds the table from nothing, so earlier choices per solid are lost; malzemeleri_yaz has to
// come after this call. Signals of the table are blocked meanwhile, otherwise dropping a selected
// row could be reported as a selection by the user.
void HazirlikSayfasi::malzeme_tablosunu_kur(const std::vector<ag::Kati>& katilar, bool montaj) {
  d_.malzeme_tablo->blockSignals(true);
  d_.malzeme_tablo->setRowCount(0);
  // Removing the rows also disposes of the combo boxes in them. The map points to those boxes
  // without owning them, so it must be emptied at the same time or later reads would use dead
  // pointers.
  d_.kati_kutulari = {};
  if (montaj) {
    d_.malzeme_tablo->setRowCount(static_cast<int>(katilar.size()));
    for (size_t r = 0; r < katilar.size(); ++r) {
      const ag::Kati& k = katilar[r];
      const auto& b = k.kutu;
      // The box holds the three minima in b[0] to b[2] and the maxima in b[3] to b[5], so each
      // size is a difference: x from 10 to 60 gives 50 mm. The sizes help to tell solids apart
      // that otherwise have only a number.
      const std::string metin_ = tam(k.no) + "  (" + metin::sayi(b[3] - b[0], 0) + " × " + metin::sayi(b[4] - b[1], 0) +
                                 " × " + metin::sayi(b[5] - b[2], 0) + " mm)";
      d_.malzeme_tablo->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Q(metin_)));
      QComboBox* kutu = _malzeme_kutusu(malzeme_adlari_, std::string(ANA_MALZEME));
      // Connected after the box is filled, so setting up the rows does not count as a change.
      // Blocking the table's signals would not help here, because the box is an object of its own.
      connect(kutu, &QComboBox::currentTextChanged, this, [this](const QString&) { emit kati_malzemesi_degisti(); });
      // The table takes ownership of the box here; the map on the next line only refers to it, by
      // solid number and not by row.
      d_.malzeme_tablo->setCellWidget(static_cast<int>(r), 1, kutu);
      d_.kati_kutulari[k.no] = kutu;
    }
  }
  d_.malzeme_tablo->blockSignals(false);
  d_.tablo_etiket->setVisible(montaj);
  d_.malzeme_tablo->setVisible(montaj);
  d_.malzeme_kutu->setToolTip(montaj ? "Ana malzeme: tabloda ayrıca seçilmeyen bütün katılar." : "");
}

// Looks the name up and writes either its properties or a reason into the label. The result tells
// the caller whether the name is a known material. A failed lookup is normal while the user types,
// so it ends in a hint and false, not in an exception.
bool HazirlikSayfasi::malzeme_bilgisi_yaz(const QString& ad) {
  malzeme::Malzeme m;
  try {
    m = malzeme::bul(ad.toStdString());
  } catch (const AnahtarHatasi&) {
    // Prefers the error kept from reading the table at start, since without a table no name can be
    // found and the hint to choose from the list would mislead.
    d_.malzeme_etiket->setText(Q(malzeme_hatasi_.value_or("Listeden bir malzeme seçin.")));
    return false;
  } catch (const DosyaYokHatasi&) {
    d_.malzeme_etiket->setText(Q(malzeme_hatasi_.value_or("Listeden bir malzeme seçin.")));
    return false;
  } catch (const YuklemeHatasi&) {
    d_.malzeme_etiket->setText(Q(malzeme_hatasi_.value_or("Listeden bir malzeme seçin.")));
    return false;
  }
  std::string s = "E " + metin::bin_ayrac(m.E) + " MPa · ν " + metin::sayi(m.nu) + " · " +
                  metin::bin_ayrac(m.yogunluk_kg_m3()) + " kg/m³ · akma Re " + metin::sayi(m.Re, 0) +
                  " MPa · çekme Rm " + metin::sayi(m.Rm, 0) + " MPa";
  // Warns that the strengths above hold only for one heat treatment or temper state of this
  // material.
  if (m.hal_bagimli) s += " · değerler ısıl işlem / temper hâline bağlı";
  d_.malzeme_etiket->setText(Q(s));
  return true;
}

// Puts the materials of a calculation into the boxes and returns the solids it could not place. If
// the table has solids 1 and 2 and the calculation names 2 and 5, solid 2 is set and {5} comes
// back for the caller to report. Solids that the calculation does not name keep what their boxes
// show, so the table should be freshly built.
std::vector<int64_t> HazirlikSayfasi::malzemeleri_yaz(const hesap_dosyasi::Kurgu& k) {
  d_.malzeme_kutu->setCurrentText(Q(k.malzeme));
  std::vector<int64_t> fazla;
  if (k.malzemeler)
    for (const auto& [no, ad] : *k.malzemeler)
      if (!d_.kati_kutulari.contains(no)) fazla.push_back(no);
  // Goes through all entries again, including those in fazla; kati_malzemesi_ata skips the numbers
  // that have no box.
  if (k.malzemeler)
    for (const auto& [no, ad] : *k.malzemeler) kati_malzemesi_ata(no, ad);
  return fazla;
}

std::string HazirlikSayfasi::ana_malzeme() const { return d_.malzeme_kutu->currentText().toStdString(); }

// The texts exactly as shown, ANA_MALZEME and unfinished input included. Use kati_malzemeleri for
// the materials that really depart from the main one.
std::map<int64_t, std::string> HazirlikSayfasi::kati_malzeme_metinleri() const {
  std::map<int64_t, std::string> m;
  for (const auto& [no, kutu] : d_.kati_kutulari) m[no] = kutu->currentText().toStdString();
  return m;
}

// ---------------------------------------------------------------- solid choice, file label, gravity, run log

void HazirlikSayfasi::katilari_yaz(const std::vector<ag::Kati>& katilar) {
  // Clearing and refilling would raise kati_secildi several times with passing indices. With
  // signals blocked the window hears nothing, so the caller has to act on the new choice itself.
  d_.kati_kutu->blockSignals(true);
  d_.kati_kutu->clear();
  // With two or more solids the first entry stands for the whole assembly and carries the number
  // 0. The solids then start at index 1, so an index in this box is not an index into katilar; use
  // the stored number. The last face offset serves as the total number of faces.
  if (katilar.size() >= 2)
    d_.kati_kutu->addItem(Q("Bütün katılar (montaj): " + std::to_string(katilar.size()) + " katı, " +
                            std::to_string(montaj::yuz_ofsetleri(katilar).back()) + " yüz"),
                          0);
  for (const ag::Kati& k : katilar) {
    const auto& b = k.kutu;
    d_.kati_kutu->addItem(
        Q("Katı " + std::to_string(k.no) + ": " + metin::sayi(b[3] - b[0], 1) + " × " + metin::sayi(b[4] - b[1], 1) +
          " × " + metin::sayi(b[5] - b[2], 1) + " mm, " + std::to_string(k.yuzler.size()) + " yüz"),
        QVariant::fromValue<qlonglong>(k.no));
  }
  // With a single solid there is nothing to choose. durum_guncelle sets this state again later
  // from its coklu_kati argument, which should follow the same rule.
  d_.kati_kutu->setEnabled(katilar.size() >= 2);
  d_.kati_kutu->setCurrentIndex(0);
  d_.kati_kutu->blockSignals(false);
}

// Selects by solid number, with 0 for the whole assembly. An unknown number leaves the choice as
// it is. A real change raises kati_secildi, because signals are not blocked here.
void HazirlikSayfasi::kati_sec(int64_t no) {
  const int sira = d_.kati_kutu->findData(QVariant::fromValue<qlonglong>(no));
  if (sira >= 0) d_.kati_kutu->setCurrentIndex(sira);
}

void HazirlikSayfasi::yercekimi_yaz(bool acik) {
  // Blocked so that setting the box from a loaded calculation does not come back through
  // yercekimi_degisti as if the user had clicked it.
  d_.yercekimi_kutu->blockSignals(true);
  d_.yercekimi_kutu->setChecked(acik);
  d_.yercekimi_kutu->blockSignals(false);
}

void HazirlikSayfasi::dosya_yaz(const std::string& metin) { d_.dosya_etiket->setText(Q(metin)); }

void HazirlikSayfasi::ilerleme_temizle() { d_.ilerleme_kutu->clear(); }

void HazirlikSayfasi::ilerleme_ekle(const std::string& satir) { d_.ilerleme_kutu->appendPlainText(Q(satir)); }

// ---------------------------------------------------------------- options and fatigue settings

void HazirlikSayfasi::secenekleri_oku(hesap_dosyasi::Kurgu& k) const {
  // With "Otomatik" ticked, kenar is not touched at all, so the caller should pass a Kurgu whose
  // kenar is still empty; an old value in it would survive as a fixed edge length.
  if (!d_.kenar_oto->isChecked()) k.kenar = d_.kenar_kutu->value();
  k.frekans_adedi = d_.frekans_kutu->value();
  k.burkulma_adedi = d_.burkulma_kutu->value();
  k.incelt = d_.incelt_kutu->isChecked();
}

// The reverse of secenekleri_oku: an empty kenar ticks "Otomatik" and leaves the number in the box
// alone. Signals stay active, so each value that changes emits degisti, and a caller that is
// loading has to allow for that. Numbers outside a box's range are brought to its limit, for
// example 25 frequencies become 20.
void HazirlikSayfasi::secenekleri_yaz(const hesap_dosyasi::Kurgu& k) {
  d_.kenar_oto->setChecked(!k.kenar.has_value());
  if (k.kenar) d_.kenar_kutu->setValue(*k.kenar);
  d_.frekans_kutu->setValue(static_cast<int>(k.frekans_adedi));
  d_.burkulma_kutu->setValue(static_cast<int>(k.burkulma_adedi));
  d_.incelt_kutu->setChecked(k.incelt);
}

// Gathers the fatigue inputs, or returns nothing while the group is unticked. Constant amplitude
// and spectrum exclude each other: only the fields of the chosen kind are filled and the others
// keep the defaults of Ayar, whatever the hidden controls show. The seams come from the caller,
// since this page holds only their descriptions.
std::optional<yorulma::Ayar> HazirlikSayfasi::yorulma_ayari(const std::vector<kaynak::Dikis>& dikisler) const {
  if (!d_.yorulma_kutu->isChecked()) return std::nullopt;
  const bool kol = d_.yorulma_genlik->currentData().toString() == "kollektif";
  yorulma::Ayar a;
  a.R = metin::yuvarla(d_.yorulma_R->value(), 4);
  // An empty N means endless life. With a spectrum it is also left empty, because each block then
  // brings its own number of cycles.
  if (!kol && !d_.yorulma_sonsuz->isChecked()) a.N = d_.yorulma_N->value();
  a.Rz = d_.yorulma_yuzey->currentData().toDouble();
  a.hasar = d_.yorulma_hasar->currentData().toString().toStdString();
  a.muayene = d_.yorulma_muayene->isChecked();
  a.yakinsama = d_.yorulma_yakinsama->isChecked();
  if (kol) {
    a.kollektif = kollektif_bloklari();
    a.miner = d_.kollektif_miner->currentData().toString().toStdString();
    a.D_izin = metin::yuvarla(d_.kollektif_izin->value(), 4);
  }
  // Without seams the field is left at its default, so "no seams" has one form only and is not
  // also written as an empty list.
  if (!dikisler.empty()) a.dikisler = dikisler;
  return a;
}

// Without settings the group is only unticked and its inputs keep their values, so ticking it
// again brings them back. Seams in the settings are not handled here; dikisleri_yaz fills their
// list. As in secenekleri_yaz, changed controls emit degisti.
void HazirlikSayfasi::yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar) {
  d_.yorulma_kutu->setChecked(ayar.has_value());
  if (!ayar) return;
  d_.yorulma_R->setValue(ayar->R);
  d_.yorulma_sonsuz->setChecked(!ayar->N.has_value());
  if (ayar->N) d_.yorulma_N->setValue(*ayar->N);
  int i = d_.yorulma_yuzey->findData(ayar->Rz);
  // A calculation may use a roughness that the list does not offer. It is added as an entry of its
  // own, so an Rz of 17, if missing, is kept exactly instead of being moved to a neighbour. The
  // entry stays in the list and is found the next time.
  if (i < 0) {
    d_.yorulma_yuzey->addItem(Q("Rz " + metin::sayi(ayar->Rz, 1) + " µm"), ayar->Rz);
    i = d_.yorulma_yuzey->count() - 1;
  }
  d_.yorulma_yuzey->setCurrentIndex(i);
  // findData gives -1 for an unknown key; max turns that into 0, the first entry, so the box never
  // ends up without a choice, which yorulma_ayari would read as an empty key.
  d_.yorulma_hasar->setCurrentIndex(std::max(0, d_.yorulma_hasar->findData(Q(ayar->hasar))));
  d_.yorulma_muayene->setChecked(ayar->muayene);
  d_.yorulma_yakinsama->setChecked(ayar->yakinsama);
  const bool kol = ayar->kollektif.has_value();
  // Also shows the right rows, since the change of index runs _genlik_goster.
  d_.yorulma_genlik->setCurrentIndex(kol ? 1 : 0);
  if (kol) {
    // The old blocks, such as the three starting ones, must go first because kollektif_blok_ekle
    // only appends. The added rows pass false and so do not each report a change.
    d_.kollektif_tablo->setRowCount(0);
    for (const auto& [p, n] : *ayar->kollektif) kollektif_blok_ekle(p, n, false);
    d_.kollektif_miner->setCurrentIndex(std::max(0, d_.kollektif_miner->findData(Q(ayar->miner))));
    d_.kollektif_izin->setValue(ayar->D_izin);
  }
}

// ---------------------------------------------------------------- load spectrum and force boxes

void HazirlikSayfasi::kollektif_blok_ekle(double p, double n, bool degisti_) {
  // At the limit the call does nothing and gives no sign of it, not even degisti.
  if (d_.kollektif_tablo->rowCount() >= yorulma::KOLLEKTIF_EN_COK) return;
  const int i = d_.kollektif_tablo->rowCount();
  d_.kollektif_tablo->insertRow(i);
  auto* oran = new QDoubleSpinBox();
  oran->setRange(0.001, 10.0);
  oran->setDecimals(3);
  oran->setSingleStep(0.1);
  // The values are set before the signal is connected below, so a new row is silent by itself.
  // Whether it counts as a change is decided only by degisti_ at the end. Values outside the
  // ranges are brought to the nearest limit.
  oran->setValue(p);
  auto* cevrim = new QDoubleSpinBox();
  cevrim->setRange(1, 1e12);
  cevrim->setDecimals(0);
  cevrim->setGroupSeparatorShown(true);
  cevrim->setValue(n);
  for (QDoubleSpinBox* k : {oran, cevrim}) {
    k->setFrame(false);
    tekerlek_odakta(k);
    connect(k, &QDoubleSpinBox::valueChanged, this, [this](double) { emit degisti(); });
  }
  // The table owns the two boxes from here on and deletes them with their row. The columns are
  // fixed: kollektif_bloklari expects the ratio in 0 and the cycles in 1.
  d_.kollektif_tablo->setCellWidget(i, 0, oran);
  d_.kollektif_tablo->setCellWidget(i, 1, cevrim);
  if (degisti_) emit degisti();
}

void HazirlikSayfasi::_kollektif_blok_sil() {
  const int n = d_.kollektif_tablo->rowCount();
  // The last block cannot be removed, so a spectrum always keeps at least one.
  if (n <= 1) return;
  const int r = d_.kollektif_tablo->currentRow();
  // Without a current row the last one is removed, so the button also works straight after blocks
  // were added.
  d_.kollektif_tablo->removeRow(r >= 0 ? r : n - 1);
  emit degisti();
}

// Returns the blocks in the order of the rows, unsorted, as pairs of amplitude ratio and cycles.
std::vector<std::pair<double, double>> HazirlikSayfasi::kollektif_bloklari() const {
  std::vector<std::pair<double, double>> b;
  for (int i = 0; i < d_.kollektif_tablo->rowCount(); ++i) {
    // The cast is unchecked and relies on kollektif_blok_ekle being the only place that adds rows,
    // since it puts a QDoubleSpinBox in both cells. A row inserted in another way would have a
    // null or wrong pointer here.
    const auto* oran = static_cast<QDoubleSpinBox*>(d_.kollektif_tablo->cellWidget(i, 0));
    const auto* cevrim = static_cast<QDoubleSpinBox*>(d_.kollektif_tablo->cellWidget(i, 1));
    b.emplace_back(metin::yuvarla(oran->value(), 6), cevrim->value());
  }
  return b;
}

// Shows either the cycle count or the spectrum. Hidden inputs keep their values, so switching back
// and forth loses nothing.
void HazirlikSayfasi::_genlik_goster() {
  const bool kol = d_.yorulma_genlik->currentData().toString() == "kollektif";
  d_.yorulma_form->setRowVisible(d_.cevrim_satiri, !kol);
  d_.yorulma_form->setRowVisible(d_.kollektif_kutu, kol);
}

// Hides rather than clears, so the values of the other mode return when the user switches back.
// With any index other than 0 or 1 all force inputs are hidden.
void HazirlikSayfasi::_yon_degisti(int i) {
  for (QDoubleSpinBox* k : d_.F) k->setVisible(i == 0);
  d_.F_dik->setVisible(i == 1);
  d_.F_dik_not->setVisible(i == 1);
}

// ---------------------------------------------------------------- what the window writes and reads

std::optional<int64_t> HazirlikSayfasi::kati_numarasi(int i) const {
  // An index outside the list, such as -1 in an empty box, yields an invalid QVariant. It has to
  // be told apart from a stored 0, which means the whole assembly, because toLongLong would give 0
  // for both.
  const QVariant veri = d_.kati_kutu->itemData(i);
  if (!veri.isValid()) return std::nullopt;
  return veri.toLongLong();
}

// The index for a solid number, or -1 if the box has no such entry; the reverse of kati_numarasi.
int HazirlikSayfasi::kati_sirasi(int64_t no) const {
  return d_.kati_kutu->findData(QVariant::fromValue<qlonglong>(no));
}

// Returns whether the choice changed. When it did, kati_secildi has already been emitted by the
// time this returns; when it returns false no signal came, and the caller must do any needed
// refresh itself.
bool HazirlikSayfasi::kati_sirasini_sec(int i) {
  if (i == d_.kati_kutu->currentIndex()) return false;
  d_.kati_kutu->setCurrentIndex(i);
  return true;
}

void HazirlikSayfasi::devir_yaz(const std::optional<std::string>& notlar, bool oneri) {
  // Set before the early return so that an old suggestion does not stay marked as visible. Without
  // notes the whole group is hidden, and the button with it.
  d_.devir_oneri_dugme->setVisible(oneri);
  if (!notlar) {
    d_.devir_kutu->hide();
    return;
  }
  d_.devir_etiket->setText(Q(*notlar));
  d_.devir_kutu->show();
}

void HazirlikSayfasi::secim_yaz(const std::string& metin) { d_.secim_etiket->setText(Q(metin)); }

void HazirlikSayfasi::renk_yaz(const std::string& metin) { d_.renk_etiket->setText(Q(metin)); }

// Replaces the whole list, so the selection is lost. Signals are blocked and kosul_secildi is not
// emitted; the caller has to clear any highlight and call durum_guncelle to update the delete
// button.
void HazirlikSayfasi::kosullari_yaz(const std::vector<std::string>& satirlar) {
  d_.kosul_liste->blockSignals(true);
  d_.kosul_liste->clear();
  for (const std::string& s : satirlar) d_.kosul_liste->addItem(Q(s));
  d_.kosul_liste->setCurrentRow(-1);
  d_.kosul_liste->blockSignals(false);
}

// Position of the selected condition, or -1 for none. It depends on the selection for the same
// reason as the signal connected in kosul_grubu_kur.
int HazirlikSayfasi::secili_kosul() const {
  const QList<QListWidgetItem*> s = d_.kosul_liste->selectedItems();
  return s.isEmpty() ? -1 : d_.kosul_liste->row(s.front());
}

bool HazirlikSayfasi::yuze_dik() const { return d_.yon_kutu->currentIndex() == 1; }

// Reads the three component boxes even while they are hidden, so ask yuze_dik first which kind of
// force applies.
std::array<double, 3> HazirlikSayfasi::kuvvet() const { return {d_.F[0]->value(), d_.F[1]->value(), d_.F[2]->value()}; }

double HazirlikSayfasi::dik_kuvvet() const { return d_.F_dik->value(); }

// Switches to the normal direction, which also swaps the visible boxes, and returns what the box
// really holds. That can differ from F: with one decimal 1234.56 becomes 1234.6, and values beyond
// ±1e9 are cut to the limit. Use the returned value when telling the user what was entered.
double HazirlikSayfasi::dik_kuvvet_yaz(double F) {
  d_.yon_kutu->setCurrentIndex(1);
  d_.F_dik->setValue(F);
  return d_.F_dik->value();
}

double HazirlikSayfasi::basinc() const { return d_.p_kutu->value(); }

// Marks the row of a solid chosen elsewhere, or none when r is negative. Signals are blocked so
// that the choice does not return to the window as tablo_secildi and start a loop.
void HazirlikSayfasi::kati_satirini_sec(int r) {
  d_.malzeme_tablo->blockSignals(true);
  if (r >= 0)
    d_.malzeme_tablo->selectRow(r);
  else
    d_.malzeme_tablo->clearSelection();
  d_.malzeme_tablo->blockSignals(false);
}

// Acts like a choice by the user: the label is refreshed and malzeme_degisti follows if the text
// changes to a known material.
void HazirlikSayfasi::ana_malzeme_yaz(const std::string& ad) { d_.malzeme_kutu->setCurrentText(Q(ad)); }

std::optional<double> HazirlikSayfasi::kenar() const {
  if (d_.kenar_oto->isChecked()) return std::nullopt;
  return d_.kenar_kutu->value();
}

bool HazirlikSayfasi::incelt() const { return d_.incelt_kutu->isChecked(); }

int HazirlikSayfasi::frekans_adedi() const { return d_.frekans_kutu->value(); }

int HazirlikSayfasi::burkulma_adedi() const { return d_.burkulma_kutu->value(); }

bool HazirlikSayfasi::yorulma_acik() const { return d_.yorulma_kutu->isChecked(); }

// Only the descriptions are shown here. Row i must stand for seam i of the caller's list, since
// secili_dikis returns a bare row number.
void HazirlikSayfasi::dikisleri_yaz(const std::vector<std::string>& satirlar) {
  d_.dikis_liste->clear();
  for (const std::string& s : satirlar) d_.dikis_liste->addItem(Q(s));
}

// Sets the tooltip of the last row. The list must not be empty: with no rows the index is -1,
// item() returns null and the call would go through a null pointer.
void HazirlikSayfasi::son_dikis_ipucu(const std::string& metin) {
  d_.dikis_liste->item(d_.dikis_liste->count() - 1)->setToolTip(Q(metin));
}

int HazirlikSayfasi::secili_dikis() const { return d_.dikis_liste->currentRow(); }

std::optional<double> HazirlikSayfasi::dikis_kalinligi() const {
  // The exact comparison works because the box rounds to one decimal and its minimum is exactly
  // 0.0, the position that reads "CAD'den".
  if (d_.dikis_t->value() == 0.0) return std::nullopt;
  return d_.dikis_t->value();
}

double HazirlikSayfasi::dikis_fat() const { return d_.dikis_fat->currentData().toDouble(); }

// Sets all button states in one place from the state of the window: var gates nearly everything,
// secim what acts on chosen faces, and calisiyor locks the controls during a run. The page does
// not call it by itself, so it must be called after every change of these states or of the
// selected condition.
void HazirlikSayfasi::durum_guncelle(bool var, bool secim, bool calisiyor, bool coklu_kati) {
  for (QWidget* w : std::initializer_list<QWidget*>{d_.sabit_dugme, d_.kuvvet_dugme, d_.basinc_dugme, d_.yatak_dugme})
    w->setEnabled(var && secim && !calisiyor);
  d_.yercekimi_kutu->setEnabled(var && !calisiyor);
  // Read from the list at the time of the call, not passed in, so the list must be up to date
  // first.
  d_.sil_dugme->setEnabled(secili_kosul() >= 0 && !calisiyor);
  d_.hesap_dugme->setEnabled(var && !calisiyor);
  d_.hesap_dugme->setText(calisiyor ? "Hesaplanıyor…" : "Hesapla");
  d_.kaydet_dugme->setEnabled(var && !calisiyor);
  // Locks the material boxes of all solids at once, because disabling the table also disables the
  // widgets in its cells.
  d_.malzeme_tablo->setEnabled(!calisiyor);
  d_.kati_kutu->setEnabled(coklu_kati && !calisiyor);
}

}  // namespace kmq::pencere
