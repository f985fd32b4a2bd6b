/*
 * Draws the play button and label, and loads the loop picked in the selector into the processor.
 * The play flag and position live in the processor: togglePlay() changes them under `demoLock`,
 * and paint() reads the flag afresh, so the strip keeps no play state of its own. The button,
 * selector and label sit at fixed offsets from the left and shrink or drop out as the strip
 * narrows.
 */
#include "panels/DemoStrip.h"

#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/DemoLoops.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour buttonFill (0xff0d0d14);
const juce::Colour lit (0xffb9a6ff);
const juce::Colour demoRestOutline (0x3d9778ff);
const juce::Colour restSymbol (0xffa6a2bd);
const juce::Colour labelColour (0xff6f6b86);
constexpr int buttonWidth = 46;
constexpr int labelLeft = 256;
} // namespace

DemoStrip::DemoStrip (ProcessorFace& p) : DemoStrip (p, loops::demoLoops (p.getProduct().bass()).titles) {}

DemoStrip::DemoStrip (ProcessorFace& p, const juce::StringArray& titles) : processor (p)
{
    selector.hoverOutline = lit;
    selector.arrows = true;
    selector.items = titles;
    // Set directly, without going through `onChange`, so the matching loop is loaded explicitly
    // below.
    selector.selected = 0;
    selector.onChange = [this] (int i) { loops::loadDemoLoop (processor, i); };
    addAndMakeVisible (selector);
    loops::loadDemoLoop (processor, 0);
}

void DemoStrip::togglePlay (ProcessorFace& p)
{
    // The audio thread only tries this lock, so while it is held no piece plays: the
    // position is back at the start before the flag lets the player go.
    const juce::SpinLock::ScopedLockType lock (p.demoLock);
    const bool playing = p.demoPlaying.load();
    // Only a stop rewinds; a start plays from wherever the position already is.
    if (playing)
        p.demoPosition = 0.0;
    p.demoPlaying.exchange (! playing);
}

juce::Rectangle<int> DemoStrip::buttonArea() const
{
    // paint() draws the button from the same numbers, so change both together or clicks will miss
    // the picture.
    return { 0, 2, std::min (std::max (getWidth(), 0), buttonWidth), std::max (getHeight() - 4, 0) };
}

void DemoStrip::resized()
{
    // Starts 10 px after the button and ends by 246, 10 px short of the label.
    selector.setBounds (56, 0, std::min (std::max (getWidth() - 56, 0), 190), getHeight());
}

void DemoStrip::mouseDown (const juce::MouseEvent& e)
{
    if (! buttonArea().contains (e.getPosition()))
        return;
    togglePlay (processor);
    repaint();
}

void DemoStrip::paint (juce::Graphics& g)
{
    const bool playing = processor.demoPlaying.load();
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float m = std::min (std::max (w, 0.0f), static_cast<float> (buttonWidth));

    g.setColour (buttonFill);
    g.fillRoundedRectangle ({ 0.0f, 2.0f, m, std::max (h - 4.0f, 0.0f) }, 5.0f);
    g.setColour (playing ? lit : demoRestOutline);
    g.drawRoundedRectangle ({ 0.5f, 2.5f, std::max (m - 1.0f, 0.0f), std::max (h - 5.0f, 0.0f) }, 5.0f, 1.0f);

    const float cx = m / 2.0f;
    const float cy = (h - 4.0f) / 2.0f + 2.0f;
    const float k = (h - 4.0f) * 0.34f;
    g.setColour (playing ? lit : restSymbol);
    if (playing)
    {
        g.fillRect (juce::Rectangle<float> (1.6f * k, 1.6f * k).withCentre ({ cx, cy }));
    }
    else
    {
        juce::Path play;
        // The tip reaches k to the right but the base only 0.7k to the left. A triangle has its
        // weight near the base, so centring its box would make it look too far left.
        play.addTriangle (cx - 0.7f * k, cy - k, cx + k, cy, cx - 0.7f * k, cy + k);
        g.fillPath (play);
    }

    const float labelWidth = std::max (std::max (w - labelLeft, 0.0f) - 4.0f, 0.0f);
    // A strip of 260 px or less has no room for the label and leaves it out.
    if (labelWidth > 0.0f)
    {
        g.setColour (labelColour);
        ui::drawText (g, "Demo", ui::font (7.5f), juce::Justification::centredLeft, { static_cast<float> (labelLeft), 0.0f, labelWidth, h },
                      0.12f);
    }
}
} // namespace tonewell
