#pragma once

#include "editor/BlockFrame.h"
#include "editor/CompGrColumn.h"
#include "editor/CompGraph.h"
#include "editor/CompRatioCombo.h"
#include "editor/CompTransfer.h"
#include "editor/GuardRail.h"
#include "editor/PolledAttachment.h"
#include "editor/VoicingSelector.h"

#include <memory>

namespace tonewell
{
class ProcessorFace;

// The COMP station: a threshold rail under a "dB" caption, the level and gain-reduction
// history with its bar, the ratio chooser over the transfer curve, a MIX rail, and the
// character chooser in the header. No off-shield: moving any control switches the
// compressor on. A right-click anywhere opens the station's menu. Message thread.
class CompBlock : public BlockFrame
{
public:
    explicit CompBlock (ProcessorFace& processor);
    ~CompBlock() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void layoutBody (juce::Rectangle<int> body) override;

    GuardRail& getThresholdRail() noexcept { return thresholdRail; }
    GuardRail& getMixRail() noexcept { return mixRail; }
    CompGraph& getGraph() noexcept { return graph; }
    CompGrColumn& getGrColumn() noexcept { return grColumn; }
    CompRatioCombo& getRatioCombo() noexcept { return ratioCombo; }
    CompTransfer& getTransfer() noexcept { return transfer; }
    VoicingSelector& getCharacter() noexcept { return character; }
    juce::Label& getUnitLabel() noexcept { return unitLabel; }

private:
    void openStationMenu();

    juce::AudioProcessorValueTreeState& state;
    juce::Label unitLabel;
    GuardRail thresholdRail;
    GuardRail mixRail;
    CompGraph graph;
    CompGrColumn grColumn { graph };
    CompRatioCombo ratioCombo;
    CompTransfer transfer;
    VoicingSelector character;
    std::unique_ptr<PolledAttachment> characterAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompBlock)
};

namespace bass
{
// The rail look of the bass strip: 13 px grip text in orange, the value x 100 without a
// sign of percent, typed in the same scale.
void asBassRail (GuardRail& rail);
} // namespace bass
} // namespace tonewell
