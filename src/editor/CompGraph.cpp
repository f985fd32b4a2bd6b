/*
 * Draws the scrolling level and gain-reduction history and lets a vertical drag set the threshold.
 * refresh publishes whether the graph is on screen and, if so, pullHistory copies the atomic ring
 * into entries, oldest first; paint and the reduction getters read that copy. The valid entries
 * end at write number counter - 1, and paint relies on this numbering to keep its columns steady.
 * Drags write threshold and power through the attachments inside one workspace gesture.
 */
#include "editor/CompGraph.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int ringSize = dsp::CompGraphFeed::ringSize;
constexpr float plotTop = 34.0f;
const juce::Colour background { 0xff121218u };
const juce::Colour grid { 0x1f9778ffu };
const juce::Colour grey { 0xff8e8e9cu };

float dbOf (float x)
{
    // The floor gives silence a finite -120 dB, where log10 (0) would be minus infinity.
    return x > 0.000001f ? 20.0f * std::log10 (x) : -120.0f;
}
} // namespace

CompGraph::CompGraph (ProcessorFace& p) : processor (&p), entries (static_cast<size_t> (ringSize))
{
    auto& tree = p.getParameterTree();
    amount = tree.getParameter ("comp");
    character = tree.getParameter ("comp_character");
    threshold = tree.getParameter ("comp_threshold");
    power = tree.getParameter ("comp_on");
    auto repaintIt = [this] (float) { repaint(); };
    if (amount != nullptr)
        amountAttachment = std::make_unique<PolledAttachment> (*amount, repaintIt);
    if (character != nullptr)
        characterAttachment = std::make_unique<PolledAttachment> (*character, repaintIt);
    // Serves to switch the compressor on during an edit; nothing drawn here depends on power,
    // hence the empty callback.
    if (power != nullptr)
        powerAttachment = std::make_unique<PolledAttachment> (*power, [] (float) {});
    if (threshold != nullptr)
        thresholdAttachment = std::make_unique<PolledAttachment> (*threshold, repaintIt);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    startTimerHz (30);
}

CompGraph::~CompGraph()
{
    stopTimer();
    processor->compGraphShown.store (false);
}

bool CompGraph::shown()
{
    return isShownHook ? isShownHook() : isShowing();
}

void CompGraph::refresh()
{
    const bool showing = shown();
    processor->compGraphShown.store (showing);
    if (showing)
        pullHistory();
}

void CompGraph::timerCallback()
{
    refresh();
}

void CompGraph::visibilityChanged()
{
    // Updates the flag at once instead of at the next tick. The timer still has to check, as
    // hiding a parent does not trigger this callback.
    refresh();
}

void CompGraph::parentHierarchyChanged()
{
    refresh();
}

void CompGraph::pullHistory()
{
    const auto& feed = processor->getCompGraphFeed();
    const auto c0 = static_cast<std::uint32_t> (feed.writeCount.load (std::memory_order_acquire));
    // Until the ring has filled once, fewer than ringSize entries exist. The loop copies writes c0
    // - n to c0 - 1, so index 0 is the oldest.
    const int n = static_cast<int> (std::min<std::uint32_t> (c0, ringSize));
    for (int i = 0; i < n; ++i)
    {
        const auto slot = static_cast<size_t> ((c0 - static_cast<std::uint32_t> (n) + static_cast<std::uint32_t> (i)) % ringSize);
        auto& e = entries[static_cast<size_t> (i)];
        e.input = feed.inputLevel[slot].load (std::memory_order_relaxed);
        e.mixed = feed.outputLevel[slot].load (std::memory_order_relaxed);
        e.reductionDb = feed.minimumGainDb[slot].load (std::memory_order_relaxed);
        e.wet = feed.compressedLevel[slot].load (std::memory_order_relaxed);
        e.joined = feed.continuity[slot].load (std::memory_order_relaxed) != 0;
    }
    // Keeps the relaxed slot reads above from being ordered after the second count load; otherwise
    // c1 could miss a write that had already changed a copied slot.
    std::atomic_thread_fence (std::memory_order_acquire);
    const auto c1 = static_cast<std::uint32_t> (feed.writeCount.load (std::memory_order_acquire));

    // Slots the writer reached during the copy (plus the one it may be writing) are dropped.
    const auto overrun = static_cast<std::int64_t> (c1 - c0) + 1;
    // The number of slots the writer can fill before it reaches a copied one. With a full ring
    // this is 0, so even without new writes the oldest entry goes, and three new writes drop four.
    const int room = ringSize - n;
    int dropped = 0;
    if (overrun > room)
        dropped = static_cast<int> (std::min<std::int64_t> (overrun - room, n));
    if (dropped > 0)
        std::move (entries.begin() + dropped, entries.begin() + n, entries.begin());

    // The copy ends at c0 even if the writer has moved on since, so paint has to number the
    // entries from c0 and not from c1.
    counter = c0;
    validCount = n - dropped;
    if (c1 != seenCounter)
    {
        seenCounter = c1;
        repaint();
    }
}

float CompGraph::newestReduction() const
{
    return validCount > 0 ? entries[static_cast<size_t> (validCount - 1)].reductionDb : 0.0f;
}

float CompGraph::recentReduction (int count) const
{
    // Starting from 0 means that an empty history gives 0 and that the result is not above 0.
    float r = 0.0f;
    for (int i = std::max (validCount - count, 0); i < validCount; ++i)
        r = std::min (r, entries[static_cast<size_t> (i)].reductionDb);
    return r;
}

float CompGraph::plotHeight() const
{
    const float ih = std::max (static_cast<float> (getHeight()) - 2.0f, 0.0f);
    // Comes to the height minus 47 once the graph is tall enough, a figure CompBlock repeats to
    // line up the parts beside the graph.
    return std::max (std::max (ih + 1.0f - plotTop, 0.0f) - 12.0f, 0.0f);
}

float CompGraph::yForDb (float db) const
{
    const float p = plotHeight();
    // 0 dB sits at plotTop and -48 dB at the bottom; with p = 96, -12 dB lands at 34 + 24 = 58.
    // Levels beyond the scale stick to the edges.
    return std::clamp (plotTop + (-db / 48.0f) * p, plotTop, plotTop + p);
}

float CompGraph::thresholdY() const
{
    const float t = threshold != nullptr ? threshold->convertFrom0to1 (threshold->getValue()) : 0.0f;
    // Not clamped, so mouseDown and paint limit it to the plot themselves.
    return plotTop + (-t / 48.0f) * plotHeight();
}

void CompGraph::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
    {
        if (onRightClick)
            onRightClick (e.getScreenPosition());
        return;
    }
    armed = true;
    // Remembers how far the line is from the pointer, so that a press anywhere in the graph can
    // drag the line without making it jump.
    grabOffset = std::clamp (thresholdY(), plotTop, plotTop + plotHeight()) - e.position.y;
}

void CompGraph::mouseDrag (const juce::MouseEvent& e)
{
    // thresholdAttachment exists exactly when threshold does, so this check covers its uses below.
    if (! armed || threshold == nullptr)
        return;
    if (! dragging)
    {
        // Movement of up to 3 px still counts as a click: no gesture opens and no value changes.
        if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= 3)
            return;
        // Opened before the parameter gestures and closed after them in mouseUp, so the threshold
        // and power changes fall within one bracket.
        processor->getWorkspace().beginGesture ({});
        thresholdAttachment->beginGesture();
        if (powerAttachment != nullptr)
            powerAttachment->beginGesture();
        dragging = true;
        repaint();
    }
    const float p = plotHeight();
    if (p <= 0.0f)
        return;
    // With p = 96 a pixel is 0.5 dB. Grabbing a line at -12 dB (y 58) from y 100 stores an offset
    // of -42, and moving to y 110 gives (110 - 42 - 34) / 96 * -48 = -17 dB.
    const float db = std::clamp ((e.position.y + grabOffset - plotTop) / p * -48.0f, -48.0f, 0.0f);
    thresholdAttachment->setValueAsPartOfGesture (db);
    if (powerAttachment != nullptr)
        powerAttachment->setValueAsPartOfGesture (1.0f);
}

void CompGraph::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
    {
        thresholdAttachment->endGesture();
        if (powerAttachment != nullptr)
            powerAttachment->endGesture();
        processor->getWorkspace().endGesture();
        dragging = false;
        repaint();
    }
    armed = false;
}

void CompGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || threshold == nullptr)
        return;
    processor->getWorkspace().beginGesture ({});
    // Restores the parameter's own default, converted to dB, and like a drag also switches the
    // compressor on.
    thresholdAttachment->setValueAsCompleteGesture (threshold->convertFrom0to1 (threshold->getDefaultValue()));
    if (powerAttachment != nullptr)
        powerAttachment->setValueAsCompleteGesture (1.0f);
    processor->getWorkspace().endGesture();
}

void CompGraph::paint (juce::Graphics& g)
{
    const float W = static_cast<float> (getWidth());
    const float H = static_cast<float> (getHeight());
    const float iw = std::max (W - 2.0f, 0.0f);
    const float ih = std::max (H - 2.0f, 0.0f);
    const float s = std::min (ih, 30.0f);
    const float p = plotHeight();
    const float b = plotTop + p;

    g.setColour (background);
    g.fillRoundedRectangle (1.0f, 1.0f, iw, ih, 3.0f);
    g.setColour (grid);
    g.fillRect (juce::Rectangle<float> (1.0f, s + 2.0f, iw, 1.0f));
    for (float q : { 0.25f, 0.5f, 0.75f })
        g.fillRect (juce::Rectangle<float> (1.0f, plotTop + p * q, iw, 1.0f));

    const int N = static_cast<int> (iw) >= 2 ? static_cast<int> (iw) : 1;
    const int per = std::max (juce::roundToInt (500.0f / static_cast<float> (N)), 1);
    const auto f = static_cast<std::int64_t> (counter);
    // Columns are cut at fixed multiples of per, not counted back from the newest entry, so an
    // entry keeps its neighbours while the plot scrolls. With N = 250, per = 2 and f = 1001, m is
    // 500 and the last column holds entry 1000 alone until 1001 arrives.
    const std::int64_t m = (f - 1) / per;
    const std::int64_t firstHeld = f - validCount;

    juce::Path fill, inputLine, wetLine, mixedLine, reductionLine;
    bool any = false;
    bool open = false;
    float subpathStartX = 0.0f;
    float lastX = 0.0f;
    auto closeFill = [&] {
        if (! open)
            return;
        fill.lineTo (lastX, b);
        fill.lineTo (subpathStartX, b);
        fill.closeSubPath();
    };
    // 0 dB maps to 4 and -24 dB or deeper to s - 2: with s = 30, -12 dB gives 16.
    auto reductionY = [s] (float r) { return 4.0f + std::min (r / -24.0f, 1.0f) * (s - 6.0f); };

    for (int i = 0; i < N && validCount > 0; ++i)
    {
        const std::int64_t from = std::max<std::int64_t> (static_cast<std::int64_t> (per) * (m - N + 1 + i), firstHeld);
        const std::int64_t to = std::min<std::int64_t> (static_cast<std::int64_t> (per) * (m - N + 2 + i), f);
        // Columns older than the held history stay blank.
        if (from >= to)
            continue;
        float input = 0.0f, mixed = 0.0f, wet = 0.0f, reduction = 0.0f;
        bool broken = false;
        for (std::int64_t k = from; k < to; ++k)
        {
            const auto& e = entries[static_cast<size_t> (k - firstHeld)];
            // Levels keep their peak and reduction its deepest value, so a short event survives
            // when several entries share a column.
            input = std::max (input, e.input);
            mixed = std::max (mixed, e.mixed);
            wet = std::max (wet, e.wet);
            reduction = std::min (reduction, e.reductionDb);
            broken = broken || ! e.joined;
        }
        const float x = static_cast<float> (i) + 1.5f;
        const float yi = yForDb (dbOf (input));
        // One entry that is not joined restarts all five paths at this column. The fill is closed
        // down to the bottom edge first, while subpathStartX still holds the old start.
        if (! open || broken)
        {
            closeFill();
            fill.startNewSubPath (x, yi);
            inputLine.startNewSubPath (x, yi);
            wetLine.startNewSubPath (x, yForDb (dbOf (wet)));
            mixedLine.startNewSubPath (x, yForDb (dbOf (mixed)));
            reductionLine.startNewSubPath (x, reductionY (reduction));
            subpathStartX = x;
            open = true;
        }
        else
        {
            fill.lineTo (x, yi);
            inputLine.lineTo (x, yi);
            wetLine.lineTo (x, yForDb (dbOf (wet)));
            mixedLine.lineTo (x, yForDb (dbOf (mixed)));
            reductionLine.lineTo (x, reductionY (reduction));
        }
        lastX = x;
        any = true;
    }
    closeFill();

    if (any)
    {
        const juce::PathStrokeType thin (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour (juce::Colour (0x269778ffu));
        g.fillPath (fill);
        g.setColour (theme::violet);
        g.strokePath (inputLine, thin);
        g.setColour (grey);
        g.strokePath (wetLine, thin);
        g.setColour (theme::orange);
        g.strokePath (mixedLine, thin);
        g.setGradientFill (juce::ColourGradient (theme::violet.brighter (0.3f), 0.0f, 4.0f, theme::orange, 0.0f, 4.0f + (s - 6.0f) / 2.0f, false));
        g.strokePath (reductionLine, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const float y = thresholdY();
    g.setColour (theme::lilac);
    // 33.25 is plotTop less half the line's thickness, so both cases keep the line's centre inside
    // the plot when the threshold lies outside its scale.
    g.fillRect (juce::Rectangle<float> (1.0f, y < plotTop ? 33.25f : std::min (b, y) - 0.75f, iw, 1.5f));

    const float r = newestReduction();
    const auto text = juce::String (r < -0.05f ? juce::roundToInt (r) : 0) + " dB";
    const auto font = ui::font (13.0f);
    const float tw = ui::textWidth (text, font, 0.02f);
    const juce::Rectangle<float> pill (1.0f, s - 6.5f, tw + 12.0f, 18.0f);
    g.setColour (background);
    g.fillRoundedRectangle (pill, 2.5f);
    // Halfway to orange at 6 dB of reduction and fully there from 12 dB on.
    g.setColour (theme::violet.brighter (0.3f).interpolatedWith (theme::orange, std::clamp (r / -12.0f, 0.0f, 1.0f)).brighter (0.3f));
    ui::drawText (g, text, font, juce::Justification::centred, pill, 0.02f);
}
} // namespace tonewell
