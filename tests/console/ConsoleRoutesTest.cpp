// Where keys, clicks and dragged files go on the console, with JUCE's own key codes and
// modifiers of this platform (Ctrl is the command key).
#include "console/FileDrops.h"
#include "console/KeyRoutes.h"
#include "console/PointerRoutes.h"

#include <gtest/gtest.h>
#include "TempNames.h"

namespace
{
using tonewell::face::FileDrops;
using tonewell::face::KeyRoutes;
using tonewell::face::PointerRoutes;
using Mods = juce::ModifierKeys;
using Command = KeyRoutes::Command;
using Action = PointerRoutes::Action;

// On this platform command and ctrl are the same flag, so the table's command | ctrl means no more
// than Ctrl held.
constexpr int command = Mods::commandModifier;
constexpr int shift = Mods::shiftModifier;
constexpr int ctrl = Mods::ctrlModifier;
constexpr int alt = Mods::altModifier;

// One row of the key table: a key with the state of the window, and the route expected for it. The
// slot is 0 to 3 for A to D and -1 for every command that selects none.
struct RouteKeyCase
{
    const char* what;
    juce::KeyPress key;
    bool fullScreen, standalone;
    Command command;
    int slot;
    // True where the product is asked about the key. In the table this holds for keys without
    // modifiers, except F11 and Escape when the program uses them for full screen; a key with a
    // modifier is never offered.
    bool askProduct;
};

// The text is separate from the code because some layouts deliver a letter only as text, with a
// code that names no letter.
juce::KeyPress press (int code, int mods = 0, juce::juce_wchar text = 0)
{
    return juce::KeyPress (code, Mods (mods), text);
}

TEST (KeyRoutes, TheKeyTable)
{
    const std::vector<RouteKeyCase> cases {
        { "Ctrl+Z undoes", press ('z', command), false, false, Command::undo, -1, false },
        { "Ctrl+Z as a capital", press ('Z', command), false, false, Command::undo, -1, false },
        { "Ctrl+Shift+Z redoes", press ('Z', command | shift), false, false, Command::redo, -1, false },
        { "Ctrl+Y redoes", press ('y', command), false, false, Command::redo, -1, false },
        { "Ctrl+Alt+Z is nobody's", press ('z', command | alt), false, false, Command::none, -1, false },
        { "Ctrl+F in a program", press ('f', command | ctrl), false, true, Command::toggleFullScreen, -1, false },
        { "Ctrl+F in a plug-in is the host's", press ('f', command | ctrl), false, false, Command::none, -1, false },
        { "F11 in a program", press (juce::KeyPress::F11Key), false, true, Command::toggleFullScreen, -1, false },
        { "F11 in a plug-in", press (juce::KeyPress::F11Key), false, false, Command::none, -1, true },
        { "Shift+F11", press (juce::KeyPress::F11Key, shift), false, true, Command::none, -1, false },
        { "Ctrl+F11", press (juce::KeyPress::F11Key, ctrl), true, true, Command::none, -1, false },
        { "Ctrl+Shift+F11", press (juce::KeyPress::F11Key, command | shift), true, true, Command::none, -1, false },
        { "Escape in full screen", press (juce::KeyPress::escapeKey), true, true, Command::leaveFullScreen, -1, false },
        { "Escape in a window", press (juce::KeyPress::escapeKey), false, true, Command::none, -1, true },
        { "Shift+Escape in full screen", press (juce::KeyPress::escapeKey, shift), true, true, Command::none, -1, false },
        { "A", press ('a'), false, false, Command::selectSlot, 0, true },
        { "D as a capital", press ('D'), false, false, Command::selectSlot, 3, true },
        { "Shift+A", press ('A', shift), false, false, Command::none, -1, false },
        { "Russian ef", press (0x0444), false, false, Command::selectSlot, 0, true },
        { "Russian I", press (0x0418), false, false, Command::selectSlot, 1, true },
        { "Russian es", press (0x0441), false, false, Command::selectSlot, 2, true },
        { "Russian ve", press (0x0432), false, false, Command::selectSlot, 3, true },
        { "a layout letter only in the text", press (0, 0, 0x0412), false, false, Command::selectSlot, 3, true },
        { "G", press ('g'), false, false, Command::toggleGate, -1, true },
        { "Russian pe", press (0x043F), false, false, Command::toggleGate, -1, true },
        { "E is the product's or nobody's", press ('e'), false, false, Command::none, -1, true },
        { "plain F too", press ('f'), false, true, Command::none, -1, true },
        { "a cursor key", press (juce::KeyPress::leftKey), false, true, Command::none, -1, true },
    };

    for (const auto& c : cases)
    {
        const auto route = KeyRoutes::route (c.key, c.fullScreen, c.standalone);
        EXPECT_EQ (route.command, c.command) << c.what;
        EXPECT_EQ (route.slot, c.slot) << c.what;
        EXPECT_EQ (route.askProduct, c.askProduct) << c.what;
    }
}

TEST (KeyRoutes, HistoryRegisterAndGateKeysCloseATapGestureFirst)
{
    // The two lists are written out by hand, so a command added later is tested only once it is
    // put in one of them. These four change the sound or the history, and an open tap gesture must
    // be closed before that happens.
    for (auto c : { Command::undo, Command::redo, Command::selectSlot, Command::toggleGate })
        EXPECT_TRUE (KeyRoutes::endsTap (c));
    for (auto c : { Command::none, Command::toggleFullScreen, Command::leaveFullScreen })
        EXPECT_FALSE (KeyRoutes::endsTap (c));
}

// Rectangles as x, y, width and height. None overlaps another, so a point in the click table can
// belong to one area at most.
PointerRoutes::Areas areas()
{
    PointerRoutes::Areas a;
    a.tuner = { 100, 100, 200, 50 };
    a.cabinetLegend = { 400, 100, 100, 30 };
    a.inputMeter = { 0, 300, 20, 200 };
    a.outputMeter = { 1600, 300, 20, 200 };
    a.gateLamp = { 700, 700, 20, 20 };
    return a;
}

// One row of the click table. Of the two leading flags in the expected route, the first is
// askProduct and the second endsTap.
struct ClickCase
{
    const char* what;
    int mods;
    bool fromStage;
    juce::Point<int> point;
    // Each flag changes one area: dial turns a left click on the tuner from a toggle into its
    // menu, and drawn turns a right click on the cabinet legend from the file panel into the menu
    // of drawn cabinets.
    bool dial, drawn;
    PointerRoutes::Route route;
};

TEST (PointerRoutes, TheClickTable)
{
    const int left = Mods::leftButtonModifier, right = Mods::rightButtonModifier;
    const juce::Point<int> tuner { 150, 120 }, cab { 410, 110 }, empty { 900, 500 };
    // Edges follow the rectangles' half-open rule: the tuner spans x 100 to 299, so 300 is
    // outside, while 1619, 499 is the output meter's last pixel. Away from the stage the areas do
    // not count for a left click: the tuner's own point gives nothing there.
    const std::vector<ClickCase> cases {
        { "right on the tuner", right, true, tuner, false, false, { true, false, Action::tunerMenu } },
        { "right on a dial tuner", right, true, tuner, true, false, { true, false, Action::tunerMenu } },
        { "left on the tuner toggles it", left, true, tuner, false, false, { false, true, Action::toggleTuner } },
        { "left on a dial tuner opens its menu", left, true, tuner, true, false, { false, true, Action::tunerMenu } },
        { "the tuner's right edge is outside", left, true, { 300, 120 }, false, false, { false, false, Action::productPlainClick } },
        { "right on CAB with drawn cabinets", right, true, cab, false, true, { true, false, Action::drawnCabinetMenu } },
        { "right on CAB with files", right, true, cab, false, false, { true, false, Action::cabinetPanel } },
        { "Ctrl+click is a menu click", ctrl | left, true, cab, false, false, { true, false, Action::cabinetPanel } },
        { "right on the input meter", right, true, { 5, 400 }, false, false, { true, false, Action::inputMenu } },
        { "right on the output meter", right, true, { 1619, 499 }, false, false, { true, false, Action::outputMenu } },
        { "right on empty face", right, true, empty, false, false, { true, false, Action::settingsMenu } },
        { "right around the stage skips the product", right, false, empty, false, false, { false, false, Action::settingsMenu } },
        { "left on empty face", left, true, empty, false, false, { false, false, Action::productPlainClick } },
        { "left around the stage", left, false, tuner, false, false, { false, false, Action::nothing } },
    };

    for (const auto& c : cases)
    {
        const auto route = PointerRoutes::mouseDown (Mods (c.mods), c.fromStage, c.point, areas(), c.dial, c.drawn);
        EXPECT_EQ (route.action, c.route.action) << c.what;
        EXPECT_EQ (route.askProduct, c.route.askProduct) << c.what;
        EXPECT_EQ (route.endsTap, c.route.endsTap) << c.what;
    }
}

// Learning needs the left button, a click from the stage and a point on the lamp, and each refusal
// below breaks just one of these. The lamp covers x 700 to 719, so 720 is the first pixel outside.
TEST (PointerRoutes, ADoubleClickOnTheGateLampLearnsTheGate)
{
    const Mods left (Mods::leftButtonModifier), right (Mods::rightButtonModifier);
    const auto learn = PointerRoutes::doubleClick (left, true, { 705, 705 }, areas());
    EXPECT_EQ (learn.action, Action::learnGate);
    EXPECT_TRUE (learn.endsTap);
    EXPECT_EQ (PointerRoutes::doubleClick (right, true, { 705, 705 }, areas()).action, Action::nothing);
    EXPECT_EQ (PointerRoutes::doubleClick (left, false, { 705, 705 }, areas()).action, Action::nothing);
    EXPECT_EQ (PointerRoutes::doubleClick (left, true, { 720, 705 }, areas()).action, Action::nothing);

    // The caption is centred over the area and 22 above its top: x is 400 + 100 / 2 = 450 and y is
    // 100 - 22 = 78.
    EXPECT_EQ (PointerRoutes::captionAbove ({ 400, 100, 100, 30 }), juce::Point<float> (450, 78));
}

// Gives each test its own folder with real files, since the drop check depends on what exists on
// disk. A failed ASSERT in SetUp skips the test body, but TearDown still runs and removes what was
// made.
struct Drops : ::testing::Test
{
    void SetUp() override
    {
        folder = tonewell::test::uniqueTempFile ("drops");
        ASSERT_TRUE (folder.createDirectory());
        // Each file holds just the letter x. The .wav and .zip files are accepted all the same, so
        // interest in a drop is decided by path and kind and not by content.
        for (const char* name : { "cab.wav", "CAB2.AIFF", ".x.wav", "notes.txt", "pack.zip" })
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
        ASSERT_TRUE (folder.getChildFile ("Room").createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Gives the absolute path, the form a dragged file has to come in; a bare file name is
    // refused.
    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    juce::File folder;
};

TEST_F (Drops, OneImportablePathIsEnoughUnlessTheFaceDrawsItsCabinets)
{
    struct Case
    {
        const char* what;
        juce::StringArray paths;
        bool drawn;
        bool interested;
    };
    // gone.wav has a fitting name but was never created, so it does not count. Room is empty and
    // still accepted, which shows that a folder is not searched at this stage. With drawn cabinets
    // the answer is no, even for paths that are accepted otherwise.
    const std::vector<Case> cases {
        { "nothing", {}, false, false },
        { "only unimportable", { path ("notes.txt"), path ("gone.wav") }, false, false },
        { "a hidden wav", { path (".x.wav") }, false, false },
        { "a folder", { path ("Room") }, false, true },
        { "a zip", { path ("pack.zip") }, false, true },
        { "an upper-case AIFF", { path ("CAB2.AIFF") }, false, true },
        { "one good among bad", { path ("notes.txt"), path ("cab.wav") }, false, true },
        { "drawn cabinets refuse files", { path ("cab.wav"), path ("Room") }, true, false },
        { "a relative path", { "cab.wav" }, false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FileDrops::isInterested (c.paths, c.drawn), c.interested) << c.what;
}
} // namespace
