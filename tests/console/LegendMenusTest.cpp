// The delay division and reverb legends' menus: divisions with the host's tempo in a
// plug-in, reverb types and place, and what a chosen item does as a host gesture.
#include "MenuProbe.h"

#include "console/menus/DelayMenu.h"
#include "console/menus/ReverbMenu.h"
#include "devtools/BareProcessor.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace console_test;
using namespace tonewell::face;
using tonewell::AmpProcessor;

// Stands for a host's play head that knows nothing but a tempo. The processor is given a pointer
// to it, so it has to be taken off the processor before it goes out of scope.
struct TempoHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        // At 0 the position is still returned but carries no tempo, which is the case the menu
        // shows as "(no tempo)".
        if (bpm > 0.0)
            info.setBpm (bpm);
        return info;
    }
    double bpm = 0.0;
};

// Counts a parameter's gestures and the values it was set to.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float v) override { values.push_back (v); }
    // Picks one of the two counters by the flag and raises it, so one complete gesture leaves 1 in
    // each.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    std::vector<float> values;
    int begun = 0, ended = 0;
};

// Plays the console's part for the menus: a choice reaches the parameter through an attachment, as
// a complete gesture. The attachments are declared after the processor and so are destroyed while
// its parameters still exist.
struct LegendAmp
{
    explicit LegendAmp (bool standalone = false) : processor (makeAmp (tonewell::mossden::product(), standalone))
    {
        auto& tree = processor->getParameterTree();
        // The attachment serves for writing only, so its callback for changed values does nothing.
        divisionWatch = std::make_unique<juce::ParameterAttachment> (*tree.getParameter ("delay_div"), [] (float) {});
        typeWatch = std::make_unique<juce::ParameterAttachment> (*tree.getParameter ("reverb_type"), [] (float) {});
        // The two functions capture `this`, so a LegendAmp must stay where it was made. The test
        // that needs to destroy one early holds it by pointer.
        side.setDivision = [this] (int i) { divisionWatch->setValueAsCompleteGesture ((float) i); };
        side.setReverbType = [this] (int i) { typeWatch->setValueAsCompleteGesture ((float) i); };
    }

    MenuEntries entries() { return MenuEntries (*processor, console, side); }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<juce::ParameterAttachment> divisionWatch, typeWatch;
    StandInConsole console;
    ConsoleSide side;
};

TEST (DelayMenu, TheHostTempoLineInPluginsOnly)
{
    struct Case
    {
        const char* label;
        bool standalone;
        double bpm;
        const char* line; // null: no separator, no line
    };
    // 92.96 is shown with one decimal, as 93.0. The standalone case has a tempo of 120 as well, so
    // its missing line comes from the kind of program and not from a missing tempo.
    const Case cases[] = {
        { "plug-in at 120", false, 120.0, "HOST  120.0 BPM" },
        { "plug-in at 92.96", false, 92.96, "HOST  93.0 BPM" },
        { "plug-in without tempo", false, 0.0, "HOST  (no tempo)" },
        { "standalone", true, 120.0, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        LegendAmp amp (c.standalone);
        TempoHead head;
        head.bpm = c.bpm;
        amp.processor->setPlayHead (&head);
        amp.processor->prepareToPlay (48000.0, 256); // the delay reads the host's tempo
        const auto entries = amp.entries();
        juce::PopupMenu menu;
        DelayMenu (entries).addDivisions (menu);
        const auto rows = rowsOf (menu);

        // Thirteen divisions, and in a plug-in a separator and the tempo line after them, which
        // makes 15. The divisions' ids are their index plus 1, which keeps 0 free for a dismissed
        // menu.
        ASSERT_EQ (rows.size(), c.line != nullptr ? 15u : 13u);
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ (rows[(size_t) i].id, i + 1);
        if (c.line != nullptr)
        {
            EXPECT_TRUE (rows[13].separator);
            EXPECT_EQ (rows[14].text, c.line);
            // The tempo line only informs: it is disabled and so cannot be chosen.
            EXPECT_FALSE (rows[14].enabled);
            EXPECT_FALSE (rows[14].ticked);
        }
        amp.processor->releaseResources();
        // `head` was declared after `amp` and is destroyed first, so the processor must let go of
        // it here.
        amp.processor->setPlayHead (nullptr);
    }
}

TEST (DelayMenu, TicksTheDivisionAndSetsAChoiceAsOneGesture)
{
    LegendAmp amp;
    // The value is an index from 0: 5 is the sixth division, "1/4", whose id is 6.
    set (*amp.processor, "delay_div", 5.0f);
    const auto entries = amp.entries();
    // Its constructor installs the menu hook, so it has to exist before show() is called. It then
    // keeps the menu, the target and the result callback for the checks below.
    MenuCatcher catcher;
    juce::Component legend;
    DelayMenu (entries).show (legend);

    ASSERT_EQ (catcher.shown, 1);
    EXPECT_EQ (catcher.target, &legend);
    EXPECT_EQ (tickedOf (catcher.menu), juce::StringArray ("1/4"));
    EXPECT_EQ (find (catcher.menu, "1/8T").id, 10);
    for (const auto& row : rowsOf (catcher.menu))
    {
        // Separators and disabled rows are left out of the colour check.
        if (! row.separator && row.enabled)
        {
            EXPECT_EQ (row.colour, juce::Colour (0xffb9a6ffu)) << row.text;
        }
    }

    GestureLog log;
    auto* division = amp.processor->getParameterTree().getParameter ("delay_div");
    division->addListener (&log);
    catcher.callback (10);
    // Id 10 is index 9, the "1/8T" entry found above.
    EXPECT_EQ (value (*amp.processor, "delay_div"), 9.0f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_EQ (log.ended, 1);
    catcher.callback (0); // dismissed
    catcher.callback (-1);
    // Still the one value from the first choice: neither 0 nor -1 is an entry's id, and neither
    // may be turned into an index.
    EXPECT_EQ (log.values.size(), 1u);
    // The log is destroyed before the processor, so it must not stay registered as a listener.
    division->removeListener (&log);
}

TEST (DelayMenu, AResultAfterTheConsoleIsGoneDoesNothing)
{
    auto amp = std::make_unique<LegendAmp>();
    // The processor is taken out so that its parameter can still be read once the rest of the amp
    // is destroyed.
    auto processor = std::move (amp->processor);
    MenuCatcher catcher;
    juce::Component legend;
    {
        const MenuEntries entries (*processor, amp->console, amp->side);
        DelayMenu (entries).show (legend);
    }
    // Now the console, its side and the attachments are gone, and the menu entries went with the
    // block above. Only the catcher's callback is left to run.
    amp.reset();
    catcher.callback (1);
    // Id 1 would have set index 0. The parameter keeps 5, the value it started with.
    EXPECT_EQ (value (*processor, "delay_div"), 5.0f);
}

TEST (ReverbMenu, TypesAndPlace)
{
    LegendAmp amp;
    set (*amp.processor, "reverb_type", 3.0f);
    auto* place = amp.processor->getParameterTree().getParameter ("reverb_place");
    // Written in the normalised range, halfway between its ends. The menu has two places only and
    // is expected to tick PRE for this value; choosing POST later takes it to 1.
    place->setValueNotifyingHost (0.5f);
    const auto entries = amp.entries();
    MenuCatcher catcher;
    juce::Component legend;
    ReverbMenu (entries).show (legend);

    EXPECT_EQ (catcher.target, &legend);
    EXPECT_EQ (textsOf (catcher.menu), juce::StringArray ({ "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated", "---", "PLACE",
                                                            "PRE, before the cabinet", "POST, after the cabinet" }));
    // One tick in each group: types and places are ticked independently.
    EXPECT_EQ (tickedOf (catcher.menu), juce::StringArray ({ "Plate", "PRE, before the cabinet" }));

    GestureLog typeLog, placeLog;
    auto* type = amp.processor->getParameterTree().getParameter ("reverb_type");
    type->addListener (&typeLog);
    place->addListener (&placeLog);
    // The ids are looked up by text, because the places do not simply carry on the numbering of
    // the types.
    catcher.callback (find (catcher.menu, "Spring").id);
    EXPECT_EQ (value (*amp.processor, "reverb_type"), 4.0f);
    EXPECT_EQ (typeLog.begun, 1);
    EXPECT_EQ (typeLog.ended, 1);

    catcher.callback (find (catcher.menu, "POST, after the cabinet").id);
    // Read in the normalised range, where POST is the upper end.
    EXPECT_EQ (place->getValue(), 1.0f);
    EXPECT_EQ (placeLog.begun, 1);
    EXPECT_EQ (placeLog.ended, 1);
    catcher.callback (0);
    EXPECT_EQ (value (*amp.processor, "reverb_type"), 4.0f);
    // Both logs are locals that go before the processor, so they are taken off its parameters
    // first.
    type->removeListener (&typeLog);
    place->removeListener (&placeLog);
}

// A processor that only serves as owner for a parameter tree made by the test, here one that has
// no "reverb_place".
struct Bare : tonewell::devtools::BareProcessor
{
    const juce::String getName() const override { return "Reverb"; }
};

TEST (ReverbMenu, AnAmpWithoutPlaceShowsTheTypesOnly)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The last argument is the default index: 1 is "Room", the entry expected to be ticked.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "reverb_type", 1 }, "Reverb",
                                                              juce::StringArray { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" }, 1));
    Bare processor;
    juce::AudioProcessorValueTreeState tree (processor, nullptr, "T", std::move (layout));
    // build() and choose() need only the tree and a function, so this test does without a console
    // or menu entries.
    const auto menu = ReverbMenu::build (tree);
    EXPECT_EQ (textsOf (menu), juce::StringArray ({ "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" }));
    EXPECT_EQ (tickedOf (menu), juce::StringArray ("Room"));

    // -1 means that the function was not called, as no type has that index.
    int typeSet = -1;
    ReverbMenu::choose (tree, [&] (int i) { typeSet = i; }, 9002); // no place: read as a type id, out of range
    EXPECT_EQ (typeSet, -1);
    ReverbMenu::choose (tree, [&] (int i) { typeSet = i; }, 6);
    // Id 6 is the last of the six types, index 5, so the upper end of the range is still accepted.
    EXPECT_EQ (typeSet, 5);
}
} // namespace
