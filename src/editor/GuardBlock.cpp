/*
 * Puts a rail, a lamp and optional extras into one block and routes their clicks to a single
 * callback. The main value belongs to the rail: the lamp shows the rail's text, and typing in the
 * lamp is passed to the rail as well. layoutBody() works out the title and scale rectangles that
 * paintBody() draws in, so layout has to come before painting.
 */
#include "editor/GuardBlock.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// Used for both measuring and drawing the title, so that the reserved width fits.
constexpr float titleTracking = 0.15f;
} // namespace

GuardBlock::GuardBlock (const juce::String& titleText, juce::RangedAudioParameter& main, juce::RangedAudioParameter& on, float lo,
                        float hi, bool offBelow, std::function<float()> level, std::atomic<bool>& activity)
    : BlockFrame (titleText, 1), title (titleText), onParameter (on), rail (main, &on, lo, hi, offBelow),
      lamp (std::move (level), activity, &on)
{
    // paintBody() draws the title itself, so the frame's own is turned off.
    showTitle = false;
    shieldWhenOff = false;
    setHasPowerButton (false);
    addAndMakeVisible (rail);
    addAndMakeVisible (lamp);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Reads `onClick` at each click, so it can be assigned after construction.
    auto forward = [this] (juce::Point<int> screen) {
        if (onClick)
            onClick (screen);
    };
    rail.onClick = forward;
    lamp.onClick = forward;
    rail.setColumnLook ({}, theme::lilac, false);
    lamp.valueText = [this] { return lampText(); };
    lamp.onValueClick = [this] { openLampTyping(); };
    attachPower (on);
    lamp.poll(); // show the value at once, not only from the first tick
}

GuardBlock::~GuardBlock()
{
    // These callbacks capture the block, so they are cut before its parts are taken down.
    lamp.valueText = nullptr;
    lamp.onValueClick = nullptr;
    sideRail.reset();
    body.reset();
}

void GuardBlock::setNumberDecimals (int n)
{
    // One setting serves both the shown text and the typing: with 1 a value of -0.3 shows as -0.3,
    // with 0 it is rounded. A negative count shows whole numbers and keeps openLampTyping() from
    // opening the box.
    rail.typingDecimals = n;
    rail.valueText = [n] (float v) {
        if (n > 0)
            return juce::String (v, n);
        return juce::String (juce::roundToInt (v));
    };
}

GuardRail& GuardBlock::addSideRail (juce::RangedAudioParameter& param, float lo, float hi)
{
    // The null switch leaves this rail unpaired with the block's on state. A second call destroys
    // the earlier side rail, so a reference returned before is no longer valid.
    sideRail = std::make_unique<GuardRail> (param, nullptr, lo, hi, false);
    sideRail->onClick = [this] (juce::Point<int> screen) {
        if (onClick)
            onClick (screen);
    };
    addAndMakeVisible (*sideRail);
    resized();
    return *sideRail;
}

// Takes ownership and destroys the previous body. Null removes it, and the scale then gets the
// remaining width.
void GuardBlock::setBody (std::unique_ptr<juce::Component> newBody)
{
    body = std::move (newBody);
    if (body != nullptr)
        addAndMakeVisible (*body);
    resized();
}

void GuardBlock::hideLamp()
{
    // Clearing the flag also gives the lamp's height back to the rails in layoutBody().
    showLamp = false;
    lamp.setVisible (false);
    resized();
}

void GuardBlock::addTick (float value, bool major)
{
    ticks.push_back ({ value, major });
}

juce::String GuardBlock::lampText() const
{
    // Only a rail with an off zone reads OFF; otherwise the value stays visible while the block is
    // off.
    if (rail.isOffBelow() && onParameter.getValue() <= 0.5f)
        return "OFF";
    return rail.textFor (rail.realValue());
}

void GuardBlock::openLampTyping()
{
    if (rail.typingDecimals < 0)
        return;
    // The box is inset 6 pixels at the sides and 4 above and below, so a lamp 30 high leaves 22.
    // The limits at 0 keep a tiny lamp from giving negative sizes.
    rail.openTypingIn (lamp, { 6, 4, std::max (lamp.getWidth() - 12, 0), std::max (lamp.getHeight() - 8, 0) });
}

void GuardBlock::mouseDown (const juce::MouseEvent& e)
{
    // Only presses on the block itself count, since the rails and the lamp report their own
    // clicks.
    if (e.eventComponent == this && onClick)
        onClick (e.getScreenPosition());
}

juce::Rectangle<int> GuardBlock::titleArea()
{
    return titleRect;
}

void GuardBlock::layoutBody (juce::Rectangle<int> area)
{
    int x = area.getX();
    int y = area.getY();
    int w = area.getWidth();
    int h = area.getHeight();

    const int th = static_cast<int> (titleHeight);
    const int tw = juce::roundToInt (ui::textWidth (title.toUpperCase(), ui::font (titleHeight), titleTracking)) + 1;
    // Centred on the whole block, not on `area`. The same rectangle becomes the header's gap.
    titleRect = { getWidth() / 2 - tw / 2, headerHeight / 2 + 1 - (th + 6) / 2, tw, th + 6 };
    headerGap = titleRect;

    if (showLamp)
    {
        const int lampH = std::min (h, 30);
        lamp.setBounds (x, y + h - lampH, w, lampH);
        // Up to 8 pixels separate the lamp from the rest: a height of 200 leaves 162, while 34
        // leaves 0, not a negative height.
        h = h - lampH - std::min (h - lampH, 8);
    }

    // From here each part is cut off the remaining x and w, and the minimums keep w from going
    // below 0.
    const int rw = std::min (w, rail.preferredWidth);
    if (railOnLeft)
    {
        rail.setBounds (x, y, rw, h);
        x += rw;
    }
    else
    {
        rail.setBounds (x + w - rw, y, rw, h);
    }
    w -= rw;

    // The side rail goes to the edge opposite the main rail. With the main rail on the left, 100
    // pixels left and a side rail of 20, it starts at x + 80 and 72 remain after the gap; on the
    // other side x moves as well.
    if (sideRail != nullptr)
    {
        const int sw = std::min (w, sideRail->preferredWidth);
        if (railOnLeft)
        {
            sideRail->setBounds (x + w - sw, y, sw, h);
        }
        else
        {
            sideRail->setBounds (x, y, sw, h);
            x += sw;
        }
        w -= sw;
        const int g = std::min (w, 8);
        w -= g;
        if (! railOnLeft)
            x += g;
    }

    if (body != nullptr)
    {
        // With a body, the scale is a strip of at most 10 pixels between the main rail and the
        // body.
        const int s = std::min (w, 10);
        if (railOnLeft)
        {
            scaleArea = { x, y, s, h };
            body->setBounds (x + s, y, w - s, h);
        }
        else
        {
            scaleArea = { x + w - s, y, s, h };
            body->setBounds (x, y, w - s, h);
        }
    }
    else
    {
        scaleArea = { x, y, w, h };
    }
}

void GuardBlock::paintBody (juce::Graphics& g)
{
    g.setColour (theme::lilac);
    ui::drawText (g, title.toUpperCase(), ui::font (titleHeight), juce::Justification::centred, titleRect.toFloat(), titleTracking);

    const auto track = rail.trackArea();
    const float railTop = static_cast<float> (rail.getY());
    const auto s = scaleArea.toFloat();
    for (const auto& tick : ticks)
    {
        // The track is in the rail's coordinates, hence the added rail top. y grows downwards, so
        // the proportion is subtracted: top 20, bottom 110, height 100 and proportion 0.25 give
        // 105.
        const float y = railTop + track.bottom() - track.height * rail.proportionOf (tick.value);
        const float length = tick.major ? 5.0f : 3.0f;
        const float x = railOnLeft ? s.getX() + 1.0f : s.getRight() - 1.0f - length;
        g.setColour (juce::Colour (tick.major ? 0x73ffffffu : 0x47ffffffu));
        g.fillRect (juce::Rectangle<float> (x, y - 0.5f, length, 1.0f));

        if (! tick.major || ! showTickLabels)
            continue;
        // Labels drop the sign, so -60 reads 60.
        const float magnitude = std::abs (tick.value);
        const auto number = tickDecimals > 0 ? juce::String (magnitude, tickDecimals) : juce::String (juce::roundToInt (magnitude));
        const float boxWidth = std::max (s.getWidth() - 8.0f, 0.0f);
        // Leaves 8 pixels free on the rail's side, which clears the longest mark.
        const juce::Rectangle<float> box (railOnLeft ? s.getX() + 8.0f : s.getX(), y - 6.0f, boxWidth, 12.0f);
        g.setColour (juce::Colour (0x80ffffffu));
        ui::drawText (g, number, ui::font (9.5f), railOnLeft ? juce::Justification::centredLeft : juce::Justification::centredRight, box,
                      0.02f);
    }
}
} // namespace tonewell
