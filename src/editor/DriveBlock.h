#pragma once

#include "editor/BlockFrame.h"
#include "editor/Knob.h"
#include "editor/LevelColumns.h"
#include "editor/LevelReadout.h"
#include "editor/PolledSliderAttachment.h"
#include "editor/VoicingSelector.h"

#include <memory>

namespace tonewell
{
class ProcessorFace;

// The DRIVE station: the drive pedal's GAIN and TONE knobs, its voicing in the header, and
// the pedal's input and output levels against the amp's trained window, with the output
// hand and a typed readout of the pedal's volume. Built only for products with a drive.
// Message thread; the level feeds take the chain's running peaks.
class DriveBlock : public BlockFrame
{
public:
    explicit DriveBlock (ProcessorFace& processor);
    ~DriveBlock() override;

    void layoutBody (juce::Rectangle<int> body) override;

    Knob& getGain() noexcept { return gain; }
    Knob& getTone() noexcept { return tone; }
    LevelColumns& getLevels() noexcept { return levels; }
    LevelReadout& getReadout() noexcept { return readout; }
    VoicingSelector& getVoicing() noexcept { return voicing; }

    // The window the amp after the pedal was trained for, moved by the amp's input offset k dB.
    static juce::Range<float> trainedWindowFor (float k);

private:
    VoicingSelector voicing;
    Knob gain;
    Knob tone;
    std::unique_ptr<PolledSliderAttachment> gainAttachment;
    std::unique_ptr<PolledSliderAttachment> toneAttachment;
    LevelColumns levels;
    LevelReadout readout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveBlock)
};
} // namespace tonewell
