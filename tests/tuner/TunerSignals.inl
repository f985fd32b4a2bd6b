#pragma once

#include "tuner/TunerRing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::test
{
template <typename Tick>
void playInto (TunerRing& ring, const std::vector<float>& signal, double rate, Tick&& tick, int block)
{
    const auto tickEvery = (size_t) std::lround (0.03 * rate);
    size_t sinceTick = 0;
    for (size_t i = 0; i < signal.size(); i += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, signal.size() - i);
        ring.write (signal.data() + i, n);
        sinceTick += (size_t) n;
        if (sinceTick >= tickEvery)
        {
            sinceTick -= tickEvery;
            tick (i + (size_t) n);
        }
    }
}
} // namespace tonewell::test
