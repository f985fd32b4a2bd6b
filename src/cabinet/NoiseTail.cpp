/*
 * Makes a repeatable noise tail for a cabinet and returns it as a spectrum. The box's measurements
 * and driver count are hashed into a seed, the seeded generator fills an enveloped signal, and
 * that signal is scaled to unit energy before the forward transform.
 */
#include "cabinet/NoiseTail.h"

#include "cabinet/ComplexFft.h"
#include "cabinet/ModelMath.h"

#include <algorithm>
#include <cmath>

namespace cabir::synth
{
uint32_t boxNoiseSeed (const Cab& cab)
{
    uint32_t h = math::fnv1aStart;
    h = math::fnv1aStep (h, math::seedWord (cab.baffleWidthM));
    h = math::fnv1aStep (h, math::seedWord (cab.baffleHeightM));
    h = math::fnv1aStep (h, math::seedWord (cab.baffleDepthM));
    h = math::fnv1aStep (h, math::seedWord (static_cast<double> (cab.driverXy.size())));
    return h;
}

std::vector<std::complex<double>> noiseTail (double decayMs, const Cab& cab, size_t n, uint32_t salt)
{
    std::vector<std::complex<double>> values (n);
    uint32_t state = salt ^ boxNoiseSeed (cab);
    double energy = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double> (i) * 1000.0 / cab.sampleRate;
        const double u = static_cast<double> (math::xorshift32 (state)) * (1.0 / 2147483648.0) - 1.0;
        // The clamp is the fade-in: 0 up to 1 ms, 0.5 at 3.5 ms and 1 from 6 ms on.
        const double v = u * std::exp (-t / decayMs) * std::clamp ((t - 1.0) / 5.0, 0.0, 1.0);
        values[i] = v;
        energy += v * v;
    }
    // A tail too short to leave the silent part has no energy and stays all zeros, avoiding a
    // division by zero.
    if (energy > 0.0)
    {
        const double scale = 1.0 / std::sqrt (energy);
        for (auto& v : values)
            v *= scale;
    }
    fft (values, false);
    return values;
}
} // namespace cabir::synth
