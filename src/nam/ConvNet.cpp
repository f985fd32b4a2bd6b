/*
 * Runs a chain of dilated convolutions with two taps, each followed by the activation, and ends in
 * a linear head with one tap. The constructor reads the weights strictly in file order and folds
 * batch norm into the convolutions, so processing needs no separate step for it. Every block owns
 * the history of its input, and processFrames lets a block write its result straight into the next
 * block's history. Samples are stored frame by frame, with the channels padded to a multiple of 8
 * for the kernels.
 */
#include "nam/ConvNet.h"

#include "nam/JsonAccess.h"
#include "nam/Kernels.h"
#include "nam/WeightReader.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace nam
{
using namespace json_access;

namespace
{
const char* const kWhere = "ConvNet config";

int padded (int n)
{
    // Rounds up to a multiple of 8: 1 gives 8, 8 stays 8 and 9 gives 16.
    return (n + 7) / 8 * 8;
}
} // namespace

ConvNet::Config ConvNet::parseConfig (const nlohmann::json& value)
{
    requireObject (value, kWhere);
    Config config;
    config.channels = requireInt (value, "channels", kWhere, 1, kMaxWidth);
    config.dilations = requireIntList (value, "dilations", kWhere, 1, kMaxDelay);
    if (config.dilations.empty())
        fail (kWhere, "\"dilations\" must not be empty");
    config.batchnorm = requireBool (value, "batchnorm", kWhere);
    config.activation = Activation::fromJson (require (value, "activation", kWhere), kWhere);
    config.groups = intOr (value, "groups", 1, kWhere, 1, kMaxWidth);
    config.inChannels = intOr (value, "in_channels", 1, kWhere, 1, kMaxChannels);
    config.outChannels = intOr (value, "out_channels", 1, kWhere, 1, kMaxChannels);
    if (config.inChannels % config.groups != 0 || config.channels % config.groups != 0)
        fail (kWhere, "\"groups\" must divide \"in_channels\" and \"channels\"");
    long long history = 0;
    // Summed in 64 bits, as many long dilations could overflow an int. A dilation of 512 with 12
    // channels, padded to 16, adds 2 * 512 * 16 = 16384 floats.
    for (int d : config.dilations)
        history += 2LL * d * ((config.channels + 7) / 8 * 8);
    if (history > kMaxHistoryFloats)
        fail (kWhere, "the dilations need more memory than a model may use");
    return config;
}

std::size_t ConvNet::weightCount (const Config& c)
{
    std::size_t count = 0;
    const std::size_t ch = static_cast<std::size_t> (c.channels);
    for (std::size_t i = 0; i < c.dilations.size(); ++i)
    {
        const std::size_t in = i == 0 ? static_cast<std::size_t> (c.inChannels) : ch;
        count += ch * (in / static_cast<std::size_t> (c.groups)) * 2;
        // Batch norm stores four values per channel and one epsilon in place of the bias. With 1
        // input, 8 channels, two dilations, no grouping and 1 output, the blocks need 16 + 33 and
        // 128 + 33 weights and the head 9, so 219 in total.
        count += c.batchnorm ? 4 * ch + 1 : ch;
    }
    return count + static_cast<std::size_t> (c.outChannels) * (ch + 1);
}

ConvNet::ConvNet (const Config& c, const std::vector<float>& weights, double expectedSampleRate)
    : DSP (c.inChannels, c.outChannels, expectedSampleRate), config (c)
{
    // An exact match is required, since a wrong count would shift every value read after the first
    // difference.
    if (weights.size() != weightCount (config))
        throw std::runtime_error ("ConvNet model: expected " + std::to_string (weightCount (config))
                                  + " weights, but the file has " + std::to_string (weights.size()));
    channelsPadded = padded (config.channels);
    outputPadded = padded (config.outChannels);
    // Done on the member copy, not on the argument, because the prepared parameters point into the
    // activation's own storage.
    config.activation.prepare (config.channels, channelsPadded, kWhere);

    WeightReader reader (weights);
    blocks.resize (config.dilations.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        Block& block = blocks[i];
        block.inputs = i == 0 ? config.inChannels : config.channels;
        block.dilation = config.dilations[i];
        reader.convolution (block.weights, config.channels, block.inputs, 2, config.groups, channelsPadded);
        if (! config.batchnorm)
        {
            reader.bias (block.bias, config.channels, channelsPadded);
            continue;
        }
        // Batch norm folded into the convolution: y = conv(x)·s + (β − s·mean).
        std::vector<float> mean, variance, gamma, beta;
        // The four lists follow one another in full, not interleaved by channel, and the single
        // epsilon comes after them.
        for (std::vector<float>* v : { &mean, &variance, &gamma, &beta })
            for (int r = 0; r < config.channels; ++r)
                v->push_back (reader.next());
        const float eps = reader.next();
        block.bias.resize (static_cast<std::size_t> (channelsPadded));
        for (int r = 0; r < config.channels; ++r)
        {
            const std::size_t row = static_cast<std::size_t> (r);
            const float s = gamma[row] / std::sqrt (eps + variance[row]);
            // With gamma 2, variance 4, epsilon 0, mean 3 and beta 1, s is 1 and the bias is -2. A
            // convolution result of 5 then gives 3, the same as 2 * (5 - 3) / 2 + 1.
            block.bias[row] = beta[row] - s * mean[row];
            // Weights lie column by column, channelsPadded apart, with the columns of both taps in
            // sequence. One output channel is therefore the same row in all 2 * inputs columns.
            for (int col = 0; col < 2 * block.inputs; ++col)
                block.weights[static_cast<std::size_t> (col) * channelsPadded + row] *= s;
        }
    }
    reader.convolution (headWeights, config.outChannels, config.channels, 1, 1, outputPadded);
    reader.bias (headBias, config.outChannels, outputPadded);
    SetMaxBufferSize (kDefaultMaxBufferSize);
}

int ConvNet::GetPrewarmSamples() const noexcept
{
    long long total = 1;
    // Each block looks back by its dilation, so the sum plus one is the number of input samples
    // that affect an output: dilations 1, 2, 4 and 8 give 16. The total is capped below so that it
    // fits an int.
    for (int d : config.dilations)
        total += d;
    return total > 1000000000 ? 1000000000 : static_cast<int> (total);
}

void ConvNet::SetMaxBufferSize (int maxBufferSize)
{
    DSP::SetMaxBufferSize (maxBufferSize);
    // The history needs the dilation as well as the block size, because the older tap reads that
    // many frames before the current block.
    for (Block& block : blocks)
        block.input.configure (padded (block.inputs), block.dilation, blockLimit());
    last.resize (static_cast<std::size_t> (blockLimit()) * channelsPadded);
    outputFrames.resize (static_cast<std::size_t> (blockLimit()) * outputPadded);
}

void ConvNet::processFrames (const float* const* input, float* const* output, int numFrames) noexcept
{
    const kernels::Table& k = kernels::active();
    float* first = blocks.front().input.beginBlock (numFrames);
    const int firstStride = blocks.front().input.frameStride();
    // Turns separate channel arrays into frames: channel c of frame t goes to t * firstStride + c.
    for (int c = 0; c < config.inChannels; ++c)
        for (int t = 0; t < numFrames; ++t)
            first[t * firstStride + c] = input[c][t];

    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        Block& block = blocks[i];
        const bool isLast = i + 1 == blocks.size();
        // The next block's input is opened before this block computes, as it is the place the
        // result is written to. The last block has no successor and writes to last, which the head
        // reads.
        float* out = isLast ? last.data() : blocks[i + 1].input.beginBlock (numFrames);
        const int stride = block.input.frameStride();
        const float* x = block.input.current();
        // The first half of the weights belongs to the older tap, the second half to the current
        // frame. With a dilation of 4 and a stride of 8 the older tap starts 32 floats back, in
        // frames kept from earlier blocks if need be.
        const kernels::Term terms[2] = {
            { block.weights.data(), x - block.dilation * stride, stride, block.inputs },
            { block.weights.data() + block.inputs * channelsPadded, x, stride, block.inputs },
        };
        kernels::Accumulate job;
        job.out = out;
        job.outStride = channelsPadded;
        job.rows8 = channelsPadded / 8;
        job.frames = numFrames;
        job.bias = block.bias.data();
        job.terms = terms;
        job.termCount = 2;
        k.accumulate (job);
        // Works in place on the finished sums, so it must follow accumulate and come before the
        // next block reads them.
        k.activate (config.activation.runtime(), out, channelsPadded, channelsPadded / 8, numFrames);
        // Closed only after both taps have been read, since x was taken from the history at its
        // current position.
        block.input.endBlock (numFrames);
    }

    const kernels::Term head { headWeights.data(), last.data(), channelsPadded, config.channels };
    kernels::Accumulate job;
    job.out = outputFrames.data();
    job.outStride = outputPadded;
    job.rows8 = outputPadded / 8;
    job.frames = numFrames;
    job.bias = headBias.data();
    job.terms = &head;
    job.termCount = 1;
    k.accumulate (job);
    // Copies the real channels and leaves the padding behind.
    for (int c = 0; c < config.outChannels; ++c)
        for (int t = 0; t < numFrames; ++t)
            output[c][t] = outputFrames[static_cast<std::size_t> (t * outputPadded + c)];
}

bool ConvNet::StateMatches (const DSP& other) const noexcept
{
    if (! DSP::StateMatches (other))
        return false;
    const auto& o = static_cast<const ConvNet&> (other);
    if (blocks.size() != o.blocks.size())
        return false;
    // Equal block counts are not enough: the histories must also be laid out alike before they can
    // be copied across.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (! blocks[i].input.sameLayout (o.blocks[i].input))
            return false;
    return true;
}

void ConvNet::copyState (const DSP& other) noexcept
{
    const auto& o = static_cast<const ConvNet&> (other);
    // The histories are the only signal carried from one call to the next; last and outputFrames
    // are written anew for each block of samples. The other network must have as many blocks as
    // this one.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i].input.copyFrom (o.blocks[i].input);
}
} // namespace nam
