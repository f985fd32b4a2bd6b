// The amp EQ's "Device Tone" standard heard through the whole processor: a device with
// tone controls of its own keeps only the EQ's cut filters; every other device, and the
// "Universal EQ" standard, hear the EQ's shelves and bands too.
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace tw = tonewell;
using nlohmann::json;

namespace
{
using tw::test::setPlain;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

void writeTonePack (const juce::File& devices, const std::string& name, bool withTone)
{
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (tw::test::linearCapture (0, 0.5f, 16));
    json entry = { { "kind", "nam" }, { "slot", "amp" }, { "files", json::array ({ { { "file", "models/amp.nam" } } }) } };
    if (withTone)
        entry["tone"] = json::array ({ { { "name", "treble" },
                                         { "sweep", 10 },
                                         { "reference", "5" },
                                         { "placement", "post" },
                                         { "sections",
                                           { { { "type", "high_shelf" }, { "hz", 3000.0 }, { "q", 0.7 }, { "range_db", { -12.0, 12.0 } } } } } } });
    const json rig = { { "format", "toneset" }, { "name", name }, { "rig_id", name }, { "chain", json::array ({ entry }) } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

void writePacks (const juce::File& devices)
{
    writeTonePack (devices, "Toned", true);
    writeTonePack (devices, "Bare", false);
}

// The output level of a 1 kHz tone, in dB, once the EQ has settled.
double levelDb (tw::AmpProcessor& p)
{
    std::vector<float> x (static_cast<size_t> (rate / 2));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.1f * static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * static_cast<double> (i) / rate));
    const auto out = tw::test::play (p, x);
    double sum = 0.0;
    for (size_t i = out.size() / 2; i < out.size(); ++i)
        sum += static_cast<double> (out[i]) * out[i];
    return 10.0 * std::log10 (sum / static_cast<double> (out.size() / 2) + 1e-30);
}

struct ToneCase
{
    const char* pack;
    int mode; // 0 "Device Tone", 1 "Universal EQ"
    bool bandsHeard;
};

TEST (DeviceToneEq, BandsStepAsideOnlyForADeviceWithItsOwnTone)
{
    tw::test::writePacksOnce (writePacks);
    const ToneCase cases[] = { { "Toned", 0, false }, { "Toned", 1, true }, { "Bare", 0, true }, { "Bare", 1, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.pack) + (c.mode == 0 ? " device tone" : " universal"));
        auto p = tw::test::ampOnlyRig (blockSize, { { "preamp_eq_mode", static_cast<float> (c.mode) } });
        tw::test::selectPack (*p, c.pack, tw::test::Settling { false });
        const double flat = levelDb (*p);

        // A 15 dB bell at the tone's frequency, and the high shelf up as well (it adds
        // little at 1 kHz).
        setPlain (*p, "preamp_eq_b1_hz", 1000.0f);
        setPlain (*p, "preamp_eq_b1_db", 15.0f);
        setPlain (*p, "preamp_eq_hi_db", 15.0f);
        const double boosted = levelDb (*p);
        if (c.bandsHeard)
            EXPECT_NEAR (boosted - flat, 15.0, 1.5);
        else
            EXPECT_NEAR (boosted - flat, 0.0, 0.1);

        // The cut filters act in either standard: a 12 dB per octave high-pass at 1 kHz
        // takes 3 dB there.
        setPlain (*p, "preamp_eq_b1_db", 0.0f);
        setPlain (*p, "preamp_eq_hi_db", 0.0f);
        setPlain (*p, "preamp_eq_hpf_hz", 1000.0f);
        setPlain (*p, "preamp_eq_hpf_slope", 1.0f);
        setPlain (*p, "preamp_eq_hpf_on", 1.0f);
        EXPECT_NEAR (levelDb (*p) - flat, -3.0, 0.5);
    }
}
} // namespace
