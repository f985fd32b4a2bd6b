/*
 * Paints the tuner read-out and decides when painting again is worthwhile. A 30 Hz tick flattens
 * what the picture reads into a vector of doubles, compares it with the vector of the last change
 * and asks for a repaint only when they differ. The paint pass then reads the tuner objects afresh
 * and draws either a cell per string or a single note line with needle or strobe. The tunerview
 * functions decide what is shown, and the code here turns that into colours and coordinates. A
 * newly painted value has to join the key as well, or the picture goes stale.
 */
#include "editor/TunerStrip.h"

#include "constants/Palette.h"
#include "editor/TunerReadout.h"
#include "editor/UiText.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// Scales the alpha the colour already has, so factors compound: an opaque colour dimmed by 0.4 has
// alpha 102, and a 0.18 halo made from that has 18. The clamp keeps a factor above 1 from wrapping
// in the byte cast.
juce::Colour withAlphaTimes (juce::Colour c, float factor)
{
    const auto a = (int) std::nearbyint (c.getAlpha() * factor);
    return c.withAlpha ((juce::uint8) std::clamp (a, 0, 255));
}

juce::Colour offTuneColour (float cents)
{
    return theme::inTune.interpolatedWith (theme::orange, tunerview::offTune (cents));
}
} // namespace

TunerStrip::TunerStrip (const tuner::PitchTracker& t, const tuner::HumOscillators& s, const tuner::Analyzer& a)
    : tracker (t), strobe (s), analyzer (a)
{
    // The timer starts before the owner has had a chance to assign the callbacks, which is why
    // each use of them tests for an empty function first.
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    startTimerHz (30);
}

TunerStrip::~TunerStrip()
{
    // Stopping comes first so that no tick can call isMuted while the callbacks are being dropped.
    stopTimer();
    isMuted = nullptr;
    onMenu = nullptr;
}

void TunerStrip::timerCallback()
{
    // A tuner with nothing to show (no pitch, a still strobe) is idle most of the time; the
    // strip repaints only when something its picture reads has moved.
    readShown (scratch);
    // The comparison is exact, so the smallest movement repaints, and a NaN in the key would
    // repaint on each tick. The first tick repaints too, because shown starts empty and a key
    // holds at least the mode and the size.
    if (scratch == shown)
        return;
    // Swapping hands over the buffers without copying. The old key left in scratch is cleared on
    // the next tick.
    std::swap (scratch, shown);
    repaintStrip();
}

void TunerStrip::repaintStrip()
{
    repaint();
}

// Builds the key in a fixed order with the mode flag in front, so a poly key cannot equal a mono
// one.
void TunerStrip::readShown (std::vector<double>& key) const
{
    key.clear(); // keeps its room: the tick allocates nothing once both keys have grown
    const bool poly = polyActive && polyActive();
    key.push_back (poly ? 1.0 : 0.0);
    key.push_back (getWidth());
    key.push_back (getHeight());
    if (poly)
    {
        const int n = tunerview::polyStringCount (analyzer);
        // Until the analyser has a window length the count is 0, which puts each string in state
        // 0. paintPoly uses the same expression, and the two have to agree or the key describes a
        // different picture.
        const int results = analyzer.reading.windowMs > 0.0f ? analyzer.reading.stringCount : 0;
        key.push_back (n);
        for (int i = 0; i < n; ++i)
        {
            const auto c = tunerview::polyCell (analyzer, i, results);
            // The tuning's own note is keyed beside the cell's note because paintPoly measures the
            // shared name column from the tuning but prints the cell's note.
            key.insert (key.end(), { (double) analyzer.tuning.notes[i], (double) c.note, (double) c.state, (double) c.cents,
                                     c.tuned ? 1.0 : 0.0, c.sharp ? 1.0 : 0.0 });
        }
        return;
    }
    key.insert (key.end(), { (double) tracker.frequencyHz, (double) tracker.referenceHz, (double) tracker.cents,
                             (double) tracker.mainsHz, (double) strobe.strobeActive, (double) strobe.note, strobe.noteHz });
    // Band values count only while the strobe runs. The needle view does not draw them, so
    // movement there must not cause repaints.
    if (strobe.strobeActive != 0)
        for (const auto& b : strobe.bands)
            key.insert (key.end(), { b.drift, (double) b.strength, b.displayPhase });
    const auto now = clock ? clock() : juce::Time::getMillisecondCounter();
    // Keys the blink phase and not the time, so a muted strip changes only at each half second:
    // 1200 ms gives 2, even, icon on; 1700 ms gives 3, odd, icon off.
    key.push_back (isMuted && isMuted() && (now / 500) % 2 == 0 ? 1.0 : 0.0);
}

void TunerStrip::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && onMenu)
        onMenu (e.getScreenPosition());
}

void TunerStrip::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (theme::panel);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);

    // Insets by 14 at the sides and 5 above and below. The painters take only width and height
    // from this rectangle and repeat 14 and 5 as literal origins, so a new inset has to be changed
    // there too.
    const juce::Rectangle<float> inner (14.0f, 5.0f, std::max (0.0f, w - 28.0f), std::max (0.0f, h - 10.0f));
    if (polyActive && polyActive())
        paintPoly (g, inner);
    else
        paintMono (g, inner);
}

void TunerStrip::paintMono (juce::Graphics& g, juce::Rectangle<float> inner)
{
    const float W = inner.getWidth(), H = inner.getHeight(), yc = 5.0f + H / 2.0f;
    const bool strobeShown = strobe.strobeActive != 0;
    const auto m = tunerview::mono (tracker.frequencyHz, tracker.referenceHz, tracker.cents, tracker.mainsHz, strobeShown,
                                    strobe.note, strobe.noteHz);

    // Space is handed out in order: name, then cents, then the scale with a gap of 9 on either
    // side. With W = 300 the scale is 300 - 104 - 18 = 178 wide and starts at x = 75; with W = 60
    // the cents get 8 and the scale nothing.
    const float nameW = std::min (W, 52.0f);
    const float centsW = std::min (W - nameW, 52.0f);
    const juce::Rectangle<float> scale (14.0f + nameW + 9.0f, 5.0f, std::max (0.0f, W - nameW - centsW - 18.0f), H);

    // Name box.
    const auto small = ui::font (13.0f);
    // Hum is tested before pitch because a hum reading can be pitched as well. The family then
    // replaces the note name, while the cents text further down still shows, dimmed.
    if (m.hum != 0)
    {
        const float humW = ui::textWidth ("HUM", small, 0.05f);
        g.setColour (theme::tx);
        ui::drawText (g, "HUM", small, juce::Justification::centredLeft, { 14.0f, 5.0f, humW, H }, 0.05f);
        g.setColour (theme::txDim);
        ui::drawText (g, juce::String (m.hum), small, juce::Justification::centredLeft,
                      { 14.0f + humW + 3.0f, 5.0f, std::max (0.0f, nameW - humW - 3.0f), H }, 0.05f);
    }
    else if (m.pitched)
    {
        const auto big = ui::font (20.0f);
        const auto name = tunerview::noteName (m.note);
        const float nameWidth = ui::textWidth (name, big, 0.05f);
        g.setColour (m.tuned ? theme::inTune : theme::tx);
        ui::drawText (g, name, big, juce::Justification::centredLeft, { 14.0f, 5.0f, nameWidth, H }, 0.05f);
        // The octave box starts 35 percent down and runs to the bottom, so its centred text sits
        // low like a subscript. With H = 20 its middle is 3.5 px below the name's.
        const float ox = 14.0f + nameWidth + 6.0f, oy = 5.0f + 0.35f * H;
        g.setColour (theme::txDim);
        ui::drawText (g, juce::String (tunerview::octaveOf (m.note)), small, juce::Justification::centredLeft,
                      { ox, oy, std::max (0.0f, 14.0f + nameW - ox), std::max (0.0f, 5.0f + H - oy) }, 0.05f);
    }
    else
    {
        // Without a pitch a short bar stands in for the name and the cents stay blank.
        g.setColour (theme::txFaint);
        g.fillRoundedRectangle (14.0f, yc - 2.0f, 30.0f, 4.0f, 2.0f);
    }

    if (m.pitched)
    {
        g.setColour (m.hum != 0 ? withAlphaTimes (theme::txDim, 0.4f) : theme::txDim);
        ui::drawText (g, tunerview::centsText (m.cents), small, juce::Justification::centredRight,
                      { 14.0f + W - centsW, 5.0f, centsW, H }, 0.12f);
    }

    if (strobeShown)
        paintStrobe (g, scale, m.tuned, m.hum);
    else
        paintNeedle (g, scale, yc, m.tuned, m.hum);
}

void TunerStrip::paintNeedle (juce::Graphics& g, juce::Rectangle<float> s, float yc, bool tuned, int hum)
{
    const float sW = s.getWidth(), H = s.getHeight(), cx = s.getCentreX();

    juce::ColourGradient ground (theme::violet.withAlpha ((juce::uint8) 0x61), s.getX(), yc, theme::violet.withAlpha ((juce::uint8) 0x61),
                                 s.getRight(), yc, false);
    // The violet fades in from both ends and is fully clear between 35 and 65 percent of the
    // width, which is within 15 cents of the centre.
    ground.addColour (0.35, theme::violet.withAlpha ((juce::uint8) 0));
    ground.addColour (0.65, theme::violet.withAlpha ((juce::uint8) 0));
    g.setGradientFill (ground);
    g.fillRect (s);

    // At zero width the glow's two gradient points would coincide and leave it no radius. The
    // scale spans 100 cents, so a radius of 0.07 of the width reaches 7 cents to either side.
    if (sW > 0.0f)
    {
        juce::ColourGradient glow (theme::inTune.withAlpha ((juce::uint8) 0x3d), cx, yc, theme::inTune.withAlpha ((juce::uint8) 0),
                                   cx + 0.07f * sW, yc, true);
        g.setGradientFill (glow);
        g.fillRect (s);
    }

    for (int v = -50; v <= 50; v += 5)
    {
        // Maps -50..50 cents onto the width; on a 200 px scale -25 lands 50 px in. The half pixel
        // centres the 1 px ticks on their value.
        const float x = s.getX() + sW * float (v + 50) / 100.0f - 0.5f;
        if (v == 0)
        {
            g.setColour (theme::lilac);
            g.fillRect (x, yc - (H - 4.0f) / 2.0f, 2.0f, H - 4.0f);
        }
        else
        {
            const bool major = std::abs (v) == 25 || std::abs (v) == 50;
            const float th = (major ? 0.5f : 0.3f) * H;
            g.setColour (theme::orange.withAlpha ((juce::uint8) (major ? 0xe6 : 0x80)));
            g.fillRect (x, yc - th / 2.0f, 1.0f, th);
        }
    }

    g.setColour (theme::lilac.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (cx - 2.5f, 5.0f, 5.0f, H, 2.5f);

    if (tracker.frequencyHz > 0.0f)
    {
        const float n = tracker.cents;
        // A hum reading is not tuned, so it takes the deviation colour here and is then dimmed.
        auto k = tuned ? theme::inTune : offTuneColour (n);
        if (hum != 0)
            k = withAlphaTimes (k, 0.4f);
        const float x = s.getX() + sW * tunerview::needlePercent (n) / 100.0f;
        const float hN = H + 4.0f, yN = yc - hN / 2.0f;
        // Three nested bars, widest first so that the solid needle ends on top. Their alphas
        // multiply that of k, so a needle dimmed for hum dims its halo as well. The outermost is H
        // + 8 tall, which leaves 1 px of the strip's 5 px inset.
        g.setColour (withAlphaTimes (k, 0.18f));
        g.fillRoundedRectangle (x - 5.0f, yN - 2.0f, 10.0f, hN + 4.0f, 5.0f);
        g.setColour (withAlphaTimes (k, 0.45f));
        g.fillRoundedRectangle (x - 2.5f, yN - 1.0f, 5.0f, hN + 2.0f, 2.5f);
        g.setColour (k);
        g.fillRoundedRectangle (x - 1.25f, yN, 2.5f, hN, 1.25f);
    }

    // The same blink test as in readShown. If the period changes here alone, the icon flips
    // without a repaint to show it.
    const auto now = clock ? clock() : juce::Time::getMillisecondCounter();
    if (isMuted && isMuted() && (now / 500) % 2 == 0)
        paintMuteIcon (g, s.getX() + 4.0f, yc);
}

// X is the icon's left edge and yc its middle. The shape is 14 tall and mirrored about Y + 7, with
// the cross to the right of the speaker.
void TunerStrip::paintMuteIcon (juce::Graphics& g, float X, float yc)
{
    const float Y = yc - 7.0f;
    juce::Path speaker;
    speaker.startNewSubPath (X, Y + 4.9f);
    speaker.lineTo (X + 4.0f, Y + 4.9f);
    speaker.lineTo (X + 8.8f, Y);
    speaker.lineTo (X + 8.8f, Y + 14.0f);
    speaker.lineTo (X + 4.0f, Y + 9.1f);
    speaker.lineTo (X, Y + 9.1f);
    speaker.closeSubPath();
    g.setColour (theme::orange);
    g.fillPath (speaker);
    g.drawLine (X + 10.88f, Y + 4.2f, X + 16.0f, Y + 9.8f, 1.5f);
    g.drawLine (X + 10.88f, Y + 9.8f, X + 16.0f, Y + 4.2f, 1.5f);
}

void TunerStrip::paintStrobe (juce::Graphics& g, juce::Rectangle<float> s, bool tuned, int hum)
{
    const float H = s.getHeight();
    const auto k = hum != 0 ? withAlphaTimes (theme::lilac, 0.4f) : tuned ? theme::inTune : offTuneColour (tracker.cents);
    // Three rows share the height with two gaps of 1.5. With H = 33 each row is 10 tall, and the
    // tops are at 28, 16.5 and 5, so row 0 with the first harmonic is the lowest.
    const float rowH = (H - 3.0f) / 3.0f;
    const bool pitched = tracker.frequencyHz > 0.0f;

    for (int r = 0; r < 3; ++r)
    {
        const int harmonic = r == 0 ? 1 : r == 1 ? 2 : 4;
        const float y = 5.0f + H - float (r + 1) * rowH - 1.5f * float (r);
        const juce::Rectangle<float> band (s.getX(), y, s.getWidth(), rowH);
        g.setColour (theme::violet.withAlpha ((juce::uint8) 0x29));
        g.fillRect (band);
        // Without a pitch only the empty tracks are drawn.
        if (! pitched)
            continue;

        const auto& b = strobe.bands[r];
        const auto row = tunerview::strobeRow (harmonic, b.drift, b.strength, b.displayPhase);
        if (row.washAlpha > 0.0f)
        {
            // A full wash is alpha 128, so the track stays visible through it.
            g.setColour (theme::lilac.withAlpha ((juce::uint8) std::min (255, (int) std::lround (row.washAlpha * 128.0f))));
            g.fillRect (band);
        }
        if (row.stripe <= 0.0f)
            continue;

        // The clip cuts the partial stripes at both ends, and its scope restores the full area
        // before the next row's track is filled.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (band.toNearestInt());
        g.setColour (k);
        // Starting one period early fills the left edge as the offset moves. The loop relies on a
        // period above zero whenever the stripe strength is above zero, since x would otherwise
        // not advance.
        for (float x = s.getX() + row.offset - row.period; x < s.getRight(); x += row.period)
            g.fillRect (x + (row.period / 2.0f - row.stripeWidth) / 2.0f, y, row.stripeWidth, rowH);
    }
}

void TunerStrip::paintPoly (juce::Graphics& g, juce::Rectangle<float> inner)
{
    const int n = tunerview::polyStringCount (analyzer);
    // No strings leaves the bare panel, and also keeps n = 0 out of the cell width division.
    if (n == 0)
        return;

    const float W = inner.getWidth(), H = inner.getHeight(), yc = 5.0f + H / 2.0f;
    const auto font = ui::font (13.0f).withExtraKerningFactor (0.05f);
    const float fh = font.getHeight();
    // The gaps of 8 come off before dividing: W = 340 with six strings gives (340 - 40) / 6 = 50.
    // Too many gaps for the width make this negative, so box widths use the clamped value.
    const float cellW = (W - 8.0f * float (n - 1)) / float (n);
    const float cell = std::max (cellW, 0.0f);

    // The widest open-string name sets one column width for all cells, so the bars line up from
    // string to string.
    float widest = 0.0f;
    for (int i = 0; i < n; ++i)
        widest = std::max (widest, font.getStringWidthFloat (tunerview::noteName (analyzer.tuning.notes[i])));
    const float nameCol = std::ceil (widest + 0.25f * fh);
    const float farW = font.getStringWidthFloat ("FAR");
    const int results = analyzer.reading.windowMs > 0.0f ? analyzer.reading.stringCount : 0;

    g.setFont (font);
    for (int i = 0; i < n; ++i)
    {
        const auto c = tunerview::polyCell (analyzer, i, results);
        const float x = 14.0f + float (i) * (cellW + 8.0f);
        const float nameW = std::min (cell, nameCol);
        const float barX = x + nameW, barW = cell - nameW;
        const juce::Rectangle<float> nameBox (x, 5.0f, nameW, H), barBox (barX, 5.0f, barW, H);
        const auto name = tunerview::noteName (c.note);

        // When the word does not fit beside the name column, a single sign still tells which way
        // the string is off.
        if (c.state == 3 && farW > cell - nameCol)
        {
            g.setColour (theme::orange);
            g.drawText (name, nameBox, juce::Justification::centredLeft, false);
            g.drawText (c.sharp ? "+" : "-", barBox, juce::Justification::centred, false);
            continue;
        }
        g.setColour (c.tuned ? theme::inTune : c.state == 0 ? theme::txFaint : theme::tx);
        g.drawText (name, nameBox, juce::Justification::centredLeft, false);

        const float bx = barX + barW / 2.0f;
        if (c.state == 0)
        {
            const float pw = std::min (0.85f * fh, 0.45f * barW), ph = std::max (2.0f, 0.14f * fh);
            g.setColour (theme::txFaint);
            g.fillRoundedRectangle (bx - pw / 2.0f, yc - ph / 2.0f, pw, ph, ph / 2.0f);
        }
        else if (c.state == 1)
        {
            // The plectrum scales with the smaller of font height and strip height. Its outline
            // runs along the top from the left, down the right side to the tip and back up the
            // left.
            const float s = 0.85f * std::min (fh, H), s2 = 0.86f * s;
            juce::Path pick;
            pick.startNewSubPath (bx - 0.5f * s2, yc - 0.38f * s);
            pick.cubicTo (bx - 0.3f * s2, yc - 0.54f * s, bx + 0.3f * s2, yc - 0.54f * s, bx + 0.5f * s2, yc - 0.38f * s);
            pick.cubicTo (bx + 0.52f * s2, yc + 0.05f * s, bx + 0.16f * s2, yc + 0.42f * s, bx, yc + 0.5f * s);
            pick.cubicTo (bx - 0.16f * s2, yc + 0.42f * s, bx - 0.52f * s2, yc + 0.05f * s, bx - 0.5f * s2, yc - 0.38f * s);
            pick.closeSubPath();
            g.setColour (theme::orange);
            g.strokePath (pick, juce::PathStrokeType (std::max (1.2f, 0.09f * s), juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
        }
        else if (c.state == 2)
        {
            g.setColour (theme::violet.withAlpha ((juce::uint8) 0x99));
            g.fillRect (barX, yc - 0.5f, barW, 1.0f);
            g.fillRect (barX, yc - H / 4.0f, 1.0f, H / 2.0f);
            g.fillRect (barX + barW - 1.0f, yc - H / 4.0f, 1.0f, H / 2.0f);
            g.setColour (theme::lilac);
            g.fillRect (bx - 0.75f, yc - 0.45f * H, 1.5f, 0.9f * H);
            // Keeps the 2.5 px marker inside the bar: at +50 cents on a 100 px bar it stops at
            // 98.75. The inner max keeps the upper limit from falling below the lower one on bars
            // narrower than the marker.
            const float nx = juce::jlimit (barX + 1.25f, std::max (barX + 1.25f, barX + barW - 1.25f),
                                           barX + barW * (c.cents + 50.0f) / 100.0f);
            g.setColour (c.tuned ? theme::inTune : offTuneColour (c.cents));
            g.fillRoundedRectangle (nx - 1.25f, yc - H / 2.0f, 2.5f, H, 1.25f);
        }
        else
        {
            g.setColour (theme::orange);
            // The word moves to the side the string is off only where the bar exceeds 1.6 times
            // its width. With less room the shift would hardly show, so it is centred.
            const auto where = barW <= 1.6f * farW ? juce::Justification::centred
                               : c.sharp           ? juce::Justification::centredRight
                                                   : juce::Justification::centredLeft;
            g.drawText ("FAR", barBox, where, false);
        }
    }
}
} // namespace tonewell
