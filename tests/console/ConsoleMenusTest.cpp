// The console's tuner, input, output, settings, gate and boost menus as models: texts,
// ticks, locks and what their entries do, on a real amp processor in plug-in and
// standalone form.
#include "MenuProbe.h"

#include "appkit/SettingsStore.h"
#include "console/MidiPanel.h"
#include "console/menus/BoostMenu.h"
#include "console/menus/ConsoleMenus.h"
#include "console/DriveSteps.h"
#include "console/menus/GateMenu.h"
#include "console/menus/InputLines.h"
#include "console/menus/OutputMenu.h"
#include "console/menus/SettingsMenu.h"
#include "console/menus/TunerMenu.h"
#include "devtools/BassTestProduct.h"
#include "processor/DemoLoops.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace console_test;
using namespace tonewell::face;
using tonewell::AmpProcessor;

struct Amp
{
    explicit Amp (const tonewell::Product& product = tonewell::mossden::product(), bool standalone = false)
        : processor (makeAmp (product, standalone))
    {
    }

    // Picks the wrapper type directly, for the tests that later need a mono input bus, which the
    // plug-in form from the other constructor would not accept.
    Amp (const tonewell::Product& product, juce::AudioProcessor::WrapperType wrapper) : processor (makeAmp (product, wrapper)) {}

    // Builds a fresh MenuEntries on this Amp's own members. The tests set parameters and side
    // callbacks first and call this afterwards, so that the menu is built from the state under
    // test.
    MenuEntries entries() { return MenuEntries (*processor, console, side); }

    std::unique_ptr<AmpProcessor> processor;
    StandInConsole console;
    ConsoleSide side;
};

TEST (TunerMenu, ShowsTheReferenceAndStoresAChoice)
{
    // Starts from the stored defaults of 440 Hz and Needle. They are kept per product and not per
    // Amp, so this test depends on no other test leaving different values behind.
    Amp amp;
    const auto entries = amp.entries();
    const TunerMenu tuner (entries);
    auto menu = tuner.build();

    const auto title = find (menu, "Reference  A = 440 Hz");
    ASSERT_NE (title.sub, nullptr);
    EXPECT_EQ (tickedOf (*title.sub), juce::StringArray ("440 Hz"));
    // Eleven entries without 434 Hz: a longer list, or one that reaches down to 434, fails here.
    EXPECT_EQ (textsOf (*title.sub).size(), 11);
    EXPECT_FALSE (textsOf (*title.sub).contains ("434 Hz"));

    // One choice has to arrive in three places: what the tuner menu reads back, the product's
    // settings store under tuner_reference_hz, and the processor that does the tuning. Checking
    // only one would miss a menu that stores the value but leaves the processor at 440.
    find (*title.sub, "442 Hz").action();
    EXPECT_EQ (tuner.reference(), 442);
    const auto& product = amp.processor->getProduct();
    EXPECT_EQ (static_cast<int> (vardo::appkit::SettingsStore::forName (product).get ("tuner_reference_hz", 0)), 442);
    EXPECT_EQ (amp.processor->tunerReferenceHz(), 442);
    // Only the lookup matters here. A title is text fixed when the menu is built, so the new value
    // shows in a second build while the first menu still reads 440 Hz.
    find (tuner.build(), "Reference  A = 442 Hz");

    const auto display = find (menu, "Display  Needle");
    ASSERT_NE (display.sub, nullptr);
    // The display is stored as an index, Needle 0 and Strobe 1, so reordering the entries would
    // change the meaning of values already stored.
    find (*display.sub, "Strobe").action();
    EXPECT_EQ (tuner.display(), 1);
    EXPECT_EQ (static_cast<int> (vardo::appkit::SettingsStore::forName (product).get ("tuner_display", 0)), 1);
    find (tuner.build(), "Display  Strobe");

    // Back to the defaults for the other tests of this process.
    find (*title.sub, "440 Hz").action();
    find (*display.sub, "Needle").action();
}

// A lock and a tick are independent. With the tuner off the mute cannot be changed, but its tick
// still shows the stored tuner_mute of 1, which applies again once the tuner is on.
TEST (TunerMenu, MuteIsLockedButStillTickedWhileTheTunerIsOff)
{
    Amp amp;
    set (*amp.processor, "tuner_on", 0.0f);
    set (*amp.processor, "tuner_mute", 1.0f);
    // Taken after both parameters are set, because ticks and locks are worked out while the menu
    // is built and do not follow later changes.
    const auto entries = amp.entries();
    auto menu = TunerMenu (entries).build();

    EXPECT_EQ (textsOf (menu)[0], "TUNER");
    const auto mute = find (menu, "Mute the amp");
    EXPECT_FALSE (mute.enabled);
    EXPECT_TRUE (mute.ticked);
    const auto on = find (menu, "On");
    EXPECT_TRUE (on.enabled);
    EXPECT_FALSE (on.ticked);

    // A toggle writes the opposite of what the menu was built with, however often it runs.
    on.action();
    on.action();
    EXPECT_EQ (value (*amp.processor, "tuner_on"), 1.0f);
}

TEST (MenuEntries, EntriesCarryTheColourAndCountingIdsAndDieWithTheConsole)
{
    auto amp = std::make_unique<Amp>();
    // The MenuEntries and the TunerMenu are temporaries that end with this statement, while the
    // menu lives on. Its actions must therefore not refer back to either of them.
    auto menu = TunerMenu (amp->entries()).build();
    std::vector<int> ids;
    for (const auto& row : rowsOf (menu))
    {
        // Headers and entries with a submenu are left out, so only the plain entries On and Mute
        // the amp are collected.
        if (! row.header && row.sub == nullptr)
        {
            EXPECT_EQ (row.colour, juce::Colour (0xffb9a6ffu)) << row.text;
            ids.push_back (row.id);
        }
    }
    // The section header counts: "On" is the second entry of the menu.
    EXPECT_EQ (ids, (std::vector<int> { 2, 3 }));

    // The processor is moved out before the Amp goes, so it can still be read afterwards. The
    // entry then runs with its console destroyed and must neither crash nor write: a live toggle
    // would have written the opposite of the value it was built with.
    auto processor = std::move (amp->processor);
    const auto on = find (menu, "On");
    amp.reset(); // the console goes; the processor stays
    on.action();
    EXPECT_EQ (value (*processor, "tuner_on"), 1.0f);
}

TEST (OutputMenu, CeilingsLockWithTheLimiterAndTickOnlyNearTheirValue)
{
    struct Case
    {
        bool on;
        float ceiling;
        const char* ticked; // empty: none
    };
    // A ceiling of -0.3 dB stays ticked though the limiter is off and the entries are locked. -0.2
    // dB lies between the entries -0.1 and -0.3 and ticks neither, so the menu does not round to
    // the closest entry.
    const Case cases[] = { { false, -0.3f, "-0.3 dB" }, { false, -0.2f, "" }, { true, -1.0f, "-1.0 dB" }, { true, -3.0f, "-3.0 dB" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ceiling) + (c.on ? " on" : " off"));
        Amp amp;
        set (*amp.processor, "limiter_on", c.on ? 1.0f : 0.0f);
        set (*amp.processor, "limiter_ceiling", c.ceiling);
        const auto entries = amp.entries();
        const auto menu = OutputMenu (entries).build();

        EXPECT_EQ (textsOf (menu), juce::StringArray ({ "LIMITER", "On", "CEILING", "-0.1 dB", "-0.3 dB", "-0.5 dB", "-1.0 dB",
                                                         "-2.0 dB", "-3.0 dB" }));
        int enabled = 0;
        // The suffix picks out the six ceilings and leaves the headers and the limiter's own
        // switch uncounted. The switch has to stay usable when the limiter is off, or it could not
        // be turned on again from here.
        for (const auto& row : rowsOf (menu))
            if (row.text.endsWith (" dB") && row.enabled)
                ++enabled;
        EXPECT_EQ (enabled, c.on ? 6 : 0);
        // The limiter's tick comes before the ceiling's because the ticks are compared in menu
        // order.
        juce::StringArray expected ("On");
        if (! c.on)
            expected.clear();
        if (*c.ticked != 0)
            expected.add (c.ticked);
        EXPECT_EQ (tickedOf (menu), expected);
    }

    Amp amp;
    const auto entries = amp.entries();
    // Runs the entry on a new Amp, apart from the table above. The result is compared with a small
    // tolerance, as a decibel value may pick up float rounding on its way through the parameter's
    // range.
    find (OutputMenu (entries).build(), "-2.0 dB").action();
    EXPECT_NEAR (value (*amp.processor, "limiter_ceiling"), -2.0f, 1e-4f);
}

// Counts how often the processor reports a change of state that is not a parameter. The input
// choice is a plain field of the processor, so this notice is how a host learns that there is
// something new to save.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Other change notices, such as a new latency or program, leave this flag false and are
        // not counted.
        if (details.nonParameterStateChanged)
            ++changes;
    }
    int changes = 0;
};

// The input choice picks which channel feeds the amp. It is locked in one case, a guitar product
// with stereo_mode 1, where both channels are in use; the bass product keeps its choice even in
// that mode.
TEST (InputLines, OfferTheLinesOnlyWhereAChoiceMeansSomething)
{
    struct Case
    {
        const char* label;
        bool bass;
        int stereoMode;
        const char* header;
        bool enabled;
    };
    const Case cases[] = {
        { "guitar, mono", false, 0, "IN  Right", true },
        { "guitar, stereo", false, 1, "IN  both, in Stereo", false },
        { "guitar, stereo space", false, 2, "IN  Right", true },
        { "bass, stereo", true, 1, "IN  Right", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Amp amp (c.bass ? tonewell::devtools::bassProduct() : tonewell::mossden::product());
        // The lines are offered only for two or more inputs, so with a mono processor the rest of
        // this case would prove nothing.
        ASSERT_GE (amp.processor->getTotalNumInputChannels(), 2);
        set (*amp.processor, "stereo_mode", (float) c.stereoMode);
        // Index 1 is Right, which is why each unlocked case names Right in its header and ticks
        // it.
        amp.processor->inputChoice = 1;
        const auto entries = amp.entries();
        juce::PopupMenu menu;
        ASSERT_TRUE (InputLines (entries).addTo (menu, true));

        EXPECT_EQ (textsOf (menu), juce::StringArray ({ c.header, "Left", "Right", "L+R, combs a DI with a mic" }));
        for (const auto& row : rowsOf (menu))
        {
            if (! row.header)
            {
                EXPECT_EQ (row.enabled, c.enabled) << row.text;
            }
        }
        // In stereo the lines lose their tick as well as their lock state, unlike the limiter's
        // ceilings, which stay ticked while locked: here the stored choice has no effect to show.
        EXPECT_EQ (tickedOf (menu), c.enabled ? juce::StringArray ("Right") : juce::StringArray());
    }
}

TEST (InputLines, ChoosingALineTellsTheHostOnlyOfAChange)
{
    Amp amp;
    // Mode 0 keeps the lines open to choice; the listener is added afterwards, so this setup is
    // not counted.
    set (*amp.processor, "stereo_mode", 0.0f);
    ChangeCounter counter;
    amp.processor->addListener (&counter);
    const auto entries = amp.entries();
    juce::PopupMenu menu;
    InputLines (entries).addTo (menu, false);

    // Choosing the line already in use sends no notice, so the host does not take the project as
    // changed. The second choice goes from 0 to 2 and sends exactly one.
    find (menu, "Left").action(); // already chosen
    EXPECT_EQ (counter.changes, 0);
    find (menu, "L+R, combs a DI with a mic").action();
    EXPECT_EQ (amp.processor->inputChoice.load(), 2);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_TRUE (amp.processor->isStateDirty());
    // The counter is declared after the Amp and so is destroyed before it. Without this the
    // processor would be left with a pointer to a dead listener.
    amp.processor->removeListener (&counter);

    amp.processor->inputChoice = 7; // outside the lines: no name, no tick
    juce::PopupMenu odd;
    InputLines (entries).addTo (odd, true);
    EXPECT_EQ (textsOf (odd)[0], "IN  ");
    EXPECT_TRUE (tickedOf (odd).isEmpty());
}

// A plug-in on a mono track (an LV2 one: a VST3 plug-in keeps its stereo pair).
void makeMono (AmpProcessor& processor)
{
    // Changes the first input bus alone and keeps the rest of the layout as the processor reported
    // it. An ASSERT in a helper ends only the helper, so after a refused layout the failure is
    // recorded but the calling test goes on.
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
}

TEST (InputLines, AMonoInputOpensTheSettingsMenuInstead)
{
    Amp amp (tonewell::mossden::product(), juce::AudioProcessor::wrapperType_LV2);
    makeMono (*amp.processor);
    // Has to exist before anything is shown, since it takes the place of the popup and counts it.
    MenuCatcher catcher;
    int tapsEnded = 0, settingsShown = 0;
    amp.side.endTap = [&] { ++tapsEnded; };
    const auto entries = amp.entries();
    // With one channel there is nothing to choose, so show ends the open tap once, puts up no menu
    // of its own and calls the function it was given, here a counter in place of the settings
    // menu.
    InputLines (entries).show ([&] { ++settingsShown; });
    EXPECT_EQ (catcher.shown, 0);
    EXPECT_EQ (settingsShown, 1);
    EXPECT_EQ (tapsEnded, 1);

    const auto settings = SettingsMenu (entries).build();
    const auto texts = textsOf (settings);
    ASSERT_GE (texts.size(), 2);
    EXPECT_EQ (texts[0], "INPUT");
    // The DRIVE entry follows the INPUT header directly, which shows that no input lines or stereo
    // entries were put between them for a mono input.
    EXPECT_EQ (texts[1], "DRIVE turns  Smoothly");
}

TEST (SettingsMenu, PluginAndStandaloneForms)
{
    struct Case
    {
        const char* label;
        bool standalone, holder;
        juce::StringArray start;
        bool midi;
    };
    // The MIDI entry needs both a standalone program and a holder. The two middle cases each have
    // one of them and must not show it; the window section depends on the standalone form alone.
    const Case cases[] = {
        { "plug-in", false, false, { "INPUT" }, false },
        { "plug-in, a holder claimed", false, true, { "INPUT" }, false },
        { "standalone without holder", true, false, { "WINDOW", "Full screen", "INPUT" }, false },
        { "standalone", true, true, { "WINDOW", "Full screen", "INPUT" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Amp amp (tonewell::mossden::product(), c.standalone);
        amp.side.holderExists = [&c] { return c.holder; };
        const auto entries = amp.entries();
        const auto menu = SettingsMenu (entries).build();
        const auto texts = textsOf (menu);
        // Reading past the end of a juce::StringArray gives an empty string, so a menu that is too
        // short fails the comparison instead of crashing.
        for (int i = 0; i < c.start.size(); ++i)
            EXPECT_EQ (texts[i], c.start[i]);
        EXPECT_EQ (texts.contains ("MIDI..."), c.midi);
        EXPECT_FALSE (texts.contains ("DEMO")); // no loop files in this home
        // Without MIDI the gate section ends the menu: its header and two rows make the header's
        // index plus 3 equal the row count. With MIDI more rows follow the gate, and the equality
        // must not hold.
        EXPECT_EQ (texts.indexOf ("GATE") + 3 == texts.size(), ! c.midi);
    }
}

TEST (SettingsMenu, EntriesActThroughTheConsole)
{
    Amp amp (tonewell::mossden::product(), true);
    bool full = true, steps = false;
    std::vector<bool> fullSet, stepsSet;
    std::unique_ptr<juce::Component> sheet;
    amp.side.fullScreen = [&] { return full; };
    amp.side.setFullScreen = [&] (bool f) { fullSet.push_back (f); };
    amp.side.driveSteps = [&] { return steps; };
    amp.side.setDriveSteps = [&] (bool s) { stepsSet.push_back (s); };
    amp.side.holderExists = [] { return true; };
    amp.side.showSheet = [&] (std::unique_ptr<juce::Component> c) { sheet = std::move (c); };
    // Each line becomes a row and a tab parts its left text from its right one. The line break at
    // the end yields a third, empty row, hence three rows below for two written lines.
    amp.side.midiText = "PROGRAM CHANGE\nPC 0\tCLEAN\n";
    const auto entries = amp.entries();
    const auto menu = SettingsMenu (entries).build();

    const auto window = find (menu, "Full screen");
    EXPECT_TRUE (window.ticked);
    window.action();
    EXPECT_EQ (fullSet, std::vector<bool> { false });

    const auto drive = find (menu, "DRIVE turns  Smoothly");
    ASSERT_NE (drive.sub, nullptr);
    EXPECT_EQ (tickedOf (*drive.sub), juce::StringArray ("Smoothly"));
    find (*drive.sub, "In steps").action();
    EXPECT_EQ (stepsSet, std::vector<bool> { true });

    find (menu, "Stereo Space").action();
    EXPECT_EQ (value (*amp.processor, "stereo_mode"), 2.0f);
    find (menu, "On").action(); // the gate's
    EXPECT_EQ (value (*amp.processor, "gate_on"), 1.0f);

    find (menu, "MIDI...").action();
    // The cast gives null both when no sheet was shown and when it is of another type, so the
    // check below covers both before the panel is used.
    auto* panel = dynamic_cast<MidiPanel*> (sheet.get());
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel->rowsShown().size(), 3u); // the heading, the command, the empty last line
    EXPECT_EQ (panel->rowsShown()[1].right, "CLEAN");

    // A product's own window entries replace the console's.
    amp.side.addWindowSections = [] (juce::PopupMenu& m) { m.addSectionHeader ("SKY"); };
    // Built again, because the menu above was made before the product's section was set. The
    // program is standalone, so without that section the first row would be WINDOW.
    const auto own = amp.entries();
    EXPECT_EQ (textsOf (SettingsMenu (own).build())[0], "SKY");
}

TEST (SettingsMenu, DemoSectionOnAMachineWithLoopFiles)
{
    const auto& list = tonewell::loops::demoLoops (false);
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (list.folder);
    ASSERT_TRUE (folder.createDirectory());
    // Creates only the first file of the list. That is enough for the section to appear, and it
    // then offers all the titles, as the count further down shows.
    const auto loop = folder.getChildFile (list.files.front());
    {
        // One second of a quiet tone, so the loop loads.
        juce::WavAudioFormat wav;
        auto out = std::make_unique<juce::FileOutputStream> (loop);
        ASSERT_TRUE (out->openedOk());
        // The writer takes over the stream. Both end with this block, which completes the file on
        // disk before the processor opens it.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.release(), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> tone (1, 48000);
        // A step of 0.05 radians per sample at 48000 samples a second gives a tone of about 382
        // Hz, with a peak of 0.1.
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.1f * std::sin (0.05f * (float) i));
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    Amp amp;
    const auto entries = amp.entries();
    const auto menu = SettingsMenu (entries).build();
    const auto texts = textsOf (menu);
    const int demo = texts.indexOf ("DEMO");
    ASSERT_GE (demo, 0);
    EXPECT_EQ (texts[demo + 1], "Play");
    // The 2 stands for the DEMO header and Play. What remains has to be the titles and nothing
    // else, so the section also ends the menu.
    EXPECT_EQ (texts.size() - demo - 2, list.titles.size());
    EXPECT_TRUE (find (menu, list.titles[0]).ticked); // no loop loaded: the first

    // With no loop loaded, Play first loads the ticked one. The buffer is checked straight after
    // the action, so loading must be finished when the action returns.
    find (menu, "Play").action();
    EXPECT_GT (amp.processor->demoBuffer.getNumSamples(), 0);
    EXPECT_TRUE (amp.processor->demoPlaying.load());
    // Moves the position away from the start so that the rewind can be seen. The second Play comes
    // from the same menu and stops the loop: this entry goes by the live state, not by the state
    // at build time as the tuner's switch does.
    amp.processor->demoPosition = 1000.0;
    find (menu, "Play").action();
    EXPECT_FALSE (amp.processor->demoPlaying.load());
    EXPECT_EQ (amp.processor->demoPosition, 0.0);

    // PluginAndStandaloneForms expects no DEMO section in this same home, so the loop file must
    // not stay behind.
    folder.deleteRecursively();
}

TEST (DriveSteps, InStepsTurnsSmoothingOffInOneUndoStep)
{
    Amp amp;
    auto& workspace = amp.processor->getWorkspace();
    set (*amp.processor, "preamp_smooth", 1.0f);
    // Stores the live state with smoothing on before the undo steps are counted. This is the state
    // that the undo further down has to return to.
    workspace.storeLive();
    const auto before = workspace.activeSlot().undo.size();

    tonewell::face::DriveSteps (*amp.processor).set (true);
    EXPECT_TRUE (tonewell::face::DriveSteps (*amp.processor).inSteps());
    EXPECT_EQ (value (*amp.processor, "preamp_smooth"), 0.0f);
    EXPECT_EQ (workspace.activeSlot().undo.size(), before + 1);

    // Each DriveSteps is a temporary and the choice lives with the processor, so a new object
    // still recognises the repeat and adds no second undo step.
    tonewell::face::DriveSteps (*amp.processor).set (true); // the same choice again
    EXPECT_EQ (value (*amp.processor, "preamp_smooth"), 0.0f);
    EXPECT_EQ (workspace.activeSlot().undo.size(), before + 1);

    // One undo brings smoothing back to 1, which it can do only if the whole choice was recorded
    // as a single step.
    workspace.undo();
    EXPECT_EQ (value (*amp.processor, "preamp_smooth"), 1.0f);

    tonewell::face::DriveSteps (*amp.processor).set (false);
    EXPECT_FALSE (tonewell::face::DriveSteps (*amp.processor).inSteps());
    EXPECT_EQ (value (*amp.processor, "preamp_smooth"), 1.0f);
}

TEST (GateMenu, ThresholdTicksTheNearEntryOnly)
{
    struct Case
    {
        float threshold;
        const char* title;
        const char* ticked;
    };
    // The entries lie 5 dB apart, so a whole number of decibels always has one nearest entry: -42
    // is 2 from -40 and 3 from -45, while -37 is 2 from -35 and 3 from -40. The title keeps the
    // exact value although the tick goes to a neighbour.
    const Case cases[] = { { -42.0f, "Threshold  -42 dB", "-40 dB" },
                           { -37.0f, "Threshold  -37 dB", "-35 dB" },
                           { -38.0f, "Threshold  -38 dB", "-40 dB" },
                           { -80.0f, "Threshold  -80 dB", "-80 dB" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        Amp amp;
        set (*amp.processor, "gate_on", 1.0f);
        set (*amp.processor, "gate_threshold", c.threshold);
        const auto entries = amp.entries();
        const auto menu = GateMenu (entries).build();
        const auto title = find (menu, c.title);
        ASSERT_NE (title.sub, nullptr);
        EXPECT_TRUE (title.enabled);
        EXPECT_EQ (textsOf (*title.sub).size(), 15);
        EXPECT_EQ (tickedOf (*title.sub), juce::StringArray (c.ticked));
    }

    // The parameter keeps whole decibels; a threshold between them is taken to the even one.
    EXPECT_EQ (MenuEntries::nearestInteger (-37.5f), -38);
    // -37.5 is 2.5 away from both entries. Rounded to -38 first, it is 2 from -40 and 3 from -35,
    // so just one of them is ticked.
    EXPECT_TRUE (GateMenu::thresholdTicked (-40, MenuEntries::nearestInteger (-37.5f)));
    EXPECT_FALSE (GateMenu::thresholdTicked (-35, MenuEntries::nearestInteger (-37.5f)));
    EXPECT_FALSE (GateMenu::thresholdTicked (-45, -42) && GateMenu::thresholdTicked (-40, -42));
}

// With the gate off, the settings that have a submenu are locked, while Learn and the switch stay
// usable so that the gate can still be set up and turned on.
TEST (GateMenu, OffLocksTheThreeSettingsButNotLearnOrSwitch)
{
    Amp amp;
    bool learning = true;
    int learns = 0;
    amp.side.gateLearning = [&] { return learning; };
    amp.side.learnGate = [&] { ++learns; };
    set (*amp.processor, "gate_on", 0.0f);
    set (*amp.processor, "gate_decay", 1.0f);
    const auto entries = amp.entries();
    const auto menu = GateMenu (entries).build();

    EXPECT_EQ (textsOf (menu), juce::StringArray ({ "GATE", "Learn", "On", "Threshold  -50 dB", "Closes  Metal", "Mutes at  End" }));
    for (const auto& row : rowsOf (menu))
    {
        if (! row.header)
        {
            // Having a submenu stands for being one of the three settings here, so a setting added
            // without one would need its own check.
            EXPECT_EQ (row.enabled, row.sub == nullptr) << row.text;
        }
    }
    EXPECT_TRUE (find (menu, "Learn").ticked);
    find (menu, "Learn").action();
    EXPECT_EQ (learns, 1);

    const auto closes = find (menu, "Closes  Metal");
    // The lock sits on the title, which keeps a user from opening the submenu. The entries inside
    // still write when their action is called directly, as here.
    find (*closes.sub, "Normal").action();
    EXPECT_EQ (value (*amp.processor, "gate_decay"), 0.0f);
    find (*find (menu, "Threshold  -50 dB").sub, "-25 dB").action();
    EXPECT_EQ (value (*amp.processor, "gate_threshold"), -25.0f);
}

TEST (BoostMenu, LevelsTickOnlyAtTheirWholeValue)
{
    // A boost of 2 dB is close to +3 but ticks nothing, unlike the gate's threshold, which ticks
    // the nearest entry.
    const std::pair<float, const char*> cases[] = { { 0.0f, "0 dB" }, { 2.0f, "" }, { 9.0f, "+9 dB" }, { -3.0f, "-3 dB" } };
    for (const auto& [boost, ticked] : cases)
    {
        SCOPED_TRACE (boost);
        Amp amp;
        set (*amp.processor, "out_boost", boost);
        const auto entries = amp.entries();
        const auto menu = BoostMenu (entries).build();
        EXPECT_EQ (textsOf (menu), juce::StringArray ({ "TURBO OUTPUT", "-3 dB", "0 dB", "+3 dB", "+6 dB", "+9 dB" }));
        EXPECT_EQ (tickedOf (menu), *ticked != 0 ? juce::StringArray (ticked) : juce::StringArray());
    }
    Amp amp;
    const auto entries = amp.entries();
    find (BoostMenu (entries).build(), "+6 dB").action();
    EXPECT_EQ (value (*amp.processor, "out_boost"), 6.0f);
}

TEST (ConsoleMenus, EachEndsAnOpenTapBeforeItShowsButTheLegendMenus)
{
    Amp amp (tonewell::mossden::product(), juce::AudioProcessor::wrapperType_LV2);
    std::vector<std::string> events;
    MenuCatcher catcher;
    // Notes how many menus were up when the tap ended, which proves the order. The tuner menu
    // gives "tap ended, 0 shown" and the input menu after it "tap ended, 1 shown"; ending the tap
    // after showing would give a number one higher.
    amp.side.endTap = [&] { events.push_back ("tap ended, " + std::to_string (catcher.shown) + " shown"); };
    const ConsoleMenus menus (*amp.processor, amp.console, amp.side);
    juce::Component legend;
    const std::pair<const char*, std::function<void()>> shows[] = {
        { "tuner", [&] { menus.showTunerMenu(); } },       { "input", [&] { menus.showInputMenu(); } },
        { "output", [&] { menus.showOutputMenu(); } },     { "settings", [&] { menus.showSettingsMenu(); } },
        { "gate", [&] { menus.showGateMenu(); } },         { "boost", [&] { menus.showBoostMenu(); } },
        { "delay", [&] { menus.showDelayMenu (legend); } }, { "reverb", [&] { menus.showReverbMenu (legend); } },
    };
    int n = 0;
    for (const auto& [name, show] : shows)
    {
        SCOPED_TRACE (name);
        const bool legendMenu = juce::String (name) == "delay" || juce::String (name) == "reverb";
        events.clear();
        show();
        EXPECT_EQ (events, legendMenu ? std::vector<std::string>() : std::vector<std::string> { "tap ended, " + std::to_string (n) + " shown" });
        // The count goes up here, after the event text was compared with the old value, and must
        // rise by exactly one for each menu.
        EXPECT_EQ (catcher.shown, ++n);
        EXPECT_EQ (catcher.target, legendMenu ? &legend : nullptr); // at the pointer, or under the legend
    }

    // On a mono input the input menu opens the settings menu, ending the tap first.
    makeMono (*amp.processor);
    events.clear();
    menus.showInputMenu();
    ASSERT_FALSE (events.empty());
    // Only the first event is compared, since the settings menu opened on this path may end the
    // tap again.
    EXPECT_EQ (events.front(), "tap ended, " + std::to_string (n) + " shown");
    EXPECT_EQ (textsOf (catcher.menu)[0], "INPUT");
}
} // namespace
