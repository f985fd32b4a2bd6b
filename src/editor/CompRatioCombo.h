#pragma once

#include "editor/CompCurve.h"
#include "editor/PolledAttachment.h"

#include <functional>
#include <memory>

namespace tonewell
{
// Shows the compressor's ratio ("4:1") and opens the list of the seven ratios; a choice is
// one undo step that also switches the compressor on. Message thread.
class CompRatioCombo : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    explicit CompRatioCombo (ProcessorFace& processor);
    ~CompRatioCombo() override;

    juce::PopupMenu buildList() const;
    // A pick from the list: ids 1..7; anything else changes nothing.
    void choose (int id);
    void openList();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (juce::Point<int>)> onRightClick;

private:
    CompParams params;
    std::unique_ptr<PolledAttachment> ratioAttachment;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompRatioCombo)
};
} // namespace tonewell
