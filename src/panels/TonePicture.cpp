/*
 * Paints a live spectrum with an equaliser curve over it, on a log axis from 20 Hz to 20 kHz. A
 * timer pulls new analysis data from the tap while the picture is showing and asks for a repaint;
 * paint then picks one of three spectrum drawings and lays the response curve on top. The plot
 * rectangle from plotArea is shared by the grid, the spectra and the curve, so they line up. The
 * tap drawings read what the last pull left behind, while the quick one fetches and transforms its
 * own samples during paint.
 */
#include "panels/TonePicture.h"

#include "cabinet/ComplexFft.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour background (0xff050509), frameColour (0x3d9778ff), gridColour (0x1f9778ff), strongGrid (0x339778ff),
    faintGrid (0x129778ff), centreColour (0x3d9778ff), labelColour (0xff6f6b86), fillTop (0x387f93b5), fillBottom (0x087f93b5),
    levelColour (0xbf7f93b5), peakColour (0x8c7f93b5), quickFill (0x249778ff), quickLine (0x669778ff), responseColour (0xffff8a3d);
// Margin around the plot on all four sides. plotArea subtracts twice this value as a literal 12,
// and the grid and quick spectrum use it directly as the plot's origin, so these have to change
// together.
constexpr float inset = 6.0f;
constexpr float cornerSize = 9.0f;
// Lowest level the quick spectrum holds, and also its scale: the plot height spans from here up to
// 0 dB. It has to stay below zero because its negation is a divisor.
constexpr float quickFloorDb = -78.0f;

// A Hann window, computed on the first call and kept. It falls to zero at both ends of the trace,
// which limits the leakage a hard cut would spread over the neighbouring bins.
const std::array<float, TonePicture::traceLength>& quickWindow()
{
    static const auto window = [] {
        std::array<float, TonePicture::traceLength> w {};
        const double last = TonePicture::traceLength - 1;
        for (size_t n = 0; n < w.size(); ++n)
            w[n] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * static_cast<double> (n) / last));
        return w;
    }();
    return window;
}
} // namespace

TonePicture::TonePicture (std::function<double (double)> responseFunction) : response (std::move (responseFunction))
{
    // A quick spectrum starts on its floor, so the first frames do not flash up from 0 dB.
    quickDb.fill (quickFloorDb);
    // Clicks pass through to whatever lies behind the picture.
    setInterceptsMouseClicks (false, false);
    // The corners outside the rounded panel stay unpainted, so the parent has to be drawn behind
    // them.
    setOpaque (false);
    startTimer (16);
}

TonePicture::~TonePicture()
{
    // Stopped before the members go, so no callback can reach a half-destroyed picture.
    stopTimer();
}

void TonePicture::setOrder (int newOrder)
{
    // An unchanged order must not configure the fine analysis again. A move between two orders of
    // 14 or more, such as 14 to 15, does configure it again.
    if (newOrder == order)
        return;
    order = newOrder;
    if (order >= 14)
        fine.configure ({ 14, 12, 10 });
}

void TonePicture::pullSpectra()
{
    if (tap == nullptr)
        return;
    if (order < 14)
    {
        // The flag is set before the pull, and on the same analyser that paint will read for this
        // order; the other one is left untouched.
        analyser.pending = true;
        analyser.pull (*tap, order);
    }
    else
    {
        fine.pending = true;
        fine.pull (*tap, order);
    }
}

void TonePicture::timerCallback()
{
    // While hidden, nothing is pulled from the tap and no repaint is requested.
    if (! isShowing())
        return;
    pullSpectra();
    repaint();
}

juce::Rectangle<float> TonePicture::plotArea (int width, int height) noexcept
{
    // A component of 372 x 132 gives a plot of 360 x 120. Below 12 pixels the size stops at zero
    // instead of turning negative.
    return { inset, inset, static_cast<float> (std::max (width - 12, 0)), static_cast<float> (std::max (height - 12, 0)) };
}

float TonePicture::xOfHz (double hz, juce::Rectangle<float> plot) noexcept
{
    // The axis covers a ratio of 1000, three decades, so 20 Hz lands on the left edge, 200 Hz a
    // third of the way across and 20 kHz on the right edge. The frequency must be above zero, and
    // nothing is clamped here.
    return plot.getX() + static_cast<float> (std::log (hz / 20.0) / std::log (1000.0)) * plot.getWidth();
}

float TonePicture::yOfResponseDb (double db, juce::Rectangle<float> plot) noexcept
{
    // A response that is not finite is drawn as 0 dB, which keeps NaN and infinity out of the
    // path. Otherwise +20 dB is the top edge, +10 dB a quarter of the way down and -20 dB the
    // bottom.
    const double v = std::isfinite (db) ? juce::jlimit (-20.0, 20.0, db) / 20.0 : 0.0;
    return plot.getY() + plot.getHeight() / 2.0f - static_cast<float> (v) * plot.getHeight() / 2.0f;
}

float TonePicture::yOfSpectrumDb (double db, juce::Rectangle<float> plot) noexcept
{
    // 0 dB is the top edge, -45 dB the middle and -90 dB or less the bottom. This scale is
    // separate from the response's.
    return plot.getY() + static_cast<float> (juce::jlimit (0.0, 1.0, -db / 90.0)) * plot.getHeight();
}

void TonePicture::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    juce::Path rounded;
    rounded.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    // The panel, its glow and the grid change only with the size, and the radial glow is
    // the dearest fill of a frame: drawn once into an image, which lays the same pixels.
    if (ground.getWidth() != getWidth() || ground.getHeight() != getHeight())
    {
        // The old image is dropped first, so a component with no area is left with an invalid
        // image and the draw below is skipped.
        ground = {};
        if (getWidth() > 0 && getHeight() > 0)
        {
            ground = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics gg (ground);
            gg.setColour (background);
            gg.fillPath (rounded);
            gg.reduceClipRegion (rounded);
            gg.setGradientFill (juce::ColourGradient (background.brighter (0.18f), w / 2.0f, 0.44f * h, background.darker (0.55f), 0.0f, h, true));
            gg.fillRect (0.0f, 0.0f, w, h);
            if (response)
                drawToneGrid (gg, plotArea (getWidth(), getHeight()));
        }
    }
    // Drawn without a clip, since the image already carries its own rounded, transparent corners.
    if (ground.isValid())
        g.drawImageAt (ground, 0, 0);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (rounded);
        if (response)
        {
            const auto plot = plotArea (getWidth(), getHeight());
            // A null flag counts as spectra switched on. The flag is tested before the tap, so
            // switching off gives the quick spectrum even with a tap connected.
            if (showSpectra != nullptr && ! *showSpectra)
                drawQuickSpectrum (g, plot);
            else if (tap != nullptr && order < 14)
                drawAnalyserSpectrum (g, plot);
            else if (tap != nullptr)
                drawFineSpectrum (g, plot);
            else
                drawQuickSpectrum (g, plot);
            drawResponse (g, plot);
        }
    }
    g.setColour (frameColour);
    // The half-pixel offset puts the one-pixel line on whole pixels. It comes after the clip is
    // restored, so the rounded clip does not trim it.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), cornerSize, 1.0f);
}

void TonePicture::drawToneGrid (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const float W = plot.getWidth(), H = plot.getHeight();
    for (int d = 1; d <= 4; ++d)
        for (int m = 1; m <= 9; ++m)
        {
            // The loops produce 10 Hz to 90 kHz in 1 to 9 steps per decade; the test below keeps
            // 20 Hz to 20 kHz.
            const double f = m * std::pow (10.0, d);
            if (f < 20.0 || f > 20000.0)
                continue;
            g.setColour (m == 1 || m == 2 || m == 5 ? strongGrid : faintGrid);
            g.fillRect (juce::Rectangle<float> (xOfHz (f, plot), 10.0f, 1.0f, H - 8.0f));
        }
    const float c = inset + H / 2.0f;
    g.setColour (gridColour);
    // Fractions of the plot height on the response scale: 12 dB of 20 over half the height is 0.3,
    // and 6 dB is 0.15. They follow the clamp in yOfResponseDb.
    for (float offset : { 0.3f, 0.15f })
    {
        g.fillRect (juce::Rectangle<float> (10.0f, c - offset * H, W - 8.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (10.0f, c + offset * H, W - 8.0f, 1.0f));
    }
    g.setColour (centreColour);
    g.fillRect (juce::Rectangle<float> (10.0f, c, W - 8.0f, 1.0f));

    if (W < 360.0f || H < 120.0f)
        return;
    const auto font = ui::font (12.0f);
    constexpr float tracking = 0.08f;
    g.setColour (labelColour);
    const std::pair<const char*, double> frequencies[] = { { "100", 100.0 }, { "200", 200.0 },  { "500", 500.0 },   { "1K", 1000.0 },
                                                           { "2K", 2000.0 }, { "5K", 5000.0 }, { "10K", 10000.0 } };
    for (const auto& [text, hz] : frequencies)
        ui::drawText (g, text, font, juce::Justification::centred, { xOfHz (hz, plot) - 24.0f, H - 12.0f, 48.0f, 13.0f }, tracking);
    // Screen y grows downwards, so the cuts have positive offsets and the boosts negative ones.
    const std::pair<const char*, float> levels[] = { { "-12", 0.3f }, { "-6", 0.15f }, { "+6", -0.15f }, { "+12", -0.3f } };
    for (const auto& [text, offset] : levels)
        ui::drawText (g, text, font, juce::Justification::centredLeft, { 12.0f, c + offset * H - 15.0f, 40.0f, 13.0f }, tracking);
}

void TonePicture::drawSpectrumPaths (juce::Graphics& g, const juce::Path& fill, const juce::Path& level, const juce::Path& peak,
                                     juce::Rectangle<float> plot)
{
    g.setGradientFill (juce::ColourGradient (fillTop, 0.0f, plot.getY() + 0.3f * plot.getHeight(), fillBottom, 0.0f, plot.getBottom(), false));
    g.fillPath (fill);
    g.setColour (levelColour);
    g.strokePath (level, juce::PathStrokeType (1.3f));
    g.setColour (peakColour);
    g.strokePath (peak, juce::PathStrokeType (1.0f));
}

void TonePicture::drawAnalyserSpectrum (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const double r = rate > 0.0 ? rate : 48000.0;
    const float x0 = plot.getX(), W = plot.getWidth();
    const int points = juce::jlimit (256, 900, static_cast<int> (W));
    juce::Path fill, level, peak;
    fill.startNewSubPath (x0, plot.getBottom());
    // The column search starts at the bin of 20 Hz and hands each result on to the next column, so
    // the columns have to be visited from left to right.
    int previousBin = analyser.binOf (20.0, r);
    float yLevel = plot.getBottom(), yPeak = plot.getBottom();
    for (int i = 0; i <= points; ++i)
    {
        const double x = static_cast<double> (i) / points * W;
        const double f = FineToneAnalysis::columnHz (i, points, W);
        const auto c = analyser.column (f, r, previousBin);
        // A column beyond the analysed range keeps the previous heights, so the lines run on flat
        // to the right edge; before a first valid column they lie on the bottom.
        if (! c.beyond)
        {
            // Tilts the display by 4.5 dB per octave around 1 kHz: 2 kHz is raised by 4.5 dB and
            // 500 Hz lowered by as much.
            const double tilt = 4.5 * std::log2 (f / 1000.0);
            yLevel = yOfSpectrumDb (c.level + tilt, plot);
            yPeak = yOfSpectrumDb (c.peak + tilt, plot);
            previousBin = c.bin;
        }
        const auto px = x0 + static_cast<float> (x);
        addSpectrumPoint (fill, level, peak, i == 0, px, yLevel, yPeak);
    }
    fill.lineTo (x0 + W, plot.getBottom());
    fill.closeSubPath();
    drawSpectrumPaths (g, fill, level, peak, plot);
}

void TonePicture::addSpectrumPoint (juce::Path& fill, juce::Path& level, juce::Path& peak, bool first, float x, float yLevel,
                                    float yPeak)
{
    // The fill needs no special first point, because the caller has already started it at the
    // plot's bottom left corner.
    fill.lineTo (x, yLevel);
    if (first)
    {
        level.startNewSubPath (x, yLevel);
        peak.startNewSubPath (x, yPeak);
        return;
    }
    level.lineTo (x, yLevel);
    peak.lineTo (x, yPeak);
}

void TonePicture::drawFineSpectrum (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const double r = rate > 0.0 ? rate : 48000.0;
    const float x0 = plot.getX(), W = plot.getWidth();
    // Fills both arrays for columns 0 to points inclusive, which is why they hold maxPoints + 1
    // values. The levels are plotted as delivered, with no tilt added here.
    const int points = fine.readColumns (W, r, fineLevel.data(), fineHeld.data());
    juce::Path fill, level, peak;
    fill.startNewSubPath (x0, plot.getBottom());
    for (int i = 0; i <= points; ++i)
    {
        const float px = x0 + static_cast<float> (i) / static_cast<float> (points) * W;
        const float yLevel = yOfSpectrumDb (fineLevel[static_cast<size_t> (i)], plot);
        const float yPeak = yOfSpectrumDb (fineHeld[static_cast<size_t> (i)], plot);
        addSpectrumPoint (fill, level, peak, i == 0, px, yLevel, yPeak);
    }
    fill.lineTo (x0 + W, plot.getBottom());
    fill.closeSubPath();
    drawSpectrumPaths (g, fill, level, peak, plot);
}

void TonePicture::drawQuickSpectrum (juce::Graphics& g, juce::Rectangle<float> plot)
{
    // Without a trace nothing is drawn and quickDb keeps its levels, so a later trace continues
    // from them.
    if (! outputTrace || ! outputTrace (traceOut.data()))
        return;
    if (quickBuffer.size() != static_cast<size_t> (traceLength))
        quickBuffer.assign (static_cast<size_t> (traceLength), {});
    const auto& window = quickWindow();
    for (size_t n = 0; n < quickBuffer.size(); ++n)
        quickBuffer[n] = { traceOut[n] * window[n], 0.0f };
    dsp::fft (quickBuffer.data(), traceLength, false);
    // The input is real, so the upper half of the transform mirrors the lower, and the lower 1024
    // bins are enough.
    for (size_t k = 0; k < quickDb.size(); ++k)
    {
        const double magnitude = 2.0 * std::abs (quickBuffer[k]) / traceLength;
        const auto level = magnitude > 0.0 ? std::max (static_cast<float> (20.0 * std::log10 (magnitude)), quickFloorDb) : quickFloorDb;
        auto& shown = quickDb[k];
        // Rises show at once and falls are smoothed: from -20 dB towards -78 dB, the next value is
        // -28.7 dB. The step is taken per paint, so extra repaints speed up the fall.
        shown = level > shown ? level : 0.85f * shown + 0.15f * level;
    }

    const float H = plot.getHeight(), bottom = plot.getBottom();
    // At least two columns, so the division by n - 1 below is never by zero.
    const int n = std::max (2, static_cast<int> (plot.getWidth()));
    const double binHz = (quickRate > 0.0 ? quickRate : 48000.0) / traceLength;
    const int lastBin = traceLength / 2 - 1;
    juce::Path path;
    path.startNewSubPath (inset, bottom);
    for (int i = 0; i < n; ++i)
    {
        const double f0 = 20.0 * std::pow (1000.0, static_cast<double> (i) / (n - 1));
        const double f1 = 20.0 * std::pow (1000.0, static_cast<double> (i + 1) / (n - 1));
        // A column takes the loudest bin between its own frequency and the next column's, so
        // narrow peaks survive where bins are denser than pixels. At 48 kHz a bin is 23.4 Hz wide:
        // with 600 columns, the one near 10 kHz covers bins 426 to 432, while the one at 20 Hz
        // would fall on bin 0 and is moved to bin 1, leaving DC out.
        const int b0 = juce::jlimit (1, lastBin, static_cast<int> (std::floor (f0 / binHz)));
        const int b1 = std::min (std::max (static_cast<int> (std::ceil (f1 / binHz)), b0), lastBin);
        float value = quickFloorDb;
        for (int b = b0; b <= b1; ++b)
            value = std::max (value, quickDb[static_cast<size_t> (b)]);
        // -78 dB lies on the bottom and -39 dB halfway up; levels above 0 dB stop at the top edge.
        const float y = juce::jlimit (inset, bottom, bottom - (value - quickFloorDb) / -quickFloorDb * H);
        path.lineTo (inset + static_cast<float> (i), y);
    }
    path.lineTo (plot.getWidth() + inset, bottom);
    path.closeSubPath();
    g.setColour (quickFill);
    g.fillPath (path);
    g.setColour (quickLine);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

// Calls the response function once per pixel column on each paint, so its cost counts at frame
// rate. It must not be empty; paint checks that before calling.
void TonePicture::drawResponse (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const int n = std::max (2, static_cast<int> (plot.getWidth()));
    juce::Path path;
    for (int i = 0; i < n; ++i)
    {
        const double f = 20.0 * std::pow (1000.0, static_cast<double> (i) / (n - 1));
        const float x = plot.getX() + static_cast<float> (i);
        const float y = yOfResponseDb (response (f), plot);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    g.setColour (responseColour);
    g.strokePath (path, juce::PathStrokeType (1.6f));
}
} // namespace tonewell
