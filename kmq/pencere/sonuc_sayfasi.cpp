// Main window, result page: its controls, what the window writes into it and reads back.
// GUI thread only.
#include "kmq/pencere/sonuc_sayfasi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::pencere {

namespace {

using metin::sayi;

// Item data of the display combo: kind and mode index (-1: none).
QVariant gosterim_verisi(const char* tur, int i = -1) { return QVariantList{QString(tur), i}; }

}  // namespace

// Builds the controls once and wires them to the page's signals. The page keeps no result: the
// choices live in the widgets, sonucu_kur and the other setters write them, and gosterim(),
// sekil(), olcek_disi() and en_buyuk() read them back. A change of any display option ends in
// ciz_istendi, which carries no data, so the receiver reads the present state through those
// getters.
SonucSayfasi::SonucSayfasi() {
  auto* sutun = new QVBoxLayout(this);
  auto* grup = new QGroupBox("Sonuç");
  auto* gl = new QVBoxLayout(grup);
  // Shared by the combo, the three boxes and the show button; the signals' own arguments are
  // dropped on the way.
  const auto ciz = [this] { emit ciz_istendi(); };
  d_.ozet_etiket = new QLabel("Hesap yok");
  d_.ozet_etiket->setWordWrap(true);
  // With QLabel's default format, a summary holding something like "<b>" could be taken for rich
  // text; plain text shows it as written.
  d_.ozet_etiket->setTextFormat(Qt::PlainText);
  d_.ozet_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  gl->addWidget(d_.ozet_etiket);
  d_.gosterim_kutu = new QComboBox();
  // Fires on changes made by code as well as by the user, so a method that refills the list has to
  // block the combo's signals if it wants no draw request.
  connect(d_.gosterim_kutu, &QComboBox::currentIndexChanged, this, [ciz](int) { ciz(); });
  gl->addWidget(d_.gosterim_kutu);
  d_.sekil_kutu = new QCheckBox("Şekil değiştirmiş göster (büyütülmüş)");
  // Set before the connect, so building the page emits nothing.
  d_.sekil_kutu->setChecked(true);
  connect(d_.sekil_kutu, &QCheckBox::toggled, this, [ciz](bool) { ciz(); });
  gl->addWidget(d_.sekil_kutu);
  // Entry 0 is the wording without an assembly; sonucu_kur chooses again for each result.
  d_.olcek_kutu = new QCheckBox(OLCEK_METNI[0].metin);
  d_.olcek_kutu->setToolTip(OLCEK_METNI[0].ipucu);
  connect(d_.olcek_kutu, &QCheckBox::toggled, this, [ciz](bool) { ciz(); });
  gl->addWidget(d_.olcek_kutu);
  d_.en_buyuk_kutu = new QCheckBox("En büyük değerin yerini işaretle");
  d_.en_buyuk_kutu->setChecked(true);
  connect(d_.en_buyuk_kutu, &QCheckBox::toggled, this, [ciz](bool) { ciz(); });
  gl->addWidget(d_.en_buyuk_kutu);
  auto* satir = new QHBoxLayout();
  d_.model_dugme = new QPushButton("Modele dön");
  connect(d_.model_dugme, &QPushButton::clicked, this, &SonucSayfasi::model_istendi);
  d_.sonuc_dugme = new QPushButton("Sonucu göster");
  connect(d_.sonuc_dugme, &QPushButton::clicked, this, ciz);
  satir->addWidget(d_.model_dugme);
  satir->addWidget(d_.sonuc_dugme);
  gl->addLayout(satir);
  d_.pdf_dugme = new QPushButton("PDF hesap raporu kaydet…");
  connect(d_.pdf_dugme, &QPushButton::clicked, this, &SonucSayfasi::pdf_istendi);
  gl->addWidget(d_.pdf_dugme);
  sutun->addWidget(grup);
  auto* nokta = new QGroupBox("Nokta değeri");
  auto* nl = new QVBoxLayout(nokta);
  d_.nokta_etiket = new QLabel(BOS_NOKTA);
  // Unlike the summary, this text breaks only where it has line breaks itself.
  d_.nokta_etiket->setWordWrap(false);
  d_.nokta_etiket->setTextFormat(Qt::PlainText);
  d_.nokta_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  nl->addWidget(d_.nokta_etiket);
  sutun->addWidget(nokta);
  // Takes the spare height, so both groups stay at the top at their natural size.
  sutun->addStretch(1);
}

// The combo's signals are not blocked here: clearing a filled list changes the current index and
// so also emits ciz_istendi. From then on gosterim() answers with its fallback, "vm" and -1.
void SonucSayfasi::hesap_yok() {
  d_.ozet_etiket->setText("Hesap yok");
  d_.nokta_etiket->setText(BOS_NOKTA);
  d_.gosterim_kutu->clear();
}

// Replaces only the summary, putting the notice above the old text; the display list and the point
// value stay.
void SonucSayfasi::eskidi(const std::string& ozet) {
  d_.ozet_etiket->setText(Q("Koşullar değişti: sonucu yenilemek için yeniden hesaplayın.\n\n" + ozet));
}

// Reads the chosen display to decide on the scale box, so it has to run again after the display
// changes, not only after a new result. With a result and "u" chosen, the scale box is off and the
// other result controls are on.
void SonucSayfasi::durum_guncelle(bool var, bool sonuc_var) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{d_.gosterim_kutu, d_.sekil_kutu, d_.pdf_dugme, d_.sonuc_dugme, d_.en_buyuk_kutu})
    w->setEnabled(sonuc_var);
  const QVariant d = d_.gosterim_kutu->currentData();
  // An empty combo has no valid item data and counts as von Mises, the same fallback as in
  // gosterim().
  const bool vm = !d.isValid() || d.toList().value(0).toString() == "vm";
  d_.olcek_kutu->setEnabled(sonuc_var && vm);
  d_.model_dugme->setEnabled(var);
}

// Fills the page without emitting ciz_istendi, since both controls it changes have their signals
// blocked meanwhile; otherwise one new result could ask for several drawings of a half-filled
// list. Drawing the result is left to the caller.
void SonucSayfasi::sonucu_kur(const hesap::Sonuc& s) {
  d_.olcek_kutu->blockSignals(true);
  // The start value comes from the result and replaces what the user had chosen for the one
  // before.
  d_.olcek_kutu->setChecked(s.tekil_mesnet());
  const OlcekMetni& om = OLCEK_METNI[s.montaj != nullptr ? 1 : 0];
  d_.olcek_kutu->setText(om.metin);
  d_.olcek_kutu->setToolTip(om.ipucu);
  d_.olcek_kutu->blockSignals(false);
  d_.nokta_etiket->setText(BOS_NOKTA);

  d_.gosterim_kutu->blockSignals(true);
  d_.gosterim_kutu->clear();
  d_.gosterim_kutu->addItem("Eşdeğer gerilme (von Mises), MPa", gosterim_verisi("vm"));
  d_.gosterim_kutu->addItem("Toplam yer değiştirme, mm", gosterim_verisi("u"));
  // Labels count from 1 and the stored index from 0: the item "Titreşim kipi 1" holds {"kip", 0}.
  // A result without frequencies adds no item.
  for (Eigen::Index i = 0; i < s.frekanslar.size(); ++i)
    d_.gosterim_kutu->addItem(Q("Titreşim kipi " + std::to_string(i + 1) + " — " + sayi(s.frekanslar[i], 1) + " Hz"),
                              gosterim_verisi("kip", static_cast<int>(i)));
  if (s.burkulma)
    for (Eigen::Index i = 0; i < s.burkulma->size(); ++i)
      d_.gosterim_kutu->addItem(
          Q("Burkulma kipi " + std::to_string(i + 1) + " — yük katsayısı " + sayi((*s.burkulma)[i])),
          gosterim_verisi("burk", static_cast<int>(i)));
  // Offered only when the fatigue result has a largest value; a fatigue result without one adds no
  // item.
  if (s.yorulma && s.yorulma->en_buyuk)
    d_.gosterim_kutu->addItem("Yorulma kullanım oranı (yaklaşık)", gosterim_verisi("yor"));
  // Von Mises is chosen by position, so its item has to stay the first one added.
  d_.gosterim_kutu->setCurrentIndex(0);
  d_.gosterim_kutu->blockSignals(false);
}

void SonucSayfasi::ozet_yaz(const std::string& ozet) { d_.ozet_etiket->setText(Q(ozet)); }

// Unpacks the pair stored by gosterim_verisi. With no current item, or data that is not a list of
// two, it returns {"vm", -1}, so a caller gets a usable kind even from an empty list.
std::pair<QString, int> SonucSayfasi::gosterim() const {
  QString tur = "vm";
  int i = -1;
  const QVariant v = d_.gosterim_kutu->currentData();
  if (v.isValid()) {
    const QVariantList l = v.toList();
    if (l.size() == 2) {
      tur = l[0].toString();
      i = l[1].toInt();
    }
  }
  return {tur, i};
}

void SonucSayfasi::nokta_yaz(const std::string& metin) { d_.nokta_etiket->setText(Q(metin)); }

// Empty when the list is empty, although gosterim() still names a kind then.
std::string SonucSayfasi::gosterim_adi() const { return d_.gosterim_kutu->currentText().toStdString(); }

bool SonucSayfasi::sekil() const { return d_.sekil_kutu->isChecked(); }

// Reports the check mark alone, which stays while durum_guncelle has the box disabled; it can
// therefore be true while a display other than von Mises is chosen.
bool SonucSayfasi::olcek_disi() const { return d_.olcek_kutu->isChecked(); }

bool SonucSayfasi::en_buyuk() const { return d_.en_buyuk_kutu->isChecked(); }

}  // namespace kmq::pencere
