#pragma once

namespace tonewell::solvane::math
{
// The world's own double-precision sine, cosine, exponential, logarithm and arc tangents,
// the classic freely distributable algorithms bit for bit, so one start of the world gives
// the same sky on every machine and build. Pure, any thread. sin and cos hand arguments
// beyond 2^20 pi/2 to the platform (the world never goes there).
double sin (double x);
double cos (double x);
double exp (double x);
// Natural logarithm: log (0) = -inf, log (x < 0) = NaN, log (inf) = inf.
double log (double x);
double atan (double x);
// Heading of (east, north) is atan2 (east, north).
double atan2 (double y, double x);

// Lengths as the square root of the sum of squares: correctly rounded IEEE operations, alike
// everywhere (the platform's hypot may not be). Meant for the world's small values, which never
// overflow the squares. As the platform's hypot, an infinite component gives +inf even beside
// a NaN; otherwise a NaN gives NaN.
double hypot (double x, double y);
double hypot (double x, double y, double z);
} // namespace tonewell::solvane::math
