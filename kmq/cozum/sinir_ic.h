// Steps of the conditions' texts and loads for their tests; not part of the module's contract.
#pragma once
#include "kmq/cozum/sinir.h"

namespace kmq::sinir {

// A number, a vector and a face list as the conditions' texts write them.
std::string sayi(double x);
std::string vektor(const std::vector<double>& v);
std::string liste(const YuzListesi& yuzler);
std::string yuzler(const YuzListesi& yuzler, const YuzMetni& yuz_metni = {});
// Raises SinirHatasi on the first face number out of 1..kati_yuz_sayisi or absent from the mesh.
void denetle(const ag::Ag& ag, const YuzListesi& yuzler, int64_t kati_yuz_sayisi);
// Bearing shares of the triangles tri: row e, column 3a + i (local node a, direction i), N.
SatirMatris<18> yatak_payi(const ag::Ag& ag, const YatakYuku& y, const Sinir6& tri);

}  // namespace kmq::sinir
