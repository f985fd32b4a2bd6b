/*
 * Turns presses, drags and releases into single steps between positions and draws the switch in a
 * full or a compact layout. mouseDown clears the two flags that mouseDrag and mouseUp test, so one
 * press yields at most one step. Those steps go through stepTo, which changes the index and then
 * reports it. The knob position that a release is compared with has to match what the paint
 * methods draw, so the layout numbers in both places belong together.
 */
#include "editor/ToggleSwitch.h"

#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int dragSteps = 6;
constexpr float compactTracking = 0.04f;
const juce::Colour dimText (0xffa6a2bd);
const juce::Colour brightText (0xffece9f6);

juce::Font compactFont() { return ui::font (12.0f); }
} // namespace

ToggleSwitch::~ToggleSwitch() = default;

bool ToggleSwitch::isOffWord (const juce::String& text)
{
    const auto word = text.trim().toLowerCase();
    return word == "off" || word == "0";
}

juce::String ToggleSwitch::shownLabel (int i) const
{
    if (! juce::isPositiveAndBelow (i, labels.size()))
        return {};
    return isOffWord (labels[i]) ? juce::String ("0") : labels[i];
}

float ToggleSwitch::labelWidth (int i) const
{
    if (! juce::isPositiveAndBelow (i, labels.size()))
        return 0.0f;
    return ui::textWidth (shownLabel (i), ui::font (13.0f), 0.0f);
}

juce::String ToggleSwitch::abbreviatedTitle() const
{
    if (! compact)
        return title;
    const int space = title.indexOfChar (' ');
    // Only a title with exactly one inner space is shortened. "Mid Shift" has its space at 3 and
    // becomes "M-Shift"; titles of up to five characters, or of three words, stay whole.
    const bool twoWords = space > 0 && space == title.lastIndexOfChar (' ') && space < title.length() - 1;
    if (twoWords && title.length() > 5)
        return title.substring (0, 1) + "-" + title.substring (space + 1);
    return title;
}

float ToggleSwitch::switchLeft() const
{
    const auto font = compactFont();
    const auto shownTitle = abbreviatedTitle();
    // An empty title takes up no gap either, so the first label then starts at the left edge.
    const float titlePart = shownTitle.isEmpty() ? 0.0f : ui::textWidth (shownTitle, font, compactTracking) + 4.0f;
    return titlePart + ui::textWidth (shownLabel (0), font, compactTracking) + 3.0f;
}

juce::Rectangle<float> ToggleSwitch::fullSwitchArea() const
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    if (titleBeside)
    {
        // Capping the title part at the full width keeps the remaining switch area from getting a
        // negative width.
        const float a = std::min (w, ui::textWidth (title, ui::font (13.0f), 0.0f) + 6.0f);
        return { a, (h - 16.0f) / 2.0f, w - a, 16.0f };
    }
    const float m = std::min (h, 16.0f);
    return { 0.0f, h - m, w, m };
}

float ToggleSwitch::fullTrackLeft() const
{
    const auto area = fullSwitchArea();
    const float w0 = labelWidth (0);
    const float wN = labelWidth (labels.size() - 1);
    // The group is label, 4 px, 30 px of track, 4 px, label, centred as a whole. In an area from 0
    // to 100 with labels 8 and 22 wide it spans 68 px from x = 16, which puts the track at 28.
    return area.getCentreX() - (38.0f + w0 + wN) / 2.0f + w0 + 4.0f;
}

float ToggleSwitch::knobCentreX() const
{
    const int n = labels.size();
    if (compact)
    {
        const float x0 = switchX >= 0.0f ? switchX : switchLeft();
        // The knob centre travels 20 px: three positions sit at 10, 20 and 30 from the track's
        // left edge. Fewer than three labels use a divisor of 1, which avoids dividing by zero.
        return x0 + 10.0f + static_cast<float> (index) * 20.0f / static_cast<float> (n < 3 ? 1 : n - 1);
    }
    const float tx = fullTrackLeft();
    // A lone position rests in the middle of the 29 px track; the formula below would divide by
    // zero for it.
    if (n == 1)
        return tx + 0.5f + 14.5f;
    const float th = std::max (fullSwitchArea().getHeight() - 1.0f, 0.0f);
    const float kd = th - 4.0f;
    // At a switch height of 16 the knob is 11 px wide, so two positions lie at tx + 8 and tx + 22,
    // each leaving 2 px to the track's end.
    return tx + 0.5f + 2.0f + kd / 2.0f + static_cast<float> (index) * (25.0f - kd) / static_cast<float> (n - 1);
}

void ToggleSwitch::stepTo (int next)
{
    // The inner max keeps the upper limit from dropping below the lower one when there are no
    // labels.
    const int clamped = juce::jlimit (0, std::max (labels.size() - 1, 0), next);
    if (clamped == index)
        return;
    // The index is stored before the callback runs, so a listener that reads it sees the new
    // position. A step that changes nothing returns above without a repaint or a callback.
    index = clamped;
    repaint();
    if (onChange)
        onChange (index);
}

void ToggleSwitch::mouseDown (const juce::MouseEvent& e)
{
    dragged = false;
    popupPress = false;
    if (isPopupClick (e))
    {
        // A popup click claims the press only when a handler is set; without one it goes on to act
        // as an ordinary click or drag.
        popupPress = onPopup != nullptr;
        if (onPopup)
            onPopup (e);
    }
}

void ToggleSwitch::mouseDrag (const juce::MouseEvent& e)
{
    if (popupPress || dragged)
        return;
    // Distance is measured from where the press began, not from the last event. A shorter movement
    // leaves `dragged` false, so the release still counts as a click.
    const int d = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    if (std::abs (d) < dragSteps)
        return;
    dragged = true;
    stepTo (index + (d > 0 ? 1 : -1));
}

void ToggleSwitch::mouseUp (const juce::MouseEvent& e)
{
    const int n = labels.size();
    if (popupPress || dragged || n < 2)
        return;
    int step = e.position.x < knobCentreX() ? -1 : 1;
    // A step off either end is turned round. At position 0 of three, a click left of the knob
    // gives -1, which becomes +1 and moves to position 1.
    if (! juce::isPositiveAndBelow (index + step, n))
        step = -step;
    stepTo (index + step);
}

void ToggleSwitch::paint (juce::Graphics& g)
{
    if (labels.isEmpty())
        return;
    if (compact)
        paintCompact (g);
    else
        paintFull (g);
}

void ToggleSwitch::paintCompact (juce::Graphics& g)
{
    const int n = labels.size();
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float x0 = switchX >= 0.0f ? switchX : switchLeft();
    const auto font = compactFont();
    const juce::Colour dim (0xb2a6a2bd);

    if (const auto shownTitle = abbreviatedTitle(); shownTitle.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffb9a6ff));
        ui::drawText (g, shownTitle, font, juce::Justification::centredLeft,
                      { 0.0f, 0.0f, ui::textWidth (shownTitle, font, compactTracking) + 2.0f, h }, compactTracking);
    }
    // Only the end labels are drawn, so a middle position leaves both of them dim.
    g.setColour (index == 0 ? brightText : dim);
    ui::drawText (g, shownLabel (0), font, juce::Justification::centredRight, { 0.0f, 0.0f, x0 - 3.0f, h }, compactTracking);
    g.setColour (index == n - 1 ? brightText : dim);
    // The offset of 43 is the 40 px track plus the same 3 px gap as on the left.
    ui::drawText (g, shownLabel (n - 1), font, juce::Justification::centredLeft, { x0 + 43.0f, 0.0f, w - x0 - 43.0f, h }, compactTracking);

    const juce::Rectangle<float> track (x0, h / 2.0f - 10.0f, 40.0f, 20.0f);
    g.setColour (juce::Colour (0xff111117));
    g.fillRoundedRectangle (track, 10.0f);
    g.setColour (juce::Colour (0x24ffffff));
    // The light outline goes down first, shifted by 0.75 px, so that the dark one drawn over it
    // leaves a thin highlight along the lower edge.
    g.drawRoundedRectangle (track.translated (0.0f, 0.75f), 10.0f, 1.0f);
    g.setColour (juce::Colour (0xb2000000));
    g.drawRoundedRectangle (track, 10.0f, 1.0f);

    // This is the left edge of the 14 px knob; adding 7 gives the compact result of knobCentreX().
    // Change the two together, or clicks will be judged against a different spot from the one
    // shown.
    const float kx = x0 + 3.0f + static_cast<float> (index) * 20.0f / static_cast<float> (std::max (n, 2) - 1);
    const float ky = h / 2.0f - 7.0f;
    const juce::Rectangle<float> knob (kx, ky, 14.0f, 14.0f);
    g.setColour (juce::Colour (0xff22222e));
    g.fillEllipse (knob);
    g.setColour (juce::Colour (0xff8b6cff));
    g.drawEllipse (knob.reduced (0.9f), 1.8f);
    g.setColour (juce::Colour (0xffff8a3d));
    g.fillRoundedRectangle (kx + 5.7f, ky + 3.78f, 2.6f, 6.44f, 1.3f);
}

void ToggleSwitch::paintFull (juce::Graphics& g)
{
    const int n = labels.size();
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto font = ui::font (13.0f);

    g.setColour (dimText);
    if (titleBeside)
        ui::drawText (g, title, font, juce::Justification::centredLeft,
                      { 0.0f, 0.0f, std::max (std::ceil (ui::textWidth (title, font, 0.0f)), 0.0f), h }, 0.0f);
    else
        ui::drawText (g, title, font, juce::Justification::centred, { 0.0f, 0.0f, w, std::min (h, 14.0f) }, 0.0f);

    const auto area = fullSwitchArea();
    const float tx = fullTrackLeft();
    const float th = std::max (area.getHeight() - 1.0f, 0.0f);
    // The half-pixel inset on both sides makes the 29 px pill fill the 30 px that fullTrackLeft()
    // reserves.
    const juce::Rectangle<float> track (tx + 0.5f, area.getY() + 0.5f, 29.0f, th);
    g.setColour (juce::Colour (0xff26262f));
    g.fillRoundedRectangle (track, th / 2.0f);
    g.setColour (accent.withAlpha (static_cast<juce::uint8> (0xd9)));
    g.drawRoundedRectangle (track, th / 2.0f, 1.2f);

    const float kd = th - 4.0f;
    const float cx = knobCentreX();
    g.setColour (isOffWord (labels[index]) ? juce::Colour (0xff8a8a96) : juce::Colours::white);
    g.fillEllipse (cx - kd / 2.0f, track.getCentreY() - kd / 2.0f, kd, kd);

    g.setColour (index == 0 ? accent : dimText);
    ui::drawText (g, shownLabel (0), font, juce::Justification::centredRight,
                  { area.getX(), area.getY(), tx - 4.0f - area.getX(), area.getHeight() }, 0.0f);
    g.setColour (index == n - 1 ? accent : dimText);
    // 34 is the reserved track width plus the 4 px gap counted in fullTrackLeft().
    ui::drawText (g, shownLabel (n - 1), font, juce::Justification::centredLeft,
                  { tx + 34.0f, area.getY(), area.getRight() - tx - 34.0f, area.getHeight() }, 0.0f);
}
} // namespace tonewell
