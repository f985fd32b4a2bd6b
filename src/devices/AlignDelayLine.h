#pragma once

#include <vector>

namespace vardo::rigplayer
{
// Delays up to two channels by 0..128 samples. A new delay either snaps (history cleared)
// or fades linearly from the old delay to the new one, so moving it never clicks.
class AlignDelayLine
{
public:
    static constexpr int maxDelay = 128;
    static constexpr int maxChannels = 2;

    // Audio stopped.
    void prepare (int maxBlock);
    // Clears the history and sets every delay to `delay` with no fade running.
    void snap (int delay) noexcept;
    void clearChannel (int channel) noexcept;
    // Sets every delay to the target with no fade, keeping the history.
    void settle() noexcept;
    // Sets every delay to `delay` at once, keeping the history.
    void setNow (int delay) noexcept;
    // Moves towards `delay`: a fade of `fadeLength` samples starts when the previous one is
    // done; with a fade length below 1 the delay jumps.
    void retarget (int delay, int fadeLength) noexcept;
    // In place, one channel (0 or 1) of n samples; call advance(n) once all channels ran.
    void process (int channel, float* samples, int n) noexcept;
    void advance (int n) noexcept;

    int currentDelay() const noexcept { return current; }
    int targetDelay() const noexcept { return target; }
    bool fading() const noexcept { return progress < length; }

private:
    float readAt (const float* extended, int k, int delay) const noexcept;

    std::vector<float> extended[maxChannels]; // 128 samples of history, then the piece
    int current = 0;
    int old = 0;
    int target = 0;
    int progress = 0;
    int length = 0;
};
} // namespace vardo::rigplayer
