#pragma once

// Helpers the cabinet model tests use to look at responses the way a listener would:
// band levels of a spectrum, and a WAV reader written apart from the encoder.
#include "cabinet/ComplexFft.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace cabinet_probe
{
// Mean power in dB of the band [lowHz, highHz] of the response (zero padded to n).
inline double bandDb (const std::vector<double>& x, double lowHz, double highHz, size_t n = 16384, double rate = 48000.0)
{
    std::vector<std::complex<double>> bins (n, 0.0);
    for (size_t i = 0; i < std::min (n, x.size()); ++i)
        bins[i] = x[i];
    cabir::synth::fft (bins, false);
    double power = 0.0;
    int count = 0;
    // Bin 0 is left out, so a constant offset is not counted. With the default n and rate the bins
    // lie about 2.93 Hz apart, so a narrower band may hold none.
    for (size_t k = 1; k <= n / 2; ++k)
    {
        const double f = static_cast<double> (k) * rate / static_cast<double> (n);
        if (f >= lowHz && f <= highHz)
        {
            power += std::norm (bins[k]);
            ++count;
        }
    }
    // A band without bins divides by 1, and the tiny addend turns silence into -300 dB instead of
    // minus infinity.
    return 10.0 * std::log10 (power / std::max (count, 1) + 1.0e-30);
}

inline std::vector<double> toDouble (const std::vector<float>& x)
{
    return std::vector<double> (x.begin(), x.end());
}

// The fields of a PCM WAV image and its samples as floats.
struct ParsedWav
{
    bool ok = false;
    std::string problem;
    uint32_t riffLength = 0;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0, dataLength = 0;
    std::vector<float> samples;
};

inline uint32_t le (const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t> (b[at + static_cast<size_t> (i)]) << (8 * i);
    return v;
}

inline ParsedWav parseWav (const std::vector<uint8_t>& b)
{
    ParsedWav w;
    if (b.size() < 12 || std::string (b.begin(), b.begin() + 4) != "RIFF" || std::string (b.begin() + 8, b.begin() + 12) != "WAVE")
    {
        w.problem = "no RIFF/WAVE header";
        return w;
    }
    w.riffLength = le (b, 4, 4);
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size())
    {
        const std::string id (b.begin() + static_cast<long> (at), b.begin() + static_cast<long> (at + 4));
        const uint32_t size = le (b, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > b.size())
        {
            w.problem = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt ")
        {
            w.format = static_cast<uint16_t> (le (b, body, 2));
            w.channels = static_cast<uint16_t> (le (b, body + 2, 2));
            w.rate = le (b, body + 4, 4);
            w.byteRate = le (b, body + 8, 4);
            w.blockAlign = static_cast<uint16_t> (le (b, body + 12, 2));
            w.bits = static_cast<uint16_t> (le (b, body + 14, 2));
            haveFormat = true;
        }
        else if (id == "data" && haveFormat && w.bits == 24)
        {
            w.dataLength = size;
            for (size_t i = body; i + 3 <= body + size; i += 3)
            {
                // Shifting up by 8 puts bit 23 on the sign bit and shifting back spreads it: bytes
                // FF FF FF give -1, and 00 00 40 give 4194304, which becomes 0.5.
                int32_t v = static_cast<int32_t> (le (b, i, 3) << 8) >> 8;
                w.samples.push_back (static_cast<float> (v / 8388608.0));
            }
        }
        // An odd-sized chunk is followed by a pad byte that its size does not count.
        at = body + size + (size % 2);
    }
    // Success rests on the format chunk alone: data that is absent or not 24 bits deep still gives
    // ok, with no samples.
    w.ok = haveFormat;
    return w;
}
} // namespace cabinet_probe
