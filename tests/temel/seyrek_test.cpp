// Sparse matrices hand their arrays over when moved: the large stiffness matrices are moved
// between stages, and a copy held twice the matrix at once.
#include <gtest/gtest.h>

#include <utility>

#include "kmq/temel/tipler.h"

using namespace kmq;

namespace {

Seyrek ornek() {
  Seyrek A(3, 3);
  A.insert(0, 0) = 2.0;
  A.insert(1, 2) = -1.0;
  A.insert(2, 1) = 4.0;
  A.makeCompressed();
  return A;
}

}  // namespace

TEST(Seyrek, TasinincaDizilerDevredilirKaynakBosKalir) {
  // Move construction, move assignment over a filled matrix, and assignment of a temporary.
  for (int durum = 0; durum < 3; ++durum) {
    Seyrek A = ornek();
    const double* deger = A.valuePtr();
    const int* sutun = A.innerIndexPtr();
    Seyrek B = ornek();
    if (durum == 0) {
      Seyrek C(std::move(A));
      B.swap(C);
    } else if (durum == 1) {
      B = std::move(A);
    } else {
      B = Seyrek(std::move(A));
    }
    EXPECT_EQ(B.valuePtr(), deger) << durum;
    EXPECT_EQ(B.innerIndexPtr(), sutun) << durum;
    EXPECT_EQ(B.coeff(1, 2), -1.0) << durum;
    EXPECT_EQ(B.nonZeros(), 3) << durum;
    EXPECT_EQ(A.rows(), 0) << durum;
    EXPECT_EQ(A.nonZeros(), 0) << durum;
  }
}
