/*
 * Lays out two knobs, a level column and a readout, and wires them to the processor's parameters,
 * meters and workspace. The column's fader and the readout are built on the same drive_volume
 * parameter, so they are two views of one value. The callbacks hold the processor or parts of it
 * by reference or pointer, so it must outlive this block.
 */
#include "editor/DriveBlock.h"

#include "chain/AmpOffsetGain.h"
#include "constants/Palette.h"
#include "editor/ProcessorBindings.h"
#include "processor/ProcessorFace.h"
#include "devices/CapturedBlock.h"

#include <algorithm>

namespace tonewell
{
namespace
{
void setUpKnob (Knob& knob, const juce::String& name, const juce::String& tip, Workspace& workspace)
{
    // A drag is one undo step.
    knob.onDragStart = [&workspace] { workspace.beginGesture ({}); };
    knob.onDragEnd = [&workspace] { workspace.endGesture(); };
    knob.setTooltip (tip);
    knob.getValueField().setTooltip (tip);
    knob.setName (name);
    knob.nameFontHeight = 13.0f;
    knob.nameTracking = 0.06f;
    knob.nameHeight = 16;
    knob.showCentreValue = false;
    knob.textForValue = [] (double v) { return juce::String (v, 1); };
    knob.setShowValueField (true);
}
} // namespace

DriveBlock::DriveBlock (ProcessorFace& processor)
    : BlockFrame ("DRIVE", 1), gain ("Gain", theme::driveGreen, 11), tone ("Tone", theme::driveGreen, 11),
      readout (parameterOf (processor, "drive_volume"))
{
    readout.setTooltip ("VOLUME, what the pedal hands the amp in dB: click to type, -12 to +12 (0 is as loud as what came in)");
    setAccent (theme::driveGreen);

    voicing.items = { { "TS", 0, false } };
    voicing.selected = 0;
    voicing.fontHeight = 13.0f;
    voicing.tracking = 0.15f;
    voicing.boxed = false;
    voicing.fixedColour = theme::driveGreen;
    addAndMakeVisible (voicing);

    setUpKnob (gain, "GAIN", "GAIN:   from a gentle push to the pedal's full drive", processor.getWorkspace());
    addAndMakeVisible (gain);
    gainAttachment = std::make_unique<PolledSliderAttachment> (parameterOf (processor, "drive_gain"), gain);
    setUpKnob (tone, "TONE", "TONE:   the treble after the clip, as his pedal's - right opens the air", processor.getWorkspace());
    addAndMakeVisible (tone);
    toneAttachment = std::make_unique<PolledSliderAttachment> (parameterOf (processor, "drive_tone"), tone);

    auto* meters = &processor.meters;
    // Reading a peak also resets it to 0, so each call gets the highest level since the last one;
    // a second reader of the same meter would take peaks away from this column.
    levels.inPeak = [meters] { return meters->driveInPeak.exchange (0.0f); };
    levels.outPeak = [meters] { return meters->driveOutPeak.exchange (0.0f); };
    levels.trainedWindow = [&processor] {
        // Looked up on every call, so the window follows a change of rig or offset. With no rig
        // loaded its share counts as 0 dB.
        const auto* rig = processor.getCapturedBlock().loadedRig();
        const float k = (rig != nullptr ? static_cast<float> (rig->inputDb) : 0.0f) + processor.getAmpOffsetGain().db();
        return trainedWindowFor (k);
    };
    levels.attachOutFader (parameterOf (processor, "drive_volume"));
    levels.onDragState = workspaceGesture (processor.getWorkspace());
    addAndMakeVisible (levels);
    addAndMakeVisible (readout);
}

DriveBlock::~DriveBlock()
{
    // These callbacks reach into the processor, so they are dropped before the members are torn
    // down.
    levels.inPeak = nullptr;
    levels.outPeak = nullptr;
    levels.trainedWindow = nullptr;
    toneAttachment.reset();
    gainAttachment.reset();
    for (auto* knob : { &gain, &tone })
    {
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
    }
}

juce::Range<float> DriveBlock::trainedWindowFor (float k)
{
    // A 12 dB window that moves against k: k = 0 gives -18 to -6, k = 6 gives -24 to -12.
    const float start = -18.0f - k;
    return { start, std::max (-6.0f - k, start) };
}

void DriveBlock::layoutBody (juce::Rectangle<int> body)
{
    const int w = getWidth();
    placeHeaderSelector (voicing, voicing.idealWidth());

    const int X = body.getX();
    const int Y = body.getY();
    const int W = body.getWidth();
    const int H = body.getHeight();
    const int c = std::min (W, 26);
    const int t = std::min (H, 16);
    levels.setBounds (X + W - c, Y, c, H - t >= 3 ? H - t - 2 : 0);
    // Centred under the column, but its right edge stays at least 4 px inside the block: with w =
    // 200, X = 10 and W = 180 it would start at 145 and is moved to 132.
    readout.setBounds (std::min (w - 68, X + W - c + c / 2 - 32), Y + H - t, 64, t);

    const int k0 = W - c;
    const int kw = k0 - std::min (k0, 6);
    const int half = kw / 2;
    // The knob height is the least of half + 24, H and 96: kw = 100 and H = 120 give 74.
    const int a = std::min (half - 8, std::min (H, 96) - 32) + 32;
    const int top = Y + (H - a) / 2;
    const int g = std::min (kw, half);
    gain.setBounds (X, top, g, a);
    tone.setBounds (X + g, top, std::min (kw - g, half), a);
}
} // namespace tonewell
