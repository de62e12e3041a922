// What the "Hareket" tab needs of the main window: the message box and status line, the model's
// solids and the chosen solid, the picked faces, recolouring faces, "set-up changed" and taking a
// handed-over instant into the static set-up. The main window implements it; the tab sees no more.
// Threading: GUI thread only, except koru (any thread: see _hata_kancasi in pencere.h).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/sonuc.h"

namespace kmq::goruntu {
class Goruntu;
}

namespace kmq::pencere {

// Text of a solid's material chooser that leaves it at the main material.
inline constexpr const char* ANA_MALZEME = "(ana malzeme)";

// Runs f; an exception is handed to the window's uncaught-error hook with yer as its location,
// never thrown on.
void koru(std::string_view yer, const std::function<void()>& f);

class HareketPenceresi {
 public:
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
  // The STEP path ("" without one), the main material's text, each solid's material text as typed.
  virtual std::string step_yolu() const = 0;
  virtual std::string ana_malzeme() const = 0;
  virtual std::map<int64_t, std::string> kati_malzeme_metinleri() const = 0;
  // The calculation file the set-up was last saved to or opened from.
  virtual std::optional<std::string> hesap_dosyasi_yolu() const = 0;
  // The report path the idea folder proposes; none without an idea folder.
  virtual std::optional<std::string> proje_rapor_onerisi() const = 0;

  // The 3D view (may be null) and hiding the colour scale when the view goes back to the solids.
  virtual goruntu::Goruntu* gorunum() = 0;
  virtual void olcegi_gizle() = 0;
  // Repaints the face colours (the tab's sticking faces are merged last).
  virtual void renkleri_yaz() = 0;
  // The motion set-up changed: the window's changed mark.
  virtual void kurgu_degisti() = 0;
  // The static analysis is on its worker.
  virtual bool statik_hesap_suruyor() const = 0;
  // Takes a handed-over instant: chooses solid kati, sets its material (when given), makes the
  // instant's supports and loads the conditions, marks the result stale, shows the set-up tab.
  virtual void ani_al(int64_t kati, const std::optional<std::string>& malzeme, const hareket::Aktarim& a) = 0;

 protected:
  ~HareketPenceresi() = default;
};

// The sentence that refuses a report when it or a summary beside it (yazilacaklar) would be the
// window's open STEP or calculation file; none when the report may be written there.
std::optional<std::string> girdi_engeli(const std::vector<std::filesystem::path>& yazilacaklar,
                                        const HareketPenceresi& p);

// A report name to offer in a save dialog: oneri, or only its folder when oneri would be one of
// the open files.
std::string guvenli_oneri(const std::string& oneri, const HareketPenceresi& p);

}  // namespace kmq::pencere
