#include "chain/AmpAlignment.h"

#include <cstring>

namespace tonewell::dsp
{
void AmpAlignment::align (LatencyLine& line, float* const* front, int width, int n, Run run, float* const* dry,
                          int latency) noexcept
{
    const bool delays = latency >= 1;
    switch (run)
    {
        case Run::crossfading:
            if (delays)
            {
                line.process (front, dry, width, n, latency);
                return;
            }
            for (int c = 0; c < width && n > 0; ++c)
                std::memcpy (dry[c], front[c], sizeof (float) * static_cast<size_t> (n));
            line.process (front, nullptr, width, n, 0);
            return;

        case Run::processing:
            line.process (front, nullptr, width, n, 0);
            return;

        case Run::bypassed:
            if (delays)
                line.process (front, front, width, n, latency);
            else
                line.process (front, nullptr, width, n, 0);
            return;
    }
}
} // namespace tonewell::dsp
