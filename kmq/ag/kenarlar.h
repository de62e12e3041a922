// TET10 edge table: local node 4 + i is the mid-edge node between the corners KENARLAR[i].
#pragma once
#include <array>

namespace kmq::eleman {

inline constexpr std::array<std::array<int, 2>, 6> KENARLAR{{{0, 1}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}};

}  // namespace kmq::eleman
