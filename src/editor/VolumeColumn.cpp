/*
 * Shows a level meter with a held peak and a clip lamp, and lets the user set the trim on the same
 * rail. A 30 Hz tick reads the level, moves shownDb and holdDb and asks for a repaint of just the
 * rows that changed; paint then draws from those two values and the live parameters. Mouse
 * handling turns a position into a trim through the inverse of trimY and sends it through
 * trimAttachment, whose drag gesture begins in mouseDrag and ends in mouseUp. clickHandled marks a
 * press already used up, so the drag that follows does nothing.
 */
#include "editor/VolumeColumn.h"
#include "editor/DrawnValue.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/MeterRail.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr float dragThresholdPx = 5.0f;
constexpr float trimRangeDb = 24.0f;
} // namespace

// The column keeps pointers to the level, the flag and the parameter, so these must outlive it.
VolumeColumn::VolumeColumn (Side columnSide, const std::atomic<float>& levelDb, std::atomic<bool>& clipFlag,
                            juce::RangedAudioParameter& trimParameter)
    : side (columnSide), level (&levelDb), clip (&clipFlag), trim (&trimParameter)
{
    trimAttachment = std::make_unique<PolledAttachment> (trimParameter, [this] (float) { repaint(); });
    setRepaintsOnMouseActivity (true);
    startTimerHz (30);
}

VolumeColumn::~VolumeColumn()
{
    stopTimer();
}

void VolumeColumn::showGuard (juce::RangedAudioParameter& levelParameter, juce::RangedAudioParameter& onParameter)
{
    guardLevel = &levelParameter;
    guardOn = &onParameter;
    guardLevelAttachment = std::make_unique<PolledAttachment> (levelParameter, [this] (float) { repaint(); });
    guardOnAttachment = std::make_unique<PolledAttachment> (onParameter, [this] (float) { repaint(); });
}

float VolumeColumn::half() const
{
    return std::max (static_cast<float> (getHeight()) - 4.0f, 0.0f) / 2.0f;
}

float VolumeColumn::centre() const
{
    return 2.0f + half();
}

juce::Rectangle<float> VolumeColumn::meterArea() const
{
    const float w = static_cast<float> (getWidth());
    const float h = std::max (static_cast<float> (getHeight()) - 4.0f, 0.0f);
    // The wider margin is on the left for In and on the right for Out: in a column 40 px wide the
    // meters span 12 to 34 and 6 to 28.
    return { side == Side::In ? 12.0f : 6.0f, 2.0f, std::max (w - 18.0f, 0.0f), h };
}

float VolumeColumn::levelY (float db) const
{
    const auto m = meterArea();
    // The rail shows -80 to 0 dB: -20 gives v = 60, three quarters of the way up, and levels above
    // 0 stay at the top.
    const float v = ! (db >= -80.0f) ? 0.0f : std::min (db, 0.0f) + 80.0f; // NaN at the floor
    return m.getBottom() - v * m.getHeight() / 80.0f;
}

float VolumeColumn::trimY (float db) const
{
    // In a column 204 px high, half is 100 and the centre 102: a drawn value of +12 lands at 102 -
    // 0.5 x 94 = 55.
    return drawnValue (db, -trimRangeDb, trimRangeDb, 0.0f) / -trimRangeDb * (half() - 6.0f) + centre();
}

juce::Rectangle<float> VolumeColumn::gripBox (float db) const
{
    return { 0.75f, trimY (db) - 11.0f, static_cast<float> (getWidth()) - 1.5f, 22.0f };
}

float VolumeColumn::trimDb() const
{
    return trim->convertFrom0to1 (trim->getValue());
}

juce::String VolumeColumn::trimText (float db)
{
    const float rounded = std::round (db);
    // 2.97 reads +3, 2.5 reads +2.5 and -0.02 reads 0, as the cast to int drops the sign of a
    // rounded zero.
    auto text = std::abs (db - rounded) < 0.05f ? juce::String (static_cast<int> (rounded)) : juce::String (db, 1);
    if (db > 0.05f)
        text = "+" + text;
    return text;
}

void VolumeColumn::timerCallback()
{
    const float shownBefore = levelY (shownDb);
    const float holdBefore = levelY (holdDb);
    const float now = level->load (std::memory_order_relaxed);
    // Rises at once, falls by at most 1.4 dB a tick, about 42 dB a second.
    shownDb = std::max (shownDb - 1.4f, now);
    if (now >= holdDb)
    {
        holdDb = now;
        holdTicks = 0;
    }
    else if (holdTicks++ >= 60)
    {
        // The peak stands for 60 ticks, about two seconds, then sinks by 0.8 dB a tick. The floor
        // of -80 lies below the -79.5 at which paint stops drawing the line.
        holdDb = std::max (holdDb - 0.8f, -80.0f);
    }

    // A silent or steady input changes nothing on screen; only a visible move repaints, and
    // only the rows between the old and the new lit top and hold line (the fill's colours
    // belong to heights of the rail), with the lamp's rows when the clip flag changed.
    const bool clipNow = clip->load (std::memory_order_relaxed);
    // Moves are compared in pixels, since a change below the rail's floor or above its top shows
    // nothing: -90 to -85 is no move.
    const float shownAfter = levelY (shownDb);
    const float holdAfter = levelY (holdDb);
    if (std::abs (shownAfter - shownBefore) >= 0.1f || std::abs (holdAfter - holdBefore) >= 0.1f || clipNow != clipShown)
    {
        repaintRows (shownBefore, shownAfter);
        repaintRows (holdBefore, holdAfter);
        if (clipNow != clipShown)
            repaintRows (2.0f, 5.0f);
        clipShown = clipNow;
    }
}

void VolumeColumn::repaintRows (float y1, float y2)
{
    // Two rows of margin cover the anti-aliased edges and the whole-pixel clip of the fill.
    const int top = static_cast<int> (std::floor (std::min (y1, y2))) - 2;
    const int bottom = static_cast<int> (std::ceil (std::max (y1, y2))) + 2;
    const auto rows = juce::Rectangle<int> (0, top, getWidth(), bottom - top).getIntersection (getLocalBounds());
    if (! rows.isEmpty())
        repaintArea (rows);
}

void VolumeColumn::repaintArea (juce::Rectangle<int> area)
{
    repaint (area);
}

void VolumeColumn::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto m = meterArea();
    const bool in = side == Side::In;

    g.setColour (theme::bezel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);

    const float litTop = levelY (shownDb);
    meterrail::drawLevel (g, true, m, litTop);
    // The trim's box keeps a dark ground, so its number reads over a lit bar too; the hold
    // and guard lines still cross it.
    const float trimNow = trimDb();
    const auto grip = gripBox (trimNow);
    g.setColour (theme::bezel);
    g.fillRoundedRectangle (grip, 2.5f);

    if (holdDb > -79.5f)
    {
        g.setColour (juce::Colour (0xd9ffffffu));
        g.fillRect (juce::Rectangle<float> (m.getX(), levelY (holdDb) - 0.75f, m.getWidth(), 1.5f));
    }

    g.setColour (clip->load (std::memory_order_relaxed) ? juce::Colour (0xffff3b30u) : juce::Colour (0x0fffffffu));
    g.fillRect (juce::Rectangle<float> (m.getX(), 2.0f, m.getWidth(), 3.0f));

    if (guardLevel != nullptr && guardOn != nullptr && guardOn->getValue() > 0.5f)
    {
        const float guardDb = guardLevel->convertFrom0to1 (guardLevel->getValue());
        g.setColour (theme::lilac);
        g.fillRect (juce::Rectangle<float> (m.getX(), levelY (guardDb) - 0.75f, m.getWidth(), 1.5f));
    }

    if (dragging && dragStartHoldDb > -79.5f && std::abs (trimNow - dragStartTrimDb) > 0.05f)
    {
        // Shows where the peak held at the drag's start would lie with the new trim: a hold of -12
        // and a trim moved from 0 to +3 give -9.
        const float yp = levelY (dragStartHoldDb + trimNow - dragStartTrimDb);
        const float dashes[] = { 4.0f, 3.0f };
        g.setColour (juce::Colour (0x8cffffffu));
        g.drawDashedLine (juce::Line<float> (m.getX(), yp, m.getRight(), yp), dashes, 2, 1.4f);
    }

    const auto labelFont = ui::font (10.0f);
    for (int d = 0; d >= -78; d -= 6)
    {
        const float y = levelY (static_cast<float> (d));
        // Leaves room for the lamp above and the side label below. At a height of 204 the marks
        // run from -6 to -66; 0 dB, at y 2, is left out at any height.
        if (y < 8.0f || y > h - 26.0f)
            continue;
        g.setColour (juce::Colour (0x4cffffffu));
        g.fillRect (juce::Rectangle<float> (in ? w - 4.5f : 0.0f, y - 1.0f, 4.5f, 2.0f));

        // A repaint of a few meter rows lays out only the labels it touches; the trim's
        // box covers the labels under it, which would read through its numbers.
        const juce::Rectangle<float> labelArea (0.0f, y - 5.5f, w, 11.0f);
        if (labelArea.intersects (grip) || ! g.clipRegionIntersects (labelArea.getSmallestIntegerContainer()))
            continue;
        const auto text = juce::String (-d);
        {
            // The number is drawn twice, light above the lit top and dark below it, so one that
            // straddles the edge changes colour there. Each pass restores the clip, or the first
            // would cut off the second.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (labelArea.withBottom (litTop).getSmallestIntegerContainer());
            g.setColour (juce::Colour (0x61ffffffu));
            ui::drawText (g, text, labelFont, juce::Justification::centred, labelArea, 0.04f);
        }
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (labelArea.withTop (std::max (litTop, labelArea.getY())).getSmallestIntegerContainer());
            g.setColour (juce::Colour (0xd9101014u));
            ui::drawText (g, text, labelFont, juce::Justification::centred, labelArea, 0.04f);
        }
    }

    g.setColour (juce::Colour (0x99ffffffu));
    g.fillRect (juce::Rectangle<float> (in ? w - 7.0f : 0.0f, centre() - 1.0f, 7.0f, 2.0f));

    const float alpha = isMouseOverOrDragging (true) || dragging ? 1.0f : 0.3f;
    const auto gripColour = theme::orange.withAlpha (static_cast<juce::uint8> (std::min (255L, std::lround (alpha * 255.0f))));
    const float gripY = trimY (trimNow);
    if (g.clipRegionIntersects (juce::Rectangle<float> (0.0f, gripY - 13.0f, w, 26.0f).getSmallestIntegerContainer()))
    {
        meterrail::drawRail (g, trimText (trimNow), gripColour, dragging, 0.0f, w, gripY, 11.0f);
    }

    const juce::Rectangle<float> sideLabel (m.getX(), m.getBottom() - 18.0f, m.getWidth(), 18.0f);
    if (g.clipRegionIntersects (sideLabel.getSmallestIntegerContainer()))
    {
        g.setColour (juce::Colour (0x8cffffffu));
        ui::drawText (g, in ? "IN" : "OUT", ui::font (9.0f), juce::Justification::centred, sideLabel, 0.06f);
    }
}

void VolumeColumn::mouseDown (const juce::MouseEvent& e)
{
    // The order counts: a press while the editor is open just commits it, then come the menu and
    // the lamp, and what is left may become a drag.
    if (gripEditor.isVisible())
    {
        gripEditor.commit();
        clickHandled = true;
        return;
    }
    if (isPopupClick (e) && onMenu)
    {
        clickHandled = true;
        onMenu (e.getScreenPosition());
        return;
    }
    // The lamp answers down to y 7, and just while it is lit; otherwise a press there may start a
    // drag.
    if (clip->load() && e.position.y <= 7.0f)
    {
        clip->exchange (false);
        clickHandled = true;
        repaint();
        return;
    }
    dragging = false;
    clickHandled = false;
}

void VolumeColumn::mouseDrag (const juce::MouseEvent& e)
{
    if (clickHandled)
        return;
    if (! dragging)
    {
        // Rounded before the test, so 4.5 px starts a drag and 4.4 px does not; a plain click
        // leaves the trim alone.
        if (std::round (e.position.getDistanceFrom (e.mouseDownPosition)) < dragThresholdPx)
            return;
        dragging = true;
        trimAttachment->beginGesture();
        dragStartTrimDb = trimDb();
        dragStartHoldDb = holdDb;
        if (onDrag)
            onDrag (true);
    }
    // The trim follows the pointer's place, not its travel: y 55 at a height of 204 gives (102 -
    // 55) / 94 x 24 = 12. max keeps the divisor above zero in a very short column.
    const float db = std::clamp ((centre() - e.position.y) / std::max (half() - 6.0f, 1.0f) * trimRangeDb, -trimRangeDb, trimRangeDb);
    trimAttachment->setValueAsPartOfGesture (db);
}

void VolumeColumn::mouseUp (const juce::MouseEvent&)
{
    if (clickHandled)
    {
        clickHandled = false;
        return;
    }
    if (dragging)
    {
        // Closes the gesture begun in mouseDrag. onDrag(false) runs while isDragging() is still
        // true.
        trimAttachment->endGesture();
        if (onDrag)
            onDrag (false);
        dragging = false;
        repaint();
    }
}

void VolumeColumn::mouseDoubleClick (const juce::MouseEvent& e)
{
    clickHandled = true;
    const float t = trimDb();
    const float top = trimY (t) - 11.0f;
    const float w = static_cast<float> (getWidth());
    // Inside the grip's 22 px the double-click opens the editor; anywhere else it sets the trim to
    // 0 dB.
    if (e.position.x >= 0.0f && e.position.x < w && e.position.y >= top && e.position.y < top + 22.0f)
    {
        juce::Component::SafePointer<VolumeColumn> self (this);
        gripEditor.open (*this, { 0, static_cast<int> (std::lround (top)), static_cast<int> (std::lround (w)), 22 }, t, theme::orange,
                         [self] (float value) {
                             if (self != nullptr)
                                 self->trimAttachment->setValueAsCompleteGesture (value);
                         },
                         0, 12.0f);
        return;
    }
    trimAttachment->setValueAsCompleteGesture (0.0f);
}
} // namespace tonewell
