#include "nam/LSTM.h"

#include "nam/JsonAccess.h"
#include "nam/WeightReader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace nam
{
using namespace json_access;

namespace
{
const char* const kWhere = "LSTM config";

int padded (int n)
{
    return (n + 7) / 8 * 8;
}
} // namespace

LSTM::Config LSTM::parseConfig (const nlohmann::json& value)
{
    requireObject (value, kWhere);
    Config config;
    config.numLayers = requireInt (value, "num_layers", kWhere, 1, 64);
    config.inputSize = requireInt (value, "input_size", kWhere, 1, kMaxWidth);
    config.hiddenSize = requireInt (value, "hidden_size", kWhere, 1, kMaxWidth);
    config.inChannels = intOr (value, "in_channels", 1, kWhere, 1, kMaxChannels);
    config.outChannels = intOr (value, "out_channels", 1, kWhere, 1, kMaxChannels);
    if (config.inChannels > config.inputSize)
        fail (kWhere, "\"in_channels\" is larger than \"input_size\"");
    return config;
}

std::size_t LSTM::weightCount (const Config& c)
{
    std::size_t count = 0;
    const std::size_t h = static_cast<std::size_t> (c.hiddenSize);
    for (int l = 0; l < c.numLayers; ++l)
    {
        const std::size_t in = l == 0 ? static_cast<std::size_t> (c.inputSize) : h;
        count += 4 * h * (in + h) + 4 * h + 2 * h;
    }
    return count + static_cast<std::size_t> (c.outChannels) * (h + 1);
}

LSTM::LSTM (const Config& c, const std::vector<float>& weights, double expectedSampleRate)
    : DSP (c.inChannels, c.outChannels, expectedSampleRate), config (c)
{
    if (weights.size() != weightCount (config))
        throw std::runtime_error ("LSTM model: expected " + std::to_string (weightCount (config))
                                  + " weights, but the file has " + std::to_string (weights.size()));
    hiddenPadded = padded (config.hiddenSize);
    inputPadded = padded (config.inputSize);
    outputPadded = padded (config.outChannels);
    const int h = config.hiddenSize;
    const int gateRows = 4 * hiddenPadded;

    WeightReader reader (weights);
    layers.resize (static_cast<std::size_t> (config.numLayers));
    for (int l = 0; l < config.numLayers; ++l)
    {
        Layer& layer = layers[static_cast<std::size_t> (l)];
        const int in = l == 0 ? config.inputSize : h;
        // Columns: the layer input, then the previous hidden state padded to whole vectors.
        const int columns = in + hiddenPadded;
        layer.weights.resize (static_cast<std::size_t> (columns) * gateRows);
        // The kernels want the i, f and o gates halved (g, the third block, stays whole).
        const auto scale = [h] (int row) { return row / h == 2 ? 1.0f : 0.5f; };
        for (int row = 0; row < 4 * h; ++row)
        {
            const int paddedRow = (row / h) * hiddenPadded + row % h;
            for (int col = 0; col < in + h; ++col)
                layer.weights[static_cast<std::size_t> (col) * gateRows + paddedRow] = scale (row) * reader.next();
        }
        layer.bias.resize (static_cast<std::size_t> (gateRows));
        for (int row = 0; row < 4 * h; ++row)
            layer.bias[static_cast<std::size_t> ((row / h) * hiddenPadded + row % h)] = scale (row) * reader.next();
        layer.hidden.resize (static_cast<std::size_t> (hiddenPadded));
        layer.cell.resize (static_cast<std::size_t> (hiddenPadded));
        for (int i = 0; i < h; ++i)
            layer.hidden[static_cast<std::size_t> (i)] = reader.next();
        for (int i = 0; i < h; ++i)
            layer.cell[static_cast<std::size_t> (i)] = 2.0f * reader.next();
        runLayers.push_back ({ layer.weights.data(), layer.bias.data(), layer.hidden.data(),
                               layer.cell.data(), in, hiddenPadded / 8, h });
    }
    reader.convolution (headWeights, config.outChannels, h, 1, 1, outputPadded);
    reader.bias (headBias, config.outChannels, outputPadded);
    gates.resize (static_cast<std::size_t> (gateRows));
    SetMaxBufferSize (kDefaultMaxBufferSize);
}

int LSTM::GetPrewarmSamples() const noexcept
{
    const double samples = std::floor (0.5 * GetExpectedSampleRate());
    if (! (samples >= 1.0))
        return 1;
    return samples > 1.0e9 ? 1000000000 : static_cast<int> (samples);
}

void LSTM::SetMaxBufferSize (int maxBufferSize)
{
    DSP::SetMaxBufferSize (maxBufferSize);
    inputFrames.resize (static_cast<std::size_t> (blockLimit()) * inputPadded);
    outputFrames.resize (static_cast<std::size_t> (blockLimit()) * outputPadded);
}

void LSTM::processFrames (const float* const* input, float* const* output, int numFrames) noexcept
{
    for (int c = 0; c < config.inChannels; ++c)
        for (int t = 0; t < numFrames; ++t)
            inputFrames[static_cast<std::size_t> (t * inputPadded + c)] = input[c][t];

    kernels::LstmRun run;
    run.layers = runLayers.data();
    run.layerCount = static_cast<int> (runLayers.size());
    run.gates = gates.data();
    run.input = inputFrames.data();
    run.inputStride = inputPadded;
    run.headWeights = headWeights.data();
    run.headBias = headBias.data();
    run.headColumns = config.hiddenSize;
    run.output = outputFrames.data();
    run.outRows8 = outputPadded / 8;
    run.frames = numFrames;
    kernels::active().lstm (run);

    for (int c = 0; c < config.outChannels; ++c)
        for (int t = 0; t < numFrames; ++t)
            output[c][t] = outputFrames[static_cast<std::size_t> (t * outputPadded + c)];
}

namespace
{
bool sameSize (const AlignedBuffer& a, const AlignedBuffer& b) noexcept
{
    return a.size() == b.size();
}

void copyValues (AlignedBuffer& to, const AlignedBuffer& from) noexcept
{
    if (from.size() > 0)
        std::memcpy (to.data(), from.data(), from.size() * sizeof (float));
}
} // namespace

bool LSTM::StateMatches (const DSP& other) const noexcept
{
    if (! DSP::StateMatches (other))
        return false;
    const auto& o = static_cast<const LSTM&> (other);
    if (layers.size() != o.layers.size())
        return false;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (! sameSize (layers[i].hidden, o.layers[i].hidden) || ! sameSize (layers[i].cell, o.layers[i].cell))
            return false;
    return true;
}

void LSTM::copyState (const DSP& other) noexcept
{
    const auto& o = static_cast<const LSTM&> (other);
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        copyValues (layers[i].hidden, o.layers[i].hidden);
        copyValues (layers[i].cell, o.layers[i].cell);
    }
}
} // namespace nam
