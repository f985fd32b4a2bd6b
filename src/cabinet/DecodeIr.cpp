/*
 * Builds a fresh WAV or AIFF header from the fields IrHeader has read, joins it to the samples in
 * a stream that looks like one continuous file, and lets JUCE open that. plainImage picks the
 * header and the source of the samples, and decodeIr picks the JUCE format to match. What JUCE
 * then reports is compared with the checked header before the reader is returned.
 */
#include "cabinet/DecodeIr.h"

#include "cabinet/IrHeader.h"

#include <cstring>
#include <vector>

namespace tonewell
{
namespace
{
// A stream that reads a header we wrote, followed by sample bytes that are either the
// caller's (in place) or a converted copy this stream owns.
class PlainImageStream final : public juce::InputStream
{
public:
    PlainImageStream (juce::MemoryBlock headerBytes, const void* samples, std::size_t sampleBytes)
        : head (std::move (headerBytes)), body (static_cast<const char*> (samples)), bodySize (sampleBytes)
    {
    }

    PlainImageStream (juce::MemoryBlock headerBytes, std::vector<float> converted)
        : head (std::move (headerBytes)), owned (std::move (converted))
    {
        // body has to point into owned, since the argument has been moved from by now. bodySize
        // counts bytes, not floats.
        body = reinterpret_cast<const char*> (owned.data());
        bodySize = owned.size() * sizeof (float);
    }

    juce::int64 getTotalLength() override { return static_cast<juce::int64> (head.getSize() + bodySize); }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // The clamp keeps position between 0 and the total length, which read relies on when it
        // turns position into a pointer.
        position = juce::jlimit<juce::int64> (0, getTotalLength(), newPosition);
        return true;
    }

    int read (void* destination, int wanted) override
    {
        if (wanted <= 0)
            return 0;
        auto* out = static_cast<char*> (destination);
        int done = 0;
        // Each pass copies from one side of the seam between header and samples. With a 44-byte
        // header, a read of 100 bytes at position 40 takes 4 from head, then 96 from body. At the
        // end of the image the loop stops early and the shorter count is returned.
        while (done < wanted && position < getTotalLength())
        {
            const auto headSize = static_cast<juce::int64> (head.getSize());
            const bool inHead = position < headSize;
            const char* from = inHead ? static_cast<const char*> (head.getData()) + position : body + (position - headSize);
            const auto left = inHead ? headSize - position : getTotalLength() - position;
            const int n = static_cast<int> (std::min<juce::int64> (left, wanted - done));
            std::memcpy (out + done, from, static_cast<std::size_t> (n));
            done += n;
            position += n;
        }
        return done;
    }

private:
    juce::MemoryBlock head;
    std::vector<float> owned;
    const char* body = nullptr;
    std::size_t bodySize = 0;
    juce::int64 position = 0;
};

// Writes the four characters as they stand, whatever the byte order of the numbers around them, so
// both header builders use it.
void putLe (juce::MemoryOutputStream& out, const char* tag) { out.write (tag, 4); }

juce::MemoryBlock plainWavHeader (const IrHeader& h, bool floating, int bytesPerSample)
{
    const auto frameBytes = static_cast<std::uint32_t> (h.channels * bytesPerSample);
    const auto dataBytes = static_cast<std::uint32_t> (static_cast<std::uint64_t> (h.frames) * frameBytes);
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    putLe (out, "RIFF");
    // The 36 counts what lies between this field and the samples: 4 for the WAVE tag, 24 for the
    // fmt chunk and 8 for the head of the data chunk. One second of 48 kHz stereo at 24 bits has 6
    // bytes per frame, so dataBytes is 288,000 and this field 288,036.
    out.writeInt (static_cast<int> (36 + dataBytes));
    putLe (out, "WAVE");
    putLe (out, "fmt ");
    out.writeInt (16);
    out.writeShort (floating ? 3 : 1);
    out.writeShort (static_cast<short> (h.channels));
    out.writeInt (h.sampleRate);
    out.writeInt (static_cast<int> (static_cast<std::uint32_t> (h.sampleRate) * frameBytes));
    out.writeShort (static_cast<short> (frameBytes));
    out.writeShort (static_cast<short> (8 * bytesPerSample));
    putLe (out, "data");
    out.writeInt (static_cast<int> (dataBytes));
    // The stream may grow the block beyond what it needs; flush trims it to the bytes written.
    // PlainImageStream takes head.getSize() as the place where the samples begin, so spare bytes
    // would shift them.
    out.flush();
    return block;
}

// A whole-hertz rate as the 80-bit extended float of an AIFF header.
void writeExtended (juce::MemoryOutputStream& out, int rate)
{
    int exponent = 0;
    // Finds the highest set bit. For 48,000 that is bit 15, so the biased exponent is 16,398, and
    // the shift by 48 puts that bit at the top of the mantissa, where this format stores its
    // leading one explicitly.
    while ((static_cast<std::uint64_t> (rate) >> (exponent + 1)) != 0)
        ++exponent;
    out.writeShortBigEndian (static_cast<short> (16383 + exponent));
    out.writeInt64BigEndian (static_cast<juce::int64> (static_cast<std::uint64_t> (rate) << (63 - exponent)));
}

juce::MemoryBlock plainAiffHeader (const IrHeader& h)
{
    const bool compressed = h.littleEndian || h.encoding == IrHeader::Encoding::floating;
    const auto dataBytes = static_cast<std::uint32_t> (h.dataBytes());
    // 18 is 2 bytes of channels, 4 of frames, 2 of bits and 10 of rate. The AIFC form adds a
    // 4-byte compression type and 2 bytes for the name.
    const int commLength = compressed ? 24 : 18;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    putLe (out, "FORM");
    out.writeIntBigEndian (static_cast<int> (4 + 8 + commLength + 8 + 8 + dataBytes));
    putLe (out, compressed ? "AIFC" : "AIFF");
    putLe (out, "COMM");
    out.writeIntBigEndian (commLength);
    out.writeShortBigEndian (static_cast<short> (h.channels));
    out.writeIntBigEndian (static_cast<int> (h.frames));
    out.writeShortBigEndian (static_cast<short> (8 * h.bytesPerSample));
    writeExtended (out, h.sampleRate);
    if (compressed)
    {
        putLe (out, h.encoding == IrHeader::Encoding::floating ? "fl32" : "sowt");
        out.writeShort (0); // an empty name, padded
    }
    putLe (out, "SSND");
    // The extra 8 are the offset and block size fields that follow, both zero, so the samples
    // start right behind them.
    out.writeIntBigEndian (static_cast<int> (8 + dataBytes));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.flush();
    return block;
}

std::vector<float> doublesToFloats (const unsigned char* from, std::size_t count, bool littleEndian)
{
    std::vector<float> out (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
        {
            // Collects the most significant byte first: byte 7 of a little-endian sample, byte 0
            // of a big-endian one. Working by bytes also means the samples need no alignment.
            const auto byte = from[i * 8 + static_cast<std::size_t> (littleEndian ? 7 - k : k)];
            bits = (bits << 8) | byte;
        }
        double value = 0.0;
        std::memcpy (&value, &bits, sizeof value);
        out[i] = static_cast<float> (value);
    }
    return out;
}

std::unique_ptr<juce::InputStream> plainImage (const IrHeader& h, const void* data)
{
    const auto* samples = static_cast<const unsigned char*> (data) + h.dataOffset;
    if (h.encoding == IrHeader::Encoding::floating && h.bytesPerSample == 8)
    {
        // JUCE reads no 64-bit samples: hand it 32-bit floats instead.
        auto floats = doublesToFloats (samples, static_cast<std::size_t> (h.frames) * static_cast<std::size_t> (h.channels), h.littleEndian);
        // 64-bit samples leave here as 32-bit WAV even when they came from an AIFF. The choice of
        // format in decodeIr tests for 8 bytes per sample for this reason, and the two conditions
        // must change together.
        return std::make_unique<PlainImageStream> (plainWavHeader (h, true, 4), std::move (floats));
    }
    auto header = h.container == IrHeader::Container::wav
                      ? plainWavHeader (h, h.encoding == IrHeader::Encoding::floating, h.bytesPerSample)
                      : plainAiffHeader (h);
    return std::make_unique<PlainImageStream> (std::move (header), samples, h.dataBytes());
}

bool matches (const juce::AudioFormatReader& reader, const IrHeader& h)
{
    return reader.lengthInSamples == h.frames && static_cast<int> (reader.numChannels) == h.channels
           && static_cast<int> (reader.sampleRate) == h.sampleRate;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> decodeIr (const void* data, std::size_t size)
{
    const auto header = IrHeader::read (data, size);
    if (! header.usable())
        return nullptr;

    auto stream = plainImage (header, data);
    const bool wav = header.container == IrHeader::Container::wav || header.bytesPerSample == 8;
    // The false tells JUCE not to delete the stream when opening fails, so the unique_ptr still
    // frees it on the null path. Releasing it before the null check would leak it, and keeping it
    // after success would delete it twice.
    std::unique_ptr<juce::AudioFormatReader> reader (wav ? juce::WavAudioFormat().createReaderFor (stream.get(), false)
                                                         : juce::AiffAudioFormat().createReaderFor (stream.get(), false));
    if (reader == nullptr)
        return nullptr;
    stream.release(); // the reader owns the stream now
    if (! matches (*reader, header))
        return nullptr;
    return reader;
}
} // namespace tonewell
