#pragma once

#include "editor/BlockFrame.h"
#include "editor/ChorusPicture.h"
#include "editor/GuardRail.h"

namespace tonewell
{
class ProcessorFace;

// The CHORUS station of the bass strip: a MIX rail, the chorus picture and a RATE rail.
// No off-shield: moving a control switches the chorus on. Any press on the block's own
// surface opens the station's menu. Message thread.
class ChorusBlock : public BlockFrame
{
public:
    explicit ChorusBlock (ProcessorFace& processor);
    ~ChorusBlock() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void layoutBody (juce::Rectangle<int> body) override;

    GuardRail& getMixRail() noexcept { return mixRail; }
    GuardRail& getRateRail() noexcept { return rateRail; }
    ChorusPicture& getPicture() noexcept { return picture; }

    // "0.5 Hz", "2.0 Hz", "10 Hz".
    static juce::String rateText (float hz);

private:
    void openStationMenu();

    juce::AudioProcessorValueTreeState& state;
    GuardRail mixRail;
    GuardRail rateRail;
    ChorusPicture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusBlock)
};
} // namespace tonewell
