// The "Hareket" tab: widgets, element lists and choosers, the add and delete operations, the
// enabling rule, the motion input and the stored set-up record.
#include "kmq/pencere/hareket_paneli.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <tuple>

#include "kmq/hareket/model.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/hareket_grafik.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket_paneli {

using pencere::Q;

namespace {
std::string S(const QString& s) { return s.toStdString(); }

// A kind without an entry in MAFSAL_ADLARI is shown by its own key.
std::string ad(std::string_view tur) { return std::string(hareket::ad_bul(hareket::MAFSAL_ADLARI, tur).value_or(tur)); }

bool motorlu(std::string_view tur) {
  return std::find(hareket::MOTORLU.begin(), hareket::MOTORLU.end(), tur) != hareket::MOTORLU.end();
}

bool dis_kuvvetli(std::string_view tur) {
  return std::find(hareket::DIS_KUVVETLI.begin(), hareket::DIS_KUVVETLI.end(), tur) != hareket::DIS_KUVVETLI.end();
}

// An empty chooser has no current data, and an item added without data, such as the first one of
// bag_tasiyici, has none either. Both give nullopt, which the callers read as "nothing chosen".
std::optional<int64_t> veri(const QComboBox* k) {
  const QVariant v = k->currentData();
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toLongLong();
}

// Item data and the value that secimi_koru looks up both go in as qlonglong, so findData compares
// equal types.
QVariant V(size_t n) { return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(n)); }

// Makes current the item whose data is v, else the first item.
void secimi_koru(QComboBox* k, std::optional<int64_t> v) {
  // Without an earlier choice the chooser stays as it is.
  if (!v) return;
  const int i = k->findData(QVariant::fromValue<qlonglong>(*v));
  // findData gives -1 when the item is gone, and max turns that into row 0. On an empty chooser Qt
  // keeps the index at -1.
  k->setCurrentIndex(std::max(i, 0));
}

// Range and decimals have to be set before the value, because the box clamps and rounds a value by
// what is set at that moment: with Qt's default maximum of 99.99 a start value of 120 would be
// cut. The box gets no parent here; the layout it is added to gives it one.
QDoubleSpinBox* sayi_kutusu(double alt, double ust, int basamak, double deger, const char* sonek = "") {
  auto* k = new QDoubleSpinBox();
  k->setRange(alt, ust);
  k->setDecimals(basamak);
  k->setValue(deger);
  k->setSuffix(QString::fromUtf8(sonek));
  return k;
}

}  // namespace

std::string buyuk_basla(std::string_view ad_) {
  // The text is cut by code points, since a first letter such as "ö" takes two bytes in UTF-8 and
  // a cut after one byte would break it. Only the first letter is changed.
  const std::u32string u = metin::utf32(ad_);
  if (u.empty()) return {};
  return metin::buyuk(metin::utf8(u.substr(0, 1))) + metin::utf8(u.substr(1));
}

// Semicolons and spaces become commas and the text is cut at each comma. Empty pieces are skipped,
// so "4, 5" turns into "4,,5" and gives {4, 5}; an empty text gives an empty list. Order and
// duplicates are kept.
std::vector<int64_t> zemin_oku(std::string_view metin_) {
  std::string s(metin_);
  std::replace(s.begin(), s.end(), ';', ',');
  std::replace(s.begin(), s.end(), ' ', ',');
  std::vector<int64_t> sonuc;
  size_t bas = 0;
  while (bas <= s.size()) {
    // After the last comma find gives npos, and min turns it into the end of the text. bas = son +
    // 1 then lies past s.size() and ends the loop.
    const size_t son = std::min(s.find(',', bas), s.size());
    const std::string parca = metin::strip(std::string_view(s).substr(bas, son - bas));
    if (!parca.empty()) {
      int64_t n = 0;
      const auto [ptr, hata] = std::from_chars(parca.data(), parca.data() + parca.size(), n);
      // A number that does not fit int64_t becomes the largest value instead of an error;
      // zemin_asimi finds its text. If ptr stops before the end, only the start was a number, as
      // in "4a", and the whole piece is refused with an exception.
      if (hata == std::errc::result_out_of_range)
        n = std::numeric_limits<int64_t>::max();
      else if (hata != std::errc() || ptr != parca.data() + parca.size())
        throw std::invalid_argument("Zemin alanında sayı olmayan parça: " + parca);
      sonuc.push_back(n);
    }
    bas = son + 1;
  }
  return sonuc;
}

// Returns the first piece, as typed, that does not fit int64_t; zemin_oku has replaced that number
// and can no longer name it. Pieces that are not numbers are passed over without an exception.
std::optional<std::string> zemin_asimi(std::string_view metin_) {
  std::string s(metin_);
  std::replace(s.begin(), s.end(), ';', ' ');
  std::replace(s.begin(), s.end(), ',', ' ');
  std::istringstream parcalar(s);
  for (std::string parca; parcalar >> parca;) {
    int64_t n = 0;
    if (std::from_chars(parca.data(), parca.data() + parca.size(), n).ec == std::errc::result_out_of_range)
      return parca;
  }
  return std::nullopt;
}

HareketPaneli::~HareketPaneli() {
  // The worker must have ended before the panel's state goes away; the destructor blocks for as
  // long as the run takes.
  if (durum_.is != nullptr) durum_.is->wait();
}

// ---------------------------------------------------------------- construction

namespace {

// Every slot runs inside koru: an error goes to the window's uncaught-error hook.
auto yuva(const char* ad_, std::function<void()> f) {
  // The returned lambda takes no arguments, which Qt accepts for signals that carry some, such as
  // clicked(bool). It owns f but keeps only the pointer ad_, so the name must outlive the
  // connection; the callers pass literals.
  return [ad_, f = std::move(f)] { pencere::koru(ad_, f); };
}

}  // namespace

// The groups are built in the order they are shown. Each chooser is filled before its signal is
// connected, so the first _bag_turu_degisti and _yasa_degisti calls are made here by hand.
// durum_guncelle comes last because it touches widgets of nearly all groups; it also asks p for
// the solids, so p must be able to answer while the panel is being built.
HareketPaneli::HareketPaneli(pencere::HareketPenceresi* p) : QWidget(nullptr), p_(p) {
  zamanlayici_kur();
  auto* ust = new QVBoxLayout(this);
  ust->addWidget(mafsal_grubu_kur());
  ust->addWidget(yay_grubu_kur());
  ust->addWidget(bag_grubu_kur());
  _bag_turu_degisti();
  ust->addWidget(dis_yuk_grubu_kur());
  ust->addWidget(motor_grubu_kur());
  ust->addWidget(sonuc_grubu_kur());
  ust->addWidget(aktarim_grubu_kur());
  ust->addStretch(1);
  _yasa_degisti();
  durum_guncelle();
}

// Playback timer: moves the slider every 40 ms.
void HareketPaneli::zamanlayici_kur() {
  d_.zamanlayici = new QTimer(this);
  // The timer is only set up here and does not run yet; 40 ms make 25 ticks per second.
  d_.zamanlayici->setInterval(40);
  connect(d_.zamanlayici, &QTimer::timeout, this, yuva("_oynat_adim", [this] { _oynat_adim(); }));
}

// Joints and ground solids.
QGroupBox* HareketPaneli::mafsal_grubu_kur() {
  auto* g1 = new QGroupBox("Mafsallar");
  auto* l1 = new QVBoxLayout(g1);
  auto* bilgi = new QLabel(
      "STEP'te mafsal bilgisi yok. İki katının mafsal yüzlerini seçin (ör. pim ve delik; Ctrl ile ikinci "
      "yüz) ve türünü seçip ekleyin. Tek katının yüzü seçilirse zemine bağlanır.");
  bilgi->setWordWrap(true);
  bilgi->setStyleSheet("color: #555;");
  l1->addWidget(bilgi);
  auto* f1 = new QFormLayout();
  l1->addLayout(f1);
  d_.tur_kutu = new QComboBox();
  // The key goes in as item data and the display name as text, so the code reads currentData() and
  // does not depend on the wording.
  for (const auto& [anahtar, ad_] : hareket::MAFSAL_ADLARI) d_.tur_kutu->addItem(Q(buyuk_basla(ad_)), Q(anahtar));
  d_.tur_kutu->setCurrentIndex(1);
  f1->addRow("Tür", d_.tur_kutu);
  d_.eksen_kutu = new QComboBox();
  // The rows follow the order of EKSENLER; mafsal_ekle uses the row number as an index into that
  // table.
  for (const auto& e : EKSENLER) d_.eksen_kutu->addItem(Q(e.ad));
  d_.eksen_kutu->setToolTip(
      "Döner / silindirik mafsalın ekseni, kayarın yönü. Silindir yüzü (delik, mil) seçildiyse ekseni "
      "ondan; düz kızakta yönü buradan seçin.");
  f1->addRow("Eksen / yön", d_.eksen_kutu);
  d_.mu_kutu = sayi_kutusu(0, 1.0, 3, 0);
  d_.mu_kutu->setSingleStep(0.05);
  // Qt shows the special text at the box's minimum, so 0 reads "yok" while value() still gives 0.
  d_.mu_kutu->setSpecialValueText("yok");
  d_.mu_kutu->setToolTip(
      "Coulomb (kinetik) sürtünme katsayısı, döner ve kayarda (döner mafsalda pim yarıçapı silindir "
      "yüzünden). Serbest harekette yapışma / kayma da hesaplanır.");
  f1->addRow("Sürtünme μ", d_.mu_kutu);
  d_.mus_kutu = sayi_kutusu(0, 1.5, 3, 0);
  d_.mus_kutu->setSingleStep(0.05);
  // 0 means "not given": mafsal_ekle then leaves mu_durgun empty.
  d_.mus_kutu->setSpecialValueText("μ ile aynı");
  d_.mus_kutu->setToolTip(
      "Durgun (yapışma) sürtünme katsayısı μs ≥ μ: serbest harekette duran mafsal, sürtünme μs · N'yi "
      "aşmadıkça yapışık kalır. Boşsa μ ile aynı. Motorla sürülen harekette kullanılmaz.");
  f1->addRow("Durgun μs", d_.mus_kutu);
  d_.sonum_kutu = sayi_kutusu(0, 1e9, 3, 0);
  d_.sonum_kutu->setSpecialValueText("yok");
  d_.sonum_kutu->setToolTip("Viskoz mafsal sönümü: döner N·mm·s/rad, kayar N·s/mm.");
  f1->addRow("Mafsal sönümü", d_.sonum_kutu);
  d_.ekle_dugme = new QPushButton("Seçili yüzlerden mafsal ekle");
  l1->addWidget(d_.ekle_dugme);
  d_.oneri_dugme = new QPushButton("Eş eksenli deliklerden öner");
  l1->addWidget(d_.oneri_dugme);
  d_.oneri_liste = new QListWidget();
  d_.oneri_liste->setMaximumHeight(90);
  // The list and its button stay hidden until oneri_getir has something to show, and
  // onerileri_ekle hides them again.
  d_.oneri_liste->hide();
  l1->addWidget(d_.oneri_liste);
  d_.oneri_ekle_dugme = new QPushButton("İşaretli önerileri ekle");
  d_.oneri_ekle_dugme->hide();
  l1->addWidget(d_.oneri_ekle_dugme);
  d_.mafsal_liste = new QListWidget();
  d_.mafsal_liste->setMaximumHeight(110);
  l1->addWidget(d_.mafsal_liste);
  d_.mafsal_sil_dugme = new QPushButton("Seçili mafsalı sil");
  l1->addWidget(d_.mafsal_sil_dugme);
  auto* zemin_satir = new QHBoxLayout();
  zemin_satir->addWidget(new QLabel("Hareketsiz katılar (zemin)"));
  d_.zemin_kutu = new QLineEdit();
  d_.zemin_kutu->setPlaceholderText("ör. 4, 5");
  // Only digits and the separators known to zemin_oku can be typed, so signs and letters do not
  // reach it from the keyboard. A number too large for int64_t still can.
  d_.zemin_kutu->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9 ,;]*"), d_.zemin_kutu));
  zemin_satir->addWidget(d_.zemin_kutu, 1);
  l1->addLayout(zemin_satir);
  connect(d_.ekle_dugme, &QPushButton::clicked, this, yuva("mafsal_ekle", [this] { mafsal_ekle(); }));
  connect(d_.oneri_dugme, &QPushButton::clicked, this, yuva("oneri_getir", [this] { oneri_getir(); }));
  connect(d_.oneri_ekle_dugme, &QPushButton::clicked, this, yuva("onerileri_ekle", [this] { onerileri_ekle(false); }));
  connect(d_.mafsal_sil_dugme, &QPushButton::clicked, this, yuva("mafsal_sil", [this] { mafsal_sil(); }));
  // The ground text is read only when the input is put together, so each edit has to mark the
  // result stale.
  connect(d_.zemin_kutu, &QLineEdit::textChanged, this, yuva("_degisti", [this] { _degisti(); }));
  return g1;
}

// Springs.
QGroupBox* HareketPaneli::yay_grubu_kur() {
  auto* g2 = new QGroupBox("Yaylar (iki yüzün merkezleri arası)");
  auto* f2 = new QFormLayout(g2);
  d_.yay_k = sayi_kutusu(0, 1e9, 3, 10.0, " N/mm");
  f2->addRow("Katılık", d_.yay_k);
  d_.yay_c = sayi_kutusu(0, 1e9, 4, 0, " N·s/mm");
  f2->addRow("Sönüm", d_.yay_c);
  d_.yay_dugme = new QPushButton("Seçili iki yüzün merkezleri arasına yay ekle");
  f2->addRow(d_.yay_dugme);
  d_.yay_liste = new QListWidget();
  d_.yay_liste->setMaximumHeight(60);
  f2->addRow(d_.yay_liste);
  d_.yay_sil_dugme = new QPushButton("Seçili yayı sil");
  f2->addRow(d_.yay_sil_dugme);
  connect(d_.yay_dugme, &QPushButton::clicked, this, yuva("yay_ekle", [this] { yay_ekle(); }));
  connect(d_.yay_sil_dugme, &QPushButton::clicked, this, yuva("yay_sil", [this] { yay_sil(); }));
  return g2;
}

// Couplings.
QGroupBox* HareketPaneli::bag_grubu_kur() {
  auto* g3 = new QGroupBox("Bağlar (dişli, kayış, kremayer, kam)");
  g3->setToolTip(
      "İki mafsalın hareketini birbirine bağlar. Dişli / kayış: iki döner mafsal, θ_b = oran · θ_a (dış "
      "dişlide oran = −z_a / z_b, kayışta +). Kremayer: döner + kayar, s_b = bölüm yarıçapı · θ_a. Kam: "
      "döner + kayar, sikloid yol yasası. Dişli ve kremayerde diş kuvveti (basınç açısı seçilir, yaygın 20°) "
      "mil yataklarına eklenir; kayış ve kamda yalnız tork / kuvvet aktarılır: kayış gerdirmesi ve kamın "
      "temas kuvveti yataklara verilmez.");
  // The form is kept in d_ because _bag_turu_degisti shows and hides whole rows of it.
  d_.bag_form = new QFormLayout(g3);
  d_.bag_tur = new QComboBox();
  for (const auto& [anahtar, ad_] : hareket::BAG_ADLARI) d_.bag_tur->addItem(Q(buyuk_basla(ad_)), Q(anahtar));
  d_.bag_form->addRow("Tür", d_.bag_tur);
  auto* ab = new QHBoxLayout();
  d_.bag_a = new QComboBox();
  d_.bag_b = new QComboBox();
  ab->addWidget(d_.bag_a, 1);
  ab->addWidget(new QLabel("→"));
  ab->addWidget(d_.bag_b, 1);
  d_.bag_form->addRow("Sürücü → sürülen", ab);
  d_.bag_oran_etiket = new QLabel("Oran θ_b / θ_a");
  // The range includes negative ratios, which outer gears need: 20 teeth driving 40 give -20 / 40
  // = -0.5. The 0 inside the range is refused by bag_ekle.
  d_.bag_oran = sayi_kutusu(-10000, 10000, 4, -0.5);
  d_.bag_form->addRow(d_.bag_oran_etiket, d_.bag_oran);
  // The limits are the same constants that bag_ekle checks, so a value typed here passes that
  // check.
  d_.bag_basinc =
      sayi_kutusu(hareket::BASINC_ARALIGI.first, hareket::BASINC_ARALIGI.second, 1, hareket::BASINC_ACISI, "°");
  d_.bag_basinc->setSingleStep(0.5);
  d_.bag_basinc->setToolTip(
      "Dişin basınç açısı: diş kuvvetinin radyal payı teğetsel kuvvet × tan(açı). Yaygın 20°; eski "
      "dişlilerde 14,5°, ağır yükte 22,5–25°.");
  d_.bag_form->addRow("Basınç açısı", d_.bag_basinc);
  d_.bag_tasiyici = new QComboBox();
  d_.bag_tasiyici->setToolTip(
      "Gezegen dişli: taşıyıcının döner mafsalı. Verilince oran TAŞIYICIYA GÖREDİR (Willis): güneş → gezegen "
      "−z_güneş / z_gezegen, gezegen → çember +z_gezegen / z_çember, güneş → çember −z_güneş / z_çember. "
      "Tutulu çemberi döner mafsal + 0 hızlı motorla verin (motor torku çemberin tepkisi olur). Bu bağda "
      "diş kuvveti yataklara verilmez.");
  d_.bag_form->addRow("Taşıyıcı (gezegen)", d_.bag_tasiyici);
  struct KamKutusu {
    const char* ad;
    const char* sonek;
    double deger;
    double ust;
  };
  // The order matters: bag_ekle passes the boxes to kam_yasasi by position. The start angles add
  // up to 120 + 60 + 120 = 300°, which leaves 60° of a turn.
  static constexpr std::array<KamKutusu, 4> KAM{{{"Strok", " mm", 10.0, 10000},
                                                 {"Çıkış", "°", 120.0, 360},
                                                 {"Bekleme", "°", 60.0, 360},
                                                 {"Dönüş", "°", 120.0, 360}}};
  d_.bag_kam_satir = new QHBoxLayout();
  for (size_t i = 0; i < KAM.size(); ++i) {
    d_.bag_kam[i] = sayi_kutusu(0, KAM[i].ust, 1, KAM[i].deger, KAM[i].sonek);
    d_.bag_kam[i]->setToolTip(QString::fromUtf8(KAM[i].ad));
    d_.bag_kam_satir->addWidget(d_.bag_kam[i]);
  }
  d_.bag_form->addRow("Kam (strok, çıkış, bekleme, dönüş)", d_.bag_kam_satir);
  d_.bag_dugme = new QPushButton("Bağ ekle");
  d_.bag_form->addRow(d_.bag_dugme);
  d_.bag_liste = new QListWidget();
  d_.bag_liste->setMaximumHeight(60);
  d_.bag_form->addRow(d_.bag_liste);
  d_.bag_sil_dugme = new QPushButton("Seçili bağı sil");
  d_.bag_form->addRow(d_.bag_sil_dugme);
  connect(d_.bag_tur, &QComboBox::currentIndexChanged, this,
          yuva("_bag_turu_degisti", [this] { _bag_turu_degisti(); }));
  connect(d_.bag_dugme, &QPushButton::clicked, this, yuva("bag_ekle", [this] { bag_ekle(); }));
  connect(d_.bag_sil_dugme, &QPushButton::clicked, this, yuva("bag_sil", [this] { bag_sil(); }));
  return g3;
}

// External loads.
QGroupBox* HareketPaneli::dis_yuk_grubu_kur() {
  auto* g4 = new QGroupBox("Dış yükler (sabit kuvvet / moment)");
  g4->setToolTip(
      "Hareketli bir katıya sabit kuvvet (dünya eksenlerinde, N) ve moment (N·m). Kuvvet seçili yüzün "
      "merkezine ya da katının kütle merkezine uygulanır; nokta katıyla birlikte hareket eder. Ör. pres "
      "kuvveti, yay yerine sabit yük, tutulan parça ağırlığı.");
  auto* f4 = new QFormLayout(g4);
  // One pass builds the force row, the next the moment row. The tuple holds pointers because the
  // new boxes have to be stored in d_.dis_F and d_.dis_M themselves.
  for (auto [kutular, sonek, etiket] :
       {std::tuple{&d_.dis_F, " N", "Kuvvet"}, std::tuple{&d_.dis_M, " N·m", "Moment"}}) {
    auto* satir = new QHBoxLayout();
    for (int i = 0; i < 3; ++i) {
      (*kutular)[i] = sayi_kutusu(-1e9, 1e9, 3, 0, sonek);
      (*kutular)[i]->setPrefix(QString(QChar("xyz"[i])) + " ");
      // The range's widest text (±1e9) would set the minimum: three boxes then outgrow the pane.
      (*kutular)[i]->setMinimumWidth((*kutular)[i]->fontMetrics().horizontalAdvance("x -99999,999 N·m") + 24);
      satir->addWidget((*kutular)[i]);
    }
    f4->addRow(etiket, satir);
  }
  d_.dis_kutle_merkezi = new QCheckBox("Kütle merkezinde (yüz yerine)");
  f4->addRow("", d_.dis_kutle_merkezi);
  d_.dis_dugme = new QPushButton("Seçili yüzün katısına ekle");
  f4->addRow(d_.dis_dugme);
  d_.dis_liste = new QListWidget();
  d_.dis_liste->setMaximumHeight(60);
  f4->addRow(d_.dis_liste);
  d_.dis_sil_dugme = new QPushButton("Seçili dış yükü sil");
  f4->addRow(d_.dis_sil_dugme);
  connect(d_.dis_dugme, &QPushButton::clicked, this, yuva("dis_yuk_ekle", [this] { dis_yuk_ekle(); }));
  connect(d_.dis_sil_dugme, &QPushButton::clicked, this, yuva("dis_yuk_sil", [this] { dis_yuk_sil(); }));
  return g4;
}

// Motors and run settings.
QGroupBox* HareketPaneli::motor_grubu_kur() {
  auto* g5 = new QGroupBox("Motor ve süre");
  auto* f5 = new QFormLayout(g5);
  // Stays empty until _listeleri_yaz fills it with the joints that can be driven.
  d_.motor_mafsal = new QComboBox();
  f5->addRow("Sürülen mafsal", d_.motor_mafsal);
  d_.yasa_kutu = new QComboBox();
  for (const auto& [anahtar, ad_] : hareket::YASA_ADLARI) d_.yasa_kutu->addItem(Q(buyuk_basla(ad_)), Q(anahtar));
  f5->addRow("Hareket yasası", d_.yasa_kutu);
  d_.deger_kutu = sayi_kutusu(-1e7, 1e7, 3, 60.0);
  f5->addRow("Değer", d_.deger_kutu);
  d_.sure_motor = sayi_kutusu(0.001, 1e5, 3, 1.0, " sn");
  f5->addRow("Hareket süresi", d_.sure_motor);
  d_.pay_kutu = sayi_kutusu(0.01, 0.5, 2, 0.25);
  d_.pay_kutu->setSingleStep(0.05);
  f5->addRow("Hızlanma payı", d_.pay_kutu);
  d_.dogrusal_kutu = new QCheckBox("Doğrusal sür (silindirik mafsalda)");
  f5->addRow("", d_.dogrusal_kutu);
  d_.tanitma_kutu = new QLineEdit();
  d_.tanitma_kutu->setPlaceholderText("isteğe bağlı, ör. -M1");
  d_.tanitma_kutu->setToolTip(
      "Motorun cihaz tanıtması: hareket özetinde (_hareket.json) yazar, ORVIK FINTAR aynı tanıtmalı "
      "cihazla eşleştirir.");
  f5->addRow("Tanıtma", d_.tanitma_kutu);
  d_.motor_dugme = new QPushButton("Motoru ekle");
  f5->addRow(d_.motor_dugme);
  d_.motor_liste = new QListWidget();
  d_.motor_liste->setMaximumHeight(60);
  f5->addRow(d_.motor_liste);
  d_.motor_sil_dugme = new QPushButton("Seçili motoru sil");
  f5->addRow(d_.motor_sil_dugme);
  d_.yercekimi_kutu = new QComboBox();
  // The rows follow YER_CEKIMLERI; girdi() uses the row number as an index into it.
  for (const auto& y : YER_CEKIMLERI) d_.yercekimi_kutu->addItem(Q(y.ad));
  f5->addRow("Yer çekimi", d_.yercekimi_kutu);
  auto* sure_satir = new QHBoxLayout();
  d_.sure_oto = new QCheckBox("Otomatik");
  d_.sure_oto->setChecked(true);
  d_.sure_oto->setToolTip("Motorun hareket süresi; sabit hızlı döner motorda bir tur.");
  d_.sure_kutu = sayi_kutusu(0.001, 1e5, 3, 1.0, " sn");
  // Matches the tick set above by hand, because toggled is connected further down and the first
  // setChecked does not reach that slot.
  d_.sure_kutu->setEnabled(false);
  sure_satir->addWidget(d_.sure_oto);
  sure_satir->addWidget(d_.sure_kutu);
  f5->addRow("Analiz süresi", sure_satir);
  d_.adim_kutu = new QSpinBox();
  d_.adim_kutu->setRange(10, 20000);
  d_.adim_kutu->setValue(360);
  f5->addRow("Zaman adımı", d_.adim_kutu);
  d_.carpisma_kutu = new QCheckBox("Çarpışma denetimi");
  d_.carpisma_kutu->setChecked(true);
  d_.carpisma_kutu->setToolTip(
      "Her zaman adımında katılar birbirinin içine giriyor mu (iki katının ortak hacmi; mafsalda değen "
      "yüzler sayılmaz). Sonuç uyarılarda ve raporda. Adım aralığında kısa süren temas kaçabilir.");
  f5->addRow("", d_.carpisma_kutu);
  d_.hesap_dugme = new QPushButton("Hareketi hesapla");
  f5->addRow(d_.hesap_dugme);
  d_.ilerleme_kutu = new QPlainTextEdit();
  d_.ilerleme_kutu->setReadOnly(true);
  d_.ilerleme_kutu->setMaximumHeight(70);
  f5->addRow(d_.ilerleme_kutu);
  // The unit of the value box depends on the law and on the kind of the driven joint, so both
  // choosers call the same slot.
  connect(d_.yasa_kutu, &QComboBox::currentIndexChanged, this, yuva("_yasa_degisti", [this] { _yasa_degisti(); }));
  connect(d_.motor_mafsal, &QComboBox::currentIndexChanged, this, yuva("_yasa_degisti", [this] { _yasa_degisti(); }));
  connect(d_.motor_dugme, &QPushButton::clicked, this, yuva("motor_ekle", [this] { motor_ekle(); }));
  connect(d_.motor_sil_dugme, &QPushButton::clicked, this, yuva("motor_sil", [this] { motor_sil(); }));
  // Gravity, duration, step count and collision check go straight into girdi(), so a change marks
  // the result stale at once. The motor boxes count only when motor_ekle stores them, and that
  // function calls _degisti itself.
  connect(d_.yercekimi_kutu, &QComboBox::currentIndexChanged, this, yuva("_degisti", [this] { _degisti(); }));
  // This slot needs the new state as an argument, so it calls koru directly instead of going
  // through yuva.
  connect(d_.sure_oto, &QCheckBox::toggled, this, [this](bool acik) {
    pencere::koru("sure_oto", [&] {
      d_.sure_kutu->setEnabled(!acik);
      _degisti();
    });
  });
  connect(d_.sure_kutu, &QDoubleSpinBox::valueChanged, this, yuva("_degisti", [this] { _degisti(); }));
  connect(d_.adim_kutu, &QSpinBox::valueChanged, this, yuva("_degisti", [this] { _degisti(); }));
  connect(d_.carpisma_kutu, &QCheckBox::toggled, this, yuva("_degisti", [this] { _degisti(); }));
  connect(d_.hesap_dugme, &QPushButton::clicked, this, yuva("hesapla", [this] { hesapla(); }));
  return g5;
}

// Result area.
QGroupBox* HareketPaneli::sonuc_grubu_kur() {
  auto* g6 = new QGroupBox("Hareket sonucu");
  auto* l6 = new QVBoxLayout(g6);
  d_.ozet_etiket = new QLabel("Hareket hesabı yok");
  d_.ozet_etiket->setWordWrap(true);
  d_.ozet_etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l6->addWidget(d_.ozet_etiket);
  auto* oynat_satir = new QHBoxLayout();
  d_.oynat_dugme = new QPushButton("Oynat");
  d_.kaydirici = new QSlider(Qt::Horizontal);
  oynat_satir->addWidget(d_.oynat_dugme);
  oynat_satir->addWidget(d_.kaydirici, 1);
  l6->addLayout(oynat_satir);
  d_.an_etiket = new QLabel("—");
  d_.an_etiket->setWordWrap(true);
  l6->addWidget(d_.an_etiket);
  d_.grafik_kutu = new QComboBox();
  for (const auto g : GRAFIKLER) d_.grafik_kutu->addItem(Q(g));
  l6->addWidget(d_.grafik_kutu);
  d_.grafik = new Grafik();
  l6->addWidget(d_.grafik);
  d_.pdf_dugme = new QPushButton("PDF hareket raporu kaydet…");
  l6->addWidget(d_.pdf_dugme);
  connect(d_.oynat_dugme, &QPushButton::clicked, this, yuva("oynat", [this] { oynat(); }));
  // valueChanged is also sent when code moves the slider, so setting its value is enough to show
  // that instant.
  connect(d_.kaydirici, &QSlider::valueChanged, this, [this](int s) { pencere::koru("goster", [&] { goster(s); }); });
  connect(d_.grafik_kutu, &QComboBox::currentIndexChanged, this, yuva("_grafik_yaz", [this] { _grafik_yaz(); }));
  connect(d_.pdf_dugme, &QPushButton::clicked, this, yuva("pdf_kaydet_sor", [this] { pdf_kaydet_sor(); }));
  return g6;
}

// Hand-over of one instant to statics.
QGroupBox* HareketPaneli::aktarim_grubu_kur() {
  auto* g7 = new QGroupBox("Mukavemete aktar (bir anın yükleri → statik hesap)");
  auto* f7 = new QFormLayout(g7);
  auto* aktar_bilgi = new QLabel(
      "Seçilen katının mafsal kuvvetleri yatak yükü olarak deliklerine, hareketteki ivmesi atalet yükü "
      "olarak gövdesine aktarılır; bir mafsalı sabitlenir. Hazırlık'ta \"Hesapla\".");
  aktar_bilgi->setWordWrap(true);
  aktar_bilgi->setStyleSheet("color: #555;");
  f7->addRow(aktar_bilgi);
  d_.govde_kutu = new QComboBox();
  f7->addRow("Katı", d_.govde_kutu);
  d_.sabit_kutu = new QComboBox();
  d_.sabit_kutu->setToolTip(
      "Statik hesapta sabitlenen mafsal. Otomatik: katıyı süren motorun mafsalı (motor torkunu o tutar), "
      "yoksa zemine bağlı mafsal, yoksa en büyük kuvvetli olan.");
  f7->addRow("Sabit mafsal", d_.sabit_kutu);
  d_.en_buyuk_dugme = new QPushButton("En büyük mafsal kuvveti anına git");
  f7->addRow(d_.en_buyuk_dugme);
  d_.aktar_dugme = new QPushButton("Bu anı statik hesaba aktar");
  f7->addRow(d_.aktar_dugme);
  connect(d_.govde_kutu, &QComboBox::currentIndexChanged, this, yuva("_govde_degisti", [this] { _govde_degisti(); }));
  connect(d_.en_buyuk_dugme, &QPushButton::clicked, this, yuva("en_buyuk_ana_git", [this] { en_buyuk_ana_git(); }));
  connect(d_.aktar_dugme, &QPushButton::clicked, this, yuva("aktar", [this] { aktar(); }));
  return g7;
}

// ---------------------------------------------------------------- state and change

void HareketPaneli::_degisti() {
  // The signal goes out on each change, and before eski is set, so a directly connected slot still
  // sees the old flag. The summary is rewritten only at the first change after a result; the
  // result itself is kept and stays viewable under the notice.
  emit degisti();
  if (durum_.sonuc && !durum_.eski) {
    durum_.eski = true;
    d_.ozet_etiket->setText(Q("Mafsal / motor ayarları değişti: sonucu yenilemek için yeniden hesaplayın.\n\n" +
                              ozet_metni(*durum_.sonuc)));
  }
}

// Derives the enabled state from the model, durum_.is and durum_.sonuc. Nothing here listens to
// these, so it has to be called after one of them changes.
void HareketPaneli::durum_guncelle() {
  const bool calisiyor = durum_.is != nullptr;
  // Editing and starting need a loaded model and no run in progress; a non-null job pointer counts
  // as a run.
  const bool kur = !p_->model_katilari().empty() && !calisiyor;
  for (QWidget* w : std::initializer_list<QWidget*>{
           d_.ekle_dugme, d_.oneri_dugme, d_.motor_dugme, d_.hesap_dugme, d_.mafsal_sil_dugme, d_.motor_sil_dugme,
           d_.yay_dugme, d_.yay_sil_dugme, d_.bag_dugme, d_.bag_sil_dugme, d_.dis_dugme, d_.dis_sil_dugme})
    w->setEnabled(kur);
  // eski is not looked at, so a stale result can still be played, reported and handed over.
  const bool sonuclu = durum_.sonuc != nullptr && !calisiyor;
  for (QWidget* w : std::initializer_list<QWidget*>{d_.oynat_dugme, d_.kaydirici, d_.pdf_dugme, d_.grafik_kutu,
                                                    d_.govde_kutu, d_.sabit_kutu, d_.en_buyuk_dugme, d_.aktar_dugme})
    w->setEnabled(sonuclu);
}

// Turns the selected face numbers into pairs of solid and face. In the assembly view yerel_yuz
// translates a number with the help of the solids; otherwise the number already belongs to the one
// selected solid. Both numbers of a pair start at 1.
std::vector<hareket::YuzCifti> HareketPaneli::_secili_yuzler() const {
  std::vector<hareket::YuzCifti> c;
  for (const int64_t n : p_->secili_yuz_numaralari())
    c.push_back(p_->montaj_gosterimi() ? montaj::yerel_yuz(p_->model_katilari(), n)
                                       : hareket::YuzCifti{p_->secili_kati(), n});
  return c;
}

// ---------------------------------------------------------------- lists and choosers

void HareketPaneli::_yasa_degisti() {
  const std::string yasa = S(d_.yasa_kutu->currentData().toString());
  const std::optional<int64_t> i = veri(d_.motor_mafsal);
  // The chooser's data is a 0-based index into mafsallar. With no choice, or an index outside the
  // list, the boxes are set up as for a rotary joint.
  const std::string tur = i && *i >= 0 && *i < static_cast<int64_t>(durum_.mafsallar.size()) ? durum_.mafsallar[*i].tur
                                                                                             : std::string("doner");
  // A cylindrical joint can turn or slide, so there the tick decides; for other kinds the tick has
  // no effect and its box is disabled.
  const bool dogrusal = tur == "kayar" || (tur == "silindirik" && d_.dogrusal_kutu->isChecked());
  d_.dogrusal_kutu->setEnabled(tur == "silindirik");
  // At constant speed the value is a speed, under the other laws a travel. A sliding joint
  // therefore gets mm/s or mm, a rotary one d/d or °.
  if (yasa == "sabit_hiz")
    d_.deger_kutu->setSuffix(dogrusal ? " mm/s" : " d/d");
  else
    d_.deger_kutu->setSuffix(dogrusal ? " mm" : " °");
  // Matches motor_ekle, which stores no motion duration for a constant speed.
  d_.sure_motor->setEnabled(yasa != "sabit_hiz");
  d_.pay_kutu->setEnabled(yasa == "yamuk");
}

// Rebuilds the element lists and joint choosers whole from durum_, so row i of a list is entry i
// of its vector; the delete functions rely on this. It does not mark the result stale: the
// functions that change the set-up call _degisti after it.
void HareketPaneli::_listeleri_yaz() {
  const auto sira = [](size_t n) { return std::to_string(n + 1) + ". "; };
  const auto mafsal_adi = [](size_t n, const std::string& tur) {
    return "Mafsal " + std::to_string(n + 1) + " (" + ad(tur) + ")";
  };
  d_.mafsal_liste->clear();
  for (size_t n = 0; n < durum_.mafsallar.size(); ++n)
    d_.mafsal_liste->addItem(Q(sira(n) + durum_.mafsallar[n].aciklama()));

  {
    // The choice has to be read before clear() and is looked up again once the chooser is filled.
    const std::optional<int64_t> onceki = veri(d_.motor_mafsal);
    // Without the blocker, clear() and the first addItem would run _yasa_degisti on a half-filled
    // chooser. The call at the end of this function replaces them.
    const QSignalBlocker kilit(d_.motor_mafsal);
    d_.motor_mafsal->clear();
    // The data here is the 0-based index n, while the coupling choosers below store the joint
    // number n + 1. Mixing the two would shift a motor or coupling by one joint.
    for (size_t n = 0; n < durum_.mafsallar.size(); ++n)
      if (motorlu(durum_.mafsallar[n].tur)) d_.motor_mafsal->addItem(Q(mafsal_adi(n, durum_.mafsallar[n].tur)), V(n));
    secimi_koru(d_.motor_mafsal, onceki);
  }
  d_.motor_liste->clear();
  for (size_t n = 0; n < durum_.motorlar.size(); ++n) {
    const hareket::Motor& m = durum_.motorlar[n];
    // m.mafsal starts at 1. A number outside the list is described as a rotary joint instead of
    // being used as an index.
    const std::string tur = m.mafsal >= 1 && m.mafsal <= static_cast<int64_t>(durum_.mafsallar.size())
                                ? durum_.mafsallar[m.mafsal - 1].tur
                                : std::string("doner");
    d_.motor_liste->addItem(Q(sira(n) + m.aciklama(m.donme_mi(tur))));
  }
  d_.yay_liste->clear();
  for (size_t n = 0; n < durum_.yaylar.size(); ++n) d_.yay_liste->addItem(Q(sira(n) + durum_.yaylar[n].aciklama()));

  // Both choosers list joints of all kinds; whether a pair suits the coupling is checked in
  // bag_ekle.
  for (QComboBox* k : {d_.bag_a, d_.bag_b}) {
    const std::optional<int64_t> onceki = veri(k);
    k->clear();
    for (size_t n = 0; n < durum_.mafsallar.size(); ++n)
      k->addItem(Q(mafsal_adi(n, durum_.mafsallar[n].tur)), V(n + 1));
    secimi_koru(k, onceki);
  }
  // After the first fill both choosers stand on the same joint, which bag_ekle would refuse. The
  // driven one moves to row 1 if the driver is on row 0, else to row 0. With a single joint they
  // stay equal.
  if (veri(d_.bag_a) == veri(d_.bag_b) && d_.bag_b->count() > 1)
    d_.bag_b->setCurrentIndex(d_.bag_a->currentIndex() == 0 ? 1 : 0);

  {
    const std::optional<int64_t> onceki = veri(d_.bag_tasiyici);
    d_.bag_tasiyici->clear();
    // This item carries no data, so veri gives nullopt for it: no carrier.
    d_.bag_tasiyici->addItem("yok (sabit eksenli dişli)");
    for (size_t n = 0; n < durum_.mafsallar.size(); ++n)
      if (durum_.mafsallar[n].tur == "doner")
        d_.bag_tasiyici->addItem(Q("Mafsal " + std::to_string(n + 1) + " (döner)"), V(n + 1));
    // "No carrier" is the state unless the earlier carrier is found again in the next line.
    d_.bag_tasiyici->setCurrentIndex(0);
    secimi_koru(d_.bag_tasiyici, onceki);
  }
  d_.bag_liste->clear();
  for (size_t n = 0; n < durum_.baglar.size(); ++n) d_.bag_liste->addItem(Q(sira(n) + durum_.baglar[n].aciklama()));
  d_.dis_liste->clear();
  for (size_t n = 0; n < durum_.dis_yukler.size(); ++n)
    d_.dis_liste->addItem(Q(sira(n) + durum_.dis_yukler[n].aciklama()));
  _yasa_degisti();
}

// ---------------------------------------------------------------- joints

void HareketPaneli::mafsal_ekle(const std::optional<std::string>& tur_, const std::optional<hareket::Ucluk>& eksen_) {
  // Arguments take precedence over the kind and axis choosers; friction and damping are read from
  // the boxes in either case. The joint is built completely before it is stored, so a refused
  // input leaves the set-up as it was.
  if (p_->model_katilari().empty()) return;
  const auto uyar = [this](const std::string& metin_) { p_->ileti("Mafsal", metin_, "uyari"); };
  const std::vector<hareket::YuzCifti> yuzler = _secili_yuzler();
  if (yuzler.empty()) {
    uyar(
        "Önce mafsalın yüzlerini seçin: iki katının birer yüzü (ör. pim ve delik; Ctrl ile ikinci yüz) ya da "
        "zemine bağlanacak katının yüzü.");
    return;
  }
  // Collects each solid once, in the order it first appears: the faces (2,5), (2,7), (4,1) give
  // {2, 4}. Several faces on one solid are therefore allowed, three solids are not.
  std::vector<int64_t> ks;
  for (const auto& [k, y] : yuzler)
    if (std::find(ks.begin(), ks.end(), k) == ks.end()) ks.push_back(k);
  if (ks.size() > 2) {
    uyar("Seçili yüzler ikiden çok katıda: bir mafsal iki katıyı (ya da katıyı zemine) bağlar.");
    return;
  }
  const std::string tur = tur_ && !tur_->empty() ? *tur_ : S(d_.tur_kutu->currentData().toString());
  // currentIndex() is -1 when nothing is chosen; max makes it row 0 before the cast to size_t,
  // which would turn -1 into a huge index.
  const std::optional<hareket::Ucluk> eksen =
      eksen_ ? eksen_ : EKSENLER.at(static_cast<size_t>(std::max(0, d_.eksen_kutu->currentIndex()))).vektor;
  hareket::Mafsal m;
  try {
    // A second solid of 0 means the ground and is passed when all faces lie on one solid.
    m = hareket::mafsal_yuzden(p_->model_katilari(), tur, ks[0], ks.size() == 2 ? ks[1] : 0, yuzler, eksen);
  } catch (const HareketHatasi& h) {
    uyar(h.what());
    return;
  }
  const double mu = d_.mu_kutu->value(), sonum = d_.sonum_kutu->value();
  // With both boxes at 0 the joint keeps what mafsal_yuzden set.
  if (mu != 0.0 || sonum != 0.0) {
    const double mus = d_.mus_kutu->value();
    // μs counts only when it and μ are above 0. μ = 0.2 with μs = 0 leaves it empty, with μs = 0.3
    // stores 0.3, and with μs = 0.1 is refused below.
    const std::optional<double> mu_durgun = mu > 0.0 && mus > 0.0 ? std::optional<double>(mus) : std::nullopt;
    if (mu_durgun && *mu_durgun < mu) {
      uyar("Durgun sürtünme katsayısı (μs) kinetikten (μ) küçük olamaz.");
      return;
    }
    m.mu = mu;
    m.sonum = sonum;
    m.mu_durgun = mu_durgun;
  }
  durum_.mafsallar.push_back(std::move(m));
  _listeleri_yaz();
  _degisti();
}

void HareketPaneli::oneri_getir() {
  if (p_->model_katilari().empty()) return;
  // The suggestions are kept in the order of the list rows, because onerileri_ekle finds the
  // ticked ones by row number. The set-up itself does not change yet, so _degisti is not called.
  durum_.oneriler = hareket::mafsal_onerileri(p_->model_katilari());
  d_.oneri_liste->clear();
  for (const auto& m : durum_.oneriler) {
    auto* oge = new QListWidgetItem(Q(m.aciklama()));
    oge->setFlags(oge->flags() | Qt::ItemIsUserCheckable);
    // Each suggestion starts unticked, so the user has to confirm it. Setting a state is also what
    // makes Qt draw the check box.
    oge->setCheckState(Qt::Unchecked);
    d_.oneri_liste->addItem(oge);
  }
  d_.oneri_liste->setVisible(!durum_.oneriler.empty());
  d_.oneri_ekle_dugme->setVisible(!durum_.oneriler.empty());
  p_->durum_yaz(durum_.oneriler.empty()
                    ? std::string("Eş eksenli delik yok: mafsalları yüz seçerek ekleyin.")
                    : std::to_string(durum_.oneriler.size()) +
                          " öneri: doğru olanları işaretleyip ekleyin (cıvatalı bağlantıda da öneri çıkar).");
}

int HareketPaneli::onerileri_ekle(bool hepsi) {
  int n = 0;
  for (size_t k = 0; k < durum_.oneriler.size(); ++k) {
    const QListWidgetItem* oge = d_.oneri_liste->item(static_cast<int>(k));
    // With hepsi the ticks are ignored, and the row is tested for null before its state is read.
    if (hepsi || (oge != nullptr && oge->checkState() == Qt::Checked)) {
      durum_.mafsallar.push_back(durum_.oneriler[k]);
      ++n;
    }
  }
  // With nothing ticked the suggestions stay on show and the result is not marked stale.
  if (n == 0) return 0;
  // The suggestions that were not ticked are dropped too, so a second click cannot add the same
  // joints again; oneri_getir has to be run for a new list.
  durum_.oneriler = {};
  d_.oneri_liste->clear();
  d_.oneri_liste->hide();
  d_.oneri_ekle_dugme->hide();
  _listeleri_yaz();
  _degisti();
  return n;
}

// Motors and couplings refer to joints by a number starting at 1. Deleting a joint therefore
// removes those that use it and lowers the higher numbers by one. Springs and external loads refer
// to solids and are not touched.
void HareketPaneli::mafsal_sil() {
  const int i = d_.mafsal_liste->currentRow();
  // currentRow() is -1 when no row is selected.
  if (i < 0 || i >= static_cast<int>(durum_.mafsallar.size())) return;
  durum_.mafsallar.erase(durum_.mafsallar.begin() + i);
  const int64_t n = i + 1;
  // When joint 2 is deleted, a motor on joint 3 moves to 2 and one on joint 1 stays. Entries on
  // joint 2 itself are skipped before kaydir is called.
  const auto kaydir = [n](int64_t j) { return j > n ? j - 1 : j; };
  std::vector<hareket::Motor> m2;
  for (hareket::Motor m : durum_.motorlar) {
    if (m.mafsal == n) continue;
    m.mafsal = kaydir(m.mafsal);
    m2.push_back(std::move(m));
  }
  durum_.motorlar = std::move(m2);
  std::vector<hareket::Bag> b2;
  for (hareket::Bag b : durum_.baglar) {
    // A coupling goes even if only its carrier is deleted. An empty tasiyici does not equal n, so
    // couplings without a carrier are kept unless a or b matches.
    if (b.mafsal_a == n || b.mafsal_b == n || b.tasiyici == n) continue;
    b.mafsal_a = kaydir(b.mafsal_a);
    b.mafsal_b = kaydir(b.mafsal_b);
    if (b.tasiyici) b.tasiyici = kaydir(*b.tasiyici);
    b2.push_back(std::move(b));
  }
  durum_.baglar = std::move(b2);
  _listeleri_yaz();
  _degisti();
}

// The text is parsed anew on each call; the exception zemin_oku throws for a piece that is not a
// number passes on to the caller.
std::vector<int64_t> HareketPaneli::zemin() const { return zemin_oku(S(d_.zemin_kutu->text())); }

// ---------------------------------------------------------------- springs, couplings, loads, motors

std::optional<hareket::Yay> HareketPaneli::yay_ekle(std::optional<double> k, std::optional<double> c) {
  const std::vector<hareket::YuzCifti> y = _secili_yuzler();
  // The size is tested first, so y[0] and y[1] are read only when both exist. Two faces of the
  // same solid are refused.
  if (y.size() != 2 || y[0].first == y[1].first) {
    p_->ileti("Yay", "İki ayrı katının birer yüzünü seçin (Ctrl ile ikinci yüz): yay yüz merkezleri arasına kurulur.",
              "uyari");
    return std::nullopt;
  }
  // Solid and face numbers start at 1 and the vectors at 0. at() throws for a number outside the
  // model instead of reading past the end.
  const auto merkez = [this](const hareket::YuzCifti& c_) {
    return p_->model_katilari()
        .at(static_cast<size_t>(c_.first - 1))
        .yuzler.at(static_cast<size_t>(c_.second - 1))
        .merkez;
  };
  hareket::Yay yay;
  yay.kati_i = y[0].first;
  // The spring stores the coordinates of the face centre, not the face number.
  yay.nokta_i = merkez(y[0]);
  yay.kati_j = y[1].first;
  yay.nokta_j = merkez(y[1]);
  // Each value falls back to its box separately, so a caller can give only k or only c.
  yay.k = k.value_or(d_.yay_k->value());
  yay.c = c.value_or(d_.yay_c->value());
  durum_.yaylar.push_back(yay);
  _listeleri_yaz();
  _degisti();
  return yay;
}

void HareketPaneli::_bag_turu_degisti() {
  const std::string tur = S(d_.bag_tur->currentData().toString());
  // Hiding by row takes the label away together with its field. A cam shows its four numbers in
  // place of the ratio, and the carrier is offered for gears only.
  d_.bag_form->setRowVisible(d_.bag_kam_satir, tur == "kam");
  d_.bag_form->setRowVisible(d_.bag_oran, tur != "kam");
  d_.bag_form->setRowVisible(d_.bag_basinc, dis_kuvvetli(tur));
  d_.bag_form->setRowVisible(d_.bag_tasiyici, tur == "disli");
  if (tur == "kremayer") {
    d_.bag_oran_etiket->setText("Bölüm yarıçapı");
    d_.bag_oran->setSuffix(" mm");
    // A rack uses this box for a radius, which must be positive, so the gear default of -0.5 is
    // replaced by 20. A positive value that is already there is kept.
    if (d_.bag_oran->value() <= 0) d_.bag_oran->setValue(20.0);
  } else {
    d_.bag_oran_etiket->setText("Oran θ_b / θ_a");
    d_.bag_oran->setSuffix("");
  }
}

std::optional<hareket::Bag> HareketPaneli::bag_ekle(const std::optional<std::string>& tur_, std::optional<int64_t> a,
                                                    std::optional<int64_t> b, std::optional<double> oran,
                                                    const std::optional<std::array<double, 4>>& kam,
                                                    std::optional<double> basinc, Tasiyici tasiyici_) {
  // Shows the warning and gives back an empty result, so each failed check below is a single
  // return and nothing has been stored by then.
  const auto uyar = [this](const std::string& metin_) -> std::optional<hareket::Bag> {
    p_->ileti("Bağ", metin_, "uyari");
    return std::nullopt;
  };
  const std::string tur = tur_ && !tur_->empty() ? *tur_ : S(d_.bag_tur->currentData().toString());
  if (!a) a = veri(d_.bag_a);
  if (!b) b = veri(d_.bag_b);
  // Joint numbers start at 1. An empty optional counts as "does not exist", so the later
  // dereferences are reached only with valid numbers.
  const auto var = [this](std::optional<int64_t> j) {
    return j && *j >= 1 && *j <= static_cast<int64_t>(durum_.mafsallar.size());
  };
  if (!var(a) || !var(b) || *a == *b)
    return uyar("Bağ iki ayrı mafsal arasında kurulur: önce mafsalları ekleyin, sürücü ile sürülen farklı olsun.");
  // Gears and belts join two rotary joints; the remaining kinds go from a rotary to a sliding one.
  // The kinds are compared exactly, so a cylindrical joint fits neither side.
  const bool iki_doner = tur == "disli" || tur == "kayis";
  const std::string ister_a = "doner", ister_b = iki_doner ? "doner" : "kayar";
  const std::string& tur_a = durum_.mafsallar[static_cast<size_t>(*a - 1)].tur;
  const std::string& tur_b = durum_.mafsallar[static_cast<size_t>(*b - 1)].tur;
  if (tur_a != ister_a || tur_b != ister_b)
    return uyar(buyuk_basla(hareket::ad_bul(hareket::BAG_ADLARI, tur).value_or(tur)) + ": sürücü mafsal " +
                ad(ister_a) + ", sürülen mafsal " + ad(ister_b) + " olmalı (seçilenler: " + ad(tur_a) + ", " +
                ad(tur_b) + ").");
  hareket::Bag bag;
  bag.tur = tur;
  bag.mafsal_a = *a;
  bag.mafsal_b = *b;
  if (tur == "kam") {
    std::array<double, 4> k{};
    for (size_t i = 0; i < 4; ++i) k[i] = kam ? (*kam)[i] : d_.bag_kam[i]->value();
    try {
      // Called only for its checks: the return value is dropped, and a HareketHatasi for a bad
      // combination of stroke and angles becomes the warning.
      hareket::kam_yasasi(k[0], k[1], k[2], k[3]);
    } catch (const HareketHatasi& h) {
      return uyar(h.what());
    }
    bag.kam = k;
  } else {
    const double r = oran.value_or(d_.bag_oran->value());
    // A negative ratio is fine for gears and belts, where it reverses the sense, but not for a
    // rack, where r is a radius.
    if (r == 0.0 || (tur == "kremayer" && r < 0.0))
      return uyar("Oran sıfır olamaz; kremayerde bölüm yarıçapı artı olmalı.");
    const double aci = basinc.value_or(d_.bag_basinc->value());
    const auto [alt, ust] = hareket::BASINC_ARALIGI;
    // The box keeps to this range already; the check matters for a basinc given as an argument. In
    // this negated form it refuses NaN as well.
    if (dis_kuvvetli(tur) && !(alt <= aci && aci <= ust))
      return uyar("Basınç açısı " + hareket::virgullu_sayi(alt) + "° ile " + hareket::virgullu_sayi(ust) +
                  "° arasında olmalı.");
    std::optional<int64_t> tasiyici;
    if (tur == "disli") {
      // Seciciden means "read the chooser" and an int64_t names the carrier directly; anything
      // else leaves the coupling without one.
      if (std::holds_alternative<Seciciden>(tasiyici_))
        tasiyici = veri(d_.bag_tasiyici);
      else if (std::holds_alternative<int64_t>(tasiyici_))
        tasiyici = std::get<int64_t>(tasiyici_);
      // The order matters: !var(tasiyici) refuses a number outside the list before mafsallar is
      // read with it.
      if (tasiyici && (*tasiyici == *a || *tasiyici == *b || !var(tasiyici) ||
                       durum_.mafsallar[static_cast<size_t>(*tasiyici - 1)].tur != "doner"))
        return uyar("Taşıyıcı, dişlilerin mafsallarından başka bir döner mafsal olmalı.");
    }
    bag.oran = r;
    // Kinds without tooth force get the default angle, whatever the box or the argument says.
    bag.basinc = dis_kuvvetli(tur) ? aci : hareket::BASINC_ACISI;
    bag.tasiyici = tasiyici;
  }
  durum_.baglar.push_back(bag);
  _listeleri_yaz();
  _degisti();
  return bag;
}

std::optional<hareket::DisYuk> HareketPaneli::dis_yuk_ekle(const std::optional<hareket::Ucluk>& F_,
                                                           const std::optional<hareket::Ucluk>& M_,
                                                           std::optional<bool> kutle_merkezi) {
  const std::vector<hareket::YuzCifti> y = _secili_yuzler();
  if (y.size() != 1) {
    p_->ileti("Dış yük", "Yükün uygulanacağı katının bir yüzünü seçin (kuvvet o yüzün merkezine uygulanır).", "uyari");
    return std::nullopt;
  }
  const auto [kati, yuz] = y[0];
  hareket::DisYuk d;
  d.kati = kati;
  for (size_t i = 0; i < 3; ++i) {
    d.F[i] = F_ ? (*F_)[i] : d_.dis_F[i]->value();
    // Moments are entered in N·m and stored in N·mm: 2.5 becomes 2500. A moment given as M_ is
    // converted too, so callers must pass N·m.
    d.M[i] = 1000.0 * (M_ ? (*M_)[i] : d_.dis_M[i]->value());
  }
  const auto sifir = [](const hareket::Ucluk& v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; };
  if (sifir(d.F) && sifir(d.M)) {
    p_->ileti("Dış yük", "Kuvvet ya da moment girin (hepsi sıfır).", "uyari");
    return std::nullopt;
  }
  // The point is set only for a force that acts at the face. It stays unset for a load at the
  // centre of mass and for a pure moment, which needs no point.
  if (!kutle_merkezi.value_or(d_.dis_kutle_merkezi->isChecked()) && !sifir(d.F))
    d.nokta = p_->model_katilari().at(static_cast<size_t>(kati - 1)).yuzler.at(static_cast<size_t>(yuz - 1)).merkez;
  durum_.dis_yukler.push_back(d);
  _listeleri_yaz();
  _degisti();
  return d;
}

std::optional<hareket::Motor> HareketPaneli::motor_ekle(const std::optional<std::string>& yasa,
                                                        std::optional<double> deger, std::optional<double> sure,
                                                        std::optional<int64_t> mafsal_sirasi) {
  const std::optional<int64_t> i = mafsal_sirasi ? mafsal_sirasi : veri(d_.motor_mafsal);
  // The chooser is empty as long as no joint can be driven.
  if (!i) {
    p_->ileti("Motor", "Önce sürülecek mafsalı ekleyin (döner, kayar, silindirik ya da eksende nokta).", "uyari");
    return std::nullopt;
  }
  hareket::Motor m;
  // mafsal_sirasi and the chooser count from 0, the motor's joint number from 1: index 2 drives
  // joint 3.
  m.mafsal = *i + 1;
  m.yasa = yasa && !yasa->empty() ? *yasa : S(d_.yasa_kutu->currentData().toString());
  // at() throws for an index outside the list, before the motor is stored.
  const std::string& tur = durum_.mafsallar.at(static_cast<size_t>(*i)).tur;
  m.deger = deger.value_or(d_.deger_kutu->value());
  // A constant speed has no motion duration, so a given sure is ignored for that law.
  if (m.yasa != "sabit_hiz") m.sure = sure.value_or(d_.sure_motor->value());
  m.ivme_payi = d_.pay_kutu->value();
  // The joint's kind has to be tested as well: the box can still be ticked from an earlier choice
  // while it is disabled.
  if (tur == "silindirik" && d_.dogrusal_kutu->isChecked()) m.dogrusal = true;
  m.tanitma = metin::strip(S(d_.tanitma_kutu->text()));
  durum_.motorlar.push_back(m);
  _listeleri_yaz();
  _degisti();
  return m;
}

namespace {

// Removes entry i of v, i the current row of its list widget; false when the row is outside v.
template <typename T>
bool satir_sil(std::vector<T>& v, const QListWidget* l) {
  // The row is used directly as the index, which holds only because _listeleri_yaz writes the list
  // in the order of v. With no row selected i is -1 and nothing is removed.
  const int i = l->currentRow();
  if (i < 0 || i >= static_cast<int>(v.size())) return false;
  v.erase(v.begin() + i);
  return true;
}

}  // namespace

// Unlike mafsal_sil, this and the three functions below renumber nothing. If no entry was removed
// they return early, so the result is not marked stale.
void HareketPaneli::yay_sil() {
  if (!satir_sil(durum_.yaylar, d_.yay_liste)) return;
  _listeleri_yaz();
  _degisti();
}

void HareketPaneli::bag_sil() {
  if (!satir_sil(durum_.baglar, d_.bag_liste)) return;
  _listeleri_yaz();
  _degisti();
}

void HareketPaneli::dis_yuk_sil() {
  if (!satir_sil(durum_.dis_yukler, d_.dis_liste)) return;
  _listeleri_yaz();
  _degisti();
}

void HareketPaneli::motor_sil() {
  if (!satir_sil(durum_.motorlar, d_.motor_liste)) return;
  _listeleri_yaz();
  _degisti();
}

// ---------------------------------------------------------------- input, record, reset

hareket::Girdi HareketPaneli::girdi() const {
  // Copies the whole set-up, so later edits in the tab do not reach a run that has already
  // started. An exception from zemin() leaves this function too.
  hareket::Girdi g;
  g.dosya = p_->step_yolu();
  g.malzeme = p_->ana_malzeme();
  g.mafsallar = durum_.mafsallar;
  g.motorlar = durum_.motorlar;
  g.zemin = zemin();
  // With "Otomatik" ticked g.sure is left unset.
  if (!d_.sure_oto->isChecked()) g.sure = d_.sure_kutu->value();
  g.adim = d_.adim_kutu->value();
  std::map<int64_t, std::string> malzemeler;
  for (const auto& [no, yazi] : p_->kati_malzeme_metinleri()) {
    const std::string ad_ = metin::strip(yazi);
    // An empty text and ANA_MALZEME both mean the main material and are left out: {1: "(ana
    // malzeme)", 2: " S235 "} gives only {2: "S235"}.
    if (!ad_.empty() && ad_ != pencere::ANA_MALZEME) malzemeler[no] = ad_;
  }
  // g.malzemeler keeps its initial state when no solid has a material of its own.
  if (!malzemeler.empty()) g.malzemeler = std::move(malzemeler);
  // As in mafsal_ekle, max guards against the index -1 before the cast.
  g.yercekimi = YER_CEKIMLERI.at(static_cast<size_t>(std::max(0, d_.yercekimi_kutu->currentIndex()))).vektor;
  g.yaylar = durum_.yaylar;
  g.baglar = durum_.baglar;
  g.dis_yukler = durum_.dis_yukler;
  g.carpisma = d_.carpisma_kutu->isChecked();
  return g;
}

void HareketPaneli::temizle() {
  // durdur() runs first, while the old result still exists. The run settings (duration, step
  // count, gravity, collision check) are not reset by this function.
  durdur();
  durum_.mafsallar = {};
  durum_.motorlar = {};
  durum_.oneriler = {};
  durum_.yaylar = {};
  durum_.baglar = {};
  durum_.dis_yukler = {};
  // Result and stale flag are cleared together: without a result _degisti only sends its signal.
  durum_.sonuc.reset();
  durum_.eski = false;
  durum_.yapisik_yuzler.clear();
  d_.oneri_liste->clear();
  d_.oneri_liste->hide();
  d_.oneri_ekle_dugme->hide();
  {
    // Without the blocker, clearing the text would call _degisti and report a change of the
    // set-up.
    const QSignalBlocker kilit(d_.zemin_kutu);
    d_.zemin_kutu->clear();
  }
  d_.ozet_etiket->setText("Hareket hesabı yok");
  d_.an_etiket->setText("—");
  // With empty data the plot paints its "no calculation" text instead of axes.
  d_.grafik->ayarla({}, {}, "");
  // Clearing a filled chooser changes its index, so _govde_degisti runs here; durum_.sonuc has
  // already been reset by then.
  d_.govde_kutu->clear();
  d_.sabit_kutu->clear();
  // The vectors are empty at this point, so this clears the lists and joint choosers and leaves
  // only the "no carrier" item.
  _listeleri_yaz();
  // Has to come after the reset of durum_.sonuc, which it reads to disable the result widgets.
  durum_guncelle();
}

}  // namespace kmq::hareket_paneli
