// Main window, files and runs: opening a STEP file, running the static analysis and its worker's
// signals, output names, the unsaved-changes question, saving and opening calculation files and
// the calculation report. Everything here runs on the GUI thread.
#include "kmq/pencere/pencere.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "kmq/ag/ag.h"
#include "kmq/montaj/arsiv.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/temel/hatalar.h"
#include "kmq/hesap/hesap.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/hareket/kayit.h"
#include "kmq/montaj/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/temel/metin.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

using metin::bin_ayrac;
using metin::sayi;
using metin::yuzde;

// Face numbers named by a condition; empty for gravity and inertia loads.
std::vector<int64_t> kosul_yuzleri(const sinir::Kosul& k) {
  return std::visit(
      [](const auto& x) -> std::vector<int64_t> {
        if constexpr (requires { x.yuzler(); })
          return std::vector<int64_t>(x.yuzler().begin(), x.yuzler().end());
        else
          return {};
      },
      k);
}

constexpr const char* STEP_SUZGECI = "STEP dosyaları (*.step *.stp *.STEP *.STP)";
std::string klasoru(const std::string& yol) { return fs::path(yol).parent_path().string(); }

double simdi() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 13. Notes on what the opening left out or changed.
std::vector<std::string> acilis_notlari(bool step_degisti, size_t atilan, const std::vector<int64_t>& fazla) {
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

}  // namespace

// ---------------------------------------------------------------- STEP file

AnaPencere::Diyalog AnaPencere::acma_diyalogu = [](QWidget* ust, const std::string& baslik, const std::string& bas,
                                                  const std::string& suzgec) {
  return QFileDialog::getOpenFileName(ust, Q(baslik), Q(bas), Q(suzgec)).toStdString();
};
AnaPencere::Diyalog AnaPencere::kayit_diyalogu = [](QWidget* ust, const std::string& baslik, const std::string& bas,
                                                   const std::string& suzgec) {
  return QFileDialog::getSaveFileName(ust, Q(baslik), Q(bas), Q(suzgec)).toStdString();
};

void AnaPencere::step_ac_sor() {
  if (_hesap_suruyor()) {
    _ileti("Hesap sürüyor", "Hesap bitmeden başka dosya açılamaz.", "uyari");
    return;
  }
  if (!_kaydedilsin_mi() || sessiz) return;
  std::string bas;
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
  std::vector<ag::Kati> okunan;
  try {
    okunan = ag::step_oku(yeni);
  } catch (const AgHatasi& h) {
    _ileti("STEP açılamadı", h.what(), "hata");
    return false;
  } catch (const fs::filesystem_error& h) {
    _ileti("STEP açılamadı", h.code().message(), "hata");
    return false;
  }
  if (okunan.empty()) {
    _ileti("STEP açılamadı", "Dosyada katı yok.", "hata");
    return false;
  }
  yol = yeni;
  katilar = std::move(okunan);
  hesap_yolu.reset();
  aktarim.reset();
  hareket_paneli->temizle();
  gunluk::yaz("STEP açıldı: " + yeni + " (" + std::to_string(katilar.size()) + " katı)");

  kati_kutu->blockSignals(true);
  kati_kutu->clear();
  if (katilar.size() >= 2)
    kati_kutu->addItem(Q("Bütün katılar (montaj): " + std::to_string(katilar.size()) + " katı, " +
                         std::to_string(montaj::yuz_ofsetleri(katilar).back()) + " yüz"),
                       0);
  for (const ag::Kati& k : katilar) {
    const auto& b = k.kutu;
    kati_kutu->addItem(Q("Katı " + std::to_string(k.no) + ": " + sayi(b[3] - b[0], 1) + " × " +
                         sayi(b[4] - b[1], 1) + " × " + sayi(b[5] - b[2], 1) + " mm, " +
                         std::to_string(k.yuzler.size()) + " yüz"),
                       QVariant::fromValue<qlonglong>(k.no));
  }
  kati_kutu->setEnabled(katilar.size() >= 2);
  kati_kutu->setCurrentIndex(0);
  kati_kutu->blockSignals(false);
  _kati_degisti(0);
  degisti = false;
  _baslik_yaz();
  return true;
}

// ---------------------------------------------------------------- running an analysis

bool AnaPencere::hesapla(bool bekle) {
  if (is_ != nullptr) return false;
  if (const auto ileti = _on_denetim()) {
    _ileti("Hesap", *ileti, "uyari");
    return false;
  }
  ilerleme_kutu->clear();
  _t0 = simdi();
  hesap::Girdi g = girdi();
  std::string satir = "Hesap: " + fs::path(g.dosya).filename().string() + " ";
  satir += g.montaj() ? "montaj (" + std::to_string(katilar.size()) + " katı)" : "katı " + std::to_string(g.kati_no);
  satir += ", " + g.malzeme;
  if (g.malzemeler && !g.malzemeler->empty()) {
    std::string m;
    for (const auto& [no, ad] : *g.malzemeler) m += (m.empty() ? "" : ", ") + ("katı " + std::to_string(no) + " " + ad);
    satir += " (" + m + ")";
  }
  satir += ", kenar " + (g.kenar ? metin::kayan(*g.kenar) : std::string("otomatik"));
  satir += ", frekans " + std::to_string(g.frekans_adedi) + ", boş bellek " + bin_ayrac(pardiso::bos_bellek_mb()) + " MB; ";
  const sinir::YuzMetni yuz_metni = _yuz_metni_islevi();
  for (size_t i = 0; i < kosullar.size(); ++i) satir += (i ? "; " : "") + sinir::aciklama(kosullar[i], yuz_metni);
  gunluk::yaz(satir);

  auto* is = new HesapIsi(std::move(g), this);
  is_ = is;
  connect(is, &HesapIsi::ilerleme, this, [this](const QString& m) { koru("_ilerleme", [&] { _ilerleme(m.toStdString()); }); });
  connect(is, &HesapIsi::bitti, this, [this](SonucPtr r) { koru("_bitti", [&] { _bitti(r); }); });
  connect(is, &HesapIsi::hata, this, [this](const QString& m) { koru("_hata", [&] { _hata(m.toStdString()); }); });
  connect(is, &QThread::finished, this, [this, is] {
    koru("_is_bitti", [&] { _is_bitti(); });
    is->deleteLater();
  });
  _durum_guncelle();
  is->start();
  while (bekle && is_ != nullptr) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (is_ != nullptr) is->wait(50);
  }
  return true;
}

// ---------------------------------------------------------------- worker's signals

void AnaPencere::_ilerleme(const std::string& metin) {
  const double gecen = simdi() - _t0;
  char sn[32];
  std::snprintf(sn, sizeof sn, "%5.0f", gecen);
  ilerleme_kutu->appendPlainText(Q(std::string(sn) + " sn  " + metin));
  statusBar()->showMessage(Q(metin));
}

void AnaPencere::_bitti(SonucPtr r) {
  const std::string toplam = sayi(r->sureler.al("toplam_s").value_or(0.0), 0);
  _ilerleme("Bitti (" + toplam + " sn).");
  gunluk::yaz("Hesap bitti: " + toplam + " sn, " + r->cozum.yontem + ", σ en büyük " + sayi(r->vm_max(), 1) +
              " MPa, u " + sayi(r->u_max(), 4) + " mm");
  _sonucu_yukle(std::move(r));
  _degisiklik();
}

void AnaPencere::_hata(const std::string& metin) {
  gunluk::yaz("Hesap hatası: " + metin);
  _ilerleme("HATA: " + metin.substr(0, metin.find('\n')));
  _ileti("Hesap yapılamadı", metin, "hata");
}

void AnaPencere::_is_bitti() {
  is_ = nullptr;
  _durum_guncelle();
}

// ---------------------------------------------------------------- runs on the worker

bool AnaPencere::_hesap_suruyor() const {
  return is_ != nullptr || (hareket_paneli != nullptr && hareket_paneli->is_ != nullptr);
}

// ---------------------------------------------------------------- output names

std::string AnaPencere::kayit_onerisi(const std::string& tur) const {
  const std::string step = yol.value_or("");
  std::string velk, pdf;
  if (proje && !proje->empty()) {
    const auto [v, p] = devir::cikti_yollari(*proje, step);
    velk = v.string();
    pdf = p.string();
  } else {
    // Only the last extension goes; dots leading the file name are part of it.
    const size_t ayrac = step.find_last_of('/');
    const size_t bas = ayrac == std::string::npos ? 0 : ayrac + 1;
    const size_t ilk = step.find_first_not_of('.', bas);
    const size_t nokta = step.rfind('.');
    const std::string govde =
        ilk != std::string::npos && nokta != std::string::npos && nokta > ilk ? step.substr(0, nokta) : step;
    velk = govde + hesap_dosyasi::UZANTI;
    pdf = govde + "_hesap_raporu.pdf";
  }
  return tur == "velk" ? velk : pdf;
}

void AnaPencere::_kayit_klasoru_ac(const std::optional<std::string>& hedef) {
  if (!proje || proje->empty()) return;
  const fs::path k = devir::kayit_klasoru(*proje);
  if (hedef && fs::absolute(*hedef).lexically_normal().parent_path() != fs::absolute(k).lexically_normal()) return;
  std::error_code ec;
  fs::create_directories(k, ec);
  if (ec) gunluk::yaz("Kayıt klasörü açılamadı: " + k.string() + " (" + ec.message() + ")");
}

std::optional<std::string> AnaPencere::proje_rapor_onerisi() const {
  if (!proje || proje->empty()) return std::nullopt;
  return kayit_onerisi("pdf");
}

// ---------------------------------------------------------------- unsaved changes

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

bool AnaPencere::_kaydedilsin_mi() {
  if (!degisti || sessiz || !_var()) return true;
  const std::string c = kaydet_sorusu(this);
  if (c == "kaydetme") return true;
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
  std::string bas = hesap_yolu && !hesap_yolu->empty() ? klasoru(*hesap_yolu) : yol && !yol->empty() ? klasoru(*yol) : "";
  if (proje && !proje->empty() && (!hesap_yolu || hesap_yolu->empty())) {
    const fs::path k = devir::kayit_klasoru(*proje);
    std::error_code ec;
    bas = fs::is_directory(k, ec) ? k.string() : *proje;
  }
  const std::string s = acma_diyalogu(this, "Hesap dosyası aç", bas, hesap_dosyasi::SUZGEC);
  if (!s.empty()) hesap_ac(s);
}

hesap_dosyasi::Kurgu AnaPencere::kurgu() const {
  hesap_dosyasi::Kurgu k;
  k.step = yol.value_or("");
  k.kati_no = kati_no;
  k.malzeme = malzeme_kutu->currentText().toStdString();
  k.kosullar = kosullar;
  if (!kenar_oto->isChecked()) k.kenar = kenar_kutu->value();
  k.frekans_adedi = frekans_kutu->value();
  if (auto m = kati_malzemeleri(); !m.empty()) k.malzemeler = std::move(m);
  k.burkulma_adedi = burkulma_kutu->value();
  k.incelt = incelt_kutu->isChecked();
  if (auto y = yorulma_ayari()) k.yorulma = std::make_shared<const yorulma::Ayar>(std::move(*y));
  k.hareket = hareket_paneli->kurgu();
  return k;
}

bool AnaPencere::hesap_kaydet(const std::string& hedef) {
  if (_hesap_suruyor()) {
    _ileti("Kaydet", "Hesap bitmeden kaydedilemez.", "uyari");
    return false;
  }
  _kayit_klasoru_ac(hedef);
  try {
    std::optional<hesap_dosyasi::HareketKaydi> hk;
    if (hareket_paneli->sonuc) hk = hesap_dosyasi::hareket_kaydi(*hareket_paneli->sonuc);
    hesap_dosyasi::kaydet(hedef, kurgu(), sonuc.get(), &katilar, hk ? &*hk : nullptr);
  } catch (const HesapDosyasiHatasi& h) {
    _ileti("Kaydedilemedi", h.what(), "hata");
    return false;
  } catch (const fs::filesystem_error& h) {
    _ileti("Kaydedilemedi", h.code().message(), "hata");
    return false;
  } catch (const std::system_error& h) {
    _ileti("Kaydedilemedi", h.code().message(), "hata");
    return false;
  }
  gunluk::yaz("Hesap kaydedildi: " + hedef + (sonuc ? " (sonuçla)" : ""));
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
  if (sessiz) return;
  _kayit_klasoru_ac();
  const std::string s = kayit_diyalogu(this, "PDF hesap raporu kaydet", kayit_onerisi("pdf"), "PDF (*.pdf)");
  if (!s.empty()) pdf_kaydet(s);
}

int AnaPencere::pdf_kaydet(const std::string& hedef) {
  _kayit_klasoru_ac(hedef);
  int sayfa = 0;
  try {
    sayfa = rapor::yaz(*sonuc, hedef, proje && devir ? &*devir : nullptr);
  } catch (const fs::filesystem_error& h) {
    _ileti("PDF yazılamadı", h.code().message() + ": " + hedef, "hata");
    return 0;
  } catch (const std::runtime_error& h) {
    // The writer names a file it could not create, open, write or move in one sentence.
    _ileti("PDF yazılamadı", h.what(), "hata");
    return 0;
  }
  statusBar()->showMessage(Q("Rapor yazıldı: " + hedef + " (" + std::to_string(sayfa) +
                             " sayfa; yanında sonuç özeti " + sonuc_ozeti::ozet_yolu(hedef).filename().string() + ")"));
  return sayfa;
}

bool AnaPencere::hesap_kaydet_sor(bool farkli) {
  if (!_var()) {
    _ileti("Kaydet", "Önce STEP dosyası açın.", "uyari");
    return false;
  }
  if (!farkli && hesap_yolu && !hesap_yolu->empty()) return hesap_kaydet(*hesap_yolu);
  if (sessiz) return false;
  _kayit_klasoru_ac();
  const std::string oneri = hesap_yolu && !hesap_yolu->empty() ? *hesap_yolu : kayit_onerisi("velk");
  std::string s = kayit_diyalogu(this, "Hesabı kaydet", oneri, hesap_dosyasi::SUZGEC);
  if (s.empty()) return false;
  if (!metin::kucuk(s).ends_with(hesap_dosyasi::UZANTI)) s += hesap_dosyasi::UZANTI;
  return hesap_kaydet(s);
}

// Reads the calculation file into a; false (after a box) when it cannot be read.
bool AnaPencere::hesap_dosyasini_oku(const std::string& dosya, hesap_dosyasi::Acilan& a) {
  try {
    a = hesap_dosyasi::ac(dosya, false);
  } catch (const HesapDosyasiHatasi& h) {
    _ileti("Hesap dosyası açılamadı", h.what(), "hata");
    return false;
  } catch (const fs::filesystem_error& h) {
    _ileti("Hesap dosyası açılamadı", h.code().message(), "hata");
    return false;
  }
  return true;
}

// 2. STEP not found: the user points to it; false when silent or cancelled.
bool AnaPencere::step_yerini_sor(const std::string& dosya, hesap_dosyasi::Acilan& a) {
  std::string tam, ad;
  if (const json::Deger* st = a.bilgi.bul("step"); st != nullptr && st->nesne_mi()) {
    if (const json::Deger* y = st->bul("yol"); y != nullptr && y->metin_mi()) tam = y->metin();
    if (const json::Deger* d = st->bul("ad"); d != nullptr && d->metin_mi()) ad = d->metin();
  }
  if (sessiz) {
    _ileti("Hesap dosyası", "Parça dosyası bulunamadı: " + tam, "hata");
    return false;
  }
  _ileti("Hesap dosyası", "Parça dosyası bulunamadı:\n" + tam + "\n\n" + ad + " dosyasının yerini gösterin.",
         "uyari");
  const QString s = QFileDialog::getOpenFileName(this, Q(ad + " dosyasını gösterin"),
                                                 Q(fs::path(dosya).parent_path().string()),
                                                 "STEP dosyaları (*.step *.stp *.STEP *.STP)");
  if (s.isEmpty()) return false;
  a.step_ata(s.toStdString(), false);
  return true;
}

// 5. Picks the stored solid; false (after a box) when the STEP file has no such solid.
bool AnaPencere::kayitli_katiyi_sec(const hesap_dosyasi::Kurgu& k) {
  const int sira = kati_kutu->findData(QVariant::fromValue<qlonglong>(k.kati_no));
  if (sira < 0) {
    _ileti("Hesap dosyası",
           k.kati_no == 0 ? std::string("Hesap dosyası bir montaj hesabı; parçada tek katı var.")
                          : "Katı " + std::to_string(k.kati_no) + " parçada yok (parçada " +
                                std::to_string(katilar.size()) + " katı var).",
           "hata");
    return false;
  }
  kati_kutu->setCurrentIndex(sira);
  return true;
}

// 6.–7. Takes the conditions whose faces all exist and sets the gravity box; the count dropped.
size_t AnaPencere::kosullari_yukle(const hesap_dosyasi::Kurgu& k) {
  const int64_t n = _toplam_yuz();
  kosullar.clear();
  bool yercekimi = false;
  for (const sinir::Kosul& c : k.kosullar) {
    const auto y = kosul_yuzleri(c);
    if (std::all_of(y.begin(), y.end(), [n](int64_t f) { return f >= 1 && f <= n; })) {
      kosullar.push_back(c);
      yercekimi = yercekimi || std::holds_alternative<sinir::YerCekimi>(c);
    }
  }
  const size_t atilan = k.kosullar.size() - kosullar.size();
  yercekimi_kutu->blockSignals(true);
  yercekimi_kutu->setChecked(yercekimi);
  yercekimi_kutu->blockSignals(false);
  return atilan;
}

// Main and per-solid materials; the solid numbers the STEP file does not have.
std::vector<int64_t> AnaPencere::malzemeleri_yukle(const hesap_dosyasi::Kurgu& k) {
  malzeme_kutu->setCurrentText(Q(k.malzeme));
  std::vector<int64_t> fazla;
  if (k.malzemeler)
    for (const auto& [no, ad] : *k.malzemeler)
      if (!_kati_kutulari.contains(no)) fazla.push_back(no);
  if (k.malzemeler)
    for (const auto& [no, ad] : *k.malzemeler) kati_malzemesi_ata(no, ad);
  return fazla;
}

// Mesh, mode count and fatigue options.
void AnaPencere::secenekleri_yukle(const hesap_dosyasi::Kurgu& k) {
  kenar_oto->setChecked(!k.kenar.has_value());
  if (k.kenar) kenar_kutu->setValue(*k.kenar);
  frekans_kutu->setValue(static_cast<int>(k.frekans_adedi));
  burkulma_kutu->setValue(static_cast<int>(k.burkulma_adedi));
  incelt_kutu->setChecked(k.incelt);
  yorulma_ayarini_yaz(k.yorulma ? std::optional<yorulma::Ayar>(*k.yorulma) : std::nullopt);
}

// 14. The stored static result, when it belongs to the unchanged STEP file; its mesh goes to the
// cache when not there yet. A result that cannot be rebuilt becomes a note.
void AnaPencere::statik_sonucu_yukle(const hesap_dosyasi::Acilan& a, std::vector<std::string>& notlar) {
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  if (a.sonuc_yuklenebilir()) {
    const hesap::Girdi sg = hesap_dosyasi::sonuc_girdisi(a);
    // The name under which a new analysis of this input looks for its mesh.
    const std::string ek =
        sg.yorulma ? kaynak::ag_anahtari(sg.yorulma->dikisler ? &*sg.yorulma->dikisler : nullptr) : std::string();
    // The cache is a convenience: a folder that cannot be made or written only means no cache.
    std::optional<std::string> agd;
    try {
      agd = ag_dosyasi(*yol, sg.kati_no, sg.kenar, sg.incelt, ek).string();
    } catch (const std::exception& h) {
      gunluk::hata("ag_onbellegi", h);
    }
    try {
      auto r = std::make_shared<hesap::Sonuc>(
          hesap_dosyasi::sonuc_kur(a, kati, agd, &katilar));
      std::error_code ec;
      if (agd && !fs::exists(*agd, ec) && !ec) {
        try {
          if (r->montaj)
            montaj::aglari_kaydet(*agd, r->montaj->aglar);
          else
            r->ag.kaydet(*agd);
        } catch (const std::exception& h) {
          gunluk::hata("ag_onbellegi", h);
        }
      }
      _sonucu_yukle(r);
      // Widget changes below this point must not redraw the stale remark away.
      if (!hesap_dosyasi::ayni_kurgu(k, r->girdi)) _eskidi();
    } catch (const HesapDosyasiHatasi& h) {
      notlar.push_back(h.what());
    }
  }
}

// 15. The stored motion result (only for the unchanged STEP file) and the motion tab's set-up.
void AnaPencere::hareketi_yukle(const hesap_dosyasi::Acilan& a, std::vector<std::string>& notlar) {
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  std::shared_ptr<const hareket::Sonuc> hr;
  if (a.hareket_verisi && a.step_bulundu && a.step_degisti == false) {
    try {
      hr = std::make_shared<const hareket::Sonuc>(
          hareket::sonuc_kur(a.hareket_verisi->first, a.hareket_verisi->second, *yol, katilar));
    } catch (const std::logic_error& h) {
      notlar.push_back(std::string("Hareket sonucu okunamadı (") + h.what() + "); ayarlar yüklendi, yeniden hesaplayın.");
    }
  } else if (a.hareket_verisi) {
    notlar.push_back("Hareket sonucu yüklenmedi (parça değişmiş); mafsalları denetleyip yeniden hesaplayın.");
  }
  {
    const json::Deger hk = k.hareket ? json::Deger(*k.hareket) : json::Deger();
    try {
      hareket_paneli->kurgu_yukle(k.hareket ? &hk : nullptr, hr);
    } catch (const std::logic_error& h) {
      // The set-up is read before the tab is filled: the tab stays empty and the opening goes on.
      notlar.push_back(std::string("Hareket ayarları okunamadı (") + h.what() + ").");
    }
  }
}

// 16.–19. Binds the calculation file, logs the opening and shows the notes or the status line.
void AnaPencere::acilisi_bitir(const std::string& dosya, const hesap_dosyasi::Acilan& a,
                               const std::vector<std::string>& notlar) {
  hesap_yolu = fs::absolute(dosya).lexically_normal().string();
  degisti = false;
  _baslik_yaz();
  const std::string yeniden =
      a.yalniz_dosya_degisti
          ? "Parça dosyası hesap kaydedildikten sonra yeniden yazılmış; geometrisi ve yüz numaraları aynı."
          : "";
  std::string g = "Hesap dosyası açıldı: " + dosya;
  if (sonuc) g += " (sonuçla)";
  if (!notlar.empty()) {
    g += "; ";
    for (size_t i = 0; i < notlar.size(); ++i) g += (i ? " " : "") + notlar[i];
  }
  if (!yeniden.empty()) g += "; " + yeniden;
  gunluk::yaz(g);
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
  hesap_dosyasi::Acilan a;
  if (!hesap_dosyasini_oku(dosya, a)) return false;
  // 2. STEP not found
  if (!a.step_bulundu && !step_yerini_sor(dosya, a)) return false;
  // 3.–4. STEP and part check
  if (!step_ac(a.kurgu.step)) return false;
  a.geometri_denetle(&katilar);
  const bool step_degisti = a.step_degisti.value_or(true);
  // 5. solid
  const hesap_dosyasi::Kurgu& k = a.kurgu;
  if (!kayitli_katiyi_sec(k)) return false;
  // 6.–7. conditions and gravity
  const size_t atilan = kosullari_yukle(k);
  // 8.–10. material and options
  const std::vector<int64_t> fazla = malzemeleri_yukle(k);
  secenekleri_yukle(k);
  secili.clear();
  _liste_yaz();
  _secim_yaz();
  _renkleri_yaz();
  // 13. notes
  std::vector<std::string> notlar = acilis_notlari(step_degisti, atilan, fazla);
  // 14. static result
  statik_sonucu_yukle(a, notlar);
  // 15. motion
  hareketi_yukle(a, notlar);
  // 16.–19.
  acilisi_bitir(dosya, a, notlar);
  return true;
}

}  // namespace kmq::pencere
