// The window program's start: the application object (an exception in Qt's event dispatch goes to
// the uncaught-error hook), Qt's Turkish translation, the icon, the main window and its event loop.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

#include "kmq/hesap/devir.h"
#include "kmq/hesap/dosya.h"
#include "kmq/pencere/giris.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

// Computed during static initialisation, before main below creates an application object, so it
// cannot rely on one. The file need not exist: main tests for it.
const std::string SIMGE = (platform::program_yerlesimi().veri / "kmq" / "simge" / "merivo.ico").string();

namespace {

// Qt's offscreen platform warns on every window shown that it cannot pass size hints on: that
// one message tells the user nothing and is dropped; every other goes to the handler before.
QtMessageHandler onceki_ileti = nullptr;

void ileti_suzgeci(QtMsgType tur, const QMessageLogContext& yer, const QString& metin) {
  // Both level and text have to match, so the same words at another level still get through.
  if (tur == QtWarningMsg && metin.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (onceki_ileti != nullptr) {
    onceki_ileti(tur, yer, metin);
  } else {
    const QByteArray b = qFormatLogMessage(tur, yer, metin).toLocal8Bit();
    std::fprintf(stderr, "%s\n", b.constData());
  }
}

// The application of the window program: an exception that reaches Qt's event dispatch goes to the hook.
class Uygulama : public QApplication {
 public:
  using QApplication::QApplication;
  // Keeps exceptions from passing through Qt's event loop: one thrown by a handler is reported to
  // the hook, the event counts as not handled (false), and the loop goes on.
  bool notify(QObject* o, QEvent* e) override {
    try {
      return QApplication::notify(o, e);
    } catch (const std::exception& h) {
      hata_kancasi(gunluk::sinif_adi(h), h.what(), "  Qt olay döngüsü");
    } catch (...) {
      hata_kancasi("bilinmeyen", "", "  Qt olay döngüsü");
    }
    return false;
  }
};

// Reports the exception that ended the program, if there is one; rethrowing it is the way to reach
// its type and text. A terminate handler must not return, hence the abort.
void sonlanma_kancasi() {
  if (std::exception_ptr p = std::current_exception()) {
    try {
      std::rethrow_exception(p);
    } catch (const std::exception& h) {
      hata_kancasi(gunluk::sinif_adi(h), h.what(), "  main");
    } catch (...) {
      hata_kancasi("bilinmeyen", "", "  main");
    }
  }
  std::abort();
}

}  // namespace

// ---------------------------------------------------------------- start

bool turkce_kur(QApplication* uygulama) {
  const QString klasor = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* t = new QTranslator(uygulama);
  // The locale, name and separator lead Qt to files such as qtbase_tr.qm in its translations
  // folder.
  if (QDir(klasor).exists() && t->load(QLocale(QLocale::Turkish), "qtbase", "_", klasor)) {
    uygulama->installTranslator(t);
    uygulama->setProperty("_turkce", QVariant::fromValue<QObject*>(t));
    return true;
  }
  // Without this the unused translator would live on as a child of the application.
  delete t;
  return false;
}

// Shows the window first, then opens the idea folder, then the file. A given proje wins over the
// folder found from the file; an empty but present proje suppresses that search and opens no
// folder.
AnaPencere* ac(const cozucu::Ayarlar& cozucu_ayarlari, const std::optional<std::string>& yol, bool ekran_disi,
               const std::optional<std::string>& proje) {
  auto* w = new AnaPencere(cozucu_ayarlari, ekran_disi);
  w->show();
  const bool dosya = yol && !yol->empty();
  std::optional<std::string> klasor = proje;
  if (!klasor && dosya)
    if (auto b = devir::proje_bul(*yol)) klasor = b->string();
  bool bagli = false;
  if (klasor && !klasor->empty()) bagli = w->proje_ac(*klasor);
  // The path is lower-cased for the test only, so an extension in capitals matches too; any other
  // file is opened as STEP.
  if (dosya && metin::kucuk(*yol).ends_with(hesap_dosyasi::UZANTI)) {
    w->hesap_ac(*yol);
  } else if (dosya) {
    w->step_ac(*yol);
  } else if (bagli && !ekran_disi) {
    // Runs from the event loop, after ac has returned. With w as context object, the call is
    // dropped if the window is gone by then.
    QTimer::singleShot(0, w, [w] { koru("step_ac_sor", [w] { w->step_ac_sor(); }); });
  }
  return w;
}

int main(const cozucu::Ayarlar& cozucu_ayarlari, const std::optional<std::string>& yol, bool ekran_disi,
         const std::optional<std::string>& proje) {
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // QApplication keeps a reference to argc and the argv pointer for its whole life, so these are
  // static rather than locals.
  static int argc = 1;
  static char ad[] = "OrvikMerivo";
  static char* argv[] = {ad, nullptr};
  std::unique_ptr<QApplication> sahip;
  auto* uyg = qobject_cast<QApplication*>(QCoreApplication::instance());
  // An application object that already exists is used and not owned; sahip stays empty and its
  // message handler and platform are left alone.
  if (uyg == nullptr) {
    platform_sec(ekran_disi);
    // The null test matters on a second call: installing the filter again would return the filter
    // itself as the earlier handler, and it would then call itself without end.
    if (onceki_ileti == nullptr) onceki_ileti = qInstallMessageHandler(ileti_suzgeci);
    sahip = std::make_unique<Uygulama>(argc, argv);
    uyg = sahip.get();
  }
  uyg->setApplicationName(AD);
  std::error_code ec;
  if (fs::is_regular_file(SIMGE, ec)) uyg->setWindowIcon(QIcon(Q(SIMGE)));
  turkce_kur(uyg);
  uyg->setProperty("_sessiz", ekran_disi);
  std::set_terminate(sonlanma_kancasi);
  std::string satir = std::string("Açılış: ") + AD + " " + SURUM;
  if (yol && !yol->empty()) satir += ", " + *yol;
  if (proje && !proje->empty()) satir += ", fikrin klasörü " + *proje;
  gunluk::yaz(satir);
  std::unique_ptr<AnaPencere> ana(ac(cozucu_ayarlari, yol, ekran_disi, proje));
  uyg->setProperty("_ana", QVariant::fromValue<QObject*>(ana.get()));
  const int sonuc = uyg->exec();
  // The property is emptied before the window is destroyed, so it never holds a dangling pointer;
  // the window in turn goes before the application object that sahip may own.
  uyg->setProperty("_ana", QVariant());
  ana.reset();
  return sonuc;
}

}  // namespace kmq::pencere
