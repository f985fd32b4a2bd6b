/*
 * Draws a thin track with one tick per position and turns the pointer's x into a position. A press
 * or drag goes through pressAt, which keeps the previewed position in dragIndex; mouseUp moves it
 * to shownIndex, clears it and reports the pick. Painting uses dragIndex while one is set and
 * shownIndex otherwise, so the thumb follows the pointer before anything is picked.
 */
#include "panels/CabinetSlots.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr float endGap = 6.0f;
const juce::Colour trackColour { 0x3d9778ff };
const juce::Colour litColour { 0xffff8a3d };
const juce::Colour tickColour { 0xb26f6b86 };
const juce::Colour thumbFill { 0xff15151f };

float usableWidth (const juce::Component& c)
{
    return std::max (static_cast<float> (c.getWidth()) - 2.0f * endGap, 0.0f);
}

// The colour 20% of the way to white, alpha kept.
juce::Colour lighter (juce::Colour c)
{
    auto up = [] (juce::uint8 v) { return static_cast<juce::uint8> (255.0 - (255.0 - v) * 0.8); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}
} // namespace

CabinetSlots::~CabinetSlots() = default;

float CabinetSlots::positionX (int p) const
{
    const float w = usableWidth (*this);
    if (slotCount < 2)
        return endGap + w / 2.0f;
    // With 12 slots in a strip 122 wide, w is 110 and the positions lie 10 apart, from 6 to 116.
    return endGap + w * static_cast<float> (p) / static_cast<float> (slotCount - 1);
}

int CabinetSlots::positionAt (float x) const
{
    if (slotCount <= 0)
        return -1;
    const float w = usableWidth (*this);
    if (slotCount < 2 || w <= 0.0f)
        return 0; // no room to tell positions apart: the first
    // Inverts positionX and rounds to the nearest: x = 23 in that strip gives 11 * 17 / 110 = 1.7,
    // so position 2.
    const auto p = static_cast<int> (std::lround (static_cast<float> (slotCount - 1) * (x - endGap) / w));
    return juce::jlimit (0, slotCount - 1, p);
}

void CabinetSlots::mouseEnter (const juce::MouseEvent&) { repaint(); }
void CabinetSlots::mouseExit (const juce::MouseEvent&) { repaint(); }

void CabinetSlots::pressAt (float x)
{
    const int p = positionAt (x);
    // A drag that stays on one position sends no second onSlide, and a strip without slots sends
    // none.
    if (p < 0 || p == dragIndex)
        return;
    dragIndex = p;
    repaint();
    if (onSlide)
        onSlide (p);
}

void CabinetSlots::mouseDown (const juce::MouseEvent& e) { pressAt (e.position.x); }
void CabinetSlots::mouseDrag (const juce::MouseEvent& e) { pressAt (e.position.x); }

void CabinetSlots::mouseUp (const juce::MouseEvent&)
{
    if (dragIndex < 0)
        return;
    // The new state is settled before onPick runs, so a handler that reads shownIndex sees the
    // pick.
    const int q = dragIndex;
    dragIndex = -1;
    shownIndex = q;
    repaint();
    if (onPick)
        onPick (q);
}

void CabinetSlots::paint (juce::Graphics& g)
{
    const float w = usableWidth (*this);
    const float cy = static_cast<float> (getHeight()) / 2.0f;
    const int h = dragIndex >= 0 ? dragIndex : shownIndex;

    g.setColour (trackColour);
    g.fillRoundedRectangle (endGap, (static_cast<float> (getHeight()) - 2.0f) / 2.0f, w, 2.0f, 1.0f);

    for (int p = 0; p < slotCount; ++p)
    {
        const float tall = p == h ? 9.0f : 6.0f;
        g.setColour (p == h ? litColour : tickColour);
        g.fillRect (positionX (p) - 0.5f, cy - tall / 2.0f, 1.0f, tall);
    }

    // No thumb for -1 or for an index past the present slotCount.
    if (h < 0 || h >= slotCount)
        return;
    const juce::Rectangle<float> thumb (positionX (h) - 4.0f, cy - 7.0f, 8.0f, 14.0f);
    g.setColour (thumbFill);
    g.fillRoundedRectangle (thumb, 2.0f);
    g.setColour (isMouseOver (false) ? lighter (litColour) : litColour);
    g.drawRoundedRectangle (thumb, 2.0f, 1.4f);
}
} // namespace tonewell
