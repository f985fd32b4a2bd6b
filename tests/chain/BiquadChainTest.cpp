// The EQ pictures' response read-outs: the curve they draw is what the amp EQ does to a
// steady sine, and the read-out's limits (frequency clamps, blocking sections, the eight
// cut-filter sections alone) hold.
#include "chain/BiquadChain.h"
#include "chain/EqCascade.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using tonewell::dsp::BiquadChain13;
using tonewell::dsp::BiquadChain8;
using tonewell::dsp::EqCascade;
using tonewell::dsp::EqSettings;

constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586476925286766559;

// Level in dB of a steady sine run through the cascade: one second to settle, then the
// sine's amplitude by correlation over a whole number of its periods.
double heardDb (const EqSettings& s, double hz)
{
    EqCascade eq;
    eq.prepare (rate, 1);
    eq.design (s, true);
    const int period = static_cast<int> (std::lround (rate / hz));
    const int settle = static_cast<int> (rate);
    const int window = period * std::max (1, static_cast<int> (rate / 2 / period));
    std::vector<float> signal (static_cast<size_t> (settle + window));
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = static_cast<float> (std::sin (twoPi * hz * static_cast<double> (n) / rate));
    for (size_t at = 0; at < signal.size(); at += 512)
    {
        float* block[] = { signal.data() + at };
        eq.process (block, 1, static_cast<int> (std::min<size_t> (512, signal.size() - at)));
    }
    double s1 = 0.0, c1 = 0.0;
    for (int n = settle; n < settle + window; ++n)
    {
        const double phase = twoPi * hz * n / rate;
        s1 += signal[static_cast<size_t> (n)] * std::sin (phase);
        c1 += signal[static_cast<size_t> (n)] * std::cos (phase);
    }
    return 20.0 * std::log10 (2.0 * std::hypot (s1, c1) / window);
}

struct Setting
{
    const char* name;
    EqSettings settings;
};

std::vector<Setting> settingsTable()
{
    std::vector<Setting> table;
    table.push_back ({ "flat", {} });
    EqSettings cuts;
    cuts.hpfOn = true;
    cuts.hpfHz = 90.0;
    cuts.hpfSlope = 24;
    cuts.lpfOn = true;
    cuts.lpfHz = 6000.0;
    cuts.lpfSlope = 12;
    table.push_back ({ "cuts 24 and 12 dB", cuts });
    EqSettings tone;
    tone.loDb = 6.0;
    tone.b1Db = 9.0;
    tone.b2Db = -6.0;
    tone.hiDb = -4.0;
    table.push_back ({ "shelves and bells", tone });
    EqSettings narrow;
    narrow.b3On = true;
    narrow.b3Db = 12.0;
    narrow.b3Hz = 3000.0;
    narrow.b3Q = 8.0;
    narrow.hpfOn = true;
    narrow.hpfHz = 120.0;
    narrow.hpfSlope = 48;
    table.push_back ({ "narrow bell and 48 dB cut", narrow });
    return table;
}

TEST (BiquadChain, TheReadOutIsWhatTheAmpEqDoesToASteadySine)
{
    const double frequencies[] = { 50.0, 100.0, 400.0, 1000.0, 2400.0, 3000.0, 6000.0, 12000.0 };
    for (const auto& [name, settings] : settingsTable())
    {
        EqCascade eq;
        eq.prepare (rate, 1);
        eq.design (settings, true);
        for (double hz : frequencies)
        {
            const double drawn = BiquadChain13::dbAt (eq, hz);
            if (drawn < -60.0)
                continue; // deep in a cut: the float chain's own noise, not the response
            EXPECT_NEAR (drawn, heardDb (settings, hz), 0.01) << name << " at " << hz << " Hz";
        }
    }
}

// A hand-built chain of sections, as the read-outs see one.
struct Chain
{
    struct Stage
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };
    std::array<bool, 13> on {};
    std::array<Stage, 13> stages {};
    double rate = 48000.0;
    bool sectionOn (int k) const { return on[static_cast<size_t> (k)]; }
    const Stage& coefficients (int k) const { return stages[static_cast<size_t> (k)]; }
    double sampleRate() const { return rate; }
};

Chain oneStage (int index, Chain::Stage stage)
{
    Chain c;
    c.on[static_cast<size_t> (index)] = true;
    c.stages[static_cast<size_t> (index)] = stage;
    return c;
}

TEST (BiquadChain, EdgesOfTheReadOut)
{
    // A one-pole-ish low-pass whose level differs at every frequency that matters here.
    const Chain::Stage lowPass { 0.2, 0.2, 0.0, -0.6, 0.0 };
    Chain allOff;
    allOff.stages.fill (lowPass);
    EXPECT_EQ (BiquadChain13::dbAt (allOff, 1000.0), 0.0) << "no section on: flat";
    EXPECT_NEAR (BiquadChain13::dbAt (oneStage (3, {}), 1234.0), 0.0, 1e-12) << "a pass-through section adds nothing";

    const auto lp = oneStage (0, lowPass);
    EXPECT_EQ (BiquadChain13::dbAt (lp, 0.5), BiquadChain13::dbAt (lp, 1.0)) << "below 1 Hz reads as 1 Hz";
    EXPECT_EQ (BiquadChain13::dbAt (lp, 48000.0), BiquadChain13::dbAt (lp, 0.499 * 48000.0)) << "at the rate reads just below Nyquist";
    EXPECT_NE (BiquadChain13::dbAt (lp, 20000.0), BiquadChain13::dbAt (lp, 0.499 * 48000.0));

    EXPECT_NEAR (BiquadChain13::dbAt (oneStage (5, { 0.0, 0.0, 0.0, 0.0, 0.0 }), 1000.0), -240.0, 1e-9)
        << "a section that blocks everything counts -240 dB, never minus infinity";

    // The 8-section read-out (cut filters under a device's own tone) ignores the rest.
    auto ninth = oneStage (8, lowPass);
    EXPECT_EQ (BiquadChain8::dbAt (ninth, 5000.0), 0.0);
    EXPECT_LT (BiquadChain13::dbAt (ninth, 5000.0), -3.0);
    ninth.on[7] = true;
    ninth.stages[7] = lowPass;
    EXPECT_NEAR (BiquadChain8::dbAt (ninth, 5000.0) * 2.0, BiquadChain13::dbAt (ninth, 5000.0), 1e-9);
}
} // namespace
