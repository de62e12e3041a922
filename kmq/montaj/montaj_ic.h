// Inner steps the assembly module's files share beyond its contracts (temas.h, bag.h), and what its
// tests reach: triangle normals, weighted samples and the face distance of the contact search, the
// six-node triangle, its clamp and the slave points of the bonds, and the number text of the
// contact lines. Pure functions on the caller's thread; nothing is kept between calls.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "kmq/montaj/bag.h"
#include "kmq/temel/tipler.h"

namespace kmq::montaj {

// ---------------------------------------------------------------- sampling and distance
struct UcgenNormalleri {
  Noktalar n;   // unit normals (zero for a degenerate triangle)
  Vektor alan;  // mm²
};
// Unit normals and areas of the triangles (V, F). (_ucgen_normalleri)
UcgenNormalleri ucgen_normalleri(const Noktalar& V, const Ucgenler& F);
// Boxes (x0, y0, z0, x1, y1, z1) overlap with a gap of at most pay. (_kutular_degiyor)
bool kutular_degiyor(const std::array<double, 6>& a, const std::array<double, 6>& b, double pay);

struct AgirlikliOrnek {
  Noktalar noktalar;
  TamVektor ait;   // row of F of each sample
  Vektor agirlik;  // area share (mm²); a triangle's shares add up to its area
};
// Fan of samples from the apex opposite each triangle's shortest edge. aralik > 0. (_ornek_agirlikli)
AgirlikliOrnek agirlikli_ornekler(const Noktalar& V, const Ucgenler& F, double aralik, int64_t sinir_ = 400);
// Least distance of each point to a triangle of face b that faces it and whose box grown by
// tol holds it; +inf when none qualifies. The result does not depend on parca. (_yuze_uzaklik)
Vektor yuze_uzaklik(const Noktalar& P, const Noktalar& nP, const Noktalar& Vb, const Ucgenler& Fb, const Noktalar& nb,
                    double tol, double cos_sinir, int64_t parca = 4000000);

// Six significant digits, "g" style, decimal comma: 0.05 -> "0,05". (_sayi)
std::string alti_basamakli(double x);

// ---------------------------------------------------------------- six-node triangle
struct UcgenN {
  Satir6 N, dr, ds;  // m x 6, nodes [a, b, c, ab, bc, ca]
};
// Shape values and their r, s derivatives at the points (r[i], s[i]). (_ucgen_N)
UcgenN ucgen_N(const Vektor& r, const Vektor& s);
// r, s each into [0, 1]; where r + s > 1 both divided by r + s. (_kis)
std::pair<Vektor, Vektor> ucgene_kis(const Vektor& r, const Vektor& s);

// ---------------------------------------------------------------- slave points
struct KoleNoktalari {
  Noktalar x;  // nt*q x 3
  Vektor dA;   // nt*q area shares, mm²
};
// Slave points of the bond triangles and their area shares. (_kole_noktalari)
KoleNoktalari kole_noktalari(const ag::Ag& a, const Sinir6& ucgen, const Satir6& Nq, const Satir6& drq,
                             const Satir6& dsq, const Vektor& Wq);

}  // namespace kmq::montaj
