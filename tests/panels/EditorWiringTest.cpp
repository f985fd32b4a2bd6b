// The rig editor's own connections between the program's parts: the trim rulers beside the
// level columns, the top bar's setup button and preset cell, the footer's DEVICES link and
// version, and the setup panel's IR browser, each reaching what it opens or changes.
#include "rigwindow/AmpEditor.h"
#include "ChromeTestSupport.h"
#include "appkit/VersionBadge.h"
#include "editor/GuardBlock.h"
#include "editor/UiText.h"
#include "cabinet/IrFolders.h"
#include "panels/CabinetBlock.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "../processor/RigProcessorFixture.h"
#include "ProcessTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace tonewell
{
namespace
{
// The user's files of this run live below a private home.
const tonewell::test::ProcessTempFolder wiringHomeFolder ("editor-wiring-home");
// Statics in one source file are initialised in order of declaration, so the folder above exists
// by the time this runs. The last argument 1 makes setenv replace a value that is already set.
// With no folder the result is false and SetUp stops the test.
const bool wiringHome = [] {
    const auto& dir = wiringHomeFolder.path();
    if (dir.empty())
        return false;
    setenv ("HOME", dir.c_str(), 1);
    setenv ("XDG_DATA_HOME", (dir + "/.local/share").c_str(), 1);
    return true;
}();

// Depth first: a child is tested before its own children, and its whole subtree before the next
// sibling. The parent itself is not tested. The first match wins, so with two components of one
// type the result depends on child order. Null when nothing matches.
template <typename Type>
Type* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child))
            return typed;
        if (auto* found = findChild<Type> (*child))
            return found;
    }
    return nullptr;
}

// Builds a mono 24-bit WAV in memory, 480 samples at 48 kHz, which is 10 ms.
juce::MemoryBlock shortIr()
{
    juce::MemoryBlock bytes;
    {
        // The writer owns the stream, and the stream writes into bytes. The inner scope destroys
        // both before the return, which completes the header and trims the block to the length
        // written. Returning from inside the scope would copy an unfinished file.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, 1, 24, {}, 0));
        juce::AudioBuffer<float> buffer (1, 480);
        buffer.clear();
        // A direct peak and a smaller, inverted one 40 samples later (40 / 48000 s, about 0.8 ms),
        // so the file is not silent.
        buffer.setSample (0, 0, 0.8f);
        buffer.setSample (0, 40, -0.3f);
        writer->writeFromAudioSampleBuffer (buffer, 0, 480);
    }
    return bytes;
}

struct EditorWiring : ::testing::Test
{
    void SetUp() override
    {
        // Fatal on purpose: without the private home the test ends here, before an editor is
        // opened.
        ASSERT_TRUE (wiringHome);
        // createEditor hands over a raw pointer to the base class, which the unique_ptr takes. An
        // editor of another type casts to null and is caught by the next line.
        editor.reset (dynamic_cast<AmpEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed SetUp, and one test drops the editor
        // itself, so the pointer may be null. Only a test that called addToDesktop has a window to
        // remove.
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
    }

    // Declared before the editor, so it is destroyed after it; the editor works on this processor
    // and must go first.
    AmpProcessor processor { rigProduct() };
    std::unique_ptr<AmpEditor> editor;
};
} // namespace

TEST_F (EditorWiring, TrimRulersReadTheTrimsAndShowOnlyWhileTheirColumnIsDragged)
{
    for (auto* ruler : { &editor->getInRuler(), &editor->getOutRuler() })
    {
        // From -24 to +24 dB in steps of 3: 48 / 3 + 1 = 17 marks.
        ASSERT_EQ (ruler->marks.size(), 17u);
        for (size_t i = 0; i < ruler->marks.size(); ++i)
        {
            // Index 0 gives -24, index 1 gives -21, index 8 gives 0. The remainder of a negative
            // number is negative or zero in C++, so comparing it with 0 works below zero too: -24
            // is major, -21 leaves -3 and is minor.
            const int db = -24 + 3 * static_cast<int> (i);
            EXPECT_EQ (ruler->marks[i].db, (float) db);
            EXPECT_EQ (ruler->marks[i].major, db % 6 == 0) << db << " dB";
        }
        // The area runs from y 100 to 300. Six pixels off both ends leave 106 to 294, a span of
        // 188 for 48 dB, with 0 dB at the middle, 200.
        const juce::Rectangle<float> area (10.0f, 100.0f, 40.0f, 200.0f);
        EXPECT_FLOAT_EQ (ruler->toY (area, 24.0f), 106.0f) << "+24 dB six pixels under the top";
        EXPECT_FLOAT_EQ (ruler->toY (area, -24.0f), 294.0f) << "-24 dB six pixels over the bottom";
        EXPECT_FLOAT_EQ (ruler->toY (area, 0.0f), 200.0f);
    }
    EXPECT_TRUE (editor->getInRuler().marksLeft);
    EXPECT_FALSE (editor->getOutRuler().marksLeft);

    auto& trim = *processor.getParameterTree().getParameter ("in_trim");
    // The host side of a parameter speaks 0 to 1, so the 6 dB are converted first. The ruler must
    // then report decibels again; the tolerance allows for rounding on the way.
    trim.setValueNotifyingHost (trim.convertTo0to1 (6.0f));
    EXPECT_NEAR (editor->getInRuler().current(), 6.0f, 0.05f);

    // The column's drag callback is called by hand, true for the start and false for the end, so
    // no mouse events are needed.
    editor->getInColumn().onDrag (true);
    EXPECT_TRUE (editor->getInRuler().isVisible());
    EXPECT_FALSE (editor->getOutRuler().isVisible()) << "only the dragged column's ruler";
    editor->getInColumn().onDrag (false);
    EXPECT_FALSE (editor->getInRuler().isVisible());
}

TEST_F (EditorWiring, TheSetupButtonOpensTheSetupPanelOverTheEditor)
{
    EXPECT_FALSE (editor->getSetupPanel().isVisible());
    editor->getChrome().getSetupButton().onClick();
    EXPECT_TRUE (editor->getSetupPanel().isVisible());
    // The panel is a child of the editor and not a window of its own.
    EXPECT_EQ (editor->getSetupPanel().getParentComponent(), editor.get());
}

TEST_F (EditorWiring, TheFootersDevicesLinkOpensTheDevicesPanelAndEscapeClosesIt)
{
    editor->getFooter().onDevices();
    auto& panel = editor->getDevicesPanel();
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getParentComponent(), editor.get());
    EXPECT_EQ (panel.getBounds(), editor->getLocalBounds());
    // The key goes straight to the panel, so the test does not depend on keyboard focus. True
    // means the panel used the key.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Leaves time for a close that arrives as a message before visibility is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (EditorWiring, APresetSavedFromTheMenuNamesThePresetCell)
{
    auto& menu = editor->getPresetMenu();
    // Answers the name question at once and without a dialog, so savePreset has its name before it
    // returns. A problem the menu would show to the user becomes a test failure instead.
    menu.askName = [] (const juce::String&, const juce::String&, std::function<void (juce::String)> ok) { ok ("Song Intro"); };
    menu.showProblem = [] (const juce::String& title, const juce::String& message) { ADD_FAILURE() << title << ": " << message; };
    EXPECT_EQ (editor->getChrome().getCurrentPreset(), "Default");
    menu.savePreset (true);
    EXPECT_EQ (editor->getChrome().getCurrentPreset(), "Song Intro");
    EXPECT_EQ (editor->getChrome().getPresetCell().item.getButtonText(), "Song Intro");
    menu.resetToDefault();
    EXPECT_EQ (editor->getChrome().getCurrentPreset(), "Default");
}

// "My Crunch" loaded, changed and saved: the save takes the edited dot away, and after the
// program starts again on its saved state the preset cell names "My Crunch", not "Default".
TEST_F (EditorWiring, ASavedPresetClearsTheEditedDotAndIsNamedAfterARestart)
{
    auto& menu = editor->getPresetMenu();
    menu.askName = [] (const juce::String&, const juce::String&, std::function<void (juce::String)> ok) { ok ("My Crunch"); };
    menu.showProblem = [] (const juce::String& title, const juce::String& message) { ADD_FAILURE() << title << ": " << message; };
    menu.savePreset (true);
    menu.loadPreset ("My Crunch");

    auto& workspace = processor.getWorkspace();
    auto& trim = *processor.getParameterTree().getParameter ("out_trim");
    // The workspace gesture encloses the parameter's own gesture, in the order a drag would
    // produce. The change is then one step, which the single undo further down takes back.
    workspace.beginGesture ("Output trim");
    trim.beginChangeGesture();
    trim.setValueNotifyingHost (trim.convertTo0to1 (-6.0f));
    trim.endChangeGesture();
    workspace.endGesture();
    // A reference into the editor: it must not be used after the editor is reset below.
    auto& registerA = editor->getChrome().getRegister (0);
    ASSERT_TRUE (registerA.edited) << "a change shows the dot";

    menu.savePreset (false);
    EXPECT_FALSE (registerA.edited) << "saved: no dot";
    // The flag alone does not prove what is drawn, so the register is rendered and the pixel 5 in
    // from the right and 5 down is read. The warm colour is high in red; below 0x80, half of the
    // range, counts as no dot.
    const auto drawn = registerA.createComponentSnapshot (registerA.getLocalBounds(), true, 1.0f);
    EXPECT_LT (drawn.getPixelAt (registerA.getWidth() - 5, 5).getRed(), 0x80) << "no warm dot drawn";

    // Undoing the saved change is a change again.
    workspace.undo();
    EXPECT_TRUE (registerA.edited);
    // Back to the saved value before the state is taken; otherwise the reopened editor would
    // rightly show the dot.
    workspace.redo();

    juce::MemoryBlock saved;
    // The state is taken first and the editor closed after it, so the second processor gets its
    // session through this block alone.
    processor.getStateInformation (saved);
    editor.reset();

    AmpProcessor restarted { rigProduct() };
    restarted.setStateInformation (saved.getData(), (int) saved.getSize());
    // Declared after its processor for the same reason as in the fixture: it is destroyed first.
    std::unique_ptr<AmpEditor> reopened (dynamic_cast<AmpEditor*> (restarted.createEditor()));
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getChrome().getPresetCell().getName(), "My Crunch");
    EXPECT_EQ (reopened->getPresetMenu().getCurrentPreset(), "My Crunch");
    EXPECT_FALSE (reopened->getChrome().getRegister (0).edited);
}

TEST_F (EditorWiring, TheFootersVersionOpensTheAboutOverlayOverTheWindow)
{
    editor->setSize (editor->getDesignWidth(), editor->designHeight());
    editor->addToDesktop (0);
    auto* badge = findChild<vardo::appkit::VersionBadge> (editor->getFooter());
    ASSERT_NE (badge, nullptr) << "the footer hosts the version badge";
    EXPECT_EQ (badge->getOverlay(), nullptr);
    // Counts direct children only, and is taken before the click. One more afterwards means the
    // overlay was added to the editor itself and not somewhere inside the footer.
    const int children = editor->getNumChildComponents();
    editor->getFooter().onVersion();
    ASSERT_NE (badge->getOverlay(), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), children + 1) << "the overlay lies over the whole window";
}

TEST_F (EditorWiring, IrsAddedInTheSetupPanelsBrowserReachTheCabinetBlock)
{
    auto* cab = findChild<CabinetBlock> (*editor);
    ASSERT_NE (cab, nullptr);
    // Compared as a difference, because the home is shared by the tests of this run and may
    // already hold files.
    const auto before = cab->userFiles().size();
    const auto file = cab->userIrFolder().getChildFile ("Wired.wav");
    file.getParentDirectory().createDirectory();
    const auto bytes = shortIr();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    auto& tree = editor->getSetupPanel().getIrTree();
    // Calling an empty std::function throws, so a missing connection is reported here as a plain
    // failure.
    ASSERT_TRUE (tree.onFolderChanged != nullptr);
    // Makes the call by hand that tells the editor the folder has changed; the new file is already
    // on disk by then.
    tree.onFolderChanged();
    EXPECT_EQ (cab->userFiles().size(), before + 1);
}

// A press anywhere on the GATE or LIMIT block (free part, lamp, rail; either button) puts
// out that block's lamp latch and opens its menu, once.
TEST_F (EditorWiring, APressOnTheGateOrLimitBlockClearsItsLatchAndOpensItsMenu)
{
    struct Case
    {
        const char* station;
        // A reference to the processor's own atomic, so the test sets the very flag that the press
        // has to clear.
        std::atomic<bool>& latch;
        const char* item;
    };
    Case cases[] = { { "GATE", processor.meters.gateCutWhilePlaying, "LEARN" },
                     { "LIMIT", processor.meters.limiterActive, "SAFETY  -0.3" } };
    editor->setSize (editor->getDesignWidth(), editor->designHeight());

    std::vector<juce::StringArray> shown;
    // Takes the place of showing the menu and records its top-level item texts. The result
    // callback is never called, so no item is chosen and the presses change no setting through the
    // menu.
    setMenuHook ([&shown] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().text);
        shown.push_back (texts);
    });
    for (const auto& c : cases)
    {
        auto* block = dynamic_cast<GuardBlock*> (editor->getFaceplate().blockFor (c.station));
        ASSERT_NE (block, nullptr) << c.station;
        // Sets the latch and empties the list before the press, so one press cannot pass on the
        // result of another. The menu count is asserted before front() is used, because front() on
        // an empty vector is undefined.
        const auto press = [&] (juce::Component& target, juce::ModifierKeys mods) {
            c.latch = true;
            shown.clear();
            const juce::Point<float> at { 2.0f, 2.0f };
            target.mouseDown (test::mouseAt (target, at, mods));
            target.mouseUp (test::mouseAt (target, at, mods));
            EXPECT_FALSE (c.latch.load()) << c.station << ": the lamp's latch is put out";
            ASSERT_EQ (shown.size(), 1u) << c.station << ": one menu per press";
            EXPECT_TRUE (shown.front().contains (c.item)) << c.station << ": " << shown.front().joinIntoString ("|");
        };
        press (*block, juce::ModifierKeys::leftButtonModifier);
        press (*block, juce::ModifierKeys::rightButtonModifier);
        // The rail is a component of its own and receives the mouse event itself; the press must
        // still have the same effect as one on the block.
        press (block->getRail(), juce::ModifierKeys::rightButtonModifier);
    }
    setMenuHook ({});
}

// A pack added to or removed from the Devices folder in the setup panel reaches the
// processor's device library through the editor.
TEST_F (EditorWiring, DeviceFolderChangesInTheSetupPanelReachTheProcessor)
{
    // A reference to the processor's list, so size() below reads its present state after each
    // rescan.
    auto& packs = processor.getCapturedBlock().packs;
    const auto before = packs.size();
    const auto devices = device::DeviceLibrary::devicesFolder (productName (processor.getProduct()));
    const auto pack = devices.getChildFile ("Wired Pack");
    test::writePack (devices, "Wired Pack", test::linearCapture (1, 0.6f, 32));
    ASSERT_TRUE (editor->getSetupPanel().onDevicesChanged != nullptr);

    editor->getSetupPanel().onDevicesChanged();
    EXPECT_EQ (packs.size(), before + 1) << "the added pack is in the library";

    // Coming back to the first count shows that a rescan drops missing packs and does not merely
    // add new ones. It also leaves the folder as it was for other tests.
    pack.deleteRecursively();
    editor->getSetupPanel().onDevicesChanged();
    EXPECT_EQ (packs.size(), before) << "the removed pack is gone again";
}
} // namespace tonewell
