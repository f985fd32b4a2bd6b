#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <memory>

namespace tonewell
{
// A reader over impulse-response bytes (a WAV image, else an AIFF one; file names play
// no part), or null when neither reads them or the response is out of bounds: no
// samples, no channels, a rate outside 8,000..768,000 Hz, or more than five seconds.
// The reader reads the caller's bytes in place, so they must outlive it.
std::unique_ptr<juce::AudioFormatReader> decodeIr (const void* data, std::size_t size);
} // namespace tonewell
