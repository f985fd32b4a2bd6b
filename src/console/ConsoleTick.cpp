// The console's 4 Hz refresh of what no parameter reports: update and preset marks, the
// preset name, the drive knob, the load and memory readings and the tempo source. Each
// readout is written and repainted only when it changed. Message thread.
#include "console/Console.h"
#include "console/TickReadouts.h"
#include "face/TimerPhase.h"

#include "appkit/MemoryFootprint.h"
#include "processor/ProcessorFace.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
namespace
{
void setLegend (Legend& legend, const juce::String& caption, const juce::String& value)
{
    if (legend.caption == caption && legend.valueText == value)
        return;
    legend.caption = caption;
    legend.valueText = value;
    legend.repaint();
}

void setDot (Legend& legend, bool dot)
{
    if (legend.dot == dot)
        return;
    legend.dot = dot;
    legend.repaint();
}
} // namespace

void Console::timerCallback()
{
    if (processorGone)
        return;
    // Once the whole face is built and on screen: its 30 Hz timers and the processor's tick,
    // and its 10 Hz read-outs, were started one by one; restarted together they wake the
    // message thread once a frame instead of once per phase.
    if (! timersAligned && tickCount > 0 && isShowing())
    {
        timersAligned = true;
        alignTimers (*this, 1000 / 30);
        alignTimers (*this, 100);
        processor.alignTick();
    }
    tickMarks();
    tickLoad();
    tickMemory();
    ++tickCount;
    if (TickReadouts::tempoSourceChanged (standalone, processor.getHostTempo(), manualTempo))
        showDelayTime();
}

void Console::tickMarks()
{
    setDot (versionLegend, processor.getUpdateChecker().updateAvailable());
    setDot (presetLegend, presets.isModified());
    if (places.showPreset)
        setLegend (presetLegend, "PRESET", TickReadouts::presetText (channels::stateValue (processor, rig.channels.id, "preset")));
    float shown = driveKnob.getValue();
    if (driveKnob.valueMap)
        shown = juce::jlimit (0.0f, 1.0f, driveKnob.valueMap (shown));
    if (std::abs (shown - driveKnob.getPaintedValue()) > 1e-6f)
        driveKnob.repaint();
}

void Console::tickLoad()
{
    const float load = processor.getHostLoad();
    const auto colour = TickReadouts::loadColour (load, places.readoutColour, ink);
    if (cpuLegend.valueInk != colour)
    {
        cpuLegend.valueInk = colour;
        cpuLegend.repaint();
    }
    setLegend (cpuLegend, "CPU", TickReadouts::loadText (load));
}

void Console::tickMemory()
{
    if (! TickReadouts::readsMemory (tickCount))
        return;
    // Only a standalone program's memory is its own: a plug-in never asks.
    std::optional<std::uint64_t> bytes;
    if (standalone)
        bytes = footprint ? footprint() : vardo::appkit::physicalFootprintBytes();
    const auto text = TickReadouts::memoryText (bytes, standalone);
    memoryLegend.setVisible (text.has_value());
    if (text.has_value())
        setLegend (memoryLegend, "MEM", *text);
}
} // namespace tonewell::face
