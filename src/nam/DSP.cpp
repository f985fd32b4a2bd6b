#include "nam/DSP.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace nam
{
namespace
{
// Memory per network grows with the block size; longer blocks are run in pieces.
constexpr int kLargestInternalBlock = 8192;
} // namespace

DSP::DSP (int inputChannels, int outputChannels, double expectedSampleRate)
    : inputs (inputChannels), outputs (outputChannels), expectedRate (expectedSampleRate)
{
    if (inputs < 1 || outputs < 1 || inputs > kMaxChannels || outputs > kMaxChannels)
        throw std::runtime_error ("a model needs 1 to " + std::to_string (kMaxChannels)
                                  + " input and output channels");
}

DSP::~DSP() = default;

void DSP::SetMaxBufferSize (int maxBufferSize)
{
    requestedMaxBlock = std::max (1, maxBufferSize);
    limit = std::min (requestedMaxBlock, kLargestInternalBlock);
    silence.resize (static_cast<std::size_t> (limit));
    discard.resize (static_cast<std::size_t> (limit));
}

bool DSP::StateMatches (const DSP& other) const noexcept
{
    return typeid (*this) == typeid (other) && inputs == other.inputs && outputs == other.outputs && limit == other.limit;
}

bool DSP::CopyStateFrom (const DSP& other) noexcept
{
    if (&other == this)
        return true;
    if (! StateMatches (other))
        return false;
    copyState (other);
    return true;
}

void DSP::Reset (double newSampleRate, int maxBufferSize)
{
    sampleRate = newSampleRate;
    SetMaxBufferSize (maxBufferSize);
    if (prewarmOnReset)
        prewarm();
}

void DSP::prewarm()
{
    if (limit == 0)
        SetMaxBufferSize (kDefaultMaxBufferSize);
    const std::int64_t wanted = GetPrewarmSamples();
    if (wanted <= 0)
        return;
    // Whole blocks, as a host feeding silence would; blocks beyond the internal limit are
    // not run whole, so a huge Reset() size cannot make prewarming take ages.
    const std::int64_t blocks = (wanted + limit - 1) / limit;
    runChunks (nullptr, nullptr, blocks * limit, true, true);
}

void DSP::process (const float* const* input, float* const* output, int numFrames) noexcept
{
    if (numFrames <= 0)
        return;
    if (limit == 0 || input == nullptr || output == nullptr)
    {
        if (output != nullptr)
            for (int c = 0; c < outputs; ++c)
                if (output[c] != nullptr)
                    std::memset (output[c], 0, static_cast<std::size_t> (numFrames) * sizeof (float));
        return;
    }
    runChunks (input, output, numFrames, false, false);
}

void DSP::process (const float* input, float* output, int numFrames) noexcept
{
    if (numFrames <= 0 || output == nullptr)
        return;
    if (limit == 0 || input == nullptr)
    {
        std::memset (output, 0, static_cast<std::size_t> (numFrames) * sizeof (float));
        return;
    }
    const float* in[1] = { input };
    float* out[1] = { output };
    runChunks (in, out, numFrames, inputs != 1, outputs != 1);
}

// Runs numFrames in pieces of at most blockLimit(). A null input/output list means
// silence in / output discarded; monoIn/monoOut mean only channel 0 of the list is given.
void DSP::runChunks (const float* const* input, float* const* output, std::int64_t numFrames,
                     bool monoIn, bool monoOut) noexcept
{
    // Pointer lists for one piece; the extra channels of a mono call read silence and
    // write to a scratch block.
    const float* inList[kMaxChannels];
    float* outList[kMaxChannels];

    for (std::int64_t done = 0; done < numFrames;)
    {
        const int n = static_cast<int> (std::min<std::int64_t> (limit, numFrames - done));
        for (int c = 0; c < inputs; ++c)
        {
            const bool given = input != nullptr && (c == 0 || ! monoIn);
            inList[c] = given ? input[c] + done : silence.data();
        }
        for (int c = 0; c < outputs; ++c)
        {
            const bool given = output != nullptr && (c == 0 || ! monoOut);
            outList[c] = given ? output[c] + done : discard.data();
        }
        processFrames (inList, outList, n);
        done += n;
    }
}
} // namespace nam
