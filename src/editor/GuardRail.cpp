/*
 * Turns mouse input on a vertical rail or column into parameter gestures and paints the current
 * value back. trackArea() is the shared geometry: gripY() turns a value into a pixel through it
 * and mouseDrag() turns a pixel into a value, so the two mappings must stay inverse. A press runs
 * through mouseDown(), mouseDrag() and mouseUp(), with popupDown, dragging and downFromChild
 * recording what it became. A plain click is settled later by runHeldClick(), unless clickSerial
 * has moved on by then.
 */
#include "editor/GuardRail.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/Knob.h"
#include "editor/MeterRail.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int dragThreshold = 4;
constexpr int heldClickMs = 300;
constexpr float lineHeight = 16.0f;

// Centred text whose letter spacing grows (up to `maxTracking`) until it fills the box.
void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float maxTracking)
{
    const auto font = ui::font (13.0f);
    const int n = text.length();
    const float plain = ui::textWidth (text, font, 0.0f);
    // The free width is shared among the gaps between letters, in units of the 13 px font height.
    // Five letters 30 px wide in a 46 px box give 16 / (4 * 13) = 0.31, which the clamp cuts to
    // maxTracking. Text wider than the box gives a negative figure and gets no extra spacing.
    const float spacing = (box.getWidth() - plain) / (static_cast<float> (n >= 3 ? n - 1 : 1) * 13.0f);
    ui::drawText (g, text, font, juce::Justification::centred, box, std::clamp (spacing, 0.0f, maxTracking));
}
} // namespace

GuardRail::GuardRail (juce::RangedAudioParameter& mainParameter, juce::RangedAudioParameter* secondParameter, float low, float high,
                      bool switchesOffBelow)
    : main (mainParameter), second (secondParameter), lo (low), hi (high), offBelow (switchesOffBelow)
{
    mainAttachment = std::make_unique<PolledAttachment> (main, [this] (float) { repaint(); });
    if (second != nullptr)
        secondAttachment = std::make_unique<PolledAttachment> (*second, [this] (float) { repaint(); });
    setRepaintsOnMouseActivity (true);
}

GuardRail::~GuardRail()
{
    if (listensToBox)
        typingBox.removeMouseListener (this);
    // openTypingIn() can place the type-in inside another component, which may outlive this rail,
    // so the box is taken out of that parent before the member is destroyed.
    if (auto* parent = typingBox.getParentComponent(); parent != nullptr && parent != this)
        parent->removeChildComponent (&typingBox);
    secondAttachment.reset();
    mainAttachment.reset();
}

void GuardRail::setColumnLook (juce::String captionText, juce::Colour colour, bool withValueLine)
{
    columnStyle = true;
    caption = std::move (captionText);
    columnColour = colour;
    showValueLine = withValueLine;
    preferredWidth = (caption.isNotEmpty() || withValueLine) ? 46 : 30;
    repaint();
}

// Returns the span the grip's centre travels, inset so that the ends stay inside the drawing. A
// rail 100 px high gives top 13 and height 74, so the bottom is 87. A column of the same height
// with caption and value line gives top 26 and height 48. The max and min calls keep the height at
// zero or more in a tiny component.
GuardRail::Track GuardRail::trackArea() const
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    if (! columnStyle)
    {
        const float innerHeight = std::max (h - 4.0f, 0.0f);
        juce::ignoreUnused (w);
        const float capTop = std::min (innerHeight, 11.0f);
        const float rest = innerHeight - capTop;
        const float capBottom = std::min (rest, 11.0f);
        return { 2.0f + capTop, rest - capBottom };
    }
    const float c = caption.isNotEmpty() ? std::min (h, lineHeight) : 0.0f;
    const float l = showValueLine ? std::min (h - c, lineHeight) : 0.0f;
    const float areaHeight = std::max (h - c - l - 8.0f, 0.0f);
    return { c + 4.0f + 6.0f, std::max (areaHeight - 12.0f, 0.0f) };
}

float GuardRail::proportionOf (float value) const
{
    const float v = std::clamp (value, std::min (lo, hi), std::max (lo, hi));
    // The logarithmic form needs lo and hi to be non-zero, of one sign and different. With 20 to
    // 20000, a value of 200 gives log 10 / log 1000, a third of the way up.
    if (logScale)
        return std::log (v / lo) / std::log (hi / lo);
    return (v - lo) / (hi - lo);
}

float GuardRail::realValue() const
{
    return main.convertFrom0to1 (main.getValue());
}

bool GuardRail::pairedOff() const
{
    return second != nullptr && second->getValue() <= 0.5f;
}

// While the paired parameter is off on an offBelow rail, the grip is parked at the track's bottom,
// although the main parameter keeps its value.
float GuardRail::gripY() const
{
    const auto track = trackArea();
    if (offBelow && pairedOff())
        return track.bottom();
    return track.bottom() - track.height * proportionOf (realValue());
}

// The rail may show a narrower or wider span than the parameter accepts, so a value is held to the
// overlap of both.
float GuardRail::clampToRange (float value) const
{
    const auto& range = main.getNormalisableRange();
    return std::clamp (value, std::max (lo, range.start), std::min (hi, range.end));
}

juce::String GuardRail::defaultValueText (float value)
{
    const float nearest = std::round (value);
    // Values within 0.05 of a whole number lose their decimal: 3.04 reads "+3", 3.2 reads "+3.2"
    // and 0.03 reads "0" without a sign.
    const auto number = std::abs (value - nearest) <= 0.05f ? juce::String (static_cast<int> (nearest)) : juce::String (value, 1);
    return (value > 0.05f ? "+" : "") + number;
}

juce::String GuardRail::textFor (float value) const
{
    return valueText ? valueText (value) : defaultValueText (value);
}

// Used for typed values and for the reset. The onDragState calls bracket the writes just as a real
// drag does, so the owner sees the same start and end.
void GuardRail::setValueFromUser (float value)
{
    if (onDragState)
        onDragState (true);
    mainAttachment->setValueAsCompleteGesture (clampToRange (value));
    if (secondAttachment != nullptr)
        secondAttachment->setValueAsCompleteGesture (1.0f);
    if (onDragState)
        onDragState (false);
}

void GuardRail::openTypingIn (juce::Component& parent, juce::Rectangle<int> box)
{
    if (auto* current = typingBox.getParentComponent(); current != nullptr && current != &parent)
        parent.addChildComponent (typingBox);
    // The callback is stored in the type-in and checks the pointer first, since the rail could be
    // gone by then. With typingScale 100 a value of 0.25 opens as 25, and typing 40 sets 0.4.
    juce::Component::SafePointer<GuardRail> self (this);
    typingBox.open (parent, box, realValue() * typingScale, columnStyle ? columnColour : railColour,
                    [self] (float typed) {
                        if (self != nullptr)
                            self->setValueFromUser (typed / self->typingScale);
                    },
                    typingDecimals, 13.0f);
    // The rail listens to the box so that a press on the box can become a drag. The flag also
    // tells the destructor that there is a listener to remove.
    if (! listensToBox)
    {
        typingBox.addMouseListener (this, false);
        listensToBox = true;
    }
}

juce::Rectangle<int> GuardRail::valueLine() const
{
    const int h = getHeight();
    const int l = std::min (h, static_cast<int> (lineHeight));
    return { 0, h - l, getWidth(), l };
}

// A negative typingDecimals turns typing off altogether. On the rail look the 11 px either way
// match the 22 px type-in that runHeldClick() centres on the grip.
bool GuardRail::hitsValue (juce::Point<float> position) const
{
    if (typingDecimals < 0)
        return false;
    if (columnStyle)
        return showValueLine && valueLine().toFloat().contains (position);
    return std::abs (position.y - gripY()) <= 11.0f;
}

void GuardRail::updateHot (juce::Point<float> position)
{
    const bool hot = columnStyle && showValueLine && typingDecimals >= 0 && valueLine().toFloat().contains (position);
    // Mouse moves arrive often, so the cursor and the repaint are touched only when the state
    // flips.
    if (hot == valueLineHot)
        return;
    valueLineHot = hot;
    setMouseCursor (hot ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::ParentCursor);
    repaint();
}

void GuardRail::mouseMove (const juce::MouseEvent& e)
{
    updateHot (e.getEventRelativeTo (this).position);
}

void GuardRail::mouseExit (const juce::MouseEvent&)
{
    // This point lies outside every value line, so leaving the component clears the highlight.
    updateHot ({ -1.0f, -1.0f });
}

void GuardRail::mouseDown (const juce::MouseEvent& event)
{
    // Events can also come from the type-in, in its own coordinates, so they are converted before
    // any geometry is compared.
    const auto e = event.getEventRelativeTo (this);
    downFromChild = event.eventComponent != this;
    // Remembered for the whole press, so that the drag and release of a popup click do nothing
    // further.
    popupDown = isPopupClick (e);
    if (popupDown)
    {
        if (! downFromChild && onClick)
            onClick (localPointToGlobal (e.getMouseDownPosition()));
        return;
    }
    if (! downFromChild && typingBox.isVisible())
        typingBox.setVisible (false);
    dragging = false;
    // A column keeps the distance between grip and pointer, so the value doesn't jump. With the
    // grip at 50 and a press at 60 the offset is -10, and dragging to 55 puts the grip at 45. On
    // the rail look the grip goes straight to the pointer.
    grabOffset = columnStyle ? gripY() - e.getMouseDownPosition().toFloat().y : 0.0f;
}

void GuardRail::mouseDrag (const juce::MouseEvent& event)
{
    if (popupDown)
        return;
    const auto e = event.getEventRelativeTo (this);
    if (! dragging)
    {
        if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < dragThreshold)
            return;
        // The gestures begin here and not in mouseDown(), so a click leaves no empty gesture
        // behind. Each one begun here is ended in mouseUp() while dragging is still set.
        typingBox.setVisible (false);
        dragging = true;
        mainAttachment->beginGesture();
        if (secondAttachment != nullptr)
            secondAttachment->beginGesture();
        if (onDragState)
            onDragState (true);
    }

    const auto track = trackArea();
    const float y = e.position.y + grabOffset;
    // Below the track just the paired parameter is written. The main value stays as it was last
    // dragged.
    if (offBelow && y >= track.bottom())
    {
        if (secondAttachment != nullptr)
            secondAttachment->setValueAsPartOfGesture (0.0f);
        repaint();
        return;
    }
    // With a track from 13 to 87, y = 50 gives t = 0.5. The divisor is at least 1, so a collapsed
    // track can't divide by zero. In the linear case t may leave 0..1 and clampToRange() bounds
    // the result.
    const float t = (track.bottom() - y) / std::max (track.height, 1.0f);
    const float v = logScale ? lo * std::pow (hi / lo, std::clamp (t, 0.0f, 1.0f)) : lo + t * (hi - lo);
    mainAttachment->setValueAsPartOfGesture (clampToRange (v));
    if (secondAttachment != nullptr)
        secondAttachment->setValueAsPartOfGesture (1.0f);
    repaint();
}

void GuardRail::mouseUp (const juce::MouseEvent& event)
{
    if (popupDown)
    {
        popupDown = false;
        return;
    }
    if (dragging)
    {
        mainAttachment->endGesture();
        if (secondAttachment != nullptr)
            secondAttachment->endGesture();
        if (onDragState)
            onDragState (false);
        dragging = false;
        repaint();
        return;
    }
    // The second release of a double click stops here, so it doesn't queue another held click.
    if (downFromChild || event.getNumberOfClicks() > 1)
        return;

    const auto e = event.getEventRelativeTo (this);
    const bool hit = hitsValue (e.position);
    // The delayed call acts only if its serial is still the latest. A further click or a double
    // click raises the counter and so drops it. The hit test and position are taken now, as the
    // grip may have moved when the delay ends.
    const int serial = ++clickSerial;
    const auto screen = localPointToGlobal (e.getPosition());
    juce::Component::SafePointer<GuardRail> self (this);
    juce::Timer::callAfterDelay (heldClickMs, [self, serial, hit, screen] {
        if (self != nullptr && self->clickSerial == serial)
            self->runHeldClick (hit, screen);
    });
}

void GuardRail::runHeldClick (bool hit, juce::Point<int> screenPosition)
{
    if (! hit)
    {
        if (onClick)
            onClick (screenPosition);
        return;
    }
    if (columnStyle)
        openTypingIn (*this, valueLine());
    else
        openTypingIn (*this, { 1, juce::roundToInt (gripY() - 11.0f), juce::roundToInt (static_cast<float> (getWidth()) - 2.0f), 22 });
}

void GuardRail::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || e.eventComponent != this)
        return;
    ++clickSerial;
    // getDefaultValue() is normalised, hence the conversion. Going through setValueFromUser()
    // means that a reset also switches the paired parameter on.
    setValueFromUser (main.convertFrom0to1 (main.getDefaultValue()));
}

void GuardRail::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float v = realValue();
    const bool off = pairedOff();
    const bool shownOff = offBelow && off;
    const bool hover = isMouseOverOrDragging (true);

    if (! columnStyle)
    {
        g.setColour (juce::Colour (0xff050509u));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
        const float inner = std::max (w - 4.0f, 0.0f);
        g.setColour (juce::Colour (0x2eb9a6ffu));
        g.fillRect (juce::Rectangle<float> (2.0f + inner / 2.0f - 1.0f, 2.0f, 2.0f, std::max (h - 4.0f, 0.0f)));
        const float a = hover ? 1.0f : 0.55f;
        // Off looks different by mode: an offBelow rail shows "OFF" at the bottom, while another
        // rail keeps its value text and is dimmed. Without hover that comes to 0.55 * 0.33, about
        // 0.18 of the alpha.
        const float b = (off && ! offBelow) ? 0.33f : 1.0f;
        meterrail::drawRail (g, shownOff ? juce::String ("OFF") : textFor (v), theme::scaledAlpha (railColour, a * b), dragging, 0.0f, w,
                             gripY(), gripFontHeight);
        return;
    }

    // These heights must match those in trackArea(). The column is painted 6 px beyond the track
    // at both ends.
    const float c = caption.isNotEmpty() ? std::min (h, lineHeight) : 0.0f;
    const float l = showValueLine ? std::min (h - c, lineHeight) : 0.0f;
    if (caption.isNotEmpty())
    {
        g.setColour (theme::txDim);
        drawFittedText (g, caption, { 0.0f, 0.0f, w, c }, 0.06f);
    }
    drawLevelColumn (g, columnColour, dragging || hover, { 0.0f, c + 4.0f }, { w, std::max (h - c - l - 8.0f, 0.0f) },
                     shownOff ? 0.0f : proportionOf (v));
    if (showValueLine && ! typingBox.isVisible())
    {
        g.setColour (valueLineHot ? theme::tx : theme::txDim);
        drawFittedText (g, shownOff ? juce::String ("OFF") : textFor (v), valueLine().toFloat(), 0.04f);
    }
}

namespace bass
{
void asBassAmount (GuardRail& rail, const juce::String& caption)
{
    rail.setColumnLook (caption, theme::violet, true);
    // The parameter runs in fractions, so 0.35 reads "35%". typingScale applies the same factor to
    // typed numbers, and zero decimals also enables typing, which is off by default.
    rail.valueText = [] (float v) { return juce::String (static_cast<int> (std::nearbyint (v * 100.0f))) + "%"; };
    rail.typingScale = 100.0f;
    rail.typingDecimals = 0;
}
} // namespace bass
} // namespace tonewell
