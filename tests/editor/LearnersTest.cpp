// The gate and hum learners, the learn overlay and the gate and limiter menus.
#include "TreeHost.h"

#include "chain/HumFilter.h"
#include "editor/GateConsole.h"
#include "editor/HumLearner.h"
#include "editor/InputMenu.h"
#include "editor/LearnOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tonewell
{
namespace
{
// Holds the parameters that the gate and limiter code looks up by id. The defaults count: RESET is
// checked against -50 dB, Normal decay and a -0.3 dB ceiling. So do the ranges, as a learned
// threshold stops at -10 dB.
juce::AudioProcessorValueTreeState::ParameterLayout guardLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "gate_on", 1 }, "Gate", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gate_threshold", 1 }, "Gate Threshold",
                                                             juce::NormalisableRange<float> (-80.0f, -10.0f, 1.0f), -50.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "gate_pos", 1 }, "Gate Mute At",
                                                              juce::StringArray { "Start", "End" }, 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "gate_decay", 1 }, "Gate Decay",
                                                              juce::StringArray { "Normal", "Metal" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "limiter_on", 1 }, "Limiter", true));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "limiter_ceiling", 1 }, "Limiter Ceiling",
                                                             juce::NormalisableRange<float> (-3.0f, -0.1f, 0.1f), -0.3f));
    return layout;
}

// Turns the host's 0 to 1 value back into the parameter's own unit, such as dB or a choice index.
float plain (juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

// Menu rows as "id text [*] [-]" (ticked, disabled); headers as "# text".
juce::StringArray rows (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // The flag makes the iterator enter submenus too, so their rows appear in the same flat list.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Headers are told apart first, so they show no id. A caption that is an ordinary item
        // keeps its id, as in "0 DECAY".
        if (item.isSectionHeader)
            out.add ("# " + item.text);
        else if (! item.isSeparator)
            out.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : "") + (item.isEnabled ? "" : " -"));
    }
    return out;
}

class GateLearn : public ::testing::Test
{
protected:
    // Runs a whole learn with one level per tick.
    std::vector<GateLearner::Take> run (const std::vector<float>& levels)
    {
        std::vector<GateLearner::Take> takes;
        console.learner.onTake = [&takes] (const GateLearner::Take& t) { takes.push_back (t); };
        console.learner.begin();
        for (float level : levels)
        {
            // The level goes in before the tick that reads it, so levels[0] is heard by tick 1.
            // Calling the callback by hand replaces the running timer, and a learn takes no real
            // time.
            input.store (level);
            console.learner.timerCallback();
        }
        return takes;
    }

    // The console takes references to the tree and to the input level, so both are declared before
    // it and outlive it.
    test::TreeHost host { guardLayout() };
    std::atomic<float> input { -120.0f };
    GateConsole console { host.tree, input };
};

// Peaks of a noise floor, one per 33 ms tick at 48 kHz, at about -78 dBFS RMS.
std::vector<float> noiseFloorPeaks (float rmsDb, int ticks)
{
    // The fixed seed repeats the same noise on every run. Standard libraries may still draw
    // different values from it, which is why the test works out the loudest peak instead of
    // expecting a fixed number.
    std::mt19937 random (3);
    std::normal_distribution<float> noise (0.0f, std::pow (10.0f, rmsDb / 20.0f));
    std::vector<float> peaks;
    for (int t = 0; t < ticks; ++t)
    {
        float peak = 0.0f;
        // 1600 samples at 48 kHz are one tick of 33 ms.
        for (int i = 0; i < 1600; ++i)
            peak = std::max (peak, std::abs (noise (random)));
        // The limit also covers a silent tick, whose logarithm would be minus infinity.
        peaks.push_back (std::max (-90.0f, 20.0f * std::log10 (peak)));
    }
    return peaks;
}

TEST_F (GateLearn, SetsTheThresholdAboveTheNoiseFloor)
{
    const auto peaks = noiseFloorPeaks (-78.0f, 90);
    float loudest = -120.0f;
    // Ticks count from 1 and the learner listens from 16 to 75, so tick t is found at index t - 1.
    for (int t = 16; t <= 75; ++t)
        loudest = std::max (loudest, peaks[(size_t) t - 1]);
    // The floor has to be loud enough to count as heard; in TakeTable a floor of -76 dB ends
    // without a threshold.
    ASSERT_GT (loudest, -75.0f); // noise peaks stand about 12 dB above its RMS

    const auto takes = run (peaks);
    ASSERT_EQ (takes.size(), 1u);
    EXPECT_EQ (takes[0].kind, 0);
    // The threshold is the loudest peak heard plus 6 dB. The take keeps the fraction, while the
    // parameter rounds it to its step.
    EXPECT_NEAR (takes[0].value, loudest + 6.0f, 1e-4f);
    EXPECT_NEAR (plain (host["gate_threshold"]), std::round (loudest + 6.0f), 0.51f); // the parameter's 1 dB steps
    EXPECT_GT (host["gate_on"].getValue(), 0.5f);
    EXPECT_EQ (gateTakeText (takes[0]), "SET " + juce::String ((int) std::nearbyint (loudest + 6.0f)) + " DB");
}

TEST_F (GateLearn, TakeTable)
{
    struct Case
    {
        float floor;
        float burst;       // a loud level outside the listening window
        const char* text;
        float threshold;   // the parameter afterwards
    };
    // A floor of -70 gives -70 + 6 = -64. A floor of -5 would give 1, which stops at the top of
    // the range, -10, in the text as well. When nothing is heard, the parameter stays at its -50.
    const Case cases[] = {
        { -70.0f, -120.0f, "SET -64 DB", -64.0f },
        { -5.0f, -120.0f, "SET -10 DB", -10.0f },
        { -76.0f, -120.0f, "NOTHING HEARD", -50.0f },
        { -70.0f, -10.0f, "SET -64 DB", -64.0f }, // bursts at ticks 1..15 and 76..90 do not count
        { std::nanf (""), -120.0f, "NOTHING HEARD", -50.0f },
    };
    for (const auto& c : cases)
    {
        // The cases share one host, so the threshold and the switch are put back before each.
        host["gate_threshold"].setValueNotifyingHost (host["gate_threshold"].convertTo0to1 (-50.0f));
        host["gate_on"].setValueNotifyingHost (0.0f);
        std::vector<float> levels (90, c.floor);
        // Ticks outside 16 to 75 get the louder of floor and burst. With the floor as the first
        // argument a NaN floor stays NaN, because std::max returns its first argument when the
        // comparison is false.
        for (int t = 1; t <= 90; ++t)
            if (t < 16 || t > 75)
                levels[(size_t) t - 1] = std::max (c.floor, c.burst);
        // Follows the result through the console, which turns the take into the text shown to the
        // user.
        juce::String text;
        console.onStatus = [&text] (const juce::String& s) { text = s; };
        console.learner.begin();
        for (float level : levels)
        {
            input.store (level);
            console.learner.timerCallback();
        }
        EXPECT_EQ (text, c.text) << c.floor;
        EXPECT_FLOAT_EQ (plain (host["gate_threshold"]), c.threshold) << c.floor;
        EXPECT_FALSE (console.learner.isRunning());
    }
}

TEST_F (GateLearn, MovingTheGateCancelsAndRestartingStartsOver)
{
    std::vector<GateLearner::Take> takes;
    console.learner.onTake = [&takes] (const GateLearner::Take& t) { takes.push_back (t); };
    console.learner.begin();
    input.store (-60.0f);
    for (int t = 0; t < 30; ++t)
        console.learner.timerCallback();
    // Moves the threshold in the middle of a learn, as a user or host would. The next tick
    // notices, ends the learn as cancelled and leaves the new value of -40 alone.
    host["gate_threshold"].setValueNotifyingHost (host["gate_threshold"].convertTo0to1 (-40.0f));
    console.learner.timerCallback();
    ASSERT_EQ (takes.size(), 1u);
    EXPECT_EQ (takes[0].kind, 2);
    EXPECT_EQ (gateTakeText (takes[0]), "CANCELLED");
    EXPECT_FLOAT_EQ (plain (host["gate_threshold"]), -40.0f);

    // LEARN during a learn starts again from tick 0: 89 more ticks do not finish it.
    console.learner.begin();
    for (int t = 0; t < 50; ++t)
        console.learner.timerCallback();
    // 50 ticks have passed. Without a restart the learn would finish 40 ticks later, so still
    // running after 89 shows that the count began again; the readings were emptied as well.
    console.handle (GateConsole::learn, std::nullopt);
    for (int t = 0; t < 89; ++t)
        console.learner.timerCallback();
    EXPECT_TRUE (console.learner.isRunning());
    EXPECT_EQ (console.learner.getReadings().size(), 89u);
    console.learner.timerCallback();
    EXPECT_FALSE (console.learner.isRunning());
    EXPECT_EQ (takes.back().kind, 0);
}

TEST_F (GateLearn, GateMenuRowsAndActions)
{
    host["gate_on"].setValueNotifyingHost (1.0f);
    host["gate_threshold"].setValueNotifyingHost (host["gate_threshold"].convertTo0to1 (-50.0f));
    host["gate_decay"].setValueNotifyingHost (1.0f);
    // With Metal decay no preset is ticked, although MEDIUM's -50 dB matches: a preset stands for
    // a threshold and a decay together.
    const auto metal = rows (console.buildMenu());
    EXPECT_EQ (metal.joinIntoString ("|"),
               "20 ON *|# GATE  -50 DB|5 LEARN|2 SOFT   -60|3 MEDIUM -50|4 HARD   -40|0 DECAY|10 NORMAL|11 METAL *|0 MUTES AT|12 Start|13 End *");

    host["gate_decay"].setValueNotifyingHost (0.0f);
    EXPECT_TRUE (rows (console.buildMenu()).contains ("3 MEDIUM -50 *"));

    // The second argument is the threshold to use when the gate goes on. Here the gate is on, so
    // the value is ignored and the threshold stays at -50.
    console.handle (GateConsole::on, -80.0f); // on: switches off only
    EXPECT_LT (host["gate_on"].getValue(), 0.5f);
    EXPECT_FLOAT_EQ (plain (host["gate_threshold"]), -50.0f);
    EXPECT_TRUE (rows (console.buildMenu()).contains ("# GATE  OFF"));
    console.handle (GateConsole::on, -80.0f); // off: the bottom first, then on
    EXPECT_GT (host["gate_on"].getValue(), 0.5f);
    EXPECT_FLOAT_EQ (plain (host["gate_threshold"]), -80.0f);

    // HARD sets both of its parts, -40 dB and the Metal decay.
    console.handle (GateConsole::hard, std::nullopt);
    EXPECT_FLOAT_EQ (plain (host["gate_threshold"]), -40.0f);
    EXPECT_GT (host["gate_decay"].getValue(), 0.5f);
    EXPECT_FALSE (rows (console.buildMenu()).contains ("30 RESET"));
    // The RESET row is offered for a bass; reset puts the threshold and the decay back to their
    // defaults.
    console.isBass = true;
    EXPECT_TRUE (rows (console.buildMenu()).contains ("30 RESET"));
    console.handle (GateConsole::reset, std::nullopt);
    EXPECT_FLOAT_EQ (plain (host["gate_threshold"]), -50.0f);
    EXPECT_LT (host["gate_decay"].getValue(), 0.5f);
}

TEST (LimiterMenu, RowsAndActions)
{
    test::TreeHost host { guardLayout() };
    host["limiter_ceiling"].setValueNotifyingHost (host["limiter_ceiling"].convertTo0to1 (-1.0f));
    EXPECT_EQ (rows (limitermenu::build (host.tree, false)).joinIntoString ("|"),
               "20 ON *|# LIMITER  -1.0 DB|2 SAFETY  -0.3|3 NORMAL  -1.0 *|4 TIGHT   -3.0");

    // Toggles the limiter off. The ceiling stays at -1.0, but the menu ticks no preset while the
    // limiter is off.
    limitermenu::handle (limitermenu::on, host.tree);
    EXPECT_EQ (rows (limitermenu::build (host.tree, false)).joinIntoString ("|"),
               "20 ON|# LIMITER  OFF|2 SAFETY  -0.3|3 NORMAL  -1.0|4 TIGHT   -3.0");
    EXPECT_NEAR (plain (host["limiter_ceiling"]), -1.0f, 1e-4f);

    // Choosing a preset also switches the limiter on.
    limitermenu::handle (limitermenu::tight, host.tree);
    EXPECT_GT (host["limiter_on"].getValue(), 0.5f);
    EXPECT_NEAR (plain (host["limiter_ceiling"]), -3.0f, 1e-4f);

    EXPECT_TRUE (rows (limitermenu::build (host.tree, true)).contains ("30 RESET"));
    // The limiter is switched off before the reset because its default is on, so a reset that
    // touched the switch would show up.
    limitermenu::handle (limitermenu::on, host.tree);
    limitermenu::handle (limitermenu::reset, host.tree);
    EXPECT_NEAR (plain (host["limiter_ceiling"]), -0.3f, 1e-4f);
    EXPECT_LT (host["limiter_on"].getValue(), 0.5f); // reset leaves the switch alone
}

// The hum learner on a fake estimator: timing of the commit and the take texts.
class HumLearn : public ::testing::Test
{
protected:
    // Stands in for the remover's setting with plain members. Setting 0 switches off without
    // touching lastOn, so the last choice can be brought back later.
    HumLearner::Mains fakeMains()
    {
        HumLearner::Mains m;
        m.current = [this] { return mains; };
        m.lastOn = [this] { return lastOn; };
        m.set = [this] (int c) {
            mains = c;
            if (c != 0)
                lastOn = c;
        };
        return m;
    }

    // 0 is off, 1 is 50 Hz, 2 is 60 Hz and 3 is automatic.
    int mains = 0, lastOn = 3;
    float width = 3.0f;
    std::atomic<float> input { -70.0f };
    dsp::HumLearning state;
    // The learner keeps using the state, the input and the width, so it is declared after them.
    HumLearner learner { fakeMains(), state, input, &width };
    std::vector<HumLearner::Take> takes;
};

TEST_F (HumLearn, CommitsWhenTheNotchesHaveSettled)
{
    // A 1 Hz notch needs about 2228 ms to ring out; with 1000 ms of settling and 750 ms on top
    // that makes 3978 ms. A wider notch settles sooner, and at 3 Hz the result rests on the lower
    // limit of 2500 ms.
    EXPECT_FLOAT_EQ (HumLearner::needMs (3.0f, 0.0f), 2500.0f);
    EXPECT_NEAR (HumLearner::needMs (1.0f, 1000.0f), 1000.0f * 7.0f / float (M_PI) + 1000.0f + 750.0f, 0.5f);

    learner.onTake = [this] (const HumLearner::Take& t) { takes.push_back (t); };
    learner.begin();
    EXPECT_EQ (mains, 3); // the remover went on with its last choice
    EXPECT_EQ (state.command, dsp::HumLearning::start);

    state.settleMs = 0.0f;
    // The time passes in steps of 100 ms up to 2400 and no commit may come. At exactly 2500 it
    // does, so the limit itself counts as settled.
    for (float ms = 0.0f; ms < 2500.0f; ms += 100.0f)
    {
        state.elapsedMs = ms;
        learner.timerCallback();
        ASSERT_NE (state.command, dsp::HumLearning::commit) << ms;
    }
    state.elapsedMs = 2500.0f;
    learner.timerCallback();
    EXPECT_EQ (state.command, dsp::HumLearning::commit);

    state.status = 0;
    state.found = false;
    state.hz = 60;
    state.levelDb = -41.5f;
    // The sequence number tells the learner that a new result is ready, so it is raised after the
    // result's fields are filled in.
    state.sequence += 1;
    learner.timerCallback();
    ASSERT_EQ (takes.size(), 1u);
    EXPECT_EQ (takes[0].kind, 0);
    EXPECT_EQ (humTakeText (takes[0]), "no hum"); // automatic: nothing to point at
    // With a fixed setting that disagrees, the text names both frequencies. Here the take's mains
    // value is in Hz, not the 0 to 3 of the setting.
    takes[0].mains = 50;
    EXPECT_EQ (humTakeText (takes[0]), "HUM 60 Hz heard, set to 50 Hz");
    takes[0].found = true;
    EXPECT_EQ (humTakeText (takes[0]), "HUM 60 Hz -42 dB");
    // Halves round to the even number, so -41.5 and -42.5 both read -42.
    takes[0].levelDb = -42.5f;
    EXPECT_EQ (humTakeText (takes[0]), "HUM 60 Hz -42 dB");
}

TEST_F (HumLearn, GivesUpWithoutAnEstimatorAndWhenCancelled)
{
    learner.onTake = [this] (const HumLearner::Take& t) { takes.push_back (t); };
    // The remover is already on at 50 Hz, so begin has no need to switch it on.
    mains = 1;
    learner.begin();
    // The elapsed time stays where it is, as if no audio were running. The learner waits 30 ticks
    // for it and gives up on the next, telling the estimator to abort.
    for (int t = 0; t < 30; ++t)
        learner.timerCallback();
    EXPECT_TRUE (takes.empty());
    learner.timerCallback(); // the 31st tick without measurement
    ASSERT_EQ (takes.size(), 1u);
    EXPECT_EQ (humTakeText (takes[0]), "CANCELLED");
    EXPECT_EQ (state.command, dsp::HumLearning::abort);
    EXPECT_EQ (mains, 1); // the remover keeps its setting

    learner.begin();
    // Elapsed time shows that the estimator is at work, so this learn ends through cancel and not
    // through the waiting limit. Cancelling reports a take as well.
    state.elapsedMs = 100.0f;
    learner.timerCallback();
    learner.cancel();
    ASSERT_EQ (takes.size(), 2u);
    EXPECT_EQ (takes[1].kind, 1);
    EXPECT_EQ (state.command, dsp::HumLearning::abort);
}

// The whole road: the learner steers the remover's estimator on 50 Hz mains, finds it,
// and the remover then takes the hum down.
TEST_F (HumLearn, FindsTheMainsThroughTheRemover)
{
    const double rate = 48000.0;
    dsp::HumFilter filter;
    dsp::HumFilter::Preferences prefs;
    prefs.mains = mains;
    prefs.lastOn = lastOn;
    filter.prepare (rate, 1, 1600, prefs);

    learner.onTake = [this] (const HumLearner::Take& t) { takes.push_back (t); };
    learner.begin();
    // begin switched the fake setting from off to automatic, but the filter has its own copy of
    // the preferences, so the change is carried over by hand.
    prefs.mains = mains;
    filter.setPreferences (prefs);

    std::vector<float> piece (1600);
    long n = 0;
    // The sample counter is shared by both loops below, so the hum runs on without a jump in phase
    // that the filter would have to settle again.
    auto hum = [&n, rate] {
        const double t = double (n++) / rate;
        return float (0.01 * std::sin (2.0 * M_PI * 50.0 * t) + 0.004 * std::sin (2.0 * M_PI * 150.0 * t));
    };
    // The limit of 200 ticks, about 6.7 s of audio, ends the test if no result ever comes.
    for (int tick = 0; tick < 200 && learner.isRunning(); ++tick)
    {
        for (auto& x : piece)
            x = hum();
        float* data = piece.data();
        filter.process (&data, 1, (int) piece.size());
        // Goes between the audio and the learner's tick: the filter picks up the learner's command
        // and writes its progress into the state, which the tick then reads. The second argument
        // is the block's length, 33.3 ms.
        filter.serviceLearning (state, 1000.0f * 1600.0f / float (rate));
        learner.timerCallback();
    }
    ASSERT_EQ (takes.size(), 1u);
    EXPECT_EQ (takes[0].status, 0);
    EXPECT_EQ (takes[0].hz, 50);
    EXPECT_TRUE (takes[0].found);
    // The level combines the 50 Hz tone and its third harmonic: the root of 0.01 squared plus
    // 0.004 squared is 0.0108, or about -39.4 dB.
    EXPECT_NEAR (takes[0].levelDb, 20.0f * std::log10 (std::sqrt (0.01f * 0.01f + 0.004f * 0.004f)), 1.0f);
    EXPECT_TRUE (humTakeText (takes[0]).startsWith ("HUM 50 Hz -"));

    // Sums the energy before and after the filter over 30 ticks, one second; -30 dB means less
    // than a thousandth of it is left.
    double in = 0.0, out = 0.0;
    for (int tick = 0; tick < 30; ++tick)
    {
        for (auto& x : piece)
        {
            x = hum();
            in += double (x) * x;
        }
        float* data = piece.data();
        filter.process (&data, 1, (int) piece.size());
        for (float x : piece)
            out += double (x) * x;
    }
    EXPECT_LT (10.0 * std::log10 (out / in), -30.0);
}

TEST (LearnOverlayTest, ShowsTheResultFiftyTicksThenHides)
{
    test::TreeHost host { guardLayout() };
    std::atomic<float> input { -70.0f };
    GateLearner learner (host.tree, input);
    LearnOverlay overlay;
    overlay.setBounds (0, 0, 580, 330);

    learner.begin();
    // The overlay is given the learner to draw from, so the ticks that follow supply the readings
    // for the snapshot.
    overlay.showGateLearn (learner);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getTitle(), "LEARN");
    for (int t = 0; t < 20; ++t)
        learner.timerCallback();
    const auto during = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (during.getPixelAt (0, 0).getAlpha(), 0); // the rounded corner
    const auto inside = during.getPixelAt (100, 100);
    EXPECT_EQ (inside.getAlpha(), 0xf5);
    EXPECT_NEAR (inside.getRed(), 0x11, 2);
    EXPECT_NEAR (inside.getBlue(), 0x19, 2);

    overlay.showResult ("SET -64 DB");
    // From here the overlay's own timer counts. It is still visible after 49 ticks and hides on
    // the 50th.
    for (int t = 0; t < 49; ++t)
        overlay.timerCallback();
    EXPECT_TRUE (overlay.isVisible());
    overlay.timerCallback();
    EXPECT_FALSE (overlay.isVisible());

    // These functions stay empty: the learner is shown without begin, so the test has no setting
    // to supply.
    HumLearner::Mains mains;
    dsp::HumLearning state;
    float width = 3.0f;
    HumLearner hum (mains, state, input, &width);
    overlay.showHumLearn (hum);
    EXPECT_TRUE (overlay.isVisible());
    // Showing a new learn clears the last result, so "SET -64 DB" does not appear again.
    EXPECT_TRUE (overlay.getResult().isEmpty());
}

TEST (InputMenu, InputsHumAndItsSettings)
{
    inputmenu::State state;
    // Inputs count from 0 and their ids start at 1000, so choice 1 is Right, id 1001, and 1002
    // takes both.
    state.choice = 1;
    // The remover is off, so On has no tick, while 60 Hz is ticked as the choice that On would
    // bring back.
    state.mains = 0;
    state.lastOn = 2;
    std::vector<float> setTo;
    prefs::humtune::Knob width;
    width.title = "Width quiet";
    // The ids of the first knob's values start at 100, so 3 Hz is 101. The current value gets the
    // tick and also appears in the caption.
    width.values = { 1.0f, 3.0f, 6.0f };
    width.current = 3.0f;
    width.format = [] (float v) { return formatTrimmed (v) + " Hz"; };
    width.set = [&setTo] (float v) { setTo.push_back (v); };
    state.knobs = { width };

    EXPECT_EQ (rows (inputmenu::build (state)).joinIntoString ("|"),
               "# IN|1000 Left|1001 Right *|1002 L+R, combs a DI with a mic|# HUM|1 Learn|2 On|3 50 Hz|4 60 Hz *|5 Auto|"
               "0 Width quiet  3 Hz|100 1 Hz|101 3 Hz *|102 6 Hz");

    // A guitar rig in stereo shows its inputs locked; a bass rig may always choose.
    state.stereo = true;
    EXPECT_TRUE (rows (inputmenu::build (state)).joinIntoString ("|").startsWith (
        "# IN  BOTH, IN STEREO|1000 Left -|1001 Right -|1002 L+R, combs a DI with a mic -|"));
    state.bass = true;
    EXPECT_TRUE (rows (inputmenu::build (state)).joinIntoString ("|").startsWith ("# IN|1000 Left|1001 Right *"));
    // With a single input there is nothing to choose, so the menu starts at HUM.
    state.inputChannels = 1;
    EXPECT_TRUE (rows (inputmenu::build (state)).joinIntoString ("|").startsWith ("# HUM|"));

    int input = -1, mains = -1, learns = 0;
    inputmenu::Actions actions;
    actions.setInput = [&input] (int i) { input = i; };
    actions.setMains = [&mains] (int m) { mains = m; };
    actions.learnHum = [&learns] { ++learns; };
    inputmenu::handle (1002, state, actions);
    EXPECT_EQ (input, 2);
    inputmenu::handle (inputmenu::humOn, state, actions); // off: back to the last choice
    EXPECT_EQ (mains, 2);
    // handle reports through the actions and the test's state stays as it was, so the test sets
    // the new value itself before the next toggle.
    state.mains = 3;
    inputmenu::handle (inputmenu::humOn, state, actions);
    EXPECT_EQ (mains, 0);
    inputmenu::handle (inputmenu::hum50, state, actions);
    EXPECT_EQ (mains, 1);
    inputmenu::handle (inputmenu::humLearn, state, actions);
    EXPECT_EQ (learns, 1);
    // 102 is the third value, 6 Hz. 103 would be a fourth and 200 the first value of a second
    // knob; neither exists, so set is called once.
    inputmenu::handle (102, state, actions);
    inputmenu::handle (103, state, actions); // beyond the list
    inputmenu::handle (200, state, actions); // no second knob
    EXPECT_EQ (setTo, std::vector<float> { 6.0f });
    // 0 is a dismissed menu and the others lie in gaps between the id ranges or beyond them, so no
    // action may run.
    for (int id : { 0, 6, 99, 1003, 0x7f000001 })
        inputmenu::handle (id, state, actions);
    EXPECT_EQ (input, 2);
    EXPECT_EQ (mains, 1);

    EXPECT_EQ (inputmenu::autoLabel (false, true, 50), "Auto");
    // The text holds a character outside ASCII, so its bytes have to be read as UTF-8 for the
    // comparison to hold.
    EXPECT_EQ (inputmenu::autoLabel (true, false, 50), juce::String::fromUTF8 ("Auto \xe2\x80\x94 listening"));
    EXPECT_EQ (inputmenu::autoLabel (true, true, 60), juce::String::fromUTF8 ("Auto \xe2\x80\x94 60 Hz"));
}

TEST (FormatTrimmed, Table)
{
    // Trailing zeros go, and the point with them, so 4.0 reads "4" while 0 keeps its digit. The
    // float nearest to 1.2 is slightly off, so the number is rounded before it is trimmed.
    const std::pair<float, const char*> cases[] = { { 0.25f, "0.25" }, { 0.5f, "0.5" }, { 4.0f, "4" }, { 1.2f, "1.2" }, { 0.0f, "0" } };
    for (const auto& [v, text] : cases)
        EXPECT_EQ (formatTrimmed (v), text);
}
} // namespace
} // namespace tonewell
