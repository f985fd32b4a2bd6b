#pragma once

// The arithmetic the networks run on the audio thread. Every buffer is a run of frames;
// a frame holds its channels padded to a multiple of 8 floats (one 8-lane vector), so
// the kernels never need a scalar tail. The same kernels are compiled three times, for
// baseline x86-64, for AVX2/FMA and for AVX-512 (16-lane vectors where rows fill them, and
// 32 registers that hold more frames' sums at once), and the fastest set the processor runs
// is chosen at start-up.

namespace nam::kernels
{
enum class ActivationKind : int
{
    Identity,
    Tanh,
    Fasttanh,
    Hardtanh,
    ReLU,
    LeakyReLU,
    PReLU,
    Sigmoid,
    SiLU,
    Hardswish,
    LeakyHardtanh,
    Softsign
};

// What an activation needs at run time. rowSlopes (PReLU) holds one slope per padded row.
struct ActivationParams
{
    ActivationKind kind = ActivationKind::Identity;
    float slope = 0.01f;
    float low = -1.0f;
    float high = 1.0f;
    float lowSlope = 0.01f;
    float highSlope = 0.01f;
    const float* rowSlopes = nullptr;
};

// One matrix product term: out += weights · input for every frame. The weights are stored
// column by column, each column as long as the padded output rows.
struct Term
{
    const float* weights = nullptr;
    const float* input = nullptr;
    int inputStride = 0;
    int columns = 0;
};

// out[t] = (keep ? out[t] : 0) + bias + add[t] + Σ terms, for rows8·8 rows of each frame.
struct Accumulate
{
    float* out = nullptr;
    int outStride = 0;
    int rows8 = 0;
    int frames = 0;
    bool keep = false;
    const float* bias = nullptr;
    const float* add = nullptr;
    int addStride = 0;
    const Term* terms = nullptr;
    int termCount = 0;
};

// One LSTM layer's run-time data. Gate rows are [i | f | g | o], each hidden8·8 rows. The
// i, f and o rows (weights and bias) are stored halved: the kernels take their sigmoid as
// (1 + tanh(x/2))/2, one short activation for all four gates. Halving is exact, so the
// products and sums come out as exactly half the file's. `cell` holds the state doubled.
struct LstmLayer
{
    const float* weights = nullptr; // (inputs + hidden8·8) columns of 4·hidden8·8 rows
    const float* bias = nullptr;
    float* hidden = nullptr;
    float* cell = nullptr;
    int inputs = 0;
    int hidden8 = 0;
    int hiddenSize = 0; // the real hidden units; the padded ones stay zero (0: all hidden8·8)
};

struct LstmRun
{
    LstmLayer* layers = nullptr;
    int layerCount = 0;
    float* gates = nullptr;        // scratch of 4·max hidden8·8 floats
    const float* input = nullptr;  // frames of inputStride floats
    int inputStride = 0;
    const float* headWeights = nullptr; // hidden columns of outRows8·8 rows
    const float* headBias = nullptr;
    int headColumns = 0;
    float* output = nullptr;       // frames of outRows8·8 floats
    int outRows8 = 0;
    int frames = 0;
};

// One plain WaveNet layer (bottleneck = channels, no FiLM, ungated or gated) run in
// registers over groups of frames: conv + mixin, activation, skip sum (through head1x1 where
// the layer has one), residual.
struct LayerRun
{
    int channels = 1;              // fusedLayerSupports (C)
    int frames = 0;
    const float* input = nullptr;  // the layer input history at the current frame, stride Cp
    int inputStride = 0;
    const float* convWeights = nullptr; // [tap][C][rows]
    const float* convBias = nullptr;
    int kernel = 1;
    int dilation = 1;
    const float* mixinWeights = nullptr; // [conditionSize][rows]
    const float* condition = nullptr;
    int conditionStride = 0;
    int conditionSize = 1;
    bool gated = false;            // rows = 2·Cp: primary then gate
    ActivationParams activation;
    ActivationParams gate;
    const float* layer1x1Weights = nullptr; // null: no layer1x1 (output = input)
    const float* layer1x1Bias = nullptr;
    // null: the activation goes into the head sum (stride Cp); else head1x1Weights · activation
    // + head1x1Bias does, head1x1Rows8·8 rows (the head sum's stride), C columns. Only for
    // layers fusedHead1x1Supports.
    const float* head1x1Weights = nullptr;
    const float* head1x1Bias = nullptr;
    int head1x1Rows8 = 0;
    float* headSum = nullptr;
    float* output = nullptr;       // stride Cp
};

constexpr bool fusedLayerSupports (int channels) noexcept
{
    return (channels >= 1 && channels <= 16) || channels == 20 || channels == 24 || channels == 32;
}

// The fused layers with code of their own: the channel counts of the common captures (A1
// nano to standard, A2). The others run the code of their padded width with the count read
// at run time, the same sums in the same order.
constexpr bool fusedLayerHasOwnCode (int channels) noexcept
{
    return channels == 2 || channels == 3 || channels == 4 || channels == 6 || channels == 8 || channels == 12
           || channels == 16;
}

// The fused layers that take a head1x1 as well: ungated, of a count with code of its own,
// with an activation the fused layer has code of its own for (the others would run slower
// fused than in separate passes).
constexpr bool fusedHead1x1Supports (int channels, bool gated, ActivationKind activation) noexcept
{
    return fusedLayerHasOwnCode (channels) && ! gated
           && (activation == ActivationKind::Tanh || activation == ActivationKind::ReLU
               || activation == ActivationKind::LeakyReLU || activation == ActivationKind::Hardtanh);
}

struct Table
{
    void (*accumulate)(const Accumulate& job);
    // data[t][r] = act(data[t][r]) for rows8·8 rows of each frame.
    void (*activate)(const ActivationParams& act, float* data, int stride, int rows8, int frames);
    // y[t] *= x[t]
    void (*multiply)(float* y, int yStride, const float* x, int xStride, int rows8, int frames);
    // y[t] += x[t]
    void (*add)(float* y, int yStride, const float* x, int xStride, int rows8, int frames);
    // y[t] *= factor
    void (*scale)(float* y, int yStride, float factor, int rows8, int frames);
    // z = α·act(z) + (1 − α)·z with α = z[gateOffset], already activated.
    void (*blend)(const ActivationParams& act, float* z, int stride, int gateOffset, int rows8,
                  int frames);
    // y[t] = x[t]·s[t] (+ s[t][shiftOffset] when shiftOffset ≥ 0); y may equal x.
    void (*film)(float* y, int yStride, const float* x, int xStride, const float* s, int sStride,
                 int shiftOffset, int rows8, int frames);
    // y[t] = bias + Σ_k taps[k]·x[t − k]; x[t] for t < 0 lies before the pointer, and
    // up to 7 floats after x[frames − 1] are read (and ignored).
    void (*fir)(const float* taps, int tapCount, float bias, const float* x, float* y, int frames);
    void (*lstm)(const LstmRun& run);
    void (*layer)(const LayerRun& run);
};

// The kernel set in use: the fastest the processor runs, unless one was picked.
const Table& active() noexcept;
const Table& baseline() noexcept;
// Null when this processor lacks AVX2/FMA.
const Table* avx2() noexcept;
// Null when this processor lacks AVX-512 (F and VL) or AVX2/FMA.
const Table* avx512() noexcept;
// Every set this processor runs, slowest first, with a short name each.
int availableCount() noexcept;
const Table& available (int index) noexcept;
const char* name (const Table& table) noexcept;
// Picks the kernel set used from now on (null: the fastest again); tests and benchmarks
// use it to check each. Not for the audio thread.
void use (const Table* table) noexcept;
void useBaselineOnly (bool baselineOnly) noexcept;
} // namespace nam::kernels
