// The main window's "Hazırlık" page: part and files, handover notes, selection, supports and
// loads, materials, analysis options, fatigue with its load spectrum and weld seams, the run button
// and its log. It builds and owns its controls; the window writes what it shows and reads what it
// holds through the calls below, and hears the user through its signals (each emitted from the
// control's own signal, so the window's slot runs inside it). GUI thread only.
#pragma once
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"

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

struct PencereErisimi;

class HazirlikSayfasi : public QWidget {
  Q_OBJECT
  friend struct PencereErisimi;

 public:
  HazirlikSayfasi();

  // The page's controls (tests reach them through PencereErisimi, pencere_ic.h).
  struct Denetimler {
    QPushButton* kaydet_dugme = nullptr;
    QLabel* dosya_etiket = nullptr;
    QComboBox* kati_kutu = nullptr;
    QGroupBox* devir_kutu = nullptr;
    QLabel* devir_etiket = nullptr;
    QPushButton* devir_oneri_dugme = nullptr;
    QLabel* secim_etiket = nullptr;
    QLabel* renk_etiket = nullptr;
    QPushButton* sabit_dugme = nullptr;
    QComboBox* yon_kutu = nullptr;
    std::vector<QDoubleSpinBox*> F;
    QDoubleSpinBox* F_dik = nullptr;
    QLabel* F_dik_not = nullptr;
    QPushButton* kuvvet_dugme = nullptr;
    QPushButton* yatak_dugme = nullptr;
    QDoubleSpinBox* p_kutu = nullptr;
    QPushButton* basinc_dugme = nullptr;
    QCheckBox* yercekimi_kutu = nullptr;
    QListWidget* kosul_liste = nullptr;
    QPushButton* sil_dugme = nullptr;
    QComboBox* malzeme_kutu = nullptr;
    QLabel* malzeme_etiket = nullptr;
    QLabel* tablo_etiket = nullptr;
    QTableWidget* malzeme_tablo = nullptr;
    // One material chooser per solid of an assembly, in the table.
    std::map<int64_t, QComboBox*> kati_kutulari;
    QCheckBox* kenar_oto = nullptr;
    QDoubleSpinBox* kenar_kutu = nullptr;
    QCheckBox* incelt_kutu = nullptr;
    QSpinBox* frekans_kutu = nullptr;
    QSpinBox* burkulma_kutu = nullptr;
    QGroupBox* yorulma_kutu = nullptr;
    QFormLayout* yorulma_form = nullptr;
    QDoubleSpinBox* yorulma_R = nullptr;
    QCheckBox* yorulma_sonsuz = nullptr;
    QDoubleSpinBox* yorulma_N = nullptr;
    QHBoxLayout* cevrim_satiri = nullptr;
    QComboBox* yorulma_genlik = nullptr;
    QWidget* kollektif_kutu = nullptr;
    QTableWidget* kollektif_tablo = nullptr;
    QComboBox* kollektif_miner = nullptr;
    QDoubleSpinBox* kollektif_izin = nullptr;
    QGroupBox* dikis_kutu = nullptr;
    QListWidget* dikis_liste = nullptr;
    QComboBox* dikis_fat = nullptr;
    QDoubleSpinBox* dikis_t = nullptr;
    QComboBox* yorulma_yuzey = nullptr;
    QComboBox* yorulma_hasar = nullptr;
    QCheckBox* yorulma_muayene = nullptr;
    QCheckBox* yorulma_yakinsama = nullptr;
    QPushButton* hesap_dugme = nullptr;
    QPlainTextEdit* ilerleme_kutu = nullptr;
  };

  // ---- part, file label, handover notes
  // The solid choice filled for the solids read (an item for the whole assembly first), item 0
  // chosen, with its signals blocked.
  void katilari_yaz(const std::vector<ag::Kati>& katilar);
  // The solid number of item i of the solid choice; none for no such item.
  std::optional<int64_t> kati_numarasi(int i) const;
  // Chooses the solid no in the solid choice (kati_secildi follows); nothing when absent.
  void kati_sec(int64_t no);
  // The item of solid no (-1: absent) and making item i the chosen one: false, and no signal,
  // when it already is.
  int kati_sirasi(int64_t no) const;
  bool kati_sirasini_sec(int i);
  void dosya_yaz(const std::string& metin);
  // The handover notes (rich text; none hides the group) and whether the proposal button shows.
  void devir_yaz(const std::optional<std::string>& notlar, bool oneri);

  // ---- selection, colours, conditions
  void secim_yaz(const std::string& metin);
  void renk_yaz(const std::string& metin);
  // The condition list's lines, none selected, with its signals blocked.
  void kosullari_yaz(const std::vector<std::string>& satirlar);
  // The condition row the user selected; -1 for none.
  int secili_kosul() const;
  // Ticks the gravity box with its signals blocked.
  void yercekimi_yaz(bool acik);
  // The force as entered: along the face normal (dik_kuvvet) or by components (kuvvet).
  bool yuze_dik() const;
  std::array<double, 3> kuvvet() const;
  double dik_kuvvet() const;
  // Switches to the normal force and writes F into its box; the value the box holds.
  double dik_kuvvet_yaz(double F);
  double basinc() const;

  // ---- materials
  // The per-solid material table: one row per solid of an assembly, none otherwise.
  void malzeme_tablosunu_kur(const std::vector<ag::Kati>& katilar, bool montaj);
  // Selects row r of the material table without its signals; r < 0 clears the selection.
  void kati_satirini_sec(int r);
  // The material's properties under the main chooser; false (an error line shown) when not found.
  bool malzeme_bilgisi_yaz(const QString& ad);
  std::string ana_malzeme() const;
  void ana_malzeme_yaz(const std::string& ad);
  // The per-solid choices other than the main material (trimmed), and every choice as typed.
  std::map<int64_t, std::string> kati_malzemeleri() const;
  std::map<int64_t, std::string> kati_malzeme_metinleri() const;
  void kati_malzemesi_ata(int64_t no, const std::optional<std::string>& ad);
  // The main and per-solid materials from k; the solid numbers of k the table does not have.
  std::vector<int64_t> malzemeleri_yaz(const hesap_dosyasi::Kurgu& k);

  // ---- analysis options, fatigue, weld seams
  // Mesh edge (none: automatic), refinement, natural frequency and buckling mode counts.
  std::optional<double> kenar() const;
  bool incelt() const;
  int frekans_adedi() const;
  int burkulma_adedi() const;
  // The mesh and mode options into k, and from k (fatigue apart).
  void secenekleri_oku(hesap_dosyasi::Kurgu& k) const;
  void secenekleri_yaz(const hesap_dosyasi::Kurgu& k);
  // The fatigue group is ticked.
  bool yorulma_acik() const;
  // Fatigue settings with the window's weld seams; none while the group is unticked.
  std::optional<yorulma::Ayar> yorulma_ayari(const std::vector<kaynak::Dikis>& dikisler) const;
  void yorulma_ayarini_yaz(const std::optional<yorulma::Ayar>& ayar);
  void kollektif_blok_ekle(double p, double n, bool degisti = true);
  void _kollektif_blok_sil();
  std::vector<std::pair<double, double>> kollektif_bloklari() const;
  // The seam list's lines, the last line's tooltip, the row the user is on (-1: none), and the
  // plate thickness (none: from the CAD) and FAT class entered for a new seam.
  void dikisleri_yaz(const std::vector<std::string>& satirlar);
  void son_dikis_ipucu(const std::string& metin);
  int secili_dikis() const;
  std::optional<double> dikis_kalinligi() const;
  double dikis_fat() const;

  // ---- the run
  // Enabled state from the window's facts: something loaded, faces chosen, a run going, more
  // than one solid read.
  void durum_guncelle(bool var, bool secim, bool calisiyor, bool coklu_kati);
  // The run log: emptied when a run starts, a line per progress report.
  void ilerleme_temizle();
  void ilerleme_ekle(const std::string& satir);

 signals:
  void step_ac_istendi();
  void hesap_ac_istendi();
  void kaydet_istendi();
  void kati_secildi(int i);
  void devir_onerisi_istendi();
  void sabitle_istendi();
  void kuvvet_istendi();
  void yatak_yuku_istendi();
  void basinc_istendi();
  void yercekimi_degisti(bool acik);
  void kosul_secildi(int i);
  void kosul_sil_istendi();
  // The main material changed to one the table has; a per-solid choice changed.
  void malzeme_degisti();
  void kati_malzemesi_degisti();
  // The table's selected row (the smallest; -1: none), and a row clicked.
  void tablo_secildi(int r);
  void tablo_satiri_tiklandi(int r);
  void dikis_ekle_istendi();
  void dikis_sil_istendi();
  void hesap_istendi();
  // An option the calculation file keeps changed.
  void degisti();

 private:
  Denetimler d_;
  // The material names of the table; none, with the error kept, when the table cannot be read.
  std::vector<std::string> malzeme_adlari_;
  std::optional<std::string> malzeme_hatasi_;

  // An editable material chooser over adlar (bas first when given), completing Turkish-folded names.
  QComboBox* _malzeme_kutusu(const std::vector<std::string>& adlar, const std::optional<std::string>& bas = {});
  // The cycle-count row or the load spectrum, by the amplitude kind; the force boxes by direction.
  void _genlik_goster();
  void _yon_degisti(int i);

  // Steps of the constructor: the page's groups from the top, each returned to be added.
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

}  // namespace kmq::pencere
