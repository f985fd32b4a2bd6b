// The interface's spectrum reader: a tone read from a chain tap shows at its level in its
// bin; without fresh snapshots the peaks fall at once and the levels only after 15 ticks.
#include "editor/SpectrumAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell
{
TEST (SpectrumAnalyser, ATapsToneShowsAtItsLevelAndFadesWhenTheTapStops)
{
    auto tap = std::make_unique<SpectrumAnalyser::Tap>();
    auto analyser = std::make_unique<SpectrumAnalyser>();
    constexpr double rate = 48000.0;
    std::vector<float> block (1600); // one 30 Hz tick of audio
    long n = 0;
    for (int tick = 0; tick < 60; ++tick)
    {
        for (auto& x : block)
            x = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 1500.0 * static_cast<double> (n++) / rate));
        tap->write (block.data(), static_cast<int> (block.size()), 11, rate);
        analyser->tick (*tap);
    }
    ASSERT_EQ (analyser->size, 2048);
    const int bin = juce::roundToInt (1500.0 * 2048.0 / rate); // 64: the tone sits on a bin
    EXPECT_NEAR (analyser->levelDb[static_cast<size_t> (bin)], -6.0f, 1.0f) << "0.5 amplitude reads as -6 dB";
    EXPECT_LT (analyser->levelDb[static_cast<size_t> (bin * 3)], -60.0f) << "far from the tone there is nothing";

    // The tap stops: peaks fall 0.8 dB a tick at once, the levels hold for 15 ticks.
    const float level = analyser->levelDb[static_cast<size_t> (bin)];
    const float held = analyser->peakDb[static_cast<size_t> (bin)];
    for (int i = 0; i < 15; ++i)
        analyser->tick (*tap);
    EXPECT_FLOAT_EQ (analyser->levelDb[static_cast<size_t> (bin)], level);
    EXPECT_NEAR (analyser->peakDb[static_cast<size_t> (bin)], held - 15 * 0.8f, 1e-3f);
    analyser->tick (*tap);
    EXPECT_LT (analyser->levelDb[static_cast<size_t> (bin)], level - 5.0f) << "from the 16th idle tick on the level glides down";
}
} // namespace tonewell
