#pragma once

namespace tonewell::solvane::math
{
// The world's own double-precision sine, cosine, exponential and arc tangents, the classic
// freely distributable algorithms bit for bit, so one start of the world gives the same sky
// on every machine and build. Pure, any thread. sin and cos hand arguments beyond
// 2^20 pi/2 to the platform (the world never goes there).
double sin (double x);
double cos (double x);
double exp (double x);
double atan (double x);
// Heading of (east, north) is atan2 (east, north).
double atan2 (double y, double x);
} // namespace tonewell::solvane::math
