/*
 * Turns the bytes of a WAV or AIFF image into a filled IrHeader, or into one whose problem text
 * says why it was refused. read picks a parser by the leading tags; the parser walks the chunks,
 * has the format chunk decoded by wavEncoding or aiffEncoding and notes where the samples start.
 * finish then applies the common limits and settles the frame count, so a parser must have seen
 * both format and samples before calling it.
 */
#include "cabinet/IrHeader.h"

#include <cmath>
#include <cstring>

namespace tonewell
{
namespace
{
const char* const notAudio = "The file is not a WAV or AIFF audio file.";
const char* const damaged = "The file is damaged: a part of it runs past the end of the file.";
const char* const noFormat = "The file is damaged: it does not say how its samples are stored.";
const char* const noAudio = "The file holds no audio.";
const char* const unsupported = "The file's sample format is not supported (integer samples of up to 32 bits, or 32 or 64-bit float samples).";

// The bytes of an image, read with bounds checks.
class Bytes
{
public:
    Bytes (const void* data, std::size_t size) : bytes (static_cast<const unsigned char*> (data)), size (size) {}

    std::size_t length() const noexcept { return size; }
    // Written as a subtraction because at + count could wrap around. With size 20, at 18 and count
    // 4, only 2 bytes remain and the answer is false.
    bool has (std::size_t at, std::size_t count) const noexcept { return at <= size && count <= size - at; }
    bool is (std::size_t at, const char* tag) const noexcept { return has (at, 4) && std::memcmp (bytes + at, tag, 4) == 0; }

    // Least significant byte first: 44 AC 00 00 gives 0xAC44, or 44100. Neither this nor be checks
    // its range, so callers first establish that the bytes exist; count is at most 4 here and 8 in
    // be.
    std::uint32_t le (std::size_t at, int count) const noexcept
    {
        std::uint32_t v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = (v << 8) | bytes[at + static_cast<std::size_t> (i)];
        return v;
    }

    std::uint64_t be (std::size_t at, int count) const noexcept
    {
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 8) | bytes[at + static_cast<std::size_t> (i)];
        return v;
    }

private:
    const unsigned char* bytes;
    std::size_t size;
};

IrHeader refused (const juce::String& why)
{
    // Starts from a fresh header, so fields a parser had already filled do not leave with a
    // refusal.
    IrHeader header;
    header.problem = why;
    return header;
}

// The limits every container shares, once the format and the sample data are known.
IrHeader finish (IrHeader header, std::uint64_t availableBytes, std::uint64_t declaredFrames)
{
    // Also catches a negative AIFF channel count. Together with the next two checks it keeps the
    // frame size at 1 or more, which the division below needs.
    if (header.channels < 1)
        return refused (noAudio);
    if (header.channels > IrHeader::maxChannels)
        return refused ("The file has " + juce::String (header.channels) + " channels; an impulse response may have at most 8.");
    if (header.bytesPerSample < 1 || header.frameBytes() > IrHeader::maxFrameBytes)
        return refused (unsupported);
    if (header.sampleRate < IrHeader::minRate || header.sampleRate > IrHeader::maxRate)
        return refused ("The file's sample rate is outside 8 kHz to 768 kHz.");

    // Only whole frames count: 1002 bytes at 4 bytes a frame give 250 frames, and the last 2 bytes
    // are ignored. A smaller declared count wins.
    const auto frames = std::min (declaredFrames, availableBytes / static_cast<std::uint64_t> (header.frameBytes()));
    if (frames < 1)
        return refused (noAudio);
    // At 48000 Hz up to 240000 frames pass; one more is refused.
    if (frames > static_cast<std::uint64_t> (IrHeader::maxSeconds) * static_cast<std::uint64_t> (header.sampleRate))
        return refused ("The impulse response is longer than 5 seconds.");
    header.frames = static_cast<std::int64_t> (frames);
    return header;
}

// The sample encodings a WAV format chunk may name (a plain tag or an extensible GUID).
bool wavEncoding (const Bytes& b, std::size_t fmt, std::uint32_t length, IrHeader& header)
{
    auto tag = b.le (fmt, 2);
    if (tag == 0xFFFE)
    {
        static const unsigned char standard[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
        static const unsigned char ambisonic[] = { 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00 };
        // The GUID fills bytes 24 to 39 of the chunk, so all 40 must be there before it is read.
        if (length < 40)
            return false;
        const std::size_t guid = fmt + 24;
        // The GUID's first four bytes replace the plain tag, so the checks at the end serve both
        // forms.
        tag = b.le (guid, 4);
        unsigned char rest[12];
        for (std::size_t i = 0; i < 12; ++i)
            rest[i] = static_cast<unsigned char> (b.le (guid + 4 + i, 1));
        const bool isStandard = std::memcmp (rest, standard, 12) == 0;
        const bool isAmbisonic = std::memcmp (rest, ambisonic, 12) == 0 && tag == 1;
        if (! isStandard && ! isAmbisonic)
            return false;
    }

    const int bits = static_cast<int> (b.le (fmt + 14, 2));
    if (tag == 1 && bits >= 1 && bits <= 32)
    {
        // WAV stores samples of up to 8 bits unsigned and wider ones signed. The byte count rounds
        // up: 12 bits take 2 bytes, 24 bits take 3.
        header.encoding = bits <= 8 ? IrHeader::Encoding::unsignedInt : IrHeader::Encoding::signedInt;
        header.bytesPerSample = (bits + 7) / 8; // fewer bits sit left-justified in whole bytes
        return true;
    }
    if (tag == 3 && (bits == 32 || bits == 64))
    {
        header.encoding = IrHeader::Encoding::floating;
        header.bytesPerSample = bits / 8;
        return true;
    }
    return false;
}

IrHeader readWav (const Bytes& b, bool rf64)
{
    IrHeader header;
    header.container = IrHeader::Container::wav;
    header.littleEndian = true;

    bool haveFormat = false, haveData = false;
    std::uint64_t bigDataLength = 0, dataLength = 0;
    // The first chunk follows the 12 bytes of tag, size and form type; the size stated there is
    // not used.
    std::size_t at = 12;
    while (b.has (at, 8))
    {
        const std::size_t body = at + 8;
        const std::uint64_t length = b.le (at + 4, 4);
        const std::uint64_t available = b.length() - body;

        // Tested before the overrun check below, because the sample chunk alone may claim more
        // bytes than the image has. Only the first one counts.
        if (b.is (at, "data"))
        {
            if (! haveData)
            {
                haveData = true;
                header.dataOffset = body;
                // An RF64 file puts this marker in the 32-bit field and the real length in its
                // ds64 chunk, which therefore has to come before the samples.
                const auto declared = rf64 && length == 0xFFFFFFFFu ? bigDataLength : length;
                // A file whose writer stopped early keeps the whole frames it has.
                dataLength = std::min (declared, available);
            }
        }
        else if (length > available)
        {
            if (haveFormat && haveData)
                break; // damage after the samples does not matter
            return refused (damaged);
        }
        else if (b.is (at, "fmt ") && ! haveFormat)
        {
            if (length < 16)
                return refused (noFormat);
            if (! wavEncoding (b, body, static_cast<std::uint32_t> (length), header))
                return refused (unsupported);
            header.channels = static_cast<int> (b.le (body + 2, 2));
            const auto rate = b.le (body + 4, 4);
            // A rate too large for int becomes 0, which finish refuses as out of range.
            header.sampleRate = rate > 0x7FFFFFFFu ? 0 : static_cast<int> (rate);
            haveFormat = true;
        }
        else if (b.is (at, "ds64") && rf64 && length >= 28)
        {
            bigDataLength = static_cast<std::uint64_t> (b.le (body + 8, 4)) | (static_cast<std::uint64_t> (b.le (body + 12, 4)) << 32);
        }

        // Leaving here also means the step below starts from a length smaller than what remains,
        // so the position cannot pass the end of the image.
        if (length >= available)
            break; // the last chunk
        // Chunks are padded to an even length: a body at 100 with length 5 puts the next chunk at
        // 106.
        at = body + static_cast<std::size_t> (length + (length & 1));
    }

    if (! haveFormat)
        return refused (haveData ? noFormat : noAudio);
    if (! haveData)
        return refused (noAudio);
    // This walk collects no frame count, so the largest value is passed and the byte count alone
    // decides.
    return finish (header, dataLength, ~std::uint64_t { 0 });
}

// An 80-bit extended float, as AIFF states its rate; 0 for anything not a positive rate.
double extendedRate (const Bytes& b, std::size_t at)
{
    const auto exponent = static_cast<int> (b.be (at, 2));
    const auto mantissa = b.be (at + 2, 8);
    if ((exponent & 0x8000) != 0 || mantissa == 0)
        return 0.0;
    // The mantissa is a 64-bit integer with 63 fraction bits, and the exponent is biased by 16383.
    // For 44100 Hz the exponent is 16398 and the shift -48, which brings 0xAC44000000000000 down
    // to 0xAC44.
    const int shift = exponent - 16383 - 63;
    if (shift > 0)
        return 0.0; // far above any audio rate
    return std::ldexp (static_cast<double> (mantissa), shift);
}

bool aiffEncoding (const Bytes& b, std::size_t comm, std::uint64_t length, bool aifc, IrHeader& header)
{
    const int bits = static_cast<int> (static_cast<std::int16_t> (b.be (comm + 6, 2)));
    // The compression type sits in bytes 18 to 21, hence the 22. An AIFC chunk too short to hold
    // it is read as plain big-endian integers.
    const bool compressed = aifc && length >= 22;
    const bool fl32 = compressed && (b.is (comm + 18, "fl32") || b.is (comm + 18, "FL32"));
    const bool fl64 = compressed && (b.is (comm + 18, "fl64") || b.is (comm + 18, "FL64"));
    // The float types fix the sample width themselves, so the stated bit count is not consulted.
    if (fl32 || fl64)
    {
        header.encoding = IrHeader::Encoding::floating;
        header.bytesPerSample = fl32 ? 4 : 8;
        header.littleEndian = false;
        return true;
    }
    const bool sowt = compressed && b.is (comm + 18, "sowt");
    if (compressed && ! sowt && ! b.is (comm + 18, "NONE") && ! b.is (comm + 18, "twos"))
        return false;
    if (bits < 1 || bits > 32)
        return false;
    header.encoding = IrHeader::Encoding::signedInt;
    header.bytesPerSample = (bits + 7) / 8;
    // "sowt" marks byte-swapped samples; the other accepted integer types are big-endian.
    header.littleEndian = sowt;
    return true;
}

IrHeader readAiff (const Bytes& b, bool aifc)
{
    IrHeader header;
    header.container = IrHeader::Container::aiff;

    bool haveFormat = false, haveData = false;
    std::uint64_t declaredFrames = 0, dataLength = 0;
    std::size_t at = 12;
    while (b.has (at, 8))
    {
        const std::size_t body = at + 8;
        const std::uint64_t length = b.be (at + 4, 4);
        const std::uint64_t available = b.length() - body;

        if (b.is (at, "SSND"))
        {
            if (! haveData)
            {
                // The offset and block size words, then the samples from the offset on.
                const auto present = std::min (length, available);
                if (present < 8)
                    return refused (noAudio);
                const auto offset = static_cast<std::uint64_t> (b.be (body, 4));
                // Keeps the subtraction below from wrapping. A chunk of 1000 bytes with offset 16
                // has its samples 24 bytes into the body and 976 bytes of them.
                if (offset > present - 8)
                    return refused (noAudio);
                haveData = true;
                header.dataOffset = body + 8 + static_cast<std::size_t> (offset);
                dataLength = present - 8 - offset;
            }
        }
        else if (length > available)
        {
            if (haveFormat && haveData)
                break;
            return refused (damaged);
        }
        else if (b.is (at, "COMM") && ! haveFormat)
        {
            if (length < 18)
                return refused (noFormat);
            if (! aiffEncoding (b, body, length, aifc, header))
                return refused (unsupported);
            header.channels = static_cast<int> (static_cast<std::int16_t> (b.be (body, 2)));
            declaredFrames = b.be (body + 2, 4);
            const double rate = extendedRate (b, body + 8);
            // The range test comes before the cast, since converting a double that does not fit an
            // int is undefined.
            header.sampleRate = rate < 1.0 || rate > 2.0e9 ? 0 : static_cast<int> (rate); // whole hertz, as the reader does
            haveFormat = true;
        }

        if (length >= available)
            break;
        at = body + static_cast<std::size_t> (length + (length & 1));
    }

    if (! haveFormat)
        return refused (haveData ? noFormat : noAudio);
    if (! haveData)
        return refused (noAudio);
    return finish (header, dataLength, declaredFrames);
}
} // namespace

// The image is only borrowed for the call: the result holds an offset into it, not a pointer.
IrHeader IrHeader::read (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return refused ("The file is empty.");
    const Bytes b (data, size);
    if (b.has (0, 12) && (b.is (0, "RIFF") || b.is (0, "RF64")) && b.is (8, "WAVE"))
        return readWav (b, b.is (0, "RF64"));
    if (b.has (0, 12) && b.is (0, "FORM") && (b.is (8, "AIFF") || b.is (8, "AIFC")))
        return readAiff (b, b.is (8, "AIFC"));
    return refused (notAudio);
}
} // namespace tonewell
