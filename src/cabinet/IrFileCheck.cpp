#include "cabinet/IrFileCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell
{
namespace
{
std::unique_ptr<juce::AudioFormatReader> openReader (const void* data, std::size_t size)
{
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.get(), false));
    if (reader == nullptr)
    {
        stream->setPosition (0);
        reader.reset (juce::AiffAudioFormat().createReaderFor (stream.get(), false));
    }
    if (reader != nullptr)
        stream.release(); // the reader owns the stream now
    return reader;
}

bool firstChannelIsFinite (juce::AudioFormatReader& reader)
{
    constexpr int chunk = 8192;
    std::vector<float> samples (chunk);
    for (juce::int64 at = 0; at < reader.lengthInSamples; at += chunk)
    {
        const int n = static_cast<int> (std::min<juce::int64> (chunk, reader.lengthInSamples - at));
        float* destination[] = { samples.data() };
        if (! reader.read (destination, 1, at, n))
            return false;
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[static_cast<size_t> (i)]))
                return false;
    }
    return true;
}
} // namespace

juce::String IrFileCheck::problemWith (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return "The file is empty.";
    if (size > maxBytes)
        return "The file is larger than 8 MB, too large for an impulse response.";

    auto reader = openReader (data, size);
    if (reader == nullptr)
        return "The file is not a WAV or AIFF audio file.";
    if (reader->lengthInSamples < 1 || reader->numChannels == 0)
        return "The file holds no audio.";
    const double rate = reader->sampleRate;
    if (! (rate >= 8000.0 && rate <= 768000.0))
        return "The file's sample rate is outside 8 kHz to 768 kHz.";
    if (static_cast<double> (reader->lengthInSamples) > 5.0 * rate)
        return "The impulse response is longer than 5 seconds.";
    if (! firstChannelIsFinite (*reader))
        return "The file holds samples that are not numbers.";
    return {};
}
} // namespace tonewell
