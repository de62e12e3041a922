// The main window's "Sonuç" page: the result summary, the display choice and its options, back to
// the model, the report button and the picked point's value. It builds and owns its controls; the
// window writes what it shows and reads the choices through the calls below, and hears the user
// through its signals. GUI thread only.
#pragma once
#include <QString>
#include <QWidget>

#include <string>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kmq::hesap {
struct Sonuc;
}

namespace kmq::pencere {

struct PencereErisimi;

class SonucSayfasi : public QWidget {
  Q_OBJECT
  friend struct PencereErisimi;

 public:
  SonucSayfasi();

  // The page's controls (tests reach them through PencereErisimi, pencere_ic.h).
  struct Denetimler {
    QLabel* ozet_etiket = nullptr;
    QComboBox* gosterim_kutu = nullptr;
    QCheckBox* sekil_kutu = nullptr;
    QCheckBox* olcek_kutu = nullptr;
    QCheckBox* en_buyuk_kutu = nullptr;
    QPushButton* model_dugme = nullptr;
    QPushButton* sonuc_dugme = nullptr;
    QPushButton* pdf_dugme = nullptr;
    QLabel* nokta_etiket = nullptr;
  };

  // The solid changed: "Hesap yok", no point, no displays.
  void hesap_yok();
  // The set-up changed under the result shown (ozet: its summary).
  void eskidi(const std::string& ozet);
  // Enabled state from the window's facts: something loaded, a result held while no run goes.
  void durum_guncelle(bool var, bool sonuc_var);
  // A new result r: the scale-top box, no point, the display list with von Mises chosen.
  void sonucu_kur(const hesap::Sonuc& r);
  void ozet_yaz(const std::string& ozet);
  // The picked point's text.
  void nokta_yaz(const std::string& metin);
  // The kind ("vm", "u", "kip", "burk", "yor") and mode index (-1: none) of the chosen display,
  // and its text.
  std::pair<QString, int> gosterim() const;
  std::string gosterim_adi() const;
  // The options: deformed shape, scale top outside supports (and bonds), the largest value marked.
  bool sekil() const;
  bool olcek_disi() const;
  bool en_buyuk() const;

 signals:
  void ciz_istendi();
  void model_istendi();
  void pdf_istendi();

 private:
  Denetimler d_;
};

}  // namespace kmq::pencere
