#pragma once

#include "nam/AlignedBuffer.h"

#include <cstdint>

namespace nam
{
// Block size used when a model is processed or prewarmed before any Reset().
constexpr int kDefaultMaxBufferSize = 4096;
// Most input or output channels a model may have.
constexpr int kMaxChannels = 64;

// A loaded network. Call Reset() off the audio thread, then process() on it: process()
// neither allocates nor locks. Blocks longer than the Reset() size are run in pieces of
// that size; before any Reset() the model runs as if reset to 4096 frames without prewarm.
class DSP
{
public:
    DSP (int inputChannels, int outputChannels, double expectedSampleRate);
    virtual ~DSP();

    DSP (const DSP&) = delete;
    DSP& operator= (const DSP&) = delete;

    // input[c] and output[c] hold numFrames samples of channel c. Causal, zero latency.
    void process (const float* const* input, float* const* output, int numFrames) noexcept;
    // Mono form: feeds channel 0 (others silent) and returns output channel 0.
    void process (const float* input, float* output, int numFrames) noexcept;

    // Sizes every buffer for blocks of up to maxBufferSize frames, clears the convolution
    // histories and, when prewarm-on-reset is on, prewarms.
    virtual void Reset (double sampleRate, int maxBufferSize);
    // Runs whole blocks of silence until at least GetPrewarmSamples() frames have passed.
    void prewarm();
    virtual int GetPrewarmSamples() const noexcept { return 0; }

    void SetPrewarmOnReset (bool shouldPrewarm) noexcept { prewarmOnReset = shouldPrewarm; }
    bool GetPrewarmOnReset() const noexcept { return prewarmOnReset; }

    int NumInputChannels() const noexcept { return inputs; }
    int NumOutputChannels() const noexcept { return outputs; }
    // The rate the model was trained at; ≤ 0 when the file does not say.
    double GetExpectedSampleRate() const noexcept { return expectedRate; }
    double GetSampleRate() const noexcept { return sampleRate; }
    int GetMaxBufferSize() const noexcept { return requestedMaxBlock; }

    bool HasLoudness() const noexcept { return hasLoudness; }
    double GetLoudness() const noexcept { return loudness; }
    void SetLoudness (double value) noexcept { loudness = value; hasLoudness = true; }
    bool HasInputLevel() const noexcept { return hasInputLevel; }
    double GetInputLevel() const noexcept { return inputLevel; }
    void SetInputLevel (double value) noexcept { inputLevel = value; hasInputLevel = true; }
    bool HasOutputLevel() const noexcept { return hasOutputLevel; }
    double GetOutputLevel() const noexcept { return outputLevel; }
    void SetOutputLevel (double value) noexcept { outputLevel = value; hasOutputLevel = true; }

    // Sizes buffers for blocks of up to maxBufferSize frames and clears the convolution
    // histories (a recurrent state is kept). Derived classes size their own and call this.
    virtual void SetMaxBufferSize (int maxBufferSize);

    // Whether other's running state (convolution histories, recurrent state) fits this
    // network: the same kind, built from the same file and sized alike.
    virtual bool StateMatches (const DSP& other) const noexcept;
    // Takes other's running state, so both networks put out the same from here on. Plain
    // copies into buffers of the same size: no allocation, safe on the audio thread. False,
    // with nothing changed, when the state does not match.
    bool CopyStateFrom (const DSP& other) noexcept;

protected:
    // Copies the running state from a network whose state matches.
    virtual void copyState (const DSP& /*other*/) noexcept {}

    // Runs 1..blockLimit() frames.
    virtual void processFrames (const float* const* input, float* const* output, int numFrames) noexcept = 0;
    // Largest block processFrames() is given: the Reset() size, capped to bound memory.
    int blockLimit() const noexcept { return limit; }

private:
    void runChunks (const float* const* input, float* const* output, std::int64_t numFrames,
                    bool monoIn, bool monoOut) noexcept;

    int inputs;
    int outputs;
    double expectedRate;
    double sampleRate = 0.0;
    int requestedMaxBlock = 0;
    int limit = 0;
    bool prewarmOnReset = true;

    bool hasLoudness = false;
    double loudness = 0.0;
    bool hasInputLevel = false;
    double inputLevel = 0.0;
    bool hasOutputLevel = false;
    double outputLevel = 0.0;

    AlignedBuffer silence;
    AlignedBuffer discard;
};
} // namespace nam
