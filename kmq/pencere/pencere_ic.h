// What the main window's files share beyond its contract (pencere.h), and what its tests may reach:
// Qt text from UTF-8, the uncaught-error hook and its report, the desktop's dialogs, the axis name of a normal,
// and the tests' way into the window and its pages, the motion tab and the bolt dialog
// (PencereErisimi). The pages (hazirlik_sayfasi.h, sonuc_sayfasi.h, hareket_paneli.h) and the
// bolt dialog build and own their controls; their signals go to the window's operations. GUI
// thread only, except hata_kancasi.
#pragma once
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/hazirlik_sayfasi.h"
#include "kmq/pencere/pencere.h"
#include "kmq/pencere/sonuc_sayfasi.h"

namespace kmq::pencere {

// The uncaught-error hook: kind (class name), message and the report's location lines.
// Logs "YAKALANMAYAN HATA" with the report; unless the application is silent shows the box
// "Beklenmeyen hata" (off the GUI thread the box is queued to the GUI thread). Any thread. (_hata_kancasi)
void hata_kancasi(const std::string& tur, const std::string& deger, const std::string& iz);

// The error report: a header line, the location, last the kind and the message ("Sınıf: ileti");
// tur and deger name an exception that is no std::exception.
std::string hata_raporu(const std::exception& h, std::string_view yer);
std::string hata_raporu(const std::string& tur, const std::string& deger, std::string_view yer);

// The desktop's file dialogs (parent, title, start path, filter -> chosen path, empty when
// cancelled), unsaved-changes question ("kaydet", "kaydetme" or "vazgec") and address opener:
// what a window uses unless a test hands it others.
std::string masaustu_acma_diyalogu(QWidget* ust, const std::string& baslik, const std::string& bas,
                                   const std::string& suzgec);
std::string masaustu_kayit_diyalogu(QWidget* ust, const std::string& baslik, const std::string& bas,
                                    const std::string& suzgec);
std::string masaustu_kaydet_sorusu(QWidget* ust);
bool masaustu_adres_acici(const QUrl& u);

// UTF-8 text as a QString.
inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "+x" … "−z" for a normal along an axis (within 1e-9), else "(x; y; z)" with two decimals. (_yon_adi)
std::string yon_adi(const std::array<double, 3>& n);

// Tests' way in: the window's state, its pages' controls, its replaceable dialogs and address
// opener, and the steps of its files that the tests drive (each call forwards to the window's step
// of the same name).
struct PencereErisimi {
  static PencereDurumu& durum(AnaPencere& p) { return p; }
  static const HazirlikSayfasi::Denetimler& hazirlik(const AnaPencere& p) { return p.hazirlik_->d_; }
  static const SonucSayfasi::Denetimler& sonuc(const AnaPencere& p) { return p.sonuc_sayfasi_->d_; }
  static AnaPencere::Diyalog& kayit_diyalogu(AnaPencere& p) { return p.kayit_diyalogu; }
  static AnaPencere::Soru& kaydet_sorusu(AnaPencere& p) { return p.kaydet_sorusu; }
  static std::function<bool(const QUrl&)>& adres_acici(AnaPencere& p) { return p.adres_acici; }

  template <class... A>
  static decltype(auto) _destek_kutusu(AnaPencere& p, A&&... a) {
    return p._destek_kutusu(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _ileti(AnaPencere& p, A&&... a) {
    return p._ileti(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _var(AnaPencere& p, A&&... a) {
    return p._var(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _baslik_yaz(AnaPencere& p, A&&... a) {
    return p._baslik_yaz(std::forward<A>(a)...);
  }
  static void _kollektif_blok_sil(AnaPencere& p) { p.hazirlik_->_kollektif_blok_sil(); }

  // The motion tab and the bolt dialog: their controls, their state, the window the tab talks to
  // and the tab's steps the tests drive.
  using Panel = hareket_paneli::HareketPaneli;
  using Civata = civata_penceresi::CivataPenceresi;
  static const Panel::Denetimler& denetimler(const Panel& h) { return h.d_; }
  static Panel::Durum& durum(Panel& h) { return h.durum_; }
  static const HareketPenceresi* pencere(const Panel& h) { return h.p_; }
  static const Civata::Denetimler& denetimler(const Civata& d) { return d.d_; }
  static Civata::Durum& durum(Civata& d) { return d.durum_; }
  static void _degisti(Panel& h) { h._degisti(); }
  static std::vector<hareket::YuzCifti> _secili_yuzler(const Panel& h) { return h._secili_yuzler(); }
  static void _listeleri_yaz(Panel& h) { h._listeleri_yaz(); }
  static void _oynat_adim(Panel& h) { h._oynat_adim(); }
  template <class... A>
  static decltype(auto) _yuz_bilgisi(AnaPencere& p, A&&... a) {
    return p._yuz_bilgisi(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _yuz_metni_islevi(AnaPencere& p, A&&... a) {
    return p._yuz_metni_islevi(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _toplam_yuz(AnaPencere& p, A&&... a) {
    return p._toplam_yuz(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _malzeme_tablosu_kur(AnaPencere& p, A&&... a) {
    return p._malzeme_tablosu_kur(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _bag_yuzleri(AnaPencere& p, A&&... a) {
    return p._bag_yuzleri(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _on_denetim(AnaPencere& p, A&&... a) {
    return p._on_denetim(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _kati_degisti(AnaPencere& p, A&&... a) {
    return p._kati_degisti(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _yuz_tiklandi(AnaPencere& p, A&&... a) {
    return p._yuz_tiklandi(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _kuvvet_dugmesi(AnaPencere& p, A&&... a) {
    return p._kuvvet_dugmesi(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _tablo_satiri(AnaPencere& p, A&&... a) {
    return p._tablo_satiri(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _dikis_sil(AnaPencere& p, A&&... a) {
    return p._dikis_sil(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _ozet(AnaPencere& p, A&&... a) {
    return p._ozet(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _bitti(AnaPencere& p, A&&... a) {
    return p._bitti(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _hata(AnaPencere& p, A&&... a) {
    return p._hata(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _kayit_klasoru_ac(AnaPencere& p, A&&... a) {
    return p._kayit_klasoru_ac(std::forward<A>(a)...);
  }
};
namespace ic {
inline PencereDurumu& durum(AnaPencere& p) { return PencereErisimi::durum(p); }
inline PencereDurumu& durum(AnaPencere* p) { return PencereErisimi::durum(*p); }
inline const HazirlikSayfasi::Denetimler& hazirlik(const AnaPencere& p) { return PencereErisimi::hazirlik(p); }
inline const SonucSayfasi::Denetimler& sonuc_sayfasi(const AnaPencere& p) { return PencereErisimi::sonuc(p); }
inline const hareket_paneli::HareketPaneli::Denetimler& denetimler(const hareket_paneli::HareketPaneli& h) {
  return PencereErisimi::denetimler(h);
}
inline hareket_paneli::HareketPaneli::Durum& durum(hareket_paneli::HareketPaneli& h) {
  return PencereErisimi::durum(h);
}
inline const civata_penceresi::CivataPenceresi::Denetimler& denetimler(const civata_penceresi::CivataPenceresi& d) {
  return PencereErisimi::denetimler(d);
}
inline civata_penceresi::CivataPenceresi::Durum& durum(civata_penceresi::CivataPenceresi& d) {
  return PencereErisimi::durum(d);
}
}  // namespace ic

}  // namespace kmq::pencere
