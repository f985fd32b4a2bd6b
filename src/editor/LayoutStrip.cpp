/*
 * Works out the place of the chevrons afresh from `items`, `order` and the component's size, draws
 * them, and turns clicks on them into callbacks. itemBounds is the shared geometry: paint draws
 * from its rectangles and mouseDown tests against them, so picture and hit areas agree. Chevron
 * places aren't cached, so code that changes the public fields has to ask for a repaint, and for
 * resized as well when `buttonCentre` moves. The checklist button exists only after the first
 * setChecklist.
 */
#include "editor/LayoutStrip.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
LayoutStrip::ChecklistButton::ChecklistButton() : juce::Button ("chain")
{
    setTitle ("In the strip");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LayoutStrip::ChecklistButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    if (highlighted || down)
    {
        g.setColour (juce::Colour (highlighted ? 0x1effffffu : 0x14ffffffu));
        g.fillRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 4.0f);
    }
    // The icon is drawn on a 24 by 24 grid, scaled to the smaller side less a 2 px margin and
    // centred. In a 20 by 20 button s is 16 / 24, so grid point (2, 5) lands at about (3.3, 5.3).
    const float s = std::min (std::max (w - 4.0f, 0.0f) / 24.0f, std::max (h - 4.0f, 0.0f) / 24.0f);
    const float ox = (w - 4.0f - 24.0f * s) / 2.0f + 2.0f;
    const float oy = (h - 4.0f - 24.0f * s) / 2.0f + 2.0f;
    auto p = [&] (float x, float y) { return juce::Point<float> (ox + x * s, oy + y * s); };
    juce::Path icon;
    auto polyline = [&] (std::initializer_list<juce::Point<float>> points) {
        auto it = points.begin();
        icon.startNewSubPath (*it);
        for (++it; it != points.end(); ++it)
            icon.lineTo (*it);
    };
    polyline ({ p (2, 5), p (4.5f, 7.5f), p (8.5f, 2) });
    polyline ({ p (11.5f, 5), p (22, 5) });
    polyline ({ p (2, 12), p (4.5f, 14.5f), p (8.5f, 9) });
    polyline ({ p (11.5f, 12), p (22, 12) });
    polyline ({ p (11.5f, 19), p (22, 19) });
    g.setColour (highlighted || down ? theme::tx : theme::txDim);
    g.strokePath (icon, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

LayoutStrip::LayoutStrip (std::vector<Item> stripItems) : items (std::move (stripItems))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LayoutStrip::~LayoutStrip()
{
    onToggle = nullptr;
    checklist = nullptr;
}

void LayoutStrip::setChecklist (std::function<void (juce::Component&)> callback)
{
    checklist = std::move (callback);
    if (checklistButton == nullptr)
    {
        checklistButton = std::make_unique<ChecklistButton>();
        // The click reads the `checklist` member when it happens, so a later setChecklist swaps
        // the callback without building a new button.
        checklistButton->onClick = [this] {
            if (checklist)
                checklist (*checklistButton);
        };
        addAndMakeVisible (*checklistButton);
    }
    // Adding a child doesn't lay out its parent, so the new button gets its bounds here.
    resized();
}

// Returns an empty rectangle for a hidden item or an index out of range; it contains no point, so
// such an item can't be hit.
juce::Rectangle<int> LayoutStrip::itemBounds (int station) const
{
    const int count = static_cast<int> (items.size());
    int n = 0;
    for (const auto& item : items)
        n += item.shown ? 1 : 0;
    if (n == 0 || station < 0 || station >= count || ! items[static_cast<size_t> (station)].shown)
        return {};

    const int w = getWidth();
    int start = itemsLeft;
    int span = 0;
    if (itemsRight < 0)
    {
        span = w - itemsLeft >= 15 ? w - itemsLeft - 14 : 0;
    }
    else
    {
        const int end = itemsRight + 2;
        if (end < itemsLeft)
            start = end;
        else
            span = end - itemsLeft;
    }
    // A chevron's tip reaches 6 px past its rectangle, so 8 px are held back to keep the last tip
    // and its stroke inside the span.
    const int avail = span - 8;

    int k = 0;
    // `order` counts only when it has one entry per item; otherwise items stand in index order.
    // Its entries are used as indices into `items` and must be in range. Either way k becomes the
    // number of shown items before this one.
    if (static_cast<int> (order.size()) == count)
    {
        for (int s : order)
        {
            if (s == station)
                break;
            k += items[static_cast<size_t> (s)].shown ? 1 : 0;
        }
    }
    else
    {
        for (int s = 0; s < station; ++s)
            k += items[static_cast<size_t> (s)].shown ? 1 : 0;
    }
    // Both edges come from the same integer division, so neighbours meet exactly and the rounding
    // never adds up. With avail 264 and five items the widths are 52, 53, 53, 53 and 53, together
    // 264.
    const int x = start + avail * k / n;
    return { x, getHeight() / 2 - 11, avail * (k + 1) / n - avail * k / n, 22 };
}

void LayoutStrip::paint (juce::Graphics& g)
{
    const auto labelFont = ui::font (10.0f);
    for (int i = 0; i < static_cast<int> (items.size()); ++i)
    {
        const auto& item = items[static_cast<size_t> (i)];
        if (! item.shown)
            continue;
        const auto r = itemBounds (i).toFloat();
        const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        juce::Path chevron;
        chevron.startNewSubPath (x + 2.0f, y);
        chevron.lineTo (x + w - 2.0f, y);
        // The tip ends at x + w + 6 and the next chevron's notch lies at x + w + 10; the straight
        // edges also end 4 px apart, so the gap is even all the way down.
        chevron.lineTo (x + w + 6.0f, y + h / 2.0f);
        chevron.lineTo (x + w - 2.0f, y + h);
        chevron.lineTo (x + 2.0f, y + h);
        chevron.lineTo (x + 10.0f, y + h / 2.0f);
        chevron.closeSubPath();

        const float a = item.on ? 1.0f : theme::offOpacity;
        g.setColour (juce::Colour (0xff1b1b22u));
        g.fillPath (chevron);
        g.setColour (item.colour.withAlpha (static_cast<juce::uint8> (std::lround (0.8f * a * 255.0f))));
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        g.setColour ((item.on ? theme::tx : theme::txDim).withAlpha (static_cast<juce::uint8> (item.on ? 255 : 84)));
        ui::drawText (g, item.name, labelFont, juce::Justification::centred, { x + 10.0f, y, w - 12.0f, 22.0f }, 0.12f);
    }
}

void LayoutStrip::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;
    const auto at = e.getPosition();
    for (int i = 0; i < static_cast<int> (items.size()); ++i)
    {
        if (! items[static_cast<size_t> (i)].shown || ! itemBounds (i).contains (at))
            continue;
        // Passes on the state the click asks for, the opposite of the current one, and leaves
        // `items` as it is.
        if (onToggle)
            onToggle (i, ! items[static_cast<size_t> (i)].on);
        return;
    }
}

void LayoutStrip::resized()
{
    if (checklistButton == nullptr)
        return;
    const int free = std::max (getWidth(), 14) - 14;
    const int size = std::min (free, 20);
    // The button stays 20 px wide even when less room is free; it's then centred on that room. At
    // width 300 it spans 266 to 286; at width 24 only 10 px are free and it starts at -5.
    int bx = buttonCentre >= 0 ? buttonCentre - 10 : free - size;
    bx -= (20 - size) / 2;
    checklistButton->setBounds (bx, (getHeight() - 20) / 2, 20, 20);
}
} // namespace tonewell
