// What the main window's files share beyond its contract (pencere.h), and what its tests may reach:
// the uncaught-error hook, the axis name of a normal, the set-up and result pages, and the tests'
// way into the window, the motion tab and the bolt dialog (ic::PencereErisimi, PaneliErisimi,
// CivataErisimi). Each page builds and owns its controls; their signals go to the window's
// operations, which reach the other page only through its named calls. GUI thread only, except
// _hata_kancasi.
#pragma once
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/pencere/civata_penceresi.h"
#include "kmq/pencere/hareket_paneli.h"
#include "kmq/pencere/pencere.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kmq::pencere {

// The uncaught-error hook: kind (class name), message and the report's location lines.
// Logs "YAKALANMAYAN HATA" with the report; unless the application is silent shows the box
// "Beklenmeyen hata" (off the GUI thread the box is queued to the GUI thread). Any thread.
void _hata_kancasi(const std::string& tur, const std::string& deger, const std::string& iz);

// The desktop's file dialogs (parent, title, start path, filter -> chosen path, empty when
// cancelled), unsaved-changes question ("kaydet", "kaydetme" or "vazgec") and address opener:
// what a window uses unless a test hands it others.
std::string masaustu_acma_diyalogu(QWidget* ust, const std::string& baslik, const std::string& bas,
                                   const std::string& suzgec);
std::string masaustu_kayit_diyalogu(QWidget* ust, const std::string& baslik, const std::string& bas,
                                    const std::string& suzgec);
std::string masaustu_kaydet_sorusu(QWidget* ust);
bool masaustu_adres_acici(const QUrl& u);

// "+x" … "−z" for a normal along an axis (within 1e-9), else "(x; y; z)" with two decimals.
std::string _yon_adi(const std::array<double, 3>& n);

// The "Hazırlık" page: part and files, handover notes, selection, supports and loads, materials,
// analysis options, fatigue with its load spectrum and weld seams, the run button and its log.
class KurulumSayfasi : public QWidget {
  Q_OBJECT

 public:
  explicit KurulumSayfasi(AnaPencere& p);

  // ---- its controls
  QPushButton* kaydet_dugme() const { return kaydet_dugme_; }
  QLabel* dosya_etiket() const { return dosya_etiket_; }
  QComboBox* kati_kutu() const { return kati_kutu_; }
  QGroupBox* devir_kutu() const { return devir_kutu_; }
  QLabel* devir_etiket() const { return devir_etiket_; }
  QPushButton* devir_oneri_dugme() const { return devir_oneri_dugme_; }
  QLabel* secim_etiket() const { return secim_etiket_; }
  QLabel* renk_etiket() const { return renk_etiket_; }
  QPushButton* sabit_dugme() const { return sabit_dugme_; }
  QComboBox* yon_kutu() const { return yon_kutu_; }
  const std::vector<QDoubleSpinBox*>& F() const { return F_; }
  QDoubleSpinBox* F_dik() const { return F_dik_; }
  QLabel* F_dik_not() const { return F_dik_not_; }
  QPushButton* kuvvet_dugme() const { return kuvvet_dugme_; }
  QPushButton* yatak_dugme() const { return yatak_dugme_; }
  QDoubleSpinBox* p_kutu() const { return p_kutu_; }
  QPushButton* basinc_dugme() const { return basinc_dugme_; }
  QCheckBox* yercekimi_kutu() const { return yercekimi_kutu_; }
  QListWidget* kosul_liste() const { return kosul_liste_; }
  QPushButton* sil_dugme() const { return sil_dugme_; }
  QComboBox* malzeme_kutu() const { return malzeme_kutu_; }
  QLabel* malzeme_etiket() const { return malzeme_etiket_; }
  QLabel* tablo_etiket() const { return tablo_etiket_; }
  QTableWidget* malzeme_tablo() const { return malzeme_tablo_; }
  QCheckBox* kenar_oto() const { return kenar_oto_; }
  QDoubleSpinBox* kenar_kutu() const { return kenar_kutu_; }
  QCheckBox* incelt_kutu() const { return incelt_kutu_; }
  QSpinBox* frekans_kutu() const { return frekans_kutu_; }
  QSpinBox* burkulma_kutu() const { return burkulma_kutu_; }
  QGroupBox* yorulma_kutu() const { return yorulma_kutu_; }
  QFormLayout* yorulma_form() const { return yorulma_form_; }
  QDoubleSpinBox* yorulma_R() const { return yorulma_R_; }
  QCheckBox* yorulma_sonsuz() const { return yorulma_sonsuz_; }
  QDoubleSpinBox* yorulma_N() const { return yorulma_N_; }
  QHBoxLayout* cevrim_satiri() const { return cevrim_satiri_; }
  QComboBox* yorulma_genlik() const { return yorulma_genlik_; }
  QWidget* kollektif_kutu() const { return kollektif_kutu_; }
  QTableWidget* kollektif_tablo() const { return kollektif_tablo_; }
  QListWidget* dikis_liste() const { return dikis_liste_; }
  QComboBox* dikis_fat() const { return dikis_fat_; }
  QDoubleSpinBox* dikis_t() const { return dikis_t_; }
  QComboBox* yorulma_yuzey() const { return yorulma_yuzey_; }
  QComboBox* yorulma_hasar() const { return yorulma_hasar_; }
  QPushButton* hesap_dugme() const { return hesap_dugme_; }
  QPlainTextEdit* ilerleme_kutu() const { return ilerleme_kutu_; }
  const std::map<int64_t, QComboBox*>& kati_kutulari() const { return kati_kutulari_; }

  // ---- what the page does on its own controls
  // The per-solid material table: one row per solid of an assembly, none otherwise.
  void malzeme_tablosunu_kur(const std::vector<ag::Kati>& katilar, bool montaj);
  // The material's properties under the main chooser; false (an error line shown) when not found.
  bool malzeme_bilgisi_yaz(const QString& ad);
  std::map<int64_t, std::string> kati_malzemeleri() const;
  void kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad);
  std::string ana_malzeme() const;
  std::map<int64_t, std::string> kati_malzeme_metinleri() const;
  // The solid choice filled for the solids read (an item for the whole assembly first), item 0
  // chosen, with its signals blocked.
  void katilari_yaz(const std::vector<ag::Kati>& katilar);
  // Chooses the solid no in the solid choice (its signal goes to the window); nothing when absent.
  void kati_sec(int64_t no);
  // Ticks the gravity box with its signals blocked.
  void yercekimi_yaz(bool acik);
  // The file label's text.
  void dosya_yaz(const std::string& metin);
  // The run log: emptied when a run starts, a line per progress report.
  void ilerleme_temizle();
  void ilerleme_ekle(const std::string& satir);
  // The mesh and mode options into k, and from k (fatigue apart).
  void secenekleri_oku(hesap_dosyasi::Kurgu& k) const;
  void secenekleri_yaz(const hesap_dosyasi::Kurgu& k);
  // The main and per-solid materials from k; the solid numbers of k the table does not have.
  std::vector<int64_t> malzemeleri_yaz(const hesap_dosyasi::Kurgu& k);
  // Fatigue settings with the window's weld seams; none while the group is unticked.
  std::optional<yorulma::Ayar> yorulma_ayari(const std::vector<kaynak::Dikis>& dikisler) const;
  void yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar);
  void kollektif_blok_ekle(double p, double n, bool degisti = true);
  void _kollektif_blok_sil();
  std::vector<std::pair<double, double>> kollektif_bloklari() const;

 private:
  AnaPencere& p_;
  // The material names of the table; none, with the error kept, when the table cannot be read.
  std::vector<std::string> malzeme_adlari_;
  std::optional<std::string> malzeme_hatasi_;
  QPushButton* kaydet_dugme_ = nullptr;
  QLabel* dosya_etiket_ = nullptr;
  QComboBox* kati_kutu_ = nullptr;
  QGroupBox* devir_kutu_ = nullptr;
  QLabel* devir_etiket_ = nullptr;
  QPushButton* devir_oneri_dugme_ = nullptr;
  QLabel* secim_etiket_ = nullptr;
  QLabel* renk_etiket_ = nullptr;
  QPushButton* sabit_dugme_ = nullptr;
  QComboBox* yon_kutu_ = nullptr;
  std::vector<QDoubleSpinBox*> F_;
  QDoubleSpinBox* F_dik_ = nullptr;
  QLabel* F_dik_not_ = nullptr;
  QPushButton* kuvvet_dugme_ = nullptr;
  QPushButton* yatak_dugme_ = nullptr;
  QDoubleSpinBox* p_kutu_ = nullptr;
  QPushButton* basinc_dugme_ = nullptr;
  QCheckBox* yercekimi_kutu_ = nullptr;
  QListWidget* kosul_liste_ = nullptr;
  QPushButton* sil_dugme_ = nullptr;
  QComboBox* malzeme_kutu_ = nullptr;
  QLabel* malzeme_etiket_ = nullptr;
  QLabel* tablo_etiket_ = nullptr;
  QTableWidget* malzeme_tablo_ = nullptr;
  QCheckBox* kenar_oto_ = nullptr;
  QDoubleSpinBox* kenar_kutu_ = nullptr;
  QCheckBox* incelt_kutu_ = nullptr;
  QSpinBox* frekans_kutu_ = nullptr;
  QSpinBox* burkulma_kutu_ = nullptr;
  QGroupBox* yorulma_kutu_ = nullptr;
  QFormLayout* yorulma_form_ = nullptr;
  QDoubleSpinBox* yorulma_R_ = nullptr;
  QCheckBox* yorulma_sonsuz_ = nullptr;
  QDoubleSpinBox* yorulma_N_ = nullptr;
  QHBoxLayout* cevrim_satiri_ = nullptr;
  QComboBox* yorulma_genlik_ = nullptr;
  QWidget* kollektif_kutu_ = nullptr;
  QTableWidget* kollektif_tablo_ = nullptr;
  QListWidget* dikis_liste_ = nullptr;
  QComboBox* dikis_fat_ = nullptr;
  QDoubleSpinBox* dikis_t_ = nullptr;
  QComboBox* yorulma_yuzey_ = nullptr;
  QComboBox* yorulma_hasar_ = nullptr;
  QPushButton* hesap_dugme_ = nullptr;
  QPlainTextEdit* ilerleme_kutu_ = nullptr;
  std::map<int64_t, QComboBox*> kati_kutulari_;
  QComboBox* kollektif_miner_ = nullptr;
  QDoubleSpinBox* kollektif_izin_ = nullptr;
  QGroupBox* dikis_kutu_ = nullptr;
  QCheckBox* yorulma_muayene_ = nullptr;
  QCheckBox* yorulma_yakinsama_ = nullptr;

  // An editable material chooser over adlar (bas first when given), completing Turkish-folded names.
  QComboBox* _malzeme_kutusu(const std::vector<std::string>& adlar, const std::optional<std::string>& bas = {});
  // The cycle-count row or the load spectrum, by the amplitude kind; the force boxes by direction.
  void _genlik_goster();
  void _yon_degisti(int i);

  // Steps of the constructor: the page's groups from the top, each returned to be added.
  std::function<void()> degisiklik_islevi();
  QGroupBox* parca_grubu_kur();
  QGroupBox* devir_grubu_kur();
  QGroupBox* secim_grubu_kur();
  QHBoxLayout* kuvvet_satiri_kur();
  QGroupBox* kosul_grubu_kur();
  void malzeme_adlarini_oku();
  QGroupBox* malzeme_grubu_kur();
  void ag_seceneklerini_kur(QFormLayout* hf);
  void cevrim_satirlarini_kur();
  QWidget* kollektif_alani_kur();
  QGroupBox* dikis_grubu_kur();
  void yorulma_secimlerini_kur();
  void yorulma_degisikliklerini_bagla();
  QGroupBox* yorulma_grubu_kur();
  QGroupBox* hesap_grubu_kur();
};

// The "Sonuç" page: the result summary, the display choice and its options, back to the model,
// the report button and the picked point's value.
class SonucSayfasi : public QWidget {
  Q_OBJECT

 public:
  explicit SonucSayfasi(AnaPencere& p);

  // ---- its controls
  QLabel* ozet_etiket() const { return ozet_etiket_; }
  QComboBox* gosterim_kutu() const { return gosterim_kutu_; }
  QCheckBox* sekil_kutu() const { return sekil_kutu_; }
  QCheckBox* olcek_kutu() const { return olcek_kutu_; }
  QCheckBox* en_buyuk_kutu() const { return en_buyuk_kutu_; }
  QPushButton* model_dugme() const { return model_dugme_; }
  QPushButton* sonuc_dugme() const { return sonuc_dugme_; }
  QPushButton* pdf_dugme() const { return pdf_dugme_; }
  QLabel* nokta_etiket() const { return nokta_etiket_; }

  // ---- what the window tells it
  // The solid changed: "Hesap yok", no point, no displays.
  void hesap_yok();
  // The set-up changed under the result shown (ozet: its summary).
  void eskidi(const std::string& ozet);
  // Enabled state from the window's facts: something loaded, a result held while no run goes.
  void durum_guncelle(bool var, bool sonuc_var);
  // A new result r: the scale-top box, no point, the display list with von Mises chosen.
  void sonucu_kur(const hesap::Sonuc& r);
  void ozet_yaz(const std::string& ozet);
  // The kind ("vm", "u", "kip", "burk", "yor") and mode index (-1: none) of the chosen display.
  std::pair<QString, int> gosterim() const;

 private:
  QLabel* ozet_etiket_ = nullptr;
  QComboBox* gosterim_kutu_ = nullptr;
  QCheckBox* sekil_kutu_ = nullptr;
  QCheckBox* olcek_kutu_ = nullptr;
  QCheckBox* en_buyuk_kutu_ = nullptr;
  QPushButton* model_dugme_ = nullptr;
  QPushButton* sonuc_dugme_ = nullptr;
  QPushButton* pdf_dugme_ = nullptr;
  QLabel* nokta_etiket_ = nullptr;
};

namespace ic {
// Tests' way in: the window's state, its replaceable dialogs and address opener, and the steps of
// its files that the tests drive (each call forwards to the window's step of the same name).
struct PencereErisimi {
  static PencereDurumu& durum(AnaPencere& p) { return p; }
  static AnaPencere::Diyalog& kayit_diyalogu(AnaPencere& p) { return p.kayit_diyalogu; }
  static AnaPencere::Soru& kaydet_sorusu(AnaPencere& p) { return p.kaydet_sorusu; }
  static std::function<bool(const QUrl&)>& adres_acici(AnaPencere& p) { return p.adres_acici; }

  template <class... A>
  static decltype(auto) _destek_kutusu(AnaPencere& p, A&&... a) {
    return p._destek_kutusu(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _yorulma_form(AnaPencere& p, A&&... a) {
    return p._yorulma_form(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _cevrim_satiri(AnaPencere& p, A&&... a) {
    return p._cevrim_satiri(std::forward<A>(a)...);
  }
  template <class... A>
  static decltype(auto) _kati_kutulari(AnaPencere& p, A&&... a) {
    return p._kati_kutulari(std::forward<A>(a)...);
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
  template <class... A>
  static decltype(auto) _kollektif_blok_sil(AnaPencere& p, A&&... a) {
    return p._kollektif_blok_sil(std::forward<A>(a)...);
  }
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
// Tests' way into the motion tab: its own controls and steps (each call forwards to the step of
// the same name).
struct PaneliErisimi {
  using Panel = ::kmq::hareket_paneli::HareketPaneli;
  static QLabel*& _bag_oran_etiket(Panel& h) { return h._bag_oran_etiket; }
  static QHBoxLayout*& _bag_kam_satir(Panel& h) { return h._bag_kam_satir; }
  static QFormLayout*& _bag_form(Panel& h) { return h._bag_form; }
  static std::map<int64_t, goruntu::Renk>& _yapisik_yuzler(Panel& h) { return h._yapisik_yuzler; }
  static void _degisti(Panel& h) { h._degisti(); }
  static std::vector<hareket::YuzCifti> _secili_yuzler(const Panel& h) { return h._secili_yuzler(); }
  static void _listeleri_yaz(Panel& h) { h._listeleri_yaz(); }
  static std::string _ozet(const Panel& h, const hareket::Sonuc& r) { return h._ozet(r); }
  static void _oynat_adim(Panel& h) { h._oynat_adim(); }
};
// Tests' way into the bolt dialog's load boxes.
struct CivataErisimi {
  static civata_penceresi::Yukler _yuk_degerleri(const civata_penceresi::CivataPenceresi& d) {
    return d._yuk_degerleri();
  }
};
inline PencereDurumu& durum(AnaPencere& p) { return PencereErisimi::durum(p); }
inline PencereDurumu& durum(AnaPencere* p) { return PencereErisimi::durum(*p); }
}  // namespace ic

}  // namespace kmq::pencere
