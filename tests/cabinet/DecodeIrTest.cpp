#include "cabinet/DecodeIr.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A file image written by JUCE's own writers.
juce::MemoryBlock encode (juce::AudioFormat& format, double rate, int channels, int samples, int bits = 24)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, rate, (unsigned) channels, bits, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, ch == 0 ? 0.5f : -0.25f);
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }
    return block;
}
} // namespace

TEST (DecodeIr, AcceptsWavAndAiffWithinTheLimitsOnly)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    struct Case
    {
        juce::AudioFormat* format;
        double rate;
        int samples;
        bool accepted;
    };
    const Case cases[] = {
        { &wav, 48000.0, 240000, true },   // exactly five seconds
        { &wav, 48000.0, 240001, false },  // one sample more
        { &wav, 8000.0, 100, true },
        { &wav, 7999.0, 100, false },
        { &wav, 768000.0, 100, true },
        { &wav, 768001.0, 100, false },
        { &aiff, 44100.0, 1000, true },
    };
    for (const auto& c : cases)
    {
        const auto bytes = encode (*c.format, c.rate, 1, c.samples);
        ASSERT_GT (bytes.getSize(), 0u);
        auto reader = tonewell::decodeIr (bytes.getData(), bytes.getSize());
        EXPECT_EQ (reader != nullptr, c.accepted) << c.format->getFormatName() << " " << c.rate << " " << c.samples;
        if (reader != nullptr)
        {
            EXPECT_EQ (reader->lengthInSamples, c.samples);
        }
    }

    const char text[] = "this is not a sound file, whatever its name says";
    EXPECT_EQ (tonewell::decodeIr (text, sizeof text), nullptr);
    EXPECT_EQ (tonewell::decodeIr (nullptr, 10), nullptr);
    EXPECT_EQ (tonewell::decodeIr (text, 0), nullptr);
}
