/*
 * Pins down the full parameter layout that a host sees: ids, names, ranges, skews, choices,
 * defaults and order. rigTable() holds the expected rows, and expectMatchesRow() compares one live
 * parameter of a LayoutHost with one row. The layout tests run that comparison over the whole rig,
 * over the shared part alone and over a product's compressor. The remaining tests change the
 * layout defaults and check which parameters follow them, and check the ids built for the EQ
 * bands.
 */
#include "ParameterLayoutTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace params = tonewell::params;
using tonewell::test::LayoutHost;
using tonewell::test::rigLayout;

using Choices = std::vector<std::string>;

// The order of each list is part of what is tested, since a choice parameter's value is an index
// into it. Slope default 1 therefore means "12", and moving an entry would change the meaning of
// the indices in the table below.
const Choices slopes { "6", "12", "18", "24", "48" };
const Choices muteAt { "Start", "End" };
const Choices gateDecay { "Normal", "Metal" };
const Choices eqStandard { "Device Tone", "Universal EQ" };
const Choices stereo { "Mono", "Stereo", "Stereo Space" };
// The default index 5 used in the table is "1/4".
const Choices division { "1/1", "1/2.", "1/2", "1/2T", "1/4.", "1/4", "1/4T",
                         "1/8.", "1/8", "1/8T", "1/16.", "1/16", "1/16T" };
const Choices place { "PRE", "POST" };
const Choices reverbType { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" };
const Choices compAttack { "Slow", "Med", "Fast" };
// Runs in a different order from the attack list: index 1 is "Fast" here but "Med" there.
const Choices compRelease { "Auto", "Fast", "Slow" };
const Choices compCharacter { "Smooth", "Punchy", "Opto", "FET", "Squash" };
const Choices cabinetIr { "COPPER KETTLE", "IRON LANTERN", "VELVET HAMMER", "STONE HARBOR", "FROST LINE",
                          "GRANITE STEP", "HOLLOW OAK", "BIG BARREL", "NIGHT FERRY", "OCTOBER FIELD",
                          "WIDE ANGLE", "WORLD SPINNER", "CHAPEL CHOIR", "CATHODE GLOW", "SILVER PINE",
                          "PAPRIKA DUST", "PICKLE JAR", "WASABI ROOT", "PESTO BOWL", "SPINACH LEAF",
                          "DILL SEED", "DARK MATTER", "ION CAVITY", "EVENT HORIZON", "CORONAL FLARE",
                          "BROWN DWARF", "ACCRETION GAP", "DUST CLOUD", "BLUE SHIFT", "RED GIANT",
                          "PULSAR BEAM" };

enum class Kind
{
    boolean,
    real,
    integer,
    choice
};

// One expected parameter. All numbers are in the parameter's own units, not normalised.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float start;
    float end;
    float interval;
    // 1 is linear. Below 1, the lower part of the range takes up more of the normalised travel.
    float skew;
    // Not owned, and null for kinds other than choice. The list must outlive the row.
    const Choices* choices;
    float def; // in the parameter's own units (choice and int: the index)
    const char* label;
};

Row onOff (const char* id, const char* name, bool def)
{
    return { id, name, Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, nullptr, def ? 1.0f : 0.0f, "" };
}

Row real (const char* id, const char* name, float start, float end, float step, float def, float skew = 1.0f, const char* label = "")
{
    return { id, name, Kind::real, start, end, step, skew, nullptr, def, label };
}

// The maximum is itself a legal value, so 127 gives 128 settings.
Row integer (const char* id, const char* name, int maximum, int def)
{
    return { id, name, Kind::integer, 0.0f, (float) maximum, 1.0f, 1.0f, nullptr, (float) def, "" };
}

// The range ends at the last index, so the 31 cabinet names give 0 to 30; an empty list would give
// an end of -1. The row keeps the address of the list, so pass one of the constants above and not
// a temporary, which would leave the pointer dangling.
Row choice (const char* id, const char* name, const Choices& list, int def)
{
    return { id, name, Kind::choice, 0.0f, (float) list.size() - 1.0f, 1.0f, 1.0f, &list, (float) def, "" };
}

// The nine centre skews, as the single-precision values hosts see.
constexpr float centre80 = 0.274434537f;
// The number in the name is the value that sits at the normalised middle, not the default: this
// one belongs to the Amp EQ LPF, whose default is 10000.
constexpr float centre8000 = 0.681604683f;
constexpr float centre100 = 0.364002496f;
constexpr float centre6000 = 0.592397392f;
constexpr float centre400 = 0.32131514f;
constexpr float centre2500 = 0.41477716f;
constexpr float centre3000 = 0.49095735f;
// Each skew is log(0.5) / log((centre - start) / (end - start)). For the reverb decay, 0.5 to 2
// with centre 1, the proportion is 0.5 / 1.5 = 1/3, and log(0.5) / log(1/3) gives 0.6309. A change
// to a range's start or end therefore needs a new skew as well.
constexpr float centre1 = 0.630929768f;
constexpr float centre120 = 0.396265298f;

// The rig's 89 parameters in host order, with the standard layout defaults, an empty
// device library and the standalone stereo mode (2).
const std::vector<Row>& rigTable()
{
    // Built on the first call, which comes from a running test, so the choice lists at namespace
    // scope already exist when their addresses are taken. Row order is host order: the first 76
    // rows are the shared layout and the last 13 come from the rig's hook. A new shared parameter
    // must be inserted before comp_on, and the counts in the tests must change with it.
    static const std::vector<Row> rows {
        onOff ("tuner_on", "Tuner", true),
        onOff ("tuner_mute", "Tuner Mute", false),
        onOff ("preamp_on", "Amp", true),
        onOff ("reverb_on", "Reverb", true),
        real ("in_trim", "Input Trim", -24.0f, 24.0f, 0.1f, 0.0f),
        real ("out_trim", "Output Trim", -24.0f, 24.0f, 0.1f, 0.0f),
        onOff ("limiter_on", "Limiter", true),
        real ("limiter_ceiling", "Limiter Ceiling", -3.0f, -0.1f, 0.1f, -0.3f),
        real ("out_boost", "Boost Level", -3.0f, 9.0f, 1.0f, 3.0f),
        onOff ("gate_on", "Gate", false),
        real ("gate_threshold", "Gate Threshold", -80.0f, -10.0f, 1.0f, -50.0f),
        choice ("gate_pos", "Gate Mute At", muteAt, 1),
        choice ("gate_decay", "Gate Decay", gateDecay, 0),
        choice ("preamp_eq_mode", "Amp EQ", eqStandard, 0),
        onOff ("preamp_smooth", "Amp Smooth", false),
        integer ("preamp_sel1", "Amp Select 1", 15, 0),
        integer ("preamp_sel2", "Amp Select 2", 15, 0),
        integer ("preamp_device", "Amp Device", 127, 0),
        real ("preamp_meas1", "Amp 1", 0.0f, 1.0f, 0.001f, 0.5f),
        real ("preamp_meas2", "Amp 2", 0.0f, 1.0f, 0.001f, 0.5f),
        real ("preamp_meas3", "Amp 3", 0.0f, 1.0f, 0.001f, 0.5f),
        real ("preamp_meas4", "Amp 4", 0.0f, 1.0f, 0.001f, 0.5f),
        real ("preamp_meas5", "Amp 5", 0.0f, 1.0f, 0.001f, 0.5f),
        real ("preamp_meas6", "Amp 6", 0.0f, 1.0f, 0.001f, 0.5f),
        real ("preamp_gain", "Gain", 0.0f, 10.0f, 0.01f, 5.0f),
        onOff ("preamp_boost", "Amp Boost", false),
        onOff ("preamp_eq_hpf_on", "Amp EQ HPF", false),
        real ("preamp_eq_hpf_hz", "Amp EQ HPF Freq", 0.0f, 1000.0f, 0.1f, 80.0f, centre80),
        choice ("preamp_eq_hpf_slope", "Amp EQ HPF Slope", slopes, 1),
        onOff ("preamp_eq_lpf_on", "Amp EQ LPF", false),
        real ("preamp_eq_lpf_hz", "Amp EQ LPF Freq", 1200.0f, 20000.0f, 0.1f, 10000.0f, centre8000),
        choice ("preamp_eq_lpf_slope", "Amp EQ LPF Slope", slopes, 1),
        real ("preamp_eq_lo_db", "Amp EQ Lo", -15.0f, 15.0f, 0.1f, 0.0f),
        real ("preamp_eq_lo_hz", "Amp EQ Lo Freq", 30.0f, 500.0f, 0.1f, 100.0f, centre100),
        real ("preamp_eq_hi_db", "Amp EQ Hi", -15.0f, 15.0f, 0.1f, 0.0f),
        real ("preamp_eq_hi_hz", "Amp EQ Hi Freq", 1500.0f, 16000.0f, 0.1f, 8000.0f, centre6000),
        real ("preamp_eq_b1_db", "Amp EQ B1", -15.0f, 15.0f, 0.1f, 0.0f),
        real ("preamp_eq_b1_hz", "Amp EQ B1 Freq", 60.0f, 3000.0f, 0.1f, 400.0f, centre400),
        real ("preamp_eq_b1_q", "Amp EQ B1 Q", 0.3f, 6.0f, 0.01f, 1.0f, 0.5f),
        real ("preamp_eq_b2_db", "Amp EQ B2", -15.0f, 15.0f, 0.1f, 0.0f),
        real ("preamp_eq_b2_hz", "Amp EQ B2 Freq", 300.0f, 12000.0f, 0.1f, 2500.0f, centre2500),
        real ("preamp_eq_b2_q", "Amp EQ B2 Q", 0.3f, 6.0f, 0.01f, 1.0f, 0.5f),
        onOff ("preamp_eq_b3_on", "Amp EQ B3 On", false),
        real ("preamp_eq_b3_db", "Amp EQ B3", -15.0f, 15.0f, 0.1f, 0.0f),
        real ("preamp_eq_b3_hz", "Amp EQ B3 Freq", 100.0f, 12000.0f, 0.1f, 3000.0f, centre3000),
        real ("preamp_eq_b3_q", "Amp EQ B3 Q", 1.0f, 18.0f, 0.01f, 8.0f, 0.5f),
        onOff ("cab_on", "Cabinet", true),
        onOff ("cab_hpf_on", "Cab HPF", false),
        real ("cab_hpf_hz", "Cab HPF Hz", 0.0f, 1000.0f, 1.0f, 80.0f, 0.5f),
        choice ("cab_hpf_slope", "Cab HPF Slope", slopes, 1),
        onOff ("cab_lpf_on", "Cab LPF", false),
        real ("cab_lpf_hz", "Cab LPF Hz", 1200.0f, 20000.0f, 10.0f, 7000.0f, 0.5f),
        choice ("cab_lpf_slope", "Cab LPF Slope", slopes, 1),
        onOff ("cab_trim_on", "Cab Trim", false),
        real ("cab_trim", "Cab Trim Length", 0.001f, 1.0f, 0.001f, 1.0f),
        onOff ("cab_phase", "Cab Phase", false),
        choice ("stereo_mode", "Stereo Mode", stereo, 2),
        onOff ("pack_level_comp", "Pack Level Comp", true),
        choice ("cab_ir", "Cabinet IR", cabinetIr, 29),
        onOff ("delay_on", "Delay", true),
        onOff ("delay_sync", "Delay Sync", true),
        onOff ("delay_host_tempo", "Delay Follows Host", true),
        choice ("delay_div", "Delay Division", division, 5),
        real ("delay_bpm", "Delay BPM", 40.0f, 240.0f, 0.1f, 120.0f),
        real ("delay_time_ms", "Delay Time", 20.0f, 2000.0f, 1.0f, 350.0f, 0.5f),
        real ("delay_repeats", "Delay Repeats", 0.0f, 100.0f, 0.1f, 35.0f),
        real ("delay_dark", "Delay Dark", 0.0f, 100.0f, 0.1f, 45.0f),
        real ("delay_offset", "Delay Offset", -30.0f, 30.0f, 0.1f, 0.0f),
        real ("delay_mix", "Delay Mix", 0.0f, 100.0f, 0.1f, 0.0f),
        choice ("delay_place", "Delay Place", place, 0),
        choice ("reverb_type", "Reverb Type", reverbType, 3),
        real ("reverb_mix", "Mix", 0.0f, 100.0f, 0.1f, 30.0f),
        real ("reverb_decay", "Reverb Decay", 0.5f, 2.0f, 0.01f, 1.0f, centre1),
        real ("reverb_predelay", "Reverb Predelay", 0.0f, 100.0f, 1.0f, 0.0f),
        real ("reverb_hpf_hz", "Reverb HPF Hz", 40.0f, 500.0f, 0.1f, 120.0f, centre120),
        choice ("reverb_place", "Reverb Place", place, 0),
        // The rig's own hook.
        onOff ("comp_on", "Comp", true),
        real ("comp", "Comp Mix", 0.0f, 1.0f, 0.001f, 0.5f),
        choice ("comp_attack", "Comp Attack", compAttack, 1),
        choice ("comp_release", "Comp Release", compRelease, 0),
        choice ("comp_character", "Comp Character", compCharacter, 2),
        real ("comp_threshold", "Comp Threshold", -48.0f, 0.0f, 0.1f, -24.0f),
        real ("comp_ratio", "Comp Ratio", 1.5f, 10.0f, 0.01f, 4.0f, 0.5f),
        onOff ("comp_present", "Comp In Strip", false),
        onOff ("drive_present", "Drive In Strip", false),
        onOff ("drive_on", "Drive", true),
        real ("drive_gain", "Drive Gain", 0.0f, 10.0f, 0.01f, 5.0f),
        real ("drive_tone", "Drive Tone", 0.0f, 10.0f, 0.01f, 5.0f),
        real ("drive_volume", "Drive Volume", -12.0f, 12.0f, 0.1f, 0.0f, 1.0f, "dB"),
    };
    return rows;
}

// The kind is told by the concrete JUCE class, because the range alone can't decide it: a switch
// and a two-entry choice both run from 0 to 1 in steps of 1.
bool isKind (const juce::AudioProcessorParameter& p, Kind kind)
{
    switch (kind)
    {
        case Kind::boolean: return dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr;
        case Kind::real: return dynamic_cast<const juce::AudioParameterFloat*> (&p) != nullptr;
        case Kind::integer: return dynamic_cast<const juce::AudioParameterInt*> (&p) != nullptr;
        case Kind::choice: return dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr;
    }
    // Reached only by a value outside the four enumerators, as each case returns.
    return false;
}

// Gives an empty list for a parameter that isn't a choice, which is what a row with null choices
// is compared against.
Choices choicesOf (const juce::AudioProcessorParameter& p)
{
    Choices result;
    if (auto* c = dynamic_cast<const juce::AudioParameterChoice*> (&p))
        for (const auto& s : c->choices)
            result.push_back (s.toStdString());
    return result;
}

// Defaults round-trip through the normalised form; allow for the float error of a skew.
float defaultTolerance (const Row& row)
{
    // Scales with the span: 1200 to 20000 Hz allows 0.188 Hz. The floor of 1 keeps spans below 1,
    // such as the cabinet trim's 0.999, from tightening the limit under 1e-5.
    return 1.0e-5f * std::max (1.0f, row.end - row.start);
}

// Compares one parameter with its row. A failed cast ends this function only, so the caller's loop
// goes on to the next row; the trace adds the row's id to each failure message.
void expectMatchesRow (LayoutHost& host, const juce::AudioProcessorParameter& raw, const Row& row)
{
    SCOPED_TRACE (row.id);
    auto* p = dynamic_cast<const juce::RangedAudioParameter*> (&raw);
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getParameterID(), row.id);
    EXPECT_EQ (p->getVersionHint(), 1);
    // The argument is the longest text the caller accepts; 1000 is long enough that no name in the
    // table is cut.
    EXPECT_EQ (p->getName (1000), row.name);
    EXPECT_EQ (p->getLabel(), row.label);
    EXPECT_TRUE (isKind (*p, row.kind));

    EXPECT_TRUE (p->isAutomatable());
    EXPECT_FALSE (p->isMetaParameter());
    EXPECT_FALSE (p->isOrientationInverted());
    EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

    const auto& range = p->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, row.start);
    EXPECT_FLOAT_EQ (range.end, row.end);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    EXPECT_NEAR (range.skew, row.skew, 1.0e-6f);
    EXPECT_FALSE (range.symmetricSkew);

    EXPECT_EQ (choicesOf (*p), row.choices != nullptr ? *row.choices : Choices {});

    // The default as the host sees it (normalised) and as the chain reads it (raw value).
    const juce::NormalisableRange<float> expectedRange (row.start, row.end, row.interval, row.skew);
    // The expected side is computed from the row's own range, so a skewed default is checked along
    // its curve. The delay time's 350 ms lies (350 - 20) / 1980 = 1/6 of the way up, and a skew of
    // 0.5 makes that sqrt(1/6), about 0.408.
    EXPECT_NEAR (p->getDefaultValue(), expectedRange.convertTo0to1 (row.def), 1.0e-6f);
    // Going back through the skew adds rounding error, hence the wider tolerance here and on the
    // raw value.
    EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.def, defaultTolerance (row));
    EXPECT_NEAR (host.state.getRawParameterValue (row.id)->load(), row.def, defaultTolerance (row));
}

// The stereo_mode row of the table expects index 2, so tests that compare against the unchanged
// table have to start from these defaults.
params::LayoutDefaults standaloneRigDefaults()
{
    params::LayoutDefaults defaults; // the standard values
    defaults.stereoMode = 2;         // what the processor sets for the standalone rig
    return defaults;
}

TEST (ParameterLayout, RigHasTheEightyNineParametersOfTheTableInHostOrder)
{
    LayoutHost host (rigLayout (standaloneRigDefaults()));
    const auto& table = rigTable();
    const auto& parameters = host.getParameters();

    // Both counts are asserted before the loop, which reads the two lists by the same index and
    // dereferences each parameter.
    ASSERT_EQ (table.size(), 89u);
    ASSERT_EQ (parameters.size(), 89);
    for (size_t i = 0; i < table.size(); ++i)
        expectMatchesRow (host, *parameters[(int) i], table[i]);
}

TEST (ParameterLayout, SharedLayoutAloneHoldsTheFirstSeventySix)
{
    // Built without the hook, so this shows that the shared parameters stand on their own and that
    // the hook only appends after them.
    LayoutHost host (params::createLayout ("Tonewell", standaloneRigDefaults()));
    const auto& parameters = host.getParameters();

    ASSERT_EQ (parameters.size(), 76);
    for (int i = 0; i < parameters.size(); ++i)
        expectMatchesRow (host, *parameters[i], rigTable()[(size_t) i]);
}

TEST (ParameterLayout, ProductDefaultsFeedTheSharedLayoutButNotTheRigHook)
{
    // The shared values set here differ from those in rigTable(), for example Hall for Plate, 800
    // Hz for 400 and 5 for 3, so a default that was not passed on shows up. The compressor values
    // differ too, but must not come through the hook.
    params::LayoutDefaults defaults;
    defaults.reverbType = "Hall";
    defaults.reverbMix = 55.0f;
    defaults.delayMix = 20.0f;
    defaults.stereoMode = 1;
    defaults.delayOn = false;
    defaults.reverbOn = false;
    defaults.compMix = 0.9f;
    defaults.compOn = false;
    defaults.compPresent = true;
    defaults.b1Hz = 800.0f;
    defaults.outBoost = 5.0f;
    LayoutHost host (rigLayout (defaults));

    const struct
    {
        const char* id;
        float value;
    } expected[] = {
        { "reverb_type", 2.0f },
        { "reverb_mix", 55.0f },
        { "delay_mix", 20.0f },
        { "stereo_mode", 1.0f },
        { "delay_on", 0.0f },
        { "reverb_on", 0.0f },
        { "preamp_eq_b1_hz", 800.0f },
        { "out_boost", 5.0f },
        // The hook keeps the standard compressor values whatever the record says.
        { "comp", 0.5f },
        { "comp_on", 1.0f },
        { "comp_present", 0.0f },
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        auto& p = host.parameter (e.id);
        // Compared in the parameter's own units, where 800 Hz has been through a skewed range and
        // back; the tolerance allows for that.
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), e.value, 1.0e-3f);
    }
}

// The compressor a product record declares is the rig's, row for row, but for the switch, the
// mix and the presence the record's defaults give.
TEST (ParameterLayout, AProductsCompressorIsTheRigsWithTheRecordsDefaults)
{
    params::LayoutDefaults defaults;
    defaults.compMix = 0.9f;
    defaults.compOn = false;
    defaults.compPresent = true;
    params::ParameterLayout layout;
    params::addCompressor (layout, defaults);
    // A ParameterLayout owns its parameters and can't be copied, so it has to be moved in; the
    // local one is not used afterwards.
    LayoutHost host (std::move (layout));
    std::vector<Row> rows;
    // The mix has the bare id "comp", which the "comp_" prefix doesn't match, so it needs its own
    // test.
    for (const auto& row : rigTable())
        if (juce::String (row.id) == "comp" || juce::String (row.id).startsWith ("comp_"))
            rows.push_back (row);
    // These rows are copies, so changing their defaults leaves the shared table as it was for the
    // other tests.
    for (auto& row : rows)
    {
        const juce::String id (row.id);
        if (id == "comp")
            row.def = 0.9f;
        else if (id == "comp_on")
            row.def = 0.0f;
        else if (id == "comp_present")
            row.def = 1.0f;
    }
    const auto& parameters = host.getParameters();
    ASSERT_EQ ((size_t) parameters.size(), rows.size());
    // Without this count, a filter that matched nothing and a layout that added nothing would
    // agree at zero and pass.
    ASSERT_EQ (rows.size(), 8u);
    for (size_t i = 0; i < rows.size(); ++i)
        expectMatchesRow (host, *parameters[(int) i], rows[i]);
}

TEST (ParameterLayout, ReverbTypeDefaultIsTheNamedEntryOrTheFirst)
{
    // The name must match an entry exactly, case included, so "plate" falls back to index 0 just
    // as an unknown or null name does.
    const struct
    {
        const char* name;
        int index;
    } cases[] = { { "Plate", 3 }, { "Ambience", 0 }, { "Modulated", 5 }, { "Cathedral", 0 }, { "plate", 0 }, { nullptr, 0 } };

    for (const auto& c : cases)
    {
        // Gives the null case a readable label in failure messages.
        SCOPED_TRACE (c.name != nullptr ? c.name : "(null)");
        params::LayoutDefaults defaults;
        defaults.reverbType = c.name;
        LayoutHost host (params::createLayout ("Tonewell", defaults));
        auto* type = dynamic_cast<juce::AudioParameterChoice*> (&host.parameter ("reverb_type"));
        // Stops the test before the pointer is used if the parameter isn't a choice.
        ASSERT_NE (type, nullptr);
        EXPECT_EQ (type->getIndex(), c.index);
    }
}

TEST (ParameterLayout, EqBandIdsNameTheBandParameters)
{
    // Bands are counted from 0 in code but from 1 in the ids, so band 0 gives the b1 names.
    const char* expected[3][3] = {
        { "preamp_eq_b1_db", "preamp_eq_b1_hz", "preamp_eq_b1_q" },
        { "preamp_eq_b2_db", "preamp_eq_b2_hz", "preamp_eq_b2_q" },
        { "preamp_eq_b3_db", "preamp_eq_b3_hz", "preamp_eq_b3_q" },
    };
    LayoutHost host (params::createLayout ("Tonewell", {}));
    for (int band = 0; band < 3; ++band)
    {
        EXPECT_EQ (params::eqBandDbId (band), expected[band][0]);
        EXPECT_EQ (params::eqBandHzId (band), expected[band][1]);
        EXPECT_EQ (params::eqBandQId (band), expected[band][2]);
        // getParameter() returns null for an unknown id, so this ties the built id to a parameter
        // that exists in the layout.
        EXPECT_NE (host.state.getParameter (params::eqBandQId (band)), nullptr);
    }
}
} // namespace
