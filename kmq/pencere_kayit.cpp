// Main window: proposed output paths and the idea folder's save folder.
#include <filesystem>
#include <string>
#include <system_error>

#include "kmq/devir.h"
#include "kmq/gunluk.h"
#include "kmq/hesap_dosyasi.h"
#include "kmq/pencere.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

// With an idea folder the paths come from devir; without one they lie beside the loaded file:
// "/a/Kol.v2.STEP" gives "/a/Kol.v2_hesap_raporu.pdf" for any tur other than "velk".
std::string AnaPencere::kayit_onerisi(const std::string& tur) const {
  const std::string step = yol.value_or("");
  std::pair<fs::path, fs::path> cift;
  if (proje && !proje->empty()) {
    cift = devir::cikti_yollari(*proje, step);
  } else {
    // Only the last extension goes; folder and letter case stay.
    const fs::path ad = fs::path(step).filename();
    const std::string uzanti = ad.extension().string();
    // Cuts by length from the original string, so the folder part is kept character for character.
    const std::string kok = step.substr(0, step.size() - uzanti.size());
    cift = {kok + hesap_dosyasi::UZANTI, kok + "_hesap_raporu.pdf"};
  }
  return (tur == "velk" ? cift.first : cift.second).string();
}

// With yol_ given, creates the folder only if that file would lie directly in it; without yol_,
// always.
void AnaPencere::_kayit_klasoru_ac(const std::optional<std::string>& yol_) {
  if (!proje || proje->empty()) return;
  std::error_code h;
  const fs::path klasor = fs::absolute(devir::kayit_klasoru(*proje), h).lexically_normal();
  if (yol_) {
    const fs::path ust = fs::absolute(fs::path(*yol_), h).lexically_normal().parent_path();
    if (ust != klasor) return;
  }
  // An existing folder is no error here; a failure is only logged and does not reach the caller.
  fs::create_directories(klasor, h);
  if (h) gunluk::yaz("Kayıt klasörü açılamadı: " + klasor.string() + " (" + h.message() + ")");
}

}  // namespace kmq::pencere
