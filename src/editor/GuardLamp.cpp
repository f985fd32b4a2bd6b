/*
 * Polls the level, flag, switch and text on a timer and keeps the values last shown. Painting and
 * hit testing use the kept text, so the clickable area matches the number on screen.
 */
#include "editor/GuardLamp.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr float textHeight = 13.0f;
constexpr float textTracking = 0.02f;
// Compared with the level last shown, not the last one polled, so slow drift still gets through:
// from 0.50, a level of 0.51 is skipped and 0.53 repaints.
constexpr float levelStep = 0.02f;
} // namespace

GuardLamp::GuardLamp (std::function<float()> levelSource, std::atomic<bool>& activityFlag, juce::RangedAudioParameter* onSwitch)
    : onParameter (onSwitch), level (std::move (levelSource)), activity (activityFlag)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    startTimerHz (20);
}

GuardLamp::~GuardLamp()
{
    stopTimer();
}

bool GuardLamp::isOn() const
{
    // A lamp without a switch counts as on.
    return onParameter == nullptr || onParameter->getValue() > 0.5f;
}

void GuardLamp::timerCallback()
{
    const bool on = isOn();
    // While off, the level source is not called and the glow falls to 0.
    const float lv = on ? std::clamp (level(), 0.0f, 1.0f) : 0.0f;
    const bool act = activity.load (std::memory_order_relaxed);
    const auto text = valueText ? valueText() : juce::String();
    if (std::abs (lv - shownLevel) > levelStep || act != shownActivity || on != shownOn || text != shownText)
    {
        shownLevel = lv;
        shownActivity = act;
        shownOn = on;
        shownText = text;
        repaint();
    }
}

juce::Rectangle<int> GuardLamp::textBounds() const
{
    // The 10 extra pixels widen the target by 5 on each side: a text 30 wide in a lamp of 100
    // gives 40 pixels starting at x 30.
    const int tw = juce::roundToInt (ui::textWidth (shownText, ui::font (textHeight), textTracking)) + 10;
    const int m = std::min (tw, getWidth());
    return { (getWidth() - m) / 2, 0, m, getHeight() };
}

void GuardLamp::mouseMove (const juce::MouseEvent& e)
{
    const bool overText = onValueClick && valueText && textBounds().contains (e.getPosition());
    setMouseCursor (overText ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::PointingHandCursor);
}

void GuardLamp::mouseDown (const juce::MouseEvent& e)
{
    // Any press clears the flag, wherever it lands. The dot itself goes at the next poll, unless
    // the flag has been set again.
    activity.exchange (false);
    // A popup click on the number goes on to `onClick` instead of opening the typing.
    if (! isPopupClick (e) && onValueClick && valueText && textBounds().contains (e.getPosition()))
    {
        onValueClick();
        return;
    }
    if (onClick)
        onClick (e.getScreenPosition());
}

void GuardLamp::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The inset is half the 1.5 pixel outline, which keeps the stroke inside the component.
    const juce::Rectangle<float> r (0.75f, 0.75f, std::max (w - 1.5f, 0.0f), std::max (h - 1.5f, 0.0f));
    const bool on = isOn();
    const float k = on ? 1.0f : theme::offOpacity;

    g.setColour (juce::Colour (0xff1b1b22u).interpolatedWith (theme::violet, shownLevel));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (theme::violet.withAlpha (0.8f * k));
    g.drawRoundedRectangle (r, 3.0f, 1.5f);

    if (valueText)
    {
        g.setColour ((on ? theme::tx : theme::txDim).interpolatedWith (juce::Colours::white, shownLevel));
        ui::drawText (g, shownText, ui::font (textHeight), juce::Justification::centred, r, textTracking);
    }
    if (shownActivity)
    {
        const float iw = std::max (w - 1.5f, 0.0f);
        // The dot sits near the right edge: a width of 100 puts it at 91.25. Under 30 inner pixels
        // it is centred instead.
        const float x = iw < 30.0f ? iw / 2.0f + 0.75f - 2.25f : iw + 0.75f - 8.0f;
        g.setColour (theme::orange);
        g.fillEllipse (x, 3.75f, 4.5f, 4.5f);
    }
}
} // namespace tonewell
