/*
 * Draws an EQ response with its handles on a logarithmic 20 Hz to 20 kHz axis and a ±15 dB scale,
 * and turns mouse actions into callbacks. It changes no handle itself: a drag only reports the
 * wanted frequency and gain, and the picture moves once the owner has updated the handles. The
 * grid and the response are cached as images, while handles and markers are drawn on every paint.
 * After the response function's result changes, responseChanged() must be called, or the old curve
 * stays on screen.
 */
#include "editor/EqCurve.h"

#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour panelColour (0xff050509);
const juce::Colour accentColour (0xff9778ff);
const juce::Colour curveColour (0xffff8a3d);
const juce::Colour labelColour (0xff6f6b86);
// Shared by the clip path and the frame line, so that their corners coincide.
constexpr float cornerSize = 9.0f;
constexpr double decades = 1000.0; // 20 Hz .. 20 kHz

// What the picture draws of values beyond its scale: a frequency a decade past either end and
// a gain ten times the scale are already off the panel. A cut at 0 Hz (the bottom of its
// range), NaN or ±Inf from a host is drawn there, so that no path is built from ±inf or
// NaN: JUCE's dashed stroke of such a line never ends.
constexpr double lowestHz = 2.0, highestHz = 200000.0;
constexpr double widestDb = 150.0;

double drawnHz (double hz)
{
    // NaN needs its own test because std::clamp would hand it back unchanged. A cut at 0 Hz
    // becomes 2 Hz, which xForHz puts a third of the width left of the panel.
    return std::isnan (hz) ? lowestHz : std::clamp (hz, lowestHz, highestHz);
}

double drawnDb (double db)
{
    // NaN lands on the centre line, as if the gain were 0 dB.
    return std::isnan (db) ? 0.0 : std::clamp (db, -widestDb, widestDb);
}

// Brighter or darker by k, channel by channel: towards white by 1 / (1 + k), or scaled by it.
juce::Colour brighterBy (juce::Colour c, float k)
{
    // For example, a channel of 100 with k = 0.4 becomes 255 - 155 / 1.4, which rounds to 144. No
    // channel can pass 255 while k is not negative.
    auto up = [k] (juce::uint8 v) { return static_cast<juce::uint8> (juce::roundToInt (255.0f - (255.0f - v) / (1.0f + k))); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour darkerBy (juce::Colour c, float k)
{
    auto down = [k] (juce::uint8 v) { return static_cast<juce::uint8> (juce::roundToInt (v / (1.0f + k))); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}

juce::Path roundedPanel (float w, float h)
{
    juce::Path p;
    p.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    return p;
}
} // namespace

EqCurve::EqCurve (std::function<double (double)> responseFunction) : response (std::move (responseFunction)) {}

EqCurve::~EqCurve() = default;

double EqCurve::xForHz (double hz) const
{
    // Each decade takes a third of the width: at 900 px, 20 Hz is at 0, 200 Hz at 300 and 20 kHz
    // at 900. Frequencies outside the scale give positions outside the panel.
    return std::log (drawnHz (hz) / 20.0) / std::log (decades) * getWidth();
}

double EqCurve::hzForX (double x) const
{
    // Unlike xForHz this stays on the scale: a pointer dragged past either side reports 20 Hz or
    // 20 kHz. The divisor of at least 1 covers a component with no width yet.
    if (x < 0.0)
        return 20.0;
    return 20.0 * std::pow (decades, std::min (1.0, x / std::max (getWidth(), 1)));
}

double EqCurve::yForDb (double db) const
{
    const double cy = getHeight() / 2.0;
    // ±15 dB ends 6 px short of the top and bottom edges. At a height of 212 the centre is 106 and
    // 15 dB spans 100 px, so +6 dB is drawn at 66.
    return cy - drawnDb (db) / 15.0 * (cy - 6.0);
}

double EqCurve::dbForY (double y) const
{
    const double cy = getHeight() / 2.0;
    // Not limited to ±15: at that same height y = 0 gives 15.9 dB, and a pointer outside the panel
    // gives more, so onDrag receivers must expect values beyond the scale. The lower bound of 1
    // keeps very low panels from dividing by zero or flipping the sign.
    return (cy - y) / std::max (cy - 6.0, 1.0) * 15.0;
}

int EqCurve::handleAt (juce::Point<float> p) const
{
    int best = -1;
    // The square of an 11 px reach. The comparison below is strict, so of two equally near handles
    // the one with the lower index wins.
    double bestD2 = 121.0;
    for (size_t i = 0; i < handles.size(); ++i)
    {
        const auto& h = handles[i];
        if (! h.shown)
            continue;
        const double dx = p.x - xForHz (h.hz);
        const double d2 = h.kind == Handle::cut ? 4.0 * dx * dx : dx * dx + std::pow (p.y - yForDb (h.db), 2.0);
        if (d2 < bestD2)
        {
            bestD2 = d2;
            best = static_cast<int> (i);
        }
    }
    return best;
}

//==============================================================================
void EqCurve::mouseMove (const juce::MouseEvent& e)
{
    const int h = handleAt (e.position);
    // Repaints only when the handle under the pointer changes, not on every move.
    if (h == hover)
        return;
    hover = h;
    setMouseCursor (h >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::ParentCursor);
    repaint();
}

void EqCurve::mouseExit (const juce::MouseEvent&)
{
    if (hover >= 0)
    {
        hover = -1;
        repaint();
    }
}

void EqCurve::mouseDown (const juce::MouseEvent& e)
{
    // Counted before anything else, so any new press, a popup click included, cancels a single
    // click still waiting from mouseUp.
    ++clickCount;
    if (isPopupClick (e))
    {
        if (onRightClick)
            onRightClick (e.getScreenPosition());
        return;
    }
    dragging = handleAt (e.position);
    dragAnchorY = e.position.y;
    if (dragging < 0)
    {
        // Only the first press of a series can become a background click; the second press of a
        // double click clears the flag.
        backgroundClick = e.getNumberOfClicks() == 1;
        return;
    }
    backgroundClick = false;
    // Opens the gesture that mouseUp closes with false for the same index.
    if (onGesture)
        onGesture (dragging, true);
}

void EqCurve::mouseDrag (const juce::MouseEvent& e)
{
    // The index is checked again on each move because the handle list may have shrunk since the
    // press.
    if (dragging < 0 || dragging >= static_cast<int> (handles.size()) || ! onDrag)
        return;
    const auto& h = handles[static_cast<size_t> (dragging)];
    double hz = h.hz;
    double db = h.db;
    if (h.kind == Handle::gainOnly)
    {
        db = dbForY (e.position.y);
    }
    else if (h.kind == Handle::free)
    {
        hz = hzForX (e.position.x);
        db = dbForY (e.position.y);
    }
    else
    {
        // A cut moves sideways only and reports its gain unchanged; vertical movement is turned
        // into slope steps instead.
        hz = hzForX (e.position.x);
        if (onSlopeStep)
        {
            // The cast drops the unfinished part of a step in either direction; downward movement
            // counts as positive.
            const int steps = static_cast<int> ((e.position.y - dragAnchorY) / slopeStepPixels);
            if (steps != 0)
            {
                // The anchor advances by whole steps only, so the remainder carries over to the
                // next move. Were a step 20 px, a 50 px pull would send 2 steps and keep 10 px
                // towards the third.
                dragAnchorY += static_cast<float> (steps) * slopeStepPixels;
                onSlopeStep (dragging, steps);
            }
        }
    }
    onDrag (dragging, hz, db);
}

void EqCurve::mouseUp (const juce::MouseEvent& e)
{
    // Sent before dragging is reset, since the callback needs the index.
    if (dragging >= 0 && onGesture)
        onGesture (dragging, false);
    if (backgroundClick && dragging < 0 && ! e.mouseWasDraggedSinceMouseDown() && e.getNumberOfClicks() == 1 && ! isPopupClick (e)
        && onClick)
    {
        // A single click is held back for 400 ms in case a double click follows. It fires only if
        // no further press has raised the count, and the SafePointer covers a component deleted
        // during the wait.
        const int countAtRelease = clickCount;
        juce::Component::SafePointer<EqCurve> self (this);
        juce::Timer::callAfterDelay (400, [self, countAtRelease] {
            if (self != nullptr && self->clickCount == countAtRelease && self->isShowing() && self->onClick)
                self->onClick();
        });
    }
    dragging = -1;
    backgroundClick = false;
}

void EqCurve::mouseDoubleClick (const juce::MouseEvent& e)
{
    ++clickCount; // cancels a pending single click
    const int h = handleAt (e.position);
    if (h < 0)
    {
        if (onDoubleClickEmpty)
            onDoubleClickEmpty (hzForX (e.position.x));
    }
    else if (onDoubleClickHandle)
    {
        onDoubleClickHandle (h);
    }
}

void EqCurve::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! onWheel)
        return;
    // The wheel acts on the handle under the pointer; over empty space it does nothing.
    const int h = handleAt (e.position);
    if (h >= 0)
        onWheel (h, wheel.deltaY);
}

//==============================================================================
std::vector<EqCurve::Label> EqCurve::frequencyLabels() const
{
    // The order is the priority: the two ends are placed first, then the rest from low to high,
    // each dropped if it would come within 5 px of a label already placed.
    const std::pair<const char*, double> order[] = { { "20", 20.0 },   { "20K", 20000.0 }, { "50", 50.0 }, { "100", 100.0 },
                                                     { "200", 200.0 }, { "500", 500.0 },   { "1K", 1000.0 }, { "2K", 2000.0 },
                                                     { "5K", 5000.0 }, { "10K", 10000.0 } };
    const auto font = ui::font (12.0f);
    const float w = static_cast<float> (getWidth());
    const float top = static_cast<float> (getHeight()) - 18.0f;
    std::vector<Label> shown;
    for (const auto& [text, hz] : order)
    {
        const float boxW = ui::textWidth (text, font, 0.08f) + 2.0f;
        // The end labels are set 6 px in from the edges; centred on their frequencies they would
        // be cut in half.
        const float left = hz == 20.0 ? 6.0f : (hz == 20000.0 ? w - 6.0f - boxW : static_cast<float> (xForHz (hz)) - boxW / 2.0f);
        const juce::Rectangle<float> box (left, top, boxW, 13.0f);
        const auto widened = box.expanded (5.0f, 0.0f);
        const bool overlaps = std::any_of (shown.begin(), shown.end(), [&] (const Label& l) { return l.box.intersects (widened); });
        if (! overlaps)
            shown.push_back ({ text, box });
    }
    return shown;
}

void EqCurve::resized()
{
    // The response is sampled once per pixel column, so a new width needs new samples.
    responseDirty = true;
}

void EqCurve::responseChanged()
{
    responseDirty = true;
    repaint();
}

void EqCurve::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto panel = roundedPanel (w, h);

    // The panel, its glow and the grid change only with the size: drawn once into an image.
    if (background.getWidth() != getWidth() || background.getHeight() != getHeight())
    {
        // Left empty when the component has no area, and the isValid() test below then skips it.
        background = {};
        if (getWidth() > 0 && getHeight() > 0)
        {
            background = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics bg (background);
            bg.setColour (panelColour);
            bg.fillPath (panel);
            {
                juce::Graphics::ScopedSaveState clip (bg);
                bg.reduceClipRegion (panel);
                // A radial glow, brightest at the middle slightly above centre and darkest at the
                // distance of the bottom left corner.
                bg.setGradientFill (juce::ColourGradient (brighterBy (panelColour, 0.18f), w / 2.0f, 0.44f * h, darkerBy (panelColour, 0.55f), 0.0f,
                                                          h, true));
                bg.fillRect (0.0f, 0.0f, w, h);
            }
            paintGrid (bg, w, h);
        }
    }
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (panel);
        // The owner's own picture goes between the grid and the response, and is asked for on
        // every paint.
        if (paintUnder)
            paintUnder (g, { 0.0f, 0.0f, w, h });
        // The response changes only with the EQ: drawn into a layer of its own when it does.
        if (responseDirty || responseLayer.getWidth() != getWidth() || responseLayer.getHeight() != getHeight())
        {
            responseLayer = {};
            if (getWidth() > 0 && getHeight() > 0)
            {
                // Starts out fully transparent, so the grid and the owner's picture show through
                // around the curve.
                responseLayer = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
                juce::Graphics layer (responseLayer);
                layer.reduceClipRegion (panel);
                // This also clears responseDirty, which is why paint() does not.
                paintResponse (layer, w, h);
            }
        }
    }
    // The layer was clipped to the panel when it was drawn; drawing it under the panel's
    // path again would only cost an edge table per frame.
    if (responseLayer.isValid())
        g.drawImageAt (responseLayer, 0, 0);

    g.setColour (juce::Colour (0x3d9778ff));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), cornerSize, 1.0f);

    paintHandles (g, h);

    for (const auto& m : markers)
    {
        const auto x = static_cast<float> (xForHz (m.hz));
        // Markers ride on the curve: their height is the response at their frequency, or the
        // centre line when there is no response function.
        const auto y = static_cast<float> (yForDb (response ? response (drawnHz (m.hz)) : 0.0));
        g.setColour (panelColour);
        g.fillEllipse (x - 4.2f, y - 4.2f, 8.4f, 8.4f);
        g.setColour (m.colour);
        g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
    }
}

void EqCurve::paintGrid (juce::Graphics& g, float w, float h) const
{
    for (double decade : { 10.0, 100.0, 1000.0, 10000.0 })
        for (int m = 1; m <= 9; ++m)
        {
            const double f = m * decade;
            // Of the 36 products only those from 2 x 10 to 2 x 10000 are on the scale.
            if (f < 20.0 || f > 20000.0)
                continue;
            // Multiples of 1, 2 and 5 are brighter; they are the frequencies that can carry a
            // label.
            g.setColour (juce::Colour (m == 1 || m == 2 || m == 5 ? 0x339778ffu : 0x129778ffu));
            g.fillRect (static_cast<float> (xForHz (f)), 4.0f, 1.0f, h - 8.0f);
        }

    const float cy = h / 2.0f;
    const float r = h / 2.0f - 6.0f;
    g.setColour (juce::Colour (0x1f9778ff));
    // Fractions of the 15 dB half scale: 0.4 is 6 dB and 0.8 is 12 dB.
    for (float k : { 0.8f, 0.4f, -0.4f, -0.8f })
        g.fillRect (4.0f, cy + k * r, w - 8.0f, 1.0f);
    g.setColour (juce::Colour (0x0db9a6ff));
    g.fillRect (4.0f, cy - 2.5f, w - 8.0f, 5.0f);
    g.setColour (juce::Colour (0x40ffffff));
    g.fillRect (4.0f, cy, w - 8.0f, 1.0f);

    const auto font = ui::font (12.0f);
    g.setColour (labelColour);
    for (const auto& label : frequencyLabels())
        ui::drawText (g, label.text, font, juce::Justification::centred, label.box, 0.08f);

    for (const auto& [k, upper, lower] : { std::tuple { 0.4f, "+6", "-6" }, std::tuple { 0.8f, "+12", "-12" } })
    {
        // A pair is shown only if it clears the top 26 px and the frequency labels at the bottom.
        // At a height of 190 the upper 12 dB label would start at 25.8, so that pair is dropped
        // while the 6 dB pair stays.
        if (cy - k * r + 2.0f >= 26.0f && cy + k * r - 2.0f <= h - 20.0f)
        {
            ui::drawText (g, upper, font, juce::Justification::centredLeft, { 6.0f, cy - k * r + 2.0f, 40.0f, 13.0f }, 0.08f);
            ui::drawText (g, lower, font, juce::Justification::centredLeft, { 6.0f, cy + k * r - 15.0f, 40.0f, 13.0f }, 0.08f);
        }
    }
}

void EqCurve::paintResponse (juce::Graphics& g, float w, float h)
{
    const float cy = h / 2.0f;
    const int n = std::max (getWidth(), 2);
    if (responseDirty || static_cast<int> (responseY.size()) != n)
    {
        responseY.resize (static_cast<size_t> (n));
        for (int j = 0; j < n; ++j)
        {
            // The same mapping as hzForX, so a handle's frequency and the curve under it agree.
            const double f = 20.0 * std::pow (decades, std::min (1.0, static_cast<double> (j) / std::max (getWidth(), 1)));
            responseY[static_cast<size_t> (j)] = static_cast<float> (yForDb (response ? response (f) : 0.0));
        }
        responseDirty = false;
    }
    juce::Path line, fill;
    fill.startNewSubPath (0.0f, cy);
    for (int j = 0; j < n; ++j)
    {
        const float y = responseY[static_cast<size_t> (j)];
        if (j == 0)
            line.startNewSubPath (0.0f, y);
        line.lineTo (static_cast<float> (j), y);
        fill.lineTo (static_cast<float> (j), y);
    }
    // Closing along the centre line makes the area between the curve and 0 dB, for boosts and cuts
    // alike.
    fill.lineTo (w, cy);
    fill.closeSubPath();

    const int cyInt = juce::roundToInt (cy);
    {
        juce::Graphics::ScopedSaveState clip (g);
        // Each half has its own gradient, clear at the outer edge and strongest at the centre.
        // Unclipped, each would go on past the centre at full strength over the other half. Both
        // clips meet at cyInt, leaving no gap or overlap.
        g.reduceClipRegion (0, 0, std::max (getWidth(), 0), std::max (cyInt, 0));
        g.setGradientFill (juce::ColourGradient (accentColour.withAlpha ((juce::uint8) 0), 0.0f, 0.0f, accentColour.withAlpha ((juce::uint8) 0x66), 0.0f,
                                                 cy, false));
        g.fillPath (fill);
    }
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (0, cyInt, std::max (getWidth(), 0), std::max (getHeight() - cyInt, 0));
        g.setGradientFill (juce::ColourGradient (accentColour.withAlpha ((juce::uint8) 0), 0.0f, h, accentColour.withAlpha ((juce::uint8) 0x66), 0.0f,
                                                 cy, false));
        g.fillPath (fill);
    }

    // Two wide, faint strokes under the solid one give the line a glow.
    g.setColour (curveColour.withAlpha ((juce::uint8) 0x1f));
    g.strokePath (line, juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (curveColour.withAlpha ((juce::uint8) 0x38));
    g.strokePath (line, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (curveColour);
    g.strokePath (line, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void EqCurve::paintHandles (juce::Graphics& g, float h) const
{
    for (size_t i = 0; i < handles.size(); ++i)
    {
        const auto& handle = handles[i];
        if (! handle.shown)
            continue;
        const bool active = static_cast<int> (i) == hover || static_cast<int> (i) == dragging;
        const auto x = static_cast<float> (xForHz (handle.hz));
        if (handle.kind == Handle::cut)
        {
            // The line runs from 2 to h - 2, so on a very low panel there is nothing left to dash.
            if (h - 4.0f >= 0.1f)
            {
                const float dashes[] = { 5.0f, 4.0f };
                juce::Path cutLine, dashed;
                cutLine.startNewSubPath (x, 2.0f);
                cutLine.lineTo (x, h - 2.0f);
                // The dashed stroke comes back as an outline, so it is filled rather than stroked.
                juce::PathStrokeType (active ? 2.2f : 1.4f).createDashedStroke (dashed, cutLine, dashes, 2);
                g.setColour (handle.colour.withAlpha (active ? 1.0f : 0.65f));
                g.fillPath (dashed);
            }
            continue;
        }
        const auto y = static_cast<float> (yForDb (handle.db));
        const float radius = active ? 6.25f : 5.0f;
        // The disc hides the curve and grid inside the ring.
        g.setColour (panelColour);
        g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
        g.setColour (active ? brighterBy (handle.colour, 0.4f) : handle.colour);
        g.drawEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius, 1.6f);
    }
}
} // namespace tonewell
