/*
 * Finds which interval holds a time by adding up hashed lengths from interval 0, keeping index and
 * start between calls so that forward queries resume where the last one ended.
 */
#include "worlds/titan/RenewalClock.h"

#include <cmath>

namespace tonewell::copperwren
{
RenewalClock::RenewalClock (uint32_t s, double minimumLength, double lengthRange, double lengthPower)
    : seed (s), minimum (minimumLength), range (lengthRange), power (lengthPower)
{
}

double RenewalClock::lengthOf (int i) const
{
    uint32_t e = (((uint32_t) i ^ 0x9E3779B9u) * 0x85EBCA6Bu) ^ seed;
    e ^= e >> 13;
    e *= 0xC2B2AE35u;
    e ^= e >> 16;
    const double u = e / 4294967296.0;
    return minimum + range * std::pow (u, power);
}

RenewalClock::Phase RenewalClock::at (double t)
{
    if (t < start)
    {
        index = 0;
        start = 0.0;
    }
    double length = lengthOf (index);
    // Lengths must be positive for this walk to advance; a time exactly on an end belongs to the
    // next interval.
    while (start + length <= t)
    {
        start += length;
        ++index;
        length = lengthOf (index);
    }
    return { index, t - start, length };
}
} // namespace tonewell::copperwren
