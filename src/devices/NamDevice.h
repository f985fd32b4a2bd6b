#pragma once

#include "chain/AmpDevice.h"
#include "devices/NamStage.h"
#include "devices/StageDelay.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tonewell::dsp
{
// The captured device as the amp stage runs it: a NAM capture on two model stages, so a
// new capture can warm up on the live signal while the old one still plays, and then
// take over through a crossfade (a quarter of the way per piece of at most one prepared
// block). Without a capture the signal passes through. The output always lags the input
// by the rate-matching latency of a 48 kHz model at the host rate, so the reported
// latency never changes while audio runs.
//
// Threads: process and latencySamples on the audio thread; prepare while audio is
// stopped; use, load, collectGarbage and switching on the message thread; build anywhere.
class NamDevice : public AmpDevice
{
public:
    using Stage = vardo::nam::NamStage;
    using Bytes = std::shared_ptr<const std::vector<std::byte>>;

    struct Settings
    {
        double rate = 48000.0;
        int maxBlock = 512;
        int channels = 2;
    };

    // A capture built for some settings, or the reason it could not be built.
    struct Built
    {
        Stage::PreparedPtr model;
        std::string problem;
    };

    NamDevice();
    ~NamDevice() override;

    void prepare (double rate, int maxBlock, int channels);
    Settings settings() const noexcept { return current; }

    // Builds a capture from .nam text or QORB bytes (slow: off the audio thread, ideally
    // off the message thread too).
    static Built build (Bytes bytes, const Settings& settings, float levelDb);

    // Plays a built capture next. While an earlier switch is still under way the newest
    // capture waits and collectGarbage starts it. False when it cannot run here.
    bool use (Stage::PreparedPtr model);

    // build + use on the calling thread. The problem in plain words, empty when the
    // capture was taken; on a problem the playing capture keeps playing.
    std::string load (Bytes bytes, float levelDb);

    // From a timer: frees models the audio thread has left and starts a waiting capture.
    void collectGarbage();

    // A capture is still on its way (waiting, warming up or fading in).
    bool switching() const noexcept;

    int latencySamples() const noexcept override;
    void process (float* const* channels, int channelCount, int n) noexcept override;

private:
    bool startSwitch (Stage::PreparedPtr model);
    std::int64_t warmupOf (const Stage& stage) const noexcept;
    void takeSwitch() noexcept;
    void runPiece (float* const* piece, int count, int n) noexcept;
    void runStage (int slot, float* const* buffers, int count, int n) noexcept;

    std::unique_ptr<Stage> stages[2];

    // Message side.
    Settings current;
    int front = 0; // stage that plays once the last switch has finished
    std::uint64_t posted = 0;
    Stage::PreparedPtr waiting;

    // Switch request to the audio thread; fields first, then switchReady (release).
    std::atomic<bool> switchReady { false };
    std::atomic<int> switchSlot { 0 };
    std::atomic<std::int64_t> switchWarmup { 0 };
    std::atomic<std::uint64_t> switchNumber { 0 };
    // Audio thread to message thread: number of the last switch that has finished.
    std::atomic<std::uint64_t> finished { 0 };
    std::atomic<int> latency { 0 };

    // Audio side.
    int chunk = 0;
    int channelsPrepared = 0;
    int delayCapacity = 0;
    double position = 0.0; // weight of stage 1
    int target = 0;
    std::int64_t warmupLeft = 0;
    std::uint64_t serving = 0;
    std::vector<float> spare[2];
    StageDelay delays[2];
};
} // namespace tonewell::dsp
