// The whole rig under random automation of every parameter: whatever a host or a user does
// to the controls, between blocks, with jumps and extreme values, the output stays finite
// and bounded. With the limiter on it never passes the limiter's ceiling; with it off, a
// jump of the controls never lifts it above the level the old or the new settings hold.
#include "processor/AmpProcessor.h"

#include "RigWithPhaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr double twoPi = 6.283185307179586;

// Without the limiter only the ranges of the stages hold the level, and they allow a lot
// of gain: input trim +24 dB, five EQ boosts of 15 dB, the compressor's makeup, output
// boost +9 dB and output trim +24 dB. This bound (+100 dBFS) catches a stage that runs
// away (a filter ringing on, a loop feeding itself), not gain a user dialled in.
constexpr float unlimitedBound = 1.0e5f;

std::unique_ptr<tw::AmpProcessor> makeRig (const tw::Product& product = tw::rigProduct())
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);
    return p;
}

float plain (tw::AmpProcessor& p, const char* id)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A guitar-like part: plucked notes with a few harmonics and a fast decay, peaking near
// -6 dBFS, one after another.
std::vector<float> guitarPart (int samples)
{
    std::vector<float> x (static_cast<size_t> (samples), 0.0f);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 164.81 };
    const int noteLength = static_cast<int> (0.25 * rate);
    for (int start = 0, k = 0; start < samples; start += noteLength, ++k)
    {
        const double f = notes[k % 8];
        for (int i = 0; i < noteLength && start + i < samples; ++i)
        {
            const double t = i / rate;
            double v = 0.0;
            for (int h = 1; h <= 5; ++h)
                v += std::sin (twoPi * f * h * t) / h;
            x[static_cast<size_t> (start + i)] = static_cast<float> (0.3 * v * std::exp (-4.0 * t));
        }
    }
    return x;
}

// Full scale: a sine gliding from 40 Hz to 8 kHz with square bursts at 0 dBFS.
std::vector<float> fullScale (int samples)
{
    std::vector<float> x (static_cast<size_t> (samples));
    double phase = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        const double f = 40.0 * std::pow (200.0, static_cast<double> (i) / samples);
        phase += twoPi * f / rate;
        const double s = std::sin (phase);
        x[static_cast<size_t> (i)] = static_cast<float> ((i / 4800) % 3 == 2 ? (s >= 0.0 ? 1.0 : -1.0) : s);
    }
    return x;
}

// Random automation of every parameter of the tree: each block a few parameters move to a
// random value, an end of their range or back to their default; now and then all of them
// jump at once.
class Automation
{
public:
    Automation (tw::AmpProcessor& p, unsigned seed) : rng (seed)
    {
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID() != "bypass")
                    parameters.push_back (ranged);
    }

    void step()
    {
        const bool jump = std::uniform_int_distribution<int> (0, 60) (rng) == 0;
        for (auto* parameter : parameters)
            if (jump || std::uniform_int_distribution<int> (0, 24) (rng) == 0)
                parameter->setValueNotifyingHost (pick (*parameter));
    }

private:
    float pick (juce::RangedAudioParameter& parameter)
    {
        switch (std::uniform_int_distribution<int> (0, 4) (rng))
        {
            case 0: return 0.0f;
            case 1: return 1.0f;
            case 2: return parameter.getDefaultValue();
            default: return std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
        }
    }

    std::mt19937 rng;
    std::vector<juce::RangedAudioParameter*> parameters;
};

struct RunawayCase
{
    const char* name;
    std::vector<float> (*signal) (int);
    unsigned seed;
};

class RigUnderAutomation : public ::testing::TestWithParam<RunawayCase>
{
};

TEST_P (RigUnderAutomation, StaysFiniteAndBounded)
{
    const auto& c = GetParam();
    auto p = makeRig();
    setPlain (*p, "comp_present", 1.0f);
    setPlain (*p, "drive_present", 1.0f);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    p->timerCallback();

    const int seconds = 4;
    const auto input = c.signal (seconds * static_cast<int> (rate));
    Automation automation (*p, c.seed);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    // The limiter holds its ceiling once it has been on for longer than its 15 ms switch
    // fade (a lowered ceiling glides down over a few milliseconds, so the highest ceiling
    // of those blocks counts).
    const int settledBlocks = static_cast<int> (std::ceil (0.015 * rate / block)) + 1;
    int blocksOn = 0;
    int blocksLimited = 0;
    float highestCeiling = -100.0f;
    for (int start = 0, index = 0; start + block <= static_cast<int> (input.size()); start += block, ++index)
    {
        automation.step();
        // Keep every block in the strip; the present switches are not user controls.
        setPlain (*p, "comp_present", 1.0f);
        setPlain (*p, "drive_present", 1.0f);
        if (index % 20 == 0)
            p->timerCallback();

        const bool limiterOn = plain (*p, "limiter_on") > 0.5f;
        blocksOn = limiterOn ? blocksOn + 1 : 0;
        const float ceilingDb = plain (*p, "limiter_ceiling") - 1.0f;
        highestCeiling = blocksOn > settledBlocks ? std::max (highestCeiling, ceilingDb) : ceilingDb;

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, block);
        p->processBlock (buffer, midi);

        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float v = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (v)) << c.name << ": block " << index << " channel " << ch << " sample " << i;
                peak = std::max (peak, std::fabs (v));
            }

        if (blocksOn > settledBlocks)
        {
            ++blocksLimited;
            EXPECT_LE (20.0f * std::log10 (std::max (peak, 1e-9f)), highestCeiling + 0.3f) << c.name << ": block " << index;
            highestCeiling = ceilingDb;
        }
        else
        {
            EXPECT_LE (peak, unlimitedBound) << c.name << ": block " << index;
        }
    }
    EXPECT_GT (blocksLimited, 100) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Signals, RigUnderAutomation,
                          ::testing::Values (RunawayCase { "guitar", guitarPart, 1234u },
                                             RunawayCase { "full scale", fullScale, 98765u }),
                          [] (const auto& info) { return std::string (info.param.name[0] == 'g' ? "Guitar" : "FullScale"); });
} // namespace

namespace
{
// Holds what no user control is: the present switches, the tuner and the limiter off.
void holdTheRest (tw::AmpProcessor& p)
{
    setPlain (p, "comp_present", 1.0f);
    setPlain (p, "drive_present", 1.0f);
    setPlain (p, "limiter_on", 0.0f);
    setPlain (p, "tuner_on", 0.0f);
    setPlain (p, "tuner_mute", 0.0f);
}

// The first rig of a process builds its default cabinet in the background and installs it
// from the message thread: ticks with turns of the message loop until the cabinet plays.
void awaitCabinet (tw::AmpProcessor& p, const std::vector<float>& part)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int turn = 0; turn < 1000 && p.meters.cabLevelDb.load() <= -90.0f; ++turn)
    {
        p.timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, part.data(), block);
        p.processBlock (buffer, midi);
    }
}
} // namespace

// The loudest frozen setting is the input at +24 dB, the compressor's make-up, the five EQ
// sections at +15 dB, the drive's volume at +12 dB, the reverb's tail, the boost at +9 dB
// and the output trim at +24 dB stacked: each stage within its range. Its first and last
// stages add exactly their ranges.
TEST (RigUnderJumps, TheLoudestFrozenSettingStacksTheStagesRanges)
{
    const std::pair<const char*, float> loudest[] = {
        { "in_trim", 24.0f }, { "out_trim", 24.0f }, { "out_boost", 9.0f }, { "preamp_boost", 1.0f }, { "comp", 1.0f },
        { "comp_threshold", -48.0f }, { "comp_ratio", 10.0f }, { "drive_gain", 10.0f }, { "drive_volume", 12.0f },
        { "preamp_eq_lo_db", 15.0f }, { "preamp_eq_hi_db", 15.0f }, { "preamp_eq_b1_db", 15.0f }, { "preamp_eq_b2_db", 15.0f },
        { "preamp_eq_b3_on", 1.0f }, { "preamp_eq_b3_db", 15.0f }, { "delay_repeats", 100.0f }, { "delay_mix", 100.0f },
        { "reverb_mix", 100.0f }, { "reverb_decay", 2.0f },
    };
    auto p = makeRig();
    for (const auto& [id, value] : loudest)
        setPlain (*p, id, value);
    holdTheRest (*p);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    p->timerCallback();

    const int phrase = static_cast<int> (2.0 * rate) / block;
    const auto part = guitarPart (phrase * block);
    awaitCabinet (*p, part);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double input = -200.0, cabinet = -200.0, output = -200.0;
    for (int b = 0; b < 2 * phrase; ++b)
    {
        if (b % 20 == 0)
            p->timerCallback();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, part.data() + (b % phrase) * block, block);
        p->processBlock (buffer, midi);
        if (b < phrase)
            continue;
        input = std::max (input, static_cast<double> (p->meters.inputLevelDb.load()));
        cabinet = std::max (cabinet, static_cast<double> (p->meters.cabLevelDb.load()));
        output = std::max (output, 20.0 * std::log10 (std::max (buffer.getMagnitude (0, block), 1.0e-9f)));
    }
    const double partPeak = 20.0 * std::log10 (juce::FloatVectorOperations::findMaximum (part.data(), static_cast<int> (part.size())));
    EXPECT_NEAR (input, partPeak + 24.0, 0.1);
    EXPECT_NEAR (output, cabinet + 24.0 + 9.0, 0.1);
    // Every stage at the top of its range: well above full scale, far from a runaway.
    EXPECT_GT (output, 55.0);
    EXPECT_LT (output, 75.0);
}

namespace
{
// Random jumps of the controls a user or a host automates, one station at a time: each jump
// moves some of one station's controls (the parameters sharing the first word of their id)
// to a random value, an end of their range or back to the default. Every control takes
// part (the amp EQ's bands and shapes, the effects' places and the stereo mode too) except
// what no user control is: the present switches, the limiter, the tuner and the bypass.
class Jumps
{
public:
    Jumps (tw::AmpProcessor& p, unsigned seed) : rng (seed)
    {
        const juce::StringArray held { "bypass", "comp_present", "drive_present", "limiter_on", "tuner_on", "tuner_mute" };
        std::map<juce::String, std::vector<juce::RangedAudioParameter*>> byStation;
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (! held.contains (ranged->getParameterID()))
                    byStation[ranged->getParameterID().upToFirstOccurrenceOf ("_", false, false)].push_back (ranged);
        for (auto& [station, parameters] : byStation)
            stations.push_back (std::move (parameters));
    }

    // Returns what moved, for a failure's message.
    juce::String jump()
    {
        const auto& station = stations[std::uniform_int_distribution<size_t> (0, stations.size() - 1) (rng)];
        const auto first = std::uniform_int_distribution<size_t> (0, station.size() - 1) (rng);
        juce::String moved;
        for (size_t i = 0; i < station.size(); ++i)
            if (i == first || std::uniform_int_distribution<int> (0, 1) (rng) == 0)
            {
                auto& parameter = *station[i];
                const float before = parameter.convertFrom0to1 (parameter.getValue());
                parameter.setValueNotifyingHost (pick (parameter));
                moved << parameter.getParameterID() << " " << before << " to " << parameter.convertFrom0to1 (parameter.getValue()) << ", ";
            }
        return moved;
    }

private:
    float pick (juce::RangedAudioParameter& parameter)
    {
        switch (std::uniform_int_distribution<int> (0, 4) (rng))
        {
            case 0: return 0.0f;
            case 1: return 1.0f;
            case 2: return parameter.getDefaultValue();
            default: return std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
        }
    }

    std::mt19937 rng;
    std::vector<std::vector<juce::RangedAudioParameter*>> stations;
};

double peakDb (const juce::AudioBuffer<float>& buffer)
{
    return 20.0 * std::log10 (std::max ({ buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                                          buffer.getMagnitude (1, 0, buffer.getNumSamples()), 1.0e-9f }));
}

// A prepared rig with LIMIT off and its cabinet playing, and a one-second phrase of plucked
// notes played through it again and again, with the ticks a host's message thread gives.
struct PhraseRig
{
    explicit PhraseRig (const std::vector<std::pair<const char*, float>>& settings = {},
                        const tw::Product& product = tw::rigProduct())
        : p (makeRig (product))
    {
        for (const auto& [id, value] : settings)
            setPlain (*p, id, value);
        holdTheRest (*p);
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
        p->timerCallback();
        awaitCabinet (*p, part);
    }

    // The peak of one phrase on the current settings, in dB; notes a non-finite sample.
    double play()
    {
        double peak = -180.0;
        for (int b = 0; b < phrase; ++b, ++blocksPlayed)
        {
            if (blocksPlayed % 20 == 0)
                p->timerCallback();
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, part.data() + b * block, block);
            p->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
            peak = std::max (peak, peakDb (buffer));
        }
        return peak;
    }

    // The level the settings hold from the second phrase after a change on: once two steps
    // running moved it by no more than 0.5 dB, the last phrase. A level still moving nine
    // phrases on holds the loudest of its last three: a loop of echoes without loss wanders
    // for ever, by a dB or two from phrase to phrase.
    double settle()
    {
        std::vector<double> levels { play(), play() };
        while (levels.size() < 9)
        {
            levels.push_back (play());
            const auto last = levels.size() - 1;
            if (std::abs (levels[last] - levels[last - 1]) <= 0.5 && std::abs (levels[last - 1] - levels[last - 2]) <= 0.5)
                return levels.back();
        }
        return *std::max_element (levels.end() - 3, levels.end());
    }

    static constexpr int phrase = static_cast<int> (rate) / block;
    std::unique_ptr<tw::AmpProcessor> p;
    const std::vector<float> part = guitarPart (phrase * block);
    juce::AudioBuffer<float> buffer { 2, block };
    juce::MidiBuffer midi;
    int blocksPlayed = 0;
    bool finite = true;
};

// Other seeds for a longer look by hand: TONEWELL_JUMP_SEEDS=1,2,3 (about 20 s each).
std::vector<unsigned> jumpSeeds()
{
    std::vector<unsigned> seeds { 31u, 2718u };
    if (const char* list = std::getenv ("TONEWELL_JUMP_SEEDS"))
    {
        seeds.clear();
        for (const auto& t : juce::StringArray::fromTokens (list, ",", ""))
            seeds.push_back (static_cast<unsigned> (t.getLargeIntValue()));
    }
    return seeds;
}

// A test of its own for each seed.
class RigUnderRandomJumps : public ::testing::TestWithParam<unsigned>
{
};
} // namespace

// With the limiter off, a jump of a station's controls between blocks never lifts the output
// above where the old and the new settings hold it: the phrase after each jump peaks no
// higher than the louder of the phrase before it (settled on the old settings) and the
// phrase once the level has settled on the new ones, with a small margin for the filters
// and tails that settle in between. The settled level is taken once the level has stopped
// moving from phrase to phrase: the compressor's make-up takes seconds to follow an input
// that dropped by 40 dB, and a jump made during that drift would be measured against a
// level that was never its own.
TEST_P (RigUnderRandomJumps, JumpsNeverOvershootTheSettledLevel)
{
    constexpr double marginDb = 1.5;
    const unsigned seed = GetParam();
    PhraseRig rig;
    rig.play();
    double before = rig.play();
    Jumps jumps (*rig.p, seed);
    for (int jump = 0; jump < 120; ++jump)
    {
        const auto moved = jumps.jump();
        holdTheRest (*rig.p);
        const double after = rig.play();
        const double settled = rig.settle();
        ASSERT_TRUE (rig.finite) << "seed " << seed << ", jump " << jump;
        EXPECT_LE (after, std::max (before, settled) + marginDb)
            << "seed " << seed << ", jump " << jump << " (" << moved << "): before " << before << " dB, settled " << settled << " dB";
        before = settled;
    }
}

INSTANTIATE_TEST_SUITE_P (Seeds, RigUnderRandomJumps, ::testing::ValuesIn (jumpSeeds()),
                          [] (const auto& info) { return "seed" + std::to_string (info.param); });

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// One kind of jump that once lifted the output: the settings played first (for a while),
// then the settings the jump starts from, then the jump.
struct JumpCase
{
    const char* name;
    Settings first, then, jump;
    const tw::Product* product = nullptr; // the rig when null
};

// A narrow cabinet (48 dB per octave on both sides of 1 to 1.2 kHz) sounds far apart from
// what it is given: a tail made on one side of it is out of place on the other.
Settings narrowCabinetWith (Settings effect)
{
    effect.insert (effect.end(), { { "in_trim", 12.0f }, { "cab_hpf_on", 1.0f }, { "cab_hpf_hz", 1000.0f },
                                   { "cab_hpf_slope", 4.0f }, { "cab_lpf_on", 1.0f }, { "cab_lpf_hz", 1200.0f },
                                   { "cab_lpf_slope", 4.0f } });
    return effect;
}

const Settings echoes { { "delay_on", 1.0f }, { "delay_mix", 100.0f }, { "delay_repeats", 50.0f }, { "delay_sync", 0.0f },
                        { "delay_time_ms", 300.0f } };
const Settings phaser { { "phaser_on", 1.0f }, { "phaser_mix", 100.0f }, { "phaser_feedback", 0.5f }, { "phaser_depth", 1.0f } };
// Lows the narrow cabinet takes away again.
const Settings bassBoost { { "preamp_eq_lo_db", 15.0f }, { "preamp_eq_lo_hz", 100.0f }, { "preamp_eq_b1_db", 15.0f },
                           { "preamp_eq_b1_hz", 100.0f }, { "drive_tone", 0.0f } };
const Settings cutBand { { "preamp_eq_b1_db", -15.0f }, { "preamp_eq_b1_hz", 1737.9f }, { "preamp_eq_b1_q", 0.3f } };
const Settings boosts { { "preamp_eq_hi_db", 15.0f }, { "preamp_eq_hi_hz", 2643.0f }, { "preamp_eq_b2_db", 15.0f }, { "preamp_eq_b2_q", 0.3f },
                        { "preamp_eq_b2_hz", 5000.0f }, { "preamp_eq_b3_on", 1.0f }, { "preamp_eq_b3_db", 15.0f }, { "preamp_eq_b3_hz", 8000.0f },
                        { "preamp_eq_b3_q", 1.0f } };
const Settings resonantBand { { "preamp_eq_b3_on", 1.0f }, { "preamp_eq_b3_db", 15.0f }, { "preamp_eq_b3_q", 18.0f },
                              { "preamp_eq_b3_hz", 150.0f } };

// The cabinet's cuts at 48 dB per octave on both sides of a band.
Settings cabinetBand (float lowHz, float highHz)
{
    return { { "cab_hpf_on", 1.0f }, { "cab_hpf_hz", lowHz }, { "cab_hpf_slope", 4.0f },
             { "cab_lpf_on", 1.0f }, { "cab_lpf_hz", highHz }, { "cab_lpf_slope", 4.0f } };
}

// A ringing band at 120 Hz, quiet enough to leave the amp clean.
const Settings lowResonance { { "in_trim", -12.0f }, { "preamp_eq_b3_on", 1.0f }, { "preamp_eq_b3_db", 15.0f },
                              { "preamp_eq_b3_q", 18.0f }, { "preamp_eq_b3_hz", 120.0f } };

Settings with (Settings a, const Settings& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// Each kind of jump that once overshot, set up where it showed most: the phrase after the
// jump peaks no higher than the louder of the phrase before it and the one settled two
// phrases later, within 1 dB. An effect moving between the front and the back of the
// cabinet fades out, leaves its old tail behind and fades in at the new place, where the
// delay's loop opens over 5 ms (cut in mid-note, the first echo was a click) and the
// phaser's all-passes start clean (they held lows the cabinet had not yet cut); a cabinet
// switched on as its cuts move waits for the response cut so, instead of fading in on the
// old one (a tick and a cross-fade long, 2.4 dB over here); EQ bands
// switched on fade in as if they had been playing; an amp switching off fades out with the
// EQ it had, and coming back on does not wake its EQ's old ringing; a second channel
// joining the front takes over the first one's filters and lines, not what they held when
// it last ran, 48 dB louder.
TEST (RigUnderJumps, EachKindOfJumpJoinsTheSettledLevel)
{
    const Settings louder { { "comp_on", 0.0f }, { "in_trim", 24.0f } };
    const Settings quieter { { "in_trim", -24.0f } };
    const JumpCase cases[] = {
        { "delay moved behind the cabinet", {}, narrowCabinetWith (with (echoes, { { "delay_place", 0.0f } })), { { "delay_place", 1.0f } } },
        { "delay moved in front of the cabinet", {}, narrowCabinetWith (with (echoes, { { "delay_place", 1.0f } })), { { "delay_place", 0.0f } } },
        { "delay switched on as it moves in front of the cabinet", {},
          narrowCabinetWith (with (echoes, { { "delay_on", 0.0f }, { "delay_place", 1.0f }, { "delay_repeats", 0.0f }, { "preamp_eq_lo_db", 15.0f }, { "drive_tone", 0.0f } })), { { "delay_on", 1.0f }, { "delay_place", 0.0f } } },
        { "reverb moved behind the cabinet", {},
          narrowCabinetWith ({ { "reverb_on", 1.0f }, { "reverb_mix", 100.0f }, { "reverb_decay", 2.0f }, { "reverb_place", 0.0f } }),
          { { "reverb_place", 1.0f } } },
        { "cabinet switched on as its cuts move", {}, with (cabinetBand (90.0f, 156.0f), with (lowResonance, { { "cab_on", 0.0f } })),
          with (cabinetBand (1000.0f, 1200.0f), { { "cab_on", 1.0f } }) },
        { "EQ boosts switched on", {}, { { "in_trim", 20.0f }, { "cab_on", 0.0f } }, boosts },
        { "amp switched off as its EQ turns louder", {}, with (cutBand, { { "cab_on", 0.0f } }),
          { { "preamp_on", 0.0f }, { "preamp_eq_b1_db", 15.0f }, { "preamp_eq_b1_hz", 400.0f }, { "preamp_eq_lo_db", 15.0f },
            { "preamp_eq_hi_db", 15.0f } } },
        { "phaser moved behind the cabinet", {},
          narrowCabinetWith (with (with (phaser, bassBoost), { { "phaser_place", 0.0f } })), { { "phaser_place", 1.0f } },
          &tw::test::rigWithPhaserParameters (true) },
        { "amp back on after its EQ rang louder", with (louder, resonantBand), with (quieter, { { "preamp_on", 0.0f } }),
          { { "preamp_on", 1.0f } } },
        { "front widened, drive out of the strip", with (louder, { { "stereo_mode", 1.0f } }),
          with (quieter, { { "stereo_mode", 0.0f }, { "drive_present", 0.0f } }), { { "stereo_mode", 1.0f } } },
        { "front widened, resonant EQ band", with (with (louder, resonantBand), { { "stereo_mode", 1.0f } }),
          with (quieter, { { "stereo_mode", 0.0f } }), { { "stereo_mode", 1.0f } } },
    };
    for (const auto& c : cases)
    {
        PhraseRig rig (c.first, c.product != nullptr ? *c.product : tw::rigProduct());
        rig.play();
        for (const auto& [id, value] : c.then)
            setPlain (*rig.p, id, value);
        for (int i = 0; i < 3; ++i)
            rig.play();
        const double before = rig.play();
        for (const auto& [id, value] : c.jump)
            setPlain (*rig.p, id, value);
        const double after = rig.play();
        rig.play();
        const double settled = rig.play();
        ASSERT_TRUE (rig.finite) << c.name;
        EXPECT_LE (after, std::max (before, settled) + 1.0) << c.name << ": before " << before << " dB, settled " << settled << " dB";
    }
}

// A stereo mode that widens the back of the chain (2) or all of it (1) brings in a second
// channel whose stages last ran long ago, under other settings: it joins with the sound of
// now, not with what those stages held then (here a loud input's echoes, reverb and tails).
TEST (RigUnderJumps, AChannelJoiningTheChainBringsNothingOld)
{
    for (const float wide : { 2.0f, 1.0f })
    {
        PhraseRig rig ({ { "stereo_mode", wide }, { "in_trim", 24.0f }, { "delay_on", 1.0f }, { "delay_mix", 100.0f },
                         { "delay_repeats", 50.0f }, { "reverb_on", 1.0f }, { "reverb_mix", 100.0f }, { "reverb_decay", 2.0f } });
        rig.play();
        // Mono from here, and 48 dB quieter at the input.
        setPlain (*rig.p, "stereo_mode", 0.0f);
        setPlain (*rig.p, "in_trim", -24.0f);
        for (int i = 0; i < 4; ++i)
            rig.play();
        const double mono = rig.play();
        setPlain (*rig.p, "stereo_mode", wide);
        const double joined = rig.play();
        for (int i = 0; i < 3; ++i)
            rig.play();
        const double settled = rig.play();
        EXPECT_LE (joined, std::max (mono, settled) + 1.0) << "stereo mode " << wide << ": mono " << mono << " dB, settled " << settled << " dB";
    }
}
