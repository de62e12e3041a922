// Move operations of Eigen::SparseMatrix, read inside its class body (EIGEN_SPARSEMATRIX_PLUGIN,
// set for every target). Eigen 3.4 declares none, so std::move and every returned temporary
// copied all the arrays: twice the matrix for the moment of the copy. Moving hands the arrays
// over; the source is left an empty 0 x 0 matrix.
SparseMatrix(SparseMatrix&& other) noexcept : SparseMatrix() { swap(other); }
SparseMatrix& operator=(SparseMatrix&& other) noexcept {
  SparseMatrix alinan;
  alinan.swap(other);
  swap(alinan);
  return *this;
}
