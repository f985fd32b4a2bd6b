/*
 * Turns the live tuner records into a picture. Each timer tick builds a snapshot of everything a
 * paint depends on and asks for a repaint only when it differs from the last one. The paint then
 * works the values out afresh from the records through shown(), so it draws the state at paint
 * time, not the snapshot. shown() decides texts, colours and the clamped needle position once for
 * every layout, and the painters turn them into geometry. The strobe painters also read the band
 * records directly, which is why the snapshot carries those bands as well.
 */
#include "face/TunerFace.h"

#include "editor/TunerReadout.h"
#include "face/FaceColours.h"
#include "face/FaceFont.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonewell::face
{
namespace
{
// One text size shared by the layouts; it also sets the row height of the poly dial.
constexpr float H = TunerFace::textHeight;

// No ellipsis is asked for, so glyphs that do not fit the width of r are simply dropped. Callers
// with text of varying length, such as the hum text, measure it and widen the box first.
void text (juce::Graphics& g, const juce::String& s, float height, juce::Colour c, juce::Rectangle<float> r, juce::Justification j)
{
    g.setFont (font (height));
    g.setColour (c);
    g.drawText (s, r, j, false);
}

// Empty at the standard pitch, and the painters take empty as nothing to draw. The test follows
// the rounding: 440.4 gives no text, 442.0 gives "A 442".
juce::String referenceText (double reference)
{
    const int hz = juce::roundToInt (reference);
    return hz == 440 ? juce::String() : "A " + juce::String (hz);
}

// Draws a tick every 5 cents across S pixels from x1, each centred on its position and on the
// middle of the band of height T. With S = 200, the tick for +25 cents is centred at x1 + 150. The
// needle bars use the same mapping, so the two have to change together.
void ticks (juce::Graphics& g, float x1, float S, float top, float T, float width, float longFactor, float shortFactor)
{
    for (int c = -50; c <= 50; c += 5)
    {
        // Long, stronger ticks fall on -50, -25, 0, 25 and 50; the remainder is 0 for negative
        // multiples too.
        const bool major = c % 25 == 0;
        const auto colour = (c == 0 ? colours::orange : colours::violet).withAlpha ((juce::uint8) (major ? 0xe6 : 0x66));
        const float h = (major ? longFactor : shortFactor) * T;
        g.setColour (colour);
        g.fillRect (x1 + (float) (c + 50) * S / 100.0f - width / 2.0f, top + T / 2.0f - h / 2.0f, width, h);
    }
}

// Rounds the ends with half the bar's width. The glow of the given radius goes down first so that
// the solid bar covers its middle.
void needleBar (juce::Graphics& g, juce::Rectangle<float> bar, juce::Colour colour, int radius)
{
    juce::Path p;
    p.addRoundedRectangle (bar, bar.getWidth() / 2.0f);
    juce::DropShadow (colour, radius, {}).drawForPath (g, p);
    g.setColour (colour);
    g.fillPath (p);
}
} // namespace

// Keeps references to the three records, which are read at every tick and paint. polyShown may be
// empty, which counts as mono. Ticking starts here, before the owner has set the geometry; later
// changes to the public fields are picked up by the next tick without a call.
TunerFace::TunerFace (const tuner::PitchTracker& p, const tuner::HumOscillators& s, const tuner::Analyzer& a, std::function<bool()> poly)
    : pitch (p), strobe (s), analyser (a), polyShown (std::move (poly))
{
    setInterceptsMouseClicks (false, false);
    startTimerHz (30);
}

// Ends the ticks while the members that timerCallback() reads still exist; the Timer base is
// destroyed only after them.
TunerFace::~TunerFace()
{
    stopTimer();
}

void TunerFace::timerCallback()
{
    auto now = look();
    // The first tick has nothing to compare with, so it repaints regardless.
    if (looked && now == seen)
        return;
    seen = std::move (now);
    looked = true;
    repaint();
}

// Copies the bands and geometry beside the shown values. The bounds belong here because the dial
// painters subtract the component's position from stage coordinates, so a move alone changes where
// they draw.
TunerFace::Seen TunerFace::look() const
{
    Seen l;
    l.shown = shown();
    for (int j = 0; j < 3; ++j)
        l.bands[j][0] = strobe.bands[j].displayPhase, l.bands[j][1] = strobe.bands[j].drift, l.bands[j][2] = strobe.bands[j].strength;
    l.on = on;
    l.mute = mute;
    l.compact = compact;
    l.radius = radius;
    l.halfAngle = halfAngle;
    l.centre = centre;
    l.noteBox = noteBox;
    l.bounds = getBounds();
    return l;
}

// Compares exactly, without tolerance. A field added to Shown or Seen needs a term here, or a
// change in it alone will not cause a repaint.
bool TunerFace::Seen::operator== (const Seen& o) const
{
    const auto& a = shown;
    const auto& b = o.shown;
    const bool sameText = a.status == b.status && a.humText == b.humText && a.noteText == b.noteText && a.noteName == b.noteName
                          && a.octave == b.octave && a.referenceText == b.referenceText;
    const bool sameInk = a.statusColour == b.statusColour && a.noteColour == b.noteColour && a.tuneColour == b.tuneColour
                         && a.needleColour == b.needleColour && a.stripeColour == b.stripeColour;
    bool sameCells = a.cells.count == b.cells.count;
    // Compares all six cells whatever the count; shown() fills all six, so none holds leftovers.
    for (int i = 0; i < 6 && sameCells; ++i)
    {
        const auto &x = a.cells.cell[i], &y = b.cells.cell[i];
        sameCells = x.note == y.note && x.state == y.state && x.cents == y.cents && x.inTune == y.inTune && x.sharp == y.sharp;
    }
    bool sameBands = true;
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            sameBands = sameBands && bands[j][k] == o.bands[j][k];
    return sameText && sameInk && sameCells && sameBands && a.hasPitch == b.hasPitch && a.hum == b.hum
           && a.needleCents == b.needleCents && a.poly == b.poly && a.strobe == b.strobe && on == o.on && mute == o.mute
           && compact == o.compact && radius == o.radius && halfAngle == o.halfAngle && centre == o.centre && noteBox == o.noteBox
           && bounds == o.bounds;
}

// The look shared by the poly forms of the dial, the full strip and the compact strip.
TunerStrip::CellStyle TunerFace::cellStyle()
{
    TunerStrip::CellStyle style;
    style.font = font (H);
    style.active = colours::white;
    style.idle = juce::Colour (0x59b9a6ff);
    style.inTune = colours::green;
    style.far = colours::orange;
    style.track = juce::Colour (0xe69778ff);
    style.centreTick = juce::Colour (0xe6ff8a3d);
    style.colourRange = 25.0f;
    style.markerWidth = 4.0f;
    return style;
}

// Works everything out from the records without changing them, so ticks, paints and outside
// callers get the same answer for the same records.
TunerFace::Shown TunerFace::shown() const
{
    Shown s;
    s.status = on && mute ? "MUTE" : on ? "ON" : "OFF";
    s.statusColour = on ? colours::orange : colours::violet;
    // Switching off hides the pitch even while the tracker still reports a frequency. Hum depends
    // on this too, so an off face shows neither.
    s.hasPitch = on && pitch.frequencyHz > 0.0f;
    s.hum = s.hasPitch ? pitch.mainsHz : 0;
    s.humText = s.hum != 0 ? "HUM " + juce::String (s.hum) : juce::String();

    // An active strobe with a valid note overrides the tracked pitch. Otherwise the nearest
    // semitone is counted from A = 69: 110 Hz at a 440 Hz reference is 12 * -2 + 69 = 45. With
    // neither source the note stays 0, and the painters keep that from view by testing hasPitch.
    int note = 0;
    if (strobe.strobeActive && strobe.note >= 0)
        note = strobe.note;
    else if (pitch.frequencyHz > 0.0f)
        note = (int) std::lround (12.0f * std::log2 (pitch.frequencyHz / pitch.referenceHz) + 69.0f);
    s.noteName = tunerview::noteName (note);
    // Note 69 gives 69 / 12 - 1 = 4, and note 45 gives 2.
    s.octave = juce::String (note / 12 - 1);
    s.noteText = s.noteName + s.octave;

    // Within 2.5 cents either way counts as in tune and is plain green. Outside that, the colour
    // moves towards orange in proportion: 10 cents is 0.4 of the way, and 25 or more is fully
    // orange.
    const bool tuned = pitch.frequencyHz > 0.0f && std::abs (pitch.cents) <= 2.5f;
    s.noteColour = tuned ? colours::green : colours::white;
    s.tuneColour = tuned ? colours::green : colours::green.interpolatedWith (colours::orange, std::min (std::abs (pitch.cents) / 25.0f, 1.0f));
    // Hum fades the needle and takes the tuning colour away from the strobe stripes, while
    // tuneColour itself keeps its value.
    s.needleColour = s.hum != 0 ? colours::alphaTimes (s.tuneColour, 0.4f) : s.tuneColour;
    s.stripeColour = s.hum != 0 ? colours::lilac.withAlpha ((juce::uint8) 0x66) : s.tuneColour;
    // Holds the needle at the end of the scale when the pitch is further out.
    s.needleCents = std::clamp (pitch.cents, -50.0f, 50.0f);

    s.poly = polyShown && polyShown();
    s.strobe = strobe.strobeActive != 0;
    // The poly analyser and the mono tracker each carry their own reference, so the text follows
    // the one whose readings are on show.
    s.referenceText = referenceText (s.poly ? analyser.referenceHz : (double) pitch.referenceHz);

    // The painters index cells up to this count, so it must not exceed the six filled below.
    s.cells.count = tunerview::polyStringCount (analyser);
    // A reading with no window length counts as having no results; the same 0 is passed on below
    // while the face is off.
    const int results = analyser.reading.windowMs > 0.0f ? analyser.reading.stringCount : 0;
    for (int i = 0; i < 6; ++i)
    {
        const auto c = tunerview::polyCell (analyser, i, on ? results : 0);
        auto& cell = s.cells.cell[i];
        cell.note = c.note;
        cell.state = (juce::uint8) c.state;
        cell.cents = c.cents;
        cell.inTune = c.tuned ? 1 : 0;
        cell.sharp = c.sharp ? 1 : 0;
    }
    return s;
}

// A positive radius wins over compact. Poly wins over the strobe in all layouts: here for the dial
// and full strip, and inside paintCompact() for the compact one.
void TunerFace::paint (juce::Graphics& g)
{
    const auto s = shown();
    if (radius > 0.0f)
        s.poly ? paintDialPoly (g, s) : paintDialMono (g, s);
    else if (compact)
        paintCompact (g, s);
    else
        s.poly ? paintStripPoly (g, s) : paintStripMono (g, s);
}

// Both dial painters call this last, so that it covers the needle's pivot.
void TunerFace::paintHub (juce::Graphics& g, juce::Point<float> c) const
{
    const float r = radius;
    const auto hub = juce::Rectangle<float> (0.14f * r, 0.14f * r).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a52), c.x, c.y - 0.07f * r, juce::Colour (0xff101013), c.x, c.y + 0.07f * r,
                                             false));
    g.fillEllipse (hub);
    g.setColour (juce::Colour (0x99000000));
    g.drawEllipse (hub, 0.8f);
}

// Layers the dial from back to front: strobe rings, note or hum text, status, reference, needle
// and hub.
void TunerFace::paintDialMono (juce::Graphics& g, const Shown& s)
{
    // Painting is relative to the component's own corner, while centre and noteBox are stage
    // coordinates. A centre at (300, 200) in a face placed at (250, 150) is painted at (50, 50).
    // This holds as long as the parent's coordinates are the stage's.
    const auto origin = getPosition().toFloat();
    const auto c = centre - origin;
    const auto box = noteBox.translated (-origin.x, -origin.y);
    const float r = radius, a = halfAngle;

    if (s.strobe)
    {
        // Three rings and two gaps of 2 pixels fill the span from 0.28 r to 0.86 r. For r = 100, w
        // is 18 and the rings run 28 to 46, 48 to 66 and 68 to 86.
        const float w = (0.86f * r - 0.28f * r - 4.0f) / 3.0f;
        for (int j = 0; j < 3; ++j)
        {
            const float inner = 0.28f * r + (float) j * (w + 2.0f), outer = inner + w;
            const auto square = juce::Rectangle<float> (2.0f * outer, 2.0f * outer).withCentre (c);
            juce::Path ring;
            ring.addPieSegment (square, -a, a, inner / outer);
            g.setColour (colours::violet.withAlpha ((juce::uint8) 0x29));
            g.fillPath (ring);
            if (! s.hasPitch)
                continue;
            const int k = tuner::HumOscillators::harmonics[j];
            const auto& band = strobe.bands[j];
            // Sharpness of the stripes: 1 while the harmonic's scaled drift is at most 8, 0 from
            // 14 up, and 0.5 at 11.
            const float u = (float) std::clamp (1.0 - (k * std::abs (band.drift) - 8.0) / 6.0, 0.0, 1.0);
            // Band level mapped from strength: 0 up to 0.05, and 1 from 0.5.
            const float l = std::clamp ((band.strength - 0.05f) / 0.45f, 0.0f, 1.0f);
            // As drift grows the stripes give way to an even tint of the whole ring, so a fast
            // pattern blurs instead of flickering.
            const float wash = (1.0f - u) * l * 0.5f;
            if (wash > 0.0f)
            {
                g.setColour (colours::lilac.withAlpha ((juce::uint8) std::min (255L, std::lround (128.0f * wash))));
                g.fillPath (ring);
            }
            // Share of a stripe period that is lit, at most one half. A level of 0 draws no
            // stripes despite the 0.3 floor.
            const float q = l > 0.0f ? (0.7f * l + 0.3f) * 0.5f * u : 0.0f;
            if (q <= 0.0f)
                continue;
            const float twoPi = juce::MathConstants<float>::twoPi;
            // A full turn holds 12 k stripes. One unit of displayPhase turns every ring by a
            // twelfth of a turn, which is k of its periods; whole periods look alike, so only the
            // remainder is kept.
            const float P = twoPi / (12.0f * (float) k);
            const float offset = (float) std::fmod (band.displayPhase * twoPi / 12.0, (double) P);
            // The lower limit is an angle that spans 2 pixels at the ring's middle radius, so weak
            // stripes stay visible; the upper limit is half a period. The inset then centres the
            // narrowed stripe in its half.
            const float sw = std::min (std::max (q * P, 4.0f / (inner + outer)), P / 2.0f);
            const float inset = (P / 2.0f - sw) / 2.0f;
            juce::Path stripes;
            // Starts at least a period before the left edge so that no gap opens there as the
            // offset moves. The overshoot at both ends is cut off by the clip.
            for (float t = -a - P + offset; t < a; t += P)
                stripes.addPieSegment (square, t + inset, t + inset + sw, inner / outer);
            // Restores the clip after each ring; otherwise the next ring would be clipped to this
            // one and vanish.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (ring);
            g.setColour (s.stripeColour);
            g.fillPath (stripes);
        }
    }

    if (s.hum != 0)
    {
        // Widens the box around its centre when the hum text would not fit the note's box.
        const float tw = textWidth (font (H), s.humText);
        text (g, s.humText, H, colours::white, box.withSizeKeepingCentre (std::max (box.getWidth(), tw + 4.0f), box.getHeight()),
              juce::Justification::centred);
    }
    else if (s.hasPitch)
        text (g, s.noteText, H, s.noteColour, box, juce::Justification::centred);
    else
    {
        g.setColour (colours::lilac.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (juce::Rectangle<float> (18.0f, 3.0f).withCentre (box.getCentre()), 1.5f);
    }

    // The status is centred between the hub's lower edge and the top of the note box.
    text (g, s.status, H, s.statusColour, { c.x - box.getWidth(), c.y + 0.07f * r, 2.0f * box.getWidth(), box.getY() - c.y - 0.07f * r },
          juce::Justification::centred);
    if (s.referenceText.isNotEmpty())
        text (g, s.referenceText, H, colours::lilac.withAlpha ((juce::uint8) 0xcc),
              juce::Rectangle<float> (2.0f * box.getWidth(), box.getHeight()).withCentre ({ c.x, c.y - 0.45f * r }),
              juce::Justification::centred);

    if (s.hasPitch && ! s.strobe)
    {
        // Built pointing straight up with the pivot at the origin and a short tail below it, so
        // that the rotation turns it about the pivot before it moves to the centre. 25 cents turns
        // it by half of halfAngle, clockwise.
        juce::Path needle;
        needle.startNewSubPath (-1.6f, 0.14f * r);
        needle.lineTo (-0.6f, -r);
        needle.lineTo (0.6f, -r);
        needle.lineTo (1.6f, 0.14f * r);
        needle.closeSubPath();
        needle.applyTransform (juce::AffineTransform::rotation (s.needleCents * a / 50.0f).translated (c));
        juce::DropShadow (s.needleColour, 6, {}).drawForPath (g, needle);
        g.setColour (s.needleColour);
        g.fillPath (needle);
    }
    paintHub (g, c);
}

// Fills two columns row by row, so cells 0 and 1 share the top row and five strings take three
// rows.
void TunerFace::paintDialPoly (juce::Graphics& g, const Shown& s)
{
    const auto origin = getPosition().toFloat();
    const auto c = centre - origin;
    const auto box = noteBox.translated (-origin.x, -origin.y);
    const float r = radius;
    const int count = s.cells.count;
    const int rows = (count + 1) / 2;
    const float blockH = H * (float) rows + 1.4858594f * (float) (rows - 1);
    // The block is anchored at its bottom, level with the hub's lower edge, and grows upwards with
    // more rows.
    const float top = c.y + 0.07f * r - blockH;
    const auto style = cellStyle();
    float widest = 0.0f;
    for (int k = 0; k < count; ++k)
        widest = std::max (widest, style.font.getStringWidthFloat (tunerview::noteName (s.cells.cell[k].note)));
    // All cells get the width of the widest name, so that their names take up equal room.
    const float nameWidth = std::ceil (0.25f * H + widest);
    for (int k = 0; k < count; ++k)
        TunerStrip::drawStringCell (g, s.cells.cell[k], style,
                                    { c.x - 0.58f * r + (float) (k % 2) * 0.66f * r, top + (float) (k / 2) * (H + 1.4858594f), 0.5f * r, H },
                                    nameWidth);

    text (g, s.status, H, s.statusColour, { c.x - box.getWidth(), c.y + 0.07f * r, 2.0f * box.getWidth(), box.getY() - c.y - 0.07f * r },
          juce::Justification::centred);
    // This form shows no single note, so the reference takes the note box.
    if (s.referenceText.isNotEmpty())
        text (g, s.referenceText, H, colours::lilac.withAlpha ((juce::uint8) 0xcc), box, juce::Justification::centred);
    paintHub (g, c);
}

// A column of at most 96 pixels on the left holds the texts, and the scale or strobe takes the
// rest.
void TunerFace::paintStripMono (juce::Graphics& g, const Shown& s)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float Lw = std::min (std::max (w - 36.0f, 0.0f), 96.0f), B = std::max (h - 20.0f, 0.0f);
    const auto faint = colours::lilac.withAlpha ((juce::uint8) 0xcc);
    if (s.referenceText.isNotEmpty())
        text (g, s.referenceText, H, faint, { 18.0f, 10.0f, Lw, 20.0f }, juce::Justification::centredLeft);
    text (g, s.status, H, s.statusColour, { 18.0f, B - 14.0f, Lw, 24.0f }, juce::Justification::centredLeft);

    if (s.hum != 0)
    {
        const float t = textWidth (font (24.0f), s.humText);
        // The box ends at a fixed right edge and grows leftwards with the text.
        text (g, s.humText, 24.0f, colours::white, { Lw + 14.0f - (t + 2.0f), 10.0f, t + 2.0f, B }, juce::Justification::centredRight);
    }
    else if (s.hasPitch)
    {
        // With Lw = 96 the name ends at 88 and the octave starts at 90, set lower like a
        // subscript.
        text (g, s.noteName, 52.0f, s.noteColour, { 18.0f, 10.0f, std::max (Lw - 26.0f, 0.0f), B }, juce::Justification::centredRight);
        text (g, s.octave, H, faint, { Lw + 18.0f - std::min (Lw, 24.0f), 10.0f + 0.42f * B, std::min (Lw, 24.0f), 0.58f * B },
              juce::Justification::centredLeft);
    }
    else
    {
        g.setColour (colours::lilac.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (juce::Rectangle<float> (30.0f, 5.0f).withCentre (juce::Rectangle<float> (18.0f, 10.0f, Lw, B).getCentre()), 2.5f);
    }

    // Each gap is taken as the lesser of its size and what is left, so widths never go negative on
    // a narrow face. For w = 400, x1 is 122 and S is 242, ending at 364; the last label reaches 30
    // pixels further and still fits.
    const float rest = std::max (w - 36.0f, 0.0f) - Lw;
    const float x1 = Lw + 18.0f + std::min (rest, 8.0f);
    const float rest2 = rest - std::min (rest, 8.0f);
    const float S = rest2 - std::min (rest2, 18.0f);
    if (s.strobe)
    {
        TunerStrip::drawStrobeRows (g, strobe, s.hasPitch, s.stripeColour, colours::violet.withAlpha ((juce::uint8) 0x29),
                                    colours::lilac.withAlpha ((juce::uint8) 0x80), { x1, 14.0f, std::max (S, 0.0f), std::max (B - 8.0f, 0.0f) },
                                    48.0f, 3.0f);
        return;
    }
    const float Lb = std::min (B, 24.0f), T = B - Lb;
    ticks (g, x1, S, 10.0f, T, 2.0f, 0.8f, 0.45f);
    const char* const labels[] = { "-50", "-25", "0", "+25", "+50" };
    for (int i = 0; i < 5; ++i)
    {
        const int c = -50 + 25 * i;
        text (g, labels[i], H, colours::lilac.withAlpha ((juce::uint8) 0x99), { x1 + (float) (c + 50) * S / 100.0f - 30.0f, B + 10.0f - Lb, 60.0f, Lb },
              juce::Justification::centred);
    }
    if (s.hasPitch)
    {
        const float x = x1 + (s.needleCents + 50.0f) * S / 100.0f;
        needleBar (g, { x - 2.0f, 10.0f, 4.0f, T }, s.needleColour, 8);
    }
}

// The bottom line carries status, hint and reference; above it each string has a column with its
// name over its state.
void TunerFace::paintStripPoly (juce::Graphics& g, const Shown& s)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float B = std::max (h - 20.0f, 0.0f), lineH = std::min (B, 24.0f);
    const juce::Rectangle<float> line (18.0f, B + 10.0f - lineH, std::max (w - 36.0f, 0.0f), lineH);
    text (g, s.status, H, s.statusColour, line, juce::Justification::centredLeft);
    if (s.referenceText.isNotEmpty())
        text (g, s.referenceText, H, colours::lilac.withAlpha ((juce::uint8) 0xcc), line, juce::Justification::centredRight);
    // One cell in state 1 is enough to bring up the hint.
    bool pluckAlone = false;
    for (int i = 0; i < s.cells.count; ++i)
        pluckAlone = pluckAlone || s.cells.cell[i].state == 1;
    if (pluckAlone)
        text (g, juce::String::fromUTF8 ("DAMP \xc2\xb7 PLUCK ALONE"), H, colours::orange, line, juce::Justification::centred);

    const int n = s.cells.count;
    // Must come before the column width, which divides by n.
    if (n == 0)
        return;
    const float fh = 26.125002f;
    const float R = (B - lineH) - std::min (B - lineH, 6.0f);
    // With w = 500 and six strings, W is (464 - 80) / 6 = 64. Columns start 80 apart and the last
    // ends at 482, leaving the same 18 pixel margin as on the left.
    const float W = std::max ((std::max (w - 36.0f, 0.0f) - 16.0f * (float) (n - 1)) / (float) n, 0.0f);
    const float N = std::min (fh, R);
    const float gap = std::min (R - N, 0.15f * fh);
    const auto style = cellStyle();
    for (int i = 0; i < n; ++i)
    {
        const auto& cell = s.cells.cell[i];
        const float x = 18.0f + (float) i * (W + 16.0f);
        // The idle colour repeats the value in cellStyle(), so change both together.
        const auto colour = cell.inTune ? colours::green : cell.state != 0 ? colours::white : juce::Colour (0x59b9a6ff);
        text (g, tunerview::noteName (cell.note), fh, colour, { x, 10.0f, W, N }, juce::Justification::centred);
        TunerStrip::drawStringState (g, cell, style, { x, 10.0f + N + gap, W, R - N - gap });
    }
}

// One line: status first, then either the string row or the note followed by the strobe or scale.
// The reference pitch is not drawn here.
void TunerFace::paintCompact (juce::Graphics& g, const Shown& s)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float T0 = std::min (std::max (w - 20.0f, 0.0f), 64.0f), Hc = std::max (h - 2.0f, 0.0f);
    text (g, s.status, H, s.statusColour, { 10.0f, 1.0f, T0, Hc }, juce::Justification::centredLeft);
    const float rest = std::max (w - 20.0f, 0.0f) - T0;

    if (s.poly)
    {
        TunerStrip::drawStringRow (g, s.cells, cellStyle(), { T0 + 10.0f + std::min (rest, 6.0f), 1.0f, rest - std::min (rest, 6.0f), Hc });
        return;
    }

    // The note gets up to 54 pixels; hum text may take more, at the expense of the scale.
    const float Nw = s.hum != 0 ? std::min (rest, std::max (textWidth (font (H), s.humText) + 4.0f, 54.0f)) : std::min (rest, 54.0f);
    const juce::Rectangle<float> box (T0 + 10.0f, 1.0f, Nw, Hc);
    if (s.hum != 0)
        text (g, s.humText, H, colours::white, box, juce::Justification::centredLeft);
    else if (s.hasPitch)
        text (g, s.noteText, H, s.noteColour, box, juce::Justification::centredLeft);
    else
    {
        g.setColour (colours::lilac.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (juce::Rectangle<float> (18.0f, 3.0f).withCentre ({ T0 + 22.0f, 1.0f + Hc / 2.0f }), 1.5f);
    }
    // For w = 300 without hum, x2 is 134 and S is 156, so the scale ends at 290, 10 pixels from
    // the edge.
    const float x2 = T0 + 10.0f + Nw + std::min (rest - Nw, 6.0f);
    const float S = (rest - Nw) - std::min (rest - Nw, 6.0f);
    if (s.strobe)
    {
        TunerStrip::drawStrobeRows (g, strobe, s.hasPitch, s.stripeColour, colours::violet.withAlpha ((juce::uint8) 0x29),
                                    colours::lilac.withAlpha ((juce::uint8) 0x80), { x2, 3.0f, std::max (S, 0.0f), std::max (Hc - 4.0f, 0.0f) },
                                    32.0f, 1.5f);
        return;
    }
    ticks (g, x2, S, 1.0f, Hc, 1.5f, 0.8f, 0.4f);
    if (s.hasPitch)
        needleBar (g, { x2 + (s.needleCents + 50.0f) * S / 100.0f - 1.5f, 1.0f, 3.0f, Hc }, s.needleColour, 5);
}
} // namespace tonewell::face
