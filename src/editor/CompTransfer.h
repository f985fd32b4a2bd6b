#pragma once

#include "editor/CompCurve.h"
#include "editor/PolledAttachment.h"

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// The compressor's static input/output curve (both axes -48..0 dB). Dragging its end point
// picks the nearest of the seven ratios, as one undo step that also switches the
// compressor on. Message thread.
class CompTransfer : public juce::Component
{
public:
    explicit CompTransfer (ProcessorFace& processor);
    ~CompTransfer() override;

    float xForInput (float inDb) const;
    float yForOutput (float outDb) const;
    // The ratio whose curve end (output at 0 dB in) lies nearest to y; the earlier wins ties.
    float ratioNearest (float y) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (juce::Point<int>)> onRightClick;

private:
    float endY (float ratio) const;

    CompParams params;
    std::vector<std::unique_ptr<PolledAttachment>> attachments;
    float grabOffset = 0.0f;
    bool popupPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompTransfer)
};
} // namespace tonewell
