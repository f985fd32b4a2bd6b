// The setup panel: its pages per product, layout, hiding, and rows that keep what they set.
#include "ChromeTestSupport.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "rigwindow/AmpEditor.h"
#include "panels/SetupPanel.h"
#include "processor/AmpProcessor.h"
#include "processor/DemoLoops.h"

#include <gtest/gtest.h>

namespace tonewell
{
namespace
{
// Finds the first row with this title by a plain search and returns nullptr when there is none.
// The pointer leads into the list's own rows, so look the row up again after anything that
// rebuilds them, such as showing the panel again.
const SettingsList::Row* rowNamed (SettingsList& list, const juce::String& title)
{
    for (const auto& row : list.getRows())
        if (row.title == title)
            return &row;
    return nullptr;
}

// The tests join these labels with commas, so one comparison checks the names, their order and
// their number together.
juce::StringArray pageLabels (const SetupPanel& panel)
{
    juce::StringArray labels;
    for (const auto& page : panel.getPages())
        labels.add (page.label);
    return labels;
}

juce::StringArray rowTitles (SettingsList& list)
{
    juce::StringArray titles;
    for (const auto& row : list.getRows())
        titles.add (row.title);
    return titles;
}

// Counts the undo steps of the active slot alone. A before and after comparison therefore holds
// only while the same slot stays active.
size_t setupUndoSteps (AmpProcessor& processor)
{
    auto& ws = processor.getWorkspace();
    return ws.slots[static_cast<size_t> (ws.active)].undo.size();
}

// A fresh store on the same file, as the next start of the program reads it.
juce::var storedAfterRestart (const Product& product, const juce::Identifier& key)
{
    // Built directly on the product's name, so the answer comes from what was written and not from
    // a store the panel already holds. A key that was never stored comes back as "absent", which
    // equals none of the values the tests expect.
    const vardo::appkit::SettingsStore fresh ("Quarrybell", productName (product), {});
    return fresh.get (key, "absent");
}
} // namespace

TEST (SetupPanel, LayoutOfA600By400Panel)
{
    AmpProcessor processor (rigProduct());
    SetupPanel panel (processor);
    panel.setSize (600, 400);
    // The card leaves 12 pixels on all sides: 600 - 24 = 576 and 400 - 24 = 376. Header and
    // content sit 16 further in, at x = 28, which leaves 576 - 32 = 544 pixels of width.
    EXPECT_EQ (panel.getCard(), juce::Rectangle<int> (12, 12, 576, 376));
    EXPECT_EQ (panel.getHeader(), juce::Rectangle<int> (28, 24, 544, 30));
    EXPECT_EQ (panel.getContentArea(), juce::Rectangle<int> (28, 60, 544, 316));
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (549, 28, 22, 22));
    EXPECT_EQ (panel.getLibraryContent().getBounds(), panel.getContentArea());
    EXPECT_EQ (panel.getViewList().getWidth(), 534) << "room for the scroll bar";
    // LIBRARY: the tab strip on top, the options row at the bottom, the folders between.
    EXPECT_EQ (panel.getIrTree().getBounds(), juce::Rectangle<int> (0, 24, 544, 316 - 24 - 40));
    // These bounds are relative to the library content. The folders take 316 - 24 - 40 = 252
    // pixels from y = 24, so they end at 276, just where the options row begins.
    EXPECT_EQ (panel.getLibraryOptions().getBounds(), juce::Rectangle<int> (0, 276, 544, 40));
    EXPECT_GT (panel.getPages()[1].tab.getX(), 28) << "the tabs follow the title";

    // Less the margins this would give 976 by 676, but the card stops at 720 by 440. Centring puts
    // it at (1000 - 720) / 2 = 140 and (700 - 440) / 2 = 130.
    panel.setSize (1000, 700); // the card keeps its largest size, centred
    EXPECT_EQ (panel.getCard(), juce::Rectangle<int> (140, 130, 720, 440));
}

TEST (SetupPanel, PagesAndRowsFollowTheProduct)
{
    AmpProcessor guitar (test::namedProduct ("Setup Pages Guitar"));
    SetupPanel panel (guitar);
    EXPECT_EQ (pageLabels (panel).joinIntoString (","), "LIBRARY,VIEW,TUNER,PEDALS,EFFECTS");
    EXPECT_EQ (rowTitles (panel.getEffectsList()).joinIntoString (","), "DELAY,REVERB");
    EXPECT_EQ (rowTitles (panel.getPedalsList()).joinIntoString (","), "DRIVE");
    EXPECT_EQ (rowTitles (panel.getLibraryOptions()).joinIntoString (","), "PACK LEVEL COMP");
    // The demo player row depends on whether developer loops are found on this machine. The
    // expected text asks the same function, so the test holds with and without them.
    const auto viewRows = hasDeveloperLoops (false) ? "SHOW SPECTRA,SHOW DEMO PLAYER,EQ HANDS OVER THE CURVE" : "SHOW SPECTRA,EQ HANDS OVER THE CURVE";
    EXPECT_EQ (rowTitles (panel.getViewList()).joinIntoString (","), viewRows);
    EXPECT_EQ (rowNamed (panel.getTunerList(), "TUNING")->choices.joinIntoString (","), "STANDARD,DROP D,HALF DOWN,WHOLE DOWN");
    EXPECT_EQ (panel.getIrTree().irFolder().getFileName(), "IRs");

    AmpProcessor bass (test::namedProduct ("Setup Pages Bass", true));
    SetupPanel bassPanel (bass);
    EXPECT_EQ (pageLabels (bassPanel).joinIntoString (","), "LIBRARY,VIEW,TUNER,EFFECTS") << "no PEDALS for bass";
    EXPECT_EQ (rowNamed (bassPanel.getTunerList(), "TUNING")->choices.joinIntoString (","), "4 STR,5 STR,6 STR,DROP D,HALF DOWN");
    EXPECT_EQ (bassPanel.getIrTree().irFolder().getFileName(), "Bass IRs");
    // 744 by 464 is the smallest panel that gives the card its full 720 by 440, since 24 pixels go
    // to the margins each way.
    bassPanel.setSize (744, 464);
    EXPECT_FALSE (bassPanel.captionBounds().isEmpty()) << "four tabs leave room for the caption";

    Product noDrive = test::namedProduct ("Setup Pages No Drive");
    noDrive.hasDrive = false;
    // The record is static so that it outlives the processor and panel built on it, whatever they
    // keep of it. It is copied after the drive block is switched off, which is the one change from
    // a guitar product.
    static const Product record = noDrive;
    AmpProcessor plain (record);
    SetupPanel plainPanel (plain);
    EXPECT_FALSE (pageLabels (plainPanel).contains ("PEDALS")) << "PEDALS needs the drive block";
}

TEST (SetupPanel, TabsSwitchPagesAndCaptions)
{
    AmpProcessor processor (rigProduct());
    SetupPanel panel (processor);
    panel.setSize (744, 464);
    // One caption per page, in page order. VIEW, at index 1, is the page whose caption differs.
    const char* captions[] = { "FOLDERS: THIS MACHINE", "THIS MACHINE ONLY", "FOLDERS: THIS MACHINE", "FOLDERS: THIS MACHINE",
                               "FOLDERS: THIS MACHINE" };
    // Runs from the last page down to 0 so that it ends on LIBRARY, the page the second half of
    // the test clicks in.
    for (int i = static_cast<int> (panel.getPages().size()) - 1; i >= 0; --i)
    {
        const auto tab = panel.getPages()[static_cast<size_t> (i)].tab;
        panel.mouseDown (test::mouseAt (panel, tab.getCentre().toFloat()));
        EXPECT_EQ (panel.getCurrentPage(), i);
        EXPECT_EQ (panel.caption(), juce::String (captions[i]));
        const auto captionArea = panel.captionBounds();
        for (const auto& page : panel.getPages())
            EXPECT_FALSE (captionArea.intersects (page.tab.expanded (8, 0))) << "the caption keeps clear of " << page.label;
        // Checks the whole set after each click: the chosen page is shown and all others are
        // hidden, so a page left visible by the previous step fails here.
        for (size_t p = 0; p < panel.getPages().size(); ++p)
            EXPECT_EQ (panel.getPages()[p].content->isVisible(), static_cast<int> (p) == i);
    }

    // On LIBRARY, the IR tab shows the IR browser and the AMP tab the device list.
    const auto irTab = panel.getLibraryTabs()[1].tab + panel.getLibraryContent().getPosition();
    panel.mouseDown (test::mouseAt (panel, irTab.getCentre().toFloat()));
    EXPECT_EQ (panel.getCurrentLibraryTab(), 1);
    EXPECT_TRUE (panel.getIrTree().isVisible());
    EXPECT_FALSE (panel.getDeviceList().isVisible());

    int refreshes = 0;
    auto list = std::make_unique<juce::Component>();
    // The panel takes ownership of the list below, which leaves the unique_ptr empty. The raw
    // pointer stays usable as long as the panel keeps the component.
    auto* listPointer = list.get();
    panel.setDeviceList (std::move (list), [&refreshes] { ++refreshes; });
    // Library tabs are measured inside the library content, while the click goes to the panel.
    // Adding the content's position converts between the two.
    const auto ampTab = panel.getLibraryTabs()[0].tab + panel.getLibraryContent().getPosition();
    panel.mouseDown (test::mouseAt (panel, ampTab.getCentre().toFloat()));
    // The list was handed over while the IR tab was showing, so a count of exactly 1 also shows
    // that handing it over does not rescan by itself.
    EXPECT_EQ (refreshes, 1) << "choosing the tab rescans the devices";
    EXPECT_TRUE (listPointer->isVisible());
    EXPECT_EQ (listPointer->getBounds(), panel.getIrTree().getBounds());
    EXPECT_FALSE (panel.getIrTree().isVisible());
}

TEST (SetupPanel, EscapeBackdropAndCloseHide)
{
    AmpProcessor processor (rigProduct());
    SetupPanel panel (processor);
    panel.setSize (600, 400);
    EXPECT_FALSE (panel.isVisible()) << "created hidden";

    panel.show();
    // Escape with a modifier is refused: the panel stays open and returns false, which leaves the
    // key to other components.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());

    panel.show();
    panel.mouseDown (test::mouseAt (panel, { 300.0f, 200.0f })); // inside the card
    EXPECT_TRUE (panel.isVisible());
    // The card begins at 12, 12, so this point lies in the margin around it.
    panel.mouseDown (test::mouseAt (panel, { 5.0f, 5.0f })); // the backdrop
    EXPECT_FALSE (panel.isVisible());

    panel.show();
    panel.getCloseButton().triggerClick();
    // A button's triggerClick posts a message instead of clicking at once, so the message loop has
    // to run before the result can be checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (panel.isVisible());
}

TEST (SetupPanel, DelayPostIsOneUndoStep)
{
    AmpProcessor processor (rigProduct());
    SetupPanel panel (processor);
    panel.setSize (744, 464);
    panel.selectPage (4);
    auto& list = panel.getEffectsList();
    auto& place = *processor.getParameterTree().getParameter ("delay_place");
    // The click below chooses POST. Starting from PRE makes it a real change, without which there
    // would be nothing to undo.
    ASSERT_LT (place.getValue(), 0.5f);

    const auto before = setupUndoSteps (processor);
    const auto pill = list.pillBounds (0);
    // Ten pixels inside the right end falls in the last segment, which is POST for the DELAY row
    // at index 0.
    list.mouseDown (test::mouseAt (list, { static_cast<float> (pill.getRight() - 10), static_cast<float> (pill.getCentreY()) }));
    EXPECT_GT (place.getValue(), 0.5f) << "POST";
    EXPECT_EQ (setupUndoSteps (processor), before + 1);

    processor.getWorkspace().undo();
    EXPECT_LT (place.getValue(), 0.5f) << "undo restores PRE";
    // The row is asked after the undo, which changed the parameter behind its back. It answers PRE
    // because it reads the current value and keeps no copy of its own.
    EXPECT_EQ (rowNamed (list, "DELAY")->getChoice(), 0);
}

// Every row writes where it reads from, and what it writes is there at the next start.
TEST (SetupPanel, RowsKeepTheirValuesOverARestart)
{
    const auto& product = test::namedProduct ("Setup Restart Guitar");
    AmpProcessor processor (product);
    SetupPanel panel (processor);
    int viewChanges = 0;
    panel.onViewChanged = [&viewChanges] { ++viewChanges; };

    struct StoredCase
    {
        SettingsList* list;
        const char* title;
        int choice; // -1: switch the flag
        juce::Identifier key;
        juce::var expected;
    };
    // What is stored differs by row: LEVEL FLOOR stores the level itself, so choice 0 gives -80,
    // DISPLAY stores the index, and TUNING stores a text id. Changing such a value would orphan
    // settings already saved.
    const StoredCase stored[] = {
        { &panel.getViewList(), "SHOW SPECTRA", -1, keys::show_spectra, false },
        { &panel.getViewList(), "EQ HANDS OVER THE CURVE", -1, keys::eq_row_on_top, true },
        { &panel.getTunerList(), "LEVEL FLOOR", 0, keys::tuner_floor_db, -80 },
        { &panel.getTunerList(), "DISPLAY", 1, keys::tuner_display, 1 },
        { &panel.getTunerList(), "TUNING", 1, keys::tuner_tuning, "guitar-drop-d" },
    };
    for (const auto& c : stored)
    {
        const auto* row = rowNamed (*c.list, c.title);
        ASSERT_NE (row, nullptr) << c.title;
        if (c.choice < 0)
        {
            // Flips whatever the row reports, so the expected value also fixes the starting one:
            // SHOW SPECTRA has to begin on and the EQ row off.
            row->setFlag (! row->getFlag());
            EXPECT_EQ (row->getFlag(), static_cast<bool> (c.expected)) << c.title;
        }
        else
        {
            row->setChoice (c.choice);
            EXPECT_EQ (row->getChoice(), c.choice) << c.title;
        }
        // Read back straight after the change with no save call between, so a row has to get its
        // value into the file by itself.
        EXPECT_EQ (storedAfterRestart (product, c.key), c.expected) << c.title;
    }
    // Five rows were changed, but the three TUNER rows do not call back.
    EXPECT_EQ (viewChanges, 2) << "each VIEW change tells the editor";

    struct ParameterCase
    {
        SettingsList* list;
        const char* title;
        int choice;
        const char* id;
        float expected;
    };
    // These rows set processor parameters, which travel in the saved state and not in the settings
    // store. Values are normalised, so the second of two choices reads 1.0.
    const ParameterCase parameters[] = {
        { &panel.getLibraryOptions(), "PACK LEVEL COMP", -1, "pack_level_comp", 0.0f },
        { &panel.getPedalsList(), "DRIVE", -1, "drive_present", 1.0f },
        { &panel.getEffectsList(), "DELAY", 1, "delay_place", 1.0f },
        { &panel.getEffectsList(), "REVERB", 1, "reverb_place", 1.0f },
    };
    for (const auto& c : parameters)
    {
        const auto* row = rowNamed (*c.list, c.title);
        ASSERT_NE (row, nullptr) << c.title;
        if (c.choice < 0)
            row->setFlag (! row->getFlag());
        else
            row->setChoice (c.choice);
    }
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // A second processor starts from its own defaults, so the changed values can reach it only
    // through the state block.
    AmpProcessor restarted (product);
    restarted.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (const auto& c : parameters)
        EXPECT_EQ (restarted.getParameterTree().getParameter (c.id)->getValue(), c.expected) << c.title;
}

// VIEW switches on settings keys read the store when the page is built: showing the panel
// again picks up a change made elsewhere.
TEST (SetupPanel, ShowingAgainRereadsTheViewPage)
{
    const auto& product = test::namedProduct ("Setup Reread Guitar");
    AmpProcessor processor (product);
    SetupPanel panel (processor);
    panel.selectPage (1);
    EXPECT_FALSE (rowNamed (panel.getViewList(), "EQ HANDS OVER THE CURVE")->getFlag());

    // Writes past the panel, as another window would. The assertion stops the test if the store
    // refuses the write, since the later checks would then mean nothing.
    ASSERT_TRUE (vardo::appkit::SettingsStore::forName (product).set (keys::eq_row_on_top, true));
    EXPECT_FALSE (rowNamed (panel.getViewList(), "EQ HANDS OVER THE CURVE")->getFlag()) << "read once per build";
    panel.hide();
    panel.show();
    EXPECT_TRUE (rowNamed (panel.getViewList(), "EQ HANDS OVER THE CURVE")->getFlag());
}

TEST (SetupPanel, EditorShowsItOverTheWholeWindow)
{
    AmpProcessor processor (rigProduct());
    // The caller owns what createEditor returns. Declared after the processor, the editor is
    // destroyed first, as JUCE requires.
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    editor->setSize (1482, 540);
    auto& panel = editor->getSetupPanel();
    EXPECT_FALSE (panel.isVisible());
    editor->showSetupPanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBoundsInParent(), editor->getLocalBounds());
    // JUCE keeps children ordered from back to front, so a higher index means drawn later and hit
    // first.
    const auto& children = editor->getChildren();
    for (auto* other : { static_cast<juce::Component*> (&editor->getFooter()), static_cast<juce::Component*> (&editor->getFaceplate()),
                         static_cast<juce::Component*> (&editor->getLayoutStrip()), static_cast<juce::Component*> (&editor->getLearnOverlay()) })
        EXPECT_GT (children.indexOf (&panel), children.indexOf (other)) << "in front of the strip and its overlays";
    panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (panel.isVisible());
}
} // namespace tonewell
