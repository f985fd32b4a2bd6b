/*
 * Decodes audio into one envelope of absolute peaks, reduces the visible span to 512 normalised
 * bins and paints them mirrored about the middle line. A press picks a drag mode (1 trim, 2
 * high-pass, 3 low-pass), and applyDrag then changes that value and tells the owner through
 * callbacks. Zoom requests set a target span, which the timer approaches in steps, rebuilding the
 * bins as it goes. In shownMs and targetMs zero stands for the whole length, so read them through
 * effectiveSpan and effectiveTarget.
 */
#include "appkit/IrWaveView.h"

#include <algorithm>
#include <cmath>

namespace vardo::appkit
{
namespace
{
constexpr int peakCount = 512;
constexpr double maxSeconds = 20.0;
constexpr float handleReach = 14.0f;
constexpr float slopeStepPixels = 28.0f;
constexpr float snapPixels = 19.0f;
constexpr double gridMarks[] = { 25.0, 50.0, 100.0, 200.0, 500.0 };

juce::Colour withAlpha (std::uint32_t argb, std::uint8_t alpha)
{
    return juce::Colour ((argb & 0x00ffffffu) | (std::uint32_t (alpha) << 24));
}

// Keeps marks that fall between a tenth of the width and the right edge. A span of 300 ms uses 50,
// 100 and 200; 25 would be too crowded and 500 lies outside.
bool markInUse (double mark, double span) { return mark < span && span < 10.0 * mark; }

// The tolerance grows with the values but never drops below 1e-9, so spans near zero still compare
// sensibly.
bool sameSpan (double a, double b) { return std::abs (a - b) <= 1e-9 * std::max ({ 1.0, std::abs (a), std::abs (b) }); }

juce::String oneDecimal (double value) { return juce::String (value, 1); }
} // namespace

IrWaveView::IrWaveView (Decoder d) : decoder (std::move (d)) {}

IrWaveView::~IrWaveView() { stopTimer(); }

// Replaces the audio, or empties the view when there is nothing to decode. Either way the trim
// returns to full length without a call to onTrim; a successful load keeps the current zoom.
void IrWaveView::loadIr (const void* data, size_t size)
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (decoder != nullptr && data != nullptr && size > 0)
        reader = decoder (data, size);

    if (reader == nullptr || reader->lengthInSamples <= 0)
    {
        envelope.clear();
        peaks.clear();
        infoLine.clear();
        shortInfoLine.clear();
        trimFraction = 1.0f;
        lengthMs = shownMs = targetMs = 0.0;
        stopTimer();
        repaint();
        return;
    }

    // A reader without a rate would otherwise cause a division by zero in the length below.
    const double sr = reader->sampleRate > 0.0 ? reader->sampleRate : 44100.0;
    const int channels = std::max (1, (int) reader->numChannels);
    // Only the first 20 seconds are kept: at 48000 Hz that is 960000 samples, and lengthMs then
    // reads 20000 even for a longer file.
    const auto n = (int) std::min<juce::int64> ((juce::int64) (maxSeconds * sr), reader->lengthInSamples);
    // Read in slices so that a long many-channel file never needs all its samples at once.
    constexpr int slice = 1 << 15;
    juce::AudioBuffer<float> buffer (channels, std::min (n, slice));
    envelope.assign ((size_t) n, 0.0f);
    // 70000 samples are read as 32768, 32768 and 4464. The channels merge into one envelope by
    // taking the loudest at each sample.
    for (int start = 0; start < n; start += slice)
    {
        const int count = std::min (slice, n - start);
        buffer.clear();
        reader->read (&buffer, 0, count, start, true, true);
        for (int c = 0; c < channels; ++c)
        {
            const float* samples = buffer.getReadPointer (c);
            for (int i = 0; i < count; ++i)
                envelope[(size_t) (start + i)] = std::max (envelope[(size_t) (start + i)], std::abs (samples[i]));
        }
    }
    trimFraction = 1.0f;
    lengthMs = n / sr * 1000.0;
    rebuildPeaks();

    const auto ms = juce::String (juce::roundToInt (lengthMs));
    const double khz = sr / 1000.0;
    const auto bits = juce::String ((int) reader->bitsPerSample);
    const juce::String layout = channels == 1 ? "mono" : channels == 2 ? "stereo" : juce::String (channels) + "ch";
    infoLine = ms + "ms  |  " + oneDecimal (khz) + "kHz  |  " + bits + "-bit  |  " + layout;
    const double whole = std::round (khz);
    // A rate within 0.05 kHz of a whole number drops its decimal: 48000 Hz shows as 48, 44100 Hz
    // as 44.1.
    shortInfoLine = ms + "ms " + (std::abs (khz - whole) < 0.05 ? juce::String ((int) whole) : oneDecimal (khz)) + "/" + bits;
    repaint();
}

// Must run after any change of envelope, lengthMs or shownMs, since the bins cover only the
// visible span.
void IrWaveView::rebuildPeaks()
{
    if (envelope.empty() || lengthMs <= 0.0)
        return;
    const auto size = (int64_t) envelope.size();
    // Number of samples in view, at least one. An envelope of 48000 samples over 1000 ms, shown at
    // 250 ms, gives 12000.
    const auto c = std::clamp ((int64_t) (effectiveSpan() * (double) size / lengthMs), (int64_t) 1, size);
    std::vector<float> bins ((size_t) peakCount, 0.0f);
    for (int i = 0; i < peakCount; ++i)
    {
        const int64_t a = c * i / peakCount;
        int64_t b = c * (i + 1) / peakCount;
        // With fewer samples than bins a bin could be empty, so it takes the sample at its start
        // and neighbouring bins repeat it.
        if (b <= a)
            b = std::min (a + 1, c);
        float largest = 0.0f;
        for (int64_t k = a; k < b; ++k)
            largest = std::max (largest, envelope[(size_t) k]);
        bins[(size_t) i] = largest;
    }
    // Scaled to the loudest visible bin, so a quiet stretch fills the height when zoomed in.
    // Silence is left at zero to avoid dividing by it.
    const float top = *std::max_element (bins.begin(), bins.end());
    if (top > 0.0f)
        for (auto& v : bins)
            v /= top;
    peaks = std::move (bins);
}

// A span longer than the audio, perhaps left from a longer load, also counts as the whole length.
double IrWaveView::effectiveSpan() const { return shownMs > 0.0 && shownMs <= lengthMs ? shownMs : lengthMs; }

double IrWaveView::effectiveTarget() const { return targetMs > 0.0 && targetMs <= lengthMs ? targetMs : lengthMs; }

// The shortest trim is 2 ms: 0.004 of a 500 ms length. Audio shorter than 2 ms cannot be trimmed
// at all, as the fraction is held at 1.
double IrWaveView::minTrimFraction() const { return lengthMs <= 0.0 ? 0.001 : std::min (1.0, std::max (0.0001, 2.0 / lengthMs)); }

// Only records the goal and starts the timer if needed. A running animation simply bends towards
// the new goal, and with nothing loaded both spans are zero, so the value is taken at once.
void IrWaveView::moveSpanTo (double ms)
{
    targetMs = ms;
    if (sameSpan (effectiveTarget(), effectiveSpan()))
        shownMs = targetMs;
    else if (! isTimerRunning())
        startTimer (16);
}

void IrWaveView::setZoom (double ms)
{
    moveSpanTo (std::max (ms, 0.0));
    if (trimOn && targetMs > 0.0 && lengthMs > 0.0)
    {
        const double l = effectiveTarget() / lengthMs;
        // A trim point beyond the new view is pulled to its right edge: on 1000 ms, zooming to 250
        // turns a trim of 0.6 into 0.25. The small slack keeps rounding alone from causing a
        // callback.
        if (trimFraction > l + 0.0001)
        {
            trimFraction = (float) std::clamp (l, minTrimFraction(), 1.0);
            if (onTrim)
                onTrim (trimFraction);
        }
    }
    repaint();
}

void IrWaveView::timerCallback()
{
    if (lengthMs <= 0.0)
    {
        shownMs = targetMs;
        stopTimer();
        repaint();
        return;
    }
    const double s = effectiveSpan();
    const double g = effectiveTarget();
    // Moves by a constant ratio, so zooming feels even at any scale. With a rate of 0.5, going
    // from 400 to 100 would pass 200 and then 141.
    const double e = s * std::pow (g / s, zoomRate);
    // Ratio steps never quite arrive, so within about one percent the target is taken exactly and
    // the timer ends.
    if (std::abs (std::log (g / e)) < 0.01)
    {
        shownMs = targetMs;
        stopTimer();
    }
    else
    {
        // Stored as zero at full length, to keep the meaning of zero as the whole.
        shownMs = e >= lengthMs ? 0.0 : e;
    }
    rebuildPeaks();
    repaint();
}

// Logarithmic axis from 20 Hz at the left edge to 20000 Hz at the right; 200 Hz sits at one third
// of the width.
float IrWaveView::xOfHz (float hz) const
{
    return std::log (hz / 20.0f) * (float) getWidth() / std::log (1000.0f);
}

// The inverse of xOfHz, held to 20 and 20000 Hz outside the view; the minimum width of 1 avoids a
// division by zero.
float IrWaveView::hzOfX (float x) const
{
    if (x < 0.0f)
        return 20.0f;
    return 20.0f * std::pow (1000.0f, std::min (x / (float) std::max (getWidth(), 1), 1.0f));
}

// Returns the drag mode for a point, 0 for none. Filter handles win over the trim, the high-pass
// one first when both are in reach. The trim answers across the rest of the view, so a press need
// not hit its line.
int IrWaveView::hitCode (float x, float) const
{
    if (peaks.empty())
        return 0;
    const int trim = trimManual && trimOn ? 1 : 0;
    if (! showFilters)
        return trim;
    if (hpfOn && std::abs (x - xOfHz (hpfHz)) < handleReach)
        return 2;
    if (lpfOn && std::abs (x - xOfHz (lpfHz)) < handleReach)
        return 3;
    return trim;
}

void IrWaveView::mouseMove (const juce::MouseEvent& e)
{
    const int code = hitCode (e.position.x, e.position.y);
    // Repaints only when the hovered part changes, not on each movement.
    if (code != hoverMode)
    {
        hoverMode = code;
        repaint();
    }
}

void IrWaveView::mouseExit (const juce::MouseEvent&)
{
    if (hoverMode != 0)
    {
        hoverMode = 0;
        repaint();
    }
}

void IrWaveView::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (onPopupMenu)
            onPopupMenu();
        return;
    }
    dragMode = hitCode (e.position.x, e.position.y);
    // Slope steps are counted from this height, so it must be set before the first applyDrag.
    dragAnchorY = e.position.y;
    // Applied on the press itself, so a plain click already moves the value. Holding the command
    // key turns snapping off.
    applyDrag (e.position.x, e.position.y, ! e.mods.isCommandDown());
    repaint();
}

void IrWaveView::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    applyDrag (e.position.x, e.position.y, ! e.mods.isCommandDown());
    repaint();
}

void IrWaveView::mouseUp (const juce::MouseEvent& e)
{
    const int released = dragMode;
    dragMode = 0;
    hoverMode = hitCode (e.position.x, e.position.y);
    if (released == 1 && autoZoom && lengthMs > 0.0)
    {
        // After a trim the view settles at twice the kept length, but not under 20 ms unless the
        // audio is shorter. On 1000 ms, a trim of 0.15 shows 300 ms and one of 0.6 shows
        // everything.
        const double d = std::clamp (trimFraction * lengthMs * 2.0, std::min (20.0, lengthMs), lengthMs);
        moveSpanTo (d >= lengthMs ? 0.0 : d);
    }
    repaint();
}

void IrWaveView::applyDrag (float x, float y, bool snap)
{
    const float w = (float) getWidth();
    if (dragMode == 2 || dragMode == 3)
    {
        const bool low = dragMode == 3;
        // A reference to the field itself, so the clamped result is stored directly.
        float& hz = low ? lpfHz : hpfHz;
        hz = std::clamp (hzOfX (x), low ? lpfMin : hpfMin, low ? lpfMax : hpfMax);
        // The cast drops part steps in both directions. Moving from 100 to 165 gives 2 steps; the
        // anchor then moves to 156 and the other 9 pixels count towards the next step.
        const int steps = (int) ((y - dragAnchorY) / slopeStepPixels);
        auto& slopeCallback = low ? onLowPassSlope : onHighPassSlope;
        if (steps != 0 && slopeCallback)
        {
            dragAnchorY += slopeStepPixels * (float) steps;
            slopeCallback (steps);
        }
        repaint();
        if (auto& hzCallback = low ? onLowPassHz : onHighPassHz)
            hzCallback (true, hz);
        return;
    }
    if (dragMode != 1 || ! trimManual || peaks.empty())
        return;

    const double wd = w < 2.0f ? 1.0 : (double) w;
    const double span = effectiveSpan();
    const double lowest = minTrimFraction();
    // Pixels map through the visible span, not the full length: x at 200 of 400 pixels with 500 of
    // 1000 ms shown gives 0.25.
    double t = std::clamp ((x / wd) * span / lengthMs, lowest, 1.0);
    if (snap)
    {
        // Shrinks with each closer mark, so the nearest one within 19 pixels wins. At 400 pixels
        // for 500 ms the 100 ms mark lies at 80, and a pointer at 90 snaps to it.
        double limit = snapPixels;
        for (double mark : gridMarks)
        {
            if (! markInUse (mark, span))
                continue;
            const double distance = std::abs (mark / span * wd - x);
            if (distance < limit)
            {
                limit = distance;
                t = std::clamp (mark / lengthMs, lowest, 1.0);
            }
        }
    }
    // Without a real change there is neither a zoom nor a callback, which matters while the
    // pointer rests on a snapped mark.
    if (std::abs (t - trimFraction) < 0.0001)
        return;
    trimFraction = (float) t;

    if (lengthMs > 0.0 && autoZoom)
    {
        // Compared with the target and not the moving span, so an animation under way does not
        // feed back into its own goal.
        const double v = effectiveTarget();
        double wanted = t * lengthMs;
        // Keeps the trim point between 20 and 80 percent of the view. With a 500 ms target, a trim
        // at 50 ms asks for 250 ms and one at 450 ms for 562.5 ms.
        if (wanted < 0.2 * v)
            wanted /= 0.2;
        else if (wanted > 0.8 * v)
            wanted /= 0.8;
        else
            wanted = v;
        wanted = std::clamp (wanted, std::min (20.0, lengthMs), lengthMs);
        if (! sameSpan (wanted, v))
            moveSpanTo (wanted >= lengthMs ? 0.0 : wanted);
    }
    repaint();
    if (onTrim)
        onTrim (trimFraction);
}

// Product of both responses, each about 0.707 at its own cutoff. The slope acts as decibels per
// octave: 12 gives an exponent of 4, so one octave past the cutoff the gain is 1/sqrt(17), about
// -12 dB.
float IrWaveView::filterGain (float hz) const
{
    float g = 1.0f;
    if (hpfOn)
        g *= 1.0f / std::sqrt (1.0f + std::pow (hpfHz / hz, (float) hpfSlope / 3.0f));
    if (lpfOn)
        g *= 1.0f / std::sqrt (1.0f + std::pow (hz / lpfHz, (float) lpfSlope / 3.0f));
    return g;
}

float IrWaveView::curveY (float hz) const
{
    const auto h = (float) getHeight();
    // Full gain lies at 0.62 of the height and zero gain at 1.3, so strongly cut frequencies run
    // off the bottom edge.
    return 1.3f * h - 0.68f * h * filterGain (hz);
}

void IrWaveView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff191920), 0.0f, 0.0f, juce::Colour (0xff101013), 0.0f, h, false));
    g.fillRect (bounds);

    if (peaks.empty())
    {
        g.setColour (juce::Colour (0xff3a3a40));
        g.setFont (juce::Font (14.0f));
        g.drawText ("No IR", bounds, juce::Justification::centred, false);
    }
    else
    {
        const float mid = h / 2.0f;
        const float amp = 0.46f * h;
        const double span = effectiveSpan();
        // The drawing order is the stacking order: grid, overlay, wave, trim, filters, label and
        // text.
        paintGrid (g, w, h, mid, amp, span);
        if (paintOverlay && isEnabled())
            paintOverlay (g, bounds);
        // A trim beyond the visible span stays at the right edge: 500 ms in a 250 ms view gives 2,
        // limited to 1.
        const float trimX = (float) std::min (lengthMs * trimFraction / std::max (span, 1.0), 1.0) * w;
        paintWave (g, w, mid, amp, trimX);
        if (trimOn)
            paintTrim (g, w, h, mid, trimX);
        if (showFilters && (hpfOn || lpfOn))
            paintFilters (g, w, h);
        paintValueLabel (g, w, h, mid, trimX);

        const float inner = std::max (h - 16.0f, 0.0f);
        const float boxH = std::min (inner, 18.0f);
        g.setColour (juce::Colour (0xffb0b0b0));
        g.setFont (juce::Font (12.0f));
        g.drawText (shortInfo ? shortInfoLine : infoLine, juce::Rectangle<float> (8.0f, 8.0f + inner - boxH, std::max (w - 16.0f, 0.0f), boxH),
                    juce::Justification::bottomLeft, false);
    }

    // Drawn last so that the veil dims everything beneath it.
    if (! isEnabled())
    {
        g.setColour (juce::Colour (0xa8141417));
        g.fillRect (bounds);
    }
}

float IrWaveView::infoTextRight() const
{
    if (peaks.empty())
        return 0.0f;
    const auto& text = shortInfo ? shortInfoLine : infoLine;
    // Uses the same 8 pixel margin, font size and width limit as the info text in paint; change
    // them together.
    return 8.0f + std::min (juce::Font (12.0f).getStringWidthFloat (text), std::max ((float) getWidth() - 16.0f, 0.0f));
}

void IrWaveView::paintGrid (juce::Graphics& g, float w, float h, float mid, float amp, double span)
{
    // Restores the clip on return, so keepClear holds back only the grid and not what is painted
    // after it.
    juce::Graphics::ScopedSaveState state (g);
    if (! keepClear.isEmpty())
        g.excludeClipRegion (keepClear.getSmallestIntegerContainer());
    if (w > 0.0f)
    {
        g.setColour (juce::Colour (0x14ffffff));
        g.fillRect (0.0f, std::trunc (mid), w, 1.0f);
    }
    g.setFont (juce::Font (9.0f));
    for (float db : { -12.0f, -24.0f, -36.0f })
    {
        // The divisor needs a floor below zero. With a floor of -48 the -12 line sits at 0.75 of
        // the amplitude, and lines under the floor fall onto the middle.
        const float offset = std::clamp ((std::max (db, dbFloor) - dbFloor) / -dbFloor, 0.0f, 1.0f) * amp;
        g.setColour (juce::Colour (0x12ffffff));
        g.fillRect (0.0f, std::trunc (mid - offset), w, 1.0f);
        g.fillRect (0.0f, std::trunc (mid + offset), w, 1.0f);
        g.setColour (juce::Colour (0x55b0b0b0));
        g.drawText (juce::String ((int) db), juce::Rectangle<float> (w - 26.0f, mid - offset - 6.0f, 24.0f, 12.0f),
                    juce::Justification::centredRight, false);
    }
    if (lengthMs <= 0.0)
        return;
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    for (double mark : gridMarks)
    {
        if (! markInUse (mark, span))
            continue;
        const auto x = (float) (mark / span * w);
        g.setColour (juce::Colour (0x30ffffff));
        g.fillRect (std::trunc (x), 0.0f, 1.0f, h);
        g.setColour (juce::Colour (0xaab2b2ba));
        g.drawText (juce::String ((int) mark), juce::Rectangle<float> (x + 2.0f, 0.0f, 32.0f, 11.0f), juce::Justification::topLeft, false);
    }
}

void IrWaveView::paintWave (juce::Graphics& g, float w, float mid, float amp, float trimX)
{
    // A wave colour with zero alpha means none was chosen, and the accent colour takes its place.
    const std::uint32_t base = (waveColour >> 24) == 0 ? accentColour : waveColour;
    const auto kept = withAlpha (base, 0xd9);
    const auto cut = juce::Colour (0x33ffffff);
    // The lines change only with the peaks and the view's size, while the spectra behind
    // them repaint the view at 30 Hz: they are built once and filled as they are.
    if (waveLines.peaks != peaks || waveLines.w != w || waveLines.mid != mid || waveLines.amp != amp
        || waveLines.dbFloor != dbFloor)
    {
        waveLines.peaks = peaks;
        waveLines.w = w;
        waveLines.mid = mid;
        waveLines.amp = amp;
        waveLines.dbFloor = dbFloor;
        waveLines.lines.resize (peaks.size());
        waveLines.xs.resize (peaks.size());
        const auto n = (float) peaks.size();
        for (size_t i = 0; i < peaks.size(); ++i)
        {
            const float x = (float) i * w / n;
            const float p = peaks[i];
            // A zero peak has no logarithm and goes straight to the floor. With a floor of -48, a
            // peak of 0.5 is about -6 dB and reaches about 0.87 of the amplitude.
            const float db = p > 0.0f ? std::max (20.0f * std::log10 (p), dbFloor) : dbFloor;
            const float v = std::clamp ((db - dbFloor) / -dbFloor, 0.0f, 1.0f);
            waveLines.xs[i] = x;
            waveLines.lines[i].clear();
            waveLines.lines[i].addLineSegment (juce::Line<float> (x, mid - v * amp, x, mid + v * amp), 1.0f);
        }
    }
    for (size_t i = 0; i < waveLines.lines.size(); ++i)
    {
        // The colour is chosen outside the cached shapes, so moving the trim does not rebuild
        // them.
        g.setColour (waveLines.xs[i] <= trimX ? kept : cut);
        g.fillPath (waveLines.lines[i]);
    }
}

void IrWaveView::paintTrim (juce::Graphics& g, float w, float h, float mid, float trimX)
{
    if (trimFraction < 0.999f)
    {
        g.setColour (juce::Colour (0x73000000));
        g.fillRect (trimX, 0.0f, std::max (w - trimX, 0.0f), h);
    }
    // The line stays 4 pixels inside the view while the shading starts at the true position. The
    // inner maximum keeps the clamp bounds in order in a very narrow view.
    const float x = std::clamp (trimX, 4.0f, std::max (4.0f, w - 4.0f));
    g.setColour (withAlpha (accentColour, 0xcc));
    g.drawLine (x, 0.0f, x, h, 1.5f);
    if (! trimManual)
        return;
    g.setColour (juce::Colour (accentColour));
    g.fillRoundedRectangle (x - 6.0f, mid - 20.0f, 12.0f, 40.0f, 3.0f);
    g.setColour (juce::Colour (0xcc141417));
    for (float dx : { -2.5f, 0.0f, 2.5f })
        g.drawLine (x + dx, mid - 8.0f, x + dx, mid + 8.0f, 1.0f);
}

void IrWaveView::paintFilters (juce::Graphics& g, float w, float h)
{
    // The height curveY gives for a gain of 1 (1.3 - 0.68); it has to follow any change there.
    const float unity = 0.62f * h;
    juce::Path curve;
    const int width = (int) w;
    for (int x = 0; x <= width; ++x)
    {
        const float y = curveY (hzOfX ((float) x));
        if (x == 0)
            curve.startNewSubPath ((float) x, y);
        else
            curve.lineTo ((float) x, y);
    }
    // Closed along the full-gain line, so the filled area shows what the filters take away.
    juce::Path fill (curve);
    fill.lineTo ((float) width, unity);
    fill.lineTo (0.0f, unity);
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (withAlpha (fillColour, 0x66), 0.0f, unity, withAlpha (fillColour, 0), 0.0f, h, false));
    g.fillPath (fill);

    // Wide faint strokes go first and the narrow solid one last, which leaves a glow around the
    // curve.
    g.setColour (withAlpha (accentColour, 0x1f));
    g.strokePath (curve, juce::PathStrokeType (5.0f));
    g.setColour (withAlpha (accentColour, 0x38));
    g.strokePath (curve, juce::PathStrokeType (2.5f));
    g.setColour (juce::Colour (accentColour));
    g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float dashes[] = { 5.0f, 4.0f };
    auto handle = [&] (bool on, float hz, std::uint32_t colour, int code) {
        if (! on)
            return;
        // The codes passed in must match those hitCode returns, or the wrong handle lights up.
        const bool lit = dragMode == code || hoverMode == code;
        const float x = xOfHz (hz);
        g.setColour (withAlpha (colour, lit ? 0xff : 0xa6));
        g.drawDashedLine (juce::Line<float> (x, 2.0f, x, h - 2.0f), dashes, 2, lit ? 2.2f : 1.4f);
    };
    handle (hpfOn, hpfHz, hpfColour, 2);
    handle (lpfOn, lpfHz, lpfColour, 3);
}

void IrWaveView::paintValueLabel (juce::Graphics& g, float w, float h, float mid, float trimX)
{
    // A drag takes precedence, so the label stays with the held part when the pointer crosses
    // another.
    const int code = dragMode != 0 ? dragMode : hoverMode;
    juce::String text;
    float x = 0.0f, refY = 0.0f;
    if (code == 1 && trimOn)
    {
        text = juce::String (juce::roundToInt (trimFraction * lengthMs)) + " ms";
        // Same limits as the line in paintTrim, which keeps the label centred on it.
        x = std::clamp (trimX, 4.0f, std::max (4.0f, w - 4.0f));
        refY = mid - 8.0f;
    }
    else if (code == 2 && hpfOn && showFilters)
    {
        text = juce::String (juce::roundToInt (hpfHz)) + " Hz";
        x = xOfHz (hpfHz);
        refY = curveY (hpfHz);
    }
    else if (code == 3 && lpfOn && showFilters)
    {
        text = oneDecimal (lpfHz / 1000.0f) + " kHz";
        x = xOfHz (lpfHz);
        refY = curveY (lpfHz);
    }
    else
    {
        return;
    }
    // An estimate of 7 pixels per character plus padding: "250 ms" gets 54 pixels.
    const float boxW = 7.0f * (float) text.length() + 12.0f;
    const float cx = std::clamp (x, boxW / 2.0f, std::max (boxW / 2.0f, w - boxW / 2.0f));
    // Sits 16 pixels above its point and inside the view; in a view too low for both limits, the
    // top one wins.
    const float cy = std::max (std::min (refY - 16.0f, h - 9.0f), 9.0f);
    const juce::Rectangle<float> box (cx - boxW / 2.0f, cy - 8.0f, boxW, 16.0f);
    g.setColour (juce::Colour (0xdd0e0e12));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (withAlpha (accentColour, 0xf2));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText (text, box, juce::Justification::centred, false);
}
} // namespace vardo::appkit
