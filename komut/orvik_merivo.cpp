// Main program: the window rule, the parse, and the run of the sub-command with its user errors.
#include "komut/orvik_merivo.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include <stdlib.h>
#include <QString>
#include <QtGlobal>

#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/pencere/giris.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/platform.h"
#include "komut/komutlar.h"
#include "komut/konsol.h"

namespace fs = std::filesystem;

namespace orvik_merivo {

namespace {

const char* const BELLEK_YETMEDI =
    "HATA: Bellek yetmedi: açık programları kapatıp yeniden deneyin ya da ağ kenar boyunu "
    "büyütün (--kenar).";
// For the commands that have no --kenar.
const char* const BELLEK_YETMEDI_KENARSIZ = "HATA: Bellek yetmedi: açık programları kapatıp yeniden deneyin.";

// A console command prints only its own lines: Qt's messages go to the log, and Qt gets a private
// runtime folder (removed at the end) when the session has none.
class KonsolQt {
 public:
  // The handler is swapped before the early returns, so it is in force even when the session has
  // its own runtime folder or none can be made. In both of those cases klasor_ stays empty, which
  // tells the destructor that there is no folder or variable to undo.
  KonsolQt() : onceki_(qInstallMessageHandler(&KonsolQt::ileti)) {
    const auto x = kmq::platform::ortam("XDG_RUNTIME_DIR");
    if (x && !x->empty()) return;
    eskileri_sil();
    // mkdtemp writes the six final characters into this buffer, so the string must be writable.
    // The process id in the name lets eskileri_sil of a later run tell whether the owner still
    // lives.
    std::string sablon = (fs::temp_directory_path() / (ONEK + std::to_string(::getpid()) + "_XXXXXX")).string();
    if (::mkdtemp(sablon.data()) == nullptr) return;
    klasor_ = sablon;
    silinecek_ = std::make_unique<kmq::dosya::KesintideSilinecekKlasor>(klasor_);  // Ctrl-C too
    ::setenv("XDG_RUNTIME_DIR", klasor_.c_str(), 1);
  }
  ~KonsolQt() {
    qInstallMessageHandler(onceki_);
    if (klasor_.empty()) return;
    ::unsetenv("XDG_RUNTIME_DIR");
    silinecek_.reset();
    std::error_code h;
    // The error-code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(klasor_, h);
  }
  KonsolQt(const KonsolQt&) = delete;
  KonsolQt& operator=(const KonsolQt&) = delete;

 private:
  static constexpr const char* ONEK = "kmq_qt_";
  // Folders "kmq_qt_<pid>_XXXXXX" of ours whose run was killed (SIGKILL leaves no handler to
  // remove them): the process is gone.
  static void eskileri_sil() {
    std::error_code h;
    for (fs::directory_iterator it(fs::temp_directory_path(h), h), son; !h && it != son; it.increment(h)) {
      const std::string ad = it->path().filename().string();
      if (!ad.starts_with(ONEK)) continue;
      // The pid ends at the first underscore after the prefix, and six mkdtemp characters must
      // follow it. For "kmq_qt_4711_aB3xYz" the prefix takes 7 characters, alt is 11 and the size
      // 18 = 11 + 7.
      const size_t alt = ad.find('_', std::string(ONEK).size());
      if (alt == std::string::npos || ad.size() != alt + 7) continue;
      const std::string pid = ad.substr(std::string(ONEK).size(), alt - std::string(ONEK).size());
      // Nine digits at most keep std::stol and the pid_t cast in range; a longer run of digits is
      // passed over.
      if (pid.empty() || pid.size() > 9 || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
      struct stat st {};
      // lstat does not follow links, so a symbolic link with a matching name is skipped, as is a
      // folder of another user.
      if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
      // Signal 0 only asks whether the process exists. EPERM means that it does but belongs to
      // someone else, so the folder stays in both cases.
      if (::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno == EPERM) continue;
      std::error_code e;
      fs::remove_all(it->path(), e);
    }
  }

 private:
  static void ileti(QtMsgType, const QMessageLogContext&, const QString& m) {
    kmq::gunluk::bilgi("Qt", m.toStdString());
  }
  QtMessageHandler onceki_;
  std::string klasor_;
  std::unique_ptr<kmq::dosya::KesintideSilinecekKlasor> silinecek_;
};

// The console sub-commands by their record (the window is started before), the analysis on the
// solvers' settings the program started with.
struct Komutlar {
  const kmq::cozucu::Ayarlar& cozucu_ayarlari;
  // std::visit needs an overload for each alternative; main returns from the window branch before
  // it gets here.
  void operator()(const PencereSecenekleri&) const {}
  void operator()(const YuzlerSecenekleri& s) const { yuzler_komutu(s); }
  void operator()(const MalzemelerSecenekleri& s) const { malzemeler_komutu(s); }
  void operator()(const HesapSecenekleri& s) const { hesap_komutu(s, cozucu_ayarlari); }
  void operator()(const MafsallarSecenekleri& s) const { mafsallar_komutu(s); }
  void operator()(const HareketSecenekleri& s) const { hareket_komutu(s); }
  void operator()(const CivataSecenekleri& s) const { civata_komutu(s); }
};

}  // namespace

// Three cases open the window: no argument, a single STEP or .velk file name, or --proje in first
// place. Everything else is left for the grammar to read as a sub-command.
bool pencere_kurali(const std::vector<std::string>& arg) {
  if (arg.empty()) return true;
  if (arg.size() == 1) {
    const std::string ad = fs::path(arg[0]).filename().string();
    const size_t nokta = ad.find_last_of('.');
    // The dot counts as an extension only with something other than dots before it: "a.STEP" gives
    // 0 < 1 and passes, while ".step" gives 1 < 0 and does not.
    if (nokta != std::string::npos && ad.find_first_not_of('.') < nokta) {
      std::string ek = ad.substr(nokta);
      // Without the unsigned char cast a non-ASCII byte could be negative, which std::tolower does
      // not accept.
      for (char& c : ek) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ek == ".step" || ek == ".stp" || ek == ".velk") return true;
    }
  }
  return arg[0] == "--proje" || arg[0].rfind("--proje=", 0) == 0;
}

int main(const std::vector<std::string>& arg_) {
  const kmq::cozucu::Ayarlar cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
  std::vector<std::string> arg = arg_;
  if (pencere_kurali(arg)) arg.insert(arg.begin(), "pencere");
  Ayrisim a;
  try {
    a = ayir(*ayristirici(), arg);
  } catch (const Cikis& c) {
    return c.durum;
  }
  // The window branch returns before KonsolQt is made, so the window keeps Qt's own message
  // handler and runtime folder.
  if (std::holds_alternative<PencereSecenekleri>(a.secenekler)) {
    // Off screen needs no screen: Qt then starts on its offscreen platform.
    const PencereSecenekleri& p = a.al<PencereSecenekleri>();
    const bool ekran_disi = p.ekran_disi || kmq::platform::ortam("KMQ_EKRAN_DISI") == "1";
    if (!ekran_disi && !kmq::pencere::ekran_var()) {
      hata_satiri("HATA: Pencere için ekran yok (DISPLAY).");
      return 2;
    }
    return kmq::pencere::main(cozucu_ayarlari, p.step, ekran_disi, p.proje);
  }
  // Declared outside the try block, so the handler and the folder last until the command and any
  // error line are finished.
  const KonsolQt konsol;
  const std::string bellek_yetmedi =
      std::holds_alternative<HesapSecenekleri>(a.secenekler) ? BELLEK_YETMEDI : BELLEK_YETMEDI_KENARSIZ;
  try {
    std::visit(Komutlar{cozucu_ayarlari}, a.secenekler);
    std::fflush(stdout);
    return 0;
  } catch (const kmq::BellekHatasi& e) {
    hata_satiri((e.oneri ? std::string(BELLEK_YETMEDI_KENARSIZ) : bellek_yetmedi) + " " + e.ek);
  } catch (const std::exception& e) {
    // Lack of memory is tested before the general user message, so that it gets the text chosen
    // for this sub-command.
    if (kmq::bellek_yetmedi_mi(e)) {
      hata_satiri(bellek_yetmedi);
      return 2;
    }
    const std::optional<std::string> ileti = kmq::kullanici_iletisi(e);
    // Rethrows the same exception object, which leaves main for the caller to handle.
    if (!ileti) throw;
    hata_satiri("HATA: " + *ileti);
  }
  return 2;
}

}  // namespace orvik_merivo
