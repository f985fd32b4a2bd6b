#include "exports/OpusAudioFormat.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <opus.h>

#include <cmath>
#include <vector>

namespace
{
using tonewell::OpusAudioFormat;

constexpr int rate = 48000;
constexpr int preSkip = 312;
constexpr int frame = 960; // 20 ms

void putLe (std::vector<unsigned char>& to, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.push_back ((unsigned char) (value >> (8 * i)));
}

void addPacket (ogg_stream_state& stream, juce::MemoryOutputStream& out, std::vector<unsigned char> bytes,
                ogg_int64_t granule, ogg_int64_t number, bool first, bool last, bool flush)
{
    ogg_packet packet {};
    packet.packet = bytes.data();
    packet.bytes = (long) bytes.size();
    packet.b_o_s = first ? 1 : 0;
    packet.e_o_s = last ? 1 : 0;
    packet.granulepos = granule;
    packet.packetno = number;
    ogg_stream_packetin (&stream, &packet);
    ogg_page page;
    while (flush ? ogg_stream_flush (&stream, &page) : ogg_stream_pageout (&stream, &page))
    {
        out.write (page.header, (size_t) page.header_len);
        out.write (page.body, (size_t) page.body_len);
    }
}

// An Ogg Opus file of the given channels (each a function of the sample index), written as
// an encoder writes one: the head, the tags, then 20 ms packets with the end trimmed.
juce::MemoryBlock encodeOpus (const std::vector<std::function<float (int)>>& channels, int samples)
{
    const int count = (int) channels.size();
    int error = 0;
    auto* encoder = opus_encoder_create (rate, count, OPUS_APPLICATION_AUDIO, &error);
    EXPECT_EQ (error, OPUS_OK);
    opus_encoder_ctl (encoder, OPUS_SET_BITRATE (128000));

    juce::MemoryOutputStream out;
    ogg_stream_state stream;
    ogg_stream_init (&stream, 0x5eed);
    std::vector<unsigned char> head { 'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, (unsigned char) count };
    putLe (head, preSkip, 2);
    putLe (head, rate, 4);
    putLe (head, 0, 2); // output gain
    head.push_back (0);  // channel mapping family
    addPacket (stream, out, head, 0, 0, true, false, true);
    std::vector<unsigned char> tags { 'O', 'p', 'u', 's', 'T', 'a', 'g', 's' };
    putLe (tags, 4, 4);
    for (char c : juce::String ("test"))
        tags.push_back ((unsigned char) c);
    putLe (tags, 0, 4);
    addPacket (stream, out, tags, 0, 1, false, false, true);

    // The encoder's look-ahead is the pre-skip: feed that many samples more, as silence.
    const int fed = samples + preSkip;
    std::vector<float> pcm ((size_t) (frame * count));
    std::vector<unsigned char> packet (4000);
    ogg_int64_t number = 2;
    for (int start = 0; start < fed; start += frame)
    {
        for (int i = 0; i < frame; ++i)
            for (int c = 0; c < count; ++c)
                pcm[(size_t) (i * count + c)] = start + i < samples ? channels[(size_t) c](start + i) : 0.0f;
        const int bytes = opus_encode_float (encoder, pcm.data(), frame, packet.data(), (int) packet.size());
        EXPECT_GT (bytes, 0);
        const bool last = start + frame >= fed;
        const ogg_int64_t granule = last ? fed : start + frame;
        addPacket (stream, out, { packet.begin(), packet.begin() + bytes }, granule, number++, false, last, last);
    }
    ogg_stream_clear (&stream);
    opus_encoder_destroy (encoder);
    return out.getMemoryBlock();
}

std::function<float (int)> sine (double hz, float level)
{
    return [=] (int i) { return level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate); };
}

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::MemoryBlock& bytes)
{
    OpusAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (
        format.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
}

int upwardCrossings (const float* samples, int from, int to)
{
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    return crossings;
}

float rmsOf (const float* samples, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return (float) std::sqrt (sum / (to - from));
}

// A second of a tone per channel plays back at its pitch and level, the whole length and no more.
TEST (OpusAudioFormat, ReadsEachChannelAtItsPitchAndLevelForItsWholeLength)
{
    struct Case
    {
        std::vector<double> hz;
    };
    for (const auto& tones : { Case { { 440.0 } }, Case { { 440.0, 660.0 } } })
    {
        std::vector<std::function<float (int)>> channels;
        for (double hz : tones.hz)
            channels.push_back (sine (hz, 0.5f));
        const auto reader = readerFor (encodeOpus (channels, rate));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ (reader->numChannels, (unsigned int) tones.hz.size());
        EXPECT_EQ (reader->lengthInSamples, rate) << "the encoder's look-ahead and padding are trimmed";

        juce::AudioBuffer<float> played ((int) tones.hz.size(), rate);
        ASSERT_TRUE (reader->read (&played, 0, rate, 0, true, true));
        for (int c = 0; c < played.getNumChannels(); ++c)
        {
            const auto* samples = played.getReadPointer (c);
            // Half a second from the middle: about 220 or 330 cycles.
            EXPECT_NEAR (upwardCrossings (samples, rate / 4, 3 * rate / 4), tones.hz[(size_t) c] / 2, 2) << "channel " << c;
            EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOf (samples, rate / 4, 3 * rate / 4)),
                         juce::Decibels::gainToDecibels (0.5f / std::sqrt (2.0f)), 0.5) << "channel " << c;
        }
    }
}

// A read that starts in the middle gives what a read from the start gives there: the same
// samples at the same places, within what the decoder's fresh state after a seek changes (a
// read even ten samples off would differ by more than half the tone).
TEST (OpusAudioFormat, AReadFromTheMiddleMatchesTheWholeRead)
{
    const auto bytes = encodeOpus ({ sine (440.0, 0.5f) }, rate);
    const auto whole = readerFor (bytes);
    const auto part = readerFor (bytes);
    ASSERT_TRUE (whole != nullptr && part != nullptr);
    juce::AudioBuffer<float> all (1, rate), some (1, 4800);
    whole->read (&all, 0, rate, 0, true, false);
    part->read (&some, 0, 4800, 30050, true, false);
    juce::AudioBuffer<float> difference (some);
    difference.addFrom (0, 0, all, 0, 30050, 4800, -1.0f);
    EXPECT_LT (juce::Decibels::gainToDecibels (difference.getRMSLevel (0, 0, 4800) / some.getRMSLevel (0, 0, 4800)), -20.0f);
}

// What is not an Opus stream gets no reader, and the stream is left for the next format;
// a file cut short reads what it holds.
TEST (OpusAudioFormat, RefusesWhatIsNotOpusAndReadsAFileCutShort)
{
    juce::Random random (7);
    juce::MemoryBlock noise (2000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    juce::MemoryBlock wav;
    {
        juce::WavAudioFormat wavFormat;
        auto* stream = new juce::MemoryOutputStream (wav, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (wavFormat.createWriterFor (stream, rate, 1, 16, {}, 0));
        juce::AudioBuffer<float> tone (1, 480);
        writer->writeFromAudioSampleBuffer (tone, 0, 480);
    }
    for (const auto& bytes : { juce::MemoryBlock(), noise, wav })
    {
        OpusAudioFormat format;
        juce::MemoryInputStream stream (bytes, false);
        EXPECT_EQ (format.createReaderFor (&stream, false), nullptr);
        EXPECT_EQ (stream.getPosition(), 0);
    }

    const auto full = encodeOpus ({ sine (440.0, 0.5f) }, rate);
    const juce::MemoryBlock half (full.getData(), full.getSize() / 2);
    const auto reader = readerFor (half);
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 0);
    EXPECT_LT (reader->lengthInSamples, rate);
    juce::AudioBuffer<float> played (1, rate);
    EXPECT_TRUE (reader->read (&played, 0, rate, 0, true, false)) << "past its end the file reads as silence";
    EXPECT_EQ (played.getMagnitude (0, (int) reader->lengthInSamples + 100, rate - (int) reader->lengthInSamples - 100), 0.0f);
}
} // namespace
