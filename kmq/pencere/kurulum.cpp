// Main window, set-up page: building its groups and their behaviour: solid choice and face
// texts, materials per solid, face picking, face colours, condition list, load entry, analysis
// input and pre-check, weld seams, fatigue settings, the idea folder's handover, the state of the
// set-up (changed, stale result) and the instant the motion tab hands over. Everything here runs
// on the GUI thread.
#include "kmq/pencere/pencere.h"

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
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <variant>

#include "kmq/temel/gunluk.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/temel/hatalar.h"
#include "kmq/montaj/kayit.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/temel/metin.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/hesap/yorulma.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string tam(int64_t n) { return std::to_string(n); }

// Faces of a condition record; none for gravity and inertia loads.
const sinir::YuzListesi* kosul_yuzleri(const sinir::Kosul& k) {
  // The requires test picks out each record type that has a yuzler() call, so a new kind of load
  // with faces takes part without a change here. The pointer refers to the record's list, not to a
  // copy; callers read or copy it while the record is still in place.
  return std::visit(
      [](const auto& r) -> const sinir::YuzListesi* {
        if constexpr (requires { r.yuzler(); })
          return &r.yuzler();
        else
          return nullptr;
      },
      k);
}

// Only a Sabit record counts as a support. Each other kind, gravity included, is a load, and the
// pre-check, the split in girdi and the face colours all rest on this one test.
bool destek_mi(const sinir::Kosul& k) { return std::holds_alternative<sinir::Sabit>(k); }

// The material lookup of the pre-check: false for the three refusals of the table.
bool malzeme_var(const std::string& ad) {
  // The record found is thrown away, since only its existence matters. Exceptions other than the
  // three listed below pass through to the caller.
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
  // Each input character is looked at once, so the ampersand of an entity just written is not
  // escaped again: a<b becomes a&lt;b and nothing more. The bytes of multi-byte UTF-8 letters
  // match no case and are copied as they are.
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

// The text goes into the markup unchanged, so a caller with text from a file must pass it through
// kacis first, as _devir_yaz does. This also lets t carry its own line breaks.
std::string gri(const std::string& t) { return "<span style=\"color:#666;\">" + t + "</span>"; }

}  // namespace

// ---------------------------------------------------------------- set-up page: building the groups

std::function<void()> AnaPencere::degisiklik_islevi() {
  // The function takes no argument, and Qt drops the surplus ones of a signal, so the same slot
  // serves toggled, valueChanged and currentIndexChanged. It captures the window, which is also
  // the context object of the connections made with it.
  return [this] { koru("_degisiklik", [&] { _degisiklik(); }); };
}

// File buttons (STEP, calculation file, save), the file name and the solid choice.
QGroupBox* AnaPencere::parca_grubu_kur() {
  auto* parca = new QGroupBox("Parça");
  auto* pf = new QFormLayout(parca);
  auto* satir = new QHBoxLayout();
  const std::pair<const char*, std::function<void()>> dugmeler[] = {
      {"STEP aç…", [this] { step_ac_sor(); }},
      {"Hesap aç…", [this] { hesap_ac_sor(); }},
      {"Kaydet", [this] { hesap_kaydet_sor(); }},
  };
  for (const auto& [metin, islev] : dugmeler) {
    auto* d = new QPushButton(metin);
    const std::string yer = std::string("düğme ") + metin;
    // The label and the function are copied into the slot, because the dugmeler array is gone by
    // the time the button can be clicked.
    connect(d, &QPushButton::clicked, this, [yer, islev = islev] { koru(yer, islev); });
    satir->addWidget(d);
    // The save button is recognised by its label. _durum_guncelle uses kaydet_dugme without a null
    // test, so a new label in the table above needs the same change here.
    if (std::string(metin) == "Kaydet") kaydet_dugme = d;
  }
  pf->addRow(satir);
  dosya_etiket = new QLabel("—");
  dosya_etiket->setWordWrap(true);
  // Plain text, so that characters such as < or & in a file name are shown as they are and not
  // read as markup.
  dosya_etiket->setTextFormat(Qt::PlainText);
  pf->addRow("Dosya", dosya_etiket);
  kati_kutu = new QComboBox();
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
  // The label reads its text as markup, which is why _devir_yaz builds HTML and escapes what comes
  // from the handover file.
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
  // Emptied first so that F holds exactly the three boxes made here. Their order is the x, y, z
  // order in which the load buttons read F[0], F[1] and F[2].
  F.clear();
  for (const char* ad : {"Fx", "Fy", "Fz"}) {
    auto* k = new QDoubleSpinBox();
    k->setRange(-1e9, 1e9);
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
  // Hidden here because _yon_degisti runs only when the direction changes. The direction list
  // starts at its first item, the components, so this start state has to be set by hand to match
  // it.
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
  yon_kutu->addItem("Bileşenlerle (x, y, z)");
  yon_kutu->addItem("Yüze dik (düzlem yüz)");
  // Connected after the items are added: the first item added becomes the current one and would
  // emit the signal, and _yon_degisti would then use F_dik, which is made only by
  // kuvvet_satiri_kur further down.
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
  // toggled also fires when code changes the tick. Code that has already dealt with the gravity
  // condition itself, such as kosul_sil and _kati_degisti, therefore blocks the box's signals
  // around setChecked.
  connect(yercekimi_kutu, &QCheckBox::toggled, this, [this](bool a) { koru("_yercekimi", [&] { _yercekimi(a); }); });
  kl->addWidget(yercekimi_kutu);
  kosul_liste = new QListWidget();
  kosul_liste->setMaximumHeight(110);
  // The row the user selects, not the current row: the list makes its first row current when it
  // merely gets the focus (as when the control that had it is disabled for a run).
  connect(kosul_liste, &QListWidget::itemSelectionChanged, this,
          [this] { koru("_kosul_secildi", [&] { _kosul_secildi(_secili_kosul()); }); });
  kl->addWidget(kosul_liste);
  sil_dugme = new QPushButton("Seçili koşulu sil");
  connect(sil_dugme, &QPushButton::clicked, this, [this] { koru("kosul_sil", [&] { kosul_sil(); }); });
  kl->addWidget(sil_dugme);
  return kosul;
}

// The material names of the table; none, with the error kept, when the table cannot be read.
void AnaPencere::malzeme_adlarini_oku() {
  // On failure the list stays empty and the error text is kept in malzeme_hatasi. The page is
  // still built, and _malzeme_degisti shows that text in place of its usual hint to choose from
  // the list.
  malzeme_adlari.clear();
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
  // The default is chosen only when the table has it; otherwise the chooser is left as built. This
  // comes before the connection below, because _malzeme_degisti writes to malzeme_etiket, which
  // does not exist yet at this point.
  if (std::find(malzeme_adlari.begin(), malzeme_adlari.end(), VARSAYILAN_MALZEME) != malzeme_adlari.end())
    malzeme_kutu->setCurrentText(VARSAYILAN_MALZEME);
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
  // The cells themselves are not for typing: the first column is a plain text and the second holds
  // a chooser widget that takes its own input.
  malzeme_tablo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  malzeme_tablo->setMaximumHeight(230);
  connect(malzeme_tablo, &QTableWidget::itemSelectionChanged, this,
          [this] { koru("_tablo_secimi", [&] { _tablo_secimi(); }); });
  // A click on a row that is already selected changes no selection, so the signal above stays
  // silent. This one still sets the highlight, for example after yuz_sec has selected the row with
  // signals blocked and cleared the highlight.
  connect(malzeme_tablo, &QTableWidget::cellClicked, this,
          [this](int r, int) { koru("_tablo_satiri", [&] { _tablo_satiri(r); }); });
  ml->addWidget(malzeme_tablo);
  tablo_etiket->hide();
  malzeme_tablo->hide();
  return malzeme;
}

// Analysis options: mesh edge, refinement, natural frequency and buckling mode counts.
void AnaPencere::ag_seceneklerini_kur(QFormLayout* hf) {
  const auto degisiklik = degisiklik_islevi();
  kenar_oto = new QCheckBox("Otomatik");
  kenar_oto->setChecked(true);
  kenar_kutu = new QDoubleSpinBox();
  kenar_kutu->setRange(0.05, 1000);
  kenar_kutu->setDecimals(2);
  kenar_kutu->setSuffix(" mm");
  kenar_kutu->setValue(5.0);
  // Matches the ticked automatic box, whose toggled signal has not fired yet. The 5 mm stays in
  // the disabled box as a starting value; girdi reads it only once automatic is unticked.
  kenar_kutu->setEnabled(false);
  connect(kenar_oto, &QCheckBox::toggled, this, [this](bool a) { kenar_kutu->setEnabled(!a); });
  // This second slot on the same signal marks the set-up as changed; the first only switches the
  // edge box on or off. Both are connected after the start values are set, so building the page
  // calls neither.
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
  // Qt shows this text in place of the number at the lowest value of the range, here 0. The count
  // passed on is still 0. The buckling box below works in the same way.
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
  // Kept in a member because _genlik_goster hides the form row by naming the layout that fills it.
  _cevrim_satiri = new QHBoxLayout();
  yorulma_sonsuz = new QCheckBox("Sonsuz");
  yorulma_sonsuz->setChecked(true);
  // A double box with no decimals, not a QSpinBox, because the upper limit of 10,000,000,000
  // cycles does not fit in the int that QSpinBox holds.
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
  // The second argument is the key that the code compares, so the visible label can change freely.
  // The position matters too: yorulma_ayarini_yaz chooses index 0 for constant amplitude and index
  // 1 for the spectrum.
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
  // The lower-case key stored with each item is what yorulma_ayari writes into the settings and
  // what yorulma_ayarini_yaz searches for; the label is only for the screen.
  kollektif_miner->addItem("Haibach", "haibach");
  kollektif_miner->addItem("Temel Miner", "temel");
  kollektif_miner->setToolTip(
      "Haibach: dayanım sınırının altındaki bloklar da hasar verir (eğim 2k − 1). Temel Miner: her yerde eğim k — "
      "en güvenli yan.");
  kf->addRow("Hasar toplama", kollektif_miner);
  kollektif_izin = new QDoubleSpinBox();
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
  dikisler.clear();
  dikis_kutu = new QGroupBox("Kaynak dikişleri (sıcak nokta, yaklaşık)");
  dikis_kutu->setToolTip(
      "IIW sıcak nokta yöntemine dayalı yaklaşık hesap. Önce dikiş yüzünü (iç köşe dikişinin dış yüzü), sonra Ctrl "
      "ile levha yüzünü seçin: dikiş ucu iki yüzün ortak kenarıdır. Dikiş ucunda ağ kendiliğinden incelir. Montajda "
      "dikiş ve levha ayrı katılar olabilir (dikiş gövdesi levhaya değmeli).");
  auto* dkl = new QVBoxLayout(dikis_kutu);
  dikis_liste = new QListWidget();
  dikis_liste->setMaximumHeight(70);
  dikis_liste->setMinimumWidth(10);
  dikis_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  dkl->addWidget(dikis_liste);
  auto* df = new QFormLayout();
  dikis_fat = new QComboBox();
  for (const kaynak::FatSinifi& f : kaynak::FAT_SINIFLARI) {
    // The FAT number travels as item data, from which dikis_ekle reads it. The tooltip is then
    // attached to the item just added, which is the last one, hence count() - 1.
    dikis_fat->addItem(f.etiket, f.FAT);
    dikis_fat->setItemData(dikis_fat->count() - 1, QString(f.aciklama), Qt::ToolTipRole);
  }
  dikis_fat->setToolTip(
      "FAT sınıfı: 2·10⁶ çevrimdeki gerilme aralığı dayanımı (MPa). Hangisinin uygun olduğu kullanıcının seçimidir.");
  df->addRow("FAT sınıfı", dikis_fat);
  dikis_t = new QDoubleSpinBox();
  dikis_t->setRange(0.0, 500.0);
  dikis_t->setDecimals(1);
  dikis_t->setSuffix(" mm");
  // The lowest value, 0.0, appears as this text. dikis_ekle follows the same convention: with 0.0
  // it leaves the seam's thickness empty, and the thickness that dikis_ucu finds is shown in the
  // tooltip.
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
  // The start choice is the third entry of the surface table, so reordering that table changes the
  // default.
  yorulma_yuzey->setCurrentIndex(2);
  _yorulma_form->addRow("Yüzey", yorulma_yuzey);
  yorulma_hasar = new QComboBox();
  for (const auto& [anahtar, ad] : yorulma::HASAR_ADI) {
    // The name is cut by code point and not by byte, so that a first letter taking two bytes in
    // UTF-8 is not split. The first letter is raised and the rest lowered: a name stored as DÜŞÜK
    // would be shown as Düşük.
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
  // Called as the last step of yorulma_grubu_kur: all controls named here must exist by then, and
  // their start values must be set, so that filling them in does not count as a change by the
  // user.
  const auto degisiklik = degisiklik_islevi();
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
  // The group starts unticked, and Qt then disables what is inside it. yorulma_ayari returns
  // nothing in this state, whatever the controls hold.
  yorulma_kutu->setChecked(false);
  yorulma_kutu->setToolTip(
      "FKM yöntemine dayalı yaklaşık yorulma hesabı: yerel gerilme, kaynaksız, sabit genlik. Verdiğiniz yükler ÜST "
      "yüktür; alt yük = R × üst yük.");
  // The form has to exist before the calls that follow, since they add their rows to it through
  // the member. The order of the calls is the order of the rows on the page.
  _yorulma_form = new QFormLayout(yorulma_kutu);
  cevrim_satirlarini_kur();
  _yorulma_form->addRow(kollektif_alani_kur());
  _yorulma_form->addRow(dikis_grubu_kur());

  // Three sample blocks, so that the spectrum is not empty when the user first chooses it: the
  // full load 1000 times, 0.6 of it 100,000 times and 0.3 of it 10,000,000 times. The false keeps
  // them from marking the set-up as changed.
  for (const auto& [p, n] : {std::pair{1.0, 1000.0}, std::pair{0.6, 100000.0}, std::pair{0.3, 10000000.0}})
    kollektif_blok_ekle(p, n, false);
  connect(yorulma_genlik, &QComboBox::currentIndexChanged, this,
          [this](int) { koru("_genlik_goster", [&] { _genlik_goster(); }); });
  // Called once by hand, because the amplitude list got its current item before the connection was
  // made. Both rows that it shows or hides must already be in the form.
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

// Each step returns its group, and the column places them from top to bottom in the order of the
// calls. The stretch at the end takes the spare height, so that the groups stay together at the
// top.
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

// ---------------------------------------------------------------- solid choice and face texts

std::pair<std::string, ag::Yuz> AnaPencere::_yuz_bilgisi(int64_t no) const {
  // In an assembly the face numbers run on from solid to solid. With solids of 6 and 4 faces, face
  // 8 is face 2 of solid 2. Both numbers count from 1, hence the - 1 on each index. With a single
  // solid, kati must be set, as it is read without a test.
  if (montaj_kipi()) {
    const auto [k, y] = montaj::yerel_yuz(katilar, no);
    return {"katı " + tam(k) + " yüz " + tam(y), katilar.at(k - 1).yuzler.at(y - 1)};
  }
  return {"yüz " + tam(no), kati->yuzler.at(no - 1)};
}

sinir::YuzMetni AnaPencere::_yuz_metni_islevi() const {
  // An empty function is returned for a single solid, whose face numbers need no translation. The
  // lambda for an assembly captures the window and reads katilar at the time it is called.
  if (!montaj_kipi()) return {};
  return [this](const sinir::YuzListesi& yuzler) { return montaj::yuz_metni(katilar, yuzler); };
}

int64_t AnaPencere::_toplam_yuz() const {
  // The last offset is the number of faces of all solids together: solids of 6 and 4 faces give
  // 10.
  if (montaj_kipi()) return montaj::yuz_ofsetleri(katilar).back();
  return static_cast<int64_t>(kati->yuzler.size());
}

double AnaPencere::_kosegen(const hesap::Sonuc& r) const { return rapor::kosegen(r); }

// ---------------------------------------------------------------- materials per solid

void AnaPencere::_malzeme_tablosu_kur() {
  // Emptying the table drops its selection, which would otherwise run _tablo_secimi in the middle
  // of the rebuild.
  malzeme_tablo->blockSignals(true);
  malzeme_tablo->setRowCount(0);
  // Removing the rows also deletes the choosers placed in them, so the old pointers must go before
  // anything can read them.
  _kati_kutulari = {};
  const bool montaj = montaj_kipi();
  if (montaj) {
    malzeme_tablo->setRowCount(static_cast<int>(katilar.size()));
    for (size_t r = 0; r < katilar.size(); ++r) {
      const ag::Kati& k = katilar[r];
      const auto& b = k.kutu;
      // The box holds the lowest x, y, z at 0 to 2 and the highest at 3 to 5, so the three
      // differences are the outer sizes of the solid. They help the user tell the solids apart: a
      // box from 10 to 60 in x shows 50.
      const std::string metin_ = tam(k.no) + "  (" + metin::sayi(b[3] - b[0], 0) + " × " +
                                 metin::sayi(b[4] - b[1], 0) + " × " + metin::sayi(b[5] - b[2], 0) + " mm)";
      malzeme_tablo->setItem(static_cast<int>(r), 0, new QTableWidgetItem(Q(metin_)));
      // Each solid starts on the entry that stands for the main material. The signal is connected
      // only afterwards, so that choosing this first entry does not mark a result as out of date.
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
    // A solid left on the main material, or with an emptied field, gets no entry, and so an empty
    // map means that one material serves all. Other typed text is passed on as it is; _on_denetim
    // is where an unknown name is refused.
    if (!ad.empty() && ad != ANA_MALZEME) m[no] = ad;
  }
  return m;
}

void AnaPencere::kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad) {
  const auto i = _kati_kutulari.find(no);
  // A solid without a row is ignored, which also covers the single-solid case, where the map is
  // empty. A missing or empty name puts the chooser back on the main material.
  if (i == _kati_kutulari.end()) return;
  i->second->setCurrentText(Q(ad && !ad->empty() ? *ad : std::string(ANA_MALZEME)));
}

void AnaPencere::_tablo_secimi() {
  // With nothing selected the value stays -1, and _tablo_satiri then only clears the highlight.
  int en_kucuk = -1;
  for (const QModelIndex& i : malzeme_tablo->selectionModel()->selectedRows())
    if (en_kucuk < 0 || i.row() < en_kucuk) en_kucuk = i.row();
  _tablo_satiri(en_kucuk);
}

void AnaPencere::_tablo_satiri(int r) {
  // The highlight is cleared first, so a row outside the table leaves none. The colours are
  // redrawn only while the model is shown; in another view the choice is just remembered in
  // _vurgu.
  _vurgu.reset();
  if (montaj_kipi() && r >= 0 && r < static_cast<int>(katilar.size())) _vurgu = katilar[r].no;
  if (goruntu->kip() == "model") _renkleri_yaz();
}

// ---------------------------------------------------------------- face picking and selection

void AnaPencere::yuz_sec(const std::vector<int64_t>& numaralar, bool ekle) {
  if (!_var()) return;
  if (goruntu->kip() != "model") model_kipi();
  // Adding works as a switch for each face: with 3 and 5 selected, 5 leaves only 3, while 7 gives
  // 3, 5, 7. The order of picking is kept, and dikis_ekle depends on it, taking the first face as
  // the weld and the second as the plate.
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
    // The table follows the face picked last, whose solid number less one is its row. The signals
    // are blocked because the change would otherwise run _tablo_secimi, which would highlight the
    // whole solid just after the highlight was cleared.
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
  // The outward normal is mentioned only for a face that has one recorded.
  if (yuz.normal) s += ", dış normal " + _yon_adi(*yuz.normal);
  return s + ")";
}

// ---------------------------------------------------------------- face colours and legend

std::set<int64_t> AnaPencere::_bag_yuzleri() const {
  std::set<int64_t> yuzler;
  // The bonds name solids and faces by number, so they are used only when the result has as many
  // solids as the model now loaded. Otherwise, and without a result, no face is coloured as
  // bonded.
  if (!sonuc || !sonuc->montaj || sonuc->montaj->katilar.size() != katilar.size()) return yuzler;
  for (const montaj::BagOzeti& b : sonuc->montaj->baglar) {
    // Written as a negation so that a bonded area that is not a number is skipped as well as zero
    // or a negative one. The face numbers of a bond count within their own solid, and genel_yuz
    // turns them into numbers of the whole assembly.
    if (!(b.bagli_alan_mm2 > 0.0)) continue;
    for (int64_t y : b.kole_yuzler) yuzler.insert(montaj::genel_yuz(katilar, b.kole, y));
    for (int64_t y : b.ana_yuzler) yuzler.insert(montaj::genel_yuz(katilar, b.ana, y));
  }
  return yuzler;
}

void AnaPencere::_renkleri_yaz() {
  // One colour is kept per face, and a later step overwrites an earlier one. The order is
  // therefore the priority: highlighted solid, bonded faces, conditions, selection, and last the
  // faces of the motion panel. Where two conditions share a face, the one further down the list
  // gives the colour.
  std::map<int64_t, goruntu::Renk> renk;
  if (montaj_kipi() && _vurgu && *_vurgu != 0) {
    // The offset is the number of faces in the solids before this one. With solids of 6 and 4
    // faces, solid 2 has offset 6, so its faces are 7 to 10.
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
  // The selection is emptied before _liste_yaz, which ends by updating the buttons. They are then
  // disabled, so a second click cannot add the same condition again by mistake.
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
  // All gravity entries are taken out before one is added, so the list holds at most one however
  // often this runs. The others keep their order, and gravity, when on, comes last. It has no
  // faces, so the colours need no redraw.
  std::vector<sinir::Kosul> kalan;
  for (const sinir::Kosul& k : kosullar)
    if (!std::holds_alternative<sinir::YerCekimi>(k)) kalan.push_back(k);
  kosullar = std::move(kalan);
  if (acik) kosullar.emplace_back(sinir::YerCekimi());
  _liste_yaz();
  _eskidi();
}

int AnaPencere::_secili_kosul() const {
  const QList<QListWidgetItem*> s = kosul_liste->selectedItems();
  return s.isEmpty() ? -1 : kosul_liste->row(s.front());
}

void AnaPencere::kosul_sil() {
  const int i = _secili_kosul();
  if (i < 0 || i >= static_cast<int>(kosullar.size())) return;
  // Read before the erase, after which index i belongs to the next condition or to none.
  const bool yercekimi = std::holds_alternative<sinir::YerCekimi>(kosullar[i]);
  kosullar.erase(kosullar.begin() + i);
  if (yercekimi) {
    // Without the block, clearing the tick would call _yercekimi, which would rebuild the list and
    // mark the result once more for a change already made here.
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
    // The faces are copied into the selection, so they show as selected and the load buttons act
    // on them. Gravity has no faces and empties the selection. For i = -1 the selection stays as
    // it is and only the buttons are updated.
    secili = y != nullptr ? *y : std::vector<int64_t>{};
    _secim_yaz();
    _renkleri_yaz();
  }
  _durum_guncelle();
}

void AnaPencere::_liste_yaz() {
  // Clearing the list changes its selection, and _kosul_secildi would then run while the lines are
  // being replaced. One line is written per condition in the order of kosullar, so a row number is
  // also an index into that vector.
  kosul_liste->blockSignals(true);
  kosul_liste->clear();
  const sinir::YuzMetni ad = _yuz_metni_islevi();
  for (const sinir::Kosul& k : kosullar) kosul_liste->addItem(Q(sinir::aciklama(k, ad)));
  kosul_liste->setCurrentRow(-1);
  kosul_liste->blockSignals(false);
  // Needed because the blocked signals no longer reach _kosul_secildi: the delete button has to
  // learn that no row is selected any more.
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
  // Refused only when all three components are exactly zero; a force along a single axis is
  // accepted. The selection is left alone, so the user can correct the numbers and press again.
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
      // sinir::dik_kuvvet works on one solid and its own face numbers, so the picked faces are
      // translated first. The set collects the different solids in rising order, which gives the
      // list in the message: faces from solids 3, 1 and 3 read as 1, 3.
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
        // The record is built again with the selected assembly numbers, because r carries the
        // numbers within the solid. The force and its normal part are taken over unchanged.
        kayit.emplace(secili, r.F(), r.dik());
      } catch (const SinirHatasi& h) {
        // The solid number is put in front of the text, and the outer handler shows the result in
        // the same message box as the other refusals.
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
  // Both signs are allowed: a positive pressure pushes into the face, as the button says. Only
  // zero is refused, as it would add a load without effect.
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
        // Thrown rather than shown here, so that faces from different solids end in the same
        // message and early return as a refusal by sinir::yatak_yuku.
        if (k != ciftler.front().first) throw SinirHatasi("Yatak yükünün yüzleri aynı katıda olmalı.");
        yerel.push_back(y);
      }
      const sinir::YatakYuku r = sinir::yatak_yuku(katilar.at(ciftler.front().first - 1), yerel, F_);
      // As with the normal force, the record stored in the list names the faces by their assembly
      // numbers, while the force, point and axis come from the calculation on the single solid.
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
  // The checks run in the order in which the user works, and the first that fails gives the
  // message. No value returned means that the calculation may start.
  if (!_var()) return "Önce STEP dosyası açın.";
  if (std::none_of(kosullar.begin(), kosullar.end(), destek_mi))
    return std::string("En az bir yüzü sabitleyin (mesnet): yüze tıklayıp \"Seçili yüzleri sabitle\".");
  // An empty list has already been refused above, so all_of is not met here by having nothing to
  // test. One support alone gives this message, and adding gravity is enough to pass.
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
    // The single list on the page is split into supports and loads, each keeping its order.
    if (destek_mi(k))
      g.sabitler.push_back(std::get<sinir::Sabit>(k));
    else
      g.yukler.push_back(k);
  }
  g.kati_no = kati_no;
  // Left empty while automatic is ticked. It must be set before ag_dosyasi is called below, since
  // the edge length is one of the inputs to the mesh file's name.
  if (!kenar_oto->isChecked()) g.kenar = kenar_kutu->value();
  g.frekans_adedi = frekans_kutu->value();
  // The seams count towards the mesh file only while fatigue is ticked, because the mesh is
  // refined at the weld toes. With fatigue unticked the extra key is an empty text, even if seams
  // are still in the list.
  const std::string ek = yorulma_kutu->isChecked() ? kaynak::ag_anahtari(&dikisler) : std::string();
  g.ag_dosyasi = ag_dosyasi(g.dosya, kati_no, g.kenar, incelt_kutu->isChecked(), ek).string();
  // Left unset when no solid has a material of its own, so that the driver sees only the main
  // material.
  if (auto m = kati_malzemeleri(); !m.empty()) g.malzemeler = std::move(m);
  g.burkulma_adedi = burkulma_kutu->value();
  g.incelt = incelt_kutu->isChecked();
  if (auto a = yorulma_ayari()) g.yorulma = std::make_shared<const yorulma::Ayar>(std::move(*a));
  return g;
}

// ---------------------------------------------------------------- weld seams

bool AnaPencere::dikis_ekle(std::optional<int64_t> dikis_yuz, std::optional<int64_t> levha_yuz) {
  if (!dikis_yuz || !levha_yuz) {
    // Unless both faces are passed in, both are taken from the selection, even when one was given.
    // There must be exactly two, and their order decides which is the weld face and which the
    // plate face.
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
    // An assembly passes all its solids, since weld and plate may belong to different ones. A
    // single part passes only the chosen solid. The toe is worked out before the seam is stored,
    // so a seam that is refused never enters the list.
    uc = montaj_kipi() ? kaynak::dikis_ucu(nullptr, d, std::nullopt, &katilar)
                       : kaynak::dikis_ucu(&katilar.at(kati_no - 1), d);
  } catch (const KaynakHatasi& h) {
    _ileti("Kaynak dikişi", h.what(), "uyari");
    return false;
  }
  dikisler.push_back(d);
  _dikis_listesi();
  // The new seam is the last line after the rebuild. Its tooltip shows the thickness actually
  // found, and says so when it was taken from the model rather than typed in.
  dikis_liste->item(dikis_liste->count() - 1)
      ->setToolTip(Q("Dikiş ucu " + metin::sayi(uc.uzunluk, 1) + " mm; levha kalınlığı " + metin::sayi(uc.t, 1) +
                     " mm" + (d.t ? "" : " (CAD'den)")));
  _degisiklik();
  return true;
}

void AnaPencere::_dikis_sil() {
  // The lines are written in the order of dikisler, so the row is also the index of the seam. No
  // current row gives -1, and nothing is removed.
  const int i = dikis_liste->currentRow();
  if (i < 0 || i >= static_cast<int>(dikisler.size())) return;
  dikisler.erase(dikisler.begin() + i);
  _dikis_listesi();
  _degisiklik();
}

void AnaPencere::_dikis_listesi() {
  dikis_liste->clear();
  for (const kaynak::Dikis& d : dikisler) {
    // This text with the plain face numbers is also the fallback: if a number cannot be assigned
    // to a solid, the handler below keeps it, and the seam still has its line.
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
  // The box has two decimals, so rounding to four places loses nothing that the user can see and
  // gives a clean figure for the calculation file.
  a.R = metin::yuvarla(yorulma_R->value(), 4);
  // No count means unlimited life. It is also left empty for a spectrum, where each block carries
  // its own number of cycles.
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
  // Without settings the group is only unticked. The values in it and the list of seams stay as
  // they were.
  if (!ayar) return;
  yorulma_R->setValue(ayar->R);
  yorulma_sonsuz->setChecked(!ayar->N.has_value());
  if (ayar->N) yorulma_N->setValue(*ayar->N);
  int i = yorulma_yuzey->findData(ayar->Rz);
  // A roughness that the list does not offer is added as an item of its own, so that loading
  // settings and reading them back returns the same value and not the nearest standard surface.
  if (i < 0) {
    yorulma_yuzey->addItem(Q("Rz " + metin::sayi(ayar->Rz, 1) + " µm"), ayar->Rz);
    i = yorulma_yuzey->count() - 1;
  }
  yorulma_yuzey->setCurrentIndex(i);
  // findData gives -1 for an unknown key, which would leave the box without a choice; max turns it
  // into 0, the first item. The damage summation below is handled in the same way.
  yorulma_hasar->setCurrentIndex(std::max(0, yorulma_hasar->findData(Q(ayar->hasar))));
  yorulma_muayene->setChecked(ayar->muayene);
  yorulma_yakinsama->setChecked(ayar->yakinsama);
  const bool kol = ayar->kollektif.has_value();
  yorulma_genlik->setCurrentIndex(kol ? 1 : 0);
  if (kol) {
    // The blocks there, including the samples from the start, are removed first, as the loaded
    // spectrum replaces them and is not added to them.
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
  // An index without an item, such as -1 while the list is being emptied, carries no data, and the
  // present state is then left alone.
  if (!veri.isValid()) return;
  kati_no = veri.toLongLong();
  kati.reset();
  // Number 0 stands for the whole assembly, for which kati stays empty and katilar is used
  // directly. Other numbers count from 1.
  if (kati_no != 0) kati = katilar.at(kati_no - 1);
  // Selection, conditions, seams and result all refer to face numbers of the previous choice,
  // which would mean other faces now. They are dropped before the lists, the table and the view
  // are rebuilt from the new state.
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
  // Rebuilt after kati_no is set, because the table is filled and shown for an assembly only. The
  // materials chosen per solid are lost here and go back to the main one.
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

// ---------------------------------------------------------------- set-up state: material choosers, buttons, changed mark, cumulative blocks

QComboBox* AnaPencere::_malzeme_kutusu(const std::vector<std::string>& adlar, const std::optional<std::string>& bas) {
  auto* k = new QComboBox();
  k->setEditable(true);
  // Typed text is not added to the list, but it does stay in the field. The current text can
  // therefore be a name that the table lacks, which is why the callers look it up again before
  // use.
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
  // The completer gets the same names as the list, with the leading entry when there is one, and
  // has the chooser as its parent, so it is deleted together with it.
  k->setCompleter(new TurkceTamamlayici(hepsi, k));
  tekerlek_odakta(k);
  return k;
}

void AnaPencere::_malzeme_degisti(const QString& ad) {
  malzeme::Malzeme m;
  // The signal comes with each letter typed, so most calls can hold an unfinished name. Such a
  // name only changes the label; the set-up is marked as changed at the end, once the name is
  // found.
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

void AnaPencere::_durum_guncelle() {
  // A worker in is_ means that a run is going. Anything that would change its input is disabled
  // until it ends, while the button that returns to the model stays usable.
  const bool var = _var(), calisiyor = is_ != nullptr, secim = !secili.empty();
  for (QWidget* w : std::initializer_list<QWidget*>{sabit_dugme, kuvvet_dugme, basinc_dugme, yatak_dugme})
    w->setEnabled(var && secim && !calisiyor);
  yercekimi_kutu->setEnabled(var && !calisiyor);
  sil_dugme->setEnabled(_secili_kosul() >= 0 && !calisiyor);
  hesap_dugme->setEnabled(var && !calisiyor);
  hesap_dugme->setText(calisiyor ? "Hesaplanıyor…" : "Hesapla");
  const bool sonuc_var = sonuc != nullptr && !calisiyor;
  for (QWidget* w : std::initializer_list<QWidget*>{gosterim_kutu, sekil_kutu, pdf_dugme, sonuc_dugme, en_buyuk_kutu})
    w->setEnabled(sonuc_var);
  const QVariant d = gosterim_kutu->currentData();
  // The first element of the item's data names the quantity shown. An empty display list has no
  // valid data and counts as vm here, but the scale box still needs a result as well.
  const bool vm = !d.isValid() || d.toList().value(0).toString() == "vm";
  olcek_kutu->setEnabled(sonuc_var && vm);
  model_dugme->setEnabled(var);
  kaydet_dugme->setEnabled(var && !calisiyor);
  malzeme_tablo->setEnabled(!calisiyor);
  // With a single solid there is nothing to choose, so the list is enabled only from two solids
  // up.
  kati_kutu->setEnabled(katilar.size() > 1 && !calisiyor);
  if (hareket_paneli != nullptr) hareket_paneli->durum_guncelle();
}

void AnaPencere::_degisiklik() {
  // Only the first change after degisti was cleared has an effect, so the title is not rewritten
  // with each key press. Without a loaded part nothing is marked.
  if (!_var() || degisti) return;
  degisti = true;
  _baslik_yaz();
}

void AnaPencere::_eskidi() {
  _degisiklik();
  // The old result stays visible under a notice. The text is built anew from the result each time,
  // so repeated changes do not pile up several notices.
  if (sonuc)
    ozet_etiket->setText(Q("Koşullar değişti: sonucu yenilemek için yeniden hesaplayın.\n\n" + _ozet(*sonuc)));
}

void AnaPencere::kollektif_blok_ekle(double p, double n, bool degisti_) {
  // At the limit the call does nothing, and no message appears.
  if (kollektif_tablo->rowCount() >= yorulma::KOLLEKTIF_EN_COK) return;
  const int i = kollektif_tablo->rowCount();
  kollektif_tablo->insertRow(i);
  auto* oran = new QDoubleSpinBox();
  oran->setRange(0.001, 10.0);
  oran->setDecimals(3);
  oran->setSingleStep(0.1);
  // Set before the signal is connected below, so filling in a block does not mark the set-up by
  // itself; only degisti_ decides that. The box limits the value to its range: a ratio of 0
  // becomes 0.001.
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
  kollektif_tablo->setCellWidget(i, 0, oran);
  kollektif_tablo->setCellWidget(i, 1, cevrim);
  if (degisti_) _degisiklik();
}

void AnaPencere::_kollektif_blok_sil() {
  const int n = kollektif_tablo->rowCount();
  // The last block cannot be removed, so a spectrum always has at least one. Without a current row
  // the bottom one goes: of three rows, index 2.
  if (n <= 1) return;
  const int r = kollektif_tablo->currentRow();
  kollektif_tablo->removeRow(r >= 0 ? r : n - 1);
  _degisiklik();
}

std::vector<std::pair<double, double>> AnaPencere::kollektif_bloklari() const {
  std::vector<std::pair<double, double>> b;
  for (int i = 0; i < kollektif_tablo->rowCount(); ++i) {
    // The cast has no check: it relies on kollektif_blok_ekle being the one place that adds rows,
    // putting the ratio in column 0 and the cycles in column 1 as this type of box.
    const auto* oran = static_cast<QDoubleSpinBox*>(kollektif_tablo->cellWidget(i, 0));
    const auto* cevrim = static_cast<QDoubleSpinBox*>(kollektif_tablo->cellWidget(i, 1));
    b.emplace_back(metin::yuvarla(oran->value(), 6), cevrim->value());
  }
  return b;
}

void AnaPencere::_genlik_goster() {
  const bool kol = yorulma_genlik->currentData().toString() == "kollektif";
  // Hiding the row also hides its label, which hiding the two controls alone would leave behind.
  // The values stay in the hidden controls and return when the kind is changed back.
  _yorulma_form->setRowVisible(_cevrim_satiri, !kol);
  _yorulma_form->setRowVisible(kollektif_kutu, kol);
}

void AnaPencere::_yon_degisti(int i) {
  // Only the visibility changes, so the numbers typed for the other direction are still there on
  // switching back.
  for (QDoubleSpinBox* k : F) k->setVisible(i == 0);
  F_dik->setVisible(i == 1);
  F_dik_not->setVisible(i == 1);
}

// ---------------------------------------------------------------- motion tab's hand-over and material texts

std::string AnaPencere::ana_malzeme() const { return malzeme_kutu->currentText().toStdString(); }

std::map<int64_t, std::string> AnaPencere::kati_malzeme_metinleri() const {
  std::map<int64_t, std::string> m;
  // Unlike kati_malzemeleri, this keeps each solid, also those on the main material, and takes the
  // text without trimming it.
  for (const auto& [no, kutu] : _kati_kutulari) m[no] = kutu->currentText().toStdString();
  return m;
}

void AnaPencere::ani_al(int64_t no, const std::optional<std::string>& malzeme, const hareket::Aktarim& a) {
  const int i = kati_kutu->findData(QVariant::fromValue<qlonglong>(no));
  // Choosing the index that is already current emits no signal, so the reset is called directly in
  // that case. In the other case the signal runs it. Either way it runs once, and before the
  // conditions are written, since it empties them.
  if (i == kati_kutu->currentIndex())
    _kati_degisti(i);
  else
    kati_kutu->setCurrentIndex(i);
  if (malzeme) malzeme_kutu->setCurrentText(Q(*malzeme));
  // The supports go in first and the loads after them, which is also their order in the list on
  // the page. The vector replaces all conditions.
  std::vector<sinir::Kosul> k(a.sabitler.begin(), a.sabitler.end());
  k.insert(k.end(), a.yukler.begin(), a.yukler.end());
  kosullar = std::move(k);
  aktarim = a;
  _liste_yaz();
  _renkleri_yaz();
  _eskidi();
  sekmeler->setCurrentIndex(0);
}

// ---------------------------------------------------------------- face clicks and the idea folder

void AnaPencere::_yuz_tiklandi(int no, bool ctrl) {
  // Number 0 means that the click met no face. It becomes an empty list: a plain click then clears
  // the selection, while one with Ctrl has nothing to switch and leaves it as it was.
  yuz_sec(no == 0 ? std::vector<int64_t>{} : std::vector<int64_t>{no}, ctrl);
}

bool AnaPencere::proje_ac(const std::string& klasor) {
  std::error_code ec;
  fs::path yolu = fs::absolute(fs::path(klasor), ec).lexically_normal();
  // The error code keeps a failure here from throwing. The path is then used as given, and the
  // directory test below decides whether it can be opened.
  if (ec) yolu = fs::path(klasor).lexically_normal();
  std::string y = yolu.string();
  // A trailing separator left by normalising "a/b/" names the same folder.
  if (y.size() > 1 && y.back() == '/') y.pop_back();
  // Tested before proje and devir are set, so a folder that is not found leaves the one bound
  // before in place.
  if (!fs::is_directory(y, ec)) {
    gunluk::yaz("Fikrin klasörü bulunamadı: " + y);
    _ileti("Fikrin klasörü", "Klasör bulunamadı:\n" + y, "uyari");
    return false;
  }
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
  // The button appears under the same conditions that devir_onerisini_al checks, so it is not
  // offered without a load to take over.
  devir_oneri_dugme->setVisible(proje && devir && devir->okundu() && devir->yuk_onerisi() != nullptr);
  if (!proje || !devir) {
    devir_kutu->hide();
    return;
  }
  const devir::Devir& d = *devir;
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
      // A note shows its proposal if it has one, otherwise the warning about its number, otherwise
      // neither. Each text taken from the file goes through kacis, because the label reads markup.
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
  // A blank line separates the parts, with none before the first.
  for (size_t i = 0; i < p.size(); ++i) t += (i ? "<br><br>" : "") + p[i];
  devir_etiket->setText(Q(t));
  devir_kutu->show();
}

std::optional<double> AnaPencere::devir_onerisini_al() {
  if (!devir || !devir->okundu()) return std::nullopt;
  const devir::Not* n = devir->yuk_onerisi();
  if (n == nullptr) return std::nullopt;
  // The direction is switched first: the signal runs _yon_degisti, which brings the normal force
  // box into view before the value is written into it.
  yon_kutu->setCurrentIndex(1);
  F_dik->setValue(*n->kuvvet_N());
  statusBar()->showMessage(
      Q(n->oneri_metni().value_or("") +
        " — «Yüze dik» F kutusuna yazıldı. Yüzü seçip işareti denetleyin, sonra «Kuvvet ekle»ye basın "
        "(bileşenlerle vermek için yönü değiştirin)."));
  // The value is read back from the box, which keeps one decimal and its own range: a proposal of
  // 1234.56 N returns 1234.6. No condition is added here; the user still picks the face and
  // presses the button.
  return F_dik->value();
}

}  // namespace kmq::pencere
