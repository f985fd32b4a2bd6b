#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vardo::nam
{
// Runs one captured device (a NAM model) on the audio thread: one network for mono, two
// identical ones for stereo, with rate matching, the model's level normalisation and
// draining of tails. Models are built elsewhere (prepareModel), handed over with install
// and become live by an atomic pointer exchange; a replaced model waits in a retire list
// and is destroyed on the message thread once the audio thread has started a later block.
//
// Threads: process runs on one thread at a time (the audio thread); every other member
// runs on one other thread at a time (the message thread, or prepare while audio is
// stopped). The static members run anywhere.
class NamStage
{
public:
    struct ModelState;

    // Owns one prepared model state until install takes it.
    struct Prepared
    {
        ModelState* state = nullptr;
    };
    struct PreparedDeleter
    {
        void operator() (Prepared* prepared) const noexcept;
    };
    using PreparedPtr = std::unique_ptr<Prepared, PreparedDeleter>;

    // Full: the networks pre-warm with silence as their library does; Light: they skip it
    // (recurrent models always pre-warm).
    enum class Warm
    {
        Full = 0,
        Light = 1
    };

    struct RateMatch
    {
        bool resample = false;
        int latency = 0; // host samples
        double modelRate = 48000.0;
    };

    NamStage();
    ~NamStage();
    NamStage (const NamStage&) = delete;
    NamStage& operator= (const NamStage&) = delete;

    // Audio stopped. A max block below 2 becomes 1; channels other than 1 become 2.
    bool prepare (double rate, int maxBlock);
    bool prepare (double rate, int maxBlock, int channels);
    // Audio stopped: drains what the live model's networks still hold.
    void reset();

    // Audio thread, in place. Without a model the audio passes unchanged. False (audio
    // untouched) for bad arguments, more channels than prepared, or a model not ready.
    bool process (float* const* channels, int numChannels, int numSamples, bool applyLevel) noexcept;

    // Any thread: builds and prepares a model from .nam text or QORB bytes; null when it
    // cannot be built. When given, failure receives the reason in plain words.
    static PreparedPtr prepareModel (std::shared_ptr<const std::vector<std::byte>> bytes, double rate, int maxBlock,
                                     float levelDb, int channels, Warm warm, std::string* failure = nullptr);
    // The same from a pointer and size; the bytes are copied when the model must keep them.
    static PreparedPtr prepareModel (const void* data, std::size_t size, double rate, int maxBlock, float levelDb,
                                     int channels, Warm warm, std::string* failure = nullptr);

    // Takes the prepared model and hands it to the audio thread. True when it is live now;
    // false, with the stage unchanged, when it cannot be prepared for this stage's settings
    // or when 64 replaced models still wait for the audio thread to start a block.
    bool install (PreparedPtr prepared);
    bool loadModelFromMemory (const void* data, std::size_t size, float levelDb);
    bool clearModel();
    // From a timer: destroys models the audio thread has left and retries a clear that had to wait.
    bool collectGarbage();

    // The live model's published facts (zeros and false when there is none).
    double modelSampleRate() const noexcept;
    double modelLoudness() const noexcept;
    bool modelHasLoudness() const noexcept;
    int prewarmSamples() const noexcept;
    std::uint32_t architectureSignature() const noexcept;
    bool hasModel() const noexcept;
    int liveNetworks() const noexcept;
    static int networksOf (const Prepared& prepared) noexcept;
    static bool acceptsModelRate (double rate) noexcept;

    // Audio thread: the last block's second channel was copied from the first, both
    // inputs being the same and both networks in the same state.
    bool lastBlockShared() const noexcept;

    // Any thread.
    int latencySamples() const noexcept;
    std::uint64_t drainedSamples() const noexcept;
    std::uint64_t clearedSamples() const noexcept;

    static RateMatch rateMatch (double hostRate, double modelRate) noexcept;
    // The largest latency rate matching can add at this host rate.
    static int maxLatencySamples (double hostRate) noexcept;

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace vardo::nam
