// Bolted connections: bolt sizes, property classes and records, the bolt group check (rigid
// plate, EN 1993-1-8 resistances), the connection frame from hole faces, the interface load of
// an assembly result and the tightening-torque table.
//
// Threading: everything runs on the caller's thread. The torque-table cache is process-wide and
// unlocked; the program reads it from one thread (window, command line, smoke check).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"

namespace kmq::hesap {
struct Sonuc;
}

namespace kmq::civata {

using ::kmq::CivataHatasi;
using Cift = std::array<double, 2>;
using Vek3 = std::array<double, 3>;

// Nominal diameter (mm) -> coarse thread pitch (mm), in table order.
inline constexpr std::array<std::pair<int, double>, 17> HATVE{{{3, 0.5},
                                                               {4, 0.7},
                                                               {5, 0.8},
                                                               {6, 1.0},
                                                               {8, 1.25},
                                                               {10, 1.5},
                                                               {12, 1.75},
                                                               {14, 2.0},
                                                               {16, 2.0},
                                                               {18, 2.5},
                                                               {20, 2.5},
                                                               {22, 2.5},
                                                               {24, 3.0},
                                                               {27, 3.0},
                                                               {30, 3.5},
                                                               {33, 3.5},
                                                               {36, 4.0}}};

inline constexpr std::array<std::string_view, 5> SINIFLAR{"4.6", "5.6", "8.8", "10.9", "12.9"};

// Property class -> shear factor alpha_v.
inline constexpr std::array<std::pair<std::string_view, double>, 5> ALFA_V{
    {{"4.6", 0.6}, {"5.6", 0.6}, {"8.8", 0.6}, {"10.9", 0.5}, {"12.9", 0.5}}};

// Proof key -> display text, in proof order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> KANIT_ADLARI{{
    {"cekme", "çekme (F_t / F_t,Rd)"},
    {"kesme", "kesme (F_v / n_s F_v,Rd)"},
    {"birlesik", "kesme + çekme"},
    {"kayma_en", "kayma, ön yüklü (F_v / F_s,Rd)"},
    {"gerilme", "cıvata gerilmesi (F_V + F_A) / (A_s f_yb)"},
    {"acilma", "açılma (F_A / F_V)"},
    {"kayma_on_yuk", "kayma, ön yükle (F_Q / μ (F_V − F_A))"},
}};

// Head / tightening type key -> display text.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> BAS_ADLARI{{
    {"alti_kose", "altı köşe baş"},
    {"imbus", "imbus (silindirik başlı)"},
    {"somun", "somundan sıkma"},
}};

inline constexpr std::string_view KAYNAK =
    "EN 1993-1-8'e dayalı yaklaşık hesap (yayımlanmış formüller): rijit levha varsayımıyla cıvata "
    "grubu, çekme / kesme / birleşik / kaymaya dayanıklı dirençler; ön yüklü bağlantıda güvenli zarf "
    "(kuvvet oranı 1 ve 0)";

// Format tag of the tightening-torque table and its place below the program's data folder.
inline constexpr std::string_view TORK_BICIMI = "tavrel-tork-1";
inline constexpr std::array<std::string_view, 2> TORK_PAKETTE{"veri", "civata_tork.json"};

// Display text of a proof key or head key; the key itself when the table lacks it.
std::string_view kanit_adi(std::string_view anahtar);
std::string_view bas_adi(std::string_view anahtar);
// alpha_v of a normalised class text; CivataHatasi (class message) when it is not offered.
double alfa_v(std::string_view sinif_anahtari);

// One bolt group. Lengths mm, forces N, moments N·mm.
struct Baglanti {
  std::string boyut;               // "M12", "m12", "12", ...
  std::string sinif;               // "8.8", "8,8", ...
  std::vector<Cift> konumlar;      // (u, v) per bolt, bolt numbers from 1
  double F_A = 0.0;                // along n, positive = tension in the bolts
  Cift F_Q{0.0, 0.0};              // (u, v)
  double M_t = 0.0;                // about n
  double M_u = 0.0;                // about u
  double M_v = 0.0;                // about v
  bool kesme_disli = true;         // shear plane through the thread (A_s), else the shank
  int64_t kesme_duzlemi = 1;       // n_s
  std::optional<double> on_yuk{};  // preload F_V per bolt, N
  std::optional<double> mu{};      // friction coefficient of the interface
  int64_t surtunme_yuzeyi = 1;     // n_y
  double gamma_M2 = 1.25;
  double gamma_M3 = 1.25;
  double k_s = 1.0;
  std::optional<json::Nesne> tork{};  // a row of the tightening-torque table
};

// Ordered proof key -> usage ratio (insertion order is proof order).
using Kullanim = std::vector<std::pair<std::string, double>>;

struct CivataSonuc {
  int64_t no = 0;
  Cift konum{};
  double F_A = 0.0;
  double F_Q = 0.0;
  Kullanim kullanim;
  // The largest ratio (first of equal ones): (key, ratio); ("", -1) when empty.
  std::pair<std::string, double> en_buyuk() const;
};

// Deciding (bolt number, proof key, ratio); bolt 0 and an empty key when there is none.
struct Belirleyici {
  int64_t no = 0;
  std::string kanit;
  double oran = -1.0;
};

struct Sonuc {
  Baglanti baglanti;  // the record the check ran on, preload from the table included
  double d = 0.0, P = 0.0, A_s = 0.0, A_kesme = 0.0, f_ub = 0.0, f_yb = 0.0;
  double F_t_Rd = 0.0, F_v_Rd = 0.0, F_p_C = 0.0;
  std::vector<CivataSonuc> civatalar;
  std::vector<std::string> uyarilar;

  Belirleyici belirleyici() const;
  double karar() const { return belirleyici().oran; }
};

// Bolt size -> (d, P). A size given as a number appears in messages as an
// integer ("12") or a real ("12.0").
// CivataHatasi "Cıvata boyutu anlaşılmadı: '…' (ör. M12)." or "Cıvata boyutu …: yalnız iri diş …".
std::pair<double, double> boyut_coz(std::string_view boyut);
std::pair<double, double> boyut_coz(double boyut);
std::pair<double, double> boyut_coz(int64_t boyut);

// Stress area (mm²) with d2 = d − 0.6495 P, d3 = d − 1.2269 P.
double gerilme_alani(double d, double P);

// Property class -> (f_ub, f_yb) MPa from the material table, else from the class designation.
// CivataHatasi "Cıvata sınıfı …: 4.6, 5.6, 8.8, 10.9, 12.9 (paslanmaz A2 / A4 bu sürümde yok)."
std::pair<double, double> sinif_degerleri(std::string_view sinif);
std::pair<double, double> sinif_degerleri(double sinif);

// Rigid-plate distribution: axial forces (each ≥ 0), shear vectors, and whether some bolt came
// out in compression beyond −1e-9 N.
struct Dagilim {
  std::vector<double> A;
  std::vector<Cift> Q;
  bool basma = false;
};
Dagilim dagit(const Baglanti& b);

// The check. Writes the table row's preload into b.on_yuk when none was given.
Sonuc hesapla(Baglanti& b);

// ---- connection frame from hole faces

struct Cerceve {
  Vek3 merkez{};
  Vek3 normal{};                                     // unit, the first hole's sense
  Vek3 u{};                                          // not normalised
  std::vector<Vek3> noktalar;                        // hole points in the connection plane
  std::vector<Cift> konumlar;                        // (u, v) relative to merkez
  std::vector<std::pair<int64_t, int64_t>> atlanan;  // (solid, face) that are no cylinders
};

// Axis and point on the axis of a cylindrical face; absent for any other face.
struct DelikEkseni {
  Vek3 eksen{};
  Vek3 nokta{};
};
using DelikOkuyucu = std::function<std::optional<DelikEkseni>(const ag::Kati&, int64_t yuz)>;

// Frame of the hole faces (solid, face), solids counted from 1.
// CivataHatasi "Yüz yok: katı k, yüz y." or "Delik (silindir) yüzlerini seçin: her cıvata için bir delik."
Cerceve delik_cercevesi(const std::vector<ag::Kati>& katilar, const std::vector<std::pair<int64_t, int64_t>>& yuzler);

// (d · u, d · v) of every point, d = point − merkez, u made perpendicular to normal.
// CivataHatasi for a zero normal or a u axis parallel to it.
std::vector<Cift> duzlem_konumlari(const std::vector<Vek3>& noktalar, const Vek3& merkez, const Vek3& normal,
                                   const Vek3& u_ekseni);

// ---- interface load of an assembly result

struct AraYuzYuku {
  double F_A = 0.0;
  Cift F_Q{0.0, 0.0};
  double M_t = 0.0, M_u = 0.0, M_v = 0.0;
  Vek3 merkez{}, normal{}, u{}, v{};
  bool cevrildi = false;
};

// Resultant that the bonds pass from the cluster solids to the others, in the frame of the holes.
// The bond coupling is rebuilt from the stored assembly record; the axis is turned to point from
// the other solids towards the cluster and the centre moved along it onto the bonded interface.
// What the resultant rests on is checked first, each failure the calculation file's okunamadı
// sentence (HesapDosyasiHatasi): the rebuilt bonds are the stored bond summaries, the stored
// reactions and total load are finite, the stored conditions' loads sum to the total and the
// reactions balance it, and the displacements solve the bonded model (residual and reactions within
// hesap_dosyasi::DENGE_TOLERANSI of the loads). A cluster with no bonded interface to the other
// solids is CivataHatasi.
AraYuzYuku ara_yuz_bileskesi(const hesap::Sonuc& r, const std::vector<int64_t>& kume, const Vek3& merkez,
                             const Vek3& normal, const Vek3& u_ekseni);

// Three (label, value) rows that say where the loads came from.
std::vector<std::pair<std::string, std::string>> yuk_kaynagi_satirlari(std::string_view ad,
                                                                       const std::vector<int64_t>& kume,
                                                                       const AraYuzYuku& y);

// ---- tightening-torque table

// <executable folder>/veri/civata_tork.json
std::string tork_tablosu_yolu();
// The table read from yol, else KMQ_TORK_TABLOSU, else the default path; nullptr when there is
// no usable table there (missing, unreadable, bad JSON, another tag, rows incomplete). Cached per
// path text for the life of the process.
const json::Nesne* tork_tablosu(std::string_view yol = "");
// The first row of size, class, mu (within 1e-9) and head type. CivataHatasi when there is no
// table or no such row; boyut_coz's refusals pass through.
const json::Nesne& tork_satiri(std::string_view boyut, std::string_view sinif, double mu,
                               std::string_view bas = "alti_kose", const json::Nesne* tablo = nullptr);

}  // namespace kmq::civata
