/*
 * Feeds sound file images held in memory to the decoder and checks what it accepts, what it
 * refuses and which samples come out. Ordinary files come from JUCE's writers, while odd or
 * damaged ones are put together byte by byte from the image helpers, so that a header can claim
 * things its data does not bear out. For the crafted images the file check is also asked on its
 * own, because its text tells why an image was refused where the decoder gives only a null reader.
 */
#include "cabinet/DecodeIr.h"
#include "cabinet/IrFileCheck.h"

#include "IrImages.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A file image written by JUCE's own writers.
juce::MemoryBlock encode (juce::AudioFormat& format, double rate, int channels, int samples, int bits = 24)
{
    // The inner scope matters: the writer finishes the header and its stream trims the block to
    // the written size when they are destroyed, so both must be gone before the block is returned.
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        // The writer owns the stream once it has been created; when creation fails the stream is
        // still ours to delete, and the empty block returned then fails the caller's size
        // assertion.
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
    // Each limit is tried at its last accepted value and one step beyond: 240000 samples at 48000
    // Hz are exactly 5 s, and the rates 8000 and 768000 Hz are themselves still allowed.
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
    // Text with no known header, a null pointer with a length and a valid pointer with length 0
    // must each give a null reader.
    EXPECT_EQ (tonewell::decodeIr (text, sizeof text), nullptr);
    EXPECT_EQ (tonewell::decodeIr (nullptr, 10), nullptr);
    EXPECT_EQ (tonewell::decodeIr (text, 0), nullptr);
}

namespace
{
using namespace irimages;

// Runs the check without the decoder; an empty string means that it found nothing to refuse.
juce::String problemOf (const std::string& image) { return tonewell::IrFileCheck::problemWith (image.data(), image.size()); }

// Reads the whole length into one destination channel, whatever number of channels the reader has.
// The read is checked with EXPECT because a gtest ASSERT cannot be used in a function that returns
// a value.
std::vector<float> firstChannel (juce::AudioFormatReader& reader)
{
    std::vector<float> samples (static_cast<size_t> (reader.lengthInSamples));
    float* destination[] = { samples.data() };
    EXPECT_TRUE (reader.read (destination, 1, 0, static_cast<int> (samples.size())));
    return samples;
}
} // namespace

// Headers that hang, exhaust or fool JUCE's readers, and headers with nothing to play, are
// refused in plain words by our own check; damage after the samples does not matter.
TEST (DecodeIr, RefusesHostileAndEmptyHeadersBeforeTheReaderSeesThem)
{
    const std::string frame16 = int16Samples ({ 1000 });
    const std::string eightFrames = int16Samples ({ 1, 2, 3, 4, 5, 6, 7, 8 });
    struct Case
    {
        const char* name;
        std::string image;
        const char* problem; // a phrase of the refusal; null when accepted
    };
    // The sizes are chosen so that one thing at a time is wrong. Nine 16-bit channels need 18
    // bytes a frame and get exactly one frame, so only the channel count can be refused; 2,000
    // channels of 32 bits get two frames of 8,000 bytes. In the stereo 16-bit case a frame takes 4
    // bytes and only 3 are there. A size given as the last argument of chunk is what the header
    // claims, not what follows.
    const Case cases[] = {
        { "2,000 channels of 32 bits (a frame beyond the reader's buffer)",
          wav (chunk ("fmt ", fmt (1, 2000, 48000, 32)) + chunk ("data", std::string (16000, '\1'))), "2000 channels" },
        { "AIFF with 2,000 channels", aiff (comm (2000, 2, 32, 48000) + ssnd (std::string (16000, '\1'))), "2000 channels" },
        { "nine channels", wav (chunk ("fmt ", fmt (1, 9, 48000, 16)) + chunk ("data", std::string (18, '\1'))), "9 channels" },
        { "eight channels", wav (chunk ("fmt ", fmt (1, 8, 48000, 16)) + chunk ("data", eightFrames + eightFrames)), nullptr },
        { "a format chunk and no data chunk", wav (chunk ("fmt ", fmt (1, 1, 48000, 16))), "no audio" },
        { "an empty data chunk", wav (chunk ("fmt ", fmt (1, 1, 48000, 16)) + chunk ("data", "")), "no audio" },
        { "a data chunk that claims 4,800 bytes and has none", wav (chunk ("fmt ", fmt (1, 1, 48000, 16)) + chunk ("data", "", false, 4800)), "no audio" },
        { "less than one whole frame", wav (chunk ("fmt ", fmt (1, 2, 48000, 16)) + chunk ("data", "\1\2\3", false, 4800)), "no audio" },
        { "a data chunk before any format", wav (chunk ("data", frame16)), "does not say how" },
        { "AIFF without a sound chunk", aiff (comm (1, 100, 16, 48000)), "no audio" },
        { "AIFF whose format counts no frames", aiff (comm (1, 0, 16, 48000) + ssnd (frame16)), "no audio" },
        { "a chunk before the samples that runs past the end",
          wav (chunk ("fmt ", fmt (1, 1, 48000, 16)) + chunk ("LIST", "INFO", false, 0x7FFFFFF0) + chunk ("data", frame16)), "damaged" },
        { "a sampler chunk of 3.8 GB before the format", wav (chunk ("smpl", std::string (36, '\0'), false, 0xE4E1C000) + chunk ("fmt ", fmt (1, 1, 48000, 16))),
          "damaged" },
        { "a sampler chunk of 3.8 GB after the samples", wav16 ({ 1000, 2000 }, chunk ("smpl", std::string (36, '\0'), false, 0xE4E1C000)), nullptr },
        { "a recording cut short keeps its whole frames", wav (chunk ("fmt ", fmt (1, 1, 48000, 16)) + chunk ("data", frame16 + frame16 + "\1", false, 200)), nullptr },
        { "compressed samples (ADPCM)", wav (chunk ("fmt ", fmt (2, 1, 48000, 4)) + chunk ("data", frame16)), "not supported" },
        { "AIFF compressed as u-law", aiff (comm (1, 2, 16, 48000, "ulaw") + ssnd (frame16 + frame16), true), "not supported" },
        { "a rate of 0 Hz", wav (chunk ("fmt ", fmt (1, 1, 0, 16)) + chunk ("data", frame16)), "sample rate" },
        { "RIFF that is not a WAVE", "RIFF" + le (4, 4) + "AVI " + chunk ("data", frame16), "not a WAV or AIFF" },
        { "a header alone", "RIFF", "not a WAV or AIFF" },
    };
    for (const auto& c : cases)
    {
        // The check and the decoder are asked separately and must agree: no problem goes with a
        // reader, a problem with a null one.
        const auto problem = problemOf (c.image);
        const auto reader = tonewell::decodeIr (c.image.data(), c.image.size());
        if (c.problem == nullptr)
        {
            EXPECT_TRUE (problem.isEmpty()) << c.name << ": " << problem;
            EXPECT_TRUE (reader != nullptr) << c.name;
        }
        else
        {
            // Only a phrase is compared, so the wording around it may change without touching the
            // table.
            EXPECT_TRUE (problem.contains (c.problem)) << c.name << ": " << problem;
            EXPECT_TRUE (reader == nullptr) << c.name;
        }
    }
}

// The readers see only a plain header we write: the file's metadata chunks and channel mask
// never reach them, however they are crafted.
TEST (DecodeIr, MetadataAndChannelMasksNeverReachTheReader)
{
    // Four interleaved values in two channels make two frames, so the first channel holds 8192 and
    // 16384, which are 0.25 and 0.5 of 32768.
    const std::string samples = int16Samples ({ 8192, -8192, 16384, -16384 });
    // The count claims 16,777,215 cue points, yet only 24 bytes follow, the room of a single one.
    const auto cueOfMillions = chunk ("cue ", le (0x00FFFFFF, 4) + std::string (24, '\x7F'));
    const auto labels = chunk ("LIST", "adtl" + chunk ("labl", le (1, 4) + std::string (400, 'x')) + chunk ("ltxt", le (0xFFFFFFFF, 4)));
    // The 28 zero bytes bring the next field to the loop count, which claims 268,435,455 loops
    // while 24 bytes, one loop, are present.
    const auto loops = chunk ("smpl", std::string (28, '\0') + le (0x0FFFFFFF, 4) + le (0, 4) + std::string (24, '\0'));
    // The crafted chunks stand before the samples, so they cannot be passed over just by stopping
    // at the data. The mask has its lowest and highest bits set, yet the layout below must be
    // plain stereo.
    const auto image = wav (chunk ("fmt ", fmtExtensible (2, 48000, 16, 0x80000001u, 1)) + cueOfMillions + labels + loops + chunk ("data", samples));

    const auto reader = tonewell::decodeIr (image.data(), image.size());
    ASSERT_TRUE (reader != nullptr);
    EXPECT_EQ (reader->metadataValues.size(), 0);
    EXPECT_EQ (reader->getChannelLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (reader->lengthInSamples, 2);
    EXPECT_EQ (firstChannel (*reader), (std::vector<float> { 0.25f, 0.5f }));
}

// Every sample format the check lets through reads as the values the file holds, 64-bit
// float included (JUCE's reader has none, so it gets 32-bit floats).
TEST (DecodeIr, ReadsEveryAcceptedSampleFormatAsTheFileHoldsIt)
{
    // These values are exact in each format below, even in 8 bits, so the results can be compared
    // without a tolerance. The last one is the lowest value an integer format can hold.
    const std::vector<double> values { 0.5, -0.25, 0.125, -1.0 };
    const std::vector<float> expected { 0.5f, -0.25f, 0.125f, -1.0f };
    std::string eightBit;
    // For example (192 - 128) / 128 is 0.5, and 0 gives -1.
    for (int v : { 192, 96, 144, 0 }) // unsigned, 128 is zero
        eightBit += static_cast<char> (v);
    std::string twelveBit, littleEndian16;
    // AIFF keeps 12-bit samples in the upper bits of two bytes. The low four bits of all these
    // numbers are zero, so the same list serves for 12 and 16 bits: 16384 is 0.5 in both.
    for (int v : { 16384, -8192, 4096, -32768 })
    {
        twelveBit += be (static_cast<std::uint16_t> (static_cast<std::int16_t> (v)), 2);
        littleEndian16 += le (static_cast<std::uint16_t> (static_cast<std::int16_t> (v)), 2);
    }
    struct Case
    {
        const char* name;
        std::string image;
    };
    // In the RF64 image the data chunk's own size is the 0xFFFFFFFF placeholder, and the true one,
    // 32 bytes for four doubles, stands in ds64.
    const Case cases[] = {
        { "64-bit float WAV", wav (chunk ("fmt ", fmt (3, 1, 48000, 64)) + chunk ("data", doubleSamples (values))) },
        { "64-bit float extensible WAV", wav (chunk ("fmt ", fmtExtensible (1, 48000, 64, 4, 3)) + chunk ("data", doubleSamples (values))) },
        { "64-bit float RF64", wav (chunk ("ds64", le (0, 8) + le (32, 8) + le (4, 8) + le (0, 4)) + chunk ("fmt ", fmt (3, 1, 48000, 64))
                                        + chunk ("data", doubleSamples (values), false, 0xFFFFFFFF),
                                    "RF64") },
        { "64-bit float AIFC", aiff (comm (1, 4, 64, 48000, "fl64") + ssnd (doubleSamples (values, true)), true) },
        { "8-bit WAV", wav (chunk ("fmt ", fmt (1, 1, 48000, 8)) + chunk ("data", eightBit)) },
        { "12-bit AIFF", aiff (comm (1, 4, 12, 48000) + ssnd (twelveBit)) },
        { "little-endian AIFC", aiff (comm (1, 4, 16, 48000, "sowt") + ssnd (littleEndian16), true) },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (problemOf (c.image).isEmpty()) << c.name << ": " << problemOf (c.image);
        const auto reader = tonewell::decodeIr (c.image.data(), c.image.size());
        // This has to be an ASSERT, since the lines after it use the reader.
        ASSERT_TRUE (reader != nullptr) << c.name;
        EXPECT_EQ (reader->sampleRate, 48000.0) << c.name;
        EXPECT_EQ (firstChannel (*reader), expected) << c.name;
    }
}
