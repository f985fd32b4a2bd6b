/*
 * Times a zoom glide and paints a well labelled with the response's length. A new zoom target
 * either takes effect at once or starts a 60 Hz timer that stops itself on arrival. Both ends of
 * the glide are resolved against the loaded length.
 */
#include "panels/CabinetPictureSlots.h"

#include "cabinet/DecodeIr.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <cmath>

namespace tonewell
{
IrWaveSlot::IrWaveSlot() = default;
IrWaveSlot::~IrWaveSlot() = default;

void IrWaveSlot::loadIr (const void* data, std::size_t size)
{
    // Cleared first, so a failed decode cannot leave the previous response's length behind.
    lengthMs = 0.0;
    if (data != nullptr && size > 0)
        if (auto reader = decodeIr (data, size); reader != nullptr && reader->sampleRate > 0.0)
            lengthMs = 1000.0 * static_cast<double> (reader->lengthInSamples) / reader->sampleRate;
    repaint();
}

double IrWaveSlot::effective (double ms) const
{
    // With a 500 ms response, 200 stays 200, while 0 and 800 both give 500.
    return ms > 0.0 && ms <= lengthMs ? ms : lengthMs;
}

void IrWaveSlot::followTarget()
{
    if (juce::approximatelyEqual (effective (targetMs), effective (shownMs)))
        shownMs = targetMs;
    else if (! isTimerRunning())
        startTimerHz (60);
}

void IrWaveSlot::setZoom (double ms)
{
    targetMs = ms;
    followTarget();
    repaint();
}

void IrWaveSlot::timerCallback()
{
    const double to = effective (targetMs), from = effective (shownMs);
    // Covers 30% of the remaining distance per tick: from 500 to 100 ms, the first steps are 380
    // and 296.
    const double next = from + (to - from) * 0.3;
    if (std::abs (next - to) < 0.5)
    {
        // Stores the raw target, so 0 keeps meaning the whole response after a later load.
        shownMs = targetMs;
        stopTimer();
    }
    else
        shownMs = next;
    repaint();
}

void IrWaveSlot::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xff111119));
    g.fillRoundedRectangle (area, 4.0f);
    if (paintOverlay)
        paintOverlay (g, area);
    if (lengthMs <= 0.0)
        return;
    g.setColour (juce::Colour (0xff6f6b86));
    ui::drawText (g, juce::String (lengthMs, 1) + " MS", ui::font (10.0f), juce::Justification::bottomRight,
                  area.reduced (6.0f, 4.0f), 0.04f);
}

void IrWaveSlot::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e) && onPopupMenu)
        onPopupMenu();
}

CabinetSketchSlot::CabinetSketchSlot()
{
    // Clicks pass through to the component underneath.
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}
} // namespace tonewell
