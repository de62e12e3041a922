// Main window, files and runs: opening a STEP file, running the static analysis and its worker's
// signals, output names, the unsaved-changes question, saving and opening calculation files and
// the calculation report. Everything here runs on the GUI thread.
#include "kmq/pencere/pencere.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#include "kmq/ag/cad.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/hareket/saklama.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/arsiv.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/ag_onbellegi.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

using metin::bin_ayrac;
using metin::sayi;
using metin::yuzde;

// Both spellings are listed because file name patterns can be case sensitive, depending on the
// platform.
constexpr const char* STEP_SUZGECI = "STEP dosyaları (*.step *.stp *.STEP *.STP)";
// Gives an empty text for a bare file name, which has no parent folder.
std::string klasoru(const std::string& yol) { return fs::path(yol).parent_path().string(); }

// Seconds on the steady clock, which is not affected when the system time is set. Only differences
// mean anything, such as the elapsed time in _ilerleme.
double simdi() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// 13. Notes on what the opening left out or changed.
std::vector<std::string> acilis_notlari(bool step_degisti, size_t atilan, const std::vector<int64_t>& fazla) {
  // Up to three notes in a fixed order; the list stays empty when nothing was left out, and
  // acilisi_bitir then uses the status bar instead of a box.
  std::vector<std::string> notlar;
  if (step_degisti)
    notlar.push_back(
        "Parça dosyası hesap kaydedildikten sonra değişmiş: ayarlar yüklendi, sonuç yüklenmedi. Yüz numaraları "
        "değişmiş olabilir; mesnet ve yükleri denetleyip yeniden hesaplayın.");
  if (atilan > 0) notlar.push_back(std::to_string(atilan) + " koşulun yüzü parçada yok; atlandı.");
  if (!fazla.empty()) {
    std::string t = "Katı başına malzemede parçada olmayan katı: ";
    for (size_t i = 0; i < fazla.size(); ++i) t += (i ? ", " : "") + std::to_string(fazla[i]);
    notlar.push_back(t + "; atlandı.");
  }
  return notlar;
}

// The sentence for an error met while a file is opened: the user's sentence where the error is
// one of the user's, else the window's unexpected-error text (the details go to the log).
std::string acilis_iletisi(const std::exception& h, std::string_view yer) {
  // An error with a sentence for the user returns here and is not logged. The others are logged
  // first, and lack of memory gets its own sentence because its what() says little to a user.
  if (const std::optional<std::string> m = kullanici_iletisi(h)) return *m;
  gunluk::hata(yer, h);
  if (dynamic_cast<const std::bad_alloc*>(&h) != nullptr) return "Dosyayı açmaya bellek yetmedi.";
  return "Beklenmeyen hata (" + gunluk::sinif_adi(h) + "): " + h.what();
}

// Errors of a stored record that the opening turns into a note: the record's own kinds.
template <class F>
std::optional<std::string> kayit_hatasi(F&& f) {
  // An absent return means f succeeded. Other kinds, such as bad_alloc, pass through on purpose:
  // they end the opening in hesap_ac and do not become a note. logic_error also covers
  // out_of_range and invalid_argument.
  try {
    f();
  } catch (const HesapDosyasiHatasi& h) {
    return h.what();
  } catch (const std::logic_error& h) {
    return h.what();
  }
  return std::nullopt;
}

}  // namespace

// What opening a calculation file builds before it changes the window: the part's solids, the
// rebuilt results and whether the motion set-up can be read, with the notes on what could not.
struct AnaPencere::Acilis {
  // The stored results are rebuilt on these solids first. acilisi_uygula then moves them into the
  // window, so they must not be read from here afterwards.
  std::vector<ag::Kati> katilar;
  // Null when the file has no usable static result or its rebuild failed.
  std::shared_ptr<hesap::Sonuc> sonuc;
  // Path of the mesh in the cache; absent when no rebuild was tried or the path could not be made.
  std::optional<std::string> agd;
  std::shared_ptr<const hareket::Sonuc> hareket;
  // False only when a stored motion set-up exists and cannot be read; a file without one leaves it
  // true, and hareketi_yukle then loads an empty set-up.
  bool hareket_kurgusu = true;
  // Kept apart by origin so that acilisi_uygula can put the static notes before the motion notes.
  std::vector<std::string> sonuc_notlari, hareket_notlari;
};

namespace {

// Shared test behind the two public checks below: absent means that none of the files to be
// written is an open input. yazilan names the output in the sentence shown.
std::optional<std::string> engel(const std::vector<fs::path>& yazilacaklar, const PencereHizmetleri& p,
                                 const std::string& yazilan, bool hesap_dosyasi_da) {
  std::vector<std::pair<fs::path, std::string>> girdiler;
  if (const std::string step = p.step_yolu(); !step.empty())
    girdiler.emplace_back(step, "açık parça dosyasının (STEP)");
  // The open calculation file is protected only on request: a report must not replace it, while
  // saving the calculation over itself is the normal case.
  if (const auto h = p.hesap_dosyasi_yolu(); hesap_dosyasi_da && h && !h->empty())
    girdiler.emplace_back(*h, "açık hesap dosyasının");
  // Each output is compared with each input, and the first clash ends the search, so the user sees
  // one sentence even if several files clash.
  for (const fs::path& y : yazilacaklar)
    for (const auto& [g, ne] : girdiler)
      if (dosya::ayni_dosya(y, g))
        return yazilan + " " + ne + " üzerine yazılamaz: " + y.string() + ". Başka bir ad seçin.";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> girdi_engeli(const std::vector<fs::path>& yazilacaklar, const PencereHizmetleri& p) {
  return engel(yazilacaklar, p, "Rapor", true);
}

// Protects the part file only, so that saving to the calculation file already open goes through.
std::optional<std::string> hesap_dosyasi_engeli(const fs::path& hedef, const PencereHizmetleri& p) {
  return engel({hedef}, p, "Hesap dosyası", false);
}

std::string guvenli_oneri(const std::string& oneri, const PencereHizmetleri& p) {
  // Falls back to the folder alone when the proposal would overwrite an open input; the save
  // dialog then opens there without a file name.
  return girdi_engeli({oneri}, p) ? fs::path(oneri).parent_path().string() : oneri;
}

// ---------------------------------------------------------------- STEP file

std::string masaustu_acma_diyalogu(QWidget* ust, const std::string& baslik, const std::string& bas,
                                   const std::string& suzgec) {
  // A cancelled dialog gives an empty text, which the callers take as "do nothing".
  return QFileDialog::getOpenFileName(ust, Q(baslik), Q(bas), Q(suzgec)).toStdString();
}
std::string masaustu_kayit_diyalogu(QWidget* ust, const std::string& baslik, const std::string& bas,
                                    const std::string& suzgec) {
  return QFileDialog::getSaveFileName(ust, Q(baslik), Q(bas), Q(suzgec)).toStdString();
}

void AnaPencere::step_ac_sor() {
  // A run in progress belongs to the current part, so the part must not be exchanged under it.
  // step_ac tests this again because it can be called without the dialog.
  if (_hesap_suruyor()) {
    _ileti("Hesap sürüyor", "Hesap bitmeden başka dosya açılamaz.", "uyari");
    return;
  }
  // The question about unsaved changes comes before the file dialog. A cancelled question or a
  // failed save ends the opening here, and in silent mode no dialog is shown at all.
  if (!_kaydedilsin_mi() || sessiz) return;
  std::string bas;
  // With a project and no part open yet, the dialog starts in the project's STEP folder; once a
  // part is open, its own folder wins.
  if (proje && !proje->empty() && (!yol || yol->empty()))
    bas = devir::step_klasoru(*proje).string();
  else if (yol && !yol->empty())
    bas = klasoru(*yol);
  const std::string s = acma_diyalogu(this, "STEP dosyası aç", bas, STEP_SUZGECI);
  if (!s.empty()) step_ac(s);
}

bool AnaPencere::step_ac(const std::string& yeni) {
  if (_hesap_suruyor()) {
    _ileti("Hesap sürüyor", "Hesap bitmeden başka dosya açılamaz.", "uyari");
    return false;
  }
  // The file is read completely before the window is touched, so a part that cannot be read leaves
  // the open one as it was.
  std::optional<std::vector<ag::Kati>> okunan = _step_oku(yeni);
  if (!okunan) return false;
  _step_kur(yeni, std::move(*okunan));
  return true;
}

std::optional<std::vector<ag::Kati>> AnaPencere::_step_oku(const std::string& yeni) {
  std::vector<ag::Kati> okunan;
  // Handlers are tried in order, so the two specific kinds must stand before std::exception, or
  // their own messages would never be used. The last handler catches what is not a std::exception
  // at all.
  try {
    okunan = ag::step_oku(yeni);
  } catch (const AgHatasi& h) {
    _ileti("STEP açılamadı", h.what(), "hata");
    return std::nullopt;
  } catch (const fs::filesystem_error& h) {
    _ileti("STEP açılamadı", sistem_hatasi(h.code().value()), "hata");
    return std::nullopt;
  } catch (const std::exception& h) {
    _ileti("STEP açılamadı", acilis_iletisi(h, "step_ac"), "hata");
    return std::nullopt;
  } catch (...) {
    gunluk::yaz("step_ac: bilinmeyen hata");
    _ileti("STEP açılamadı", "Beklenmeyen hata (bilinmeyen).", "hata");
    return std::nullopt;
  }
  // A file that reads without error but has no solid counts as a failure, so callers always get at
  // least one solid.
  if (okunan.empty()) {
    _ileti("STEP açılamadı", "Dosyada katı yok.", "hata");
    return std::nullopt;
  }
  return okunan;
}

// Exchanges the part without asking or checking. Callers must have read the solids and ruled out a
// running analysis; hesap_ac also uses it as the first step that changes the window.
void AnaPencere::_step_kur(const std::string& yeni, std::vector<ag::Kati> okunan) {
  yol = yeni;
  katilar = std::move(okunan);
  // The new part has no calculation file yet. Without this the next save would go straight into
  // the file of the previous part.
  hesap_yolu.reset();
  aktarim.reset();
  hareket_paneli_->temizle();
  gunluk::yaz("STEP açıldı: " + yeni + " (" + std::to_string(katilar.size()) + " katı)");

  // The controls are filled only after yol and katilar hold the new part, so nothing here works
  // with the old solids.
  hazirlik_->katilari_yaz(katilar);
  _kati_degisti(0);
  // Cleared after the controls were filled, so a change flagged while filling them does not count
  // as the user's.
  degisti = false;
  _baslik_yaz();
}

// ---------------------------------------------------------------- running an analysis

bool AnaPencere::hesapla(bool bekle) {
  // A run is already there: refused without a message.
  if (is_ != nullptr) return false;
  if (const auto ileti = _on_denetim()) {
    _ileti("Hesap", *ileti, "uyari");
    return false;
  }
  hazirlik_->ilerleme_temizle();
  // Starting point for the elapsed seconds that _ilerleme puts before each progress line.
  hesap_baslangici = simdi();
  // The input is built once and then moved into the worker, so later edits in the window do not
  // reach the running analysis.
  hesap::Girdi g = girdi();
  std::string satir = "Hesap: " + fs::path(g.dosya).filename().string() + " ";
  satir += g.montaj() ? "montaj (" + std::to_string(katilar.size()) + " katı)" : "katı " + std::to_string(g.kati_no);
  satir += ", " + g.malzeme;
  if (g.malzemeler && !g.malzemeler->empty()) {
    std::string m;
    // Lists the materials set per solid, as in "katı 1 A, katı 2 B"; the separator is left out
    // before the first entry.
    for (const auto& [no, ad] : *g.malzemeler) m += (m.empty() ? "" : ", ") + ("katı " + std::to_string(no) + " " + ad);
    satir += " (" + m + ")";
  }
  // An absent edge length is logged as automatic.
  satir += ", kenar " + (g.kenar ? metin::kayan(*g.kenar) : std::string("otomatik"));
  satir +=
      ", frekans " + std::to_string(g.frekans_adedi) + ", boş bellek " + bin_ayrac(pardiso::bos_bellek_mb()) + " MB; ";
  const sinir::YuzMetni yuz_metni = _yuz_metni_islevi();
  for (size_t i = 0; i < kosullar.size(); ++i) satir += (i ? "; " : "") + sinir::aciklama(kosullar[i], yuz_metni);
  gunluk::yaz(satir);

  auto* is = new HesapIsi(std::move(g), this);
  // Set before the thread starts, so a second call is refused from here on and _hesap_suruyor
  // already reports a run.
  is_ = is;
  // The signals are connected before start() so that none is missed. With the window as context
  // object, a signal sent from the worker thread is queued and its handler runs on the GUI thread.
  connect(is, &HesapIsi::ilerleme, this,
          [this](const QString& m) { koru("_ilerleme", [&] { _ilerleme(m.toStdString()); }); });
  connect(is, &HesapIsi::bitti, this, [this](SonucPtr r) { koru("_bitti", [&] { _bitti(r); }); });
  connect(is, &HesapIsi::hata, this, [this](const QString& m) { koru("_hata", [&] { _hata(m.toStdString()); }); });
  // is_ is cleared before the thread object is scheduled for deletion, so no pointer to it is
  // left. deleteLater waits for the event loop, because the object is still delivering its own
  // signal here.
  connect(is, &QThread::finished, this, [this, is] {
    koru("_is_bitti", [&] { _is_bitti(); });
    is->deleteLater();
  });
  _durum_guncelle();
  is->start();
  // The waiting form has to process events itself: the worker's signals are queued for this
  // thread, and without the event loop _is_bitti would never clear is_.
  while (bekle && is_ != nullptr) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Tested again because the events just processed may have ended the run, and the thread object
    // may then be gone. Waiting up to 50 ms keeps the loop from spinning.
    if (is_ != nullptr) is->wait(50);
  }
  // True means that the analysis was started, not that it succeeded; a failure arrives through
  // _hata.
  return true;
}

// ---------------------------------------------------------------- worker's signals

void AnaPencere::_ilerleme(const std::string& metin) {
  const double gecen = simdi() - hesap_baslangici;
  char sn[32];
  // Five characters without decimals keep the lines aligned: 12.4 seconds become "   12".
  std::snprintf(sn, sizeof sn, "%5.0f", gecen);
  hazirlik_->ilerleme_ekle(std::string(sn) + " sn  " + metin);
  statusBar()->showMessage(Q(metin));
}

void AnaPencere::_bitti(SonucPtr r) {
  // A result without a total time is reported as 0 seconds instead of failing.
  const std::string toplam = sayi(r->sureler.al("toplam_s").value_or(0.0), 0);
  _ilerleme("Bitti (" + toplam + " sn).");
  gunluk::yaz("Hesap bitti: " + toplam + " sn, " + r->cozum.yontem + ", σ en büyük " + sayi(r->vm_max(), 1) +
              " MPa, u " + sayi(r->u_max(), 4) + " mm");
  // r is moved away here, so the log line that reads it has to come first.
  _sonucu_yukle(std::move(r));
  _degisiklik();
}

void AnaPencere::_hata(const std::string& metin) {
  gunluk::yaz("Hesap hatası: " + metin);
  // The progress list gets only the first line of the message; the log and the box get all of it.
  // Without a line break find returns npos, and substr then takes the whole text.
  _ilerleme("HATA: " + metin.substr(0, metin.find('\n')));
  _ileti("Hesap yapılamadı", metin, "hata");
}

void AnaPencere::_is_bitti() {
  // Called when the thread has finished, after success and failure alike. Clearing is_ also ends
  // the waiting loop in hesapla.
  is_ = nullptr;
  _durum_guncelle();
}

// ---------------------------------------------------------------- runs on the worker

bool AnaPencere::_hesap_suruyor() const {
  // Counts both the static run and a run of the motion tab. The panel pointer is tested first, so
  // the question can be asked while there is no panel. A static run counts until its thread has
  // finished, also while _bitti handles the result.
  return is_ != nullptr || (hareket_paneli_ != nullptr && hareket_paneli_->calisiyor());
}

// ---------------------------------------------------------------- output names

std::string AnaPencere::kayit_onerisi(const std::string& tur) const {
  const std::string step = yol.value_or("");
  std::string velk, pdf;
  // With a project, devir sets both names. Without one they are built next to the part file from
  // its name.
  if (proje && !proje->empty()) {
    const auto [v, p] = devir::cikti_yollari(*proje, step);
    velk = v.string();
    pdf = p.string();
  } else {
    // Only the last extension goes; dots leading the file name are part of it.
    const size_t ayrac = step.find_last_of('/');
    // Start of the file name, so that a dot in a folder name is not taken for an extension.
    const size_t bas = ayrac == std::string::npos ? 0 : ayrac + 1;
    const size_t ilk = step.find_first_not_of('.', bas);
    const size_t nokta = step.rfind('.');
    // "/is/parca.v2.step" loses only ".step". In "/is/.gizli" the last dot stands before the first
    // other character, and in "/is.d/parca" it belongs to the folder, so both stay whole.
    const std::string govde =
        ilk != std::string::npos && nokta != std::string::npos && nokta > ilk ? step.substr(0, nokta) : step;
    velk = govde + hesap_dosyasi::UZANTI;
    pdf = govde + "_hesap_raporu.pdf";
  }
  // Any kind other than "velk" gets the report name.
  return tur == "velk" ? velk : pdf;
}

void AnaPencere::_kayit_klasoru_ac(const std::optional<std::string>& hedef) {
  // Without a project nothing is created; the files then go to a folder the user picks.
  if (!proje || proje->empty()) return;
  const fs::path k = devir::kayit_klasoru(*proje);
  // When the target lies elsewhere, the project's folder is not created needlessly. Both sides are
  // made absolute and normalised, so "kayit/../kayit/a" still matches; links are not resolved.
  if (hedef && fs::absolute(*hedef).lexically_normal().parent_path() != fs::absolute(k).lexically_normal()) return;
  // The error code form does not throw. A folder that cannot be made is only logged, and the write
  // that follows reports its own failure.
  std::error_code ec;
  fs::create_directories(k, ec);
  if (ec) gunluk::yaz("Kayıt klasörü açılamadı: " + k.string() + " (" + ec.message() + ")");
}

std::optional<std::string> AnaPencere::proje_rapor_onerisi() const {
  if (!proje || proje->empty()) return std::nullopt;
  return kayit_onerisi("pdf");
}

// ---------------------------------------------------------------- unsaved changes

std::string masaustu_kaydet_sorusu(QWidget* ust) {
  QMessageBox k(QMessageBox::Question, "Kaydedilmemiş değişiklik",
                "Hesapta kaydedilmemiş değişiklik var. Kaydedilsin mi?", QMessageBox::NoButton, ust);
  QPushButton* kaydet = k.addButton("Kaydet", QMessageBox::AcceptRole);
  QPushButton* kaydetme = k.addButton("Kaydetme", QMessageBox::DestructiveRole);
  QPushButton* vazgec = k.addButton("Vazgeç", QMessageBox::RejectRole);
  k.setDefaultButton(kaydet);
  // Escape and closing the box count as this button, so leaving the question without an answer
  // cancels and does not discard.
  k.setEscapeButton(vazgec);
  k.exec();
  // Anything that is neither of the two explicit choices falls through to "vazgec", the answer
  // that loses nothing.
  if (k.clickedButton() == kaydetme) return "kaydetme";
  if (k.clickedButton() == kaydet) return "kaydet";
  return "vazgec";
}

bool AnaPencere::_kaydedilsin_mi() {
  // True means "go on". Without changes, in silent mode or without an open part there is nothing
  // to ask.
  if (!degisti || sessiz || !_var()) return true;
  const std::string c = kaydet_sorusu(this);
  if (c == "kaydetme") return true;
  // The result of the save is passed on: if the user cancels the file dialog or writing fails, the
  // caller stops and the changes stay in the window.
  if (c == "kaydet") return hesap_kaydet_sor();
  return false;
}

// ---------------------------------------------------------------- calculation file

void AnaPencere::hesap_ac_sor() {
  if (_hesap_suruyor()) {
    _ileti("Hesap sürüyor", "Hesap bitmeden başka dosya açılamaz.", "uyari");
    return;
  }
  if (!_kaydedilsin_mi() || sessiz) return;
  // The starting folder is that of the open calculation file, else that of the part, else none.
  std::string bas = hesap_yolu && !hesap_yolu->empty() ? klasoru(*hesap_yolu)
                    : yol && !yol->empty()             ? klasoru(*yol)
                                                       : "";
  if (proje && !proje->empty() && (!hesap_yolu || hesap_yolu->empty())) {
    const fs::path k = devir::kayit_klasoru(*proje);
    std::error_code ec;
    // With a project and no calculation file open, the project's save folder replaces the choice
    // above; if it does not exist yet, the project folder itself is used.
    bas = fs::is_directory(k, ec) ? k.string() : *proje;
  }
  const std::string s = acma_diyalogu(this, "Hesap dosyası aç", bas, hesap_dosyasi::SUZGEC);
  if (!s.empty()) hesap_ac(s);
}

// Collects the current set-up from the window, the preparation controls and the motion tab,
// without the results. The caller gets its own copy.
hesap_dosyasi::Kurgu AnaPencere::kurgu() const {
  hesap_dosyasi::Kurgu k;
  k.step = yol.value_or("");
  k.kati_no = kati_no;
  k.malzeme = hazirlik_->ana_malzeme();
  k.kosullar = kosullar;
  hazirlik_->secenekleri_oku(k);
  // The field stays absent when no solid has a material of its own, instead of holding an empty
  // table.
  if (auto m = kati_malzemeleri(); !m.empty()) k.malzemeler = std::move(m);
  if (auto y = yorulma_ayari()) k.yorulma = std::make_shared<const yorulma::Ayar>(std::move(*y));
  k.hareket = hareket_paneli_->kurgu();
  return k;
}

bool AnaPencere::hesap_kaydet(const std::string& hedef) {
  if (_hesap_suruyor()) {
    _ileti("Kaydet", "Hesap bitmeden kaydedilemez.", "uyari");
    return false;
  }
  // Only the open part is protected here; overwriting the open calculation file is allowed.
  if (const auto e = hesap_dosyasi_engeli(hedef, *this)) {
    _ileti("Kaydedilemedi", *e, "hata");
    return false;
  }
  // Has to come before writing, since the project's save folder may not exist yet.
  _kayit_klasoru_ac(hedef);
  try {
    // Declared outside the call because kaydet gets its address; a null pointer stands for "no
    // motion result".
    std::optional<hesap_dosyasi::HareketKaydi> hk;
    if (hareket_paneli_->sonuc()) hk = hesap_dosyasi::hareket_kaydi(*hareket_paneli_->sonuc());
    hesap_dosyasi::kaydet(hedef, kurgu(), sonuc.get(), &katilar, hk ? &*hk : nullptr);
  } catch (const HesapDosyasiHatasi& h) {
    _ileti("Kaydedilemedi", h.what(), "hata");
    return false;
  } catch (const fs::filesystem_error& h) {
    // filesystem_error is derived from system_error, so its handler comes first. Both show the
    // system's sentence for the code instead of what().
    _ileti("Kaydedilemedi", sistem_hatasi(h.code().value()), "hata");
    return false;
  } catch (const std::system_error& h) {
    _ileti("Kaydedilemedi", sistem_hatasi(h.code().value()), "hata");
    return false;
  }
  gunluk::yaz("Hesap kaydedildi: " + hedef + (sonuc ? " (sonuçla)" : ""));
  // Reached only after a successful write. The window is now bound to this file and later saves go
  // to it; after a failure the old binding and the change mark remain.
  hesap_yolu = hedef;
  degisti = false;
  _baslik_yaz();
  statusBar()->showMessage(Q("Kaydedildi: " + hedef));
  return true;
}

void AnaPencere::pdf_kaydet_sor() {
  if (!sonuc) {
    _ileti("PDF rapor", "Önce hesaplayın.", "uyari");
    return;
  }
  // Silent mode shows no file dialog; pdf_kaydet can still be called directly with a path.
  if (sessiz) return;
  _kayit_klasoru_ac();
  const std::string s =
      kayit_diyalogu(this, "PDF hesap raporu kaydet", guvenli_oneri(kayit_onerisi("pdf"), *this), "PDF (*.pdf)");
  if (!s.empty()) pdf_kaydet(s);
}

// Needs a result: sonuc is dereferenced without a test, and pdf_kaydet_sor checks it before coming
// here. Returns the number of pages, or 0 when no report was written.
int AnaPencere::pdf_kaydet(const std::string& hedef) {
  // Neither the report nor its summary goes over the open part or calculation file.
  if (const auto engel = girdi_engeli({hedef, sonuc_ozeti::ozet_yolu(hedef)}, *this)) {
    _ileti("PDF yazılamadı", *engel, "hata");
    return 0;
  }
  _kayit_klasoru_ac(hedef);
  int sayfa = 0;
  try {
    // The project's data goes into the report only while a project is set; otherwise the writer
    // gets a null pointer.
    sayfa = rapor::yaz(*sonuc, hedef, proje && devir ? &*devir : nullptr);
  } catch (const fs::filesystem_error& h) {
    _ileti("PDF yazılamadı", sistem_hatasi(h.code().value()) + ": " + hedef, "hata");
    return 0;
  } catch (const std::runtime_error& h) {
    // The writer names a file it could not create, open, write or move in one sentence.
    _ileti("PDF yazılamadı", h.what(), "hata");
    return 0;
  }
  statusBar()->showMessage(Q("Rapor yazıldı: " + hedef + " (" + std::to_string(sayfa) + " sayfa; yanında sonuç özeti " +
                             sonuc_ozeti::ozet_yolu(hedef).filename().string() + ")"));
  return sayfa;
}

bool AnaPencere::hesap_kaydet_sor(bool farkli) {
  if (!_var()) {
    _ileti("Kaydet", "Önce STEP dosyası açın.", "uyari");
    return false;
  }
  // With a file already bound, saving goes straight to it. farkli skips this and asks for a name,
  // with the current file as the proposal.
  if (!farkli && hesap_yolu && !hesap_yolu->empty()) return hesap_kaydet(*hesap_yolu);
  if (sessiz) return false;
  _kayit_klasoru_ac();
  const std::string oneri = hesap_yolu && !hesap_yolu->empty() ? *hesap_yolu : kayit_onerisi("velk");
  std::string s = kayit_diyalogu(this, "Hesabı kaydet", oneri, hesap_dosyasi::SUZGEC);
  if (s.empty()) return false;
  // The extension is added only when missing, and the comparison ignores case, so a name typed in
  // capitals does not get a second one.
  if (!metin::kucuk(s).ends_with(hesap_dosyasi::UZANTI)) s += hesap_dosyasi::UZANTI;
  return hesap_kaydet(s);
}

// Reads the calculation file into a; false (after a box) when it cannot be read.
bool AnaPencere::hesap_dosyasini_oku(const std::string& dosya, hesap_dosyasi::Acilan& a) {
  // a is assigned only when the whole file was read; after a failure it is as the caller left it.
  // The specific kinds come before std::exception so that their own sentences are used.
  try {
    a = hesap_dosyasi::ac(dosya, false);
  } catch (const HesapDosyasiHatasi& h) {
    _ileti("Hesap dosyası açılamadı", h.what(), "hata");
    return false;
  } catch (const DosyaAcmaHatasi& h) {
    _ileti("Hesap dosyası açılamadı", h.what(), "hata");
    return false;
  } catch (const fs::filesystem_error& h) {
    _ileti("Hesap dosyası açılamadı", sistem_hatasi(h.code().value()), "hata");
    return false;
  } catch (const std::exception& h) {
    _ileti("Hesap dosyası açılamadı", acilis_iletisi(h, "hesap_ac"), "hata");
    return false;
  }
  return true;
}

// 2. STEP not found: the user points to it; false when silent or cancelled.
bool AnaPencere::step_yerini_sor(const std::string& dosya, hesap_dosyasi::Acilan& a) {
  std::string tam, ad;
  // Each level is checked for its type, so a file with missing or odd entries leads to empty texts
  // in the message and not to an exception.
  if (const json::Deger* st = a.bilgi.bul("step"); st != nullptr && st->nesne_mi()) {
    if (const json::Deger* y = st->bul("yol"); y != nullptr && y->metin_mi()) tam = y->metin();
    if (const json::Deger* d = st->bul("ad"); d != nullptr && d->metin_mi()) ad = d->metin();
  }
  // Without a user to ask, the opening ends here with the missing path in the message.
  if (sessiz) {
    _ileti("Hesap dosyası", "Parça dosyası bulunamadı: " + tam, "hata");
    return false;
  }
  _ileti("Hesap dosyası", "Parça dosyası bulunamadı:\n" + tam + "\n\n" + ad + " dosyasının yerini gösterin.", "uyari");
  const QString s =
      QFileDialog::getOpenFileName(this, Q(ad + " dosyasını gösterin"), Q(fs::path(dosya).parent_path().string()),
                                   "STEP dosyaları (*.step *.stp *.STEP *.STP)");
  if (s.isEmpty()) return false;
  // The chosen file replaces the stored path in a, so hesap_ac reads the part from the new place
  // afterwards.
  a.step_ata(s.toStdString(), false);
  return true;
}

// 5. Whether the part read has the stored solid; false (after a box) when not.
bool AnaPencere::kayitli_kati_var(const hesap_dosyasi::Kurgu& k, const std::vector<ag::Kati>& okunan) {
  const auto n = static_cast<int64_t>(okunan.size());
  // Solid number 0 stands for an assembly and needs at least two solids; otherwise the number
  // counts from 1. With two solids in the part, 0, 1 and 2 pass and 3 is refused.
  if (k.kati_no == 0 ? n >= 2 : k.kati_no >= 1 && k.kati_no <= n) return true;
  _ileti("Hesap dosyası",
         k.kati_no == 0
             ? std::string("Hesap dosyası bir montaj hesabı; parçada tek katı var.")
             : "Katı " + std::to_string(k.kati_no) + " parçada yok (parçada " + std::to_string(n) + " katı var).",
         "hata");
  return false;
}

// 5. Picks the stored solid (kayitli_kati_var has found it).
void AnaPencere::kayitli_katiyi_sec(const hesap_dosyasi::Kurgu& k) { hazirlik_->kati_sec(k.kati_no); }

// 6.–7. Takes the conditions whose faces all exist and sets the gravity box; the count dropped.
size_t AnaPencere::kosullari_yukle(const hesap_dosyasi::Kurgu& k) {
  // Counts the faces of the part in the window, so the new part must have been installed by
  // _step_kur before this runs.
  const int64_t n = _toplam_yuz();
  kosullar.clear();
  bool yercekimi = false;
  for (const sinir::Kosul& c : k.kosullar) {
    const sinir::YuzListesi* y = sinir::yuz_listesi(c);
    // A condition without a face list is kept. One with faces is kept whole or dropped whole: in a
    // part with 10 faces, a load on faces 4 and 12 goes completely, because a partial load would
    // be a different one.
    if (!y || std::all_of(y->begin(), y->end(), [n](int64_t f) { return f >= 1 && f <= n; })) {
      kosullar.push_back(c);
      yercekimi = yercekimi || std::holds_alternative<sinir::YerCekimi>(c);
    }
  }
  // Five stored and three kept gives 2, the number shown in the opening notes.
  const size_t atilan = k.kosullar.size() - kosullar.size();
  hazirlik_->yercekimi_yaz(yercekimi);
  return atilan;
}

// Main and per-solid materials; the solid numbers the STEP file does not have.
std::vector<int64_t> AnaPencere::malzemeleri_yukle(const hesap_dosyasi::Kurgu& k) {
  return hazirlik_->malzemeleri_yaz(k);
}

// Mesh, mode count and fatigue options.
void AnaPencere::secenekleri_yukle(const hesap_dosyasi::Kurgu& k) {
  hazirlik_->secenekleri_yaz(k);
  // Written even when the file has no fatigue settings, so that those of the previous calculation
  // do not stay behind.
  yorulma_ayarini_yaz(k.yorulma ? std::optional<yorulma::Ayar>(*k.yorulma) : std::nullopt);
}

// 14. The stored static result, when it belongs to the unchanged STEP file, rebuilt on the solids
// read; a result that cannot be rebuilt becomes a note.
void AnaPencere::statik_sonucu_kur(const hesap_dosyasi::Acilan& a, Acilis& h) {
  // The description names a result but the data part is missing: the set-up can still be opened,
  // so this is a note and not an error.
  if (const json::Deger* s = a.bilgi.bul("sonuc"); !a.sonuc_verisi && s && !s->bos_mu())
    h.sonuc_notlari.push_back("Hesap dosyasında sonuç kısmı yok: ayarlar yüklendi, yeniden hesaplayın.");
  if (!a.sonuc_yuklenebilir()) return;
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  const std::optional<std::string> not_ = kayit_hatasi([&] {
    // The input the result was computed with, which can differ from the set-up k saved beside it.
    // The mesh name and the solid are taken from it.
    const hesap::Girdi sg = hesap_dosyasi::sonuc_girdisi(a);
    // The name under which a new analysis of this input looks for its mesh.
    const std::string ek =
        sg.yorulma ? kaynak::ag_anahtari(sg.yorulma->dikisler ? &*sg.yorulma->dikisler : nullptr) : std::string();
    // The cache is a convenience: a folder that cannot be made or written only means no cache.
    try {
      // The inner try keeps a cache problem out of kayit_hatasi, where a logic_error would wrongly
      // count as a damaged record and discard the result.
      h.agd = ag_dosyasi(k.step, sg.kati_no, sg.kenar, sg.incelt, ek).string();
    } catch (const std::exception& e) {
      gunluk::hata("ag_onbellegi", e);
    }
    // The solid the result was computed on, which the set-up may have left since; a number the part
    // does not have is refused by the rebuild.
    std::optional<ag::Kati> kt;
    // Solid numbers count from 1 and the vector from 0, so solid 3 is element 2. For an assembly,
    // number 0, kt stays empty.
    if (sg.kati_no >= 1 && sg.kati_no <= static_cast<int64_t>(h.katilar.size()))
      kt = h.katilar[static_cast<size_t>(sg.kati_no - 1)];
    // The solids are passed by address while they still belong to h; this has to happen before
    // acilisi_uygula moves them into the window.
    h.sonuc = std::make_shared<hesap::Sonuc>(hesap_dosyasi::sonuc_kur(a, kt, h.agd, &h.katilar));
  });
  if (not_) {
    h.sonuc.reset();
    h.sonuc_notlari.push_back(*not_);
  }
}

// 15. The stored motion result (only for the unchanged STEP file) and a check that the motion
// set-up can be read; what cannot becomes a note.
void AnaPencere::hareketi_kur(const hesap_dosyasi::Acilan& a, Acilis& h) {
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  // As with the static result: named in the description but without data, so a note asks for a new
  // run.
  if (const json::Deger* s = a.bilgi.bul("hareket_sonuc"); !a.hareket_verisi && s && !s->bos_mu())
    h.hareket_notlari.push_back("Hesap dosyasında hareket sonucu kısmı yok: ayarlar yüklendi, yeniden hesaplayın.");
  // step_degisti is optional, and only a known "unchanged" passes. When it is unknown, the stored
  // motion is not rebuilt and the branch below adds its note.
  if (a.hareket_verisi && a.step_bulundu && a.step_degisti == false) {
    if (const auto not_ = kayit_hatasi([&] {
          h.hareket = std::make_shared<const hareket::Sonuc>(hesap_dosyasi::hareket_sonucu_kur(a, h.katilar));
        })) {
      h.hareket.reset();
      h.hareket_notlari.push_back("Hareket sonucu okunamadı (" + *not_ + "); ayarlar yüklendi, yeniden hesaplayın.");
    }
  } else if (a.hareket_verisi) {
    h.hareket_notlari.push_back(
        "Hareket sonucu yüklenmedi (parça değişmiş); mafsalları denetleyip yeniden hesaplayın.");
  }
  // The set-up is parsed only to see whether that works, and the value is thrown away. Trying it
  // here lets acilisi_uygula skip an unreadable one instead of failing halfway through the window.
  if (k.hareket)
    if (const auto not_ = kayit_hatasi([&] { (void)hareket::girdi_nesnesi(json::Deger(*k.hareket), k.step); })) {
      // The set-up is read before the tab is filled: the tab stays empty and the opening goes on.
      h.hareket_kurgusu = false;
      h.hareket_notlari.push_back("Hareket ayarları okunamadı (" + *not_ + ").");
    }
}

// 14. Shows the rebuilt static result; its mesh goes to the cache when not there yet.
void AnaPencere::statik_sonucu_yukle(const hesap_dosyasi::Acilan& a, Acilis& h) {
  if (!h.sonuc) return;
  std::error_code ec;
  // Written only when the file is surely missing: an existing mesh is left alone, and a failed
  // query, with ec set, skips the cache as well.
  if (h.agd && !fs::exists(*h.agd, ec) && !ec) {
    try {
      if (h.sonuc->montaj)
        montaj::aglari_kaydet(*h.agd, h.sonuc->montaj->aglar);
      else
        h.sonuc->ag.kaydet(*h.agd);
    } catch (const std::exception& e) {
      // Logged only; the result is complete without the cache and is shown all the same.
      gunluk::hata("ag_onbellegi", e);
    }
  }
  // The result can be older than the set-up saved with it, for example after the edge length was
  // changed without a new run. It is then shown and marked by _eskidi.
  _sonucu_yukle(h.sonuc);
  // Widget changes below this point must not redraw the stale remark away.
  if (!hesap_dosyasi::ayni_kurgu(a.kurgu, h.sonuc->girdi)) _eskidi();
}

// 15. The motion tab's set-up and result.
void AnaPencere::hareketi_yukle(const hesap_dosyasi::Acilan& a, Acilis& h, std::vector<std::string>& notlar) {
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  if (h.hareket_kurgusu) {
    // A named value, because the panel gets a pointer to it; a null pointer tells the panel that
    // the file has no motion set-up.
    const json::Deger hk = k.hareket ? json::Deger(*k.hareket) : json::Deger();
    try {
      hareket_paneli_->kurgu_yukle(k.hareket ? &hk : nullptr, h.hareket);
    } catch (const std::exception& e) {
      // The panel may be partly filled when the error comes, so it is emptied. The error ends as a
      // note because the window already shows the new part.
      hareket_paneli_->temizle();
      notlar.push_back(std::string("Hareket ayarları okunamadı (") + e.what() + ").");
    }
  }
}

// 16.–19. Binds the calculation file, logs the opening and shows the notes or the status line.
void AnaPencere::acilisi_bitir(const std::string& dosya, const hesap_dosyasi::Acilan& a,
                               const std::vector<std::string>& notlar) {
  // Stored absolute and normalised, so a relative name keeps pointing to the same file if the
  // working directory changes.
  hesap_yolu = fs::absolute(dosya).lexically_normal().string();
  // Filling the controls during the opening can flag a change; at this point the window matches
  // the file.
  degisti = false;
  _baslik_yaz();
  const std::string yeniden =
      a.yalniz_dosya_degisti
          ? "Parça dosyası hesap kaydedildikten sonra yeniden yazılmış; geometrisi ve yüz numaraları aynı."
          : "";
  std::string g = "Hesap dosyası açıldı: " + dosya;
  if (sonuc) g += " (sonuçla)";
  if (!notlar.empty()) {
    // The notes are joined with blanks for the log, which gets one line, and with empty lines in
    // the box further down.
    g += "; ";
    for (size_t i = 0; i < notlar.size(); ++i) g += (i ? " " : "") + notlar[i];
  }
  if (!yeniden.empty()) g += "; " + yeniden;
  gunluk::yaz(g);
  // A box appears only when something was left out or changed. A part that was merely written
  // again with the same geometry is mentioned in the status bar and interrupts nobody.
  if (!notlar.empty()) {
    std::string t;
    for (size_t i = 0; i < notlar.size(); ++i) t += (i ? "\n\n" : "") + notlar[i];
    if (!yeniden.empty()) t += "\n\n" + yeniden;
    _ileti("Hesap dosyası", t, "uyari");
  } else {
    statusBar()->showMessage(Q("Açıldı: " + dosya + (yeniden.empty() ? "" : " (" + yeniden + ")")));
  }
}

bool AnaPencere::hesap_ac(const std::string& dosya) {
  if (_hesap_suruyor()) {
    _ileti("Hesap sürüyor", "Hesap bitmeden başka dosya açılamaz.", "uyari");
    return false;
  }
  // Everything that reads the file and the part runs before the window changes: an opening that
  // stops leaves the window and its unsaved set-up as they were.
  try {
    hesap_dosyasi::Acilan a;
    if (!hesap_dosyasini_oku(dosya, a)) return false;
    // 2. STEP not found
    if (!a.step_bulundu && !step_yerini_sor(dosya, a)) return false;
    // 3.–4. STEP and part check
    Acilis h;
    {
      // Reads from the path in a, which step_yerini_sor may have replaced just before.
      std::optional<std::vector<ag::Kati>> okunan = _step_oku(a.kurgu.step);
      if (!okunan) return false;
      h.katilar = std::move(*okunan);
    }
    // Needs the solids just read, and must come before the rebuilds, which ask a whether the part
    // changed and whether the result may be loaded.
    a.geometri_denetle(&h.katilar);
    const hesap_dosyasi::Kurgu& k = a.kurgu;
    // 5. solid
    if (!kayitli_kati_var(k, h.katilar)) return false;
    // 14.–15. stored results, rebuilt
    statik_sonucu_kur(a, h);
    hareketi_kur(a, h);
    return acilisi_uygula(dosya, a, h);
  } catch (const std::exception& e) {
    _ileti("Hesap dosyası açılamadı", acilis_iletisi(e, "hesap_ac"), "hata");
    return false;
  } catch (...) {
    gunluk::yaz("hesap_ac: bilinmeyen hata");
    _ileti("Hesap dosyası açılamadı", "Beklenmeyen hata (bilinmeyen).", "hata");
    return false;
  }
}

// Steps 3 to 19 on the window, with what hesap_ac built before.
bool AnaPencere::acilisi_uygula(const std::string& dosya, const hesap_dosyasi::Acilan& a, Acilis& h) {
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  // First change to the window. It clears the previous part's calculation file, transfer and
  // motion, and the steps below rely on the new solids being in place, such as the face count in
  // kosullari_yukle.
  _step_kur(k.step, std::move(h.katilar));
  // When it is not known whether the part changed, it is treated as changed, and the user is told
  // to check supports and loads.
  const bool step_degisti = a.step_degisti.value_or(true);
  // 5. solid
  kayitli_katiyi_sec(k);
  // 6.–7. conditions and gravity
  const size_t atilan = kosullari_yukle(k);
  // 8.–10. material and options
  const std::vector<int64_t> fazla = malzemeleri_yukle(k);
  secenekleri_yukle(k);
  // The selected face numbers belong to the previous part. They are cleared before list, selection
  // and colours are drawn again.
  secili.clear();
  _liste_yaz();
  _secim_yaz();
  _renkleri_yaz();
  // 13. notes
  std::vector<std::string> notlar = acilis_notlari(step_degisti, atilan, fazla);
  // 14. static result
  statik_sonucu_yukle(a, h);
  // Order of the notes: set-up first, then the static result, then motion; hareketi_yukle can
  // still add one at the end.
  notlar.insert(notlar.end(), h.sonuc_notlari.begin(), h.sonuc_notlari.end());
  // 15. motion
  notlar.insert(notlar.end(), h.hareket_notlari.begin(), h.hareket_notlari.end());
  hareketi_yukle(a, h, notlar);
  // 16.–19.
  acilisi_bitir(dosya, a, notlar);
  return true;
}

}  // namespace kmq::pencere
