// The demo strip: its play/stop button on the processor's demo player, the loop chooser's
// arrows and menu, what it shows without loops, and its place in the rig editor.
#include "panels/DemoStrip.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "rigwindow/AmpEditor.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/DemoLoops.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw = tonewell;

namespace
{
const juce::Colour lit (0xffb9a6ff);
const juce::Colour fill (0xff0d0d14);
const juce::Colour dim (0xff6f6b86);
const juce::Colour bright (0xffece9f6);

// The event and its mouse-down share one position, in the component's own coordinates, so it reads
// as a single left click without a drag. The tests hand it straight to mouseDown and need no
// window.
juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, { x, y }, now, 1, false);
}

juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Alpha is ignored, yet an unpainted pixel does not pass for the field at the default tolerance:
// transparent black differs from fill by 13, 13 and 20, and 12 is allowed.
bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels of a region whose colour is near the given one.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (image.getPixelAt (x, y), colour, 24) ? 1 : 0;
    return count;
}

// The text drawn in a region: its brightest pixel and the span of the pixels clearly
// brighter than the field.
struct Ink
{
    float brightest = 0.0f;
    float centreX = 0.0f;
    float width = 0.0f;
};

Ink inkOf (const juce::Image& image, juce::Rectangle<int> area)
{
    Ink ink;
    // The limits start crossed so that the first inked pixel sets both. If no pixel passes the
    // threshold they stay crossed: the width comes out negative and the centre is the middle of
    // the area, so a centre check alone would not notice missing text.
    int left = area.getRight(), right = area.getX() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float b = image.getPixelAt (x, y).getPerceivedBrightness();
            ink.brightest = std::max (ink.brightest, b);
            if (b > fill.getPerceivedBrightness() + 0.08f)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
        }
    // The last inked column counts in full, hence the + 1: ink in columns 4 to 7 spans 4 to 8,
    // with its centre at 6 and a width of 4.
    ink.centreX = (static_cast<float> (left) + static_cast<float> (right) + 1.0f) / 2.0f;
    ink.width = static_cast<float> (right - left + 1);
    return ink;
}

struct DemoStripTest : ::testing::Test
{
    DemoStripTest() : processor (tw::rigProduct()) {}
    // The menu hook outlives a test, while the hooks set here capture that test's locals by
    // reference. Clearing it keeps a later menu from calling into variables that are gone.
    void TearDown() override { tw::setMenuHook ({}); }

    // The strip works on the fixture's processor, so it has to go first; the tests hold it in a
    // local, which is destroyed before the fixture's members.
    std::unique_ptr<tw::DemoStrip> strip (const juce::StringArray& titles, int w = 600, int h = 26)
    {
        auto s = std::make_unique<tw::DemoStrip> (processor, titles);
        s->setSize (w, h);
        return s;
    }

    tw::AmpProcessor processor;
};

TEST_F (DemoStripTest, TheButtonStartsThePlayerAndStopsItBackAtTheStart)
{
    auto s = strip ({ "Night Ride 1" });
    const float h = 26.0f;
    const float m = 46.0f;
    // Here k is 22 * 0.34 = 7.48 and the button's centre is (23, 13). The probe lies 0.72 * 7.48,
    // about 5.39, right of and above it, which rounds to pixel (28, 8).
    const float k = (h - 4.0f) * 0.34f;
    const float cx = m / 2.0f, cy = (h - 4.0f) / 2.0f + 2.0f;
    // Inside the stop square's upper right corner, above the play triangle's slope.
    const int px = juce::roundToInt (cx + 0.72f * k), py = juce::roundToInt (cy - 0.72f * k);

    processor.demoPosition = 1234.0; // where the last loop stopped being read
    EXPECT_TRUE (near (paintOf (*s).getPixelAt (px, py), fill));
    s->mouseDown (mouseAt (*s, 20.0f, 13.0f));
    EXPECT_TRUE (processor.demoPlaying.load());
    EXPECT_TRUE (near (paintOf (*s).getPixelAt (px, py), lit)) << "the stop square shows while playing";

    processor.demoPosition = 48000.0; // a second played
    s->mouseDown (mouseAt (*s, 20.0f, 13.0f));
    EXPECT_FALSE (processor.demoPlaying.load());
    EXPECT_EQ (processor.demoPosition, 0.0);
    EXPECT_TRUE (near (paintOf (*s).getPixelAt (px, py), fill)) << "the play triangle is back";
}

TEST_F (DemoStripTest, OnlyClicksOnTheButtonAwayFromTheEdgesToggle)
{
    auto s = strip ({ "Night Ride 1" });
    // The pairs sit on both sides of each limit: y toggles from 2 to 23 but not at 1 or 24, and x
    // toggles from 0 to 45 but not at 46, where the button ends.
    const struct
    {
        float x, y;
        bool toggles;
    } clicks[] = { { 20, 1, false }, { 20, 24, false }, { 20, 2, true },   { 20, 23, true },
                   { 45, 13, true }, { 46, 13, false }, { 0, 13, true }, { 300, 13, false } };
    for (const auto& c : clicks)
    {
        // The playing state carries over from click to click, so each one is compared with the
        // state just before it: (20, 2) starts the player and (20, 23) stops it again.
        const bool before = processor.demoPlaying.load();
        s->mouseDown (mouseAt (*s, c.x, c.y));
        EXPECT_EQ (processor.demoPlaying.load() != before, c.toggles) << c.x << ", " << c.y;
    }
}

TEST_F (DemoStripTest, TheArrowsStepWithinTheListAndStopAtItsEnds)
{
    auto s = strip ({ "One", "Two", "Three" });
    auto& selector = s->getSelector();
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (56, 0, 190, 26));
    std::vector<int> changes;
    selector.onChange = [&changes] (int i) { changes.push_back (i); };

    const auto left = selector.leftArrowArea().getCentre().toFloat();
    const auto right = selector.rightArrowArea().getCentre().toFloat();
    selector.mouseDown (mouseAt (selector, left.x, left.y));
    EXPECT_TRUE (changes.empty()) << "the first loop has nothing before it";
    // Starting from index 0, the first two clicks report 1 and 2. The third finds no further loop
    // and must not report 2 again, nor wrap round to 0.
    for (int i = 0; i < 3; ++i)
        selector.mouseDown (mouseAt (selector, right.x, right.y));
    EXPECT_EQ (changes, (std::vector<int> { 1, 2 })) << "the last loop has nothing after it";
    selector.mouseDown (mouseAt (selector, left.x, left.y));
    EXPECT_EQ (selector.selected, 1);
}

TEST_F (DemoStripTest, TheFieldOpensTheLoopMenuAndAChoiceLoadsThatLoop)
{
    auto s = strip ({ "One", "Two", "Three" });
    auto& selector = s->getSelector();
    juce::PopupMenu shown;
    std::function<void (int)> callback;
    // The hook receives the menu in place of the screen and keeps its callback, so the test can
    // read the items first and then answer as the user would.
    tw::setMenuHook ([&] (const juce::PopupMenu& m, const juce::PopupMenu::Options&, std::function<void (int)> cb) {
        shown = m;
        callback = std::move (cb);
    });
    std::vector<int> changes;
    selector.onChange = [&changes] (int i) { changes.push_back (i); };
    const auto field = selector.fieldArea().getCentre().toFloat();
    selector.mouseDown (mouseAt (selector, field.x, field.y));
    ASSERT_TRUE (callback != nullptr);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (shown); it.next();)
        texts.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (texts, juce::StringArray ({ "One*", "Two", "Three" }));
    // A popup menu answers 0 when it is dismissed, which must change nothing. Item ids therefore
    // start at 1, and answer 3 means index 2.
    callback (0);
    callback (3);
    EXPECT_EQ (changes, std::vector<int> { 2 });
}

TEST_F (DemoStripTest, WithoutLoopsTheChooserShowsADimDashAndOpensNoMenu)
{
    bool menuOpened = false;
    tw::setMenuHook ([&] (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>) { menuOpened = true; });
    auto empty = strip ({});
    auto& selector = empty->getSelector();
    const auto field = selector.fieldArea();
    selector.mouseDown (mouseAt (selector, static_cast<float> (field.getCentreX()), 13.0f));
    EXPECT_FALSE (menuOpened);
    const auto right = selector.rightArrowArea().getCentre().toFloat();
    selector.mouseDown (mouseAt (selector, right.x, right.y));
    EXPECT_EQ (selector.selected, 0);

    // Inside the field's outline: a dash no brighter than the dim colour, centred.
    const auto inner = field.reduced (3);
    const auto ink = inkOf (paintOf (selector), inner);
    EXPECT_GT (ink.brightest, fill.getPerceivedBrightness() + 0.1f);
    // The two limits enclose the dash: clearly brighter than the field, so something is drawn, but
    // no brighter than dim, so it cannot be a title.
    EXPECT_LT (ink.brightest, dim.getPerceivedBrightness() + 0.03f);
    EXPECT_NEAR (ink.centreX, static_cast<float> (inner.getCentreX()), 2.0f);
    const auto dashWidth = tw::ui::textWidth (juce::String::fromUTF8 ("\xe2\x80\x94"), tw::ui::font (8.0f), 0.03f);
    EXPECT_NEAR (ink.width, dashWidth, 2.0f) << "one dash of the interface font";

    auto listed = strip ({ "Night Ride 1" });
    // Both strips have the default size, so the field found in the empty one is also the right
    // area to look at here.
    EXPECT_GT (inkOf (paintOf (listed->getSelector()), inner).brightest, bright.getPerceivedBrightness() - 0.1f)
        << "a title shows in the bright colour";
}

TEST_F (DemoStripTest, TheDemoLabelNeedsRoomRightOfTheChooser)
{
    // The chooser ends at 56 + 190 = 246, and the count starts 10 px further on. A strip of 320
    // leaves 64 px for the label and one of 259 only 3; at 250 the area is empty and counts as 0.
    const auto labelPixels = [this] (int w) {
        auto s = strip ({ "One" }, w);
        return pixelsNear (paintOf (*s), { 256, 0, std::max (w - 256, 0), 26 }, dim);
    };
    EXPECT_GT (labelPixels (320), 4);
    EXPECT_EQ (labelPixels (259), 0);
    EXPECT_EQ (labelPixels (250), 0);
}

// The editor shows the strip under the footer exactly while it offers the demo player.
TEST (DemoStripInEditor, TheStripSitsUnderTheFooterOnlyWhileShown)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tw-demo-strip-home");
    home.deleteRecursively();
    const juce::String oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto& list = tw::loops::demoLoops (false);
    const auto loop = home.getChildFile (list.folder).getChildFile (list.files[0]);
    // File::create also makes the missing parent folders. It leaves an empty file, which will do
    // because the checks below concern visibility and the playing flag, not sound.
    loop.create();

    // The product refers to this text through c_str(), so the string is static and outlives each
    // user of the record. A name of its own also keeps the stored preference apart from other
    // rigs.
    static const std::string name = "Demo Strip Rig";
    tw::Product product = tw::rigProduct();
    product.name = name.c_str();
    auto& store = vardo::appkit::SettingsStore::forName (product);
    ASSERT_TRUE (store.set (tw::keys::show_demo_player, true));
    {
        // The preference is already stored when the editor is built. The scope ends both objects,
        // the editor first, before HOME is put back and the folder deleted.
        tw::AmpProcessor processor (product);
        std::unique_ptr<tw::AmpEditor> editor (dynamic_cast<tw::AmpEditor*> (processor.createEditor()));
        ASSERT_TRUE (editor->isDemoShown());
        auto& strip = editor->getDemoStrip();
        EXPECT_TRUE (strip.isVisible());
        const int w = editor->getDesignWidth();
        // The y works out at 538, so the strip covers 538 to 564 and starts at the same 2 px inset
        // as the top bar.
        EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (2, 540 - 124 + 122, w, 26));
        EXPECT_EQ (strip.getSelector().items, list.titles);

        // Space and the strip's button work the same flag, and the button shows it.
        EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_TRUE (processor.demoPlaying.load());
        strip.mouseDown (mouseAt (strip, 20.0f, 13.0f));
        EXPECT_FALSE (processor.demoPlaying.load());

        ASSERT_TRUE (store.set (tw::keys::show_demo_player, false));
        // The editor is told to read the preferences again after the store has changed; the
        // strip's visibility is checked only after this call.
        editor->applyViewSettings();
        EXPECT_FALSE (strip.isVisible());
    }
    setenv ("HOME", oldHome.toRawUTF8(), 1);
    home.deleteRecursively();
}
} // namespace
