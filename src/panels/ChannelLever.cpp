/*
 * Maps pointer positions to rows, paints the lever and passes row choices to the owner; the
 * handle's motion state (`count`, `detent`, `position`, `target`, `dragging`) comes from
 * DetentLever. The callbacks set in the constructor lead to request(), which is where `onChannel`
 * is called. `selected` is written here by setChannels() alone, so it holds the owner's answer
 * while `detent` holds the row the handle is on or heading for. Hit areas, handle and painted rows
 * share one geometry, the height divided by `count`.
 */
#include "panels/ChannelLever.h"

#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
constexpr float grabDistance = 12.0f;
constexpr float labelLeft = 38.0f;
constexpr float textLeft = 56.0f;
constexpr float leverLabelTracking = 0.1f;
const juce::Colour orange (0xffff8a3d);
const juce::Colour violetLine (0x3d9778ff);
} // namespace

// At least one detent is kept because the row height is a division by `count`.
ChannelLever::ChannelLever (int detents) : DetentLever (std::max (1, detents))
{
    setRepaintsOnMouseActivity (true);
    onDetent = [this] (int n) {
        // During a drag the detents passed on the way are not requested; `onRelease` sends the
        // last one.
        if (! dragging)
            request (n);
    };
    onRelease = [this] { request (detent); };
}

ChannelLever::~ChannelLever() = default;

void ChannelLever::request (int n)
{
    // Coming back to the owner's row asks for nothing, so a drag out and back makes no call.
    if (n == selected)
        return;
    if (onChannel)
        onChannel (n);
    // The owner may have moved `selected` meanwhile; a request it did not take glides back.
    if (n != selected && selected >= 0 && selected < count)
    {
        detent = selected;
        target = static_cast<float> (selected);
        startTimerHz (60);
    }
}

void ChannelLever::setChannels (const juce::StringArray& channelNames, int selectedChannel)
{
    names = channelNames;
    // Set before setDetent(), so a detent callback for this row would find nothing to request.
    selected = selectedChannel;
    hovered = -1;
    setDetent (selected, isShowing());
    resized();
    repaint();
}

float ChannelLever::coordOf (float p) const
{
    // The centre of row p: with height 120 and 3 rows, p = 0 gives 20 and p = 2 gives 100.
    return (p + 0.5f) * static_cast<float> (getHeight()) / static_cast<float> (count);
}

float ChannelLever::detentAt (float y) const
{
    if (count < 2)
        return 0.0f;
    const float row = static_cast<float> (getHeight()) / static_cast<float> (count);
    // The inverse of coordOf(), still fractional: at height 120 with 3 rows, y = 70 gives 70 / 40
    // - 0.5 = 1.25. Half a row at either end clamps to the outer detent.
    return juce::jlimit (0.0f, static_cast<float> (count - 1), y / row - 0.5f);
}

void ChannelLever::resized()
{
    const float r = static_cast<float> (getHeight()) / static_cast<float> (count);
    // Labels are at most 24 px high and centred in their rows. With 40 px rows the first spans 8
    // to 32, and a press in the gap below it starts a drag instead of choosing a label.
    const float rowHeight = count >= 2 ? std::min (r, 24.0f) : 24.0f;
    const float width = std::max (static_cast<float> (getWidth()) - labelLeft, 0.0f);
    labelRects.clear();
    for (int i = 0; i < count; ++i)
        labelRects.emplace_back (labelLeft, (static_cast<float> (i) + 0.5f) * r - rowHeight / 2.0f, width, rowHeight);
}

int ChannelLever::labelRowAt (juce::Point<float> p) const
{
    for (size_t i = 0; i < labelRects.size(); ++i)
        if (labelRects[i].contains (p))
            return static_cast<int> (i);
    return -1;
}

bool ChannelLever::pointerOverSlot() const
{
    // Everything outside the labels counts as the slot, gaps between labels included.
    return isMouseOver() && hovered < 0;
}

void ChannelLever::mouseMove (const juce::MouseEvent& e)
{
    const int row = labelRowAt (e.position);
    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::UpDownResizeCursor);
    if (row != hovered)
    {
        hovered = row;
        repaint();
    }
}

void ChannelLever::mouseExit (const juce::MouseEvent&)
{
    if (hovered >= 0)
    {
        hovered = -1;
        repaint();
    }
}

void ChannelLever::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;
    const int row = labelRowAt (e.position);
    if (row >= 0)
    {
        stepTo (std::min (row, count - 1));
        return;
    }
    beginDrag (e.position.y, grabDistance);
}

void ChannelLever::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        moveTo (e.position.y);
}

void ChannelLever::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

juce::String ChannelLever::fitLabel (const juce::String& name, const juce::Font& font, float tracking, float width)
{
    auto text = name;
    static const juce::String ellipsis = juce::String::charToString (0x2026);
    // The first cut swaps one letter for the ellipsis, later ones drop a letter before it:
    // "Crunch", "Crunc…", "Crun…". It ends at two characters, so in a very narrow space the result
    // can still be too wide.
    while (text.length() >= 3 && ui::textWidth (text, font, tracking) > width)
    {
        const int keep = text.length() - (text.endsWith (ellipsis) ? 2 : 1);
        text = text.substring (0, keep).trimEnd() + ellipsis;
    }
    return text;
}

void ChannelLever::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float r = h / static_cast<float> (count);

    g.setColour (juce::Colour (0xff050509));
    g.fillRoundedRectangle (12.0f, 2.0f, 12.0f, std::max (h - 4.0f, 0.0f), 6.0f);
    g.setColour (juce::Colour (0x739778ff));
    g.drawRoundedRectangle (12.5f, 2.5f, 11.0f, std::max (h - 5.0f, 0.0f), 6.0f, 1.2f);

    g.setColour (violetLine);
    for (int i = 0; i < count; ++i)
        g.fillRect (7.0f, (static_cast<float> (i) + 0.5f) * r - 0.5f, 22.0f, 1.0f);

    const auto font = ui::font (13.0f);
    const float textWidth = std::max (w - textLeft, 0.0f);
    for (int i = 0; i < std::min (count, names.size()); ++i)
    {
        const float c = (static_cast<float> (i) + 0.5f) * r;
        // The lit row follows `detent`, not `selected`, so it moves with the handle before the
        // owner has answered.
        if (i == detent)
        {
            g.setColour (orange);
            g.fillEllipse (43.0f, c - 3.0f, 6.0f, 6.0f);
        }
        else
        {
            g.setColour (juce::Colour (0xff6f6b86));
            g.drawEllipse (43.5f, c - 2.5f, 5.0f, 5.0f, 1.0f);
        }
        g.setColour (i == detent ? orange : i == hovered ? juce::Colour (0xffece9f6) : juce::Colour (0xffa6a2bd));
        ui::drawText (g, fitLabel (names[i], font, leverLabelTracking, textWidth), font, juce::Justification::centredLeft,
                      { textLeft, c - 10.0f, textWidth, 20.0f }, leverLabelTracking);
    }

    // Top of the 12 px handle. `position` may lie between rows, which is what shows a glide: at
    // 1.5 with 40 px rows the centre is 80 and the top 74.
    const float t = (position + 0.5f) * r - 6.0f;
    g.setColour (juce::Colour (0x73000000));
    g.fillRoundedRectangle (0.0f, t + 1.0f, 36.0f, 14.0f, 7.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2a38), 0.0f, t, juce::Colour (0xff111018), 0.0f, t + 12.0f, false));
    g.fillRoundedRectangle (1.0f, t, 34.0f, 12.0f, 6.0f);
    const bool hot = dragging || pointerOverSlot();
    g.setColour (hot ? juce::Colour (0xccff8a3d) : violetLine);
    g.drawRoundedRectangle (1.5f, t + 0.5f, 33.0f, 11.0f, 6.0f, 1.0f);
    g.setColour (hot ? juce::Colour (0xffffa569) : orange);
    g.fillRect (6.0f, t + 5.25f, 24.0f, 1.5f);
}

ChannelLever& placeChannelLever (std::unique_ptr<ChannelLever>& slot, int detents, juce::Component& parent,
                                 std::function<void (int)> onChannel)
{
    // Compared after the same clamp as in the constructor, so asking for 0 detents keeps a one-row
    // lever. A kept lever still shows its old names until setChannels(); a replaced one leaves
    // earlier references to it dangling.
    if (slot == nullptr || slot->count != std::max (1, detents))
    {
        if (slot != nullptr)
            parent.removeChildComponent (slot.get());
        slot = std::make_unique<ChannelLever> (detents);
        parent.addAndMakeVisible (*slot);
    }
    slot->onChannel = std::move (onChannel);
    return *slot;
}
} // namespace tonewell
