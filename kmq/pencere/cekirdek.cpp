// Window program start, uncaught-error hook, analysis worker, mesh cache names, wheel filter, completer,
// colour scale.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTimer>
#include <QTranslator>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/giris.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/saglama.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

// Built during static initialisation. The places that set the icon first test that the file
// exists, so a missing icon only leaves the default one.
const std::string SIMGE = (platform::program_yerlesimi().veri / "kmq" / "simge" / "merivo.ico").string();

// Each entry pairs a short label with its longer explanation. The first leaves only the support
// face out of the scale's upper end, the second also the edges of faces where solids are joined.
const std::array<OlcekMetni, 2> OLCEK_METNI{{
    {"Renk ölçeği mesnet dışına göre (mesnetteki tekil tepe ölçeği ezmesin)",
     "Mesnet yüzündeki en büyük gerilme ağa bağlıdır (tekillik). Açıkken ölçeğin üstü mesnet dışındaki en "
     "büyük gerilmedir; üstündeki değerler kırmızı görünür."},
    {"Renk ölçeği mesnet ve bağ çevresi dışına göre",
     "Mesnet yüzünde ve katıların bağlandığı yüzün kenarında en büyük gerilme ağa bağlıdır (tekillik). "
     "Açıkken ölçeğin üstü bu yüzler dışındaki en büyük gerilmedir; üstündeki değerler kırmızı görünür."},
}};

namespace {

// Puts the place lines first and the error last: "  main", "X" and "y" give the heading, then "
// main", then "X: y". The place text brings its own indent.
std::string rapor_metni(const std::string& tur, const std::string& deger, const std::string& iz) {
  return "Hata raporu (en içteki yer en altta):\n" + iz + "\n" + tur + ": " + deger;
}

void beklenmeyen_kutu(const std::string& deger) {
  std::string gunluk_yolu;
  // Asking for the log path may itself throw. The box must still appear then, so the error is
  // dropped and the path stays empty.
  try {
    gunluk_yolu = gunluk::yol().string();
  } catch (const std::exception&) {
  }
  QMessageBox k(QMessageBox::Critical, "Beklenmeyen hata", Q(deger + "\n\nAyrıntı günlükte: " + gunluk_yolu),
                QMessageBox::NoButton);
  // Error text can hold characters such as "<", which Qt would otherwise be free to read as rich
  // text.
  k.setTextFormat(Qt::PlainText);
  k.addButton("Tamam", QMessageBox::AcceptRole);
  k.exec();
}

// Qt's offscreen platform warns on every window shown that it cannot pass size hints on: that
// one message tells the user nothing and is dropped; every other goes to the handler before.
QtMessageHandler onceki_ileti = nullptr;

// Only a warning with this text is dropped; the same text at another level still passes.
void ileti_suzgeci(QtMsgType tur, const QMessageLogContext& yer, const QString& metin) {
  if (tur == QtWarningMsg && metin.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (onceki_ileti != nullptr) {
    onceki_ileti(tur, yer, metin);
  } else {
    // With no earlier handler stored, the message is formatted by Qt's own pattern and written to
    // stderr.
    const QByteArray b = qFormatLogMessage(tur, yer, metin).toLocal8Bit();
    std::fprintf(stderr, "%s\n", b.constData());
  }
}

// The application of the window program: an exception that reaches Qt's event dispatch goes to the hook.
class Uygulama : public QApplication {
 public:
  using QApplication::QApplication;
  // Exceptions must not travel through Qt's event loop, so they stop here. Returning false tells
  // Qt that the event was not handled, and the loop goes on with the next one.
  bool notify(QObject* o, QEvent* e) override {
    try {
      return QApplication::notify(o, e);
    } catch (const std::exception& h) {
      _hata_kancasi(gunluk::sinif_adi(h), h.what(), "  Qt olay döngüsü");
    } catch (...) {
      _hata_kancasi("bilinmeyen", "", "  Qt olay döngüsü");
    }
    return false;
  }
};

// Runs from std::terminate. The active exception is thrown again only to learn its type and text
// for the hook; when terminate was called without one, nothing is logged. A terminate handler may
// not return, hence the abort at the end.
void sonlanma_kancasi() {
  if (std::exception_ptr p = std::current_exception()) {
    try {
      std::rethrow_exception(p);
    } catch (const std::exception& h) {
      _hata_kancasi(gunluk::sinif_adi(h), h.what(), "  main");
    } catch (...) {
      _hata_kancasi("bilinmeyen", "", "  main");
    }
  }
  std::abort();
}

}  // namespace

// ---------------------------------------------------------------- errors

std::string hata_raporu(const std::exception& h, std::string_view yer) {
  return rapor_metni(gunluk::sinif_adi(h), h.what(), "  " + std::string(yer));
}

// Common end of all uncaught errors: koru, Uygulama::notify, sonlanma_kancasi and HesapIsi::run
// call it. The log is written first, so the report is kept even when no box can be shown.
void _hata_kancasi(const std::string& tur, const std::string& deger, const std::string& iz) {
  gunluk::yaz("YAKALANMAYAN HATA\n" + rapor_metni(tur, deger, iz));
  QCoreApplication* uyg = QCoreApplication::instance();
  // A property that was never set reads as false, so an application that main has not marked
  // silent does show the box.
  if (uyg == nullptr || uyg->property("_sessiz").toBool()) return;
  if (QThread::currentThread() != uyg->thread()) {
    // Widgets may only be used on the GUI thread, so the box is queued there. The text is captured
    // by value because this call returns before the box opens.
    QMetaObject::invokeMethod(
        uyg, [deger] { beklenmeyen_kutu(deger); }, Qt::QueuedConnection);
    return;
  }
  beklenmeyen_kutu(deger);
}

// Runs f and ends any exception here, with yer naming the place in the report. The caller carries
// on as if f had returned, so whatever f had not yet done stays undone.
void koru(std::string_view yer, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& h) {
    _hata_kancasi(gunluk::sinif_adi(h), h.what(), "  " + std::string(yer));
  } catch (...) {
    _hata_kancasi("bilinmeyen", "", "  " + std::string(yer));
  }
}

// ---------------------------------------------------------------- start

bool turkce_kur(QApplication* uygulama) {
  // Loads Qt's own texts, such as the names of standard buttons, in Turkish. False only means that
  // those texts stay untranslated; main goes on regardless.
  const QString klasor = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* t = new QTranslator(uygulama);
  if (QDir(klasor).exists() && t->load(QLocale(QLocale::Turkish), "qtbase", "_", klasor)) {
    uygulama->installTranslator(t);
    uygulama->setProperty("_turkce", QVariant::fromValue<QObject*>(t));
    return true;
  }
  // The translator was never installed, so it is deleted now instead of staying with the
  // application until exit.
  delete t;
  return false;
}

// Opens the project folder before the file. The window is created without a parent, so the caller
// owns the returned pointer; main puts it in a unique_ptr.
AnaPencere* ac(const std::optional<std::string>& yol, bool ekran_disi, const std::optional<std::string>& proje) {
  auto* w = new AnaPencere(ekran_disi);
  w->show();
  const bool dosya = yol && !yol->empty();
  // A given project wins over one found from the file. An empty but present value also stops the
  // search, and then no project is opened.
  std::optional<std::string> klasor = proje;
  if (!klasor && dosya)
    if (auto b = devir::proje_bul(*yol)) klasor = b->string();
  bool bagli = false;
  if (klasor && !klasor->empty()) bagli = w->proje_ac(*klasor);
  // The extension is compared in lower case. Whatever does not end in the calculation file's
  // extension is treated as STEP.
  if (dosya && metin::kucuk(*yol).ends_with(hesap_dosyasi::UZANTI)) {
    w->hesap_ac(*yol);
  } else if (dosya) {
    w->step_ac(*yol);
  } else if (bagli && !ekran_disi) {
    // The zero timer holds the file dialog back until the event loop runs, after main has stored
    // the window. With w as context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, w, [w] { koru("step_ac_sor", [w] { w->step_ac_sor(); }); });
  }
  return w;
}

int main(const std::optional<std::string>& yol, bool ekran_disi, const std::optional<std::string>& proje) {
  // Qt takes this attribute into account only when it is set before the application object is
  // created.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // QApplication keeps references to argc and argv for its whole life, so they are static.
  static int argc = 1;
  static char ad[] = "OrvikMerivo";
  static char* argv[] = {ad, nullptr};
  std::unique_ptr<QApplication> sahip;
  // An application that already exists is used as it is; sahip then stays empty and nothing here
  // deletes it.
  auto* uyg = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (uyg == nullptr) {
    platform_sec(ekran_disi);
    // The null test stops a second installation. Otherwise ileti_suzgeci would be returned as its
    // own predecessor and would call itself without end.
    if (onceki_ileti == nullptr) onceki_ileti = qInstallMessageHandler(ileti_suzgeci);
    sahip = std::make_unique<Uygulama>(argc, argv);
    uyg = sahip.get();
  }
  uyg->setApplicationName(AD);
  std::error_code ec;
  if (fs::is_regular_file(SIMGE, ec)) uyg->setWindowIcon(QIcon(Q(SIMGE)));
  turkce_kur(uyg);
  // Off screen nobody could close a modal box, so _hata_kancasi only writes to the log.
  uyg->setProperty("_sessiz", ekran_disi);
  std::set_terminate(sonlanma_kancasi);
  std::string satir = std::string("Açılış: ") + AD + " " + SURUM;
  if (yol && !yol->empty()) satir += ", " + *yol;
  if (proje && !proje->empty()) satir += ", fikrin klasörü " + *proje;
  gunluk::yaz(satir);
  std::unique_ptr<AnaPencere> ana(ac(yol, ekran_disi, proje));
  uyg->setProperty("_ana", QVariant::fromValue<QObject*>(ana.get()));
  const int sonuc = uyg->exec();
  // The property is cleared before the window is deleted, so it never holds a dangling pointer.
  // The window in turn must go before the application, as widgets cannot outlive it.
  uyg->setProperty("_ana", QVariant());
  ana.reset();
  return sonuc;
}

// ---------------------------------------------------------------- worker

std::string bellek_iletisi(double bos_mb, bool kenarla) {
  std::string s = "Bellek yetmedi: bu parça ve ağ için bilgisayarın boş belleği yetmedi";
  // Zero stands for an unknown amount of free memory, and the figure is left out.
  if (bos_mb != 0.0) s += " (hesap başlarken boş bellek " + metin::bin_ayrac(bos_mb) + " MB)";
  if (!kenarla) return s + ".";
  return s +
         ".\n\nAçık programları kapatıp yeniden deneyin ya da ağ kenar boyunu büyütün (ağ kabalaşır, sonuç "
         "biraz daha az doğru olur).";
}

HesapIsi::HesapIsi(hesap::Girdi g, QObject* parent, Surucu surucu)
    : QThread(parent), girdi(std::move(g)), surucu_(std::move(surucu)) {
  // A type sent by a queued signal must be registered; bitti is emitted on the worker thread and
  // its receiver may live on another.
  qRegisterMetaType<SonucPtr>("kmq::pencere::SonucPtr");
  // Without a driver from the caller the normal calculation runs. A given one replaces it entirely
  // but gets the same input and progress callback.
  if (!surucu_) surucu_ = [](const hesap::Girdi& gi, const Ilerleme& il) { return hesap::hesapla(gi, il); };
}

void HesapIsi::run() {
  double bos = 0.0;
  try {
    // Measured before the calculation, because a later reading would no longer show what was free
    // at the start.
    bos = pardiso::bos_bellek_mb();
  } catch (const std::exception& h) {
    _hata_kancasi(gunluk::sinif_adi(h), h.what(), "  HesapIsi.run (boş bellek)");
    return;
  }
  const Ilerleme il = [this](const std::string& s) { emit ilerleme(Q(s)); };
  // No exception may leave run, as that would end the program. std::bad_alloc is caught ahead of
  // its base std::exception, or it would lose its memory message.
  try {
    auto r = std::make_shared<const hesap::Sonuc>(surucu_(girdi, il));
    emit bitti(r);
  } catch (const BellekHatasi& h) {
    // An error with oneri set turns off the general advice about closing programs and enlarging
    // the edge; its own text in ek follows after a blank line.
    emit hata(Q(bellek_iletisi(bos, !h.oneri) + "\n\n" + h.ek));
  } catch (const std::bad_alloc&) {
    emit hata(Q(bellek_iletisi(bos)));
  } catch (const std::exception& h) {
    // A text meant for the user is shown alone. Other errors get their message plus the report
    // with the place.
    if (const std::optional<std::string> m = kullanici_iletisi(h))
      emit hata(Q(*m));
    else
      emit hata(Q("Beklenmeyen hata: " + std::string(h.what()) + "\n\n" + hata_raporu(h, "HesapIsi.run")));
  } catch (...) {
    emit hata(Q("Beklenmeyen hata: \n\n" + rapor_metni("bilinmeyen", "", "  HesapIsi.run")));
  }
}

// ---------------------------------------------------------------- mesh cache

fs::path ag_onbellegi() {
  const auto o = platform::ortam("KMQ_AG_ONBELLEGI");
  const fs::path k = (o && !o->empty()) ? fs::path(*o) : platform::yerel_veri_klasoru() / TEKNIK_AD / "ag_onbellegi";
  fs::create_directories(k);
  return k;
}

std::string ag_anahtari(const fs::path& step, int64_t kati_no, std::optional<double> kenar, bool incelt,
                        std::string_view ek) {
  struct stat st {};
  if (::stat(step.c_str(), &st) != 0)
    throw fs::filesystem_error("STEP dosyasının durumu okunamadı", step,
                               std::error_code(errno, std::generic_category()));
  const int64_t ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  // Normalising is purely textual: "/a/x/../b.step" and "/a/b.step" share a key, while a symbolic
  // link and its target do not.
  std::string k = fs::absolute(step).lexically_normal().string();
  k += "|" + std::to_string(static_cast<int64_t>(st.st_size));
  k += "|" + std::to_string(ns);
  k += "|" + std::to_string(kati_no);
  // The word "None" cannot equal a number's text, so a mesh with no edge length given never shares
  // a key with one of a chosen length.
  k += "|" + (kenar ? metin::kayan(*kenar) : std::string("None"));
  k += std::string("|") + ag::AG_BICIMI;
  if (incelt) k += std::string("|") + ag::INCELTME_BICIMI;
  if (kati_no == 0) k += std::string("|") + montaj::MONTAJ_AG_BICIMI;
  k += ek;
  return k;
}

fs::path ag_dosyasi(const fs::path& step, int64_t kati_no, std::optional<double> kenar, bool incelt,
                    std::string_view ek) {
  const std::string anahtar = ag_anahtari(step, kati_no, kenar, incelt, ek);
  return ag_onbellegi() / (saglama::sha1(anahtar).substr(0, 20) + ".npz");
}

// ---------------------------------------------------------------- direction names

std::string _yon_adi(const std::array<double, 3>& n) {
  // Finds the largest component by magnitude; on a tie the earlier axis stays. (0, 0, -1) gives k
  // = 2 and "−z". (0.6, 0.8, 0) gives k = 1, but 0.8 is too far from 1, so all three components
  // are written in brackets.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(n[i]) > std::abs(n[k])) k = i;
  if (std::abs(std::abs(n[k]) - 1.0) < 1e-9) return std::string(n[k] > 0 ? "+" : "−") + "xyz"[k];
  return "(" + metin::sayi(n[0], 2) + "; " + metin::sayi(n[1], 2) + "; " + metin::sayi(n[2], 2) + ")";
}

// ---------------------------------------------------------------- wheel over controls

namespace {

// The search starts at the parent, so a control that is itself a scroll area does not count as
// lying in one.
bool kaydirma_alaninda(const QWidget* w) {
  for (const QWidget* u = w->parentWidget(); u != nullptr; u = u->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(u) != nullptr) return true;
  return false;
}

// An ignored event that its filter has taken is offered by Qt to the parents in turn (the way
// of a spontaneous wheel event), up to the scroll area's viewport.
class TekerlekSuzgeci : public QObject {
 public:
  using QObject::QObject;
  // Keeps the wheel from changing a control that the user only scrolls past. False leaves the
  // event to the control: when it has the focus, or when no scroll area around it could use the
  // wheel.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Wheel || !o->isWidgetType()) return false;
    const auto* w = static_cast<const QWidget*>(o);
    const QWidget* odak = QApplication::focusWidget();
    // In a compound control the focus can sit in a child, such as the line edit of a spin box, so
    // descendants count too.
    if (odak != nullptr && (odak == w || w->isAncestorOf(odak))) return false;
    if (!kaydirma_alaninda(w)) return false;
    e->ignore();
    return true;
  }
};

}  // namespace

void tekerlek_odakta(QWidget* w) {
  static QPointer<TekerlekSuzgeci> suzgec;
  // One filter serves all controls and belongs to the application. QPointer becomes null when the
  // application deletes it, so a later application gets a new filter.
  if (suzgec.isNull()) suzgec = new TekerlekSuzgeci(QCoreApplication::instance());
  // StrongFocus accepts Tab and click but not the wheel. With WheelFocus, turning the wheel would
  // first give the control the focus and so defeat the filter.
  w->setFocusPolicy(Qt::StrongFocus);
  w->installEventFilter(suzgec);
}

// Covers the controls that exist below kok at the time of the call, at any depth. Controls added
// later need their own tekerlek_odakta.
void tekerlek_odakta_hepsi(QWidget* kok) {
  for (QComboBox* k : kok->findChildren<QComboBox*>()) tekerlek_odakta(k);
  for (QAbstractSpinBox* k : kok->findChildren<QAbstractSpinBox*>()) tekerlek_odakta(k);
  for (QSlider* k : kok->findChildren<QSlider*>()) tekerlek_odakta(k);
}

// ---------------------------------------------------------------- completer

TurkceTamamlayici::TurkceTamamlayici(const std::vector<std::string>& adlar, QObject* ust) : QCompleter(ust) {
  auto* model = new QStandardItemModel(this);
  for (const std::string& ad : adlar) {
    auto* o = new QStandardItem(Q(ad));
    // The visible text keeps the name as written; matching uses the folded form in ROL.
    o->setData(Q(malzeme::katla(ad)), ROL);
    model->appendRow(o);
  }
  setModel(model);
  setCompletionRole(ROL);
  // Both the stored and the typed text pass through katla, so an exact comparison is enough and
  // Qt's own case rules stay out of it.
  setCaseSensitivity(Qt::CaseSensitive);
  setFilterMode(Qt::MatchContains);
  setCompletionMode(QCompleter::PopupCompletion);
}

// The list of names is flat, so the typed text becomes one single level, folded like the stored
// names.
QStringList TurkceTamamlayici::splitPath(const QString& yol) const { return {Q(malzeme::katla(yol.toStdString()))}; }

// Returns the visible name; the default would put the folded text of ROL into the edit field.
QString TurkceTamamlayici::pathFromIndex(const QModelIndex& i) const { return i.data(Qt::DisplayRole).toString(); }

// ---------------------------------------------------------------- colour scale

OlcekGeometrisi olcek_geometrisi(int H, int hf, int satir) {
  // With H = 400, hf = 16 and satir = 2, y0 is 46 and h is 334. The six marks then lie 66.8 apart,
  // from 46 to 380.
  OlcekGeometrisi g;
  g.y0 = satir * hf + 14;
  // The lower limit of 60 wins over the space left, so the bar never shrinks to zero or a negative
  // height.
  g.h = std::max(60, std::min(H - g.y0 - 20, 420));
  for (int k = 0; k < 6; ++k) g.y[k] = g.y0 + k * g.h / 5.0;
  return g;
}

RenkOlcegi::RenkOlcegi(QWidget* parent) : QWidget(parent) { setMinimumHeight(190); }

void RenkOlcegi::ayarla(double alt_, double ust_, const std::string& baslik_, int basamak_, bool tasan_) {
  alt = alt_;
  ust = ust_;
  baslik = baslik_;
  basamak = basamak_;
  tasan = tasan_;
  update();
}

std::array<std::string, 6> RenkOlcegi::etiketler() const {
  std::array<std::string, 6> e;
  for (int k = 0; k < 6; ++k) {
    // Runs from 1 at the top to 0 at the bottom: limits 0 and 100 give 100, 80, 60, 40, 20, 0.
    // With tasan the top label gets "≥ ", as larger values share its colour.
    const double t = 1.0 - k / 5.0;
    e[k] = std::string(tasan && k == 0 ? "≥ " : "") + metin::sayi(alt + t * (ust - alt), basamak);
  }
  return e;
}

int RenkOlcegi::baslik_satiri() const {
  const QFontMetrics m(font());
  // The width must match the title rectangle in paintEvent, or the text would wrap differently
  // from the count. The height is merely ample room.
  const QRect r = m.boundingRect(QRect(0, 0, width() - 6, 100 * m.height()), Qt::TextWordWrap, Q(baslik));
  // Rounds up to whole lines: 33 px of text at 16 px a line gives 3. At least two lines are
  // reserved, so the bar stays put between titles of one and two lines.
  return std::max(2, (r.height() + m.height() - 1) / m.height());
}

void RenkOlcegi::paintEvent(QPaintEvent*) {
  koru("RenkOlcegi.paintEvent", [this] {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int hf = QFontMetrics(p.font()).height();
    const int satir = baslik_satiri();
    const OlcekGeometrisi g = olcek_geometrisi(height(), hf, satir);
    p.drawText(QRectF(4, 2, W - 6, satir * hf + 4), Qt::TextWordWrap, Q(baslik));
    // One pixel row per colour, filled on the pixel grid: an antialiased line at a whole-pixel height
    // would cover two half rows and leave a quarter of the background in every row.
    for (int yy = 0; yy < g.h; ++yy)
      p.fillRect(QRect(g.x0, g.y0 + yy, g.w, 1), rapor::renk(1.0 - static_cast<double>(yy) / std::max(g.h - 1, 1)));
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawRect(g.x0, g.y0, g.w, g.h);
    const auto e = etiketler();
    for (int k = 0; k < 6; ++k) {
      // The tick goes to a whole pixel, while its label is centred on the exact height.
      const int yt = static_cast<int>(std::floor(g.y[k]));
      p.drawLine(g.x0 + g.w, yt, g.x0 + g.w + 4, yt);
      p.drawText(QRectF(g.x0 + g.w + 8, g.y[k] - hf / 2.0, W, hf), Qt::AlignVCenter, Q(e[k]));
    }
  });
}

}  // namespace kmq::pencere
