#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace tonewell
{
// Loops a riff through a processor on a thread of its own at real-time pace, in blocks of
// 256 samples, for the live shot. Each block is processed under the processor's callback
// lock. A late pass does not wait, so the player catches up without skipping a block.
// The thread stops cooperatively: its wait wakes on the stop request and the current block
// always finishes; it is never killed.
class RiffPlayer : public juce::Thread
{
public:
    static constexpr int blockSize = 256;

    // The clock in milliseconds and the wait; both replaceable before `startThread`.
    struct Pace
    {
        std::function<double()> now;
        std::function<void (int ms)> wait;
    };

    RiffPlayer (juce::AudioProcessor& processor, juce::AudioBuffer<float> riff, double riffRate);
    ~RiffPlayer() override;

    void run() override;
    // Asks the thread to stop and waits up to `timeoutMs` (-1: until it ends); true when it ended.
    bool stopPlaying (int timeoutMs);

    // Any thread: blocks played, blocks found late (due more than 1 ms before the clock), and
    // the mean lateness of all blocks in milliseconds.
    int getBlocksPlayed() const noexcept { return blocksPlayed.load(); }
    int getLateBlocks() const noexcept { return lateBlocks.load(); }
    double getMeanLatenessMs() const noexcept;

    Pace pace;

private:
    void fill (juce::AudioBuffer<float>& work, int& position) const;

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> riff;
    double riffRate;
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<int> lateBlocks { 0 };
    std::atomic<double> latenessSumMs { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (RiffPlayer)
};
} // namespace tonewell
