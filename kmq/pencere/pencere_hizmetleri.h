// What the main window offers the tabs and dialogs it holds: the message box and status line, the
// model's solids and the chosen solid, the picked faces, the open files, the static result and
// the report's save folder. The main window implements it; the bolted-connection dialog sees no
// more, the motion tab sees it with its own needs added (hareket_arayuzu.h).
// Threading: GUI thread only, except koru (any thread: see hata_kancasi in pencere_ic.h).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kmq/ag/kayit.h"

class QWidget;

namespace kmq::hesap {
struct Sonuc;
}

namespace kmq::pencere {

// Runs f; an exception is handed to the window's uncaught-error hook with yer as its location,
// never thrown on.
void koru(std::string_view yer, const std::function<void()>& f);

// A control inside a scrolling panel takes the mouse wheel only while it has the focus: w gets
// Qt::StrongFocus (the wheel gives it none) and, while neither it nor a child of it has the focus,
// a wheel over it goes on to the widgets around it, so the scroll area scrolls. Outside a scroll
// area w keeps the wheel. One filter object of the application serves every such control.
void tekerlek_odakta(QWidget* w);
// The same for every combo box, spin box and slider under kok.
void tekerlek_odakta_hepsi(QWidget* kok);

class PencereHizmetleri {
 public:
  // The window itself, as the Qt parent of a dialog.
  virtual QWidget* ust_pencere() = 0;
  // The message box: kind "hata", "uyari", anything else an information box.
  virtual void ileti(const std::string& baslik, const std::string& metin, const std::string& tur = "bilgi") = 0;
  // A line in the status bar.
  virtual void durum_yaz(const std::string& metin) = 0;

  // The model's solids (empty: no model open) and the chosen solid (0: the whole assembly).
  virtual const std::vector<ag::Kati>& model_katilari() const = 0;
  virtual int64_t secili_kati() const = 0;
  // The whole assembly is chosen: face numbers run over all solids.
  virtual bool montaj_gosterimi() const = 0;
  // Picked faces (the view's face numbers), in pick order.
  virtual const std::vector<int64_t>& secili_yuz_numaralari() const = 0;
  // The STEP path ("" without one) and the calculation file the set-up was last saved to or
  // opened from.
  virtual std::string step_yolu() const = 0;
  virtual std::optional<std::string> hesap_dosyasi_yolu() const = 0;

  // The static result shown; null without one.
  virtual std::shared_ptr<const hesap::Sonuc> hesap_sonucu() const = 0;
  // Proposed path of the calculation file ("velk") or of the report (anything else).
  virtual std::string kayit_onerisi(const std::string& tur) const = 0;
  // Creates the idea folder's save folder before a save dialog; nothing without an idea folder.
  virtual void kayit_klasorunu_ac() = 0;

 protected:
  ~PencereHizmetleri() = default;
};

// The sentence that refuses a report when it or a summary beside it (yazilacaklar) would be the
// window's open STEP or calculation file; none when the report may be written there.
std::optional<std::string> girdi_engeli(const std::vector<std::filesystem::path>& yazilacaklar,
                                        const PencereHizmetleri& p);

// The same sentence for a calculation file that would be the open STEP file; the open calculation
// file itself may be written again.
std::optional<std::string> hesap_dosyasi_engeli(const std::filesystem::path& hedef, const PencereHizmetleri& p);

// A report name to offer in a save dialog: oneri, or only its folder when oneri would be one of
// the open files.
std::string guvenli_oneri(const std::string& oneri, const PencereHizmetleri& p);

}  // namespace kmq::pencere
