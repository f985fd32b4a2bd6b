/*
 * Lets JUCE read Opus by giving opusfile callbacks over an input stream and wrapping the opened
 * file in a reader. `createReaderFor` opens the file and checks its length, then either hands file
 * and stream to the reader or puts the stream back where it was. The reader decodes forwards and
 * seeks when a request does not start where the last one ended.
 */
#include "exports/OpusAudioFormat.h"

#include <opusfile.h>

#include <vector>

namespace tonewell
{
namespace
{
constexpr double opusRate = 48000.0;

// opusfile's stream callbacks over a JUCE input stream.
int readFrom (void* stream, unsigned char* buffer, int bytes)
{
    return static_cast<juce::InputStream*> (stream)->read (buffer, bytes);
}

int seekIn (void* stream, opus_int64 offset, int whence)
{
    // The offset counts from the start, the current position or the end, and is turned into an
    // absolute position: -100 from the end of 1000 bytes gives 900. An unknown total length or a
    // target before the start is refused with -1.
    auto* in = static_cast<juce::InputStream*> (stream);
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
    {
        const auto total = in->getTotalLength();
        if (total < 0)
            return -1;
        target += total;
    }
    return target >= 0 && in->setPosition (target) ? 0 : -1;
}

opus_int64 tellIn (void* stream)
{
    return static_cast<juce::InputStream*> (stream)->getPosition();
}

// With no close callback, `op_free` leaves the stream alone; its owner deletes it.
const OpusFileCallbacks streamCallbacks { readFrom, seekIn, tellIn, nullptr };

class OpusReader : public juce::AudioFormatReader
{
public:
    OpusReader (juce::InputStream* source, OggOpusFile* opened, int channels, juce::int64 length)
        : juce::AudioFormatReader (source, "Opus file"), file (opened)
    {
        sampleRate = opusRate;
        bitsPerSample = 32;
        // Tells JUCE that the int pointers given to `readSamples` really hold floats.
        usesFloatingPointData = true;
        numChannels = (unsigned int) channels;
        lengthInSamples = length;
    }

    // Runs before the base class deletes the stream, so the file never outlives what it reads
    // from.
    ~OpusReader() override { op_free (file); }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Reads that follow one another skip the seek; `decodedTo` holds the frame the decoder
        // will give next.
        if (startSampleInFile != decodedTo)
        {
            if (op_pcm_seek (file, startSampleInFile) != 0)
                return false;
            decodedTo = startSampleInFile;
        }
        // Always decoded as a stereo pair, so that the links of a chained file with other
        // channel counts read alike; a mono file takes the left of the pair.
        const int channels = (int) numChannels;
        while (numSamples > 0)
        {
            // Two floats are needed per frame, and a call may return fewer frames than asked: of
            // 10000 wanted, 960 may come, and the loop goes on for the other 9040.
            frames.resize ((size_t) (numSamples * 2));
            const int got = op_read_float_stereo (file, frames.data(), (int) frames.size());
            if (got <= 0)
                break; // the end, or a damaged page: the rest reads as silence
            // A null destination is a channel the caller does not want, and channels beyond the
            // file's own are filled with zeros.
            for (int c = 0; c < numDestChannels; ++c)
                if (auto* dest = reinterpret_cast<float*> (destSamples[c]))
                    for (int i = 0; i < got; ++i)
                        dest[startOffsetInDestBuffer + i] = c < channels ? frames[(size_t) (i * 2 + c)] : 0.0f;
            startOffsetInDestBuffer += got;
            numSamples -= got;
            decodedTo += got;
        }
        for (int c = 0; c < numDestChannels; ++c)
            if (auto* dest = reinterpret_cast<float*> (destSamples[c]); dest != nullptr && numSamples > 0)
                juce::FloatVectorOperations::clear (dest + startOffsetInDestBuffer, numSamples);
        return true;
    }

private:
    OggOpusFile* file;
    juce::int64 decodedTo = 0;
    std::vector<float> frames;
};
} // namespace

OpusAudioFormat::OpusAudioFormat() : juce::AudioFormat ("Opus file", ".opus") {}

juce::Array<int> OpusAudioFormat::getPossibleSampleRates()
{
    return { (int) opusRate };
}

juce::Array<int> OpusAudioFormat::getPossibleBitDepths()
{
    return { 32 };
}

juce::AudioFormatReader* OpusAudioFormat::createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    const auto refuse = [&]() -> juce::AudioFormatReader* {
        if (deleteStreamIfOpeningFails)
            delete source;
        return nullptr;
    };
    if (source == nullptr)
        return nullptr;
    const auto start = source->getPosition();
    int error = 0;
    auto* file = op_open_callbacks (source, &streamCallbacks, nullptr, 0, &error);
    if (file == nullptr)
    {
        source->setPosition (start); // the next format tries from where this one began
        return refuse();
    }
    const auto length = op_pcm_total (file, -1);
    // A stream that cannot be seeked has no total and gives a negative code here; the reader needs
    // a known length, so it is refused like an empty one.
    if (length <= 0)
    {
        // The file still points at the stream, so it is freed before `refuse` may delete that
        // stream.
        op_free (file);
        source->setPosition (start);
        return refuse();
    }
    // More than two channels are read as opusfile's stereo mix.
    const int channels = op_channel_count (file, -1) == 1 ? 1 : 2;
    // From here on the reader owns both the file and the stream.
    return new OpusReader (source, file, channels, length);
}

juce::AudioFormatWriter* OpusAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                           const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace tonewell
