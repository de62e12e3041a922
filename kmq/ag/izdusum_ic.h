// Inner steps of the snapping that its file and its tests share: the labels of boundary nodes and
// their groups, and the nearest face of a label.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "kmq/ag/izdusum.h"
#include "kmq/temel/tipler.h"

namespace kmq::izdusum {

// Node -> label, nodes ascending.
using EtiketHaritasi = std::map<int64_t, Etiket>;
// Label -> ascending nodes, labels in the order of their lowest node.
using GrupHaritasi = std::vector<std::pair<Etiket, std::vector<int64_t>>>;

// Labels of the nodes found in the given columns of the boundary triangles. (_etiketler)
EtiketHaritasi etiket_haritasi(std::span<const int> sutunlar, const Sinir6& sinir, const TamVektor& sinir_yuz);
// Nodes grouped by equal label. (_gruplar)
GrupHaritasi grup_haritasi(const EtiketHaritasi& etiket);
// Nearest point over the faces of a label; at equal distance the earlier face wins. (_en_yakin_yuz)
Izdusum en_yakin_yuz(CadGeometri& geo, const Etiket& yuzler, const Noktalar& P);
// en_yakin_yuz for each (label, points) pair, all faces of all pairs in one batch. The pieces are
// the pairs' faces in order (pair by pair, each label's faces ascending): baslangic, when not
// empty, gives each piece's uv0 (see YuzIsi), and parcalar, when given, receives each piece's result.
std::vector<Izdusum> en_yakin_yuzler(CadGeometri& geo, std::span<const std::pair<const Etiket*, const Noktalar*>> isler,
                                     std::span<const ParametreCiftleri* const> baslangic = {},
                                     std::vector<Izdusum>* parcalar = nullptr);

}  // namespace kmq::izdusum
