#pragma once

namespace tonewell::tuner
{
// Row stride of the analysis' small matrices (at most 32 x 32).
constexpr int choleskyStride = 32;

// Solves A x = b for a symmetric positive definite A of size n <= 32 stored with a row
// stride of 32, in place: the lower triangle becomes the factor L and b becomes x.
// Returns false as soon as a pivot is not positive (A and b are then partly changed).
bool choleskySolve (double* matrix, double* rhs, int n) noexcept;
} // namespace tonewell::tuner
