// Supports and loads: immutable records addressed by CAD face numbers, the builders that
// take their geometry from CAD faces, and their conversion into the fixed-dof mask and the
// consistent nodal load vector.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kmq/temel/hatalar.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {
struct Ag;
struct Kati;
}  // namespace kmq::ag

namespace kmq::sinir {

using kmq::SinirHatasi;

// Three components along the global x, y, z axes.
using Vektor3 = std::array<double, 3>;
// Face numbers from 1, in the order given; repeats allowed.
using YuzListesi = std::vector<int64_t>;
// Text naming a face list (e.g. per solid in an assembly); empty = "yüz " and the numbers.
using YuzMetni = std::function<std::string(const YuzListesi&)>;

// Gravity along -z, mm/s².
inline constexpr Vektor3 G_STANDART{0.0, 0.0, -9810.0};
// Two unit normals point the same way when their dot product is at least 1 - PARALEL.
inline constexpr double PARALEL = 1e-6;

// The records are immutable values: fields are set at construction and read through
// accessors of the same name; a changed condition is a new record.

// Fixed support (clamped): every node on the faces is held in x, y and z.
class Sabit {
 public:
  explicit Sabit(YuzListesi yuzler) : yuzler_(std::move(yuzler)) {}
  const YuzListesi& yuzler() const { return yuzler_; }
  std::string aciklama(const YuzMetni& yuz_metni = {}) const;
  bool operator==(const Sabit&) const = default;

 private:
  YuzListesi yuzler_;
};

// Total force F (N) on the faces, spread as one uniform traction. dik: the signed magnitude
// of a force built normal to planar faces (positive pushes inward); absent for a vector.
class Kuvvet {
 public:
  Kuvvet(YuzListesi yuzler, Vektor3 F, std::optional<double> dik = std::nullopt)
      : yuzler_(std::move(yuzler)), F_(F), dik_(dik) {}
  const YuzListesi& yuzler() const { return yuzler_; }
  const Vektor3& F() const { return F_; }
  const std::optional<double>& dik() const { return dik_; }
  std::string aciklama(const YuzMetni& yuz_metni = {}) const;
  bool operator==(const Kuvvet&) const = default;

 private:
  YuzListesi yuzler_;
  Vektor3 F_;
  std::optional<double> dik_;
};

// Pressure p (MPa) normal to the faces; positive pushes the face inward.
class Basinc {
 public:
  Basinc(YuzListesi yuzler, double p) : yuzler_(std::move(yuzler)), p_(p) {}
  const YuzListesi& yuzler() const { return yuzler_; }
  double p() const { return p_; }
  std::string aciklama(const YuzMetni& yuz_metni = {}) const;
  bool operator==(const Basinc&) const = default;

 private:
  YuzListesi yuzler_;
  double p_;
};

// Gravity g (mm/s²) on the whole solid, applied through the consistent mass matrix.
class YerCekimi {
 public:
  explicit YerCekimi(Vektor3 g = G_STANDART) : g_(g) {}
  const Vektor3& g() const { return g_; }
  std::string aciklama(const YuzMetni& yuz_metni = {}) const;
  bool operator==(const YerCekimi&) const = default;

 private:
  Vektor3 g_;
};

// Bearing load of a pin or shaft: total force F (N) on cylindrical faces whose axis passes
// through nokta (mm) along eksen (any non-zero length, either sense).
class YatakYuku {
 public:
  YatakYuku(YuzListesi yuzler, Vektor3 F, Vektor3 nokta, Vektor3 eksen)
      : yuzler_(std::move(yuzler)), F_(F), nokta_(nokta), eksen_(eksen) {}
  const YuzListesi& yuzler() const { return yuzler_; }
  const Vektor3& F() const { return F_; }
  const Vektor3& nokta() const { return nokta_; }
  const Vektor3& eksen() const { return eksen_; }
  std::string aciklama(const YuzMetni& yuz_metni = {}) const;
  bool operator==(const YatakYuku&) const = default;

 private:
  YuzListesi yuzler_;
  Vektor3 F_;
  Vektor3 nokta_;
  Vektor3 eksen_;
};

// Inertia load of one motion instant (d'Alembert load plus gravity): per unit volume
// rho (g - a(x)), a(x) = a0 + alfa x (x - merkez) + omega x (omega x (x - merkez)).
// Units mm/s², rad/s², rad/s, mm; an: time of the instant (s), only shown.
class AtaletYuku {
 public:
  AtaletYuku(Vektor3 a0, Vektor3 alfa, Vektor3 omega, Vektor3 merkez, Vektor3 g = {0.0, 0.0, 0.0},
             std::optional<double> an = std::nullopt)
      : a0_(a0), alfa_(alfa), omega_(omega), merkez_(merkez), g_(g), an_(an) {}
  const Vektor3& a0() const { return a0_; }
  const Vektor3& alfa() const { return alfa_; }
  const Vektor3& omega() const { return omega_; }
  const Vektor3& merkez() const { return merkez_; }
  const Vektor3& g() const { return g_; }
  const std::optional<double>& an() const { return an_; }
  std::string aciklama(const YuzMetni& yuz_metni = {}) const;
  bool operator==(const AtaletYuku&) const = default;

 private:
  Vektor3 a0_, alfa_, omega_, merkez_, g_;
  std::optional<double> an_;
};

// Any support or load record. Load lists hold this type; a support among the loads is
// refused by yuk_vektoru ("Bilinmeyen yük: ...").
using Kosul = std::variant<Sabit, Kuvvet, Basinc, YerCekimi, YatakYuku, AtaletYuku>;
using Yuk = Kosul;

// The face list of a support or load record; nullptr for gravity and inertia loads, which name none.
inline const YuzListesi* yuz_listesi(const Kosul& kayit) {
  return std::visit(
      [](const auto& k) -> const YuzListesi* {
        if constexpr (requires { k.yuzler(); })
          return &k.yuzler();
        else
          return nullptr;
      },
      kayit);
}

// One-line Turkish description of any record.
std::string aciklama(const Kosul& kayit, const YuzMetni& yuz_metni = {});
// Readable debug form: kind name and field values.
std::string temsil(const Kosul& kayit);

// Bearing load on cylindrical faces of one solid, axis from the first face's CAD cylinder.
YatakYuku yatak_yuku(const ag::Kati& kati, const YuzListesi& yuzler, const Vektor3& F);
// Total force -buyukluk x (first face's outward normal) on planar faces facing one way.
Kuvvet dik_kuvvet(const ag::Kati& kati, const YuzListesi& yuzler, double buyukluk);

// (fixed-dof mask 3n, fixed-node mask n) of the supports.
std::pair<Maske, Maske> sabit_sd(const ag::Ag& ag, const std::vector<Sabit>& sabitler, int64_t yuz_sayisi);
// Consistent nodal load vector (3n, N); M is read only for gravity and inertia loads.
Vektor yuk_vektoru(const ag::Ag& ag, const std::vector<Yuk>& yukler, const Seyrek& M, int64_t yuz_sayisi);
// Sum of the load vector over the nodes per direction.
Nokta3 toplam_yuk(const Vektor& f);
// (areas, mean unit outward normals) of all boundary triangles, of those a Boolean mask over
// the triangles selects, or of the listed triangle indices in that order.
std::pair<Vektor, Noktalar> ucgen_alanlari(const ag::Ag& ag);
std::pair<Vektor, Noktalar> ucgen_alanlari(const ag::Ag& ag, const Maske& maske);
std::pair<Vektor, Noktalar> ucgen_alanlari(const ag::Ag& ag, const TamVektor& satirlar);

}  // namespace kmq::sinir

// Hashes agreeing with the value equality, so records can be set members and map keys.
template <>
struct std::hash<kmq::sinir::Sabit> {
  size_t operator()(const kmq::sinir::Sabit& k) const noexcept;
};
template <>
struct std::hash<kmq::sinir::Kuvvet> {
  size_t operator()(const kmq::sinir::Kuvvet& k) const noexcept;
};
template <>
struct std::hash<kmq::sinir::Basinc> {
  size_t operator()(const kmq::sinir::Basinc& k) const noexcept;
};
template <>
struct std::hash<kmq::sinir::YerCekimi> {
  size_t operator()(const kmq::sinir::YerCekimi& k) const noexcept;
};
template <>
struct std::hash<kmq::sinir::YatakYuku> {
  size_t operator()(const kmq::sinir::YatakYuku& k) const noexcept;
};
template <>
struct std::hash<kmq::sinir::AtaletYuku> {
  size_t operator()(const kmq::sinir::AtaletYuku& k) const noexcept;
};
