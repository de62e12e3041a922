// Main window, frame: building the window (tabs, view, colour scale), closing, menus, title, the
// message box, about box, support request, bolted-connection dialog and the motion tab's view,
// message and status-line needs. Everything here runs on the GUI thread.
#include "kmq/pencere/pencere.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QThread>

#include <filesystem>

#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/hesap.h"
#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/temel/destek.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/ucuncu_taraf.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

std::string son_bilesen(const std::string& yol) { return fs::path(yol).filename().string(); }

// Absent and empty mean the same to the title code.
bool dolu(const std::optional<std::string>& s) { return s && !s->empty(); }

// Qt's default locale becomes Turkish before the window exists, so every widget of it writes "2,5"
// and "1.000.000". Returns no parent.
QWidget* turkce_yerel() {
  // Called from the base class initialiser, since a widget takes over the default locale when it
  // is constructed.
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  return nullptr;
}

}  // namespace

// The standard value of adres_acici. destek_talebi goes through that member, so another opener can
// be put in its place.
bool masaustu_adres_acici(const QUrl& u) { return QDesktopServices::openUrl(u); }

// ---------------------------------------------------------------- frame

AnaPencere::AnaPencere(const cozucu::Ayarlar& cozucu_ayarlari, bool ekran_disi)
    : QMainWindow(turkce_yerel()),
      PencereDurumu(ekran_disi),
      cozucu_ayarlari_(cozucu_ayarlari),
      acma_diyalogu(masaustu_acma_diyalogu),
      kayit_diyalogu(masaustu_kayit_diyalogu),
      kaydet_sorusu(masaustu_kaydet_sorusu),
      adres_acici(masaustu_adres_acici) {
  // The window is built in order: view and colour scale, pages, tabs, then menus. Qt's parent
  // links delete the widgets, so the raw pointers kept as members own nothing.
  setWindowTitle(Q(std::string(AD) + " " + SURUM));
  std::error_code ec;
  if (fs::is_regular_file(SIMGE, ec)) setWindowIcon(QIcon(Q(SIMGE)));

  goruntu_ = new goruntu::Goruntu();
  // Slots run inside koru so that an error is reported under the slot's name and does not reach
  // Qt's event dispatch.
  connect(goruntu_, &goruntu::Goruntu::yuz_tiklandi, this,
          [this](int no, bool ctrl) { koru("_yuz_tiklandi", [&] { _yuz_tiklandi(no, ctrl); }); });
  connect(goruntu_, &goruntu::Goruntu::nokta_tiklandi, this,
          [this](int x, int y) { koru("nokta_oku", [&] { nokta_oku(x, y); }); });

  olcek_ = new RenkOlcegi();
  olcek_->setFixedWidth(130);
  olcek_->hide();

  auto* sol = new QWidget();
  auto* sl = new QHBoxLayout(sol);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addWidget(goruntu_, 1);
  sl->addWidget(olcek_);

  auto* bol = new QSplitter();
  bol->addWidget(sol);

  sekmeler_ = new QTabWidget();
  QWidget* hazirlik = _hazirlik();
  QWidget* sonuc_sayfasi = _sonuc_sayfasi();
  hareket_paneli_ = new hareket_paneli::HareketPaneli(this);
  connect(hareket_paneli_, &hareket_paneli::HareketPaneli::degisti, this,
          [this] { koru("_degisiklik", [&] { _degisiklik(); }); });
  // The order here sets the tab indices. _sekme_degisti compares against HAREKET_SEKMESI, so that
  // constant must agree with the place of the motion page.
  const std::pair<const char*, QWidget*> sayfalar[] = {
      {"Hazırlık", hazirlik}, {"Sonuç", sonuc_sayfasi}, {"Hareket", hareket_paneli_}};
  for (const auto& [baslik, sayfa] : sayfalar) {
    auto* kaydir = new QScrollArea();
    // The page follows the width of the scroll area. As there is no horizontal bar, the tab side
    // must be at least as wide as the widest page; the size computed below sees to that.
    kaydir->setWidgetResizable(true);
    kaydir->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kaydir->setWidget(sayfa);
    // Done once the page is complete, because only controls that already exist get the wheel
    // filter.
    tekerlek_odakta_hepsi(sayfa);
    sekmeler_->addTab(kaydir, baslik);
  }
  sekmeler_->setMinimumWidth(400);
  // Connected after the tabs are added: adding the first one changes the current index, which
  // would otherwise call _sekme_degisti in the middle of construction.
  connect(sekmeler_, &QTabWidget::currentChanged, this,
          [this](int i) { koru("_sekme_degisti", [&] { _sekme_degisti(i); }); });

  bol->addWidget(sekmeler_);
  // Only the view has a stretch factor, so it takes the extra width when the window grows.
  bol->setStretchFactor(0, 1);
  // 880 and 420 px; the tab side widens when this platform's fonts make a page wider, so that
  // no page is cut off at the right edge (pages scroll vertically only).
  int en_genis = 0;
  for (const auto& [baslik, sayfa] : sayfalar) en_genis = std::max(en_genis, sayfa->minimumSizeHint().width());
  // A page of 430 px with a 16 px scroll bar and 1 px frame needs 430 + 16 + 4 + 8 = 458 px,
  // leaving 842 for the view. A page of 380 px needs 408, so the 420 minimum applies.
  const int sayfa = en_genis + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                    4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
  const int sag = std::max(420, sayfa);
  bol->setSizes({1300 - sag, sag});

  setCentralWidget(bol);
  // Must follow the creation of the view, because the view menu copies the goruntu_ pointer into
  // its actions.
  _menuler();
  statusBar()->showMessage("STEP dosyası açın (Dosya ▸ STEP aç…).");
  resize(1300, 820);
  // An off-screen window is still really shown, but far outside the desktop and without taking the
  // focus from the user's program.
  if (ekran_disi) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    move(-6000, -6000);
  }
  // Comes last, when pages, tabs and menus all exist.
  _durum_guncelle();
}

AnaPencere::~AnaPencere() {
  // Blocks until a running calculation has returned; a thread object must not be destroyed while
  // its thread runs, nor the window while signals may still reach it.
  if (is_ != nullptr) is_->wait();
  // closeEvent may already have called birak, so birak has to accept a second call.
  if (goruntu_ != nullptr) goruntu_->birak();
}

// Two things can refuse the closing, in this order: a running calculation and the question about
// unsaved changes. An ignored event leaves the window open.
void AnaPencere::closeEvent(QCloseEvent* e) {
  koru("closeEvent", [&] {
    if (_hesap_suruyor()) {
      _ileti("Hesap sürüyor", "Hesap bitmeden pencere kapatılamaz.", "uyari");
      e->ignore();
      return;
    }
    if (!_kaydedilsin_mi()) {
      e->ignore();
      return;
    }
    // The view is released only here, when nothing can refuse any more; earlier, a cancelled
    // closing would leave a window with a released view.
    goruntu_->birak();
    QMainWindow::closeEvent(e);
  });
}

// ---------------------------------------------------------------- menus

void AnaPencere::_menuler() {
  // Every menu action is made here, so each runs inside koru and an error names its entry, for
  // example "menü Sığdır". The checked flag of triggered is dropped, and an empty shortcut sets
  // none.
  const auto eylem = [this](QMenu* menu, const QString& ad, std::function<void()> islev, const QString& kisayol = {}) {
    auto* a = new QAction(ad, this);
    if (!kisayol.isEmpty()) a->setShortcut(QKeySequence(kisayol));
    const std::string yer = "menü " + ad.toStdString();
    connect(a, &QAction::triggered, this, [yer, islev = std::move(islev)](bool) { koru(yer, islev); });
    menu->addAction(a);
    return a;
  };
  QMenu* dosya = menuBar()->addMenu("&Dosya");
  eylem(
      dosya, "STEP aç…", [this] { step_ac_sor(); }, "Ctrl+O");
  eylem(
      dosya, "Hesap dosyası aç…", [this] { hesap_ac_sor(); }, "Ctrl+Shift+O");
  eylem(
      dosya, "Hesabı kaydet", [this] { hesap_kaydet_sor(false); }, "Ctrl+S");
  eylem(
      dosya, "Hesabı farklı kaydet…", [this] { hesap_kaydet_sor(true); }, "Ctrl+Shift+S");
  dosya->addSeparator();
  eylem(
      dosya, "PDF hesap raporu kaydet…", [this] { pdf_kaydet_sor(); }, "Ctrl+P");
  dosya->addSeparator();
  eylem(
      dosya, "Çıkış", [this] { close(); }, "Ctrl+Q");

  QMenu* gorunum = menuBar()->addMenu("&Görünüm");
  goruntu::Goruntu* g = goruntu_;
  eylem(
      gorunum, "Sığdır", [g] { g->sigdir(); }, "F");
  // Each row holds the visible text, the name handed to yon, and the shortcut.
  const std::array<std::array<const char*, 3>, 4> yonler{{{"İzometrik", "izometrik", "Ctrl+1"},
                                                          {"Ön", "on", "Ctrl+2"},
                                                          {"Üst", "ust", "Ctrl+3"},
                                                          {"Sağ", "sag", "Ctrl+4"}}};
  for (const auto& [metin, ad, kisayol] : yonler) {
    const std::string yon_adi = ad;
    eylem(
        gorunum, metin, [g, yon_adi] { g->yon(yon_adi); }, kisayol);
  }
  gorunum->addSeparator();
  eylem(
      gorunum, "Model", [this] { model_kipi(); }, "Ctrl+M");
  eylem(
      gorunum, "Sonuç", [this] { sonucu_ciz(false); }, "Ctrl+R");

  QMenu* hesap = menuBar()->addMenu("&Hesap");
  eylem(
      hesap, "Hesapla", [this] { hesapla(false); }, "F5");
  eylem(hesap, "Cıvata bağlantısı…", [this] { civata_ac(); });

  QMenu* yardim = menuBar()->addMenu("&Yardım");
  destek_eylemi_ = eylem(yardim, "Destek talebi", [this] { destek_talebi(); });
  yardim->addSeparator();
  eylem(yardim, "Hakkında…", [this] { hakkinda(); });
}

// ---------------------------------------------------------------- message box, about, support

void AnaPencere::_ileti(const std::string& baslik, const std::string& metin, const std::string& tur) {
  // Stored before the silent test, so that a silent window still tells which message it would have
  // shown.
  son_ileti = std::make_pair(baslik, metin);
  if (sessiz) return;
  QMessageBox k(this);
  // A tur other than "hata" or "uyari" gets the information icon.
  k.setIcon(tur == "hata" ? QMessageBox::Critical : tur == "uyari" ? QMessageBox::Warning : QMessageBox::Information);
  k.setWindowTitle(Q(baslik));
  k.setTextFormat(Qt::PlainText);
  k.setText(Q(metin));
  k.addButton("Tamam", QMessageBox::AcceptRole);
  // Blocks until the user closes the box, so callers such as closeEvent go on only after the
  // message has been read.
  k.exec();
}

// ---------------------------------------------------------------- the motion tab's view, messages and status line

void AnaPencere::ileti(const std::string& baslik, const std::string& metin, const std::string& tur) {
  _ileti(baslik, metin, tur);
}

void AnaPencere::durum_yaz(const std::string& metin) { statusBar()->showMessage(Q(metin)); }

void AnaPencere::olcegi_gizle() {
  if (olcek_ != nullptr) olcek_->hide();
}

// ---------------------------------------------------------------- about, support, bolted connections

void AnaPencere::hakkinda() {
  std::string cozucu = "doğrudan çözücü SuperLU / çok ızgara";
  bool onemkl = false;
  // A null result means that PARDISO could not be loaded, and the text names the other solvers.
  // Which library stands behind PARDISO is asked only after loading; that answer also goes to the
  // third-party notices.
  if (pardiso::yukle(cozucu_ayarlari_) != nullptr) {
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

// Returns whether the address could be handed over. If not, the address is shown for the user to
// open by hand, and both outcomes are logged.
bool AnaPencere::destek_talebi() {
  const std::string adres = destek::adres();
  if (adres_acici(QUrl(Q(adres)))) {
    gunluk::yaz("Destek talebi açıldı");
    return true;
  }
  gunluk::yaz("Destek talebi: tarayıcı açılamadı");
  const std::string m = "Tarayıcı açılamadı. Destek talebi için bu adresi açın:\n\n" + adres;
  // Set here because this path does not use _ileti, whose box would block and whose text is not
  // made selectable.
  son_ileti = std::make_pair(std::string("Destek talebi"), m);
  if (!sessiz) {
    auto* k = new QMessageBox(QMessageBox::Information, "Destek talebi", Q(m), QMessageBox::NoButton, this);
    k->setAttribute(Qt::WA_DeleteOnClose);
    k->setTextFormat(Qt::PlainText);
    k->addButton("Tamam", QMessageBox::AcceptRole);
    k->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Unlike exec, open returns at once. The box then lives on by itself and is deleted when
    // closed, so destek_kutusu_ must follow its end.
    k->open();
    destek_kutusu_ = k;
    connect(k, &QObject::destroyed, this, [this, k] {
      // A second request may have stored a newer box by now; the end of the older one must not
      // clear that pointer.
      if (destek_kutusu_ == k) destek_kutusu_ = nullptr;
    });
  }
  return false;
}

::kmq::civata_penceresi::CivataPenceresi* AnaPencere::civata_ac() {
  // Created at the first request and then reused, with this window as parent. A silent window
  // creates and returns it without showing it.
  if (civata_penceresi_ == nullptr) civata_penceresi_ = new ::kmq::civata_penceresi::CivataPenceresi(this);
  if (!sessiz) {
    civata_penceresi_->show();
    // An open dialog may lie behind other windows; showing it again would not bring it to the
    // front.
    civata_penceresi_->raise();
    civata_penceresi_->activateWindow();
  }
  return civata_penceresi_;
}

// ---------------------------------------------------------------- title and tabs

void AnaPencere::_baslik_yaz() {
  // The calculation file's name wins over the STEP file's. With "b.step" open, a project title "T"
  // and unsaved changes, the title ends in " — b.step · T *".
  const std::string ad = dolu(hesap_yolu) ? son_bilesen(*hesap_yolu) : dolu(yol) ? son_bilesen(*yol) : "";
  std::string t = std::string(AD) + " " + SURUM;
  if (!ad.empty()) t += " — " + ad;
  // The project title is added only if a project is set, its data was read and the title is not
  // empty.
  if (dolu(proje) && devir && devir->okundu() && devir->baslik && !devir->baslik->empty()) t += " · " + *devir->baslik;
  if (degisti) t += " *";
  setWindowTitle(Q(t));
  // Without a STEP path the file text on the preparation page stays as it was.
  if (dolu(yol)) {
    std::string e = son_bilesen(*yol);
    if (dolu(hesap_yolu)) e += "\nHesap: " + son_bilesen(*hesap_yolu);
    hazirlik_->dosya_yaz(e);
  }
}

QWidget* AnaPencere::_hazirlik() {
  // The member is set before the binding step, which takes no argument and so can reach the page
  // only through it.
  hazirlik_ = new HazirlikSayfasi();
  hazirlik_bagla();
  return hazirlik_;
}

QWidget* AnaPencere::_sonuc_sayfasi() {
  sonuc_sayfasi_ = new SonucSayfasi();
  sonuc_sayfasi_bagla();
  return sonuc_sayfasi_;
}

void AnaPencere::_sekme_degisti(int i) {
  if (hareket_paneli_ == nullptr) return;
  // Switching between the two other tabs also calls yerine_koy, so it must do no harm when the
  // motion view was not showing.
  if (i == HAREKET_SEKMESI)
    hareket_paneli_->goster();
  else
    hareket_paneli_->yerine_koy();
}

// ---------------------------------------------------------------- the controls by name

goruntu::Goruntu* AnaPencere::goruntu() const { return goruntu_; }
RenkOlcegi* AnaPencere::olcek() const { return olcek_; }
QTabWidget* AnaPencere::sekmeler() const { return sekmeler_; }
::kmq::hareket_paneli::HareketPaneli* AnaPencere::hareket_paneli() const { return hareket_paneli_; }
QAction* AnaPencere::destek_eylemi() const { return destek_eylemi_; }
::kmq::civata_penceresi::CivataPenceresi* AnaPencere::civata_penceresi() const { return civata_penceresi_; }
// Null while no support box is open.
QMessageBox* AnaPencere::_destek_kutusu() const { return destek_kutusu_; }

}  // namespace kmq::pencere
