#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <memory>

namespace tonewell
{
// A reader over impulse-response bytes (a WAV or AIFF image; file names play no part), or
// null when `IrHeader` refuses them: no samples, more than eight channels, a rate outside
// 8,000..768,000 Hz, more than five seconds, a damaged or unsupported header. The only
// way IR bytes reach JUCE's readers: they see a plain header we write from the checked
// one, followed by the sample data, never the file's own chunks. The reader reads the
// caller's sample bytes in place (64-bit float samples are converted into a copy it
// owns), so the bytes must outlive it.
std::unique_ptr<juce::AudioFormatReader> decodeIr (const void* data, std::size_t size);
} // namespace tonewell
