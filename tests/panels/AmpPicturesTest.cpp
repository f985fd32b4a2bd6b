// The AMP station's pictures over a rig processor: which picture shows and where the choice
// is kept, the analysis order each picture asks for, the picture menu, clicks on the
// picture, the slots for pictures drawn elsewhere, and the whole-screen view in a real
// window.
#include "../processor/RigProcessorFixture.h"
#include "editor/UiText.h"
#include "panels/CapturedBlockPanel.h"
#include "editor/DeviceScope.h"
#include "panels/TonePicture.h"
#include "panels/ScopeTheater.h"

#include <gtest/gtest.h>

namespace tw = tonewell;

namespace
{
using tw::CapturedBlockPanel;
using tw::DeviceScope;
using tw::DeviceSheet;

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    auto p = tw::test::ampOnlyRig (256);
    p->timerCallback();
    return p;
}

std::unique_ptr<CapturedBlockPanel> makePanel (tw::AmpProcessor& p, int height = 300)
{
    auto panel = std::make_unique<CapturedBlockPanel> (p, p.getCapturedBlock(), "Amp", "preamp", 0, p.getPostEqTap(), p.getPreEqTap());
    panel->setBounds (0, 0, 900, height);
    return panel;
}

juce::MouseEvent pictureMouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at,
                             now, 1, false);
}

// The menu's items as "text id ticked enabled", separators as "--", headers as "#text".
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            out.add ("--");
        else if (item.isSectionHeader)
            out.add ("#" + item.text);
        else
            out.add (item.text + " " + juce::String (item.itemID) + (item.isTicked ? " ticked" : "") + (item.isEnabled ? "" : " disabled"));
    }
    return out;
}

juce::Image photoOf (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    return image;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// A component standing for a picture drawn by another part of the program.
struct Plugged : juce::Component
{
};
} // namespace

// The picture choice is kept in the parameter-state tree: read once when the panel is made
// (the EQ page when none is stored, out-of-range values clamped), written by every change,
// and carried through the processor's saved state.
TEST (AmpPictures, ChoiceIsStoredClampedAndRestored)
{
    auto p = makeProcessor();
    auto& state = p->getParameterTree().state;
    const auto key = CapturedBlockPanel::vizKey ("preamp");
    EXPECT_EQ (key.toString(), "preamp_viz");
    struct Case
    {
        juce::var stored;
        int viz;
    };
    for (const auto& c : { Case { {}, 7 }, Case { 9, 7 }, Case { -2, 0 }, Case { 4, 4 } })
    {
        if (c.stored.isVoid())
            state.removeProperty (key, nullptr);
        else
            state.setProperty (key, c.stored, nullptr);
        EXPECT_EQ (makePanel (*p)->getViz(), c.viz) << c.stored.toString();
    }

    auto panel = makePanel (*p);
    panel->setViz (2);
    EXPECT_EQ ((int) state.getProperty (key), 2);
    panel->setViz (12);
    EXPECT_EQ ((int) state.getProperty (key), 7);
    panel->setViz (1);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);

    auto restored = makeProcessor();
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (makePanel (*restored)->getViz(), 1);
}

// Only the chosen picture shows, over the picture area; the EQ curve only on the EQ page.
// The page tag names the picture; the half tag shows only on WAVE.
TEST (AmpPictures, OnlyTheChosenPictureShows)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    for (int viz = 0; viz <= 7; ++viz)
    {
        panel->setViz (viz);
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ (panel->getPicture (i)->isVisible(), i == viz) << viz << " " << i;
            EXPECT_EQ (panel->getPicture (i)->getBounds(), panel->getPictureArea());
        }
        EXPECT_EQ (panel->getEq().curve.isVisible(), viz == 7);
        EXPECT_EQ (panel->getPageTag().label, CapturedBlockPanel::pictureName (viz, false));
        EXPECT_EQ (panel->getHalfTag().isVisible(), viz == 4);
        const auto tagW = juce::roundToInt (tw::ui::textWidth (panel->getPageTag().label, tw::ui::font (13.0f), 0.12f) + 34.0f);
        EXPECT_EQ (panel->getPageTag().getBounds(),
                   juce::Rectangle<int> (panel->getPictureArea().getX() + 6, panel->getPictureArea().getY() + 4, tagW, 20));
    }
    EXPECT_EQ (CapturedBlockPanel::pictureName (7, true), "EQ RIG");
    // The WAVE scope follows the half tag.
    auto& wave = dynamic_cast<DeviceScope&> (*panel->getPicture (4));
    EXPECT_TRUE (wave.halfView);
    panel->getHalfTag().on = false;
    panel->getHalfTag().onToggle();
    EXPECT_FALSE (wave.halfView);
}

// The analysis that feeds TONE runs at 16384 points only while TONE is expanded or shown
// whole-screen (or the EQ page is shown whole-screen); everything else uses 2048.
TEST (AmpPictures, AnalysisOrderFollowsThePicture)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    struct Case
    {
        int viz;
        bool expanded, whole;
        int order;
    };
    for (const auto& c : { Case { 3, false, false, 11 }, Case { 3, true, false, 14 }, Case { 7, true, false, 11 }, Case { 0, true, false, 11 },
                           Case { 3, false, true, 14 }, Case { 7, false, true, 14 }, Case { 4, false, true, 11 }, Case { 7, false, false, 11 } })
    {
        if (c.whole && ! hasDisplay())
            continue; // the whole-screen cases need a display (run under Xvfb)
        panel->setViz (c.viz);
        panel->setPictureExpanded (c.expanded);
        if (c.whole)
            panel->openTheater();
        EXPECT_EQ (p->spectrumOrder.load(), c.order) << c.viz << c.expanded << c.whole;
        panel->closeTheater();
        panel->setPictureExpanded (false);
        EXPECT_EQ (p->spectrumOrder.load(), 11);
    }
}

// The picture menu: WHOLE SCREEN, the pictures with the current one ticked, PHOTO by the
// photo-fit rule, RESET only on the EQ page.
TEST (AmpPictures, PictureMenuItems)
{
    auto p = makeProcessor();
    // The panel height at which the DEVICE picture's inner height is 200.
    const int roomy = 300 + 212 - makePanel (*p)->getPictureArea().getHeight();
    struct Case
    {
        int height; // of the panel
        bool photo;
        int viz;
        const char* items;
    };
    const char* head = "WHOLE SCREEN 9|--|#PICTURE|";
    for (const auto& c : {
             // No photo, DEVICE inner height under 200: PHOTO offered but disabled.
             Case { roomy - 1, false, 7, "EQ 8 ticked|SHAPE 1|ENVELOPE 2|TRANSFER 3|TONE 4|WAVE 5|DEVICE 6|PHOTO 7 disabled|--|RESET 11" },
             Case { roomy - 1, false, 0, "EQ 8|SHAPE 1 ticked|ENVELOPE 2|TRANSFER 3|TONE 4|WAVE 5|DEVICE 6|PHOTO 7 disabled" },
             // No photo, inner height 200 or more: the sheet has room, PHOTO is not offered.
             Case { roomy, false, 5, "EQ 8|SHAPE 1|ENVELOPE 2|TRANSFER 3|TONE 4|WAVE 5|DEVICE 6 ticked" },
             // A photo that does not fit beside or under the text: PHOTO of its own.
             Case { 300, true, 6, "EQ 8|SHAPE 1|ENVELOPE 2|TRANSFER 3|TONE 4|WAVE 5|DEVICE 6|PHOTO 7 ticked" },
             // A tall panel: the photo sits under the text, DEVICE stands for both.
             Case { 600, true, 6, "EQ 8|SHAPE 1|ENVELOPE 2|TRANSFER 3|TONE 4|WAVE 5|DEVICE 6 ticked" },
             Case { 600, true, 5, "EQ 8|SHAPE 1|ENVELOPE 2|TRANSFER 3|TONE 4|WAVE 5|DEVICE 6 ticked" } })
    {
        auto panel = makePanel (*p, c.height);
        // A wide photo: beside the text only on a wide picture, under it only on a tall one.
        panel->setDeviceSheet ({ {}, { "A", "B", "C" }, { "D" }, c.photo ? photoOf (1200, 400) : juce::Image() });
        panel->setViz (c.viz);
        EXPECT_EQ (itemsOf (panel->vizMenu()).joinIntoString ("|"), head + juce::String (c.items)) << c.height << " " << c.viz;
    }
}

// What each menu choice does.
TEST (AmpPictures, PictureMenuChoices)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    panel->setViz (0);
    panel->vizMenuChosen (0, false); // dismissed
    EXPECT_EQ (panel->getViz(), 0);
    panel->vizMenuChosen (5, false);
    EXPECT_EQ (panel->getViz(), 4);
    panel->vizMenuChosen (8, false); // EQ without the device's own tone
    EXPECT_EQ (panel->getViz(), 7);

    // RESET returns the EQ to its defaults.
    auto* low = p->getParameterTree().getParameter ("preamp_eq_hpf_on");
    ASSERT_NE (low, nullptr);
    const float start = low->getDefaultValue();
    low->setValueNotifyingHost (1.0f - start);
    panel->vizMenuChosen (11, false);
    EXPECT_EQ (low->getValue(), start);

    // The menu shown through the block's menu path, chosen after the panel is gone: ignored.
    std::function<void (int)> later;
    tw::setMenuHook ([&later] (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> cb) { later = cb; });
    panel->showVizMenu ({ 10, 10 });
    tw::setMenuHook ({});
    ASSERT_TRUE (later != nullptr);
    later (2);
    EXPECT_EQ (panel->getViz(), 1);
    tw::setMenuHook ([&later] (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> cb) { later = cb; });
    panel->showVizMenu ({ 10, 10 });
    tw::setMenuHook ({});
    panel.reset();
    later (9); // no crash, no window
}

// Plain clicks on the picture walk 0..5, then PHOTO only while it is a picture of its own,
// then the EQ page; a popup click on a guitar product opens the picture menu.
TEST (AmpPictures, ClicksCycleThePictures)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    const auto at = panel->getPictureArea().getCentre().toFloat();
    for (const bool photo : { false, true })
    {
        panel->setDeviceSheet ({ {}, { "A", "B", "C" }, {}, photo ? photoOf (1200, 400) : juce::Image() });
        panel->setViz (0);
        juce::String walk = "0";
        for (int i = 0; i < 8; ++i)
        {
            panel->mouseDown (pictureMouseAt (*panel, at));
            walk << " " << panel->getViz();
            if (panel->getViz() == 0)
                break;
        }
        EXPECT_EQ (walk, photo ? "0 1 2 3 4 5 6 7 0" : "0 1 2 3 4 5 7 0");
    }
    int menus = 0;
    tw::setMenuHook ([&menus] (const juce::PopupMenu& m, const juce::PopupMenu::Options&, std::function<void (int)>) {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            menus += it.getItem().text == "WHOLE SCREEN" ? 1 : 0;
    });
    panel->mouseDown (pictureMouseAt (*panel, at, juce::ModifierKeys::rightButtonModifier));
    tw::setMenuHook ({});
    EXPECT_EQ (menus, 1);
}

// Whether the device's photo fits on the DEVICE picture with its text.
TEST (AmpPictures, PhotoFitRule)
{
    const std::vector<CapturedBlockPanel::CircuitPart> none, tubes { { 1, 2 } };
    const juce::StringArray three { "A", "B", "C" }, one { "D" }, empty;
    struct Case
    {
        float w, h;
        bool photo;
        const std::vector<CapturedBlockPanel::CircuitPart>* parts;
        const juce::StringArray* b;
        bool fits;
    };
    // Beside: text needs 22 + 2 x 17 = 56 (+26 with parts); the photo (3:2) is 1.5 h wide.
    // Under: all lines 22 + 4 x 17 = 90 (+56 with parts), then 14 + 120.
    for (const auto& c : { Case { 100, 199, false, &none, &empty, false }, Case { 100, 200, false, &none, &empty, true },
                           Case { 300, 100, true, &none, &empty, false },   // 300 - 150 - 14 = 136 < 150: not beside
                           Case { 100, 223, true, &none, &one, false },     // 90 + 134 = 224 needed
                           Case { 100, 224, true, &none, &one, true },
                           Case { 314, 100, true, &none, &empty, true },    // 314 - 150 - 14 = 150: beside
                           Case { 313, 100, true, &none, &empty, false },
                           Case { 400, 81, true, &tubes, &empty, false },    // beside needs 82 with parts
                           Case { 600, 82, true, &tubes, &empty, true } })
    {
        const bool fits = DeviceSheet::photoFits ({ *c.parts, three, *c.b, c.photo ? photoOf (300, 200) : juce::Image() }, { c.w, c.h });
        EXPECT_EQ (fits, c.fits) << c.w << "x" << c.h;
    }
}

// PHOTO chosen while the photo has a page of its own; a device without one sends the
// picture back to DEVICE.
TEST (AmpPictures, PhotoFallsBackToDeviceWhenThePhotoGoes)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    panel->setDeviceSheet ({ {}, { "A", "B", "C" }, { "D" }, photoOf (1200, 400) });
    ASSERT_TRUE (panel->photoIsSeparate());
    panel->setViz (6);
    ASSERT_EQ (panel->getViz(), 6);
    // While the next device's photo is still being read, PHOTO stays; once it is known
    // to be missing, DEVICE shows.
    panel->setDeviceSheet ({ {}, { "A", "B", "C" }, { "D" }, {}, true });
    EXPECT_EQ (panel->getViz(), 6);
    panel->setDeviceSheet ({ {}, { "A", "B", "C" }, { "D" }, {} });
    EXPECT_EQ (panel->getViz(), 5);

    // On a tall panel the photo fits on DEVICE: PHOTO stays chosen (the menu ticks DEVICE).
    auto tall = makePanel (*p, 600);
    tall->setDeviceSheet ({ {}, { "A", "B", "C" }, { "D" }, photoOf (1200, 400) });
    ASSERT_FALSE (tall->photoIsSeparate());
    tall->setViz (6);
    tall->setDeviceSheet ({ {}, { "A", "B", "C" }, { "D" }, photoOf (1200, 400) });
    EXPECT_EQ (tall->getViz(), 6);
}

// A picture drawn elsewhere plugs into its slot: the panel shows it in place of the empty
// scope, it takes no clicks, and the whole-screen view gets its own copy.
TEST (AmpPictures, PicturesPlugIntoTheirSlots)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    EXPECT_NE (dynamic_cast<tw::TonePicture*> (panel->getPicture (3)), nullptr) << "the panel's own TONE";
    EXPECT_NE (dynamic_cast<DeviceSheet*> (panel->getPicture (5)), nullptr) << "and its own DEVICE";
    EXPECT_NE (dynamic_cast<DeviceScope*> (panel->getPicture (4)), nullptr);
    int made = 0;
    panel->setPictureFactory (3, [&made] {
        ++made;
        return std::make_unique<Plugged>();
    });
    panel->setViz (3);
    auto* tone = dynamic_cast<Plugged*> (panel->getPicture (3));
    ASSERT_NE (tone, nullptr);
    EXPECT_TRUE (tone->isVisible());
    EXPECT_EQ (tone->getBounds(), panel->getPictureArea());
    bool self = true, children = true;
    tone->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    if (! hasDisplay())
        GTEST_SKIP() << "the whole-screen view needs a display (run under Xvfb)";
    panel->openTheater();
    ASSERT_NE (panel->getTheater(), nullptr);
    EXPECT_NE (dynamic_cast<Plugged*> (&panel->getTheater()->getPicture()), nullptr);
    EXPECT_EQ (made, 2);
    panel->closeTheater();
}

// The whole-screen view is a real window over the main display: opened from the EQ page it
// shows TONE; the panel's own pictures step aside; Escape closes it and Shift+Escape does
// not; a click on the picture closes it; a second open while one shows does nothing.
TEST (AmpPictures, WholeScreenViewInAWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under Xvfb)";
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    panel->setViz (7);
    panel->openTheater();
    auto* theater = panel->getTheater();
    ASSERT_NE (theater, nullptr);
    EXPECT_TRUE (theater->isOnDesktop());
    EXPECT_TRUE (theater->isVisible());
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (theater->getScreenBounds(), display->userArea);
    EXPECT_EQ (theater->shownPicture(), 3);
    auto& tone = dynamic_cast<tw::TonePicture&> (theater->getPicture());
    EXPECT_EQ (tone.getBounds(), theater->getLocalBounds().reduced (24));
    EXPECT_EQ (p->spectrumOrder.load(), 14);
    EXPECT_EQ (tone.getOrder(), 14) << "the whole-screen TONE runs the fine analysis";
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE (panel->getPicture (i)->isVisible());
    EXPECT_FALSE (panel->getEq().curve.isVisible());

    panel->openTheater();
    EXPECT_EQ (panel->getTheater(), theater);

    EXPECT_FALSE (theater->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (theater->keyPressed (juce::KeyPress ('a')));
    EXPECT_NE (panel->getTheater(), nullptr);
    EXPECT_TRUE (theater->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel->getTheater(), nullptr);
    EXPECT_EQ (panel->getViz(), 7);
    EXPECT_TRUE (panel->getEq().curve.isVisible());
    EXPECT_EQ (p->spectrumOrder.load(), 11);
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);

    // From WAVE: the half tag's state goes along; a click on the picture closes the view.
    panel->setViz (4);
    panel->getHalfTag().on = false;
    panel->getHalfTag().onToggle();
    panel->openTheater();
    ASSERT_NE (panel->getTheater(), nullptr);
    auto& wave = dynamic_cast<DeviceScope&> (panel->getTheater()->getPicture());
    EXPECT_EQ (wave.mode, 4);
    EXPECT_FALSE (wave.halfView);
    EXPECT_EQ (p->spectrumOrder.load(), 11);
    auto* open = panel->getTheater();
    open->mouseDown (pictureMouseAt (*open, wave.getBounds().getCentre().toFloat()));
    EXPECT_EQ (panel->getTheater(), nullptr);
    EXPECT_TRUE (panel->getPicture (4)->isVisible());

    // The panel going away takes an open view with it.
    panel->openTheater();
    panel.reset();
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
}

// The corner tags come in while the mouse is over the picture (2/15 a tick) and go when it
// leaves (1/15 a tick) or while the whole-screen view is open; a block switched off shows
// them at a third. They take clicks only while they show.
TEST (AmpPictures, CornerTagsFadeWithTheMouse)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the mouse position needs a display (run under Xvfb)";
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    panel->addToDesktop (0);
    panel->setVisible (true);
    auto& tag = panel->getPageTag();
    // Ticks are called here, so the message loop is not run (it would tick the panel too).
    auto mouseTo = [&panel] (juce::Point<int> local) { juce::Desktop::setMousePosition (panel->localPointToGlobal (local)); };
    auto clicks = [] (juce::Component& c) {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self;
    };
    EXPECT_EQ (tag.getAlpha(), 0.0f);
    EXPECT_FALSE (clicks (tag));

    mouseTo (panel->getPictureArea().getCentre());
    for (int i = 0; i < 4; ++i)
        panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 8.0f / 15.0f, 0.01f);
    EXPECT_TRUE (clicks (tag));
    for (int i = 0; i < 4; ++i)
        panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 1.0f, 0.01f);
    EXPECT_NEAR (panel->getExpandTag().getAlpha(), 1.0f, 0.01f);

    p->getParameterTree().getParameter ("preamp_on")->setValueNotifyingHost (0.0f);
    panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 0.33f, 0.01f);
    p->getParameterTree().getParameter ("preamp_on")->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (tag.getAlpha(), 1.0f, 0.01f);

    mouseTo ({ 2, 2 });
    for (int i = 0; i < 3; ++i)
        panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 12.0f / 15.0f, 0.01f);

    mouseTo (panel->getPictureArea().getCentre());
    panel->openTheater();
    for (int i = 0; i < 15; ++i)
        panel->tick();
    EXPECT_EQ (tag.getAlpha(), 0.0f);
    EXPECT_FALSE (clicks (tag));
    panel->closeTheater();
}

// Held, the corner tags come in as if hovered, off screen and with no pointer anywhere near;
// let go, they leave at their own pace.
TEST (AmpPictures, HeldCornerTagsComeInWithoutThePointer)
{
    auto p = makeProcessor();
    auto panel = makePanel (*p);
    auto& tag = panel->getPageTag();
    panel->tick();
    EXPECT_EQ (tag.getAlpha(), 0.0f);
    panel->holdGlyphs = true;
    for (int i = 0; i < 4; ++i)
        panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 8.0f / 15.0f, 0.01f);
    for (int i = 0; i < 4; ++i)
        panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 1.0f, 0.01f);
    EXPECT_NEAR (panel->getHalfTag().getAlpha(), 1.0f, 0.01f);
    panel->holdGlyphs = false;
    for (int i = 0; i < 3; ++i)
        panel->tick();
    EXPECT_NEAR (tag.getAlpha(), 12.0f / 15.0f, 0.01f);
}
