// The motion tab's runs, summary, plot, playback, hand-over to statics and motion report.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "kmq/hareket/aktarim.h"
#include "kmq/hareket/ozet.h"
#include "kmq/hareket/surtunme_kayit.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/goruntu.h"
#include "kmq/pencere/hareket_grafik.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/rapor/hareket_raporu.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket_paneli {

using metin::sayi;

namespace {

// The steady clock keeps elapsed times right when the system time is changed during a run.
double simdi() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string birlestir(const std::vector<std::string>& parcalar, const std::string& ara) {
  std::string s;
  for (size_t i = 0; i < parcalar.size(); ++i) s += (i ? ara : "") + parcalar[i];
  return s;
}

std::string qs(const QString& s) { return s.toStdString(); }

// The solid numbers the view shows, in view order.
std::vector<int64_t> gosterilen(const pencere::HareketPenceresi& p) {
  // A solid's position in this vector is its view index, the key that yerler and an_renkleri use.
  // In the single-solid view the vector has one entry, so that solid is index 0 whatever its
  // number.
  std::vector<int64_t> g;
  if (p.montaj_gosterimi())
    for (const ag::Kati& k : p.model_katilari()) g.push_back(k.no);
  else
    g.push_back(p.secili_kati());
  return g;
}

// No value comes back for an empty chooser and for an entry added without data, such as
// "Otomatik"; aktar relies on the latter to pass on that no fixed joint was chosen.
std::optional<int64_t> veri(const QComboBox* k) {
  const QVariant v = k->currentData();
  if (!v.isValid()) return std::nullopt;
  return v.toLongLong();
}

}  // namespace

// ---------------------------------------------------------------- run

bool HareketPaneli::hesapla(bool bekle) {
  if (durum_.is != nullptr || p_->model_katilari().empty()) return false;
  if (durum_.mafsallar.empty()) {
    p_->ileti("Hareket",
              "En az bir mafsal ekleyin (motorsuz mekanizma serbest hareketle çözülür; o zaman analiz "
              "süresini verin).",
              "uyari");
    return false;
  }
  durdur();
  d_.ilerleme_kutu->clear();
  // The start instant and the cleared progress box must come before the ground check below,
  // because _hata writes a progress line with the elapsed time.
  durum_.t0 = simdi();
  // The run works on this snapshot of the set-up. It is moved into the worker further down, so
  // everything logged from it has to be read before that.
  hareket::Girdi g = girdi();
  std::vector<std::string> aciklamalar;
  for (const hareket::Mafsal& m : g.mafsallar) aciklamalar.push_back(m.aciklama());
  gunluk::yaz("Hareket: " + std::filesystem::path(g.dosya).filename().string() + ", " +
              std::to_string(g.mafsallar.size()) + " mafsal, " + std::to_string(g.motorlar.size()) + " motor, " +
              std::to_string(g.adim) + " adım; " + birlestir(aciklamalar, "; "));
  // A ground solid past 64 bits is refused as the model refuses a missing one, but with the number
  // as typed, not the 64-bit bound it was read as; no worker is started.
  if (const auto asan = zemin_asimi(d_.zemin_kutu->text().toStdString())) {
    _hata(QString::fromStdString("Zemin katısı " + *asan + " yok (dosyada " +
                                 std::to_string(p_->model_katilari().size()) + " katı var)."));
    return false;
  }
  auto* is = new HareketIsi(std::move(g), p_->model_katilari(), this, durum_.surucu);
  // Setting the member is what marks the run as active: calisiyor, the refusal at the top of this
  // function and the waiting loop all test it. It is set before durum_guncelle so that the
  // controls are updated for a running state.
  durum_.is = is;
  // With the panel as context object, a signal emitted on the worker thread is queued and its
  // lambda runs on the panel's thread, where widgets may be touched. All four connections are made
  // before start, so no report can be missed.
  connect(is, &HareketIsi::ilerleme, this,
          [this](const QString& m) { pencere::koru("HareketPaneli._ilerleme", [&] { _ilerleme(m); }); });
  connect(is, &HareketIsi::bitti, this,
          [this](HareketSonucu r) { pencere::koru("HareketPaneli._bitti", [&] { _bitti(r); }); });
  connect(is, &HareketIsi::hata, this,
          [this](const QString& m) { pencere::koru("HareketPaneli._hata", [&] { _hata(m); }); });
  connect(is, &QThread::finished, this, [this] { pencere::koru("HareketPaneli._is_bitti", [&] { _is_bitti(); }); });
  durum_guncelle();
  is->start();
  if (bekle) {
    // _is_bitti schedules the worker's deletion while this loop may still be running, so the
    // pointer is a guarded one that turns null when the object goes.
    const QPointer<HareketIsi> izle(is);
    // The loop ends only when _is_bitti has cleared the member, and that happens inside
    // processEvents. Waiting for the thread alone would block the queued reports; the wait is
    // therefore cut to 50 ms slices, which also keep the loop from spinning.
    while (durum_.is != nullptr) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      if (durum_.is != nullptr && izle) izle->wait(50);
    }
  }
  return true;
}

void HareketPaneli::_ilerleme(const QString& m) {
  std::string sure = metin::f(simdi() - durum_.t0, 1);
  // Times are padded to five characters so the lines align: "3.2" gets two blanks in front,
  // "123.4" none.
  if (sure.size() < 5) sure.insert(0, 5 - sure.size(), ' ');
  d_.ilerleme_kutu->appendPlainText(QString::fromStdString(sure + " sn  ") + m);
  p_->durum_yaz(qs(m));
}

// The previous result stays as it is after a failure. The worker is not released here either; that
// is left to _is_bitti, so this function also serves the refusal in hesapla where no worker
// exists.
void HareketPaneli::_hata(const QString& m) {
  gunluk::yaz("Hareket hatası: " + qs(m));
  _ilerleme("Hesaplanamadı.");
  p_->ileti("Hareket hesaplanamadı", qs(m), "hata");
}

void HareketPaneli::_bitti(HareketSonucu r) {
  // A result without a recorded total time is reported as 0 seconds.
  const double T = r->sureler.al("toplam_s").value_or(0.0);
  _ilerleme(QString::fromStdString("Bitti (" + sayi(T, 1) + " sn)."));
  std::vector<std::string> motorlar_;
  for (int64_t d = 0; d < r->motor.cols(); ++d)
    motorlar_.push_back("motor " + std::to_string(d + 1) + " tepe " + sayi(r->motor_ozeti(d).tepe, 1));
  gunluk::yaz("Hareket bitti: " + sayi(T, 1) + " sn; " + birlestir(motorlar_, "; "));
  // The result is moved away here, so the log line above must be built first. degisti follows the
  // loading, so its listeners already find the new result through sonuc().
  sonucu_yukle(std::move(r));
  emit degisti();
}

void HareketPaneli::_is_bitti() {
  // This runs in a handler of the worker's own signal, so the object is not deleted on the spot
  // but handed to the event loop.
  if (auto* is = qobject_cast<HareketIsi*>(durum_.is)) is->deleteLater();
  durum_.is = nullptr;
  durum_guncelle();
}

// ---------------------------------------------------------------- summary and loading

std::string ozet_metni(const hareket::Sonuc& r) {
  std::vector<std::string> satirlar;
  for (int64_t d = 0; d < r.motor.cols(); ++d) {
    const hareket::MotorOzeti o = r.motor_ozeti(d);
    // A motor without an entry in motor_donme is treated as a force motor, which keeps the index
    // inside the vector.
    const bool donme = d < static_cast<int64_t>(r.motor_donme.size()) && r.motor_donme[d];
    // Torques are held in N·mm and shown in N·m, so 2500 becomes 2.5; forces in N are divided by
    // 1. The peak power below is printed without this divisor.
    const double bolen = donme ? 1000.0 : 1.0;
    const std::string birim = donme ? "N·m" : "N";
    satirlar.push_back("Motor " + std::to_string(d + 1) + ": en büyük " + (donme ? "tork" : "kuvvet") + " " +
                       sayi(o.tepe / bolen, 3) + " " + birim + ", RMS " + sayi(o.rms / bolen, 3) + " " + birim +
                       ", en büyük güç " + sayi(o.tepe_guc, 1) + " W");
  }
  // The force matrix has three columns per joint, so 6 columns give 2 joints.
  for (int64_t k = 0; k < r.F.cols() / 3; ++k) {
    const hareket::MafsalOzeti o = r.mafsal_ozeti(k);
    std::string s =
        "Mafsal " + std::to_string(k + 1) + ": en büyük " + sayi(o.F_en_buyuk, 1) + " N (t = " + sayi(o.an, 4) + " sn)";
    std::vector<std::string> belirsiz;
    // Each of a joint's six components has its own flag, and those flagged false are listed by
    // name. A joint beyond the end of the flag table gets no such list.
    if (k < static_cast<int64_t>(r.belirli.size()))
      for (size_t c = 0; c < 6; ++c)
        if (!r.belirli[k][c]) belirsiz.emplace_back(hareket::BILESENLER[c]);
    if (!belirsiz.empty()) s += "; belirsiz " + birlestir(belirsiz, ", ");
    satirlar.push_back(std::move(s));
  }
  if (!r.uyarilar.empty()) {
    // The empty string becomes a blank line once the lines are joined with "\n".
    satirlar.emplace_back();
    for (const std::string& u : r.uyarilar) satirlar.push_back("UYARI: " + u);
  }
  return birlestir(satirlar, "\n");
}

void HareketPaneli::sonucu_yukle(HareketSonucu r, bool gorunume) {
  durum_.sonuc = std::move(r);
  durum_.eski = false;
  d_.ozet_etiket->setText(QString::fromStdString(ozet_metni(*durum_.sonuc)));
  {
    // The slider is blocked while its range and value change, so its handlers do not run on a
    // half-loaded tab. The range must be set before _grafik_yaz, which uses the slider's value as
    // an index into the new time vector.
    const QSignalBlocker b(d_.kaydirici);
    d_.kaydirici->setRange(0, static_cast<int>(durum_.sonuc->n() - 1));
    d_.kaydirici->setValue(0);
  }
  _grafik_yaz();
  {
    // Clearing and filling the chooser changes its current entry several times; with signals
    // blocked, the fixed-joint chooser is rebuilt just once, by the call to _govde_degisti below.
    const QSignalBlocker b(d_.govde_kutu);
    d_.govde_kutu->clear();
    for (int64_t k : durum_.sonuc->govde_katilari)
      d_.govde_kutu->addItem(QString::fromStdString("Katı " + std::to_string(k)), QVariant::fromValue<qlonglong>(k));
  }
  _govde_degisti();
  goster(0, gorunume);
  durum_guncelle();
}

void HareketPaneli::_grafik_yaz() {
  // Without a result the plot is emptied, so no curves of an earlier one remain.
  if (!durum_.sonuc) {
    d_.grafik->ayarla({}, {}, "");
    return;
  }
  GrafikVerisi v = seriler(*durum_.sonuc, d_.grafik_kutu->currentIndex());
  const Eigen::VectorXd& z = durum_.sonuc->zaman;
  d_.grafik->ayarla(std::vector<double>(z.data(), z.data() + z.size()), std::move(v.seriler), std::move(v.eksen));
  d_.grafik->imlec(z(d_.kaydirici->value()));
}

// ---------------------------------------------------------------- instants and playback

std::map<int64_t, goruntu::Yerlesim> HareketPaneli::yerler(int64_t s) const {
  std::map<int64_t, goruntu::Yerlesim> y;
  const std::vector<int64_t> g = gosterilen(*p_);
  const auto& govde = durum_.sonuc->govde_katilari;
  for (size_t i = 0; i < g.size(); ++i) {
    if (std::find(govde.begin(), govde.end(), g[i]) == govde.end()) continue;
    const auto [R, c0, rc] = durum_.sonuc->yer(g[i], s);
    // A placement maps x to R·x + o, and this o makes the point c0 land on rc. With a quarter turn
    // about z and c0 = rc = (10, 0, 0), R·c0 is (0, 10, 0) and o becomes (10, -10, 0).
    const hareket::V3 o = rc - R * c0;
    goruntu::Yerlesim e;
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) e.R[a][b] = R(a, b);
      e.o[a] = o(a);
    }
    y[static_cast<int64_t>(i)] = e;
  }
  return y;
}

HareketPaneli::AnRenkleri HareketPaneli::an_renkleri(int64_t s) const {
  AnRenkleri a;
  const std::vector<int64_t> g = gosterilen(*p_);
  std::map<int64_t, int64_t> sira;
  // Maps solid numbers back to view indices, because collisions name solids by number while the
  // colours are keyed by index.
  for (size_t i = 0; i < g.size(); ++i) sira.emplace(g[i], static_cast<int64_t>(i));
  if (durum_.sonuc->carpisma)
    for (const carpisma::Carpisma& c : durum_.sonuc->carpisma->carpismalar) {
      if (std::find(c.adimlar.begin(), c.adimlar.end(), s) == c.adimlar.end()) continue;
      for (int64_t k : {c.kati_a, c.kati_b})
        if (auto it = sira.find(k); it != sira.end()) a.katilar[it->second] = goruntu::RENK_CARPISMA;
      a.olaylar.push_back("ÇARPIŞMA: katı " + std::to_string(c.kati_a) + " – katı " + std::to_string(c.kati_b));
    }
  if (!durum_.sonuc->surtunme) return a;
  const surtunme::Bilgi& b = *durum_.sonuc->surtunme;
  const int64_t kati_sayisi = static_cast<int64_t>(p_->model_katilari().size());
  for (size_t j = 0; j < b.mafsallar.size(); ++j) {
    // Samples or joints outside the recorded friction table are skipped before the table is read,
    // since the matrix may be smaller than the result's sample count.
    if (s >= b.kip.rows() || static_cast<int64_t>(j) >= b.kip.cols() || b.kip(s, j) != surtunme::YAPISIK) continue;
    const int64_t m = b.mafsallar[j];
    a.olaylar.push_back("mafsal " + std::to_string(m) + " yapışık");
    // Joint numbers count from 1 and the vector from 0, hence m - 1 below. A number outside the
    // list keeps its text but colours no faces.
    if (m < 1 || m > static_cast<int64_t>(durum_.sonuc->girdi->mafsallar.size())) continue;
    for (const auto& [k, y] : durum_.sonuc->girdi->mafsallar[m - 1].yuzler) {
      if (p_->montaj_gosterimi()) {
        // Joints store a face by its number within its solid. The assembly view needs that turned
        // into the number for the whole model, while the single-solid view takes it unchanged and
        // only for the selected solid.
        if (k >= 1 && k <= kati_sayisi) a.yuzler[montaj::genel_yuz(p_->model_katilari(), k, y)] = goruntu::RENK_YAPISIK;
      } else if (k == p_->secili_kati()) {
        a.yuzler[y] = goruntu::RENK_YAPISIK;
      }
    }
  }
  return a;
}

namespace {

// The records of the shown solids, in view order (none for a number the window does not hold).
std::vector<const ag::Kati*> gosterilen_kayitlar(const pencere::HareketPenceresi& p) {
  const std::vector<int64_t> g = gosterilen(p);
  std::vector<const ag::Kati*> kayit(g.size(), nullptr);
  for (size_t i = 0; i < g.size(); ++i)
    for (const ag::Kati& k : p.model_katilari())
      if (k.no == g[i]) kayit[i] = &k;
  return kayit;
}

// Calls f with each corner of the shown solids' boxes placed by y (mm); duranlar: solids without a
// placement (at rest) too.
void koseleri_gez(const std::vector<const ag::Kati*>& kayit, const std::map<int64_t, goruntu::Yerlesim>& y,
                  bool duranlar, const std::function<void(const Eigen::Vector3d&)>& f) {
  for (size_t i = 0; i < kayit.size(); ++i) {
    const auto it = y.find(static_cast<int64_t>(i));
    // A solid without a record has no box and is skipped; one without a placement is visited only
    // when the caller asks for resting solids, and then with the identity placement.
    if (kayit[i] == nullptr || (it == y.end() && !duranlar)) continue;
    const auto& k = kayit[i]->kutu;
    Eigen::Matrix3d R = Eigen::Matrix3d::Identity();
    Eigen::Vector3d o = Eigen::Vector3d::Zero();
    if (it != y.end()) {
      for (int a = 0; a < 3; ++a) {
        for (int c = 0; c < 3; ++c) R(a, c) = it->second.R[a][c];
        o[a] = it->second.o[a];
      }
    }
    // The three bits of the counter choose the lower or upper bound on x, y and z. For 5 (binary
    // 101) the corner is k[3], k[1], k[5]: upper x, lower y, upper z.
    for (int kose = 0; kose < 8; ++kose)
      f(R * Eigen::Vector3d(k[kose & 1 ? 3 : 0], k[kose & 2 ? 4 : 1], k[kose & 4 ? 5 : 2]) + o);
  }
}

}  // namespace

std::optional<std::array<double, 6>> HareketPaneli::supurulen_kutu() const {
  if (!durum_.sonuc) return std::nullopt;
  const std::vector<const ag::Kati*> kayit = gosterilen_kayitlar(*p_);
  const double sonsuz = std::numeric_limits<double>::infinity();
  // The box starts inside out, so the first corner sets all six bounds. If no corner is visited
  // the infinities remain, and the check at the end returns none.
  std::array<double, 6> b{sonsuz, sonsuz, sonsuz, -sonsuz, -sonsuz, -sonsuz};
  const auto ekle = [&](const Eigen::Vector3d& x) {
    for (int a = 0; a < 3; ++a) {
      b[a] = std::min(b[a], x[a]);
      b[a + 3] = std::max(b[a + 3], x[a]);
    }
  };
  for (int64_t s = 0; s < durum_.sonuc->n(); ++s)
    koseleri_gez(kayit, yerler(s), s == 0, ekle);  // a solid at rest counts once
  for (double x : b)
    if (!std::isfinite(x)) return std::nullopt;
  return b;
}

bool HareketPaneli::gorunumde(int64_t s) const {
  goruntu::Goruntu* v = p_->gorunum();
  // Reporting true without a ready view keeps goster from trying to fit one.
  if (v == nullptr || !v->hazir()) return true;
  // The widget's size is in logical pixels, so it is scaled to device pixels before the projected
  // corners are compared with it: 800 at a ratio of 1.5 gives 1200.
  const double en = v->width() * v->devicePixelRatioF(), boy = v->height() * v->devicePixelRatioF();
  bool icinde = true;
  koseleri_gez(gosterilen_kayitlar(*p_), yerler(s), true, [&](const Eigen::Vector3d& x) {
    const auto [u, w] = v->ekran_noktasi(x[0], x[1], x[2]);
    if (u < 0 || w < 0 || u > en || w > boy) icinde = false;
  });
  return icinde;
}

void HareketPaneli::goster(std::optional<int64_t> s_, bool gorunume) {
  if (!durum_.sonuc) return;
  const int64_t s = s_.value_or(d_.kaydirici->value());
  // Both ends are checked because s indexes the time vector and motor matrix directly further
  // down.
  if (s < 0 || s >= durum_.sonuc->n()) return;  // no such sample: nothing to show
  goruntu::Goruntu* v = gorunume ? p_->gorunum() : nullptr;
  if (v != nullptr && v->kip() != "model") {
    // Back to the solids without leaving the motion tab (the window's own model view switches tabs).
    v->model_kipi();
    p_->olcegi_gizle();
  }
  if (v != nullptr) v->kati_yerleri(yerler(s));
  // A chosen instant stays in view with the fit playback starts with (playback has fitted already).
  if (v != nullptr && !d_.zamanlayici->isActive() && !gorunumde(s))
    if (const auto b = supurulen_kutu()) v->kutuya_sigdir(*b);
  AnRenkleri r = an_renkleri(s);
  if (v != nullptr) v->kati_renkleri(r.katilar);
  // The window's face colours are rewritten only when the set of sticking faces differs from the
  // last one, which spares that work on most playback steps where nothing changes. Only the faces
  // are moved out of r; its event texts are still needed below.
  if (gorunume && r.yuzler != durum_.yapisik_yuzler) {
    durum_.yapisik_yuzler = std::move(r.yuzler);
    p_->renkleri_yaz();
  }
  const double t = durum_.sonuc->zaman(s);
  std::vector<std::string> parcalar{"t = " + sayi(t, 4) + " sn"};
  for (int64_t d = 0; d < durum_.sonuc->motor.cols(); ++d) {
    const bool donme = d < static_cast<int64_t>(durum_.sonuc->motor_donme.size()) && durum_.sonuc->motor_donme[d];
    parcalar.push_back("motor " + std::to_string(d + 1) + ": " +
                       sayi(durum_.sonuc->motor(s, d) / (donme ? 1000.0 : 1.0), 3) + " " + (donme ? "N·m" : "N"));
  }
  parcalar.insert(parcalar.end(), r.olaylar.begin(), r.olaylar.end());
  d_.an_etiket->setText(QString::fromStdString(birlestir(parcalar, "; ")));
  d_.grafik->imlec(t);
}

// Each part is reset only if there is something to reset, so calling this with no motion on
// display leaves the view and the window's colours alone.
void HareketPaneli::yerine_koy() {
  durdur();
  goruntu::Goruntu* v = p_->gorunum();
  if (v != nullptr && v->hazir() && !v->son_yerler().empty()) v->kati_yerleri({});
  if (v != nullptr && v->hazir() && !v->son_kati_renkleri().empty()) v->kati_renkleri({});
  if (!durum_.yapisik_yuzler.empty()) {
    // The faces must be cleared before renkleri_yaz, because the window merges yapisik_yuzler()
    // into the colours it writes.
    durum_.yapisik_yuzler.clear();
    p_->renkleri_yaz();
  }
}

void HareketPaneli::oynat() {
  // The timer itself is the playback state, so the same button starts and stops; a second press
  // ends here.
  if (d_.zamanlayici->isActive()) {
    durdur();
    return;
  }
  if (!durum_.sonuc) return;
  // The moving solids stay in view: the view takes the box they sweep.
  if (goruntu::Goruntu* v = p_->gorunum()) {
    if (v->kip() != "model") {
      v->model_kipi();
      p_->olcegi_gizle();
    }
    if (const auto b = supurulen_kutu()) v->kutuya_sigdir(*b);
  }
  d_.oynat_dugme->setText("Durdur");
  d_.zamanlayici->start();
}

void HareketPaneli::durdur() {
  d_.zamanlayici->stop();
  // The timer is built before the result group in the constructor, so the button may not exist
  // yet; the timer must.
  if (d_.oynat_dugme != nullptr) d_.oynat_dugme->setText("Oynat");
}

void HareketPaneli::_oynat_adim() {
  if (!durum_.sonuc) return;
  const int n = static_cast<int>(durum_.sonuc->n());
  // A long result is thinned so that one pass takes roughly 120 steps: 601 samples give a step of
  // 5, about 4.8 s at 40 ms per step. Below 240 samples the step is 1, since a step of 0 would
  // never advance.
  const int adim = std::max(1, n / 120);
  // The remainder wraps playback round to the start: with 601 samples and a step of 5, sample 600
  // is followed by 4, so the next pass shows different samples.
  d_.kaydirici->setValue((d_.kaydirici->value() + adim) % n);
}

// ---------------------------------------------------------------- hand-over to statics

void HareketPaneli::_govde_degisti() {
  // Clearing comes before the check, so without a result or a chosen solid the chooser ends up
  // empty rather than offering joints of an earlier solid.
  d_.sabit_kutu->clear();
  const std::optional<int64_t> k = veri(d_.govde_kutu);
  if (!durum_.sonuc || !k) return;
  d_.sabit_kutu->addItem("Otomatik");
  for (const auto& [i, yuzler] : hareket::kati_mafsallari(*durum_.sonuc, *k)) {
    const hareket::Mafsal& m = durum_.sonuc->girdi->mafsallar[i];
    std::string metin_ = "Mafsal " + std::to_string(i + 1) + " (" +
                         std::string(hareket::ad_bul(hareket::MAFSAL_ADLARI, m.tur).value_or(m.tur)) + ")";
    if (yuzler.empty()) metin_ += " — yüzsüz";
    // The loop index counts from 0, but the stored value is the joint number from 1, the form in
    // which aktar reads it back.
    d_.sabit_kutu->addItem(QString::fromStdString(metin_), QVariant::fromValue<qlonglong>(i + 1));
  }
}

void HareketPaneli::en_buyuk_ana_git() {
  const std::optional<int64_t> k = veri(d_.govde_kutu);
  if (!durum_.sonuc || !k) return;
  d_.kaydirici->setValue(static_cast<int>(hareket::en_buyuk_an(*durum_.sonuc, *k)));
}

std::optional<hareket::Aktarim> HareketPaneli::aktar(std::optional<int64_t> kati, std::optional<int64_t> sabit) {
  if (!durum_.sonuc) return std::nullopt;
  // A solid number of 0 counts as not given, and the chooser's solid is used instead.
  const std::optional<int64_t> k = kati && *kati != 0 ? kati : veri(d_.govde_kutu);
  if (!k) return std::nullopt;
  if (!sabit) sabit = veri(d_.sabit_kutu);
  // The static run's result would land on the handed-over set-up.
  if (p_->statik_hesap_suruyor()) {
    p_->ileti("Mukavemete aktar", "Hesap bitmeden aktarılamaz.", "uyari");
    return std::nullopt;
  }
  hareket::Aktarim a;
  // A refused hand-over ends in this handler, before ani_al is reached, so the static set-up stays
  // untouched.
  try {
    a = hareket::statik_aktar(*durum_.sonuc, *k, d_.kaydirici->value(), sabit);
  } catch (const HareketHatasi& h) {
    p_->ileti("Mukavemete aktar", h.what(), "uyari");
    return std::nullopt;
  }
  const auto& govde = durum_.sonuc->govde_katilari;
  const auto yer = std::find(govde.begin(), govde.end(), *k);
  std::optional<std::string> malzeme;
  // The mass records run parallel to the moving solids, so a solid's position in one list finds
  // its material in the other. A solid not in the list is handed over without a material.
  if (yer != govde.end()) malzeme = durum_.sonuc->kutleler[yer - govde.begin()].malzeme;
  p_->ani_al(*k, malzeme, a);
  const std::string an = sayi(a.an, 4);
  std::string satir = "Hareketten statiğe aktarım: katı " + std::to_string(*k) + ", t = " + an + " sn, sabit mafsal " +
                      std::to_string(a.sabit_mafsal) + ", " + std::to_string(a.yukler.size()) + " yük";
  if (!a.uyarilar.empty()) satir += "; " + birlestir(a.uyarilar, " ");
  gunluk::yaz(satir);
  // One of the loads is the inertia load, which the message names separately: 4 loads read as 3
  // bearing loads plus inertia.
  const int64_t yatak = static_cast<int64_t>(a.yukler.size()) - 1;
  p_->durum_yaz("Katı " + std::to_string(*k) + ", t = " + an + " sn: mafsal " + std::to_string(a.sabit_mafsal) +
                " sabit, " + std::to_string(yatak) + " yatak yükü + atalet yükü. \"Hesapla\"ya basın.");
  // Warnings do not stop the hand-over; they are shown after it has taken place, and the transfer
  // is still returned.
  if (!a.uyarilar.empty()) p_->ileti("Mukavemete aktar", birlestir(a.uyarilar, "\n\n"), "uyari");
  return a;
}

// ---------------------------------------------------------------- report

std::string HareketPaneli::pdf_onerisi() const {
  // With an idea folder bound, the window's report name; else the STEP path with ".pdf".
  std::string oneri;
  if (const std::optional<std::string> o = p_->proje_rapor_onerisi()) {
    oneri = *o;
  } else {
    std::filesystem::path yol(p_->step_yolu());
    oneri = yol.replace_extension(".pdf").string();
  }
  const std::string son = "_hareket_raporu.pdf";
  // A name that already carries the ending is left alone, so it is not added twice. The length
  // test comes first because the subtraction would wrap round for a shorter name.
  if (oneri.size() < son.size() || oneri.compare(oneri.size() - son.size(), son.size(), son) != 0)
    oneri = oneri.substr(0, oneri.size() - 4) + son;
  return oneri;
}

void HareketPaneli::pdf_kaydet_sor() {
  if (!durum_.sonuc) return;
  const QString yol =
      QFileDialog::getSaveFileName(this, "Hareket raporunu kaydet",
                                   QString::fromStdString(pencere::guvenli_oneri(pdf_onerisi(), *p_)), "PDF (*.pdf)");
  // A cancelled dialog returns an empty path, and nothing is written.
  if (yol.isEmpty()) return;
  pdf_kaydet(yol.toStdString());
}

int HareketPaneli::pdf_kaydet(const std::string& yol) {
  if (!durum_.sonuc) return 0;
  // Neither the report nor its summary goes over the open part or calculation file.
  std::vector<std::filesystem::path> yazilacaklar{yol};
  // The summary file is checked only for a set-up with motors, the same condition under which the
  // closing message mentions it.
  if (!durum_.sonuc->girdi->motorlar.empty()) yazilacaklar.push_back(hareket_ozeti::ozet_yolu(yol));
  if (const auto engel = pencere::girdi_engeli(yazilacaklar, *p_)) {
    p_->ileti("PDF yazılamadı", *engel, "hata");
    return 0;
  }
  std::optional<std::filesystem::path> belge;
  if (const std::optional<std::string> h = p_->hesap_dosyasi_yolu()) belge = *h;
  int sayfa = 0;
  try {
    sayfa = hareket_raporu::yaz(*durum_.sonuc, yol, true, belge);
  } catch (const std::runtime_error& h) {
    // The PDF or the summary beside it could not be written.
    p_->ileti("PDF yazılamadı", h.what(), "hata");
    return 0;
  }
  const std::string ek = " (" + std::to_string(sayfa) + " sayfa)";
  gunluk::yaz("Hareket raporu: " + yol + ek);
  std::string durum = "Hareket raporu kaydedildi: " + yol + ek;
  if (!durum_.sonuc->girdi->motorlar.empty()) durum += "; yanında hareket özeti (_hareket.json)";
  p_->durum_yaz(durum);
  return sayfa;
}

}  // namespace kmq::hareket_paneli
