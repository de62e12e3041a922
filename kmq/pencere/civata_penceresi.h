// The bolted-connection dialog of the main window: one bolt group (size, class, shear planes,
// preload, friction, positions, six loads), positions from hole faces, the load from an assembly
// result, the check with its result text, and the bolted-connection report. It builds and owns its
// controls and its state; callers set and read values and the result through the calls below.
//
// Threading: GUI thread only. The dialog starts no thread; the check and the report run inside the
// button's handler. It reads the main window's selection, solids, result and paths, through the
// window's services (pencere_hizmetleri.h), only when a button needs them. No exception leaves a
// button handler (each runs inside pencere::koru).
#pragma once
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hesap/civata.h"
#include "kmq/pencere/pencere_hizmetleri.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace kmq::pencere {
struct PencereErisimi;
}

namespace kmq::civata_penceresi {

// The connection frame: centre (mm, model coordinates), unit bolt axis, unit u axis of the joint plane.
struct Cerceve {
  civata::Vek3 merkez{};
  civata::Vek3 normal{};
  civata::Vek3 u{};
};

// F_A, F_Qu, F_Qv (N), M_t, M_u, M_v (N·m), as the load boxes hold them.
using Yukler = std::array<double, 6>;
using Satirlar = std::vector<std::pair<std::string, std::string>>;

// Solid numbers of a text: ';' and blanks separate like ','; empty pieces dropped; each piece an
// optionally signed decimal integer (a number beyond int64 saturates). Absent when a piece is not one.
std::optional<std::vector<int64_t>> kume_oku(const std::string& metin);

class CivataPenceresi : public QDialog {
  Q_OBJECT

 public:
  // The interface resultant the dialog uses; civata::ara_yuz_bileskesi unless a test gives another.
  using Bileske = std::function<civata::AraYuzYuku(const hesap::Sonuc&, const std::vector<int64_t>&,
                                                   const civata::Vek3&, const civata::Vek3&, const civata::Vek3&)>;

  // Builds the whole dialog (not shown), with the main window as its Qt parent.
  explicit CivataPenceresi(pencere::PencereHizmetleri* pencere, Bileske bileske = {});

  // The dialog's controls (tests reach them through PencereErisimi, pencere_ic.h).
  struct Denetimler {
    QComboBox* boyut = nullptr;
    QComboBox* sinif = nullptr;
    QComboBox* kesme_yeri = nullptr;
    QSpinBox* kesme_sayisi = nullptr;
    QDoubleSpinBox* on_yuk = nullptr;
    QComboBox* tork_mu = nullptr;
    QComboBox* tork_bas = nullptr;
    QLabel* tork_etiket = nullptr;
    QDoubleSpinBox* mu = nullptr;
    QSpinBox* yuzey_sayisi = nullptr;
    QTableWidget* konum_tablo = nullptr;
    QDoubleSpinBox* F_A = nullptr;
    QDoubleSpinBox* F_Qu = nullptr;
    QDoubleSpinBox* F_Qv = nullptr;
    QDoubleSpinBox* M_t = nullptr;
    QDoubleSpinBox* M_u = nullptr;
    QDoubleSpinBox* M_v = nullptr;
    QLineEdit* kume = nullptr;
    QPlainTextEdit* sonuc_metni = nullptr;
  };

  // What the dialog holds besides its boxes (tests reach it through PencereErisimi, pencere_ic.h).
  struct Durum {
    // The frame from the hole faces, turned by the assembly load when it points the other way.
    std::optional<Cerceve> cerceve;
    // The latest check's result.
    std::optional<civata::Sonuc> sonuc;
    // The load boxes' values as taken from the assembly result, and where they came from.
    std::optional<std::pair<Yukler, Satirlar>> montaj_yuku;
    // The tightening table's row of the preload taken.
    std::optional<json::Nesne> tork;
  };

  // ---- what the window reads
  // The latest check's result; none before a check or after a refused one.
  const std::optional<civata::Sonuc>& sonuc() const { return durum_.sonuc; }
  // The six load boxes' values.
  Yukler yukler() const;

  // ---- positions and load
  // Appends a row (u, v) in mm; each cell fits its value to ±1000000 and 2 decimals.
  void konum_ekle(double u, double v);
  // "Konumu sil": the current row, or the first when none is current; nothing on an empty table.
  void konum_sil();
  std::vector<civata::Cift> konumlar() const;
  // Frame and positions from hole faces (the main window's selection when absent); false after a warning.
  bool deliklerden_al(const std::optional<std::vector<int64_t>>& yuzler = std::nullopt);
  // The load as the interface resultant of the main window's assembly result; false after a warning.
  bool montajdan_al();
  // Rows that say where the load came from; absent when no load was ever taken from an assembly.
  std::optional<Satirlar> yuk_kaynagi() const;

  // ---- preload, check, report
  bool tablodan_al();
  civata::Baglanti baglanti() const;
  // The result (kept as sonuc()) or nullptr when the check refused the input.
  const civata::Sonuc* hesapla();
  void pdf_kaydet_sor();
  // Pages written; 0 when no report was written.
  int pdf_kaydet(const std::string& yol);

 private:
  friend struct ::kmq::pencere::PencereErisimi;
  pencere::PencereHizmetleri* const p_;
  Bileske bileske_;
  Denetimler d_;
  Durum durum_;
  // Message box of the main window under the dialog's title.
  void uyar(const std::string& metin);
};

}  // namespace kmq::civata_penceresi
