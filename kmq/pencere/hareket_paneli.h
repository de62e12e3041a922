// The "Hareket" tab of the main window: the mechanism set-up (joints, ground solids, springs,
// couplings, external loads, motors, run settings), its element lists and choosers, the motion
// input built from it and the stored set-up record; the run, result, plot and playback
// operations of the tab are declared in their own block below. It builds and owns its controls,
// its state and its run's worker; it asks the window through its narrow interface
// (hareket_arayuzu.h), the window reads it through the calls below and hears a set-up change
// through its signal. Threading: GUI thread only.
#pragma once
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kmq/hareket/girdi.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/pencere/goruntu.h"
#include "kmq/pencere/hareket_arayuzu.h"
#include "kmq/pencere/hareket_isi.h"
#include "kmq/temel/json.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QThread;
class QTimer;

namespace kmq::pencere {
struct PencereErisimi;
}

namespace kmq::hareket_paneli {

class Grafik;

// ---------------------------------------------------------------- tables

struct YerCekimi {
  std::string_view ad;
  std::optional<hareket::Ucluk> vektor;  // mm/s²; none = no gravity
};
inline const std::array<YerCekimi, 4> YER_CEKIMLERI{{{"Yok", std::nullopt},
                                                     {"−z (9,81 m/s²)", hareket::Ucluk{0.0, 0.0, -9810.0}},
                                                     {"−y (9,81 m/s²)", hareket::Ucluk{0.0, -9810.0, 0.0}},
                                                     {"−x (9,81 m/s²)", hareket::Ucluk{-9810.0, 0.0, 0.0}}}};

struct Eksen {
  std::string_view ad;
  std::optional<hareket::Ucluk> vektor;  // none = from the picked cylinder or cone face
};
inline const std::array<Eksen, 4> EKSENLER{{{"Seçili yüzlerden (silindir ekseni)", std::nullopt},
                                            {"x", hareket::Ucluk{1.0, 0.0, 0.0}},
                                            {"y", hareket::Ucluk{0.0, 1.0, 0.0}},
                                            {"z", hareket::Ucluk{0.0, 0.0, 1.0}}}};

inline constexpr std::array<std::string_view, 3> GRAFIKLER{"Motor torku / kuvveti", "Motor hızı",
                                                           "Mafsal kuvvetleri (kesin bileşenler)"};

// Display name with its first letter in upper case ("döner" -> "Döner").
std::string buyuk_basla(std::string_view ad);

// Solid numbers of a ground text: ';' and blanks separate like ','; empty pieces are skipped.
// A number too long for 64 bits saturates; hesapla refuses it first (zemin_asimi).
std::vector<int64_t> zemin_oku(std::string_view metin);
// The first number of a ground text too long for 64 bits, as typed; absent when there is none.
std::optional<std::string> zemin_asimi(std::string_view metin);

// Summary lines of a result: motors, joints, then its warnings after an empty line.
std::string ozet_metni(const hareket::Sonuc& r);

// Carrier argument of bag_ekle: from the chooser (the default), none, or a joint number.
struct Seciciden {};
using Tasiyici = std::variant<Seciciden, std::nullopt_t, int64_t>;

class HareketPaneli : public QWidget {
  Q_OBJECT

 public:
  // No Qt parent of its own: the window puts it into the "Hareket" tab.
  explicit HareketPaneli(pencere::HareketPenceresi* p);
  // Waits for a run's worker to end.
  ~HareketPaneli() override;

  // The tab's controls (tests reach them through PencereErisimi, pencere_ic.h).
  struct Denetimler {
    // ---- joints
    QComboBox* tur_kutu = nullptr;
    QComboBox* eksen_kutu = nullptr;
    QDoubleSpinBox* mu_kutu = nullptr;
    QDoubleSpinBox* mus_kutu = nullptr;
    QDoubleSpinBox* sonum_kutu = nullptr;
    QPushButton* ekle_dugme = nullptr;
    QPushButton* oneri_dugme = nullptr;
    QListWidget* oneri_liste = nullptr;
    QPushButton* oneri_ekle_dugme = nullptr;
    QListWidget* mafsal_liste = nullptr;
    QPushButton* mafsal_sil_dugme = nullptr;
    QLineEdit* zemin_kutu = nullptr;
    // ---- springs
    QDoubleSpinBox* yay_k = nullptr;
    QDoubleSpinBox* yay_c = nullptr;
    QPushButton* yay_dugme = nullptr;
    QListWidget* yay_liste = nullptr;
    QPushButton* yay_sil_dugme = nullptr;
    // ---- couplings
    QComboBox* bag_tur = nullptr;
    QComboBox* bag_a = nullptr;
    QComboBox* bag_b = nullptr;
    QDoubleSpinBox* bag_oran = nullptr;
    QDoubleSpinBox* bag_basinc = nullptr;
    QComboBox* bag_tasiyici = nullptr;
    std::array<QDoubleSpinBox*, 4> bag_kam{};
    QPushButton* bag_dugme = nullptr;
    QListWidget* bag_liste = nullptr;
    QPushButton* bag_sil_dugme = nullptr;
    // ---- external loads
    std::array<QDoubleSpinBox*, 3> dis_F{};
    std::array<QDoubleSpinBox*, 3> dis_M{};
    QCheckBox* dis_kutle_merkezi = nullptr;
    QPushButton* dis_dugme = nullptr;
    QListWidget* dis_liste = nullptr;
    QPushButton* dis_sil_dugme = nullptr;
    // ---- motors and run settings
    QComboBox* motor_mafsal = nullptr;
    QComboBox* yasa_kutu = nullptr;
    QDoubleSpinBox* deger_kutu = nullptr;
    QDoubleSpinBox* sure_motor = nullptr;
    QDoubleSpinBox* pay_kutu = nullptr;
    QCheckBox* dogrusal_kutu = nullptr;
    QLineEdit* tanitma_kutu = nullptr;
    QPushButton* motor_dugme = nullptr;
    QListWidget* motor_liste = nullptr;
    QPushButton* motor_sil_dugme = nullptr;
    QComboBox* yercekimi_kutu = nullptr;
    QCheckBox* sure_oto = nullptr;
    QDoubleSpinBox* sure_kutu = nullptr;
    QSpinBox* adim_kutu = nullptr;
    QCheckBox* carpisma_kutu = nullptr;
    QPushButton* hesap_dugme = nullptr;
    QPlainTextEdit* ilerleme_kutu = nullptr;
    // ---- result area and hand-over to statics
    QLabel* ozet_etiket = nullptr;
    QPushButton* oynat_dugme = nullptr;
    QSlider* kaydirici = nullptr;
    QLabel* an_etiket = nullptr;
    QComboBox* grafik_kutu = nullptr;
    Grafik* grafik = nullptr;
    QPushButton* pdf_dugme = nullptr;
    QComboBox* govde_kutu = nullptr;
    QComboBox* sabit_kutu = nullptr;
    QPushButton* en_buyuk_dugme = nullptr;
    QPushButton* aktar_dugme = nullptr;
    // Layout pieces of the coupling rows, shown and hidden by the coupling type.
    QLabel* bag_oran_etiket = nullptr;
    QHBoxLayout* bag_kam_satir = nullptr;
    QFormLayout* bag_form = nullptr;
    // Playback: moves the slider every 40 ms.
    QTimer* zamanlayici = nullptr;
  };

  // The tab's state (tests reach it through PencereErisimi, pencere_ic.h).
  struct Durum {
    std::vector<hareket::Mafsal> mafsallar;
    std::vector<hareket::Motor> motorlar;
    std::vector<hareket::Mafsal> oneriler;
    std::vector<hareket::Yay> yaylar;
    std::vector<hareket::Bag> baglar;
    std::vector<hareket::DisYuk> dis_yukler;
    HareketSonucu sonuc;
    // The shown result predates a change of the set-up.
    bool eski = false;
    // The worker of the run under way; none between runs.
    QThread* is = nullptr;
    // Monotonic start instant of the latest run (s).
    double t0 = 0.0;
    // Faces of sticking joints at the shown instant.
    std::map<int64_t, goruntu::Renk> yapisik_yuzler;
    // The driver the runs call; empty: kmq::hareket::hesapla.
    HareketIsi::Surucu surucu;
  };

  // ---- what the window reads
  // A run is on its worker.
  bool calisiyor() const { return durum_.is != nullptr; }
  // The tab's result; none before a run or after the tab was cleared.
  const HareketSonucu& sonuc() const { return durum_.sonuc; }
  // Faces of sticking joints at the shown instant, merged last into the window's face colours.
  const std::map<int64_t, goruntu::Renk>& yapisik_yuzler() const { return durum_.yapisik_yuzler; }

  // ---- set-up operations
  // Enables the set-up buttons (model open, no run) and the result controls (result, no run).
  void durum_guncelle();
  void mafsal_ekle(const std::optional<std::string>& tur = std::nullopt,
                   const std::optional<hareket::Ucluk>& eksen = std::nullopt);
  std::optional<hareket::Yay> yay_ekle(std::optional<double> k = std::nullopt, std::optional<double> c = std::nullopt);
  std::optional<hareket::Bag> bag_ekle(const std::optional<std::string>& tur = std::nullopt,
                                       std::optional<int64_t> a = std::nullopt, std::optional<int64_t> b = std::nullopt,
                                       std::optional<double> oran = std::nullopt,
                                       const std::optional<std::array<double, 4>>& kam = std::nullopt,
                                       std::optional<double> basinc = std::nullopt, Tasiyici tasiyici = Seciciden{});
  // F in N, M in N·m (stored in N·mm).
  std::optional<hareket::DisYuk> dis_yuk_ekle(const std::optional<hareket::Ucluk>& F = std::nullopt,
                                              const std::optional<hareket::Ucluk>& M = std::nullopt,
                                              std::optional<bool> kutle_merkezi = std::nullopt);
  void dis_yuk_sil();
  void bag_sil();
  void yay_sil();
  void oneri_getir();
  int onerileri_ekle(bool hepsi = false);
  void mafsal_sil();
  std::optional<hareket::Motor> motor_ekle(const std::optional<std::string>& yasa = std::nullopt,
                                           std::optional<double> deger = std::nullopt,
                                           std::optional<double> sure = std::nullopt,
                                           std::optional<int64_t> mafsal_sirasi = std::nullopt);
  void motor_sil();
  std::vector<int64_t> zemin() const;
  hareket::Girdi girdi() const;
  // The stored set-up (the input's object plus "sure_oto"); none when the tab holds no element.
  std::optional<json::Nesne> kurgu() const;
  // Clears the tab, then restores d (when it holds anything) and shows r (when given).
  void kurgu_yukle(const json::Deger* d, std::shared_ptr<const hareket::Sonuc> r = nullptr);
  void temizle();

  // ================================================================ runs, results, plots,
  // playback, hand-over to statics and the motion report (kmq/pencere/hareket_paneli_sonuc.cpp)

  // Starts a run on a worker; false when refused (no model, a run active, no joint, a ground solid
  // number past 64 bits: that one in the box of a failed run). bekle: keeps
  // handling events until the worker has ended and its reports are handled.
  bool hesapla(bool bekle = false);

  // Makes r the tab's result and brings summary, slider, plot, transfer choice and view to it;
  // without gorunume the view keeps what it shows (a static map of the file being opened).
  void sonucu_yukle(HareketSonucu r, bool gorunume = true);

  // Placements of the shown moving solids at sample s, by view index.
  std::map<int64_t, goruntu::Yerlesim> yerler(int64_t s) const;
  // (solid colours by view index, face colours by face number, event texts) at sample s.
  struct AnRenkleri {
    std::map<int64_t, goruntu::Renk> katilar;
    std::map<int64_t, goruntu::Renk> yuzler;
    std::vector<std::string> olaylar;
  };
  AnRenkleri an_renkleri(int64_t s) const;
  // The box the shown solids take over the whole motion (x0, y0, z0, x1, y1, z1; mm): their boxes'
  // corners at every sample. None without a result or a solid with a box.
  std::optional<std::array<double, 6>> supurulen_kutu() const;
  // True when the view shows every corner of the shown solids' boxes at sample s inside its window
  // (also while there is no view).
  bool gorunumde(int64_t s) const;
  // Shows sample s (the slider's value when none); nothing without a result. Without gorunume only
  // the instant's texts and the plot's cursor follow; the view is left as it is. Outside playback, an
  // instant the view does not hold whole fits the view to supurulen_kutu, as playback does.
  void goster(std::optional<int64_t> s = std::nullopt, bool gorunume = true);
  // Stops playback; puts moved solids back and clears motion colours when there were any.
  void yerine_koy();
  // Starts or stops playback.
  void oynat();
  // Stops playback.
  void durdur();

  // Moves the slider to the instant of the largest joint force on the chosen solid.
  void en_buyuk_ana_git();
  // Hands the shown instant of one solid to the static analysis; none when nothing was handed over.
  std::optional<hareket::Aktarim> aktar(std::optional<int64_t> kati = std::nullopt,
                                        std::optional<int64_t> sabit = std::nullopt);

  // Asks for the report's path and writes it.
  void pdf_kaydet_sor();
  // Writes the motion report (and the motion summary beside it); the page count, 0 on failure.
  int pdf_kaydet(const std::string& yol);
  // The report path offered to the user.
  std::string pdf_onerisi() const;

 signals:
  // The set-up changed (an element added or removed, a run setting, a finished run).
  void degisti();

 private:
  friend struct ::kmq::pencere::PencereErisimi;

  pencere::HareketPenceresi* const p_;
  Denetimler d_;
  Durum durum_;

  // ---- its own steps
  // The set-up changed: degisti is emitted; a shown result is marked stale once.
  void _degisti();
  // Picked faces as (solid, face of that solid) pairs, in pick order.
  std::vector<hareket::YuzCifti> _secili_yuzler() const;
  void _yasa_degisti();
  void _listeleri_yaz();
  void _bag_turu_degisti();
  // The worker's progress lines, error, result and end.
  void _ilerleme(const QString& metin);
  void _hata(const QString& metin);
  void _bitti(HareketSonucu r);
  void _is_bitti();
  // Feeds the plot with the kind chosen in grafik_kutu and puts its cursor on the slider's instant.
  void _grafik_yaz();
  void _oynat_adim();
  // Fills the fixed-joint chooser for the solid chosen in govde_kutu.
  void _govde_degisti();

  // ---- construction steps, in the constructor's order; each builder connects its own widgets and
  // returns its group box for the layout
  void zamanlayici_kur();
  QGroupBox* mafsal_grubu_kur();
  QGroupBox* yay_grubu_kur();
  QGroupBox* bag_grubu_kur();
  QGroupBox* dis_yuk_grubu_kur();
  QGroupBox* motor_grubu_kur();
  QGroupBox* sonuc_grubu_kur();
  QGroupBox* aktarim_grubu_kur();
};

}  // namespace kmq::hareket_paneli
