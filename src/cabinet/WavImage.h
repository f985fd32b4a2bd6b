#pragma once

#include <cstdint>
#include <vector>

namespace cabir::synth
{
// Appends a value least significant byte first.
void putLe16 (std::vector<uint8_t>& bytes, uint16_t value);
void putLe32 (std::vector<uint8_t>& bytes, uint32_t value);

// One float sample as a 24-bit PCM value: -1 and below give -8388608, 1 and above
// 8388607, halves round away from zero; NaN gives 0.
int32_t pcm24Of (float x);

// A complete mono RIFF/WAVE image: PCM, 24 bits, 48000 Hz, with a pad byte after odd
// sample data.
std::vector<uint8_t> encodeWav24 (const std::vector<float>& samples);
} // namespace cabir::synth
