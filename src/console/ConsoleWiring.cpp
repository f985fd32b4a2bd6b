// What the face's own controls do: tap tempo and tempo drag, the drive steps, the switch
// keys, hover captions and the MIDI commands.
#include "console/Console.h"

#include "console/CaptureSnap.h"
#include "devices/CapturedBlock.h"
#include "editor/PolledAttachment.h"
#include "processor/ProcessorFace.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

#include <cmath>
#include <numeric>

namespace tonewell::face
{
double Console::now() const
{
    // Milliseconds from the `clock` function when one is set, otherwise from JUCE's
    // high-resolution counter. Tap intervals depend on both being in this unit.
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

// Wraps the attachment's own gesture in a workspace gesture. The null check comes first, so
// nothing is opened that would not be closed.
void Console::setRealAsGesture (PolledAttachment* attachment, float real)
{
    if (attachment == nullptr)
        return;
    auto& workspace = processor.getWorkspace();
    workspace.beginGesture ({});
    attachment->setValueAsCompleteGesture (real);
    workspace.endGesture();
}

void Console::setParameter (const juce::String& id, float normalised)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}

//==============================================================================
void Console::tapTempo()
{
    if (! manualTempo)
        return;
    const double t = now();
    if (tapping)
    {
        const double interval = t - lastTapMs;
        // A longer pause adds no interval, but this tap still becomes the start of the next one.
        if (interval <= 2000.0)
        {
            tapIntervals.push_back (interval);
            // Keeps the latest four intervals, so the tempo follows the last five taps at most.
            if (tapIntervals.size() > 4)
                tapIntervals.erase (tapIntervals.begin());
        }
        if (! tapIntervals.empty() && tempoWatch != nullptr)
        {
            // Taps at 0, 500 and 1010 ms give intervals of 500 and 510, a mean of 505 and so 119
            // BPM. A mean of 2000 ms would be 30 BPM and is raised to 40.
            const double mean = std::accumulate (tapIntervals.begin(), tapIntervals.end(), 0.0) / (double) tapIntervals.size();
            const double bpm = juce::jlimit (40.0, 240.0, std::round (60000.0 / mean));
            tempoWatch->setValueAsCompleteGesture ((float) bpm);
        }
    }
    else
    {
        // The whole tap sequence is one undo step; endTap closes it.
        processor.getWorkspace().beginGesture ("Tap tempo");
        tapping = true;
        tapIntervals.clear();
    }
    lastTapMs = t;
    delayLegend.flash();
    // Each tap restarts the 2000 ms countdown; `endTap` stops it.
    after.startTimer (2000);
}

// May be called with no tap open: the flag makes sure that each gesture begun by `tapTempo` is
// ended once.
void Console::endTap()
{
    if (! tapping)
        return;
    tapping = false;
    after.stopTimer();
    tapIntervals.clear();
    processor.getWorkspace().endGesture();
}

// Three units of drag make one BPM, and the fraction is carried over. Two drags of 2 give 0.67,
// which changes nothing, then 1.33, which adds 1 BPM and keeps 0.33. Truncating towards zero makes
// downward drags behave alike.
void Console::dragTempo (float amount)
{
    tempoDragRest += amount / 3.0f;
    const float whole = std::trunc (tempoDragRest);
    if (whole == 0.0f || tempoWatch == nullptr)
        return;
    tempoDragRest -= whole;
    auto* p = parameter ("delay_bpm");
    if (p == nullptr)
        return;
    const float current = p->convertFrom0to1 (p->getValue());
    const float bpm = juce::jlimit (40.0f, 240.0f, (float) juce::roundToInt (current) + whole);
    // At a limit the clamped tempo equals the current one and nothing is sent. The gesture itself
    // is left to the caller.
    if (p->convertTo0to1 (bpm) != p->getValue())
        tempoWatch->setValueAsPartOfGesture (bpm);
}

//==============================================================================
float Console::mapDrive (float value) const
{
    if (! driveSteps)
        return value;
    return snapToCapture (value, gainStepsOf (processor.getCapturedBlock().loadedRig()));
}

// The switch must be the opposite of `driveSteps`, so equal values mean it has not followed yet. A
// missing parameter counts as off.
bool Console::needsSmoothSync() const
{
    const auto* p = processor.getParameterTree().getParameter ("preamp_smooth");
    const bool smooth = p != nullptr && p->convertFrom0to1 (p->getValue()) > 0.5f;
    return smooth == driveSteps;
}

void Console::applyDriveSteps()
{
    if (needsSmoothSync())
        setParameter ("preamp_smooth", driveSteps ? 0.0f : 1.0f);
}

//==============================================================================
void Console::switchKey (int index, bool lit)
{
    const KeyControl* control = nullptr;
    for (const auto& k : keyControls)
        if (k.slot == index)
            control = &k;
    if (control == nullptr || control->switchIndex < 0)
        return;
    const int choice = lit ? control->onChoice : control->offChoice;
    auto& key = *keys[index];
    if (choice < 0)
    {
        // A switch with no off choice cannot be switched off by its key.
        key.setLit (true);
        // The hover caption includes ON or OFF, so it is shown again after the key is relit.
        if (key.isMouseOver() && key.onHover)
            key.onHover (true);
        return;
    }
    // Parameter ids count from 1: switch index 0 is `preamp_sel1`.
    auto* p = parameter ("preamp_sel" + juce::String (control->switchIndex + 1));
    if (p == nullptr)
        return;
    auto& workspace = processor.getWorkspace();
    workspace.beginGesture ({});
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->convertTo0to1 ((float) choice));
    p->endChangeGesture();
    workspace.endGesture();
}

void Console::showKnobCaption (int index, bool entering)
{
    if (! entering || index < 0 || index >= (int) layout.knobPlaces.size())
    {
        nameTag.show ({}, {});
        return;
    }
    const auto& place = layout.knobPlaces[(size_t) index];
    nameTag.show (place.caption, { place.captionBox.getCentreX(), place.captionBox.getCentreY() - 26.0f });
}

void Console::showKeyCaption (int index, bool entering)
{
    auto& key = *keys[index];
    if (! entering || ! key.isEnabled())
    {
        nameTag.show ({}, {});
        return;
    }
    const auto centre = key.getBounds().getCentre().toFloat();
    nameTag.show (keyCaptions[index] + "  " + (key.isLit() ? "ON" : "OFF"), { centre.x, centre.y - 40.0f });
}

//==============================================================================
void Console::pollMidi()
{
    // A program change is handled before the controllers, which look up the channel afterwards. A
    // negative number means none is waiting.
    const int program = processor.takePendingProgram();
    if (program >= 0)
        chooseChannel (program);

    int values[7];
    bool any = false;
    for (int i = 0; i < 7; ++i)
    {
        // Controllers 20 to 26 fill entries 0 to 6; a negative entry means no new value.
        values[i] = processor.takeMidiController (20 + i);
        any = any || values[i] >= 0;
    }
    if (! any)
        return;
    // A batch of controllers between two polls is one undo step.
    auto& workspace = processor.getWorkspace();
    workspace.beginGesture ({});
    applyMidiControllers (values);
    workspace.endGesture();
}

void Console::applyMidiControllers (const int (&values)[7])
{
    // Switches turn on from 64 upwards, so 63 is still off.
    if (values[0] >= 0)
        setBoost (values[0] > 63);
    const char* filters[] = { "cab_hpf_on", "cab_lpf_on" };
    for (int i = 0; i < 2; ++i)
        if (const int v = values[1 + i]; v >= 0)
            if (auto* p = parameter (filters[i]))
                p->setValueNotifyingHost (p->convertTo0to1 (v > 63 ? 1.0f : 0.0f));
    if (values[3] >= 0)
        setParameter ("preamp_gain", std::min (1.0f, (float) values[3] / 127.0f));

    const int channel = rig.channelIndex();
    for (int which = 0; which < 3; ++which)
    {
        const int v = values[4 + which];
        if (v < 0)
            continue;
        const int knob = rig.toneCaption (channel, which);
        if (knob < 0)
            continue;
        // Two slopes put controller value 64 exactly at the middle: 32 gives 0.25, 64 gives 0.5
        // and 127 gives 1. Dividing by 127 throughout would put 64 slightly above centre.
        const float normalised = v <= 64 ? (float) v * 0.5f / 64.0f : 0.5f + (float) (v - 64) * 0.5f / 63.0f;
        setParameter (rig.knobParameterId (channel, knob), std::min (1.0f, normalised));
    }
}
} // namespace tonewell::face
