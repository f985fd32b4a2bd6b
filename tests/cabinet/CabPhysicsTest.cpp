// What a listener hears change when the cabinet or the microphones change: the back of
// the box, the microphone's place, a second microphone further away, polarity, and that
// the same state always sounds the same. Also descriptions that are broken on purpose.
#include "CabinetProbe.h"

#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/IrBuilder.h"
#include "cabinet/PairRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace cabir;
using namespace cabir::synth;
using namespace cabinet_probe;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

Shot capShot (double x = 0.0, int32_t back = -1)
{
    Shot shot;
    shot.micModel = "sm57";
    shot.micX = x;
    shot.micDistanceM = 0.03;
    shot.back = back;
    return shot;
}

std::vector<double> renderBox (const char* box, const Shot& shot, size_t n = 8192)
{
    return render (assembleCab (tableForBox (box), box, shot), n);
}

// Level of one frequency of a response, in dB.
double levelAt (const std::vector<float>& x, double hz)
{
    std::complex<double> sum;
    for (size_t i = 0; i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * std::polar (1.0, -2.0 * pi * hz * static_cast<double> (i) / rate);
    return 20.0 * std::log10 (std::abs (sum) + 1.0e-300);
}

State twoMicrophones (double distanceB)
{
    State s;
    s.box = "4x12-closed";
    s.micA = { true, "sm57", 0.0, 0.0, 0.03, 0.0 };
    s.micB = { true, "sm57", 0.0, 0.0, distanceB, 0.0 };
    s.blend = 0.5;
    s.align = false;
    return s;
}

} // namespace

TEST (CabPhysics, AClosedBackHoldsLessLowEndBelowItsResonanceThanAnOpenOne)
{
    // The same box with its back closed and taken off, levels against the mids: below
    // the closed box's resonance the trapped air holds the cone back.
    for (const char* box : { "4x12-closed", "2x12-open", "1x12-open" })
    {
        const auto closed = renderBox (box, capShot (0.0, 0));
        const auto open = renderBox (box, capShot (0.0, 2));
        auto lows = [] (const std::vector<double>& ir) { return bandDb (ir, 20.0, 60.0) - bandDb (ir, 500.0, 2000.0); };
        EXPECT_LT (lows (closed), lows (open) - 3.0) << box;
    }
}

TEST (CabPhysics, MovingTheMicrophoneOffTheConeAxisDarkensIt)
{
    for (const char* box : { "4x12-closed", "2x12-open" })
    {
        double previousTop = 1.0e9;
        double previousTilt = 1.0e9;
        for (const double x : { 0.0, 0.5, 1.0, 1.5 }) // cone radii from the centre
        {
            const auto ir = renderBox (box, capShot (x));
            const double top = bandDb (ir, 5000.0, 20000.0);
            const double tilt = top - bandDb (ir, 200.0, 2000.0);
            EXPECT_LT (top, previousTop - 0.5) << box << " at " << x;
            EXPECT_LT (tilt, previousTilt - 0.5) << box << " at " << x;
            previousTop = top;
            previousTilt = tilt;
        }
        EXPECT_LT (previousTilt, bandDb (renderBox (box, capShot (0.0)), 5000.0, 20000.0) - 10.0) << box;
    }
}

TEST (CabPhysics, ASecondMicrophoneFurtherAwayCombsTheMixAndPolarityTurnsPeaksIntoNotches)
{
    // Microphone A on the cap, B the same model 17 cm further back, not aligned: B hears
    // A's sound later, so the mix against A alone peaks at multiples of 1 / delay and dips
    // half way between. Inverting B swaps peaks and dips.
    auto state = twoMicrophones (0.2);
    PairRenderer renderer;
    const auto plain = buildIr (renderer, state, false);
    state.invert = true;
    const auto inverted = buildIr (renderer, state, false);
    ASSERT_NE (plain.parts, nullptr);
    ASSERT_NE (inverted.parts, nullptr);

    // The delay is where B lines up best with A; it is the extra path to the far microphone.
    const auto& a = plain.parts->a;
    const auto& b = plain.parts->b;
    int lag = 0;
    double best = -1.0;
    for (int l = 0; l < 200; ++l)
    {
        double sum = 0.0;
        for (size_t i = 0; i + static_cast<size_t> (l) < b.size(); ++i)
            sum += static_cast<double> (a[i]) * b[i + static_cast<size_t> (l)];
        if (sum > best)
        {
            best = sum;
            lag = l;
        }
    }
    const double delay = lag / rate;
    EXPECT_NEAR (delay * 343.0, 0.17, 0.05) << lag;

    auto combDepth = [delay] (const CabParts& parts) {
        std::vector<float> mix (parts.a.size());
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] = parts.a[i] + parts.b[i];
        auto gain = [&] (double hz) { return levelAt (mix, hz) - levelAt (parts.a, hz); };
        double depth = 0.0;
        int count = 0;
        for (int k = 1; (k + 0.5) / delay < 6000.0; ++k, ++count)
            depth += gain (k / delay) - gain ((k + 0.5) / delay);
        return depth / count;
    };
    EXPECT_GT (combDepth (*plain.parts), 6.0) << "lag " << lag;
    EXPECT_LT (combDepth (*inverted.parts), -4.0);

    // The same microphone twice in the same place is one microphone: no comb at all.
    const auto same = buildIr (renderer, twoMicrophones (0.03), false);
    ASSERT_NE (same.parts, nullptr);
    for (const double hz : { 300.0, 1000.0, 2500.0, 4000.0 })
        EXPECT_NEAR (levelAt (same.parts->a, hz), levelAt (same.parts->b, hz), 0.01) << hz;
}

TEST (CabPhysics, BrokenDescriptionsStillGiveACabinet)
{
    // Unknown keys, a loop of parents, a parent nobody wrote and nonsense numbers: the
    // cabinet still renders, finite, and what the model does not know changes nothing.
    const std::string base = "[box cap]\ninherit = shape, missing-parent\ndriver_xy = 0/0\nlength_ms = 100\n"
                             "[shape]\ninherit = box cap\nbaffle = 0.5, 0.5, 0.3\nalignment = sealed\n";
    const std::string broken = base + "[box cap]\nwobble_factor = 12\nts = banana, -4, 30\nchamber = 1e308/0/-1\n";
    const auto reference = render (assembleCab (parseTable (base), "box", capShot()), 4096);
    const auto unknownOnly = render (assembleCab (parseTable (base + "[box cap]\nwobble_factor = 12\n"), "box", capShot()), 4096);
    const auto hostile = render (assembleCab (parseTable (broken), "box", capShot()), 4096);

    EXPECT_EQ (unknownOnly, reference);
    EXPECT_GT (bandDb (reference, 200.0, 5000.0), -200.0) << "the looped box still sounds";
    ASSERT_FALSE (hostile.empty());
    for (const double v : hostile)
        ASSERT_TRUE (std::isfinite (v));
}
