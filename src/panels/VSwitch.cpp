/*
 * Draws a switch of equal segments and turns a press into a new selection. The count of labels
 * sets the count of segments for both hit testing and painting, so the two agree on where a
 * segment lies. A press goes through segmentAt, updates the index and then tells the owner;
 * painting only reads that state.
 */
#include "panels/VSwitch.h"

#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour switchWell (0xff050509);
const juce::Colour switchVioletLine (0x3d9778ff);
const juce::Colour dimText (0xffa6a2bd);
} // namespace

VSwitch::~VSwitch() = default;

int VSwitch::segmentAt (juce::Point<float> p) const
{
    const int n = labels.size();
    const float extent = static_cast<float> (horizontal ? getWidth() : getHeight());
    // Must come before the division and the clamp: with no labels the upper bound would be -1.
    if (n == 0 || extent <= 0.0f)
        return -1;
    const float along = horizontal ? p.x : p.y;
    // With 4 labels over 200 px, 130 / 50 = 2.6 gives segment 2; the far edge, 200, gives 4 and is
    // clamped to 3.
    return juce::jlimit (0, n - 1, static_cast<int> (along / (extent / static_cast<float> (n))));
}

void VSwitch::mouseDown (const juce::MouseEvent& e)
{
    const int segment = segmentAt (e.position);
    // A press on the selected segment ends here, so onChange hears real changes only.
    if (segment < 0 || segment == index)
        return;
    // Stored before the callback, so an owner that reads the index there sees the new value.
    index = segment;
    repaint();
    if (onChange)
        onChange (index);
}

void VSwitch::paint (juce::Graphics& g)
{
    if (horizontal)
        paintHorizontal (g);
    else
        paintVertical (g);
}

void VSwitch::paintVertical (juce::Graphics& g)
{
    const int n = labels.size();
    if (n == 0)
        return;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float s = h / static_cast<float> (n);

    g.setColour (switchWell);
    g.fillRoundedRectangle (1.0f, 2.0f, 12.0f, h - 4.0f, 5.0f);
    g.setColour (switchVioletLine);
    g.drawRoundedRectangle (1.5f, 2.5f, 11.0f, std::max (h - 5.0f, 0.0f), 5.0f, 1.0f);
    for (int i = 0; i < n; ++i)
        g.fillRect (5.0f, (static_cast<float> (i) + 0.5f) * s - 0.5f, 4.0f, 1.0f);

    g.setColour (accent);
    // The thumb is 12 px tall, hence the 6: with 3 labels over 90 px, index 1 centres on 45 and
    // spans 39 to 51.
    g.fillRoundedRectangle (2.5f, (static_cast<float> (index) + 0.5f) * s - 6.0f, 9.0f, 12.0f, 3.5f);

    const auto font = ui::font (12.0f);
    for (int i = 0; i < n; ++i)
    {
        g.setColour (i == index ? accent : dimText);
        ui::drawText (g, labels[i], font, juce::Justification::centredLeft, { 20.0f, static_cast<float> (i) * s, w - 20.0f, s }, 0.08f);
    }
}

void VSwitch::paintHorizontal (juce::Graphics& g)
{
    const int n = labels.size();
    if (n == 0)
        return;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float s = w / static_cast<float> (n);
    // The track is 12 px high: at the top it leaves room for text, otherwise it is centred, from 9
    // to 21 when h is 30.
    const float ty = labelsBelow ? 1.0f : h / 2.0f - 6.0f;

    g.setColour (switchWell);
    g.fillRoundedRectangle (2.0f, ty, w - 4.0f, 12.0f, 5.0f);
    g.setColour (switchVioletLine);
    g.drawRoundedRectangle (2.5f, ty + 0.5f, std::max (w - 5.0f, 0.0f), 11.0f, 5.0f, 1.0f);
    for (int i = 0; i < n; ++i)
        g.fillRect ((static_cast<float> (i) + 0.5f) * s - 0.5f, ty + 4.0f, 1.0f, 4.0f);

    g.setColour (accent);
    g.fillRoundedRectangle ((static_cast<float> (index) + 0.5f) * s - 6.0f, ty + 1.5f, 12.0f, 9.0f, 3.5f);

    // Without this flag the labels still count the segments but none is written.
    if (! labelsBelow)
        return;
    const auto font = ui::font (11.0f);
    for (int i = 0; i < n; ++i)
    {
        g.setColour (i == index ? accent : dimText);
        ui::drawText (g, labels[i], font, juce::Justification::centred, { static_cast<float> (i) * s, ty + 13.0f, s, h - ty - 13.0f }, 0.06f);
    }
}
} // namespace tonewell
