/*
 * Holds the running state of a WaveNet model: padded weights, sample histories and the scratch
 * buffers its layers share. A parsed WaveNetConfig and a flat weight list go into the constructor,
 * and blocks of frames then pass through processFrames(). Each LayerArray owns its layers, and
 * each Layer owns its own input history, so sound from earlier blocks lives there. Because the
 * condition model is held by unique_ptr, the class cannot be copied; state moves between instances
 * through copyState().
 */
#pragma once

#include "nam/DSP.h"
#include "nam/HistoryBuffer.h"
#include "nam/Kernels.h"
#include "nam/WaveNetConfig.h"
#include "nam/WeightReader.h"

#include <array>
#include <memory>
#include <vector>

namespace nam
{
// "WaveNet": layer arrays of dilated causal convolutions with residual and skip (head)
// paths, optional condition model, FiLM modulation, gating and a post-stack head.
class WaveNet : public DSP
{
public:
    // Throws when the weight count is not exactly right or the condition model does not fit.
    WaveNet (const WaveNetConfig& config, const std::vector<float>& weights, double expectedSampleRate,
             std::unique_ptr<DSP> condition);
    ~WaveNet() override;

    // The config's own count, prewarmWithoutCondition(), covers the layer arrays and the
    // post-stack head but no condition model.
    int GetPrewarmSamples() const noexcept override;
    void SetMaxBufferSize (int maxBufferSize) override;
    // copyState() returns nothing and is noexcept, so a mismatch has to be found here.
    bool StateMatches (const DSP& other) const noexcept override;

protected:
    void copyState (const DSP& other) noexcept override;
    // An exception escaping this noexcept method or the run methods below would end the program.
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    struct Film
    {
        bool active = false;
        int rowsPadded = 0;  // rows of the modulated signal, gaps included
        int shiftOffset = -1;
        AlignedBuffer weights;
        AlignedBuffer bias;
    };

    struct Layer
    {
        int kernel = 1;
        int dilation = 1;
        GatingMode gating = GatingMode::None;
        Activation activation;
        Activation gate;
        // Depends on the layer, not just the array: gating doubles the convolution rows, so a
        // bottleneck of 8 gives 16.
        int convRowsPadded = 8;
        AlignedBuffer convWeights;
        AlignedBuffer convBias;
        AlignedBuffer mixinWeights;
        AlignedBuffer layer1x1Weights;
        AlignedBuffer layer1x1Bias;
        AlignedBuffer head1x1Weights;
        AlignedBuffer head1x1Bias;
        std::array<Film, kFilmSlotCount> films;
        HistoryBuffer convInput;
        AlignedBuffer layerInput; // the input before conv_pre_film, when that is active
        bool fused = false;       // runs as one register kernel (kernels::LayerRun)

        float* inputTarget (int frames) noexcept;
    };

    struct LayerArray
    {
        LayerArraySpec spec;
        int channelsPadded = 8;
        int bottleneckPadded = 8;
        int headInputPadded = 8;
        int headSizePadded = 8;
        int head1x1Padded = 8;
        AlignedBuffer rechannelWeights;
        std::vector<Layer> layers;
        // A history because the head convolution may look back headDilation * (headKernel - 1)
        // frames, which is 0 for kernel 1.
        HistoryBuffer headInput;
        AlignedBuffer headWeights;
        AlignedBuffer headBias;
        AlignedBuffer output;
        AlignedBuffer headOutput;
    };

    // One convolution of the post-stack head. It has no dilation field: the config counts kernel -
    // 1 frames of lookback for it.
    struct HeadConv
    {
        int in = 1;
        int out = 1;
        int kernel = 1;
        AlignedBuffer weights;
        AlignedBuffer bias;
        HistoryBuffer input;
        AlignedBuffer output;
    };

    void buildArray (LayerArray& array, WeightReader& reader);
    void buildFilm (Film& film, const FilmSpec& spec, int rows, int rowsPadded, RowMap map, WeightReader& reader);
    // The array is const while the layer is not, since the layer carries the history that changes
    // with each block.
    void runLayer (const LayerArray& array, Layer& layer, int frames, float* headSum, float* target) noexcept;
    void runFusedLayer (const LayerArray& array, Layer& layer, int frames, float* headSum, float* target) noexcept;
    void runFilm (const Film& film, const float* in, int inStride, float* out, int outStride, int frames) noexcept;
    const float* runPostHead (const float* in, int frames) noexcept;

    WaveNetConfig config;
    std::unique_ptr<DSP> condition;
    const kernels::Table* k = nullptr;
    float headScale = 1.0f;
    int inputPadded = 8;
    int conditionSize = 1;
    int conditionPadded = 8;
    std::vector<LayerArray> arrays;
    std::vector<HeadConv> postHead;

    // Per-block state shared by the layers.
    const float* cond = nullptr;
    int condStride = 8;
    AlignedBuffer inputFrames;
    AlignedBuffer conditionFrames;
    AlignedBuffer conditionPlanar;
    std::vector<float*> conditionChannels;
    AlignedBuffer z;
    AlignedBuffer mix;
    AlignedBuffer residual;
    AlignedBuffer head1x1Out;
    AlignedBuffer mixinInput;
    AlignedBuffer filmScratch;
    // Buffers shared by layers must fit the widest one in the whole model, not just the current
    // array.
    int widestConv = 8;
    int widestChannels = 8;
    int widestHead1x1 = 8;
    int widestFilm = 8;
};
} // namespace nam
