// A user's session with the rig program, start to finish, as one test: the program starts
// on a private JACK server with its editor open; the user switches a block on from the
// strip, turns a knob (and hears it), saves a preset, goes to another register, turns the
// knob back there and undoes that (and hears both), quits, starts again, and finds it all
// as left.
// The program runs in the test's own process (the same `RigProgram` the application
// starts), so the test can press its controls; a JACK client of the test plays a guitar
// phrase into it and records what it plays.
#include "JackSession.h"
#include "apps/RigProgram.h"
#include "rigwindow/AmpEditor.h"
#include "editor/Knob.h"
#include "editor/Stations.h"
#include "panels/CapturedBlockPanel.h"
#include "panels/RigPresets.h"
#include "processor/AmpProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdlib>
#include <functional>

namespace
{
using namespace tonewell::test;

constexpr int gateStation = 2;

// Runs the message loop until `done` or the time is up.
bool pumpUntil (const std::function<bool()>& done, int ms)
{
    for (int waited = 0; waited < ms; waited += 50)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return done();
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

template <typename Type>
Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& match = [] (Type&) { return true; })
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && match (*typed))
            return typed;
        if (auto* found = findChild<Type> (*child, match))
            return found;
    }
    return nullptr;
}

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1, false);
}

// A drag of a knob straight up (or down, for a negative distance), in small steps.
void dragKnob (tonewell::Knob& knob, float distance)
{
    const auto grab = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, grab, grab));
    const int steps = 20;
    for (int i = 1; i <= steps; ++i)
        knob.mouseDrag (mouseAt (knob, grab.translated (0.0f, -distance * (float) i / (float) steps), grab));
    knob.mouseUp (mouseAt (knob, grab.translated (0.0f, -distance), grab));
}

juce::RangedAudioParameter* parameterEndingWith (juce::AudioProcessor& processor, const juce::String& suffix)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID().endsWith (suffix))
            return ranged;
    return nullptr;
}

float plainValue (juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

// The settings file the application keeps (the same options as the program's own).
std::unique_ptr<juce::ApplicationProperties> programSettings()
{
    auto properties = std::make_unique<juce::ApplicationProperties>();
    juce::PropertiesFile::Options options;
    options.applicationName = "Tonewell";
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    properties->setStorageParameters (options);
    return properties;
}

// One start of the program: window, editor, audio on the test's JACK server, and the
// test's client wired to its first input and output.
struct Start
{
    explicit Start (juce::ApplicationProperties& settings) : program ("Tonewell", settings.getUserSettings())
    {
        program.getWindow().setVisible (true);
    }

    bool wire (DummyJack& jack)
    {
        if (! pumpUntil ([&] { return jack.ports (true).contains ("Tonewell:out_1\n   system:playback_1"); }, 30000))
            return false;
        probe = std::make_unique<JackProbe>();
        return probe->isOpen() && probe->connect ("tonewell-probe:out", "Tonewell:in_1") && probe->connect ("tonewell-probe:out", "Tonewell:in_2")
               && probe->connect ("Tonewell:out_1", "tonewell-probe:in");
    }

    // The output level against the input over a whole phrase, once it has settled (the
    // cabinet is built in the background after a start): the first reading is of the phrase
    // played since whatever changed, then one a second until two running agree.
    double settledGainDb()
    {
        pump (3000);
        double previous = probe->lastGainDb (3 * 48000), now = previous;
        for (int waited = 0; waited < 40000; waited += 1000)
        {
            pump (1000);
            now = probe->lastGainDb (3 * 48000);
            if (now > -60.0 && std::abs (now - previous) < 0.3)
                break;
            previous = now;
        }
        return now;
    }

    tonewell::AmpProcessor& processor() { return *dynamic_cast<tonewell::AmpProcessor*> (program.getProcessor()); }
    tonewell::AmpEditor* editor() { return dynamic_cast<tonewell::AmpEditor*> (processor().getActiveEditor()); }

    tonewell::RigProgram program;
    std::unique_ptr<JackProbe> probe;
};

// Quits as the window's close button does: the rig's state goes to the settings, then the
// program ends and the settings file is written.
void quit (std::unique_ptr<Start>& start, juce::ApplicationProperties& settings)
{
    start->program.saveState();
    start.reset();
    settings.saveIfNeeded();
}

// What each session starts from: a home of its own with an empty factory folder, a JACK
// server with two capture ports and `playbacks` playback ports, and the program's settings,
// whose user has unmuted the input once (JUCE's standalone window mutes it until then).
struct Session
{
    explicit Session (const juce::String& server, int playbacks = 2) : jack (server, 2, playbacks)
    {
        factory.createDirectory();
        setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
        settings->getUserSettings()->setValue ("shouldMuteInput", false);
    }

    ~Session() { unsetenv ("TONEWELL_FACTORY_DIR"); }

    TemporaryHome home;
    juce::File factory { home.dir.getChildFile ("factory") };
    DummyJack jack;
    std::unique_ptr<juce::ApplicationProperties> settings = programSettings();
};
} // namespace

TEST (RigSession, AUserPlaysQuitsAndFindsEverythingAsLeft)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    Session session ("tonewell-test-session");
    auto& jack = session.jack;
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();
    auto& settings = session.settings;

    // First start.
    auto start = std::make_unique<Start> (*settings);
    ASSERT_TRUE (start->program.hasAudioDevice());
    ASSERT_TRUE (start->wire (jack)) << jack.ports (true);
    auto* editor = start->editor();
    ASSERT_NE (editor, nullptr);
    auto& processor = start->processor();
    const double firstGain = start->settledGainDb();
    EXPECT_LT (std::abs (firstGain), 6.0) << "the first start plays about as loud as it is played";

    // The GATE goes on with a click on its item in the strip.
    auto& strip = editor->getLayoutStrip();
    auto* gateOn = parameterEndingWith (processor, "gate_on");
    ASSERT_NE (gateOn, nullptr);
    ASSERT_LT (gateOn->getValue(), 0.5f);
    const auto gateItem = strip.itemBounds (gateStation).getCentre().toFloat();
    strip.mouseDown (mouseAt (strip, gateItem, gateItem));
    strip.mouseUp (mouseAt (strip, gateItem, gateItem));
    pump (200);
    EXPECT_GT (gateOn->getValue(), 0.5f);

    // The amp's LO knob goes up by a long drag: the low notes get louder.
    auto* amp = findChild<tonewell::CapturedBlockPanel> (*editor);
    ASSERT_NE (amp, nullptr);
    auto* lo = findChild<tonewell::Knob> (*amp, [] (tonewell::Knob& k) { return k.getKnobName() == "LO"; });
    ASSERT_NE (lo, nullptr);
    auto* loDb = parameterEndingWith (processor, "_eq_lo_db");
    ASSERT_NE (loDb, nullptr);
    const double before = start->settledGainDb();
    dragKnob (*lo, 200.0f);
    const float loAfterDrag = plainValue (*loDb);
    EXPECT_GT (loAfterDrag, 6.0f) << "dB of the LO band after the drag";
    const double after = start->settledGainDb();
    EXPECT_GT (after - before, 1.0) << "the phrase got louder with the low band up (" << loAfterDrag << " dB)";

    // Saved as a preset from the top bar's preset menu, under a name the user types.
    auto& presets = editor->getPresetMenu();
    presets.askName = [] (const juce::String&, const juce::String&, std::function<void (juce::String)> ok) { ok ("Live Set"); };
    presets.showProblem = [] (const juce::String& title, const juce::String& message) { ADD_FAILURE() << title << ": " << message; };
    presets.savePreset (true);
    EXPECT_EQ (editor->getChrome().getCurrentPreset(), "Live Set");

    // Register B: the LO knob goes back down there (quieter), and the undo button brings
    // the raised band back (louder again).
    auto& workspace = processor.getWorkspace();
    editor->getChrome().getRegister (1).onClick();
    pump (200);
    EXPECT_EQ (workspace.active, 1);
    dragKnob (*lo, -200.0f);
    EXPECT_LT (plainValue (*loDb), loAfterDrag - 6.0f);
    const double lowered = start->settledGainDb();
    EXPECT_LT (lowered, after - 1.0) << "register B with the low band down is quieter";
    ASSERT_TRUE (pumpUntil ([&] { return editor->getChrome().getUndoButton().isEnabled(); }, 3000)) << "the drag is an undo step";
    editor->getChrome().getUndoButton().onClick();
    EXPECT_NEAR (plainValue (*loDb), loAfterDrag, 0.01f);
    EXPECT_NEAR (start->settledGainDb(), after, 0.5) << "undo brings the raised band back";

    quit (start, *settings);

    // Second start: the same settings, the same sound.
    start = std::make_unique<Start> (*settings);
    ASSERT_TRUE (start->wire (jack)) << jack.ports (true);
    auto& again = start->processor();
    EXPECT_GT (parameterEndingWith (again, "gate_on")->getValue(), 0.5f);
    EXPECT_NEAR (plainValue (*parameterEndingWith (again, "_eq_lo_db")), loAfterDrag, 0.01f);
    EXPECT_NE (start->editor(), nullptr);
    EXPECT_EQ (again.getWorkspace().active, 1) << "register B is still the one playing";
    EXPECT_TRUE (tonewell::RigPresets (again).list().contains ("Live Set"));
    EXPECT_NEAR (start->settledGainDb(), after, 0.5) << "it sounds as it did before the quit";

    quit (start, *settings);
}

// A patchbay rewires the program while it plays: JACK's device restarts with only the
// ports wired at each moment (here two inputs and one output, then one input). The rig
// stays a stereo rig (no flip to mono and back, which would reset it and change its
// stereo mode), and the output still wired keeps playing at the level it had.
TEST (RigSession, RewiringThePortsKeepsTheRigStereoAndPlaying)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    Session session ("tonewell-test-rewire");
    auto& jack = session.jack;
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();
    auto& settings = session.settings;

    auto start = std::make_unique<Start> (*settings);
    ASSERT_TRUE (start->wire (jack)) << jack.ports (true);
    auto& processor = start->processor();
    const double wired = start->settledGainDb();

    ASSERT_TRUE (start->probe->disconnect ("Tonewell:out_2", "system:playback_2"));
    pump (1000);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_NEAR (start->settledGainDb(), wired, 1.0) << "out_1 plays on with out_2 unwired";

    ASSERT_TRUE (start->probe->disconnect ("tonewell-probe:out", "Tonewell:in_2"));
    pump (1000);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_GT (start->settledGainDb(), -20.0) << "the guitar on in_1 alone still plays";

    quit (start, *settings);
}

// An interface with one output (JACK's system has one playback port): the program's window
// is built while the device shows two inputs and one output, and JUCE's holder prepares
// the rig for that once before the program takes it over. The rig starts stereo and the
// guitar plays on the one output.
TEST (RigSession, AnInterfaceWithOneOutputStartsTheRigStereoAndPlaying)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    Session session ("tonewell-test-one-out", 1);
    auto& jack = session.jack;
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();
    auto& settings = session.settings;

    auto start = std::make_unique<Start> (*settings);
    ASSERT_TRUE (start->wire (jack)) << jack.ports (true);
    auto& processor = start->processor();
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_GT (start->settledGainDb(), -20.0) << "the guitar plays on the one output";

    quit (start, *settings);
}

