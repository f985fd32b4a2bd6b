/*
 * Shows the processor's live DSP load as a panel: a history graph, a row per stage with mean and
 * worst load, the overrun count and two buttons. The figures are read afresh from the shared
 * DspReport at each paint, and a 15 Hz timer drives the repaints. stageShown() picks the stages
 * for the panel height, the painted rows and the copied text, so the three stay in step. After
 * detach(), painting, presses and timer ticks return before they touch the processor; reportText()
 * and resetPeaks() make no such check and need a live processor.
 */
#include "panels/LoadBreakdown.h"

#include "constants/ChoiceLists.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonewell
{
namespace
{
const juce::Colour breakdownWarm { 0xffff8a3du };
const juce::Colour breakdownAccent { 0xff9778ffu };
const juce::Colour graphGround { 0xff050509u };
const juce::Colour referenceLine { 0x3d9778ffu };
const juce::Colour historyBar { 0xbf9778ffu };
const juce::Colour rowTrack { 0x1f9778ffu };
const juce::Colour stageFill { 0xccff8a3du };
const juce::Colour buttonFace { 0xff111119u };
const juce::Colour buttonOutline { 0x3d9778ffu };

// The on switch of each report slot's block; AMP and AMP EQ share the amp's.
const char* const stageOnParameter[DspReport::slotCount] = { nullptr,      "tuner_on",  "gate_on",   "comp_on",
                                                             "octave_on",  "filter_on", "drive_on",  "preamp_on",
                                                             "preamp_on",  "chorus_on", "phaser_on", "delay_on",
                                                             "reverb_on",  "cab_on",    "limiter_on", nullptr };

constexpr int buttonWidth = 78;
constexpr int buttonHeight = 24;
// Both drawButton() calls and mouseDown() use these positions. RESET covers x 12 to 89 and COPY
// starts at 98, which leaves a gap of 8 px.
constexpr int resetX = 12;
constexpr int copyX = 98;
constexpr int copiedTicks = 24; // 1.6 s at 15 Hz

juce::Font textFont()
{
    return ui::font (13.0f);
}

int nearestInt (double v)
{
    // Halves round away from zero, so a worst load of 2.5 shows as 3%.
    return static_cast<int> (std::lround (v));
}

float meanOf (const DspReport& r, int s)
{
    // Relaxed order is enough because a figure is shown on its own; a row's mean and worst may
    // come from different moments. The slot index is not checked here, so callers stay within 0 to
    // slotCount - 1.
    return r.mean[static_cast<size_t> (s)].load (std::memory_order_relaxed);
}

float worstOf (const DspReport& r, int s)
{
    return r.worst[static_cast<size_t> (s)].load (std::memory_order_relaxed);
}
} // namespace

LoadBreakdown::LoadBreakdown (ProcessorFace& p)
    : textColour (0xffece9f6u), dimColour (0xffa6a2bdu), mutedColour (0xff6f6b86u), processor (p)
{
    // Held as a replaceable callable, so the copy action can be swapped without touching
    // mouseDown().
    copyText = [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); };
    // The height is fixed here from the product's stage count; paint() later squeezes the rows if
    // the panel is made shorter.
    setSize (width, rowHeight * shownStageCount (p.getProduct()) + fixedHeight);
    startTimerHz (15);
}

LoadBreakdown::~LoadBreakdown()
{
    stopTimer();
}

bool LoadBreakdown::stageShown (const Product& product, int stage)
{
    // Rejects indices outside the report before the product is asked.
    if (stage < 0 || stage >= DspReport::slotCount)
        return false;
    // A bass product shows everything but these two stages; its has... flags are not consulted.
    if (product.bass())
        return stage != DspReport::drive && stage != DspReport::phaser;
    switch (stage)
    {
        case DspReport::comp: return product.hasComp;
        case DspReport::drive: return product.hasDrive;
        case DspReport::phaser: return product.hasPhaser;
        case DspReport::octave:
        case DspReport::envelope:
        case DspReport::chorus: return false;
        // Stages without a case here, the total among them, are shown for every product that is
        // not a bass.
        default: return true;
    }
}

int LoadBreakdown::shownStageCount (const Product& product)
{
    int count = 0;
    for (int s = 0; s < DspReport::slotCount; ++s)
        count += stageShown (product, s) ? 1 : 0;
    return count;
}

juce::String LoadBreakdown::stageName (int stage) const
{
    juce::String name (DspReport::label (stage));
    // These stages get the " x2" mark only while the chain runs two channels.
    const bool stereoStage = stage == DspReport::chorus || stage == DspReport::cab || stage == DspReport::limit;
    if (stereoStage && processor.chainChannels() == 2)
        name << " x2";
    return name;
}

juce::Colour LoadBreakdown::labelColour (int stage) const
{
    if (stage == DspReport::total)
        return textColour;
    // The range test keeps the index inside the table and skips its first and last slots, which
    // have no switch. A stage without a parameter gets the dim colour, the same as one that is
    // switched on.
    const char* id = stage > 0 && stage < DspReport::out ? stageOnParameter[stage] : nullptr;
    auto* parameter = id != nullptr ? processor.getParameterTree().getParameter (id) : nullptr;
    if (parameter == nullptr)
        return dimColour;
    // getValue() is normalised to 0..1, so a switch reads as on above the middle.
    return parameter->getValue() > 0.5f ? dimColour : mutedColour;
}

juce::String LoadBreakdown::reportText() const
{
    const auto& report = processor.getDspReport();
    const auto& product = processor.getProduct();

    int mode = 0;
    // A missing parameter leaves mode at 0. The raw value is a choice index; rounding and clamping
    // keep it inside the list even if it strays past the end.
    if (const auto* raw = processor.getParameterTree().getRawParameterValue ("stereo_mode"))
        mode = juce::jlimit (0, stereoModeChoices.size() - 1, nearestInt (raw->load()));

    juce::String text;
    // The rate is given in kHz with one decimal: 44100 becomes 44.1.
    text << productName (product) << " DSP report  |  " << juce::String (processor.getSampleRate() / 1000.0, 1) << " kHz  |  block "
         << juce::String (processor.getBlockSize()) << "  |  " << stereoModeChoices[mode].toUpperCase() << "\n";

    // printf formatting through a byte buffer: JUCE's own formatter goes through wide
    // characters on Linux, where "%s" would not take these bytes.
    char line[128];
    // The widths line up with the rows below: "%7.1f%%" and "%7.0f%%" fill 8 characters with their
    // percent sign, as "%8s" does here.
    std::snprintf (line, sizeof (line), "%-8s %8s %8s\n", "STAGE", "MEAN", "WORST");
    text << line;
    for (int s = 0; s < DspReport::slotCount; ++s)
    {
        if (! stageShown (product, s))
            continue;
        // "%-8s" pads short names but does not cut long ones, so a name over 8 characters pushes
        // its figures to the right.
        std::snprintf (line, sizeof (line), "%-8s %7.1f%% %7.0f%%\n", stageName (s).toRawUTF8(), static_cast<double> (meanOf (report, s)),
                       static_cast<double> (worstOf (report, s)));
        text << line;
    }
    text << "OVERRUNS " << juce::String (static_cast<juce::int64> (report.overruns.load (std::memory_order_relaxed)));
    return text;
}

void LoadBreakdown::detach()
{
    // Stopping the timer ends the repaints it drives; the flag covers a paint or press that still
    // arrives afterwards.
    stopTimer();
    detached = true;
}

void LoadBreakdown::resetPeaks()
{
    // The means and the history index stay as they are, so new bars carry on from the current
    // position in an emptied graph.
    auto& report = processor.getDspReport();
    for (auto& w : report.worst)
        w.store (0.0f, std::memory_order_relaxed);
    report.overruns.store (0, std::memory_order_relaxed);
    for (auto& h : report.history)
        h.store (0.0f, std::memory_order_relaxed);
}

void LoadBreakdown::paint (juce::Graphics& g)
{
    if (detached)
        return;

    const auto& report = processor.getDspReport();
    const auto& product = processor.getProduct();
    const auto font = textFont();
    const int w = getWidth();
    const int h = getHeight();
    // Leaves a 12 px margin on both sides. The clamps to zero here and below keep sizes from going
    // negative in a very small panel.
    const int iw = std::max (w - 24, 0);
    const auto fw = static_cast<float> (iw);

    // Header.
    const int hh = std::min (std::max (h - 8, 0), 24);
    const juce::Rectangle<float> header (12.0f, 4.0f, fw, static_cast<float> (hh));
    g.setColour (textColour);
    ui::drawText (g, "DSP LOAD", font, juce::Justification::centredLeft, header, 0.1f);
    g.setColour (dimColour);
    ui::drawText (g, "MEAN / WORST", font, juce::Justification::centredRight, header, 0.08f);

    // Graph: 250 % load fills its height; the line marks 100 %.
    const int gt = hh + 4;
    const int gh = std::min (std::max (h - 8, 0) - hh, 64);
    const auto graphTop = static_cast<float> (gt);
    const auto graphHeight = static_cast<float> (gh);
    g.setColour (graphGround);
    g.fillRoundedRectangle (12.0f, graphTop, fw, graphHeight, 3.0f);
    g.setColour (referenceLine);
    // 0.4 is 100 / 250, so in a graph 64 px high the line sits 25.6 px above the bottom.
    g.fillRect (12.0f, graphTop + graphHeight - 0.4f * graphHeight, fw, 1.0f);

    const float barWidth = fw / static_cast<float> (DspReport::historyLength);
    const auto newest = report.historyIndex.load (std::memory_order_relaxed);
    for (int i = 0; i < DspReport::historyLength; ++i)
    {
        // The history is a ring: the slot after the newest holds the oldest value. The loop
        // therefore draws oldest to newest from left to right, and its last step lands on the
        // newest slot.
        const auto index = (newest + 1 + static_cast<std::uint32_t> (i)) % DspReport::historyLength;
        const float v = report.history[index].load (std::memory_order_relaxed);
        // Written as a negated test so that a NaN is skipped along with the near-zero values.
        if (! (v > 0.01f))
            continue;
        // A load of 50 in a 64 px graph gives a bar of 12.8 px; anything from 250 up fills the
        // height.
        const float barHeight = std::min (v / 250.0f, 1.0f) * graphHeight;
        g.setColour (v > 100.0f ? breakdownWarm : historyBar);
        g.fillRect (12.0f + static_cast<float> (i) * barWidth, graphTop + graphHeight - barHeight, std::max (barWidth, 1.0f), barHeight);
    }

    // Rows.
    int y = gt + gh;
    y += std::min (std::max (h - y, 0), 6);
    // Width is handed out in the order name, worst, mean, and the track takes the rest less 6 px
    // on both sides. A panel 400 wide has 376 inside, which leaves a track of 158.
    const int nw = std::min (iw, 96);
    const int ww = std::min (iw - nw, 58);
    const int mw = std::min (iw - nw - ww, 52);
    const int tw = std::max (iw - nw - ww - mw - 12, 0);
    for (int s = 0; s < DspReport::slotCount; ++s)
    {
        if (! stageShown (product, s))
            continue;
        // Rows shrink to what is left of the height, down to zero, so y never runs past the
        // bottom.
        const int rh = std::min (std::max (h - y, 0), rowHeight);
        const auto label = labelColour (s);
        const float mean = meanOf (report, s);
        const float worst = worstOf (report, s);
        const auto top = static_cast<float> (y);
        const auto rowH = static_cast<float> (rh);

        g.setColour (label);
        ui::drawText (g, stageName (s), font, juce::Justification::centredLeft, { 12.0f, top, static_cast<float> (nw), rowH }, 0.08f);

        // The two figures warn at different levels: the worst above 100, the mean above 50.
        g.setColour (worst > 100.0f ? breakdownWarm : mutedColour);
        ui::drawText (g, juce::String (nearestInt (worst)) + "%", font, juce::Justification::centredRight,
                      { static_cast<float> (12 + iw - ww), top, static_cast<float> (ww), rowH }, 0.06f);

        g.setColour (mean > 50.0f ? breakdownWarm : label);
        ui::drawText (g, juce::String (static_cast<double> (mean), 1) + "%", font, juce::Justification::centredRight,
                      { static_cast<float> (12 + iw - ww - mw), top, static_cast<float> (mw), rowH }, 0.06f);

        const juce::Rectangle<float> track (static_cast<float> (12 + nw + 6), top + 7.0f, static_cast<float> (tw),
                                            static_cast<float> (std::max (rh - 14, 0)));
        g.setColour (rowTrack);
        g.fillRoundedRectangle (track, 2.0f);
        // The bar is clamped but the printed figure is not: a mean of 130 fills the track and
        // still reads 130.0%. A mean of 25 fills 39.5 px of a 158 px track.
        const float fill = juce::jlimit (0.0f, 1.0f, mean / 100.0f) * track.getWidth();
        if (fill > 0.0f)
        {
            g.setColour (s == DspReport::total ? breakdownAccent : stageFill);
            g.fillRoundedRectangle (track.withWidth (fill), 2.0f);
        }
        y += rh;
    }

    // Overruns.
    const auto overruns = report.overruns.load (std::memory_order_relaxed);
    // The count is read once, so the number, the added words and the colour agree within a paint.
    juce::String line = "OVERRUNS  " + juce::String (static_cast<juce::int64> (overruns));
    if (overruns != 0)
        line << "  = AUDIBLE DROPS";
    g.setColour (overruns == 0 ? dimColour : breakdownWarm);
    ui::drawText (g, line, font, juce::Justification::centredLeft,
                  { 12.0f, static_cast<float> (y), fw, static_cast<float> (std::min (std::max (h - y, 0), 26)) }, 0.08f);

    // mouseDown() repeats the 32 px offset from the bottom; change both together or presses will
    // miss the drawn buttons.
    drawButton (g, { resetX, h - 32 }, "RESET", false);
    drawButton (g, { copyX, h - 32 }, copyTicks > 0 ? "COPIED" : "COPY", copyTicks > 0);
}

void LoadBreakdown::drawButton (juce::Graphics& g, juce::Point<int> at, const juce::String& label, bool lit) const
{
    const auto x = static_cast<float> (at.x);
    const auto y = static_cast<float> (at.y);
    g.setColour (buttonFace);
    g.fillRoundedRectangle (x, y, static_cast<float> (buttonWidth), static_cast<float> (buttonHeight), 12.0f);
    g.setColour (lit ? breakdownWarm : buttonOutline);
    // The half-pixel inset keeps the 1 px outline sharp and inside the button's area.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, static_cast<float> (buttonWidth - 1), static_cast<float> (buttonHeight - 1), 12.0f, 1.0f);
    g.setColour (lit ? breakdownWarm : dimColour);
    ui::drawText (g, label, textFont(), juce::Justification::centred,
                  { x, y, static_cast<float> (buttonWidth), static_cast<float> (buttonHeight) }, 0.1f);
}

void LoadBreakdown::mouseDown (const juce::MouseEvent& e)
{
    if (detached)
        return;
    const int x = e.x;
    const int y = e.y;
    const int top = getHeight() - 32;
    // Both edges are inclusive: in a panel 300 high, presses count from y 268 to 291.
    if (y < top || y > top + buttonHeight - 1)
        return;

    if (x >= resetX && x <= resetX + buttonWidth - 1)
    {
        resetPeaks();
        // Shows the cleared figures at once instead of at the next timer tick.
        repaint();
    }
    else if (x >= copyX && x <= copyX + buttonWidth - 1)
    {
        if (copyText)
            copyText (reportText());
        // Restarts the countdown on each press, so the COPIED label lasts its full time from the
        // latest one.
        copyTicks = copiedTicks;
        repaint();
    }
}

void LoadBreakdown::timerCallback()
{
    if (detached)
        return;
    // Counts in ticks, so the label's duration depends on the timer rate; the repaint below turns
    // COPIED back into COPY once this reaches zero.
    if (copyTicks > 0)
        --copyTicks;
    repaint();
}
} // namespace tonewell
