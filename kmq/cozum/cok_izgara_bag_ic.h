// The multigrid's tied groups, shared by its sources: the slave unknowns taken out of the
// hierarchy with their exact solve, and the tied groups solved exactly between the finest
// smoothings.
#pragma once
#include <Eigen/SparseCholesky>
#include <deque>
#include <vector>

#include "kmq/cozum/cok_izgara.h"

namespace kmq::cozucu {

struct CokIzgara::Eleme {
  YariBlok K;
  KoleEleme e;
  // The slave block by its connected pieces (one bonded patch each), factorised on their own and
  // solved side by side: the slave unknowns (3 i + c) of each piece.
  struct Parca {
    std::vector<int> sd;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> L;
    mutable Vektor b, x;
  };
  std::deque<Parca> parcalar;  // in place: a factor does not move
  // A0's rows of the slave unknowns (3 i + c: node kole[i], component c)
  Seyrek Ks;
  // -A0's columns of the slave unknowns on the kept rows (3 j + c: kept node j), those rows alone.
  Seyrek Kk;
  std::vector<int> kk_satir;
  mutable Vektor r1, y1, bs, xs;
  // xs = Kss^-1 bs
  void kole_coz() const;
};

struct CokIzgara::AraBloklar {
  std::vector<int> sd;  // the groups' unknowns, group by group
  Seyrek A;             // their rows of the level's matrix
  struct Blok {
    int bas = 0, son = 0;  // its unknowns sd[bas] .. sd[son - 1]
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> L;
    mutable Vektor b, x;
  };
  std::deque<Blok> bloklar;   // in place: a factor does not move
  std::vector<int> buyukten;  // the groups by size, largest first
  mutable Vektor r;
};

}  // namespace kmq::cozucu
