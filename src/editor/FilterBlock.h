#pragma once

#include "editor/BlockFrame.h"
#include "editor/FilterCurve.h"
#include "editor/GuardRail.h"

namespace tonewell
{
class ProcessorFace;

// The ENVELOPE station of the bass strip: a MIX rail, the filter picture and a RELEASE
// rail. No off-shield: moving a control switches the filter on. Any press on the block's
// own surface opens the station's menu. Message thread.
class FilterBlock : public BlockFrame
{
public:
    explicit FilterBlock (ProcessorFace& processor);
    ~FilterBlock() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void layoutBody (juce::Rectangle<int> body) override;

    GuardRail& getMixRail() noexcept { return mixRail; }
    GuardRail& getReleaseRail() noexcept { return releaseRail; }
    FilterCurve& getCurve() noexcept { return curve; }

    // The RELEASE rail's width for the wider of its texts (measured, rounded up).
    static int releaseWidthFor (int textWidth);

private:
    void openStationMenu();

    juce::AudioProcessorValueTreeState& state;
    GuardRail mixRail;
    GuardRail releaseRail;
    FilterCurve curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterBlock)
};
} // namespace tonewell
