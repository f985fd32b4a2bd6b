#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::emberline
{
// The compressor's gain reduction, 0 to -24 dB: a column hanging from the top, or a capsule
// filling from the left when `horizontal`. Polls its source at 30 Hz and repaints on a
// change over 0.05 dB. Ignores the mouse. Message thread.
class GrColumn : public juce::Component,
                 public juce::Timer
{
public:
    explicit GrColumn (std::function<float()> source);
    ~GrColumn() override;

    bool horizontal = false;
    std::function<float()> source; // dB, 0 or negative
    float shown = 0.0f;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;
};
} // namespace tonewell::emberline
