// Assembly model: edge of every solid, copies of one part meshed once, the block model with
// joined node numbering and global face numbers, and the assembly record Bilgi.
//
// Threads: everything runs on the caller's thread and keeps no state between calls; meshing
// goes through ag::ag_kur, which serialises the mesher itself.
#pragma once
#include <gp_Trsf.hxx>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag.h"
#include "kmq/json.h"
#include "kmq/malzeme.h"
#include "kmq/montaj/temas.h"
#include "kmq/tipler.h"

namespace kmq::montaj {

// ---------------------------------------------------------------- edges and copies
// kenar absent or 0: automatic, from the total volume; every solid capped at half its smallest box side.
std::vector<double> kenarlar(const std::vector<ag::Kati>& katilar, std::optional<double> kenar = std::nullopt,
                             int64_t hedef = ag::HEDEF_ELEMAN);

using Tasima = Eigen::Matrix<double, 3, 4, Eigen::RowMajor>;   // [R | t]
Tasima _matris(const gp_Trsf& trsf);
// Motion carrying solid ka onto kb; absent when it is not rigid (mirror, scale).
std::optional<Tasima> tasima(const ag::Kati& ka, const ag::Kati& kb);

struct IkizGrubu {
  int64_t temsilci = 0;
  std::vector<int64_t> kopyalar;
  bool operator==(const IkizGrubu&) const = default;
};
std::vector<IkizGrubu> ikiz_gruplari(const std::vector<ag::Kati>& katilar);
// The mesh moved by m; sure holds only "tasindi" = kaynak.
ag::Ag agi_tasi(const ag::Ag& a, const Tasima& m, int64_t kaynak);
// Copy source of a mesh ("tasindi"), 0 for a built mesh.
int64_t kaynak_no(const ag::Ag& a);
// "katı 5, 8, 11 ← 2; katı 6 ← 3"; empty without moved meshes.
std::string kopya_metni(const std::vector<ag::Ag>& aglar);

struct AglarSonucu {
  std::vector<ag::Ag> aglar;
  std::vector<double> kenarlar;   // the edges used (a group's smallest)
};
// Meshes every group once (ag_kur with snapping) and moves the mesh onto the copies.
AglarSonucu aglari_kur(const std::vector<ag::Kati>& katilar, const std::vector<double>& kenarlar_, double aci = 0.1,
                       const Ilerleme& ilerleme = {}, bool incelt = true,
                       const std::optional<ag::Kaynak>& ek_kaynak = std::nullopt);

// ---------------------------------------------------------------- block model
// Katıların ağları tek sistemde: düğümler art arda, yüz numaraları genel (katı sırasıyla kaydırılmış).
class Model {
 public:
  Model(std::vector<ag::Kati> katilar, std::vector<ag::Ag> aglar, std::vector<malzeme::Malzeme> malzemeler);

  std::vector<ag::Kati> katilar;
  std::vector<ag::Ag> aglar;
  std::vector<malzeme::Malzeme> malzemeler;
  std::vector<int64_t> dugum_ofset;
  std::vector<int64_t> yuz_ofset;
  ag::Ag ag;                   // joined mesh, global face numbers
  int64_t yuz_sayisi = 0;

  std::pair<int64_t, int64_t> dilim(int64_t kati_no) const;
  struct Matrisler {
    Seyrek K, M;
    std::vector<double> kutleler;   // kg
  };
  Matrisler kur() const;
  struct Gerilme {
    Gerilmeler s;
    Maske gecerli;
  };
  // Düğüm gerilmesi her katıda kendi malzemesiyle (katılar düğüm paylaşmaz).
  Gerilme gerilme(const Vektor& u) const;
  Seyrek geometrik(const Vektor& u) const;
};

// Block-diagonal joining of square CSR blocks.
Seyrek blok_kosegen(const std::vector<Seyrek>& bloklar);

// ---------------------------------------------------------------- bond summary
struct BagOzeti {
  int64_t kole = 0;
  int64_t ana = 0;
  std::vector<int64_t> kole_yuzler;
  std::vector<int64_t> ana_yuzler;
  bool ic_ice = false;
  double alan_cad_mm2 = 0.0;
  double hacim_mm3 = 0.0;                    // nested pairs only
  double k_N_mm3 = 0.0;
  int64_t nokta = 0;
  int64_t bagli_nokta = 0;
  double bagli_alan_mm2 = 0.0;
  std::optional<double> dikey_max_mm;        // touching pairs only; absent when nothing bonded
  bool operator==(const BagOzeti&) const = default;
  // Keys in their fixed order (touching: no hacim_mm3; nested: no dikey_max_mm).
  json::Nesne sozluk() const;
};

// ---------------------------------------------------------------- assembly record
struct Bilgi {
  std::vector<ag::Kati> katilar;
  std::vector<ag::Ag> aglar;
  std::vector<malzeme::Malzeme> malzemeler;
  std::vector<double> kenarlar;
  Temaslar temaslar;
  std::vector<IcIceKaydi> ic_ice;
  std::vector<BagOzeti> baglar;
  Kumeler kumeler;
  Maske bag_dugum;
  std::vector<int64_t> dugum_ofset;
  std::vector<double> kutleler;
  std::vector<std::string> uyarilar{};
  Sureler sureler{};

  std::pair<int64_t, int64_t> dilim(int64_t kati_no) const;
  std::string yuz_metni(const std::vector<int64_t>& yuzler) const;
  int64_t ag_adedi() const;
  // "13 katı (4 ağ: aynı parçalar bir kez ağlandı)" or "13 katı".
  std::string katilar_metni() const;
};

}  // namespace kmq::montaj
