#pragma once

#include "devices/NamStage.h"
#include "devices/RatePath.h"
#include "nam/DSP.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vardo::nam
{
// Everything one captured model needs on the audio thread: its networks, level gain,
// rate matching, pre-warm and drain bookkeeping and scratch buffers, all sized before
// the audio thread sees it. Built and prepared off the audio thread; run() and the
// drains allocate nothing.
struct NamStage::ModelState
{
    using Bytes = std::shared_ptr<const std::vector<std::byte>>;

    std::unique_ptr<::nam::DSP> networkA;
    std::unique_ptr<::nam::DSP> networkB;
    Bytes keptBytes; // a one-network model keeps its bytes to build network B later

    // Links into the stage, set when installed.
    bool* levelSwitch = nullptr;
    std::atomic<std::uint64_t>* drained = nullptr;
    std::atomic<std::uint64_t>* cleared = nullptr;
    int* outstanding = nullptr;

    bool ready = false;
    float gain = 1.0f;
    double modelRate = 0.0;
    double loudness = 0.0;
    bool hasLoudness = false;
    int prewarm = 0;
    double hostRate = 48000.0;
    int maxBlock = 512;
    bool resample = false;
    double effectiveRate = 48000.0;
    RateMatch rateMatch { false, 0, 48000.0 };
    int modelBlock = 1024;
    int drainLength = 0;
    int tail = 0;
    bool recurrent = false;
    std::uint32_t signature = 0;
    int tailA = 0;
    int tailB = 0;
    bool activeA = false;
    bool activeB = false;
    // Network B holds what network A holds (both settled alike and fed the same samples
    // since), so identical stereo inputs can run through A alone with B's output copied
    // from A's. twinSkipped: B has been left out since, so its own buffers lag and its
    // state is A's; it takes A's state by a plain copy (same-sized buffers, no
    // allocation) before it must run or drain on its own. twinCopies: B's state can be
    // copied from A's (checked when prepared).
    bool twinSynced = true;
    bool twinSkipped = false;
    bool twinCopies = false;
    std::vector<float> scratch;
    RatePath pathA;
    RatePath pathB;

    ModelState() = default;
    ~ModelState();
    ModelState (const ModelState&) = delete;
    ModelState& operator= (const ModelState&) = delete;

    // Off the audio thread: builds and prepares a state; null when it cannot. bytes, when
    // given, is kept instead of copying data.
    static std::unique_ptr<ModelState> build (const void* data, std::size_t size, Bytes bytes, int maxBlock,
                                              int channels, double hostRate, float levelDb, Warm warm,
                                              std::string* failure);

    // Off the audio thread (or audio stopped): sizes everything for the settings and
    // settles the networks; ready tells whether it worked.
    void prepare (int maxBlock, int channels, double hostRate);
    // Drains what the networks still hold and restarts the rate paths.
    void reset() noexcept;

    int networkCount() const noexcept { return networkA == nullptr ? 0 : (networkB == nullptr ? 1 : 2); }

    // Audio thread: n (at most maxBlock) samples of buffer in place through one network.
    void run (RatePath& path, ::nam::DSP& network, float* buffer, int n, float gainToApply) noexcept;
    // Audio thread: n zeros through one network, output discarded.
    void feedSilence (RatePath& path, ::nam::DSP& network, int n) noexcept;
    // Audio thread: one chunk of n (at most maxBlock) samples from offset: mono through
    // network A while B drains, stereo through both, none for draining only. Returns the
    // zeros fed to drain.
    int runChunk (float* const* channels, int numChannels, int offset, int n, float gainToApply) noexcept;
    // Audio thread: feeds up to n zeros of a network's remaining tail; returns how many.
    int drainTail (RatePath& path, ::nam::DSP* network, int& tailLeft, bool& active, int n) noexcept;
    // Audio thread: both channels of a stereo chunk; identical inputs through A alone while
    // B follows A, else through both.
    int runStereoChunk (float* left, float* right, int n, float gainToApply) noexcept;
    // Audio thread (or audio stopped): a lagging B takes A's state, tail and rate paths.
    void catchUpTwin() noexcept;
    // The last chunk ran network A alone for both channels.
    bool lastChunkShared() const noexcept { return twinSkipped; }

private:
    // Builds the networks from the bytes and takes what the analysis says; the problem in
    // plain words when the model cannot run here, else null. Throws what building throws.
    const char* adoptNetworks (const void* data, std::size_t size, Bytes bytes, int channels);
    void setLevel (float levelDb);
    void prepareWarmed (int maxBlock, double hostRate, Warm warm);
    bool buildSecondNetwork() noexcept;
    // Rate match, block sizes and buffers for the settings; false when they cannot run.
    bool sizeFor (int maxBlock, double hostRate);
    void setDrainLength();
    // Resets the networks at the model rate and runs them once.
    void settleNetworks();
    void resetNetwork (::nam::DSP* network, RatePath& path, int& tailLeft, bool& active) noexcept;
};
} // namespace vardo::nam
