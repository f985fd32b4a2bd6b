/*
 * Checks the frame that surrounds an editor block: its layout, the outline with a gap for the
 * title, the power switch and the menus that start with ON. A small subclass records the body area
 * and power changes the frame reports, and a catcher takes the place of real popup menus through
 * the global menu hook. Power travels through a host parameter: the tests change it from the host
 * side and watch the frame, or click the frame and watch the parameter and its gestures. Menu
 * answers are given by hand, even after the frame is gone.
 */
#include "TreeHost.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonewell
{
namespace
{
struct RecordingFrame : BlockFrame
{
    using BlockFrame::BlockFrame;
    void layoutBody (juce::Rectangle<int> area) override { body = area; }
    void powerChanged (bool) override { ++powerChanges; }
    // Starts at an impossible area, so a layout call that never came cannot pass for an empty
    // body.
    juce::Rectangle<int> body { -1, -1, -1, -1 };
    int powerChanges = 0;
};

// A menu the hook caught: its items and the callback that answers it.
struct CaughtMenu
{
    // The hook captures this object's address, so it must stay where it is while the hook is set.
    // Each new menu replaces the last one, and its callback is stored unanswered so that a test
    // decides when to run it, and with which id.
    CaughtMenu()
    {
        setMenuHook ([this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
            items.clear();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                items.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator, item.isSectionHeader });
            }
            answer = std::move (callback);
        });
    }
    // Clears the hook in the destructor, so it is also gone when an ASSERT leaves a test early.
    ~CaughtMenu() { setMenuHook (nullptr); }

    struct Item
    {
        int id;
        juce::String text;
        bool ticked, separator, header;
    };
    std::vector<Item> items;
    std::function<void (int)> answer;
};

// Accepts any violet tint, including the outline blended over the fill. Requiring less green than
// blue rules out greys and white.
bool violetish (juce::Colour c)
{
    return c.getBlue() > 150 && c.getRed() > 100 && c.getGreen() < c.getBlue();
}
} // namespace

TEST (BlockFrame, BodyAndTitleLayout)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> body;
    };
    // The body loses 12 px at each side and 34 px in height: 200 x 100 leaves 176 x 66. At 100 x
    // 30 the height would be -4, and is held at 0.
    const Case cases[] = {
        { 200, 100, { 12, 23, 176, 66 } },
        { 100, 30, { 12, 23, 76, 0 } }, // never a negative height
        { 10, 5, { 12, 23, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        RecordingFrame frame ("comp", 1);
        frame.setSize (c.w, c.h);
        EXPECT_EQ (frame.body, c.body) << c.w << "x" << c.h;
    }

    RecordingFrame frame ("reverb", 1);
    const int width = static_cast<int> (std::lround (ui::textWidth ("REVERB", ui::font (14.0f), 0.15f))) + 1;
    EXPECT_EQ (frame.titleBounds(), juce::Rectangle<int> (18, 1, width, 22)) << "measured in capitals";
    // Capitals are for drawing and measuring; the stored title keeps its spelling.
    EXPECT_EQ (frame.getTitle(), "reverb");
}

TEST (BlockFrame, OutlineOpensBehindTheTitle)
{
    RecordingFrame frame ("Delay", 1);
    // The switch sits to the right of the title, where this test reads the outline's pixels.
    frame.setHasPowerButton (false);
    frame.setSize (300, 120);
    const auto image = frame.createComponentSnapshot (frame.getLocalBounds(), true, 1.0f);
    const auto t = frame.titleBounds();
    // The top edge runs at y 12..13; it is open from 6 px left of the title to 6 px right of it.
    EXPECT_TRUE (violetish (image.getPixelAt (t.getX() - 9, 12))) << image.getPixelAt (t.getX() - 9, 12).toDisplayString (true);
    EXPECT_FALSE (violetish (image.getPixelAt (t.getX() - 4, 12)));
    EXPECT_FALSE (violetish (image.getPixelAt (t.getRight() + 4, 12)));
    EXPECT_TRUE (violetish (image.getPixelAt (t.getRight() + 9, 12)));
    // The left edge is the outline at alpha 0.8 over the gradient fill.
    EXPECT_TRUE (violetish (image.getPixelAt (0, 60)));
}

TEST (BlockFrame, OffDimsChildrenBehindAShieldExceptKeptLitOnes)
{
    test::TreeHost host ({ { "fx_on", true } });
    RecordingFrame frame ("fx", 1);
    juce::Component knob, lamp;
    frame.addAndMakeVisible (knob);
    frame.addAndMakeVisible (lamp);
    frame.keepLit (&lamp);
    frame.setSize (200, 120);
    knob.setBounds (20, 30, 40, 40);
    lamp.setBounds (100, 30, 40, 40);
    frame.attachPower (host["fx_on"]);
    EXPECT_TRUE (frame.isOn());
    EXPECT_FALSE (frame.shieldShown());

    host["fx_on"].setValueNotifyingHost (0.0f);
    EXPECT_FALSE (frame.isOn());
    EXPECT_EQ (frame.powerChanges, 1);
    // JUCE stores a component's alpha in 8 bits, so 0.33 comes back as 84 / 255 = 0.3294; the
    // tolerance covers that.
    EXPECT_NEAR (knob.getAlpha(), 0.33f, 0.003f);
    EXPECT_FLOAT_EQ (lamp.getAlpha(), 1.0f);
    ASSERT_TRUE (frame.shieldShown());
    // The last child is the front one, so the shield receives clicks before the controls beneath
    // it.
    auto* shield = frame.getChildComponent (frame.getNumChildComponents() - 1);
    // (110, 40) is within the lamp and (30, 40) within the knob: the shield lets the first through
    // and catches the second.
    EXPECT_FALSE (shield->hitTest (110, 40)) << "a kept-lit child stays usable";
    EXPECT_TRUE (shield->hitTest (30, 40));

    juce::Component late;
    frame.addAndMakeVisible (late);
    EXPECT_NEAR (late.getAlpha(), 0.33f, 0.003f) << "a child added while off is dimmed";
    EXPECT_EQ (frame.getChildComponent (frame.getNumChildComponents() - 1), shield) << "the shield stays on top";

    host["fx_on"].setValueNotifyingHost (0.0f);
    EXPECT_EQ (frame.powerChanges, 1) << "the same state changes nothing";
    host["fx_on"].setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (knob.getAlpha(), 1.0f);
    EXPECT_FALSE (frame.shieldShown());
}

TEST (BlockFrame, PowerSwitchHitBox)
{
    test::TreeHost host ({ { "fx_on", true } });
    struct Case
    {
        juce::Point<float> at;
        bool toggles;
    };
    // For this title the switch covers x 40 to 81 and y 1 to 22. The cases take two opposite
    // corners inside it and points one pixel outside on the right, below and on the left.
    const Case cases[] = { { { 40, 1 }, true }, { { 81, 22 }, true }, { { 82, 1 }, false }, { { 40, 23 }, false }, { { 39, 5 }, false } };
    for (const auto& c : cases)
    {
        // Back on for each case, as the one before may have switched it off.
        host["fx_on"].setValueNotifyingHost (1.0f);
        RecordingFrame frame ("fx", 1);
        frame.setSize (100, 80);
        frame.attachPower (host["fx_on"]);
        test::GestureCount gestures (host["fx_on"]);
        frame.mouseDown (test::mouseAt (frame, c.at));
        EXPECT_EQ (host["fx_on"].getValue() < 0.5f, c.toggles) << c.at.toString();
        // A toggle is wrapped in one begin and one end, which hosts use to record automation; a
        // miss must not open a gesture.
        EXPECT_EQ (gestures.begins, c.toggles ? 1 : 0);
        EXPECT_EQ (gestures.ends, gestures.begins);
    }

    // Without the switch, clicks in its place do nothing.
    RecordingFrame bare ("fx", 1);
    bare.setSize (100, 80);
    bare.attachPower (host["fx_on"]);
    bare.setHasPowerButton (false);
    host["fx_on"].setValueNotifyingHost (1.0f);
    bare.mouseDown (test::mouseAt (bare, { 50, 10 }));
    EXPECT_GT (host["fx_on"].getValue(), 0.5f);
}

TEST (BlockFrame, EveryMenuInsideABlockStartsWithOn)
{
    test::TreeHost host ({ { "fx_on", true } });
    RecordingFrame frame ("fx", 1);
    juce::Component selector;
    frame.addAndMakeVisible (selector);
    frame.attachPower (host["fx_on"]);

    CaughtMenu caught;
    juce::PopupMenu menu;
    menu.addItem (1, "Plate");
    menu.addItem (2, "Hall");
    int chosen = -1;
    onfirst::show (menu, &selector, {}, [&] (int id) { chosen = id; });

    // ON and a separator come before the menu's own two items. The block is found from the
    // component the menu belongs to, here a child of the frame.
    ASSERT_EQ (caught.items.size(), 4u);
    EXPECT_EQ (caught.items[0].id, onfirst::onItemId);
    EXPECT_EQ (caught.items[0].text, "ON");
    EXPECT_TRUE (caught.items[0].ticked);
    EXPECT_TRUE (caught.items[1].separator);
    EXPECT_EQ (caught.items[2].text, "Plate");

    test::GestureCount gestures (host["fx_on"]);
    caught.answer (onfirst::onItemId);
    EXPECT_LT (host["fx_on"].getValue(), 0.5f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (chosen, -1) << "the ON item never reaches the menu's own callback";

    onfirst::show (menu, &selector, {}, [&] (int id) { chosen = id; });
    // Closing without a choice gives 0, which does reach the menu's own callback, unlike the ON
    // item.
    caught.answer (0);
    EXPECT_EQ (chosen, 0);

    // Outside any block the menu is shown unchanged.
    juce::Component loose;
    onfirst::show (menu, &loose, {}, nullptr);
    // The same menu was shown twice inside the block and still has two items, so ON was not added
    // to the caller's menu.
    ASSERT_EQ (caught.items.size(), 2u);
    EXPECT_EQ (caught.items[0].text, "Plate");
}

TEST (BlockFrame, PowerMenuWithAndWithoutAParameter)
{
    CaughtMenu caught;
    RecordingFrame plain ("Delay", 1);
    plain.showPowerMenu ({ 10, 10 });
    ASSERT_EQ (caught.items.size(), 2u);
    EXPECT_TRUE (caught.items[0].header);
    EXPECT_EQ (caught.items[0].text, "DELAY");
    EXPECT_EQ (caught.items[1].text, "ON");
    // Without a parameter the frame keeps the state itself, and its ON item has id 1.
    caught.answer (1);
    EXPECT_FALSE (plain.isOn());

    test::TreeHost host ({ { "fx_on", true } });
    RecordingFrame bound ("Delay", 1);
    bound.attachPower (host["fx_on"]);
    bound.showPowerMenu ({ 10, 10 });
    ASSERT_EQ (caught.items.size(), 3u);
    // Once a parameter is attached, the order is ON, a separator, then the header with the title.
    EXPECT_EQ (caught.items[0].text, "ON");
    EXPECT_TRUE (caught.items[1].separator);
    EXPECT_TRUE (caught.items[2].header);

    // A menu answered after its block is gone changes nothing.
    auto doomed = std::make_unique<RecordingFrame> ("Delay", 1);
    doomed->attachPower (host["fx_on"]);
    doomed->showPowerMenu ({ 10, 10 });
    doomed.reset();
    // The callback outlives the frame here, so it has to notice that the frame is gone before it
    // touches the parameter.
    const float before = host["fx_on"].getValue();
    caught.answer (onfirst::onItemId);
    EXPECT_EQ (host["fx_on"].getValue(), before);
}
} // namespace tonewell
