/*
 * Draws the filter's response on a log frequency axis and offers the ranges from a label at the
 * resting frequency. The timer and the visibility callbacks all go through syncTrace, which
 * switches the processor's shown flag and, while showing, copies the newest cutoffs into `trace`.
 * Painting reads the settings afresh, works out once per frame what doesn't depend on the cutoff,
 * and reuses it for the live curve and its fading copies.
 */
#include "editor/FilterCurve.h"

#include "constants/ChoiceLists.h"
#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tonewell
{
namespace
{
// The newest point plus eight fading copies four points apart: 8 * 4 + 1 = 33. Changing the copies
// in paint means changing this too.
constexpr int tracePoints = 33;
// Lowest and highest cutoff in Hz, a row for each entry of filterRangeChoices in the same order.
// buildRangeList indexes it by choice, so a new choice needs a row here.
constexpr double rangeCorners[3][2] = { { 100.0, 1500.0 }, { 150.0, 3000.0 }, { 300.0, 6000.0 } };
const juce::Colour background { 0xff121218u };
const juce::Colour grid { 0x1f9778ffu };

// The plot's pixel layout inside a 1 px border, with up to 20 px above it for the label and 18 px
// below for the axis texts. A height of 124 gives ih = 122, p = 84 and b = 105.
struct Geometry
{
    float iw, ih, pw, t0, p, b;

    explicit Geometry (const juce::Component& c)
    {
        iw = std::max (static_cast<float> (c.getWidth()) - 2.0f, 0.0f);
        ih = std::max (static_cast<float> (c.getHeight()) - 2.0f, 0.0f);
        pw = std::max (iw - 8.0f, 0.0f);
        t0 = std::min (ih, 20.0f);
        p = ih - t0 - std::min (ih - t0, 18.0f);
        b = t0 + 1.0f + p;
    }

    // Maps 40 Hz to 8 kHz, a ratio of 200, onto the width and holds other frequencies at the ends.
    // The early return also keeps 0 and negative values out of the logarithm.
    float x (double f) const
    {
        if (f < 40.0)
            return 5.0f;
        return 5.0f + pw * static_cast<float> (std::log (std::min (f, 8000.0) / 40.0) / std::log (200.0));
    }

    // The top is +12 dB and the bottom -30 dB, 42 dB in all, so 0 dB lies 24 px down when p is 84.
    float y (double db) const
    {
        if (db < -30.0)
            return b;
        return t0 + 1.0f + p * static_cast<float> ((12.0 - std::min (db, 12.0)) / 42.0);
    }
};
} // namespace

FilterCurve::FilterCurve (ProcessorFace& p) : processor (&p), trace (tracePoints)
{
    auto& tree = p.getParameterTree();
    range = tree.getParameter ("filter_range");
    // Kept apart from the other attachments because chooseRange writes through it.
    if (range != nullptr)
        rangeAttachment = std::make_unique<PolledAttachment> (*range, [this] (float) { repaint(); });
    for (const char* id : { "filter_on", "filter", "filter_mode", "filter_direction", "filter_resonance", "filter_keep_lows", "filter_keep_hz" })
        if (auto* parameter = tree.getParameter (id))
            attachments.push_back (std::make_unique<PolledAttachment> (*parameter, [this] (float) { repaint(); }));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    startTimerHz (5);
}

FilterCurve::~FilterCurve()
{
    stopTimer();
    if (showing)
        processor->filterCurveShown.store (false);
}

dsp::EnvelopeFilter::Settings FilterCurve::defaultSettings()
{
    dsp::EnvelopeFilter::Settings s;
    s.sensitivityDb = 6.0f;
    s.attackMs = 3.0f;
    s.releaseMs = 120.0f;
    s.minHz = 150.0f;
    s.maxHz = 3000.0f;
    s.down = 0;
    s.bandPass = 0;
    s.resonance = 4.0f;
    s.keepLows = 1.0f;
    s.keepHz = 150.0f;
    s.mix = 1.0f;
    return s;
}

juce::String FilterCurve::hzText (double hz)
{
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz));
    const double k = hz / 1000.0;
    // Within 0.05 of a whole number the decimal is dropped: 2960 gives 3K, 1500 gives 1.5K.
    if (std::abs (k - std::round (k)) <= 0.05)
        return juce::String (static_cast<int> (std::round (k))) + "K";
    return juce::String (k, 1) + "K";
}

FilterCurve::AxisPoint FilterCurve::axisPoint (const dsp::EnvelopeFilter::Settings& s, double f, double fs)
{
    using C = std::complex<double>;
    const double rate = fs > 0.0 ? fs : 48000.0;
    const double pi = juce::MathConstants<double>::pi;
    AxisPoint a;
    // The bilinear transform turns a frequency into tan (pi * f / rate). Stopping at 0.499 of the
    // rate keeps the tangent finite and positive at Nyquist and above.
    a.w = std::tan (pi * std::min (f, 0.499 * rate) / rate);
    const double kf = std::clamp (static_cast<double> (s.keepHz), 80.0, 300.0);
    const C t = C (0.0, a.w / std::tan (pi * std::min (kf, 0.45 * rate) / rate));
    a.hp2 = t * t / ((t + 1.0) * (t + 1.0));
    // The halves of a fourth-order Linkwitz-Riley crossover at the keep frequency. There t = j, so
    // B * B = -2 and both halves are -0.5; their sum has magnitude 1 there and at other
    // frequencies.
    const C B = t * t + std::sqrt (2.0) * t + 1.0;
    a.lrLow = 1.0 / (B * B);
    a.lrHigh = (t * t * t * t) / (B * B);
    return a;
}

double FilterCurve::cutoffTan (double cutoffHz, double fs)
{
    const double rate = fs > 0.0 ? fs : 48000.0;
    // The 20 Hz floor keeps combine from dividing by 0; the ceiling is 21600 Hz at a rate of 48
    // kHz. The fallback rate must match the one in axisPoint, or the peak would move off the
    // cutoff.
    return std::tan (juce::MathConstants<double>::pi * std::min (std::max (cutoffHz, 20.0), 0.45 * rate) / rate);
}

double FilterCurve::combine (const dsp::EnvelopeFilter::Settings& s, const AxisPoint& a, double tanOfCutoff)
{
    using C = std::complex<double>;
    const double Q = std::clamp (static_cast<double> (s.resonance), 0.5, 12.0);
    // Scales the filter so that its own peak at the cutoff is c * Q = sqrt (Q). With Q = 4, c is
    // 0.5: the peak is 2 (+6 dB) and the low-pass sits at 0.5 (-6 dB) well below the cutoff.
    const double c = Q > 1.0 ? 1.0 / std::sqrt (Q) : 1.0;
    const double k = std::clamp (static_cast<double> (s.keepLows), 0.0, 1.0);
    const double m = std::clamp (static_cast<double> (s.mix), 0.0, 1.0);
    const C sv = C (0.0, a.w / tanOfCutoff);
    const C D = sv * sv + sv / Q + 1.0;
    C H;
    if (s.bandPass == 0)
    {
        // k passes the lows around the filter and takes the same share out of the filter's input.
        // With k = 0 only the filter remains.
        const C wet = k * (1.0 - a.hp2) + (c / D) * (1.0 - k * (1.0 - a.hp2));
        H = 1.0 + m * (wet - 1.0);
    }
    else
    {
        // The dry side of the band-pass is the sum of the crossover halves, level 1 but
        // phase-shifted, so dry and wet carry the same crossover phase when mixed.
        const C A = a.lrLow + a.lrHigh;
        const C wet = k * a.lrLow + (c * sv / D) * ((1.0 - k) * a.lrLow + a.lrHigh);
        H = A + m * (wet - A);
    }
    return 20.0 * std::log10 (std::max (std::abs (H), 1e-9));
}

double FilterCurve::responseDb (const dsp::EnvelopeFilter::Settings& s, double fc, double f, double fs)
{
    return combine (s, axisPoint (s, f, fs), cutoffTan (fc, fs));
}

double FilterCurve::restingHz (const dsp::EnvelopeFilter::Settings& s)
{
    const double lo = std::clamp (static_cast<double> (s.minHz), 20.0, 12000.0);
    const double hi = std::clamp (static_cast<double> (s.maxHz), 20.0, 12000.0);
    return s.down == 1 ? hi : lo;
}

double FilterCurve::reachHz (const dsp::EnvelopeFilter::Settings& s)
{
    if (! (s.mix > 0.0f))
        return restingHz (s);
    const double lo = std::clamp (static_cast<double> (s.minHz), 20.0, 12000.0);
    const double hi = std::clamp (static_cast<double> (s.maxHz), 20.0, 12000.0);
    // The share of the sweep, measured in octaves: none at -12 dB of sensitivity or less, all from
    // 18 dB up. The default 6 dB gives 0.6, so from 150 towards 3000 Hz the reach is 150 * 20^0.6,
    // about 905 Hz.
    const double g = std::clamp (1.0 + (std::min (static_cast<double> (s.sensitivityDb), 36.0) - 18.0) / 30.0, 0.0, 1.0);
    const double span = std::log2 (hi) - std::log2 (lo);
    return s.down == 1 ? std::exp2 (std::log2 (hi) - g * span) : std::exp2 (std::log2 (lo) + g * span);
}

bool FilterCurve::shownNow()
{
    return isShownHook ? isShownHook() : isShowing();
}

void FilterCurve::timerCallback()
{
    syncTrace (shownNow());
}

void FilterCurve::visibilityChanged()
{
    syncTrace (shownNow());
}

void FilterCurve::parentHierarchyChanged()
{
    syncTrace (shownNow());
}

void FilterCurve::syncTrace (bool s)
{
    if (s == showing)
    {
        if (showing)
        {
            // Raised again on each call while showing, so a false stored elsewhere lasts only
            // until the next tick.
            processor->filterCurveShown.store (true);
            readTrace();
        }
        return;
    }
    showing = s;
    if (! showing)
    {
        processor->filterCurveShown.store (false);
        startTimerHz (5);
        return;
    }
    // Points numbered below this date from before the picture was shown and don't count as live.
    // The count is taken before the flag goes up, so points recorded in answer to the flag are
    // included.
    shownFrom = processor->getEnvelopeTrace().count();
    processor->filterCurveShown.store (true);
    startTimerHz (30);
    readTrace();
}

void FilterCurve::readTrace()
{
    const auto& feed = processor->getEnvelopeTrace();
    const std::uint32_t q = feed.count();
    const std::uint32_t n = std::min<std::uint32_t> ({ static_cast<std::uint32_t> (tracePoints), q,
                                                        static_cast<std::uint32_t> (dsp::EnvelopeTrace::ringSize) });
    int kept = 0;
    // Tests with != because the unsigned counter may wrap. Points that fail to read are left out,
    // so the kept ones are packed at the front and their numbers can have gaps.
    for (std::uint32_t number = q - n; number != q; ++number)
    {
        float cutoff = 0.0f;
        if (feed.read (number, cutoff))
            trace[static_cast<size_t> (kept++)] = { number, cutoff };
    }
    validCount = kept;
    const auto now = feed.count();
    if (now != lastCounter)
    {
        lastCounter = now;
        repaint();
    }
}

float FilterCurve::xForHz (double hz) const
{
    return Geometry (*this).x (hz);
}

juce::Rectangle<int> FilterCurve::labelBounds() const
{
    return labelBoundsFor (restingHz (processor->readFilterCurve (defaultSettings())));
}

juce::Rectangle<int> FilterCurve::labelBoundsFor (double rest) const
{
    const Geometry geo (*this);
    const float tw = ui::textWidth (hzText (rest), ui::font (13.0f), 0.02f);
    const float lw = tw + 8.0f;
    const float h = std::min (18.0f, std::max (geo.ih - 4.0f, 0.0f));
    // Centred on the resting frequency, then held inside the picture: with iw = 200 the right edge
    // stops at 198.
    float x = geo.x (rest) - lw / 2.0f;
    if (x < 4.0f)
        x = 4.0f;
    else
        x = std::min (x, std::max (geo.iw - 6.0f, 0.0f) + 4.0f - lw);
    return juce::Rectangle<float> (x, 3.0f, lw, h).toNearestInt();
}

juce::PopupMenu FilterCurve::buildRangeList() const
{
    const auto s = processor->readFilterCurve (defaultSettings());
    // Without the parameter, -1 matches no item and nothing is ticked.
    const int current = range != nullptr ? juce::roundToInt (range->convertFrom0to1 (range->getValue())) : -1;
    juce::PopupMenu menu;
    for (int i = 0; i < filterRangeChoices.size(); ++i)
    {
        const double rest = s.down == 1 ? rangeCorners[i][1] : rangeCorners[i][0];
        menu.addItem (i + 1, filterRangeChoices[i] + "   " + hzText (rest), true, i == current);
    }
    return menu;
}

void FilterCurve::chooseRange (int id)
{
    // A dismissed menu reports 0, so item ids start at 1 and id 1 means choice 0. Returning before
    // beginGesture keeps begin and end paired.
    if (id < 1 || id > filterRangeChoices.size() || rangeAttachment == nullptr)
        return;
    auto& workspace = processor->getWorkspace();
    workspace.beginGesture ({});
    rangeAttachment->setValueAsCompleteGesture (static_cast<float> (id - 1));
    workspace.endGesture();
}

void FilterCurve::openRangeList()
{
    juce::Component::SafePointer<FilterCurve> self (this);
    showMenuHooked (buildRangeList(), juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (labelBounds())),
                    [self] (int result) {
                        if (self != nullptr)
                            self->chooseRange (result);
                    });
}

void FilterCurve::mouseMove (const juce::MouseEvent& e)
{
    const bool hot = labelBounds().contains (e.getPosition());
    if (hot == labelHot)
        return;
    labelHot = hot;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void FilterCurve::mouseExit (const juce::MouseEvent&)
{
    if (! labelHot)
        return;
    labelHot = false;
    repaint();
}

void FilterCurve::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e) && labelBounds().contains (e.getPosition()))
    {
        openRangeList();
        return;
    }
    // Despite the callback's name, left presses outside the label come here too, as do popup
    // presses on the label.
    if (onRightClick)
        onRightClick (e.getScreenPosition());
}

void FilterCurve::paint (juce::Graphics& g)
{
    const Geometry geo (*this);
    const auto font = ui::font (13.0f);
    g.setColour (background);
    g.fillRoundedRectangle (1.0f, 1.0f, geo.iw, geo.ih, 3.0f);
    g.setColour (grid);
    for (double f : { 100.0, 1000.0 })
        g.fillRect (juce::Rectangle<float> (geo.x (f) - 0.5f, geo.t0 + 1.0f, 1.0f, geo.p));
    g.setColour (juce::Colour (0x3d9778ffu));
    g.fillRect (juce::Rectangle<float> (5.0f, geo.y (0.0) - 0.5f, geo.pw, 1.0f));
    g.setColour (theme::txDim);
    for (const auto& [f, text] : { std::pair<double, const char*> { 100.0, "100" }, { 1000.0, "1K" } })
    {
        const float tw = ui::textWidth (text, font, 0.02f);
        ui::drawText (g, text, font, juce::Justification::centred, { geo.x (f) - (tw + 2.0f) / 2.0f, geo.b + 2.0f, tw + 2.0f, 15.0f }, 0.02f);
    }

    const auto s = processor->readFilterCurve (defaultSettings());
    const double rest = restingHz (s);
    const auto label = labelBoundsFor (rest).toFloat();
    const double farEnd = s.down == 1 ? s.minHz : s.maxHz;
    const double reach = reachHz (s);
    const float xr = geo.x (rest);
    const float xe = geo.x (reach);
    g.setColour (juce::Colour (0x59b9a6ffu));
    g.fillRect (juce::Rectangle<float> (geo.x (farEnd) - 0.5f, geo.b - 9.0f, 1.0f, 6.0f));
    g.setColour (theme::lilac);
    g.fillRect (juce::Rectangle<float> (std::min (xr, xe), geo.b - 3.75f, std::abs (xe - xr), 1.5f));
    g.fillRect (juce::Rectangle<float> (xe - 0.75f, geo.b - 9.0f, 1.5f, 6.0f));
    if (geo.b - 9.0f - (geo.t0 + 1.0f) >= 0.1f)
    {
        g.setColour (juce::Colour (0x99b9a6ffu));
        const float dashes[] = { 3.0f, 3.0f };
        g.drawDashedLine ({ xe, geo.t0 + 1.0f, xe, geo.b - 9.0f }, dashes, 2, 1.0f);
    }
    g.setColour (theme::lilac);
    g.fillRect (juce::Rectangle<float> (xr - 0.5f, geo.t0 + 1.0f, 1.0f, geo.p));

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::roundToInt (5.0f), juce::roundToInt (geo.t0), juce::roundToInt (geo.pw),
                            juce::roundToInt (std::max (geo.p + 2.0f, 0.0f)));
        const double fs = processor->getSampleRate();
        const int n = static_cast<int> (geo.pw) >= 3 ? static_cast<int> (geo.pw) : 2;
        // The frequency axis is the same for every curve of this frame.
        axis.resize (static_cast<size_t> (n + 1));
        // Spaced on the same log scale as Geometry::x, so point i belongs at i / n of the width;
        // halfway is 40 * sqrt (200), about 566 Hz.
        for (int i = 0; i <= n; ++i)
            axis[static_cast<size_t> (i)] = axisPoint (s, 40.0 * std::pow (200.0, static_cast<double> (i) / n), fs);
        auto curve = [&] (double fc) {
            juce::Path path;
            const double tanOfCutoff = cutoffTan (fc, fs);
            for (int i = 0; i <= n; ++i)
            {
                const float x = 5.0f + static_cast<float> (i) * geo.pw / static_cast<float> (n);
                const float y = geo.y (combine (s, axis[static_cast<size_t> (i)], tanOfCutoff));
                if (i == 0)
                    path.startNewSubPath (x, y);
                else
                    path.lineTo (x, y);
            }
            return path;
        };

        const bool fresh = validCount > 0 && trace[static_cast<size_t> (validCount - 1)].seq >= shownFrom;
        if (validCount > 0 && trace[static_cast<size_t> (validCount - 1)].seq + 1 > shownFrom)
        {
            const std::uint32_t newest = trace[static_cast<size_t> (validCount - 1)].seq;
            // Oldest first, so the newer, stronger copies lie on top: j = 8 has alpha 0.06, j = 1
            // has 0.49. With newest = 100 the copies are points 68, 72 and so on to 96. One that
            // was dropped or predates the showing is skipped.
            for (int j = 8; j >= 1; --j)
            {
                const auto wanted = static_cast<std::int64_t> (newest) - 4 * j;
                for (int i = 0; i < validCount; ++i)
                {
                    const auto& point = trace[static_cast<size_t> (i)];
                    if (static_cast<std::int64_t> (point.seq) != wanted || point.seq < shownFrom)
                        continue;
                    g.setColour (theme::violet.withAlpha ((1.0f - static_cast<float> (j) / 9.0f) * 0.55f));
                    g.strokePath (curve (point.cutoffHz), juce::PathStrokeType (1.0f));
                }
            }
        }
        // Until a point has arrived since showing began, the feed's current cutoff stands in, and
        // the resting frequency if that is 0 or less.
        const double current = fresh ? trace[static_cast<size_t> (validCount - 1)].cutoffHz : processor->getEnvelopeTrace().currentCutoff();
        g.setColour (juce::Colour (0xf29778ffu));
        g.strokePath (curve (current > 0.0 ? current : rest),
                      juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (labelHot ? theme::tx : theme::lilac);
    ui::drawText (g, hzText (rest), font, juce::Justification::centred, label, 0.02f);
    if (labelHot)
    {
        g.setColour (juce::Colour (0x99b9a6ffu));
        g.fillRect (juce::Rectangle<float> (label.getX() + 3.0f, label.getBottom() - 2.0f, label.getWidth() - 6.0f, 1.0f));
    }
}
} // namespace tonewell
