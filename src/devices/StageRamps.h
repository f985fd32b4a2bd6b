#pragma once

namespace tonewell::core
{
// Level and boost in front of the amp stage's player. The level follows its target over
// one block; the boost glides over a fixed 20 ms, so a boost switch never clicks. Audio
// thread only, apart from prepare (audio stopped).
class StageRamps
{
public:
    // Snaps both ramps to their targets: nothing glides right after a prepare.
    void prepare (double sampleRate, float inputLevel, float boostDb) noexcept;
    // Applies the level ramp towards `inputLevel` and the boost towards `boostDb` to
    // `count` channels of `n` samples, in place.
    void apply (float* const* channels, int count, int n, float inputLevel, float boostDb) noexcept;

    // The gain of a boost in dB; -100 dB or less is silence.
    static float boostTargetOf (float boostDb) noexcept;
    // Equal but for the last bit of rounding (both finite), or exactly equal.
    static bool nearlyEqual (float a, float b) noexcept;

    float inputLevelNow = 1.0f;
    float boostApplied = 1.0f;
    float boostGain = 1.0f;
    float boostTarget = 1.0f;
    int boostRampLeft = 0;
    float boostStep = 0.0f;
    int boostRampLength = 0;

private:
    void applyLevel (float* const* channels, int count, int n, float inputLevel) noexcept;
    void applyBoost (float* const* channels, int count, int n) noexcept;
};
} // namespace tonewell::core
