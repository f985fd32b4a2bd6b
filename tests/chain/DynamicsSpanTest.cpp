// The dynamics stages take their logarithms and powers in vector passes over runs of samples.
// These tests hold the passes to the platform's library and the stages' sound to the
// sample-by-sample code they replace (kept in reference/).
#include "chain/Compressor.h"
#include "chain/DynamicsCore.h"
#include "chain/SpanMath.h"
#include "reference/DifferenceDb.h"
#include "reference/ReferenceCompressor.h"
#include "reference/ReferenceDynamicsCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using tonewell::dsp::Compressor;
using tonewell::dsp::DynamicsCore;
using tonewell::dsp::SpanMath;
using tonewell::test::ReferenceCompressor;
using tonewell::test::ReferenceDynamicsCore;

namespace
{
using tonewell::test::differenceDb;
constexpr double rate = 48000.0;

struct PlainPath
{
    // The path switch of SpanMath is static and would stay set for later tests. The destructor
    // puts it back even when a failed ASSERT leaves the test early.
    explicit PlainPath (bool plain) { SpanMath::usePlainPathOnly (plain); }
    ~PlainPath() { SpanMath::usePlainPathOnly (false); }
};

// Notes that swell and die away over a noise floor, with a loud stretch and a silent one.
std::vector<float> programme (unsigned seed)
{
    std::vector<float> x (static_cast<size_t> (rate * 0.8));
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The 38400 samples make four notes of 9600. Their levels are 0.25, 0.25, 0.9 and 0, their
        // pitches rise from 110 Hz in steps of 37, and each decays to about 0.2 of its starting
        // level. The added noise keeps the silent stretch from being exact zeros.
        const double t = static_cast<double> (i % 9600) / rate;
        const double level = (i / 9600) % 4 == 3 ? 0.0 : ((i / 9600) % 4 == 2 ? 0.9 : 0.25);
        x[i] = static_cast<float> (level * std::exp (-8.0 * t) * std::sin (2.0 * M_PI * (110.0 + 37.0 * (i / 9600)) * i / rate))
               + 0.001f * noise (random);
    }
    return x;
}
} // namespace

TEST (SpanMath, MatchesTheLibraryToRounding)
{
    std::vector<double> in;
    for (double x = -1000.0; x <= 1000.0; x += 0.37)
        in.push_back (x);
    std::vector<double> out (in.size());
    SpanMath::exp2 (in.data(), out.data(), static_cast<int> (in.size()));
    // The results run from about 1e-301 to 1e301, so the error is taken as a ratio; one absolute
    // tolerance would mean nothing over that range.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out[i] / std::exp2 (in[i]), 1.0, 4e-15) << in[i];

    in.clear();
    for (double x = 1e-300; x < 1e300; x *= 1.37)
        in.push_back (x);
    out.resize (in.size());
    SpanMath::log2 (in.data(), out.data(), static_cast<int> (in.size()));
    // The tolerance grows with large logarithms but stays at 1e-15 near an input of 1, where the
    // result is close to 0 and a purely relative limit would be too strict.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out[i], std::log2 (in[i]), 1e-15 * std::max (1.0, std::fabs (out[i]))) << in[i];

    const double edges[] = { NAN, 2000.0, -2000.0, 0.5 };
    double edgeOut[4];
    SpanMath::exp2 (edges, edgeOut, 4);
    EXPECT_TRUE (std::isnan (edgeOut[0]));
    // Exponents are held to the range from -1000 to 1000. Without that, 2^2000 would overflow to
    // infinity and 2^-2000 would become 0.
    EXPECT_EQ (edgeOut[1], std::exp2 (1000.0));
    EXPECT_EQ (edgeOut[2], std::exp2 (-1000.0));
}

// Every character with each attack and release choice, thresholds and ratios that glide
// mid-run and a change of character (the engines' crossfade): 100 dB below the signal.
TEST (Compressor, SoundsAsTheSampleBySampleCodeDid)
{
    const auto input = programme (7);
    double worst = -400.0;
    for (const bool plain : { false, true })
    {
        PlainPath path (plain);
        // Two paths with five characters, three attacks and three releases make 90 runs, each with
        // new stages so that nothing carries over.
        for (int character = 0; character < 5; ++character)
            for (int attack = 0; attack < 3; ++attack)
                for (int release = 0; release < 3; ++release)
                {
                    // The blocks are 37, 64 or 91 samples long, within the 128 given to prepare.
                    const int block = 37 + 27 * attack; // stretches cut across blocks
                    Compressor c;
                    ReferenceCompressor reference;
                    c.prepare (rate, 128);
                    reference.prepare (rate, 128);
                    auto y = input, yReference = input;
                    for (size_t pos = 0; pos < input.size(); pos += block)
                    {
                        const int n = static_cast<int> (std::min<size_t> (block, input.size() - pos));
                        // Threshold, ratio and character change together at the first block that
                        // starts past the middle; character 4, for example, becomes (4 + 2) % 5 =
                        // 1. The amount has its own step from 0.6 to 1 after the first quarter.
                        const bool late = pos > input.size() / 2;
                        const double threshold = late ? -36.0 : -18.0;
                        const double ratio = late ? 8.0 : 3.0;
                        const int now = late ? (character + 2) % 5 : character;
                        const double amount = pos < input.size() / 4 ? 0.6 : 1.0;
                        const Compressor::OnRamp on { 1.0f, 1.0f, 0, false };
                        c.process (y.data() + pos, n, on, attack, release, amount, threshold, ratio, now);
                        reference.process (yReference.data() + pos, n, on, attack, release, amount, threshold, ratio, now);
                        // The check runs after each block, so a drift in the gain reduction ends
                        // the test near where it begins instead of after the whole run.
                        ASSERT_NEAR (c.gainReductionDb, reference.gainReductionDb, 1e-4);
                    }
                    const double db = differenceDb (y, yReference);
                    EXPECT_LT (db, -100.0) << "character " << character << " attack " << attack << " release " << release
                                           << (plain ? " plain" : " vector");
                    worst = std::max (worst, db);
                }
    }
    std::printf ("largest difference to the sample-by-sample code: %.1f dB\n", worst);
}

// The dynamics core in each of its curves, with look-ahead, make-up ramps and automatic
// make-up, in both detector modes.
TEST (DynamicsCore, SoundsAsTheSampleBySampleCodeDid)
{
    const auto input = programme (9);
    struct Case
    {
        int detector, curve;
        double threshold, ratio, knee, lookaheadMs, makeup;
        bool autoMakeup;
    };
    // The rows cover curves 0, 1 and 2 and both detector modes. The second pairs a knee of 0 with
    // a ratio of 20 and a look-ahead of 2 ms, which is 96 samples.
    const Case cases[] = {
        { 1, 0, -24.0, 4.0, 8.0, 0.0, 0.0, false },  { 0, 0, -12.0, 20.0, 0.0, 2.0, 6.0, false },
        { 1, 1, -30.0, 3.0, 6.0, 0.0, -3.0, false }, { 0, 2, -40.0, 2.0, 4.0, 1.0, 0.0, false },
        { 1, 0, -20.0, 10.0, 12.0, 0.5, 0.0, true },
    };
    for (const bool plain : { false, true })
    {
        PlainPath path (plain);
        for (const auto& k : cases)
        {
            DynamicsCore core;
            ReferenceDynamicsCore reference;
            // Both cores get their settings from this one object. It is built anew for each case,
            // so the make-up added mid-run does not reach the next one.
            DynamicsCore::Settings s;
            s.detectorMode = k.detector;
            s.computerMode = k.curve;
            s.thresholdDb = k.threshold;
            s.ratio = k.ratio;
            s.kneeDb = k.knee;
            s.lookaheadMs = k.lookaheadMs;
            s.makeupDb = k.makeup;
            s.autoMakeup = k.autoMakeup;
            s.attackMs = 3.0;
            s.releaseMs = 120.0;
            core.prepare (rate, 1, 480, 1440);
            reference.prepare (rate, 1, 480, 1440);
            core.setParameters (s);
            reference.setParameters (s);
            auto y = input, yReference = input;
            std::vector<float> trace (input.size()), traceReference (input.size());
            const int block = 200; // longer than one vector run
            for (size_t pos = 0; pos < input.size(); pos += block)
            {
                const int n = static_cast<int> (std::min<size_t> (block, input.size() - pos));
                // The equality is met because the middle, 19200, is the start of a block of 200. A
                // block length that does not divide 19200 would leave out the ramp without failing
                // the test.
                if (pos == input.size() / 2)
                {
                    s.makeupDb += 4.0; // a make-up ramp mid-run
                    core.setParameters (s);
                    reference.setParameters (s);
                }
                // Input and output are separate buffers here, unlike in the compressor case, and
                // the trace is a further output that is compared by itself below.
                core.process (input.data() + pos, y.data() + pos, trace.data() + pos, n);
                reference.process (input.data() + pos, yReference.data() + pos, traceReference.data() + pos, n);
            }
            EXPECT_LT (differenceDb (y, yReference), -100.0) << "curve " << k.curve << (plain ? " plain" : " vector");
            EXPECT_LT (differenceDb (trace, traceReference), -100.0) << "curve " << k.curve;
        }
    }
}
