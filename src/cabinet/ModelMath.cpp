#include "cabinet/ModelMath.h"

#include <cmath>

namespace cabir::synth::math
{
uint32_t seedWord (double v)
{
    const double word = std::round (v * 1000.0 + 1000000.0);
    if (! std::isfinite (word))
        return 0;
    // Wrap like a 32-bit value would; the words are small for any sensible cabinet.
    const double wrapped = std::fmod (word, 4294967296.0);
    return static_cast<uint32_t> (static_cast<int64_t> (wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
}
} // namespace cabir::synth::math
