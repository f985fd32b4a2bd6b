// One amp program in the test's own process (MossdenAmp), and the binding of all five:
// the processor each entry builds, and the program's console with what only a program has
// (its holder's settings, the first start in Stereo Space, the input picker, full screen
// and back at the same size, the MIDI entry and its panel with the inputs half).
#include "CheckoutPaths.h"
#include "JackSession.h"
#include "MenuProbe.h"

#include "apps/AmpProgram.h"
#include "apps/ProgramBinding.h"
#include "console/Console.h"
#include "console/MidiPanel.h"
#include "console/StandaloneHolder.h"
#include "console/menus/SettingsMenu.h"
#include "editor/InputPicker.h"
#include "processor/AmpProcessor.h"
#include "products/MossdenProduct.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdint>

namespace
{
using namespace tonewell;

TEST (AmpProgramBinding, EachProgramBuildsItsOwnProductAlignedAndAgainFromTheSameRecord)
{
    struct Case
    {
        const char* name;
        const Product& (*record)();
    };
    const Case cases[] = {
        { "MossdenAmp", mossden::product },       { "BrassLarkAmp", brasslark::product }, { "TinFinchAmp", tinfinch::product },
        { "CopperWrenAmp", copperwren::product }, { "MorrowgateAmp", solvane::product },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<juce::AudioProcessor> first (createBoundProcessor (c.record));
        std::unique_ptr<juce::AudioProcessor> second (createBoundProcessor (c.record));
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        EXPECT_NE (first.get(), second.get());
        for (auto* p : { first.get(), second.get() })
        {
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 64, 0u);
            auto& amp = dynamic_cast<AmpProcessor&> (*p);
            EXPECT_EQ (&amp.getProduct(), &c.record());
            EXPECT_STREQ (amp.getProduct().name, c.name);
        }
    }
}

// Needs a display (xvfb-run): the window is real.
TEST (AmpProgram, ItsConsoleIsAProgramsConsole)
{
    if (! tonewell::test::hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    tonewell::test::TemporaryHome home;
    home.point ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY);
    home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
    home.point ("JACK_NO_START_SERVER", "1");

    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = 0;
    const auto file = home.dir.getChildFile ("MossdenAmp.settings");
    {
        juce::PropertiesFile settings (file, options);
        AmpProgram program ("MossdenAmp", &settings);
        auto* console = dynamic_cast<face::Console*> (program.getEditor());
        ASSERT_NE (console, nullptr) << "the product's console, not the missing-art screen";
        EXPECT_EQ (console->getWidth(), 1024);
        EXPECT_EQ (console->getHeight(), 576);

        // The holder the console sees keeps the program's settings; the first start plays
        // in Stereo Space and says so there.
        ASSERT_NE (face::StandaloneHolder::current(), nullptr);
        EXPECT_EQ (face::StandaloneHolder::current()->settings(), &settings);
        EXPECT_EQ (settings.getIntValue ("stereoSpaceSet"), 1);
        auto* mode = program.getProcessor()->getParameters()[0];
        for (auto* p : program.getProcessor()->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == "stereo_mode")
                mode = p;
        EXPECT_EQ (mode->getCurrentValueAsText(), "Stereo Space");
        EXPECT_NE (standaloneInputs::Picker::current(), nullptr);

        // Full screen and back (F11, then Escape) in JUCE's own window: the window and the
        // console come back at exactly their sizes.
        auto& window = program.getWindow();
        window.setVisible (true);
        const auto windowSize = window.getBounds().withZeroOrigin();
        ASSERT_TRUE (console->keyPressed (juce::KeyPress (juce::KeyPress::F11Key)));
        ASSERT_TRUE (console->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (console->getWidth(), 1024);
        EXPECT_EQ (console->getHeight(), 576);
        EXPECT_EQ (window.getBounds().withZeroOrigin(), windowSize);

        // "MIDI..." opens the panel with its inputs half.
        const auto menu = face::SettingsMenu (console->menus.entries()).build();
        console_test::find (menu, "MIDI...").action();
        auto* sheet = console->sheets.current();
        ASSERT_NE (sheet, nullptr);
        auto* panel = dynamic_cast<face::MidiPanel*> (sheet->content.get());
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getWidth(), face::MidiPanel::wideWidth);
        EXPECT_GT (panel->rowsShown().size(), 3u);
    }
    EXPECT_EQ (face::StandaloneHolder::current(), nullptr);
}
} // namespace
