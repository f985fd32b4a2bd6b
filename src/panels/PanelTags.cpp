/*
 * Paints four small pills and turns presses into callbacks. Two of them act as plain buttons and
 * leave their state to the owner; the other two are switches that flip their own flag before
 * calling out, so the owner reads the new value from inside the callback. An empty callback is
 * allowed, and a switch still flips without one. Positions are worked out in paint from the
 * current size, so a resize needs no bookkeeping.
 */
#include "panels/PanelTags.h"

#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour tagOrange (0xffff8a3d);
const juce::Colour tagDimText (0xffa6a2bd);
const juce::Colour darkPill (0xcc050509);

void fillPill (juce::Graphics& g, const juce::Component& c)
{
    const float h = static_cast<float> (c.getHeight());
    g.setColour (darkPill);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (c.getWidth()), h, h / 2.0f);
}
} // namespace

PageTag::~PageTag() = default;

void PageTag::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick (localPointToGlobal (juce::Point<int> (0, getHeight())));
}

void PageTag::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // The half-pixel inset keeps the whole 1 px outline inside the bounds; the clamps keep the
    // sides from going negative before the tag has a size.
    const juce::Rectangle<float> pill (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    g.setColour (juce::Colour (0xd9111119));
    g.fillRoundedRectangle (pill, (h - 1.0f) / 2.0f);
    g.setColour (juce::Colour (0x3d9778ff));
    g.drawRoundedRectangle (pill, (h - 1.0f) / 2.0f, 1.0f);

    g.setColour (tagDimText);
    // The label's box ends 14.5 px before the right edge, to leave that end to the chevron.
    ui::drawText (g, label, ui::font (13.0f), juce::Justification::centred, { 0.5f, 0.5f, std::max (w - 15.0f, 0.0f), h - 1.0f }, 0.12f);
    const float cx = w - 13.5f;
    const float cy = h / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.0f, cy - 1.0f);
    chevron.lineTo (cx, cy + 2.0f);
    chevron.lineTo (cx + 3.0f, cy - 1.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.2f));
}

ExpandTag::~ExpandTag() = default;

void ExpandTag::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void ExpandTag::paint (juce::Graphics& g)
{
    fillPill (g, *this);
    const float ox = (static_cast<float> (getWidth()) - 11.0f) / 2.0f;
    const float oy = (static_cast<float> (getHeight()) - 9.0f) / 2.0f;
    // The sign turns the strokes round at fixed corners: in a 31 by 19 tag the top-left one starts
    // at (10, 5) and its horizontal stroke ends at x 13.5, or at 6.5 when expanded.
    const float s = expanded ? -1.0f : 1.0f;
    // Each corner: a horizontal and a vertical stroke starting at the corner; inward marks
    // when not expanded, outward when expanded.
    struct Corner
    {
        float x, y, dx, dy;
    };
    const Corner corners[] = { { ox, oy, 3.5f * s, 3.0f * s },
                               { ox, oy + 9.0f, 3.5f * s, -3.0f * s },
                               { ox + 11.0f, oy, -3.5f * s, 3.0f * s },
                               { ox + 11.0f, oy + 9.0f, -3.5f * s, -3.0f * s } };
    g.setColour (tagOrange);
    for (const auto& c : corners)
    {
        g.drawLine (c.x, c.y, c.x + c.dx, c.y, 1.3f);
        g.drawLine (c.x, c.y, c.x, c.y + c.dy, 1.3f);
    }
}

HalfTag::~HalfTag() = default;

void HalfTag::mouseDown (const juce::MouseEvent&)
{
    on = ! on;
    repaint();
    if (onToggle)
        onToggle();
}

void HalfTag::paint (juce::Graphics& g)
{
    fillPill (g, *this);
    g.setColour (on ? tagOrange : tagDimText);
    ui::drawText (g, "1/2", ui::font (13.0f), juce::Justification::centred, getLocalBounds().toFloat(), 0.04f);
}

SmoothTag::~SmoothTag() = default;

int SmoothTag::preferredWidth()
{
    // paint gives the word the width less 38 px (26 for the track, 12 for gaps), so 42 leaves
    // about 4 px to spare. A change to the track or gaps there must be followed here.
    return juce::roundToInt (ui::textWidth ("SMOOTH", ui::font (13.0f), 0.06f) + 42.0f);
}

void SmoothTag::mouseDown (const juce::MouseEvent&)
{
    on = ! on;
    repaint();
    if (onToggle)
        onToggle();
}

void SmoothTag::paint (juce::Graphics& g)
{
    fillPill (g, *this);
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float sw = std::min (std::max (w - 6.0f, 0.0f), 26.0f);
    const float th = std::max (h - 7.0f, 0.0f);
    g.setColour (juce::Colour (0xff26262f));
    g.fillRoundedRectangle (3.0f, 3.5f, sw, th, th / 2.0f);
    const float kd = th - 3.0f;
    g.setColour (on ? juce::Colours::white : juce::Colour (0xff8a8a96));
    // The knob keeps 1.5 px from either end of the track: at height 20 it is 10 px wide and starts
    // at 4.5 when off or 17.5 when on, ending at 27.5 in a track that ends at 29.
    g.fillEllipse (on ? sw + 1.5f - kd : 4.5f, 3.5f + th / 2.0f - kd / 2.0f, kd, kd);
    g.setColour (on ? tagOrange : tagDimText);
    ui::drawText (g, "SMOOTH", ui::font (13.0f), juce::Justification::centredLeft, { sw + 9.0f, 0.0f, std::max (w - sw - 12.0f, 0.0f), h }, 0.06f);
}
} // namespace tonewell
