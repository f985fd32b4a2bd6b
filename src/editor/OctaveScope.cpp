/*
 * Copies the newest samples of the dry signal and the octave voice out of a feed that may be
 * written meanwhile, finds the voice's period, and draws one window of both. The timer drives it:
 * each tick updates the shown flag in EffectTraces and, while showing, pulls. A pull stores the
 * window, the lock state and the display peak, and asks for a repaint; painting works from those
 * stored results and does not read the feed. Without a lock the newest stretch of the dry signal
 * is drawn alone.
 */
#include "editor/OctaveScope.h"

#include "constants/Palette.h"
#include "editor/UiText.h"
#include "processor/feeds/EffectTraces.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int ringSize = dsp::OctaveScopeFeed::ringSize;
const juce::Colour octaveNote { 0xffb49effu };
} // namespace

OctaveScope::OctaveScope (EffectTraces& effectTraces, std::function<int()> reference)
    : traces (effectTraces), referenceHz (std::move (reference)), drySamples (static_cast<size_t> (ringSize), 0.0f), octaveSamples (static_cast<size_t> (ringSize), 0.0f)
{
    // The capacity survives the clear() in pull, so later pulls reuse it.
    crossings.reserve (512);
    setInterceptsMouseClicks (false, false);
    startTimerHz (30);
}

OctaveScope::~OctaveScope()
{
    showing = false;
    // The flag lives in the shared EffectTraces, so without this it would go on saying that a
    // scope is shown.
    traces.octaveScopeShown.store (false);
    stopTimer();
}

bool OctaveScope::shownNow()
{
    return isShownHook ? isShownHook() : isShowing();
}

void OctaveScope::visibilityChanged()
{
    showing = shownNow();
    traces.octaveScopeShown.store (showing);
}

void OctaveScope::parentHierarchyChanged()
{
    // A new parent can change whether this component is showing without a change of its own
    // visible flag.
    visibilityChanged();
}

void OctaveScope::timerCallback()
{
    // Asking at each tick also catches a hidden ancestor, which does not trigger visibilityChanged
    // here.
    refresh (shownNow());
}

void OctaveScope::refresh (bool nowShowing)
{
    if (nowShowing != showing)
    {
        showing = nowShowing;
        traces.octaveScopeShown.store (showing);
    }
    if (showing)
        pull();
}

void OctaveScope::pull()
{
    // Leaves the last picture and its results as they are while the octave block is inactive.
    if (! traces.octaveActive.load())
        return;
    const auto& feed = traces.getOctaveScopeFeed();
    const std::uint32_t u = feed.publishedCount();
    // Until the ring has filled once, only u samples exist. Index u - v is the oldest one copied,
    // and u - 1 the newest.
    const std::uint32_t v = std::min<std::uint32_t> (u, ringSize);
    for (std::uint32_t i = 0; i < v; ++i)
    {
        drySamples[i] = feed.dryAt (u - v + i);
        octaveSamples[i] = feed.addedAt (u - v + i);
    }
    // The reserved count must be read after the copy, and the fence keeps that order. Read
    // earlier, it would miss samples the writer claimed while the copy was running.
    std::atomic_thread_fence (std::memory_order_acquire);
    const std::uint32_t r = feed.reservedCount();
    // Distance from the oldest copied sample to the writer's claim; beyond ringSize, the oldest
    // slots may hold newer data. With a ring of 8, u = 20, v = 8 and r = 23, this is 23 - 12 = 11,
    // so the 3 oldest are dropped and 5 stay.
    const std::int64_t e = static_cast<std::int64_t> (r - (u - v));
    int a = static_cast<int> (v);
    if (e > ringSize)
    {
        const auto lost = static_cast<int> (std::min<std::int64_t> (e - ringSize, v));
        // Shifts the surviving samples to the front, so that valid data begins at index 0 with
        // length a. The destination lies before the source, which makes the overlapping forward
        // move valid.
        std::move (drySamples.begin() + lost, drySamples.begin() + static_cast<long> (v), drySamples.begin());
        std::move (octaveSamples.begin() + lost, octaveSamples.begin() + static_cast<long> (v), octaveSamples.begin());
        a = std::max (static_cast<int> (v) - lost, 0);
    }

    const bool tracking = traces.octaveTracking.load();
    // The same end, length and tracking state would give the same picture, so the analysis and the
    // repaint are skipped. The display peak does not fall during such a pause either.
    if (u == lastPublished && tracking == lastTracking && a == count)
        return;
    lastPublished = u;
    lastTracking = tracking;

    const double feedRate = feed.rate();
    // Results start as "no lock", so any test failing below leaves a consistent state.
    // rememberedWindow is kept on purpose of the fallback further down.
    crossing = -1.0;
    period = 0.0;
    noteHz = 0.0;
    locked = false;
    count = a;
    rate = feedRate;
    // Too few samples or no usable rate gives an empty window, for which paint draws only the
    // background. The negated comparison also catches a NaN rate.
    if (a < 64 || ! (feedRate > 0.0))
    {
        windowStart = 0.0;
        windowLength = 0.0;
    }
    else
    {
        const auto& o = octaveSamples;
        float P = 0.0f;
        for (int i = 0; i < a; ++i)
            P = std::max (P, std::abs (o[static_cast<size_t> (i)]));
        // Window length for when no lock is found: the last locked one, or else the length a lock
        // at 41.2 Hz would give, about 4660 samples at 48000 Hz.
        double E = rememberedWindow > 0.0 ? rememberedWindow : 4.0 * feedRate / 41.2;
        if (tracking && P > 0.0001f)
        {
            crossings.clear();
            bool armed = false;
            for (int m = 0; m + 1 < a; ++m)
            {
                const float now = o[static_cast<size_t> (m)];
                const float next = o[static_cast<size_t> (m + 1)];
                // A rising crossing counts only after the voice has dipped below -20 % of its
                // peak. Small wobbles around zero therefore add no false crossings.
                if (next < -0.2f * P)
                    armed = true;
                if (armed && now < 0.0f && next >= 0.0f)
                {
                    // Places the crossing between two samples by linear interpolation: m = 10 with
                    // values -0.1 and 0.3 gives 10.25. The divisor is above zero because now < 0
                    // <= next.
                    crossings.push_back (m - static_cast<double> (now) / (static_cast<double> (next) - now));
                    armed = false;
                }
            }
            const int n = static_cast<int> (crossings.size());
            // Three crossings give two intervals, the fewest accepted for a period.
            if (n >= 3)
            {
                double intervals[4];
                const int k = std::min (n - 1, 4);
                for (int i = 0; i < k; ++i)
                    intervals[i] = crossings[static_cast<size_t> (n - 1 - i)] - crossings[static_cast<size_t> (n - 2 - i)];
                std::sort (intervals, intervals + k);
                // The median of up to four newest intervals resists one bad crossing: 100, 101,
                // 102 and 200 give 101.5.
                const double T = k % 2 == 1 ? intervals[k / 2] : 0.5 * (intervals[k / 2 - 1] + intervals[k / 2]);
                // The voice sounds an octave below the played note, so the note is twice the
                // voice's frequency: T = 1000 at 48000 Hz is a 48 Hz voice and a 96 Hz note.
                const double heard = 2.0 * feedRate / T;
                if (heard >= 15.0 && heard <= 600.0)
                {
                    const double window = 2.0 * T;
                    // Keeps a sixteenth of the window in front of the trigger: with T = 1000 the
                    // window is 2000 samples and the crossing sits 125 in.
                    const double lead = window / 16.0;
                    double bestHeight = -1.0;
                    double candidates[4];
                    double heights[4];
                    int found = 0;
                    // Goes from newest to oldest. A window starting before the data ends the
                    // search, since older ones start earlier still; one running past the end is
                    // skipped, since an older one may fit.
                    for (int i = n - 1; i >= 0 && found < 4; --i)
                    {
                        const double c = crossings[static_cast<size_t> (i)];
                        if (c - lead < 0.0)
                            break;
                        if (c - lead + window > a - 1)
                            continue;
                        // Measures the peak of the half period after the crossing, to tell apart
                        // several crossings within one period.
                        float height = 0.0f;
                        const int end = std::min (static_cast<int> (c + T / 2.0), a - 1);
                        for (int j = static_cast<int> (c); j <= end; ++j)
                            height = std::max (height, o[static_cast<size_t> (j)]);
                        candidates[found] = c;
                        heights[found] = height;
                        bestHeight = std::max (bestHeight, static_cast<double> (height));
                        ++found;
                    }
                    for (int i = 0; i < found; ++i)
                    {
                        // Takes the newest candidate within 90 % of the tallest, so the trigger
                        // stays on the same kind of swing. Heights 0.50, 0.58 and 0.40 set the bar
                        // at 0.522, and the second wins.
                        if (heights[i] >= 0.9 * bestHeight)
                        {
                            crossing = candidates[i];
                            windowStart = crossing - lead;
                            windowLength = window;
                            rememberedWindow = window;
                            period = T;
                            noteHz = heard;
                            locked = true;
                            break;
                        }
                    }
                    // The period is known but no full window fitted, so the unlocked view still
                    // spans two periods.
                    if (! locked)
                        E = 2.0 * T;
                }
            }
        }
        if (! locked)
        {
            // Without a trigger the window ends at the newest sample and is cut to the data there
            // is.
            windowLength = std::min (static_cast<double> (a - 1), E);
            windowStart = a - 1 - windowLength;
        }
    }

    float p = 0.0f;
    const int from = std::max (static_cast<int> (windowStart), 0);
    const int to = std::min (static_cast<int> (windowStart + windowLength) + 2, count);
    for (int k = from; k < to; ++k)
    {
        p = std::max (p, std::abs (drySamples[static_cast<size_t> (k)]));
        // The voice counts towards the scale only when locked, because paint draws it only then.
        if (locked)
            p = std::max (p, std::abs (octaveSamples[static_cast<size_t> (k)]));
    }
    // Rises at once and falls by at most a fifth per analysed pull: 0.5 goes to 0.4, then 0.32.
    // The floor of 0.001 keeps the division in paint finite.
    displayPeak = std::max (displayPeak * 0.8f, std::max (p, 0.001f));
    repaint();
}

juce::String OctaveScope::noteName (double hz, double referenceHz)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Counts semitones from the reference, which is number 69: a note equal to it gives index 9
    // and octave 4, "A4". hz and referenceHz must be above zero for the logarithm.
    const int k = static_cast<int> (std::lround (12.0 * std::log2 (hz / referenceHz) + 69.0));
    // The second modulo brings negative numbers back into 0 to 11.
    const int index = ((k % 12) + 12) % 12;
    const int octave = static_cast<int> (std::floor (k / 12.0)) - 1;
    return juce::String (names[index]) + juce::String (octave);
}

float OctaveScope::interpolated (const std::vector<float>& samples, double position) const
{
    // Needs count of at least 1, or the clamp has no valid range; paint returns earlier when count
    // is below 2.
    const double s = std::clamp (position, 0.0, static_cast<double> (count - 1));
    const int i = static_cast<int> (std::floor (s));
    const int j = std::min (i + 1, count - 1);
    const float f = static_cast<float> (s - i);
    return samples[static_cast<size_t> (i)] + f * (samples[static_cast<size_t> (j)] - samples[static_cast<size_t> (i)]);
}

void OctaveScope::paint (juce::Graphics& g)
{
    const float W = static_cast<float> (getWidth());
    const float H = static_cast<float> (getHeight());
    const float hh = std::min (H, 20.0f);
    const auto font = ui::font (13.0f);

    if (locked && noteHz > 0.0)
    {
        const double reference = referenceHz();
        const auto t1 = noteName (noteHz, reference);
        const auto t2 = noteName (noteHz / 2.0, reference);
        const float w1 = ui::textWidth (t1, font, 0.04f);
        const float w2 = ui::textWidth (t2, font, 0.04f);
        const bool narrow = w1 + w2 + 30.0f > W;
        const float arrow = narrow ? 10.0f : 18.0f;
        const float gap = narrow ? 3.0f : 6.0f;
        const float x0 = W / 2.0f - (w1 + gap + arrow + gap + w2) / 2.0f;
        g.setColour (theme::orange);
        ui::drawText (g, t1, font, juce::Justification::centredLeft, { x0, 0.0f, w1 + 2.0f, hh }, 0.04f);
        juce::Path path;
        path.addArrow ({ x0 + w1 + gap, hh / 2.0f, x0 + w1 + gap + arrow, hh / 2.0f }, 1.4f, 6.0f, 6.0f);
        g.setColour (theme::txDim);
        g.fillPath (path);
        g.setColour (octaveNote);
        ui::drawText (g, t2, font, juce::Justification::centredLeft, { x0 + w1 + gap + arrow + gap, 0.0f, w2 + 2.0f, hh }, 0.04f);
    }

    const float bw = std::max (W - 2.0f, 0.0f);
    const float bh = std::max (H - hh - 2.0f, 0.0f);
    g.setColour (octaveScopeWell);
    g.fillRoundedRectangle (1.0f, hh + 1.0f, bw, bh, 3.0f);
    const float cy = hh + 1.0f + bh / 2.0f;
    g.setColour (juce::Colour (0x1f9778ffu));
    g.fillRect (juce::Rectangle<float> (3.0f, cy - 0.5f, bw - 4.0f, 1.0f));

    if (count < 2 || windowLength <= 1.0)
        return;
    // At least 5 wide, so m is at least 1 and the division in positionAt is valid.
    const int n = static_cast<int> (bw) < 6 ? 5 : static_cast<int> (bw);
    const int m = n - 4;
    // The display peak reaches 44 % of the well's height on either side of the centre line.
    const float gain = 0.44f * bh / displayPeak;
    auto positionAt = [this, m] (double x) { return std::clamp (windowStart + windowLength * (x - 3.0) / m, 0.0, static_cast<double> (count - 1)); };

    tops.resize (static_cast<size_t> (m));
    bottoms.resize (static_cast<size_t> (m));
    // Each column starts from the last sample of the one before, so neighbouring columns join even
    // on steep slopes.
    float carried = interpolated (drySamples, std::clamp (windowStart, 0.0, static_cast<double> (count - 1)));
    for (int j = 0; j < m; ++j)
    {
        float hi = carried, lo = carried;
        const int first = std::clamp (static_cast<int> (std::floor (positionAt (j + 3))), 0, count - 1);
        const int last = std::max (std::clamp (static_cast<int> (std::ceil (positionAt (j + 4))), 0, count - 1), first);
        for (int k = first; k <= last; ++k)
        {
            hi = std::max (hi, drySamples[static_cast<size_t> (k)]);
            lo = std::min (lo, drySamples[static_cast<size_t> (k)]);
        }
        carried = drySamples[static_cast<size_t> (last)];
        float top = cy - hi * gain;
        float bottom = cy - lo * gain;
        // Thickens flat stretches to 1.4 px: a column 0.4 px tall grows by 0.5 px on each side.
        const float grow = std::max (1.4f - (bottom - top), 0.0f) / 2.0f;
        tops[static_cast<size_t> (j)] = top - grow;
        bottoms[static_cast<size_t> (j)] = bottom + grow;
    }
    // Runs along the tops to the right and back along the bottoms, forming one closed shape.
    juce::Path outline;
    outline.startNewSubPath (3.0f, tops[0]);
    for (int j = 1; j < m; ++j)
        outline.lineTo (static_cast<float> (j + 3), tops[static_cast<size_t> (j)]);
    for (int j = m - 1; j >= 0; --j)
        outline.lineTo (static_cast<float> (j + 3), bottoms[static_cast<size_t> (j)]);
    outline.closeSubPath();
    g.setColour (juce::Colour (0xccff8a3du));
    g.strokePath (outline, juce::PathStrokeType (0.5f));

    if (! locked)
        return;
    juce::Path voice;
    for (int x = 3; x <= m + 3; ++x)
    {
        const float y = cy - interpolated (octaveSamples, positionAt (x)) * gain;
        if (x == 3)
            voice.startNewSubPath (static_cast<float> (x), y);
        else
            voice.lineTo (static_cast<float> (x), y);
    }
    g.setColour (juce::Colour (0xe69778ffu));
    g.strokePath (voice, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace tonewell
