// Main window: opening a STEP or calculation file, the result page (summary, colour maps) and
// the way back to the model view.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "kmq/ag/ag.h"
#include "kmq/hesap/devir.h"
#include "kmq/temel/gunluk.h"
#include "kmq/hareket/kayit.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/temel/hatalar.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/temel/metin.h"
#include "kmq/montaj/arsiv.h"
#include "kmq/montaj/kayit.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/pencere/pencere.h"
#include "kmq/rapor/hesap_raporu.h"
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

// Item data of the display combo: kind and mode index (-1: none).
QVariant gosterim_verisi(const char* tur, int i = -1) { return QVariantList{QString(tur), i}; }

std::string vektor_metni(const Nokta3& v) {
  return "(" + sayi(v[0], 1) + "; " + sayi(v[1], 1) + "; " + sayi(v[2], 1) + ")";
}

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

namespace {
constexpr const char* STEP_SUZGECI = "STEP dosyaları (*.step *.stp *.STEP *.STP)";
std::string klasoru(const std::string& yol) { return fs::path(yol).parent_path().string(); }
}  // namespace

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

namespace {
double simdi() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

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

// ---------------------------------------------------------------- result page

void AnaPencere::_sonucu_yukle(SonucPtr r) {
  sonuc = std::move(r);
  _tik.reset();
  const hesap::Sonuc& s = *sonuc;
  olcek_kutu->blockSignals(true);
  olcek_kutu->setChecked(s.tekil_mesnet());
  const OlcekMetni& om = OLCEK_METNI[s.montaj != nullptr ? 1 : 0];
  olcek_kutu->setText(om.metin);
  olcek_kutu->setToolTip(om.ipucu);
  olcek_kutu->blockSignals(false);
  nokta_etiket->setText(BOS_NOKTA);

  gosterim_kutu->blockSignals(true);
  gosterim_kutu->clear();
  gosterim_kutu->addItem("Eşdeğer gerilme (von Mises), MPa", gosterim_verisi("vm"));
  gosterim_kutu->addItem("Toplam yer değiştirme, mm", gosterim_verisi("u"));
  for (Eigen::Index i = 0; i < s.frekanslar.size(); ++i)
    gosterim_kutu->addItem(Q("Titreşim kipi " + std::to_string(i + 1) + " — " + sayi(s.frekanslar[i], 1) + " Hz"),
                           gosterim_verisi("kip", static_cast<int>(i)));
  if (s.burkulma)
    for (Eigen::Index i = 0; i < s.burkulma->size(); ++i)
      gosterim_kutu->addItem(
          Q("Burkulma kipi " + std::to_string(i + 1) + " — yük katsayısı " + sayi((*s.burkulma)[i])),
          gosterim_verisi("burk", static_cast<int>(i)));
  if (s.yorulma && s.yorulma->en_buyuk)
    gosterim_kutu->addItem("Yorulma kullanım oranı (yaklaşık)", gosterim_verisi("yor"));
  gosterim_kutu->setCurrentIndex(0);
  gosterim_kutu->blockSignals(false);

  ozet_etiket->setText(Q(_ozet(s)));
  _durum_guncelle();
  sekmeler->setCurrentIndex(1);
  sonucu_ciz(true);
}

std::string AnaPencere::_ozet(const hesap::Sonuc& r) {
  std::vector<std::string> s;
  const montaj::Bilgi* b = r.montaj.get();
  const std::string ayrilan = r.ayrilan_ad();
  s.push_back("En büyük eşdeğer gerilme " + sayi(r.vm_max(), 1) + " MPa (" + ayrilan + " dışında " +
              sayi(r.vm_max_mesnet_disi(), 1) + " MPa)");
  std::string e = "Akmaya karşı emniyet " + sayi(r.emniyet_akma(), 2) + " (" + ayrilan + " dışında " +
                  sayi(r.emniyet_akma_disi(), 2) + ") · kopmaya karşı " + sayi(r.emniyet_kopma(), 2);
  if (b != nullptr) e += " — katı başına kendi malzemesiyle, en küçüğü";
  s.push_back(e);
  s.push_back("En büyük yer değiştirme " + sayi(r.u_max(), 4) + " mm");
  std::string a = "Ağ " + bin_ayrac(static_cast<double>(r.ag.tet10.rows())) + " eleman, " +
                  bin_ayrac(static_cast<double>(r.ag.sd())) + " serbestlik derecesi";
  if (b != nullptr) a += " (" + std::to_string(b->katilar.size()) + " katı)";
  s.push_back(a);
  if (r.frekanslar.size() > 0) {
    std::string f = "Doğal frekanslar: ";
    for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) f += (i ? ", " : "") + sayi(r.frekanslar[i], 1);
    s.push_back(f + " Hz");
  }
  if (r.burkulma && r.burkulma->size() > 0) {
    const Vektor& l = *r.burkulma;
    const double F = r.toplam_yuk.norm();
    std::string t = "Burkulma yük katsayısı " + sayi(l[0], 2) + " — yükler bu katına çıkınca burkulur (≈ " +
                    bin_ayrac(std::nearbyint(l[0] * F)) + " N)";
    if (l.size() >= 2) {
      t += "; öbür kipler ";
      for (Eigen::Index i = 1; i < l.size(); ++i) t += (i > 1 ? ", " : "") + sayi(l[i], 2);
    }
    s.push_back(t);
  }
  if (b != nullptr) {
    int64_t degen = 0, ic = 0;
    double alan = 0.0;
    for (const auto& bag : b->baglar) {
      (bag.ic_ice ? ic : degen) += 1;
      alan += bag.bagli_alan_mm2;
    }
    s.push_back("Montaj: " + b->katilar_metni() + ", " + std::to_string(degen) + " değen bağ, " +
                std::to_string(ic) + " iç içe bağ; bağlı alan " + sayi(alan, 1) + " mm² (yapışık bağ)");
    for (const hesap::KatiOzeti& k : r.kati_ozetleri())
      s.push_back("  Katı " + std::to_string(k.no) + " (" + k.malzeme.ad + "): σ " + sayi(k.vm_max, 1) +
                  " MPa, dışında " + sayi(k.vm_disi, 1) + " MPa; emniyet " + sayi(k.emniyet_akma, 2) +
                  " (dışında " + sayi(k.emniyet_akma_disi, 2) + ")");
  }
  if (r.yorulma && r.yorulma->en_buyuk) {
    const yorulma::Sonuc& y = *r.yorulma;
    const yorulma::Nokta& P = *y.en_buyuk;
    const yorulma::Nokta& D = y.en_buyuk_disi ? *y.en_buyuk_disi : P;
    s.push_back("Yorulma (FKM yöntemine dayalı yaklaşık): kullanım oranı " + sayi(P.a, 2) + " (" + ayrilan +
                " dışında " + sayi(D.a, 2) + ") — " + (y.karar() > 1.0 ? "SAĞLANMIYOR" : "sağlanıyor") +
                "; σ_a " + sayi(D.sa, 1) + " MPa, dayanım " + sayi(D.sBK, 1) + " MPa, j " + sayi(D.j, 2));
    if (y.yakinsama && !y.yakinsama->empty()) {
      const json::Deger* a1 = y.yakinsama->bul("a1");
      const json::Deger* fark = y.yakinsama->bul("fark");
      if (a1 != nullptr && fark != nullptr) {
        const double f = fark->sayi();
        s.push_back("  Yakınsama: ince ağda " + sayi(a1->sayi(), 2) + " (" + yuzde(f) + ") — " +
                    (std::abs(f) <= 0.05 ? "ağdan bağımsız" : "AĞA BAĞLI, karar büyük değerle"));
      }
    }
    if (y.kaynak)
      for (size_t i = 0; i < y.kaynak->dikisler.size(); ++i) {
        const kaynak::DikisSonuc& d = y.kaynak->dikisler[i];
        std::string t = "Kaynak dikişi " + std::to_string(i + 1) + " (yüz " + std::to_string(d.dikis.dikis_yuz) +
                        " / " + std::to_string(d.dikis.levha_yuz) + ", sıcak nokta, yaklaşık): ";
        if (const auto k = d.en_buyuk()) {
          const double a = d.a[*k];
          t += "kullanım oranı " + sayi(a, 2) + " — " + (a > 1.0 ? "SAĞLANMIYOR" : "sağlanıyor") + "; σ_hs " +
               sayi(d.s_hs[*k], 1) + " MPa, FAT " + sayi(d.dikis.FAT, 0);
        } else {
          t += "okunamadı";
        }
        s.push_back(t);
      }
  }
  if (aktarim && b == nullptr && r.girdi.kati_no == aktarim->kati) {
    const auto vektor = [](const auto& v) {
      return "(" + sayi(v[0], 1) + "; " + sayi(v[1], 1) + "; " + sayi(v[2], 1) + ")";
    };
    s.push_back("Hareketten aktarım (t = " + sayi(aktarim->an, 4) + " sn): sabit mafsal " +
                std::to_string(aktarim->sabit_mafsal) + " tepkisi hesapta " + vektor(r.tepki) +
                " N, hareket analizinde " + vektor(aktarim->beklenen_tepki) + " N");
    for (const std::string& u : aktarim->uyarilar) s.push_back("Aktarım: " + u);
  }
  for (const std::string& u : r.uyarilar) s.push_back("UYARI: " + u);
  std::string t;
  for (size_t i = 0; i < s.size(); ++i) t += (i ? "\n" : "") + s[i];
  return t;
}

void AnaPencere::sonucu_ciz(bool sigdir) {
  if (!sonuc) return;
  const hesap::Sonuc& r = *sonuc;
  if (!olcek->isVisible()) {
    olcek->show();
    QApplication::processEvents();
    sigdir = true;
  }
  QString tur = "vm";
  int i = -1;
  const QVariant v = gosterim_kutu->currentData();
  if (v.isValid()) {
    const QVariantList l = v.toList();
    if (l.size() == 2) {
      tur = l[0].toString();
      i = l[1].toInt();
    }
  }
  const bool montaj_var = r.montaj != nullptr;
  const double kosegen = _kosegen(r);
  Noktalar dugum = r.ag.dugum;
  bool tasan = false;
  const std::string disi = montaj_var ? " (mesnet ve bağ dışı)" : " (mesnet dışı)";
  const bool kip_turu = tur == "kip" || tur == "burk";
  Vektor deger;
  std::string baslik, birim;
  int basamak = 1;
  double ust = 1.0, kat = 0.0;
  int64_t tepe = 0;
  Noktalar kaynak;
  if (kip_turu) {
    const std::optional<hesap::Kipler>& K = tur == "kip" ? r.kipler : r.burkulma_kipleri;
    if (!K || i < 0 || i >= K->cols()) throw std::out_of_range("Kip yok.");
    const Eigen::Index n = dugum.rows();
    kaynak.resize(n, 3);
    for (Eigen::Index d = 0; d < n; ++d)
      for (int j = 0; j < 3; ++j) kaynak(d, j) = (*K)(3 * d + j, i);
    deger = kaynak.rowwise().norm();
    baslik = tur == "kip" ? "Kip genliği (göreli)" : "Burkulma şekli (göreli)";
    basamak = 2;
    Eigen::Index m = 0;
    if (deger.size() > 0) deger.maxCoeff(&m);
    tepe = m;
    kat = rapor::KIP_ORANI * kosegen;
  } else {
    kaynak = r.u;
    if (tur == "vm") {
      deger = r.vm;
      baslik = "Eşdeğer gerilme, MPa";
      birim = "MPa";
      tasan = olcek_kutu->isChecked() && r.vm_max_mesnet_disi_dugum().has_value();
      ust = tasan ? r.vm_max_mesnet_disi() : r.vm_max();
      tepe = tasan ? *r.vm_max_mesnet_disi_dugum() : r.vm_max_dugum();
      if (tasan) baslik += disi;
    } else if (tur == "yor" && r.yorulma && r.yorulma->en_buyuk) {
      deger = yorulma::gosterim_degeri(r);
      baslik = "Yorulma kullanım oranı";
      basamak = 2;
      tasan = olcek_kutu->isChecked() && r.yorulma->en_buyuk_disi.has_value();
      const yorulma::Nokta& p = tasan ? *r.yorulma->en_buyuk_disi : *r.yorulma->en_buyuk;
      ust = p.a;
      tepe = p.dugum;
      if (tasan) baslik += disi;
    } else {
      deger = r.u.rowwise().norm();
      baslik = "Yer değiştirme, mm";
      basamak = 4;
      birim = "mm";
      ust = r.u_max();
      tepe = r.u_max_dugum();
    }
    kat = SEKIL_ORANI * kosegen / std::max(r.u_max(), 1e-300);
  }
  if (sekil_kutu->isChecked() && kaynak.rows() == dugum.rows()) dugum = dugum + kat * kaynak;
  const double alt = 0.0;
  const Vektor t = (deger.array() - alt) / std::max(ust - alt, 1e-300);
  goruntu->sonuc_goster(dugum, r.ag.sinir, r.ag.sinir_yuz, rapor::renkler(t), sigdir);
  olcek->ayarla(alt, ust, baslik, basamak, tasan);
  _goster = Gosterim{deger, dugum, basamak, birim};
  if (en_buyuk_kutu->isChecked() && tepe >= 0 && tepe < dugum.rows()) {
    std::string m;
    if (kip_turu) {
      m = "En büyük genlik";
    } else {
      m = "En büyük";
      if (tasan) m += disi;
      m += " " + sayi(deger[tepe], basamak) + " " + birim;
    }
    if (montaj_var) m += " · katı " + std::to_string(_dugum_katisi(tepe));
    goruntu->isaret("en_buyuk", dugum.row(tepe).transpose(), m, RENK_EN_BUYUK);
  }
  if (_tik) _tik_yaz();
  sekmeler->setCurrentIndex(1);
  _durum_guncelle();
  std::string d = gosterim_kutu->currentText().toStdString();
  if (sekil_kutu->isChecked() && !kip_turu) d += " · şekil değişimi " + rapor::kat_metni(kat) + " kat büyütülmüş";
  statusBar()->showMessage(Q(d));
}

std::optional<double> AnaPencere::nokta_oku(int x, int y) {
  if (!sonuc || !_goster) return std::nullopt;
  const std::optional<goruntu::NoktaSecimi> n = goruntu->nokta_bul(x, y);
  if (!n) {
    _tik.reset();
    goruntu->isaretleri_sil(std::string("nokta"));
    nokta_etiket->setText(BOS_NOKTA);
    return std::nullopt;
  }
  _tik = std::make_pair(n->dugumler, std::array<double, 3>{n->agirlik[0], n->agirlik[1], n->agirlik[2]});
  return _tik_yaz();
}

int64_t AnaPencere::_dugum_katisi(int64_t i) const {
  const std::vector<int64_t>& o = sonuc->montaj->dugum_ofset;
  return std::upper_bound(o.begin(), o.end(), i) - o.begin();
}

double AnaPencere::_tik_yaz() {
  const auto& [dugumler, w] = *_tik;
  const Gosterim& g = *_goster;
  double d = 0.0;
  Eigen::Vector3d p0 = Eigen::Vector3d::Zero(), p = Eigen::Vector3d::Zero();
  for (int j = 0; j < 3; ++j) {
    const int64_t n = dugumler[j];
    if (n < 0 || n >= g.deger.size() || n >= g.dugum.rows() || n >= sonuc->ag.dugum.rows())
      throw std::out_of_range("Seçilen nokta gösterilen ağda yok.");
    d += w[j] * g.deger[n];
    p0 += w[j] * sonuc->ag.dugum.row(n).transpose();
    p += w[j] * g.dugum.row(n).transpose();
  }
  const std::string metin = QString::fromStdString(sayi(d, g.basamak) + " " + g.birim).trimmed().toStdString();
  goruntu->isaret("nokta", p, metin, RENK_NOKTA);
  const std::string kati_on = sonuc->montaj ? "Katı " + std::to_string(_dugum_katisi(dugumler[0])) + " · " : "";
  const std::string koord = sayi(p0[0], 1) + "; " + sayi(p0[1], 1) + "; " + sayi(p0[2], 1);
  nokta_etiket->setText(Q(kati_on + "Nokta (" + koord + ") mm\n" + gosterim_kutu->currentText().toStdString() + ": " + metin));
  statusBar()->showMessage(Q(kati_on + "Nokta (" + koord + ") mm: " + metin));
  return d;
}

void AnaPencere::model_kipi() {
  goruntu->model_kipi();
  if (olcek->isVisible()) {
    olcek->hide();
    QApplication::processEvents();
    goruntu->sigdir();
  }
  _renkleri_yaz();
  sekmeler->setCurrentIndex(0);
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

namespace {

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
