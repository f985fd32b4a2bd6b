// The four snapshot registers of the top bar on a rig processor: selecting, the edited dot,
// undo and redo with their enabled states, copying by menu and by drag, and what a player
// hears when switching registers and undoing.
#include "../editor/TreeHost.h"

#include "editor/UiText.h"
#include "panels/Chrome.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell
{
namespace
{
using vardo::appkit::chrome::RegisterButton;

// Tests drive the bar's real buttons and read the outcome back from the workspace and the
// parameters. Popup menus never have to be answered on screen: the hook keeps the menu, its target
// component and its callback, and choose() plays the part of the user.
class Registers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<AmpProcessor> (rigProduct());
        // The bar is built on a reference to the processor, so the processor has to exist first
        // and be destroyed last.
        bar = std::make_unique<Chrome> (*processor);
        bar->setBounds (0, 0, 1000, 68);
        bar->refreshRegisters();
        // The hook captures this fixture, so it must not outlive it. Each menu that opens
        // overwrites the previous catch, which means menuItems() and choose() speak of the latest
        // one.
        setMenuHook ([this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> callback) {
            caught = menu;
            caughtTarget = options.getTargetComponent();
            pending = std::move (callback);
        });
    }
    void TearDown() override
    {
        // The order matters: first the hook that points into this fixture, then the bar that
        // refers to the processor, then the processor itself.
        setMenuHook (nullptr);
        bar.reset();
        processor.reset();
    }

    Workspace& ws() { return processor->getWorkspace(); }
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }
    // getValue() is the normalised 0 to 1 position; convertFrom0to1 turns it back into dB. The
    // round trip is why the tests compare with a tolerance of 0.06 dB.
    float trimDb() { return param ("out_trim").convertFrom0to1 (param ("out_trim").getValue()); }

    // One change of the output trim as the editor makes it: one labelled undo step.
    void setTrimDb (float db)
    {
        // The workspace gesture encloses the parameter's own gesture, so the value change falls
        // inside the labelled step. SeventyChangesGiveSixtyFourUndosThenSixtyFourRedos counts on
        // one call making exactly one step.
        ws().beginGesture ("Output trim");
        auto& p = param ("out_trim");
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (db));
        p.endChangeGesture();
        ws().endGesture();
    }

    // A plain left click, as JUCE delivers it.
    void click (juce::Component& button)
    {
        // Press and release share one point, so the distance travelled is zero and the button
        // cannot take the click for a drag.
        const juce::Point<float> centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown (test::mouseAt (button, centre));
        button.mouseUp (test::mouseAt (button, centre, juce::ModifierKeys::leftButtonModifier, centre));
    }

    // A disabled entry gets the suffix " (off)", so comparing the joined text checks the wording,
    // the order and the enabled state in one go.
    juce::StringArray menuItems() const
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
            items.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return items;
    }
    // Answers the caught menu with the ID of the entry whose text matches exactly. FAIL() ends
    // only this helper; the test that called it runs on with the failure recorded.
    void choose (const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
            if (it.getItem().text == text)
            {
                // The callback is moved out before it runs, so a menu opened from inside it can
                // fill pending again without replacing the function being executed. A caught menu
                // can therefore be answered once.
                auto callback = std::move (pending);
                callback (it.getItem().itemID);
                return;
            }
        FAIL() << "no item " << text;
    }

    // Goes through the same three calls a JUCE drag makes on its target: the interest check, the
    // enter and the drop. A failed interest check returns from here without dropping, and the
    // calling test continues.
    void drop (int from, int to)
    {
        auto& target = bar->getRegister (to);
        const juce::DragAndDropTarget::SourceDetails details (RegisterButton::dragDescription (from), &bar->getRegister (from), {});
        ASSERT_TRUE (target.isInterestedInDragSource (details));
        target.itemDragEnter (details);
        target.itemDropped (details);
    }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<Chrome> bar;
    juce::PopupMenu caught;
    // Not owned and only compared by address, to tell which register the menu was opened for.
    juce::Component* caughtTarget = nullptr;
    std::function<void (int)> pending;
};
} // namespace

TEST_F (Registers, TheActiveRegisterIsOnAndAChangedSlotShowsItsDot)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bar->getRegister (i).getToggleState(), i == 0);
    EXPECT_FALSE (bar->getUndoButton().isEnabled());
    EXPECT_FALSE (bar->getRedoButton().isEnabled());
    EXPECT_FALSE (bar->getRegister (0).edited);

    // No refresh is called after the change: the dot and the undo button have to follow the
    // workspace by themselves.
    setTrimDb (-6.0f);
    EXPECT_TRUE (bar->getRegister (0).edited);
    EXPECT_TRUE (bar->getUndoButton().isEnabled());

    click (bar->getRegister (1));
    EXPECT_EQ (ws().active, 1);
    EXPECT_TRUE (bar->getRegister (1).getToggleState());
    EXPECT_FALSE (bar->getRegister (0).getToggleState());
    EXPECT_TRUE (bar->getRegister (0).edited) << "A keeps its dot while B plays";
    EXPECT_FALSE (bar->getRegister (1).edited);
    EXPECT_FALSE (bar->getUndoButton().isEnabled()) << "B has nothing to undo";

    // The dot as drawn: warm, in the button's top-right corner.
    const auto image = bar->getRegister (0).createComponentSnapshot (bar->getRegister (0).getLocalBounds(), true, 1.0f);
    // With a button 24 pixels wide this is x = 19, y = 5. The bounds on red and blue accept any
    // warm shade, so a small colour change does not break the test.
    const auto dot = image.getPixelAt (24 - 5, 5);
    EXPECT_GT (dot.getAlpha(), 0xc0);
    EXPECT_GT (dot.getRed(), 0xe0);
    EXPECT_LT (dot.getBlue(), 0x80);
    const auto plain = bar->getRegister (1).createComponentSnapshot (bar->getRegister (1).getLocalBounds(), true, 1.0f);
    EXPECT_LT (plain.getPixelAt (24 - 5, 5).getRed(), 0x80) << "no dot on B";
    // The active register's outline in the accent colour.
    const auto outline = plain.getPixelAt (12, 1);
    EXPECT_GT (outline.getAlpha(), 0x80);
    EXPECT_GT (outline.getBlue(), outline.getGreen());
}

TEST_F (Registers, SeventyChangesGiveSixtyFourUndosThenSixtyFourRedos)
{
    // The trim climbs in steps of 0.25 dB, from -19.75 at k = 1 to -2.5 at k = 70, so each value
    // tells which change it came from.
    for (int k = 1; k <= 70; ++k)
        setTrimDb (-20.0f + 0.25f * static_cast<float> (k));
    const float last = trimDb();

    int undos = 0;
    // The limit of 100 ends the loop even if the button never turns off; the count check then
    // fails instead of the test hanging.
    while (bar->getUndoButton().isEnabled() && undos < 100)
    {
        bar->getUndoButton().onClick();
        ++undos;
    }
    EXPECT_EQ (undos, 64);
    // 70 changes less 64 undos leave the first 6 in place: -20 + 0.25 * 6 = -18.5 dB. The six
    // oldest steps have dropped out of the history.
    EXPECT_NEAR (trimDb(), -20.0f + 0.25f * 6.0f, 0.06f) << "back to the value after the sixth change";
    EXPECT_TRUE (bar->getRedoButton().isEnabled());

    int redos = 0;
    while (bar->getRedoButton().isEnabled() && redos < 100)
    {
        bar->getRedoButton().onClick();
        ++redos;
    }
    EXPECT_EQ (redos, 64);
    EXPECT_NEAR (trimDb(), last, 0.06f);
    EXPECT_FALSE (bar->getRedoButton().isEnabled());
    EXPECT_TRUE (bar->getUndoButton().isEnabled());
}

TEST_F (Registers, UndoAndRedoFollowTheActiveSlotAtOnce)
{
    setTrimDb (-3.0f);
    bar->getUndoButton().onClick();
    EXPECT_FALSE (bar->getUndoButton().isEnabled());
    EXPECT_TRUE (bar->getRedoButton().isEnabled());
    // A is left with an empty undo list and one redo step. Visiting C must show C's empty history,
    // and returning must find A's redo still there.
    click (bar->getRegister (2));
    EXPECT_FALSE (bar->getUndoButton().isEnabled());
    EXPECT_FALSE (bar->getRedoButton().isEnabled()) << "C's history is its own";
    click (bar->getRegister (0));
    EXPECT_TRUE (bar->getRedoButton().isEnabled());
}

TEST_F (Registers, RightClickOffersACopyToEveryOtherSlotAndSelectsNothing)
{
    click (bar->getRegister (0));
    auto& b = bar->getRegister (1);
    b.mouseDown (test::mouseAt (b, { 12.0f, 14.0f }, juce::ModifierKeys::rightButtonModifier));
    b.mouseUp (test::mouseAt (b, { 12.0f, 14.0f }, juce::ModifierKeys::rightButtonModifier, { 12.0f, 14.0f }));
    EXPECT_EQ (menuItems().joinIntoString ("|"), "Copy B to A|Copy B to C|Copy B to D");
    EXPECT_EQ (caughtTarget, &b) << "the menu opens at the register";
    EXPECT_EQ (ws().active, 0) << "a right-click does not select B";

    // B is empty: the copy changes nothing and leaves no step.
    choose ("Copy B to D");
    EXPECT_FALSE (ws().snaps[3].isValid());
    EXPECT_FALSE (bar->getUndoButton().isEnabled());

    // A's menu copies the live rig into C.
    setTrimDb (-9.0f);
    // Opening the menu directly reaches the same hook as the right-click did, and replaces the
    // caught menu and callback of B.
    bar->showRegisterMenu (0);
    EXPECT_EQ (menuItems().joinIntoString ("|"), "Copy A to B|Copy A to C|Copy A to D");
    choose ("Copy A to C");
    ASSERT_TRUE (ws().snaps[2].isValid());
    // Selecting C loads its snapshot into the live rig, so reading the trim now shows what the
    // copy stored.
    click (bar->getRegister (2));
    EXPECT_NEAR (trimDb(), -9.0f, 0.06f);
}

TEST_F (Registers, DragDescriptionsAreCheckedBeforeADrop)
{
    auto& b = bar->getRegister (1);
    struct Case
    {
        juce::var description;
        bool wanted;
    };
    // The target is register 1. It takes another register's index, but refuses its own, a missing
    // or non-numeric index, a foreign prefix and a value that is not a string. No source component
    // is passed, so the decision rests on the description alone.
    const Case cases[] = {
        { "vardo.appkit.chrome/register:0", true },  { "vardo.appkit.chrome/register:3", true },
        { "vardo.appkit.chrome/register:1", false }, // itself
        { "vardo.appkit.chrome/register:", false },  { "vardo.appkit.chrome/register:x2", false },
        { "some/other:0", false },                   { juce::var (2), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (b.isInterestedInDragSource ({ c.description, nullptr, {} }), c.wanted) << c.description.toString();

    // The drop ring shows between enter and exit.
    const juce::DragAndDropTarget::SourceDetails details (RegisterButton::dragDescription (0), nullptr, {});
    b.itemDragEnter (details);
    EXPECT_TRUE (b.dropHover);
    b.itemDragExit (details);
    EXPECT_FALSE (b.dropHover);
}

TEST_F (Registers, SixPixelsIsStillAClickSevenStartsADrag)
{
    auto& a = bar->getRegister (0);
    juce::StringArray started;
    // Replacing startDrag records the request instead of starting a real JUCE drag, which would
    // need a mouse and a window.
    a.startDrag = [&started, this] (juce::DragAndDropContainer& container, const juce::var& description) {
        EXPECT_EQ (&container, static_cast<juce::DragAndDropContainer*> (bar.get())) << "the bar carries the drag";
        started.add (description.toString());
    };
    // B is made active first, so that a wrongly selected A would show up in ws().active.
    click (bar->getRegister (1));
    ASSERT_EQ (ws().active, 1);

    a.mouseDown (test::mouseAt (a, { 8.0f, 14.0f }));
    // The last argument is where the button went down: from x = 8 to x = 14 is 6 pixels, the
    // largest distance that still counts as a click.
    a.mouseDrag (test::mouseAt (a, { 14.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier, { 8.0f, 14.0f }));
    EXPECT_FALSE (a.dragging) << "6 px is a shaky click";
    EXPECT_TRUE (started.isEmpty());
    a.mouseUp (test::mouseAt (a, { 8.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier, { 8.0f, 14.0f }));
    EXPECT_FALSE (a.dragging);

    click (bar->getRegister (1));
    a.mouseDown (test::mouseAt (a, { 8.0f, 14.0f }));
    // From x = 8 to x = 15 is 7 pixels, one past the limit.
    a.mouseDrag (test::mouseAt (a, { 15.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier, { 8.0f, 14.0f }));
    EXPECT_TRUE (a.dragging) << "7 px starts a drag";
    EXPECT_EQ (started.joinIntoString ("|"), "vardo.appkit.chrome/register:0");
    a.mouseDrag (test::mouseAt (a, { 30.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier, { 8.0f, 14.0f }));
    EXPECT_EQ (started.size(), 1) << "one drag per press";
    a.mouseUp (test::mouseAt (a, { 30.0f, 14.0f }, juce::ModifierKeys::leftButtonModifier, { 8.0f, 14.0f }));
    EXPECT_FALSE (a.dragging);
    EXPECT_EQ (ws().active, 1) << "the end of a drag selects nothing";

    // A plain click still selects.
    click (a);
    EXPECT_EQ (ws().active, 0);
}

TEST_F (Registers, DroppingCopiesAndACopyIntoThePlayingSlotCanBeUndone)
{
    setTrimDb (-12.0f);
    // B receives the live -12 dB. The change to 3 dB that follows touches A alone, so B's snapshot
    // still holds -12 when it is dropped back.
    drop (0, 1); // A (playing) onto B
    EXPECT_FALSE (bar->getRegister (1).dropHover);
    ASSERT_TRUE (ws().snaps[1].isValid());

    setTrimDb (3.0f);
    drop (1, 0); // B onto the playing A: the live rig becomes B's
    EXPECT_NEAR (trimDb(), -12.0f, 0.06f);
    EXPECT_TRUE (bar->getUndoButton().isEnabled());
    bar->getUndoButton().onClick();
    EXPECT_NEAR (trimDb(), 3.0f, 0.06f) << "undo brings back what A was before the copy";

    // An empty slot dropped on another changes nothing.
    const auto before = processor->getParameterTree().copyState();
    const auto undoBefore = ws().slots[0].undo.size();
    drop (3, 0);
    EXPECT_TRUE (processor->getParameterTree().copyState().isEquivalentTo (before));
    EXPECT_EQ (ws().slots[0].undo.size(), undoBefore);
}

TEST_F (Registers, ADropDuringAnotherWorkspaceStepIsRefused)
{
    setTrimDb (-12.0f);
    // While a select runs, its notification tries a copy: the workspace's guard refuses it.
    ws().onEvent = [this] (int event) {
        // The register itself still accepts the drop here, as drop() asserts; the refusal has to
        // come from the workspace, one level further in.
        if (event == Workspace::selected)
            drop (0, 2);
    };
    click (bar->getRegister (1));
    // Cleared so that no later select runs the drop again.
    ws().onEvent = nullptr;
    EXPECT_EQ (ws().active, 1);
    EXPECT_FALSE (ws().snaps[2].isValid()) << "no copy inside the select";
}

// What a player hears: a sine through the whole rig, its output level per register.
TEST_F (Registers, SwitchingRegistersChangesTheSoundAndUndoBringsItBack)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    // The cabinet's first response is built in the background; without it the sine passes
    // the rest of the rig at once.
    param ("cab_on").setValueNotifyingHost (0.0f);
    for (int i = 0; i < 40; ++i)
        ws().tick(); // that set-up settles into its own step before the test's changes
    // This stores the rate and block size in the base class, so they can already be read from the
    // processor when prepareToPlay runs.
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);
    // The phase lives outside the lambda and carries over from call to call, so the sine has no
    // jump where one measurement ends and the next begins.
    double phase = 0.0;
    // Plays 0.4 s and returns the level of the last 0.15 s in dBFS.
    auto levelDb = [&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int counted = 0;
        // 19200 samples / 256 gives 75 blocks. The last 7200 / 256 = 28 of them are measured,
        // which leaves 47 blocks for a switch or a trim change to settle.
        const int blocks = static_cast<int> (0.4 * rate) / block;
        for (int n = 0; n < blocks; ++n)
        {
            for (int i = 0; i < block; ++i)
            {
                const float x = 0.05f * static_cast<float> (std::sin (phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / rate;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processor->processBlock (buffer, midi);
            if (n >= blocks - static_cast<int> (0.15 * rate) / block)
                for (int i = 0; i < block; ++i)
                {
                    sum += buffer.getSample (0, i) * buffer.getSample (0, i);
                    ++counted;
                }
        }
        // The small constant keeps silence finite: the result is -200 dB instead of minus
        // infinity, and the comparisons still work.
        return 10.0 * std::log10 (sum / counted + 1e-20);
    };

    // The first run is thrown away so that whatever happens right after prepareToPlay stays out of
    // the reference level.
    levelDb();
    const double a = levelDb();
    ASSERT_GT (a, -60.0) << "the rig passes the sine";

    click (bar->getRegister (1));
    setTrimDb (-12.0f);
    const double b = levelDb();
    EXPECT_NEAR (b, a - 12.0, 1.0) << "B plays 12 dB quieter";

    click (bar->getRegister (0));
    EXPECT_NEAR (levelDb(), a, 1.0) << "A sounds as it did";

    click (bar->getRegister (1));
    EXPECT_NEAR (levelDb(), b, 1.0) << "B sounds as it was left";

    // The trim change is the step being undone in B, so the level returns to A's although B
    // remains the active register.
    bar->getUndoButton().onClick();
    EXPECT_NEAR (levelDb(), a, 1.0) << "undo in B brings back the louder sound";
    bar->getRedoButton().onClick();
    EXPECT_NEAR (levelDb(), b, 1.0);
    processor->releaseResources();
}
} // namespace tonewell
