#pragma once

#include <cstdint>

namespace tonewell::copperwren
{
// A clock whose intervals have hashed lengths minimum + range x u^power: the planet, the
// eruptions, the rotor shadow and the lightning of the titan sky run on these. It keeps
// the interval it is in, so asking at a steady time walks only a step or two.
class RenewalClock
{
public:
    struct Phase
    {
        int index;
        double elapsed;
        double length;
    };

    RenewalClock (uint32_t seed, double minimum, double range, double power);

    // The interval that holds t; a t before the kept interval starts over from 0.
    Phase at (double t);
    double lengthOf (int index) const;

private:
    uint32_t seed;
    double minimum, range, power;
    int index = 0;
    double start = 0.0;
};
} // namespace tonewell::copperwren
