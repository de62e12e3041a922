// The main window: its constants, the program's start (uygulama.cpp), the window's state and the
// window with its set-up and result pages, message box, menus, about box. The analysis worker
// (hesap_isi.h), the mesh cache names (ag_onbellegi.h), the colour scale (renk_olcegi.h) and the
// material completer (tamamlayici.h) are modules of their own. AnaPencere is defined in
// cerceve.cpp (frame, menus, message box, title, its controls by name), hazirlik.cpp (set-up
// operations), sonuc.cpp (result operations) and dosyalar.cpp (opening, saving, runs); its pages
// are HazirlikSayfasi (hazirlik_sayfasi.h) and SonucSayfasi (sonuc_sayfasi.h), which it hears
// through their signals; the pages see nothing of the window. The motion tab sees the window only
// as HareketPenceresi (hareket_arayuzu.h), the bolt dialog only as PencereHizmetleri
// (pencere_hizmetleri.h). Its state (PencereDurumu) is a private base.
//
// Threading: everything runs on the GUI thread except the workers' run (their own threads; they
// report only through their queued signals) and hata_kancasi (pencere_ic.h), which may be called on any
// thread (off the GUI thread it logs and queues its box to the GUI thread). No slot, event
// handler or timer of the window lets an exception out: each runs inside koru, which hands it
// to hata_kancasi.
#pragma once
#include <QMainWindow>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/hesap/devir.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/pencere/giris.h"
#include "kmq/pencere/goruntu.h"
#include "kmq/pencere/hareket_arayuzu.h"
#include "kmq/pencere/hesap_isi.h"
#include "kmq/temel/tipler.h"

class QAction;
class QApplication;
class QMessageBox;
class QTabWidget;

namespace kmq::hareket_paneli {
class HareketPaneli;
}
namespace kmq::civata_penceresi {
class CivataPenceresi;
}

namespace kmq::pencere {

// ---------------------------------------------------------------- constants

// Icon file: <executable folder>/kmq/simge/merivo.ico.
extern const std::string SIMGE;
inline constexpr const char* VARSAYILAN_MALZEME = "1.0038+AR";
inline constexpr double SEKIL_ORANI = 0.06;
inline constexpr const char* BOS_NOKTA = "Değer okumak için haritada bir noktaya tıklayın.";
inline constexpr goruntu::Renk RENK_EN_BUYUK{0.6, 0.0, 0.0};
inline constexpr goruntu::Renk RENK_NOKTA{0.0, 0.0, 0.0};
// Text and tooltip of the scale-top check box; index: false for one part, true for an assembly.
struct OlcekMetni {
  const char* metin;
  const char* ipucu;
};
inline constexpr std::array<OlcekMetni, 2> OLCEK_METNI{{
    {"Renk ölçeği mesnet dışına göre (mesnetteki tekil tepe ölçeği ezmesin)",
     "Mesnet yüzündeki en büyük gerilme ağa bağlıdır (tekillik). Açıkken ölçeğin üstü mesnet dışındaki en "
     "büyük gerilmedir; üstündeki değerler kırmızı görünür."},
    {"Renk ölçeği mesnet ve bağ çevresi dışına göre",
     "Mesnet yüzünde ve katıların bağlandığı yüzün kenarında en büyük gerilme ağa bağlıdır (tekillik). "
     "Açıkken ölçeğin üstü bu yüzler dışındaki en büyük gerilmedir; üstündeki değerler kırmızı görünür."},
}};

// ---------------------------------------------------------------- start

// Installs Qt's Turkish translation in uygulama; false when it is not found.
bool turkce_kur(QApplication* uygulama);

// Opens the main window (shown) on the solvers' settings cozucu_ayarlari, binds the idea folder
// and opens the file.
class AnaPencere;
AnaPencere* ac(const cozucu::Ayarlar& cozucu_ayarlari, const std::optional<std::string>& yol = std::nullopt,
               bool ekran_disi = false, const std::optional<std::string>& proje = std::nullopt);

// The uncaught-error hook (hata_kancasi) and the error report are declared in pencere_ic.h, koru
// (runs a slot body; an exception goes to hata_kancasi) in pencere_hizmetleri.h.

// ---------------------------------------------------------------- main window

// What the result map last drew (values per node, coordinates as drawn, decimals, unit).
struct Gosterim {
  Vektor deger;
  Noktalar dugum;
  int basamak = 1;
  std::string birim;
};

// The window's state: model, chosen solid and faces, set-up, result, run and file. AnaPencere
// holds it as a private base; tests reach it through PencereErisimi (pencere_ic.h).
struct PencereDurumu {
  explicit PencereDurumu(bool sessiz_) : sessiz(sessiz_) {}

  // Off screen: no box is shown, son_ileti keeps the last one (title, text).
  const bool sessiz;
  std::optional<std::pair<std::string, std::string>> son_ileti;
  // The model: STEP path, its solids, the chosen solid (kati_no 0: the whole assembly).
  std::optional<std::string> yol;
  std::vector<ag::Kati> katilar;
  std::optional<ag::Kati> kati;
  int64_t kati_no = 1;
  // The solid whose material row is selected (its faces are highlighted). (_vurgu)
  std::optional<int64_t> vurgulanan;
  // Chosen faces, supports and loads, weld seams.
  std::vector<int64_t> secili;
  std::vector<sinir::Kosul> kosullar;
  std::vector<kaynak::Dikis> dikisler;
  // The last instant handed over from the motion tab.
  std::optional<hareket::Aktarim> aktarim;
  // The result shown, the running worker and when it started (_t0).
  SonucPtr sonuc;
  HesapIsi* is_ = nullptr;
  double hesap_baslangici = 0.0;
  // The picked point (its triangle's nodes and weights) and what the result map last drew (_tik, _goster).
  std::optional<std::pair<std::array<int64_t, 3>, std::array<double, 3>>> tiklanan;
  std::optional<Gosterim> son_gosterim;
  // The calculation file, the set-up differs from it, the idea folder and its handover.
  std::optional<std::string> hesap_yolu;
  bool degisti = false;
  std::optional<std::string> proje;
  std::optional<devir::Devir> devir;
};

class HazirlikSayfasi;
class RenkOlcegi;
class SonucSayfasi;
struct PencereErisimi;

class AnaPencere : public QMainWindow, public HareketPenceresi, private PencereDurumu {
  Q_OBJECT
  friend struct PencereErisimi;

 public:
  static constexpr int HAREKET_SEKMESI = 2;
  // cozucu_ayarlari: the solvers' settings of every analysis run from this window.
  explicit AnaPencere(const cozucu::Ayarlar& cozucu_ayarlari, bool ekran_disi = false);
  ~AnaPencere() override;

  // ---- the frame's controls, by the names tests and the smoke check use (the pages' controls:
  // PencereErisimi, pencere_ic.h)
  goruntu::Goruntu* goruntu() const;
  RenkOlcegi* olcek() const;
  QTabWidget* sekmeler() const;
  ::kmq::hareket_paneli::HareketPaneli* hareket_paneli() const;
  QAction* destek_eylemi() const;
  ::kmq::civata_penceresi::CivataPenceresi* civata_penceresi() const;

  // ---- the shell's own operations
  void hakkinda();
  bool destek_talebi();
  // The one bolted-connection dialog, made on the first call; shown modeless and raised unless silent.
  ::kmq::civata_penceresi::CivataPenceresi* civata_ac();

  // ---- the whole assembly chosen; the load spectrum's blocks (a new block marks the set-up changed
  // unless degisti is false)
  bool montaj_kipi() const { return kati_no == 0 && !katilar.empty(); }
  void kollektif_blok_ekle(double p, double n, bool degisti = true);
  std::vector<std::pair<double, double>> kollektif_bloklari() const;

  // ---- model set-up: solid choice, materials, faces, conditions, seams, fatigue, input
  std::map<int64_t, std::string> kati_malzemeleri() const;
  void kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad);
  void kuvvet_ekle(const std::array<double, 3>& F);
  void dik_kuvvet_ekle(double buyukluk);
  hesap::Girdi girdi() const;
  std::optional<yorulma::Ayar> yorulma_ayari() const;
  void yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar);

  // ---- set-up, run, result and file operations
  void yuz_sec(const std::vector<int64_t>& numaralar, bool ekle = false);
  void sabitle();
  void yatak_yuku_ekle(const std::array<double, 3>& F);
  void basinc_ekle(double p);
  void kosul_sil();
  bool dikis_ekle(std::optional<int64_t> dikis_yuz = std::nullopt, std::optional<int64_t> levha_yuz = std::nullopt);
  bool proje_ac(const std::string& klasor);
  std::optional<double> devir_onerisini_al();
  void step_ac_sor();
  bool step_ac(const std::string& yol);
  bool hesapla(bool bekle = false);
  void sonucu_ciz(bool sigdir = false);
  std::optional<double> nokta_oku(int x, int y);
  void model_kipi();
  bool hesap_ac(const std::string& yol);

  // ---- result page and files
  // Proposed path of the calculation file ("velk") or of the report (anything else).
  std::string kayit_onerisi(const std::string& tur) const override;
  // The set-up as the calculation file keeps it.
  hesap_dosyasi::Kurgu kurgu() const;
  // Writes the calculation file; false (after a box) when refused or not written.
  bool hesap_kaydet(const std::string& yol);
  // Writes the calculation report and its result summary; the page count, 0 when not written.
  int pdf_kaydet(const std::string& yol);
  // File dialogs: (parent, title, start path, filter) -> chosen path, empty when cancelled.
  // A silent window opens none.
  using Diyalog = std::function<std::string(QWidget*, const std::string&, const std::string&, const std::string&)>;
  // The unsaved-changes question: "kaydet", "kaydetme" or "vazgec" (also for Esc and a closed box).
  using Soru = std::function<std::string(QWidget*)>;

  // ---- what other windows and the smoke check read
  const std::optional<std::pair<std::string, std::string>>& son_iletisi() const { return son_ileti; }
  SonucPtr hesap_sonucu() const override { return sonuc; }
  const std::vector<ag::Kati>& model_katilari() const override { return katilar; }
  int64_t secili_kati() const override { return kati_no; }
  const std::vector<int64_t>& secili_yuz_numaralari() const override { return secili; }
  std::string step_yolu() const override { return yol.value_or(""); }
  std::optional<std::string> hesap_dosyasi_yolu() const override { return hesap_yolu; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // ---- steps that the window's files and its tests (PencereErisimi, pencere_ic.h) reach
  QMessageBox* _destek_kutusu() const;
  // The message box: kind "hata", "uyari", anything else an information box.
  void _ileti(const std::string& baslik, const std::string& metin, const std::string& tur = "bilgi");
  bool _var() const { return kati.has_value() || montaj_kipi(); }
  void _baslik_yaz();
  std::pair<std::string, ag::Yuz> _yuz_bilgisi(int64_t no) const;
  sinir::YuzMetni _yuz_metni_islevi() const;
  int64_t _toplam_yuz() const;
  void _malzeme_tablosu_kur();
  std::set<int64_t> _bag_yuzleri() const;
  std::optional<std::string> _on_denetim() const;
  void _kati_degisti(int i);
  void _yuz_tiklandi(int no, bool ctrl);
  void _kuvvet_dugmesi();
  void _tablo_satiri(int r);
  void _dikis_sil();
  std::string _ozet(const hesap::Sonuc& r);
  // The worker's result and its error text (its progress lines and its end: _ilerleme, _is_bitti).
  void _bitti(SonucPtr r);
  void _hata(const std::string& metin);
  // Creates the idea folder's save folder before a dialog (no path) or a write into it.
  void _kayit_klasoru_ac(const std::optional<std::string>& yol = std::nullopt);

  const cozucu::Ayarlar cozucu_ayarlari_;

  // ---- the pages and the frame's controls
  HazirlikSayfasi* hazirlik_ = nullptr;
  SonucSayfasi* sonuc_sayfasi_ = nullptr;
  goruntu::Goruntu* goruntu_ = nullptr;
  RenkOlcegi* olcek_ = nullptr;
  QTabWidget* sekmeler_ = nullptr;
  ::kmq::hareket_paneli::HareketPaneli* hareket_paneli_ = nullptr;
  QAction* destek_eylemi_ = nullptr;
  ::kmq::civata_penceresi::CivataPenceresi* civata_penceresi_ = nullptr;
  QMessageBox* destek_kutusu_ = nullptr;
  // The window's file dialogs, unsaved-changes question and address opener: the desktop's
  // (pencere_ic.h) unless a test hands this window others (PencereErisimi).
  Diyalog acma_diyalogu;
  Diyalog kayit_diyalogu;
  Soru kaydet_sorusu;
  std::function<bool(const QUrl&)> adres_acici;

  // ---- the window's own steps
  void _durum_guncelle();
  void _degisiklik();
  void _eskidi();
  void _sekme_degisti(int i);
  bool _kaydedilsin_mi();
  // The static analysis or the motion tab's run is on its worker.
  bool _hesap_suruyor() const;
  double _kosegen(const hesap::Sonuc& r) const;
  void _secim_yaz();
  std::string _yuz_aciklamasi(int64_t no) const;
  void _renkleri_yaz();
  void _renk_etiketi_yaz();
  void _kosul_ekle(const sinir::Kosul& k);
  void _liste_yaz();
  void _dikis_listesi();
  void _yercekimi(bool acik);
  void _kosul_secildi(int i);
  void _devir_yaz();
  void pdf_kaydet_sor();
  bool hesap_kaydet_sor(bool farkli = false);
  void hesap_ac_sor();
  // Makes r the window's result: scale option, display list, summary, result tab, drawing.
  void _sonucu_yukle(SonucPtr r);
  // The worker's progress line and the thread's end.
  void _ilerleme(const std::string& metin);
  void _is_bitti();
  // Reads the picked point (tiklanan) on the last drawing: marker, label, status bar; the value.
  double _tik_yaz();
  // Solid (from 1) owning node i of an assembly result's joined mesh.
  int64_t _dugum_katisi(int64_t i) const;

  // ---- what the motion tab and the bolt dialog reach (hareket_arayuzu.h, pencere_hizmetleri.h)
  QWidget* ust_pencere() override { return this; }
  void kayit_klasorunu_ac() override { _kayit_klasoru_ac(); }
  void ileti(const std::string& baslik, const std::string& metin, const std::string& tur) override;
  void durum_yaz(const std::string& metin) override;
  bool montaj_gosterimi() const override { return montaj_kipi(); }
  std::string ana_malzeme() const override;
  std::map<int64_t, std::string> kati_malzeme_metinleri() const override;
  std::optional<std::string> proje_rapor_onerisi() const override;
  goruntu::Goruntu* gorunum() override { return goruntu_; }
  void olcegi_gizle() override;
  void renkleri_yaz() override { _renkleri_yaz(); }
  bool statik_hesap_suruyor() const override { return is_ != nullptr; }
  void ani_al(int64_t kati, const std::optional<std::string>& malzeme, const hareket::Aktarim& a) override;

  // The set-up page (HazirlikSayfasi) and the result page (SonucSayfasi), built in this order,
  // their signals bound to the window's operations.
  QWidget* _hazirlik();
  // step_ac's two halves: reading (none after its box) and showing the solids read.
  std::optional<std::vector<ag::Kati>> _step_oku(const std::string& yol);
  void _step_kur(const std::string& yol, std::vector<ag::Kati> okunan);
  // Steps of hesap_ac; a false return ends the opening (after a box where one is due).
  bool hesap_dosyasini_oku(const std::string& dosya, hesap_dosyasi::Acilan& a);
  bool step_yerini_sor(const std::string& dosya, hesap_dosyasi::Acilan& a);
  bool kayitli_kati_var(const hesap_dosyasi::Kurgu& k, const std::vector<ag::Kati>& okunan);
  // What the opening builds before the window changes (defined in dosyalar.cpp).
  struct Acilis;
  void statik_sonucu_kur(const hesap_dosyasi::Acilan& a, Acilis& h);
  void hareketi_kur(const hesap_dosyasi::Acilan& a, Acilis& h);
  // The opening applied to the window: it no longer stops on the file's contents.
  bool acilisi_uygula(const std::string& dosya, const hesap_dosyasi::Acilan& a, Acilis& h);
  void kayitli_katiyi_sec(const hesap_dosyasi::Kurgu& k);
  size_t kosullari_yukle(const hesap_dosyasi::Kurgu& k);
  std::vector<int64_t> malzemeleri_yukle(const hesap_dosyasi::Kurgu& k);
  void secenekleri_yukle(const hesap_dosyasi::Kurgu& k);
  void statik_sonucu_yukle(const hesap_dosyasi::Acilan& a, Acilis& h);
  void hareketi_yukle(const hesap_dosyasi::Acilan& a, Acilis& h, std::vector<std::string>& notlar);
  void acilisi_bitir(const std::string& dosya, const hesap_dosyasi::Acilan& a, const std::vector<std::string>& notlar);
  QWidget* _sonuc_sayfasi();
  void hazirlik_bagla();
  void sonuc_sayfasi_bagla();
  void _menuler();
};

}  // namespace kmq::pencere
