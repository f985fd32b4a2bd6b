// A host feeding absurd input: 0.5 s of 1e10 and then guitar, through the rig and an amp
// with delay and reverb on. Input beyond +36 dBFS, which no real signal reaches, is taken for
// a broken signal, as non-finite input is: the output plays as if that stretch had been
// silent, within 0.25 s of the guitar's return, and never louder. A real signal at +30 dBFS
// lies below that and still rings on in the reverb.
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
namespace tw = tonewell;
using Signal = std::vector<float>;

constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int window = 2400; // 50 ms level windows
constexpr double twoPi = 6.283185307179586;

void setPlain (juce::AudioProcessor& p, const char* id, float value)
{
    if (auto* parameter = dynamic_cast<tw::AmpProcessor&> (p).getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct Player
{
    const char* name;
    const char* code; // null for the rig
};

const Player players[] = { { "rig", nullptr }, { "BrassLark", "Brlk" } };

std::unique_ptr<juce::AudioProcessor> make (const Player& player, bool limiter, bool reverb, bool delay)
{
    std::unique_ptr<juce::AudioProcessor> p;
    if (player.code == nullptr)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        p = std::make_unique<tw::AmpProcessor> (tw::rigProduct());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }
    else
    {
        p = tw::products::createForCode (player.code, juce::AudioProcessor::wrapperType_VST3);
    }
    // The processor's tick applies an amp's channel to the rig.
    dynamic_cast<tw::AmpProcessor&> (*p).timerCallback();
    setPlain (*p, "cab_on", 0.0f); // no cabinet response is installed here
    setPlain (*p, "limiter_on", limiter ? 1.0f : 0.0f);
    setPlain (*p, "reverb_on", reverb ? 1.0f : 0.0f);
    setPlain (*p, "delay_on", delay ? 1.0f : 0.0f);
    setPlain (*p, "reverb_mix", 50.0f);
    setPlain (*p, "delay_mix", 40.0f);
    p->setPlayConfigDetails (2, 2, rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// Plucked notes with a few harmonics, peaking near `peak`.
Signal guitar (int samples, float peak = 0.5f)
{
    Signal x (static_cast<size_t> (samples), 0.0f);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 164.81 };
    const int noteLength = static_cast<int> (0.25 * rate);
    for (int start = 0, k = 0; start < samples; start += noteLength, ++k)
        for (int i = 0; i < noteLength && start + i < samples; ++i)
        {
            const double t = i / rate;
            double v = 0.0;
            for (int h = 1; h <= 5; ++h)
                v += std::sin (twoPi * notes[k % 8] * h * t) / h;
            x[static_cast<size_t> (start + i)] = static_cast<float> (peak / 1.6 * v * std::exp (-4.0 * t));
        }
    return x;
}

// Both channels fed the same; channel 0 of the output.
Signal run (juce::AudioProcessor& p, const Signal& input)
{
    Signal out;
    out.reserve (input.size());
    juce::MidiBuffer midi;
    for (size_t at = 0; at < input.size(); at += block)
    {
        const int n = static_cast<int> (std::min<size_t> (block, input.size() - at));
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[at + static_cast<size_t> (i)]);
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    return out;
}

double levelDb (const Signal& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return 10.0 * std::log10 (std::max (sum / static_cast<double> (std::max<size_t> (to - from, 1)), 1.0e-20));
}

float peakOf (const Signal& x, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to && i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}
} // namespace

TEST (InputCeiling, AHugeInputIsTakenForSilenceAndTheOutputRecoversAtOnce)
{
    const size_t badFrom = static_cast<size_t> (0.5 * rate), badTo = static_cast<size_t> (1.0 * rate);
    const size_t total = static_cast<size_t> (3.5 * rate);
    auto clean = guitar (static_cast<int> (total));
    std::fill (clean.begin() + static_cast<long> (badFrom), clean.begin() + static_cast<long> (badTo), 0.0f);
    auto broken = clean;
    for (size_t i = badFrom; i < badTo; ++i)
        broken[i] = (i / 240) % 2 == 0 ? 1.0e10f : -1.0e10f;

    for (const auto& player : players)
        for (bool limiter : { true, false })
        {
            SCOPED_TRACE (std::string (player.name) + (limiter ? ", limiter on" : ", limiter off"));
            auto heardBy = make (player, limiter, true, true);
            auto cleanBy = make (player, limiter, true, true);
            const auto heard = run (*heardBy, broken);
            const auto expected = run (*cleanBy, clean);
            ASSERT_GT (peakOf (expected, badTo, total), 0.01f) << "the player sounds";

            // Recovery: from the first window after the bad stretch on which every later
            // window is within 1 dB of the clean run's.
            size_t settled = badTo;
            for (size_t at = badTo; at + window <= total; at += window)
                if (std::abs (levelDb (heard, at, at + window) - levelDb (expected, at, at + window)) > 1.0)
                    settled = at + window;

            const double recovery = static_cast<double> (settled - badTo) / rate;
            std::cout << player.name << (limiter ? ", limiter on" : ", limiter off") << ": back within 1 dB after " << recovery
                      << " s\n";
            EXPECT_LE (recovery, 0.25);

            // Never louder than the clean run, during the bad stretch or after it.
            const float cleanPeak = peakOf (expected, 0, total);
            EXPECT_LE (peakOf (heard, badFrom, badTo), cleanPeak * 1.12f);
            EXPECT_LE (peakOf (heard, badTo, total), cleanPeak * 1.12f);
        }
}

TEST (InputCeiling, ALoudRealSignalBelowTheCeilingStillRingsInTheReverb)
{
    // +30 dBFS of guitar for 0.5 s, then silence; the tail 0.3..0.8 s after the input stops,
    // with the reverb on and off.
    auto loud = guitar (static_cast<int> (0.5 * rate), 31.6f);
    loud.resize (static_cast<size_t> (1.5 * rate), 0.0f);
    const size_t from = static_cast<size_t> (0.8 * rate), to = static_cast<size_t> (1.3 * rate);
    for (const auto& player : players)
    {
        SCOPED_TRACE (player.name);
        auto wet = make (player, true, true, false);
        auto dry = make (player, true, false, false);
        const double tail = levelDb (run (*wet, loud), from, to);
        const double none = levelDb (run (*dry, loud), from, to);
        EXPECT_GT (tail, -50.0) << "the reverb rings on";
        EXPECT_GT (tail, none + 20.0) << "and it is the reverb that rings";
    }
}
