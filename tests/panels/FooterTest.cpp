// The rig's footer: its texts, colours, columns, the stereo and presence controls and the
// load breakdown it opens.
#include "ChromeTestSupport.h"

#include "editor/UiText.h"
#include "panels/Footer.h"
#include "panels/LoadBreakdown.h"
#include "processor/AmpProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonewell
{
namespace
{
// Written as ARGB, alpha first. The expected colours are spelled out here, so a changed colour in
// the footer shows up as a failure.
const juce::Colour warm { 0xffff8a3du };
const juce::Colour lavender { 0xffb9a6ffu };
const juce::Colour bright { 0xffece9f6u };
const juce::Colour muted { 0xff6f6b86u };

// Rounds up to whole pixels, so a text 40.2 px wide counts as 41 and is not cut off.
int measured (const juce::String& text)
{
    return static_cast<int> (std::ceil (ui::textWidth (text, ui::font (13.0f), 0.1f)));
}

// The width the four text columns need together. Rate and load are measured with fixed sample
// texts and not with what the footer shows at the moment, so the result does not move with the
// readings.
int columnsWidth (const Footer& footer)
{
    return measured ("88.2 KHZ") + measured ("DSP 100%") + measured ("DEVICES") + measured (footer.getVersionText()) + 14;
}

// Each slot has its own undo list; this reads the one of the active slot. The tests compare two
// readings, so steps from before do not matter.
size_t undoSteps (AmpProcessor& processor)
{
    auto& ws = processor.getWorkspace();
    return ws.slots[static_cast<size_t> (ws.active)].undo.size();
}
} // namespace

TEST (Footer, RateTextFollowsTheDevice)
{
    // Zero and negative rates both mean that no device runs. Below 100 kHz the text keeps one
    // decimal, from 100 kHz on it has none: 96000 gives "96.0 KHZ", 100000 gives "100 KHZ".
    const std::pair<double, const char*> cases[] = {
        { 0.0, "- KHZ" },       { -1.0, "- KHZ" },       { 44100.0, "44.1 KHZ" }, { 48000.0, "48.0 KHZ" },
        { 96000.0, "96.0 KHZ" }, { 100000.0, "100 KHZ" }, { 192000.0, "192 KHZ" },
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ (Footer::rateTextFor (rate), juce::String (text)) << rate;

    AmpProcessor processor (rigProduct());
    Footer footer (processor);
    EXPECT_EQ (footer.getRateText(), "- KHZ") << "before the audio device runs";
    // Sets the rate the processor reports without preparing or running any audio.
    processor.setRateAndBufferSizeDetails (96000.0, 256);
    // The tests call the timer's callback themselves: the texts follow the processor on a tick,
    // and waiting for a real one would make the test slow and uneven.
    footer.timerCallback();
    EXPECT_EQ (footer.getRateText(), "96.0 KHZ");
}

// The colour follows the unrounded load, the text its nearest integer; what is painted in
// the DSP column is what a player sees.
TEST (Footer, LoadColumnColourFollowsThresholds)
{
    AmpProcessor processor (rigProduct());
    Footer footer (processor);
    // A new component is 0 by 0; it needs a size before there are columns to paint or measure.
    footer.setSize (722, 26);

    struct Case
    {
        float load;
        const char* text;
        juce::Colour colour;
    };
    // Both limits are exclusive. 80.4 and 80.0 both read "80%", but only 80.4 lies above 80 and
    // turns warm. In the same way 50.4 is lavender while 50.0 is still muted.
    const Case cases[] = { { 80.4f, "80%", warm }, { 80.0f, "80%", lavender }, { 50.4f, "50%", lavender }, { 50.0f, "50%", muted }, { 3.0f, "3%", muted } };
    for (const auto& c : cases)
    {
        processor.hostLoad.store (c.load);
        footer.timerCallback();
        EXPECT_EQ (footer.getLoadText(), juce::String (c.text)) << c.load;
        // Glyph edges are blended with what lies behind them, so the strongest pixel of the column
        // is taken as the text's colour.
        const auto painted = test::strongestPixel (test::paintedImage (footer), footer.layoutColumns().dspArea);
        EXPECT_TRUE (test::near (painted, c.colour)) << c.load << " painted " << test::describe (painted);
    }
    // The second argument is the pointer's presence: the same 50.0 is muted in the table above and
    // bright here.
    EXPECT_EQ (Footer::loadColourFor (50.0f, true), bright) << "a quiet load brightens under the pointer";
}

TEST (Footer, UpdateFlagAloneRepaintsTheDot)
{
    AmpProcessor processor (rigProduct());
    Footer footer (processor);
    footer.setSize (722, 26);
    bool known = false;
    // Captures the flag by reference, so changing known below changes the answer the footer gets
    // on its next tick.
    footer.updateKnown = [&known] { return known; };

    const auto version = footer.layoutColumns().versionArea;
    // The dot's centre lies 9 px after the version text. With the column at x 600 and a text 52 px
    // wide that is 661, and the square below covers 659 to 662.
    const int dotX = version.getX() + juce::roundToInt (ui::textWidth (footer.getVersionText(), ui::font (13.0f), 0.1f)) + 9;
    const juce::Rectangle<int> dot (dotX - 2, version.getCentreY() - 2, 4, 4);

    footer.timerCallback();
    EXPECT_FALSE (footer.showsUpdateDot());
    // Alpha 0 shows that nothing at all is painted there without an update, so the colour found
    // later can come only from the dot.
    EXPECT_EQ (test::strongestPixel (test::paintedImage (footer), dot).getAlpha(), 0);

    known = true;
    footer.timerCallback();
    EXPECT_TRUE (footer.showsUpdateDot());
    const auto painted = test::strongestPixel (test::paintedImage (footer), dot);
    EXPECT_TRUE (test::near (painted, warm, 8)) << test::describe (painted);
    EXPECT_TRUE (footer.getVersionText().startsWith ("V"));
}

// Bass products give their presence row up before the columns get cramped; guitar
// products keep the stereo button and the columns shrink instead.
TEST (Footer, NarrowFooterDropsThePresenceRowOnly)
{
    AmpProcessor bass (test::namedProduct ("Footer Narrow Bass", true));
    Footer footer (bass);
    ASSERT_EQ (footer.getPresenceBoxes().size(), 5u);
    // Five boxes of 36 px with four gaps of 4 px: 180 + 16 = 196.
    EXPECT_EQ (footer.getLeftWidth(), 196);

    // The smallest width that still holds the row, the 32 px beside it and the columns. The test
    // checks this width and one pixel less, so the limit is pinned exactly.
    const int needed = columnsWidth (footer) + 196 + 32;
    footer.setSize (needed, 26);
    for (const auto& box : footer.getPresenceBoxes())
        EXPECT_TRUE (box->isVisible());
    // The second box starts one box and one gap in: 36 + 4 = 40.
    EXPECT_EQ (footer.getPresenceBoxes()[1]->getBounds(), juce::Rectangle<int> (40, 0, 36, 26));
    EXPECT_GT (footer.layoutColumns().rateArea.getX(), 196);

    footer.setSize (needed - 1, 26);
    for (const auto& box : footer.getPresenceBoxes())
        EXPECT_FALSE (box->isVisible());
    EXPECT_EQ (footer.layoutColumns().rateArea.getX(), 0) << "no leading gap without the row";

    AmpProcessor guitar (rigProduct());
    Footer guitarFooter (guitar);
    // Far too narrow for four columns beside the stereo button.
    guitarFooter.setSize (guitarFooter.getLeftWidth() + 60, 26);
    const auto c = guitarFooter.layoutColumns();
    EXPECT_TRUE (guitarFooter.getStereoButton().isVisible());
    // The area reaches 6 px past the button on both sides, hence the start at -6 and 12 px of
    // extra width.
    EXPECT_EQ (c.leftArea, juce::Rectangle<int> (-6, 0, guitarFooter.getLeftWidth() + 12, 26));
    EXPECT_EQ (c.versionArea.getWidth(), 0) << "the last column shrinks to nothing";
    EXPECT_LE (c.devicesArea.getRight(), guitarFooter.getWidth());
}

TEST (Footer, StereoButtonCyclesThroughTheModes)
{
    AmpProcessor processor (rigProduct());
    Footer footer (processor);
    auto& mode = *processor.getParameterTree().getParameter ("stereo_mode");
    // Starts on the last mode, so the first click has to wrap round to 0.
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    // Read without a timer tick in between: the button follows the parameter by itself.
    EXPECT_EQ (footer.getStereoButton().getButtonText(), "STEREO SPACE");

    const char* expected[] = { "MONO", "STEREO", "STEREO SPACE" };
    for (int i = 0; i < 3; ++i)
    {
        // triggerClick only posts a message, so nothing has changed until the message loop has
        // run.
        footer.getStereoButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Starting from 2, the three clicks give 0, 1 and 2. The parameter holds 0 to 1, so it is
        // converted back to the mode's number.
        EXPECT_EQ (juce::roundToInt (mode.convertFrom0to1 (mode.getValue())), i);
        EXPECT_EQ (footer.getStereoButton().getButtonText(), expected[i]);
    }
}

TEST (Footer, PresenceBoxTogglesAsOneUndoStep)
{
    AmpProcessor processor (test::namedProduct ("Footer Presence Bass", true));
    Footer footer (processor);
    footer.setSize (900, 26);
    auto& octave = *processor.getParameterTree().getParameter ("octave_present");
    ASSERT_GT (octave.getValue(), 0.5f);
    auto& box = *footer.getPresenceBoxes()[0];
    EXPECT_EQ (box.getTooltip(), "OCTAVE");

    const auto before = undoSteps (processor);
    // The box acts on the press; no mouseUp is sent.
    box.mouseDown (test::mouseAt (box, { 10.0f, 10.0f }));
    EXPECT_LT (octave.getValue(), 0.5f);
    EXPECT_EQ (undoSteps (processor), before + 1);

    // The bar under the label shows the state: lit and 2 px when on, faint and 1 px when off.
    const auto off = test::paintedImage (box);
    // The box is 26 px high with its middle at 13. The bar starts at 13 + 9 = 22, so row 23 is its
    // second pixel row: empty for the 1 px bar, filled for the 2 px one.
    EXPECT_EQ (test::strongestPixel (off, { 2, 13 + 9 + 1, 32, 1 }).getAlpha(), 0) << "a 1 px bar when off";

    processor.getWorkspace().undo();
    EXPECT_GT (octave.getValue(), 0.5f) << "one undo brings the block back";

    // The undo has switched the block on again, so two presses go off and back on.
    box.mouseDown (test::mouseAt (box, { 10.0f, 10.0f }));
    box.mouseDown (test::mouseAt (box, { 10.0f, 10.0f }));
    EXPECT_GT (octave.getValue(), 0.5f) << "two clicks restore the parameter";
    const auto on = test::paintedImage (box);
    EXPECT_GT (test::strongestPixel (on, { 2, 13 + 9 + 1, 32, 1 }).getAlpha(), 200) << "a 2 px bar when on";
}

TEST (Footer, ClickTargetsCallTheirOwners)
{
    AmpProcessor processor (rigProduct());
    Footer footer (processor);
    footer.setSize (722, 26);
    auto press = [] (Footer::ClickTarget& t) { t.mouseDown (test::mouseAt (t, { 2.0f, 2.0f })); };

    // An empty std::function throws when called, so the footer has to check for a listener first.
    press (footer.getDevicesTarget()); // nobody listening: nothing happens
    int devices = 0, version = 0;
    footer.onDevices = [&devices] { ++devices; };
    footer.onVersion = [&version] { ++version; };
    press (footer.getDevicesTarget());
    press (footer.getVersionTarget());
    EXPECT_EQ (devices, 1);
    EXPECT_EQ (version, 1);

    const auto c = footer.layoutColumns();
    // The click targets must lie exactly on the columns the text is painted in, or clicks would
    // miss what the user sees.
    EXPECT_EQ (footer.getDspTarget().getBounds(), c.dspArea);
    EXPECT_EQ (footer.getVersionTarget().getBounds(), c.versionArea);
    EXPECT_EQ (footer.getDevicesTarget().getWidth(), juce::roundToInt (ui::textWidth ("DEVICES", ui::font (13.0f), 0.1f)) + 4);

    auto badge = std::make_unique<juce::Component>();
    // The footer takes ownership of the badge in the next line; the plain pointer stays usable as
    // long as the footer lives.
    auto* badgePointer = badge.get();
    footer.setVersionBadge (std::move (badge));
    EXPECT_EQ (badgePointer->getBounds(), c.versionArea);
    EXPECT_FALSE (badgePointer->isVisible()) << "the badge only carries the about panel";
}

// A closed footer leaves its open breakdown inert: it no longer reads the processor.
TEST (Footer, ClosingTheFooterDetachesAnOpenBreakdown)
{
    // Both are on the heap so that the test can end them in a chosen order, footer first and
    // processor second, while the box may still be open.
    auto processor = std::make_unique<AmpProcessor> (rigProduct());
    auto footer = std::make_unique<Footer> (*processor);
    footer->setSize (722, 26);
    footer->getDspTarget().mouseDown (test::mouseAt (footer->getDspTarget(), { 2.0f, 2.0f }));
    // The box is deleted through the message loop and not by this test. A SafePointer turns null
    // when that happens, where a plain pointer would dangle.
    juce::Component::SafePointer<juce::CallOutBox> box (footer->getBreakdownBox());
    ASSERT_NE (box.getComponent(), nullptr);
    LoadBreakdown* breakdown = nullptr;
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<LoadBreakdown*> (child))
            breakdown = b;
    ASSERT_NE (breakdown, nullptr);
    EXPECT_FALSE (breakdown->isDetached());

    // A second click replaces the first box.
    footer->getDspTarget().mouseDown (test::mouseAt (footer->getDspTarget(), { 2.0f, 2.0f }));
    juce::Component::SafePointer<juce::CallOutBox> second (footer->getBreakdownBox());
    // The first box is dismissed by a message, so it is still there until the loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (box.getComponent(), nullptr) << "the first box was dismissed";
    ASSERT_NE (second.getComponent(), nullptr);
    // The earlier pointer belongs to the deleted box, so the breakdown is looked up again in the
    // new one.
    for (auto* child : second->getChildren())
        if (auto* b = dynamic_cast<LoadBreakdown*> (child))
            breakdown = b;

    footer.reset();
    // Checked before the message loop runs again, since the box and the breakdown inside it are
    // deleted there.
    EXPECT_TRUE (breakdown->isDetached());
    processor.reset();
    if (second != nullptr)
    {
        // Painting and clicking after the processor went touch nothing.
        EXPECT_EQ (test::strongestPixel (test::paintedImage (*breakdown), breakdown->getLocalBounds()).getAlpha(), 0);
        breakdown->mouseDown (test::mouseAt (*breakdown, { 20.0f, static_cast<float> (breakdown->getHeight() - 20) }));
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (second.getComponent(), nullptr) << "the box goes with its dismiss message";
}
} // namespace tonewell
