// Boundary triangles of a TET10 mesh and their CAD faces (sampling, distances, face matching), and
// the checks of a mesh against its solid: the new mesh's volume, a cache file's soundness, its fit to
// the solid and the settings it was made at.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/tipler.h"

namespace kmq::ag {

// ---------------------------------------------------------------- tetrahedron tables
// Tetrahedron faces (a, b, c, d): for a positive element the normal of (a, b, c) points away from d.
inline constexpr std::array<std::array<int, 4>, 4> YUZ_KOSE = {
    {{1, 2, 3, 0}, {0, 3, 2, 1}, {0, 1, 3, 2}, {0, 2, 1, 3}}};
// Local mid-edge node of a corner pair (ascending); built from KENARLAR: KENAR_NO[a][b].
const std::array<std::array<int, 4>, 4>& KENAR_NO();

// ---------------------------------------------------------------- sampling and distance
struct Ornekler {
  Noktalar noktalar;
  TamVektor ait;  // triangle (row of F) of each sample
};
// Distance from p[i] to the triangle (a[i], b[i], c[i]); of one point to one triangle. (_nokta_ucgen_uzakligi)
Vektor nokta_ucgen_uzakligi(const Noktalar& p, const Noktalar& a, const Noktalar& b, const Noktalar& c);
double nokta_ucgen_uzakligi(const Nokta3& p, const Nokta3& a, const Nokta3& b, const Nokta3& c);

// ---------------------------------------------------------------- boundary and face matching
Sinir6 sinir_ucgenleri(const Noktalar& dugum, const Tet10& tet10);
TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                   const Vektor& aralik, int64_t aday = 12);
TamVektor yuz_esle(const Noktalar& dugum, const Sinir6& sinir, const Noktalar& V, const Ucgenler& F, const TamVektor& Y,
                   double aralik, int64_t aday = 12);
// Face no -> matched mesh area / CAD area - 1, in face order.
std::vector<std::pair<int64_t, double>> yuz_alan_farklari(const Ag& ag, const Kati& kati);

// A new mesh whose volume differs from its solid's by more than AG_HACIM_RED_SINIRI is no mesh of
// that solid (the solid as read or the mesh is wrong): AgHatasi "Katı <n> hesaplanamaz: ağın hacmi
// CAD hacminden %<d> farklı (…)" naming the AG_HACIM_YUZ_SAYISI faces whose mesh area departs most
// from their CAD area (beyond AG_HACIM_YUZ_SINIRI), or saying that none does. Smaller differences
// are the analysis's warning.
inline constexpr double AG_HACIM_RED_SINIRI = 0.05;
inline constexpr double AG_HACIM_YUZ_SINIRI = 0.02;
inline constexpr size_t AG_HACIM_YUZ_SAYISI = 3;
void ag_hacmi_denetle(const Ag& ag, const Kati& kati);
// The summed element volumes of a new mesh of solid kati_no; an element of zero volume is the
// mesher's failure on that solid: AgHatasi "Katı <n> ağlanamadı: ağda hacmi sıfır ya da sonlu olmayan eleman var; …".
double yeni_ag_hacmi(const Noktalar& dugum, const Tet10& tet10, int64_t kati_no);

// A mesh from a cache file fits a solid when its stored and its elements' volume are within
// AG_DOSYASI_HACIM_SINIRI of the solid's (AG_HACIM_RED_SINIRI, the new mesh's own limit, where its
// stored fingerprint equals the solid's), no boundary face number exceeds the solid's face count,
// its boundary, face by face, covers the CAD faces (the summed area differences within
// AG_DOSYASI_ALAN_SINIRI of the solid's area and the area-weighted face-centre offsets within
// AG_DOSYASI_MERKEZ_SINIRI of its box diagonal: a mesh of a part of the same volume and face count
// but another shape fails there), and a stored fingerprint, where there is one, equals the solid's.
inline constexpr double AG_DOSYASI_HACIM_SINIRI = 0.02;
inline constexpr double AG_DOSYASI_ALAN_SINIRI = 0.05;
inline constexpr double AG_DOSYASI_MERKEZ_SINIRI = 0.02;
// The stored hacim and the mesh's sum of element volumes: one number written twice.
inline constexpr double AG_DOSYASI_HACIM_KAYDI = 1e-9;
// The mesh cache file is deflated at zlib's fastest level: on a real part a third of the default
// level's time for 3 % more bytes.
inline constexpr int AG_DOSYASI_DUZEYI = 1;
// Why the mesh is no sound TET10 mesh (the reason in a few words), empty when it is: coordinates
// not finite, node numbers out of range, kenar or hacim not finite and > 0, face numbers below 1,
// more nodes (10 e) or boundary triangles (4 e) than e elements can have, an element or boundary
// triangle using a node twice, an element of zero or undefined volume, a mid-edge node farther from
// its edge's middle than half the edge, boundary rows that are not the elements' free faces, a
// nominal edge beyond ten times the mesh's size. Ag::yukle refuses a file on it.
std::string ag_bozuklugu(const Ag& ag);
// What a cache's stored kenar and refinement list claim is held against the mesh itself: a
// refined face the solid has not, fewer elements than AG_DOSYASI_ELEMAN_ALT times the solid's
// volume in regular tetrahedra of edge kenar, or the longest edges (the 99th percentile of the
// corner edges) beyond AG_DOSYASI_KENAR_UST times kenar: a cache claiming a finer mesh than it
// holds. Sound meshes measured (18 parts and edges, refined and not): at least 0.50 times that
// count, the 99th percentile 1.08 to 2.00 times kenar.
inline constexpr double AG_DOSYASI_ELEMAN_ALT = 0.3;
inline constexpr double AG_DOSYASI_KENAR_UST = 2.5;
// A mesh whose snapping was put back whole has its boundary mid-edge nodes at their chords'
// middles, within this share of the solid's diagonal (they are written as the corners' mean).
inline constexpr double AG_DOSYASI_DUZ_SINIRI = 1e-9;
// Why the mesh does not fit the solid ("hacim ya da yüz sayısı tutmuyor", "yüzleri bu katının
// yüzlerine uymuyor", "yerel inceltme yüzü katıda yok", "kayıtlı kenar boyu ağın kenarlarına
// uymuyor", "sınır düğümleri CAD yüzlerinin üzerinde değil", "izdüşüm raporu ağa uymuyor": its
// counts are not this boundary's or a mesh put back whole is not straight-sided); empty when it
// fits. The stored hacim must be the mesh's own (AG_DOSYASI_HACIM_KAYDI); last and dearest, the
// boundary nodes are measured on the CAD faces they are tagged with (izdusum::oturma,
// izdusum::oturuyor). olculen, when given, receives for a mesh that fits its stored projection
// report with the distances measured (izdusum::Oturma's corner and mid-edge figures) in place of
// the stored ones.
// Whether the mesh was refined cannot be read off it (refined faces measured 0.2 to 4.6 times
// their target edge, the same faces unrefined from 0.3 times: narrow faces, curvature): the stored
// refinement list is taken as the file holds it.
std::string ag_uyusmazligi(const Ag& ag, const Kati& kati, std::optional<IzdusumRaporu>* olculen = nullptr);
// The settings a cache's mesh was made at, as it stores them, against those asked: its kenar equal
// to the asked edge (within AG_DOSYASI_AYAR_SINIRI, relative), its refinement list the rule's at
// that edge (inceltme_yuzleri, targets within the same bound) when refining and empty when not.
// What differs in a few words ("kenar 16 mm; istenen 8 mm"), empty when the settings agree. A
// cache of other settings is not used: the solid is meshed at the asked ones.
inline constexpr double AG_DOSYASI_AYAR_SINIRI = 1e-9;
std::string ayar_farki(const Ag& ag, const Kati& kati, double kenar, bool incelt);

}  // namespace kmq::ag
