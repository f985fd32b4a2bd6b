#pragma once

#include "nam/Activation.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace nam
{
enum class GatingMode
{
    None,
    Gated,
    Blended
};

// Feature-wise modulation of some rows by the condition: x·scale (+ shift).
struct FilmSpec
{
    bool active = false;
    bool shift = true;
    int groups = 1;
};

// The FiLM slots of a layer, in the order their weights appear.
enum FilmSlot
{
    kConvPreFilm,
    kConvPostFilm,
    kInputMixinPreFilm,
    kInputMixinPostFilm,
    kActivationPreFilm,
    kActivationPostFilm,
    kLayer1x1PostFilm,
    kHead1x1PostFilm,
    kFilmSlotCount
};

struct LayerArraySpec
{
    int inputSize = 1;
    int conditionSize = 1;
    int channels = 1;
    int bottleneck = 1;
    std::vector<int> kernelSizes;
    std::vector<int> dilations;
    std::vector<Activation> activations;
    std::vector<Activation> secondaryActivations;
    std::vector<GatingMode> gating;
    int headSize = 1;
    int headKernel = 1;
    int headDilation = 1;
    bool headBias = false;
    int groupsInput = 1;
    int groupsMixin = 1;
    bool layer1x1Active = true;
    int layer1x1Groups = 1;
    bool head1x1Active = false;
    int head1x1Out = 0;
    int head1x1Groups = 1;
    std::array<FilmSpec, kFilmSlotCount> films {};
    bool slimmable = false;
    std::vector<int> allowedChannels;

    int layerCount() const noexcept { return static_cast<int> (dilations.size()); }
    // Rows the dilated convolution produces: twice the bottleneck when gated or blended.
    int convRows (int layer) const noexcept;
    // Width of what the layers add to the head: head1x1's outputs or the bottleneck.
    int headInput() const noexcept { return head1x1Active ? head1x1Out : bottleneck; }
    // Rows a FiLM slot modulates.
    int filmRows (int layer, int slot) const noexcept;
};

// The optional stack after the last layer array: act then conv, for each kernel size.
struct PostHeadSpec
{
    bool present = false;
    int channels = 1;
    int outChannels = 1;
    std::vector<int> kernelSizes;
    Activation activation;
};

// One tensor of the flat weight list: [out][in/groups][kernel], then out biases.
struct TensorShape
{
    int out = 0;
    int in = 0;
    int kernel = 1;
    int groups = 1;
    bool bias = false;

    std::size_t count() const noexcept;
};

// A parsed and checked "WaveNet" config.
struct WaveNetConfig
{
    std::vector<LayerArraySpec> arrays;
    int inChannels = 1;
    PostHeadSpec head;
    // The nested model that makes the condition, or null; shared so configs copy cheaply.
    std::shared_ptr<const nlohmann::json> conditionModel;
    double expectedSampleRate = -1.0;

    bool isSlimmable() const noexcept;
    int outputChannels() const noexcept;
    int prewarmWithoutCondition() const noexcept;
    // Floats the convolution histories take (past frames kept twice over, see HistoryBuffer).
    long long historyFloats() const noexcept;

    // Every tensor in file order; the head scale (one float) follows them.
    std::vector<TensorShape> tensors() const;
    std::size_t weightCount() const;
    // Throws unless a weight list of `have` values is exactly what the network takes.
    void requireWeightCount (std::size_t have) const;

    // Throws with a short message for any missing or ill-typed key or width mismatch.
    static WaveNetConfig parse (const nlohmann::json& config, double expectedSampleRate);
    // The same network narrowed for slimmable size `size` (0..1), and its weights cut from
    // the full ones: each tensor keeps its leading rows and columns.
    WaveNetConfig slimmed (double size, const std::vector<float>& weights, std::vector<float>& slimWeights) const;
};
} // namespace nam
