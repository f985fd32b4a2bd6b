#include "cabinet/WavImage.h"

#include <algorithm>
#include <cmath>

namespace cabir::synth
{
namespace
{
constexpr uint32_t sampleRate = 48000;
constexpr uint16_t bytesPerSample = 3;

void putTag (std::vector<uint8_t>& bytes, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back (static_cast<uint8_t> (tag[i]));
}
} // namespace

void putLe16 (std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back (static_cast<uint8_t> (value & 0xff));
    bytes.push_back (static_cast<uint8_t> (value >> 8));
}

void putLe32 (std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back (static_cast<uint8_t> ((value >> shift) & 0xff));
}

int32_t pcm24Of (float x)
{
    if (std::isnan (x))
        return 0;
    if (x < -1.0f)
        return -8388608;
    const double v = std::min (static_cast<double> (x), 8388607.0 / 8388608.0) * 8388608.0;
    return static_cast<int32_t> (std::round (v));
}

std::vector<uint8_t> encodeWav24 (const std::vector<float>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t> (samples.size() * bytesPerSample);
    std::vector<uint8_t> bytes;
    bytes.reserve (44 + dataBytes + 1);
    putTag (bytes, "RIFF");
    putLe32 (bytes, 0); // the total length, written last
    putTag (bytes, "WAVE");
    putTag (bytes, "fmt ");
    putLe32 (bytes, 16);
    putLe16 (bytes, 1); // PCM
    putLe16 (bytes, 1); // mono
    putLe32 (bytes, sampleRate);
    putLe32 (bytes, sampleRate * bytesPerSample);
    putLe16 (bytes, bytesPerSample);
    putLe16 (bytes, 24);
    putTag (bytes, "data");
    putLe32 (bytes, dataBytes);
    for (const float x : samples)
    {
        const auto v = static_cast<uint32_t> (pcm24Of (x));
        bytes.push_back (static_cast<uint8_t> (v & 0xff));
        bytes.push_back (static_cast<uint8_t> ((v >> 8) & 0xff));
        bytes.push_back (static_cast<uint8_t> ((v >> 16) & 0xff));
    }
    if (dataBytes % 2 == 1)
        bytes.push_back (0);

    const auto riffLength = static_cast<uint32_t> (bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<size_t> (i)] = static_cast<uint8_t> ((riffLength >> (8 * i)) & 0xff);
    return bytes;
}
} // namespace cabir::synth
