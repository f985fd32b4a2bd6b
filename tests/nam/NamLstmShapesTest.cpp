// LSTM models of every shape the kernels treat apart (gates packed two to a vector for few
// units, one per vector for more, any shape for deep or wide ones) against a plain
// double-precision LSTM, in every kernel set, with the state carried across blocks of
// every size.
#include "NamFixtures.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"

#include <cmath>
#include <random>
#include <string>

namespace
{
using nlohmann::json;

// Runs LSTM models with random weights through nam::get_dsp and compares them with a scalar LSTM
// computed in doubles. The test draws one flat weight vector per shape and gives it to both
// plainLstm and the JSON model, so the two must agree on the weight layout. Each kernel set is
// installed before its models are built, and the default choice is put back at the end. Within a
// set, the output of the first block size becomes the exact reference for the other sizes.
struct Shape
{
    int layers;
    int hidden;
    int inputSize;
};

double sigmoid (double x)
{
    return 1.0 / (1.0 + std::exp (-x));
}

// The file's weight order: per layer the gate rows (i, f, g, o) over [input, hidden], the
// gate biases, the first hidden and cell state; then the head's weights and bias.
std::vector<double> plainLstm (const Shape& s, const std::vector<float>& w, const std::vector<float>& input)
{
    const int h = s.hidden;
    std::vector<std::vector<double>> hidden (s.layers), cell (s.layers);
    std::vector<std::size_t> start (s.layers);
    // Walks the flat weights once. With one layer, 4 units and 1 input, the gate rows take 4*4*5 =
    // 80 values, the biases 16 and the first state 8, so it stops at 104, where the head begins.
    std::size_t at = 0;
    for (int l = 0; l < s.layers; ++l)
    {
        const int in = l == 0 ? s.inputSize : h;
        start[l] = at;
        at += static_cast<std::size_t> (4 * h * (in + h) + 4 * h);
        hidden[l].assign (w.begin() + at, w.begin() + at + h);
        cell[l].assign (w.begin() + at + h, w.begin() + at + 2 * h);
        at += static_cast<std::size_t> (2 * h);
    }
    std::vector<double> out;
    for (float sample : input)
    {
        std::vector<double> x (static_cast<std::size_t> (s.inputSize), 0.0);
        // Only input 0 carries the signal; shapes with more inputs get zeros on the rest.
        x[0] = sample;
        for (int l = 0; l < s.layers; ++l)
        {
            const int in = static_cast<int> (x.size());
            const float* weights = w.data() + start[l];
            const float* bias = weights + 4 * h * (in + h);
            // All gate sums are taken before any state changes, because every row reads the whole
            // hidden state of the previous sample.
            std::vector<double> gate (static_cast<std::size_t> (4 * h));
            for (int r = 0; r < 4 * h; ++r)
            {
                double sum = bias[r];
                for (int c = 0; c < in + h; ++c)
                    sum += weights[r * (in + h) + c] * (c < in ? x[c] : hidden[l][c - in]);
                gate[r] = sum;
            }
            for (int u = 0; u < h; ++u)
            {
                cell[l][u] = sigmoid (gate[h + u]) * cell[l][u] + sigmoid (gate[u]) * std::tanh (gate[2 * h + u]);
                // Reads the cell value updated just above, not the one from the previous sample.
                hidden[l][u] = sigmoid (gate[3 * h + u]) * std::tanh (cell[l][u]);
            }
            // The next layer sees this layer's output for the same sample, with no delay between
            // layers.
            x = hidden[l];
        }
        double y = w[at + h];
        for (int u = 0; u < h; ++u)
            y += w[at + u] * x[u];
        out.push_back (y);
    }
    return out;
}

TEST (NamLstmShapes, EveryShapeMatchesAPlainLstm)
{
    constexpr std::size_t kSamples = 2000;
    const std::vector<float> input (nam_test::testInput().begin(), nam_test::testInput().begin() + kSamples);
    for (int k = 0; k < nam::kernels::availableCount(); ++k)
    {
        const nam::kernels::Table& set = nam::kernels::available (k);
        nam::kernels::use (&set);
        for (const Shape shape : { Shape { 1, 1, 1 }, Shape { 1, 4, 1 }, Shape { 2, 4, 1 }, Shape { 1, 5, 1 },
                                   Shape { 2, 8, 1 }, Shape { 1, 9, 1 }, Shape { 2, 3, 3 }, Shape { 1, 2, 12 },
                                   Shape { 3, 4, 1 }, Shape { 2, 12, 1 }, Shape { 1, 16, 1 } })
        {
            // Must agree with the offsets in plainLstm: 6 * hidden is the gate biases plus the two
            // first states. Shape { 2, 4, 1 } needs 104 + 152 for its layers and 5 for the head,
            // 261 in all.
            std::size_t count = 0;
            for (int l = 0; l < shape.layers; ++l)
                count += static_cast<std::size_t> (4 * shape.hidden * ((l == 0 ? shape.inputSize : shape.hidden) + shape.hidden)
                                                   + 6 * shape.hidden);
            count += static_cast<std::size_t> (shape.hidden + 1);
            // The seed depends on the shape alone, so every kernel set is tested with the same
            // weights.
            std::mt19937 random (static_cast<unsigned> (100 * shape.layers + 10 * shape.hidden + shape.inputSize));
            std::uniform_real_distribution<float> uniform (-0.8f, 0.8f);
            std::vector<float> weights (count);
            for (float& w : weights)
                w = uniform (random);
            const json model = { { "version", "0.5.4" },
                                 { "architecture", "LSTM" },
                                 { "config",
                                   { { "num_layers", shape.layers },
                                     { "input_size", shape.inputSize },
                                     { "hidden_size", shape.hidden } } },
                                 { "weights", weights },
                                 { "sample_rate", 48000 } };
            const std::vector<double> want = plainLstm (shape, weights, input);
            std::vector<float> first;
            for (int block : { 64, 1, 37, 300 })
            {
                SCOPED_TRACE (std::string (nam::kernels::name (set)) + " layers " + std::to_string (shape.layers)
                              + " hidden " + std::to_string (shape.hidden) + " inputs "
                              + std::to_string (shape.inputSize) + " block " + std::to_string (block));
                std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
                // plainLstm starts directly from the state stored in the weights, so a prewarm
                // would put the two out of step.
                dsp->SetPrewarmOnReset (false);
                std::vector<float> out = nam_test::runModel (*dsp, input, kSamples, block, block);
                double worst = 0.0;
                for (std::size_t t = 0; t < kSamples; ++t)
                    worst = std::max (worst, std::fabs (out[t] - want[t]));
                EXPECT_LE (worst, 2e-5);
                // Block size 64 runs first and is kept; the later sizes must equal it bit for bit,
                // which is stricter than the tolerance against the doubles.
                if (first.empty())
                    first = out;
                else
                    EXPECT_EQ (out, first);
            }
        }
    }
    nam::kernels::use (nullptr);
}
} // namespace
