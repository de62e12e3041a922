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
// Qt hands over UTF-16 and the rest of the program takes std::string; toStdString() encodes as
// UTF-8, so Turkish letters and symbols survive the trip.
std::string S(const QString& s) { return s.toStdString(); }

// Title of the dialog's warning boxes, used by uyar. The window title set in the constructor is a
// longer text of its own.
constexpr const char* BASLIK = "Cıvata bağlantısı";
// Bound in mm for both signs of a position cell; a value outside it is clamped by the spin box,
// not refused.
constexpr double KONUM_SINIRI = 1000000.0;
// Bound for both signs of the six load boxes: N for the forces, N·m for the moments.
constexpr double YUK_SINIRI = 1000000000.0;
constexpr std::array<double, 7> TORK_MU{0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.24};
// Index into TORK_MU, counted from 0, so 2 preselects 0.12. Inserting a value before it in the
// list shifts the preselection.
constexpr int TORK_MU_BASTA = 2;

// A decimal input box: range, decimals, value (fitted to both), suffix when not empty, digit grouping.
QDoubleSpinBox* _sayi_kutusu(double alt, double ust, int ondalik, double deger = 0.0, const std::string& son = {}) {
  // The box is created without a parent. The caller must put it into a layout or a table cell,
  // which then takes ownership.
  auto* k = new QDoubleSpinBox();
  // Range and decimals must be set before the value: a new QDoubleSpinBox spans 0 to 99.99 with 2
  // decimals, so a value of 5000 set first would be cut to 99.99.
  k->setRange(alt, ust);
  k->setDecimals(ondalik);
  k->setValue(deger);
  if (!son.empty()) k->setSuffix(Q(son));
  k->setGroupSeparatorShown(true);
  return k;
}

}  // namespace

// An empty list and an absent one differ: an empty text, or one of separators only, gives an empty
// list, while one bad piece such as "2, x" makes the whole text absent.
std::optional<std::vector<int64_t>> kume_oku(const std::string& metin) {
  std::string s = metin;
  // One separator is left after this pass, so the loop below searches for ',' alone. "2; 3"
  // becomes "2,,3", whose empty middle piece is dropped.
  for (char& c : s)
    if (c == ';' || c == ' ') c = ',';
  std::vector<int64_t> liste;
  size_t bas = 0;
  // The bound is inclusive so that an empty text and a trailing comma still end regularly: substr
  // at s.size() gives an empty piece. After the last piece bas is s.size() + 1, which ends the
  // loop.
  while (bas <= s.size()) {
    size_t son = s.find(',', bas);
    if (son == std::string::npos) son = s.size();
    const std::string parca = metin::strip(s.substr(bas, son - bas));
    // Moved on before the checks below, because the continue for an empty piece would otherwise
    // look at the same piece forever.
    bas = son + 1;
    if (parca.empty()) continue;
    size_t i = 0;
    bool eksi = false;
    if (parca[0] == '+' || parca[0] == '-') {
      eksi = parca[0] == '-';
      i = 1;
    }
    // A lone sign has no digits and is refused.
    if (i == parca.size()) return std::nullopt;
    // Only digits may follow the sign. This also refuses a second sign, as in "+-5", which
    // from_chars would otherwise accept because it reads a minus itself.
    for (size_t j = i; j < parca.size(); ++j)
      if (parca[j] < '0' || parca[j] > '9') return std::nullopt;
    int64_t n = 0;
    const char* ilk = parca.data() + i;
    const char* son_k = parca.data() + parca.size();
    // from_chars takes no leading '+', so the sign was skipped above and only digits are passed.
    // On overflow it leaves n untouched at 0, which is why the overflow branch must assign a
    // value.
    const auto [ptr, hata] = std::from_chars(ilk, son_k, n);
    if (hata == std::errc::result_out_of_range)
      n = std::numeric_limits<int64_t>::max();  // far outside every assembly: refused by the range check
    else if (hata != std::errc() || ptr != son_k)
      return std::nullopt;
    // A saturated number keeps its sign: a huge positive piece becomes the int64 maximum and a
    // huge negative one the minimum. An ordinary piece such as "-4" gives n = 4 and is stored as
    // -4.
    liste.push_back(eksi ? (n == std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::min() : -n) : n);
  }
  return liste;
}

// ---------------------------------------------------------------- construction

CivataPenceresi::CivataPenceresi(pencere::PencereHizmetleri* pencere, Bileske bileske)
    : QDialog(pencere->ust_pencere()),
      p_(pencere),
      bileske_(bileske ? std::move(bileske) : Bileske(civata::ara_yuz_bileskesi)) {
  setWindowTitle(Q("Cıvata bağlantısı (EN 1993-1-8'e dayalı yaklaşık)"));
  auto* dikey = new QVBoxLayout(this);

  auto* form = new QFormLayout();
  // Nine rows: a tighter row spacing keeps the dialog's minimum within 560 x 820.
  form->setVerticalSpacing(4);
  d_.boyut = new QComboBox();
  // The shown text, such as "M12", is also the key: baglanti and tablodan_al pass the current text
  // on as the bolt size, so its form must match what the check and the table expect.
  for (const auto& [d, hatve] : civata::HATVE) d_.boyut->addItem(Q("M" + std::to_string(d)));
  // On a box that is not editable, setCurrentText selects the item with this text and changes
  // nothing when there is none.
  d_.boyut->setCurrentText("M12");
  form->addRow(Q("Boyut (iri diş)"), d_.boyut);
  d_.sinif = new QComboBox();
  for (std::string_view s : civata::SINIFLAR) d_.sinif->addItem(Q(s));
  d_.sinif->setCurrentText("8.8");
  form->addRow(Q("Sınıf"), d_.sinif);
  d_.kesme_yeri = new QComboBox();
  // The flag stored with the item is what baglanti reads as kesme_disli: true for a shear plane in
  // the thread, false for one in the shank. The texts can change freely, the flags cannot.
  d_.kesme_yeri->addItem(Q("Dişli kısımda (A_s)"), true);
  d_.kesme_yeri->addItem(Q("Gövdede (π d²/4)"), false);
  form->addRow(Q("Kesme düzlemi"), d_.kesme_yeri);
  d_.kesme_sayisi = new QSpinBox();
  d_.kesme_sayisi->setRange(1, 10);
  d_.kesme_sayisi->setValue(1);
  form->addRow(Q("Kesme düzlemi sayısı"), d_.kesme_sayisi);
  d_.on_yuk = _sayi_kutusu(0, 10000000, 0, 0, " N");
  // Qt shows the special text in place of the number at the range's minimum, here 0. baglanti
  // follows the same rule and leaves the preload absent at 0.
  d_.on_yuk->setSpecialValueText(Q("yok (ön yüksüz)"));
  d_.on_yuk->setToolTip(Q("Cıvata başına montaj ön yükü (sıkma torku tablosundan). Boş: yalnız ön yüksüz dirençler."));
  form->addRow(Q("Ön yük"), d_.on_yuk);
  auto* tork_satiri = new QHBoxLayout();
  d_.tork_mu = new QComboBox();
  // The coefficient itself travels as item data, so the table lookup uses the exact value and not
  // the two decimals of the text.
  for (double m : TORK_MU) d_.tork_mu->addItem(Q("μ " + metin::sayi(m, 2)), m);
  d_.tork_mu->setCurrentIndex(TORK_MU_BASTA);
  d_.tork_bas = new QComboBox();
  // The item shows the name and carries the key; tablodan_al looks the table up by the key.
  for (const auto& [anahtar, ad] : civata::BAS_ADLARI) d_.tork_bas->addItem(Q(ad), Q(anahtar));
  auto* tablo_dugme = new QPushButton(Q("Tablodan al"));
  tablo_dugme->setToolTip(
      Q("Ön yükü ORVIK TAVREL'nın sıkma torku tablosundan al (diş ve baş sürtünmesi μ, baş türü)."));
  tork_satiri->addWidget(d_.tork_mu);
  tork_satiri->addWidget(d_.tork_bas, 1);
  tork_satiri->addWidget(tablo_dugme);
  form->addRow(Q("Sıkma tablosu"), tork_satiri);
  // Empty until tablodan_al has found a row; it then shows the tightening torque of that row.
  d_.tork_etiket = new QLabel();
  form->addRow(QString(), d_.tork_etiket);
  durum_.tork.reset();
  d_.mu = _sayi_kutusu(0, 0.99, 2, 0);
  // As with the preload, 0 reads as "none" and baglanti leaves the friction coefficient absent.
  d_.mu->setSpecialValueText(Q("yok"));
  d_.mu->setToolTip(Q("Ara yüz sürtünme katsayısı (yüzey hazırlığına göre): kayma kanıtları için."));
  form->addRow(Q("Sürtünme katsayısı μ"), d_.mu);
  d_.yuzey_sayisi = new QSpinBox();
  d_.yuzey_sayisi->setRange(1, 10);
  d_.yuzey_sayisi->setValue(1);
  form->addRow(Q("Kayma yüzeyi sayısı"), d_.yuzey_sayisi);
  dikey->addLayout(form);

  auto* konum_grup = new QGroupBox(Q("Cıvata konumları (bağlantı düzleminde u, v — mm)"));
  auto* kg = new QVBoxLayout(konum_grup);
  // Starts without rows. Each cell later holds a spin box and not a table item, so code that reads
  // a position must go through cellWidget, as konumlar does.
  d_.konum_tablo = new QTableWidget(0, 2);
  d_.konum_tablo->setHorizontalHeaderLabels({"u", "v"});
  d_.konum_tablo->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  d_.konum_tablo->setMinimumHeight(110);
  kg->addWidget(d_.konum_tablo);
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
    // Sets the width from a typical value plus 24 pixels for frame and arrows. Only the minimum
    // width changes: the boxes still take values up to YUK_SINIRI.
    k->setMinimumWidth(k->fontMetrics().horizontalAdvance("-99999,999 N·m") + 24);
    return k;
  };
  // The decimals matter beyond display: a force is kept to 0.1 N and a moment, below, to 0.001
  // N·m, since the spin box rounds what it is given.
  const auto kuvvet = [dar] { return dar(_sayi_kutusu(-YUK_SINIRI, YUK_SINIRI, 1, 0, " N")); };
  const auto moment = [dar] { return dar(_sayi_kutusu(-YUK_SINIRI, YUK_SINIRI, 3, 0, " N·m")); };
  // Puts two boxes side by side in one form row. The layout has no parent until addRow takes it
  // over.
  const auto ikili = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout();
    h->addWidget(a);
    h->addWidget(b);
    return h;
  };
  d_.F_A = kuvvet();
  yf->addRow(Q("Eksenel F_A (+ çekme)"), d_.F_A);
  d_.F_Qu = kuvvet();
  d_.F_Qv = kuvvet();
  yf->addRow(Q("Kesme (u, v)"), ikili(d_.F_Qu, d_.F_Qv));
  d_.M_t = moment();
  yf->addRow(Q("Burulma (eksen çevresinde)"), d_.M_t);
  d_.M_u = moment();
  d_.M_v = moment();
  yf->addRow(Q("Eğilme (u, v çevresinde)"), ikili(d_.M_u, d_.M_v));
  auto* kume_satiri = new QHBoxLayout();
  d_.kume = new QLineEdit();
  d_.kume->setPlaceholderText(Q("ör. 2, 3"));
  d_.kume->setToolTip(
      Q("Bağlantının bir yanındaki katılar (montajda katı numaraları): ara yüz yükü bu katıların "
        "öbürlerine bağlarla aktardığı kuvvettir."));
  auto* montaj_dugme = new QPushButton(Q("Montaj sonucundan al"));
  kume_satiri->addWidget(d_.kume, 1);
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

  d_.sonuc_metni = new QPlainTextEdit();
  d_.sonuc_metni->setReadOnly(true);
  d_.sonuc_metni->setMinimumHeight(160);
  dikey->addWidget(d_.sonuc_metni);

  // Each button is wired through here, so its handler runs inside pencere::koru, with yer as the
  // name handed to it. A button connected directly would lose that protection against exceptions.
  const auto bagla = [this](QPushButton* d, const char* yer, std::function<void()> islev) {
    connect(d, &QPushButton::clicked, this, [yer, islev = std::move(islev)] { pencere::koru(yer, islev); });
  };
  bagla(tablo_dugme, "tablodan_al", [this] { tablodan_al(); });
  // A new row starts at the origin of the joint plane, to be edited in the table.
  bagla(ekle_dugme, "konum_ekle", [this] { konum_ekle(0.0, 0.0); });
  bagla(sil_dugme, "konum_sil", [this] { konum_sil(); });
  bagla(delik_dugme, "deliklerden_al", [this] { deliklerden_al(); });
  bagla(montaj_dugme, "montajdan_al", [this] { montajdan_al(); });
  bagla(hesap_dugme, "hesapla", [this] { hesapla(); });
  bagla(pdf_dugme, "pdf_kaydet_sor", [this] { pdf_kaydet_sor(); });

  resize(560, 820);
}

void CivataPenceresi::uyar(const std::string& metin) { p_->ileti(BASLIK, metin, "uyari"); }

// ---------------------------------------------------------------- positions

void CivataPenceresi::konum_ekle(double u, double v) {
  // The row count before the insertion is the index of the new last row.
  const int i = d_.konum_tablo->rowCount();
  d_.konum_tablo->insertRow(i);
  const std::array<double, 2> deger{u, v};
  for (int c = 0; c < 2; ++c) {
    QDoubleSpinBox* k = _sayi_kutusu(-KONUM_SINIRI, KONUM_SINIRI, 2, deger[c]);
    k->setFrame(false);
    pencere::tekerlek_odakta(k);
    // The table takes ownership of the cell widget and deletes it together with its row.
    d_.konum_tablo->setCellWidget(i, c, k);
  }
}

void CivataPenceresi::konum_sil() {
  if (d_.konum_tablo->rowCount() == 0) return;
  // currentRow() is -1 when no cell is current; max turns that into row 0, which exists because of
  // the check above.
  d_.konum_tablo->removeRow(std::max(d_.konum_tablo->currentRow(), 0));
}

// Relies on konum_ekle having filled both cells of each row; a row inserted in another way would
// give a null box here. The values come back as the boxes hold them, so a hole at 12.3456 mm
// enters the check as 12.35.
std::vector<civata::Cift> CivataPenceresi::konumlar() const {
  std::vector<civata::Cift> v;
  for (int r = 0; r < d_.konum_tablo->rowCount(); ++r) {
    const auto* u = qobject_cast<QDoubleSpinBox*>(d_.konum_tablo->cellWidget(r, 0));
    const auto* w = qobject_cast<QDoubleSpinBox*>(d_.konum_tablo->cellWidget(r, 1));
    v.push_back({u->value(), w->value()});
  }
  return v;
}

bool CivataPenceresi::deliklerden_al(const std::optional<std::vector<int64_t>>& yuzler) {
  // A list given by the caller wins, even an empty one; only an absent list falls back to the
  // window's selection.
  const std::vector<int64_t> liste = yuzler ? *yuzler : p_->secili_yuz_numaralari();
  std::vector<std::pair<int64_t, int64_t>> ciftler;
  const std::vector<ag::Kati>& katilar = p_->model_katilari();
  // Each face becomes a pair of solid and face number. In the assembly view yerel_yuz works the
  // pair out from the number; otherwise it is the chosen solid with the number as it stands.
  for (int64_t e : liste)
    ciftler.push_back(p_->montaj_gosterimi() ? montaj::yerel_yuz(katilar, e) : std::make_pair(p_->secili_kati(), e));
  civata::Cerceve c;
  try {
    c = civata::delik_cercevesi(katilar, ciftler);
  } catch (const CivataHatasi& h) {
    uyar(h.what());
    return false;
  }
  // Reached only when the faces were accepted, so a refusal leaves the previous frame and rows in
  // place. Frame and rows are replaced together because the positions are measured in this frame.
  durum_.cerceve = Cerceve{c.merkez, c.normal, c.u};
  d_.konum_tablo->setRowCount(0);
  for (const civata::Cift& k : c.konumlar) konum_ekle(k[0], k[1]);
  return true;
}

// ---------------------------------------------------------------- load

bool CivataPenceresi::montajdan_al() {
  // Holding the shared pointer keeps the result alive to the end of the method, whatever the
  // window does with its own.
  const std::shared_ptr<const hesap::Sonuc> statik = p_->hesap_sonucu();
  const hesap::Sonuc* r = statik.get();
  if (r == nullptr || r->montaj == nullptr) {
    uyar("Önce montaj hesabı yapın (birden çok katılı parça, Hesapla).");
    return false;
  }
  // The table rows alone give neither centre nor axis in the model. Positions typed by hand
  // therefore cannot carry a load from the assembly; the frame has to come from deliklerden_al.
  if (!durum_.cerceve) {
    uyar("Önce cıvata konumlarını seçili delik yüzlerinden alın (eksen ve merkez oradan).");
    return false;
  }
  // Only a malformed text stops here. An empty list is passed on, and the resultant decides about
  // it.
  const std::optional<std::vector<int64_t>> liste = kume_oku(S(d_.kume->text()));
  if (!liste) {
    uyar("Katı numaralarını virgülle yazın (ör. 2, 3).");
    return false;
  }
  civata::AraYuzYuku y;
  try {
    // Nothing in the dialog has changed yet, so a refusal by the resultant leaves frame, positions
    // and load boxes as they were.
    y = bileske_(*r, *liste, durum_.cerceve->merkez, durum_.cerceve->normal, durum_.cerceve->u);
  } catch (const CivataHatasi& h) {
    uyar(h.what());
    return false;
  }
  // The resultant may return the frame turned round. It is stored so that taking the load again
  // starts from the frame the rows now belong to.
  durum_.cerceve = Cerceve{y.merkez, y.normal, y.u};
  // Keeps the positions in step with a turned frame: v changes sign and u stays, so (20, 15)
  // becomes (20, -15). Without it the rows would describe the mirrored bolt pattern.
  if (y.cevrildi)
    for (int i = 0; i < d_.konum_tablo->rowCount(); ++i) {
      auto* v = qobject_cast<QDoubleSpinBox*>(d_.konum_tablo->cellWidget(i, 1));
      v->setValue(-v->value());
    }
  d_.F_A->setValue(y.F_A);
  d_.F_Qu->setValue(y.F_Q[0]);
  d_.F_Qv->setValue(y.F_Q[1]);
  // The resultant's moments are in N·mm and the boxes in N·m: 12500 becomes 12.5. baglanti
  // multiplies by 1000 on the way back, and the two factors must stay matched.
  d_.M_t->setValue(y.M_t / 1000.0);
  d_.M_u->setValue(y.M_u / 1000.0);
  d_.M_v->setValue(y.M_v / 1000.0);
  std::string ad;
  const std::optional<std::string> hesap_yolu = p_->hesap_dosyasi_yolu();
  // The load is named after the open calculation file if there is one, else after the part file;
  // with neither, the name stays empty.
  if (hesap_yolu && !hesap_yolu->empty())
    ad = fs::path(*hesap_yolu).filename().string();
  else if (!p_->step_yolu().empty())
    ad = fs::path(p_->step_yolu()).filename().string();
  // Reads the loads back from the boxes instead of storing those of y. A force of 1234.56 N sits
  // in its box as 1234.6, and yuk_kaynagi compares exactly, so unrounded values would count as
  // edited at once.
  durum_.montaj_yuku = std::make_pair(yukler(), civata::yuk_kaynagi_satirlari(ad, *liste, y));
  return true;
}

Yukler CivataPenceresi::yukler() const {
  return {d_.F_A->value(), d_.F_Qu->value(), d_.F_Qv->value(), d_.M_t->value(), d_.M_u->value(), d_.M_v->value()};
}

// Compares the current boxes with the stored ones exactly. One changed load switches the source to
// the "entered by hand" row, and typing the old value back restores the assembly's rows.
std::optional<Satirlar> CivataPenceresi::yuk_kaynagi() const {
  if (!durum_.montaj_yuku) return std::nullopt;
  if (durum_.montaj_yuku->first == yukler()) return durum_.montaj_yuku->second;
  return Satirlar{{"Yükün kaynağı", "elle girildi (montaj sonucundan alınan değerler sonra değiştirildi)"}};
}

// ---------------------------------------------------------------- preload, check, report

bool CivataPenceresi::tablodan_al() {
  const json::Nesne* satir = nullptr;
  try {
    satir = &civata::tork_satiri(S(d_.boyut->currentText()), S(d_.sinif->currentText()),
                                 d_.tork_mu->currentData().toDouble(), S(d_.tork_bas->currentData().toString()));
  } catch (const CivataHatasi& h) {
    // Forgets the row of an earlier lookup, so that baglanti does not attach it to the next check.
    durum_.tork.reset();
    uyar(h.what());
    return false;
  }
  // Keeps a copy of the row, so the dialog does not depend on the table's own storage.
  durum_.tork = *satir;
  // The preload box has no decimals, so a table force with a fraction is rounded to whole newtons
  // before the check sees it.
  d_.on_yuk->setValue((*satir->bul("FM_N")).sayi());
  d_.tork_etiket->setText(
      Q("Sıkma torku M_A " + metin::sayi((*satir->bul("MA_Nm")).sayi(), 1) + " N·m (ORVIK TAVREL tablosu)"));
  return true;
}

// Gathers the boxes afresh on each call, in the units of the check: forces in N, positions in mm,
// moments in N·mm.
civata::Baglanti CivataPenceresi::baglanti() const {
  civata::Baglanti b;
  b.boyut = S(d_.boyut->currentText());
  b.sinif = S(d_.sinif->currentText());
  b.konumlar = konumlar();
  b.F_A = d_.F_A->value();
  b.F_Q = {d_.F_Qu->value(), d_.F_Qv->value()};
  b.M_t = d_.M_t->value() * 1000.0;
  b.M_u = d_.M_u->value() * 1000.0;
  b.M_v = d_.M_v->value() * 1000.0;
  b.kesme_disli = d_.kesme_yeri->currentData().toBool();
  b.kesme_duzlemi = d_.kesme_sayisi->value();
  // Absent and zero are different inputs for the check; a box at 0 shows "none" and must leave the
  // field unset.
  if (d_.on_yuk->value() != 0.0) b.on_yuk = d_.on_yuk->value();
  if (d_.mu->value() != 0.0) b.mu = d_.mu->value();
  b.surtunme_yuzeyi = d_.yuzey_sayisi->value();
  // The table row goes along only while it still fits the chosen bolt. If the size is changed from
  // M12 to M16 after the lookup, the texts differ and the row is left out.
  if (durum_.tork) {
    const json::Deger* tb = durum_.tork->bul("boyut");
    const json::Deger* ts = durum_.tork->bul("sinif");
    if (tb && ts && tb->metin_mi() && ts->metin_mi() && tb->metin() == b.boyut && ts->metin() == b.sinif)
      b.tork = *durum_.tork;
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
  // Stored only after the check has returned, so an exception cannot leave a half-filled result
  // behind.
  durum_.sonuc = std::move(s);
  const civata::Sonuc& r = *durum_.sonuc;
  std::vector<std::string> satirlar;
  // Resistances are computed in N and shown in kN, hence the division by 1000.
  satirlar.push_back("A_s " + metin::sayi(r.A_s, 1) + " mm²; F_t,Rd " + metin::sayi(r.F_t_Rd / 1000.0, 2) +
                     " kN, F_v,Rd " + metin::sayi(r.F_v_Rd / 1000.0, 2) + " kN, F_p,C " +
                     metin::sayi(r.F_p_C / 1000.0, 2) + " kN");
  for (const civata::CivataSonuc& c : r.civatalar) {
    // Each bolt is summed up by its largest utilisation and the proof it belongs to, not by the
    // full list of proofs.
    const auto [anahtar, oran] = c.en_buyuk();
    satirlar.push_back("Cıvata " + std::to_string(c.no) + ": eksenel " + metin::bin_ayrac(c.F_A) + " N, kesme " +
                       metin::bin_ayrac(c.F_Q) + " N — " + metin::sayi_oran(oran, 2) + " (" +
                       std::string(civata::kanit_adi(anahtar)) + ")");
  }
  const civata::Belirleyici b = r.belirleyici();
  // The verdict uses the unrounded ratio, and the limit itself passes: 1.0 is fulfilled, 1.001 is
  // not.
  satirlar.push_back("Karar: cıvata " + std::to_string(b.no) + ", " + std::string(civata::kanit_adi(b.kanit)) +
                     " kullanım oranı " + metin::sayi_oran(b.oran, 2) + " — " +
                     (b.oran > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)"));
  for (const std::string& u : r.uyarilar) satirlar.push_back("UYARI: " + u);
  satirlar.push_back(std::string(civata::KAYNAK) + ".");
  std::string metin;
  // The line break goes before each line but the first, so the text has no trailing empty line.
  for (size_t i = 0; i < satirlar.size(); ++i) metin += (i ? "\n" : "") + satirlar[i];
  d_.sonuc_metni->setPlainText(Q(metin));
  // Points into durum_.sonuc. The next successful check overwrites what it points to, so callers
  // should use it at once and not keep it.
  return &*durum_.sonuc;
}

void CivataPenceresi::pdf_kaydet_sor() {
  // Used when no part is open: a bare file name without a folder.
  std::string oneri = "civata_raporu.pdf";
  if (!p_->step_yolu().empty()) {
    // Only the folder of the window's own proposal is used; the file name is built from the part's
    // name, so this report does not get the name of the calculation report.
    const fs::path klasor = fs::path(p_->kayit_onerisi("pdf")).parent_path();
    oneri = (klasor / (devir::govde(p_->step_yolu()) + "_civata_raporu.pdf")).string();
    p_->kayit_klasorunu_ac();
  }
  // If the proposed name is that of an open input, guvenli_oneri offers only the folder, and the
  // user has to enter a name.
  const QString yol = QFileDialog::getSaveFileName(this, Q("Cıvata bağlantısı raporu kaydet"),
                                                   Q(pencere::guvenli_oneri(oneri, *p_)), Q("PDF (*.pdf)"));
  if (!yol.isEmpty()) pdf_kaydet(S(yol));
}

int CivataPenceresi::pdf_kaydet(const std::string& yol) {
  // Checked before the calculation, so a path that would overwrite an open input costs no check
  // and leaves the shown result alone.
  if (const auto engel = pencere::girdi_engeli({yol}, *p_)) {
    p_->ileti("PDF yazılamadı", *engel, "hata");
    return 0;
  }
  // Calculates again instead of using the stored result, so the report matches the boxes as they
  // are now. A refused input has already been shown by hesapla.
  const civata::Sonuc* s = hesapla();
  if (s == nullptr) return 0;
  int sayfa = 0;
  try {
    // With no load ever taken from an assembly there are no source rows, and the report gets an
    // empty list.
    sayfa = rapor::civata_yaz(*s, yol, yuk_kaynagi().value_or(Satirlar{}));
  } catch (const std::runtime_error& h) {  // file system and writing errors (filesystem_error included)
    p_->ileti("PDF yazılamadı", h.what(), "hata");
    return 0;
  }
  p_->durum_yaz("Cıvata bağlantısı raporu yazıldı: " + yol + " (" + std::to_string(sayfa) + " sayfa)");
  return sayfa;
}

}  // namespace kmq::civata_penceresi
