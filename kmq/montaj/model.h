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

#include "kmq/ag/ag.h"
#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/inceltme.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/montaj/temas.h"
#include "kmq/temel/json.h"
#include "kmq/temel/tipler.h"

namespace kmq::montaj {

// ---------------------------------------------------------------- edges and copies
// kenar absent or 0: automatic, from the total volume; every solid capped at half its smallest box side.
std::vector<double> kenarlar(const std::vector<ag::Kati>& katilar, std::optional<double> kenar = std::nullopt,
                             int64_t hedef = ag::HEDEF_ELEMAN);
// Solids named at most in the sentence below (the finest first).
inline constexpr size_t SINIRLI_KATI_ADEDI = 5;
// The solids whose cap sets their edge below the common edge of kenarlar, with their caps, as one
// sentence for the out-of-memory answer (a larger --kenar cannot coarsen them); empty when the
// cap sets no solid's edge.
std::string kenar_siniri_metni(const std::vector<ag::Kati>& katilar, std::optional<double> kenar = std::nullopt,
                               int64_t hedef = ag::HEDEF_ELEMAN);

using Tasima = Eigen::Matrix<double, 3, 4, Eigen::RowMajor>;  // [R | t]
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

struct AglarSonucu {
  std::vector<ag::Ag> aglar;
  std::vector<double> kenarlar;  // the edges used (a group's smallest)
};
// Meshes every group once (izdusum::oturtulmus_ag) and moves the mesh onto the copies. ariza: a
// test's injected fault (ag::AgAyarlari::ariza), none by default.
AglarSonucu aglari_kur(const std::vector<ag::Kati>& katilar, const std::vector<double>& kenarlar_, double aci = 0.1,
                       const Ilerleme& ilerleme = {}, bool incelt = true,
                       const std::optional<ag::Kaynak>& ek_kaynak = std::nullopt, const ag::AgArizasi& ariza = {});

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
  ag::Ag ag;  // joined mesh, global face numbers
  int64_t yuz_sayisi = 0;

  std::pair<int64_t, int64_t> dilim(int64_t kati_no) const;
  struct Matrisler {
    Seyrek K, M;
    std::vector<double> kutleler;  // kg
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
// K becomes K + Kp (the bond stiffness), merged row by row on all threads into one new matrix;
// the old storage of K goes once the sum is built. std::invalid_argument when the sizes differ.
void bagi_ekle(Seyrek& K, const Seyrek& Kp);

}  // namespace kmq::montaj
