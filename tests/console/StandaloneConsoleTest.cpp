// A real amp console in a standalone program, against a plug-in holder the test makes: the
// first start's stereo setting, the "MIDI..." entry and its panel, the input lines of the
// program's input picker, and full screen in the program's window with the window's
// position kept in the holder's settings. The same console as a plug-in does none of it.
#include "ConsoleFixture.h"
#include "FaceProbe.h"
#include "MenuProbe.h"
#include "TestHolder.h"

#include "console/MidiPanel.h"
#include "console/menus/InputLines.h"
#include "console/menus/SettingsMenu.h"
#include "editor/InputPicker.h"

namespace tonewell::face::test
{
namespace
{
using console_test::TestHolder;
using Wrapper = juce::AudioProcessor::WrapperType;
constexpr auto standaloneForm = juce::AudioProcessor::wrapperType_Standalone;
constexpr auto pluginForm = juce::AudioProcessor::wrapperType_VST3;

struct ProgramConsole : ::testing::Test
{
    juce::TemporaryFile home { "home" };
    ScopedEnv data { "XDG_DATA_HOME", home.getFile().getFullPathName().toStdString() };
    ScopedEnv factory { "TONEWELL_FACTORY_DIR", home.getFile().getChildFile ("factory").getFullPathName().toStdString() };
    juce::File settingsFile = home.getFile().getChildFile ("MossdenAmp.settings");
    FaceArt art = ConsoleFixture::plainArt();
    std::unique_ptr<juce::AudioProcessor> owner;
    AmpProcessor* processor = nullptr;
    std::unique_ptr<Console> console;

    void SetUp() override { ASSERT_TRUE (home.getFile().createDirectory().wasOk()); }

    // The program's state holds Mono, as a restored state or a plug-in's default may.
    void open (Wrapper wrapper)
    {
        console.reset();
        owner = products::createForCode ("Mssd", wrapper);
        processor = &dynamic_cast<AmpProcessor&> (*owner);
        auto* mode = processor->getParameterTree().getParameter ("stereo_mode");
        mode->setValueNotifyingHost (mode->convertTo0to1 (0.0f));
        console = std::make_unique<Console> (*processor, std::make_unique<BackdropPicture> (juce::Image()),
                                             *StandInFace::placesFor ("MossdenAmp"), StandInFace::lookOf (art));
    }

    void TearDown() override
    {
        console.reset();
        owner.reset();
        home.getFile().deleteRecursively();
    }

    int stereoMode() const
    {
        auto* p = processor->getParameterTree().getParameter ("stereo_mode");
        return juce::roundToInt (p->convertFrom0to1 (p->getValue()));
    }

    juce::PopupMenu settingsMenu() const { return SettingsMenu (console->menus.entries()).build(); }
};

TEST_F (ProgramConsole, OnlyAProgramsFirstStartPlaysInStereoSpace)
{
    struct Case
    {
        const char* what;
        Wrapper wrapper;
        bool holder, keepsSettings;
        const char* storedKey; // already in the settings, or null
        bool ignoreCase;
        bool applied;
    };
    const Case cases[] = {
        { "a program's first start", standaloneForm, true, true, nullptr, false, true },
        { "a plug-in, a holder claimed", pluginForm, true, true, nullptr, false, false },
        { "a program without a holder", standaloneForm, false, true, nullptr, false, false },
        { "a holder without settings", standaloneForm, true, false, nullptr, false, false },
        { "marked before", standaloneForm, true, true, "stereoSpaceSet", false, false },
        { "marked in other letters, settings ignore case", standaloneForm, true, true, "STEREOSPACESET", true, false },
        { "marked in other letters, settings keep case", standaloneForm, true, true, "STEREOSPACESET", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settingsFile.deleteFile();
        std::unique_ptr<TestHolder> holder;
        if (c.holder)
            holder = std::make_unique<TestHolder> (settingsFile, c.keepsSettings, c.ignoreCase);
        if (c.storedKey != nullptr)
            holder->properties.setValue (c.storedKey, 1);
        open (c.wrapper);
        EXPECT_EQ (stereoMode() == 2, c.applied);
        if (c.applied)
        {
            EXPECT_EQ (TestHolder::storedValue (settingsFile, "stereoSpaceSet"), "1");
        }
        if (c.storedKey == nullptr && ! c.applied)
        {
            EXPECT_FALSE (settingsFile.existsAsFile() && TestHolder::storedValue (settingsFile, "stereoSpaceSet").isNotEmpty());
        }
        console.reset();
    }
}

TEST_F (ProgramConsole, TheStereoSettingComesOnceAndTheUsersChoiceStays)
{
    {
        TestHolder holder (settingsFile);
        open (standaloneForm);
        ASSERT_EQ (stereoMode(), 2);
        console->menus.entries().setter ("stereo_mode", 0.0f)(); // the user picks Mono
        EXPECT_EQ (stereoMode(), 0);
        console.reset();
    }
    // The program started again on the same settings file: its state brings Mono back, and
    // the console leaves it there.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    TestHolder again (settingsFile);
    owner = products::createForCode ("Mssd", standaloneForm);
    processor = &dynamic_cast<AmpProcessor&> (*owner);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    console = std::make_unique<Console> (*processor, std::make_unique<BackdropPicture> (juce::Image()),
                                         *StandInFace::placesFor ("MossdenAmp"), StandInFace::lookOf (art));
    EXPECT_EQ (stereoMode(), 0);
}

TEST_F (ProgramConsole, MidiEntryNeedsAProgramWithItsHolderAndOpensThePanel)
{
    struct Case
    {
        const char* what;
        Wrapper wrapper;
        bool holder;
        bool midi;
    };
    const Case cases[] = {
        { "plug-in", pluginForm, false, false },
        { "plug-in, a holder claimed", pluginForm, true, false },
        { "program without its holder", standaloneForm, false, false },
        { "program", standaloneForm, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<TestHolder> holder;
        if (c.holder)
            holder = std::make_unique<TestHolder> (settingsFile);
        open (c.wrapper);
        const auto texts = console_test::textsOf (settingsMenu());
        EXPECT_EQ (texts.contains ("MIDI..."), c.midi);
        EXPECT_EQ (texts[0] == "WINDOW", c.wrapper == standaloneForm);
        if (c.midi)
        {
            // After the gate's entries, behind a separator.
            const int at = texts.indexOf ("MIDI...");
            EXPECT_EQ (texts[at - 1], "---");
            EXPECT_GT (at, texts.indexOf ("GATE"));
            console_test::find (settingsMenu(), "MIDI...").action();
            auto* sheet = console->sheets.current();
            ASSERT_NE (sheet, nullptr);
            auto* panel = dynamic_cast<MidiPanel*> (sheet->content.get());
            ASSERT_NE (panel, nullptr);
            EXPECT_EQ (panel->rowsShown().size(), MidiPanel ("MossdenAmp", console->midiText).rowsShown().size());
        }
        console.reset();
    }
}

TEST_F (ProgramConsole, TheProgramsInputPickerFeedsTheInputLines)
{
    TestHolder holder (settingsFile);
    standaloneInputs::Picker picker (&holder.properties);
    picker.deviceStarted ("Interface", { "In 1", "In 2", "In 3", "In 4" }, 48000.0);
    open (standaloneForm);

    struct Case
    {
        standaloneInputs::Choice choice;
        const char* title;
    };
    const Case cases[] = {
        { { 0b0100, false }, "IN  IN 3" },
        { { 0b0011, false }, "IN  IN 1 + IN 2" },
        { { 0b0011, true }, "IN  IN 1, IN 2" },
        { { 0b1011, false }, "IN  IN 1 + IN 2 + IN 4" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        picker.choose (c.choice);
        const auto menu = settingsMenu();
        const auto input = console_test::find (menu, c.title);
        ASSERT_NE (input.sub, nullptr);
        // The picker's live list and its hint line, not the plug-in's Left / Right / L+R.
        const auto rows = console_test::rowsOf (*input.sub);
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_FALSE (rows[1].enabled);
        EXPECT_EQ (rows[1].text, c.choice.stereo ? "Click: the left amp's input, Shift-click: the right one's"
                                                 : "Shift-click adds a second input: the two together, which combs a DI with a mic");
    }

    // An interface that reports no inputs leaves the processor's own lines.
    picker.deviceStopped();
    juce::PopupMenu lines;
    console->menus.addInputLines (lines, true);
    EXPECT_FALSE (console_test::textsOf (lines).contains ("Inputs"));
}

// Needs a display (xvfb-run): the window and its kiosk mode are real.
TEST_F (ProgramConsole, FullScreenTakesTheWindowAndLeavingKeepsItsPlace)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    using juce::KeyPress;
    TestHolder holder (settingsFile);
    open (standaloneForm);
    auto* constrainer = console->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // Outside a window a program's console stays as it is.
    console->setFullScreen (true);
    EXPECT_FALSE (console->fullScreen);

    // JUCE's standalone window: a title bar with an "Options" button.
    juce::DocumentWindow window ("MossdenAmp", juce::Colours::black, juce::DocumentWindow::allButtons);
    juce::TextButton options ("Options");
    window.Component::addAndMakeVisible (options);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (26);
    window.setContentNonOwned (console.get(), true);
    window.setTopLeftPosition (123, 77);
    window.setVisible (true);
    const auto before = window.getPosition();

    EXPECT_TRUE (console->keyPressed (KeyPress (KeyPress::F11Key)));
    EXPECT_TRUE (console->fullScreen);
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_FALSE (options.isVisible());
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 0.0);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1073741823);
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), &window);
    EXPECT_EQ (console->savedTitleBarHeight, 26);
    EXPECT_EQ (console->savedWindowPosition, before);

    // Asked again while full: nothing more is remembered.
    window.setTopLeftPosition (0, 0);
    console->setFullScreen (true);
    EXPECT_EQ (console->savedWindowPosition, before);
    EXPECT_TRUE (TestHolder::storedValue (settingsFile, "windowX").isEmpty());

    // Any size at any aspect while full; leaving brings the window back within the limits.
    console->setSize (2400, 900);
    EXPECT_EQ (console->getWidth(), 2400);
    EXPECT_FALSE (console->keyPressed (KeyPress (KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (console->fullScreen);
    EXPECT_TRUE (console->keyPressed (KeyPress (KeyPress::escapeKey)));
    EXPECT_FALSE (console->fullScreen);
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
    EXPECT_EQ (window.getTitleBarHeight(), 26);
    EXPECT_TRUE (options.isVisible());
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), Console::aspect);
    EXPECT_LE (console->getWidth(), 2048);
    EXPECT_LE (console->getHeight(), 1153);
    EXPECT_NEAR ((double) console->getWidth() / console->getHeight(), Console::aspect, 0.01);
    // The place before full screen, not the full-screen window's.
    EXPECT_EQ (TestHolder::storedValue (settingsFile, "windowX"), juce::String (before.x));
    EXPECT_EQ (TestHolder::storedValue (settingsFile, "windowY"), juce::String (before.y));

    // Leaving while windowed writes nothing; Escape is then not the console's.
    settingsFile.deleteFile();
    console->setFullScreen (false);
    EXPECT_FALSE (settingsFile.existsAsFile());
    EXPECT_FALSE (console->keyPressed (KeyPress (KeyPress::escapeKey)));

    // Ctrl+F too. A console closed in full screen (the program quits) leaves it first, as
    // the window still holds it, and keeps the window's place from before.
    window.setTopLeftPosition (40, 30);
    EXPECT_TRUE (console->keyPressed (KeyPress ('f', juce::ModifierKeys::commandModifier | juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (console->fullScreen);
    console.reset();
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
    EXPECT_EQ (window.getTitleBarHeight(), 26);
    EXPECT_TRUE (options.isVisible());
    EXPECT_EQ (TestHolder::storedValue (settingsFile, "windowX"), "40");
    EXPECT_EQ (TestHolder::storedValue (settingsFile, "windowY"), "30");
}

TEST_F (ProgramConsole, APluginNeverTakesItsWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TestHolder holder (settingsFile);
    open (pluginForm);
    juce::DocumentWindow window ("Host", juce::Colours::black, juce::DocumentWindow::allButtons);
    window.setContentNonOwned (console.get(), true);
    window.setVisible (true);

    EXPECT_FALSE (console->keyPressed (juce::KeyPress (juce::KeyPress::F11Key)));
    console->setFullScreen (true);
    EXPECT_FALSE (console->fullScreen);
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
    EXPECT_DOUBLE_EQ (console->getConstrainer()->getFixedAspectRatio(), Console::aspect);
    window.clearContentComponent();
}
} // namespace
} // namespace tonewell::face::test
