// k-d tree (nanoflann) over the rows of a point array: the one adaptor of the program.
#pragma once
#include <nanoflann.hpp>

#include "kmq/temel/tipler.h"

namespace kmq {

// Reads the rows of P (not owned; must outlive the tree).
struct NoktaKumesi {
  const Noktalar* P;
  size_t kdtree_get_point_count() const { return static_cast<size_t>(P->rows()); }
  double kdtree_get_pt(size_t i, size_t d) const {
    return (*P)(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(d));
  }
  template <class B>
  bool kdtree_get_bbox(B&) const {
    return false;
  }
};
using NoktaAgaci =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, NoktaKumesi>, NoktaKumesi, 3, size_t>;

}  // namespace kmq
