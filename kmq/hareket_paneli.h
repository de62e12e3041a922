// The "Hareket" tab of the main window. This build has no mechanism input and no motion run:
// the panel holds empty element lists and no result, and its operations act as for that state.
// Threading: GUI thread only.
#pragma once
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kmq/goruntu.h"
#include "kmq/hareket_girdi.h"
#include "kmq/hareket_sonuc.h"

class QLabel;
class QThread;
class QTimer;

namespace kmq::pencere {
class AnaPencere;
}

namespace kmq::hareket_paneli {

class HareketPaneli : public QWidget {
  Q_OBJECT

 public:
  // No Qt parent of its own: the window puts it into the "Hareket" tab.
  explicit HareketPaneli(pencere::AnaPencere* p);

  pencere::AnaPencere* const p;
  std::vector<hareket::Mafsal> mafsallar;
  std::vector<hareket::Motor> motorlar;
  std::vector<hareket::Mafsal> oneriler;
  std::vector<hareket::Yay> yaylar;
  std::vector<hareket::Bag> baglar;
  std::vector<hareket::DisYuk> dis_yukler;
  std::shared_ptr<const hareket::Sonuc> sonuc;
  QThread* is_ = nullptr;
  bool eski = false;
  // Faces of sticking joints at the shown instant, merged last into the window's face colours.
  std::map<int64_t, goruntu::Renk> _yapisik_yuzler;
  QTimer* zamanlayici = nullptr;
  QLabel* ozet_etiket = nullptr;
  QLabel* an_etiket = nullptr;

  // Enabled states of the panel's own controls (none in this build).
  void durum_guncelle();
  // Shows instant s of the motion result; nothing without a result.
  void goster(std::optional<int> s = std::nullopt);
  // Stops playback; puts moved solids back and clears motion colours when there were any.
  void yerine_koy();
  // Stops playback.
  void durdur();
  // Empties the lists and drops the result (another part was opened).
  void temizle();
};

}  // namespace kmq::hareket_paneli
