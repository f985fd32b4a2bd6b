#pragma once

#include <cstdint>

namespace tonewell::tuner
{
// Tells a steady electrical tone (mains hum) from a plucked string, which dies away.
// Fed once per tuner tick with the needle's 100 ms level and pitch; keeps a short
// history of both and publishes `mainsHz`: 50 or 60 while a steady tone sits on a mains
// harmonic (50..200 or 60..240 Hz, within 3.5 cents), else 0. Times are the tick's
// millisecond clock (wrapping 32-bit).
class SteadyToneClassifier
{
public:
    // level: 100 ms RMS of the input, or -1 when this tick had no data.
    void classify (double level, float frequencyHz, uint32_t nowMs) noexcept;
    void reset() noexcept;

    // 50, 60 or 0 for a pitch on (or off) a mains harmonic.
    static int32_t onMains (double hz) noexcept;

    struct Record
    {
        uint32_t ms = 0;
        float levelDb = 0.0f;
        float hz = 0.0f;
    };
    static constexpr int capacity = 256;

    Record records[capacity];
    int32_t recordCount = 0;
    int32_t newestRecord = 0;
    int32_t toneState = 0; // 0 quiet or decaying, 1 just plucked, 2 steady
    uint32_t pluckedAtMs = 0;
    uint32_t quietAtMs = 0;
    uint32_t lastRecordMs = 0;
    float humLevelDb = -1000.0f; // level of the steady hum seen last; -1000 = none
    uint32_t dropSinceMs = 0;    // 0 = not dropping
    int32_t mainsHz = 0;

private:
    const Record& recordAt (int age) const noexcept; // age 0 = newest
    const Record* recordNear (uint32_t now, double targetAge) const noexcept;
    void levelRange (uint32_t now, double fromAge, double toAge, float& mx, float& mn) const noexcept;
    bool slope (uint32_t now, double limitMs, double& dbPerSecond) const noexcept;
    bool decayInterrupted (uint32_t now) const noexcept;
};
} // namespace tonewell::tuner
