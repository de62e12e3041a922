// What the "Hareket" tab needs of the main window beyond its services (pencere_hizmetleri.h): the
// main and per-solid material texts, the idea folder's report proposal, recolouring faces, hiding
// the colour scale and taking a handed-over instant into the static set-up. The
// main window implements it; the tab sees no more.
// Threading: GUI thread only.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "kmq/hareket/sonuc.h"
#include "kmq/pencere/pencere_hizmetleri.h"

namespace kmq::goruntu {
class Goruntu;
}

namespace kmq::pencere {

// Text of a solid's material chooser that leaves it at the main material.
inline constexpr const char* ANA_MALZEME = "(ana malzeme)";

class HareketPenceresi : public PencereHizmetleri {
 public:
  // The main material's text, each solid's material text as typed.
  virtual std::string ana_malzeme() const = 0;
  virtual std::map<int64_t, std::string> kati_malzeme_metinleri() const = 0;
  // The report path the idea folder proposes; none without an idea folder.
  virtual std::optional<std::string> proje_rapor_onerisi() const = 0;

  // The 3D view (may be null) and hiding the colour scale when the view goes back to the solids.
  virtual goruntu::Goruntu* gorunum() = 0;
  virtual void olcegi_gizle() = 0;
  // Repaints the face colours (the tab's sticking faces are merged last).
  virtual void renkleri_yaz() = 0;
  // The static analysis is on its worker.
  virtual bool statik_hesap_suruyor() const = 0;
  // Takes a handed-over instant: chooses solid kati, sets its material (when given), makes the
  // instant's supports and loads the conditions, marks the result stale, shows the set-up tab.
  virtual void ani_al(int64_t kati, const std::optional<std::string>& malzeme, const hareket::Aktarim& a) = 0;

 protected:
  ~HareketPenceresi() = default;
};

}  // namespace kmq::pencere
