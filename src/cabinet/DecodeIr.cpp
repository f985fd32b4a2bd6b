#include "cabinet/DecodeIr.h"

namespace tonewell
{
namespace
{
bool withinBounds (const juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    return reader.lengthInSamples >= 1 && reader.numChannels > 0 && rate >= 8000.0 && rate <= 768000.0
           && static_cast<double> (reader.lengthInSamples) <= 5.0 * rate;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> decodeIr (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.get(), false));
    if (reader == nullptr)
    {
        stream->setPosition (0);
        reader.reset (juce::AiffAudioFormat().createReaderFor (stream.get(), false));
    }
    if (reader == nullptr)
        return nullptr;

    stream.release(); // the reader owns the stream now
    if (! withinBounds (*reader))
        return nullptr;
    return reader;
}
} // namespace tonewell
