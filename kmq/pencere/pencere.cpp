// Main window: frame, set-up and result pages, message box, menus, about box, support request.
#include "kmq/pencere/pencere.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "kmq/pencere/civata_penceresi.h"
#include "kmq/temel/destek.h"
#include "kmq/temel/gunluk.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/temel/hatalar.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/kimlik.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/temel/metin.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/temel/ucuncu_taraf.h"
#include "kmq/hesap/yorulma.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

// Builds the main window's widgets, connects their signals to the window's methods, and keeps
// button states, title and summary text in step with the set-up. The constructor makes the 3D
// view, fills three scrolling tabs from the page and group builders, then adds the menus and calls
// _durum_guncelle once the widgets exist. Slot bodies mostly run through koru, which gets the name
// of the place and a lambda. Edits end in _degisiklik, which sets degisti and the title star;
// those that outdate a result pass through _eskidi. closeEvent consults the same flag. proje_ac
// reads the idea folder into devir, and _devir_yaz shows it.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The name is what follows the last separator: "/a/b/plaka.step" gives "plaka.step", while a path
// ending in a separator gives an empty string.
std::string son_bilesen(const std::string& yol) { return fs::path(yol).filename().string(); }

// An absent string and an empty one count the same. After a true result the caller may dereference
// the optional without a further check.
bool dolu(const std::optional<std::string>& s) { return s && !s->empty(); }

// Qt's default locale becomes Turkish before the window exists, so every widget of it writes "2,5"
// and "1.000.000". Returns no parent.
QWidget* turkce_yerel() {
  // This runs as the argument of the QMainWindow initialiser, so it is evaluated before the base
  // constructor. In the constructor body it would come too late: the window would already hold the
  // former locale and pass it on to its child widgets.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  return nullptr;
}

}  // namespace

// A replaceable function object, so the way an address is opened can be swapped without touching
// destek_talebi. A false result makes that method show the address as text instead.
std::function<bool(const QUrl&)> AnaPencere::adres_acici = [](const QUrl& u) {
  return QDesktopServices::openUrl(u);
};

// ---------------------------------------------------------------- frame

AnaPencere::AnaPencere(bool ekran_disi) : QMainWindow(turkce_yerel()), sessiz(ekran_disi) {
  setWindowTitle(Q(std::string(AD) + " " + SURUM));
  // With the error_code overload a missing or unreachable icon file is a plain false and not an
  // exception; the window then simply keeps the default icon.
  std::error_code ec;
  if (fs::is_regular_file(SIMGE, ec)) setWindowIcon(QIcon(Q(SIMGE)));

  goruntu = new goruntu::Goruntu();
  connect(goruntu, &goruntu::Goruntu::yuz_tiklandi, this,
          [this](int no, bool ctrl) { koru("_yuz_tiklandi", [&] { _yuz_tiklandi(no, ctrl); }); });
  connect(goruntu, &goruntu::Goruntu::nokta_tiklandi, this,
          [this](int x, int y) { koru("nokta_oku", [&] { nokta_oku(x, y); }); });

  olcek = new RenkOlcegi();
  // The scale has a fixed width and no stretch in the row below, so the view takes all the
  // remaining width, and the full width while the scale is hidden.
  olcek->setFixedWidth(130);
  olcek->hide();

  auto* sol = new QWidget();
  auto* sl = new QHBoxLayout(sol);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addWidget(goruntu, 1);
  sl->addWidget(olcek);

  auto* bol = new QSplitter();
  bol->addWidget(sol);

  sekmeler = new QTabWidget();
  QWidget* hazirlik = _hazirlik();
  QWidget* sonuc_sayfasi = _sonuc_sayfasi();
  hareket_paneli = new hareket_paneli::HareketPaneli(this);
  const std::pair<const char*, QWidget*> sayfalar[] = {
      {"Hazırlık", hazirlik}, {"Sonuç", sonuc_sayfasi}, {"Hareket", hareket_paneli}};
  for (const auto& [baslik, sayfa] : sayfalar) {
    // The scroll area resizes its page to the viewport. Since the horizontal bar is off, a page
    // wider than the viewport would lose its right edge, which is why the tab side gets a computed
    // width further down.
    auto* kaydir = new QScrollArea();
    kaydir->setWidgetResizable(true);
    kaydir->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kaydir->setWidget(sayfa);
    tekerlek_odakta_hepsi(sayfa);
    sekmeler->addTab(kaydir, baslik);
  }
  sekmeler->setMinimumWidth(400);
  // Connected only after the tabs are in. QTabWidget emits currentChanged when the first tab is
  // added, so an earlier connection would run _sekme_degisti in the middle of construction.
  connect(sekmeler, &QTabWidget::currentChanged, this,
          [this](int i) { koru("_sekme_degisti", [&] { _sekme_degisti(i); }); });

  bol->addWidget(sekmeler);
  bol->setStretchFactor(0, 1);
  // 880 and 420 px; the tab side widens when this platform's fonts make a page wider, so that
  // no page is cut off at the right edge (pages scroll vertically only).
  int en_genis = 0;
  // The hint is taken from the page itself and not from its scroll area, because a scroll area can
  // shrink far below the content it holds.
  for (const auto& [baslik, sayfa] : sayfalar) en_genis = std::max(en_genis, sayfa->minimumSizeHint().width());
  const int sayfa = en_genis + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                    4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
  // With a widest page of 400 px, a 14 px scroll bar and a 1 px frame, sayfa is 400 + 14 + 4 + 8 =
  // 426. That beats the floor of 420, so the splitter starts with 874 and 426 px.
  const int sag = std::max(420, sayfa);
  bol->setSizes({1300 - sag, sag});

  // The default material was selected before its signal was connected, so the label with the
  // material values is still empty. This direct call fills it, and it needs the set-up page to be
  // built already.
  _malzeme_degisti(malzeme_kutu->currentText());
  setCentralWidget(bol);
  _menuler();
  statusBar()->showMessage("STEP dosyası açın (Dosya ▸ STEP aç…).");
  resize(1300, 820);
  // The off-screen window does not take the focus when shown and lies outside the usual desktop
  // area. The same flag was stored in sessiz, which keeps message boxes from being run.
  if (ekran_disi) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    move(-6000, -6000);
  }
  // Comes last because it touches widgets of the set-up page, the result page and the motion
  // panel, all of which must exist by then.
  _durum_guncelle();
}

AnaPencere::~AnaPencere() {
  // Blocks until the window's own worker and then the motion panel's worker have ended, before the
  // members and child widgets are destroyed. A null is_ means that no job is running.
  if (is_ != nullptr) is_->wait();
  if (hareket_paneli != nullptr && hareket_paneli->is_ != nullptr) hareket_paneli->is_->wait();
  if (goruntu != nullptr) goruntu->birak();
}

void AnaPencere::closeEvent(QCloseEvent* e) {
  koru("closeEvent", [&] {
    // The running job is tested before the save question, so the user is not asked about saving
    // when the window cannot close anyway. An ignored event leaves the window open.
    if (_hesap_suruyor()) {
      _ileti("Hesap sürüyor", "Hesap bitmeden pencere kapatılamaz.", "uyari");
      e->ignore();
      return;
    }
    if (!_kaydedilsin_mi()) {
      e->ignore();
      return;
    }
    // Reached only when closing can no longer be refused here; releasing the view earlier would
    // leave a cancelled close with a dead picture. The destructor calls birak again, so it has to
    // stand a second call.
    goruntu->birak();
    QMainWindow::closeEvent(e);
  });
}

// ---------------------------------------------------------------- set-up page

namespace {

// The slot of every analysis option: a changed option marks the set-up as changed.
auto degisiklik_islevi(AnaPencere* w) {
  // The lambda takes no parameters. Qt drops surplus signal arguments, so the same slot fits
  // signals that carry a bool, an int or a double.
  return [w] { koru("_degisiklik", [&] { w->_degisiklik(); }); };
}

}  // namespace

// File buttons (STEP, calculation file, save), the file name and the solid choice.
QGroupBox* AnaPencere::parca_grubu_kur() {
  auto* parca = new QGroupBox("Parça");
  auto* pf = new QFormLayout(parca);
  auto* satir = new QHBoxLayout();
  // The caption in this table does three jobs: it is the button text, part of the place name given
  // to koru, and the key by which the save button is found in the loop.
  const std::pair<const char*, std::function<void()>> dugmeler[] = {
      {"STEP aç…", [this] { step_ac_sor(); }},
      {"Hesap aç…", [this] { hesap_ac_sor(); }},
      {"Kaydet", [this] { hesap_kaydet_sor(); }},
  };
  for (const auto& [metin, islev] : dugmeler) {
    auto* d = new QPushButton(metin);
    const std::string yer = std::string("düğme ") + metin;
    // Both the place name and the function are copied into the lambda, because the table and the
    // loop variables are gone when the button is clicked.
    connect(d, &QPushButton::clicked, this, [yer, islev = islev] { koru(yer, islev); });
    satir->addWidget(d);
    // The comparison depends on the exact caption. If the caption changes in the table alone,
    // kaydet_dugme is never set here, and _durum_guncelle and the title logic lose the button they
    // rely on to reflect the state.
    if (std::string(metin) == "Kaydet") kaydet_dugme = d;
  }
  pf->addRow(satir);
  dosya_etiket = new QLabel("—");
  dosya_etiket->setWordWrap(true);
  // Plain text shows a file name literally, even when it contains characters that Qt would
  // otherwise take for markup.
  dosya_etiket->setTextFormat(Qt::PlainText);
  pf->addRow("Dosya", dosya_etiket);
  kati_kutu = new QComboBox();
  // The box is still empty here. Qt emits currentIndexChanged when the first item enters an empty
  // box, so filling it later runs _kati_degisti unless signals are blocked meanwhile.
  connect(kati_kutu, &QComboBox::currentIndexChanged, this,
          [this](int i) { koru("_kati_degisti", [&] { _kati_degisti(i); }); });
  pf->addRow("Katı", kati_kutu);
  return parca;
}

// Handover notes from BRELO (hidden until an idea folder is bound).
QGroupBox* AnaPencere::devir_grubu_kur() {
  devir_kutu = new QGroupBox("BRELO'dan gelen ihtiyaç notları");
  auto* dl = new QVBoxLayout(devir_kutu);
  devir_etiket = new QLabel();
  devir_etiket->setWordWrap(true);
  // The label interprets markup, so text from the handover file must pass through kacis before it
  // is put in; _devir_yaz does this.
  devir_etiket->setTextFormat(Qt::RichText);
  devir_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dl->addWidget(devir_etiket);
  devir_oneri_dugme = new QPushButton("Kuvvet kutusuna al");
  devir_oneri_dugme->setToolTip(
      "BRELO'dan gelen yükün büyüklüğünü «Yüze dik» kuvvetin F kutusuna yazar. Yüzü ve yönü siz seçersiniz; "
      "koşul kendiliğinden eklenmez (Kuvvet ekle).");
  connect(devir_oneri_dugme, &QPushButton::clicked, this,
          [this] { koru("devir_onerisini_al", [&] { devir_onerisini_al(); }); });
  devir_oneri_dugme->hide();
  dl->addWidget(devir_oneri_dugme);
  devir_kutu->hide();
  return devir_kutu;
}

// Selected faces and the colour key.
QGroupBox* AnaPencere::secim_grubu_kur() {
  auto* secim = new QGroupBox("Seçili yüzler (tıklayın; Ctrl ile ekle / çıkar)");
  auto* scl = new QVBoxLayout(secim);
  secim_etiket = new QLabel("Seçim yok");
  secim_etiket->setWordWrap(true);
  secim_etiket->setTextFormat(Qt::PlainText);
  scl->addWidget(secim_etiket);
  renk_etiket = new QLabel();
  renk_etiket->setWordWrap(true);
  renk_etiket->setStyleSheet("color: #555;");
  scl->addWidget(renk_etiket);
  return secim;
}

// Force boxes: Fx, Fy, Fz, and the normal force F with its note (both hidden at first).
QHBoxLayout* AnaPencere::kuvvet_satiri_kur() {
  auto* kuvvet_satiri = new QHBoxLayout();
  // F is read by position: the bearing load slot takes F[0], F[1] and F[2] as Fx, Fy and Fz.
  // Clearing first keeps exactly these three boxes in that order.
  F.clear();
  for (const char* ad : {"Fx", "Fy", "Fz"}) {
    auto* k = new QDoubleSpinBox();
    k->setRange(-1e9, 1e9);
    // The box rounds its value to the decimals shown, so 12.34 typed or set from code is held as
    // 12.3.
    k->setDecimals(1);
    k->setSingleStep(100);
    k->setPrefix(QString(ad) + " ");
    F.push_back(k);
    kuvvet_satiri->addWidget(k);
  }
  F_dik = new QDoubleSpinBox();
  F_dik->setRange(-1e9, 1e9);
  F_dik->setDecimals(1);
  F_dik->setSingleStep(100);
  F_dik->setPrefix("F ");
  F_dik->setSuffix(" N");
  F_dik->setToolTip("Artı değer yüzü içeri iter (basınçla aynı işaret).");
  F_dik_not = new QLabel("artı = yüzü içeri iter");
  // The casts give the braced list a single element type; a spin box pointer and a label pointer
  // on their own would not let the compiler deduce one.
  for (QWidget* w : {static_cast<QWidget*>(F_dik), static_cast<QWidget*>(F_dik_not)}) {
    w->hide();
    kuvvet_satiri->addWidget(w);
  }
  return kuvvet_satiri;
}

// Supports and loads: their buttons and inputs, the condition list.
QGroupBox* AnaPencere::kosul_grubu_kur() {
  auto* kosul = new QGroupBox("Mesnet ve yükler");
  auto* kl = new QVBoxLayout(kosul);
  sabit_dugme = new QPushButton("Seçili yüzleri sabitle (ankastre)");
  connect(sabit_dugme, &QPushButton::clicked, this, [this] { koru("sabitle", [&] { sabitle(); }); });
  kl->addWidget(sabit_dugme);
  auto* yon_satiri = new QHBoxLayout();
  yon_satiri->addWidget(new QLabel("Kuvvet yönü"));
  yon_kutu = new QComboBox();
  // The position of the two entries carries the meaning: index 0 shows the component boxes and
  // index 1 the normal force. _yon_degisti and devir_onerisini_al use these numbers, so a new
  // entry belongs at the end.
  yon_kutu->addItem("Bileşenlerle (x, y, z)");
  yon_kutu->addItem("Yüze dik (düzlem yüz)");
  // Connected after the entries are added, so the first selection does not fire. _yon_degisti uses
  // boxes that kuvvet_satiri_kur creates only further down, and their initial visibility already
  // matches index 0.
  connect(yon_kutu, &QComboBox::currentIndexChanged, this,
          [this](int i) { koru("_yon_degisti", [&] { _yon_degisti(i); }); });
  yon_satiri->addWidget(yon_kutu, 1);
  kl->addLayout(yon_satiri);
  kl->addLayout(kuvvet_satiri_kur());
  kuvvet_dugme = new QPushButton("Kuvvet ekle (toplam, N)");
  connect(kuvvet_dugme, &QPushButton::clicked, this, [this] { koru("_kuvvet_dugmesi", [&] { _kuvvet_dugmesi(); }); });
  kl->addWidget(kuvvet_dugme);
  yatak_dugme = new QPushButton("Yatak yükü ekle (delik / mil yüzü; Fx, Fy, Fz)");
  yatak_dugme->setToolTip(
      "Pim ya da mil yükü: eksene dik kısmı yükün baktığı yarıya kosinüs dağılımlı basınçla (düzgün dağılmış "
      "kuvvet delik çevresinde gerilmeyi düşük verir).");
  connect(yatak_dugme, &QPushButton::clicked, this, [this] {
    // The three components are read at the moment of the click, so the load carries what the boxes
    // hold then and not what they held when the page was built.
    koru("yatak_yuku_ekle", [&] { yatak_yuku_ekle({F[0]->value(), F[1]->value(), F[2]->value()}); });
  });
  kl->addWidget(yatak_dugme);
  auto* basinc_satiri = new QHBoxLayout();
  p_kutu = new QDoubleSpinBox();
  p_kutu->setRange(-1e6, 1e6);
  p_kutu->setDecimals(3);
  p_kutu->setSuffix(" MPa");
  basinc_satiri->addWidget(p_kutu);
  basinc_dugme = new QPushButton("Basınç ekle (artı = içeri)");
  connect(basinc_dugme, &QPushButton::clicked, this,
          [this] { koru("basinc_ekle", [&] { basinc_ekle(p_kutu->value()); }); });
  basinc_satiri->addWidget(basinc_dugme);
  kl->addLayout(basinc_satiri);
  yercekimi_kutu = new QCheckBox("Kendi ağırlığı (yer çekimi, −z)");
  connect(yercekimi_kutu, &QCheckBox::toggled, this, [this](bool a) { koru("_yercekimi", [&] { _yercekimi(a); }); });
  kl->addWidget(yercekimi_kutu);
  kosul_liste = new QListWidget();
  kosul_liste->setMaximumHeight(110);
  // Qt reports row -1 when no row is current, for example after the list is emptied, so
  // _kosul_secildi has to accept a negative index.
  connect(kosul_liste, &QListWidget::currentRowChanged, this,
          [this](int i) { koru("_kosul_secildi", [&] { _kosul_secildi(i); }); });
  kl->addWidget(kosul_liste);
  sil_dugme = new QPushButton("Seçili koşulu sil");
  connect(sil_dugme, &QPushButton::clicked, this, [this] { koru("kosul_sil", [&] { kosul_sil(); }); });
  kl->addWidget(sil_dugme);
  return kosul;
}

// The material names of the table; none, with the error kept, when the table cannot be read.
void AnaPencere::malzeme_adlarini_oku() {
  malzeme_adlari.clear();
  // Only these two kinds of error are caught and kept as text; others reach the caller.
  // _malzeme_degisti shows the kept text instead of its usual hint, so the user learns why the
  // list is empty.
  try {
    for (const malzeme::Malzeme& m : malzeme::ara("")) malzeme_adlari.push_back(m.ad);
  } catch (const DosyaYokHatasi& h) {
    malzeme_adlari.clear();
    malzeme_hatasi = h.what();
  } catch (const YuklemeHatasi& h) {
    malzeme_adlari.clear();
    malzeme_hatasi = h.what();
  }
}

// Material: the main material and the per-solid table (hidden until an assembly is open).
QGroupBox* AnaPencere::malzeme_grubu_kur() {
  auto* malzeme = new QGroupBox("Malzeme (ORVIK QUOREL tablosu)");
  auto* ml = new QVBoxLayout(malzeme);
  malzeme_adlarini_oku();
  malzeme_kutu = _malzeme_kutusu(malzeme_adlari);
  // The default is chosen only when the table holds it. The box is editable, so setting an unknown
  // name would write it into the edit field with no list entry behind it.
  if (std::find(malzeme_adlari.begin(), malzeme_adlari.end(), VARSAYILAN_MALZEME) != malzeme_adlari.end())
    malzeme_kutu->setCurrentText(VARSAYILAN_MALZEME);
  // In an editable box this signal also fires while the user types, so _malzeme_degisti gets
  // unfinished names and must treat an unknown one as normal.
  connect(malzeme_kutu, &QComboBox::currentTextChanged, this,
          [this](const QString& ad) { koru("_malzeme_degisti", [&] { _malzeme_degisti(ad); }); });
  ml->addWidget(malzeme_kutu);
  malzeme_etiket = new QLabel();
  malzeme_etiket->setWordWrap(true);
  malzeme_etiket->setTextFormat(Qt::PlainText);
  ml->addWidget(malzeme_etiket);
  tablo_etiket = new QLabel(
      "Katı başına malzeme — seçilmeyen katı yukarıdaki ana malzemeyle; satır seçilince katı görünüşte açık mavi:");
  tablo_etiket->setWordWrap(true);
  ml->addWidget(tablo_etiket);
  malzeme_tablo = new QTableWidget(0, 2);
  malzeme_tablo->setHorizontalHeaderLabels({"Katı", "Malzeme"});
  malzeme_tablo->verticalHeader()->hide();
  malzeme_tablo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  malzeme_tablo->horizontalHeader()->setStretchLastSection(true);
  malzeme_tablo->setSelectionBehavior(QAbstractItemView::SelectRows);
  malzeme_tablo->setSelectionMode(QAbstractItemView::SingleSelection);
  malzeme_tablo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  malzeme_tablo->setMaximumHeight(230);
  connect(malzeme_tablo, &QTableWidget::itemSelectionChanged, this,
          [this] { koru("_tablo_secimi", [&] { _tablo_secimi(); }); });
  // A click on a row that is already selected does not change the selection, so
  // itemSelectionChanged stays silent; cellClicked covers that case.
  connect(malzeme_tablo, &QTableWidget::cellClicked, this,
          [this](int r, int) { koru("_tablo_satiri", [&] { _tablo_satiri(r); }); });
  ml->addWidget(malzeme_tablo);
  tablo_etiket->hide();
  malzeme_tablo->hide();
  return malzeme;
}

// Analysis options: mesh edge, refinement, natural frequency and buckling mode counts.
void AnaPencere::ag_seceneklerini_kur(QFormLayout* hf) {
  const auto degisiklik = degisiklik_islevi(this);
  kenar_oto = new QCheckBox("Otomatik");
  kenar_oto->setChecked(true);
  kenar_kutu = new QDoubleSpinBox();
  kenar_kutu->setRange(0.05, 1000);
  kenar_kutu->setDecimals(2);
  kenar_kutu->setSuffix(" mm");
  kenar_kutu->setValue(5.0);
  // Disabled by hand because the check box was set before its slot was connected. From then on the
  // slot keeps the two opposed: automatic on means that the value cannot be edited.
  kenar_kutu->setEnabled(false);
  connect(kenar_oto, &QCheckBox::toggled, this, [this](bool a) { kenar_kutu->setEnabled(!a); });
  connect(kenar_oto, &QCheckBox::toggled, this, degisiklik);
  connect(kenar_kutu, &QDoubleSpinBox::valueChanged, this, degisiklik);
  auto* kenar_satiri = new QHBoxLayout();
  kenar_satiri->addWidget(kenar_oto);
  kenar_satiri->addWidget(kenar_kutu);
  hf->addRow("Ağ kenar boyu", kenar_satiri);
  incelt_kutu = new QCheckBox("Delik ve iç yuvarlatmalarda incelt");
  incelt_kutu->setChecked(true);
  incelt_kutu->setToolTip(
      "Yarıçapı ağ kenarının iki katından küçük delik, iç yuvarlatma ve kanal yüzlerinde ağ yerel olarak incelir "
      "(hedef kenar yarıçap / 4). Kapalıyken bu yerlerde gerilme düşük çıkabilir (omuzlu milde %25).");
  connect(incelt_kutu, &QCheckBox::toggled, this, degisiklik);
  hf->addRow("", incelt_kutu);
  frekans_kutu = new QSpinBox();
  frekans_kutu->setRange(0, 20);
  frekans_kutu->setValue(6);
  // Qt shows the special text when the box stands at its minimum. The value 0 therefore reads as
  // "not calculated", and the buckling box below uses the same convention and starts there.
  frekans_kutu->setSpecialValueText("hesaplanmaz");
  connect(frekans_kutu, &QSpinBox::valueChanged, this, degisiklik);
  hf->addRow("Doğal frekans adedi", frekans_kutu);
  burkulma_kutu = new QSpinBox();
  burkulma_kutu->setRange(0, 10);
  burkulma_kutu->setValue(0);
  burkulma_kutu->setSpecialValueText("hesaplanmaz");
  burkulma_kutu->setToolTip(
      "Doğrusal burkulma: yükler hangi katına çıkınca parça burkulur (kip başına yük katsayısı). Statiğin üstüne "
      "süre ekler (ölçümde %30–70).");
  connect(burkulma_kutu, &QSpinBox::valueChanged, this, degisiklik);
  hf->addRow("Burkulma kipi adedi", burkulma_kutu);
}

// Fatigue rows of load ratio, amplitude kind and cycle count.
void AnaPencere::cevrim_satirlarini_kur() {
  yorulma_R = new QDoubleSpinBox();
  yorulma_R->setRange(-1.0, 1.0);
  yorulma_R->setSingleStep(0.1);
  yorulma_R->setDecimals(2);
  yorulma_R->setValue(-1.0);
  yorulma_R->setToolTip(
      "Alt yük / üst yük: −1 tam değişken (iki yöne eşit), 0 titreşimli (sıfırla üst yük arası), 1'e yaklaştıkça "
      "sabit yük.");
  _yorulma_form->addRow("Yük oranı R (alt / üst)", yorulma_R);
  // Kept as a member because _genlik_goster hides and shows this form row by passing its layout to
  // the form.
  _cevrim_satiri = new QHBoxLayout();
  yorulma_sonsuz = new QCheckBox("Sonsuz");
  yorulma_sonsuz->setChecked(true);
  // A double box with no decimals is used for a whole number, because the upper limit of 1e10 does
  // not fit the int of a QSpinBox, which usually ends at 2147483647.
  yorulma_N = new QDoubleSpinBox();
  yorulma_N->setRange(1000, 1e10);
  yorulma_N->setDecimals(0);
  yorulma_N->setGroupSeparatorShown(true);
  yorulma_N->setValue(1000000);
  yorulma_N->setEnabled(false);
  connect(yorulma_sonsuz, &QCheckBox::toggled, this, [this](bool a) { yorulma_N->setEnabled(!a); });
  _cevrim_satiri->addWidget(yorulma_sonsuz);
  _cevrim_satiri->addWidget(yorulma_N);
  yorulma_genlik = new QComboBox();
  // The second argument is the key stored with the entry. _genlik_goster compares that key, so the
  // visible text may change freely but the key may not.
  yorulma_genlik->addItem("Sabit genlik", "sabit");
  yorulma_genlik->addItem("Değişken (yük kollektifi)", "kollektif");
  yorulma_genlik->setToolTip(
      "Değişken genlikte yük bloklar hâlinde verilir: her blokta genlik oranı (bu hesabın yüküne göre) ve çevrim "
      "sayısı; hasar doğrusal toplanır (Miner).");
  _yorulma_form->addRow("Genlik", yorulma_genlik);
  _yorulma_form->addRow("Çevrim sayısı", _cevrim_satiri);
}

// The load spectrum: block table with its buttons, damage summation and allowed damage.
QWidget* AnaPencere::kollektif_alani_kur() {
  // The whole spectrum area sits in one widget, so a single form row can be switched off together
  // with everything in it.
  kollektif_kutu = new QWidget();
  auto* kol = new QVBoxLayout(kollektif_kutu);
  kol->setContentsMargins(0, 0, 0, 0);
  kollektif_tablo = new QTableWidget(0, 2);
  kollektif_tablo->setHorizontalHeaderLabels({"Genlik oranı", "Çevrim"});
  kollektif_tablo->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  kollektif_tablo->verticalHeader()->hide();
  kollektif_tablo->setMinimumHeight(110);
  kollektif_tablo->setToolTip(
      "Genlik oranı 1 = bu hesabın yükü (üst yük); 0,5 = yarısı. Alt yük her blokta R × üst yük.");
  kol->addWidget(kollektif_tablo);
  auto* blok_satiri = new QHBoxLayout();
  auto* blok_ekle = new QPushButton("Blok ekle");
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
  kollektif_miner = new QComboBox();
  kollektif_miner->addItem("Haibach", "haibach");
  kollektif_miner->addItem("Temel Miner", "temel");
  kollektif_miner->setToolTip(
      "Haibach: dayanım sınırının altındaki bloklar da hasar verir (eğim 2k − 1). Temel Miner: her yerde eğim k — "
      "en güvenli yan.");
  kf->addRow("Hasar toplama", kollektif_miner);
  kollektif_izin = new QDoubleSpinBox();
  // The lower limit keeps the allowed damage sum above zero.
  kollektif_izin->setRange(0.01, 10.0);
  kollektif_izin->setDecimals(2);
  kollektif_izin->setSingleStep(0.1);
  kollektif_izin->setValue(1.0);
  kollektif_izin->setToolTip(
      "İzin verilen hasar toplamı (Miner'in tanımı 1). Deneyim daha küçük bir değer önerebilir; değer kaynak "
      "kitapta.");
  kf->addRow("İzin verilen hasar", kollektif_izin);
  kol->addLayout(kf);
  return kollektif_kutu;
}

// Weld seams: list, FAT class, plate thickness and the add / remove buttons; no seams yet.
QGroupBox* AnaPencere::dikis_grubu_kur() {
  // The stored seams are emptied together with the creation of an empty list widget, so that the
  // data and the visible rows start out in step.
  dikisler.clear();
  dikis_kutu = new QGroupBox("Kaynak dikişleri (sıcak nokta, yaklaşık)");
  dikis_kutu->setToolTip(
      "IIW sıcak nokta yöntemine dayalı yaklaşık hesap. Önce dikiş yüzünü (iç köşe dikişinin dış yüzü), sonra Ctrl "
      "ile levha yüzünü seçin: dikiş ucu iki yüzün ortak kenarıdır. Dikiş ucunda ağ kendiliğinden incelir. Montajda "
      "dikiş ve levha ayrı katılar olabilir (dikiş gövdesi levhaya değmeli).");
  auto* dkl = new QVBoxLayout(dikis_kutu);
  dikis_liste = new QListWidget();
  dikis_liste->setMaximumHeight(70);
  // A very small minimum lets the layout squeeze the list, so it does not widen the page, whose
  // minimum width decides the size of the tab side. Long seam texts get a horizontal scroll bar
  // instead.
  dikis_liste->setMinimumWidth(10);
  dikis_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  dkl->addWidget(dikis_liste);
  auto* df = new QFormLayout();
  dikis_fat = new QComboBox();
  for (const kaynak::FatSinifi& f : kaynak::FAT_SINIFLARI) {
    dikis_fat->addItem(f.etiket, f.FAT);
    // addItem has just appended the entry, so its index is count() - 1. The role attaches the
    // explanation to that one entry and not to the whole box.
    dikis_fat->setItemData(dikis_fat->count() - 1, QString(f.aciklama), Qt::ToolTipRole);
  }
  dikis_fat->setToolTip(
      "FAT sınıfı: 2·10⁶ çevrimdeki gerilme aralığı dayanımı (MPa). Hangisinin uygun olduğu kullanıcının seçimidir.");
  df->addRow("FAT sınıfı", dikis_fat);
  dikis_t = new QDoubleSpinBox();
  dikis_t->setRange(0.0, 500.0);
  dikis_t->setDecimals(1);
  dikis_t->setSuffix(" mm");
  // Shown at the minimum, which is 0. A thickness of 0 thus stands for "take it from the CAD
  // model", while a value above it is one the user typed.
  dikis_t->setSpecialValueText("CAD'den");
  dikis_t->setValue(0.0);
  df->addRow("Levha kalınlığı", dikis_t);
  dkl->addLayout(df);
  auto* dikis_satiri = new QHBoxLayout();
  auto* dikis_ekle_d = new QPushButton("Seçili iki yüzden ekle");
  connect(dikis_ekle_d, &QPushButton::clicked, this, [this] { koru("dikis_ekle", [&] { dikis_ekle(); }); });
  auto* dikis_sil_d = new QPushButton("Dikişi sil");
  connect(dikis_sil_d, &QPushButton::clicked, this, [this] { koru("_dikis_sil", [&] { _dikis_sil(); }); });
  dikis_satiri->addWidget(dikis_ekle_d);
  dikis_satiri->addWidget(dikis_sil_d);
  dkl->addLayout(dikis_satiri);
  return dikis_kutu;
}

// Fatigue rows of surface, consequence of failure, inspection and the convergence check.
void AnaPencere::yorulma_secimlerini_kur() {
  yorulma_yuzey = new QComboBox();
  for (const auto& [ad, Rz] : yorulma::YUZEYLER)
    yorulma_yuzey->addItem(Q(ad + " (Rz " + metin::sayi(Rz, 0) + " µm)"), Rz);
  // The default is picked by position, so reordering yorulma::YUZEYLER silently changes which
  // surface a new set-up starts with.
  yorulma_yuzey->setCurrentIndex(2);
  _yorulma_form->addRow("Yüzey", yorulma_yuzey);
  yorulma_hasar = new QComboBox();
  for (const auto& [anahtar, ad] : yorulma::HASAR_ADI) {
    // The name is cut after its first code point and not after its first byte: a letter such as ş
    // takes two bytes in UTF-8, and a cut between them would leave invalid text on both sides. The
    // name must not be empty, because substr(1) then throws. The key is stored unchanged as item
    // data.
    const std::u32string u = metin::utf32(ad);
    const std::string bas = metin::buyuk(metin::utf8(u.substr(0, 1)));
    yorulma_hasar->addItem(Q(bas + metin::kucuk(metin::utf8(u.substr(1)))), Q(anahtar));
  }
  yorulma_hasar->setToolTip(
      "Parça kırılırsa sonucu: emniyet katsayısını seçer (yüksek 1,5; orta 1,4; düşük 1,3 — düzenli muayenede 1,35 "
      "/ 1,25 / 1,2).");
  _yorulma_form->addRow("Hasarın sonucu", yorulma_hasar);
  yorulma_muayene = new QCheckBox("Düzenli muayene var");
  _yorulma_form->addRow("", yorulma_muayene);
  yorulma_yakinsama = new QCheckBox("Sıcak noktada yakınsama denetimi");
  yorulma_yakinsama->setChecked(true);
  yorulma_yakinsama->setToolTip(
      "En elverişsiz noktanın çevresinde ağ yarıya inceltilip yeniden çözülür; sonuç %5'ten çok değişirse uyarır, "
      "karar büyük değerle. Süre ≈ 2 kat.");
  _yorulma_form->addRow("", yorulma_yakinsama);
}

// Every fatigue input marks the set-up as changed.
void AnaPencere::yorulma_degisikliklerini_bagla() {
  // Runs after the defaults are set, so setting them does not mark anything. The cells of the
  // spectrum table are not listed here because kollektif_blok_ekle connects each new pair itself.
  const auto degisiklik = degisiklik_islevi(this);
  connect(yorulma_kutu, &QGroupBox::toggled, this, degisiklik);
  connect(yorulma_R, &QDoubleSpinBox::valueChanged, this, degisiklik);
  connect(yorulma_sonsuz, &QCheckBox::toggled, this, degisiklik);
  connect(yorulma_N, &QDoubleSpinBox::valueChanged, this, degisiklik);
  connect(yorulma_yuzey, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(yorulma_hasar, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(yorulma_muayene, &QCheckBox::toggled, this, degisiklik);
  connect(yorulma_yakinsama, &QCheckBox::toggled, this, degisiklik);
  connect(yorulma_genlik, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(kollektif_miner, &QComboBox::currentIndexChanged, this, degisiklik);
  connect(kollektif_izin, &QDoubleSpinBox::valueChanged, this, degisiklik);
}

// Fatigue: the checkable group with its cycle rows, load spectrum, seams and options.
QGroupBox* AnaPencere::yorulma_grubu_kur() {
  yorulma_kutu = new QGroupBox("Yorulma (yaklaşık hesap, yalnız çelik)");
  yorulma_kutu->setCheckable(true);
  yorulma_kutu->setChecked(false);
  yorulma_kutu->setToolTip(
      "FKM yöntemine dayalı yaklaşık yorulma hesabı: yerel gerilme, kaynaksız, sabit genlik. Verdiğiniz yükler ÜST "
      "yüktür; alt yük = R × üst yük.");
  // The form must exist before the row builders run, because they add straight into it. The order
  // of these calls is also the order of the rows on the page.
  _yorulma_form = new QFormLayout(yorulma_kutu);
  cevrim_satirlarini_kur();
  _yorulma_form->addRow(kollektif_alani_kur());
  _yorulma_form->addRow(dikis_grubu_kur());

  // The table starts with three blocks: full load for 1,000 cycles, 0.6 of it for 100,000 and 0.3
  // of it for 10,000,000. The false argument keeps this filling from counting as a change by the
  // user.
  for (const auto& [p, n] : {std::pair{1.0, 1000.0}, std::pair{0.6, 100000.0}, std::pair{0.3, 10000000.0}})
    kollektif_blok_ekle(p, n, false);
  connect(yorulma_genlik, &QComboBox::currentIndexChanged, this,
          [this](int) { koru("_genlik_goster", [&] { _genlik_goster(); }); });
  // Called once by hand because the first amplitude kind was selected before the connection above.
  // Both rows it switches must already be in the form, as the form looks them up there.
  _genlik_goster();
  yorulma_secimlerini_kur();

  yorulma_degisikliklerini_bagla();
  return yorulma_kutu;
}

// The analysis group: options, fatigue, the run button and the progress log.
QGroupBox* AnaPencere::hesap_grubu_kur() {
  auto* hesap = new QGroupBox("Hesap");
  auto* hf = new QFormLayout(hesap);
  ag_seceneklerini_kur(hf);
  hf->addRow(yorulma_grubu_kur());

  hesap_dugme = new QPushButton("Hesapla");
  connect(hesap_dugme, &QPushButton::clicked, this, [this] { koru("hesapla", [&] { hesapla(); }); });
  hf->addRow(hesap_dugme);
  ilerleme_kutu = new QPlainTextEdit();
  ilerleme_kutu->setReadOnly(true);
  ilerleme_kutu->setMaximumHeight(110);
  hf->addRow(ilerleme_kutu);
  return hesap;
}

// Stacks the set-up groups; the order of the calls is the order on the page, and the final stretch
// keeps the groups at the top. The group builders create the member widgets of the set-up, so this
// has to run before anything that reads them, such as _malzeme_degisti and _durum_guncelle in the
// constructor.
QWidget* AnaPencere::_hazirlik() {
  auto* sayfa = new QWidget();
  auto* sutun = new QVBoxLayout(sayfa);
  sutun->addWidget(parca_grubu_kur());
  sutun->addWidget(devir_grubu_kur());
  sutun->addWidget(secim_grubu_kur());
  sutun->addWidget(kosul_grubu_kur());
  sutun->addWidget(malzeme_grubu_kur());
  sutun->addWidget(hesap_grubu_kur());
  sutun->addStretch(1);
  return sayfa;
}

// ---------------------------------------------------------------- result page

QWidget* AnaPencere::_sonuc_sayfasi() {
  auto* sayfa = new QWidget();
  auto* sutun = new QVBoxLayout(sayfa);
  auto* grup = new QGroupBox("Sonuç");
  auto* gl = new QVBoxLayout(grup);
  // The display options and the show button share this one redraw, so a changed option redraws the
  // result from the current state of all the boxes instead of patching the picture.
  const auto ciz = [this] { koru("sonucu_ciz", [&] { sonucu_ciz(); }); };
  ozet_etiket = new QLabel("Hesap yok");
  ozet_etiket->setWordWrap(true);
  ozet_etiket->setTextFormat(Qt::PlainText);
  ozet_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  gl->addWidget(ozet_etiket);
  gosterim_kutu = new QComboBox();
  connect(gosterim_kutu, &QComboBox::currentIndexChanged, this, [ciz](int) { ciz(); });
  gl->addWidget(gosterim_kutu);
  sekil_kutu = new QCheckBox("Şekil değiştirmiş göster (büyütülmüş)");
  // Checked before the signal is connected, so building the page does not ask for a drawing. The
  // box that marks the largest value keeps the same order.
  sekil_kutu->setChecked(true);
  connect(sekil_kutu, &QCheckBox::toggled, this, [ciz](bool) { ciz(); });
  gl->addWidget(sekil_kutu);
  olcek_kutu = new QCheckBox(OLCEK_METNI[0].metin);
  olcek_kutu->setToolTip(OLCEK_METNI[0].ipucu);
  connect(olcek_kutu, &QCheckBox::toggled, this, [ciz](bool) { ciz(); });
  gl->addWidget(olcek_kutu);
  en_buyuk_kutu = new QCheckBox("En büyük değerin yerini işaretle");
  en_buyuk_kutu->setChecked(true);
  connect(en_buyuk_kutu, &QCheckBox::toggled, this, [ciz](bool) { ciz(); });
  gl->addWidget(en_buyuk_kutu);
  auto* satir = new QHBoxLayout();
  model_dugme = new QPushButton("Modele dön");
  connect(model_dugme, &QPushButton::clicked, this, [this] { koru("model_kipi", [&] { model_kipi(); }); });
  sonuc_dugme = new QPushButton("Sonucu göster");
  connect(sonuc_dugme, &QPushButton::clicked, this, ciz);
  satir->addWidget(model_dugme);
  satir->addWidget(sonuc_dugme);
  gl->addLayout(satir);
  pdf_dugme = new QPushButton("PDF hesap raporu kaydet…");
  connect(pdf_dugme, &QPushButton::clicked, this, [this] { koru("pdf_kaydet_sor", [&] { pdf_kaydet_sor(); }); });
  gl->addWidget(pdf_dugme);
  sutun->addWidget(grup);
  auto* nokta = new QGroupBox("Nokta değeri");
  auto* nl = new QVBoxLayout(nokta);
  nokta_etiket = new QLabel(BOS_NOKTA);
  nokta_etiket->setWordWrap(false);
  nokta_etiket->setTextFormat(Qt::PlainText);
  nokta_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  nl->addWidget(nokta_etiket);
  sutun->addWidget(nokta);
  sutun->addStretch(1);
  return sayfa;
}

// ---------------------------------------------------------------- menus

void AnaPencere::_menuler() {
  // Creates one menu entry owned by the window, sets a shortcut only when one is given, and runs
  // the function under koru with "menü " and the caption as the place name. The action is returned
  // so that a caller can keep it, as is done for destek_eylemi.
  const auto eylem = [this](QMenu* menu, const QString& ad, std::function<void()> islev,
                            const QString& kisayol = {}) {
    auto* a = new QAction(ad, this);
    if (!kisayol.isEmpty()) a->setShortcut(QKeySequence(kisayol));
    const std::string yer = "menü " + ad.toStdString();
    connect(a, &QAction::triggered, this, [yer, islev = std::move(islev)](bool) { koru(yer, islev); });
    menu->addAction(a);
    return a;
  };
  QMenu* dosya = menuBar()->addMenu("&Dosya");
  eylem(dosya, "STEP aç…", [this] { step_ac_sor(); }, "Ctrl+O");
  eylem(dosya, "Hesap dosyası aç…", [this] { hesap_ac_sor(); }, "Ctrl+Shift+O");
  eylem(dosya, "Hesabı kaydet", [this] { hesap_kaydet_sor(false); }, "Ctrl+S");
  eylem(dosya, "Hesabı farklı kaydet…", [this] { hesap_kaydet_sor(true); }, "Ctrl+Shift+S");
  dosya->addSeparator();
  eylem(dosya, "PDF hesap raporu kaydet…", [this] { pdf_kaydet_sor(); }, "Ctrl+P");
  dosya->addSeparator();
  // Leaving through the menu calls close(), which sends a close event. It therefore meets the same
  // checks in closeEvent as the window's own close button.
  eylem(dosya, "Çıkış", [this] { close(); }, "Ctrl+Q");

  QMenu* gorunum = menuBar()->addMenu("&Görünüm");
  // The view lambdas hold this pointer by value, so the view must have been created before the
  // menus; the constructor keeps that order.
  goruntu::Goruntu* g = goruntu;
  eylem(gorunum, "Sığdır", [g] { g->sigdir(); }, "F");
  const std::array<std::array<const char*, 3>, 4> yonler{{{"İzometrik", "izometrik", "Ctrl+1"},
                                                          {"Ön", "on", "Ctrl+2"},
                                                          {"Üst", "ust", "Ctrl+3"},
                                                          {"Sağ", "sag", "Ctrl+4"}}};
  for (const auto& [metin, ad, kisayol] : yonler) {
    const std::string yon_adi = ad;
    eylem(gorunum, metin, [g, yon_adi] { g->yon(yon_adi); }, kisayol);
  }
  gorunum->addSeparator();
  eylem(gorunum, "Model", [this] { model_kipi(); }, "Ctrl+M");
  eylem(gorunum, "Sonuç", [this] { sonucu_ciz(false); }, "Ctrl+R");

  QMenu* hesap = menuBar()->addMenu("&Hesap");
  eylem(hesap, "Hesapla", [this] { hesapla(false); }, "F5");
  eylem(hesap, "Cıvata bağlantısı…", [this] { civata_ac(); });

  QMenu* yardim = menuBar()->addMenu("&Yardım");
  destek_eylemi = eylem(yardim, "Destek talebi", [this] { destek_talebi(); });
  yardim->addSeparator();
  eylem(yardim, "Hakkında…", [this] { hakkinda(); });
}

// ---------------------------------------------------------------- message box, about, support

void AnaPencere::_ileti(const std::string& baslik, const std::string& metin, const std::string& tur) {
  // The message is recorded before the silent mode is tested, so the last title and text can be
  // read even when no box appears.
  son_ileti = std::make_pair(baslik, metin);
  if (sessiz) return;
  QMessageBox k(this);
  // "hata" gives the critical icon and "uyari" the warning icon; any other kind falls back to
  // plain information.
  k.setIcon(tur == "hata" ? QMessageBox::Critical : tur == "uyari" ? QMessageBox::Warning : QMessageBox::Information);
  k.setWindowTitle(Q(baslik));
  // Messages can contain paths and other outside text, which plain text shows as it stands. The
  // exec call below blocks until the user answers.
  k.setTextFormat(Qt::PlainText);
  k.setText(Q(metin));
  k.addButton("Tamam", QMessageBox::AcceptRole);
  k.exec();
}

// ---------------------------------------------------------------- what the motion tab reaches

void AnaPencere::ileti(const std::string& baslik, const std::string& metin, const std::string& tur) {
  _ileti(baslik, metin, tur);
}

// No timeout is passed, so the text stays in the status bar until another message replaces or
// clears it.
void AnaPencere::durum_yaz(const std::string& metin) { statusBar()->showMessage(Q(metin)); }

// The box is editable, so this can be a half-typed name that the material table does not know; the
// caller has to look it up.
std::string AnaPencere::ana_malzeme() const { return malzeme_kutu->currentText().toStdString(); }

// Maps each solid number that has a box to the text now in that box. The text is passed on as
// typed, without a check against the material table.
std::map<int64_t, std::string> AnaPencere::kati_malzeme_metinleri() const {
  std::map<int64_t, std::string> m;
  for (const auto& [no, kutu] : _kati_kutulari) m[no] = kutu->currentText().toStdString();
  return m;
}

// Gives a suggestion only while an idea folder is bound; without one the result is empty and the
// caller must choose a place itself.
std::optional<std::string> AnaPencere::proje_rapor_onerisi() const {
  if (!proje || proje->empty()) return std::nullopt;
  return kayit_onerisi("pdf");
}

void AnaPencere::olcegi_gizle() {
  if (olcek != nullptr) olcek->hide();
}

// Takes one moment of the motion study over into the set-up: solid, optional material, then the
// conditions, which replace the former list as a whole. The solid comes first so that its slot has
// finished before the conditions are written. Without a material the current choice stays.
void AnaPencere::ani_al(int64_t no, const std::optional<std::string>& malzeme, const hareket::Aktarim& a) {
  const int i = kati_kutu->findData(QVariant::fromValue<qlonglong>(no));
  // setCurrentIndex emits nothing when the index does not change, so the slot is called directly
  // in that case. Either way _kati_degisti runs for the requested solid.
  if (i == kati_kutu->currentIndex())
    _kati_degisti(i);
  else
    kati_kutu->setCurrentIndex(i);
  if (malzeme) malzeme_kutu->setCurrentText(Q(*malzeme));
  // Supports are placed before loads, so the rows of the condition list follow that order.
  std::vector<sinir::Kosul> k(a.sabitler.begin(), a.sabitler.end());
  k.insert(k.end(), a.yukler.begin(), a.yukler.end());
  kosullar = std::move(k);
  aktarim = a;
  _liste_yaz();
  _renkleri_yaz();
  // The new conditions no longer match a result already calculated, so the set-up is marked as
  // changed and the summary gets its notice.
  _eskidi();
  // Shows the set-up page. When another tab was open, the change also runs _sekme_degisti, which
  // tells the motion panel to put things back.
  sekmeler->setCurrentIndex(0);
}

// Builds the text from the solver that is really available: if pardiso::yukle returns null, the
// SuperLU wording stays. onemkl_mi is asked only after a successful load, and its answer also goes
// to the third-party text, so both parts of the message agree.
void AnaPencere::hakkinda() {
  std::string cozucu = "doğrudan çözücü SuperLU / çok ızgara";
  bool onemkl = false;
  if (pardiso::yukle() != nullptr) {
    onemkl = pardiso::onemkl_mi();
    cozucu = onemkl ? "doğrudan çözücü PARDISO (Intel oneMKL)" : "doğrudan çözücü PARDISO (MUMPS katmanı)";
  }
  const std::string m = std::string(AD) + " " + SURUM + "\n\n" +
                        "Tasarımı yapılan parçanın ya da montajın statik mukavemet, doğal frekans ve doğrusal "
                        "burkulma hesabı (ilk sürüm, deneme aşaması).\n\n" +
                        "Çözücü: " + cozucu + ".\n\n" + hesap::UYARI_YARDIMCI + "\n\n" +
                        ucuncu_taraf::metin(std::nullopt, onemkl);
  _ileti("Hakkında", m);
}

// Returns true when the address was handed over for opening. Otherwise the failure is logged, the
// address is kept in son_ileti for the silent mode as well, and a box shows it; the result is then
// false.
bool AnaPencere::destek_talebi() {
  const std::string adres = destek::adres();
  if (adres_acici(QUrl(Q(adres)))) {
    gunluk::yaz("Destek talebi açıldı");
    return true;
  }
  gunluk::yaz("Destek talebi: tarayıcı açılamadı");
  const std::string m = "Tarayıcı açılamadı. Destek talebi için bu adresi açın:\n\n" + adres;
  son_ileti = std::make_pair(std::string("Destek talebi"), m);
  if (!sessiz) {
    // Unlike in _ileti, the box lives on the heap and is shown with open(), which returns at once.
    // A local box would be destroyed at the end of this block; here it deletes itself when closed.
    auto* k = new QMessageBox(QMessageBox::Information, "Destek talebi", Q(m), QMessageBox::NoButton, this);
    k->setAttribute(Qt::WA_DeleteOnClose);
    k->setTextFormat(Qt::PlainText);
    k->addButton("Tamam", QMessageBox::AcceptRole);
    // Lets the user copy the address from the box when the browser could not be started.
    k->setTextInteractionFlags(Qt::TextSelectableByMouse);
    k->open();
    _destek_kutusu = k;
    // The pointer is cleared only if it still names this box. After a second request it may
    // already name a newer one, which must not be forgotten when the older box goes.
    connect(k, &QObject::destroyed, this, [this, k] {
      if (_destek_kutusu == k) _destek_kutusu = nullptr;
    });
  }
  return false;
}

::kmq::civata_penceresi::CivataPenceresi* AnaPencere::civata_ac() {
  // The window is created on first use and reused afterwards, so later calls return the same
  // object. In silent mode it is returned without being shown.
  if (civata_penceresi == nullptr) civata_penceresi = new ::kmq::civata_penceresi::CivataPenceresi(this);
  if (!sessiz) {
    civata_penceresi->show();
    civata_penceresi->raise();
    civata_penceresi->activateWindow();
  }
  return civata_penceresi;
}

// ---------------------------------------------------------------- set-up state

QComboBox* AnaPencere::_malzeme_kutusu(const std::vector<std::string>& adlar, const std::optional<std::string>& bas) {
  // Returns the box without a parent; it gets one when the caller puts it into a layout or a
  // table. Typed text never becomes a list entry because of NoInsert, though it stays readable as
  // the current text.
  auto* k = new QComboBox();
  k->setEditable(true);
  k->setInsertPolicy(QComboBox::NoInsert);
  // Collects the same entries as the box, in the same order, so the completer proposes nothing
  // that the list does not contain.
  std::vector<std::string> hepsi;
  if (bas && !bas->empty()) {
    k->addItem(Q(*bas));
    hepsi.push_back(*bas);
  }
  for (const std::string& ad : adlar) {
    k->addItem(Q(ad));
    hepsi.push_back(ad);
  }
  k->setCompleter(new TurkceTamamlayici(hepsi, k));
  tekerlek_odakta(k);
  return k;
}

void AnaPencere::_malzeme_degisti(const QString& ad) {
  malzeme::Malzeme m;
  // An unknown name and an unreadable table end alike: the label shows the kept load error or the
  // hint, and the method returns before _eskidi. A half-typed name therefore neither marks the
  // set-up as changed nor declares the result outdated.
  try {
    m = malzeme::bul(ad.toStdString());
  } catch (const AnahtarHatasi&) {
    malzeme_etiket->setText(Q(malzeme_hatasi.value_or("Listeden bir malzeme seçin.")));
    return;
  } catch (const DosyaYokHatasi&) {
    malzeme_etiket->setText(Q(malzeme_hatasi.value_or("Listeden bir malzeme seçin.")));
    return;
  } catch (const YuklemeHatasi&) {
    malzeme_etiket->setText(Q(malzeme_hatasi.value_or("Listeden bir malzeme seçin.")));
    return;
  }
  std::string s = "E " + metin::bin_ayrac(m.E) + " MPa · ν " + metin::sayi(m.nu) + " · " +
                  metin::bin_ayrac(m.yogunluk_kg_m3()) + " kg/m³ · akma Re " + metin::sayi(m.Re, 0) +
                  " MPa · çekme Rm " + metin::sayi(m.Rm, 0) + " MPa";
  if (m.hal_bagimli) s += " · değerler ısıl işlem / temper hâline bağlı";
  malzeme_etiket->setText(Q(s));
  _eskidi();
}

// Derives the enabled state of the controls from the current data: the running job, the face
// selection, the condition row, the solids and the result. It stores nothing itself, so it has to
// be called again after one of these changes.
void AnaPencere::_durum_guncelle() {
  const bool var = _var(), calisiyor = is_ != nullptr, secim = !secili.empty();
  // These four act on the selected faces, so they need a selection as well. Self-weight below
  // applies without faces and is not tied to one.
  for (QWidget* w : std::initializer_list<QWidget*>{sabit_dugme, kuvvet_dugme, basinc_dugme, yatak_dugme})
    w->setEnabled(var && secim && !calisiyor);
  yercekimi_kutu->setEnabled(var && !calisiyor);
  sil_dugme->setEnabled(kosul_liste->currentRow() >= 0 && !calisiyor);
  hesap_dugme->setEnabled(var && !calisiyor);
  hesap_dugme->setText(calisiyor ? "Hesaplanıyor…" : "Hesapla");
  // While a job runs, an older result counts as absent, so its display options and the report
  // cannot be used until the job has ended.
  const bool sonuc_var = sonuc != nullptr && !calisiyor;
  for (QWidget* w : std::initializer_list<QWidget*>{gosterim_kutu, sekil_kutu, pdf_dugme, sonuc_dugme, en_buyuk_kutu})
    w->setEnabled(sonuc_var);
  const QVariant d = gosterim_kutu->currentData();
  // The entry data is a list whose first element is the key of the quantity. An empty box has no
  // valid data and is treated like "vm", so the scale option then depends on the result alone.
  const bool vm = !d.isValid() || d.toList().value(0).toString() == "vm";
  olcek_kutu->setEnabled(sonuc_var && vm);
  model_dugme->setEnabled(var);
  kaydet_dugme->setEnabled(var && !calisiyor);
  malzeme_tablo->setEnabled(!calisiyor);
  // With a single solid there is nothing to choose, so the box opens only from two solids on.
  kati_kutu->setEnabled(katilar.size() > 1 && !calisiyor);
  if (hareket_paneli != nullptr) hareket_paneli->durum_guncelle();
}

// Once degisti is set, further edits return at once, so the title is rewritten only on the first
// change. While _var() is false, edits are not counted at all.
void AnaPencere::_degisiklik() {
  if (!_var() || degisti) return;
  degisti = true;
  _baslik_yaz();
}

// The old result stays readable under a notice instead of being dropped. The text is built afresh
// from the result each time, so repeated changes do not pile up notices.
void AnaPencere::_eskidi() {
  _degisiklik();
  if (sonuc)
    ozet_etiket->setText(Q("Koşullar değişti: sonucu yenilemek için yeniden hesaplayın.\n\n" + _ozet(*sonuc)));
}

// The name comes from the calculation file if there is one, otherwise from the opened part. For a
// part "/a/plaka.step" with unsaved changes, the title is program name and version, then " —
// plaka.step", then " *". The idea's title is put before the star when a folder is bound and its
// handover file was read.
void AnaPencere::_baslik_yaz() {
  const std::string ad = dolu(hesap_yolu) ? son_bilesen(*hesap_yolu) : dolu(yol) ? son_bilesen(*yol) : "";
  std::string t = std::string(AD) + " " + SURUM;
  if (!ad.empty()) t += " — " + ad;
  if (dolu(proje) && devir && devir->okundu() && devir->baslik && !devir->baslik->empty())
    t += " · " + *devir->baslik;
  if (degisti) t += " *";
  setWindowTitle(Q(t));
  // Without an opened part the label keeps its former text; only the window title is renewed.
  if (dolu(yol)) {
    std::string e = son_bilesen(*yol);
    if (dolu(hesap_yolu)) e += "\nHesap: " + son_bilesen(*hesap_yolu);
    dosya_etiket->setText(Q(e));
  }
}

void AnaPencere::kollektif_blok_ekle(double p, double n, bool degisti_) {
  // At the limit the call does nothing, so neither a click nor the filling from code can make the
  // table longer.
  if (kollektif_tablo->rowCount() >= yorulma::KOLLEKTIF_EN_COK) return;
  const int i = kollektif_tablo->rowCount();
  kollektif_tablo->insertRow(i);
  auto* oran = new QDoubleSpinBox();
  oran->setRange(0.001, 10.0);
  oran->setDecimals(3);
  oran->setSingleStep(0.1);
  // The values are set before the signals are connected, so only the degisti_ argument decides
  // whether a new block counts as a change. The range set above clamps the input: a ratio of 20
  // ends up as 10.
  oran->setValue(p);
  auto* cevrim = new QDoubleSpinBox();
  cevrim->setRange(1, 1e12);
  cevrim->setDecimals(0);
  cevrim->setGroupSeparatorShown(true);
  cevrim->setValue(n);
  for (QDoubleSpinBox* k : {oran, cevrim}) {
    k->setFrame(false);
    tekerlek_odakta(k);
    connect(k, &QDoubleSpinBox::valueChanged, this, [this](double) { koru("_degisiklik", [&] { _degisiklik(); }); });
  }
  // The table takes ownership of the cell widgets, so removing a row also deletes its two boxes.
  kollektif_tablo->setCellWidget(i, 0, oran);
  kollektif_tablo->setCellWidget(i, 1, cevrim);
  if (degisti_) _degisiklik();
}

// Removes the current block, or the last one when no row is current: of three rows without a
// current one, index 2 goes. A single remaining block is kept, so the spectrum never becomes empty
// this way.
void AnaPencere::_kollektif_blok_sil() {
  const int n = kollektif_tablo->rowCount();
  if (n <= 1) return;
  const int r = kollektif_tablo->currentRow();
  kollektif_tablo->removeRow(r >= 0 ? r : n - 1);
  _degisiklik();
}

std::vector<std::pair<double, double>> AnaPencere::kollektif_bloklari() const {
  std::vector<std::pair<double, double>> b;
  for (int i = 0; i < kollektif_tablo->rowCount(); ++i) {
    // The casts are unchecked. They hold because kollektif_blok_ekle puts a QDoubleSpinBox into
    // both columns of each row; a row added without these widgets would break this loop.
    const auto* oran = static_cast<QDoubleSpinBox*>(kollektif_tablo->cellWidget(i, 0));
    const auto* cevrim = static_cast<QDoubleSpinBox*>(kollektif_tablo->cellWidget(i, 1));
    b.emplace_back(metin::yuvarla(oran->value(), 6), cevrim->value());
  }
  return b;
}

// Exactly one of the two rows is visible: the cycle count for constant amplitude or the block
// table for a spectrum. Hiding through the form removes the row's label along with its field.
void AnaPencere::_genlik_goster() {
  const bool kol = yorulma_genlik->currentData().toString() == "kollektif";
  _yorulma_form->setRowVisible(_cevrim_satiri, !kol);
  _yorulma_form->setRowVisible(kollektif_kutu, kol);
}

// Shows either the three component boxes or the normal force with its sign note. Hiding a box does
// not change its value, so switching back brings the earlier numbers up again.
void AnaPencere::_yon_degisti(int i) {
  for (QDoubleSpinBox* k : F) k->setVisible(i == 0);
  F_dik->setVisible(i == 1);
  F_dik_not->setVisible(i == 1);
}

// Opening the motion tab lets the panel show its scene; a change to any other tab calls
// yerine_koy. That includes a change between the other two tabs, so the call must be harmless when
// there is nothing to put back.
void AnaPencere::_sekme_degisti(int i) {
  if (hareket_paneli == nullptr) return;
  if (i == HAREKET_SEKMESI)
    hareket_paneli->goster();
  else
    hareket_paneli->yerine_koy();
}

// A replaceable question that answers with one of three words. Escape is tied to the cancel
// button, and whatever is not clearly one of the other two buttons counts as cancel, so a
// dismissed box never discards changes.
AnaPencere::Soru AnaPencere::kaydet_sorusu = [](QWidget* ust) -> std::string {
  QMessageBox k(QMessageBox::Question, "Kaydedilmemiş değişiklik",
                "Hesapta kaydedilmemiş değişiklik var. Kaydedilsin mi?", QMessageBox::NoButton, ust);
  QPushButton* kaydet = k.addButton("Kaydet", QMessageBox::AcceptRole);
  QPushButton* kaydetme = k.addButton("Kaydetme", QMessageBox::DestructiveRole);
  QPushButton* vazgec = k.addButton("Vazgeç", QMessageBox::RejectRole);
  k.setDefaultButton(kaydet);
  k.setEscapeButton(vazgec);
  k.exec();
  if (k.clickedButton() == kaydetme) return "kaydetme";
  if (k.clickedButton() == kaydet) return "kaydet";
  return "vazgec";
};

// Tells the caller whether it may go on. Without changes, in silent mode or while _var() is false
// it may do so unasked. If the user chooses to save, the outcome of the saving decides, so an
// unsuccessful save also stops the caller.
bool AnaPencere::_kaydedilsin_mi() {
  if (!degisti || sessiz || !_var()) return true;
  const std::string c = kaydet_sorusu(this);
  if (c == "kaydetme") return true;
  if (c == "kaydet") return hesap_kaydet_sor();
  return false;
}

// ---------------------------------------------------------------- face clicks and the idea folder

bool AnaPencere::_hesap_suruyor() const {
  // Two workers count: the window's own and that of the motion panel. Testing is_ alone would let
  // the window close during a motion calculation.
  return is_ != nullptr || (hareket_paneli != nullptr && hareket_paneli->is_ != nullptr);
}

// Face number 0 is turned into an empty list, while any other number becomes a list of one. The
// ctrl flag is passed on in both cases, so yuz_sec decides between replacing and adding.
void AnaPencere::_yuz_tiklandi(int no, bool ctrl) {
  yuz_sec(no == 0 ? std::vector<int64_t>{} : std::vector<int64_t>{no}, ctrl);
}


namespace {

// HTML escaping of a text from the handover file; line feeds become line breaks.
std::string kacis(std::string_view t) {
  // Each character is replaced once in a single pass, so an ampersand written by a replacement is
  // not escaped again. Going byte by byte is fine for UTF-8, since the bytes of multi-byte letters
  // never equal the ASCII characters tested here.
  std::string o;
  o.reserve(t.size());
  for (const char c : t) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      case '\'': o += "&#x27;"; break;
      case '\n': o += "<br>"; break;
      default: o += c;
    }
  }
  return o;
}

// Inserts the text as it is, so the caller must escape outside text beforehand.
std::string gri(const std::string& t) { return "<span style=\"color:#666;\">" + t + "</span>"; }

}  // namespace

bool AnaPencere::proje_ac(const std::string& klasor) {
  std::error_code ec;
  // The folder is kept as an absolute, normalised path, so it still names the same place if the
  // working directory changes. If that fails, the path is normalised as given.
  fs::path yolu = fs::absolute(fs::path(klasor), ec).lexically_normal();
  if (ec) yolu = fs::path(klasor).lexically_normal();
  std::string y = yolu.string();
  // A trailing separator left by normalising "a/b/" names the same folder.
  if (y.size() > 1 && y.back() == '/') y.pop_back();
  // Tested before anything is stored, so a wrong folder leaves the bound folder and its notes
  // untouched.
  if (!fs::is_directory(y, ec)) {
    gunluk::yaz("Fikrin klasörü bulunamadı: " + y);
    _ileti("Fikrin klasörü", "Klasör bulunamadı:\n" + y, "uyari");
    return false;
  }
  // A missing or damaged handover file does not make the call fail: the folder is bound all the
  // same, and _devir_yaz explains the state of the file. Both members must be set before the two
  // writers below, which read them.
  proje = y;
  devir = devir::oku(y);
  gunluk::yaz("Fikrin klasörü: " + y + "; BRELO devir dosyası " + devir->durum_metni());
  _devir_yaz();
  _baslik_yaz();
  if (!yol || yol->empty())
    statusBar()->showMessage(Q("Fikrin klasörü: " + y + ". STEP dosyası açın (Dosya ▸ STEP aç…)."));
  return true;
}

void AnaPencere::_devir_yaz() {
  // Set before the early return, so the button is also hidden when no folder is bound. It appears
  // only when the file was read and contains a load suggestion.
  devir_oneri_dugme->setVisible(proje && devir && devir->okundu() && devir->yuk_onerisi() != nullptr);
  if (!proje || !devir) {
    devir_kutu->hide();
    return;
  }
  const devir::Devir& d = *devir;
  // Each element is one paragraph; they are joined at the end with an empty line between them.
  std::vector<std::string> p;
  if (d.okundu() && d.baslik && !d.baslik->empty()) p.push_back("Fikir: <b>" + kacis(*d.baslik) + "</b>");
  if (d.durum == "yok") {
    p.push_back(gri("BRELO'dan not gelmedi (fikrin klasöründe devir dosyası yok)."));
  } else if (d.durum == "bozuk") {
    p.push_back(gri("BRELO'ın devir dosyası okunamadı; notlar gösterilemiyor. Ayrıntı günlükte: " +
                    kacis(gunluk::yol().string())));
  } else {
    if (d.uyari && !d.uyari->empty())
      p.push_back("<span style=\"color:#a03c00;\">" + kacis(*d.uyari) + "</span>");
    for (const devir::Not& n : d.notlar) {
      std::string t = "<b>" + kacis(n.soru_metni) + "</b><br>" + kacis(n.metin);
      // The suggestion takes precedence: the warning about a number is shown only when the note
      // has no suggestion.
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
  for (size_t i = 0; i < p.size(); ++i) t += (i ? "<br><br>" : "") + p[i];
  devir_etiket->setText(Q(t));
  devir_kutu->show();
}

// Copies the suggested load into the normal force box and returns what the box then holds, or
// nothing when there is no suggestion. Because the box rounds to one decimal, 1234.56 comes back
// as 1234.6. No condition is added; the user still picks the face and checks the sign.
std::optional<double> AnaPencere::devir_onerisini_al() {
  if (!devir || !devir->okundu()) return std::nullopt;
  const devir::Not* n = devir->yuk_onerisi();
  if (n == nullptr) return std::nullopt;
  // Switching the direction first makes the normal force box visible, so the user sees the number
  // that is written next.
  yon_kutu->setCurrentIndex(1);
  // The force is dereferenced without a test, so yuk_onerisi may only return notes that carry one.
  F_dik->setValue(*n->kuvvet_N());
  statusBar()->showMessage(
      Q(n->oneri_metni().value_or("") +
        " — «Yüze dik» F kutusuna yazıldı. Yüzü seçip işareti denetleyin, sonra «Kuvvet ekle»ye basın "
        "(bileşenlerle vermek için yönü değiştirin)."));
  return F_dik->value();
}

}  // namespace kmq::pencere
