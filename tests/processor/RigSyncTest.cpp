// The device parameters reaching the selected pack's rig through the whole processor:
// selector switches, the boost, the gain knob with and without a sweep, the smoothing
// switch, the tone controls, the EQ mode and the clean blend.
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"
#include "devices/DeviceLibrary.h"
#include "processor/ProductEngine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw = tonewell;
using nlohmann::json;

namespace
{
using tonewell::test::setPlain;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// One capture of a pack: its file, its output gain and its control settings.
struct Capture
{
    std::string file;
    float gain;
    json settings;
};

void writePack (const juce::File& devices, const std::string& name, const std::vector<Capture>& captures,
                const json& controls, const json& tone = json::array())
{
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    json files = json::array();
    for (const auto& capture : captures)
    {
        folder.getChildFile (capture.file).replaceWithText (tw::test::linearCapture (0, capture.gain, 16));
        files.push_back ({ { "file", capture.file }, { "settings", capture.settings } });
    }
    json entry = { { "kind", "nam" }, { "slot", "amp" }, { "files", files }, { "controls", controls } };
    if (! tone.empty())
        entry["tone"] = tone;
    const json rig = { { "format", "toneset" }, { "name", name }, { "rig_id", name }, { "chain", json::array ({ entry }) } };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

json control (const std::string& name, const std::string& role, const std::vector<std::string>& values, int sweep = 0)
{
    json c = { { "name", name }, { "role", role }, { "values", values } };
    if (sweep > 0)
        c["sweep"] = sweep;
    return c;
}

// The capture gain of the "Switches" pack for a channel (0, 1) and boost (0, 1) at the
// bottom of its sweep; the top of the sweep doubles it.
float switchGain (int channel, int boost)
{
    return 0.1f * static_cast<float> (1 + channel + 2 * boost);
}

// The gain of capture k of the "Walk" pack (sweep positions 0 to 4).
float walkGain (int k)
{
    return 0.1f * static_cast<float> (k + 1);
}

void writePacks (const juce::File& devices)
{
    devices.createDirectory();

    // Two selectors, the second named " BOOST ", and a swept gain captured at 0 and 10.
    std::vector<Capture> switches;
    const char* channels[] = { "Clean", "Lead" };
    const char* boosts[] = { "Off", "On" };
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                switches.push_back ({ "models/s" + std::to_string (c) + std::to_string (b) + std::to_string (g) + ".nam",
                                      switchGain (c, b) * (g == 1 ? 2.0f : 1.0f),
                                      { { "Channel", channels[c] }, { " BOOST ", boosts[b] }, { "gain", g == 1 ? "10" : "0" } } });
    writePack (devices, "Switches", switches,
               { control ("Channel", "channel", { "Clean", "Lead" }), control (" BOOST ", "boost", { "Off", "On" }),
                 control ("gain", "gain", { "0", "10" }, 10) });

    // The boost as the third selector does not count.
    writePack (devices, "Third", { { "models/a.nam", 0.5f, { { "Channel", "A" }, { "Voice", "X" }, { "boost", "Off" } } } },
               { control ("Channel", "channel", { "A", "B" }), control ("Voice", "generic", { "X", "Y" }),
                 control ("boost", "boost", { "Off", "On" }) });

    // A gain swept over four steps with a capture on every step.
    std::vector<Capture> walk;
    for (int k = 0; k < 5; ++k)
        walk.push_back ({ "models/w" + std::to_string (k) + ".nam", walkGain (k), { { "gain", std::to_string (k) } } });
    writePack (devices, "Walk", walk, json::array ({ control ("gain", "gain", { "0", "1", "2", "3", "4" }, 4) }));

    // No sweep; a two-position curve section (flat or 6 dB up) and a swept band section.
    const json bright = { { "name", "bright" },
                          { "placement", "post" },
                          { "reference", "off" },
                          { "grid", { { "f_lo", 20.0 }, { "f_hi", 20000.0 }, { "points", 3 } } },
                          { "positions",
                            { { { "value", "off" }, { "db", { 0.0, 0.0, 0.0 } } },
                              { { "value", "on" }, { "db", { 6.0, 6.0, 6.0 } } } } } };
    const json bass = { { "name", "bass" },
                        { "sweep", 10 },
                        { "reference", "5" },
                        { "placement", "pre" },
                        { "sections", { { { "type", "low_shelf" }, { "hz", 30.0 }, { "q", 0.7 }, { "range_db", { -12.0, 12.0 } } } } } };
    writePack (devices, "Tone", { { "models/t.nam", 0.5f, json::object() } }, json::array(), { bright, bass });

    // One curve section, 6 dB down or up.
    const json air = { { "name", "air" },
                       { "placement", "post" },
                       { "reference", "low" },
                       { "grid", { { "f_lo", 20.0 }, { "f_hi", 20000.0 }, { "points", 3 } } },
                       { "positions",
                         { { { "value", "low" }, { "db", { -6.0, -6.0, -6.0 } } },
                           { { "value", "high" }, { "db", { 6.0, 6.0, 6.0 } } } } } };
    writePack (devices, "Air", { { "models/a.nam", 0.5f, json::object() } }, json::array(), json::array ({ air }));
}

const juce::File& devicesOf (const tw::Product& product)
{
    static std::map<std::string, juce::File> written;
    const auto name = tw::productName (product).toStdString();
    if (written.count (name) == 0)
    {
        written[name] = tw::device::DeviceLibrary::devicesFolder (tw::productName (product));
        writePacks (written[name]);
    }
    return written[name];
}

// Waiting for loads runs the timer and the message loop only.
const tw::test::Settling idle { false };

std::unique_ptr<tw::AmpProcessor> rigWith (const juce::String& pack,
                                           std::initializer_list<std::pair<const char*, float>> settings = {})
{
    devicesOf (tw::rigProduct());
    auto p = tw::test::ampOnlyRig (blockSize, settings);
    setPlain (*p, "out_boost", 0.0f); // the output boost follows the boost switches too
    tw::test::selectPack (*p, pack, idle);
    return p;
}

std::vector<float> sine (int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = 0.1f * static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * i / rate));
    return x;
}

std::vector<float> play (tw::AmpProcessor& p, const std::vector<float>& input)
{
    return tw::test::play (p, input, [&] (int) { tw::test::tick (p); });
}

// RMS over the second half: the chain's filters and glides are done by then.
float rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return static_cast<float> (std::sqrt (sum / static_cast<double> (x.size() - x.size() / 2)));
}

// The level the rig plays the test sine at, once it has loaded and glided to its setting.
float settledLevel (tw::AmpProcessor& p)
{
    const auto input = sine (4800);
    float last = rms (play (p, input));
    for (int round = 0; round < 40; ++round)
    {
        const float next = rms (play (p, input));
        const bool same = std::abs (next - last) <= 1e-6f * std::max (next, 1e-3f);
        last = next;
        if (same)
            break;
    }
    return last / rms (input);
}
} // namespace

// Each setting of the two selectors plays its own capture; the boost selector keeps the
// built-in boost off.
TEST (RigSync, SelectorsPickTheCaptureThatPlays)
{
    auto p = rigWith ("Switches", { { "preamp_gain", 0.0f }, { "preamp_boost", 1.0f } });
    EXPECT_EQ (p->getBoostSlot(), 1);

    struct Case
    {
        float sel1, sel2;
        int channel, boost;
    };
    // Out-of-range and fractional values land on the nearest label within range.
    const Case cases[] = { { 0, 0, 0, 0 }, { 1, 0, 1, 0 }, { 1, 1, 1, 1 }, { 0, 1, 0, 1 }, { 15, 0, 1, 0 }, { 0.5f, 1.4f, 0, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "sel1 " << c.sel1 << ", sel2 " << c.sel2);
        setPlain (*p, "preamp_sel1", c.sel1);
        setPlain (*p, "preamp_sel2", c.sel2);
        EXPECT_NEAR (settledLevel (*p), switchGain (c.channel, c.boost), 1e-4f);
        EXPECT_EQ (p->getAmpOffsetGain().db(), 0.0f);
    }
}

TEST (RigSync, OnlyTheFirstTwoSelectorsCanBeTheBoost)
{
    auto p = rigWith ("Third");
    EXPECT_EQ (p->getBoostSlot(), -1);
    ASSERT_EQ (p->getCapturedBlock().selectorChoices().size(), 3);
}

// The built-in boost takes the gain two captured steps up the sweep and turns each step it
// cannot take into 3 dB; without it the knob plays the sweep as it stands.
TEST (RigSync, TheBuiltInBoostWalksUpTheSweep)
{
    auto p = rigWith ("Walk", { { "preamp_smooth", 1.0f } });
    ASSERT_EQ (p->getBoostSlot(), -1);

    struct Case
    {
        float knob;
        bool boost;
        int capture; // the capture that plays alone
        float db;
    };
    const Case cases[] = { { 10.0f, true, 4, 6.0f }, { 7.5f, true, 4, 3.0f }, { 5.0f, true, 4, 0.0f },
                           { 2.5f, true, 3, 0.0f },  { 0.0f, true, 2, 0.0f }, { 5.0f, false, 2, 0.0f },
                           { 10.0f, false, 4, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knob " << c.knob << (c.boost ? " boosted" : ""));
        setPlain (*p, "preamp_gain", c.knob);
        setPlain (*p, "preamp_boost", c.boost ? 1.0f : 0.0f);
        const float level = settledLevel (*p);
        const auto& block = p->getCapturedBlock();
        EXPECT_EQ (p->getAmpOffsetGain().db(), c.db);
        EXPECT_EQ (block.lastSweepValue, c.capture);
        EXPECT_EQ (p->getAmpLevelGain().targetGain(), 1.0f);
        // The boost itself sounds in front of the player.
        EXPECT_NEAR (level, walkGain (c.capture) * std::pow (10.0f, c.db / 20.0f), 1e-4f);
    }
}

// Smoothing off snaps the knob to the nearest captured step; switching it resends the
// gain at once, with the knob where it was.
TEST (RigSync, TogglingSmoothingResendsTheGain)
{
    auto p = rigWith ("Walk", { { "preamp_smooth", 1.0f }, { "preamp_gain", 6.0f } });
    const float blended = settledLevel (*p);
    EXPECT_GT (blended, walkGain (2) + 0.01f);
    EXPECT_LT (blended, walkGain (3) - 0.01f);

    setPlain (*p, "preamp_smooth", 0.0f);
    EXPECT_NEAR (settledLevel (*p), walkGain (2), 1e-4f) << "2.4 snaps to 2";
    EXPECT_EQ (p->getCapturedBlock().lastSweepValue, 2.0);

    setPlain (*p, "preamp_smooth", 1.0f);
    EXPECT_NEAR (settledLevel (*p), blended, 1e-4f);
    EXPECT_NEAR (p->getCapturedBlock().lastSweepValue, 2.4, 1e-6);
}

// Without a sweep the knob is an output level from -20 dB to +20 dB, 0 dB at 5, and the
// built-in boost adds 6 dB.
TEST (RigSync, WithoutASweepTheKnobIsALevel)
{
    auto p = rigWith ("Tone", { { "preamp_gain", 5.0f } });
    const float atFive = settledLevel (*p);
    ASSERT_GT (atFive, 0.1f);
    struct Case
    {
        float knob;
        bool boost;
        float level, db;
    };
    const Case cases[] = { { 10.0f, false, 10.0f, 0.0f }, { 0.0f, false, 0.1f, 0.0f }, { 7.5f, true, 3.1622777f, 6.0f },
                           { 5.0f, false, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knob " << c.knob);
        setPlain (*p, "preamp_gain", c.knob);
        setPlain (*p, "preamp_boost", c.boost ? 1.0f : 0.0f);
        const float heard = settledLevel (*p) / atFive;
        EXPECT_NEAR (p->getAmpLevelGain().targetGain(), c.level, 1e-5f * c.level);
        EXPECT_EQ (p->getAmpOffsetGain().db(), c.db);
        const float expected = c.level * std::pow (10.0f, c.db / 20.0f);
        EXPECT_NEAR (heard, expected, 1e-4f * expected);
    }
}

// A two-position control splits the knob in the middle, ties going to the even position;
// a swept section takes the knob's share of its steps.
TEST (RigSync, ToneKnobsPickTheirPositions)
{
    auto p = rigWith ("Tone", { { "preamp_meas1", 0.0f }, { "preamp_meas2", 0.5f } });
    const float flat = settledLevel (*p);
    ASSERT_GT (flat, 0.1f);

    struct Case
    {
        float knob;
        const char* position;
        float gain;
    };
    const Case cases[] = { { 0.5f, "off", 1.0f }, { 0.51f, "on", 2.0f }, { 1.0f, "on", 2.0f }, { 0.0f, "off", 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knob " << c.knob);
        setPlain (*p, "preamp_meas1", c.knob);
        EXPECT_NEAR (settledLevel (*p) / flat, c.gain, 0.03f * c.gain);
        EXPECT_EQ (p->getCapturedBlock().player.sectionValues.at ("bright"), c.position);
    }

    setPlain (*p, "preamp_meas2", 0.3f);
    tw::test::tick (*p);
    EXPECT_EQ (p->getCapturedBlock().player.sectionValues.at ("bass"), "3");
}

// A tone response that arrives while the previous one is still fading in waits, and the
// state push hands it over once the fade is done.
TEST (RigSync, AToneChangeDuringAFadeStillArrives)
{
    auto p = rigWith ("Air", { { "preamp_meas1", 0.0f } });
    const float low = settledLevel (*p);
    setPlain (*p, "preamp_meas1", 1.0f);
    EXPECT_NEAR (settledLevel (*p) / low, 4.0f, 0.12f);

    // Down and straight up again before the audio thread has taken the first change.
    setPlain (*p, "preamp_meas1", 0.0f);
    tw::test::tick (*p);
    setPlain (*p, "preamp_meas1", 1.0f);
    tw::test::tick (*p);
    EXPECT_NEAR (settledLevel (*p) / low, 4.0f, 0.12f);
}

// The universal EQ holds every section at its reference and leaves the knobs alone until
// the device's own tone returns, which sends every knob again.
TEST (RigSync, UniversalEqHoldsTheSectionsAtTheirReference)
{
    auto p = rigWith ("Tone", { { "preamp_meas1", 0.0f }, { "preamp_meas2", 0.5f } });
    const float flat = settledLevel (*p);
    const auto& sections = p->getCapturedBlock().player.sectionValues;
    setPlain (*p, "preamp_meas1", 1.0f);
    EXPECT_NEAR (settledLevel (*p) / flat, 2.0f, 0.06f);

    setPlain (*p, "preamp_eq_mode", 1.0f);
    EXPECT_NEAR (settledLevel (*p) / flat, 1.0f, 0.03f);
    EXPECT_EQ (sections.at ("bright"), "off");
    EXPECT_EQ (sections.at ("bass"), "5");

    setPlain (*p, "preamp_meas1", 0.9f);
    setPlain (*p, "preamp_meas2", 0.2f);
    EXPECT_NEAR (settledLevel (*p) / flat, 1.0f, 0.03f) << "the knobs wait";
    EXPECT_EQ (sections.at ("bass"), "5");

    setPlain (*p, "preamp_eq_mode", 0.0f);
    EXPECT_NEAR (settledLevel (*p) / flat, 2.0f, 0.06f);
    EXPECT_EQ (sections.at ("bass"), "2");
}

namespace
{
void addBlendParameters (const tw::Product&, juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("amp_blend_wet", 1), "Blend",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("amp_blend_hz", 1), "Blend Hz",
                                                             juce::NormalisableRange<float> (20.0f, 20000.0f), 150.0f));
}

// Holds the blend fully dry while set.
struct DryEngine : tw::ProductEngine
{
    void update() override {}
    void resync() override {}
    std::optional<float> blendOverride() const override { return 0.0f; }
};

const tw::Product& bassProduct (bool fullBand, bool dryEngine)
{
    static std::map<int, tw::Product> records;
    const int key = (fullBand ? 1 : 0) + (dryEngine ? 2 : 0);
    if (records.count (key) == 0)
    {
        static const char* names[] = { "Sync Bass", "Sync Bass Full", "Sync Bass Dry", "Sync Bass Full Dry" };
        tw::Product p = tw::rigProduct();
        p.name = names[key];
        p.isBass = 1;
        p.fullBandBlend = fullBand;
        p.extendLayout = addBlendParameters;
        p.makeEngine = dryEngine ? +[] (tw::ProcessorFace&) -> std::unique_ptr<tw::ProductEngine> { return std::make_unique<DryEngine>(); }
                                 : nullptr;
        records.emplace (key, p);
    }
    return records.at (key);
}

std::unique_ptr<tw::AmpProcessor> bassWith (const tw::Product& product, const juce::String& pack,
                                            std::initializer_list<std::pair<const char*, float>> settings)
{
    devicesOf (product);
    auto p = tw::test::ampOnlyRig (product, rate, blockSize, settings);
    tw::test::selectPack (*p, pack, idle);
    return p;
}
} // namespace

// A bass takes no built-in boost, and its tone sections step aside for the universal EQ
// only when the device has no tone data of its own.
TEST (RigSync, BassProductsNeverBoostWithoutASelector)
{
    auto p = bassWith (bassProduct (false, false), "Tone", { { "preamp_gain", 10.0f } });
    const float unboosted = settledLevel (*p);
    setPlain (*p, "preamp_boost", 1.0f);
    EXPECT_NEAR (settledLevel (*p), unboosted, 1e-4f * unboosted);
    const auto& block = p->getCapturedBlock();
    EXPECT_EQ (p->getAmpOffsetGain().db(), 0.0f);
    EXPECT_NEAR (p->getAmpLevelGain().targetGain(), 10.0f, 1e-4f);
    EXPECT_TRUE (block.hasNativeTone);
    EXPECT_FALSE (block.sectionsAtReference);

    tw::test::selectPack (*p, "Walk", idle);
    EXPECT_FALSE (block.hasNativeTone);
    EXPECT_TRUE (block.sectionsAtReference);
}

// The blend parameters reach the player's clean blend: the dry share, and the crossover
// limited to 20..2000 Hz unless it spans the whole band.
TEST (RigSync, TheBlendReachesThePlayer)
{
    auto p = bassWith (bassProduct (false, false), "Walk", {});
    const auto& clean = p->getCapturedBlock().player.clean;
    struct Case
    {
        float wet, hz;
        float dry, crossover;
    };
    const Case cases[] = { { 0.25f, 500.0f, 0.75f, 500.0f }, { 1.0f, 5000.0f, 0.0f, 2000.0f }, { 0.0f, 20000.0f, 1.0f, 20000.0f },
                           { 0.5f, 20.0f, 0.5f, 20.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wet " << c.wet << ", hz " << c.hz);
        setPlain (*p, "amp_blend_wet", c.wet);
        setPlain (*p, "amp_blend_hz", c.hz);
        tw::test::tick (*p);
        EXPECT_FLOAT_EQ (clean.dry.load(), c.dry);
        EXPECT_FLOAT_EQ (clean.hz.load(), c.crossover);
    }

    // Fully dry over the whole band: the clean input plays instead of the capture.
    setPlain (*p, "preamp_gain", 0.0f);
    setPlain (*p, "amp_blend_wet", 0.0f);
    setPlain (*p, "amp_blend_hz", 20000.0f);
    const float dry = settledLevel (*p);
    setPlain (*p, "amp_blend_wet", 1.0f);
    const float wet = settledLevel (*p);
    EXPECT_NEAR (dry / wet, 1.0f / walkGain (0), 0.05f / walkGain (0));
}

TEST (RigSync, TheProductCanOverrideTheBlend)
{
    struct Case
    {
        bool fullBand, dryEngine;
        float dry, crossover;
    };
    const Case cases[] = { { true, false, 0.5f, 20000.0f }, { false, true, 1.0f, 300.0f }, { true, true, 1.0f, 20000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "full band " << c.fullBand << ", dry engine " << c.dryEngine);
        // Set before the prepare, which sends the blend too.
        auto p = bassWith (bassProduct (c.fullBand, c.dryEngine), "Walk", { { "amp_blend_wet", 0.5f }, { "amp_blend_hz", 300.0f } });
        const auto& clean = p->getCapturedBlock().player.clean;
        EXPECT_FLOAT_EQ (clean.dry.load(), c.dry);
        EXPECT_FLOAT_EQ (clean.hz.load(), c.crossover);
    }
}
